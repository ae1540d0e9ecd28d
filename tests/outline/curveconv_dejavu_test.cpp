// Quadratic to cubic conversion and back over every glyph of DejaVu Sans,
// and the conversion of two-master outlines made from real glyphs, checked
// by fontTools' sampling of both outlines; the accurate fit skipped only
// where it could not have fitted.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "outline/curveconv.h"
#include "outline/quad2cubic.h"
#include "tests/outline/font_outlines.h"
#include "tests/support/system_files.h"

using namespace font_outlines;

TEST(CurveConversionFonts, DejaVuSansRoundTrip) {
  int skipped = 0;
  const auto glyphs = Dump(sysfiles::kDejaVuSans, &skipped);
  ASSERT_GT(glyphs.size(), 5000u);
  EXPECT_LE(skipped, 2);  // contours of off-curve points without a whole-unit start
  CHECK_FILE cubic(BuildDir() + "/q2c_dejavu.txt");
  CHECK_FILE round(BuildDir() + "/q2c2q_dejavu.txt");
  for (const auto& g : glyphs) {
    CONTOUR src(1), mid(1), back(1);
    Build(g.nodes, src);
    ASSERT_EQ(OutlineToCubic(src, &mid), 0) << g.name;
    EXPECT_FALSE(HasOffCurveNodes(&mid)) << g.name;
    ASSERT_EQ(OutlineToQuadratic(mid, &back), 0) << g.name;
    cubic.Add(g.name, g.nodes, Write(mid));
    round.Add(g.name, g.nodes, Write(back));
  }
  // Both check every original on-curve point (mode roundtrip).
  std::string text;
  auto kv = cubic.Run("roundtrip", &text);
  ReportAndCheck(kv, text, kQuadToCubicTolerance);
  kv = round.Run("roundtrip", &text);
  ReportAndCheck(kv, text, kRoundTripTolerance);
}

TEST(CurveConversionFonts, MastersConvertedTogether) {
  // Two-master outlines made from real glyphs (master 1 is master 0 grown by
  // 70 per cent): each master of the conversion is checked against its own
  // original; the masters share their nodes by construction of the outline.
  const double grow = 0.7;
  CHECK_FILE toQuad(BuildDir() + "/mm_c2q.txt");
  CHECK_FILE toCubic(BuildDir() + "/mm_q2c.txt");
  const auto cubicGlyphs = Dump(sysfiles::Urw("URWBookman-LightItalic", sysfiles::URW::kOtf));
  const auto quadGlyphs = Dump(sysfiles::kDejaVuSans);
  ASSERT_GT(cubicGlyphs.size(), 100u);
  for (const auto& g : cubicGlyphs) {
    CONTOUR src(2), dst(2);
    Build(g.nodes, src, grow);
    ASSERT_EQ(OutlineToQuadratic(src, &dst), 0) << g.name;
    for (int m = 0; m < 2; ++m)
      toQuad.Add(g.name + "/" + std::to_string(m), Scaled(g.nodes, m, grow), Write(dst, m));
  }
  for (size_t i = 0; i < quadGlyphs.size(); i += 7) {
    const auto& g = quadGlyphs[i];
    CONTOUR src(2), dst(2);
    Build(g.nodes, src, grow);
    ASSERT_EQ(OutlineToCubic(src, &dst), 0) << g.name;
    for (int m = 0; m < 2; ++m)
      toCubic.Add(g.name + "/" + std::to_string(m), Scaled(g.nodes, m, grow), Write(dst, m));
  }
  std::string text;
  auto kv = toQuad.Run("c2q", &text);
  ReportAndCheck(kv, text, kCubicToQuadTolerance);
  kv = toCubic.Run("roundtrip", &text);
  ReportAndCheck(kv, text, kQuadToCubicTolerance);
}

// The runs of off-curve points of a dumped glyph (its contours of quadratic
// splines): start, the off-curve points, end, in the fitter's form.
struct SPLINE_RUN {
  IPOINT p0, e;
  std::vector<IPOINT> q;
};

std::vector<SPLINE_RUN> RunsOf(const GLYPHDUMP& g) {
  std::vector<SPLINE_RUN> runs;
  std::vector<std::pair<IPOINT, bool>> contour;  // point, on the curve
  auto close = [&]() {
    if (contour.empty() || !contour[0].second) return;
    SPLINE_RUN run;
    run.p0 = contour[0].first;
    for (size_t i = 1; i <= contour.size(); ++i) {
      const auto& [p, on] = contour[i % contour.size()];
      if (!on) {
        run.q.push_back(p);
        continue;
      }
      run.e = p;
      if (!run.q.empty()) runs.push_back(run);
      run.q.clear();
      run.p0 = p;
    }
  };
  for (const std::string& node : g.nodes) {
    std::istringstream f(node);
    char k;
    int x = 0, y = 0;
    f >> k >> x >> y;
    if (k == 'M') {
      close();
      contour.clear();
    }
    if (k == 'C') return {};  // not a quadratic glyph
    contour.push_back({IPOINT(x, y), k != 'O'});
  }
  close();
  return runs;
}

