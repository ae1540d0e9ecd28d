// The document windows as a user meets them in the real main window on
// DejaVu Sans: a new metrics window opens at a size that shows its bars,
// its line and the metrics under it, inside the document area, says
// nothing in the Output panel, and the next one takes the size the user
// gave the last; Window > Cascade and Tile and File > Close work while
// windows are open; the em warning's "Font Info..." opens the page that
// rescales the em.
#include <QDockWidget>
#include <algorithm>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "app/outputbar.h"
#include "dialogs/fontinfo/ttodlg.h"
#include "session/fontlist.h"
#include "metrics/lineview.h"
#include <QLabel>
#include <QToolBar>
#include <QToolButton>
#include "metrics/previewbar.h"
#include "metrics/previewframe.h"
#include "model/font.h"
#include "ui/desktop/commands.h"
#include "support/mainwindow_fixture.h"
#include "support/system_files.h"
#include "ui/commandids.h"
#include "ui/msgdlg.h"
#include "ui/stringids.h"

namespace {

class DocWindowsUser : public MainWindowFixture {
 protected:
  FPREVIEW* NewMetricsWindow() {
    CommandRegistry::Instance().UpdateAll();
    QAction* a = CommandRegistry::Instance().Action(ID_WINDOW_NEW_METRICS);
    if (!a || !a->isEnabled()) return nullptr;
    a->trigger();
    QApplication::processEvents();
    QTest::qWait(50);
    return dynamic_cast<FPREVIEW*>(frame->ActiveDocument());
  }
  bool CommandEnabled(int id) {
    CommandRegistry::Instance().UpdateAll();
    QAction* a = CommandRegistry::Instance().Action(id);
    return a && a->isEnabled();
  }
  static QMdiSubWindow* SubOf(QWidget* w) {
    for (QWidget* p = w; p; p = p->parentWidget())
      if (auto* s = qobject_cast<QMdiSubWindow*>(p)) return s;
    return nullptr;
  }
  QString OutputText() { return frame->OutputPanel()->Edit()->toPlainText(); }
};

TEST_F(DocWindowsUser, AMetricsWindowOpensUsableAndKeepsTheSizeGivenIt) {
  ASSERT_TRUE(Open(sysfiles::kDejaVuSans));
  const QString outputBefore = OutputText();
  FPREVIEW* metrics = NewMetricsWindow();
  ASSERT_TRUE(metrics);
  QMdiSubWindow* sub = SubOf(metrics);
  ASSERT_TRUE(sub);
  const QRect area = frame->MdiClient()->viewport()->rect();
  EXPECT_TRUE(area.contains(sub->geometry())) << sub->width() << "x" << sub->height();
  // Bars, a line of glyphs and its metrics: the view has the room.
  EXPECT_GE(metrics->view->height(), 150);
  EXPECT_GE(metrics->view->width(), 400);
  EXPECT_GE(metrics->height(), metrics->toolbar->height() + metrics->bar->height() + 150);
  // No complaint of a missing preview-macro list.
  EXPECT_FALSE(OutputText().contains(QStringLiteral("Programs")))
      << OutputText().mid(outputBefore.size()).toStdString();
  EXPECT_FALSE(OutputText().contains(QStringLiteral("Error")));
  // The line shows the glyph of the font window's cell.
  const QImage shot = Grab(sub, "docwindows_metrics_new");
  const QRect view(metrics->view->mapTo(sub, QPoint(0, 0)), metrics->view->size());
  int ink = 0;
  for (int y = view.top(); y < view.bottom(); y += 2)
    for (int x = view.left(); x < view.right(); x += 2)
      if (qGray(shot.pixel(x, y)) < 80) ink++;
  EXPECT_GT(ink, 50) << "no glyph in the line";

  // The user drags the window to another size; the next window takes it.
  const QSize given(std::min(area.width() - 10, 620), std::min(area.height() - 10, 380));
  sub->resize(given);
  QApplication::processEvents();
  sub->close();
  QApplication::processEvents();
  FPREVIEW* next = NewMetricsWindow();
  ASSERT_TRUE(next);
  ASSERT_NE(next, metrics);
  EXPECT_EQ(SubOf(next)->size(), given);
  EXPECT_TRUE(area.contains(SubOf(next)->geometry()));
}

TEST_F(DocWindowsUser, CascadeTileAndCloseWhileWindowsAreOpen) {
  ASSERT_TRUE(Open(sysfiles::kDejaVuSans));
  FONT* font = g_fontList.CurrentFont();
  int32 a = -1;
  ASSERT_TRUE(font->FindGlyph("A", &a, false));
  QWidget* glyph = frame->OpenGlyphWindow(a, g_fontList.current);
  ASSERT_TRUE(glyph);
  ASSERT_TRUE(NewMetricsWindow());
  QMdiArea* mdi = frame->MdiClient();
  ASSERT_EQ(mdi->subWindowList().size(), 3);
  for (int id : {ID_WINDOW_CASCADE, ID_WINDOW_TILE, ID_FILE_CLOSE}) EXPECT_TRUE(CommandEnabled(id)) << id;

  CommandRegistry::Instance().Action(ID_WINDOW_TILE)->trigger();
  QApplication::processEvents();
  const QList<QMdiSubWindow*> subs = mdi->subWindowList();
  for (int i = 0; i < subs.size(); i++)
    for (int j = i + 1; j < subs.size(); j++)
      EXPECT_FALSE(subs[i]->geometry().intersects(subs[j]->geometry())) << i << " and " << j;
  Grab(frame, "docwindows_tiled");

  CommandRegistry::Instance().Action(ID_WINDOW_CASCADE)->trigger();
  QApplication::processEvents();
  // Each window a step down and right of the one before, overlapping it.
  QList<QMdiSubWindow*> stacked = mdi->subWindowList();
  std::sort(stacked.begin(), stacked.end(), [](QMdiSubWindow* a, QMdiSubWindow* b) { return a->y() < b->y(); });
  for (int i = 1; i < stacked.size(); i++) {
    EXPECT_GT(stacked[i]->y(), stacked[i - 1]->y());
    EXPECT_GT(stacked[i]->x(), stacked[i - 1]->x());
    EXPECT_TRUE(stacked[i]->geometry().intersects(stacked[i - 1]->geometry()));
    // Big enough to work in.
    EXPECT_GE(stacked[i]->width(), mdi->viewport()->width() / 2);
  }
  Grab(frame, "docwindows_cascaded");

  // File > Close closes the active window, the glyph window here.
  mdi->setActiveSubWindow(SubOf(glyph));
  QApplication::processEvents();
  ASSERT_EQ(frame->ActiveDocument(), glyph);
  CommandRegistry::Instance().UpdateAll();
  CommandRegistry::Instance().Action(ID_FILE_CLOSE)->trigger();
  QApplication::processEvents();
  QTest::qWait(20);
  EXPECT_EQ(mdi->subWindowList().size(), 2);
  EXPECT_EQ(g_fontList.Count(), 1);
}

TEST_F(DocWindowsUser, TheEmWarningsFontInfoOpensTheMetricsAndDimensionsPage) {
  ASSERT_TRUE(Open(sysfiles::kDejaVuSans));
  RegisterFontInfoDialog();
  ASSERT_TRUE(fileops::Hooks().otfUpm);
  CTrueTypeDlg::lastPage = 0;
  QString page;
  bool answered = false;
  WhenModal([&](QWidget* modal) {
    auto* warning = dynamic_cast<CMsgDlg*>(modal);
    ASSERT_TRUE(warning) << modal->metaObject()->className();
    QPushButton* info = nullptr;
    for (QPushButton* b : warning->findChildren<QPushButton*>())
      if (b->text() == QStringLiteral("Font Info...")) info = b;
    ASSERT_TRUE(info);
    answered = true;
    WhenModal([&](QWidget* next) {
      auto* dlg = dynamic_cast<CTrueTypeDlg*>(next);
      if (dlg) {
        QApplication::processEvents();
        if (auto* tree = dlg->findChild<QTreeWidget*>())
          if (tree->currentItem()) page = tree->currentItem()->text(0);
        Grab(dlg, "docwindows_upm_fontinfo");
      }
      static_cast<QDialog*>(next)->reject();
    });
    QTest::mouseClick(info, Qt::LeftButton);
  });
  EXPECT_TRUE(fileops::Hooks().otfUpm());
  EXPECT_TRUE(answered);
  EXPECT_EQ(page, QStringLiteral("Metrics and Dimensions"));
  CTrueTypeDlg::lastPage = 0;
}

TEST_F(DocWindowsUser, DockedPanelsShowAtTheirDefaultSize) {
  ASSERT_TRUE(Open(sysfiles::kDejaVuSans));
  for (auto [command, bar] : {std::pair{ID_WINDOW_OPENTYPE, ID_BAR_OPENTYPE}, {ID_WINDOW_PREVIEW, ID_BAR_PREVIEW}}) {
    SCOPED_TRACE(command);
    QDockWidget* dock = frame->DockBarById(bar);
    ASSERT_TRUE(dock);
    ASSERT_FALSE(dock->isVisible());
    ASSERT_TRUE(CommandEnabled(command));
    CommandRegistry::Instance().Action(command)->trigger();
    for (int i = 0; i < 10; i++) QTest::qWait(10);
    ASSERT_TRUE(dock->isVisible());
    // Beside the Output panel it once got about 120 pixels.
    EXPECT_GE(dock->width(), 240);
    EXPECT_GE(dock->height(), 150);
  }
  Grab(frame, "docwindows_panels");
}

// At the first start the panels beside the document area show what they
// hold: the Fonts panel all its buttons, the Collection/Classes panel its
// texts whole.
TEST_F(DocWindowsUser, ThePanelsBesideTheDocumentsShowTheirContentAtTheFirstStart) {
  StopMainWindow();
  StartMainWindow(QSize(1200, 800));
  for (int i = 0; i < 10; i++) QTest::qWait(10);
  ASSERT_TRUE(Open(sysfiles::kDejaVuSans));
  for (int i = 0; i < 10; i++) QTest::qWait(10);
  for (int bar : {ID_BAR_FONTS, ID_BAR_COLLECTION}) {
    SCOPED_TRACE(bar);
    QDockWidget* dock = frame->DockBarById(bar);
    ASSERT_TRUE(dock);
    ASSERT_TRUE(dock->isVisible());
    for (QToolBar* tools : dock->findChildren<QToolBar*>()) {
      if (!tools->isVisibleTo(dock)) continue;
      // Every button inside the panel: the toolbar as wide as it needs and
      // not running past the panel's edge.
      const QRect r(tools->mapTo(dock, QPoint(0, 0)), tools->size());
      EXPECT_GE(tools->width(), tools->sizeHint().width());
      EXPECT_LE(r.right(), dock->width() - 1) << "the toolbar runs " << r.right() - dock->width() + 1
                                              << " pixels past the panel";
      for (QToolButton* b : tools->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        if (b->objectName() == QLatin1String("qt_toolbar_ext_button")) EXPECT_FALSE(b->isVisible());
    }
    for (QLabel* label : dock->findChildren<QLabel*>()) {
      if (!label->isVisibleTo(dock) || label->text().isEmpty() || label->wordWrap()) continue;
      EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
          << label->text().toStdString();
    }
    EXPECT_LE(dock->width(), frame->width() / 4);
  }
  Grab(frame, "docwindows_side_panels");
}

}  // namespace
