// The application object `kv` in the real main window: macros run from the
// main frame read the fonts and cells a user clicked, open, add, close and
// place fonts, show the progress window and the message dialog (driven with
// the keyboard and the mouse), run commands; and a workspace saved with two
// fonts puts both back with their windows.
#include <gtest/gtest.h>

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/outputbar.h"
#include "dialogs/fontprompts.h"
#include "fontwindow/fontchart.h"
#include "formats/native/fileops/workspace.h"
#include "model/glyph.h"
#include "platform/commandids.h"
#include "scripting/host/pyruntime.h"
#include "scripting/host/scriptbase.h"
#include "support/main_value.h"
#include "support/mainwindow_fixture.h"
#include "support/system_files.h"
#include "ui/msgdlg.h"
#include "ui/progress.h"
#include "ui/windowplace.h"

namespace fs = std::filesystem;

namespace {

// Drives the application through small Python macros and then checks both sides: the globals a
// macro leaves behind, read back as text, and the C++ state in g_fontList and the frame's windows.
// A macro runs to its end inside the Macro call, so whatever has to act during it, such as a timer
// or a WhenModal handler that answers a dialog, is set up beforehand. Font indices follow the
// order of opening, which is why tests that start a second phase first empty the list with
// CloseAll.
class KorvaneAppTest : public MainWindowFixture {
 protected:
  // The base set-up comes first because the checks use the frame. A failed assertion here makes
  // gtest skip the test body.
  void SetUp() override {
    MainWindowFixture::SetUp();
    ASSERT_TRUE(frame->ScriptingAvailable());
    ASSERT_TRUE(work.isValid());
  }
  void TearDown() override {
    MainWindowFixture::TearDown();
    // A name that is not UTF-8 is beyond the temporary folder's own clean-up.
    std::error_code error;
    // The overload with an error code does not throw, and the result is ignored, so a failed
    // clean-up does not fail the test.
    fs::remove_all(fs::path(Dir()), error);
  }
  std::string Dir() const { return work.path().toStdString(); }
  // Returns the full path of the copy. An existing file of that name is replaced; a failed copy
  // throws.
  std::string Copy(const char* source, const std::string& name) {
    const std::string target = Dir() + "/" + name;
    fs::copy_file(source, target, fs::copy_options::overwrite_existing);
    return target;
  }
  // Runs a macro file from the main frame, as Run on the Macro toolbar does.
  void Macro(const std::string& text) {
    const std::string path = Dir() + "/macro.py";
    std::ofstream(path, std::ios::binary) << "from KV import *\n" << text;
    ASSERT_TRUE(frame->RunMacroFile(path));
    QApplication::processEvents();
  }
  std::string Value(const char* name) { return MainValue(name); }
  QString Output() const { return frame->OutputPanel()->Edit()->toPlainText(); }
  // Climbs from the font window through its parents to the enclosing MDI subwindow. Gives null if
  // the font has no window or none of its parents is a subwindow.
  QMdiSubWindow* SubOf(int index) const {
    QWidget* w = frame->FontWindowOf(index);
    for (; w; w = w->parentWidget())
      if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) return sub;
    return nullptr;
  }
  // Counts the listed fonts that have a window. Comparing it with g_fontList.Count() shows a font
  // that was added without one.
  int FontWindows() const {
    int n = 0;
    for (int i = 0; i < g_fontList.Count(); i++) n += frame->FontWindowOf(i) ? 1 : 0;
    return n;
  }
  QTemporaryDir work;
};

