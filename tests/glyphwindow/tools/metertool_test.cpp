// The Meter mode, and the Reverse Contours and Set Startpoints modes, driven
// by synthetic mouse input on the glyphs of a small font: the outline, the
// guides, anchors and metrics they make, the messages and undo kinds they
// send and the feedback they leave on the view.
#include "glyphwindow/tools/metertool.h"

#include <algorithm>
#include <cmath>

#include "glyphwindow/editframe.h"
#include "glyphwindow/tools/oneclicktool.h"
#include "model/glyphhints.h"
#include "model/guides.h"
#include "outline/contourorder.h"
#include "platform/commandids.h"
#include "tests/glyphwindow/tools/objtool_fixture.h"

namespace {

using objtest::ObjectToolFixture;

// Twice the signed area of the control polygon of the contour starting at
// node b (y up: positive counter-clockwise).
double Area2(GLYPH* g, int b) {
  const int e = g->GetContourEnd(b);
  std::vector<SPOINT> pts;
  for (int i = b; i <= e; ++i) {
    const NODE* n = g->GetNode(i);
    const int count = int(n->header & 0xF);
    // Control points come before the point they lead to.
    for (int j = 1; j < count; ++j) pts.push_back(n->Point(j, 0, g->masters));
    pts.push_back(n->Point(0, 0, g->masters));
  }
  double a = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    const SPOINT& p = pts[i];
    const SPOINT& q = pts[(i + 1) % pts.size()];
    a += double(p.x) * q.y - double(q.x) * p.y;
  }
  return a;
}

// The on-curve points of the outline in order.
std::vector<std::pair<int, int>> Points(GLYPH* g) {
  std::vector<std::pair<int, int>> out;
  for (int i = 0; i < g->count; ++i) {
    const SPOINT& p = g->GetNode(i)->Point(0, 0, g->masters);
    out.emplace_back(p.x, p.y);
  }
  return out;
}

class MeterFixture : public ObjectToolFixture {
 protected:
  void SetUp() override {
    ObjectToolFixture::SetUp();
    RegisterContourTools();
    // The frame's context-menu requests, copied as they arrive.
    frame_->hook = [this](uint32_t id, WParam w, LParam l) {
      if (id == UM_TOOLSTATUS && l) status.push_back(*reinterpret_cast<const CURSORPOS*>(l));
      if (id == UM_TOOLREQUEST && w == FRAMEREQUEST_CONTEXTMENU && l)
        menus.push_back(*reinterpret_cast<const CONTEXTMENUREQUEST*>(l));
    };
  }
  // The meter as the window's Meter mode makes it.
  METERTOOL* StartMeter() {
    view_->DeleteTools();
    edit_ = nullptr;
    auto* m = view_->PushTool(std::make_unique<METERTOOL>(view_, nullptr, nullptr));
    view_->mode = 4;
    Clear();
    return m;
  }
  // A measurement with the right button from glyph point a to b.
  void RightMeasure(QPoint a, QPoint b) {
    RightPress(a);
    Send(QEvent::MouseMove, Qt::NoButton, Qt::RightButton, b, {});
    RightRelease(b);
  }
  bool Enabled(int id) {
    int enable = 0, check = 0;
    view_->currentTool->UpdateToolCommand(id, &enable, &check);
    return enable != 0;
  }
  std::vector<CONTEXTMENUREQUEST> menus;
};

