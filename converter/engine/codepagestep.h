// CODEPAGE_STEP: gives one font (or one Type 1 program) the names, style
// and encoding of its destination, from the default code pages of the two
// platforms and the three tree items involved (source, destination, and the
// destination's group).
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

#include "model/font.h"
#include "platform/types.h"

namespace cvt {

class CODEPAGE;
class T1_PROGRAM;
class TT_CONVERSION;
class SOURCE_FONT_ITEM;
class DEST_FONT_ITEM;

// The one 256-entry code table of the run that every applied code page is
// copied into and installed as the font's code-page table.
const uint16* SharedCodeTable();

class CODEPAGE_STEP {
 public:
  // Defaults are indexes into the code-page list, -1 for none.
  CODEPAGE_STEP(int32 sourceDefault, int32 destDefault, const SOURCE_FONT_ITEM* source,
                const DEST_FONT_ITEM* dest, const DEST_FONT_ITEM* group);

  // Names, style, slant and encoding of the model font; false when a
  // default code page is needed and there is none.
  bool ApplyNaming(FONT* font);
  // Gives the conversion its two code pages and the destination's style
  // and runs its Mac or Windows step; true when the step succeeded. False
  // when a needed default is -1.
  bool ApplyCodepageTrueType(TT_CONVERSION* conversion, bool toMac);
  // Re-encodes the program; false when a default code page is needed and
  // there is none, or the program could not be re-encoded.
  bool ApplyCodepageType1(T1_PROGRAM* program, bool toMac);
  // The encoding part of ApplyNaming for a preview: the source encoding,
  // and with destFlag the destination's. Where the font keeps its own
  // mapping (no code page applied, or the destination by glyph names) the
  // chart shows its encoding's codes by name, or, given a TrueType
  // source's own codes (256 glyph indexes, -1 for none; null or empty for
  // other fonts), glyph ownCodes[i] at code i: such a font's encoding is
  // the importer's, not its character map's.
  bool PreviewCodepages(FONT* font, int32 sourceChoice, int32 destChoice, bool destFlag,
                        const std::vector<int32>* ownCodes = nullptr);

  // OS/2 selection flags and, when empty, the style name from a Mac style
  // word.
  static void ApplyStyle(FONT* font, int16 macStyle);
  // Entry i is 1 when code i reaches a glyph of the font.
  static void FillCodePresence(const FONT* font, uint16* table);
  // The glyph code reaches: through the chart's cells, else the first
  // glyph carrying the code page's Unicode value (*position: its place in
  // the glyph's list); -1 when none.
  static int32 GlyphOfCode(const FONT* font, int32 code, int* position);

  // The late-bound slots of every step.
  struct HOOKS {
    // The clock the unique identifier's date and time come from; unset:
    // the system's.
    std::function<std::time_t()> clock;
  };
  static HOOKS& Hooks();

 private:
  const CODEPAGE* ListEntry(int32 index) const;
  void ApplySourceCodepage(FONT* font, const CODEPAGE& cp);
  void ApplyDestCodepage(FONT* font, const CODEPAGE& cp);

  int32 sourceDefault_;
  int32 destDefault_;
  const SOURCE_FONT_ITEM* source_;
  const DEST_FONT_ITEM* dest_;
  const DEST_FONT_ITEM* group_;
};

// A new encoding from a code page: each code names the glyph of its
// Unicode value in the shared glyph-name table; a name that a lower code
// already holds leaves the code empty. unicodes receives the 256 values
// given (0 for an empty code) when not null.
std::unique_ptr<ENCODING> EncodingFromCodepage(const CODEPAGE& cp);

}  // namespace cvt
