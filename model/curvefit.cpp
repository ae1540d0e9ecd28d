/*
 * Replaces a path of lines and cubics by one least-squares cubic with integer points. Pieces are
 * added one after another between a start call and a fit; instead of being kept, they are summed
 * into moments, the integrals of s^k times the position relative to the start, where s is the
 * length run so far. Solve turns the moments into two handle vectors and Result rounds them onto
 * the end points. Recorded pieces also keep their sampled positions, so that FitCurveRefined can
 * give them new parameters and fit again. Two further sums, of squared distance from the start,
 * let the fit's error be computed without going back to the path.
 */
#include "model/curvefit.h"

#include <cmath>
#include <new>

namespace {

// Five-point Gauss-Legendre rule on [0, 1]: exact for polynomials up to
// degree 9, so the moments of straight pieces (degree <= 5) and of cubic
// pieces with a linear parameter (degree <= 7) are integrated exactly.
constexpr int kGauss = 5;
// CurveNodes fills an item's nodes and AddNodesAt reads them back by this count, so the array in
// the header must change together with the rule.
static_assert(sizeof(ACCURATE_CURVE_ITEM::nodes) == kGauss * sizeof(DPOINT));
const double kGaussU[kGauss] = {
    0.04691007703066800, 0.23076534494715845, 0.5, 0.76923465505284155, 0.95308992296933200};
// The weights sum to 1; multiplied by a piece's parameter span h they integrate over that piece.
const double kGaussW[kGauss] = {
    0.11846344252809454, 0.23931433524968324, 0.28444444444444444, 0.23931433524968324,
    0.11846344252809454};

// Integrals over [0, 1] of products of the cubic Bernstein polynomials
// b_i(t) = C(3, i) t^i (1 - t)^(3 - i): G[i][j] = C(3,i) C(3,j) / (7 C(6, i+j)).
const double kGram[4][4] = {
    {1.0 / 7, 1.0 / 14, 1.0 / 35, 1.0 / 140},
    {1.0 / 14, 3.0 / 35, 9.0 / 140, 1.0 / 35},
    {1.0 / 35, 9.0 / 140, 3.0 / 35, 1.0 / 14},
    {1.0 / 140, 1.0 / 35, 1.0 / 14, 1.0 / 7},
};

double Dot(const DPOINT& a, const DPOINT& b) { return a.x * b.x + a.y * b.y; }
DPOINT Sub(const DPOINT& a, const DPOINT& b) { return DPOINT(a.x - b.x, a.y - b.y); }
DPOINT Add(const DPOINT& a, const DPOINT& b) { return DPOINT(a.x + b.x, a.y + b.y); }
DPOINT Mul(const DPOINT& a, double f) { return DPOINT(a.x * f, a.y * f); }

DPOINT ToD(const IPOINT& p) { return DPOINT(double(p.x), double(p.y)); }

IPOINT RoundPoint(const DPOINT& p) { return IPOINT(RoundInt(p.x), RoundInt(p.y)); }

DPOINT CubicAt(const CURVE& c, double t) {
  double u = 1.0 - t;
  double b0 = u * u * u, b1 = 3 * t * u * u, b2 = 3 * t * t * u, b3 = t * t * t;
  return DPOINT(b0 * c.p0.x + b1 * c.p1.x + b2 * c.p2.x + b3 * c.p3.x,
                b0 * c.p0.y + b1 * c.p1.y + b2 * c.p2.y + b3 * c.p3.y);
}

// First and second derivative of the cubic at t.
void CubicDerivatives(const CURVE& c, double t, DPOINT* d1, DPOINT* d2) {
  // Works on the edges of the control polygon: a, b and e give the first derivative, their
  // differences f and g the second.
  DPOINT p0 = ToD(c.p0), p1 = ToD(c.p1), p2 = ToD(c.p2), p3 = ToD(c.p3);
  double u = 1.0 - t;
  DPOINT a = Sub(p1, p0), b = Sub(p2, p1), e = Sub(p3, p2);
  *d1 = Add(Add(Mul(a, 3 * u * u), Mul(b, 6 * u * t)), Mul(e, 3 * t * t));
  DPOINT f = Sub(b, a), g = Sub(e, b);
  *d2 = Add(Mul(f, 6 * u), Mul(g, 6 * t));
}

// A missing tangent and a zero one mean the same to Solve: that handle's direction is free.
bool IsZero(const IPOINT* v) { return v == nullptr || (v->x == 0 && v->y == 0); }

bool SameCurve(const CURVE& a, const CURVE& b) {
  return a.p0.x == b.p0.x && a.p0.y == b.p0.y && a.p1.x == b.p1.x && a.p1.y == b.p1.y &&
         a.p2.x == b.p2.x && a.p2.y == b.p2.y && a.p3.x == b.p3.x && a.p3.y == b.p3.y;
}

// The sampled fitted curve of a refinement pass: points with their curve
// parameters.
struct SAMPLES {
  PARAMPOINT pts[kMaxFlattenSteps + 1];
  int last = 0;  // index of the last point
  double lastStep = 1.0;

