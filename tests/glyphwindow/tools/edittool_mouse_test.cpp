// The edit tool's mouse on a real view: press, drag, release, double click
// and the right button in every mode, driven by synthetic mouse events;
// each case checks the outline, the selection, the active node, the current
// element and the messages with their undo kinds.
#include <QApplication>
#include <QMouseEvent>
#include <cmath>
#include <string>
#include <vector>

#include "app/transformpanel.h"
#include "glyphwindow/tools/edittool.h"
#include "glyphwindow/tools/handtool.h"
#include "glyphwindow/tools/linetool.h"
#include "model/contour.h"
#include "model/dragstate.h"
#include "model/guides.h"
#include "outline/curveconv.h"
#include "platform/messages.h"
#include "tests/glyphwindow/view_fixture.h"

namespace {

using viewtest::Msg;

class EditMouse : public viewtest::ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    EditMode = 0;
    g_options->EditUndoSelection = 0;
    g_options->EditEditSelection = 0;
    g_options->EditShowSelection = 0;
    g_options->EditShowCross = 1;
    // Glyph (0, 0) at view (20, 380), half a pixel per unit, y up.
    *view_->map = SCREENMAP{20, 380, 0.5, -0.5};
    view_->view.flags |= VIEWXFORM::kShowNodes;
    view_->snapFlags = 0;
    edit_ = view_->PushTool(std::make_unique<EDITTOOL>(view_, nullptr));
    Clear();
  }
  void TearDown() override {
    input_.held.clear();
    ViewFixture::TearDown();
    EditMode = 0;
  }

 public:
  GLYPH* G() { return view_->glyph; }

 protected:
  void Unused() {}
  // The view point of a glyph point.
  static QPoint S(int x, int y) { return QPoint(20 + x / 2, 380 - y / 2); }
  // A glyph of its own for the test: the square glyph's outline replaced.
  void Outline(const std::vector<std::vector<std::pair<uint16, std::vector<SPOINT>>>>& contours) {
    GLYPH* g = G();
    g->Clear();
    g->Init(g->masters);
    for (const auto& c : contours)
      for (const auto& n : c) fonttest::AddNode(g, n.first, n.second);
    g->ResetActiveNode();
  }
  void Send(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPoint p,
            Qt::KeyboardModifiers mods) {
    input_.pointer = view_->mapToGlobal(p);
    QMouseEvent e(type, QPointF(p), QPointF(view_->mapToGlobal(p)), button, buttons, mods);
    QApplication::sendEvent(view_, &e);
  }
  void Press(QPoint p, Qt::KeyboardModifiers mods = {}, Qt::MouseButton b = Qt::LeftButton) {
    Send(QEvent::MouseButtonPress, b, b, p, mods);
  }
  void Move(QPoint p, Qt::KeyboardModifiers mods = {}) {
    Send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, p, mods);
  }
  void Release(QPoint p, Qt::KeyboardModifiers mods = {}, Qt::MouseButton b = Qt::LeftButton) {
    Send(QEvent::MouseButtonRelease, b, Qt::NoButton, p, mods);
  }
  void Click(QPoint p, Qt::KeyboardModifiers mods = {}) {
    Press(p, mods);
    Release(p, mods);
  }
  void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = {}) {
    Press(from, mods);
    const QPoint mid = (from + to) / 2;
    Move(mid, mods);
    Move(to, mods);
    Release(to, mods);
  }
  void DoubleClick(QPoint p, Qt::KeyboardModifiers mods = {}) {
    Press(p, mods);
    Release(p, mods);
    Send(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, p, mods);
    Release(p, mods);
  }
  void Alt(bool down) {
    if (down) input_.held.insert(VK_MENU);
    else input_.held.erase(VK_MENU);
  }
  // The undo kinds of the UM_GLYPHCHANGING messages sent.
  std::vector<int> Undo() {
    std::vector<int> out;
    for (const Msg& m : main_->Of(UM_GLYPHCHANGING)) out.push_back(int(m.l));
    return out;
  }
  int Changed() { return int(main_->Of(UM_GLYPHCHANGED).size()); }
  std::vector<std::pair<int, intptr_t>> Properties() {
    std::vector<std::pair<int, intptr_t>> out;
    for (const Msg& m : frame_->Of(UM_PROPERTIES)) out.push_back({int(m.w), m.l});
    return out;
  }
  SPOINT P(int i, int j = 0, int m = 0) { return G()->GetNode(i)->Point(j, m, G()->masters); }
  std::vector<int> Selected() {
    std::vector<int> out;
    for (int i = 0; i < G()->count; i++)
      if (G()->GetNode(i)->header & nSELECTED) out.push_back(i);
    return out;
  }
  int Contours() { return G()->GetContoursNumber(); }
  void Square() {
    Outline({{{nMOVE, {{100, 100}}}, {nLINE, {{600, 100}}}, {nLINE, {{600, 700}}}, {nLINE, {{100, 700}}}}});
  }
  EDITTOOL* edit_ = nullptr;
};

using P2 = std::vector<SPOINT>;

