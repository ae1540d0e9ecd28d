#include "outline/overlap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <unordered_map>
#include <utility>

namespace {

// Order of events and vertices: by x, then by y. 64-bit so that it is exact
// over the whole accepted range.
inline int64 Key(int32 x, int32 y) {
  return int64(x) * 4294967296LL + (int64(y) + 2147483648LL);
}
inline int64 Key0(const OLEDGE* e) { return Key(e->x0, e->y0); }
inline int64 Key1(const OLEDGE* e) { return Key(e->x1, e->y1); }

// Doubling saturates far beyond the range limit, so that the limit check
// sees out-of-range points instead of wrapped ones.
inline int32 Double(int32 v) {
  const int64 d = int64(v) * 2;
  if (d > (1LL << 30)) return 1 << 30;
  if (d < -(1LL << 30)) return -(1 << 30);
  return int32(d);
}
inline IPOINT Doubled(const IPOINT& p) { return IPOINT(Double(p.x), Double(p.y)); }
inline IPOINT Halved(const IPOINT& p) { return IPOINT(p.x / 2, p.y / 2); }
inline bool SamePoint(const IPOINT& a, const IPOINT& b) { return a.x == b.x && a.y == b.y; }

inline bool OutOfRange(const IPOINT& p) {
  return std::llabs(int64(p.x)) >= kOverlapRangeLimit || std::llabs(int64(p.y)) >= kOverlapRangeLimit;
}

constexpr size_t kListLimit = 1073741823;
constexpr size_t kRingLimit = 126322567;
constexpr size_t kHeapLimit = 536870911;

template <typename T>
inline __attribute__((always_inline)) void Append(std::vector<T>& v, const T& x, size_t limit = kListLimit) {
  if (__builtin_expect(v.size() >= limit, 0)) throw kOverlapListLimit;
  if (v.size() == v.capacity()) v.reserve(v.size() + 1024);
  v.push_back(x);
}

// Straight-line pieces that a curve flattens into, with their parameters.
template <typename Seg>
void InsertFlattened(LINK* link, const Seg& seg, int flags, uint8 kind, OVERLAP* engine) {
  PARAMPOINT pts[kMaxFlattenSteps + 2];
  pts[0].x = seg.p0.x, pts[0].y = seg.p0.y, pts[0].step = 0;
  const int k = seg.FlattenWithParams(pts, kMaxFlattenSteps);
  if (k <= 0) return;
  const double total = pts[k].step > 0 ? double(pts[k].step) : 1.0;
  // Zero-length pieces (two flattening points rounding to one) are skipped;
  // their parameter range joins the next piece.
  int from = 0;
  double t0 = 0.0;
  int firstMade = 1;
  for (int i = 1; i <= k; ++i) {
    if (pts[i].x == pts[from].x && pts[i].y == pts[from].y) continue;
    const double t1 = i == k ? 1.0 : pts[i].step / total;
    // The last piece is the one that reaches the end point.
    bool last = true;
    for (int j = i + 1; j <= k; ++j)
      if (pts[j].x != pts[i].x || pts[j].y != pts[i].y) last = false;
    uint8 f = kind;
    if (firstMade && (flags & LINK::kFirstOfContour)) f |= kEdgeContourStartP0;
    if (last && (flags & LINK::kLastOfContour)) f |= kEdgeContourStartP1;
    engine->AddEdge(link, IPOINT(pts[from].x, pts[from].y), IPOINT(pts[i].x, pts[i].y), t0,
                    last ? 1.0 : t1, f);
    firstMade = 0;
    from = i;
    t0 = t1;
    if (last) break;
  }
}

// The crossing of edges a and b (not parallel: D is the cross product of
// their directions (dax, day) and (dbx, dby)) rounded onto the grid, with
// the exact point in X, Y; false when it lies outside either edge's box.
inline bool FindCrossing(const OLEDGE* a, const OLEDGE* b, int64 dax, int64 day, int64 dbx, int64 dby, int64 D,
                  double* X, double* Y, int32* px, int32* py) {
  // A crossing is taken only where it rounds to a point inside both edges'
  // boxes; neighbours whose boxes are apart (most of them) have none.
  if (std::max(a->x0, b->x0) > std::min(a->x1, b->x1) ||
      std::max(std::min(a->y0, a->y1), std::min(b->y0, b->y1)) >
          std::min(std::max(a->y0, a->y1), std::max(b->y0, b->y1)))
    return false;
  // The crossing of two lines through (x0, y0) along (dx, dy), rounded onto
  // the grid; false when it lies outside either edge's box.
  auto cross = [&](int32 ax, int32 ay, int64 adx, int64 ady, int32 bx, int32 by, int64 bdx, int64 bdy,
                   int64 d) {
    const int64 Ca = int64(ax) * ady - int64(ay) * adx;
    const int64 Cb = int64(bx) * bdy - int64(by) * bdx;
    const __int128 nx = __int128(adx) * Cb - __int128(bdx) * Ca;
    const __int128 ny = __int128(ady) * Cb - __int128(bdy) * Ca;
    *X = double(nx) / double(d), *Y = double(ny) / double(d);
    const double rx = std::ceil(*X - 0.5), ry = std::ceil(*Y - 0.5);
    if (!(rx >= -2147483648.0 && rx <= 2147483647.0 && ry >= -2147483648.0 && ry <= 2147483647.0))
      return false;
    *px = int32(rx), *py = int32(ry);
    auto inside = [&](const OLEDGE* e) {
      return e->x0 <= *px && *px <= e->x1 && std::min(e->y0, e->y1) <= *py && *py <= std::max(e->y0, e->y1);
    };
    return inside(a) && inside(b);
  };
  // On the lines of the pieces the edges were cut from when those cross
  // inside both edges: two edges that met at a rounded crossing then meet
  // there again instead of at a new point a unit further on. Otherwise on
  // the edges themselves.
  const int64 lax = int64(a->lx1) - a->lx0, lay = int64(a->ly1) - a->ly0;
  const int64 lbx = int64(b->lx1) - b->lx0, lby = int64(b->ly1) - b->ly0;
  const int64 L = lby * lax - lay * lbx;
  return (L != 0 && cross(a->lx0, a->ly0, lax, lay, b->lx0, b->ly0, lbx, lby, L)) ||
         cross(a->x0, a->y0, dax, day, b->x0, b->y0, dbx, dby, D);
}

// False when the neighbour test of a and b can have nothing to do: they
// are not parallel and their boxes are apart, or parallel on two lines.
inline bool MayMeet(const OLEDGE* a, const OLEDGE* b) {
  const int64 dax = int64(a->x1) - a->x0, day = int64(a->y1) - a->y0;
  const int64 dbx = int64(b->x1) - b->x0, dby = int64(b->y1) - b->y0;
  if (dby * dax - day * dbx == 0) return day * (int64(a->x0) - b->x0) == (int64(a->y0) - b->y0) * dax;
  return std::max(a->x0, b->x0) <= std::min(a->x1, b->x1) &&
         std::max(std::min(a->y0, a->y1), std::min(b->y0, b->y1)) <=
             std::min(std::max(a->y0, a->y1), std::max(b->y0, b->y1));
}

// A piece cut out of its source segment (not the whole segment).
inline bool IsCut(const OLEDGE* e) { return e->t0 != 0.0 || e->t1 != 1.0; }

// Angle between two directions (0 when either is empty).
double Turn(double ax, double ay, double bx, double by) {
  if ((ax == 0 && ay == 0) || (bx == 0 && by == 0)) return 0.0;
  return std::fabs(std::atan2(ax * by - ay * bx, ax * bx + ay * by));
}

// Whether a cut curve piece (points p[0..n-1], doubled) is better written as
// its chord. The output truncates the controls to whole units; on a short
// piece that turns its end tangents by more than the piece bends, and the
// piece can then cross the one it meets at its crossing point. The chord is
// taken when it leaves each end closer to the piece's own direction than
// the truncated controls would.
constexpr double kChordBulge = 4;  // doubled units: two font units

bool ChordIsCloser(const IPOINT* p, int n) {
  const IPOINT& a = p[0];
  const IPOINT& b = p[n - 1];
  const double cx = double(b.x) - a.x, cy = double(b.y) - a.y;
  if (cx == 0 && cy == 0) {
    // A piece back to its own start: a speck that truncates to its end
    // point goes, a loop (a curve that crosses itself) stays.
    for (int k = 1; k < n - 1; ++k)
      if (std::abs(p[k].x - a.x) > 2 || std::abs(p[k].y - a.y) > 2) return false;
    return true;
  }
  // Only a short, nearly flat piece: one that bulges away from its chord
  // by more than the output grid can account for keeps its curve (a piece
  // starting at a cusp has a tangent that no truncated control follows).
  const double chord = std::hypot(cx, cy);
  for (int k = 1; k < n - 1; ++k)
    if (std::fabs(cx * (double(p[k].y) - a.y) - cy * (double(p[k].x) - a.x)) > kChordBulge * chord)
      return false;
  auto out = [](const IPOINT& q) { return IPOINT(q.x / 2 * 2, q.y / 2 * 2); };
  // Tangent at an end: toward the first control that differs from it.
  auto tangent = [&](bool atStart, bool truncated, double* tx, double* ty) {
    const IPOINT e = truncated ? out(atStart ? a : b) : (atStart ? a : b);
    *tx = *ty = 0;
    for (int k = 1; k < n; ++k) {
      const IPOINT q = truncated ? out(p[atStart ? k : n - 1 - k]) : p[atStart ? k : n - 1 - k];
      if (q.x != e.x || q.y != e.y) {
        *tx = atStart ? double(q.x) - e.x : double(e.x) - q.x;
        *ty = atStart ? double(q.y) - e.y : double(e.y) - q.y;
        return;
      }
    }
  };
  double chordErr = 0, curveErr = 0;
  for (bool atStart : {true, false}) {
    double tx, ty, ox, oy;
    tangent(atStart, false, &tx, &ty);
    tangent(atStart, true, &ox, &oy);
    chordErr = std::max(chordErr, Turn(tx, ty, cx, cy));
    curveErr = std::max(curveErr, (ox == 0 && oy == 0) ? 4.0 : Turn(tx, ty, ox, oy));
  }
  return chordErr <= curveErr;
}

inline bool Out(const IPOINT& a, const IPOINT& b) { return SamePoint(Halved(a), Halved(b)); }

// Whether link b runs back exactly over link a in output units (quadratic
// points are kept doubled).
bool Returns(const LINK* a, const LINK* b) {
  if (const auto* va = dynamic_cast<const VECTORLINK*>(a)) {
    const auto* vb = dynamic_cast<const VECTORLINK*>(b);
    return vb && Out(va->p0, vb->p1) && Out(va->p1, vb->p0);
  }
  if (const auto* ca = dynamic_cast<const CURVELINK*>(a)) {
    const auto* cb = dynamic_cast<const CURVELINK*>(b);
    return cb && Out(ca->c.p0, cb->c.p3) && Out(ca->c.p1, cb->c.p2) && Out(ca->c.p2, cb->c.p1) &&
           Out(ca->c.p3, cb->c.p0);
  }
  const auto* sa = dynamic_cast<const SPLINELINK*>(a);
  const auto* sb = dynamic_cast<const SPLINELINK*>(b);
  return sa && sb && Out(sa->s.p0, sb->s.p2) && Out(sa->s.p1, sb->s.p1) && Out(sa->s.p2, sb->s.p0);
}

// Removes the links that a contour's next link runs back over (the contour
// is closed, so the last and the first link meet too); returns the new
// first link, null when nothing is left.
LINK* CancelReturns(LINK* first) {
  std::vector<LINK*> kept;
  for (LINK* l = first; l; l = l->next) {
    if (!kept.empty() && Returns(kept.back(), l)) kept.pop_back();
    else kept.push_back(l);
  }
  size_t lo = 0, hi = kept.size();
  while (hi - lo >= 2 && Returns(kept[hi - 1], kept[lo])) ++lo, --hi;
  if (lo == hi) return nullptr;
  for (size_t i = lo; i + 1 < hi; ++i) kept[i]->next = kept[i + 1];
  kept[hi - 1]->next = nullptr;
  return kept[lo];
}

// True when every point of the contour's links, controls included, lies
// on one line (the contour encloses nothing).
bool Collapsed(const LINK* first) {
  if (!first) return false;
  const IPOINT a = Halved(*first->StartPoint());
  bool haveB = false;
  IPOINT b;
  auto offLine = [&](const IPOINT& full) {
    const IPOINT p = Halved(full);
    if (!haveB) {
      if (p.x != a.x || p.y != a.y) b = p, haveB = true;
      return false;
    }
    return (int64(b.x) - a.x) * (int64(p.y) - a.y) != (int64(b.y) - a.y) * (int64(p.x) - a.x);
  };
  for (const LINK* l = first; l; l = l->next) {
    if (const auto* c = dynamic_cast<const CURVELINK*>(l)) {
      if (offLine(c->c.p1) || offLine(c->c.p2)) return false;
    } else if (const auto* q = dynamic_cast<const SPLINELINK*>(l)) {
      if (offLine(q->s.p1)) return false;
    }
    if (offLine(*l->EndPoint())) return false;
  }
  return true;
}

// A loop of one quadratic piece whose ends truncate to one point and whose
// control lies next to it: what is left of a sliver's tip.
bool Speck(const LINK* first) {
  const auto* q = dynamic_cast<const SPLINELINK*>(first);
  if (!q || first->next) return false;
  const IPOINT a = Halved(q->s.p0), c = Halved(q->s.p1);
  return std::abs(c.x - a.x) <= 1 && std::abs(c.y - a.y) <= 1;
}

// Twice the signed area enclosed by a contour's links in output units
// (positive counter-clockwise).
double OutputArea(const LINK* first) {
  auto cross = [](const IPOINT& a, const IPOINT& b) {
    const IPOINT p = Halved(a), q = Halved(b);
    return double(p.x) * q.y - double(p.y) * q.x;
  };
  double sum = 0;
  for (const LINK* l = first; l; l = l->next) {
    if (const auto* c = dynamic_cast<const CURVELINK*>(l)) {
      const CURVE& k = c->c;
      sum += (6 * cross(k.p0, k.p1) + 3 * cross(k.p0, k.p2) + cross(k.p0, k.p3) + 3 * cross(k.p1, k.p2) +
              3 * cross(k.p1, k.p3) + 6 * cross(k.p2, k.p3)) / 10.0;
    } else if (const auto* q = dynamic_cast<const SPLINELINK*>(l)) {
      const SHORTSPLINE& k = q->s;
      sum += (2 * cross(k.p0, k.p1) + 2 * cross(k.p1, k.p2) + cross(k.p0, k.p2)) / 3.0;
    } else {
      sum += cross(*l->StartPoint(), *l->EndPoint());
    }
  }
  return sum;
}

// The contour just written to a result holder, in output units: a ring
// thinner than the output grid can come out touching itself (two of its
// vertices truncated to one point) or running back over itself, in part
// (pieces followed by their own reverse) or whole (all points on one line).
// It is split into one contour per loop at every point it reaches twice,
// and the parts that enclose nothing are left out.
void TidyLast(OLGLYPH& g, bool clockwise) {
  OLGLYPH::CONTOURREC* rec = g.first;
  if (!rec || !rec->first) return;
  // A sliver that the grid turns inside out (or flat) is left out whole.
  const double area = OutputArea(rec->first);
  if (area == 0 || (area < 0) != clockwise) {
    rec->first = nullptr;
    return;
  }
  std::vector<LINK*> chain;
  std::vector<LINK*> loops;  // first link of each loop
  std::unordered_map<int64, size_t> at;
  // Keyed by the output point: quadratic points are kept doubled.
  auto key = [](const IPOINT* p) { return (int64(p->x / 2) << 32) ^ int64(uint32(p->y / 2)); };
  for (LINK* l = rec->first; l;) {
    LINK* n = l->next;
    at.emplace(key(l->StartPoint()), chain.size());
    chain.push_back(l);
    const auto hit = at.find(key(l->EndPoint()));
    if (hit != at.end()) {
      const size_t j = hit->second;
      for (size_t i = j; i + 1 < chain.size(); ++i) chain[i]->next = chain[i + 1];
      chain.back()->next = nullptr;
      loops.push_back(chain[j]);
      for (size_t i = j; i < chain.size(); ++i) at.erase(key(chain[i]->StartPoint()));
      chain.resize(j);
    }
    l = n;
  }
  // A contour that does not close (cannot happen for a ring) stays whole.
  if (!chain.empty()) {
    for (size_t i = 0; i + 1 < chain.size(); ++i) chain[i]->next = chain[i + 1];
    chain.back()->next = nullptr;
    loops.push_back(chain[0]);
  }
  rec->first = nullptr;
  for (LINK* first : loops) {
    first = CancelReturns(first);
    if (!first || Collapsed(first) || Speck(first)) continue;
    if (!rec->first) {
      rec->first = first;
      continue;
    }
    auto* r = static_cast<OLGLYPH::CONTOURREC*>(g.arena->Alloc(sizeof(OLGLYPH::CONTOURREC)));
    r->next = g.first;
    r->first = first;
    g.first = r;
  }
}

}  // namespace

