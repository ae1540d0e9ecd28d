/*
 * Runs the sketch mode of the glyph view: mouse, key and command events edit a list of stroke
 * points, and the result is written into the glyph as its drawing. The usual path of an edit is to
 * change the points, renew links and tangents, announce the change, store and repaint, which
 * Changed does in one call; drags announce at the start and store on release. Points are in
 * sixteenths of a font unit, while the anchors of Scale, Rotate and Slant are in whole units. The
 * sub-mode is a global number whose order matters, since the code compares ranges of it. The
 * outline itself changes only in FitIntoOutline.
 */
#include "glyphwindow/tools/sketchtool.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "glyphwindow/editframe.h"
#include "glyphwindow/editwnd.h"
#include "glyphwindow/tools/handtool.h"
#include "glyphwindow/tools/objtoolutil.h"
#include "glyphwindow/tools/sketchpaint.h"
#include "glyphwindow/viewinput.h"
#include "model/contour.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "outline/masters.h"
#include "platform/clipboard_formats.h"
#include "platform/commandids.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/sysclipboard.h"
#include "ui/controls.h"
#include "ui/cursorids.h"
#include "ui/desktop/commandtable.h"
#include "ui/desktop/messaging.h"
#include "ui/menuids.h"
#include "ui/menus.h"
#include "ui/msgdlg.h"
#include "ui/paint/canvas.h"
#include "ui/splash.h"
#include "ui/toolbarids.h"

// These are globals, so the sub-mode and the display switches outlive the tool and the next sketch
// session starts with them. Mode 1 is the first entry of kModeCommands.
int sketchMode = 1;
int sketchShowOutline = 0;
int sketchShowMarks = 1;
int sketchBarDock = DOCKBAR_LEFT;

namespace {

// Commands of the sub-modes, in mode order from 1.
constexpr int kModeCommands[10] = {
    ID_SKETCH_EDIT,   ID_SKETCH_ADD_CORNER, ID_SKETCH_ADD_TANGENT, ID_SKETCH_ADD_CURVE,
    ID_SKETCH_KNIFE,  ID_SKETCH_ERASE,      ID_SKETCH_MAGIC_WAND,  ID_SKETCH_SCALE,
    ID_SKETCH_ROTATE, ID_SKETCH_SLANT};
enum : int {};
const char* const kBlendRefusal =
    "The sketch can be fitted only into one master: show a master of the glyph, not a blend of them.";
const char* const kMaskedNotice =
    "The sketch could not be matched with the outlines of the other masters; it was put into the mask.";

// The difference is taken in 64 bits, so two distant coordinates cannot overflow it. The limit d
// itself still counts as near.
bool Near(int64 a, int64 b, int64 d) { return std::llabs(a - b) <= d; }

}  // namespace

ICTOOL::ICTOOL(CEditWnd* v, TOOL* p) : TOOL(v, p) {
  if (!view) return;
  view->SendToFrame(UM_PROPERTIES, 0, PtrParam(view));
  LoadCursor();
  RefreshCursor();
  CreateToolbar();
  ownsRightButton = 1;
  // The sketch painter draws its own origin and width marks and, on request, the outline, so the
  // view's layers are switched off. EndSketchMode must reverse both flags.
  view->view.flags |= VIEWXFORM::kHideOutline;
  view->view.flags &= ~uint32(VIEWXFORM::kShowMetrics);
  // This comes last because loading can import the outline and announce a change, which needs the
  // tool to be set up.
  ResetFromGlyph();
}

ICTOOL::~ICTOOL() {
  // The position has to be read while the bar still exists and is in place, so saving comes before
  // hiding and deleting. Without a bar the pointer is null, and delete does nothing.
  SaveToolbar();
  if (toolbar) toolbar->hide();
  EndSketchMode();
  delete toolbar.data();
}

void ICTOOL::CreateToolbar() {
  // The bar needs a QMainWindow to dock in; in another kind of frame the tool works without one.
  auto* frame = view ? qobject_cast<QMainWindow*>(view->Frame()) : nullptr;
  if (!frame) return;
  auto* bar = new QToolBar(QStringLiteral("Sketch"));
  FillToolBar(bar, IDR_DRAWING_TOOL_TOOLBAR);
  toolbar = new QDockWidget(QStringLiteral("Sketch"), frame);
  // QMainWindow::saveState and restoreState recognise a dock by its object name, so changing it
  // would lose saved layouts.
  toolbar->setObjectName(QStringLiteral("bar35032"));
  toolbar->setAllowedAreas(Qt::AllDockWidgetAreas);
  // The closable feature is left out, so the bar has no close button and stays as long as the tool
  // does.
  toolbar->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
  toolbar->setWidget(bar);
  // Shown with the mode, the floating bar leaves the glyph window active
  // (its keys and accelerators stay with it).
  toolbar->setAttribute(Qt::WA_ShowWithoutActivating);
  Profile& profile = Profile::Instance();
  // With no saved position the bar opens at the view's top left corner. The clamp below covers a
  // saved position that is off the present screen.
  const QPoint corner = view->mapToGlobal(QPoint(0, 0));
  int x = profile.GetInt("General", "Drawing_BarPosX", corner.x());
  int y = profile.GetInt("General", "Drawing_BarPosY", corner.y());
  ClampToWorkArea(&x, &y);
  const bool floating = profile.GetInt("General", "Drawing_BarFloat", 1) != 0;
  sketchBarDock = profile.GetInt("General", "Drawing_BarDock", sketchBarDock);
  const Qt::DockWidgetArea area = sketchBarDock == DOCKBAR_TOP      ? Qt::TopDockWidgetArea
                                  : sketchBarDock == DOCKBAR_RIGHT  ? Qt::RightDockWidgetArea
                                  : sketchBarDock == DOCKBAR_BOTTOM ? Qt::BottomDockWidgetArea
                                                                    : Qt::LeftDockWidgetArea;
  // Even a floating bar is first given a dock area, so it has a side to return to when the user
  // docks it.
  frame->addDockWidget(area, toolbar);
  if (floating) {
    toolbar->setFloating(true);
    toolbar->move(x, y);
  }
  toolbar->show();
  // Activation goes back to the window that holds the view, but only if it is visible, so that
  // building a hidden window does not raise it.
  if (QWidget* top = view->window(); top && top->isVisible()) top->activateWindow();
}

