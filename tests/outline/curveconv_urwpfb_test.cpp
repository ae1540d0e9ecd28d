// Cubic to quadratic conversion of every glyph of the URW base35 fonts in
// their Type 1 form, checked by fontTools' sampling of both outlines.
#include <gtest/gtest.h>

#include "outline/curveconv.h"
#include "tests/outline/font_outlines.h"

using namespace font_outlines;

TEST(CurveConversionFonts, Urw35Type1ToQuadratic) {
  const auto fonts = FontsIn("/usr/share/fonts/X11/Type1", ".pfb");
  ASSERT_EQ(fonts.size(), 35u);
  CHECK_FILE check(BuildDir() + "/c2q_urw_pfb.txt");
  for (const auto& font : fonts) {
    int skipped = 0;
    const auto glyphs = Dump(font, &skipped);
    EXPECT_EQ(skipped, 0) << font;
    EXPECT_GT(glyphs.size(), 100u) << font;
    for (const auto& g : glyphs) {
      CONTOUR src(1), dst(1);
      Build(g.nodes, src);
      ASSERT_EQ(OutlineToQuadratic(src, &dst), 0) << g.name;
      EXPECT_FALSE(dst.HasCurveNodes()) << g.name;
      check.Add(g.name, g.nodes, Write(dst));
    }
  }
  std::string text;
  const auto kv = check.Run("c2q", &text);
  ReportAndCheck(kv, text, kCubicToQuadTolerance);
  // Zero-handle curves and chains of one, two and four pieces occur.
  EXPECT_GT(std::stoi(kv.count("zerohandle") ? kv.at("zerohandle") : "0"), 0) << text;
  EXPECT_TRUE(kv.count("pieces 1") && kv.count("pieces 2") && kv.count("pieces 4")) << text;
}
