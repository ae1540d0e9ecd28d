// The painting mode's polygon without a window: the pending node after
// each kind of node, the automatic handles in their four cases, the curve
// that continues the last direction, smoothing a run into one curve, the
// freehand fit with its halving, the closed outline and the brush trace
// (its area against the band's length times its width).
#include <gtest/gtest.h>

#include <cmath>

#include "model/screenmap.h"
#include "outline/paintpolygon.h"
#include "tests/support/point_compare.h"

namespace {

POLYNODE Move(int x, int y) {
  POLYNODE n;
  n.type = nMOVE | nOPEN;
  n.p = n.c1 = n.c2 = IPOINT(x, y);
  return n;
}
POLYNODE Line(int x, int y) {
  POLYNODE n;
  n.p = n.c1 = n.c2 = IPOINT(x, y);
  return n;
}
POLYNODE Curve(int c1x, int c1y, int c2x, int c2y, int x, int y) {
  POLYNODE n;
  n.type = nCURVE;
  n.c1 = IPOINT(c1x, c1y);
  n.c2 = IPOINT(c2x, c2y);
  n.p = IPOINT(x, y);
  return n;
}

// The area of one master of an outline, curves flattened finely.
double Area(const CONTOUR& c) {
  double a = 0;
  IPOINT start, prev;
  auto add = [&](double x0, double y0, double x1, double y1) { a += x0 * y1 - x1 * y0; };
  for (int i = 0; i <= c.count; ++i) {
    const NODE* n = i < c.count ? c.GetNode(i) : nullptr;
    if (!n || n->Type() == nMOVE) {
      if (i > 0) add(prev.x, prev.y, start.x, start.y);
      if (!n) break;
      const SPOINT p = n->Point(0, 0, 1);
      start = prev = IPOINT(p.x, p.y);
      continue;
    }
    const SPOINT p = n->Point(0, 0, 1);
    if (n->Type() == nCURVE) {
      const SPOINT c1 = n->Point(1, 0, 1), c2 = n->Point(2, 0, 1);
      double px = prev.x, py = prev.y;
      for (int k = 1; k <= 64; ++k) {
        const double t = k / 64.0, s = 1 - t;
        const double x = s * s * s * prev.x + 3 * s * s * t * c1.x + 3 * s * t * t * c2.x + t * t * t * p.x;
        const double y = s * s * s * prev.y + 3 * s * s * t * c1.y + 3 * s * t * t * c2.y + t * t * t * p.y;
        add(px, py, x, y);
        px = x, py = y;
      }
    } else {
      add(prev.x, prev.y, p.x, p.y);
    }
    prev = IPOINT(p.x, p.y);
  }
  return a / 2;
}

}  // namespace

TEST(PolygonGeometry, PendingNodeFollowsTheLastNode) {
  const POLYNODE first = PreparePending({}, IPOINT(5, 6), false);
  EXPECT_EQ(first.type, nMOVE | nOPEN);
  EXPECT_EQ(first.p, IPOINT(5, 6));
  EXPECT_EQ(PreparePending({Move(0, 0)}, IPOINT(9, 9), false).type, nLINE);
  EXPECT_EQ(PreparePending({Move(0, 0), Line(100, 0)}, IPOINT(9, 9), false).type, nLINE);
  // After a curve with its handle out: smooth, the handle mirrored.
  const POLYNODE smooth = PreparePending({Move(0, 0), Curve(0, 50, 60, 100, 100, 100)}, IPOINT(200, 50), false);
  EXPECT_EQ(smooth.type, nCURVE);
  EXPECT_EQ(smooth.c1, IPOINT(140, 100));
  EXPECT_EQ(smooth.c2, IPOINT(200, 50));
  EXPECT_EQ(smooth.p, IPOINT(200, 50));
  // A retracted handle leaves a corner: a line follows.
  EXPECT_EQ(PreparePending({Move(0, 0), Curve(0, 50, 100, 100, 100, 100)}, IPOINT(200, 50), false).type, nLINE);
  // Freehand: the curve leaves from the node itself.
  const POLYNODE free = PreparePending({Move(0, 0), Curve(0, 50, 60, 100, 100, 100)}, IPOINT(200, 50), true);
  EXPECT_EQ(free.type, nCURVE);
  EXPECT_EQ(free.c1, IPOINT(100, 100));
}

