// The edit tool's mouse: what a press means in each mode, how the drag moves
// nodes, handles, segments and the selection, what the release joins and
// converts, the double click, the right button during a gesture, the child
// tools' results and the feedback drawn over the glyph.
#include <QApplication>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "dialogs/vettoscandlg.h"
#include "glyphwindow/editwnd.h"
#include "glyphwindow/tools/edittool.h"
#include "glyphwindow/tools/guidetool.h"
#include "glyphwindow/tools/handtool.h"
#include "glyphwindow/tools/linetool.h"
#include "glyphwindow/tools/linktool.h"
#include "glyphwindow/tools/metricstool.h"
#include "glyphwindow/tools/objtoolutil.h"
#include "glyphwindow/tools/seactool.h"
#include "glyphwindow/viewinput.h"
#include "model/contour.h"
#include "model/dragstate.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/guides.h"
#include "model/options.h"
#include "outline/contourorder.h"
#include "outline/curveconv.h"
#include "outline/cutjoin.h"
#include "outline/dragengine.h"
#include "outline/flatten.h"
#include "outline/knife.h"
#include "outline/nodeedit.h"
#include "outline/transform.h"
#include "outline/vettoscan.h"
#include "platform/messages.h"
#include "ui/desktop/messaging.h"
#include "ui/paint/canvas.h"
#include "ui/paint/paint_resources.h"
#include "ui/transformstate.h"

namespace {

// Clearing with ~kConnectionBits makes a node a plain corner, while code that sets nSMOOTH alone
// leaves the other connection bit as it was.
constexpr uint16 kConnectionBits = 0x7000;  // smooth and fixed
constexpr double kPi = 3.14159265358979323846;

// Rounds to the nearest integer with ties going down: 2.6 gives ceil(2.1) = 3, 2.5 gives ceil(2.0)
// = 2, and -2.5 gives -3.
int Ceil(double v) { return int(std::ceil(v - 0.5)); }
// Limits the value before the cast, because converting a double outside the int16 range is
// undefined. 40000 becomes 32767, and a fraction is cut toward zero, so callers that want rounding
// call Ceil first.
int16 Clamp16(double v) { return int16(std::clamp(v, -32768.0, 32767.0)); }
// The node type is the low byte of the header and the flags (open, smooth, selected) lie above it,
// so types must be compared through this function and not on the raw header. A null node gives -1,
// which matches no type.
int Type(const NODE* n) { return n ? (n->header & 0xFF) : -1; }
bool Alt() { return viewinput::KeyDown(VK_MENU); }

// Pick distance in screen pixels, not glyph units, so it feels the same at every zoom.
int Tolerance() { return g_options ? g_options->EditHitDistance : 3; }

// The view's master is negative while a blend is shown, and this maps it to master 0 so that it
// can index node points. The contour needs at least one master, since the clamp requires an upper
// bound of 0 or more.
int MasterOf(const VIEWXFORM* v, const CONTOUR* c) {
  return std::clamp(v->master, 0, c->masters - 1);
}

// |a x b| * 2 < |ax| + |ay| + |bx| + |by|: the two directions are collinear.
bool Collinear(DPOINT a, DPOINT b) {
  // The bound works out to a sideways deviation of about one unit, whatever the length: (100,0)
  // with (100,1) gives 200 < 201 and passes, (100,2) gives 400 < 202 and fails. Opposite
  // directions pass too. One zero vector also passes, as 0 is below the other's length sum, so
  // callers must check for zero or short vectors first.
  return std::fabs(a.x * b.y - a.y * b.x) * 2 <
         std::fabs(a.x) + std::fabs(a.y) + std::fabs(b.x) + std::fabs(b.y);
}

// Compares the two nodes in all masters, since nodes that meet in one master may lie apart in
// another.
bool SameInAllMasters(const CONTOUR* c, int a, int b) {
  return contour_nodes::SamePoint(*c, c->GetNode(a), c->GetNode(b));
}

// The direction in which the contour arrives at node n in master m (zero
// when there is no previous point apart from n's own).
DPOINT ArrivalDirection(GLYPH* g, int n, int m) {
  // Looks backwards for the nearest distinct point: the second control point, then the first, then
  // the previous node. A curve from (0,0) to (50,0) whose handles are both retracted onto its end
  // still reports (50,0), taken from the previous node.
  const int M = g->masters;
  const NODE* node = g->GetNode(n);
  const SPOINT p = node->Point(0, m, M);
  SPOINT from = p;
  if (Type(node) == nCURVE) from = node->Point(2, m, M);
  if (from.x == p.x && from.y == p.y) {
    if (Type(node) == nCURVE) from = node->Point(1, m, M);
    // The first node of a contour has no predecessor of its own; n - 1 would belong to the contour
    // before it, or be -1. In that case the result stays zero.
    if ((from.x == p.x && from.y == p.y) && n > g->GetContourBegin(n))
      from = g->GetNode(n - 1)->Point(0, m, M);
  }
  return DPOINT(double(p.x) - from.x, double(p.y) - from.y);
}

// The control points of a curve from a to e that continues the direction d
// at a: a circular arc's handles, 0.33 of the chord for a straight
// continuation and longer as the turn grows (through the quarter circle's
// 0.55197 of its radius at 45 degrees between direction and chord).
void ContinuingHandles(SPOINT a, SPOINT e, DPOINT d, SPOINT* c1, SPOINT* c2) {
  // Worked example: a = (0,0), e = (100,100), d = (1,0). The chord is 141.42 long and phi is 45
  // degrees, so k = 0.3903 and h = 55.2. That gives c1 = (55,0) and, with the mirrored end tangent
  // (0,1), c2 = (100,45), a quarter circle of radius 100.
  const double sx = double(e.x) - a.x, sy = double(e.y) - a.y;
  const double L = std::sqrt(sx * sx + sy * sy);
  const double dl = std::sqrt(d.x * d.x + d.y * d.y);
  // Without a chord or an incoming direction there is nothing to normalise, and dividing by zero
  // would spread NaN into the points. The handles go to the thirds of the chord, which draws a
  // straight line; with L == 0 they both fall on a.
  if (L == 0 || dl == 0) {
    *c1 = SPOINT(Clamp16(Ceil(a.x + sx / 3)), Clamp16(Ceil(a.y + sy / 3)));
    *c2 = SPOINT(Clamp16(Ceil(a.x + 2 * sx / 3)), Clamp16(Ceil(a.y + 2 * sy / 3)));
    return;
  }
  const double ux = d.x / dl, uy = d.y / dl;
  const double cx = sx / L, cy = sy / L;
  // Rounding can push the dot product of two unit vectors just past 1, where acos returns NaN,
  // hence the clamp.
  double phi = std::acos(std::clamp(ux * cx + uy * cy, -1.0, 1.0));
  // Turns above 90 degrees keep the handle length of 90 degrees, k = 0.45 of the chord, so a press
  // behind the node does not produce ever longer handles.
  phi = std::min(phi, kPi / 2);
  const double k = 0.33 + (0.55197 / std::sqrt(2.0) - 0.33) * (phi / (kPi / 4));
  const double h = k * L;
  // The end tangent: the start direction mirrored about the chord.
  const double dot = ux * cx + uy * cy;
  const double ex = 2 * dot * cx - ux, ey = 2 * dot * cy - uy;
  *c1 = SPOINT(Clamp16(Ceil(a.x + ux * h)), Clamp16(Ceil(a.y + uy * h)));
  *c2 = SPOINT(Clamp16(Ceil(e.x - ex * h)), Clamp16(Ceil(e.y - ey * h)));
}

// Stack storage for one node record of the largest size, header plus the points of all masters. It
// starts zeroed and is aligned for the cast to NODE. It lives only as long as its block, so code
// that needs the node after InsertNodeRecord asks the glyph for it with GetNode.
struct NODEBUF {
  alignas(4) uint8 bytes[kMaxNodeBytes] = {};
  NODE* node() { return reinterpret_cast<NODE*>(bytes); }
};

// Whether the curve ending at node n is straight in every master: its
// control points on the chord.
bool CurveIsStraight(GLYPH* g, int n) {
  // The curve's start is the point of node n - 1, so node 0 can never qualify.
  if (n <= 0 || Type(g->GetNode(n)) != nCURVE) return false;
  const int M = g->masters;
  const NODE* node = g->GetNode(n);
  const NODE* prev = g->GetNode(n - 1);
  for (int m = 0; m < M; ++m) {
    const SPOINT a = prev->Point(0, m, M), e = node->Point(0, m, M);
    for (int j = 1; j <= 2; ++j) {
      const SPOINT c = node->Point(j, m, M);
      const double cross = (double(e.x) - a.x) * (double(c.y) - a.y) -
                           (double(e.y) - a.y) * (double(c.x) - a.x);
      const double len = std::hypot(double(e.x) - a.x, double(e.y) - a.y);
      // Cross product over chord length is the distance of the control point from the chord's
      // line, and half a unit is allowed. With a chord from (0,0) to (100,0), a control point at
      // (30,1) is 1 away and the curve stays a curve. Only the distance to the line counts, not
      // the position along it. A chord of length zero has no line, so the control points must sit
      // on the start itself.
      if (len == 0 ? (c.x != a.x || c.y != a.y) : std::fabs(cross) / len > 0.5) return false;
    }
  }
  return true;
}

// Shift slides, Ctrl drags the segment, Alt keeps the handles.
int ModifierDragFlags(bool shift, bool ctrl, bool alt) {
  return (shift ? kDragFlagSlide : 0) | (ctrl ? kDragFlagSegment : 0) | (alt ? kDragFlagKeep : 0);
}

}  // namespace

// ---------------------------------------------------------------------------
// Messages and small helpers

void EDITTOOL::Changing(int kind) {
  // Must be sent before the glyph is altered, because it announces the coming change together with
  // its undo kind. Gestures that change the glyph in many small steps guard it with undoTaken, so
  // the whole gesture is announced once. ChangedMsg is its counterpart after the change.
  view->SendToMain(UM_GLYPHCHANGING, WParam(view->glyphIndex), LParam(kind));
}

void EDITTOOL::ChangedMsg() {
  view->SendToMain(UM_GLYPHCHANGED, WParam(view->glyphIndex), PtrParam(view));
}

void EDITTOOL::Props(int kind, LParam l) { view->SendToFrame(UM_PROPERTIES, WParam(kind), l); }

// Takes view pixels and returns the node index, or a negative number for a miss. For a hit, t ==
// 1.0 means the node or one of its handles, told apart by part; any other t is a position on the
// segment that ends at the node. The rest of the tool relies on this convention.
int EDITTOOL::Hit(int x, int y, int tolerance, unsigned flags, int* part, double* t, int exclude,
                  bool all) {
  VIEWXFORM* v = &view->view;
  const uint32 saved = v->flags;
  // With all set, nodes and handles that the view currently hides can be hit as well. The flags
  // belong to the view, so they are put back right after the test and nothing is drawn
  // differently.
  if (all) v->flags |= VIEWXFORM::kShowNodes | VIEWXFORM::kShowControls;
  const SPOINT p(Clamp16(x), Clamp16(y));
  const int n = view->glyph->HitTest(v, tolerance, &p, flags, part, t, exclude);
  v->flags = saved;
  // Callers compare part with 0 and pass it on as an index, so a negative value is turned into 0.
  if (*part < 0) *part = 0;
  return n;
}

void EDITTOOL::Start(std::unique_ptr<TOOL> tool) { view->PushTool(std::move(tool)); }

// The press keeps the pointer (and the right button) until the release.
void EDITTOOL::HoldPointer() {
  // Apart from the right button, this flag marks a running gesture: MouseMove and LButtonUp return
  // at once while it is 0. A press that handed over to a child tool leaves it 0.
  ownsRightButton = 1;
  view->Capture();
}

// A press that drags at once: the pointer held, the view scrolling at its
// edges, and the first step taken where the press is.
void EDITTOOL::DragFromPress(uint32 flags, int x, int y) {
  // firstMove lets DragStep go on although the pointer has not moved yet. MouseMove still drops
  // this call when undoTaken is 0, as the pointer is within a pixel of pressPoint. The immediate
  // step therefore happens only for presses that already changed the glyph, such as a newly added
  // node. pressPoint must be set before this call.
  firstMove = 1;
  HoldPointer();
  StartAutoScroll();
  MouseMove(flags, x, y);
}

// ---------------------------------------------------------------------------
// Press

