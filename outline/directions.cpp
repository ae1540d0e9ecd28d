// Contour directions by nesting depth.
#include "outline/directions.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "model/contour.h"
#include "model/glyph.h"
#include "model/viewxform.h"
#include "outline/cleanup.h"
#include "outline/contourorder.h"
#include "outline/flatten.h"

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
  int32 left = 0, bottom = 0, right = -1, top = -1;  // box of its points
  int moveNode = 0;    // index of its move node
  bool open = false;
  int current = 0;     // 1 clockwise
  int wanted = 0;
};

// How far a point of a nested contour may lie outside its container's
// flattened polygon: the container's chords cut inside its curves, so a
// contour that touches it from within pokes out by the flattening error.
constexpr double kNestSlack = 2.0;

double DistanceSquared(const IPOINT& p, const IPOINT& a, const IPOINT& b) {
  const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
  const double len = dx * dx + dy * dy;
  double t = len > 0 ? ((double(p.x) - a.x) * dx + (double(p.y) - a.y) * dy) / len : 0.0;
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
  return ex * ex + ey * ey;
}

// Inside the polygon by the even-odd rule, or on or next to its outline.
bool InsideOrOn(const IPOINT* poly, int n, const IPOINT& p) {
  bool inside = false;
  for (int i = 0, j = n - 1; i < n; j = i++) {
    const double xi = poly[i].x, yi = poly[i].y, xj = poly[j].x, yj = poly[j].y;
    if ((yi > p.y) != (yj > p.y)) {
      const double cx = xi + (p.y - yi) * (xj - xi) / (yj - yi);
      if (p.x < cx) inside = !inside;
    }
  }
  if (inside) return true;
  for (int i = 0, j = n - 1; i < n; j = i++)
    if (DistanceSquared(p, poly[j], poly[i]) <= kNestSlack * kNestSlack) return true;
  return false;
}

// A contour lies inside another when all of it does. One that merely
// overlaps another (two strokes of an accent drawn the same way, both
// filled) is not nested in it, whatever its first points are.
bool Nested(const IPOINT* pts, const CONTOUR_WORK& inner, const CONTOUR_WORK& outer) {
  const int len = outer.end - outer.first;
  if (len < 3 || inner.end <= inner.first) return false;
  const int32 slack = int32(kNestSlack);
  if (inner.left < outer.left - slack || inner.right > outer.right + slack ||
      inner.bottom < outer.bottom - slack || inner.top > outer.top + slack)
    return false;
  for (int k = inner.first; k < inner.end; ++k)
    if (!InsideOrOn(pts + outer.first, len, pts[k])) return false;
  return true;
}

}  // namespace

void FixContourDirections(GLYPH* glyph, int clockwise) {
  if (!glyph || glyph->count <= 0) return;
  clockwise = clockwise ? 1 : 0;
  VIEWXFORM view;  // master 0, font units
  view.master = 0;
  EXARRAY<int32> moves;
  HEAPARRAY<IPOINT> pts;
  HEAPARRAY<int32> counts;
  POLYGONIZER poly(glyph, &view, nullptr, nullptr, 0.0, 0, nullptr, nullptr);
  poly.moveNodes = &moves;
  const int n = poly.Build(&pts, &counts);
  if (n < 0) {
    // Nothing to flatten: the whole outline is judged.
    if (IsOutlineClockwise(glyph, 0) != clockwise) glyph->ReverseAll();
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
    for (int k = w.first; k < w.end; ++k) {
      const IPOINT& p = pts[k];
      if (k == w.first) {
        w.left = w.right = p.x, w.bottom = w.top = p.y;
      } else {
        w.left = std::min(w.left, p.x), w.right = std::max(w.right, p.x);
        w.bottom = std::min(w.bottom, p.y), w.top = std::max(w.top, p.y);
      }
    }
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
      if (Nested(pts.get(), inner, outer)) inner.wanted ^= 1;
    }
  }
  int shift = 0;
  for (const CONTOUR_WORK& w : work) {
    if (w.open || w.wanted == w.current) continue;
    shift += ReverseContour(glyph, w.moveNode + shift);
  }
}
