// The variation axes of an OpenType font ('fvar') as the axes of the font's
// multiple-master design space, read before its CFF outlines (CFF_IMPORT,
// cffimport.h, holds the entry points; this file the table layout).
#pragma once

#include "model/base.h"

// 'fvar' layout: the header fields used and the size of an axis record.
struct FVAR_HEADER {
  uint16 dataOffset = 0;     // offset of the first axis record
  uint16 axisCount = 0;
  uint16 instanceCount = 0;
  uint16 instanceSize = 0;   // bytes between instance records
  static constexpr int32 kSize = 16;
  static constexpr int32 kAxisRecordSize = 20;
};

// The integer part of a 16.16 value: its high 16 bits, signed (the value
// rounded down).
inline int32 FixedIntegerPart(uint32 fixed) { return int16(uint16(fixed >> 16)); }
