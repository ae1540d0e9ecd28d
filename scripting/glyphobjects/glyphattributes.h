// The attributes of the scripting type Glyph: the read and write callbacks
// and the names dir() lists.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

PyObject* GlyphGetAttr(PyObject* self, PyObject* name);
int GlyphSetAttr(PyObject* self, PyObject* name, PyObject* value);
PyObject* GlyphDir(PyObject* self, PyObject*);
