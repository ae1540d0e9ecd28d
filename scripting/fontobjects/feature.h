// The scripting types Feature (one OpenType feature definition of a font,
// wrapper KV_TagObject) and TrueTypeTable (one custom TrueType table kept
// with a font, wrapper KV_TTTable): bound elements of the font's lists,
// orphans owning a record, or the shared form presenting another object's
// record.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "scripting/containers/arrayview.h"

using KV_TagObject = KV_LISTITEM;
using KV_TTTable = KV_LISTITEM;

bool SetupFeatureType();
bool SetupTableType();
bool IsFeature(PyObject* object);
bool IsTable(PyObject* object);
