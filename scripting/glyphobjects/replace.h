// The scripting type Replace (wrapper KV_Replace): one record of a glyph's
// hint-replacement table (a horizontal or vertical hint, or the node from
// which a new set of hints is in force), bound to an element of the table
// or an orphan owning its record; and the table's view ("VExReplaceArray").
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "scripting/containers/arrayview.h"

using KV_Replace = KV_LISTITEM;

bool SetupReplaceType();
bool SetupReplaceArrayType();
bool IsReplace(PyObject* object);

// The Glyph attribute "replace_table": the view the wrapper holds, or a new
// one; the hints container is made by the first record put in.
PyObject* GlyphReplaceView(PyObject* glyph);
