// The node, hint, link and guide pages of the Properties panel.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>

#include "glyphwindow/editframe.h"
#include "glyphwindow/editwnd.h"
#include "glyphwindow/propids.h"
#include "glyphwindow/proppages.h"
#include "glyphwindow/viewinput.h"
#include "model/contour.h"
#include "model/dragstate.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/guides.h"
#include "model/options.h"
#include "outline/cleanup.h"
#include "outline/contourorder.h"
#include "outline/dragengine.h"
#include "outline/nodeedit.h"
#include "ui/desktop/messaging.h"
#include "ui/strings.h"

namespace {

using namespace win32;

// Lock flags of the view's layers.

constexpr uint32 kSpin = UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS;
constexpr uint32 kEdit = ES_AUTOHSCROLL | WS_TABSTOP;

QString Res(uint32 id) { return QString::fromStdString(LoadResString(id)); }

// A resource format with whole numbers, independent of the locale.
QString Format3(uint32 id, int a, int b, int c) {
  return QString::asprintf(LoadResString(id).c_str(), a, b, c);
}

bool CtrlHeld() { return viewinput::KeyDown(VK_CONTROL); }

// TrackingDistance counts thousandths of the em. With 2048 units per em and a distance of 10 the
// result is 20480 / 1000 = 20, rounded down. Without a font the em counts as 1000; without options
// the tolerance is 0.
int Tolerance(const FONT* font) {
  const int upm = font ? font->info.upm : 1000;
  return g_options ? upm * g_options->TrackingDistance / 1000 : 0;
}

// Order matters here. Each spin follows its edit field, because UDS_AUTOBUDDY pairs it with the
// control before it. WS_GROUP starts a radio group, and DDX_Radio numbers the buttons from there.
const DialogTemplate kNodeTemplate = {
    IDD_PROP_NODE, "", 110, 107, {
        {IDC_NODE_TITLE, "STATIC", 4, 3, 102, 9, "", SS_LEFT | SS_NOPREFIX},
        {-1, "STATIC", 4, 17, 8, 8, "X:", 0},
        {IDC_X, "EDIT", 13, 15, 40, 12, "", kEdit},
        {IDC_X_SPIN, "msctls_updown32", 0, 0, 10, 12, "", kSpin},
        {-1, "STATIC", 57, 17, 8, 8, "Y:", 0},
        {IDC_Y, "EDIT", 66, 15, 40, 12, "", kEdit},
        {IDC_Y_SPIN, "msctls_updown32", 0, 0, 10, 12, "", kSpin},
        {IDC_NODE_ABSOLUTE, "BUTTON", 4, 31, 32, 13, "&Abs", BS_AUTORADIOBUTTON | BS_PUSHLIKE | WS_GROUP | WS_TABSTOP},
        {IDC_NODE_FROM_PREV, "BUTTON", 38, 31, 33, 13, "&Prev", BS_AUTORADIOBUTTON | BS_PUSHLIKE},
        {IDC_NODE_FROM_NEXT, "BUTTON", 73, 31, 33, 13, "&Next", BS_AUTORADIOBUTTON | BS_PUSHLIKE},
        {IDC_NODE_BCPS, "BUTTON", 4, 48, 34, 10, "BCPs", BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP},
        {IDC_NODE_RETRACT_IN, "BUTTON", 42, 46, 31, 13, "In", WS_TABSTOP},
        {IDC_NODE_RETRACT_OUT, "BUTTON", 75, 46, 31, 13, "Out", WS_TABSTOP},
        {IDC_NODE_SMOOTH, "BUTTON", 4, 63, 48, 10, "Smooth", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
        {IDC_NODE_SHARP, "BUTTON", 56, 63, 48, 10, "Sharp", BS_AUTORADIOBUTTON},
        {IDC_NODE_FIXED, "BUTTON", 4, 77, 48, 10, "Fixed", BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP},
        {IDC_NODE_SELECTED, "BUTTON", 56, 77, 50, 10, "&Selected", BS_AUTOCHECKBOX | WS_TABSTOP},
        {IDC_NODE_PREV, "BUTTON", 4, 91, 50, 13, "<", WS_TABSTOP},
        {IDC_NODE_NEXT, "BUTTON", 56, 91, 50, 13, ">", WS_TABSTOP},
    }};

const DialogTemplate kHintTemplate = {
    IDD_PROP_HINT, "", 110, 48, {
        {IDC_HINT_TITLE, "STATIC", 4, 3, 102, 9, "", 0},
        {-1, "STATIC", 4, 17, 40, 8, "Position:", 0},
        {IDC_HINT_POSITION, "EDIT", 50, 15, 56, 12, "", kEdit},
        {IDC_HINT_POSITION_SPIN, "msctls_updown32", 0, 0, 10, 12, "", kSpin},
        {-1, "STATIC", 4, 33, 40, 8, "Width:", 0},
        {IDC_HINT_WIDTH, "EDIT", 50, 31, 56, 12, "", kEdit},
        {IDC_HINT_WIDTH_SPIN, "msctls_updown32", 0, 0, 10, 12, "", kSpin},
    }};

const DialogTemplate kLinkTemplate = {
    IDD_PROP_LINK, "", 110, 62, {
        {IDC_LINK_TITLE, "STATIC", 4, 3, 102, 9, "", 0},
        {-1, "STATIC", 4, 17, 40, 8, "Node 1:", 0},
        {IDC_LINK_NODE1, "EDIT", 50, 15, 56, 12, "", kEdit},
        {-1, "STATIC", 4, 33, 40, 8, "Node 2:", 0},
        {IDC_LINK_NODE2, "EDIT", 50, 31, 56, 12, "", kEdit},
        {IDC_LINK_GHOST, "BUTTON", 4, 48, 100, 10, "&Ghost Link", BS_AUTOCHECKBOX | WS_TABSTOP},
    }};

const DialogTemplate kGuideTemplate = {
    IDD_PROP_GUIDE, "", 110, 48, {
        {IDC_GUIDE_TITLE, "STATIC", 4, 3, 102, 9, "", 0},
        {-1, "STATIC", 4, 17, 40, 8, "Position:", 0},
        {IDC_GUIDE_POSITION, "EDIT", 50, 15, 56, 12, "", kEdit},
        {IDC_GUIDE_POSITION_SPIN, "msctls_updown32", 0, 0, 10, 12, "", kSpin},
        {-1, "STATIC", 4, 33, 40, 8, "Angle:", 0},
        {IDC_GUIDE_ANGLE, "EDIT", 50, 31, 56, 12, "", kEdit},
        {IDC_GUIDE_ANGLE_SPIN, "msctls_updown32", 0, 0, 10, 12, "", kSpin},
    }};

// Lets callers test the type of a missing node without a null check of their own.
int Type(const NODE* n) { return n ? n->Type() : 0; }

// Saturates instead of wrapping: 32000 + 1000 gives 32767, where a plain cast of 33000 would give
// -32536.
int16 Clamp16(int32 v) { return int16(std::clamp<int32>(v, -32768, 32767)); }

}  // namespace

// ===========================================================================
// Node page

CNodeProp::CNodeProp() : CParentProperty(kNodeTemplate) {}

// Runs in both directions: UpdateData(true) reads the controls into the fields, UpdateData(false)
// writes them out. The range checks apply to the numbers as shown, which may be offsets, so Apply
// still has to clamp the sum.
void CNodeProp::DoDataExchange(CDataExchange* dx) {
  // Coordinates are 16-bit.
  DDX_Text(dx, IDC_X, x);
  DDV_MinMaxInt(dx, x, -32768, 32767);
  DDX_Text(dx, IDC_Y, y);
  DDV_MinMaxInt(dx, y, -32768, 32767);
  // The kOrigin values must follow the order of the three buttons, since this exchanges the index
  // of the pressed one.
  DDX_Radio(dx, IDC_NODE_ABSOLUTE, origin);
  DDX_Check(dx, IDC_NODE_BCPS, bcps);
  // Smooth is the first button of its group, so sharp is 0 for a smooth node and 1 for a sharp
  // one.
  DDX_Radio(dx, IDC_NODE_SMOOTH, sharp);
  DDX_Check(dx, IDC_NODE_FIXED, fixed);
  DDX_Check(dx, IDC_NODE_SELECTED, selected);
}

bool CNodeProp::OnInitDialog() {
  // The arrows stop at 10000 either way, while typed values may use the full 16-bit range.
  SetSpinRange(IDC_X_SPIN, -10000, 10000);
  SetSpinRange(IDC_Y_SPIN, -10000, 10000);
  ApplyOnFocusOut(IDC_X);
  ApplyOnFocusOut(IDC_Y);
  for (int id : {IDC_NODE_SMOOTH, IDC_NODE_SHARP, IDC_NODE_FIXED, IDC_NODE_SELECTED})
    OnClicked(id, [this] {
      // A click does not change the node here; it sends a message to the main window, and the
      // values are written in Apply. The filling flag keeps the page's own writes to its controls
      // from counting as input.
      if (!filling) ToMain(UM_PROPERTIESFOCUS, 0, 0);
    });
  OnClicked(IDC_NODE_ABSOLUTE, [this] { OnOrigin(kOriginAbsolute); });
  OnClicked(IDC_NODE_FROM_PREV, [this] { OnOrigin(kOriginPrev); });
  OnClicked(IDC_NODE_FROM_NEXT, [this] { OnOrigin(kOriginNext); });
  OnClicked(IDC_NODE_BCPS, [this] { OnBcps(); });
  OnClicked(IDC_NODE_RETRACT_IN, [this] { Retract(CONTOUR::kRetractIn); });
  OnClicked(IDC_NODE_RETRACT_OUT, [this] { Retract(CONTOUR::kRetractOut); });
  OnClicked(IDC_NODE_PREV, [this] { Step(-1); });
  OnClicked(IDC_NODE_NEXT, [this] { Step(1); });
  if (QWidget* w = Item(IDC_NODE_PREV)) w->setToolTip(QStringLiteral("Previous node"));
  if (QWidget* w = Item(IDC_NODE_NEXT)) w->setToolTip(QStringLiteral("Next node"));
  if (QWidget* w = Item(IDC_NODE_RETRACT_IN)) w->setToolTip(QStringLiteral("Retract the incoming handle"));
  if (QWidget* w = Item(IDC_NODE_RETRACT_OUT)) w->setToolTip(QStringLiteral("Retract the outgoing handle"));
  return true;
}

void CNodeProp::Update(QWidget* frame, int element, int subKind) {
  PROPCONTEXT c;
  if (!HasWindow() || !Context(frame, &c)) return;
  Remember(c);
  Fill(c, element, subKind);
}

// Loads the page from node n. A subKind of 0 shows the node's point, 1 prefers the outgoing handle
// and other values the incoming one. The points and flags stored here are what OnOrigin and Apply
// later calculate with, so the page must be refilled after the outline changes.
void CNodeProp::Fill(const PROPCONTEXT& c, int n, int subKind) {
  GLYPH* g = c.glyph;
  node = n;
  if (n < 0 || n >= g->count) {
    // With node at -1 the origin, BCP, retract and apply handlers return early.
    node = -1;
    SetText(IDC_NODE_TITLE, QString());
    if (Window())
      for (QWidget* w : Window()->findChildren<QWidget*>())
        if (w != Item(IDC_NODE_TITLE)) w->setEnabled(false);
    return;
  }
  // Start from everything enabled: an earlier empty page or handle mode may have left controls
  // disabled. The steps below then switch off what does not fit this node.
  if (Window())
    for (QWidget* w : Window()->findChildren<QWidget*>()) w->setEnabled(true);
  const int M = g->masters;
  const int m = c.Master();
  const NODE* nd = g->GetNode(n);
  // The label.
  uint32 label = IDS_NODE_LINE;
  switch (Type(nd)) {
    case nMOVE:
      label = IDS_NODE_START;
      break;
    case nCURVE:
      label = IDS_NODE_CURVE;
      break;
    case nOFF:
      label = IDS_NODE_OFF;
      break;
    default: break;
  }
  SetText(IDC_NODE_TITLE, Format3(label, n + 1, g->count, ContourOfNode(g, n) + 1));
  // Neighbours within the contour.
  const int prev = Type(nd) == nMOVE ? g->GetContourEnd(n) : n - 1;
  // A contour runs from one nMOVE node up to the node before the next one, and the neighbours wrap
  // inside it. In a contour of nodes 4 to 7, the node after 7 is 4 and the node before 4 is 7.
  const int next = (n == g->count - 1 || Type(g->GetNode(n + 1)) == nMOVE) ? g->GetContourBegin(n) : n + 1;
  point = nd->Point(0, m, M);
  prevPoint = g->GetNode(prev)->Point(0, m, M);
  nextPoint = g->GetNode(next)->Point(0, m, M);
  // A curve's handles are both stored in its end node: part 1 leaves the previous node, part 2
  // arrives at this one, and part 0 is the end point itself. The outgoing handle of a node is
  // therefore part 1 of the next node, and exists if that one is a curve.
  hasIn = Type(nd) == nCURVE;
  hasOut = Type(g->GetNode(next)) == nCURVE;
  if (hasIn) inHandle = nd->Point(2, m, M);
  if (hasOut) outHandle = g->GetNode(next)->Point(1, m, M);
  // Header bits: 0x1000 is smooth, 0x2000 fixed and 0x0400 selected. The smooth bit is inverted
  // because sharp holds the radio index.
  sharp = (nd->header & 0x1000) ? 0 : 1;
  fixed = (nd->header & 0x2000) ? 1 : 0;
  selected = (nd->header & 0x0400) ? 1 : 0;
  Enable(IDC_NODE_BCPS, hasIn || hasOut);
  // A node between two straight lines has no handle to edit, so a request for handle mode falls
  // back to the point.
  controlMode = subKind != 0 && (hasIn || hasOut);
  bcps = controlMode ? 1 : 0;
  Enable(IDC_NODE_RETRACT_IN, false);
  Enable(IDC_NODE_RETRACT_OUT, false);
  // Each retract button only when retracting would move a point.
  for (int flag : {CONTOUR::kRetractIn, CONTOUR::kRetractOut}) {
    // A trial run on copies of the glyph and the view transform, so that neither the outline nor
    // the view's own transform is touched. The copy is pinned to the one master the page shows.
    GLYPH test(g);
    VIEWXFORM v = c.view->view;
    v.master = m;
    if (RetractHandles(&test, &v, n, flag, false))
      Enable(flag == CONTOUR::kRetractIn ? IDC_NODE_RETRACT_IN : IDC_NODE_RETRACT_OUT, true);
  }
  if (!controlMode) {
    Show(IDC_NODE_ABSOLUTE, true);
    // A refill returns to absolute coordinates, even if Prev or Next was chosen before.
    origin = kOriginAbsolute;
    originPoint = SPOINT(0, 0);
    x = point.x;
    y = point.y;
  } else {
    // Handles are shown as offsets from their node, so an absolute origin has no use here. Prev
    // and Next now select the incoming or the outgoing handle, and each is enabled if that handle
    // exists.
    Show(IDC_NODE_ABSOLUTE, false);
    Enable(IDC_NODE_ABSOLUTE, false);
    Enable(IDC_NODE_SELECTED, false);
    Enable(IDC_NODE_FROM_PREV, hasIn);
    Enable(IDC_NODE_FROM_NEXT, hasOut);
    // With both handles present, subKind 1 picks the outgoing one and other values the incoming
    // one. With a single handle, that one is shown whatever was asked for.
    showsOut = !hasIn || (subKind == 1 && hasOut);
    origin = showsOut ? kOriginNext : kOriginPrev;
    const SPOINT h = showsOut ? outHandle : inHandle;
    // For a node at (100, 200) with its handle at (130, 180), the fields show 30 and -20.
    x = h.x - point.x;
    y = h.y - point.y;
  }
  ShowData();
}

// Changes how the position is expressed, or which handle is shown, without touching the glyph.
void CNodeProp::OnOrigin(int which) {
  if (filling || node < 0) return;
  if (!controlMode) {
    // The fields as typed denote a point relative to the old origin.
    if (!UpdateData(true)) return;
    // The absolute point stays put while the origin changes. An x of 50 from an origin at 100
    // means 150; switching to a neighbour at 120 then shows 30.
    const int32 absX = x + originPoint.x, absY = y + originPoint.y;
    origin = which;
    originPoint = which == kOriginAbsolute ? SPOINT(0, 0)
                  : which == kOriginPrev   ? prevPoint
                                           : nextPoint;
    x = absX - originPoint.x;
    y = absY - originPoint.y;
  } else {
    // Nothing is converted in handle mode: the fields are filled afresh from the stored position
    // of the chosen handle.
    showsOut = which == kOriginNext;
    const SPOINT h = showsOut ? outHandle : inHandle;
    x = h.x - point.x;
    y = h.y - point.y;
    origin = which;
  }
  ShowData();
}

void CNodeProp::OnBcps() {
  if (filling || node < 0) return;
  auto* box = ItemAs<QAbstractButton>(IDC_NODE_BCPS);
  const bool wanted = box && box->isChecked();
  // Pending values go out in the old mode first.
  if (wanted != controlMode && box) {
    // The box goes back to its old state while the message is sent, so that an exchange made
    // meanwhile reads a value that agrees with controlMode. The user's choice is restored
    // afterwards.
    box->setChecked(controlMode);
    ToMain(UM_PROPERTIESFOCUS, 0, 0);
    box->setChecked(wanted);
  }
  PROPCONTEXT c;
  if (!Context(lastFrame, &c)) return;
  // Switching on asks for the outgoing handle first. Fill decides the final mode and sets the box
  // to match.
  Fill(c, node, wanted ? 1 : 0);
}

// Removes the handles named by flags. Changing has to come before the edit and Changed after it,
// an order that the other edits on these pages keep too.
void CNodeProp::Retract(int flags) {
  PROPCONTEXT c;
  if (!SameGlyph(lastFrame, &c) || node < 0 || node >= c.glyph->count) return;
  if (c.lockFlags & kLockOutline) return;
  Changing(c, 1);
  VIEWXFORM* v = &c.view->view;
  v->ResetBounds();
  RetractHandles(c.glyph, v, node, flags, true);
  c.view->Invalidate();
  Changed(c);
  // Refilling goes back to point mode and tests again which retract buttons still have an effect.
  Fill(c, node, 0);
}

// Walks through all nodes of the glyph, across contours, and wraps at both ends: with 12 nodes,
// going forward from 11 leads to 0. The page does not refill itself but asks the main window to
// make the node the current element.
void CNodeProp::Step(int direction) {
  PROPCONTEXT c;
  if (!Context(lastFrame, &c) || c.glyph->count <= 0) return;
  int n = node;
  if (direction < 0)
    n = n <= 0 ? c.glyph->count - 1 : n - 1;
  else
    n = n >= c.glyph->count - 1 ? 0 : n + 1;
  ToMain(UM_PROPERTIES, GLYPH::kActiveNode, LParam(n));
}

// Writes the fields to the glyph. In point mode it moves the node and sets its flags; in handle
// mode it moves the one handle shown and leaves the flags alone.
void CNodeProp::Apply(QWidget* frame, int) {
  PROPCONTEXT c;
  // The node index dates from the last Fill, so it is checked against the present node count.
  if (!SameGlyph(frame, &c) || node < 0 || node >= c.glyph->count) return;
  if (c.lockFlags & kLockOutline) return;
  // The drag engine moves a single master only.
  if (c.master < 0) return;
  if (!UpdateData(true)) return;
  GLYPH* g = c.glyph;
  const int M = g->masters, m = c.master;
  VIEWXFORM* v = &c.view->view;
  // One complete drag from start to finish. Part 0 is the node's point, 1 and 2 are the curve
  // handles. The drag state in the glyph is released straight after, so it does not outlive this
  // call.
  auto drag = [&](int n, int part, SPOINT target) {
    if (BeginDrag(g, v, n, part, 1.0, 0)) {
      DragTo(g, v, target);
      g->drag.reset();
    }
  };
  if (!controlMode) {
    // In absolute mode originPoint is (0, 0), so the same sum serves all three origins.
    const SPOINT target(Clamp16(x + originPoint.x), Clamp16(y + originPoint.y));
    const uint16 bits = uint16((sharp == 0 ? 0x1000 : 0) | (fixed ? 0x2000 : 0));
    NODE* nd = g->GetNode(node);
    const SPOINT now = nd->Point(0, m, M);
    // Leaving a field without a change ends here, before Changing, and so adds no undo step. The
    // mask 0x7000 also covers 0x4000, which bits does not contain: a node with that bit set counts
    // as changed and loses it below.
    if (now.x == target.x && now.y == target.y && (nd->header & 0x7000) == bits &&
        bool(nd->header & 0x0400) == bool(selected))
      return;
    Changing(c, 1);
    if (now.x != target.x || now.y != target.y) drag(node, 0, target);
    // The flags are written after the drag, so the drag itself runs under the node's old smooth
    // and fixed bits. The node is looked up again for this.
    nd = g->GetNode(node);
    if (selected)
      nd->header |= 0x0400;
    else
      nd->header &= uint16(~0x0400);
    nd->header = uint16((nd->header & ~0x7000) | bits);
    point = nd->Point(0, m, M);
    // The origin stays where it was; the fields show where the node went.
    x = point.x - originPoint.x;
    y = point.y - originPoint.y;
  } else {
    const SPOINT target(Clamp16(point.x + x), Clamp16(point.y + y));
    const int next = (node == g->count - 1 || Type(g->GetNode(node + 1)) == nMOVE)
                         ? g->GetContourBegin(node)
                         : node + 1;
    // The outgoing handle belongs to the next node's curve, so both the node and the part to drag
    // depend on the handle shown.
    const int n = showsOut ? next : node;
    const int part = showsOut ? 1 : 2;
    // The stored choice of handle may be older than the outline, so the node must still be a curve
    // before its handle parts are used.
    if (Type(g->GetNode(n)) != nCURVE) return;
    const SPOINT now = g->GetNode(n)->Point(part, m, M);
    if (now.x == target.x && now.y == target.y) return;
    Changing(c, 1);
    drag(n, part, target);
    // Read the handles back: the drag engine may have kept them apart.
    if (hasIn) inHandle = g->GetNode(node)->Point(2, m, M);
    if (hasOut) outHandle = g->GetNode(next)->Point(1, m, M);
    point = g->GetNode(node)->Point(0, m, M);
    const SPOINT h = showsOut ? outHandle : inHandle;
    x = h.x - point.x;
    y = h.y - point.y;
  }
  ShowData();
  c.view->Invalidate();
  Changed(c);
}

// ===========================================================================
// Hint page

CHintProp::CHintProp() : CParentProperty(kHintTemplate) {}

void CHintProp::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, IDC_HINT_POSITION, position);
  // Both values are later cast to int16. A value that fails the check makes UpdateData return
  // false, and Apply stops before the cast.
  DDV_MinMaxInt(dx, position, -32768, 32767);
  DDX_Text(dx, IDC_HINT_WIDTH, width);
  DDV_MinMaxInt(dx, width, -32768, 32767);
}

