// The painting mode tried as a user would, in the real main window on
// DejaVu Sans: "o" opened from the font window, the Tools toolbar's
// Contour button, a round-brush stroke across the bowl, the Paint bar's
// rectangle in white over one side, a circle with Shift, the pen from node
// to node, Ctrl+Z once, and the Paint Options dialog from the Contour
// button's double click. Pictures in the build folder,
// test-pictures/paintmode_user_*.png.
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include "app/fmaincmds.h"
#include "app/test_app.h"
#include "fontwindow/fontchart.h"
#include "glyphwindow/tools/paintoptions.h"
#include "glyphwindow/tools/painttool.h"
#include "glyphwindow/tools/toolundo.h"
#include "model/options.h"
#include "platform/commandids.h"
#include "platform/panelstate.h"
#include "support/system_files.h"
#include "tests/glyphwindow/glyphwindow_fixture.h"
#include "ui/desktop/commands.h"
#include "ui/miniframe.h"
#include "ui/toolbarids.h"

namespace {

class PaintModeUser : public GlyphWindowFixture {
 protected:
  FGEDIT* ActiveGlyphWindow() { return dynamic_cast<FGEDIT*>(frame->ActiveDocument()); }
  static QToolButton* ButtonOn(QToolBar* bar, int command) {
    QAction* a = CommandRegistry::Instance().Action(command);
    return bar && a ? qobject_cast<QToolButton*>(bar->widgetForAction(a)) : nullptr;
  }
  // Clicks the button of a command on a tool bar of the window.
  static bool ClickButton(QWidget* w, int command) {
    for (QToolBar* bar : w->findChildren<QToolBar*>())
      if (QToolButton* b = ButtonOn(bar, command)) {
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
        return true;
      }
    return false;
  }
  // Picks an item of the Paint bar's Brush options menu by its text.
  void PickBrushMenu(FGEDIT* w, const char* text) {
    ASSERT_TRUE(ClickButton(w, ID_PAINT_BRUSH_OPTIONS));
    QMenu* menu = WaitPopup();
    ASSERT_TRUE(menu);
    const QString want = QString::fromLatin1(text);
    for (int i = 0; i < 40 && (!menu->activeAction() || menu->activeAction()->text() != want); ++i)
      QTest::keyClick(menu, Qt::Key_Down);
    ASSERT_TRUE(menu->activeAction());
    ASSERT_EQ(menu->activeAction()->text(), want);
    QTest::keyClick(menu, Qt::Key_Return);
    QApplication::processEvents();
    // The closed menu hands the activation back to the main window, as a
    // window system does.
    QApplication::setActiveWindow(frame);
  }
  static QPoint At(FGEDIT* w, int x, int y) {
    return QPoint(w->view->map->ToScreenX(x), w->view->map->ToScreenY(y));
  }
  // A drag through glyph points with the modifiers held.
  void Drag(FGEDIT* w, std::initializer_list<QPoint> glyphPoints, Qt::KeyboardModifiers mods = {},
            const char* feedback = nullptr) {
    std::vector<QPoint> pts;
    for (const QPoint& p : glyphPoints) pts.push_back(At(w, p.x(), p.y()));
    QTest::mousePress(w->view, Qt::LeftButton, mods, pts.front());
    for (size_t i = 1; i < pts.size(); ++i) {
      // Each leg in small steps, as a hand moves.
      const QPoint a = pts[i - 1], b = pts[i];
      for (int k = 1; k <= 12; ++k) {
        const QPoint p = a + (b - a) * k / 12;
        QMouseEvent move(QEvent::MouseMove, p, w->view->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, mods);
        QApplication::sendEvent(w->view, &move);
      }
    }
    // The feedback drawn while the button is held.
    if (feedback) Grab(SubOf(w), feedback);
    QTest::mouseRelease(w->view, Qt::LeftButton, mods, pts.back());
    QApplication::processEvents();
  }
  static SRECT Bounds(const GLYPH* g) {
    SRECT b;
    g->GetBoundingRect(&b, 0);
    return b;
  }
};

}  // namespace

