/*
 * Supplies the default behaviour that the glyph view's tools inherit, along with the cursor
 * pictures and coordinate arithmetic they share. Input handlers are mostly empty, while the code
 * with real work covers sub-tool results, ending a tool, scrolling during a drag, and constraining
 * or snapping points. A tool may sit on a parent: finishing hands cursor and help text back to it,
 * and some queries climb the chain. Mouse input arrives in view pixels and is turned into glyph
 * units through the view's map or transform. Scrolling keeps state between calls, so it is
 * bracketed by StartAutoScroll and StopAutoScroll, and the destructor also ends it.
 */
#include "glyphwindow/tools/tool.h"

#include <QApplication>
#include <QLineF>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "glyphwindow/editwnd.h"
#include "glyphwindow/viewinput.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "platform/commandids.h"
#include "platform/messages.h"
#include "ui/cursorids.h"
#include "ui/desktop/messaging.h"

namespace {
int Ceil(double v) { return int(std::ceil(v - 0.5)); }
// Saturates instead of wrapping, so a point pushed past the 16-bit range stops at its edge and
// does not reappear on the opposite side.
int16 Clamp16(int64 v) { return int16(std::clamp<int64>(v, -32768, 32767)); }
}  // namespace

// ---------------------------------------------------------------------------
// CURSORPOS

CURSORPOS::CURSORPOS(const GLYPH* glyph) {
  if (glyph) {
    refX = glyph->rpoint.x;
    refY = glyph->rpoint.y;
  }
}

CURSORPOS::CURSORPOS(const GLYPH* glyph, SPOINT p, SPOINT q) : CURSORPOS(glyph) {
  SetPoints(glyph, p, q);
}

// Describes the vector from p to q, with q as the reported position. For p = (0, 0) and q = (3,
// 4), value1 is the length 5 and value2 the direction, about 53.13 degrees counted from the
// positive x axis.
void CURSORPOS::SetPoints(const GLYPH* glyph, SPOINT p, SPOINT q) {
  refX = glyph ? glyph->rpoint.x : 0;
  refY = glyph ? glyph->rpoint.y : 0;
  x = q.x;
  y = q.y;
  dx = int16(q.x - p.x);
  dy = int16(q.y - p.y);
  value1 = std::sqrt(double(dx) * dx + double(dy) * dy);
  // A vertical vector gets exactly 90 or -90, and two coincident points get 0.
  if (dx != 0)
    value2 = std::atan2(double(dy), double(dx)) * 57.29577951308232;
  else
    value2 = dy > 0 ? 90.0 : dy < 0 ? -90.0 : 0.0;
  flags = kAll;
}

// Gives the y at x on the line through (x1, y1) and (x2, y2), extrapolating when x lies outside
// them. Equal x values would divide by zero, so they return y1 early. From (0, 0) to (10, 5) at x
// = 5 the quotient is -25 / -10 = 2.5, which Ceil turns into 2.
int LerpRound(int y1, int x1, int y2, int x2, int x) {
  if (y1 == y2 || x1 == x2) return y1;
  return Ceil((double(x - x2) * y1 - double(x - x1) * y2) / double(x1 - x2));
}

// ---------------------------------------------------------------------------
// Cursors: the tools' cursor resources drawn as small pictures of their own.