TEST(CurveConversionFonts, AccurateFitIsSkippedOnlyWhereItFails) {
  // Every run of two or more off-curve points that the proof rules out has
  // no accurate fit within tolerance: the runs of the glyphs and the halves
  // the fitter may split them into, in fonts of different designs. The
  // proof rules out some runs of each font, and not all; and some of each
  // kind of end tangents (neither along an axis, one, both along the same
  // axis, one along each), and not all.
  enum { kNoAxis, kOneAxis, kSameAxis, kBothAxes, kKinds };
  auto kindOf = [](const SPLINE_RUN& r) {
    auto axis = [](int dx, int dy) { return dx == 0 ? 2 : dy == 0 ? 1 : 0; };
    const int a = axis(r.q.front().x - r.p0.x, r.q.front().y - r.p0.y);
    const int b = axis(r.q.back().x - r.e.x, r.q.back().y - r.e.y);
    if (a == 0 && b == 0) return int(kNoAxis);
    if (a == 0 || b == 0) return int(kOneAxis);
    return a == b ? int(kSameAxis) : int(kBothAxes);
  };
  int kindRuns[kKinds] = {}, kindRuledOut[kKinds] = {};
  for (const char* font : {sysfiles::kDejaVuSans, sysfiles::kFreeSans, sysfiles::kDejaVuSerifBold,
                           sysfiles::kFreeSansBold}) {
    const auto glyphs = Dump(font);
    ASSERT_GT(glyphs.size(), 2000u) << font;
    int runs = 0, ruledOut = 0;
    // A run and the halves the fitter splits it into, down to two points.
    std::function<void(const SPLINE_RUN&, const std::string&)> check = [&](const SPLINE_RUN& r,
                                                                           const std::string& name) {
      const int m = int(r.q.size());
      if (m < 2) return;
      ++runs;
      const bool zero = (r.q.front().x == r.p0.x && r.q.front().y == r.p0.y) ||
                        (r.q.back().x == r.e.x && r.q.back().y == r.e.y);
      const int kind = zero ? -1 : kindOf(r);
      if (kind >= 0) ++kindRuns[kind];
      if (AccurateFitRuledOut(r.p0, r.q.data(), m, r.e)) {
        ++ruledOut;
        if (kind >= 0) ++kindRuledOut[kind];
        CURVE c;
        EXPECT_FALSE(AccurateSplineFit(r.p0, r.q.data(), m, r.e, &c))
            << font << " " << name << ": run of " << m << " from " << r.p0.x << "," << r.p0.y;
      }
      const int s = SplineRunSplit(m);
      const IPOINT a = r.q[size_t(s - 2)], b = r.q[size_t(s - 1)];
      const IPOINT ms((a.x + b.x) / 2, (a.y + b.y) / 2);
      check(SPLINE_RUN{r.p0, ms, std::vector<IPOINT>(r.q.begin(), r.q.begin() + (s - 1))}, name);
      check(SPLINE_RUN{ms, r.e, std::vector<IPOINT>(r.q.begin() + (s - 1), r.q.end())}, name);
    };
    for (const auto& g : glyphs)
      for (const SPLINE_RUN& r : RunsOf(g)) check(r, g.name);
    EXPECT_GT(ruledOut, 0) << font;
    EXPECT_LT(ruledOut, runs) << font;
  }
  for (int kind = 0; kind < kKinds; ++kind) {
    EXPECT_GT(kindRuledOut[kind], 0) << "kind " << kind;
    EXPECT_LT(kindRuledOut[kind], kindRuns[kind]) << "kind " << kind;
  }
}

TEST(CurveConversionFonts, QuickFitStaysAsCloseWithMoreCurves) {
  // The quick fit (no accurate refit) over every glyph of FreeSans, checked
  // by fontTools' sampling as the accurate one is: a run the accurate refit
  // keeps whole is halved, so no glyph gets fewer nodes, and some get more.
  // A few glyphs have contours of no extent that either conversion drops:
  // those are left out of the sampling.
  const auto glyphs = Dump(sysfiles::kFreeSans);
  ASSERT_GT(glyphs.size(), 3000u);
  CHECK_FILE quick(BuildDir() + "/q2c_quick_freesans.txt");
  auto contours = [](const CONTOUR& c) {
    int n = 0;
    const NODE* node = nullptr;
    for (int i = 0; i < c.count; ++i) {
      node = i == 0 ? c.GetNode(0) : node->Next(c.masters);
      n += node->Type() == nMOVE;
    }
    return n;
  };
  int more = 0, left = 0;
  for (const auto& g : glyphs) {
    CONTOUR src(1), fitted(1), fast(1);
    Build(g.nodes, src);
    ASSERT_EQ(OutlineToCubic(src, &fitted), 0) << g.name;
    ASSERT_EQ(OutlineToCubic(src, &fast, false), 0) << g.name;
    EXPECT_FALSE(HasOffCurveNodes(&fast)) << g.name;
    EXPECT_GE(fast.count, fitted.count) << g.name;
    EXPECT_EQ(contours(fast), contours(fitted)) << g.name;
    more += fast.count > fitted.count;
    if (contours(fitted) != contours(src)) {
      ++left;
      continue;
    }
    quick.Add(g.name, g.nodes, Write(fast));
  }
  EXPECT_LE(left, 3);
  EXPECT_GT(more, 0);
  std::string text;
  const auto kv = quick.Run("roundtrip", &text);
  ReportAndCheck(kv, text, kQuadToCubicTolerance);
}