TEST_F(EditMouse, AClickChangesOnlyTheSelectionAndRecordsUndoOnlyWhenAsked) {
  for (int undo : {0, 1}) {
    SCOPED_TRACE(undo ? "EditUndoSelection on" : "off");
    Square();
    g_options->EditUndoSelection = undo;
    G()->GetNode(2)->header |= nSELECTED;
    Clear();
    // Shift + click on node 0 adds it to the selection without a move.
    Click(S(100, 100), Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (std::vector<int>{0, 2}));
    EXPECT_EQ(Undo(), undo ? std::vector<int>{UNDOKIND_OUTLINE} : std::vector<int>{});
    EXPECT_EQ(P(0).x, 100);
    EXPECT_EQ(P(0).y, 100);
    // A click with a one-pixel wobble on an unselected node: the
    // selection goes, nothing moves.
    Clear();
    Press(S(600, 100));
    Move(S(600, 100) + QPoint(1, 1));
    Release(S(600, 100) + QPoint(1, 1));
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(P(1).x, 600);
    EXPECT_EQ(Undo(), undo ? std::vector<int>{UNDOKIND_OUTLINE} : std::vector<int>{});
    EXPECT_EQ(G()->activeItemKind, GLYPH::kActiveKeyNode);
    EXPECT_EQ(G()->activeItem, 1);
  }
}

TEST_F(EditMouse, DraggingANodeRecordsOneStepOfKindOne) {
  Square();
  Drag(S(600, 100), S(640, 160));
  EXPECT_EQ(Undo(), std::vector<int>{1});
  EXPECT_EQ(P(1).x, 640);
  EXPECT_EQ(P(1).y, 160);
  EXPECT_EQ(G()->activeItemKind, GLYPH::kActiveKeyNode);
  EXPECT_EQ(G()->activeItem, 1);
  EXPECT_GE(main_->Of(UM_NODESELECTED).size(), 1u);
  EXPECT_GE(Changed(), 1);
  EXPECT_EQ(G()->drag, nullptr);
  EXPECT_EQ(G()->workOutline, nullptr);
  EXPECT_EQ(edit_->ownsRightButton, 0);
}

TEST_F(EditMouse, DraggingTheSelectionMovesItAndReportsTheOffset) {
  Square();
  G()->GetNode(1)->header |= nSELECTED;
  G()->GetNode(2)->header |= nSELECTED;
  // Grab the selected segment between them.
  Drag(S(600, 400), S(700, 400));
  EXPECT_EQ(Undo(), std::vector<int>{1});
  EXPECT_EQ(P(1).x, 700);
  EXPECT_EQ(P(2).x, 700);
  EXPECT_EQ(P(0).x, 100);
  bool offset = false;
  for (const Msg& m : main_->Of(UM_COMMAND))
    if (m.w == CMD_TRANSFORMPARAMS && m.l) offset = static_cast<const double*>(reinterpret_cast<void*>(m.l)) != nullptr;
  EXPECT_TRUE(offset);
}

