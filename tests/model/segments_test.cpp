// Geometry of the segment records, checked against fontTools' bezierTools
// (tests/fixtures/segment_oracle.py) and against the flattening and hit-test
// rules on tables of cases.
#include "model/segments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

IPOINT P(int x, int y) { return IPOINT(x, y); }
std::string S(const IPOINT& p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
std::string S(const CURVE& c) { return S(c.p0) + " " + S(c.p1) + " " + S(c.p2) + " " + S(c.p3); }
std::string S(const SHORTSPLINE& c) { return S(c.p0) + " " + S(c.p1) + " " + S(c.p2); }
int32 Rd(double v) { return RoundInt(v); }

struct OracleAt {
  double t, px, py, dx, dy;
};
struct OracleSplit {
  double t;
  std::vector<double> v;  // both pieces' points, flattened
};
struct OracleSeg {
  bool cubic;
  std::vector<int> pts;
  std::vector<double> bounds;
  std::vector<OracleAt> at;
  std::vector<OracleSplit> split;
};

std::vector<OracleSeg> LoadOracle() {
  std::ifstream in(std::string(KORVANE_TEST_DATA) + "/contour/segment_oracle.txt");
  std::vector<OracleSeg> segs;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string kind;
    s >> kind;
    if (kind == "cubic" || kind == "quad") {
      segs.push_back(OracleSeg{kind == "cubic", {}, {}, {}, {}});
      int v;
      while (s >> v) segs.back().pts.push_back(v);
    } else if (kind == "bounds") {
      double v;
      while (s >> v) segs.back().bounds.push_back(v);
    } else if (kind == "at") {
      OracleAt a;
      s >> a.t >> a.px >> a.py >> a.dx >> a.dy;
      segs.back().at.push_back(a);
    } else if (kind == "split") {
      OracleSplit sp;
      s >> sp.t;
      double v;
      while (s >> v) sp.v.push_back(v);
      segs.back().split.push_back(sp);
    }
  }
  return segs;
}

IPOINT RP(double x, double y) { return IPOINT(Rd(x), Rd(y)); }

}  // namespace

// ---------------------------------------------------------------------------
// Against fontTools.

TEST(SegmentOracle, CubicPointsNormalsPiecesAndBounds) {
  std::vector<OracleSeg> segs = LoadOracle();
  size_t cubics = 0;
  for (const OracleSeg& g : segs) {
    if (!g.cubic) continue;
    ++cubics;
    const auto& q = g.pts;
    CURVE c(P(q[0], q[1]), P(q[2], q[3]), P(q[4], q[5]), P(q[6], q[7]));
    for (const OracleAt& a : g.at) {
      DPOINT p = c.PointAt(a.t);
      EXPECT_NEAR(p.x, a.px, 1e-9) << S(c) << " t " << a.t;
      EXPECT_NEAR(p.y, a.py, 1e-9) << S(c) << " t " << a.t;
      const double len = std::hypot(a.dx, a.dy);
      DPOINT n = c.UnitNormal(a.t);
      EXPECT_NEAR(n.x, a.dy / len, 1e-9) << S(c) << " t " << a.t;
      EXPECT_NEAR(n.y, -a.dx / len, 1e-9) << S(c) << " t " << a.t;
    }
    for (const OracleSplit& sp : g.split) {
      const auto& v = sp.v;  // head: v[0..7], tail: v[8..15]
      // A control point is its rounded end point plus its rounded handle.
      IPOINT e = RP(v[6], v[7]);
      CURVE head(P(q[0], q[1]), RP(v[2], v[3]), IPOINT(e.x + Rd(v[4] - v[6]), e.y + Rd(v[5] - v[7])), e);
      CURVE tail(e, IPOINT(e.x + Rd(v[10] - v[8]), e.y + Rd(v[11] - v[9])), RP(v[12], v[13]),
                 P(q[6], q[7]));
      EXPECT_EQ(S(c.Head(sp.t)), S(head)) << S(c) << " t " << sp.t;
      EXPECT_EQ(S(c.Tail(sp.t)), S(tail)) << S(c) << " t " << sp.t;
      EXPECT_EQ(S(c.Piece(0, sp.t)), S(head));
      EXPECT_EQ(S(c.Piece(sp.t, 1)), S(tail));
    }
    // Bounds: beyond the end points' box, floor below and ceil above.
    IRECT b = c.ExactBounds();
    const auto& o = g.bounds;
    auto lo = [](double v, int end) { return v < end ? int(std::floor(v)) : end; };
    auto hi = [](double v, int end) { return v > end ? int(std::ceil(v)) : end; };
    EXPECT_EQ(b.xmin, lo(o[0], std::min(q[0], q[6]))) << S(c);
    EXPECT_EQ(b.ymin, lo(o[1], std::min(q[1], q[7]))) << S(c);
    EXPECT_EQ(b.xmax, hi(o[2], std::max(q[0], q[6]))) << S(c);
    EXPECT_EQ(b.ymax, hi(o[3], std::max(q[1], q[7]))) << S(c);
  }
  EXPECT_GE(cubics, 50u) << "oracle fixture missing or short";
}