TEST_F(MeterFixture, ShiftConstrainsFromANodeBySteps_AndAlongTheNormalFromASegment) {
  StartMeter();
  // From the node (100, 100) of the square: 16.7 degrees become 15.
  Press(S(100, 100));
  Move(S(300, 160), Qt::ShiftModifier);
  ASSERT_FALSE(status.empty());
  const CURSORPOS node = status.back();
  EXPECT_NEAR(node.value2, 15.0, 0.3);
  EXPECT_NEAR(node.value1, std::hypot(200.0, 60.0), 2.0);
  Release(S(300, 160), Qt::ShiftModifier);
  EXPECT_FALSE(static_cast<METERTOOL*>(view_->currentTool)->Measuring());

  // From the middle of the bottom edge: across the stroke, straight up.
  status.clear();
  Press(S(350, 100));
  Move(S(420, 300), Qt::ShiftModifier);
  ASSERT_FALSE(status.empty());
  const CURSORPOS across = status.back();
  EXPECT_EQ(across.x, 350);
  EXPECT_EQ(across.y, 300);
  EXPECT_EQ(across.dx, 0);
  EXPECT_EQ(across.dy, 200);
  EXPECT_DOUBLE_EQ(across.value1, 200.0);
  EXPECT_DOUBLE_EQ(across.value2, 90.0);
  // The rubber line shows while the button is down, and goes with it.
  const QImage during = Shot("meter_during");
  Release(S(420, 300), Qt::ShiftModifier);
  const QImage after = Shot("meter_after");
  EXPECT_NE(during, after);
  EXPECT_TRUE(Undo().empty());
  EXPECT_EQ(Changed(), 0);
}

TEST_F(MeterFixture, StatusCarriesEndOffsetsLengthAndAngle) {
  StartMeter();
  struct Case {
    int x, y;
    double angle;
  } cases[] = {{200, 300, 90.0}, {200, -100, -90.0}, {200, 100, 0.0}, {400, 500, 63.43}};
  for (const Case& c : cases) {
    status.clear();
    Press(S(200, 100));  // on the square's bottom edge
    Move(S(c.x + 1, c.y));
    Move(S(c.x, c.y));
    ASSERT_FALSE(status.empty());
    const CURSORPOS s = status.back();
    EXPECT_EQ(s.x, c.x);
    EXPECT_EQ(s.y, c.y);
    EXPECT_EQ(s.dx, c.x - 200);
    EXPECT_EQ(s.dy, c.y - 100);
    EXPECT_NEAR(s.value1, std::hypot(c.x - 200.0, c.y - 100.0), 1e-9);
    EXPECT_NEAR(s.value2, c.angle, 0.01) << c.x << "," << c.y;
    Release(S(c.x, c.y));
  }
}

TEST_F(MeterFixture, RightButtonMeasurementOpensTheMeterMenuUnlessItIsEmpty) {
  StartMeter();
  RightMeasure(S(200, 200), S(200, 200));
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_EQ(menus[0].menuId, -1);
  EXPECT_EQ(menus[0].submenu, -1);
  EXPECT_FALSE(static_cast<METERTOOL*>(view_->currentTool)->Measuring());

  RightMeasure(S(200, 200), S(300, 200));
  ASSERT_EQ(menus.size(), 2u);
  EXPECT_EQ(menus[1].menuId, 322);
  EXPECT_EQ(menus[1].submenu, 0);
  // The line stays while the menu is open; its closing takes it away.
  auto* meter = static_cast<METERTOOL*>(view_->currentTool);
  EXPECT_TRUE(meter->Measuring());
  meter->OnExitMenuLoop();
  EXPECT_FALSE(meter->Measuring());
  // A horizontal line (no height): no two-guideline or horizontal-guide
  // commands.
  for (int id : {ID_METER_GUIDES_100, ID_METER_GUIDES_50, ID_METER_GUIDES_200, ID_METER_HGUIDE_100,
                 ID_METER_HGUIDE_50, ID_METER_HGUIDE_200})
    EXPECT_FALSE(Enabled(id)) << id;
  for (int id : {ID_METER_VGUIDE_100, ID_METER_VGUIDE_200, ID_METER_VGUIDE_50,
                 ID_METER_SLANTED_GUIDE, ID_METER_SET_LSB, ID_METER_SET_RSB, ID_METER_ADD_ANCHOR})
    EXPECT_TRUE(Enabled(id)) << id;
  // A vertical one: no two-guideline or vertical-guide commands.
  RightMeasure(S(200, 200), S(200, 400));
  view_->currentTool->OnExitMenuLoop();
  for (int id : {ID_METER_GUIDES_100, ID_METER_GUIDES_50, ID_METER_GUIDES_200, ID_METER_VGUIDE_100,
                 ID_METER_VGUIDE_200, ID_METER_VGUIDE_50})
    EXPECT_FALSE(Enabled(id)) << id;
  for (int id : {ID_METER_HGUIDE_100, ID_METER_HGUIDE_50, ID_METER_HGUIDE_200})
    EXPECT_TRUE(Enabled(id)) << id;
  RightMeasure(S(200, 200), S(300, 400));
  view_->currentTool->OnExitMenuLoop();
  for (int id : {ID_METER_GUIDES_100, ID_METER_GUIDES_50, ID_METER_GUIDES_200})
    EXPECT_TRUE(Enabled(id)) << id;
}