// ---------------------------------------------------------------- links

void VECTORLINK::Emit(CONTOUR_ITERATOR* it) const {
  // The contour's closing line is implied.
  if (!next) return;
  VECTOR v(p0.x / 2, p0.y / 2, p1.x / 2, p1.y / 2);
  it->Segment(&v);
}

void VECTORLINK::Insert(int flags, OVERLAP* engine) {
  if (OutOfRange(p0) || OutOfRange(p1)) throw kOverlapRange;
  uint8 f = 0;
  if (flags & kFirstOfContour) f |= kEdgeContourStartP0;
  if (flags & kLastOfContour) f |= kEdgeContourStartP1;
  engine->AddEdge(this, p0, p1, 0.0, 1.0, f);
}

void VECTORLINK::EmitPiece(CONTOUR_ITERATOR* it, const OLEDGE* e) const {
  VECTOR v(e->x0 / 2, e->y0 / 2, e->x1 / 2, e->y1 / 2);
  it->Segment(&v);
}

void CURVELINK::Emit(CONTOUR_ITERATOR* it) const {
  CURVE h(Halved(c.p0), Halved(c.p1), Halved(c.p2), Halved(c.p3));
  it->CurveTo(&h);
}

void CURVELINK::Insert(int flags, OVERLAP* engine) {
  if (OutOfRange(c.p0) || OutOfRange(c.p1) || OutOfRange(c.p2) || OutOfRange(c.p3))
    throw kOverlapRange;
  InsertFlattened(this, c, flags, kEdgeCurve, engine);
}

