// The main path of script dialogs: a script run in the editor with DejaVu
// Sans open asks with an edit, a list, a painted chart of a glyph and a
// preview, and the user types, chooses and presses Enter.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <string>

#include "ui/desktop/dataexchange.h"
#include "fontwindow/fontchart.h"
#include "scripting/host/outputmodule.h"
#include "scripting/host/pyruntime.h"
#include "scripting/host/scriptbase.h"
#include "scriptwindow/pythondlg.h"
#include "tests/support/grab.h"
#include "tests/support/mainwindow_fixture.h"
#include "tests/support/scoped_hooks.h"
#include "tests/support/system_files.h"
#include "ui/previewctrl.h"

namespace {

// The main path: a script run in the editor with DejaVu Sans open.
class ScriptDialogInEditor : public MainWindowFixture {};

TEST_F(ScriptDialogInEditor, AScriptAsksWithAChartOfTheGlyph) {
  FCHART* w = Open(sysfiles::kDejaVuSans);
  ASSERT_TRUE(w);
  ASSERT_TRUE(InterpreterRunning());
  // The user makes "g" the current glyph.
  FONT* font = g_fontList.CurrentFont();
  const int cell = font->FindCellOfGlyph(font->GlyphByUnicode('g'));
  ASSERT_GE(cell, 0);
  w->chart->EnsureVisible(cell, cell);
  QApplication::processEvents();
  const GRECT r = w->chart->GetCellRect(cell);
  QTest::mouseClick(w->chart, Qt::LeftButton, Qt::NoModifier, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
  std::string errors;
  ScopedScriptHooks scriptHooks;
  scriptHooks->run.error = [&errors](const char* t) { errors += t; };
  WhenModal([this](QWidget* w) {
    auto* dlg = qobject_cast<CPythonDlg*>(w);
    ASSERT_TRUE(dlg);
    QApplication::processEvents();
    auto* edit = qobject_cast<QLineEdit*>(FindControl(dlg, 1000));
    auto* list = qobject_cast<QListWidget*>(FindControl(dlg, 1001));
    ASSERT_TRUE(edit && list);
    EXPECT_EQ(list->count(), 3);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, "Oblique");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
    const QImage picture = Grab(dlg, RequestedTestScale() == 1 ? "scriptdialog_editor_x1" : "scriptdialog_editor_x2");
    // The chart shows the glyph in black within its area.
    const double r = picture.devicePixelRatio();
    int ink = 0;
    for (int y = 12; y < 148; y++)
      for (int x = 182; x < 318; x++) ink += qGray(picture.pixel(int(x * r), int(y * r))) < 64;
    EXPECT_GT(ink, 500);
    // The preview control shows its sample text in the open font.
    auto* preview = dynamic_cast<CFontPreview*>(FindControl(dlg, 1003));
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->Font(), g_fontList.GetFont(0));
    EXPECT_EQ(QString::fromStdU16String(preview->Text()), "Hamburgefonstiv");
    EXPECT_EQ(preview->flags, 8u);
    QTest::keyClick(edit, Qt::Key_Return);  // the default button: OK
  });
  ASSERT_TRUE(RunProgramText(
      "from KV import *\n"
      "class Ask:\n"
      "  def __init__(self):\n"
      "    self.style = 'Regular'\n    self.weights = ['Light', 'Book', ('Bold', 700)]\n"
      "    self.weights_index = 0\n    self.sample = 'F:0|D:Hamburgefonstiv|R:1'\n"
      "    self.glyph = kv.glyph\n"
      "    self.d = Dialog(self)\n    self.d.title = 'Make a style'\n    self.d.size = Point(340, 260)\n"
      "    self.d.AddControl(EDITCONTROL, Rect(60, 10, 170, aAUTO), 'style', STYLE_EDIT, 'Style:')\n"
      "    self.d.AddControl(LISTCONTROL, Rect(10, 60, 170, 150), 'weights', STYLE_LIST, 'Weight')\n"
      "    self.d.AddControl(STATICCONTROL, Rect(180, 10, 320, 150), '_chart', STYLE_FRAME | WS_BORDER)\n"
      "    self.d.AddControl(PREVIEWCONTROL, Rect(10, 160, 320, 215), 'sample', STYLE_CUSTOM)\n"
      "  def on__chart(self, c):\n"
      "    c.FitGlyph(Rect(4, 4, 132, 132), self.glyph)\n    c.FillGlyph(self.glyph)\n"
      "  def on_ok(self, code):\n    self.d.GetValue()\n"
      "ask = Ask()\nresult = ask.d.Run()\n"))
      << errors;
  PyObject* main = PyModule_GetDict(PyImport_AddModule("__main__"));
  PyRef v(PyRun_String("(result, ask.style, ask.weights_index, ask.glyph.name)", Py_eval_input, main, main));
  ASSERT_TRUE(v);
  PyRef text(PyObject_Repr(v.get()));
  EXPECT_EQ(ScriptStringToUtf8(text.get()), "(1, 'Oblique', 2, 'g')") << errors;
  PyRun_SimpleString("del ask");
}

}  // namespace
