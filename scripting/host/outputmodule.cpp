/*
 * Gives scripts three built-in functions that pass output text, error text and line numbers to the
 * host's current hooks. The hooks are looked up at every call, so a change takes effect with the
 * next message or traced line. BuildOutputModule creates the module when the interpreter first
 * imports it, which InitOutputModule brings about.
 */
#include "scripting/host/outputmodule.h"

#include <cstdio>

#include "scripting/host/scriptbase.h"

namespace {

void Emit(const SCRIPT_TEXT_HOOK& hook, const std::string& text) {
  if (hook) {
    hook(text.c_str());
  } else {
    // Without a hook both output and error text go to standard output, each message ended by a
    // line feed and flushed at once.
    std::fputs(text.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
}

PyObject* StdOutMessage(PyObject*, PyObject* args) {
  PyObject* object = nullptr;
  if (!PyArg_ParseTuple(args, "O:KV_StdOutMessage", &object)) return nullptr;
  // Anything but a str is dropped.
  if (IsScriptString(object)) Emit(scripting::Hooks().run.output, ScriptStringToUtf8(object));
  Py_RETURN_NONE;
}

PyObject* StdErrMessage(PyObject*, PyObject* args) {
  const char* text = nullptr;
  if (!PyArg_ParseTuple(args, "s:KV_StdErrMessage", &text)) return nullptr;
  Emit(scripting::Hooks().run.error, text);
  Py_RETURN_NONE;
}

PyObject* DebugTrace(PyObject*, PyObject* args) {
  int line = 0;
  if (!PyArg_ParseTuple(args, "i:KV_DebugTrace", &line)) return nullptr;
  // The hook's answer goes back to the script unchanged as an int.
  return PyLong_FromLong(AskTraceHook(line));
}

PyMethodDef kFunctions[] = {
    {"KV_StdOutMessage", StdOutMessage, METH_VARARGS, nullptr},
    {"KV_StdErrMessage", StdErrMessage, METH_VARARGS, nullptr},
    {"KV_DebugTrace", DebugTrace, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef kDef = {PyModuleDef_HEAD_INIT, "kvsysc", nullptr, -1, kFunctions,
                    nullptr, nullptr, nullptr, nullptr};

}  // namespace

int AskTraceHook(int line) {
  // Copied: a hook may install another one while it runs.
  SCRIPT_TRACE_HOOK hook = scripting::Hooks().run.trace;
  return hook ? hook(line) : 1;
}

PyObject* BuildOutputModule() { return PyModule_Create(&kDef); }

bool InitOutputModule() {
  PyRef module(PyImport_ImportModule("kvsysc"));
  if (!module) {
    PyErr_Print();
    return false;
  }
  return true;
}