bool CHintProp::OnInitDialog() {
  SetSpinRange(IDC_HINT_POSITION_SPIN, -10000, 10000);
  SetSpinRange(IDC_HINT_WIDTH_SPIN, -10000, 10000);
  ApplyOnFocusOut(IDC_HINT_POSITION);
  ApplyOnFocusOut(IDC_HINT_WIDTH);
  return true;
}

void CHintProp::Update(QWidget* frame, int element, int subKind) {
  PROPCONTEXT c;
  if (!HasWindow() || !Context(frame, &c)) return;
  Remember(c);
  // Direction 1 is horizontal; other sub-kinds are taken as vertical and stored as 2.
  direction = subKind == 1 ? 1 : 2;
  index = element;
  SetText(IDC_HINT_TITLE, Res(direction == 1 ? IDS_HHINT : IDS_VHINT));
  const SHINT* h = c.glyph->hints ? c.glyph->hints->Hint(direction, index) : nullptr;
  // A stale index shows an empty page and applies nothing.
  if (!h) {
    index = -1;
    EmptyFields({IDC_HINT_POSITION, IDC_HINT_WIDTH});
    return;
  }
  Enable(IDC_HINT_POSITION, true);
  Enable(IDC_HINT_WIDTH, true);
  // Hint returns one entry for each master, indexed by the master shown.
  const SHINT v = h[c.Master()];
  position = v.position;
  width = v.width;
  ShowData();
}

