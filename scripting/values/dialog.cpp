/*
 * Implements the scripting dialog: a script creates one, sets its frame, adds controls and runs
 * it. Layout lives in a DIALOG_STATE the object owns, while the on-screen part is a window made by
 * a hook and absent when no hook is set. AddControl turns layout codes into coordinates and
 * appends to the control list; later calls look a control up by name and pass its id to the
 * window. Value transfers, repaints, switches and End reach the window only while it is shown. Ids
 * are derived from list positions, so the list may grow but must keep its order.
 */
#include "scripting/values/dialog.h"

#include <algorithm>
#include <string>

#include "scripting/fontobjects/messages.h"
#include "scripting/fontobjects/protocol.h"
#include "scripting/glyphobjects/point.h"
#include "scripting/glyphobjects/rect.h"
#include "scripting/host/hooks.h"
#include "scripting/host/scriptbase.h"
#include "scripting/host/scriptmodule.h"
#include "scripting/values/conversions.h"

namespace {

// Null until SetupDialogType has registered the type; Create allocates from it and IsDialog
// compares against it.
PyTypeObject* g_dialogType = nullptr;

// Layout codes of AddControl's rectangles.
enum : int32_t {
  // The three kIdent codes must stay consecutive and descending, because Resolve computes the
  // indent from the distance to kIdent. kAuto and kSame are left to AddControl, which needs the
  // opposite side first.
  kAlign = -100,
  kNext = -101,
  kIdent = -102,
  kIdent2 = -103,
  kIdent3 = -104,
  kAuto = -105,
  kSame = -106,
};

KV_Dialog* AsDialog(PyObject* o) { return reinterpret_cast<KV_Dialog*>(o); }
DIALOG_STATE& State(PyObject* o) { return *AsDialog(o)->state; }

// False without a window as well as with one that is not shown, so a caller that passed this test
// may use the window pointer.
bool Shown(PyObject* self) {
  const auto& w = State(self).window;
  return w && w->Shown();
}

// ---- Life ----

int Traverse(PyObject* self, visitproc visit, void* arg) {
  // An instance of a heap type owns a reference to its type, so the collector has to see that one
  // as well as the script object.
  Py_VISIT(Py_TYPE(self));
  Py_VISIT(AsDialog(self)->script);
  return 0;
}

int Clear(PyObject* self) {
  Py_CLEAR(AsDialog(self)->script);
  return 0;
}

void Dealloc(PyObject* self) {
  PyTypeObject* type = Py_TYPE(self);
  // Untracked before anything is torn down, so a collection set off by the steps below can't
  // traverse a half-destroyed dialog.
  PyObject_GC_UnTrack(self);
  // The window goes first: it reads the controls and the script object.
  if (DIALOG_STATE* s = AsDialog(self)->state) s->window.reset();
  delete AsDialog(self)->state;
  AsDialog(self)->state = nullptr;
  Clear(self);
  PyObject_GC_Del(self);
  // The type is released only after the instance memory is gone, which is why it was read into a
  // local first.
  Py_DECREF(type);
}

PyObject* Create(PyObject*, PyObject* args) {
  if (ArgCount(args) != 1) return RaiseScriptError(msg::kDialogArgCount);
  auto* d = PyObject_GC_New(KV_Dialog, g_dialogType);
  if (!d) return nullptr;
  // PyObject_GC_New leaves the fields past the object header unset, so script and state are filled
  // before tracking lets the collector visit them.
  d->script = Py_NewRef(Arg(args, 0));
  d->state = new DIALOG_STATE;
  PyObject* self = reinterpret_cast<PyObject*>(d);
  PyObject_GC_Track(self);
  // Comes last, so that the window maker gets a tracked object whose state already exists.
  if (const auto& makeWindow = scripting::Hooks().dialog.makeWindow; makeWindow) d->state->window = makeWindow(self);
  return self;
}

// ---- Reading arguments ----

bool StringArg(PyObject* value, std::string* out) {
  if (!IsScriptString(value)) return false;
  *out = ScriptStringToUtf8(value);
  return true;
}

// Fills c as left, top, right, bottom: ll gives the first pair, ur the second. On false, c may be
// partly filled.
bool RectValues(PyObject* rect, int32_t c[4]) {
  auto* r = reinterpret_cast<KV_Rect*>(rect);
  return PointGetInt(r->ll, &c[0], &c[1]) && PointGetInt(r->ur, &c[2], &c[3]);
}

void Measure(const std::string& text, int* w, int* h) {
  *w = *h = 0;
  // Without a measuring hook the size stays 0 by 0, so callers apply their own minimum.
  if (const auto& measureText = scripting::Hooks().dialog.measureText; measureText) measureText(text, w, h);
}

// ---- Attributes ----

int SetAttr(PyObject* self, PyObject* name, PyObject* value) {
  const std::string n = AttributeName(name);
  DIALOG_STATE& s = State(self);
  const bool known = n == "title" || n == "ok" || n == "cancel" || n == "position" || n == "size" ||
                     n == "rectangle";
  if (!known) return RaiseScriptErrorStatus(FormatText(msg::kDialogNoAttribute, n.c_str()).c_str());
  if (!value) return RaiseScriptErrorStatus(FormatText(msg::kCannotDelete, n.c_str()).c_str());
  if (n == "title" || n == "ok" || n == "cancel") {
    std::string text;
    if (!StringArg(value, &text)) return RaiseConversionErrorStatus();
    (n == "title" ? s.title : n == "ok" ? s.ok : s.cancel) = text;
    return 0;
  }
  if (n == "position" || n == "size") {
    if (!IsPoint(value)) return RaiseScriptErrorStatus(msg::kDialogPointAssigned);
    int32_t x, y;
    // Read into locals first, so a point that can't be read leaves the dialog's position and size
    // as they were.
    if (!PointGetInt(value, &x, &y)) return -1;
    if (n == "position") {
      s.x = x;
      s.y = y;
    } else {
      s.width = x;
      s.height = y;
    }
    return 0;
  }
  if (!IsRect(value)) return RaiseScriptErrorStatus(msg::kDialogRectAssigned);
  int32_t c[4];
  if (!RectValues(value, c)) return -1;
  s.x = c[0];
  s.y = c[1];
  // The state keeps a size, not a far corner: ll (10, 20) and ur (210, 120) give position 10, 20
  // and size 200 by 100.
  s.width = c[2] - c[0];
  s.height = c[3] - c[1];
  return 0;
}

PyObject* GetAttr(PyObject* self, PyObject* name) { return ReadMethodOrFail(self, name); }

PyObject* Repr(PyObject*) { return PyUnicode_FromString(msg::kDialogRepr); }

// ---- Methods ----

PyObject* MoveTo(PyObject* self, PyObject* args) {
  if (ArgCount(args) != 1) return RaiseScriptError(msg::kDialogMoveToCount);
  if (!IsRect(Arg(args, 0))) return RaiseScriptError(msg::kDialogMoveToType);
  // Shares the rectangle assignment, so this sets the size as well as the position.
  if (SetAttr(self, PyRef(PyUnicode_FromString("rectangle")).get(), Arg(args, 0)) != 0) return nullptr;
  Py_RETURN_NONE;
}

PyObject* Center(PyObject* self, PyObject*) {
  DIALOG_STATE& s = State(self);
  int w = 0, h = 0;
  // Without a screen (no window library) the position stays.
  if (const auto& screenSize = scripting::Hooks().dialog.screenSize; screenSize && screenSize(&w, &h)) {
    // A dialog 400 wide on a screen 1920 wide gets x = 760; one wider than the screen gets a
    // negative x.
    s.x = (w - s.width) / 2;
    s.y = (h - s.height) / 2;
  }
  Py_RETURN_NONE;
}

// A coordinate of the rectangle given to AddControl resolved by the layout
// codes against the reference rectangle: side 0 left, 1 top, 2 right, 3
// bottom.
int32_t Resolve(int32_t v, int side, const int32_t ref[4], int32_t width, int32_t height) {
  const bool horizontal = side == 0 || side == 2;
  const bool low = side < 2;
  const int32_t extent = horizontal ? width : height;
  switch (v) {
    case kAlign:
      return ref[side];
    case kNext:
      // Past the reference's far side for left and top, before its near
      // side for right and bottom.
      return low ? ref[side + 2] + 4 : ref[side - 2] - 4;
    case kIdent:
    case kIdent2:
    case kIdent3: {
      // The step is 8, 16 or 24 for kIdent, kIdent2 and kIdent3. In a 200 by 150 dialog kIdent2
      // gives left and top 16, right 184 and bottom 150 - 30 - 16 = 104.
      const int32_t step = 8 * (kIdent - v + 1);
      if (low) return step;
      return horizontal ? extent - step : extent - 30 - step;
    }
    default:
      // Plain coordinates pass through unchanged, and so do kAuto and kSame, which AddControl
      // looks for in the given values.
      return v;
  }
}

PyObject* AddControl(PyObject* self, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n != 4 && n != 5) return RaiseScriptError(msg::kDialogAddCount);
  // Stays a local until the final push_back, so an error at any step leaves the dialog's controls
  // untouched.
  DIALOG_CONTROL c;
  if (n == 5 && !StringArg(Arg(args, 4), &c.label)) return RaiseScriptError(msg::kDialogAddType5);
  if (!PyNumber_Check(Arg(args, 0))) return RaiseScriptError(msg::kDialogAddType1);
  if (!ScriptIntArgument(Arg(args, 0), &c.kind)) return nullptr;
  if (!IsRect(Arg(args, 1))) return RaiseScriptError(msg::kDialogAddType2);
  int32_t given[4];
  if (!RectValues(Arg(args, 1), given)) return nullptr;
  if (!PyNumber_Check(Arg(args, 3))) return RaiseScriptError(msg::kDialogAddType4);
  if (!ScriptIntArgument(Arg(args, 3), &c.style)) return nullptr;
  if (!StringArg(Arg(args, 2), &c.name)) return RaiseScriptError(msg::kDialogAddType3);

