// The component tool in a glyph view: handles, proportional and centred
// scaling, the commands of its menu, the keys, and how it ends.
#include <QMenu>

#include <functional>
#include <memory>

#include "glyphwindow/editwnd.h"
#include "glyphwindow/tools/guidetool.h"
#include "glyphwindow/tools/objtoolutil.h"
#include "glyphwindow/tools/seactool.h"
#include "model/font.h"
#include "model/guides.h"
#include "platform/commandids.h"
#include "tests/glyphwindow/tools/objtool_fixture.h"
#include "ui/menuids.h"
#include "ui/msgdlg.h"

namespace {

// Puts the component tool on top of the edit tool in a glyph view and checks what drags, keys and
// commands do to the component records of the shown glyph. SetUp shows glyph 2 with one component
// of glyph 0; Start pushes a SEACTOOL for a record, and C reads that record back from the glyph.
// Input goes through the view or straight to the tool, while Undo and Changed tell what was
// reported on the way. Clear comes before an action whose reports are to be counted alone. Apply
// ends the tool, so that the next Start begins from the edit tool again.
class ComponentTool : public objtest::ObjectToolFixture {
 protected:
  void SetUp() override {
    ObjectToolFixture::SetUp();
    // A quarter pixel a unit: scaled frames stay in the view.
    *view_->map = SCREENMAP{50, 380, 0.25, -0.25};
    // The base's advance width, which the copy metrics check later expects to find in the
    // composite glyph.
    Glyph(0)->metrics[0].x = 600;
    ShowGlyph(2);
    AddComponent(0, SPOINT(0, 0), DPOINT(1.0, 1.0));
  }
  // Adds to the glyph being shown, so ShowGlyph has to come first. The list is created on first
  // use, and each master of that glyph gets the same shift and scale.
  void AddComponent(int glyph, SPOINT shift, DPOINT scale) {
    GLYPH* g = G();
    if (!g->components) g->components = std::make_unique<EXARRAY<SEACDATA>>(1);
    SEACDATA c;
    c.glyph = glyph;
    for (int m = 0; m < g->masters; ++m) {
      c.shift[m] = shift;
      c.scale[m] = scale;
    }
    g->components->Append(&c, 1);
  }
  // A reference into the live list, with no check: the list must exist and hold index i. Tests
  // call it afresh after each action, since a command may reorder or drop records.
  SEACDATA& C(int i = 0) { return G()->components->items[i]; }
  SEACTOOL* Start(int index = 0) {
    return dynamic_cast<SEACTOOL*>(objtool::Push(view_, std::make_unique<SEACTOOL>(view_, edit_, index, nullptr)));
  }
  // A glyph of its own with a closed box or a line.
  int AddBase(const char* name, std::vector<SPOINT> points, int masters = 1) {
    GLYPH* g = fonttest::MakeGlyph(name, {}, masters, 300);
    // The first point opens the contour and the rest are lines, alike in every master. No node
    // repeats the start point.
    for (size_t i = 0; i < points.size(); ++i)
      fonttest::AddNode(g, i == 0 ? nMOVE : nLINE, std::vector<SPOINT>(size_t(masters), points[i]));
    return fonttest::Put(*font_, g);
  }
};

TEST_F(ComponentTool, APressOnACornerAtTheShiftPointTakesTheShiftPoint) {
  const int base = AddBase("E", {SPOINT(0, 0), SPOINT(200, 0), SPOINT(200, 300), SPOINT(0, 300)});
  C() = SEACDATA();
  C().glyph = base;
  // The box's corner (0, 0) now lies at (40, 40), exactly on the shift point, so both handles
  // compete for the press. A drag by (40, 20) must give the shift (80, 60) with the scale still 1;
  // had the corner won, the scale would have changed.
  C().shift[0] = SPOINT(40, 40);
  ASSERT_TRUE(Start());
  Drag(S(40, 40), S(80, 60));
  EXPECT_EQ(C().shift[0].x, 80);
  EXPECT_EQ(C().shift[0].y, 60);
  EXPECT_EQ(C().scale[0].x, 1.0);
  EXPECT_EQ(C().scale[0].y, 1.0);
  EXPECT_EQ(Undo(), std::vector<int>{UNDOKIND_OBJECTTOOL});
  EXPECT_EQ(Changed(), 1);
}

TEST_F(ComponentTool, CornersScaleFreelyProportionallyOrAboutTheCentre) {
  // The expected shift keeps one point still: shift = fixed - scale * base. Free drags fix the
  // corner (100, 100): 100 - 100 * 1.2 = -20. Ctrl fixes the centre (350, 400): the width is 2 *
  // (700 - 350) = 700, the factor 1.4, and 350 - 350 * 1.4 = -140. Shift uses the larger of the
  // two factors for both axes: 748 / 500 = 1.496 against 900 / 600 = 1.5 gives 1.5.
  struct Case {
    const char* name;
    Qt::KeyboardModifiers mods;
    SPOINT to;
    double sx, sy;
    SPOINT shift;
  };
  // "A" spans (100, 100)-(600, 700); its top-right corner is dragged.
  const Case cases[] = {
      {"free", {}, SPOINT(700, 800), 600.0 / 500, 700.0 / 600, SPOINT(-20, -17)},
      {"Shift", Qt::ShiftModifier, SPOINT(848, 1000), 1.5, 1.5, SPOINT(-50, -50)},
      {"Ctrl", Qt::ControlModifier, SPOINT(700, 800), 700.0 / 500, 800.0 / 600, SPOINT(-140, -133)},
      {"Shift+Ctrl", Qt::ShiftModifier | Qt::ControlModifier, SPOINT(848, 1000), 2.0, 2.0,
       SPOINT(-350, -400)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh record for each case, or the scale left by the previous drag would multiply into
    // this one.
    C() = SEACDATA();
    C().glyph = 0;
    ASSERT_TRUE(Start());
    // The modifier is set both as a held key and in the mouse events, so the two sources agree
    // whichever of them the tool reads.
    Hold(VK_SHIFT, c.mods & Qt::ShiftModifier);
    Hold(VK_CONTROL, c.mods & Qt::ControlModifier);
    // One move: each move scales against the frame as it is.
    Press(S(600, 700), c.mods);
    Move(S(c.to.x, c.to.y), c.mods);
    Release(S(c.to.x, c.to.y), c.mods);
    Hold(VK_SHIFT, false);
    Hold(VK_CONTROL, false);
    EXPECT_NEAR(C().scale[0].x, c.sx, 1e-9);
    EXPECT_NEAR(C().scale[0].y, c.sy, 1e-9);
    EXPECT_EQ(C().shift[0].x, c.shift.x);
    EXPECT_EQ(C().shift[0].y, c.shift.y);
    view_->currentTool->Apply();
    ASSERT_TRUE(EditToolCurrent());
  }
}

TEST_F(ComponentTool, AFlatBaseGlyphTakesOneAsItsProportionalXFactor) {
  const int base = AddBase("I", {SPOINT(200, 0), SPOINT(200, 500)});
  struct Case {
    int toY;
    double k;
  };
  // With no width, x counts as factor 1 and the larger factor wins. Dragging the top from 500 to
  // 400 gives max(1, 0.8) = 1, so nothing shrinks; dragging it to 600 gives max(1, 1.2) = 1.2.
  const Case cases[] = {{400, 1.0}, {600, 1.2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toY);
    C() = SEACDATA();
    C().glyph = base;
    ASSERT_TRUE(Start());
    Hold(VK_SHIFT, true);
    Drag(S(200, 500), S(200, c.toY), Qt::ShiftModifier);
    Hold(VK_SHIFT, false);
    // The frame of a flat box has no width to scale.
    EXPECT_EQ(C().scale[0].x, 1.0);
    EXPECT_NEAR(C().scale[0].y, c.k, 1e-9);
    view_->currentTool->Apply();
  }
}

TEST_F(ComponentTool, OnlyTheViewedMastersShiftAndScaleChange) {
  // A triangle whose closing edge, once shifted by 10, runs from (110, 110) to (510, 510). The
  // drag starts on it at (310, 310), away from the corners, and so moves the component.
  const int base = AddBase("H2", {SPOINT(100, 100), SPOINT(500, 100), SPOINT(500, 500)}, 2);
  GLYPH* g = fonttest::MakeGlyph("C2", {}, 2, 600);
  ShowGlyph(fonttest::Put(*font_, g));
  AddComponent(base, SPOINT(10, 10), DPOINT(1.0, 1.0));
  view_->view.master = 1;
  SEACTOOL* t = Start();
  ASSERT_TRUE(t);
  Drag(S(310, 310), S(352, 248));
  EXPECT_EQ(C().shift[1].x, 52);
  EXPECT_EQ(C().shift[1].y, -52);
  EXPECT_EQ(C().shift[0].x, 10);
  EXPECT_EQ(C().shift[0].y, 10);
  // Read from the tool after the move, because the frame has travelled with the shift. The drag is
  // purely horizontal, hence the check on x alone.
  const QPoint corner = S(t->frame[2], t->frame[3]);
  Drag(corner, corner + QPoint(25, 0));
  EXPECT_NE(C().scale[1].x, 1.0);
  EXPECT_EQ(C().scale[0].x, 1.0);
}

TEST_F(ComponentTool, TheMenuCommandsEditTheRecordAndTheGlyph) {
  struct Case {
    int id;
    SPOINT shift;
    DPOINT scale;
    SPOINT shiftAfter;
    DPOINT scaleAfter;
  };
  // Mirroring keeps the frame in place: x runs from 100 to 600, so factor -1 needs the shift 100 +
  // 600 = 700, and in y 100 + 700 = 800. Going back to 100% holds the lower left corner: 10 + 2 *
  // 100 = 210 is also 110 + 100.
  const Case cases[] = {
      {ID_COMPONENT_H_MIRROR, SPOINT(0, 0), DPOINT(1, 1), SPOINT(700, 0), DPOINT(-1, 1)},
      {ID_COMPONENT_V_MIRROR, SPOINT(0, 0), DPOINT(1, 1), SPOINT(0, 800), DPOINT(1, -1)},
      {ID_COMPONENT_SCALE_100, SPOINT(10, 20), DPOINT(2, 2), SPOINT(110, 120), DPOINT(1, 1)},
      {ID_TOOL_100, SPOINT(10, 20), DPOINT(2, 2), SPOINT(110, 120), DPOINT(1, 1)},
      {ID_COMPONENT_RESET_SHIFT, SPOINT(10, 20), DPOINT(2, 2), SPOINT(0, 0), DPOINT(2, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    C().shift[0] = c.shift;
    C().scale[0] = c.scale;
    SEACTOOL* t = Start();
    ASSERT_TRUE(t);
    // Called after Start, so that the one undo step and the one change counted below belong to the
    // command.
    Clear();
    view_->currentTool->OnToolCommand(c.id, 0);
    EXPECT_EQ(C().shift[0].x, c.shiftAfter.x);
    EXPECT_EQ(C().shift[0].y, c.shiftAfter.y);
    EXPECT_EQ(C().scale[0].x, c.scaleAfter.x);
    EXPECT_EQ(C().scale[0].y, c.scaleAfter.y);
    EXPECT_EQ(Undo(), std::vector<int>{UNDOKIND_OBJECTTOOL});
    EXPECT_EQ(Changed(), 1);
    t->Apply();
  }
}

TEST_F(ComponentTool, MakeFirstCopyAnchorsAndCopyMetrics) {
  AddComponent(1, SPOINT(30, 0), DPOINT(1, 1));
  SEACTOOL* t = Start(1);
  ASSERT_TRUE(t);
  int enable = 0, check = 0;
  t->UpdateToolCommand(ID_COMPONENT_TO_FRONT, &enable, &check);
  EXPECT_EQ(enable, 1);
  t->OnToolCommand(ID_COMPONENT_TO_FRONT, 0);
  EXPECT_EQ(C(0).glyph, 1);
  EXPECT_EQ(C(1).glyph, 0);
  // The tool follows its component to the front of the list, and so the command is no longer
  // offered.
  EXPECT_EQ(t->index, 0);
  t->UpdateToolCommand(ID_COMPONENT_TO_FRONT, &enable, &check);
  EXPECT_EQ(enable, 0);
  t->Apply();

  // Copy anchors: the base's anchors replace the glyph's.
  Glyph(0)->anchors = std::make_unique<ANCHORDATA>();
  OTANCHOR a;
  ANCHORDATA::InitAnchor(&a);
  a.x.value = 350;
  a.y.value = 720;
  std::snprintf(a.name, sizeof a.name, "top");
  Glyph(0)->anchors->anchors.push_back(a);
  // After the reorder, record 1 is the component of glyph 0, the one that was just given the
  // anchor.
  C(1).shift[0] = SPOINT(30, 5);
  Clear();
  t = Start(1);
  ASSERT_TRUE(t);
  t->UpdateToolCommand(ID_COMPONENT_COPY_ANCHORS, &enable, &check);
  EXPECT_EQ(enable, 1);
  t->OnToolCommand(ID_COMPONENT_COPY_ANCHORS, 0);
  ASSERT_TRUE(G()->anchors);
  ASSERT_EQ(G()->anchors->AnchorCount(), 1);
  EXPECT_STREQ(G()->anchors->anchors[0].name, "top");
  // The anchor arrives with its own x: the component's shift of 30 is not added.
  EXPECT_EQ(G()->anchors->anchors[0].x.value, 350);

  // Copy metrics: the glyph moves by minus the component's shift in x and
  // takes the base's width.
  t->OnToolCommand(ID_COMPONENT_COPY_METRICS, 0);
  EXPECT_EQ(G()->metrics[0].x, 600);
  EXPECT_EQ(C(1).shift[0].x, 0);
  EXPECT_EQ(C(1).shift[0].y, 5);
  // The tool holds a record of its own besides the one in the glyph, and the two must agree after
  // the command.
  EXPECT_EQ(t->record.shift[0].x, 0);
  // Anchors and metrics have both been copied since Clear, yet there is a single step: one run of
  // the tool is undone as a whole.
  EXPECT_EQ(Undo(), std::vector<int>{UNDOKIND_OBJECTTOOL});
  t->Apply();
}

TEST_F(ComponentTool, DecomposeAndDeleteEndTheTool) {
  RelayChanges();
  struct Case {
    int id, components;
    int leftComponents;  // -1: no list
    int nodes;
  };
  const Case cases[] = {{ID_COMPONENT_DECOMPOSE, 1, -1, 4},
                        {ID_COMPONENT_DELETE, 1, -1, 0},
                        {ID_COMPONENT_DELETE, 2, 1, 0},
                        {ID_COMPONENT_DECOMPOSE, 2, 1, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " of " + std::to_string(c.components));
    GLYPH* g = G();
    // A decompose in an earlier case leaves nodes behind, and the node counts below need an empty
    // outline to start from.
    g->Clear();
    g->Init(1);
    g->components.reset();
    for (int i = 0; i < c.components; ++i) AddComponent(0, SPOINT(int16(10 * i), 0), DPOINT(1, 1));
    ASSERT_TRUE(Start(c.components - 1));
    view_->currentTool->OnToolCommand(c.id, 0);
    EXPECT_TRUE(EditToolCurrent());
    // Taking away the last component drops the list itself and does not leave an empty one. With
    // two, the tool works on the second and the first remains.
    if (c.leftComponents < 0)
      EXPECT_EQ(G()->components, nullptr);
    else
      EXPECT_EQ(G()->components->count, c.leftComponents);
    EXPECT_EQ(G()->count, c.nodes);
  }
}

TEST_F(ComponentTool, KeysStepNudgeAndEnd) {
  SEACTOOL* t = Start();
  ASSERT_TRUE(t);
  // Tab with one component: the same one again.
  QTest::keyClick(view_, Qt::Key_Tab);
  ASSERT_EQ(view_->currentTool, t);
  EXPECT_EQ(t->index, 0);
  QTest::keyClick(view_, Qt::Key_Right);
  QTest::keyClick(view_, Qt::Key_Up);
  EXPECT_EQ(C().shift[0].x, 1);
  EXPECT_EQ(C().shift[0].y, 1);
  int mask = 0;
  std::string xt, yt;
  const CURSORPOS p = Status(&mask, &xt, &yt);
  EXPECT_EQ(mask, TOOL::kCoordXText | TOOL::kCoordYText);
  EXPECT_EQ(xt, "DX: 1");
  EXPECT_EQ(p.flags, CURSORPOS::kX | CURSORPOS::kY | CURSORPOS::kDX | CURSORPOS::kDY);
  // The text shows the shift of 1, while dx carries the scale, 100 for a factor of 1.0.
  EXPECT_EQ(p.dx, 100);
  EXPECT_EQ(Undo(), std::vector<int>{UNDOKIND_OBJECTTOOL});
  // Esc after a change returns to the snapshot by Undo.
  QTest::keyClick(view_, Qt::Key_Escape);
  EXPECT_EQ(main_->Of(UM_UNDO).size(), 1u);

  // Esc without a change only ends the tool.
  view_->DeleteTools();
  // The whole tool stack has been deleted, so edit_ must point to the new edit tool before Start
  // hands it on.
  edit_ = view_->PushTool(std::make_unique<EDITTOOL>(view_, nullptr));
  Clear();
  ASSERT_TRUE(Start());
  QTest::keyClick(view_, Qt::Key_Escape);
  EXPECT_TRUE(EditToolCurrent());
  EXPECT_TRUE(main_->Of(UM_UNDO).empty());
  EXPECT_TRUE(Undo().empty());
}

TEST_F(ComponentTool, ThePressStartsItFromTheEditToolAndAPressOnNothingEndsIt) {
  // On the component's left edge.
  Press(S(100, 400));
  auto* t = dynamic_cast<SEACTOOL*>(view_->currentTool);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->dragMode, SEACTOOL::kDragMove);
  Move(S(120, 380));
  Release(S(120, 380));
  EXPECT_EQ(C().shift[0].x, 20);
  EXPECT_EQ(C().shift[0].y, -20);
  Shot("objtools_component_tool");
  // Far outside the moved frame, which now spans (120, 80) to (620, 680).
  Press(S(900, 900));
  Release(S(900, 900));
  EXPECT_TRUE(EditToolCurrent());
}

}  // namespace

namespace {

TEST_F(ComponentTool, TheRightButtonAsksForItsMenu) {
  RegisterObjectTools();
  std::unique_ptr<QMenu> menu(LoadMenuResource(IDR_COMPONENT_TOOL_MENU));
  ASSERT_TRUE(menu);
  ASSERT_FALSE(menu->actions().isEmpty());
  // The menu resource wraps its commands in a first popup, the same one the request below names as
  // submenu 0.
  QMenu* popup = menu->actions()[0]->menu();
  ASSERT_TRUE(popup);
  std::vector<int> ids;
  for (QAction* a : popup->actions()) ids.push_back(a->data().toInt());
  EXPECT_EQ(ids, (std::vector<int>{
                     ID_COMPONENT_DECOMPOSE, ID_COMPONENT_DELETE, ID_COMPONENT_SCALE_100,
                     ID_COMPONENT_H_MIRROR, ID_COMPONENT_V_MIRROR, ID_COMPONENT_COPY_ANCHORS,
                     ID_COMPONENT_RESET_SHIFT, ID_COMPONENT_EDIT, ID_COMPONENT_TO_FRONT,
                     ID_COMPONENT_COPY_METRICS, ID_COMPONENT_PROPERTIES}));
  std::vector<CONTEXTMENUREQUEST> requests;
  // Copies each request while the message is being handled, as the pointer in l is not kept. The
  // hook refers to the local vector, so it is removed before the test returns.
  frame_->hook = [&requests](uint32_t id, WParam w, LParam l) {
    if (id == UM_TOOLREQUEST && w == FRAMEREQUEST_CONTEXTMENU && l)
      requests.push_back(*reinterpret_cast<const CONTEXTMENUREQUEST*>(l));
  };
  SEACTOOL* t = Start();
  ASSERT_TRUE(t);
  RightPress(S(300, 300));
  RightRelease(S(300, 300));
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].menuId, 271);
  EXPECT_EQ(requests[0].submenu, 0);
  EXPECT_EQ(view_->currentTool, t);
  frame_->hook = nullptr;
}

}  // namespace

