// The Glyph methods that read and change the outline in place: editing
// nodes, the glyph as a sequence of nodes with its two operators, the
// selection and the contour methods. None tells the editor of a change; a
// script refreshes a glyph the editor shows through the application object.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

class GLYPH;

// ---- Outline editing ----
PyObject* GlyphAssign(PyObject* self, PyObject* args);
PyObject* GlyphSetLayersNumber(PyObject* self, PyObject* args);
PyObject* GlyphClear(PyObject* self, PyObject* args);
PyObject* GlyphAdd(PyObject* self, PyObject* args);
PyObject* GlyphInsert(PyObject* self, PyObject* args);
PyObject* GlyphDelete(PyObject* self, PyObject* args);
PyObject* GlyphExpandLayer(PyObject* self, PyObject* args);
PyObject* GlyphShift(PyObject* self, PyObject* args);
PyObject* GlyphScale(PyObject* self, PyObject* args);
PyObject* GlyphTransform(PyObject* self, PyObject* args);
PyObject* GlyphLayer(PyObject* self, PyObject* args);
PyObject* GlyphSection(PyObject* self, PyObject* args);
PyObject* GlyphMoveNode(PyObject* self, PyObject* args);
PyObject* GlyphDeleteNode(PyObject* self, PyObject* args);

// ---- Sequence and number slots ----
Py_ssize_t GlyphLength(PyObject* self);
PyObject* GlyphItem(PyObject* self, Py_ssize_t i);
PyObject* GlyphSubscript(PyObject* self, PyObject* key);
int GlyphAssignSubscript(PyObject* self, PyObject* key, PyObject* value);
PyObject* GlyphPlus(PyObject* a, PyObject* b);
PyObject* GlyphTimes(PyObject* a, PyObject* b);
PyObject* GlyphRepeat(PyObject* self, Py_ssize_t n);
// The old coercion let every pair through whose first operand is a Glyph.
bool GlyphCoerced(PyObject* a, PyObject* b);

// ---- Selection ----
PyObject* GlyphSelection(PyObject* self, PyObject* args);
PyObject* GlyphSelectAll(PyObject* self, PyObject* args);
PyObject* GlyphUnselectAll(PyObject* self, PyObject* args);
PyObject* GlyphInvertSelection(PyObject* self, PyObject* args);
PyObject* GlyphIsAnySelected(PyObject* self, PyObject* args);
PyObject* GlyphSelectedCount(PyObject* self, PyObject* args);
PyObject* GlyphSelectRect(PyObject* self, PyObject* args);
PyObject* GlyphUnselectRect(PyObject* self, PyObject* args);
PyObject* GlyphDeleteSelected(PyObject* self, PyObject* args);

// ---- Contours ----
PyObject* GlyphGetContoursNumber(PyObject* self, PyObject* args);
PyObject* GlyphGetContourBegin(PyObject* self, PyObject* args);
PyObject* GlyphGetContourLength(PyObject* self, PyObject* args);
PyObject* GlyphFindContour(PyObject* self, PyObject* args);
PyObject* GlyphSelectContour(PyObject* self, PyObject* args);
PyObject* GlyphDeleteContour(PyObject* self, PyObject* args);
PyObject* GlyphReverseContour(PyObject* self, PyObject* args);
PyObject* GlyphReorderContour(PyObject* self, PyObject* args);
PyObject* GlyphSetStartNode(PyObject* self, PyObject* args);
PyObject* GlyphIsContourClockwise(PyObject* self, PyObject* args);
PyObject* GlyphJoinAll(PyObject* self, PyObject* args);
PyObject* GlyphMakeExtremeNodes(PyObject* self, PyObject* args);
PyObject* GlyphDecompose(PyObject* self, PyObject* args);
PyObject* GlyphFindAnchor(PyObject* self, PyObject* args);
PyObject* GlyphPresent(PyObject* self, PyObject* args);

// Removes nodes at..at+n-1 (clipped to the outline) with the glyph's own
// bookkeeping: hint links, replacement records and the hinting program
// follow or lose the nodes, the TrueType record goes. A contour that loses
// its move node but goes on after the range starts at its next node, so
// contours never merge.
void RemoveGlyphNodes(GLYPH* glyph, int at, int n);
