// The knife: a straight line cut across the outline. Every segment the line
// crosses gets a node at the crossing; then, by the flags, the crossed
// contours are opened at the cuts (1), or a two-point cut splits one closed
// contour in two or bridges two closed contours into one (2).
//
// The cut nodes are inserted in place with GLYPH::InsertNodeAt, which
// splits every master at the same parameter, so the other masters of the
// glyph keep their own shapes and stay compatible.
//
// Also here: the contour whose area holds a point (the contour picks of the
// edit tool).
#include "outline/knife.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "model/contour.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/segments.h"
#include "model/viewxform.h"
#include "outline/contourorder.h"
#include "outline/cutjoin.h"
#include "outline/flatten.h"
#include "outline/transform.h"

namespace {

struct NODEBUF {
  alignas(4) uint8 bytes[kMaxNodeBytes] = {};
  NODE* node() { return reinterpret_cast<NODE*>(bytes); }
};

int Type(const NODE* n) { return n ? (n->header & 0xFF) : -1; }

IPOINT PointOf(const CONTOUR* c, int n, int j, int m) {
  const SPOINT& s = c->GetNode(n)->Point(j, m, c->masters);
  return IPOINT(s.x, s.y);
}

// Crossings of the cutting line with the segment that ends at one node.
struct CROSSINGS {
  int node = -1;
  std::vector<double> t;  // ascending, strictly inside the segment
};

constexpr double kEndEps = 1e-6;

void AddT(std::vector<double>* out, double t) {
  if (t > kEndEps && t < 1.0 - kEndEps) out->push_back(t);
}

// Sharpens a crossing parameter found on the flattened segment: the root of
// the segment's signed distance from the line near t, by bisection.
template <typename SEG>
double Refine(const SEG& seg, const VECTOR& line, double t) {
  const double dx = double(line.x1) - line.x0, dy = double(line.y1) - line.y0;
  auto f = [&](double u) {
    const DPOINT p = seg.PointAt(u);
    return dx * (p.y - line.y0) - dy * (p.x - line.x0);
  };
  double a = std::max(0.0, t - 0.05), b = std::min(1.0, t + 0.05);
  double fa = f(a), fb = f(b);
  if (fa == 0) return a;
  if (fb == 0) return b;
  if ((fa < 0) == (fb < 0)) return t;
  for (int i = 0; i < 60; ++i) {
    const double mid = (a + b) / 2, fm = f(mid);
    if ((fm < 0) == (fa < 0)) a = mid, fa = fm;
    else b = mid;
  }
  return (a + b) / 2;
}

void LineCrossings(const IPOINT& a, const IPOINT& b, const VECTOR& line, std::vector<double>* out) {
  VECTOR seg(a.x, a.y, b.x, b.y);
  DPOINT x;
  if (seg.Intersect(line, &x)) AddT(out, seg.ParamOfPoint(x));
}

// The hint edit bracket of the knife: links stay plain hints from the first
// change to the last, whatever the break operations do with the bracket on
// their way (a start point change ends one level that it did not begin).
class HINTEDIT {
 public:
  explicit HINTEDIT(GLYPH* g) : g_(g) {
    if (g_->hints) {
      base_ = g_->hints->editDepth;
      g_->hints->BeginEdit(g_);
    }
  }
  // Runs an operation with one extra level held, then puts the depth back
  // to the bracket's own.
  template <typename F>
  auto Guard(F&& f) {
    if (!g_->hints) return f();
    g_->hints->BeginEdit(g_);
    auto r = f();
    Settle();
    return r;
  }
  void Settle() {
    if (!g_->hints) return;
    while (g_->hints->editDepth > base_ + 1) g_->hints->EndEdit(g_);
    while (g_->hints->editDepth < base_ + 1) g_->hints->BeginEdit(g_);
  }
  // Ends the bracket once: links become links again exactly once.
  void End() {
    if (!g_->hints || ended_) return;
    Settle();
    g_->hints->EndEdit(g_);
    ended_ = true;
  }
  ~HINTEDIT() { End(); }

 private:
  GLYPH* g_;
  int base_ = 0;
  bool ended_ = false;
};

// Appends a line node on the contour's start point after its last node when
// the last node does not lie there already.
void CloseExplicitly(GLYPH* g, VIEWXFORM* view, int begin) {
  const int e = g->GetContourEnd(begin);
  if (contour_nodes::SamePoint(*g, g->GetNode(e), g->GetNode(begin))) return;
  NODEBUF buf;
  NODE* n = buf.node();
  n->header = nLINE;
  const int M = g->masters;
  for (int m = 0; m < M; ++m) n->Point(0, m, M) = g->GetNode(begin)->Point(0, m, M);
  g->InsertNodeRecord(e + 1, n);
}

void SetOpen(GLYPH* g, int begin, bool open) {
  NODE* move = g->GetNode(begin);
  if (open)
    move->header |= nOPEN;
  else
    move->header &= uint16(~nOPEN);
}

bool IsClosed(GLYPH* g, int n) { return !(g->GetNode(g->GetContourBegin(n))->header & nOPEN); }

}  // namespace