void CURVELINK::EmitPiece(CONTOUR_ITERATOR* it, const OLEDGE* e) const {
  CURVE p = c.Piece(e->t0, e->t1);
  const IPOINT a(e->x0, e->y0), b(e->x1, e->y1);
  // Controls follow their end points onto the exact crossing points.
  p.p1 = IPOINT(p.p1.x + (a.x - p.p0.x), p.p1.y + (a.y - p.p0.y));
  p.p2 = IPOINT(p.p2.x + (b.x - p.p3.x), p.p2.y + (b.y - p.p3.y));
  p.p0 = a;
  p.p3 = b;
  const IPOINT pts[4] = {p.p0, p.p1, p.p2, p.p3};
  if (IsCut(e) && ChordIsCloser(pts, 4)) {
    VECTOR v(a.x / 2, a.y / 2, b.x / 2, b.y / 2);
    it->Segment(&v);
    return;
  }
  CURVE h(Halved(p.p0), Halved(p.p1), Halved(p.p2), Halved(p.p3));
  it->CurveTo(&h);
}

void SPLINELINK::Emit(CONTOUR_ITERATOR* it) const { it->SplineTo(&s, endsOnNode); }

void SPLINELINK::Insert(int flags, OVERLAP* engine) {
  if (OutOfRange(s.p0) || OutOfRange(s.p1) || OutOfRange(s.p2)) throw kOverlapRange;
  InsertFlattened(this, s, flags, kEdgeSpline, engine);
}

void SPLINELINK::EmitPiece(CONTOUR_ITERATOR* it, const OLEDGE* e) const {
  SHORTSPLINE p = s.Piece(e->t0, e->t1);
  const IPOINT a(e->x0, e->y0), b(e->x1, e->y1);
  p.p1 = IPOINT(p.p1.x + (a.x - p.p0.x), p.p1.y + (a.y - p.p0.y));
  p.p0 = a;
  p.p2 = b;
  const IPOINT pts[3] = {p.p0, p.p1, p.p2};
  if (IsCut(e) && ChordIsCloser(pts, 3)) {
    VECTOR v(a.x / 2, a.y / 2, b.x / 2, b.y / 2);
    it->Segment(&v);
    return;
  }
  it->SplineTo(&p, endsOnNode);
}

// ---------------------------------------------------------------- OLGLYPH

template <typename T>
T* OLGLYPH::NewLink() {
  void* mem = arena->Alloc(sizeof(T));
  return new (mem) T();
}

void OLGLYPH::MoveTo(const IPOINT* point, int) {
  const IPOINT d = Doubled(*point);
  startX = d.x, startY = d.y;
  if (first && !first->first) return;
  auto* rec = static_cast<CONTOURREC*>(arena->Alloc(sizeof(CONTOURREC)));
  rec->next = first;
  rec->first = nullptr;
  first = rec;
}

void OLGLYPH::AddLine(const IPOINT& q) {
  if (!first) return;
  const IPOINT cur = first->first ? *first->first->EndPoint() : IPOINT(startX, startY);
  if (SamePoint(cur, q)) return;
  auto* v = NewLink<VECTORLINK>();
  v->p0 = cur;
  v->p1 = q;
  v->next = first->first;
  first->first = v;
}

void OLGLYPH::LineTo(const IPOINT* point) { AddLine(Doubled(*point)); }

void OLGLYPH::Segment(const VECTOR* v) {
  AddLine(Doubled(IPOINT(v->x0, v->y0)));
  AddLine(Doubled(IPOINT(v->x1, v->y1)));
}

void OLGLYPH::CurveTo(const CURVE* c) {
  if (!first) return;
  const IPOINT p0 = Doubled(c->p0), p1 = Doubled(c->p1), p2 = Doubled(c->p2), p3 = Doubled(c->p3);
  AddLine(p0);
  // Flat: every control on the line through its ends, or, for a curve back
  // to its start (a loop), on one line through that point.
  const IPOINT q = SamePoint(p0, p3) ? p1 : p3;
  auto onLine = [&](const IPOINT& p) {
    return (int64(p.y) - p0.y) * (int64(q.x) - p0.x) == (int64(q.y) - p0.y) * (int64(p.x) - p0.x);
  };
  if (onLine(p1) && onLine(p2)) {
    AddLine(p3);
    return;
  }
  auto* l = NewLink<CURVELINK>();
  l->c = CURVE(p0, p1, p2, p3);
  l->next = first->first;
  first->first = l;
}

void OLGLYPH::SplineTo(const SHORTSPLINE* s, int endsOnNode) {
  if (!first) return;
  AddLine(s->p0);
  const int64 ux = int64(s->p1.x) - s->p0.x, uy = int64(s->p1.y) - s->p0.y;
  const int64 vx = int64(s->p2.x) - s->p0.x, vy = int64(s->p2.y) - s->p0.y;
  const int64 wx = int64(s->p2.x) - s->p1.x, wy = int64(s->p2.y) - s->p1.y;
  const bool collinear = uy * vx == vy * ux;
  const bool tiny = std::llabs(vx) <= 3 && std::llabs(vy) <= 3 &&
                    ((std::llabs(ux) < 3 && std::llabs(uy) < 3) || (std::llabs(wx) < 3 && std::llabs(wy) < 3));
  if (collinear || tiny) {
    AddLine(s->p2);
    return;
  }
  auto* l = NewLink<SPLINELINK>();
  l->s = *s;
  l->endsOnNode = endsOnNode;
  l->next = first->first;
  first->first = l;
}

void OLGLYPH::EndContour() {
  if (!first) return;
  AddLine(IPOINT(startX, startY));
  LINK* prev = nullptr;
  LINK* l = first->first;
  while (l) {
    LINK* n = l->next;
    l->next = prev;
    prev = l;
    l = n;
  }
  first->first = prev;
}

int OLGLYPH::End() {
  if (first && !first->first) first = first->next;
  CONTOURREC* prev = nullptr;
  CONTOURREC* r = first;
  while (r) {
    CONTOURREC* n = r->next;
    r->next = prev;
    prev = r;
    r = n;
  }
  first = prev;
  return 0;
}

int OLGLYPH::Emit(CONTOUR_ITERATOR* it) const {
  it->Begin();
  for (const CONTOURREC* r = first; r; r = r->next) {
    if (!r->first) continue;
    const IPOINT s = Halved(*r->first->StartPoint());
    it->MoveTo(&s, 0);
    for (const LINK* l = r->first; l; l = l->next) l->Emit(it);
    it->EndContour();
  }
  return it->End();
}

int OLGLYPH::ContourCount() const {
  int n = 0;
  for (const CONTOURREC* r = first; r; r = r->next)
    if (r->first) ++n;
  return n;
}

// ---------------------------------------------------------------- edges

