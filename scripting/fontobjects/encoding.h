// The scripting types Encoding and EncodingRecord: a font's current
// encoding (attached: found through its Font on every access) or one of the
// script's own, and one slot of it (attached: found through its Encoding and
// its index on every access) or a name and value of the script's own.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdint>

#include "scripting/host/wrapperbase.h"

class ENCODING;

struct KV_Encoding {
  KV_WRAPPER base;  // holder: the Font of an attached encoding; owned: an orphan's ENCODING
};

struct KV_EncodingRecord {
  PyObject_HEAD
  PyObject* parent;  // the Encoding (counted), or null for an orphan
  int32_t index;     // the slot, -1 for an orphan
  char* name;        // an orphan's own name (new[]), or null
  uint16_t unicode;  // an orphan's own value
};

bool SetupEncodingRecordType();
bool SetupEncodingType();
bool IsEncoding(PyObject* object);
// The encoding a wrapper presents; null with RuntimeError set when its font
// is gone or has no encoding.
ENCODING* EncodingOf(PyObject* encoding);
// A new attached Encoding over the font's current encoding.
PyObject* NewFontEncoding(PyObject* font);
