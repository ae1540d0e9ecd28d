// Points and boxes passed around the whole program.
//
// Empty boxes hold (max, max, -max, -max) so that taking the minimum and
// maximum with a first point sets both corners to it. Integer arithmetic
// wraps like the 32-bit and 16-bit machine arithmetic it models.
#pragma once

#include "model/base.h"

struct IPOINT {
  int32 x = 0;
  int32 y = 0;

  IPOINT() = default;
  IPOINT(int32 px, int32 py) : x(px), y(py) {}

  static IPOINT Subtract(const IPOINT& a, const IPOINT& b) {
    return IPOINT(static_cast<int32>(uint32(a.x) - uint32(b.x)),
                  static_cast<int32>(uint32(a.y) - uint32(b.y)));
  }
  int32 LengthSquared() const {
    return static_cast<int32>(uint32(x) * uint32(x) + uint32(y) * uint32(y));
  }
  static bool LessOrEqual(const IPOINT& a, const IPOINT& b) { return a.x <= b.x && a.y <= b.y; }
};

struct SPOINT {
  int16 x = 0;
  int16 y = 0;

  SPOINT() = default;
  SPOINT(int16 px, int16 py) : x(px), y(py) {}

  void Assign(const SPOINT& p) {
    x = p.x;
    y = p.y;
  }
  // Each difference keeps its low 16 bits.
  static SPOINT Subtract(const SPOINT& a, const SPOINT& b) {
    return SPOINT(static_cast<int16>(uint16(a.x - b.x)), static_cast<int16>(uint16(a.y - b.y)));
  }
  // Widened to 32 bits first; 2 * 32768^2 wraps like 32-bit arithmetic.
  int32 LengthSquared() const {
    return static_cast<int32>(uint32(int32(x) * int32(x)) + uint32(int32(y) * int32(y)));
  }
};

struct DPOINT {
  double x = 0.0;
  double y = 0.0;

  DPOINT() = default;
  DPOINT(double px, double py) : x(px), y(py) {}

  static DPOINT Add(const DPOINT& a, const DPOINT& b) { return DPOINT(a.x + b.x, a.y + b.y); }
  static DPOINT Scale(const DPOINT& p, double s) { return DPOINT(p.x * s, p.y * s); }
  double LengthSquared() const { return x * x + y * y; }
  static DPOINT FromIPOINT(const IPOINT& p) { return DPOINT(double(p.x), double(p.y)); }
};

struct IRECT {
  int32 xmin = 0;
  int32 ymin = 0;
  int32 xmax = 0;
  int32 ymax = 0;

  IRECT() { SetEmpty(); }

  void SetEmpty() {
    xmin = ymin = 0x7FFFFFFF;
    xmax = ymax = -0x7FFFFFFF;
  }
  void Set(int32 x1, int32 y1, int32 x2, int32 y2) {
    if (x1 <= x2) xmin = x1, xmax = x2;
    else xmin = x2, xmax = x1;
    if (y1 <= y2) ymin = y1, ymax = y2;
    else ymin = y2, ymax = y1;
  }
  void FromPoints(const IPOINT& a, const IPOINT& b) {
    xmin = ymin = xmax = ymax = 0;
    Set(a.x, a.y, b.x, b.y);
  }
};

struct SRECT {
  int16 xmin = 0;
  int16 ymin = 0;
  int16 xmax = 0;
  int16 ymax = 0;

  SRECT() { SetEmpty(); }

  void SetEmpty() {
    xmin = ymin = 0x7FFF;
    xmax = ymax = -0x7FFF;
  }
  // Each argument is taken as a signed 16-bit value (40000 becomes -25536).
  void Set(int32 x1, int32 y1, int32 x2, int32 y2) {
    int16 a = static_cast<int16>(uint16(uint32(x1))), b = static_cast<int16>(uint16(uint32(x2)));
    int16 c = static_cast<int16>(uint16(uint32(y1))), d = static_cast<int16>(uint16(uint32(y2)));
    if (a <= b) xmin = a, xmax = b;
    else xmin = b, xmax = a;
    if (c <= d) ymin = c, ymax = d;
    else ymin = d, ymax = c;
  }
};

// qsort comparison for arrays of 32-bit integers: a - b. Where the difference
// would overflow, its sign is kept instead so the order stays right.
inline int CompareInt(const void* a, const void* b) {
  int64 d = int64(*static_cast<const int32*>(a)) - int64(*static_cast<const int32*>(b));
  if (d > INT32_MAX) return INT32_MAX;
  if (d < INT32_MIN) return INT32_MIN;
  return static_cast<int>(d);
}
