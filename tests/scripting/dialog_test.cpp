// Script dialogs: the layout codes of AddControl, and the modal window that
// shows a Dialog driven with Qt's test events (typing, clicking, choosing
// list items), checking the script's handlers and GetValue's values.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <string>

#include "app/test_app.h"
#include "model/options.h"
#include "ui/desktop/dataexchange.h"
#include "ui/paint/paint_resources.h"
#include "scripting/host/outputmodule.h"
#include "scripting/host/pyruntime.h"
#include "scripting/host/scriptbase.h"
#include "scripting/values/dialog.h"
#include "scriptwindow/pythondlg.h"
#include "tests/scripting/support/script_windows_fixture.h"
#include "tests/support/grab.h"
#include "tests/support/mainwindow_fixture.h"

namespace {

// Where a picture for a look goes, by the run's screen scale.
QString Picture(const char* name) {
  // The scale is part of the name, so runs at different screen scales do not overwrite each
  // other's pictures.
  return TestPictureDir() + "/" + name + "_x" + QString::number(RequestedTestScale()) + ".png";
}

// Scripts run in __main__, where their variables stay, so a test can set up a dialog in one
// script, drive it in a second and read the results with Eval or Text.
class DialogTest : public ScriptWindowsFixture {
 protected:
  void SetUp() override {
    ScriptWindowsFixture::SetUp();
    ASSERT_TRUE(RunProgramText("from KV import *\n"));
  }
  // ErrorsAndQuietCallsBeforeRun fixes the screen size that Center uses; resetting it to an empty
  // size here keeps that from reaching later tests.
  void TearDown() override {
    ScriptWindowsFixture::TearDown();
    SetScriptDialogScreen(QSize());
  }
  static PyObject* Main() { return PyModule_GetDict(PyImport_AddModule("__main__")); }
  // On failure the Python error is printed, which also clears it, and the returned reference is
  // empty.
  static PyRef Eval(const char* expression) {
    PyRef v(PyRun_String(expression, Py_eval_input, Main(), Main()));
    if (!v) PyErr_Print();
    return v;
  }
  // The repr keeps types apart: a stored string shows as '7' in quotes, an int as 7 and a float as
  // 7.0.
  static std::string Text(const char* expression) {
    PyRef v = Eval(expression);
    PyRef s(v ? PyObject_Repr(v.get()) : nullptr);
    return s ? ScriptStringToUtf8(s.get()) : "<error>";
  }
  // Runs the script with the action done on the dialog once it shows.
  void RunShown(const std::string& script, std::function<void(CPythonDlg*)> action) {
    // Captured by reference, which is sound because RunProgramText returns only after the modal
    // dialog has closed. It catches a script that finishes without showing a dialog, when the
    // checks inside the action would be skipped silently.
    bool acted = false;
    // The action has to be registered before the script starts, since Run blocks until the dialog
    // ends. For the same reason each action must finish by closing the dialog.
    WhenModal([&acted, action](QWidget* w) {
      acted = true;
      auto* dlg = qobject_cast<CPythonDlg*>(w);
      ASSERT_TRUE(dlg);
      QApplication::processEvents();
      action(dlg);
    });
    EXPECT_TRUE(RunProgramText(script)) << errors_;
    EXPECT_TRUE(acted);
  }
  static void Click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); }
  static QWidget* Item(CPythonDlg* dlg, int id) { return FindControl(dlg, id); }
  // The rectangle a control was laid out at.
  static std::string Rectangle(const char* dialog, int index) {
    // The reference has to live as long as the state pointer is used, because the state belongs to
    // the dialog object.
    PyRef d = Eval(dialog);
    const DIALOG_STATE* s = DialogState(d.get());
    if (!s || index >= int(s->controls.size())) return "none";
    const DIALOG_CONTROL& c = s->controls[size_t(index)];
    return std::to_string(c.left) + "," + std::to_string(c.top) + "," + std::to_string(c.right) + "," +
           std::to_string(c.bottom);
  }
};

