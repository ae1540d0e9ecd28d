/*
 * Keeps the GSUB, GPOS and GDEF tables a font was opened with and gives them back to a generation
 * whose feature text, pairs and settings still match. KeepSourceLayout() walks and stores the
 * tables; KeptLayoutFor() compares a generation with them; KeptTablesFor() hands them out as read
 * or renumbered by glyph name. The walk refuses bad offsets, counts and ids and, given a PLACES,
 * notes where glyph ids lie so that Renumber() can rewrite them. GDEF goes first, since lookups
 * may name its mark sets. A record form moves a kept layout through a byte stream.
 */
#include "opentype/keptlayout.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "model/bytestream.h"
#include "model/exportsettings.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "model/otdata.h"
#include "opentype/featurecompiler.h"
#include "opentype/generationtext.h"
#include "opentype/kernwalk.h"
#include "platform/sha256.h"

const char kKeptLayoutLine[] =
    "[NOTE] The layout is the one the font was opened with: its GSUB, GPOS and GDEF tables are "
    "written as read, without compiling the feature text\n";

namespace {

// Thrown from any depth of a walk to give up the whole table. CheckGdef(), CheckLayout() and
// KeptGdefVariationStoreLength() catch it, so callers see a plain failure, with `why` as the
// reason where they asked for one.
struct BAD {
  std::string why;
};

// Bounds-checked reads of one table; every read outside it throws BAD.
class WALK {
 public:
  WALK(const uint8* data, size_t size, uint32 glyphs) : data_(data), size_(size), glyphs_(glyphs) {}

  // The high byte comes first: 0x01 0x2C reads as 300. Positions are 64-bit, so a sum of 16-bit
  // and 32-bit parts does not wrap round before it is compared with the size.
  uint16 U16(uint64 at) const {
    if (at + 2 > size_) throw BAD{"an offset or count runs past the end"};
    return uint16((data_[at] << 8) | data_[at + 1]);
  }
  // Made of two U16() reads, so a value cut in half by the end of the table throws as well.
  uint32 U32(uint64 at) const { return (uint32(U16(at)) << 16) | U16(at + 2); }
  // Called before a list is looped over, so that a count too large for the table fails at once. A
  // list may end exactly at the table's end, and one of length 0 may begin there.
  void Need(uint64 at, uint64 length) const {
    if (at + length > size_) throw BAD{"a list runs past the end"};
  }
  // The absolute place of a 16-bit offset from `base` stored at `at`; 0
  // when the offset is 0 and that is allowed.
  uint64 Off16(uint64 base, uint64 at, bool nullable = false) const {
    const uint16 o = U16(at);
    if (!o) {
      if (nullable) return 0;
      throw BAD{"a needed offset is 0"};
    }
    // A target equal to the size is refused too: in a table of 100 bytes the last place an offset
    // may name is 99. Whatever is read at the target has its own length checked in turn.
    if (base + o >= size_) throw BAD{"an offset points past the end"};
    return base + o;
  }
  uint64 Off32(uint64 base, uint64 at) const {
    // Here 0 is refused like any bad offset. Where a 32-bit offset may be absent, the caller tests
    // the field with U32() first, as Table() does for the feature variations.
    const uint32 o = U32(at);
    if (!o || base + o >= size_) throw BAD{"an offset points past the end"};
    return base + o;
  }
  void Glyph(uint32 g) const {
    // Ids count from 0, so with 300 glyphs id 299 passes and id 300 throws.
    if (g >= glyphs_)
      throw BAD{"glyph id " + std::to_string(g) + " is past the font's " + std::to_string(glyphs_) +
                " glyphs"};
  }
  // A glyph id stored at `at`.
  void GlyphAt(uint64 at) const {
    // The check comes before the note, so a noted position holds an id below the glyph count.
    // Renumber() relies on this when it looks the id up in its map without another test.
    Glyph(U16(at));
    if (places) places->glyphs.push_back(uint32(at));
  }
  // An offset field: where it is, what it counts from, its width.
  struct REF {
    uint32 field, base;
    bool wide;
  };
  // Records in the order of a coverage's glyphs (one per glyph).
  struct ARRAY {
    // `record` is the length of one entry in bytes, for example 4 for the two anchor offsets of a
    // cursive subtable. Entry k belongs to the k-th covered glyph and has to move when that glyph
    // changes its rank.
    uint32 at, record, count;
  };
  struct TABLE {
    // Renumber() compares the length of a rebuilt table with this to choose between the old place
    // and the end.
    uint32 size = 0;  // bytes as read
    std::vector<REF> refs;
    std::vector<ARRAY> arrays;  // coverages only
  };
  // Where the walk found glyph ids, for a renumbering: single ids; the
  // coverage tables with the offsets naming them and the arrays that
  // follow their order; the class definitions; the pair sets (records
  // sorted by their second glyph); the deltas of single substitutions
  // with the glyphs they apply to; every subtable with its offsets.
  struct DELTA {
    // `covered` holds ids in the source numbering, because Renumber() must find both a glyph and
    // its substitute there before it can tell whether one delta still serves them all.
    uint32 sub;
    std::vector<uint16> covered;
  };
  struct PLACES {
    std::vector<uint32> glyphs;
    // Keyed by the table's place, so a coverage or class definition shared by several subtables is
    // one entry with several refs. It is then rebuilt once, and every noted offset is moved with
    // it.
    std::map<uint32, TABLE> coverages, classDefs;
    std::vector<ARRAY> pairSets;
    std::vector<DELTA> deltas;
    std::map<uint32, std::vector<REF>> subtables;
  };
  // Null for a plain check, in which case nothing is noted. The walk borrows the object; the
  // caller owns it and must clear it before walking another table, since the positions are
  // meaningless outside their own table.
  PLACES* places = nullptr;
  // A coverage table; with `into`, its glyphs in order.
  void Coverage(uint64 at, std::vector<uint16>* into = nullptr) const {
    const uint16 format = U16(at), count = U16(at + 2);
    if (format == 1) {
      Need(at + 4, 2 * uint64(count));
      for (uint32 k = 0; k < count; ++k) {
        const uint16 g = U16(at + 4 + 2 * k);
        Glyph(g);
        if (into) into->push_back(g);
      }
    } else if (format == 2) {
      Need(at + 4, 6 * uint64(count));
      for (uint32 k = 0; k < count; ++k) {
        const uint16 first = U16(at + 4 + 6 * k), last = U16(at + 6 + 6 * k);
        if (first > last) throw BAD{"a coverage range runs backwards"};
        // Testing the last id is enough, as the line before has made sure that the first is not
        // above it.
        Glyph(last);
        // The counter is 32-bit because a range may end at 0xFFFF, where a 16-bit one would wrap
        // to 0 and never pass the end.
        if (into)
          for (uint32 g = first; g <= last; ++g) into->push_back(uint16(g));
      }
    } else {
      throw BAD{"a coverage table has format " + std::to_string(format)};
    }
  }
  // The coverage table the offset at `field` (from `base`) names; its place.
  uint64 CoverageRef(uint64 base, uint64 field, std::vector<uint16>* into = nullptr,
                     bool wide = false) const {
    const uint64 at = wide ? Off32(base, field) : Off16(base, field);
    // Coverage() runs before anything is noted: once it returns, the format is 1 or 2 and the
    // whole table is in bounds, which the size worked out below depends on.
    Coverage(at, into);
    if (places) {
      TABLE& t = places->coverages[uint32(at)];
      // Four bytes of header, then 2 bytes a glyph in format 1 or 6 bytes a range in format 2.
      // Three ranges make 4 + 6 * 3 = 22 bytes.
      t.size = uint32(4 + (U16(at) == 1 ? 2 : 6) * uint64(U16(at + 2)));
      t.refs.push_back({uint32(field), uint32(base), wide});
    }
    return at;
  }
  // `count` records of `record` bytes at `at` that follow the order of the
  // coverage at `coverage`.
  void Parallel(uint64 coverage, uint64 at, uint64 record, uint32 count) const {
    // Call CoverageRef() for the same coverage first: it fills in the entry's size and refs, and
    // the array noted here is added to that entry. Offsets held in such records count from a
    // table's start, not from the record, so they stay right when the record moves.
    Need(at, record * count);
    if (places) places->coverages[uint32(coverage)].arrays.push_back({uint32(at), uint32(record), count});
  }
  void ClassDef(uint64 at) const {
    const uint16 format = U16(at);
    if (format == 1) {
      const uint16 first = U16(at + 2), count = U16(at + 4);
      Need(at + 6, 2 * uint64(count));
      // Format 1 names a run of ids, of which the last is the highest: first 10 and count 5 test
      // id 14. An empty run is left out, because first 0 and count 0 would otherwise test id
      // 0xFFFFFFFF.
      if (count) Glyph(uint32(first) + count - 1);
    } else if (format == 2) {
      const uint16 count = U16(at + 2);
      Need(at + 4, 6 * uint64(count));
      for (uint32 k = 0; k < count; ++k) {
        const uint16 first = U16(at + 4 + 6 * k), last = U16(at + 6 + 6 * k);
        if (first > last) throw BAD{"a class range runs backwards"};
        Glyph(last);
      }
    } else {
      throw BAD{"a class definition has format " + std::to_string(format)};
    }
  }
  // The class definition the offset at `field` names (0: none, when
  // nullable).
  uint64 ClassDefRef(uint64 base, uint64 field, bool nullable = false) const {
    const uint64 at = Off16(base, field, nullable);
    if (!at) return 0;
    ClassDef(at);
    if (places) {
      TABLE& t = places->classDefs[uint32(at)];
      // Format 1 has 6 bytes of header and 2 per glyph, format 2 has 4 bytes and 6 per range; five
      // glyphs and two ranges both come to 16 bytes.
      t.size = U16(at) == 1 ? uint32(6 + 2 * uint64(U16(at + 4)))
                            : uint32(4 + 6 * uint64(U16(at + 2)));
      t.refs.push_back({uint32(field), uint32(base), false});
    }
    return at;
  }
  size_t Size() const { return size_; }

 private:
  const uint8* data_;
  size_t size_;
  uint32 glyphs_;
};

// The length in bytes of a value record: one 16-bit field for each bit set in the low byte of the
// format. Each turn of the loop clears the lowest set bit, so 0x05 goes to 0x04 and then 0, which
// counts 2 fields and returns 4.
int32 ValueRecordSize(uint16 format) {
  int32 n = 0;
  for (uint16 bits = format & 0xFF; bits; bits &= uint16(bits - 1)) ++n;
  return 2 * n;
}

// Walks one GSUB or GPOS table from its header down to single records, through the checked reads
// of a WALK that must outlive it. Table() is the entry; it reads the list counts first, then goes
// through features, scripts and lookups. `markSets` must come from a GDEF already checked. As a
// by-product the walk finds the longest context of the table.
class LAYOUTWALK {
 public:
  LAYOUTWALK(const WALK& w, bool gpos, uint32 markSets) : w_(w), gpos_(gpos), markSets_(markSets) {}

