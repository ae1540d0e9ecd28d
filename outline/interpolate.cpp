// Proportional node interpolation and the replacement of a run of segments
// by one fitted cubic.
#include <algorithm>
#include <cmath>

#include "outline/interpolate.h"

#include "model/curvefit.h"

namespace {

int16 Wrap(int v) { return static_cast<int16>(static_cast<uint16>(v)); }

// Ratio of p between a and b along one axis, clamped to 0..1.
double Clamped(int p, int a, int b) { return std::clamp(double(p - a) / double(b - a), 0.0, 1.0); }

// One coordinate of InterpolatePoint. (a0, b0, a1, b1, p) are along the axis
// being moved, the *o values along the other axis.
int16 InterpolateAxis(int a0, int b0, int a1, int b1, int p, int a0o, int b0o, int po) {
  if (p >= std::min(a0, b0) && p <= std::max(a0, b0)) {
    double r;
    if (a0 != b0)
      r = double(p - a0) / double(b0 - a0);
    else if (a0o == b0o)
      r = 0.0;
    else
      r = Clamped(po, a0o, b0o);
    return Wrap(int(std::ceil(r * Wrap(b1 - a1) + a1 - 0.5)));
  }
  const bool beyondA = a0 >= b0 ? p > a0 : p < a0;
  return Wrap(p + (beyondA ? Wrap(a1 - a0) : Wrap(b1 - b0)));
}

}  // namespace

SPOINT InterpolatePoint(SPOINT a0, SPOINT b0, SPOINT a1, SPOINT b1, SPOINT p) {
  SPOINT out;
  out.x = InterpolateAxis(a0.x, b0.x, a1.x, b1.x, p.x, a0.y, b0.y, p.y);
  // The y ratio for a horizontal reference pair uses the point's x before
  // it was moved.
  out.y = InterpolateAxis(a0.y, b0.y, a1.y, b1.y, p.y, a0.x, b0.x, p.x);
  return out;
}

void InterpolateRange(CONTOUR* outline, int first, int last, const NODEMOVE& a, const NODEMOVE& b,
                      int m, const CONTOUR* source) {
  if (!outline || !source) return;
  const int masters = outline->masters;
  if (m < 0 || m >= masters || source->masters != masters) return;
  const int sm = source->masters;
  const SPOINT a0 = source->GetNode(a.node)->Point(0, m, sm);
  const SPOINT b0 = source->GetNode(b.node)->Point(0, m, sm);
  for (int n = first; n <= last; ++n) {
    const NODE* from = source->GetNode(n);
    NODE* to = outline->GetNode(n);
    const int points = std::min(from->PointCount(), to->PointCount());
    for (int j = 0; j < points; ++j)
      to->Point(j, m, masters) = InterpolatePoint(a0, b0, a.to, b.to, from->Point(j, m, sm));
  }
}

void InterpolateContour(CONTOUR* outline, NODEMOVE* moves, int n, int m, const CONTOUR* source) {
  if (!outline || !moves || n <= 0 || !source) return;
  const int masters = outline->masters, count = outline->count;
  if (m < 0 || m >= masters || source->count != count || source->masters != masters) return;
  std::stable_sort(moves, moves + n, [](const NODEMOVE& a, const NODEMOVE& b) { return a.node < b.node; });
  // Links to nodes that are gone (the outline changed under them) are left out.
  while (n > 0 && moves[n - 1].node >= count) --n;
  int lo = 0;
  while (lo < n && moves[lo].node < 0) ++lo;
  moves += lo, n -= lo;
  if (n <= 0) return;
  auto displacement = [&](const NODEMOVE& r) {
    const SPOINT p = source->GetNode(r.node)->Point(0, m, masters);
    return SPOINT(Wrap(r.to.x - p.x), Wrap(r.to.y - p.y));
  };
  // Nodes b..e of master m: the source's points moved by d (read from the
  // source, so that repeated calls never accumulate).
  auto shiftFromSource = [&](int b, int e, SPOINT d) {
    for (int q = b; q <= e; ++q) {
      const NODE* from = source->GetNode(q);
      NODE* to = outline->GetNode(q);
      const int points = std::min(from->PointCount(), to->PointCount());
      for (int j = 0; j < points; ++j) {
        const SPOINT p = from->Point(j, m, masters);
        to->Point(j, m, masters) = SPOINT(Wrap(p.x + d.x), Wrap(p.y + d.y));
      }
    }
  };
  if (n == 1) {
    shiftFromSource(0, count - 1, displacement(moves[0]));
    return;
  }
  for (int i = 0; i < n;) {
    const int b = outline->GetContourBegin(moves[i].node), e = outline->GetContourEnd(moves[i].node);
    int k = i + 1;
    while (k < n && moves[k].node <= e) ++k;
    if (k - i == 1) {
      shiftFromSource(b, e, displacement(moves[i]));
    } else {
      const NODEMOVE& r1 = moves[i];
      const NODEMOVE& rk = moves[k - 1];
      InterpolateRange(outline, b, r1.node, rk, r1, m, source);
      InterpolateRange(outline, rk.node + 1, e, rk, r1, m, source);
      for (int q = i; q + 1 < k; ++q)
        InterpolateRange(outline, moves[q].node + 1, moves[q + 1].node, moves[q], moves[q + 1], m, source);
    }
    i = k;
  }
}

