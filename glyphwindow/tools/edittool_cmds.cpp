// The edit tool's right button and context menu: which object a right press
// targets, the popup of menu 153 that it shows, and the commands of the
// popups with their enable and check rules.
#include <QMessageBox>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "dialogs/strokedlgs.h"
#include "glyphwindow/editframe.h"
#include "glyphwindow/editwnd.h"
#include "glyphwindow/tools/edittool.h"
#include "glyphwindow/tools/metricstool.h"
#include "glyphwindow/tools/objtoolutil.h"
#include "glyphwindow/tools/seactool.h"
#include "glyphwindow/viewinput.h"
#include "model/contour.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/guides.h"
#include "model/options.h"
#include "model/ttinfo.h"
#include "outline/booleans.h"
#include "outline/cleanup.h"
#include "outline/contourorder.h"
#include "outline/curveconv.h"
#include "outline/cutjoin.h"
#include "outline/everymaster.h"
#include "outline/nodeedit.h"
#include "outline/parallel.h"
#include "outline/transform.h"
#include "platform/commandids.h"
#include "platform/messages.h"
#include "ui/desktop/commandtable.h"
#include "ui/desktop/messaging.h"
#include "ui/menuids.h"
#include "ui/strings.h"

namespace {

using G = GLYPH;

// Mask of the header bits that hold the connection kind. nSMOOTH and nFIXED are values inside this
// field, and nFIXED includes the smooth bit, so the kind is read by masking and comparing the
// whole field rather than by testing one bit.
constexpr uint16 kConnectionBits = 0x7000;

// The node type sits in the low byte of the header and flags sit above it. A null node gives -1,
// so callers can compare the result with a type without a null test of their own.
int Type(const NODE* n) { return n ? (n->header & 0xFF) : -1; }
// Saturates before narrowing: 40000 becomes 32767. Converting an out-of-range double straight to
// int16 would be undefined. Fractions are cut toward zero, so callers that want rounding do it
// first.
int16 Clamp16(double v) { return int16(std::clamp(v, -32768.0, 32767.0)); }
// Hit distance from the options, or 3 while no options object exists. The guide tests in
// WantsRightButton do not use it; they pass a fixed 4.
int Tolerance() { return g_options ? g_options->EditHitDistance : 3; }

// The outline commands call this after their edit, so that results computed for the previous
// outline do not stay on the glyph. The list itself may be absent.
void ClearProblemMarks(GLYPH* g) {
  if (g->auditResults) g->auditResults->DeleteItems();
}

// The popup of a target kind (-1 none).
int PopupOf(int kind) {
  // Kinds that differ only in direction or line share one popup; the commands read the direction
  // back from the kind. The -1 for other kinds makes ShowTargetMenu return without selecting or
  // showing anything.
  switch (kind) {
    case G::kActiveNode:
      return EDITMENU_NODE;
    case G::kActiveGuideH:
    case G::kActiveGuideV:
      return EDITMENU_GUIDE;
    case G::kActiveHintH:
    case G::kActiveHintV:
      return EDITMENU_HINT;
    case G::kActiveMetricLine:
    case G::kActiveMetricLine2:
    case G::kActiveBaseline:
    case G::kActiveVerticalAdvance:
    case G::kActiveVerticalBearing:
      return EDITMENU_METRICS;
    case G::kActiveComponent:
      return EDITMENU_COMPONENT;
    case G::kActiveSelection:
      return EDITMENU_SELECTION;
    case G::kActiveLinkH:
    case G::kActiveLinkV:
      return EDITMENU_LINK;
    case G::kActiveFontGuideH:
    case G::kActiveFontGuideV:
      return EDITMENU_FONTGUIDE;
    case G::kActiveAnchor:
      return EDITMENU_ANCHOR;
    default: return -1;
  }
}

// The anchor mark values of the Mark items 40601-40605.
int MarkOf(int id) {
  // MarkAnchor stores these values in the anchor and the check rule compares them with the stored
  // mark, so both sides must go through this function. An id outside the five gives -1.
  switch (id) {
    case ID_ANCHOR_MARK_RED:
      return 1;
    case ID_ANCHOR_MARK_GREEN:
      return 80;
    case ID_ANCHOR_MARK_BLUE:
      return 170;
    case ID_ANCHOR_MARK_MAGENTA:
      return 210;
    case ID_ANCHOR_MARK_CYAN:
      return 130;
    default: return -1;
  }
}

// Checks the range itself, so a caller may pass a neighbour's index that lies past the last node
// and simply get false.
bool EndsCurve(GLYPH* g, int n) { return n >= 0 && n < g->count && Type(g->GetNode(n)) == nCURVE; }

// Steps to the next node and wraps at the end of the contour: in a contour of nodes 4 to 7, node 5
// gives 6 and node 7 gives 4.
int NextInContour(GLYPH* g, int n) {
  return n + 1 <= g->GetContourEnd(n) ? n + 1 : g->GetContourBegin(n);
}

}  // namespace

// Returns 1 when the press is used up here, by a menu or by the coordinate probe, and 0 when it is
// left to the caller. Shift with Alt returns 1 before any menu state is touched, so the previous
// target survives that press.
int EDITTOOL::WantsRightButton(uint32 flags, int x, int y) {
  if (!view || !view->HasGlyph()) return 0;
  GLYPH* g = view->glyph;
  FONT* font = view->font;
  VIEWXFORM* v = &view->view;
  const bool shift = flags & MK_SHIFT, ctrl = flags & MK_CONTROL;
  const bool alt = viewinput::KeyDown(VK_MENU);
  if (shift && alt) return 1;
  // The point is kept in view pixels for the popup position and for OrthogonalGuide, which runs
  // later. The kind is cleared at once so that a press that finds nothing does not leave the
  // previous menu's kind behind.
  menuPoint = GPOINT{x, y};
  menuKind() = 0;
  const int T = Tolerance();
  const uint16 lock = view->lockFlags;
  int part = 0;
  double t = 1.0;
  const int n = Hit(x, y, T, GLYPH::kHitNodesAndSegments, &part, &t, -1);
  // A nonzero part means a handle was hit rather than the node, and the selection test is told
  // which of the two to look at.
  const bool inSel = n >= 0 && IsSegmentSelected(g, n, part != 0 ? 1 : 0, t);
  // A t other than 1.0 means the hit lies inside a segment and not at its end node. At t = 0.4 on
  // an unselected segment the probe starts; on a selected segment the code goes on to the
  // selection menu. Ctrl starts the probe wherever the pointer is.
  if ((n >= 0 && t != 1.0 && !inSel) || ctrl) {
    // The probe shows the coordinates while the button is held.
    objtool::Push(view, std::make_unique<POSITIONTOOL>(view, this, flags, x, y));
    return 1;
  }
  // The same point in two forms: the glyph's own tests take 16-bit coordinates, hence the
  // clamping, while the hint, link and guide tests take full integers.
  const SPOINT sp(Clamp16(x), Clamp16(y));
  const IPOINT ip(x, y);
  // The tests run in order of priority and the first hit wins. Each one assigns index inside its
  // condition, so a failed test leaves a negative index behind; index has a meaning only once kind
  // is set.
  int kind = 0, index = n;
  if (n >= 0 && !(lock & kLockOutline)) {
    // A hit on a selected part targets the whole selection, any other hit the node alone. Index is
    // the hit node in both cases.
    kind = inSel ? G::kActiveSelection : G::kActiveNode;
  } else if (g->IsAnySelected() && alt && !(lock & kLockOutline)) {
    // Alt reaches the selection menu from a place off the outline. Index is then still -1 from the
    // failed hit, so the target has no valid node, and commands that need one must check nodeOk.
    kind = G::kActiveSelection;
  } else if (!(lock & kLockComponents) &&
             (index = g->HitComponent(v, T, &sp, view->Glyphs())) >= 0) {
    kind = G::kActiveComponent;
  } else if (!(lock & kLockAnchors) && (index = g->HitAnchor(v, T, &sp)) >= 0) {
    kind = G::kActiveAnchor;
  } else {
    int edge = 0, coord = 0;
    // Hints come before links, and direction 1 (horizontal) before direction 2 (vertical). Where a
    // horizontal and a vertical hint cross, the horizontal one is therefore taken.
    if (!(lock & kLockHints) && g->hints) {
      if ((index = g->hints->HitHint(v, T, &ip, 1, &edge, &coord)) >= 0)
        kind = G::kActiveHintH;
      else if ((index = g->hints->HitHint(v, T, &ip, 2, &edge, &coord)) >= 0)
        kind = G::kActiveHintV;
      else if ((index = g->hints->HitLink(v, T, g, &ip, 1, &edge, &coord)) >= 0)
        kind = G::kActiveLinkH;
      else if ((index = g->hints->HitLink(v, T, g, &ip, 2, &edge, &coord)) >= 0)
        kind = G::kActiveLinkV;
    }
    // The glyph's own guides are tried before the font's, so a glyph guide lying on top of a font
    // guide gets the menu.
    if (!kind && !(lock & kLockGuides) && g->guides) {
      if ((index = g->guides->HitGuide(v, 4, &ip, 1, &coord)) >= 0)
        kind = G::kActiveGuideH;
      else if ((index = g->guides->HitGuide(v, 4, &ip, 2, &coord)) >= 0)
        kind = G::kActiveGuideV;
    }
    // Either of the two locks takes the font's guides out of the search; the glyph's guides above
    // depend on kLockGuides alone.
    if (!kind && !(lock & (kLockTemplate | kLockGuides)) && font->guides) {
      if ((index = font->guides->HitGuide(v, 4, &ip, 1, &coord)) >= 0)
        kind = G::kActiveFontGuideH;
      else if ((index = font->guides->HitGuide(v, 4, &ip, 2, &coord)) >= 0)
        kind = G::kActiveFontGuideV;
    }
    if (!kind && !(lock & kLockMetrics)) {
      // The result is a set of bits, since several metrics lines can lie under one point. The
      // origin and the advance outrank the others.
      const int bits = g->HitMetrics(v, T, &sp, shift);
      if (bits & (GLYPH::kMetricOrigin | GLYPH::kMetricAdvance)) {
        kind = G::kActiveMetricLine;
      } else if (bits) {
        // These three tests are not exclusive and the last match stands: baseline over vertical
        // bearing over vertical advance. Reordering them changes which line wins where they meet.
        if (bits & GLYPH::kMetricVerticalAdvance) kind = G::kActiveVerticalAdvance;
        if (bits & GLYPH::kMetricVerticalBearing) kind = G::kActiveVerticalBearing;
        if (bits & GLYPH::kMetricBaseline) kind = G::kActiveBaseline;
      }
      // For a metrics target menuIndex carries the bit set and not an index into a list. Code that
      // reads menuIndex has to look at the kind first.
      index = bits;
    }
  }
  // With nothing found the kind stays 0 from the reset above, and menuIndex keeps its old value.
  if (!kind) return 0;
  menuKind() = kind;
  menuIndex() = index;
  ShowTargetMenu();
  return 1;
}

