// The outline optimiser (see the header).
#include "outline/optimizer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "model/curvefit.h"
#include "outline/curveconv.h"
#include "outline/filters.h"
#include "outline/transform.h"

namespace {

// Simplifies and straightens a glyph in place at four times its size. SetLevels, when used, comes
// before Attach, because Attach multiplies the tolerances it finds by 4 and collects the hints
// that alignment consults. Run then scales up, adds extremes for a single master, merges nodes in
// Reduce, aligns and smooths one master in AlignAndSmooth, and scales back down. Merging and
// smoothing of curves both go through a fresh fit, which MeanDistance has to accept before a node
// is written.
IPOINT P(const NODE* n, int j, int m, int M) {
  const SPOINT& s = n->Point(j, m, M);
  return IPOINT(s.x, s.y);
}
void Put(NODE* n, int j, int m, int M, const IPOINT& p) { n->Point(j, m, M) = SPOINT(int16(p.x), int16(p.y)); }
bool Same(const IPOINT& a, const IPOINT& b) { return a.x == b.x && a.y == b.y; }
bool Zero(const IPOINT& p) { return p.x == 0 && p.y == 0; }
IPOINT Sub(const IPOINT& a, const IPOINT& b) { return IPOINT(a.x - b.x, a.y - b.y); }
// The products need 64 bits: two 16-bit coordinates can differ by 65535, and its square no longer
// fits in 32.
int64 Cross(const IPOINT& a, const IPOINT& b) { return int64(a.x) * b.y - int64(a.y) * b.x; }
int64 Len2(const IPOINT& a) { return int64(a.x) * a.x + int64(a.y) * a.y; }
bool Fits16(int64 v) { return v >= -32768 && v <= 32767; }

// The curve that ends at curve node n (prev: the point before it).
CURVE NodeCurve(const NODE* n, const IPOINT& prev, int m, int M) {
  // A node stores its end point at index 0 and its controls at 1 and 2, hence the order 1, 2, 0.
  return CURVE(prev, P(n, 1, m, M), P(n, 2, m, M), P(n, 0, m, M));
}

}  // namespace

// The master index is ignored because Run scales every master. A coordinate of 8191 passes (32764)
// and 8192 fails (32768), while -8192 still fits exactly.
bool OptimizerFits(const GLYPH* g, int m) {
  (void)m;
  const int M = g->masters;
  const NODE* n = g->count > 0 ? g->GetNode(0) : nullptr;
  // Every master is worked on at four times its size.
  for (int i = 0; i < g->count; ++i, n = i < g->count ? n->Next(M) : n)
    for (int j = 0; j < n->PointCount(); ++j)
      for (int k = 0; k < M; ++k) {
        const SPOINT& p = n->Point(j, k, M);
        if (!Fits16(int64(p.x) * 4) || !Fits16(int64(p.y) * 4)) return false;
      }
  if (g->components)
    for (int i = 0; i < g->components->count; ++i)
      for (int k = 0; k < M; ++k) {
        const SPOINT& s = g->components->items[i].shift[k];
        if (!Fits16(int64(s.x) * 4) || !Fits16(int64(s.y) * 4)) return false;
      }
  return true;
}

// Overwrites the tolerances with unscaled values, so calling it after Attach would lose the factor
// of 4. Reduce level 0 gives a merge distance of 0, which no curve merge can get below.
void OPTIMIZER::SetLevels(int reduce, int align) {
  mergeDistance = 5.0 * reduce;
  hitTolerance = reduce ? reduce + 1 : 0;
  // Level 0 allows a slope of 0.02 and level 4 one of 0.10, that is 10 units of drift over a
  // length of 100.
  maxSlope = (2 * align - 1) * 0.01 + 0.03;
}

