// Macros from the real main window: the Macro toolbar's folder, program and
// tool lists over a macros folder of the user's data folder, Run, Stop,
// Reset and Assign clicked with the mouse, the key slots kept in the
// profile, the Init, Preview, Open and Save macros at their points, the
// font window's Macro captions, and the editor without scripting.
#include <gtest/gtest.h>

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>

#include "app/application.h"
#include "app/fmain.h"
#include "app/outputbar.h"
#include "app/test_app.h"
#include "app/editor_session.h"
#include "fontwindow/fontchart.h"
#include "session/fontlist.h"
#include "model/font.h"
#include "model/glyph.h"
#include "platform/profile.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/profile_qt.h"
#include "scripting/fontobjects/font.h"
#include "scripting/host/pyruntime.h"
#include "support/system_files.h"
#include "ui/commandids.h"
#include "ui/smalldlgs.h"

namespace fs = std::filesystem;

namespace {

void Write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

class MacroBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureTestApp();
    ASSERT_TRUE(home.isValid());
    ini = home.path() + "/settings.ini";
    session.ini = ini;
    oldData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
    macros = fs::path(home.path().toStdString()) / "data" / "korvane" / "macros";
    Write(macros / "hello.py", "#KVM: Say hello\nprint('hello from a macro')\n");
    Write(macros / "loop.py", "#KVM: Endless loop\nn = 0\nwhile True:\n    n += 1\n");
    Write(macros / "rename.py", "#KVM: Rename A\nfont['A'].name = 'A.renamed'\nprint('renamed')\n");
    // Code page 1252 text with CR LF line ends and blank lines at the end.
    Write(macros / "accent.py", "#KVM: Accent\r\nprint('\xe9t\xe9')\r\n\r\n  \r\n");
    Write(macros / "beta" / "b.py", "print('b')\n");
    Write(macros / "Alpha" / "a.py", "#KVM: Alpha one\nprint('a')\n");
    Write(macros / "System" / "x.py", "#KVM: Not listed\n");
    Write(macros / "system" / "init" / "i.py", "print('init ran')\n");
    Write(macros / "system" / "preview" / "p.py", "print('preview ran')\n");
    Write(macros / "system" / "open" / "o.py", "import KV\nprint('open macro ran')\n");
    Write(macros / "system" / "save" / "s.py", "print('save macro ran')\n");
    Write(macros / "system" / "tool" / "mytool.py", "#KVM: My tool\nprint('tool imported')\n");
    Write(macros / "system" / "tool" / "bad-name.py", "#KVM: Bad tool\n");
    SetFixedDialogAnswer([](CFixedDialog*) { return 1; });
  }
  void TearDown() override {
    Stop();
    SetFixedDialogAnswer(nullptr);
    qputenv("XDG_DATA_HOME", oldData);
    qunsetenv("KORVANE_NO_PYTHON");
  }
  Profile Stored() { return session.Stored(); }
  FMAIN* Start() {
    FMAIN* frame = session.Start();
    if (frame) {
      frame->resize(900, 600);
      CommandRegistry::Instance().Dispatch(ID_BAR_MACRO);  // Toolbars > Macro
      QApplication::processEvents();
    }
    return frame;
  }
  void Stop() { session.Stop(); }
  static bool WaitFor(const std::function<bool()>& done, int ms = 5000) {
    for (int waited = 0; !done(); waited += 10) {
      if (waited >= ms) return false;
      QTest::qWait(10);
    }
    return true;
  }
  static QStringList Items(QComboBox* c) {
    QStringList items;
    for (int i = 0; c && i < c->count(); i++) items << c->itemText(i);
    return items;
  }
  // Opens the list with the mouse and clicks the item.
  static void Choose(QComboBox* combo, const QString& text) {
    const int item = combo->findText(text);
    ASSERT_GE(item, 0) << text.toStdString();
    QSignalSpy chosen(combo, &QComboBox::activated);
    QTest::mouseClick(combo, Qt::LeftButton);
    QAbstractItemView* view = combo->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    // A release this soon after the list opened counts as the opening
    // click's own.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    const QRect r = view->visualRect(view->model()->index(item, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    // The popup may flash the item before it reports the choice.
    ASSERT_TRUE(WaitFor([&] {
      return std::any_of(chosen.begin(), chosen.end(),
                         [item](const QList<QVariant>& args) { return args.value(0).toInt() == item; });
    })) << text.toStdString();
    ASSERT_TRUE(WaitFor([&] { return !view->window()->isVisible(); }));
    ASSERT_EQ(combo->currentText(), text);
  }
  QWidget* Button(FMAIN* frame, int id) {
    QToolBar* bar = frame->ToolBarById(ID_BAR_MACRO);
    return bar ? bar->widgetForAction(CommandRegistry::Instance().Action(id)) : nullptr;
  }
  // The command's state as the route's update handlers give it.
  bool Enabled(int id) {
    CmdUI ui(id);
    for (CommandTarget* target : CommandRegistry::Instance().Route())
      if (target->OnUpdateCommand(ui)) return ui.IsEnabled();
    return false;
  }
  QString Output(FMAIN* frame) { return frame->OutputPanel()->Edit()->toPlainText(); }
  void Save(FMAIN* frame, const char* name) {
    frame->ToolBarById(ID_BAR_MACRO)->grab().save(QString::fromStdString(testing::TempDir()) +
                                                  QString::fromLatin1(name));
  }
  QTemporaryDir home;
  QString ini;
  QByteArray oldData;
  fs::path macros;
  EditorSession session;
};