TEST_F(PaintModeUser, BrushRectangleCirclePenAndUndo) {
  ASSERT_TRUE(QFileInfo::exists(QString::fromLatin1(sysfiles::kDejaVuSans))) << "fonts-dejavu-core";
  FCHART* chart = Open(sysfiles::kDejaVuSans);
  ASSERT_TRUE(chart);
  FONT* font = g_fontList.CurrentFont();
  const int cell = 'o';
  const int index = font->GetCellGlyphIndex(cell);
  ASSERT_GE(index, 0);
  auto* w = dynamic_cast<FGEDIT*>(DoubleClickCell(chart, cell));
  ASSERT_TRUE(w);
  SubOf(w)->resize(760, 700);
  QApplication::processEvents();
  GLYPH* o = font->GetGlyph(index);
  ASSERT_EQ(o->GetContoursNumber(), 2);
  const SRECT before = Bounds(o);
  const int steps0 = toolundo::OpenSteps(w->view);

  // The Tools toolbar's Contour button: the painting mode with its bar.
  QToolButton* contour = ButtonOn(frame->ToolBarById(ID_BAR_TOOLS), ID_TOOL_CONTOUR);
  ASSERT_TRUE(contour);
  ASSERT_TRUE(contour->isEnabled());
  QTest::mouseClick(contour, Qt::LeftButton);
  QApplication::processEvents();
  auto* paint = dynamic_cast<PAINTTOOL*>(w->view->currentTool);
  ASSERT_TRUE(paint);
  EXPECT_EQ(w->view->mode, CEditWnd::kModePaint);
  EXPECT_TRUE(w->paintBar->isVisible());
  Grab(w->paintBar, "paintmode_user_0_paintbar");

  // Round brush in black across the bowl: the counter is bridged.
  PickBrushMenu(w, "Round brush");
  PickBrushMenu(w, "Black color");
  ASSERT_TRUE(ClickButton(w, ID_PAINT_BRUSH));
  ASSERT_EQ(paint->subToolKind, PAINTTOOL::kRoundBrush);
  EXPECT_EQ(paint->colour, kPaintBlack);
  Drag(w, {QPoint(220, 560), QPoint(600, 600), QPoint(1030, 560)}, {}, "paintmode_user_1a_brushing");
  o = font->GetGlyph(index);
  EXPECT_EQ(toolundo::OpenSteps(w->view), steps0 + 1);
  // The bowl's counter is cut in two: outer, and two counters.
  EXPECT_EQ(o->GetContoursNumber(), 3);
  Grab(SubOf(w), "paintmode_user_1_brush");

  // White rectangle over the right side: the outline ends at its edge.
  PickBrushMenu(w, "White color");
  ASSERT_TRUE(ClickButton(w, ID_PAINT_RECTANGLE));
  Drag(w, {QPoint(900, -300), QPoint(1400, 1400)}, {}, "paintmode_user_2a_band");
  o = font->GetGlyph(index);
  EXPECT_EQ(toolundo::OpenSteps(w->view), steps0 + 2);
  EXPECT_LE(Bounds(o).xmax, 900);
  EXPECT_GT(Bounds(o).xmax, 880);
  EXPECT_EQ(Bounds(o).xmin, before.xmin);
  Grab(SubOf(w), "paintmode_user_2_rectangle");

  // A circle with Shift, black, beside the glyph: a new round contour.
  PickBrushMenu(w, "Black color");
  ASSERT_TRUE(ClickButton(w, ID_PAINT_ELLIPSE));
  const int contours = o->GetContoursNumber();
  Drag(w, {QPoint(1100, 100), QPoint(1500, 300)}, Qt::ShiftModifier);
  o = font->GetGlyph(index);
  EXPECT_EQ(toolundo::OpenSteps(w->view), steps0 + 3);
  ASSERT_EQ(o->GetContoursNumber(), contours + 1);
  {
    CONTOUR circle(1);
    const int b = o->GetContourBegin(o->count - 1);
    circle.AppendNodeRecords(o, b, o->count - b);
    SRECT box;
    circle.GetBoundingRect(&box, 0);
    // Square: the larger side of the drag, in the pointer's quadrant.
    EXPECT_NEAR(box.xmax - box.xmin, box.ymax - box.ymin, 12);
    EXPECT_NEAR(box.xmax - box.xmin, 400, 12);
    EXPECT_NEAR(box.xmin, 1100, 6);
  }
  Grab(SubOf(w), "paintmode_user_3_circle");
  CONTOUR afterCircle(1);
  afterCircle.Assign(*o);

  // The pen from one node of the outer contour to another, bulging out.
  ASSERT_TRUE(ClickButton(w, ID_PAINT_PEN));
  ASSERT_EQ(paint->subToolKind, PAINTTOOL::kPen);
  int a = -1, b = -1;
  {
    // Two on-curve nodes of the first contour some way apart on its left.
    const int end = o->GetContourEnd(0);
    for (int i = 0; i <= end; ++i) {
      const SPOINT p = o->GetNode(i)->Point(0, 0, 1);
      if (p.x < before.xmin + 200 && p.y > 700 && a < 0) a = i;
      if (p.x < before.xmin + 200 && p.y < 300) b = i;
    }
  }
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  const SPOINT pa = o->GetNode(a)->Point(0, 0, 1), pb = o->GetNode(b)->Point(0, 0, 1);
  const int nodesBefore = o->count;
  Drag(w, {QPoint(pa.x, pa.y), QPoint(before.xmin - 250, (pa.y + pb.y) / 2), QPoint(pb.x, pb.y)});
  o = font->GetGlyph(index);
  EXPECT_EQ(toolundo::OpenSteps(w->view), steps0 + 4);
  EXPECT_LT(Bounds(o).xmin, before.xmin - 150);
  EXPECT_EQ(o->GetContoursNumber(), contours + 1);
  EXPECT_NE(o->count, nodesBefore);
  // The new path ends exactly on the end node.
  bool onEnd = false;
  for (int i = 0; i < o->count; ++i) {
    const SPOINT p = o->GetNode(i)->Point(0, 0, 1);
    onEnd = onEnd || (p.x == pb.x && p.y == pb.y);
  }
  EXPECT_TRUE(onEnd);
  Grab(SubOf(w), "paintmode_user_4_pen");

  // Ctrl+Z once: the pen's change goes, the circle stays.
  w->view->setFocus();
  QTest::keyClick(w->view, Qt::Key_Z, Qt::ControlModifier);
  QApplication::processEvents();
  o = font->GetGlyph(index);
  EXPECT_TRUE(o->IsEqual(&afterCircle, 0, 0));
  EXPECT_EQ(toolundo::OpenSteps(w->view), steps0 + 3);
  Grab(SubOf(w), "paintmode_user_5_undone");

  // The Contour button's double click: the window's Paint Options.
  bool shown = false;
  WhenModal([&](QWidget* m) {
    auto* dlg = dynamic_cast<CPaintOptions*>(m);
    ASSERT_TRUE(dlg);
    shown = true;
    Grab(dlg, "paintmode_user_6_options");
    auto* width = dlg->Item<QLineEdit>(CPaintOptions::kWidth);
    ASSERT_TRUE(width);
    EXPECT_EQ(width->text(), QString::number(paint->brushWidth));
    // Both round caps, round joins.
    EXPECT_TRUE(dlg->Item<QAbstractButton>(CPaintOptions::kCap3)->isChecked());
    EXPECT_TRUE(dlg->Item<QAbstractButton>(CPaintOptions::kJoin1)->isChecked());
    QTest::mouseClick(dlg->Item<QAbstractButton>(win32::IDCANCEL), Qt::LeftButton);
  });
  QTest::mouseDClick(contour, Qt::LeftButton);
  for (int i = 0; i < 100 && !shown; ++i) QTest::qWait(10);
  EXPECT_TRUE(shown);
  EXPECT_EQ(w->view->currentTool, paint);
}