TEST_F(KorvaneAppTest, AMacroReadsTheCellsAUserClicked) {
  FCHART* w = Open(sysfiles::kDejaVuSans);
  ASSERT_TRUE(w);
  CFontChart* chart = w->chart;
  const int a = g_fontList.CurrentFont()->FindCellOfGlyph(g_fontList.CurrentFont()->GlyphByUnicode('A'));
  ASSERT_GE(a, 0);
  // The clicks go to real positions in the chart, so the four cells are scrolled into view before
  // their rectangles are asked for.
  chart->EnsureVisible(a, a + 3);
  QApplication::processEvents();
  auto centre = [chart](int cell) {
    const GRECT r = chart->GetCellRect(cell);
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  };
  QTest::mouseClick(chart, Qt::LeftButton, Qt::NoModifier, centre(a));
  // The Shift click extends the selection from a to a + 3, both included: 4 cells, A to D. The
  // glyph clicked last is the current one, hence "D" below.
  QTest::mouseClick(chart, Qt::LeftButton, Qt::ShiftModifier, centre(a + 3));
  Macro("font = kv.font\nname = font.family_name if hasattr(font, 'family_name') else repr(font)\n"
        "glyph = kv.glyph.name\nselected = kv.count_selected\ncount = len(kv)\n"
        "window = kv.window is not None and kv.window != kv.mainwindow\n"
        "mapping = (kv.delta, kv.scale)\n");
  EXPECT_EQ(Value("glyph"), "D");
  EXPECT_EQ(Value("selected"), "4");
  EXPECT_EQ(Value("count"), "1");
  EXPECT_EQ(Value("window"), "True");
  EXPECT_NE(Value("name").find("DejaVu Sans"), std::string::npos) << Value("name");
  // The OpenType preview's sample line, written and read back.
  Macro("kv.preview = 'Hamburgefonstiv \\xe9'\npreview = kv.preview\n");
  // The doubled backslash above leaves the escape to Python, which makes it the single character
  // U+00E9. It comes back as UTF-8, the two bytes C3 A9.
  EXPECT_EQ(Value("preview"), "Hamburgefonstiv \xc3\xa9");
}

TEST_F(KorvaneAppTest, TheProgressWindowCancelsTicks) {
  QImage shown;
  bool clicked = false;
  // Cancel is pressed with the mouse while the macro ticks.
  QTimer::singleShot(300, [&] {
    CStatusDlg* progress = ProgressObject();
    // Leaving early keeps clicked false, so a progress window that is not up after 300 ms fails
    // the assertion after the macro.
    if (!progress || !progress->Window() || !progress->cancelButton) return;
    shown = progress->Window()->grab().toImage();
    shown.save(TestPictureDir() + "/korvane_progress.png");
    QTest::mouseClick(progress->cancelButton, Qt::LeftButton);
    clicked = true;
  });
  // 2000 rounds of at least 2 ms last 4 seconds or more, so the click at 300 ms falls inside the
  // loop. The tick returns 0 once cancelled and stays 0 until EndProgress; with no progress open
  // it returns 1 again.
  Macro("import time\nticks = []\nkv.BeginProgress('Counting glyphs', 50)\n"
        "for i in range(2000):\n"
        "    ticks.append(kv.TickProgress(i % 50))\n"
        "    time.sleep(0.002)\n"
        "    if ticks[-1] == 0:\n"
        "        break\n"
        "after_cancel = kv.TickProgress(10)\n"
        "kv.EndProgress()\n"
        "closed = kv.TickProgress(10)\n");
  ASSERT_TRUE(clicked);
  EXPECT_FALSE(shown.isNull());
  EXPECT_EQ(Value("after_cancel"), "0");
  EXPECT_EQ(Value("closed"), "1");
  EXPECT_EQ(ProgressLevel(), 0);
  const std::string ticks = Value("ticks");
  // The list's text must end in its first 0, where the loop breaks. The rfind from position 0
  // below is a prefix test: at least two ticks returned 1 before the cancel.
  EXPECT_EQ(ticks.substr(ticks.size() - 4), ", 0]") << ticks;
  EXPECT_EQ(ticks.rfind("[1, 1", 0), 0u) << ticks;
}

