// Glyph conversion of the TrueType import: contour normalisation, the exact
// quadratic-to-cubic raise, components and the TrueType record, and every
// glyph of real fonts against fontTools' reading of the same file.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "formats/truetype/ttf_file.h"
#include "formats/truetype/ttf_font.h"
#include "formats/truetype/ttf_glyf.h"
#include "formats/truetype/ttf_head.h"
#include "formats/truetype/ttimport.h"
#include "model/glyph.h"
#include "model/iterator.h"
#include "tests/support/system_files.h"
#include "ttimport_support.h"

namespace {

using namespace ttimporttest;

TTPoint P(int x, int y, bool on = true) { return TTPoint{uint16(on ? 1 : 0), int16(x), int16(y)}; }

struct NodeRec {
  int type;
  int x, y;
};

// Takes one point for each node, which is enough for quadratic results; cubic nodes carry control
// points too, and those tests go through OutlineOf. A glyph passes as one CONTOUR with its
// contours in a row, each starting with nMOVE.
std::vector<NodeRec> Nodes(const CONTOUR& c) {
  std::vector<NodeRec> out;
  for (int i = 0; i < c.count; ++i) {
    const NODE* n = c.GetNode(i);
    out.push_back({n->Type(), n->Point(0, 0, c.masters).x, n->Point(0, 0, c.masters).y});
  }
  return out;
}

// The contour's nodes are the expected ones, type and point.
void ExpectNodes(const CONTOUR& c, const std::vector<NodeRec>& expected, const std::string& what) {
  const auto got = Nodes(c);
  // Stops on a different count, as the loop indexes both lists with one i. This leaves only
  // ExpectNodes; the caller goes on with its next case.
  ASSERT_EQ(got.size(), expected.size()) << what;
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].type, expected[i].type) << what << " node " << i;
    EXPECT_EQ(got[i].x, expected[i].x) << what << " node " << i;
    EXPECT_EQ(got[i].y, expected[i].y) << what << " node " << i;
  }
}

// A font in memory whose glyphs the tests fill by hand.
struct MemoryFont {
  TTF font;
  glyfTABLE* glyf;
  // The importer gets no file. The cast chooses the constructor for an open file, since a bare
  // nullptr would fit the one for a path as well.
  TT_IMPORT import{static_cast<TTF_FILE*>(nullptr)};

  explicit MemoryFont(int n) {
    glyf = font.Glyf();
    glyf->CreateGlyphs(n);
    for (int i = 0; i < n; ++i) {
      glyf->Glyph(i)->glyphIndex = uint16(i);
      glyf->Glyph(i)->unitsPerEm = 2048;
    }
    // A global, not a member of the importer: it keeps what an earlier test put there, so each
    // MemoryFont sets it again.
    TTImportUnitsPerEm = 2048;
    import.error = 0;
  }
  // The order matters: the bounds come from the contours and the left side bearing from the
  // bounds. A bearing equal to xMin leaves no difference that could shift the outline, so tests
  // can expect the coordinates they wrote. The glyf table still owns the glyph returned.
  TTGLYPH* Simple(int i, std::initializer_list<std::vector<TTPoint>> contours) {
    TTGLYPH* g = glyf->Glyph(i);
    g->kind = kTTGlyphSimple;
    for (const auto& c : contours) g->AddContour(c.data(), int32(c.size()));
    g->ComputeBounds();
    g->leftSideBearing = g->xMin;
    return g;
  }
  std::unique_ptr<GLYPH> Convert(int i, uint32 flags) {
    return import.ConvertGlyph(nullptr, glyf->Glyph(i), flags);
  }
};

