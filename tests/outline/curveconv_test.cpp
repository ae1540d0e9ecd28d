// Curve type conversions: cubic curves to quadratic splines and back, for
// one and several masters, checked on hand-made curves and against
// fontTools' sampling of every glyph of the URW base35 fonts and DejaVu Sans.
#include "outline/curveconv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "tests/outline/font_outlines.h"
#include "tests/outline/outline_build.h"

using namespace testing_outline;
using font_outlines::CHECK_FILE;

namespace {

constexpr double kCubicToQuadTolerance = font_outlines::kCubicToQuadTolerance;

std::string BuildDir() { return KORVANE_BUILD_DIR; }

// The points a TO_BSPLINE receives, as text.
struct POINTS : TO_BSPLINE {
  std::vector<std::string> ev;
  void AddPoint(const IPOINT& p, int on) override { ev.push_back((on ? "on " : "off ") + Pt(p)); }
  void AddPoints(const IPOINT* p, int on, int masters) override {
    std::string s = on ? "on" : "off";
    for (int m = 0; m < masters; ++m) s += " " + Pt(p[m]);
    ev.push_back(s);
  }
};

std::vector<std::string> Convert(const CURVE& c) {
  POINTS r;
  r.Start(c);
  r.Convert(c);
  return r.ev;
}

}  // namespace

TEST(CubicToQuadratic, ParabolaInDisguiseIsOneQuadratic) {
  // Controls at two thirds of the way to the common point (300, 600).
  EXPECT_EQ(Convert(CURVE({0, 0}, {200, 400}, {400, 400}, {600, 0})),
            (std::vector<std::string>{"on 0 0", "off 300 600", "on 600 0"}));
}

TEST(CubicToQuadratic, DegenerateCurvesGiveTheirEndPoint) {
  // Controls on the end points, a straight curve, and a huge coordinate.
  EXPECT_EQ(Convert(CURVE({0, 0}, {0, 0}, {500, 100}, {500, 100})),
            (std::vector<std::string>{"on 0 0", "on 500 100"}));
  EXPECT_EQ(Convert(CURVE({0, 0}, {100, 100}, {200, 200}, {400, 400})),
            (std::vector<std::string>{"on 0 0", "on 400 400"}));
  EXPECT_EQ(Convert(CURVE({0, 0}, {3000000, 10}, {0, 500}, {100, 100})),
            (std::vector<std::string>{"on 0 0", "on 100 100"}));
}

TEST(CubicToQuadratic, SymmetricSCurveNeedsMorePieces) {
  // Parallel end tangents: one quadratic is impossible.
  const CURVE s({0, 0}, {0, 400}, {600, -400}, {600, 0});
  QUAD_ATTEMPT a;
  EXPECT_FALSE(TryOneQuadratic(s, &a));
  const auto ev = Convert(s);
  ASSERT_GE(ev.size(), 4u);
  EXPECT_EQ(ev.front(), "on 0 0");
  EXPECT_EQ(ev.back(), "on 600 0");
  for (size_t i = 1; i + 1 < ev.size(); ++i) EXPECT_EQ(ev[i].rfind("off", 0), 0u) << ev[i];
}

TEST(CubicToQuadratic, ZeroStartHandleIsHalved) {
  // The first half ends at the curve's midpoint; its control lies at 0.88 of
  // the way from there back towards the half's second control.
  const CURVE c({0, 0}, {0, 0}, {100, 400}, {400, 400});
  const auto ev = Convert(c);
  ASSERT_GE(ev.size(), 5u);
  // B(0.5) = (3 * 100 + 400, 3 * 400 + 400) / 8 = (87.5, 200), rounded
  // (87, 200). The half's second control is (25, 100), stored as the rounded
  // end plus the rounded handle: (87 - 63, 100) = (24, 100). The spline
  // control: (87, 200) + rnd(0.88 * (-63, -100)) = (87 - 55, 200 - 88).
  EXPECT_EQ(ev[2], "on 87 200");
  EXPECT_EQ(ev[1], "off 32 112");
  EXPECT_EQ(ev.back(), "on 400 400");
}