TEST_F(KorvaneAppTest, MessageDialogAnswersAndButtons) {
  bool oneButton = false;
  QImage twoLines;
  WhenModal([&](QWidget* w) {
    auto* dlg = qobject_cast<QDialog*>(w);
    twoLines = w->grab().toImage();
    twoLines.save(TestPictureDir() + "/korvane_message.png");
    QTest::keyClick(dlg, Qt::Key_Escape);
    // One macro opens both dialogs in turn, so the handler for the second is set while the first
    // is being answered, before the macro can go on to it.
    WhenModal([&](QWidget* second) {
      auto* msg = dynamic_cast<CMsgDlg*>(second);
      oneButton = msg && msg->buttonOk()->isVisible() && !msg->buttonCancel()->isVisible() &&
                  msg->buttonOk()->text() == "Go";
      second->grab().toImage().save(TestPictureDir() + "/korvane_message_one_button.png");
      QTest::mouseClick(msg->buttonOk(), Qt::LeftButton);
    });
  });
  // Escape answers 2 and the OK button 1. In the second call the empty last text hides the Cancel
  // button, and 'Go' becomes the text of OK.
  Macro("escaped = kv.Message('Rename every glyph?', 'This cannot be undone.')\n"
        "pressed = kv.Message('Done.', '', 'Go', '')\n");
  EXPECT_EQ(Value("escaped"), "2");
  EXPECT_EQ(Value("pressed"), "1");
  EXPECT_TRUE(oneButton);
  // The file and folder choosers cancelled give empty texts.
  WhenModal([](QWidget* w) {
    QTest::keyClick(w, Qt::Key_Escape);
    WhenModal([](QWidget* second) { QTest::keyClick(second, Qt::Key_Escape); });
  });
  // repr tells an empty string, shown as two quotes, from None.
  Macro("file = repr(kv.GetFileName(1, 'qgf', '', 'Fonts|*.qgf||'))\nfolder = repr(kv.GetPathName())\n");
  EXPECT_EQ(Value("file"), "''");
  EXPECT_EQ(Value("folder"), "''");
}

TEST_F(KorvaneAppTest, ErrorsGoToTheOutputPanelAndCommandsRunOnce) {
  // The script raises, yet RunMacroFile must still return true, or the assertion in Macro would
  // fail. The error is seen only in the Output panel.
  Macro("kv.GenerateFont(7, 'x')\n");
  EXPECT_TRUE(Output().contains("RuntimeError: Wrong format argument:")) << Output().toStdString();
  EXPECT_TRUE(Output().contains("Traceback")) << Output().toStdString();
  // The editor goes on: a command by its id above 65535 runs once.
  Macro("kv.CallCommand(" + std::to_string(ID_FILE_NEW + 65536) + ")\nafter = len(kv)\n");
  // The list was empty before, so 1 means the command ran exactly once: 0 would be not at all, 2
  // would be twice.
  EXPECT_EQ(Value("after"), "1");
  EXPECT_EQ(g_fontList.Count(), 1);
  EXPECT_EQ(FontWindows(), 1);
  // Reset would finalise the interpreter under the running script: refused.
  const int starts = InterpreterStartCount();
  Macro("kv.CallCommand(" + std::to_string(ID_MACRO_CALL_REFRESH) + ")\nsurvived = len(kv)\n");
  EXPECT_EQ(Value("survived"), "1");
  EXPECT_EQ(InterpreterStartCount(), starts);
}

