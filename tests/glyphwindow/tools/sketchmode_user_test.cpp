// The sketch mode tried as a user would, in the real main window: Nimbus
// Sans (URW Type 1) opened, its "S" cell double-clicked, Tool > Sketch
// chosen by keys, sub-modes taken from the Edit bar's buttons, a stroke of
// corner and curve points added with clicks, a point dragged, the stroke
// cut, a piece copied with Ctrl+C and pasted into "T" with Ctrl+V, T's
// outline replaced by its sketch from the Sketch bar, undone with Ctrl+Z,
// and the mode left. Pictures in the build folder,
// test-pictures/sketchmode_user_*.png.
#include <QFileInfo>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include "app/test_app.h"
#include "fontwindow/fontchart.h"
#include "glyphwindow/tools/sketchtool.h"
#include "glyphwindow/tools/toolundo.h"
#include "model/options.h"
#include "model/undostore.h"
#include "outline/sketch.h"
#include "platform/clipboard_formats.h"
#include "platform/commandids.h"
#include "platform/sysclipboard.h"
#include "support/system_files.h"
#include "tests/glyphwindow/glyphwindow_fixture.h"
#include "ui/desktop/commands.h"

namespace {

class SketchModeUser : public GlyphWindowFixture {
 protected:
  FGEDIT* ActiveGlyphWindow() { return dynamic_cast<FGEDIT*>(frame->ActiveDocument()); }
  void MenuKeys(FGEDIT* w, Qt::Key menuKey, std::initializer_list<const char*> items) {
    w->view->setFocus();
    QTest::keyClick(w->windowMenu, menuKey, Qt::AltModifier);
    QMenu* menu = WaitPopup();
    ASSERT_TRUE(menu) << "no menu";
    for (const char* text : items) {
      const QString want = QString::fromLatin1(text);
      for (int i = 0; i < 40 && (!menu->activeAction() || menu->activeAction()->text() != want); ++i)
        QTest::keyClick(menu, Qt::Key_Down);
      ASSERT_TRUE(menu->activeAction());
      ASSERT_EQ(menu->activeAction()->text(), want);
      QTest::keyClick(menu, Qt::Key_Return);
    }
    QApplication::processEvents();
    // The closed menu hands the activation back to the main window, as a
    // window system does.
    QApplication::setActiveWindow(frame);
    ASSERT_EQ(QApplication::activeWindow(), frame);
  }
  // Clicks the button of a command on a tool bar of the window.
  static bool ClickButton(QWidget* w, int command) {
    for (QToolBar* bar : w->findChildren<QToolBar*>())
      for (QAction* a : bar->actions())
        if (CommandIdOf(a) == command)
          if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(a))) {
            QTest::mouseClick(b, Qt::LeftButton);
            QApplication::processEvents();
            return true;
          }
    return false;
  }
  static QPoint At(FGEDIT* w, int x, int y) {
    return QPoint(w->view->map->ToScreenX(x), w->view->map->ToScreenY(y));
  }
  static void Click(FGEDIT* w, QPoint p, Qt::MouseButton b = Qt::LeftButton) {
    QTest::mouseClick(w->view, b, {}, p);
    QApplication::processEvents();
  }
};

}  // namespace

