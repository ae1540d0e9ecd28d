/*
 * Edits one component of a composite glyph through a frame drawn over the view. The same placement
 * exists in three forms: the glyph's list holds the stored component, record is the working copy,
 * and frame is its box in font units for the current master. MeasureBase and UpdateFrame go from
 * record to frame; a drag changes frame, and FrameToRecord and WriteRecord carry it back.
 * BeginChange must come before the first write, since it takes the undo step Cancel relies on. The
 * frame is drawn in XOR, so a second draw at the same place removes it.
 */
#include "glyphwindow/tools/seactool.h"

#include <QApplication>
#include <QStyle>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "glyphwindow/editframe.h"
#include "glyphwindow/editwnd.h"
#include "glyphwindow/tools/objtoolutil.h"
#include "glyphwindow/viewinput.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/guides.h"
#include "model/options.h"
#include "model/undostore.h"
#include "outline/transform.h"
#include "platform/commandids.h"
#include "platform/messages.h"
#include "ui/desktop/commandtable.h"
#include "ui/desktop/messaging.h"
#include "ui/menuids.h"
#include "ui/paint/canvas.h"
#include "ui/paint/paint_resources.h"

using objtool::Clamp16;
using objtool::OnViewCanvas;

namespace {

// Halves go down: 2.5 gives 2, -2.5 gives -3, and 2.6 gives 3. UpdateFrame and FrameToRecord share
// it so that they round alike.
int Round(double v) { return int(std::ceil(v - 0.5)); }
int HitDistance() { return g_options ? g_options->EditHitDistance : 3; }
// The status bar's four-pane layout while the tool runs.
// Context menu of the tool.

// Steps of Undo still open for key in the store.
int UndoDepth(const UNDOSTORE* store, int key) {
  if (!store || key < 0) return 0;
  int n = 0;
  for (int i = 0; i < store->count; ++i)
    if (store->entries[i].key == key) ++n;
  // The last entry's pos is counted off the total: with 5 entries a negative pos leaves 5 steps,
  // pos 1 leaves 3 and pos 4 leaves none.
  const int last = store->FindLast(key);
  if (last < 0 || store->entries[last].pos < 0) return n;
  return n - 1 - store->entries[last].pos;
}

}  // namespace

SEACTOOL::SEACTOOL(CEditWnd* v, TOOL* p, int i, const GPOINT* start) : TOOL(v, p) {
  record.Init();
  // Besides claiming the right button, a nonzero value tells Paint and the destructor that the
  // frame is on show.
  ownsRightButton = 1;
  LoadCursor();
  RefreshCursor();
  if (!view || !view->HasGlyph()) return;
  view->SendToMain(UM_PANELSTATE, PANELSTATE_STATUS_PANES, 1);
  // The inner max keeps the upper limit from falling below the lower one, as std::clamp requires;
  // a glyph with no masters gives 0.
  master = std::clamp(view->view.master, 0, std::max(0, view->glyph->masters - 1));
  index = std::max(0, i);
  if (EXARRAY<SEACDATA>* list = Components(); list && index < list->count) record = list->items[index];
  dragMode = kDragNone;
  changed = 0;
  MeasureBase();
  DrawFrame(nullptr);
  undoKind = UNDOKIND_OBJECTTOOL;
  kind = kToolComponent;
  mayPick = 1;
  if (start) StartMove(*start);
  UpdatePropertiesPage();
}

SEACTOOL::~SEACTOOL() {
  if (!view) return;
  // Erases the frame by a second XOR draw. Apply and OnGlyphModified clear the flag and invalidate
  // the view instead, so it is skipped after them.
  if (ownsRightButton && view->HasGlyph()) DrawFrame(nullptr);
  view->PostToMain(UM_TOOLDONE, 0, 0);
  view->SendToMain(UM_PANELSTATE, PANELSTATE_STATUS_PANES, 0);
  view->SendToFrame(UM_PROPERTIES, 0, PtrParam(view));
}

EXARRAY<SEACDATA>* SEACTOOL::Components() const {
  return view && view->glyph ? view->glyph->components.get() : nullptr;
}

GLYPH* SEACTOOL::Base() const {
  const EXARRAY<GLYPH*>* glyphs = view ? view->Glyphs() : nullptr;
  // The component names its glyph by index, which may not fit the font's list, so callers have to
  // expect null.
  if (!glyphs || record.glyph < 0 || record.glyph >= glyphs->count) return nullptr;
  return glyphs->items[record.glyph];
}

