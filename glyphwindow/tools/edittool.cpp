/*
 * Runs the glyph window's basic editing tool: it switches edit modes, picks the cursor for what
 * lies under the pointer, and moves or steps through nodes by keyboard. The global EditMode steers
 * the cursor choice and the coordinate display, and menu commands map to it through one table.
 * SetCursor asks SituationCursor, which tests the glyph's objects in order of priority and leaves
 * Drawing mode to DrawingCursor. KeyDown leads to NudgeSelection, StepElement or TabElement, which
 * work on the glyph's active item. nudgeActive ties a run of key presses into one undo step and
 * KeyUp ends that run.
 */
#include "glyphwindow/tools/edittool.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "glyphwindow/editwnd.h"
#include "glyphwindow/tools/objtoolutil.h"
#include "glyphwindow/tools/objtoolutil.h"
#include "glyphwindow/tools/seactool.h"
#include "glyphwindow/tools/seactool.h"
#include "glyphwindow/viewinput.h"
#include "model/contour.h"
#include "model/dragstate.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/guides.h"
#include "model/options.h"
#include "outline/cutjoin.h"
#include "outline/dragengine.h"
#include "outline/nodeedit.h"
#include "outline/transform.h"
#include "platform/commandids.h"
#include "platform/messages.h"
#include "ui/cursorids.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/messaging.h"

// Global, not a member: the mode outlives the tool, and the next EDITTOOL starts in the mode last
// chosen.
int32 EditMode = EDITMODE_EDIT;

namespace {
// Mode by value: the Edit bar's command.
constexpr int kModeCommands[11] = {ID_SKETCH_EDIT,        ID_SKETCH_ADD_CORNER, ID_SKETCH_ADD_CURVE,
                                   ID_SKETCH_ADD_TANGENT, ID_SKETCH_DRAWING,    ID_SKETCH_KNIFE,
                                   ID_SKETCH_ERASE,       ID_SKETCH_MAGIC_WAND, ID_SKETCH_SCALE,
                                   ID_SKETCH_ROTATE,      ID_SKETCH_SLANT};
// A flag in NODE::header above the low byte that NodeType reads, so setting or clearing it leaves
// the node's type alone.
constexpr uint16 kSelected = 0x0400;
// Commands the glyph window takes for Tab without a current element.

int Ceil(double v) { return int(std::ceil(v - 0.5)); }
// A null node gives type 0, which lets EndsCurve pass on GetNode's result unchecked.
int NodeType(const NODE* n) { return n ? (n->header & 0xFF) : 0; }
bool EndsCurve(CONTOUR* c, int n) { return NodeType(c->GetNode(n)) == nCURVE; }
// Wraps inside the contour. With nodes 4 to 7, the node after 7 is 4, and PrevInContour gives 7
// for node 4.
int NextInContour(CONTOUR* c, int n) { return n + 1 <= c->GetContourEnd(n) ? n + 1 : c->GetContourBegin(n); }
int PrevInContour(CONTOUR* c, int n) { return n > c->GetContourBegin(n) ? n - 1 : c->GetContourEnd(n); }
}  // namespace

int EditModeCommand(int mode) { return mode >= 0 && mode < 11 ? kModeCommands[mode] : 0; }

// The reverse lookup. A result of -1 is how OnCommand and UpdateStackCommand recognise a command
// that is not an edit mode.
int EditModeOfCommand(int command) {
  for (int i = 0; i < 11; i++)
    if (kModeCommands[i] == command) return i;
  return -1;
}

// Indexed by Situation through the cursors list, so the order must match the enum's values; a new
// situation needs its cursor at the same position.
const int EDITTOOL::kSituationCursors[kSituationCount] = {
    kCursorOverPoint,    kCursorOverSelection, kCursorOverComponent, kCursorHorizontal,
    kCursorVertical,     kCursorOverSegment,   kCursorAddPoint,      kCursorKnife,
    kCursorBreak,        kCursorInsert,        kCursorErase,         kCursorMagicWand,
    kCursorMagicWandAdd, kCursorTransform,     kCursorMarquee,       kCursorDraw,
    kCursorKnifeOnNode,  kCursorOrigin,        kCursorDrawOnActive,  kCursorDrawClose,
    kCursorDrawStart,    kCursorDrawOnSegment, kCursorDrawOnContour, kCursorDrawContinue};