TEST(CubicToQuadratic, HelperTurnsPointsIntoDoubledSplines) {
  Recorder rec;
  TO_SPLINES_HELPER h(&rec);
  h.StartCurve(CURVE({1, 2}, {0, 0}, {0, 0}, {9, 9}));
  h.AddPoint({3, 4}, 0);
  h.AddPoint({6, 5}, 0);
  h.AddPoint({9, 9}, 1);
  h.AddPoint({10, 9}, 1);
  EXPECT_EQ(rec.ev, (std::vector<std::string>{"Q 2 4 6 8 9 9 0", "Q 9 9 12 10 18 18 1", "L 10 9"}));
}

TEST(CubicToQuadratic, MastersGetTheSameNumberOfPieces) {
  // Master 0 is a parabola (one piece); master 1 an S-curve that needs more.
  const CURVE c[2] = {CURVE({0, 0}, {200, 400}, {400, 400}, {600, 0}),
                      CURVE({0, 0}, {0, 400}, {600, -400}, {600, 0})};
  POINTS r;
  r.ConvertMasters(c, 2);
  ASSERT_GE(r.ev.size(), 3u);
  EXPECT_EQ(r.ev.back(), "on 600 0 600 0");
  // Every row has both masters; master 0 is no longer one quadratic.
  EXPECT_GT(r.ev.size(), 2u);
  for (auto& s : r.ev) EXPECT_EQ(std::count(s.begin(), s.end(), ' '), 4) << s;

  // Through the outline conversion: both masters get the same nodes.
  CONTOUR src(2), dst(2);
  Add(src, nMOVE, {{0, 0}});
  uint8 buf[kMaxNodeBytes];
  NODE* n = reinterpret_cast<NODE*>(buf);
  n->header = nCURVE;
  for (int m = 0; m < 2; ++m) {
    n->Point(0, m, 2) = SPOINT(int16(c[m].p3.x), int16(c[m].p3.y));
    n->Point(1, m, 2) = SPOINT(int16(c[m].p1.x), int16(c[m].p1.y));
    n->Point(2, m, 2) = SPOINT(int16(c[m].p2.x), int16(c[m].p2.y));
  }
  src.AppendNodeRecord(n);
  ASSERT_EQ(OutlineToQuadratic(src, &dst), 0);
  EXPECT_EQ(int(dst.count), 1 + int(r.ev.size()));  // the move node and the rows
  EXPECT_TRUE(HasOffCurveNodes(&dst));
  EXPECT_FALSE(HasCurveNodes(&dst));
}

TEST(QuadraticToCubic, OneOffCurvePointIsTheExactCubic) {
  CONTOUR c(1), out(1);
  Move(c, 0, 0);
  Off(c, 100, 200);
  Line(c, 301, 0);
  ASSERT_EQ(OutlineToCubic(c, &out), 0);
  // Controls at two thirds of the way to the off-curve point, rounded.
  EXPECT_EQ(Nodes(out), (std::vector<std::string>{"0011 0 0", "0023 301 0 67 133 167 133"}));
}

TEST(QuadraticToCubic, TwoPiecesOfOneCubicComeBack) {
  // The two-quadratic form of a cubic: controls at 0.7546 of its handles.
  // A curve of the letter O of Nimbus Sans, which converts to two pieces.
  const CURVE cubic({490, 737}, {368, 737}, {267, 696}, {176, 610});
  QUAD_ATTEMPT a;
  ASSERT_TRUE(TryTwoQuadratics(cubic, &a));
  CONTOUR c(1), out(1);
  Move(c, cubic.p0.x, cubic.p0.y, true);
  Off(c, a.controls[0].x, a.controls[0].y);
  Off(c, a.controls[1].x, a.controls[1].y);
  Line(c, cubic.p3.x, cubic.p3.y);
  ASSERT_EQ(OutlineToCubic(c, &out), 0);
  ASSERT_EQ(out.count, 2);
  const NODE* n = out.GetNode(1);
  ASSERT_EQ(n->Type(), nCURVE);
  // Controls at 4/3 of the way to the off-curve points: back within a unit
  // or two of the cubic's own.
  EXPECT_NEAR(n->Point(1, 0, 1).x, cubic.p1.x, 2);
  EXPECT_NEAR(n->Point(1, 0, 1).y, cubic.p1.y, 2);
  EXPECT_NEAR(n->Point(2, 0, 1).x, cubic.p2.x, 2);
  EXPECT_NEAR(n->Point(2, 0, 1).y, cubic.p2.y, 2);
}