TEST_F(SketchModeUser, DrawCutCopyPasteAndFit) {
  ASSERT_TRUE(QFileInfo::exists(QString::fromLatin1(sysfiles::kNimbusSansPfb))) << "fonts-urw-base35";
  FCHART* chart = Open(sysfiles::kNimbusSansPfb);
  ASSERT_TRUE(chart);
  FONT* font = g_fontList.CurrentFont();
  const int cell = 83;  // S
  const int glyphS = font->GetCellGlyphIndex(cell);
  ASSERT_GE(glyphS, 0);
  auto* w = dynamic_cast<FGEDIT*>(DoubleClickCell(chart, cell));
  ASSERT_TRUE(w);
  SubOf(w)->resize(700, 640);
  QApplication::processEvents();
  GLYPH* s = font->GetGlyph(glyphS);
  const int contours = s->GetContoursNumber();

  MenuKeys(w, Qt::Key_T, {"S&ketch"});
  auto* t = dynamic_cast<ICTOOL*>(w->view->currentTool);
  ASSERT_TRUE(t);
  EXPECT_GT(t->sketch.Count(), 20);
  EXPECT_FALSE(s->drawing.empty());
  Grab(SubOf(w), "sketchmode_user_1_imported");

  // Add Corner from the Edit bar, then clicks: a corner start; Add Curve:
  // curve points; a right click ends the stroke.
  ASSERT_TRUE(ClickButton(w, ID_SKETCH_ADD_CORNER));
  EXPECT_EQ(sketchMode, ICTOOL::kAddCorner);
  const int before = t->sketch.Count();
  Click(w, At(w, 700, 100));
  ASSERT_TRUE(ClickButton(w, ID_SKETCH_ADD_CURVE));
  Click(w, At(w, 800, 300));
  Click(w, At(w, 700, 500));
  Click(w, At(w, 800, 700), Qt::RightButton);
  ASSERT_EQ(t->sketch.Count(), before + 3);
  EXPECT_EQ(t->sketch.points[before].flags, SP_START | SP_OPEN | SP_CORNER);
  EXPECT_EQ(t->sketch.points[before + 1].flags, SP_SMOOTH);

  // Edit: drag the middle point to the right.
  ASSERT_TRUE(ClickButton(w, ID_SKETCH_EDIT));
  const IPOINT m = t->sketch.ToScreen(before + 1);
  QTest::mousePress(w->view, Qt::LeftButton, {}, QPoint(m.x, m.y));
  QMouseEvent move(QEvent::MouseMove, QPoint(m.x + 30, m.y), w->view->mapToGlobal(QPoint(m.x + 30, m.y)),
                   Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(w->view, &move);
  QTest::mouseRelease(w->view, Qt::LeftButton, {}, QPoint(m.x + 30, m.y));
  EXPECT_GT(t->sketch.points[before + 1].x, 16 * 800 + 16 * 20);
  Grab(SubOf(w), "sketchmode_user_2_drawn");

  // Knife at the middle point: the stroke splits into two.
  ASSERT_TRUE(ClickButton(w, ID_SKETCH_KNIFE));
  const IPOINT k = t->sketch.ToScreen(before + 1);
  Click(w, QPoint(k.x, k.y));
  EXPECT_EQ(t->sketch.Count(), before + 4);
  EXPECT_TRUE(t->sketch.points[before + 2].Starts());

  Grab(SubOf(w), "sketchmode_user_3_cut");

  // The Magic Wand takes the first piece; Ctrl+C copies it.
  ASSERT_TRUE(ClickButton(w, ID_SKETCH_MAGIC_WAND));
  const IPOINT p0 = t->sketch.ToScreen(before), p1 = t->sketch.ToScreen(before + 1);
  Click(w, QPoint((p0.x + p1.x) / 2, (p0.y + p1.y) / 2));
  ASSERT_EQ(t->sketch.CountSelected(), 2);
  ASSERT_TRUE(t->sketch.points[before].selected && t->sketch.points[before + 1].selected);
  const SKETCHPOINT c0 = t->sketch.points[before], c1 = t->sketch.points[before + 1];
  w->view->setFocus();
  QTest::keyClick(w->view, Qt::Key_C, Qt::ControlModifier);
  QApplication::processEvents();
  ASSERT_TRUE(HasClipboardFormat(g_clipboardFormats[CF_KV_DRAWING]));

  // To T (View > Next Character): its outline imported as its sketch, one
  // undo step; Ctrl+V pastes the piece, selected and offset.
  const int glyphT = font->GetCellGlyphIndex(84);
  GLYPH* tg = font->GetGlyph(glyphT);
  ASSERT_TRUE(tg);
  CONTOUR original(1);
  original.Assign(*tg);
  const int tContours = tg->GetContoursNumber();
  g_options->exportSettings.PasteX = 160;
  g_options->exportSettings.PasteY = -80;
  const int sPoints = t->sketch.Count();
  MenuKeys(w, Qt::Key_V, {"Next &Character"});
  ASSERT_EQ(w->GlyphIndex(), glyphT);
  // S keeps its sketch as it was left.
  SKETCH kept;
  kept.LoadFromGlyph(s);
  EXPECT_EQ(kept.Count(), sPoints);
  t = dynamic_cast<ICTOOL*>(w->view->currentTool);
  ASSERT_TRUE(t);
  const int imported = t->sketch.Count();
  EXPECT_GT(imported, 4);
  EXPECT_EQ(toolundo::OpenSteps(w->view), 1);
  w->view->setFocus();
  QTest::keyClick(w->view, Qt::Key_V, Qt::ControlModifier);
  QApplication::processEvents();
  ASSERT_EQ(t->sketch.Count(), imported + 2);
  EXPECT_EQ(t->sketch.CountSelected(), 2);
  EXPECT_EQ(t->sketch.points[imported].x, c0.x + 160);
  EXPECT_EQ(t->sketch.points[imported].y, c0.y - 80);
  EXPECT_EQ(t->sketch.points[imported + 1].x, c1.x + 160);
  EXPECT_TRUE(t->sketch.points[imported].Starts());
  EXPECT_EQ(toolundo::OpenSteps(w->view), 2);

  // Replace outline from the Sketch bar: T's own contours fitted back (the
  // same extent) and the pasted piece as an open contour, one undo step.
  ASSERT_TRUE(ClickButton(w, ID_SKETCH_REPLACE_OUTLINE));
  EXPECT_EQ(toolundo::OpenSteps(w->view), 3);
  ASSERT_EQ(tg->GetContoursNumber(), tContours + 1);
  EXPECT_TRUE(tg->HasOpenContour());
  SRECT was, now;
  original.GetBoundingRect(&was, 0);
  CONTOUR fitted(1);
  fitted.Assign(*tg);
  fitted.RemoveNodeRecords(fitted.GetContourBegin(fitted.count - 1),
                           fitted.count - fitted.GetContourBegin(fitted.count - 1));
  fitted.GetBoundingRect(&now, 0);
  EXPECT_NEAR(now.xmin, was.xmin, 2);
  EXPECT_NEAR(now.xmax, was.xmax, 2);
  EXPECT_NEAR(now.ymin, was.ymin, 2);
  EXPECT_NEAR(now.ymax, was.ymax, 2);
  // Show Outline from the Sketch bar: the fitted outline under the strokes.
  ASSERT_TRUE(ClickButton(w, ID_SKETCH_SHOW_OUTLINE));
  EXPECT_EQ(sketchShowOutline, 1);
  Grab(SubOf(w), "sketchmode_user_4_pasted_fitted");
  ASSERT_TRUE(ClickButton(w, ID_SKETCH_SHOW_OUTLINE));
  EXPECT_EQ(sketchShowOutline, 0);

  // Ctrl+Z gives T its outline back and keeps the sketch with the paste.
  QTest::keyClick(w->view, Qt::Key_Z, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_TRUE(tg->IsEqual(&original, 0, 0));
  t = dynamic_cast<ICTOOL*>(w->view->currentTool);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->sketch.Count(), imported + 2);
  EXPECT_EQ(toolundo::OpenSteps(w->view), 2);

  // Leave the mode.
  MenuKeys(w, Qt::Key_T, {"&Edit"});
  EXPECT_FALSE(dynamic_cast<ICTOOL*>(w->view->currentTool));
  Grab(SubOf(w), "sketchmode_user_5_left");
}