  void Build(const CURVE& c) {
    pts[0].x = c.p0.x;
    pts[0].y = c.p0.y;
    pts[0].step = 0;
    last = c.FlattenWithParams(pts, kMaxFlattenSteps);
    // Keeps last a valid index into pts whatever the flattening returned; with 0 there are no
    // segments and NearestParam starts from its t0.
    if (last < 0) last = 0;
    if (last > kMaxFlattenSteps) last = kMaxFlattenSteps;
    // Falls back to 1 so that Param does not divide by zero. Otherwise step 3 of a last step 12 is
    // parameter 0.25.
    lastStep = last > 0 && pts[last].step > 0 ? double(pts[last].step) : 1.0;
  }
  double Param(int i) const { return pts[i].step / lastStep; }
};

// Parameter of the point of curve c nearest to p, searched on the samples;
// t0 breaks ties between equally near candidates.
double NearestParam(const CURVE& c, const SAMPLES& s, const DPOINT& p, double t0) {
  // A negative best means no candidate yet. If p lies behind all segments, t0 itself goes into the
  // Newton step.
  double best = -1.0, bestT = t0;
  for (int i = 0; i < s.last; ++i) {
    DPOINT a(s.pts[i].x, s.pts[i].y), b(s.pts[i + 1].x, s.pts[i + 1].y);
    DPOINT ab = Sub(b, a), ap = Sub(p, a);
    double h = Dot(ab, ab);
    double g = Dot(ap, ab);
    double d, t;
    if (g < 0) continue;  // p lies behind the segment
    // The foot of the perpendicular falls inside the segment. With a = (0, 0), b = (10, 0) and p =
    // (4, 3), h is 100, g is 40 and cross is 30: the squared distance is 900 / 100 = 9, at 0.4 of
    // the segment's parameter span.
    if (h > 0 && g < h) {
      double cross = ab.x * ap.y - ab.y * ap.x;
      d = cross * cross / h;
      t = s.Param(i) + (s.Param(i + 1) - s.Param(i)) * g / h;
    } else {
      // Past the far end, or a segment of no length: the distance is taken to b.
      DPOINT bp = Sub(p, b);
      d = Dot(bp, bp);
      t = s.Param(i + 1);
    }
    if (best < 0 || d < best || (d == best && std::fabs(t - t0) < std::fabs(bestT - t0))) {
      best = d;
      bestT = t;
    }
  }
  // One Newton step on the cubic itself.
  double t = bestT;
  DPOINT ct = CubicAt(c, t), d1, d2;
  CubicDerivatives(c, t, &d1, &d2);
  DPOINT diff = Sub(ct, p);
  // The derivative of Dot(diff, d1), which is zero where the line from p meets the curve at a
  // right angle.
  double denom = Dot(d1, d1) + Dot(diff, d2);
  if (denom != 0.0) {
    double t1 = t - Dot(diff, d1) / denom;
    if (t1 >= 0.0 && t1 <= 1.0) {
      DPOINT e1 = Sub(CubicAt(c, t1), p);
      // The step is taken only if it stays on the curve and brings the point no farther from p, so
      // it cannot spoil the sampled result.
      if (Dot(e1, e1) <= Dot(diff, diff)) t = t1;
    }
  }
  return t;
}

}  // namespace

// Leaves the recorded items alone, which FitCurveRefined relies on when it restarts the sums for a
// new pass.
void ACCURATE_PATH::Start(const DPOINT& p) {
  start = current = p;
  length = 0.0;
  for (DPOINT& m : moments) m = DPOINT();
}

void ACCURATE_PATH::AddLine(const DPOINT& q) {
  DPOINT d = Sub(q, current);
  AddLineAt(length + std::sqrt(Dot(d, d)), q);
}