void ICTOOL::SaveToolbar() {
  auto* frame = toolbar ? qobject_cast<QMainWindow*>(toolbar->parentWidget()) : nullptr;
  if (!frame) return;
  Profile& profile = Profile::Instance();
  QRect r;
  if (toolbar->isFloating()) {
    profile.WriteInt("General", "Drawing_BarFloat", 1);
    // QWidget::move places the outer frame, so the frame's corner is saved; with the client corner
    // the bar would creep at each reopening.
    r = toolbar->frameGeometry();
  } else {
    profile.WriteInt("General", "Drawing_BarFloat", 0);
    const Qt::DockWidgetArea a = frame->dockWidgetArea(toolbar);
    // If Qt reports no known area, the last known side is kept.
    const int dock = a == Qt::TopDockWidgetArea      ? DOCKBAR_TOP
                     : a == Qt::RightDockWidgetArea  ? DOCKBAR_RIGHT
                     : a == Qt::BottomDockWidgetArea ? DOCKBAR_BOTTOM
                     : a == Qt::LeftDockWidgetArea   ? DOCKBAR_LEFT
                                                     : sketchBarDock;
    sketchBarDock = dock;
    profile.WriteInt("General", "Drawing_BarDock", dock);
    r = toolbar->geometry();
  }
  profile.WriteInt("General", "Drawing_BarPosX", r.left());
  profile.WriteInt("General", "Drawing_BarPosY", r.top());
}

void ICTOOL::EndSketchMode() {
  if (!view) return;
  // DrawDragCross is a toggle, so it is called just when a cross is showing; otherwise it could
  // draw one.
  if (crossShown) DrawDragCross();
  EraseTransformFeedback();
  view->view.flags &= ~uint32(VIEWXFORM::kHideOutline);
  view->view.flags |= VIEWXFORM::kShowMetrics;
  ownsRightButton = 0;
  view->Invalidate();
  // The message is posted, not sent, because the destructor also comes through here and the tool
  // should be gone when it is handled.
  view->PostToMain(UM_TOOLDONE, 0, 0);
}

// ---------------------------------------------------------------------------
// Helpers

void ICTOOL::SyncMap() {
  // The sketch keeps its own copy of the view's map. It must be renewed after zooming or
  // scrolling, or hit tests and drawing would use old positions.
  if (view && view->map) sketch.SetViewMap(*view->map);
}

// One font unit is 16 steps here, so unit 10 is 160. Don't mix these values with those from
// view->map, which are in font units.
IPOINT ICTOOL::ToSixteenths(int x, int y) const { return sketch.map.ToGlyph(x, y); }

bool ICTOOL::Alt() const { return viewinput::KeyDown(VK_MENU); }

// Callers send this before Store, so the notice of a change comes before the glyph's drawing is
// written.
void ICTOOL::Announce() {
  if (view && view->glyph)
    view->SendToMain(UM_GLYPHCHANGING, WParam(view->glyphIndex), LParam(UNDOKIND_GLYPHDATA));
}

void ICTOOL::Store() {
  if (view && view->glyph) sketch.StoreInGlyph(view->glyph);
}

// Next, previous and the tangents are derived data that go stale when points are added, removed or
// moved. Links come first because tangents depend on a point's neighbours.
void ICTOOL::Relink() {
  sketch.LinkPoints();
  sketch.ComputeTangents();
}

void ICTOOL::Repaint() {
  if (view) view->Invalidate();
}

void ICTOOL::Changed() {
  Relink();
  Announce();
  Store();
  Repaint();
}

void ICTOOL::ResetFromGlyph() {
  // A running drag is dropped first: dragIndex refers to the point list that is about to be
  // replaced.
  dragging = 0;
  dragIndex = -1;
  sketch.drawing = 0;
  eraseAnnounced = 0;
  SyncMap();
  GLYPH* g = view ? view->glyph : nullptr;
  sketch.LoadFromGlyph(g);
  // A glyph with an outline but no drawing gets one from the outline of the shown master or blend.
  // It is stored at once, so merely entering the mode can change the glyph.
  if (sketch.points.empty() && g && g->count > 0) {
    sketch.ImportOutline(g, view->view.master, view->view.weights);
    if (!sketch.points.empty()) {
      Announce();
      Store();
    }
  }
  Relink();
  Repaint();
}

IPOINT ICTOOL::SnappedUnits(int x, int y, bool forDrag) {
  // The result is in whole font units held in 16 bits. Without a glyph or a font the rounded
  // position is returned unsnapped.
  SPOINT q(RoundShort(view->map->ToGlyphX(x)), RoundShort(view->map->ToGlyphY(y)));
  int targets = view->snapFlags;
  // The hidden outline is no snap target.
  if (forDrag && (view->view.flags & VIEWXFORM::kHideOutline) && !sketchShowOutline)
    targets &= ~GLYPH::kSnapOutline;
  if (view->glyph && view->font)
    view->glyph->Snap(&view->view, g_options ? g_options->EditHitDistance : 3, targets, &q, view->font->guides.get(),
                      view->font->templateOutline.get(), nullptr);
  return IPOINT(q.x, q.y);
}

// ---------------------------------------------------------------------------
// Glyph changes

void ICTOOL::OnGlyphChanging(int) { Store(); }

// Reloads the sketch from the glyph, which also ends a drag or a stroke in progress.
void ICTOOL::OnGlyphChanged() { ResetFromGlyph(); }

void ICTOOL::OnGlyphModified() {
  // The current points are stored before the reload reads them back; in the reverse order, edits
  // not yet stored would be lost.
  OnGlyphChanging(0);
  OnGlyphChanged();
  Repaint();
}

void ICTOOL::OnFrameActivate(int active) {
  if (view) view->SendToFrame(UM_SHOWEDITBAR, WParam(active));
  // The floating bar goes with its window; docked, it is part of it. Shown
  // or hidden once the activation has settled.
  if (toolbar)
    QTimer::singleShot(0, toolbar.data(), [bar = toolbar, show = active != 0] {
      // The timer fires later, when the bar may have been deleted or docked, so both are tested
      // again here.
      if (bar && bar->isFloating()) bar->setVisible(show);
    });
  if (parent) parent->OnFrameActivate(active);
}

// ---------------------------------------------------------------------------
// Painting and cursors

void ICTOOL::Paint(CANVAS* canvas) {
  SyncMap();
  SKETCHPAINT how;
  how.view = &view->view;
  how.glyph = view->glyph;
  how.smooth = g_options && g_options->EditSmoothOutline;
  how.showMarks = sketchShowMarks != 0;
  how.showOutline = sketchShowOutline != 0;
  PaintSketch(canvas, sketch, how);
  if (crossShown) {
    // The repaint wiped the cross: draw it again where it was, into the
    // picture being painted.
    canvas->FocusCross(view->ClientRect(), PackPoint(crossShownX, crossShownY));
  }
  // Drawn after the sketch because it inverts what lies beneath it, and because the repaint has
  // wiped the earlier feedback.
  DrawTransformFeedback(canvas);
}

