// The brush angle of the paint options: what the Customize dialog and the
// paint tool both show of the brush's direction.
#pragma once

#include <cmath>

// Whole degrees, rounded, of the direction (cosine, sine).
inline int BrushAngleFromSinCos(double sine, double cosine) {
  return int(std::floor(std::atan2(sine, cosine) * 180.0 / M_PI + 0.5));
}
inline void BrushAngleToSinCos(int degrees, double* sine, double* cosine) {
  const double r = degrees * M_PI / 180.0;
  *sine = std::sin(r);
  *cosine = std::cos(r);
}
