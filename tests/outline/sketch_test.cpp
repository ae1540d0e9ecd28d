// The sketch model: linking, the tangent solver (against numpy), segment
// handles, import from outlines, the stored form and the checked reader of
// outside blocks, fitting into contours, hit tests and editing.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "model/bytestream.h"
#include "model/contour.h"
#include "model/curvefit.h"
#include "model/glyph.h"
#include "outline/sketch.h"
#include "tests/outline/font_outlines.h"
#include "tests/support/process.h"

namespace {

struct P {
  int x, y;
  uint16 flags;
};

void Fill(SKETCH& s, const std::vector<P>& pts) {
  s.points.clear();
  for (const P& p : pts) {
    SKETCHPOINT q;
    q.x = p.x, q.y = p.y, q.flags = p.flags;
    s.points.push_back(q);
  }
  s.LinkPoints();
  s.ComputeTangents();
}

double Len(DPOINT d) { return std::sqrt(d.x * d.x + d.y * d.y); }

constexpr uint16 kOpenStart = SP_START | SP_OPEN | SP_CORNER;

// Nodes of a contour as "M x y", "L x y", "C x y x1 y1 x2 y2" with the
// header's smooth and open bits as "s" and "o".
std::vector<std::string> Nodes(const CONTOUR& c) {
  std::vector<std::string> out;
  const NODE* n = reinterpret_cast<const NODE*>(c.data);
  for (int i = 0; i < c.count; ++i, n = n->Next(c.masters)) {
    std::ostringstream o;
    o << (n->Type() == nMOVE ? "M" : n->Type() == nLINE ? "L" : "C");
    for (int j = 0; j < n->PointCount(); ++j) o << " " << n->Point(j, 0, c.masters).x << " " << n->Point(j, 0, c.masters).y;
    if (n->header & nSMOOTH) o << " s";
    if (n->header & nOPEN) o << " o";
    out.push_back(o.str());
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// Linking and tangents

TEST(Sketch, LinkingRingsAndOnePointStrokes) {
  SKETCH s;
  Fill(s, {{0, 0, SP_START | SP_CORNER}, {160, 0, SP_CORNER}, {160, 160, SP_CORNER},
           {500, 500, SP_START | SP_CORNER},
           {800, 800, SP_START | SP_CORNER}, {800, 800, SP_SMOOTH}, {960, 800, SP_CORNER}});
  const int prev[] = {2, 0, 1, 3, 6, 4, 5};
  const int next[] = {1, 2, 0, 3, 5, 6, 4};
  for (int i = 0; i < s.Count(); ++i) {
    EXPECT_EQ(s.points[i].previous, prev[i]) << i;
    EXPECT_EQ(s.points[i].next, next[i]) << i;
  }
  EXPECT_DOUBLE_EQ(s.points[1].length, 160.0);
  EXPECT_DOUBLE_EQ(s.points[2].length, std::hypot(160.0, 160.0));  // the closing segment
  EXPECT_DOUBLE_EQ(s.points[2].direction.x, -std::sqrt(0.5));
  // Two coincident points of a run: a zero segment with zero direction and
  // finite tangents (k = 1 for it).
  EXPECT_EQ(s.points[4].length, 0.0);
  EXPECT_EQ(s.points[4].direction.x, 0.0);
  EXPECT_EQ(s.points[4].direction.y, 0.0);
  for (const SKETCHPOINT& p : s.points) {
    EXPECT_TRUE(std::isfinite(p.tangent.x) && std::isfinite(p.tangent.y));
    EXPECT_TRUE(std::isfinite(p.endTangent.x) && std::isfinite(p.endTangent.y));
  }
  EXPECT_NEAR(Len(s.points[5].tangent), 1.0, 1e-12);
}

TEST(Sketch, TangentPointsHoldTheStraightDirections) {
  // Straight in along x to a tangent point, a curve, a tangent point, then
  // straight down: the run's end tangents are the straight directions.
  SKETCH s;
  Fill(s, {{0, 0, kOpenStart}, {1600, 0, SP_TANGENT}, {2400, 800, SP_SMOOTH},
           {3200, 0, SP_TANGENT}, {3200, -1600, SP_CORNER}});
  EXPECT_DOUBLE_EQ(s.points[1].tangent.x, 1.0);
  EXPECT_DOUBLE_EQ(s.points[1].tangent.y, 0.0);
  EXPECT_DOUBLE_EQ(s.points[3].tangent.x, 0.0);
  EXPECT_DOUBLE_EQ(s.points[3].tangent.y, -1.0);
  EXPECT_DOUBLE_EQ(s.points[3].endTangent.y, -1.0);
  // While drawing, the sketch's last point is a natural end even when it is
  // a tangent point: its tangent follows the curve, not its own direction.
  Fill(s, {{0, 0, kOpenStart}, {1600, 0, SP_TANGENT}, {2400, 800, SP_SMOOTH}, {3200, 0, SP_TANGENT}});
  const DPOINT fixedEnd = s.points[3].tangent;  // its direction: back to the start
  EXPECT_NEAR(fixedEnd.x, -1.0, 1e-12);
  s.drawing = 1;
  s.ComputeTangents();
  EXPECT_GT(s.points[3].tangent.x, 0.0);
  EXPECT_LT(s.points[3].tangent.y, -0.3);
  EXPECT_NEAR(Len(s.points[3].tangent), 1.0, 1e-12);
}

TEST(Sketch, ClosedSeamSharesOneTangent) {
  // A closed curve stroke whose last point lies on its first (within 3
  // sixteenths): one tangent at the seam, the mean of both ends' tangents.
  SKETCH s;
  Fill(s, {{0, 0, SP_START | SP_SMOOTH}, {1600, 1600, SP_SMOOTH}, {3200, 0, SP_SMOOTH},
           {1600, -1600, SP_SMOOTH}, {2, -3, SP_SMOOTH}});
  EXPECT_DOUBLE_EQ(s.points[0].tangent.x, s.points[4].tangent.x);
  EXPECT_DOUBLE_EQ(s.points[0].tangent.y, s.points[4].tangent.y);
  EXPECT_NEAR(s.points[0].tangent.x, 0.0, 1e-3);
  EXPECT_NEAR(s.points[0].tangent.y, 1.0, 1e-3);
  // Four sixteenths apart there is no seam: the two ends differ.
  Fill(s, {{0, 0, SP_START | SP_SMOOTH}, {1600, 1600, SP_SMOOTH}, {3200, 0, SP_SMOOTH},
           {1600, -1600, SP_SMOOTH}, {4, 0, SP_SMOOTH}});
  EXPECT_GT(std::fabs(s.points[0].tangent.x - s.points[4].tangent.x), 0.1);
}

TEST(Sketch, TangentsMatchNumpy) {
  // Random open strokes, each one run from its first to its last point with
  // natural or tangent ends, against numpy's solution of the same
  // chord-length system, built from the positions alone.
  std::mt19937 rng(52);
  std::uniform_int_distribution<int> coord(-20000, 20000), count(2, 12), coin(0, 3);
  std::ostringstream cases;
  std::vector<SKETCH> sketches;
  for (int c = 0; c < 40; ++c) {
    const int n = count(rng);
    std::vector<P> pts;
    const bool t0 = coin(rng) == 0, t1 = coin(rng) == 0;
    pts.push_back({coord(rng), coord(rng), uint16(SP_START | SP_OPEN | (t0 ? SP_TANGENT : SP_CORNER))});
    for (int i = 1; i < n; ++i) {
      int x = coord(rng), y = coord(rng);
      if (c % 10 == 3 && i == 2) x = pts[1].x, y = pts[1].y;  // coincident points
      if (c % 10 == 5 && i == 1) x = pts[0].x + 1, y = pts[0].y;  // a segment under 0.1 long
      pts.push_back({x, y, SP_SMOOTH});
    }
    pts.push_back({coord(rng), coord(rng), t1 ? SP_TANGENT : SP_CORNER});
    SKETCH s;
    Fill(s, pts);
    sketches.push_back(std::move(s));
    cases << pts.size() << " " << t0 << " " << t1;
    for (const P& p : pts) cases << " " << p.x << " " << p.y;
    cases << "\n";
  }
  const std::string code = R"(
import sys, numpy as np
def unit(v):
    n = np.hypot(v[0], v[1])
    return v / n if n > 0 else np.zeros(2)
for line in sys.argv[1].strip().split("\n"):
    f = [int(v) for v in line.split()]
    n, t0, t1 = f[0], f[1], f[2]
    P = np.array(f[3:], dtype=float).reshape(n, 2)
    h = [np.hypot(*(P[i + 1] - P[i])) for i in range(n - 1)]
    u = [unit(P[i + 1] - P[i]) for i in range(n - 1)]
    k = [1 / x if x > 0.1 else 1.0 for x in h]
    closing = unit(P[0] - P[n - 1])  # the straight segment into the start and out of the end
    A = np.zeros((n, n)); R = np.zeros((n, 2))
    if t0: A[0, 0] = 1; R[0] = closing
    else: A[0, 0] = 2; A[0, 1] = 1; R[0] = 3 * u[0]
    for i in range(1, n - 1):
        A[i, i - 1] = k[i - 1]; A[i, i] = 2 * (k[i - 1] + k[i]); A[i, i + 1] = k[i]
        R[i] = 3 * (k[i - 1] * u[i - 1] + k[i] * u[i])
    if t1: A[n - 1, n - 1] = 1; R[n - 1] = closing
    else: A[n - 1, n - 2] = 1; A[n - 1, n - 1] = 2; R[n - 1] = 3 * u[n - 2]
    M = np.linalg.solve(A, R)
    print(" ".join("%.17g %.17g" % tuple(unit(m)) for m in M))
)";
  const testproc::RESULT r = testproc::Python({"-c", code, cases.str()});
  ASSERT_EQ(r.status, 0);
  std::istringstream in(r.out);
  std::string line;
  for (size_t c = 0; c < sketches.size(); ++c) {
    ASSERT_TRUE(std::getline(in, line)) << c;
    std::istringstream v(line);
    for (const SKETCHPOINT& p : sketches[c].points) {
      double x, y;
      v >> x >> y;
      EXPECT_NEAR(p.tangent.x, x, 1e-9) << "case " << c;
      EXPECT_NEAR(p.tangent.y, y, 1e-9) << "case " << c;
    }
  }
}

TEST(Sketch, SegmentHandles) {
  struct CASE {
    const char* what;
    DPOINT t0, t1;
    double ratio;  // handle length over chord
  };
  // From (16000, 0) to (0, 16000).
  const double r = std::sqrt(0.5);
  const CASE cases[] = {
      {"straight", {-r, r}, {-r, r}, 0.29},
      {"quarter circle", {0, 1}, {-1, 0}, 0.39032},
  };
  for (const CASE& c : cases) {
    SKETCH s;
    Fill(s, {{16000, 0, kOpenStart}, {0, 16000, SP_SMOOTH}, {-100, 16000, SP_CORNER}});
    s.points[0].tangent = c.t0;
    s.points[1].tangent = c.t1;
    const CURVE k = s.BuildSegmentCurve(0, 1);
    const double chord = s.points[0].length;
    EXPECT_NEAR(std::hypot(k.p1.x - k.p0.x, k.p1.y - k.p0.y) / chord, c.ratio, 1e-4) << c.what;
    EXPECT_NEAR(std::hypot(k.p3.x - k.p2.x, k.p3.y - k.p2.y) / chord, c.ratio, 1e-4) << c.what;
    EXPECT_EQ(k.p0.x, 16000);
    EXPECT_EQ(k.p3.y, 16000);
  }
}

// ---------------------------------------------------------------------------
// Import and stored form

TEST(Sketch, ImportOutline) {
  struct CASE {
    const char* what;
    std::vector<std::string> nodes;
    std::vector<std::string> points;  // "x y flags" in sixteenths
  };
  const CASE cases[] = {
      {"square", {"M 0 0 0", "L 100 0", "L 100 100", "L 0 100"},
       {"0 0 6", "1600 0 4", "1600 1600 4", "0 1600 4"}},
      {"open line", {"M 0 0 1", "L 100 0"}, {"0 0 22", "1600 0 4"}},
      // A short, nearly straight C: one point; an S of the same size: two.
      {"short C", {"M 0 0 1", "C 90 0 20 4 70 4"}, {"0 0 22", "1440 0 4"}},
      {"short S", {"M 0 0 1", "C 90 0 20 4 70 -4"}, {"0 0 22", "720 0 1", "1440 0 4"}},
      // A quadratic outline is made cubic first: the off-curve point becomes
      // a curve with its midpoint on the arc.
      {"quadratic", {"M 0 0 1", "O 10 10", "L 20 0"}, {"0 0 22", "160 84 1", "320 0 4"}},
  };
  for (const CASE& c : cases) {
    GLYPH g(1);
    font_outlines::Build(c.nodes, g);
    SKETCH s;
    s.ImportOutline(&g);
    std::vector<std::string> got;
    for (const SKETCHPOINT& p : s.points)
      got.push_back(std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.flags));
    EXPECT_EQ(got, c.points) << c.what;
  }
}

TEST(Sketch, ClosedCurveContourEndsOnItsStart) {
  // A circle of four smooth curves: the last curve ends on the move point,
  // tangent on both sides, so the sketch's last point is a curve point lying
  // on the first.
  GLYPH g(1);
  font_outlines::Build({"M 0 -100 0", "C 100 0 55 -100 100 -55", "C 0 100 100 55 55 100",
                        "C -100 0 -55 100 -100 55", "C 0 -100 -100 -55 -55 -100"},
                       g);
  NODE* n = g.GetNode(1);
  for (int i = 1; i < 4; ++i, n = n->Next(1)) n->header |= nSMOOTH;
  SKETCH s;
  s.ImportOutline(&g);
  ASSERT_GE(s.Count(), 5);
  const SKETCHPOINT& last = s.points.back();
  EXPECT_EQ(last.x, 0);
  EXPECT_EQ(last.y, -1600);
  EXPECT_EQ(last.flags, SP_SMOOTH);
  for (int i = 1; i + 1 < s.Count(); ++i) EXPECT_EQ(s.points[i].flags, SP_SMOOTH) << i;
}

TEST(Sketch, StoredAndReadBack) {
  SKETCH s;
  Fill(s, {{-5, 7, kOpenStart}, {100000, -3, SP_SMOOTH}, {17, 17, SP_TANGENT},
           {0, 0, SP_START | SP_CORNER}, {16, 0, SP_CORNER}});
  s.points[1].selected = 1;
  GLYPH g(1);
  s.StoreInGlyph(&g);
  ASSERT_FALSE(g.drawing.empty());
  SKETCH back;
  back.LoadFromGlyph(&g);
  ASSERT_EQ(back.Count(), s.Count());
  for (int i = 0; i < s.Count(); ++i) {
    EXPECT_EQ(back.points[i].x, s.points[i].x);
    EXPECT_EQ(back.points[i].y, s.points[i].y);
    EXPECT_EQ(back.points[i].flags, s.points[i].flags);
    EXPECT_EQ(back.points[i].selected, 0);
    EXPECT_EQ(back.points[i].length, 0.0);
  }
  back.LinkPoints();
  back.ComputeTangents();
  for (int i = 0; i < s.Count(); ++i) {
    EXPECT_EQ(back.points[i].next, s.points[i].next);
    EXPECT_EQ(back.points[i].tangent.x, s.points[i].tangent.x);
    EXPECT_EQ(back.points[i].tangent.y, s.points[i].tangent.y);
  }
  // An empty sketch is an empty block.
  SKETCH empty;
  empty.StoreInGlyph(&g);
  EXPECT_TRUE(g.drawing.empty());
}

TEST(Sketch, CheckedReaderRefusesDamagedBlocks) {
  SKETCH s;
  Fill(s, {{-5, 7, kOpenStart}, {100000, -3, SP_SMOOTH}, {1700, 17, SP_TANGENT}});
  GLYPH g(1);
  s.StoreInGlyph(&g);
  const std::vector<uint8> block = g.drawing;
  std::vector<SKETCHPOINT> out;
  ASSERT_TRUE(SKETCH::ReadDrawingBlock(block.data(), int32(block.size()), &out));
  ASSERT_EQ(out.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(out[i].x, s.points[i].x);
    EXPECT_EQ(out[i].y, s.points[i].y);
    EXPECT_EQ(out[i].flags, s.points[i].flags);
  }
  // Cut at every byte: refused, the output left as it was.
  for (size_t cut = 0; cut < block.size(); ++cut) {
    std::vector<uint8> part(block.begin(), block.begin() + cut);
    EXPECT_FALSE(SKETCH::ReadDrawingBlock(part.data(), int32(part.size()), &out)) << cut;
    EXPECT_EQ(out.size(), 3u);
  }
  // Counts beyond the points that follow, and a negative one.
  for (int32 count : {4, 1 << 30, 0x7FFFFFF0, -1, INT32_MIN}) {
    BYTESTREAM w;
    w.Create(64);
    w.growable = 1;
    w.PutInt(count);
    for (int i = 0; i < 3; ++i) w.PutInt(i), w.PutInt(i), w.PutInt(SP_CORNER);
    EXPECT_FALSE(SKETCH::ReadDrawingBlock(w.data, w.Length(), &out)) << count;
    EXPECT_EQ(out.size(), 3u);
  }
}

// ---------------------------------------------------------------------------
// Fitting

TEST(Sketch, FitsStraightStrokesIntoLineNodes) {
  struct CASE {
    const char* what;
    std::vector<P> pts;
    std::vector<std::string> nodes;
  };
  const CASE cases[] = {
      {"corners", {{0, 0, SP_START | SP_CORNER}, {1600, 0, SP_CORNER}, {1600, 1600, SP_CORNER}},
       {"M 0 0", "L 100 0", "L 100 100"}},
      {"tangent point", {{0, 0, SP_START | SP_CORNER}, {1600, 0, SP_TANGENT}, {1600, 1600, SP_CORNER}},
       {"M 0 0", "L 100 0 s", "L 100 100"}},
      {"open", {{0, 0, kOpenStart}, {1600, 0, SP_CORNER}}, {"M 0 0 o", "L 100 0"}},
      // Sixteenths to units by the one rounding rule, ceil(v / 16 - 0.5):
      // 8 -> 0, 7 -> 0, -8 -> -1, -9 -> -1, 24 -> 1, 25 -> 2.
      {"rounding", {{8, 7, SP_START | SP_CORNER}, {-8, -9, SP_CORNER}, {24, 25, SP_CORNER}},
       {"M 0 0", "L -1 -1", "L 1 2"}},
      {"two strokes", {{0, 0, SP_START | SP_CORNER}, {160, 0, SP_CORNER}, {0, 160, SP_START | SP_TANGENT}},
       {"M 0 0", "L 10 0", "M 0 10 s"}},
  };
  for (const CASE& c : cases) {
    SKETCH s;
    Fill(s, c.pts);
    auto contour = s.SketchToContour(2);
    EXPECT_EQ(contour->masters, 2);
    EXPECT_EQ(Nodes(*contour), c.nodes) << c.what;
    // Both masters carry the same points.
    const NODE* n = reinterpret_cast<const NODE*>(contour->data);
    for (int i = 0; i < contour->count; ++i, n = n->Next(2)) {
      EXPECT_EQ(n->Point(0, 0, 2).x, n->Point(0, 1, 2).x);
      EXPECT_EQ(n->Point(0, 0, 2).y, n->Point(0, 1, 2).y);
    }
  }
}

TEST(Sketch, FitsRunsIntoFewCurves) {
  // Many sketch points along a quarter circle of radius 1000 units between
  // two straight pieces: one curve node, smooth at its tangent ends.
  SKETCH s;
  std::vector<P> arc{{16000, -1600, SP_START | SP_CORNER}, {16000, 0, SP_TANGENT}};
  for (int i = 1; i < 9; ++i) {
    const double a = M_PI / 2 * i / 9;
    arc.push_back({int(std::lround(16000 * std::cos(a))), int(std::lround(16000 * std::sin(a))), SP_SMOOTH});
  }
  arc.push_back({0, 16000, SP_TANGENT});
  arc.push_back({-1600, 16000, SP_CORNER});
  Fill(s, arc);
  auto c = s.SketchToContour(1);
  auto nodes = Nodes(*c);
  ASSERT_EQ(nodes.size(), 4u);
  EXPECT_EQ(nodes[1], "L 1000 0 s");
  ASSERT_EQ(nodes[2].substr(0, 9), "C 0 1000 ");
  EXPECT_EQ(nodes[2].back(), 's');
  EXPECT_EQ(nodes[3], "L -100 1000");
  // Handles of a circular arc: about 0.552 of the radius.
  int c1x, c1y, c2x, c2y;
  ASSERT_EQ(std::sscanf(nodes[2].c_str(), "C 0 1000 %d %d %d %d", &c1x, &c1y, &c2x, &c2y), 4);
  EXPECT_EQ(c1x, 1000);
  EXPECT_NEAR(c1y, 552, 12);
  EXPECT_NEAR(c2x, 552, 12);
  EXPECT_EQ(c2y, 1000);
  // The pieces were fitted as one stretch with its pieces recorded, so the
  // refinement passes ran on them: the result is not the plain fit.
  ASSERT_EQ(s.fit.recordedPieces.size(), 1u);
  EXPECT_GE(s.fit.recordedPieces[0], 9);
  ASSERT_EQ(s.fit.result.size(), 1u);
  ACCURATE_PATH plain;
  const CURVE& first = s.fit.pieces.front();
  const CURVE& last = s.fit.pieces.back();
  plain.Start(DPOINT(first.p0.x, first.p0.y));
  for (const CURVE& p : s.fit.pieces) plain.AddCurve(p);
  const IPOINT t0 = IPOINT::Subtract(first.p1, first.p0), t1 = IPOINT::Subtract(last.p2, last.p3);
  const CURVE once = plain.FitCurve(&t0, &t1);
  const CURVE& refined = s.fit.result[0];
  EXPECT_TRUE(once.p1.y != refined.p1.y || once.p2.x != refined.p2.x)
      << once.p1.y << " " << refined.p1.y;

  // A bowl, down and up again: split at the bottom, with at least one curve
  // node on each side, the one ending at the bottom smooth; the end points
  // go down to the bottom and then up.
  Fill(s, {{0, 16000, kOpenStart}, {4000, 2000, SP_SMOOTH}, {8000, 0, SP_SMOOTH},
           {12000, 2000, SP_SMOOTH}, {16000, 16000, SP_CORNER}});
  c = s.SketchToContour(1);
  nodes = Nodes(*c);
  int bottom = -1;
  for (size_t i = 1; i < nodes.size(); ++i)
    if (nodes[i].rfind("C 500 0 ", 0) == 0) bottom = int(i);
  ASSERT_GT(bottom, 1);
  ASSERT_LT(bottom, int(nodes.size()) - 1);
  EXPECT_EQ(nodes[bottom].back(), 's');
  EXPECT_EQ(nodes.back().rfind("C 1000 1000 ", 0), 0u);
  int y = 1001;
  for (size_t i = 1; i < nodes.size(); ++i) {
    int x, ny;
    ASSERT_EQ(std::sscanf(nodes[i].c_str(), "C %d %d", &x, &ny), 2) << nodes[i];
    if (int(i) <= bottom) EXPECT_LT(ny, y) << nodes[i];
    else EXPECT_GT(ny, y) << nodes[i];
    y = ny;
  }
}

TEST(Sketch, ShortStretchTakesItsOuterControlPoints) {
  // Ends less than 3.5 units apart: no fit, the stretch's first two and last
  // two control points. A tiny arc of three points.
  SKETCH s;
  Fill(s, {{0, 0, kOpenStart}, {20, 16, SP_SMOOTH}, {36, 36, SP_CORNER}});
  const CURVE a = s.BuildSegmentCurve(0, 1), b = s.BuildSegmentCurve(1, 2);
  auto c = s.SketchToContour(1);
  EXPECT_TRUE(s.fit.recordedPieces.empty());
  ASSERT_EQ(s.fit.result.size(), 1u);
  const CURVE& r = s.fit.result[0];
  EXPECT_EQ(r.p0.x, a.p0.x);
  EXPECT_EQ(r.p1.x, a.p1.x);
  EXPECT_EQ(r.p1.y, a.p1.y);
  EXPECT_EQ(r.p2.x, b.p2.x);
  EXPECT_EQ(r.p2.y, b.p2.y);
  EXPECT_EQ(r.p3.x, 36);
}

// ---------------------------------------------------------------------------
// Hit tests, selection and editing

namespace {

// A sketch map of one pixel per unit, y up, origin at (100, 500).
void UnitMap(SKETCH& s) {
  SCREENMAP view{100, 500, 1.0, -1.0};
  s.SetViewMap(view);
}

std::string Flags(const SKETCH& s) {
  std::string out;
  for (const SKETCHPOINT& p : s.points)
    out += (out.empty() ? "" : " ") + std::to_string(p.x / 16) + "," + std::to_string(p.y / 16) + ":" +
           std::to_string(p.flags);
  return out;
}

}  // namespace

TEST(Sketch, HitTests) {
  SKETCH s;
  UnitMap(s);
  // A closed square stroke and an open curved one.
  Fill(s, {{0, 0, SP_START | SP_CORNER}, {1600, 0, SP_CORNER}, {1600, 1600, SP_CORNER}, {0, 1600, SP_CORNER},
           {3200, 0, kOpenStart}, {4000, 800, SP_SMOOTH}, {4800, 0, SP_CORNER}});
  EXPECT_EQ(s.HitPoint(100 + 100, 500 - 100, -1), 2);
  EXPECT_EQ(s.HitPoint(100 + 103, 500 - 97, -1), 2);
  EXPECT_EQ(s.HitPoint(100 + 104, 500 - 100, -1), -1);
  // A selected point lying under another wins.
  s.points.push_back(s.points[2]);
  s.points.back().flags = SP_START | SP_CORNER;
  s.points.back().selected = 1;
  s.LinkPoints();
  s.ComputeTangents();
  EXPECT_EQ(s.HitPoint(200, 400, -1), 7);
  EXPECT_EQ(s.HitPoint(200, 400, 7), 2);
  s.points.pop_back();
  s.LinkPoints();
  s.ComputeTangents();

  DPOINT at;
  EXPECT_EQ(s.HitSegment(150, 501, &at, false), 1);  // the bottom line
  EXPECT_NEAR(at.x, 800, 1e-9);
  EXPECT_NEAR(at.y, 0, 1e-9);
  EXPECT_EQ(s.HitSegment(99, 450, &at, false), 0);  // the closing line ends at the first point
  EXPECT_EQ(s.HitSegment(349, 452, &at, false), 5);  // the curve's top
  EXPECT_NEAR(at.y, 770, 40);
  EXPECT_EQ(s.HitSegment(250, 495, &at, false), -1);  // no closing line on the open stroke
  EXPECT_EQ(s.HitSegment(150, 501, &at, true), -1);  // selected segments only
  s.points[0].selected = s.points[1].selected = 1;
  EXPECT_EQ(s.HitSegment(150, 501, &at, true), 1);
  s.Deselect();

  // Nearest stroke: the square's closing line, the curve, nothing far off.
  EXPECT_EQ(s.NearestStroke(80, 450), 3);
  EXPECT_EQ(s.NearestStroke(350, 430), 6);
  EXPECT_EQ(s.NearestStroke(2000, 2000), -1);
  SKETCH empty;
  EXPECT_EQ(empty.NearestStroke(0, 0), -1);
  EXPECT_EQ(empty.HitSegment(0, 0, &at, false), -1);

  EXPECT_EQ(SKETCH::SegmentDistance2(0, 0, 10, 0, -3, 4), 25);
  EXPECT_EQ(SKETCH::SegmentDistance2(0, 0, 10, 0, 13, 4), 25);
  EXPECT_EQ(SKETCH::SegmentDistance2(0, 0, 10, 0, 5, -4), 16);
}

TEST(Sketch, StrokeEditing) {
  SKETCH s;
  UnitMap(s);
  struct CASE {
    const char* what;
    std::vector<P> pts;
    std::function<int(SKETCH&)> edit;
    int result;
    std::string after;
  };
  const uint16 S = SP_START, C = SP_CORNER, O = SP_OPEN, M = SP_SMOOTH, T = SP_TANGENT;
  const std::vector<P> square{{0, 0, uint16(S | C)}, {160, 0, C}, {160, 160, T}, {0, 160, C}};
  const std::vector<P> seam{{0, 0, uint16(S | C)}, {160, 0, M}, {160, 160, M}, {0, 160, M}, {0, 0, M}};
  const CASE cases[] = {
      {"cut closed at its first point", square, [](SKETCH& k) { int i = 0; return k.CutStroke(&i); }, 1,
       "0,0:22 10,0:4 10,10:8 0,10:4 0,0:4"},
      {"cut a seam's first point", seam, [](SKETCH& k) { int i = 0; return k.CutStroke(&i); }, 1,
       "0,0:22 10,0:1 10,10:1 0,10:1 0,0:4"},
      {"cut an open stroke at its start", {{0, 0, uint16(S | O | C)}, {160, 0, C}},
       [](SKETCH& k) { int i = 0; return k.CutStroke(&i); }, 0, "0,0:22 10,0:4"},
      {"cut at the last point", square, [](SKETCH& k) { int i = 3; return k.CutStroke(&i); }, 1,
       "0,0:22 10,0:4 10,10:8 0,10:4 0,10:22 0,0:4"},
      {"cut a seam at an inner point", seam,
       [](SKETCH& k) { int i = 2; int r = k.CutStroke(&i); return r * 10 + i; }, 10,
       "10,10:18 0,10:1 0,0:1 10,0:1 10,10:1"},
      {"cut a closed stroke at an inner point keeps its closing line", square,
       [](SKETCH& k) { int i = 1; int r = k.CutStroke(&i); return r * 10 + i; }, 10,
       "10,0:22 10,10:8 0,10:4 0,0:4 10,0:4"},
      {"cut an open stroke inside splits it", {{0, 0, uint16(S | O | C)}, {160, 0, T}, {160, 160, C}},
       [](SKETCH& k) { int i = 1; return k.CutStroke(&i); }, 1, "0,0:22 10,0:8 10,0:26 10,10:4"},
      {"join end to start", {{0, 0, uint16(S | O | C)}, {160, 0, C}, {160, 0, uint16(S | O | C)}, {160, 160, C}},
       [](SKETCH& k) { int d = 1; int r = k.JoinStrokes(&d, 2); return r * 10 + d; }, 11,
       "0,0:22 10,0:4 10,10:4"},
      {"join a start onto an end", {{0, 0, uint16(S | O | C)}, {160, 0, C}, {0, 160, uint16(S | O | C)}, {0, 0, C}},
       [](SKETCH& k) { int d = 0; int r = k.JoinStrokes(&d, 3); return r * 10 + d; }, 11,
       "0,10:22 0,0:4 10,0:4"},
      {"join end to end reverses the target",
       {{0, 0, uint16(S | O | C)}, {160, 0, C}, {0, 160, uint16(S | O | C)}, {160, 0, C}},
       [](SKETCH& k) { int d = 1; return k.JoinStrokes(&d, 3); }, 1, "0,0:22 10,0:4 0,10:4"},
      {"drop the end on its own open start", {{0, 0, uint16(S | O | C)}, {160, 0, C}, {0, 0, C}},
       [](SKETCH& k) { int d = 2; return k.JoinStrokes(&d, 0); }, 1, "0,0:6 10,0:4 0,0:4"},
      {"a closed stroke stays as it is", square, [](SKETCH& k) { int d = 3; return k.JoinStrokes(&d, 0); }, 0,
       "0,0:6 10,0:4 10,10:8 0,10:4"},
      {"an inner point joins nothing", {{0, 0, uint16(S | O | C)}, {160, 0, C}, {160, 160, C}, {0, 160, uint16(S | O | C)}},
       [](SKETCH& k) { int d = 1; return k.JoinStrokes(&d, 3); }, 0, "0,0:22 10,0:4 10,10:4 0,10:22"},
      {"reverse", {{0, 0, uint16(S | C)}, {160, 0, M}, {160, 160, T}, {0, 160, M}},
       [](SKETCH& k) { k.ReverseStroke(1); return 0; }, 0, "0,10:2 10,10:8 10,0:1 0,0:4"},
      {"reverse keeps an open stroke open", {{0, 0, uint16(S | O | C)}, {160, 0, M}, {160, 160, T}},
       [](SKETCH& k) { k.ReverseStroke(0); return 0; }, 0, "10,10:26 10,0:1 0,0:4"},
      {"erase a first point", {{0, 0, uint16(S | O | C)}, {160, 0, M}, {160, 160, C}},
       [](SKETCH& k) { return int(k.EraseAt(100, 500, 2)); }, 1, "10,0:19 10,10:4"},
      {"erase in a rectangle", square,
       [](SKETCH& k) { return int(k.EraseInRect(PackPoint(105, 485), PackPoint(120, 505))); }, 1,
       "0,0:6 0,10:4"},
      {"erase far off", square, [](SKETCH& k) { return int(k.EraseAt(30000, 500, 5)); }, 0,
       "0,0:6 10,0:4 10,10:8 0,10:4"},
  };
  for (const CASE& c : cases) {
    Fill(s, c.pts);
    EXPECT_EQ(c.edit(s), c.result) << c.what;
    EXPECT_EQ(Flags(s), c.after) << c.what;
  }
}

TEST(Sketch, SelectionAndCopy) {
  SKETCH s;
  Fill(s, {{0, 0, SP_START | SP_CORNER}, {16, 0, SP_SMOOTH}, {32, 0, SP_SMOOTH}, {48, 0, SP_TANGENT},
           {0, 16, SP_START | SP_TANGENT}, {16, 16, SP_SMOOTH}});
  s.SelectStroke(2);
  EXPECT_EQ(s.CountSelected(), 4);
  EXPECT_EQ(s.StrokeFirst(5), 4);
  EXPECT_EQ(s.StrokeLast(1), 3);
  EXPECT_TRUE(s.ClearSelection());
  EXPECT_FALSE(s.ClearSelection());
  // A selection across two strokes copies into two strokes, each starting
  // with a corner: the piece of the first stroke open (its closing segment
  // was not selected), the whole closed second stroke closed.
  s.points[2].selected = s.points[3].selected = s.points[4].selected = s.points[5].selected = 1;
  std::vector<SKETCHPOINT> copy;
  s.CopySelected(&copy);
  ASSERT_EQ(copy.size(), 4u);
  EXPECT_EQ(copy[0].flags, SP_START | SP_OPEN | SP_CORNER);
  EXPECT_EQ(copy[1].flags, SP_TANGENT);
  EXPECT_EQ(copy[2].flags, SP_START | SP_CORNER);
  EXPECT_EQ(copy[3].flags, SP_SMOOTH);
  EXPECT_EQ(copy[3].x, 16);
  // Two sequences in one stroke make two strokes too.
  s.Deselect();
  s.points[0].selected = s.points[2].selected = 1;
  s.CopySelected(&copy);
  ASSERT_EQ(copy.size(), 2u);
  EXPECT_EQ(copy[1].flags, SP_START | SP_OPEN | SP_CORNER);
  // An open stroke copied whole stays open.
  Fill(s, {{0, 0, SP_START | SP_OPEN | SP_SMOOTH}, {16, 0, SP_SMOOTH}, {32, 0, SP_CORNER}});
  s.SelectStroke(0);
  s.CopySelected(&copy);
  ASSERT_EQ(copy.size(), 3u);
  EXPECT_EQ(copy[0].flags, SP_START | SP_OPEN | SP_CORNER);
}

TEST(Sketch, MovesAndTransforms) {
  SKETCH s;
  UnitMap(s);
  Fill(s, {{0, 0, SP_START | SP_CORNER}, {1600, 0, SP_CORNER}, {1600, 1600, SP_CORNER}});
  s.points[1].selected = 1;
  const IRECT area = s.MoveSelected(160, -16);
  EXPECT_EQ(s.points[1].x, 1760);
  EXPECT_EQ(s.points[1].y, -16);
  EXPECT_EQ(s.points[0].x, 0);
  // The repaint area holds the old and new segments around the point.
  EXPECT_LE(area.xmin, 100 - 12);
  EXPECT_GE(area.xmax, 100 + 110 + 12);
  EXPECT_DOUBLE_EQ(s.points[0].direction.x, 1760 / std::hypot(1760.0, 16.0));

  // Transforms from the start positions about an anchor in units.
  struct CASE {
    const char* what;
    int kind;  // 0 scale, 1 rotate, 2 slant
    IPOINT anchor, current;
    std::string after;
  };
  const CASE cases[] = {
      {"scale to double", 0, {0, 0}, {250, 250}, "0,0:6 200,0:4 200,200:4"},
      {"scale about a point", 0, {100, 0}, {350, 0}, "-100,0:6 100,0:4 100,100:4"},
      {"rotate a quarter", 1, {0, 0}, {0, 40}, "0,0:6 0,100:4 -100,100:4"},
      {"no rotation", 1, {5, 5}, {5, 5}, "0,0:6 100,0:4 100,100:4"},
      // Slanting by k = 1000 / 3 = 333 units of drag gives a slant of 1.
      {"slant", 2, {0, 0}, {333, 0}, "0,0:6 100,0:4 200,100:4"},
  };
  for (const CASE& c : cases) {
    Fill(s, {{0, 0, SP_START | SP_CORNER}, {1600, 0, SP_CORNER}, {1600, 1600, SP_CORNER}});
    s.SaveStartPositions();
    // The transform starts again from the saved positions at every step.
    for (int step = 0; step < 2; ++step) {
      if (c.kind == 0) s.ScaleSketch(c.anchor, c.current);
      if (c.kind == 1) s.RotateSketch(c.anchor, c.current);
      if (c.kind == 2) s.SlantSketch(c.anchor, c.current, 1000);
    }
    EXPECT_EQ(Flags(s), c.after) << c.what;
  }
  // Only the selection moves when there is one.
  Fill(s, {{0, 0, SP_START | SP_CORNER}, {1600, 0, SP_CORNER}, {1600, 1600, SP_CORNER}});
  s.points[2].selected = 1;
  s.SaveStartPositions();
  s.ScaleSketch({0, 0}, {250, 250});
  EXPECT_EQ(Flags(s), "0,0:6 100,0:4 200,200:4");
}