void ICTOOL::DrawTransformFeedback(CANVAS* canvas) {
  if (!view || !dragging || sketchMode < kScale) return;
  SKETCHFEEDBACK f;
  f.x = view->map->ToScreenX(anchor.x);
  f.y = view->map->ToScreenY(anchor.y);
  if (sketchMode == kRotate) {
    // This is the direction from the anchor to the pointer in font units. Screen y runs downwards,
    // so 30 right and 40 up becomes (0.6, -0.8).
    const double dx = double(current.x) - anchor.x, dy = double(current.y) - anchor.y;
    const double len = std::hypot(dx, dy);
    f.line = true;
    if (len > 0) f.dx = dx / len, f.dy = -dy / len;
    const GRECT c = view->ClientRect();
    f.length = std::max(c.right - c.left, c.bottom - c.top);
  }
  // A repaint draws into a fresh picture; on the view itself the feedback
  // is drawn over what it shows.
  objtool::OnViewCanvas(view, canvas, [&](CANVAS* cv, const GRECT&) { DrawTransformMarks(cv, f); });
  // What was drawn is remembered exactly, because erasing means drawing the same pixels again;
  // values worked out after the pointer moved would leave traces.
  feedbackShown = f;
  feedbackVisible = true;
}

void ICTOOL::EraseTransformFeedback() {
  if (!feedbackVisible || !view) return;
  objtool::OnViewCanvas(view, nullptr, [&](CANVAS* cv, const GRECT&) { DrawTransformMarks(cv, feedbackShown); });
  feedbackVisible = false;
}

void ICTOOL::DrawDragCross() {
  // Shown while a corner or tangent point is dragged in the edit and add
  // modes; drawing it again erases it.
  const bool want = g_options && g_options->EditShowCross && dragging && dragIndex >= 0 &&
                    dragIndex < sketch.Count() && sketchMode >= kEdit && sketchMode <= kAddCurve &&
                    !sketch.points[dragIndex].Smooth();
  // A cross that is showing is erased even if one is no longer wanted, for instance when the
  // option is off or the drag has ended.
  if (!crossShown && !want) return;
  CANVAS c;
  c.AttachWindow(view);
  const GRECT box = view->ClientRect();
  if (crossShown) {
    // The stored position is used, since the point may have moved since the cross was drawn.
    c.FocusCross(box, PackPoint(crossShownX, crossShownY));
    crossShown = false;
  } else {
    // When a segment is dragged, current holds the distance from its end point to the grabbed
    // spot, so the cross sits under the pointer. For a point it is zero.
    const IPOINT p = sketch.map.ToScreen(sketch.points[dragIndex].x + current.x,
                                         sketch.points[dragIndex].y + current.y);
    crossShownX = p.x, crossShownY = p.y;
    c.FocusCross(box, PackPoint(p.x, p.y));
    crossShown = true;
  }
  c.ReleaseWindow();
  view->update();
}

void ICTOOL::LoadCursor() { UseCursor(kCursorSketch); }

void ICTOOL::SetCursor() {
  if (!view) return;
  SyncMap();
  const QPoint at = view->mapFromGlobal(viewinput::CursorPos());
  const bool ctrl = viewinput::KeyDown(VK_CONTROL);
  int id = kCursorSketch;
  // A running drag counts as being over a point, so the cursor does not flicker when the pointer
  // gets ahead of it.
  const bool overPoint = dragging || sketch.HitPoint(at.x(), at.y(), -1) >= 0;
  const bool overSegment = !overPoint && sketch.HitSegment(at.x(), at.y(), nullptr, false) >= 0;
  switch (sketchMode) {
    case kEdit:
      // The cursor announces what LButtonDown would do with the same keys: Alt on a segment
      // inserts a point, and Ctrl on empty ground selects the nearest stroke.
      id = overPoint ? kCursorSketchPoint : overSegment ? (Alt() ? kCursorSketchSegmentAlt : kCursorSketchSegment) : (ctrl ? kCursorMagicWand : kCursorSketch);
      break;
    case kAddCorner: case kAddTangent: case kAddCurve:
      id = overPoint ? kCursorSketchPoint : (!overSegment && ctrl) ? kCursorMagicWand : kCursorSketch;
      break;
    case kKnife: id = overPoint ? kCursorBreak : overSegment ? kCursorInsert : kCursorKnife; break;
    case kErase: id = kCursorErase; break;
    case kMagicWand: id = kCursorMagicWand; break;
    default: id = kCursorTransform; break;
  }
  UseCursor(id);
}

// ---------------------------------------------------------------------------
// Mouse

