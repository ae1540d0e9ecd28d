// The subtable classes of the layout model: the GSUB substitutions (single,
// multiple, alternate, ligature), the contextual and chained contextual
// substitutions with their rules, and the GPOS positionings (single, pair,
// cursive, mark-to-base). Each reads itself from a table through OT_BUFFER,
// writes its rules as feature-definition and VOLT text, registers its glyph
// lists as classes and applies itself to a glyph run.
#pragma once

#include <iosfwd>
#include <memory>
#include <unordered_map>
#include <vector>

#include "model/guides.h"
#include "model/otdata.h"
#include "opentype/otglyph.h"

// ---- Substitution ----

class OT_LSS_SINGLE : public OT_LOOKUP_SUBTABLE {
 public:
  OT_COVERAGE input;
  OT_COVERAGE substitutes;

  int Read(OT_BUFFER& buffer, uint32 offset, FONT* font) override;
  void WriteFeatureText(std::ostream& out, OT_DATA* data) override;
  void WriteVoltText(std::ostream& out, OT_DATA* data, FONT* font) override;
  int ApplySubstitution(const OT_COVERAGE& in, OT_COVERAGE* out, OT_DATA* data,
                        int32* position) override;
  void CollectInputGlyphs(OT_COVERAGE* into) override;
  void RegisterClasses(OT_DATA* data) override;
};

class OT_LSS_MULTIPLE : public OT_LOOKUP_SUBTABLE {
 public:
  OT_COVERAGE input;
  std::vector<std::unique_ptr<OT_COVERAGE>> sequences;

  int Read(OT_BUFFER& buffer, uint32 offset, FONT* font) override;
  void WriteFeatureText(std::ostream& out, OT_DATA* data) override;
  void WriteVoltText(std::ostream& out, OT_DATA* data, FONT* font) override;
  int ApplySubstitution(const OT_COVERAGE& in, OT_COVERAGE* out, OT_DATA* data,
                        int32* position) override;
  void CollectInputGlyphs(OT_COVERAGE* into) override;
  void GetGlyphCounts(int32* in, int32* out) override;
  void RegisterClasses(OT_DATA* data) override;
};

class OT_LSS_ALTERNATE : public OT_LSS_MULTIPLE {
 public:
  void WriteFeatureText(std::ostream& out, OT_DATA* data) override;
  void WriteVoltText(std::ostream& out, OT_DATA* data, FONT* font) override;
  int ApplySubstitution(const OT_COVERAGE& in, OT_COVERAGE* out, OT_DATA* data,
                        int32* position) override;
  void GetGlyphCounts(int32* in, int32* out) override {
    *in = 1;
    *out = 1;
  }
};

class OT_LSS_LIGATURE : public OT_LOOKUP_SUBTABLE {
 public:
  OT_COVERAGE ligatures;
  std::vector<std::unique_ptr<OT_COVERAGE>> components;  // the first glyph included

  int Read(OT_BUFFER& buffer, uint32 offset, FONT* font) override;
  void WriteFeatureText(std::ostream& out, OT_DATA* data) override;
  void WriteVoltText(std::ostream& out, OT_DATA* data, FONT* font) override;
  int ApplySubstitution(const OT_COVERAGE& in, OT_COVERAGE* out, OT_DATA* data,
                        int32* position) override;
  void CollectInputGlyphs(OT_COVERAGE* into) override;
  void GetGlyphCounts(int32* in, int32* out) override;
};

// ---- Contextual substitution ----

struct OT_LOOKUPRECORD {
  uint16 sequenceIndex = 0;
  uint16 lookupIndex = 0;  // in the lookup list of the rule's own table
};

// One rule: backtrack (in text order), input and lookahead positions, each a
// list of the glyphs that may stand there, and the nested lookups.
class OT_CONTEXT : public OT_OBJECT {
 public:
  std::vector<std::unique_ptr<OT_COVERAGE>> backtrack;  // farthest from the input first
  std::vector<std::unique_ptr<OT_COVERAGE>> input;
  std::vector<std::unique_ptr<OT_COVERAGE>> lookahead;  // nearest first
  std::vector<OT_LOOKUPRECORD> records;
  // Where the lookup list of the rule's own table starts among the layout
  // data's lookups (GPOS and GSUB share one list); -1: the table read last.
  int32 lookupBase = -1;

  // The layout data's position of the lookup a record names.
  int32 RecordLookup(const OT_LOOKUPRECORD& r, const OT_DATA* data) const;