TEST(TTImportGlyph, ContourNormalisation) {
  struct Case {
    const char* what;
    std::vector<TTPoint> points;
    std::vector<NodeRec> nodes;
  };
  // In the third case both end points are off the curve, so a start is made between them: (-3 + 0)
  // / 2 = -1.5 becomes -1, and (0 - 4) / 2 = -2. In the sixth, off-curve (0, 0) lies on the start;
  // the implied point between it and (100, 100) is (50, 50), and the curve up to there has shrunk
  // to a line.
  const Case cases[] = {
      {"off, off, on, off starts at the on-curve point",
       {P(0, 0, false), P(100, 0, false), P(200, 100), P(100, 200, false)},
       {{nMOVE, 200, 100}, {nOFF, 100, 200}, {nOFF, 0, 0}, {nOFF, 100, 0}}},
      {"four off-curve points gain an on-curve point in front",
       {P(0, 0, false), P(100, 0, false), P(100, 100, false), P(0, 100, false)},
       {{nMOVE, 0, 50}, {nOFF, 0, 0}, {nOFF, 100, 0}, {nOFF, 100, 100}, {nOFF, 0, 100}}},
      {"the mean of the first and last point truncates toward zero",
       {P(-3, 0, false), P(10, 10, false), P(0, -4, false)},
       {{nMOVE, -1, -2}, {nOFF, -3, 0}, {nOFF, 10, 10}, {nOFF, 0, -4}}},
      {"a repeated point is dropped",
       {P(0, 0), P(0, 100), P(0, 100), P(100, 100, false), P(100, 0)},
       {{nMOVE, 0, 0}, {nLINE, 0, 100}, {nOFF, 100, 100}, {nLINE, 100, 0}}},
      {"an off-curve point on the on-curve point after it draws a line",
       {P(0, 0), P(0, 100, false), P(0, 100), P(100, 0)},
       {{nMOVE, 0, 0}, {nLINE, 0, 100}, {nLINE, 100, 0}}},
      {"an off-curve point on the on-curve point before it keeps the implied point",
       {P(0, 0), P(0, 0, false), P(100, 100, false), P(200, 0)},
       {{nMOVE, 0, 0}, {nLINE, 50, 50}, {nOFF, 100, 100}, {nLINE, 200, 0}}},
      {"the closing point on the start is not kept",
       {P(0, 0), P(0, 100), P(100, 100), P(0, 0)},
       {{nMOVE, 0, 0}, {nLINE, 0, 100}, {nLINE, 100, 100}}},
  };
  for (const Case& c : cases) {
    MemoryFont f(1);
    f.Simple(0, {c.points});
    auto g = f.Convert(0, 0);
    ExpectNodes(*g, c.nodes, c.what);
  }
}

TEST(TTImportGlyph, SinglePointContoursAndLaterContoursStayInStep) {
  MemoryFont f(1);
  // A one-point contour draws nothing; an all-off contour before another
  // contour shifts that contour's end by one.
  f.Simple(0, {{P(5, 5)},
               {P(0, 0, false), P(10, 0, false), P(10, 10, false)},
               {P(50, 50), P(60, 50), P(60, 60)}});
  auto g = f.Convert(0, 0);
  const auto n = Nodes(*g);
  // 0 + 4 + 3 nodes. The lone point and the mean of (0, 0) and (10, 10) are both (5, 5), so it is
  // this count, not n[0], that shows the lone point was dropped.
  ASSERT_EQ(n.size(), 7u);
  EXPECT_EQ(n[0].type, nMOVE);
  EXPECT_EQ(n[0].x, 5);  // (0 + 10) / 2
  EXPECT_EQ(n[4].type, nMOVE);
  EXPECT_EQ(n[4].x, 50);
  EXPECT_EQ(g->GetContoursNumber(), 2);
}

TEST(TTImportGlyph, ReversedContour) {
  MemoryFont f(1);
  f.Simple(0, {{P(0, 0), P(0, 100), P(100, 100)}});
  // Reversing keeps the start point and turns round the rest: (0, 0), (100, 100), (0, 100).
  auto g = f.Convert(0, kTTIReverse);
  const auto n = Nodes(*g);
  ASSERT_EQ(n.size(), 3u);
  EXPECT_EQ(n[1].x, 100);
  EXPECT_EQ(n[1].y, 100);
  EXPECT_EQ(n[2].x, 0);
  EXPECT_EQ(n[2].y, 100);
}

