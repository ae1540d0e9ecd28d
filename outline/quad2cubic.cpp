// Quadratic spline runs to cubic curves: least-squares fits of a run's knot
// points, an accurate refit, and halving where no cubic fits.
#include "outline/quad2cubic.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "model/curvefit.h"
#include "outline/cubic2quad.h"

namespace {

constexpr double kLimit = 3.0;  // squared distance accepted between the curves
constexpr double kInverseLimit = 1 / kLimit;
constexpr double kThird = 0.3333333333333333;

// A run without copies: start, m off-curve points, end.
struct RUN {
  IPOINT p0;
  const IPOINT* q;  // q[0] .. q[m - 1]
  int m;
  IPOINT e;

  const IPOINT& Q(int k) const { return q[k - 1]; }  // 1-based as in the fit
  // Implied on-curve point k (0 .. m), in doubles.
  DPOINT M(int k) const {
    if (k <= 0) return DPOINT(p0.x, p0.y);
    if (k >= m) return DPOINT(e.x, e.y);
    return DPOINT((Q(k).x + double(Q(k + 1).x)) / 2, (Q(k).y + double(Q(k + 1).y)) / 2);
  }
};

inline int32 Rnd(double v) { return RoundInt(v); }
inline bool Same(const IPOINT& a, const IPOINT& b) { return a.x == b.x && a.y == b.y; }

bool Fits(const CURVE& c, const RUN& r) {
  for (int k = 1; k <= r.m; ++k)
    if (!QuadPieceFits(c, double(k - 1) / r.m, double(k) / r.m, r.M(k - 1), r.Q(k), r.M(k), kLimit))
      return false;
  return true;
}

void Bernstein(double t, double* b) {
  const double s = 1 - t;
  b[0] = s * s * s, b[1] = 3 * t * s * s, b[2] = 3 * t * t * s, b[3] = t * t * t;
}

// Least squares with the control points on the end tangents.
bool TangentFit(const RUN& r, CURVE* out) {
  const double m = r.m, f = m * m;
  const double g = 4 * f * (f + 1) - 10, h = 3 * f * (f + 1) + 10;
  const double t0x = double(r.Q(1).x) - r.p0.x, t0y = double(r.Q(1).y) - r.p0.y;
  const double t3x = double(r.Q(r.m).x) - r.e.x, t3y = double(r.Q(r.m).y) - r.e.y;
  double s11 = 0, r1 = 0, r2 = 0;
  for (int k = 0; k <= r.m; ++k) {
    double b[4];
    Bernstein(k / m, b);
    const DPOINT K = r.M(k);
    const double bx = K.x - r.p0.x * (b[0] + b[1]) - r.e.x * (b[2] + b[3]);
    const double by = K.y - r.p0.y * (b[0] + b[1]) - r.e.y * (b[2] + b[3]);
    s11 += b[1] * b[1];
    r1 += b[1] * (t0x * bx + t0y * by);
    r2 += b[2] * (t3x * bx + t3y * by);
  }
  if (s11 <= 0) return false;
  // The matrix in its closed form carries a common factor; the right-hand
  // sides are scaled by the same factor so that the determinant threshold
  // applies to the closed form.
  const double factor = 3 * g / s11;
  r1 *= factor, r2 *= factor;
  const double a11 = 3 * g * (t0x * t0x + t0y * t0y), a22 = 3 * g * (t3x * t3x + t3y * t3y);
  const double a12 = 3 * h * (t0x * t3x + t0y * t3y);
  const double det = a11 * a22 - a12 * a12;
  if (!(std::fabs(det) >= 0.01)) return false;
  const double a = (r1 * a22 - r2 * a12) / det, b = (a11 * r2 - a12 * r1) / det;
  out->Set(r.p0, IPOINT(r.p0.x + Rnd(a * t0x), r.p0.y + Rnd(a * t0y)),
           IPOINT(r.e.x + Rnd(b * t3x), r.e.y + Rnd(b * t3y)), r.e);
  return Fits(*out, r);
}

// Least squares with both control points free.
bool FreeFit(const RUN& r, CURVE* out) {
  const double m = r.m;
  double s11 = 0, s12 = 0, s22 = 0, r1x = 0, r1y = 0, r2x = 0, r2y = 0;
  for (int k = 0; k <= r.m; ++k) {
    double b[4];
    Bernstein(k / m, b);
    const DPOINT K = r.M(k);
    const double bx = K.x - r.p0.x * b[0] - r.e.x * b[3];
    const double by = K.y - r.p0.y * b[0] - r.e.y * b[3];
    s11 += b[1] * b[1], s12 += b[1] * b[2], s22 += b[2] * b[2];
    r1x += b[1] * bx, r1y += b[1] * by, r2x += b[2] * bx, r2y += b[2] * by;
  }
  const double det = s11 * s22 - s12 * s12;
  if (!(std::fabs(det) > 0)) return false;
  out->Set(r.p0, IPOINT(Rnd((r1x * s22 - r2x * s12) / det), Rnd((r1y * s22 - r2y * s12) / det)),
           IPOINT(Rnd((s11 * r2x - s12 * r1x) / det), Rnd((s11 * r2y - s12 * r1y) / det)), r.e);
  return Fits(*out, r);
}

// The accurate path fitter over the exact cubics of the pieces, in
// coordinates times 6 so that every piece has integer points.
bool AccurateFit(const RUN& r, CURVE* out) {
  auto q = [&](int k) {
    if (k <= 0) return IPOINT(2 * r.p0.x - r.Q(1).x, 2 * r.p0.y - r.Q(1).y);
    if (k > r.m) return IPOINT(2 * r.e.x - r.Q(r.m).x, 2 * r.e.y - r.Q(r.m).y);
    return r.Q(k);
  };
  auto six = [&](int k) {  // 6 * M_k
    if (k <= 0) return IPOINT(6 * r.p0.x, 6 * r.p0.y);
    if (k >= r.m) return IPOINT(6 * r.e.x, 6 * r.e.y);
    return IPOINT(3 * (r.Q(k).x + r.Q(k + 1).x), 3 * (r.Q(k).y + r.Q(k + 1).y));
  };
  ACCURATE_PATH path;
  path.StartRecording(DPOINT(6.0 * r.p0.x, 6.0 * r.p0.y));
  for (int k = 1; k <= r.m; ++k) {
    const IPOINT a = q(k - 1), b = q(k), c = q(k + 1);
    path.AddCurveRecorded(
        CURVE(six(k - 1), IPOINT(a.x + 5 * b.x, a.y + 5 * b.y), IPOINT(c.x + 5 * b.x, c.y + 5 * b.y), six(k)));
  }
  const IPOINT t0(r.Q(1).x - r.p0.x, r.Q(1).y - r.p0.y);
  const IPOINT t3(r.Q(r.m).x - r.e.x, r.Q(r.m).y - r.e.y);
  const CURVE R = path.FitCurveRefined(&t0, &t3, 7);
  const double sixth = 0.16666666666666666;
  out->Set(r.p0,
           IPOINT(r.p0.x + Rnd((double(R.p1.x) - R.p0.x) * sixth),
                  r.p0.y + Rnd((double(R.p1.y) - R.p0.y) * sixth)),
           IPOINT(r.e.x + Rnd((double(R.p2.x) - R.p3.x) * sixth),
                  r.e.y + Rnd((double(R.p2.y) - R.p3.y) * sixth)),
           r.e);
  return Fits(*out, r);
}

// Weights of the four control points in the blossom B(a, b, d) of a cubic.
void BlossomWeights(double a, double b, double d, double* w) {
  const double A = 1 - a, B = 1 - b, D = 1 - d;
  w[0] = A * B * D;
  w[1] = a * B * D + A * b * D + A * B * d;
  w[2] = a * b * D + a * B * d + A * b * d;
  w[3] = a * b * d;
}

// Solves the 4 x 4 system a z = b (a and b are worked on in place) by
// elimination; *det is the absolute value of a's determinant. False when a
// is singular.
bool Solve4(double a[4][4], double b[4], double z[4], double* det) {
  *det = 1.0;
  for (int c = 0; c < 4; ++c) {
    int pivot = c;
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    if (!(std::fabs(a[pivot][c]) > 0)) return false;
    if (pivot != c) {
      for (int k = 0; k < 4; ++k) std::swap(a[c][k], a[pivot][k]);
      std::swap(b[c], b[pivot]);
    }
    *det *= std::fabs(a[c][c]);
    for (int r = c + 1; r < 4; ++r) {
      const double f = a[r][c] / a[c][c];
      for (int k = c; k < 4; ++k) a[r][k] -= f * a[c][k];
      b[r] -= f * b[c];
    }
  }
  for (int c = 3; c >= 0; --c) {
    double v = b[c];
    for (int k = c + 1; k < 4; ++k) v -= a[c][k] * z[k];
    z[c] = v / a[c][c];
  }
  return true;
}

// The least value of z' a z - 2 b' z + constant over all z is at most this
// much below its value at z, for a symmetric positive definite a: with the
// gradient g = a z - b, the gap is g' a^-1 g, and a's least eigenvalue is
// at least det / trace^3. Infinite when nothing is known.
double LeastSquaresGap(const double a[4][4], const double b[4], const double z[4]) {
  double m[4][4], g[4], unused[4], det = 0, trace = 0, gg = 0;
  for (int i = 0; i < 4; ++i) {
    g[i] = -b[i];
    for (int k = 0; k < 4; ++k) {
      m[i][k] = a[i][k];
      g[i] += a[i][k] * z[k];
    }
    trace += a[i][i];
    gg += g[i] * g[i];
  }
  if (!Solve4(m, g, unused, &det) || !(det > 0) || !(trace > 0)) return HUGE_VAL;
  return gg * trace * trace * trace / det;
}

// Solves a z = b for the normal equations of AccurateFitCannotPass, whose
// matrix is [[P, s I], [s I, Q]] with P and Q symmetric 2 x 2 blocks: by the
// Schur complement of P, in a few operations instead of a full elimination.
// False when a block to invert is singular.
bool SolveStrips(const double a[4][4], const double b[4], double z[4]) {
  const double p00 = a[0][0], p01 = a[0][1], p11 = a[1][1], s = a[0][2];
  const double dp = p00 * p11 - p01 * p01;
  if (!(std::fabs(dp) > 0)) return false;
  // P^-1 = [[p11, -p01], [-p01, p00]] / dp.
  const double i00 = p11 / dp, i01 = -p01 / dp, i11 = p00 / dp;
  // Q - s^2 P^-1 and b2 - s P^-1 b1.
  const double c00 = a[2][2] - s * s * i00, c01 = a[2][3] - s * s * i01, c11 = a[3][3] - s * s * i11;
  const double r0 = b[2] - s * (i00 * b[0] + i01 * b[1]), r1 = b[3] - s * (i01 * b[0] + i11 * b[1]);
  const double dc = c00 * c11 - c01 * c01;
  if (!(std::fabs(dc) > 0)) return false;
  z[2] = (c11 * r0 - c01 * r1) / dc;
  z[3] = (c00 * r1 - c01 * r0) / dc;
  const double u0 = b[0] - s * z[2], u1 = b[1] - s * z[3];
  z[0] = i00 * u0 + i01 * u1;
  z[1] = i01 * u0 + i11 * u1;
  return std::isfinite(z[0]) && std::isfinite(z[1]) && std::isfinite(z[2]) && std::isfinite(z[3]);
}

// What a search over the control points the accurate fit can give finds:
// none of them passes, one does, or too many to try (or a bound missing).
constexpr int kRuledOut = 1, kOnePasses = 0, kUnknown = -1;

// A test of Fits as a condition on the inner control points: its residual
// base + w1 p1 + w2 p2 (base = (bx, by)) is at most sqrt(kLimit) long.
struct TEST {
  double w1, w2, bx, by;
  double weight;
};

// Whether a cubic the accurate fit can give passes the tests, when its two
// tangents run along the two axes, one along each: its control points are
// then p0 + i d0 and e + j d3 for integers i and j (d0, d3 the tangents'
// unit steps; the offsets' zero components stay zero through the
// roundings), and each test's residual splits into a component that
// depends on i alone and one that depends on j alone, each at most
// sqrt(kLimit). The integers those bounds leave (with a margin far above
// their rounding) are tried with Fits itself: when none passes, neither
// can the fit's cubic. Too many to try, or a bound missing: not known.
int AxesGridTry(const RUN& r, const std::vector<TEST>& tests) {
  constexpr double kReach = 1.7320508075688772 + 1e-3;  // sqrt(kLimit), and the margin
  constexpr int64 kMostTried = 256;
  constexpr double kFar = 1 << 20;
  const IPOINT t0(r.Q(1).x - r.p0.x, r.Q(1).y - r.p0.y), t3(r.Q(r.m).x - r.e.x, r.Q(r.m).y - r.e.y);
  const bool x0 = t0.y == 0 && t0.x != 0, y0 = t0.x == 0 && t0.y != 0;
  const bool x3 = t3.y == 0 && t3.x != 0, y3 = t3.x == 0 && t3.y != 0;
  if (!((x0 && y3) || (y0 && x3))) return kUnknown;
  for (const IPOINT& p : {r.p0, r.e})
    if (std::abs(p.x) > (1 << 29) || std::abs(p.y) > (1 << 29)) return kUnknown;
  double lo[2] = {-HUGE_VAL, -HUGE_VAL}, hi[2] = {HUGE_VAL, HUGE_VAL};  // of i and of j
  auto bound = [&](int which, double c, double w) {
    if (!(std::fabs(w) > 1e-6)) return;  // too little hold on it
    double a = (-kReach - c) / w, b = (kReach - c) / w;
    if (a > b) std::swap(a, b);
    lo[which] = std::max(lo[which], a);
    hi[which] = std::min(hi[which], b);
  };
  // Each test's residual: (ci + w1 i, cj + w2 j) along the axes of i and j.
  struct GRID_TEST {
    double ci, cj, w1, w2;
  };
  thread_local std::vector<GRID_TEST> grid;
  grid.clear();
  for (const TEST& t : tests) {
    const double cx = t.bx + t.w1 * r.p0.x + t.w2 * r.e.x, cy = t.by + t.w1 * r.p0.y + t.w2 * r.e.y;
    bound(0, x0 ? cx : cy, t.w1);
    bound(1, x0 ? cy : cx, t.w2);
    grid.push_back(GRID_TEST{x0 ? cx : cy, x0 ? cy : cx, t.w1, t.w2});
  }
  for (int k = 0; k < 2; ++k)
    if (!(lo[k] >= -kFar && hi[k] <= kFar)) return kUnknown;
  const int64 i0 = int64(std::ceil(lo[0])), i1 = int64(std::floor(hi[0]));
  const int64 j0 = int64(std::ceil(lo[1])), j1 = int64(std::floor(hi[1]));
  if (i0 > i1 || j0 > j1) return kRuledOut;
  if ((i1 - i0 + 1) * (j1 - j0 + 1) > kMostTried) return kUnknown;
  for (int64 i = i0; i <= i1; ++i)
    for (int64 j = j0; j <= j1; ++j) {
      // The tests with their margin first, at a fraction of Fits' cost.
      bool near = true;
      for (size_t k = 0; k < grid.size() && near; ++k) {
        const GRID_TEST& t = grid[k];
        const double a = t.ci + t.w1 * double(i), b = t.cj + t.w2 * double(j);
        near = a * a + b * b <= kReach * kReach;
      }
      if (!near) continue;
      const IPOINT p1 = x0 ? IPOINT(int32(r.p0.x + i), r.p0.y) : IPOINT(r.p0.x, int32(r.p0.y + i));
      const IPOINT p2 = x3 ? IPOINT(int32(r.e.x + j), r.e.y) : IPOINT(r.e.x, int32(r.e.y + j));
      CURVE c;
      c.Set(r.p0, p1, p2, r.e);
      if (Fits(c, r)) return kOnePasses;
    }
  return kRuledOut;
}

// Whether a cubic the accurate fit can give passes the tests, when one
// tangent runs along an axis and the other does not run across it. The
// control point on that tangent's side is oa + i da (oa its end, da the
// axis' unit step, i an integer: the offset's zero component stays zero
// through the roundings); the other is ob + w for an integer offset w.
// When the other tangent runs along the same axis, w is j da, and each
// test's residual splits into a part across the axis that depends on
// neither i nor j and one along it, a band in (i, j). Otherwise w lies
// within the fit's two roundings (below 7/12 per coordinate) of a multiple
// u tb of the other tangent: each test's residual across tb bounds i alone,
// and for each i every test bounds w in a disc. The integers those bounds
// leave (with a margin far above their rounding) are tried with Fits
// itself: when none passes, neither can the fit's cubic. Too many to try,
// or a bound missing: not known.
int LineTry(const RUN& r, const std::vector<TEST>& tests) {
  constexpr double kReach = 1.7320508075688772 + 1e-3;  // sqrt(kLimit), and the margin
  constexpr double kReach2 = kReach * kReach;
  constexpr double kRounding = 0.6;  // per coordinate, above 0.5 + 0.5 / 6
  constexpr double kHold = 1e-9;     // weights below it bound nothing
  constexpr int64 kMostLines = 64;   // values of i
  constexpr int64 kMostTried = 256;  // cubics given to Fits
  constexpr double kFar = 1 << 20;
  const IPOINT t0(r.Q(1).x - r.p0.x, r.Q(1).y - r.p0.y), t3(r.Q(r.m).x - r.e.x, r.Q(r.m).y - r.e.y);
  const bool axis0 = (t0.x == 0) != (t0.y == 0), axis3 = (t3.x == 0) != (t3.y == 0);
  if (axis0 && axis3 && (t0.x == 0) != (t3.x == 0)) return kUnknown;  // across: AxesGridTry
  auto far = [](const IPOINT& p) { return std::abs(p.x) > (1 << 24) || std::abs(p.y) > (1 << 24); };
  if (far(r.p0) || far(r.e)) return kUnknown;
  for (int k = 0; k < r.m; ++k)
    if (far(r.q[k])) return kUnknown;
  // Side a is p1 unless only the other tangent runs along an axis.
  const bool aFirst = axis0 || !axis3;
  const IPOINT ta = aFirst ? t0 : t3, tb = aFirst ? t3 : t0;
  const bool alongX = ta.y == 0;
  // Each test as its residual at i = 0, w = 0 (cx, cy) and the weights of
  // sides a and b.
  struct LINE_TEST {
    double cx, cy, wa, wb;
  };
  thread_local std::vector<LINE_TEST> lt;
  lt.clear();
  for (const TEST& t : tests) {
    const double cx = t.bx + t.w1 * r.p0.x + t.w2 * r.e.x, cy = t.by + t.w1 * r.p0.y + t.w2 * r.e.y;
    lt.push_back(LINE_TEST{cx, cy, aFirst ? t.w1 : t.w2, aFirst ? t.w2 : t.w1});
  }
  int64 tried = 0;
  auto passes = [&](const IPOINT& wa, const IPOINT& wb) {  // the offsets of a and b
    // The tests with their margin first, at a fraction of Fits' cost.
    for (const LINE_TEST& t : lt) {
      const double x = t.cx + t.wa * wa.x + t.wb * wb.x, y = t.cy + t.wa * wa.y + t.wb * wb.y;
      if (x * x + y * y > kReach2) return false;
    }
    const IPOINT oa = aFirst ? r.p0 : r.e, ob = aFirst ? r.e : r.p0;
    const IPOINT pa(oa.x + wa.x, oa.y + wa.y), pb(ob.x + wb.x, ob.y + wb.y);
    CURVE c;
    c.Set(r.p0, aFirst ? pa : pb, aFirst ? pb : pa, r.e);
    return Fits(c, r);
  };
  auto cut = [](double c, double w, double reach, double* lo, double* hi) {
    double a = (-reach - c) / w, b = (reach - c) / w;
    if (a > b) std::swap(a, b);
    *lo = std::max(*lo, a);
    *hi = std::min(*hi, b);
  };
  double ilo = -HUGE_VAL, ihi = HUGE_VAL;
  if (axis0 && axis3) {
    // Along the axis: |c + wa i + wb j| <= reach, reach from the part across.
    thread_local std::vector<LINE_TEST> band;  // cx: the part along, cy: its reach
    band.clear();
    for (const LINE_TEST& t : lt) {
      const double across = alongX ? t.cy : t.cx;
      const double room = kReach2 - across * across;
      if (room < 0) return kRuledOut;  // a test no such cubic passes
      band.push_back(LINE_TEST{alongX ? t.cx : t.cy, std::sqrt(room), t.wa, t.wb});
    }
    // Two bands meet in a parallelogram that bounds i.
    const size_t n = band.size(), step = std::max<size_t>(1, n / 12);
    for (size_t k = 0; k < n; k += step)
      for (size_t l = k + step; l < n; l += step) {
        const LINE_TEST &u = band[k], &v = band[l];
        const double det = u.wa * v.wb - v.wa * u.wb;
        if (!(std::fabs(det) > kHold)) continue;
        const double centre = (v.cx * u.wb - u.cx * v.wb) / det;
        const double half = (std::fabs(v.wb) * u.cy + std::fabs(u.wb) * v.cy) / std::fabs(det);
        ilo = std::max(ilo, centre - half);
        ihi = std::min(ihi, centre + half);
      }
    if (!(ilo >= -kFar && ihi <= kFar)) return kUnknown;
    const int64 i0 = int64(std::ceil(ilo)), i1 = int64(std::floor(ihi));
    if (i1 - i0 + 1 > kMostLines) return kUnknown;
    for (int64 i = i0; i <= i1; ++i) {
      double jlo = -HUGE_VAL, jhi = HUGE_VAL;
      for (const LINE_TEST& t : band)
        if (std::fabs(t.wb) > kHold) cut(t.cx + t.wa * double(i), t.wb, t.cy, &jlo, &jhi);
      if (!(jlo >= -kFar && jhi <= kFar)) return kUnknown;
      for (int64 j = int64(std::ceil(jlo)); j <= int64(std::floor(jhi)); ++j) {
        if (++tried > kMostTried) return kUnknown;
        const IPOINT wa = alongX ? IPOINT(int32(i), 0) : IPOINT(0, int32(i));
        if (passes(wa, alongX ? IPOINT(int32(j), 0) : IPOINT(0, int32(j)))) return kOnePasses;
      }
    }
    return kRuledOut;
  }
  // Side a's offsets: on its line, u ta within the rounding (none when ta
  // runs along an axis: then ta is the axis' unit step and u an integer).
  const bool aOnAxis = axis0 || axis3;
  const double tax = aOnAxis ? (alongX ? 1.0 : 0.0) : double(ta.x);
  const double tay = aOnAxis ? (alongX ? 0.0 : 1.0) : double(ta.y);
  const double aRounding = aOnAxis ? 0.0 : kRounding;
  // Across tb (unit normal n), b's offset is at most the rounding's, and
  // so is a's beside u ta: each test bounds u.
  const double len = std::sqrt(double(tb.x) * tb.x + double(tb.y) * tb.y);
  const double nx = -tb.y / len, ny = tb.x / len, nd = nx * tax + ny * tay;
  const double spread = kRounding * (std::fabs(nx) + std::fabs(ny));
  const double aSpread = aOnAxis ? 0.0 : spread;
  for (const LINE_TEST& t : lt)
    if (std::fabs(t.wa * nd) > kHold)
      cut(nx * t.cx + ny * t.cy, t.wa * nd,
          kReach + spread * std::fabs(t.wb) + aSpread * std::fabs(t.wa), &ilo, &ihi);
  if (!(ilo >= -kFar && ihi <= kFar)) return kUnknown;
  // The offsets of a, by the coordinate along which ta runs further.
  const bool aByY = std::fabs(tay) >= std::fabs(tax);
  const double aMajor = aByY ? tay : tax, aMinor = aByY ? tax : tay;
  auto span = [](double u1, double u2, double f, double room, double* lo, double* hi) {
    *lo = std::min(u1 * f, u2 * f) - room;
    *hi = std::max(u1 * f, u2 * f) + room;
  };
  double alo, ahi;
  span(ilo, ihi, aMajor, aRounding, &alo, &ahi);
  if (ahi - alo > double(kMostLines)) return kUnknown;
  thread_local std::vector<IPOINT> aOffsets;
  aOffsets.clear();
  for (int64 A = int64(std::ceil(alo)); A <= int64(std::floor(ahi)); ++A) {
    double u1 = (double(A) - aRounding) / aMajor, u2 = (double(A) + aRounding) / aMajor;
    if (u1 > u2) std::swap(u1, u2);
    u1 = std::max(u1, ilo), u2 = std::min(u2, ihi);
    if (u1 > u2) continue;
    double blo, bhi;
    span(u1, u2, aMinor, aRounding, &blo, &bhi);
    for (int64 B = int64(std::ceil(blo)); B <= int64(std::floor(bhi)); ++B) {
      if (aOffsets.size() >= size_t(kMostLines)) return kUnknown;
      aOffsets.push_back(aByY ? IPOINT(int32(B), int32(A)) : IPOINT(int32(A), int32(B)));
    }
  }
  // b's coordinates: the one along which tb runs further indexes it.
  const bool byY = std::abs(tb.y) >= std::abs(tb.x);
  const double major = byY ? tb.y : tb.x, minor = byY ? tb.x : tb.y;
  // For a's offset o, each test keeps b's offset in the disc about
  // (k - o wa / wb) of radius kReach / |wb|: its box, a little wider.
  struct BOX_TEST {
    double kx, ky, slope, radius;
  };
  thread_local std::vector<BOX_TEST> boxes;
  boxes.clear();
  for (const LINE_TEST& t : lt)
    if (std::fabs(t.wb) > kHold) {
      const double inverse = 1 / t.wb;
      boxes.push_back(BOX_TEST{-t.cx * inverse, -t.cy * inverse, -t.wa * inverse,
                               kReach * std::fabs(inverse) * (1 + 1e-9)});
    }
  for (const IPOINT& ao : aOffsets) {
    double xlo = -HUGE_VAL, xhi = HUGE_VAL, ylo = -HUGE_VAL, yhi = HUGE_VAL;
    for (const BOX_TEST& t : boxes) {
      const double x = t.kx + t.slope * ao.x, y = t.ky + t.slope * ao.y;
      xlo = std::max(xlo, x - t.radius), xhi = std::min(xhi, x + t.radius);
      ylo = std::max(ylo, y - t.radius), yhi = std::min(yhi, y + t.radius);
    }
    if (!(xlo >= -kFar && xhi <= kFar && ylo >= -kFar && yhi <= kFar)) return kUnknown;
    const double mlo = byY ? ylo : xlo, mhi = byY ? yhi : xhi;
    const double olo = byY ? xlo : ylo, ohi = byY ? xhi : yhi;
    if (mhi - mlo > double(kMostTried)) return kUnknown;
    for (int64 A = int64(std::ceil(mlo)); A <= int64(std::floor(mhi)); ++A) {
      // The multiples u tb within the rounding of A along the major
      // coordinate, and the minor coordinates within the rounding of them.
      double lo, hi;
      span((double(A) - kRounding) / major, (double(A) + kRounding) / major, minor, kRounding, &lo, &hi);
      lo = std::max(lo, olo), hi = std::min(hi, ohi);
      for (int64 B = int64(std::ceil(lo)); B <= int64(std::floor(hi)); ++B) {
        if (++tried > kMostTried) return kUnknown;
        if (passes(ao, byY ? IPOINT(int32(B), int32(A)) : IPOINT(int32(A), int32(B))))
          return kOnePasses;
      }
    }
  }
  return kRuledOut;
}

// The tests of QuadPieceFits on each piece k = 1 .. m of a run of m pieces,
// as weights of p0, p1, p2, e: 16 per piece (the start, the end, the inner
// point after the start and the one before the end). They depend on m
// alone, so they are worked out once per m on each thread; runs of more
// pieces than the table holds take them anew.
const double* PieceTestWeights(int m) {
  constexpr int kTabled = 64;
  thread_local std::vector<double> tabled[kTabled];
  thread_local std::vector<double> untabled;
  std::vector<double>& w = m < kTabled ? tabled[m] : untabled;
  if (m < kTabled && !w.empty()) return w.data();
  w.resize(size_t(16) * size_t(m));
  for (int k = 1; k <= m; ++k) {
    const double t1 = double(k - 1) / m, t2 = double(k) / m;
    double k0[4], k1[4], k2[4], k3[4];
    BlossomWeights(t1, t1, t1, k0);
    BlossomWeights(t1, t1, t2, k1);
    BlossomWeights(t1, t2, t2, k2);
    BlossomWeights(t2, t2, t2, k3);
    double* piece = w.data() + 16 * (k - 1);
    for (int i = 0; i < 4; ++i) {
      piece[i] = k0[i];
      piece[4 + i] = k3[i];
      piece[8 + i] = 0.75 * k1[i] + 0.25 * k0[i];
      piece[12 + i] = 0.75 * k2[i] + 0.25 * k3[i];
    }
  }
  return w.data();
}

// Whether no cubic the accurate fit can give passes Fits, so that the fit
// need not be run. Its inner control points p1 and p2 lie on the end
// tangents (p0 + u t0, e + v t3) up to a rounding of at most 0.6 per
// coordinate: in a strip about each tangent line. Every test of Fits bounds
// the length of an affine function of (p1, p2), so a cubic that passes is a
// point (p1, p2) inside every test's bound and both strips. Any weighting
// of these conditions then gives a proof that none does: when the (p1, p2)
// of weighted least squares leaves a weighted sum of squares above the
// weighted sum of the squared bounds, so does every (p1, p2). The weights
// start equal and grow on the conditions the last solution misses most.
// Tangents of no length leave a control point free: then nothing is ruled
// out. A tangent along an axis keeps its control point on the tangent line
// itself (the fit's offset along it has a zero component, which stays zero
// through both roundings): a narrow strip stands for that line, as the
// weights need a width, and rules out far more runs than the rounding's.
// When a tangent runs along an axis, the control points the fit can give
// are tried first (on a grid when the other runs along the other axis,
// else along the lines the bounds leave), which costs less than the
// weights: the weights are only asked when there are too many to try, as
// one that passes leaves them nothing to prove.
bool AccurateFitCannotPass(const RUN& r) {
  constexpr double kRounding = 0.6;  // per coordinate of a control point
  constexpr double kOnAxis = 0.05;   // half width about a tangent along an axis
  constexpr int kRounds = 8;
  const double t0x = double(r.Q(1).x) - r.p0.x, t0y = double(r.Q(1).y) - r.p0.y;
  const double t3x = double(r.Q(r.m).x) - r.e.x, t3y = double(r.Q(r.m).y) - r.e.y;
  if ((t0x == 0 && t0y == 0) || (t3x == 0 && t3y == 0)) return false;
  // The unknowns z are (p1x, p1y, p2x, p2y). A test's residual is
  // base + w1 p1 + w2 p2, at most sqrt(kLimit) long; a strip's is
  // n . p + base (n the unit normal of the tangent), at most half wide.
  struct STRIP {
    double nx, ny, base, bound2, inverseBound2;
    double weight;
  };
  auto strip = [](double tx, double ty, const IPOINT& on) {
    const double len = std::sqrt(tx * tx + ty * ty);
    const double nx = -ty / len, ny = tx / len;
    const double half = tx == 0 || ty == 0 ? kOnAxis : kRounding * (std::fabs(nx) + std::fabs(ny));
    return STRIP{nx, ny, -(nx * on.x + ny * on.y), half * half, 1 / (half * half), 1.0};
  };
  STRIP strips[2] = {strip(t0x, t0y, r.p0), strip(t3x, t3y, r.e)};
  // The tests' room is kept from run to run.
  thread_local std::vector<TEST> tests;
  tests.clear();
  tests.reserve(size_t(4 * r.m));
  auto test = [&](const double* w, const DPOINT& target) {
    tests.push_back(TEST{w[1], w[2], w[0] * r.p0.x + w[3] * r.e.x - target.x,
                         w[0] * r.p0.y + w[3] * r.e.y - target.y, 1.0});
  };
  const double* weights = PieceTestWeights(r.m);
  for (int k = 1; k <= r.m; ++k) {
    // The tests of QuadPieceFits on piece k: its ends, and its two inner
    // points against the quadratic's.
    const double* w = weights + 16 * (k - 1);
    const DPOINT S = r.M(k - 1), E = r.M(k);
    const DPOINT Q(r.Q(k).x, r.Q(k).y);
    test(w, S);
    test(w + 4, E);
    test(w + 8, DPOINT(0.5 * (S.x + Q.x), 0.5 * (S.y + Q.y)));
    test(w + 12, DPOINT(0.5 * (E.x + Q.x), 0.5 * (E.y + Q.y)));
  }
  const bool onAxis = (t0x == 0) != (t0y == 0) || (t3x == 0) != (t3y == 0);
  if (onAxis) {
    const bool across = (t0x == 0) != (t3x == 0) && (t0x == 0) != (t0y == 0) && (t3x == 0) != (t3y == 0);
    const int found = across ? AxesGridTry(r, tests) : LineTry(r, tests);
    if (found != kUnknown) return found == kRuledOut;
  }
  // The weights are kept comparable (the largest one) by a scale applied
  // as they are read in the next round.
  double scale = 1.0;
  for (int round = 0; round < kRounds; ++round) {
    // The normal equations a z = b of the weighted sum of squares.
    double s11 = 0, s12 = 0, s22 = 0, b[4] = {}, sum = 0;
    for (TEST& t : tests) {
      const double g = t.weight *= scale;
      s11 += g * t.w1 * t.w1;
      s12 += g * t.w1 * t.w2;
      s22 += g * t.w2 * t.w2;
      b[0] -= g * t.w1 * t.bx;
      b[1] -= g * t.w1 * t.by;
      b[2] -= g * t.w2 * t.bx;
      b[3] -= g * t.w2 * t.by;
      sum += g;
    }
    double allowed = sum * kLimit;
    double a[4][4] = {{s11, 0, s12, 0}, {0, s11, 0, s12}, {s12, 0, s22, 0}, {0, s12, 0, s22}};
    for (int i = 0; i < 2; ++i) {
      STRIP& st = strips[i];
      const double g = st.weight *= scale;
      const int at = 2 * i;
      a[at][at] += g * st.nx * st.nx;
      a[at][at + 1] += g * st.nx * st.ny;
      a[at + 1][at] += g * st.nx * st.ny;
      a[at + 1][at + 1] += g * st.ny * st.ny;
      b[at] -= g * st.nx * st.base;
      b[at + 1] -= g * st.ny * st.base;
      allowed += g * st.bound2;
    }
    double z[4];
    if (!SolveStrips(a, b, z)) break;
    double least = 0, top = 0;
    for (TEST& t : tests) {
      const double x = t.bx + t.w1 * z[0] + t.w2 * z[2], y = t.by + t.w1 * z[1] + t.w2 * z[3];
      const double length2 = x * x + y * y;
      least += t.weight * length2;
      t.weight *= std::max(length2 * kInverseLimit, 1e-3);
      top = std::max(top, t.weight);
    }
    for (int i = 0; i < 2; ++i) {
      STRIP& st = strips[i];
      const double v = st.nx * z[2 * i] + st.ny * z[2 * i + 1] + st.base;
      least += st.weight * v * v;
      st.weight *= std::max(v * v * st.inverseBound2, 1e-3);
      top = std::max(top, st.weight);
    }
    // The solution is the least one up to the rounding of the elimination:
    // the sum may exceed the least sum by at most the gap. The margin is
    // far above the rounding of the sums.
    const double most = allowed * (1 + 1e-6) + 1e-3;
    if (least > most && least - LeastSquaresGap(a, b, z) > most) return true;
    if (!(top > 0)) break;
    scale = 1 / top;
  }
  return !onAxis && LineTry(r, tests) == kRuledOut;
}

CURVE ExactCubic(const IPOINT& p0, const IPOINT& q, const IPOINT& e) {
  return CURVE(p0, IPOINT(Rnd((p0.x + 2.0 * q.x) * kThird), Rnd((p0.y + 2.0 * q.y) * kThird)),
               IPOINT(Rnd((e.x + 2.0 * q.x) * kThird), Rnd((e.y + 2.0 * q.y) * kThird)), e);
}

bool FitRun(const RUN& r, CURVE* out, bool accurate) {
  if (r.m < 1) return false;
  if (r.m == 1) {
    *out = ExactCubic(r.p0, r.Q(1), r.e);
    return true;
  }
  if (r.m == 2) {
    const double k = 1.3333333333333333;
    out->Set(r.p0,
             IPOINT(r.p0.x + Rnd(k * (double(r.Q(1).x) - r.p0.x)), r.p0.y + Rnd(k * (double(r.Q(1).y) - r.p0.y))),
             IPOINT(r.e.x + Rnd(k * (double(r.Q(2).x) - r.e.x)), r.e.y + Rnd(k * (double(r.Q(2).y) - r.e.y))),
             r.e);
    if (Fits(*out, r)) return true;
  } else {
    if (TangentFit(r, out) || FreeFit(r, out)) return true;
  }
  if (!accurate) return false;
  // Most runs that come this far fit no cubic of the accurate fitter's kind
  // either, and most of those are proved so at a small part of its cost.
  if (AccurateFitCannotPass(r)) return false;
  return AccurateFit(r, out);
}

// Fits the run or halves it at an implied point, adding the curves in order.
void FitOrSplit(const RUN& r, bool accurate, std::vector<CURVE>* out) {
  CURVE c;
  if (FitRun(r, &c, accurate)) {
    out->push_back(c);
    return;
  }
  const int s = SplineRunSplit(r.m);
  const IPOINT ms((r.Q(s - 1).x + r.Q(s).x) / 2, (r.Q(s - 1).y + r.Q(s).y) / 2);
  FitOrSplit(RUN{r.p0, r.q, s - 1, ms}, accurate, out);
  FitOrSplit(RUN{ms, r.q + (s - 1), r.m - s + 1, r.e}, accurate, out);
}

thread_local SPLINE_RUN_MEMO* g_memo = nullptr;

}  // namespace