EDITTOOL::EDITTOOL(CEditWnd* v, TOOL* p) : TOOL(v, p) {
  if (view) view->SendToFrame(UM_PROPERTIES, GLYPH::kActiveGlyphNoApply, PtrParam(view));
  isEditTool = 1;
  LoadCursor();
  RefreshCursor();
  menuKind() = 0;
  menuIndex() = -1;
  drawNode = nullptr;
  snapshot = std::make_unique<CONTOUR>(1);
  // A negative master in the view is read as master 0 for the snapshot.
  if (view && view->glyph) snapshot->AssignMaster(view->glyph, std::max(0, view->view.master));
  if (view && g_options && !g_options->EditNoToolbars) view->SendToFrame(UM_SHOWEDITMODEBAR, 1, 0);
}

EDITTOOL::~EDITTOOL() {
  if (view && g_options && !g_options->EditNoToolbars) view->SendToFrame(UM_SHOWEDITMODEBAR, 0, 0);
}

void EDITTOOL::LoadCursor() {
  UseCursor(kCursorEditTool);
  // Cleared first, so that a second call rebuilds the list instead of appending to it and the
  // positions still match Situation.
  cursors.clear();
  for (int id : kSituationCursors) cursors.push_back(ToolCursor(id));
}

bool EDITTOOL::OutlineLocked() const { return view && (view->lockFlags & kLockOutline); }

void EDITTOOL::OnGlyphChanged() { drawHandle = SPOINT(); }

int EDITTOOL::OnMouseWheel(uint32, uint16, int, int) { return ownsRightButton == 1 ? 1 : 0; }

void EDITTOOL::OnFrameActivate(int active) {
  if (parent) parent->OnFrameActivate(active);
}

// Esc does not end this tool: it drops the active node and resets the properties, and the tool
// stays in place.
void EDITTOOL::Cancel() {
  if (!view) return;
  view->SendToFrame(UM_PROPERTIES, 0, PtrParam(view));
  if (view->glyph) {
    view->glyph->ResetActiveNode();
    view->Invalidate();
  }
}

void EDITTOOL::OnCommand(int id, int) {
  const int mode = EditModeOfCommand(id);
  if (mode < 0) {
    RunMenuCommand(id);
    return;
  }
  const int before = EditMode;
  EditMode = mode;
  if (id == ID_SKETCH_DRAWING) drawHandle = SPOINT();
  // Leaving Drawing removes its rubber band.
  if (before == EDITMODE_DRAWING && EditMode != before && view) view->Invalidate();
}

// This query can also change state. If the outline is locked while, say, Knife is the mode,
// EditMode falls back to Edit, so no outline-changing mode stays active. Magic Wand survives the
// lock as the current mode, although its command is then disabled.
void EDITTOOL::UpdateStackCommand(int id, int* enable, int* check) {
  const int mode = EditModeOfCommand(id);
  if (mode < 0) {
    *enable = 0;
    *check = 0;
    return;
  }
  const bool locked = OutlineLocked();
  if (locked && EditMode != EDITMODE_EDIT && EditMode != EDITMODE_MAGICWAND) {
    EditMode = EDITMODE_EDIT;
    SetCursor();
  }
  *check = EditMode == mode ? 1 : 0;
  *enable = (mode == EDITMODE_EDIT || !locked) ? 1 : 0;
}

