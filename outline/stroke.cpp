/*
 * Turns a centre line into the outline of an elliptical pen drawn along it. ExpandStrokes copies
 * one master of each contour, flattens it into scaled points, gives the points widths from a
 * profile, and has Stroke go down one side and back along the other, with caps between. A point's
 * word holds its width in the input path but a mark in the output path: 0 runs on, 1 breaks the
 * curve fit, 2 ends a contour. ToContour fits curves between the marks and writes nodes.
 */
#include "outline/stroke.h"

#include <algorithm>
#include <cmath>

#include "model/iterator.h"
#include "model/options.h"
#include "model/segments.h"
#include "outline/filters.h"
#include "outline/pointfit.h"
#include "outline/shortrange.h"
#include "outline/transform.h"

namespace {

// Halves go down: 2.5 gives 2 and -2.5 gives -3. The value has to fit an int.
int Round(double v) { return static_cast<int>(std::ceil(v - 0.5)); }

IPOINT Pt(const STROKEPOINT& p) { return IPOINT(p.x, p.y); }
IPOINT AddP(const IPOINT& a, const IPOINT& b) { return IPOINT(a.x + b.x, a.y + b.y); }

// Coinciding points give the zero vector, so the sine and cosine Stroke derives from it are 0 and
// Join marks a corner.
DPOINT Dir(const STROKEPOINT& a, const STROKEPOINT& b) {
  const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
  const double l = std::hypot(dx, dy);
  return l == 0.0 ? DPOINT() : DPOINT(dx / l, dy / l);
}

}  // namespace

const double kWidthProfiles[6][5] = {
    {1.0, 1.0, 1.0, 1.0, 1.0},  {1.0, 0.7, 0.5, 0.7, 1.0}, {1.0, 0.87, 0.75, 0.72, 0.5},
    {1.0, 0.7, 0.5, 0.3, 0.0},  {0.5, 0.72, 0.75, 0.87, 1.0}, {0.0, 0.3, 0.5, 0.7, 1.0},
};

// The n values are spread evenly over 0 to 1. In row 1, t = 0.3 gives u = 1.2 and 0.7 + (0.5 -
// 0.7) * 0.2 = 0.66. The negated test also sends NaN to the first value.
double InterpolateProfile(const double* table, int n, double t) {
  if (!(t > 0.0)) return table[0];
  if (t >= 1.0) return table[n - 1];
  const double u = t * (n - 1);
  const int k = int(u);
  return table[k] + (table[k + 1] - table[k]) * (u - k);
}

// ---- Pen ----

void PEN_POLYGON::Build(double a, double b, double angle) {
  // Nineteen points round an ellipse with half axes a and a * b, counterclockwise, the order
  // AppendArc steps in. An angle of 0 puts the first axis upright. The multiplier is baked into
  // the vertices, so it must be set before.
  vertices.clear();
  vertices.reserve(20);
  const double c = angle * 0.017453292519943295;
  for (int i = 0; i < 19; ++i) {
    const double th = i * 0.3306939635357677;
    const double x = multiplier * std::cos(th) * a;
    const double y = multiplier * std::sin(th) * a * b;
    vertices.emplace_back(Round(x * std::sin(c) - y * std::cos(c)),
                          Round(x * std::cos(c) + y * std::sin(c)));
  }
}

DPOINT PEN_POLYGON::VertexAt(double w, int i) const {
  return DPOINT(vertices[size_t(i)].x * w, vertices[size_t(i)].y * w);
}

IPOINT PEN_POLYGON::OffsetAt(double w, int i) const {
  const DPOINT v = VertexAt(w, i);
  return IPOINT(Round(v.x), Round(v.y));
}

// How far the vertex reaches to the right of the direction from point 0 to point 1. Equal points
// give 0 for all vertices.
double PEN_POLYGON::Projection(double w, int x0, int y0, int x1, int y1, int i) const {
  const DPOINT v = VertexAt(w, i);
  double dx = double(x1) - x0, dy = double(y1) - y0;
  const double l = std::hypot(dx, dy);
  if (l == 0.0) dx = dy = 0.0;
  else dx /= l, dy /= l;
  return dy * v.x - dx * v.y;
}