// Writes position and width back to the hint and, when tracking is on, moves the nodes lying on
// its edges along with it.
void CHintProp::Apply(QWidget* frame, int subKind) {
  PROPCONTEXT c;
  if (!SameGlyph(frame, &c) || index < 0) return;
  if (c.lockFlags & kLockHints) return;
  GLYPHHINTS* hints = c.glyph->hints.get();
  SHINT* h = hints ? hints->Hint(direction, index) : nullptr;
  if (!h) return;
  if (!UpdateData(true)) return;
  const int m = c.Master();
  const SHINT old = h[m];
  const SHINT now{int16(position), int16(width)};
  if (now.position == old.position && now.width == old.width) return;
  // A hint turned round has the same two edges: position 100 with width 50 and position 150 with
  // width -50 both span 100 to 150. That counts as no change.
  if (int(now.position) == old.position + old.width && int(now.width) == -old.width) return;
  Changing(c, 1);
  VIEWXFORM* v = &c.view->view;
  v->ResetBounds();
  v->AddHint(hints, direction, index);
  // Keeps the area of the hint's old place. The new place is added to it further down, so that the
  // repaint covers both.
  const SRECT before = v->bounds;
  bool whole = false;
  // Holding Ctrl while the value is applied leaves the nodes where they are, even with tracking
  // switched on.
  if (!CtrlHeld() && g_options && (g_options->TrackingMode & OPTIONS::kTrackHints)) {
    const int tol = Tolerance(c.font);
    // Each edge of the hint as a guide without slope.
    const SHINT e1o{old.position, 0}, e1n{now.position, 0};
    // The second edge lies at position + width. Moving a hint from 100, 50 to 110, 50 shifts the
    // edges from 100 to 110 and from 150 to 160. Changing the width alone shifts just this edge.
    const SHINT e2o{int16(old.position + old.width), 0}, e2n{int16(now.position + now.width), 0};
    const int horizontal = direction == 1 ? 1 : 0;
    // The nodes of the master edited.
    VIEWXFORM test = *v;
    test.master = m;
    VIEWXFORM track = test;
    // The last argument 0 asks whether nodes would move, and 1 moves them. Asking first avoids a
    // tracking undo step when no node is near. Trial and move use separate copies of the
    // transform.
    if (SnapNodesToGuide(c.glyph, &test, &e1o, &e1n, horizontal, tol, 0) ||
        SnapNodesToGuide(c.glyph, &test, &e2o, &e2n, horizontal, tol, 0)) {
      Changing(c, UNDOKIND_TRACKING);
      SnapNodesToGuide(c.glyph, &track, &e1o, &e1n, horizontal, tol, 1);
      SnapNodesToGuide(c.glyph, &track, &e2o, &e2n, horizontal, tol, 1);
      whole = true;
    }
  }
  // The hint is looked up again after the calls above rather than written through the earlier
  // pointer.
  h = hints->Hint(direction, index);
  h[m] = now;
  if (whole) {
    // Moved nodes can change the outline outside the hint's bounds, so the whole view is redrawn.
    c.view->Invalidate();
  } else {
    v->bounds = before;
    v->AddHint(hints, direction, index);
    c.view->InvalidateBounds();
  }
  Changed(c);
}

