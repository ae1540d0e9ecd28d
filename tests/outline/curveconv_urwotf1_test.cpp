// Cubic to quadratic conversion of every glyph of the URW base35 fonts in
// their OpenType form (every second font, from font 1), checked by fontTools'
// sampling of both outlines.
#include <gtest/gtest.h>

#include "tests/outline/urw_c2q.h"

TEST(CurveConversionFonts, Urw35OpenTypeToQuadraticPart1) {
  font_outlines::CubicFontsToQuadraticImpl(sysfiles::URW::kOtf, 1, "c2q_urw_otf1.txt");
}