bool EDITTOOL::PressOnCheckMark(int x, int y) {
  // Returns true when the press was used up by a finding's mark, even if nothing was repaired, so
  // that LButtonDown does not go on to grab a node beneath the mark.
  GLYPH* g = view->glyph;
  VIEWXFORM* v = &view->view;
  if (!g->auditResults || !(v->flags & VIEWXFORM::kShowVettoscan)) return false;
  const int index = FindFindingAt(g->auditResults.get(), v, g, IPOINT(x, y));
  if (index < 0) return false;
  g->ResetActiveNode();
  int result;
  {
    // The inner block destroys the popup before the view takes the focus back.
    CVettoscanDlg popup(view, FindingAt(g->auditResults.get(), index), g, v);
    result = popup.DoModal();
  }
  view->setFocus();
  // Only a list that still holds the finding is repaired (the popup may
  // have outlived the findings).
  auto stillThere = [g, index] { return g->auditResults && index < g->auditResults->Count(); };
  if (!stillThere()) return true;
  const int master = v->master;
  const EXARRAY<GLYPH*>* glyphs = view->font ? view->font->glyphs.get() : nullptr;
  if (result == CVettoscanDlg::kFix) {
    Changing(UNDOKIND_OUTLINE);
    // Changing sends a message whose handling may touch the findings, so the index is tested once
    // more before it is used.
    if (!stillThere()) return true;
    v->ResetBounds();
    if (FindingAt(g->auditResults.get(), index)->Repair(v, g)) {
      view->InvalidateBounds();
      g->Changed();
      ChangedMsg();
    }
  } else if (result == CVettoscanDlg::kFixAll) {
    Changing(UNDOKIND_OUTLINE);
    g->Changed();
    // Fetched only after Changing and Changed, and it may be gone by then. The pointer taken
    // before them could be stale.
    VS_LIST* list = g->auditResults.get();
    if (!list) return true;
    // A repair can create new findings, so the loop is bounded twice: by 1024 steps and by the
    // size of the list. With 5 findings it ends once the list exceeds 16, with 20 once it exceeds
    // 40.
    const int limit = std::max(16, 2 * list->Count());
    int i = 0;
    for (int steps = 0; steps < 1024 && i < list->Count() && list->Count() <= limit; ++steps) {
      VS_BASE* f = FindingAt(list, i);
      const int before = list->Count();
      if (f->CanBeFixed() && f->Repair(v, g)) {
        // Findings name nodes by index: every repair needs a fresh check.
        AuditGlyph(list, master, g, glyphs);
        // When the list has become shorter, another finding has moved into position i, so i stays.
        // A finding that could not be repaired, or whose repair did not shorten the list, is
        // passed over, which keeps the loop from trying it for ever.
        if (list->Count() < before) continue;
      }
      ++i;
    }
    view->Invalidate();
    ChangedMsg();
  }
  return true;
}

void EDITTOOL::LButtonDown(uint32 flags, int x, int y) {
  // Decides by mode who gets the press. Erase, check marks and transforms come first and need no
  // node. Then one hit test serves all remaining modes, and each of them either handles the press
  // and returns or lets it reach Grab.
  if (!view || !view->HasGlyph()) return;
  GLYPH* g = view->glyph;
  // State left from the last gesture is cleared here. undoTaken matters most: were it still 1,
  // this gesture would change the glyph without announcing it.
  lastHitNode = -1;
  lastHitPart = 0;
  lastHitT = 0;
  undoTaken = 0;
  grabOffset = IPOINT(0, 0);
  altConverted = 0;
  nudgeActive() = 0;
  const bool shift = flags & MK_SHIFT, ctrl = flags & MK_CONTROL, alt = Alt();
  const int mode = EditMode;
  const bool locked = OutlineLocked();
  const int T = Tolerance();
  // P is the press in glyph units, while x and y stay in view pixels. Hit tests and child tools
  // take the pixels, new nodes take P.
  const SPOINT P(Clamp16(view->map->ToGlyphX(x)), Clamp16(view->map->ToGlyphY(y)));

  if (mode == EDITMODE_ERASE) {
    if (locked) return;
    if (!ctrl) {
      HoldPointer();
      // One announcement covers the whole stroke. EraseAt takes none itself, neither here nor when
      // MouseMove calls it for every further position.
      Changing(UNDOKIND_ERASE);
      undoTaken = 1;
      EraseAt(x, y);
      return;
    }
    // The rectangle's result records its own snapshot.
    const GPOINT pts[2] = {{x, y}, {x, y}};
    Start(std::make_unique<ERASERECTTOOL>(view, this, pts));
    return;
  }

  if (mode == EDITMODE_EDIT && PressOnCheckMark(x, y)) return;

  // These tests depend on the order of the mode constants: scale, rotate and slant must stay the
  // last ones, and corner to tangent must stay adjacent. With Ctrl or a locked outline a transform
  // mode skips this block and picks contours or objects further down.
  if (mode >= EDITMODE_SCALE && !ctrl && !locked) {
    if (shift) {
      const GPOINT pts[2] = {{x, y}, {x, y}};
      Start(std::make_unique<SELECTTOOL>(view, this, pts, 1));
      return;
    }
    currentPoint = startPoint = P;
    // The transform functions restore the glyph from this copy at every mouse move and then apply
    // the whole transform, so rounding to integer coordinates does not add up along the drag.
    snapshot->Init(g->masters);
    snapshot->Assign(*g);
    // startPoint is the fixed centre of the transform, so it is snapped before anything moves.
    // Nothing has changed so far, and undoTaken stays 0 until the first real move.
    g->Snap(&view->view, T, view->snapFlags, &startPoint, view->font->guides.get(),
            view->font->templateOutline.get(), nullptr);
    currentPoint = startPoint;
    pressPoint = SPOINT(Clamp16(x), Clamp16(y));
    view->SendToMain(UM_COMMAND, CMD_TRANSFORMSELECT,
                     mode == EDITMODE_SCALE    ? TRANSFORMATION::kScale
                     : mode == EDITMODE_ROTATE ? TRANSFORMATION::kRotate
                                               : TRANSFORMATION::kSlant);
    HoldPointer();
    view->update();
    return;
  }

  int n = -1, part = 0;
  double t = 1.0;
  if (mode <= EDITMODE_MAGICWAND && !locked) {
    if (mode == EDITMODE_DRAWING) {
      n = Hit(x, y, T, GLYPH::kHitNodes, &part, &t, -1, true);
    } else {
      // Selected items are tried first. Where a selected and an unselected node overlap, the press
      // then takes the selected one and can drag the selection.
      if (g->IsAnySelected())
        n = Hit(x, y, T, GLYPH::kHitNodesAndSegments | GLYPH::kHitSelectedOnly, &part, &t, -1);
      if (n < 0) n = Hit(x, y, T, GLYPH::kHitNodesAndSegments, &part, &t, -1);
    }
  }
  lastHitNode = n;
  lastHitPart = part;
  lastHitT = t;

  if (mode == EDITMODE_DRAWING) {
    if (!locked) DrawingPress(flags, x, y);
    return;
  }
  if (mode == EDITMODE_KNIFE) {
    if (!locked) KnifePress(flags, x, y, n, part, t);
    return;
  }
  // Close to an end of the segment, outside 0.1 to 0.9, the press counts as aimed at the node and
  // goes on to Grab. Within the range a node is inserted on the segment without starting a drag.
  if (mode >= EDITMODE_CORNER && mode <= EDITMODE_TANGENT && !alt && !locked && n >= 0 &&
      t > 0.1 && t < 0.9) {
    VIEWXFORM* v = &view->view;
    v->ResetBounds();
    Changing(UNDOKIND_OUTLINE);
    int r = g->InsertNodeAt(v, n, t, GLYPH::kInsertOnCurve);
    // A negative r means that no node was inserted, and it must not be used as an index.
    if (r >= 0) {
      if (mode == EDITMODE_CORNER) {
        g->NodeToLine(v, &r);
        g->GetNode(r)->header &= uint16(~kConnectionBits);
      } else if (mode == EDITMODE_TANGENT) {
        g->GetNode(r)->header &= uint16(~kConnectionBits);
      }
    }
    ClearProblemMarks(g);
    g->SetActiveNode(v, r, 0, true);
    view->InvalidateBounds();
    ChangedMsg();
    return;
  }
  // In the transform modes n is still -1, as no hit test was made for them, so the contour under
  // the pointer is looked up. The magic wand prefers the contour whose outline was hit and uses
  // the area test only on a miss.
  if (mode == EDITMODE_MAGICWAND || mode >= EDITMODE_SCALE) {
    int node = -1;
    if (mode == EDITMODE_MAGICWAND && n >= 0) {
      node = n;
    } else if (n < 0) {
      const int c = ContourAtPoint(g, &view->view, P);
      if (c >= 0) node = ContourStartNode(g, c);
    }
    if (node >= 0 && PickContour(flags, node)) return;
    ObjectSearch(flags, x, y);
    return;
  }
  if (n < 0) {
    if (mode >= EDITMODE_CORNER && mode <= EDITMODE_TANGENT && !locked)
      AddAtEnd(flags, x, y);
    else
      ObjectSearch(flags, x, y);
    return;
  }
  Grab(flags, x, y, n, part, t, 0);
}

// Without Shift the contour replaces the selection, with Shift it is toggled within it. Returns
// false only for an index outside the glyph, in which case LButtonDown goes on to ObjectSearch.
bool EDITTOOL::PickContour(uint32 flags, int node) {
  GLYPH* g = view->glyph;
  if (node < 0 || node >= g->count) return false;
  Props(0, PtrParam(view));
  if (!(flags & MK_SHIFT)) g->UnselectAll();
  g->ToggleContourSelection(&view->view, node);
  if (Alt()) SelectContoursInside(node);
  if (g->activeNode >= 0) g->ResetActiveNode();
  view->Invalidate();
  ChangedMsg();
  return true;
}

// Flattens the glyph into polygons, finds the one that starts at the node's contour, and toggles
// each other contour whose first point lies inside it. Only that first point is tested, so a
// contour crossing the border is judged by where it starts. Contours nested several levels deep
// are included, as they lie inside the outer polygon too.
void EDITTOOL::SelectContoursInside(int node) {
  GLYPH* g = view->glyph;
  // At 100 x 100 so that flattening keeps the detail of small contours.
  SCREENMAP big{0, 0, 100.0, 100.0};
  VIEWXFORM v;
  v.master = view->view.master;
  v.weights = view->view.weights;
  v.map = &big;
  EXARRAY<int32> moves;
  HEAPARRAY<IPOINT> pts;
  HEAPARRAY<int32> counts;
  POLYGONIZER poly(g, &v, nullptr, nullptr, 0.0, 0, nullptr, nullptr);
  // Receives the move node of every polygon, which is the only link from a polygon back to its
  // contour.
  poly.moveNodes = &moves;
  const int total = poly.Build(&pts, &counts);
  if (total < 0) return;
  // Without a counts array the result is a single polygon and total is its number of points; with
  // one, total is the number of polygons.
  const int polygons = counts ? total : 1;
  const int begin = g->GetContourBegin(node);
  std::vector<int> start(size_t(polygons), 0);
  int own = -1;
  for (int k = 0, at = 0; k < polygons; ++k) {
    // The points of all polygons lie in one array, so the start of each is the running sum of the
    // counts before it. Counts of 4, 3 and 5 give the starts 0, 4 and 7.
    start[size_t(k)] = at;
    if (k < moves.count && moves.items[k] == begin) own = k;
    at += counts ? counts[k] : total;
  }
  if (own >= 0) {
    const int len = counts ? counts[own] : total;
    const IPOINT* poly0 = pts.get() + start[size_t(own)];
    auto inside = [&](IPOINT p) {
      // Alternate fill: the crossing count's parity.
      bool in = false;
      for (int i = 0, j = len - 1; i < len; j = i++) {
        const IPOINT a = poly0[i], b = poly0[j];
        // One end must be strictly above p and the other not. A vertex shared by two edges is
        // therefore counted once, and a horizontal edge is skipped, which also keeps the division
        // below from having a zero divisor.
        if ((a.y > p.y) != (b.y > p.y) &&
            p.x < (double(b.x) - a.x) * (double(p.y) - a.y) / (double(b.y) - a.y) + a.x)
          in = !in;
      }
      return in;
    };
    for (int k = 0; k < polygons && k < moves.count; ++k) {
      if (k == own) continue;
      if (inside(pts[start[size_t(k)]])) g->ToggleContourSelection(&view->view, moves.items[k]);
    }
  }
}