// Expects menuKind, menuIndex and menuPoint to be set by the caller. The target becomes the view's
// element before the popup is requested.
void EDITTOOL::ShowTargetMenu() {
  const int kind = menuKind();
  const int popup = PopupOf(kind);
  if (popup < 0) return;
  view->SelectElement(kind, menuIndex(), 0, false);
  // The request lives on this stack frame and is passed by address, so the receiver may use it
  // during the call but must not keep the pointer.
  CONTEXTMENUREQUEST request;
  request.x = menuPoint.x;
  request.y = menuPoint.y;
  request.submenu = popup;
  request.menuId = IDR_EDIT_TOOL_MENU;
  view->SendToFrame(UM_TOOLREQUEST, FRAMEREQUEST_CONTEXTMENU, PtrParam(&request));
}

// Opens the node menu on the active node item instead of on a hit. Without such an item, or when
// its index is past the node list, the base class handles the request.
void EDITTOOL::ContextMenuAtCursor() {
  if (!view || !view->HasGlyph()) return;
  GLYPH* g = view->glyph;
  if (!g->HasActiveNodeItem() || g->activeItem >= g->count) {
    TOOL::ContextMenuAtCursor();
    return;
  }
  SPOINT p;
  // An active segment has no point of its own, so the menu opens at its middle, t = 0.5. A node or
  // handle is taken at t = 1.0 with its own part.
  if (g->activeItemKind == GLYPH::kActiveSegment)
    g->PointAt(&p, &view->view, g->activeItem, 0, 0.5, nullptr);
  else
    g->PointAt(&p, &view->view, g->activeItem, g->activeItemPart, 1.0, nullptr);
  // PointAt is mapped to view coordinates here because menuPoint is in view pixels, as in
  // WantsRightButton.
  const SPOINT s = view->view.MapPoint(p);
  menuPoint = GPOINT{s.x, s.y};
  // The literal 1 is the kind that OnExitMenuLoop tests for when the menu closes; the two places
  // must agree.
  menuKind() = 1;
  menuIndex() = g->activeItem;
  ShowTargetMenu();
}

void EDITTOOL::OnExitMenuLoop() {
  // The kind is saved before it is cleared, because the commands read savedMenuKind. Kind 1 leaves
  // 17 in menuKind and the others leave 0. A second call without a new target would overwrite the
  // saved kind with that 17 or 0, so this belongs once after each menu. menuIndex is left alone
  // for the commands.
  savedMenuKind() = menuKind();
  menuKind() = menuKind() == 1 ? 17 : 0;
}

// The target of the menu: the object the right press found (while the menu
// is open) or the one it found last.
EDITTOOL::MENUTARGET EDITTOOL::MenuTarget(int kind) {
  // Needs a view with a glyph. The pointers are borrowed from the view, and index is a copy taken
  // before the command runs, so it does not follow later insertions or deletions.
  GLYPH* g = view->glyph;
  const int index = menuIndex();
  // nodeOk is a range check alone: guide 2 in a glyph of thirty nodes also passes it. The kind
  // decides what index refers to. A negative master number in the view counts as master 0.
  return MENUTARGET{g,
                    view->font,
                    &view->view,
                    kind,
                    index,
                    std::max(0, view->view.master),
                    index >= 0 && index < g->count,
                    kind == G::kActiveNode || kind == G::kActiveKeyNode};
}