TEST(SegmentOracle, QuadraticPointsNormalsAndPieces) {
  std::vector<OracleSeg> segs = LoadOracle();
  size_t quads = 0;
  for (const OracleSeg& g : segs) {
    if (g.cubic) continue;
    ++quads;
    const auto& q = g.pts;
    SHORTSPLINE s(P(q[0], q[1]), P(q[2], q[3]), P(q[4], q[5]));
    for (const OracleAt& a : g.at) {
      DPOINT p = s.PointAt(a.t);
      EXPECT_NEAR(p.x, a.px, 1e-9);
      EXPECT_NEAR(p.y, a.py, 1e-9);
      const double len = std::hypot(a.dx, a.dy);
      DPOINT n = s.UnitNormal(a.t);
      EXPECT_NEAR(n.x, a.dy / len, 1e-9);
      EXPECT_NEAR(n.y, -a.dx / len, 1e-9);
    }
    for (const OracleSplit& sp : g.split) {
      const auto& v = sp.v;  // head: v[0..5], tail: v[6..11]
      SHORTSPLINE head(P(q[0], q[1]), RP(v[2], v[3]), RP(v[4], v[5]));
      SHORTSPLINE tail(RP(v[6], v[7]), RP(v[8], v[9]), P(q[4], q[5]));
      EXPECT_EQ(S(s.Head(sp.t)), S(head)) << S(s) << " t " << sp.t;
      EXPECT_EQ(S(s.Tail(sp.t)), S(tail)) << S(s) << " t " << sp.t;
    }
  }
  EXPECT_GE(quads, 30u) << "oracle fixture missing or short";
}

// ---------------------------------------------------------------------------
// Pieces, tangents and small operations.

