// The 'cmap' table: character codes to glyph indexes, subtable formats
// 0, 2, 4, 6 and 12.
//
// Work budget of Read, linear in the table size: every encoding record is
// looked at once (at most 256 of them); a subtable is parsed once per
// distinct offset however many records name it, and every further known
// pair that shares it gets a copy. Format 0 reads 256 entries, format 2 at
// most 256 x 256, format 6 its entry count (checked against the bytes
// left). A format 4 segment whose start is not above the end of the segment
// kept before it is skipped with a message, so a subtable expands at most
// 65,536 codes besides one look at each of its segments. Format 12 keeps
// only groups that rise above the one kept before them (others are dropped
// with a message): the groups held are sorted and disjoint, so a look-up is
// a binary search and expanding them all covers at most 0x110000 codes.
// Other formats (13, 14, ...) are held without data.
#pragma once

#include <string>
#include <vector>

#include "formats/truetype/ttf_font.h"
#include "formats/truetype/ttf_object.h"

// One encoding record: the position of its platform/encoding pair in the
// platform and encoding list.
class TTcmapTable : public TTObject {
 public:
  explicit TTcmapTable(int32 pair = -1) : pairIndex(pair) {}
  TTcmapTable(const TTcmapTable&) = default;
  TTcmapTable& operator=(const TTcmapTable&) = default;
  const char* TypeName() const override { return "type_TTcmapTable"; }
  std::unique_ptr<TTObject> Clone() const override { return std::make_unique<TTcmapTable>(*this); }
  void Assign(const TTObject& source) override;

  int32 pairIndex;
};

struct TTcmapGroup {
  uint32 firstCode;
  uint32 lastCode;
  uint32 firstGlyph;
};
// Subtable formats of 'cmap'.
enum : uint16 {
  kCmapByteEncoding = 0,       // 256 one-byte codes
  kCmapHighByte = 2,           // mixed one- and two-byte codes
  kCmapSegments = 4,           // segments of 16-bit codes
  kCmapTrimmed = 6,            // one dense range of 16-bit codes
  kCmapSegmentedCoverage = 12, // groups of 32-bit codes
};


// One subtable; its children are the encoding records that use it.
class TTcmapSubtable : public TTObject {
 public:
  TTcmapSubtable() = default;
  TTcmapSubtable(const TTcmapSubtable&) = default;
  TTcmapSubtable& operator=(const TTcmapSubtable&) = default;
  const char* TypeName() const override { return "type_TTcmapSubtable"; }
  std::unique_ptr<TTObject> Clone() const override { return std::make_unique<TTcmapSubtable>(*this); }
  void Assign(const TTObject& source) override;

  // Sets the format and gives it an empty glyph array (256 entries for
  // format 0, 65536 for 2, 4 and 6; none for the others).
  void SetFormat(uint16 newFormat);
  // The glyph entry of a code; codes without an entry read and write a
  // scratch value that is 0 on every call.
  uint16* GetGlyphRef(uint32 code);
  // The glyph of a code for any format (format 12 through its groups, which
  // the reader and the builder keep sorted and disjoint).
  uint16 GlyphOf(uint32 code) const;
  bool HasPair(int32 pairIndex) const;

  uint16 format = 0;
  uint16 length = 0;
  uint16 language = 0;
  uint32 offset = 0;
  int32 entryCount = 0;
  std::vector<TTcmapGroup> groups;  // format 12, sorted by first code, disjoint
  std::vector<uint16> glyphs;       // formats 0, 2, 4, 6
  int32 leadByte[256] = {};         // format 2: high bytes of two-byte codes
};

class cmapTABLE : public TTF_TABLE {
 public:
  explicit cmapTABLE(TTObject* font, uint32 length = 0, uint32 checksum = 0, uint32 offset = 0);
  cmapTABLE(const cmapTABLE&) = default;
  cmapTABLE& operator=(const cmapTABLE&) = default;
  const char* TypeName() const override { return "type_cmapTABLE"; }
  std::unique_ptr<TTObject> Clone() const override { return std::make_unique<cmapTABLE>(*this); }
  void Assign(const TTObject& source) override;
  int32 Read() override;
  int32 Write() override;
  void ResetState() override;

  int32 SubtableCount() const { return ChildCount(); }
  TTcmapSubtable* Subtable(int32 i) const { return static_cast<TTcmapSubtable*>(children[i].get()); }

  uint16 version = 0;

 private:
  bool ReadSubtable(TTcmapSubtable* sub, const std::vector<uint8>& body, uint32 at);
};

TTcmapSubtable* FindSubtable(cmapTABLE* cmap, int platformID, int encodingID);
// Where a symbol subtable's 256 codes start: the first block of 256 from
// 0xF000 up that reaches a glyph; 0 for a one-byte subtable or none.
uint32 SymbolCodeBase(const TTcmapSubtable* sym);
TTcmapSubtable* GetOrCreateSubtable(cmapTABLE* cmap, int platformID, int encodingID);
TTcmapSubtable* GetOrCreateSubtableOfFormat(cmapTABLE* cmap, int platformID, int encodingID,
                                            uint16 format);
// The code of a glyph named "u" and hexadecimal digits (at most the first
// 127 characters of the name are looked at); -1 for any other name, and
// for numbers that are no Unicode scalar value. Generated fonts map such
// glyphs by their names, above all those beyond the 16-bit codes.
int32 CodeFromUName(const char* name);

// Lays out one subtable's bytes (header included, no padding). False when
// the subtable cannot be expressed in its format (a 16-bit length or offset
// would overflow); such a subtable must not be written.
bool BuildCmapSubtable(const TTcmapSubtable& sub, std::vector<uint8>& out);