TEST_F(MeterFixture, GuidelineCommandsPlaceGuidesAlongTheLine) {
  struct Case {
    int command;
    std::vector<int> h, v;  // positions of the new guides
  } cases[] = {
      {ID_METER_GUIDES_100, {300}, {400}}, {ID_METER_GUIDES_50, {200}, {250}},
      {ID_METER_GUIDES_200, {500}, {700}}, {ID_METER_HGUIDE_100, {300}, {}},
      {ID_METER_HGUIDE_50, {200}, {}},     {ID_METER_HGUIDE_200, {500}, {}},
      {ID_METER_VGUIDE_100, {}, {400}},    {ID_METER_VGUIDE_50, {}, {250}},
      {ID_METER_VGUIDE_200, {}, {700}},
  };
  for (const Case& c : cases) {
    StartMeter();
    G()->guides.reset();
    RightMeasure(S(100, 100), S(400, 300));
    view_->currentTool->OnExitMenuLoop();
    auto* meter = static_cast<METERTOOL*>(view_->currentTool);
    EXPECT_EQ(meter->start.x, 100);
    EXPECT_EQ(meter->start.y, 100);
    meter->start = SPOINT(100, 100);
    meter->end = SPOINT(400, 300);
    Clear();
    view_->currentTool->OnToolCommand(c.command, 0);
    ASSERT_TRUE(G()->guides) << c.command;
    std::vector<int> h, v;
    for (int i = 0; i < G()->guides->hGuides->count; ++i) {
      h.push_back(G()->guides->hGuides->At(i)->position);
      EXPECT_EQ(G()->guides->hGuides->At(i)->width, 0);
    }
    for (int i = 0; i < G()->guides->vGuides->count; ++i) {
      v.push_back(G()->guides->vGuides->At(i)->position);
      EXPECT_EQ(G()->guides->vGuides->At(i)->width, 0);
    }
    EXPECT_EQ(h, c.h) << c.command;
    EXPECT_EQ(v, c.v) << c.command;
    EXPECT_EQ(Undo(), std::vector<int>{UNDOKIND_OUTLINE});
    EXPECT_EQ(Changed(), 1);
  }
}

TEST_F(MeterFixture, SlantedGuidelineSwitchesAt45DegreesAndLeavesItsSlopeForTheRuler) {
  struct Case {
    SPOINT end;
    bool horizontal;
    int slope, position;
  } cases[] = {
      // 45 degrees: horizontal, slope 1:1, through (300, 300).
      {SPOINT(300, 300), true, 10000, 0},
      // 46 degrees: vertical, 200 across for 207 up, through (300, 307).
      {SPOINT(300, 307), false, 9662, 3},
      // A shallow line: horizontal with its slope.
      {SPOINT(300, 120), true, 1000, 120 - 30},
  };
  for (const Case& c : cases) {
    StartMeter();
    G()->guides.reset();
    g_options->toolWork[kNextHGuideSlopeSlot] = g_options->toolWork[kNextVGuideSlopeSlot] = 0;
    auto* meter = static_cast<METERTOOL*>(view_->currentTool);
    meter->start = SPOINT(100, 100);
    meter->end = c.end;
    meter->OnToolCommand(ID_METER_SLANTED_GUIDE, 0);
    ASSERT_TRUE(G()->guides);
    auto* list = c.horizontal ? G()->guides->hGuides.get() : G()->guides->vGuides.get();
    auto* other = c.horizontal ? G()->guides->vGuides.get() : G()->guides->hGuides.get();
    ASSERT_EQ(list->count, 1) << c.end.y;
    EXPECT_EQ(other->count, 0);
    EXPECT_NEAR(list->At(0)->width, c.slope, 1) << c.end.y;
    EXPECT_NEAR(list->At(0)->position, c.position, 1) << c.end.y;
    EXPECT_EQ(g_options->toolWork[c.horizontal ? kNextHGuideSlopeSlot : kNextVGuideSlopeSlot],
              list->At(0)->width);
  }
  g_options->toolWork[kNextHGuideSlopeSlot] = g_options->toolWork[kNextVGuideSlopeSlot] = 0;
}