// Finds the vertex reaching farthest to the right by climbing from start to one side or the other,
// which works because a convex pen has a single peak. Passing the previous answer as start keeps
// the climb short.
int PEN_POLYGON::FindSupport(double w, int x0, int y0, int x1, int y1, int start,
                             double* projection) const {
  const int nv = int(vertices.size());
  auto proj = [&](int i) { return Projection(w, x0, y0, x1, y1, i); };
  const double e = proj(start);
  int f = Next(start);
  double g = proj(f);
  if (w > 1.0)
    for (int k = 0; k < 9 && g == e; ++k) f = Next(f), g = proj(f);
  if (g > e) {
    for (int k = 0; k < nv; ++k) {
      const int m = Next(f);
      const double pm = proj(m);
      if (pm < g) break;
      f = m, g = pm;
    }
    *projection = g;
    return f;
  }
  int m = Prev(start);
  double o = proj(m);
  if (w > 1.0)
    for (int k = 0; k < 9 && o == e; ++k) m = Prev(m), o = proj(m);
  if (o < e) {
    *projection = e;
    return start;
  }
  // The bound ends the climb when all projections are equal, as with zero width or coinciding
  // points.
  for (int k = 0; k < nv; ++k) {
    const int q = Prev(m);
    const double pq = proj(q);
    if (pq < o) break;
    m = q, o = pq;
  }
  *projection = o;
  return m;
}

// Steps through Next from one vertex to the other, both included, wrapping past the last. A bevel
// keeps only the two ends, marked as corners.
void PEN_POLYGON::AppendArc(double w, int x, int y, int from, int to, STROKE_PATH* out,
                            int flags) const {
  const uint16 mark = ((flags & kStrokeBevel) && from != to) ? 1 : 0;
  const IPOINT c(x, y);
  out->Append(AddP(c, OffsetAt(w, from)), mark);
  if (!(flags & kStrokeBevel)) {
    if (from == to) return;
    int v = from;
    do {
      v = Next(v);
      out->Append(AddP(c, OffsetAt(w, v)), mark);
    } while (v != to);
  } else if (to != from) {
    out->Append(AddP(c, OffsetAt(w, to)), mark);
  }
}

// ---- Path ----

void STROKE_PATH::SetDefaults() {
  outputTolerance = 16.0;
  smoothingTolerance = 24.0;
  // Both limits are compared with the sine of a turn, so they stand for about 17 and 44 degrees.
  innerLimit = 0.3;
  outerLimit = 0.7;
  scale = 16;
  inverseScale = 0.0625;
}

void STROKE_PATH::LoadPoints(const IPOINT* p, int n) {
  points.clear();
  for (int i = 0; i < n; ++i) Append(IPOINT(p[i].x * scale, p[i].y * scale), 1024);
}

void STROKE_PATH::LoadShortPoints(const SPOINT* p, int n) {
  points.clear();
  for (int i = 0; i < n; ++i) Append(IPOINT(p[i].x * scale, p[i].y * scale), 1024);
}

void STROKE_PATH::LoadContour(const CONTOUR* c) {
  points.clear();
  // Tolerances set before loading are lost here, and LoadPoints resets the widths to 1024, which
  // is full width.
  SetDefaults();
  EXARRAY<IPOINT> flat;
  flat.step = 8;
  RENDER_ITERATOR render(&flat);
  render.steps = 10;
  NO_PEREGIB_ITERATOR inflections(&render);
  c->Iterate(&inflections, 0, 0, 0);
  LoadPoints(flat.items, flat.count);
}

double STROKE_PATH::Length() const {
  double l = 0.0;
  for (size_t i = 1; i < points.size(); ++i)
    l += std::hypot(double(points[i].x) - points[i - 1].x, double(points[i].y) - points[i - 1].y);
  return l;
}

void STROKE_PATH::ApplyWidthProfile(const double* table, int n) {
  const double total = Length();
  // Also covers the empty path, keeping points[0] and the division below valid; the widths stay as
  // loaded.
  if (total == 0.0) return;
  points[0].word = uint16(int(table[0] * 1024));
  double s = 0.0;
  for (size_t i = 1; i < points.size(); ++i) {
    s += std::hypot(double(points[i].x) - points[i - 1].x, double(points[i].y) - points[i - 1].y);
    points[i].word = uint16(int(InterpolateProfile(table, n, s / total) * 1024));
  }
}