TEST(QuadraticToCubic, CircleRunIsSplitAtItsMiddle) {
  // The off-curve points of a circle of radius 1000 in 16 pieces: no one
  // cubic fits the whole turn, so the run is halved until pieces fit.
  CONTOUR c(1), out(1);
  const int n = 16;
  const double r = 1000 / std::cos(M_PI / n);
  Move(c, 1000, 0);
  for (int k = 0; k < n; ++k) {
    const double a = (2 * k + 1) * M_PI / n;
    Off(c, RoundInt(r * std::cos(a)), RoundInt(r * std::sin(a)));
  }
  ASSERT_EQ(OutlineToCubic(c, &out), 0);
  // The run closes at the contour start; every node is a curve.
  ASSERT_GE(out.count, 3);
  for (int i = 1; i < out.count; ++i) EXPECT_EQ(out.GetNode(i)->Type(), nCURVE) << i;
  EXPECT_EQ(Nodes(out).back().substr(5, 6), "1000 0");
  // Halving 16 points gives 2 runs of 8 ... the curves are at most quarter
  // circles: at least 4 of them.
  EXPECT_GE(out.count - 1, 4);
  EXPECT_LE(out.count - 1, 8);
}

TEST(QuadraticToCubic, RunFitterReportsItsStages) {
  // A contour whose only on-curve point is its start: one run closed at
  // the end of the contour.
  Recorder rec;
  SPLINE_RUN_FITTER f(&rec);
  f.MoveTo({0, 0}, 0);
  f.AddPoint({100, 0}, 0);
  f.EndContour();
  EXPECT_EQ(rec.ev, (std::vector<std::string>{"M 0 0 0", "C 0 0 67 0 67 0 0 0", "E"}));
  // An on-curve point with nothing collected is a line, dropped when it
  // does not move.
  rec.ev.clear();
  f.MoveTo({5, 5}, 0x8000);
  f.AddPoint({5, 5}, 1);
  f.AddPoint({9, 5}, 1);
  EXPECT_EQ(rec.ev, (std::vector<std::string>{"M 5 5 32768", "L 9 5"}));
}

TEST(QuadraticToCubic, LongRunGrowsTheBufferAndShrinksItAfter) {
  Recorder rec;
  SPLINE_RUN_FITTER f(&rec);
  f.MoveTo({0, 0}, 0);
  // A zigzag of 1000 off-curve points: nothing fits, halving all the way.
  for (int k = 0; k < 1000; ++k) f.AddPoint({10 * k + 5, (k % 2) ? 300 : -300}, 0);
  EXPECT_GT(f.capacity, SPLINE_RUN_FITTER::kInitialCapacity);
  f.AddPoint({10000, 0}, 1);
  f.EndContour();
  EXPECT_EQ(f.capacity, SPLINE_RUN_FITTER::kInitialCapacity);
  // Every piece ends up one exact cubic per off-curve point at most.
  EXPECT_GE(rec.ev.size(), 3u);
  EXPECT_LE(rec.ev.size(), 1000u + 3u);
}