TEST_F(MeterFixture, SidebearingsAndAnchorFromTheLinesEnd) {
  auto* meter = StartMeter();
  G()->Metrics(0).x = 700;
  meter->start = SPOINT(0, 0);
  meter->end = SPOINT(650, 40);
  meter->OnToolCommand(ID_METER_SET_RSB, 0);
  EXPECT_EQ(G()->Metrics(0).x, 650);
  EXPECT_EQ(Undo(), std::vector<int>{UNDOKIND_OUTLINE});

  // Left sidebearing at x = 0: nothing moves, but the step is taken.
  Clear();
  const auto before = Points(G());
  meter->end = SPOINT(0, 40);
  meter->OnToolCommand(ID_METER_SET_LSB, 0);
  EXPECT_EQ(Points(G()), before);
  EXPECT_EQ(G()->Metrics(0).x, 650);
  EXPECT_EQ(Undo(), std::vector<int>{UNDOKIND_OUTLINE});
  EXPECT_EQ(Changed(), 1);
  // At x = 100 the glyph moves left by 100 and the advance shrinks by 100.
  meter->end = SPOINT(100, 40);
  meter->OnToolCommand(ID_METER_SET_LSB, 0);
  EXPECT_EQ(Points(G()).front(), std::make_pair(0, 100));
  EXPECT_EQ(G()->Metrics(0).x, 550);

  // Add anchor: "anchor" and the count, at the end, the layer shown, the
  // name edit open.
  Clear();
  view_->view.flags &= ~VIEWXFORM::kShowAnchors;
  meter->end = SPOINT(300, 720);
  meter->OnToolCommand(ID_METER_ADD_ANCHOR, 0);
  ASSERT_TRUE(G()->anchors);
  ASSERT_EQ(G()->anchors->AnchorCount(), 1);
  const OTANCHOR& a = G()->anchors->anchors[0];
  EXPECT_STREQ(a.name, "anchor0");
  EXPECT_EQ(a.x.value, 300);
  EXPECT_EQ(a.y.value, 720);
  EXPECT_TRUE(view_->view.flags & VIEWXFORM::kShowAnchors);
  EXPECT_EQ(view_->anchorIndex, 0);
  EXPECT_EQ(Undo(), std::vector<int>{UNDOKIND_OUTLINE});
  EXPECT_EQ(main_->Of(UM_COMMAND).size(), 2u);  // the layers panel, the active glyph
  view_->EndAnchorNameEdit();
  meter->end = SPOINT(400, 720);
  meter->OnToolCommand(ID_METER_ADD_ANCHOR, 0);
  EXPECT_STREQ(G()->anchors->anchors[1].name, "anchor1");
  view_->EndAnchorNameEdit();
  Shot("meter_anchor");
}

TEST_F(MeterFixture, ShowMeterPanelAsksTheWindowForItsPanel) {
  for (int show : {0, 1}) {
    g_options->ShowMeterPanel = show;
    frame_->log.clear();
    auto* m = view_->PushTool(std::make_unique<METERTOOL>(view_, view_->currentTool, nullptr));
    int asked = 0;
    for (const viewtest::Msg& msg : frame_->Of(UM_COMMAND)) asked += msg.w == WParam(CMD_SHOWMETERPANEL);
    EXPECT_EQ(asked, show);
    m->Finish();
  }
  g_options->ShowMeterPanel = 0;
}

