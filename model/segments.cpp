// Geometry of the segment records.
#include "model/segments.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <type_traits>

namespace {

inline int32 R(double v) { return RoundInt(v); }
inline IPOINT RoundPoint(const DPOINT& p) { return IPOINT(R(p.x), R(p.y)); }
inline bool Same(const IPOINT& a, const IPOINT& b) { return a.x == b.x && a.y == b.y; }
inline int64 Cross(int64 ax, int64 ay, int64 bx, int64 by) { return ax * by - ay * bx; }
inline int64 Dist2(const IPOINT& a, const IPOINT& b) {
  int64 dx = int64(a.x) - b.x, dy = int64(a.y) - b.y;
  return dx * dx + dy * dy;
}
inline double Lerp(double a, double b, double t) { return a + (b - a) * t; }
// Both limits count as huge, so the test is the same for positive and negative values.
inline bool HugeValue(int32 v) { return v >= kHugeCoordinate || v <= -kHugeCoordinate; }

// Boxes overlap, edges included.
bool Overlap(const IRECT& a, const IRECT& b) {
  return a.xmin <= b.xmax && b.xmin <= a.xmax && a.ymin <= b.ymax && b.ymin <= a.ymax;
}

// Grows the default IRECT point by point, which works only while that default is an inverted box
// that the first point replaces. With n = 0 the default comes back unchanged.
IRECT BoxOf(const IPOINT* p, int n) {
  IRECT r;
  for (int i = 0; i < n; ++i) {
    r.xmin = std::min(r.xmin, p[i].x), r.xmax = std::max(r.xmax, p[i].x);
    r.ymin = std::min(r.ymin, p[i].y), r.ymax = std::max(r.ymax, p[i].y);
  }
  return r;
}

IRECT LineBox(const VECTOR& v) {
  IRECT r;
  r.Set(v.x0, v.y0, v.x1, v.y1);
  return r;
}

// ---- Flattening of a cubic given by integer points -----------------------

// The flattening's rounding of a scaled coordinate: floor((2 v + N^3) /
// (2 N^3)), twiceN3 = 2 N^3, for |v| <= N^3 2^22 (coordinates below 2^21
// in magnitude, as the flattening's are). The numerator is lifted by
// 2^23 * twiceN3, which makes it positive without changing the remainder,
// so that one unsigned division gives the floor; with twiceN3 known when
// compiling the division is a multiplication.
template <typename DIVISOR>
int64 RoundScaled(int64 v, DIVISOR twiceN3) {
  constexpr uint64 kLift = uint64(1) << 23;
  const uint64 d = twiceN3;
  const uint64 lifted = uint64(2 * v + int64(d / 2)) + kLift * d;
  return int64(lifted / d) - int64(kLift);
}

// The walk of FlattenCubic over the steps 1 .. count, for one kind of
// output (points, points with step indexes, or both). The distinct points
// of the walk come one at a time; each is judged when the next one is
// known, so that none is stored. C is the last chosen point (q[0] at
// first), P the point waiting for its successor, and W (with its step) a
// chosen point that waits until the next chosen one shows whether it is
// needed. The state lives in plain locals rather than in lambdas' captures,
// so that the loop keeps it in registers.
template <bool kPoints, bool kParams, typename DIVISOR>
int FlattenWalk(const IPOINT* q, int count, DIVISOR twiceN3, IPOINT* out, PARAMPOINT* pout) {
  const int64 N = count, N3 = N * N * N;
  // Taking the control points relative to q[0] removes the start's Bernstein term and leaves three
  // coefficients per axis. The same offset keeps the scaled values small enough for exact 64-bit
  // sums.
  const int64 ax = int64(q[1].x) - q[0].x, ay = int64(q[1].y) - q[0].y;
  const int64 bx = int64(q[2].x) - q[0].x, by = int64(q[2].y) - q[0].y;
  const int64 cx = int64(q[3].x) - q[0].x, cy = int64(q[3].y) - q[0].y;
  const int64 ox = q[0].x, oy = q[0].y;
  int written = 0;
  auto put = [&](int32 x, int32 y, int stepIndex) {
    if constexpr (kPoints) out[written] = IPOINT(x, y);
    if constexpr (kParams) pout[written].x = x, pout[written].y = y, pout[written].step = stepIndex;
    ++written;
  };
  // The scaled point at step i is a cubic in i with integer coefficients:
  // walked by its forward differences from step 1 on, exactly.
  auto at = [N](int64 i, int64 a, int64 b, int64 c) {
    const int64 u = N - i;
    return 3 * i * u * u * a + 3 * i * i * u * b + i * i * i * c;
  };
  // Four values determine a cubic, so steps 1 to 4 are enough to seed all differences. With a
  // count below 4 some of them lie beyond the curve's end, which does no harm because the
  // polynomial holds there too.
  const int64 x1 = at(1, ax, bx, cx), x2 = at(2, ax, bx, cx), x3 = at(3, ax, bx, cx), x4 = at(4, ax, bx, cx);
  const int64 y1 = at(1, ay, by, cy), y2 = at(2, ay, by, cy), y3 = at(3, ay, by, cy), y4 = at(4, ay, by, cy);
  int64 vx = x1, dx1 = x2 - x1, dx2 = x3 - 2 * x2 + x1;
  const int64 dx3 = x4 - 3 * x3 + 3 * x2 - x1;
  int64 vy = y1, dy1 = y2 - y1, dy2 = y3 - 2 * y2 + y1;
  const int64 dy3 = y4 - 3 * y3 + 3 * y2 - y1;
  const double scale = double(N3);
  // Rounded points are relative to q[0] (exact in int64); the exact ones
  // (u) are relative to q[0] as well.
  int64 cRx = 0, cRy = 0;
  double cUx = 0.0, cUy = 0.0;
  int64 pRx = 0, pRy = 0;
  double pUx = 0.0, pUy = 0.0;
  int stepP = 0;
  bool pending = false;  // P is a point of the walk after q[0]
  int64 wRx = 0, wRy = 0;
  int stepW = 0;
  bool waiting = false;
  // The order of the updates matters: a value takes the old difference before that difference
  // moves on. For the cubes 1, 8, 27, 64 the seeds are 7, 12 and 6; one round gives 8, 19 and 18,
  // the next gives 27. Being in the loop header, the updates also run after a continue.
  for (int i = 1; i <= count; ++i, vx += dx1, dx1 += dx2, dx2 += dx3, vy += dy1, dy1 += dy2, dy2 += dy3) {
    int64 rx, ry;
    if (i == count) {
      // At the last step the scaled value is exactly count^3 times the end, so the end is taken
      // directly and needs no rounding.
      rx = cx, ry = cy;
    } else {
      rx = int64(static_cast<int32>(ox + RoundScaled(vx, twiceN3))) - ox;
      ry = int64(static_cast<int32>(oy + RoundScaled(vy, twiceN3))) - oy;
    }
    // Leading points on the start and repeated points are left out.
    if (rx == pRx && ry == pRy) continue;
    // The unrounded point is kept beside the rounded one, so that a turn of the pixel path can be
    // compared with the turn of the real curve.
    const double qUx = double(vx) / scale, qUy = double(vy) / scale;
    if (pending) {
      const int64 inx = pRx - cRx, iny = pRy - cRy;
      const int64 outx = rx - pRx, outy = ry - pRy;
      // Turn at P between the edge from the last chosen point and the edge to the new point.
      // Rounding makes small stairs whose corners alternate in direction; a corner that turns
      // against the exact points is such a stair and is dropped. A straight run gives 0 and is
      // dropped too, unless the dot product below shows that the path reverses.
      const int64 cr = inx * outy - iny * outx;
      bool keep = false;  // the walk turns here the way the curve does, or turns back
      if (cr != 0) {
        const double cu = (pUx - cUx) * (qUy - pUy) - (pUy - cUy) * (qUx - pUx);
        keep = cu == 0 || (cr > 0) == (cu > 0);
      }
      if (keep || inx * outx + iny * outy < 0) {
        // W is needed unless it lies on the line from q[0] to P.
        if (waiting && wRx * (pRy - wRy) - wRy * (pRx - wRx) != 0)
          put(int32(ox + wRx), int32(oy + wRy), stepW);
        wRx = pRx, wRy = pRy;
        stepW = stepP;
        waiting = true;
        cRx = pRx, cRy = pRy, cUx = pUx, cUy = pUy;
      }
    }
    pRx = rx, pRy = ry, pUx = qUx, pUy = qUy;
    stepP = i;
    pending = true;
  }
  // Nothing left the start, so q[3] equals q[0] as well and there is no point to write.
  if (!pending) return 0;

  if (waiting) {
    // The last waiting point is judged against the end point. Lying on the line from the start is
    // not enough to drop it: with W at (10,0) and the end at (4,0) the path runs out and comes
    // back, the dot product is 10 * -6 < 0, and the tip must stay.
    const bool onLine = wRx * (cy - wRy) - wRy * (cx - wRx) == 0;
    const bool back = wRx * (cx - wRx) + wRy * (cy - wRy) < 0;
    if (!onLine || back) put(int32(ox + wRx), int32(oy + wRy), stepW);
  }
  // The end is stored with step count even if an earlier step already rounded to it, so the last
  // stored step is the divisor that turns steps into parameters.
  put(q[3].x, q[3].y, count);
  return written;
}

// Writes the flattened polyline of the cubic q[0..3] after q[0]; see
// CURVE::Flatten. With params, step indexes are stored too.
int FlattenCubic(const IPOINT* q, int n, IPOINT* out, PARAMPOINT* pout) {
  bool huge = false;
  for (int i = 0; i < 4; ++i) huge = huge || HugeValue(q[i].x) || HugeValue(q[i].y);
  // Sum of the squared lengths of the three control legs, the measure of size from which the step
  // count follows. Huge coordinates skip it, because their squares and the scaled cubic could
  // leave 64 bits.
  const int64 s = huge ? 0 : Dist2(q[1], q[0]) + Dist2(q[2], q[1]) + Dist2(q[3], q[2]);
  if (huge || s <= 1) {
    // The curve becomes one straight step to its end. This slot is written even when the function
    // returns 0 for a closed curve, so the output needs room for one point in any case.
    if (out) out[0] = q[3];
    if (pout) pout[0].x = q[3].x, pout[0].y = q[3].y, pout[0].step = 1;
    return Same(q[3], q[0]) ? 0 : 1;
  }
  int count;
  // Asks, without a root, whether n reaches about 0.75 * sqrt(s); if so the size of the curve
  // decides, otherwise n is the limit. Three legs of 10 give s = 300 and 13 steps; with n = 8 the
  // left side is 113, so 8 steps are taken.
  if (16 * int64(n) * n / 9 >= s) {
    count = s < 12 ? 2 : static_cast<int>(std::ceil(0.75 * std::sqrt(double(s)) - 0.5));
  } else {
    count = n;
  }
  // The walk writes at most one point per step, so this cap is what lets callers use fixed arrays
  // of kMaxFlattenSteps + 2 entries. The lower bound turns an n of 0 into one step and keeps the
  // divisor from being zero.
  if (count > kMaxFlattenSteps) count = kMaxFlattenSteps;
  if (count < 1) count = 1;

  // The points at t = i / count relative to q[0], exactly: scaled by
  // count^3 the Bernstein form has integer coefficients; rounded half up.
  // Curves of some length take the full step count, whose divisor is known
  // when compiling.
  constexpr uint64 kFullTwiceN3 = 2 * uint64(kMaxFlattenSteps) * kMaxFlattenSteps * kMaxFlattenSteps;
  const uint64 twiceN3 = 2 * uint64(count) * uint64(count) * uint64(count);
  const std::integral_constant<uint64, kFullTwiceN3> full;
  if (out && pout)
    return count == kMaxFlattenSteps ? FlattenWalk<true, true>(q, count, full, out, pout)
                                     : FlattenWalk<true, true>(q, count, twiceN3, out, pout);
  if (pout)
    return count == kMaxFlattenSteps ? FlattenWalk<false, true>(q, count, full, out, pout)
                                     : FlattenWalk<false, true>(q, count, twiceN3, out, pout);
  if (out)
    return count == kMaxFlattenSteps ? FlattenWalk<true, false>(q, count, full, out, pout)
                                     : FlattenWalk<true, false>(q, count, twiceN3, out, pout);
  return count == kMaxFlattenSteps ? FlattenWalk<false, false>(q, count, full, out, pout)
                                   : FlattenWalk<false, false>(q, count, twiceN3, out, pout);
}

// Nearest point of a polyline with step indexes to the query; see
// CURVE::HitTestNearest. Returns the parameter (in steps) through *param.
bool NearestOnPolyline(HITTEST* q, const PARAMPOINT* pts, int last, double* param) {
  // Candidates must be below this start value, so a squared distance of 2147483647 or more is not
  // found, and q->best then reports this number.
  double best = 2147483647.0;
  double par = 0.0;
  bool found = false;
  for (int i = 0; i < last; ++i) {
    const PARAMPOINT& P = pts[i];
    const PARAMPOINT& Q = pts[i + 1];
    const int64 px = int64(P.x) - Q.x, py = int64(P.y) - Q.y;
    const int64 qx = int64(q->x) - Q.x, qy = int64(q->y) - Q.y;
    // Projection of the query on the segment, measured back from its end Q. For P = (0,0), Q =
    // (10,0) and query (4,3), g = 60 and h = 100: the foot is 60 % of the way back from Q, and the
    // squared distance is 30 * 30 / 100 = 9.
    const int64 g = qx * px + qy * py;
    const int64 h = px * px + py * py;
    double cand;
    double cpar;
    if (g <= 0) {
      // Past the far end the corner Q is the candidate, except at the end of the polyline. Queries
      // before P are left to the preceding segment, whose Q is this P. A query beyond either open
      // end therefore gets no candidate from that end.
      if (i + 1 == last) continue;
      cand = double(qx * qx + qy * qy);
      cpar = Q.step;
    } else if (g < h) {
      const double cr = double(Cross(px, py, qx, qy));
      // Rounded to a whole number, halves downward, like the whole squared distances of the
      // corners. With the strict comparison below, the earlier segment wins a tie.
      cand = std::ceil(cr * cr / double(h) - 0.5);
      cpar = Q.step - double(Q.step - P.step) * double(g) / double(h);
    } else {
      continue;
    }
    if (cand < best) {
      best = cand;
      par = cpar;
      // From here on the counter holds the index of the winning segment, replacing the count that
      // was there.
      q->counter = i;
      found = true;
    }
  }
  q->best = best;
  *param = par;
  return found;
}

template <class Seg>
int HitTestNearestOf(const Seg& seg, HITTEST* q, const PARAMPOINT* pts, int last) {
  double par = 0.0;
  if (last <= 0 || !NearestOnPolyline(q, pts, last, &par)) return 0;
  const double lastStep = pts[last].step;
  // Steps become a parameter in 0 .. 1 by way of the last step. The foot is then taken on the
  // segment itself, while q->best remains the distance to the polyline, so the two can differ
  // slightly.
  q->t = lastStep > 0 ? par / lastStep : 0.0;
  q->foot = seg.PointAt(q->t);
  return q->best <= q->tolerance2 ? 1 : 0;
}

// A segment's hit test: nothing outside its control box grown by the
// tolerance, else the nearest point of its flattened polyline.
template <class Seg>
int HitTestOf(const Seg& seg, HITTEST* q, int n) {
  // Two query fields must agree: tolerance grows the box here, while tolerance2 is compared with
  // the squared distance at the end. The 64-bit tolerance keeps the grown box edges from
  // overflowing.
  ++q->counter;
  const IRECT box = seg.ControlBox();
  const int64 tol = q->tolerance;
  if (q->x < box.xmin - tol || q->x > box.xmax + tol || q->y < box.ymin - tol || q->y > box.ymax + tol)
    return 0;
  PARAMPOINT pts[kMaxFlattenSteps + 2];
  // FlattenWithParams stores from index 1 on, so the start point with step 0 has to be supplied
  // here. Its result k is then also the index of the last valid entry.
  pts[0].x = seg.p0.x, pts[0].y = seg.p0.y, pts[0].step = 0;
  const int k = seg.FlattenWithParams(pts, n);
  return seg.HitTestNearest(q, pts, k);
}

}  // namespace

