// The scripting type NameRecord (wrapper KV_FontName): one record of a
// font's naming table, bound to the font's list or an orphan owning one.
// Its text reads and writes in the record's escaped 8-bit form.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "scripting/containers/arrayview.h"

using KV_FontName = KV_LISTITEM;

bool SetupNameRecordType();
bool IsNameRecord(PyObject* object);