int SplineRunSplit(int m) { return (m + 2) / 2; }

bool FitSplineRun(const IPOINT& p0, const IPOINT* q, int m, const IPOINT& e, CURVE* out,
                  bool accurate) {
  if (!q || m < 1) return false;
  return FitRun(RUN{p0, q, m, e}, out, accurate);
}

bool AccurateSplineFit(const IPOINT& p0, const IPOINT* q, int m, const IPOINT& e, CURVE* out) {
  if (!q || m < 2) return false;
  return AccurateFit(RUN{p0, q, m, e}, out);
}

bool AccurateFitRuledOut(const IPOINT& p0, const IPOINT* q, int m, const IPOINT& e) {
  if (!q || m < 2) return false;
  return AccurateFitCannotPass(RUN{p0, q, m, e});
}

bool CubicFitsRun(const CURVE& c, const IPOINT& p0, const IPOINT* q, int m, const IPOINT& e) {
  if (!q || m < 1) return false;
  return Fits(c, RUN{p0, q, m, e});
}

// ---------------------------------------------------------------------------
// Memo

SPLINE_RUN_MEMO::SPLINE_RUN_MEMO() : outer_(g_memo) { g_memo = this; }

SPLINE_RUN_MEMO::~SPLINE_RUN_MEMO() { g_memo = outer_; }

