// The sinks of the segment stream: SIMPLE_ITERATOR writes segments back as
// nodes, BREAK_ITERATOR also records where marked segment ends landed.
#include "model/iterator.h"

#include <cstdlib>

#include "model/contour.h"

namespace {

// Integer halving toward zero: doubled spline units to font units.
inline IPOINT Half(const IPOINT& p) { return IPOINT(p.x / 2, p.y / 2); }
inline bool Same(const IPOINT& a, const IPOINT& b) { return a.x == b.x && a.y == b.y; }
// Keeps the low 16 bits, so a coordinate out of range wraps: 40000 becomes -25536.
inline int16 Short(int32 v) { return static_cast<int16>(uint16(uint32(v))); }

}  // namespace

// Must come before any segment is sent. The cached node is dropped because it may belong to the
// previous contour, while current and start keep their old values until MoveTo sets them.
void SIMPLE_ITERATOR::SetContour(CONTOUR* c) {
  target = c;
  if (target) target->ReserveTo(4096);
  lastKind = nMOVE;
  moveHeader = nMOVE;
  impliedEnd = 0;
  lastNode = nullptr;
}

void SIMPLE_ITERATOR::SetAllMasters(NODE* node, int j, const IPOINT& p) {
  const int M = target->masters;
  for (int m = 0; m < M; ++m) node->Point(j, m, M) = SPOINT(Short(p.x), Short(p.y));
}

// The order of points is the slot order inside the node. The result is null when the target gives
// no node.
NODE* SIMPLE_ITERATOR::Append(uint16 header, const IPOINT* const* points, int n) {
  NODE* node = target->AppendBlankNode(header);
  lastNode = node;
  if (!node) return nullptr;
  // Point j of master m is slot j * masters + m: every master gets the point.
  const int M = target->masters;
  SPOINT* out = node->Points();
  for (int j = 0; j < n; ++j) {
    const SPOINT p(Short(points[j]->x), Short(points[j]->y));
    for (int m = 0; m < M; ++m) *out++ = p;
  }
  return node;
}

// Looks the node up again when nothing is cached, so a contour that already had nodes can be
// continued. Null for an empty contour.
NODE* SIMPLE_ITERATOR::LastNode() {
  if (!lastNode && target && target->count > 0) lastNode = target->GetNode(target->count - 1);
  return lastNode;
}

void SIMPLE_ITERATOR::MoveTo(const IPOINT* point, int open) {
  if (!target) return;
  const uint16 header = static_cast<uint16>(nMOVE | (open & 0xFF00));
  // An open contour's lastKind carries flags from the high byte and so differs from plain nMOVE,
  // which keeps its lone move from being reused.
  NODE* reuse = (target->count > 0 && lastKind == nMOVE) ? LastNode() : nullptr;
  if (reuse && reuse->Type() == nMOVE) {
    // A closed contour's move with nothing after it: move it instead.
    reuse->header = header;
    SetAllMasters(reuse, 0, *point);
  } else {
    const IPOINT* pts[1] = {point};
    Append(header, pts, 1);
  }
  moveHeader = header;
  lastKind = header;
  current = *point;
  start = *point;
  impliedEnd = 0;
}

void SIMPLE_ITERATOR::LineTo(const IPOINT* point) {
  // A line of zero length adds no node. The comparison uses the full coordinates, before they are
  // cut to 16 bits.
  if (!target || Same(*point, current)) return;
  const IPOINT* pts[1] = {point};
  Append(nLINE, pts, 1);
  current = *point;
  lastKind = nLINE;
  impliedEnd = 0;
}

void SIMPLE_ITERATOR::Segment(const VECTOR* v) {
  IPOINT p(v->x1, v->y1);
  LineTo(&p);
}

void SIMPLE_ITERATOR::AddPoint(const IPOINT* point, int onCurve) {
  if (!target || Same(*point, current)) return;
  const IPOINT* pts[1] = {point};
  const uint16 header = onCurve ? nLINE : nOFF;
  Append(header, pts, 1);
  // An off-curve point becomes the current point too, so a following point equal to it is dropped.
  current = *point;
  lastKind = header;
  impliedEnd = 0;
}

