// Proportional node interpolation and replacing a run of segments by one
// fitted cubic.
#include <gtest/gtest.h>

#include "outline/interpolate.h"
#include "tests/outline/outline_build.h"

using namespace testing_outline;

namespace {

using NODES = std::vector<std::string>;

// An open-bottom box of six nodes and a separate triangle.
void BoxAndTriangle(CONTOUR& c) {
  Move(c, 0, 0);
  Line(c, 100, 0), Line(c, 200, 0), Line(c, 200, 100), Line(c, 100, 100), Line(c, 0, 100);
  Move(c, 300, 300);
  Line(c, 400, 300), Line(c, 400, 400);
}

const NODES kTriangle = {"0011 300 300", "0001 400 300", "0001 400 400"};

NODES With(NODES box) {
  box.insert(box.end(), kTriangle.begin(), kTriangle.end());
  return box;
}

}  // namespace

TEST(InterpolatePoint, Cases) {
  struct Case {
    SPOINT a0, b0, a1, b1, p, want;
  };
  const Case cases[] = {
      // Between the references in x: proportional; y follows the horizontal pair.
      {{0, 0}, {100, 0}, {0, 0}, {200, 0}, {50, 10}, {100, 10}},
      // Beyond both references in x: the distance to the nearer one is kept.
      {{0, 0}, {100, 0}, {0, 0}, {200, 0}, {150, 5}, {250, 5}},
      {{0, 0}, {100, 0}, {-10, 0}, {200, 0}, {-20, 5}, {-30, 5}},
      // References with the same x: points between them in x move by the
      // ratio of their y, clamped to the references' span.
      {{0, 0}, {0, 100}, {0, 0}, {40, 100}, {0, 50}, {20, 50}},
      {{0, 0}, {0, 100}, {0, 0}, {40, 100}, {0, 150}, {40, 150}},
      {{0, 0}, {0, 100}, {0, 0}, {40, 100}, {0, -50}, {0, -50}},
      // Both references at one point: the point goes with the first.
      {{10, 10}, {10, 10}, {20, 20}, {30, 30}, {10, 10}, {20, 20}},
  };
  for (const Case& c : cases) {
    const SPOINT got = InterpolatePoint(c.a0, c.b0, c.a1, c.b1, c.p);
    EXPECT_EQ(got.x, c.want.x) << c.p.x << "," << c.p.y;
    EXPECT_EQ(got.y, c.want.y) << c.p.x << "," << c.p.y;
  }
}

TEST(Interpolate, OneMoveShiftsTheWholeOutline) {
  CONTOUR src, c;
  BoxAndTriangle(src);
  BoxAndTriangle(c);
  NODEMOVE moves[] = {{3, {210, 130}}};
  InterpolateContour(&c, moves, 1, 0, &src);
  EXPECT_EQ(Nodes(c), (NODES{"0011 10 30", "0001 110 30", "0001 210 30", "0001 210 130",
                             "0001 110 130", "0001 10 130", "0011 310 330", "0001 410 330",
                             "0001 410 430"}));
}

TEST(Interpolate, TwoMovesStretchBothWaysAroundTheContour) {
  CONTOUR src, c;
  BoxAndTriangle(src);
  BoxAndTriangle(c);
  // Node 4 is moved, node 1 stays: the nodes after node 4 up to the end and
  // those from the start up to node 1 count as one stretch.
  NODEMOVE moves[] = {{4, {100, 200}}, {1, {100, 0}}};
  InterpolateContour(&c, moves, 2, 0, &src);
  const NODES want = With({"0011 0 0", "0001 100 0", "0001 200 0", "0001 200 200",
                           "0001 100 200", "0001 0 200"});
  EXPECT_EQ(Nodes(c), want);
  // Again with the same source: the same outline.
  InterpolateContour(&c, moves, 2, 0, &src);
  EXPECT_EQ(Nodes(c), want);

  CONTOUR c2;
  BoxAndTriangle(c2);
  NODEMOVE along[] = {{0, {0, 0}}, {2, {400, 0}}};
  InterpolateContour(&c2, along, 2, 0, &src);
  EXPECT_EQ(Nodes(c2), With({"0011 0 0", "0001 200 0", "0001 400 0", "0001 400 100",
                             "0001 200 100", "0001 0 100"}));
}

