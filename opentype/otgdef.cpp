// The GDEF table built from the glyphs' classes and ligature carets, and the
// AAT 'mort' table of one non-contextual vertical substitution built from,
// and read back into, a "MORT" feature of single substitutions.
//
// Work budget: one pass over the glyphs (GDEF) or over the substitution
// pairs ('mort'); ReadMort checks its entry count against the table's size
// before it reads the entries.
#include "opentype/otgdef.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "model/font.h"
#include "model/glyph.h"
#include "model/guides.h"
#include "opentype/featuretext.h"
#include "opentype/keptlayout.h"
#include "opentype/otlayout.h"

namespace {

// One run of consecutive glyph ids that share a non-zero class, both ends included. It becomes a
// 6-byte range record of a format 2 class definition. The ids are positions in the written order,
// not the font's own indexes when an order is given.
struct ClassRange {
  uint16 first, last, value;
};

void Put16(uint8* table, uint32 at, uint32 v) { PutU16BE(table + at, uint16(v)); }
void Put32(uint8* table, uint32 at, uint32 v) {
  Put16(table, at, v >> 16);
  Put16(table, at + 2, v & 0xFFFF);
}

// Bytes before the first substitution entry: BuildMort's fixed fields end with the 16-bit value at
// 74, and ReadMort finds entry k at 76 + 4 * k.
constexpr uint32 kMortHeader = 76;

// The point number of an attachment point anchor ("x12"), -1 for another.
int32 AttachPointOf(const OTANCHOR& anchor) {
  if (anchor.name[0] != 'x' || !anchor.name[1]) return -1;
  int32 n = 0;
  for (const char* p = anchor.name + 1; *p; ++p) {
    // The limit is tested before the multiplication, so n cannot overflow: the largest value it
    // lets through is 6553 * 10 + 9 = 65539, and the last line of the function rejects what lies
    // above 65535.
    if (*p < '0' || *p > '9' || n > 6553) return -1;
    n = n * 10 + (*p - '0');
  }
  return n <= 0xFFFF ? n : -1;
}

}  // namespace

