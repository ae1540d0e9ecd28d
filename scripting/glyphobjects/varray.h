// The scripting type VArray: a fixed-length view of equally spaced values
// inside another object's record (per-master values, command parameters).
// The view finds its values through its owner on every access, so it never
// reads a record that is gone.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdint>

// The address of item 0 of the run `tag` of the owner's record now, or null
// once the record is gone.
using VARRAY_LOCATOR = void* (*)(PyObject* owner, intptr_t tag);
// Told after item `index` of the run `tag` was written through the view, for
// a record whose value is also kept elsewhere (the one a reader takes).
using VARRAY_CHANGED = void (*)(PyObject* owner, intptr_t tag, int32_t index);

struct KV_VArray {
  PyObject_HEAD
  VARRAY_LOCATOR items;  // null while unbound
  intptr_t tag;
  int32_t kind;
  int32_t count;
  int32_t stride;
  PyObject* owner;
  int32_t ownerKind;  // 1 to 5: the view holds a counted reference on the owner
  PyObject** ownerSlot;
  VARRAY_CHANGED changed;  // null: nothing to tell
};

// Item kinds.
enum : int32_t {
  VA_UINT8 = 1, VA_INT8 = 2, VA_UINT16 = 3, VA_INT16 = 4, VA_INT32 = 5, VA_INT32B = 6,
  VA_INT64 = 7, VA_INT64B = 8, VA_FLOAT = 10, VA_DOUBLE = 11, VA_SPOINT = 12, VA_DPOINT = 13,
};

bool SetupVArrayType();
PyTypeObject* VArrayType();
bool IsVArray(PyObject* object);
// A new unbound view; null with the error set.
PyObject* NewVArray();
// Binds the view: the owner kind, slot and owner (a reference taken for
// kinds 1 to 5; the view stored in the slot when one is given), the run's
// locator and tag, the count and kind; a stride of -1 takes the kind's own.
void VArrayBind(PyObject* view, PyObject** ownerSlot, PyObject* owner, int32_t ownerKind,
                VARRAY_LOCATOR items, intptr_t tag, int32_t count, int32_t kind, int32_t stride);
// The function told of every item written through a bound view (kept
// until the view is bound again).
void VArraySetChanged(PyObject* view, VARRAY_CHANGED changed);
// Ends the binding: the slot emptied, a taken reference dropped, owner,
// count and items cleared (kind and stride stay).
void VArrayUnbind(PyObject* view);
// The default stride of a kind, or 0 for a code that is no kind.
int32_t VArrayDefaultStride(int32_t kind);
