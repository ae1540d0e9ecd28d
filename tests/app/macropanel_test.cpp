// The Edit Macro panel in the real main window: shown from the Window menu,
// programs typed into its editor and run with Ctrl+R and its Run button,
// their output and errors in the Output panel and the error line selected,
// Stop of an endless loop while the window goes on, Reset macro system,
// the editor's indentation, drops of glyph cells, classes and files, and
// the program files it opens and saves.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTextBlock>
#include <QToolButton>
#include <QUrl>

#include <filesystem>
#include <memory>
#include <string>

#include "app/macropanel.h"
#include "app/outputbar.h"
#include "fontwindow/fontchart.h"
#include "model/strings.h"
#include "platform/commandids.h"
#include "scripting/host/macrolist.h"
#include "scripting/host/pyruntime.h"
#include "support/envvar.h"
#include "support/system_files.h"
#include "support/textfile.h"
#include "tests/support/mainwindow_fixture.h"
#include "tests/support/process.h"
#include "ui/controls.h"
#include "ui/desktop/messaging.h"
#include "ui/msgdlg.h"

namespace fs = std::filesystem;

namespace {

class MacroPanelTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    data = std::make_unique<ENVVAR>("XDG_DATA_HOME", (home.path() + "/data").toStdString());
    macros = fs::path(home.path().toStdString()) / "data" / "korvane" / "macros";
    WriteTestFile(macros / "edit.py", "#KVM: Edit me\nprint('edit me')\n");
    WriteTestFile(macros / "system" / "tool" / "marker.py", "#KVM: Marker\nclass Tool:\n    pass\n");
    WriteTestFile(macros / "system" / "modules" / "helper.py", "def fail():\n    x = 1\n    raise ValueError('inside helper')\n");
    StartMainWindow();
    ASSERT_TRUE(InterpreterRunning());
  }
  void TearDown() override {
    StopMainWindow();
    data.reset();
  }
  CMacroDlg* Dialog() const { return MacroFrame() ? MacroFrame()->Dialog() : nullptr; }
  CMacroCodeCtrl* Editor() const { return Dialog() ? Dialog()->Editor() : nullptr; }
  // The panel shown with the Window menu's item.
  void ShowPanel() {
    QAction* item = CommandRegistry::Instance().Action(ID_WINDOW_MACRO);
    ASSERT_TRUE(item);
    CommandRegistry::Instance().UpdateAll();
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(MacroFrame() && MacroFrame()->isVisible());
    ASSERT_EQ(frame->OnMessage(UM_QUERY, QUERY_MACROPANELSHOWN, 0), 1);
  }
  void SetProgram(const QString& text) {
    Editor()->setPlainText(text);
    QApplication::processEvents();
  }
  bool Enabled(int id) {
    CmdUI ui(id);
    Dialog()->OnUpdateCommand(ui);
    return ui.IsEnabled();
  }
  QToolButton* Button(int id) {
    CMyToolBarCtrl* bar = Dialog()->ToolBar();
    for (const CMyToolBarCtrl::Item& item : bar->Items())
      if (item.id == id) return qobject_cast<QToolButton*>(bar->widgetForAction(item.action));
    return nullptr;
  }
  // Presses the toolbar button after the idle update enabled it.
  void Press(int id) {
    CommandRegistry::Instance().UpdateAll();
    Dialog()->ToolBar()->UpdateCmdUI(Dialog());
    QApplication::processEvents();
    QToolButton* button = Button(id);
    ASSERT_TRUE(button && button->isEnabled()) << id;
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
  }
  void CtrlR() {
    Editor()->setFocus();
    QTest::keyClick(Editor(), Qt::Key_R, Qt::ControlModifier);
    // Ctrl is up again for what follows (a restart reads it).
    QTest::keyRelease(Editor(), Qt::Key_Control, Qt::NoModifier);
    QApplication::processEvents();
  }
  // The Output panel's lines, without the empty one after the last break.
  std::string OutputText() const {
    COutputEdit* edit = frame->OutputPanel() ? frame->OutputPanel()->Edit() : nullptr;
    std::string text = edit ? edit->toPlainText().toStdString() : std::string();
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }
  void ClearOutput() { SendToMainWindow(UM_OUTPUTLINE, 1, 0); }
  std::string Selected() const {
    return Editor()->textCursor().selectedText().replace(QChar(0x2029), QLatin1Char('\n')).toStdString();
  }
  // Answers the next message box with the button.
  static void AnswerQuestion(QMessageBox::StandardButton answer, bool* asked) {
    WhenModal([answer, asked](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      ASSERT_TRUE(box);
      *asked = box->text() == QStringLiteral("Do you want to save changes?") &&
               box->windowTitle() == QStringLiteral("Korvane Macro");
      QTest::mouseClick(box->button(answer), Qt::LeftButton);
    });
  }
  // Types the path into the next file dialog and accepts it.
  static void AnswerFileDialog(const QString& path, bool* asked) {
    WhenModal([path, asked](QWidget* w) {
      auto* dlg = qobject_cast<QFileDialog*>(w);
      ASSERT_TRUE(dlg);
      *asked = true;
      auto* name = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_TRUE(name);
      name->setText(path);
      QTest::keyClick(name, Qt::Key_Return);
    });
  }
  // Closes the next message dialog, keeping its text.
  static void CloseMessage(QString* text) {
    WhenModal([text](QWidget* w) {
      auto* dlg = dynamic_cast<CMsgDlg*>(w);
      ASSERT_TRUE(dlg);
      *text = dlg->m_strMessage;
      dlg->done(1);
    });
  }

  std::unique_ptr<ENVVAR> data;
  fs::path macros;
};

