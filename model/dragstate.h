// DRAGENGINE: the state of a node or handle drag, held by the glyph being
// edited while the drag lasts (GLYPH::drag). The glyph never copies it and
// frees it with its other parts; node insertions and deletions keep its node
// indices in step (GLYPH::NodesDeleted). The drag operations that fill and
// use it are GLYPH::BeginDrag and GLYPH::DragTo.
#pragma once

#include "model/base.h"
#include "model/geometry.h"

class GLYPH;
struct NODE;

struct DRAGENGINE {
  GLYPH* owner = nullptr;   // the glyph being edited
  NODE* node = nullptr;     // the grabbed node N
  int32 point = 0;          // 0 on-curve, 1 first and 2 second control point
  int32 nodeIndex = -1;     // index of N
  int32 prevIndex = -1;     // node whose point 2 the rotate-previous-handle rules turn
  int32 nextIndex = -1;     // node whose point 1 the rotate-next-handle rules turn
  int32 masters = 1;        // copied from the glyph
  int32 master = 0;         // the master being edited
  uint16 flags = 0;         // the caller's flags
  int32 mode = 0;           // drag mode 1-36
  int32 lineGrab = 0;       // a straight segment was grabbed between its ends
  int32 offsetGrab = 0;     // a curve was grabbed near one of its ends
  int32 curveGrab = 0;      // a curve was grabbed in its middle
  int32 first = -1;         // first and last node whose drawing may change
  int32 last = -1;
  int32 extra1 = -1;        // two more such nodes, -1 when none
  int32 extra2 = -1;
  int32 segmentKind = -1;   // -1 node or handle, 0 straight, 1 curve middle, 2 curve end
  double ratio = 0.0;       // line grab: factor applied to the pointer's movement
  double weights[6] = {};   // curve drag weights
  double cross = 0.0;       // curve drag: cross product of the handle directions
  SPOINT p1, p2;            // start positions (see the drag modes)
  SPOINT s;                 // the start point
  SPOINT a, b;              // the mode's anchor points
  DPOINT u1, u2;            // unit directions used by the mode
  double l1 = 0.0, l2 = 0.0;  // handle lengths kept by the mode
};
