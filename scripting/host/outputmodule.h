// The output and trace module `kvsysc`: the shipped script module kvsys
// routes standard output, error output and every traced line through it into
// the hooks scripting::Hooks().run (scripting/host/hooks.h), which whoever
// is about to run scripts sets.
#pragma once

#include <string>

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "scripting/host/hooks.h"

// Asks the trace hook about a line (-1: a call into the script that is no
// line of it, such as a handler or a paint method); 1 without a hook.
int AskTraceHook(int line);

// The module object (new reference), or null with the error set.
PyObject* BuildOutputModule();
// Imports the built-in `kvsysc` into the running interpreter; false when it
// could not be built (the error is printed).
bool InitOutputModule();