TEST_F(MacroPanelTest, ProgramTypedAndRunWithCtrlRPrintsTheFont) {
  ASSERT_FALSE(MacroFrame()->isVisible());
  ShowPanel();
  ASSERT_TRUE(Open(sysfiles::kDejaVuSans));
  Editor()->setFocus();
  QTest::keyClicks(Editor(), "from KV import *");
  QTest::keyClick(Editor(), Qt::Key_Return);
  QTest::keyClicks(Editor(), "print(kv.font)");
  EXPECT_TRUE(Dialog()->Modified());
  ClearOutput();
  CtrlR();
  EXPECT_NE(OutputText().find("<Font: 'DejaVu Sans'>"), std::string::npos) << OutputText();
  EXPECT_FALSE(Dialog()->Running());
  // A program without error leaves the selection alone.
  EXPECT_EQ(Selected(), "");
  const QImage shot = Grab(MacroFrame(), "macropanel_program");
  EXPECT_GT(shot.width(), 100);
  // Closing the bar hides it and tells the main frame.
  MacroFrame()->close();
  QApplication::processEvents();
  EXPECT_FALSE(MacroFrame()->isVisible());
  EXPECT_EQ(frame->OnMessage(UM_QUERY, QUERY_MACROPANELSHOWN, 0), 0);
  EXPECT_EQ(Editor()->toPlainText(), QStringLiteral("from KV import *\nprint(kv.font)"));
}