  void Table() {
    const uint16 major = w_.U16(0), minor = w_.U16(2);
    if (major != 1 || minor > 1)
      throw BAD{"version " + std::to_string(major) + "." + std::to_string(minor)};
    const uint64 scripts = w_.Off16(0, 4, true), features = w_.Off16(0, 6, true),
                 lookups = w_.Off16(0, 8, true);
    // The lookup and feature counts are read before the parts that index them. Without a list its
    // count stays 0, so an index into it then fails.
    if (lookups) {
      lookupCount_ = w_.U16(lookups);
      w_.Need(lookups + 2, 2 * uint64(lookupCount_));
    }
    if (features) {
      featureCount_ = w_.U16(features);
      w_.Need(features + 2, 6 * uint64(featureCount_));
      // A record is a 4-byte tag and a 2-byte offset. After the 2-byte count, the first offset
      // therefore lies 2 + 4 = 6 bytes into the list and the others follow 6 bytes apart.
      for (uint32 k = 0; k < featureCount_; ++k) Feature(w_.Off16(features, features + 6 + 6 * k));
    }
    if (scripts) {
      const uint16 count = w_.U16(scripts);
      w_.Need(scripts + 2, 6 * uint64(count));
      for (uint32 k = 0; k < count; ++k) {
        const uint64 script = w_.Off16(scripts, scripts + 6 + 6 * k);
        // The default language system is optional and 0 means none; the offsets in the language
        // records below have to be there. Both kinds count from the script table, not from the
        // script list.
        if (const uint64 d = w_.Off16(script, script, true)) LangSys(d);
        const uint16 languages = w_.U16(script + 2);
        w_.Need(script + 4, 6 * uint64(languages));
        for (uint32 l = 0; l < languages; ++l) LangSys(w_.Off16(script, script + 8 + 6 * l));
      }
    }
    // The version is tested first because only version 1.1 has this field. In a 1.0 table the
    // header ends at byte 10, and what follows may belong to anything.
    if (minor == 1 && w_.U32(10)) FeatureVariations(w_.Off32(0, 10));
    for (uint32 k = 0; k < lookupCount_; ++k) Lookup(w_.Off16(lookups, lookups + 2 + 2 * k));
  }

  // The most glyphs a rule of the table takes into account, input and look-ahead together. It is
  // final only when Table() has returned without throwing.
  int32 maxContext = 0;

 private:
  const WALK& w_;
  bool gpos_;
  uint32 markSets_;
  uint32 lookupCount_ = 0, featureCount_ = 0;
  std::unordered_set<uint64> seen_;  // subtables walked, by (type << 32) | offset

  void Context(int32 n) { maxContext = std::max(maxContext, n); }