TEST(CurveGeometry, DegeneratePiecesAndTangents) {
  CURVE c(P(0, 0), P(10, 40), P(60, 40), P(70, 0));
  EXPECT_EQ(S(c.Head(0)), "0,0 0,0 0,0 0,0");
  EXPECT_EQ(S(c.Head(-1)), "0,0 0,0 0,0 0,0");
  EXPECT_EQ(S(c.Tail(1)), "70,0 70,0 70,0 70,0");
  EXPECT_EQ(S(c.Tail(1.5)), "70,0 70,0 70,0 70,0");
  EXPECT_EQ(S(c.Piece(0.5, 0.5)), "35,30 35,30 35,30 35,30");
  EXPECT_EQ(S(c.Head(1)), S(c));
  EXPECT_EQ(S(c.Tail(0)), S(c));
  // The middle piece (fontTools: 13.75,22.5 26.25,32.5 43.75,32.5 56.25,22.5):
  // ends rounded, handles rounded from the exact ends, so the second control
  // point is 56 + round(-12.5) = 43, not round(43.75).
  EXPECT_EQ(S(c.Piece(0.25, 0.75)), "14,22 26,32 43,32 56,22");
  double a, b, k;
  CURVE straight(P(0, 0), P(10, 5), P(30, 15), P(40, 20));
  straight.InflectionCoefficients(&a, &b, &k);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(k, 0);
  c.InflectionCoefficients(&a, &b, &k);
  EXPECT_TRUE(a != 0 || b != 0 || k != 0);
  // The inflections are where cross(P'(t), P''(t)) = 18 (A t^2 - B t + C)
  // vanishes; numpy's polynomial product of the power-basis derivatives of
  // this arch gives -2000 + 3200 t - 3200 t^2 (over 18): no real root, as a
  // symmetric arch has no inflection.
  EXPECT_EQ(a, -3200);
  EXPECT_EQ(b, -3200);
  EXPECT_EQ(k, -2000);
  // An S of the same span turns once, at its middle: 5600 t - 2800.
  CURVE s(P(0, 0), P(10, 40), P(60, -40), P(70, 0));
  s.InflectionCoefficients(&a, &b, &k);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, -5600);
  EXPECT_EQ(k, -2800);
  CURVE r(P(5, 5), P(5, 5), P(9, 5), P(20, 20));
  EXPECT_EQ(S(r.StartTangent()), "4,0");
  EXPECT_EQ(S(r.EndTangent()), "-11,-15");
  CURVE dot(P(5, 5), P(5, 5), P(5, 5), P(5, 5));
  EXPECT_EQ(S(dot.StartTangent()), "0,0");
  DPOINT n = dot.UnitNormal(0.5);
  EXPECT_EQ(n.x, 0);
  EXPECT_EQ(n.y, 0);
  IRECT box = c.ControlBox();
  EXPECT_EQ(box.xmin, 0);
  EXPECT_EQ(box.ymax, 40);
  EXPECT_EQ(c.IsHuge(), 0);
  EXPECT_EQ(CURVE(P(0, 0), P(0, -2097152), P(1, 1), P(2, 2)).IsHuge(), 1);
}

TEST(CurveGeometry, LengthBySimpson) {
  CURVE c(P(0, 0), P(55, 0), P(100, 45), P(100, 100));
  // A fine polyline as the reference.
  double ref = 0;
  DPOINT prev = c.PointAt(0);
  for (int i = 1; i <= 200000; ++i) {
    DPOINT p = c.PointAt(i / 200000.0);
    ref += std::hypot(p.x - prev.x, p.y - prev.y);
    prev = p;
  }
  EXPECT_NEAR(c.Length(20), ref, 1e-3);
  EXPECT_NEAR(c.Length(19), c.Length(20), 1e-12);  // odd counts round up
  EXPECT_NEAR(CURVE(P(0, 0), P(0, 0), P(30, 40), P(30, 40)).Length(20), 50, 1e-2);
}

TEST(CurveGeometry, RoundHandlesMakesCircularArcs) {
  CURVE c(P(0, 0), P(30, 0), P(100, 70), P(100, 100));
  EXPECT_EQ(c.RoundHandles(), 1);
  EXPECT_EQ(S(c), "0,0 55,0 100,45 100,100");
  CURVE parallel(P(0, 0), P(30, 0), P(70, 100), P(100, 100));
  EXPECT_EQ(parallel.RoundHandles(), 0);
  CURVE behind(P(0, 0), P(-30, 0), P(100, 70), P(100, 100));  // tangents meet behind the start
  EXPECT_EQ(behind.RoundHandles(), 0);
  // The handles' midpoint would move by more than a third of the chord.
  CURVE far(P(0, 0), P(1000, 0), P(1010, 10), P(1000, 10));
  EXPECT_EQ(far.RoundHandles(), 0);
  EXPECT_EQ(S(far), "0,0 1000,0 1010,10 1000,10");
}