TEST_F(MacroPanelTest, GlyphEditsOfAProgramReachTheGeneratedTrueTypeFont) {
  ShowPanel();
  ASSERT_TRUE(Open(sysfiles::kDejaVuSans));
  const std::string out = home.path().toStdString() + "/edited.ttf";
  SetProgram(QString::fromStdString(
      "from KV import *\n"
      "f = kv.font\n"
      "h = f[f.FindGlyph('H')]\n"
      "h[2].x = h[2].x + 80\n"
      "f[f.FindGlyph('T')].width = 1500\n"
      "print('generated', kv.GenerateFont(f, ftTRUETYPE, r'" + out + "'))\n"));
  ClearOutput();
  CtrlR();
  ASSERT_NE(OutputText().find("generated 0"), std::string::npos) << OutputText();
  // fontTools: H as the program left it (its node moved, not the points it
  // was read with), T wider with its instructions.
  const testproc::RESULT r = testproc::Python(
      {"-c",
       "import sys\nfrom fontTools.ttLib import TTFont\n"
       "f=TTFont(sys.argv[1]); s=TTFont(sys.argv[2])\n"
       "h=f['glyf']['H'].getCoordinates(f['glyf'])[0]; sh=s['glyf']['H'].getCoordinates(s['glyf'])[0]\n"
       "print('H', sorted(h) != sorted(sh), max(x for x, y in h) - max(x for x, y in sh))\n"
       "t=f['glyf']['T']\n"
       "print('T', f['hmtx']['T'][0], t.program.getBytecode() == s['glyf']['T'].program.getBytecode())\n",
       out, sysfiles::kDejaVuSans});
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("H True"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("T 1500 True"), std::string::npos) << r.out;
}

TEST_F(MacroPanelTest, RunsSelectTheErrorLineAndPrintLineByLine) {
  ShowPanel();
  // Empty: Run is off and does nothing.
  EXPECT_FALSE(Enabled(ID_MACRO_RUN));
  ClearOutput();
  Dialog()->Run();
  EXPECT_EQ(OutputText(), "");
  // Output line by line.
  SetProgram("print('one')\nprint('two')\nfor i in range(3):\n    print('n', i)\n");
  Press(ID_MACRO_RUN);
  EXPECT_EQ(OutputText(), "one\ntwo\nn 0\nn 1\nn 2") << OutputText();
  // An error on line 3: its traceback, and the whole line selected.
  ClearOutput();
  SetProgram("a = 1\nb = 2\nc = undefined_name + 1\nd = 4\n");
  Press(ID_MACRO_RUN);
  EXPECT_NE(OutputText().find("NameError"), std::string::npos) << OutputText();
  EXPECT_NE(OutputText().find("File \"<macro>\", line 3"), std::string::npos) << OutputText();
  EXPECT_EQ(Selected(), "c = undefined_name + 1");
  // A syntax error names its line too.
  ClearOutput();
  SetProgram("x = 1\ny = (2 +\nz = 3\n");
  Press(ID_MACRO_RUN);
  EXPECT_NE(OutputText().find("SyntaxError"), std::string::npos) << OutputText();
  EXPECT_EQ(Selected(), "y = (2 +");
  // A failure inside an imported module selects the program's own line
  // that called it.
  ClearOutput();
  SetProgram("import helper\n\nx = 0\nhelper.fail()\n");
  Press(ID_MACRO_RUN);
  EXPECT_NE(OutputText().find("inside helper"), std::string::npos) << OutputText();
  EXPECT_EQ(Selected(), "helper.fail()");
  // An error line of 3000 characters reaches the Output panel whole, and the
  // error line is still found.
  ClearOutput();
  // (Two-byte characters from an odd offset on: no part ends inside one.)
  std::string longText(1001, 'x');
  for (int i = 0; i < 1000; i++) longText += "\xc3\xa9";
  SetProgram(QString::fromStdString("import sys\nsys.stderr.write('x' * 1001 + '\\u00e9' * 1000 + '\\n')\n"
                                    "raise KeyError('k')\n"));
  Press(ID_MACRO_RUN);
  EXPECT_NE(OutputText().find(longText + "\nTraceback"), std::string::npos) << OutputText().size();
  EXPECT_EQ(Selected(), "raise KeyError('k')");
}