namespace {

// A glyph of components only: the keys and commands that step through nodes
// start the tool on its first or last component.
TEST_F(ComponentTool, StepsOverAGlyphOfComponentsOnlyStartTheTool) {
  // Together with the component from SetUp there are now three, so stepping forward must start at
  // index 0 and stepping back at index 2.
  AddComponent(1, SPOINT(0, 0), DPOINT(1, 1));
  AddComponent(0, SPOINT(700, 0), DPOINT(1, 1));
  struct Case {
    const char* name;
    std::function<void()> step;
    int index;
  };
  const Case cases[] = {
      {"Next Point", [this] { view_->currentTool->OnToolCommand(ID_NEXT_POINT, 0); }, 0},
      {"Previous Point", [this] { view_->currentTool->OnToolCommand(ID_PREV_POINT, 0); }, 2},
      {"Page Down", [this] { QTest::keyClick(view_, Qt::Key_PageDown); }, 0},
      {"Page Up", [this] { QTest::keyClick(view_, Qt::Key_PageUp); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(EditToolCurrent());
    c.step();
    auto* t = dynamic_cast<SEACTOOL*>(view_->currentTool);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->index, c.index);
    t->Apply();
  }
  // Locked components: nothing starts.
  view_->lockFlags |= kLockComponents;
  QTest::keyClick(view_, Qt::Key_PageDown);
  EXPECT_TRUE(EditToolCurrent());
}

}  // namespace