// Off the outline the press starts a cutting line, whose result comes back through
// OnSubToolResult. On a segment it inserts a node, also opens the contour there with Ctrl, or
// deletes the segment with Alt. On a node it opens the contour, or with Alt makes that node the
// start.
void EDITTOOL::KnifePress(uint32 flags, int x, int y, int n, int part, double t) {
  GLYPH* g = view->glyph;
  VIEWXFORM* v = &view->view;
  const bool alt = Alt(), ctrl = flags & MK_CONTROL;
  (void)part;
  if (n < 0) {
    const SPOINT P(Clamp16(view->map->ToGlyphX(x)), Clamp16(view->map->ToGlyphY(y)));
    Start(std::make_unique<LINETOOL>(view, this, kSituationCursors[kSituationKnife], &P, 1));
    return;
  }
  if (t != 1.0 && alt) {
    Changing(UNDOKIND_OUTLINE);
    Props(0, PtrParam(view));
    g->UnselectAll();
    DeleteSegment(g, v, n);
    ClearProblemMarks(g);
    view->Invalidate();
    ChangedMsg();
    return;
  }
  if (t != 1.0) {
    v->ResetBounds();
    Changing(UNDOKIND_OUTLINE);
    int r = g->InsertNodeAt(v, n, t, GLYPH::kInsertOnCurve);
    ClearProblemMarks(g);
    g->SetActiveNode(v, r, 0, true);
    // Opening the contour works on a node, which is why one is inserted first even when only a cut
    // is wanted.
    if (ctrl && r >= 0) {
      BreakContour(g, v, &r, false);
      g->UnselectAll();
      view->Invalidate();
    }
    view->InvalidateBounds();
    ChangedMsg();
    return;
  }
  Changing(UNDOKIND_OUTLINE);
  int changed;
  if (alt) {
    changed = SetStartNode(g, n, nullptr);
  } else {
    int at = n;
    changed = BreakContour(g, v, &at, false);
  }
  // Changing has been sent already, so ChangedMsg follows even when nothing changed, and the two
  // stay paired.
  if (!changed) {
    ChangedMsg();
    return;
  }
  g->UnselectAll();
  ClearProblemMarks(g);
  view->Invalidate();
  Props(GLYPH::kActiveGlyphNoApply, PtrParam(view));
  ChangedMsg();
}

// The order of the tests is the priority when objects overlap: components, origin, anchors, hints,
// links, glyph guides, font guides, metrics, carets, zones, font lines, and the contour area only
// with Ctrl. The first hit ends the search. A locked layer is skipped, so the press reaches what
// lies behind it.
void EDITTOOL::ObjectSearch(uint32 flags, int x, int y) {
  GLYPH* g = view->glyph;
  FONT* font = view->font;
  VIEWXFORM* v = &view->view;
  const bool ctrl = flags & MK_CONTROL, shift = flags & MK_SHIFT, alt = Alt();
  const int T = Tolerance();
  const uint16 lock = view->lockFlags;
  const SPOINT sp(Clamp16(x), Clamp16(y));
  const IPOINT ip(x, y);
  const SPOINT P(Clamp16(view->map->ToGlyphX(x)), Clamp16(view->map->ToGlyphY(y)));
  // With Ctrl the Properties panel shows the object found; otherwise its
  // tool takes the press.
  auto found = [&](int kind, int index, auto start) {
    if (ctrl) {
      // A negative kind marks an object without a Properties page; with Ctrl the press on it is
      // used up and nothing happens.
      if (kind >= 0) Props(kind, LParam(index));
      return;
    }
    start();
  };
  if (!(lock & kLockComponents) && g->components && g->components->count > 0) {
    // Components get twice the usual distance: a tolerance of 3 becomes 6 pixels.
    const int c = g->HitComponent(v, 2 * T, &sp, view->Glyphs());
    if (c >= 0)
      return found(10, c, [&] {
        if (g->activeItemKind == GLYPH::kActiveComponent)
          Props(GLYPH::kActiveComponent, LParam(c));
        else
          Props(0, PtrParam(view));
        const GPOINT at{x, y};
        objtool::Push(view, std::make_unique<SEACTOOL>(view, this, c, &at));
      });
  }
  {
    IPOINT o;
    v->MapPointInt(&o, g->rpoint.x, g->rpoint.y);
    // At least 5 pixels even with a small tolerance, since the origin is a single point and hard
    // to hit.
    const int near = std::max(5, T);
    if (std::abs(o.x - x) <= near && std::abs(o.y - y) <= near)
      return found(-1, 0, [&] { objtool::Push(view, std::make_unique<ZEROTOOL>(view, this)); });
  }
  if (!(lock & kLockAnchors)) {
    const int a = g->HitAnchor(v, T, &sp);
    if (a >= 0) {
      // Anchors do not use the common path for a plain press, because Shift or Alt opens the name
      // editor instead of starting a drag.
      if (ctrl) return found(19, a, [] {});
      if (shift || alt) {
        view->BeginAnchorNameEdit(a);
        return;
      }
      Changing(UNDOKIND_METRICS);
      objtool::Push(view, std::make_unique<ANCHORTOOL>(view, this, a));
      return;
    }
  }
  if (!(lock & kLockHints) && g->hints && (v->flags & VIEWXFORM::kShowHints)) {
    int edge = 0, coord = 0;
    for (int dir = 1; dir <= 2; ++dir) {
      // Direction 1 stands for horizontal and 2 for vertical, here and in the link and guide
      // searches. Horizontal objects are tried first and win at a crossing.
      const int h = g->hints->HitHint(v, T, &ip, dir, &edge, &coord);
      if (h >= 0)
        return found(dir == 1 ? 4 : 5, h, [&] {
          Changing(UNDOKIND_HINT);
          Props(0, PtrParam(view));
          if (dir == 1)
            objtool::Push(view, std::make_unique<HHINTTOOL>(view, this, h, g->hints.get(), edge, 0));
          else
            objtool::Push(view, std::make_unique<VHINTTOOL>(view, this, h, g->hints.get(), edge, 0));
        });
    }
    for (int dir = 1; dir <= 2; ++dir) {
      const int l = g->hints->HitLink(v, T, g, &ip, dir, &edge, &coord);
      if (l >= 0)
        return found(dir == 1 ? 12 : 13, l, [&] {
          Changing(UNDOKIND_HINT);
          Props(0, PtrParam(view));
          if (dir == 1)
            objtool::Push(view, std::make_unique<HLINKTOOL>(view, this, l, edge, 0));
          else
            objtool::Push(view, std::make_unique<VLINKTOOL>(view, this, l, edge, 0));
        });
    }
  }
  auto guideTool = [&](int dir, int i, GLYPHGUIDES* guides) {
    Props(0, PtrParam(view));
    if (dir == 1)
      objtool::Push(view, std::make_unique<HGUIDELINETOOL>(view, this, i, guides, 0));
    else
      objtool::Push(view, std::make_unique<VGUIDELINETOOL>(view, this, i, guides, 0));
  };
  if (!(lock & kLockGuides) && g->guides) {
    int coord = 0;
    for (int dir = 1; dir <= 2; ++dir) {
      const int i = g->guides->HitGuide(v, 4, &ip, dir, &coord);
      if (i >= 0)
        return found(dir == 1 ? 2 : 3, i, [&] {
          Changing(UNDOKIND_GUIDE);
          guideTool(dir, i, g->guides.get());
        });
    }
  }
  // Font guides obey two locks, the template's and that of the guides; either one hides them from
  // the press.
  if (!(lock & (kLockTemplate | kLockGuides)) && font->guides) {
    int coord = 0;
    for (int dir = 1; dir <= 2; ++dir) {
      const int i = font->guides->HitGuide(v, 4, &ip, dir, &coord);
      if (i >= 0)
        return found(dir == 1 ? 15 : 16, i, [&] {
          // The horizontal font guide takes no snapshot (its tool marks the
          // font modified).
          if (dir == 2) Changing(UNDOKIND_GUIDE);
          guideTool(dir, i, font->guides.get());
        });
    }
  }
  if (!(lock & kLockMetrics)) {
    const int bits = g->HitMetrics(v, T, &sp, shift);
    if (bits) {
      // The margins, bits 1 and 2, win over everything else. Among the other bits the assignments
      // run so that bit 4 has the last word: 0x14 first gives 20 and then 8.
      int kind = (bits & 1) ? 6 : (bits & 2) ? 7 : 8;
      if (!(bits & 3)) {
        if (bits & 8) kind = 9;
        if (bits & 0x10) kind = 20;
        if (bits & 4) kind = 8;
      }
      return found(kind, ctrl ? 0 : bits, [&] {
        Changing(UNDOKIND_METRICS);
        if (bits & 3)
          objtool::Push(view, std::make_unique<MARGINTOOL>(view, this, bits));
        else
          objtool::Push(view, std::make_unique<BASELINETOOL>(view, this, (bits & 4) ? 4 : (bits & 8) ? 8 : 0x10));
      });
    }
  }
  if (!(lock & kLockAnchors)) {
    const int c = g->HitCaret(v, T, &sp);
    if (c >= 0) return found(-1, 0, [&] { objtool::Push(view, std::make_unique<CARETTOOL>(view, this, c)); });
  }
  const int m = std::max(0, v->master);
  if (!(lock & kLockZones)) {
    const int z = font->HitZone(v, T, &ip);
    if (z >= 0) {
      // The zone index goes along as the tool's code. The font lines below pass a kFontLine
      // constant in the same place, and OnSubToolResult tells by the code which font value to
      // write.
      if (!ctrl)
        Start(std::make_unique<HLINETOOL>(view, this, font->GetZoneValue(m, z), PAINT_RESOURCES::kPenLightBlue,
                            z, 1, 0));
      return;
    }
  }
  if (!(lock & kLockVerticalMetrics)) {
    const int d = font->HitDimension(v, &ip);
    if (d >= 0) {
      static const int kLine[6] = {
          0, 0, kFontLineAscender, kFontLineDescender, kFontLineXHeight, kFontLineCapHeight};
      if (!ctrl)
        Start(std::make_unique<HLINETOOL>(view, this, font->GetDimension(m, d), PAINT_RESOURCES::kPenGrey,
                            kLine[d], 0, 0));
      return;
    }
    // The font's reference line: the height the sidebearings are measured
    // at, shown with the font lines while it is not 0.
    if ((v->flags & VIEWXFORM::kShowVerticalMetrics) && font->measureDistance != 0 &&
        v->NearEdge(font->measureDistance, ip, 1, 4)) {
      if (!ctrl)
        Start(std::make_unique<HLINETOOL>(view, this, font->measureDistance, PAINT_RESOURCES::kPenRed,
                            kFontLineMeasure, 0, 0));
      return;
    }
  }
  if (ctrl) {
    const int c = ContourAtPoint(g, v, P);
    if (c >= 0) {
      Props(0, PtrParam(view));
      // Changing the selection is announced for undo only if the user has asked for it in the
      // options.
      if (g_options && g_options->EditUndoSelection && !undoTaken) {
        Changing(UNDOKIND_OUTLINE);
        undoTaken = 1;
      }
      const int node = ContourStartNode(g, c);
      if (!(flags & MK_SHIFT)) g->UnselectAll();
      g->ToggleContourSelection(v, node);
      if (alt) SelectContoursInside(node);
      if (g->activeNode >= 0) g->ResetActiveNode();
      view->Invalidate();
      ChangedMsg();
      return;
    }
  }
  // Nothing was hit: the panel returns to the glyph itself and a selection rectangle starts,
  // except on a locked outline, whose nodes cannot be selected.
  Props(0, PtrParam(view));
  if (OutlineLocked()) return;
  const GPOINT pts[2] = {{x, y}, {x, y}};
  Start(std::make_unique<SELECTTOOL>(view, this, pts, 1));
}