namespace {

// The Transform Selection tool's cursors: the centre, the two diagonal
// sizing arrows, the rotation cursor for each of eight directions and the
// two slants. 32 x 32, hot spot in the middle.
QCursor TransformCursor(int id) {
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing, false);
  const QPointF c(15.5, 15.5);
  // A line with a head at `to`, drawn white under black so it shows on
  // any background.
  auto arrow = [&p](QPointF from, QPointF to, bool bothEnds) {
    // Two strokes of the head at `tip`, pointing away from `back`.
    auto head = [&p](QPointF tip, QPointF back) {
      // The angle runs from the tip back along the shaft, so turning it 35 degrees either way
      // gives two barbs of 5 pixels that trail behind the tip.
      const double angle = QLineF(tip, back).angle();
      p.drawLine(QLineF::fromPolar(5, angle + 35).translated(tip));
      p.drawLine(QLineF::fromPolar(5, angle - 35).translated(tip));
    };
    for (int pass = 0; pass < 2; ++pass) {
      p.setPen(QPen(pass ? Qt::black : Qt::white, pass ? 1 : 3));
      p.drawLine(QLineF(from, to));
      head(to, from);
      if (bothEnds) head(from, to);
    }
  };
  switch (id) {
    case kCursorTransformCentre:  //: a circle with a cross
      for (int pass = 0; pass < 2; ++pass) {
        p.setPen(QPen(pass ? Qt::black : Qt::white, pass ? 1 : 3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, 5, 5);
        p.drawLine(QPointF(c.x() - 9, c.y()), QPointF(c.x() + 9, c.y()));
        p.drawLine(QPointF(c.x(), c.y() - 9), QPointF(c.x(), c.y() + 9));
      }
      break;
    case kCursorSizeDiagonalDown:
      arrow(c + QPointF(-8, -8), c + QPointF(8, 8), true);
      break;
    case kCursorSizeDiagonalUp:
      arrow(c + QPointF(8, -8), c + QPointF(-8, 8), true);
      break;
    case kCursorSlantHorizontal:  // a sheared bar with arrows left and right
      arrow(c + QPointF(-9, 0), c + QPointF(9, 0), true);
      p.setPen(Qt::black);
      p.drawLine(c + QPointF(-4, 6), c + QPointF(0, -6));
      p.drawLine(c + QPointF(2, 6), c + QPointF(6, -6));
      break;
    case kCursorSlantVertical:
      arrow(c + QPointF(0, -9), c + QPointF(0, 9), true);
      p.setPen(Qt::black);
      p.drawLine(c + QPointF(-6, -4), c + QPointF(6, 0));
      p.drawLine(c + QPointF(-6, 2), c + QPointF(6, 6));
      break;
    default: {
      // Rotation: a quarter arc around the hot spot with its arrow pointing
      // the way the pointer lies from the centre.
      static const struct {
        int id;
        double degrees;
      } directions[] = {{kCursorRotateEast, 0},   {kCursorRotateNorthEast, 45},
                        {kCursorRotateNorth, 90}, {kCursorRotateNorthWest, 135},
                        {kCursorRotateWest, 180}, {kCursorRotateSouthWest, 225},
                        {kCursorRotateSouth, 270}, {kCursorRotateSouthEast, 315}};
      // An id missing from the table keeps 0 degrees and so looks like the east cursor.
      double degrees = 0;
      for (const auto& d : directions)
        if (d.id == id) degrees = d.degrees;
      // The sine is negated because pixmap y grows downwards: 90 degrees puts the tip 11 pixels
      // above the centre.
      const QPointF tip = c + QPointF(std::cos(degrees * M_PI / 180) * 11, -std::sin(degrees * M_PI / 180) * 11);
      for (int pass = 0; pass < 2; ++pass) {
        p.setPen(QPen(pass ? Qt::black : Qt::white, pass ? 1 : 3));
        p.setBrush(Qt::NoBrush);
        const QRectF box(c.x() - 7, c.y() - 7, 14, 14);
        // drawArc counts in sixteenths of a degree. The arc spans 270 degrees and is centred on
        // the arrow, leaving its 90 degree gap on the far side: for east it runs from -135 to 135
        // and is open to the west.
        p.drawArc(box, int((degrees - 135) * 16), 270 * 16);
      }
      arrow(c, tip, false);
      break;
    }
  }
  // The painter has to let go of the pixmap before the cursor copies it.
  p.end();
  return QCursor(pm, 15, 15);
}

}  // namespace