void ICTOOL::LButtonDown(uint32 flags, int x, int y) {
  // A second press during a drag is ignored, as it would overwrite the anchor and the saved start
  // positions.
  if (dragging || !view || !view->glyph) return;
  SyncMap();
  current = IPOINT();
  const bool shift = flags & MK_SHIFT, ctrl = flags & MK_CONTROL, right = flags & MK_RBUTTON;
  const bool alt = Alt();
  auto magicWand = [&] {
    const int s = sketch.NearestStroke(x, y);
    if (s < 0) return;
    if (!shift) sketch.Deselect();
    sketch.SelectStroke(s);
    Repaint();
  };
  if (sketchMode == kMagicWand) {
    magicWand();
    return;
  }
  // The last argument is a point to leave out of the search; -1 leaves out none. LButtonUp passes
  // the dragged point there.
  int p = sketch.HitPoint(x, y, -1);
  if (sketchMode == kErase) {
    // With Ctrl a sub-tool draws a rectangle, and the erasing is done later in OnSubToolResult.
    if (ctrl) {
      const GPOINT pts[2] = {{x, y}, {x, y}};
      view->PushTool(std::make_unique<ERASERECTTOOL>(view, this, pts));
      return;
    }
    // The flag limits an erase drag to one announcement, made at the first hit, here or in
    // MouseMove. A drag that erases nothing announces nothing.
    eraseAnnounced = 0;
    if (sketch.EraseAt(x, y, g_options ? g_options->EraseSize : 4)) {
      Announce();
      eraseAnnounced = 1;
      Store();
      Repaint();
    }
    dragging = 1;
    view->Capture();
    return;
  }
  // Selected points are moved from these saved places, not from their last ones, so rounding does
  // not add up during a drag.
  sketch.SaveStartPositions();
  if (sketchMode >= kScale) {
    const IPOINT s = SnappedUnits(x, y, false);
    Announce();
    // In the transform modes anchor and current are whole font units, unlike the sixteenths used
    // for dragging points.
    anchor = current = s;
    dragging = 1;
    view->Capture();
    DrawTransformFeedback(nullptr);
    return;
  }
  bool knifeMissed = false;
  if (sketchMode == kKnife) {
    if (p >= 0 && sketch.CutStroke(&p)) {
      Changed();
      return;
    }
    // A knife click that cuts no stroke at a point goes on to the segment test; without this flag
    // it would start dragging the point.
    knifeMissed = true;
  }
  if (!knifeMissed && p >= 0) {
    if (ctrl) {
      sketch.ReverseStroke(p);
      Changed();
      return;
    }
    // The change is announced when the drag starts, but the glyph is written only in LButtonUp, so
    // the moves in between don't store.
    Announce();
    dragging = 1;
    dragIndex = p;
    anchor = IPOINT(sketch.points[p].x, sketch.points[p].y);
    view->Capture();
    StartAutoScroll();
    // This must follow the lines that set dragging and dragIndex, because DrawDragCross reads both
    // to decide whether a cross is wanted.
    DrawDragCross();
    return;
  }
  // No point: a segment, the selected ones first.
  DPOINT near;
  int f = -1;
  if (sketch.CountSelected() > 0) f = sketch.HitSegment(x, y, &near, true);
  if (f < 0) f = sketch.HitSegment(x, y, &near, false);
  if (f < 0 && ctrl) {
    magicWand();
    return;
  }
  if (f >= 0 && (sketchMode == kKnife || (sketchMode == kEdit && (alt || right)))) {
    SKETCHPOINT q;
    q.x = SketchRound(near.x), q.y = SketchRound(near.y);
    const int before = sketch.points[f].previous;
    // A point put into a curved segment is smooth, so the curve is not split by a corner; between
    // two straight ends it is a corner.
    q.flags = (sketch.points[f].Smooth() || sketch.points[before].Smooth()) ? SP_SMOOTH : SP_CORNER;
    int at = f;
    // The segment that ends at a stroke's start is the closing one, so the new point can become
    // the stroke's last or its first. The squared distances are compared in 64 bits because
    // sixteenths grow large when squared.
    if (sketch.points[f].Starts()) {
      // The closing segment: nearer the last point, after it; else the new
      // stroke start.
      const int last = sketch.StrokeLast(f);
      const int64 dl = (int64(q.x) - sketch.points[last].x) * (int64(q.x) - sketch.points[last].x) +
                       (int64(q.y) - sketch.points[last].y) * (int64(q.y) - sketch.points[last].y);
      const int64 df = (int64(q.x) - sketch.points[f].x) * (int64(q.x) - sketch.points[f].x) +
                       (int64(q.y) - sketch.points[f].y) * (int64(q.y) - sketch.points[f].y);
      if (dl <= df) {
        at = last + 1;
      } else {
        // As the new first point, q takes over the start mark and the open flag. The old start
        // must lose them, or the stroke would fall into two.
        q.flags = uint16(SP_START | SP_CORNER | (sketch.points[f].flags & SP_OPEN));
        sketch.points[f].flags &= uint16(~(SP_START | SP_OPEN));
        // A point inside a stroke needs a kind; a former start that had none becomes a corner.
        if ((sketch.points[f].flags & (SP_SMOOTH | SP_CORNER | SP_TANGENT)) == 0) sketch.points[f].flags |= SP_CORNER;
      }
    }
    sketch.points.insert(sketch.points.begin() + at, q);
    Relink();
    Announce();
    Store();
    sketch.Deselect();
    Repaint();
    return;
  }
  if (sketchMode == kKnife) return;
  if (sketchMode == kEdit && f >= 0 && sketch.points[f].selected &&
      sketch.points[sketch.points[f].previous].selected) {
    // The offset of the grabbed spot from the end point is kept so the segment doesn't jump. With
    // the point at 480 and the grab at 500, current is 20, and moving to 532 shifts it by 532 - 20
    // - 480 = 32.
    current = IPOINT(SketchRound(near.x) - sketch.points[f].x, SketchRound(near.y) - sketch.points[f].y);
    Announce();
    dragging = 1;
    dragIndex = f;
    anchor = IPOINT(sketch.points[f].x, sketch.points[f].y);
    DrawDragCross();
    view->Capture();
    StartAutoScroll();
    return;
  }
  if (sketchMode == kEdit) {
    view->SendToFrame(UM_PROPERTIES, 0, PtrParam(view));
    const GPOINT pts[2] = {{x, y}, {x, y}};
    // The rubber-band selection is a tool of its own; its rectangle comes back through
    // OnSubToolResult.
    view->PushTool(std::make_unique<SELECTTOOL>(view, this, pts, 1));
    return;
  }
  // Add modes.
  if (!sketch.drawing && f >= 0) {
    // Resume the hit stroke: it moves to the end of the sketch.
    const int first = sketch.StrokeFirst(f), last = sketch.StrokeLast(f);
    // AddPoint appends at the end of the list, so the stroke must be the last one. The points are
    // copied first because erase invalidates the range. This click adds no point; the next one
    // does.
    std::vector<SKETCHPOINT> stroke(sketch.points.begin() + first, sketch.points.begin() + last + 1);
    sketch.points.erase(sketch.points.begin() + first, sketch.points.begin() + last + 1);
    sketch.points.insert(sketch.points.end(), stroke.begin(), stroke.end());
    sketch.drawing = 1;
    Changed();
    return;
  }
  AddPoint(flags, x, y);
}

void ICTOOL::AddPoint(uint32 flags, int x, int y) {
  const bool ctrl = flags & MK_CONTROL, alt = Alt();
  // The anchor is the previous last point, not the new one, so holding Shift while dragging lines
  // the new point up with it horizontally or vertically.
  anchor = sketch.points.empty() ? IPOINT() : IPOINT(sketch.points.back().x, sketch.points.back().y);
  // The kind by mode and keys: corner 0, tangent 1, curve 2.
  static const int kKinds[3][3] = {{0, 2, 1}, {1, 0, 2}, {2, 0, 1}};
  const int row = sketchMode == kAddCorner ? 0 : sketchMode == kAddTangent ? 1 : 2;
  // Alt counts only together with Ctrl. In tangent mode (row 1) a plain click gives 1, a tangent;
  // Ctrl gives 0, a corner; Ctrl+Alt gives 2, a curve.
  const int kind = kKinds[row][ctrl ? (alt ? 2 : 1) : 0];
  SKETCHPOINT q;
  const IPOINT at = ToSixteenths(x, y);
  q.x = at.x, q.y = at.y;
  if (kind == 0) {
    q.flags = SP_CORNER;
  } else if (kind == 1) {
    q.flags = SP_TANGENT;
    const int n = sketch.Count();
    // A tangent point joins a line to a curve. If the last one has a straight segment before it
    // and now another tangent follows, no curve touches it, so it turns into a corner.
    if (n > 2 && sketch.points[n - 1].Tangent()) {
      const SKETCHPOINT& b = sketch.points[n - 2];
      if (!b.Smooth() && !sketch.points[n - 1].Starts() && !b.Starts())
        sketch.points[n - 1].flags = uint16((sketch.points[n - 1].flags & ~SP_TANGENT) | SP_CORNER);
    }
  } else {
    // A stroke cannot begin with a smooth point here, so the first click in curve mode gives a
    // corner.
    q.flags = sketch.drawing ? SP_SMOOTH : SP_CORNER;
  }
  // The first point opens a new stroke, and drawing stays set until a right click or another
  // command ends it. Later points carry no start mark and so continue it.
  if (!sketch.drawing) {
    sketch.drawing = 1;
    q.flags |= SP_START | SP_OPEN;
  }
  sketch.points.push_back(q);
  Relink();
  Repaint();
  Announce();
  Store();
  // The new point is dragged straight away, so it can still be placed until the button is
  // released.
  dragging = 1;
  dragIndex = sketch.Count() - 1;
  view->Capture();
  StartAutoScroll();
}

