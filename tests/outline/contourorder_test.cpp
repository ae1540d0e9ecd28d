// Contour order, start point and direction, and the contour queries.
#include "outline/contourorder.h"

#include <gtest/gtest.h>

#include "model/glyph.h"
#include "model/viewxform.h"
#include "outline/cleanup.h"
#include "tests/outline/outline_build.h"

using namespace testing_outline;

TEST(ContourOrder, StartOfClosedLines) {
  GLYPH g(1);
  Move(g, 0, 0);
  Line(g, 100, 0), Line(g, 100, 100), Line(g, 0, 100);
  // Starts at a value the call should not leave, so the 0 expected below proves that delta was
  // written.
  int delta = 9;
  EXPECT_EQ(SetStartNode(&g, 2, &delta), 1);
  // Same polygon from (100, 100); the old start is kept as a line node.
  EXPECT_EQ(Nodes(g), (std::vector<std::string>{"0011 100 100", "0001 0 100", "0001 0 0", "0001 100 0"}));
  EXPECT_EQ(delta, 0);
  // Node 0 is already the start, so nothing changes and the result is 0.
  EXPECT_EQ(SetStartNode(&g, 0, &delta), 0);
  // A contour that ends on its start point does not get a second one.
  GLYPH h(1);
  Move(h, 0, 0);
  Line(h, 100, 0), Line(h, 100, 100), Line(h, 0, 0);
  EXPECT_EQ(SetStartNode(&h, 1, &delta), 1);
  EXPECT_EQ(Nodes(h), (std::vector<std::string>{"0011 100 0", "0001 100 100", "0001 0 0"}));
  // delta is the change in node count. The closing node at (0,0) already stands for the old start,
  // so four nodes become three.
  EXPECT_EQ(delta, -1);
}

TEST(ContourOrder, StartOnCurveKeepsItAsClosingSegment) {
  GLYPH g(1);
  Move(g, 0, 0);
  Line(g, 100, 0);
  Curve(g, 150, 50, 150, 100, 100, 150);
  Line(g, 0, 150);
  // The new start takes only the curve's end point (100,150). The curve itself moves to the end,
  // where it keeps its control points and closes the contour, so four nodes become five.
  EXPECT_EQ(SetStartNode(&g, 2, nullptr), 1);
  EXPECT_EQ(Nodes(g), (std::vector<std::string>{"0011 100 150", "0001 0 150", "0001 0 0", "0001 100 0",
                                                "0023 100 150 150 50 150 100"}));
}

TEST(ContourOrder, StartBetweenOffCurvePointsMakesTheImpliedPointReal) {
  GLYPH g(1);
  Move(g, 0, 0);
  Off(g, 0, 100);
  Off(g, 101, 101);
  Line(g, 100, 0);
  int delta = 0;
  // Node 2 is off-curve and can't be a start. The midpoint of (0,100) and (101,101) is
  // (50.5,100.5), stored as (50,100).
  EXPECT_EQ(SetStartNode(&g, 2, &delta), 1);
  EXPECT_EQ(delta, 1);  // the implied point; the old start became a line node
  EXPECT_EQ(Nodes(g), (std::vector<std::string>{"0011 50 100", "0041 101 101", "0001 100 0",
                                                "0001 0 0", "0041 0 100"}));
}

TEST(ContourOrder, OpenContourIsSplit) {
  GLYPH g(1);
  Move(g, 0, 0, true);
  Line(g, 10, 0), Line(g, 20, 0), Line(g, 30, 0);
  // The point (20,0) is doubled: it ends the first part and starts the second, and both parts stay
  // open.
  EXPECT_EQ(SetStartNode(&g, 2, nullptr), 1);
  EXPECT_EQ(Nodes(g), (std::vector<std::string>{"8011 0 0", "0001 10 0", "0001 20 0", "8011 20 0",
                                                "0001 30 0"}));
}

TEST(ContourOrder, ReverseTwiceGivesBackTheContour) {
  GLYPH g(1);
  Move(g, 0, 0);
  Line(g, 100, 0);
  Curve(g, 150, 50, 150, 100, 100, 150);
  Off(g, 50, 200);
  Off(g, 0, 150);
  Move(g, 500, 500, true);
  Line(g, 600, 500);
  const auto before = Nodes(g);
  // The argument is a node, not a contour: node 1 lies in the first contour, and that is the one
  // reversed.
  ReverseContour(&g, 1);
  EXPECT_EQ(IsContourClockwise(&g, 0, 0), 1);
  EXPECT_EQ(Nodes(g)[0], "0011 0 0");          // the last node was off-curve: start kept
  EXPECT_EQ(Nodes(g)[1], "0041 0 150");        // followed by that off-curve node
  EXPECT_EQ(Nodes(g)[2], "0041 50 200");
  EXPECT_EQ(Nodes(g)[3], "0001 100 150");      // the run ends on the curve's end point
  EXPECT_EQ(Nodes(g)[4], "0023 100 0 150 100 150 50");  // the curve runs backwards
  // The side back to (0,0) was implied by the first node's line and now needs a node. The second
  // reversal must drop it again to match the saved list.
  EXPECT_EQ(Nodes(g)[5], "0001 0 0");
  ReverseContour(&g, 1);
  EXPECT_EQ(Nodes(g), before);
  // An open contour.
  ReverseContour(&g, g.count - 1);
  // The end points swap, and the open flag stays with whichever node comes first.
  EXPECT_EQ(Nodes(g).back(), "0001 500 500");
  EXPECT_EQ(Nodes(g)[Nodes(g).size() - 2], "8011 600 500");
}

