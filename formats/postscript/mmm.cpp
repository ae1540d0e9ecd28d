// Multiple-master metrics files: MMM written and read field by field in
// little-endian order, and the multiple-master AFM file with its per-master
// AFM files.
#include "formats/postscript/mmm.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "formats/postscript/afm.h"
#include "formats/postscript/shortenname.h"
#include "formats/postscript/t1metricsset.h"
#include "model/binio.h"
#include "model/designspace.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/fontmetrics.h"
#include "model/glyph.h"
#include "model/panose.h"
#include "model/strings.h"
#include "model/weightvector.h"
#include "platform/atomicfile.h"

namespace {

// Far above any real file: 32767 bytes of names, 65535 pairs of each kind
// and sixteen masters of widths and values.
constexpr size_t kMaxMmmSize = size_t(16) << 20;

// Keeps the low sixteen bits, so a negative value goes out in two's complement: -500 becomes
// 65036. A reader that takes the WORD as int16 gets -500 back, while a value outside sixteen bits
// loses its upper part without an error.
uint16 Low16(int64 v) { return static_cast<uint16>(v & 0xFFFF); }

// Tests whether length bytes from offset lie within size. The subtraction runs only after offset
// <= size holds, so nothing can wrap, as offset + length could. With size 100, offset 90 takes a
// length of 10 but not 11, and offset 100 takes only length 0.
bool Fits(uint64 offset, uint64 length, uint64 size) {
  return offset <= size && length <= size - offset;
}

// A text into a fixed field, zero-filled; the text fills the field at most.
void PutField(BinWriter& w, const char* text, size_t width) {
  // Null text gives a field of zeros. A text as long as the field or longer is cut to width bytes
  // and then has no closing zero, so whoever reads the field must stop at its width.
  std::vector<uint8> field(width, 0);
  if (text) std::memcpy(field.data(), text, strnlen(text, width));
  w.Bytes(field.data(), width);
}
// The same rule as PutField for a char array inside a record. N comes from the array type, so the
// limit follows the declaration when a field is resized. Clearing first removes the rest of a
// longer earlier text.
template <size_t N>
void SetField(char (&field)[N], const char* text) {
  std::memset(field, 0, N);
  if (text) std::memcpy(field, text, strnlen(text, N));
}
// Stops at the first zero or at the end of the array, so a field filled to its last byte without a
// closing zero is still read within bounds.
template <size_t N>
std::string FieldText(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

// The fixed records of the file, each described once: the writer fills a
// record and walks its fields out, the reader walks them in. Offsets are
// from the start of the record; all numbers are little-endian.
using FieldsIn = BinFieldsIn<false>;
using FieldsOut = BinFieldsOut<false>;

// The header, kMmmHeaderSize bytes at the start of the file.
struct MMMHEADER {
  // The member defaults are what a new record writes for a field that no later step sets.
  // FillHeaderInfo and WriteMMMFile fill in the rest. When reading, the walk in Fields replaces
  // them with the bytes of the file.
  uint16 version = 0x0107;
  uint16 flags = 0;  // 3, 11 with a fixed pitch; | 4 for a serif style of 4 or 5
  char copyright[72] = {};
  char fontVersion[8] = {};
  char fontName[80] = {};
  uint8 style = 0;      // 0x01 italic, 0x04 serifs
  uint8 axisKinds = 0;  // 0x01 italic, 0x02 weight, 0x04 serif axis
  uint8 family = 0;     // the Windows family in the high four bits
  uint8 reserved167 = 0;
  uint16 charset = 0;
  uint16 firstCode = 0, lastCode = 0;
  uint16 defaultCharacter = 0;  // from the first code
  uint16 reserved176 = 0;
  uint16 encodedPairCount = 0;
  uint16 reserved180 = 0;
  uint16 unencodedCount = 0;
  uint16 namesSize = 0;
  uint16 unencodedPairCount = 0;
  uint16 unitsPerEm[2] = {};
  uint32 constant = 644;
  uint16 axisCount = 0, masterCount = 0, vectorCount = 0;
  char fileName[6] = {};
  char menuName[32] = {};
  uint8 reserved240[80] = {};
  uint32 namesOffset = 0, encodedPairsOffset = 0, unencodedPairsOffset = 0;
  uint32 reserved332 = 0, reserved336 = 0;
  uint32 axisTable = 0, masterTable = 0, instanceTable = 0;
  uint8 reserved352[24] = {};

  // The order of these calls is the file layout, so a field moved here moves in the file for
  // writer and reader alike. The fields add up to 376 bytes, and Layout places the names right
  // after kMmmHeaderSize bytes, so the two must agree. R is a template parameter because writing
  // passes a const record and reading a mutable one.
  template <class IO, class R>
  static void Fields(IO& io, R& r) {
    io.U16(r.version);               // 0
    io.U16(r.flags);                 // 2
    io.Bytes(r.copyright);           // 4
    io.Bytes(r.fontVersion);         // 76
    io.Bytes(r.fontName);            // 84
    io.U8(r.style);                  // 164
    io.U8(r.axisKinds);              // 165
    io.U8(r.family);                 // 166
    io.U8(r.reserved167);            // 167
    io.U16(r.charset);               // 168
    io.U16(r.firstCode);             // 170
    io.U16(r.lastCode);              // 172
    io.U16(r.defaultCharacter);      // 174
    io.U16(r.reserved176);           // 176
    io.U16(r.encodedPairCount);      // 178
    io.U16(r.reserved180);           // 180
    io.U16(r.unencodedCount);        // 182
    io.U16(r.namesSize);             // 184
    io.U16(r.unencodedPairCount);    // 186
    io.U16(r.unitsPerEm);            // 188: twice
    io.U32(r.constant);              // 192
    io.U16(r.axisCount);             // 196
    io.U16(r.masterCount);           // 198
    io.U16(r.vectorCount);           // 200
    io.Bytes(r.fileName);            // 202
    io.Bytes(r.menuName);            // 208
    io.Bytes(r.reserved240);         // 240
    io.U32(r.namesOffset);           // 320
    io.U32(r.encodedPairsOffset);    // 324
    io.U32(r.unencodedPairsOffset);  // 328
    io.U32(r.reserved332);           // 332
    io.U32(r.reserved336);           // 336
    io.U32(r.axisTable);             // 340
    io.U32(r.masterTable);           // 344
    io.U32(r.instanceTable);         // 348
    io.Bytes(r.reserved352);         // 352
  }
};

// An axis record, kMmmAxisRecordSize bytes; its map points follow it.
struct MMMAXIS {
  uint16 size = 0;  // with the map points
  char type[32] = {};
  char label[32] = {};
  char abbreviation[6] = {};
  uint16 minimum = 0, maximum = 0;  // design values of the first and last map point
  uint16 mapCount = 0;
  uint8 reserved78[22] = {};
  // Counted from the start of the axis record. WriteAxes leaves this default alone because it
  // writes the map points directly behind the record.
  uint32 mapOffset = kMmmAxisRecordSize;
  uint32 reserved104 = 0;

  // The fields add up to 108 bytes. Layout adds the map points to kMmmAxisRecordSize to get an
  // axis's size, so a field added here without changing that constant would shift the sections
  // that follow.
  template <class IO, class R>
  static void Fields(IO& io, R& r) {
    io.U16(r.size);            // 0
    io.Bytes(r.type);          // 2
    io.Bytes(r.label);         // 34
    io.Bytes(r.abbreviation);  // 66
    io.U16(r.minimum);         // 72
    io.U16(r.maximum);         // 74
    io.U16(r.mapCount);        // 76
    io.Bytes(r.reserved78);    // 78
    io.U32(r.mapOffset);       // 100
    io.U32(r.reserved104);     // 104
  }
};

// A master record, kMmmMasterRecordSize bytes at the start of its block;
// its offsets are from the start of the block.
struct MMMMASTER {
  int16 bbox[4] = {};    // x min, y min, x max, y max in 1000 units per em
  int32 matrix[6] = {};  // FontMatrix, 16.16 fixed
  uint16 ascent = 0;
  uint16 internalLeading = 0;
  uint16 weight = 0;  // 800 with force bold, else 400
  uint16 averageWidth = 0, maximumWidth = 0;
  uint16 capHeight = 0, xHeight = 0;
  uint16 ascender = 0, descender = 0;  // the descender as a positive depth
  uint16 reserved50 = 0;
  uint32 stdVW = 0, stdHW = 0;
  uint16 superscript = 0, subscript = 0, superscriptSize = 0, subscriptSize = 0;
  uint16 underlineOffset = 0, underlineWidth = 0;
  uint16 doubleUpperOffset = 0, doubleLowerOffset = 0;
  uint16 doubleUpperWidth = 0, doubleLowerWidth = 0;
  uint16 strikeOutOffset = 0, strikeOutWidth = 0;
  uint8 reserved84[40] = {};
  // As these offsets count from the block and not from the file, and the blocks share one layout,
  // the writer stores the same six numbers in each master's record. The reader adds the block's
  // own position to get a place in the file.
  uint32 designOffset = 0;           // design coordinates, one fixed value per axis
  uint32 vectorOffset = 0;           // the rounded design vector, one WORD per axis
  uint32 widthsOffset = 0;           // one WORD per code, first to last
  uint32 unencodedWidthsOffset = 0;  // 0 without unencoded glyphs
  uint32 encodedValuesOffset = 0;    // 0 without encoded pairs
  uint32 unencodedValuesOffset = 0;  // 0 without unencoded pairs
  uint32 reserved148 = 0;

  // The fields add up to 152 bytes. Layout starts the design coordinates kMmmMasterRecordSize
  // bytes into the block, so this walk has to fill exactly that many.
  template <class IO, class R>
  static void Fields(IO& io, R& r) {
    io.I16(r.bbox);                   // 0
    io.I32(r.matrix);                 // 8
    io.U16(r.ascent);                 // 32
    io.U16(r.internalLeading);        // 34
    io.U16(r.weight);                 // 36
    io.U16(r.averageWidth);           // 38
    io.U16(r.maximumWidth);           // 40
    io.U16(r.capHeight);              // 42
    io.U16(r.xHeight);                // 44
    io.U16(r.ascender);               // 46
    io.U16(r.descender);              // 48
    io.U16(r.reserved50);             // 50
    io.U32(r.stdVW);                  // 52
    io.U32(r.stdHW);                  // 56
    io.U16(r.superscript);            // 60
    io.U16(r.subscript);              // 62
    io.U16(r.superscriptSize);        // 64
    io.U16(r.subscriptSize);          // 66
    io.U16(r.underlineOffset);        // 68
    io.U16(r.underlineWidth);         // 70
    io.U16(r.doubleUpperOffset);      // 72
    io.U16(r.doubleLowerOffset);      // 74
    io.U16(r.doubleUpperWidth);       // 76
    io.U16(r.doubleLowerWidth);       // 78
    io.U16(r.strikeOutOffset);        // 80
    io.U16(r.strikeOutWidth);         // 82
    io.Bytes(r.reserved84);           // 84
    io.U32(r.designOffset);           // 124
    io.U32(r.vectorOffset);           // 128
    io.U32(r.widthsOffset);           // 132
    io.U32(r.unencodedWidthsOffset);  // 136
    io.U32(r.encodedValuesOffset);    // 140
    io.U32(r.unencodedValuesOffset);  // 144
    io.U32(r.reserved148);            // 148
  }
};

// Appends the record at the writer's current position. Nothing here checks that this is the
// position promised in the layout, so callers must keep to the order of Layout.
template <class RECORD>
void Put(BinWriter& w, const RECORD& r) {
  FieldsOut out(w);
  RECORD::Fields(out, r);
}
// The record at offset (checked by the caller to fit).
template <class RECORD>
RECORD Get(const std::vector<uint8>& data, uint64 offset) {
  // Starts from the defaults, then Fields overwrites the members in file order. The result is a
  // copy that does not depend on data staying alive.
  RECORD r;
  BinReader reader(data.data(), data.size());
  reader.Seek(size_t(offset));
  FieldsIn in(reader);
  RECORD::Fields(in, r);
  return r;
}

// Takes the axis's own short name if it has one, cut to five characters, else lets MM_AXIS derive
// one from the axis name. The zeroed sixth byte ends the text even when all five characters are
// used.
std::string ShortNameOf(const MM_DESIGN* design, int a) {
  const MM_AXIS* axis = design->axes[a].get();
  char shortName[6] = {};
  if (axis && axis->shortName[0])
    std::memcpy(shortName, axis->shortName, strnlen(axis->shortName, 5));
  else
    MM_AXIS::DeriveShortName(axis ? axis->name : nullptr, shortName);
  return shortName;
}

// Left and right are character codes, not glyph indices. A byte is enough because SortGlyphs hands
// out codes from 1 to 255. The values are held per pair here but written per master, one column in
// each master's block.
struct ENCODEDPAIR {
  uint8 left, right;
  int16 values[MM_DESIGN::kMaxMasters];
};
// Left and right are positions in MMMGLYPHS::unencoded, which are also the positions of the names
// in the names table, and not glyph indices of the font.
struct UNENCODEDPAIR {
  uint16 left, right;
  int16 values[MM_DESIGN::kMaxMasters];
};

// The value row of pair p of a glyph, one value per master (0 where the
// glyph has fewer).
void PairValues(const GLYPH* g, int32 p, int masters, int16* out) {
  // Clearing first covers both a glyph without values and one with fewer masters than asked for.
  // The rows lie one after another, width items apart: with a width of 2, pair 3 starts at item 6,
  // and for four masters the result is items 6 and 7 followed by two zeros.
  for (int m = 0; m < masters; ++m) out[m] = 0;
  if (!g->kernValues) return;
  const int32 width = g->kernValues->width;
  for (int m = 0; m < masters && m < width; ++m)
    out[m] = g->kernValues->items[size_t(p) * width + m];
}

// The right-hand glyphs and the value rows are two parallel lists. Taking the shorter count keeps
// an index valid in both, and a glyph with no value list counts as having no pairs.
int32 PairCount(const GLYPH* g) {
  return g->kernValues ? std::min(g->kernGlyphs.count, g->kernValues->count) : 0;
}

// std::to_chars ignores the locale, so the decimal separator is a point even where printf would
// give a comma. 12.5 with two decimals gives 12.50.
std::string FormatFixed(double v, int decimals) {
  char buffer[64];
  auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, decimals);
  return std::string(buffer, r.ptr);
}

}  // namespace

