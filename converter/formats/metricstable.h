// METRICS_TABLE: the metrics of one font through a conversion, in
// thousandths of the em: the font-wide vertical values, one entry per glyph
// (name and advance width) and the kerning pairs of each left-hand glyph.
// It carries metrics between TrueType tables, Type 1 programs, suitcase
// family records and the AFM, PFM and INF files (metricsfiles.h).
//
// Values are converted between unit systems by rounding x to ceil(x - 0.5).
// Work budget of the fills: one pass over the glyphs and one over the pairs
// of the source; an entry beyond the count grows the list up to it, so a
// kerning pair's left glyph index (16 bits) bounds the growth.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

class TTF;

namespace cvt {

class T1_PROGRAM;

struct METRICS_KERN_PAIR {
  int32 right = 0;  // 0-based index of the right-hand glyph
  int32 value = 0;  // in 1000 units
};

struct METRICS_GLYPH {
  int32 width = 0;
  bool hasName = false;
  std::string name;
  std::vector<METRICS_KERN_PAIR> kerning;  // in the order added

  const char* Name() const { return hasName ? name.c_str() : nullptr; }
  void SetName(const std::string& text) {
    name = text;
    hasName = true;
  }
};

// Parts of FillFromTrueType.
enum : uint32 {
  METRICS_FONT_WIDE = 1,
  METRICS_GLYPHS = 2,
  METRICS_KERNING = 4,
  METRICS_KEEP_ENTRIES = 0x80000000,
};

class METRICS_TABLE {
 public:
  int32 unitsPerEm = 1000;
  int32 ascender = 700;
  int32 descender = -200;
  int32 leading = 0;
  int32 maxWidth = 0;
  int16 bbox[4] = {0, 0, 0, 0};  // xMin, yMin, xMax, yMax
  std::vector<METRICS_GLYPH> glyphs;
  int32 firstCode = -1;
  int32 lastCode = -1;

  // The entry of index i, growing the list up to it.
  METRICS_GLYPH& Entry(size_t i) {
    if (i >= glyphs.size()) glyphs.resize(i + 1);
    return glyphs[i];
  }
  // The first entry with exactly that name, -1 when none.
  int32 FindGlyph(const char* name) const;
  int32 CountKernPairs() const;

  int32 FillFromTrueType(const TTF& font, uint32 parts);
  int32 FillFromType1(const T1_PROGRAM& program);
  // The metrics of a Mac Type 1 font that comes with its suitcase: the
  // program's glyphs and widths, then from the first family record of the
  // suitcase at path whose family id is fondId the font-wide values and the
  // box, widths and kerning of the style (through the program's own
  // encoding). 0; a missing record or style leaves the values as they were.
  // Defined with the family records (fondmetrics.cpp).
  int32 FillFromFOND(const std::string& path, int16 fondId, int16 style, const T1_PROGRAM& program);
  // 0, or -1 when nothing was written (the font has pairs already, or a
  // new 'kern' table could not be added).
  int32 ApplyKerningToTrueType(TTF& font) const;
};

}  // namespace cvt