// Resolves an id in three stages: a stock Qt shape, then a drawn transform cursor, then an arrow
// with a sign. An unknown id therefore still yields a visible cursor.
QCursor ToolCursor(int id) {
  switch (id) {
    case 0: return QCursor(Qt::ArrowCursor);
    case kCursorHand: return QCursor(Qt::OpenHandCursor);
    case kCursorZoom: return QCursor(Qt::CrossCursor);
    case kCursorMarquee: return QCursor(Qt::CrossCursor);
    case kCursorEraseRect: return QCursor(Qt::CrossCursor);
    case kCursorErase: return QCursor(Qt::ForbiddenCursor);
    case kCursorMagicWand: case kCursorMagicWandAdd: return QCursor(Qt::PointingHandCursor);
    case kCursorTransform: return QCursor(Qt::SizeAllCursor);
    case kCursorHorizontal: return QCursor(Qt::SizeVerCursor);
    case kCursorVertical: return QCursor(Qt::SizeHorCursor);
    case kCursorOverComponent: return QCursor(Qt::SizeAllCursor);
    case kCursorOrigin: return QCursor(Qt::SizeAllCursor);
    case kCursorBreak: return QCursor(Qt::SplitHCursor);
    case kCursorInsert: return QCursor(Qt::UpArrowCursor);
    default: break;
  }
  // This test relies on the transform ids being contiguous. An id inside the range without a case
  // of its own in TransformCursor is drawn as a rotation cursor.
  if (id >= kCursorTransformCentre && id <= kCursorSlantVertical) return TransformCursor(id);
  // The others: an arrow with a small sign so that each situation differs.
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  {
    // The painter lives in its own block so that it is destroyed before the pixmap goes into the
    // cursor.
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QPoint arrow[] = {{0, 0}, {0, 16}, {4, 12}, {7, 19}, {9, 18}, {6, 11}, {11, 11}};
    p.setPen(Qt::white);
    p.setBrush(Qt::black);
    p.drawPolygon(arrow, 7);
    p.setPen(Qt::black);
    // Four signs are shared out by remainder, so two ids that differ by a multiple of four look
    // the same here.
    const int sign = id % 4;
    if (sign == 0) p.drawRect(14, 14, 5, 5);
    if (sign == 1) p.drawEllipse(14, 14, 5, 5);
    if (sign == 2) p.drawLine(14, 19, 19, 14);
    if (sign == 3) p.drawLine(16, 13, 16, 20), p.drawLine(13, 16, 20, 16);
  }
  return QCursor(pm, 0, 0);
}

// ---------------------------------------------------------------------------
// TOOL

TOOL::TOOL(CEditWnd* v, TOOL* p) : view(v), parent(p) {
  // Takes the keyboard focus so that keys reach the view as soon as the tool exists.
  if (view) view->setFocus(Qt::OtherFocusReason);
}

// May still call into the view to stop its scroll timer, so a non-null view has to outlive the
// tool.
TOOL::~TOOL() { StopAutoScroll(); }

void TOOL::GetStatusText(char*, int) {}

void TOOL::ShowHelp() {
  if (view) view->SendToMain(UM_STATUSTEXT, WParam(GetHelpStringId()));
}

void TOOL::LoadCursor() { UseCursor(0); }

// Stores the cursor without showing it; SetCursor or RefreshCursor puts it on the view.
void TOOL::UseCursor(int id) {
  cursorId = id;
  cursor = ToolCursor(id);
}

void TOOL::LButtonDown(uint32, int, int) {}
void TOOL::LButtonUp(uint32, int, int) {}
void TOOL::LButtonDblClk(uint32, int, int) {}
void TOOL::MouseMove(uint32, int, int) {}
void TOOL::RButtonDown(uint32, int, int) {}
void TOOL::RButtonUp(uint32, int, int) {}
void TOOL::RButtonDblClk(uint32, int, int) { Apply(); }
void TOOL::KeyDown(int, int, uint32) {}
void TOOL::KeyUp(int, int, uint32) {}
int TOOL::WantsRightButton(uint32, int, int) { return 0; }
// Gives pending work a chance to be applied while the old glyph is still current. The base Apply
// does nothing, so this matters to tools that define their own.
void TOOL::OnGlyphChanging(int) { Apply(); }
void TOOL::OnGlyphChanged() {}
int TOOL::OnMouseWheel(uint32, uint16, int, int) { return ownsRightButton; }

// Invalidates the border strips whose side carries marks, which spares a full repaint. The side
// values are single bits: 1 left, 2 right, 4 top, 8 bottom.
void TOOL::InvalidateEdgeMarks(int) {
  if (!view || !view->HasGlyph()) return;
  const GRECT c = view->ClientRect();
  struct Strip {
    int side;
    GRECT box;
  };
  const Strip strips[] = {
      {4, {c.left, c.top, c.right, c.top + 12}},
      {8, {c.left, c.bottom - 12, c.right, c.bottom}},
      {1, {c.left, c.top, c.left + 33, c.bottom}},
      {2, {c.right - 25, c.top, c.right, c.bottom}},
  };
  for (const Strip& s : strips)
    if (view->glyph->HasEdgeMarks(&view->view, view->font->guides.get(), s.side))
      view->InvalidateRect(&s.box);
}