// Collects ranges, ligatures and attachment points first, since the exact size must be known
// before the buffer is made, then writes each part at a running position. An order maps each
// output glyph id to a font glyph; without one the ids are the font's own. The result is empty
// without a font, without a requested part, or when the table would outgrow its offsets.
std::vector<uint8> BuildGdefTable(FONT* font, int flags, const int32* order, int32 orderCount) {
  if (!font || !(flags & kGdefAllParts)) return {};
  const int32 n = std::min<int32>(order ? orderCount : font->GlyphCount(), 0x10000);
  auto glyphAt = [font, order](int32 i) { return font->GetGlyph(order ? order[i] : i); };
  std::vector<ClassRange> ranges;
  if (flags & kGdefGlyphClasses) {
    uint16 current = 0;
    for (int32 i = 0; i < n; ++i) {
      const GLYPH* g = glyphAt(i);
      const uint16 value = g && g->anchors ? g->anchors->type : 0;
      if (value == 0) {
        // A glyph of class 0 ends the run. Classes 1 1 0 1 give the ranges 0-1 and 3-3; without
        // the reset the last glyph would stretch the first range over glyph 2. Class 0 itself is
        // not written, as it is what a reader assumes for an unlisted glyph.
        current = 0;
      } else if (value != current) {
        ranges.push_back({uint16(i), uint16(i), value});
        current = value;
      } else {
        ranges.back().last = uint16(i);
      }
    }
  }
  std::vector<int32> ligatures;
  uint32 carets = 0;
  if (flags & kGdefLigatureCarets)
    for (int32 i = 0; i < n; ++i) {
      const GLYPH* g = glyphAt(i);
      if (g && g->anchors && g->anchors->CaretCount() > 0) {
        ligatures.push_back(i);
        carets += uint32(g->anchors->CaretCount());
      }
    }
  // Attachment points by glyph, ascending.
  std::vector<std::pair<int32, std::vector<uint16>>> attached;
  uint64 points = 0;
  if (flags & kGdefAttachPoints)
    for (int32 i = 0; i < n; ++i) {
      const GLYPH* g = glyphAt(i);
      if (!g || !g->anchors) continue;
      std::vector<uint16> list;
      for (const OTANCHOR& a : g->anchors->anchors)
        if (const int32 p = AttachPointOf(a); p >= 0) list.push_back(uint16(p));
      if (list.empty()) continue;
      std::sort(list.begin(), list.end());
      // Two anchors may name the same point. Duplicates go before the points are counted, because
      // the total sizes the buffer and must match what is written below.
      list.erase(std::unique(list.begin(), list.end()), list.end());
      points += list.size();
      attached.emplace_back(i, std::move(list));
    }
  // The version 1.0 header has six fields, MarkAttachClassDef last.
  constexpr uint32 kHeader = 12;
  const uint32 R = uint32(ranges.size()), L = uint32(ligatures.size());
  const uint32 A = uint32(attached.size());
  uint64 total = kHeader;
  if (flags & kGdefGlyphClasses) total += 4 + 6 * uint64(R);
  // Each glyph costs 6 bytes: its offset, its coverage entry and its point count; each point adds
  // 2. Two glyphs with three points between them take 8 + 12 + 6 = 26 bytes.
  if (A > 0) total += 8 + 6 * uint64(A) + 2 * points;
  // Each ligature costs 6 bytes in the same way, and each caret 6 more: a 2-byte offset and a
  // 4-byte caret value. One ligature with two carets takes 8 + 6 + 12 = 26 bytes.
  if (flags & kGdefLigatureCarets) total += 8 + 6 * uint64(L) + 6 * uint64(carets);
  if (total > 0xFFFF) return {};  // offsets are 16-bit
  // The buffer starts zeroed, so the header offset of a part that is not written stays 0, which
  // means absent. The field at 10 is left so here; MergeGdefTables can fill it.
  std::vector<uint8> bytes(total);
  uint8* table = bytes.data();
  uint32 at = kHeader;
  Put16(table, 0, 1);
  Put16(table, 2, 0);
  if ((flags & kGdefGlyphClasses) && R > 0) {
    Put16(table, 4, at);
    Put16(table, at, 2);
    Put16(table, at + 2, R);
    at += 4;
    for (const ClassRange& r : ranges) {
      Put16(table, at, r.first);
      Put16(table, at + 2, r.last);
      Put16(table, at + 4, r.value);
      at += 6;
    }
  }
  if (A > 0) {
    // AttachList: coverage offset, count, AttachPoint offsets; the
    // coverage (format 1); each glyph's point count and points.
    const uint32 list = at;
    Put16(table, 6, list);
    const uint32 coverage = list + 4 + 2 * A;
    Put16(table, list, coverage - list);
    Put16(table, list + 2, A);
    Put16(table, coverage, 1);
    Put16(table, coverage + 2, A);
    uint32 pointTable = coverage + 4 + 2 * A;
    for (uint32 k = 0; k < A; ++k) {
      Put16(table, coverage + 4 + 2 * k, uint32(attached[k].first));
      // Offsets inside a part count from the start of that part, not from the start of the table;
      // only the header fields count from the table.
      Put16(table, list + 4 + 2 * k, pointTable - list);
      const std::vector<uint16>& pts = attached[k].second;
      Put16(table, pointTable, uint32(pts.size()));
      for (size_t j = 0; j < pts.size(); ++j) Put16(table, pointTable + 2 + 2 * uint32(j), pts[j]);
      pointTable += 2 + 2 * uint32(pts.size());
    }
    at = pointTable;
  }
  if ((flags & kGdefLigatureCarets) && L > 0) {
    const uint32 list = at;
    Put16(table, 8, list);
    Put16(table, list, 4 + 2 * L);
    Put16(table, list + 2, L);
    uint32 coverage = list + 4 + 2 * L;
    Put16(table, coverage, 1);
    Put16(table, coverage + 2, L);
    for (uint32 k = 0; k < L; ++k) Put16(table, coverage + 4 + 2 * k, uint32(ligatures[k]));
    uint32 glyphTable = coverage + 4 + 2 * L;
    for (uint32 k = 0; k < L; ++k) {
      // No null test is needed: the collecting pass kept only positions whose glyph has anchors
      // with at least one caret.
      const ANCHORDATA* a = glyphAt(ligatures[k])->anchors.get();
      const uint32 c = uint32(a->CaretCount());
      Put16(table, list + 4 + 2 * k, glyphTable - list);
      Put16(table, glyphTable, c);
      for (uint32 j = 0; j < c; ++j) {
        // Caret offsets count from this ligature's own table, past the count and the offset array.
        // With two carets they are 6 and 10, and the table is 2 + 6 * 2 = 14 bytes long.
        Put16(table, glyphTable + 2 + 2 * j, 2 + 2 * c + 4 * j);
        Put16(table, glyphTable + 2 + 2 * c + 4 * j, 1);
        Put16(table, glyphTable + 4 + 2 * c + 4 * j, uint16(a->carets[j].value));
      }
      glyphTable += 2 + 6 * c;
    }
  }
  return bytes;
}

