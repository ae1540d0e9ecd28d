/*
 * Erases nodes with a brush or inside a dragged rectangle, and lets Ctrl switch between the two in
 * mid-drag. A press announces the change before the first node goes, and the release reports it
 * after the last. The rectangle is kept in glyph units and drawn by toggling: drawing the same box
 * twice removes it, so SetRectMode, MouseMove and LButtonUp must keep their draws in pairs.
 * ownsRightButton serves as the dragging flag.
 */
#include "glyphwindow/tools/erasetool.h"

#include <algorithm>

#include "ui/cursorids.h"
#include "glyphwindow/editwnd.h"
#include "glyphwindow/viewinput.h"
#include "model/glyph.h"
#include "platform/messages.h"
#include "ui/desktop/messaging.h"
#include "ui/paint/canvas.h"
#include "glyphwindow/tools/edittool.h"
#include "glyphwindow/tools/objtoolutil.h"
#include "glyphwindow/tools/toolundo.h"

namespace {
// Pixel positions can leave the 16-bit range when zoomed in; 40000 becomes 32767 instead of
// wrapping.
int16 Clamp16(int v) { return int16(std::clamp(v, -32768, 32767)); }
}  // namespace

ERASETOOL::ERASETOOL(CEditWnd* v, TOOL* p) : TOOL(v, p) {
  if (view) view->SendToFrame(UM_PROPERTIES, 0, PtrParam(view));
  LoadCursor();
  RefreshCursor();
  rectMode = 0;
  StartAutoScroll();
}

void ERASETOOL::LoadCursor() {
  UseCursor(kCursorErase);
  rectCursor_ = ToolCursor(kCursorEraseRect);
}

void ERASETOOL::SetCursor() {
  if (view) view->setCursor(rectMode ? rectCursor_ : cursor);
}

void ERASETOOL::DrawEraseRect(CANVAS* canvas) {
  if (!view) return;
  const IPOINT a = view->map->ToScreen(rect.xmin, rect.ymin);
  const IPOINT b = view->map->ToScreen(rect.xmax, rect.ymax);
  // The corners are sorted because the view may flip an axis, which swaps top and bottom.
  const GRECT box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  objtool::OnViewCanvas(view, canvas, [&](CANVAS* cv, const GRECT&) { cv->FocusRect(box); });
}

void ERASETOOL::SetRectMode(int on) {
  // Each real change toggles the box, showing it on entry and removing it on exit. A repeated call
  // must not draw, and `rect` must be set before switching on.
  if (rectMode == on) return;
  rectMode = on;
  DrawEraseRect(nullptr);
  SetCursor();
}

void ERASETOOL::LButtonDown(uint32 flags, int x, int y) {
  if (!view || !view->HasGlyph()) return;
  ownsRightButton = 1;
  view->Capture();
  view->SendToMain(UM_GLYPHCHANGING, WParam(view->glyphIndex), UNDOKIND_ERASE);
  // Between gestures the mode only told the cursor: no rectangle is shown.
  rectMode = 0;
  if (flags & MK_CONTROL) {
    anchor = current = view->map->ToGlyph(x, y);
    rect.xmin = rect.xmax = anchor.x;
    rect.ymin = rect.ymax = anchor.y;
    SetRectMode(1);
  } else {
    EDITTOOL::EraseAround(view, x, y);
  }
  SetCursor();
}

void ERASETOOL::MouseMove(uint32 flags, int x, int y) {
  if (!view) return;
  const bool ctrl = (flags & MK_CONTROL) != 0;
  if (!Dragging()) {
    rectMode = ctrl ? 1 : 0;
    SetCursor();
    return;
  }
  if (!view->HasGlyph()) return;
  ClampPoint(&x, &y);
  const IPOINT p = view->map->ToGlyph(x, y);
  if (ctrl && !rectMode) {
    // Ctrl pressed during the drag: a rectangle from here.
    anchor = current = p;
    rect.xmin = rect.xmax = p.x;
    rect.ymin = rect.ymax = p.y;
    SetRectMode(1);
  } else if (ctrl) {
    if (p.x != current.x || p.y != current.y) {
      // Removes the old box, so it has to come before `rect` changes.
      DrawEraseRect(nullptr);
      current = p;
      rect.xmin = std::min(anchor.x, current.x);
      rect.xmax = std::max(anchor.x, current.x);
      rect.ymin = std::min(anchor.y, current.y);
      rect.ymax = std::max(anchor.y, current.y);
      DrawEraseRect(nullptr);
    }
  } else {
    // Ctrl released: the rectangle goes unused, the brush erases again.
    if (rectMode) SetRectMode(0);
    EDITTOOL::EraseAround(view, x, y);
  }
  AutoScroll(x, y, 0, 1);
}

void ERASETOOL::LButtonUp(uint32, int, int) {
  if (!Dragging()) return;
  view->ReleaseCapture();
  ownsRightButton = 0;
  StopAutoScroll();
  if (rectMode && view->HasGlyph()) {
    DrawEraseRect(nullptr);
    // DeleteNodesInRect gets its box in view pixels, so the glyph-unit rectangle is converted
    // first.
    const IPOINT a = view->map->ToScreen(rect.xmin, rect.ymin);
    const IPOINT b = view->map->ToScreen(rect.xmax, rect.ymax);
    SRECT box;
    box.xmin = Clamp16(std::min(a.x, b.x));
    box.xmax = Clamp16(std::max(a.x, b.x));
    box.ymin = Clamp16(std::min(a.y, b.y));
    box.ymax = Clamp16(std::max(a.y, b.y));
    VIEWXFORM* v = &view->view;
    const GRECT c = view->ClientRect();
    // The transform is matched to the present client area before the deletion uses it.
    v->viewRect.xmin = c.left;
    v->viewRect.ymin = c.top;
    v->viewRect.xmax = c.right;
    v->viewRect.ymax = c.bottom;
    v->ResetBounds();
    GLYPH* g = view->glyph;
    g->DeleteNodesInRect(v, &box);
    toolundo::ClearFindings(g);
    // The active node may be among those just deleted.
    g->ResetActiveNode();
    view->InvalidateBounds();
  }
  // Set directly, since the box is already gone and SetRectMode(0) would draw it again.
  rectMode = 0;
  SetCursor();
  if (view->HasGlyph()) view->SendToMain(UM_GLYPHCHANGED, WParam(view->glyphIndex), PtrParam(view));
}

void ERASETOOL::Paint(CANVAS* canvas) {
  if (Dragging() && rectMode) DrawEraseRect(canvas);
}
