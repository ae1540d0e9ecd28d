// The scripting type Link (wrapper KV_Link): one hint link of a glyph, a
// stem given by two outline nodes, bound to an element of the glyph's
// horizontal or vertical link list or an orphan owning its record; and the
// view of those lists ("VExLinkArray").
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "scripting/containers/arrayview.h"

// The item fields: extra is the direction (0 horizontal, 1 vertical).
using KV_Link = KV_LISTITEM;

bool SetupLinkType();
bool SetupLinkArrayType();
bool IsLink(PyObject* object);

// The Glyph attributes "hlinks" (direction 0) and "vlinks" (1): the view the
// wrapper holds, or a new one. Reading changes nothing of the glyph: its
// hints container and link list are made by the first link put in.
PyObject* GlyphLinksView(PyObject* glyph, int direction);

// The Hint method ToLink: a bound hint whose edges lie on nodes becomes a
// link of its glyph and leaves its list through its view; 1 when it did,
// else 0.
PyObject* HintToLink(PyObject* hint, PyObject* args);