TEST_F(DialogTest, LayoutCodes) {
  ASSERT_TRUE(RunProgramText(
      "d = Dialog(None)\nd.size = Point(400, 200)\n"
      "d.AddControl(EDITCONTROL, Rect(Point(aIDENT, aIDENT), Point(aIDENT, aAUTO)), 'a', STYLE_EDIT)\n"
      "d.AddControl(CHECKBOXCONTROL, Rect(Point(aALIGN, aNEXT), Point(aALIGN, aAUTO)), 'b', STYLE_CHECKBOX, 'B')\n"
      "d.AddControl(BUTTONCONTROL, Rect(aNEXT, aALIGN, aIDENT2, aAUTO), 'c', STYLE_BUTTON, 'Go')\n"
      "d.AddControl(LISTCONTROL, Rect(aIDENT3, aIDENT3, aIDENT3, aIDENT3), 'e', STYLE_LIST)\n"
      "d.AddControl(EDITCONTROL, Rect(8, 8, aAUTO, aAUTO), 'f', STYLE_EDIT)\n"
      "d.AddControl(STATICCONTROL, Rect(8, 8, aAUTO, aAUTO), 'g', STYLE_LABEL, 'Label text')\n"
      "d.AddControl(STATICCONTROL, Rect(8, 8, aAUTO, aAUTO), 'h', STYLE_LABEL)\n"
      "d.AddControl(LISTCONTROL, Rect(8, 8, aAUTO, aAUTO), 'i', STYLE_LIST)\n"
      "s = Dialog(None)\n"
      "s.AddControl(STATICCONTROL, Rect(aNEXT, 20, 60, aSAME), '_x', STYLE_FRAME)\n"
      "s.AddControl(STATICCONTROL, Rect(10, 20, 60, aSAME), '_y', STYLE_FRAME)\n"
      "s.AddControl(STATICCONTROL, Rect(10, 20, aSAME, 50), '_z', STYLE_FRAME)\n"));
  // In a 400 wide dialog aIDENT puts the left edge at 8 and the right edge at 400 - 8 = 392. The
  // automatic height of an edit is 20, so the bottom is 8 + 20 = 28.
  EXPECT_EQ(Rectangle("d", 0), "8,8,392,28");
  // aNEXT starts 4 below the control before, at 28 + 4 = 32, and aALIGN copies that control's left
  // and right edges. The automatic height of a check box is 16, which gives 48.
  EXPECT_EQ(Rectangle("d", 1), "8,32,392,48");
  // aNEXT as left: past the reference's right; aIDENT2: 16 in.
  EXPECT_EQ(Rectangle("d", 2), "396,32,384,54");
  // aIDENT3 insets by 24, so the right edge is 400 - 24 = 376. The bottom edge keeps 30 more free
  // than the other sides: 200 - 24 - 30 = 146.
  EXPECT_EQ(Rectangle("d", 3), "24,24,376,146");
  // aAUTO by kind: an edit is "XXXXX" wide and 20 high; a text as its label
  // (at least 12 x 12); a list keeps the code.
  const QSize x5 = MeasureDialogText("XXXXX"), label = MeasureDialogText("Label text");
  EXPECT_EQ(Rectangle("d", 4), "8,8," + std::to_string(8 + std::max(24, x5.width())) + ",28");
  EXPECT_EQ(Rectangle("d", 5), "8,8," + std::to_string(8 + std::max(12, label.width())) + "," +
                                   std::to_string(8 + std::max(12, label.height())));
  // An empty label has no width of its own, so the minimum of 12 applies and the right edge is 8 +
  // 12 = 20.
  EXPECT_EQ(Rectangle("d", 6), "8,8,20," + std::to_string(8 + std::max(12, MeasureDialogText("").height())));
  EXPECT_EQ(Rectangle("d", 7), "8,8,-105,-105");
  // Without a control before, the reference is (8, 8, w - 8, h - 8); aSAME
  // makes a square.
  EXPECT_EQ(Rectangle("s", 0), "296,20,60,-216");
  // The side given as aSAME takes its length from the other one: a width of 60 - 10 = 50 puts the
  // bottom at 20 + 50 = 70. The next check goes the other way, with a height of 30 putting the
  // right edge at 10 + 30 = 40.
  EXPECT_EQ(Rectangle("s", 1), "10,20,60,70");
  EXPECT_EQ(Rectangle("s", 2), "10,20,40,50");
  EXPECT_EQ(Text("d.AddControl(0, Rect(), 'x', 0, 'y') is None"), "True");
  // Ids follow the position.
  PyRef d = Eval("d");
  // Ids start at 1000 and add the control's index, so the fourth control is 1003. Names are looked
  // up with their case, and an unknown name gives -1.
  EXPECT_EQ(DialogState(d.get())->controls[3].id, 1003);
  EXPECT_EQ(FindDialogControl(*DialogState(d.get()), "e"), 1003);
  EXPECT_EQ(FindDialogControl(*DialogState(d.get()), "E"), -1);
}

