// The Glyph methods that reshape a whole outline through the geometry
// engines: Boolean union, difference and intersection, blending, parallel
// outlines, proportional interpolation and the envelope warp. Like the
// editing methods they tell the editor nothing.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

PyObject* GlyphBadd(PyObject* self, PyObject* args);
PyObject* GlyphBsubtract(PyObject* self, PyObject* args);
PyObject* GlyphBintersect(PyObject* self, PyObject* args);
PyObject* GlyphBlend(PyObject* self, PyObject* args);
PyObject* GlyphDistance(PyObject* self, PyObject* args);
PyObject* GlyphInterpolate(PyObject* self, PyObject* args);
PyObject* GlyphWarp(PyObject* self, PyObject* args);

// The outline effects and the walk of the outline through a script object.
PyObject* GlyphRotate3D(PyObject* self, PyObject* args);
PyObject* GlyphShadow(PyObject* self, PyObject* args);
PyObject* GlyphExtrude3D(PyObject* self, PyObject* args);
PyObject* GlyphCollege(PyObject* self, PyObject* args);
PyObject* GlyphGradient(PyObject* self, PyObject* args);
PyObject* GlyphIterate(PyObject* self, PyObject* args);
