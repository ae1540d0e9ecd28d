// Preview macros: Python functions listed in __main__.Programs that place
// the glyphs of the line in preview mode instead of the font's kerning.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <QComboBox>

#include <string>

#include "session/fontlist.h"
#include "metrics/lineview.h"
#include "ui/desktop/messaging.h"
#include "scripting/fontobjects/font.h"
#include "scripting/host/outputmodule.h"
#include "scripting/host/pyruntime.h"

namespace {

void PrintToOutputPanel(const char* text) {
  SendToMainWindow(UM_OUTPUTLINE, 0, PtrParam(text));
}

// Both FillMacroList and RunMacro call this before touching __main__, so that text and tracebacks
// from the scripts reach the output panel.
void HookOutput() {
  SetOutputHook(PrintToOutputPanel);
  SetErrorHook(PrintToOutputPanel);
  SetTraceHook([](int) { return 1; });
}

// Writes out what the scripts printed; a failing flush only clears the
// error. Errors are printed without keeping them as sys.last_value, which
// would hold the macro's arguments (the font object among them).
void FlushOutput() {
  PyObject* out = PySys_GetObject("stdout");  // borrowed
  if (out) {
    PyObject* r = PyObject_CallMethod(out, "flush", nullptr);
    Py_XDECREF(r);
  }
  if (PyErr_Occurred()) PyErr_Clear();
}

// Returns the str() of an object as UTF-8. A failure yields an empty string and leaves no Python
// error pending, so callers need no check of their own.
std::string Str(PyObject* o) {
  PyObject* s = PyObject_Str(o);
  if (!s) {
    PyErr_Clear();
    return {};
  }
  // The UTF-8 buffer belongs to s, so it is copied into the std::string before s is released.
  const char* u = PyUnicode_AsUTF8(s);
  std::string out = u ? u : "";
  if (!u) PyErr_Clear();
  Py_DECREF(s);
  return out;
}

int32 ListIndexOf(const FONT* font) {
  for (size_t i = 0; i < g_fontList.items.size(); ++i)
    if (g_fontList.items[i].font.get() == font) return int32(i);
  return -1;
}

}  // namespace

void WPREVIEW::ClearMacroNames() { macroNames.clear(); }

// Rows and names must stay in step: row 0 is the "no macro" entry, so macroNames[k] belongs to row
// k + 1, and RunMacro subtracts 1 again.
void WPREVIEW::FillMacroList(QComboBox* combo) {
  if (!combo) return;
  combo->clear();
  ClearMacroNames();
  combo->addItem(QStringLiteral("[no macro]"));
  // Tested before PyGILState_Ensure, which may only be called while an interpreter exists.
  if (!InterpreterRunning()) {
    combo->setEnabled(false);
    return;
  }
  combo->setEnabled(true);
  PyGILState_STATE gil = PyGILState_Ensure();
  HookOutput();
  PyObject* mainModule = PyImport_AddModule("__main__");  // borrowed
  if (mainModule) {
    PyObject* programs = PyObject_GetAttrString(mainModule, "Programs");
    if (!programs) {
      // No list of preview macros defined: the bar offers none.
      PyErr_Clear();
    } else {
      if (PySequence_Check(programs)) {
        const Py_ssize_t n = PySequence_Length(programs);
        for (Py_ssize_t i = 0; i < n; ++i) {
          PyObject* item = PySequence_GetItem(programs, i);
          if (!item) {
            PyErr_Clear();
            continue;
          }
          // An entry is (function name, title). Anything else is skipped without adding a row or a
          // name, so the two lists keep their offset of one. The tuple items are borrowed, so both
          // strings are copied before item is released.
          if (PyTuple_CheckExact(item) && PyTuple_GET_SIZE(item) == 2) {
            const std::string title = Str(PyTuple_GET_ITEM(item, 1));
            combo->addItem(QString::fromStdString(title));
            macroNames.push_back(Str(PyTuple_GET_ITEM(item, 0)));
          }
          Py_DECREF(item);
        }
      }
      Py_DECREF(programs);
    }
  }
  FlushOutput();
  PyGILState_Release(gil);
}

void WPREVIEW::RunMacro() {
  // Index 0 means no macro, and valid indexes run from 1 to macroNames.size().
  if (!font || macroIndex < 1 || size_t(macroIndex) > macroNames.size() || !InterpreterRunning())
    return;
  PyGILState_STATE gil = PyGILState_Ensure();
  PyObject* list = PyList_New(0);
  for (int i = 0; list && i < slotCount; ++i) {
    PyObject* v = PyLong_FromLong(slots[i].glyph);
    // PyList_Append takes its own reference, so v is released here.
    PyList_Append(list, v);
    Py_XDECREF(v);
  }
  HookOutput();
  PyObject* mainModule = PyImport_AddModule("__main__");  // borrowed
  PyObject* fontObject = NewAttachedFont(ListIndexOf(font));
  PyObject* result = nullptr;
  // If one of the three could not be made, the call is skipped and result stays null, which leads
  // to the error branch below.
  if (mainModule && list && fontObject) {
    const std::string& name = macroNames[size_t(macroIndex - 1)];
    result = PyObject_CallMethod(mainModule, name.c_str(), "OO", list, fontObject);
  }
  Py_XDECREF(list);
  Py_XDECREF(fontObject);
  if (result && PySequence_Check(result)) {
    const Py_ssize_t n = PySequence_Length(result);
    // Item i of the result places slot i. Surplus items are ignored, and a short result leaves the
    // remaining slots as they were.
    for (Py_ssize_t i = 0; i < n && i < slotCount; ++i) {
      PyObject* item = PySequence_GetItem(result, i);
      if (!item) {
        PyErr_Clear();
        continue;
      }
      if (PyTuple_Check(item)) {
        const Py_ssize_t k = PyTuple_GET_SIZE(item);
        // Tuples of one to four values are accepted, and k tells ApplyPlacement how many were
        // given. A tuple (10, 20) arrives as {10, 20, 0, 0} with k = 2.
        if (k >= 1 && k <= 4) {
          int32 values[4] = {};
          for (Py_ssize_t j = 0; j < k; ++j) {
            // A value that is no number counts as 0; the reason is printed.
            PyObject* number = PyNumber_Long(PyTuple_GET_ITEM(item, j));
            if (number) {
              values[j] = int32(PyLong_AsLong(number));
              Py_DECREF(number);
            }
            // Catches both a failed conversion and a number too large for a long, which
            // PyLong_AsLong reports with an exception and -1.
            if (PyErr_Occurred()) {
              PyErr_PrintEx(0);
              values[j] = 0;
            }
          }
          ApplyPlacement(int(i), values, int(k));
        }
      }
      Py_DECREF(item);
    }
  } else if (!result) {
    // The call failed. The traceback goes to the error hook set above.
    PyErr_PrintEx(0);
  } else if (PyErr_Occurred()) {
    PyErr_PrintEx(0);
  }
  Py_XDECREF(result);
  FlushOutput();
  PyGILState_Release(gil);
}
