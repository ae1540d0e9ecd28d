/*
 * Turns a span of points into cubics by recursion: each attempt solves for two handle lengths,
 * measures the worst miss, and either emits the curve or splits there and fits both halves. The
 * parameters in u pair with the points from first on, and Generate, Worst and Reparameterize must
 * all be given the same u and first. Fitting stays in doubles; rounding happens only on emission.
 * The left half is finished before the right, so the sink receives the curves in point order.
 */
#include "outline/pointfit.h"

#include <cmath>
#include <vector>

#include "model/segments.h"

namespace {

DPOINT Sub(const DPOINT& a, const DPOINT& b) { return DPOINT(a.x - b.x, a.y - b.y); }
DPOINT Add(const DPOINT& a, const DPOINT& b) { return DPOINT(a.x + b.x, a.y + b.y); }
DPOINT Mul(const DPOINT& a, double s) { return DPOINT(a.x * s, a.y * s); }
double Dot(const DPOINT& a, const DPOINT& b) { return a.x * b.x + a.y * b.y; }
double Len(const DPOINT& a) { return std::sqrt(a.x * a.x + a.y * a.y); }

DPOINT Unit(const DPOINT& v) {
  const double l = Len(v);
  return l == 0.0 ? DPOINT() : DPOINT(v.x / l, v.y / l);
}
// The tangent's direction at the given length; a zero tangent stays zero.
DPOINT Scaled(const DPOINT& t, double length) { return Mul(Unit(t), length); }

struct BEZ {
  DPOINT p[4];
};

// Repeated linear interpolation of the control points.
DPOINT Eval(const DPOINT* q, int degree, double t) {
  DPOINT v[4];
  for (int i = 0; i <= degree; ++i) v[i] = q[i];
  for (int r = 1; r <= degree; ++r)
    for (int i = 0; i <= degree - r; ++i)
      v[i] = DPOINT((1.0 - t) * v[i].x + t * v[i + 1].x, (1.0 - t) * v[i].y + t * v[i + 1].y);
  return v[0];
}

// Halves go down: 2.5 gives 2 and -2.5 gives -3.
int Round(double v) { return static_cast<int>(std::ceil(v - 0.5)); }

void Emit(const BEZ& b, CONTOUR_ITERATOR* sink) {
  CURVE c;
  IPOINT* out[4] = {&c.p0, &c.p1, &c.p2, &c.p3};
  for (int i = 0; i < 4; ++i) *out[i] = IPOINT(Round(b.p[i].x), Round(b.p[i].y));
  sink->CurveTo(&c);
}

// Solves the 2 x 2 normal equations for the distances alpha1 and alpha2 along the unit tangents,
// with both end points held fixed.
BEZ Generate(const DPOINT* pts, int first, int last, const std::vector<double>& u, const DPOINT& t1,
             const DPOINT& t2) {
  const int n = last - first + 1;
  const DPOINT p0 = pts[first], p3 = pts[last];
  double c11 = 0, c12 = 0, c22 = 0, x1 = 0, x2 = 0;
  for (int k = 0; k < n; ++k) {
    const double t = u[k], s = 1.0 - t;
    const double b0 = s * s * s, b1 = 3 * t * s * s, b2 = 3 * t * t * s, b3 = t * t * t;
    const DPOINT a1 = Scaled(t1, b1), a2 = Scaled(t2, b2);
    c11 += Dot(a1, a1);
    c12 += Dot(a1, a2);
    c22 += Dot(a2, a2);
    const DPOINT r = Sub(pts[first + k], Add(Mul(p0, b0 + b1), Mul(p3, b2 + b3)));
    x1 += Dot(a1, r);
    x2 += Dot(a2, r);
  }
  const double det = c11 * c22 - c12 * c12;
  double alpha1 = 0, alpha2 = 0;
  if (det != 0.0) {
    alpha1 = (x1 * c22 - c12 * x2) / det;
    alpha2 = (c11 * x2 - c12 * x1) / det;
  }
  const double chord = Len(Sub(p3, p0));
  // A singular system leaves both distances at 0 and so lands here too. A tiny or negative
  // distance would collapse or reverse a handle, so both become a third of the chord: 10 for a
  // chord of 30.
  if ((n == 3 && (alpha1 > 0.7 * chord || alpha2 > 0.7 * chord)) || alpha1 < 1e-6 ||
      alpha2 < 1e-6)
    alpha1 = alpha2 = chord * 0.3333333333333333;
  BEZ b;
  b.p[0] = p0;
  b.p[1] = Add(p0, Scaled(t1, alpha1));
  b.p[2] = Add(p3, Scaled(t2, alpha2));
  b.p[3] = p3;
  return b;
}

// Largest squared distance of an inner point from the curve at its
// parameter; the last of equal maxima.
double Worst(const DPOINT* pts, int first, int last, const std::vector<double>& u, const BEZ& b,
             int* at) {
  double worst = 0.0;
  *at = (first + last) / 2;
  // Only inner points are candidates, so with three or more points the split lies strictly inside
  // the span and both halves are shorter.
  for (int k = first + 1; k <= last - 1; ++k) {
    const DPOINT d = Sub(Eval(b.p, 3, u[k - first]), pts[k]);
    const double e = Dot(d, d);
    if (e >= worst) worst = e, *at = k;
  }
  return worst;
}

// One Newton step per point towards the parameter where the offset from the curve is perpendicular
// to its derivative. The end points have zero offset, so they keep 0 and 1.
void Reparameterize(const DPOINT* pts, int first, std::vector<double>& u, const BEZ& b) {
  DPOINT q1[3], q2[2];
  for (int i = 0; i < 3; ++i) q1[i] = Mul(Sub(b.p[i + 1], b.p[i]), 3.0);
  for (int i = 0; i < 2; ++i) q2[i] = Mul(Sub(q1[i + 1], q1[i]), 2.0);
  for (size_t k = 0; k < u.size(); ++k) {
    const double t = u[k];
    const DPOINT d = Sub(Eval(b.p, 3, t), pts[first + int(k)]);
    const DPOINT d1 = Eval(q1, 2, t), d2 = Eval(q2, 1, t);
    const double den = Dot(d1, d1) + Dot(d, d2);
    // A zero denominator leaves the parameter as it was.
    if (den != 0.0) u[k] = t - Dot(d, d1) / den;
  }
}

}  // namespace