void OLEDGE::Reverse() {
  std::swap(x0, x1);
  std::swap(y0, y1);
  std::swap(t0, t1);
  uint8 f = flags & ~(kEdgeStart | kEdgeEnd | kEdgeContourStartP0 | kEdgeContourStartP1);
  if (flags & kEdgeStart) f |= kEdgeEnd;
  if (flags & kEdgeEnd) f |= kEdgeStart;
  if (flags & kEdgeContourStartP0) f |= kEdgeContourStartP1;
  if (flags & kEdgeContourStartP1) f |= kEdgeContourStartP0;
  flags = uint8(f ^ kEdgeReversed);
}

int OLEDGE::Compare(const OLEDGE* a, const OLEDGE* b) {
  const int64 dx = int64(b->x1) - b->x0, dy = int64(b->y1) - b->y0;
  int64 c = (int64(a->y0) - b->y0) * dx - (int64(a->x0) - b->x0) * dy;
  if (c < 0) return -1;
  if (c > 0) return 1;
  c = (int64(a->y1) - b->y0) * dx - (int64(a->x1) - b->x0) * dy;
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

void OLHEAP::Push(int64 key, OLEDGE* e) {
  if (items.size() - 1 >= kHeapLimit) throw kOverlapListLimit;
  if (items.size() == items.capacity()) items.reserve(items.size() + 1024);
  items.push_back(Item{key, e});
  size_t i = items.size() - 1;
  while (i > 1 && items[i / 2].key > key) {
    items[i] = items[i / 2];
    i /= 2;
  }
  items[i] = Item{key, e};
}

OLEDGE* OLHEAP::Pop() {
  if (Empty()) throw kOverlapQueueEmpty;
  OLEDGE* top = items[1].edge;
  const Item moved = items.back();
  items.pop_back();
  const size_t n = items.size() - 1;
  if (n == 0) return top;
  // The hole at the root goes down the path of smaller children (the right
  // one only when strictly smaller) to the bottom, then the moved item
  // rises while its parent's key is not below its own. Keys along the path
  // never decrease, so it comes to rest where sifting down from the root
  // would have stopped, with fewer and better predicted comparisons.
  Item* const h = items.data();
  size_t i = 1;
  // Two levels a step while all four grandchildren exist: their keys lie
  // side by side and are compared at once with the two children's, so the
  // next step waits for one choice instead of two.
  while (4 * i + 3 <= n) {
    const size_t c = 2 * i + size_t(h[2 * i + 1].key < h[2 * i].key);
    const bool left = h[4 * i + 1].key < h[4 * i].key, right = h[4 * i + 3].key < h[4 * i + 2].key;
    const size_t g = 2 * c + size_t(c & 1 ? right : left);
    h[i] = h[c];
    h[c] = h[g];
    i = g;
  }
  for (size_t c = 2 * i; c <= n; c = 2 * i) {
    c += size_t(c + 1 <= n && h[c + 1].key < h[c].key);
    h[i] = h[c];
    i = c;
  }
  while (i > 1 && !(h[i / 2].key < moved.key)) {
    h[i] = h[i / 2];
    i /= 2;
  }
  h[i] = moved;
  return top;
}

int64 OLHEAP::Peek() const {
  if (Empty()) throw kOverlapQueueEmpty;
  return items[1].key;
}

// ---------------------------------------------------------------- engine

OVERLAP::OVERLAP() : input(&edgeArena), kept(&resultArena), dropped(&resultArena) {}

OVERLAP::~OVERLAP() {
  edgeArena.FreeAll();
  resultArena.FreeAll();
}

void OVERLAP::Begin() {
  edgeArena.FreeAll();
  resultArena.FreeAll();
  kept.Begin();
  dropped.Begin();
  finished = contourOpen = 0;
  edges.clear();
  rings.clear();
  sorted.clear();
  input.Begin();
}

void OVERLAP::MoveTo(const IPOINT* point, int open) {
  if (finished) return;
  input.MoveTo(point, open);
  contourOpen = 1;
}

void OVERLAP::SplineTo(const SHORTSPLINE* s, int endsOnNode) {
  if (!finished && contourOpen) input.SplineTo(s, endsOnNode);
}
void OVERLAP::CurveTo(const CURVE* c) {
  if (!finished && contourOpen) input.CurveTo(c);
}
void OVERLAP::Segment(const VECTOR* v) {
  if (!finished && contourOpen) input.Segment(v);
}
void OVERLAP::LineTo(const IPOINT* point) {
  if (!finished && contourOpen) input.LineTo(point);
}

void OVERLAP::EndContour() {
  if (!finished && contourOpen) {
    input.EndContour();
    contourOpen = 0;
  }
}

int OVERLAP::End() {
  if (finished) return 1;
  if (contourOpen) EndContour();
  input.End();
  finished = 1;
  return 0;
}

template <typename F>
int OVERLAP::Run(F&& body) {
  lastPositions = 0;
  try {
    body();
    return 0;
  } catch (int code) {
    return code;
  } catch (const std::bad_alloc&) {
    return kOverlapNoMemory;
  }
}

void OVERLAP::FreeInput() {
  edgeArena.FreeAll();
  input.first = nullptr;
  std::vector<OLEDGE*>().swap(edges);
}

void OVERLAP::FreeBuffers() {
  std::vector<OLEDGE*>().swap(active);
  std::vector<OLEDGE*>().swap(reinsert);
  std::vector<OLEDGE*>().swap(edges);
  std::vector<OLRING>().swap(rings);
  std::vector<OLRING*>().swap(sorted);
  std::vector<VERTEXEDGE>().swap(vertexEdges);
  vertexEdgesSorted = resweepPassed = false;
  std::vector<OLEDGE*>().swap(byLeftEnd);
  std::vector<EDGEBOX>().swap(boxes);
  events.Free();
  finishedQueue.Free();
  pendingFrom = 0;
  edgeArena.FreeAll();
  resultArena.FreeAll();
  input.first = nullptr;
  kept.first = nullptr;
  dropped.first = nullptr;
}

void OVERLAP::PushEdgeList(OLEDGE* e) { Append(edges, e); }

void OVERLAP::AddEdge(LINK* owner, const IPOINT& a, const IPOINT& b, double t0, double t1, uint8 flags) {
  auto* e = static_cast<OLEDGE*>(edgeArena.Alloc(sizeof(OLEDGE)));
  new (e) OLEDGE();
  e->x0 = a.x, e->y0 = a.y, e->x1 = b.x, e->y1 = b.y;
  e->lx0 = a.x, e->ly0 = a.y, e->lx1 = b.x, e->ly1 = b.y;
  e->t0 = t0, e->t1 = t1;
  e->owner = owner;
  e->flags = flags;
  if (Key1(e) < Key0(e)) e->Reverse();
  e->flags = uint8((e->flags & ~kEdgeEnd) | kEdgeStart);
  events.Push(Key0(e), e);
  PushEdgeList(e);
}

void OVERLAP::BuildEdges() {
  events.Clear();
  edges.clear();
  for (OLGLYPH::CONTOURREC* r = input.first; r; r = r->next) {
    for (LINK* l = r->first; l; l = l->next) {
      int f = 0;
      if (l == r->first) f |= LINK::kFirstOfContour;
      if (!l->next) f |= LINK::kLastOfContour;
      l->Insert(f, this);
    }
  }
}

// First sweep: cut the edges at every crossing.
void OVERLAP::FindIntersections() {
  finishedQueue.Clear();
  active.clear();
  sweep = INT64_MIN;
  int positions = 0;
  while (!events.Empty() && positions < kOverlapMaxPositions) {
    ++positions;
    reinsert.clear();
    pendingFrom = 0;
    sweep = events.Peek();
    int ends = 0;
    while (!events.Empty() && events.Peek() == sweep) {
      OLEDGE* e = events.Pop();
      if (e->flags & kEdgeStart) {
        e->flags &= uint8(~kEdgeStart);
        if (!(e->flags & kEdgeEnd)) {
          e->flags |= kEdgeEnd;
          events.Push(Key1(e), e);
        }
        Append(reinsert, e);
      } else {
        ++ends;
      }
    }
    if (ends) {
      size_t removed = active.size();
      for (size_t i = 0; i < active.size(); ++i) {
        OLEDGE*& a = active[i];
        if (a && Key1(a) == sweep) {
          a->flags |= kEdgeStart;
          finishedQueue.Push(Key0(a), a);
          a = nullptr;
          removed = std::min(removed, i);
        }
      }
      if (removed < active.size()) CompactActive(removed);
    }
    pendingFrom = 0;
    for (size_t i = 0; i < reinsert.size(); ++i) pendingFrom = i + 1, InsertActive(reinsert[i]);
  }
  lastPositions = std::max(lastPositions, positions);
  events.Free();
  std::vector<OLEDGE*>().swap(reinsert);
  std::vector<OLEDGE*>().swap(active);
}

void OVERLAP::InsertActive(OLEDGE* e) {
  Append(active, static_cast<OLEDGE*>(nullptr));
  size_t i = active.size() - 1;
  while (i > 0 && OLEDGE::Compare(e, active[i - 1]) > 0) {
    active[i] = active[i - 1];
    --i;
  }
  active[i] = e;
  bool out = false;
  if (i > 0) out = IntersectNeighbours(i - 1, i);
  if (active[i] && i + 1 < active.size() && active[i + 1]) out = IntersectNeighbours(i, i + 1) || out;
  if (out) CompactActive();
}

void OVERLAP::CompactActive(size_t from) {
  // Edges that a crossing takes out of the list leave gaps; a crossing cut
  // into a bundle of edges on one line can free slots below the ones being
  // filled, so the list is compacted again until no edge is taken out.
  // Slots below from hold edges and stay as they are in the first pass.
  for (bool again = true; again; from = 0) {
    again = false;
    size_t w = from;
    const size_t n = active.size();
    for (size_t r = from; r < n; ++r) {
      OLEDGE* e = active[r];
      if (!e) continue;
      if (r != w) {
        active[w] = e;
        active[r] = nullptr;
        if (w > 0 && active[w - 1] && MayMeet(active[w - 1], e) && IntersectNeighbours(w - 1, w)) {
          --w;  // both slots were freed; continue from the upper one
          again = true;
          continue;
        }
      }
      ++w;
    }
    active.resize(w);
  }
}

bool OVERLAP::IntersectNeighbours(size_t ia, size_t ib) {
  OLEDGE* a = active[ia];
  OLEDGE* b = active[ib];
  const int64 dax = int64(a->x1) - a->x0, day = int64(a->y1) - a->y0;
  const int64 dbx = int64(b->x1) - b->x0, dby = int64(b->y1) - b->y0;
  const int64 D = dby * dax - day * dbx;
  if (D != 0) {
    double X = 0, Y = 0;
    int32 px = 0, py = 0;
    if (!FindCrossing(a, b, dax, day, dbx, dby, D, &X, &Y, &px, &py)) return false;
    const double rx = px, ry = py;
    auto isEnd = [&](const OLEDGE* e) {
      return (e->x0 == px && e->y0 == py) || (e->x1 == px && e->y1 == py);
    };
    // Edges on one line compare equal and lie together in the active list,
    // so a crossing edge meets only the outermost of them as a neighbour.
    // The crossing is cut into every edge of such a bundle that passes
    // through it, or the inner ones would run on uncut through the vertex
    // (and, once moved onto the grid, meet the crossing edge again a unit
    // further on, and again, each time a sweep passes).
    std::vector<std::pair<size_t, OLEDGE*>> bundle;
    auto onLine = [](const OLEDGE* m, const OLEDGE* line) {
      const int64 lx = int64(line->x1) - line->x0, ly = int64(line->y1) - line->y0;
      return (int64(m->x0) - line->x0) * ly == (int64(m->y0) - line->y0) * lx &&
             (int64(m->x1) - line->x0) * ly == (int64(m->y1) - line->y0) * lx;
    };
    auto collect = [&](const OLEDGE* line, size_t from, std::ptrdiff_t step) {
      for (std::ptrdiff_t k = std::ptrdiff_t(from) + step; k >= 0 && size_t(k) < active.size(); k += step) {
        OLEDGE* m = active[size_t(k)];
        if (!m) continue;
        if (!onLine(m, line)) break;
        if (m->x0 <= px && px <= m->x1 && std::min(m->y0, m->y1) <= py && py <= std::max(m->y0, m->y1) &&
            !isEnd(m))
          bundle.emplace_back(size_t(k), m);
      }
    };
    collect(a, ia, -1);
    collect(b, ib, 1);
    // Edges of the run still waiting to enter the list at this position
    // are cut before they enter.
    for (size_t k = pendingFrom; k < reinsert.size(); ++k) {
      OLEDGE* m = reinsert[k];
      if (!m || m == a || m == b) continue;
      if (!(m->x0 <= px && px <= m->x1 && std::min(m->y0, m->y1) <= py && py <= std::max(m->y0, m->y1)) || isEnd(m))
        continue;
      if (onLine(m, a) || onLine(m, b)) reinsert[k] = SplitEdge(m, px, py);
    }
    OLEDGE* a2 = a;
    OLEDGE* b2 = b;
    bool split = !bundle.empty();
    if (!isEnd(a)) a2 = SplitEdge(a, px, py), split = true;
    if (!isEnd(b)) b2 = SplitEdge(b, px, py), split = true;
    if (!split) return false;
    if (rx != X || ry != Y) ++roundedSplits;
    const bool swap = OLEDGE::Compare(a2, b2) < 0;
    for (auto& [k, m] : bundle) {
      OLEDGE* m2 = SplitEdge(m, px, py);
      if (swap) {
        Append(reinsert, m2);
        active[k] = nullptr;
      } else {
        active[k] = m2;
      }
    }
    if (swap) {
      Append(reinsert, a2);
      Append(reinsert, b2);
      active[ia] = active[ib] = nullptr;
      return true;
    }
    active[ia] = a2;
    active[ib] = b2;
    return false;
  }
  if (day * (int64(a->x0) - b->x0) != (int64(a->y0) - b->y0) * dax) return false;
  // On one line: each edge is cut at the others' ends that lie inside it,
  // over the whole run of edges on this line around a and b (they lie
  // together in the list). Edges that run together must share every
  // vertex, or the vertex linking would pair the pieces of one with those
  // of another at random and rings would cross where they part.
  const int32 ox = a->x0, oy = a->y0;
  auto onLine = [&](const OLEDGE* m) {
    return (int64(m->x0) - ox) * day == (int64(m->y0) - oy) * dax &&
           (int64(m->x1) - ox) * day == (int64(m->y1) - oy) * dax;
  };
  size_t lo = ia, hi = ib;
  while (lo > 0 && (!active[lo - 1] || onLine(active[lo - 1]))) --lo;
  while (hi + 1 < active.size() && (!active[hi + 1] || onLine(active[hi + 1]))) ++hi;
  std::vector<int64> cuts;
  for (size_t k = lo; k <= hi; ++k)
    if (active[k]) cuts.push_back(Key0(active[k])), cuts.push_back(Key1(active[k]));
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  for (const int64 c : cuts)
    for (size_t k = lo; k <= hi; ++k) {
      OLEDGE* m = active[k];
      if (m && Key0(m) < c && c < Key1(m))
        active[k] = SplitEdge(m, int32(c >> 32), int32(int64(uint32(c)) - 2147483648LL));
    }
  return false;
}

OLEDGE* OVERLAP::SplitEdge(OLEDGE* e, int32 px, int32 py) {
  auto* f = static_cast<OLEDGE*>(edgeArena.Alloc(sizeof(OLEDGE)));
  *f = *e;
  PushEdgeList(f);
  if (e->flags & (kEdgeCurve | kEdgeSpline)) {
    const int64 dx = int64(e->x1) - e->x0, dy = int64(e->y1) - e->y0;
    const int64 num = (int64(px) - e->x0) * dx + (int64(py) - e->y0) * dy;
    const int64 den = dx * dx + dy * dy;
    const double s = den ? double(num) / double(den) : 0.0;
    const double t = (1 - s) * e->t0 + s * e->t1;
    f->t1 = t;
    e->t0 = t;
  }
  f->x1 = px, f->y1 = py;
  e->x0 = px, e->y0 = py;
  f->flags &= uint8(~(kEdgeContourStartP1 | kEdgeEnd));
  e->flags &= uint8(~kEdgeContourStartP0);
  if (Key1(f) < Key0(f)) f->Reverse();
  if (Key1(e) < Key0(e)) e->Reverse();
  if (Key1(f) > sweep) {
    f->flags |= kEdgeEnd;
    events.Push(Key1(f), f);
    if (!(e->flags & kEdgeStart)) {
      e->flags |= kEdgeStart;
      events.Push(Key0(e), e);
    }
    return f;
  }
  f->flags |= kEdgeStart;
  finishedQueue.Push(Key0(f), f);
  if (!(e->flags & kEdgeEnd)) {
    e->flags |= kEdgeEnd;
    events.Push(Key1(e), e);
  }
  return e;
}

// Second sweep: link the edges around every vertex.
void OVERLAP::LinkVertices() {
  if (finishedQueue.Size() < 2) {
    finishedQueue.Free();
    return;
  }
  const bool inOrder = LinkVerticesInOrder();
  if (resweepPassed) {
    resweepPassed = false;
    // The queue order of the sweep passed over is needed: it is run now
    // (and cuts nothing).
    if (!inOrder) Resweep();
  }
  if (inOrder) {
    finishedQueue.Free();
    return;
  }
  std::vector<OLEDGE*> leaving, arriving;
  auto place = [](std::vector<OLEDGE*>& list, OLEDGE* e, bool arrival) {
    Append(list, static_cast<OLEDGE*>(nullptr));
    size_t i = list.size() - 1;
    const int64 ex = int64(e->x1) - e->x0, ey = int64(e->y1) - e->y0;
    while (i > 0) {
      const OLEDGE* o = list[i - 1];
      const int64 v = (int64(o->y1) - o->y0) * ex - ey * (int64(o->x1) - o->x0);
      if (v < 0 || (arrival && v == 0 && o->rank <= e->rank)) {
        list[i] = list[i - 1];
        --i;
      } else {
        break;
      }
    }
    list[i] = e;
  };
  while (!finishedQueue.Empty()) {
    const int64 vertex = finishedQueue.Peek();
    leaving.clear();
    arriving.clear();
    while (!finishedQueue.Empty() && finishedQueue.Peek() == vertex) {
      OLEDGE* e = finishedQueue.Pop();
      if (e->flags & kEdgeStart) {
        e->flags = uint8((e->flags & ~kEdgeStart) | kEdgeEnd);
        finishedQueue.Push(Key1(e), e);
        place(leaving, e, false);
      } else {
        e->flags &= uint8(~kEdgeEnd);
        place(arriving, e, true);
      }
    }
    for (size_t i = 0; i < leaving.size(); ++i) leaving[i]->rank = int32(i + 1);
    for (OLEDGE* e : arriving) Append(leaving, e);
    PairVertex(leaving);
  }
  finishedQueue.Free();
}

// Both ends of every edge of the vertex queue, sorted by vertex, the left
// end of each edge before the right ends at the same vertex; false when the
// queue does not hold every edge once at its left end, as the sweeps leave
// it.
bool OVERLAP::SortVertexEdges() {
  const int32 n = finishedQueue.Size();
  const OLHEAP::Item* items = finishedQueue.Items();
  vertexEdges.clear();
  vertexEdges.reserve(2 * size_t(n));
  // Vertex keys in fewer bits (coordinates are inside the accepted range),
  // with the role in the lowest.
  auto order = [](int32 x, int32 y, uint64 arriving) {
    return (uint64(int64(x) + kOverlapRangeLimit) << 23) | (uint64(int64(y) + kOverlapRangeLimit) << 1) | arriving;
  };
  for (int32 i = 0; i < n; ++i) {
    OLEDGE* e = items[i].edge;
    // Every queued edge waits at its left end to leave it.
    if (items[i].key != Key0(e) || !(e->flags & kEdgeStart)) return false;
    const IPOINT p0(e->x0, e->y0), p1(e->x1, e->y1);
    if (OutOfRange(p0) || OutOfRange(p1)) return false;
    vertexEdges.push_back(VERTEXEDGE{order(e->x0, e->y0, 0), e});
    vertexEdges.push_back(VERTEXEDGE{order(e->x1, e->y1, 1), e});
  }
  std::sort(vertexEdges.begin(), vertexEdges.end(),
            [](const VERTEXEDGE& a, const VERTEXEDGE& b) { return a.order < b.order; });
  return true;
}

// The linking above without its queue. Around a vertex the edges leaving it
// and those arriving at it are each ordered by direction; only edges of one
// direction (running together) are ordered by the queue, by the order in
// which it hands out equal keys. When no vertex has two such edges, the
// edges sorted by vertex give every vertex the lists the queue would give;
// otherwise nothing is changed and false is returned.
bool OVERLAP::LinkVerticesInOrder() {
  // Sorted already by the look at the sweep passed over (nothing changed
  // since).
  if (!vertexEdgesSorted && !SortVertexEdges()) return false;
  vertexEdgesSorted = false;
  // Directions around a vertex, from the greatest angle down (the order of
  // the insertion in LinkVertices); false on two of one direction.
  auto sortRun = [](VERTEXEDGE* from, VERTEXEDGE* to) {
    for (VERTEXEDGE* p = from + 1; p < to; ++p) {
      const VERTEXEDGE item = *p;
      const OLEDGE* e = item.edge;
      const int64 ex = int64(e->x1) - e->x0, ey = int64(e->y1) - e->y0;
      VERTEXEDGE* q = p;
      int64 v = 0;
      while (q > from) {
        const OLEDGE* o = q[-1].edge;
        v = (int64(o->y1) - o->y0) * ex - ey * (int64(o->x1) - o->x0);
        if (v >= 0) break;
        *q = q[-1];
        --q;
      }
      if (q > from && v == 0) return false;
      *q = item;
    }
    return true;
  };
  VERTEXEDGE* const all = vertexEdges.data();
  const size_t total = vertexEdges.size();
  size_t vertices = 0;
  for (size_t g = 0; g < total;) {
    const uint64 vertex = all[g].order >> 1;
    size_t m = g, end = g;
    while (end < total && all[end].order >> 1 == vertex) ++end;
    while (m < end && !(all[m].order & 1)) ++m;
    if (!sortRun(all + g, all + m) || !sortRun(all + m, all + end)) return false;
    g = end;
    ++vertices;
  }
  if (resweepPassed) {
    // The sweep passed over would have stopped at the position limit.
    if (vertices >= size_t(kOverlapMaxPositions)) return false;
    lastPositions = std::max(lastPositions, int(vertices));
  }
  std::vector<OLEDGE*> list;
  for (size_t g = 0; g < total;) {
    list.clear();
    const uint64 vertex = all[g].order >> 1;
    size_t end = g;
    int32 rank = 0;
    for (; end < total && all[end].order >> 1 == vertex; ++end) {
      OLEDGE* e = all[end].edge;
      if (all[end].order & 1) {
        e->flags &= uint8(~kEdgeEnd);
      } else {
        e->flags = uint8((e->flags & ~kEdgeStart) | kEdgeEnd);
        e->rank = ++rank;
      }
      Append(list, e);
    }
    PairVertex(list);
    g = end;
  }
  return true;
}

// Whether sweeping the cut edges again would cut none of them: no two
// edges whose boxes meet have a crossing (as the sweep computes it) that is
// not an end of both, and no two edges on one line overlap beyond a shared
// end (which also rules out the cuts of edges running along a crossing
// edge). The sweep tests only neighbours, which are among these pairs.
bool OVERLAP::ResweepCutsNothing() {
  vertexEdgesSorted = false;
  if (!SortVertexEdges()) return false;
  // The edges by their left ends, as the vertex order gives them.
  byLeftEnd.clear();
  for (const VERTEXEDGE& v : vertexEdges)
    if (!(v.order & 1)) Append(byLeftEnd, v.edge);
  auto isEnd = [](const OLEDGE* e, int32 px, int32 py) {
    return (e->x0 == px && e->y0 == py) || (e->x1 == px && e->y1 == py);
  };
  const size_t count = byLeftEnd.size();
  boxes.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const OLEDGE* e = byLeftEnd[i];
    // Whether the edge lies on the line of the piece it was cut from: two
    // such edges that are not parallel and share an end cross exactly
    // there (most pairs whose boxes meet are neighbours along a contour).
    const int64 lx = int64(e->lx1) - e->lx0, ly = int64(e->ly1) - e->ly0;
    const bool own = (lx != 0 || ly != 0) && (int64(e->x0) - e->lx0) * ly == (int64(e->y0) - e->ly0) * lx &&
                     (int64(e->x1) - e->lx0) * ly == (int64(e->y1) - e->ly0) * lx;
    boxes[i] = EDGEBOX{e->x0, e->y0, e->x1, e->y1, std::min(e->y0, e->y1), std::max(e->y0, e->y1), own};
  }
  auto key = [](int32 x, int32 y) { return Key(x, y); };
  for (size_t i = 0; i < count; ++i) {
    const EDGEBOX a = boxes[i];
    const int64 dax = int64(a.x1) - a.x0, day = int64(a.y1) - a.y0;
    for (size_t j = i + 1; j < count; ++j) {
      const EDGEBOX& b = boxes[j];
      if (b.x0 > a.x1) break;
      if (b.ymax < a.ymin || b.ymin > a.ymax) continue;
      const int64 dbx = int64(b.x1) - b.x0, dby = int64(b.y1) - b.y0;
      const int64 D = dby * dax - day * dbx;
      if (D == 0) {
        if (day * (int64(a.x0) - b.x0) != (int64(a.y0) - b.y0) * dax) continue;
        const int64 a0 = key(a.x0, a.y0), a1 = key(a.x1, a.y1), b0 = key(b.x0, b.y0), b1 = key(b.x1, b.y1);
        if ((b0 < a0 && a0 < b1) || (b0 < a1 && a1 < b1) || (a0 < b0 && b0 < a1) || (a0 < b1 && b1 < a1))
          return false;
        continue;
      }
      if (a.own && b.own &&
          ((a.x0 == b.x0 && a.y0 == b.y0) || (a.x0 == b.x1 && a.y0 == b.y1) || (a.x1 == b.x0 && a.y1 == b.y0) ||
           (a.x1 == b.x1 && a.y1 == b.y1)))
        continue;
      double X, Y;
      int32 px, py;
      const OLEDGE* ea = byLeftEnd[i];
      const OLEDGE* eb = byLeftEnd[j];
      if (FindCrossing(ea, eb, dax, day, dbx, dby, D, &X, &Y, &px, &py) &&
          (!isEnd(ea, px, py) || !isEnd(eb, px, py)))
        return false;
    }
  }
  vertexEdgesSorted = true;
  return true;
}