TEST(PolygonGeometry, AutomaticHandlesInTheirFourCases) {
  struct CASE {
    const char* what;
    POLYLIST poly;
    IPOINT c1, p;
    bool alt;
    IPOINT c2, c1After;
  } cases[] = {
      // Leaving horizontally: a quarter ellipse arriving vertically, the
      // handle 0.55197 of the height (110 of 200).
      {"horizontal", {Move(0, 0)}, {100, 0}, {200, 200}, false, {200, 90}, {100, 0}},
      {"horizontal with Alt", {Move(0, 0)}, {100, 0}, {200, 200}, true, {200, 90}, {110, 0}},
      {"vertical", {Move(0, 0)}, {0, 50}, {100, 100}, false, {45, 100}, {0, 50}},
      {"vertical with Alt", {Move(0, 0)}, {0, 50}, {100, 100}, true, {45, 100}, {0, 55}},
      // A short handle: a third of the way, the third toward the node.
      {"short handle", {Move(0, 0)}, {2, 1}, {300, 150}, false, {200, 100}, {2, 1}},
      {"short handle with Alt", {Move(0, 0)}, {2, 1}, {300, 150}, true, {200, 100}, {100, 50}},
      {"short curve", {Move(0, 0)}, {40, 40}, {3, 0}, false, {2, 0}, {40, 40}},
      // Otherwise the arrival mirrors the departure about the chord.
      {"mirrored", {Move(0, 0)}, {30, 30}, {100, 0}, false, {72, 28}, {30, 30}},
      {"mirrored with Alt", {Move(0, 0)}, {30, 30}, {100, 0}, true, {72, 28}, {28, 28}},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    POLYNODE pending = Curve(c.c1.x, c.c1.y, c.p.x, c.p.y, c.p.x, c.p.y);
    AutoHandles(c.poly, &pending, c.p, c.alt);
    EXPECT_EQ(pending.c2, c.c2);
    EXPECT_EQ(pending.c1, c.c1After);
  }
  // A line pending keeps its points.
  POLYNODE line = Line(10, 10);
  AutoHandles({Move(0, 0)}, &line, IPOINT(10, 10), true);
  EXPECT_EQ(line.c2, IPOINT(10, 10));
}

TEST(PolygonGeometry, KeyNineContinuesTheLastDirection) {
  POLYNODE p = Line(200, 50);
  ContinueCurve({Move(0, 0), Line(100, 0)}, &p);
  EXPECT_EQ(p.type, nCURVE);
  EXPECT_EQ(p.c1, IPOINT(200, 0));  // the projection on the direction
  EXPECT_EQ(p.c2, IPOINT(200, 50));
  // Behind the node: the handle stays on it.
  p = Line(0, 50);
  ContinueCurve({Move(0, 0), Line(100, 0)}, &p);
  EXPECT_EQ(p.c1, IPOINT(100, 0));
  // After a curve, along its outgoing handle.
  p = Line(300, 100);
  ContinueCurve({Move(0, 0), Curve(0, 50, 60, 100, 100, 100)}, &p);
  EXPECT_EQ(p.c1, IPOINT(300, 100));
  // No direction yet: the pending end.
  p = Line(50, 50);
  ContinueCurve({Move(0, 0)}, &p);
  EXPECT_EQ(p.c1, IPOINT(50, 50));
  StraightCurve(&p);
  EXPECT_EQ(p.c1, IPOINT(50, 50));
  EXPECT_EQ(p.c2, IPOINT(50, 50));
}

TEST(PolygonGeometry, SmoothingARunGivesOneCurveAlongTheNodes) {
  POLYLIST poly = {Move(0, 0), Line(100, 100), Line(200, 140), Line(300, 100), Line(400, 0)};
  EXPECT_FALSE(SmoothRun(&poly, 4));  // nothing between
  ASSERT_TRUE(SmoothRun(&poly, 0));
  ASSERT_EQ(poly.size(), 2u);
  EXPECT_TRUE(poly[1].IsCurve());
  EXPECT_EQ(poly[1].p, IPOINT(400, 0));
  // The fitted arch passes near the middle node.
  const double mid = 0.125 * 0 + 0.375 * poly[1].c1.y + 0.375 * poly[1].c2.y + 0.125 * 0;
  EXPECT_NEAR(mid, 120, 25);
  // From a mark after a line, the curve leaves along that line.
  poly = {Move(0, 0), Line(100, 100), Line(200, 120), Line(300, 50), Line(350, -50)};
  ASSERT_TRUE(SmoothRun(&poly, 1));
  ASSERT_EQ(poly.size(), 3u);
  const IPOINT h(poly[2].c1.x - 100, poly[2].c1.y - 100);
  EXPECT_GT(h.x, 0);
  EXPECT_NEAR(h.x, h.y, 1);
}

