// The plug-in's bitmaps, compiled in: bitmap 129, the control point handles.
// It is 14 x 21 pixels, a grid of 7 x 7 cells: column 0 a dot (every
// control point but the first), column 1 a cross (the first); row 0 the
// pictures on black, row 1 their masks (black where the picture is, white
// around it), row 2 a second picture set nothing draws.
#pragma once

#include "model/base.h"

enum : int { IDB_PRIM_HANDLES = 129 };

struct PRIM_BITMAP {
  const uint32* pixels = nullptr;  // top-down rows of B, G, R, X bytes
  int width = 0, height = 0;
};

// The bitmap of an id; no pixels for an id the plug-in does not have.
PRIM_BITMAP LoadPrimBitmap(int id);