TEST_F(KorvaneAppTest, FontsOpenAddAndCloseThroughKv) {
  const std::string path = Copy(sysfiles::kDejaVuSans, "sans.ttf");
  // Opening the same path twice gives two separate fonts, and both can be added. Adding f again
  // raises an error and leaves the count at 2.
  Macro("kv.Add(kv.OpenFont(r'" + path + "'))\nadded = len(kv)\n"
        "f = kv.OpenFont(r'" + path + "')\nkv.Add(f)\n"
        "try:\n    kv.Add(f)\n    second = 'no error'\nexcept RuntimeError as e:\n    second = str(e)\n");
  EXPECT_EQ(Value("added"), "1");
  EXPECT_EQ(Value("second"), "It is not possible to Add font obtained from Korvane: Korvane.Add(Font font)");
  EXPECT_EQ(g_fontList.Count(), 2);
  EXPECT_EQ(FontWindows(), 2);
  frame->CloseAll();
  ASSERT_EQ(g_fontList.Count(), 0);

  // Open: a window; again: brought forward, nothing new; in quotes too.
  const std::string bold = Copy(sysfiles::kDejaVuSerifBold, "bold.ttf");
  // The first path has index 0 and the bold one index 1. Opening the first again makes it current,
  // so ifont is 0 and the count stays 2, also for the quoted path.
  Macro("kv.Open(r'" + path + "')\nkv.Open(r'" + bold + "')\nkv.Open(r'" + path + "')\n"
        "current = kv.ifont\nkv.Open('\"' + r'" + path + "' + '\"')\nafter = len(kv)\n");
  EXPECT_EQ(Value("current"), "0");
  EXPECT_EQ(Value("after"), "2");
  EXPECT_EQ(FontWindows(), 2);
  EXPECT_EQ(frame->MdiClient()->activeSubWindow(), SubOf(0));
  // Repaints still pending from the opening are handled here, before the counter is installed, so
  // that they are not counted.
  QApplication::processEvents();
  // A font window repaints after UpdateFont.
  int paints = 0;
  auto* fontWindow = dynamic_cast<FCHART*>(frame->FontWindowOf(0));
  ASSERT_TRUE(fontWindow);
  QWidget* chart = fontWindow->chart;
  struct Counter : QObject {
    int* n;
    explicit Counter(int* count) : n(count) {}
    // Returning false lets the chart receive its events as usual; the filter only counts the
    // paints.
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++*n;
      return false;
    }
  } counter(&paints);
  chart->installEventFilter(&counter);
  Macro("kv.ifont = 0\nkv.font[36].name = 'renamed'\nkv.UpdateFont()\n");
  QTest::qWait(50);
  // Taken off while the chart still exists: the macro below closes this font and its window.
  chart->removeEventFilter(&counter);
  EXPECT_GT(paints, 0);

  // Close of a modified font asks; No closes it unsaved.
  g_fontList.GetFont(0)->modified = 1;
  bool asked = false;
  WhenModal([&](QWidget* w) {
    asked = dynamic_cast<CFontClose*>(w) != nullptr;
    w->grab().toImage().save(TestPictureDir() + "/korvane_close_prompt.png");
    for (QPushButton* b : w->findChildren<QPushButton*>())
      if (b->text() == "&No") QTest::mouseClick(b, Qt::LeftButton);
  });
  // Both Python objects are fetched before the close. The one for the closed font must raise an
  // error, while the other must still reach its font although that font's index drops from 1 to 0.
  Macro("first = kv[0]\nsecond = kv[1]\nkv.Close(0)\n"
        "try:\n    first.has_key('A')\n    kept = 'readable'\nexcept RuntimeError:\n    kept = 'gone'\n"
        "reads = second.has_key('A') >= 0 and len(kv) == 1\n");
  EXPECT_TRUE(asked);
  EXPECT_EQ(Value("kept"), "gone");
  EXPECT_EQ(Value("reads"), "True");
  EXPECT_EQ(g_fontList.Count(), 1);
  EXPECT_EQ(FontWindows(), 1);
}

TEST_F(KorvaneAppTest, SetFontWindowPlacesAndMaximises) {
  Macro("kv.SetFontWindow(-1, Rect(0, 0, 100, 100), 2)\n");  // no font: nothing
  FCHART* w = Open(sysfiles::kDejaVuSans);
  ASSERT_TRUE(w);
  QMdiSubWindow* sub = SubOf(0);
  ASSERT_TRUE(sub);
  // SetFontWindow takes screen coordinates, but a subwindow's geometry is relative to its parent,
  // so the parent's origin is added to each edge.
  const QPoint origin = sub->parentWidget()->mapToGlobal(QPoint(0, 0));
  std::ostringstream script;
  script << "kv.SetFontWindow(-1, Rect(" << origin.x() + 40 << ", " << origin.y() + 30 << ", "
         << origin.x() + 460 << ", " << origin.y() + 330 << "))\n";
  Macro(script.str());
  // Rect holds edges and QRect a size: 460 - 40 gives the width 420, 330 - 30 the height 300.
  EXPECT_EQ(sub->geometry(), QRect(40, 30, 420, 300));
  EXPECT_FALSE(sub->isMaximized());
  Grab(frame, "korvane_setfontwindow");
  workspace::WINDOWPLACE place;
  ASSERT_TRUE(DocumentWindowPlace(w, &place));
  EXPECT_EQ(place.left, origin.x() + 40);
  EXPECT_EQ(place.bottom, origin.y() + 330);
  std::ostringstream maximise;
  maximise << "kv.SetFontWindow(-1, Rect(" << origin.x() + 10 << ", " << origin.y() + 10 << ", "
           << origin.x() + 310 << ", " << origin.y() + 210 << "), 2)\n";
  Macro(maximise.str());
  EXPECT_TRUE(sub->isMaximized());
  Grab(frame, "korvane_setfontwindow_maximised");
  // The place it comes back to when restored is the one it was given.
  ASSERT_TRUE(DocumentWindowPlace(w, &place));
  EXPECT_EQ(place.state, workspace::WINDOWPLACE::kMaximised);
  EXPECT_EQ(place.right - place.left, 300);
  sub->showNormal();
  EXPECT_EQ(sub->geometry(), QRect(10, 10, 300, 200));
}