TEST_F(EditMouse, ADroppedNodeJoinsTheNodeItLandsOnExceptWithAltOrCtrl) {
  struct Case {
    const char* name;
    Qt::KeyboardModifiers mods;
    bool alt;
    int contours;
  } cases[] = {{"plain", {}, false, 1}, {"alt", {}, true, 2}, {"ctrl", Qt::ControlModifier, false, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Two open paths whose ends lie apart.
    Outline({{{nMOVE | nOPEN, {{100, 100}}}, {nLINE, {{300, 100}}}},
             {{nMOVE | nOPEN, {{400, 300}}}, {nLINE, {{600, 300}}}}});
    Clear();
    Alt(c.alt);
    Drag(S(300, 100), S(400, 300), c.mods);
    Alt(false);
    EXPECT_EQ(Contours(), c.contours);
    if (c.contours == 1) {
      EXPECT_EQ(G()->count, 3);
      EXPECT_TRUE(G()->GetNode(0)->header & nOPEN);
    }
  }
}

TEST_F(EditMouse, TheLastNodeOfAClosedContourOnItsStartGrabsTheStart) {
  Outline({{{nMOVE, {{100, 100}}}, {nLINE, {{600, 100}}}, {nLINE, {{600, 700}}}, {nLINE, {{100, 100}}}}});
  Press(S(100, 100));
  ASSERT_NE(G()->drag, nullptr);
  EXPECT_EQ(G()->drag->nodeIndex, 0);
  Release(S(100, 100));
}

TEST_F(EditMouse, ASelectedHandleWinsOverAnUnselectedNodeBeneathIt) {
  // Node 2's second control point lies on node 3.
  Outline({{{nMOVE, {{100, 100}}}, {nLINE, {{600, 100}}},
            {nCURVE, {{600, 700}, {600, 300}, {100, 700}}}, {nLINE, {{100, 700}}}}});
  view_->view.flags |= VIEWXFORM::kShowControls;
  G()->GetNode(1)->header |= nSELECTED;
  G()->GetNode(2)->header |= nSELECTED;
  Press(S(100, 700));
  ASSERT_NE(G()->drag, nullptr);
  EXPECT_EQ(G()->drag->nodeIndex, 2);
  EXPECT_EQ(G()->drag->point, 2);
  Release(S(100, 700));
}

TEST_F(EditMouse, CtrlClickShowsPropertiesAndChangesNothing) {
  Square();
  Click(S(600, 100), Qt::ControlModifier);
  ASSERT_FALSE(Properties().empty());
  EXPECT_EQ(Properties().back(), (std::pair<int, intptr_t>{1, 1}));
  EXPECT_TRUE(Undo().empty());
  // On a selected segment: the selection's page.
  G()->GetNode(1)->header |= nSELECTED;
  G()->GetNode(2)->header |= nSELECTED;
  Clear();
  Click(S(600, 400), Qt::ControlModifier);
  ASSERT_FALSE(Properties().empty());
  EXPECT_EQ(Properties().back(), (std::pair<int, intptr_t>{11, 2}));
  EXPECT_TRUE(Undo().empty());
  EXPECT_EQ(P(1).x, 600);
}

TEST_F(EditMouse, AddModesInsertOnASegmentWithTheirConnection) {
  struct Case {
    int mode;
    uint16 type;  // of the new node
    bool smooth;
  } cases[] = {{EDITMODE_CORNER, nLINE, false}, {EDITMODE_CURVE, nCURVE, true}, {EDITMODE_TANGENT, nCURVE, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // A curve from (600, 100) to (600, 700).
    Outline({{{nMOVE, {{100, 100}}}, {nLINE, {{600, 100}}},
              {nCURVE, {{600, 700}, {800, 300}, {800, 500}}}, {nLINE, {{100, 700}}}}});
    EditMode = c.mode;
    Clear();
    // The curve's middle: (750, 400).
    Click(S(750, 400));
    ASSERT_EQ(G()->count, 5);
    EXPECT_EQ(G()->GetNode(2)->Type(), c.type);
    EXPECT_EQ((G()->GetNode(2)->header & 0x7000) == nSMOOTH, c.smooth);
    EXPECT_EQ(G()->activeNode, 2);
    EXPECT_EQ(Undo(), std::vector<int>{UNDOKIND_OUTLINE});
  }
  // Near a segment's end (t = 0.05) the press grabs the segment instead.
  Square();
  EditMode = EDITMODE_CORNER;
  Clear();
  Press(S(600, 130));
  EXPECT_EQ(G()->count, 4);
  ASSERT_NE(G()->drag, nullptr);
  EXPECT_GE(G()->drag->segmentKind, 0);
  Release(S(600, 130));
}

TEST_F(EditMouse, AddAtTheEndContinuesTheOpenContourOrStartsOne) {
  // An open path, its first node active: it is reversed, then continued.
  Outline({{{nMOVE | nOPEN, {{100, 100}}}, {nLINE, {{300, 100}}}}});
  EditMode = EDITMODE_CORNER;
  G()->SetActiveNode(&view_->view, 0, 0, true);
  Clear();
  Drag(S(100, 400), S(100, 500));
  ASSERT_EQ(G()->count, 3);
  EXPECT_EQ(Contours(), 1);
  EXPECT_EQ(P(0).x, 300);  // reversed
  EXPECT_EQ(P(2).x, 100);
  EXPECT_EQ(P(2).y, 500);  // the drag moved the new node
  EXPECT_EQ(G()->GetNode(2)->Type(), nLINE);
  EXPECT_EQ(Undo(), std::vector<int>{UNDOKIND_OUTLINE});  // the press's snapshot serves the drag
  // Without an active end: a new contour.
  G()->ResetActiveNode();
  Clear();
  Click(S(700, 700));
  EXPECT_EQ(Contours(), 2);
  EXPECT_EQ(G()->GetNode(G()->count - 1)->header & 0x80FF, nMOVE | nOPEN);
  EXPECT_EQ(Undo(), std::vector<int>{UNDOKIND_OUTLINE});
}

TEST_F(EditMouse, AddCurveAtTheEndContinuesThePreviousDirection) {
  Outline({{{nMOVE | nOPEN, {{100, 100}}}, {nLINE, {{300, 100}}}}});
  EditMode = EDITMODE_CURVE;
  G()->SetActiveNode(&view_->view, 1, 0, true);
  Click(S(500, 300));
  ASSERT_EQ(G()->count, 3);
  ASSERT_EQ(G()->GetNode(2)->Type(), nCURVE);
  // The first control point leaves (300, 100) along the line's direction,
  // so the previous node passes the collinearity test and turns smooth.
  const SPOINT c1 = P(2, 1);
  EXPECT_EQ(c1.y, 100);
  EXPECT_GT(c1.x, 300);
  EXPECT_EQ(G()->GetNode(1)->header & 0x7000, nSMOOTH);
  EXPECT_EQ(G()->GetNode(2)->header & 0x7000, nSMOOTH);
  // In Add Corner mode the previous node keeps a corner.
  Outline({{{nMOVE | nOPEN, {{100, 100}}}, {nLINE, {{300, 100}}}}});
  EditMode = EDITMODE_CORNER;
  G()->SetActiveNode(&view_->view, 1, 0, true);
  Click(S(500, 300));
  EXPECT_EQ(G()->GetNode(1)->header & 0x7000, 0);
}

TEST_F(EditMouse, ARightPressWhileDraggingANewNodeRemovesIt) {
  Outline({{{nMOVE | nOPEN, {{100, 100}}}, {nLINE, {{300, 100}}}}});
  EditMode = EDITMODE_CORNER;
  G()->SetActiveNode(&view_->view, 1, 0, true);
  Press(S(500, 500));
  Move(S(520, 520));
  ASSERT_EQ(G()->count, 3);
  Send(QEvent::MouseButtonPress, Qt::RightButton, Qt::LeftButton | Qt::RightButton, S(520, 520), {});
  EXPECT_EQ(G()->count, 2);
  EXPECT_EQ(Undo(), std::vector<int>{UNDOKIND_OUTLINE});  // no second step
  EXPECT_EQ(edit_->ownsRightButton, 0);
  Release(S(520, 520));
  EXPECT_EQ(G()->count, 2);
}

TEST_F(EditMouse, DrawingModePressesAddCurvesAndThePressOnTheFirstNodeCloses) {
  Outline({});
  EditMode = EDITMODE_DRAWING;
  // First press: a move node.
  Click(S(100, 100));
  ASSERT_EQ(G()->count, 1);
  EXPECT_EQ(Undo(), std::vector<int>{UNDOKIND_OUTLINE});
  // A click without a drag: the curve left straight becomes a line.
  Clear();
  Click(S(500, 100));
  ASSERT_EQ(G()->count, 2);
  EXPECT_EQ(G()->GetNode(1)->Type(), nLINE);
  EXPECT_EQ(Undo(), std::vector<int>{UNDOKIND_OUTLINE});
  // A press with a drag: a curve whose incoming handle mirrors the pointer
  // about the new node; one step.
  Clear();
  Drag(S(500, 600), S(600, 700));
  ASSERT_EQ(G()->count, 3);
  EXPECT_EQ(G()->GetNode(2)->Type(), nCURVE);
  EXPECT_EQ(P(2, 2).x, 400);
  EXPECT_EQ(P(2, 2).y, 500);
  EXPECT_EQ(Undo(), std::vector<int>{UNDOKIND_OUTLINE});
  EXPECT_EQ(edit_->drawHandle.x, 100);
  EXPECT_EQ(edit_->drawHandle.y, 100);
  // The press on the first node closes the contour by its straight closing
  // segment: one step and the change announced.
  Clear();
  Click(S(100, 100));
  EXPECT_EQ(G()->count, 3);
  EXPECT_FALSE(G()->GetNode(0)->header & nOPEN);
  EXPECT_EQ(Undo(), std::vector<int>{UNDOKIND_OUTLINE});
  EXPECT_GE(Changed(), 1);
}

TEST_F(EditMouse, DrawingModeShiftConstrainsAndCtrlMovesTheNewNode) {
  Outline({{{nMOVE | nOPEN, {{100, 100}}}}});
  EditMode = EDITMODE_DRAWING;
  G()->SetActiveNode(&view_->view, 0, 0, true);
  // Shift: the handle snaps to 45 degrees.
  Press(S(400, 100), Qt::ShiftModifier);
  Move(S(500, 190), Qt::ShiftModifier);
  Move(S(600, 210), Qt::ShiftModifier);
  Release(S(600, 210), Qt::ShiftModifier);
  EXPECT_EQ(edit_->drawHandle.x, edit_->drawHandle.y);
  // Ctrl: the new node follows the pointer.
  Press(S(400, 500), Qt::ControlModifier);
  Move(S(420, 520), Qt::ControlModifier);
  Move(S(440, 540), Qt::ControlModifier);
  Release(S(440, 540), Qt::ControlModifier);
  EXPECT_EQ(P(G()->count - 1).x, 440);
  EXPECT_EQ(P(G()->count - 1).y, 540);
  // Alt: the pulled handle no longer mirrors the new node's incoming one.
  Outline({{{nMOVE | nOPEN, {{100, 100}}}}});
  G()->SetActiveNode(&view_->view, 0, 0, true);
  edit_->drawHandle = SPOINT();
  Press(S(400, 100));
  Move(S(450, 150));
  Move(S(500, 200));
  ASSERT_EQ(G()->GetNode(1)->Type(), nCURVE);
  EXPECT_EQ(P(1, 2).x, 300);
  EXPECT_EQ(P(1, 2).y, 0);
  EXPECT_TRUE(G()->GetNode(1)->header & nSMOOTH);
  Alt(true);
  Move(S(500, 300));
  EXPECT_FALSE(G()->GetNode(1)->header & nSMOOTH);
  EXPECT_EQ(P(1, 2).x, 300);
  EXPECT_EQ(P(1, 2).y, 0);
  EXPECT_EQ(edit_->drawHandle.x, 100);
  EXPECT_EQ(edit_->drawHandle.y, 200);
  Release(S(500, 300));
  Alt(false);
}

TEST_F(EditMouse, KnifeGestures) {
  // No hit: a rubber line whose result cuts the square in two.
  Square();
  EditMode = EDITMODE_KNIFE;
  Press(S(350, 50));
  ASSERT_NE(dynamic_cast<LINETOOL*>(view_->currentTool), nullptr);
  Move(S(350, 400));
  Move(S(350, 760));
  Release(S(350, 760));
  EXPECT_EQ(view_->currentTool, edit_);
  EXPECT_EQ(Contours(), 2);
  EXPECT_EQ(Undo(), std::vector<int>{1});
  // Alt on a segment deletes it: the closed contour opens.
  Square();
  Clear();
  Alt(true);
  Click(S(600, 400));
  Alt(false);
  EXPECT_TRUE(G()->GetNode(0)->header & nOPEN);
  EXPECT_EQ(Undo(), std::vector<int>{UNDOKIND_OUTLINE});
  // A press on a segment inserts a node; with Ctrl it also breaks there.
  Square();
  Clear();
  Click(S(600, 400));
  EXPECT_EQ(G()->count, 5);
  EXPECT_FALSE(G()->GetNode(0)->header & nOPEN);
  EXPECT_EQ(Undo(), std::vector<int>{UNDOKIND_OUTLINE});
  Square();
  Click(S(600, 400), Qt::ControlModifier);
  EXPECT_TRUE(G()->GetNode(0)->header & nOPEN);
  // A press on a node breaks the contour there; with Alt the node becomes
  // the start.
  Square();
  Clear();
  Click(S(600, 700));
  EXPECT_TRUE(G()->GetNode(0)->header & nOPEN);
  EXPECT_EQ(P(0).x, 600);
  EXPECT_EQ(P(0).y, 700);
  Square();
  Alt(true);
  Click(S(600, 700));
  Alt(false);
  EXPECT_FALSE(G()->GetNode(0)->header & nOPEN);
  EXPECT_EQ(P(0).x, 600);
  EXPECT_EQ(P(0).y, 700);
}

TEST_F(EditMouse, AnAltClickConvertsTheSegment) {
  struct Case {
    const char* name;
    bool shift;
    std::vector<std::pair<uint16, P2>> outline;
    QPoint at;
    std::function<void(EditMouse*)> check;
  };
  std::vector<Case> cases = {
      {"curve to splines",
       false,
       {{nMOVE, {{100, 100}}},
        {nLINE, {{600, 100}}},
        {nCURVE, {{600, 700}, {800, 300}, {800, 500}}},
        {nLINE, {{100, 700}}}},
       S(750, 400),
       [](EditMouse* t) { EXPECT_TRUE(HasOffCurveNodes(t->G())); }},
      {"splines to curves",
       false,
       {{nMOVE, {{100, 100}}},
        {nLINE, {{600, 100}}},
        {nOFF, {{800, 400}}},
        {nLINE, {{600, 700}}},
        {nLINE, {{100, 700}}}},
       S(800, 400),
       [](EditMouse* t) {
         EXPECT_FALSE(HasOffCurveNodes(t->G()));
         EXPECT_TRUE(HasCurveNodes(t->G()));
       }},
      {"normalise",
       true,
       {{nMOVE, {{100, 100}}},
        {nLINE, {{600, 100}}},
        {nCURVE, {{600, 700}, {800, 300}, {800, 500}}},
        {nLINE, {{100, 700}}}},
       S(750, 400),
       [](EditMouse* t) { EXPECT_FALSE(HasOffCurveNodes(t->G())); }},
  };
  view_->view.flags |= VIEWXFORM::kShowControls;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outline({c.outline});
    Clear();
    Alt(true);
    Click(c.at, c.shift ? Qt::ShiftModifier : Qt::NoModifier);
    Alt(false);
    EXPECT_EQ(Undo(), std::vector<int>{UNDOKIND_CONVERSION});
    c.check(this);
  }
}

TEST_F(EditMouse, ScaleRotateSlantSendTheirPanelPageAndAmounts) {
  struct Case {
    int mode;
    int page;
  } cases[] = {{EDITMODE_SCALE, TRANSFORMATION::kScale},
               {EDITMODE_ROTATE, TRANSFORMATION::kRotate},
               {EDITMODE_SLANT, TRANSFORMATION::kSlant}};
  // The amounts the Transformation panel gets with 2023, as sent.
  std::vector<std::pair<double, double>> amounts;
  main_->hook = [&](uint32_t id, WParam w, LParam l) {
    if (id == UM_COMMAND && w == CMD_TRANSFORMPARAMS && l) {
      const double* d = reinterpret_cast<const double*>(l);
      amounts.push_back({d[0], d[1]});
    }
  };
  const int upm = view_->UnitsPerEm();
  const double third = double(int(upm * (1.0 / 3.0)));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Square();
    EditMode = c.mode;
    Clear();
    amounts.clear();
    // Scale and Slant 250 units right of the press at node 0, Rotate 250 up.
    const QPoint to = c.mode == EDITMODE_ROTATE ? S(100, 350) : S(350, 100);
    Drag(S(100, 100), to);
    bool page = false;
    for (const Msg& m : main_->Of(UM_COMMAND))
      if (m.w == CMD_TRANSFORMSELECT && m.l == c.page) page = true;
    EXPECT_TRUE(page);
    ASSERT_FALSE(amounts.empty());
    const auto last = amounts.back();
    if (c.mode == EDITMODE_SCALE) {
      EXPECT_DOUBLE_EQ(last.first, 2.0);
      EXPECT_DOUBLE_EQ(last.second, 1.0);
      EXPECT_EQ(P(1).x, 1100);
      EXPECT_EQ(P(2).y, 700);
    } else if (c.mode == EDITMODE_ROTATE) {
      // A quarter turn left; the panel shows minus the pointer's angle.
      EXPECT_NEAR(last.first, -90.0, 1e-9);
      EXPECT_EQ(last.second, 0.0);
      EXPECT_EQ(P(1).x, 100);
      EXPECT_EQ(P(1).y, 600);
    } else {
      EXPECT_NEAR(last.first, std::asin(250.0 / third) * 57.29577951308232, 1e-9);
      EXPECT_EQ(last.second, 0.0);
    }
    EXPECT_EQ(Undo(), std::vector<int>{1});
  }
  main_->hook = nullptr;
  // Scale with Shift and Ctrl: whole multiples of 100 %.
  Square();
  EditMode = EDITMODE_SCALE;
  Press(S(100, 100));
  Move(S(300, 100), Qt::ShiftModifier | Qt::ControlModifier);
  Move(S(420, 100), Qt::ShiftModifier | Qt::ControlModifier);
  Release(S(420, 100), Qt::ShiftModifier | Qt::ControlModifier);
  // 320 units right rounds to 250: factor 2 around (100, 100).
  EXPECT_EQ(P(1).x, 1100);
  EXPECT_EQ(P(1).y, 100);
}

