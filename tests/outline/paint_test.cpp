// The painting mode's geometry without a window: commits by colour mode
// (areas against booleanOperations' union and difference and fontTools'
// AreaPen, tests/outline/paint_oracle.py), masters, open contours, the
// angle constraint, the boxes, the brush feeding and widths, the round
// brush's stroke, the automatic colour and the pen.
#include "outline/paint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "model/screenmap.h"
#include "model/viewxform.h"
#include "outline/cleanup.h"
#include "outline/directions.h"
#include "platform/tablet.h"
#include "tests/outline/font_outlines.h"
#include "tests/support/point_compare.h"
#include "tests/support/process.h"

namespace {

void Node(CONTOUR* c, uint16 header, std::initializer_list<SPOINT> perMaster) {
  alignas(4) uint8 buf[kMaxNodeBytes];
  NODE* n = reinterpret_cast<NODE*>(buf);
  n->header = header;
  int m = 0;
  for (const SPOINT& p : perMaster) n->Point(0, m++, c->masters) = p;
  for (; m < c->masters; ++m) n->Point(0, m, c->masters) = n->Point(0, m - 1, c->masters);
  c->AppendNodeRecord(n);
}

// A counter-clockwise box; master k moved right by k * dx.
void Box(CONTOUR* c, int x0, int y0, int x1, int y1, int dx = 0) {
  const int M = c->masters;
  auto at = [&](int x, int y) {
    alignas(4) uint8 buf[kMaxNodeBytes];
    (void)buf;
    std::vector<SPOINT> v;
    for (int k = 0; k < M; ++k) v.push_back(SPOINT(int16(x + k * dx), int16(y)));
    return v;
  };
  const uint16 headers[4] = {nMOVE, nLINE, nLINE, nLINE};
  const int pts[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  for (int i = 0; i < 4; ++i) {
    alignas(4) uint8 buf[kMaxNodeBytes];
    NODE* n = reinterpret_cast<NODE*>(buf);
    n->header = headers[i];
    const auto v = at(pts[i][0], pts[i][1]);
    for (int k = 0; k < M; ++k) n->Point(0, k, M) = v[size_t(k)];
    c->AppendNodeRecord(n);
  }
}

// The shape of a box, one master.
void BoxShape(CONTOUR* shape, int x0, int y0, int x1, int y1) {
  SIMPLE_ITERATOR sink(shape);
  IPOINT s(x0, y0);
  WriteBox(false, &s, IPOINT(x1, y1), false, &sink);
  sink.End();
}

struct AREAS {
  double unionArea = 0, difference = 0, after = 0, filled = 0;
};

// The oracle's union and difference of glyph and shape, and the area after.
AREAS Oracle(const GLYPH& glyph, const CONTOUR& shape, const CONTOUR& after, int m = 0) {
  const std::string path = font_outlines::BuildDir() + "/paint_oracle.txt";
  // The oracle's nonzero rule wants the glyph the shape's way round.
  GLYPH before(glyph.masters);
  before.Assign(static_cast<const CONTOUR&>(glyph));
  if (before.count > 0 && IsOutlineClockwise(&before, m)) before.Reverse(nullptr);
  {
    std::ofstream f(path);
    int i = 0;
    for (auto [c, k] : {std::pair<const CONTOUR*, int>{&before, m}, {&shape, 0}, {&after, m}}) {
      f << "glyph g" << i++ << "\n";
      for (const std::string& s : font_outlines::Write(*c, k)) f << s << "\n";
      f << "end\n";
    }
  }
  const testproc::RESULT r =
      testproc::Python({std::string(KORVANE_SOURCE_DIR) + "/tests/outline/paint_oracle.py", "boolean", path});
  EXPECT_EQ(r.status, 0) << r.out;
  AREAS a;
  std::istringstream in(r.out);
  in >> a.unionArea >> a.difference >> a.after >> a.filled;
  return a;
}

std::unique_ptr<GLYPH> Copy(const GLYPH& g) {
  auto c = std::make_unique<GLYPH>(g.masters);
  c->Assign(static_cast<const CONTOUR&>(g));
  return c;
}

class PaintCommitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = g_options;
    options = std::make_unique<OPTIONS>();
    g_options = options.get();
  }
  void TearDown() override { g_options = saved; }
  OPTIONS* saved = nullptr;
  std::unique_ptr<OPTIONS> options;
  int announced = 0;
  PaintAnnounce Count() {
    return [this] { ++announced; };
  }
};

}  // namespace