  DIALOG_STATE& s = State(self);
  // The id is 1000 plus the list index; DialogControl relies on this to get back from id to
  // control.
  c.id = 1000 + int32_t(s.controls.size());
  // The first control is laid out against the dialog inset by 8 on each side, later ones against
  // the control added just before.
  int32_t ref[4] = {8, 8, s.width - 8, s.height - 8};
  if (!s.controls.empty()) {
    const DIALOG_CONTROL& last = s.controls.back();
    ref[0] = last.left;
    ref[1] = last.top;
    ref[2] = last.right;
    ref[3] = last.bottom;
  }
  int32_t r[4];
  for (int side = 0; side < 4; side++) r[side] = Resolve(given[side], side, ref, s.width, s.height);
  if (c.kind < kEditControl || c.kind > kPreviewControl) return RaiseScriptError(msg::kDialogAddKind);

  int w = 0, h = 0;
  const bool autoRight = given[2] == kAuto, autoBottom = given[3] == kAuto;
  switch (c.kind) {
    case kEditControl:
      if (autoBottom) r[3] = r[1] + 20;
      if (autoRight) {
        Measure("XXXXX", &w, &h);
        // The width of the sample text, but at least 24, which is also the result when nothing can
        // be measured.
        r[2] = r[0] + std::max(24, w);
      }
      break;
    case kStaticControl:
      Measure(c.label, &w, &h);
      if (autoBottom) r[3] = r[1] + std::max(12, h);
      if (autoRight) r[2] = r[0] + std::max(12, w);
      break;
    case kCheckBoxControl:
      if (autoBottom) r[3] = r[1] + 16;
      break;
    case kButtonControl:
      if (autoBottom) r[3] = r[1] + 22;
      break;
    default:
      break;
  }
  // Runs after the automatic sizes so that a square can build on one: a check box at left 10, top
  // 20 with kAuto for the bottom ends at 36, and kSame for the right then gives 26.
  if (given[3] == kSame) r[3] = r[1] + (r[2] - r[0]);
  if (given[2] == kSame) r[2] = r[0] + (r[3] - r[1]);
  c.left = r[0];
  c.top = r[1];
  c.right = r[2];
  c.bottom = r[3];
  s.controls.push_back(std::move(c));
  Py_RETURN_NONE;
}

