// Small helpers of the TrueType builder: clamping comparisons of 16-bit and
// 8-bit values and the four-character tags of custom tables.
#pragma once

#include "model/base.h"

inline int16 MinShort(int16 a, int16 b) { return a < b ? a : b; }
inline int16 MaxShort(int16 a, int16 b) { return a > b ? a : b; }
// The smaller or larger of a byte and a 16-bit value, as a byte.
inline uint8 MinByte(uint8 a, uint16 b) { return static_cast<uint8>(a < b ? a : b); }
inline uint8 MaxByte(uint8 a, uint16 b) { return static_cast<uint8>(a > b ? a : b); }

// A custom table's tag word holds the four characters in memory order
// (first character in the low byte), as the native file stores it.
inline void TagWordToChars(uint32 word, char out[4]) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((word >> (8 * i)) & 0xFF);
}
// The tag word of a text: at most four characters, the rest zero-filled.
inline uint32 TagWordFromText(const char* text) {
  uint32 word = 0;
  for (int i = 0; i < 4 && text && text[i]; ++i)
    word |= uint32(static_cast<uint8>(text[i])) << (8 * i);
  return word;
}