// Rounds to the nearest 1/65536, with an exact half going down: 0.001 is 65.536 units and gives
// 66, while 1.5 units give 1. The clamp comes before the cast because converting a double outside
// the int32 range is undefined; 40000 therefore ends at INT32_MAX.
int32 ToFixed16(double value) {
  const double v = std::ceil(value * 65536.0 - 0.5);
  return static_cast<int32>(std::clamp(v, double(INT32_MIN), double(INT32_MAX)));
}

// ---------------------------------------------------------------------------
// Writing an MMM file

namespace {

// The glyphs the file lists: those of codes first..last of the working
// encoding, then the unencoded ones by name.
struct MMMGLYPHS {
  // The glyph index for each code, -1 where the code has no glyph.
  std::vector<int32> byCode = std::vector<int32>(256, -1);
  // The reverse lookups, indexed by glyph: its code, or its position in the unencoded list, with
  // -1 for none. A glyph has at most one of the two. One that is left out of the file has neither,
  // and CollectPairs relies on that to drop its pairs.
  std::vector<int32> codeOf, unencodedOf;
  std::vector<int32> unencoded;
  std::string names;  // the unencoded glyphs' names, each ended by a zero byte
  // With last below first the range is empty and Codes() gives 0. Both ends belong to the range,
  // so 32 to 255 is 224 codes.
  int32 first = 0, last = -1;
  int32 Codes() const { return std::max(0, last - first + 1); }
  int32 Unencoded() const { return int32(unencoded.size()); }
};

// The encoding the codes come from: the file's standard one for the
// standard encodings, else the font's own numbered one.
const ENCODING* WorkingEncoding(const FONT& font, ENCODING* loaded) {
  // Fills the caller's ENCODING and returns a pointer to it, so that object must outlive the use
  // of the result. A number that cannot be loaded falls back to the standard encoding.
  auto load = [&](int32 number) {
    if (!ENCODINGLIST::LoadByNumber(loaded, number, false))
      ENCODINGLIST::LoadByNumber(loaded, ENCODINGLIST::kEncodingStandard, true);
    return loaded;
  };
  // ReadMMMFile turns codes back into names with this same encoding number, so for a font in
  // either standard encoding the codes written here find the same glyph names again.
  if (font.encodingNumber == ENCODINGLIST::kEncodingStandard ||
      font.encodingNumber == ENCODINGLIST::kEncodingAdobeStandard)
    return load(kMmmEncodingNumber);
  // Number 0 leaves the font's own encoding object. WriteMMMFile has already refused a font
  // without one, so the pointer returned below is not null on that path.
  if (font.encodingNumber != 0) return load(font.encodingNumber);
  return font.encoding.get();
}

// Makes one pass over the glyphs and puts each either under its code or in the unencoded list,
// keeping the reverse lookups in step. The codes and positions given out here are what the pairs,
// widths and names of the file refer to, so the result must not change afterwards.
MMMGLYPHS SortGlyphs(const FONT& font, const ENCODING* working) {
  const int32 count = font.GlyphCount();
  MMMGLYPHS s;
  s.codeOf.assign(size_t(count), -1);
  s.unencodedOf.assign(size_t(count), -1);
  for (int32 g = 0; g < count; ++g) {
    const GLYPH* glyph = font.GetGlyph(g);
    // Glyphs without a name and .notdef get neither a code nor a place in the names, so they stay
    // out of the file together with their pairs.
    if (!glyph || !glyph->GetName() || std::strcmp(glyph->GetName(), ".notdef") == 0) continue;
    int32 code = -1;
    // Code 0 does not count as encoded. A glyph found there goes on to the unencoded list.
    if (working->FindName(glyph->GetName(), &code) && code > 0 && code < 256) {
      // When two glyphs share a code the later one takes it. The earlier one must lose its code
      // here, else its kerning pairs would be written as pairs of the glyph that replaced it. It
      // is not moved to the unencoded list either.
      if (s.byCode[size_t(code)] >= 0) s.codeOf[size_t(s.byCode[size_t(code)])] = -1;
      s.byCode[size_t(code)] = g;
      s.codeOf[size_t(g)] = code;
      continue;
    }
    // The names table and its count are limited; glyphs beyond stay out.
    const size_t length = std::strlen(glyph->GetName()) + 1;
    // The length counts the closing zero, which is part of the table. The loop goes on after a
    // name that does not fit, since a shorter one later may still find room.
    if (s.names.size() + length > kMmmMaxNamesSize || s.unencoded.size() >= 0xFFFF) continue;
    s.unencodedOf[size_t(g)] = int32(s.unencoded.size());
    s.unencoded.push_back(g);
    s.names.append(glyph->GetName(), length);
  }
  // Narrows the range to the codes in use. The width tables hold one entry per code of this range,
  // gaps included.
  metricsfile::CodeRange(s.byCode, &s.first, &s.last);
  return s;
}

// The default character as a code offset from the first code: the font's
// own, else space, bullet or a middle dot; 0 without one that is encoded.
int32 DefaultCharacterField(const FONT& font, const MMMGLYPHS& s) {
  // Tries the font's own default character first, then the four names in order, and stops at the
  // first glyph found. If that glyph has no code, the search does not go on and the field is 0.
  // With a first code of 32, a default character at code 149 is stored as 117.
  int32 defaultGlyph = -1;
  if (font.default_character) font.FindGlyph(font.default_character.get(), &defaultGlyph, true);
  for (const char* name : {"space", "bullet", "middot", "periodcentered"}) {
    if (defaultGlyph >= 0) break;
    font.FindGlyph(name, &defaultGlyph, true);
  }
  return defaultGlyph >= 0 && defaultGlyph < font.GlyphCount() && s.codeOf[size_t(defaultGlyph)] >= 0
             ? s.codeOf[size_t(defaultGlyph)] - s.first
             : 0;
}

// The kerning pairs between encoded glyphs and between unencoded ones.
void CollectPairs(const FONT& font, const MMMGLYPHS& s, int masters, std::vector<ENCODEDPAIR>* encodedPairs,
                  std::vector<UNENCODEDPAIR>* unencodedPairs) {
  // Goes by code and then by unencoded position, so the pairs come out grouped by their left
  // glyph. A pair with one encoded and one unencoded glyph fits neither list and is dropped.
  const int32 count = font.GlyphCount();
  for (int32 c = s.first; c <= s.last; ++c) {
    const int32 g = s.byCode[size_t(c)];
    if (g < 0) continue;
    const GLYPH* glyph = font.GetGlyph(g);
    // The header keeps the pair count in a WORD, so collecting stops at 65535.
    for (int32 p = 0; p < PairCount(glyph) && encodedPairs->size() < 0xFFFF; ++p) {
      const int32 right = glyph->kernGlyphs.items[p];
      // The index is checked against the glyph count before it is used in codeOf, so a pair that
      // names a glyph outside the font is skipped.
      if (right < 0 || right >= count || s.codeOf[size_t(right)] < 0) continue;
      ENCODEDPAIR pair{uint8(c), uint8(s.codeOf[size_t(right)]), {}};
      PairValues(glyph, p, masters, pair.values);
      encodedPairs->push_back(pair);
    }
  }
  // Works as the loop above, but stores the position u of the left glyph instead of its code, with
  // the right side from unencodedOf.
  for (int32 u = 0; u < s.Unencoded(); ++u) {
    const GLYPH* glyph = font.GetGlyph(s.unencoded[size_t(u)]);
    for (int32 p = 0; p < PairCount(glyph) && unencodedPairs->size() < 0xFFFF; ++p) {
      const int32 right = glyph->kernGlyphs.items[p];
      if (right < 0 || right >= count || s.unencodedOf[size_t(right)] < 0) continue;
      UNENCODEDPAIR pair{uint16(u), uint16(s.unencodedOf[size_t(right)]), {}};
      PairValues(glyph, p, masters, pair.values);
      unencodedPairs->push_back(pair);
    }
  }
}

using DESIGNVECTOR = std::array<double, 4>;

// The design vectors: the current weights, then the primary instances.
std::vector<DESIGNVECTOR> DesignVectors(const FONT& font, int axes) {
  // The current design always comes first, so the list has at least one entry, even for a font
  // without axes, where it is all zeros.
  std::vector<DESIGNVECTOR> vectors;
  DESIGNVECTOR d = {0, 0, 0, 0};
  if (font.axis) font.axis->GetDesignVector(&font.info.weight_vector, d.data());
  for (double& v : d) v = RoundInt(v);
  vectors.push_back(d);
  for (int32 i = 0; i < font.instances.count && vectors.size() < 0xFFFF; ++i) {
    // Positions are rounded before the comparison below, so instances at 399.6 and 400.2 both
    // become 400 and are kept once. Axes the design does not have are set to 0.
    DESIGNVECTOR p;
    for (int a = 0; a < 4; ++a)
      p[size_t(a)] = a < axes ? double(RoundInt(font.instances.items[i].position[a])) : 0.0;
    bool known = false;
    // Compares just the axes in use. With no axes the ranges are empty and count as equal, so no
    // instance is added to the first vector.
    for (const auto& v : vectors) known = known || std::equal(v.begin(), v.begin() + axes, p.begin());
    if (!known) vectors.push_back(p);
  }
  return vectors;
}

// Where the sections go, and the layout of a master's block.
struct MMMLAYOUT {
  // These six are offsets from the start of the file. A pair or name section that is empty gets 0,
  // which is how the header says that it is absent.
  uint32 namesOffset = 0, encodedOffset = 0, unencodedOffset = 0;
  uint32 axisTable = 0, masterTable = 0, instanceTable = 0;
  std::vector<uint32> axisSizes;
  // These are measured within a master's block: where the widths begin, where the pair values
  // begin, and the length of the whole block. They hold for all masters because the blocks have
  // the same counts.
  uint32 widthsAt = 0, valuesAt = 0, blockSize = 0;
};

// Works out the places before anything is written, since the header at the front needs them. It
// must follow the order, sizes and padding of WriteMMMFile exactly, or the stored offsets point
// into the wrong section. With 7 bytes of names and 3 encoded pairs, the names start at 376, the
// pairs at 384 (383 rounded up to even) and end at 390, and the next section starts at 392.
MMMLAYOUT Layout(const FONT& font, const MMMGLYPHS& s, int32 encodedPairs, int32 unencodedPairs, int masters,
                 int axes) {
  MMMLAYOUT l;
  uint32 pos = kMmmHeaderSize;
  l.namesOffset = s.Unencoded() > 0 ? pos : 0;
  pos += uint32(s.names.size());
  pos = (pos + 1) & ~1u;
  l.encodedOffset = encodedPairs > 0 ? pos : 0;
  pos += 2 * uint32(encodedPairs);
  pos = (pos + 3) & ~3u;
  l.unencodedOffset = unencodedPairs > 0 ? pos : 0;
  pos += 4 * uint32(unencodedPairs);
  pos = (pos + 3) & ~3u;
  l.axisTable = pos;
  // The limit of ten map points has to match the one in WriteAxes, which writes that many. Two
  // points give 108 + 2 * 8 = 124 bytes. font.axis is not null here, because without a design axes
  // is 0.
  for (int a = 0; a < axes; ++a)
    l.axisSizes.push_back(kMmmAxisRecordSize + kMmmMapPointSize * uint32(std::clamp(font.axis->mapCount[a], 0, 10)));
  pos += 4 * uint32(axes);
  for (uint32 size : l.axisSizes) pos += size;
  l.masterTable = pos;
  // The six bytes per axis are a fixed value of four bytes for the design position and a WORD for
  // the rounded design vector. With two axes the widths start at 152 + 12 = 164.
  l.widthsAt = kMmmMasterRecordSize + 6 * uint32(axes);
  l.valuesAt = l.widthsAt + 2 * uint32(s.Codes()) + 2 * uint32(s.Unencoded());
  // One WORD per pair for this one master. The blocks follow each other without padding, so a
  // block may start at an address that is even but not a multiple of four.
  l.blockSize = l.valuesAt + 2 * uint32(encodedPairs) + 2 * uint32(unencodedPairs);
  pos += 4 * uint32(masters) + uint32(masters) * l.blockSize;
  l.instanceTable = pos;
  return l;
}

// The header's names and flags from the font's information.
void FillHeaderInfo(const FONT& font, const char* path, int masters, MMMHEADER* h) {
  const FONTINFO& info = font.info;
  // 11 is the 3 of other fonts with bit 8 added, and the serif bit 4 goes on top, so a fixed-pitch
  // font with such serifs gets 15.
  h->flags = uint16((info.is_fixed_pitch ? 11 : 3) |
                    (info.panose[kPanoseSerifStyle] == kPanoseSerifSquareCove ||
                             info.panose[kPanoseSerifStyle] == kPanoseSerifObtuseSquareCove
                         ? 4
                         : 0));
  SetField(h->copyright, metricsfile::CutCopyright(info.copyright.get(), 72).c_str());
  char version[32];
  // Version 1.5 held as major 1 and minor 5 becomes "001.005", seven characters, which leaves room
  // for a closing zero in the eight-byte field.
  std::snprintf(version, sizeof version, "%03u.%03u", unsigned(info.version_major), unsigned(info.version_minor));
  SetField(h->fontVersion, version);
  SetField(h->fontName,
           metricsfile::FirstSet({info.font_name.get(), info.family_name.get(), info.pref_family_name.get()}, 80)
               .c_str());
  h->style = uint8(((info.font_style & 0x01) ? 0x01 : 0) |
                   (info.panose[kPanoseSerifStyle] >= kPanoseSerifCove &&
                            info.panose[kPanoseSerifStyle] <= kPanoseSerifRounded
                        ? 0x04
                        : 0));
  // A font without a design keeps axisKinds at 0.
  if (font.axis) {
    if (font.axis->FindAxis("italic") >= 0) h->axisKinds |= 0x01;
    if (font.axis->FindAxis("weight") >= 0) h->axisKinds |= 0x02;
    if (font.axis->FindAxis("serif") >= 0) h->axisKinds |= 0x04;
  }
  // The family number moves to the high four bits, so 3 becomes 48. ReadMMMFile shifts it back by
  // four. A number outside 0 to 5 is written as 0.
  h->family = info.ms_id >= 0 && info.ms_id <= 5 ? uint8(info.ms_id * 16) : 0;
  h->charset = info.ms_charset;
  h->unitsPerEm[0] = h->unitsPerEm[1] = info.upm;
  // The file name field: the path's base name without its extension, five
  // characters at most.
  const char* slash = std::strrchr(path, '/');
  // For the path "out/sample.mmm" this gives "sample" and then "sampl". A dot at the very start is
  // not taken for an extension, so a name such as ".mmm" is kept instead of becoming empty. Five
  // characters leave the sixth byte of the field as a closing zero.
  std::string base = slash ? slash + 1 : path;
  const size_t dot = base.find_last_of('.');
  if (dot != std::string::npos && dot > 0) base.resize(dot);
  if (base.size() > 5) base.resize(5);
  SetField(h->fileName, base.c_str());
  const std::string source = metricsfile::FirstSet(
      {info.menu_name.get(), info.family_name.get(), info.pref_family_name.get(), info.font_name.get()}, 254);
  char menu[31];
  // A font with two or more masters gets a menu name of seven characters at most, others thirty.
  // The buffer has room for thirty and the closing zero.
  ShortenFontName(menu, source.c_str(), masters >= 2 ? 7 : 30);
  SetField(h->menuName, menu);
}

// The axis table: an offset per axis, then each axis record with its map.
void WriteAxes(BinWriter& w, const FONT& font, const MMMLAYOUT& l, int axes) {
  // The offsets count from the start of the axis table, so the first one is the length of the
  // offset list itself. Two axes of 124 bytes each give 8 and 132.
  const MM_DESIGN* design = font.axis.get();
  uint32 offset = 4 * uint32(axes);
  for (int a = 0; a < axes; ++a) {
    w.U32LE(offset);
    offset += l.axisSizes[size_t(a)];
  }
  for (int a = 0; a < axes; ++a) {
    const MM_AXIS* ax = design->axes[a].get();
    const int points = std::clamp(design->mapCount[a], 0, 10);
    MMMAXIS r;
    r.size = uint16(l.axisSizes[size_t(a)]);
    // The axis texts are read up to 31 characters, which ends the read even if one has no closing
    // zero and leaves one in the 32-byte field.
    SetField(r.type, ax ? std::string(ax->type, strnlen(ax->type, 31)).c_str() : "");
    SetField(r.label, ax ? std::string(ax->name, strnlen(ax->name, 31)).c_str() : "");
    // Builds a space, up to four characters of the short name and, if there is room, one more
    // space: "Wt" becomes " wt " and "Wght" becomes " wght". The result is five characters at most
    // and fits the six-byte field with its zero.
    std::string abbreviation = " " + ShortNameOf(design, a).substr(0, 4);
    if (abbreviation.size() < 5) abbreviation += ' ';
    // The cast to uint8 is needed because std::tolower is undefined for the negative values that
    // characters above 127 have where char is signed.
    for (char& c : abbreviation) c = char(std::tolower(uint8(c)));
    SetField(r.abbreviation, abbreviation.c_str());
    // The range comes from the first and last map points, so the map has to be in rising order for
    // these to be the minimum and maximum. Fractions are cut off, and an axis without points gets
    // 0 for both.
    r.minimum = Low16(points > 0 ? int64(design->designMap[a][0][0]) : 0);
    r.maximum = Low16(points > 0 ? int64(design->designMap[a][points - 1][0]) : 0);
    r.mapCount = uint16(points);
    Put(w, r);
    // A map point takes eight bytes: the design value as a WORD, a WORD of zero and the second map
    // value in 16.16, so that 0.5 is stored as 32768.
    for (int k = 0; k < points; ++k) {
      w.U16LE(Low16(int64(design->designMap[a][k][0])));
      w.U16LE(0);
      w.U32LE(uint32(ToFixed16(design->designMap[a][k][1])));
    }
  }
}

// Master m's record: its box, matrix and dimensions in 1000 units per em.
MMMMASTER MasterRecord(const FONT& font, int m, const MMMGLYPHS& s, const MMMLAYOUT& l, int32 encodedPairs,
                       int32 unencodedPairs, int axes) {
  // Reads boxes and widths stored in the master set, so CalcBoundingBox and CalcAverageWidth must
  // have run on the font first, as WriteMMMFile does.
  const MASTER_INFO& mi = font.masterSet.masters[m];
  const FONTINFO& info = font.info;
  // A font without outlines has an empty box: it is written as zeros.
  const bool empty = mi.bbox[0] > mi.bbox[2] && mi.bbox[1] > mi.bbox[3];
  // A box counts as empty only when it is inverted in both directions. One inverted in a single
  // direction is put in order by the minimum and maximum instead.
  const int16 x0 = empty ? 0 : std::min(mi.bbox[0], mi.bbox[2]), x1 = empty ? 0 : std::max(mi.bbox[0], mi.bbox[2]);
  const int16 y0 = empty ? 0 : std::min(mi.bbox[1], mi.bbox[3]), y1 = empty ? 0 : std::max(mi.bbox[1], mi.bbox[3]);
  MMMMASTER r;
  r.bbox[0] = x0;
  r.bbox[1] = y0;
  r.bbox[2] = x1;
  r.bbox[3] = y1;
  for (int i = 0; i < 6; ++i) r.matrix[i] = ToFixed16(mi.matrix[i]);
  r.ascent = Low16(mi.ascender);
  // The box is in 1000 units per em, so the leading is too.
  r.internalLeading = Low16(std::max(0, int32(y1) - 1000 + std::max(0, -int32(y0))));
  r.weight = mi.force_bold ? 800 : 400;
  r.averageWidth = Low16(mi.averageWidth);
  r.maximumWidth = Low16(mi.maximumWidth);
  r.capHeight = Low16(mi.cap_height);
  r.xHeight = Low16(mi.x_height);
  r.ascender = Low16(mi.ascender);
  // The sign is turned so that a descender of -250 is stored as 250. ReadMMMFile turns it again.
  r.descender = Low16(-int64(mi.descender));
  r.stdVW = Low16(mi.stdVW);
  r.stdHW = Low16(mi.stdHW);
  r.superscript = Low16(-500);
  r.subscript = 250;
  r.superscriptSize = 500;
  r.subscriptSize = 500;
  // The position is negated, so -100, below the baseline, is stored as 100.
  r.underlineOffset = Low16(-int32(info.underline_position));
  r.underlineWidth = Low16(info.underline_thickness);
  r.doubleUpperOffset = 50;
  r.doubleLowerOffset = 100;
  r.doubleUpperWidth = 25;
  r.doubleLowerWidth = 25;
  // Centres the stroke on half the x-height: an x-height of 500 and a thickness of 50 give 225.
  r.strikeOutOffset = Low16(RoundInt((mi.x_height - info.underline_thickness) / 2.0));
  r.strikeOutWidth = Low16(info.underline_thickness);
  r.designOffset = kMmmMasterRecordSize;
  r.vectorOffset = kMmmMasterRecordSize + 4 * uint32(axes);
  r.widthsOffset = l.widthsAt;
  // A section without entries gets offset 0. The reader refuses a file that gives a count above 0
  // together with such an offset, so the count and the offset must agree. The widths offset has no
  // such case and is always set.
  r.unencodedWidthsOffset = s.Unencoded() > 0 ? l.widthsAt + 2 * uint32(s.Codes()) : 0;
  r.encodedValuesOffset = encodedPairs > 0 ? l.valuesAt : 0;
  r.unencodedValuesOffset = unencodedPairs > 0 ? l.valuesAt + 2 * uint32(encodedPairs) : 0;
  return r;
}

// Master m's block: the record, its design position and vector, the
// widths and the pair values.
void WriteMaster(BinWriter& w, const FONT& font, int m, const MMMGLYPHS& s, const MMMLAYOUT& l,
                 const std::vector<ENCODEDPAIR>& encodedPairs, const std::vector<UNENCODEDPAIR>& unencodedPairs,
                 int masters, int axes) {
  // The parts follow in the order that Layout counted: record, positions, design vector, widths by
  // code, unencoded widths, encoded values, unencoded values. Their total must be l.blockSize,
  // since the next master's offset is a multiple of it.
  Put(w, MasterRecord(font, m, s, l, int32(encodedPairs.size()), int32(unencodedPairs.size()), axes));
  for (int a = 0; a < axes; ++a) w.U32LE(uint32(ToFixed16(font.axis->masters[m].position[a])));
  // Putting the whole weight on master m and asking the design for its vector gives that master's
  // place in design units. The positions written just above are the stored ones, as 16.16 values.
  WEIGHTVECTOR wv;
  wv.Init(masters);
  wv.SelectMaster(m);
  double d[4] = {0, 0, 0, 0};
  if (font.axis) font.axis->GetDesignVector(&wv, d);
  for (int a = 0; a < axes; ++a) w.U16LE(Low16(RoundInt(d[a])));
  // A glyph that has fewer masters than the font gives an advance of 0 for the ones it lacks,
  // instead of reading past its metrics.
  auto advance = [&](int32 g) -> int32 {
    const GLYPH* glyph = font.GetGlyph(g);
    return glyph && m < glyph->masters ? glyph->metrics[m].x : 0;
  };
  for (int32 c = s.first; c <= s.last; ++c) {
    const int32 g = s.byCode[size_t(c)];
    // A code in the range without a glyph still takes a WORD, filled with the master's average
    // width. Leaving it out would shift the widths of the codes after it.
    w.U16LE(Low16(g >= 0 ? advance(g) : font.masterSet.masters[m].averageWidth));
  }
  for (int32 g : s.unencoded) w.U16LE(Low16(advance(g)));
  // Writes master m's column of the pair values in the order of the pair lists, so the value of
  // pair i is found at position i in each block.
  for (const ENCODEDPAIR& p : encodedPairs) w.I16LE(p.values[m]);
  for (const UNENCODEDPAIR& p : unencodedPairs) w.I16LE(p.values[m]);
}

// The instance names of the design vectors, in capitals.
void WriteInstances(BinWriter& w, const FONT& font, const std::vector<DESIGNVECTOR>& vectors) {
  // Writes one entry of kMmmInstanceSize bytes per design vector. The vector is turned into
  // weights because MakeInstanceName works from those. Without a design the name stays empty and
  // the entry is all zeros, but it is still written, as the header counts it.
  for (const auto& d : vectors) {
    char name[256] = {};
    if (font.axis) {
      WEIGHTVECTOR wv;
      font.axis->GetWeightVector(d.data(), &wv);
      font.axis->MakeInstanceName(name, sizeof name, nullptr, &wv, " ");
    }
    for (char* c = name; *c; ++c) *c = char(std::toupper(uint8(*c)));
    PutField(w, name, kMmmInstanceSize);
  }
}

}  // namespace

