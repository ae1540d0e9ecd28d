/*
 * Each tool lives for one mouse drag: the dragging flag gates the handlers, the capture keeps
 * pointer moves coming, and the release reports to the parent tool and then finishes. The line's
 * position is kept in font units and mapped to the screen at each draw, so it stays with the glyph
 * when the view scrolls. Since drawing inverts, every change of position must sit between two
 * DrawLine calls, the first with the old values and the second with the new.
 */
#include "glyphwindow/tools/linetool.h"

#include <algorithm>

#include "ui/cursorids.h"
#include "glyphwindow/editwnd.h"
#include "glyphwindow/viewinput.h"
#include "model/glyph.h"
#include "platform/messages.h"
#include "ui/desktop/messaging.h"
#include "ui/paint/canvas.h"
#include "ui/paint/paint_resources.h"

namespace {

// The right and bottom edges count as outside: with left 0 and right 100, x may run from 0 to 99.
bool Inside(const GRECT& c, int x, int y) {
  return x >= c.left && x < c.right && y >= c.top && y < c.bottom;
}

// Keeps a coordinate within 16 bits before it goes into an SPOINT; a plain cast would wrap 40000
// to -25536.
int16 Clamp16(int v) { return int16(std::clamp(v, -32768, 32767)); }

// Runs draw on the given canvas, or on one attached to the view for the
// call, clipped to the client area without its first row and column (the
// frame line).
template <typename F>
void OnViewCanvas(CEditWnd* view, CANVAS* canvas, F draw) {
  const GRECT c = view->ClientRect();
  CANVAS own;
  CANVAS* cv = canvas;
  if (!cv) {
    own.AttachWindow(view);
    cv = &own;
  }
  // The save and restore pair keeps the clip, pen and raster operation set for the line from
  // leaking into the caller's canvas during a Paint.
  cv->SaveDC();
  if (cv->target) cv->target->IntersectClipRect(c.left + 1, c.top + 1, c.right, c.bottom);
  draw(cv, c);
  cv->RestoreDC();
  if (!canvas) {
    own.ReleaseWindow();
    view->update();
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// LINETOOL

LINETOOL::LINETOOL(CEditWnd* v, TOOL* p, int cursorId, const SPOINT* s, int drag)
    : TOOL(v, p), cursorResource_(cursorId) {
  if (view) view->SendToFrame(UM_PROPERTIES, 0, PtrParam(view));
  if (s) start = *s;
  end = start;
  dragging = drag;
  LoadCursor();
  RefreshCursor();
  if (dragging && view) {
    view->Capture();
    StartAutoScroll();
  }
}

void LINETOOL::LoadCursor() { UseCursor(cursorResource_); }

void LINETOOL::LButtonDown(uint32, int x, int y) {
  if (dragging) return;
  // A press outside the client area ends the tool without reporting a line.
  if (!Inside(view->ClientRect(), x, y)) {
    Finish();
    return;
  }
  start = end = SPOINT(Clamp16(view->map->ToGlyphX(x)), Clamp16(view->map->ToGlyphY(y)));
  DrawLine(nullptr);
  dragging = 1;
  view->Capture();
  StartAutoScroll();
}

void LINETOOL::MouseMove(uint32 flags, int x, int y) {
  if (!dragging) return;
  ClampPoint(&x, &y);
  SPOINT p(Clamp16(view->map->ToGlyphX(x)), Clamp16(view->map->ToGlyphY(y)));
  // Shift limits the direction from the start point to steps of 45 degrees, or of 90 with Ctrl
  // held too. This comes before the comparison below, so moves that give the same constrained end
  // cause no redraw.
  if (flags & MK_SHIFT)
    ConstrainDirection(&p, start, p, (flags & MK_CONTROL) ? 1.5707963267946 : 0.7853981633973);
  if (p.x == end.x && p.y == end.y) return;
  // Must run before end changes: it erases the old line by inverting it again, and with the new
  // end it would leave the old line on screen.
  DrawLine(nullptr);
  end = p;
  DrawLine(nullptr);
  if (autoScrollAllowed && AutoScroll(x, y, 0, 1)) view->UpdateWindow();
}

void LINETOOL::LButtonUp(uint32, int, int) {
  if (!dragging) return;
  // The release position is not read, so the reported end is the one the last MouseMove stored,
  // with any Shift constraint already applied.
  DrawLine(nullptr);
  dragging = 0;
  view->ReleaseCapture();
  StopAutoScroll();
  ReportResult();
  Finish();
}

void LINETOOL::Paint(CANVAS* canvas) {
  if (dragging) DrawLine(canvas);
}

void LINETOOL::DrawLine(CANVAS* canvas) {
  if (!view || !g_paintResources) return;
  IPOINT a, b;
  view->view.MapPointInt(&a, start.x, start.y);
  view->view.MapPointInt(&b, end.x, end.y);
  OnViewCanvas(view, canvas, [&](CANVAS* cv, const GRECT&) {
    cv->SelectPen(g_paintResources->Pen(PAINT_RESOURCES::kPenBlack));
    cv->SetROP2(R2_NOTXORPEN);
    cv->MoveTo(a.x, a.y);
    cv->LineTo(b.x, b.y);
  });
}

void LINETOOL::ReportResult() {
  // The record lives on the stack, so the parent must take what it needs from it during the call.
  LINERESULT r;
  r.x0 = start.x;
  r.y0 = start.y;
  r.x1 = end.x;
  r.y1 = end.y;
  if (parent) parent->OnSubToolResult(kResultKnifeLine, &r);
}

int LINETOOL::GetCoordinates(int* x, int* y, char* xText, char* yText) {
  if (!dragging) return TOOL::GetCoordinates(x, y, xText, yText);
  *x = end.x;
  *y = end.y;
  CURSORPOS pos(view->glyph, start, end);
  view->SendToFrame(UM_TOOLSTATUS, 1, PtrParam(&pos));
  return kCoordX | kCoordY;
}

// ---------------------------------------------------------------------------
// HLINETOOL

HLINETOOL::HLINETOOL(CEditWnd* v, TOOL* p, int lineY, int penIndex, int lineCode, int lineFlags,
                     int refY)
    : TOOL(v, p), y(lineY), pen(penIndex), code(lineCode), flags(lineFlags), referenceY(refY) {
  LoadCursor();
  RefreshCursor();
  dragging = 1;
  // The drag starts with construction, so the line is drawn here to give the first move something
  // to erase.
  DrawLine(nullptr);
  if (view) {
    view->Capture();
    StartAutoScroll();
  }
}

void HLINETOOL::LoadCursor() { UseCursor(kCursorHorizontal); }

int HLINETOOL::SnapPosition(int value, const SPOINT* viewPoint) { return SnapY(value, 0, viewPoint); }

void HLINETOOL::MouseMove(uint32, int x, int py) {
  if (!dragging) return;
  ClampPoint(&x, &py);
  const SPOINT at(Clamp16(x), Clamp16(py));
  // The comparison uses the snapped value, so pointer moves that snap to the same y leave the line
  // alone.
  const int v = SnapPosition(view->map->ToGlyphY(py), &at);
  if (v != y) {
    DrawLine(nullptr);
    y = v;
    DrawLine(nullptr);
  }
  if (autoScrollAllowed && AutoScroll(x, py, 0, 1)) view->UpdateWindow();
}

void HLINETOOL::LButtonUp(uint32, int, int) {
  if (!dragging) return;
  // Erased before the node search below can change y, because both the line and its number are
  // drawn from y.
  DrawLine(nullptr);
  dragging = 0;
  view->ReleaseCapture();
  // A line dropped on a node's screen row takes that node's y exactly.
  if (view->HasGlyph()) {
    // When zoomed out, several font units share one pixel row. If y is 701 and a node at 700 maps
    // to the same row, the result becomes 700. The first such node in glyph order wins.
    GLYPH* g = view->glyph;
    const int m = std::clamp(view->view.master, 0, g->masters - 1);
    const int row = view->view.MapY(y);
    for (int i = 0; i < g->count; i++) {
      const int ny = g->GetNode(i)->Point(0, m, g->masters).y;
      if (view->view.MapY(ny) == row) {
        y = ny;
        break;
      }
    }
  }
  StopAutoScroll();
  ReportResult();
  Finish();
}

void HLINETOOL::Paint(CANVAS* canvas) {
  if (dragging) DrawLine(canvas);
}

void HLINETOOL::DrawLine(CANVAS* canvas) {
  if (!view || !g_paintResources) return;
  const int sy = view->view.MapY(y);
  OnViewCanvas(view, canvas, [&](CANVAS* cv, const GRECT& c) {
    cv->SelectPen(g_paintResources->Pen(pen));
    cv->SetROP2(R2_NOTXORPEN);
    cv->MoveTo(c.left + 1, sy);
    cv->LineTo(c.right, sy);
    cv->SetTextColors(win::RGB(255, 255, 255), win::RGB(128, 128, 128));
    // The number is inverted onto the screen like the line, so a second draw with the same y
    // removes it as well.
    cv->DrawNumber(c.left + 2, sy - 7, y, 0, SRCINVERT);
  });
}

void HLINETOOL::ReportResult() {
  HLINERESULT r;
  r.code = code;
  r.y = y;
  if (parent) parent->OnSubToolResult(kResultFontLine, &r);
}

int HLINETOOL::GetCoordinates(int* x, int* py, char* xText, char* yText) {
  if (!dragging) return TOOL::GetCoordinates(x, py, xText, yText);
  *x = 0;
  *py = y;
  CURSORPOS pos(view->glyph);
  pos.x = 0;
  pos.y = y;
  pos.flags = CURSORPOS::kY;
  // Bit 0 adds the signed distance from the reference: y 720 with referenceY 700 shows 20.
  if (flags & 1) {
    pos.dy = y - referenceY;
    pos.flags |= CURSORPOS::kDY;
  }
  view->SendToFrame(UM_TOOLSTATUS, 1, PtrParam(&pos));
  return kCoordY;
}
