/*
 * Lets the user move, resize, fit, paste and delete a glyph's picture through a frame with corner
 * handles. Mouse drags and arrow keys change workBox, and Store writes it to the glyph's imageRect
 * and to storedBox. Before the first such change RecordUndo announces it to the main window and
 * notes the count of open undo steps, which Cancel later uses to go back. UM_GLYPHCHANGED follows
 * a finished drag, a nudge or a fit, not each mouse move. The tool's own commands and the frame's
 * Edit commands are looked up in separate tables.
 */
#include "glyphwindow/tools/bitmaptool.h"

#include <QApplication>
#include <QStyle>
#include <algorithm>
#include <cmath>

#include "glyphwindow/editwnd.h"
#include "glyphwindow/tools/objtoolutil.h"
#include "glyphwindow/tools/toolundo.h"
#include "glyphwindow/viewinput.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "outline/cleanup.h"
#include "platform/commandids.h"
#include "platform/messages.h"
#include "platform/sysclipboard.h"
#include "ui/cursorids.h"
#include "ui/desktop/commandtable.h"
#include "ui/desktop/messaging.h"
#include "ui/menuids.h"
#include "ui/paint/canvas.h"
#include "ui/paint/paint_resources.h"

namespace {

// Rounds to the nearest integer with halves going down: 2.5 gives 2 and -2.5 gives -3.
int Round(double v) { return int(std::ceil(v - 0.5)); }
// Box fields are 16 bits wide; a value beyond them stops at the limit instead of wrapping around.
int16 Clamp16(int64 v) { return int16(std::clamp<int64>(v, -32768, 32767)); }

}  // namespace

BITMAPTOOL::BITMAPTOOL(CEditWnd* v, TOOL* p) : TOOL(v, p) {
  if (!view) return;
  view->SendToFrame(UM_PROPERTIES, 0, PtrParam(view));
  kind = kToolBitmap;
  ownsRightButton = 1;
  LoadCursor();
  RefreshCursor();
  master = view->view.master;
  // storedBox takes the glyph's box before SyncBoxes runs; the other methods that call SyncBoxes
  // keep this order.
  if (view->glyph) storedBox = view->glyph->imageRect;
  SyncBoxes();
  DrawFrame(nullptr);
}

BITMAPTOOL::~BITMAPTOOL() {
  if (!view) return;
  // Posted rather than sent, so it is handled after the current call has returned.
  view->PostToMain(UM_TOOLDONE, 0, 0);
  view->Invalidate();
}

void BITMAPTOOL::LoadCursor() { UseCursor(kCursorBitmapTool); }