TEST_F(MacroPanelTest, StopEndsAnEndlessLoopWhileTheWindowGoesOn) {
  ShowPanel();
  SetProgram("print('start')\nn = 0\nwhile True:\n    n += 1\n");
  int ticks = 0;
  QTimer ticker(frame);
  QObject::connect(&ticker, &QTimer::timeout, [&] { ticks++; });
  ticker.start(20);
  bool resetDuringRun = true, stopEnabled = false, runDuringRun = true, mainResetDuringRun = true;
  int ticksAtStop = 0;
  QTimer::singleShot(400, Dialog(), [&] {
    EXPECT_TRUE(Dialog()->Running());
    resetDuringRun = Enabled(ID_MACRO_RELOAD);
    runDuringRun = Enabled(ID_MACRO_RUN);
    CmdUI ui(ID_MACRO_CALL_REFRESH);
    frame->OnUpdateCommand(ui);
    mainResetDuringRun = ui.IsEnabled();
    QToolButton* stop = Button(ID_MACRO_STOP);
    stopEnabled = stop && stop->isEnabled();
    ticksAtStop = ticks;
    // Run during the run does nothing (should it start, the stop below
    // ends it too, and "start" shows twice).
    CMacroDlg* dialog = Dialog();
    QTimer::singleShot(300, dialog, [dialog] { dialog->Stop(); });
    Dialog()->OnCommand(ID_MACRO_RUN);
    if (stop) QTest::mouseClick(stop, Qt::LeftButton);
  });
  ClearOutput();
  CtrlR();
  EXPECT_FALSE(Dialog()->Running());
  EXPECT_TRUE(stopEnabled);
  EXPECT_FALSE(resetDuringRun);
  EXPECT_FALSE(runDuringRun);
  EXPECT_FALSE(mainResetDuringRun);
  EXPECT_GE(ticksAtStop, 5);
  EXPECT_EQ(OutputText(), "start\nStopped: The script was stopped") << OutputText();
  EXPECT_TRUE(Enabled(ID_MACRO_RUN));
  // The trace function is back: a second endless loop can be stopped too.
  CMacroDlg* dialog = Dialog();
  QTimer::singleShot(200, dialog, [dialog] { dialog->Stop(); });
  Dialog()->Run();
  EXPECT_FALSE(Dialog()->Running());
  // Reset macro system after the run: the catalogue is read again and the
  // main frame restarts scripting.
  ASSERT_TRUE(Enabled(ID_MACRO_RELOAD));
  const int starts = InterpreterStartCount();
  g_macroList.Clear();
  ASSERT_EQ(g_macroList.CountCategory(MACRO_TOOL), 0);
  Press(ID_MACRO_RELOAD);
  EXPECT_EQ(InterpreterStartCount(), starts + 1);
  EXPECT_TRUE(InterpreterRunning());
  EXPECT_EQ(g_macroList.CountCategory(MACRO_TOOL), 1);
  // The program survives the restart and still runs.
  ClearOutput();
  SetProgram("print('again')\n");
  Press(ID_MACRO_RUN);
  EXPECT_EQ(OutputText(), "again");
}

TEST_F(MacroPanelTest, EditorIndentsAndRunsWithItsKeys) {
  ShowPanel();
  Editor()->setFocus();
  QTest::keyClicks(Editor(), "    if x:");
  QTest::keyClick(Editor(), Qt::Key_Return);
  QTest::keyClicks(Editor(), "y");
  EXPECT_EQ(Editor()->toPlainText(), QStringLiteral("    if x:\n      y"));
  // An indented line without a colon keeps its blanks; a plain one none; a
  // colon as the only character is no block.
  QTest::keyClick(Editor(), Qt::Key_Return);
  QTest::keyClicks(Editor(), "z");
  QTest::keyClick(Editor(), Qt::Key_Return);
  EXPECT_EQ(Editor()->toPlainText(), QStringLiteral("    if x:\n      y\n      z\n      "));
  SetProgram(QString());
  QTest::keyClicks(Editor(), ":");
  QTest::keyClick(Editor(), Qt::Key_Return);
  QTest::keyClicks(Editor(), "w");
  EXPECT_EQ(Editor()->toPlainText(), QStringLiteral(":\nw"));
  // Enter inside a line splits it as usual.
  SetProgram(QStringLiteral("  ab:"));
  QTextCursor c = Editor()->textCursor();
  c.setPosition(3);
  Editor()->setTextCursor(c);
  QTest::keyClick(Editor(), Qt::Key_Return);
  EXPECT_EQ(Editor()->toPlainText(), QStringLiteral("  a\nb:"));
  // Ctrl+R runs what is typed.
  SetProgram(QString());
  QTest::keyClicks(Editor(), "print(6 * 7)");
  ClearOutput();
  CtrlR();
  EXPECT_EQ(OutputText(), "42");
}

