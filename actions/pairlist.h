// Pair list files (the "*.txt" files of the "kerning" folders): 8-bit text,
// the first line a title, each further line typed text whose consecutive
// glyphs are the pairs to kern. Lines end at LF (a CR before it is dropped)
// and are read up to 127 characters.
//
// Work budget: one pass over the bytes; each line gives at most 64 glyphs.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "model/base.h"

class FONT;

// Calls each(left, right) for every pair of every line after the title, in
// order. progress(position) runs before each line with the read position;
// false stops the reading.
void ForEachListedPair(const std::vector<uint8>& bytes, const FONT* font,
                       const std::function<bool(int64)>& progress,
                       const std::function<void(int32 left, int32 right)>& each);