TEST_F(PaintCommitTest, EmptyGlyphByColourMode) {
  CONTOUR shape(1);
  BoxShape(&shape, 0, 0, 100, 50);
  struct CASE {
    int mode, nodes, selected;
  } cases[] = {{kPaintEmpty, 4, 4}, {kPaintBlack, 4, 0}, {kPaintWhite, 0, 0}};
  for (const CASE& c : cases) {
    GLYPH g(1);
    announced = 0;
    const int r = PaintCommit(&g, 0, c.mode, shape, false, Count());
    EXPECT_EQ(g.count, c.nodes) << c.mode;
    EXPECT_EQ(g.SelectedCount(), c.selected) << c.mode;
    // White on nothing changes nothing: no undo step.
    EXPECT_EQ(r, c.nodes ? kPaintChanged : kPaintUnchanged) << c.mode;
    EXPECT_EQ(announced, c.nodes ? 1 : 0) << c.mode;
  }
}

TEST_F(PaintCommitTest, EmptyShapesLeaveTheGlyph) {
  GLYPH g(1);
  Box(&g, 0, 0, 100, 100);
  CONTOUR none(1), flat(1);
  BoxShape(&flat, 10, 10, 10, 90);  // no width
  for (const CONTOUR* s : {&none, &flat})
    for (int mode : {kPaintBlack, kPaintWhite, kPaintEmpty}) {
      EXPECT_EQ(PaintCommit(&g, 0, mode, *s, false, Count()), kPaintUnchanged);
      EXPECT_EQ(g.count, 4);
    }
  EXPECT_EQ(announced, 0);
}

TEST_F(PaintCommitTest, WhiteRemovesAContourAndBlackJoinsTwo) {
  GLYPH g(1);
  Box(&g, 0, 0, 100, 100);
  Box(&g, 200, 0, 300, 100);
  // White over the whole first box: only the second stays.
  {
    auto before = Copy(g);
    CONTOUR shape(1);
    BoxShape(&shape, -10, -10, 110, 110);
    ASSERT_EQ(PaintCommit(&g, 0, kPaintWhite, shape, false, Count()), kPaintChanged);
    EXPECT_EQ(g.GetContoursNumber(), 1);
    const AREAS a = Oracle(*before, shape, g);
    EXPECT_NEAR(a.after, a.difference, 0.005 * a.difference + 1);
    EXPECT_NEAR(a.after, 10000, 1);
  }
  // Black across two boxes: one contour.
  GLYPH two(1);
  Box(&two, 0, 0, 100, 100);
  Box(&two, 200, 0, 300, 100);
  auto before = Copy(two);
  CONTOUR bar(1);
  BoxShape(&bar, 50, 40, 250, 60);
  ASSERT_EQ(PaintCommit(&two, 0, kPaintBlack, bar, false, Count()), kPaintChanged);
  EXPECT_EQ(two.GetContoursNumber(), 1);
  const AREAS a = Oracle(*before, bar, two);
  EXPECT_NEAR(a.after, a.unionArea, 0.005 * a.unionArea + 1);
  EXPECT_NEAR(a.after, 20000 + 100 * 20, 1);
}

TEST_F(PaintCommitTest, RealGlyphUnionAndDifference) {
  // DejaVu Sans "o" (clockwise, TrueType) with a bar across its bowl.
  std::vector<std::string> nodes;
  for (const auto& d : font_outlines::Dump(sysfiles::kDejaVuSans))
    if (d.name == "o") nodes = d.nodes;
  ASSERT_FALSE(nodes.empty());
  for (int mode : {kPaintBlack, kPaintWhite}) {
    GLYPH g(1);
    font_outlines::Build(nodes, g);
    auto before = Copy(g);
    CONTOUR bar(1);
    BoxShape(&bar, 100, 400, 1100, 700);
    ASSERT_EQ(PaintCommit(&g, 0, mode, bar, false, Count()), kPaintChanged);
    const AREAS a = Oracle(*before, bar, g);
    const double want = mode == kPaintBlack ? a.unionArea : a.difference;
    EXPECT_NEAR(a.after, want, 0.005 * want) << mode;
  }
}

