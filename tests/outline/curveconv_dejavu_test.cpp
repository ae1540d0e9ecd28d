// Quadratic to cubic conversion and back over every glyph of DejaVu Sans,
// and the conversion of two-master outlines made from real glyphs, checked
// by fontTools' sampling of both outlines.
#include <gtest/gtest.h>

#include "outline/curveconv.h"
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
    EXPECT_FALSE(mid.HasOffCurveNodes()) << g.name;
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
