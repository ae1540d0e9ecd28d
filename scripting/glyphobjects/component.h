// The scripting type Component (wrapper KV_Component): one component of a
// glyph (another glyph of the font placed by a shift and a scale per
// master), bound to an element of the glyph's component list or an orphan
// owning its record; and the list's view ("VExSeacArray").
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "scripting/containers/arrayview.h"

struct KV_Component {
  KV_LISTITEM item;
  // The VArrays "deltas" and "scales" handed out, while they live (not
  // counted: each holds the Component).
  PyObject* deltas;
  PyObject* scales;
};

bool SetupComponentType();
bool SetupComponentArrayType();
bool IsComponent(PyObject* object);

// The Glyph attribute "components": the view the wrapper holds, or a new
// one; the component list is made by the first component put in.
PyObject* GlyphComponentsView(PyObject* glyph);