void FitPointSpan(const DPOINT* pts, int first, int last, DPOINT t1, DPOINT t2, double tolerance,
                  CONTOUR_ITERATOR* sink) {
  const int n = last - first + 1;
  if (n < 2) return;
  if (n == 2) {
    const double d = Len(Sub(pts[last], pts[first])) * 0.3333333333333333;
    BEZ b;
    b.p[0] = pts[first];
    b.p[1] = Add(pts[first], Scaled(t1, d));
    b.p[2] = Add(pts[last], Scaled(t2, d));
    b.p[3] = pts[last];
    Emit(b, sink);
    return;
  }
  std::vector<double> u(n, 0.0);
  for (int k = 1; k < n; ++k) u[k] = u[k - 1] + Len(Sub(pts[first + k], pts[first + k - 1]));
  if (u[n - 1] == 0.0) {
    // Every point coincides: nothing to fit, one curve with both handles
    // on the point.
    BEZ b;
    for (DPOINT& p : b.p) p = pts[first];
    Emit(b, sink);
    return;
  }
  // The total is divided last, so the earlier entries still see it: lengths 0, 3, 10 become 0,
  // 0.3, 1.
  for (int k = 1; k < n; ++k) u[k] /= u[n - 1];

  BEZ b = Generate(pts, first, last, u, t1, t2);
  int split = 0;
  double worst = Worst(pts, first, last, u, b, &split);
  if (worst < tolerance) {
    Emit(b, sink);
    return;
  }
  // Refitting is tried only for a moderate miss: with tolerance 30, a squared error from 30 up to
  // 900. A tolerance of 1 or less never gets here.
  if (worst < tolerance * tolerance) {
    for (int i = 0; i < 4; ++i) {
      Reparameterize(pts, first, u, b);
      b = Generate(pts, first, last, u, t1, t2);
      // This also moves split, so a later split uses the last refit.
      worst = Worst(pts, first, last, u, b, &split);
      if (worst < tolerance) {
        Emit(b, sink);
        return;
      }
    }
  }
  // Frees the parameters before recursing, so that nested calls do not hold them all.
  u.clear();
  u.shrink_to_fit();
  // The sum reduces to the previous point minus the next, so c points backwards: neighbours (0, 0)
  // and (10, 0) give (-1, 0). The left half takes it as its end tangent and the right half its
  // negation, which keeps the join smooth before rounding.
  const DPOINT c =
      Unit(Mul(Add(Sub(pts[split - 1], pts[split]), Sub(pts[split], pts[split + 1])), 0.5));
  FitPointSpan(pts, first, split, t1, c, tolerance, sink);
  FitPointSpan(pts, split, last, DPOINT(-c.x, -c.y), t2, tolerance, sink);
}

void FitPointRun(const DPOINT* pts, int count, double tolerance, CONTOUR_ITERATOR* sink) {
  if (count < 2) return;
  const DPOINT t1 = Unit(Sub(pts[1], pts[0]));
  const DPOINT t2 = Unit(Sub(pts[count - 2], pts[count - 1]));
  FitPointSpan(pts, 0, count - 1, t1, t2, tolerance, sink);
}
