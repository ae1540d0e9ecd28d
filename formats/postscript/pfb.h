// The segment headers of a PFB file: a marker byte and a type byte; a text
// or binary segment then gives its length in four bytes, least significant
// first, and its bytes; the end segment has nothing more.
#pragma once

#include "model/base.h"

enum : uint8 {
  kPfbMarker = 0x80,
  kPfbText = 1,
  kPfbBinary = 2,
  kPfbEnd = 3,
};
