#include "model/curvefit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

void ExpectCurve(const CURVE& c, IPOINT a, IPOINT b, IPOINT d, IPOINT e) {
  EXPECT_EQ(c.p0.x, a.x);
  EXPECT_EQ(c.p0.y, a.y);
  EXPECT_EQ(c.p1.x, b.x);
  EXPECT_EQ(c.p1.y, b.y);
  EXPECT_EQ(c.p2.x, d.x);
  EXPECT_EQ(c.p2.y, d.y);
  EXPECT_EQ(c.p3.x, e.x);
  EXPECT_EQ(c.p3.y, e.y);
}

// Largest distance from points of `a` to the curve `b` (densely sampled).
double Deviation(const CURVE& a, const CURVE& b) {
  std::vector<DPOINT> pb;
  for (int i = 0; i <= 200; ++i) pb.push_back(b.PointAt(i / 200.0));
  double worst = 0;
  for (int i = 0; i <= 40; ++i) {
    DPOINT p = a.PointAt(i / 40.0);
    double best = 1e300;
    for (size_t k = 0; k + 1 < pb.size(); ++k) {
      DPOINT u = pb[k], v = pb[k + 1];
      double dx = v.x - u.x, dy = v.y - u.y, l = dx * dx + dy * dy;
      double t = l > 0 ? ((p.x - u.x) * dx + (p.y - u.y) * dy) / l : 0;
      t = t < 0 ? 0 : (t > 1 ? 1 : t);
      double ex = u.x + t * dx - p.x, ey = u.y + t * dy - p.y;
      best = std::min(best, ex * ex + ey * ey);
    }
    worst = std::max(worst, std::sqrt(best));
  }
  return worst;
}

// Every cubic segment of the glyphs of the bounds fixture.
std::vector<CURVE> RealCurves() {
  std::ifstream in(std::string(KORVANE_TEST_DATA) + "/glyph/bounds_cubic.txt");
  std::vector<CURVE> out;
  std::string line;
  IPOINT last;
  while (std::getline(in, line)) {
    std::istringstream ss(line);
    std::string tag, kind;
    ss >> tag;
    if (tag != "N") continue;
    ss >> kind;
    int x, y;
    ss >> x >> y;
    if (kind == "C") {
      int x1, y1, x2, y2;
      ss >> x1 >> y1 >> x2 >> y2;
      out.emplace_back(last, IPOINT(x1, y1), IPOINT(x2, y2), IPOINT(x, y));
    }
    last = IPOINT(x, y);
  }
  return out;
}

TEST(AccuratePath, WorkedCases) {
  {
    // A straight path fits the cubic with its control points at the thirds.
    ACCURATE_PATH path;
    path.Start(DPOINT(0, 0));
    path.AddLine(DPOINT(300, 0));
    ExpectCurve(path.FitCurve(nullptr, nullptr), {0, 0}, {100, 0}, {200, 0}, {300, 0});
    EXPECT_EQ(path.fitted, 1);
  }
  {
    // A straight cubic with its control points at the thirds comes back.
    ACCURATE_PATH path;
    path.Start(DPOINT(10, 20));
    path.AddCurve(CURVE({10, 20}, {110, 70}, {210, 120}, {310, 170}));
    ExpectCurve(path.FitCurve(nullptr, nullptr), {10, 20}, {110, 70}, {210, 120}, {310, 170});
  }
  {
    // No pieces: a point.
    ACCURATE_PATH path;
    path.Start(DPOINT(7, -3));
    ExpectCurve(path.FitCurve(nullptr, nullptr), {7, -3}, {7, -3}, {7, -3}, {7, -3});
  }
  {
    // Points are rounded with halves going toward negative infinity: the
    // end 301.5 gives 301, the control vectors (100.5, -100.5 up to the
    // last bits of the sums) are rounded on their own and added.
    ACCURATE_PATH path;
    path.Start(DPOINT(0, 0));
    path.AddLine(DPOINT(301.5, 0));
    CURVE c = path.FitCurve(nullptr, nullptr);
    EXPECT_NEAR(path.control1.x, 100.5, 1e-9);
    EXPECT_NEAR(path.control2.x, -100.5, 1e-9);
    EXPECT_EQ(c.p3.x, 301);
    EXPECT_EQ(c.p1.x, RoundInt(path.control1.x));
    EXPECT_EQ(c.p2.x, 301 + RoundInt(path.control2.x));
  }
}

