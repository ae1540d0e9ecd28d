// Envelope warp: an outline is carried from a rectangle into a frame of
// eight cubic curves (two per side) that the user bends.
//
// WARP_BASE collects the outline it is walked with as segments, maps each
// one through MapPoint and refits its image as cubic curves (a line that
// stays straight as a line) into the next iterator: the image is sampled at
// known parameters, fitted by least squares with the mapped end points, and
// halved where the fit strays more than a unit. On-curve points are mapped
// points, so they sit within half a unit of the exact image.
// WARP_ENVELOPE maps through the envelope: a point inside the rectangle is
// carried by the blend of the sides' displacements from the undistorted
// frame at its place, so the undistorted frame maps every point to itself.
#pragma once

#include <vector>

#include "model/base.h"
#include "model/geometry.h"
#include "model/iterator.h"
#include "model/segments.h"

constexpr int kEnvelopePoints = 24;
constexpr int kEnvelopeCurves = 8;

// The undistorted envelope of the rectangle (x0, y0)-(x1, y1): 24 points
// clockwise from the top-left corner, corners at 0, 6, 12 and 18, side
// middles at 3, 9, 15 and 21.
void InitEnvelope(int x0, int y0, int x1, int y1, IPOINT* points);
// Curve i runs from point 3i through 3i + 1 and 3i + 2 to point 3i + 3
// (curve 7 ends at point 0).
void EnvelopeToCurves(CURVE* curves, const IPOINT* points);

class WARP_BASE : public CONTOUR_ITERATOR {
 public:
  explicit WARP_BASE(CONTOUR_ITERATOR* it) : next(it) {}
  virtual ~WARP_BASE() = default;

  void Begin() override;
  void MoveTo(const IPOINT* point, int open) override;
  // Quadratic splines are not warped: walk through TO_CURVES_ITERATOR first.
  void SplineTo(const SHORTSPLINE*, int) override {}
  void CurveTo(const CURVE* c) override;
  void Segment(const VECTOR* v) override;
  void LineTo(const IPOINT* point) override;
  void EndContour() override;
  int End() override;

  virtual DPOINT MapPoint(const DPOINT& p) const { return p; }
  DPOINT MapPoint(const IPOINT& p) const { return MapPoint(DPOINT(p.x, p.y)); }

 protected:
  struct ContourRun {
    int firstSegment;  // index in pieces
    IPOINT start;      // the MoveTo point, for a contour without segments
    int open;
  };
  // A collected segment: a cubic (a line as the cubic through its thirds).
  struct Piece {
    DPOINT p[4];
    bool line;
  };

  // Fits the image of piece q (depth: halvings so far) into the next
  // iterator, which stands at the rounded image of q's start.
  void FitPiece(const DPOINT* q, bool line, int depth);

  CONTOUR_ITERATOR* next;  // not owned
  std::vector<Piece> pieces;
  std::vector<ContourRun> contours;
  IPOINT current, contourStart;
  int open = 0;
};

class WARP_ENVELOPE : public WARP_BASE {
 public:
  // rect: x0, y0 the first corner and x1, y1 the second, as the caller
  // gives them; curves: the eight envelope curves (not owned).
  WARP_ENVELOPE(CONTOUR_ITERATOR* it, const VECTOR& rect, const CURVE* curves)
      : WARP_BASE(it), x0(rect.x0), y0(rect.y0), x1(rect.x1), y1(rect.y1), curves(curves) {
    IPOINT points[kEnvelopePoints];
    InitEnvelope(x0, y0, x1, y1, points);
    EnvelopeToCurves(frame, points);
  }

  using WARP_BASE::MapPoint;
  DPOINT MapPoint(const DPOINT& p) const override;

 private:
  // The blend of the sides of envelope c at p (p inside the rectangle).
  DPOINT Blend(const CURVE* c, double x, double y) const;

  int32 x0, y0, x1, y1;
  const CURVE* curves;
  // The undistorted frame of the rectangle: its integer thirds do not lie
  // evenly along the sides, so the blend is taken relative to it.
  CURVE frame[kEnvelopeCurves];
};
