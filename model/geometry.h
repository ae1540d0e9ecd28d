// Points and boxes passed around the whole program.
//
// Empty boxes hold (max, max, -max, -max) so that taking the minimum and
// maximum with a first point sets both corners to it. Integer arithmetic
// wraps like the 32-bit and 16-bit machine arithmetic it models.
#pragma once

#include <climits>
#include <cmath>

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
  // Within tolerance of b on both axes.
  bool IsNear(const IPOINT& b, int32 tolerance) const {
    const int64 dx = int64(x) - b.x, dy = int64(y) - b.y;
    return (dx < 0 ? -dx : dx) <= tolerance && (dy < 0 ? -dy : dy) <= tolerance;
  }
  // Both coordinates times k, rounded as ceil(v - 0.5): halves go down.
  IPOINT Scaled(double k) const {
    return IPOINT(int32(std::ceil(x * k - 0.5)), int32(std::ceil(y * k - 0.5)));
  }
  // The unit vector of this direction; (0, 0) for a zero vector.
  struct DPOINT Unit() const;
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
  // The cross product this × b.
  int32 Cross(const SPOINT& b) const { return int32(x) * b.y - int32(y) * b.x; }
  // The sum, each coordinate kept to 16 bits.
  SPOINT Add(const SPOINT& b) const {
    return SPOINT(static_cast<int16>(uint16(x + b.x)), static_cast<int16>(uint16(y + b.y)));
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
  DPOINT& SubtractAssign(const DPOINT& b) {
    x -= b.x;
    y -= b.y;
    return *this;
  }
  // This direction of length 1; (0, 0) for a zero vector.
  DPOINT Unit() const {
    const double d = x * x + y * y;
    if (d == 0) return DPOINT();
    const double l = std::sqrt(d);
    return DPOINT(x / l, y / l);
  }
};

inline DPOINT IPOINT::Unit() const {
  // The squared length in integers, as the tools compute it.
  const int64 d = int64(x) * x + int64(y) * y;
  if (d == 0) return DPOINT();
  const double l = std::sqrt(double(d));
  return DPOINT(x / l, y / l);
}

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
  bool IsEmpty() const { return xmax < xmin || ymax < ymin; }
  // Grows to take in b.
  IRECT& Include(const IRECT& b) {
    if (b.xmin < xmin) xmin = b.xmin;
    if (b.ymin < ymin) ymin = b.ymin;
    if (b.xmax > xmax) xmax = b.xmax;
    if (b.ymax > ymax) ymax = b.ymax;
    return *this;
  }
  // Grows by d on every side (shrinks for a negative d); a box shrunk past
  // nothing becomes the empty box, never an inverted one.
  IRECT& Inflate(int32 d) {
    const int64 x0 = int64(xmin) - d, y0 = int64(ymin) - d, x1 = int64(xmax) + d, y1 = int64(ymax) + d;
    if (x1 < x0 || y1 < y0) {
      SetEmpty();
      return *this;
    }
    auto clamp = [](int64 v) { return int32(v < -INT_MAX ? -INT_MAX : v > INT_MAX ? INT_MAX : v); };
    xmin = clamp(x0), ymin = clamp(y0), xmax = clamp(x1), ymax = clamp(y1);
    return *this;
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