TEST_F(EditMouse, ContourPicks) {
  // An outer square with a hole.
  Outline({{{nMOVE, {{100, 100}}}, {nLINE, {{700, 100}}}, {nLINE, {{700, 700}}}, {nLINE, {{100, 700}}}},
           {{nMOVE, {{300, 300}}}, {nLINE, {{300, 500}}}, {nLINE, {{500, 500}}}, {nLINE, {{500, 300}}}}});
  EditMode = EDITMODE_MAGICWAND;
  Click(S(400, 400));
  EXPECT_EQ(Selected(), (std::vector<int>{4, 5, 6, 7}));
  // Magic Wand outside every contour: the rectangle selection starts.
  Press(S(760, 760));
  EXPECT_NE(dynamic_cast<BOXTOOL*>(view_->currentTool), nullptr);
  Release(S(760, 760));
  EXPECT_EQ(view_->currentTool, edit_);
  // A Ctrl press in Scale mode inside a contour toggles its selection.
  G()->UnselectAll();
  EditMode = EDITMODE_SCALE;
  Click(S(200, 200), Qt::ControlModifier);
  EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(EditMouse, DoubleClicks) {
  // Three selected nodes: the transform-selection message.
  Square();
  for (int i : {0, 1, 2}) G()->GetNode(i)->header |= nSELECTED;
  DoubleClick(S(600, 100));
  EXPECT_EQ(frame_->Of(UM_TRANSFORMSELECTION).size(), 1u);
  // On an on-curve node between curves: the connection toggles (kind 4).
  Outline({{{nMOVE, {{100, 100}}}, {nCURVE, {{600, 100}, {300, 0}, {500, 0}}},
            {nCURVE, {{600, 700}, {700, 300}, {700, 500}}}, {nLINE, {{100, 700}}}}});
  Clear();
  const uint16 before = G()->GetNode(1)->header & 0x7000;
  DoubleClick(S(600, 100));
  EXPECT_NE(G()->GetNode(1)->header & 0x7000, before);
  ASSERT_FALSE(Undo().empty());
  EXPECT_EQ(Undo().back(), 4);
  // On a segment: its contour is selected.
  Square();
  DoubleClick(S(600, 400));
  EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(EditMouse, DoubleClickAwayFromTheOutlineShowsTheMasterUnderThePointer) {
  GLYPH* two = fonttest::MakeGlyph("AB", {}, 2);
  fonttest::AddNode(two, nMOVE, {SPOINT(100, 100), SPOINT(100, 100)});
  fonttest::AddNode(two, nLINE, {SPOINT(300, 100), SPOINT(300, 500)});
  fonttest::AddNode(two, nLINE, {SPOINT(300, 300), SPOINT(300, 700)});
  const int index = fonttest::Put(*font_, two);
  ShowGlyph(index);
  view_->view.master = 0;
  view_->view.masterMask = 3;
  view_->view.flags |= VIEWXFORM::kShowNodes;
  Clear();
  // Master 1's segment from (300, 500) to (300, 700) is far from master 0's.
  DoubleClick(S(300, 600));
  bool asked = false;
  for (const Msg& m : frame_->Of(UM_TOOLREQUEST))
    if (m.w == FRAMEREQUEST_MASTER && m.l == 1) asked = true;
  EXPECT_TRUE(asked);
}

TEST_F(EditMouse, ShiftAltRightClicksAddNamedAnchors) {
  for (bool ctrl : {false, true}) {
    SCOPED_TRACE(ctrl ? "ctrl" : "plain");
    Square();
    G()->anchors.reset();
    input_.held.insert(VK_SHIFT);
    Alt(true);
    const Qt::KeyboardModifiers mods = Qt::ShiftModifier | (ctrl ? Qt::ControlModifier : Qt::NoModifier);
    for (int i = 0; i < 5; i++) {
      Send(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, S(200 + 50 * i, 300), mods);
      Send(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, S(200 + 50 * i, 300), mods);
    }
    Alt(false);
    input_.held.erase(VK_SHIFT);
    ASSERT_NE(G()->anchors, nullptr);
    ASSERT_EQ(G()->anchors->AnchorCount(), 5);
    std::vector<std::string> names;
    for (int i = 0; i < 5; i++) names.push_back(G()->anchors->anchors[i].name);
    if (ctrl)
      EXPECT_EQ(names, (std::vector<std::string>{"_top", "_bottom", "left", "right", "anchor4"}));
    else
      EXPECT_EQ(names, (std::vector<std::string>{"top", "bottom", "left", "right", "anchor4"}));
    EXPECT_EQ(G()->anchors->anchors[0].x.value, 200);
    EXPECT_TRUE(view_->view.flags & VIEWXFORM::kShowAnchors);
  }
}

TEST_F(EditMouse, ABlendViewGrabsNothing) {
  Square();
  view_->view.master = -1;
  WEIGHTVECTOR wv;
  view_->view.weights = &view_->weights;
  Clear();
  Drag(S(600, 100), S(700, 200));
  EXPECT_EQ(P(1).x, 600);
  EXPECT_TRUE(Undo().empty());
  EXPECT_EQ(edit_->ownsRightButton, 0);
  // Nor does the knife's line cut there.
  EditMode = EDITMODE_KNIFE;
  Drag(S(350, 50), S(350, 760));
  EXPECT_EQ(G()->count, 4);
  EXPECT_TRUE(Undo().empty());
  EXPECT_EQ(view_->currentTool, edit_);
}

TEST_F(EditMouse, FontLinesDraggedFromTheViewSetTheFontValueWithoutAGlyphStep) {
  // To the right of the square, away from the outline.
  struct Case {
    const char* name;
    uint32 layer;
    int from, to;  // glyph y
    std::function<int(FONT*)> value;
  } cases[] = {
      // The upper edge of the zone (500, 520) dragged below its lower edge:
      // the pair stays ordered.
      {"zone edge", VIEWXFORM::kShowZones, 520, 480,
       [](FONT* f) { return f->masterSet.masters[0].blue_values[0] * 1000 + f->masterSet.masters[0].blue_values[1]; }},
      {"ascender", VIEWXFORM::kShowVerticalMetrics, 740, 660,
       [](FONT* f) { return f->masterSet.masters[0].ascender; }},
      {"reference line", VIEWXFORM::kShowVerticalMetrics, 300, 340,
       [](FONT* f) { return f->measureDistance; }},
  };
  const int expected[] = {480 * 1000 + 500, 660, 340};
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    Square();
    font_->info.blue_values_num = 2;
    font_->masterSet.masters[0].blue_values[0] = 500;
    font_->masterSet.masters[0].blue_values[1] = 520;
    MASTER_INFO& mi = font_->masterSet.masters[0];
    mi.x_height = 450;
    mi.cap_height = 650;
    mi.ascender = 740;
    mi.descender = -200;
    font_->measureDistance = 300;
    font_->modified = 0;
    view_->view.flags &= ~(VIEWXFORM::kShowZones | VIEWXFORM::kShowVerticalMetrics);
    view_->view.flags |= c.layer;
    // Zones and font lines are locked until the user unlocks them.
    view_->lockFlags &= uint16(~(kLockZones | kLockVerticalMetrics));
    Clear();
    Press(S(700, c.from));
    ASSERT_NE(dynamic_cast<HLINETOOL*>(view_->currentTool), nullptr);
    Move(S(700, (c.from + c.to) / 2));
    Move(S(700, c.to));
    Release(S(700, c.to));
    EXPECT_EQ(view_->currentTool, edit_);
    EXPECT_EQ(c.value(font_.get()), expected[i]);
    // A font value: the font is modified, the glyph keeps no snapshot.
    EXPECT_EQ(font_->modified, 1);
    EXPECT_TRUE(Undo().empty());
    EXPECT_GE(Changed(), 1);
  }
  // With Ctrl the line is not taken.
  view_->view.flags |= VIEWXFORM::kShowVerticalMetrics;
  font_->measureDistance = 300;
  Press(S(700, 300), Qt::ControlModifier);
  EXPECT_EQ(view_->currentTool, edit_);
  Release(S(700, 300), Qt::ControlModifier);
  view_->view.flags &= ~(VIEWXFORM::kShowZones | VIEWXFORM::kShowVerticalMetrics);
}

TEST_F(EditMouse, TheCursorShowsTheObjectsAPressWouldTakeUnlessLocked) {
  g_options->EditChangeCursor = 1;
  Square();
  font_->info.blue_values_num = 2;
  font_->masterSet.masters[0].blue_values[0] = 500;
  font_->masterSet.masters[0].blue_values[1] = 520;
  MASTER_INFO& mi = font_->masterSet.masters[0];
  mi.x_height = 450;
  mi.cap_height = 650;
  mi.ascender = 740;
  mi.descender = -200;
  font_->measureDistance = 300;
  view_->view.flags |= VIEWXFORM::kShowZones | VIEWXFORM::kShowVerticalMetrics;
  const auto cursorAt = [this](QPoint p) { return edit_->SituationCursor(GPOINT{p.x(), p.y()}); };
  struct Case {
    const char* name;
    QPoint at;
    uint16 lock;
    int cursor;
  } cases[] = {
      {"zone edge", S(700, 520), 0, EDITTOOL::kSituationOverHorizontal},
      {"ascender", S(700, 740), 0, EDITTOOL::kSituationOverHorizontal},
      {"reference line", S(700, 300), 0, EDITTOOL::kSituationOverHorizontal},
      {"nothing", S(700, 600), 0, EDITTOOL::kSituationNone},
      {"locked zones", S(700, 520), kLockZones, EDITTOOL::kSituationNone},
      {"locked font lines", S(700, 300), kLockVerticalMetrics, EDITTOOL::kSituationNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view_->lockFlags = c.lock;
    EXPECT_EQ(cursorAt(c.at), c.cursor);
  }
  view_->view.flags &= ~(VIEWXFORM::kShowZones | VIEWXFORM::kShowVerticalMetrics);
  // A component ("O" shifted by 50, its edge at x = 150): only the
  // components' own lock hides it.
  GLYPH* b = Glyph(2);
  fonttest::AddComponent(b, 1, 50);
  ShowGlyph(2);
  view_->view.flags |= VIEWXFORM::kShowNodes;
  view_->lockFlags = kLockMetrics;
  EXPECT_EQ(cursorAt(S(150, 400)), EDITTOOL::kSituationOverComponent);
  view_->lockFlags = kLockComponents;
  EXPECT_EQ(cursorAt(S(150, 400)), EDITTOOL::kSituationNone);
  view_->lockFlags = 0;
  g_options->EditChangeCursor = 0;
}

TEST_F(EditMouse, EraseModeRemovesNodesUnderThePath) {
  Square();
  EditMode = EDITMODE_ERASE;
  g_options->EraseSize = 4;
  Drag(S(600, 100), S(600, 110));
  EXPECT_EQ(G()->count, 3);
  EXPECT_EQ(Undo(), std::vector<int>{UNDOKIND_ERASE});
}

}  // namespace

namespace {

TEST_F(EditMouse, DrawingModeCursorsFollowThePointer) {
  g_options->EditChangeCursor = 1;
  EditMode = EDITMODE_DRAWING;
  Outline({{{nMOVE | nOPEN, {{100, 100}}}, {nLINE, {{500, 100}}}, {nLINE, {{500, 500}}}}});
  const auto cursorAt = [this](QPoint p) { return edit_->SituationCursor(GPOINT{p.x(), p.y()}); };
  // Without an active node: an open contour's end continues it, its middle
  // node starts a new one.
  EXPECT_EQ(cursorAt(S(500, 500)), EDITTOOL::kSituationDrawContinue);
  EXPECT_EQ(cursorAt(S(500, 100)), EDITTOOL::kSituationDrawStart);
  G()->SetActiveNode(&view_->view, 2, 0, true);
  EXPECT_EQ(cursorAt(S(100, 100)), EDITTOOL::kSituationDrawClose);     // closes the contour
  EXPECT_EQ(cursorAt(S(500, 500)), EDITTOOL::kSituationDrawOnActive);  // the active node itself
  EXPECT_EQ(cursorAt(S(500, 100)),
            EDITTOOL::kSituationDrawOnContour);  // another node of the contour
  EXPECT_EQ(cursorAt(S(300, 100)), EDITTOOL::kSituationDrawOnSegment);  // its segment
  EXPECT_EQ(cursorAt(S(800, 800)), EDITTOOL::kSituationDraw);           // empty space
}

}  // namespace

namespace {

TEST_F(EditMouse, TheFocusCrossShowsDuringADragAndGoesWithTheRelease) {
  Square();
  view_->repaint();
  const QImage before = view_->grab().toImage();
  Press(S(600, 100));
  Move(S(640, 160));
  Move(S(660, 180));
  view_->repaint();
  const QImage during = view_->grab().toImage();
  during.save(QStringLiteral(KORVANE_BUILD_DIR) + "/test-pictures/edittool_drag_cross.png");
  // The cross runs through the dragged node across the whole view.
  const QPoint at = S(660, 180);
  const double k = double(during.width()) / view_->width();
  int marked = 0;
  for (int y = 5; y < view_->height() - 5; y += 7)
    if (during.pixel(int(at.x() * k), int(y * k)) != before.pixel(int(at.x() * k), int(y * k))) ++marked;
  EXPECT_GT(marked, 20);
  Release(S(660, 180));
  view_->repaint();
  const QImage after = view_->grab().toImage();
  after.save(QStringLiteral(KORVANE_BUILD_DIR) + "/test-pictures/edittool_drag_after.png");
  view_->Invalidate();
  view_->repaint();
  EXPECT_EQ(after, view_->grab().toImage());
}

}  // namespace

namespace {

TEST_F(EditMouse, ADragInATwoMasterGlyphMovesTheViewedMasterOnly) {
  GLYPH* two = fonttest::MakeGlyph("AB", {}, 2);
  fonttest::AddNode(two, nMOVE, {SPOINT(100, 100), SPOINT(120, 100)});
  fonttest::AddNode(two, nLINE, {SPOINT(600, 100), SPOINT(700, 100)});
  fonttest::AddNode(two, nOFF, {SPOINT(700, 400), SPOINT(800, 400)});
  fonttest::AddNode(two, nLINE, {SPOINT(600, 700), SPOINT(700, 700)});
  const int index = fonttest::Put(*font_, two);
  ShowGlyph(index);
  view_->view.flags |= VIEWXFORM::kShowNodes | VIEWXFORM::kShowControls;
  for (int master : {0, 1}) {
    SCOPED_TRACE(master);
    view_->view.master = master;
    Clear();
    const SPOINT other = P(3, 0, 1 - master), own = P(3, 0, master);
    Drag(S(own.x, own.y), S(own.x + 40, own.y + 40));
    EXPECT_EQ(P(3, 0, master).x, own.x + 40);
    EXPECT_EQ(P(3, 0, master).y, own.y + 40);
    EXPECT_EQ(P(3, 0, 1 - master).x, other.x);
    EXPECT_EQ(P(3, 0, 1 - master).y, other.y);
    EXPECT_EQ(Undo(), std::vector<int>{1});
  }
  // The quadratic control point drags too.
  view_->view.master = 0;
  Drag(S(700, 400), S(760, 400));
  EXPECT_EQ(P(2).x, 760);
  EXPECT_EQ(P(2, 0, 1).x, 800);
}

}  // namespace
