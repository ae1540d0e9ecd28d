// Cubic curves to quadratic splines: the attempts, their acceptance test and
// the order in which they are tried.
#include "outline/cubic2quad.h"

#include <cmath>
#include <cstdlib>

namespace {

// Zero-handle curves are halved until a piece is small; the halves shrink,
// but rounding can keep a tiny curve from shrinking further, so the halving
// is bounded.
constexpr int kMaxHalvings = 40;

// About 1.41 units as a plain distance.
constexpr double kLimit = 2.0;  // squared distance accepted between the curves

inline IPOINT Rnd(const DPOINT& p) { return IPOINT(RoundInt(p.x), RoundInt(p.y)); }
inline DPOINT D(const IPOINT& p) { return DPOINT(p.x, p.y); }
inline bool Same(const IPOINT& a, const IPOINT& b) { return a.x == b.x && a.y == b.y; }
inline double Cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }
inline double Len2(double x, double y) { return x * x + y * y; }

// Blossom of the cubic in doubles: B(a, b, c).
DPOINT Blossom(const CURVE& c, double a, double b, double d) {
  // Each argument drives one round of interpolation. Three equal arguments t give the curve point
  // at t; mixing t1 and t2 gives the inner control points of the part between them.
  auto l = [](double p, double q, double t) { return p + (q - p) * t; };
  const double x01 = l(c.p0.x, c.p1.x, a), y01 = l(c.p0.y, c.p1.y, a);
  const double x12 = l(c.p1.x, c.p2.x, a), y12 = l(c.p1.y, c.p2.y, a);
  const double x23 = l(c.p2.x, c.p3.x, a), y23 = l(c.p2.y, c.p3.y, a);
  const double xa = l(x01, x12, b), ya = l(y01, y12, b);
  const double xb = l(x12, x23, b), yb = l(y12, y23, b);
  return DPOINT(l(xa, xb, d), l(ya, yb, d));
}

DPOINT PointAt(const CURVE& c, double t) {
  const double s = 1 - t;
  const double b0 = s * s * s, b1 = 3 * t * s * s, b2 = 3 * t * t * s, b3 = t * t * t;
  return DPOINT(b0 * c.p0.x + b1 * c.p1.x + b2 * c.p2.x + b3 * c.p3.x,
                b0 * c.p0.y + b1 * c.p1.y + b2 * c.p2.y + b3 * c.p3.y);
}

// The polynomial coefficients' cross products x = e x f, y = d x f, z = d x e.
void Coefficients(const CURVE& c, double* x, double* y, double* z) {
  // d, e and f are the first, second and third differences of the control points, so the curve is
  // p0 + 3dt + 3et² + ft³.
  const double dx = double(c.p1.x) - c.p0.x, dy = double(c.p1.y) - c.p0.y;
  const double ex = double(c.p2.x) - 2.0 * c.p1.x + c.p0.x;
  const double ey = double(c.p2.y) - 2.0 * c.p1.y + c.p0.y;
  const double fx = double(c.p3.x) - 3.0 * c.p2.x + 3.0 * c.p1.x - c.p0.x;
  const double fy = double(c.p3.y) - 3.0 * c.p2.y + 3.0 * c.p1.y - c.p0.y;
  *x = Cross(ex, ey, fx, fy);
  *y = Cross(dx, dy, fx, fy);
  *z = Cross(dx, dy, ex, ey);
}

bool IsPoint(const CURVE& c) {
  return Same(c.p0, c.p1) && Same(c.p0, c.p2) && Same(c.p0, c.p3);
}

// Whether a within one unit of b in both x and y.
bool Near1(const IPOINT& a, const IPOINT& b) {
  // Widened so that the difference of two far apart ints cannot overflow.
  return std::abs(int64(a.x) - b.x) <= 1 && std::abs(int64(a.y) - b.y) <= 1;
}

// p + rnd(f * (q - p)): a point on the way from p towards q, the offset rounded.
IPOINT Towards(const IPOINT& p, const IPOINT& q, double f) {
  // From (10,0) towards (20,0) with f = 0.7546 the offset 7.546 rounds to 8, giving (18,0).
  return IPOINT(p.x + RoundInt(f * (double(q.x) - p.x)), p.y + RoundInt(f * (double(q.y) - p.y)));
}

}  // namespace

