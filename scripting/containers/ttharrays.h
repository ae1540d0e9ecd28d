// The list views of a TTH object: its outline and base outline
// ("VExTTHPointArray", items TTHPoint) and its program ("VExTTHCommandArray",
// items TTHCommand). Every read of the attributes makes a new view; each
// view holds the TTH object, whose interpreter owns the lists, so neither a
// view nor its items outlive them.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

bool SetupTTHPointArrayType();
bool SetupTTHCommandArrayType();

// A new view of the TTH object's outline (kTthOutline) or base outline
// (kTthBaseOutline); null with the error set.
PyObject* TthPointsView(PyObject* tth, int which);
// A new view of the TTH object's program.
PyObject* TthCommandsView(PyObject* tth);
