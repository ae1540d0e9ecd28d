// Contour cutting and joining.
#include <gtest/gtest.h>

#include "model/glyph.h"
#include "model/viewxform.h"
#include "outline/cutjoin.h"
#include "tests/outline/outline_build.h"

using namespace testing_outline;

namespace {

using NODES = std::vector<std::string>;

}  // namespace

TEST(CutJoin, BreakClosedTriangleAtItsStart) {
  GLYPH g(1);
  VIEWXFORM view;
  Move(g, 0, 0);
  Line(g, 100, 0), Line(g, 50, 80);
  int n = 0;
  EXPECT_EQ(BreakContour(&g, &view, &n, true), 1);
  EXPECT_EQ(g.count, 3);  // check only
  EXPECT_EQ(BreakContour(&g, &view, &n, false), 1);
  EXPECT_EQ(Nodes(g), (NODES{"8011 0 0", "0001 100 0", "0001 50 80", "0001 0 0"}));
  n = 0;
  EXPECT_EQ(BreakContour(&g, &view, &n, false), 0);
  n = 3;
  EXPECT_EQ(BreakContour(&g, &view, &n, false), 0);
}

TEST(CutJoin, BreakOpenContourInside) {
  GLYPH g(1);
  VIEWXFORM view;
  Move(g, 0, 0, true);
  Line(g, 10, 0), Line(g, 20, 0), Line(g, 30, 0);
  int n = 2;
  EXPECT_EQ(BreakContour(&g, &view, &n, false), 1);
  EXPECT_EQ(Nodes(g), (NODES{"8011 0 0", "0001 10 0", "0001 20 0", "8011 20 0", "0001 30 0"}));
}

TEST(CutJoin, BreakClosedContourInsideRotatesFirst) {
  GLYPH g(1);
  VIEWXFORM view;
  Move(g, 0, 0);
  Line(g, 100, 0), Line(g, 100, 100), Line(g, 0, 100);
  int n = 2;
  EXPECT_EQ(BreakContour(&g, &view, &n, false), 1);
  EXPECT_EQ(Nodes(g), (NODES{"8011 100 100", "0001 0 100", "0001 0 0", "0001 100 0", "0001 100 100"}));
}

TEST(CutJoin, JoinEndsOfOneContourClosesIt) {
  GLYPH g(1);
  VIEWXFORM view;
  Move(g, 0, 0, true);
  Line(g, 100, 0), Line(g, 50, 80), Line(g, 0, 0);
  int a = 0, b = 3;
  EXPECT_EQ(JoinContours(&g, &view, &a, &b, false), 1);
  EXPECT_EQ(Nodes(g), (NODES{"0011 0 0", "0001 100 0", "0001 50 80"}));
  // Nodes that are not open ends are refused.
  a = 0, b = 1;
  EXPECT_EQ(JoinContours(&g, &view, &a, &b, false), 0);
}

TEST(CutJoin, JoinTwoContoursReversesTheSecond) {
  GLYPH g(1);
  VIEWXFORM view;
  Move(g, 0, 0, true);  // A1
  Line(g, 100, 0);      // A2
  Move(g, 300, 0, true);  // B1
  Line(g, 100, 0);        // B2 on A2
  int a = 1, b = 3;
  EXPECT_EQ(JoinContours(&g, &view, &a, &b, false), 1);
  EXPECT_EQ(Nodes(g), (NODES{"8011 0 0", "0001 100 0", "0001 300 0"}));
  EXPECT_EQ(a, 1);
  // The first node of a contour joined to the last of another.
  GLYPH h(1);
  Move(h, 0, 0, true);
  Line(h, 100, 0);
  Move(h, 100, 0, true);
  Line(h, 100, 100);
  a = 2, b = 1;
  EXPECT_EQ(JoinContours(&h, &view, &a, &b, false), 1);
  EXPECT_EQ(Nodes(h), (NODES{"8011 0 0", "0001 100 0", "0001 100 100"}));
}

TEST(CutJoin, JoinAllLimits) {
  VIEWXFORM view;
  GLYPH big(1);
  Move(big, 0, 0, true);
  for (int i = 1; i <= 1000; ++i) Line(big, i, 0);
  Move(big, 1000, 0, true);
  const int before = big.count;
  ASSERT_GT(before, kJoinAllMaxNodes);
  EXPECT_EQ(JoinAll(&big, &view, 0), 0);
  EXPECT_EQ(big.count, before);
  // 101 ends: 50 open contours (two ends each) and one closed one.
  GLYPH many(1);
  for (int i = 0; i < 50; ++i) {
    Move(many, i * 10, 0, true);
    Line(many, i * 10 + 5, 0);
  }
  Move(many, 0, 100);
  Line(many, 10, 100), Line(many, 10, 110);
  EXPECT_EQ(JoinAll(&many, &view, 0), 0);
  // Two open contours whose ends coincide are joined.
  GLYPH two(1);
  Move(two, 0, 0, true);
  Line(two, 100, 0);
  Move(two, 100, 0, true);
  Line(two, 100, 100);
  EXPECT_EQ(JoinAll(&two, &view, 0), 1);
  EXPECT_EQ(two.GetContoursNumber(), 1);
}