namespace {

using E = EDITTOOL;
using TARGET = EDITTOOL::MENUTARGET;

// What the update rules read: the target while the menu is open.
TARGET Shown(E& e) { return e.MenuTarget(e.menuKind() ? e.menuKind() : e.savedMenuKind()); }
// Null when the index is outside the node list; NodeSelected turns that into false.
const NODE* NodeOf(const TARGET& t) { return t.nodeOk ? t.g->GetNode(t.index) : nullptr; }
bool NodeSelected(const TARGET& t) {
  const NODE* node = NodeOf(t);
  return node && (node->header & nSELECTED);
}
// A curve segment ends at the node or at the next one.
bool CurveAround(const TARGET& t) {
  // A true result implies nodeOk, so the check rules below may use NodeOf without a null test once
  // this has passed. For the last node of a contour the next node is the contour's first, whose
  // segment closes the outline.
  return t.nodeOk && (EndsCurve(t.g, t.index) || EndsCurve(t.g, NextInContour(t.g, t.index)));
}
int Checked(bool on) { return on ? 1 : 0; }

// The guide a guide command works on: the glyph's or the font's.
const SHINT* GuideOf(const TARGET& t, const GLYPHGUIDES** guides) {
  // Every kind other than the two glyph guide kinds falls to the font's guides, so callers must
  // come with a guide kind. The set is handed back too, because its master count is needed to
  // index the returned records, which hold one entry per master.
  const bool own = t.kind == G::kActiveGuideH || t.kind == G::kActiveGuideV;
  *guides = own ? t.g->guides.get() : t.font->guides.get();
  const int dir = t.kind == G::kActiveGuideH || t.kind == G::kActiveFontGuideH ? 1 : 2;
  return *guides ? (*guides)->Guide(dir, t.index) : nullptr;
}

// Define stem: the hint's width is missing from the stem snaps or from the
// TrueType stems.
bool StemIsNew(const TARGET& t) {
  // Enable rule of Define Stem. It looks for the width the way DefineStem does, so the item is
  // enabled when at least one of the two lists lacks it.
  if (!t.g->hints || (t.kind != G::kActiveHintH && t.kind != G::kActiveHintV)) return false;
  const SHINT* h = t.g->hints->Hint(t.kind == G::kActiveHintH ? 1 : 2, t.index);
  if (!h) return false;
  // Hint widths can be negative, so the size is compared: -80 counts as a stem of 80. The master
  // is limited to those the glyph has.
  const int w = std::abs(int(h[std::min(t.m, t.g->masters - 1)].width));
  const bool horizontal = t.kind == G::kActiveHintH;
  const FONT* font = t.font;
  // The count comes from font data and is held to 0 through 12 before it is used to walk the snap
  // list.
  const int count =
      std::clamp<int32>(horizontal ? font->info.stem_snap_h_num : font->info.stem_snap_v_num, 0, 12);
  const int32* snap = horizontal ? font->masterSet.masters[t.m].stem_snap_h : font->masterSet.masters[t.m].stem_snap_v;
  bool inSnap = false;
  for (int i = 0; i < count; ++i) inSnap = inSnap || snap[i] == w;
  const EXARRAY<TTINFO_STEMRECORD>& stems = horizontal ? font->ttinfo.hstem_data : font->ttinfo.vstem_data;
  bool inStems = false;
  for (int i = 0; i < stems.count; ++i) inStems = inStems || stems.items[i].width == w;
  // One missing list is enough. A width in the snaps but not among the TrueType stems still
  // enables the item, and DefineStem then adds it just where it is missing.
  return !inSnap || !inStems;
}

// A command that runs on the target the menu was opened on.
template <void (EDITTOOL::*Run)(int, const TARGET&)>
void OnTarget(E& e, int id) {
  (e.*Run)(id, e.MenuTarget(e.savedMenuKind()));
}

}  // namespace

// The table is built on the first call and shared by all edit tools, so its entries are given the
// tool as a parameter and hold no state. Enable rules look at Shown, since they are asked while
// the menu is open; the commands take the saved kind, which OnExitMenuLoop sets.
const CommandTable<EDITTOOL>& EDITTOOL::MenuCommands() {
  static const CommandTable<E> table(
      {
          {ID_NEXT_POINT,
           [](E& e, int id) { e.StepOrPickComponent(id == ID_NEXT_POINT ? 1 : -1); }},
          {ID_PREV_POINT,
           [](E& e, int id) { e.StepOrPickComponent(id == ID_NEXT_POINT ? 1 : -1); }},
          {ID_MENU_DELETE, [](E& e, int) { e.Delete(); }},
          {ID_MENU_PROPERTIES,
           [](E& e, int) { e.Props(e.savedMenuKind(), LParam(e.menuIndex())); }},
          {ID_TOOL_CANCEL_MENU,
           [](E& e, int) {
             // When the menu is dismissed over a node, that node becomes the key node. Other kinds
             // of target are left as they are.
             const TARGET t = e.MenuTarget(e.savedMenuKind());
             if (t.nodeTarget && t.nodeOk)
               e.view->SelectElement(GLYPH::kActiveKeyNode, t.index, 0, false);
           }},

          // Nodes.
          {ID_NODE_SHARP, OnTarget<&E::ChangeNodes>,
           [](E& e, int) { return NodeSelected(Shown(e)) || CurveAround(Shown(e)); },
           [](E& e, int) {
             // A selected node shows no check mark here, because the command would then act on the
             // whole selection, whose nodes may have different connections.
             const TARGET t = Shown(e);
             return Checked(!NodeSelected(t) && CurveAround(t) && (NodeOf(t)->header & kConnectionBits) != nSMOOTH);
           }},
          {ID_NODE_SMOOTH, OnTarget<&E::ChangeNodes>,
           [](E& e, int) { return NodeSelected(Shown(e)) || CurveAround(Shown(e)); },
           [](E& e, int) {
             // The whole connection field is compared, since a fixed node carries the smooth bit
             // as well and a plain bit test would check this item for it.
             const TARGET t = Shown(e);
             return Checked(!NodeSelected(t) && CurveAround(t) && (NodeOf(t)->header & kConnectionBits) == nSMOOTH);
           }},
          {ID_NODE_FIXED, OnTarget<&E::ChangeNodes>,
           [](E& e, int) { return CurveAround(Shown(e)); },
           [](E& e, int) {
             const TARGET t = Shown(e);
             return Checked(CurveAround(t) && (NodeOf(t)->header & kConnectionBits) == nFIXED);
           }},
          {ID_NODE_DUPLICATE, OnTarget<&E::ChangeNodes>},
          {ID_NODE_MAKE_CORNER, OnTarget<&E::ChangeNodes>,
           [](E& e, int) {
             // The edit function itself answers the question: with false as the last argument it
             // is asked whether a right angle is possible, and ChangeNodes passes true to make it.
             const TARGET t = Shown(e);
             return t.nodeOk && MakeRightAngle(t.g, t.v, t.index, false);
           }},
          {ID_NODE_RETRACT_BCP, OnTarget<&E::ChangeNodes>,
           [](E& e, int) {
             const TARGET t = Shown(e);
             return NodeSelected(t) || (t.nodeOk && (EndsCurve(t.g, t.index) || EndsCurve(t.g, t.index + 1)));
           }},
          {ID_NODE_SELECT_CONTOUR, OnTarget<&E::SelectContourAt>, nullptr,
           [](E& e, int) {
             // The same test that SelectContourAt branches on, so the check mark tells what the
             // command will do: checked means it unselects the contour.
             const TARGET t = Shown(e);
             return Checked(t.nodeOk && t.g->IsContourSelected(t.index));
           }},
          {ID_NODE_SELECT_NODE, OnTarget<&E::ToggleNodeSelection>, nullptr,
           [](E& e, int) { return Checked(NodeSelected(Shown(e))); }},
          {ID_NODE_CONVERT, OnTarget<&E::ConvertNode>},
          {ID_NODE_BREAK, OnTarget<&E::BreakAtNode>,
           [](E& e, int) {
             const TARGET t = Shown(e);
             // BreakContour's last argument runs the opposite way from MakeRightAngle's: true asks
             // here, and false in BreakAtNode does the break. The index goes in by pointer, hence
             // the local copy.
             int at = t.index;
             return t.nodeOk && BreakContour(t.g, t.v, &at, true);
           }},
          {ID_NODE_INSERT, nullptr, [](E&, int) { return false; }},
          {ID_NODE_NORMALIZE, nullptr, [](E&, int) { return false; }},

          // Contours.
          {ID_NODE_PARALLEL_PATH, OnTarget<&E::ParallelPath>,
           [](E& e, int) { return Shown(e).nodeOk; }},
          {ID_NODE_MAKE_FIRST, OnTarget<&E::EditContour>,
           [](E& e, int) {
             // The start node of a contour has type nMOVE, so the item is off for the node that is
             // already first.
             const TARGET t = Shown(e);
             return t.nodeOk && Type(NodeOf(t)) != nMOVE;
           }},
          {ID_NODE_CONTOUR_FIRST, OnTarget<&E::EditContour>,
           [](E& e, int) {
             // A contour that begins at node 0 is already the first one.
             const TARGET t = Shown(e);
             return t.nodeOk && t.g->GetContourBegin(t.index) != 0;
           }},
          {ID_NODE_DELETE_CONTOUR, OnTarget<&E::EditContour>},
          {ID_NODE_REVERSE_CONTOUR, OnTarget<&E::EditContour>},
          // Something must remain to subtract from.
          {ID_NODE_SUBTRACT_CONTOUR, OnTarget<&E::SubtractContour>,
           [](E& e, int) {
             const TARGET t = Shown(e);
             return t.nodeOk && t.g->GetContoursNumber() > 1;
           }},

          // Guides.
          {ID_GUIDE_ORTHOGONAL, OnTarget<&E::OrthogonalGuide>},
          {ID_GUIDE_ALIGN, OnTarget<&E::AlignGuide>,
           [](E& e, int) {
             // For a guide, width holds the slope and not a thickness; zero means it is level or
             // upright and there is nothing to align.
             const TARGET t = Shown(e);
             const GLYPHGUIDES* guides = nullptr;
             const SHINT* s = GuideOf(t, &guides);
             return s && s[std::min(t.m, guides->masters - 1)].width != 0;
           }},
          {ID_GUIDE_TO_GLOBAL, OnTarget<&E::GuideToFont>},
          {CommandIds::Range(ID_GLOBALGUIDE_ASCENDER, ID_GLOBALGUIDE_X_HEIGHT),
           OnTarget<&E::GuideToDimension>, FontGuideLevel},
          {CommandIds::Range(ID_GLOBALGUIDE_VISUAL_ASCENDER, ID_GLOBALGUIDE_VISUAL_DESCENDER),
           OnTarget<&E::GuideToFitting>, FontGuideLevel},

          // Hints and links.
          {ID_HINT_TO_LINK, OnTarget<&E::EditHintOrLink>,
           [](E& e, int) {
             // The false asks whether the hint can become a link; EditHintOrLink passes true to
             // convert it. ReverseLink below follows the same pattern.
             const TARGET t = Shown(e);
             return t.g->hints && t.g->hints->HintToLink(t.g, t.index, t.kind == G::kActiveHintH ? 1 : 2, false) > 0;
           }},
          {ID_HINT_REVERSE, OnTarget<&E::EditHintOrLink>},
          {ID_LINK_TO_HINT, OnTarget<&E::EditHintOrLink>},
          {ID_LINK_REVERSE, OnTarget<&E::EditHintOrLink>,
           [](E& e, int) {
             const TARGET t = Shown(e);
             return t.g->hints && t.g->hints->ReverseLink(t.index, t.kind == G::kActiveLinkH ? 1 : 2, false) > 0;
           }},
          {ID_HINT_DEFINE_STEM, OnTarget<&E::DefineStem>,
           [](E& e, int) { return StemIsNew(Shown(e)); }},

          // The selection.
          {ID_SELECTION_TO_CURVES, OnTarget<&E::ConvertSelection>},
          {ID_SELECTION_TO_LINES, OnTarget<&E::ConvertSelection>},
          {ID_SELECTION_TO_OFFCURVE, OnTarget<&E::ConvertSelection>},
          {ID_SELECTION_ALIGN_POINTS, OnTarget<&E::AlignPoints>,
           [](E& e, int) { return e.view->glyph->IsAnySelected(); }},

          // Components and anchors.
          {ID_COMPONENT_DECOMPOSE, OnTarget<&E::EditComponent>},
          {ID_COMPONENT_DELETE, OnTarget<&E::EditComponent>},
          {ID_COMPONENT_COPY_ANCHORS, OnTarget<&E::EditComponent>,
           [](E& e, int) {
             // The component may be gone or the target of another kind, so the index is checked
             // before use. The item needs a base glyph that exists and has at least one anchor.
             const TARGET t = Shown(e);
             const SEACDATA* c = t.g->components && t.index >= 0 && t.index < t.g->components->count
                                     ? &t.g->components->items[t.index]
                                     : nullptr;
             GLYPH* base = c ? t.font->GetGlyph(c->glyph) : nullptr;
             return base && base->anchors && base->anchors->AnchorCount() > 0;
           }},
          {ID_COMPONENT_COPY_METRICS, OnTarget<&E::EditComponent>},
          {ID_COMPONENT_EDIT, OnTarget<&E::OpenComponent>},
          {ID_COMPONENT_PROPERTIES, OnTarget<&E::ComponentProperties>},
          {ID_ANCHOR_RENAME, OnTarget<&E::RenameAnchor>},
          {CommandIds::Range(ID_ANCHOR_MARK_RED, ID_ANCHOR_MARK_CYAN), OnTarget<&E::MarkAnchor>,
           nullptr,
           [](E& e, int id) {
             const TARGET t = Shown(e);
             return Checked(t.g->anchors && t.index >= 0 && t.index < t.g->anchors->AnchorCount() &&
                            t.g->anchors->anchors[t.index].mark == MarkOf(id));
           }},
      },
      [](E& e, int) { return !e.view || !e.view->HasGlyph() || e.ownsRightButton; });
  return table;
}

