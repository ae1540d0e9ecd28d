// Outline flattening to polygons.
#include "outline/flatten.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "model/contour.h"
#include "model/options.h"
#include "model/segments.h"
#include "model/viewxform.h"

namespace {

// Build makes one pass over the nodes: MapNode turns each into integer points, Curve and the
// spline lambda turn the curved parts into points, and Append stores them in one growing buffer.
// The lambda closeContour ends a polygon, notes its point count or takes a lone point back.
// Off-curve points are held in a run until the next node tells where their quadratic ends. The
// counters pointCount and contourPointCount are shared by these steps and must move together.
inline bool Same(const IPOINT& a, const IPOINT& b) { return a.x == b.x && a.y == b.y; }
inline IPOINT R(double x, double y) { return IPOINT(RoundInt(x), RoundInt(y)); }

// Recursive subdivision ends at this depth whatever the tolerance says
// (2^16 pieces per curve at most).
constexpr int kMaxDepth = 16;

// Resizes block to count points; false (block untouched) without memory.
bool Resize(HEAPARRAY<IPOINT>& block, size_t count) {
  return ReallocBlock(block, sizeof(IPOINT) * count);
}

}  // namespace

POLYGONIZER::POLYGONIZER(const CONTOUR* outline, const VIEWXFORM* v, const IRECT* clipBox,
                         int* totalOut, double slantValue, int flagBits,
                         POLYGON_VISIBILITY callback, void* userValue)
    : glyph(outline),
      view(v),
      clip(clipBox),
      total(totalOut),
      slant(slantValue),
      flags(static_cast<uint16>(flagBits)),
      visible(callback),
      user(userValue) {}

POLYGONIZER::~POLYGONIZER() = default;

// A false result means that the point was dropped and both counters stand as they were, so contour
// counts still match the stored points. Capacity doubles up to the hard limit: 100000 grows to
// 3200000 in five steps, and the sixth is cut to 4194304.
bool POLYGONIZER::Append(const IPOINT& p) {
  if (pointCount >= capacity_) {
    if (capacity_ >= kHardMaxPoints) return false;
    int32 want = capacity_ * 2;
    if (want > kHardMaxPoints) want = kHardMaxPoints;
    if (!Resize(points, size_t(want))) return false;
    capacity_ = want;
  }
  points[pointCount++] = p;
  ++contourPointCount;
  return true;
}

// The point at index 0 is the node's end point, with curve controls behind it. Without a view the
// slant shears x by height: slant 0.2 at y 700 moves x by 140.
int POLYGONIZER::MapNode(const NODE* node, IPOINT* out) const {
  if (view) return view->NodePointsInt(node, out, glyph->masters, slant);
  const int n = node->PointCount();
  for (int j = 0; j < n && j < 3; ++j) {
    const SPOINT& s = node->Point(j, 0, glyph->masters);
    out[j] = IPOINT(s.x + (slant != 0 ? RoundInt(slant * s.y) : 0), s.y);
  }
  return n;
}

// Halves the curve at its middle until that middle lies less than one unit from the middle of the
// chord. Just the end point of a finished piece is stored, as its start is in the list already.
// With controls (0,0), (0,40), (100,40), (100,0) the curve's middle is (50,30), the chord's
// (50,0), so the distance 30 splits it.
void POLYGONIZER::Subdivide(const IPOINT& p0, const IPOINT& p1, const IPOINT& p2, const IPOINT& p3,
                            int depth) {
  const double m01x = (p0.x + double(p1.x)) / 2, m01y = (p0.y + double(p1.y)) / 2;
  const double m12x = (p1.x + double(p2.x)) / 2, m12y = (p1.y + double(p2.y)) / 2;
  const double m23x = (p2.x + double(p3.x)) / 2, m23y = (p2.y + double(p3.y)) / 2;
  const double m012x = (m01x + m12x) / 2, m012y = (m01y + m12y) / 2;
  const double m123x = (m12x + m23x) / 2, m123y = (m12y + m23y) / 2;
  const double mx = (m012x + m123x) / 2, my = (m012y + m123y) / 2;
  const double ex = (p0.x + double(p3.x)) / 2, ey = (p0.y + double(p3.y)) / 2;
  if (depth < kMaxDepth && std::hypot(mx - ex, my - ey) >= 1.0) {
    // Both halves get the same rounded middle, which keeps them joined.
    const IPOINT m = R(mx, my);
    Subdivide(p0, R(m01x, m01y), R(m012x, m012y), m, depth + 1);
    Subdivide(m, R(m123x, m123y), R(m23x, m23y), p3, depth + 1);
  } else {
    Append(p3);
  }
}

// A Bezier curve stays inside the box of its four control points, so that box is enough to rule
// the curve out without flattening it.
void POLYGONIZER::Curve(const IPOINT& p0, const IPOINT& p1, const IPOINT& p2, const IPOINT& p3) {
  IRECT box;
  box.Set(p0.x, p0.y, p3.x, p3.y);
  for (const IPOINT* p : {&p1, &p2}) {
    if (p->x < box.xmin) box.xmin = p->x;
    if (p->x > box.xmax) box.xmax = p->x;
    if (p->y < box.ymin) box.ymin = p->y;
    if (p->y > box.ymax) box.ymax = p->y;
  }
  box.xmin -= 1, box.ymin -= 1, box.xmax += 1, box.ymax += 1;
  if (clip) {
    if (box.xmax < clip->xmin || box.xmin > clip->xmax || box.ymax < clip->ymin ||
        box.ymin > clip->ymax) {
      // The end point is stored even for a curve out of view, so that the polygon goes on from the
      // right place.
      Append(p3);
      return;
    }
  }
  if (visible && !visible(&box, user)) {
    Append(p3);
    return;
  }
  if (flags & kSubdivide) {
    Subdivide(p0, p1, p2, p3, 0);
    return;
  }
  IPOINT pts[kMaxFlattenSteps + 1];
  const int n = CURVE(p0, p1, p2, p3).Flatten(pts, 30);
  // The last flattened point is replaced by p3 itself, so the piece ends exactly on the node.
  for (int i = 0; i + 1 < n; ++i) Append(pts[i]);
  Append(p3);
}