// The return value tells which outputs were filled: numbers in x and y, or texts. While no drag
// runs, the active node is shown if there is one, and the base class answers otherwise.
int EDITTOOL::GetCoordinates(int* x, int* y, char* xText, char* yText) {
  if (!view) return 0;
  GLYPH* g = view->glyph;
  if (!ownsRightButton) {
    if (g && g->activeNode >= 0 && g->activeNode < g->count && g->activePart != 3) {
      // Part 1 belongs to the segment that ends at the following node, hence the step to the next
      // index; std::min below keeps that index inside the glyph.
      const int node = g->activePart == 1 ? g->activeNode + 1 : g->activeNode;
      SPOINT p;
      g->PointAt(&p, &view->view, std::min(node, g->count - 1), g->activePart, 1.0, nullptr);
      CURSORPOS pos(g, p, p);
      pos.flags = CURSORPOS::kX | CURSORPOS::kY;
      // pos is a local, so its address may only go out with a send, which finishes before the
      // function returns. A posted message would arrive with a dead pointer.
      view->SendToFrame(UM_TOOLSTATUS, 1, PtrParam(&pos));
      *x = p.x;
      *y = p.y;
      return kCoordX | kCoordY;
    }
    return TOOL::GetCoordinates(x, y, xText, yText);
  }
  CURSORPOS pos(g, startPoint, currentPoint);
  if (EditMode == EDITMODE_SCALE) {
    // A drag of 250 units stands for 100 percent: dx = 25 shows 110, and dx = -250 shows 0. Ceil
    // rounds to the nearest whole number, with exact halves going down.
    pos.value1 = Ceil((1 + pos.dx * 0.004) * 100);
    pos.value2 = Ceil((1 + pos.dy * 0.004) * 100);
    pos.flags = CURSORPOS::kX | CURSORPOS::kY | CURSORPOS::kDX | CURSORPOS::kDY;
  } else if (EditMode == EDITMODE_SLANT) {
    // A drag of a third of the em counts as 100 percent. With 1000 units per em f is 333, the same
    // as the fallback without a font.
    const int f = view->font ? int(view->UnitsPerEm() * (1.0 / 3.0)) : 333;
    pos.value1 = Ceil(double(pos.dx) / f * 100);
    pos.value2 = Ceil(double(pos.dy) / f * 100);
    pos.flags = CURSORPOS::kX | CURSORPOS::kY | CURSORPOS::kDX | CURSORPOS::kDY;
  }
  view->SendToFrame(UM_TOOLSTATUS, 1, PtrParam(&pos));
  // Moving a selection shows the distance as text and leaves x and y untouched. Each buffer passed
  // in must hold 128 characters; a null one is skipped.
  if (movingSelection == 1) {
    if (xText) std::snprintf(xText, 128, "DX: %i", currentPoint.x - startPoint.x);
    if (yText) std::snprintf(yText, 128, "DY: %i", currentPoint.y - startPoint.y);
    return kCoordXText | kCoordYText;
  }
  *x = currentPoint.x;
  *y = currentPoint.y;
  return kCoordX | kCoordY;
}