TEST_F(PaintCommitTest, ShapesJoinWithTheGlyphsWinding) {
  // DejaVu Sans "o" as the TrueType file has it (clockwise) and turned the
  // PostScript way: a bar painted, drawn as a separate contour or placed
  // across its bowl adds ink in both, and the glyph keeps its direction.
  std::vector<std::string> nodes;
  for (const auto& d : font_outlines::Dump(sysfiles::kDejaVuSans))
    if (d.name == "o") nodes = d.nodes;
  ASSERT_FALSE(nodes.empty());
  for (bool reversed : {false, true})
    for (int mode : {kPaintEmpty, kPaintBlack}) {
      GLYPH g(1);
      font_outlines::Build(nodes, g);
      if (reversed) g.ReverseAll();
      const int clockwise = IsOutlineClockwise(&g, 0);
      ASSERT_EQ(clockwise, reversed ? 0 : 1);
      auto before = Copy(g);
      CONTOUR bar(1);
      BoxShape(&bar, 100, 400, 1100, 700);
      ASSERT_EQ(PaintCommit(&g, 0, mode, bar, false, Count()), kPaintChanged);
      EXPECT_EQ(IsOutlineClockwise(&g, 0), clockwise) << mode << reversed;
      // Every closed contour still nests the way the fill rule wants.
      GLYPH fixed(1);
      fixed.Assign(static_cast<const CONTOUR&>(g));
      FixContourDirections(&fixed, clockwise);
      if (mode == kPaintEmpty) EXPECT_TRUE(fixed.IsEqual(&g, 0, 0)) << reversed;
      const AREAS a = Oracle(*before, bar, g);
      EXPECT_NEAR(a.filled, a.unionArea, 0.005 * a.unionArea) << mode << reversed;
    }
  // An empty glyph takes the direction of the font's other glyphs.
  FONT font(true);
  auto o = std::make_unique<GLYPH>(1);
  font_outlines::Build(nodes, *o);
  font.AppendGlyph(std::move(o));
  font.AppendGlyph(std::make_unique<GLYPH>(1));
  EXPECT_EQ(AreasClockwise(font.GetGlyph(1), 0, &font), 1);
  EXPECT_EQ(AreasClockwise(font.GetGlyph(0), 0, &font), 1);
  font.GetGlyph(0)->ReverseAll();
  EXPECT_EQ(AreasClockwise(font.GetGlyph(1), 0, &font), 0);
  EXPECT_EQ(AreasClockwise(font.GetGlyph(1), 0, nullptr), 0);
}

TEST_F(PaintCommitTest, OpenContoursFollowUnchanged) {
  options->EditNotFillOpen = 1;
  GLYPH g(1);
  Box(&g, 0, 0, 100, 100);
  Node(&g, uint16(nMOVE | nOPEN), {SPOINT(20, 200)});
  Node(&g, nLINE, {SPOINT(80, 260)});
  Node(&g, nLINE, {SPOINT(140, 200)});
  CONTOUR shape(1);
  BoxShape(&shape, 50, 50, 150, 150);  // also over the open contour
  ASSERT_EQ(PaintCommit(&g, 0, kPaintBlack, shape, false, Count()), kPaintChanged);
  ASSERT_GE(g.count, 3);
  const int first = g.count - 3;
  EXPECT_EQ(g.GetNode(first)->header & (0xFF | nOPEN), nMOVE | nOPEN);
  EXPECT_EQ(g.GetNode(first)->Point(0, 0, 1).x, 20);
  EXPECT_EQ(g.GetNode(first + 1)->Point(0, 0, 1).y, 260);
  EXPECT_EQ(g.GetNode(first + 2)->Point(0, 0, 1).x, 140);
  EXPECT_EQ(g.GetContoursNumber(), 2);
}

TEST_F(PaintCommitTest, MastersPaintedByCount) {
  // Two masters: the round brush's commit paints both; a box only the
  // current one. Four masters: the current one only.
  for (int masters : {2, 4})
    for (bool both : {true, false}) {
      GLYPH g(masters);
      Box(&g, 0, 0, 100, 100, 30);
      for (int k = 0; k < masters; ++k) g.metrics[k] = SPOINT(600, 0);
      CONTOUR bar(1);
      BoxShape(&bar, 50, 40, 400, 60);
      const int m = masters - 1;
      ASSERT_EQ(PaintCommit(&g, m, kPaintBlack, bar, both, Count()), kPaintChanged);
      SRECT box;
      g.GetBoundingRect(&box, m);
      EXPECT_EQ(box.xmax, 400) << masters << both;
      for (int k = 0; k < masters; ++k) {
        if (k == m) continue;
        g.GetBoundingRect(&box, k);
        const bool painted = both && masters == 2;
        EXPECT_EQ(box.xmax, painted ? 400 : 100 + 30 * k) << masters << both << k;
      }
    }
}