// ===========================================================================
// Link page

CPropLink::CPropLink() : CParentProperty(kLinkTemplate) {}

// Node numbers are the stored indices, counted from 0. The title of the node page counts from 1,
// so its node 5 is 4 here.
void CPropLink::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, IDC_LINK_NODE1, node1);
  DDX_Text(dx, IDC_LINK_NODE2, node2);
  DDX_Check(dx, IDC_LINK_GHOST, ghost);
}

bool CPropLink::OnInitDialog() {
  // The click just switches the second field on or off; the link itself changes when Apply reads
  // the box.
  OnClicked(IDC_LINK_GHOST, [this] {
    auto* box = ItemAs<QCheckBox>(IDC_LINK_GHOST);
    Enable(IDC_LINK_NODE2, !(box && box->isChecked()));
  });
  return true;
}

void CPropLink::Update(QWidget* frame, int element, int subKind) {
  PROPCONTEXT c;
  if (!HasWindow() || !Context(frame, &c)) return;
  Remember(c);
  direction = subKind == 1 ? 1 : 2;
  index = element;
  SetText(IDC_LINK_TITLE, Res(direction == 1 ? IDS_HLINK : IDS_VLINK));
  EXARRAY<HLINK>* links = c.glyph->hints ? c.glyph->hints->Links(direction) : nullptr;
  if (!links || index < 0 || index >= links->count) {
    index = -1;
    for (int id : {IDC_LINK_NODE1, IDC_LINK_NODE2, IDC_LINK_GHOST}) Enable(id, false);
    SetText(IDC_LINK_NODE1, QString());
    SetText(IDC_LINK_NODE2, QString());
    return;
  }
  const HLINK& l = links->items[index];
  node1 = uint32(std::max(0, int(l.node1)));
  // A negative second node marks a ghost link. It is shown as 0 in a disabled field.
  node2 = l.node2 < 0 ? 0 : uint32(l.node2);
  // Ghost links are horizontal only.
  ghost = direction == 1 && l.node2 < 0 ? 1 : 0;
  Enable(IDC_LINK_NODE1, true);
  Enable(IDC_LINK_GHOST, direction == 1);
  Enable(IDC_LINK_NODE2, !ghost);
  ShowData();
}