// PutValue and GetValue: every control, or the named one; only while shown.
PyObject* Transfer(PyObject* self, PyObject* args, bool put, const char* count, const char* type) {
  // Tested before the arguments, so while the dialog is not shown even a wrong argument count just
  // returns None.
  if (!Shown(self)) Py_RETURN_NONE;
  const Py_ssize_t n = ArgCount(args);
  if (n > 1) return RaiseScriptError(count);
  DIALOG_STATE& s = State(self);
  std::vector<int> ids;
  if (n == 1) {
    std::string name;
    if (!StringArg(Arg(args, 0), &name)) return RaiseScriptError(type);
    const int id = FindDialogControl(s, name);
    // A name that matches no control leaves the list empty, and the call transfers nothing without
    // an error.
    if (id >= 0) ids.push_back(id);
  } else {
    // Ids are collected up front because a handler that adds a control during the loop could
    // reallocate the list under an iterator.
    for (const DIALOG_CONTROL& c : s.controls) ids.push_back(c.id);
  }
  // A handler the transfer sets off may end the dialog.
  for (int id : ids) {
    if (!Shown(self)) break;
    if (put)
      s.window->PutValue(id);
    else
      s.window->GetValue(id);
    // An error stops the transfer here; the controls before this one have already been handled.
    if (PyErr_Occurred()) return nullptr;
  }
  Py_RETURN_NONE;
}