// A font guide at a level (not slanted) gives the font's dimensions.
bool EDITTOOL::FontGuideLevel(EDITTOOL& e, int) {
  // Shared by both ranges of dimension commands. Vertical guides and the glyph's own guides give
  // false, because a height can be read only from a horizontal font guide.
  const TARGET t = Shown(e);
  const SHINT* s = t.kind == G::kActiveFontGuideH && t.font->guides ? t.font->guides->Guide(1, t.index) : nullptr;
  return s && s[std::min(t.m, t.font->guides->masters - 1)].width == 0;
}

void EDITTOOL::UpdateToolCommand(int id, int* enable, int* check) {
  *enable = 1;
  *check = 0;
  // Without a glyph the defaults set above stand: enabled and unchecked.
  if (view && view->HasGlyph()) MenuCommands().State(*this, id, enable, check);
}

void EDITTOOL::BeginOutlineChange() {
  // Must come before the first edit, or the undo step would record the changed outline. Resetting
  // the bounds then lets AddNode collect just the area this command touches.
  Changing(UNDOKIND_OUTLINE);
  view->view.ResetBounds();
}

void EDITTOOL::RunMenuCommand(int id) { MenuCommands().Run(*this, id); }

// Next and Previous point; in a glyph of components alone, the first or
// last component is picked.
void EDITTOOL::StepOrPickComponent(int delta) {
  // With three components, Next picks component 0 and Previous picks component 2. The component
  // tool takes over from there; with components locked nothing happens.
  GLYPH* g = view->glyph;
  if (g->count > 0)
    StepElementCommand(delta);
  else if (g->components && g->components->count > 0 && !(view->lockFlags & kLockComponents))
    objtool::Push(view, std::make_unique<SEACTOOL>(view, this, delta > 0 ? 0 : g->components->count - 1, nullptr));
}

// ---- the node commands: connection kinds, duplicates and corners, selection, conversion, breaks ----