bool QuadPieceFits(const CURVE& c, double t1, double t2, const DPOINT& S, const IPOINT& Q,
                   const DPOINT& E, double limit) {
  // The blossoms B(t1, t1, t1), B(t1, t1, t2), B(t1, t2, t2) and
  // B(t2, t2, t2), each step as Blossom takes it, the steps they share
  // taken once; the ends first, as they decide most pieces.
  auto l = [](double p, double q, double t) { return p + (q - p) * t; };
  const double x01 = l(c.p0.x, c.p1.x, t1), y01 = l(c.p0.y, c.p1.y, t1);
  const double x12 = l(c.p1.x, c.p2.x, t1), y12 = l(c.p1.y, c.p2.y, t1);
  const double x23 = l(c.p2.x, c.p3.x, t1), y23 = l(c.p2.y, c.p3.y, t1);
  const double xa = l(x01, x12, t1), ya = l(y01, y12, t1);
  const double xb = l(x12, x23, t1), yb = l(y12, y23, t1);
  const DPOINT K0(l(xa, xb, t1), l(ya, yb, t1));
  const double dsx = K0.x - S.x, dsy = K0.y - S.y;
  if (Len2(dsx, dsy) > limit) return false;
  const DPOINT K3 = Blossom(c, t2, t2, t2);
  const double dex = K3.x - E.x, dey = K3.y - E.y;
  if (Len2(dex, dey) > limit) return false;
  const DPOINT K1(l(xa, xb, t2), l(ya, yb, t2));
  const double xc = l(x01, x12, t2), yc = l(y01, y12, t2);
  const double xd = l(x12, x23, t2), yd = l(y12, y23, t2);
  const DPOINT K2(l(xc, xd, t2), l(yc, yd, t2));
  // Written as a cubic, the quadratic has the inner control points (S + 2Q) / 3 and (E + 2Q) / 3.
  // The gap between these and the part's own, less the end gap, is weighted by 0.75. With exact
  // ends, an inner gap of 1.8 gives 1.35 squared, about 1.82, and passes a limit of 2; a gap of 2
  // gives 2.25 and fails.
  const double vx = K1.x - (S.x + 2.0 * Q.x) / 3.0 - dsx;
  const double vy = K1.y - (S.y + 2.0 * Q.y) / 3.0 - dsy;
  if (Len2(0.75 * vx + dsx, 0.75 * vy + dsy) > limit) return false;
  const double wx = K2.x - (E.x + 2.0 * Q.x) / 3.0 - dex;
  const double wy = K2.y - (E.y + 2.0 * Q.y) / 3.0 - dey;
  if (Len2(0.75 * wx + dex, 0.75 * wy + dey) > limit) return false;
  return true;
}

bool IsStraightCubic(const CURVE& c) {
  double x, y, z;
  Coefficients(c, &x, &y, &z);
  // Also true when all four points coincide, as the differences are then all zero.
  return x == 0 && y == 0 && z == 0;
}

bool HasZeroInflectionDiscriminant(const CURVE& c) {
  double x, y, z;
  Coefficients(c, &x, &y, &z);
  // A straight cubic passes too, since its three products are zero.
  return y * y == 4 * x * z;
}

bool TryOneQuadratic(const CURVE& c, QUAD_ATTEMPT* out) {
  const double d0x = double(c.p1.x) - c.p0.x, d0y = double(c.p1.y) - c.p0.y;
  const double d3x = double(c.p3.x) - c.p2.x, d3y = double(c.p3.y) - c.p2.y;
  const double cr = Cross(d0x, d0y, d3x, d3y);
  // End tangents that are nearly parallel have no usable meeting point. A missing handle also
  // gives zero here.
  if (std::fabs(cr) <= 0.01) return false;
  // s counts end handles back from p3 to the meeting point. For (0,0), (0,20), (10,30), (30,30):
  // cr = -400, the other product is -200, s = 1.5 and q = (0,30).
  const double s = Cross(d0x, d0y, double(c.p2.x) - c.p1.x, double(c.p2.y) - c.p1.y) / cr + 1.0;
  const IPOINT q = Rnd(DPOINT(c.p3.x - s * d3x, c.p3.y - s * d3y));
  // The rounded control is what gets tested, so the accepted piece is the one that is sent. As in
  // the other attempts, out is written only on success.
  if (!QuadPieceFits(c, 0, 1, D(c.p0), q, D(c.p3), kLimit)) return false;
  out->pieces = 1;
  out->controls[0] = q;
  return true;
}

bool TryTwoQuadratics(const CURVE& c, QUAD_ATTEMPT* out) {
  const IPOINT q1 = Towards(c.p0, c.p1, 0.7546);
  const IPOINT q2 = Towards(c.p3, c.p2, 0.7546);
  // The implied on-curve point between the two controls, kept unrounded; it ends the first piece
  // and starts the second.
  const DPOINT m((q1.x + double(q2.x)) / 2, (q1.y + double(q2.y)) / 2);
  if (!QuadPieceFits(c, 0, 0.5, D(c.p0), q1, m, kLimit)) return false;
  if (!QuadPieceFits(c, 0.5, 1, m, q2, D(c.p3), kLimit)) return false;
  out->pieces = 2;
  out->controls[0] = q1;
  out->controls[1] = q2;
  return true;
}

