// The segment stream: every outline algorithm reads an outline as a stream of
// segments sent by CONTOUR::Iterate to a CONTOUR_ITERATOR. Sinks build
// something from the segments, consumers measure or collect, filters change
// the segments and pass them on to the next iterator they hold.
//
// Order of calls in a full walk: Begin; for each contour walked MoveTo, its
// segments (LineTo, CurveTo, SplineTo), EndContour; End. A closed contour's
// closing line back to its start is never sent: iterators close contours
// themselves. Quadratic splines come in doubled coordinates, so that the
// implied on-curve point between two off-curve points is exact.
#pragma once

#include "model/base.h"
#include "model/exarray.h"
#include "model/geometry.h"
#include "model/segments.h"

class CONTOUR;
struct NODE;

// Mark bit of the marked operations: the segment's end point was inserted by
// a filter (a split or cut point), not taken from the source outline.
constexpr int kMarkInserted = 1;

class CONTOUR_ITERATOR {
 public:
  // Written by the walker before each segment call (and EndContour/End):
  // the node where the current segment starts and the node where it ends.
  const NODE* segStart = nullptr;
  const NODE* segEnd = nullptr;

  virtual void Begin() = 0;
  // open: 0x8000 for an open contour, 0 for a closed one.
  virtual void MoveTo(const IPOINT* point, int open) = 0;
  // endsOnNode: 1 when the spline ends on a stored on-curve node, 0 when it
  // ends on an implied midpoint or closes the contour at its start point.
  virtual void SplineTo(const SHORTSPLINE* s, int endsOnNode) = 0;
  virtual void CurveTo(const CURVE* c) = 0;
  virtual void Segment(const VECTOR* v) = 0;
  virtual void LineTo(const IPOINT* point) = 0;
  virtual void SplineToMarked(const SHORTSPLINE* s, int endsOnNode, int marks) {
    SplineTo(s, endsOnNode);
  }
  virtual void CurveToMarked(const CURVE* c, int marks) { CurveTo(c); }
  virtual void SegmentMarked(const VECTOR* v, int marks) { Segment(v); }
  virtual void LineToMarked(const IPOINT* point, int marks) { LineTo(point); }
  virtual void EndContour() = 0;
  virtual int End() = 0;

 protected:
  // Never deleted through the interface.
  ~CONTOUR_ITERATOR() = default;
};

// Writes the segments back as nodes into a CONTOUR. Every node written
// carries the same coordinates in every master of the target.
class SIMPLE_ITERATOR : public CONTOUR_ITERATOR {
 public:
  CONTOUR* target = nullptr;  // not owned; null: every call does nothing
  IPOINT current;             // current point
  IPOINT start;               // point of the last MoveTo
  uint16 lastKind = 0x11;     // header of the last node written
  uint16 moveHeader = 0x11;   // header of the current contour's move node
  NODE* lastNode = nullptr;   // last node written, or null
  int reduce = 1;             // drop zero-length curves, write flat curves as lines
  int impliedEnd = 0;         // the last spline ended on an implied point
  SHORTSPLINE previous;       // the last spline received

  SIMPLE_ITERATOR() = default;
  explicit SIMPLE_ITERATOR(CONTOUR* c) { SetContour(c); }
  virtual ~SIMPLE_ITERATOR() = default;

  void Begin() override {}
  void MoveTo(const IPOINT* point, int open) override;
  void SplineTo(const SHORTSPLINE* s, int endsOnNode) override;
  void CurveTo(const CURVE* c) override;
  void Segment(const VECTOR* v) override;
  void LineTo(const IPOINT* point) override;
  void EndContour() override;
  int End() override;

  virtual void SetContour(CONTOUR* c);
  // Like LineTo, writing an nLINE node when onCurve is nonzero and an nOFF
  // node when it is 0.
  virtual void AddPoint(const IPOINT* point, int onCurve);

 protected:
  NODE* Append(uint16 header, const IPOINT* const* points, int n);
  NODE* LastNode();
  void SetAllMasters(NODE* node, int j, const IPOINT& p);
};

// A SIMPLE_ITERATOR that records the node indexes of marked segment ends
// (the nodes a filter inserted) in its break list.
class BREAK_ITERATOR : public SIMPLE_ITERATOR {
 public:
  EXARRAY<int32> breaks;

  explicit BREAK_ITERATOR(CONTOUR* c) : SIMPLE_ITERATOR(c) { breaks.step = 16; }

  void SplineToMarked(const SHORTSPLINE* s, int endsOnNode, int marks) override;
  void CurveToMarked(const CURVE* c, int marks) override;
  void LineToMarked(const IPOINT* point, int marks) override;
  // Ends the contour as EndContour does; the argument is not used.
  virtual void EndContourAt(int unused);
};