// Writes both ends of the link, limited to nodes that exist.
void CPropLink::Apply(QWidget* frame, int) {
  PROPCONTEXT c;
  if (!SameGlyph(frame, &c) || index < 0) return;
  if (c.lockFlags & kLockHints) return;
  GLYPHHINTS* hints = c.glyph->hints.get();
  EXARRAY<HLINK>* links = hints ? hints->Links(direction) : nullptr;
  if (!links || index >= links->count) return;
  // A glyph without nodes has nothing to link.
  const int nodes = c.glyph->count;
  if (nodes <= 0) return;
  if (!UpdateData(true)) return;
  // Numbers past the end fall back to the last node: in a glyph of 12 nodes, 40 becomes 11.
  const int32 first = int32(std::min<uint32>(node1, uint32(nodes - 1)));
  const int32 second =
      (ghost && direction == 1) ? -1 : int32(std::min<uint32>(node2, uint32(nodes - 1)));
  const HLINK old = links->items[index];
  // A link has no direction of its own, so 3 to 7 and 7 to 3 are the same link and swapping the
  // ends is no change.
  if ((old.node1 == first && old.node2 == second) || (old.node1 == second && old.node2 == first)) return;
  Changing(c, 1);
  VIEWXFORM* v = &c.view->view;
  v->ResetBounds();
  // Added once with the old ends and once with the new, so that the repaint covers both places.
  v->AddLink(hints, c.glyph, direction, index);
  links->items[index].node1 = first;
  links->items[index].node2 = second;
  v->AddLink(hints, c.glyph, direction, index);
  c.view->InvalidateBounds();
  Changed(c);
  // Show the numbers as stored, which may be lower than those typed.
  node1 = uint32(first);
  node2 = second < 0 ? 0 : uint32(second);
  ShowData();
}

