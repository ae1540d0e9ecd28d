// Envelope warp: an outline is carried from a rectangle into a frame of
// eight cubic curves (two per side) that the user bends.
//
// WARP_BASE collects the outline it is walked with as runs of points (one
// run per segment, curves sampled about every ten units), maps every point
// and refits the mapped runs as cubic curves into the next iterator.
// WARP_ENVELOPE maps through the envelope: a point inside the rectangle is
// the blend of the bent sides at its place.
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

  virtual DPOINT MapPoint(const IPOINT& p) const { return DPOINT(p.x, p.y); }

 protected:
  struct ContourRun {
    int firstSegment;  // index in segmentStarts
    IPOINT start;      // the MoveTo point, for a contour without segments
    int open;
  };

  void AddSegmentPoints(const std::vector<IPOINT>& run);
  void FitRange(int start, int end);

  CONTOUR_ITERATOR* next;  // not owned
  std::vector<DPOINT> mapped;
  std::vector<IPOINT> points;
  std::vector<int> segmentStarts;
  std::vector<ContourRun> contours;
  IPOINT current, contourStart;
  int open = 0;
};

class WARP_ENVELOPE : public WARP_BASE {
 public:
  // rect: x0, y0 the first corner and x1, y1 the second, as the caller
  // gives them; curves: the eight envelope curves (not owned).
  WARP_ENVELOPE(CONTOUR_ITERATOR* it, const VECTOR& rect, const CURVE* curves)
      : WARP_BASE(it), x0(rect.x0), y0(rect.y0), x1(rect.x1), y1(rect.y1), curves(curves) {}

  DPOINT MapPoint(const IPOINT& p) const override;

 private:
  int32 x0, y0, x1, y1;
  const CURVE* curves;
};