// Sorts out the modifiers, several of which finish the press without a drag, then fixes the
// reference points and starts the drag engine. It is also called by DrawingPress when a contour is
// closed, with flags of 0, but Alt is read from the keyboard and still counts.
void EDITTOOL::Grab(uint32 flags, int x, int y, int n, int part, double t, int extraFlags) {
  GLYPH* g = view->glyph;
  VIEWXFORM* v = &view->view;
  const bool shift = flags & MK_SHIFT, ctrl = flags & MK_CONTROL, alt = Alt();
  // The end of a contour that returns onto its start grabs the start.
  if (t == 1.0 && part == 0 && n == g->GetContourEnd(n)) {
    const int b = g->GetContourBegin(n);
    if (b != n && SameInAllMasters(g, n, b)) n = b;
  }
  // Pressing something selected moves the whole selection. The two options below make exceptions:
  // one lets a handle move on its own, the other lets a pressed node or handle do so.
  movingSelection = IsSegmentSelected(g, n, part != 0 ? 1 : 0, t) ? 1 : 0;
  if (g_options && g_options->EditShowSelection && part != 0 && t == 1.0) movingSelection = 0;
  if (!ctrl && movingSelection && t != 1.0) Props(0, PtrParam(view));
  if (g_options && g_options->EditEditSelection && t == 1.0) movingSelection = 0;

  if (ctrl) {
    const bool onCurve = t == 1.0 && part == 0;
    if (!shift && !alt && onCurve) {
      Props(GLYPH::kActiveNode, LParam(n));
      return;
    }
    if (alt && onCurve && Type(g->GetNode(n)) != nOFF && !movingSelection) {
      Changing(UNDOKIND_OUTLINE);
      undoTaken = 1;
      int at = n;
      if (BreakContour(g, v, &at, false)) {
        g->UnselectAll();
        view->Invalidate();
        Props(0, PtrParam(view));
        ChangedMsg();
        return;
      }
      // A failed cut ends the press with a beep, except on a move node, which is dragged like any
      // other.
      if (Type(g->GetNode(n)) != nMOVE) {
        QApplication::beep();
        return;
      }
    }
  }
  // Holding the right button while pressing the left one on a segment inserts a node there.
  if ((flags & MK_RBUTTON) && t != 1.0) {
    v->ResetBounds();
    Changing(UNDOKIND_OUTLINE);
    const int r = g->InsertNodeAt(v, n, t, GLYPH::kInsertOnCurve);
    g->SetActiveNode(v, r, 0, true);
    ClearProblemMarks(g);
    view->InvalidateBounds();
    ChangedMsg();
    return;
  }
  // Alt on a straight segment turns it into a curve at once and goes on dragging it. A move node
  // with t below 1 stands for the closing segment of its contour.
  if (alt && t != 1.0 && !movingSelection &&
      (Type(g->GetNode(n)) == nLINE || Type(g->GetNode(n)) == nMOVE)) {
    v->ResetBounds();
    if (!undoTaken) Changing(UNDOKIND_OUTLINE);
    // Besides avoiding a second announcement, this makes the release count as the end of a drag.
    // Otherwise ReleaseDrag would take it for an Alt click and convert the new curve again.
    undoTaken = 1;
    NodeToCurve(g, v, n, 0);
    ClearProblemMarks(g);
    g->SetActiveNode(v, n, 3, true);
    view->InvalidateBounds();
    ChangedMsg();
    // The segment has a new shape, so t and part from the first test no longer fit it and are
    // determined anew.
    n = Hit(x, y, Tolerance(), GLYPH::kHitSegments, &part, &t, g->activeNode);
    if (n < 0) return;
  }
  menuIndex() = n;
  if (ctrl && movingSelection && !alt) {
    Props(GLYPH::kActiveSelection, LParam(n));
    return;
  }
  // Takes the exact position of the grabbed item instead of the pointer's, which may be some
  // pixels off.
  g->PointAt(&startPoint, v, n, part, t, nullptr);
  currentPoint = startPoint;
  referencePoint = startPoint;
  // Shift constrains the drag to directions from referencePoint. For a handle that is the node it
  // belongs to: the first control point of curve n leaves node n - 1, the second one arrives at
  // node n.
  if (part == GLYPH::kPartControl1 && n > 0) g->PointAt(&referencePoint, v, n - 1, 0, 1.0, nullptr);
  if (part == GLYPH::kPartControl2) g->PointAt(&referencePoint, v, n, 0, 1.0, nullptr);
  pressPoint = SPOINT(Clamp16(x), Clamp16(y));
  // Remembers how far the press missed the item, so that it does not jump on the first move. A
  // node at x = 100 pressed at 102 gives -2, which DragStep adds to every pointer position.
  grabOffset = IPOINT(startPoint.x - view->map->ToGlyphX(x), startPoint.y - view->map->ToGlyphY(y));
  v->ResetBounds();
  const int dragFlags = ModifierDragFlags(shift, ctrl, alt) | extraFlags;
  DRAGENGINE* d = BeginDrag(g, v, n, part, t, dragFlags);
  if (!d) return;  // nothing to drag here (a blend, a missing handle)
  const int oldNode = g->activeNode, oldPart = g->activePart;
  if (movingSelection) {
    view->SendToMain(UM_COMMAND, CMD_TRANSFORMSELECT, TRANSFORMATION::kShift);
    g->SetActiveNode(v, -1, 0, false);
  } else if (d->segmentKind >= 0) {
    g->SetActiveNode(v, d->nodeIndex, 3, false);
  } else {
    // The first control point is shown as the handle of the node before, so that node becomes the
    // active one.
    g->SetActiveNode(v, part == 1 ? n - 1 : n, part, false);
  }
  if (g->activeNode != oldNode || g->activePart != oldPart) view->InvalidateBounds();
  DragFromPress(flags, x, y);
}

// A new node after the active end of an open contour, or a new contour.
void EDITTOOL::AddAtEnd(uint32 flags, int x, int y) {
  GLYPH* g = view->glyph;
  VIEWXFORM* v = &view->view;
  const bool alt = Alt();
  const int mode = EditMode;
  const int M = g->masters;
  const int m = MasterOf(v, g);
  const SPOINT P(Clamp16(view->map->ToGlyphX(x)), Clamp16(view->map->ToGlyphY(y)));
  int A = g->activeNode;
  bool follows = false;
  if (g->count > 0 && A >= 0 && A < g->count && g->activePart == 0) {
    const int b = g->GetContourBegin(A), e = g->GetContourEnd(A);
    if ((g->GetNode(b)->header & nOPEN) && (A == b || A == e)) {
      // Nodes are appended only at the end of a contour. If the active node is the first, the
      // contour is reversed so that it becomes the last; the contour still begins at index b.
      if (A == b && e > b) {
        Changing(UNDOKIND_OUTLINE);
        undoTaken = 1;
        ReverseContour(g, A);
        A = g->GetContourEnd(b);
        g->SetActiveNode(v, A, 0, true);
        view->Invalidate();
        view->UpdateWindow();
      }
      follows = true;
    }
  }
  uint16 type = nMOVE | nOPEN;
  if (follows) {
    // Alt swaps the type: in curve mode it gives a line, in the other modes a curve.
    const bool curve = mode == EDITMODE_CURVE ? !alt : alt;
    type = curve ? nCURVE : nLINE;
    g->PointAt(&referencePoint, v, A, 0, 1.0, nullptr);
  }
  if (!undoTaken) Changing(UNDOKIND_OUTLINE);
  undoTaken = 1;
  g->UnselectAll();
  // Following nodes go right behind the active end; a new contour starts after all others, so no
  // existing index shifts in that case.
  const int at = follows ? A + 1 : g->count;
  NODEBUF buf;
  NODE* nn = buf.node();
  nn->header = type;
  for (int k = 0; k < M; ++k)
    for (int j = 0; j < (type & 0xF); ++j) nn->Point(j, k, M) = P;
  if (type == nCURVE) {
    nn->header |= nSMOOTH;
    // P is the same in all masters, but the node before it and its arrival direction may differ,
    // so the handles are computed separately for each.
    for (int k = 0; k < M; ++k) {
      const SPOINT a = g->GetNode(A)->Point(0, k, M);
      SPOINT c1, c2;
      ContinuingHandles(a, P, ArrivalDirection(g, A, k), &c1, &c2);
      nn->Point(1, k, M) = c1;
      nn->Point(2, k, M) = c2;
    }
  }
  if (follows) {
    NODE* prev = g->GetNode(A);
    const DPOINT in = ArrivalDirection(g, A, m);
    const SPOINT a = prev->Point(0, m, M);
    const SPOINT out = type == nCURVE ? nn->Point(1, m, M) : P;
    const DPOINT dout(double(out.x) - a.x, double(out.y) - a.y);
    // The first node of a contour has no incoming segment that could be smooth with the new one,
    // so its connection is cleared. The zero direction has to be excluded as well, because
    // Collinear accepts it.
    const bool hasIn = A > g->GetContourBegin(A) && (in.x != 0 || in.y != 0);
    if (mode == EDITMODE_CORNER || !hasIn || !Collinear(in, dout))
      prev->header &= uint16(~kConnectionBits);
    else
      prev->header |= nSMOOTH;
    // In tangent mode a line after a curve is held tangent to it whatever the press position,
    // hence the smooth flag on both nodes without a collinearity test.
    if (mode == EDITMODE_TANGENT && type == nLINE && Type(prev) == nCURVE) {
      prev->header |= nSMOOTH;
      nn->header |= nSMOOTH;
    }
  }
  // All changes to prev are complete by now. From here on nodes are reached through the glyph by
  // index, since the insertion alters its node storage.
  g->InsertNodeRecord(at, nn);
  g->SetActiveNode(v, at, 0, true);
  view->Invalidate();
  // The new node is dragged as it was grabbed.
  movingSelection = 0;
  menuIndex() = at;
  g->PointAt(&startPoint, v, at, 0, 1.0, nullptr);
  currentPoint = startPoint;
  if (!follows) referencePoint = startPoint;
  pressPoint = SPOINT(Clamp16(x), Clamp16(y));
  v->ResetBounds();
  const bool shift = flags & MK_SHIFT, ctrl = flags & MK_CONTROL;
  // A new curve gets an additional flag, so the engine can tell a curve being drawn from the drag
  // of an existing node.
  const int dragFlags =
      ModifierDragFlags(shift, ctrl, alt) | ((type & 0xFF) == nCURVE ? kDragFlagDrawArc : 0);
  if (!BeginDrag(g, v, at, 0, 1.0, dragFlags)) {
    ChangedMsg();
    return;
  }
  DragFromPress(flags, x, y);
}

