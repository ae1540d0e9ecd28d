// The glyph window tried as a user would, in the real main window: DejaVu
// Sans opened, its "A" cell double-clicked, then the zoom list, a layer
// command by keys through the window's menu, the scroll bars, Next
// Character, Autohinting and Undo by keys, and a two-master font's master
// list. Each step checks the glyph, the mapping or the options and saves a
// picture of the window (build folder, test-pictures/glyphwindow_user_*.png).
#include <QComboBox>
#include <QFileInfo>
#include <QMdiArea>
#include <QMenuBar>
#include <QScrollBar>

#include "fontwindow/fontchart.h"
#include "app/test_app.h"
#include "glyphwindow/dialogbar.h"
#include "glyphwindow/rulers.h"
#include "model/options.h"
#include "model/undostore.h"
#include "support/system_files.h"
#include "tests/glyphwindow/glyphwindow_fixture.h"

namespace {

class GlyphWindowUser : public GlyphWindowFixture {
 protected:
  FGEDIT* ActiveGlyphWindow() { return dynamic_cast<FGEDIT*>(frame->ActiveDocument()); }
  // Opens a menu of the window's menu bar by its Alt key and walks to the
  // items by the arrow keys: Right opens a sub-menu, Return runs a command.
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
      if (menu->activeAction()->menu()) {
        QTest::keyClick(menu, Qt::Key_Right);
        QMenu* sub = WaitPopup(menu);
        ASSERT_TRUE(sub);
        menu = sub;
      } else {
        QTest::keyClick(menu, Qt::Key_Return);
      }
    }
    QApplication::processEvents();
  }
};

TEST_F(GlyphWindowUser, OpenZoomLayersScrollStepUndoAndMasters) {
  ASSERT_TRUE(QFileInfo::exists(QString::fromLatin1(sysfiles::kDejaVuSans))) << "fonts-dejavu-core";
  FCHART* chart = Open(sysfiles::kDejaVuSans);
  ASSERT_TRUE(chart);
  FONT* font = g_fontList.CurrentFont();
  const int cell = 65;
  const int glyphA = font->GetCellGlyphIndex(cell);
  ASSERT_GE(glyphA, 0);
  // A double click on the cell opens the glyph window.
  auto* w = dynamic_cast<FGEDIT*>(DoubleClickCell(chart, cell));
  ASSERT_TRUE(w);
  SubOf(w)->resize(640, 560);
  QApplication::processEvents();
  EXPECT_EQ(w->GlyphIndex(), glyphA);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Glyph - [65] A from DejaVu Sans"));
  EXPECT_TRUE(w->view->HasGlyph());
  Grab(SubOf(w), "glyphwindow_user_1_opened");

  // The zoom list: "1:1" by keys in the list.
  QComboBox* zoom = w->dialogBar->zoomList;
  zoom->setFocus();
  while (zoom->currentIndex() < 12) QTest::keyClick(zoom, Qt::Key_Down);
  QApplication::processEvents();
  EXPECT_EQ(w->zoomIndex, 12);
  EXPECT_DOUBLE_EQ(w->view->map->scaleX, 1.0);
  EXPECT_EQ(w->zoomButton->text(), QStringLiteral("1:1"));
  Grab(SubOf(w), "glyphwindow_user_2_zoom_1to1");
  // Back to the fit of the whole glyph.
  QTest::keyClick(zoom, Qt::Key_Home);
  QTest::keyClick(zoom, Qt::Key_Down);
  EXPECT_EQ(w->zoomIndex, 1);

  // View > Show Layers > Grid by keys.
  const bool grid = w->view->view.flags & VIEWXFORM::kShowGrid;
  MenuKeys(w, Qt::Key_V, {"Show &Layers", "&Grid"});
  EXPECT_EQ(bool(w->view->view.flags & VIEWXFORM::kShowGrid), !grid);
  EXPECT_EQ(bool(g_options->PaintStyleEx & VIEWXFORM::kShowGrid), !grid);
  Grab(SubOf(w), "glyphwindow_user_3_grid");

  // The scroll bars: a click on the vertical bar's lower arrow.
  const int y0 = w->view->map->originY;
  const int x0 = w->view->map->originX;
  QTest::mouseClick(w->vScroll, Qt::LeftButton, {}, QPoint(w->vScroll->width() / 2, w->vScroll->height() - 4));
  EXPECT_EQ(w->view->map->originY, y0 - int(std::lround(w->vLineStep * -w->view->map->scaleY)));
  QTest::mouseClick(w->hScroll, Qt::LeftButton, {}, QPoint(w->hScroll->width() - 4, w->hScroll->height() / 2));
  EXPECT_LT(w->view->map->originX, x0);
  Grab(SubOf(w), "glyphwindow_user_4_scrolled");

  // Next Character from the View menu: B.
  MenuKeys(w, Qt::Key_V, {"Next &Character"});
  EXPECT_EQ(w->GlyphIndex(), font->GetCellGlyphIndex(66));
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Glyph - [66] B from DejaVu Sans"));
  Grab(SubOf(w), "glyphwindow_user_5_next");

  // Tool > Autohinting, then Ctrl+Z.
  GLYPH* b = font->GetGlyph(w->GlyphIndex());
  const bool hinted = b->HasData(GLYPH::kDataHints);
  if (b->hints) {
    b->hints.reset();
  }
  MenuKeys(w, Qt::Key_T, {"&Autohinting"});
  EXPECT_TRUE(b->HasData(GLYPH::kDataHints));
  EXPECT_TRUE(font->modified);
  Grab(SubOf(w), "glyphwindow_user_6_autohinted");
  w->view->setFocus();
  QTest::keyClick(w->view, Qt::Key_Z, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_FALSE(b->HasData(GLYPH::kDataHints));
  (void)hinted;
  Grab(SubOf(w), "glyphwindow_user_7_undone");

  // A two-master font: its master list.
  const int mm = AddFont(2);
  FGEDIT* m = OpenWindow(0, mm);
  ASSERT_TRUE(m);
  SubOf(m)->resize(560, 480);
  QComboBox* masters = m->dialogBar->masterList;
  ASSERT_TRUE(masters->isEnabled());
  masters->setFocus();
  QTest::keyClick(masters, Qt::Key_Down);
  QApplication::processEvents();
  EXPECT_EQ(m->view->view.master, 1);
  EXPECT_EQ(masters->currentText(), QStringLiteral("Bold"));
  Grab(SubOf(m), "glyphwindow_user_8_bold_master");
}

}  // namespace
