/*
 * Builds the path of a polygon drawing tool node by node and turns it into contours.
 * PreparePending makes the node that follows the path's last one; AutoHandles, ContinueCurve,
 * StraightCurve or FreehandFit then shape it, reading the path without changing it. SmoothRun does
 * rewrite the path, replacing its tail with one fitted curve. PolygonToContour copies the finished
 * list into node records, and TracePolygon uses that copy to outline the path as a stroke of some
 * width.
 */
#include "outline/paintpolygon.h"

#include <algorithm>
#include <cmath>

#include "model/curvefit.h"
#include "outline/parallel.h"

namespace {

int Round(double v) { return RoundInt(v); }
// Saturates: 40000 becomes 32767 instead of wrapping to a negative coordinate.
int16 Clamp16(int64 v) { return int16(std::clamp<int64>(v, -32768, 32767)); }

DPOINT Sub(const IPOINT& a, const IPOINT& b) { return DPOINT(double(a.x) - b.x, double(a.y) - b.y); }
double Len(const DPOINT& d) { return std::sqrt(d.x * d.x + d.y * d.y); }
DPOINT UnitOf(const DPOINT& d) {
  const double l = Len(d);
  return l > 0 ? DPOINT(d.x / l, d.y / l) : DPOINT(0, 0);
}
bool Same(const IPOINT& a, const IPOINT& b) { return a.x == b.x && a.y == b.y; }

// The direction in which the path leaves the last node: from the last
// curve's out-of-place handle, else from the node before; zero when there
// is none.
DPOINT PreviousDirection(const POLYLIST& poly) {
  if (poly.empty()) return DPOINT(0, 0);
  const POLYNODE& last = poly.back();
  if (last.IsCurve() && !Same(last.c2, last.p)) return Sub(last.p, last.c2);
  if (poly.size() >= 2) return Sub(last.p, poly[poly.size() - 2].p);
  return DPOINT(0, 0);
}

IPOINT Along(const IPOINT& from, const DPOINT& d, double k) {
  return IPOINT(from.x + Round(k * d.x), from.y + Round(k * d.y));
}

SPOINT Short(const IPOINT& p) { return SPOINT(Clamp16(p.x), Clamp16(p.y)); }

// The record is built in a zeroed buffer with room for the largest node. The header's low byte is
// the node type, so flags above it do not disturb the curve test; the handles are written for
// curves only.
void AppendNode(CONTOUR* out, uint16 header, const IPOINT& p, const IPOINT& c1, const IPOINT& c2) {
  alignas(4) uint8 buf[kMaxNodeBytes] = {};
  NODE* n = reinterpret_cast<NODE*>(buf);
  n->header = header;
  n->Point(0, 0, 1) = Short(p);
  if ((header & 0xFF) == (nCURVE & 0xFF)) {
    n->Point(1, 0, 1) = Short(c1);
    n->Point(2, 0, 1) = Short(c2);
  }
  out->AppendNodeRecord(n);
}

}  // namespace

// Tested per axis, so the zone is a square: 3 pixels apart in both x and y is near, 4 in either is
// not. The differences are taken in 64 bits so that far-off points cannot overflow.
bool NearOnScreen(const SCREENMAP& map, const IPOINT& a, const IPOINT& b) {
  const IPOINT s = map.ToScreen(a.x, a.y), t = map.ToScreen(b.x, b.y);
  return std::abs(int64(s.x) - t.x) < 4 && std::abs(int64(s.y) - t.y) < 4;
}

POLYNODE PreparePending(const POLYLIST& poly, const IPOINT& p, bool freehand) {
  POLYNODE n;
  n.p = n.c1 = n.c2 = p;
  if (poly.empty()) {
    n.type = nMOVE | nOPEN;
    return n;
  }
  const POLYNODE& last = poly.back();
  // The handle rests on the last node for now; FreehandFit replaces it once there are points to
  // fit.
  if (last.IsCurve() && freehand) {
    n.type = nCURVE;
    n.c1 = last.p;
  } else if (last.IsCurve() && !Same(last.c2, last.p)) {
    // Smooth through the last node: its handle mirrored.
    n.type = nCURVE;
    // A last node at (100,50) with its handle at (80,40) gives (120,60).
    n.c1 = IPOINT(2 * last.p.x - last.c2.x, 2 * last.p.y - last.c2.y);
  } else {
    n.type = nLINE;
  }
  return n;
}