void ICTOOL::MouseMove(uint32 flags, int x, int y) {
  if (!dragging || !view || !view->glyph) return;
  SyncMap();
  if (sketchMode == kErase) {
    if (sketch.EraseAt(x, y, g_options ? g_options->EraseSize : 4)) {
      // Announced once per drag, even if several moves erase something.
      if (!eraseAnnounced) Announce();
      eraseAnnounced = 1;
      Store();
      Repaint();
    }
    return;
  }
  const IPOINT snapped = SnappedUnits(x, y, true);
  const bool shift = flags & MK_SHIFT, ctrl = flags & MK_CONTROL;
  if (sketchMode >= kScale) {
    current = snapped;
    auto constrain = [&] {
      // The helper works in 16-bit font units, which is why both points are narrowed first.
      SPOINT out;
      // Multiples of 45 degrees (the step is in radians).
      ConstrainDirection(&out, SPOINT(int16(anchor.x), int16(anchor.y)), SPOINT(int16(current.x), int16(current.y)),
                         0.7853981633973);
      current = IPOINT(out.x, out.y);
    };
    if (sketchMode == kScale) {
      if (shift) {
        const double dx = double(current.x) - anchor.x, dy = double(current.y) - anchor.y;
        // Very close to the anchor a direction means little, so Shift puts current back on the
        // anchor instead.
        if ((dx * dx + dy * dy) * view->map->scaleX > 9) constrain();
        else current = anchor;
      }
      if (ctrl) {
        // Ctrl rounds the distance to steps of 250 units: 380 * 0.004 is 1.52, which rounds to 2
        // and gives 500.
        current.x = anchor.x + 250 * RoundInt((current.x - anchor.x) * 0.004);
        current.y = anchor.y + 250 * RoundInt((current.y - anchor.y) * 0.004);
      }
      sketch.ScaleSketch(anchor, current);
    } else if (sketchMode == kRotate) {
      if (shift) constrain();
      sketch.RotateSketch(anchor, current);
    } else {
      if (shift) constrain();
      sketch.SlantSketch(anchor, current, view->font ? int(view->font->info.upm) : 0);
    }
    Repaint();
    return;
  }
  DragPoint(flags, x, y);
  (void)snapped;
}

void ICTOOL::DragPoint(uint32 flags, int x, int y) {
  const int d = dragIndex;
  if (d < 0 || d >= sketch.Count()) return;
  SKETCHPOINT& pd = sketch.points[d];
  const IPOINT snapped = SnappedUnits(x, y, true);
  const IPOINT raw(view->map->ToGlyphX(x), view->map->ToGlyphY(y));
  const int n = sketch.Count();
  const int after = pd.next, before = pd.previous;
  IPOINT T;
  // If snapping changed nothing, a smooth point that is not followed by a stroke start keeps the
  // finer sixteenth position. Otherwise the whole unit is scaled up, so 103 becomes 1648.
  if (snapped.x == raw.x && snapped.y == raw.y && pd.Smooth() && !sketch.points[after].Starts())
    T = ToSixteenths(x, y);
  else
    T = IPOINT(16 * snapped.x, 16 * snapped.y);
  // Close onto the stroke's start (or end) within 3 pixels.
  auto closeOnto = [&](int s) {
    const SKETCHPOINT& ps = sketch.points[s];
    // Ends that already coincide are left out, or the point could not be pulled away within the 3
    // pixels.
    if (ps.x == pd.x && ps.y == pd.y) return;
    const IPOINT a = sketch.map.ToScreen(T.x, T.y), b = sketch.map.ToScreen(ps.x, ps.y);
    if (Near(a.x, b.x, 3) && Near(a.y, b.y, 3)) T = IPOINT(ps.x, ps.y);
  };
  // If the next point starts a stroke, d is a last point and may close onto that start; the line
  // below handles the opposite end.
  if (after != d && sketch.points[after].Starts()) closeOnto(after);
  if (pd.Starts() && before != d) closeOnto(before);
  const bool alt = Alt();
  // Alt on an unselected point cuts its stroke there and goes on dragging the point that CutStroke
  // reports. The cut may change the list that pd refers to, so this move ends here and the next
  // one moves the point.
  if (alt && !pd.selected) {
    int i = d;
    if (sketch.CutStroke(&i)) {
      dragIndex = i;
      Relink();
      Repaint();
      return;
    }
  }
  if (T.x == pd.x && T.y == pd.y) return;
  // The old cross has to go before the point moves, and the call after Relink draws the new one.
  // Leaving out either would upset the toggle.
  DrawDragCross();
  // The shift is measured from the anchor, less the grab offset, and is thus the total movement of
  // the drag so far.
  int vx = T.x - current.x - anchor.x, vy = T.y - current.y - anchor.y;
  if (flags & MK_SHIFT) {
    const double sx = std::fabs(vx * sketch.map.scaleX), sy = std::fabs(vy * sketch.map.scaleX);
    // Shift keeps the longer axis, but only after more than 3 pixels; before that the point stays
    // put, so the axis is not chosen by a tremor.
    if (sx > 3 || sy > 3) {
      if (std::abs(vx) < std::abs(vy)) vx = 0;
      else vy = 0;
    } else {
      vx = vy = 0;
    }
  }
  if (pd.selected) {
    const IPOINT s0 = sketch.startPositions[d];
    for (int i = 0; i < n; ++i) {
      if (!sketch.points[i].selected) continue;
      const IPOINT s = sketch.startPositions[i];
      int mx = vx, my = vy;
      if (alt) {
        // With Alt the movement fades with distance from the dragged point: at D = 100 a shift of
        // 80 becomes 40, at D = 300 it becomes 20. The dragged point itself moves in full.
        const double D = std::hypot(double(s.x) - s0.x, double(s.y) - s0.y);
        mx = RoundInt(vx / (0.01 * D + 1)), my = RoundInt(vy / (0.01 * D + 1));
      }
      sketch.points[i].x = s.x + mx;
      sketch.points[i].y = s.y + my;
    }
  } else {
    const int first = sketch.StrokeFirst(d), last = sketch.StrokeLast(d);
    const bool closed = !sketch.points[first].Open();
    // The ends are compared before pd is moved, while both still have their old positions.
    // Afterwards they get the same coordinates, so the seam stays closed.
    if (!alt && closed && first != last) {
      // A closed stroke's seam moves as one.
      if (d == first && Near(sketch.points[last].x, pd.x, 48) && Near(sketch.points[last].y, pd.y, 48)) {
        sketch.points[last].x = anchor.x + vx;
        sketch.points[last].y = anchor.y + vy;
      } else if (d == last && Near(sketch.points[first].x, pd.x, 3) && Near(sketch.points[first].y, pd.y, 3)) {
        sketch.points[first].x = anchor.x + vx;
        sketch.points[first].y = anchor.y + vy;
      }
    }
    pd.x = anchor.x + vx;
    pd.y = anchor.y + vy;
  }
  Relink();
  DrawDragCross();
  Repaint();
  AutoScroll(x, y, 0, 1);
}