// ---------------------------------------------------------------------------
// Solvers and small helpers.

int SolveQuadratic(double a, double b, double c, double* roots) {
  if (a != 0) {
    // Uses the centre e and the squared half distance d between the roots: for t^2 - 3t + 2, e =
    // 1.5 and d = 0.25 give 1 and 2. A double root is reported once.
    const double e = -b / (2 * a);
    const double d = e * e - c / a;
    if (d > 0) {
      const double r = std::sqrt(d);
      roots[0] = e - r;
      roots[1] = e + r;
      if (roots[0] > roots[1]) std::swap(roots[0], roots[1]);
      return 2;
    }
    if (d == 0) {
      roots[0] = e;
      return 1;
    }
    return 0;
  }
  // Without a square term the equation is linear. If b is 0 too, the answer is 0 roots, even when
  // c is 0 and every value would solve it.
  if (b != 0) {
    roots[0] = -c / b;
    return 1;
  }
  return 0;
}

int SolveQuadraticInUnit(double a, double b, double c, double* roots) {
  int n = SolveQuadratic(a, b, c, roots);
  // Both limits belong to the range. The upper root is tested first, then a bad lower root is
  // replaced by the upper one: -0.5 and 0.25 become the single root 0.25. The array needs two
  // slots even if fewer roots are returned.
  if (n == 2 && (roots[1] < 0 || roots[1] > 1)) n = 1;
  if (n >= 1 && (roots[0] < 0 || roots[0] > 1)) {
    if (n == 2) roots[0] = roots[1];
    --n;
  }
  return n;
}