// The point after a contour's last one belongs to the next contour: it
// makes no line of it. A reversed contour weighs each point against the one
// it writes next.
TEST(TTImportGlyph, LineCasesLookAtTheNextPointWritten) {
  struct Case {
    const char* what;
    std::vector<std::vector<TTPoint>> contours;
    uint32 flags;
    std::vector<NodeRec> nodes;
  };
  // In the first case the last curve really runs back to (0, 0); taking it for a line to the next
  // contour's (100, 0) would lose its bend. In the second, the order written is (0, 0), off (0,
  // 0), off (100, 100), (200, 0), so the implied point (50, 50) stays. In the third, off (100, 0)
  // comes right before on (100, 0) and is dropped.
  const Case cases[] = {
      {"a last off-curve point under the next contour's start stays off-curve",
       {{P(0, 0), P(100, 100), P(100, 0, false)}, {P(100, 0), P(200, 0), P(200, 100)}},
       0,
       {{nMOVE, 0, 0}, {nLINE, 100, 100}, {nOFF, 100, 0},
        {nMOVE, 100, 0}, {nLINE, 200, 0}, {nLINE, 200, 100}}},
      {"reversed: an off-curve point on the start keeps the implied point",
       {{P(0, 0), P(200, 0), P(100, 100, false), P(0, 0, false)}},
       kTTIReverse,
       {{nMOVE, 0, 0}, {nLINE, 50, 50}, {nOFF, 100, 100}, {nLINE, 200, 0}}},
      {"reversed: an off-curve point on the on-curve point written next draws a line",
       {{P(0, 0), P(100, 0), P(100, 0, false), P(0, 100)}},
       kTTIReverse,
       {{nMOVE, 0, 0}, {nLINE, 0, 100}, {nLINE, 100, 0}}},
  };
  for (const Case& c : cases) {
    MemoryFont f(1);
    // Filled by hand, as Simple wants an initializer_list and these contours come in a vector.
    TTGLYPH* g0 = f.glyf->Glyph(0);
    g0->kind = kTTGlyphSimple;
    for (const auto& contour : c.contours) g0->AddContour(contour.data(), int32(contour.size()));
    g0->ComputeBounds();
    g0->leftSideBearing = g0->xMin;
    auto g = f.Convert(0, c.flags);
    ExpectNodes(*g, c.nodes, c.what);
  }
}

TEST(TTImportGlyph, CubicRaiseIsExactPerPiece) {
  MemoryFont f(1);
  // on (0,0), off (100,0), off (100,101), on (0,100): two pieces meeting at
  // the implied point (100, 50.5).
  f.Simple(0, {{P(0, 0), P(100, 0, false), P(100, 101, false), P(0, 100)}});
  auto g = f.Convert(0, kTTIConvertCurves);
  ASSERT_FALSE(g->count == 0);
  // Each row is one segment with its start and end: four numbers for a line, eight for a cubic,
  // the closing line included. The height 50.5 is written as 50, since ceil(50.5 - 0.5) = 50.
  const Outline o = OutlineOf(*g, true);
  ASSERT_EQ(o.size(), 1u);
  // Piece 1: (0,0) q(100,0) (100,50.5): c1 = (66.67, 0), c2 = (100, 16.83).
  // Piece 2: (100,50.5) q(100,101) (0,100): c1 = (100, 84.17), c2 = (66.67, 100.67).
  const Contour want = {
      {0, 0, 67, 0, 100, 17, 100, 50}, {100, 50, 100, 84, 67, 101, 0, 100}, {0, 100, 0, 0}};
  EXPECT_EQ(o[0], want);
  for (int i = 0; i < g->count; ++i) EXPECT_NE(g->GetNode(i)->Type(), nOFF);
}