// Flattens the single substitutions of all the feature's lookups into one sorted map, then writes
// one chain with one subtable. Lookups of another type or table are passed over; without a feature
// or a usable pair the result is empty.
std::vector<uint8> BuildMort(OT_DATA* self) {
  const int32 f = self->FindLayoutFeature("MORT");
  if (f < 0) return {};
  // Readers search the entries by binary search: one entry per glyph,
  // sorted by glyph index; a later substitution of a glyph wins.
  std::map<uint16, uint16> pairs;
  for (int32 position : self->features[size_t(f)]->lookups) {
    const OT_LOOKUP* l = self->LookupAt(position);
    if (!l || l->lookupType != kOTGsubSingle || l->tableKind != kOTTableGSUB) continue;
    for (const std::unique_ptr<OT_LOOKUP_SUBTABLE>& s : l->subtables) {
      auto* single = dynamic_cast<OT_LSS_SINGLE*>(s.get());
      if (!single) continue;
      // The two lists are paired by position, so whatever the longer one has beyond the shorter is
      // ignored.
      const int32 k = std::min(single->input.Count(), single->substitutes.Count());
      for (int32 j = 0; j < k; ++j) {
        const int32 from = single->input.glyphs[size_t(j)].glyphIndex;
        const int32 to = single->substitutes.glyphs[size_t(j)].glyphIndex;
        // 0xFFFF is refused as a source because it is the key of the closing entry; as a
        // substitute it is allowed.
        if (from < 0 || from >= 0xFFFF || to < 0 || to > 0xFFFF) continue;
        pairs[uint16(from)] = uint16(to);
      }
    }
  }
  if (pairs.empty()) return {};
  // The count includes the closing 0xFFFF entry, and ReadMort relies on that. Three pairs give n =
  // 4 and a table of 76 + 16 = 92 bytes.
  const uint32 n = uint32(pairs.size()) + 1;
  const uint32 total = kMortHeader + 4 * n;
  std::vector<uint8> table(total);
  uint8* t = table.data();
  Put32(t, 0, 0x00010000);
  Put32(t, 4, 1);
  Put32(t, 8, 1);
  Put32(t, 12, total - 8);
  Put16(t, 16, 3);
  Put16(t, 18, 1);
  // Each row holds feature type, setting, enable flags and disable mask. The first row sets bit 0,
  // the flag the subtable names at offset 60; the second clears it through its mask; the third
  // changes no flag on and ends the list.
  const uint32 entries[3][4] = {
      {4, 0, 0x00000001, 0xFFFFFFFF}, {4, 1, 0x00000000, 0xFFFFFFFE}, {8, 0, 0, 0}};
  for (uint32 e = 0; e < 3; ++e) {
    Put16(t, 20 + 12 * e, entries[e][0]);
    Put16(t, 22 + 12 * e, entries[e][1]);
    Put32(t, 24 + 12 * e, entries[e][2]);
    Put32(t, 28 + 12 * e, entries[e][3]);
  }
  Put16(t, 56, total - 56);
  Put16(t, 58, 0x8004);
  Put32(t, 60, 1);
  Put16(t, 64, 6);
  Put16(t, 66, 4);
  Put16(t, 68, n);
  // Finds the largest power of two not above n for the binary search header. For n = 6 the
  // selector stops at 2, the range is 4 * 4 = 16 bytes and the shift is 24 - 16 = 8.
  uint32 selector = 0;
  while ((2u << selector) <= n) ++selector;
  const uint32 range = 4u << selector;
  Put16(t, 70, range);
  Put16(t, 72, selector);
  Put16(t, 74, 4 * n - range);
  uint32 at = kMortHeader;
  for (const auto& p : pairs) {
    Put16(t, at, p.first);
    Put16(t, at + 2, p.second);
    at += 4;
  }
  Put16(t, at, 0xFFFF);
  Put16(t, at + 2, 0xFFFF);
  return table;
}