void SIMPLE_ITERATOR::CurveTo(const CURVE* c) {
  if (!target) return;
  if (reduce) {
    // Depending on what remains of the curve from the current point, it is dropped, sent on as a
    // line, or kept.
    const CURVE::Reduction left = c->ReduceFrom(current);
    if (left == CURVE::kCurveStays) return;
    if (left == CURVE::kCurveStraight) {
      LineTo(&c->p3);
      return;
    }
  }
  if (lastKind == nCURVE) {
    NODE* prev = LastNode();
    if (prev && prev->Type() == nCURVE) {
      // The joint at the current point, judged on master 0 in 16-bit units.
      const int M = target->masters;
      // Slot 2 of a curve node is its second control point, as nodes are stored end point first.
      // The incoming handle runs from it to the joint, the outgoing one from the joint to p1.
      const SPOINT h = prev->Point(2, 0, M);
      const int16 jx = Short(current.x), jy = Short(current.y);
      const int32 ix = int16(uint16(jx - h.x)), iy = int16(uint16(jy - h.y));
      const int32 ox = int16(uint16(Short(c->p1.x) - jx)), oy = int16(uint16(Short(c->p1.y) - jy));
      int64 cross = int64(ix) * oy - int64(iy) * ox;
      if (cross < 0) cross = -cross;
      // The handles count as collinear when twice the cross product stays below the sum of their
      // component lengths. For (30, 10) and (31, 10) the cross product is -10, and 20 < 81 passes.
      if (2 * cross < int64(std::abs(ix)) + std::abs(iy) + std::abs(ox) + std::abs(oy)) {
        // True when the incoming handle is exactly horizontal or vertical. Other joints need both
        // handles longer than one unit to be marked smooth, which also excludes a handle of zero
        // length.
        if ((ix == 0) != (iy == 0)) {
          prev->header |= nFIXED;
        } else if (int64(ix) * ix + int64(iy) * iy >= 2 && int64(ox) * ox + int64(oy) * oy >= 2) {
          prev->header |= nSMOOTH;
        }
      }
    }
  }
  const IPOINT* pts[3] = {&c->p3, &c->p1, &c->p2};
  Append(nCURVE, pts, 3);
  current = c->p3;
  lastKind = nCURVE;
  impliedEnd = 0;
}

void SIMPLE_ITERATOR::SplineTo(const SHORTSPLINE* s, int endsOnNode) {
  if (!target) return;
  current = Half(s->p2);
  lastKind = nLINE;
  const IPOINT control = Half(s->p1);
  bool merged = false;
  if (impliedEnd) {
    // The previous spline ended on the implied point between its control and
    // this one's: that on-curve node is not stored, it becomes this
    // spline's off-curve node.
    const IPOINT m((previous.p1.x + s->p1.x) / 2, (previous.p1.y + s->p1.y) / 2);
    // With controls (20, 40) and (60, 40) the midpoint is (40, 40). If this spline starts there,
    // the stored end node is turned into the off-curve node (30, 20), in font units. Equal
    // controls are not merged.
    if (Same(m, s->p0) && !Same(previous.p1, s->p1)) {
      NODE* last = LastNode();
      if (last && last->PointCount() == 1) {
        last->header = nOFF;
        SetAllMasters(last, 0, control);
        merged = true;
      }
    }
  }
  if (!merged) {
    const IPOINT* pts[1] = {&control};
    Append(nOFF, pts, 1);
  }
  const IPOINT end = Half(s->p2);
  const IPOINT* pts[1] = {&end};
  Append(nLINE, pts, 1);
  // The spline is kept in doubled units, because the next call compares its midpoint before
  // halving.
  previous = *s;
  impliedEnd = endsOnNode == 0 ? 1 : 0;
}

void SIMPLE_ITERATOR::EndContour() {
  // A spline also leaves lastKind at nLINE, so its end node is removed as well when it lands on
  // the start. Open contours keep theirs.
  if (target && target->count > 0 && lastKind == nLINE && Same(current, start) &&
      !(moveHeader & nOPEN)) {
    // A closed contour never ends with a line back to its start.
    NODE* last = LastNode();
    if (last && last->Type() == nLINE) target->RemoveNodeRecord(target->count - 1);
  }
  lastNode = nullptr;
}

// Call this after the last contour. The cached node is dropped because compacting may move the
// nodes.
int SIMPLE_ITERATOR::End() {
  if (target) target->Compact(true);
  lastNode = nullptr;
  return 0;
}

void BREAK_ITERATOR::LineToMarked(const IPOINT* point, int marks) {
  if ((marks & kMarkInserted) && target) {
    // The index is taken before the line is added, so it is the one its node will get.
    int32 at = target->count;
    breaks.Append(&at, 1);
  }
  LineTo(point);
}

void BREAK_ITERATOR::CurveToMarked(const CURVE* c, int marks) {
  if ((marks & kMarkInserted) && target) {
    int32 at = target->count;
    breaks.Append(&at, 1);
  }
  CurveTo(c);
}

void BREAK_ITERATOR::SplineToMarked(const SHORTSPLINE* s, int endsOnNode, int marks) {
  if ((marks & kMarkInserted) && target) {
    // A spline that adds both its nodes puts the off-curve one at count and its end at count + 1.
    int32 at = target->count + 1;
    breaks.Append(&at, 1);
  }
  SplineTo(s, endsOnNode);
}

void BREAK_ITERATOR::EndContourAt(int) { EndContour(); }