TEST(TTImportGlyph, PointsToCurvesClosesThroughPendingPoints) {
  // A contour whose last point is off-curve closes with a curve to its
  // start; halves of implied points round as ceil(x - 0.5).
  CONTOUR c(1);
  SIMPLE_ITERATOR sink;
  sink.target = &c;
  sink.reduce = 0;
  TT_POINTS_TO_CURVES conv(&sink);
  conv.Begin(IPOINT(0, 0));
  conv.AddPoint(IPOINT(3, 0), 1);
  conv.AddPoint(IPOINT(3, 3), 0);
  conv.AddPoint(IPOINT(0, 4), 0);
  // The off-curve point (0, 4) is still waiting for the point that ends its piece. Without this
  // call the curve from the implied point back to the start would be missing.
  conv.EndContour();
  // An example of the rounding: the second control point of the first curve has x = 1.5 + 2/3 * (3
  // - 1.5) = 2.5, which is written as 2.
  const Outline o = OutlineOf(c, true);
  ASSERT_EQ(o.size(), 1u);
  // Implied point (1.5, 3.5) is written as (1, 3); the pieces' control
  // points come from the exact point.
  const Contour want = {{0, 0, 3, 0}, {3, 0, 3, 2, 2, 3, 1, 3}, {1, 3, 0, 4, 0, 3, 0, 0}};
  EXPECT_EQ(o[0], want);
}

TEST(TTImportGlyph, ComponentsKeptOrDecomposed) {
  MemoryFont f(5);
  f.Simple(0, {{P(0, 0), P(0, 700), P(500, 0)}});
  f.Simple(1, {{P(0, 0), P(0, 100), P(100, 0)}});
  // 2: Aacute-like, two offset components.
  TTGLYPH* g2 = f.glyf->Glyph(2);
  g2->kind = kTTGlyphComposite;
  TTComponent a, b;
  a.Set(0, 0, 0, true, true, false, 0x4000, 0x4000, 0, 0);
  a.flags |= TTCF_WE_HAVE_INSTRUCTIONS;
  b.Set(1, 200, 300, true, false, false, 0x4000, 0x4000, 0, 0);
  g2->components = {a, b};
  g2->numberOfContours = -1;
  // 3: the second component placed by point matching: point 1 of what came
  // before (0,700) on point 0 of glyph 1 (0,0).
  TTGLYPH* g3 = f.glyf->Glyph(3);
  g3->kind = kTTGlyphComposite;
  TTComponent m = b;
  // With this flag cleared the two arguments are point numbers, not an offset. The shift is the
  // difference of the two points, (0, 700) - (0, 0), and is stored like a plain offset.
  m.flags = uint16(m.flags & ~TTCF_ARGS_ARE_XY_VALUES);
  m.argument1 = 1;
  m.argument2 = 0;
  g3->components = {a, m};
  // 4: the first component placed by point matching: decomposed.
  TTGLYPH* g4 = f.glyf->Glyph(4);
  g4->kind = kTTGlyphComposite;
  TTComponent first = m;
  // As the first component it has no earlier points to match, so no offset can be stored, and the
  // contours of both parts are copied into the glyph.
  first.glyphIndex = 0;
  first.argument1 = 0;
  g4->components = {first, b};

  // Scaled from 2048 to 1000 units: (200, 300) becomes (98, 146).
  f.import.scale = 1000.0 / 2048.0;
  auto k = f.Convert(2, 0);
  ASSERT_NE(k->components, nullptr);
  ASSERT_EQ(k->components->count, 2);
  EXPECT_EQ(k->components->items[0].glyph, 0);
  EXPECT_EQ(k->components->items[1].glyph, 1);
  EXPECT_EQ(k->components->items[1].shift[0].x, 98);
  EXPECT_EQ(k->components->items[1].shift[0].y, 146);
  EXPECT_EQ(k->components->items[1].scale[0].x, 1.0);
  EXPECT_EQ(k->count, 0);

  f.import.scale = 1.0;
  auto pm = f.Convert(3, 0);
  ASSERT_NE(pm->components, nullptr);
  ASSERT_EQ(pm->components->count, 2);
  EXPECT_EQ(pm->components->items[1].shift[0].x, 0);
  EXPECT_EQ(pm->components->items[1].shift[0].y, 700);

  auto d = f.Convert(4, 0);
  EXPECT_EQ(d->components, nullptr);
  EXPECT_EQ(d->GetContoursNumber(), 2);

  // Flag 0x0010 decomposes every composite.
  auto all = f.Convert(2, kTTIDecompose);
  EXPECT_EQ(all->components, nullptr);
  EXPECT_EQ(all->GetContoursNumber(), 2);
}