TEST_F(MacroBarTest, ListsRunStopResetAndKeySlotsWithTheMouse) {
  {
    Profile p = Stored();
    p.WriteString("Options", "Macro2", (macros / "hello.py").string() + ";Say hello");
    p.WriteString("Options", "Macro3", (macros / "hello.py").string());
    p.WriteString("Options", "Macro4", (macros / "gone.py").string() + ";Gone");
    p.Sync();
  }
  FMAIN* frame = Start();
  ASSERT_TRUE(frame);
  ASSERT_TRUE(frame->ScriptingAvailable());
  // The start ran the first Init and Preview macros and imported the tool.
  EXPECT_EQ(Output(frame).count(QStringLiteral("init ran")), 1);
  EXPECT_EQ(Output(frame).count(QStringLiteral("preview ran")), 1);
  // The start fills the bar once.
  EXPECT_EQ(Output(frame).count(QStringLiteral("tool imported")), 1);
  EXPECT_TRUE(Output(frame).contains(QStringLiteral("\"bad-name\" is not named as a Python module")));
  QComboBox* tools = frame->MacroCombo(ID_MACRO_TOOLS_LIST);
  QComboBox* folders = frame->MacroCombo(ID_MACRO_FOLDERS);
  QComboBox* programs = frame->MacroCombo(ID_MACRO_PROGRAMS);
  ASSERT_TRUE(tools && folders && programs);
  EXPECT_EQ(Items(tools), QStringList{QStringLiteral("My tool")});
  EXPECT_STREQ(reinterpret_cast<const char*>(frame->OnMessage(UM_QUERY, QUERY_SELECTEDTOOLMACRO, 0)),
               "mytool");
  EXPECT_EQ(Items(folders), (QStringList{"Top level", "Alpha", "beta"}));
  EXPECT_EQ(folders->currentText(), QStringLiteral("Top level"));
  EXPECT_EQ(Items(programs), (QStringList{"Accent", "Say hello", "Endless loop", "Rename A"}));
  EXPECT_TRUE(tools->isEnabled() && folders->isEnabled() && programs->isEnabled());
  // Slot 2 kept; slot 3 without ";" and slot 4 whose file has gone are empty.
  EXPECT_EQ(frame->keySlots[2].title, "Say hello");
  EXPECT_TRUE(frame->keySlots[3].path.empty());
  EXPECT_TRUE(frame->keySlots[4].path.empty());
  ASSERT_TRUE(WaitFor([&] { return Button(frame, ID_MACRO_CALL_RUN) && Button(frame, ID_MACRO_CALL_RUN)->isEnabled(); }));
  EXPECT_FALSE(Enabled(ID_MACRO_CALL_STOP));
  EXPECT_TRUE(Enabled(ID_MACRO_CALL_EDIT));
  EXPECT_TRUE(Enabled(ID_MACRO_CALL_REFRESH));
  EXPECT_TRUE(Enabled(ID_MACRO_ASSIGN));
  Save(frame, "macrobar_idle.png");

  // A folder chosen with the mouse shows its programs; back to the top.
  Choose(folders, QStringLiteral("Alpha"));
  EXPECT_EQ(Items(programs), QStringList{QStringLiteral("Alpha one")});
  Choose(folders, QStringLiteral("beta"));
  EXPECT_EQ(Items(programs), QStringList{QStringLiteral("b")});
  Choose(folders, QStringLiteral("Top level"));
  EXPECT_EQ(programs->count(), 4);

  // File > Open's way: the "Open" macro runs after the open.
  ASSERT_TRUE(frame->OpenFontFile(QString::fromLatin1(sysfiles::kDejaVuSans), 3));
  EXPECT_TRUE(Output(frame).contains(QStringLiteral("open macro ran")));
  FONT* font = g_fontList.CurrentFont();
  ASSERT_TRUE(font);
  int32 a = -1;
  ASSERT_TRUE(font->FindGlyph("A", &a, false));
  // Scripts reach open fonts through the application object, which is not
  // built yet: the test hands the current font to the script itself.
  {
    PyObject* main = PyImport_AddModule("__main__");
    PyObject* wrapper = NewAttachedFont(g_fontList.current);
    ASSERT_TRUE(main && wrapper);
    PyObject_SetAttrString(main, "font", wrapper);
    Py_DECREF(wrapper);
  }
  Choose(programs, QStringLiteral("Rename A"));
  QTest::mouseClick(Button(frame, ID_MACRO_CALL_RUN), Qt::LeftButton);
  EXPECT_STREQ(font->GetGlyph(a)->GetName(), "A.renamed");
  EXPECT_TRUE(Output(frame).endsWith(QStringLiteral("renamed\n")));

  Choose(programs, QStringLiteral("Say hello"));
  QTest::mouseClick(Button(frame, ID_MACRO_CALL_RUN), Qt::LeftButton);
  EXPECT_TRUE(Output(frame).endsWith(QStringLiteral("hello from a macro\n")));
  // Code page 1252 text runs; the CR bytes and the blank end are dropped.
  Choose(programs, QStringLiteral("Accent"));
  QTest::mouseClick(Button(frame, ID_MACRO_CALL_RUN), Qt::LeftButton);
  EXPECT_TRUE(Output(frame).endsWith(QString::fromUtf8("\xc3\xa9t\xc3\xa9\n"))) << Output(frame).toStdString();
  EXPECT_FALSE(Output(frame).contains(QStringLiteral("Error")));

  // An endless loop: the window's timers go on, Run is disabled and Stop
  // enabled while it runs, and Stop ends it; a second run stops as well.
  Choose(programs, QStringLiteral("Endless loop"));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    int ticks = 0;
    QTimer ticker(frame);
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);
    bool runEnabled = true, stopEnabled = false;
    QTimer stopper;
    stopper.setSingleShot(true);
    stopper.start(400);
    QObject::connect(&stopper, &QTimer::timeout, [&] {
      runEnabled = Button(frame, ID_MACRO_CALL_RUN)->isEnabled();
      stopEnabled = Button(frame, ID_MACRO_CALL_STOP)->isEnabled();
      if (round == 0) Save(frame, "macrobar_running.png");
      QTest::mouseClick(Button(frame, ID_MACRO_CALL_STOP), Qt::LeftButton);
    });
    QTest::mouseClick(Button(frame, ID_MACRO_CALL_RUN), Qt::LeftButton);
    EXPECT_FALSE(runEnabled);
    EXPECT_TRUE(stopEnabled);
    EXPECT_GE(ticks, 5);
    EXPECT_FALSE(frame->MacroRunning());
    EXPECT_TRUE(WaitFor([&] { return Button(frame, ID_MACRO_CALL_RUN)->isEnabled(); }));
    EXPECT_FALSE(Button(frame, ID_MACRO_CALL_STOP)->isEnabled());
  }
  EXPECT_EQ(Output(frame).count(QStringLiteral("Stopped: The script was stopped\n")), 2);
  EXPECT_FALSE(Output(frame).contains(QStringLiteral("Traceback")));
  frame->grab().save(QString::fromStdString(testing::TempDir()) + QStringLiteral("macros_window.png"));

  // Assign to keyboard: the macro of slot 2 goes to slot 5.
  Choose(programs, QStringLiteral("Say hello"));
  QStringList shown;
  bool oldTicked = false;
  QTimer::singleShot(100, frame, [&] {
    QMenu* menu = frame->KeySlotMenu();
    if (!menu) return;
    for (QAction* item : menu->actions())
      if (!item->isSeparator()) shown << item->text();
    oldTicked = menu->actions().value(4) && menu->actions().value(4)->isChecked();
    QAction* five = menu->actions().value(7);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(five).center());
  });
  QTest::mouseClick(Button(frame, ID_MACRO_ASSIGN), Qt::LeftButton);
  ASSERT_EQ(shown.size(), 11);
  EXPECT_EQ(shown[0], QStringLiteral("Cancel"));
  EXPECT_EQ(shown[3], QStringLiteral("Say hello\tSh+Alt+2"));
  EXPECT_EQ(shown[6], QStringLiteral("-- empty --\tSh+Alt+5"));
  EXPECT_TRUE(oldTicked);
  EXPECT_TRUE(frame->keySlots[2].path.empty());
  EXPECT_EQ(frame->keySlots[5].title, "Say hello");
  // Shift+Alt+5 runs it.
  const int before = Output(frame).count(QStringLiteral("hello from a macro"));
  frame->activateWindow();
  QTest::keyClick(frame->MdiClient(), Qt::Key_5, Qt::ShiftModifier | Qt::AltModifier);
  EXPECT_EQ(Output(frame).count(QStringLiteral("hello from a macro")), before + 1);

  // Reset macro: the interpreter starts again, Init and Preview run again,
  // and a folder that went falls back to the top level.
  Choose(folders, QStringLiteral("beta"));
  fs::remove_all(macros / "beta");
  QTest::mouseClick(Button(frame, ID_MACRO_CALL_REFRESH), Qt::LeftButton);
  EXPECT_EQ(Output(frame).count(QStringLiteral("init ran")), 2);
  EXPECT_EQ(Output(frame).count(QStringLiteral("preview ran")), 2);
  EXPECT_EQ(Items(folders), (QStringList{"Top level", "Alpha"}));
  EXPECT_EQ(folders->currentText(), QStringLiteral("Top level"));
  EXPECT_EQ(programs->count(), 4);
  EXPECT_EQ(Items(tools), QStringList{QStringLiteral("My tool")});
  EXPECT_TRUE(WaitFor([&] { return Button(frame, ID_MACRO_CALL_RUN)->isEnabled(); }));
  EXPECT_TRUE(WaitFor([&] { return Button(frame, ID_MACRO_CALL_REFRESH)->isEnabled(); }));
  EXPECT_TRUE(frame->keySlots[2].path.empty());
  EXPECT_EQ(frame->keySlots[5].title, "Say hello");

  // Save runs the "Save" macro before it writes, the font current.
  const std::string target = (fs::path(home.path().toStdString()) / "DejaVuSans.qgf").string();
  font->file_name.reset(new char[target.size() + 1]);
  std::memcpy(font->file_name.get(), target.c_str(), target.size() + 1);
  const int saves = Output(frame).count(QStringLiteral("save macro ran"));
  frame->SaveFont(g_fontList.current);
  EXPECT_EQ(Output(frame).count(QStringLiteral("save macro ran")), saves + 1);
  EXPECT_TRUE(fs::exists(target));

  // File > Open of a workspace runs it as a macro file once the user agreed.
  const std::string workspace = (fs::path(home.path().toStdString()) / "space.kvw").string();
  Write(workspace, "print('workspace ran')\n");
  QTimer::singleShot(100, frame, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QStringLiteral("WorkspacePrompt") && w->isVisible())
        if (auto* run = w->findChild<QPushButton*>(QStringLiteral("run")))
          QTest::mouseClick(run, Qt::LeftButton);
  });
  EXPECT_TRUE(frame->OpenFontFile(QString::fromStdString(workspace), 3));
  EXPECT_TRUE(Output(frame).endsWith(QStringLiteral("workspace ran\n")));

  // The font window's Macro captions.
  PyRun_SimpleString("def Caption(font, glyph, index):\n"
                     "    if glyph is None:\n        return 'none'\n"
                     "    if index == 1:\n        raise ValueError('no caption')\n"
                     "    return glyph.name + '!'\n");
  CFontChart* chart = frame->FontWindowOf(g_fontList.current)->findChild<CFontChart*>();
  ASSERT_TRUE(chart);
  chart->captionKind = CFontChart::kCaptionMacro;
  const int cellA = font->FindCellOfGlyph(a);
  EXPECT_EQ(chart->CellCaption(cellA), QStringLiteral("A.renamed!"));
  int cellOne = -1;
  for (int c = 0; c < 65536 && cellOne < 0; ++c)
    if (font->GetCellGlyphIndex(c) == 1) cellOne = c;
  ASSERT_GE(cellOne, 0);
  EXPECT_EQ(chart->CellCaption(cellOne), QStringLiteral("***"));
  EXPECT_TRUE(Output(frame).contains(QStringLiteral("ValueError: no caption")));
  Save(frame, "macrobar_after.png");

  // The key slots are kept: slot 5 holds the macro and slot 2 stays empty.
  g_fontList.GetFont(g_fontList.current)->modified = 0;
  Stop();
  {
    Profile p = Stored();
    EXPECT_EQ(p.GetString("Options", "Macro2", "x"), "");
  }
  frame = Start();
  ASSERT_TRUE(frame);
  EXPECT_TRUE(frame->keySlots[2].path.empty());
  EXPECT_EQ(frame->keySlots[5].title, "Say hello");
}

