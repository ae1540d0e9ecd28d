// A test fixture with the interpreter running for the whole suite.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "scripting/host/pyruntime.h"
#include "scripting/host/scriptbase.h"

class InterpreterFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(StartInterpreter(1)); }
  static void TearDownTestSuite() { StopInterpreter(); }
  // The value of a Python expression evaluated in __main__.
  static PyRef Value(const char* expression) {
    PyObject* d = PyModule_GetDict(PyImport_AddModule("__main__"));
    PyRef v(PyRun_String(expression, Py_eval_input, d, d));
    EXPECT_TRUE(v) << expression;
    return v;
  }
  // Checks that an error of `type` is pending, clears it and gives its text.
  static std::string TakeError(PyObject* type) {
    EXPECT_TRUE(PyErr_Occurred() && PyErr_ExceptionMatches(type));
    PyObject *t, *v, *tb;
    PyErr_Fetch(&t, &v, &tb);
    PyRef text(v ? PyObject_Str(v) : nullptr);
    Py_XDECREF(t);
    Py_XDECREF(v);
    Py_XDECREF(tb);
    return text ? ScriptStringToUtf8(text.get()) : std::string();
  }
};