TEST(PolygonGeometry, FreehandFitHalvesLongPathsAndEndsAtThePointer) {
  POLYLIST poly = {Move(0, 0), Line(100, 0)};
  std::vector<IPOINT> path;
  for (int i = 0; i <= 250; ++i) path.push_back(IPOINT(100 + i, int(std::lround(100 * std::sin(i / 80.0)))));
  POLYNODE pending = Line(0, 0);
  FreehandFit(poly, &path, &pending);
  EXPECT_EQ(path.size(), 126u);
  EXPECT_EQ(path.back(), IPOINT(350, int(std::lround(100 * std::sin(250 / 80.0)))));
  EXPECT_TRUE(pending.IsCurve());
  EXPECT_EQ(pending.p, path.back());
  // It leaves the node along the last line.
  EXPECT_EQ(pending.c1.y, 0);
  EXPECT_GT(pending.c1.x, 100);
  // An even count keeps its last point too.
  path.assign(202, IPOINT(0, 0));
  path.back() = IPOINT(7, 7);
  FreehandFit(poly, &path, &pending);
  EXPECT_EQ(path.size(), 101u);
  EXPECT_EQ(path.back(), IPOINT(7, 7));
}

TEST(PolygonGeometry, ClosedOutlineAndNearness) {
  CONTOUR c(1);
  PolygonToContour({Move(0, 0), Line(100, 0), Line(50, 80), Line(0, 0)}, true, false, &c);
  ASSERT_EQ(c.count, 3);  // the line back onto the start is implied
  EXPECT_EQ(c.GetNode(0)->header, nMOVE);
  CONTOUR open(1);
  PolygonToContour({Move(0, 0), Line(100, 0)}, false, true, &open);
  ASSERT_EQ(open.count, 1);
  EXPECT_EQ(open.GetNode(0)->Type(), nLINE);
  const SCREENMAP map{0, 0, 0.5, -0.5};
  EXPECT_TRUE(NearOnScreen(map, IPOINT(0, 0), IPOINT(7, -7)));
  EXPECT_FALSE(NearOnScreen(map, IPOINT(0, 0), IPOINT(8, 0)));
}

TEST(PolygonGeometry, TracedZigZagIsABandOfTheBrushWidth) {
  const POLYLIST zigzag = {Move(0, 0), Line(300, 100), Line(600, 0), Line(900, 100), Line(1200, 0)};
  double length = 0;
  for (size_t i = 1; i < zigzag.size(); ++i)
    length += std::hypot(double(zigzag[i].p.x - zigzag[i - 1].p.x), double(zigzag[i].p.y - zigzag[i - 1].p.y));
  for (int join = 1; join <= 3; ++join) {
    SCOPED_TRACE(join);
    CONTOUR band(1);
    ASSERT_TRUE(TracePolygon(zigzag, 100, join, &band));
    EXPECT_EQ(band.GetContoursNumber(), 1);
    EXPECT_FALSE(band.GetNode(0)->header & nOPEN);
    EXPECT_NEAR(std::fabs(Area(band)), length * 100, length * 100 * 0.02);

    SRECT box;
    band.GetBoundingRect(&box, 0);
    // Flat ends: nothing beyond the path's ends but the half width across.
    EXPECT_GE(box.xmin, -50);
    EXPECT_LE(box.xmax, 1250);
    EXPECT_NEAR(box.ymax, 100 + 50 / std::cos(std::atan(1.0 / 3)), join == 1 ? 6 : 12);
  }
  CONTOUR none(1);
  EXPECT_FALSE(TracePolygon({Move(0, 0)}, 60, 1, &none));
}
