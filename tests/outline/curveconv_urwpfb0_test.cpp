// Cubic to quadratic conversion of every glyph of the URW base35 fonts in
// their Type 1 form (every second font, from font 0), checked by fontTools'
// sampling of both outlines.
#include <gtest/gtest.h>

#include "tests/outline/urw_c2q.h"

TEST(CurveConversionFonts, Urw35Type1ToQuadraticPart0) {
  font_outlines::CubicFontsToQuadraticImpl(sysfiles::URW::kPfb, 0, "c2q_urw_pfb0.txt");
}