// The first match wins, so the order of the tests is the priority: outline, component, origin,
// anchor, hints and links, guides, metrics, zones. A result without an entry in cursors makes
// SetCursor use the tool's own cursor.
EDITTOOL::Situation EDITTOOL::SituationCursor(GPOINT p) {
  const bool shift = viewinput::KeyDown(VK_SHIFT), ctrl = viewinput::KeyDown(VK_CONTROL),
             alt = viewinput::KeyDown(VK_MENU);
  const int mode = EditMode;
  // Tested ahead of the option, so Erase shows its cursor even when EditChangeCursor is off.
  if (mode == EDITMODE_ERASE) return kSituationErase;
  if (!g_options || !g_options->EditChangeCursor) return kSituationNone;
  if (mode == EDITMODE_MAGICWAND) return shift ? kSituationMagicWandAdd : kSituationMagicWand;
  if (mode >= EDITMODE_SCALE && mode <= EDITMODE_SLANT)
    return !ctrl ? (shift ? kSituationMarquee : kSituationTransform)
                 : (shift ? kSituationMagicWandAdd : kSituationMagicWand);
  if (!view || !view->HasGlyph()) return kSituationNone;
  if (mode == EDITMODE_DRAWING) return DrawingCursor(p, alt, ctrl);
  GLYPH* g = view->glyph;
  VIEWXFORM* v = &view->view;
  const int tol = g_options->EditHitDistance;
  const bool locked = OutlineLocked();
  const SPOINT sp = SPOINT(int16(std::clamp(p.x, -32768, 32767)), int16(std::clamp(p.y, -32768, 32767)));
  if (!locked) {
    int part = 0;
    double t = 1.0;
    const int n = g->HitTest(v, tol, &sp, GLYPH::kHitNodesAndSegments, &part, &t, -1);
    if (n >= 0) {
      // On a node the knife breaks the contour, and Alt selects the knife-on-node cursor; inside a
      // segment it inserts a point, and Alt breaks there instead.
      if (mode == EDITMODE_KNIFE)
        return alt ? (t == 1.0 ? kSituationKnifeOnNode : kSituationBreak)
                   : (t == 1.0 ? kSituationBreak : kSituationInsert);
      // Only the middle of a segment offers an insertion. At t = 0.95 the pointer is too close to
      // the node, and the tests below choose the cursor.
      if (mode >= EDITMODE_CORNER && mode <= EDITMODE_TANGENT && !alt && t > 0.1 && t < 0.9)
        return kSituationInsert;
      const NODE* node = g->GetNode(n);
      if (mode == EDITMODE_EDIT && ctrl && alt && t == 1.0 && part == 0 && node &&
          NodeType(node) != nOFF && !(node->header & kSelected))
        return kSituationBreak;
      if (IsSegmentSelected(g, n, part != 0, t) &&
          (t != 1.0 || (part == 0 && !g_options->EditEditSelection)))
        return kSituationOverSelection;
      return t == 1.0 ? kSituationOverPoint : kSituationOverSegment;
    }
  }
  if (mode >= EDITMODE_CORNER && mode <= EDITMODE_TANGENT) return kSituationAddPoint;
  if (mode == EDITMODE_KNIFE) return kSituationKnife;
  const IPOINT ip(p.x, p.y);
  // The objects a press would take, with the press's lock conditions.
  const uint16 lock = view->lockFlags;
  if (!(lock & kLockComponents) && g->components && g->HitComponent(v, tol, &sp, view->Glyphs()) >= 0)
    return kSituationOverComponent;
  IPOINT origin;
  v->MapPointInt(&origin, g->rpoint.x, g->rpoint.y);
  // The origin can be caught within at least 5 view units, even when the hit distance is set
  // lower.
  const int near = std::max(5, tol);
  if (std::abs(origin.x - p.x) <= near && std::abs(origin.y - p.y) <= near)
    return kSituationOverOrigin;
  // An anchor has no cursor of its own, but returning here keeps a hint or guide beneath it from
  // choosing one.
  if (!(lock & kLockAnchors) && g->HitAnchor(v, tol, &sp) >= 0) return kSituationNone;
  int edge = 0, coord = 0;
  if (!(lock & kLockHints) && g->hints) {
    if (g->hints->HitHint(v, tol, &ip, 1, &edge, &coord) >= 0 ||
        g->hints->HitLink(v, tol, g, &ip, 1, &edge, &coord) >= 0)
      return kSituationOverHorizontal;
    if (g->hints->HitHint(v, tol, &ip, 2, &edge, &coord) >= 0 ||
        g->hints->HitLink(v, tol, g, &ip, 2, &edge, &coord) >= 0)
      return kSituationOverVertical;
  }
  // Locking guides hides both sets from the test, while the template lock takes out only the
  // font's guides. A null entry is skipped by the loop.
  const GLYPHGUIDES* guideSets[2] = {
      (lock & kLockGuides) ? nullptr : g->guides.get(),
      (lock & (kLockGuides | kLockTemplate)) ? nullptr : view->font->guides.get()};
  for (const GLYPHGUIDES* guides : guideSets) {
    if (!guides) continue;
    if (guides->HitGuide(v, 4, &ip, 1, &coord) >= 0) return kSituationOverHorizontal;
    if (guides->HitGuide(v, 4, &ip, 2, &coord) >= 0) return kSituationOverVertical;
  }
  const int metrics = (lock & kLockMetrics) ? 0 : g->HitMetrics(v, tol, &sp, shift);
  // The low two bits of the result stand for the lines that are dragged sideways; other bits lead
  // to the horizontal cursor.
  if (metrics & 3) return kSituationOverVertical;
  if (metrics) return kSituationOverHorizontal;
  // Alignment-zone edges, the font's metrics lines and its reference line.
  const FONT* font = view->font;
  if (!(lock & kLockZones) && font->HitZone(v, tol, &ip) >= 0) return kSituationOverHorizontal;
  if (!(lock & kLockVerticalMetrics) && (font->HitDimension(v, &ip) >= 0 ||
                          ((v->flags & VIEWXFORM::kShowVerticalMetrics) && font->measureDistance != 0 &&
                           v->NearEdge(font->measureDistance, ip, 1, 4))))
    return kSituationOverHorizontal;
  if (ctrl) return shift ? kSituationMagicWandAdd : kSituationMagicWand;
  return kSituationNone;
}