TEST_F(PaintCommitTest, AContourOfItsOwnReachesEveryMaster) {
  // A shape apart from the glyph cannot be fitted to the other masters'
  // contours: it joins every master, whose own contours keep their places.
  GLYPH g(4);
  Box(&g, 0, 0, 100, 100, 30);
  for (int k = 0; k < 4; ++k) g.metrics[k] = SPOINT(600, 0);
  CONTOUR apart(1);
  BoxShape(&apart, 300, 0, 400, 100);
  ASSERT_EQ(PaintCommit(&g, 2, kPaintBlack, apart, false, Count()), kPaintChanged);
  EXPECT_EQ(announced, 1);
  EXPECT_EQ(g.GetContoursNumber(), 2);
  for (int k = 0; k < 4; ++k) {
    SRECT box;
    g.GetBoundingRect(&box, k);
    EXPECT_EQ(box.xmin, 30 * k) << k;
    EXPECT_EQ(box.xmax, 400) << k;
  }
}

TEST(PaintGeometry, ConstrainAngle) {
  EXPECT_EQ(ConstrainAngle(IPOINT(0, 0), IPOINT(10, 3), M_PI / 4).x, 10);
  EXPECT_EQ(ConstrainAngle(IPOINT(0, 0), IPOINT(10, 3), M_PI / 4).y, 0);
  const IPOINT same = ConstrainAngle(IPOINT(5, 7), IPOINT(5, 7), M_PI / 12);
  EXPECT_EQ(same.x, 5);
  EXPECT_EQ(same.y, 7);
  // 15° steps from the vertical: (30, 100) lies at 16.7° and snaps to 15°.
  const IPOINT p = ConstrainAngle(IPOINT(0, 0), IPOINT(30, 100), M_PI / 12);
  EXPECT_EQ(p.x, RoundInt(std::sin(M_PI / 12) * std::sqrt(10900.0)));
  EXPECT_EQ(p.y, RoundInt(std::cos(M_PI / 12) * std::sqrt(10900.0)));
  // 45°: (30, 100) goes straight up.
  EXPECT_EQ(ConstrainAngle(IPOINT(0, 0), IPOINT(30, 100), M_PI / 4).x, 0);
}

TEST(PaintGeometry, SquareInThePointersQuadrant) {
  const struct {
    int x, y, wx, wy;
  } cases[] = {{30, 10, 30, 30}, {-30, 10, -30, 30}, {10, -40, 40, -40}, {-10, -40, -40, -40}};
  for (const auto& c : cases) {
    const IPOINT p = SquareCorner(IPOINT(0, 0), IPOINT(c.x, c.y));
    EXPECT_EQ(p.x, c.wx);
    EXPECT_EQ(p.y, c.wy);
  }
}

TEST(PaintGeometry, BoxesAndEllipses) {
  // The ellipse of 0..100: centre 50, handles 28.
  CONTOUR e(1);
  {
    SIMPLE_ITERATOR sink(&e);
    IPOINT s(0, 0);
    WriteBox(true, &s, IPOINT(100, 100), false, &sink);
    sink.End();
  }
  ASSERT_EQ(e.count, 5);
  EXPECT_EQ(e.GetNode(0)->Point(0, 0, 1).x, 0);
  EXPECT_EQ(e.GetNode(0)->Point(0, 0, 1).y, 50);
  const NODE* c1 = e.GetNode(1);
  EXPECT_EQ(c1->Point(1, 0, 1).y, 50 - 28);
  EXPECT_EQ(c1->Point(2, 0, 1).x, 50 - 28);
  EXPECT_EQ(c1->Point(0, 0, 1).x, 50);
  EXPECT_EQ(c1->Point(0, 0, 1).y, 0);
  // Odd width: the centre toward zero.
  CONTOUR odd(1);
  {
    SIMPLE_ITERATOR sink(&odd);
    IPOINT s(-101, 0);
    WriteBox(true, &s, IPOINT(0, 10), false, &sink);
    sink.End();
  }
  EXPECT_EQ(odd.GetNode(1)->Point(0, 0, 1).x, -50);
  // A rectangle drawn either way: one contour, from (x0, y0), anticlockwise.
  CONTOUR a(1), b(1);
  for (auto [c, s, t] : {std::tuple{&a, IPOINT(10, 20), IPOINT(90, 80)}, std::tuple{&b, IPOINT(90, 80), IPOINT(10, 20)}}) {
    SIMPLE_ITERATOR sink(c);
    WriteBox(false, &s, t, false, &sink);
    sink.End();
  }
  EXPECT_TRUE(a.IsEqual(&b, 0, 0));
  EXPECT_EQ(a.GetNode(0)->Point(0, 0, 1).x, 10);
  EXPECT_EQ(a.GetNode(1)->Point(0, 0, 1).x, 90);
  EXPECT_EQ(a.GetNode(1)->Point(0, 0, 1).y, 20);
  // From the centre: the start becomes the opposite corner.
  IPOINT s(50, 50);
  CONTOUR c(1);
  SIMPLE_ITERATOR sink(&c);
  WriteBox(false, &s, IPOINT(70, 60), true, &sink);
  EXPECT_EQ(s.x, 30);
  EXPECT_EQ(s.y, 40);
}

