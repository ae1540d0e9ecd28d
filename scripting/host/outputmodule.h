// The output and trace module `kvsysc`: the shipped script module kvsys
// routes standard output, error output and every traced line through it into
// three process-wide hooks, which whoever is about to run scripts installs.
#pragma once

#include <functional>
#include <string>

#define PY_SSIZE_T_CLEAN
#include <Python.h>

// Texts reach the hooks as UTF-8.
using SCRIPT_TEXT_HOOK = std::function<void(const char* text)>;
// Given a line number (or -1): non-zero goes on, 0 stops the script.
using SCRIPT_TRACE_HOOK = std::function<int(int line)>;

// A hook stays until the next installer replaces it (an empty function
// removes it: output then goes to the process's standard output and
// tracing never stops a script).
void SetOutputHook(SCRIPT_TEXT_HOOK hook);
void SetErrorHook(SCRIPT_TEXT_HOOK hook);
void SetTraceHook(SCRIPT_TRACE_HOOK hook);
// Asks the trace hook about a line (-1: a call into the script that is no
// line of it, such as a handler or a paint method); 1 without a hook.
int AskTraceHook(int line);

// The three hooks as installed now: a caller that runs scripts in the
// middle of another run (a tool's paint while a program's trace lets
// window messages through) puts the run's own hooks back afterwards.
struct SCRIPT_HOOK_SET {
  SCRIPT_TEXT_HOOK output;
  SCRIPT_TEXT_HOOK error;
  SCRIPT_TRACE_HOOK trace;
};
SCRIPT_HOOK_SET CurrentScriptHooks();
void RestoreScriptHooks(const SCRIPT_HOOK_SET& hooks);

// The module object (new reference), or null with the error set.
PyObject* BuildOutputModule();
// Imports the built-in `kvsysc` into the running interpreter; false when it
// could not be built (the error is printed).
bool InitOutputModule();
