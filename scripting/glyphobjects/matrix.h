// The scripting type Matrix: six doubles a..f of the planar transform
// x' = a*x + b*y + e, y' = c*x + d*y + f; a free-standing value.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

// The number of values: a Matrix is made of this many numbers.
constexpr int kMatrixValues = 6;

struct KV_Matrix {
  PyObject_HEAD
  double m[kMatrixValues];  // a, b, c, d, e, f
};

bool SetupMatrixType();
PyTypeObject* MatrixType();
bool IsMatrix(PyObject* object);
// A new identity Matrix; null with the error set.
PyObject* NewMatrix();
inline const double* MatrixValues(PyObject* m) { return reinterpret_cast<KV_Matrix*>(m)->m; }
// The composition of first, then second.
void ComposeMatrices(const double first[6], const double second[6], double out[6]);