// Relies on SituationCursor having checked the view, the glyph and g_options. The choice depends
// first on whether a whole node is active, because drawing goes on from that node.
EDITTOOL::Situation EDITTOOL::DrawingCursor(GPOINT p, bool alt, bool ctrl) {
  GLYPH* g = view->glyph;
  VIEWXFORM* v = &view->view;
  const int tol = g_options->EditHitDistance;
  const SPOINT sp = SPOINT(int16(std::clamp(p.x, -32768, 32767)), int16(std::clamp(p.y, -32768, 32767)));
  const int A = g->activeNode;
  const bool usable = A >= 0 && A < g->count && g->activePart == 0;
  int part = 0;
  double t = 1.0;
  const int n = g->HitTest(v, tol, &sp, GLYPH::kHitNodesAndSegments, &part, &t, -1);
  if (usable && n >= 0) {
    const bool same = !g->DifferentContours(n, A);
    const int b = g->GetContourBegin(A), e = g->GetContourEnd(A);
    // Bit 0x8000 in the header of a contour's first node marks the contour as open.
    const bool open = (g->GetNode(b)->header & 0x8000) != 0;
    if (t != 1.0 && !alt && !ctrl && same) return kSituationDrawOnSegment;
    if (t == 1.0 && part == 0) {
      // Must come before the test for the active node: in an open contour of one node, n, b, e and
      // A are all equal, and the closing cursor is chosen.
      if (n == b && A == e && open && same) return kSituationDrawClose;
      if (n == A) return kSituationDrawOnActive;
      if (same && !alt && !ctrl) return kSituationDrawOnContour;
    }
  }
  if (!usable) {
    if (alt || ctrl) return kSituationDrawStart;
    const uint32 saved = v->flags;
    // Node display is switched on for this one test, so that ends can be found even while nodes
    // are hidden. The flags are restored before any return.
    v->flags |= VIEWXFORM::kShowNodes;
    const int node = g->HitTest(v, tol, &sp, GLYPH::kHitNodes, &part, &t, -1);
    v->flags = saved;
    if (node < 0 || part != 0) return kSituationDrawStart;
    const int b = g->GetContourBegin(node), e = g->GetContourEnd(node);
    const bool open = (g->GetNode(b)->header & 0x8000) != 0;
    // Drawing can continue only from an end of an open contour. With nodes 4 to 7, nodes 4 and 7
    // qualify; 5 starts a new contour.
    if (!open || (node != b && node != e)) return kSituationDrawStart;
    return kSituationDrawContinue;
  }
  return kSituationDraw;
}

void EDITTOOL::SetCursor() {
  if (!view) return;
  const GPOINT p = view->CursorInClient();
  const GRECT c = view->ClientRect();
  // With the pointer outside the client area, neither situation nor the cursor is touched.
  if (p.x < c.left || p.y < c.top || p.x >= c.right || p.y >= c.bottom) return;
  situation = SituationCursor(p);
  view->setCursor(situation >= 0 && situation < int(cursors.size()) ? cursors[size_t(situation)]
                                                                    : cursor);
}

void EDITTOOL::KeyUp(int, int, uint32) {
  SetCursor();
  // Ends the run of nudges: the next one finds 0 here and announces a new undo step.
  nudgeActive() = 0;
}