int OPTIMIZER::Attach(GLYPH* g) {
  if (!g) return 0;
  glyph = g;
  // With the counts at zero, the edge lookups find nothing for a glyph without hints, even if
  // arrays from an earlier glyph are still held.
  hCount = vCount = 0;
  if (g->hints) {
    int h = 0, v = 0;
    g->hints->CountAll(&h, &v);
    // At least one row is allocated, so the pointer passed on is valid when there are no hints in
    // this direction.
    hHints.reset(new SHINT[size_t(std::max(1, h)) * kMaxHintMasters]);
    vHints.reset(new SHINT[size_t(std::max(1, v)) * kMaxHintMasters]);
    g->hints->CollectHints(g, hHints.get(), vHints.get(), &hCount, &vCount, false);
  }
  // This multiplies whatever is stored, so the tolerances must be set anew before the same object
  // is attached again.
  mergeDistance *= 4;
  hitTolerance *= 4;
  return 1;
}

// ---- Alignment ----

bool OPTIMIZER::IsOnHorizontalHintEdge(int master, int32 y) const {
  // Hints stay in font units while y is in working units, and only an exact match counts. Position
  // 700 with width 20 gives edges at 2800 and 2880.
  for (int i = 0; i < hCount; ++i) {
    const SHINT& h = hHints[size_t(i) * kMaxHintMasters + master];
    if (y == 4 * h.position || y == 4 * (h.position + h.width)) return true;
  }
  return false;
}

bool OPTIMIZER::IsOnVerticalHintEdge(int master, int32 x) const {
  for (int i = 0; i < vCount; ++i) {
    const SHINT& h = vHints[size_t(i) * kMaxHintMasters + master];
    if (x == 4 * h.position || x == 4 * (h.position + h.width)) return true;
  }
  return false;
}

// Levels a nearly horizontal line by changing one end's y, and returns 0 with both points
// untouched when it does not qualify.
int OPTIMIZER::AlignHorizontal(IPOINT* p, IPOINT* q, int master) {
  const int32 d = std::abs(p->y - q->y), e = std::abs(p->x - q->x);
  if (d == 0 || e == 0 || e < minLineLength || double(d) / e > maxSlope) return 0;
  if (flags & kHintAware) {
    const bool onP = IsOnHorizontalHintEdge(master, p->y), onQ = IsOnHorizontalHintEdge(master, q->y);
    // The two heights differ here, so the ends sit on different edges and levelling would pull one
    // of them off its hint.
    if (onP && onQ) return 0;
    if (onP) {
      q->y = p->y;
      return 1;
    }
    if (onQ) {
      p->y = q->y;
      return 1;
    }
  }
  // A line that touches the baseline stays on it.
  if (q->y == 0)
    p->y = 0;
  else
    q->y = p->y;
  return 1;
}

int OPTIMIZER::AlignVertical(IPOINT* p, IPOINT* q, int master) {
  const int32 d = std::abs(p->x - q->x), e = std::abs(p->y - q->y);
  if (d == 0 || e == 0 || e < minLineLength || double(d) / e > maxSlope) return 0;
  if (flags & kHintAware) {
    const bool onP = IsOnVerticalHintEdge(master, p->x), onQ = IsOnVerticalHintEdge(master, q->x);
    if (onP && onQ) return 0;
    if (onP) {
      q->x = p->x;
      return 1;
    }
    if (onQ) {
      p->x = q->x;
      return 1;
    }
  }
  // There is no counterpart to the baseline rule: without a deciding hint, the first point's x
  // wins.
  q->x = p->x;
  return 1;
}

// ---- Fitting ----

