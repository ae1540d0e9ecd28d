/*
 * Holds the OS/2 table's fields, converts them to and from big-endian bytes whose number depends
 * on the version, and derives some of them from the font's other tables. Reading takes the table's
 * whole directory range into memory before parsing, and writing builds all the bytes before any
 * reach the stream. The derived values come through the parent font from its cmap and glyf tables,
 * so those have to be filled first. Computing the Unicode ranges ends by computing the metrics
 * too. Failures stay in `error`, and `state` decides whether a write produces anything.
 */
#include "formats/truetype/ttf_os2.h"

#include <algorithm>
#include <cstring>

#include "formats/truetype/ttf_cmap.h"
#include "formats/truetype/ttf_glyf.h"
#include "formats/truetype/ttf_head.h"
#include "formats/truetype/ttf_post.h"
#include "formats/truetype/ttf_reference.h"
#include "model/binio.h"

namespace {

// The weighting factors of the average character width of versions 0 to 2.
struct Weight {
  const char* name;
  int32 weight;
};
// The order matters: WeightOf indexes the letters by their distance from 'a' and expects "space"
// last. The weights add up to 1000, the total ComputeMetrics tests for.
constexpr Weight kWeights[27] = {
    {"a", 64}, {"b", 14}, {"c", 27}, {"d", 35}, {"e", 100}, {"f", 20},     {"g", 14},
    {"h", 42}, {"i", 63}, {"j", 3},  {"k", 6},  {"l", 35},  {"m", 20},     {"n", 56},
    {"o", 56}, {"p", 17}, {"q", 4},  {"r", 49}, {"s", 56},  {"t", 71},     {"u", 31},
    {"v", 10}, {"w", 18}, {"x", 3},  {"y", 18}, {"z", 2},   {"space", 166}};

// The weight of a glyph of this name in the average width, 0 for a glyph
// that has none: the names are "a" to "z" and "space".
int32 WeightOf(const char* name) {
  // The test of name[1] admits one-letter names only: "a" gives entry 0, weight 64, while "ab"
  // falls through to the comparison with "space" and gives 0.
  if (name[0] >= 'a' && name[0] <= 'z' && name[1] == 0) return kWeights[name[0] - 'a'].weight;
  return std::strcmp(name, kWeights[26].name) == 0 ? kWeights[26].weight : 0;
}

// Truncates toward zero: with 2048 units, 0.14 gives 286 (from 286.72) and -0.17 gives -348 (from
// -348.16).
int16 Fraction(uint32 units, double f) { return int16(int32(units * f)); }

}  // namespace

OS2TABLE::OS2TABLE(TTObject* font, uint32 length, uint32 checksum, uint32 offset)
    : TTF_TABLE("OS/2", font, length, checksum, offset) {}

void OS2TABLE::Assign(const TTObject& source) { TTAssignFields<OS2TABLE, TTF_TABLE>(this, source); }

// The byte counts match what Write emits: 78 for version 0, 8 more for the two code page words, 10
// more for the five fields from sxHeight on. Versions above 4 also give 96, since Write lowers
// them to 4.
uint32 OS2TABLE::SizeOfVersion(uint16 v) { return v == 0 ? 78 : v == 1 ? 86 : 96; }