void EDITTOOL::KeyDown(int key, int repeat, uint32) {
  if (ownsRightButton == 1 || !view || !view->HasGlyph()) return;
  GLYPH* g = view->glyph;
  const int count = repeat > 0 ? repeat : 1;
  const bool shift = viewinput::KeyDown(VK_SHIFT);
  const int unit = shift ? 10 : 1;
  switch (key) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
      SetCursor();
      break;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      int dx = 0, dy = 0;
      // Held keys are read as well as the pressed one, so two arrows move diagonally. With Shift
      // and Left held and Up arriving with repeat 3, the move is dx = -10, dy = 30.
      if (viewinput::KeyDown(VK_LEFT)) dx -= unit;
      if (viewinput::KeyDown(VK_RIGHT)) dx += unit;
      if (viewinput::KeyDown(VK_DOWN)) dy -= unit;
      if (viewinput::KeyDown(VK_UP)) dy += unit;
      // The pressed key's own axis: its direction times the repeat count.
      if (key == VK_LEFT) dx = -unit * count;
      if (key == VK_RIGHT) dx = unit * count;
      if (key == VK_DOWN) dy = -unit * count;
      if (key == VK_UP) dy = unit * count;
      if (g->IsAnySelected() || g->activeItem >= 0)
        NudgeSelection(dx, dy, viewinput::KeyDown(VK_CONTROL) ? kNudgeCtrl : 0);
      // Set after the nudge, because NudgeSelection has to see 0 on the first press to send
      // UM_GLYPHCHANGING. Repeats then see 1 and join the same step.
      nudgeActive() = 1;
      break;
    }
    case VK_PRIOR:
    case VK_NEXT:
      if (g->count > 0) {
        StepElement(key == VK_PRIOR ? -1 : 1);
        nudgeActive() = 1;
      } else if (g->components && g->components->count > 0 && !(view->lockFlags & kLockComponents)) {
        // A glyph of components only: the component tool takes the last
        // (Page Up) or the first (Page Down) one.
        const int last = g->components->count - 1;
        objtool::Push(view, std::make_unique<SEACTOOL>(view, this, key == VK_PRIOR ? last : 0, nullptr));
      }
      break;
    case VK_TAB:
      TabElement(shift);
      break;
    default:
      break;
  }
}

// Wraps at the glyph's ends, not the contour's: with 5 nodes, stepping on from 4 gives 0 and back
// from 0 gives 4. Without an active item it selects node 0 in either direction. KeyDown calls it
// only when the glyph has nodes.
void EDITTOOL::StepElement(int delta) {
  GLYPH* g = view->glyph;
  int index = 0, kind = GLYPH::kActiveKeyNode;
  if (g->activeItem >= 0 && g->HasActiveNodeItem()) {
    index = g->activeItem + delta;
    if (index < 0) index = g->count - 1;
    if (index >= g->count) index = 0;
    kind = g->activeItemKind == GLYPH::kActiveNode ? int(GLYPH::kActiveKeyNode)
                                                   : g->activeItemKind;
  }
  view->SelectElement(kind, index, 0, true);
}

// Shift matters only when no element is active, where it picks the previous cell over the next.
// Otherwise Tab walks one way whatever Shift says.
void EDITTOOL::TabElement(bool shift) {
  GLYPH* g = view->glyph;
  if (g->activeItem < 0 || !g->HasActiveNodeItem() || g->activeItem >= g->count) {
    CommandRegistry::Instance().PostDispatch(shift ? ID_PREV_CELL : ID_NEXT_CELL, view);
    return;
  }
  const int n = g->activeItem;
  int index = n, part = 0;
  if (g->activeItemKind == GLYPH::kActiveKeyNode) {
    const int next = NextInContour(g, n);
    // Tab circles one node and its two handles. If nodes 5 and 6 both end curves, it goes from
    // node 5 to control 2 of 5, then control 1 of 6, then back to node 5. A handle that does not
    // exist is passed over.
    switch (g->activeItemPart) {
      case GLYPH::kPartNode:
        if (EndsCurve(g, n))
          part = GLYPH::kPartControl2;
        else if (EndsCurve(g, next))
          index = next, part = GLYPH::kPartControl1;
        else
          part = GLYPH::kPartNode;
        break;
      case GLYPH::kPartControl2:
        if (EndsCurve(g, next))
          index = next, part = GLYPH::kPartControl1;
        else
          part = GLYPH::kPartNode;
        break;
      case GLYPH::kPartControl1:
        // Control 1 is stored with the node at the far end of its curve, so the node it leaves
        // from is the previous one in the contour.
        index = EndsCurve(g, n) ? PrevInContour(g, n) : n;
        part = GLYPH::kPartNode;
        break;
      default:
        part = GLYPH::kPartNode;
        break;
    }
  }
  view->SelectElement(GLYPH::kActiveKeyNode, index, part, true);
  nudgeActive() = 1;
}

