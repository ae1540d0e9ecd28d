// The scripting types KerningArray and KerningPair: a glyph's kerning pairs
// (the glyph is the left side; each pair keeps the right glyph's index and
// one value per master), and one pair of them, found through its Glyph and
// its position on every access, or a key and values of the script's own.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdint>

struct KV_KerningArray {
  PyObject_HEAD
  PyObject* parent;  // the Glyph (counted)
};

struct KV_KerningPair {
  PyObject_HEAD
  PyObject* parent;     // the Glyph (counted), or null for an orphan
  int32_t index;        // the pair's position, -1 for an orphan
  int32_t key;          // an orphan's own key
  int16_t values[16];   // an orphan's own values, one per master position
  PyObject* valuesSlot; // the cached `values` view
};

bool SetupKerningPairType();
bool SetupKerningArrayType();
// A new KerningArray over the glyph's pairs.
PyObject* NewKerningArray(PyObject* glyph);
// The Glyph attribute `kerning` written: the pairs of a KerningArray or a
// sequence of KerningPairs replace the glyph's, all read before any change.
int AssignGlyphKerning(PyObject* glyph, PyObject* value);