TEST(TTImportGlyph, BrokenCompositeIsReportedNotSilentlyEmpty) {
  MemoryFont f(2);
  // Glyph 0 uses glyph 1, which uses glyph 0: a loop.
  for (int i = 0; i < 2; ++i) {
    TTGLYPH* g = f.glyf->Glyph(i);
    g->kind = kTTGlyphComposite;
    TTComponent c;
    c.Set(uint16(1 - i), 0, 0, false, false, false, 0x4000, 0x4000, 0, 0);
    g->components = {c};
  }
  auto g = f.Convert(0, 0);
  EXPECT_EQ(g->count, 0);
  // The glyph comes back empty but not null, so the message is what tells the loop from a glyph
  // without an outline. The check has to end the test, as messages[0] is read next.
  ASSERT_FALSE(f.import.messages.empty());
  EXPECT_NE(f.import.messages[0].find("glyph 0"), std::string::npos);
}

TEST(TTImportGlyph, MetricsAndTrueTypeRecord) {
  MemoryFont f(1);
  TTGLYPH* g = f.Simple(0, {{P(10, -20), P(10, 700, false), P(400, 700)}});
  g->advanceWidth = 1229;
  g->advanceHeight = 2048;
  g->topSideBearing = 100;
  g->instructions = {0xB0, 0x00};
  g->linearThreshold = 9;
  f.import.scale = 1000.0 / 2048.0;
  // The record keeps font units while the glyph is scaled: advanceX stays 1229 and box[3] stays
  // 700, though Metrics(0).x is 600.
  auto k = f.Convert(0, kTTIKeepTrueType);
  EXPECT_EQ(k->Metrics(0).x, 600);  // 1229 * 1000 / 2048 = 600.1
  // top = yMax + tsb = 800 -> 390.6; bottom = 800 - 2048 = -1248 -> -609.4
  EXPECT_EQ(k->Metrics(0).y, 391);
  EXPECT_EQ(k->vsb[0], -609);
  ASSERT_NE(k->ttData, nullptr);
  EXPECT_EQ(k->ttData->advanceX, 1229);
  EXPECT_EQ(k->ttData->PointCount(), 3);
  EXPECT_EQ(k->ttData->endPointCount, 1);
  EXPECT_EQ(k->ttData->InstructionLength(), 2);
  EXPECT_EQ(k->ttData->flag, 9);
  EXPECT_EQ(k->ttData->box[3], 700);
  EXPECT_EQ(k->ttData->Points()[1].flags & 1, 0);
  // The upper 16 bits of the packed point hold y; the cast to int16 restores its sign.
  EXPECT_EQ(int16(k->ttData->Points()[1].point >> 16), 700);

  // Without an advance height both vertical values are 0; yMax and the top side bearing alone
  // would still give 391.
  g->advanceHeight = 0;
  auto z = f.Convert(0, 0);
  EXPECT_EQ(z->Metrics(0).y, 0);
  EXPECT_EQ(z->vsb[0], 0);
  EXPECT_EQ(z->ttData, nullptr);
}

