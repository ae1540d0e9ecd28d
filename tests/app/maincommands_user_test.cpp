// The Glyph menu tried as a user would in the real main window: three font
// files dropped on it (DejaVu Sans, a URW Type 1 font and DejaVu Sans
// Mono), the status panes followed through the font window's cells, Choose
// Glyph, Rename Glyph and Generate Glyphs run from the Glyph menu by keys
// with their fields typed. Pictures of the filled dialogs and of the window
// are saved for a look (build folder, test-pictures/user_glyphmenu_*.png).
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTextEdit>
#include <QTreeWidget>
#include <QUrl>

#include "dialogs/getglyphdlg.h"
#include "dialogs/glyphgendlg.h"
#include "dialogs/renameglyphdlg.h"
#include "fontwindow/fontchart.h"
#include "model/glyph.h"
#include "platform/commandids.h"
#include "support/mainwindow_fixture.h"
#include "support/system_files.h"

namespace {

template <typename T>
void WhenModalOf(std::function<void(T*)> action, int tries = 600) {
  QTimer::singleShot(5, [action, tries] {
    if (auto* w = dynamic_cast<T*>(QApplication::activeModalWidget())) {
      action(w);
      return;
    }
    if (tries > 0) WhenModalOf<T>(action, tries - 1);
    else ADD_FAILURE() << "no dialog came up";
  });
}

class GlyphMenuUser : public MainWindowFixture {
 protected:
  void SetUp() override { StartMainWindow(QSize(1100, 800)); }

  // Glyph menu, then the item's key.
  void GlyphMenu(Qt::Key item) {
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    CommandRegistry::Instance().UpdateAll();
    QTest::keyClick(frame->windowHandle(), Qt::Key_G, Qt::AltModifier);
    QMenu* menu = WaitPopup();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->title(), QStringLiteral("&Glyph"));
    QTest::keyClick(menu, item);
  }
  void Activate(FCHART* w) {
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_TRUE(sub);
    frame->MdiClient()->setActiveSubWindow(sub);
    QApplication::processEvents();
  }
  void ClickCell(FCHART* w, int cell) {
    const GRECT r = w->chart->GetCellRect(cell);
    QTest::mouseClick(w->chart, Qt::LeftButton, {},
                      QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2 + w->chart->captionHeight / 2));
    QApplication::processEvents();
    CommandRegistry::Instance().UpdateAll();
  }
  QString PaneText(int id) {
    QLabel* pane = frame->Pane(id);
    return pane ? pane->text() : QStringLiteral("(no pane)");
  }
  // Waits until the dialogs are gone and the windows updated.
  void Settle() {
    for (int i = 0; i < 100 && QApplication::activeModalWidget(); i++) QTest::qWait(10);
    QTest::qWait(30);
    CommandRegistry::Instance().UpdateAll();
  }
};