void OS2TABLE::ResetState() {
  state = kTTReset;
  error = 0;
  TTF* font = Font();
  headTABLE* head = font ? font->Head() : nullptr;
  const uint32 u = head ? head->unitsPerEm : 2048;  // a font without a header: the header's default
  version = 0;
  xAvgCharWidth = 0;
  usWeightClass = 400;
  usWidthClass = 5;
  fsType = 1;
  ySubscriptXSize = Fraction(u, 0.1);
  ySubscriptYSize = Fraction(u, 0.1);
  ySubscriptXOffset = 0;
  ySubscriptYOffset = Fraction(u, 0.14);
  ySuperscriptXSize = Fraction(u, 0.1);
  ySuperscriptYSize = Fraction(u, 0.1);
  ySuperscriptXOffset = 0;
  ySuperscriptYOffset = Fraction(u, 0.47);
  yStrikeoutSize = Fraction(u, 0.05);
  yStrikeoutPosition = Fraction(u, 0.25);
  sFamilyClass = 0;
  std::memset(panose, 0, sizeof panose);
  std::memset(ulUnicodeRange, 0, sizeof ulUnicodeRange);
  std::memcpy(achVendID, "RIRO", 4);
  fsSelection = 0;
  usFirstCharIndex = 0;
  usLastCharIndex = 0;
  sTypoAscender = Fraction(u, 0.75);
  sTypoDescender = Fraction(u, -0.17);
  sTypoLineGap = Fraction(u, 0.03);
  // Both zero means not yet known: ComputeMetrics fills the pair only in that case.
  usWinAscent = 0;
  usWinDescent = 0;
  ulCodePageRange1 = 0;
  ulCodePageRange2 = 0;
  sxHeight = Fraction(u, 0.5);
  sCapHeight = Fraction(u, 0.75);
  usDefaultChar = 0;
  usBreakChar = 0;
  usMaxContext = 0;
}

// PrepareRead marks the table as read before any byte arrives, so a failed read shows in the
// returned error and not in `state`. An empty table fails the first r.ok() check.
int32 OS2TABLE::Read() {
  std::vector<uint8> body;
  if (!PrepareRead() || !ReadTableData(body)) return error;
  BinReader r(body.data(), body.size());
  version = r.U16BE();
  xAvgCharWidth = r.I16BE();
  usWeightClass = r.U16BE();
  usWidthClass = r.U16BE();
  fsType = r.U16BE();
  ySubscriptXSize = r.I16BE();
  ySubscriptYSize = r.I16BE();
  ySubscriptXOffset = r.I16BE();
  ySubscriptYOffset = r.I16BE();
  ySuperscriptXSize = r.I16BE();
  ySuperscriptYSize = r.I16BE();
  ySuperscriptXOffset = r.I16BE();
  ySuperscriptYOffset = r.I16BE();
  yStrikeoutSize = r.I16BE();
  yStrikeoutPosition = r.I16BE();
  sFamilyClass = r.I16BE();
  r.Bytes(panose, 10);
  for (uint32& range : ulUnicodeRange) range = r.U32BE();
  r.Bytes(achVendID, 4);
  fsSelection = r.U16BE();
  usFirstCharIndex = r.U16BE();
  usLastCharIndex = r.U16BE();
  if (!r.ok()) {
    error = TTERR_SHORT;
    return error;
  }
  // The oldest tables end here (68 bytes); their typographic and Windows
  // metrics read as 0.
  const bool oldShort = version == 0 && r.Left() == 0;
  sTypoAscender = r.I16BE();
  sTypoDescender = r.I16BE();
  sTypoLineGap = r.I16BE();
  usWinAscent = r.U16BE();
  usWinDescent = r.U16BE();
  // Leaves before the last r.ok() check, which would report the five reads past the end of a
  // 68-byte table as an error.
  if (oldShort) return error;
  if (version != 0) {
    ulCodePageRange1 = r.U32BE();
    ulCodePageRange2 = r.U32BE();
  } else {
    ulCodePageRange1 = ulCodePageRange2 = 0;
  }
  // Versions 0 and 1 leave these five fields as they were; Write omits them for those versions.
  if (version >= 2) {
    sxHeight = r.I16BE();
    sCapHeight = r.I16BE();
    usDefaultChar = r.U16BE();
    usBreakChar = r.U16BE();
    usMaxContext = r.U16BE();
  }
  if (!r.ok()) error = TTERR_SHORT;
  return error;
}

