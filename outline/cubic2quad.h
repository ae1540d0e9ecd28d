// Cubic curves to quadratic splines.
//
// TrueType outlines hold only quadratic segments: a cubic curve becomes a
// chain of off-curve points between which the on-curve points are implied at
// the midpoints. The conversion tries one quadratic first, then two, then
// chains of n pieces, and accepts a chain only when every piece stays within
// a squared distance of 2 font units of the cubic. Several masters are
// converted together so that every master gets the same number of points.
//
// The points go to a TO_BSPLINE receiver (outline/curveconv.h holds the
// receivers that turn them into segments or nodes).
#pragma once

#include "model/base.h"
#include "model/geometry.h"
#include "model/segments.h"

// Largest master count of a multiple-master curve.
constexpr int kSplineMaxMasters = 16;

// Receiver of quadratic B-spline points.
class TO_BSPLINE {
 public:
  IPOINT last;  // the last on-curve point sent

  virtual ~TO_BSPLINE() = default;

  // One point of one master; onCurve nonzero for an on-curve point.
  virtual void AddPoint(const IPOINT& p, int onCurve) = 0;
  // One row of points, one per master. Does nothing by default.
  virtual void AddPoints(const IPOINT* points, int onCurve, int masters) {}

  // Records the curve's start point as the last point and sends it on-curve.
  void Start(const CURVE& c);
  // Sends the off-curve points and the end point of the approximation of c.
  void Convert(const CURVE& c);
  // All masters at once (1 to 16 curves); the start points are not sent.
  void ConvertMasters(const CURVE* c, int masters);

 private:
  void SendOn(const IPOINT& p);
  void ConvertAt(const CURVE& c, int depth);
  void ConvertMastersAt(const CURVE* c, int masters, int depth);
};

// The acceptance test shared by both conversion directions: whether the
// quadratic piece (S, Q, E) stays within `limit` (a squared distance) of the
// part of cubic c between t1 and t2. The part is computed exactly in doubles.
bool QuadPieceFits(const CURVE& c, double t1, double t2, const DPOINT& S, const IPOINT& Q,
                   const DPOINT& E, double limit);

// Which attempt of the conversion applies to one cubic (for callers that
// report how a glyph was converted). Pieces is the number of off-curve points
// a successful attempt produces.
struct QUAD_ATTEMPT {
  int pieces = 0;  // 1, 2 or n; 0 when none succeeded
  IPOINT controls[10];
};
// One quadratic through the meeting point of the end tangents.
bool TryOneQuadratic(const CURVE& c, QUAD_ATTEMPT* out);
// Two quadratics with controls at 0.7546 of the handles.
bool TryTwoQuadratics(const CURVE& c, QUAD_ATTEMPT* out);
// A chain of n quadratics (2 <= n <= 10); n = 10 is not tested.
bool TryQuadraticChain(const CURVE& c, int n, QUAD_ATTEMPT* out);

// Curve classification of the conversion: all points on one straight line,
// and a zero inflection discriminant.
bool IsStraightCubic(const CURVE& c);
bool HasZeroInflectionDiscriminant(const CURVE& c);