  void LookupIndex(uint16 index) const {
    if (index >= lookupCount_) throw BAD{"a lookup index is past the lookup list"};
  }
  void Feature(uint64 at) {
    const uint16 count = w_.U16(at + 2);
    w_.Need(at + 4, 2 * uint64(count));
    for (uint32 k = 0; k < count; ++k) LookupIndex(w_.U16(at + 4 + 2 * k));
  }
  void LangSys(uint64 at) {
    const uint16 required = w_.U16(at + 2), count = w_.U16(at + 4);
    // 0xFFFF is the format's way of saying that no feature is required, so it is not an index to
    // check.
    if (required != 0xFFFF && required >= featureCount_)
      throw BAD{"a required feature index is past the feature list"};
    w_.Need(at + 6, 2 * uint64(count));
    for (uint32 k = 0; k < count; ++k)
      if (w_.U16(at + 6 + 2 * k) >= featureCount_)
        throw BAD{"a feature index is past the feature list"};
  }
  void FeatureVariations(uint64 at) {
    if (w_.U16(at) != 1) throw BAD{"feature variations of another version"};
    const uint32 count = w_.U32(at + 4);
    w_.Need(at + 8, 8 * uint64(count));
    for (uint32 k = 0; k < count; ++k) {
      const uint64 record = at + 8 + 8 * uint64(k);
      // Either offset of the record may be 0: without conditions the substitution is still
      // checked, and without a substitution there is nothing more to follow.
      if (w_.U32(record)) {
        const uint64 conditions = w_.Off32(at, record);
        w_.Need(conditions + 2, 4 * uint64(w_.U16(conditions)));
      }
      if (!w_.U32(record + 4)) continue;
      // Its entries are a 2-byte feature index and a 4-byte offset to the feature table used
      // instead. That table has the shape of an ordinary one, so Feature() checks its lookup
      // indexes too.
      const uint64 substitution = w_.Off32(at, record + 4);
      const uint16 n = w_.U16(substitution + 4);
      w_.Need(substitution + 6, 6 * uint64(n));
      for (uint32 s = 0; s < n; ++s) {
        const uint64 r = substitution + 6 + 6 * uint64(s);
        if (w_.U16(r) >= featureCount_) throw BAD{"a feature index is past the feature list"};
        Feature(w_.Off32(substitution, r + 2));
      }
    }
  }
  void Lookup(uint64 at) {
    const uint16 type = w_.U16(at), flag = w_.U16(at + 2), count = w_.U16(at + 4);
    w_.Need(at + 6, 2 * uint64(count));
    // With this flag one more 16-bit field follows the subtable offsets. For a lookup of 2
    // subtables it lies at 6 + 2 * 2 = 10 bytes, and it indexes the mark glyph sets of GDEF.
    if (flag & kOTUseMarkFilteringSet) {
      if (w_.U16(at + 6 + 2 * uint64(count)) >= markSets_)
        throw BAD{"a lookup names a mark glyph set GDEF does not have"};
    }
    const uint16 extension = gpos_ ? kOTGposExtension : kOTGsubExtension;
    // The type shared by the subtables behind an extension lookup, -1 until the first has been
    // read. The later ones must have the same type, and an extension may not lead to another
    // extension.
    int32 extended = -1;
    for (uint32 k = 0; k < count; ++k) {
      const uint64 sub = w_.Off16(at, at + 6 + 2 * k);
      if (type != extension) {
        // Noted before the subtable is walked: when two lookups share it, Subtable() returns early
        // the second time, but both offset fields must be known in case Renumber() has to move it.
        if (w_.places) w_.places->subtables[uint32(sub)].push_back({uint32(at + 6 + 2 * k), uint32(at), false});
        Subtable(type, sub);
        continue;
      }
      if (w_.U16(sub) != 1) throw BAD{"an extension subtable of another format"};
      const uint16 inner = w_.U16(sub + 2);
      if (inner == extension || (extended >= 0 && inner != extended))
        throw BAD{"an extension lookup's subtables differ in type"};
      extended = inner;
      // The 32-bit offset counts from the extension subtable and not from the lookup. The ref
      // noted below therefore has `sub` as its base and is marked as wide.
      const uint64 target = w_.Off32(sub, sub + 4);
      if (w_.places) w_.places->subtables[uint32(target)].push_back({uint32(sub + 4), uint32(sub), true});
      Subtable(inner, target);
    }
  }
  // A SubstLookupRecord / PosLookupRecord list of `count` records.
  void Records(uint64 at, uint16 count, uint16 inputCount) {
    w_.Need(at, 4 * uint64(count));
    for (uint32 k = 0; k < count; ++k) {
      // A record is a position in the input and then a lookup index. For an input of 3 glyphs the
      // position may be 0, 1 or 2.
      if (w_.U16(at + 4 * k) >= std::max<uint16>(inputCount, 1))
        throw BAD{"a nested lookup is applied past the input"};
      LookupIndex(w_.U16(at + 4 * k + 2));
    }
  }
  void Anchor(uint64 at) {
    const uint16 format = w_.U16(at);
    if (format < 1 || format > 3) throw BAD{"an anchor of format " + std::to_string(format)};
    // Format 2 adds a contour point to the two coordinates, hence 8 bytes. Format 3 adds two
    // device offsets instead, either of which may be 0, and these are bounds-checked as they are
    // read.
    w_.Need(at, format == 2 ? 8 : 6);
    if (format == 3) {
      if (const uint64 d = w_.Off16(at, at + 6, true)) Device(d);
      if (const uint64 d = w_.Off16(at, at + 8, true)) Device(d);
    }
  }
  // Device and VariationIndex tables both begin with three 16-bit fields, which make up these 6
  // bytes.
  void Device(uint64 at) const { w_.Need(at, 6); }
  // Steps through the fields the format's bits announce, in bit order. The four low bits stand for
  // plain numbers, the next four for device offsets counted from `base`, which is the pair set for
  // pair format 1 and the subtable elsewhere. Format 0x11 gives a number at `at` and a device
  // offset at `at` + 2, since `field` moves on only for a bit that is set.
  void Value(uint64 base, uint64 at, uint16 format) {
    w_.Need(at, uint64(ValueRecordSize(format)));
    uint64 field = at;
    for (uint16 bit = 1; bit <= 0x80; bit = uint16(bit << 1)) {
      if (!(format & bit)) continue;
      if (bit >= 0x10) {
        if (const uint64 d = w_.Off16(base, field, true)) Device(d);
      }
      field += 2;
    }
  }
  // Rules of format 1 or 2 of contextual and chained lookups: sets of
  // rules, each of the given shape.
  template <typename RULE>
  void RuleSets(uint64 sub, uint64 countAt, RULE rule) {
    // The set count stands at `countAt` with the offsets right behind it. An offset of 0 is a
    // glyph or class without rules and is passed over. Set offsets count from the subtable, rule
    // offsets from their set.
    const uint16 sets = w_.U16(countAt);
    w_.Need(countAt + 2, 2 * uint64(sets));
    for (uint32 k = 0; k < sets; ++k) {
      const uint64 set = w_.Off16(sub, countAt + 2 + 2 * k, true);
      if (!set) continue;
      const uint16 rules = w_.U16(set);
      w_.Need(set + 2, 2 * uint64(rules));
      for (uint32 r = 0; r < rules; ++r) rule(w_.Off16(set, set + 2 + 2 * r));
    }
  }
  // glyphs: the sequences hold glyph ids (format 1), else class values.
  void ContextRule(uint64 at, bool glyphs) {
    // `count` includes the first glyph, which the coverage gives, so only count - 1 values are
    // stored: a count of 3 has 2 values and its records begin at `at` + 8. A count of 0 is refused
    // before the subtraction could go below zero.
    const uint16 count = w_.U16(at), records = w_.U16(at + 2);
    if (!count) throw BAD{"a contextual rule without input"};
    w_.Need(at + 4, 2 * uint64(count - 1));
    if (glyphs)
      for (uint32 k = 0; k + 1 < count; ++k) w_.GlyphAt(at + 4 + 2 * k);
    Records(at + 4 + 2 * uint64(count - 1), records, count);
    Context(count);
  }
  // Three lists of varying length follow one another, so `p` moves along them. With 1 glyph
  // behind, 3 of input and 2 ahead, the input count is at `at` + 4, the look-ahead count at `at` +
  // 10 and the record count at `at` + 16. The context is 3 + 2 = 5; the glyphs behind are not
  // counted.
  void ChainRule(uint64 at, bool glyphs) {
    const uint16 back = w_.U16(at);
    w_.Need(at + 2, 2 * uint64(back));
    if (glyphs)
      for (uint32 k = 0; k < back; ++k) w_.GlyphAt(at + 2 + 2 * k);
    uint64 p = at + 2 + 2 * uint64(back);
    const uint16 input = w_.U16(p);
    if (!input) throw BAD{"a chained rule without input"};
    w_.Need(p + 2, 2 * uint64(input - 1));
    if (glyphs)
      for (uint32 k = 0; k + 1 < input; ++k) w_.GlyphAt(p + 2 + 2 * k);
    p += 2 + 2 * uint64(input - 1);
    const uint16 ahead = w_.U16(p);
    w_.Need(p + 2, 2 * uint64(ahead));
    if (glyphs)
      for (uint32 k = 0; k < ahead; ++k) w_.GlyphAt(p + 2 + 2 * k);
    p += 2 + 2 * uint64(ahead);
    Records(p + 2, w_.U16(p), input);
    Context(int32(input) + ahead);
  }
  // count coverage offsets from `sub` at `at`.
  void Coverages(uint64 sub, uint64 at, uint16 count) {
    w_.Need(at, 2 * uint64(count));
    for (uint32 k = 0; k < count; ++k) w_.CoverageRef(sub, at + 2 * k);
  }
  void Contextual(uint64 sub) {
    const uint16 format = w_.U16(sub);
    if (format == 1) {
      const uint64 c = w_.CoverageRef(sub, sub + 2);
      // In format 1 the k-th rule set belongs to the k-th covered glyph, so the set offsets must
      // follow the coverage when it is reordered. Format 2 orders its sets by class value, which a
      // renumbering leaves alone, and so notes no array.
      w_.Parallel(c, sub + 6, 2, w_.U16(sub + 4));
      RuleSets(sub, sub + 4, [&](uint64 r) { ContextRule(r, true); });
    } else if (format == 2) {
      w_.CoverageRef(sub, sub + 2);
      w_.ClassDefRef(sub, sub + 4);
      RuleSets(sub, sub + 6, [&](uint64 r) { ContextRule(r, false); });
    } else if (format == 3) {
      const uint16 count = w_.U16(sub + 2), records = w_.U16(sub + 4);
      if (!count) throw BAD{"a contextual rule without input"};
      Coverages(sub, sub + 6, count);
      Records(sub + 6 + 2 * uint64(count), records, count);
      Context(count);
    } else {
      throw BAD{"a contextual subtable of format " + std::to_string(format)};
    }
  }
  void Chained(uint64 sub) {
    const uint16 format = w_.U16(sub);
    if (format == 1) {
      const uint64 c = w_.CoverageRef(sub, sub + 2);
      w_.Parallel(c, sub + 6, 2, w_.U16(sub + 4));
      RuleSets(sub, sub + 4, [&](uint64 r) { ChainRule(r, true); });
    } else if (format == 2) {
      w_.CoverageRef(sub, sub + 2);
      // The class definitions for the glyphs behind, the input and the look-ahead, in that order.
      // The outer two may be 0 when no rule needs them; the middle one may not, which the next
      // line settles.
      for (uint64 field = sub + 4; field <= sub + 8; field += 2) w_.ClassDefRef(sub, field, true);
      if (!w_.U16(sub + 6)) throw BAD{"a chained class subtable without input classes"};
      RuleSets(sub, sub + 10, [&](uint64 r) { ChainRule(r, false); });
    } else if (format == 3) {
      uint64 p = sub + 2;
      const uint16 back = w_.U16(p);
      Coverages(sub, p + 2, back);
      p += 2 + 2 * uint64(back);
      const uint16 input = w_.U16(p);
      if (!input) throw BAD{"a chained rule without input"};
      // Each of the three lists is a count followed by coverage offsets, all counted from the
      // subtable. The input may not be empty, while the lists around it may.
      Coverages(sub, p + 2, input);
      p += 2 + 2 * uint64(input);
      const uint16 ahead = w_.U16(p);
      Coverages(sub, p + 2, ahead);
      p += 2 + 2 * uint64(ahead);
      Records(p + 2, w_.U16(p), input);
      Context(int32(input) + ahead);
    } else {
      throw BAD{"a chained subtable of format " + std::to_string(format)};
    }
  }
  // A list of `count` offsets from `base` at `at` to lists of glyph ids
  // (sequences, alternate sets).
  void GlyphLists(uint64 base, uint64 at, uint16 count) {
    w_.Need(at, 2 * uint64(count));
    for (uint32 k = 0; k < count; ++k) {
      const uint64 list = w_.Off16(base, at + 2 * k);
      // A list may be empty: with a count of 0 nothing is read beyond the count itself.
      const uint16 n = w_.U16(list);
      w_.Need(list + 2, 2 * uint64(n));
      for (uint32 g = 0; g < n; ++g) w_.GlyphAt(list + 2 + 2 * g);
    }
  }
  void Subtable(uint16 type, uint64 sub) {
    // A subtable several lookups share is walked once for each type it is used as. The type is
    // part of the key because the same bytes mean something else under another type and must then
    // be checked anew.
    if (!seen_.insert((uint64(type) << 32) | sub).second) return;
    const uint16 format = w_.U16(sub);
    if (!gpos_) {
      switch (type) {
        case kOTGsubSingle: {
          std::vector<uint16> covered;
          const uint64 c = w_.CoverageRef(sub, sub + 2, &covered);
          if (format == 1) {
            const uint16 delta = w_.U16(sub + 4);
            // The sum wraps at 16 bits, as the format defines it: glyph 5 with a delta of 0xFFFE
            // gives glyph 3. The result is checked because it is an id stored nowhere in the
            // table.
            for (uint16 g : covered) w_.Glyph(uint16(g + delta));
            if (w_.places) w_.places->deltas.push_back({uint32(sub), std::move(covered)});
          } else if (format == 2) {
            const uint16 n = w_.U16(sub + 4);
            // The k-th covered glyph takes the k-th substitute, so the two counts have to agree.
            // The same test guards the other subtables below whose records go by coverage index.
            if (n != covered.size()) throw BAD{"a single substitution's counts differ"};
            w_.Parallel(c, sub + 6, 2, n);
            for (uint32 k = 0; k < n; ++k) w_.GlyphAt(sub + 6 + 2 * k);
          } else {
            throw BAD{"a single substitution of format " + std::to_string(format)};
          }
          Context(1);
          return;
        }
        case kOTGsubMultiple:
        case kOTGsubAlternate: {
          if (format != 1) throw BAD{"a substitution subtable of format " + std::to_string(format)};
          std::vector<uint16> covered;
          const uint64 c = w_.CoverageRef(sub, sub + 2, &covered);
          const uint16 n = w_.U16(sub + 4);
          if (n != covered.size()) throw BAD{"a substitution's counts differ"};
          // Only the offsets to the lists follow the coverage. The lists stay where they are, with
          // their ids replaced one by one through GlyphAt().
          w_.Parallel(c, sub + 6, 2, n);
          GlyphLists(sub, sub + 6, n);
          Context(1);
          return;
        }
        case kOTGsubLigature: {
          if (format != 1) throw BAD{"a ligature subtable of format " + std::to_string(format)};
          std::vector<uint16> covered;
          const uint64 c = w_.CoverageRef(sub, sub + 2, &covered);
          const uint16 sets = w_.U16(sub + 4);
          if (sets != covered.size()) throw BAD{"a ligature substitution's counts differ"};
          // The offsets to the ligature sets move with the coverage, but the ligatures inside a
          // set keep their order, which decides which of them is tried first.
          w_.Parallel(c, sub + 6, 2, sets);
          for (uint32 k = 0; k < sets; ++k) {
            const uint64 set = w_.Off16(sub, sub + 6 + 2 * k);
            const uint16 n = w_.U16(set);
            w_.Need(set + 2, 2 * uint64(n));
            for (uint32 l = 0; l < n; ++l) {
              const uint64 lig = w_.Off16(set, set + 2 + 2 * l);
              w_.GlyphAt(lig);
              const uint16 components = w_.U16(lig + 2);
              if (!components) throw BAD{"a ligature without components"};
              // The component count includes the first glyph, known from the coverage. A ligature
              // of 3 components thus stores 2 ids, while the context it needs is the full 3.
              w_.Need(lig + 4, 2 * uint64(components - 1));
              for (uint32 c = 0; c + 1 < components; ++c) w_.GlyphAt(lig + 4 + 2 * c);
              Context(components);
            }
          }
          return;
        }
        case kOTGsubContext:
          Contextual(sub);
          return;
        case kOTGsubChainedContext:
          Chained(sub);
          return;
        case kOTGsubReverseChainedContext: {
          if (format != 1)
            throw BAD{"a reverse chained subtable of format " + std::to_string(format)};
          std::vector<uint16> covered;
          const uint64 c = w_.CoverageRef(sub, sub + 2, &covered);
          // Both coverage lists come before the substitutes and vary in length, so `p` is moved
          // past them to reach the substitute count.
          uint64 p = sub + 4;
          const uint16 back = w_.U16(p);
          Coverages(sub, p + 2, back);
          p += 2 + 2 * uint64(back);
          const uint16 ahead = w_.U16(p);
          Coverages(sub, p + 2, ahead);
          p += 2 + 2 * uint64(ahead);
          const uint16 n = w_.U16(p);
          if (n != covered.size()) throw BAD{"a reverse chained substitution's counts differ"};
          w_.Parallel(c, p + 2, 2, n);
          for (uint32 k = 0; k < n; ++k) w_.GlyphAt(p + 2 + 2 * k);
          // The compiler counts the substitutes with the look-ahead.
          Context(int32(n) + ahead);
          return;
        }
        default:
          throw BAD{"a GSUB lookup of type " + std::to_string(type)};
      }
    }
    switch (type) {
      case kOTGposSingle: {
        std::vector<uint16> covered;
        const uint64 c = w_.CoverageRef(sub, sub + 2, &covered);
        const uint16 vf = w_.U16(sub + 4);
        if (format == 1) {
          // Format 1 holds one value for all covered glyphs, so nothing has to be moved when their
          // order changes and no array is noted.
          Value(sub, sub + 6, vf);
        } else if (format == 2) {
          const uint16 n = w_.U16(sub + 6);
          if (n != covered.size()) throw BAD{"a single adjustment's counts differ"};
          // With a value format of 0 the records are 0 bytes long. PartsStandApart() passes over
          // such an array, as it takes up no room that could overlap.
          w_.Parallel(c, sub + 8, uint64(ValueRecordSize(vf)), n);
          for (uint32 k = 0; k < n; ++k) Value(sub, sub + 8 + uint64(k) * ValueRecordSize(vf), vf);
        } else {
          throw BAD{"a single adjustment of format " + std::to_string(format)};
        }
        Context(1);
        return;
      }
      case kOTGposPair: {
        std::vector<uint16> covered;
        const uint64 c = w_.CoverageRef(sub, sub + 2, &covered);
        const uint16 vf1 = w_.U16(sub + 4), vf2 = w_.U16(sub + 6);
        const uint64 s1 = ValueRecordSize(vf1), s2 = ValueRecordSize(vf2);
        if (format == 1) {
          const uint16 sets = w_.U16(sub + 8);
          if (sets != covered.size()) throw BAD{"a pair adjustment's counts differ"};
          w_.Parallel(c, sub + 10, 2, sets);
          for (uint32 k = 0; k < sets; ++k) {
            const uint64 set = w_.Off16(sub, sub + 10 + 2 * k);
            const uint16 n = w_.U16(set);
            // The second glyph's id and the two values. Where only the first value has a single
            // field, a record is 2 + 2 + 0 = 4 bytes long.
            const uint64 record = 2 + s1 + s2;
            w_.Need(set + 2, record * n);
            // These records are sorted by second glyph, which is an order of its own apart from
            // the coverage's. They are noted separately so that Renumber() can sort them again.
            if (w_.places) w_.places->pairSets.push_back({uint32(set + 2), uint32(record), n});
            for (uint32 p = 0; p < n; ++p) {
              const uint64 r = set + 2 + record * p;
              w_.GlyphAt(r);
              Value(set, r + 2, vf1);
              Value(set, r + 2 + s1, vf2);
            }
          }
        } else if (format == 2) {
          w_.ClassDefRef(sub, sub + 8);
          w_.ClassDefRef(sub, sub + 10);
          const uint16 c1 = w_.U16(sub + 12), c2 = w_.U16(sub + 14);
          const uint64 record = s1 + s2;
          // The matrix has a record for each pair of classes, class 0 included. The product is
          // taken in 64 bits: 65535 * 65535 records would not fit in 32.
          w_.Need(sub + 16, record * c1 * c2);
          // Plain numbers need no check beyond the room tested above. The matrix is gone through
          // only where a format has device offsets, which saves up to c1 * c2 steps for ordinary
          // class kerning.
          if (vf1 & 0xF0 || vf2 & 0xF0)
            for (uint64 k = 0; k < uint64(c1) * c2; ++k) {
              Value(sub, sub + 16 + record * k, vf1);
              Value(sub, sub + 16 + record * k + s1, vf2);
            }
        } else {
          throw BAD{"a pair adjustment of format " + std::to_string(format)};
        }
        Context(2);
        return;
      }
      case kOTGposCursive: {
        if (format != 1) throw BAD{"a cursive subtable of format " + std::to_string(format)};
        std::vector<uint16> covered;
        const uint64 c = w_.CoverageRef(sub, sub + 2, &covered);
        const uint16 n = w_.U16(sub + 4);
        if (n != covered.size()) throw BAD{"a cursive attachment's counts differ"};
        w_.Parallel(c, sub + 6, 4, n);
        // Each glyph has an entry and an exit anchor, so 3 glyphs have 6 offsets. Either may be 0
        // where a glyph joins on one side only.
        for (uint32 k = 0; k < 2 * uint32(n); ++k)
          if (const uint64 a = w_.Off16(sub, sub + 6 + 2 * k, true)) Anchor(a);
        // Attachments count for no context (as the compiler computes it).
        return;
      }
      case kOTGposMarkToBase:
      case kOTGposMarkToLigature:
      case kOTGposMarkToMark: {
        if (format != 1) throw BAD{"a mark subtable of format " + std::to_string(format)};
        std::vector<uint16> marks, bases;
        const uint64 markCoverage = w_.CoverageRef(sub, sub + 2, &marks);
        const uint64 baseCoverage = w_.CoverageRef(sub, sub + 4, &bases);
        const uint16 classes = w_.U16(sub + 6);
        const uint64 markArray = w_.Off16(sub, sub + 8), baseArray = w_.Off16(sub, sub + 10);
        const uint16 markCount = w_.U16(markArray);
        if (markCount != marks.size()) throw BAD{"a mark array's count differs"};
        // A mark record is a class and an anchor offset, 2 bytes each. The offset counts from the
        // mark array, so it still holds after the record has moved within the array.
        w_.Parallel(markCoverage, markArray + 2, 4, markCount);
        for (uint32 k = 0; k < markCount; ++k) {
          if (w_.U16(markArray + 2 + 4 * k) >= classes) throw BAD{"a mark class is past the count"};
          Anchor(w_.Off16(markArray, markArray + 4 + 4 * k));
        }
        const uint16 baseCount = w_.U16(baseArray);
        if (baseCount != bases.size()) throw BAD{"a base array's count differs"};
        if (type != kOTGposMarkToLigature) {
          // A base has one anchor offset per mark class: with 3 classes a record is 6 bytes, and 2
          // bases have 6 offsets in all. An offset of 0 leaves that class without an anchor on
          // that base.
          w_.Parallel(baseCoverage, baseArray + 2, 2 * uint64(classes), baseCount);
          for (uint64 k = 0; k < uint64(baseCount) * classes; ++k)
            if (const uint64 a = w_.Off16(baseArray, baseArray + 2 + 2 * k, true)) Anchor(a);
        } else {
          // For ligatures the record is only an offset to a table with one row of anchors per
          // component, so 2 bytes move and the rows stay. Their anchor offsets count from that
          // table.
          w_.Parallel(baseCoverage, baseArray + 2, 2, baseCount);
          for (uint32 k = 0; k < baseCount; ++k) {
            const uint64 attach = w_.Off16(baseArray, baseArray + 2 + 2 * k);
            const uint16 components = w_.U16(attach);
            w_.Need(attach + 2, 2 * uint64(components) * classes);
            for (uint64 c = 0; c < uint64(components) * classes; ++c)
              if (const uint64 a = w_.Off16(attach, attach + 2 + 2 * c, true)) Anchor(a);
          }
        }
        return;
      }
      case kOTGposContext:
        Contextual(sub);
        return;
      case kOTGposChainedContext:
        Chained(sub);
        return;
      default:
        throw BAD{"a GPOS lookup of type " + std::to_string(type)};
    }
  }
};

// The length of an ItemVariationStore at `at`: it and every part it
// points to (all of them after it) lie in [at, at + length).
uint64 VariationStoreLength(const WALK& w, uint64 at) {
  if (w.U16(at) != 1) throw BAD{"a variation store of another format"};
  // `end` starts behind the 8-byte header and is raised by each part found. The parts may come in
  // any order, so the last one listed need not be the one that reaches furthest.
  uint64 end = at + 8;
  const uint64 regions = w.Off32(at, at + 2);
  const uint16 axes = w.U16(regions), count = w.U16(regions + 2);
  // Every region has three 16-bit values per axis: 2 axes and 3 regions take 4 + 6 * 2 * 3 = 40
  // bytes.
  const uint64 regionEnd = regions + 4 + 6 * uint64(axes) * count;
  w.Need(regions, regionEnd - regions);
  end = std::max(end, regionEnd);
  const uint16 datas = w.U16(at + 6);
  w.Need(at + 8, 4 * uint64(datas));
  end = std::max(end, at + 8 + 4 * uint64(datas));
  for (uint32 k = 0; k < datas; ++k) {
    const uint64 d = w.Off32(at, at + 8 + 4 * k);
    const uint16 items = w.U16(d), words = w.U16(d + 2), indexes = w.U16(d + 4);
    const bool longWords = words & 0x8000;
    const uint64 wordCount = words & 0x7FFF;
    if (wordCount > indexes) throw BAD{"a variation data's word count exceeds its regions"};
    // The first `wordCount` columns of a row are the wide ones. With 5 columns, 2 of them wide, a
    // row takes 2 * 2 + 3 = 7 bytes, or 4 * 2 + 2 * 3 = 14 when the long flag is set. The test
    // above keeps the subtraction from going below zero.
    const uint64 row = longWords ? 4 * wordCount + 2 * (indexes - wordCount)
                                 : 2 * wordCount + (indexes - wordCount);
    const uint64 dataEnd = d + 6 + 2 * uint64(indexes) + row * items;
    w.Need(d, dataEnd - d);
    for (uint32 r = 0; r < indexes; ++r)
      if (w.U16(d + 6 + 2 * r) >= count) throw BAD{"a variation data names a region past the list"};
    end = std::max(end, dataEnd);
  }
  return end - at;
}

std::string Digest(const std::string& bytes) { return Sha256Hex(bytes); }

// The font's own settings count only when its flag for TrueType output is set as well. Otherwise
// the program's options are used, and without those the defaults of EXPORTSETTINGS.
EXPORTSETTINGS TrueTypeSettings(const FONT* font) {
  EXPORTSETTINGS s;
  if (font->exportSettings && (font->exportFlags & FONT::kExportOwnTrueType))
    s = *font->exportSettings;
  else if (g_options)
    s.FromOptions(*g_options);
  return s;
}

}  // namespace

