// The painting mode's flat brush: a straight nib of fixed direction drawn
// along a path, its half-length following each point's value. The outline
// goes to an iterator, normally a SIMPLE_ITERATOR on the painted glyph.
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
