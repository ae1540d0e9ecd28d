// Value lists: VExIntArray (a list of integers, such as the stem lists of
// the visual hinting) and VExTTStemArray (a font's TrueType stems, crossing
// as TTStem copies). Every read gives a new independent value and every
// write copies one in: nothing handed to a script stays linked to the list.
//
// A view over an object's list holds a counted reference on that object
// and reaches the list through it on every operation (an object whose
// record is gone raises its error); a free-standing list made by the module
// function belongs to its view and goes with it.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdint>
#include <vector>

#include "model/exarray.h"

struct TTINFO_STEMRECORD;

// The owner's list now, or null with the error set when it is gone.
using INT_LIST_LOCATOR = std::vector<int>* (*)(PyObject* owner, intptr_t tag);
using STEM_LIST_LOCATOR = EXARRAY<TTINFO_STEMRECORD>* (*)(PyObject* owner, intptr_t tag);

struct KV_VEXARRAY {
  PyObject_HEAD
  PyObject* owner;  // counted, or null for a free-standing list
  void* locate;     // the kind's locator, or null for a free-standing list
  intptr_t tag;
  void* own;        // a free-standing list, owned
};

// Type setup (with the module function of the type's name, which makes a
// free-standing list), once per start of the interpreter.
bool SetupVExIntArrayType();
bool SetupVExTTStemArrayType();

// New views over an owner's list (new references, or null with the error).
PyObject* NewVExIntArray(PyObject* owner, INT_LIST_LOCATOR locate, intptr_t tag);
PyObject* NewVExTTStemArray(PyObject* owner, STEM_LIST_LOCATOR locate, intptr_t tag);