// Accepts only the layout BuildMort writes. All checks come before the first change to the data,
// so a refused table leaves the lookups, features and scripts as they were.
int ReadMort(OT_DATA* self, FONT* font) {
  if (self->size < 65 || !self->data) return 1;
  if (GetU32BE(self->data) != 0x00010000 || GetU32BE(self->data + 4) != 1 ||
      GetU32BE(self->data + 8) != 1)
    return 1;
  // The size test must come first: it makes the fixed fields up to offset 75 readable, here and in
  // the checks that follow.
  if (self->size < kMortHeader || GetU16BE(self->data + 58) != 0x8004 ||
      GetU32BE(self->data + 60) != 1 || GetU16BE(self->data + 64) != 6)
    return 1;
  if (GetU16BE(self->data + 66) != 4) return 1;
  const uint32 units = GetU16BE(self->data + 68);
  if (units < 2) return 1;
  // The entries the count promises must lie in the table.
  if (uint64(kMortHeader) + 4 * uint64(units) > self->size) return kOTReadPastEnd;

  auto lookup = std::make_unique<OT_LOOKUP>();
  lookup->tableKind = kOTTableGSUB;
  lookup->lookupType = kOTGsubSingle;
  lookup->lookupFlag = 0;
  lookup->SetName("MORT");
  lookup->SetTag("MORT");
  lookup->referenced = 1;
  auto* single = static_cast<OT_LSS_SINGLE*>(
      lookup->subtables.emplace_back(std::make_unique<OT_LSS_SINGLE>()).get());
  // The last unit is the closing entry, so a count of 4 yields three pairs. An id beyond the
  // font's glyphs is kept under the name "_" and its number.
  for (uint32 k = 0; k + 1 < units; ++k) {
    OT_GLYPH from, to;
    from.SetFromFont(font, GetU16BE(self->data + kMortHeader + 4 * k));
    to.SetFromFont(font, GetU16BE(self->data + kMortHeader + 4 * k + 2));
    single->input.Append(from);
    single->substitutes.Append(to);
  }
  auto feature = std::make_unique<OT_FEATURE>();
  feature->SetTag("MORT");
  // The feature refers to its lookup by position, so the index is taken just before the push. The
  // feature's own index is recorded in the language the same way, ahead of its push.
  feature->lookups.push_back(int32(self->lookups.size()));
  self->lookups.push_back(std::move(lookup));

  int32 s = -1;
  for (size_t i = 0; i < self->scripts.size() && s < 0; ++i)
    if (self->scripts[i]->TagEquals("latn")) s = int32(i);
  if (s < 0) {
    auto script = std::make_unique<OT_SCRIPT>();
    script->SetTag("latn");
    self->scripts.push_back(std::move(script));
    s = int32(self->scripts.size()) - 1;
  }
  OT_SCRIPT* script = self->scripts[size_t(s)].get();
  if (!script->defaultLanguage) {
    script->defaultLanguage = std::make_unique<OT_LANGUAGE>();
    script->defaultLanguage->SetTag("DFLT");
    script->defaultLanguage->script = s;
  }
  script->defaultLanguage->features.push_back(int32(self->features.size()));
  // The language belongs to the script through its own heap allocation, so this plain pointer
  // stays valid when the scripts vector grows.
  feature->languages.push_back(script->defaultLanguage.get());
  self->features.push_back(std::move(feature));
  return 0;
}