// ===========================================================================
// Guide pages

CGuideProp::CGuideProp() : CParentProperty(kGuideTemplate) {}

void CGuideProp::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, IDC_GUIDE_POSITION, position);
  DDV_MinMaxInt(dx, position, -32768, 32767);
  // The angle is exchanged as text and parsed in ApplyGuide, which can then accept fractions.
  DDX_Text(dx, IDC_GUIDE_ANGLE, angle);
}

bool CGuideProp::OnInitDialog() {
  SetSpinRange(IDC_GUIDE_POSITION_SPIN, -10000, 10000);
  SetSpinRange(IDC_GUIDE_ANGLE_SPIN, -45, 45);
  // The angle's spin steps whole degrees and writes them as the text.
  if (auto* spin = ItemAs<CSpinButtonCtrl>(IDC_GUIDE_ANGLE_SPIN)) {
    // Without a buddy the spin does not write its whole number into the field itself; the callback
    // writes it with one decimal, 10 as "10.0".
    spin->SetBuddy(nullptr);
    spin->onPositionChanged = [this](int pos) { SetText(IDC_GUIDE_ANGLE, QString::asprintf("%.1f", double(pos))); };
  }
  ApplyOnFocusOut(IDC_GUIDE_POSITION);
  ApplyOnFocusOut(IDC_GUIDE_ANGLE);
  return true;
}