TEST(ContourOrder, Reorder) {
  GLYPH g(1);
  for (int k = 0; k < 3; ++k) {
    Move(g, k * 100, 0);
    Line(g, k * 100 + 10, 0);
  }
  // Takes a node of the contour to move and the position it should end up at.
  EXPECT_EQ(ReorderContour(&g, 0, 2), 1);
  EXPECT_EQ(Nodes(g), (std::vector<std::string>{"0011 100 0", "0001 110 0", "0011 200 0", "0001 210 0",
                                                "0011 0 0", "0001 10 0"}));
  // Node 5 is the last node of the third contour, so any node of a contour will do, not just its
  // start.
  EXPECT_EQ(ReorderContour(&g, 5, 0), 1);
  EXPECT_EQ(Nodes(g)[0], "0011 0 0");
  EXPECT_EQ(ReorderContour(&g, 0, 0), 0);
  // A position of -1 means the end of the list.
  EXPECT_EQ(ReorderContour(&g, 0, -1), 1);
  EXPECT_EQ(Nodes(g).back(), "0001 10 0");
}

TEST(ContourOrder, Queries) {
  GLYPH g(1);
  Move(g, 0, 0);
  Line(g, 100, 0), Line(g, 100, 100);
  Move(g, 1000, 0);
  Line(g, 1100, 0), Line(g, 1100, 100);
  EXPECT_EQ(ContourOfNode(&g, 0), 0);
  EXPECT_EQ(ContourOfNode(&g, 4), 1);
  EXPECT_EQ(ContourOfNode(&g, 6), -1);
  EXPECT_EQ(ContourStartNode(&g, 1), 3);
  EXPECT_EQ(ContourStartNode(&g, 2), -1);
  VIEWXFORM view;
  // The point is packed with x in the low 16 bits and y in the high 16, here (1050,10). A negative
  // x would need masking first, or its sign bits would spill into y.
  EXPECT_EQ(FindNearestContour(&g, &view, uint32(1050) | (uint32(10) << 16)), 1);
  EXPECT_EQ(FindNearestContour(&g, &view, uint32(60) | (uint32(10) << 16)), 0);
  GLYPH empty(1);
  EXPECT_EQ(FindNearestContour(&empty, &view, 0), -1);
}

TEST(ContourOrder, SameShape) {
  auto make = [](int dx, int dy, int tweakX, int tweakY) {
    auto* g = new GLYPH(1);
    Move(*g, dx, dy);
    Line(*g, 100 + dx, dy);
    // The tweak moves only the second control point, so the shapes differ in a single point.
    Curve(*g, 150 + dx, 50 + dy, 150 + dx + tweakX, 100 + dy + tweakY, 100 + dx, 150 + dy);
    return g;
  };
  std::unique_ptr<GLYPH> a(make(0, 0, 0, 0)), shifted(make(-300, 77, 0, 0)), h(make(5, 5, 1, 0)),
      d(make(5, 5, 1, 1));
  EXPECT_EQ(a->IsSameShape(shifted.get()), 1);
  // A shift of the whole contour is ignored, and so is one unit in x alone. One unit in both x and
  // y of the same point is too much.
  EXPECT_EQ(a->IsSameShape(h.get()), 1);
  EXPECT_EQ(a->IsSameShape(d.get()), 0);
  GLYPH empty(1);
  EXPECT_EQ(a->IsSameShape(&empty), 0);
}

TEST(ContourOrder, ImpliedStartPointTruncatesTowardZero) {
  // The midpoint of (-1, -100) and (-2, -101) is (-1.5, -100.5): halved
  // toward zero it is (-1, -100) (the flattening rounds such points down).
  GLYPH g(1);
  Move(g, 0, 0);
  Off(g, -1, -100);
  Off(g, -2, -101);
  Line(g, -100, 0);
  EXPECT_EQ(SetStartNode(&g, 2, nullptr), 1);
  // The sums are -3 and -201. Integer division gives -1 and -100, while an arithmetic right shift
  // would give -2 and -101.
  EXPECT_EQ(Nodes(g)[0], "0011 -1 -100");
}
