// The TrueType builder's glyph conversion: the outline sink that writes
// contours into a TTGLYPH, and component records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <memory>

#include "formats/truetype/ttexport.h"
#include "formats/truetype/ttf_file.h"
#include "formats/truetype/ttf_glyf.h"
#include "model/font.h"
#include "model/glyph.h"
#include "tests/outline/outline_build.h"

namespace {

using namespace testing_outline;

// The glyph's contours as text: one string per contour, points as
// "x,y" (on-curve) or "(x,y)" (off-curve).
std::vector<std::string> Contours(const TTGLYPH& g) {
  std::vector<std::string> out;
  size_t first = 0;
  for (uint16 end : g.contourEnds) {
    std::string s;
    for (size_t i = first; i <= end && i < g.points.size(); ++i) {
      const TTPoint& p = g.points[i];
      const std::string xy = std::to_string(p.x) + "," + std::to_string(p.y);
      if (!s.empty()) s += " ";
      s += (p.flags & TTPT_ON_CURVE) ? xy : "(" + xy + ")";
    }
    out.push_back(s);
    first = size_t(end) + 1;
  }
  return out;
}

std::vector<std::string> Walk(const CONTOUR& c, int flags = 0) {
  TTGLYPH g;
  TT_EXPORT_ITERATOR it(&g);
  c.Iterate(&it, 0, 0, flags);
  EXPECT_EQ(g.error, 0);
  EXPECT_EQ(int(g.numberOfContours), int(g.contourEnds.size()));
  return Contours(g);
}

TEST(TTExportIterator, WritesContoursAsTrueTypePoints) {
  {  // a closed triangle; the closing line is implied
    CONTOUR c;
    Move(c, 0, 0);
    Line(c, 100, 0);
    Line(c, 50, 80);
    EXPECT_EQ(Walk(c), std::vector<std::string>{"0,0 100,0 50,80"});
  }
  {  // quadratic runs: off-curve points as they come, implied midpoints left
     // to the reader, a spline back to the start adds only its control point
    CONTOUR c;
    Move(c, 0, 0);
    Off(c, 50, 100);
    Off(c, 150, 100);
    Line(c, 200, 0);
    Off(c, 100, -60);
    EXPECT_EQ(Walk(c), std::vector<std::string>{"0,0 (50,100) (150,100) 200,0 (100,-60)"});
  }
  {  // a cubic curve that reaches the sink becomes a line to its end
    CONTOUR c;
    Move(c, 0, 0);
    Curve(c, 10, 50, 90, 50, 100, 0);
    Line(c, 50, -50);
    EXPECT_EQ(Walk(c), std::vector<std::string>{"0,0 100,0 50,-50"});
  }
  {  // a lone move is dropped, a two-point contour is kept
    CONTOUR c;
    Move(c, 5, 5);
    Move(c, 0, 0);
    Line(c, 10, 10);
    EXPECT_EQ(Walk(c), std::vector<std::string>{"0,0 10,10"});
  }
}

// Read straight from the nodes, an outline without cubic curves gives the
// contours the walk gives, damaged ones included.
TEST(TTExportIterator, QuadraticOutlineReadFromTheNodesAsTheWalkGivesIt) {
  std::vector<std::unique_ptr<CONTOUR>> outlines;
  auto make = [&](int masters) {
    outlines.push_back(std::make_unique<CONTOUR>(masters));
    return outlines.back().get();
  };
  {  // runs of off-curve points, a contour closing on one, a lone move
    CONTOUR* c = make(1);
    Move(*c, 0, 0);
    Off(*c, 50, 100);
    Off(*c, 150, 100);
    Line(*c, 200, 0);
    Off(*c, 100, -60);
    Move(*c, 5, 5);
    Move(*c, 300, 0);
    Off(*c, 310, 40);
    Line(*c, 320, 0);
  }
  {  // points ahead of the first move, hidden and empty nodes
    CONTOUR* c = make(1);
    Line(*c, -10, -10);
    Off(*c, -20, 5);
    Move(*c, 0, 0);
    Add(*c, nHIDDEN, {{7, 7}});
    Line(*c, 100, 0);
    Add(*c, nEMPTY, {});
    Off(*c, 50, 80);
    Add(*c, nHIDDEN, {{9, 9}});
  }
  {  // open contours between closed ones, and master 0 of two
    CONTOUR* c = make(2);
    Move(*c, 0, 0, true);
    Off(*c, 10, 20);
    Line(*c, 100, 0);
    Add(*c, nMOVE, {{0, 100}}, 3, 4);
    Add(*c, nOFF, {{50, 150}}, 3, 4);
    Add(*c, nLINE, {{100, 100}}, 3, 4);
    Move(*c, 0, 200, true);
    Line(*c, 9, 9);
  }
  make(1);  // nothing at all
  for (size_t k = 0; k < outlines.size(); ++k)
    for (bool skipOpen : {false, true}) {
      TTGLYPH g;
      TT_EXPORT_ITERATOR it(&g);
      it.AddQuadraticOutline(*outlines[k], skipOpen);
      EXPECT_EQ(Contours(g), Walk(*outlines[k], skipOpen ? 1 : 0)) << k << " " << skipOpen;
      EXPECT_EQ(g.PointCount(), int32(g.points.size()));
    }
}

TEST(TTExportIterator, HalvesSplinePointsTowardZero) {
  TTGLYPH g;
  TT_EXPORT_ITERATOR it(&g);
  const IPOINT start(0, 0);
  it.MoveTo(&start, 0);
  SHORTSPLINE s(IPOINT(0, 0), IPOINT(-3, 5), IPOINT(7, -9));
  it.SplineTo(&s, 1);
  it.EndContour();
  EXPECT_EQ(Contours(g), std::vector<std::string>{"0,0 (-1,2) 3,-4"});
  // A spline that ends on an implied point adds its control point only.
  it.MoveTo(&start, 0);
  it.SplineTo(&s, 0);
  it.EndContour();
  EXPECT_EQ(Contours(g)[1], "0,0 (-1,2)");
}

TEST(TTExportIterator, OpenContoursLeftOutWithTheWalkFlag) {
  CONTOUR c;
  Move(c, 0, 0, true);
  Line(c, 100, 0);
  Move(c, 0, 100);
  Line(c, 100, 100);
  Line(c, 100, 200);
  EXPECT_EQ(Walk(c, 0).size(), 2u);
  EXPECT_EQ(Walk(c, 1), std::vector<std::string>{"0,100 100,100 100,200"});
}

TEST(TTExportIterator, PointsCollectedAfterTheLastContourEndAreNotAdded) {
  TTGLYPH g;
  {
    TT_EXPORT_ITERATOR it(&g);
    const IPOINT a(1, 2), b(3, 4);
    it.MoveTo(&a, 0);
    it.LineTo(&b);
    EXPECT_GE(it.buffer.capacity, TT_EXPORT_ITERATOR::kReservedPoints);
  }
  EXPECT_EQ(g.PointCount(), 0);
  EXPECT_EQ(g.numberOfContours, 0);
}

TEST(TTExportIterator, CoordinatesKeepTheirLow16Bits) {
  TTGLYPH g;
  TT_EXPORT_ITERATOR it(&g);
  const IPOINT a(70000, -70000), b(1, 1);
  it.MoveTo(&a, 0);
  it.LineTo(&b);
  it.EndContour();
  ASSERT_EQ(g.PointCount(), 2);
  EXPECT_EQ(g.points[0].x, int16(uint16(70000 & 0xFFFF)));
  EXPECT_EQ(g.points[0].y, int16(uint16(-70000 & 0xFFFF)));
}

TEST(TTExportIterator, RefusesContoursPastTheTrueTypePointLimit) {
  TTGLYPH g;
  TT_EXPORT_ITERATOR it(&g);
  // Three contours of 30000 points: the third would pass 65535 points.
  for (int k = 0; k < 3; ++k) {
    for (int i = 0; i < 30000; ++i) {
      const IPOINT p(i % 1000, k * 1000 + i / 1000);
      if (i == 0)
        it.MoveTo(&p, 0);
      else
        it.LineTo(&p);
    }
    it.EndContour();
  }
  EXPECT_EQ(g.PointCount(), 60000);
  EXPECT_EQ(g.numberOfContours, 2);
  EXPECT_EQ(g.error, TTERR_DATA);
}

TEST(TTGlyphComponents, AddComponentAppendsInOrder) {
  TTGLYPH g;
  for (uint16 i = 0; i < 3; ++i) {
    TTComponent c;
    c.Set(uint16(10 + i), int16(i * 100), -5, true, false, i == 0, 0x4000, 0x2000, 0, 0);
    g.AddComponent(c);
  }
  ASSERT_EQ(g.ComponentCount(), 3);
  EXPECT_EQ(g.GetComponent(0).glyphIndex, 10);
  EXPECT_TRUE(g.GetComponent(0).flags & TTCF_USE_MY_METRICS);
  EXPECT_EQ(g.GetComponent(2).glyphIndex, 12);
  EXPECT_EQ(g.GetComponent(2).argument1, 200);
  EXPECT_EQ(g.GetComponent(2).yscale, 0x2000);
  EXPECT_FALSE(g.GetComponent(2).flags & TTCF_USE_MY_METRICS);
  EXPECT_EQ(g.error, 0);
}

}  // namespace

