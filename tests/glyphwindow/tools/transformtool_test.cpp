// The Transform Selection tool in a real glyph window: the frame's handles
// dragged with the mouse (with Shift and Ctrl), the arrow keys, Esc; the
// outline, the undo steps and the Transformation panel's page and amount are
// checked and pictures saved (build folder, test-pictures/transformtool_*.png).
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QMouseEvent>
#include <QToolButton>

#include <cmath>
#include <set>

#include "app/fmaincmds.h"
#include "app/transformpanel.h"
#include "glyphwindow/dialogbar.h"
#include "glyphwindow/editframe.h"
#include "glyphwindow/editwnd.h"
#include "glyphwindow/tools/transformtool.h"
#include "glyphwindow/viewinput.h"
#include "model/screenmap.h"
#include "model/undostore.h"
#include "platform/commandids.h"
#include "tests/glyphwindow/glyphwindow_fixture.h"
#include "tests/support/scoped_hooks.h"

class TransformTool : public GlyphWindowFixture {
 protected:
  void SetUp() override {
    GlyphWindowFixture::SetUp();
    hooks_->glyph.keyDown = [this](int vk) { return held.count(vk) != 0; };
    const int f = AddFont();
    font = g_fontList.GetFont(f);
    w = OpenWindow(0, f);
    ASSERT_TRUE(w);
    view = w->view;
    if (QMdiSubWindow* s = SubOf(w)) s->resize(700, 640);
    QApplication::processEvents();
    // A 100 x 100 square at the origin.
    view->glyph->Clear();
    gwtest::Square(view->glyph, 0, 0, 100, 100);
    // One unit a pixel, the origin at (250, 320).
    view->map->scaleX = 1.0;
    view->map->scaleY = -1.0;
    view->map->originX = 250;
    view->map->originY = 320;
    panel = TransformationPanel(frame->MainCommands()->TransformationFrame());
    ASSERT_TRUE(panel);
  }
  void TearDown() override {
    hooks_->glyph.keyDown = nullptr;
    GlyphWindowFixture::TearDown();
  }
  TRANSFORMTOOL* Start() {
    w->OnCommand(ID_OPER_TRANSFORM);
    QApplication::processEvents();
    return dynamic_cast<TRANSFORMTOOL*>(view->currentTool);
  }
  static QPoint At(int x, int y) { return QPoint(250 + x, 320 - y); }
  Qt::KeyboardModifiers Mods() const {
    Qt::KeyboardModifiers m;
    if (held.count(VK_SHIFT)) m |= Qt::ShiftModifier;
    if (held.count(VK_CONTROL)) m |= Qt::ControlModifier;
    return m;
  }
  void Mouse(QEvent::Type type, Qt::MouseButton b, Qt::MouseButtons buttons, QPoint at) {
    QMouseEvent e(type, QPointF(at), QPointF(view->mapToGlobal(at)), b, buttons, Mods());
    QApplication::sendEvent(view, &e);
  }
  void Drag(QPoint from, QPoint to) {
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, from);
    for (int i = 1; i <= 3; ++i) Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, from + (to - from) * i / 3);
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, to);
    QApplication::processEvents();
  }
  std::vector<std::string> Points() {
    std::vector<std::string> out;
    for (int i = 0; i < view->glyph->count; ++i) {
      const SPOINT& p = view->glyph->GetNode(i)->Point(0, 0, view->glyph->masters);
      out.push_back(std::to_string(p.x) + " " + std::to_string(p.y));
    }
    return out;
  }
  int Steps() {
    int n = 0;
    for (int i = 0; i < font->undo->count; ++i) n += font->undo->entries[i].key == view->glyphIndex;
    return n;
  }
  std::set<int> held;
  ScopedHooks hooks_;
  FONT* font = nullptr;
  FGEDIT* w = nullptr;
  CEditWnd* view = nullptr;
  Transformation* panel = nullptr;
};