void STROKE_PATH::Smooth() {
  if (points.empty()) return;
  EXARRAY<IPOINT> e;
  e.step = 8;
  if (points.size() > 1) {
    std::vector<DPOINT> d{DPOINT(points[0].x, points[0].y)};
    for (size_t i = 1; i < points.size(); ++i) {
      const STROKEPOINT &q = points[i - 1], &p = points[i];
      const double l = std::hypot(double(p.x) - q.x, double(p.y) - q.y);
      // Long segments get extra points so that the fit has something to follow: a length of 1000
      // gives n = 3 and two points in between.
      if (l > 300) {
        const int n = Round(l * (1.0 / 300));
        for (int k = 1; k < n; ++k)
          d.emplace_back(q.x + (double(p.x) - q.x) * k / n, q.y + (double(p.y) - q.y) * k / n);
      }
      d.emplace_back(p.x, p.y);
    }
    RENDER_ITERATOR render(&e);
    render.steps = 8;
    const IPOINT start = Pt(points[0]);
    render.MoveTo(&start, 0);
    FitPointRun(d.data(), int(d.size()), smoothingTolerance, &render);
  } else {
    const IPOINT p0 = Pt(points[0]);
    e.Append(&p0, 1);
  }
  points.clear();
  const int n = e.count;
  for (int i = 0; i < n; ++i) {
    const IPOINT p = e.items[i];
    if (i > 0 && i < n - 1) {
      const double dx = double(p.x) - points.back().x, dy = double(p.y) - points.back().y;
      // Inner points within 5 of the last kept one are dropped; the first and last stay. Widths
      // start again at 1024, so a profile has to be applied after smoothing.
      if (dx * dx + dy * dy <= 25) continue;
    }
    Append(p, 1024);
  }
}

// V and U are the sine and cosine of the turn at point k. With V positive, a left turn, this side
// is the outer one and an arc fills the gap; with V negative it is the inner one and the two
// offset lines are crossed.
void STROKE_PATH::Join(const PEN_POLYGON& pen, STROKE_PATH* out, int k, int next, double w,
                       double wNext, int sIn, int sOut, double V, double U, int flags) const {
  const IPOINT P = Pt(points[size_t(k)]);
  if (sIn == sOut) {
    const bool corner = (V < 0 && -V > innerLimit) || V > outerLimit || U <= 0;
    out->Append(AddP(P, pen.OffsetAt(w, sIn)), corner ? 1 : 0);
  } else if (V >= 0) {
    const int j = out->Count();
    pen.AppendArc(w, P.x, P.y, sIn, sOut, out, flags);
    // A sharp turn breaks the curve fit at both arc ends, while a shallow bevel has its marks
    // cleared so the fit runs on through it.
    if (V > outerLimit || U <= 0) out->points[size_t(j)].word = out->points.back().word = 1;
    else if (flags & kStrokeBevel) out->points[size_t(j)].word = out->points.back().word = 0;
  } else {
    const IPOINT A = AddP(P, pen.OffsetAt(w, sIn));
    const IPOINT L = Pt(out->points.back());
    // Both lines are lengthened by a sixth so that near misses still meet: L (0,0) and A (60,0)
    // give A2 (70,0). Without a crossing both ends are kept.
    const IPOINT A2(A.x + (A.x - L.x) / 6, A.y + (A.y - L.y) / 6);
    const STROKEPOINT& N = points[size_t(next)];
    double proj = 0;
    const int t = pen.FindSupport(wNext, P.x, P.y, N.x, N.y, sIn, &proj);
    const IPOINT B = AddP(Pt(N), pen.OffsetAt(wNext, t));
    const IPOINT C = AddP(P, pen.OffsetAt(w, sOut));
    const IPOINT C2(C.x - (B.x - C.x) / 6, C.y - (B.y - C.y) / 6);
    const uint16 mark = (-V > innerLimit || U < 0) ? 1 : 0;
    DPOINT x;
    if (VECTOR(L.x, L.y, A2.x, A2.y).Intersect(VECTOR(C2.x, C2.y, B.x, B.y), &x)) {
      out->Append(IPOINT(Round(x.x), Round(x.y)), mark);
    } else {
      out->Append(A2, mark);
      out->Append(C2, mark);
    }
  }
}

