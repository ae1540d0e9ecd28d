// Cubic to quadratic conversion of every glyph of the URW base35 fonts in
// their OpenType form (every second font, from font 0), checked by fontTools'
// sampling of both outlines.
#include <gtest/gtest.h>

#include "tests/outline/urw_c2q.h"

TEST(CurveConversionFonts, Urw35OpenTypeToQuadraticPart0) {
  font_outlines::CubicFontsToQuadraticImpl(sysfiles::URW::kOtf, 0, "c2q_urw_otf0.txt");
}
