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

#include <atomic>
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

// A glyph name shared by the records that copy it: records are copied into
// every rule, list and run that names the glyph, and a copy costs a count,
// not the text. Immutable once made; at most 63 characters, as names were
// always cut. The count is atomic so copies of one font's layout may be
// read from several threads, except while the table read that made the
// name holds it alone (KeepLocal): a hostile table makes and copies
// millions of records, and a locked add per copy was a third of the read.
class OT_GLYPHNAME {
 public:
  static constexpr size_t kMaxLength = 63;

  OT_GLYPHNAME() = default;
  // The text cut to kMaxLength characters (an empty text: no block).
  explicit OT_GLYPHNAME(std::string_view text);
  OT_GLYPHNAME(const OT_GLYPHNAME& other) noexcept : block_(other.block_) { Retain(); }
  OT_GLYPHNAME(OT_GLYPHNAME&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
  OT_GLYPHNAME& operator=(const OT_GLYPHNAME& other) noexcept {
    if (block_ != other.block_) {
      Release();
      block_ = other.block_;
      Retain();
    }
    return *this;
  }
  OT_GLYPHNAME& operator=(OT_GLYPHNAME&& other) noexcept {
    if (this != &other) {
      Release();
      block_ = other.block_;
      other.block_ = nullptr;
    }
    return *this;
  }
  ~OT_GLYPHNAME() { Release(); }

  const char* c_str() const { return block_ ? block_->text : ""; }
  operator const char*() const { return c_str(); }  // NOLINT: reads as the text it was
  size_t size() const { return block_ ? block_->length : 0; }
  bool empty() const { return !block_; }
  std::string_view view() const { return {c_str(), size()}; }
  bool operator==(const OT_GLYPHNAME& other) const {
    return block_ == other.block_ || view() == other.view();
  }
  // The hash of the text, made with the name.
  size_t Hash() const { return block_ ? block_->hash : std::hash<std::string_view>()({}); }
  // Whether two names are one block (then equal without a comparison).
  bool SharesText(const OT_GLYPHNAME& other) const { return block_ == other.block_; }

  // Counts this name's copies without atomic operations until Publish.
  // Only for a name this one holds alone, made by the calling thread (a
  // shared name is left as it is); the caller must Publish it before any
  // copy can reach another thread. The records a table read makes
  // (OT_GLYPH::OfTable) are kept so for the read and published when it
  // ends, before the layout is handed on.
  void KeepLocal() {
    if (block_ && block_->references.load(std::memory_order_relaxed) == 1) block_->local = true;
  }
  // Atomic counts again, for every copy of the name.
  void Publish() const {
    if (block_) block_->local = false;
  }

 private:
  struct Block {
    std::atomic<uint32> references;
    uint16 length;
    // Counted by one thread with plain loads and stores (KeepLocal).
    bool local;
    size_t hash;
    char text[kMaxLength + 1];
  };
  void Retain() const {
    if (!block_) return;
    if (block_->local)
      block_->references.store(block_->references.load(std::memory_order_relaxed) + 1,
                               std::memory_order_relaxed);
    else
      block_->references.fetch_add(1, std::memory_order_relaxed);
  }
  void Release() {
    if (!block_) return;
    uint32 left;
    if (block_->local) {
      left = block_->references.load(std::memory_order_relaxed) - 1;
      block_->references.store(left, std::memory_order_relaxed);
    } else {
      left = block_->references.fetch_sub(1, std::memory_order_acq_rel) - 1;
    }
    if (left == 0) delete block_;
    block_ = nullptr;
  }
  Block* block_ = nullptr;
};

std::ostream& operator<<(std::ostream& out, const OT_GLYPHNAME& name);

struct OT_GLYPH {
  OT_GLYPHNAME name;
  int32 glyphIndex = -1;  // position in the font when the record was made
  int16 nameIndex = -1;   // entry in the global glyph-name table, -1 none
  int16 glyphClass = kOTClassUnset;

  // Name-table index and glyph index -1, empty name; the class stays.
  void Clear() {
    nameIndex = -1;
    glyphIndex = -1;
    name = OT_GLYPHNAME();
  }
  void SetName(const char* text);
  // The record of glyph `index` of the font; names unnamed glyphs in the
  // font (which changes the font).
  void SetFromFont(FONT* font, int32 index);
  // The same record through the reading table's cache: a table names each
  // glyph in many records, and the name and its lookups are made once per
  // glyph for the table being read (the font does not change its names
  // during a read but through this).
  void SetFromFont(FONT* font, int32 index, OT_BUFFER& buffer);
  // That record as the cache holds it (valid until the next call).
  static const OT_GLYPH& OfTable(FONT* font, int32 index, OT_BUFFER& buffer);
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
  // The same appended to a text being made.
  void AppendText(std::string* out, const OT_DATA* data, int32 start, int32 count,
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

// A plain record of numbers: a single adjustment keeps one per covered
// glyph, so it carries nothing to build, copy or free beside them.
class OT_VALUE {
 public:
  // x placement, y placement, x advance, y advance, their four device
  // offsets, then the four further bits, in ValueFormat bit order.
  int16 values[12] = {};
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
  // Write and WriteCompact appended to a text being made.
  void Append(std::string* out) const;
  void AppendCompact(std::string* out) const;

 private:
  // The record as Write (compact: WriteCompact) gives it, into `text` (of
  // at least 32 characters); its end.
  char* Format(char* text, bool compact) const;
};

// The first token of text (split at the delimiters, the text modified as
// the C tokenizer does) that equals word; "#" tokens hide the rest of their
// line. Null when none or an argument is null.
char* FindToken(char* text, const char* word, const char* delimiters);