bool TryQuadraticChain(const CURVE& c, int n, QUAD_ATTEMPT* out) {
  // Ten is also the size of the control arrays.
  if (n < 2 || n > 10) return false;
  double dx, dy, k;
  if (n % 2 == 0) {
    dx = double(c.p1.x) - c.p0.x, dy = double(c.p1.y) - c.p0.y;
    // The first piece covers 1 / n of the curve, and its control lies at half its length along the
    // start tangent 3d, hence 1.5 / n of the handle: 0.375 for n = 4.
    k = 1.5 / n;
  } else if (Same(c.p1, c.p0)) {
    dx = double(c.p2.x) - c.p0.x, dy = double(c.p2.y) - c.p0.y;
    k = 1.0 / (double(n) * n * n);
  } else if (Same(c.p2, c.p3)) {
    dx = double(c.p1.x) - c.p0.x, dy = double(c.p1.y) - c.p0.y;
    k = (3.0 * n * n - 1) / (2.0 * n * n * n);
  } else {
    // Odd counts have a starting rule only for a curve that lacks one handle.
    return false;
  }
  // Each control point follows from the previous one unrounded, so that the
  // implied midpoints fall on the curve at j / n.
  DPOINT q(c.p0.x + k * dx, c.p0.y + k * dy);
  IPOINT controls[10];
  controls[0] = Rnd(q);
  for (int j = 1; j < n; ++j) {
    const DPOINT b = PointAt(c, double(j) / n);
    // Mirrors the previous control through the curve point b, which makes b their midpoint. With q
    // = (0,10) and b = (8,14) the next control is (16,18). Rounding goes into the copy only, so
    // its error does not build up along the chain.
    q = DPOINT(2 * b.x - q.x, 2 * b.y - q.y);
    controls[j] = Rnd(q);
  }
  if (n < 10) {
    DPOINT from = D(c.p0);
    for (int j = 0; j < n; ++j) {
      // The joints are taken from the rounded controls, as they will be implied in the result; the
      // last piece ends exactly at p3.
      const DPOINT to = j + 1 < n ? DPOINT((controls[j].x + double(controls[j + 1].x)) / 2,
                                           (controls[j].y + double(controls[j + 1].y)) / 2)
                                  : D(c.p3);
      if (!QuadPieceFits(c, double(j) / n, double(j + 1) / n, from, controls[j], to, kLimit))
        return false;
      from = to;
    }
  }
  out->pieces = n;
  for (int j = 0; j < n; ++j) out->controls[j] = controls[j];
  return true;
}

void TO_BSPLINE::SendOn(const IPOINT& p) {
  last = p;
  AddPoint(p, 1);
}

void TO_BSPLINE::Start(const CURVE& c) {
  // Setting last here keeps a following Convert of the same curve from sending p0 again.
  last = c.p0;
  AddPoint(c.p0, 1);
}

void TO_BSPLINE::Convert(const CURVE& c) { ConvertAt(c, 0); }

void TO_BSPLINE::ConvertAt(const CURVE& c, int depth) {
  // A curve that does not begin where the previous one ended gets its own start point; joined
  // curves share theirs.
  if (!Same(c.p0, last)) SendOn(c.p0);
  if (Same(c.p1, c.p0) && Same(c.p2, c.p3)) {
    SendOn(c.p3);
    return;
  }
  if (c.IsHuge() || IsStraightCubic(c) || depth >= kMaxHalvings) {
    SendOn(c.p3);
    return;
  }
  if (Same(c.p1, c.p0)) {
    // No start handle: the tangent there is undefined for the tangent
    // construction; halve and place the first half's control near its end.
    if (Near1(c.p2, c.p0) && Near1(c.p2, c.p3)) {
      AddPoint(c.p2, 0);
      SendOn(c.p3);
      return;
    }
    const CURVE h = c.Head(0.5);
    // A half that shrank to a point sends nothing, and a straight one only its end.
    if (!IsPoint(h)) {
      if (!IsStraightCubic(h)) AddPoint(Towards(h.p3, h.p2, 0.88), 0);
      SendOn(h.p3);
    }
    ConvertAt(c.Tail(0.5), depth + 1);
    return;
  }
  if (Same(c.p2, c.p3)) {
    if (Near1(c.p1, c.p0) && Near1(c.p1, c.p2)) {
      AddPoint(c.p1, 0);
      SendOn(c.p3);
      return;
    }
    // The mirror case: the first half is converted in full before the second is sent, because
    // points must come out in order along the curve.
    ConvertAt(c.Head(0.5), depth + 1);
    const CURVE t = c.Tail(0.5);
    if (!IsPoint(t)) {
      if (!IsStraightCubic(t)) AddPoint(Towards(t.p0, t.p1, 0.88), 0);
      SendOn(t.p3);
    }
    return;
  }
  QUAD_ATTEMPT a;
  bool ok = TryOneQuadratic(c, &a) || TryTwoQuadratics(c, &a);
  if (!ok) {
    const bool every = HasZeroInflectionDiscriminant(c);
    // Without a zero discriminant only even counts are tried. The last, 10, is accepted untested,
    // so the loop always ends with controls to send.
    for (int n = 2; n <= 10 && !ok; n += every ? 1 : 2) ok = TryQuadraticChain(c, n, &a);
  }
  for (int j = 0; j < a.pieces; ++j) AddPoint(a.controls[j], 0);
  SendOn(c.p3);
}

