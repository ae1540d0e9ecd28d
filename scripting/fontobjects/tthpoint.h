// The scripting types TTHPoint (one point of a TTH object's outline, or a
// point of its own) and TTHProblem (a finding of a program check or sort).
//
// An attached TTHPoint reaches its point through its view and index on
// every access: a preparation that refills the outline leaves it reading
// the new point at its index, or raising IndexError past the end.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "scripting/containers/arrayview.h"

struct TTH_POINT;

using KV_TTHPoint = KV_LISTITEM;

bool SetupTTHPointType();
bool SetupTTHProblemType();
bool IsTTHPoint(PyObject* object);
PyTypeObject* TTHPointType();

// The point a wrapper presents now; null with IndexError set when an
// attached point's index is past its list's end.
TTH_POINT* TthPointOf(PyObject* point);
// A new TTHProblem of the values.
PyObject* NewTthProblem(int id, int command, int direction);