int IsHuge(const IPOINT& p) { return HugeValue(p.x) || HugeValue(p.y) ? 1 : 0; }

IPOINT ScalePoint(const IPOINT& p, int32 f) {
  // Multiplying as unsigned makes an overflow wrap, where the signed product would be undefined.
  return IPOINT(static_cast<int32>(uint32(p.x) * uint32(f)), static_cast<int32>(uint32(p.y) * uint32(f)));
}

SPOINT ScalePoint(const SPOINT& p, double f) { return SPOINT(RoundShort(p.x * f), RoundShort(p.y * f)); }

int32 SafeDivide(int32 a, int32 b) {
  if (b == 0) return 0;
  if (b == -1) return static_cast<int32>(0u - uint32(a));  // INT_MIN / -1 wraps
  return a / b;
}

SRECT SRectFromPoints(const SPOINT& a, const SPOINT& b) {
  SRECT r;
  r.Set(a.x, a.y, b.x, b.y);
  return r;
}

void SRectUnion(SRECT* box, const SRECT& o) {
  box->xmin = std::min(box->xmin, o.xmin), box->ymin = std::min(box->ymin, o.ymin);
  box->xmax = std::max(box->xmax, o.xmax), box->ymax = std::max(box->ymax, o.ymax);
}

IRECT SRectToIRECT(const SRECT& r) {
  IRECT i;
  i.Set(r.xmin, r.ymin, r.xmax, r.ymax);
  return i;
}