// Gathers the glyphs, pairs and design vectors first, lays the file out from their counts, and
// then writes header and sections into memory in the same order. A font without an encoding is
// refused before anything is calculated.
int WriteMMMFile(FONT* font, const char* path) {
  if (!font->encoding) return kMmmNoEncoding;
  if (!path) return kMmmNotWritten;
  const int nm = std::clamp<int>(font->Masters(), 1, MM_DESIGN::kMaxMasters);
  // Without a design there are no axes, and the loops over na then never touch font->axis.
  const int na = font->axis ? std::clamp<int>(font->axis->axisCount, 0, MM_DESIGN::kMaxAxes) : 0;

  ENCODING loaded;
  // The loaded encoding is needed just for this call; from here on the codes come from s.
  const MMMGLYPHS s = SortGlyphs(*font, WorkingEncoding(*font, &loaded));
  const int32 defaultField = DefaultCharacterField(*font, s);
  // Boxes in 1000 units per em, average and maximum widths.
  font->CalcBoundingBox(-1, true, true);
  // This and the box calculation above store their results in the font. They have to come before
  // WriteMaster, which copies them into the master records and fills gaps in the widths with the
  // average.
  font->CalcAverageWidth(-1);
  std::vector<ENCODEDPAIR> encodedPairs;
  std::vector<UNENCODEDPAIR> unencodedPairs;
  CollectPairs(*font, s, nm, &encodedPairs, &unencodedPairs);
  const int32 ne = int32(encodedPairs.size()), nup = int32(unencodedPairs.size());
  const std::vector<DESIGNVECTOR> vectors = DesignVectors(*font, na);
  const MMMLAYOUT l = Layout(*font, s, ne, nup, nm, na);

  BinWriter w;
  MMMHEADER h;
  FillHeaderInfo(*font, path, nm, &h);
  h.firstCode = uint16(s.first);
  h.lastCode = uint16(s.last);
  h.defaultCharacter = Low16(defaultField);
  h.encodedPairCount = uint16(ne);
  h.unencodedCount = uint16(s.Unencoded());
  h.namesSize = uint16(s.names.size());
  h.unencodedPairCount = uint16(nup);
  h.axisCount = uint16(na);
  h.masterCount = uint16(nm);
  h.vectorCount = uint16(vectors.size());
  h.namesOffset = l.namesOffset;
  h.encodedPairsOffset = l.encodedOffset;
  h.unencodedPairsOffset = l.unencodedOffset;
  h.axisTable = l.axisTable;
  h.masterTable = l.masterTable;
  h.instanceTable = l.instanceTable;
  Put(w, h);

  // Names and pairs.
  w.Bytes(s.names.data(), s.names.size());
  // Adds zero bytes until the position is a multiple of the given number. As the buffer starts at
  // position 0 of the file, this gives the same places as the rounding in Layout.
  auto padTo = [&](uint32 multiple) {
    while (w.Pos() % multiple) w.U8(0);
  };
  padTo(2);
  for (const ENCODEDPAIR& p : encodedPairs) w.U8(p.left), w.U8(p.right);
  padTo(4);
  for (const UNENCODEDPAIR& p : unencodedPairs) w.U16LE(p.left), w.U16LE(p.right);
  padTo(4);

  WriteAxes(w, *font, l, na);
  // The offsets count from the start of the master table, behind which the blocks follow at once.
  // Two masters with blocks of 500 bytes give 8 and 508.
  for (int m = 0; m < nm; ++m) w.U32LE(4 * uint32(nm) + uint32(m) * l.blockSize);
  for (int m = 0; m < nm; ++m) WriteMaster(w, *font, m, s, l, encodedPairs, unencodedPairs, nm, na);
  WriteInstances(w, *font, vectors);

  // The file is complete in memory before the path is touched, and a failed write is reported as
  // kMmmNotWritten.
  return ATOMICFILE::WriteFile(path, w.Buffer().data(), w.Buffer().size()) ? kMmmOk : kMmmNotWritten;
}