void ICTOOL::LButtonUp(uint32, int x, int y) {
  if (!view) return;
  if (crossShown) DrawDragCross();
  if (!dragging) return;
  // Erasing was stored as it went along, so nothing is left but to end the drag.
  if (sketchMode == kErase) {
    dragging = 0;
    view->ReleaseCapture();
    return;
  }
  if (sketchMode >= kScale) {
    EraseTransformFeedback();
    Store();
    view->ReleaseCapture();
    StopAutoScroll();
    dragging = 0;
    Repaint();
    return;
  }
  auto finish = [&] {
    Store();
    view->ReleaseCapture();
    StopAutoScroll();
    dragging = 0;
    dragIndex = -1;
  };
  int d = dragIndex;
  // Holding Alt on release leaves the points as they are, even when one is dropped on another.
  if (d >= 0 && !Alt()) {
    const int e = sketch.HitPoint(x, y, d);
    if (e >= 0) {
      auto isEnd = [&](int i) { return i == sketch.StrokeFirst(i) || i == sketch.StrokeLast(i); };
      // Two stroke ends dropped on each other are joined. JoinStrokes gets d by address because
      // the points can change places in the list.
      if (isEnd(d) && isEnd(e) && sketch.JoinStrokes(&d, e)) {
        Relink();
        Repaint();
        finish();
        return;
      }
      // A point dropped on its neighbour with the same flags merges with it: if 4 is dropped on 5,
      // then 5 is removed. Different flags keep both.
      if (sketch.points[d].flags == sketch.points[e].flags && (e == d + 1 || d == e + 1)) {
        sketch.RemovePoint(e);
        Relink();
        Repaint();
        finish();
        return;
      }
    }
  }
  finish();
  Repaint();
}

void ICTOOL::LButtonDblClk(uint32, int x, int y) {
  if (!view || !view->glyph) return;
  SyncMap();
  const int p = sketch.HitPoint(x, y, -1);
  if (p >= 0) {
    SKETCHPOINT& q = sketch.points[p];
    const int first = sketch.StrokeFirst(p), last = sketch.StrokeLast(p);
    const bool open = sketch.points[first].Open();
    const uint16 kinds = SP_SMOOTH | SP_CORNER | SP_TANGENT;
    // The ends of an open stroke have a line or curve on one side only, so a double click makes
    // them corners rather than stepping through the kinds.
    if (p == first && open) {
      q.flags = SP_START | SP_OPEN | SP_CORNER;
    } else if (p == last && open) {
      q.flags = uint16((q.flags & ~(SP_SMOOTH | SP_TANGENT)) | SP_CORNER);
    } else {
      // Other points go round in a circle: smooth, tangent, corner, smooth.
      const uint16 next = q.Smooth() ? SP_TANGENT : q.Tangent() ? SP_CORNER : SP_SMOOTH;
      q.flags = uint16((q.flags & ~kinds) | next);
    }
    // At the seam of a stroke, another point may lie exactly on the start. It takes the same kind,
    // so that the two go on acting as one.
    if (q.Starts()) {
      for (int other : {q.previous, q.next}) {
        SKETCHPOINT& o = sketch.points[other];
        if (other != p && o.x == q.x && o.y == q.y && (other == q.previous || o.Starts()))
          o.flags = uint16((o.flags & ~kinds) | (q.flags & kinds));
      }
    }
    Changed();
    return;
  }
  const int f = sketch.HitSegment(x, y, nullptr, false);
  if (f >= 0) {
    sketch.Deselect();
    sketch.SelectStroke(f);
    Repaint();
  }
}

void ICTOOL::RButtonDown(uint32, int x, int y) {
  if (!view) return;
  SyncMap();
  // A right click during a point drag takes back the dragged point, including one just added.
  if (dragging && dragIndex >= 0 && sketchMode <= kAddCurve) {
    if (crossShown) DrawDragCross();
    const int d = dragIndex;
    // Read before the removal, which makes the index invalid. If the point was the only one of its
    // stroke, nothing remains to continue and drawing ends.
    const bool wasLastStart = d == sketch.Count() - 1 && sketch.points[d].Starts();
    sketch.RemovePoint(d);
    if (sketch.drawing && wasLastStart) sketch.drawing = 0;
    Relink();
    Announce();
    Store();
    view->ReleaseCapture();
    StopAutoScroll();
    dragging = 0;
    dragIndex = -1;
    Repaint();
    return;
  }
  if (dragging && sketchMode >= kScale) {
    PopupMenu(x, y);
    return;
  }
  if (dragging) return;  // an erase drag: nothing
  // While a stroke is being drawn, a right click ends it and adds no point; the menu needs another
  // click.
  if (sketch.drawing) {
    sketch.drawing = 0;
    Relink();
    Repaint();
    return;
  }
  if (sketch.HitPoint(x, y, -1) < 0 && sketch.HitSegment(x, y, nullptr, false) < 0) PopupMenu(x, y);
}

void ICTOOL::PopupMenu(int x, int y) {
  CONTEXTMENUREQUEST request;
  request.x = x;
  request.y = y;
  request.submenu = 0;
  request.menuId = IDR_DRAWING_TOOL_MENU;
  // The request lives on the stack, so it has to be sent and not posted.
  view->SendToFrame(UM_TOOLREQUEST, FRAMEREQUEST_CONTEXTMENU, PtrParam(&request));
}

void ICTOOL::OnSubToolResult(int code, void* data) {
  if (!view || !data) return TOOL::OnSubToolResult(code, data);
  SyncMap();
  if (code == kResultSelectRect || code == kResultEraseRect) {
    const SRECT* r = static_cast<const SRECT*>(data);
    if (code == kResultSelectRect) {
      // Points in the rectangle are toggled. Without Shift the selection was just cleared, so they
      // become selected; with Shift those already selected drop out.
      if (!viewinput::KeyDown(VK_SHIFT)) sketch.Deselect();
      for (int i = 0; i < sketch.Count(); ++i) {
        const IPOINT s = sketch.ToScreen(i);
        // Packing brings the position into the 16-bit range of the rectangle's sides, so both are
        // compared in the same form.
        const uint32 p = PackPoint(s.x, s.y);
        if (PackedX(p) >= r->xmin && PackedX(p) <= r->xmax && PackedY(p) >= r->ymin && PackedY(p) <= r->ymax)
          sketch.points[i].selected = !sketch.points[i].selected;
      }
    } else if (sketch.EraseInRect(PackPoint(r->xmin, r->ymin), PackPoint(r->xmax, r->ymax))) {
      Relink();
      Announce();
      Store();
    }
    Repaint();
    return;
  }
  TOOL::OnSubToolResult(code, data);
}