double OPTIMIZER::MeanDistance(const CURVE& fitted, const CURVE* pieces, int n) {
  // The clamp keeps the flattening within the fixed buffers below, whatever value samples has.
  const int steps = std::clamp<int>(samples, 1, kMaxFlattenSteps);
  // Has room for two flattened pieces, so n must not exceed 2.
  PARAMPOINT poly[2 * (kMaxFlattenSteps + 1) + 1];
  poly[0].x = pieces[0].p0.x, poly[0].y = pieces[0].p0.y, poly[0].step = 0;
  int last = 0;
  for (int k = 0; k < n; ++k) {
    PARAMPOINT part[kMaxFlattenSteps + 2];
    // Each piece starts from the last point already stored, so the joint appears only once in the
    // polyline.
    part[0] = poly[last];
    part[0].step = 0;
    const int c = pieces[k].FlattenWithParams(part, steps);
    const int base = poly[last].step;
    for (int j = 1; j <= c; ++j) {
      poly[last + j] = part[j];
      // Steps keep rising across the joint: if the first piece ends at step 20, step 5 of the
      // second becomes 25.
      poly[last + j].step += base;
    }
    last += c;
  }
  IPOINT pts[kMaxFlattenSteps + 1];
  const int k = fitted.Flatten(pts, steps);
  // Too short to say anything: leave it.
  if (k < 2 || last < 1) return -1.0;
  double sum = 0.0;
  // The final point is left out of both the sum and the divisor.
  for (int j = 0; j < k - 1; ++j) {
    HITTEST q(pts[j].x, pts[j].y, hitTolerance);
    // One sample beyond the tolerance rejects the whole fit, however small the mean would be.
    if (!pieces[0].HitTestNearest(&q, poly, last)) return -1.0;
    sum += q.best;
  }
  return sum / (k - 1);
}

bool OPTIMIZER::TryMergeCurves(const CURVE& first, const CURVE& second, CURVE* result) {
  // Compares the overall travel of the two curves. Chords of 40 and -10 in x refuse the merge,
  // while a zero on an axis leaves that axis undecided.
  const IPOINT c1 = Sub(first.p3, first.p0), c2 = Sub(second.p3, second.p0);
  // Chords that turn back on an axis never merge.
  if (c1.x != 0 && c2.x != 0 && (c1.x > 0) != (c2.x > 0)) return false;
  if (c1.y != 0 && c2.y != 0 && (c1.y > 0) != (c2.y > 0)) return false;
  ACCURATE_PATH path;
  path.StartRecording(DPOINT(first.p0.x, first.p0.y));
  path.AddCurveRecorded(first);
  path.AddCurveRecorded(second);
  // The outer controls supply the end directions, so the merged curve can still meet its
  // neighbours as the two originals did.
  const IPOINT t0 = Sub(first.p1, first.p0), t1 = Sub(second.p2, second.p3);
  const CURVE fitted = path.FitCurveRefined(&t0, &t1, samples);
  const CURVE pieces[2] = {first, second};
  const double mean = MeanDistance(fitted, pieces, 2);
  // Written as a negated comparison so that a mean that is not a number is refused too.
  if (mean < 0.0 || !(mean < mergeDistance)) return false;
  *result = fitted;
  return true;
}

bool OPTIMIZER::RefitWithTangents(CURVE* c, const IPOINT& d0, const IPOINT& d1) {
  ACCURATE_PATH path;
  path.StartRecording(DPOINT(c->p0.x, c->p0.y));
  path.AddCurveRecorded(*c);
  // A null direction leaves the fitter free to choose the tangent at that end.
  const CURVE fitted = path.FitCurveRefined(Zero(d0) ? nullptr : &d0, Zero(d1) ? nullptr : &d1, samples);
  const double mean = MeanDistance(fitted, c, 1);
  if (mean < 0.0 || !(mean < meanSquaredError)) return false;
  *c = fitted;
  return true;
}

bool OPTIMIZER::RefitNodeCurve(int m, const IPOINT& prev, int n, const IPOINT& d0, const IPOINT& d1) {
  const int M = glyph->masters;
  NODE* node = glyph->GetNode(n);
  CURVE c = NodeCurve(node, prev, m, M);
  // Falls back on the curve's own control direction. If that control lies on its end point the
  // result is still zero, and the end stays free.
  const IPOINT s = Zero(d0) ? Sub(c.p1, c.p0) : d0;
  const IPOINT e = Zero(d1) ? Sub(c.p2, c.p3) : d1;
  if (!RefitWithTangents(&c, s, e)) return false;
  // Only the controls are written back; the end points stay put, so the neighbouring segments
  // remain joined.
  Put(node, 1, m, M, c.p1);
  Put(node, 2, m, M, c.p2);
  return true;
}

