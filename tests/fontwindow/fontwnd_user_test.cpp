// The font window tried as a user would, in the real main window: File >
// Open of DejaVu Sans and of a URW Type 1 font, the four mode buttons, the
// bar's lists, typed letters, a double click on an empty cell, Width 16 from
// the context menu and a click on a note icon. Each step checks the font,
// the cell map and the selection, and saves a picture of the window for a
// look (build folder, test-pictures/user_*.png).
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstring>
#include <functional>
#include <memory>

#include "app/application.h"
#include "ui/commandids.h"
#include "ui/controls.h"
#include "app/fmain.h"
#include "app/test_app.h"
#include "dialogs/fontfiledlg.h"
#include "dialogs/notedlg.h"
#include "fontwindow/fontchart.h"
#include "fontwindow/fontwnd.h"
#include "session/fontlist.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "platform/profile.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/dialog_units.h"
#include "ui/desktop/messaging.h"
#include "ui/desktop/profile_qt.h"
#include "support/mainwindow_fixture.h"
#include "support/system_files.h"

namespace {

class FontWindowUser : public MainWindowFixture {
 protected:
  void SetUp() override {
    StartMainWindow(QSize(1100, 800));
    if (HasFatalFailure()) return;
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
  }

  // File > Open by keys, the file name typed into the dialog; the window
  // of the font it opened.
  FCHART* OpenByMenu(const char* path) {
    const int before = g_fontList.Count();
    const QFileInfo file(QString::fromLocal8Bit(path));
    WhenModal([file](QWidget* w) {
      auto* dlg = qobject_cast<QFileDialog*>(w);
      ASSERT_TRUE(dlg) << w->metaObject()->className();
      dlg->setDirectory(file.absolutePath());
      QApplication::processEvents();
      auto* name = FindControlAs<QLineEdit>(dlg, CQGFFileDialog::kFileName);
      if (!name) name = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      if (!name) {
        ADD_FAILURE() << "no file name field";
        dlg->reject();
        return;
      }
      name->setText(file.fileName());
      QTest::keyClick(name, Qt::Key_Return);
    });
    frame->activateWindow();
    if (!QTest::qWaitForWindowActive(frame)) ADD_FAILURE() << "the main window is not active";
    QTest::keyClick(frame->windowHandle(), Qt::Key_F, Qt::AltModifier);
    QMenu* fileMenu = WaitPopup();
    if (!fileMenu) {
      ADD_FAILURE() << "no File menu";
      return nullptr;
    }
    EXPECT_EQ(fileMenu->title(), QStringLiteral("&File"));
    QTest::keyClick(fileMenu, Qt::Key_O);
    for (int i = 0; i < 500 && g_fontList.Count() == before; i++) QTest::qWait(10);
    QTest::qWait(30);
    return dynamic_cast<FCHART*>(frame->FontWindowOf(g_fontList.current));
  }
  void Shot(QWidget* w, const char* name) {
    QApplication::processEvents();
    w->grab().save(TestPictureDir() + "/user_" + name + ".png");
  }
  // Clicks the window's toolbar button of a command.
  void ClickButton(FCHART* w, int id) {
    QAction* action = nullptr;
    for (const auto& item : w->bar->Items())
      if (item.id == id) action = item.action;
    ASSERT_TRUE(action) << id;
    w->bar->UpdateCmdUI(w);
    QWidget* button = w->bar->widgetForAction(action);
    ASSERT_TRUE(button && button->isEnabled()) << id;
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
  }
  // Steps a closed list with the arrow keys until its text holds `text`.
  bool ChooseByKeys(QComboBox* list, const QString& text) {
    list->setFocus();
    if (list->currentIndex() < 0) QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < list->count() + 1; i++) {
      if (list->currentText().contains(text)) return true;
      QTest::keyClick(list, Qt::Key_Down);
    }
    return list->currentText().contains(text);
  }
  QPoint CellCentre(CFontChart* chart, int cell) {
    const GRECT r = chart->GetCellRect(cell);
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2 + chart->captionHeight / 2);
  }

};