uint64 KeptGdefVariationStoreLength(const uint8* data, size_t size, uint64 at) {
  try {
    // A variation store names no glyphs, so the glyph count plays no part here; 0x10000 admits
    // every 16-bit id. A store that fails the walk is reported as length 0, which no good one has,
    // since its header alone takes 8 bytes.
    WALK w(data, size, 0x10000);
    return VariationStoreLength(w, at);
  } catch (const BAD&) {
    return 0;
  }
}

namespace {

bool CheckGdef(const uint8* data, size_t size, uint32 glyphCount, uint32* markSets,
               std::string* why, WALK::PLACES* places) {
  *markSets = 0;
  try {
    // Twelve bytes are the version and the four 16-bit offsets that version 1.0 has. The fields of
    // later versions are read under a test of the minor version and checked on their own.
    if (!data || size < 12) throw BAD{"it is too short"};
    WALK w(data, size, glyphCount);
    w.places = places;
    const uint16 major = w.U16(0), minor = w.U16(2);
    if (major != 1 || minor > 3)
      throw BAD{"version " + std::to_string(major) + "." + std::to_string(minor)};
    // The offset at 10 names the mark attachment classes. They are noted for a renumbering, unlike
    // the parts named by the offsets at 4 to 9, which RenumberKeptLayout() clears from its result.
    w.ClassDefRef(0, 10, true);
    if (minor >= 2) {
      if (const uint64 sets = w.Off16(0, 12, true)) {
        if (w.U16(sets) != 1) throw BAD{"mark glyph sets of another format"};
        const uint16 count = w.U16(sets + 2);
        w.Need(sets + 4, 4 * uint64(count));
        // These coverage offsets are 32-bit and count from the table of sets. The number of sets
        // is given to the caller only after all of them have passed.
        for (uint32 k = 0; k < count; ++k) w.CoverageRef(sets, sets + 4 + 4 * k, nullptr, true);
        *markSets = count;
      }
    }
    // The field at 14 exists from version 1.3 on, so the version is tested before it is read. The
    // length returned is not needed; the call is made for its checks.
    if (minor >= 3 && w.U32(14)) VariationStoreLength(w, w.Off32(0, 14));
    return true;
  } catch (const BAD& bad) {
    if (why) *why = bad.why;
    return false;
  }
}

// Walks a whole GSUB or GPOS table and turns a throw into false with its reason. `maxContext` is
// set only on success and `why` only on failure, and either may be null.
bool CheckLayout(const uint8* data, size_t size, bool gpos, uint32 glyphCount, uint32 markSets,
                 int32* maxContext, std::string* why, WALK::PLACES* places) {
  try {
    if (!data || size < 10) throw BAD{"it is too short"};
    WALK w(data, size, glyphCount);
    w.places = places;
    LAYOUTWALK walk(w, gpos, markSets);
    walk.Table();
    if (maxContext) *maxContext = walk.maxContext;
    return true;
  } catch (const BAD& bad) {
    if (why) *why = bad.why;
    return false;
  }
}

// No bounds are checked here: use it on positions a walk has passed or on bytes the code itself
// has laid down.
uint16 Get16(const std::vector<uint8>& t, uint64 at) { return uint16((t[at] << 8) | t[at + 1]); }
void Set16(std::vector<uint8>* t, uint64 at, uint32 v) {
  (*t)[at] = uint8(v >> 8);
  (*t)[at + 1] = uint8(v);
}
void Add16(std::vector<uint8>* t, uint32 v) {
  t->push_back(uint8(v >> 8));
  t->push_back(uint8(v));
}

// The glyphs of a coverage table the walk checked, in its order.
std::vector<uint16> CoverageGlyphs(const std::vector<uint8>& t, uint32 at) {
  // The index of a glyph in the result is its coverage index, which is also the index of its
  // record in the arrays that follow the coverage.
  std::vector<uint16> glyphs;
  const uint16 format = Get16(t, at), count = Get16(t, at + 2);
  for (uint32 k = 0; k < count; ++k) {
    if (format == 1) {
      glyphs.push_back(Get16(t, at + 4 + 2 * k));
    } else {
      const uint16 first = Get16(t, at + 4 + 6 * k), last = Get16(t, at + 6 + 6 * k);
      for (uint32 g = first; g <= last; ++g) glyphs.push_back(uint16(g));
    }
  }
  return glyphs;
}

// The (glyph, class) pairs of a class definition the walk checked, class 0
// left out (it is every glyph's class the table does not name).
std::vector<std::pair<uint16, uint16>> ClassDefEntries(const std::vector<uint8>& t, uint32 at) {
  std::vector<std::pair<uint16, uint16>> entries;
  if (Get16(t, at) == 1) {
    const uint16 first = Get16(t, at + 2), count = Get16(t, at + 4);
    for (uint32 k = 0; k < count; ++k)
      if (const uint16 c = Get16(t, at + 6 + 2 * k)) entries.emplace_back(uint16(first + k), c);
  } else {
    const uint16 count = Get16(t, at + 2);
    for (uint32 k = 0; k < count; ++k) {
      const uint16 first = Get16(t, at + 4 + 6 * k), last = Get16(t, at + 6 + 6 * k),
                   c = Get16(t, at + 8 + 6 * k);
      if (c)
        for (uint32 g = first; g <= last; ++g) entries.emplace_back(uint16(g), c);
    }
  }
  return entries;
}

// A coverage table of glyph ids in increasing order, in the smaller format
// (`preferred` when both are as long).
std::vector<uint8> BuildCoverage(const std::vector<uint16>& sorted, uint16 preferred) {
  // A new range starts at the first id and after each gap, so 5, 6, 7, 9 has two. The input must
  // be free of duplicates, since a repeated id would open a range of its own.
  size_t ranges = 0;
  for (size_t k = 0; k < sorted.size(); ++k)
    if (!k || sorted[k] != sorted[k - 1] + 1) ++ranges;
  const size_t list = 4 + 2 * sorted.size(), ranged = 4 + 6 * ranges;
  // Ids 5, 6, 7, 9 take 12 bytes as a list and 16 as ranges, so the list wins; eight ids in a row
  // take 20 against 10, so ranges win. Three in a row take 10 either way, and then the source's
  // format is kept.
  const uint16 format = list < ranged ? 1 : ranged < list ? 2 : preferred;
  std::vector<uint8> out;
  Add16(&out, format);
  if (format == 1) {
    Add16(&out, uint32(sorted.size()));
    for (uint16 g : sorted) Add16(&out, g);
    return out;
  }
  Add16(&out, uint32(ranges));
  for (size_t k = 0; k < sorted.size();) {
    size_t end = k + 1;
    while (end < sorted.size() && sorted[end] == sorted[end - 1] + 1) ++end;
    Add16(&out, sorted[k]);
    Add16(&out, sorted[end - 1]);
    // The third value of a range is the coverage index of its first glyph, which is the number of
    // ids before it: for 5, 6, 7, 9 the second range starts at index 3.
    Add16(&out, uint32(k));
    k = end;
  }
  return out;
}

// A class definition of (glyph, class) pairs by increasing glyph, in the
// smaller format (`preferred` when both are as long).
std::vector<uint8> BuildClassDef(const std::vector<std::pair<uint16, uint16>>& sorted,
                                 uint16 preferred) {
  // A range ends at a gap in the ids and also where the class changes between two neighbouring
  // ids.
  size_t ranges = 0;
  for (size_t k = 0; k < sorted.size(); ++k)
    if (!k || sorted[k].first != sorted[k - 1].first + 1 || sorted[k].second != sorted[k - 1].second)
      ++ranges;
  // Format 1 stores a class for every id from the first to the last, gaps included. Glyphs 10 and
  // 11 in class 1 and 14 in class 2 span 5 ids, 6 + 2 * 5 = 16 bytes, which here ties with two
  // ranges at 4 + 6 * 2.
  const size_t span = sorted.empty() ? 0 : size_t(sorted.back().first - sorted.front().first) + 1;
  const size_t array = 6 + 2 * span, ranged = 4 + 6 * ranges;
  const uint16 format = array < ranged ? 1 : ranged < array ? 2 : preferred;
  std::vector<uint8> out;
  Add16(&out, format);
  if (format == 1) {
    Add16(&out, sorted.empty() ? 0 : sorted.front().first);
    Add16(&out, uint32(span));
    // The ids in the gaps keep class 0, which is what a glyph the table does not name has anyway.
    std::vector<uint16> classes(span, 0);
    for (const auto& [g, c] : sorted) classes[g - sorted.front().first] = c;
    for (uint16 c : classes) Add16(&out, c);
    return out;
  }
  Add16(&out, uint32(ranges));
  for (size_t k = 0; k < sorted.size();) {
    size_t end = k + 1;
    while (end < sorted.size() && sorted[end].first == sorted[end - 1].first + 1 &&
           sorted[end].second == sorted[k].second)
      ++end;
    Add16(&out, sorted[k].first);
    Add16(&out, sorted[end - 1].first);
    Add16(&out, sorted[k].second);
    k = end;
  }
  return out;
}

// Whether the parts a renumbering rewrites stand apart: coverage tables,
// class definitions, the offsets naming them, the deltas and the records
// that move (arrays in a coverage's order, pair records) never overlap one
// another, and every single glyph id lies whole inside one moving record
// list or outside all of them. A table whose parts share bytes in other
// ways cannot be renumbered part by part.
bool PartsStandApart(const WALK::PLACES& p) {
  enum : uint32 { kFixed, kMoving };
  struct SPAN {
    uint64 begin, end;
    // For fixed spans `what` is 0 for an offset field, 1 for a coverage, 2 for a class definition
    // and 4 for a delta. For moving ones it is the record size, or 3 for pair records; record
    // sizes are even, so the two do not meet. `key` tells apart parts of one kind that lie at the
    // same place.
    uint32 kind, what, key;
    bool operator<(const SPAN& o) const {
      return std::tie(begin, end, kind, what, key) < std::tie(o.begin, o.end, o.kind, o.what, o.key);
    }
    bool operator==(const SPAN& o) const {
      return begin == o.begin && end == o.end && kind == o.kind && what == o.what && key == o.key;
    }
  };
  std::vector<SPAN> spans;
  auto refs = [&](const std::vector<WALK::REF>& list) {
    for (const WALK::REF& r : list) spans.push_back({r.field, r.field + (r.wide ? 4u : 2u), kFixed, 0, 0});
  };
  for (const auto& [at, t] : p.coverages) {
    spans.push_back({at, uint64(at) + t.size, kFixed, 1, at});
    refs(t.refs);
    for (const WALK::ARRAY& a : t.arrays)
      if (a.record && a.count)
        spans.push_back({a.at, a.at + uint64(a.record) * a.count, kMoving, a.record, at});
  }
  for (const auto& [at, t] : p.classDefs) {
    spans.push_back({at, uint64(at) + t.size, kFixed, 2, at});
    refs(t.refs);
  }
  for (const WALK::ARRAY& a : p.pairSets)
    if (a.count) spans.push_back({a.at, a.at + uint64(a.record) * a.count, kMoving, 3, a.record});
  for (const WALK::DELTA& d : p.deltas) {
    // The delta's own two bytes may be rewritten. The offsets naming the subtable are added as
    // well, because they change if the delta has to become a list of substitutes.
    spans.push_back({d.sub + 4u, d.sub + 6u, kFixed, 4, d.sub});
    if (auto it = p.subtables.find(d.sub); it != p.subtables.end()) refs(it->second);
  }
  // Once the spans are sorted by their beginning, any overlap in the list also shows between two
  // neighbours, so comparing each span with the one before it is enough.
  std::sort(spans.begin(), spans.end());
  // Subtables may share a part, as when two of them name the same pair set, and it is then noted
  // twice. Equal spans are folded into one so that sharing is not taken for an overlap. An array
  // at one place that follows two coverages keeps two keys and is refused, as it cannot be put in
  // two orders.
  spans.erase(std::unique(spans.begin(), spans.end()), spans.end());
  // An offset field named twice (the same subtable reached twice) is one.
  for (size_t k = 1; k < spans.size(); ++k)
    if (spans[k].begin < spans[k - 1].end) {
      const bool sameRef = spans[k].begin == spans[k - 1].begin && spans[k].end == spans[k - 1].end &&
                           spans[k].kind == kFixed && spans[k].what == 0 && spans[k - 1].what == 0;
      if (!sameRef) return false;
    }
  for (uint32 at : p.glyphs) {
    // The last span that begins at or before the id, and the next one.
    auto next = std::upper_bound(spans.begin(), spans.end(), uint64(at),
                                 [](uint64 v, const SPAN& s) { return v < s.begin; });
    // An id takes two bytes, so a span beginning at its second byte would cut it in half.
    if (next != spans.end() && next->begin < uint64(at) + 2) return false;
    if (next == spans.begin()) continue;
    const SPAN& s = *(next - 1);
    if (s.end <= at) continue;
    // Since no spans overlap, only this one can contain the id. In a moving list from 100 to 108
    // an id at 104 is fine, while one at 107 would stick out by a byte. Inside a fixed part it
    // would be written twice by different rules.
    if (s.kind != kMoving || s.end < uint64(at) + 2) return false;
  }
  return true;
}

// Writes into `out` the table `in` with its glyph ids renumbered by the map
// (source id -> output id, any order): single ids in place; each coverage
// rebuilt in the new order with the records that follow it moved alike;
// pair records sorted again by their second glyph; class definitions
// rebuilt; a single substitution's delta that no longer holds for all its
// glyphs becomes a list of substitutes. A table grown past its old size
// goes after the end, the offsets naming it moved. False when the parts
// share bytes (PartsStandApart), a coverage would name one glyph twice or
// an offset would not reach.
bool Renumber(const std::vector<uint8>& in, const WALK::PLACES& p, const std::vector<uint16>& map,
              std::vector<uint8>* out) {
  // Nothing is written before this test: the steps below rewrite one part after another, and each
  // counts on the others leaving its bytes alone. A later failure can leave `out` half rewritten,
  // so its content means something only when true is returned.
  if (!PartsStandApart(p)) return false;
  *out = in;
  // The old id is read from `in` and not from `out`. A position noted twice, as in a shared pair
  // set, is then still mapped once.
  for (uint32 at : p.glyphs) Set16(out, at, map[Get16(in, at)]);
  // The moving records are taken from the table with its ids renumbered.
  const std::vector<uint8> renumbered = *out;
  // A rebuilt table in its old place when it fits there, else after the end.
  auto place = [&](uint32 at, uint32 oldSize, const std::vector<uint8>& bytes,
                   const std::vector<WALK::REF>& refs) {
    // A shorter table is written over the old one, and the bytes left over behind it are simply
    // not used. No offset has to change in that case.
    if (bytes.size() <= oldSize) {
      std::copy(bytes.begin(), bytes.end(), out->begin() + at);
      return true;
    }
    // Without a ref there is no offset that could be pointed at the new place.
    if (refs.empty()) return false;
    // Keeps the appended table at an even position, as the other parts are made of 16-bit units.
    if (out->size() & 1) out->push_back(0);
    const uint64 now = out->size();
    out->insert(out->end(), bytes.begin(), bytes.end());
    for (const WALK::REF& r : refs) {
      // Every offset counts from its own base, so each is worked out and tested by itself. A table
      // appended at 70000 is 69000 away from a base at 1000: too far for a 16-bit field, though
      // fine for a wide one.
      if (now <= r.base) return false;
      const uint64 o = now - r.base;
      if (o > (r.wide ? 0xFFFFFFFFull : 0xFFFFull)) return false;
      if (r.wide) {
        Set16(out, r.field, uint32(o >> 16));
        Set16(out, r.field + 2, uint32(o & 0xFFFF));
      } else {
        Set16(out, r.field, uint32(o));
      }
    }
    return true;
  };
  for (const auto& [at, t] : p.coverages) {
    const std::vector<uint16> glyphs = CoverageGlyphs(in, at);
    // `order[k]` will be the old coverage index of the glyph that comes k-th in the new numbering.
    // When glyphs 5 and 8 become 20 and 12, the order is 1, 0: the new coverage lists 12, 20 and
    // record 1 is copied to place 0.
    std::vector<uint32> order(glyphs.size());
    for (uint32 k = 0; k < order.size(); ++k) order[k] = k;
    std::stable_sort(order.begin(), order.end(),
                     [&](uint32 a, uint32 b) { return map[glyphs[a]] < map[glyphs[b]]; });
    std::vector<uint16> sorted(glyphs.size());
    for (size_t k = 0; k < order.size(); ++k) {
      sorted[k] = map[glyphs[order[k]]];
      if (k && sorted[k] == sorted[k - 1]) return false;
    }
    for (const WALK::ARRAY& a : t.arrays) {
      // Each record needs a glyph to follow. For contextual subtables the walk takes the number of
      // rule sets as given, so its match with the coverage is settled here.
      if (a.count != glyphs.size()) return false;
      for (uint32 k = 0; k < a.count; ++k)
        std::copy_n(renumbered.begin() + a.at + uint64(order[k]) * a.record, a.record,
                    out->begin() + a.at + uint64(k) * a.record);
    }
    // A renumbering can break ranges apart or join them, so the rebuilt coverage may be longer or
    // shorter than the old one. The format found in the source decides only a tie.
    if (!place(at, t.size, BuildCoverage(sorted, Get16(in, at)), t.refs)) return false;
  }
  // The records already carry their new ids in `renumbered`, so they are compared by those. A pair
  // set noted twice is sorted twice from the same copy, which gives the same bytes.
  for (const WALK::ARRAY& a : p.pairSets) {
    std::vector<uint32> order(a.count);
    for (uint32 k = 0; k < a.count; ++k) order[k] = k;
    std::stable_sort(order.begin(), order.end(), [&](uint32 x, uint32 y) {
      return Get16(renumbered, a.at + uint64(x) * a.record) <
             Get16(renumbered, a.at + uint64(y) * a.record);
    });
    for (uint32 k = 0; k < a.count; ++k)
      std::copy_n(renumbered.begin() + a.at + uint64(order[k]) * a.record, a.record,
                  out->begin() + a.at + uint64(k) * a.record);
  }
  for (const auto& [at, t] : p.classDefs) {
    std::vector<std::pair<uint16, uint16>> entries = ClassDefEntries(in, at);
    // Glyphs that stood in one range may now lie apart, and the other way round. The definition is
    // therefore taken down to single glyphs, sorted by new id and put together again.
    for (auto& e : entries) e.first = map[e.first];
    std::sort(entries.begin(), entries.end());
    for (size_t k = 1; k < entries.size(); ++k)
      if (entries[k].first == entries[k - 1].first) return false;
    if (!place(at, t.size, BuildClassDef(entries, Get16(in, at)), t.refs)) return false;
  }
  for (const WALK::DELTA& d : p.deltas) {
    // One delta still serves if every covered glyph is as far from its substitute as the others in
    // the new numbering. With delta 10, glyphs 5 and 6 becoming 7 and 8 and substitutes 15 and 16
    // becoming 17 and 18 keep the 10; were 16 to become 30, the second distance would be 22 and a
    // list is needed.
    const uint16 delta = Get16(in, d.sub + 4);
    int32 common = -1;
    bool one = true;
    for (uint16 g : d.covered) {
      // The mask brings a negative distance into the 16-bit form the table stores: from 5 to 3 is
      // -2, kept as 0xFFFE. It also keeps `common` from ever being -1 by itself, which marks that
      // no glyph has been seen.
      const int32 k = (int32(map[uint16(g + delta)]) - int32(map[g])) & 0xFFFF;
      if (common >= 0 && k != common) one = false;
      common = k;
    }
    if (one) {
      // With an empty coverage there is no distance to store, and the old delta stays.
      if (common >= 0) Set16(out, d.sub + 4, uint32(common));
      continue;
    }
    // Format 2: the substitutes by output id, the coverage right after them.
    std::vector<std::pair<uint16, uint16>> pairs;
    // Glyph and substitute are paired before sorting, so that each substitute stays with its glyph
    // when the pairs are put in the order the coverage needs.
    for (uint16 g : d.covered) pairs.emplace_back(map[g], map[uint16(g + delta)]);
    std::sort(pairs.begin(), pairs.end());
    std::vector<uint16> sorted;
    for (size_t k = 0; k < pairs.size(); ++k) {
      if (k && pairs[k].first == pairs[k - 1].first) return false;
      sorted.push_back(pairs[k].first);
    }
    std::vector<uint8> sub;
    Add16(&sub, 2);
    // The coverage offset skips the 6-byte header and the substitutes: for 3 pairs it is 6 + 2 * 3
    // = 12.
    Add16(&sub, uint32(6 + 2 * pairs.size()));
    Add16(&sub, uint32(pairs.size()));
    for (const auto& pr : pairs) Add16(&sub, pr.second);
    const std::vector<uint8> coverage = BuildCoverage(sorted, 1);
    sub.insert(sub.end(), coverage.begin(), coverage.end());
    auto it = p.subtables.find(d.sub);
    // An old size of 0 sends the new subtable to the end in every case, as it does not fit into
    // the 6 bytes of the old one. The offsets that lead to it, from a lookup or an extension, are
    // then moved there.
    if (it == p.subtables.end() || !place(d.sub, 0, sub, it->second)) return false;
  }
  return true;
}

}  // namespace