TEST_F(MacroPanelTest, GlyphCellsClassesAndFilesDropIntoTheEditor) {
  ShowPanel();
  // On the screen as a whole (the pointer finds windows there only).
  frame->resize(790, 590);
  FCHART* w = Open(sysfiles::kDejaVuSans);
  ASSERT_TRUE(w);
  FONT* font = g_fontList.CurrentFont();
  frame->MdiClient()->tileSubWindows();
  QApplication::processEvents();
  auto drag = [&](int first, int last) {
    w->chart->SelectRange(first, last);
    w->chart->EnsureVisible(first, last);
    QApplication::processEvents();
    CFontChart* source = w->chart;
    const GRECT r = source->GetCellRect(first);
    const QPoint press((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    const QPoint end = source->mapFromGlobal(Editor()->mapToGlobal(QPoint(20, 10)));
    QTest::mousePress(source, Qt::LeftButton, Qt::NoModifier, press);
    for (int step = 1; step <= 8; step++) {
      QTest::mouseEvent(QTest::MouseMove, source, Qt::NoButton, Qt::NoModifier, press + (end - press) * step / 8);
      QApplication::processEvents();
    }
    ASSERT_TRUE(source->IsDragging());
    QTest::mouseRelease(source, Qt::LeftButton, Qt::NoModifier, end);
    QApplication::processEvents();
  };
  ASSERT_STREQ(font->GetCellGlyph('a')->GetName(), "a");
  ASSERT_STREQ(font->GetCellGlyph('c')->GetName(), "c");
  drag('a', 'a');
  EXPECT_EQ(Editor()->toPlainText(), QStringLiteral("\"a\""));
  SetProgram(QString());
  drag('a', 'c');
  EXPECT_EQ(Editor()->toPlainText(), QStringLiteral("(\"a\",\"b\",\"c\")"));
  // A glyph list's items in their order; an index outside the font is
  // left out.
  struct ListSource : QWidget, MessageTarget {
    std::vector<int> items;
    int font = 0;
    MsgResult OnMessage(uint32_t id, WParam w, LParam l) override {
      if (id == UM_GETFONT) return font;
      if (id == UM_DRAGSELECTION && int(w) == DRAGSEL_COUNT) return MsgResult(items.size());
      if (id == UM_DRAGSELECTION && int(w) == DRAGSEL_FIRST && size_t(l) < items.size()) return items[size_t(l)];
      return 0;
    }
  } list;
  int32 b = -1, a = -1;
  ASSERT_TRUE(font->FindGlyph("b", &b, false) && font->FindGlyph("a", &a, false));
  list.items = {b, 999999, a};
  list.font = g_fontList.current;
  SetProgram(QString());
  win::SendMessage(Editor(), UM_DRAGEND, 0, PtrParam(&list));
  win::SendMessage(Editor(), UM_DROP, DRAGKIND_COLLECTION, 0);
  EXPECT_EQ(Editor()->toPlainText(), QStringLiteral("(\"b\",\"a\")"));
  // The kinds the editor takes.
  for (int kind : {DRAGKIND_CELLS, DRAGKIND_COLLECTION, DRAGKIND_CLASS})
    EXPECT_EQ(win::SendMessage(Editor(), UM_DRAGQUERY, WParam(kind), PtrParam(w->chart)), DRAG_ACCEPT);
  EXPECT_EQ(win::SendMessage(Editor(), UM_DRAGQUERY, DRAGKIND_STATIC, PtrParam(w->chart)), 0);
  // Classes of the current font: the members after the colon; a class
  // without a colon gives nothing.
  font->classes.clear();
  font->classes.emplace_back(DuplicateTrimmed("x: A B,C"));
  font->classes.emplace_back(DuplicateTrimmed("nocolon A B"));
  SetProgram(QString());
  win::SendMessage(Editor(), UM_DRAGEND, 0, PtrParam(w->chart));
  win::SendMessage(Editor(), UM_DROP, DRAGKIND_CLASS, 0);
  EXPECT_EQ(Editor()->toPlainText(), QStringLiteral("(\"A\",\"B\",\"C\")"));
  win::SendMessage(Editor(), UM_DRAGEND, 0, PtrParam(w->chart));
  win::SendMessage(Editor(), UM_DROP, DRAGKIND_CLASS, 1);
  EXPECT_EQ(Editor()->toPlainText(), QStringLiteral("(\"A\",\"B\",\"C\")"));
  // Files from the desktop: a .txt does nothing, a .PY loads after the save
  // question (the text changed since it was last saved).
  const fs::path dir = fs::path(home.path().toStdString()) / "drops";
  WriteTestFile(dir / "notes.txt", "print('text')\n");
  WriteTestFile(dir / "Prog.PY", "print('loaded')\r\nprint(2)\r\n");
  auto dropFile = [&](const fs::path& path) {
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(path.string()))});
    // As the desktop delivers it: the drag enters, then drops.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Editor()->viewport(), &enter);
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Editor()->viewport(), &event);
    QApplication::processEvents();
  };
  dropFile(dir / "notes.txt");
  EXPECT_EQ(Editor()->toPlainText(), QStringLiteral("(\"A\",\"B\",\"C\")"));
  ASSERT_TRUE(Dialog()->Modified());
  bool asked = false;
  AnswerQuestion(QMessageBox::No, &asked);
  dropFile(dir / "Prog.PY");
  EXPECT_TRUE(asked);
  EXPECT_EQ(Editor()->toPlainText(), QStringLiteral("print('loaded')\nprint(2)\n"));
  EXPECT_FALSE(Dialog()->Modified());
  EXPECT_EQ(Dialog()->Path().toStdString(), (dir / "Prog.PY").string());
}