// Every glyph of a real font converted as the import converts it, against
// fontTools' outline of the same glyph, in quadratic and in cubic form.
void CompareFont(const std::string& path, int fontNumber, int32 offset) {
  const Oracle o = RunOracle(path, fontNumber, true);
  ASSERT_TRUE(o.ok) << o.report;
  std::map<int32, std::string> quad, cubic;
  std::map<int32, std::vector<std::string>> comps;
  std::string rest;
  for (const std::string& s : o.All("quad")) {
    const int32 i = SplitIndex(s, &rest);
    quad[i] = rest;
  }
  for (const std::string& s : o.All("cubic")) {
    const int32 i = SplitIndex(s, &rest);
    cubic[i] = rest;
  }
  for (const std::string& s : o.All("comp")) {
    const int32 i = SplitIndex(s, &rest);
    // A composite has one line for each component, and their order is kept because the components
    // are compared by position.
    comps[i].push_back(rest);
  }

  TT_IMPORT imp(path.c_str());
  ASSERT_EQ(imp.error, 0);
  // The font is read here step by step instead of through Build. dirOffset has to be set before
  // ReadFrom, which needs it to find the directory.
  imp.ttf = std::make_unique<TTF>(TTF::kReadGlyphHeadersOnly);
  imp.ttf->dirOffset = offset;
  imp.ttf->ReadFrom(imp.file);
  glyfTABLE* glyf = imp.ttf->Glyf();
  ASSERT_NE(glyf, nullptr);
  ASSERT_EQ(glyf->GlyphCount(), std::stoi(o.One("count")));
  TTImportUnitsPerEm = imp.ttf->Head()->unitsPerEm;
  int checked = 0, kept = 0, bad = 0, exact = 0;
  for (int32 i = 0; i < glyf->GlyphCount() && bad < 5; ++i) {
    std::unique_ptr<GLYPH> q = imp.ConvertGlyph(nullptr, glyf->Glyph(i), 0);
    ASSERT_NE(q, nullptr);
    // Kept composites are compared by reference, shift and scale and then skipped; decomposed ones
    // go on and are compared as outlines, like simple glyphs.
    if (q->components) {
      // Kept components: the same references and offsets as fontTools'.
      ++kept;
      const auto& want = comps[i];
      ASSERT_EQ(size_t(q->components->count), want.size()) << "glyph " << i;
      for (int k = 0; k < q->components->count; ++k) {
        std::istringstream in(want[size_t(k)]);
        int base, dx, dy;
        double sx, sy;
        in >> base >> dx >> dy >> sx >> sy;
        const SEACDATA& c = q->components->items[k];
        EXPECT_EQ(c.glyph, base) << "glyph " << i;
        EXPECT_EQ(c.shift[0].x, dx) << "glyph " << i;
        EXPECT_EQ(c.shift[0].y, dy) << "glyph " << i;
        EXPECT_DOUBLE_EQ(c.scale[0].x, sx) << "glyph " << i;
        EXPECT_DOUBLE_EQ(c.scale[0].y, sy) << "glyph " << i;
      }
      continue;
    }
    const Outline want = Canonical(ParseOutline(quad[i]));
    const Outline got = Canonical(OutlineOf(*q, false));
    if (!Near(got, want, 1)) {
      ++bad;
      ADD_FAILURE() << "glyph " << i << " quadratic\n got  " << Format(got) << "\n want "
                    << Format(want);
    }
    // The same source glyph is converted a second time, so the first conversion must have left its
    // points as they were.
    std::unique_ptr<GLYPH> c = imp.ConvertGlyph(nullptr, glyf->Glyph(i), kTTIConvertCurves);
    const Outline wantC = Canonical(ParseOutline(cubic[i]));
    const Outline gotC = Canonical(OutlineOf(*c, true));
    if (!Near(gotC, wantC, 1)) {
      ++bad;
      ADD_FAILURE() << "glyph " << i << " cubic\n got  " << Format(gotC) << "\n want "
                    << Format(wantC);
    }
    // Near is given a tolerance of 1 unit; this counts the glyphs that agree without it in both
    // forms. Of 1000 checked, more than 950 must.
    exact += (want == got && wantC == gotC) ? 1 : 0;
    ++checked;
  }
  // Only the few points that are halves in the font may differ.
  EXPECT_GT(exact, checked * 95 / 100);
  // messages[0] is evaluated only when the check fails, and then the list is not empty.
  EXPECT_TRUE(imp.messages.empty()) << imp.messages[0];
  // Guards against a run that passes because hardly anything was compared; kept shows that the
  // component branch was taken too.
  EXPECT_GT(checked, 100);
  EXPECT_GT(kept, 0);
}

TEST(TTImportGlyph, DejaVuSansEveryGlyphAsFontToolsReadsIt) {
  CompareFont(sysfiles::kDejaVuSans, 0, 0);
}

TEST(TTImportGlyph, LiberationSerifEveryGlyphAsFontToolsReadsIt) {
  CompareFont(sysfiles::kLiberationSerifItalic, 0, 0);
}

}  // namespace