// s1 is the parameter at the end of the line, counted from the start of the path, not the line's
// own length.
void ACCURATE_PATH::AddLineAt(double s1, const DPOINT& q) {
  double s0 = length, h = s1 - s0;
  if (h != 0.0) {
    DPOINT a = Sub(current, start), d = Sub(q, current);
    for (int i = 0; i < kGauss; ++i) {
      double u = kGaussU[i], s = s0 + h * u, w = kGaussW[i] * h;
      DPOINT p = Add(a, Mul(d, u));
      double sk = 1.0;
      for (int k = 0; k < kMoments; ++k, sk *= s) {
        moments[k].x += w * sk * p.x;
        moments[k].y += w * sk * p.y;
      }
    }
  }
  length = s1;
  current = q;
}

// The length decides how much parameter the curve takes up; within the curve s runs linearly with
// t, so there it only approximates arc length.
void ACCURATE_PATH::AddCurve(const CURVE& c) { AddCurveAt(length + c.Length(20), c); }

// The positions are relative to start, so stored nodes stay usable only as long as the path starts
// at the same point.
void ACCURATE_PATH::CurveNodes(const CURVE& c, DPOINT* nodes) const {
  for (int i = 0; i < kGauss; ++i) nodes[i] = Sub(CubicAt(c, kGaussU[i]), start);
}

// The curve's own points are used and its p0 is not compared with current, so the caller must add
// pieces that join. The nodes are left unfilled under the same condition under which AddNodesAt
// does not read them.
void ACCURATE_PATH::AddCurveAt(double s1, const CURVE& c) {
  DPOINT nodes[kGauss];
  if (s1 - length != 0.0) CurveNodes(c, nodes);
  AddNodesAt(s1, nodes, ToD(c.p3));
}

void ACCURATE_PATH::AddNodesAt(double s1, const DPOINT* nodes, const DPOINT& end) {
  double s0 = length, h = s1 - s0;
  // h is signed: an end parameter below the current one, possible after reparametrisation, counts
  // with negative weight.
  if (h != 0.0) {
    for (int i = 0; i < kGauss; ++i) {
      double u = kGaussU[i], s = s0 + h * u, w = kGaussW[i] * h;
      const DPOINT& p = nodes[i];
      double sk = 1.0;
      for (int k = 0; k < kMoments; ++k, sk *= s) {
        moments[k].x += w * sk * p.x;
        moments[k].y += w * sk * p.y;
      }
    }
  }
  length = s1;
  current = end;
}

// Rescales the parameter to 0..1. A line from the start to (10, 0) has moments 50 and 1000/3 in x,
// which become 5 and 10/3. The length must not be zero; both callers return before that.
void ACCURATE_PATH::NormalisedMoments(DPOINT* m) const {
  double scale = length;  // L^(k+1)
  for (int k = 0; k < kMoments; ++k, scale *= length) m[k] = Mul(moments[k], 1.0 / scale);
}

// Leaves control1 relative to the start and control2 relative to the end. A path of no length
// returns false with both zero, so Result puts the handles on the end points.
bool ACCURATE_PATH::Solve(const IPOINT* tangent0, const IPOINT* tangent1) {
  control1 = control2 = DPOINT();
  if (length == 0.0) return false;
  DPOINT m[kMoments];
  NormalisedMoments(m);
  DPOINT d = Sub(current, start);
  // The cubic relative to start: b1 c1 + b2 (D + c2) + b3 D. Its residual
  // against the path is minimised over c1 and c2; r1 and r2 are the right
  // sides of the normal equations.
  DPOINT i1 = Mul(Add(Sub(m[1], Mul(m[2], 2.0)), m[3]), 3.0);  // integral of b1 P
  DPOINT i2 = Mul(Sub(m[2], m[3]), 3.0);                       // integral of b2 P
  const double a11 = kGram[1][1], a12 = kGram[1][2], a22 = kGram[2][2];
  // D is the weight of both b2 and b3, so its known share is taken off each right side before
  // solving.
  DPOINT r1 = Sub(i1, Mul(d, kGram[1][2] + kGram[1][3]));
  DPOINT r2 = Sub(i2, Mul(d, kGram[2][2] + kGram[2][3]));

  bool has0 = !IsZero(tangent0), has1 = !IsZero(tangent1);
  DPOINT t0 = has0 ? ToD(*tangent0) : DPOINT(), t1 = has1 ? ToD(*tangent1) : DPOINT();
  if (has0 && has1) {
    double t00 = Dot(t0, t0), t01 = Dot(t0, t1), t11 = Dot(t1, t1);
    double m00 = a11 * t00, m01 = a12 * t01, m11 = a22 * t11;
    // Parallel tangents are no special case, since t01^2 is at most t00 t11. Neither the length
    // nor the sign of a tangent affects the handle, as its factor makes up for both.
    double det = m00 * m11 - m01 * m01;  // > 0: a11 a22 > a12^2
    double y0 = Dot(t0, r1), y1 = Dot(t1, r2);
    double a = (y0 * m11 - m01 * y1) / det;
    double b = (m00 * y1 - m01 * y0) / det;
    control1 = Mul(t0, a);
    control2 = Mul(t1, b);
  } else if (has0) {
    // The free handle is eliminated first: for a given c1 the best c2 is (r2 - a12 c1) / a22,
    // which leaves one equation for the factor a.
    double a = (Dot(t0, r1) - a12 / a22 * Dot(t0, r2)) / ((a11 - a12 * a12 / a22) * Dot(t0, t0));
    control1 = Mul(t0, a);
    control2 = Mul(Sub(r2, Mul(t0, a12 * a)), 1.0 / a22);
  } else if (has1) {
    double b = (Dot(t1, r2) - a12 / a11 * Dot(t1, r1)) / ((a22 - a12 * a12 / a11) * Dot(t1, t1));
    control2 = Mul(t1, b);
    control1 = Mul(Sub(r1, Mul(t1, a12 * b)), 1.0 / a11);
  } else {
    // For a straight path to (10, 0), r1.x is 1/14 and r2.x is -1/14, giving handles of 10/3 and
    // -10/3: the thirds of the line.
    double det = a11 * a22 - a12 * a12;
    control1 = Mul(Sub(Mul(r1, a22), Mul(r2, a12)), 1.0 / det);
    control2 = Mul(Sub(Mul(r2, a11), Mul(r1, a12)), 1.0 / det);
  }
  return true;
}

