#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/viewxform.h"
#include "outline/outline_build.h"

using namespace testing_outline;

namespace {

VIEWXFORM View(uint32 flags, int master = 0) {
  VIEWXFORM v;
  v.master = master;
  v.flags = flags;
  v.bounds.SetEmpty();
  return v;
}

void ExpectBox(const SRECT& r, int x0, int y0, int x1, int y1) {
  EXPECT_EQ(r.xmin, x0);
  EXPECT_EQ(r.ymin, y0);
  EXPECT_EQ(r.xmax, x1);
  EXPECT_EQ(r.ymax, y1);
}

// Every glyph of NimbusRoman-Italic built node by node from the font's own
// points; its bounds must equal fontTools' BoundsPen on the same outline,
// rounded outward.
TEST(GlyphBounds, EveryGlyphOfAUrwFontMatchesBoundsPen) {
  std::ifstream in(std::string(KORVANE_TEST_DATA) + "/glyph/bounds_cubic.txt");
  ASSERT_TRUE(in.good());
  std::string line, name;
  GLYPH g(1);
  int glyphs = 0, curves = 0;
  while (std::getline(in, line)) {
    std::istringstream ss(line);
    std::string tag;
    ss >> tag;
    if (tag == "glyph") {
      ss >> name;
      g.Clear();
    } else if (tag == "N") {
      std::string kind;
      int x, y;
      ss >> kind >> x >> y;
      if (kind == "M") Move(g, x, y);
      if (kind == "L") Line(g, x, y);
      if (kind == "C") {
        int x1, y1, x2, y2;
        ss >> x1 >> y1 >> x2 >> y2;
        Curve(g, x1, y1, x2, y2, x, y);
        ++curves;
      }
    } else if (tag == "B") {
      SRECT r;
      g.GetBounds(0, &r, nullptr, 0.0);
      std::string first;
      ss >> first;
      if (first == "empty") {
        ExpectBox(r, 32767, 32767, -32767, -32767);
      } else {
        int x0 = std::stoi(first), y0, x1, y1;
        ss >> y0 >> x1 >> y1;
        EXPECT_EQ(r.xmin, x0) << name;
        EXPECT_EQ(r.ymin, y0) << name;
        EXPECT_EQ(r.xmax, x1) << name;
        EXPECT_EQ(r.ymax, y1) << name;
      }
      ++glyphs;
    }
  }
  EXPECT_EQ(glyphs, 855);
  EXPECT_GT(curves, 10000);
}

TEST(GlyphBounds, BandsSlantAndComponents) {
  GLYPH empty(1);
  SRECT r;
  empty.GetBounds(0, &r, nullptr, 0.0);
  ExpectBox(r, 32767, 32767, -32767, -32767);

  // A square of lines from (0, -50) to (100, 150): no point lies in 0..100.
  GLYPH lines(1);
  Move(lines, 0, -50);
  Line(lines, 100, -50);
  Line(lines, 100, 150);
  Line(lines, 0, 150);
  lines.GetBoundsInBand(0, &r, nullptr, 0.0, 0, 100);
  ExpectBox(r, 32767, 32767, -32767, -32767);
  // The same square of curves is clipped to the band.
  GLYPH curves(1);
  Move(curves, 0, -50);
  Curve(curves, 30, -50, 70, -50, 100, -50);
  Curve(curves, 100, 0, 100, 100, 100, 150);
  Curve(curves, 70, 150, 30, 150, 0, 150);
  Curve(curves, 0, 100, 0, 0, 0, -50);
  curves.GetBoundsInBand(0, &r, nullptr, 0.0, 0, 100);
  ExpectBox(r, 0, 0, 100, 100);

  // Slant 0.5: (0, 100) measures as (50, 100), also as a curve's start.
  GLYPH s(1);
  Move(s, 0, 100);
  Curve(s, 0, 100, 200, 0, 200, 0);
  s.GetBounds(0, &r, nullptr, 0.5);
  ExpectBox(r, 50, 0, 200, 100);

  // Components are placed and measured; a component of a component is not.
  EXARRAY<GLYPH*> font(1);
  GLYPH base(1);
  Move(base, 0, 0);
  Line(base, 100, 0);
  Line(base, 100, 200);
  GLYPH* list[] = {&base};
  font.Append(list, 1);
  GLYPH composite(1);
  composite.components = std::make_unique<EXARRAY<SEACDATA>>(1);
  SEACDATA c;
  c.glyph = 0;
  c.shift[0] = SPOINT(300, 10);
  c.scale[0] = DPOINT(0.5, 1.5);
  composite.components->Append(&c, 1);
  SEACDATA bad;
  bad.glyph = 5;  // outside the list: skipped
  composite.components->Append(&bad, 1);
  composite.GetBounds(0, &r, &font, 0.0);
  ExpectBox(r, 300, 10, 350, 310);
  composite.GetBounds(0, &r, nullptr, 0.0);
  ExpectBox(r, 32767, 32767, -32767, -32767);
}

TEST(GlyphHit, NodesControlsAndSegments) {
  GLYPH g(1);
  Move(g, 0, 0);
  Line(g, 100, 0);
  Line(g, 103, 2);
  Curve(g, 200, 0, 200, 100, 150, 150);
  VIEWXFORM v = View(0x1 | 0x2);
  int part;
  double t;
  // Two nodes within tolerance: the higher index wins.
  SPOINT p(101, 1);
  EXPECT_EQ(g.HitTest(&v, 3, &p, GLYPH::kHitNodesAndSegments, &part, &t, -1), 2);
  EXPECT_EQ(part, 0);
  EXPECT_EQ(t, 1.0);
  // Excluding it gives the other.
  EXPECT_EQ(g.HitTest(&v, 3, &p, GLYPH::kHitNodesAndSegments, &part, &t, 2), 1);
  // A control point when no node point is near.
  SPOINT c(199, 99);
  EXPECT_EQ(g.HitTest(&v, 3, &c, GLYPH::kHitNodes, &part, &t, -1), 3);
  EXPECT_EQ(part, 2);
  // With flag 4 and no selected node nothing is found.
  EXPECT_EQ(
      g.HitTest(&v, 3, &p, GLYPH::kHitNodesAndSegments | GLYPH::kHitSelectedOnly, &part, &t, -1),
      -1);
  // A segment hit on the curve: its end node, part 0, the parameter.
  CURVE curve({103, 2}, {200, 0}, {200, 100}, {150, 150});
  DPOINT mid = curve.PointAt(0.5);
  SPOINT sp(int16(RoundInt(mid.x)), int16(RoundInt(mid.y)));
  EXPECT_EQ(g.HitTest(&v, 2, &sp, GLYPH::kHitSegments, &part, &t, -1), 3);
  EXPECT_EQ(part, 0);
  EXPECT_NEAR(t, 0.5, 0.03);
  // The closing segment of the closed contour: the move node.
  SPOINT close(75, 75);
  EXPECT_EQ(g.HitTest(&v, 2, &close, GLYPH::kHitSegments, &part, &t, -1), 0);
  EXPECT_NEAR(t, 0.5, 0.01);
  // The active node without a visible layer.
  VIEWXFORM plain = View(0);
  g.activeNode = -1;
  part = 77;
  EXPECT_EQ(g.HitTestActiveNode(&plain, 3, &p, &part), -1);
  EXPECT_EQ(part, 77);
  g.activeNode = 3;
  g.activePart = 0;
  EXPECT_EQ(g.HitTestActiveNode(&plain, 3, &c, &part), 3);
  EXPECT_EQ(part, 2);
}

TEST(GlyphHit, PointAtAndMetrics) {
  GLYPH g(1);
  Move(g, 0, 0);
  Curve(g, 10, 20, 30, 40, 50, 60);
  VIEWXFORM v = View(0x800);
  SPOINT out;
  g.PointAt(&out, &v, 1, 2, 1.0, nullptr);
  EXPECT_EQ(out.x, 30);
  EXPECT_EQ(out.y, 40);
  g.PointAt(&out, &v, 7, 0, 0.5, nullptr);
  EXPECT_EQ(out.x, 0);
  g.metrics[0] = SPOINT(500, 0);
  SPOINT nearAdvance(498, 300), nearOrigin(2, 2);
  EXPECT_EQ(g.HitMetrics(&v, 3, &nearAdvance, false), GLYPH::kMetricAdvance);
  EXPECT_EQ(g.HitMetrics(&v, 3, &nearOrigin, false), GLYPH::kMetricOrigin | GLYPH::kMetricBaseline);
  EXPECT_EQ(g.HitMetrics(&v, 3, &nearOrigin, true),
            GLYPH::kMetricOrigin | GLYPH::kMetricVerticalAdvance | GLYPH::kMetricVerticalBearing);
  VIEWXFORM hidden = View(0);
  EXPECT_EQ(g.HitMetrics(&hidden, 3, &nearAdvance, false), 0);
}

}  // namespace