void EDITTOOL::ChangeNodes(int id, const MENUTARGET& t) {
  // This binding opens each command and gives the target's fields short names, with the attribute
  // covering those a command does not use. The names are read-only, which is why commands copy
  // index before a call that wants to move it.
  [[maybe_unused]] const auto& [g, font, v, kind, index, m, nodeOk, nodeTarget] = t;
  if (!nodeOk) return;
  BeginOutlineChange();
  // The node under the menu decides the scope: if it is selected, all selected nodes are changed,
  // otherwise that node alone. The answer is kept because it also picks the ending of the command,
  // after the headers have changed.
  const bool selected = g->GetNode(index)->header & nSELECTED;
  if (selected) {
    for (int i = 0; i < g->count; ++i) {
      NODE* node = g->GetNode(i);
      if (!(node->header & nSELECTED)) continue;
      if (id == ID_NODE_SMOOTH) {
        // The old connection is cleared before the smooth bit is set, so no remainder of the fixed
        // kind stays in the field. The cast undoes the promotion to int.
        node->header = uint16((node->header & ~kConnectionBits) | nSMOOTH);
        MakeNodeSmooth(g, v, i);
      } else if (id == ID_NODE_RETRACT_BCP) {
        RetractHandles(g, v, i, 3, true);
      } else {
        node->header &= uint16(~kConnectionBits);
      }
      // The node is fetched again rather than through the pointer taken above, so nothing depends
      // on the records staying in place during the helper calls.
      v->AddNode(g->GetNode(i), g->masters);
    }
  } else {
    NODE* node = g->GetNode(index);
    switch (id) {
      case ID_NODE_SMOOTH:
        // The bit is flipped, not set, so the same menu item turns smooth on and off for a single
        // node.
        node->header ^= nSMOOTH;
        MakeNodeSmooth(g, v, index);
        break;
      case ID_NODE_FIXED:
        // Fixed holds the smooth bit: toggling goes between fixed and smooth.
        if ((node->header & nFIXED) == nFIXED)
          node->header &= uint16(~(nFIXED & ~nSMOOTH));
        else
          node->header |= nFIXED;
        break;
      case ID_NODE_DUPLICATE:
        DuplicateNode(g, v, index);
        break;
      case ID_NODE_MAKE_CORNER:
        MakeRightAngle(g, v, index, true);
        break;
      case ID_NODE_RETRACT_BCP:
        RetractHandles(g, v, index, 3, true);
        break;
      default: break;
    }
    // An edit may leave fewer nodes than before, so the index is held to the last one: with index
    // 7 and 7 nodes left, node 6 is used.
    v->AddNode(g->GetNode(std::min(index, g->count - 1)), g->masters);
  }
  ClearProblemMarks(g);
  view->InvalidateBounds();
  ChangedMsg();
  // A single node becomes the key node again after the edit. With a selection there is no one node
  // to show, so the properties are refreshed for the view.
  if (!selected)
    view->SelectElement(GLYPH::kActiveKeyNode, std::min(index, g->count - 1), 0, true);
  else
    Props(GLYPH::kActiveGlyphNoApply, PtrParam(view));
}

void EDITTOOL::SelectContourAt(int, const MENUTARGET& t) {
  [[maybe_unused]] const auto& [g, font, v, kind, index, m, nodeOk, nodeTarget] = t;
  if (!nodeOk) return;
  // Read before the unselecting, which would wipe out the answer. A partly selected contour counts
  // as not selected: with two of five nodes selected, the two are cleared first and the toggle
  // starts from a uniform state instead of from a mix.
  const bool was = g->IsContourSelected(index);
  g->UnselectContour(v, index);
  if (!was) g->ToggleContourSelection(v, index);
  view->InvalidateBounds();
  ChangedMsg();
  Props(0, PtrParam(view));
}

void EDITTOOL::ToggleNodeSelection(int, const MENUTARGET& t) {
  [[maybe_unused]] const auto& [g, font, v, kind, index, m, nodeOk, nodeTarget] = t;
  if (!nodeOk) return;
  // Selection changes get an undo step only when the option asks for it, and not when this gesture
  // has already taken one. The selected flag lives in the node header, which is why the outline
  // kind of undo serves here.
  if (g_options && g_options->EditUndoSelection && !undoTaken) Changing(UNDOKIND_OUTLINE);
  g->GetNode(index)->header ^= nSELECTED;
  view->Invalidate();
  ChangedMsg();
  Props(GLYPH::kActiveGlyphNoApply, PtrParam(view));
}

void EDITTOOL::ConvertNode(int, const MENUTARGET& t) {
  [[maybe_unused]] const auto& [g, font, v, kind, index, m, nodeOk, nodeTarget] = t;
  if (!nodeOk) return;
  BeginOutlineChange();
  // The conversions below can change the number of nodes, so the active node is dropped before its
  // index can go stale.
  g->ResetActiveNode();
  Props(0, PtrParam(view));
  const int type = Type(g->GetNode(index));
  int n = index;
  // A line becomes a curve, and so does a move node, which stands for the closing segment. A curve
  // becomes a line when the glyph has several masters or Ctrl is held, and splines otherwise. An
  // off-curve node turns its spline run back into curves.
  if (type == nLINE || type == nMOVE)
    NodeToCurve(g, v, n, 0);
  else if (type == nCURVE && (g->masters > 1 || viewinput::KeyDown(VK_CONTROL)))
    g->NodeToLine(v, &n);
  else if (type == nCURVE)
    CurveToSplines(g, v, n);
  else if (type == nOFF)
    SplineRunToCurves(g, v, n);
  ClearProblemMarks(g);
  view->Invalidate();
  ChangedMsg();
}

void EDITTOOL::BreakAtNode(int, const MENUTARGET& t) {
  [[maybe_unused]] const auto& [g, font, v, kind, index, m, nodeOk, nodeTarget] = t;
  if (!nodeOk) return;
  BeginOutlineChange();
  Props(0, PtrParam(view));
  // BreakContour takes the index by pointer and may change it; the selection and the active node
  // are cleared afterwards because the nodes may be numbered differently.
  int n = index;
  BreakContour(g, v, &n, false);
  g->UnselectAll();
  g->ResetActiveNode();
  ClearProblemMarks(g);
  view->Invalidate();
  ChangedMsg();
}

// ---- the contour commands: parallels, start points and order, deletion, reversal, subtraction ----

void EDITTOOL::ParallelPath(int, const MENUTARGET& t) {
  [[maybe_unused]] const auto& [g, font, v, kind, index, m, nodeOk, nodeTarget] = t;
  if (!nodeOk) return;
  // The dialog runs before the undo step, so Cancel leaves no trace in the glyph. Its settings are
  // static members, which is why they are read from the class and not from dlg.
  CParallelDlg dlg(view);
  if (dlg.DoModal() == win32::IDCANCEL) return;
  // Both offsets travel in one 32-bit value, horizontal in the low half. The cast to uint16 comes
  // first so that a negative value does not spread into the upper half: -10 and 20 give
  // 0x0014FFF6.
  const uint32 offsets = uint32(uint16(CParallelDlg::horizontal)) |
                         (uint32(uint16(CParallelDlg::VerticalOffset())) << 16);
  const int side = CParallelDlg::side;
  // Every master gets its own parallel; written only when they agree.
  auto op = [g, index, offsets, side](int master) -> std::unique_ptr<CONTOUR> {
    // Side 0 asks for the left parallel, 1 for the other one, and 2 for both, which is built as
    // the other side first with the left one appended. If either half fails, the master has no
    // result.
    std::unique_ptr<CONTOUR> out =
        ParallelOfContour(g, master, index, offsets, side == 0 ? kParallelLeft : 0);
    if (side == 2 && out) {
      std::unique_ptr<CONTOUR> left = ParallelOfContour(g, master, index, offsets, kParallelLeft);
      if (!left) return nullptr;
      out->AppendNodeRecords(left.get(), 0, left->count);
    }
    return out;
  };
  bool differs = false;
  std::unique_ptr<CONTOUR> result = RunOnEveryMaster(g, op, &differs);
  // Both failures return before BeginOutlineChange, so neither the glyph nor the undo list
  // changes. The message is reserved for masters that disagree; an empty result ends quietly.
  if (!result || result->count == 0) {
    if (differs)
      QMessageBox::warning(view, QStringLiteral("Korvane"),
                           QStringLiteral("The result differs in structure between masters; "
                                          "the glyph was not changed."));
    return;
  }
  BeginOutlineChange();
  Props(0, PtrParam(view));
  // The parallel was computed above into its own contour, so the source can go now. This has to
  // happen while index still names the original contour.
  if (CParallelDlg::removeOriginal) {
    if (g->hints) g->hints->ClearReplacement();
    g->DeleteContour(index);
  }
  // Everything old is unselected and everything new selected before the append, so that the
  // command ends with exactly the parallel selected.
  g->UnselectAll();
  result->SelectAll();
  g->AppendNodeRecords(result.get(), 0, result->count);
  g->ResetActiveNode();
  UpdateNodeFlags(g, v);
  g->Changed();
  view->Invalidate();
  ChangedMsg();
}