void SEACTOOL::UpdatePropertiesPage() {
  if (!view->SendToMain(UM_QUERY, QUERY_PROPERTIESSHOWN, 0)) return;
  view->SendToFrame(UM_PROPERTIES, GLYPH::kActiveComponent, LParam(index));
  view->setFocus();
}

void SEACTOOL::StartMove(const GPOINT& p) {
  dragMode = kDragMove;
  pressPoint = SPOINT(Clamp16(view->map->ToGlyphX(p.x)), Clamp16(view->map->ToGlyphY(p.y)));
  // The offset from the centre keeps the frame from jumping to the pointer. With the centre at
  // (300, 350) and a press at (320, 360) it is (20, 10), and a pointer at (420, 360) then moves
  // the frame by (100, 0).
  const int cx = (frame[0] + frame[2]) / 2, cy = (frame[1] + frame[3]) / 2;
  grabOffset = SPOINT(Clamp16(pressPoint.x - cx), Clamp16(pressPoint.y - cy));
  view->Capture();
}

void SEACTOOL::MeasureBase() {
  if (GLYPH* base = Base()) {
    // Measures the base in font units by dropping the map from a copy of the view transform. A
    // base with fewer masters is read at its last one, and empty bounds give a zero box, which
    // FrameToRecord treats as scale 1.
    VIEWXFORM plain = view->view;
    plain.map = nullptr;
    plain.master = std::min(master, base->masters - 1);
    SRECT b;
    base->GetFullViewBounds(&plain, &b, view->Glyphs(), 0, 0);
    if (b.xmin <= b.xmax && b.ymin <= b.ymax) {
      box[0] = b.xmin;
      box[1] = b.ymin;
      box[2] = b.xmax;
      box[3] = b.ymax;
    } else {
      box[0] = box[1] = box[2] = box[3] = 0;
    }
  }
  UpdateFrame();
}

void SEACTOOL::UpdateFrame() {
  // Corners are not sorted: a negative scale puts frame[0] above frame[2], and that order is what
  // records a mirrored component. A box of 0 to 500 at scale 0.5 and shift 100 gives 100 to 350.
  const SPOINT s = record.shift[master];
  const DPOINT k = record.scale[master];
  frame[0] = Clamp16(s.x + Round(box[0] * k.x));
  frame[1] = Clamp16(s.y + Round(box[1] * k.y));
  frame[2] = Clamp16(s.x + Round(box[2] * k.x));
  frame[3] = Clamp16(s.y + Round(box[3] * k.y));
  shiftPoint = s;
}

void SEACTOOL::FrameToRecord() {
  // The inverse of UpdateFrame, for the current master alone and without touching the glyph. A box
  // of 50 to 550 with a frame of 100 to 350 gives scale 0.5 and shift 100 - 25 = 75. A box side of
  // zero length cannot be divided by, so its scale is 1.
  DPOINT& k = record.scale[master];
  k.x = box[2] != box[0] ? double(frame[2] - frame[0]) / (box[2] - box[0]) : 1.0;
  k.y = box[3] != box[1] ? double(frame[3] - frame[1]) / (box[3] - box[1]) : 1.0;
  record.shift[master] =
      SPOINT(Clamp16(frame[0] - Round(box[0] * k.x)), Clamp16(frame[1] - Round(box[1] * k.y)));
}

void SEACTOOL::WriteRecord() {
  EXARRAY<SEACDATA>* list = Components();
  if (list && index >= 0 && index < list->count) list->items[index] = record;
}

// Callers first erase the old frame with DrawFrame(nullptr), because MeasureBase overwrites the
// coordinates needed for that.
void SEACTOOL::Select(int i) {
  index = i;
  if (EXARRAY<SEACDATA>* list = Components(); list && index < list->count) record = list->items[index];
  MeasureBase();
  if (view->glyph->activeItemKind == GLYPH::kActiveComponent) UpdatePropertiesPage();
  view->Invalidate();
  view->UpdateWindow();
}