  virtual void WriteVoltText(std::ostream& out, OT_DATA* data, FONT* font);
  // The two halves of the VOLT form: the IN_CONTEXT block, and the
  // substitutions of the nested lookup (without the AS_SUBSTITUTION block
  // around them). A VOLT lookup holds its contexts first and then one
  // substitution block for all of them.
  void WriteVoltContext(std::ostream& out, OT_DATA* data);
  void WriteVoltSubstitutions(std::ostream& out, OT_DATA* data, FONT* font);

  int32 FindLookupRecord(int32 sequenceIndex) const;
  int32 LookupAtPosition(int32 position, OT_DATA* data) const;
  // LookupAtPosition of every input position at once, in one walk.
  std::vector<int32> MapPositions(OT_DATA* data) const;
  static bool MatchSequence(const OT_COVERAGE& run, int32 start,
                            const std::vector<std::unique_ptr<OT_COVERAGE>>& list);
  bool Matches(const OT_COVERAGE& run, OT_DATA* data, int32 position) const;
  int Apply(const OT_COVERAGE& run, OT_COVERAGE* out, OT_DATA* data, int32* position) const;
  void WriteFeatureText(std::ostream& out, OT_DATA* data);
  // The rule with its nested lookups named ("sub" or "pos" as the verb):
  // each record at the input position of its sequence index.
  void WriteReferenceText(std::ostream& out, OT_DATA* data, const char* verb);
};

class OT_LSS_CHAINED_CONTEXT : public OT_LOOKUP_SUBTABLE {
 public:
  std::vector<std::unique_ptr<OT_CONTEXT>> rules;

  int Read(OT_BUFFER& buffer, uint32 offset, FONT* font) override;
  void WriteFeatureText(std::ostream& out, OT_DATA* data) override;
  void WriteVoltText(std::ostream& out, OT_DATA* data, FONT* font) override;
  int ApplySubstitution(const OT_COVERAGE& in, OT_COVERAGE* out, OT_DATA* data,
                        int32* position) override;
  void RegisterClasses(OT_DATA* data) override;

 protected:
  // The rules of a subtable of any format: glyph-based (1) and class-based
  // (2) rule sets or one coverage-based rule (3); chained tells whether each
  // rule has backtrack and lookahead.
  void ReadFormat(OT_BUFFER& buffer, uint32 offset, FONT* font, bool chained);
};

class OT_LSS_CONTEXT : public OT_LSS_CHAINED_CONTEXT {
 public:
  int Read(OT_BUFFER& buffer, uint32 offset, FONT* font) override;
};

// Reverse chaining single substitution (GSUB 8): one input position with
// its substitutes, in a context of backtrack and lookahead lists.
class OT_LSS_REVERSE_CHAINED : public OT_LOOKUP_SUBTABLE {
 public:
  OT_COVERAGE input;
  OT_COVERAGE substitutes;  // one per input glyph
  std::vector<std::unique_ptr<OT_COVERAGE>> backtrack;  // farthest from the input first
  std::vector<std::unique_ptr<OT_COVERAGE>> lookahead;  // nearest first

  int Read(OT_BUFFER& buffer, uint32 offset, FONT* font) override;
  void WriteFeatureText(std::ostream& out, OT_DATA* data) override;
  void CollectInputGlyphs(OT_COVERAGE* into) override;
  void RegisterClasses(OT_DATA* data) override;
};

// Contextual and chained contextual positioning (GPOS 7 and 8): the rules
// of the substitution forms, whose nested lookups position; written as
// rules that name their lookups.
class OT_LSP_CHAINED_CONTEXT : public OT_LSS_CHAINED_CONTEXT {
 public:
  void WriteFeatureText(std::ostream& out, OT_DATA* data) override;
  void WriteVoltText(std::ostream&, OT_DATA*, FONT*) override {}
  int ApplySubstitution(const OT_COVERAGE&, OT_COVERAGE*, OT_DATA*, int32*) override {
    return 0;
  }
};

class OT_LSP_CONTEXT : public OT_LSP_CHAINED_CONTEXT {
 public:
  int Read(OT_BUFFER& buffer, uint32 offset, FONT* font) override;
};

// ---- Positioning ----

