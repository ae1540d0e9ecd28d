// The pieces every layout subtable is built from: the glyph reference
// (OT_GLYPH), the ordered glyph list that serves as coverage, substitute
// list, sequence, class and glyph run (OT_COVERAGE), the class definition
// (OT_CLASSDEFINITION) and the value record (OT_VALUE).
//
// Readers take the table through OT_BUFFER, which throws OT_EXCEPTION -100
// past the end; -101 is thrown for a Coverage or ClassDef format other than
// 1 and 2. Counts are checked against the bytes left before anything is
// allocated, so the work of a read is bounded by the table's size (a range
// of a format-2 table adds at most 65536 glyphs for its 6 bytes).
#pragma once

#include <iosfwd>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/base.h"
#include "model/otdata.h"
#include "model/otobject.h"

class FONT;
class OT_DATA;

// Glyph classes (OT_GLYPH::glyphClass), as GDEF numbers them.
enum : int16 {
  kOTClassUnset = 0,
  kOTClassBase = 1,
  kOTClassLigature = 2,
  kOTClassMark = 3,
};

struct OT_GLYPH {
  int16 nameIndex = -1;   // entry in the global glyph-name table, -1 none
  int32 glyphIndex = -1;  // position in the font when the record was made
  char name[64] = {};
  int16 glyphClass = kOTClassUnset;

  // Name-table index and glyph index -1, empty name; the class stays.
  void Clear() {
    nameIndex = -1;
    glyphIndex = -1;
    name[0] = 0;
  }
  void SetName(const char* text);
  // The record of glyph `index` of the font; names unnamed glyphs in the
  // font (which changes the font).
  void SetFromFont(FONT* font, int32 index);
  bool Equals(const OT_GLYPH& other) const;
  void Write(std::ostream& out) const;
};

// Bracket modes of OT_COVERAGE::WriteText.
enum : int {
  kOTBracketNever = 0,
  kOTBracketSeveral = 1,
  kOTBracketAlways = 2,
};

class OT_COVERAGE : public OT_OBJECT {
 public:
  std::vector<OT_GLYPH> glyphs;
  int32 classIndex = -1;   // class record written for the list, -1 glyph by glyph
  int32 groupNumber = -1;  // VOLT group number, -1 none

  OT_COVERAGE() = default;
  OT_COVERAGE(const OT_COVERAGE& other) : OT_OBJECT() { *this = other; }
  OT_COVERAGE& operator=(const OT_COVERAGE& other) {
    if (this == &other) return *this;
    name = other.name;
    glyphs = other.glyphs;
    classIndex = other.classIndex;
    groupNumber = other.groupNumber;
    return *this;
  }

  int32 Count() const { return int32(glyphs.size()); }
  void Append(const OT_GLYPH& g) { glyphs.push_back(g); }
  int Read(OT_BUFFER& buffer, uint32 offset, FONT* font);
  int32 Find(const OT_GLYPH& glyph) const;
  int32 FindGlyphIndex(int32 glyphIndex) const;
  bool Equals(const OT_COVERAGE& other) const;
  bool MatchesAt(const OT_COVERAGE& run, int32 start, int32 n) const;
  int PositionalForm(int32 i, int32 separator) const;
  void WriteText(std::ostream& out, const OT_DATA* data, int32 start, int32 count,
                 int bracketMode) const;
  // Hash of the glyph names, equal for lists that Equals.
  size_t ContentHash() const;

 private:
  // Find on a long list goes through an index by name (records equal
  // exactly when their names are), built on first use for the list as it
  // then stands; subtable lists are not changed in place after reading.
  mutable std::unordered_map<std::string_view, int32> index_;
  mutable const OT_GLYPH* indexedData_ = nullptr;
  mutable size_t indexedSize_ = 0;
};

class OT_CLASSDEFINITION : public OT_OBJECT {
 public:
  std::vector<OT_GLYPH> glyphs;
  std::vector<uint16> classes;

  int Read(OT_BUFFER& buffer, uint32 offset, FONT* font);
  // Appends the glyphs of the class, in list order; their number.
  int32 GlyphsOfClass(OT_COVERAGE* into, uint16 value) const;

 private:
  // (class value, position) sorted by class, built on first use.
  mutable std::vector<std::pair<uint16, int32>> sorted;
  mutable bool indexed = false;
};

class OT_VALUE : public OT_TAGOBJECT {
 public:
  // x placement, y placement, x advance, y advance, their four device
  // offsets, then the four further bits, in ValueFormat bit order.
  int16 values[12] = {};

  OT_VALUE() = default;
  OT_VALUE(const OT_VALUE& other) : OT_TAGOBJECT() { *this = other; }
  OT_VALUE& operator=(const OT_VALUE& other) {
    std::memcpy(tag, other.tag, 4);
    std::memcpy(values, other.values, sizeof values);
    return *this;
  }
  int16 XPlacement() const { return values[0]; }
  int16 YPlacement() const { return values[1]; }
  int16 XAdvance() const { return values[2]; }
  int16 YAdvance() const { return values[3]; }

  void Clear() { std::memset(values, 0, sizeof values); }
  bool IsZero() const { return !values[0] && !values[1] && !values[2] && !values[3]; }
  void Read(OT_BUFFER& buffer, uint32 position, uint16 format);
  void Write(std::ostream& out) const;
  void WriteAdvance(std::ostream& out) const;
  void WriteCompact(std::ostream& out) const;
};

// The first token of text (split at the delimiters, the text modified as
// the C tokenizer does) that equals word; "#" tokens hide the rest of their
// line. Null when none or an argument is null.
char* FindToken(char* text, const char* word, const char* delimiters);