// One more sweep of the cut edges, from the vertex queue of the last.
void OVERLAP::Resweep() {
  events.Clear();
  while (!finishedQueue.Empty()) {
    OLEDGE* e = finishedQueue.Pop();
    e->flags = uint8((e->flags & ~kEdgeEnd) | kEdgeStart);
    events.Push(Key0(e), e);
  }
  FindIntersections();
}

void OVERLAP::PairVertex(std::vector<OLEDGE*>& list) {
  if (list.size() < 2) return;
  if (list.size() & 1) {
    // A diagnostic only; the chain through this vertex is broken.
    std::fputs("an odd display.len\n", stderr);
    list.pop_back();
  }
  auto dir = [](const OLEDGE* e) {
    return int(((e->flags & kEdgeEnd) != 0) != ((e->flags & kEdgeReversed) != 0));
  };
  while (list.size() >= 2) {
    bool joined = false;
    std::ptrdiff_t r = std::ptrdiff_t(list.size()) - 1;
    std::ptrdiff_t p = r - 1;
    while (p >= 0) {
      if (dir(list[p]) == dir(list[r])) {
        r = p;
      } else {
        if (dir(list[p])) list[r]->next = list[p];
        else list[p]->next = list[r];
        list[p] = list[r] = nullptr;
        joined = true;
        r = p - 1;
        if (r < 0) break;
      }
      p = r - 1;
    }
    size_t w = 0;
    for (OLEDGE* e : list)
      if (e) list[w++] = e;
    list.resize(w);
    // Unequal numbers of arrivals and departures: what is left stays unpaired.
    if (!joined) break;
  }
}

