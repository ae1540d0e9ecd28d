// The scripting type Image: a one-bit bitmap of its own (an IMAGE, the
// record of a glyph's background picture), never bound to a glyph: the
// Glyph attribute "image" hands out copies and takes copies.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

class IMAGE;

struct KV_Image {
  PyObject_HEAD
  IMAGE* image;  // owned
};

bool SetupImageType();
PyTypeObject* ImageType();
bool IsImage(PyObject* object);
// The Image's bitmap (never null for an Image).
IMAGE* ImageOf(PyObject* image);
// A new Image holding a copy of the bitmap (an empty one for null); null
// with MemoryError set when the copy cannot be had.
PyObject* NewImageCopy(const IMAGE* source);
