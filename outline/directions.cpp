// Contour directions by nesting depth.
#include "outline/directions.h"

#include <cstdlib>
#include <vector>

#include "model/contour.h"
#include "model/glyph.h"
#include "outline/flatten.h"
#include "render/viewxform.h"

bool PixelInPolygon(const IPOINT* points, int n, int32 x, int32 y) {
  if (!points || n < 3) return false;
  const double px = x + 0.5, py = y + 0.5;
  bool inside = false;
  for (int i = 0, j = n - 1; i < n; j = i++) {
    const double xi = points[i].x, yi = points[i].y, xj = points[j].x, yj = points[j].y;
    if ((yi > py) != (yj > py)) {
      const double cx = xi + (py - yi) * (xj - xi) / (yj - yi);
      if (px < cx) inside = !inside;
    }
  }
  return inside;
}

namespace {

struct CONTOUR_WORK {
  int first = 0;       // its points in the flattened array
  int end = 0;         // one past its last point
  int moveNode = 0;    // index of its move node
  bool open = false;
  int current = 0;     // 1 clockwise
  int wanted = 0;
};

}  // namespace

void GLYPH::FixContourDirections(GLYPH* glyph, int clockwise) {
  if (!glyph || glyph->count <= 0) return;
  clockwise = clockwise ? 1 : 0;
  VIEWXFORM view;  // master 0, font units
  view.master = 0;
  EXARRAY<int32> moves;
  IPOINT* pts = nullptr;
  int32* counts = nullptr;
  POLYGONIZER poly(glyph, &view, nullptr, nullptr, 0.0, 0, nullptr, nullptr);
  poly.moveNodes = &moves;
  const int n = poly.Build(&pts, &counts);
  if (n < 0) {
    // Nothing to flatten: the whole outline is judged.
    if (glyph->IsOutlineClockwise(0) != clockwise) glyph->ReverseAll();
    return;
  }
  const int polygons = counts ? n : 1;
  std::vector<CONTOUR_WORK> work(static_cast<size_t>(polygons));
  int at = 0;
  for (int i = 0; i < polygons; ++i) {
    CONTOUR_WORK& w = work[size_t(i)];
    w.first = at;
    w.end = at + (counts ? counts[i] : n);
    at = w.end;
    // Each polygon keeps its own contour: contours that gave no polygon are
    // not among the polygons.
    w.moveNode = i < moves.count ? moves.items[i] : 0;
    w.open = (glyph->GetNode(w.moveNode)->header & nOPEN) != 0;
    double sum = 0.0;
    for (int k = w.first + 1; k < w.end; ++k)
      sum += double(pts[k - 1].x) * pts[k].y - double(pts[k - 1].y) * pts[k].x;
    w.current = sum < 0 ? 1 : 0;
    w.wanted = clockwise;
  }
  for (int i = 0; i < polygons; ++i) {
    const CONTOUR_WORK& outer = work[size_t(i)];
    for (int j = 0; j < polygons; ++j) {
      if (i == j) continue;
      CONTOUR_WORK& inner = work[size_t(j)];
      const IPOINT& a = pts[inner.first];
      const IPOINT& b = pts[inner.first + (inner.end - inner.first) / 2];
      const IPOINT* poly_i = pts + outer.first;
      const int len = outer.end - outer.first;
      if (PixelInPolygon(poly_i, len, a.x, a.y) && PixelInPolygon(poly_i, len, b.x, b.y))
        inner.wanted ^= 1;
    }
  }
  int shift = 0;
  for (const CONTOUR_WORK& w : work) {
    if (w.open || w.wanted == w.current) continue;
    shift += glyph->ReverseContour(w.moveNode + shift);
  }
  std::free(pts);
  std::free(counts);
}
