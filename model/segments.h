// Segment records of the outline stream and their geometry: evaluation,
// splitting, bounds, normals, flattening into integer polylines, nearest-
// point hit tests, extremes and crossings with a straight line.
//
// Coordinates are signed 32-bit integers; parameters are doubles in [0, 1];
// doubles become integers as ceil(x - 0.5) ("rounded") unless stated.
// Coordinates of magnitude 2^21 or more are "huge": callers skip such
// segments (IsHuge) and flattening writes only the end point for them.
#pragma once

#include <functional>

#include "model/base.h"
#include "model/geometry.h"

// Coordinates from this magnitude on would overflow flattening arithmetic.
constexpr int32 kHugeCoordinate = 2097152;

// A flattened point with the index of its flattening step
// (t = step / last step).
struct PARAMPOINT {
  int32 x = 0;
  int32 y = 0;
  int32 step = 0;
};

// A nearest-point query and its answer.
struct HITTEST {
  int32 x = 0, y = 0;    // query point
  int32 tolerance = 0;   // distance, in the query's units
  int32 tolerance2 = 0;  // squared tolerance
  // Incremented by every segment hit test that receives the query; the curve
  // nearest-point search overwrites it with the index of the flattened piece
  // (0 = the piece from the start point) where a nearer point was found.
  int32 counter = 0;
  DPOINT foot;           // nearest point found on the last segment tested
  double t = 0.0;        // parameter of the foot point
  double best = 0.0;     // its squared distance

  HITTEST(int32 px, int32 py, int32 tol)
      : x(px), y(py), tolerance(tol), tolerance2(static_cast<int32>(int64(tol) * tol)) {}
};

// Called with (t start, t end) of each piece a segment is split into.
using PIECE_CALLBACK = std::function<void(double, double)>;

// Maximum steps of any flattening; callers' arrays hold one more entry.
constexpr int kMaxFlattenSteps = 40;

struct VECTOR {
  int32 x0 = 0, y0 = 0;  // start
  int32 x1 = 0, y1 = 0;  // end

  VECTOR() = default;
  VECTOR(int32 ax, int32 ay, int32 bx, int32 by) : x0(ax), y0(ay), x1(bx), y1(by) {}

  DPOINT PointAt(double t) const;
  DPOINT UnitNormal() const;
  double ParamOfPoint(const DPOINT& q) const;
  int XAtY(int32 y, int32* x) const;
  int Intersect(const VECTOR& other, DPOINT* out) const;
  int HitTest(HITTEST* q) const;
  int IsHuge() const;
};

struct CURVE {
  IPOINT p0, p1, p2, p3;  // start, control leaving the start, control arriving at the end, end

  CURVE() = default;
  CURVE(const IPOINT& a, const IPOINT& b, const IPOINT& c, const IPOINT& d)
      : p0(a), p1(b), p2(c), p3(d) {}

  void Set(const IPOINT& a, const IPOINT& b, const IPOINT& c, const IPOINT& d) {
    p0 = a, p1 = b, p2 = c, p3 = d;
  }
  DPOINT PointAt(double t) const;
  double X(double t) const;
  double Y(double t) const;
  CURVE Head(double t) const;
  CURVE Tail(double t) const;
  CURVE Piece(double t1, double t2) const;
  IRECT ControlBox() const;
  IRECT ExactBounds() const;
  void InflectionCoefficients(double* a, double* b, double* c) const;
  // What is left of the curve drawn from `from`: nothing when every point
  // after p0 is `from`, a line to p3 when it has no bend at all, else the
  // curve itself.
  enum Reduction { kCurveBends, kCurveStays, kCurveStraight };
  Reduction ReduceFrom(const IPOINT& from) const;
  IPOINT StartTangent() const;
  IPOINT EndTangent() const;
  DPOINT UnitNormal(double t) const;
  double Length(int n) const;
  int IsHuge() const;
  // Writes the flattened points after p0 (at most 40) and returns their
  // number.
  int Flatten(IPOINT* out, int n) const;
  // The same with step indexes; out[0] must hold p0 with step 0 when the
  // caller wants the whole polyline, the points are written from out[1] on.
  // Returns the number written after out[0].
  int FlattenWithParams(PARAMPOINT* out, int n) const;
  int HitTest(HITTEST* q, int n) const;
  int HitTestNearest(HITTEST* q, const PARAMPOINT* pts, int last) const;
  // Flags of FindExtremes: the extremes of which coordinates split the
  // curve, and whether pieces shorter than about 28 units join the next.
  enum ExtremeFlags : int {
    kExtremesX = 0x1,
    kExtremesY = 0x2,
    kExtremesXY = kExtremesX | kExtremesY,
    kExtremesJoinShort = 0x1000,
  };
  void FindExtremes(const PIECE_CALLBACK& callback, int flags) const;
  void SplitAtLine(const PIECE_CALLBACK& callback, const VECTOR& line, int n) const;
  int RoundHandles();
  // Replaces this curve by one cubic fitted to this curve followed by next
  // (least squares, model/curvefit.h), keeping this curve's start tangent
  // and next's end tangent when asked.
  void MergeWith(const CURVE& next, bool keepStart, bool keepEnd);
};

// Quadratic segment; in the outline stream its values are doubled font units.
struct SHORTSPLINE {
  IPOINT p0, p1, p2;  // start, control, end

  SHORTSPLINE() = default;
  SHORTSPLINE(const IPOINT& a, const IPOINT& b, const IPOINT& c) : p0(a), p1(b), p2(c) {}

  void Set(const IPOINT& a, const IPOINT& b, const IPOINT& c) { p0 = a, p1 = b, p2 = c; }
  DPOINT PointAt(double t) const;
  SHORTSPLINE Head(double t) const;
  SHORTSPLINE Tail(double t) const;
  SHORTSPLINE Piece(double t1, double t2) const;
  IRECT ControlBox() const;
  DPOINT UnitNormal(double t) const;
  int IsHuge() const;
  // Halves the points (doubled units to font units) and flattens the
  // equivalent cubic.
  int Flatten(IPOINT* out, int n) const;
  // Flattens the equivalent cubic in the spline's own units, as
  // CURVE::FlattenWithParams.
  int FlattenWithParams(PARAMPOINT* out, int n) const;
  int HitTest(HITTEST* q, int n) const;
  int HitTestNearest(HITTEST* q, const PARAMPOINT* pts, int last) const;
  void SplitAtLine(const PIECE_CALLBACK& callback, const VECTOR& line, int n) const;
};

// Real roots of a t^2 + b t + c = 0, ascending; returns their number.
int SolveQuadratic(double a, double b, double c, double* roots);
// Only the roots in [0, 1], ascending.
int SolveQuadraticInUnit(double a, double b, double c, double* roots);

// Small point and box helpers of the segment code.
int IsHuge(const IPOINT& p);
IPOINT ScalePoint(const IPOINT& p, int32 f);           // both coordinates times f
SPOINT ScalePoint(const SPOINT& p, double f);          // both coordinates times f, rounded
int32 SafeDivide(int32 a, int32 b);                     // a / b, 0 when b is 0
SRECT SRectFromPoints(const SPOINT& a, const SPOINT& b);  // each axis ordered
void SRectUnion(SRECT* box, const SRECT& other);        // grows box to hold other
IRECT SRectToIRECT(const SRECT& r);                     // each axis ordered

// Byte masks (image masks): dst = dst op src over n bytes.
void AndBytes(uint8* dst, const uint8* src, int n);
void OrBytes(uint8* dst, const uint8* src, int n);
void XorBytes(uint8* dst, const uint8* src, int n);
