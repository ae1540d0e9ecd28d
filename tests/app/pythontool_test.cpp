// The script-defined tool in a real glyph window on DejaVu Sans: a Tool
// macro chosen in the Macro toolbar's tools list becomes the view's tool
// through Tools > Macro tool; presses, releases, moves, right clicks and
// paints reach the instance's methods that exist, down and move start
// auto-scrolling by their answers, errors go to the Output panel, an endless
// method is stopped after the time limit, and Reset macro system waits
// while the tool is current.
#include <gtest/gtest.h>

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <QComboBox>
#include <QMdiSubWindow>

#include <filesystem>
#include <memory>
#include <string>

#include "app/macropanel.h"
#include "app/outputbar.h"
#include "glyphwindow/editwnd.h"
#include "glyphwindow/fgedit.h"
#include "platform/commandids.h"
#include "platform/profile.h"
#include "scripting/host/pyruntime.h"
#include "scripting/host/scriptbase.h"
#include "scriptwindow/pythontool.h"
#include "support/envvar.h"
#include "support/system_files.h"
#include "support/textfile.h"
#include "tests/support/mainwindow_fixture.h"
#include "ui/desktop/messaging.h"
#include "ui/mouseflags.h"

namespace fs = std::filesystem;

namespace {

class PythonToolTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    data = std::make_unique<ENVVAR>("XDG_DATA_HOME", (home.path() + "/data").toStdString());
    const fs::path tools = fs::path(home.path().toStdString()) / "data" / "korvane" / "macros" / "system" / "tool";
    // Only down and paint; down answers what the test puts into answer.
    WriteTestFile(tools / "onlydown.py",
          "#KVM: Only down\n"
          "from KV import *\n"
          "events = []\n"
          "answer = [0]\n"
          "class Tool:\n"
          "    pressed = None\n"
          "    def down(self, x, y, flags):\n"
          "        events.append(('down', x, y, flags))\n"
          "        self.pressed = (x, y)\n"
          "        return answer[0]\n"
          "    def paint(self, canvas):\n"
          "        events.append('paint')\n"
          "        if self.pressed:\n"
          "            x, y = self.pressed\n"
          "            canvas.pen_color = RGB(0, 160, 0)\n"
          "            canvas.brush_color = RGB(0, 160, 0)\n"
          "            canvas.Ellipse(x - 6, y - 6, x + 7, y + 7)\n"
          "        canvas.pen_color = RGB(255, 0, 0)\n"
          "        canvas.brush_color = RGB(255, 0, 0)\n"
          "        canvas.Rectangle(0, 40, 40, 90, 90)\n"
          "        canvas.pen_color = RGB(0, 0, 255)\n"
          "        canvas.MoveTo(40, 120)\n"
          "        canvas.LineTo(200, 120)\n");
    // Every method, move answering what the test says, autoscroll set by
    // the module.
    WriteTestFile(tools / "mover.py",
          "#KVM: Mover\n"
          "events = []\n"
          "answer = [1]\n"
          "scroll = 0\n"
          "class Tool:\n"
          "    def __init__(self):\n"
          "        self.autoscroll = scroll\n"
          "    def down(self, x, y, f): events.append('down')\n"
          "    def up(self, x, y, f): events.append('up')\n"
          "    def move(self, x, y, f):\n"
          "        events.append('move')\n"
          "        return answer[0]\n"
          "    def rdown(self, x, y, f): events.append('rdown')\n"
          "    def rup(self, x, y, f): events.append('rup')\n");
    WriteTestFile(tools / "broken.py",
          "#KVM: Broken paint\n"
          "calls = [0]\n"
          "class Tool:\n"
          "    def paint(self, canvas):\n"
          "        calls[0] += 1\n"
          "        raise ValueError('paint failed %d' % calls[0])\n");
    WriteTestFile(tools / "notool.py", "#KVM: No tool\nx = 1\n");
    WriteTestFile(tools / "forever.py",
          "#KVM: Forever\n"
          "class Tool:\n"
          "    def down(self, x, y, f):\n"
          "        while True:\n"
          "            pass\n"
          "    def up(self, x, y, f):\n"
          "        print('up after the stop')\n");
    StartMainWindow(QSize(1100, 800));
    ASSERT_TRUE(InterpreterRunning());
    Profile::Instance().WriteInt("Options", "ScriptToolTimeLimit", 300);
    ASSERT_TRUE(Open(sysfiles::kDejaVuSans));
    int32 glyph = -1;
    ASSERT_TRUE(g_fontList.CurrentFont()->FindGlyph("O", &glyph, false));
    window = dynamic_cast<FGEDIT*>(frame->OpenGlyphWindow(glyph, g_fontList.current));
    ASSERT_TRUE(window);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) sub->showMaximized();
    QApplication::processEvents();
    view = window->view;
    ASSERT_TRUE(view);
  }
  void TearDown() override {
    StopMainWindow();
    data.reset();
  }
  // The tool macro chosen in the tools list, then Tools > Macro tool.
  PYTHONTOOL* StartTool(const char* title) {
    QComboBox* tools = nullptr;
    for (QComboBox* c : frame->findChildren<QComboBox*>())
      if (ControlId(c) == ID_MACRO_TOOLS_LIST) tools = c;
    if (!tools) return nullptr;
    const int item = tools->findText(QString::fromLatin1(title));
    if (item < 0) return nullptr;
    tools->setCurrentIndex(item);
    frame->MdiClient()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(window->parentWidget()));
    QApplication::processEvents();
    CommandRegistry::Instance().UpdateAll();
    if (!CommandRegistry::Instance().Dispatch(ID_TOOL_SCRIPT)) return nullptr;
    QApplication::processEvents();
    return dynamic_cast<PYTHONTOOL*>(view->currentTool);
  }
  static std::string Eval(const std::string& expression) {
    PyObject* main = PyImport_AddModule("__main__");
    PyRef result(PyRun_String(expression.c_str(), Py_eval_input, PyModule_GetDict(main), PyModule_GetDict(main)));
    if (!result) {
      PyErr_Clear();
      return "<error>";
    }
    PyRef text(PyObject_Str(result.get()));
    return text ? PyUnicode_AsUTF8(text.get()) : "<error>";
  }
  static void Exec(const std::string& program) { ASSERT_TRUE(RunProgramText(program, "<test>")); }
  std::string OutputText() const {
    COutputEdit* edit = frame->OutputPanel() ? frame->OutputPanel()->Edit() : nullptr;
    return edit ? edit->toPlainText().toStdString() : std::string();
  }
  // The whole view painted anew (a paint only redraws what was invalidated).
  void Repaint() {
    view->InvalidateRect(nullptr);
    view->UpdateWindow();
    QApplication::processEvents();
  }
  static int RedPixels(const QImage& image, const QRect& area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); y++)
      for (int x = area.left(); x <= area.right(); x++)
        if (image.pixelColor(x, y) == QColor(255, 0, 0)) n++;
    return n;
  }
  // The picture in the view's own pixels (a screen of two device pixels per
  // pixel grabs twice the size).
  QImage Pixels(const QImage& grabbed) const {
    if (grabbed.size() == view->size()) return grabbed;
    return grabbed.scaled(view->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
  }
  // Closes the pop-up menu that the next step shows.
  static void CloseNextPopup(int tries = 200) {
    QTimer::singleShot(10, [tries] {
      if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
      else if (tries > 0)
        CloseNextPopup(tries - 1);
    });
  }
  bool ResetEnabled() {
    CmdUI ui(ID_MACRO_RELOAD);
    MacroFrame()->Dialog()->OnUpdateCommand(ui);
    return ui.IsEnabled();
  }

  std::unique_ptr<ENVVAR> data;
  FGEDIT* window = nullptr;
  CEditWnd* view = nullptr;
};