// Each press adds one node, and the drag that follows pulls its handles. drawHandle carries the
// outgoing handle from one press to the next, because it belongs to a curve that does not exist
// until the next node is placed.
void EDITTOOL::DrawingPress(uint32 flags, int x, int y) {
  GLYPH* g = view->glyph;
  VIEWXFORM* v = &view->view;
  const bool alt = Alt(), ctrl = flags & MK_CONTROL;
  const int M = g->masters;
  const int T = Tolerance();
  const SPOINT P(Clamp16(view->map->ToGlyphX(x)), Clamp16(view->map->ToGlyphY(y)));
  int part = 0;
  double t = 1.0;
  const int n = Hit(x, y, T, GLYPH::kHitNodesAndSegments, &part, &t, -1);
  int A = g->activeNode;
  const bool usable = A >= 0 && A < g->count && g->activePart == 0;
  if (!alt && !ctrl) {
    if (!usable && n >= 0 && t == 1.0 && part == 0) {
      const int b = g->GetContourBegin(n), e = g->GetContourEnd(n);
      if (n == b || n == e) {
        view->SelectElement(GLYPH::kActiveKeyNode, n, 0, false);
        g->SetActiveNode(v, n, 0, true);
        view->Invalidate();
        A = n;
      }
    } else if (usable && n >= 0 && !g->DifferentContours(n, A)) {
      const int b = g->GetContourBegin(A);
      bool changed = false;
      if (t != 1.0) {
        Changing(UNDOKIND_OUTLINE);
        g->InsertNodeAt(v, n, t, GLYPH::kInsertOnCurve);
        changed = true;
      } else if (part == 0 && n != b && n != A) {
        Changing(UNDOKIND_OUTLINE);
        g->UnselectAll();
        g->DeleteNode(v, n, 0);
        changed = true;
      }
      if (changed) {
        // Insertion and deletion shift the indices, so the end is looked up again and made active,
        // and drawing continues from there. The min keeps the lookup within the glyph if the
        // deletion made it shorter.
        const int last = g->GetContourEnd(std::min(b, g->count - 1));
        g->SetActiveNode(v, last, 0, true);
        view->SelectElement(GLYPH::kActiveKeyNode, last, 0, true);
        view->Invalidate();
        ChangedMsg();
        return;
      }
    }
  }
  A = g->activeNode;
  currentPoint = startPoint = referencePoint = P;
  bool follows = false;
  if (A >= 0 && A < g->count && g->activePart == 0) {
    const int b = g->GetContourBegin(A), e = g->GetContourEnd(A);
    if ((g->GetNode(b)->header & nOPEN) && (A == b || A == e) && e > b) {
      if (A == b) {
        Changing(UNDOKIND_OUTLINE);
        undoTaken = 1;
        ReverseContour(g, A);
        A = g->GetContourEnd(b);
        g->SetActiveNode(v, A, 0, true);
        view->SelectElement(GLYPH::kActiveKeyNode, A, 0, true);
      }
      follows = true;
    } else if ((g->GetNode(b)->header & nOPEN) && e == b) {
      follows = true;  // a contour of its move node alone
    }
  }
  const int m = MasterOf(v, g);
  // A press on the first node of the contour being drawn closes it.
  if (follows && !alt && n >= 0 && t == 1.0 && part == 0) {
    // A is the last node here and F the first. F != A rules out closing a contour that consists of
    // its move node alone.
    const int F = g->GetContourBegin(A);
    if (n == F && F != A) {
      const int afterF = F + 1 <= g->GetContourEnd(F) ? F + 1 : -1;
      const bool straightAfter = afterF >= 0 && Type(g->GetNode(afterF)) != nCURVE;
      // With a straight first segment the contour needs no closing curve: clearing the open flag
      // lets the last node connect back to F by a line.
      if (straightAfter && !ctrl) {
        Changing(UNDOKIND_OUTLINE);
        g->GetNode(F)->header &= uint16(~nOPEN);
        view->Invalidate();
        view->UpdateWindow();
        ChangedMsg();
        // Grabs F with no modifiers; its drag records its own step.
        Grab(0, x, y, F, 0, 1.0, 0);
        return;
      }
      // The closing curve ends on F.
      if (!undoTaken) Changing(UNDOKIND_OUTLINE);
      undoTaken = 1;
      g->UnselectAll();
      NODEBUF buf;
      NODE* nn = buf.node();
      nn->header = nCURVE;
      for (int k = 0; k < M; ++k) {
        const SPOINT a = g->GetNode(A)->Point(0, k, M);
        const SPOINT f = g->GetNode(F)->Point(0, k, M);
        nn->Point(0, k, M) = f;
        // The handle pulled out of the previous node becomes the first control point of this
        // curve. The second one stays on F, retracted, until the drag pulls it.
        nn->Point(1, k, M) = SPOINT(int16(a.x + drawHandle.x), int16(a.y + drawHandle.y));
        nn->Point(2, k, M) = f;
      }
      startPoint = currentPoint = referencePoint = g->GetNode(F)->Point(0, m, M);
      // The new node goes in behind both F and afterF, so those two indices remain valid after the
      // insertion.
      const int at = A + 1;
      g->InsertNodeRecord(at, nn);
      g->SetActiveNode(v, at, 0, true);
      view->Invalidate();
      if (afterF >= 0 && Type(g->GetNode(afterF)) != nCURVE && ctrl) {
        // The straight segment after F becomes a curve with retracted handles.
        NodeToCurve(g, v, afterF, 0);
        NODE* c = g->GetNode(afterF);
        for (int k = 0; k < M; ++k) {
          c->Point(1, k, M) = g->GetNode(F)->Point(0, k, M);
          c->Point(2, k, M) = c->Point(0, k, M);
        }
      }
      // The opening curve's first handle is drawn back onto F and then grabbed with the mirror
      // flag, so that one drag shapes both sides of the joint. drawHandle is cleared because the
      // finished contour has no next node to hand it to.
      if (afterF >= 0 && Type(g->GetNode(afterF)) == nCURVE) {
        NODE* c = g->GetNode(afterF);
        for (int k = 0; k < M; ++k) c->Point(1, k, M) = g->GetNode(F)->Point(0, k, M);
        g->GetNode(F)->header |= nSMOOTH;
        g->GetNode(at)->header |= nSMOOTH;
        g->GetNode(F)->header &= uint16(~nOPEN);
        view->UpdateWindow();
        if (cursors.size() > kSituationDraw) view->setCursor(cursors[kSituationDraw]);
        drawHandle = SPOINT();
        Grab(0, x, y, afterF, 1, 0.0, kDragFlagDrawMirror);
        return;
      }
      drawNode = g->GetNode(at);
      HoldPointer();
      return;
    }
  }
  if (!undoTaken) Changing(UNDOKIND_OUTLINE);
  undoTaken = 1;
  g->UnselectAll();
  NODEBUF buf;
  NODE* nn = buf.node();
  int at;
  if (follows) {
    nn->header = nCURVE;
    for (int k = 0; k < M; ++k) {
      const SPOINT a = g->GetNode(A)->Point(0, k, M);
      nn->Point(0, k, M) = P;
      nn->Point(1, k, M) = SPOINT(int16(a.x + drawHandle.x), int16(a.y + drawHandle.y));
      nn->Point(2, k, M) = P;
    }
    NODE* prev = g->GetNode(A);
    const DPOINT in = ArrivalDirection(g, A, m);
    const DPOINT out(drawHandle.x, drawHandle.y);
    // The node before is smooth only if a handle was pulled and it continues the arriving
    // direction. Without the test for a zero handle, Collinear would report any arrival as smooth.
    if ((drawHandle.x || drawHandle.y) && A > g->GetContourBegin(A) && Collinear(in, out))
      prev->header |= nSMOOTH;
    else
      prev->header &= uint16(~kConnectionBits);
    at = A + 1;
  } else {
    nn->header = nMOVE | nOPEN;
    for (int k = 0; k < M; ++k) nn->Point(0, k, M) = P;
    at = g->count;
    drawHandle = SPOINT();
  }
  g->InsertNodeRecord(at, nn);
  g->SetActiveNode(v, at, 0, true);
  view->Invalidate();
  // Taken from the glyph, as buf ends with this function while drawNode is used until the release.
  drawNode = g->GetNode(at);
  HoldPointer();
  pressPoint = SPOINT(Clamp16(x), Clamp16(y));
}

// ---------------------------------------------------------------------------
// Drag

void EDITTOOL::InvalidateCross(GPOINT p) {
  // The point (-1,-1) means that no cross is on the screen.
  if (p.x < 0 && p.y < 0) return;
  const GRECT c = view->ClientRect();
  // Two strips three pixels wide cover the cross lines, which is much less to redraw than the
  // whole window.
  const GRECT h{c.left, p.y - 1, c.right, p.y + 2};
  const GRECT vr{p.x - 1, c.top, p.x + 2, c.bottom};
  view->InvalidateRect(&h);
  view->InvalidateRect(&vr);
}

void EDITTOOL::MouseMove(uint32 flags, int x, int y) {
  if (!ownsRightButton || !view || !view->HasGlyph()) return;
  GLYPH* g = view->glyph;
  VIEWXFORM* v = &view->view;
  const int mode = EditMode;
  if (mode == EDITMODE_ERASE) {
    if (OutlineLocked()) return;
    ClampPoint(&x, &y);
    EraseAt(x, y);
    AutoScroll(x, y, 0, 1);
    return;
  }
  // A move of one pixel or less counts as a click with an unsteady hand. Once the glyph has been
  // changed every move counts, including one back to the press position.
  if (!undoTaken && std::abs(x - pressPoint.x) <= 1 && std::abs(y - pressPoint.y) <= 1) return;
  ClampPoint(&x, &y);
  SPOINT P(Clamp16(view->map->ToGlyphX(x)), Clamp16(view->map->ToGlyphY(y)));
  const bool shift = flags & MK_SHIFT, ctrl = flags & MK_CONTROL;
  bool alt = Alt();
  const int M = g->masters;

  if (mode == EDITMODE_DRAWING && drawNode) {
    if (cursors.size() > kSituationDraw) view->setCursor(cursors[kSituationDraw]);
    if (shift) ConstrainDirection(&P, referencePoint, P, ctrl ? kPi / 2 : kPi / 4);
    if (P.x == currentPoint.x && P.y == currentPoint.y) return;
    const int A = g->activeNode;
    if (A < 0 || A >= g->count) return;
    // The area to redraw is collected from both the old and the new state, so the old handle tip
    // must be added before currentPoint is replaced.
    v->ResetBounds();
    v->AddPoint(v->MapPoint(currentPoint));
    v->AddPoint(v->MapPoint(P));
    v->AddNode(g->GetNode(g->GetContourBegin(A)), M);
    if (A > 0) v->AddNode(g->GetNode(A - 1), M);
    const SPOINT was = currentPoint;
    currentPoint = P;
    (void)was;
    // Ctrl moves the node instead of its handle. The incoming control point goes with it and
    // startPoint follows, so that releasing Ctrl resumes pulling the handle from the new place.
    if (ctrl && !shift) {
      if (!undoTaken) Changing(UNDOKIND_OUTLINE);
      undoTaken = 1;
      NODE* d = g->GetNode(A);
      for (int k = 0; k < M; ++k) {
        d->Point(0, k, M) = P;
        if (Type(d) == nCURVE) d->Point(2, k, M) = P;
      }
      drawHandle = SPOINT();
      startPoint = referencePoint = P;
    } else if (alt) {
      // With Alt only the outgoing handle follows the pointer and the incoming one stays as it is,
      // which makes the node a corner.
      g->GetNode(A)->header &= uint16(~nSMOOTH);
    } else {
      if (Type(g->GetNode(A)) != nCURVE && Type(g->GetNode(A)) != nMOVE) {
        NodeToCurve(g, v, A, 0);
      }
      NODE* d = g->GetNode(A);
      if (Type(d) == nCURVE) {
        if (!undoTaken) Changing(UNDOKIND_OUTLINE);
        undoTaken = 1;
        // The incoming handle is the pointer mirrored about the node: for a node at (100,100) and
        // the pointer at (130,110) it goes to (70,90). A move node has no incoming handle, so
        // there only drawHandle is set.
        const SPOINT mirror(Clamp16(2.0 * startPoint.x - P.x), Clamp16(2.0 * startPoint.y - P.y));
        for (int k = 0; k < M; ++k) d->Point(2, k, M) = mirror;
        d->header |= nSMOOTH;
      }
    }
    if (!(ctrl && !shift)) drawHandle = SPOINT(int16(P.x - startPoint.x), int16(P.y - startPoint.y));
    // NodeToCurve above may have changed the node's record, so the pointer is renewed.
    drawNode = g->GetNode(A);
    v->AddNode(drawNode, M);
    view->InvalidateBounds();
    view->update();
    AutoScroll(x, y, 0, 1);
    return;
  }

  if (mode >= EDITMODE_SCALE) {
    currentPoint = P;
    if (!undoTaken) {
      Changing(1);
      // Done once, before the first change, while the nodes are still in their original places.
      // The work outline keeps the old shape visible as a ghost until the release.
      g->CollectNodePoints(v, &snapTargets);
      g->MakeWorkOutline(v);
      undoTaken = 1;
    }
    if (mode == EDITMODE_SCALE) {
      if (shift) {
        const double dx = P.x - startPoint.x, dy = P.y - startPoint.y;
        // Close to the start the direction is too uncertain to constrain, so the point stays at
        // startPoint and the scale at 1.
        if ((dx * dx + dy * dy) * std::fabs(view->map->scaleX) > 9)
          ConstrainDirection(&currentPoint, startPoint, P, kPi / 4);
        else
          currentPoint = startPoint;
        if (ctrl) {
          const int ox = currentPoint.x - startPoint.x, oy = currentPoint.y - startPoint.y;
          // Ctrl in addition to Shift allows whole steps of 250 units, each worth 100 percent. A
          // pull of 300 gives 1.2, rounds to 1 step and scales by 2.
          currentPoint = SPOINT(Clamp16(startPoint.x + Ceil(ox * 0.004) * 250),
                                Clamp16(startPoint.y + Ceil(oy * 0.004) * 250));
        }
      }
      ScaleFromSnapshot();
    } else {
      if (shift) ConstrainDirection(&currentPoint, startPoint, P, kPi / 4);
      if (mode == EDITMODE_ROTATE)
        RotateFromSnapshot();
      else
        SlantFromSnapshot();
    }
    view->Invalidate();
    view->UpdateWindow();
    view->SendToMain(UM_NODESELECTED, WParam(view->glyphIndex), PtrParam(view));
    return;
  }

  DragStep(flags, x, y);
}