TEST_F(KorvaneAppTest, AWorkspaceReopensItsFontsWithTheirWindows) {
  // A name with a double quote, a backslash and a byte that is not UTF-8.
  const std::string odd = Dir() + "/odd \"q\" \\ caf\xe9.ttf";
  fs::copy_file(sysfiles::kDejaVuSerifBold, odd);
  const std::string plain = Copy(sysfiles::kDejaVuSans, "plain.ttf");
  ASSERT_TRUE(frame->OpenFontPath(plain, 1));
  ASSERT_TRUE(frame->OpenFontPath(odd, 1));
  QApplication::processEvents();
  ASSERT_EQ(g_fontList.Count(), 2);
  QMdiSubWindow* moved = SubOf(0);
  QMdiSubWindow* minimised = SubOf(1);
  moved->setGeometry(QRect(25, 35, 380, 260));
  // Set before minimising, so that this is the normal geometry the window returns to at the end of
  // the test.
  minimised->setGeometry(QRect(70, 20, 300, 200));
  minimised->showMinimized();
  QApplication::processEvents();
  const std::string kvw = Dir() + "/session.kvw";
  ASSERT_EQ(g_fontList.SaveWorkspace(kvw.c_str()), 1);
  std::string saved;
  {
    // Read in binary so that the CR LF line ends stay visible to the checks and to the byte
    // comparison at the end.
    std::ifstream in(kvw, std::ios::binary);
    saved.assign(std::istreambuf_iterator<char>(in), {});
  }
  EXPECT_NE(saved.find("kv.SetFontWindow(-1,  Rect("), std::string::npos) << saved;
  EXPECT_NE(saved.find("), 1)\r\n"), std::string::npos) << saved;
  frame->CloseAll();
  ASSERT_EQ(g_fontList.Count(), 0);

  ASSERT_TRUE(frame->OpenFontFile(QString::fromStdString(kvw), 3));
  QApplication::processEvents();
  ASSERT_EQ(g_fontList.Count(), 2) << Output().toStdString();
  EXPECT_EQ(FontWindows(), 2);
  // Shows that the quote, the backslash and the odd byte survived being written into the workspace
  // and read back from it.
  EXPECT_EQ(std::string(g_fontList.GetFont(1)->file_name.get()), workspace::NativePath(odd));
  EXPECT_EQ(SubOf(0)->geometry(), QRect(25, 35, 380, 260));
  EXPECT_FALSE(SubOf(0)->isMinimized());
  EXPECT_TRUE(SubOf(1)->isMinimized());
  Grab(frame, "korvane_workspace");
  // Saved again, the workspace says the same.
  const std::string again = Dir() + "/again.kvw";
  ASSERT_EQ(g_fontList.SaveWorkspace(again.c_str()), 1);
  std::ifstream in(again, std::ios::binary);
  const std::string second(std::istreambuf_iterator<char>(in), {});
  EXPECT_EQ(second, saved);
  // Restored only after the second save, since the window's state is part of what is saved.
  SubOf(1)->showNormal();
  EXPECT_EQ(SubOf(1)->geometry(), QRect(70, 20, 300, 200));
}

}  // namespace