bool CheckKeptGdefTable(const uint8* data, size_t size, uint32 glyphCount, uint32* markSets,
                        std::string* why) {
  // With no PLACES the walk only checks and notes nothing.
  return CheckGdef(data, size, glyphCount, markSets, why, nullptr);
}

bool CheckKeptLayoutTable(const uint8* data, size_t size, bool gpos, uint32 glyphCount,
                          uint32 markSets, int32* maxContext, std::string* why) {
  return CheckLayout(data, size, gpos, glyphCount, markSets, maxContext, why, nullptr);
}

// Matches source glyphs with output glyphs by name and rewrites the three tables to the output's
// ids. The output may have glyphs the source lacked, but each source glyph must be found exactly
// once. On false the three vectors may hold unfinished work and must not be used.
bool RenumberKeptLayout(const OT_KEPT_LAYOUT& kept, const std::vector<std::string>& names,
                        std::vector<uint8>* gsub, std::vector<uint8>* gpos,
                        std::vector<uint8>* gdef) {
  if (kept.glyphNames.size() != size_t(kept.glyphCount) || names.size() > 0xFFFF) return false;
  // Output ids by name; a name given twice names no glyph.
  std::unordered_map<std::string_view, int32> byName;
  byName.reserve(names.size());
  for (size_t o = 0; o < names.size(); ++o) {
    // The keys are views into `names`, which stays unchanged while the map is in use. A second
    // glyph of the same name sets the id to -1, so the name cannot pick one of the two by chance.
    auto [it, added] = byName.emplace(names[o], int32(o));
    if (!added) it->second = -1;
  }
  // Every source glyph is in the output under its name, each at an id of
  // its own; the order may be any.
  std::vector<uint16> map(0x10000, 0);
  std::vector<bool> taken(names.size(), false);
  for (size_t g = 0; g < kept.glyphNames.size(); ++g) {
    auto it = byName.find(kept.glyphNames[g]);
    // Refused are a name the output lacks, one it has twice, and one that an earlier source glyph
    // has already claimed. The last keeps two source glyphs from falling together on one output
    // id.
    if (it == byName.end() || it->second < 0 || taken[size_t(it->second)]) return false;
    taken[size_t(it->second)] = true;
    map[g] = uint16(it->second);
  }
  const uint32 glyphs = uint32(kept.glyphCount);
  uint32 markSets = 0;
  WALK::PLACES places;
  // GDEF has to be done before the loop below, because its number of mark glyph sets is what the
  // lookups of GSUB and GPOS are checked against.
  if (!kept.gdef.empty()) {
    if (!CheckGdef(kept.gdef.data(), kept.gdef.size(), glyphs, &markSets, nullptr, &places) ||
        !Renumber(kept.gdef, places, map, gdef))
      return false;
    // Only the mark classes, sets and the store are taken from it; the
    // glyph classes, attachment points and carets (not renumbered) go.
    for (size_t at = 4; at < 10; ++at) (*gdef)[at] = 0;
    // The renumbered table is walked again with the output's glyph count. It must still have the
    // same number of sets, as lookups refer to them by index.
    uint32 sets = 0;
    if (!CheckGdef(gdef->data(), gdef->size(), uint32(names.size()), &sets, nullptr, nullptr) ||
        sets != markSets)
      return false;
  } else {
    gdef->clear();
  }
  for (auto [table, out, isGpos] :
       {std::tuple(&kept.gsub, gsub, false), std::tuple(&kept.gpos, gpos, true)}) {
    // Places noted in one table say nothing about another, so the notes of the table before are
    // dropped.
    places = WALK::PLACES();
    if (table->empty()) {
      out->clear();
      continue;
    }
    if (!CheckLayout(table->data(), table->size(), isGpos, glyphs, markSets, nullptr, nullptr,
                     &places) ||
        !Renumber(*table, places, map, out))
      return false;
    // The renumbered table is checked whole again against the output's
    // glyphs before it is trusted.
    if (!CheckLayout(out->data(), out->size(), isGpos, uint32(names.size()), markSets, nullptr,
                     nullptr, nullptr))
      return false;
  }
  return true;
}