void TOOL::OnMasterChanged() {}
void TOOL::OnInstanceChanged() {}
void TOOL::OnGlyphModified() {}
void TOOL::Nudge(int, int, int) {}

void TOOL::ContextMenuAtCursor() {
  if (!view) return;
  const GPOINT p = view->CursorInClient();
  ShowContextMenu(p.x, p.y);
}

// Passes the change up the chain after sending its own message, so a parent that keeps this
// version sends the message again with the same value.
void TOOL::OnFrameActivate(int active) {
  if (view) view->SendToFrame(UM_SHOWEDITBAR, WParam(active));
  if (parent) parent->OnFrameActivate(active);
}

void TOOL::OnSuspend() {}
void TOOL::Paint(CANVAS*) {}

// widgetAt returns the topmost widget, so a window or child widget covering the view makes this
// false even when the pointer is within the view's bounds.
bool TOOL::PointerOverView() const {
  if (!view) return false;
  return QApplication::widgetAt(viewinput::CursorPos()) == view;
}

void TOOL::SetCursor() {
  if (view) view->setCursor(cursor);
}

void TOOL::RefreshCursor() {
  // The view keeps the cursor as its own: it shows whenever the pointer is
  // over the view, at once when it is there now.
  if (view) view->setCursor(cursor);
  ShowHelp();
}

// The code decides how data is read: both rectangle results expect an SRECT in view pixels and
// ignore null, while the ruler results do not look at it.
void TOOL::OnSubToolResult(int code, void* data) {
  if (!view) return;
  switch (code) {
    case kResultSelectRect: {
      // Rectangle selection: a box in view pixels.
      if (!view->HasGlyph() || !data) return;
      const SRECT* box = static_cast<const SRECT*>(data);
      const bool shift = viewinput::KeyDown(VK_SHIFT);
      view->view.ResetBounds();
      // The call with true is used for its answer alone: if the box would alter the selection and
      // selection undo is on, the main window is told first. That message must precede the second
      // call, so that undo can capture the old selection.
      if (g_options && g_options->EditUndoSelection &&
          view->glyph->SelectInRect(&view->view, box, shift, true))
        view->SendToMain(UM_GLYPHCHANGING, WParam(view->glyphIndex), UNDOKIND_GLYPHDATA);
      view->glyph->SelectInRect(&view->view, box, shift, false);
      view->glyph->ResetActiveNode();
      view->Invalidate();
      break;
    }
    case kResultZoomRect: {
      // Zoom rectangle.
      if (!data) return;
      const SRECT* box = static_cast<const SRECT*>(data);
      const int64 w = int64(box->xmax) - box->xmin, h = int64(box->ymax) - box->ymin;
      // A diagonal shorter than 2 pixels counts as a click and zooms in around the box's middle. A
      // 1 by 1 box gives 2 and is a click; a 2 by 0 box gives 4 and is fitted as a rectangle. The
      // 64-bit sides keep the squares from overflowing. The click path returns early, without the
      // ruler refresh or UM_TOOLDONE below.
      if (w * w + h * h < 4) {
        view->ZoomIn(GPOINT{(box->xmin + box->xmax) / 2, (box->ymin + box->ymax) / 2});
        return;
      }
      SCREENMAP* map = view->map.get();
      int x0 = map->ToGlyphX(box->xmin), x1 = map->ToGlyphX(box->xmax);
      int y0 = map->ToGlyphY(box->ymin), y1 = map->ToGlyphY(box->ymax);
      IRECT content;
      // Glyph y can run against screen y, so the mapped corners are sorted again before they form
      // a box.
      content.xmin = std::min(x0, x1);
      content.xmax = std::max(x0, x1);
      content.ymin = std::min(y0, y1);
      content.ymax = std::max(y0, y1);
      const GRECT c = view->ClientRect();
      IRECT client;
      client.xmin = c.left;
      client.ymin = c.top;
      client.xmax = c.right;
      client.ymax = c.bottom;
      map->Fit(client, content, true, SCREENMAP::kAlignHCenter | SCREENMAP::kAlignVCenter, true,
               false, 1.0);
      view->Invalidate();
      view->SendToFrame(UM_RULERSREFRESH);
      view->PostToMain(UM_TOOLDONE);
      break;
    }
    case kResultFromHRuler:
      view->SendToFrame(UM_RULERMARKCLEAR, WParam(RULERMARK_HORIZONTAL));
      break;
    case kResultFromVRuler:
      view->SendToFrame(UM_RULERMARKCLEAR, WParam(RULERMARK_VERTICAL));
      break;
    case kResultFromCorner:
      view->SendToFrame(UM_RULERMARKCLEAR, WParam(RULERMARK_CORNER));
      break;
    default:
      break;
  }
}

