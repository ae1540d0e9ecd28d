// The Interpolate and Curve tools tried as a user would in a glyph window
// of the real main window: picked from the window's Tool menu by keys, then
// dragged and clicked. Each step checks the outline (the preview, for the
// Interpolate tool's links), the undo steps and the window's picture; the
// pictures are saved (build folder, test-pictures/interpcurve_*.png).
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cmath>

#include "glyphwindow/editframe.h"
#include "glyphwindow/tools/curvetool.h"
#include "glyphwindow/tools/edittool.h"
#include "glyphwindow/tools/morphtool.h"
#include "model/options.h"
#include "platform/commandids.h"
#include "support/system_files.h"
#include "tests/glyphwindow/glyphuser_fixture.h"
#include "tests/outline/outline_build.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/dialog_units.h"

using testing_outline::Curve;
using testing_outline::Line;
using testing_outline::Move;
using testing_outline::Off;

namespace {

using NODES = std::vector<std::string>;

// A six-node box (0,0)-(400,400), nodes every 200 along its bottom and
// top, and a triangle beside it.
void BoxAndTriangle(GLYPH* g) {
  g->Clear();
  Move(*g, 0, 0);
  Line(*g, 200, 0), Line(*g, 400, 0), Line(*g, 400, 400), Line(*g, 200, 400), Line(*g, 0, 400);
  Move(*g, 600, 0);
  Line(*g, 800, 0), Line(*g, 800, 200);
  g->ResetActiveNode();
}

// Node types and end points, within tol units of the expected ones.
void ExpectOutline(const CONTOUR* c, const std::vector<std::tuple<int, int, int>>& want, int tol,
                   const char* what) {
  ASSERT_EQ(c->count, int(want.size())) << what;
  for (int i = 0; i < c->count; ++i) {
    const NODE* n = c->GetNode(i);
    const SPOINT p = n->Point(0, 0, c->masters);
    EXPECT_EQ(n->Type(), std::get<0>(want[i])) << what << " node " << i;
    EXPECT_NEAR(p.x, std::get<1>(want[i]), tol) << what << " node " << i;
    EXPECT_NEAR(p.y, std::get<2>(want[i]), tol) << what << " node " << i;
  }
}

class InterpCurveUser : public GlyphUserFixture {
 protected:
  void TearDown() override {
    hooks_->glyph.linkDestination = nullptr;
    GlyphUserFixture::TearDown();
  }
  void Start(FGEDIT* window, int glyph) { Attach(window, glyph, 0.5, 80, 150); }
  void Key(Qt::Key k) {
    QTest::keyClick(view, k);
    QApplication::processEvents();
  }
  GLYPH* g() { return view->glyph; }
  SPOINT Pt(int n) { return g()->GetNode(n)->Point(0, 0, g()->masters); }
  MORPHTOOL* morph() { return dynamic_cast<MORPHTOOL*>(view->currentTool); }
  CURVETOOL* curve() { return dynamic_cast<CURVETOOL*>(view->currentTool); }
};

using OUTLINE = std::vector<std::tuple<int, int, int>>;
const OUTLINE kTriangle = {{nMOVE, 600, 0}, {nLINE, 800, 0}, {nLINE, 800, 200}};
OUTLINE WithTriangle(OUTLINE box) {
  box.insert(box.end(), kTriangle.begin(), kTriangle.end());
  return box;
}

}  // namespace

