// The least-squares point fitter: its rules on small runs, and runs sampled
// from real glyph contours measured independently (fontTools).
#include "outline/pointfit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/segments.h"
#include "tests/support/process.h"
#include "tests/support/system_files.h"

namespace {

// Sink that keeps the curves and counts the other callbacks together, so a count of 0 shows that
// the fitter sent bare curves with no Begin, MoveTo or End around them.
struct CURVES : CONTOUR_ITERATOR {
  std::vector<CURVE> c;
  int other = 0;
  void Begin() override { ++other; }
  void MoveTo(const IPOINT*, int) override { ++other; }
  void SplineTo(const SHORTSPLINE*, int) override { ++other; }
  void CurveTo(const CURVE* k) override { c.push_back(*k); }
  void Segment(const VECTOR*) override { ++other; }
  void LineTo(const IPOINT*) override { ++other; }
  void EndContour() override { ++other; }
  int End() override { return ++other; }
};

std::string Text(const CURVE& c) {
  std::ostringstream s;
  s << c.p0.x << ' ' << c.p0.y << ' ' << c.p1.x << ' ' << c.p1.y << ' ' << c.p2.x << ' ' << c.p2.y
    << ' ' << c.p3.x << ' ' << c.p3.y;
  return s.str();
}

// FitPointSpan takes the index of the last point, not a count, so p must hold at least one point;
// FitPointRun, used further down, takes the count.
std::vector<std::string> Fit(const std::vector<DPOINT>& p, DPOINT t1, DPOINT t2, double tol) {
  CURVES out;
  FitPointSpan(p.data(), 0, int(p.size()) - 1, t1, t2, tol, &out);
  EXPECT_EQ(out.other, 0);
  std::vector<std::string> r;
  for (const CURVE& c : out.c) r.push_back(Text(c));
  return r;
}

const double kS = std::sqrt(0.5);

// Tangents give a direction, not a length: {0, 5} over a distance of 30 yields a handle of 30 / 3
// = 10. In the exact case both handles are 40 high, so the curve's middle lies at 3/8 * (40 + 40)
// = 30, on the point. A middle point at 45 would need handles 60 high, which at 45 degrees reach x
// = 60 and x = 40 and cross; they fall back to 100 / 3 along the tangents, 23.6 rounded to 24.
TEST(PointFit, SmallRuns) {
  struct CASE {
    const char* what;
    std::vector<DPOINT> pts;
    DPOINT t1, t2;
    // Bounds a squared distance. The fallback curve passes 27 units below its middle point, so 1e9
    // is needed there to keep the run from splitting.
    double tol;
    std::vector<std::string> want;
  } cases[] = {
      {"two points: handles a third of the distance along the tangents",
       {{0, 0}, {30, 0}}, {0, 5}, {-2, 0}, 30, {"0 0 0 10 20 0 30 0"}},
      {"two points, zero start tangent: handle on the end point",
       {{0, 0}, {30, 0}}, {0, 0}, {0, 1}, 30, {"0 0 0 0 30 10 30 0"}},
      {"three points fitted exactly by least squares",
       {{0, 0}, {50, 30}, {100, 0}}, {kS, kS}, {-kS, kS}, 30, {"0 0 40 40 60 40 100 0"}},
      {"three points whose handles overshoot: a third of the chord",
       {{0, 0}, {50, 45}, {100, 0}}, {kS, kS}, {-kS, kS}, 1e9, {"0 0 24 24 76 24 100 0"}},
      {"equal largest errors: split at the last of them",
       {{0, 0}, {3, 4}, {9, 4}, {12, 0}}, {0, 0}, {0, 0}, 3.5,
       {"0 0 0 0 6 5 9 4", "9 4 11 3 12 0 12 0"}},
      {"all points on one spot: one curve on the point",
       {{7, 8}, {7, 8}, {7, 8}}, {1, 0}, {-1, 0}, 30, {"7 8 7 8 7 8 7 8"}},
      {"a run back to its start: the Newton steps have a zero denominator and keep their "
       "parameters, then the run splits",
       {{0, 0}, {10, 0}, {0, 0}}, {0, 0}, {0, 0}, 11, {"0 0 0 0 10 0 10 0", "10 0 10 0 0 0 0 0"}},
  };
  for (const CASE& c : cases) EXPECT_EQ(Fit(c.pts, c.t1, c.t2, c.tol), c.want) << c.what;
}

TEST(PointFit, CollinearPointsGiveOneStraightCurve) {
  const std::vector<DPOINT> p{{0, 0}, {10, 0}, {25, 0}, {60, 0}, {100, 0}};
  CURVES out;
  FitPointRun(p.data(), int(p.size()), 30.0, &out);
  ASSERT_EQ(out.c.size(), 1u);
  const CURVE& c = out.c[0];
  EXPECT_EQ(Text(c).substr(0, 4), "0 0 ");
  EXPECT_EQ(c.p3.x, 100);
  for (const IPOINT& q : {c.p0, c.p1, c.p2, c.p3}) EXPECT_EQ(q.y, 0);
  EXPECT_LT(c.p0.x, c.p1.x);
  EXPECT_LT(c.p1.x, c.p2.x);
  EXPECT_LT(c.p2.x, c.p3.x);
}

// A semicircle needs several curves; where they meet the handles lie on
// one line through the meeting point, on opposite sides.
TEST(PointFit, SplitRunJoinsSmoothly) {
  std::vector<DPOINT> p;
  for (int k = 0; k <= 60; ++k) {
    const double a = M_PI * k / 60;
    // The sin(3a) term turns the half circle into a wave: the height is 500 + 300 = 800 at k = 10
    // but 1000 - 300 = 700 at k = 30.
    p.emplace_back(1000 * std::cos(a), 1000 * std::sin(a) + 300 * std::sin(3 * a));
  }
  CURVES out;
  FitPointRun(p.data(), int(p.size()), 4.0, &out);
  ASSERT_GE(out.c.size(), 2u);
  for (size_t i = 0; i + 1 < out.c.size(); ++i) {
    const CURVE& a = out.c[i];
    const CURVE& b = out.c[i + 1];
    ASSERT_EQ(Text(CURVE(a.p3, a.p3, a.p3, a.p3)), Text(CURVE(b.p0, b.p0, b.p0, b.p0)));
    // Both handles are taken as vectors from the joint. Their cross product over both lengths is
    // the sine of the angle between them, so a shorter handle of 100 units may be off by 0.015.
    const double ix = a.p2.x - a.p3.x, iy = a.p2.y - a.p3.y;
    const double ox = b.p1.x - b.p0.x, oy = b.p1.y - b.p0.y;
    const double li = std::hypot(ix, iy), lo = std::hypot(ox, oy);
    ASSERT_GT(li, 0);
    ASSERT_GT(lo, 0);
    // Integer handles: the directions agree to about one unit.
    EXPECT_LT(std::fabs(ix * oy - iy * ox) / (li * lo), 1.5 / std::min(li, lo)) << i;
    // The cross product also vanishes when both handles point the same way; the negative dot
    // product rules out such a cusp.
    EXPECT_LT(ix * ox + iy * oy, 0) << i;
  }
  EXPECT_EQ(out.c.back().p3.x, -1000);
}

// Every contour of a Type 1 font sampled every 10 units (fontTools), fitted
// with the pen tool's tolerance 30, then every sampled point measured
// against its fitted chain by fontTools' cubic parameters.
TEST(PointFit, GlyphRunsStayWithinTolerance) {
  const std::string script = std::string(KORVANE_SOURCE_DIR) + "/tests/fixtures/stroke_check.py";
  const std::string font = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";
  const testproc::RESULT runs = testproc::Python({script, "runs", font});
  ASSERT_EQ(runs.status, 0);
  const std::string file = std::string(KORVANE_BUILD_DIR) + "/pointfit_runs.txt";
  {
    // The inner scope closes the file, and so flushes it, before the second Python process reads
    // it.
    std::ofstream out(file);
    std::istringstream in(runs.out);
    std::vector<DPOINT> pts;
    std::string name, line;
    // Writes the finished run, its points and then its fitted curves. The size check also makes
    // the call at the first "run" line do nothing, since no points have been read by then.
    auto flush = [&] {
      if (pts.size() < 2) return;
      out << "run " << name << "\n";
      for (const DPOINT& p : pts) out << "p " << p.x << ' ' << p.y << "\n";
      CURVES c;
      FitPointRun(pts.data(), int(pts.size()), 30.0, &c);
      for (const CURVE& k : c.c) out << "c " << Text(k) << "\n";
    };
    while (std::getline(in, line)) {
      std::istringstream f(line);
      std::string k;
      f >> k;
      if (k == "run") {
        flush();
        pts.clear();
        f >> name;
      } else if (k == "p") {
        DPOINT p;
        f >> p.x >> p.y;
        pts.push_back(p);
      }
    }
    // The last run has no following "run" line to trigger its output.
    flush();
  }
  const testproc::RESULT r = testproc::Python({script, "fitcheck", file});
  ASSERT_EQ(r.status, 0);
  std::printf("%s", r.out.c_str());
  std::istringstream in(r.out);
  std::string k, v;
  // Stays negative if the script prints no "worst" line, which then fails the lower bound below.
  double worst = -1;
  int runsSeen = 0;
  while (in >> k >> v) {
    if (k == "worst") worst = std::stod(v);
    if (k == "runs") runsSeen = std::stoi(v);
    if (k == "nochain") ADD_FAILURE() << v;
    // Drops the rest of the line so that the next key is read from a line start; k is just scratch
    // space here.
    std::getline(in, k);
  }
  EXPECT_GT(runsSeen, 1000);
  // sqrt(30) plus half a unit of rounding in each control point.
  EXPECT_GE(worst, 0.0);
  // With a tolerance of 30 the limit is 5.48 + 1 = 6.48 units.
  EXPECT_LE(worst, std::sqrt(30.0) + 1.0);
}

}  // namespace