TEST_F(MeterFixture, CtrlShiftAltClickMeasuresOverTheEditToolUntilTheRelease) {
  Hold(VK_MENU, true);
  Press(S(200, 200), Qt::ControlModifier | Qt::ShiftModifier);
  Hold(VK_MENU, false);
  auto* meter = dynamic_cast<METERTOOL*>(view_->currentTool);
  ASSERT_TRUE(meter);
  EXPECT_TRUE(meter->Measuring());
  Move(S(300, 250));
  ASSERT_FALSE(status.empty());
  EXPECT_EQ(status.back().dx, 100);
  EXPECT_EQ(status.back().dy, 50);
  Release(S(300, 250));
  EXPECT_TRUE(EditToolCurrent());
  EXPECT_TRUE(Undo().empty());
}

// ---------------------------------------------------------------------------
// Reverse Contours and Set Startpoints

class OneClickFixture : public MeterFixture {
 protected:
  template <typename T>
  T* Start() {
    auto* t = view_->PushTool(std::make_unique<T>(view_, view_->currentTool));
    Clear();
    return t;
  }
  // Three squares: contours 0, 1 and 2.
  void ThreeSquares() {
    G()->Clear();
    G()->Init(G()->masters);
    viewtest::Square(G(), 100, 100, 300, 300);
    viewtest::Square(G(), 400, 100, 600, 300);
    viewtest::Square(G(), 100, 400, 300, 600);
    G()->ResetActiveNode();
  }
};

TEST_F(OneClickFixture, ReverseContoursFlipsTheClickedContourWithOneSnapshot) {
  ThreeSquares();
  const auto points = Points(G());
  const double a0 = Area2(G(), 0), a1 = Area2(G(), 4);
  Start<INVERTTOOL>();
  const QImage arrows = Shot("reverse_arrows");
  Press(S(200, 100));  // the bottom edge of contour 0
  Release(S(200, 100));
  EXPECT_EQ(Area2(G(), 0), -a0);
  EXPECT_EQ(Area2(G(), 4), a1);
  auto sorted = [](std::vector<std::pair<int, int>> v) {
    std::sort(v.begin(), v.end());
    return v;
  };
  EXPECT_EQ(sorted(Points(G())), sorted(points));
  Press(S(400, 200));  // contour 1
  Release(S(400, 200));
  EXPECT_EQ(Area2(G(), 4), -a1);
  Press(S(350, 350));  // nothing there
  Release(S(350, 350));
  EXPECT_EQ(Undo(), std::vector<int>{UNDOKIND_REVERSE});
  EXPECT_EQ(Changed(), 2);
  // The arrows go with the mode.
  view_->currentTool->Apply();
  EXPECT_TRUE(EditToolCurrent());
  EXPECT_NE(Shot("reverse_after"), arrows);
}

TEST_F(OneClickFixture, SetStartpointsOnNodesOnly_AndTheFirstHitTakesTheSnapshot) {
  ThreeSquares();
  const uint32 layers = view_->view.flags | VIEWXFORM::kShowControls;
  view_->view.flags = layers;
  auto* tool = Start<STARTPOINTTOOL>();
  EXPECT_FALSE(view_->view.flags & VIEWXFORM::kShowControls);
  EXPECT_TRUE(view_->view.flags & VIEWXFORM::kShowNodes);
  // Between nodes: nothing set, but the snapshot is taken.
  const auto before = Points(G());
  Press(S(200, 100));
  Release(S(200, 100));
  EXPECT_EQ(Points(G()), before);
  EXPECT_EQ(Undo(), std::vector<int>{UNDOKIND_STARTPOINTS});
  EXPECT_EQ(Changed(), 0);
  EXPECT_EQ(tool->changed, 1);
  // On the third node of contour 0, (300, 300): it starts the contour.
  Press(S(300, 300));
  Release(S(300, 300));
  EXPECT_EQ(Points(G())[0], std::make_pair(300, 300));
  EXPECT_EQ(G()->GetNode(0)->header & 0xFF, nMOVE);
  EXPECT_EQ(Undo(), std::vector<int>{UNDOKIND_STARTPOINTS});
  EXPECT_EQ(Changed(), 1);
  Shot("startpoints");
  tool->Apply();
  EXPECT_EQ(view_->view.flags, layers);
}