TEST_F(TransformTool, CornerScaling) {
  TRANSFORMTOOL* t = Start();
  ASSERT_TRUE(t);
  // Nothing selected: the frame holds the whole glyph.
  EXPECT_EQ(t->wholeGlyph, 1);
  EXPECT_EQ(t->handles[TRANSFORMTOOL::kHandleTopRight].x, 100);
  EXPECT_EQ(t->handles[TRANSFORMTOOL::kHandleTopRight].y, 100);
  struct Case {
    std::set<int> keys;
    QPoint to;
    double sx, sy;
    std::vector<std::string> want;
  } cases[] = {
      {{}, At(110, 110), 1.1, 1.1, {"0 0", "110 0", "110 110", "0 110"}},
      // Ctrl: only the axis with the larger relative change.
      {{VK_CONTROL}, At(130, 110), 1.3, 1.0, {"0 0", "130 0", "130 100", "0 100"}},
      // Shift: the smaller factor takes the larger magnitude.
      {{VK_SHIFT}, At(150, 120), 1.5, 1.5, {"0 0", "150 0", "150 150", "0 150"}},
      // Shift and Ctrl: equalised, then rounded; 0 becomes 1.
      {{VK_SHIFT, VK_CONTROL}, At(240, 30), 2.0, 2.0, {"0 0", "200 0", "200 200", "0 200"}},
      {{VK_SHIFT, VK_CONTROL}, At(30, 20), 1.0, 1.0, {"0 0", "100 0", "100 100", "0 100"}},
  };
  const int before = Steps();
  for (const Case& k : cases) {
    held = k.keys;
    Drag(At(100, 100), k.to);
    held.clear();
    EXPECT_NEAR(t->sx, k.sx, 1e-9);
    EXPECT_NEAR(t->sy, k.sy, 1e-9);
    EXPECT_EQ(Points(), k.want);
    // The panel shows the scale page with the factors in percent.
    EXPECT_TRUE(panel->operations[2]->isChecked());
    EXPECT_EQ(panel->amount1->text(), QString::asprintf("%.1f", k.sx * 100));
    // Back to the square for the next case through the tool's own step.
    view->glyph->Clear();
    gwtest::Square(view->glyph, 0, 0, 100, 100);
    t->OnGlyphModified();
  }
  // A frame narrower than 4 pixels is not scaled across by a corner.
  view->glyph->Clear();
  gwtest::Square(view->glyph, 0, 0, 3, 100);
  t->OnGlyphModified();
  Drag(At(3, 100), At(50, 150));
  EXPECT_EQ(t->sx, 1.0);
  EXPECT_NEAR(t->sy, 1.5, 1e-9);
  EXPECT_EQ(Points(), (std::vector<std::string>{"0 0", "3 0", "3 150", "0 150"}));
  // All drags share one undo step.
  EXPECT_EQ(Steps(), before + 1);
  Grab(SubOf(w), "transformtool_corner");
}

TEST_F(TransformTool, SlantRotateMoveAndEsc) {
  TRANSFORMTOOL* t = Start();
  ASSERT_TRUE(t);
  const std::vector<std::string> square = Points();
  // The top-middle handle dragged a third of the em (1000 / 3) slants with
  // factor 1: 45 degrees on the panel.
  Drag(At(50, 100), At(50 + 333, 100));
  EXPECT_NEAR(t->angleA, 333 / (1000 / 3.0), 1e-9);
  EXPECT_TRUE(panel->operations[3]->isChecked());
  EXPECT_EQ(panel->amount1->text(), "45.0");
  EXPECT_EQ(Points()[2], "149 100");  // (100, 100) + (100 - 50) * 0.999
  // Ctrl on the right-middle handle slants vertically; the panel shows the
  // shift page.
  held = {VK_CONTROL};
  Drag(At(t->handles[TRANSFORMTOOL::kHandleRightMiddle].x,
          t->handles[TRANSFORMTOOL::kHandleRightMiddle].y),
       At(t->handles[TRANSFORMTOOL::kHandleRightMiddle].x,
          t->handles[TRANSFORMTOOL::kHandleRightMiddle].y + 40));
  held.clear();
  EXPECT_TRUE(panel->operations[0]->isChecked());
  EXPECT_EQ(panel->amount1->text(), "0");
  EXPECT_EQ(panel->amount2->text(), "0");
  // A moved centre changes nothing; a rotation then turns around it.
  const std::vector<std::string> now = Points();
  Drag(At(t->handles[TRANSFORMTOOL::kHandleCentre].x, t->handles[TRANSFORMTOOL::kHandleCentre].y),
       At(0, 0));
  EXPECT_EQ(Points(), now);
  EXPECT_EQ(t->handles[TRANSFORMTOOL::kHandleCentre].x, 0);
  EXPECT_EQ(t->handles[TRANSFORMTOOL::kHandleCentre].y, 0);
  // Esc: the glyph as it was before the first drag.
  QTest::keyClick(view, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(Points(), square);
  EXPECT_FALSE(dynamic_cast<TRANSFORMTOOL*>(view->currentTool));
}

TEST_F(TransformTool, RotateAroundMovedCentreAndArrowKeys) {
  TRANSFORMTOOL* t = Start();
  ASSERT_TRUE(t);
  // The centre to the bottom-left corner, then Ctrl on the top-middle
  // handle rotates a quarter turn (counter-clockwise on screen: from the
  // handle's direction to the pointer's).
  Drag(At(50, 50), At(0, 0));
  held = {VK_CONTROL};
  Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, At(50, 100));
  held.clear();
  Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, At(-100, 50));
  Grab(SubOf(w), "transformtool_rotate");
  Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, At(-100, 50));
  QApplication::processEvents();
  EXPECT_TRUE(panel->operations[1]->isChecked());
  // Turned by atan2 between (50, 100) and (-100, 50) about (0, 0).
  const double a = std::atan2(50, -100) - std::atan2(100, 50);
  EXPECT_NEAR(t->angleA, std::sin(a), 1e-9);
  EXPECT_EQ(Points()[1], std::to_string(int(std::ceil(100 * std::cos(a) - 0.5))) + " " +
                             std::to_string(int(std::ceil(100 * std::sin(a) - 0.5))));
  // Arrow keys move by 1, with Shift by 10; the frame follows.
  view->glyph->Clear();
  gwtest::Square(view->glyph, 0, 0, 100, 100);
  t->OnGlyphModified();
  view->setFocus();
  QTest::keyClick(view, Qt::Key_Right);
  EXPECT_EQ(Points()[0], "1 0");
  held = {VK_SHIFT};
  QTest::keyClick(view, Qt::Key_Up, Qt::ShiftModifier);
  held.clear();
  EXPECT_EQ(Points()[0], "1 10");
  EXPECT_EQ(t->handles[TRANSFORMTOOL::kHandleBottomLeft].x, 1);
  EXPECT_EQ(t->handles[TRANSFORMTOOL::kHandleBottomLeft].y, 10);
}