// Every name ends in a zero byte, so that the lists "ab", "c" and "a", "bc" give different
// digests. The overload for a font builds the same bytes when all its slots hold glyphs, so the
// two results can be compared.
std::string GlyphNamesDigest(const std::vector<std::string>& names) {
  std::string all;
  for (const std::string& n : names) {
    all += n;
    all.push_back('\0');
  }
  return Digest(all);
}

std::string GlyphNamesDigest(const FONT* font, int32* count) {
  std::string all;
  int32 n = 0;
  // A null font gives the digest of no names at all and a count of 0.
  for (int32 i = 0; font && i < font->GlyphCount(); ++i, ++n) {
    const GLYPH* g = font->GetGlyph(i);
    // A slot without a glyph is no name at all (an empty name is one).
    if (!g) {
      all += "\x01\x01";
      continue;
    }
    if (g->GetName()) all += g->GetName();
    all.push_back('\0');
  }
  if (count) *count = n;
  return Digest(all);
}

namespace {

// A kerning pair by its glyphs' names, as the digest of a feature text
// takes it.
struct NAMED_PAIR {
  // The names are borrowed, from glyphs or from a kerning pair walk, and hold only as long as
  // their owner does.
  const char* left;
  const char* right;
  int32 value;
};

std::string TextAndPairsDigest(const std::string& text, const std::vector<NAMED_PAIR>& pairs) {
  // The pairs as a set: a generation that moves glyphs (TrueType output
  // of a CFF font puts .null and CR after .notdef) walks them in another
  // order. Only where one pair of glyphs is given twice does the order
  // tell which value holds, and then it is kept. The names are compared
  // as bytes.
  std::vector<NAMED_PAIR> sorted = pairs;
  // The value breaks ties between equal names, so the sorted order is the same whatever order the
  // pairs came in.
  std::sort(sorted.begin(), sorted.end(), [](const NAMED_PAIR& a, const NAMED_PAIR& b) {
    if (const int c = std::strcmp(a.left, b.left)) return c < 0;
    if (const int c = std::strcmp(a.right, b.right)) return c < 0;
    return a.value < b.value;
  });
  bool twice = false;
  // After sorting, two entries for the same pair of glyphs are neighbours, whatever their values.
  for (size_t k = 1; k < sorted.size() && !twice; ++k)
    twice = std::strcmp(sorted[k].left, sorted[k - 1].left) == 0 &&
            std::strcmp(sorted[k].right, sorted[k - 1].right) == 0;
  // The text's line ends are no part of the layout: a definition read
  // back from the native file has CR LF where the open wrote LF.
  std::string all;
  all.reserve(text.size() + 1 + pairs.size() * 24);
  // Copies the text piece by piece up to the next CR. For "a\r\nb" the first piece is "a", the CR
  // is dropped and the next piece begins at the line feed, which gives "a\nb".
  for (size_t k = 0; k < text.size();) {
    const void* cr = std::memchr(text.data() + k, '\r', text.size() - k);
    const size_t end = cr ? size_t(static_cast<const char*>(cr) - text.data()) : text.size();
    all.append(text, k, end - k);
    if (end == text.size()) break;
    // The CR of a CR LF is left out; any other is kept.
    if (end + 1 == text.size() || text[end + 1] != '\n') all.push_back('\r');
    k = end + 1;
  }
  // Divides the text from the pairs, so that the end of one cannot be read as the start of the
  // other.
  all.push_back('\0');
  char number[16];
  for (const NAMED_PAIR& p : twice ? pairs : sorted) {
    all += p.left;
    all.push_back(' ');
    all += p.right;
    all.push_back(' ');
    // Writes digits alone, without regard to the locale and without a closing zero, hence the use
    // of `r.ptr`. The longest 32-bit value, -2147483648, has 11 characters and fits in the 16.
    const std::to_chars_result r = std::to_chars(number, number + sizeof number, p.value);
    all.append(number, r.ptr);
    all.push_back('\n');
  }
  return Digest(all);
}

// The pairs of a walk KerningPairWalk made, their names pointing into it.
std::vector<NAMED_PAIR> PairsOfWalk(const std::string& walk) {
  // Reads back what KerningPairWalk() lays down: left name, zero, right name, zero, then the bytes
  // of the value. The string must neither change nor go away while the pairs are in use.
  std::vector<NAMED_PAIR> pairs;
  const char* at = walk.data();
  const char* const end = walk.data() + walk.size();
  auto name = [&]() -> const char* {
    const void* zero = std::memchr(at, '\0', size_t(end - at));
    if (!zero) return nullptr;
    const char* n = at;
    at = static_cast<const char*>(zero) + 1;
    return n;
  };
  while (at < end) {
    NAMED_PAIR p;
    p.left = name();
    p.right = p.left ? name() : nullptr;
    // A walk that breaks off inside a pair ends the list, and the pairs read in full up to there
    // are returned.
    if (!p.right || size_t(end - at) < sizeof p.value) break;
    // Copied byte by byte, since the value follows names of any length and need not lie at an
    // aligned address.
    std::memcpy(&p.value, at, sizeof p.value);
    at += sizeof p.value;
    pairs.push_back(p);
  }
  return pairs;
}

}  // namespace