TEST_F(FontWindowUser, OpensFontsAndWorksTheChart) {
  CommandRegistry::Instance().UpdateAll();
  FCHART* w = OpenByMenu(sysfiles::kDejaVuSans);
  ASSERT_TRUE(w);
  FONT* font = w->Font();
  ASSERT_TRUE(font);
  EXPECT_STREQ(font->GetFullName(), "DejaVu Sans");
  EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("Font - DejaVu Sans [")));
  EXPECT_EQ(w->chart->current, 65);
  EXPECT_EQ(font->GetCellGlyph(65)->GetUnicode(0), 'A');
  Shot(w, "01_dejavu_opened");

  // The four mode buttons.
  struct Mode {
    int id;
    int mode;
    int caption;
    const char* shot;
  } modes[] = {{ID_FONT_MODE_NAMES, 1, 0, "02_names"},
               {ID_FONT_MODE_RANGES, 2, 1, "03_ranges"},
               {ID_FONT_MODE_INDEX, 4, 2, "04_index"},
               {ID_FONT_MODE_CODEPAGES, 3, 1, "05_codepages"}};
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.id);
    ClickButton(w, m.id);
    EXPECT_EQ(font->chartMode, m.mode);
    EXPECT_EQ(w->chart->count, font->lastCell + 1);
    EXPECT_EQ(w->chart->captionKind, m.caption);
    EXPECT_EQ(w->chart->CountSelected(), w->chart->current >= 0 ? 1 : 0);
    Shot(w, m.shot);
  }

  // The bar's lists: Windows 932 with lead byte 81, then the Width caption.
  ASSERT_TRUE(ChooseByKeys(w->barDialog->modeList, QStringLiteral("932")));
  QApplication::processEvents();
  EXPECT_TRUE(w->barDialog->leadByteList->isVisible());
  ASSERT_TRUE(ChooseByKeys(w->barDialog->leadByteList, QStringLiteral("81")));
  EXPECT_EQ(w->leadByte, 0x81);
  EXPECT_EQ(font->GetCellUnicode(0x40), 0x3000);  // 81 40: the ideographic space
  ASSERT_TRUE(ChooseByKeys(w->barDialog->captionList, QStringLiteral("Width")));
  EXPECT_EQ(w->chart->captionKind, 3);
  Shot(w, "06_cp932_lead81_width");

  // Typed letters in the Names mode: "a" then "c" within a second go to
  // the shortest name that starts with "ac".
  ClickButton(w, ID_FONT_MODE_NAMES);
  w->chart->setFocus();
  QTest::keyClick(w->chart, Qt::Key_A);
  EXPECT_STREQ(font->GetCellGlyph(w->chart->current)->GetName(), "a");
  QTest::keyClick(w->chart, Qt::Key_C);
  const char* best = nullptr;
  for (int i = 0; i < font->GlyphCount(); i++) {
    const char* n = font->GetGlyph(i)->GetName();
    if (n && std::strncmp(n, "ac", 2) == 0 && (!best || std::strlen(n) < std::strlen(best))) best = n;
  }
  ASSERT_TRUE(best);
  EXPECT_STREQ(font->GetGlyph(font->GetCellGlyphIndex(w->chart->current))->GetName(), best);
  EXPECT_EQ(w->chart->CountSelected(), 1);
  Shot(w, "07_typed_ac");

  // A double click on an empty cell creates its glyph.
  int empty = -1;
  for (int i = 0x20; i < 256 && empty < 0; i++)
    if (font->GetCellGlyphIndex(i) < 0) empty = i;
  ASSERT_GE(empty, 0);
  w->chart->EnsureVisible(empty, empty);
  QApplication::processEvents();
  const int glyphs = font->GlyphCount();
  QTest::mouseDClick(w->chart, Qt::LeftButton, Qt::NoModifier, CellCentre(w->chart, empty));
  QApplication::processEvents();
  EXPECT_EQ(font->GlyphCount(), glyphs + 1);
  EXPECT_GE(font->GetCellGlyphIndex(empty), 0);
  EXPECT_TRUE(font->modified);
  Shot(w, "08_created_glyph");

  // Width 16 from the context menu of the selection.
  w->chart->GoToCell(65);
  QApplication::processEvents();
  QTest::mouseClick(w->chart, Qt::RightButton, Qt::NoModifier, CellCentre(w->chart, 65));
  QMenu* menu = WaitPopup();
  ASSERT_TRUE(menu);
  QMenu* widths = nullptr;
  for (QAction* a : menu->actions())
    if (a->menu() && a->text().contains(QStringLiteral("Width"))) widths = a->menu();
  ASSERT_TRUE(widths);
  QAction* sixteen = nullptr;
  for (QAction* a : widths->actions())
    if (a->text() == QStringLiteral("16")) sixteen = a;
  ASSERT_TRUE(sixteen);
  menu->setActiveAction(menu->actions().first());
  menu->close();
  sixteen->trigger();
  QApplication::processEvents();
  EXPECT_EQ(w->chart->columns, 16);
  Shot(w->SubWindow(), "09_width16");

  // A note icon: a right click shows the note.
  GLYPH* a = font->GetCellGlyph(65);
  a->SetNote("Check the apex");
  w->chart->RefreshCell(65);
  QApplication::processEvents();
  const GRECT r = w->chart->GetCellRect(65);
  QString shown;
  WhenModal([&shown](QWidget* m) {
    if (auto* note = dynamic_cast<CNoteDlg*>(m)) shown = note->Edit()->toPlainText();
    m->close();
  });
  QTest::mouseClick(w->chart, Qt::RightButton, Qt::NoModifier, QPoint(r.right - 4, r.top + 4));
  for (int i = 0; i < 100 && shown.isEmpty(); i++) QTest::qWait(10);
  EXPECT_EQ(shown, QStringLiteral("Check the apex"));
  Shot(w->chart, "10_note_icon");

  // A URW Type 1 font: the Names mode with the font's own encoding.
  FCHART* t1 = OpenByMenu(sysfiles::kNimbusSansPfb);
  ASSERT_TRUE(t1);
  ASSERT_NE(t1, w);
  FONT* nimbus = t1->Font();
  ASSERT_TRUE(nimbus);
  EXPECT_EQ(nimbus->chartMode, 1);
  EXPECT_STREQ(nimbus->GetCellGlyph('A')->GetName(), "A");
  EXPECT_EQ(t1->chart->current, 65);
  EXPECT_EQ(t1->barDialog->modeList->currentIndex() >= 0, true);
  Shot(t1, "11_nimbus_opened");
  ClickButton(t1, ID_FONT_MODE_INDEX);
  EXPECT_EQ(t1->chart->count, nimbus->GlyphCount());
  Shot(t1, "12_nimbus_index");
}

}  // namespace