int32 OS2TABLE::Write() {
  // A table in state kTTEmpty writes nothing, and `error` is returned as it stood.
  if (!PrepareWrite()) return error;
  // Versions from 5 on have fields past usMaxContext that this table does
  // not keep: the bytes written are those of version 4.
  if (version > 4) version = 4;
  BinWriter w;
  w.U16BE(version);
  w.I16BE(xAvgCharWidth);
  w.U16BE(usWeightClass);
  w.U16BE(usWidthClass);
  w.U16BE(fsType);
  w.I16BE(ySubscriptXSize);
  w.I16BE(ySubscriptYSize);
  w.I16BE(ySubscriptXOffset);
  w.I16BE(ySubscriptYOffset);
  w.I16BE(ySuperscriptXSize);
  w.I16BE(ySuperscriptYSize);
  w.I16BE(ySuperscriptXOffset);
  w.I16BE(ySuperscriptYOffset);
  w.I16BE(yStrikeoutSize);
  w.I16BE(yStrikeoutPosition);
  w.I16BE(sFamilyClass);
  w.Bytes(panose, 10);
  for (uint32 range : ulUnicodeRange) w.U32BE(range);
  w.Bytes(achVendID, 4);
  w.U16BE(fsSelection);
  w.U16BE(usFirstCharIndex);
  w.U16BE(usLastCharIndex);
  w.I16BE(sTypoAscender);
  w.I16BE(sTypoDescender);
  w.I16BE(sTypoLineGap);
  w.U16BE(usWinAscent);
  w.U16BE(usWinDescent);
  if (version != 0) {
    w.U32BE(ulCodePageRange1);
    w.U32BE(ulCodePageRange2);
  }
  if (version >= 2) {
    w.I16BE(sxHeight);
    w.I16BE(sCapHeight);
    w.U16BE(usDefaultChar);
    w.U16BE(usBreakChar);
    w.U16BE(usMaxContext);
  }
  // The result can be dropped because WriteBlock records a failure in `error`, which is returned
  // next.
  WriteBlock(w);
  return error;
}

// Bit 37, for example, is bit 5 of word 1. Bits outside 0 to 127 change nothing, not even `state`.
void OS2TABLE::SetUnicodeRange(int32 bit, bool on) {
  if (bit < 0 || bit > 127) return;
  state = kTTChanged;
  uint32 mask = 1u << (bit % 32);
  uint32& word = ulUnicodeRange[bit / 32];
  word = on ? (word | mask) : (word & ~mask);
}

// Bits 0 to 31 go to the first word and 32 to 63 to the second, so bit 33 is bit 1 of
// ulCodePageRange2. Write emits these words only from version 1 on.
void OS2TABLE::SetCodePageRange(int32 bit, bool on) {
  if (bit < 0 || bit > 63) return;
  state = kTTChanged;
  uint32 mask = 1u << (bit % 32);
  uint32& word = bit < 32 ? ulCodePageRange1 : ulCodePageRange2;
  word = on ? (word | mask) : (word & ~mask);
}

// `percent` is the share of a range's characters that must have a glyph for its bit to be set; 0
// asks for just one. A (3, 0) subtable clears all the bits, even beside a (3, 1) one. With neither
// subtable the bits stay as they are.
void OS2TABLE::ComputeUnicodeRanges(int32 percent) {
  percent = std::clamp(percent, 0, 100);
  TTF* font = Font();
  auto* cmap = font ? dynamic_cast<cmapTABLE*>(font->GetTable(TTK_cmap)) : nullptr;
  if (FindSubtable(cmap, 3, 0) != nullptr) {
    std::memset(ulUnicodeRange, 0, sizeof ulUnicodeRange);
    state = kTTChanged;
  } else if (TTcmapSubtable* sub = FindSubtable(cmap, 3, 1)) {
    for (int32 i = 0;; ++i) {
      const TTUnicodeRange* range = GetUnicodeRange(i);
      if (range == nullptr || range->bit < 0) break;
      if (range->first == 0xFFFF) continue;
      uint32 n = uint32(range->last) - range->first + 1;
      uint32 m = 0;
      // Counting in 32 bits lets a range that ends at 0xFFFF finish. With 95 characters and 50
      // percent, 48 mapped ones pass (4800 >= 4750) and 47 do not.
      for (uint32 c = range->first; c <= range->last; ++c)
        if (sub->GlyphOf(c) != 0) ++m;
      bool on =
          n > 0 && ((percent == 0 && m > 0) || (percent > 0 && m * 100 >= n * uint32(percent)));
      SetUnicodeRange(range->bit, on);
    }
  }
  ComputeMetrics();
}

