// Cubic to quadratic conversion of every glyph of the URW base35 fonts in
// their Type 1 form (every second font, from font 1), checked by fontTools'
// sampling of both outlines.
#include <gtest/gtest.h>

#include "tests/outline/urw_c2q.h"

TEST(CurveConversionFonts, Urw35Type1ToQuadraticPart1) {
  font_outlines::CubicFontsToQuadraticImpl(sysfiles::URW::kPfb, 1, "c2q_urw_pfb1.txt");
}
