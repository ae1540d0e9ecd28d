// Fitting one cubic Bezier segment to a run of straight and cubic pieces.
//
// ACCURATE_PATH accumulates the pieces as they are drawn or walked: their
// arc length and, in closed form, the arc-length moments of the path. A fit
// then costs a fixed number of operations whatever the number of pieces: the
// cubic with the path's end points whose inner control points minimise the
// squared distance between the cubic at t = s / L and the path at arc length
// s. Optionally the cubic pieces are recorded, so that a refinement can
// re-project them onto the fitted curve and fit again.
//
// MEASURED_PATH also measures how far the fitted curve lies from a path made
// of straight pieces.
#pragma once

#include "model/arena.h"
#include "model/base.h"
#include "model/geometry.h"
#include "model/segments.h"

class ACCURATE_PATH;

// Point operations of the fitting code.
namespace dpoint {
inline DPOINT Subtract(const DPOINT& a, const DPOINT& b) { return DPOINT(a.x - b.x, a.y - b.y); }
inline DPOINT DivideByInt(const DPOINT& p, int n) { return DPOINT(p.x / n, p.y / n); }
inline DPOINT ScaleByInt(const DPOINT& p, int n) { return DPOINT(n * p.x, n * p.y); }
}  // namespace dpoint

// A recorded piece of a path.
class ACCURATE_ITEM {
 public:
  // Feeds the piece into the path it was recorded in (its start unchanged)
  // at the item's parameter.
  virtual void AddTo(ACCURATE_PATH* path) = 0;
  virtual IPOINT EndPoint() const = 0;

 protected:
  // Items live in an arena and are dropped with it, never one by one.
  ~ACCURATE_ITEM() = default;
};

// A recorded piece of type T (a CURVE); defined after ACCURATE_PATH.
template <typename T>
class ACCURATE_ITEM_OF : public ACCURATE_ITEM {
 public:
  ACCURATE_ITEM_OF* next = nullptr;
  double param = 0.0;  // path length when recorded, later the fitted curve parameter
  T piece;
  // The piece's points at the quadrature nodes, relative to the path's
  // start: the same on every refinement pass, so taken once.
  DPOINT nodes[5];

  void AddTo(ACCURATE_PATH* path) override;
  IPOINT EndPoint() const override;
};

using ACCURATE_CURVE_ITEM = ACCURATE_ITEM_OF<CURVE>;

class ACCURATE_PATH {
 public:
  static constexpr int kMoments = 5;

  int32 fitted = 0;
  double length = 0.0;  // arc length L accumulated so far
  DPOINT start;         // first point of the path
  DPOINT control1;      // fitted first control point, relative to start
  DPOINT control2;      // fitted second control point, relative to the end point
  DPOINT current;       // end point of the last piece
  // moments[k] = integral over the path of s^k (P(s) - start) ds, k = 0..4
  // (the powers 1 to 5 of the arc length once integrated).
  DPOINT moments[kMoments];
  ARENA arena;                                  // storage of recorded pieces past the first few
  ACCURATE_CURVE_ITEM* first = nullptr;         // recorded pieces
  ACCURATE_CURVE_ITEM** tail = nullptr;         // where the next piece is linked; null: not recording

  ACCURATE_PATH() = default;
  ACCURATE_PATH(const ACCURATE_PATH&) = delete;
  ACCURATE_PATH& operator=(const ACCURATE_PATH&) = delete;

  void Start(const DPOINT& p);
  void AddLine(const DPOINT& q);
  void AddLineAt(double s1, const DPOINT& q);
  void AddCurve(const CURVE& c);
  void AddCurveAt(double s1, const CURVE& c);
  // As AddCurveAt, with the piece given by its points at the quadrature
  // nodes (relative to start, see CurveNodes) and its end point.
  void AddNodesAt(double s1, const DPOINT* nodes, const DPOINT& end);
  // The points of c at the quadrature nodes, relative to start.
  void CurveNodes(const CURVE& c, DPOINT* nodes) const;
  // The fitted cubic. A null or zero tangent leaves that control point free;
  // a given one restricts it to the line through the end point along it
  // (tangent1 points from the end point back into the curve).
  CURVE FitCurve(const IPOINT* tangent0, const IPOINT* tangent1);

  // The point fitter: a path of straight pieces between given points, fitted
  // by one cubic that also reports how far it lies from the points.
  // pathError S is the integral over the path of the squared distance
  // between the cubic at t = s / L and the path at arc length s (0 for a
  // path of zero length); length holds L.
  void StartPoints(const DPOINT& p);
  void AddPoint(const DPOINT& q);
  CURVE FitPoints(const IPOINT* tangent0, const IPOINT* tangent1);
  double pathError = 0.0;

  void StartRecording(const DPOINT& p);
  void AddCurveRecorded(const CURVE& c);
  CURVE FitCurveRefined(const IPOINT* tangent0, const IPOINT* tangent1, int passes);

  bool IsRecording() const { return tail != nullptr; }
  // Drops the recorded pieces and returns every block of the recording
  // arena; a recording fit ends with it on every way out.
  void EndRecording();

 protected:
  // The first pieces of a recording sit in the path itself: most runs have
  // few, and take no block from the heap.
  static constexpr int kInlineItems = 16;
  alignas(ACCURATE_CURVE_ITEM) unsigned char inlineItems_[kInlineItems * sizeof(ACCURATE_CURVE_ITEM)];
  int inlineUsed_ = 0;

  // Solves the fit into control1 and control2 (relative vectors, unrounded);
  // false for a path of zero length (both stay zero).
  bool Solve(const IPOINT* tangent0, const IPOINT* tangent1);
  // The rounded cubic of the solved control points.
  CURVE Result() const;
  // Normalised moments M_k = integral over t in [0, 1] of t^k (P - start).
  void NormalisedMoments(DPOINT* m) const;
  // Mean squared distance between the solved cubic and the path, given the
  // integral of |P(s) - start|^2 ds over the path.
  double MeanSquaredError(double second) const;

  double pointSecond = 0.0;  // integral of |P(s) - start|^2 ds of the point fitter's path
};

class MEASURED_PATH : public ACCURATE_PATH {
 public:
  double error = 0.0;  // squared error of the last fit
  DPOINT fitStart;     // start point of the last fit
  double area = 0.0;   // signed area swept by the path about its start
  double second = 0.0;  // integral over the path of |P(s) - start|^2 ds
  int32 pieces = 0;

  void Start(const DPOINT& p);
  void AddLine(const DPOINT& q);
  // As ACCURATE_PATH::FitCurve; error becomes the mean squared distance
  // between the fitted cubic at t and the path at arc length t * L (0 for a
  // path of zero length).
  CURVE FitCurve(const IPOINT* tangent0, const IPOINT* tangent1);
};

template <typename T>
void ACCURATE_ITEM_OF<T>::AddTo(ACCURATE_PATH* path) {
  path->AddNodesAt(param, nodes, DPOINT(piece.p3.x, piece.p3.y));
}

template <typename T>
IPOINT ACCURATE_ITEM_OF<T>::EndPoint() const {
  return piece.p3;
}