// Changes nothing unless the font has both a cmap and a glyf table that are not empty.
void OS2TABLE::ComputeMetrics() {
  TTF* font = Font();
  if (font == nullptr) return;
  auto* cmap = dynamic_cast<cmapTABLE*>(font->GetTable(TTK_cmap));
  glyfTABLE* glyf = font->Glyf();
  if (cmap == nullptr || glyf == nullptr || cmap->state == kTTEmpty || glyf->state == kTTEmpty) return;
  state = kTTChanged;
  TTcmapSubtable* sub = FindSubtable(cmap, 3, 1);
  // Kept apart from `symbol`: a (3, 0) subtable rules out the weighted average even when (3, 1) is
  // the one used for lookups.
  const bool hasSymbol = FindSubtable(cmap, 3, 0) != nullptr;
  bool symbol = false;
  if (sub == nullptr && hasSymbol) {
    sub = FindSubtable(cmap, 3, 0);
    symbol = true;
  }
  const int32 count = glyf->ChildCount();
  // The cast is unchecked: it relies on every child of the glyph table being a TTGLYPH and on
  // callers keeping the index below `count`.
  auto glyph = [&](int32 i) { return static_cast<TTGLYPH*>(glyf->Child(i)); };

  // 1. average width
  bool weighted = false;
  if (!hasSymbol && sub != nullptr) {
    int64 w = 0, s = 0;
    for (int32 i = 0; i < count; ++i) {
      TTGLYPH* g = glyph(i);
      if (!g->postName) continue;
      const int32 weight = WeightOf(g->postName->GetName());
      w += weight;
      s += int64(g->advanceWidth) * weight;
    }
    // A font with each of the 27 names once reaches exactly 1000. Without "e" the sum is 900, and
    // the plain mean of all advance widths is used instead.
    if (w == 1000) {
      xAvgCharWidth = int16(s / 1000);
      weighted = true;
    }
  }
  if (!weighted) {
    int64 sum = 0;
    for (int32 i = 0; i < count; ++i) sum += glyph(i)->advanceWidth;
    xAvgCharWidth = count ? int16(sum / count) : 0;
  }

  // 2. Windows ascent and descent from the glyphs of the Windows code page
  if (usWinAscent == 0 && usWinDescent == 0) {
    // Starting from 0 keeps both results from going negative. The descent is stored as a positive
    // distance, so a lowest yMin of -200 gives 200.
    int32 ascent = 0, descent = 0;
    auto extend = [&](uint32 gi) {
      // Glyph 0 is what GlyphOf gives for an unmapped character, so it must not count; an index
      // past the glyph table would give a null glyph.
      if (gi == 0 || gi == 0xFFFF || int32(gi) >= count) return;
      ascent = std::max<int32>(ascent, glyph(int32(gi))->yMax);
      descent = std::max<int32>(descent, -int32(glyph(int32(gi))->yMin));
    };
    if (sub != nullptr) {
      for (uint32 b = 0; b < 256; ++b)
        extend(sub->GlyphOf(symbol ? 0xF000 + b : WinAnsiToUnicode(uint8(b))));
    } else {
      // With no subtable to map characters, the first 256 glyphs stand in, less glyph 0, which
      // `extend` skips.
      for (int32 i = 0; i < std::min<int32>(256, count); ++i) extend(uint32(i));
    }
    usWinAscent = uint16(ascent);
    usWinDescent = uint16(descent);
  }

  // 3. first and last character
  if (sub == nullptr) return;
  uint32 first = 0xFFFF, last = 0;
  for (uint32 c = 0; c <= 0xFFFF; ++c)
    if (sub->GlyphOf(c) != 0) {
      first = c;
      break;
    }
  for (int32 c = 0xFFFF; c >= int32(first); --c)
    if (sub->GlyphOf(uint32(c)) != 0) {
      last = uint32(c);
      break;
    }
  // When no character is mapped, `first` is still 0xFFFF and `last` 0, and both become 0. A font
  // mapping 0xF020 to 0xF0FF keeps those two ends.
  if (last < first) first = last = 0;
  usFirstCharIndex = uint16(first);
  usLastCharIndex = uint16(last);
}
