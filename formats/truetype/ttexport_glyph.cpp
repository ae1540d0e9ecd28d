// TrueType generation, one glyph: the outline sink that writes TrueType
// contours, the component records of composites, and the conversion of a
// prepared glyph of the model into a TTGLYPH.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "formats/truetype/ttexport.h"
#include "outline/segments.h"

// ---- Component records ----

void TTGLYPH::AddComponent(const TTComponent& component) {
  try {
    components.push_back(component);
  } catch (const std::bad_alloc&) {
    error = TTERR_MEMORY;
  }
}

// ---- The outline sink ----

TT_EXPORT_ITERATOR::TT_EXPORT_ITERATOR(TTGLYPH* glyph) : target(glyph) {
  // Reserved once, so ordinary contours never move the buffer.
  buffer.step = 8;
  try {
    buffer.Reserve(kReservedPoints);
  } catch (const std::bad_alloc&) {
    if (target) target->error = TTERR_MEMORY;
  }
}

TT_EXPORT_ITERATOR::~TT_EXPORT_ITERATOR() { buffer.Clear(); }

void TT_EXPORT_ITERATOR::AddPoint(int32 x, int32 y, bool onCurve) {
  TTPoint p;
  p.flags = onCurve ? TTPT_ON_CURVE : 0;
  // Coordinates keep their low 16 bits.
  p.x = static_cast<int16>(static_cast<uint16>(x));
  p.y = static_cast<int16>(static_cast<uint16>(y));
  try {
    buffer.Append(&p, 1);
  } catch (const std::bad_alloc&) {
    if (target) target->error = TTERR_MEMORY;
  }
}

void TT_EXPORT_ITERATOR::MoveTo(const IPOINT* point, int /*open*/) {
  AddPoint(point->x, point->y, true);
}

void TT_EXPORT_ITERATOR::SplineTo(const SHORTSPLINE* s, int endsOnNode) {
  // Spline points come doubled; halving truncates toward zero.
  AddPoint(s->p1.x / 2, s->p1.y / 2, false);
  if (endsOnNode) AddPoint(s->p2.x / 2, s->p2.y / 2, true);
}

void TT_EXPORT_ITERATOR::CurveTo(const CURVE* c) {
  // A cubic curve has no TrueType form; one that is still here becomes a
  // straight line to its end.
  AddPoint(c->p3.x, c->p3.y, true);
}

void TT_EXPORT_ITERATOR::Segment(const VECTOR* v) { AddPoint(v->x1, v->y1, true); }

void TT_EXPORT_ITERATOR::LineTo(const IPOINT* point) { AddPoint(point->x, point->y, true); }

void TT_EXPORT_ITERATOR::EndContour() {
  const int32 n = buffer.count;
  if (n >= 2 && target) {
    // The contour end list counts points in 16 bits.
    if (static_cast<int64>(target->PointCount()) + n > 0xFFFF || target->numberOfContours >= 0x7FFF) {
      target->error = TTERR_DATA;
    } else {
      try {
        target->AddContour(buffer.items, n);
      } catch (const std::bad_alloc&) {
        target->error = TTERR_MEMORY;
      }
    }
  }
  buffer.count = 0;
}