TEST(Interpolate, ContoursWithOneOrNoMove) {
  CONTOUR src, c;
  BoxAndTriangle(src);
  BoxAndTriangle(c);
  // Two moves on the box, one on the triangle: the triangle is shifted alone.
  NODEMOVE moves[] = {{0, {0, 0}}, {2, {400, 0}}, {7, {405, 300}}};
  InterpolateContour(&c, moves, 3, 0, &src);
  EXPECT_EQ(Nodes(c), (NODES{"0011 0 0", "0001 200 0", "0001 400 0", "0001 400 100",
                             "0001 200 100", "0001 0 100", "0011 305 300", "0001 405 300",
                             "0001 405 400"}));
  // No moves: nothing changes.
  CONTOUR d;
  BoxAndTriangle(d);
  InterpolateContour(&d, moves, 0, 0, &src);
  InterpolateContour(&d, nullptr, 2, 0, &src);
  EXPECT_EQ(Nodes(d), Nodes(src));
}

TEST(Interpolate, OtherMastersStay) {
  CONTOUR src(2), c(2);
  Move(src, 0, 0), Line(src, 100, 0), Line(src, 100, 100);
  Move(c, 0, 0), Line(c, 100, 0), Line(c, 100, 100);
  NODEMOVE moves[] = {{1, {150, 0}}};
  InterpolateContour(&c, moves, 1, 1, &src);
  EXPECT_EQ(Nodes(c, 0), Nodes(src, 0));
  EXPECT_EQ(Nodes(c, 1), (NODES{"0011 50 0", "0001 150 0", "0001 150 100"}));
}

TEST(ReplaceRunByCurve, ThreeLinesWithBothTangentsKept) {
  CONTOUR c;
  Move(c, 0, 0);
  Line(c, 100, 0), Line(c, 150, 20), Line(c, 180, 70), Line(c, 200, 150), Line(c, 200, 300);
  EXPECT_EQ(ReplaceRunByCurve(&c, 1, 4, 1, 1), 1);
  ASSERT_EQ(c.count, 4);
  EXPECT_EQ(Nodes(c)[0], "0011 0 0");
  EXPECT_EQ(Nodes(c)[1], "0001 100 0");
  EXPECT_EQ(Nodes(c)[3], "0001 200 300");
  const NODE* n = c.GetNode(2);
  EXPECT_EQ(n->Type(), nCURVE);
  EXPECT_EQ(n->Point(0, 0, 1).x, 200);
  EXPECT_EQ(n->Point(0, 0, 1).y, 150);
  // The control points lie on the directions of the neighbouring segments:
  // along y = 0 leaving (100, 0), along x = 200 arriving at (200, 150).
  EXPECT_EQ(n->Point(1, 0, 1).y, 0);
  EXPECT_GT(n->Point(1, 0, 1).x, 100);
  EXPECT_EQ(n->Point(2, 0, 1).x, 200);
  EXPECT_LT(n->Point(2, 0, 1).y, 150);
}

TEST(ReplaceRunByCurve, FreeEndsFollowTheRunAndBadRangesChangeNothing) {
  CONTOUR c;
  Move(c, 0, 0);
  Line(c, 100, 0), Line(c, 150, 20), Line(c, 180, 70), Line(c, 200, 150), Line(c, 200, 300);
  const NODES before = Nodes(c);
  ReplaceRunByCurve(&c, 3, 3, 0, 0);
  ReplaceRunByCurve(&c, 4, 2, 0, 0);
  EXPECT_EQ(Nodes(c), before);
  ReplaceRunByCurve(&c, 1, 4, 0, 0);
  ASSERT_EQ(c.count, 4);
  const NODE* n = c.GetNode(2);
  // A free fit of a run bending up to the left: both controls inside the
  // run's box.
  for (int j = 1; j <= 2; ++j) {
    EXPECT_GE(n->Point(j, 0, 1).x, 100);
    EXPECT_LE(n->Point(j, 0, 1).x, 210);
    EXPECT_GE(n->Point(j, 0, 1).y, -10);
    EXPECT_LE(n->Point(j, 0, 1).y, 150);
  }
}

TEST(ReplaceRunByCurve, EveryMasterIsFitted) {
  CONTOUR c(2);
  Add(c, nMOVE, {{0, 0}}, 0, 0);
  Add(c, nLINE, {{100, 0}}, 10, 0), Add(c, nLINE, {{150, 20}}, 10, 0);
  Add(c, nLINE, {{180, 70}}, 10, 0), Add(c, nLINE, {{200, 150}}, 10, 0);
  Add(c, nLINE, {{200, 300}}, 10, 0);
  ReplaceRunByCurve(&c, 1, 4, 1, 1);
  const NODE* n = c.GetNode(2);
  EXPECT_EQ(n->Point(0, 1, 2).x, 210);
  EXPECT_EQ(n->Point(1, 1, 2).y, 0);
  EXPECT_EQ(n->Point(2, 1, 2).x, 210);
}