TEST(SegmentSolvers, QuadraticRoots) {
  double r[2];
  ASSERT_EQ(SolveQuadratic(1, -3, 2, r), 2);
  EXPECT_DOUBLE_EQ(r[0], 1);
  EXPECT_DOUBLE_EQ(r[1], 2);
  ASSERT_EQ(SolveQuadratic(-1, 3, -2, r), 2);  // ascending also for a < 0
  EXPECT_DOUBLE_EQ(r[0], 1);
  ASSERT_EQ(SolveQuadratic(1, -2, 1, r), 1);
  EXPECT_DOUBLE_EQ(r[0], 1);
  EXPECT_EQ(SolveQuadratic(1, 0, 1, r), 0);
  ASSERT_EQ(SolveQuadratic(0, 2, -1, r), 1);
  EXPECT_DOUBLE_EQ(r[0], 0.5);
  EXPECT_EQ(SolveQuadratic(0, 0, 1, r), 0);
  ASSERT_EQ(SolveQuadraticInUnit(1, -2.5, 1, r), 1);  // roots 0.5 and 2
  EXPECT_DOUBLE_EQ(r[0], 0.5);
  ASSERT_EQ(SolveQuadraticInUnit(1, 0.5, -0.5, r), 1);  // roots -1 and 0.5
  EXPECT_DOUBLE_EQ(r[0], 0.5);
  ASSERT_EQ(SolveQuadraticInUnit(1, -1, 0, r), 2);  // 0 and 1 both count
  EXPECT_EQ(SolveQuadraticInUnit(1, -5, 6, r), 0);
}

TEST(VectorGeometry, PointsNormalsAndCrossings) {
  VECTOR v(0, 0, 30, 40);
  EXPECT_DOUBLE_EQ(v.PointAt(0.5).x, 15);
  EXPECT_DOUBLE_EQ(v.UnitNormal().x, 0.8);
  EXPECT_DOUBLE_EQ(v.UnitNormal().y, -0.6);
  EXPECT_DOUBLE_EQ(VECTOR(3, 3, 3, 3).UnitNormal().x, 0);
  EXPECT_DOUBLE_EQ(v.ParamOfPoint(DPOINT(6, 8)), 0.2);
  EXPECT_DOUBLE_EQ(VECTOR(3, 3, 3, 3).ParamOfPoint(DPOINT(6, 8)), 0);
  int32 x = -1;
  EXPECT_EQ(VECTOR(5, 7, 90, 7).XAtY(7, &x), 1);
  EXPECT_EQ(x, 5);  // a horizontal segment at its own y: its first x
  EXPECT_EQ(VECTOR(5, 7, 90, 7).XAtY(8, &x), 0);
  EXPECT_EQ(VECTOR(10, 10, 0, 0).XAtY(5, &x), 1);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(VECTOR(0, 0, 5, 2).XAtY(1, &x), 1);
  EXPECT_EQ(x, 2);  // 2.5 rounds down
  EXPECT_EQ(VECTOR(0, 0, 5, 2).XAtY(3, &x), 0);
  DPOINT c;
  EXPECT_EQ(VECTOR(0, 0, 10, 10).Intersect(VECTOR(0, 10, 10, 0), &c), 1);
  EXPECT_DOUBLE_EQ(c.x, 5);
  EXPECT_DOUBLE_EQ(c.y, 5);
  EXPECT_EQ(VECTOR(0, 0, 10, 0).Intersect(VECTOR(10, 0, 10, 9), &c), 1);  // touching ends count
  EXPECT_EQ(VECTOR(0, 0, 10, 0).Intersect(VECTOR(11, 0, 11, 9), &c), 0);
  EXPECT_EQ(VECTOR(0, 0, 10, 0).Intersect(VECTOR(5, 0, 20, 0), &c), 0);  // collinear, overlapping
  EXPECT_EQ(VECTOR(0, 0, 10, 10).Intersect(VECTOR(0, 1, 10, 11), &c), 0);  // parallel
  EXPECT_EQ(VECTOR(0, 0, 10, 10).Intersect(VECTOR(6, 0, 9, 2), &c), 0);  // boxes overlap, no crossing
  EXPECT_EQ(VECTOR(0, 0, 2097151, -2097151).IsHuge(), 0);
  EXPECT_EQ(VECTOR(0, 0, 2097152, 0).IsHuge(), 1);
}

