/*
 * Pans the glyph view by dragging, and drags out rectangles on behalf of a parent tool. While a
 * rectangle is dragged its box is in glyph units; on release it is converted to client pixels,
 * handed to the parent and the tool finishes. The frame is drawn by inversion, so each change of
 * the box during a drag is bracketed by two DrawBox calls, the first erasing the old frame. The
 * rectangle tools at the end share this path and differ in cursor, kind and how a drag starts or
 * is abandoned.
 */
#include "glyphwindow/tools/handtool.h"

#include <algorithm>

#include "ui/cursorids.h"
#include "glyphwindow/editwnd.h"
#include "glyphwindow/viewinput.h"
#include "model/glyph.h"
#include "platform/messages.h"
#include "ui/desktop/messaging.h"
#include "ui/paint/canvas.h"

namespace {
// The right and bottom edges are excluded: in a client area 100 wide, x = 99 is inside and x = 100
// is not.
bool Inside(const GRECT& c, int x, int y) {
  return x >= c.left && x < c.right && y >= c.top && y < c.bottom;
}
}  // namespace

// ---------------------------------------------------------------------------
// HANDTOOL

HANDTOOL::HANDTOOL(CEditWnd* v, TOOL* p, int dragging) : TOOL(v, p) {
  // Doubles as the dragging flag, also for a drag made with the left button.
  ownsRightButton = dragging;
  if (view) {
    const GPOINT c = view->CursorInClient();
    lastX = c.x;
    lastY = c.y;
  }
  LoadCursor();
  RefreshCursor();
  if (dragging && view) view->Capture();
}

void HANDTOOL::LoadCursor() { UseCursor(kCursorHand); }

void HANDTOOL::LButtonDown(uint32, int x, int y) {
  if (Dragging()) return;
  if (!Inside(view->ClientRect(), x, y)) {
    Finish();
    return;
  }
  autoScrolled = 0;
  ownsRightButton = 1;
  view->Capture();
}

void HANDTOOL::MouseMove(uint32, int x, int y) {
  if (!Dragging()) return;
  ClampPoint(&x, &y);
  if (x == lastX && y == lastY) return;
  // Even steps only: a one-pixel jitter moves nothing.
  const int dx = (x - lastX) / 2 * 2, dy = (y - lastY) / 2 * 2;
  if (dx == 0 && dy == 0) return;
  // Done once, at the first real step. The edge marks are repainted before the scroll, so that
  // ScrollWindow copies pixels that are already up to date.
  if (!autoScrolled) {
    view->view.flags |= CEditWnd::kQuickPaint;
    autoScrolled = 1;
    InvalidateEdgeMarks(1);
    view->UpdateWindow();
  }
  // Advances by the step taken, not to x, so an odd pixel carries over: from 10 to 15 scrolls 4
  // and stores 14, and a later move to 16 scrolls 2 more.
  lastX += dx;
  lastY += dy;
  // The origin must move before the repaint below, or the uncovered strip would be drawn at the
  // old position.
  view->map->originX += dx;
  view->map->originY += dy;
  const GRECT c = view->ClientRect();
  const GRECT inner{c.left + 1, c.top + 1, c.right, c.bottom};
  view->ScrollWindow(dx, dy, &inner, &inner);
  view->UpdateWindow();
  view->SendToFrame(UM_RULERMARKCLEAR, dx && dy ? RULERMARK_SCROLLED
                                       : dx     ? RULERMARK_SCROLLEDX
                                                : RULERMARK_SCROLLEDY);
}

void HANDTOOL::LButtonUp(uint32, int, int) {
  if (!Dragging()) return;
  ownsRightButton = 0;
  view->ReleaseCapture();
  // Cleared before the update below, so that repaint no longer runs in quick mode. A click that
  // never scrolled skips the repaint but still finishes the tool.
  view->view.flags &= ~CEditWnd::kQuickPaint;
  if (autoScrolled) {
    InvalidateEdgeMarks(0);
    view->UpdateWindow();
  }
  autoScrolled = 0;
  Finish();
}

// ---------------------------------------------------------------------------
// BOXTOOL

BOXTOOL::BOXTOOL(CEditWnd* v, TOOL* p, const GPOINT* points, int drag) : TOOL(v, p) {
  if (points && view) {
    const SCREENMAP* map = view->map.get();
    anchor = SPOINT(int16(map->ToGlyphX(points[0].x)), int16(map->ToGlyphY(points[0].y)));
    current = SPOINT(int16(map->ToGlyphX(points[1].x)), int16(map->ToGlyphY(points[1].y)));
    box.xmin = std::min(anchor.x, current.x);
    box.xmax = std::max(anchor.x, current.x);
    box.ymin = std::min(anchor.y, current.y);
    box.ymax = std::max(anchor.y, current.y);
  }
  if (drag && view) {
    dragging = 1;
    view->Capture();
    StartAutoScroll();
  }
}

// Doesn't erase the frame: callers do that first, while the box still matches what is on screen.
void BOXTOOL::EndDrag() {
  dragging = 0;
  if (view) view->ReleaseCapture();
}

void BOXTOOL::LButtonDown(uint32, int x, int y) {
  if (dragging) return;
  if (!Inside(view->ClientRect(), x, y)) {
    Finish();
    return;
  }
  const SCREENMAP* map = view->map.get();
  anchor = current = SPOINT(int16(map->ToGlyphX(x)), int16(map->ToGlyphY(y)));
  box.xmin = box.xmax = anchor.x;
  box.ymin = box.ymax = anchor.y;
  DrawBox(nullptr);
  dragging = 1;
  view->Capture();
  StartAutoScroll();
}

