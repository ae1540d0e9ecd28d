// TT_CONVERSION: one TrueType font carried through a direct conversion for
// Windows: read into the TrueType object model, given a Windows character
// map from its two code pages (or, for the Mac, a Mac Roman map with the
// glyphs reordered by Mac code), Windows names and the style's 'OS/2' bits,
// and written out again, without the font model.
#pragma once

#include <memory>

#include "converter/formats/codepages.h"
#include "converter/formats/metricstable.h"
#include "formats/truetype/ttf_font.h"
#include "formats/truetype/ttf_object.h"
#include "platform/types.h"

namespace cvt {

class TT_CONVERSION {
 public:
  TT_CONVERSION() = default;
  TT_CONVERSION(const TT_CONVERSION&) = delete;
  TT_CONVERSION& operator=(const TT_CONVERSION&) = delete;

  // A new font read from the stream (the input stream when null): 0, the
  // font's error, or -1 without a stream, or for a font without 'head',
  // 'cmap', 'glyf' or 'name' (a CFF font among them).
  int32 Read(TTF_FILE* stream = nullptr);
  // The font written to the stream (the output stream when null).
  int32 Write(TTF_FILE* stream = nullptr);
  // The Windows step: 0 done, -1 failed.
  int32 ConvertForPC();
  // The Mac step: 0 done, -1 failed.
  int32 ConvertForMac();
  // From glyph 1 on, the first glyph without outline whose advance is
  // non-zero (wantAdvance) or zero; -1 when none (or fewer than 2 glyphs).
  int32 FindEmptyGlyph(bool wantAdvance) const;

  TTF_FILE* input = nullptr;
  TTF_FILE* output = nullptr;
  int16 style = 0;  // bit 0 bold, bit 1 italic
  std::unique_ptr<TTF> font;
  std::unique_ptr<METRICS_TABLE> metrics;
  std::unique_ptr<CODEPAGE> sourceCodepage;
  std::unique_ptr<CODEPAGE> destCodepage;
};

// The 'OS/2' selection bits of a Mac style word: bits 0, 5 and 6 replaced.
uint16 SelectionOfStyle(uint16 selection, int16 style);

}  // namespace cvt
