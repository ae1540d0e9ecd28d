// The main window tried as a user would, from an empty profile: the
// first-start question answered by a click, a toolbar switched off and on
// from the Window menu by keys, the Output panel dragged to another side,
// text written to it and cleared from its context menu, DejaVu Sans opened
// (the current font and the status panes follow), and a picture of the
// window saved for a look; the profile and the options are checked after
// the window closes and on the next start.
#include <gtest/gtest.h>

#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <functional>

#include "app/application.h"
#include "ui/commandids.h"
#include "ui/docwindows.h"
#include "app/fmain.h"
#include "app/outputbar.h"
#include "app/test_app.h"
#include "dialogs/fontfiledlg.h"
#include "session/fontlist.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "platform/profile.h"
#include "ui/desktop/dialog_units.h"
#include "ui/desktop/messaging.h"
#include "ui/desktop/profile_qt.h"
#include "support/system_files.h"

namespace {

const char* const kDejaVu = sysfiles::kDejaVuSans;

void WhenModal(std::function<void(QWidget*)> action) {
  QTimer::singleShot(0, [action] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w) {
      WhenModal(action);
      return;
    }
    action(w);
  });
}

// Waits until a pop-up menu shows; null after a while.
QMenu* WaitPopup(QMenu* other = nullptr) {
  for (int i = 0; i < 200; i++) {
    auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (m && m != other) return m;
    QTest::qWait(5);
  }
  return nullptr;
}

// A font window stand-in until the font window class is built: it shows
// its font's name and answers the window queries.
class ChartStandIn : public QLabel, public MessageTarget {
 public:
  explicit ChartStandIn(int font) : font_(font) {}
  MsgResult OnMessage(uint32_t id, WParam w, LParam) override {
    switch (id) {
      case UM_WINDOWKIND: return WINDOWKIND_FONT;
      case UM_GETFONT: return font_;
      case UM_GETGLYPH: return glyph_;
      case UM_SETFONT:
        font_ = int(w);
        if (FONT* f = g_fontList.GetFont(font_)) setText(QString::fromLatin1(f->GetFullName()));
        return 0;
      case UM_SELECTCELL:
        if (FONT* f = g_fontList.GetFont(font_)) glyph_ = f->GetCellGlyphIndex(int32(w));
        return 0;
      default: return 0;
    }
  }

 private:
  int font_;
  int glyph_ = -1;
};