// Places the arriving handle from the direction of the leaving one; with alt the leaving handle's
// length is recomputed too. Does nothing for a line or an empty path.
void AutoHandles(const POLYLIST& poly, POLYNODE* pending, const IPOINT& p, bool alt) {
  if (poly.empty() || !pending->IsCurve()) return;
  const IPOINT L = poly.back().p;
  const DPOINT h = Sub(pending->c1, L);
  const DPOINT t = UnitOf(h);
  const DPOINT d = Sub(p, L);
  const DPOINT u = UnitOf(d);
  const double D = Len(d);
  const double k = kPolygonHandleFactor;
  if (std::fabs(h.y) < 3 && std::fabs(h.x) > 10) {
    // Leaving horizontally: a quarter ellipse arriving vertically.
    pending->c2 = IPOINT(p.x, p.y - Round(k * (double(p.y) - L.y)));
    if (alt) pending->c1 = IPOINT(L.x + Round(k * (double(p.x) - L.x)), L.y);
  } else if (std::fabs(h.x) < 3 && std::fabs(h.y) > 10) {
    pending->c2 = IPOINT(p.x - Round(k * (double(p.x) - L.x)), p.y);
    if (alt) pending->c1 = IPOINT(L.x, L.y + Round(k * (double(p.y) - L.y)));
  } else if (h.x * h.x + h.y * h.y <= 16 || D * D <= 16) {
    // Either the handle or the distance is at most 4 units, too short to give a direction, so the
    // handles go to the thirds of the chord: from (0,0) to (90,30), c2 is (60,20).
    pending->c2 = IPOINT((L.x + 2 * p.x) / 3, (L.y + 2 * p.y) / 3);
    if (alt) {
      const POLYNODE& last = poly.back();
      if (poly.size() > 1 && last.IsCurve()) {
        // Keeps the join smooth: the new handle continues the last curve's arriving direction,
        // with the chord's projection on it as length.
        const DPOINT w = UnitOf(Sub(L, last.c2));
        const double m = k * D * (w.x * u.x + w.y * u.y);
        pending->c1 = Along(L, w, m);
      } else {
        pending->c1 = IPOINT((2 * L.x + p.x) / 3, (2 * L.y + p.y) / 3);
      }
    }
  } else {
    // The quarter ellipse for a slanted start: c2 lies on the perpendicular to t through p. With t
    // (0.6,0.8) and p 100 straight above L, the cross product is 0.6, so c2 is p + k·(48,-36) and
    // c1 is L + k·(48,64), both pointing at the corner L + (48,64).
    const double kk = k * D * (t.x * u.y - t.y * u.x);
    pending->c2 = IPOINT(p.x + Round(kk * t.y), p.y + Round(-kk * t.x));
    if (alt) pending->c1 = Along(L, t, k * D * (t.x * u.x + t.y * u.y));
  }
}

void ContinueCurve(const POLYLIST& poly, POLYNODE* pending) {
  if (poly.empty()) return;
  const IPOINT L = poly.back().p;
  const IPOINT p = pending->p;
  pending->type = nCURVE;
  pending->c2 = p;
  const DPOINT d = PreviousDirection(poly);
  if (d.x * d.x + d.y * d.y >= 16) {
    const DPOINT e = UnitOf(d);
    const DPOINT v = Sub(p, L);
    // The chord projected on the arriving direction: direction (1,0) and chord (30,40) give a
    // handle of 30 along x. A point behind the node would give a negative length, so the handle
    // then stays on the node.
    pending->c1 = Along(L, e, std::max(0.0, v.x * e.x + v.y * e.y));
  } else if (poly.back().IsCurve()) {
    pending->c1 = IPOINT(2 * L.x - poly.back().c2.x, 2 * L.y - poly.back().c2.y);
  } else {
    pending->c1 = p;
  }
}

void StraightCurve(POLYNODE* pending) {
  // With both handles on the end point the curve is straight, and PreviousDirection takes its
  // direction from the chord.
  pending->type = nCURVE;
  pending->c1 = pending->c2 = pending->p;
}

bool SmoothRun(POLYLIST* poly, int mark) {
  const int last = int(poly->size()) - 1;
  // At least one node must follow the mark; otherwise the path is left alone.
  if (mark < 0 || mark >= last) return false;
  // The path from the mark to the last node, curves and all.
  const IPOINT s = (*poly)[size_t(mark)].p;
  ACCURATE_PATH path;
  path.Start(DPOINT(s.x, s.y));
  IPOINT from = s;
  for (int i = mark + 1; i <= last; ++i) {
    const POLYNODE& n = (*poly)[size_t(i)];
    if (n.IsCurve())
      path.AddCurve(CURVE(from, n.c1, n.c2, n.p));
    else
      path.AddLine(DPOINT(n.p.x, n.p.y));
    from = n.p;
  }
  // The direction arriving at the mark leaves it again.
  POLYLIST before(poly->begin(), poly->begin() + mark + 1);
  const DPOINT d = PreviousDirection(before);
  // Scaled to a length of 1000 so that rounding to integers hardly turns it: (3,4) becomes
  // (600,800). The lower bound of 1 avoids dividing by zero.
  const IPOINT tangent(Round(d.x * 1000 / std::max(1.0, Len(d))), Round(d.y * 1000 / std::max(1.0, Len(d))));
  const bool keep = mark > 0 && (tangent.x != 0 || tangent.y != 0);
  const CURVE fit = path.FitCurve(keep ? &tangent : nullptr, nullptr);
  POLYNODE curve;
  curve.type = nCURVE;
  // Copied before the erase below removes the node it comes from.
  curve.p = (*poly)[size_t(last)].p;
  curve.c1 = fit.p1;
  curve.c2 = fit.p2;
  poly->erase(poly->begin() + mark + 1, poly->end());
  poly->push_back(curve);
  return true;
}

