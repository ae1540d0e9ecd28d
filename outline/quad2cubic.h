// Quadratic spline runs to cubic curves.
//
// A run of TrueType off-curve points between two on-curve points is a
// uniform quadratic B-spline whose on-curve points are implied at the
// midpoints. SPLINE_RUN_FITTER collects one run as its points arrive and,
// when the closing on-curve point arrives, sends as few cubic curves as
// it can to the next iterator: one cubic when it stays within a squared
// distance of 3 font units of every quadratic piece, otherwise the run is
// split at an implied point and each half is fitted again.
//
// Failures inside are thrown as ints and caught by the caller's entry:
// kErrorMemory when the point buffer cannot grow, kErrorBufferFull when it
// holds the largest run it may hold.
#pragma once

#include "model/base.h"
#include "model/geometry.h"
#include "model/iterator.h"
#include "model/segments.h"

// Ints thrown by the outline engines and caught at their entry.
constexpr int kErrorMemory = 10001;
constexpr int kErrorBufferFull = 10004;

class SPLINE_RUN_FITTER {
 public:
  static constexpr int32 kInitialCapacity = 256;
  static constexpr int32 kMaxCapacity = 536870911;

  IPOINT contourStart;
  CONTOUR_ITERATOR* next = nullptr;  // not owned
  int32 count = 0;                   // points held; point 0 is the run's start
  int32 capacity = 0;                // in points
  IPOINT* points = nullptr;          // owned

  SPLINE_RUN_FITTER() = default;
  explicit SPLINE_RUN_FITTER(CONTOUR_ITERATOR* it) { Init(it); }
  ~SPLINE_RUN_FITTER();
  SPLINE_RUN_FITTER(const SPLINE_RUN_FITTER&) = delete;
  SPLINE_RUN_FITTER& operator=(const SPLINE_RUN_FITTER&) = delete;

  // Empty, with room for 256 points (throws kErrorMemory).
  void Init(CONTOUR_ITERATOR* it);
  void MoveTo(const IPOINT& p, int open);
  // An off-curve point is collected; an on-curve point ends the run.
  void AddPoint(const IPOINT& p, int onCurve);
  // Closes pending off-curve points to the contour start, then ends the
  // contour on the next iterator.
  void EndContour();

 private:
  void Grow();
  void Fit(const IPOINT* run, int m);
};

// The cubic that replaces a run from p0 through the m >= 1 off-curve points
// q[0..m-1] to e, when one fits it within the tolerance. m = 1 always fits
// (the exact cubic of the quadratic).
bool FitSplineRun(const IPOINT& p0, const IPOINT* q, int m, const IPOINT& e, CURVE* out);
// Whether cubic c stays within tolerance of every piece of that run.
bool CubicFitsRun(const CURVE& c, const IPOINT& p0, const IPOINT* q, int m, const IPOINT& e);
// Index s of the split of a run of m >= 2 off-curve points: the first half
// ends at the implied point between run[s - 1] and run[s].
int SplineRunSplit(int m);
