// The scripting types Hint and Guide (wrappers KV_Hint and KV_Guide): one
// PostScript stem hint or one guideline, a position and a width for every
// master; and their list views "VExHintArray" and "VExGuideArray".
//
// A Hint or Guide is bound to an element of a view (it reaches its values
// through the view and its index on every access, so that it follows the
// glyph's current list, whatever moved or freed it), or an orphan owning 16
// values. A view is either a glyph's (its parent is the Glyph wrapper; for
// the font's guides, the Font's work glyph) or a list of single values that
// some other object keeps (the alignment zones of a TTH object): the items
// of such a view have one master and no parent glyph.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdint>
#include <vector>

#include "model/glyphhints.h"
#include "scripting/containers/arrayview.h"

struct KV_Hint {
  KV_LISTITEM item;    // holder: the view while bound; owned: an orphan's HINT_VALUES
  PyObject* lists[2];  // the positions and widths VArrays while they live (not counted)
};
using KV_Guide = KV_Hint;

// An orphan's values: one per master position.
struct HINT_VALUES {
  SHINT values[kMaxHintMasters];
  HINT_VALUES() {
    for (SHINT& v : values) v = kDefaultHint;
  }
};

bool SetupHintType();
bool SetupGuideType();
bool SetupHintArrayType();
bool SetupGuideArrayType();
bool IsHint(PyObject* object);
bool IsGuide(PyObject* object);

// Where a Hint or Guide finds its values now: the first master's value and
// the number of masters there (16 for an orphan, 1 for a zone item, else
// the glyph list's). False with RuntimeError set once the element is gone.
bool HintValues(PyObject* item, SHINT** values, int* masters);
// Direction of an item: 0 horizontal, 1 vertical (0 for an orphan and a
// zone item).
int HintDirection(PyObject* item);
// The Glyph wrapper of an item bound to a glyph's list (borrowed), else
// null; its index there in *index.
PyObject* HintGlyph(PyObject* item, Py_ssize_t* index);
// The view an item is bound to, or null for an orphan.
KV_VIEW* HintView(PyObject* item);
// A new orphan Hint with the given masters' values (master i of the 16
// from values[i mod masters]).
PyObject* NewOrphanHint(const SHINT* values, int masters);

// The Glyph attributes "hhints", "vhints", "hguides" and "vguides":
// the view the wrapper keeps, or a new one (direction 0 or 1).
PyObject* GlyphHintsView(PyObject* glyph, int direction);
PyObject* GlyphGuidesView(PyObject* glyph, int direction);

// A parentless list of single-value hints (alignment zones): reach gives
// the owner's list now, or null with the error set once it is gone. The
// view holds the owner; `which` tells the owner's lists apart. The
// locator must outlive the view (a static object).
struct HINT_ZONE_LIST {
  std::vector<SHINT>* (*reach)(PyObject* owner, int32_t which);
};
// A new VExHintArray over such a list (made anew at each call).
PyObject* NewZoneHintView(PyObject* owner, const HINT_ZONE_LIST* zones, int32_t which);