// OK and Cancel are taken out here, so OnCommand receives just the remaining ids from this route.
void TOOL::OnToolCommand(int id, int arg) {
  if (id == ID_TOOL_OK)
    Apply();
  else if (id == ID_TOOL_CANCEL)
    Cancel();
  else
    OnCommand(id, arg);
}

// Ends the tool and returns control to its parent. With a view the tool is normally destroyed on
// return, so a caller must not touch it afterwards.
void TOOL::Finish() {
  CEditWnd* v = view;
  TOOL* p = parent;
  if (p) {
    // RefreshCursor shows this tool's own cursor member, so the parent's cursor is copied in
    // first. It also sends this tool's help text, which is why the parent's is sent again at the
    // end.
    cursor = p->cursor;
    cursorId = p->cursorId;
    RefreshCursor();
  }
  // The view holds the tool: its owner comes back here, and the tool ends
  // with it as Finish returns.
  const std::unique_ptr<TOOL> self = v ? v->ReleaseTool(this) : nullptr;
  if (p && v) v->SendToMain(UM_STATUSTEXT, WParam(p->GetHelpStringId()));
}

void TOOL::OnCommand(int, int) {}
void TOOL::Apply() {}
void TOOL::Cancel() {}

void TOOL::UpdateToolCommand(int, int* enable, int* check) {
  *enable = 0;
  *check = 0;
}

// Climbs towards the root until a tool answers for itself; a root that keeps this version reports
// the command as disabled and unchecked.
void TOOL::UpdateStackCommand(int id, int* enable, int* check) {
  if (parent) {
    parent->UpdateStackCommand(id, enable, check);
    return;
  }
  *enable = 0;
  *check = 0;
}

int TOOL::OnFrameCommand(uint32, int, void*) { return 0; }
int TOOL::UpdateFrameCommand(int, int*, int*) { return 0; }

// The request lives on this stack frame, so the receiver must finish with the pointer before
// SendToFrame returns.
void TOOL::ShowContextMenu(int x, int y) {
  if (!view) return;
  CONTEXTMENUREQUEST request;
  request.x = x;
  request.y = y;
  view->SendToFrame(UM_TOOLREQUEST, FRAMEREQUEST_CONTEXTMENU, PtrParam(&request));
}

void TOOL::OnExitMenuLoop() {}

// Returns 0 and leaves x and y untouched when the pointer is not over the view. Otherwise the
// status gets the same position, flagged as having only x and y valid, unlike the full set from
// SetPoints.
int TOOL::GetCoordinates(int* x, int* y, char*, char*) {
  if (!view || !PointerOverView()) return 0;
  const GPOINT c = view->CursorInClient();
  const uint32 g = view->map->ToGlyphPacked(PackPoint(c.x, c.y));
  *x = PackedX(g);
  *y = PackedY(g);
  CURSORPOS pos(view->glyph);
  pos.x = *x;
  pos.y = *y;
  pos.flags = CURSORPOS::kX | CURSORPOS::kY;
  view->SendToFrame(UM_TOOLSTATUS, 1, PtrParam(&pos));
  return kCoordX | kCoordY;
}

int TOOL::GetHelpStringId() { return IDS_TOOLHELP; }