TEST_F(MacroPanelTest, ProgramFilesAreSavedAskedForAndReported) {
  ShowPanel();
  const fs::path dir = fs::path(home.path().toStdString()) / "programs";
  fs::create_directories(dir);
  SetProgram("print('saved')\nprint('two')");
  // New on a modified program asks; Cancel keeps it.
  bool asked = false;
  AnswerQuestion(QMessageBox::Cancel, &asked);
  Dialog()->OnCommand(ID_MACRO_NEW);
  EXPECT_TRUE(asked);
  EXPECT_EQ(Editor()->toPlainText(), QStringLiteral("print('saved')\nprint('two')"));
  // Save without a path asks for one; the file has CR LF line ends.
  asked = false;
  AnswerFileDialog(QString::fromStdString((dir / "first.py").string()), &asked);
  Dialog()->OnCommand(ID_MACRO_SAVE);
  EXPECT_TRUE(asked);
  EXPECT_EQ(ReadTestFile(dir / "first.py"), "print('saved')\r\nprint('two')");
  EXPECT_FALSE(Dialog()->Modified());
  EXPECT_EQ(Dialog()->Path().toStdString(), (dir / "first.py").string());
  // Save with the path asks nothing; Save As always asks.
  SetProgram("print(3)\n");
  Dialog()->OnCommand(ID_MACRO_SAVE);
  EXPECT_EQ(ReadTestFile(dir / "first.py"), "print(3)\r\n");
  asked = false;
  AnswerFileDialog(QString::fromStdString((dir / "second.py").string()), &asked);
  Dialog()->OnCommand(ID_MACRO_SAVE_AS);
  EXPECT_TRUE(asked);
  EXPECT_EQ(ReadTestFile(dir / "second.py"), "print(3)\r\n");
  EXPECT_EQ(Dialog()->Path().toStdString(), (dir / "second.py").string());
  // A file that cannot be written (its folder is gone, a file stands in its
  // place) is reported; nothing is written and the program stays modified
  // with its path.
  const fs::path gone = dir / "gone";
  fs::create_directories(gone);
  asked = false;
  AnswerFileDialog(QString::fromStdString((gone / "third.py").string()), &asked);
  Dialog()->OnCommand(ID_MACRO_SAVE_AS);
  ASSERT_TRUE(asked);
  fs::remove_all(gone);
  WriteTestFile(gone, "not a folder");
  SetProgram("print('lost?')\n");
  QString message;
  CloseMessage(&message);
  Dialog()->OnCommand(ID_MACRO_SAVE);
  EXPECT_TRUE(message.startsWith(QStringLiteral("The macro program could not be written"))) << message.toStdString();
  EXPECT_TRUE(Dialog()->Modified());
  EXPECT_EQ(Dialog()->Path().toStdString(), (gone / "third.py").string());
  EXPECT_EQ(ReadTestFile(gone), "not a folder");
  // A file that cannot be read is reported and changes nothing.
  message.clear();
  CloseMessage(&message);
  EXPECT_FALSE(Dialog()->LoadProgramFile(QString::fromStdString((dir / "missing.py").string())));
  EXPECT_TRUE(message.startsWith(QStringLiteral("The macro program"))) << message.toStdString();
  EXPECT_EQ(Editor()->toPlainText(), QStringLiteral("print('lost?')\n"));
  // Edit macro on the Macro toolbar shows the selected program in the
  // panel, after the save question.
  Dialog()->OnCommand(ID_PANEL_CLOSE);
  QApplication::processEvents();
  ASSERT_FALSE(MacroFrame()->isVisible());
  asked = false;
  AnswerQuestion(QMessageBox::No, &asked);
  CommandRegistry::Instance().UpdateAll();
  ASSERT_TRUE(CommandRegistry::Instance().Dispatch(ID_MACRO_CALL_EDIT));
  QApplication::processEvents();
  EXPECT_TRUE(asked);
  EXPECT_TRUE(MacroFrame()->isVisible());
  EXPECT_EQ(Editor()->toPlainText(), QStringLiteral("#KVM: Edit me\nprint('edit me')\n"));
  EXPECT_EQ(Dialog()->Path().toStdString(), (macros / "edit.py").string());
  EXPECT_FALSE(Dialog()->Modified());
  // A program in the coding its first line names is shown, run and saved in
  // that coding; one in code page 1252 without such a line is read as 1252
  // and saved the same way.
  const std::string latin = "# -*- coding: latin-1 -*-\r\nprint('caf\xe9')\r\n";
  WriteTestFile(dir / "latin.py", latin);
  ASSERT_TRUE(Dialog()->LoadProgramFile(QString::fromStdString((dir / "latin.py").string())));
  EXPECT_EQ(Editor()->toPlainText(), QString::fromUtf8("# -*- coding: latin-1 -*-\nprint('caf\u00e9')\n"));
  ClearOutput();
  Press(ID_MACRO_RUN);
  EXPECT_EQ(OutputText(), "caf\xc3\xa9");
  Dialog()->OnCommand(ID_MACRO_SAVE);
  EXPECT_EQ(ReadTestFile(dir / "latin.py"), latin);
  WriteTestFile(dir / "ansi.py", "print('\x93quoted\x94')\r\n");
  ASSERT_TRUE(Dialog()->LoadProgramFile(QString::fromStdString((dir / "ansi.py").string())));
  EXPECT_EQ(Editor()->toPlainText(), QString::fromUtf8("print('\u201cquoted\u201d')\n"));
  Dialog()->OnCommand(ID_MACRO_SAVE);
  EXPECT_EQ(ReadTestFile(dir / "ansi.py"), "print('\x93quoted\x94')\r\n");
}

}  // namespace