TEST(AccuratePath, TangentsConstrainTheControlPoints) {
  // Two legs of a right angle; with both tangents the control points stay
  // on the tangent lines, whatever the least-squares optimum elsewhere.
  IPOINT t0(1, 0), t1(0, -1);
  ACCURATE_PATH path;
  path.Start(DPOINT(0, 0));
  path.AddLine(DPOINT(100, 0));
  path.AddLine(DPOINT(100, 100));
  CURVE c = path.FitCurve(&t0, &t1);
  EXPECT_EQ(c.p1.y, 0);
  EXPECT_GT(c.p1.x, 0);
  EXPECT_EQ(c.p2.x, 100);
  EXPECT_LT(c.p2.y, 100);
  // Symmetric path, symmetric result.
  EXPECT_EQ(c.p1.x, 100 - c.p2.y);
  // A zero tangent counts as not given.
  IPOINT zero(0, 0);
  ACCURATE_PATH free;
  free.Start(DPOINT(0, 0));
  free.AddLine(DPOINT(100, 0));
  free.AddLine(DPOINT(100, 100));
  CURVE a = free.FitCurve(&zero, &zero), b = free.FitCurve(nullptr, nullptr);
  ExpectCurve(a, {b.p0.x, b.p0.y}, {b.p1.x, b.p1.y}, {b.p2.x, b.p2.y}, {b.p3.x, b.p3.y});
  // One tangent only: the constrained point stays on its line.
  CURVE h = free.FitCurve(&t0, nullptr);
  EXPECT_EQ(h.p1.y, 0);
  CURVE v = free.FitCurve(nullptr, &t1);
  EXPECT_EQ(v.p2.x, 100);
}

TEST(AccuratePath, RefinementNeedsRecordedPieces) {
  CURVE whole({0, 0}, {0, 300}, {400, 300}, {400, 0});
  ACCURATE_PATH plain;
  plain.Start(DPOINT(0, 0));
  plain.AddCurve(whole.Head(0.4));
  plain.AddCurve(whole.Tail(0.4));
  CURVE expected = plain.FitCurve(nullptr, nullptr);

  for (int passes : {0, 5}) {
    ACCURATE_PATH path;
    path.StartRecording(DPOINT(0, 0));
    path.AddCurveRecorded(whole.Head(0.4));
    if (passes == 5) {
      // One recorded piece only (the second is added unrecorded).
      path.AddCurve(whole.Tail(0.4));
    } else {
      path.AddCurveRecorded(whole.Tail(0.4));
    }
    CURVE c = path.FitCurveRefined(nullptr, nullptr, passes);
    ExpectCurve(c, {expected.p0.x, expected.p0.y}, {expected.p1.x, expected.p1.y},
                {expected.p2.x, expected.p2.y}, {expected.p3.x, expected.p3.y});
    EXPECT_FALSE(path.IsRecording());
  }
}

TEST(AccuratePath, RefinementRecoversASplitCurve) {
  // The arc-length parameter of a plain fit differs from the curve's own;
  // refinement re-projects the pieces and comes closer to the original.
  CURVE whole({0, 0}, {0, 500}, {900, 500}, {900, 0});
  IPOINT t0 = whole.StartTangent(), t1 = whole.EndTangent();
  ACCURATE_PATH path;
  path.StartRecording(DPOINT(0, 0));
  path.AddCurveRecorded(whole.Piece(0, 0.3));
  path.AddCurveRecorded(whole.Piece(0.3, 0.75));
  path.AddCurveRecorded(whole.Piece(0.75, 1));
  CURVE plain = path.FitCurve(&t0, &t1);
  CURVE refined = path.FitCurveRefined(&t0, &t1, 10);
  EXPECT_LT(Deviation(refined, whole), Deviation(plain, whole));
  EXPECT_LT(Deviation(refined, whole), 2.0);
}