void EDITTOOL::EditContour(int id, const MENUTARGET& t) {
  [[maybe_unused]] const auto& [g, font, v, kind, index, m, nodeOk, nodeTarget] = t;
  // Reversing works without a node when the target is the selection. That is the case after an Alt
  // press off the outline, where the index is -1.
  if (!nodeOk && !(id == ID_NODE_REVERSE_CONTOUR && kind == G::kActiveSelection)) return;
  BeginOutlineChange();
  g->ResetActiveNode();
  Props(0, PtrParam(view));
  if (id == ID_NODE_MAKE_FIRST) {
    SetStartNode(g, index, nullptr);
  } else if (id == ID_NODE_CONTOUR_FIRST) {
    ReorderContour(g, index, 0);
  } else if (id == ID_NODE_DELETE_CONTOUR) {
    if (g->hints) g->hints->ClearReplacement();
    g->DeleteContour(index);
  } else if (nodeTarget) {
    // With a node as target, reversal means that node's contour alone. A selection target goes to
    // the loop below.
    ReverseContour(g, index);
  } else {
    // Every contour holding a selected node, once, in order.
    for (int b = 0; b < g->count;) {
      const int e = g->GetContourEnd(b);
      bool any = false;
      for (int i = b; i <= e && !any; ++i) any = g->GetNode(i)->header & nSELECTED;
      if (any) {
        // Reversing can change the number of nodes, and the returned shift corrects the step to
        // the next contour. For nodes 0 to 4 and a shift of 1 the next contour starts at 6 instead
        // of 5.
        const int shift = ReverseContour(g, b);
        b = e + 1 + shift;
      } else {
        b = e + 1;
      }
    }
  }
  ClearProblemMarks(g);
  view->Invalidate();
  ChangedMsg();
}

void EDITTOOL::SubtractContour(int, const MENUTARGET& t) {
  [[maybe_unused]] const auto& [g, font, v, kind, index, m, nodeOk, nodeTarget] = t;
  if (!nodeOk || g->GetContoursNumber() < 2) return;
  // This command takes its own kind of undo step, so it resets the bounds by hand instead of
  // calling BeginOutlineChange.
  Changing(UNDOKIND_OUTLINECOMMAND);
  v->ResetBounds();
  g->ResetActiveNode();
  Props(0, PtrParam(view));
  g->Changed();
  const int code = SubtractContourAt(g, index, m);
  ClearProblemMarks(g);
  view->Invalidate();
  ChangedMsg();
  // The message box is modal, so it comes last, after the view and the listeners have been told
  // about the glyph.
  if (code == kBooleanNotCompatible) {
    QMessageBox box(
        QMessageBox::Warning, QString::fromStdString(LoadResString(IDS_APP_TITLE)),
        QStringLiteral("The result cannot be made compatible in all masters; the glyph was not "
                       "changed."),
        QMessageBox::Ok, view);
    box.exec();
  }
}

// ---- the guide commands: orthogonal copies, alignment, moving to the font, the font's guides as dimensions ----

void EDITTOOL::OrthogonalGuide(int, const MENUTARGET& t) {
  [[maybe_unused]] const auto& [g, font, v, kind, index, m, nodeOk, nodeTarget] = t;
  // Works on the glyph's guides only. Directions are 1 and 2, so 3 - dir is the other one.
  if (kind != G::kActiveGuideH && kind != G::kActiveGuideV) return;
  const int dir = kind == G::kActiveGuideH ? 1 : 2, other = 3 - dir;
  const SHINT* s = g->guides ? g->guides->Guide(dir, index) : nullptr;
  if (!s) return;
  Changing(UNDOKIND_GUIDE);
  // A guide is one record per master. The copy is changed below, so the original guide keeps its
  // slope and position.
  std::vector<SHINT> copy(s, s + g->guides->masters);
  const SPOINT P(Clamp16(view->map->ToGlyphX(menuPoint.x)),
                 Clamp16(view->map->ToGlyphY(menuPoint.y)));
  // The new guide crosses the old one at the menu point.
  const int a = other == 1 ? P.y : P.x, b = other == 1 ? P.x : P.y;
  for (SHINT& h : copy) {
    // Slopes are in ten-thousandths, and the perpendicular has the negated slope once the axes are
    // swapped. A horizontal guide of slope 1000 at menu point (300, 500) gives a vertical one of
    // slope -1000: 300 - (-50) = 350, and at height 500 it passes through 350 - 50 = 300.
    const int slant = -h.width;
    h.width = int16(slant);
    h.position = Clamp16(a - std::ceil(slant * b * 0.0001 - 0.5));
  }
  g->guides->Guides(other)->Append(copy.data(), 1);
  // The next guide pulled out of that ruler takes this slope.
  if (g_options)
    g_options->toolWork[other == 1 ? kNextHGuideSlopeSlot : kNextVGuideSlopeSlot] =
        copy[size_t(std::min(m, g->guides->masters - 1))].width;
  // Clears the active item, since the element it named may have changed or moved in its list. The
  // other guide and hint commands end the same way.
  g->SetActiveItem(v, 0, -1, 0, nullptr);
  view->Invalidate();
  ChangedMsg();
  Props(0, PtrParam(view));
}

void EDITTOOL::AlignGuide(int, const MENUTARGET& t) {
  [[maybe_unused]] const auto& [g, font, v, kind, index, m, nodeOk, nodeTarget] = t;
  const int dir = (kind == G::kActiveGuideH || kind == G::kActiveFontGuideH) ? 1 : 2;
  GLYPHGUIDES* guides = (kind == G::kActiveGuideH || kind == G::kActiveGuideV)
                            ? g->guides.get()
                            : font->guides.get();
  SHINT* s = guides ? guides->Guide(dir, index) : nullptr;
  if (!s) return;
  // A glyph guide is covered by the glyph's undo step. A font guide belongs to the font, so that
  // change sets the font's modified flag instead.
  if (kind == G::kActiveGuideH || kind == G::kActiveGuideV) Changing(UNDOKIND_GUIDE);
  // Only the master on view is straightened; the guide keeps its slopes in the others.
  s[std::min(m, guides->masters - 1)].width = 0;
  if (kind == G::kActiveFontGuideH || kind == G::kActiveFontGuideV) font->modified = 1;
  g->SetActiveItem(v, 0, -1, 0, nullptr);
  view->Invalidate();
  ChangedMsg();
  Props(0, PtrParam(view));
}

void EDITTOOL::GuideToFont(int, const MENUTARGET& t) {
  [[maybe_unused]] const auto& [g, font, v, kind, index, m, nodeOk, nodeTarget] = t;
  if ((kind != G::kActiveGuideH && kind != G::kActiveGuideV) || !g->guides) return;
  const int dir = kind == G::kActiveGuideH ? 1 : 2;
  const SHINT* s = g->guides->Guide(dir, index);
  if (!s) return;
  Changing(UNDOKIND_GUIDE);
  // A font without guides gets its set here, with one record per font master.
  if (!font->guides) font->guides = std::make_unique<GLYPHGUIDES>(font->Masters());
  std::vector<SHINT> copy(size_t(font->guides->masters), SHINT{0, 0});
  // The font may have more masters than the glyph's guides, and the last known record then fills
  // the rest: two records spread over four masters as 0, 1, 1, 1.
  for (int k = 0; k < font->guides->masters; ++k)
    copy[size_t(k)] = s[std::min(k, g->guides->masters - 1)];
  // Order matters: s points into the glyph's guide list, so the values have to be copied out
  // before RemoveAt takes the guide away.
  font->guides->Guides(dir)->Append(copy.data(), 1);
  g->guides->Guides(dir)->RemoveAt(index, 1, false);
  font->modified = 1;
  g->SetActiveItem(v, 0, -1, 0, nullptr);
  view->Invalidate();
  ChangedMsg();
  Props(0, PtrParam(view));
}