// An anchor read from a table: its coordinates and its contour point,
// which is -1 for format 1, the third field of formats 2 and 3 (format 3's
// device tables are not followed), and -2 for an absent anchor (a null
// offset). Six bytes, where the glyphs' named anchors (OTANCHOR) carry a
// name and further values: a table holds an anchor per record, and
// hostile ones hold a great many.
struct OT_ANCHOR {
  static constexpr int16 kNoPoint = -1;
  static constexpr int16 kAbsent = -2;
  int16 x = 0;
  int16 y = 0;
  int16 point = kNoPoint;

  bool Absent() const { return point == kAbsent; }
};

void ClearAnchor(OT_ANCHOR* anchor);
void ReadAnchor(OT_BUFFER& buffer, uint32 position, OT_ANCHOR* anchor);
void WriteAnchorText(const OT_ANCHOR& anchor, std::ostream& out);

class OT_LSP_SINGLE : public OT_LOOKUP_SUBTABLE {
 public:
  OT_COVERAGE coverage;
  uint16 valueFormat = 0;
  std::vector<OT_VALUE> values;

  int Read(OT_BUFFER& buffer, uint32 offset, FONT* font) override;
  void WriteFeatureText(std::ostream& out, OT_DATA* data) override;
  void ApplyPositioning(const OT_COVERAGE& run, OT_POSITION* slots, int32 count, OT_DATA* data,
                        int32* shared) override;
  void RegisterClasses(OT_DATA* data) override;
  // Adjusts slot i when the subtable holds its glyph; whether it did.
  bool ApplyAt(const OT_COVERAGE& run, OT_POSITION* slots, int32 count, int32 i) const;
};

// A pair record: the first glyphs (the coverage itself), the second glyphs
// and the values of the first and the second glyph.
class OT_PAIR : public OT_COVERAGE {
 public:
  std::unique_ptr<OT_COVERAGE> second = std::make_unique<OT_COVERAGE>();
  OT_VALUE value1;
  OT_VALUE value2;
};

class OT_LSP_PAIR : public OT_LOOKUP_SUBTABLE {
 public:
  uint16 valueFormat1 = 0;
  uint16 valueFormat2 = 0;
  std::vector<std::unique_ptr<OT_PAIR>> pairs;

  int Read(OT_BUFFER& buffer, uint32 offset, FONT* font) override;
  void WriteFeatureText(std::ostream& out, OT_DATA* data) override;
  void ApplyPositioning(const OT_COVERAGE& run, OT_POSITION* slots, int32 count, OT_DATA* data,
                        int32* shared) override;
  void RegisterClasses(OT_DATA* data) override;
  int32 FindPair(int32 first, int32 second) const;
  // Drops the glyph pair records of zeros whose pair none of the `count`
  // subtables at `later` holds: a record of zeros matters only where it
  // keeps a later subtable's pair from applying.
  void DropIdleZeroPairs(const OT_LSP_PAIR* const* later, size_t count);
  // Adjusts slots i and i + 1 when the subtable holds their pair; whether
  // it did.
  bool ApplyAt(OT_POSITION* slots, int32 count, int32 i) const;

 private:
  void BuildIndex() const;
  // Built on first use, as application looks pairs up for every glyph:
  // glyph pairs by (first, second) glyph index; class pairs by first
  // glyph index, each with its second glyph indexes sorted. Neither
  // multiplies the lists out.
  mutable std::vector<std::pair<uint32, int32>> index;
  mutable std::unordered_map<uint16, std::vector<int32>> classPairsOf;
  mutable std::vector<std::vector<uint16>> seconds;
  mutable bool indexed = false;
};

struct OT_CURSIVE_RECORD {
  OT_ANCHOR entry;
  OT_ANCHOR exit;
};

class OT_LSP_CURSIVE : public OT_LOOKUP_SUBTABLE {
 public:
  OT_COVERAGE coverage;
  std::vector<OT_CURSIVE_RECORD> records;

  int Read(OT_BUFFER& buffer, uint32 offset, FONT* font) override;
  void WriteFeatureText(std::ostream& out, OT_DATA* data) override;
  void RegisterClasses(OT_DATA* data) override;
};

struct OT_MARK_RECORD {
  uint16 markClass = 0;
  OT_ANCHOR anchor;
};

class OT_LSP_MARKTOBASE : public OT_LOOKUP_SUBTABLE {
 public:
  OT_COVERAGE marks;
  OT_COVERAGE bases;
  uint16 classCount = 0;
  std::vector<OT_MARK_RECORD> markRecords;
  std::vector<OT_ANCHOR> baseAnchors;  // classCount per base record