std::string FeatureTextDigest(const FONT* font, const std::string& text) {
  // The names are the glyphs' own (the font outlives this call).
  std::vector<NAMED_PAIR> pairs;
  if (font && font->HasKerningPairs(0))
    WalkKerningPairs(font, [&pairs](const GLYPH* left, const GLYPH* right, int32 value) {
      pairs.push_back({left->GetName(), right->GetName(), value});
    });
  return TextAndPairsDigest(text, pairs);
}

// Puts the pairs into one string in the order the font gives them, the value in the machine's own
// byte order. That suits a comparison within the running program; WriteKeptLayoutRecord() writes
// digests in its place.
std::string KerningPairWalk(const FONT* font) {
  std::string walk;
  if (font && font->HasKerningPairs(0))
    WalkKerningPairs(font, [&walk](const GLYPH* left, const GLYPH* right, int32 value) {
      walk += left->GetName();
      walk.push_back('\0');
      walk += right->GetName();
      walk.push_back('\0');
      walk.append(reinterpret_cast<const char*>(&value), sizeof value);
    });
  return walk;
}

// Gives a digest whether or not it has been worked out yet. A "Left" flag means that the input was
// kept in place of the digest, so the hashing is put off until someone asks. It is done anew on
// each call, as `kept` is not changed.
std::string KeptDigest(const OT_KEPT_LAYOUT& kept, KEPT_DIGEST which) {
  switch (which) {
    case KEPT_DIGEST::kNames:
      return kept.namesLeft ? GlyphNamesDigest(kept.glyphNames) : kept.namesDigest;
    case KEPT_DIGEST::kOpenType:
      // Here the OpenType text was found equal to the TrueType one, so both have the same digest
      // and the case below supplies it.
      if (!kept.openTypeLeft) return kept.openTypeDigest;
      [[fallthrough]];
    case KEPT_DIGEST::kTrueType:
      return kept.trueTypeLeft ? TextAndPairsDigest(kept.digestedText, PairsOfWalk(kept.digestedPairs))
                               : kept.trueTypeDigest;
  }
  return std::string();
}

// Tells whether KeptDigest() has something to give, without the cost of hashing. Its cases must be
// kept in step with that function's. An empty digest means that the tables do not stand for that
// kind of generation.
bool KeptDigestGiven(const OT_KEPT_LAYOUT& kept, KEPT_DIGEST which) {
  switch (which) {
    case KEPT_DIGEST::kNames:
      return kept.namesLeft || !kept.namesDigest.empty();
    case KEPT_DIGEST::kOpenType:
      if (!kept.openTypeLeft) return !kept.openTypeDigest.empty();
      [[fallthrough]];
    case KEPT_DIGEST::kTrueType:
      return kept.trueTypeLeft || !kept.trueTypeDigest.empty();
  }
  return false;
}

namespace {

// Whether the font's pairs walk as `walk` gives them (KerningPairWalk),
// compared as they come, without making the walk.
bool SameKerningPairWalk(const FONT* font, const std::string& walk) {
  // `at` moves on only past bytes already compared, so it does not exceed the size and the
  // subtractions below cannot wrap. After the first difference the remaining pairs are passed over
  // at once.
  size_t at = 0;
  bool same = true;
  if (font && font->HasKerningPairs(0))
    WalkKerningPairs(font, [&](const GLYPH* left, const GLYPH* right, int32 value) {
      if (!same) return;
      for (const char* name : {left->GetName(), right->GetName()}) {
        const size_t n = std::strlen(name);
        // The zero after the name is compared too; otherwise "A" would match the beginning of
        // "Aacute".
        if (walk.size() - at < n + 1 || walk.compare(at, n, name) != 0 || walk[at + n] != '\0') {
          same = false;
          return;
        }
        at += n + 1;
      }
      if (walk.size() - at < sizeof value ||
          std::memcmp(walk.data() + at, &value, sizeof value) != 0) {
        same = false;
        return;
      }
      at += sizeof value;
    });
  // Pairs removed since then leave a rest of the walk unread, which the second test finds.
  return same && at == walk.size();
}

}  // namespace

bool LayoutReuseAllowed() {
  // Only the exact value "0" turns the reuse off. Unset, or set to anything else, the variable
  // leaves it on.
  const char* v = std::getenv("KORVANE_LAYOUT_REUSE");
  return !(v && std::strcmp(v, "0") == 0);
}

// Decides whether the tables as read may stand for what compiling `text` would give; null means
// that it must be compiled. The cheap tests come first and the hashing last. The glyph order is
// not looked at here, as KeptTablesFor() deals with it.
std::shared_ptr<const OT_KEPT_LAYOUT> KeptLayoutFor(const FONT* font, const std::string& text,
                                                    bool openType) {
  if (!font || !font->otData || !LayoutReuseAllowed()) return nullptr;
  // A shared copy keeps the layout alive for the caller even if the font's data drops it in the
  // meantime.
  std::shared_ptr<const OT_KEPT_LAYOUT> kept = font->otData->keptLayout;
  if (!kept) return nullptr;
  const KEPT_DIGEST which = openType ? KEPT_DIGEST::kOpenType : KEPT_DIGEST::kTrueType;
  // Values in the tables are in units of the em, so after a change of the em they would have the
  // wrong size.
  if (!KeptDigestGiven(*kept, which) || font->info.upm != kept->unitsPerEm) return nullptr;
  // Without options this counts as 0, the same way KeepSourceLayout() recorded it, so the two can
  // be compared directly.
  const int old = g_options && g_options->OTOldContextRule ? 1 : 0;
  if (old != kept->oldContextRule) return nullptr;
  // A name record of the font's own under an ID the features' parameters
  // name would be overwritten.
  for (const auto& r : font->ttinfo.names)
    if (r &&
        std::find(kept->nameIds.begin(), kept->nameIds.end(), r->nameID) != kept->nameIds.end())
      return nullptr;
  // The text and the pairs the open digested give its digest (for the
  // OpenType CFF generation, where its digest is the TrueType one).
  const bool sameDigest =
      !openType || kept->openTypeLeft ||
      (!kept->trueTypeLeft && kept->openTypeDigest == kept->trueTypeDigest);
  // When text and pairs are the very ones kept at the open, equality is shown by comparing them
  // and no digest is needed. If they differ the digests still decide, since these disregard line
  // ends and the order of the pairs.
  const bool asDigested = kept->digested && sameDigest && text == kept->digestedText &&
                          SameKerningPairWalk(font, kept->digestedPairs);
  if (!asDigested && FeatureTextDigest(font, text) != KeptDigest(*kept, which)) return nullptr;
  return kept;
}

// With the glyph names unchanged, `tables` points into `kept` and nothing is copied. Otherwise it
// points to the caller's three vectors, which take the renumbered tables. Both must therefore
// outlive `tables`.
bool KeptTablesFor(const OT_KEPT_LAYOUT& kept, const std::vector<std::string>& names,
                   std::vector<uint8>* gsub, std::vector<uint8>* gpos, std::vector<uint8>* gdef,
                   OT_LAYOUT_TABLES* tables) {
  // Names left undigested are compared as they are: the digest of a list
  // of names tells no more than the names.
  if (names.size() == size_t(kept.glyphCount) &&
      (kept.namesLeft ? names == kept.glyphNames : GlyphNamesDigest(names) == kept.namesDigest)) {
    *tables = {&kept.gsub, &kept.gpos, &kept.gdef};
    return true;
  }
  // `tables` is left unset when the renumbering fails, and the caller then has to compile the
  // text.
  if (!RenumberKeptLayout(kept, names, gsub, gpos, gdef)) return false;
  *tables = {gsub, gpos, gdef};
  return true;
}

// Called at the open with the tables as read. The three vectors are moved from only when
// everything has passed; on every earlier return they are as the caller gave them and the data has
// no kept layout.
void KeepSourceLayout(FONT* font, OT_DATA* data, std::vector<uint8>* gsub, std::vector<uint8>* gpos,
                      std::vector<uint8>* gdef, int32 unitsPerEm) {
  if (!font || !data) return;
  // Cleared before the first test, so that a layout from an earlier open cannot outlive a call
  // that decides to keep none.
  data->keptLayout.reset();
  if (!LayoutReuseAllowed() || (gsub->empty() && gpos->empty())) return;
  // What the open could not read whole is not trusted.
  if (!data->unreadLookups.empty() || !data->definitionsCut.empty()) return;
  auto kept = std::make_shared<OT_KEPT_LAYOUT>();
  kept->glyphCount = font->GlyphCount();
  kept->glyphNames.reserve(size_t(std::max<int32>(kept->glyphCount, 0)));
  bool everySlot = true;
  for (int32 i = 0; i < kept->glyphCount; ++i) {
    const GLYPH* g = font->GetGlyph(i);
    everySlot = everySlot && g;
    kept->glyphNames.emplace_back(g && g->GetName() ? g->GetName() : "");
  }
  // The names are the digest's whole input where every slot holds a glyph
  // (an empty slot is no name, which the list cannot tell from an empty
  // one).
  if (everySlot)
    kept->namesLeft = true;
  else
    kept->namesDigest = GlyphNamesDigest(font, nullptr);
  const uint32 glyphs = uint32(std::max<int32>(kept->glyphCount, 0));
  uint32 markSets = 0;
  // Comes before the other two checks, as it sets `markSets` for them. One bad table means that
  // none is kept, since the three depend on one another.
  if (!gdef->empty() && !CheckKeptGdefTable(gdef->data(), gdef->size(), glyphs, &markSets, nullptr))
    return;
  int32 subContext = 0, posContext = 0;
  if (!gsub->empty() && !CheckKeptLayoutTable(gsub->data(), gsub->size(), false, glyphs, markSets,
                                              &subContext, nullptr))
    return;
  if (!gpos->empty() && !CheckKeptLayoutTable(gpos->data(), gpos->size(), true, glyphs, markSets,
                                              &posContext, nullptr))
    return;
  kept->maxContext = std::max(subContext, posContext);
  kept->unitsPerEm = unitsPerEm;
  kept->oldContextRule = g_options && g_options->OTOldContextRule ? 1 : 0;
  kept->names = data->featureNames;
  for (const OT_NAME_STRING& n : data->featureNames)
    if (std::find(kept->nameIds.begin(), kept->nameIds.end(), n.nameID) == kept->nameIds.end())
      kept->nameIds.push_back(n.nameID);
  // The texts the generations would write for the font as it is now.
  const EXPORTSETTINGS s = TrueTypeSettings(font);
  // The TrueType generation's options: those of a program without them
  // are the defaults.
  static const OPTIONS defaults;
  const OPTIONS& options = g_options ? *g_options : defaults;
  const bool trueTypeClasses = options.OTAddClasses != 0;
  const bool openTypeClasses = g_options && g_options->OTAddClasses;
  const GENERATION_FEATURE_TEXT trueType = MakeGenerationFeatureText(
      font, data, true, s.TTEExportOT != 0, s.TTEWriteKernFeature != 0, trueTypeClasses);
  // A kern feature the generation would make of the pairs is no part of
  // the source's GPOS.
  if (!trueType.kernFromPairs) {
    kept->trueTypeLeft = true;
    // The text and the pairs are kept themselves, so that KeptLayoutFor() can compare them
    // directly and the digest is worked out only if it is asked for.
    kept->digested = true;
    kept->digestedText = trueType.text;
    kept->digestedPairs = KerningPairWalk(font);
  }
  // The OpenType CFF text is the TrueType one where the TrueType text
  // leaves out no definition (the 'mort' one) and both take the same
  // classes: the font's definitions written whole either way, and a kern
  // feature of the pairs alike; only the flag for pairs the font's own
  // kern feature may lack is the CFF generation's.
  bool sameText = s.TTEExportOT != 0 && !data->definitions.empty() &&
                  trueTypeClasses == openTypeClasses;
  for (const auto& d : data->definitions)
    if (sameText && d && d->HasTag("MORT") != d->HasTag("")) sameText = false;
  GENERATION_FEATURE_TEXT openType;
  if (sameText) {
    openType = trueType;
    // The TrueType text does not set this flag, so it is worked out here under the condition
    // MakeGenerationFeatureText() has for the CFF output: pairs to write and a kern feature of the
    // font's own.
    openType.uncoveredPairs = s.TTEWriteKernFeature != 0 && font->HasKerningPairs(0) &&
                              data->FindFeature("kern") >= 0;
  } else {
    openType = MakeGenerationFeatureText(font, data, false, s.TTEExportOT != 0,
                                         s.TTEWriteKernFeature != 0, openTypeClasses);
  }
  bool openTypeFits = !openType.kernFromPairs;
  if (openTypeFits && openType.uncoveredPairs) {
    // Pairs the source's kern feature does not hold would join the
    // compiled one; with them the tables as read are not the layout.
    std::ostringstream uncovered;
    // A result of 0 is needed for the tables to serve. The text written along the way goes to a
    // stream of its own and is dropped.
    openTypeFits = WriteKernPairsNotIn(font, *data, uncovered) == 0;
  }
  if (openTypeFits) {
    // Both digests would take in the same pairs, so equal texts mean equal digests. A flag says so
    // and the hashing is saved.
    if (kept->trueTypeLeft && openType.text == trueType.text)
      kept->openTypeLeft = true;
    else
      kept->openTypeDigest = FeatureTextDigest(font, openType.text);
  }
  // If neither kind of generation could use the tables, there is no point in holding on to them.
  if (!KeptDigestGiven(*kept, KEPT_DIGEST::kTrueType) &&
      !KeptDigestGiven(*kept, KEPT_DIGEST::kOpenType))
    return;
  kept->gsub = std::move(*gsub);
  kept->gpos = std::move(*gpos);
  kept->gdef = std::move(*gdef);
  data->keptLayout = std::move(kept);
}