TEST_F(InterpCurveUser, CurveToolClicksOnNodesSegmentsAndEnds) {
  Start(OpenWindow(0, AddFont()), 0);
  ASSERT_TRUE(w && g());
  struct Case {
    const char* name;
    SPOINT first, second;
    bool ctrlFirst, ctrlSecond;
    OUTLINE want;
  };
  const Case cases[] = {
      {"nodes", {200, 0}, {400, 400}, false, false,
       {{nMOVE, 0, 0}, {nLINE, 200, 0}, {nCURVE, 400, 400}, {nLINE, 200, 400}, {nLINE, 0, 400}}},
      {"nodes backwards, both kept", {400, 400}, {200, 0}, true, true,
       {{nMOVE, 0, 0}, {nLINE, 200, 0}, {nCURVE, 400, 400}, {nLINE, 200, 400}, {nLINE, 0, 400}}},
      {"inside segments", {300, 0}, {300, 400}, false, false,
       {{nMOVE, 0, 0}, {nLINE, 200, 0}, {nLINE, 300, 0}, {nCURVE, 300, 400}, {nLINE, 200, 400},
        {nLINE, 0, 400}}},
      {"inside segments backwards", {300, 400}, {300, 0}, false, false,
       {{nMOVE, 0, 0}, {nLINE, 200, 0}, {nLINE, 300, 0}, {nCURVE, 300, 400}, {nLINE, 200, 400},
        {nLINE, 0, 400}}},
      {"first node", {0, 0}, {400, 0}, false, false,
       {{nMOVE, 0, 0}, {nCURVE, 400, 0}, {nLINE, 400, 400}, {nLINE, 200, 400}, {nLINE, 0, 400}}},
      {"closing segment", {0, 100}, {400, 0}, false, false,
       {{nMOVE, 0, 100}, {nCURVE, 400, 0}, {nLINE, 400, 400}, {nLINE, 200, 400}, {nLINE, 0, 400}}},
  };
  int steps = 0;
  for (const Case& c : cases) {
    BoxAndTriangle(g());
    view->Invalidate();
    ToolMenu("Curve");
    ASSERT_TRUE(curve()) << c.name;
    if (c.ctrlFirst) held.insert(VK_CONTROL);
    Click(At(c.first));
    held.clear();
    ASSERT_TRUE(curve());
    EXPECT_GE(curve()->firstNode, 0) << c.name;
    EXPECT_EQ(curve()->firstFixed, c.ctrlFirst ? 1 : 0);
    if (c.ctrlSecond) held.insert(VK_CONTROL);
    Click(At(c.second));
    held.clear();
    ASSERT_TRUE(curve());
    EXPECT_EQ(curve()->firstNode, -1);
    ExpectOutline(g(), WithTriangle(c.want), 2, c.name);
    EXPECT_EQ(Steps().size(), size_t(++steps)) << c.name;
    EXPECT_EQ(Steps().back(), UNDOKIND_OBJECTTOOL);
    if (c.ctrlFirst && c.ctrlSecond) {
      // Kept directions: along the bottom edge leaving (200, 0), along the
      // top edge arriving at (400, 400).
      const NODE* n = g()->GetNode(2);
      EXPECT_EQ(n->Point(1, 0, 1).y, 0);
      EXPECT_EQ(n->Point(2, 0, 1).y, 400);
    }
    Key(Qt::Key_Return);
    EXPECT_TRUE(dynamic_cast<EDITTOOL*>(view->currentTool)) << c.name;
  }

  // An off-curve node as the first end: the curve runs from it.
  g()->Clear();
  Move(*g(), 0, 0), Line(*g(), 400, 0), Off(*g(), 400, 400), Line(*g(), 0, 400);
  ToolMenu("Curve");
  Click(At(SPOINT(400, 400)));
  Click(At(SPOINT(0, 400)));
  ExpectOutline(g(), {{nMOVE, 0, 0}, {nLINE, 400, 0}, {nOFF, 400, 400}, {nCURVE, 0, 400}}, 0, "off");
  Key(Qt::Key_Return);
}

TEST_F(InterpCurveUser, CurveToolDropsAndEscRestores) {
  Start(OpenWindow(0, AddFont()), 0);
  ASSERT_TRUE(w && g());
  BoxAndTriangle(g());
  view->Invalidate();
  const NODES original = testing_outline::Nodes(*g());
  ToolMenu("Curve");
  ASSERT_TRUE(curve());
  const QImage none = view->grab().toImage();
  // A free first click and a kept one show different markers.
  Click(At(SPOINT(200, 0)));
  const QImage free = Grab(SubOf(w), "interpcurve_curve_free_marker");
  ExpectClean("first click");
  // A second click off the outline drops it; so does one on the triangle.
  Click(At(SPOINT(300, 200)));
  EXPECT_EQ(curve()->firstNode, -1);
  EXPECT_EQ(view->grab().toImage(), none);
  held.insert(VK_CONTROL);
  Click(At(SPOINT(200, 0)));
  held.clear();
  const QImage kept = Grab(SubOf(w), "interpcurve_curve_kept_marker");
  EXPECT_NE(view->grab().toImage(), none);
  EXPECT_NE(free, kept);
  Click(At(SPOINT(800, 0)));
  EXPECT_EQ(curve()->firstNode, -1);
  EXPECT_EQ(testing_outline::Nodes(*g()), original);
  EXPECT_TRUE(Steps().empty());

  // Two curves share one snapshot; Esc goes back to it.
  Click(At(SPOINT(200, 0)));
  Click(At(SPOINT(400, 400)));
  Click(At(SPOINT(600, 0)));
  Click(At(SPOINT(800, 200)));
  EXPECT_EQ(g()->count, 7);
  EXPECT_EQ(Steps(), std::vector<int>{UNDOKIND_OBJECTTOOL});
  Grab(SubOf(w), "interpcurve_curve_two_curves");
  Key(Qt::Key_Escape);
  EXPECT_TRUE(dynamic_cast<EDITTOOL*>(view->currentTool));
  EXPECT_EQ(testing_outline::Nodes(*g()), original);
}