// The points should begin at the path's last node, since the curve will start there. The list is
// thinned in place, so a caller that goes on adding to it keeps the shorter list.
void FreehandFit(const POLYLIST& poly, std::vector<IPOINT>* pts, POLYNODE* pending) {
  if (poly.empty() || pts->empty()) return;
  if (pts->size() < 2) {
    // Nothing to fit yet: straight to the point.
    pending->type = nCURVE;
    pending->p = pending->c2 = pts->back();
    pending->c1 = poly.back().p;
    return;
  }
  if (pts->size() >= 201) {
    // Every second point, and the last one in the last kept place.
    std::vector<IPOINT> half;
    for (size_t i = 0; i < pts->size(); i += 2) half.push_back((*pts)[i]);
    // Of 202 points, 0, 2 … 200 are kept, and the last of these gives way to point 201, so the
    // curve still ends under the newest point.
    if (pts->size() % 2 == 0) half.back() = pts->back();
    *pts = std::move(half);
  }
  ACCURATE_PATH path;
  path.StartPoints(DPOINT(pts->front().x, pts->front().y));
  for (size_t i = 1; i < pts->size(); ++i) path.AddPoint(DPOINT((*pts)[i].x, (*pts)[i].y));
  const DPOINT d = PreviousDirection(poly);
  const double l = Len(d);
  const IPOINT tangent = l > 0 ? IPOINT(Round(d.x * 1000 / l), Round(d.y * 1000 / l)) : IPOINT();
  const bool keep = poly.size() > 1 && l > 0;
  const CURVE fit = path.FitPoints(keep ? &tangent : nullptr, nullptr);
  pending->type = nCURVE;
  pending->c1 = fit.p1;
  pending->c2 = fit.p2;
  pending->p = pts->back();
}

void PolygonToContour(const POLYLIST& poly, bool closed, bool skipFirst, CONTOUR* out) {
  size_t end = poly.size();
  // A closed contour implies its final straight edge, so a square listed with five nodes is
  // written with four. A closing curve stays, as its handles carry the shape.
  if (closed && end > 1 && !poly[end - 1].IsCurve() && Same(poly[end - 1].p, poly[0].p)) --end;
  // Without the first node the records continue a contour already in out.
  for (size_t i = skipFirst ? 1 : 0; i < end; ++i) {
    const POLYNODE& n = poly[i];
    uint16 header = n.IsFirst() ? uint16(nMOVE | (closed ? 0 : nOPEN)) : n.IsCurve() ? nCURVE : nLINE;
    AppendNode(out, header, n.p, n.c1, n.c2);
  }
}

bool TracePolygon(const POLYLIST& poly, int width, int join, CONTOUR* out) {
  if (poly.size() < 2 || width <= 0) return false;
  CONTOUR path(1);
  PolygonToContour(poly, false, false, &path);
  auto side = [&](CONTOUR* source) -> std::unique_ptr<CONTOUR> {
    PARALLEL par(source, 0);
    // Half the width to each side, in whole units: 41 gives 20.
    par.horizontal = par.vertical = double(width / 2);
    par.closedSwitch = 0;
    par.join = std::clamp(join, 1, 3);
    par.Build(0);
    if (par.LeftRange() || !par.result) return nullptr;
    return std::move(par.result);
  };
  std::unique_ptr<CONTOUR> right = side(&path);
  // Offsetting the reversed path with the same settings gives the other side, already running
  // backwards, so it can follow the first side directly. The right side must be built before this.
  path.Reverse(nullptr);
  std::unique_ptr<CONTOUR> left = side(&path);
  if (!right || !left || right->count < 2 || left->count < 2) return false;
  // One contour: along the right side, across the end, back along the
  // left side, across the start.
  const int before = out->count;
  out->AppendNodeRecords(right.get(), 0, right->count);
  NODE* first = out->GetNode(before);
  // Starts a closed contour: the implied edge from the last node back to this one crosses the
  // stroke's start.
  first->header = uint16((first->header & ~uint16(0xFF | nOPEN)) | nMOVE);
  const int join1 = out->count;
  out->AppendNodeRecords(left.get(), 0, left->count);
  NODE* link = out->GetNode(join1);
  // The left side's first node becomes a line, which joins the two sides across the stroke's end.
  link->header = uint16((link->header & ~uint16(0xFF | nOPEN)) | nLINE);
  SRECT box;
  out->GetBoundingRect(&box, 0);
  return box.xmax > box.xmin && box.ymax > box.ymin;
}
