// The walk that turns a glyph's outline into the point list a rasteriser
// fills: contour starts, on-curve points, quadratic control points and
// cubics, with open contours left out when the "EditNotFillOpen" option asks.
// The grey-level and the black-and-white pictures both read outlines
// through it; each writes the points in its own form.
#pragma once

#include "model/contour.h"
#include "model/geometry.h"
#include "model/viewxform.h"

// Walks the outline's nodes through the view (points of NodePointsInt at
// the slant) and calls, in outline order:
//   sink.Start(p)              a contour starts at p
//   sink.On(p)                 an on-curve point (a line's end)
//   sink.Conic(p)              a quadratic control point
//   sink.Cubic(from, c1, c2, p) a cubic from `from` to p; after a quadratic
//                              control point the cubic starts at the
//                              midpoint of that point and c1, which is
//                              given to sink.On first
// Open contours are skipped when skipOpen is set; nodes before the first
// move and nodes of other types are passed over.
template <class Sink>
void WalkOutlinePoints(const VIEWXFORM* view, const CONTOUR* outline, double slant, bool skipOpen,
                       Sink& sink) {
  const NODE* n = reinterpret_cast<const NODE*>(outline->data);
  bool skipping = false, started = false;
  int prevType = 0;
  IPOINT prev;
  for (int i = 0; i < outline->count && n; i++, n = n->Next(outline->masters)) {
    const int type = n->Type();
    IPOINT pts[16];
    if (type == nMOVE) {
      skipping = skipOpen && (n->header & nOPEN);
      if (skipping) continue;
      started = true;
      view->NodePointsInt(n, pts, outline->masters, slant);
      sink.Start(pts[0]);
      prev = pts[0];
      prevType = type;
      continue;
    }
    if (skipping || !started) continue;
    view->NodePointsInt(n, pts, outline->masters, slant);
    if (type == nLINE) {
      sink.On(pts[0]);
    } else if (type == nOFF) {
      sink.Conic(pts[0]);
    } else if (type == nCURVE) {
      if (prevType == nOFF) {
        prev = IPOINT((prev.x + pts[1].x) / 2, (prev.y + pts[1].y) / 2);
        sink.On(prev);
      }
      sink.Cubic(prev, pts[1], pts[2], pts[0]);
    } else {
      continue;
    }
    prev = pts[0];
    prevType = type;
  }
}