  int Read(OT_BUFFER& buffer, uint32 offset, FONT* font) override;
  void WriteFeatureText(std::ostream& out, OT_DATA* data) override;
  void RegisterClasses(OT_DATA* data) override;

 protected:
  // The mark coverage and mark array; the classes' names (empty for a
  // class without marks) after the markClass statements are written.
  void ReadMarks(OT_BUFFER& buffer, uint32 s, FONT* font, bool glyphAnchors);
  std::vector<std::string> WriteMarkClasses(std::ostream& out, OT_DATA* data);
  // The base (or mark) coverage, the class count and the base array.
  void ReadBases(OT_BUFFER& buffer, uint32 s, FONT* font);
  // " <anchor ..> mark @class" for each class with an anchor of the
  // record; false when it has none. names: per class, one per group of
  // its marks (WriteMarkClasses); unit: what the record attaches (see
  // OT_MARK_SPLIT), which a group whose pairs an earlier part of a split
  // lookup handles leaves out.
  bool WriteAttachments(std::string* out, const std::vector<std::string>& names,
                        const OT_ANCHOR* anchors, uint64 unit, const OT_DATA* data) const;
};

// Mark-to-mark attachment (GPOS 6): the layout of mark-to-base, the bases
// being marks; written as "pos mark".
class OT_LSP_MARKTOMARK : public OT_LSP_MARKTOBASE {
 public:
  int Read(OT_BUFFER& buffer, uint32 offset, FONT* font) override;
  void WriteFeatureText(std::ostream& out, OT_DATA* data) override;
};

// Mark-to-ligature attachment (GPOS 5): per ligature, per component, an
// anchor for each mark class.
class OT_LSP_MARKTOLIGATURE : public OT_LSP_MARKTOBASE {
 public:
  // Of each ligature (in coverage order): its component count and the
  // position of its first anchor in baseAnchors.
  std::vector<std::pair<uint16, uint32>> components;

  int Read(OT_BUFFER& buffer, uint32 offset, FONT* font) override;
  void WriteFeatureText(std::ostream& out, OT_DATA* data) override;
};

// A mark attachment lookup (GPOS 4, 5, 6) whose subtables the feature
// compiler would place marks otherwise once merged: it merges every rule of
// a lookup into one subtable, where each mark has one class (the first
// subtable's that covers it), while a shaper tries the subtables in order
// and takes the first that covers the mark and has an anchor for it on the
// glyph it sits on. A mark an earlier subtable covers without that glyph
// falls through to a later one, which the merged lookup cannot do. Such a
// lookup is written as several lookups, its parts, each a run of
// subtables that merge without changing a result, applied one after the
// other; in each part the (mark, glyph) pairs an earlier part handles are
// left out (the marks concerned get a class of their own without an anchor
// on those glyphs), so no mark is placed twice and the first match wins
// as in the source.
//
// An attachment unit is the glyph attached to, shifted left 16 bits; for a
// ligature, with the ligature component the mark belongs to (1 to the most
// components any subtable gives the ligature; a mark of no component takes
// the last, as that highest number does).
struct OT_MARK_SPLIT {
  // Runs of subtables [first, end), in order; a run that would attach
  // nothing an earlier one does not is left out.
  std::vector<std::pair<uint32, uint32>> parts;
  // Per subtable, per mark record: the group of its class it is written in
  // (0: none of its pairs left out).
  std::vector<std::vector<uint32>> groupOfRecord;
  // Per subtable, per group from 1 on: the units left out, sorted.
  std::vector<std::vector<std::vector<uint64>>> removed;
  // The groups of each class of a subtable's marks.
  uint32 Groups(size_t subtable) const {
    return subtable < removed.size() ? uint32(removed[subtable].size()) + 1 : 1;
  }
  bool Removed(size_t subtable, uint32 group, uint64 unit) const;
};

// The parts a lookup is written in, planned on first use and kept with the
// lookup; null for a lookup written whole (every lookup that is not a mark
// attachment, and those whose merged subtables place every mark as the
// source does). The planning is bounded: a lookup whose pairs would cost
// more work to compare than 64 steps per record of its subtables (marks,
// bases, anchors) and a floor of about a million is written whole.
const OT_MARK_SPLIT* MarkSplitOf(const OT_LOOKUP* lookup);

// Writes an anchor in the feature-file form: "<anchor x y>", "<anchor x y
// contourpoint n>" or "<anchor NULL>" for an absent one.
void WriteAnchorFeatureText(const OT_ANCHOR& anchor, std::ostream& out);