TEST_F(TransformTool, StartsFromTheEditToolsDoubleClickMessage) {
  // UM_TRANSFORMSELECTION starts the tool only while nodes are selected.
  win::SendMessage(w, UM_TRANSFORMSELECTION, 0, 0);
  EXPECT_FALSE(dynamic_cast<TRANSFORMTOOL*>(view->currentTool));
  for (int i = 0; i < 3; ++i) view->glyph->GetNode(i)->header |= nSELECTED;
  win::SendMessage(w, UM_TRANSFORMSELECTION, 0, 0);
  auto* t = dynamic_cast<TRANSFORMTOOL*>(view->currentTool);
  ASSERT_TRUE(t);
  // The frame holds the three selected nodes (0, 0), (100, 0), (100, 100).
  EXPECT_EQ(t->wholeGlyph, 0);
  EXPECT_EQ(t->handles[TRANSFORMTOOL::kHandleTopLeft].x, 0);
  EXPECT_EQ(t->handles[TRANSFORMTOOL::kHandleTopLeft].y, 100);
  EXPECT_EQ(t->handles[TRANSFORMTOOL::kHandleBottomRight].x, 100);
  EXPECT_EQ(t->handles[TRANSFORMTOOL::kHandleBottomRight].y, 0);
  // Enter applies and ends the tool.
  QTest::keyClick(view, Qt::Key_Return);
  EXPECT_FALSE(dynamic_cast<TRANSFORMTOOL*>(view->currentTool));
}