CURVE ACCURATE_PATH::Result() const {
  IPOINT p0 = RoundPoint(start), p3 = RoundPoint(current);
  IPOINT c1 = RoundPoint(control1), c2 = RoundPoint(control2);
  return CURVE(p0, IPOINT(p0.x + c1.x, p0.y + c1.y), IPOINT(p3.x + c2.x, p3.y + c2.y), p3);
}

CURVE ACCURATE_PATH::FitCurve(const IPOINT* tangent0, const IPOINT* tangent1) {
  fitted = 1;
  Solve(tangent0, tangent1);
  return Result();
}

// A null tail is the mark that nothing is recorded. The moments stay, so a plain fit still works.
void ACCURATE_PATH::EndRecording() {
  tail = nullptr;
  first = nullptr;
  inlineUsed_ = 0;
  arena.FreeAll();
}

// tail points into this object, at first, so the path must stay where it is while it records.
void ACCURATE_PATH::StartRecording(const DPOINT& p) {
  Start(p);
  arena.FreeAll();
  inlineUsed_ = 0;
  first = nullptr;
  tail = &first;
}

void ACCURATE_PATH::AddCurveRecorded(const CURVE& c) {
  const double s1 = length + c.Length(20);
  void* block = nullptr;
  if (tail) {
    if (inlineUsed_ < kInlineItems) {
      block = inlineItems_ + size_t(inlineUsed_++) * sizeof(ACCURATE_CURVE_ITEM);
    } else {
      try {
        block = arena.Alloc(sizeof(ACCURATE_CURVE_ITEM));
      } catch (int) {
        block = nullptr;
      }
    }
    // A list with a gap would refit a different path, so the whole recording is dropped; the piece
    // still counts in the moments and FitCurveRefined falls back to the plain fit.
    if (!block) EndRecording();
  }
  if (!block) {
    AddCurveAt(s1, c);
    return;
  }
  auto* item = new (block) ACCURATE_CURVE_ITEM();
  item->piece = c;
  CurveNodes(c, item->nodes);
  AddNodesAt(s1, item->nodes, ToD(c.p3));
  // Read after AddNodesAt has moved length to the piece's end; FitCurveRefined later divides it by
  // the total.
  item->param = length;
  *tail = item;
  tail = &item->next;
}

// Pieces added other than through AddCurveRecorded would count in the first fit but be missing
// from the later ones.
CURVE ACCURATE_PATH::FitCurveRefined(const IPOINT* tangent0, const IPOINT* tangent1, int passes) {
  CURVE result = FitCurve(tangent0, tangent1);
  if (!tail) return result;
  int items = 0;
  for (ACCURATE_CURVE_ITEM* it = first; it; it = it->next) ++items;
  // Only the joints between pieces get new parameters, so a single piece would give the same fit
  // again.
  if (length > 0.0 && passes > 0 && items >= 2) {
    // Pieces of length 30 and 70 have 30 and 100 here, which become 0.3 and 1.
    for (ACCURATE_CURVE_ITEM* it = first; it; it = it->next) it->param /= length;
    DPOINT origin = start;
    SAMPLES samples;
    for (int pass = 0; pass < passes; ++pass) {
      samples.Build(result);
      Start(origin);
      for (ACCURATE_CURVE_ITEM* it = first; it; it = it->next) {
        if (it->next) {
          it->param = NearestParam(result, samples, ToD(it->EndPoint()), it->param);
        } else {
          // The end is pinned, so the parameter covers exactly 0..1 and length is 1 after a pass,
          // no longer the arc length.
          it->param = 1.0;
        }
        AddNodesAt(it->param, it->nodes, ToD(it->piece.p3));
      }
      CURVE next = FitCurve(tangent0, tangent1);
      bool same = SameCurve(next, result);
      result = next;
      if (same) break;
    }
  }
  EndRecording();
  return result;
}