TEST(SegmentHelpers, PointsBoxesAndMasks) {
  EXPECT_EQ(S(ScalePoint(P(3, -4), 5)), "15,-20");
  SPOINT s = ScalePoint(SPOINT(5, -5), 0.5);
  EXPECT_EQ(s.x, 2);
  EXPECT_EQ(s.y, -3);
  EXPECT_EQ(SafeDivide(7, 0), 0);
  EXPECT_EQ(SafeDivide(-7, 2), -3);
  EXPECT_EQ(SafeDivide(INT32_MIN, -1), INT32_MIN);
  EXPECT_EQ(IsHuge(P(0, -2097152)), 1);
  SRECT r = SRectFromPoints(SPOINT(5, -1), SPOINT(-3, 4));
  EXPECT_EQ(r.xmin, -3);
  EXPECT_EQ(r.ymax, 4);
  SRECT e;
  SRectUnion(&e, r);
  EXPECT_EQ(e.xmin, -3);
  EXPECT_EQ(e.ymin, -1);
  IRECT i = SRectToIRECT(r);
  EXPECT_EQ(i.xmax, 5);
  uint8 d[3] = {0xF0, 0x0F, 0xFF}, m[3] = {0xFF, 0xF0, 0x0F};
  AndBytes(d, m, 3);
  EXPECT_EQ(d[1], 0x00);
  OrBytes(d, m, 3);
  EXPECT_EQ(d[0], 0xFF);
  XorBytes(d, m, 3);
  EXPECT_EQ(d[2], 0x00);
}

// ---------------------------------------------------------------------------
// Flattening.

namespace {

std::vector<PARAMPOINT> FlatParams(const CURVE& c, int n) {
  PARAMPOINT pts[kMaxFlattenSteps + 2];
  pts[0].x = c.p0.x, pts[0].y = c.p0.y, pts[0].step = 0;
  int k = c.FlattenWithParams(pts, n);
  return std::vector<PARAMPOINT>(pts, pts + k + 1);
}

}  // namespace

TEST(Flatten, StepCountsAndDegenerateCurves) {
  IPOINT out[kMaxFlattenSteps + 1];
  // Four points in order on a horizontal line: the end point alone.
  EXPECT_EQ(CURVE(P(0, 0), P(10, 0), P(20, 0), P(30, 0)).Flatten(out, 40), 1);
  EXPECT_EQ(S(out[0]), "30,0");
  // Never rounding away from its start: nothing.
  EXPECT_EQ(CURVE(P(0, 0), P(1, 0), P(0, 1), P(0, 0)).Flatten(out, 40), 0);
  EXPECT_EQ(CURVE(P(0, 0), P(0, 1), P(0, 0), P(0, 0)).Flatten(out, 40), 0);
  EXPECT_EQ(CURVE(P(0, 0), P(0, 1), P(0, 1), P(0, 1)).Flatten(out, 40), 1);
  // Control polygon of size 11: at most 2 steps.
  EXPECT_EQ(FlatParams(CURVE(P(0, 0), P(3, 1), P(3, 1), P(4, 1)), 40).back().step, 2);
  // Size 400: ceil(0.75 * 20 - 0.5) = 15 steps when 15 or more are allowed.
  CURVE s400(P(0, 0), P(20, 0), P(20, 0), P(20, 0));
  EXPECT_EQ(FlatParams(s400, 15).back().step, 15);
  EXPECT_EQ(FlatParams(s400, 40).back().step, 15);
  EXPECT_EQ(FlatParams(s400, 14).back().step, 14);
  // Never more than 40 steps or points.
  CURVE big(P(0, 0), P(0, 30000), P(30000, -30000), P(30000, 0));
  EXPECT_EQ(FlatParams(big, 1000).back().step, 40);
  EXPECT_LE(big.Flatten(out, 1000), 40);
  // Huge coordinates: only the end point.
  CURVE huge(P(0, 0), P(3000000, 0), P(0, 100), P(5, 5));
  EXPECT_EQ(huge.Flatten(out, 40), 1);
  EXPECT_EQ(S(out[0]), "5,5");
}

