/*
 * Places, draws, outlines and edits a quarter ellipse held as two control points plus a width and
 * height. Those two forms must agree: Place() and EditProperties() derive point 1 from the size,
 * while MovePoint() derives the size from the points. Draw() works in screen pixels through the
 * host's arc call, and BuildContour() writes the same shape as a cubic curve in glyph units.
 */
#include "plugins/primitives/primarc.h"

#include <algorithm>
#include <cstdlib>

#include "model/base.h"
#include "plugins/primitives/primstrings.h"
#include "plugins/primitives/primproperties.h"

namespace {

// Takes 64 bits because the difference of two 32-bit coordinates may not fit in 32.
int Sign(int64 v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

}  // namespace

PRIM_ARC::PRIM_ARC(void* module) : PRIM_COMMON(module, IDS_PRIM_ARC) {}

void PRIM_ARC::Place(const IPOINT* at) {
  if (!at) return;
  const IPOINT p0 = *at;
  *points.At(0) = p0;
  *points.At(1) = IPOINT(Clamp32(int64(p0.x) + width), Clamp32(int64(p0.y) + height));
}

void PRIM_ARC::Draw(PRIM_DC* dc) {
  if (!SelectDrawing(dc)) return;
  const IPOINT s0 = ScreenPoint(0), s1 = ScreenPoint(1);
  const IPOINT centre(s0.x, s1.y);
  IRECT box;
  // The box is the whole ellipse mirrored about the centre, and its edges may come out in reverse
  // order. With s0 (100,300) and s1 (300,100) the centre is (100,100) and the box is -100, 300,
  // 300, -100.
  box.Set(Clamp32(2 * int64(s0.x) - s1.x), s0.y, s1.x, Clamp32(2 * int64(s1.y) - s0.y));
  if (closed) {
    dc->Line(s0.x, s0.y, centre.x, centre.y);
    dc->Line(centre.x, centre.y, s1.x, s1.y);
  }
  // The system's arc runs counter-clockwise on the screen: from s0 to s1
  // that is the quarter between them unless the two steps have the same
  // sign (zero a sign of its own), when it must run from s1 to s0.
  const bool swap = Sign(int64(s1.x) - s0.x) == Sign(int64(s1.y) - s0.y);
  // From (100,300) to (300,100) the signs differ and the order stays; to (300,500) both are
  // positive, so the ends swap.
  const IPOINT from = swap ? s1 : s0, to = swap ? s0 : s1;
  dc->Arc(box.xmin, box.ymin, box.xmax, box.ymax, from.x, from.y, to.x, to.y);
}

void PRIM_ARC::BuildContour() {
  outline.Clear();
  const IPOINT p0 = GetPoint(0), p1 = GetPoint(1);
  const double dx = double(p1.x) - p0.x, dy = double(p1.y) - p0.y;
  if (NODE* n = outline.AppendBlankNode(uint16(nMOVE | (closed ? 0 : nOPEN))))
    n->Point(0, 0, 1) = SPOINT(Short(p0.x), Short(p0.y));
  if (NODE* n = outline.AppendBlankNode(nCURVE)) {
    // End point first, then the control point next to the start.
    n->Point(0, 0, 1) = SPOINT(Short(p1.x), Short(p1.y));
    // For points (0,0) and (400,400) the control points lie near (220.8, 0) and (400, 179.2)
    // before rounding.
    n->Point(1, 0, 1) = SPOINT(RoundShort(p0.x + kControl * dx), Short(p0.y));
    n->Point(2, 0, 1) = SPOINT(Short(p1.x), RoundShort(p1.y - kControl * dy));
  }
  if (closed)
    if (NODE* n = outline.AppendBlankNode(nLINE)) n->Point(0, 0, 1) = SPOINT(Short(p0.x), Short(p1.y));
}

void PRIM_ARC::MovePoint(int index, const IPOINT* position, int flags) {
  if (!position || index < 0) return;
  *points.At(index) = *position;
  // Read after the store above, so the size reflects the dragged point.
  IPOINT p0 = GetPoint(0), p1 = GetPoint(1);
  width = Clamp32(int64(p1.x) - p0.x);
  height = Clamp32(int64(p1.y) - p0.y);
  if (!(flags & 4)) return;
  const int64 aw = std::llabs(int64(width)), ah = std::llabs(int64(height));
  // Width 300 with height -400 becomes width 400; a side of 0 grows in the positive direction.
  if (aw < ah)
    width = Clamp32(width < 0 ? -ah : ah);
  else if (ah < aw)
    height = Clamp32(height < 0 ? -aw : aw);
  if (index == 0)
    points.items[0] = IPOINT(Clamp32(int64(p1.x) - width), Clamp32(int64(p1.y) - height));
  else if (index == 1)
    points.items[1] = IPOINT(Clamp32(int64(p0.x) + width), Clamp32(int64(p0.y) + height));
}

int PRIM_ARC::EditProperties(QWidget* parent) {
  ARC_PROPERTIES v;
  v.width = width;
  v.height = height;
  v.closed = closed;
  if (!EditArcProperties(parent, &v)) return 0;
  width = v.width;
  height = v.height;
  closed = v.closed;
  // Point 0 stays fixed, and point 1 moves to match the entered size.
  const IPOINT p0 = GetPoint(0);
  *points.At(1) = IPOINT(Clamp32(int64(p0.x) + width), Clamp32(int64(p0.y) + height));
  return 1;
}
