// The scripting type Uni: one Unicode value (16 bits) held in the object.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdint>

struct KV_Uni {
  PyObject_HEAD
  uint16_t value;
};

bool SetupUniType();
PyTypeObject* UniType();
bool IsUni(PyObject* object);
inline uint16_t UniValue(PyObject* u) { return reinterpret_cast<KV_Uni*>(u)->value; }
PyObject* NewUni(uint16_t value);