TEST_F(DialogTest, ErrorsAndQuietCallsBeforeRun) {
  struct Case {
    const char* call;
    const char* text;
  };
  const Case cases[] = {
      {"Dialog()", "Incorrect # of args to: \n Dialog(DialogClass)"},
      {"Dialog(1, 2)", "Incorrect # of args to: \n Dialog(DialogClass)"},
      {"setattr(d, 'position', 1)", "Point is expected to be assigned"},
      {"setattr(d, 'size', Rect())", "Point is expected to be assigned"},
      {"setattr(d, 'rectangle', Point())", "Rect is expected to be assigned"},
      {"setattr(d, 'colour', 1)", "class Dialog has no attribute colour"},
      {"d.MoveTo()", "Incorrect # of args to:\n Dialog.MoveTo(Point)\n Dialog.MoveTo(num,num)."},
      {"d.MoveTo(Point())", "Rect is expected in arg 1: Dialog.MoveTo(Rect)"},
      {"d.AddControl(0, Rect(), 'a')", "Incorrect # of args to:\n Dialog.AddControl(Int, Rect, String, Int)"},
      {"d.AddControl(0, Rect(), 'a', 0, 5)", "Incorrect type of arg 5: Dialog.AddControl(Int, Rect, String, Int, String)"},
      {"d.AddControl('0', Rect(), 'a', 0)", "Incorrect type of arg 1: Dialog.AddControl(Int, Rect, String, Int)"},
      {"d.AddControl(0, Point(), 'a', 0)", "Rect is expected in arg 2: Dialog.AddControl(Int, Rect, String, Int)"},
      {"d.AddControl(0, Rect(), 'a', None)", "Incorrect type of arg 4: Dialog.AddControl(Int, Rect, String, Int)"},
      {"d.AddControl(0, Rect(), 3, 0)", "Incorrect type of arg 3: Dialog.AddControl(Int, Rect, String, Int)"},
      {"d.AddControl(7, Rect(), 'a', 0)", "Unknown type of control in arg 1: Dialog.AddControl(Int, Rect, String, Int)"},
      {"d.AddControl(-1, Rect(), 'a', 0)", "Unknown type of control in arg 1: Dialog.AddControl(Int, Rect, String, Int)"},
      {"d.SetLabel('a')", "Incorrect # of args to: Dialog.SetLabel(String, String)."},
      {"d.SetLabel(1, 'a')", "Incorrect type of arg 1: Dialog.SetLabel(String, String)"},
      {"d.SetLabel('a', 1)", "Incorrect type of arg 2: Dialog.SetLabel(String, String)"},
      {"d.Show('a')", "Incorrect # of args to: Dialog.Show(String, Int)."},
      {"d.Show(1, 1)", "Incorrect type of arg 1: Dialog.Show(String, Int)"},
      {"d.Show('a', 'b')", "Incorrect type of arg 2: Dialog.Show(String, Int)"},
      {"d.Repaint('a', 'b')", "Incorrect # of args to: Dialog.Repaint(String)."},
      {"d.Repaint(1)", "Incorrect type of arg 1: Dialog.Repaint(String, Int)"},
      {"d.Enable()", "Incorrect # of args to: Dialog.Enable(String, Int)."},
      {"d.Enable(None, 1)", "Incorrect type of arg 1: Dialog.Enable(String, Int)"},
      {"d.Enable('a', None)", "Incorrect type of arg 2: Dialog.Enable(String, Int)"},
  };
  ASSERT_TRUE(RunProgramText("d = Dialog(None)\nd.AddControl(0, Rect(1, 2, 3, 4), 'a', 0, 'A')\n"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    // Without clearing, a message left by an earlier case could satisfy the search, as several
    // cases expect the same text.
    errors_.clear();
    EXPECT_FALSE(RunProgramText(c.call));
    EXPECT_NE(errors_.find(std::string("RuntimeError: ") + c.text), std::string::npos) << errors_;
  }
  errors_.clear();
  // Assigning a wrong type to title raises a TypeError, unlike the position, size and rectangle
  // cases above, which raise a RuntimeError.
  EXPECT_FALSE(RunProgramText("d.title = 5"));
  EXPECT_NE(errors_.find("TypeError: CXX: type error."), std::string::npos) << errors_;
  // A failed AddControl adds nothing; before Run the window's calls are
  // quiet and a command text is no label.
  PyRef d = Eval("d");
  ASSERT_EQ(DialogState(d.get())->controls.size(), 1u);
  EXPECT_EQ(Text("(d.GetValue(), d.PutValue(), d.GetValue(1, 2), d.PutValue('a'), d.GetRect(), d.End(5), "
                 "d.End('x'), d.SetLabel('a', '%hide'), d.Show('a', 0), d.Enable('a', 0), d.Repaint('a'))"),
            "(None, None, None, None, None, None, None, None, None, None, None)");
  // The '%hide' passed to SetLabel before Run was taken as a command and dropped, so the label is
  // still the one given to AddControl.
  EXPECT_EQ(DialogState(d.get())->controls[0].label, "A");
  // A plain text replaces the stored label even before Run, and a name that matches no control is
  // ignored without an error.
  ASSERT_TRUE(RunProgramText("d.SetLabel('a', 'Name')\nd.SetLabel('nothing', 'x')\n"));
  EXPECT_EQ(DialogState(d.get())->controls[0].label, "Name");
  // Geometry.
  ASSERT_TRUE(RunProgramText("g = Dialog(None)\n"));
  // A fixed screen makes Center independent of the real desktop. A new dialog is 300 x 300, so it
  // lands at (1024 - 300) / 2 = 362 and (768 - 300) / 2 = 234.
  SetScriptDialogScreen(QSize(1024, 768));
  ASSERT_TRUE(RunProgramText("g.Center()\n"));
  PyRef g = Eval("g");
  EXPECT_EQ(DialogState(g.get())->x, 362);
  EXPECT_EQ(DialogState(g.get())->y, 234);
  // A Rect sets the size as well as the position: 110 - 10 = 100 wide and 70 - 20 = 50 high.
  ASSERT_TRUE(RunProgramText("g.MoveTo(Rect(10, 20, 110, 70))\n"));
  EXPECT_EQ(DialogState(g.get())->width, 100);
  EXPECT_EQ(DialogState(g.get())->height, 50);
  // Center overwrites the position assigned just before and uses the new size: (1024 - 640) / 2 =
  // 192 and (768 - 480) / 2 = 144.
  ASSERT_TRUE(RunProgramText("g.position = Point(5.9, 6)\ng.size = Point(640, 480)\ng.Center()\n"));
  EXPECT_EQ(DialogState(g.get())->x, 192);
  EXPECT_EQ(DialogState(g.get())->y, 144);
}

TEST_F(DialogTest, ANewDialogShowsItsButtonsAndEnds) {
  ASSERT_TRUE(RunProgramText("d = Dialog(None)\n"));
  RunShown("r = d.Run()\n", [](CPythonDlg* dlg) {
    EXPECT_EQ(dlg->windowTitle(), "Korvane");
    EXPECT_EQ(dlg->size(), QSize(300, 300));
    EXPECT_EQ(dlg->frameGeometry().topLeft(), QPoint(100, 100));
    QWidget* ok = Item(dlg, 1);
    QWidget* cancel = Item(dlg, 2);
    ASSERT_TRUE(ok && cancel);
    // The buttons are laid out from the bottom right corner with a margin of 8 and a gap of 4.
    // Cancel ends at 217 + 75 = 292 = 300 - 8, and OK ends at 138 + 75 = 213, 4 before Cancel.
    // Both end at 269 + 23 = 292 from the top.
    EXPECT_EQ(ok->geometry(), QRect(138, 269, 75, 23));
    EXPECT_EQ(cancel->geometry(), QRect(217, 269, 75, 23));
    EXPECT_EQ(ControlText(ok), "OK");
    dlg->grab().save(Picture("scriptdialog_default"));
    Click(ok);
  });
  EXPECT_EQ(Text("r"), "1");
  // The same Dialog object can be run again after it has closed, and Run returns the id of the
  // button that ended it.
  RunShown("r = d.Run()\n", [](CPythonDlg* dlg) { Click(Item(dlg, 2)); });
  EXPECT_EQ(Text("r"), "2");
  // Without a Cancel text OK takes its place; Escape still cancels.
  ASSERT_TRUE(RunProgramText("d.cancel = ''\nd.ok = 'Done'\nd.title = 'Ein Titel ä'\n"));
  RunShown("r = d.Run()\n", [](CPythonDlg* dlg) {
    EXPECT_EQ(Item(dlg, 1)->geometry().topLeft(), QPoint(217, 269));
    // The Cancel button still exists as a widget and is only hidden, so looking it up by id does
    // not return null.
    EXPECT_FALSE(Item(dlg, 2)->isVisible());
    EXPECT_EQ(ControlText(Item(dlg, 1)), "Done");
    EXPECT_EQ(dlg->windowTitle(), QString::fromUtf8("Ein Titel ä"));
    QTest::keyClick(dlg, Qt::Key_Escape);
  });
  EXPECT_EQ(Text("r"), "2");
}

TEST_F(DialogTest, OkCancelHandlersAndEnd) {
  // The answer of on_ok decides whether the dialog closes: 0 keeps it open, None lets it close.
  // The attribute answer lets the test switch between the two while the dialog is shown.
  ASSERT_TRUE(RunProgramText(
      "class S:\n"
      "  def __init__(self):\n"
      "    self.answer = 0\n    self.calls = []\n    self.d = Dialog(self)\n"
      "    self.d.AddControl(BUTTONCONTROL, Rect(8, 8, 80, aAUTO), 'go', STYLE_BUTTON, 'Go')\n"
      "    self.d.AddControl(BUTTONCONTROL, Rect(8, 40, 80, aAUTO), 'two', STYLE_BUTTON, 'Two')\n"
      "  def on_ok(self, code):\n    self.calls.append(('ok', code))\n    return self.answer\n"
      "  def on_cancel(self, code):\n    self.calls.append(('cancel', code))\n"
      "  def on_go(self, code):\n    self.calls.append(('go', code))\n    self.d.End(5)\n"
      "  def on_two(self, code):\n    self.calls.append(('two', code))\n    self.d.End(1, 2)\n"
      "s = S()\n"));
  RunShown("r = s.d.Run()\n", [this](CPythonDlg* dlg) {
    Click(Item(dlg, 1));  // on_ok answers 0: stays
    EXPECT_TRUE(dlg->isVisible());
    Click(Item(dlg, 1001));  // End(1, 2) does nothing
    EXPECT_TRUE(dlg->isVisible());
    // This script runs while the one that called Run is still waiting in the modal loop, so
    // scripts can be nested here.
    ASSERT_TRUE(RunProgramText("s.answer = None\n"));
    Click(Item(dlg, 1));
  });
  EXPECT_EQ(Text("(r, s.calls)"), "(1, [('ok', 0), ('two', 0), ('ok', 0)])");
  // End(5) called from a button's handler closes the dialog, and its argument becomes the result
  // of Run.
  RunShown("s.calls = []\nr = s.d.Run()\n", [](CPythonDlg* dlg) { Click(Item(dlg, 1000)); });
  EXPECT_EQ(Text("(r, s.calls)"), "(5, [('go', 0)])");
  RunShown("s.calls = []\nr = s.d.Run()\n", [](CPythonDlg* dlg) { Click(Item(dlg, 2)); });
  EXPECT_EQ(Text("(r, s.calls)"), "(2, [('cancel', 0)])");
}

TEST_F(DialogTest, EditValuesFollowTheAttributesType) {
  // The control's name ties it to the owner: the edit shows s.size, its changes call on_size, and
  // GetValue writes the text back. on_ok returns None, so OK closes the dialog after storing.
  ASSERT_TRUE(RunProgramText(
      "class S:\n"
      "  def __init__(self, v):\n"
      "    self.size = v\n    self.changes = []\n    self.d = Dialog(self)\n"
      "    self.d.AddControl(EDITCONTROL, Rect(60, 8, 200, aAUTO), 'size', STYLE_EDIT, 'Size:')\n"
      "  def on_size(self, code):\n    self.changes.append(code)\n"
      "  def on_ok(self, code):\n    self.d.GetValue()\n"));
  // A case holds the attribute's Python expression, the text the edit shows for it, the text typed
  // over it, and the repr of the attribute after OK.
  struct Case {
    const char* value;
    const char* shown;
    const char* typed;
    const char* stored;
  };
  // The type of the old value decides how the typed text is stored: 7 becomes 7.0 over a float, 7
  // over an int and '7' over a string. Text that is no number gives 0 for an int.
  const Case cases[] = {
      {"12.5", "12.5", "7", "7.0"},
      {"12", "12", "7", "7"},
      {"'12'", "12", "7", "'7'"},
      {"12", "12", "abc", "0"},
      {"0.5", "0.5", "0.1", "0.10000000149011612"},  // single precision
      {"[1, 2]", "[1, 2]", "7", "[1, 2]"},           // a single value never lands in a list
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    ASSERT_TRUE(RunProgramText(std::string("s = S(") + c.value + ")\n"));
    RunShown("r = s.d.Run()\n", [&](CPythonDlg* dlg) {
      auto* edit = qobject_cast<QLineEdit*>(Item(dlg, 1000));
      ASSERT_TRUE(edit);
      EXPECT_EQ(edit->text().toStdString(), c.shown);
      edit->setFocus();
      // Selecting everything first makes the typed text replace the shown value instead of being
      // inserted into it.
      edit->selectAll();
      QTest::keyClicks(edit, c.typed);
      Click(Item(dlg, 1));
    });
    EXPECT_EQ(Text("s.size"), c.stored);
  }
  // Every change reports itself: the dialog's fill, then each key.
  ASSERT_TRUE(RunProgramText("s = S('')\n"));
  RunShown("r = s.d.Run()\n", [&](CPythonDlg* dlg) {
    EXPECT_EQ(Text("s.changes"), "[]");  // nothing to fill
    auto* edit = qobject_cast<QLineEdit*>(Item(dlg, 1000));
    auto* caption = dlg->findChild<QLabel*>();
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->text(), "Size:");
    // QRect::right() is the last pixel inside, so one is added to get the edge. The caption ends 4
    // before the edit's left side at 60.
    EXPECT_EQ(caption->geometry().right() + 1, 60 - 4);
    edit->setFocus();
    QTest::keyClicks(edit, "123");
    EXPECT_EQ(Text("s.changes"), "[768, 768, 768]");
    // Only the first PutValue changes the text, so only it reports. The second writes the same
    // 'xy' and adds nothing, which leaves three keys plus one change, four entries in all.
    ASSERT_TRUE(RunProgramText("s.size = 'xy'\ns.d.PutValue('size')\ns.d.PutValue('size')\n"));
    EXPECT_EQ(edit->text(), "xy");
    Click(Item(dlg, 2));
  });
  EXPECT_EQ(Text("s.changes"), "[768, 768, 768, 768]");
  // Without the attribute nothing is made.
  ASSERT_TRUE(RunProgramText("s = S(1)\ndel s.size\n"));
  // The edit is still shown and can be typed into, but GetValue does not create an attribute that
  // the owner lacks.
  RunShown("r = s.d.Run()\n", [&](CPythonDlg* dlg) {
    QTest::keyClicks(Item(dlg, 1000), "5");
    Click(Item(dlg, 1));
  });
  EXPECT_EQ(Text("hasattr(s, 'size')"), "False");
}