int Knife(GLYPH* glyph, VIEWXFORM* view, int x0, int y0, int x1, int y1, int master, int flags) {
  if (glyph->count <= 1) return 0;
  if (!glyph->indexed) glyph->BuildNodeIndex();
  const int M = glyph->masters;
  const int m = master >= 0 && master < M ? master : 0;
  const VECTOR line(x0, y0, x1, y1);
  if (x0 == x1 && y0 == y1) return 0;

  // 1. The crossings, segment by segment, in outline order.
  std::vector<CROSSINGS> found;
  for (int b = 0; b < glyph->count;) {
    const int e = glyph->GetContourEnd(b);
    for (int k = b + 1; k <= e; ++k) {
      CROSSINGS c;
      c.node = k;
      const int type = Type(glyph->GetNode(k));
      if (type == nLINE) {
        if (Type(glyph->GetNode(k - 1)) == nOFF) continue;  // ends a quadratic segment
        LineCrossings(PointOf(glyph, k - 1, 0, m), PointOf(glyph, k, 0, m), line, &c.t);
      } else if (type == nCURVE) {
        CURVE cv(PointOf(glyph, k - 1, 0, m), PointOf(glyph, k, 1, m), PointOf(glyph, k, 2, m),
                 PointOf(glyph, k, 0, m));
        cv.SplitAtLine(
            [&](double, double t2) {
              if (t2 < 1.0) AddT(&c.t, Refine(cv, line, t2));
            },
            line, kMaxFlattenSteps);
      } else if (type == nOFF) {
        SHORTSPLINE q;
        if (!glyph->GetQuadSegment(&q, k, m)) continue;
        // The split works in doubled units.
        SHORTSPLINE d(IPOINT(2 * q.p0.x, 2 * q.p0.y), IPOINT(2 * q.p1.x, 2 * q.p1.y),
                      IPOINT(2 * q.p2.x, 2 * q.p2.y));
        const VECTOR doubled(2 * x0, 2 * y0, 2 * x1, 2 * y1);
        d.SplitAtLine(
            [&](double, double t2) {
              if (t2 < 1.0) AddT(&c.t, Refine(d, doubled, t2));
            },
            line, kMaxFlattenSteps);
      }
      std::sort(c.t.begin(), c.t.end());
      if (!c.t.empty()) found.push_back(std::move(c));
    }
    // The implied closing line of a closed contour ends at its move node.
    if (!(glyph->GetNode(b)->header & nOPEN) && e > b && Type(glyph->GetNode(e)) != nOFF &&
        !contour_nodes::SamePoint(*glyph, glyph->GetNode(e), glyph->GetNode(b))) {
      CROSSINGS c;
      c.node = b;
      LineCrossings(PointOf(glyph, e, 0, m), PointOf(glyph, b, 0, m), line, &c.t);
      if (!c.t.empty()) found.push_back(std::move(c));
    }
    b = e + 1;
  }
  if (found.empty()) return 0;

  const int before = glyph->count;
  HINTEDIT edit(glyph);
  glyph->DropTTData();
  // 2. Inserting from the end of the outline backwards keeps the indices of
  // the segments still to come; on one segment the largest parameter goes
  // first, the next one then lies on the head piece.
  // A closing segment ends at its contour's move node and so comes last in
  // its contour: a cut there may insert at the contour's start.
  std::sort(found.begin(), found.end(),
            [](const CROSSINGS& a, const CROSSINGS& b) { return a.node > b.node; });
  std::vector<int> cuts;
  for (const CROSSINGS& c : found) {
    double span = 1.0;
    for (auto it = c.t.rbegin(); it != c.t.rend(); ++it) {
      const double t = *it / span;
      const int was = glyph->count;
      const bool midQuad = Type(glyph->GetNode(c.node)) == nOFF && t >= 0.05 && t <= 0.95;
      const int r =
          glyph->InsertNodeAt(view, c.node, std::clamp(t, 0.0, 1.0), GLYPH::kInsertOnCurve);
      const int added = glyph->count - was;
      if (r < 0 || added <= 0) continue;
      const int at = midQuad ? c.node : r;
      for (int& k : cuts)
        if (k >= at) k += added;
      cuts.push_back(r);
      span = *it;
    }
  }
  std::sort(cuts.begin(), cuts.end());
  const int changed = glyph->count != before ? 1 : 0;
  glyph->Changed();
  if (!glyph->indexed) glyph->BuildNodeIndex();

  // 3. Contour surgery.
  if (flags & GLYPH::kKnifeOpen) {
    std::vector<SPOINT> points;
    for (int k : cuts) points.push_back(glyph->GetNode(k)->Point(0, m, M));
    for (const SPOINT& p : points) {
      int n = -1;
      for (int i = 0; i < glyph->count && n < 0; ++i) {
        const SPOINT& q = glyph->GetNode(i)->Point(0, m, M);
        if (q.x == p.x && q.y == p.y) n = i;
      }
      if (n >= 0) edit.Guard([&] { return BreakContour(glyph, view, &n, false); });
    }
  } else if ((flags & GLYPH::kKnifeSplit) && cuts.size() == 2) {
    int c = cuts[0], d = cuts[1];
    const bool same = !glyph->DifferentContours(c, d);
    if (same && IsClosed(glyph, c)) {
      const int b = glyph->GetContourBegin(c);
      if (c != b) {
        edit.Guard([&] { return SetStartNode(glyph, c, nullptr); });
        d = b + (d - c);
      }
      CloseExplicitly(glyph, view, b);
      SetOpen(glyph, b, true);
      edit.Guard([&] { return BreakContour(glyph, view, &d, false); });
      SetOpen(glyph, b, false);
      if (d + 1 < glyph->count) SetOpen(glyph, glyph->GetContourBegin(d + 1), false);
    } else if (!same && IsClosed(glyph, c) && IsClosed(glyph, d)) {
      const int ca = ContourOfNode(glyph, c), cb = ContourOfNode(glyph, d);
      // The later contour first: the earlier one's indices stay.
      edit.Guard([&] { return SetStartNode(glyph, d, nullptr); });
      CloseExplicitly(glyph, view, ContourStartNode(glyph, cb));
      SetOpen(glyph, ContourStartNode(glyph, cb), true);
      // Reversed here so that the join, which reverses the second contour,
      // gives it back its own direction: a hole stays a hole.
      edit.Guard([&] { return ReverseContour(glyph, ContourStartNode(glyph, cb)); });
      edit.Guard([&] { return SetStartNode(glyph, c, nullptr); });
      const int ba = ContourStartNode(glyph, ca);
      CloseExplicitly(glyph, view, ba);
      SetOpen(glyph, ba, true);
      // The cut back from d to c.
      const int bb = ContourStartNode(glyph, cb), eb = glyph->GetContourEnd(bb);
      NODEBUF buf;
      NODE* back = buf.node();
      back->header = nLINE;
      for (int k = 0; k < M; ++k) back->Point(0, k, M) = glyph->GetNode(ba)->Point(0, k, M);
      glyph->InsertNodeRecord(eb + 1, back);
      int a = glyph->GetContourEnd(ba), z = glyph->GetContourEnd(ContourStartNode(glyph, cb));
      if (edit.Guard([&] { return JoinContours(glyph, view, &a, &z, false); }))
        SetOpen(glyph, glyph->GetContourBegin(std::min(a, glyph->count - 1)), false);
    } else if (same) {
      // One open contour: three open pieces meeting at the cuts.
      const int was = glyph->count;
      edit.Guard([&] { return SetStartNode(glyph, c, nullptr); });
      d += glyph->count - was;
      edit.Guard([&] { return BreakContour(glyph, view, &d, false); });
    }
  }
  UpdateNodeFlags(glyph, nullptr);
  edit.End();
  return changed;
}