// Update and Apply reach the guides through this method, so the page for font guides can reuse
// both by returning the font's set instead.
GLYPHGUIDES* CGuideProp::GuidesOf(const PROPCONTEXT& c) const { return c.glyph->guides.get(); }

GLYPHGUIDES* CGlobalGuideProp::GuidesOf(const PROPCONTEXT& c) const { return c.font ? c.font->guides.get() : nullptr; }

void CGuideProp::Update(QWidget* frame, int element, int subKind) {
  PROPCONTEXT c;
  if (!HasWindow() || !Context(frame, &c)) return;
  Remember(c);
  UpdateGuide(frame, GuidesOf(c), subKind == 1 ? 1 : 2, element);
}

void CGuideProp::Apply(QWidget* frame, int subKind) {
  PROPCONTEXT c;
  if (!SameGlyph(frame, &c)) return;
  // A glyph index of -1 tells ApplyGuide that the guide belongs to the font.
  ApplyGuide(frame, GuidesOf(c), direction, index, FontGuides() ? -1 : c.glyphIndex);
}

void CGuideProp::UpdateGuide(QWidget* frame, GLYPHGUIDES* guides, int dir, int i) {
  PROPCONTEXT c;
  if (!Context(frame, &c)) return;
  direction = dir;
  index = i;
  SetText(IDC_GUIDE_TITLE, Res(dir == 1 ? IDS_HGUIDE : IDS_VGUIDE));
  const SHINT* g = guides ? guides->Guide(dir, i) : nullptr;
  // The guide set has its own master count, so the master shown must be checked before it is used
  // as an index.
  if (!g || c.Master() >= guides->masters) {
    index = -1;
    EmptyFields({IDC_GUIDE_POSITION, IDC_GUIDE_ANGLE});
    return;
  }
  Enable(IDC_GUIDE_POSITION, true);
  Enable(IDC_GUIDE_ANGLE, true);
  const SHINT v = g[c.Master()];
  position = v.position;
  // The width of a guide holds its slope as rise per 10000 units: 1763 is atan(0.1763), shown as
  // 10.0 degrees.
  const double degrees = std::atan2(double(v.width), 10000.0) * 180.0 / M_PI;
  angle = QString::asprintf("%.1f", degrees);
  filling = true;
  UpdateData(false);
  // The spin holds whole degrees, cut towards zero: at 10.7 it stands at 10. The filling flag is
  // set around this so that the page's own writes are not taken for input.
  if (auto* spin = ItemAs<CSpinButtonCtrl>(IDC_GUIDE_ANGLE_SPIN)) spin->SetPos(int(degrees));
  filling = false;
}