TEST(Flatten, PointsLieOnTheCurveAndTheEndIsExact) {
  const CURVE curves[] = {
      CURVE(P(0, 0), P(55, 0), P(100, 45), P(100, 100)),
      CURVE(P(-300, 20), P(400, 500), P(-400, 500), P(300, 20)),  // a loop
      CURVE(P(0, 0), P(300, 300), P(0, 300), P(300, 0)),        // an inflection
      CURVE(P(0, 0), P(7, 2), P(9, -3), P(12, 1)),
      // Coordinates at the limit of the flattening, with the full step
      // count and with few steps.
      CURVE(P(-2097151, -2097151), P(2097151, -2097151), P(-2097151, 2097151), P(2097151, 2097151)),
      CURVE(P(2097151, -2097151), P(-2097151, 2097151), P(2097151, 2097151), P(-2097151, -2097151)),
      CURVE(P(-2097151, 2097140), P(-2097148, 2097143), P(-2097145, 2097139), P(-2097142, 2097146)),
  };
  for (const CURVE& c : curves) {
    std::vector<PARAMPOINT> pts = FlatParams(c, 40);
    ASSERT_GE(pts.size(), 2u);
    EXPECT_EQ(pts.back().x, c.p3.x);
    EXPECT_EQ(pts.back().y, c.p3.y);
    const double last = pts.back().step;
    for (size_t i = 1; i < pts.size(); ++i) {
      DPOINT e = c.PointAt(pts[i].step / last);
      // Rounded half up from the exact point.
      EXPECT_EQ(pts[i].x, int(std::floor(e.x + 0.5))) << S(c) << " step " << pts[i].step;
      EXPECT_EQ(pts[i].y, int(std::floor(e.y + 0.5))) << S(c) << " step " << pts[i].step;
      EXPECT_GT(pts[i].step, pts[i - 1].step);
      EXPECT_FALSE(pts[i].x == pts[i - 1].x && pts[i].y == pts[i - 1].y);
    }
    IPOINT out[kMaxFlattenSteps + 1];
    int n = c.Flatten(out, 40);
    ASSERT_EQ(n, int(pts.size()) - 1);
    for (int i = 0; i < n; ++i) EXPECT_EQ(S(out[i]), S(P(pts[i + 1].x, pts[i + 1].y)));
  }
}

TEST(Flatten, DropsPointsOnTheLineFromTheStart) {
  // A shallow arc: intermediate points whose rounded path runs straight
  // from the start are not written.
  CURVE c(P(0, 0), P(100, 1), P(200, 1), P(300, 0));
  std::vector<PARAMPOINT> pts = FlatParams(c, 40);
  for (size_t i = 1; i + 1 < pts.size(); ++i) {
    int64 cr = int64(pts[i].x) * (pts[i + 1].y - pts[i].y) - int64(pts[i].y) * (pts[i + 1].x - pts[i].x);
    EXPECT_NE(cr, 0) << "point " << i;
  }
  EXPECT_LT(pts.size(), 10u);
}

TEST(Flatten, QuadraticSplines) {
  // Doubled units halved toward zero, then flattened as a cubic.
  SHORTSPLINE s(P(0, 0), P(201, 401), P(400, 1));
  CURVE as(P(0, 0), P(66, 133), P(133, 133), P(200, 0));
  IPOINT a[kMaxFlattenSteps + 1], b[kMaxFlattenSteps + 1];
  int n = s.Flatten(a, 40);
  ASSERT_EQ(n, as.Flatten(b, 40));
  for (int i = 0; i < n; ++i) EXPECT_EQ(S(a[i]), S(b[i]));
  PARAMPOINT pp[kMaxFlattenSteps + 2];
  pp[0].x = 0, pp[0].y = 0, pp[0].step = 0;
  const int k = s.FlattenWithParams(pp, 40);
  EXPECT_EQ(pp[k].x, 400);  // not halved
  EXPECT_EQ(pp[k].y, 1);
}

// ---------------------------------------------------------------------------
// Hit tests.

