// Quadratic spline runs to cubic curves: least-squares fits of a run's knot
// points, an accurate refit, and halving where no cubic fits.
#include "outline/quad2cubic.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "model/curvefit.h"
#include "outline/cubic2quad.h"

namespace {

constexpr double kLimit = 3.0;  // squared distance accepted between the curves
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

CURVE ExactCubic(const IPOINT& p0, const IPOINT& q, const IPOINT& e) {
  return CURVE(p0, IPOINT(Rnd((p0.x + 2.0 * q.x) * kThird), Rnd((p0.y + 2.0 * q.y) * kThird)),
               IPOINT(Rnd((e.x + 2.0 * q.x) * kThird), Rnd((e.y + 2.0 * q.y) * kThird)), e);
}

bool FitRun(const RUN& r, CURVE* out) {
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
  return AccurateFit(r, out);
}

// Fits the run or halves it at an implied point, adding the curves in order.
void FitOrSplit(const RUN& r, std::vector<CURVE>* out) {
  CURVE c;
  if (FitRun(r, &c)) {
    out->push_back(c);
    return;
  }
  const int s = SplineRunSplit(r.m);
  const IPOINT ms((r.Q(s - 1).x + r.Q(s).x) / 2, (r.Q(s - 1).y + r.Q(s).y) / 2);
  FitOrSplit(RUN{r.p0, r.q, s - 1, ms}, out);
  FitOrSplit(RUN{ms, r.q + (s - 1), r.m - s + 1, r.e}, out);
}

thread_local SPLINE_RUN_MEMO* g_memo = nullptr;

}  // namespace

int SplineRunSplit(int m) { return (m + 2) / 2; }

bool FitSplineRun(const IPOINT& p0, const IPOINT* q, int m, const IPOINT& e, CURVE* out) {
  if (!q || m < 1) return false;
  return FitRun(RUN{p0, q, m, e}, out);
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
  if (n < 4 || points_.size() + size_t(n) > kMaxPoints) return;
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

SPLINE_RUN_FITTER::~SPLINE_RUN_FITTER() { std::free(points); }

void SPLINE_RUN_FITTER::Init(CONTOUR_ITERATOR* it) {
  next = it;
  count = 0;
  if (!points || capacity != kInitialCapacity) {
    void* p = std::realloc(points, sizeof(IPOINT) * kInitialCapacity);
    if (!p) throw kErrorMemory;
    points = static_cast<IPOINT*>(p);
    capacity = kInitialCapacity;
  }
}

void SPLINE_RUN_FITTER::Grow() {
  if (capacity >= kMaxCapacity) throw kErrorBufferFull;
  int64 want = int64(capacity) + kInitialCapacity;
  if (want > kMaxCapacity) want = kMaxCapacity;
  void* p = std::realloc(points, sizeof(IPOINT) * size_t(want));
  if (!p) throw kErrorMemory;
  points = static_cast<IPOINT*>(p);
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
      SPLINE_RUN_MEMO* memo = g_memo;
      int known = 0;
      const CURVE* curves = memo ? memo->Find(points, n, &known) : nullptr;
      if (!curves) {
        fitted_.clear();
        FitOrSplit(RUN{points[0], points + 1, count - 1, p}, &fitted_);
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
    void* p = std::realloc(points, sizeof(IPOINT) * kInitialCapacity);
    if (p) {
      points = static_cast<IPOINT*>(p);
      capacity = kInitialCapacity;
    }
  }
}