TEST_F(MacroBarTest, WithoutScriptingEverythingIsOff) {
  qputenv("KORVANE_NO_PYTHON", "1");
  {
    Profile p = Stored();
    p.WriteString("Options", "Macro5", (macros / "hello.py").string() + ";Say hello");
    p.Sync();
  }
  FMAIN* frame = Start();
  ASSERT_TRUE(frame);
  EXPECT_FALSE(frame->ScriptingAvailable());
  EXPECT_FALSE(InterpreterRunning());
  for (int id : {ID_MACRO_TOOLS_LIST, ID_MACRO_FOLDERS, ID_MACRO_PROGRAMS}) {
    QComboBox* combo = frame->MacroCombo(id);
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->count(), 0);
    EXPECT_FALSE(combo->isEnabled());
  }
  CommandRegistry::Instance().UpdateAll();
  for (int id : {ID_MACRO_CALL_RUN, ID_MACRO_CALL_STOP, ID_MACRO_CALL_REFRESH, ID_MACRO_CALL_EDIT,
                 ID_MACRO_ASSIGN})
    EXPECT_FALSE(Enabled(id)) << id;
  EXPECT_TRUE(Enabled(ID_MACRO_RUN_SELECTED));
  EXPECT_TRUE(Enabled(ID_MACRO_KEY_FIRST + 5));
  EXPECT_TRUE(CommandRegistry::Instance().Dispatch(ID_MACRO_RUN_SELECTED));
  EXPECT_TRUE(CommandRegistry::Instance().Dispatch(ID_MACRO_KEY_FIRST + 5));
  EXPECT_FALSE(Output(frame).contains(QStringLiteral("hello")));
  EXPECT_TRUE(frame->keySlots[5].path.empty());
  Save(frame, "macrobar_off.png");
}

}  // namespace