TEST(HitTest, StraightSegments) {
  VECTOR v(0, 0, 100, 0);
  struct Case {
    int x, y, tol, hit;
    double t;
  } cases[] = {
      {50, 3, 3, 1, 0.5}, {50, 4, 3, 0, 0.5}, {0, 0, 5, 0, -1},  // an end is no hit
      {100, 1, 5, 0, -1}, {-1, 0, 5, 0, -1},  {99, -2, 2, 1, 0.99},
  };
  for (const Case& k : cases) {
    HITTEST q(k.x, k.y, k.tol);
    EXPECT_EQ(v.HitTest(&q), k.hit) << k.x << "," << k.y;
    EXPECT_EQ(q.counter, 1);
    if (k.t >= 0) {
      EXPECT_DOUBLE_EQ(q.t, k.t);
      EXPECT_DOUBLE_EQ(q.foot.x, k.x);
      EXPECT_DOUBLE_EQ(q.foot.y, 0);
    }
  }
}

TEST(HitTest, CurvesFollowTheirFlattening) {
  CURVE c(P(0, 0), P(0, 100), P(100, 100), P(100, 0));
  {
    HITTEST q(50, 81, 5);  // above the curve's top, (50, 75)
    EXPECT_EQ(c.HitTest(&q, 40), 0);
    EXPECT_NEAR(q.foot.x, 50, 1.5);
    EXPECT_NEAR(q.t, 0.5, 0.02);
    EXPECT_NEAR(q.best, 36, 4);
    HITTEST r(50, 77, 5);
    EXPECT_EQ(c.HitTest(&r, 40), 1);
    EXPECT_GE(r.counter, 0);
  }
  {
    HITTEST q(500, 500, 10);  // outside the widened control box
    EXPECT_EQ(c.HitTest(&q, 40), 0);
    EXPECT_EQ(q.counter, 1);
    HITTEST e(0, 0, 10);  // the start point is a node hit, not a curve hit
    EXPECT_EQ(c.HitTest(&e, 40), 0);
  }
  // The nearest-point search on a hand-made polyline.
  PARAMPOINT pts[3] = {{0, 0, 0}, {10, 0, 1}, {10, 10, 2}};
  HITTEST q(4, 2, 3);
  EXPECT_EQ(c.HitTestNearest(&q, pts, 2), 1);
  EXPECT_DOUBLE_EQ(q.best, 4);
  EXPECT_DOUBLE_EQ(q.t, 0.2);  // 0.4 of the first of two steps
  EXPECT_EQ(q.counter, 0);     // found on piece 0
  HITTEST corner(12, -1, 3);   // beyond the middle point: its distance
  EXPECT_EQ(c.HitTestNearest(&corner, pts, 2), 1);
  EXPECT_DOUBLE_EQ(corner.best, 5);
  EXPECT_DOUBLE_EQ(corner.t, 0.5);
  HITTEST past(10, 14, 3);  // beyond the last point, which is no candidate
  EXPECT_EQ(c.HitTestNearest(&past, pts, 2), 0);
  EXPECT_DOUBLE_EQ(past.best, 196);  // the middle point is
  EXPECT_DOUBLE_EQ(past.t, 0.5);
  PARAMPOINT two[2] = {{0, 0, 0}, {10, 0, 1}};
  HITTEST end(10, 3, 3);
  EXPECT_EQ(c.HitTestNearest(&end, two, 1), 0);
  EXPECT_DOUBLE_EQ(end.best, 2147483647.0);
}

TEST(HitTest, SplinesInTheirOwnUnits) {
  SHORTSPLINE s(P(0, 0), P(100, 200), P(200, 0));  // top at (100, 100)
  HITTEST q(100, 102, 3);
  EXPECT_EQ(s.HitTest(&q, 40), 1);
  EXPECT_NEAR(q.t, 0.5, 0.02);
  EXPECT_NEAR(q.foot.y, 100, 0.1);
  HITTEST far(100, 110, 3);
  EXPECT_EQ(s.HitTest(&far, 40), 0);
}

// ---------------------------------------------------------------------------
// Extremes and crossings.

namespace {

std::vector<std::pair<double, double>> Pieces(const CURVE& c, int flags) {
  std::vector<std::pair<double, double>> v;
  c.FindExtremes([&](double a, double b) { v.emplace_back(a, b); }, flags);
  return v;
}

}  // namespace