// Replaces both lists, then fills them from the table. A major version other than 1 returns 0 with
// the lists empty; a read that throws ends in the catch, which turns the exception into a return
// code.
int ReadGdefSets(OT_DATA* data, const uint8* bytes, uint32 length, FONT* font) {
  data->markAttachClasses.clear();
  data->markGlyphSets.clear();
  data->Attach(bytes, length);
  try {
    const uint16 major = data->ReadU16(0);
    const uint16 minor = data->ReadU16(2);
    if (major != 1) return 0;
    if (const uint16 at = data->ReadU16(10)) {
      OT_CLASSDEFINITION classes;
      classes.Read(*data, at, font);
      for (size_t k = 0; k < classes.glyphs.size(); ++k) {
        const uint16 value = classes.classes[k];
        if (value == 0) continue;
        // The outer vector is indexed by class value. A table that uses only class 3 gives four
        // lists, the first three empty.
        if (data->markAttachClasses.size() <= value)
          data->markAttachClasses.resize(size_t(value) + 1);
        data->markAttachClasses[value].emplace_back(classes.glyphs[k].name);
      }
    }
    // The header field at 12 exists from version 1.2 on; in an older table those bytes already
    // belong to the body.
    if (minor >= 2) {
      if (const uint16 at = data->ReadU16(12); at && data->ReadU16(at) == 1) {
        const uint16 count = data->ReadU16(at + 2);
        data->CheckCount(at + 4, count, 4);
        for (uint32 k = 0; k < count; ++k) {
          OT_COVERAGE set;
          // The offset has 32 bits and counts from the start of the sets table. The sum is made in
          // 64 bits so it cannot wrap, and is narrowed only after the range check.
          const uint64 where = uint64(at) + data->ReadU32(at + 4 + 4 * k);
          if (where >= data->size) throw OT_EXCEPTION(kOTReadPastEnd);
          set.Read(*data, uint32(where), font);
          // A list is added even for an empty coverage, because a set is known by its position.
          std::vector<std::string>& names = data->markGlyphSets.emplace_back();
          for (const OT_GLYPH& g : set.glyphs) names.emplace_back(g.name);
        }
      }
    }
  } catch (const OT_EXCEPTION& e) {
    return data->OnReadError(&e.code);
  }
  return 0;
}

namespace {

// The length of the ClassDef or Coverage table at `at`, 0 when it is not
// whole inside the bytes.
uint32 ListTableLength(const std::vector<uint8>& t, uint32 at) {
  if (uint64(at) + 4 > t.size()) return 0;
  const uint16 format = GetU16BE(&t[at]);
  uint64 n = 0;
  if (format == 1) n = 4 + 2 * uint64(GetU16BE(&t[at + 2]));
  else if (format == 2) n = 4 + 6 * uint64(GetU16BE(&t[at + 2]));
  return n && at + n <= t.size() ? uint32(n) : 0;
}

// Format 1 of a class definition holds a start glyph before its count, so its header is 6 bytes
// and needs its own bounds test; a coverage's is 4. An unknown format or a cut table gives 0.
uint32 ClassDefLength(const std::vector<uint8>& t, uint32 at) {
  if (uint64(at) + 4 > t.size()) return 0;
  const uint16 format = GetU16BE(&t[at]);
  uint64 n = 0;
  if (format == 1 && uint64(at) + 6 <= t.size()) n = 6 + 2 * uint64(GetU16BE(&t[at + 4]));
  else if (format == 2) n = 4 + 6 * uint64(GetU16BE(&t[at + 2]));
  return n && at + n <= t.size() ? uint32(n) : 0;
}

// The MarkGlyphSetsDef at `at` with its coverages: they follow it inside
// the table, so the block reaches to the end of the last.
uint32 MarkSetsLength(const std::vector<uint8>& t, uint32 at) {
  if (uint64(at) + 4 > t.size() || GetU16BE(&t[at]) != 1) return 0;
  const uint32 count = GetU16BE(&t[at + 2]);
  uint64 end = uint64(at) + 4 + 4 * uint64(count);
  if (end > t.size()) return 0;
  for (uint32 k = 0; k < count; ++k) {
    const uint64 c = uint64(at) + GetU32BE(&t[at + 4 + 4 * k]);
    if (c > 0xFFFFFFFFu) return 0;
    const uint32 n = ListTableLength(t, uint32(c));
    if (!n) return 0;
    // Coverages may be stored in any order or shared, so the furthest end counts, not the last one
    // visited. One broken coverage makes the whole block count as absent.
    end = std::max(end, c + n);
  }
  return uint32(end - at);
}

}  // namespace