TEST(PaintGeometry, PressureWidths) {
  TABLETSTATE t;
  EXPECT_EQ(PressureWidth(40, t), 40);
  t.present = 1;
  t.inContext = 1;
  t.pressure = 0;
  EXPECT_EQ(PressureWidth(40, t), 10);
  t.pressure = 1024;
  EXPECT_EQ(PressureWidth(40, t), 40);
  t.pressure = 512;
  EXPECT_EQ(PressureWidth(40, t), 25);
  // Out of proximity: the pressure is not read.
  t.inContext = 0;
  t.pressure = 0;
  EXPECT_EQ(PressureWidth(40, t), 40);
}

TEST(PaintGeometry, FeedingDropsPointsWithinRootEightPixels) {
  // One pixel per unit: points 1 apart reach the brush 3 apart, the last always.
  SCREENMAP map{0, 0, 1.0, -1.0};
  std::vector<SPOINT> pts;
  std::vector<int> widths;
  for (int i = 0; i <= 10; ++i) pts.push_back(SPOINT(int16(i), 0)), widths.push_back(40 + i);
  FLAT_BRUSH brush;
  FeedBrush(&brush, pts.data(), widths.data(), int(pts.size()), map);
  std::vector<int> xs;
  for (const IPOINT& p : brush.points) xs.push_back(p.x);
  EXPECT_EQ(xs, (std::vector<int>{0, 3, 6, 9, 10}));
  EXPECT_EQ(brush.measures.front().second, 20);
  EXPECT_EQ(brush.measures.back().second, 25);
  // Zoomed in 4 times: every point is far enough.
  SCREENMAP near{0, 0, 4.0, -4.0};
  FLAT_BRUSH all;
  FeedBrush(&all, pts.data(), widths.data(), int(pts.size()), near);
  EXPECT_EQ(all.points.size(), pts.size());
}

TEST(PaintGeometry, RoundBrushSmoothing) {
  EXPECT_EQ(RoundBrushSmoothing(5.0), 0);
  EXPECT_EQ(RoundBrushSmoothing(4.5), 0);
  EXPECT_EQ(RoundBrushSmoothing(1.0), 8);
  EXPECT_EQ(RoundBrushSmoothing(0.01), 120);
  EXPECT_EQ(RoundBrushSmoothing(0.001), 120);
}

TEST(PaintGeometry, RoundBrushBodiesTaper) {
  // A straight stroke along x: body 3 with a round start only ends in a
  // point, body 5 with a round end only starts in one.
  std::vector<SPOINT> pts;
  for (int x = 0; x <= 600; x += 20) pts.push_back(SPOINT(int16(x), 0));
  const std::vector<double> bodies[2] = {{1, 0.7, 0.5, 0.3, 0}, {0, 0.3, 0.5, 0.7, 1}};
  const int caps[2] = {1, 2};
  for (int i = 0; i < 2; ++i) {
    ROUNDBRUSH b;
    b.width = 80;
    b.roundness = 1.0;
    b.caps = caps[i];
    b.profile = bodies[i];
    CONTOUR out(1);
    RoundBrushStroke(pts.data(), int(pts.size()), b, 1.0, &out);
    ASSERT_GT(out.count, 3);
    // Half widths near the two ends.
    int wideEnd = 0, thinEnd = 0, thinX = i == 0 ? 600 : 0, wideX = i == 0 ? 0 : 600;
    for (int k = 0; k < out.count; ++k) {
      const SPOINT p = out.GetNode(k)->Point(0, 0, 1);
      if (std::abs(p.x - thinX) <= 20) thinEnd = std::max(thinEnd, std::abs(int(p.y)));
      if (std::abs(p.x - wideX) <= 40) wideEnd = std::max(wideEnd, std::abs(int(p.y)));
    }
    EXPECT_LE(thinEnd, 8) << i;
    EXPECT_GE(wideEnd, 36) << i;
  }
}

TEST(PaintGeometry, AutoColour) {
  GLYPH g(1);
  VIEWXFORM v;
  EXPECT_EQ(AutoColour(&g, &v, 5, 5), kPaintBlack);
  Box(&g, 0, 0, 100, 100);
  Box(&g, 30, 30, 70, 70);  // a second box inside, same direction: still filled
  EXPECT_EQ(AutoColour(&g, &v, 50, 50), kPaintBlack);
  EXPECT_EQ(AutoColour(&g, &v, 10, 10), kPaintBlack);
  EXPECT_EQ(AutoColour(&g, &v, 150, 50), kPaintWhite);
}

