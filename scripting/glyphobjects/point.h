// The scripting type Point: a coordinate pair, either a Point of its own
// (it owns the pair) or a view of a pair inside another object's record,
// which it finds through that object on every access.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdint>

#include "scripting/values/pointkinds.h"
#include "scripting/host/wrapperbase.h"

// Where a view's pair lies now: the owner and the pair's position there
// give its address, or null once the owner's record is gone.
using POINT_LOCATOR = void* (*)(PyObject* owner, Py_ssize_t position);

struct KV_Point {
  KV_WRAPPER base;  // holder: the owner of a view (counted); cacheSlot
  int32_t kind;
  POINT_LOCATOR locate;  // a view's way to its pair
  Py_ssize_t position;
  alignas(double) unsigned char own[16];  // an orphan's pair
};

bool SetupPointType();
PyTypeObject* PointType();
bool IsPoint(PyObject* object);

// A new Point of its own of kind POINT_DOUBLE at (x, y); null with the
// error set.
PyObject* NewPoint(double x, double y);
// A new Point of its own of another kind, its pair set by the kind's
// integer rule.
PyObject* NewPointOfKind(int32_t kind, int32_t x, int32_t y);
// A new view of a pair inside the owner's record: it holds the owner, and
// remembers the slot (may be null) without writing it.
PyObject* NewPointView(int32_t kind, PyObject* owner, POINT_LOCATOR locate, Py_ssize_t position,
                       PyObject** slot);

// The accessors other types use; false with RuntimeError set when a view's
// record is gone.
bool PointGet(PyObject* point, double* x, double* y);
bool PointGetInt(PyObject* point, int32_t* x, int32_t* y);
bool PointSetX(PyObject* point, double v);
bool PointSetY(PyObject* point, double v);
bool PointSetIntX(PyObject* point, int32_t v);
bool PointSetIntY(PyObject* point, int32_t v);
int32_t PointKind(PyObject* point);
// Applies a Matrix to the Point's unrounded coordinates.
bool PointTransform(PyObject* point, const double m[6]);

// The pair a Point presents now (its own, or the view's), or null with
// RuntimeError set when the view's record is gone.
void* PointPair(KV_Point* self);

// Reading and writing a pair of any kind by the conversion rules.
double PairGet(int32_t kind, const void* pair, int which);
int32_t PairGetInt(int32_t kind, const void* pair, int which);
void PairSet(int32_t kind, void* pair, int which, double v);
void PairSetInt(int32_t kind, void* pair, int which, int32_t v);