void STROKE_PATH::Stroke(const PEN_POLYGON& pen, STROKE_PATH* out, int flags) const {
  const int n = Count();
  if (n == 0 || pen.vertices.empty()) return;
  const auto& P = points;
  auto S = [&](double w, const STROKEPOINT& a, const STROKEPOINT& b, int s) {
    double proj = 0;
    return pen.FindSupport(w, a.x, a.y, b.x, b.y, s, &proj);
  };
  auto off = [&](double w, int k, int v) { return AddP(Pt(P[size_t(k)]), pen.OffsetAt(w, v)); };
  if (n == 1) {
    constexpr int kFlatEnds = kStrokeFlatStart | kStrokeFlatEnd;
    // A lone point becomes the pen shape itself, except with zero width or two flat ends.
    if (WidthAt(0) == 0.0 || (flags & kFlatEnds) == kFlatEnds) return;
    for (int v = 0; v < int(pen.vertices.size()); ++v) out->Append(off(WidthAt(0), 0, v), 0);
    out->Append(off(WidthAt(0), 0, 0), 0);
    return;
  }
  auto cross = [](const DPOINT& a, const DPOINT& b) { return a.x * b.y - a.y * b.x; };
  auto dot = [](const DPOINT& a, const DPOINT& b) { return a.x * b.x + a.y * b.y; };

  // Right-hand side, forward.
  out->againstFrom = INT_MAX;
  int s = S(WidthAt(0), P[0], P[1], 0);
  out->Append(off(WidthAt(0), 0, s), 0);
  const int f1 = out->Count() - 1;
  for (int k = 1; k <= n - 2; ++k) {
    const double w = WidthAt(k);
    const int sIn = S(w, P[k - 1], P[k], s);
    const int sOut = S(w, P[k], P[k + 1], sIn);
    const DPOINT din = Dir(P[k - 1], P[k]), dout = Dir(P[k], P[k + 1]);
    Join(pen, out, k, k + 1, w, WidthAt(k + 1), sIn, sOut, cross(din, dout), dot(din, dout), flags);
    s = sOut;
  }
  // Loops are cut before the cap is added, so the search does not reach across it.
  RemoveLoops(out, f1, out->Count() - 1, 0);

  // End cap.
  {
    const double w = WidthAt(n - 1);
    const int c = S(w, P[n - 2], P[n - 1], s);
    const int x = S(w, P[n - 1], P[n - 2], c);
    if (flags & kStrokeClosed) {
      // Mark 2 ends one contour and the next point starts another, so a closed path gives two
      // outlines, one per side.
      out->Append(off(w, n - 1, c), 2);
      out->Append(off(w, n - 1, x), 0);
    } else if (flags & kStrokeFlatEnd) {
      out->Append(off(w, n - 1, c), 1);
      out->Append(off(w, n - 1, x), 1);
    } else {
      const int j = out->Count();
      // Passing 0 keeps the cap round even when joins are beveled.
      pen.AppendArc(w, P[n - 1].x, P[n - 1].y, c, x, out, 0);
      out->points[size_t(j)].word = out->points.back().word = 1;
    }
    s = x;
  }

  // Left-hand side, backward.
  const int f2 = out->Count() - 1;
  // From here on the outline runs against the path, which makes LoopOrientation flip its sign.
  out->againstFrom = f2;
  for (int k = n - 2; k >= 1; --k) {
    const double w = WidthAt(k);
    const int sIn = S(w, P[k + 1], P[k], s);
    const int sOut = S(w, P[k], P[k - 1], sIn);
    const DPOINT din = Dir(P[k + 1], P[k]), dout = Dir(P[k], P[k - 1]);
    Join(pen, out, k, k - 1, w, WidthAt(k - 1), sIn, sOut, cross(din, dout), dot(din, dout), flags);
    s = sOut;
  }
  RemoveLoops(out, f2, out->Count() - 1, 1);

  // Start cap.
  {
    const double w = WidthAt(0);
    const int d = S(w, P[1], P[0], s);
    const int u = S(w, P[0], P[1], d);
    if (flags & kStrokeClosed) {
      out->Append(off(w, 0, d), 2);
    } else if (flags & kStrokeFlatStart) {
      out->Append(off(w, 0, d), 1);
    } else {
      const int j = out->Count();
      pen.AppendArc(w, P[0].x, P[0].y, d, u, out, 0);
      out->points[size_t(j)].word = out->points.back().word = 1;
    }
  }
}

