// The painting mode's brushes: a flat nib of fixed direction drawn along a
// path, its half-length following each point's value, and a round nib whose
// outline is the path offset on both sides by each point's value, with
// joins and round or flat caps. The outline goes to an iterator, normally a
// SIMPLE_ITERATOR on the painted glyph.
#pragma once

#include <utility>
#include <vector>

#include "model/geometry.h"
#include "model/iterator.h"

class BASE_BRUSH {
 public:
  std::vector<IPOINT> points;                  // the drawn path, font units
  std::vector<std::pair<int, int>> measures;   // {arc length from the first point, value}
  int polygon = 0;                             // nonzero: straight lines only

  BASE_BRUSH() { points.reserve(1000); }
  virtual int Begin(const IPOINT& p, int value);
  virtual int AddPoint(const IPOINT& p, int value);
  // Sends the outline; 0 when nothing was drawn.
  virtual int Finish(CONTOUR_ITERATOR* it) = 0;

 protected:
  ~BASE_BRUSH() = default;
};

class FLAT_BRUSH : public BASE_BRUSH {
 public:
  DPOINT nib;  // unit direction of the nib

  int Finish(CONTOUR_ITERATOR* it) override;
  // The nib ends p + n(v) and p - n(v); reversed with negate.
  void NibEnds(int value, const IPOINT& p, IPOINT* plus, IPOINT* minus, bool negate) const;
  // One closed contour for the points first .. last.
  void StrokePiece(CONTOUR_ITERATOR* it, int first, int last, bool side) const;

 private:
  IPOINT Nib(int value) const;
};

class ROUND_BRUSH : public BASE_BRUSH {
 public:
  std::vector<IPOINT> side;  // offset points of the side being built
  int join = 1;              // 1 round, 2 and 3 miter or square
  int caps = 3;              // 1 round start cap, 2 round end cap

  int Finish(CONTOUR_ITERATOR* it) override;
  // Offsets of the segment A-B on its right-hand side (y up) with the
  // widths at its ends; dir receives the direction from A' to B', other
  // (when asked) B's offset on the other side along that direction.
  void SegmentOffsets(const IPOINT& a, const IPOINT& b, int wa, int wb, IPOINT* a2, IPOINT* b2,
                      DPOINT* dir, IPOINT* other) const;
  void StartSide(const IPOINT& p0, const IPOINT& p1, int w0, int w1);
  void StepSide(const IPOINT& n, int w, CONTOUR_ITERATOR* it, bool last);
  void EndSide(CONTOUR_ITERATOR* it);
  void FlushSide(CONTOUR_ITERATOR* it);
  static int WidthAtDistance(const std::vector<std::pair<int, int>>& table, int d);

 private:
  // The outline of one straight piece with the mean width at both ends.
  int Segment(CONTOUR_ITERATOR* it, const IPOINT& p0, const IPOINT& p1, int w0, int w1);
  IPOINT current_;      // the side walk's current point
  int width_ = 0;       // its width
  IPOINT end_;          // offset end of the previous segment
  DPOINT dir_;          // direction of the previous offset segment
  IPOINT first_;        // offset start of the side
};