// Limits a pixel position in place to -10000..10000 glyph units. An axis already in range is not
// written back, since the round trip through glyph units could shift it by rounding.
void TOOL::ClampPoint(int* x, int* y) {
  if (!view || !view->map) return;
  const SCREENMAP* map = view->map.get();
  const int gx = map->ToGlyphX(*x), gy = map->ToGlyphY(*y);
  const int cx = std::clamp(gx, -10000, 10000), cy = std::clamp(gy, -10000, 10000);
  if (cx != gx) *x = map->ToScreenX(cx);
  if (cy != gy) *y = map->ToScreenY(cy);
}

// Scrolls one step when the point lies outside the client area and returns 1; inside it returns 0.
// After a 1 the same pixel stands for another glyph position, so coordinates taken earlier are
// stale.
int TOOL::AutoScroll(int x, int y, int fromCursor, int updateNow) {
  if (!view) return 0;
  if (fromCursor) {
    const GPOINT c = view->CursorInClient();
    x = c.x;
    y = c.y;
  }
  const GRECT c = view->ClientRect();
  if (x >= c.left && x < c.right && y >= c.top && y < c.bottom) return 0;
  int sx = 0, sy = 0;
  // The step grows with the distance past the edge but is at least 8 pixels. With the right edge
  // at 500, x = 540 gives -20, while x = 500 gives 0 and is raised to -8.
  if (x >= c.right) sx = std::min((c.right - x) / 2, -8);
  else if (x < c.left) sx = std::max((c.left - x) / 2, 8);
  if (y >= c.bottom) sy = std::min((c.bottom - y) / 2, -8);
  else if (y < c.top) sy = std::max((c.top - y) / 2, 8);
  // Drops odd steps to the even value nearer zero, for example -15 to -14.
  sx = sx / 2 * 2;
  sy = sy / 2 * 2;
  if (sx == 0 && sy == 0) return 0;
  // Done on the first step alone. StopAutoScroll clears kQuickPaint only if the timer flag is set,
  // so StartAutoScroll has to come before any scrolling.
  if (!autoScrolled) {
    view->view.flags |= CEditWnd::kQuickPaint;
    autoScrolled = 1;
    InvalidateEdgeMarks(1);
  }
  // The map's origin moves by the same amount as the pixels below; otherwise old and newly painted
  // parts of the picture would not line up.
  view->map->originX += sx;
  view->map->originY += sy;
  // The one-pixel frame line along the left and top edges stays.
  const GRECT inner{c.left + 1, c.top + 1, c.right, c.bottom};
  view->ScrollWindow(sx, sy, &inner, &inner);
  if (updateNow) view->UpdateWindow();
  view->SendToFrame(UM_RULERMARKCLEAR, sx && sy ? RULERMARK_SCROLLED
                                       : sx     ? RULERMARK_SCROLLEDX
                                                : RULERMARK_SCROLLEDY);
  return 1;
}

void TOOL::StartAutoScroll() {
  autoScrolled = 0;
  if (!autoScrollTimer && view) {
    autoScrollTimer = 1;
    view->StartScrollTimer();
  }
}

// Can be called repeatedly, as each flag is cleared once handled. Quick painting is switched off
// before the edge strips are invalidated, so they are repainted in the normal mode.
void TOOL::StopAutoScroll() {
  if (autoScrollTimer) {
    autoScrollTimer = 0;
    if (view) {
      view->StopScrollTimer();
      view->view.flags &= ~CEditWnd::kQuickPaint;
    }
  }
  if (autoScrolled) InvalidateEdgeMarks(0);
  autoScrolled = 0;
}