bool STROKE_PATH::CrossingAt(const STROKE_PATH* out, int i, int a, IPOINT* x) const {
  if (i <= 0 || a <= 0) return false;
  const auto& o = out->points;
  DPOINT d;
  if (!VECTOR(o[size_t(i - 1)].x, o[size_t(i - 1)].y, o[size_t(i)].x, o[size_t(i)].y)
           .Intersect(VECTOR(o[size_t(a - 1)].x, o[size_t(a - 1)].y, o[size_t(a)].x, o[size_t(a)].y),
                      &d))
    return false;
  *x = IPOINT(Round(d.x), Round(d.y));
  return true;
}

// The loops to cut are the small ones on the inner side of tight turns,
// where the offsets of neighbouring points overtake each other: a piece of
// the outline there runs back against the path and crosses itself. Such a
// loop covers its area twice and turns the way the whole outline does
// (counterclockwise), so it is cut without changing what is filled. Walked
// in the path's own direction that is counterclockwise on the first side
// (the outline follows the path) and clockwise on the second (it runs
// against the path): 0 and 1, the values the two sides cut. A loop turning
// the other way encloses a hole, such as the counter of a small curl, and is
// kept on both sides. The measure is twice the loop's signed area.
int STROKE_PATH::LoopOrientation(const STROKE_PATH* out, int i, int a, const IPOINT& x) const {
  double sum = 0.0;
  IPOINT prev = x;
  for (int k = i; k <= a; ++k) {
    const IPOINT p = k == a ? x : Pt(out->points[size_t(k)]);
    sum += double(prev.x) * p.y - double(p.x) * prev.y;
    prev = p;
  }
  if (i >= out->againstFrom) sum = -sum;
  return sum < 0 ? 1 : 0;
}

// Point i moves to the crossing and those up to a - 1 go: with i = 5 and a = 9, points 6 to 8 are
// removed. The mark makes the crossing a corner.
int STROKE_PATH::CutLoop(STROKE_PATH* out, int i, int a, const IPOINT& x) const {
  auto& o = out->points;
  o[size_t(i)].x = x.x;
  o[size_t(i)].y = x.y;
  o[size_t(i)].word = 1;
  const int removed = a - 1 - i;
  if (removed > 0) o.erase(o.begin() + i + 1, o.begin() + a);
  return std::max(removed, 0);
}

void STROKE_PATH::RemoveLoops(STROKE_PATH* out, int first, int last, int orientation) const {
  // Segments 2 to 7 apart are compared, hence the start at first + 3. After a cut the scan starts
  // over, since new neighbours may cross; it ends because each cut removes at least one point.
  int a = first + 3;
  while (a <= last) {
    bool cut = false;
    for (int i = std::max(a - 7, first + 1); i <= a - 2; ++i) {
      IPOINT x;
      if (CrossingAt(out, i, a, &x) && LoopOrientation(out, i, a, x) == orientation) {
        last -= CutLoop(out, i, a, x);
        a = first + 3;
        cut = true;
        break;
      }
    }
    if (!cut) ++a;
  }
}

namespace {
bool InRoundingRange(double v) { return v >= -1e8 && v <= 1e8; }
}  // namespace

// Returns false if a coordinate leaves the permitted range. dest is appended to only at the very
// end, so a failure leaves it as it was.
bool STROKE_PATH::ToContour(CONTOUR* dest, const PEN_POLYGON& pen, int flags) const {
  STROKE_PATH out;
  Stroke(pen, &out, flags);
  const int n = out.Count();
  if (n < 2) return true;
  std::vector<DPOINT> d;
  d.reserve(size_t(n));
  for (const STROKEPOINT& p : out.points) {
    d.emplace_back(p.x * inverseScale, p.y * inverseScale);
    // Far out of range, rounding the fitted points could overflow.
    if (!InRoundingRange(d.back().x) || !InRoundingRange(d.back().y)) return false;
  }
  CONTOUR tmp(dest->masters);
  SHORT_RANGE_ITERATOR it(&tmp);
  it.Begin();
  IPOINT start(Round(d[0].x), Round(d[0].y));
  it.MoveTo(&start, 0);
  int runStart = 0;
  for (int i = 1; i < n; ++i) {
    // After a mark of 2, runStart already stands on the next contour's first point, which must not
    // end a run.
    if (i <= runStart) continue;
    const uint16 mark = out.points[size_t(i)].word;
    if (mark == 0 && i != n - 1) continue;
    // Neighbouring runs share the marked point: marks 0, 0, 1, 0, 1 give the runs 0-2 and 2-4.
    FitPointRun(d.data() + runStart, i - runStart + 1, outputTolerance, &it);
    runStart = i;
    if (mark == 2) {
      runStart = i + 1;
      if (runStart < n) {
        start = IPOINT(Round(d[size_t(runStart)].x), Round(d[size_t(runStart)].y));
        it.MoveTo(&start, 0);
      }
    }
  }
  it.End();
  if (it.outside) return false;
  UpdateNodeFlags(&tmp, nullptr);
  dest->AppendNodeRecords(&tmp, 0, tmp.count);
  return true;
}