TEST_F(DialogTest, ListsChoicesAndCheckBoxes) {
  // A list item is either a plain text or a pair of text and number. The selection lives apart
  // from the items, in an attribute with the control's name plus _index, and a check box is bound
  // to a string.
  ASSERT_TRUE(RunProgramText(
      "class S:\n"
      "  def __init__(self):\n"
      "    self.items = ['a', ('b', 42)]\n    self.items_index = 0\n"
      "    self.fonts = ['x', 'y', 'z']\n    self.fonts_index = 2\n"
      "    self.one = '1'\n    self.bad = 'x'\n    self.calls = []\n"
      "    self.d = Dialog(self)\n    self.d.size = Point(400, 300)\n"
      "    self.d.AddControl(LISTCONTROL, Rect(8, 30, 120, 120), 'items', STYLE_LIST, 'Items')\n"
      "    self.d.AddControl(CHOICECONTROL, Rect(200, 30, 320, 200), 'fonts', STYLE_CHOICE, 'Font:')\n"
      "    self.d.AddControl(CHECKBOXCONTROL, Rect(8, 140, 120, aAUTO), 'one', STYLE_CHECKBOX, 'One')\n"
      "    self.d.AddControl(CHECKBOXCONTROL, Rect(8, 160, 120, aAUTO), 'bad', STYLE_CHECKBOX, 'Bad')\n"
      "  def on_items(self, code):\n    self.calls.append(('items', code))\n"
      "  def on_fonts(self, code):\n    self.calls.append(('fonts', code))\n"
      "  def on_one(self, code):\n    self.calls.append(('one', code))\n"
      "  def on_ok(self, code):\n    self.d.GetValue()\n"
      "s = S()\n"));
  RunShown("r = s.d.Run()\n", [&](CPythonDlg* dlg) {
    auto* list = qobject_cast<QListWidget*>(Item(dlg, 1000));
    auto* combo = qobject_cast<QComboBox*>(Item(dlg, 1001));
    auto* one = qobject_cast<QCheckBox*>(Item(dlg, 1002));
    auto* bad = qobject_cast<QCheckBox*>(Item(dlg, 1003));
    ASSERT_TRUE(list && combo && one && bad);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), "a");
    EXPECT_EQ(list->item(1)->text(), "b");
    // The number of a pair is kept as the item's user data; a plain text gets 0.
    EXPECT_EQ(list->item(0)->data(Qt::UserRole).toInt(), 0);
    EXPECT_EQ(list->item(1)->data(Qt::UserRole).toInt(), 42);
    // A list is filled without its selection; a choice takes its index.
    EXPECT_EQ(list->currentRow(), -1);
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_EQ(combo->currentText(), "z");
    // '1' shows as checked, while 'x' shows as unchecked.
    EXPECT_TRUE(one->isChecked());
    EXPECT_FALSE(bad->isChecked());
    // Filling the list, the choice and the check boxes calls no handler, unlike filling an edit
    // with text.
    EXPECT_EQ(Text("s.calls"), "[]");
    dlg->grab().save(Picture("scriptdialog_lists"));
    // The item's rectangle is in viewport coordinates, so the click has to go to the viewport and
    // not to the list widget itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(Text("s.calls"), "[('items', 1)]");
    // The click is aimed near the left edge, at the box itself, because the middle of the wide
    // control may lie past its short label, where a click does not toggle it.
    QTest::mouseClick(one, Qt::LeftButton, {}, QPoint(6, one->height() / 2));
    EXPECT_EQ(Text("s.calls[-1]"), "('one', 0)");
    // Choosing in the drop-down list, as the keyboard does it.
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Up);
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(Text("s.calls[-1]"), "('fonts', 9)");
    Click(Item(dlg, 1));
  });
  // GetValue writes both selections back and leaves the items alone. The box 'bad' was never
  // clicked, yet its 'x' becomes '0', because unchecked is always stored as '0'.
  EXPECT_EQ(Text("(s.items_index, s.fonts_index, s.one, s.bad, s.items)"), "(1, 1, '0', '0', ['a', ('b', 42)])");
  // Without an _index attribute nothing is written.
  ASSERT_TRUE(RunProgramText("s = S()\ndel s.items_index\n"));
  // Row 1 is selected when OK calls GetValue, but the missing items_index is not created.
  RunShown("r = s.d.Run()\n", [&](CPythonDlg* dlg) {
    auto* list = qobject_cast<QListWidget*>(Item(dlg, 1000));
    list->setCurrentRow(1);
    Click(Item(dlg, 1));
  });
  EXPECT_EQ(Text("hasattr(s, 'items_index')"), "False");
}