// The Edit bar goes with the edit tool: the painting mode hides it and the
// Edit button brings it back; the Edit button's double click shows the
// Transformation panel for the glyph window.
TEST_F(PaintModeUser, EditBarFollowsTheModeAndEditDoubleClickShowsTransformation) {
  FCHART* chart = Open(sysfiles::kDejaVuSans);
  ASSERT_TRUE(chart);
  auto* w = dynamic_cast<FGEDIT*>(DoubleClickCell(chart, 'o'));
  ASSERT_TRUE(w);
  SubOf(w)->resize(760, 700);
  QApplication::processEvents();
  ASSERT_TRUE(w->editBar);
  EXPECT_TRUE(w->editBar->isVisible());
  QToolBar* tools = frame->ToolBarById(ID_BAR_TOOLS);
  QToolButton* contour = ButtonOn(tools, ID_TOOL_CONTOUR);
  QToolButton* edit = ButtonOn(tools, ID_TOOL_EDIT);
  ASSERT_TRUE(contour && edit);
  QTest::mouseClick(contour, Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_EQ(w->view->mode, CEditWnd::kModePaint);
  EXPECT_TRUE(w->paintBar->isVisible());
  EXPECT_FALSE(w->editBar->isVisible()) << "the Edit bar stays while painting";
  Grab(frame, "paintmode_user_editbar_painting");
  QTest::mouseClick(edit, Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_EQ(w->view->mode, CEditWnd::kModeEdit);
  EXPECT_FALSE(w->paintBar->isVisible());
  EXPECT_TRUE(w->editBar->isVisible());

  QWidget* panel = frame->MainCommands()->TransformationFrame();
  ASSERT_TRUE(panel);
  panel->hide();
  QTest::mouseDClick(edit, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(frame->PanelShown(PANELSTATE_TRANSFORM_SHOWN), 1);
  EXPECT_EQ(w->view->mode, CEditWnd::kModeEdit);
  Grab(frame, "paintmode_user_edit_doubleclick");
  // Shown already: nothing changes; without a glyph window nothing shows.
  QTest::mouseDClick(edit, Qt::LeftButton);
  EXPECT_TRUE(panel->isVisible());
  panel->hide();
  SubOf(w)->close();
  QApplication::processEvents();
  QTest::mouseDClick(edit, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_FALSE(panel->isVisible());
}