// ---- The command's operation ----

std::unique_ptr<CONTOUR> ExpandStrokes(const CONTOUR* outline, int m, int all) {
  const OPTIONS* o = g_options;
  const int width = o ? o->PaintBrushWidth : 40;
  const int roundness = o ? o->PaintBrushRoundness : 1000;
  const double vx = o ? o->PaintBrushVectorX : 3 / std::sqrt(13.0);
  const double vy = o ? o->PaintBrushVectorY : 2 / std::sqrt(13.0);
  const int cap = o ? o->PaintBrushCap : OPTIONS::kBrushCapRoundStart | OPTIONS::kBrushCapRoundEnd;
  const int joinMode = o ? o->PaintBrushJoin : 1;
  const int body = std::clamp(o ? o->PaintBrushBody : 0, 0, 5);

  PEN_POLYGON pen;
  // Has to match the path's scale of 16, so that inverseScale brings pen and path back to font
  // units together.
  pen.multiplier = 16;
  pen.Build(width * 0.5, roundness * 0.001, std::atan2(vy, vx) * 57.29577951308232);
  int flags = 0;
  if (!(cap & OPTIONS::kBrushCapRoundStart)) flags |= kStrokeFlatStart;
  if (!(cap & OPTIONS::kBrushCapRoundEnd)) flags |= kStrokeFlatEnd;
  if (joinMode != 1) flags |= kStrokeBevel;

  auto result = std::make_unique<CONTOUR>(1);
  // With nothing selected, all contours are stroked.
  const bool every = (all & 1) || !outline->IsAnySelected();
  const int M = outline->masters;
  uint8 buf[kMaxNodeBytes];
  NODE* node = reinterpret_cast<NODE*>(buf);
  for (int first = 0; first < outline->count;) {
    int last = first;
    while (last + 1 < outline->count && outline->GetNode(last + 1)->Type() != nMOVE) ++last;
    CONTOUR copy(1);
    bool selected = false;
    for (int i = first; i <= last; ++i) {
      const NODE* s = outline->GetNode(i);
      selected = selected || s->IsSelected();
      node->header = s->header;
      // Only master m is read, so the result has a single master.
      for (int j = 0; j < s->PointCount(); ++j) node->Point(j, 0, 1) = s->Point(j, m, M);
      copy.AppendNodeRecord(node);
    }
    first = last + 1;
    if (copy.count == 0) continue;
    if (!every && !selected) {
      result->AppendNodeRecords(&copy, 0, copy.count);
      continue;
    }
    const NODE* move = copy.GetNode(0);
    int f = flags;
    if (!(move->header & nOPEN)) {
      f |= kStrokeClosed;
      const SPOINT mp = move->Point(0, 0, 1);
      const SPOINT lp = copy.GetNode(copy.count - 1)->Point(0, 0, 1);
      // The closing segment of a closed contour is implied, so it is added as a line when the last
      // node ends elsewhere. A lone move node gets none and stays a dot.
      if (copy.count == 1 || mp.x != lp.x || mp.y != lp.y) {
        node->header = nLINE;
        node->Point(0, 0, 1) = mp;
        if (copy.count > 1) copy.AppendNodeRecord(node);
      }
    }
    STROKE_PATH path;
    path.LoadContour(&copy);
    // Set after LoadContour, which would reset it, and likewise the widths.
    path.outputTolerance = 8.0;
    path.ApplyWidthProfile(kWidthProfiles[body], 5);
    CONTOUR stroke(1);
    // One contour that cannot be written gives up the whole result, so no partial outline is
    // returned.
    if (!path.ToContour(&stroke, pen, f)) {
      return nullptr;
    }
    result->AppendNodeRecords(&stroke, 0, stroke.count);
  }
  return result;
}