// ---------------------------------------------------------------------------
// The pen: a view of one pixel per unit, y up, the outline's nodes shown.

namespace {

struct PENVIEW {
  SCREENMAP map{0, 1000, 1.0, -1.0};
  VIEWXFORM view;
  PENVIEW() {
    view.map = &map;
    view.flags |= VIEWXFORM::kShowNodes;
  }
  int X(int x) const { return map.ToScreenX(x); }
  int Y(int y) const { return map.ToScreenY(y); }
};

std::vector<SPOINT> Line(int x0, int y0, int x1, int y1, int n = 20) {
  std::vector<SPOINT> v;
  for (int i = 0; i <= n; ++i)
    v.push_back(SPOINT(int16(x0 + (x1 - x0) * i / n), int16(y0 + (y1 - y0) * i / n + (i % 2))));
  return v;
}

// A stroke from (x0, y0) to (x1, y1) drawn with the pen.
int Pen(GLYPH* g, PENVIEW& v, int x0, int y0, int x1, int y1, uint32 flags = 0, uint32 pressFlags = 0) {
  PENSTROKE s;
  if (!(pressFlags & 8)) s.startNode = PenHitTest(g, &v.view, 3, v.X(x0), v.Y(y0), &s.startT);
  const auto pts = Line(x0, y0, x1, y1);
  return PenFinish(g, &v.view, 3, &s, v.X(x1), v.Y(y1), pts.data(), int(pts.size()), flags, {});
}

}  // namespace

TEST(PaintPen, NewContourFromEmptySpace) {
  GLYPH g(1);
  PENVIEW v;
  ASSERT_EQ(Pen(&g, v, 100, 100, 400, 300), kPaintChanged);
  ASSERT_GE(g.count, 2);
  EXPECT_EQ(g.GetNode(0)->header & (0xFF | nOPEN), nMOVE | nOPEN);
  EXPECT_EQ(g.SelectedCount(), g.count);
  for (int i = 1; i < g.count; ++i) EXPECT_EQ(g.GetNode(i)->Type(), nCURVE);
  // A click far from the outline changes nothing.
  GLYPH none(1);
  PENSTROKE s;
  const SPOINT one[1] = {SPOINT(5, 5)};
  EXPECT_EQ(PenFinish(&none, &v.view, 3, &s, v.X(5), v.Y(5), one, 1, 0, {}), kPaintUnchanged);
  EXPECT_EQ(none.count, 0);
}

TEST(PaintPen, NodeToNodeReplacesTheNodesBetween) {
  // A box of 8 nodes in two masters; the stroke from node 2 to node 6,
  // along the contour and against it.
  for (bool against : {false, true}) {
    GLYPH g(2);
    const int pts[8][2] = {{0, 0}, {200, 0}, {400, 0}, {400, 200}, {400, 400}, {200, 400}, {0, 400}, {0, 200}};
    for (int i = 0; i < 8; ++i)
      Node(&g, i ? nLINE : nMOVE, {SPOINT(int16(pts[i][0]), int16(pts[i][1])),
                                   SPOINT(int16(pts[i][0] * 2), int16(pts[i][1] + 50))});
    PENVIEW v;
    const int a = against ? 6 : 2, b = against ? 2 : 6;
    ASSERT_EQ(Pen(&g, v, pts[a][0], pts[a][1], pts[b][0], pts[b][1]), kPaintChanged);
    // Nodes 0..2 stay, 3..6 go, the path ends on node 6's points, node 7 stays.
    ASSERT_GE(g.count, 5);
    EXPECT_EQ(g.GetNode(2)->Point(0, 0, 2).x, 400);
    const int end = g.count - 2;  // the last new node, before node 7
    EXPECT_EQ(g.GetNode(end)->Point(0, 0, 2).x, 0);
    EXPECT_EQ(g.GetNode(end)->Point(0, 0, 2).y, 400);
    EXPECT_EQ(g.GetNode(end)->Point(0, 1, 2).x, 0);
    EXPECT_EQ(g.GetNode(end)->Point(0, 1, 2).y, 450);
    EXPECT_EQ(g.GetNode(g.count - 1)->Point(0, 0, 2).y, 200);
    EXPECT_EQ(g.GetContoursNumber(), 1);
    EXPECT_EQ(g.SelectedCount(), 0) << against;
  }
}

