// The methods of the scripting type Font besides has_key (font.cpp lists
// them in its method table).
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

PyObject* FontNew(PyObject* self, PyObject* args);
PyObject* FontOpen(PyObject* self, PyObject* args);
PyObject* FontSave(PyObject* self, PyObject* args);
PyObject* FontSaveAFM(PyObject* self, PyObject* args);
PyObject* FontOpenAFM(PyObject* self, PyObject* args);
PyObject* FontReencode(PyObject* self, PyObject* args);
PyObject* FontFindGlyph(PyObject* self, PyObject* args);
PyObject* FontDefineAxis(PyObject* self, PyObject* args);
PyObject* FontDeleteAxis(PyObject* self, PyObject* args);
PyObject* FontGenerateUnicode(PyObject* self, PyObject* args);
PyObject* FontGenerateNames(PyObject* self, PyObject* args);
PyObject* FontGenerateGlyph(PyObject* self, PyObject* args);
PyObject* FontGenerateInstance(PyObject* self, PyObject* args);