void EDITTOOL::GuideToDimension(int id, const MENUTARGET& t) {
  [[maybe_unused]] const auto& [g, font, v, kind, index, m, nodeOk, nodeTarget] = t;
  const SHINT* s =
      kind == G::kActiveFontGuideH && font->guides ? font->guides->Guide(1, index) : nullptr;
  // The menu rule already demands a level guide, and the command repeats the test because its
  // position is a height only when the slope is zero.
  if (!s || s[std::min(m, font->guides->masters - 1)].width != 0) return;
  Props(0, PtrParam(view));
  const int value = s[std::min(m, font->guides->masters - 1)].position;
  MASTER_INFO& mi = font->masterSet.masters[std::min(m, kMaxMasters - 1)];
  // The id range has four members; whatever is not one of the first three means the x-height.
  int32* target = id == ID_GLOBALGUIDE_ASCENDER      ? &mi.ascender
                  : id == ID_GLOBALGUIDE_DESCENDER   ? &mi.descender
                  : id == ID_GLOBALGUIDE_CAPS_HEIGHT ? &mi.cap_height
                                                     : &mi.x_height;
  // An unchanged value does not mark the font as modified or send a message. On a change the main
  // window is told which font it concerns.
  if (*target != value) {
    *target = value;
    font->modified = 1;
    const MsgResult fi = view->SendToMain(UM_GETCURRENTFONTINDEX);
    view->SendToMain(UM_GLYPHSETCHANGED, WParam(fi));
  }
}

void EDITTOOL::GuideToFitting(int id, const MENUTARGET& t) {
  [[maybe_unused]] const auto& [g, font, v, kind, index, m, nodeOk, nodeTarget] = t;
  const SHINT* s =
      kind == G::kActiveFontGuideH && font->guides ? font->guides->Guide(1, index) : nullptr;
  if (!s || !g_options) return;
  const int upm = std::max(1, view->UnitsPerEm());
  // The fitting options count in thousandths of the em, rounded to the nearest whole number: at
  // 2048 units per em, a guide at 1536 gives 750.
  const int value = int(std::ceil(1000.0 / upm * s[std::min(m, font->guides->masters - 1)].position - 0.5));
  int32& option = id == ID_GLOBALGUIDE_VISUAL_ASCENDER ? g_options->exportSettings.FitAscender
                                                       : g_options->exportSettings.FitDescender;
  // The value goes to the program's options and not to the font, so it is the options message that
  // is sent and the font stays unmodified.
  if (option != value) {
    option = value;
    view->SendToMain(UM_OPTIONSCHANGED);
  }
}

// ---- the hint and link commands, and stems taken from a hint ----

void EDITTOOL::EditHintOrLink(int id, const MENUTARGET& t) {
  [[maybe_unused]] const auto& [g, font, v, kind, index, m, nodeOk, nodeTarget] = t;
  if (!g->hints) return;
  // The id tells whether index counts hints or links, and the kind then gives the direction within
  // that list.
  const bool hint = id == ID_HINT_TO_LINK || id == ID_HINT_REVERSE;
  const int dir = (hint ? kind == G::kActiveHintH : kind == G::kActiveLinkH) ? 1 : 2;
  Changing(UNDOKIND_HINT);
  v->ResetBounds();
  // The old hint or link is added to the bounds before the edit, because afterwards the index may
  // name something else.
  if (hint) v->AddHint(g->hints.get(), dir, index);
  else v->AddLink(g->hints.get(), g, dir, index);
  if (id == ID_HINT_TO_LINK) g->hints->HintToLink(g, index, dir, true);
  if (id == ID_HINT_REVERSE) g->hints->ReverseHint(index, dir);
  if (id == ID_LINK_TO_HINT) g->hints->LinkToHint(g, index, dir);
  if (id == ID_LINK_REVERSE) g->hints->ReverseLink(index, dir, true);
  // Follows every one of the four edits, since each of them changes the hint or link lists that
  // this check covers.
  g->CheckHintsValid();
  g->SetActiveItem(v, 0, -1, 0, nullptr);
  view->Invalidate();
  ChangedMsg();
  Props(0, PtrParam(view));
}

void EDITTOOL::DefineStem(int, const MENUTARGET& t) {
  [[maybe_unused]] const auto& [g, font, v, kind, index, m, nodeOk, nodeTarget] = t;
  if (!g->hints || (kind != G::kActiveHintH && kind != G::kActiveHintV)) return;
  const bool horizontal = kind == G::kActiveHintH;
  const SHINT* h = g->hints->Hint(horizontal ? 1 : 2, index);
  if (!h) return;
  // The width on view decides whether the stem is known, while the values stored further down come
  // from each master.
  const int w = std::abs(int(h[std::min(m, g->masters - 1)].width));
  EXARRAY<TTINFO_STEMRECORD>& stems = horizontal ? font->ttinfo.hstem_data : font->ttinfo.vstem_data;
  bool inStems = false;
  for (int i = 0; i < stems.count; ++i) inStems = inStems || stems.items[i].width == w;
  bool changedFont = false;
  if (!inStems) {
    TTINFO_STEMRECORD r(w, std::max(1, view->UnitsPerEm()));
    stems.Append(&r, 1);
    changedFont = true;
  }
  // Taken by reference, because the count is raised below once the new entry is complete.
  int32& count = horizontal ? font->info.stem_snap_h_num : font->info.stem_snap_v_num;
  const int32* snap = horizontal ? font->masterSet.masters[m].stem_snap_h
                                 : font->masterSet.masters[m].stem_snap_v;
  bool inSnap = false;
  for (int i = 0; i < std::clamp<int32>(count, 0, 12); ++i) inSnap = inSnap || snap[i] == w;
  // The snap list takes twelve entries. When it is full the width is not added there, though it
  // may still have gone into the TrueType stems above.
  if (!inSnap && count >= 0 && count < 12) {
    for (int k = 0; k < g->masters && k < kMaxMasters; ++k) {
      int32* list = horizontal ? font->masterSet.masters[k].stem_snap_h
                               : font->masterSet.masters[k].stem_snap_v;
      // Each master stores its own width in the same slot. The count is raised after the loop,
      // since raising it inside would move the slot from one master to the next.
      list[count] = std::abs(int(h[k].width));
    }
    ++count;
    changedFont = true;
  }
  if (changedFont) font->modified = 1;
}

// ---- the selection's segments converted; its points aligned ----

void EDITTOOL::ConvertSelection(int id, const MENUTARGET& t) {
  [[maybe_unused]] const auto& [g, font, v, kind, index, m, nodeOk, nodeTarget] = t;
  BeginOutlineChange();
  Props(0, PtrParam(view));
  for (int b = 0; b < g->count;) {
    const int e = g->GetContourEnd(b);
    // The open flag is kept on the first node of the contour.
    const bool closed = !(g->GetNode(b)->header & nOPEN);
    // The walk goes backwards because a conversion can add or remove nodes at i; the lower indexes
    // still to be visited are not shifted by that.
    for (int i = e; i >= b; --i) {
      // The segment ending at i (the closing one ends at the move node).
      const int prev = i == b ? (closed ? e : -1) : i - 1;
      // An open contour has no segment ending at its first node, and a closed contour of one node
      // would have that node as its own predecessor.
      if (prev < 0 || prev == i) continue;
      // A segment counts as selected when the nodes at both of its ends are.
      if (!(g->GetNode(i)->header & nSELECTED) || !(g->GetNode(prev)->header & nSELECTED))
        continue;
      const int type = Type(g->GetNode(i));
      if (id == ID_SELECTION_TO_CURVES && type != nCURVE) {
        NodeToCurve(g, v, i, 0);
      } else if (id == ID_SELECTION_TO_LINES && type != nLINE && type != nMOVE) {
        int at = i;
        g->NodeToLine(v, &at);
      } else if (id == ID_SELECTION_TO_OFFCURVE && type == nLINE &&
                 Type(g->GetNode(prev)) != nOFF) {
        // Type and connection are replaced in one step while the remaining high flags, the
        // selection among them, are kept.
        g->GetNode(i)->header = uint16((g->GetNode(i)->header & 0xFF00 & ~kConnectionBits) | nOFF);
      }
    }
    // The end of the contour is asked for again, since the conversions may have changed its length
    // and the earlier e no longer holds.
    b = g->GetContourEnd(std::min(b, g->count - 1)) + 1;
  }
  ClearProblemMarks(g);
  view->Invalidate();
  ChangedMsg();
}