// Runs through a fitter: a circle of 16 off-curve points (halved), a run of
// two that one cubic fits, a zigzag that nothing fits, and a single
// off-curve point.
std::vector<std::string> FitSomeRuns() {
  Recorder rec;
  SPLINE_RUN_FITTER f(&rec);
  f.MoveTo({1000, 0}, 0);
  for (int k = 0; k < 16; ++k) {
    const double a = (2 * k + 1) * M_PI / 16;
    f.AddPoint({RoundInt(1000 * std::cos(a)), RoundInt(1000 * std::sin(a))}, 0);
  }
  f.AddPoint({1000, 0}, 1);
  f.AddPoint({1100, 50}, 0);
  f.AddPoint({1300, 50}, 0);
  f.AddPoint({1400, 0}, 1);
  for (int k = 0; k < 9; ++k) f.AddPoint({1400 + 10 * k + 5, (k % 2) ? 300 : -300}, 0);
  f.AddPoint({1500, 0}, 1);
  f.AddPoint({1550, 100}, 0);
  f.EndContour();
  return rec.ev;
}

TEST(QuadraticToCubic, MemoGivesTheCurvesOfTheFirstFit) {
  const std::vector<std::string> plain = FitSomeRuns();
  ASSERT_GT(plain.size(), 8u);
  EXPECT_EQ(SPLINE_RUN_MEMO::Current(), nullptr);
  {
    SPLINE_RUN_MEMO memo;
    EXPECT_EQ(SPLINE_RUN_MEMO::Current(), &memo);
    EXPECT_EQ(FitSomeRuns(), plain);
    // The three runs of more than one off-curve point are kept, the closing
    // run of one is not.
    EXPECT_EQ(memo.Runs(), 3u);
    EXPECT_EQ(FitSomeRuns(), plain);
    EXPECT_EQ(memo.Runs(), 3u);
    const IPOINT two[] = {{1000, 0}, {1100, 50}, {1300, 50}, {1400, 0}};
    int n = 0;
    const CURVE* c = memo.Find(two, 4, &n);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(n, 1);
    const IPOINT moved[] = {{1000, 1}, {1100, 50}, {1300, 50}, {1400, 0}};
    EXPECT_EQ(memo.Find(moved, 4, &n), nullptr);
    {
      // An inner memo stands in for the outer one; what it holds is what a
      // fitter sends on, fitted or not.
      SPLINE_RUN_MEMO inner;
      EXPECT_EQ(SPLINE_RUN_MEMO::Current(), &inner);
      inner.Add(two, 4, {CURVE({1000, 0}, {1, 2}, {3, 4}, {1400, 0})});
      Recorder rec;
      SPLINE_RUN_FITTER f(&rec);
      f.MoveTo({1000, 0}, 0);
      f.AddPoint({1100, 50}, 0);
      f.AddPoint({1300, 50}, 0);
      f.AddPoint({1400, 0}, 1);
      EXPECT_EQ(rec.ev, (std::vector<std::string>{"M 1000 0 0", "C 1000 0 1 2 3 4 1400 0"}));
      // The quick fitter neither reads nor fills the memo: it fits the run
      // itself.
      Recorder quick;
      SPLINE_RUN_FITTER q(&quick);
      q.accurate = false;
      q.MoveTo({1000, 0}, 0);
      q.AddPoint({1100, 50}, 0);
      q.AddPoint({1300, 50}, 0);
      q.AddPoint({1400, 0}, 1);
      ASSERT_EQ(quick.ev.size(), 2u);
      EXPECT_NE(quick.ev[1], "C 1000 0 1 2 3 4 1400 0");
      EXPECT_EQ(inner.Runs(), 1u);
    }
    EXPECT_EQ(SPLINE_RUN_MEMO::Current(), &memo);
    // A run longer than the memo may hold is not kept.
    std::vector<IPOINT> huge(SPLINE_RUN_MEMO::kMaxPoints + 1, IPOINT(5, 5));
    memo.Add(huge.data(), int(huge.size()), {CURVE()});
    EXPECT_EQ(memo.Runs(), 3u);
    EXPECT_EQ(memo.Find(huge.data(), int(huge.size()), &n), nullptr);
  }
  EXPECT_EQ(SPLINE_RUN_MEMO::Current(), nullptr);
}

