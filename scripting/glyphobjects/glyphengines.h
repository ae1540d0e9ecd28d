// The Glyph methods that hand the glyph to the model's engines: its box and
// advances, removing and autohinting PostScript hints, overlap removal, EPS
// files and monochrome rendering into an Image. None of them announces the
// change to the editor: a script asks for a redraw itself.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

PyObject* GlyphGetBoundingRect(PyObject* self, PyObject* args);
PyObject* GlyphGetMetrics(PyObject* self, PyObject* args);
PyObject* GlyphSetMetrics(PyObject* self, PyObject* args);
PyObject* GlyphRemoveHints(PyObject* self, PyObject* args);
PyObject* GlyphAutohint(PyObject* self, PyObject* args);
PyObject* GlyphRemoveOverlap(PyObject* self, PyObject* args);
PyObject* GlyphLoadEPS(PyObject* self, PyObject* args);
PyObject* GlyphSaveEPS(PyObject* self, PyObject* args);
PyObject* GlyphRasterize(PyObject* self, PyObject* args);