void EDITTOOL::AlignPoints(int, const MENUTARGET& t) {
  [[maybe_unused]] const auto& [g, font, v, kind, index, m, nodeOk, nodeTarget] = t;
  BeginOutlineChange();
  AlignSelectedNodes(g, v);
  view->Invalidate();
  ChangedMsg();
  Props(GLYPH::kActiveGlyphNoApply, PtrParam(view));
}

// ---- the component and anchor commands ----

void EDITTOOL::EditComponent(int id, const MENUTARGET& t) {
  [[maybe_unused]] const auto& [g, font, v, kind, index, m, nodeOk, nodeTarget] = t;
  if (!g->components || index < 0 || index >= g->components->count) return;
  const int base = g->components->items[index].glyph;
  GLYPH* other = font->GetGlyph(base);
  // These requests are turned down before the undo step, so a refused command leaves nothing to
  // undo. The base glyph can be missing.
  if ((id == ID_COMPONENT_COPY_ANCHORS &&
       !(other && other->anchors && other->anchors->AnchorCount() > 0)) ||
      (id == ID_COMPONENT_COPY_METRICS && !other))
    return;
  BeginOutlineChange();
  if (id == ID_COMPONENT_DECOMPOSE) {
    g->DecomposeComponent(index, view->Glyphs());
    // Decomposing adds outline to the glyph, so its hints and its mask are checked against the new
    // state.
    g->CheckHintsValid();
    g->CheckMaskCompatible();
  } else if (id == ID_COMPONENT_DELETE) {
    g->components->RemoveAt(index, 1, false);
    // The list is released with its last component, so a glyph that has lost them all looks the
    // same as one that never had any.
    if (g->components->count == 0) {
      g->components.reset();
    }
  } else if (id == ID_COMPONENT_COPY_ANCHORS) {
    // A glyph without anchors has no anchor record yet, so one is created to receive the base
    // glyph's anchors.
    if (!g->anchors) g->anchors = std::make_unique<ANCHORDATA>();
    g->anchors->Assign(other->anchors.get());
  } else {
    for (int k = 0; k < g->masters; ++k) {
      // Each master is moved back by the component's own x shift there: a shift of 40 gives an
      // offset of -40. After that the base glyph's width is taken over.
      const SPOINT off(int16(-g->components->items[index].shift[k].x), 0);
      Shift(g, k, &off, 0);
    }
    g->AssignWidthAndBytes(other);
  }
  view->Invalidate();
  ChangedMsg();
}

void EDITTOOL::OpenComponent(int, const MENUTARGET& t) {
  [[maybe_unused]] const auto& [g, font, v, kind, index, m, nodeOk, nodeTarget] = t;
  if (!g->components || index < 0 || index >= g->components->count) return;
  // The glyph window is opened by a pair of numbers, the component's glyph index and the index of
  // the current font, so the font index has to be fetched first.
  const MsgResult fi = view->SendToMain(UM_GETCURRENTFONTINDEX);
  view->SendToMain(UM_OPENGLYPHWINDOW, WParam(g->components->items[index].glyph), LParam(fi));
}

void EDITTOOL::ComponentProperties(int, const MENUTARGET& t) {
  [[maybe_unused]] const auto& [g, font, v, kind, index, m, nodeOk, nodeTarget] = t;
  Props(GLYPH::kActiveComponent, LParam(index));
}

void EDITTOOL::RenameAnchor(int, const MENUTARGET& t) {
  [[maybe_unused]] const auto& [g, font, v, kind, index, m, nodeOk, nodeTarget] = t;
  if (!g->anchors || index < 0 || index >= g->anchors->AnchorCount()) return;
  // The undo step is taken before the name edit starts, so it holds the old name.
  Changing(UNDOKIND_OUTLINE);
  view->BeginAnchorNameEdit(index);
  ChangedMsg();
}

void EDITTOOL::MarkAnchor(int id, const MENUTARGET& t) {
  [[maybe_unused]] const auto& [g, font, v, kind, index, m, nodeOk, nodeTarget] = t;
  if (!g->anchors || index < 0 || index >= g->anchors->AnchorCount()) return;
  Changing(UNDOKIND_METRICS);
  v->ResetBounds();
  // Adding the label to fresh bounds limits the repaint to this anchor, unlike the commands that
  // invalidate the whole view.
  v->AddAnchorLabel(g->anchors.get(), index);
  g->anchors->anchors[index].mark = uint16(MarkOf(id));
  view->InvalidateBounds();
  ChangedMsg();
}


void EDITTOOL::StepElementCommand(int delta) { StepElement(delta); }

void EDITTOOL::Delete() {
  GLYPH* g = view->glyph;
  FONT* font = view->font;
  VIEWXFORM* v = &view->view;
  // Runs as a menu command, so it takes the saved kind. Each case checks its target and returns
  // before the undo step if the object is not there.
  const int kind = savedMenuKind();
  const int index = menuIndex();
  switch (kind) {
    case G::kActiveNode:
    case G::kActiveKeyNode:
    case G::kActiveSelection:
      if (index < 0 || index >= g->count) return;
      Changing(UNDOKIND_OUTLINE);
      v->ResetBounds();
      g->DeleteNode(v, index, 0);
      g->ResetActiveNode();
      ClearProblemMarks(g);
      break;
    case G::kActiveGuideH:
    case G::kActiveGuideV:
    case G::kActiveFontGuideH:
    case G::kActiveFontGuideV: {
      const int dir = (kind == G::kActiveGuideH || kind == G::kActiveFontGuideH) ? 1 : 2;
      // Relies on the order of the kinds: within this case, values up to kActiveGuideV are the
      // glyph's guides and higher ones the font's.
      GLYPHGUIDES* guides = kind <= G::kActiveGuideV ? g->guides.get() : font->guides.get();
      if (!guides || !guides->Guide(dir, index)) return;
      if (kind <= G::kActiveGuideV)
        Changing(UNDOKIND_GUIDE);
      else font->modified = 1;
      v->ResetBounds();
      // The guide's area is recorded before the removal; afterwards the index would name the guide
      // that followed it.
      v->AddGuide(guides, dir, index);
      guides->Guides(dir)->RemoveAt(index, 1, false);
      break;
    }
    case G::kActiveHintH:
    case G::kActiveHintV:
    case G::kActiveLinkH:
    case G::kActiveLinkV: {
      if (!g->hints) return;
      const bool hint = kind == G::kActiveHintH || kind == G::kActiveHintV;
      const int dir = (kind == G::kActiveHintH || kind == G::kActiveLinkH) ? 1 : 2;
      EXARRAY<SHINT>* hints = g->hints->Hints(dir);
      EXARRAY<HLINK>* links = g->hints->Links(dir);
      // Hints and links are separate lists, so the index is checked against the one the kind
      // refers to.
      if (hint ? (!hints || index < 0 || index >= hints->count)
               : (!links || index < 0 || index >= links->count))
        return;
      Changing(UNDOKIND_HINT);
      // Hint replacement is dropped before the list changes, as it is before a contour is deleted,
      // and the rest is checked after the removal.
      g->hints->ClearReplacement();
      if (hint) hints->RemoveAt(index, 1, false);
      else links->RemoveAt(index, 1, false);
      g->CheckHintsValid();
      break;
    }
    case G::kActiveAnchor:
      if (!g->anchors || index < 0 || index >= g->anchors->AnchorCount()) return;
      Changing(UNDOKIND_METRICS);
      g->anchors->anchors.erase(g->anchors->anchors.begin() + index);
      // Removing an anchor also sends the main window the command for a changed active glyph; the
      // other cases do without it.
      view->SendToMain(UM_COMMAND, CMD_ACTIVEGLYPHCHANGED, PtrParam(view->parentWidget()));
      break;
    default:
      // Other kinds, such as metrics lines and components, leave without a repaint or a message.
      // Components have their own delete command in EditComponent.
      return;
  }
  // Common ending of all successful cases. The active item is cleared because the object it named
  // may be the one just deleted.
  g->SetActiveItem(v, 0, -1, 0, nullptr);
  view->Invalidate();
  ChangedMsg();
  Props(0, PtrParam(view));
}