TEST_F(TransformTool, CursorsFollowTheHandles) {
  TRANSFORMTOOL* t = Start();
  ASSERT_TRUE(t);
  // The rotation cursor by the pointer's direction from the centre
  // (50, 50): east 3, north-east 4, north 5, north-west 6, west 7,
  // south-west 8, south 9, south-east 10; the centre itself 3.
  const QPoint c = At(50, 50);
  struct Dir {
    int dx, dy, index;
  } dirs[] = {{40, 0, 3},  {40, -40, 4}, {0, -40, 5}, {-40, -40, 6}, {-40, 0, 7},
              {-40, 40, 8}, {0, 40, 9},   {40, 40, 10}, {0, 0, 3},   {40, -10, 3}};
  for (const Dir& d : dirs) EXPECT_EQ(t->RotateCursor(c.x() + d.dx, c.y() + d.dy), d.index) << d.dx << " " << d.dy;
  // Over each handle the cursor of the table.
  auto shown = [this](QPoint at, bool ctrl) {
    held.clear();
    if (ctrl) held.insert(VK_CONTROL);
    QCursor::setPos(view->mapToGlobal(at));
    QTest::mouseMove(view, at);
    view->currentTool->SetCursor();
    held.clear();
    return view->cursor().pixmap().toImage();
  };
  auto table = [](int index) { return ToolCursor(TRANSFORMTOOL::kCursors[index]).pixmap().toImage(); };
  struct Hit {
    QPoint at;
    bool ctrl;
    int index;
  } hits[] = {
      {At(0, 100), false, 1},  {At(100, 0), false, 1},  {At(100, 100), false, 2}, {At(0, 0), false, 2},
      {At(50, 100), false, 11}, {At(50, 50), false, 0},  {At(100, 50), true, 12},
      {At(100, 50), false, 3},  // right-middle: rotation, the handle lies east of the centre
  };
  for (const Hit& h : hits) {
    const QImage want = table(h.index);
    EXPECT_EQ(shown(h.at, h.ctrl), want) << h.at.x() << "," << h.at.y() << " " << h.index;
  }
  // Each cursor of the table is a picture of its own.
  for (int i = 0; i < 13; ++i)
    for (int j = i + 1; j < 13; ++j) EXPECT_NE(table(i), table(j)) << i << " " << j;
  QImage sheet(13 * 34, 34, QImage::Format_ARGB32);
  sheet.fill(Qt::lightGray);
  {
    QPainter p(&sheet);
    for (int i = 0; i < 13; ++i) p.drawImage(i * 34 + 1, 1, table(i));
  }
  sheet.save(TestPictureDir() + "/transformtool_cursors.png");
}

TEST_F(TransformTool, MasterSwitchCoordinatePanesAndOptionBar) {
  // A tool option bar shown before goes when the tool ends.
  win::SendMessage(w, UM_TOOLBARSHOW, 210, 0);
  ASSERT_TRUE(w->optionBar);
  TRANSFORMTOOL* t = Start();
  ASSERT_TRUE(t);
  // The panes show the drag's factors in percent, the rotation's angle and
  // the move's offset.
  auto pane = [this](int id) { return w->MeterField(id) ? w->MeterField(id)->text() : QString("-"); };
  Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, At(100, 100));
  Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, At(120, 150));
  int x = 0, y = 0;
  t->GetCoordinates(&x, &y, nullptr, nullptr);
  EXPECT_EQ(pane(1802), "120,150");
  Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, At(120, 150));
  Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, At(30, 40));
  Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, At(40, 25));
  t->GetCoordinates(&x, &y, nullptr, nullptr);
  EXPECT_EQ(pane(1802), "10,-15");
  Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, At(40, 25));
  QApplication::processEvents();
  EXPECT_TRUE(w->optionBar);
  QTest::keyClick(view, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_FALSE(dynamic_cast<TRANSFORMTOOL*>(view->currentTool));
  EXPECT_FALSE(w->optionBar);
}

TEST_F(TransformTool, AnotherMasterFromTheMasterList) {
  const int f2 = AddFont(2);
  FGEDIT* m = OpenWindow(0, f2);
  ASSERT_TRUE(m);
  m->view->setFocus();
  m->OnCommand(ID_OPER_TRANSFORM);
  auto* t = dynamic_cast<TRANSFORMTOOL*>(m->view->currentTool);
  ASSERT_TRUE(t);
  ASSERT_EQ(m->view->view.master, 0);
  // Master 0 holds (50, 0)-(550, 700), master 1 the same 40 units right.
  EXPECT_EQ(t->handles[TRANSFORMTOOL::kHandleTopRight].x, 550);
  t->handles[TRANSFORMTOOL::kHandleCentre] = IPOINT(-7, -7);
  QComboBox* masters = m->dialogBar->masterList;
  masters->setFocus();
  QTest::keyClick(masters, Qt::Key_Down);
  QApplication::processEvents();
  ASSERT_EQ(m->view->view.master, 1);
  EXPECT_EQ(t->handles[TRANSFORMTOOL::kHandleTopRight].x, 590);
  EXPECT_EQ(t->handles[TRANSFORMTOOL::kHandleBottomLeft].x, 90);
  EXPECT_EQ(t->handles[TRANSFORMTOOL::kHandleCentre].x, 340);
  EXPECT_EQ(t->handles[TRANSFORMTOOL::kHandleCentre].y, 350);
}