void MEASURED_PATH::Start(const DPOINT& p) {
  ACCURATE_PATH::Start(p);
  tail = nullptr;
  first = nullptr;
  inlineUsed_ = 0;
  arena.FreeAll();
  area = second = 0.0;
  pieces = 0;
}

void MEASURED_PATH::AddLine(const DPOINT& q) {
  DPOINT a = Sub(current, start), b = Sub(q, start), d = Sub(b, a);
  double h = std::sqrt(Dot(d, d));
  // Both sums need the old current, so they come before the base call that moves it. The area is
  // signed: going from (10, 0) to (10, 10) with the start at (0, 0) adds 50.
  area += (a.x * b.y - a.y * b.x) * 0.5;
  // The exact integral of the squared distance from start along the line. From the start to (3, 4)
  // it is 5 * 25 / 3.
  second += h * (Dot(a, a) + Dot(a, d) + Dot(d, d) / 3.0);
  ++pieces;
  ACCURATE_PATH::AddLine(q);
}

// Expands the integral of |B - P|^2 into bb - 2 bp + the path's own term. It needs the handles
// Solve has just set, and a second that covers the same pieces as the moments.
double ACCURATE_PATH::MeanSquaredError(double second) const {
  if (length == 0.0) return 0.0;
  DPOINT m[kMoments];
  NormalisedMoments(m);
  DPOINT d = Sub(current, start);
  // Control points relative to start (the first one is the origin).
  DPOINT v[4] = {DPOINT(), control1, Add(d, control2), d};
  DPOINT proj[4] = {DPOINT(), Mul(Add(Sub(m[1], Mul(m[2], 2.0)), m[3]), 3.0),
                    Mul(Sub(m[2], m[3]), 3.0), m[3]};
  double bb = 0.0, bp = 0.0;
  for (int i = 1; i < 4; ++i) {
    bp += Dot(v[i], proj[i]);
    for (int j = 1; j < 4; ++j) bb += kGram[i][j] * Dot(v[i], v[j]);
  }
  double e = bb - 2.0 * bp + second / length;
  // Rounding can take a near-perfect fit slightly below zero.
  return e > 0.0 ? e : 0.0;
}

CURVE MEASURED_PATH::FitCurve(const IPOINT* tangent0, const IPOINT* tangent1) {
  fitted = 1;
  fitStart = start;
  error = Solve(tangent0, tangent1) ? MeanSquaredError(second) : 0.0;
  return Result();
}

void ACCURATE_PATH::StartPoints(const DPOINT& p) {
  Start(p);
  pointSecond = 0.0;
  pathError = 0.0;
}

void ACCURATE_PATH::AddPoint(const DPOINT& q) {
  DPOINT a = Sub(current, start), d = Sub(q, current);
  double h = std::sqrt(Dot(d, d));
  pointSecond += h * (Dot(a, a) + Dot(a, d) + Dot(d, d) / 3.0);
  AddLine(q);
}

CURVE ACCURATE_PATH::FitPoints(const IPOINT* tangent0, const IPOINT* tangent1) {
  fitted = 1;
  // Times length, this is the squared distance integrated along the path, where MEASURED_PATH
  // keeps the mean.
  pathError = Solve(tangent0, tangent1) ? MeanSquaredError(pointSecond) * length : 0.0;
  return Result();
}

// next must begin where this curve ends; the joint itself is not kept. An end that is not to be
// kept passes null, which frees its handle's direction.
void CURVE::MergeWith(const CURVE& next, bool keepStart, bool keepEnd) {
  ACCURATE_PATH path;
  path.Start(ToD(p0));
  path.AddCurve(*this);
  path.AddCurve(next);
  IPOINT t0 = StartTangent(), t1 = next.EndTangent();
  *this = path.FitCurve(keepStart ? &t0 : nullptr, keepEnd ? &t1 : nullptr);
}