// One step of a drag: find the target point, snap it, constrain it, look for a node to join with,
// then move the selection or the grabbed item. Each stage may override the one before, so their
// order decides which wins.
void EDITTOOL::DragStep(uint32 flags, int x, int y) {
  GLYPH* g = view->glyph;
  VIEWXFORM* v = &view->view;
  FONT* font = view->font;
  DRAGENGINE* d = g->drag.get();
  if (!d) return;
  const bool shift = flags & MK_SHIFT, ctrl = flags & MK_CONTROL;
  // Once Alt has pulled a handle out of the node it has done its work, and from then on it must
  // not act as the keep modifier.
  bool alt = Alt() && !altConverted;
  const int T = Tolerance();
  SPOINT P(Clamp16(view->map->ToGlyphX(x) + grabOffset.x),
           Clamp16(view->map->ToGlyphY(y) + grabOffset.y));
  const bool dragsNode = d->point == 0 && d->segmentKind < 0;
  // Dragging a node that does not move the selection drops the selection first, unless the option
  // to edit within a selection is on.
  if (!movingSelection && g->IsAnySelected() && dragsNode &&
      !(g_options && g_options->EditEditSelection)) {
    g->UnselectAll();
    view->Invalidate();
    ChangedMsg();
  }
  // Snapping.
  const int m = std::max(0, v->master);
  const IPOINT ip(x, y);
  // Zones and font lines are horizontal, so they change only y. A zone snaps only if it is both
  // visible and enabled for snapping.
  if ((v->flags & VIEWXFORM::kShowZones) && (view->snapFlags & GLYPH::kSnapZones)) {
    const int z = font->HitZone(v, T, &ip);
    if (z >= 0) P.y = int16(font->GetZoneValue(m, z));
  }
  if ((v->flags & VIEWXFORM::kShowVerticalMetrics) &&
      (view->snapFlags & GLYPH::kSnapVerticalMetrics)) {
    const int k = font->HitDimension(v, &ip);
    if (k >= 0) P.y = int16(font->GetDimension(m, k));
  }
  g->Snap(v, T, view->snapFlags, &P, font->guides.get(), font->templateOutline.get(), &snapTargets);
  // For a drag with the slide flag Shift already has a meaning, so the direction is not
  // constrained as well.
  if (shift && !(d->flags & kDragFlagSlide)) ConstrainDirection(&P, referencePoint, P, ctrl ? kPi / 2 : kPi / 4);
  if (!alt && !ctrl) {
    const SPOINT s = v->MapPoint(P);
    int part = 0;
    double t = 1.0;
    // Searched at the snapped position, with one and a half times the tolerance (3 becomes 4) and
    // with hidden nodes included. The dragged node is left out, or it would always find itself.
    const int other = Hit(s.x, s.y, T * 3 / 2, GLYPH::kHitNodes, &part, &t, menuIndex(), true);
    if (other >= 0 && part == 0 && other != d->nodeIndex) {
      int a = d->nodeIndex, b = other;
      // During the drag a possible join merely pulls P onto the other node. The contours are
      // joined in ReleaseDrag, so moving away again leaves them apart.
      if (JoinContours(g, v, &a, &b, true)) P = g->GetNode(other)->Point(0, m, g->masters);
    }
  }
  if (P.x == currentPoint.x && P.y == currentPoint.y && !firstMove) return;
  if (!undoTaken) {
    Changing(1);
    g->CollectNodePoints(v, &snapTargets);
    g->MakeWorkOutline(v);
    undoTaken = 1;
  }
  v->ResetBounds();
  if (movingSelection) {
    if (P.x != currentPoint.x || P.y != currentPoint.y) {
      // The selection moves by the difference from the last step, while the transform panel gets
      // the total offset since the press.
      MoveSelection(g, v, SPOINT(int16(P.x - currentPoint.x), int16(P.y - currentPoint.y)),
                    alt ? 1 : 0);
      double offset[2] = {double(P.x - startPoint.x), double(P.y - startPoint.y)};
      view->SendToMain(UM_COMMAND, CMD_TRANSFORMPARAMS, PtrParam(offset));
    }
  } else {
    // Alt on a node pulls a new handle out of it in the direction of the first movement. The y
    // difference is reversed because screen y grows downward and glyph y upward.
    if (firstMove && alt && dragsNode) {
      double dx = double(x) - pressPoint.x, dy = double(pressPoint.y) - y;
      const double len = std::sqrt(dx * dx + dy * dy);
      if (len > 0) dx /= len, dy /= len;
      else dx = dy = 0;
      if (PullHandle(g, v, d->nodeIndex, dx, dy)) {
        // PullHandle changes what is being dragged, so the engine is fetched again and the
        // remembered and active nodes are set to match it.
        d = g->drag.get();
        menuIndex() = d->nodeIndex;
        g->SetActiveNode(v, d->point == 1 ? d->nodeIndex - 1 : d->nodeIndex, 0, true);
        altConverted = 1;
        alt = false;
        view->Invalidate();
      }
    }
    // Ctrl and Alt are followed live and may change in mid-drag. The slide flag is not touched
    // here and remains as it was at the press.
    d->flags = uint16((d->flags & ~(kDragFlagKeep | kDragFlagSegment)) |
                       (ctrl ? kDragFlagSegment : 0) | (alt ? kDragFlagKeep : 0));
    // DragTo returns the point to continue from, which is stored as currentPoint and compared with
    // the next pointer position.
    P = DragTo(g, v, P);
  }
  if (g_options && g_options->EditShowCross) {
    InvalidateCross(crossShown);
    const SPOINT s = v->MapPoint(P);
    InvalidateCross(GPOINT{s.x, s.y});
  }
  currentPoint = P;
  firstMove = 0;
  view->InvalidateBounds();
  AutoScroll(x, y, 0, 1);
  view->UpdateWindow();
  view->SendToMain(UM_NODESELECTED, WParam(view->glyphIndex), PtrParam(view));
}

// ---------------------------------------------------------------------------
// Release

void EDITTOOL::LButtonUp(uint32 flags, int x, int y) {
  if (!ownsRightButton || !view || !view->HasGlyph()) return;
  GLYPH* g = view->glyph;
  VIEWXFORM* v = &view->view;
  StopAutoScroll();
  // Remembered before the ghost is dropped: it may have covered any part of the view, so the view
  // must be redrawn in full to remove it.
  const bool hadGhost = g->workOutline != nullptr;
  if (hadGhost) g->DropWorkOutline();
  const int mode = EditMode;
  if (mode == EDITMODE_ERASE) {
    view->ReleaseCapture();
    ownsRightButton = 0;
    view->Invalidate();
    ChangedMsg();
    return;
  }
  if (mode == EDITMODE_DRAWING && drawNode) {
    const int A = g->activeNode;
    if (A >= 0 && A < g->count) {
      NODE* d = g->GetNode(A);
      if (Type(d) == nCURVE) {
        // At the end of the contour nothing follows yet, so the smooth flag used for mirroring is
        // taken off. The next DrawingPress sets it again if the outgoing handle continues the
        // curve.
        d->header &= uint16(~nSMOOTH);
        const int M = g->masters;
        // A click without a drag leaves both handles on the chord, and such a curve is stored as a
        // line.
        if (CurveIsStraight(g, A)) {
          v->ResetBounds();
          int at = A;
          g->NodeToLine(v, &at);
          drawHandle = SPOINT();
          view->InvalidateBounds();
        } else {
          // A handle counts as retracted only if it is so in all masters. The node on that side
          // then has no direction to keep and loses its connection bits.
          bool firstOnPrev = true, secondOnEnd = true;
          for (int k = 0; k < M; ++k) {
            const SPOINT a = g->GetNode(A - 1)->Point(0, k, M), c1 = d->Point(1, k, M),
                         c2 = d->Point(2, k, M), e = d->Point(0, k, M);
            if (c1.x != a.x || c1.y != a.y) firstOnPrev = false;
            if (c2.x != e.x || c2.y != e.y) secondOnEnd = false;
          }
          if (firstOnPrev) g->GetNode(A - 1)->header &= uint16(~kConnectionBits);
          if (secondOnEnd) d->header &= uint16(~kConnectionBits);
        }
      }
    }
    view->ReleaseCapture();
    ownsRightButton = 0;
    if (g->activeNode >= 0) view->SelectElement(GLYPH::kActiveKeyNode, g->activeNode, 0, true);
    view->Invalidate();
    ChangedMsg();
    drawNode = nullptr;
    return;
  }
  if (mode >= EDITMODE_SCALE) {
    view->ReleaseCapture();
    ownsRightButton = 0;
    if (undoTaken) {
      view->Invalidate();
      ChangedMsg();
    } else if (g->IsAnySelected()) {
      g->UnselectAll();
      view->Invalidate();
    } else if (hadGhost) {
      view->Invalidate();
    }
    return;
  }
  ReleaseDrag(flags, x, y);
  if (hadGhost) view->Invalidate();
}

// undoTaken separates the two cases: 1 means the drag changed the glyph, which leads to joining
// and cleaning up, 0 means a click, which changes the selection. An Alt click is handled first and
// converts the segment.
void EDITTOOL::ReleaseDrag(uint32 flags, int x, int y) {
  GLYPH* g = view->glyph;
  VIEWXFORM* v = &view->view;
  const bool shift = flags & MK_SHIFT, ctrl = flags & MK_CONTROL, alt = Alt();
  const int T = Tolerance();
  const int M = g->masters;
  const int m = MasterOf(v, g);
  DRAGENGINE* d = g->drag.get();
  // The engine may have moved on to another node than the one pressed, so its index is preferred
  // to the remembered one.
  const int engineNode = d ? d->nodeIndex : menuIndex();
  const int enginePart = d ? d->point : 0;
  const bool segmentGrab = d && d->segmentKind >= 0;
  const bool dragsNode = d && d->point == 0 && d->segmentKind < 0;
  bool selectionChange = false;
  auto undoSelection = [&] {
    if (g_options && g_options->EditUndoSelection && !undoTaken) {
      Changing(UNDOKIND_OUTLINE);
      undoTaken = 1;
    }
  };
  if (alt && !undoTaken && !altConverted && engineNode >= 0 && engineNode < g->count) {
    // A click with Alt converts the grabbed segment.
    Changing(UNDOKIND_CONVERSION);
    g->DropTTData();
    v->ResetBounds();
    const int n = engineNode;
    // Off-curve nodes belong to a spline run, which is converted back to curves as a whole. The
    // run is also recognised when the grabbed segment ends right in front of one.
    const bool offRun = Type(g->GetNode(n)) == nOFF ||
                        (segmentGrab && n + 1 < g->count && Type(g->GetNode(n + 1)) == nOFF);
    if (offRun)
      SplineRunToCurves(g, v, Type(g->GetNode(n)) == nOFF ? n : n + 1);
    else if (Type(g->GetNode(n)) == nCURVE && shift)
      RoundCurve(g, v, n);
    else if (Type(g->GetNode(n)) == nCURVE)
      CurveToSplines(g, v, n);
    // The conversion can reduce the number of nodes, so the index is limited to the last one.
    g->SetActiveNode(v, std::min(n, g->count - 1), 3, true);
    ClearProblemMarks(g);
    view->InvalidateBounds();
    view->Invalidate();
    ChangedMsg();
    g->drag.reset();
    ownsRightButton = 0;
    view->ReleaseCapture();
    menuIndex() = -1;
    return;
  }
  if (undoTaken) {
    InvalidateCross(crossShown);
    crossShown = GPOINT{-1, -1};
    if (!alt && !ctrl) {
      if (d && d->point != 0 && d->segmentKind < 0) {
        // A handle dropped so that the curve is flat turns the curve into a line.
        if (g->CurveToLineIfFlat(d->nodeIndex)) {
          selectionChange = true;
          view->Invalidate();
        }
      } else if (dragsNode) {
        int part = 0;
        double t = 1.0;
        const int other = Hit(x, y, T * 3 / 2, GLYPH::kHitNodes, &part, &t, engineNode, true);
        if (other >= 0 && part == 0 && other != engineNode) {
          int a = engineNode, b = other;
          if (JoinContours(g, v, &a, &b, false)) {
            selectionChange = true;
            view->Invalidate();
          }
        }
      }
    }
    // Joining and flattening may have replaced the drag engine or the node it refers to, so it is
    // read and checked again.
    d = g->drag.get();
    if (!shift && !ctrl && d && d->nodeIndex >= 0 && d->nodeIndex < g->count) {
      const int n = d->nodeIndex;
      const int b = g->GetContourBegin(n), e = g->GetContourEnd(n);
      if ((n == b || n == e) && e > b) {
        const SPOINT pb = g->GetNode(b)->Point(0, m, M), pe = g->GetNode(e)->Point(0, m, M);
        // First and last node coincide after the drag, so they form one visible corner and must
        // get the same connection.
        if (pb.x == pe.x && pb.y == pe.y) {
          const NODE* last = g->GetNode(e);
          const NODE* first = b + 1 <= e ? g->GetNode(b + 1) : nullptr;
          bool smooth = false;
          if (Type(last) == nCURVE && first && Type(first) == nCURVE) {
            const SPOINT c2 = last->Point(2, m, M), c1 = first->Point(1, m, M);
            const DPOINT in(double(pe.x) - c2.x, double(pe.y) - c2.y);
            const DPOINT out(double(c1.x) - pe.x, double(c1.y) - pe.y);
            // Both handles must be longer than one unit, because Collinear also accepts a zero
            // vector and a retracted handle would pass as smooth.
            smooth = std::hypot(in.x, in.y) > 1 && std::hypot(out.x, out.y) > 1 &&
                     Collinear(in, out);
          }
          if (smooth) {
            g->GetNode(b)->header |= nSMOOTH;
            g->GetNode(e)->header |= nSMOOTH;
          } else {
            g->GetNode(b)->header &= uint16(~kConnectionBits);
            g->GetNode(e)->header &= uint16(~kConnectionBits);
          }
        }
      }
    }
    if (!selectionChange) {
      if (movingSelection) {
        if (JoinSelected(g, v, T)) g->UnselectAll();
      } else if (d && dragsNode && d->nodeIndex >= 0 && d->nodeIndex < g->count) {
        // A node dropped on another point's pixel lands exactly on it.
        const int n = d->nodeIndex;
        const SPOINT own = g->GetNode(n)->Point(0, m, M);
        const SPOINT so = v->MapPoint(own);
        for (int i = 0; i < g->count; ++i) {
          if (i == n) continue;
          const NODE* node = g->GetNode(i);
          bool hit = false;
          for (int j = 0; j < node->PointCount() && !hit; ++j) {
            const SPOINT q = node->Point(j, m, M);
            const SPOINT sq = v->MapPoint(q);
            // Zoomed out, many units share one pixel, so a node can look joined and still be some
            // units off. The comparison in glyph units skips points that already match, and the
            // first point found ends the search.
            if (sq.x == so.x && sq.y == so.y && (q.x != own.x || q.y != own.y)) {
              DragTo(g, v, q);
              hit = true;
            }
          }
          if (hit) break;
        }
      }
    }
  } else {
    // A click: the selection changes.
    ownsRightButton = 0;
    // A plain click on a node clears the selection, unless the node itself was selected or the
    // option to edit within a selection is on. The clicked node becomes the active element further
    // down.
    if (!shift && g->IsAnySelected() && enginePart == 0 && !segmentGrab) {
      if (!movingSelection && !(g_options && g_options->EditEditSelection)) {
        undoSelection();
        g->UnselectAll();
      }
      g->ResetActiveNode();
      view->Invalidate();
    } else if (shift && !segmentGrab && engineNode >= 0 && engineNode < g->count) {
      undoSelection();
      g->GetNode(engineNode)->header ^= nSELECTED;
      g->ResetActiveNode();
      view->Invalidate();
      selectionChange = true;
    } else if (shift && segmentGrab && engineNode >= 0 && engineNode < g->count) {
      const int n = engineNode;
      // A segment is selected through its two end nodes. The closing segment belongs to the move
      // node and starts at the last node of the contour; the others start at the node before.
      const int prev = Type(g->GetNode(n)) == nMOVE ? g->GetContourEnd(n) : n - 1;
      // Read before either flag changes. Both ends then get the same new state, where toggling
      // each on its own could leave one on and one off.
      const bool was = IsSegmentSelected(g, n, 0, 0.5);
      undoSelection();
      for (int k : {n, prev}) {
        if (k < 0) continue;
        if (was)
          g->GetNode(k)->header &= uint16(~nSELECTED);
        else
          g->GetNode(k)->header |= nSELECTED;
      }
      g->ResetActiveNode();
      selectionChange = true;
      view->Invalidate();
    }
  }
  // Ending.
  ownsRightButton = 0;
  d = g->drag.get();
  // Settles what the Properties panel shows: the glyph after a change of selection, else the
  // segment or the node or handle that was grabbed. This must come before the engine and the
  // remembered index are cleared, as both are used for it.
  if (!movingSelection) {
    if (selectionChange) {
      Props(GLYPH::kActiveGlyphNoApply, PtrParam(view));
    } else if (segmentGrab) {
      if (g->IsAnySelected()) {
        undoSelection();
        g->UnselectAll();
      }
      if (menuIndex() >= 0 && menuIndex() < g->count)
        view->SelectElement(GLYPH::kActiveSegment, menuIndex(), 0, false);
    } else if (menuIndex() >= 0) {
      const int node = d && d->nodeIndex != menuIndex() ? d->nodeIndex : menuIndex();
      const int part = d ? d->point : enginePart;
      if (node >= 0 && node < g->count)
        view->SelectElement(GLYPH::kActiveKeyNode, node, part, false);
    }
  } else if (g->activeNode >= 0 || g->activeItem >= 0) {
    g->ResetActiveNode();
    Props(0, PtrParam(view));
  }
  menuIndex() = -1;
  g->drag.reset();
  view->ReleaseCapture();
  StopAutoScroll();
  if (undoTaken) {
    // The first change took the drag ghost, so the whole view is redrawn.
    view->Invalidate();
    ChangedMsg();
  }
}