TEST_F(OneClickFixture, SetStartpointsIgnoresAHandleOfACurve) {
  ShowGlyph(1);  // "O": its third node is a curve with handles at (700, 300), (700, 500)
  Start<STARTPOINTTOOL>();
  view_->view.flags |= VIEWXFORM::kShowControls;  // the user shows the handles
  const auto before = Points(G());
  Press(S(700, 300));
  Release(S(700, 300));
  EXPECT_EQ(Points(G()), before);
  EXPECT_EQ(Undo(), std::vector<int>{UNDOKIND_STARTPOINTS});
  EXPECT_EQ(Changed(), 0);
}

TEST_F(OneClickFixture, ContourOrderMenuMovesTheContourAndAnnouncesIt) {
  ThreeSquares();
  auto* tool = Start<STARTPOINTTOOL>();
  auto first = [this] { return Points(G())[0]; };
  // The first contour: Up and First disabled.
  RightPress(S(100, 100));
  RightRelease(S(100, 100));
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_EQ(menus[0].menuId, 217);
  EXPECT_EQ(tool->rangeFirst, 0);
  EXPECT_EQ(tool->rangeLast, 3);
  const QImage highlighted = Shot("startpoints_highlight");
  EXPECT_FALSE(Enabled(ID_STARTPOINT_UP));
  EXPECT_FALSE(Enabled(ID_STARTPOINT_FIRST));
  EXPECT_TRUE(Enabled(ID_STARTPOINT_DOWN));
  EXPECT_TRUE(Enabled(ID_STARTPOINT_LAST));
  // Disabled or not, Up has nowhere to take the first contour.
  tool->OnToolCommand(ID_STARTPOINT_UP, 0);
  EXPECT_EQ(first(), std::make_pair(100, 100));
  RightPress(S(100, 100));
  RightRelease(S(100, 100));
  const int changed = Changed();
  tool->OnExitMenuLoop();
  tool->OnToolCommand(ID_STARTPOINT_LAST, 0);
  EXPECT_EQ(ContourOfNode(G(), G()->count - 1), 2);
  EXPECT_EQ(Points(G())[8], std::make_pair(100, 100));
  EXPECT_EQ(first(), std::make_pair(400, 100));
  EXPECT_EQ(Changed(), changed + 1);
  EXPECT_EQ(tool->rangeFirst, -1);
  // The last contour now: Down and Last disabled; Up moves it back one.
  RightPress(S(100, 100));
  RightRelease(S(100, 100));
  EXPECT_TRUE(Enabled(ID_STARTPOINT_UP));
  EXPECT_TRUE(Enabled(ID_STARTPOINT_FIRST));
  EXPECT_FALSE(Enabled(ID_STARTPOINT_DOWN));
  EXPECT_FALSE(Enabled(ID_STARTPOINT_LAST));
  tool->OnToolCommand(ID_STARTPOINT_UP, 0);
  EXPECT_EQ(Points(G())[4], std::make_pair(100, 100));
  RightPress(S(100, 100));
  RightRelease(S(100, 100));
  tool->OnToolCommand(ID_STARTPOINT_FIRST, 0);
  EXPECT_EQ(first(), std::make_pair(100, 100));
  EXPECT_EQ(Undo(), std::vector<int>{UNDOKIND_STARTPOINTS});
  EXPECT_NE(Shot("startpoints_after_menu"), highlighted);
}

TEST_F(OneClickFixture, ALayerTheUserSwitchedStaysAfterTheMode) {
  const uint32 layers = view_->view.flags;
  auto* tool = Start<STARTPOINTTOOL>();
  view_->view.flags |= VIEWXFORM::kShowControls;  // the user shows the handles
  const uint32 user = view_->view.flags;
  tool->Apply();
  EXPECT_EQ(view_->view.flags, user);
  EXPECT_NE(view_->view.flags, layers);
}

TEST_F(OneClickFixture, EscWithoutAClickOnlyEndsTheMode) {
  Start<INVERTTOOL>();
  Press(S(350, 50));
  Release(S(350, 50));
  view_->currentTool->OnToolCommand(ID_TOOL_CANCEL, 0);  // Esc
  EXPECT_TRUE(EditToolCurrent());
  EXPECT_TRUE(main_->Of(UM_UNDO).empty());
  EXPECT_TRUE(Undo().empty());
}

}  // namespace