void AndBytes(uint8* dst, const uint8* src, int n) {
  for (int i = 0; i < n; ++i) dst[i] &= src[i];
}
void OrBytes(uint8* dst, const uint8* src, int n) {
  for (int i = 0; i < n; ++i) dst[i] |= src[i];
}
void XorBytes(uint8* dst, const uint8* src, int n) {
  for (int i = 0; i < n; ++i) dst[i] ^= src[i];
}

// ---------------------------------------------------------------------------
// VECTOR

DPOINT VECTOR::PointAt(double t) const {
  return DPOINT(x0 * (1 - t) + x1 * t, y0 * (1 - t) + y1 * t);
}

// Turns the direction (dx, dy) into (dy, -dx): a segment running along +x has the normal (0, -1).
// A segment of zero length returns the default DPOINT rather than dividing by zero, so callers
// must expect a result that is no unit vector.
DPOINT VECTOR::UnitNormal() const {
  const double dx = double(x1) - x0, dy = double(y1) - y0;
  const double len = std::sqrt(dx * dx + dy * dy);
  if (len == 0) return DPOINT();
  return DPOINT(dy / len, -dx / len);
}

double VECTOR::ParamOfPoint(const DPOINT& q) const {
  const double dx = double(x1) - x0, dy = double(y1) - y0;
  const double len = std::sqrt(dx * dx + dy * dy);
  if (len == 0) return 0.0;
  // A ratio of distances without a sign, valid for points on the segment. A point behind the start
  // would also give a positive value.
  return std::sqrt((q.x - x0) * (q.x - x0) + (q.y - y0) * (q.y - y0)) / len;
}

int VECTOR::XAtY(int32 y, int32* x) const {
  // The end points are answered first, which gives their x without rounding and lets a horizontal
  // segment answer x0 at its own y.
  if (y == y0) return *x = x0, 1;
  if (y == y1) return *x = x1, 1;
  if (y0 == y1) return 0;
  // Working from the lower end makes a segment and its reverse round to the same x, so shared
  // edges agree whichever way they are drawn.
  const bool firstLow = y0 < y1;
  const int32 xl = firstLow ? x0 : x1, yl = firstLow ? y0 : y1;
  const int32 xh = firstLow ? x1 : x0, yh = firstLow ? y1 : y0;
  if (y < yl || y > yh) return 0;
  *x = xl + R(double(int64(xh) - xl) * double(int64(y) - yl) / double(int64(yh) - yl));
  return 1;
}

int VECTOR::Intersect(const VECTOR& o, DPOINT* out) const {
  if (!Overlap(LineBox(*this), LineBox(o))) return 0;
  // this: p + s r, other: q + u w
  const int64 rx = int64(x1) - x0, ry = int64(y1) - y0;
  const int64 wx = int64(o.x1) - o.x0, wy = int64(o.y1) - o.y0;
  const int64 den = Cross(rx, ry, wx, wy);
  if (den == 0) return 0;  // parallel segments never cross
  const int64 qpx = int64(o.x0) - x0, qpy = int64(o.y0) - y0;
  // Both parameters stay fractions over den, so the range test is done in integers and needs no
  // tolerance. For (0,0)-(10,0) and (5,-5)-(5,5), den = 100 and both numerators are 50, which
  // gives (5,0). Touching at an end counts as crossing.
  int64 sn = Cross(qpx, qpy, wx, wy);
  int64 un = Cross(qpx, qpy, rx, ry);
  int64 d = den;
  // A negative denominator flips all three signs, so that one pair of comparisons with 0 and d
  // serves both orientations.
  if (d < 0) d = -d, sn = -sn, un = -un;
  if (sn < 0 || sn > d || un < 0 || un > d) return 0;
  if (out) {
    const double s = double(sn) / double(d);
    *out = DPOINT(x0 + rx * s, y0 + ry * s);
  }
  return 1;
}