// Works in three zones around start: within r the result is start itself, up to 5r it lies on the
// horizontal or vertical through start, and beyond that the angle is rounded to a multiple of
// step, in radians, with the length kept. A step of 0 or less leaves the angle free.
SPOINT TOOL::ConstrainDirection(SPOINT* out, SPOINT start, SPOINT current, double step) {
  const double scale = view && view->map ? std::fabs(view->map->scaleX) : 1.0;
  // Three screen pixels expressed in glyph units, but at least one unit. At a scale of 0.5 r is 6,
  // so the axis zone reaches out to 30 units.
  double r = scale > 0 ? 3.0 / scale : 1.0;
  if (r < 1) r = 1;
  // Distances in 64 bits: far points must not wrap around.
  const int64 dx = int64(current.x) - start.x, dy = int64(current.y) - start.y;
  const double d2 = double(dx * dx + dy * dy);
  if (d2 <= r * r) {
    *out = start;
  } else if (d2 <= 25 * r * r) {
    if (std::llabs(dx) > std::llabs(dy))
      *out = SPOINT(current.x, start.y);
    else
      *out = SPOINT(start.x, current.y);
  } else {
    // With dx first, the angle is measured from the y axis, which is why sine gives x and cosine
    // gives y below. For start (0, 0), current (100, 80) and a step of pi/4, the angle 0.896
    // rounds to pi/4 and the length 128.06 gives (91, 91).
    double a = std::atan2(double(dx), double(dy));
    if (step > 0) a = std::ceil(a / step - 0.5) * step;
    const double length = std::sqrt(d2);
    *out = SPOINT(Clamp16(int64(start.x) + Ceil(std::sin(a) * length)),
                  Clamp16(int64(start.y) + Ceil(std::cos(a) * length)));
  }
  return *out;
}

int TOOL::SnapY(int value, int noTolerance, const SPOINT* point) {
  return Snap(value, noTolerance, point, true);
}

int TOOL::SnapX(int value, int noTolerance, const SPOINT* point) {
  return Snap(value, noTolerance, point, false);
}

// Takes and returns glyph units but compares in view pixels, so the snapping distance feels the
// same at every zoom. Without a match the value comes back unchanged.
int TOOL::Snap(int value, int noTolerance, const SPOINT* point, bool vertical) {
  if (!view || !view->HasGlyph()) return value;
  GLYPH* g = view->glyph;
  VIEWXFORM* v = &view->view;
  const int hit = g_options ? g_options->EditHitDistance : 3;
  // This mode needs the other coordinate from point to place its probe, so a caller passing null
  // gets node snapping. noTolerance has no effect here.
  if (point && g_options && g_options->ContourSnapAllPoints == 0) {
    // Outline mode: the outline under the probe gives the value.
    SPOINT probe = vertical ? SPOINT(point->x, Clamp16(v->MapY(value)))
                            : SPOINT(Clamp16(v->MapX(value)), point->y);
    int part = 0;
    double t = 1.0;
    const int n = g->HitTest(v, hit, &probe, GLYPH::kHitNodesAndSegments, &part, &t, -1);
    if (n < 0) return value;
    SPOINT on;
    g->PointAt(&on, v, n, part < 0 ? 0 : part, t, nullptr);
    return vertical ? on.y : on.x;
  }
  // Node mode.
  const int masters = g->masters;
  // std::clamp needs an upper bound not below the lower one, so the glyph must have at least one
  // master.
  const int m = std::clamp(v->master, 0, masters - 1);
  const int32 target = vertical ? v->MapY(value) : v->MapX(value);
  int best = 10000, result = value;
  bool prevSelected = false;
  for (int i = 0; i < g->count; i++) {
    const NODE* node = g->GetNode(i);
    if (!node) break;
    const bool selected = (node->header & 0x0400) != 0;
    // The first node has no predecessor in this loop and is treated as its own.
    if (i == 0) prevSelected = selected;
    // The low four header bits give the number of points. All of them take part when controls are
    // shown or when this node and the one before it are both selected; otherwise just point 0
    // does.
    const int points = (v->flags & VIEWXFORM::kShowControls) || (selected && prevSelected)
                           ? int(node->header & 0xF)
                           : 1;
    // A tolerance of 0 does not turn snapping off: a point that falls on the same pixel as the
    // value still matches, and its exact coordinate is returned.
    const int tolerance = !noTolerance && (view->snapFlags & GLYPH::kSnapOutline) &&
                                  (selected || (v->flags & VIEWXFORM::kShowNodes))
                              ? hit
                              : 0;
    for (int j = 0; j < points; j++) {
      const SPOINT& p = node->Point(j, m, masters);
      const int coord = vertical ? p.y : p.x;
      const int d = std::abs((vertical ? v->MapY(coord) : v->MapX(coord)) - target);
      // The strict comparison lets the earliest point win when several are equally near.
      if (d <= tolerance && d < best) {
        best = d;
        result = coord;
      }
    }
    prevSelected = selected;
  }
  return result;
}