TEST(PaintPen, EndingElsewhereInsertsAfterTheStart) {
  GLYPH g(1);
  Box(&g, 0, 0, 400, 400);
  PENVIEW v;
  ASSERT_EQ(Pen(&g, v, 400, 0, 700, 200), kPaintChanged);
  // Node 1 (400, 0), then the new path, then the rest of the box.
  EXPECT_EQ(g.GetNode(1)->Point(0, 0, 1).x, 400);
  ASSERT_GE(g.count, 5);
  EXPECT_NEAR(g.GetNode(g.count - 3)->Point(0, 0, 1).x, 700, 3);
  EXPECT_EQ(g.GetNode(g.count - 2)->Point(0, 0, 1).x, 400);
  EXPECT_EQ(g.GetNode(g.count - 2)->Point(0, 0, 1).y, 400);
  EXPECT_EQ(g.GetNode(g.count - 1)->Point(0, 0, 1).x, 0);
  EXPECT_EQ(g.GetContoursNumber(), 1);
}

TEST(PaintPen, OneSegmentSplitsTwiceAndRescales) {
  // Start at x 100 and end at x 300 of the bottom edge 0..400: both
  // splits land where the stroke touched.
  for (bool back : {false, true}) {
    GLYPH g(1);
    Box(&g, 0, 0, 400, 400);
    PENVIEW v;
    ASSERT_EQ(Pen(&g, v, back ? 300 : 100, 0, back ? 100 : 300, 0, kPaintOneCurve), kPaintChanged);
    // move, split at 100, one curve, split at 300 (the path's end), the rest.
    ASSERT_EQ(g.count, 6) << back;
    EXPECT_EQ(g.GetNode(1)->Point(0, 0, 1).x, 100) << back;
    EXPECT_EQ(g.GetNode(2)->Type(), nCURVE);
    EXPECT_EQ(g.GetNode(2)->Point(0, 0, 1).x, 300) << back;
    EXPECT_EQ(g.GetNode(3)->Point(0, 0, 1).x, 400);
  }
}

TEST(PaintPen, CtrlAtThePressStartsANewContour) {
  GLYPH g(1);
  Box(&g, 0, 0, 400, 400);
  PENVIEW v;
  ASSERT_EQ(Pen(&g, v, 400, 0, 700, 200, 0, 8), kPaintChanged);
  EXPECT_EQ(g.GetContoursNumber(), 2);
  EXPECT_TRUE(g.GetNode(4)->header & nOPEN);
}

// ---------------------------------------------------------------------------
// The lasso

namespace {

// The contours whose nodes are (not) selected, as a one-master outline.
std::unique_ptr<CONTOUR> Part(const GLYPH& g, bool selected) {
  auto out = std::make_unique<CONTOUR>(1);
  CONTOUR one(g, 0, nullptr);
  for (int b = 0; b < g.count;) {
    const int e = std::max(b, g.GetContourEnd(b));
    if (g.GetNode(b)->IsSelected() == selected) out->AppendNodeRecords(&one, b, e - b + 1);
    b = e + 1;
  }
  return out;
}

std::unique_ptr<CONTOUR> LassoShape(const std::vector<IPOINT>& pts) {
  auto c = std::make_unique<CONTOUR>(1);
  for (size_t i = 0; i < pts.size(); ++i)
    Node(c.get(), i ? nLINE : nMOVE, {SPOINT(int16(pts[i].x), int16(pts[i].y))});
  return c;
}

}  // namespace

TEST_F(PaintCommitTest, LassoAcrossAStemCutsItInTwoAlongTheLasso) {
  // A slanted lasso across the right side of a box, drawn either way round.
  const std::vector<IPOINT> lasso = {{300, -100}, {600, -100}, {600, 700}, {250, 700}};
  for (bool backwards : {false, true}) {
    SCOPED_TRACE(backwards);
    std::vector<IPOINT> pts = lasso;
    if (backwards) std::reverse(pts.begin(), pts.end());
    GLYPH g(1);
    Box(&g, 0, 0, 400, 600);
    auto before = Copy(g);
    announced = 0;
    ASSERT_EQ(LassoCut(&g, 0, pts.data(), int(pts.size()), Count()), kPaintChanged);
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(g.GetContoursNumber(), 2);
    // The outside first, the inside after it and selected.
    EXPECT_FALSE(g.GetNode(0)->IsSelected());
    EXPECT_TRUE(g.GetNode(g.count - 1)->IsSelected());
    const auto shape = LassoShape(lasso);
    const AREAS outside = Oracle(*before, *shape, *Part(g, false));
    const AREAS inside = Oracle(*before, *shape, *Part(g, true));
    const AREAS whole = Oracle(*before, *shape, *before);
    EXPECT_NEAR(outside.after, outside.difference, 0.005 * outside.difference);
    EXPECT_NEAR(inside.after, whole.after - whole.difference, 0.005 * (whole.after - whole.difference));
    EXPECT_NEAR(inside.after + outside.after, 240000, 2);
  }
}

