// Customising the main window as a user would: the Customize dialog moves a
// toolbar button, gives a command keys and adds a user tool that is then
// run from the Tools menu; everything survives a restart. The user tool's
// arguments come from the current font's file and reach the program as they
// are, whatever the path holds. Pictures go to build-test/customize-images.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeySequenceEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <cmath>

#include "app/customize.h"
#include "ui/commandids.h"
#include "app/fmain.h"
#include "app/fontmap.h"
#include "ui/miniframe.h"
#include "app/resources.h"
#include "app/test_app.h"
#include "session/fontlist.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/dialog_units.h"
#include "tests/support/system_files.h"

namespace {

QString ImagePath(const std::string& name) {
  const QString dir = QStringLiteral(KORVANE_BUILD_DIR) + QStringLiteral("/customize-images");
  QDir().mkpath(dir);
  return dir + QLatin1Char('/') + QString::fromStdString(name) + QStringLiteral(".png");
}

TEST(UserToolArguments, ExpandsEachArgumentOfTheTemplate) {
  const QString font = QStringLiteral("/fonts/My Font/Sans \"Bold\" $(rm x).v1.ttf");
  const QString program = QStringLiteral("/home/u/korvane");
  struct Case {
    const char* name;
    QString text, path;
    QStringList args;
  };
  const Case cases[] = {
      {"no font: one empty argument", "%p", "", {""}},
      {"lone percent at the end", "-o a%", font, {"-o", "a"}},
      {"double percent", "100%% %q.", font, {"100%", "."}},
      {"path with blanks, quotes and $()", "%p", font, {font}},
      {"parts", "%d %f %n %x", font,
       {"/fonts/My Font/", "Sans \"Bold\" $(rm x).v1.ttf", "Sans \"Bold\" $(rm x).v1", "ttf"}},
      {"program folder", "%a", font, {"/home/u/korvane/"}},
      {"quotes group", "\"a b\" c \"\" -x=%n", "/f/n.pfb", {"a b", "c", "", "-x=n"}},
      {"no extension", "%n|%x", "/f/noext", {"noext|"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(UserToolArguments(c.text, c.path, program), c.args);
  }
  // A relative path is made absolute first.
  EXPECT_EQ(ExpandUserToolMacros(QStringLiteral("%p"), QStringLiteral("rel/a.ttf"), program),
            QDir::current().absoluteFilePath(QStringLiteral("rel/a.ttf")));
}

TEST(PaintOptions, BrushAngleFromAndToSineAndCosine) {
  EXPECT_EQ(BrushAngleFromSinCos(0.5, 0.5), 45);
  EXPECT_EQ(BrushAngleFromSinCos(std::sqrt(0.5), std::sqrt(0.5)), 45);
  EXPECT_EQ(BrushAngleFromSinCos(1, 0), 90);
  EXPECT_EQ(BrushAngleFromSinCos(-1, 0), -90);
  EXPECT_EQ(BrushAngleFromSinCos(2.0 / std::sqrt(13.0), 3.0 / std::sqrt(13.0)), 34);
  double s = 0, c = 0;
  BrushAngleToSinCos(45, &s, &c);
  EXPECT_NEAR(s, std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(c, std::sqrt(0.5), 1e-12);
  EXPECT_EQ(BrushAngleFromSinCos(s, c), 45);
}

class CustomizeTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  FMAIN* frame = nullptr;
  void SetUp() override {
    EnsureTestApp();
    ASSERT_TRUE(dir.isValid());
    Profile::Instance().SetBackend(nullptr);
    Profile::Instance().WriteInt("General", "Initialized", 1);
    Start();
  }
  void Start() {
    frame = new FMAIN();
    ASSERT_EQ(frame->OnCreate(), 0);
    frame->resize(1000, 700);
    frame->show();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
  }
  void Stop() {
    while (g_fontList.Count() > 0) g_fontList.RemoveFont(0);
    frame->close();
    delete frame;
    frame = nullptr;
    CommandRegistry::Instance().Reset();
  }
  void TearDown() override {
    if (frame) Stop();
    CUSTOMIZATION::Instance().Clear();
  }
  QAction* MenuAction(const QString& menuTitle, int id) {
    for (QMenu* m : frame->menuBar()->findChildren<QMenu*>())
      if (m->title() == menuTitle)
        for (QAction* a : m->actions())
          if (a == CommandRegistry::Instance().Action(id)) return a;
    return nullptr;
  }
  // What the argv-printing tool wrote, once it is there.
  QStringList ToolOutput(const QString& file) {
    for (int i = 0; i < 500 && !QFile::exists(file); i++) QTest::qWait(20);
    QTest::qWait(50);
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList out = QString::fromUtf8(f.readAll()).split(QChar(0));
    out.removeLast();
    return out;
  }
};

TEST_F(CustomizeTest, DialogMovesAButtonSetsKeysAndAddsAToolThatSurvivesARestart) {
  // The font whose path the tool receives: blanks, quotes and $(...).
  const QString odd = dir.path() + QStringLiteral("/my \"odd\" $(touch pwned) font.ttf");
  ASSERT_TRUE(QFile::copy(QString::fromLatin1(sysfiles::kDejaVuSans), odd));
  ASSERT_TRUE(frame->OpenFontFile(odd, 2));
  // The tool: Python writing its arguments, zero-separated, into a file of
  // its initial folder.
  const QString script = dir.path() + QStringLiteral("/argv.py");
  {
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("import sys\nopen('argv.out', 'wb').write(b''.join(a.encode() + b'\\0' for a in sys.argv[1:]))\n");
  }

  // Tools > Customize...
  QAction* customize = MenuAction(QStringLiteral("T&ools"), ID_TOOLS_CUSTOMIZE);
  ASSERT_TRUE(customize);
  customize->trigger();
  auto* dlg = qobject_cast<QDialog*>(frame->CustomizeDialog());
  ASSERT_TRUE(dlg);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg));
  auto* tabs = dlg->findChild<QTabWidget*>();
  ASSERT_TRUE(tabs);

  // Commands: the Standard bar's first button moved one place right.
  QToolBar* standard = frame->ToolBarById(ID_BAR_STANDARD);
  const std::vector<int> before = CUSTOMIZATION::ButtonsOf(standard);
  ASSERT_GE(before.size(), 3u);
  auto* bars = FindControlAs<QComboBox>(dlg, CCustomizeDlg::kBarChoice);
  auto* buttons = FindControlAs<QListWidget>(dlg, CCustomizeDlg::kBarButtons);
  ASSERT_TRUE(bars && buttons);
  bars->setCurrentIndex(bars->findData(ID_BAR_STANDARD));
  buttons->setCurrentRow(0);
  QTest::mouseClick(FindControlAs<QPushButton>(dlg, CCustomizeDlg::kMoveDown), Qt::LeftButton);
  std::vector<int> moved = before;
  std::swap(moved[0], moved[1]);
  EXPECT_EQ(CUSTOMIZATION::ButtonsOf(standard), moved);
  EXPECT_TRUE(dlg->grab().save(ImagePath("commands")));

  // Keyboard: Ctrl+Shift+M for Window > Font Map panel.
  tabs->setCurrentIndex(2);
  auto* cats = FindControlAs<QComboBox>(dlg, CCustomizeDlg::kKeyCategories);
  auto* cmds = FindControlAs<QListWidget>(dlg, CCustomizeDlg::kKeyCommands);
  ASSERT_TRUE(cats && cmds);
  cats->setCurrentIndex(cats->findText(QStringLiteral("Window")));
  for (int r = 0; r < cmds->count(); r++)
    if (cmds->item(r)->data(Qt::UserRole).toInt() == ID_WINDOW_FONTMAP) cmds->setCurrentRow(r);
  ASSERT_EQ(cmds->currentItem()->data(Qt::UserRole).toInt(), ID_WINDOW_FONTMAP);
  auto* keys = FindControlAs<QKeySequenceEdit>(dlg, CCustomizeDlg::kNewKey);
  keys->setFocus();
  QTest::keyClick(keys, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
  QTest::qWait(1100);  // the edit ends the sequence after a second
  EXPECT_EQ(keys->keySequence(), QKeySequence(QStringLiteral("Ctrl+Shift+M")));
  QTest::mouseClick(FindControlAs<QPushButton>(dlg, CCustomizeDlg::kAssignKey), Qt::LeftButton);
  EXPECT_TRUE(dlg->grab().save(ImagePath("keyboard")));

  // Tools: a new tool with its command, arguments and folder typed in.
  tabs->setCurrentIndex(3);
  QTest::mouseClick(FindControlAs<QPushButton>(dlg, CCustomizeDlg::kAddTool), Qt::LeftButton);
  auto type = [&](int id, const QString& text) {
    auto* e = FindControlAs<QLineEdit>(dlg, id);
    ASSERT_TRUE(e);
    e->selectAll();
    QTest::keyClicks(e, text);
  };
  type(CCustomizeDlg::kToolLabel, QStringLiteral("Print arguments"));
  type(CCustomizeDlg::kToolCommand, QString::fromLatin1(sysfiles::kPython));
  type(CCustomizeDlg::kToolArguments, QStringLiteral("\"%1\" %p %n.%x 50%% %").arg(script));
  type(CCustomizeDlg::kToolFolder, QStringLiteral("%d"));
  ASSERT_EQ(CUSTOMIZATION::Instance().tools.size(), 1u);
  EXPECT_TRUE(dlg->grab().save(ImagePath("tools")));
  dlg->close();

  // The keys pressed in the window show the Font Map.
  ASSERT_FALSE(frame->FontMapFrame()->isVisible());
  frame->activateWindow();
  QTest::keyClick(frame->windowHandle(), Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
  QTest::qWait(20);
  EXPECT_TRUE(frame->FontMapFrame()->isVisible());
  frame->FontMapFrame()->hide();

  // The tool run from the Tools menu receives the path as one argument.
  QAction* tool = MenuAction(QStringLiteral("T&ools"), ID_USERTOOL_FIRST);
  ASSERT_TRUE(tool);
  EXPECT_EQ(tool->text(), QStringLiteral("Print arguments"));
  tool->trigger();
  const QString out = QFileInfo(odd).absolutePath() + QStringLiteral("/argv.out");
  // The lone % at the end leaves an empty argument, as %p without a font.
  EXPECT_EQ(ToolOutput(out), (QStringList{odd, QStringLiteral("my \"odd\" $(touch pwned) font.ttf"),
                                          QStringLiteral("50%"), QString()}));
  EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/pwned")));
  QFile::remove(out);
  EXPECT_TRUE(frame->grab().save(ImagePath("main-window")));

  // A restart: the button order, the keys and the tool are back.
  Stop();
  CUSTOMIZATION::Instance().Clear();
  Start();
  EXPECT_EQ(CUSTOMIZATION::ButtonsOf(frame->ToolBarById(ID_BAR_STANDARD)), moved);
  EXPECT_EQ(CommandRegistry::Instance().Action(ID_WINDOW_FONTMAP)->shortcut(),
            QKeySequence(QStringLiteral("Ctrl+Shift+M")));
  QTest::keyClick(frame->windowHandle(), Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
  QTest::qWait(20);
  EXPECT_TRUE(frame->FontMapFrame()->isVisible());
  ASSERT_EQ(CUSTOMIZATION::Instance().tools.size(), 1u);
  tool = MenuAction(QStringLiteral("T&ools"), ID_USERTOOL_FIRST);
  ASSERT_TRUE(tool);
  // Without a font the font parts are empty; the initial folder is then
  // the current one, so the tool writes beside the test.
  CUSTOMIZATION::Instance().tools[0].initialDir = dir.path();
  tool->trigger();
  EXPECT_EQ(ToolOutput(dir.path() + QStringLiteral("/argv.out")),
            (QStringList{QString(), QStringLiteral("."), QStringLiteral("50%"), QString()}));
}

TEST_F(CustomizeTest, AltDragMovesButtonsBetweenBarsAndOffThem) {
  QToolBar* standard = frame->ToolBarById(ID_BAR_STANDARD);
  QToolBar* panels = frame->ToolBarById(ID_BAR_PANELS);
  ASSERT_TRUE(standard && panels);
  QTest::qWait(20);
  const std::vector<int> before = CUSTOMIZATION::ButtonsOf(standard);
  const std::vector<int> panelsBefore = CUSTOMIZATION::ButtonsOf(panels);
  auto button = [](QToolBar* bar, int index) { return bar->widgetForAction(bar->actions()[index]); };
  // Drags the button at index of bar to a point given in the window.
  auto drag = [&](QToolBar* bar, int index, QPoint to) {
    QWidget* b = button(bar, index);
    ASSERT_TRUE(b);
    const QPoint press = b->rect().center();
    QTest::mousePress(b, Qt::LeftButton, Qt::AltModifier, press);
    const QPoint rel = b->mapFromGlobal(frame->mapToGlobal(to));
    QTest::mouseMove(b, rel);
    QTest::mouseRelease(b, Qt::LeftButton, Qt::AltModifier, rel);
    QTest::qWait(10);
  };
  // Within the bar: the first button dropped on the right half of the third.
  QWidget* third = button(standard, 2);
  drag(standard, 0, third->mapTo(frame, QPoint(third->width() - 3, third->height() / 2)));
  std::vector<int> expected = before;
  expected.insert(expected.begin() + 3, before[0]);
  expected.erase(expected.begin());
  EXPECT_EQ(CUSTOMIZATION::ButtonsOf(standard), expected);
  // To another bar: onto the left half of the Panels bar's first button.
  QWidget* first = button(panels, 0);
  const int moved = expected[0];
  drag(standard, 0, first->mapTo(frame, QPoint(2, first->height() / 2)));
  expected.erase(expected.begin());
  EXPECT_EQ(CUSTOMIZATION::ButtonsOf(standard), expected);
  std::vector<int> panelsExpected = panelsBefore;
  panelsExpected.insert(panelsExpected.begin(), moved);
  EXPECT_EQ(CUSTOMIZATION::ButtonsOf(panels), panelsExpected);
  // Off every bar, into the document area: the button goes.
  drag(panels, 0, frame->MdiClient()->geometry().center());
  EXPECT_EQ(CUSTOMIZATION::ButtonsOf(panels), panelsBefore);
  // Without Alt a press is a click, nothing moves.
  QTest::mouseClick(button(standard, 0), Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_EQ(CUSTOMIZATION::ButtonsOf(standard), expected);
  EXPECT_TRUE(frame->grab().save(ImagePath("alt-drag")));
  Stop();
  CUSTOMIZATION::Instance().Clear();
  Start();
  EXPECT_EQ(CUSTOMIZATION::ButtonsOf(frame->ToolBarById(ID_BAR_STANDARD)), expected);
  EXPECT_EQ(CUSTOMIZATION::ButtonsOf(frame->ToolBarById(ID_BAR_PANELS)), panelsBefore);
}

TEST_F(CustomizeTest, UserToolsTakeTheUserImages) {
  // "data/userimages.BMP" in the user's data folder: a red and a green cell.
  const QString data = QString::fromStdString(UserDataFolder()) + QStringLiteral("data");
  ASSERT_TRUE(QDir().mkpath(data));
  QImage strip(32, 15, QImage::Format_RGB32);
  strip.fill(Qt::red);
  for (int y = 0; y < 15; y++)
    for (int x = 16; x < 32; x++) strip.setPixel(x, y, qRgb(0, 255, 0));
  const QString file = data + QStringLiteral("/userimages.BMP");
  ASSERT_TRUE(strip.save(file, "BMP"));
  CUSTOMIZATION& c = CUSTOMIZATION::Instance();
  c.Load();
  ASSERT_FALSE(c.userImages.isNull());
  c.tools = {{QStringLiteral("One"), QStringLiteral("/bin/true"), {}, {}},
             {QStringLiteral("Two"), QStringLiteral("/bin/true"), {}, {}}};
  c.ApplyTo(frame);
  for (int k = 0; k < 2; k++) {
    QAction* a = CommandRegistry::Instance().Action(ID_USERTOOL_FIRST + k);
    ASSERT_TRUE(a);
    const QImage icon = a->icon().pixmap(16, 15).toImage();
    EXPECT_EQ(icon.pixel(8, 7) & 0xFFFFFF, k == 0 ? 0xFF0000u : 0x00FF00u);
  }
  QFile::remove(file);
}

TEST_F(CustomizeTest, UserToolbarsAreMadeFilledAndSwitchedFromTheToolbarsMenu) {
  CUSTOMIZATION& c = CUSTOMIZATION::Instance();
  c.userToolbars.push_back({QStringLiteral("My Bar"), {ID_WINDOW_FONTMAP, 0, ID_TOOLS_CUSTOMIZE}});
  c.ApplyTo(frame);
  c.Save();
  QToolBar* bar = frame->ToolBarById(ID_USERTOOLBAR_FIRST);
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->windowTitle(), QStringLiteral("My Bar"));
  EXPECT_EQ(CUSTOMIZATION::ButtonsOf(bar),
            (std::vector<int>{ID_WINDOW_FONTMAP, 0, ID_TOOLS_CUSTOMIZE}));
  bar->show();
  QTest::qWait(20);
  EXPECT_TRUE(bar->grab().save(ImagePath("user-toolbar")));
  ASSERT_TRUE(CommandRegistry::Instance().Dispatch(ID_TOOLBARS_SLOT_FIRST));
  EXPECT_TRUE(bar->isHidden());
  EXPECT_FALSE(CommandRegistry::Instance().Dispatch(ID_TOOLBARS_SLOT_FIRST + 1));
  Stop();
  c.Clear();
  Start();
  bar = frame->ToolBarById(ID_USERTOOLBAR_FIRST);
  ASSERT_TRUE(bar);
  EXPECT_EQ(CUSTOMIZATION::ButtonsOf(bar),
            (std::vector<int>{ID_WINDOW_FONTMAP, 0, ID_TOOLS_CUSTOMIZE}));
}

}  // namespace