void OVERLAP::TraceRings() {
  for (OLEDGE* e : edges)
    if (e->flags & kEdgeReversed) e->Reverse();
  // A ring closes at the first vertex that its chain reaches a second time,
  // not only at its start: a ring touching itself at a vertex (two areas
  // meeting at a corner, a hole touching its outline) becomes one simple
  // ring per loop, and a piece running out and back along the same edges
  // becomes a ring of no area, which is left out.
  std::vector<OLEDGE*> chain;
  // Vertex key -> chain position, open addressing. A slot belongs to the
  // chain of its stamp, and a position counts only while the chain still
  // holds an edge from that vertex there; cutting a ring off the chain
  // needs no removals (a vertex is in the chain at most once).
  struct SLOT {
    int64 key;
    size_t pos;
    size_t stamp;
  };
  size_t size = 16;
  int bits = 4;
  while (size < 2 * edges.size()) size *= 2, ++bits;
  std::vector<SLOT> at(size, SLOT{0, 0, 0});
  size_t stamp = 0;
  auto slot = [&](int64 key) -> SLOT& {
    size_t i = size_t(uint64(key) * 0x9E3779B97F4A7C15ULL >> (64 - bits));
    while (at[i].stamp == stamp && at[i].key != key) i = (i + 1) & (size - 1);
    return at[i];
  };
  for (OLEDGE* q : edges) {
    if (q->flags & kEdgeVisited) continue;
    chain.clear();
    ++stamp;
    OLEDGE* cur = q;
    for (;;) {
      cur->flags |= kEdgeVisited;
      SLOT& put = slot(Key0(cur));
      put = SLOT{Key0(cur), chain.size(), stamp};
      Append(chain, cur);
      OLEDGE* n = cur->next;
      if (!n) break;  // a broken chain is abandoned
      const SLOT& hit = slot(Key0(n));
      if (hit.stamp == stamp && hit.pos < chain.size() && Key0(chain[hit.pos]) == Key0(n)) {
        const size_t j = hit.pos;
        cur->next = chain[j];
        OLRING ring;
        ring.head = chain[j];
        Append(rings, ring, kRingLimit);
        chain.resize(j);
        if (n == q || (n->flags & kEdgeVisited)) break;
        if (j > 0) chain[j - 1]->next = n;
        cur = n;
        continue;
      }
      // Running into edges traced before would never return here.
      if (n->flags & kEdgeVisited) break;
      cur = n;
    }
  }
}

