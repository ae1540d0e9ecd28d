/*
 * Gives the script types a common behaviour for error texts, attribute lookup, repr endings, the
 * detaching of cached views and operations they do not support. A type's attribute slot handles
 * its own data names first and passes the rest to ReadMethodOrFail, which finds methods or raises.
 * Refused operations set a Python exception and return the failure value of their slot, null or
 * -1. The functions keep no state between calls.
 */
#include "scripting/fontobjects/protocol.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <vector>

#include "scripting/containers/arrayview.h"
#include "scripting/host/scriptbase.h"
#include "scripting/host/wrapperbase.h"
#include "scripting/fontobjects/messages.h"
#include "scripting/glyphobjects/point.h"
#include "scripting/glyphobjects/varray.h"

// Formats twice: the first call only measures, the second writes. With "no %s" and "abc" the first
// returns 6 and the buffer takes 7 bytes, the extra one for the terminator. A negative result
// leaves a buffer of one byte.
std::string FormatText(const char* format, const char* value) {
  const int n = std::snprintf(nullptr, 0, format, value);
  std::vector<char> buffer(size_t(n > 0 ? n : 0) + 1);
  std::snprintf(buffer.data(), buffer.size(), format, value);
  return std::string(buffer.data());
}

std::string FormatText(const char* format, int value) {
  const int n = std::snprintf(nullptr, 0, format, value);
  std::vector<char> buffer(size_t(n > 0 ? n : 0) + 1);
  std::snprintf(buffer.data(), buffer.size(), format, value);
  return std::string(buffer.data());
}

std::string FillFields(const char* format, const std::vector<std::string>& values) {
  std::string out;
  size_t v = 0;
  for (const char* p = format; *p; p++) {
    // Values are copied in and not scanned again: "%d:%s" with "7" and "50%d" gives "7:50%d".
    // Placeholders beyond the last value stay in the text as they are.
    if (p[0] == '%' && (p[1] == 's' || p[1] == 'd') && v < values.size()) {
      out += values[v++];
      p++;
    } else {
      out += *p;
    }
  }
  return out;
}

PyObject* RaiseScriptErrorFormat(const char* format, const char* value) {
  return RaiseScriptError(FormatText(format, value).c_str());
}

int RaiseScriptErrorStatus(const char* text) {
  RaiseScriptError(text);
  return -1;
}

std::string AttributeName(PyObject* name) {
  if (!name || !PyUnicode_Check(name)) return {};
  Py_ssize_t n = 0;
  const char* s = PyUnicode_AsUTF8AndSize(name, &n);
  if (!s) {
    // The caller goes on with an empty name, so no exception may stay pending.
    PyErr_Clear();
    return {};
  }
  return std::string(s, size_t(n));
}

PyObject* ReadMethodOrFail(PyObject* self, PyObject* name) {
  const std::string n = AttributeName(name);
  if (n == "__methods__") {
    PyTypeObject* type = Py_TYPE(self);
    PyRef list(PyList_New(0));
    if (!list) return nullptr;
    // tp_dict holds what this type itself defines, so inherited methods do not appear in the list.
    PyRef dict = PyRef::Borrow(type->tp_dict);
    PyObject* key = nullptr;
    PyObject* value = nullptr;
    Py_ssize_t pos = 0;
    std::vector<std::string> names;
    while (dict && PyDict_Next(dict.get(), &pos, &key, &value)) {
      // Slot wrappers such as __repr__ have another descriptor type and drop out here; the name
      // test below drops entries of the method table such as __dir__.
      if (!PyObject_TypeCheck(value, &PyMethodDescr_Type)) continue;
      const std::string k = AttributeName(key);
      if (k.empty() || k.rfind("__", 0) == 0) continue;
      names.push_back(k);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& k : names) {
      PyRef s(PyUnicode_FromString(k.c_str()));
      if (!s || PyList_Append(list.get(), s.get()) != 0) return nullptr;
    }
    return list.release();
  }
  PyObject* found = PyObject_GenericGetAttr(self, name);
  // Only AttributeError is reworded; other exceptions from the lookup pass through unchanged.
  if (found || !PyErr_ExceptionMatches(PyExc_AttributeError)) return found;
  PyErr_Clear();
  PyErr_SetString(PyExc_AttributeError, n.c_str());
  return nullptr;
}

PyObject* DirWithAttributes(PyObject* self, const char* const* names, int count) {
  PyRef list(ScriptDir(self, names, count));
  if (!list) return nullptr;
  PyRef m(PyUnicode_FromString("__methods__"));
  if (!m || PyList_Append(list.get(), m.get()) != 0) return nullptr;
  return list.release();
}

std::string ReprEnding(const char* parentName, char quote) {
  if (!parentName) return ", orphan>";
  std::string text = ", parent: ";
  text += quote;
  text += parentName;
  text += quote;
  text += '>';
  return text;
}

void DetachCachedViews(PyObject** slots, int count) {
  for (int i = 0; i < count; i++) {
    PyObject* child = slots[i];
    if (!child) continue;
    if (IsVArray(child)) {
      VArrayUnbind(child);  // empties the slot
    } else if (IsArrayView(child)) {
      ViewDetach(child);
    } else if (IsPoint(child)) {
      // A view stays a view, of nothing: it refuses from now on.
      auto* w = reinterpret_cast<KV_WRAPPER*>(child);
      w->cacheSlot = nullptr;
      Py_CLEAR(w->holder);
    } else {
      WrapperDetachSlots(&slots[i], 1);
    }
    // Cleared whichever branch ran, so the slot does not keep a pointer to a child that may die
    // later.
    slots[i] = nullptr;
  }
}

std::string FormatG(double value) {
  // %g gives six significant digits, at most 13 characters as in -1.23457e-308, so 64 bytes are
  // enough.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return buffer;
}

void DeallocFontPartWrapper(PyObject* self) {
  // Read first, because self is already freed when the type's reference is dropped. An instance of
  // a heap type holds one reference on its type.
  PyTypeObject* type = Py_TYPE(self);
  WrapperUnlink(reinterpret_cast<KV_WRAPPER*>(self));
  PyObject_Free(self);
  Py_DECREF(type);
}

PyObject* MissingUnary(PyObject*) { return RaiseMissingMethod(); }
int ReadOnlyAttributes(PyObject* self, PyObject* name, PyObject* value) {
  std::string type = Py_TYPE(self)->tp_name;
  const size_t dot = type.rfind('.');
  if (dot != std::string::npos) type.erase(0, dot + 1);  // the name scripts know it by
  const std::string text = "'" + type + "' object has only read-only attributes (" + (value ? "assign to ." : "del .") +
                           AttributeName(name) + ")";
  PyErr_SetString(PyExc_TypeError, text.c_str());
  return -1;
}

PyObject* MissingConcat(PyObject*, PyObject*) { return RaiseMissingMethod(); }
PyObject* MissingRepeat(PyObject*, Py_ssize_t) { return RaiseMissingMethod(); }
PyObject* MissingTernary(PyObject*, PyObject*, PyObject*) { return RaiseMissingMethod(); }
// A truth slot returns int, so its failure value is -1 where the object slots return null.
int MissingBool(PyObject*) {
  RaiseMissingMethod();
  return -1;
}

float ToSingle(double d) {
  if (std::isnan(d)) return float(d);
  // Casting a double beyond the float range is undefined in C++, so a value such as 1e39 becomes
  // infinity before it can reach the cast.
  if (d > double(FLT_MAX)) return INFINITY;
  if (d < -double(FLT_MAX)) return -INFINITY;
  return float(d);
}