TEST_F(InterpCurveUser, InterpolateToolLinksPreviewAndApply) {
  g_options->PaintAutoView = 1;
  Start(OpenWindow(0, AddFont()), 0);
  ASSERT_TRUE(w && g());
  BoxAndTriangle(g());
  view->view.flags &= ~VIEWXFORM::kShowNodes;
  const uint32 layers = view->view.flags;
  view->Invalidate();
  const NODES original = testing_outline::Nodes(*g());
  ToolMenu("Interpolate");
  ASSERT_TRUE(morph());
  EXPECT_TRUE(view->view.flags & VIEWXFORM::kShowNodes);
  // The tool's option bar: "Interpolate" with OK and Cancel.
  ASSERT_TRUE(w->optionBar);
  EXPECT_EQ(w->optionBar->windowTitle(), QStringLiteral("Interpolate"));
  QPushButton* ok = FindControlAs<QPushButton>(w->optionBar, ID_TOOL_OK);
  QPushButton* cancel = FindControlAs<QPushButton>(w->optionBar, ID_TOOL_CANCEL);
  ASSERT_TRUE(ok && cancel);
  EXPECT_EQ(ok->text(), QStringLiteral("OK"));
  EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));

  // Node 4 up by 200 (grabbed during the drag), node 1 linked in place.
  const QPoint from = At(SPOINT(200, 400)), to = At(SPOINT(200, 600));
  // The hover marker comes and goes in place.
  Mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, from);
  EXPECT_EQ(morph()->hoverNode, 4);
  ExpectClean("hover");
  Mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, At(SPOINT(300, 300)));
  EXPECT_EQ(morph()->hoverNode, -1);
  ExpectClean("hover gone");
  Press(from);
  MoveTo(from, to);
  QApplication::processEvents();
  Grab(SubOf(w), "interpcurve_interp_dragging");
  ExpectClean("dragging");
  ASSERT_EQ(morph()->links.size(), 1u);
  EXPECT_EQ(morph()->links[0].to.y, 600);
  Release(to);
  // One link: the preview is the whole outline shifted.
  ExpectOutline(morph()->preview.get(),
                {{nMOVE, 0, 200}, {nLINE, 200, 200}, {nLINE, 400, 200}, {nLINE, 400, 600},
                 {nLINE, 200, 600}, {nLINE, 0, 600}, {nMOVE, 600, 200}, {nLINE, 800, 200},
                 {nLINE, 800, 400}},
                0, "one link");
  // While a link is dragged the preview keeps its last outline.
  const QPoint n1 = At(SPOINT(200, 0));
  Press(n1);
  MoveTo(n1, At(SPOINT(200, 100)));
  EXPECT_EQ(morph()->preview->GetNode(0)->Point(0, 0, 1).y, 200);
  MoveTo(At(SPOINT(200, 100)), n1);
  Release(n1);
  const OUTLINE stretched = WithTriangle({{nMOVE, 0, 0}, {nLINE, 200, 0}, {nLINE, 400, 0},
                                          {nLINE, 400, 600}, {nLINE, 200, 600}, {nLINE, 0, 600}});
  ExpectOutline(morph()->preview.get(), stretched, 0, "two links");
  EXPECT_EQ(testing_outline::Nodes(*g()), original);
  Grab(SubOf(w), "interpcurve_interp_two_links");

  // A right click on the linked node 1 removes its link: one link again.
  Press(n1, Qt::RightButton);
  Release(n1, Qt::RightButton);
  ASSERT_EQ(morph()->links.size(), 1u);
  EXPECT_EQ(morph()->preview->GetNode(0)->Point(0, 0, 1).y, 200);
  // A press on a linked node resets its link to the node and drags it.
  Press(from);
  EXPECT_EQ(morph()->links[0].to.y, 400);
  MoveTo(from, to);
  Release(to);
  Click(n1);
  ExpectOutline(morph()->preview.get(), stretched, 0, "again");
  EXPECT_TRUE(Steps().empty());

  // OK on the option bar applies: one step of kind 3; the layers come
  // back and the bar goes.
  Grab(w->optionBar, "interpcurve_interp_option_bar");
  QTest::mouseClick(ok, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_TRUE(dynamic_cast<EDITTOOL*>(view->currentTool));
  EXPECT_FALSE(w->optionBar);
  ExpectOutline(g(), stretched, 0, "applied");
  EXPECT_EQ(Steps(), std::vector<int>{UNDOKIND_OUTLINE});
  EXPECT_EQ(view->view.flags, layers);
  Grab(SubOf(w), "interpcurve_interp_applied");

  // Menu 320 away from the nodes: "&Remove all links" empties the list;
  // Esc after several links changes nothing.
  const NODES applied = testing_outline::Nodes(*g());
  ToolMenu("Interpolate");
  Drag(At(SPOINT(0, 0)), At(SPOINT(40, 40)));
  Drag(At(SPOINT(400, 0)), At(SPOINT(440, 40)));
  ASSERT_EQ(morph()->links.size(), 2u);
  bool menuShown = false;
  QTimer::singleShot(0, [&] {
    QMenu* menu = WaitPopup();
    if (!menu) return;
    menuShown = true;
    Walk(menu, {"&Remove all links"});
  });
  Press(At(SPOINT(300, 300)), Qt::RightButton);
  Release(At(SPOINT(300, 300)), Qt::RightButton);
  EXPECT_TRUE(menuShown);
  ASSERT_TRUE(morph());
  EXPECT_TRUE(morph()->links.empty());
  Drag(At(SPOINT(0, 0)), At(SPOINT(40, 40)));
  Drag(At(SPOINT(600, 0)), At(SPOINT(640, 40)));
  // The user changes the layers while the tool runs: they stay so.
  EXPECT_TRUE(view->view.flags & VIEWXFORM::kShowNodes);
  view->view.flags ^= VIEWXFORM::kShowGuides;
  const uint32 userLayers = view->view.flags;
  Key(Qt::Key_Escape);
  EXPECT_TRUE(dynamic_cast<EDITTOOL*>(view->currentTool));
  EXPECT_EQ(view->view.flags, userLayers);
  EXPECT_EQ(testing_outline::Nodes(*g()), applied);
  EXPECT_EQ(Steps(), std::vector<int>{UNDOKIND_OUTLINE});
  // Cancel on the option bar drops the links as Esc does.
  ToolMenu("Interpolate");
  ASSERT_TRUE(morph() && w->optionBar);
  Drag(At(SPOINT(0, 0)), At(SPOINT(40, 40)));
  ASSERT_EQ(morph()->links.size(), 1u);
  cancel = FindControlAs<QPushButton>(w->optionBar, ID_TOOL_CANCEL);
  ASSERT_TRUE(cancel);
  QTest::mouseClick(cancel, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_TRUE(dynamic_cast<EDITTOOL*>(view->currentTool));
  EXPECT_EQ(testing_outline::Nodes(*g()), applied);
  EXPECT_EQ(Steps(), std::vector<int>{UNDOKIND_OUTLINE});
}

// While a link is dragged the window reports the move: the status panes
// the pointer's place, the measurement fields the link's destination, its
// offset, length and angle; Shift holds the link to steps of 15 degrees.
TEST_F(InterpCurveUser, InterpolateToolCoordinatesAndShift) {
  Start(OpenWindow(0, AddFont()), 0);
  ASSERT_TRUE(w && g());
  BoxAndTriangle(g());
  g()->rpoint = SPOINT(0, 0);
  view->Invalidate();
  ToolMenu("Interpolate");
  ASSERT_TRUE(morph());
  auto field = [this](int id) {
    QLineEdit* f = w->MeterField(id);
    return f ? f->text() : QStringLiteral("(none)");
  };
  auto pane = [this](int id) {
    CommandRegistry::Instance().UpdateAll();
    QLabel* p = frame->Pane(id);
    return p ? p->text() : QStringLiteral("(none)");
  };
  // Node 4 (200, 400) dragged to (400, 470) with Shift: 19.3 degrees held
  // to 15, the length kept.
  const SPOINT origin(200, 400), aim(400, 470);
  held.insert(VK_SHIFT);
  Press(At(origin));
  MoveTo(At(origin), At(aim));
  ASSERT_EQ(morph()->links.size(), 1u);
  const SPOINT to = morph()->links[0].to;
  const double dx = to.x - origin.x, dy = to.y - origin.y;
  EXPECT_NEAR(std::atan2(dy, dx) * 180 / M_PI, 15.0, 0.5);
  EXPECT_NEAR(std::hypot(dx, dy), std::hypot(200.0, 70.0), 3.0);
  // The panes show the pointer, the fields the link.
  EXPECT_EQ(pane(ID_INDICATOR_X), QStringLiteral("X: %1").arg(aim.x));
  EXPECT_EQ(pane(ID_INDICATOR_Y), QStringLiteral("Y: %1").arg(aim.y));
  EXPECT_EQ(field(1806), QStringLiteral("%1,%2").arg(to.x).arg(to.y));
  EXPECT_EQ(field(1802), QStringLiteral("%1,%2").arg(int(dx)).arg(int(dy)));
  EXPECT_EQ(field(1804), QString::asprintf("%.1f", std::hypot(dx, dy)));
  EXPECT_EQ(field(1805), QString::asprintf("%.1f", std::atan2(dy, dx) * 180 / M_PI));
  Grab(SubOf(w), "interpcurve_interp_shift_drag");
  Release(At(aim));
  held.clear();
  EXPECT_EQ(morph()->links[0].to.x, to.x);
  EXPECT_EQ(morph()->links[0].to.y, to.y);
  // Without a drag the fields hold the pointer only.
  Mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, At(SPOINT(100, 200)));
  EXPECT_EQ(pane(ID_INDICATOR_X), QStringLiteral("X: 100"));
  EXPECT_EQ(field(1806), QStringLiteral("100,200"));
  EXPECT_EQ(field(1802), QString());
  // Without Shift the destination is where the pointer went.
  Drag(At(SPOINT(0, 0)), At(SPOINT(60, 100)));
  ASSERT_EQ(morph()->links.size(), 2u);
  EXPECT_EQ(morph()->links[1].to.x, 60);
  EXPECT_EQ(morph()->links[1].to.y, 100);
  Key(Qt::Key_Escape);
}

