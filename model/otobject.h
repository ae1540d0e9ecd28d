// The root of the OpenType object family (tables of the sfnt container and
// the layout model alike), its exception, the four-character tag and the
// big-endian reader over a table held in memory.
//
// OT_BUFFER never owns its block; every read is checked against the size
// and a read or seek past the end throws OT_EXCEPTION -100, so a reader's
// work is bounded by the bytes it is given.
#pragma once

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/base.h"

// The exception of the layout code and of the sfnt container: an int code.
struct OT_EXCEPTION {
  int code;
  explicit OT_EXCEPTION(int c) : code(c) {}
};

// Codes of the layout readers (the container's are in TT_ERRORS).
enum : int {
  kOTReadPastEnd = -100,
  kOTBadFormat = -101,
  kOTTooManySequences = -200,
  kOTTooLarge = -102,  // a table that would expand past its glyph budget
};

class OT_OBJECT {
 public:
  std::string name;

  OT_OBJECT() = default;
  virtual ~OT_OBJECT() = default;
  OT_OBJECT(const OT_OBJECT&) = delete;
  OT_OBJECT& operator=(const OT_OBJECT&) = delete;

  // No name for a null text.
  void SetName(const char* text) { name = text ? text : ""; }
};

// A four-character tag held as its four bytes; a shorter tag ends in zeros.
struct OTTAG {
  // Clears the four bytes, then copies at most four characters.
  static void Set(uint8* tag, const char* text) {
    std::memset(tag, 0, 4);
    for (int i = 0; text && i < 4 && text[i]; ++i) tag[i] = uint8(text[i]);
  }
  // The first four characters equal, compared as texts of at most four.
  static bool Equals(const uint8* tag, const char* text) {
    if (!text) return false;
    return std::strncmp(reinterpret_cast<const char*>(tag), text, 4) == 0;
  }
  // The tag as a text of its own (the fifth byte is always zero).
  static std::array<char, 5> ToText(const uint8* tag) {
    std::array<char, 5> t{};
    std::memcpy(t.data(), tag, 4);
    return t;
  }
};

class OT_TAGOBJECT : public OT_OBJECT {
 public:
  uint8 tag[4] = {0, 0, 0, 0};
  std::vector<uint8> block;  // a second owned block; its meaning is the class's

  bool HasTag(const char* tag4) const { return std::memcmp(tag, tag4, 4) == 0; }
  void SetTag(const char* text) { OTTAG::Set(tag, text); }
  bool TagEquals(const char* text) const { return OTTAG::Equals(tag, text); }
  std::array<char, 5> TagText() const { return OTTAG::ToText(tag); }
};

// The glyph records a table read has made, by glyph id (opentype/otglyph.cpp).
struct OT_GLYPH_CACHE;

// The big-endian reader over one GSUB or GPOS table. Positions are absolute
// in the block; kCurrent reads where the previous read ended.
class OT_BUFFER {
 public:
  static constexpr uint32 kCurrent = 0x0FFFFFFF;

  const uint8* data = nullptr;
  uint32 size = 0;
  uint32 position = 0;
  // Glyph records the table may still make. Coverage ranges, class ranges
  // and class lists copied into rules expand beyond the bytes that hold
  // them; the budget keeps a hostile table's cost to a multiple of its size.
  // The GSUB and GPOS tables of the Debian fonts (Noto, DejaVu, FreeFont,
  // URW, Libertine and the CJK collections) make at most 12.7 records per
  // byte (Noto Sans Grantha's GPOS), most of them less than one; the floor
  // is for small tables.
  static constexpr uint64 kGlyphsPerByte = 16;
  static constexpr uint64 kGlyphsAtLeast = 1 << 15;
  uint64 glyphBudget = 0;
  // False while a subtable read before (another lookup record names it) is
  // read again: the glyph anchors it gives are in the font already.
  bool glyphAnchors = true;
  // The records made for each glyph id while this table is read
  // (OT_GLYPH::OfTable, which gives it its deleter); emptied when a table
  // is attached and by EndRead. Their names are counted by this thread
  // alone until then: end the read before the records read can reach
  // another thread.
  std::unique_ptr<OT_GLYPH_CACHE, void (*)(OT_GLYPH_CACHE*)> glyphCache{nullptr, nullptr};

  void Attach(const uint8* bytes, uint32 count) {
    data = bytes;
    size = bytes ? count : 0;
    position = 0;
    glyphBudget = uint64(size) * kGlyphsPerByte + kGlyphsAtLeast;
    glyphAnchors = true;
    glyphCache.reset();
  }
  void EndRead() { glyphCache.reset(); }
  void Spend(uint64 glyphs) {
    if (glyphs > glyphBudget) throw OT_EXCEPTION(kOTTooLarge);
    glyphBudget -= glyphs;
  }
  void Seek(uint32 at) {
    if (at >= size) throw OT_EXCEPTION(kOTReadPastEnd);
    position = at;
  }
  uint32 Left() const { return position <= size ? size - position : 0; }
  void ReadBytes(void* destination, uint32 n) {
    if (n > Left()) throw OT_EXCEPTION(kOTReadPastEnd);
    if (n) std::memcpy(destination, data + position, n);
    position += n;
  }
  uint8 ReadByte(uint32 at = kCurrent) {
    if (at != kCurrent) Seek(at);
    if (Left() < 1) throw OT_EXCEPTION(kOTReadPastEnd);
    return data[position++];
  }
  uint16 ReadU16(uint32 at = kCurrent) {
    if (at != kCurrent) Seek(at);
    if (Left() < 2) throw OT_EXCEPTION(kOTReadPastEnd);
    position += 2;
    return GetU16BE(data + position - 2);
  }
  uint32 ReadU32(uint32 at = kCurrent) {
    if (at != kCurrent) Seek(at);
    if (Left() < 4) throw OT_EXCEPTION(kOTReadPastEnd);
    position += 4;
    return GetU32BE(data + position - 4);
  }
  int16 ReadI16(uint32 at = kCurrent) { return static_cast<int16>(ReadU16(at)); }
  // Four raw bytes at `*at` into the tag; `*at` moves past them.
  void ReadTag(uint8* tag, uint32* at) {
    Seek(*at);
    ReadBytes(tag, 4);
    *at = position;
  }
  // Refuses a count of records of `bytesEach` that cannot fit in what is
  // left from `at`: nothing is allocated for a list the table cannot hold.
  void CheckCount(uint32 at, uint32 count, uint32 bytesEach) const {
    const uint64 need = uint64(count) * bytesEach;
    if (at > size || need > uint64(size - at)) throw OT_EXCEPTION(kOTReadPastEnd);
  }
};