// ---------------------------------------------------------------------------
// Keys

void ICTOOL::KeyDown(int key, int, uint32) {
  if (!view || !view->glyph) return;
  SyncMap();
  const bool ctrl = viewinput::KeyDown(VK_CONTROL), shift = viewinput::KeyDown(VK_SHIFT);
  // Backspace takes back the last point of the stroke being drawn. Its start flag is read before
  // the removal, since losing the start also ends the stroke.
  if (key == 0x08 && !dragging && sketch.drawing && !sketch.points.empty()) {
    const bool start = sketch.points.back().Starts();
    sketch.points.pop_back();
    if (start) sketch.drawing = 0;
    Changed();
  } else if (key >= VK_LEFT && key <= VK_DOWN && !ctrl && sketch.CountSelected() > 0) {
    // reserved1 is set after a key press and cleared on release, so a held arrow key announces
    // once, however often it repeats.
    if (!reserved1) Announce();
    // 16 is one font unit, so arrows move by 1 unit and with Shift by 10.
    const int step = shift ? 160 : 16;
    const int dx = key == VK_LEFT ? -step : key == VK_RIGHT ? step : 0;
    const int dy = key == VK_UP ? step : key == VK_DOWN ? -step : 0;
    sketch.MoveSelected(dx, dy);
    Store();
    Repaint();
  }
  SetCursor();
  reserved1 = 1;
}

void ICTOOL::KeyUp(int key, int, uint32) {
  if (key == VK_CONTROL) SetCursor();
  reserved1 = 0;
}

// ---------------------------------------------------------------------------
// Commands

namespace {

// Modes count from 1: the knife stands at index 4 and gives 5. Zero means that the command is not
// a sub-mode.
int SketchModeOf(int id) {
  for (int m = 0; m < 10; ++m)
    if (kModeCommands[m] == id) return m + 1;
  return 0;
}

}  // namespace

void ICTOOL::Restart(bool import) {
  if (import) {
    sketch.ImportOutline(view->glyph, view->view.master, view->view.weights);
  } else {
    sketch.points.clear();
  }
  sketch.drawing = 0;
  Announce();
  Store();
  if (import) Relink();
  Repaint();
}

const CommandTable<ICTOOL>& ICTOOL::Commands() {
  // The table is built once and shared; its functions get the tool as an argument and must not
  // capture one.
  static const CommandTable<ICTOOL> table = {
      {CommandIds::Matching([](int id) { return SketchModeOf(id) > 0; }),
       [](ICTOOL& t, int id) {
         sketchMode = SketchModeOf(id);
         // The cursor is set here because choosing a mode by key or button brings no mouse move.
         t.SetCursor();
       },
       nullptr, [](ICTOOL&, int id) { return sketchMode == SketchModeOf(id) ? 1 : 0; }},
      {ID_SKETCH_SHOW_OUTLINE,
       [](ICTOOL& t, int) {
         sketchShowOutline = !sketchShowOutline;
         t.Repaint();
       },
       nullptr, [](ICTOOL&, int) { return sketchShowOutline != 0 ? 1 : 0; }},
      {ID_SKETCH_SHOW_MARKS,
       [](ICTOOL& t, int) {
         sketchShowMarks = !sketchShowMarks;
         t.Repaint();
       },
       nullptr, [](ICTOOL&, int) { return sketchShowMarks != 0 ? 1 : 0; }},
      {ID_SKETCH_NEW, [](ICTOOL& t, int) { t.Restart(false); }, HasSketch},
      {ID_SKETCH_IMPORT, [](ICTOOL& t, int) { t.Restart(true); },
       [](ICTOOL& t, int) { return t.view && t.view->glyph && t.view->glyph->count > 0; }},
      {ID_SKETCH_REPLACE_OUTLINE, [](ICTOOL& t, int) { t.FitIntoOutline(true); }, HasSketch},
      {ID_SKETCH_ADD_TO_OUTLINE, [](ICTOOL& t, int) { t.FitIntoOutline(false); }, HasSketch},
      {ID_SKETCH_DRAWING, nullptr, [](ICTOOL&, int) { return false; }},
  };
  return table;
}

bool ICTOOL::HasSketch(ICTOOL& t, int) { return !t.sketch.points.empty(); }

void ICTOOL::OnCommand(int id, int arg) {
  // An id that is not in the table goes on to the base class.
  if (view && !Commands().Run(*this, id)) TOOL::OnCommand(id, arg);
}

void ICTOOL::FitIntoOutline(bool replace) {
  GLYPH* g = view->glyph;
  if (!g || sketch.points.empty()) return;
  auto tell = [this](const char* text) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Sketch"), QString::fromLatin1(text), QMessageBox::Ok, view);
    box.exec();
  };
  if (g->masters > 1) {
    // Only the master the view shows takes the sketch; the others keep
    // their own design (the master outline is matched to them).
    const int m = view->view.master;
    // A blend of masters has no outline of its own to write to, so nothing is changed or announced
    // before this refusal.
    if (m < 0 || m >= g->masters) {
      tell(kBlendRefusal);
      return;
    }
    CONTOUR drawing(1);
    // For adding, the master's present outline goes in first and the sketch after it; for
    // replacing, the contour starts empty.
    if (!replace) {
      const CONTOUR own(*g, m, nullptr);
      drawing.Assign(own);
    }
    const std::unique_ptr<CONTOUR> fitted = sketch.SketchToContour(1);
    drawing.AppendNodeRecords(fitted.get(), 0, fitted->count);
    Announce();
    g->ResetActiveNode();
    g->DropTrueType();
    // The outline goes into master m alone. The result tells whether it could be matched with the
    // other masters or went to the mask, which the user is told after the view has been refreshed.
    const int result =
        SetMasterOutline(g, &drawing, int32(PackPoint(-32000, 0)), m, GLYPH::kMasterRearrange);
    Repaint();
    view->SendToMain(UM_GLYPHCHANGED, WParam(view->glyphIndex), PtrParam(view));
    if (result == GLYPH::kMasterToMask) tell(kMaskedNotice);
    return;
  }
  // With one master there is nothing to match, so the fitted contour goes straight into the glyph.
  std::unique_ptr<CONTOUR> fitted = sketch.SketchToContour(g->masters);
  Announce();
  g->ResetActiveNode();
  g->DropTrueType();
  if (replace) g->TakeData(fitted.get());
  else g->AppendNodeRecords(fitted.get(), 0, fitted->count);
  Repaint();
  view->SendToMain(UM_GLYPHCHANGED, WParam(view->glyphIndex), PtrParam(view));
}