TEST_F(GlyphMenuUser, DropsFontsAndWorksTheGlyphMenu) {
  // Three files dropped at once, in the order the drop lists them.
  const std::vector<const char*> files = {sysfiles::kDejaVuSans, sysfiles::kNimbusSansPfb,
                                          sysfiles::kDejaVuSansMono};
  QMimeData mime;
  QList<QUrl> urls;
  for (const char* f : files) urls << QUrl::fromLocalFile(QString::fromLocal8Bit(f));
  mime.setUrls(urls);
  const QPoint at = frame->MdiClient()->geometry().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
  QApplication::sendEvent(frame, &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
  QApplication::sendEvent(frame, &drop);
  QApplication::processEvents();
  ASSERT_EQ(g_fontList.Count(), 3);
  EXPECT_STREQ(g_fontList.GetFont(0)->GetFullName(), "DejaVu Sans");
  EXPECT_STREQ(g_fontList.GetFont(1)->GetFullName(), "Nimbus Sans");
  EXPECT_STREQ(g_fontList.GetFont(2)->GetFullName(), "DejaVu Sans Mono");
  EXPECT_TRUE(frame->RecentFiles().Entries().empty());
  auto* dejavu = dynamic_cast<FCHART*>(frame->FontWindowOf(0));
  auto* nimbus = dynamic_cast<FCHART*>(frame->FontWindowOf(1));
  ASSERT_TRUE(dejavu && nimbus);

  // The panes follow the cells clicked.
  Activate(dejavu);
  ClickCell(dejavu, 65);
  EXPECT_EQ(PaneText(ID_INDICATOR_GLYPH_NAME), QStringLiteral("A"));
  EXPECT_EQ(PaneText(ID_INDICATOR_GLYPH_CODES), QStringLiteral("0041"));
  ClickCell(dejavu, 97);
  EXPECT_EQ(PaneText(ID_INDICATOR_GLYPH_NAME), QStringLiteral("a"));
  EXPECT_EQ(PaneText(ID_INDICATOR_GLYPH_CODES), QStringLiteral("0061"));
  Grab(frame, "user_glyphmenu_panes");

  // Choose Glyph: "Aring" typed, Enter.
  FONT* font = dejavu->Font();
  int32 aring = -1;
  ASSERT_TRUE(font->FindGlyph("Aring", &aring, false));
  WhenModalOf<CGetGlyphDlg>([this](CGetGlyphDlg* dlg) {
    auto* text = dlg->Item<QLineEdit>(CGetGlyphDlg::kText);
    QTest::keyClicks(text, "Aring");
    EXPECT_GE(dlg->List()->topLevelItemCount(), 1);
    Grab(dlg, "user_glyphmenu_choose");
    QTest::keyClick(text, Qt::Key_Return);
  });
  GlyphMenu(Qt::Key_C);
  Settle();
  EXPECT_EQ(frame->OnMessage(UM_GETCURRENTGLYPH, 0, 0), aring);
  EXPECT_EQ(PaneText(ID_INDICATOR_GLYPH_NAME), QStringLiteral("Aring"));
  EXPECT_EQ(PaneText(ID_INDICATOR_GLYPH_CODES), QStringLiteral("00C5"));

  // Rename Glyph: a new name typed, the value kept, Enter.
  WhenModalOf<CRenameGlyph>([this](CRenameGlyph* dlg) {
    auto* name = dlg->Item<QLineEdit>(CRenameGlyph::kNewName);
    EXPECT_EQ(name->text(), QStringLiteral("Aring"));
    EXPECT_EQ(dlg->Item<QLineEdit>(CRenameGlyph::kCurrentValues)->text(), QStringLiteral("00C5"));
    QTest::keyClicks(name, "Ring");  // the name was selected: it is replaced
    EXPECT_TRUE(dlg->Item<QPushButton>(1)->isEnabled());
    Grab(dlg, "user_glyphmenu_rename");
    QTest::keyClick(name, Qt::Key_Return);
  });
  GlyphMenu(Qt::Key_R);
  Settle();
  EXPECT_STREQ(font->GetGlyph(aring)->GetName(), "Ring");
  EXPECT_EQ(PaneText(ID_INDICATOR_GLYPH_NAME), QStringLiteral("Ring"));
  EXPECT_EQ(PaneText(ID_INDICATOR_GLYPH_CODES), QStringLiteral("00C5"));
  EXPECT_TRUE(font->modified);

  // Generate Glyphs in the Type 1 font: two ligatures typed.
  Activate(nimbus);
  FONT* type1 = nimbus->Font();
  const int32 before = type1->GlyphCount();
  WhenModalOf<CAddGlyph>([this](CAddGlyph* dlg) {
    QWidget* names = dlg->GetDlgItem(CAddGlyph::kNames);
    ASSERT_TRUE(names);
    names->setFocus();
    QTest::keyClicks(names, "f_t, o_k;");
    QTest::qWait(20);
    Grab(dlg, "user_glyphmenu_generate");
    QTest::mouseClick(dlg->Item<QPushButton>(1), Qt::LeftButton);
  });
  GlyphMenu(Qt::Key_G);
  Settle();
  EXPECT_EQ(type1->GlyphCount(), before + 2);
  int32 g = -1;
  EXPECT_TRUE(type1->FindGlyph("f_t", &g, false));
  EXPECT_TRUE(type1->FindGlyph("o_k", &g, false));
  ClickCell(nimbus, 66);
  EXPECT_EQ(PaneText(ID_INDICATOR_GLYPH_NAME), QStringLiteral("B"));
  Grab(frame, "user_glyphmenu_window");
}

}  // namespace
