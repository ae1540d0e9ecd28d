// The scripting type TTInfo: a font's TrueType information (its TTINFO),
// either a font's own (attached: found through its Font on every access, so
// a font closed makes it refuse) or a record of the script's own (an orphan
// that owns its TTINFO). Every read of a Font's `ttinfo` makes a new one.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "scripting/host/wrapperbase.h"

class FONT;
class TTINFO;

struct KV_TTInfo {
  KV_WRAPPER base;  // holder: the Font of an attached TTInfo; owned: an orphan's TTINFO
};

bool SetupTTInfoType();
bool IsTTInfo(PyObject* object);
// The TTINFO a TTInfo presents now; null with the error set when its font
// is gone or the object is no TTInfo.
TTINFO* TTInfoOf(PyObject* ttinfo);
// The same without an error.
TTINFO* TTInfoOfQuiet(PyObject* ttinfo);
// A new attached TTInfo over the font's own TTINFO; null with the error set.
PyObject* NewFontTTInfo(PyObject* font);

// The font information a generation writes the 'OS/2' weight class, the
// 'head' mac style, the 'OS/2' selection flags and PANOSE digits from
// follows those of its TTINFO that changed from before to after.
void CarryTTInfoIntoFont(FONT* font, const TTINFO& before, const TTINFO& after);
