// Count-prefixed list views: the TrueType lists of a glyph and of a font
// whose length the native file and the TrueType tables store as a count of
// 8, 16 or 32 bits (a glyph's contour end points, instructions and device
// widths; a font's 'prep', 'fpgm', 'cvt ' and 'hdmx' bytes).
//
// A view is made anew on every read of its parent's attribute and holds a
// counted reference on the parent (a Glyph or TTInfo wrapper). It keeps no
// pointer into the model: it reaches the list through the parent on every
// operation, so a glyph deleted or a font closed makes it raise the
// parent's error. Every change goes into the model at once; no operation
// lets the list grow past what its count type holds.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdint>
#include <vector>

struct TTPOINT;
struct TTINFO_GASPRECORD;
struct TTINFO_VDMXRECORD;

// The model list of the parent's record now, or null with the error set
// when the record is gone. tag tells the parent's lists apart.
template <class T>
using COUNTED_LIST_LOCATOR = std::vector<T>* (*)(PyObject* parent, intptr_t tag);
// Called after every change through a view, for a record that keeps the
// list's count in a field of its own (the glyph's contour count).
using COUNTED_LIST_CHANGED = void (*)(PyObject* parent, intptr_t tag);

struct KV_VSARRAY {
  PyObject_HEAD
  PyObject* parent;  // counted
  void* locate;      // a COUNTED_LIST_LOCATOR of the type's element
  intptr_t tag;
  COUNTED_LIST_CHANGED changed;  // or null
};

// Type setup, once per start of the interpreter.
bool SetupVSBByteArrayType();
bool SetupVSSByteArrayType();
bool SetupVSICharArrayType();
bool SetupVSSWordArrayType();
bool SetupVSSTTPointArrayType();
bool SetupVSITTGaspArrayType();
bool SetupVSITTVdmxArrayType();

// New views (new references, or null with the error set):
// unsigned bytes with an 8-bit count (at most 255: device widths, 'hdmx'
// sizes),
PyObject* NewVSBByteArray(PyObject* parent, COUNTED_LIST_LOCATOR<uint8_t> locate, intptr_t tag);
// unsigned bytes with a 16-bit count (at most 32767: instructions),
PyObject* NewVSSByteArray(PyObject* parent, COUNTED_LIST_LOCATOR<uint8_t> locate, intptr_t tag);
// bytes read as signed, with a 32-bit count (the raw TrueType programs),
PyObject* NewVSICharArray(PyObject* parent, COUNTED_LIST_LOCATOR<uint8_t> locate, intptr_t tag);
// unsigned 16-bit values with a 16-bit count (contour end points).
PyObject* NewVSSWordArray(PyObject* parent, COUNTED_LIST_LOCATOR<uint16_t> locate, intptr_t tag,
                          COUNTED_LIST_CHANGED changed);

// Record lists: every read of an element gives a new TTPoint, TTGasp or
// TTVdmx bound to the element by its parent and index (so it raises
// IndexError once that element is gone); values are copied from wrappers
// of exactly that type (RuntimeError "Element being assigned has
// inappropriate type" for any other value). The points of a glyph (at most
// 32767), the gasp ranges and VDMX records of a TTInfo.
PyObject* NewVSSTTPointArray(PyObject* glyph, COUNTED_LIST_LOCATOR<TTPOINT> locate, intptr_t tag);
PyObject* NewVSITTGaspArray(PyObject* ttinfo, COUNTED_LIST_LOCATOR<TTINFO_GASPRECORD> locate, intptr_t tag);
PyObject* NewVSITTVdmxArray(PyObject* ttinfo, COUNTED_LIST_LOCATOR<TTINFO_VDMXRECORD> locate, intptr_t tag);

// Whole-list writes of the same lists (g.instructions = [...],
// ttinfo.prep = [...]): RuntimeError "Sequence expected to be assigned"
// for a value that is no sequence; every element must be an int (TypeError
// "CXX: type error.") and the list must fit its count (IndexError "List
// index is out of range"), all checked before the list is reached and
// replaced, so a refusal leaves it as it was. 0, or -1 with the error set.
int AssignVSBBytes(PyObject* value, PyObject* parent, COUNTED_LIST_LOCATOR<uint8_t> locate, intptr_t tag);
int AssignVSSBytes(PyObject* value, PyObject* parent, COUNTED_LIST_LOCATOR<uint8_t> locate, intptr_t tag);
int AssignVSIChars(PyObject* value, PyObject* parent, COUNTED_LIST_LOCATOR<uint8_t> locate, intptr_t tag);
int AssignVSSWords(PyObject* value, PyObject* parent, COUNTED_LIST_LOCATOR<uint16_t> locate, intptr_t tag);
// The same for a glyph's points: every element a TTPoint.
int AssignVSSTTPoints(PyObject* value, PyObject* parent, COUNTED_LIST_LOCATOR<TTPOINT> locate, intptr_t tag);
// And a TTInfo's gasp ranges and VDMX records: every element a TTGasp or a
// TTVdmx.
int AssignVSITTGasps(PyObject* value, PyObject* parent, COUNTED_LIST_LOCATOR<TTINFO_GASPRECORD> locate,
                     intptr_t tag);
int AssignVSITTVdmxs(PyObject* value, PyObject* parent, COUNTED_LIST_LOCATOR<TTINFO_VDMXRECORD> locate,
                     intptr_t tag);