// ---------------------------------------------------------------------------
// Double click

void EDITTOOL::LButtonDblClk(uint32 flags, int x, int y) {
  // During a running gesture a double click is ignored, so it cannot alter nodes that the drag
  // engine refers to.
  if (!view || !view->HasGlyph() || ownsRightButton) return;
  GLYPH* g = view->glyph;
  VIEWXFORM* v = &view->view;
  const bool shift = flags & MK_SHIFT, ctrl = flags & MK_CONTROL, alt = Alt();
  const bool locked = OutlineLocked();
  const int T = Tolerance();
  int n = -1, part = 0;
  double t = 1.0;
  // Ctrl skips the outline on purpose, so that the other masters and the background picture can be
  // reached where nodes lie on top of them.
  if (!ctrl) n = Hit(x, y, T, GLYPH::kHitNodesAndSegments, &part, &t, -1);
  const SPOINT sp(Clamp16(x), Clamp16(y));
  if (n < 0) {
    if (g->masters >= 2) {
      const int master = g->HitTestOtherMasters(v, T, &sp);
      if (master >= 0) {
        view->SendToFrame(UM_TOOLREQUEST, FRAMEREQUEST_MASTER, LParam(master));
        return;
      }
    }
    const SPOINT P(Clamp16(view->map->ToGlyphX(x)), Clamp16(view->map->ToGlyphY(y)));
    if (g_options && g_options->EditDoubleClickBitmap && g->image.data != nullptr &&
        (v->flags & VIEWXFORM::kShowBackground) && P.x >= g->imageRect.xmin &&
        P.x <= g->imageRect.xmax && P.y >= g->imageRect.ymin && P.y <= g->imageRect.ymax)
      view->SendToFrame(UM_COMMAND, CMD_PICTUREDOUBLECLICKED, 0);
    return;
  }
  // Applies only to a selection of more than one node; a double click on a single selected node
  // changes its connection instead.
  if (!shift && !locked && IsSegmentSelected(g, n, part != 0 ? 1 : 0, t) &&
      g->SelectedCount() > 1) {
    Props(0, PtrParam(view));
    if (g->activeNode >= 0) {
      g->ResetActiveNode();
      view->Invalidate();
    }
    view->SendToFrame(UM_TRANSFORMSELECTION, 0, 0);
    return;
  }
  if (t == 1.0 && part == 0 && !shift && !locked) {
    v->ResetBounds();
    Changing(UNDOKIND_CONNECTION);
    // The keep argument is passed for Alt only while the option for fixed handles is off.
    ToggleNodeConnection(g, v, n, alt && !(g_options && g_options->EditBCPsFixed) ? 1 : 0);
    MakeNodeSmooth(g, v, n);
    view->InvalidateBounds();
    ChangedMsg();
    return;
  }
  Props(0, PtrParam(view));
  v->ResetBounds();
  // Without Shift the contour becomes the only selection. With Shift the state of the hit node
  // decides whether the whole contour is added or removed, so a partly selected contour ends up
  // uniform.
  if (!shift) {
    g->UnselectAll();
    g->ToggleContourSelection(v, n);
  } else if (!(g->GetNode(n)->header & nSELECTED)) {
    const int b = g->GetContourBegin(n), e = g->GetContourEnd(n);
    for (int i = b; i <= e; ++i) g->GetNode(i)->header |= nSELECTED;
  } else {
    g->UnselectContour(v, n);
  }
  if (g->activeNode >= 0) {
    g->ResetActiveNode();
    view->Invalidate();
  } else {
    view->Invalidate();
  }
  ChangedMsg();
}

// ---------------------------------------------------------------------------
// Right button

void EDITTOOL::RButtonDown(uint32 flags, int x, int y) {
  if (!view || !view->HasGlyph()) return;
  GLYPH* g = view->glyph;
  VIEWXFORM* v = &view->view;
  g->DropWorkOutline();
  const int mode = EditMode;
  // A right press in the middle of a left drag ends the drag and deletes the dragged node. Drawing
  // and transforming ignore the right button.
  if (ownsRightButton) {
    if (mode == EDITMODE_DRAWING || mode >= EDITMODE_SCALE) return;
    StopAutoScroll();
    // With the flag cleared, the left release that follows finds no gesture and does nothing.
    ownsRightButton = 0;
    nudgeActive() = 0;
    view->ReleaseCapture();
    if (!undoTaken) Changing(1);
    undoTaken = 1;
    g->UnselectAll();
    if (g->drag) {
      // The index is saved first because resetting the drag destroys the engine that holds it.
      const int n = g->drag->nodeIndex;
      g->drag.reset();
      if (n >= 0 && n < g->count) g->DeleteNode(v, n, 0);
    }
    ClearProblemMarks(g);
    g->ResetActiveNode();
    view->Invalidate();
    ChangedMsg();
    return;
  }
  // A right press outside a gesture starts one of its own.
  undoTaken = 0;
  nudgeActive() = 0;
  if ((flags & MK_SHIFT) && Alt()) AddAnchorAt(flags, x, y);
}

void EDITTOOL::AddAnchorAt(uint32 flags, int x, int y) {
  GLYPH* g = view->glyph;
  VIEWXFORM* v = &view->view;
  if (!undoTaken) Changing(1);
  undoTaken = 1;
  if (!g->anchors) g->anchors = std::make_unique<ANCHORDATA>();
  // A new anchor would be invisible with its layer off, so the layer is switched on, in the
  // options as well, and the layer panel is told to reload.
  if (!(v->flags & VIEWXFORM::kShowAnchors)) {
    v->flags |= VIEWXFORM::kShowAnchors;
    if (g_options) g_options->PaintStyleEx |= VIEWXFORM::kShowAnchors;
    view->SendToMain(UM_COMMAND, CMD_ELAYERSRELOAD, 0);
    view->Invalidate();
  }
  OTANCHOR a;
  ANCHORDATA::InitAnchor(&a);
  a.x.value = Clamp16(view->map->ToGlyphX(x));
  a.y.value = Clamp16(view->map->ToGlyphY(y));
  const bool ctrl = flags & MK_CONTROL;
  static const char* const kPlain[4] = {"top", "bottom", "left", "right"};
  static const char* const kMarks[4] = {"_top", "_bottom", "left", "right"};
  const char* const* names = ctrl ? kMarks : kPlain;
  char name[64];
  // This name is used only if all four standard names are taken: with four anchors present the
  // next becomes anchor4. Otherwise the first free name in the list wins, so a glyph with top gets
  // bottom. Ctrl picks the list with the underscore names.
  std::snprintf(name, sizeof name, "anchor%d", g->anchors->AnchorCount());
  for (int i = 0; i < 4; ++i)
    if (g->anchors->FindAnchor(names[i], false) < 0) {
      std::snprintf(name, sizeof name, "%s", names[i]);
      break;
    }
  std::memset(a.name, 0, sizeof a.name);
  // At most size - 1 bytes are copied into the cleared field, so the name always ends with a zero.
  std::memcpy(a.name, name, std::min(std::strlen(name), sizeof a.name - 1));
  g->anchors->anchors.push_back(a);
  v->ResetBounds();
  v->AddAnchorLabel(g->anchors.get(), g->anchors->AnchorCount() - 1);
  view->InvalidateBounds();
  ChangedMsg();
  view->SendToMain(UM_COMMAND, CMD_ACTIVEGLYPHCHANGED, PtrParam(view->parentWidget()));
  Props(0, PtrParam(view));
}

// ---------------------------------------------------------------------------
// Child tools' results