SPLINE_RUN_MEMO* SPLINE_RUN_MEMO::Current() { return g_memo; }

uint64 SPLINE_RUN_MEMO::Hash(const IPOINT* run, int n) {
  uint64 h = 14695981039346656037ull;  // FNV-1a over the coordinates
  for (int i = 0; i < n; ++i)
    for (const int32 v : {run[i].x, run[i].y}) {
      h ^= uint32(v);
      h *= 1099511628211ull;
    }
  return h;
}

int64 SPLINE_RUN_MEMO::Slot(uint64 hash, const IPOINT* run, int n) const {
  const size_t mask = table_.size() - 1;
  for (size_t i = size_t(hash) & mask;; i = (i + 1) & mask) {
    const int32 k = table_[i];
    if (k < 0) return -1 - int64(i);
    const ENTRY& e = entries_[size_t(k)];
    if (e.hash != hash || e.pointCount != uint32(n)) continue;
    bool same = true;
    for (int j = 0; j < n && same; ++j) same = Same(points_[e.pointAt + size_t(j)], run[j]);
    if (same) return k;
  }
}

const CURVE* SPLINE_RUN_MEMO::Find(const IPOINT* run, int n, int* count) const {
  if (table_.empty()) return nullptr;
  const int64 k = Slot(Hash(run, n), run, n);
  if (k < 0) return nullptr;
  const ENTRY& e = entries_[size_t(k)];
  *count = int(e.curveCount);
  return curves_.data() + e.curveAt;
}

