// The list views of a font: its glyphs ("VExGlyphArray"), feature
// definitions ("VExOTFeatures"), name records ("VExFontNames") and custom
// TrueType tables ("VExTTTables"); each Font wrapper keeps its live view of
// each list in its list slots.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

bool SetupGlyphArrayType();
bool SetupFeatureArrayType();
bool SetupFontNameArrayType();
bool SetupTableArrayType();

// The Font attributes "glyphs", "features" (which first gives the font
// empty OpenType data when it has none), "fontnames" and "truetypetables":
// the view the wrapper holds, or a new one. Null with the error set.
PyObject* FontGlyphsView(PyObject* font);
PyObject* FontFeaturesView(PyObject* font);
PyObject* FontNamesView(PyObject* font);
PyObject* FontTablesView(PyObject* font);