// Takes glyph classes, attachment points and carets from the built table, and mark attachment
// classes, mark glyph sets and the variation store from the compiled one. If one side is missing
// or has nothing to give, the other is returned unchanged.
std::vector<uint8> MergeGdefTables(const std::vector<uint8>& built,
                                   const std::vector<uint8>& compiled) {
  if (built.empty()) return compiled;
  if (compiled.size() < 12 || GetU16BE(&compiled[0]) != 1 || built.size() < 12) return built;
  const uint16 attachAt = GetU16BE(&compiled[10]);
  const uint16 setsAt =
      GetU16BE(&compiled[2]) >= 2 && compiled.size() >= 14 ? GetU16BE(&compiled[12]) : 0;
  const uint32 attachLength = attachAt ? ClassDefLength(compiled, attachAt) : 0;
  const uint32 setsLength = setsAt ? MarkSetsLength(compiled, setsAt) : 0;
  // The variation store of version 1.3, which device tables of GPOS name.
  const uint32 storeAt =
      GetU16BE(&compiled[2]) >= 3 && compiled.size() >= 18 ? GetU32BE(&compiled[14]) : 0;
  const uint64 storeLength =
      storeAt ? KeptGdefVariationStoreLength(compiled.data(), compiled.size(), storeAt) : 0;
  if (!attachLength && !setsLength && !storeLength) return built;
  // The built table's header is version 1.0 (12 bytes); the merged one
  // grows to 1.2 when it carries mark glyph sets, 1.3 with a store.
  const uint32 header = storeLength ? 18 : setsLength ? 14 : 12;
  // Built offsets count from the table's start, so a longer header moves them all. With a store, a
  // class definition at 12 lands at 18; an offset of 0 must stay 0.
  const uint32 shift = header - 12;
  std::vector<uint8> out(header);
  out.insert(out.end(), built.begin() + 12, built.end());
  Put16(out.data(), 0, 1);
  Put16(out.data(), 2, storeLength ? 3 : setsLength ? 2 : 0);
  for (uint32 field = 4; field <= 8; field += 2) {
    const uint32 o = GetU16BE(&built[field]);
    Put16(out.data(), field, o ? o + shift : 0);
  }
  Put16(out.data(), 10, 0);
  // Copies one block to the end and records its start. The block needs no change, as its inner
  // offsets count from itself. A start beyond 16 bits returns false, and the caller then gives up
  // the merge and returns the built table.
  auto append = [&](uint16 from, uint32 length, uint32 field) {
    if (!length) return true;
    if (out.size() > 0xFFFF) return false;
    Put16(out.data(), field, uint32(out.size()));
    out.insert(out.end(), compiled.begin() + from, compiled.begin() + from + length);
    return true;
  };
  if (!append(attachAt, attachLength, 10) || !append(setsAt, setsLength, 12)) return built;
  if (storeLength) {
    // Its offset has 32 bits: it goes last.
    const uint32 at = uint32(out.size());
    out[14] = uint8(at >> 24);
    out[15] = uint8(at >> 16);
    out[16] = uint8(at >> 8);
    out[17] = uint8(at);
    out.insert(out.end(), compiled.begin() + storeAt, compiled.begin() + storeAt + storeLength);
  }
  return out;
}