void TO_BSPLINE::ConvertMasters(const CURVE* c, int masters) {
  if (!c || masters < 1) return;
  // The work arrays hold kSplineMaxMasters entries; curves beyond that are ignored.
  if (masters > kSplineMaxMasters) masters = kSplineMaxMasters;
  ConvertMastersAt(c, masters, 0);
}

void TO_BSPLINE::ConvertMastersAt(const CURVE* c, int M, int depth) {
  IPOINT row[kSplineMaxMasters];
  // Every master must get the same row structure, so a shortcut needs all masters to qualify. The
  // exception is a huge curve, where a single one turns the segment into a line for all.
  bool allLines = true, anyHuge = false, allStraight = true, allNoStart = true, allNoEnd = true;
  for (int m = 0; m < M; ++m) {
    const bool noStart = Same(c[m].p1, c[m].p0), noEnd = Same(c[m].p2, c[m].p3);
    allLines = allLines && noStart && noEnd;
    anyHuge = anyHuge || c[m].IsHuge();
    allStraight = allStraight && IsStraightCubic(c[m]);
    allNoStart = allNoStart && noStart;
    allNoEnd = allNoEnd && noEnd;
  }
  auto sendEnds = [&]() {
    for (int m = 0; m < M; ++m) row[m] = c[m].p3;
    // last follows the first master only.
    last = row[0];
    AddPoints(row, 1, M);
  };
  if (allLines || anyHuge || allStraight || depth >= kMaxHalvings) {
    sendEnds();
    return;
  }
  // Just one of the two can hold here, as both together would have made allLines true.
  if (allNoStart || allNoEnd) {
    CURVE head[kSplineMaxMasters], tail[kSplineMaxMasters];
    for (int m = 0; m < M; ++m) {
      head[m] = c[m].Head(0.5);
      tail[m] = c[m].Tail(0.5);
    }
    const CURVE* half = allNoStart ? head : tail;
    bool anyMore = false, anyBent = false;
    for (int m = 0; m < M; ++m) {
      // One master with something left to draw is enough to send the row for all of them.
      anyMore = anyMore || !IsPoint(half[m]);
      anyBent = anyBent || !IsStraightCubic(half[m]);
    }
    if (!allNoStart) ConvertMastersAt(head, M, depth + 1);
    if (anyMore) {
      if (anyBent) {
        for (int m = 0; m < M; ++m)
          row[m] = allNoStart ? Towards(half[m].p3, half[m].p2, 0.88)
                              : Towards(half[m].p0, half[m].p1, 0.88);
        AddPoints(row, 0, M);
      }
      for (int m = 0; m < M; ++m) row[m] = half[m].p3;
      last = row[0];
      AddPoints(row, 1, M);
    }
    if (allNoStart) ConvertMastersAt(tail, M, depth + 1);
    return;
  }
  QUAD_ATTEMPT a[kSplineMaxMasters];
  auto every = [&](auto attempt) {
    // A failed attempt may leave results for the masters before the failing one, so a[] is
    // meaningful only once ok is true.
    for (int m = 0; m < M; ++m)
      if (!attempt(c[m], &a[m])) return false;
    return true;
  };
  bool ok = every(TryOneQuadratic) || every(TryTwoQuadratics);
  if (!ok) {
    bool zero = false;
    // One qualifying master opens the odd counts, but these succeed only when each master lacks a
    // handle at one end.
    for (int m = 0; m < M; ++m) zero = zero || HasZeroInflectionDiscriminant(c[m]);
    for (int n = 2; n <= 10 && !ok; n += zero ? 1 : 2)
      ok = every([n](const CURVE& k, QUAD_ATTEMPT* q) { return TryQuadraticChain(k, n, q); });
  }
  if (ok) {
    // The same attempt succeeded for all masters, so a[0].pieces holds for each of them.
    for (int j = 0; j < a[0].pieces; ++j) {
      for (int m = 0; m < M; ++m) row[m] = a[m].controls[j];
      AddPoints(row, 0, M);
    }
  }
  sendEnds();
}