// Moves either one element or the whole selection by an offset in glyph units. A locked outline or
// nothing to move returns before any undo step is announced.
void EDITTOOL::NudgeSelection(int dx, int dy, int flags) {
  if (!view || !view->HasGlyph() || OutlineLocked()) return;
  GLYPH* g = view->glyph;
  if (!g->IsAnySelected() && g->activeItem < 0) return;
  if (nudgeActive() == 0)
    view->SendToMain(UM_GLYPHCHANGING, WParam(view->glyphIndex), UNDOKIND_GLYPHDATA);
  VIEWXFORM* v = &view->view;
  v->ResetBounds();
  const SPOINT offset = SPOINT(int16(dx), int16(dy));
  // One element moves alone in three cases: the option asks for it and a node is active, a control
  // point is active, or nothing is selected. Otherwise the selection moves as a whole.
  const bool single = (g_options && g_options->EditEditSelection && g->activeNode >= 0) ||
                      (g->activeNode >= 0 && (g->activePart == GLYPH::kPartControl1 ||
                                              g->activePart == GLYPH::kPartControl2)) ||
                      !g->IsAnySelected();
  const bool item = g->activeItem >= 0 && g->HasActiveNodeItem() && g->activeItem < g->count;
  int index = item ? g->activeItem : g->activeNode;
  int part = item ? g->activeItemPart : g->activePart;
  if (single && index >= 0 && index < g->count) {
    auto moveNodes = [&](int first, int last) {
      // MoveSelection works on selected nodes, so the selection is borrowed: the old one is noted
      // by index, the range is selected and moved, and the old one is put back. This holds only
      // while the move adds or removes no nodes.
      std::vector<int> was;
      for (int i = 0; i < g->count; i++)
        if (g->GetNode(i)->header & kSelected) was.push_back(i);
      g->UnselectAll();
      for (int i = first; i <= last; i++) g->GetNode(i)->header |= kSelected;
      MoveSelection(g, v, offset, 0);
      g->UnselectAll();
      for (int i : was) g->GetNode(i)->header |= kSelected;
    };
    if (flags & kNudgeCtrl) {
      moveNodes(g->GetContourBegin(index), g->GetContourEnd(index));
    } else if (item && g->activeItemKind == GLYPH::kActiveSegment) {
      const int prev = PrevInContour(g, index);
      moveNodes(std::min(prev, index), std::max(prev, index));
    } else {
      if (part < 0 || part > 2) part = 0;
      SPOINT start;
      g->PointAt(&start, v, index, part, 1.0, nullptr);
      // A single node or handle goes through the drag engine, as with the mouse. The point reached
      // may differ from the target, so the search for a node to join uses reached.
      if (BeginDrag(g, v, index, part, 1.0, 0)) {
        const SPOINT target = SPOINT(int16(start.x + dx), int16(start.y + dy));
        const SPOINT reached = DragTo(g, v, target);
        // The drag state is released before JoinContours can change the nodes it was set up for.
        g->drag.reset();
        // Landing on another node joins the two.
        IPOINT s;
        v->MapPointInt(&s, reached.x, reached.y);
        const SPOINT sp = SPOINT(int16(s.x), int16(s.y));
        const uint32 saved = v->flags;
        // Hidden nodes must be found too, so both display flags are forced on for the test and
        // then restored.
        v->flags |= VIEWXFORM::kShowNodes | VIEWXFORM::kShowControls;
        int hitPart = 0;
        double t = 1.0;
        // With a hit distance of 0, only a node at the same view position counts. Landing on a
        // control point, or on the moved node itself, joins nothing.
        int other = g->HitTest(v, 0, &sp, GLYPH::kHitNodes, &hitPart, &t, index);
        v->flags = saved;
        if (other >= 0 && other != index && hitPart == 0) {
          int a = index;
          if (JoinContours(g, v, &a, &other, false)) view->Invalidate();
        }
      }
    }
    if (g->activeItem >= 0) {
      // The properties and the visible part of the view follow the active item to its new place.
      view->SendToFrame(UM_PROPERTIES, GLYPH::kActiveKeyNode, LParam(g->activeItem));
      view->EnsureVisible(g->activeItem, g->activeItemPart,
                          g->activeItemKind == GLYPH::kActiveSegment);
    }
  } else {
    MoveSelection(g, v, offset, (flags & kNudgeCtrl) ? 1 : 0);
  }
  g->DropTTData();
  view->InvalidateBounds();
  view->SendToMain(UM_GLYPHCHANGED, WParam(view->glyphIndex), PtrParam(view));
}
