// How the scripting types read numbers and points out of their arguments,
// one way in every method: which values are numbers, the single precision a
// number is taken at, and how a point's stored coordinates become integers.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdint>

#include "scripting/values/pointkinds.h"

// An int (a bool too) or a float, of exactly those types.
bool IsScriptNumber(PyObject* value);
// The number at single precision: an int taken as a 32-bit integer, a float
// rounded to single precision; 0 for anything that is no number. An int
// beyond 32 bits sets OverflowError (the caller checks PyErr_Occurred) and
// gives 0.
float ScriptNumberValue(PyObject* value);
// The same for a number; anything else raises RuntimeError with exactly the
// message. False with the error set.
bool RequireScriptNumber(PyObject* value, const char* message, float* out);
// A float made an integer: truncated toward zero, held to the 32-bit range.
int32_t TruncateToInt(double value);

// A point's coordinates by its storage kind (POINT_*), a double truncated
// toward zero; any other kind has no storage and reads 0.
int32_t PointIntX(int kind, const void* storage);
int32_t PointIntY(int kind, const void* storage);