// ---------------------------------------------------------------------------
// Reading an MMM file

int ReadMMMFile(FONT* font, const char* path, int flags) {
  // Works in two parts: first the counts, offsets and names are checked and the blocks located,
  // with kMmmBadFile for a fault; then the flags decide which values go into the font. A refused
  // file leaves the font as it was.
  std::vector<uint8> data;
  if (!path || !metricsfile::ReadWhole(path, kMaxMmmSize, &data)) return kMmmBadFile;
  const uint64 size = data.size();
  if (size < kMmmHeaderSize) return kMmmBadFile;
  const uint8* d = data.data();

  // A cursor from offset to the end of the file.
  auto at = [&](uint64 offset) {
    // The cursor itself does not know where a section ends. Each use below depends on the checks
    // with Fits that come before it.
    BinReader r(data.data(), data.size());
    r.Seek(size_t(offset));
    return r;
  };
  const MMMHEADER h = Get<MMMHEADER>(data, 0);
  const uint32 first = h.firstCode, last = h.lastCode;
  const uint32 ne = h.encodedPairCount;
  const uint32 nu = h.unencodedCount;
  const uint32 namesSize = h.namesSize;
  const uint32 nup = h.unencodedPairCount;
  const uint32 nm = h.masterCount;
  const uint32 nv = h.vectorCount;
  const std::string menu = FieldText(h.menuName);
  const uint32 namesOffset = h.namesOffset;
  const uint32 encodedOffset = h.encodedPairsOffset;
  const uint32 unencodedOffset = h.unencodedPairsOffset;
  const uint32 masterTable = h.masterTable;
  const uint32 instanceTable = h.instanceTable;

  // Everything is checked before the font changes.
  if (nm < 1 || nm > uint32(MM_DESIGN::kMaxMasters) || int32(nm) != font->Masters())
    return kMmmBadFile;
  // The codes index tables of 256 entries, so larger ones are refused here.
  if (first > 255 || last > 255) return kMmmBadFile;
  // A last code below the first means that there are no codes. The loops over the range also test
  // codes > 0, since a range reversed in this way has no entries to read.
  const uint32 codes = last >= first ? last - first + 1 : 0;
  std::vector<std::string> names;
  if (nu > 0) {
    if (namesOffset == 0 || !Fits(namesOffset, namesSize, size)) return kMmmBadFile;
    const char* p = reinterpret_cast<const char*>(d + namesOffset);
    const char* end = p + namesSize;
    for (uint32 i = 0; i < nu; ++i) {
      // The search for the closing zero stays within the names table. Once the table is used up
      // the remaining length is 0, nothing is found and the file is refused, so a glyph count
      // larger than the table can hold does not get through.
      const char* zero = static_cast<const char*>(std::memchr(p, 0, size_t(end - p)));
      if (!zero) return kMmmBadFile;
      names.emplace_back(p, zero);
      p = zero + 1;
    }
  }
  // The ull constants make the products 64-bit before they are compared with the file size.
  if (ne > 0 && (encodedOffset == 0 || !Fits(encodedOffset, 2ull * ne, size))) return kMmmBadFile;
  if (nup > 0 && (unencodedOffset == 0 || !Fits(unencodedOffset, 4ull * nup, size)))
    return kMmmBadFile;
  if (nv > 0 && (instanceTable == 0 || !Fits(instanceTable, uint64(kMmmInstanceSize) * nv, size)))
    return kMmmBadFile;
  if (masterTable == 0 || !Fits(masterTable, 4ull * nm, size)) return kMmmBadFile;
  // Each master's record with the places of its tables as offsets in the file. They are 64-bit so
  // that a sum of two 32-bit offsets from the file cannot wrap round and seem to fit.
  struct BLOCK {
    MMMMASTER master;
    uint64 record, widths, unencodedWidths, encodedValues, unencodedValues;
  };
  std::vector<BLOCK> blocks(nm);
  for (uint32 m = 0; m < nm; ++m) {
    BLOCK& b = blocks[m];
    b.record = uint64(masterTable) + at(masterTable + 4 * m).U32LE();
    // The record has to fit before Get reads it, and its own offsets can be checked only after
    // that.
    if (!Fits(b.record, kMmmMasterRecordSize, size)) return kMmmBadFile;
    const MMMMASTER& r = b.master = Get<MMMMASTER>(data, b.record);
    b.widths = b.record + r.widthsOffset;
    b.unencodedWidths = b.record + r.unencodedWidthsOffset;
    b.encodedValues = b.record + r.encodedValuesOffset;
    b.unencodedValues = b.record + r.unencodedValuesOffset;
    // Checks the tables of this master whose counts are above 0. The width, unencoded and pair
    // loops further down read without more checks, so a table added to them needs its check here.
    if (codes > 0 && !Fits(b.widths, 2ull * codes, size)) return kMmmBadFile;
    if (nu > 0 && (r.unencodedWidthsOffset == 0 || !Fits(b.unencodedWidths, 2ull * nu, size)))
      return kMmmBadFile;
    if (ne > 0 && (r.encodedValuesOffset == 0 || !Fits(b.encodedValues, 2ull * ne, size)))
      return kMmmBadFile;
    if (nup > 0 && (r.unencodedValuesOffset == 0 || !Fits(b.unencodedValues, 2ull * nup, size)))
      return kMmmBadFile;
  }

  // Names and Windows values.
  if (flags & kMmmReadNames) {
    SetString(&font->info.menu_name, menu.c_str());
    font->info.ms_charset = h.charset;
    // Takes the family from the high four bits: 0x30 gives 3. Numbers outside 1 to 5 become 0.
    const int id = h.family >> 4;
    font->info.ms_id = id >= 1 && id <= 5 ? id : 0;
  }

  // Glyphs by code and by unencoded index.
  ENCODING codesEncoding;
  // Loads the encoding that WorkingEncoding uses for the standard encodings, with the same
  // fallback, so codes and names match on both sides. The object is local, and the font's own
  // encoding is not changed.
  if (!ENCODINGLIST::LoadByNumber(&codesEncoding, kMmmEncodingNumber, false))
    ENCODINGLIST::LoadByNumber(&codesEncoding, ENCODINGLIST::kEncodingStandard, true);
  // Glyph indices by code and by unencoded position, with -1 where the font has no glyph of that
  // name. They are looked up once here and used for the widths of the masters and for the pairs.
  std::vector<int32> byCode(256, -1), unencodedGlyph(nu, -1);
  for (uint32 c = first; c <= last && codes > 0; ++c) {
    int32 g = -1;
    if (const char* name = codesEncoding.GetName(int32(c)))
      if (font->FindGlyph(name, &g, true)) byCode[c] = g;
  }
  for (uint32 i = 0; i < nu; ++i) {
    int32 g = -1;
    if (font->FindGlyph(names[i].c_str(), &g, true)) unencodedGlyph[i] = g;
  }

  for (uint32 m = 0; m < nm; ++m) {
    const BLOCK& b = blocks[m];
    if (flags & kMmmReadNames) {
      // The record's WORDs are signed here.
      MASTER_INFO& mi = font->masterSet.masters[m];
      // The casts bring the sign back: 0xFF06 is read as -250 and not as 65286. The ascender comes
      // from the record's ascent field, which the writer fills with the same value as its
      // ascender.
      mi.ascender = int16(b.master.ascent);
      mi.descender = -int32(int16(b.master.descender));
      mi.x_height = int16(b.master.xHeight);
      mi.cap_height = int16(b.master.capHeight);
    }
    if (flags & kMmmReadWidths) {
      BinReader widths = at(b.widths);
      for (uint32 c = first; c <= last && codes > 0; ++c) {
        // The width is read before the glyph is looked at, so the cursor moves on for codes that
        // the font has no glyph for. Skipping the read would give later glyphs the wrong widths.
        const int16 width = widths.I16LE();
        GLYPH* glyph = byCode[c] >= 0 ? font->GetGlyph(byCode[c]) : nullptr;
        if (glyph && int(m) < glyph->masters) glyph->metrics[m].x = width;
      }
      BinReader unencodedWidths = at(b.unencodedWidths);
      for (uint32 i = 0; i < nu; ++i) {
        const int16 width = unencodedWidths.I16LE();
        GLYPH* glyph = unencodedGlyph[i] >= 0 ? font->GetGlyph(unencodedGlyph[i]) : nullptr;
        if (glyph && int(m) < glyph->masters) glyph->metrics[m].x = width;
      }
    }
  }

  if (flags & kMmmReadKerning) {
    // The kerning of the file replaces what the font had; nothing is merged.
    font->ClearAllKerning();
    // The pairs as GLYPH::SetKerning would take them one master at a time
    // (a pair exists once a master gives it a value other than 0, in the
    // order that happens; each master keeps its last value), worked out by
    // key so that many pairs of one glyph cost no search each.
    struct Pair {
      // The turn at which the pair came into being, or -1 while no master has given it a value
      // other than 0.
      int64 order = -1;
      int32 right = 0;
      int16 values[MM_DESIGN::kMaxMasters] = {};
    };
    std::unordered_map<uint64, Pair> pairs;
    int64 clock = 0;
    // The values of pair i of each master lie in that master's block.
    auto take = [&](int32 left, int32 right, uint32 i, bool encoded) {
      // The key holds the left glyph in the high 32 bits and the right one in the low 32 bits, so
      // a pair that occurs twice in the file finds its earlier entry.
      Pair& p = pairs[uint64(uint32(left)) << 32 | uint32(right)];
      p.right = right;
      for (uint32 m = 0; m < nm; ++m) {
        const int16 v =
            at((encoded ? blocks[m].encodedValues : blocks[m].unencodedValues) + 2 * i).I16LE();
        // For the values 0 and 30 of two masters, the first leaves the pair without a turn and the
        // second creates it, giving {0, 30}. Once the pair exists a 0 is stored as well, so a
        // repeat of the pair with 0 replaces an earlier value. A pair with zeros throughout never
        // gets a turn and is dropped later.
        if (p.order < 0 && v != 0) p.order = clock++;
        if (p.order >= 0) p.values[m] = v;
      }
    };
    BinReader encodedPairs = at(encodedOffset);
    for (uint32 i = 0; i < ne; ++i) {
      // The two initializers run from left to right, so the first byte is the left code.
      const uint32 l = encodedPairs.U8(), r = encodedPairs.U8();
      if (l < first || l > last || r < first || r > last) continue;
      const int32 left = byCode[l], right = byCode[r];
      if (left < 0 || !font->GetGlyph(left) || right < 0) continue;
      // Passes the pair's position in the file, not the number of pairs kept so far, because the
      // value columns also have entries for the pairs skipped above.
      take(left, right, i, true);
    }
    BinReader unencodedPairs = at(unencodedOffset);
    for (uint32 i = 0; i < nup; ++i) {
      const uint32 l = unencodedPairs.U16LE(), r = unencodedPairs.U16LE();
      // A position outside the unencoded list ends the reading of these pairs. The ones already
      // taken are kept.
      if (l >= nu || r >= nu) break;
      const int32 left = unencodedGlyph[l], right = unencodedGlyph[r];
      if (left < 0 || !font->GetGlyph(left) || right < 0) continue;
      take(left, right, i, false);
    }
    // The map has no useful order of its own, so the pairs are sorted by their turn. The turns are
    // all different, which makes the order the same on each run.
    std::vector<std::pair<int64, uint64>> kept;
    for (const auto& [key, p] : pairs)
      if (p.order >= 0) kept.emplace_back(p.order, key);
    std::sort(kept.begin(), kept.end());
    for (const auto& [order, key] : kept) {
      const Pair& p = pairs[key];
      GLYPH* glyph = font->GetGlyph(int32(key >> 32));
      // The value list is made on the glyph's first pair, with one column per master of the glyph,
      // not of the file.
      if (!glyph->kernValues) glyph->kernValues = std::make_unique<EXARRAY<int16>>(glyph->masters);
      if (glyph->kernGlyphs.count == glyph->kernGlyphs.capacity)
        glyph->kernGlyphs.Reserve(std::max<int32>(16, glyph->kernGlyphs.count));
      if (glyph->kernValues->count == glyph->kernValues->capacity)
        glyph->kernValues->Reserve(std::max<int32>(16, glyph->kernValues->count));
      // Starts at zero so that masters the glyph has beyond those in the file get 0. Values for
      // masters the glyph does not have are left out.
      int16 rowValues[kMaxMasters] = {};
      for (uint32 m = 0; m < nm && int(m) < glyph->masters; ++m) rowValues[m] = p.values[m];
      int32 right = p.right;
      // One entry goes into each list, so that entry p of kernGlyphs stays the right side of row p
      // in kernValues. PairCount and PairValues depend on this.
      glyph->kernGlyphs.Append(&right, 1);
      glyph->kernValues->Append(rowValues, 1);
    }
  }

  // The primary instances of the instance table.
  font->instances.Clear();
  // The instances are replaced whatever the flags say. The first entry of a file from WriteMMMFile
  // holds the design that was current then, so it comes back as an instance too.
  for (uint32 v = 0; v < nv; ++v) {
    char entry[kMmmInstanceSize] = {};
    at(instanceTable + uint64(kMmmInstanceSize) * v).Bytes(entry, kMmmInstanceSize);
    const std::string text = FieldText(entry);
    FONTINSTANCE instance;
    // From here to the end of the loop body this name hides the cursor function at, so the entry
    // has to be read before this line.
    size_t at = 0;
    // Words alternate between a number and a label, for up to four axes: "400 WT 600 WD" sets
    // position 0 to 400 and position 1 to 600. Labels are skipped, and the order of the numbers
    // decides the axis.
    for (int word = 0; word < 8; ++word) {
      while (at < text.size() && text[at] == ' ') ++at;
      if (at >= text.size()) break;
      size_t end = text.find(' ', at);
      if (end == std::string::npos) end = text.size();
      if (word % 2 == 0) {
        int value = 0;
        // A word that does not begin with a number leaves value at 0, and that goes into the
        // position. No error is raised.
        std::from_chars(text.data() + at, text.data() + end, value);
        instance.position[word / 2] = value;
      }
      at = end;
    }
    font->instances.Append(&instance, 1);
  }

  font->modified = 1;
  return kMmmOk;
}

