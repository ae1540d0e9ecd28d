// The scripting type WeightVector: the weights of the masters in an
// instance, either a font's own (attached: found through its Font on every
// access) or a vector of the script's own.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "scripting/host/wrapperbase.h"

class WEIGHTVECTOR;

struct KV_WeightVector {
  KV_WRAPPER base;  // holder: the Font of an attached vector; owned: an orphan's WEIGHTVECTOR
};

bool SetupWeightVectorType();
bool IsWeightVector(PyObject* object);
// The vector a wrapper presents; null with RuntimeError set when its font
// is gone.
WEIGHTVECTOR* WeightVectorOf(PyObject* vector);
// A new attached WeightVector over the font's own weights.
PyObject* NewFontWeightVector(PyObject* font);