TEST_F(PythonToolTest, PressesAndPaintsReachAToolWithOnlyDownAndPaint) {
  PYTHONTOOL* tool = StartTool("Only down");
  ASSERT_TRUE(tool);
  ASSERT_TRUE(tool->HasInstance());
  EXPECT_EQ(view->mode, CEditWnd::kModeScript);
  EXPECT_EQ(tool->cursorId, kCursorScriptTool);
  Repaint();
  EXPECT_NE(Eval("__import__('onlydown').events.count('paint')"), "0");
  QTest::mousePress(view, Qt::LeftButton, Qt::ShiftModifier, QPoint(150, 160));
  QTest::mouseMove(view, QPoint(170, 180));
  QTest::mouseRelease(view, Qt::LeftButton, Qt::ShiftModifier, QPoint(170, 180));
  // The right click shows the view's context menu instead.
  CloseNextPopup();
  QTest::mouseClick(view, Qt::RightButton, Qt::NoModifier, QPoint(150, 160));
  QApplication::processEvents();
  // The press only, with the view's point and key flags.
  EXPECT_EQ(Eval("[e for e in __import__('onlydown').events if e != 'paint']"),
            "[('down', 150, 160, " + std::to_string(MK_LBUTTON | MK_SHIFT) + ")]");
  EXPECT_EQ(tool->WantsRightButton(0, 1, 1), 0);
  // The tool's drawing over the glyph: a red square, a blue line and a
  // green dot where the press was.
  Repaint();
  const QImage shot = Pixels(Grab(view, "pythontool_paint"));
  EXPECT_EQ(shot.pixelColor(150, 160), QColor(0, 160, 0)) << OutputText();
  EXPECT_GT(RedPixels(shot, QRect(45, 45, 40, 40)), 1200);
  EXPECT_EQ(RedPixels(shot, QRect(100, 45, 40, 40)), 0);
  EXPECT_EQ(shot.pixelColor(120, 120), QColor(0, 0, 255));
  // Reset macro system waits while the tool is current.
  EXPECT_FALSE(ResetEnabled());
  window->SetEditMode(-1);
  QApplication::processEvents();
  EXPECT_TRUE(ResetEnabled());
}