void ICTOOL::UpdateStackCommand(int id, int* enable, int* check) {
  if (!Commands().State(*this, id, enable, check)) TOOL::UpdateStackCommand(id, enable, check);
}

void ICTOOL::DuplicateSelected() {
  std::vector<SKETCHPOINT> copy;
  sketch.CopySelected(&copy);
  if (copy.empty()) return;
  // The copy becomes the last stroke: a stroke being drawn ends first, so
  // that the next added point does not continue the copy.
  sketch.drawing = 0;
  // The originals are deselected so that the copy alone is selected and can be dragged or moved
  // next.
  sketch.Deselect();
  for (SKETCHPOINT& p : copy) {
    p.x += g_options ? g_options->exportSettings.DuplicateX : 0;
    p.y += g_options ? g_options->exportSettings.DuplicateY : 0;
    p.selected = 1;
  }
  sketch.points.insert(sketch.points.end(), copy.begin(), copy.end());
  Relink();
  Announce();
  Store();
  Repaint();
}

// The Edit commands act on the sketch's points.
const CommandTable<ICTOOL>& ICTOOL::FrameCommands() {
  auto selected = [](ICTOOL& t, int) { return t.sketch.CountSelected() > 0; };
  static const CommandTable<ICTOOL> table = {
      {ID_ACTION_DELETE, [](ICTOOL& t, int) { t.DeleteSelected(); }, selected},
      {ID_EDIT_DELETE, [](ICTOOL& t, int) { t.DeleteSelected(); }, selected},
      {ID_EDIT_DUPLICATE, [](ICTOOL& t, int) { t.DuplicateSelected(); }, selected},
      {ID_EDIT_SELECT_ALL,
       [](ICTOOL& t, int) {
         for (SKETCHPOINT& p : t.sketch.points) p.selected = 1;
         t.Repaint();
       },
       [](ICTOOL& t, int) { return t.sketch.CountSelected() < t.sketch.Count(); }},
      {ID_EDIT_INVERT_SELECTION,
       [](ICTOOL& t, int) {
         for (SKETCHPOINT& p : t.sketch.points) p.selected = !p.selected;
         t.Repaint();
       }},
      {ID_EDIT_DESELECT,
       [](ICTOOL& t, int) {
         if (t.sketch.ClearSelection()) t.Repaint();
       },
       selected},
      {ID_EDIT_COPY, [](ICTOOL& t, int) { t.CopyToClipboard(); }, selected},
      {ID_EDIT_PASTE, [](ICTOOL& t, int) { t.PasteFromClipboard(); },
       [](ICTOOL&, int) { return HasClipboardFormat(g_clipboardFormats[CF_KV_DRAWING]); }},
  };
  return table;
}

// The command id is in the low 16 bits of wparam.
int ICTOOL::OnFrameCommand(uint32 wparam, int, void*) { return FrameCommands().Run(*this, int(wparam & 0xFFFF)); }

int ICTOOL::UpdateFrameCommand(int id, int* enable, int* check) {
  return FrameCommands().State(*this, id, enable, check);
}

void ICTOOL::DeleteSelected() {
  bool any = false;
  // Counting down keeps the indices still to be visited valid when a point is removed.
  for (int i = sketch.Count() - 1; i >= 0; --i)
    if (sketch.points[i].selected) {
      sketch.RemovePoint(i);
      any = true;
    }
  if (!any) return;
  if (sketch.points.empty()) sketch.drawing = 0;
  Changed();
}

void ICTOOL::CopyToClipboard() {
  std::vector<SKETCHPOINT> copy;
  sketch.CopySelected(&copy);
  if (copy.empty()) return;
  SKETCH temp;
  // The copy is stored in a temporary glyph to get the same block format in which glyphs keep
  // their drawing; PasteFromClipboard reads that format.
  temp.points = copy;
  GLYPH holder(1);
  temp.StoreInGlyph(&holder);
  PutClipboardBlock(g_clipboardFormats[CF_KV_DRAWING], holder.drawing.data(), int32(holder.drawing.size()));
}

void ICTOOL::PasteFromClipboard() {
  std::vector<uint8> block;
  if (!GetClipboardBlock(g_clipboardFormats[CF_KV_DRAWING], &block)) return;
  // Outside input: a damaged block pastes nothing.
  std::vector<SKETCHPOINT> pasted;
  if (!SKETCH::ReadDrawingBlock(block.data(), int32(block.size()), &pasted) || pasted.empty()) return;
  sketch.drawing = 0;  // as for Duplicate
  sketch.Deselect();
  for (SKETCHPOINT& p : pasted) {
    p.x += g_options ? g_options->exportSettings.PasteX : 0;
    p.y += g_options ? g_options->exportSettings.PasteY : 0;
    p.selected = 1;
  }
  // A fragment always starts a stroke of its own.
  pasted.front().flags |= SP_START;
  sketch.points.insert(sketch.points.end(), pasted.begin(), pasted.end());
  Changed();
}

// ---------------------------------------------------------------------------

void RegisterSketchTool() {
  // Static, because the menu function below runs later and needs the items then.
  static const MenuItem kItems[] = {
      {0, "DRAWINGTOOL"},
      {ID_SKETCH_NEW, "New drawing"},
      {ID_SKETCH_IMPORT, "Import from outline"},
      {0, nullptr},
      {ID_SKETCH_REPLACE_OUTLINE, "Copy to outline"},
      {ID_SKETCH_ADD_TO_OUTLINE, "Add to outline"},
      {0, nullptr},
      {ID_TOOL_CANCEL_MENU, "Cancel"},
      {-1, nullptr},
  };
  RegisterMenuResource(IDR_DRAWING_TOOL_MENU, [](QMenu* m) { BuildMenu(m, kItems, std::size(kItems)); });
  RegisterToolbarResource(
      IDR_DRAWING_TOOL_TOOLBAR,
      {16,
       15,
       {ID_SKETCH_SHOW_OUTLINE, ID_SKETCH_SHOW_MARKS, 0, ID_SKETCH_NEW, ID_SKETCH_IMPORT, 0,
        ID_SKETCH_REPLACE_OUTLINE, ID_SKETCH_ADD_TO_OUTLINE}});
  RegisterGlyphTool(GlyphTool::Sketch,
                    [](CEditWnd* view, TOOL* parent, const GlyphToolArgs&) -> TOOL* {
                      // The view takes ownership of the tool through the unique_ptr; the returned
                      // pointer does not own it.
                      return view->PushTool(std::make_unique<ICTOOL>(view, parent));
                    });
}