int VECTOR::HitTest(HITTEST* q) const {
  ++q->counter;
  const int64 dx = int64(x1) - x0, dy = int64(y1) - y0;
  const int64 a = dx * (int64(q->x) - x0) + dy * (int64(q->y) - y0);
  const int64 len2 = dx * dx + dy * dy;
  // The foot must lie strictly between the ends, so a query level with an end misses, as does any
  // query on a segment of zero length. In that case t, foot and best keep their old values.
  if (!(0 < a && a < len2)) return 0;
  q->t = double(a) / double(len2);
  q->foot = PointAt(q->t);
  const double ex = q->x - q->foot.x, ey = q->y - q->foot.y;
  q->best = ex * ex + ey * ey;
  return q->best <= q->tolerance2 ? 1 : 0;
}

int VECTOR::IsHuge() const {
  return HugeValue(x0) || HugeValue(y0) || HugeValue(x1) || HugeValue(y1) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// CURVE

DPOINT CURVE::PointAt(double t) const { return DPOINT(X(t), Y(t)); }

double CURVE::X(double t) const {
  const double u = 1 - t;
  return u * u * u * p0.x + 3 * t * u * u * p1.x + 3 * t * t * u * p2.x + t * t * t * p3.x;
}

double CURVE::Y(double t) const {
  const double u = 1 - t;
  return u * u * u * p0.y + 3 * t * u * u * p1.y + 3 * t * t * u * p2.y + t * t * t * p3.y;
}

namespace {

// Blossom of the cubic: de Casteljau with a different parameter per level.
DPOINT Blossom(const CURVE& c, double a, double b, double d) {
  auto l = [](const IPOINT& p, const IPOINT& q, double t) {
    return DPOINT(Lerp(p.x, q.x, t), Lerp(p.y, q.y, t));
  };
  auto ld = [](const DPOINT& p, const DPOINT& q, double t) {
    return DPOINT(Lerp(p.x, q.x, t), Lerp(p.y, q.y, t));
  };
  // With three equal parameters this is the curve point itself. The piece from s to e has the
  // controls (s,s,e) and (s,e,e), which is how Head, Tail and Piece obtain their handles.
  DPOINT q0 = l(c.p0, c.p1, a), q1 = l(c.p1, c.p2, a), q2 = l(c.p2, c.p3, a);
  DPOINT r0 = ld(q0, q1, b), r1 = ld(q1, q2, b);
  return ld(r0, r1, d);
}

// A control point as its rounded end point plus its rounded handle.
IPOINT Handle(const IPOINT& endRounded, const DPOINT& end, const DPOINT& control) {
  // Rounding the handle by itself preserves its length and direction better than rounding the
  // control point: an end at 10.4 and a control at 13.6 give 10 + 3 = 13, not 14.
  return IPOINT(endRounded.x + R(control.x - end.x), endRounded.y + R(control.y - end.y));
}

}  // namespace

// The old start is kept exactly, and the new end is the rounded PointAt(t). Tail rounds the same
// point for its start, so for t inside 0 .. 1 the two halves join without a gap.
CURVE CURVE::Head(double t) const {
  if (t <= 0) return CURVE(p0, p0, p0, p0);
  const DPOINT c1 = Blossom(*this, 0, 0, t);  // lerp(p0, p1, t)
  const DPOINT c2 = Blossom(*this, 0, t, t);
  const DPOINT e = PointAt(t);
  const IPOINT er = RoundPoint(e);
  return CURVE(p0, RoundPoint(c1), Handle(er, e, c2), er);
}

CURVE CURVE::Tail(double t) const {
  if (t >= 1) return CURVE(p3, p3, p3, p3);
  const DPOINT c1 = Blossom(*this, t, t, 1);
  const DPOINT c2 = Blossom(*this, t, 1, 1);  // lerp(p2, p3, t)
  const DPOINT e = PointAt(t);
  const IPOINT er = RoundPoint(e);
  return CURVE(er, Handle(er, e, c1), RoundPoint(c2), p3);
}

// With t1 > t2 the same formulas yield the piece running backwards. Neighbouring pieces that share
// a parameter share the rounded point there as well. Equal parameters collapse to a single point.
CURVE CURVE::Piece(double t1, double t2) const {
  if (t1 == t2) {
    const IPOINT r = RoundPoint(PointAt(t1));
    return CURVE(r, r, r, r);
  }
  const DPOINT a = PointAt(t1), b = PointAt(t2);
  const IPOINT ar = RoundPoint(a), br = RoundPoint(b);
  return CURVE(ar, Handle(ar, a, Blossom(*this, t1, t1, t2)), Handle(br, b, Blossom(*this, t1, t2, t2)),
               br);
}

IRECT CURVE::ControlBox() const {
  const IPOINT p[4] = {p0, p1, p2, p3};
  return BoxOf(p, 4);
}

IRECT CURVE::ExactBounds() const {
  IRECT r;
  r.Set(p0.x, p0.y, p3.x, p3.y);
  auto axis = [&](int32 a, int32 b, int32 c, int32 d, int32* lo, int32* hi, bool isX) {
    // A curve stays within the hull of its control points, so if both handles lie between the ends
    // on this axis, the box of the ends is already right and no equation is solved.
    if (b >= *lo && b <= *hi && c >= *lo && c <= *hi) return;
    double roots[2];
    // The derivative divided by 3. For 0, 10, 10, 0 it is -20t + 10, so the extreme is at t = 0.5
    // with value 7.5, and rounding outward makes the upper bound 8.
    const int n = SolveQuadraticInUnit(-double(a) + 3.0 * b - 3.0 * c + d, 2.0 * a - 4.0 * b + 2.0 * c,
                                       double(b) - a, roots);
    for (int i = 0; i < n; ++i) {
      const double v = isX ? X(roots[i]) : Y(roots[i]);
      if (v < *lo) *lo = static_cast<int32>(std::floor(v));
      if (v > *hi) *hi = static_cast<int32>(std::ceil(v));
    }
  };
  axis(p0.x, p1.x, p2.x, p3.x, &r.xmin, &r.xmax, true);
  axis(p0.y, p1.y, p2.y, p3.y, &r.ymin, &r.ymax, false);
  return r;
}

void CURVE::InflectionCoefficients(double* A, double* B, double* C) const {
  const double ux = double(p1.x) - p0.x, uy = double(p1.y) - p0.y;
  const double vx = double(p2.x) - p1.x, vy = double(p2.y) - p1.y;
  const double wx = double(p3.x) - p2.x, wy = double(p3.y) - p2.y;
  // Here a and b are the second and third differences of the control points. The curvature's sign
  // follows A t^2 - B t + C, so inflections lie at the roots of that expression; mind the minus
  // before B.
  const double ax = vx - ux, ay = vy - uy;
  const double bx = wx - vx - ax, by = wy - vy - ay;
  *A = ax * by - ay * bx;
  *B = bx * uy - by * ux;
  *C = ux * ay - uy * ax;
}

CURVE::Reduction CURVE::ReduceFrom(const IPOINT& from) const {
  // The point compared is the caller's, which need not be p0. The exact test for zero below works
  // because the three coefficients vanish together just when all control legs are parallel, that
  // is, when the control points lie on one line.
  if (Same(p1, from) && Same(p2, from) && Same(p3, from)) return kCurveStays;
  double A, B, C;
  InflectionCoefficients(&A, &B, &C);
  return A == 0 && B == 0 && C == 0 ? kCurveStraight : kCurveBends;
}

IPOINT CURVE::StartTangent() const {
  // A handle that coincides with the start has no direction, so the next distinct point supplies
  // it. A zero result means that all four points coincide.
  for (const IPOINT* p : {&p1, &p2, &p3})
    if (!Same(*p, p0)) return IPOINT::Subtract(*p, p0);
  return IPOINT();
}

IPOINT CURVE::EndTangent() const {
  // Points from p3 back into the curve, against the direction of travel. RoundHandles relies on
  // this sign.
  for (const IPOINT* p : {&p2, &p1, &p0})
    if (!Same(*p, p3)) return IPOINT::Subtract(*p, p3);
  return IPOINT();
}

DPOINT CURVE::UnitNormal(double t) const {
  const double u = 1 - t;
  // Weights of the derivative without its factor 3, which normalising would cancel. If p1 equals
  // p0 the derivative at t = 0 is zero and so is the result, although StartTangent still finds a
  // direction.
  const double a = -u * u, b = u * (1 - 3 * t), c = t * (2 - 3 * t), d = t * t;
  const double dx = a * p0.x + b * p1.x + c * p2.x + d * p3.x;
  const double dy = a * p0.y + b * p1.y + c * p2.y + d * p3.y;
  const double len = std::sqrt(dx * dx + dy * dy);
  if (len == 0) return DPOINT();
  return DPOINT(dy / len, -dx / len);
}

double CURVE::Length(int n) const {
  if (n < 2) n = 2;
  // Simpson's rule needs an even number of intervals, so 5 becomes 6. The end speeds count once
  // and the inner ones 4 and 2 in turn. Points 0, 10, 20, 30 on a line have constant speed 30:
  // with n = 2 the sum is 180, and 180 * 0.5 / 3 = 30.
  if (n & 1) ++n;
  // Speed |B'(t)| from the derivative's coefficients: B'(t) = 3(A t^2 + B t + C).
  const double Ax = -double(p0.x) + 3.0 * p1.x - 3.0 * p2.x + p3.x;
  const double Ay = -double(p0.y) + 3.0 * p1.y - 3.0 * p2.y + p3.y;
  const double Bx = 2.0 * (double(p0.x) - 2.0 * p1.x + p2.x);
  const double By = 2.0 * (double(p0.y) - 2.0 * p1.y + p2.y);
  const double Cx = double(p1.x) - p0.x, Cy = double(p1.y) - p0.y;
  auto speed = [&](double t) {
    const double x = 3 * ((Ax * t + Bx) * t + Cx), y = 3 * ((Ay * t + By) * t + Cy);
    return std::sqrt(x * x + y * y);
  };
  const double h = 1.0 / n;
  double sum = speed(0) + speed(1);
  for (int i = 1; i < n; ++i) sum += (i & 1 ? 4 : 2) * speed(i * h);
  return sum * h / 3;
}

int CURVE::IsHuge() const {
  // The :: is required, since inside the class the member of the same name hides the free
  // function.
  return ::IsHuge(p0) || ::IsHuge(p1) || ::IsHuge(p2) || ::IsHuge(p3) ? 1 : 0;
}

int CURVE::Flatten(IPOINT* out, int n) const {
  const IPOINT q[4] = {p0, p1, p2, p3};
  return FlattenCubic(q, n, out, nullptr);
}

// Leaves out[0] to the caller, who must store the start point with step 0 before passing the array
// on to HitTestNearest.
int CURVE::FlattenWithParams(PARAMPOINT* out, int n) const {
  const IPOINT q[4] = {p0, p1, p2, p3};
  return FlattenCubic(q, n, nullptr, out + 1);
}

int CURVE::HitTestNearest(HITTEST* q, const PARAMPOINT* pts, int last) const {
  return HitTestNearestOf(*this, q, pts, last);
}

int CURVE::HitTest(HITTEST* q, int n) const { return HitTestOf(*this, q, n); }

// Cuts the curve where x or y turns and hands out the parameter ranges in order. The ranges join
// and cover 0 .. 1; without a split there is one call with the whole curve.
void CURVE::FindExtremes(const PIECE_CALLBACK& callback, int flags) const {
  double roots[4];
  int n = 0;
  auto collect = [&](double a, double b, double c, double d) {
    // Roots of the second axis are appended behind those of the first. At most two come from
    // either, which fills the four slots; the sort below then merges both axes into curve order.
    n += SolveQuadraticInUnit(d - 3 * c + 3 * b - a, 2 * (c - 2 * b + a), b - a, roots + n);
  };
  if (flags & kExtremesX) collect(p0.x, p1.x, p2.x, p3.x);
  if (flags & kExtremesY) collect(p0.y, p1.y, p2.y, p3.y);
  std::sort(roots, roots + n);
  while (n > 0 && Same(RoundPoint(PointAt(roots[n - 1])), p3)) --n;
  struct Split {
    double t;
    IPOINT p;
  };
  Split splits[4];
  int ns = 0;
  IPOINT start = p0;
  // Splits are compared after rounding, because a piece whose ends fall on the same point would be
  // empty. Splits that round onto the end were removed above for the same reason.
  for (int i = 0; i < n; ++i) {
    const IPOINT p = RoundPoint(PointAt(roots[i]));
    if (Same(p, start)) continue;  // the piece grows
    splits[ns++] = Split{roots[i], p};
    start = p;
  }
  if (flags & kExtremesJoinShort) {
    Split kept[4];
    int nk = 0;
    IPOINT from = p0;
    for (int i = 0; i < ns; ++i) {
      Split e = splits[i];
      // Distances are squared, so 800 means a little over 28 units. A split this close to the last
      // kept one, or to the start, is dropped.
      if (Dist2(e.p, from) < 800) continue;
      bool toEnd = false;
      for (;;) {
        // Moves the split along a cluster of near neighbours and keeps the last of them. Splits at
        // x = 100, 110 and 200 on a line become 110 and 200. Since i advances here, the merged
        // ones are not visited again.
        if (i + 1 < ns) {
          if (Dist2(splits[i + 1].p, e.p) >= 800) break;
          e = splits[++i];
        } else {
          toEnd = Dist2(p3, e.p) < 800;
          break;
        }
      }
      if (toEnd) break;  // the split moved onto the end: no split
      kept[nk++] = e;
      from = e.p;
    }
    std::copy(kept, kept + nk, splits);
    ns = nk;
  }
  double t0 = 0;
  for (int i = 0; i < ns; ++i) {
    callback(t0, splits[i].t);
    t0 = splits[i].t;
  }
  callback(t0, 1.0);
}

void CURVE::SplitAtLine(const PIECE_CALLBACK& callback, const VECTOR& line, int n) const {
  if (!Overlap(LineBox(line), ControlBox())) {
    callback(0.0, 1.0);
    return;
  }
  PARAMPOINT pts[kMaxFlattenSteps + 2];
  pts[0].x = p0.x, pts[0].y = p0.y, pts[0].step = 0;
  const int k = FlattenWithParams(pts, n);
  // The last stored step stands for t = 1. An empty polyline uses 1 just to have a valid divisor.
  const double last = k > 0 ? pts[k].step : 1;
  double prev = 0.0;
  for (int i = 0; i < k; ++i) {
    VECTOR piece(pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y);
    DPOINT x;
    if (!piece.Intersect(line, &x)) continue;
    const IPOINT X = RoundPoint(x);
    double ta = pts[i].step / last, tb = pts[i + 1].step / last;
    // The crossing was found on the chord, so its parameter is searched on the curve: the farther
    // end of the range moves to the middle until one end rounds to the crossing. Ten halvings
    // limit the work and narrow the range to 1/1024 of its width.
    for (int h = 0; h < 10; ++h) {
      const IPOINT a = RoundPoint(PointAt(ta)), b = RoundPoint(PointAt(tb));
      if (Same(a, X) || Same(b, X)) break;
      const double mid = (ta + tb) / 2;
      if (Dist2(a, X) >= Dist2(b, X)) ta = mid;
      else tb = mid;
    }
    const double t = (ta + tb) / 2;
    callback(prev, t);
    prev = t;
  }
  // Closes the last range, and reports the whole curve if the boxes overlapped but nothing
  // crossed. It is skipped when the last crossing was at 1.
  if (prev < 1.0) callback(prev, 1.0);
}

int CURVE::RoundHandles() {
  const IPOINT T0 = StartTangent(), T1 = EndTangent();
  const double cx = double(p3.x) - p0.x, cy = double(p3.y) - p0.y;
  const double den = double(Cross(T0.x, T0.y, T1.x, T1.y));
  if (den == 0) return 0;
  // Solves p0 + s T0 = p3 + r T1 for the crossing of the two end tangents; parallel tangents have
  // none. The handles are then put at 0.55197 of the way to it: from (0,0) going up and into
  // (100,100) from the left, the crossing is (0,100) and the handles become (0,55) and (45,100).
  const double s = (cx * T1.y - cy * T1.x) / den;
  const double r = -(T0.x * cy - T0.y * cx) / den;
  const double k = 0.55197;
  // The crossing must lie ahead along both handles, otherwise a handle would reverse its
  // direction.
  if (s * k <= 0 || r * k <= 0) return 0;
  const DPOINT n1(p0.x + k * s * T0.x, p0.y + k * s * T0.y);
  const DPOINT n2(p3.x + k * r * T1.x, p3.y + k * r * T1.y);
  const double mx = (double(p1.x) + p2.x) - (n1.x + n2.x);
  const double my = (double(p1.y) + p2.y) - (n1.y + n2.y);
  // Gives up when the combined shift of the two handles, times 1.5, exceeds the chord. The control
  // points are untouched on every return of 0.
  if (cx * cx + cy * cy < 2.25 * (mx * mx + my * my)) return 0;
  p1 = RoundPoint(n1);
  p2 = RoundPoint(n2);
  return 1;
}

// ---------------------------------------------------------------------------
// SHORTSPLINE

DPOINT SHORTSPLINE::PointAt(double t) const {
  const double u = 1 - t;
  return DPOINT(u * u * p0.x + 2 * t * u * p1.x + t * t * p2.x, u * u * p0.y + 2 * t * u * p1.y + t * t * p2.y);
}

SHORTSPLINE SHORTSPLINE::Head(double t) const {
  return SHORTSPLINE(p0, IPOINT(R(Lerp(p0.x, p1.x, t)), R(Lerp(p0.y, p1.y, t))), RoundPoint(PointAt(t)));
}

SHORTSPLINE SHORTSPLINE::Tail(double t) const {
  return SHORTSPLINE(RoundPoint(PointAt(t)), IPOINT(R(Lerp(p1.x, p2.x, t)), R(Lerp(p1.y, p2.y, t))), p2);
}

// Cuts the end off first and then the start, whose parameter has to be rescaled to the shortened
// curve: 0.25 .. 0.75 takes the head at 0.75 and its tail at 1/3. Swapping the end points
// afterwards reverses a quadratic completely, as its single control point serves both directions.
SHORTSPLINE SHORTSPLINE::Piece(double t1, double t2) const {
  const bool swapped = t1 > t2;
  if (swapped) std::swap(t1, t2);
  SHORTSPLINE r = Head(t2);
  // At t2 = 0 the head is already a single point, and the division must not be made.
  if (t2 != 0) r = r.Tail(t1 / t2);
  if (swapped) std::swap(r.p0, r.p2);
  return r;
}

IRECT SHORTSPLINE::ControlBox() const {
  const IPOINT p[3] = {p0, p1, p2};
  return BoxOf(p, 3);
}

DPOINT SHORTSPLINE::UnitNormal(double t) const {
  // Half the derivative, blended from the two control legs; the factor 2 does not matter for a
  // unit vector.
  const double dx = (1 - t) * (double(p1.x) - p0.x) + t * (double(p2.x) - p1.x);
  const double dy = (1 - t) * (double(p1.y) - p0.y) + t * (double(p2.y) - p1.y);
  const double len = std::sqrt(dx * dx + dy * dy);
  if (len == 0) return DPOINT();
  return DPOINT(dy / len, -dx / len);
}

int SHORTSPLINE::IsHuge() const { return ::IsHuge(p0) || ::IsHuge(p1) || ::IsHuge(p2) ? 1 : 0; }

namespace {

// The cubic of a quadratic: controls (p0 + 2 p1) / 3 and (p2 + 2 p1) / 3.
void ToCubic(const IPOINT& a, const IPOINT& b, const IPOINT& c, IPOINT* q) {
  q[0] = a;
  // The sums are formed in 64 bits because three times a coordinate may not fit in 32. The
  // division drops the fraction toward zero: 0, 30, 60 gives the controls 20 and 40.
  q[1] = IPOINT(static_cast<int32>((int64(a.x) + 2 * int64(b.x)) / 3),
                static_cast<int32>((int64(a.y) + 2 * int64(b.y)) / 3));
  q[2] = IPOINT(static_cast<int32>((int64(c.x) + 2 * int64(b.x)) / 3),
                static_cast<int32>((int64(c.y) + 2 * int64(b.y)) / 3));
  q[3] = c;
}

}  // namespace

int SHORTSPLINE::Flatten(IPOINT* out, int n) const {
  IPOINT q[4];
  // The output is in half the stored units, and the halving drops fractions toward zero, so 7
  // becomes 3 and -7 becomes -3. FlattenWithParams keeps the stored units, so points from the two
  // functions must not be mixed.
  ToCubic(IPOINT(p0.x / 2, p0.y / 2), IPOINT(p1.x / 2, p1.y / 2), IPOINT(p2.x / 2, p2.y / 2), q);
  return FlattenCubic(q, n, out, nullptr);
}

int SHORTSPLINE::FlattenWithParams(PARAMPOINT* out, int n) const {
  IPOINT q[4];
  ToCubic(p0, p1, p2, q);
  return FlattenCubic(q, n, nullptr, out + 1);
}

int SHORTSPLINE::HitTestNearest(HITTEST* q, const PARAMPOINT* pts, int last) const {
  return HitTestNearestOf(*this, q, pts, last);
}

int SHORTSPLINE::HitTest(HITTEST* q, int n) const { return HitTestOf(*this, q, n); }

void SHORTSPLINE::SplitAtLine(const PIECE_CALLBACK& callback, const VECTOR& line, int n) const {
  // The line arrives in the halved units that Flatten produces and is doubled to match the stored
  // points. The callback receives parameters, which do not depend on the unit.
  const VECTOR d(2 * line.x0, 2 * line.y0, 2 * line.x1, 2 * line.y1);
  if (!Overlap(LineBox(d), ControlBox())) {
    callback(0.0, 1.0);
    return;
  }
  PARAMPOINT pts[kMaxFlattenSteps + 2];
  pts[0].x = p0.x, pts[0].y = p0.y, pts[0].step = 0;
  const int k = FlattenWithParams(pts, n);
  const double last = k > 0 ? pts[k].step : 1;
  double prev = 0.0;
  for (int i = 0; i < k; ++i) {
    VECTOR piece(pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y);
    DPOINT x;
    if (!piece.Intersect(d, &x)) continue;
    const double f = piece.ParamOfPoint(x);
    // The position within the chord is carried over linearly to the steps, without the search that
    // CURVE makes: halfway along a chord from step 3 to step 5, with 8 as the last step, t is 4 /
    // 8 = 0.5.
    const double t = (pts[i].step + f * (pts[i + 1].step - pts[i].step)) / last;
    callback(prev, t);
    prev = t;
  }
  if (prev < 1.0) callback(prev, 1.0);
}