// ---- Reduction ----

void OPTIMIZER::Reduce() {
  GLYPH* g = glyph;
  const int M = g->masters;
  // Node i is the candidate for removal and needs a neighbour on each side, so the walk starts at
  // 1 and stops before the last node.
  int i = 1;
  while (i + 1 < g->count) {
    const NODE* mid = g->GetNode(i);
    const NODE* next = g->GetNode(i + 1);
    const NODE* prev = g->GetNode(i - 1);
    // Only within one contour.
    if (mid->Type() == nMOVE || next->Type() == nMOVE) {
      ++i;
      continue;
    }
    if (mid->Type() == nLINE && next->Type() == nLINE) {
      // A node record holds the points of all masters, so it may go only if every master agrees.
      bool all = true;
      for (int m = 0; m < M && all; ++m) {
        const IPOINT p = P(prev, 0, m, M), q = P(mid, 0, m, M), e = P(next, 0, m, M);
        const VECTOR v(p.x, p.y, e.x, e.y);
        HITTEST h(q.x, q.y, hitTolerance);
        // With the default distance of 12, which Attach makes 48, best may be at most 24.
        all = v.HitTest(&h) && 2.0 * h.best <= mergeDistance;
      }
      if (all) {
        // The node after it stays until the next run.
        g->RemoveNodeRecord(i);
        // The old next node has moved down to index i, and this steps past it without testing it
        // as a middle node.
        ++i;
        continue;
      }
    } else if (mid->Type() == nCURVE && next->Type() == nCURVE) {
      // Results are held here until every master has passed, so a late refusal leaves the glyph
      // untouched.
      CURVE merged[kMaxMasters];
      bool all = true;
      for (int m = 0; m < M && all; ++m) {
        const CURVE a = NodeCurve(mid, P(prev, 0, m, M), m, M);
        const CURVE b = NodeCurve(next, a.p3, m, M);
        all = TryMergeCurves(a, b, &merged[m]);
      }
      if (all) {
        // The merged curve goes into the second node, which becomes node i once the first is
        // removed.
        NODE* n = g->GetNode(i + 1);
        for (int m = 0; m < M; ++m) {
          Put(n, 1, m, M, merged[m].p1);
          Put(n, 2, m, M, merged[m].p2);
          Put(n, 0, m, M, merged[m].p3);
        }
        // The merged curve is looked at again with the one after it.
        g->RemoveNodeRecord(i);
        continue;
      }
    }
    ++i;
  }
}

// ---- Alignment and smoothing ----

namespace {

// Whether a and b are almost, but not exactly, in line, and both long
// enough to tell.
bool AlmostSmooth(const IPOINT& a, const IPOINT& b, int div, int64 min2) {
  int64 c = Cross(a, b);
  if (c < 0) c = -c;
  const int64 s = int64(std::abs(a.x)) + std::abs(a.y) + std::abs(b.x) + std::abs(b.y);
  // For a = (100, 0) and b = (100, 8), c is 800 and s is 208: with div 4, 200 < 208 passes, while
  // with div 3, 266 does not. A b of (100, 0) gives c = 0 and is refused as already straight.
  return 2 * c >= s && c / div < s && Len2(a) > min2 && Len2(b) > min2;
}

}  // namespace

