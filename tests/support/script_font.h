// Scripts run in the editor against an open font: the interpreter started
// with the main frame's script hooks, and `f` in __main__ an attached Font.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdint>

#include "scripting/fontobjects/font.h"
#include "scripting/host/pyruntime.h"
#include "scripting/host/scriptbase.h"
#include "scriptwindow/framehooks.h"

// False when the interpreter does not start or the font cannot be bound.
inline bool StartScriptsWithFont(int32_t fontIndex) {
  if (!InterpreterRunning() && !StartInterpreter(1)) return false;
  InstallFrameScriptHooks();
  PyObject* main = PyImport_AddModule("__main__");  // borrowed
  PyRef f(NewAttachedFont(fontIndex));
  return main && f && PyObject_SetAttrString(main, "f", f.get()) == 0;
}
