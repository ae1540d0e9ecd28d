// A 'FOND' parser and writer of the tests' own, from Apple's published
// layout of the font family resource, and small big-endian helpers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "converter/formats/codepages.h"

namespace fondtest {

// The converter's tables and template, as its start-up loads them.
inline void LoadConverterData() {
  // The static is set on the first call, so the tables are loaded once per process. Later calls
  // just check the stored result, and a failed load is reported in each test that calls this.
  static const bool loaded = [] {
    cvt::SetConverterFilesFolder(KORVANE_SOURCE_DIR "/data");
    return cvt::LoadConverterTables();
  }();
  ASSERT_TRUE(loaded);
}


// at() throws when the data is too short, so a truncated record ends the test with an exception
// and not with a read outside the vector. The value is unsigned; signed fields are cast by the
// parser.
inline uint16_t Be16(const std::vector<uint8_t>& b, size_t at) {
  return uint16_t(b.at(at) << 8 | b.at(at + 1));
}
inline uint32_t Be32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(Be16(b, at)) << 16 | Be16(b, at + 2);
}
// Appends at the end, unlike the helpers of the container tests, which write at a given offset.
inline void Put16(std::vector<uint8_t>* b, uint16_t v) {
  b->push_back(uint8_t(v >> 8));
  b->push_back(uint8_t(v));
}
inline void Put32(std::vector<uint8_t>* b, uint32_t v) {
  Put16(b, uint16_t(v >> 16));
  Put16(b, uint16_t(v));
}
// The length is one byte, so a string must not exceed 255 bytes; 256 would be stored as length 0
// with its text still following.
inline void PutPascal(std::vector<uint8_t>* b, const std::string& s) {
  b->push_back(uint8_t(s.size()));
  b->insert(b->end(), s.begin(), s.end());
}

struct ASSOC {
  int size, style, id;
};
struct BOX {
  int style, left, bottom, right, top;
};
struct WIDTHS {
  int style;
  std::vector<int> widths;
};
struct KERN {
  int style;
  std::vector<std::vector<int>> pairs;  // first, second, value
};

struct FOND {
  int flags = 0, famID = 0, firstChar = 0, lastChar = 0, ascent = 0, descent = 0, leading = 0,
      widMax = 0, version = 0;
  uint32_t wTabOff = 0, kernOff = 0, styleOff = 0;
  std::vector<ASSOC> assoc;
  std::vector<uint32_t> offsets;  // the offset table
  std::vector<BOX> boxes;
  std::vector<WIDTHS> widths;
  std::vector<KERN> kerning;
  int fontClass = 0;
  uint32_t encodingOffset = 0;
  std::vector<int> index;  // 48 style indexes
  std::vector<std::string> strings;  // style-name strings, 1-based at [0]
};

// Reads the fixed header first and then follows its three table offsets, where zero means that the
// table is absent.
inline FOND ParseFOND(const std::vector<uint8_t>& d) {
  FOND f;
  f.flags = Be16(d, 0);
  f.famID = int16_t(Be16(d, 2));
  f.firstChar = int16_t(Be16(d, 4));
  f.lastChar = int16_t(Be16(d, 6));
  f.ascent = int16_t(Be16(d, 8));
  f.descent = int16_t(Be16(d, 10));
  f.leading = int16_t(Be16(d, 12));
  f.widMax = int16_t(Be16(d, 14));
  f.wTabOff = Be32(d, 16);
  f.kernOff = Be32(d, 20);
  f.styleOff = Be32(d, 24);
  f.version = Be16(d, 50);
  size_t p = 52;
  // The stored count is one less than the number of entries. The signed cast matters: 0xFFFF is -1
  // and gives an empty table.
  int n = int16_t(Be16(d, p)) + 1;
  p += 2;
  for (int i = 0; i < n; ++i, p += 6)
    f.assoc.push_back({int16_t(Be16(d, p)), int16_t(Be16(d, p + 2)), int16_t(Be16(d, p + 4))});
  // The offset table has no offset of its own in the header. It is taken to be there when data
  // remains between the associations and the width table.
  if (p < d.size() && (f.wTabOff == 0 || p < f.wTabOff)) {
    size_t ot = p;
    int no = int16_t(Be16(d, p)) + 1;
    p += 2;
    for (int i = 0; i < no; ++i, p += 4) f.offsets.push_back(Be32(d, p));
    if (!f.offsets.empty()) {
      // Entries of the offset table count from the start of that table. With one entry the boxes
      // follow at once, at 2 + 4 = 6.
      size_t b = ot + f.offsets[0];
      int nb = int16_t(Be16(d, b)) + 1;
      b += 2;
      for (int i = 0; i < nb; ++i, b += 10)
        f.boxes.push_back({int16_t(Be16(d, b)), int16_t(Be16(d, b + 2)), int16_t(Be16(d, b + 4)),
                           int16_t(Be16(d, b + 6)), int16_t(Be16(d, b + 8))});
    }
  }
  if (f.wTabOff) {
    size_t w = f.wTabOff;
    int nw = int16_t(Be16(d, w)) + 1;
    w += 2;
    for (int i = 0; i < nw; ++i) {
      WIDTHS t;
      t.style = int16_t(Be16(d, w));
      w += 2;
      // Each style has two widths beyond its characters, for the missing glyph and the end: 0 to
      // 255 gives 258 values, 32 to 126 gives 97.
      for (int c = 0; c < f.lastChar - f.firstChar + 3; ++c, w += 2)
        t.widths.push_back(int16_t(Be16(d, w)));
      f.widths.push_back(t);
    }
  }
  if (f.kernOff) {
    size_t k = f.kernOff;
    int nk = int16_t(Be16(d, k)) + 1;
    k += 2;
    for (int i = 0; i < nk; ++i) {
      KERN t;
      t.style = int16_t(Be16(d, k));
      // The number of pairs is stored as it is, unlike the table counts, which are one less.
      int np = Be16(d, k + 2);
      k += 4;
      for (int j = 0; j < np; ++j, k += 4) t.pairs.push_back({d.at(k), d.at(k + 1), int16_t(Be16(d, k + 2))});
      f.kerning.push_back(t);
    }
  }
  if (f.styleOff) {
    size_t s = f.styleOff;
    f.fontClass = Be16(d, s);
    f.encodingOffset = Be32(d, s + 2);
    for (int i = 0; i < 48; ++i) f.index.push_back(d.at(s + 10 + i));
    int ns = Be16(d, s + 58);
    size_t q = s + 60;
    for (int i = 0; i < ns; ++i) {
      int len = d.at(q);
      f.strings.emplace_back(reinterpret_cast<const char*>(&d.at(q + 1)), len);
      q += 1 + len;
    }
  }
  return f;
}

// The PostScript name of a style, by the published rule.
inline std::string StyleName(const FOND& f, int style) {
  std::string name = f.strings.at(0);
  // Index 1 is the base name alone. A higher index names a string whose bytes are the numbers of
  // the suffixes to append: with "Sample", "\3", "-Bold", index 2 leads to the byte 3 and so to
  // "Sample-Bold".
  int i = f.index.at(style);
  if (i <= 1) return name;
  for (unsigned char c : f.strings.at(i - 1)) name += f.strings.at(c - 1);
  return name;
}

}  // namespace fondtest