int SEACTOOL::HitHandle(int x, int y) {
  int t = QApplication::style() ? QApplication::style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 4;
  if (t < 1) t = 1;
  auto hit = [&](int gx, int gy) {
    IPOINT p;
    view->view.MapPointInt(&p, gx, gy);
    return std::abs(p.x - x) <= t && std::abs(p.y - y) <= t;
  };
  const int x0 = frame[0], y0 = frame[1], x1 = frame[2], y1 = frame[3];
  // The order decides where handles coincide. With a box starting at (0, 0) the shift point lies
  // on the first corner, so a press there moves the component instead of scaling it.
  if (hit(shiftPoint.x, shiftPoint.y)) return kDragShiftPoint;
  if (hit(x0, y0)) return kDragCornerX0Y0;
  if (hit(x1, y1)) return kDragCornerX1Y1;
  if (hit(x0, y1)) return kDragCornerX0Y1;
  if (hit(x1, y0)) return kDragCornerX1Y0;
  const int cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  if (hit(cx, cy)) {
    pressPoint = SPOINT(Clamp16(cx), Clamp16(cy));
    grabOffset = SPOINT(0, 0);
    return kDragMove;
  }
  IPOINT a, b;
  view->view.MapPointInt(&a, x0, y0);
  view->view.MapPointInt(&b, x1, y1);
  // Either corner may be the left or upper one on the screen, since a mirrored frame has them
  // swapped.
  if (x >= std::min(a.x, b.x) && x <= std::max(a.x, b.x) && y >= std::min(a.y, b.y) &&
      y <= std::max(a.y, b.y)) {
    pressPoint = SPOINT(Clamp16(view->map->ToGlyphX(x)), Clamp16(view->map->ToGlyphY(y)));
    grabOffset = SPOINT(Clamp16(pressPoint.x - cx), Clamp16(pressPoint.y - cy));
    return kDragMove;
  }
  return kDragNone;
}

void SEACTOOL::DragHandle(int mode, uint32 flags, int x, int y) {
  GLYPH* g = view->glyph;
  SPOINT p(Clamp16(view->map->ToGlyphX(x)), Clamp16(view->map->ToGlyphY(y)));
  g->Snap(&view->view, HitDistance(), view->snapFlags, &p, view->font ? view->font->guides.get() : nullptr,
          view->font ? view->font->templateOutline.get() : nullptr, nullptr);
  const bool shift = flags & MK_SHIFT, ctrl = flags & MK_CONTROL;
  const bool alt = viewinput::KeyDown(VK_MENU);
  const int cx = (frame[0] + frame[2]) / 2, cy = (frame[1] + frame[3]) / 2;
  // The opposite corner stays still. Without Shift the two axes scale independently, and pulling a
  // corner past the fixed one makes the scale negative, which mirrors the component.
  if (mode >= kDragCornerX0Y0 && mode <= kDragCornerX1Y1) {
    const bool dragX1 = mode == kDragCornerX1Y0 || mode == kDragCornerX1Y1;
    const bool dragY1 = mode == kDragCornerX0Y1 || mode == kDragCornerX1Y1;
    const int fixedX = dragX1 ? frame[0] : frame[2], fixedY = dragY1 ? frame[1] : frame[3];
    int nx = p.x, ny = p.y;
    if (shift) {
      const double oldSx = record.scale[master].x, oldSy = record.scale[master].y;
      // Distances from the fixed corner over the box, positive on the side
      // the dragged corner had.
      const int w = box[2] - box[0], h = box[3] - box[1];
      double dx = dragX1 ? p.x - fixedX : fixedX - p.x;
      double dy = dragY1 ? p.y - fixedY : fixedY - p.y;
      // For a mirrored component the signs are taken out, so that dx and dy grow as it grows; they
      // return in sx and sy.
      if (oldSx < 0) dx = -dx;
      if (oldSy < 0) dy = -dy;
      const double rx = w != 0 ? dx / w : 1.0, ry = h != 0 ? dy / h : 1.0;
      // The larger ratio wins. For a 500 by 700 box at scale 1 from (0, 0), dragging the far
      // corner to (750, 770) gives 1.5 and 1.1, so both scales become 1.5 and the corner lands on
      // (750, 1050).
      const double k = std::max(rx, ry);
      const double sx = oldSx < 0 ? -k : k, sy = oldSy < 0 ? -k : k;
      // The dragged corner where the box scaled by (sx, sy) puts it.
      const int fixedEdgeX = dragX1 ? box[0] : box[2], dragEdgeX = dragX1 ? box[2] : box[0];
      const int fixedEdgeY = dragY1 ? box[1] : box[3], dragEdgeY = dragY1 ? box[3] : box[1];
      nx = fixedX - Round(sx * fixedEdgeX) + Round(sx * dragEdgeX);
      ny = fixedY - Round(sy * fixedEdgeY) + Round(sy * dragEdgeY);
    }
    (dragX1 ? frame[2] : frame[0]) = Clamp16(nx);
    (dragY1 ? frame[3] : frame[1]) = Clamp16(ny);
    // Ctrl scales about the centre taken before this step: centre 250 and a dragged edge at 600
    // put the other edge at -100.
    if (ctrl) {
      (dragX1 ? frame[0] : frame[2]) = Clamp16(2 * cx - nx);
      (dragY1 ? frame[1] : frame[3]) = Clamp16(2 * cy - ny);
    }
    // FrameToRecord is borrowed to find the shift of the new frame. record is put back, since
    // MouseMove makes the lasting conversion.
    const SEACDATA kept = record;
    FrameToRecord();
    shiftPoint = record.shift[master];
    record = kept;
    return;
  }
  if (shift && ctrl) {
    p.y = pressPoint.y;
  } else if (shift) {
    SPOINT out;
    ConstrainDirection(&out, pressPoint, p, 1.5707963267946);
    p = out;
  }
  // Positions within the hit distance of the press fall back to it, so a frame grabbed by its body
  // ignores a slight shake. Alt turns this off.
  if (!alt) {
    IPOINT a, b;
    view->view.MapPointInt(&a, p.x, p.y);
    view->view.MapPointInt(&b, pressPoint.x, pressPoint.y);
    if (std::abs(a.x - b.x) <= HitDistance() && std::abs(a.y - b.y) <= HitDistance()) p = pressPoint;
  }
  // A move keeps the grab offset, whereas the shift point is brought right to p. In both cases the
  // whole frame travels along and the scale stays.
  int dx, dy;
  if (mode == kDragMove) {
    dx = p.x - cx - grabOffset.x;
    dy = p.y - cy - grabOffset.y;
  } else {
    dx = p.x - shiftPoint.x;
    dy = p.y - shiftPoint.y;
  }
  for (int k = 0; k < 4; ++k) frame[k] = Clamp16(frame[k] + (k % 2 ? dy : dx));
  shiftPoint = SPOINT(Clamp16(shiftPoint.x + dx), Clamp16(shiftPoint.y + dy));
}