// Glyph y grows upward and screen y downward, and a box dragged through its opposite corner has
// its sides swapped. Taking min and max gives an ordered rectangle in both cases.
GRECT BITMAPTOOL::ScreenBox(const SRECT& box) const {
  IPOINT a, b;
  view->view.MapPointInt(&a, box.xmin, box.ymin);
  view->view.MapPointInt(&b, box.xmax, box.ymax);
  return GRECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

void BITMAPTOOL::DrawFrame(CANVAS* canvas) {
  if (!view || !g_paintResources) return;
  const GRECT r = ScreenBox(workBox);
  objtool::OnViewCanvas(view, canvas, [&](CANVAS* cv, const GRECT&) {
    // XOR drawing undoes itself: a second call with the same workBox removes the frame. A caller
    // must therefore draw the old frame once more before it changes the box.
    cv->SetROP2(R2_XORPEN);
    cv->SelectPen(g_paintResources->Pen(PAINT_RESOURCES::kPenGrey));
    cv->SelectBrush(static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
    cv->Rectangle(GRECT{r.left, r.top, r.right + 1, r.bottom + 1});
    cv->CornerMarkers(r.left, r.top, r.right, r.bottom);
    cv->MarkerAtMidpoint(r.left, r.top, r.right, r.bottom);
  });
}

// Corners are tried before the inside, which would otherwise claim part of their area. A hit
// inside also stores the pointer's distance from the centre in grabOffset; DragHandle needs it to
// keep the picture from jumping to the pointer.
int BITMAPTOOL::HitTestHandles(int x, int y) {
  // The tolerance of a window's sizing frame.
  const int tol = std::max(1, view->style()->pixelMetric(QStyle::PM_DefaultFrameWidth));
  const SRECT& b = workBox;
  struct Corner {
    int handle;
    int16 x, y;
  };
  const Corner corners[] = {
      {kHandleMinMin, b.xmin, b.ymin},
      {kHandleMaxMax, b.xmax, b.ymax},
      {kHandleMinMax, b.xmin, b.ymax},
      {kHandleMaxMin, b.xmax, b.ymin}};
  for (const Corner& c : corners) {
    IPOINT s;
    view->view.MapPointInt(&s, c.x, c.y);
    if (std::abs(s.x - x) <= tol && std::abs(s.y - y) <= tol) return c.handle;
  }
  const GRECT r = ScreenBox(b);
  if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) {
    const IPOINT p = view->map->ToGlyph(x, y);
    const int cx = Round((b.xmin + b.xmax) * 0.5), cy = Round((b.ymin + b.ymax) * 0.5);
    grabOffset = SPOINT(Clamp16(p.x - cx), Clamp16(p.y - cy));
    return kHandleInside;
  }
  return kHandleNone;
}

// Must run before the glyph is touched, since UM_GLYPHCHANGING announces a change to come. The
// flag lets later drags and nudges share the one snapshot, and the step count is read only after
// the message.
void BITMAPTOOL::RecordUndo() {
  if (undoRecorded) return;
  view->SendToMain(UM_GLYPHCHANGING, WParam(view->glyphIndex), LParam(undoKind));
  undoRecorded = 1;
  stepsAtSnapshot_ = toolundo::OpenSteps(view);
}

void BITMAPTOOL::Store(const SRECT& before) {
  RecordUndo();
  view->glyph->imageRect = workBox;
  storedBox = workBox;
  SyncBoxes();
  GRECT a = ScreenBox(before), b = ScreenBox(workBox);
  // Covers the old and the new frame, with 8 pixels more on each side for the markers.
  const GRECT u{std::min(a.left, b.left) - 8, std::min(a.top, b.top) - 8, std::max(a.right, b.right) + 8,
                std::max(a.bottom, b.bottom) + 8};
  view->InvalidateRect(&u);
}

void BITMAPTOOL::DragHandle(int handle, uint32 flags, int x, int y) {
  if (!view->HasGlyph()) return;
  GLYPH* g = view->glyph;
  const IPOINT gp = view->map->ToGlyph(x, y);
  SPOINT p(Clamp16(gp.x), Clamp16(gp.y));
  // Snap gets p by address, so the code below works with the snapped position.
  g->Snap(&view->view, g_options ? g_options->EditHitDistance : 3, view->snapFlags, &p,
          view->font->guides.get(), view->font->templateOutline.get(), nullptr);
  const SRECT before = workBox;
  SRECT& b = workBox;
  // Taken before the box changes: Ctrl mirrors about this centre, and an inside drag measures from
  // it.
  const int cx = (b.xmin + b.xmax) / 2, cy = (b.ymin + b.ymax) / 2;
  const int W = g->image.width, H = g->image.height;
  DrawFrame(nullptr);
  if (handle >= kHandleMinMin && handle <= kHandleMaxMax) {
    // The dragged corner's fields, and the opposite corner's.
    const bool atXMin = handle == kHandleMinMin || handle == kHandleMinMax;
    const bool atYMin = handle == kHandleMinMin || handle == kHandleMaxMin;
    int16& dx = atXMin ? b.xmin : b.xmax;
    int16& dy = atYMin ? b.ymin : b.ymax;
    int16& ox = atXMin ? b.xmax : b.xmin;
    int16& oy = atYMin ? b.ymax : b.ymin;
    int nx = p.x, ny = p.y;
    if (flags & MK_SHIFT) {
      // The picture's aspect: the larger scale wins; an axis dragged past
      // the opposite corner counts 0.
      const int sideX = dx >= ox ? 1 : -1, sideY = dy >= oy ? 1 : -1;
      // With a 200 by 100 picture, the opposite corner at 0, 0 and the pointer at 300, 120, the
      // scales are 1.5 and 1.2, so the corner goes to 300, 150. A picture side of 0 counts as
      // scale 1 to avoid a division by zero.
      double sx = W ? double(p.x - ox) * sideX / W : 1.0;
      double sy = H ? double(p.y - oy) * sideY / H : 1.0;
      if (sx < 0) sx = 0;
      if (sy < 0) sy = 0;
      const double s = std::max(sx, sy);
      // The sign follows the pointer, so the dragged corner can cross to the other side of the
      // fixed one.
      nx = ox + (p.x >= ox ? 1 : -1) * Round(s * W);
      ny = oy + (p.y >= oy ? 1 : -1) * Round(s * H);
    }
    dx = Clamp16(nx);
    dy = Clamp16(ny);
    if (flags & MK_CONTROL) {
      // Uses the corner just stored: in a box from 0 to 100 whose right side is pulled to 120, the
      // left side goes to -20.
      ox = Clamp16(2 * cx - dx);
      oy = Clamp16(2 * cy - dy);
    }
  } else if (handle == kHandleInside) {
    // For a box from 0 to 100 grabbed at 70, the offset is 20; with the pointer at 90 the move is
    // 90 - 50 - 20 = 20, giving 20 to 120.
    const int mx = p.x - cx - grabOffset.x, my = p.y - cy - grabOffset.y;
    b.xmin = Clamp16(b.xmin + mx);
    b.xmax = Clamp16(b.xmax + mx);
    b.ymin = Clamp16(b.ymin + my);
    b.ymax = Clamp16(b.ymax + my);
  }
  DrawFrame(nullptr);
  Store(before);
}

void BITMAPTOOL::LButtonDown(uint32, int x, int y) {
  if (!view || !view->HasGlyph()) return;
  dragHandle = HitTestHandles(x, y);
  // Capture keeps the drag going when the pointer leaves the view; a press that hits nothing takes
  // none.
  if (dragHandle >= 0) view->Capture();
}

void BITMAPTOOL::MouseMove(uint32 flags, int x, int y) {
  if (dragHandle >= 0) DragHandle(dragHandle, flags, x, y);
}

void BITMAPTOOL::LButtonUp(uint32, int, int) {
  view->ReleaseCapture();
  if (dragHandle < 0) return;
  // A click without a move arrives here with no snapshot yet, so it is taken now, ahead of
  // UM_GLYPHCHANGED.
  RecordUndo();
  storedBox = view->glyph->imageRect;
  SyncBoxes();
  dragHandle = kHandleNone;
  view->UpdateWindow();
  view->SendToMain(UM_GLYPHCHANGED, WParam(view->glyphIndex), PtrParam(view));
}

void BITMAPTOOL::RButtonDown(uint32, int x, int y) { ShowContextMenu(x, y); }

void BITMAPTOOL::ShowContextMenu(int x, int y) {
  if (dragHandle >= 0 || !view) return;
  CONTEXTMENUREQUEST request;
  request.x = x;
  request.y = y;
  request.submenu = 0;
  request.menuId = IDR_BITMAP_TOOL_MENU;
  // The request lives on this stack frame, so it has to be sent, not posted.
  view->SendToFrame(UM_TOOLREQUEST, FRAMEREQUEST_CONTEXTMENU, PtrParam(&request));
}

void BITMAPTOOL::KeyDown(int key, int repeat, uint32) {
  if (dragHandle >= 0) return;
  // Three repeats with Shift held move by 30 units in one call.
  const int step = std::max(repeat, 1) * (viewinput::KeyDown(VK_SHIFT) ? 10 : 1);
  const int flags = viewinput::KeyDown(VK_CONTROL) ? int(MK_CONTROL) : 0;
  switch (key) {
    case VK_LEFT: Nudge(-step, 0, flags); break;
    case VK_UP: Nudge(0, step, flags); break;
    case VK_RIGHT: Nudge(step, 0, flags); break;
    case VK_DOWN: Nudge(0, -step, flags); break;
    default: break;
  }
}

void BITMAPTOOL::Nudge(int dx, int dy, int flags) {
  if (!view || !view->HasGlyph()) return;
  RecordUndo();
  const SRECT before = workBox;
  SRECT& b = workBox;
  // With Ctrl only the max corner moves, which resizes the box; otherwise both corners shift by
  // the same amount.
  if (flags & MK_CONTROL) {
    b.xmax = Clamp16(b.xmax + dx);
    b.ymax = Clamp16(b.ymax + dy);
  } else if (b.xmax >= b.xmin && b.ymax >= b.ymin) {
    b.xmin = Clamp16(b.xmin + dx);
    b.xmax = Clamp16(b.xmax + dx);
    b.ymin = Clamp16(b.ymin + dy);
    b.ymax = Clamp16(b.ymax + dy);
  }
  dragHandle = kHandleNone;
  Store(before);
  view->SendToMain(UM_GLYPHCHANGED, WParam(view->glyphIndex), PtrParam(view));
}

void BITMAPTOOL::OnMasterChanged() {
  master = view->view.master;
  // The picture's box is not kept per master, so a repaint is enough.
  view->Invalidate();
}

void BITMAPTOOL::Paint(CANVAS* canvas) {
  // Apply clears ownsRightButton, which stops the frame from being painted once the tool is
  // ending.
  if (ownsRightButton) DrawFrame(canvas);
}

void BITMAPTOOL::Finish() {
  if (view) view->PostToMain(UM_TOOLDONE, 0, 0);
  TOOL::Finish();
}

void BITMAPTOOL::FitToInk() {
  GLYPH* g = view->glyph;
  int32 l, t, r, b;
  g->image.GetInkBounds(&l, &t, &r, &b);
  // Crossed bounds count as no ink; leaving here records no undo step.
  if (l > r || t > b) return;
  RecordUndo();
  // A negative master is fitted as master 0.
  FitBackgroundImage(g, std::max(0, view->view.master), view->Glyphs(), view->UnitsPerEm());
  storedBox = g->imageRect;
  SyncBoxes();
  view->Invalidate();
  view->UpdateWindow();
  view->SendToMain(UM_GLYPHCHANGED, WParam(view->glyphIndex), PtrParam(view));
}

void BITMAPTOOL::DeletePicture() {
  RecordUndo();
  view->glyph->DropImage();
  // With the picture gone there is nothing left to frame, so the tool ends.
  Apply();
}

void BITMAPTOOL::PastePicture() {
  // The argument tells the view whether this tool still lacks an undo snapshot. A failed paste
  // leaves the flag and the boxes as they were.
  if (!HasClipboardPicture() || !view->PastePicture(!undoRecorded)) return;
  if (!undoRecorded) stepsAtSnapshot_ = toolundo::OpenSteps(view);
  undoRecorded = 1;
  storedBox = view->glyph->imageRect;
  SyncBoxes();
  view->Invalidate();
}

bool BITMAPTOOL::HasGlyph(BITMAPTOOL& t, int) { return t.view && t.view->HasGlyph(); }

const CommandTable<BITMAPTOOL>& BITMAPTOOL::Commands() {
  static const CommandTable<BITMAPTOOL> table = {
      {ID_BITMAP_FIT, [](BITMAPTOOL& t, int) { if (HasGlyph(t, 0)) t.FitToInk(); }},
      {ID_BITMAP_DELETE, [](BITMAPTOOL& t, int) { if (HasGlyph(t, 0)) t.DeletePicture(); }},
      // Scaled to 100% only where the two directions differ.
      {ID_BITMAP_SCALE_100, nullptr,
       [](BITMAPTOOL& t, int) {
         if (!HasGlyph(t, 0)) return true;
         const IMAGE& im = t.view->glyph->image;
         const double kx = im.width ? double(int(t.workBox.xmax) - t.workBox.xmin) / im.width : 0;
         const double ky = im.height ? double(int(t.workBox.ymax) - t.workBox.ymin) / im.height : 0;
         return kx != ky;
       }},
  };
  return table;
}

// The Edit commands the picture takes over; those of outlines do nothing.
const CommandTable<BITMAPTOOL>& BITMAPTOOL::FrameCommands() {
  static const CommandTable<BITMAPTOOL> table = {
      {ID_ACTION_DELETE, [](BITMAPTOOL& t, int) { t.DeletePicture(); }},
      {ID_EDIT_DELETE, [](BITMAPTOOL& t, int) { t.DeletePicture(); }},
      {ID_EDIT_COPY, [](BITMAPTOOL& t, int) { t.view->CopyPicture(); }},
      {ID_EDIT_PASTE, [](BITMAPTOOL& t, int) { t.PastePicture(); },
       [](BITMAPTOOL&, int) { return HasClipboardPicture(); }},
      {ID_EDIT_DUPLICATE, nullptr, [](BITMAPTOOL&, int) { return false; }},
      {ID_EDIT_SELECT_ALL, nullptr, [](BITMAPTOOL&, int) { return false; }},
      {ID_EDIT_INVERT_SELECTION, nullptr, [](BITMAPTOOL&, int) { return false; }},
      {ID_EDIT_DESELECT, nullptr, [](BITMAPTOOL&, int) { return false; }},
  };
  return table;
}

void BITMAPTOOL::OnCommand(int id, int) { Commands().Run(*this, id); }

void BITMAPTOOL::Apply() {
  ownsRightButton = 0;
  Finish();
}

void BITMAPTOOL::Cancel() {
  // Without a snapshot there is nothing to take back, and the tool just ends.
  if (!undoRecorded) {
    Apply();
    return;
  }
  // Every change of the tool goes at once, in this window.
  toolundo::BackToSnapshot(view, stepsAtSnapshot_);
}

void BITMAPTOOL::UpdateToolCommand(int id, int* enable, int* check) {
  int ignored = 0;
  // An id that the table does not know stays enabled, and the caller's check mark is not touched.
  if (!Commands().State(*this, id, enable, &ignored)) *enable = 1;
  (void)check;
}

void BITMAPTOOL::UpdateStackCommand(int, int* enable, int* check) {
  *enable = 1;
  *check = 0;
}

int BITMAPTOOL::OnFrameCommand(uint32 wparam, int, void*) {
  // The handlers in FrameCommands use the view and its glyph without tests, so this check has to
  // come before Run.
  if (!view || !view->HasGlyph()) return 0;
  return FrameCommands().Run(*this, int(wparam));
}

int BITMAPTOOL::UpdateFrameCommand(int id, int* enable, int* check) {
  return FrameCommands().State(*this, id, enable, check);
}
