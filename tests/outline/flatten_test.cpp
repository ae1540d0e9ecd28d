// Outline flattening to polygons.
#include "outline/flatten.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "model/glyph.h"
#include "model/viewxform.h"
#include "tests/outline/outline_build.h"

using namespace testing_outline;

namespace {

// Holds what one Build call gave back, with the flat point array cut into one vector per polygon.
// The meaning of result varies: negative for no polygon, the number of points for a single
// polygon, the number of polygons when there are several.
struct POLYS {
  int result = -1;
  std::vector<std::vector<IPOINT>> polygons;
  std::vector<int32> moves;
};

POLYS Build(const CONTOUR& c, int flags = 0, const IRECT* clip = nullptr) {
  POLYS out;
  HEAPARRAY<IPOINT> pts;
  HEAPARRAY<int32> counts;
  EXARRAY<int32> moves;
  // Starts at a value no point total can have, so the check at the end also proves that Build
  // wrote it.
  int total = -5;
  POLYGONIZER p(&c, nullptr, clip, &total, 0.0, flags, nullptr, nullptr);
  // Must be set before Build runs, which fills it with the node index of the move that opens each
  // polygon.
  p.moveNodes = &moves;
  out.result = p.Build(&pts, &counts);
  if (out.result < 0) {
    EXPECT_EQ(pts, nullptr);
    EXPECT_EQ(counts, nullptr);
    return out;
  }
  // Null counts mean one polygon, and result is then its length: a lone square gives 5, while two
  // contours give 2 and their lengths stand in counts.
  const int n = counts ? out.result : 1;
  int at = 0;
  // The polygons lie back to back in pts; at is the offset where the current one begins.
  for (int k = 0; k < n; ++k) {
    const int len = counts ? counts[k] : out.result;
    out.polygons.emplace_back(pts.get() + at, pts.get() + at + len);
    at += len;
  }
  EXPECT_EQ(total, at);
  for (int i = 0; i < moves.count; ++i) out.moves.push_back(moves.items[i]);
  return out;
}

bool Has(const std::vector<IPOINT>& poly, int x, int y) {
  for (const IPOINT& p : poly)
    if (p.x == x && p.y == y) return true;
  return false;
}

}  // namespace

TEST(Flatten, SquareIsFivePointsAndNoCounts) {
  CONTOUR c(1);
  Move(c, 0, 0);
  // Four nodes make five points, because a closed contour repeats its start at the end.
  Line(c, 100, 0), Line(c, 100, 100), Line(c, 0, 100);
  const POLYS p = Build(c);
  EXPECT_EQ(p.result, 5);
  ASSERT_EQ(p.polygons.size(), 1u);
  EXPECT_EQ(p.polygons[0].front().x, p.polygons[0].back().x);
  // A last node on the start is not doubled.
  Line(c, 0, 0);
  EXPECT_EQ(Build(c).result, 5);
}

TEST(Flatten, LoneMovesGiveNoPolygonAndPolygonsKnowTheirContours) {
  CONTOUR lone(1);
  Move(lone, 3, 3);
  EXPECT_EQ(Build(lone).result, -1);
  CONTOUR empty(1);
  EXPECT_EQ(Build(empty).result, -1);
  CONTOUR c(1);
  Move(c, 9, 9);  // node 0: no polygon
  Move(c, 0, 0);  // node 1
  Line(c, 10, 0), Line(c, 10, 10);
  Move(c, 50, 50);  // node 4
  Line(c, 60, 50), Line(c, 60, 60);
  const POLYS p = Build(c);
  EXPECT_EQ(p.result, 2);
  EXPECT_EQ(p.moves, (std::vector<int32>{1, 4}));
}

TEST(Flatten, CurvesOutsideTheClipAreStraight) {
  CONTOUR c(1);
  Move(c, 0, 0);
  Curve(c, 0, 500, 500, 500, 500, 0);
  // The clip starts at 1000 on both axes, while the curve's control points reach no further than
  // 500.
  IRECT far;
  far.Set(1000, 1000, 2000, 2000);
  const POLYS clipped = Build(c, 0, &far);
  EXPECT_EQ(clipped.result, 3);  // start, end, start again
  const POLYS full = Build(c);
  EXPECT_GT(full.result, 5);
}

TEST(Flatten, OpenContoursSkippedWithFlagOne) {
  CONTOUR c(1);
  Move(c, 0, 0, true);
  Line(c, 100, 0), Line(c, 100, 100);
  Move(c, 200, 0);
  Line(c, 300, 0), Line(c, 300, 100);
  // With one contour left, result counts points again: three corners and the repeated start.
  EXPECT_EQ(Build(c, POLYGONIZER::kSkipOpen).result, 4);  // the closed one only
  const POLYS both = Build(c);
  EXPECT_EQ(both.result, 2);
  EXPECT_EQ(both.polygons[0].size(), 3u);  // an open contour is not closed
}

TEST(Flatten, ImpliedPointsRoundHalfDown) {
  CONTOUR c(1);
  Move(c, 0, 0);
  Off(c, 1, 10), Off(c, 2, 10);  // implied point (1.5, 10) -> (1, 10)
  Line(c, 3, 0);
  Move(c, 0, 100);
  // The negative side tells rounding down from cutting toward zero, which would turn -1.5 into -1.
  Off(c, -1, 110), Off(c, -2, 110);  // implied point (-1.5, 110) -> (-2, 110)
  Line(c, -3, 100);
  const POLYS p = Build(c, POLYGONIZER::kSubdivide);
  ASSERT_EQ(p.polygons.size(), 2u);
  EXPECT_TRUE(Has(p.polygons[0], 1, 10));
  EXPECT_TRUE(Has(p.polygons[1], -2, 110));
}

TEST(Flatten, SubdivisionOfHugeCurvesStaysInItsBuffer) {
  // One node pair: the initial buffer holds 80 points, the subdivision of a
  // curve across the whole coordinate range needs far more.
  CONTOUR c(1);
  // Near the ends of the 16-bit range: the nodes fit, but a difference between two of them can be
  // 64000 and does not.
  Move(c, -32000, -32000);
  Curve(c, 32000, -32000, 32000, 32000, -32000, 32000);
  const POLYS p = Build(c, POLYGONIZER::kSubdivide);
  ASSERT_EQ(p.polygons.size(), 1u);
  EXPECT_GT(p.result, 80);
  EXPECT_EQ(p.polygons[0].back().x, -32000);
}

TEST(Flatten, ThroughTheViewContext) {
  GLYPH g(2);
  uint8 buf[kMaxNodeBytes];
  NODE* n = reinterpret_cast<NODE*>(buf);
  const int pts[4][2] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  for (int k = 0; k < 4; ++k) {
    n->header = k == 0 ? nMOVE : nLINE;
    n->Point(0, 0, 2) = SPOINT(int16(pts[k][0]), int16(pts[k][1]));
    // Master 1 is three times master 0, so a corner at 300 instead of 100 shows that view.master
    // chose the points.
    n->Point(0, 1, 2) = SPOINT(int16(pts[k][0] * 3), int16(pts[k][1] * 3));
    g.AppendNodeRecord(n);
  }
  VIEWXFORM view;
  view.master = 1;
  HEAPARRAY<IPOINT> out;
  HEAPARRAY<int32> counts;
  POLYGONIZER p(&g, &view, nullptr, nullptr, 0.0, 0, nullptr, nullptr);
  ASSERT_EQ(p.Build(&out, &counts), 5);
  EXPECT_EQ(out[2].x, 300);
  EXPECT_EQ(out[2].y, 300);
}
