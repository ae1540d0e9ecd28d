// Cubic to quadratic conversion of every glyph of the URW base35 fonts of
// one format, every second font from a given one, so that the work is split
// over two test programs; checked by the check script's sampling.
#pragma once

#include "outline/curveconv.h"
#include "tests/outline/font_outlines.h"
#include "tests/support/system_files.h"

namespace font_outlines {

inline void CubicFontsToQuadraticImpl(sysfiles::URW form, int part, const std::string& file) {
  const auto all = sysfiles::Urw35(form);
  for (const std::string& font : all) ASSERT_TRUE(std::filesystem::exists(font)) << font;
  CHECK_FILE check(BuildDir() + "/" + file);
  for (size_t f = size_t(part); f < all.size(); f += 2) {
    const std::string& font = all[f];
    int skipped = 0;
    const auto glyphs = Dump(font, &skipped);
    EXPECT_EQ(skipped, 0) << font;
    EXPECT_GT(glyphs.size(), 100u) << font;
    for (const auto& g : glyphs) {
      CONTOUR src(1), dst(1);
      Build(g.nodes, src);
      ASSERT_EQ(OutlineToQuadratic(src, &dst), 0) << g.name;
      EXPECT_FALSE(HasCurveNodes(&dst)) << g.name;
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

}  // namespace font_outlines
