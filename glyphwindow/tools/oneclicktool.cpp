/*
 * Modes in which a single click edits the glyph at once, with no drag and no preview. Both buttons
 * run through the same frame: hit test, undo snapshot on the first hit, the derived tool's click
 * handler, then the change message if the handler returns nonzero. Because a whole mode shares one
 * snapshot, Apply has nothing left to write, while Cancel must go back to the step count stored
 * with it. The derived constructors set the undo kind, which has to happen before the first click.
 */
#include "glyphwindow/tools/oneclicktool.h"

#include <algorithm>

#include "glyphwindow/editwnd.h"
#include "glyphwindow/tools/toolundo.h"
#include "glyphwindow/viewinput.h"
#include "model/glyph.h"
#include "model/options.h"
#include "outline/contourorder.h"
#include "platform/commandids.h"
#include "platform/messages.h"
#include "ui/cursorids.h"
#include "ui/desktop/commandtable.h"
#include "ui/desktop/messaging.h"
#include "ui/menuids.h"
#include "ui/paint/canvas.h"
#include "ui/paint/paint_resources.h"

namespace {

int HitDistance() { return g_options ? g_options->EditHitDistance : 3; }

// Layers the start-point mode switches off, and on.
constexpr uint32 kStartPointOff =
    VIEWXFORM::kShowControls | VIEWXFORM::kShowConnections | VIEWXFORM::kShowPositions;
// When a layer is in both sets, this one wins, since it is added after the others are removed.
constexpr uint32 kStartPointOn = VIEWXFORM::kShowNodes;

}  // namespace

// ---------------------------------------------------------------------------
// ONECLICKTOOL

ONECLICKTOOL::ONECLICKTOOL(CEditWnd* v, TOOL* p) : TOOL(v, p) {
  if (view) view->SendToFrame(UM_PROPERTIES, 0, PtrParam(view));
}

// The handlers return nonzero when the glyph or its display changed. The default 0 makes a click
// do nothing beyond the snapshot.
int ONECLICKTOOL::LeftClick(int, int, double, int, int) { return 0; }
int ONECLICKTOOL::RightClick(int, int, double, int, int) { return 0; }
void ONECLICKTOOL::EndDisplay() {}

// Returns the node hit, or -1 with no snapshot taken. It must run before any change to the glyph,
// so the click handlers are called only after it.
int ONECLICKTOOL::HitAndSnapshot(int x, int y, int* part, double* t) {
  if (!view || !view->HasGlyph()) return -1;
  GLYPH* g = view->glyph;
  SPOINT probe(int16(std::clamp(x, -32768, 32767)), int16(std::clamp(y, -32768, 32767)));
  const int n =
      g->HitTest(&view->view, HitDistance(), &probe, GLYPH::kHitNodesAndSegments, part, t, -1);
  if (n < 0) return -1;
  if (!changed) {
    // One snapshot for the whole mode, even when this click changes nothing.
    view->SendToMain(UM_GLYPHCHANGING, WParam(view->glyphIndex), LParam(undoKind));
    g->DropTTData();
    changed = 1;
    stepsAtSnapshot_ = toolundo::OpenSteps(view);
  }
  return n;
}

void ONECLICKTOOL::LButtonDown(uint32, int x, int y) {
  int part = 0;
  double t = 1.0;
  const int n = HitAndSnapshot(x, y, &part, &t);
  if (n < 0) return;
  if (!LeftClick(n, part, t, x, y)) return;
  GLYPH* g = view->glyph;
  // Runs after the handler and before the message, so that receivers see the glyph already
  // checked.
  g->CheckMaskCompatible();
  toolundo::ClearFindings(g);
  view->Invalidate();
  view->SendToMain(UM_GLYPHCHANGED, WParam(view->glyphIndex), PtrParam(view));
}

void ONECLICKTOOL::RButtonDown(uint32, int x, int y) {
  int part = 0;
  double t = 1.0;
  const int n = HitAndSnapshot(x, y, &part, &t);
  if (n < 0) return;
  if (!RightClick(n, part, t, x, y)) return;
  toolundo::ClearFindings(view->glyph);
  view->Invalidate();
  view->SendToMain(UM_GLYPHCHANGED, WParam(view->glyphIndex), PtrParam(view));
}

void ONECLICKTOOL::Apply() {
  closing = 1;
  if (view) view->PostToMain(UM_TOOLDONE, 0, 0);
  Finish();
}