TEST(Extremes, SplitsAtHorizontalAndVerticalTangents) {
  CURVE arc(P(0, 0), P(55, 0), P(100, 45), P(100, 100));
  EXPECT_EQ(Pieces(arc, CURVE::kExtremesXY), (std::vector<std::pair<double, double>>{{0, 1}}));
  CURVE bump(P(0, 0), P(0, 100), P(100, 100), P(100, 0));
  auto v = Pieces(bump, CURVE::kExtremesY);
  ASSERT_EQ(v.size(), 2u);
  EXPECT_DOUBLE_EQ(v[0].second, 0.5);
  EXPECT_DOUBLE_EQ(v[1].first, 0.5);
  EXPECT_DOUBLE_EQ(v[1].second, 1);
  EXPECT_EQ(Pieces(bump, CURVE::kExtremesX).size(), 1u);
  // Two extremes about 9 units apart.
  CURVE c(P(0, 0), P(69, -98), P(30, -96), P(-41, -22));
  auto all = Pieces(c, CURVE::kExtremesXY);
  ASSERT_EQ(all.size(), 3u);
  auto merged = Pieces(c, CURVE::kExtremesXY | CURVE::kExtremesJoinShort);
  ASSERT_EQ(merged.size(), 2u);
  EXPECT_DOUBLE_EQ(merged[0].second, all[1].second);  // the later of the two
  EXPECT_DOUBLE_EQ(merged[1].second, 1);
  // With flag 0x1000 a split close to the start is skipped.
  CURVE early(P(0, 0), P(-20, 0), P(400, 0), P(400, 300));
  EXPECT_EQ(Pieces(early, CURVE::kExtremesX).size(), 2u);
  EXPECT_EQ(Pieces(early, CURVE::kExtremesX | CURVE::kExtremesJoinShort).size(), 1u);
}

TEST(SplitAtLine, CubicsBisectToTheCrossing) {
  CURVE bump(P(0, 0), P(0, 100), P(100, 100), P(100, 0));
  std::vector<std::pair<double, double>> v;
  auto rec = [&](double a, double b) { v.emplace_back(a, b); };
  bump.SplitAtLine(rec, VECTOR(30, -10, 30, 200), 40);
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0].first, 0);
  EXPECT_EQ(v[1].second, 1);
  EXPECT_EQ(v[0].second, v[1].first);
  EXPECT_NEAR(bump.X(v[0].second), 30, 2.0);
  v.clear();
  bump.SplitAtLine(rec, VECTOR(-10, 50, 200, 50), 40);  // crosses twice
  ASSERT_EQ(v.size(), 3u);
  EXPECT_NEAR(bump.Y(v[0].second), 50, 2.0);
  EXPECT_NEAR(bump.Y(v[1].second), 50, 2.0);
  v.clear();
  bump.SplitAtLine(rec, VECTOR(500, 0, 600, 50), 40);  // far away
  EXPECT_EQ(v, (std::vector<std::pair<double, double>>{{0, 1}}));
  v.clear();
  bump.SplitAtLine(rec, VECTOR(50, 80, 60, 90), 40);  // inside the box, no crossing
  EXPECT_EQ(v, (std::vector<std::pair<double, double>>{{0, 1}}));
}

TEST(SplitAtLine, SplinesWorkInDoubledUnits) {
  SHORTSPLINE s(P(0, 0), P(100, 200), P(200, 0));  // doubled: x 0..100 in font units
  std::vector<std::pair<double, double>> v;
  s.SplitAtLine([&](double a, double b) { v.emplace_back(a, b); }, VECTOR(25, -10, 25, 300), 40);
  ASSERT_EQ(v.size(), 2u);
  EXPECT_NEAR(s.PointAt(v[0].second).x, 50, 1.0);  // font x 25 is doubled 50
  SHORTSPLINE head = s.Piece(0, v[0].second), back = s.Piece(v[0].second, 0);
  EXPECT_EQ(S(head.p0), S(back.p2));
  EXPECT_EQ(S(head.p2), S(back.p0));
}