TEST_F(PythonToolTest, DownAndMoveAnswersStartAutoScrolling) {
  // down: an integer above 0 starts the timer; 0, None and 1.0 do not.
  PYTHONTOOL* tool = StartTool("Only down");
  ASSERT_TRUE(tool);
  const struct {
    const char* answer;
    bool scrolls;
  } cases[] = {{"1", true}, {"0", false}, {"None", false}, {"1.0", false}, {"True", true}, {"-3", false},
               {"10**30", true}};
  for (const auto& c : cases) {
    Exec(std::string("import onlydown\nonlydown.answer[0] = ") + c.answer + "\n");
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    EXPECT_EQ(tool->autoScrollTimer != 0, c.scrolls) << c.answer;
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    tool->StopAutoScroll();
  }
  // move answering 1 scrolls towards a point outside the view only with
  // the autoscroll attribute set.
  for (int scroll : {0, 1}) {
    Exec("import mover\nmover.scroll = " + std::to_string(scroll) + "\nmover.events.clear()\n");
    PYTHONTOOL* mover = StartTool("Mover");
    ASSERT_TRUE(mover && mover->HasInstance());
    EXPECT_EQ(mover->autoScrollAllowed, scroll);
    EXPECT_EQ(mover->WantsRightButton(0, 1, 1), 1);
    const int x0 = view->map->originX, y0 = view->map->originY;
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    mover->MouseMove(MK_LBUTTON, view->width() + 60, 100);
    mover->LButtonUp(0, view->width() + 60, 100);
    QTest::mouseClick(view, Qt::RightButton, Qt::NoModifier, QPoint(100, 100));
    QApplication::processEvents();
    EXPECT_EQ(view->map->originX != x0 || view->map->originY != y0, scroll == 1) << scroll;
    const std::string events = Eval("__import__('mover').events");
    EXPECT_NE(events.find("'down'"), std::string::npos) << events;
    EXPECT_NE(events.find("'move'"), std::string::npos) << events;
    EXPECT_NE(events.find("'up'"), std::string::npos) << events;
    EXPECT_NE(events.find("'rdown'"), std::string::npos) << events;
    EXPECT_NE(events.find("'rup'"), std::string::npos) << events;
  }
}

TEST_F(PythonToolTest, ErrorsAndEndlessMethodsLeaveTheEditorWorking) {
  // A paint that raises: its traceback on every repaint, and the view still
  // paints the glyph.
  ASSERT_TRUE(StartTool("Broken paint"));
  SendToMainWindow(UM_OUTPUTLINE, 1, 0);
  const int before = std::stoi(Eval("__import__('broken').calls[0]"));
  Repaint();
  Repaint();
  const std::string out = OutputText();
  EXPECT_EQ(Eval("__import__('broken').calls[0]"), std::to_string(before + 2));
  for (int n : {before + 1, before + 2})
    EXPECT_NE(out.find("ValueError: paint failed " + std::to_string(n)), std::string::npos) << out;
  EXPECT_NE(out.find("Traceback"), std::string::npos) << out;
  const QImage shot = Pixels(Grab(view, "pythontool_broken"));
  int dark = 0;
  for (int y = 0; y < shot.height(); y += 2)
    for (int x = 0; x < shot.width(); x += 2)
      if (qGray(shot.pixel(x, y)) < 100) dark++;
  EXPECT_GT(dark, 200);  // the glyph's outline and the lines of the view
  // A module without Tool: a tool that does nothing.
  PYTHONTOOL* none = StartTool("No tool");
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->HasInstance());
  QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
  EXPECT_EQ(none->WantsRightButton(0, 1, 1), 0);
  // A down that never ends is stopped after the limit; the tool stays and
  // its next method runs.
  PYTHONTOOL* forever = StartTool("Forever");
  ASSERT_TRUE(forever && forever->HasInstance());
  SendToMainWindow(UM_OUTPUTLINE, 1, 0);
  QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
  EXPECT_NE(OutputText().find("The tool method \"down\" was stopped"), std::string::npos) << OutputText();
  QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
  EXPECT_NE(OutputText().find("up after the stop"), std::string::npos) << OutputText();
  EXPECT_EQ(view->currentTool, forever);
  EXPECT_FALSE(ScriptToolCallRunning());
  // The trace function is back for the programs that follow.
  Exec("import sys\ntraced = sys.gettrace() is not None\n");
  EXPECT_EQ(Eval("traced"), "True");
}

}  // namespace