void SPLINE_RUN_MEMO::Grow() {
  table_.assign(table_.empty() ? 1024 : 2 * table_.size(), -1);
  const size_t mask = table_.size() - 1;
  for (size_t k = 0; k < entries_.size(); ++k) {
    size_t i = size_t(entries_[k].hash) & mask;
    while (table_[i] >= 0) i = (i + 1) & mask;
    table_[i] = int32(k);
  }
}

void SPLINE_RUN_MEMO::Add(const IPOINT* run, int n, const std::vector<CURVE>& curves) {
  if (n < kMinPoints || points_.size() + size_t(n) > kMaxPoints) return;
  if (2 * (entries_.size() + 1) > table_.size()) Grow();
  const uint64 hash = Hash(run, n);
  const int64 k = Slot(hash, run, n);
  if (k >= 0) return;
  table_[size_t(-1 - k)] = int32(entries_.size());
  entries_.push_back(ENTRY{hash, uint32(points_.size()), uint32(n), uint32(curves_.size()),
                           uint32(curves.size())});
  points_.insert(points_.end(), run, run + n);
  curves_.insert(curves_.end(), curves.begin(), curves.end());
}

// ---------------------------------------------------------------------------
// Fitter

SPLINE_RUN_FITTER::~SPLINE_RUN_FITTER() = default;