void SEACTOOL::DrawFrame(CANVAS* canvas) {
  if (!view || !view->HasGlyph() || !g_paintResources) return;
  IPOINT a, b, s, c;
  view->view.MapPointInt(&a, frame[0], frame[1]);
  view->view.MapPointInt(&b, frame[2], frame[3]);
  view->view.MapPointInt(&s, shiftPoint.x, shiftPoint.y);
  view->view.MapPointInt(&c, (frame[0] + frame[2]) / 2, (frame[1] + frame[3]) / 2);
  const double italic = view->font ? view->font->info.italic_angle : 0.0;
  OnViewCanvas(view, canvas, [&](CANVAS* cv, const GRECT& r) {
    cv->SetROP2(R2_XORPEN);
    cv->SelectBrush(static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
    cv->SelectPen(g_paintResources->Pen(PAINT_RESOURCES::kPenGrey));
    const int l = std::min(a.x, b.x), t = std::min(a.y, b.y);
    const int rr = std::max(a.x, b.x) + 1, bb = std::max(a.y, b.y) + 1;
    cv->Rectangle(GRECT{l, t, rr, bb});
    cv->SelectPen(g_paintResources->Pen(PAINT_RESOURCES::kPenWhite));
    // White sides mark an axis at its natural size: equal heights light the left and right edges,
    // equal widths the top and bottom. A mirrored axis has a negative difference and is not
    // marked.
    if (frame[3] - frame[1] == box[3] - box[1]) {
      cv->MoveTo(l + 1, t + 1);
      cv->LineTo(l + 1, bb - 1);
      cv->MoveTo(rr - 2, t + 1);
      cv->LineTo(rr - 2, bb - 1);
    }
    if (frame[2] - frame[0] == box[2] - box[0]) {
      cv->MoveTo(l + 1, t + 1);
      cv->LineTo(rr - 1, t + 1);
      cv->MoveTo(l + 1, bb - 2);
      cv->LineTo(rr - 1, bb - 2);
    }
    cv->CornerMarkers(a.x, a.y, b.x, b.y);
    cv->OpenBitmapDC();
    cv->MarkerAtMidpoint(a.x, a.y, b.x, b.y);
    cv->NodeMarker(s.x, s.y, 5);
    cv->CloseBitmapDC();
    cv->SelectPen(g_paintResources->Pen(PAINT_RESOURCES::kPenGrey));
    // The line through the centre follows the italic angle. At -12 degrees k is about 0.208, so
    // 100 pixels above the centre the line stands 21 pixels to the right.
    const double k = std::sin(-italic * 3.14159265358979 / 180.0);
    cv->MoveTo(c.x + Round(k * (c.y - r.top)), r.top);
    cv->LineTo(c.x + Round(k * (c.y - r.bottom)), r.bottom);
    cv->SetTextColors(win::RGB(255, 255, 255), win::RGB(0, 0, 0));
    cv->DrawNumber(l + 4, t + 4, index + 1, 0, SRCINVERT);
  });
}

void SEACTOOL::GetStatusText(char* text, int size) {
  if (!text || size <= 0) return;
  text[0] = 0;
  GLYPH* base = Base();
  if (base && base->GetName()) std::snprintf(text, size_t(size), "%s", base->GetName());
}

void SEACTOOL::BeginChange() {
  // The first change takes the undo step and the tool's later ones join it, so a series of drags
  // and nudges is undone together.
  if (changed) return;
  view->SendToMain(UM_GLYPHCHANGING, WParam(view->glyphIndex), LParam(undoKind));
  view->glyph->DropTTData();
  changed = 1;
  // Counted with the tool's own step included, which is why Cancel adds 1. Without a font, -1
  // sends Cancel to its single undo.
  undoDepth_ = view->font ? UndoDepth(view->font->undo.get(), view->glyphIndex) : -1;
}

void SEACTOOL::EndChange() {
  view->Invalidate();
  view->UpdateWindow();
  // Sent last: it can come back as OnGlyphModified, which reloads record and may end the tool.
  view->SendToMain(UM_GLYPHCHANGED, WParam(view->glyphIndex), PtrParam(view));
}

void SEACTOOL::ShowProperties() {
  if (dragMode < 0) view->SendToFrame(UM_PROPERTIES, GLYPH::kActiveComponent, LParam(index));
}

void SEACTOOL::LButtonDown(uint32, int x, int y) {
  if (!view->HasGlyph()) return;
  dragMode = HitHandle(x, y);
  if (dragMode < 0 && mayPick) {
    const SPOINT sp(Clamp16(x), Clamp16(y));
    // Picking another component allows twice the hit distance. A miss confirms and closes the
    // tool, so nothing may follow Apply here.
    const int c = view->glyph->HitComponent(&view->view, 2 * HitDistance(), &sp, view->Glyphs());
    if (c < 0) {
      Apply();
      return;
    }
    DrawFrame(nullptr);
    Select(c);
    StartMove(GPOINT{x, y});
    return;
  }
  view->Capture();
}

void SEACTOOL::LButtonUp(uint32, int, int) {
  view->ReleaseCapture();
  if (dragMode < 0) return;
  dragMode = kDragNone;
  // A drag writes into the glyph at each move but reports the change once, here.
  view->SendToMain(UM_GLYPHCHANGED, WParam(view->glyphIndex), PtrParam(view));
}

void SEACTOOL::LButtonDblClk(uint32, int, int) { ShowProperties(); }

void SEACTOOL::MouseMove(uint32 flags, int x, int y) {
  if (dragMode < 0 || !view->HasGlyph()) return;
  IPOINT a0, b0;
  // The order matters: the old corners and the erasing draw need the old frame, BeginChange must
  // precede WriteRecord, and UpdateFrame recomputes the frame from what was stored so that both
  // agree.
  view->view.MapPointInt(&a0, frame[0], frame[1]);
  view->view.MapPointInt(&b0, frame[2], frame[3]);
  DrawFrame(nullptr);
  DragHandle(dragMode, flags, x, y);
  FrameToRecord();
  BeginChange();
  WriteRecord();
  UpdateFrame();
  DrawFrame(nullptr);
  IPOINT a1, b1;
  view->view.MapPointInt(&a1, frame[0], frame[1]);
  view->view.MapPointInt(&b1, frame[2], frame[3]);
  const GRECT r{std::min({a0.x, b0.x, a1.x, b1.x}) - 10, std::min({a0.y, b0.y, a1.y, b1.y}) - 10,
                std::max({a0.x, b0.x, a1.x, b1.x}) + 11, std::max({a0.y, b0.y, a1.y, b1.y}) + 11};
  view->InvalidateRect(&r);
}

void SEACTOOL::RButtonDown(uint32, int x, int y) {
  if (dragMode < 0) ShowContextMenu(x, y);
}

void SEACTOOL::KeyDown(int key, int repeat, uint32) {
  if (dragMode >= 0 || !view->HasGlyph()) return;
  // The repeat count multiplies the step: 3 repeats with Shift move 30 units.
  const int step = std::max(1, repeat) * (viewinput::KeyDown(VK_SHIFT) ? 10 : 1);
  EXARRAY<SEACDATA>* list = Components();
  const int n = list ? list->count : 0;
  switch (key) {
    case VK_TAB:
    case VK_NEXT:
      if (n > 0) {
        DrawFrame(nullptr);
        Select((index + 1) % n);
      }
      break;
    case VK_PRIOR:
      if (n > 0) {
        DrawFrame(nullptr);
        // Adding n keeps the remainder from going negative: index 0 of 3 steps back to 2.
        Select((index + n - 1) % n);
      }
      break;
    case VK_LEFT: Nudge(-step, 0, 0); break;
    case VK_UP: Nudge(0, step, 0); break;
    case VK_RIGHT: Nudge(step, 0, 0); break;
    case VK_DOWN: Nudge(0, -step, 0); break;
    default: break;
  }
}

void SEACTOOL::Nudge(int dx, int dy, int) {
  if (!view->HasGlyph()) return;
  BeginChange();
  SPOINT& s = record.shift[master];
  s = SPOINT(Clamp16(s.x + dx), Clamp16(s.y + dy));
  WriteRecord();
  UpdateFrame();
  dragMode = kDragNone;
  EndChange();
}

void SEACTOOL::Paint(CANVAS* canvas) {
  if (ownsRightButton) DrawFrame(canvas);
}

void SEACTOOL::Finish() {
  if (view) view->SendToFrame(UM_TOOLBARHIDE, 0, 0);
  TOOL::Finish();
}

void SEACTOOL::OnMasterChanged() {
  master = std::clamp(view->view.master, 0, std::max(0, view->glyph->masters - 1));
  // The base can have other bounds in another master, so the box is measured again; record already
  // holds the shift and scale of that master.
  MeasureBase();
  view->Invalidate();
}

void SEACTOOL::OnGlyphModified() {
  EXARRAY<SEACDATA>* list = Components();
  // The list may have been changed from outside the tool, so the working copy is read again. If
  // the index no longer exists the tool closes, which is how RemoveComponent ends it.
  if (list && index < list->count) {
    record = list->items[index];
    UpdateFrame();
    view->Invalidate();
    if (view->glyph->activeItemKind == GLYPH::kActiveComponent) UpdatePropertiesPage();
    return;
  }
  ownsRightButton = 0;
  view->Invalidate();
  Finish();
}

void SEACTOOL::Apply() {
  // A second call returns at once. The edits are already in the glyph, so confirming writes
  // nothing more to the component.
  if (closing_) return;
  closing_ = true;
  ownsRightButton = 0;
  if (GLYPH* g = view->glyph; g && g->auditResults) {
    g->auditResults->DeleteItems();
    g->auditResults->Compact();
  }
  view->Invalidate();
  Finish();
}

void SEACTOOL::Cancel() {
  if (!changed) {
    Apply();
    return;
  }
  // Back to the glyph before the tool's first change, in this window: the
  // steps taken since (a Properties edit takes its own) are undone too.
  FONT* font = view->font;
  auto* frameWnd = dynamic_cast<CEditFrame*>(view->Frame());
  const int key = view->glyphIndex;
  if (!frameWnd || !font || !font->undo || undoDepth_ < 1) {
    view->SendToMain(UM_UNDO, 0, 0);
    return;
  }
  // With 4 steps before the tool, undoDepth_ is 5. One Properties edit makes the depth 6, and 6 -
  // 5 + 1 = 2 steps lead back to the start.
  int steps = UndoDepth(font->undo.get(), key) - undoDepth_ + 1;
  // The first Undo ends this tool (OnGlyphChanged): nothing of it is used
  // after that.
  while (steps-- > 0 && frameWnd->CanUndo()) frameWnd->Undo();
}

// Decompose and Delete: the component leaves the list; the change comes
// back as OnGlyphModified, which ends the tool.
void SEACTOOL::RemoveComponent(bool decompose) {
  GLYPH* g = view->glyph;
  EXARRAY<SEACDATA>* list = Components();
  if (!list || index >= list->count) return;
  BeginChange();
  if (decompose) {
    g->DecomposeComponent(index, view->Glyphs());
    g->CheckHintsValid();
    g->CheckMaskCompatible();
  } else {
    list->RemoveAt(index, 1, true);
    if (list->count == 0) g->components.reset();
  }
  // Points past the end, so OnGlyphModified ends the tool instead of taking up the neighbour that
  // moved into the freed place. The count is read through g because the list may have been
  // released above.
  index = g->components ? g->components->count : 1;
  view->Invalidate();
  view->SendToMain(UM_GLYPHCHANGED, WParam(view->glyphIndex), PtrParam(view));
}

// One undo step for a change of the record in this master.
void SEACTOOL::StoreRecord() {
  BeginChange();
  WriteRecord();
  UpdateFrame();
  EndChange();
}

// 100%: the component at its own size, its corner kept where it is.
void SEACTOOL::ResetScale() {
  record.scale[master] = DPOINT(1.0, 1.0);
  // The corner at frame[0], frame[1] stays: with box[0] at 50 and frame[0] at 100 the shift
  // becomes 50, and 50 + 50 is 100 again.
  record.shift[master] = SPOINT(Clamp16(frame[0] - box[0]), Clamp16(frame[1] - box[1]));
  StoreRecord();
}

void SEACTOOL::Mirror(bool horizontal) {
  if (horizontal)
    std::swap(frame[0], frame[2]);
  else
    std::swap(frame[1], frame[3]);
  // Swapped edges come out as a negative scale. A box of 0 to 500 framed at 100 to 600 becomes 600
  // to 100, so scale -1 and shift 600, and covers the same area.
  FrameToRecord();
  StoreRecord();
}

void SEACTOOL::CopyAnchors() {
  GLYPH* g = view->glyph;
  BeginChange();
  GLYPH* base = Base();
  if (base && base->anchors && base->anchors->AnchorCount() > 0) {
    if (!g->anchors) g->anchors = std::make_unique<ANCHORDATA>();
    // Replaces the glyph's own anchors; the two sets are not merged.
    g->anchors->anchors = base->anchors->anchors;
  }
  EndChange();
}

void SEACTOOL::ToFront() {
  EXARRAY<SEACDATA>* list = Components();
  if (index <= 0 || !list || index >= list->count) return;
  BeginChange();
  // Exchanges two places and leaves the rest alone: A, B, C with C selected becomes C, B, A. The
  // selected component is the same one, so record needs no reload.
  std::swap(list->items[0], list->items[index]);
  index = 0;
  EndChange();
}

void SEACTOOL::CopyMetrics() {
  GLYPH* g = view->glyph;
  EXARRAY<SEACDATA>* list = Components();
  BeginChange();
  if (GLYPH* base = Base()) {
    // Moves the glyph in each master against the component's x shift, before it takes over the
    // base's width: a shift of 40 moves it by -40. The loop reads the tool's own copy of the
    // shifts, which is reloaded from the list afterwards.
    for (int m = 0; m < g->masters; ++m) {
      const SPOINT offset(Clamp16(-record.shift[m].x), 0);
      Shift(g, m, &offset, 0, nullptr, nullptr);
    }
    g->AssignWidthAndBytes(base);
    if (list && index < list->count) record = list->items[index];
    if (g->activeItemKind == GLYPH::kActiveComponent) UpdatePropertiesPage();
    MeasureBase();
  }
  EndChange();
}

const CommandTable<SEACTOOL>& SEACTOOL::Commands() {
  // An entry's optional second function decides whether it is enabled, so a choice that would
  // change nothing is off: 100% at scale 1, or resetting a zero shift.
  static const CommandTable<SEACTOOL> table(
      {
          {ID_COMPONENT_DECOMPOSE, [](SEACTOOL& t, int) { t.RemoveComponent(true); }},
          {ID_COMPONENT_DELETE, [](SEACTOOL& t, int) { t.RemoveComponent(false); }},
          {ID_TOOL_100, [](SEACTOOL& t, int) { t.ResetScale(); }},
          {ID_COMPONENT_SCALE_100, [](SEACTOOL& t, int) { t.ResetScale(); },
           [](SEACTOOL& t, int) {
             return t.record.scale[t.master].x != 1.0 || t.record.scale[t.master].y != 1.0;
           }},
          {ID_COMPONENT_H_MIRROR, [](SEACTOOL& t, int) { t.Mirror(true); }},
          {ID_COMPONENT_V_MIRROR, [](SEACTOOL& t, int) { t.Mirror(false); }},
          {ID_COMPONENT_COPY_ANCHORS, [](SEACTOOL& t, int) { t.CopyAnchors(); },
           [](SEACTOOL& t, int) {
             GLYPH* base = t.Base();
             return base && base->anchors && base->anchors->AnchorCount() > 0;
           }},
          {ID_COMPONENT_RESET_SHIFT,
           [](SEACTOOL& t, int) {
             t.record.shift[t.master] = SPOINT(0, 0);
             t.StoreRecord();
           },
           [](SEACTOOL& t, int) { return t.record.shift[t.master].x != 0 || t.record.shift[t.master].y != 0; }},
          {ID_COMPONENT_EDIT,
           [](SEACTOOL& t, int) {
             t.view->SendToMain(UM_OPENGLYPHWINDOW, WParam(t.record.glyph),
                                LParam(t.view->SendToMain(UM_GETCURRENTFONTINDEX, 0, 0)));
           }},
          {ID_COMPONENT_TO_FRONT, [](SEACTOOL& t, int) { t.ToFront(); },
           [](SEACTOOL& t, int) { return t.index > 0; }},
          {ID_COMPONENT_COPY_METRICS, [](SEACTOOL& t, int) { t.CopyMetrics(); }},
          {ID_COMPONENT_PROPERTIES, [](SEACTOOL& t, int) { t.ShowProperties(); }},
      },
      [](SEACTOOL& t, int) { return !t.view->glyph; });
  return table;
}

// Delete from the menus and keys deletes the component.
const CommandTable<SEACTOOL>& SEACTOOL::FrameCommands() {
  static const CommandTable<SEACTOOL> table = {
      {ID_ACTION_DELETE, [](SEACTOOL& t, int) { t.RemoveComponent(false); }},
      {ID_EDIT_DELETE, [](SEACTOOL& t, int) { t.RemoveComponent(false); }},
  };
  return table;
}

void SEACTOOL::OnCommand(int id, int) { Commands().Run(*this, id); }

void SEACTOOL::UpdateToolCommand(int id, int* enable, int* check) {
  // Commands the table does not know are left enabled and unchecked.
  if (!Commands().State(*this, id, enable, check)) {
    *enable = 1;
    *check = 0;
  }
}

void SEACTOOL::UpdateStackCommand(int id, int* enable, int* check) {
  *enable = IsStackCommand(id);
  *check = 0;
}

int SEACTOOL::OnFrameCommand(uint32 wparam, int, void*) {
  // Without a glyph the tool still reports a delete command as its own but does not run it. The
  // command id is the low 16 bits of wparam.
  if (!view->glyph) return FrameCommands().Has(int(wparam & 0xFFFF));
  return FrameCommands().Run(*this, int(wparam & 0xFFFF));
}

int SEACTOOL::UpdateFrameCommand(int id, int* enable, int* check) {
  return FrameCommands().State(*this, id, enable, check);
}

void SEACTOOL::ShowContextMenu(int x, int y) {
  reserved2[1] = 10;
  reserved2[2] = index;
  // The request lives on the stack, so it has to be sent and not posted.
  CONTEXTMENUREQUEST request;
  request.x = x;
  request.y = y;
  request.submenu = 0;
  request.menuId = IDR_COMPONENT_TOOL_MENU;
  view->SendToFrame(UM_TOOLREQUEST, FRAMEREQUEST_CONTEXTMENU, PtrParam(&request));
}

int SEACTOOL::GetCoordinates(int* x, int* y, char* xText, char* yText) {
  const SPOINT s = record.shift[master];
  // Non-null text buffers must hold 128 characters; null ones are skipped, but x and y are written
  // without a test.
  if (xText) std::snprintf(xText, 128, "DX: %i", s.x);
  if (yText) std::snprintf(yText, 128, "DY: %i", s.y);
  *x = s.x;
  *y = s.y;
  CURSORPOS pos(view->glyph);
  pos.x = s.x;
  pos.y = s.y;
  // Scales are reported in whole percent: 0.5 becomes 50.
  pos.dx = Round(record.scale[master].x * 100);
  pos.dy = Round(record.scale[master].y * 100);
  pos.flags = CURSORPOS::kX | CURSORPOS::kY | CURSORPOS::kDX | CURSORPOS::kDY;
  view->SendToFrame(UM_TOOLSTATUS, 1, PtrParam(&pos));
  return kCoordXText | kCoordYText;
}
