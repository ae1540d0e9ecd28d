// Turning runs of drawn or clicked points into cubic curves: a run of nodes
// replaced in place by fitted curves (every master moved by its own
// offset), and a stream of points followed curve by curve.
#pragma once

#include "model/contour.h"
#include "model/curvefit.h"
#include "model/iterator.h"
#include "model/segments.h"

// Writes the curves and splines it receives as nodes of the target, each
// master's points moved by that master's offset; the joint between two
// curves gets the smooth or fixed flag when the handles line up.
class APPROX_ITERATOR : public CONTOUR_ITERATOR {
 public:
  int lastNode = -1;               // index of the last node written, or -1
  CONTOUR* target = nullptr;       // not owned
  const SPOINT* offsets = nullptr; // one per master, not owned
  int masters = 1;

  APPROX_ITERATOR(CONTOUR* c, const SPOINT* perMaster)
      : target(c), offsets(perMaster), masters(c->masters) {}

  void Begin() override {}
  void MoveTo(const IPOINT*, int) override {}
  void SplineTo(const SHORTSPLINE* s, int endsOnNode) override;
  void CurveTo(const CURVE* c) override;
  void Segment(const VECTOR*) override {}
  void LineTo(const IPOINT*) override {}
  void EndContour() override {}
  int End() override { return 0; }

 private:
  void Append(uint16 header, const IPOINT* const* points, int n);
};

// Replaces nodes first + 1 .. last of the outline by curves fitted to the
// points of nodes first .. last of the master (tangents given or taken from
// the run's ends); node first stays. Returns 1.
int ApproximateRun(CONTOUR* outline, int master, const SPOINT* offsets, int first, int last,
                   const DPOINT* startTangent, const DPOINT* endTangent, double tolerance);

// Follows a stream of points with cubic curves, starting a new curve when
// the current one can no longer follow within the tolerance.
class CURVE_APPROXIMATOR {
 public:
  IPOINT startTangent, endTangent;  // zero when not given
  CONTOUR_ITERATOR* receiver = nullptr;
  ACCURATE_PATH path;
  CURVE current;
  int curves = 0;
  double tolerance = 10.0;

  explicit CURVE_APPROXIMATOR(CONTOUR_ITERATOR* r) : receiver(r) {}

  void Start(const IPOINT& p, const IPOINT* startTangent, const IPOINT* endTangent);
  void AddPoint(const IPOINT& p, bool last);

 private:
  void Emit();
};

// The point as a node stores it: the low 16 bits of x, then of y.
inline uint32 PackPoint(const IPOINT& p) { return (uint32(p.x) & 0xFFFF) | (uint32(p.y) << 16); }