void SPLINE_RUN_FITTER::Init(CONTOUR_ITERATOR* it) {
  next = it;
  count = 0;
  if (!points || capacity != kInitialCapacity) {
    if (!ReallocBlock(block_, sizeof(IPOINT) * kInitialCapacity)) throw kErrorMemory;
    points = block_.get();
    capacity = kInitialCapacity;
  }
}

void SPLINE_RUN_FITTER::Grow() {
  if (capacity >= kMaxCapacity) throw kErrorBufferFull;
  int64 want = int64(capacity) + kInitialCapacity;
  if (want > kMaxCapacity) want = kMaxCapacity;
  if (!ReallocBlock(block_, sizeof(IPOINT) * size_t(want))) throw kErrorMemory;
  points = block_.get();
  capacity = static_cast<int32>(want);
}

void SPLINE_RUN_FITTER::MoveTo(const IPOINT& p, int open) {
  if (!points) Init(next);
  points[0] = p;
  count = 1;
  contourStart = p;
  if (next) next->MoveTo(&p, open);
}

void SPLINE_RUN_FITTER::AddPoint(const IPOINT& p, int onCurve) {
  if (!points) Init(next);
  if (count < 1) {  // no MoveTo yet: the point starts the run
    points[0] = p;
    count = 1;
    return;
  }
  if (!onCurve) {
    // Room for this point and the end point that closes the run.
    while (count + 1 >= capacity) Grow();
    points[count++] = p;
    return;
  }
  if (next) {
    if (count == 1) {
      if (!Same(p, points[0])) {
        IPOINT q = p;
        next->LineTo(&q);
      }
    } else {
      points[count] = p;
      const int n = count + 1;
      // Runs of one off-curve point are never kept: fitted at once; nor
      // the quick fit's runs, which cost less than the memo.
      SPLINE_RUN_MEMO* memo = accurate && n >= SPLINE_RUN_MEMO::kMinPoints ? g_memo : nullptr;
      int known = 0;
      const CURVE* curves = memo ? memo->Find(points, n, &known) : nullptr;
      if (!curves) {
        fitted_.clear();
        FitOrSplit(RUN{points[0], points + 1, count - 1, p}, accurate, &fitted_);
        if (memo) memo->Add(points, n, fitted_);
        curves = fitted_.data();
        known = int(fitted_.size());
      }
      for (int i = 0; i < known; ++i) {
        CURVE c = curves[i];
        next->CurveTo(&c);
      }
    }
  }
  count = 1;
  points[0] = p;
}

void SPLINE_RUN_FITTER::EndContour() {
  if (count > 1) AddPoint(contourStart, 1);
  if (next) next->EndContour();
  if (capacity > kInitialCapacity) {
    if (ReallocBlock(block_, sizeof(IPOINT) * kInitialCapacity)) {
      points = block_.get();
      capacity = kInitialCapacity;
    }
  }
}