TEST_F(InterpCurveUser, InterpolateToolSelectionLinksAndGlyphSwitch) {
  Start(OpenWindow(0, AddFont()), 0);
  ASSERT_TRUE(w && g());
  BoxAndTriangle(g());
  g()->UnselectAll();
  ToolMenu("Interpolate");
  ASSERT_TRUE(morph());
  // A press away from the nodes selects by a rectangle: the triangle.
  Drag(At(SPOINT(560, -40)), At(SPOINT(840, 240)));
  ASSERT_TRUE(morph());
  EXPECT_EQ(g()->SelectedCount(), 3);
  // Dragging a selected node links every selected node to its destination.
  Drag(At(SPOINT(800, 0)), At(SPOINT(900, 100)));
  ASSERT_EQ(morph()->links.size(), 3u);
  for (const NODEMOVE& l : morph()->links) {
    EXPECT_EQ(l.to.x, 900);
    EXPECT_EQ(l.to.y, 100);
  }
  // Ctrl at the release: the destination entered in the dialog.
  hooks_->glyph.linkDestination = [](SPOINT node, SPOINT* d) {
    EXPECT_EQ(node.x, 0);
    *d = SPOINT(-50, -30);
    return true;
  };
  Press(At(SPOINT(0, 0)));
  MoveTo(At(SPOINT(0, 0)), At(SPOINT(20, 20)));
  held.insert(VK_CONTROL);
  Release(At(SPOINT(20, 20)));
  held.clear();
  ASSERT_EQ(morph()->links.size(), 4u);
  EXPECT_EQ(morph()->links[3].to.x, -50);
  EXPECT_EQ(morph()->links[3].to.y, -30);

  // Switching to another glyph applies the links first, one step of kind 3.
  w->NextGlyph();
  QApplication::processEvents();
  // (The rectangle selection took a step of its own, kind 30.)
  EXPECT_EQ(Steps(0), (std::vector<int>{UNDOKIND_GLYPHDATA, UNDOKIND_OUTLINE}));
  GLYPH* first = font->GetGlyph(0);
  EXPECT_EQ(first->GetNode(0)->Point(0, 0, 1).x, -50);
  EXPECT_EQ(first->GetNode(7)->Point(0, 0, 1).x, 900);

  // More than 512 selected nodes: every one gets its link.
  Start(w, view->glyphIndex);
  g()->Clear();
  Move(*g(), 0, 0);
  for (int i = 1; i < 600; ++i) Line(*g(), i % 2 ? 400 : 0, i / 2);
  g()->SelectAll();
  if (!morph()) ToolMenu("Interpolate");
  ASSERT_TRUE(morph());
  Drag(At(SPOINT(0, 0)), At(SPOINT(-100, -100)));
  ASSERT_TRUE(morph());
  EXPECT_EQ(morph()->links.size(), 600u);
  Key(Qt::Key_Escape);
}

