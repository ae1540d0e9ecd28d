// The TrueType builder's glyph conversion: the outline sink that writes
// contours into a TTGLYPH, and component records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/truetype/ttexport.h"
#include "formats/truetype/ttf_glyf.h"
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