namespace {

// The first number of a record. The reader refuses any other, so it has to change whenever the
// order or the meaning of the fields does.
constexpr int32 kKeptRecordLayout = 1;
constexpr size_t kDigestLength = 64;  // SHA-256 in hex

// The length comes first and the bytes after it, so an empty block is just the number 0.
// GetBlock() is its counterpart.
void PutBlock(BYTESTREAM* out, const void* p, size_t n) {
  out->PutInt(int32(n));
  if (n) out->PutBytes(p, int32(n));
}

int64 Left(const BYTESTREAM& in) { return in.data ? int64(in.size) - in.Length() : 0; }

// A length that lies whole in what is left of the stream, else -1.
int32 GetLength(BYTESTREAM* in) {
  // The length is measured against what is left before anyone allocates by it, so a damaged number
  // cannot ask for a huge buffer. A negative one is refused as well.
  const int32 n = in->GetInt();
  if (in->Overrun() || n < 0 || int64(n) > Left(*in)) return -1;
  return n;
}

bool GetBlock(BYTESTREAM* in, std::string* s) {
  const int32 n = GetLength(in);
  if (n < 0) return false;
  s->resize(size_t(n));
  if (n) in->GetBytes(s->data(), n);
  return !in->Overrun();
}

bool GetBlock(BYTESTREAM* in, std::vector<uint8>* v) {
  const int32 n = GetLength(in);
  if (n < 0) return false;
  v->resize(size_t(n));
  if (n) in->GetBytes(v->data(), n);
  return !in->Overrun();
}

// Exactly 64 hex digits of either case. An empty digest fails here, so the reader tests for it
// separately where one may be absent.
bool IsDigest(const std::string& d) {
  return d.size() == kDigestLength &&
         std::all_of(d.begin(), d.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
         });
}

}  // namespace

// The "Left" flags are not part of the record, so digests that were put off are worked out now.
// The fields are read back by ReadKeptLayoutRecord() in the same order, and the two must be
// changed together.
bool WriteKeptLayoutRecord(const OT_KEPT_LAYOUT& kept, BYTESTREAM* out) {
  const std::string namesDigest = KeptDigest(kept, KEPT_DIGEST::kNames);
  const std::string trueTypeDigest = KeptDigest(kept, KEPT_DIGEST::kTrueType);
  const std::string openTypeDigest = KeptDigest(kept, KEPT_DIGEST::kOpenType);
  // Each part takes its bytes and a length of at most five.
  uint64 total = 64 + kept.gsub.size() + kept.gpos.size() + kept.gdef.size() +
                 namesDigest.size() + trueTypeDigest.size() + openTypeDigest.size();
  for (const std::string& n : kept.glyphNames) total += n.size() + 5;
  // Five numbers of up to 5 bytes make 25, and each 16-bit unit of the text is counted as 3. A
  // name of 10 units is thus allowed 55 bytes.
  for (const OT_NAME_STRING& n : kept.names) total += 25 + 3 * uint64(n.text.size());
  // Tested before the first byte goes out, so a layout too large for 32-bit sizes leaves the
  // stream as it was. The number of names must match too, because the reader takes it from the
  // glyph count.
  if (total > uint64(INT32_MAX) - 1024 || kept.glyphNames.size() != size_t(kept.glyphCount))
    return false;
  out->PutInt(kKeptRecordLayout);
  out->PutInt(kept.glyphCount);
  PutBlock(out, namesDigest.data(), namesDigest.size());
  for (const std::string& n : kept.glyphNames) PutBlock(out, n.data(), n.size());
  PutBlock(out, trueTypeDigest.data(), trueTypeDigest.size());
  PutBlock(out, openTypeDigest.data(), openTypeDigest.size());
  out->PutInt(kept.oldContextRule);
  out->PutInt(kept.unitsPerEm);
  out->PutInt(kept.maxContext);
  out->PutInt(int32(kept.names.size()));
  for (const OT_NAME_STRING& n : kept.names) {
    out->PutInt(n.nameID);
    out->PutInt(n.platform);
    out->PutInt(n.encoding);
    out->PutInt(n.language);
    out->PutInt(int32(n.text.size()));
    for (char16_t c : n.text) out->PutInt(int32(uint16(c)));
  }
  PutBlock(out, kept.gsub.data(), kept.gsub.size());
  PutBlock(out, kept.gpos.data(), kept.gpos.size());
  PutBlock(out, kept.gdef.data(), kept.gdef.size());
  return !out->Overrun();
}

// Reads a record and returns null at the first thing that does not fit, without a half-filled
// layout ever reaching the caller. Each count is held against the bytes left before it is used.
std::shared_ptr<OT_KEPT_LAYOUT> ReadKeptLayoutRecord(BYTESTREAM* in) {
  if (in->GetInt() != kKeptRecordLayout || in->Overrun()) return nullptr;
  auto kept = std::make_shared<OT_KEPT_LAYOUT>();
  kept->glyphCount = in->GetInt();
  // Every glyph id of the tables is 16-bit, every name takes a byte at least.
  if (in->Overrun() || kept->glyphCount < 0 || kept->glyphCount > 65536 ||
      int64(kept->glyphCount) > Left(*in))
    return nullptr;
  if (!GetBlock(in, &kept->namesDigest) || !IsDigest(kept->namesDigest)) return nullptr;
  kept->glyphNames.resize(size_t(kept->glyphCount));
  for (std::string& n : kept->glyphNames)
    if (!GetBlock(in, &n)) return nullptr;
  if (!GetBlock(in, &kept->trueTypeDigest) || !GetBlock(in, &kept->openTypeDigest))
    return nullptr;
  for (const std::string* d : {&kept->trueTypeDigest, &kept->openTypeDigest})
    if (!d->empty() && !IsDigest(*d)) return nullptr;
  // One of the two may be empty, for a kind of generation the tables do not serve. With both empty
  // the layout could never be used.
  if (kept->trueTypeDigest.empty() && kept->openTypeDigest.empty()) return nullptr;
  kept->oldContextRule = in->GetInt();
  kept->unitsPerEm = in->GetInt();
  const int32 maxContext = in->GetInt();
  if (in->Overrun() || (kept->oldContextRule != 0 && kept->oldContextRule != 1) ||
      kept->unitsPerEm < 1 || kept->unitsPerEm > 65535 || maxContext < 0)
    return nullptr;
  const int32 names = in->GetInt();
  // A name record takes five numbers at least.
  if (in->Overrun() || names < 0 || int64(names) * 5 > Left(*in)) return nullptr;
  for (int32 i = 0; i < names; ++i) {
    OT_NAME_STRING n;
    const int32 id = in->GetInt(), platform = in->GetInt(), encoding = in->GetInt(),
                language = in->GetInt();
    // Each unit takes at least a byte in the stream, so the test for block lengths also bounds the
    // number of units.
    const int32 units = GetLength(in);
    if (units < 0) return nullptr;
    // The range is tested while the numbers are still 32-bit; after the narrowing below, 65537
    // would pass for 1.
    for (int32 v : {id, platform, encoding, language})
      if (v < 0 || v > 0xFFFF) return nullptr;
    n.nameID = uint16(id);
    n.platform = uint16(platform);
    n.encoding = uint16(encoding);
    n.language = uint16(language);
    n.text.reserve(size_t(units));
    for (int32 u = 0; u < units; ++u) {
      const int32 c = in->GetInt();
      if (in->Overrun() || c < 0 || c > 0xFFFF) return nullptr;
      n.text.push_back(char16_t(c));
    }
    // The list of ids is not stored but made again from the names. Several records may share an
    // id, for different languages for instance, and it is listed once.
    if (std::find(kept->nameIds.begin(), kept->nameIds.end(), n.nameID) == kept->nameIds.end())
      kept->nameIds.push_back(n.nameID);
    kept->names.push_back(std::move(n));
  }
  if (!GetBlock(in, &kept->gsub) || !GetBlock(in, &kept->gpos) || !GetBlock(in, &kept->gdef))
    return nullptr;
  // GDEF alone is no layout worth keeping, the same rule that KeepSourceLayout() applies at the
  // open.
  if (kept->gsub.empty() && kept->gpos.empty()) return nullptr;
  // The tables are checked again as the open checked them: a file is not
  // trusted for what the open found sound.
  const uint32 glyphs = uint32(kept->glyphCount);
  uint32 markSets = 0;
  if (!kept->gdef.empty() &&
      !CheckKeptGdefTable(kept->gdef.data(), kept->gdef.size(), glyphs, &markSets, nullptr))
    return nullptr;
  int32 subContext = 0, posContext = 0;
  if (!kept->gsub.empty() && !CheckKeptLayoutTable(kept->gsub.data(), kept->gsub.size(), false,
                                                   glyphs, markSets, &subContext, nullptr))
    return nullptr;
  if (!kept->gpos.empty() && !CheckKeptLayoutTable(kept->gpos.data(), kept->gpos.size(), true,
                                                   glyphs, markSets, &posContext, nullptr))
    return nullptr;
  kept->maxContext = std::max(subContext, posContext);
  // The value found by the walk has to equal the one in the record. If they differ, the record
  // does not describe these tables and is refused as a whole.
  if (kept->maxContext != maxContext) return nullptr;
  return kept;
}