TEST_F(DialogTest, FailingHandlersAndAStoppedScript) {
  ASSERT_TRUE(RunProgramText(
      "class S:\n"
      "  def __init__(self):\n"
      "    self.calls = []\n    self.d = Dialog(self)\n"
      "    self.d.AddControl(BUTTONCONTROL, Rect(8, 8, 80, aAUTO), 'go', STYLE_BUTTON, 'Go')\n"
      "  def on_go(self, code):\n    self.calls.append(code)\n    raise ValueError('handler failed')\n"
      "  def on_ok(self, code):\n    self.calls.append('ok')\n    return 0\n"
      "s = S()\n"));
  errors_.clear();
  RunShown("r = s.d.Run()\n", [&](CPythonDlg* dlg) {
    // The exception is printed with its traceback and goes no further: the dialog stays open, and
    // the next click calls the handler again.
    Click(Item(dlg, 1000));
    EXPECT_NE(errors_.find("ValueError: handler failed"), std::string::npos) << errors_;
    EXPECT_NE(errors_.find("on_go"), std::string::npos);
    Click(Item(dlg, 1000));
    EXPECT_TRUE(dlg->isVisible());
    // Once the script is stopped no handler runs, and OK closes.
    scriptHooks_->run.trace = [](int line) { return line == -1 ? 0 : 1; };
    Click(Item(dlg, 1000));
    // on_ok would return 0 and keep the dialog open, so its closing shows that the handler was
    // skipped.
    Click(Item(dlg, 1));
  });
  // The hook has to be removed before the next evaluation, or the stop would still be in force for
  // later scripts.
  scriptHooks_->run.trace = nullptr;
  // The two zeros come from the clicks before the stop; the third click on the button and the one
  // on OK added nothing.
  EXPECT_EQ(Text("(r, s.calls)"), "(1, [0, 0])");
}

