// The scripting type Anchor (wrapper KV_Anchor): one named attachment
// point of a glyph, bound to an element of the glyph's anchors view or an
// orphan owning its record; and the view itself ("VExAnchorArray").
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "scripting/containers/arrayview.h"

using KV_Anchor = KV_LISTITEM;

bool SetupAnchorType();
bool SetupAnchorArrayType();
bool IsAnchor(PyObject* object);

// The Glyph attribute "anchors": the view the wrapper holds, or a new one.
PyObject* GlyphAnchorsView(PyObject* glyph);
// The bound Anchor of the glyph's anchor i, as its anchors view hands it
// out (the same object while a script holds it). Null with the error set.
PyObject* GlyphAnchorItem(PyObject* glyph, Py_ssize_t index);
// An attached anchor renumbered to another element of its view; an orphan
// keeps its record and the answer is false.
bool AnchorRebind(PyObject* anchor, Py_ssize_t index);