TEST_F(PaintCommitTest, LassoRoundAWholeContourAndOpenContours) {
  options->EditNotFillOpen = 1;
  GLYPH g(1);
  Box(&g, 0, 0, 100, 100);
  Box(&g, 200, 0, 300, 100);
  // An open stroke across the lasso's edge.
  Node(&g, uint16(nMOVE | nOPEN), {SPOINT(20, 200)});
  Node(&g, nLINE, {SPOINT(80, 260)});
  Node(&g, nLINE, {SPOINT(10, 400)});
  const std::vector<IPOINT> around = {{-50, -50}, {150, -50}, {150, 300}, {-50, 300}};
  ASSERT_EQ(LassoCut(&g, 0, around.data(), 4, Count()), kPaintChanged);
  // The second box stays first, the first comes after it, selected, and
  // the open stroke follows unchanged.
  ASSERT_EQ(g.GetContoursNumber(), 3);
  EXPECT_EQ(g.count, 11);
  EXPECT_EQ(g.GetNode(0)->Point(0, 0, 1).x >= 200, true);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(g.GetNode(i)->IsSelected()) << i;
  for (int i = 4; i < 8; ++i) EXPECT_TRUE(g.GetNode(i)->IsSelected()) << i;
  EXPECT_EQ(g.GetNode(8)->header & (0xFF | nOPEN), nMOVE | nOPEN);
  EXPECT_EQ(g.GetNode(8)->Point(0, 0, 1), SPOINT(20, 200));
  EXPECT_EQ(g.GetNode(9)->Point(0, 0, 1), SPOINT(80, 260));
  EXPECT_EQ(g.GetNode(10)->Point(0, 0, 1), SPOINT(10, 400));
  // Without the option the open stroke is read as an area too.
  options->EditNotFillOpen = 0;
  GLYPH h(1);
  Node(&h, uint16(nMOVE | nOPEN), {SPOINT(20, 200)});
  Node(&h, nLINE, {SPOINT(80, 260)});
  Node(&h, nLINE, {SPOINT(10, 400)});
  ASSERT_EQ(LassoCut(&h, 0, around.data(), 4, Count()), kPaintChanged);
  EXPECT_FALSE(h.HasOpenContour());
}

TEST_F(PaintCommitTest, LassoWithoutAnAreaOrAroundNothingLeavesTheGlyph) {
  GLYPH g(1);
  Box(&g, 0, 0, 100, 100);
  const std::vector<IPOINT> line = {{-10, -10}, {200, 200}, {-10, -10}, {200, 200}};
  const std::vector<IPOINT> elsewhere = {{500, 500}, {600, 500}, {600, 600}};
  announced = 0;
  EXPECT_EQ(LassoCut(&g, 0, line.data(), 4, Count()), kPaintUnchanged);
  EXPECT_EQ(LassoCut(&g, 0, line.data(), 1, Count()), kPaintUnchanged);
  EXPECT_EQ(LassoCut(&g, 0, elsewhere.data(), 3, Count()), kPaintUnchanged);
  EXPECT_EQ(announced, 0);
  EXPECT_EQ(g.count, 4);
}

TEST_F(PaintCommitTest, LassoCutsEveryMasterAlike) {
  GLYPH g(2);
  Box(&g, 0, 0, 400, 600, 40);
  for (int k = 0; k < 2; ++k) g.metrics[k] = SPOINT(600, 0);
  const std::vector<IPOINT> lasso = {{300, -100}, {800, -100}, {800, 700}, {300, 700}};
  ASSERT_EQ(LassoCut(&g, 0, lasso.data(), 4, Count()), kPaintChanged);
  ASSERT_EQ(g.GetContoursNumber(), 2);
  // Master 1 is cut by the same lasso: its inside piece is 300..440.
  SRECT b0, b1;
  CONTOUR inside(2);
  const int begin = g.GetContourBegin(g.count - 1);
  inside.AppendNodeRecords(&g, begin, g.count - begin);
  inside.GetBoundingRect(&b0, 0);
  inside.GetBoundingRect(&b1, 1);
  EXPECT_EQ(b0.xmin, 300);
  EXPECT_EQ(b0.xmax, 400);
  EXPECT_EQ(b1.xmin, 300);
  EXPECT_EQ(b1.xmax, 440);
  EXPECT_TRUE(g.GetNode(g.count - 1)->IsSelected());
}