void OLRING::Measure() {
  OLEDGE* e = head;
  xmin = std::min(e->x0, e->x1), xmax = std::max(e->x0, e->x1);
  ymin = std::min(e->y0, e->y1), ymax = std::max(e->y0, e->y1);
  int64 sum = 0;
  do {
    sum += int64(e->x0) * e->y1 - int64(e->x1) * e->y0;
    xmin = std::min(xmin, e->x1), xmax = std::max(xmax, e->x1);
    ymin = std::min(ymin, e->y1), ymax = std::max(ymax, e->y1);
    e = e->next;
  } while (e != head);
  flags = 0;
  if (sum < 0) sum = -sum, flags |= kRingClockwise;
  if (sum == 0) flags |= kRingZero;
  area = sum;
}

int64 OLRING::HalvedArea() const {
  int64 sum = 0;
  const OLEDGE* e = head;
  do {
    sum += int64(e->x0 / 2) * (e->y1 / 2) - int64(e->x1 / 2) * (e->y0 / 2);
    e = e->next;
  } while (e != head);
  return sum;
}

// A point well inside the ring, for the nesting: on a line between two
// whole (doubled) units, so that it passes through no vertex, the middle of
// the widest stretch between two of the ring's crossings with it. A point
// next to the ring's leftmost vertex, between its two edges, can fall
// outside a ring that leaves that vertex straight up or down.
void OLRING::TestPoint(double* tx, double* ty) const {
  static constexpr double kHeights[] = {0.5, 0.25, 0.75, 0.125, 0.375, 0.625, 0.875};
  std::vector<double> xs;
  double best = -1;
  *tx = head->x0, *ty = head->y0;
  for (double f : kHeights) {
    const double y = std::floor(ymin + f * (double(ymax) - ymin)) + 0.5;
    xs.clear();
    const OLEDGE* e = head;
    do {
      if ((e->y0 < y) != (e->y1 < y))
        xs.push_back(e->x0 + (y - e->y0) * (double(e->x1) - e->x0) / (double(e->y1) - e->y0));
      e = e->next;
    } while (e != head);
    std::sort(xs.begin(), xs.end());
    for (size_t i = 0; i + 1 < xs.size(); i += 2)
      if (xs[i + 1] - xs[i] > best) best = xs[i + 1] - xs[i], *tx = (xs[i] + xs[i + 1]) * 0.5, *ty = y;
    if (best >= 2) break;
  }
}

int OLRING::Crossings(double tx, double ty) const {
  int n = 0;
  const OLEDGE* e = head;
  do {
    const bool b0 = e->y0 < ty, b1 = e->y1 < ty;
    if (b0 != b1 &&
        (ty - e->y0) * (double(e->x1) - e->x0) / (double(e->y1) - e->y0) > tx - e->x0)
      ++n;
    e = e->next;
  } while (e != head);
  return n;
}

void OLRING::Reverse() {
  OLEDGE* prev = head;
  OLEDGE* e = head->next;
  // Reverse the cycle: each edge's next becomes its predecessor.
  do {
    OLEDGE* n = e->next;
    e->next = prev;
    prev = e;
    e = n;
  } while (prev != head);
  e = head;
  do {
    e->Reverse();
    e = e->next;
  } while (e != head);
  flags ^= kRingClockwise | kRingReversed;
}

