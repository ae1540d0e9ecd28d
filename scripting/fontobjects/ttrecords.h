// The scripting types of single TrueType records: TTGasp (a 'gasp' range of
// a font), TTVdmx (a 'VDMX' record of a font) and TTPoint (a stored
// TrueType point of a glyph), each bound to its element of the model's list
// or an orphan owning a record of its own; and TTStem, a stem record held by
// value (a stem taken from a font's list is a copy until stored back).
//
// A bound record holds its parent (the TTInfo whose TTINFO holds the gasp
// and VDMX lists, or the Glyph whose TTGLYPHDATA holds the points) and its
// index, and reaches the element through them on every access: once the
// list has no element at that index any more, every access raises
// IndexError "List index is out of range" instead of reading storage that
// moved or was freed.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdint>

#include "model/ttinfo.h"
#include "scripting/host/wrapperbase.h"

struct TTPOINT;

// The layout of TTGasp, TTVdmx and TTPoint.
struct KV_TTRECORD {
  KV_WRAPPER base;   // holder: the parent of a bound record (counted); owned: an orphan's record
  PyObject* parent;  // the TTInfo or Glyph whose list holds the element (the holder), or null
  int32_t index;     // the element, -1 for an orphan
};
using KV_TTGasp = KV_TTRECORD;
using KV_TTVdmx = KV_TTRECORD;
using KV_TTPoint = KV_TTRECORD;

struct KV_TTStem {
  PyObject_HEAD
  TTINFO_STEMRECORD record;
};

bool SetupTTGaspType();
bool SetupTTVdmxType();
bool SetupTTPointType();
bool SetupTTStemType();

// Exactly that type.
bool IsTTGasp(PyObject* object);
bool IsTTVdmx(PyObject* object);
bool IsTTPoint(PyObject* object);
bool IsTTStem(PyObject* object);

// A new record bound to element `index` of its parent's list: the gasp or
// VDMX list of the TTInfo's TTINFO, the stored points of the Glyph's
// TrueType data. The record holds the parent. Null with the error set.
PyObject* NewBoundTTGasp(PyObject* ttinfo, Py_ssize_t index);
PyObject* NewBoundTTVdmx(PyObject* ttinfo, Py_ssize_t index);
PyObject* NewBoundTTPoint(PyObject* glyph, Py_ssize_t index);

// The record a TTGasp, TTVdmx or TTPoint presents now: an orphan's own, or
// the element its parent's list holds at its index. Null with the error set
// (IndexError "List index is out of range" once the element is gone, the
// parent's error when its font or glyph is gone, TypeError for an object
// of another type).
TTINFO_GASPRECORD* TTGaspRecord(PyObject* gasp);
TTINFO_VDMXRECORD* TTVdmxRecord(PyObject* vdmx);
TTPOINT* TTPointRecord(PyObject* point);

// A new TTStem holding a copy of the record; null with the error set.
PyObject* NewTTStem(const TTINFO_STEMRECORD& record);
// The record a TTStem holds (null, no error set, for another object).
TTINFO_STEMRECORD* TTStemRecord(PyObject* stem);