// Aligns the line from node `from`'s point to node `to`'s point. When the
// contour ends on its start point, the last node and the move node are one
// point and move together.
bool OPTIMIZER::AlignLine(int m, int from, int to) {
  GLYPH* g = glyph;
  const int M = g->masters;
  IPOINT p = P(g->GetNode(from), 0, m, M), q = P(g->GetNode(to), 0, m, M);
  const IPOINT p0 = p, q0 = q;
  // The vertical test runs only when the horizontal one changed nothing, so a line is aligned on
  // at most one axis.
  if (!AlignHorizontal(&p, &q, m) && !AlignVertical(&p, &q, m)) return false;
  auto put = [&](int n, const IPOINT& was, const IPOINT& now) {
    if (Same(was, now)) return;
    Put(g->GetNode(n), 0, m, M, now);
  };
  put(from, p0, p);
  put(to, q0, q);
  return true;
}

// Walks the nodes once, with start, last and open describing the current contour for the lambdas
// below. Points are read afresh each time, so later segments see the ends that earlier ones moved.
void OPTIMIZER::AlignAndSmooth(int m) {
  GLYPH* g = glyph;
  const int M = g->masters;
  const int n = g->count;
  int start = 0, last = 0;
  bool open = false;  // an open contour has no closing segment
  // The last node of the contour starting at s.
  auto lastOf = [&](int s) {
    int k = s + 1;
    while (k < n && g->GetNode(k)->Type() != nMOVE) ++k;
    // For a contour holding just its move node this returns s itself.
    return k - 1;
  };
  auto type = [&](int k) { return g->GetNode(k)->Type(); };
  auto pt = [&](int k) { return P(g->GetNode(k), 0, m, M); };
  // The closing segment joins the last node to the start; empty when the
  // last node ends on the start point.
  auto closingEmpty = [&]() { return last == start || Same(pt(last), pt(start)); };
  // The segment arriving at node k's point, and the one leaving it, as the
  // node that draws it (-1: a line, the closing segment; -2: none).
  auto arrivingAt = [&](int k) {
    if (k != start) return k;
    if (open) return -2;
    return closingEmpty() ? (last > start ? last : -2) : -1;
  };
  auto leaving = [&](int k) {
    if (k < last) return k + 1;
    if (open) return -2;
    return closingEmpty() ? (start + 1 <= last ? start + 1 : -2) : -1;
  };
  // The sign test comes first because the codes -1 and -2 are not node indices.
  auto isCurve = [&](int k) { return k >= 0 && type(k) == nCURVE; };
  auto alignClosing = [&]() {
    if (!(flags & kAlign) || open || last <= start || closingEmpty()) return;
    // Moving the end of a curve while its controls stay would bend it, so the closing line is left
    // alone beside one.
    if (isCurve(last) || isCurve(start + 1)) return;
    AlignLine(m, last, start);
  };
  // A point shared by the last node and the start moves as one.
  auto alignShared = [&](int from, int to) {
    // Has to be read before AlignLine, which can pull the two coinciding points apart.
    const bool empty = closingEmpty();
    const IPOINT s0 = pt(start);
    if (!AlignLine(m, from, to)) return;
    if (open || !empty || last <= start) return;
    // The copy goes from the node that was aligned to its twin; the other way round would undo the
    // move.
    if (from == start || to == start)
      Put(g->GetNode(last), 0, m, M, pt(start));
    else if ((from == last || to == last) && !Same(pt(last), s0))
      Put(g->GetNode(start), 0, m, M, pt(last));
  };

  for (int i = 0; i < n; ++i) {
    const int t = type(i);
    if (t == nMOVE) {
      // The previous contour's closing line is handled before start and last are overwritten.
      if (i > 0) alignClosing();
      start = i;
      last = lastOf(i);
      open = (g->GetNode(i)->header & nOPEN) != 0;
      continue;
    }
    if (t == nLINE) {
      if (!(flags & kAlign)) continue;
      // The segments on both sides of the line must be lines for its ends to
      // move.
      const int before = arrivingAt(i - 1), after = leaving(i);
      if (isCurve(before) || isCurve(after)) continue;
      alignShared(i - 1, i);
      continue;
    }
    if (t != nCURVE || !(flags & kSmooth)) continue;

    const IPOINT p0 = pt(i - 1);
    if (type(i - 1) == nCURVE) {
      NODE* pn = g->GetNode(i - 1);
      const IPOINT E = Sub(P(pn, 0, m, M), P(pn, 2, m, M));
      const IPOINT T = Sub(P(g->GetNode(i), 1, m, M), p0);
      if (AlmostSmooth(E, T, 4, minDirection2)) {
        const bool eAxis = E.x == 0 || E.y == 0, tAxis = T.x == 0 || T.y == 0;
        // A direction already on an axis wins, the incoming one first; otherwise the two are
        // averaged. E = (100, 0) and T = (100, 6) give D = (100, 0).
        const IPOINT D = eAxis ? E : !tAxis ? IPOINT((E.x + T.x) / 2, (E.y + T.y) / 2) : T;
        // Both curves are refitted towards the same direction, each subject to its own error
        // check.
        RefitNodeCurve(m, p0, i, D, IPOINT());
        RefitNodeCurve(m, pt(i - 2), i - 1, IPOINT(), D);
      }
    } else if (type(i - 1) != nMOVE || !open) {
      // After a line, or the first segment with the closing segment coming in.
      const IPOINT from = type(i - 1) == nMOVE ? pt(last) : pt(i - 2);
      // If the last node ends on the start point, L is zero and AlmostSmooth refuses the joint.
      const IPOINT L = Sub(p0, from);
      const IPOINT T = Sub(P(g->GetNode(i), 1, m, M), p0);
      // Only the curve turns; the line keeps its direction.
      if (AlmostSmooth(L, T, 3, minDirection2)) RefitNodeCurve(m, p0, i, L, IPOINT());
    }
    // A joint with a following curve is left for the next iteration, which sees both of its sides.
    const bool followingCurve = i < last && type(i + 1) == nCURVE;
    if (!followingCurve && (i < last || !open)) {
      const IPOINT p3 = pt(i);
      const IPOINT end = i < last ? pt(i + 1) : pt(start);
      const IPOINT O = Sub(end, p3);
      const IPOINT F = Sub(p3, P(g->GetNode(i), 2, m, M));
      if (AlmostSmooth(F, O, 3, minDirection2)) RefitNodeCurve(m, p0, i, IPOINT(), O);
    }
  }
  // No move node follows the last contour, so its closing line is aligned here.
  if (n > 0) alignClosing();
}

