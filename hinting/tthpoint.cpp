/*
 * Turns font-unit widths and zone edges into pixels, and rounds, scales and interpolates hinting
 * points. Intermediate products are formed in 64 bits or in double, and the point methods narrow
 * them through RoundHalfUp, RoundByKind or Clamp32. ShiftInterpolate handles coordinates beyond
 * its references and leaves the rest to Interpolate, which also takes the case b == e.
 */
#include "hinting/tthpoint.h"

#include <climits>
#include <cmath>
#include <cstdlib>

namespace tth {

int StemPixels(int width, int ppm2, int ppm3, int ppm4, int ppm5, int ppem, int upm) {
  if (upm <= 0) return 1;
  // Adding upm before dividing by 2 * upm rounds to nearest: width 80, ppem 20, upm 1000 gives
  // 4200 / 2000 = 2 for 1.6 pixels.
  const int64 scaled = (int64(upm) + 2 * int64(width) * ppem) / (2 * int64(upm));
  if (ppm2 == 0 && ppm3 == 0) return int(scaled < 1 ? 1 : scaled);
  if (ppem < ppm2) return 1;
  if (ppem < ppm3) return 2;
  if (ppem < ppm4) return 3;
  if (ppem < ppm5) return 4;
  return int(scaled < 5 ? 5 : scaled);
}

int32 ZonePosition(int position, int shift, int ppem, int upm) {
  if (upm <= 0) return 0;
  const int64 p = int64(std::abs(position)) * 64;
  // Position 500 at ppem 13, upm 1000 becomes 416 (6.5 pixels), then 7.
  int64 r = ((p * ppem + upm / 2) / upm + 32) / 64;
  if (position < 0) r = -r;
  const int64 v = r * 64 + int64(shift) * 8;
  return RoundByKind(int32(v), kRoundGrid);
}

}  // namespace tth

IPOINT TTH_POINT::ToIntPoint() const {
  return IPOINT(tth::RoundHalfUp(x / 64.0), tth::RoundHalfUp(y / 64.0));
}

void TTH_POINT::Scale(int from, int to) {
  if (from == 0) return;
  x = tth::RoundHalfUp(double(x) * to / from);
  y = tth::RoundHalfUp(double(y) * to / from);
}

void TTH_POINT::RoundX(int roundKind) {
  if (roundKind < 0) return;
  x = tth::RoundByKind(x, roundKind);
  touched |= kTouchedX;
}

void TTH_POINT::RoundY(int roundKind) {
  if (roundKind < 0) return;
  y = tth::RoundByKind(y, roundKind);
  touched |= kTouchedY;
}

int32 TTH_POINT::Interpolate(int32 c, int32 a, int32 v, int32 b, int32 e) {
  // Worked in 64 bits: hinted coordinates of a damaged program can lie
  // anywhere in the 32-bit range.
  if (b == e) return tth::Clamp32(c < b ? int64(c) + (int64(a) - b) : int64(c) + (int64(v) - e));
  return tth::RoundHalfUp(a + double(int64(c) - b) * double(int64(v) - a) / double(int64(e) - b));
}

int32 TTH_POINT::ShiftInterpolate(int32 c, int32 a, int32 v, int32 b, int32 e) {
  if (b != e) {
    // The references may come in either order, so the tests turn round when b > e.
    const bool beyondB = b < e ? c < b : c > b;
    const bool beyondE = b < e ? c > e : c < e;
    if (beyondB) return tth::Clamp32(int64(c) + (int64(a) - b));
    if (beyondE) return tth::Clamp32(int64(c) + (int64(v) - e));
  }
  return Interpolate(c, a, v, b, e);
}