TEST_F(DialogTest, PaintedAreasDrawOnACanvas) {
  // The handler's name is on_ plus the control's name, so the area '_chart' calls on__chart with
  // two underscores. It receives a canvas instead of a code and keeps it, which the end of the
  // test relies on.
  ASSERT_TRUE(RunProgramText(
      "class S:\n"
      "  def __init__(self):\n"
      "    self.seen = []\n    self.d = Dialog(self)\n"
      "    self.d.AddControl(STATICCONTROL, Rect(10, 10, 110, 90), '_chart', STYLE_FRAME)\n"
      "    self.d.AddControl(STATICCONTROL, Rect(120, 10, 200, aAUTO), 'note', STYLE_LABEL, 'Label')\n"
      "  def on__chart(self, c):\n"
      "    self.seen.append((c.delta.x, c.delta.y, c.shift.x, c.shift.y))\n"
      "    self.kept = c\n"
      "    c.brush_color = RGB(255, 0, 0)\n    c.pen_style = cPEN_NULL\n"
      "    c.Rectangle(0, 10, 10, 50, 40)\n"
      "s = S()\ns.note = 'From the script'\n"));
  RunShown("r = s.d.Run()\n", [&](CPythonDlg* dlg) {
    QApplication::processEvents();
    const QImage image = dlg->grab().toImage();
    image.save(Picture("scriptdialog_painted"));
    // Each paint appends an entry and the number of paints is not fixed, so only the first is
    // checked: no offset and a scale of 1.
    EXPECT_EQ(Text("s.seen[0]"), "(0, 0, 1.0, 1.0)");
    // The grabbed picture is in device pixels while the coordinates below are the dialog's own, so
    // they are multiplied by the ratio before a pixel is read.
    const double ratio = image.devicePixelRatio();
    auto at = [&](int x, int y) { return QColor(image.pixel(int(x * ratio), int(y * ratio))); };
    // In the area's own pixels: (10, 10) of the area is (20, 20) of the dialog.
    EXPECT_EQ(at(25, 25), QColor(255, 0, 0));
    // These two points lie in the area but outside the red rectangle: (15, 15) is (5, 5) in the
    // area, before its corner at (10, 10), and (65, 55) is (55, 45), past its end at (50, 40).
    // They show the white background.
    EXPECT_EQ(at(15, 15), QColor(255, 255, 255));
    EXPECT_EQ(at(65, 55), QColor(255, 255, 255));
    auto* note = qobject_cast<QLabel*>(Item(dlg, 1001));
    ASSERT_TRUE(note);
    // The owner's attribute note wins over the label 'Label' given to AddControl.
    EXPECT_EQ(note->text(), "From the script");
    // The area has no control id: PutValue passes it by.
    ASSERT_TRUE(RunProgramText("s.d.PutValue('_chart')\ns.d.Repaint('_chart')\n"));
    QApplication::processEvents();
    // GetRect returns the dialog's coordinates as floats, with left and top in ll and right and
    // bottom in ur.
    const std::string rect = Text("(lambda r: (r.ll.x, r.ll.y, r.ur.x, r.ur.y))(s.d.GetRect('_chart'))");
    EXPECT_EQ(rect, "(10.0, 10.0, 110.0, 90.0)");
    Click(Item(dlg, 1));
  });
  errors_.clear();
  // The canvas lent to on__chart is cut off from its device context after the paint, so drawing on
  // the kept one raises an error instead of touching a context that is gone.
  EXPECT_FALSE(RunProgramText("s.kept.Rectangle(0, 1, 1, 5, 5)\n"));
  EXPECT_NE(errors_.find("Canvas is not initialized"), std::string::npos) << errors_;
}