int POLYGONIZER::Build(HEAPARRAY<IPOINT>* out, HEAPARRAY<int32>* counts) {
  if (out) out->reset();
  if (counts) counts->reset();
  if (!glyph || glyph->count <= 0) return -1;
  points.reset();
  // Room for 40 points a node, between 16 and kMaxPoints: 10 nodes get 400, 3000 nodes get 100000
  // instead of 120000. Append enlarges it when needed.
  int64 cap = int64(glyph->count) * 40;
  if (cap > kMaxPoints) cap = kMaxPoints;
  if (cap < 16) cap = 16;
  points.reset(static_cast<IPOINT*>(std::calloc(size_t(cap), sizeof(IPOINT))));
  if (!points) return -1;
  capacity_ = static_cast<int32>(cap);
  HEAPARRAY<int32> perContour(static_cast<int32*>(std::calloc(kMaxContours, sizeof(int32))));
  if (!perContour) {
    points.reset();
    return -1;
  }
  if (moveNodes) moveNodes->Clear();

  const bool notFillOpen = g_options ? g_options->EditNotFillOpen != 0 : true;
  pointCount = 0;
  contourPointCount = 0;
  int contours = 0;
  IPOINT prev(0, 0), start(0, 0);
  bool started = false, closed = false, run = false;
  int32 moveIndex = -1;
  IPOINT runStart, control;

  // From (0,0) over control (30,60) to (90,0) the cubic controls become (20,40) and (50,40).
  auto spline = [&](const IPOINT& s, const IPOINT& c, const IPOINT& e) {
    // The quadratic as a cubic, with integer division per coordinate.
    Curve(s, IPOINT((s.x + 2 * c.x) / 3, (s.y + 2 * c.y) / 3), IPOINT((e.x + 2 * c.x) / 3, (e.y + 2 * c.y) / 3),
          e);
  };
  auto closeContour = [&]() {
    if (!started) return;
    if (contourPointCount < 2) {
      pointCount -= contourPointCount;  // a lone point is taken back
    } else {
      // A run still waiting for its end is closed onto the start point. Otherwise a closed contour
      // repeats its start, unless the last node lies there already.
      if (run) spline(runStart, control, start);
      else if (closed && !Same(prev, start)) Append(start);
      perContour[contours++] = contourPointCount;
      if (moveNodes) moveNodes->Append(&moveIndex, 1);
    }
    run = false;
    started = false;
    contourPointCount = 0;
  };

  const int M = glyph->masters;
  const NODE* node = nullptr;
  bool skipping = false;
  // The limit is one below kMaxContours because the closeContour after the loop may still add a
  // contour, which then takes the last slot of perContour.
  for (int i = 0; i < glyph->count && contours < kMaxContours - 1; ++i) {
    node = i == 0 ? glyph->GetNode(0) : node->Next(M);
    if (!node) break;
    const int type = node->Type();
    // Leaving here keeps prev at the last node that had a point.
    if (node->PointCount() == 0) continue;
    if (skipping && type != nMOVE) continue;
    IPOINT p[16];
    MapNode(node, p);
    switch (type) {
      case nMOVE: {
        // Must come first: it still needs the start, prev and moveIndex of the contour that ends.
        closeContour();
        const bool open = (node->header & nOPEN) != 0;
        skipping = notFillOpen && (((flags & kSkipOpen) && open) || ((flags & kSkipClosed) && !open));
        if (skipping) break;
        started = true;
        closed = !open;
        start = p[0];
        moveIndex = i;
        contourPointCount = 0;
        Append(start);
        break;
      }
      case nLINE:
        if (!started) break;
        if (run) {
          // After off-curve points a line node gives the end of the waiting quadratic, not a
          // straight line.
          spline(runStart, control, p[0]);
          run = false;
        } else if (!Same(p[0], prev)) {
          Append(p[0]);
        }
        break;
      case nCURVE:
        if (!started) break;
        if (run) {  // a run cut short by a curve ends at its last control
          spline(runStart, control, control);
          run = false;
        }
        // When a run was cut short, prev is its last control, the very point where the spline
        // above ended.
        Curve(prev, p[1], p[2], p[0]);
        break;
      case nOFF:
        if (!started) break;
        if (!run) {
          runStart = prev;
          run = true;
        } else {
          // Two off-curve points in a row imply an on-curve point halfway: (0,100) and (100,100)
          // give (50,100). It ends one quadratic and starts the next.
          const IPOINT mid = R((control.x + double(p[0].x)) / 2, (control.y + double(p[0].y)) / 2);
          spline(runStart, control, mid);
          runStart = mid;
        }
        control = p[0];
        break;
      default:
        break;
    }
    prev = p[0];
  }
  // No move node follows the last contour, so it is closed here.
  closeContour();

  if (pointCount == 0 || contours == 0) {
    points.reset();
    if (total) *total = 0;
    return -1;
  }
  Resize(points, size_t(pointCount));  // a failed shrink keeps the larger block
  if (total) *total = pointCount;
  int result;
  // The result has two meanings, told apart by whether *counts is filled; a caller that passes no
  // counts cannot distinguish them.
  if (contours > 1) {
    result = contours;
    if (counts) *counts = std::move(perContour);
  } else {
    result = pointCount;
  }
  if (out) *out = std::move(points);
  return result;
}
