// The embedded interpreter: whether it can start, its start and stop, and
// running program texts in it. The interpreter library is linked; binding
// only checks that it can start here.
#pragma once

#include <cstdint>
#include <string>

typedef struct _object PyObject;

// 1 when the binding succeeded; set once by the main frame from BindPython.
extern int32_t PythonAvailable;
// 1 when an interpreter is there but cannot start (its standard library is
// not found).
extern int16_t OldPythonFound;

// The switch that makes the program run without scripting: the environment
// variable KORVANE_NO_PYTHON set to anything but "" or "0".
bool ScriptingSwitchedOff();
// 1 when the interpreter can start: not switched off, and a trial start
// (started and stopped again) finds the standard library. Sets
// OldPythonFound when it does not; an interpreter that failed to start
// cannot start again in this process, so the binding is asked once.
int BindPython();

// Starts the interpreter when bound is 1: the modules KV, kv_cmd and kvsysc
// registered as built-in modules, program name and argument vector
// "Korvane", the folder of kvsys.py in front of the interpreter's own module
// path, then the modules built, kvsys imported with its trace function
// installed and the macros' system folders ("macros/system/tool",
// "macros/system/modules") appended to the module path. True when the
// interpreter runs; with bound 0 nothing starts.
bool StartInterpreter(int bound);
// Finalises the interpreter and drops what the modules held; nothing when
// it does not run. Refused (false) while a program text runs: a stop asked
// for from inside a script (a window message handled while it runs) would
// pull the interpreter from under it.
bool StopInterpreter();
bool InterpreterRunning();
// How many times the interpreter started in this process: modules imported
// from C++ are imported again after a restart.
int InterpreterStartCount();

// The folder that holds kvsys.py (ending with '/'), empty when none does.
std::string ScriptSupportFolder();

// A program text as it is run: CR bytes removed, trailing bytes 0-32
// removed, one line feed appended.
std::string NormalizeProgramText(const std::string& text);
// Runs the normalised text in the namespace of __main__; an error's
// traceback goes to the error output (sys.stderr). A script that calls
// sys.exit ends itself, never the program. True when it ran to its end.
// Text that is not UTF-8 (and names no coding of its own) is taken as code
// page 1252, as older macros were written.
bool RunProgramText(const std::string& text, const char* fileName = "<string>");
// The pending error's traceback to the error output (a script the user
// stopped says so in one line); SystemExit is cleared, never ending the
// program.
void ReportScriptError();
// Flushes the interpreter's pending output line; a failure is cleared.
void FlushScriptOutput();
// After a call into a script: releases its result (may be null); when the
// call failed the error's traceback goes to the error output. Then the
// pending output is flushed.
void FinishScriptCall(PyObject* result);
// Whether a program text runs now (a window message handled inside it).
bool ProgramTextRunning();
// Binds the public names of a module in __main__, as "from <module>
// import *" does; false (the error reported) when it cannot be imported.
bool ImportNamesIntoMain(const char* moduleName);
// Whether a name can be imported as a module: a Python identifier.
bool IsModuleName(const std::string& name);
// Imports a module by its name (never through program text); an error's
// traceback goes to the error output. True when it imported.
bool ImportModuleByName(const std::string& name);