TEST(CutJoin, JoinSelectedWithinTolerance) {
  VIEWXFORM view;
  GLYPH g(1);
  Move(g, 0, 0, true);
  Line(g, 100, 0)->header |= nSELECTED;
  Move(g, 101, 1, true);
  Line(g, 100, 100);
  EXPECT_EQ(JoinSelected(&g, &view, 0), 0);
  EXPECT_EQ(JoinSelected(&g, &view, 1), 1);
  EXPECT_EQ(g.GetContoursNumber(), 1);
}

TEST(CutJoin, DeleteSegment) {
  VIEWXFORM view;
  GLYPH g(1);
  Move(g, 0, 0, true);
  Line(g, 10, 0), Line(g, 20, 0);
  DeleteSegment(&g, &view, 1);
  EXPECT_EQ(Nodes(g), (NODES{"8011 10 0", "0001 20 0"}));
  GLYPH c(1);
  Move(c, 0, 0);
  Line(c, 100, 0), Line(c, 100, 100), Line(c, 0, 100);
  DeleteSegment(&c, &view, 2);  // the segment from (100, 0) to (100, 100)
  EXPECT_EQ(Nodes(c), (NODES{"8011 100 100", "0001 0 100", "0001 0 0", "0001 100 0"}));
  GLYPH m(1);
  Move(m, 0, 0);
  Line(m, 100, 0), Line(m, 100, 100);
  DeleteSegment(&m, &view, 0);  // the implied closing segment
  EXPECT_EQ(Nodes(m)[0], "8011 0 0");
}

TEST(CutJoin, CutAtNode) {
  VIEWXFORM view;
  // Closed A (on), B (off), C (off), D (on), cut at D: open A, B, E.
  GLYPH g(1);
  Move(g, 0, 0);
  Off(g, 0, 100), Off(g, 100, 101);
  Line(g, 100, 0);
  CutAtNode(&g, &view, 3);
  EXPECT_EQ(Nodes(g), (NODES{"8011 0 0", "0041 0 100", "0001 50 100"}));
  // Open A, B, C of on-curve nodes, cut at B: A and C alone.
  GLYPH h(1);
  Move(h, 0, 0, true);
  Line(h, 10, 0), Line(h, 20, 0);
  CutAtNode(&h, &view, 1);
  EXPECT_EQ(Nodes(h), (NODES{"8011 0 0", "8011 20 0"}));
  // Open A, B (off), C, cut at B: nothing is left.
  GLYPH k(1);
  Move(k, 0, 0, true);
  Off(k, 10, 10);
  Line(k, 20, 0);
  Move(k, 500, 500, true);
  Line(k, 600, 500);
  EXPECT_EQ(CutAtNode(&k, &view, 1), 0);
  EXPECT_EQ(Nodes(k), (NODES{"8011 500 500", "0001 600 500"}));
  // The last node of an open contour ending off-curve: the next contour stays.
  GLYPH l(1);
  Move(l, 0, 0, true);
  Line(l, 10, 0);
  Off(l, 20, 10);
  Move(l, 500, 500);
  Line(l, 600, 500), Line(l, 600, 600);
  CutAtNode(&l, &view, 2);
  EXPECT_EQ(Nodes(l), (NODES{"8011 0 0", "0001 10 0", "0011 500 500", "0001 600 500", "0001 600 600"}));
  // A curve node after the cut becomes a move node with one point.
  GLYPH c(1);
  Move(c, 0, 0, true);
  Line(c, 10, 0);
  Curve(c, 20, 10, 30, 10, 40, 0);
  Line(c, 50, 0);
  CutAtNode(&c, &view, 1);
  EXPECT_EQ(Nodes(c), (NODES{"8011 0 0", "8011 40 0", "0001 50 0"}));
}

TEST(CutJoin, CutAtSelectedNodes) {
  VIEWXFORM view;
  GLYPH g(1);
  Move(g, 0, 0, true);
  Line(g, 10, 0)->header |= nSELECTED;
  Line(g, 20, 0);
  Line(g, 30, 0)->header |= nSELECTED;
  Line(g, 40, 0);
  EXPECT_EQ(CutAtSelectedNodes(&g, &view), 1);
  EXPECT_EQ(Nodes(g), (NODES{"8011 0 0", "8011 20 0", "8011 40 0"}));
  GLYPH none(1);
  Move(none, 0, 0);
  Line(none, 10, 0);
  EXPECT_EQ(CutAtSelectedNodes(&none, &view), 0);
}

TEST(CutJoin, ImpliedPointOfACutTruncatesTowardZero) {
  VIEWXFORM view;
  GLYPH g(1);
  Move(g, 0, 0);
  Off(g, -1, -100), Off(g, -2, -101);
  Line(g, -100, 0);
  CutAtNode(&g, &view, 3);
  EXPECT_EQ(Nodes(g).back(), "0001 -1 -100");
}
