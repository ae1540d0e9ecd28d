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

// Drag modes (DRAGENGINE::mode): GLYPH::BeginDrag picks one from what is
// grabbed and what surrounds it; GLYPH::DragTo applies it. N is the grabbed
// node, Prev and Next its neighbours; "curve drag" modes move the control
// points of the curve grabbed in its middle.
enum DragMode : int32 {
  kDragGrab = 1,                      // the grabbed point only
  kDragCurve = 2,                     // curve drag, both ends free
  kDragCurveKeepEndTangent = 3,       // curve drag, the tangent at N kept
  kDragCurveKeepStartTangent = 4,     // curve drag, the tangent at the start kept
  kDragCurveSmoothStart = 5,          // 2, then the previous handle turns
  kDragCurveKeepEndSmoothStart = 6,   // 3, then the previous handle turns
  kDragCurveKeepDirections = 7,       // curve drag, both handle directions kept
  kDragCurveKeepStartSmoothEnd = 8,   // 4, then the next handle turns
  kDragCurveSmoothEnds = 9,           // 2, then both neighbouring handles turn
  kDragSmoothNodeHandles = 10,        // on-curve point; both handles follow
  kDragNodeIncomingHandle = 11,       // on-curve point; its incoming handle follows
  kDragCornerOutgoingHandle = 12,     // corner line node; the next curve's handle follows
  kDragKeepPrevTangent = 13,          // line node after a smooth curve node
  kDragCornerKeepPrevTangent = 14,    // 12 and 13
  kDragSmoothOutgoingOnLine = 15,     // smooth line node before a curve
  kDragSmoothOutgoingKeepPrev = 16,   // 15 and 13
  kDragSmoothIncomingOnLine = 17,     // smooth curve node before a straight segment
  kDragKeepNextTangent = 18,          // the smooth node after a straight segment keeps its tangent
  kDragIncomingKeepNext = 19,         // 11 and 18
  kDragKeepNextAndPrevTangent = 20,   // 18 and 13
  kDragIncomingOnLineKeepNext = 21,   // 18 and 17
  kDragSlide = 22,                    // the grabbed point slides along a fixed line
  kDragNextHandleOfSmooth = 23,       // second control point of a smooth node
  kDragPrevHandleOfSmooth = 24,       // first control point after a smooth node
  kDragCurveSmoothEnd = 25,           // 2, then the next handle turns
  kDragSlideBetweenHandles = 26,      // smooth curve node slides between its handles
  kDragPrevHandleOfSmoothAlt = 27,    // 24, chosen with flag 1
  kDragNextHandleOfSmoothAlt = 28,    // 23, chosen with flag 1
  kDragSegment = 29,                  // a segment moves with its two end nodes
  kDragSmoothNodeArc = 30,            // smooth curve node; handles follow the arc rule
  kDragCornerCurveNode = 31,          // corner curve node between curves (10 unless flag 1)
  kDragClosedStart = 32,              // start of a closed contour ending on it
  kDragClosedEnd = 33,                // last node of a closed contour ending on the start
  kDragDrawArc = 34,                  // the drawing arc (caller flag 0x1000)
  kDragClosedStartSlide = 35,         // 32, smooth, flag 2
  kDragClosedStartArc = 36,           // 32, smooth, flag 1
};

// Caller flags of GLYPH::BeginDrag (DRAGENGINE::flags). The edit tool passes
// the first three for Alt, Shift and Ctrl and may change kDragFlagKeep and
// kDragFlagSegment between DragTo calls; its drawing step passes the last two.
enum DragFlags : uint16 {
  kDragFlagKeep = 0x0001,        // corner handles stay put; a dragged handle mirrors; arc mode
  kDragFlagSlide = 0x0002,       // slide along the tangent; flips EditBCPsFixed for a curve drag
  kDragFlagSegment = 0x0004,     // a grabbed segment moves as a whole; arcs re-place far handles
  kDragFlagDrawArc = 0x1000,     // the curve ending at the dragged node is shaped as an arc
  kDragFlagDrawMirror = 0x2000,  // a dragged handle is written and mirrored in every master
};

// What a drag grabbed (DRAGENGINE::segmentKind).
enum DragSegmentKind : int32 {
  kGrabNode = -1,         // a node or a handle
  kGrabStraight = 0,      // a straight segment between its ends
  kGrabCurveMiddle = 1,   // a curve in its middle
  kGrabCurveEnd = 2,      // a curve near one of its ends
};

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
  int32 mode = 0;           // a DragMode
  int32 lineGrab = 0;       // a straight segment was grabbed between its ends
  int32 offsetGrab = 0;     // a curve was grabbed near one of its ends
  int32 curveGrab = 0;      // a curve was grabbed in its middle
  int32 first = -1;         // first and last node whose drawing may change
  int32 last = -1;
  int32 extra1 = -1;        // two more such nodes, -1 when none
  int32 extra2 = -1;
  int32 segmentKind = kGrabNode;  // a DragSegmentKind
  double ratio = 0.0;       // line grab: factor applied to the pointer's movement
  double weights[6] = {};   // curve drag weights
  double cross = 0.0;       // curve drag: cross product of the handle directions
  SPOINT p1, p2;            // start positions (see the drag modes)
  SPOINT s;                 // the start point
  SPOINT a, b;              // the mode's anchor points
  DPOINT u1, u2;            // unit directions used by the mode
  double l1 = 0.0, l2 = 0.0;  // handle lengths kept by the mode
};