int OPTIMIZER::Run(int m) {
  GLYPH* g = glyph;
  if (!g || m < 0 || m >= g->masters || g->count < 1) return 0;
  const bool quadratic = HasOffCurveNodes(g);
  if (quadratic && g->masters > 1) return 0;
  // Four times a coordinate beyond 8191 wraps in 16 bits.
  if (!OptimizerFits(g, m)) return 0;
  if (quadratic) {
    g->Changed();
    // Reduction and smoothing only handle line and curve nodes, so quadratic outlines are
    // converted first and turned back after scaling down.
    if (ToType1Curves(g) != 0) return 0;
  }
  const SPOINT origin(0, 0);
  // All masters are scaled, not just m, because Reduce measures every one against the same
  // tolerances.
  for (int k = 0; k < g->masters; ++k) Scale(g, k, 4.0, 4.0, origin, GLYPH::kTransformKeepTrueType);
  bool extremes = false;
  if (g->masters == 1 && (flags & kExtremes)) {
    MakeExtremeNodes(g, m, 0.0);
    extremes = true;
  }
  // Merging comes before alignment, so that lines are judged at their full length against
  // minLineLength.
  if (flags & kReduce) Reduce();
  AlignAndSmooth(m);
  for (int k = 0; k < g->masters; ++k)
    Scale(g, k, 0.25, 0.25, origin, GLYPH::kTransformKeepTrueType);
  if (quadratic) ToTrueTypeCurves(g);
  if (extremes) UpdateNodeFlags(g, nullptr);
  // Reports that the extremes step ran, without checking whether it inserted a node.
  return extremes ? 1 : 0;
}
