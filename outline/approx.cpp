#include "outline/approx.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "outline/pointfit.h"

void APPROX_ITERATOR::Append(uint16 header, const IPOINT* const* points, int n) {
  uint8 buf[kMaxNodeBytes];
  NODE* node = reinterpret_cast<NODE*>(buf);
  node->header = header;
  for (int j = 0; j < n; ++j)
    for (int m = 0; m < masters; ++m) {
      const SPOINT o = offsets ? offsets[m] : SPOINT();
      node->Point(j, m, masters) =
          SPOINT(int16(points[j]->x + o.x), int16(points[j]->y + o.y));
    }
  target->AppendNodeRecord(node);
  lastNode = target->count - 1;
}

void APPROX_ITERATOR::CurveTo(const CURVE* c) {
  if (lastNode >= 0) {
    NODE* last = target->GetNode(lastNode);
    if (last->Type() == nCURVE) {
      const SPOINT j = last->Point(0, 0, masters), h = last->Point(2, 0, masters);
      const SPOINT o0 = offsets ? offsets[0] : SPOINT();
      const long ix = long(j.x) - h.x, iy = long(j.y) - h.y;
      const long ox = long(c->p1.x) + o0.x - j.x, oy = long(c->p1.y) + o0.y - j.y;
      const long cross = ix * oy - iy * ox;
      if (2 * std::labs(cross) < std::labs(ix) + std::labs(iy) + std::labs(ox) + std::labs(oy)) {
        if ((ix == 0) != (iy == 0))
          last->header |= nFIXED;
        else if (ix * ix + iy * iy > 1 && ox * ox + oy * oy > 1)
          last->header |= nSMOOTH;
      }
    }
  }
  const IPOINT* pts[3] = {&c->p3, &c->p1, &c->p2};
  Append(nCURVE, pts, 3);
}

void APPROX_ITERATOR::SplineTo(const SHORTSPLINE* s, int endsOnNode) {
  const IPOINT* off[1] = {&s->p1};
  Append(nOFF, off, 1);
  if (endsOnNode) {
    const IPOINT* on[1] = {&s->p2};
    Append(nLINE, on, 1);
  }
}

int ApproximateRun(CONTOUR* outline, int master, const SPOINT* offsets, int first, int last,
                   const DPOINT* startTangent, const DPOINT* endTangent, double tolerance) {
  last = std::min(last, outline->count - 1);
  if (first < 0 || first >= last) return 1;
  const int M = outline->masters;
  std::vector<DPOINT> pts;
  for (int i = first; i <= last; ++i) {
    const SPOINT& p = outline->GetNode(i)->Point(0, master, M);
    pts.emplace_back(p.x, p.y);
  }
  auto unit = [](double x, double y) {
    const double l = std::hypot(x, y);
    return l == 0.0 ? DPOINT() : DPOINT(x / l, y / l);
  };
  const size_t n = pts.size();
  const DPOINT t1 = startTangent ? unit(startTangent->x, startTangent->y)
                                 : unit(pts[1].x - pts[0].x, pts[1].y - pts[0].y);
  const DPOINT t2 = endTangent ? unit(endTangent->x, endTangent->y)
                               : unit(pts[n - 2].x - pts[n - 1].x, pts[n - 2].y - pts[n - 1].y);
  CONTOUR fitted(M);
  APPROX_ITERATOR it(&fitted, offsets);
  FitPointSpan(pts.data(), 0, int(n) - 1, t1, t2, tolerance, &it);
  outline->RemoveNodeRecords(first + 1, last - first);
  outline->InsertNodeRecords(&fitted, first + 1, 0, fitted.count);
  return 1;
}

void CURVE_APPROXIMATOR::Start(const IPOINT& p, const IPOINT* t0, const IPOINT* t1) {
  startTangent = t0 ? *t0 : IPOINT();
  endTangent = t1 ? *t1 : IPOINT();
  path.StartPoints(DPOINT(p.x, p.y));
  current = CURVE(p, p, p, p);
  curves = 0;
}

void CURVE_APPROXIMATOR::Emit() {
  receiver->CurveTo(&current);
  ++curves;
}

void CURVE_APPROXIMATOR::AddPoint(const IPOINT& p, bool last) {
  const bool hasStart = startTangent.x != 0 || startTangent.y != 0;
  const bool hasEnd = endTangent.x != 0 || endTangent.y != 0;
  auto fit = [&] {
    return path.FitPoints(curves == 0 && hasStart ? &startTangent : nullptr,
                          last && hasEnd ? &endTangent : nullptr);
  };
  path.AddPoint(DPOINT(p.x, p.y));
  const CURVE trial = fit();
  const double L = path.length, E = path.pathError;
  if (E > (L + 1.0 / (L + 2.0)) * tolerance) {
    Emit();
    const IPOINT end = current.p3;
    path.StartPoints(DPOINT(end.x, end.y));
    path.AddPoint(DPOINT(p.x, p.y));
    // The new curve starts as the fit of the one piece to the point, so
    // that a run ending here still reaches it.
    current = fit();
  } else {
    current = trial;
  }
  if (last) Emit();
}