// ---- TT_EXPORT::ConvertGlyph ----

namespace convert {

void AddNodeOne(GLYPH* g) { Move(*g, 10, 10); }
void AddSquare(GLYPH* g, int x0, int y0, int x1, int y1) {
  Move(*g, x0, y0);
  Line(*g, x1, y0);
  Line(*g, x1, y1);
  Line(*g, x0, y1);
}

struct Builder {
  TTF_FILE_RAM ram{1024};
  TT_EXPORT exporter{&ram};
  FONT font{false};
  TTF ttf;

  Builder() {
    font.info.upm = 1000;
    exporter.sourceToOutput.assign(64, -1);
  }
  int32 Add(GLYPH* g, int32 output) {
    const int32 i = font.GlyphCount();
    *font.glyphs->At(i) = g;
    if (i < 64) exporter.sourceToOutput[size_t(i)] = output;
    return i;
  }
  TTGLYPH* Convert(GLYPH* g) {
    owned.push_back(exporter.ConvertGlyph(&ttf, g, &font));
    return owned.back().get();
  }
  std::vector<std::unique_ptr<TTGLYPH>> owned;
};

GLYPH* Named(const char* name, int16 width = 500) {
  auto* g = new GLYPH(1);
  if (name) g->SetGlyphName(name);
  g->metrics[0].x = width;
  return g;
}

void Component(GLYPH* g, int32 base, double sx, double sy, int16 dx, int16 dy) {
  if (!g->components) g->components = std::make_unique<EXARRAY<SEACDATA>>(1);
  SEACDATA sd;
  sd.glyph = base;
  sd.shift[0] = SPOINT(dx, dy);
  sd.scale[0] = DPOINT(sx, sy);
  *g->components->At(g->components->count) = sd;
}

TEST(TTExportConvert, PostNames) {
  Builder b;
  struct Case {
    const char* name;
    const char* post;
  } cases[] = {
      {nullptr, ".notdef"},  // no name: the standard name of index 0
      {"_123", "_123"},      // a default name is kept (the glyph loop names
                             // unnamed glyphs before they get here)
      {"_a", "_a"},
      {"null", "null"},      // a name of the font's own, not the null glyph's
      {"nullx", "nullx"},    // only the exact name
      {"NULL", "NULL"},
      {"A", "A"},
      {"a_name_longer_than_sixteen", "a_name_longer_than_sixteen"},
  };
  for (const Case& c : cases) {
    GLYPH g(1);
    if (c.name) g.SetGlyphName(c.name);
    TTGLYPH* out = b.Convert(&g);
    ASSERT_TRUE(out->postName) << (c.name ? c.name : "(null)");
    EXPECT_STREQ(out->postName->GetName(), c.post) << (c.name ? c.name : "(null)");
    EXPECT_EQ(out->state, kTTChanged);
  }
}

TEST(TTExportConvert, EmptySimpleAndMissing) {
  Builder b;
  GLYPH one(1);
  one.metrics[0].x = 321;
  AddNodeOne(&one);
  TTGLYPH* out = b.Convert(&one);
  EXPECT_EQ(out->kind, kTTGlyphEmpty);  // a single node draws nothing
  EXPECT_EQ(out->advanceWidth, 321);
  EXPECT_EQ(out->PointCount(), 0);

  TTGLYPH given;
  EXPECT_EQ(b.exporter.ConvertGlyph(&b.ttf, nullptr, &b.font, &given), &given);
  EXPECT_EQ(given.kind, kTTGlyphEmpty);
}

TEST(TTExportConvert, ComponentRecords) {
  Builder b;
  const int32 base = b.Add(Named("A", 600), 7);
  const int32 other = b.Add(Named("B", 400), 9);
  {  // same width and scale 1: USE_MY_METRICS on the first component only
    GLYPH g(1);
    g.metrics[0].x = 600;
    Component(&g, base, 1.0, 1.0, 0, 0);
    Component(&g, base, 1.0, 1.0, 30, 0);
    TTGLYPH* out = b.Convert(&g);
    ASSERT_EQ(out->kind, kTTGlyphComposite);
    ASSERT_EQ(out->ComponentCount(), 2);
    EXPECT_EQ(out->components[0].glyphIndex, 7);
    EXPECT_TRUE(out->components[0].flags & TTCF_USE_MY_METRICS);
    EXPECT_TRUE(out->components[0].flags & TTCF_ARGS_ARE_XY_VALUES);
    EXPECT_FALSE(out->components[0].flags & TTCF_ROUND_XY_TO_GRID);
    EXPECT_FALSE(out->components[1].flags & TTCF_USE_MY_METRICS);
    EXPECT_EQ(out->advanceWidth, 600);
  }
  {  // an x scale of 0.5: 8192 in 2.14, no USE_MY_METRICS
    GLYPH g(1);
    g.metrics[0].x = 600;
    Component(&g, base, 0.5, 1.0, 0, 0);
    TTGLYPH* out = b.Convert(&g);
    EXPECT_EQ(out->components[0].xscale, 8192);
    EXPECT_EQ(out->components[0].yscale, 16384);
    EXPECT_TRUE(out->components[0].flags & TTCF_WE_HAVE_AN_X_AND_Y_SCALE);
    EXPECT_FALSE(out->components[0].flags & TTCF_USE_MY_METRICS);
  }
  {  // another width: no USE_MY_METRICS; a mirror keeps its full -1.0
    GLYPH g(1);
    g.metrics[0].x = 600;
    Component(&g, other, -1.0, -1.0, 0, 0);
    TTGLYPH* out = b.Convert(&g);
    EXPECT_EQ(out->components[0].glyphIndex, 9);
    EXPECT_FALSE(out->components[0].flags & TTCF_USE_MY_METRICS);
    EXPECT_EQ(out->components[0].xscale, -16384);
    EXPECT_EQ(out->components[0].yscale, -16384);
  }
  {  // offsets scaled and rounded half down: 10.4 -> 10, -10.4 -> -10,
     // 10.5 -> 10, -10.5 -> -11
    struct Off {
      int16 shift;
      double scale;
      int16 want;
    } offs[] = {{10, 1.04, 10}, {-10, 1.04, -10}, {21, 0.5, 10}, {-21, 0.5, -11}};
    for (const Off& o : offs) {
      b.exporter.scale = o.scale;
      GLYPH g(1);
      Component(&g, base, 1.0, 1.0, o.shift, o.shift);
      TTGLYPH* out = b.Convert(&g);
      EXPECT_EQ(out->components[0].argument1, o.want) << o.shift << " x " << o.scale;
      EXPECT_EQ(out->components[0].argument2, o.want) << o.shift << " x " << o.scale;
    }
    b.exporter.scale = 1.0;
  }
}

TEST(TTExportConvert, VerticalMetrics) {
  Builder b;
  GLYPH g(1);
  g.metrics[0].x = 500;
  AddSquare(&g, 100, -50, 400, 650);
  TTGLYPH* out = b.Convert(&g);
  EXPECT_EQ(out->advanceHeight, 0);
  EXPECT_EQ(out->topSideBearing, 0);
  EXPECT_EQ(out->yMax, 650);
  g.metrics[0].y = 880;
  g.vsb[0] = -120;
  out = b.Convert(&g);
  EXPECT_EQ(out->topSideBearing, 880 - 650);
  EXPECT_EQ(out->advanceHeight, 1000);
}

TEST(TTExportConvert, StoredTrueTypeDataIsTakenAsItIs) {
  Builder b;
  GLYPH g(1);
  AddSquare(&g, 0, 0, 10, 10);
  g.ttData = std::make_unique<TTGLYPHDATA>();
  TTGLYPHDATA& d = *g.ttData;
  d.advanceX = 612;
  d.bearingX = 11;
  d.advanceY = 1000;
  d.bearingY = 44;
  d.flag = 1;
  d.box[0] = 11, d.box[1] = -5, d.box[2] = 300, d.box[3] = 700;
  d.SetPointCount(3);
  d.Points()[0] = {1, (0 & 0xFFFF) | (0 << 16)};
  d.Points()[1] = {0, (150 & 0xFFFF) | (700 << 16)};
  d.Points()[2] = {1, (300 & 0xFFFF) | (0 << 16)};
  d.endPointCount = 1;
  d.EndPoints() = {2};
  d.Instructions() = {0xB0, 0x01};
  const uint8 sizes[] = {9, 10, 24};
  b.exporter.deviceSizes = sizes;
  b.exporter.deviceSizeCount = 3;
  TTGLYPH* out = b.Convert(&g);
  EXPECT_EQ(out->error, 0);
  EXPECT_EQ(out->kind, kTTGlyphSimple);
  ASSERT_EQ(out->PointCount(), 3);
  EXPECT_EQ(out->points[1].x, 150);
  EXPECT_EQ(out->points[1].y, 700);
  EXPECT_EQ(out->points[1].flags & 1, 0);
  EXPECT_EQ(out->contourEnds, std::vector<uint16>{2});
  EXPECT_EQ(out->instructions, (std::vector<uint8>{0xB0, 0x01}));
  EXPECT_EQ(out->advanceWidth, 612);
  EXPECT_EQ(out->leftSideBearing, 11);
  EXPECT_EQ(out->topSideBearing, 44);
  EXPECT_EQ(out->linearThreshold, 24);  // the largest device size
  EXPECT_EQ(out->xMax, 300);
  // Contour ends that do not describe the points, or none at all: error 3.
  d.EndPoints()[0] = 7;
  EXPECT_EQ(b.Convert(&g)->error, TTERR_DATA);
  d.EndPoints().clear();
  d.endPointCount = 0;
  EXPECT_EQ(b.Convert(&g)->error, TTERR_DATA);
}

}  // namespace convert
