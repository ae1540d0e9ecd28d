// Runs of nodes replaced by fitted curves, points followed curve by curve,
// and the packed node point.
#include "outline/approx.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

#include "tests/outline/outline_build.h"

using namespace testing_outline;

namespace {

// Sink that keeps a copy of each curve it is handed and ignores the other callbacks, so a move or
// a line sent to it leaves no trace in c and the size of c counts curves alone.
struct CURVES : CONTOUR_ITERATOR {
  std::vector<CURVE> c;
  void Begin() override {}
  void MoveTo(const IPOINT*, int) override {}
  void SplineTo(const SHORTSPLINE*, int) override {}
  void CurveTo(const CURVE* k) override { c.push_back(*k); }
  void Segment(const VECTOR*) override {}
  void LineTo(const IPOINT*) override {}
  void EndContour() override {}
  int End() override { return 0; }
};

TEST(Approx, RunReplacedInPlaceForEveryMaster) {
  CONTOUR c(2);
  Move(c, 0, 0, true);
  Line(c, 100, 0);
  for (int k = 1; k <= 12; ++k) {
    const double a = 3.14159265358979 * k / 12;
    // Points on a circle of radius 200 about (100, 200), rounded to integers: k = 6 gives (300,
    // 200) and k = 12 gives (100, 400). With the move as node 0 and the line to (100, 0) as node
    // 1, these twelve become nodes 2 to 13.
    Line(c, 100 + int(std::lround(200 * std::sin(a))), int(std::lround(200 - 200 * std::cos(a))));
  }
  Line(c, 100, 500);
  const std::vector<std::string> before0 = Nodes(c, 0);
  const SPOINT offsets[2] = {SPOINT(0, 0), SPOINT(10, -5)};
  // Nodes 1 .. 13: the half circle from (100, 0) to (100, 400).
  EXPECT_EQ(ApproximateRun(&c, 0, offsets, 1, 13, nullptr, nullptr, 4.0), 1);
  const std::vector<std::string> after0 = Nodes(c, 0);
  // Stops here if the result is too short, because the checks below index after0[1] and node count
  // - 2.
  ASSERT_GE(after0.size(), 4u);
  // Untouched outside the run, node first kept.
  EXPECT_EQ(after0.front(), before0.front());
  EXPECT_EQ(after0[1], before0[1]);
  EXPECT_EQ(after0.back(), before0.back());
  // Curves only, ending exactly on node last's point, each master moved
  // by its offset.
  for (int i = 2; i + 1 < c.count; ++i) EXPECT_EQ(c.GetNode(i)->Type(), nCURVE) << after0[size_t(i)];
  // The closing line to (100, 500) is still the last node, so the run's final curve is the one
  // before it.
  const NODE* end = c.GetNode(c.count - 2);
  EXPECT_EQ(end->Point(0, 0, 2).x, 100);
  EXPECT_EQ(end->Point(0, 0, 2).y, 400);
  // Master 1 is offset by (10, -5): 100 + 10 = 110 and 400 - 5 = 395.
  EXPECT_EQ(end->Point(0, 1, 2).x, 110);
  EXPECT_EQ(end->Point(0, 1, 2).y, 395);
  // Joints between fitted curves are smooth.
  for (int i = 2; i < c.count - 2; ++i)
    EXPECT_NE(c.GetNode(i)->header & nSMOOTH, 0) << i;
  // A run of one node changes nothing.
  const std::vector<std::string> same = Nodes(c, 0);
  ApproximateRun(&c, 0, offsets, 3, 3, nullptr, nullptr, 4.0);
  EXPECT_EQ(Nodes(c, 0), same);
}

TEST(Approx, CurveApproximator) {
  struct CASE {
    const char* what;
    std::vector<IPOINT> pts;
    size_t curves;
  } cases[] = {
      {"collinear points: one curve", {{0, 0}, {50, 0}, {120, 0}, {200, 0}, {300, 0}}, 1},
      {"a square's corners: a curve per side",
       {{0, 0}, {200, 0}, {400, 0}, {400, 200}, {400, 400}, {200, 400}, {0, 400}}, 3},
  };
  for (const CASE& k : cases) {
    CURVES out;
    CURVE_APPROXIMATOR a(&out);
    a.Start(k.pts[0], nullptr, nullptr);
    // Start has already taken point 0, so feeding begins at 1, and the flag is true for the final
    // point only.
    for (size_t i = 1; i < k.pts.size(); ++i) a.AddPoint(k.pts[i], i + 1 == k.pts.size());
    // Must be fatal, since front() and back() on an empty vector are undefined.
    ASSERT_EQ(out.c.size(), k.curves) << k.what;
    EXPECT_EQ(out.c.front().p0.x, k.pts.front().x) << k.what;
    EXPECT_EQ(out.c.back().p3.x, k.pts.back().x) << k.what;
    EXPECT_EQ(out.c.back().p3.y, k.pts.back().y) << k.what;
    for (size_t i = 1; i < out.c.size(); ++i) {
      EXPECT_EQ(out.c[i].p0.x, out.c[i - 1].p3.x) << k.what;
      EXPECT_EQ(out.c[i].p0.y, out.c[i - 1].p3.y) << k.what;
    }
  }
}

TEST(Approx, PackedPointKeepsTheLowHalves) {
  // 70000 - 65536 = 4464 stays in the low 16 bits for x, and y = -1 fills the high 16 bits with
  // ones.
  EXPECT_EQ(PackPoint(IPOINT(70000, -1)), 0xFFFF0000u | 4464u);
  EXPECT_EQ(PackPoint(IPOINT(-2, 3)), 0x0003FFFEu);
}

}  // namespace