void OVERLAP::SortRings() {
  sorted.clear();
  OLHEAP q;
  for (OLRING& r : rings) {
    if (r.flags & kRingZero) continue;
    q.Push(-r.area, reinterpret_cast<OLEDGE*>(&r));
  }
  while (!q.Empty()) Append(sorted, reinterpret_cast<OLRING*>(q.Pop()));
}

void OVERLAP::NestRings() {
  for (size_t i = 1; i < sorted.size(); ++i) {
    OLRING* p = sorted[i];
    bool haveTest = false;
    double tx = 0, ty = 0;
    for (std::ptrdiff_t j = std::ptrdiff_t(i) - 1; j >= 0 && !p->parent; --j) {
      OLRING* q = sorted[j];
      if (!(q->xmin <= p->xmin && q->ymin <= p->ymin && q->xmax >= p->xmax && q->ymax >= p->ymax)) continue;
      if (!haveTest) p->TestPoint(&tx, &ty), haveTest = true;
      if (q->Crossings(tx, ty) & 1) p->parent = q;
    }
  }
}

void OVERLAP::Classify(int flags) {
  // A crossing moved onto the grid can make its edges cross edges that the
  // sweep has already passed. Sweeping the cut edges again finds those
  // crossings; sweeps after one with exact crossings only would find none.
  roundedSplits = 0;
  resweepPassed = vertexEdgesSorted = false;
  FindIntersections();
  for (int pass = 0; pass < kResweeps && roundedSplits > 0; ++pass) {
    // A sweep that would cut nothing is passed over; it ends the sweeps.
    if (lastPositions < kOverlapMaxPositions && ResweepCutsNothing()) {
      resweepPassed = true;
      break;
    }
    roundedSplits = 0;
    const size_t before = edges.size();
    Resweep();
    if (edges.size() == before) break;
  }
  LinkVertices();
  rings.clear();
  sorted.clear();
  TraceRings();
  for (OLRING& r : rings) r.Measure();
  SortRings();
  NestRings();
  for (OLRING* r : sorted) {
    const bool cw = (r->flags & kRingClockwise) != 0;
    OLRING* parent = r->parent;
    if (!(flags & kOverlapEvenOdd)) {
      const int a = cw ? -1 : 1;
      if (!parent) {
        r->winding = a;
      } else {
        r->winding = a + parent->winding;
        if (r->winding != 0 && parent->winding != 0) r->flags |= kRingDropped;
      }
      if (flags & kOverlapOrient) {
        // A kept ring runs counter-clockwise when it encloses filled area
        // and clockwise around a hole; a dropped one (filled on both
        // sides) counter-clockwise when more is filled inside it. Taking
        // the parent's turn instead goes wrong below a hole: a filled
        // island in a hole would turn with the hole.
        const int inside = std::abs(r->winding), outside = parent ? std::abs(parent->winding) : 0;
        const bool ccw = (r->flags & kRingDropped) ? inside > outside : inside != 0;
        if (ccw == cw) r->Reverse();
      }
    } else {
      if (!parent) {
        r->winding = 1;
      } else {
        r->winding = parent->winding == 0 ? 1 : 0;
        if (r->area == parent->area && !(parent->flags & kRingDropped)) {
          r->flags |= kRingDropped;
          parent->flags |= kRingDropped;
        }
      }
      if ((flags & kOverlapOrient) && ((r->winding == 0) != cw)) r->Reverse();
    }
  }
}

void OLRING::MergePieces() {
  auto continues = [](const OLEDGE* a, const OLEDGE* b) { return a->owner == b->owner && a->t1 == b->t0; };
  // Predecessor of the head.
  OLEDGE* pred = head;
  size_t n = 1;
  while (pred->next != head) pred = pred->next, ++n;
  for (size_t i = 0; i < n && continues(pred, head); ++i) pred = head, head = head->next;
  auto absorb = [](OLEDGE* e, OLEDGE* f) {
    e->x1 = f->x1, e->y1 = f->y1, e->t1 = f->t1;
    e->next = f->next;
    e->flags |= f->flags;
  };
  OLEDGE* e = head;
  do {
    while (e->next != e && e->next != head && continues(e, e->next)) absorb(e, e->next);
    e = e->next;
  } while (e != head);
  const uint8 curved = kEdgeCurve | kEdgeSpline;
  n = 1;
  for (OLEDGE* x = head->next; x != head; x = x->next) ++n;
  e = head;
  for (size_t i = 0; i < n; ++i) {
    while (!(e->flags & curved) && e->next != e) {
      OLEDGE* f = e->next;
      if (f->flags & curved) break;
      const int64 c = (int64(e->x1) - e->x0) * (int64(f->y1) - f->y0) - (int64(e->y1) - e->y0) * (int64(f->x1) - f->x0);
      if (c != 0) break;
      absorb(e, f);
      ++i;
      if (f == head) head = e;
    }
    e = e->next;
    if (e == head) break;
  }
}

void OLRING::ChooseStart() {
  OLEDGE* e = head;
  do {
    if (e->flags & kEdgeContourStartP0) {
      head = e;
      return;
    }
    e = e->next;
  } while (e != head);
  do {
    if (e->flags & kEdgeContourStartP1) {
      head = e->next;
      return;
    }
    e = e->next;
  } while (e != head);
}

void OLRING::Emit(CONTOUR_ITERATOR* it) const {
  const IPOINT s(head->x0 / 2, head->y0 / 2);
  it->MoveTo(&s, 0);
  const OLEDGE* e = head;
  do {
    e->owner->EmitPiece(it, e);
    e = e->next;
  } while (e != head);
  it->EndContour();
}

void OVERLAP::EmitResults() {
  kept.Begin();
  dropped.Begin();
  for (OLRING* r : sorted) {
    // A sliver that the halving of the output collapses to no area would
    // come out as a contour running back over itself.
    if (r->HalvedArea() == 0) continue;
    r->MergePieces();
    r->ChooseStart();
    OLGLYPH& holder = (r->flags & kRingDropped) ? dropped : kept;
    r->Emit(&holder);
    TidyLast(holder, (r->flags & kRingClockwise) != 0);
  }
  kept.End();
  dropped.End();
  std::vector<OLRING>().swap(rings);
  std::vector<OLRING*>().swap(sorted);
  std::vector<OLEDGE*>().swap(edges);
}

void OVERLAP::MergeRings(OVERLAP* other) {
  events.Clear();
  auto requeue = [&](OVERLAP* owner) {
    for (OLRING* r : owner->sorted) {
      if (r->flags & kRingDropped) continue;
      OLEDGE* e = r->head;
      do {
        OLEDGE* n = e->next;
        e->next = nullptr;
        e->flags &= uint8(~(kEdgeVisited | kEdgeReversed));
        if (Key1(e) < Key0(e)) e->Reverse();
        e->flags = uint8((e->flags & ~kEdgeEnd) | kEdgeStart);
        events.Push(Key0(e), e);
        if (owner != this) PushEdgeList(e);
        e = n;
      } while (e != r->head);
    }
  };
  requeue(this);
  rings.clear();
  sorted.clear();
  requeue(other);
  std::vector<OLRING>().swap(other->rings);
  std::vector<OLRING*>().swap(other->sorted);
  std::vector<OLEDGE*>().swap(other->edges);
}

int OVERLAP::Resolve(int flags) {
  return Run([&] {
    BuildEdges();
    Classify(flags);
    EmitResults();
    FreeInput();
  });
}

int OVERLAP::Combine(OVERLAP* other, int flags) {
  return Run([&] {
    BuildEdges();
    other->BuildEdges();
    Classify(flags | kOverlapOrient);
    other->Classify(flags | kOverlapOrient);
    MergeRings(other);
    Classify(0);
    EmitResults();
    FreeInput();
    other->FreeInput();
  });
}

int OVERLAP::Subtract(OVERLAP* other, int flags) {
  return Run([&] {
    BuildEdges();
    other->BuildEdges();
    Classify(flags | kOverlapOrient);
    other->Classify(flags | kOverlapOrient);
    for (OLRING* r : other->sorted) r->Reverse();
    MergeRings(other);
    Classify(0);
    for (OLRING* r : sorted)
      if (r->winding <= 0 && (!r->parent || r->parent->winding <= 0)) r->flags |= kRingDropped;
    EmitResults();
    FreeInput();
    other->FreeInput();
  });
}