TEST(MainWindowSession, FromAnEmptyProfileAsAUserWould) {
  EnsureTestApp();
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const QString ini = home.path() + "/korvane46.ini";
  SetDocumentFactory(DOC_FONT, [](FMAIN*, int font) -> QWidget* {
    return new ChartStandIn(font < 0 ? g_fontList.current : font);
  });
  auto app = std::make_unique<CKorvaneApp>();
  app->profileFactory = [ini] { return MakeIniProfileBackend(ini.toStdString()); };
  // The first-start question: the user clicks "Alternative".
  QString asked;
  WhenModal([&](QWidget* w) {
    asked = w->windowTitle();
    auto* alternative = FindControlAs<QPushButton>(w, 2);
    ASSERT_TRUE(alternative);
    EXPECT_EQ(alternative->text(), QStringLiteral("Alternative"));
    QTest::mouseClick(alternative, Qt::LeftButton);
  });
  ASSERT_TRUE(app->InitInstance({"-nologo"}));
  EXPECT_EQ(asked, QStringLiteral("Korvane Startup"));
  FMAIN* frame = app->MainFrame();
  ASSERT_TRUE(frame);
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
  EXPECT_TRUE(frame->isMaximized());
  QToolBar* standard = frame->ToolBarById(ID_BAR_STANDARD);
  QToolBar* panels = frame->ToolBarById(ID_BAR_PANELS);
  QToolBar* tools = frame->ToolBarById(ID_BAR_TOOLS);
  ASSERT_TRUE(standard && panels && tools);
  EXPECT_TRUE(panels->isHidden());
  EXPECT_TRUE(tools->isFloating());

  // Window > Toolbars > Standard by keys: off, then on again.
  for (bool visibleAfter : {false, true}) {
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    // The keys go to the window through the window system, as typed.
    QTest::keyClick(frame->windowHandle(), Qt::Key_W, Qt::AltModifier);
    QMenu* window = WaitPopup();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->title(), QStringLiteral("&Window"));
    QTest::keyClick(window, Qt::Key_B);
    QMenu* bars = WaitPopup(window);
    ASSERT_TRUE(bars);
    EXPECT_EQ(bars->title(), QStringLiteral("Tool&bars"));
    QTest::keyClick(bars, Qt::Key_S);
    QTest::qWait(20);
    EXPECT_EQ(standard->isVisible(), visibleAfter);
  }

  // The Output panel dragged by its title from the bottom to the right side.
  CMacroOutputBar* output = frame->OutputPanel();
  ASSERT_TRUE(output);
  EXPECT_EQ(frame->dockWidgetArea(output), Qt::BottomDockWidgetArea);
  {
    // Pressed on the title, moved in steps near the right edge (where the
    // layout opens a gap for it), released, and plugged in after the dock
    // animation.
    EXPECT_TRUE(output->isVisible());
    const QPoint grip(output->width() / 2, 6);
    const QPoint start = output->mapToGlobal(grip);
    const QPoint target = frame->mapToGlobal(QPoint(frame->width() - 50, frame->height() / 2));
    QTest::mousePress(output, Qt::LeftButton, {}, grip);
    for (int i = 1; i <= 20; i++) {
      const QPoint p = start + (target - start) * i / 20;
      QTest::mouseMove(output, output->mapFromGlobal(p));
      QTest::qWait(10);
    }
    QTest::qWait(100);
    QTest::mouseRelease(output, Qt::LeftButton, {}, output->mapFromGlobal(target));
    for (int i = 0; i < 100 && output->isFloating(); i++) QTest::qWait(10);
    QTest::qWait(300);
  }
  EXPECT_FALSE(output->isFloating());
  EXPECT_EQ(frame->dockWidgetArea(output), Qt::RightDockWidgetArea);

  // Output text, then cleared from the panel's context menu.
  win::SendMessage(frame, UM_OUTPUTLINE, 0, PtrParam("Hello from a script\r\nsecond line\npending"));
  COutputEdit* edit = output->Edit();
  EXPECT_EQ(edit->toPlainText(), QStringLiteral("Hello from a script\n\nsecond line\n"));
  // A right click through the window system, which turns it into the
  // context-menu request.
  QTest::mouseClick(frame->windowHandle(), Qt::RightButton, {},
                    edit->viewport()->mapTo(frame, QPoint(20, 10)));
  QMenu* context = WaitPopup();
  ASSERT_TRUE(context);
  QAction* clear = nullptr;
  for (QAction* a : context->actions())
    if (a->data().toInt() == ID_OUTPUT_CLEAR) clear = a;
  ASSERT_TRUE(clear);
  QTest::mouseClick(context, Qt::LeftButton, {}, context->actionGeometry(clear).center());
  QTest::qWait(20);
  EXPECT_TRUE(edit->toPlainText().isEmpty());
  win::SendMessage(frame, UM_OUTPUTLINE, 0, PtrParam(" line\nnext"));
  EXPECT_EQ(edit->toPlainText(), QStringLiteral("pending line\n"));
  // A non-zero wparam empties the panel; the text waiting stays waiting.
  win::SendMessage(frame, UM_OUTPUTLINE, 1, 0);
  EXPECT_TRUE(edit->toPlainText().isEmpty());
  win::SendMessage(frame, UM_OUTPUTLINE, 0, PtrParam(" one\n"));
  EXPECT_EQ(edit->toPlainText(), QStringLiteral("next one\n"));

  // DejaVu Sans opened: its window is active, its font current, and the
  // status bar shows the font window's panes.
  EXPECT_TRUE(frame->PaneIds().empty());
  CommandRegistry::Instance().UpdateAll();
  QAction* open = CommandRegistry::Instance().Action(ID_FILE_OPEN);
  if (open && open->isEnabled()) {
    // File > Open by keys; the file name typed into the dialog.
    const QFileInfo file(QString::fromLatin1(kDejaVu));
    WhenModal([&](QWidget* w) {
      auto* dlg = qobject_cast<QFileDialog*>(w);
      ASSERT_TRUE(dlg) << w->metaObject()->className();
      dlg->setDirectory(file.absolutePath());
      QApplication::processEvents();
      auto* name = FindControlAs<QLineEdit>(dlg, CQGFFileDialog::kFileName);
      if (!name) name = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_TRUE(name);
      name->setText(file.fileName());
      QTest::keyClick(name, Qt::Key_Return);
    });
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    QTest::keyClick(frame->windowHandle(), Qt::Key_F, Qt::AltModifier);
    QMenu* fileMenu = WaitPopup();
    ASSERT_TRUE(fileMenu);
    EXPECT_EQ(fileMenu->title(), QStringLiteral("&File"));
    QTest::keyClick(fileMenu, Qt::Key_O);
    for (int i = 0; i < 400 && g_fontList.Count() == 0; i++) QTest::qWait(10);
  } else {
    // Before the File commands: the open operation itself.
    frame->OpenFontFile(QString::fromLatin1(kDejaVu), 3);
  }
  QTest::qWait(50);
  // The open itself makes the font's window.
  ASSERT_EQ(frame->MdiClient()->subWindowList().size(), 1);
  ASSERT_EQ(g_fontList.Count(), 1);
  EXPECT_EQ(g_fontList.current, 0);
  EXPECT_TRUE(frame->ActiveDocument());
  EXPECT_EQ(frame->PaneIds(), std::vector<int>({ID_INDICATOR_GLYPH_NAME, ID_INDICATOR_GLYPH_CODES,
                                                ID_INDICATOR_SELECTION}));
  CommandRegistry::Instance().UpdateAll();
  // The panes show the glyph of the default cell that the window selected.
  FONT* dejavu = g_fontList.GetFont(0);
  GLYPH* shown = dejavu->GetGlyph(dejavu->GetCellGlyphIndex(65));
  ASSERT_TRUE(shown);
  EXPECT_EQ(frame->Pane(ID_INDICATOR_GLYPH_NAME)->text(), QString::fromLatin1(shown->GetName()));
  EXPECT_EQ(frame->Pane(ID_INDICATOR_GLYPH_CODES)->text(),
            QStringLiteral("%1").arg(shown->GetUnicode(0), 4, 16, QLatin1Char('0')).toUpper());
  win::SendMessage(frame, UM_OUTPUTLINE, 0, PtrParam("Opened DejaVu Sans\n"));

  // A picture of the window: bars and panes where the layout put them.
  QTest::qWait(50);
  const QImage shot = frame->grab().toImage();
  const QString picture = QStringLiteral(KORVANE_BUILD_DIR "/mainwindow_session.png");
  EXPECT_TRUE(shot.save(picture));
  const QImage toolsShot = tools->grab().toImage();
  EXPECT_TRUE(toolsShot.save(QStringLiteral(KORVANE_BUILD_DIR "/mainwindow_session_tools.png")));
  // The Standard bar at the top, the Output panel at the right edge, the
  // status bar at the bottom.
  const QPoint stdAt = standard->mapTo(frame, QPoint(0, 0));
  const QPoint outAt = output->mapTo(frame, QPoint(0, 0));
  const QPoint statusAt = frame->statusBar()->mapTo(frame, QPoint(0, 0));
  EXPECT_LT(stdAt.y(), frame->MdiClient()->mapTo(frame, QPoint(0, 0)).y());
  EXPECT_GT(outAt.x(), frame->width() / 2);
  EXPECT_GT(statusAt.y(), frame->height() - 40);
  EXPECT_EQ(frame->statusBar()->currentMessage(), QStringLiteral("Ready"));

  // Closing keeps the options and the layout.
  while (g_fontList.Count() > 0) g_fontList.RemoveFont(0);
  frame->MdiClient()->closeAllSubWindows();
  frame->close();
  delete frame;
  app->ExitInstance();
  app.reset();
  {
    Profile p(MakeIniProfileBackend(ini.toStdString()));
    EXPECT_EQ(p.GetInt("General", "Initialized", 0), 2);
    EXPECT_EQ(p.GetInt("General", "Local_BarVisible", -1), 0);
    EXPECT_EQ(p.GetInt("General", "PropertiesState", -1), 1);
    EXPECT_EQ(p.GetInt("Options", "GlyphPropExpanded", -1), 0);
    EXPECT_EQ(p.GetInt("Options", "EditNoToolbars", 0), 1);
    EXPECT_EQ(p.GetInt("Options", "EditSmallNodes", 0), 1);
    EXPECT_EQ(p.GetInt("Options", "ChartAutoHide", 1), 0);
    EXPECT_TRUE(p.Contains("Settings", "MainFrameBars"));
    EXPECT_EQ(p.GetInt("General", "MainWndState", 0), 1);  // maximised
  }
  // The next start asks nothing and shows the Output panel where it was left.
  app = std::make_unique<CKorvaneApp>();
  app->profileFactory = [ini] { return MakeIniProfileBackend(ini.toStdString()); };
  bool askedAgain = false;
  WhenModal([&](QWidget* w) {
    askedAgain = true;
    w->close();
  });
  ASSERT_TRUE(app->InitInstance({"-nologo"}));
  QTest::qWait(20);
  EXPECT_FALSE(askedAgain);
  frame = app->MainFrame();
  EXPECT_EQ(frame->dockWidgetArea(frame->OutputPanel()), Qt::RightDockWidgetArea);
  EXPECT_EQ(frame->ToolBarById(ID_BAR_TOOLS)->actions().size(), 13);
  frame->close();
  delete frame;
  app->ExitInstance();
  SetDocumentFactory(DOC_FONT, nullptr);
  Profile::Instance().SetBackend(nullptr);
}

}  // namespace
