// The glyph stream: one GLYPH serialised on a BYTESTREAM as the signature
// 1, 9, 7, 1 and tagged parts, each a tag byte followed by its body, ending
// with the tag 15. GLYPH::WriteStream and GLYPH::ReadStream write and read
// it; the parts that the stream does not carry (links, anchors, Unicode
// values, note, mask, images, flags) travel in records of their own beside
// it.
#pragma once

#include "model/base.h"

namespace glyphstream {

constexpr uint8 kSignature[4] = {1, 9, 7, 1};

enum : uint8 {
  kTagName = 1,
  kTagMetrics = 2,
  kTagHints = 3,
  kTagGuides = 4,
  kTagComponents = 5,
  kTagKerning = 6,
  kTagOutline = 8,
  kTagTrueType = 9,
  kTagProgram = 10,
  // Which metrics the TrueType record's advances were made for, written
  // last and only when they are not the glyph's present ones: a reader
  // that does not know the tag ends the glyph there with nothing lost.
  kTagTrueTypeMetrics = 11,
  kTagEnd = 15,
};

// Longest name the reader keeps; longer names are cut to this length.
constexpr int kMaxName = 255;

}  // namespace glyphstream