void ONECLICKTOOL::Cancel() {
  closing = 1;
  // Without a hit there is no snapshot to go back to, so the mode simply ends.
  if (!changed) {
    Apply();
    return;
  }
  // Every change of the mode goes at once, in this window.
  toolundo::BackToSnapshot(view, stepsAtSnapshot_);
}

void ONECLICKTOOL::Finish() {
  if (view) view->SendToFrame(UM_TOOLBARHIDE, 0, 0);
  TOOL::Finish();
}

// ---------------------------------------------------------------------------
// INVERTTOOL

INVERTTOOL::INVERTTOOL(CEditWnd* v, TOOL* p) : ONECLICKTOOL(v, p) {
  // In a constructor this virtual call reaches the class's own version, which is the one wanted
  // here.
  LoadCursor();
  RefreshCursor();
  undoKind = UNDOKIND_REVERSE;
  // Also the sign that the mode is on display: Paint draws the directions only while it is set.
  ownsRightButton = 1;
  kind = kToolReverse;
  if (!view) return;
  if (view->glyph) view->glyph->ResetActiveNode();
  view->Invalidate();
}

INVERTTOOL::~INVERTTOOL() {
  if (view) view->PostToMain(UM_TOOLDONE, 0, 0);
  // Called from this destructor because the base class's destructor could no longer reach this
  // override.
  EndDisplay();
}

void INVERTTOOL::LoadCursor() { UseCursor(kCursorInvert); }

// Part and t are ignored, so a click on a segment or a handle reverses the contour as well as one
// on a node.
int INVERTTOOL::LeftClick(int node, int, double, int, int) {
  GLYPH* g = view->glyph;
  ReverseContour(g, node);
  g->CheckHintsValid();
  g->CheckMaskCompatible();
  return 1;
}

void INVERTTOOL::EndDisplay() {
  ownsRightButton = 0;
  if (view) view->Invalidate();
}

void INVERTTOOL::UpdateStackCommand(int, int* enable, int* check) {
  *enable = 1;
  *check = 0;
}

void INVERTTOOL::Paint(CANVAS* canvas) {
  if (!ownsRightButton || !view || !g_paintResources) return;
  view->painter.DrawDirections(&view->view, canvas, g_paintResources->Pen(PAINT_RESOURCES::kPenRed));
}

// ---------------------------------------------------------------------------
// STARTPOINTTOOL

STARTPOINTTOOL::STARTPOINTTOOL(CEditWnd* v, TOOL* p) : ONECLICKTOOL(v, p) {
  LoadCursor();
  RefreshCursor();
  undoKind = UNDOKIND_STARTPOINTS;
  kind = kToolStartPoints;
  if (!view) return;
  // The flags are saved before the change, and the result is kept too, so that EndDisplay can tell
  // the mode's own setting from a later one.
  savedLayers = view->view.flags;
  view->view.flags = (view->view.flags & ~kStartPointOff) | kStartPointOn;
  setLayers = view->view.flags;
  ownsRightButton = 1;
  if (view->glyph) view->glyph->ResetActiveNode();
  view->Invalidate();
}

STARTPOINTTOOL::~STARTPOINTTOOL() {
  if (view) view->PostToMain(UM_TOOLDONE, 0, 0);
  EndDisplay();
}

void STARTPOINTTOOL::LoadCursor() { UseCursor(kCursorStartPoint); }

int STARTPOINTTOOL::LeftClick(int node, int part, double t, int, int) {
  // Only a click right on a node: not a handle, not a segment.
  if (part != 0 || t != 1.0) return 0;
  int delta = 0;
  SetStartNode(view->glyph, node, &delta);
  return 1;
}

// Stores what the menu commands need, since they arrive later without a click position. The return
// value makes the base class announce a change.
int STARTPOINTTOOL::RightClick(int node, int, double, int x, int y) {
  GLYPH* g = view->glyph;
  menuNode = node;
  // The last node belongs to the last contour, so its index is the highest one. The click hit a
  // node, so the glyph is not empty.
  lastContour = ContourOfNode(g, g->count - 1);
  menuContour = ContourOfNode(g, node);
  rangeFirst = g->GetContourBegin(node);
  rangeLast = g->GetContourEnd(node);
  view->Invalidate();
  CONTEXTMENUREQUEST request;
  request.x = x;
  request.y = y;
  request.submenu = 0;
  request.menuId = IDR_STARTPOINT_TOOL_MENU;
  view->SendToFrame(UM_TOOLREQUEST, FRAMEREQUEST_CONTEXTMENU, PtrParam(&request));
  return 1;
}