PyObject* PutValue(PyObject* self, PyObject* args) {
  return Transfer(self, args, true, msg::kDialogPutValueCount, msg::kDialogPutValueType);
}

PyObject* GetValue(PyObject* self, PyObject* args) {
  return Transfer(self, args, false, msg::kDialogGetValueCount, msg::kDialogGetValueType);
}

PyObject* SetLabel(PyObject* self, PyObject* args) {
  if (ArgCount(args) != 2) return RaiseScriptError(msg::kDialogSetLabelCount);
  std::string name, text;
  if (!StringArg(Arg(args, 0), &name)) return RaiseScriptError(msg::kDialogSetLabelType1);
  if (!StringArg(Arg(args, 1), &text)) return RaiseScriptError(msg::kDialogSetLabelType2);
  DIALOG_STATE& s = State(self);
  const int id = FindDialogControl(s, name);
  if (id < 0) Py_RETURN_NONE;
  const bool shown = Shown(self);
  // A leading % marks a command, not a label, and is never stored: before the dialog is shown it
  // has no effect, while a label set then is kept in the control. A % word other than the four
  // below is ignored.
  if (text.empty() || text[0] != '%') {
    // The id was just found in this list, so the lookup can't give null.
    DialogControl(s, id)->label = text;
    if (shown) s.window->SetControlText(id, text);
  } else if (shown) {
    if (text == "%hide") s.window->ShowControl(id, false);
    if (text == "%show") s.window->ShowControl(id, true);
    if (text == "%enable") s.window->EnableControl(id, true);
    if (text == "%disable") s.window->EnableControl(id, false);
  }
  if (PyErr_Occurred()) return nullptr;
  Py_RETURN_NONE;
}

// Show and Enable: an identifier and a flag.
PyObject* Switch(PyObject* self, PyObject* args, bool show, const char* count, const char* type1,
                 const char* type2) {
  if (ArgCount(args) != 2) return RaiseScriptError(count);
  std::string name;
  if (!StringArg(Arg(args, 0), &name)) return RaiseScriptError(type1);
  float flag = 0;
  if (!RequireScriptNumber(Arg(args, 1), type2, &flag)) return nullptr;
  DIALOG_STATE& s = State(self);
  const int id = FindDialogControl(s, name);
  // The arguments are checked by now, so unlike in Transfer a wrong one raises even when the
  // dialog is not shown.
  if (id < 0 || !Shown(self)) Py_RETURN_NONE;
  // The flag is truncated before the test, so 0.5 counts as off and -1 as on.
  if (show)
    s.window->ShowControl(id, TruncateToInt(flag) != 0);
  else
    s.window->EnableControl(id, TruncateToInt(flag) != 0);
  Py_RETURN_NONE;
}

PyObject* Show(PyObject* self, PyObject* args) {
  return Switch(self, args, true, msg::kDialogShowCount, msg::kDialogShowType1, msg::kDialogShowType2);
}

PyObject* Enable(PyObject* self, PyObject* args) {
  return Switch(self, args, false, msg::kDialogEnableCount, msg::kDialogEnableType1,
                msg::kDialogEnableType2);
}

PyObject* Repaint(PyObject* self, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n > 1) return RaiseScriptError(msg::kDialogRepaintCount);
  std::string name;
  if (n == 1 && !StringArg(Arg(args, 0), &name)) return RaiseScriptError(msg::kDialogRepaintType);
  if (!Shown(self)) Py_RETURN_NONE;
  DIALOG_STATE& s = State(self);
  if (n == 0) {
    // Control ids start at 1000, so -1 can't be mistaken for one.
    s.window->Repaint(-1);
  } else {
    const int id = FindDialogControl(s, name);
    if (id >= 0) s.window->Repaint(id);
  }
  Py_RETURN_NONE;
}

PyObject* Run(PyObject* self, PyObject*) {
  DIALOG_STATE& s = State(self);
  if (!s.window) return PyLong_FromLong(0);
  // The dialog may outlive the script's last other reference while it runs.
  PyRef hold = PyRef::Borrow(self);
  const int code = s.window->Run();
  // An error left pending by the run is raised in place of the exit code.
  if (PyErr_Occurred()) return nullptr;
  return PyLong_FromLong(code);
}