void EDITTOOL::OnSubToolResult(int code, void* data) {
  // The code determines what data points to, and each case casts it accordingly. A null result is
  // dropped before anything is announced or changed.
  if (!view || !view->HasGlyph()) return;
  GLYPH* g = view->glyph;
  VIEWXFORM* v = &view->view;
  switch (code) {
    case kResultKnifeLine: {
      const LINERESULT* r = static_cast<const LINERESULT*>(data);
      // A blend view shows no master's outline to cut along.
      if (!r || v->master < 0) return;
      Changing(1);
      // The modifiers are read from the keyboard at the end of the line, not at the press, so they
      // can still be changed while the line is drawn.
      const int options = (Alt() ? 0 : GLYPH::kKnifeSplit) |
                          (viewinput::KeyDown(VK_CONTROL) ? GLYPH::kKnifeOpen : 0);
      Knife(g, v, r->x0, r->y0, r->x1, r->y1, std::max(0, v->master), options);
      ClearProblemMarks(g);
      g->UnselectAll();
      view->Invalidate();
      ChangedMsg();
      return;
    }
    case kResultEraseRect: {
      const SRECT* box = static_cast<const SRECT*>(data);
      if (!box) return;
      Changing(1);
      const GRECT c = view->ClientRect();
      v->viewRect.xmin = c.left;
      v->viewRect.ymin = c.top;
      v->viewRect.xmax = c.right;
      v->viewRect.ymax = c.bottom;
      v->ResetBounds();
      g->DeleteNodesInRect(v, box);
      ClearProblemMarks(g);
      g->ResetActiveNode();
      view->InvalidateBounds();
      view->Invalidate();
      ChangedMsg();
      return;
    }
    case kResultFontLine: {
      const HLINERESULT* r = static_cast<const HLINERESULT*>(data);
      if (!r) return;
      FONT* f = view->font;
      // The masters form a fixed array and a blend view has a negative master, so the index is
      // limited before it is used.
      const int m = std::clamp(v->master, 0, kMaxMasters - 1);
      MASTER_INFO& mi = f->masterSet.masters[m];
      const int16 value = Clamp16(r->y);
      bool set = true;
      switch (r->code) {
        case kFontLineMeasure: f->measureDistance = r->y; break;
        case kFontLineAscender: mi.ascender = value; break;
        case kFontLineDescender: mi.descender = value; break;
        case kFontLineXHeight: mi.x_height = value; break;
        case kFontLineCapHeight: mi.cap_height = value; break;
        default: {
          // Codes other than the named lines count through the blue values and on into the other
          // blues, so the named constants must lie outside that range. With 6 blue and 2 other
          // values, code 7 is other_blues[1].
          const int blues = std::clamp<int32>(f->info.blue_values_num, 0, 14);
          const int others = std::clamp<int32>(f->info.other_blues_num, 0, 10);
          auto order = [](int32* pair) {
            // Dragging one edge of a zone past the other swaps them, so that each pair stays in
            // ascending order.
            if (pair[0] > pair[1]) std::swap(pair[0], pair[1]);
          };
          // An edge of an odd count's last half pair has no partner.
          if (r->code >= 0 && r->code < blues) {
            mi.blue_values[r->code] = value;
            if ((r->code | 1) < blues) order(&mi.blue_values[r->code & ~1]);
          } else if (r->code >= blues && r->code < blues + others) {
            mi.other_blues[r->code - blues] = value;
            if (((r->code - blues) | 1) < others) order(&mi.other_blues[(r->code - blues) & ~1]);
          } else {
            set = false;
          }
        }
      }
      // A font value: the font is changed, no glyph snapshot.
      if (set) f->modified = 1;
      view->Invalidate();
      ChangedMsg();
      return;
    }
    default:
      TOOL::OnSubToolResult(code, data);
  }
}

// ---------------------------------------------------------------------------
// Erasing and transforming

void EDITTOOL::EraseAt(int x, int y) { EraseAround(view, x, y); }

// Deletes the nodes in a square around a view pixel; a size of 4 makes it 8 pixels wide at any
// zoom. It does not call Changing, so the caller must have done so. It takes the view as a
// parameter and uses no state of a gesture.
void EDITTOOL::EraseAround(CEditWnd* view, int x, int y) {
  GLYPH* g = view->glyph;
  VIEWXFORM* v = &view->view;
  const int size = g_options ? g_options->EraseSize : 4;
  SRECT box;
  box.xmin = Clamp16(x - size);
  box.xmax = Clamp16(x + size);
  box.ymin = Clamp16(y - size);
  box.ymax = Clamp16(y + size);
  // A negative size would turn the box inside out.
  if (box.xmin > box.xmax || box.ymin > box.ymax) return;
  const GRECT c = view->ClientRect();
  v->viewRect.xmin = c.left;
      v->viewRect.ymin = c.top;
      v->viewRect.xmax = c.right;
      v->viewRect.ymax = c.bottom;
  v->ResetBounds();
  g->DeleteNodesInRect(v, &box);
  ClearProblemMarks(g);
  g->ResetActiveNode();
  view->InvalidateBounds();
  view->SendToMain(UM_NODESELECTED, WParam(view->glyphIndex), PtrParam(view));
}

void EDITTOOL::ScaleFromSnapshot() {
  GLYPH* g = view->glyph;
  // The glyph goes back to its state at the press, and the full transform is applied to that.
  // Rotating and slanting work the same way.
  g->Assign(*snapshot);
  const double dx = currentPoint.x - startPoint.x, dy = currentPoint.y - startPoint.y;
  // 250 units of pull add 100 percent: dx = 250 doubles the width, dx = -125 halves it.
  double k[2] = {1 + dx * 0.004, 1 + dy * 0.004};
  ScaleSelection(g, &view->view, k[0], k[1], startPoint, g->IsAnySelected() ? 0 : 1);
  view->SendToMain(UM_COMMAND, CMD_TRANSFORMPARAMS, PtrParam(k));
}

void EDITTOOL::RotateFromSnapshot() {
  GLYPH* g = view->glyph;
  g->Assign(*snapshot);
  double dx = currentPoint.x - startPoint.x, dy = currentPoint.y - startPoint.y;
  const double len = std::sqrt(dx * dx + dy * dy);
  double c = 1, s = 0;
  // The direction of the drag is the angle itself, so its unit vector supplies cosine and sine
  // directly. Pulling to the right leaves the glyph as it is, pulling straight up gives a quarter
  // turn. Without a distance the values stay 1 and 0.
  if (len > 0) c = dx / len, s = dy / len;
  RotateSelection(g, &view->view, s, c, startPoint, g->IsAnySelected() ? 0 : 1);
  CURSORPOS pos(g, startPoint, currentPoint);
  double a[2] = {-pos.value2, 0};
  view->SendToMain(UM_COMMAND, CMD_TRANSFORMPARAMS, PtrParam(a));
}

void EDITTOOL::SlantFromSnapshot() {
  GLYPH* g = view->glyph;
  g->Assign(*snapshot);
  // A pull of a third of the em is a slant of 1: 333 units for an em of 1000. The lower limit of 1
  // avoids a division by zero with a tiny em.
  const int f = view->font ? std::max(1, int(view->UnitsPerEm() * (1.0 / 3.0))) : 333;
  const double kx = double(currentPoint.x - startPoint.x) / f;
  const double ky = double(currentPoint.y - startPoint.y) / f;
  SlantSelection(g, &view->view, kx, ky, startPoint, g->IsAnySelected() ? 0 : 1);
  const double r = 57.29577951308232;
  double a;
  // asin is defined only from -1 to 1, so a stronger slant takes the angle of the fraction and
  // adds a quarter turn: 0.5 gives 30 degrees, 1.5 gives 30 + 90 = 120, and -1.5 gives -120.
  if (kx >= -1 && kx <= 1)
    a = std::asin(kx) * r;
  else if (kx > 1)
    a = (std::asin(kx - std::floor(kx)) + kPi / 2) * r;
  else
    a = (std::asin(kx + std::floor(-kx)) - kPi / 2) * r;
  double out[2] = {a, 0};
  view->SendToMain(UM_COMMAND, CMD_TRANSFORMPARAMS, PtrParam(out));
}

// ---------------------------------------------------------------------------
// Feedback

void EDITTOOL::DrawFocusCross(CANVAS* canvas) {
  if (!g_options || !g_options->EditShowCross || EditMode >= EDITMODE_SCALE) return;
  const SPOINT s = view->view.MapPoint(currentPoint);
  const GRECT c = view->ClientRect();
  canvas->SetTextColors(win::RGB(128, 128, 128), win::RGB(128, 128, 128));
  // Packs x into the low and y into the high 16 bits. The casts to uint16 keep a negative x from
  // spreading its sign bits over y.
  canvas->FocusCross(c, uint32(uint16(s.x)) | (uint32(uint16(s.y)) << 16));
  // Records where the cross was drawn, so that the next drag step or the release can invalidate
  // exactly that place.
  crossShown = GPOINT{s.x, s.y};
}

void EDITTOOL::DrawSnapMark(CANVAS* canvas) {
  if (EditMode >= EDITMODE_SCALE || !g_paintResources) return;
  const SPOINT s = view->view.MapPoint(currentPoint);
  canvas->BlitCell(g_paintResources->Bitmap(PAINT_RESOURCES::kStripSquares), s.x - 1, s.y - 1, 3,
                   3, 0, SRCCOPY, 0);
}

void EDITTOOL::DrawTransformFeedback(CANVAS* canvas, bool marker) {
  if (EditMode < EDITMODE_SCALE || !ownsRightButton || !g_paintResources) return;
  const SPOINT s = view->view.MapPoint(startPoint);
  if (EditMode == EDITMODE_ROTATE) {
    const GRECT c = view->ClientRect();
    const double dx = currentPoint.x - startPoint.x, dy = currentPoint.y - startPoint.y;
    const double len = std::sqrt(dx * dx + dy * dy);
    if (len > 0) {
      // The line runs from the centre in the drag direction for the longer side of the window,
      // however short the pull is.
      const double reach = std::max(c.right - c.left, c.bottom - c.top);
      // Screen y grows downward.
      const int ex = int(s.x + dx / len * reach), ey = int(s.y - dy / len * reach);
      canvas->SaveDC();
      canvas->SelectPen(g_paintResources->Pen(PAINT_RESOURCES::kPenRed));
      // Combines the pen with the pixels beneath it, so the line stays visible on both light and
      // dark ground.
      canvas->SetROP2(R2_NOTXORPEN);
      canvas->MoveTo(s.x, s.y);
      canvas->LineTo(ex, ey);
      canvas->RestoreDC();
    }
  }
  if (marker) canvas->NodeMarker(s.x, s.y, 3);
}

void EDITTOOL::Paint(CANVAS* canvas) {
  if (!view || !view->HasGlyph() || !canvas) return;
  GLYPH* g = view->glyph;
  auto handleMarker = [&](SPOINT at) {
    if (!g_paintResources) return;
    HBITMAP strip = g_paintResources->Bitmap(PAINT_RESOURCES::kStripNodes);
    const int row = g_options && g_options->EditBitmapStyle ? 21 : 0;
    canvas->OpenBitmapDC();
    // The marker is drawn in two passes to keep its surroundings: the mask, 7 rows below the image
    // in the strip, clears the shape with AND, and the image then fills it with OR. Swapping the
    // passes would erase the image.
    canvas->BlitBitmap(strip, at.x - 3, at.y - 3, 7, 7, 21 * 7, (row + 7), SRCAND);
    canvas->BlitBitmap(strip, at.x - 3, at.y - 3, 7, 7, 21 * 7, row, SRCPAINT);
    canvas->CloseBitmapDC();
  };
  if (ownsRightButton) {
    if (EditMode == EDITMODE_DRAWING && drawNode) {
      // During the pull currentPoint is the tip of the outgoing handle and startPoint the node.
      const SPOINT a = view->view.MapPoint(currentPoint), b = view->view.MapPoint(startPoint);
      if (g_paintResources) {
        canvas->SaveDC();
        canvas->SelectPen(g_paintResources->Pen(PAINT_RESOURCES::kPenLightGrey));
        canvas->MoveTo(a.x, a.y);
        canvas->LineTo(b.x, b.y);
        canvas->RestoreDC();
      }
      handleMarker(a);
      return;
    }
    // Before the first change the press may still turn out to be a click, so no cross is shown.
    if (undoTaken) DrawFocusCross(canvas);
    DrawTransformFeedback(canvas, true);
    return;
  }
  // Between two presses the pending handle is not part of any curve in the glyph, so it is drawn
  // here from the active node to show how the next segment will leave it.
  if (EditMode == EDITMODE_DRAWING && (drawHandle.x || drawHandle.y) && g->activeNode >= 0 &&
      g->activeNode < g->count) {
    SPOINT p;
    g->PointAt(&p, &view->view, g->activeNode, 0, 1.0, nullptr);
    const SPOINT a = view->view.MapPoint(p);
    const SPOINT b = view->view.MapPoint(SPOINT(int16(p.x + drawHandle.x), int16(p.y + drawHandle.y)));
    if (g_paintResources) {
      canvas->SaveDC();
      canvas->SelectPen(g_paintResources->Pen(PAINT_RESOURCES::kPenLightGrey));
      canvas->MoveTo(a.x, a.y);
      canvas->LineTo(b.x, b.y);
      canvas->RestoreDC();
    }
    handleMarker(b);
  }
}
