/*
 * Turns hue, lightness and saturation into a packed colour with red in the low byte.
 */
#include "render/markcolour.h"

#include <algorithm>
#include <cmath>

namespace {

double HueToChannel(double m1, double m2, double h) {
  if (h < 0) h += 1;
  if (h > 1) h -= 1;
  if (6 * h < 1) return m1 + (m2 - m1) * 6 * h;
  if (2 * h < 1) return m2;
  if (3 * h < 2) return m1 + (m2 - m1) * (2.0 / 3 - h) * 6;
  return m1;
}

int Byte(double v) { return std::clamp(int(std::lround(v * 255)), 0, 255); }

}  // namespace

uint32 HlsToRgb(double h, double l, double s) {
  double r, g, b;
  if (s == 0) {
    r = g = b = l;
  } else {
    // Hue 0, lightness 0.5 and saturation 1 give m2 = 1 and m1 = 0, so red is 255 and the others
    // 0.
    const double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
    const double m1 = 2 * l - m2;
    r = HueToChannel(m1, m2, h + 1.0 / 3);
    g = HueToChannel(m1, m2, h);
    b = HueToChannel(m1, m2, h - 1.0 / 3);
  }
  return uint32(Byte(r)) | (uint32(Byte(g)) << 8) | (uint32(Byte(b)) << 16);
}

uint32 MarkColour(uint16 mark, double lightness, double saturation) {
  // Marks from 255 up share hue 1, since 255.5 / 255 already exceeds the cap.
  return HlsToRgb(std::min((mark + 0.5) / 255.0, 1.0), lightness, saturation);
}
