// The scripting type Rect: two corner Points, ll and ur, that it owns.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

struct KV_Rect {
  PyObject_HEAD
  PyObject* ll;
  PyObject* ur;
};

bool SetupRectType();
PyTypeObject* RectType();
bool IsRect(PyObject* object);
// A new Rect with two Points of its own at (0, 0).
PyObject* NewRect();
// A new Rect over two given corner Points (the Rect takes the references).
PyObject* NewRectOfCorners(PyObject* ll, PyObject* ur);
// rect + x and rect * x, for the Point's exchanged operands.
PyObject* RectAdd(PyObject* rect, PyObject* other);
PyObject* RectMultiply(PyObject* rect, PyObject* other);