namespace {

// " %f": leading blanks, then the longest number; independent of the locale.
bool ScanFloat(const QString& text, double* out) {
  const std::string s = text.toStdString();
  size_t i = 0;
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) i++;
  const char* first = s.data() + i;
  const char* last = s.data() + s.size();
  // from_chars does not accept a leading plus sign, so it is skipped here.
  if (first < last && *first == '+') first++;
  double v = 0;
  auto [ptr, ec] = std::from_chars(first, last, v);
  // Text after the number is ignored, so "12.5 deg" gives 12.5. from_chars also reads "inf" and
  // "nan", which have to be refused. On failure the output is left untouched.
  if (ec != std::errc() || ptr == first || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

}  // namespace

// Writes a guide of the glyph or of the font. Tracking moves nodes of the glyph in the view in
// both cases.
void CGuideProp::ApplyGuide(QWidget* frame, GLYPHGUIDES* guides, int dir, int i, int glyph) {
  PROPCONTEXT c;
  if (!guides || !Context(frame, &c)) return;
  if (c.lockFlags & kLockGuides) return;
  SHINT* g = guides->Guide(dir, i);
  const int m = c.Master();
  if (!g || m >= guides->masters) return;
  if (!UpdateData(true)) return;
  double degrees = 0;
  if (!ScanFloat(angle, &degrees)) return;
  // At 45 degrees the slope is 10000, so the limit also keeps it within int16.
  degrees = std::clamp(degrees, -45.0, 45.0);
  // Rounds to the nearest whole number, with halves going down: 10 degrees gives 1763.27 and is
  // stored as 1763, while 2.5 would become 2.
  const int slope = int(std::ceil(std::tan(degrees * M_PI / 180.0) * 10000.0 - 0.5));
  const SHINT old = g[m];
  const SHINT now{int16(position), int16(slope)};
  if (old.position == now.position && old.width == now.width) return;
  if (glyph != -1) Changing(c, 1);
  VIEWXFORM* v = &c.view->view;
  v->ResetBounds();
  v->AddGuide(guides, dir, i);
  const SRECT before = v->bounds;
  bool whole = false;
  if (!CtrlHeld() && g_options && (g_options->TrackingMode & OPTIONS::kTrackGuides)) {
    const int tol = Tolerance(c.font);
    VIEWXFORM test = *v;
    test.master = m;
    VIEWXFORM track = test;
    const int horizontal = dir == 1 ? 1 : 0;
    // Old and new guide are compared with their slopes, so a change of angle alone can move nodes
    // too.
    if (SnapNodesToGuide(c.glyph, &test, &old, &now, horizontal, tol, 0)) {
      // The nodes belong to the view's glyph, also for a font guide: their
      // move is that glyph's undo step.
      Changing(c, UNDOKIND_TRACKING);
      SnapNodesToGuide(c.glyph, &track, &old, &now, horizontal, tol, 1);
      whole = true;
    }
  }
  g = guides->Guide(dir, i);
  g[m] = now;
  // A font guide is a font value: no glyph snapshot, but the font is
  // changed all the same.
  if (glyph == -1 && c.font) c.font->modified = 1;
  if (whole) {
    c.view->Invalidate();
  } else {
    v->bounds = before;
    v->AddGuide(guides, dir, i);
    c.view->InvalidateBounds();
  }
  // A font guide is reported as -1 unless nodes moved with it; then the index of the view's glyph
  // is sent, since that glyph has changed.
  ToMain(UM_GLYPHCHANGED, WParam(whole && glyph == -1 ? c.glyphIndex : glyph),
         PtrParam(static_cast<QWidget*>(c.view)));
  // The text is rebuilt from the rounded slope, so the field shows what was stored: 60 comes back
  // as 45.0.
  angle = QString::asprintf("%.1f", std::atan2(double(slope), 10000.0) * 180.0 / M_PI);
  ShowData();
}