TEST_F(InterpCurveUser, BothToolsOnDejaVuSans) {
  ASSERT_TRUE(QFileInfo::exists(QString::fromLatin1(sysfiles::kDejaVuSans))) << "fonts-dejavu-core";
  FCHART* chart = Open(sysfiles::kDejaVuSans);
  ASSERT_TRUE(chart);
  font = g_fontList.CurrentFont();
  const int index = font->GetCellGlyphIndex('L');
  ASSERT_GE(index, 0);
  win::SendMessage(chart, UM_OPENGLYPH, WParam('L'), 0);
  QApplication::processEvents();
  auto* window = dynamic_cast<FGEDIT*>(frame->ActiveDocument());
  ASSERT_TRUE(window);
  Start(window, index);
  const GRECT client = view->ClientRect();
  const qreal r = view->devicePixelRatioF();
  *view->map = SCREENMAP{(client.left + 120) & ~1, (client.bottom - 120) & ~1, 0.25 * r, -0.25 * r};
  view->Invalidate();
  ASSERT_TRUE(g());
  const int count = g()->count;
  ASSERT_GE(count, 6);  // one contour of straight segments

  // Interpolate: two corners dragged, the preview during the drag, applied.
  ToolMenu("Interpolate");
  ASSERT_TRUE(morph());
  const SPOINT a = Pt(1), b = Pt(3);
  const SPOINT a1(int16(a.x + 200), int16(a.y + 100)), b1(int16(b.x + 200), int16(b.y - 40));
  Drag(At(a), At(a1));
  Press(At(b));
  MoveTo(At(b), At(b1));
  QApplication::processEvents();
  Grab(SubOf(w), "interpcurve_dejavu_interp_drag");
  Release(At(b1));
  ASSERT_EQ(morph()->links.size(), 2u);
  const std::vector<NODEMOVE> links = morph()->links;
  // A pixel here is four units: the destinations lie within one of the
  // points aimed at, and the nodes land exactly on them.
  EXPECT_NEAR(links[0].to.x, a1.x, 4);
  EXPECT_NEAR(links[0].to.y, a1.y, 4);
  EXPECT_NEAR(links[1].to.x, b1.x, 4);
  EXPECT_NEAR(links[1].to.y, b1.y, 4);
  Key(Qt::Key_Return);
  EXPECT_EQ(Pt(1).x, links[0].to.x);
  EXPECT_EQ(Pt(1).y, links[0].to.y);
  EXPECT_EQ(Pt(3).x, links[1].to.x);
  EXPECT_EQ(Pt(3).y, links[1].to.y);
  EXPECT_EQ(g()->count, count);
  EXPECT_EQ(Steps(), std::vector<int>{UNDOKIND_OUTLINE});
  Grab(SubOf(w), "interpcurve_dejavu_interp_applied");

  // Curve: node 2 to node 4, Ctrl at the first click; then node 0 to 2.
  ToolMenu("Curve");
  ASSERT_TRUE(curve());
  const SPOINT end = Pt(4), before = Pt(1);
  held.insert(VK_CONTROL);
  Click(At(Pt(2)));
  held.clear();
  Click(At(end));
  ASSERT_EQ(g()->count, count - 1);
  EXPECT_EQ(g()->GetNode(3)->Type(), nCURVE);
  EXPECT_EQ(Pt(3).x, end.x);
  EXPECT_EQ(Pt(3).y, end.y);
  // The kept start direction: the first control point lies on the line
  // from node 1 through node 2.
  const SPOINT s = Pt(2), c1 = g()->GetNode(3)->Point(1, 0, 1);
  const double cross = double(s.x - before.x) * (c1.y - s.y) - double(s.y - before.y) * (c1.x - s.x);
  const double len = std::hypot(double(s.x - before.x), double(s.y - before.y));
  EXPECT_LE(std::abs(cross) / len, 1.0);
  Key(Qt::Key_Return);
  EXPECT_EQ(Steps(), (std::vector<int>{UNDOKIND_OUTLINE, UNDOKIND_OBJECTTOOL}));
  Grab(SubOf(w), "interpcurve_dejavu_curve");
}