// ---------------------------------------------------------------------------
// The contour under a point

int ContourAtPoint(const CONTOUR* contour, const VIEWXFORM* view, SPOINT p) {
  if (contour->count <= 0) return -1;
  // Font units of the view's master (or blend).
  VIEWXFORM units;
  if (view) {
    units.master = view->master;
    units.weights = view->weights;
  }
  units.map = nullptr;
  EXARRAY<int32> moves;
  HEAPARRAY<IPOINT> pts;
  HEAPARRAY<int32> counts;
  POLYGONIZER poly(contour, &units, nullptr, nullptr, 0.0, 0, nullptr, nullptr);
  poly.moveNodes = &moves;
  const int n = poly.Build(&pts, &counts);
  if (n < 0) return -1;
  const int polygons = counts ? n : 1;
  int best = -1;
  double bestArea = 0;
  int at = 0;
  for (int k = 0; k < polygons; ++k) {
    const int len = counts ? counts[k] : n;
    // Winding number of the polygon around p, and its area.
    int winding = 0;
    double area = 0;
    for (int i = 0; i < len; ++i) {
      const IPOINT a = pts[at + i], b = pts[at + (i + 1) % len];
      area += double(a.x) * b.y - double(b.x) * a.y;
      if (a.y <= p.y) {
        if (b.y > p.y && (double(b.x) - a.x) * (double(p.y) - a.y) -
                                 (double(p.x) - a.x) * (double(b.y) - a.y) > 0)
          ++winding;
      } else if (b.y <= p.y && (double(b.x) - a.x) * (double(p.y) - a.y) -
                                       (double(p.x) - a.x) * (double(b.y) - a.y) < 0) {
        --winding;
      }
    }
    area = std::fabs(area) / 2;
    // Of nested contours around the point the innermost has the least area.
    if (winding != 0 && (best < 0 || area < bestArea)) {
      best = k;
      bestArea = area;
    }
    at += len;
  }
  if (best < 0) return -1;
  if (best < moves.count) return ContourOfNode(contour, moves.items[best]);
  return -1;
}