PyObject* End(PyObject* self, PyObject* args) {
  if (!Shown(self)) Py_RETURN_NONE;
  const Py_ssize_t n = ArgCount(args);
  int32_t code = 1;
  if (n == 1) {
    if (!PyNumber_Check(Arg(args, 0))) return RaiseScriptError(msg::kDialogEndType);
    if (!ScriptIntArgument(Arg(args, 0), &code)) return nullptr;
  } else if (n > 1) {
    Py_RETURN_NONE;
  }
  State(self).window->End(code);
  Py_RETURN_NONE;
}

PyObject* GetRect(PyObject* self, PyObject* args) {
  if (!Shown(self)) Py_RETURN_NONE;
  PyRef rect(NewRect());
  if (!rect) return nullptr;
  if (ArgCount(args) != 1) return RaiseScriptError(msg::kDialogGetRectCount);
  std::string name;
  if (!StringArg(Arg(args, 0), &name)) return RaiseScriptError(msg::kDialogGetRectType);
  DIALOG_STATE& s = State(self);
  const int id = FindDialogControl(s, name);
  int r[4];
  // For an unknown name, or when the window gives no rectangle, the result is the new rectangle as
  // NewRect made it.
  if (id >= 0 && s.window->ControlRect(id, r)) {
    auto* kr = reinterpret_cast<KV_Rect*>(rect.get());
    if (!PointSetX(kr->ll, r[0]) || !PointSetY(kr->ll, r[1]) || !PointSetX(kr->ur, r[2]) ||
        !PointSetY(kr->ur, r[3]))
      return nullptr;
  }
  return rect.release();
}

PyMethodDef kMethods[] = {
    {"MoveTo", MoveTo, METH_VARARGS, ""},
    {"Center", Center, METH_VARARGS, ""},
    {"AddControl", AddControl, METH_VARARGS, ""},
    {"PutValue", PutValue, METH_VARARGS, ""},
    {"GetValue", GetValue, METH_VARARGS, ""},
    {"SetLabel", SetLabel, METH_VARARGS, ""},
    {"Show", Show, METH_VARARGS, ""},
    {"Repaint", Repaint, METH_VARARGS, ""},
    {"Enable", Enable, METH_VARARGS, ""},
    {"Run", Run, METH_VARARGS, ""},
    {"End", End, METH_VARARGS, ""},
    {"GetRect", GetRect, METH_VARARGS, ""},
    {nullptr, nullptr, 0, nullptr},
};

PyType_Slot kSlots[] = {
    {Py_tp_doc, const_cast<char*>(msg::kDialogDoc)},
    {Py_tp_dealloc, reinterpret_cast<void*>(Dealloc)},
    {Py_tp_traverse, reinterpret_cast<void*>(Traverse)},
    {Py_tp_clear, reinterpret_cast<void*>(Clear)},
    {Py_tp_repr, reinterpret_cast<void*>(Repr)},
    {Py_tp_getattro, reinterpret_cast<void*>(GetAttr)},
    {Py_tp_setattro, reinterpret_cast<void*>(SetAttr)},
    {Py_tp_methods, kMethods},
    {0, nullptr},
};

// Without the base type flag scripts can't derive from this type, so IsDialog can compare the
// exact type.
PyType_Spec kSpec = {"KV.Dialog", sizeof(KV_Dialog), 0, Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_GC, kSlots};

}  // namespace


bool SetupDialogType() {
  g_dialogType = RegisterScriptType("Dialog", &kSpec);
  if (!g_dialogType) return false;
  AddModuleFunction("Dialog", Create, METH_VARARGS, msg::kDialogFunctionDoc);
  return true;
}

bool IsDialog(PyObject* object) { return object && g_dialogType && Py_TYPE(object) == g_dialogType; }

// The state belongs to the dialog, so the pointer is good only while the dialog lives.
DIALOG_STATE* DialogState(PyObject* dialog) { return IsDialog(dialog) ? AsDialog(dialog)->state : nullptr; }

// A borrowed reference: a caller that keeps it beyond the dialog's life must take its own.
PyObject* DialogScript(PyObject* dialog) { return IsDialog(dialog) ? AsDialog(dialog)->script : nullptr; }

// Names need not be unique; among duplicates the control added first is found.
int FindDialogControl(const DIALOG_STATE& state, const std::string& name) {
  for (const DIALOG_CONTROL& c : state.controls)
    if (c.name == name) return c.id;
  return -1;
}

// Undoes the id numbering: 1000 is index 0, 1002 index 2. The pointer goes into the list's
// storage, so adding a control may invalidate it.
DIALOG_CONTROL* DialogControl(DIALOG_STATE& state, int id) {
  const int i = id - 1000;
  if (i < 0 || i >= int(state.controls.size())) return nullptr;
  return &state.controls[size_t(i)];
}