TEST_F(DialogTest, ShowEnableAndLabelsWhileShown) {
  // The window style bits set the starting state: without WS_VISIBLE the edit starts hidden, and
  // with WS_DISABLED it starts disabled.
  ASSERT_TRUE(RunProgramText(
      "class S:\n"
      "  def __init__(self):\n"
      "    self.d = Dialog(self)\n"
      "    self.d.AddControl(BUTTONCONTROL, Rect(8, 8, 80, aAUTO), 'go', STYLE_BUTTON, 'Go')\n"
      "    self.d.AddControl(EDITCONTROL, Rect(8, 40, 80, aAUTO), 'hidden', STYLE_EDIT & ~WS_VISIBLE)\n"
      "    self.d.AddControl(EDITCONTROL, Rect(8, 70, 80, aAUTO), 'off', STYLE_EDIT | WS_DISABLED)\n"
      "s = S()\n"));
  RunShown("r = s.d.Run()\n", [&](CPythonDlg* dlg) {
    QWidget* go = Item(dlg, 1000);
    EXPECT_FALSE(Item(dlg, 1001)->isVisible());
    EXPECT_FALSE(Item(dlg, 1002)->isEnabled());
    // While the dialog is shown, a label that starts with a percent sign is a command: this hides
    // the button and leaves its text alone.
    ASSERT_TRUE(RunProgramText("s.d.SetLabel('go', '%hide')\n"));
    EXPECT_FALSE(go->isVisible());
    ASSERT_TRUE(RunProgramText("s.d.Show('go', 1)\ns.d.Enable('go', 0)\ns.d.SetLabel('go', 'Again')\n"
                               "s.d.Show('hidden', 1)\n"));
    EXPECT_TRUE(go->isVisible());
    EXPECT_FALSE(go->isEnabled());
    EXPECT_EQ(ControlText(go), "Again");
    EXPECT_TRUE(Item(dlg, 1001)->isVisible());
    // An unknown command such as '%other' is ignored and does not become the button's text.
    ASSERT_TRUE(RunProgramText("s.d.SetLabel('go', '%enable')\ns.d.SetLabel('go', '%other')\n"));
    EXPECT_TRUE(go->isEnabled());
    EXPECT_EQ(ControlText(go), "Again");
    Click(Item(dlg, 2));
  });
  // A plain label set while the dialog was shown is also stored in the control's state, so it
  // outlasts the window; the commands are not stored.
  PyRef s = Eval("s.d");
  EXPECT_EQ(DialogState(s.get())->controls[0].label, "Again");
}

}  // namespace