TEST(AccuratePath, RefinementOverManyPiecesAndAgainInTheSamePath) {
  // The first pieces of a recording are kept in the path, the rest in its
  // arena: 5, 16, 17 and 60 pieces of one curve refine towards it, and the
  // same recording made again in the path used before gives the same fit.
  CURVE whole({0, 0}, {0, 500}, {900, 500}, {900, 0});
  IPOINT t0 = whole.StartTangent(), t1 = whole.EndTangent();
  ACCURATE_PATH reused;
  for (int pieces : {5, 16, 17, 60}) {
    CURVE fits[2];
    for (int round = 0; round < 2; ++round) {
      ACCURATE_PATH fresh;
      ACCURATE_PATH& path = round == 0 ? fresh : reused;
      path.StartRecording(DPOINT(0, 0));
      for (int i = 0; i < pieces; ++i)
        path.AddCurveRecorded(whole.Piece(double(i) / pieces, double(i + 1) / pieces));
      fits[round] = path.FitCurveRefined(&t0, &t1, 10);
      EXPECT_FALSE(path.IsRecording());
      EXPECT_EQ(path.arena.blocks, 0) << pieces;
    }
    EXPECT_LT(Deviation(fits[0], whole), 2.0) << pieces;
    ExpectCurve(fits[1], {fits[0].p0.x, fits[0].p0.y}, {fits[0].p1.x, fits[0].p1.y},
                {fits[0].p2.x, fits[0].p2.y}, {fits[0].p3.x, fits[0].p3.y});
  }
}

TEST(MeasuredPath, ErrorOfTheFit) {
  MEASURED_PATH path;
  path.Start(DPOINT(0, 0));
  path.AddLine(DPOINT(300, 0));
  path.FitCurve(nullptr, nullptr);
  EXPECT_NEAR(path.error, 0.0, 1e-9);
  EXPECT_EQ(path.pieces, 1);
  // A corner cannot be fitted exactly: the error is positive and matches a
  // direct integration of the squared distance.
  MEASURED_PATH corner;
  corner.Start(DPOINT(0, 0));
  corner.AddLine(DPOINT(100, 0));
  corner.AddLine(DPOINT(100, 100));
  corner.FitCurve(nullptr, nullptr);
  EXPECT_GT(corner.error, 1.0);
  EXPECT_NEAR(corner.area, 5000.0, 1e-9);
  // Numerically: mean over t of |B(t) - P(tL)|^2 with the unrounded controls.
  DPOINT p0 = corner.start, p1 = DPOINT::Add(corner.start, corner.control1);
  DPOINT p3 = corner.current, p2 = DPOINT::Add(corner.current, corner.control2);
  double sum = 0;
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    double t = (i + 0.5) / n, u = 1 - t;
    double bx = u * u * u * p0.x + 3 * t * u * u * p1.x + 3 * t * t * u * p2.x + t * t * t * p3.x;
    double by = u * u * u * p0.y + 3 * t * u * u * p1.y + 3 * t * t * u * p2.y + t * t * t * p3.y;
    double s = 200 * t;
    double px = s < 100 ? s : 100, py = s < 100 ? 0 : s - 100;
    sum += (bx - px) * (bx - px) + (by - py) * (by - py);
  }
  EXPECT_NEAR(corner.error, sum / n, 1e-3 * corner.error);
  // A path of zero length has no error.
  MEASURED_PATH dot;
  dot.Start(DPOINT(5, 5));
  dot.FitCurve(nullptr, nullptr);
  EXPECT_EQ(dot.error, 0.0);
}

TEST(CurveMerge, SplitHalvesMergeBackWithTheirTangents) {
  CURVE whole({0, 0}, {100, 400}, {500, 400}, {600, 0});
  CURVE a = whole.Head(0.5), b = whole.Tail(0.5);
  a.MergeWith(b, true, true);
  EXPECT_EQ(a.p0.x, 0);
  EXPECT_EQ(a.p3.x, 600);
  EXPECT_LT(Deviation(a, whole), 1.5);
  // Tangents kept: the control points stay on the original tangent lines
  // (up to the rounding of each coordinate).
  EXPECT_LE(std::abs(a.p1.x * 400 - a.p1.y * 100), 250);
  EXPECT_LE(std::abs((a.p2.x - 600) * 400 - a.p2.y * (-100)), 250);
}

