// Hinting points and the rounding rules every hinting computation shares.
//
// Coordinates are 26.6 fixed point: font units x 64 before scaling, device
// pixels x 64 after. Doubles become integers as ceil(x - 0.5); rounding to
// the pixel grid works on the magnitude and keeps the sign.
#pragma once

#include <climits>
#include <cmath>

#include "model/base.h"
#include "model/geometry.h"

namespace tth {

// v limited to the 32-bit range.
inline int32 Clamp32(int64 v) {
  return v > 2147483647 ? 2147483647 : v < -2147483647 - 1 ? int32(-2147483647 - 1) : int32(v);
}

// ceil(v - 0.5): halves go down (0.5 -> 0, -0.5 -> -1, 1.5 -> 1).
inline int32 RoundHalfUp(double v) {
  const double y = v - 0.5;
  // Within a billion the ceiling is the truncation, one up for a positive
  // y with a fraction: no rounding call, and no limit reached.
  if (y > -1e9 && y < 1e9) {
    int32 t = int32(y);
    if (y > double(t)) ++t;
    return t;
  }
  const double r = std::ceil(y);
  if (!(r > double(INT32_MIN))) return INT32_MIN;  // NaN too
  if (r >= double(INT32_MAX)) return INT32_MAX;
  return int32(r);
}

// Round kinds stored in commands; a negative kind means no rounding and any
// kind above 4 rounds to grid.
enum RoundKind : int {
  kRoundGrid = 0,
  kRoundDown = 1,
  kRoundUp = 2,
  kRoundHalfGrid = 3,
  kRoundDoubleGrid = 4,
};
// v rounded by kind on its magnitude, the sign kept (v unchanged for a
// negative kind). Inline: every command and every size rounds with it,
// mostly to the grid.
inline int32 RoundByKind(int32 v, int kind) {
  if (kind < 0) return v;
  if (kind > 4) kind = kRoundGrid;
  // Worked in 64 bits so that the extreme magnitudes do not overflow.
  const int64 m = v < 0 ? -int64(v) : int64(v);
  int64 r = 0;
  switch (kind) {
    case kRoundGrid: r = ((m + 32) / 64) * 64; break;
    case kRoundDown: r = (m / 64) * 64; break;
    case kRoundUp: r = ((m + 63) / 64) * 64; break;
    case kRoundHalfGrid: r = (m / 64) * 64 + 32; break;
    case kRoundDoubleGrid: r = ((m + 16) / 32) * 32; break;
  }
  if (v < 0) r = -r;
  if (r > INT32_MAX) r = INT32_MAX;
  if (r < -int64(INT32_MAX)) r = -int64(INT32_MAX);
  return int32(r);
}

// Whole pixels of a stem of `width` font units at ppem: the thresholds
// ppm2..ppm5 (all 0: not set) give 1..4 pixels below them, the width
// scaled with integer division otherwise.
int StemPixels(int width, int ppm2, int ppm3, int ppm4, int ppm5, int ppem, int upm);

// A zone edge of `position` font units at ppem, rounded to whole pixels
// from the nearest half pixel away from zero, moved by shift eighths of a
// pixel and rounded to grid again (26.6 result).
int32 ZonePosition(int position, int shift, int ppem, int upm);

}  // namespace tth

// One hinting point.
struct TTH_POINT {
  enum : uint16 {
    kOnCurve = 1,
    kOffCurve = 2,
    kContourStart = 16,
    kPhantom = 17,
  };
  enum : uint16 {
    kTouchedX = 1,
    kTouchedY = 2,
  };

  int32 x = 0;
  int32 y = 0;
  uint16 kind = kOnCurve;
  uint16 touched = 0;

  TTH_POINT() = default;
  TTH_POINT(int32 x26, int32 y26, uint16 k, uint16 t) : x(x26), y(y26), kind(k), touched(t) {}
  // From a point in whole units: each coordinate times 64.
  static TTH_POINT FromInt(IPOINT p, uint16 kind, uint16 touched) {
    return TTH_POINT(p.x * 64, p.y * 64, kind, touched);
  }

  void Assign(const TTH_POINT& o) { *this = o; }
  void Set(int32 nx, int32 ny, uint16 t) {
    x = nx;
    y = ny;
    touched = t;
  }
  IPOINT ToIntPoint() const;
  DPOINT AsDoublePoint() const { return DPOINT(x / 64.0, y / 64.0); }
  void Scale(int from, int to);
  void MoveX(const TTH_POINT& ref, int32 d) { x = ref.x + d; }
  void MoveY(const TTH_POINT& ref, int32 d) { y = ref.y + d; }
  void RoundX(int roundKind);
  void RoundY(int roundKind);
  void RoundGridX() { x = tth::RoundByKind(x, tth::kRoundGrid); }
  void RoundGridY() { y = tth::RoundByKind(y, tth::kRoundGrid); }

  // Interpolation of a coordinate c between two references with current
  // coordinates a and v and unhinted coordinates b and e.
  static int32 Interpolate(int32 c, int32 a, int32 v, int32 b, int32 e);
  // The same, but a coordinate outside the references' unhinted range
  // moves with the reference on its side.
  static int32 ShiftInterpolate(int32 c, int32 a, int32 v, int32 b, int32 e);
};