int ReplaceRunByCurve(CONTOUR* c, int first, int last, int keepStart, int keepEnd) {
  if (!c) return 1;
  const int masters = c->masters, count = c->count;
  if (last > count - 1) last = count - 1;
  if (first < 0 || first >= last) return 1;
  const int b = c->GetContourBegin(first);
  const int e = c->GetContourEnd(first);
  const NODE* nf = c->GetNode(first);
  const NODE* nl = c->GetNode(last);

  // Start reference: the point the outline arrives from at node first.
  const NODE* startRef = nullptr;
  int startPoint = 0;
  if (keepStart) {
    if (nf->Type() == nCURVE) {
      startRef = nf, startPoint = 2;
    } else {
      const int pred = nf->Type() == nMOVE ? e : first - 1;
      startRef = c->GetNode(pred);
      // A closing curve that ends on the start point: its second control
      // point gives the direction, its end point would give none.
      if (nf->Type() == nMOVE && startRef->Type() == nCURVE) startPoint = 2;
    }
  }
  // End reference: the point the outline leaves node last towards.
  const NODE* endRef = nullptr;
  int endPoint = 0;
  if (keepEnd) {
    int next = last + 1;
    if (last == count - 1 || c->GetNode(next)->Type() == nMOVE) {
      next = b;
      // The contour closes on its start point: the direction comes from the
      // node after the start.
      if (nl->Type() == nCURVE && b + 1 <= e) {
        const SPOINT& s = c->GetNode(b)->Point(0, 0, masters);
        const SPOINT& l = nl->Point(0, 0, masters);
        if (s.x == l.x && s.y == l.y) next = b + 1;
      }
    }
    endRef = c->GetNode(next);
    endPoint = endRef->Type() == nCURVE ? 1 : 0;
  }

  uint8 buf[kMaxNodeBytes];
  NODE* node = reinterpret_cast<NODE*>(buf);
  node->header = nCURVE;
  for (int m = 0; m < masters; ++m) {
    const SPOINT s = nf->Point(0, m, masters);
    const SPOINT t = nl->Point(0, m, masters);
    ACCURATE_PATH path;
    IPOINT prev(s.x, s.y);
    path.Start(DPOINT(prev.x, prev.y));
    for (int i = first + 1; i <= last; ++i) {
      const NODE* q = c->GetNode(i);
      if (q->Type() == nMOVE) break;
      const SPOINT p = q->Point(0, m, masters);
      const IPOINT end(p.x, p.y);
      if (q->Type() == nCURVE) {
        const SPOINT c1 = q->Point(1, m, masters), c2 = q->Point(2, m, masters);
        path.AddCurve(CURVE(prev, IPOINT(c1.x, c1.y), IPOINT(c2.x, c2.y), end));
      } else if (q->PointCount() > 0) {
        path.AddLine(DPOINT(end.x, end.y));
      }
      prev = end;
    }
    IPOINT t0, t1;
    if (startRef) {
      const SPOINT r = startRef->Point(startPoint, m, masters);
      t0 = IPOINT(Wrap(s.x - r.x), Wrap(s.y - r.y));
    }
    if (endRef) {
      const SPOINT r = endRef->Point(endPoint, m, masters);
      t1 = IPOINT(Wrap(r.x - t.x), Wrap(r.y - t.y));
    }
    const CURVE fit = path.FitCurve(&t0, &t1);
    node->Point(0, m, masters) = t;
    node->Point(1, m, masters) = SPOINT(Wrap(fit.p1.x), Wrap(fit.p1.y));
    node->Point(2, m, masters) = SPOINT(Wrap(fit.p2.x), Wrap(fit.p2.y));
  }
  // The curve takes the last node's place, so references to it stay.
  if (last - first > 1) c->RemoveNodeRecords(first + 1, last - first - 1);
  c->ReplaceNodeRecord(first + 1, node);
  return 1;
}