// Refitting pieces of the curves of a real font: every cubic of every glyph
// of NimbusRoman-Italic is cut into three rounded pieces, which are recorded
// and refitted with the original end tangents (measured worst distance from
// the original 1.8 units: tolerance 2.5); and cut in two halves that are
// merged again as a node deletion does, one plain fit over arc length
// without refinement (measured worst 8.4 units, on long S-shaped curves
// whose speed varies most: tolerance 10).
TEST(CurveMerge, RealGlyphCurvesRefitWithinTolerance) {
  std::vector<CURVE> curves = RealCurves();
  ASSERT_GT(curves.size(), 10000u);
  double worstRefit = 0, worstMerge = 0;
  int mergeOver3 = 0;
  for (const CURVE& c : curves) {
    IPOINT t0 = c.StartTangent(), t1 = c.EndTangent();
    ACCURATE_PATH path;
    path.StartRecording(DPOINT(c.p0.x, c.p0.y));
    path.AddCurveRecorded(c.Piece(0, 0.35));
    path.AddCurveRecorded(c.Piece(0.35, 0.7));
    path.AddCurveRecorded(c.Piece(0.7, 1));
    CURVE r = path.FitCurveRefined(&t0, &t1, 8);
    worstRefit = std::max(worstRefit, Deviation(r, c));
    CURVE m = c.Head(0.5);
    m.MergeWith(c.Tail(0.5), true, true);
    double d = Deviation(m, c);
    worstMerge = std::max(worstMerge, d);
    if (d > 3.0) ++mergeOver3;
  }
  std::printf("curves %zu, worst refit %.3f, worst merge %.3f font units (%d merges over 3)\n",
              curves.size(), worstRefit, worstMerge, mergeOver3);
  EXPECT_LT(worstRefit, 2.5);
  EXPECT_LT(worstMerge, 10.0);
}

}  // namespace

TEST(AccuratePath, PointFitterLengthAndError) {
  // Points on a line: the cubic at the thirds, L the path length, no error.
  ACCURATE_PATH line;
  line.StartPoints(DPOINT(0, 0));
  for (int x = 30; x <= 300; x += 30) line.AddPoint(DPOINT(x, 0));
  ExpectCurve(line.FitPoints(nullptr, nullptr), {0, 0}, {100, 0}, {200, 0}, {300, 0});
  EXPECT_NEAR(line.length, 300.0, 1e-9);
  EXPECT_NEAR(line.pathError, 0.0, 1e-6);
  // A corner of points: S is the integral of the squared distance over the
  // arc length, checked by direct integration with the unrounded controls.
  ACCURATE_PATH corner;
  corner.StartPoints(DPOINT(0, 0));
  corner.AddPoint(DPOINT(50, 0));
  corner.AddPoint(DPOINT(100, 0));
  corner.AddPoint(DPOINT(100, 100));
  corner.FitPoints(nullptr, nullptr);
  EXPECT_NEAR(corner.length, 200.0, 1e-9);
  DPOINT p0 = corner.start, p1 = DPOINT::Add(corner.start, corner.control1);
  DPOINT p3 = corner.current, p2 = DPOINT::Add(corner.current, corner.control2);
  double sum = 0;
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    double t = (i + 0.5) / n, u = 1 - t;
    double bx = u * u * u * p0.x + 3 * t * u * u * p1.x + 3 * t * t * u * p2.x + t * t * t * p3.x;
    double by = u * u * u * p0.y + 3 * t * u * u * p1.y + 3 * t * t * u * p2.y + t * t * t * p3.y;
    double s = 200 * t;
    double px = s < 100 ? s : 100, py = s < 100 ? 0 : s - 100;
    sum += (bx - px) * (bx - px) + (by - py) * (by - py);
  }
  EXPECT_GT(corner.pathError, 200.0);
  EXPECT_NEAR(corner.pathError, sum / n * 200.0, 1e-3 * corner.pathError);
  // Starting again forgets the earlier path.
  corner.StartPoints(DPOINT(5, 5));
  corner.FitPoints(nullptr, nullptr);
  EXPECT_EQ(corner.pathError, 0.0);
  EXPECT_EQ(corner.length, 0.0);
}