TEST(CurveConversion, OutlineQueries) {
  CONTOUR c(1);
  Move(c, 0, 0);
  Line(c, 10, 0);
  Off(c, 10, 10);
  EXPECT_TRUE(HasOffCurveNodes(&c));
  EXPECT_FALSE(HasCurveNodes(&c));
  Curve(c, 5, 20, 0, 20, 0, 10);
  EXPECT_TRUE(HasCurveNodes(&c));
  CONTOUR e(1);
  EXPECT_FALSE(HasOffCurveNodes(&e));
  EXPECT_FALSE(HasCurveNodes(&e));
}

TEST(CurveConversion, WholeRangeOfSubdivision) {
  // Random cubics of glyph size (up to two thousand units, as in fonts of
  // 2048 units per em) with simple control polygons (no loops), among them
  // zero-handle curves and S-curves; the size grows with the index so that
  // chains of every length are used.
  std::mt19937 rng(12345);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::uniform_int_distribution<int> kind(0, 5), base(-8000, 8000);
  auto cross = [](const IPOINT& o, const IPOINT& a, const IPOINT& b) {
    return double(a.x - o.x) * (b.y - o.y) - double(a.y - o.y) * (b.x - o.x);
  };
  CHECK_FILE check(BuildDir() + "/c2q_random.txt");
  const int count = 4000;
  int made = 0;
  while (made < count) {
    const double size = 20 + 1980.0 * made / count;
    const IPOINT o(base(rng), base(rng));
    auto at = [&]() { return IPOINT(o.x + RoundInt(size * unit(rng)), o.y + RoundInt(size * unit(rng))); };
    IPOINT p0 = at(), p1 = at(), p2 = at(), p3 = at();
    // No loop: the handles p0-p1 and p3-p2 do not cross.
    const double d1 = cross(p0, p1, p2), d2 = cross(p0, p1, p3);
    const double d3 = cross(p2, p3, p0), d4 = cross(p2, p3, p1);
    if (((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0))) continue;
    switch (kind(rng)) {
      case 0: p1 = p0; break;  // no start handle
      case 1: p2 = p3; break;  // no end handle
      case 2: {                // a quadratic in disguise: one piece
        const IPOINT q = p1;
        p1 = IPOINT(p0.x + RoundInt((q.x - p0.x) * 2.0 / 3), p0.y + RoundInt((q.y - p0.y) * 2.0 / 3));
        p2 = IPOINT(p3.x + RoundInt((q.x - p3.x) * 2.0 / 3), p3.y + RoundInt((q.y - p3.y) * 2.0 / 3));
        break;
      }
      default: break;
    }
    CONTOUR src(1), dst(1);
    Move(src, p0.x, p0.y, true);
    Curve(src, p1.x, p1.y, p2.x, p2.y, p3.x, p3.y);
    ASSERT_EQ(OutlineToQuadratic(src, &dst), 0);
    check.Add("r" + std::to_string(made), font_outlines::Write(src), font_outlines::Write(dst));
    ++made;
  }
  std::string text;
  // Dense sampling: random curves double back on themselves more often than
  // glyph outlines do.
  const auto kv = check.Run("c2q", &text, "check", "17");
  std::printf("%s", text.c_str());
  EXPECT_EQ(kv.at("unmatched"), "0") << text;
  for (int n : {1, 2, 4, 6, 8, 10}) EXPECT_TRUE(kv.count("pieces " + std::to_string(n))) << n;
  // Every chain that the conversion tests keeps the tolerance. Chains of ten
  // pieces and the halves of zero-handle curves are placed without a test;
  // their measured worst cases (2.35 and 4.0 units on curves of up to two
  // thousand units) are held here so that they do not grow.
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    int k;
    double d;
    if (std::sscanf(line.c_str(), "worstkind %d %lf", &k, &d) != 2) continue;
    if (k >= 100)
      EXPECT_LE(d, 4.5) << line;
    else if (k >= 10)
      EXPECT_LE(d, 3.0) << line;
    else
      EXPECT_LE(d, kCubicToQuadTolerance) << line;
  }
}