void BOXTOOL::MouseMove(uint32, int x, int y) {
  if (!dragging) return;
  ClampPoint(&x, &y);
  const SCREENMAP* map = view->map.get();
  const SPOINT p(int16(map->ToGlyphX(x)), int16(map->ToGlyphY(y)));
  // Compared in glyph units, so when zoomed in, pixel moves within one unit cause no redraw.
  if (p.x == current.x && p.y == current.y) return;
  DrawBox(nullptr);
  current = p;
  box.xmin = std::min(anchor.x, current.x);
  box.xmax = std::max(anchor.x, current.x);
  box.ymin = std::min(anchor.y, current.y);
  box.ymax = std::max(anchor.y, current.y);
  DrawBox(nullptr);
  if (autoScrollAllowed && AutoScroll(x, y, 0, 1)) view->UpdateWindow();
  OnBoxChanged();
}

void BOXTOOL::LButtonUp(uint32, int, int) {
  if (!dragging) return;
  DrawBox(nullptr);
  EndDrag();
  // To client pixels: y grows downward there.
  const SCREENMAP* map = view->map.get();
  SRECT client;
  client.xmin = int16(map->ToScreenX(box.xmin));
  // The axis flips, so the glyph's ymax gives the client's ymin: if 700 maps to row 100 and 100 to
  // row 700, the result runs from 100 to 700.
  client.ymin = int16(map->ToScreenY(box.ymax));
  client.xmax = int16(map->ToScreenX(box.xmax));
  client.ymax = int16(map->ToScreenY(box.ymin));
  if (client.ymin > client.ymax) std::swap(client.ymin, client.ymax);
  if (client.xmin > client.xmax) std::swap(client.xmin, client.xmax);
  // From here the box holds pixels, and DrawBox, which expects glyph units, must not be called on
  // it.
  box = client;
  StopAutoScroll();
  ReportResult();
  Finish();
}

void BOXTOOL::ReportResult() {
  if (parent) parent->OnSubToolResult(ResultCode(), &box);
}

void BOXTOOL::DrawBox(CANVAS* canvas) {
  // An inverted x range means there is no box yet. A box of zero size is still drawn, as one
  // pixel, because of the + 1 below.
  if (!view || box.xmin > box.xmax) return;
  const SCREENMAP* map = view->map.get();
  int l = map->ToScreenX(box.xmin), r = map->ToScreenX(box.xmax);
  int t = map->ToScreenY(box.ymax), b = map->ToScreenY(box.ymin);
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  const GRECT frame{l, t, r + 1, b + 1};
  if (canvas) {
    canvas->FocusRect(frame);
    return;
  }
  CANVAS own;
  own.AttachWindow(view);
  own.FocusRect(frame);
  own.ReleaseWindow();
  view->update();
}

void BOXTOOL::Paint(CANVAS* canvas) {
  if (dragging) DrawBox(canvas);
}

int BOXTOOL::GetCoordinates(int* x, int* y, char* xText, char* yText) {
  if (!dragging) return TOOL::GetCoordinates(x, y, xText, yText);
  *x = current.x;
  *y = current.y;
  CURSORPOS pos(view->glyph, anchor, current);
  // The message carries the address of a local, so the receiver must not keep it after the call.
  view->SendToFrame(UM_TOOLSTATUS, 1, PtrParam(&pos));
  return kCoordX | kCoordY;
}

// ---------------------------------------------------------------------------
// The rectangle tools

ZOOMTOOL::ZOOMTOOL(CEditWnd* v, TOOL* p) : BOXTOOL(v, p) {
  kind = kToolZoom;
  autoScrollAllowed = 0;
  // Sampled once at creation: the tool is temporary if both keys are down then. Later only
  // releasing the space bar ends it, not releasing Ctrl.
  temporary = viewinput::KeyDown(VK_SPACE) && viewinput::KeyDown(VK_CONTROL) ? 1 : 0;
  LoadCursor();
  RefreshCursor();
}

void ZOOMTOOL::LoadCursor() { UseCursor(kCursorZoom); }

void ZOOMTOOL::KeyUp(int key, int, uint32) {
  if (!temporary || key != VK_SPACE) return;
  // The drag is dropped without ReportResult, so the parent receives no rectangle.
  if (dragging) {
    DrawBox(nullptr);
    EndDrag();
    StopAutoScroll();
  }
  Finish();
}

SELECTTOOL::SELECTTOOL(CEditWnd* v, TOOL* p, const GPOINT* points, int drag)
    : BOXTOOL(v, p, points, drag) {
  // Takes on the parent's kind, or 0 without a parent.
  kind = p ? p->kind : 0;
  LoadCursor();
  RefreshCursor();
}

void SELECTTOOL::LoadCursor() { UseCursor(kCursorMarquee); }

// With points the tool starts in mid-drag; without them it waits for a button press.
ERASERECTTOOL::ERASERECTTOOL(CEditWnd* v, TOOL* p, const GPOINT* points)
    : BOXTOOL(v, p, points, points ? 1 : 0) {
  kind = p ? p->kind : 0;
  LoadCursor();
  RefreshCursor();
}

void ERASERECTTOOL::LoadCursor() { UseCursor(kCursorEraseRect); }
