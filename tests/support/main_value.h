// What a script left in the interpreter's __main__, for tests that run
// scripts in the editor.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <string>

#include "scripting/host/pyruntime.h"
#include "scripting/host/scriptbase.h"

// The value of the name as str(), "<unset>" when the script set none.
inline std::string MainValue(const char* name) {
  PyObject* main = PyImport_AddModule("__main__");
  PyObject* v = PyDict_GetItemString(PyModule_GetDict(main), name);  // borrowed
  if (!v) return "<unset>";
  PyRef s(PyObject_Str(v));
  return s ? ScriptStringToUtf8(s.get()) : "<error>";
}
