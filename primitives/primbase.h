// The interface between the editor and a shape-primitive plug-in: the three
// C functions a plug-in library exports and PRIM_BASE, the abstract
// primitive the editor drives. Both sides are built separately from this one
// header, so the order of the virtual operations below is a contract: new
// operations go at the end, existing ones never move.
//
// Every operation is called through the table; the drawing resources
// (pen, handle bitmap) are the library's own.
//
// Ownership: a library creates and deletes its own primitives
// (PRIM_BuildTable / PRIM_Free); the editor only calls them. An outline
// crosses the boundary through CONTOUR::AssignFrom of the editor's own
// CONTOUR, so memory is always freed by the module that allocated it.
#pragma once

#include "model/contour.h"
#include "model/exarray.h"
#include "model/geometry.h"
#include "model/screenmap.h"

// The window a properties dialog belongs to.
class QWidget;

// The host's drawing surface as a primitive sees it: the few device-context
// operations a primitive draws with, in the host window's pixels. The host
// implements it over its own painter and lends it for one call of Draw or
// DrawHandles; the library only calls it, so no drawing code or drawing
// object crosses the boundary. Like PRIM_BASE, its operations keep their
// order.
class PRIM_DC {
 public:
  // Raster operations of BlitCell.
  enum : int { kBlitAnd = 0, kBlitOr = 1 };

  // A solid pen; colour 0x00BBGGRR (red in the low byte), width 0 or 1 for
  // one-pixel lines. It stays selected.
  virtual void SelectPen(uint32 colour, int width) = 0;
  // The hollow brush (shapes get no inside) and the copy-pen mix mode.
  virtual void SelectHollowBrush() = 0;
  virtual void SetCopyPenMix() = 0;
  // The outline of a box, right and bottom exclusive.
  virtual void Rectangle(int left, int top, int right, int bottom) = 0;
  // A line with the pen; its last pixel is left out.
  virtual void Line(int x0, int y0, int x1, int y1) = 0;
  // Part of the outline of the ellipse in the box (right and bottom
  // exclusive): counter-clockwise as it shows on the screen, from the ray
  // through the start point to the ray through the end point; the whole
  // ellipse when the two rays coincide.
  virtual void Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
                   int yEnd) = 0;
  // Combines the cell (sx, sy, w, h) of a picture of width x height 32-bit
  // B, G, R, X pixels (top-down rows, the caller's memory) with the surface
  // at (x, y): kBlitAnd or kBlitOr, pixel by pixel, the X bytes ignored.
  virtual void BlitCell(const uint32* pixels, int width, int height, int sx, int sy, int w,
                        int h, int x, int y, int operation) = 0;

 protected:
  ~PRIM_DC() = default;
};

class PRIM_BASE {
 public:
  // The library's own handle (dlopen), for its resources.
  void* module = nullptr;
  // The host's mapping between glyph units and the host window's pixels.
  SCREENMAP view{0, 0, 1.0, 1.0};
  // The outline for one master, rebuilt from the control points.
  CONTOUR outline;
  // Control points in glyph units.
  EXARRAY<IPOINT> points;
  // Held between CreateGdiObjects and DeleteGdiObjects (the library's own
  // objects; the editor never touches them).
  void* drawResources = nullptr;
  int handleCellWidth = 0;
  int handleCellHeight = 0;
  int bitmapId = -1;

  explicit PRIM_BASE(void* moduleHandle) : module(moduleHandle) {}
  PRIM_BASE(const PRIM_BASE&) = delete;
  PRIM_BASE& operator=(const PRIM_BASE&) = delete;

  // ---- The operations, in their fixed order ----
  // 0. The library deletes its primitives through this.
  virtual ~PRIM_BASE() = default;
  // 1. The display name: at most size - 2 characters and a terminating
  // zero; returns the number of characters copied.
  virtual int GetName(char* buffer, int size) = 0;
  // 2. The number of control points.
  virtual int GetPointCount() { return points.count; }
  // 3. A control point; an index past the end first extends the points with
  // (0, 0) up to it, a negative one gives (0, 0).
  virtual IPOINT GetPoint(int index) {
    if (index < 0) return IPOINT();
    return *points.At(index);
  }
  // 4. Moves the shape to a point in glyph units.
  virtual void Place(const IPOINT* at) = 0;
  // 5. Copies the host's mapping (null: kept).
  virtual void SetViewTransform(const SCREENMAP* map) {
    if (map) view = *map;
  }
  // 6. The first control point within 3 pixels of the cursor (host pixels)
  // on both axes, or -1.
  virtual int HitTest(const IPOINT* cursor) {
    for (int32 i = 0; cursor && i < points.count; i++) {
      const IPOINT p = view.ToScreen(points.items[i].x, points.items[i].y);
      const int32 dx = p.x - cursor->x, dy = p.y - cursor->y;
      if (dx >= -3 && dx <= 3 && dy >= -3 && dy <= 3) return int(i);
    }
    return -1;
  }
  // 7., 8., 10. The drawing resources and the handles belong to the
  // library's own drawing, which it supplies for every primitive.
  virtual int CreateGdiObjects() = 0;
  virtual void DrawHandles(PRIM_DC* dc) = 0;
  // 9. Draws the shape.
  virtual void Draw(PRIM_DC* dc) {}
  virtual void DeleteGdiObjects() = 0;
  // 11. Rebuilds the outline from the control points.
  virtual void BuildContour() = 0;
  // 12. Moves control point index to a position in glyph units; flags are
  // the mouse message's key flags.
  virtual void MovePoint(int index, const IPOINT* position, int flags) = 0;
  // 13. Copies the outline into the host's contour (one master) through
  // the host's own copy operation; returns the number of nodes.
  virtual int GetContour(CONTOUR* target) {
    BuildContour();
    if (target) target->AssignFrom(&outline);
    return int(outline.count);
  }
  // 14. The shape's box in host pixels.
  virtual void GetBounds(IRECT* result) {}
  // 15. Runs the properties dialog; nonzero when something changed.
  virtual int EditProperties(QWidget* parent) { return 0; }
  // 16. Whether there is a properties dialog.
  virtual int HasProperties() { return 0; }
};

// The library's exports (C linkage, looked up by these names).
extern "C" {
using PRIM_BUILDTABLE = int (*)();
using PRIM_GETPRIMITIVE = PRIM_BASE* (*)(int index);
using PRIM_FREE = void (*)();
}
#define PRIM_BUILDTABLE_NAME "PRIM_BuildTable"
#define PRIM_GETPRIMITIVE_NAME "PRIM_GetPrimitive"
#define PRIM_FREE_NAME "PRIM_Free"
