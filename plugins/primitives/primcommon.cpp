/*
 * Manages the drawing resources of a primitive and uses them to draw its handles and prepare the
 * pen for its shape. CreateGdiObjects() must come first: until then, or after DeleteGdiObjects(),
 * SelectDrawing() and DrawHandles() do nothing. Handles and bounds both walk the control points
 * through ScreenPoint(), so they follow the current view.
 */
#include "plugins/primitives/primcommon.h"

#include <algorithm>
#include <new>

#include "plugins/primitives/primstrings.h"

PRIM_COMMON::PRIM_COMMON(void* module, uint32 nameId) : PRIM_BASE(module), nameId_(nameId) {
  bitmapId = IDB_PRIM_HANDLES;
  outline.Init(1);
}

int PRIM_COMMON::GetName(char* buffer, int size) { return CopyPrimString(nameId_, buffer, size); }

PRIM_COMMON::~PRIM_COMMON() { DeleteGdiObjects(); }

int PRIM_COMMON::CreateGdiObjects() {
  // A second call keeps what the first made.
  if (!drawResources) {
    // No exception may reach the host: without memory nothing is drawn.
    RESOURCES* r = new (std::nothrow) RESOURCES;
    if (r) {
      r->bitmap = LoadPrimBitmap(bitmapId);
      // The bitmap stacks three rows of square cells, so 21 pixels of height give 7 for both
      // sides.
      handleCellWidth = handleCellHeight = r->bitmap.height / 3;
    }
    drawResources = r;
  }
  return 0;
}

// May be called repeatedly, as the destructor does after a host's own call: the pointer is reset
// and deleting null does nothing.
void PRIM_COMMON::DeleteGdiObjects() {
  delete Resources();
  drawResources = nullptr;
}

bool PRIM_COMMON::SelectDrawing(PRIM_DC* dc) const {
  const RESOURCES* r = Resources();
  if (!dc || !r) return false;
  dc->SelectPen(r->penColour, r->penWidth);
  dc->SelectHollowBrush();
  dc->SetCopyPenMix();
  return true;
}

void PRIM_COMMON::DrawHandles(PRIM_DC* dc) {
  const RESOURCES* r = Resources();
  if (!dc || !r) return;
  dc->SelectPen(r->penColour, r->penWidth);
  const PRIM_BITMAP& b = r->bitmap;
  const int w = handleCellWidth, h = handleCellHeight;
  if (!b.pixels || w <= 0 || h <= 0) return;
  for (int32 i = 0; i < points.count; i++) {
    const IPOINT p = ScreenPoint(i);
    // A 7-pixel cell starts 3 pixels before the point, so a point at 100 covers 97 to 103.
    const int x = p.x - w / 2, y = p.y - h / 2;
    const int column = i == 0 ? 1 : 0;
    dc->BlitCell(b.pixels, b.width, b.height, column * w, h, w, h, x, y, PRIM_DC::kBlitAnd);
    dc->BlitCell(b.pixels, b.width, b.height, column * w, 0, w, h, x, y, PRIM_DC::kBlitOr);
  }
}

void PRIM_COMMON::GetBounds(IRECT* result) {
  if (!result) return;
  result->SetEmpty();
  for (int32 i = 0; i < points.count; i++) {
    const IPOINT p = ScreenPoint(i);
    result->xmin = std::min(result->xmin, p.x);
    result->ymin = std::min(result->ymin, p.y);
    result->xmax = std::max(result->xmax, p.x);
    result->ymax = std::max(result->ymax, p.y);
  }
}