// ---------------------------------------------------------------------------
// Writing a multiple-master AFM file

int WriteAMFM(FONT* font, const char* path, uint32 flags) {
  // A null path writes nothing and returns 0.
  if (!path) return 0;
  const int nm = std::clamp<int>(font->Masters(), 1, MM_DESIGN::kMaxMasters);
  const int na = font->axis ? std::clamp<int>(font->axis->axisCount, 0, MM_DESIGN::kMaxAxes) : 0;
  std::string out;
  auto line = [&](const std::string& text) {
    out += text;
    out += "\r\n";
  };
  auto oneLine = [](const char* text) {
    std::string s = text ? text : "";
    for (char& c : s)
      if (uint8(c) < 32) c = ' ';
    return s;
  };
  auto num = [](int64 v) { return std::to_string(v); };

  line("StartMasterFontMetrics 4.1");
  if (font->info.notice) line("Comment Copyright " + oneLine(font->info.notice.get()));
  if (font->info.unique_id > 0) line("Comment UniqueID " + num(font->info.unique_id));
  {
    std::string p = "Comment Panose";
    for (uint8 b : font->info.panose) p += " " + num(b);
    line(p);
  }
  if (font->info.full_name) line("FullName " + oneLine(font->info.full_name.get()));
  if (font->info.font_name) line("FontName " + oneLine(font->info.font_name.get()));
  const char* family = font->info.family_name.get() ? font->info.family_name.get()
                                                    : font->info.pref_family_name.get();
  if (family) line("FamilyName " + oneLine(family));
  {
    const bool weightAxis = font->axis && font->axis->FindAxis("weight") >= 0;
    line("Weight " + (weightAxis          ? std::string("All")
                      : font->info.weight ? oneLine(font->info.weight.get())
                                          : std::string("Roman")));
  }
  if (font->info.copyright) line("Notice " + oneLine(font->info.copyright.get()));
  if (font->info.version) line("Version " + oneLine(font->info.version.get()));
  line(std::string("IsFixedPitch ") + (font->info.is_fixed_pitch ? "true" : "false"));
  line("ItalicAngle " + FormatFixed(font->info.italic_angle, 2));
  {
    // The record is made at the font's current weights, so the box and heights are those of the
    // current design and not of one master.
    FONTMETRICS record(font, &font->info.weight_vector, false);
    line("FontBBox " + num(record.master.bbox[0]) + " " + num(record.master.bbox[1]) + " " +
         num(record.master.bbox[2]) + " " + num(record.master.bbox[3]));
    line("Ascender " + num(record.master.ascender));
    line("Descender " + num(record.master.descender));
    line("XHeight " + num(record.master.x_height));
    line("CapHeight " + num(record.master.cap_height));
  }
  line("UnderlinePosition " + num(font->info.underline_position));
  line("UnderlineThickness " + num(font->info.underline_thickness));
  {
    // The symbol and Bitstream character sets make the scheme FontSpecific even when the flags and
    // the encoding number would give the standard one.
    bool standard = metricsfile::StandardEncoded(flags, font->encodingNumber);
    if (font->info.ms_charset == FONTINFO::kCharsetSymbol ||
        font->info.ms_charset == FONTINFO::kCharsetBitstream)
      standard = false;
    line(std::string("EncodingScheme ") + (standard ? "AdobeStandardEncoding" : "FontSpecific"));
  }
  line("Masters " + num(nm));
  line("Axes " + num(na));
  {
    std::string s = "WeightVector [";
    // Each number is followed by a space, the last one too: weights of 0.25 and 0.75 give
    // "WeightVector [0.2500 0.7500 ]".
    for (int m = 0; m < nm; ++m) s += FormatFixed(font->info.weight_vector.x[m], 4) + " ";
    line(s + "]");
  }
  {
    std::string s = "BlendDesignPositions [";
    for (int m = 0; m < nm; ++m) {
      s += "[";
      for (int a = 0; a < na; ++a) s += FormatFixed(font->axis->masters[m].position[a], 4) + " ";
      s += "]";
    }
    line(s + "]");
  }
  {
    std::string s = "BlendDesignMap [";
    // Writes one bracket per axis holding a pair of numbers for each map point, for example
    // "[[200.00 0.00 ][900.00 1.00 ]]", with the same limit of ten points as the MMM file.
    for (int a = 0; a < na; ++a) {
      s += "[";
      for (int k = 0; k < std::clamp(font->axis->mapCount[a], 0, 10); ++k)
        s += "[" + FormatFixed(font->axis->designMap[a][k][0], 2) + " " +
             FormatFixed(font->axis->designMap[a][k][1], 2) + " ]";
      s += "]";
    }
    line(s + "]");
  }
  {
    std::string s = "BlendAxisTypes [";
    for (int a = 0; a < na; ++a)
      s += "/" + std::string(font->axis->axes[a] ? font->axis->axes[a]->name : "") + " ";
    line(s + "]");
  }
  for (int a = 0; a < na; ++a) {
    const MM_AXIS* ax = font->axis->axes[a].get();
    line("StartAxis");
    line("AxisLabel " + std::string(ax ? ax->name : ""));
    line("AxisType " + std::string(ax ? ax->type : ""));
    line("EndAxis");
  }
  line("StartPrimaryFonts " + num(font->instances.count));
  for (int32 i = 0; i < font->instances.count; ++i) {
    std::string s = "PC ";
    for (int a = 0; a < na; ++a) s += FormatFixed(font->instances.items[i].position[a], 1) + " ";
    line(s + "; ");
  }
  line("EndPrimaryFonts");
  for (int m = 0; m < nm; ++m) {
    line("StartMaster");
    // The weights at the master's own position: all on that master. (The
    // stored position is normalized, so it is no design vector to map.)
    WEIGHTVECTOR wv;
    // MakeInstanceName gets these weights below, so the names of this section are those of the
    // master itself.
    wv.Init(nm);
    wv.SelectMaster(m);
    {
      std::string s = "WeightVector [";
      for (int k = 0; k < nm; ++k) s += FormatFixed(wv.x[k], 4) + " ";
      line(s + "]");
    }
    char name[512];
    if (font->info.font_name && font->axis) {
      font->axis->MakeInstanceName(name, sizeof name, font->info.font_name.get(), &wv, "_");
      line("FontName " + oneLine(name));
    }
    if (font->info.full_name && font->axis) {
      font->axis->MakeInstanceName(name, sizeof name, font->info.full_name.get(), &wv, " ");
      line("FullName " + oneLine(name));
    }
    if (family) line("FamilyName " + oneLine(family));
    line("EndMaster");
  }
  line("EndMasterFontMetrics");
  // A file that could not be written is reported, unlike a bare success.
  int result = ATOMICFILE::WriteFile(path, out.data(), out.size()) ? 0 : 4;

  // One AFM file per master beside it.
  const char* slash = std::strrchr(path, '/');
  // The folder keeps its slash, so it can be put in front of a file name as it is. A path without
  // a slash gives an empty folder.
  const std::string folder = slash ? std::string(path, size_t(slash - path) + 1) : std::string();
  std::string base = slash ? slash + 1 : path;
  const size_t dot = base.find_last_of('.');
  if (dot != std::string::npos && dot > 0) base.resize(dot);
  // The last two characters make room for the two digits of the master: "sampleMM.amfm" leads to
  // "sample00.afm", "sample01.afm" and so on. A name shorter than two characters is kept whole.
  base.resize(base.size() >= 2 ? base.size() - 2 : base.size());
  for (int m = 0; m < nm; ++m) {
    WEIGHTVECTOR wv;
    wv.Init(nm);
    wv.SelectMaster(m);
    // The metrics are worked out anew with the whole weight on master m, so each AFM file
    // describes a single master.
    FONTMETRICS record(font, &wv, true);
    char number[16];
    std::snprintf(number, sizeof number, "%02d", m);
    // A failure is remembered in the result, but the files of the remaining masters are still
    // tried. The same holds when the AMFM file itself could not be written.
    if (WriteAFM(&record, (folder + base + number + ".afm").c_str(), flags) != 0) result = 4;
  }
  return result;
}

// The cases are made from the MMM_ERRORS list, so a code added there gets its text here without a
// change. The text is a literal that the caller must not free, and a code outside the list gives
// "unknown error".
const char* MmmErrorText(int code) {
  switch (code) {
#define MMM_ERROR_TEXT(name, code, text) \
  case name:                             \
    return text;
    MMM_ERRORS(MMM_ERROR_TEXT)
#undef MMM_ERROR_TEXT
  }
  return "unknown error";
}
