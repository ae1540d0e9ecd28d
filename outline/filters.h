// Filter iterators of the segment stream: flattening curves into lines,
// splitting cubic curves at their inflections or at their horizontal and
// vertical extremes, measuring where an outline crosses a horizontal line,
// and collecting a flattened point list.
//
// Every filter holds the next iterator (not owned) and passes on what it does
// not change. The filters keep all their state in themselves, so that two
// walks may run side by side.
#pragma once

#include "model/base.h"
#include "model/contour.h"
#include "model/exarray.h"
#include "model/geometry.h"
#include "model/glyph.h"
#include "model/iterator.h"

// Passes everything on to the next iterator.
class FORWARDING_ITERATOR : public CONTOUR_ITERATOR {
 public:
  CONTOUR_ITERATOR* next = nullptr;  // not owned

  explicit FORWARDING_ITERATOR(CONTOUR_ITERATOR* it) : next(it) {}

  void Begin() override { next->Begin(); }
  void MoveTo(const IPOINT* p, int open) override { next->MoveTo(p, open); }
  void SplineTo(const SHORTSPLINE* s, int endsOnNode) override { next->SplineTo(s, endsOnNode); }
  void CurveTo(const CURVE* c) override { next->CurveTo(c); }
  void Segment(const VECTOR* v) override { next->Segment(v); }
  void LineTo(const IPOINT* p) override { next->LineTo(p); }
  void EndContour() override { next->EndContour(); }
  int End() override { return next->End(); }
};

// Flattens curves (at most 20 steps) and splines (at most 10) into lines.
class RENDER_CONTOUR_ITERATOR : public FORWARDING_ITERATOR {
 public:
  explicit RENDER_CONTOUR_ITERATOR(CONTOUR_ITERATOR* it) : FORWARDING_ITERATOR(it) {}

  void SplineTo(const SHORTSPLINE* s, int endsOnNode) override;
  void CurveTo(const CURVE* c) override;
};

// Splits cubic curves at their inflections (strictly between 0.05 and 0.95).
class NO_PEREGIB_ITERATOR : public RENDER_CONTOUR_ITERATOR {
 public:
  explicit NO_PEREGIB_ITERATOR(CONTOUR_ITERATOR* it) : RENDER_CONTOUR_ITERATOR(it) {}

  void SplineTo(const SHORTSPLINE* s, int endsOnNode) override { next->SplineTo(s, endsOnNode); }
  void CurveTo(const CURVE* c) override;
};

// Splits cubic curves at their horizontal and vertical extremes; the pieces
// that end at an inserted extreme carry mark 1.
class MAKE_EXTREMES_ITERATOR : public RENDER_CONTOUR_ITERATOR {
 public:
  double tolerance = 0.2;  // nonzero: extremes closer than sqrt(800) merge

  explicit MAKE_EXTREMES_ITERATOR(CONTOUR_ITERATOR* it) : RENDER_CONTOUR_ITERATOR(it) {}

  void SplineTo(const SHORTSPLINE* s, int endsOnNode) override { next->SplineTo(s, endsOnNode); }
  void CurveTo(const CURVE* c) override;
};

// Measures the smallest and largest x at which the straight pieces of an
// outline reach a horizontal line. Curves must be flattened before.
class BAR_ITERATOR : public CONTOUR_ITERATOR {
 public:
  int32 y = 0;
  VECTOR piece;
  IPOINT start;
  int32 minX = 1000000;
  int32 maxX = -1000000;

  explicit BAR_ITERATOR(int32 lineY) : y(lineY) {}

  void Begin() override {}
  void MoveTo(const IPOINT* p, int open) override;
  void SplineTo(const SHORTSPLINE* s, int endsOnNode) override {}
  void CurveTo(const CURVE* c) override {}
  void Segment(const VECTOR* v) override;
  void LineTo(const IPOINT* p) override;
  void EndContour() override;
  int End() override { return 0; }

 private:
  void Test();
};

// Collects one flat list of points for the whole walk (contours one after
// the other), each times the scale factor.
class RENDER_ITERATOR : public CONTOUR_ITERATOR {
 public:
  EXARRAY<IPOINT>* points = nullptr;  // not owned
  int32 steps = 10;                   // flattening steps of a curve
  int32 scale = 1;

  explicit RENDER_ITERATOR(EXARRAY<IPOINT>* list) : points(list) {}

  void Begin() override {}
  void MoveTo(const IPOINT* p, int open) override { Add(*p); }
  void SplineTo(const SHORTSPLINE* s, int endsOnNode) override;
  void CurveTo(const CURVE* c) override;
  void Segment(const VECTOR* v) override { Add(IPOINT(v->x1, v->y1)); }
  void LineTo(const IPOINT* p) override { Add(*p); }
  void EndContour() override {}
  int End() override { return 0; }

 private:
  void Add(const IPOINT& p);
};

// The smallest and largest x at which master m's outline reaches the
// horizontal line y (curves flattened; open contours left out while the
// option EditNotFillOpen is on). 0 when it does not reach the line.
int GetExtentAtY(const CONTOUR* contour, int m, int y, int* minX, int* maxX);

// Nodes at the horizontal and vertical extremes of the curves of master m
// (several masters are split at the same parameters); 1 when the node
// count changed.
int MakeExtremeNodes(GLYPH* glyph, int m, double tolerance);