void STARTPOINTTOOL::UpdateStackCommand(int, int* enable, int* check) {
  *enable = 1;
  *check = 0;
}

// Up, Down, First and Last move the contour under the menu in the order
// (target -1: to the end).
void STARTPOINTTOOL::MoveContour(int id, int target) {
  GLYPH* g = view->glyph;
  // Node numbers change with the contour order, so the highlighted range would cover the wrong
  // nodes.
  rangeFirst = rangeLast = -1;
  // The glyph may have become shorter since the right click.
  if (menuNode < 0 || menuNode >= g->count) return;
  // Up from the first contour or Down from the last has nowhere to go.
  if ((id == ID_STARTPOINT_UP && target < 0) || target > lastContour) return;
  // Target -1 means the end, which is why the test above needs the command as well. With contours
  // 0 to 4, Up from 0 gives -1 and would send the contour to the end; Down from 4 gives 5. Both
  // return before this call.
  const int moved = ReorderContour(g, menuNode, target);
  g->CheckHintsValid();
  g->CheckMaskCompatible();
  // The new order is announced, so that other windows do not keep the old.
  view->Invalidate();
  if (moved) view->SendToMain(UM_GLYPHCHANGED, WParam(view->glyphIndex), PtrParam(view));
}

const CommandTable<STARTPOINTTOOL>& STARTPOINTTOOL::Commands() {
  using S = STARTPOINTTOOL;
  // Each entry pairs the action with its enabling condition, so the menu's state and the command
  // stay together.
  static const CommandTable<S> table = {
      {ID_STARTPOINT_UP, [](S& t, int id) { t.MoveContour(id, t.menuContour - 1); },
       [](S& t, int) { return t.menuContour > 0; }},
      {ID_STARTPOINT_DOWN, [](S& t, int id) { t.MoveContour(id, t.menuContour + 1); },
       [](S& t, int) { return t.menuContour < t.lastContour; }},
      {ID_STARTPOINT_FIRST, [](S& t, int id) { t.MoveContour(id, 0); }, [](S& t, int) { return t.menuContour > 0; }},
      {ID_STARTPOINT_LAST, [](S& t, int id) { t.MoveContour(id, -1); },
       [](S& t, int) { return t.menuContour < t.lastContour; }},
  };
  return table;
}

void STARTPOINTTOOL::UpdateToolCommand(int id, int* enable, int* check) {
  if (!Commands().State(*this, id, enable, check)) TOOL::UpdateToolCommand(id, enable, check);
}

// A command that runs clears the highlight itself in MoveContour.
void STARTPOINTTOOL::OnCommand(int id, int) {
  // Any other command (the menu closed) ends the contour's highlight.
  if (!view || !view->HasGlyph() || !Commands().Run(*this, id)) rangeFirst = rangeLast = -1;
}

void STARTPOINTTOOL::OnExitMenuLoop() {
  // A negative start means no highlight, and then no repaint is needed.
  if (rangeFirst < 0) return;
  rangeFirst = rangeLast = -1;
  view->Invalidate();
}

void STARTPOINTTOOL::EndDisplay() {
  ownsRightButton = 0;
  if (!view) return;
  // A layer the user switched meanwhile stays as the user set it.
  if (view->view.flags == setLayers) view->view.flags = savedLayers;
  view->Invalidate();
}

void STARTPOINTTOOL::Paint(CANVAS* canvas) {
  if (!view || !g_paintResources) return;
  if (rangeFirst >= 0) {
    // A new pen for each paint, so it must be deleted after the drawing or every repaint would
    // leak a handle. The colour is in blue-green-red order, which makes 0x0000FF red.
    HPEN red = CreatePen(PS_SOLID, 3, 0x0000FF);
    view->painter.DrawNodeRange(&view->view, canvas, rangeFirst, rangeLast, red);
    win::DeleteObject(red);
  }
  // Asks the saved layers, because the mode has switched the positions layer off in the view
  // itself.
  view->painter.DrawStartPoints(&view->view, canvas, (savedLayers & VIEWXFORM::kShowPositions) ? 1 : 0);
}
