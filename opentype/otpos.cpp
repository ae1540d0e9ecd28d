// The GPOS subtables: single and pair adjustment, cursive and mark-to-base
// attachment.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "model/font.h"
#include "model/glyph.h"
#include "opentype/otlayout.h"
#include "opentype/otread.h"

namespace {

// Adds a named anchor to glyph `index` of the font, creating its anchor
// data when it has none.
void AddGlyphAnchor(FONT* font, int32 index, const char* name, const OT_ANCHOR& at) {
  if (!font || index < 0 || index >= font->GlyphCount()) return;
  GLYPH* g = font->GetGlyph(index);
  if (!g) return;
  if (!g->anchors) g->anchors = std::make_unique<ANCHORDATA>();
  OTANCHOR a;
  ANCHORDATA::InitAnchor(&a);
  a.x.value = at.x;
  a.y.value = at.y;
  // Cut to the field as a formatted copy would cut it.
  const size_t n = std::min(std::strlen(name), sizeof a.name - 1);
  std::memcpy(a.name, name, n);
  a.name[n] = '\0';
  g->anchors->anchors.push_back(a);
}

// An anchor's name, the prefix and the number after it: a font's marks
// make thousands of them as it opens.
void AnchorName(char (&out)[32], const char* prefix, unsigned number) {
  const size_t n = std::strlen(prefix);
  std::memcpy(out, prefix, n);
  char* const end = std::to_chars(out + n, out + sizeof out - 1, number).ptr;
  *end = '\0';
}

void AddValues(OT_POSITION* slot, const OT_VALUE& v) {
  slot->xPlacement += v.XPlacement();
  slot->yPlacement += v.YPlacement();
  slot->xAdvance += v.XAdvance();
  slot->yAdvance += v.YAdvance();
}

// Bytes of a value record of the format.
uint32 ValueSize(uint16 format) {
  uint32 n = 0;
  for (int bit = 0; bit < 12; ++bit) n += (format >> bit) & 1u;
  return 2 * n;
}

}  // namespace

void ClearAnchor(OT_ANCHOR* anchor) { *anchor = OT_ANCHOR(); }

void ReadAnchor(OT_BUFFER& buffer, uint32 position, OT_ANCHOR* anchor) {
  // Records that share one anchor table read it again each: each anchor
  // made spends the budget as a glyph record does.
  buffer.Spend(1);
  const uint16 format = buffer.ReadU16(position);
  ClearAnchor(anchor);
  if (format < 1 || format > 3) return;
  anchor->x = buffer.ReadI16();
  anchor->y = buffer.ReadI16();
  // Format 3 holds device table offsets there, which are not followed.
  if (format == 2) anchor->point = buffer.ReadI16();
}

namespace {

void AbsentAnchor(OT_ANCHOR* anchor) {
  ClearAnchor(anchor);
  anchor->point = OT_ANCHOR::kAbsent;
}

}  // namespace

void WriteAnchorText(const OT_ANCHOR& anchor, std::ostream& out) {
  if (anchor.Absent()) {
    out << "0";
    return;
  }
  out << anchor.x << " " << anchor.y;
  if (anchor.point >= 0) out << " " << anchor.point;
}

// ---- Single adjustment ----

int OT_LSP_SINGLE::Read(OT_BUFFER& buffer, uint32 s, FONT* font) {
  const uint16 format = buffer.ReadU16(s);
  coverage.Read(buffer, s + buffer.ReadU16(s + 2), font);
  valueFormat = buffer.ReadU16(s + 4);
  OT_VALUE v;
  if (format == 1) {
    v.Read(buffer, s + 6, valueFormat);
    values.push_back(v);
  } else if (format == 2) {
    const uint16 count = buffer.ReadU16(s + 6);
    const uint32 n = std::min<uint32>(count, uint32(coverage.Count()));
    const uint32 size = ValueSize(valueFormat);
    buffer.CheckCount(s + 8, n, size);
    values.reserve(values.size() + n);
    for (uint32 i = 0; i < n; ++i) {
      if (size) v.Read(buffer, s + 8 + i * size, valueFormat); else v.Clear();
      values.push_back(v);
    }
  }
  return 0;
}

void OT_LSP_SINGLE::WriteFeatureText(std::ostream& out, OT_DATA* data) {
  if (values.size() == 1) {
    if (coverage.classIndex >= 0) {
      out << "    pos @" << data->ClassName(coverage.classIndex) << " ";
      values[0].Write(out);
      out << ";\n";
    } else {
      for (int32 a = 0; a < coverage.Count(); a += 4) {
        out << "    pos ";
        coverage.WriteText(out, data, a, 4, kOTBracketSeveral);
        out << " ";
        values[0].Write(out);
        out << ";\n";
      }
    }
  } else {
    for (int32 i = 0; i < coverage.Count() && size_t(i) < values.size(); ++i) {
      out << "    pos " << coverage.glyphs[size_t(i)].name << " ";
      values[size_t(i)].Write(out);
      out << ";\n";
    }
  }
  out << std::flush;
}

bool OT_LSP_SINGLE::ApplyAt(const OT_COVERAGE& run, OT_POSITION* slots, int32 count,
                            int32 i) const {
  if (i < 0 || i >= count || i >= run.Count()) return false;
  const int32 k = coverage.Find(run.glyphs[size_t(i)]);
  if (k < 0) return false;
  if (values.size() == 1)
    AddValues(&slots[i], values[0]);
  else if (size_t(k) < values.size())
    AddValues(&slots[i], values[size_t(k)]);
  else
    return false;
  return true;
}

void OT_LSP_SINGLE::ApplyPositioning(const OT_COVERAGE& run, OT_POSITION* slots, int32 count,
                                     OT_DATA*, int32*) {
  for (int32 i = 0; i < count && i < run.Count(); ++i) ApplyAt(run, slots, count, i);
}

void OT_LSP_SINGLE::RegisterClasses(OT_DATA* data) { RegisterClass(data, &coverage, 0); }

// ---- Pair adjustment ----

int OT_LSP_PAIR::Read(OT_BUFFER& buffer, uint32 s, FONT* font) {
  const uint16 format = buffer.ReadU16(s);
  OT_COVERAGE covered;
  covered.Read(buffer, s + buffer.ReadU16(s + 2), font);
  valueFormat1 = buffer.ReadU16(s + 4);
  valueFormat2 = buffer.ReadU16(s + 6);
  const uint32 size1 = ValueSize(valueFormat1), size2 = ValueSize(valueFormat2);
  indexed = false;
  OT_VALUE v1, v2;
  if (format == 1) {
    const uint16 sets = buffer.ReadU16(s + 8);
    const uint32 n = std::min<uint32>(sets, uint32(covered.Count()));
    buffer.CheckCount(s + 10, n, 2);
    for (uint32 i = 0; i < n; ++i) {
      const uint32 set = s + buffer.ReadU16(s + 10 + 2 * i);
      const uint16 count = buffer.ReadU16(set);
      buffer.CheckCount(set + 2, count, 2 + size1 + size2);
      uint32 at = set + 2;
      for (uint32 r = 0; r < count; ++r) {
        const uint16 second = buffer.ReadU16(at);
        at += 2;
        if (size1) v1.Read(buffer, at, valueFormat1); else v1.Clear();
        at += size1;
        if (size2) v2.Read(buffer, at, valueFormat2); else v2.Clear();
        at += size2;
        // A record of zeros is kept for now: it ends the lookup's search
        // for its pair, so a class pair of a later subtable does not apply
        // to it (a compiler writes a pair taken out of a class pair so);
        // the lookup drops it where no later subtable holds the pair
        // (DropIdleZeroPairs).
        if (size1 + size2 == 0) continue;
        auto p = std::make_unique<OT_PAIR>();
        p->Append(covered.glyphs[i]);
        p->second->Append(OT_GLYPH::OfTable(font, second, buffer));
        p->value1 = v1;
        p->value2 = v2;
        pairs.push_back(std::move(p));
      }
    }
  } else if (format == 2) {
    OT_CLASSDEFINITION first, second;
    first.Read(buffer, s + buffer.ReadU16(s + 8), font);
    second.Read(buffer, s + buffer.ReadU16(s + 10), font);
    uint16 count1 = buffer.ReadU16(s + 12);
    const uint16 count2 = buffer.ReadU16(s + 14);
    buffer.CheckCount(s + 16, uint32(count1) * count2, size1 + size2);
    // Records without values hold no adjustment: nothing to walk.
    if (size1 + size2 == 0) count1 = 0;
    // Class 0 of the first classes: the covered glyphs that no other class
    // holds.
    OT_COVERAGE unclassed;
    std::vector<bool> classed(65536, false);
    for (size_t k = 0; k < first.glyphs.size(); ++k)
      if (first.classes[k] != 0) classed[uint16(first.glyphs[k].glyphIndex)] = true;
    for (const OT_GLYPH& g : covered.glyphs)
      if (!classed[uint16(g.glyphIndex)]) unclassed.Append(g);
    uint32 at = s + 16;
    for (uint32 c1 = 0; c1 < count1; ++c1) {
      for (uint32 c2 = 0; c2 < count2; ++c2) {
        if (size1) v1.Read(buffer, at, valueFormat1); else v1.Clear();
        at += size1;
        if (size2) v2.Read(buffer, at, valueFormat2); else v2.Clear();
        at += size2;
        if (c2 == 0 || (v1.IsZero() && v2.IsZero())) continue;
        auto p = std::make_unique<OT_PAIR>();
        if (c1 == 0)
          p->glyphs = unclassed.glyphs;
        else
          first.GlyphsOfClass(p.get(), uint16(c1));
        second.GlyphsOfClass(p->second.get(), uint16(c2));
        buffer.Spend(uint64(p->Count()) + uint64(p->second->Count()) + 1);
        if (p->Count() == 0 || p->second->Count() == 0) continue;
        p->value1 = v1;
        p->value2 = v2;
        pairs.push_back(std::move(p));
      }
    }
  }
  // Glyph pairs first, by first then second glyph index; then class pairs
  // by the first entries of their lists.
  // A table of glyph pairs alone is in that order already (its coverage
  // and pair sets are sorted): the check costs less than the sort.
  auto isGlyphPair = [](const OT_PAIR* p) { return p->Count() == 1 && p->second->Count() == 1; };
  auto before = [&](const std::unique_ptr<OT_PAIR>& a, const std::unique_ptr<OT_PAIR>& b) {
    const bool ga = isGlyphPair(a.get()), gb = isGlyphPair(b.get());
    if (ga != gb) return ga;
    const uint16 fa = uint16(a->glyphs[0].glyphIndex), fb = uint16(b->glyphs[0].glyphIndex);
    if (fa != fb) return fa < fb;
    return uint16(a->second->glyphs[0].glyphIndex) < uint16(b->second->glyphs[0].glyphIndex);
  };
  if (!std::is_sorted(pairs.begin(), pairs.end(), before))
    std::stable_sort(pairs.begin(), pairs.end(), before);
  return 0;
}

void OT_LSP_PAIR::WriteFeatureText(std::ostream& out, OT_DATA* data) {
  int32 lines = 0;
  bool breakDue = false;
  const OT_PAIR* previous = nullptr;
  // The rules made as one text and written at once, as the mark rules are.
  std::string text;
  for (const std::unique_ptr<OT_PAIR>& owned : pairs) {
    const OT_PAIR* p = owned.get();
    // Between class pairs of one first class a break would hide the later
    // pairs (a shaper stops at the first subtable covering the first
    // glyph): the break waits for the next first class.
    if (breakDue && !(previous && previous->Count() > 1 && p->Count() > 1 && p->Equals(*previous))) {
      text += "subtable;\n";
      breakDue = false;
    }
    previous = p;
    const int mode = p->Count() > 1 || p->second->Count() > 1 ? kOTBracketAlways : kOTBracketNever;
    text += "    pos ";
    p->AppendText(&text, data, 0, -1, mode);
    if (valueFormat2 != 0) {
      // The second glyph's value stands after that glyph: "pos A <v1> V <v2>;".
      text += ' ';
      p->value1.Append(&text);
      text += ' ';
      p->second->AppendText(&text, data, 0, -1, mode);
      text += ' ';
      p->value2.Append(&text);
    } else {
      text += ' ';
      p->second->AppendText(&text, data, 0, -1, mode);
      if (valueFormat1 != 0) {
        text += ' ';
        p->value1.AppendCompact(&text);
      }
    }
    text += ";\n";
    if (lines++ == 100) {
      breakDue = true;
      lines = 0;
    }
  }
  if (breakDue) text += "subtable;\n";
  out << text << std::flush;
}

void OT_LSP_PAIR::BuildIndex() const {
  index.clear();
  classPairsOf.clear();
  seconds.assign(pairs.size(), {});
  for (size_t i = 0; i < pairs.size(); ++i) {
    const OT_PAIR* p = pairs[i].get();
    if (p->Count() == 1 && p->second->Count() == 1) {
      index.emplace_back((uint32(uint16(p->glyphs[0].glyphIndex)) << 16) |
                             uint16(p->second->glyphs[0].glyphIndex),
                         int32(i));
      continue;
    }
    for (const OT_GLYPH& a : p->glyphs) {
      std::vector<int32>& records = classPairsOf[uint16(a.glyphIndex)];
      if (records.empty() || records.back() != int32(i)) records.push_back(int32(i));
    }
    std::vector<uint16>& s = seconds[i];
    for (const OT_GLYPH& b : p->second->glyphs) s.push_back(uint16(b.glyphIndex));
    if (!std::is_sorted(s.begin(), s.end())) std::sort(s.begin(), s.end());
  }
  // Glyph pairs are read in key order: most indexes need no sort.
  auto before = [](const auto& x, const auto& y) { return x.first < y.first; };
  if (!std::is_sorted(index.begin(), index.end(), before))
    std::stable_sort(index.begin(), index.end(), before);
  indexed = true;
}

int32 OT_LSP_PAIR::FindPair(int32 first, int32 second) const {
  if (!indexed) BuildIndex();
  const uint32 key = (uint32(uint16(first)) << 16) | uint16(second);
  auto it = std::lower_bound(index.begin(), index.end(), key,
                             [](const auto& e, uint32 k) { return e.first < k; });
  // Glyph pairs stand before every class pair, and equal keys keep record
  // order: a glyph pair found is the first record that holds the pair.
  if (it != index.end() && it->first == key) return it->second;
  auto c = classPairsOf.find(uint16(first));
  if (c == classPairsOf.end()) return -1;
  for (int32 r : c->second)
    if (std::binary_search(seconds[size_t(r)].begin(), seconds[size_t(r)].end(), uint16(second)))
      return r;
  return -1;
}

void OT_LSP_PAIR::DropIdleZeroPairs(const OT_LSP_PAIR* const* later, size_t count) {
  const size_t before = pairs.size();
  std::erase_if(pairs, [&](const std::unique_ptr<OT_PAIR>& p) {
    if (!p->value1.IsZero() || !p->value2.IsZero() || p->Count() != 1 || p->second->Count() != 1)
      return false;
    for (size_t k = 0; k < count; ++k)
      if (later[k] && later[k]->FindPair(p->glyphs[0].glyphIndex,
                                         p->second->glyphs[0].glyphIndex) >= 0)
        return false;
    return true;
  });
  if (pairs.size() != before) indexed = false;
}

bool OT_LSP_PAIR::ApplyAt(OT_POSITION* slots, int32 count, int32 i) const {
  if (i < 0 || i + 1 >= count) return false;
  const int32 k = FindPair(slots[i].glyph, slots[i + 1].glyph);
  if (k < 0) return false;
  if (valueFormat1) AddValues(&slots[i], pairs[size_t(k)]->value1);
  if (valueFormat2) AddValues(&slots[i + 1], pairs[size_t(k)]->value2);
  return true;
}

void OT_LSP_PAIR::ApplyPositioning(const OT_COVERAGE&, OT_POSITION* slots, int32 count, OT_DATA*,
                                   int32*) {
  // Every adjacent pair of slots is tried, also after a pair matched.
  for (int32 i = 0; i + 1 < count; ++i) ApplyAt(slots, count, i);
}

void OT_LSP_PAIR::RegisterClasses(OT_DATA* data) {
  for (const std::unique_ptr<OT_PAIR>& p : pairs) {
    RegisterClass(data, p.get(), 1);
    RegisterClass(data, p->second.get(), 1);
  }
}

// ---- Cursive attachment ----

int OT_LSP_CURSIVE::Read(OT_BUFFER& buffer, uint32 s, FONT* font) {
  coverage.Read(buffer, s + buffer.ReadU16(s + 2), font);
  const uint16 count = buffer.ReadU16(s + 4);
  if (count == 0) return 0;
  buffer.CheckCount(s + 6, count, 4);
  records.reserve(count);
  for (uint32 i = 0; i < count; ++i) {
    OT_CURSIVE_RECORD r;
    const uint16 entry = buffer.ReadU16(s + 6 + 4 * i);
    const uint16 exit = buffer.ReadU16(s + 8 + 4 * i);
    if (entry) ReadAnchor(buffer, s + entry, &r.entry); else AbsentAnchor(&r.entry);
    if (exit) ReadAnchor(buffer, s + exit, &r.exit); else AbsentAnchor(&r.exit);
    records.push_back(r);
    if (buffer.glyphAnchors && i < uint32(coverage.Count())) {
      char name[32];
      const int32 glyph = coverage.glyphs[i].glyphIndex;
      AnchorName(name, "cursive", unsigned(i));
      if (entry) AddGlyphAnchor(font, glyph, name, r.entry);
      AnchorName(name, "_cursive", unsigned(i));
      if (exit) AddGlyphAnchor(font, glyph, name, r.exit);
    }
  }
  return 0;
}

namespace {

// WriteAnchorFeatureText into a text being made.
void AppendAnchorFeatureText(const OT_ANCHOR& anchor, std::string* out) {
  if (anchor.Absent()) {
    *out += "<anchor NULL>";
    return;
  }
  char number[8];
  auto put = [&](int16 v) {
    const std::to_chars_result r = std::to_chars(number, number + sizeof number, v);
    out->append(number, r.ptr);
  };
  *out += "<anchor ";
  put(anchor.x);
  *out += ' ';
  put(anchor.y);
  if (anchor.point >= 0) {
    *out += " contourpoint ";
    put(anchor.point);
  }
  *out += '>';
}

}  // namespace

void WriteAnchorFeatureText(const OT_ANCHOR& anchor, std::ostream& out) {
  std::string text;
  AppendAnchorFeatureText(anchor, &text);
  out << text;
}

void OT_LSP_CURSIVE::WriteFeatureText(std::ostream& out, OT_DATA*) {
  for (int32 i = 0; i < coverage.Count() && size_t(i) < records.size(); ++i) {
    const OT_CURSIVE_RECORD& r = records[size_t(i)];
    // A glyph with neither anchor attaches nothing, and the compiler takes
    // no rule without one.
    if (r.entry.Absent() && r.exit.Absent()) continue;
    out << "    pos cursive " << coverage.glyphs[size_t(i)].name << " ";
    WriteAnchorFeatureText(r.entry, out);
    out << " ";
    WriteAnchorFeatureText(r.exit, out);
    out << ";\n";
  }
  out << std::flush;
}

void OT_LSP_CURSIVE::RegisterClasses(OT_DATA* data) { RegisterClass(data, &coverage, 0); }

// ---- Mark-to-base attachment ----

void OT_LSP_MARKTOBASE::ReadMarks(OT_BUFFER& buffer, uint32 s, FONT* font, bool glyphAnchors) {
  marks.Read(buffer, s + buffer.ReadU16(s + 2), font);
  const uint32 m = s + buffer.ReadU16(s + 8);
  const uint16 markCount = buffer.ReadU16(m);
  buffer.CheckCount(m + 2, markCount, 4);
  char name[32];
  for (uint32 i = 0; i < markCount; ++i) {
    OT_MARK_RECORD r;
    r.markClass = buffer.ReadU16(m + 2 + 4 * i);
    ReadAnchor(buffer, m + buffer.ReadU16(m + 4 + 4 * i), &r.anchor);
    markRecords.push_back(r);
    if (glyphAnchors && buffer.glyphAnchors && i < uint32(marks.Count())) {
      AnchorName(name, "_mark", unsigned(r.markClass));
      AddGlyphAnchor(font, marks.glyphs[i].glyphIndex, name, r.anchor);
    }
  }
}

namespace {

// The anchors of a base or mark array: `count` records of `classes`
// anchor offsets from `at`, absent where the offset is 0.
void ReadAnchorArray(OT_BUFFER& buffer, uint32 array, uint32 at, uint32 count, uint32 classes,
                     std::vector<OT_ANCHOR>* into) {
  buffer.CheckCount(at, count * classes, 2);
  for (uint32 k = 0; k < count * classes; ++k) {
    OT_ANCHOR a;
    const uint16 o = buffer.ReadU16(at + 2 * k);
    if (o) ReadAnchor(buffer, array + o, &a); else AbsentAnchor(&a);
    into->push_back(a);
  }
}

}  // namespace

void OT_LSP_MARKTOBASE::ReadBases(OT_BUFFER& buffer, uint32 s, FONT* font) {
  bases.Read(buffer, s + buffer.ReadU16(s + 4), font);
  classCount = buffer.ReadU16(s + 6);
  const uint32 b = s + buffer.ReadU16(s + 10);
  const uint16 baseCount = buffer.ReadU16(b);
  ReadAnchorArray(buffer, b, b + 2, baseCount, classCount, &baseAnchors);
}

int OT_LSP_MARKTOBASE::Read(OT_BUFFER& buffer, uint32 s, FONT* font) {
  ReadMarks(buffer, s, font, true);
  ReadBases(buffer, s, font);
  const size_t baseCount = classCount ? baseAnchors.size() / classCount : 0;
  char name[32];
  for (uint32 j = 0; buffer.glyphAnchors && j < baseCount && j < uint32(bases.Count()); ++j)
    for (uint32 c = 0; c < classCount; ++c) {
      const OT_ANCHOR& a = baseAnchors[c + size_t(j) * classCount];
      if (a.Absent()) continue;
      AnchorName(name, "mark", unsigned(c));
      AddGlyphAnchor(font, bases.glyphs[j].glyphIndex, name, a);
    }
  return 0;
}

int OT_LSP_MARKTOMARK::Read(OT_BUFFER& buffer, uint32 s, FONT* font) {
  // The layout of mark-to-base; the attaching marks get no glyph anchors,
  // which stand for attachment to bases.
  ReadMarks(buffer, s, font, false);
  ReadBases(buffer, s, font);
  return 0;
}

int OT_LSP_MARKTOLIGATURE::Read(OT_BUFFER& buffer, uint32 s, FONT* font) {
  ReadMarks(buffer, s, font, false);
  bases.Read(buffer, s + buffer.ReadU16(s + 4), font);
  classCount = buffer.ReadU16(s + 6);
  const uint32 array = s + buffer.ReadU16(s + 10);
  const uint16 count = buffer.ReadU16(array);
  buffer.CheckCount(array + 2, count, 2);
  for (uint32 j = 0; j < count; ++j) {
    const uint32 attach = array + buffer.ReadU16(array + 2 + 2 * j);
    const uint16 n = buffer.ReadU16(attach);
    components.emplace_back(n, uint32(baseAnchors.size()));
    ReadAnchorArray(buffer, attach, attach + 2, n, classCount, &baseAnchors);
  }
  return 0;
}

std::vector<std::string> OT_LSP_MARKTOBASE::WriteMarkClasses(std::ostream& out, OT_DATA* data) {
  // Fresh names each time the subtable is written: a lookup written in two
  // places must not define one class twice.
  const int32 id = data->markClassCount++;
  // A subtable written alone shares its marks with no other.
  if (!data->marksShared) data->marksOfLookup.clear();
  // In a part of a split lookup, the marks of a class whose pairs an
  // earlier part handles stand in groups of their own (1 on), named apart.
  const OT_MARK_SPLIT* split = data->markSplit;
  const size_t subtable = data->markSubtable;
  const uint32 groupCount = split ? split->Groups(subtable) : 1;
  const std::vector<uint32>* groupOf =
      split && subtable < split->groupOfRecord.size() ? &split->groupOfRecord[subtable] : nullptr;
  std::vector<std::string> names(size_t(classCount) * groupCount);
  for (uint32 c = 0; c < classCount; ++c) {
    for (uint32 r = 0; r < groupCount; ++r) {
      // Marks of one anchor share a statement. A mark an earlier subtable
      // of the lookup gave a class keeps that one: the compiler merges the
      // subtables, and a shaper takes the first that covers the mark.
      std::vector<std::pair<const OT_ANCHOR*, std::vector<const OT_GLYPH*>>> groups;
      for (size_t j = 0; j < markRecords.size() && j < size_t(marks.Count()); ++j) {
        if (markRecords[j].markClass != c) continue;
        if (groupCount > 1 && (groupOf && j < groupOf->size() ? (*groupOf)[j] : 0) != r) continue;
        const OT_GLYPH* g = &marks.glyphs[j];
        if (!data->marksOfLookup.insert(g->name.c_str()).second) continue;
        const OT_ANCHOR* a = &markRecords[j].anchor;
        auto same = [a](const auto& e) {
          return e.first->x == a->x && e.first->y == a->y && e.first->point == a->point;
        };
        auto it = std::find_if(groups.begin(), groups.end(), same);
        if (it == groups.end()) groups.push_back({a, {g}});
        else it->second.push_back(g);
      }
      if (groups.empty()) continue;
      std::string& name = names[size_t(c) * groupCount + r];
      name = "@MC" + std::to_string(id) + "_" + std::to_string(c);
      if (r > 0) name += "_" + std::to_string(r);
      for (const auto& [anchor, glyphs] : groups) {
        out << "    markClass ";
        if (glyphs.size() > 1) out << "[";
        for (size_t k = 0; k < glyphs.size(); ++k) out << (k ? " " : "") << glyphs[k]->name;
        if (glyphs.size() > 1) out << "]";
        out << " ";
        WriteAnchorFeatureText(*anchor, out);
        out << " " << name << ";\n";
      }
    }
  }
  return names;
}

bool OT_LSP_MARKTOBASE::WriteAttachments(std::string* out, const std::vector<std::string>& names,
                                         const OT_ANCHOR* anchors, uint64 unit,
                                         const OT_DATA* data) const {
  bool any = false;
  const size_t groupCount = classCount ? names.size() / classCount : 1;
  for (uint32 c = 0; c < classCount; ++c) {
    for (size_t r = 0; r < groupCount; ++r) {
      const std::string& name = names[size_t(c) * groupCount + r];
      if (name.empty() || anchors[c].Absent()) continue;
      if (r > 0 && data->markSplit &&
          data->markSplit->Removed(data->markSubtable, uint32(r), unit))
        continue;
      *out += ' ';
      AppendAnchorFeatureText(anchors[c], out);
      *out += " mark ";
      *out += name;
      any = true;
    }
  }
  return any;
}

namespace {

// What a base, mark or ligature component record attaches (OT_MARK_SPLIT).
uint64 AttachUnit(const OT_GLYPH& g, uint32 component) {
  return uint64(uint32(g.glyphIndex)) << 16 | (component & 0xFFFF);
}

// One "pos base" or "pos mark" rule per attaching glyph that has an anchor.
void WriteBaseRules(std::ostream& out, const char* keyword, const OT_COVERAGE& bases,
                    const std::vector<OT_ANCHOR>& anchors, uint16 classCount,
                    const std::function<bool(std::string*, const OT_ANCHOR*, uint64)>& attachments) {
  // The rules made as one text and written at once: a stream insertion
  // for each word of thousands of rules costs more than the words.
  std::string text, rule;
  for (int32 j = 0; j < bases.Count(); ++j) {
    const size_t at = size_t(j) * classCount;
    if (classCount == 0 || at + classCount > anchors.size()) break;
    rule.assign("    pos ");
    rule += keyword;
    rule += ' ';
    rule += bases.glyphs[size_t(j)].name.view();
    if (attachments(&rule, &anchors[at], AttachUnit(bases.glyphs[size_t(j)], 0))) {
      text += rule;
      text += ";\n";
    }
  }
  out << text;
}

}  // namespace

void OT_LSP_MARKTOBASE::WriteFeatureText(std::ostream& out, OT_DATA* data) {
  const std::vector<std::string> names = WriteMarkClasses(out, data);
  WriteBaseRules(out, "base", bases, baseAnchors, classCount,
                 [&](std::string* o, const OT_ANCHOR* a, uint64 unit) {
                   return WriteAttachments(o, names, a, unit, data);
                 });
  out << std::flush;
}

void OT_LSP_MARKTOMARK::WriteFeatureText(std::ostream& out, OT_DATA* data) {
  const std::vector<std::string> names = WriteMarkClasses(out, data);
  WriteBaseRules(out, "mark", bases, baseAnchors, classCount,
                 [&](std::string* o, const OT_ANCHOR* a, uint64 unit) {
                   return WriteAttachments(o, names, a, unit, data);
                 });
  out << std::flush;
}

void OT_LSP_MARKTOLIGATURE::WriteFeatureText(std::ostream& out, OT_DATA* data) {
  const std::vector<std::string> names = WriteMarkClasses(out, data);
  // Made as one text, as for the bases.
  std::string text, rule, component;
  for (int32 j = 0; j < bases.Count() && size_t(j) < components.size(); ++j) {
    const auto [n, first] = components[size_t(j)];
    if (n == 0 || first + uint64(n) * classCount > baseAnchors.size()) continue;
    rule.assign("    pos ligature ");
    rule += bases.glyphs[size_t(j)].name.view();
    bool any = false;
    for (uint32 k = 0; k < n; ++k) {
      if (k) rule += "\n        ligComponent";
      component.clear();
      if (WriteAttachments(&component, names, &baseAnchors[first + k * size_t(classCount)],
                           AttachUnit(bases.glyphs[size_t(j)], k + 1), data)) {
        rule += component;
        any = true;
      } else {
        rule += " <anchor NULL>";
      }
    }
    if (any) {
      text += rule;
      text += ";\n";
    }
  }
  out << text << std::flush;
}

void OT_LSP_MARKTOBASE::RegisterClasses(OT_DATA* data) {
  RegisterClass(data, &marks, 0);
  RegisterClass(data, &bases, 0);
}

// ---- Mark attachment lookups written in parts ----

bool OT_MARK_SPLIT::Removed(size_t subtable, uint32 group, uint64 unit) const {
  if (subtable >= removed.size() || group == 0 || group > removed[subtable].size()) return false;
  const std::vector<uint64>& units = removed[subtable][group - 1];
  return std::binary_search(units.begin(), units.end(), unit);
}

namespace {

// Comparing the pairs of a lookup is bounded by its records (marks, bases
// and anchors), with a floor: past that the lookup is written whole, as it
// always was.
constexpr uint64 kSplitWorkPerRecord = 64;
constexpr uint64 kSplitWorkAtLeast = uint64(1) << 20;

bool SortedHas(const std::vector<uint64>& units, uint64 unit) {
  return std::binary_search(units.begin(), units.end(), unit);
}

std::shared_ptr<const OT_MARK_SPLIT> PlanMarkSplit(const OT_LOOKUP& l) {
  if (l.tableKind != kOTTableGPOS) return nullptr;
  const bool ligatures = l.lookupType == kOTGposMarkToLigature;
  if (l.lookupType != kOTGposMarkToBase && l.lookupType != kOTGposMarkToMark && !ligatures)
    return nullptr;
  const size_t n = l.subtables.size();
  if (n < 2) return nullptr;
  std::vector<const OT_LSP_MARKTOBASE*> subs(n);
  for (size_t k = 0; k < n; ++k) {
    subs[k] = ligatures ? dynamic_cast<const OT_LSP_MARKTOLIGATURE*>(l.subtables[k].get())
                        : dynamic_cast<const OT_LSP_MARKTOBASE*>(l.subtables[k].get());
    if (!subs[k]) return nullptr;
  }
  uint64 records = 0;
  for (const OT_LSP_MARKTOBASE* s : subs)
    records += uint64(s->marks.Count()) + uint64(s->bases.Count()) + s->baseAnchors.size();
  const uint64 budget = records * kSplitWorkPerRecord + kSplitWorkAtLeast;
  uint64 work = 0;
  auto spend = [&work, budget](uint64 w) {
    work += w;
    return work <= budget;
  };
  // The rows the writer writes: a ligature's whole, a base's while the
  // array holds it.
  auto ligatureRow = [](const OT_LSP_MARKTOBASE* s, size_t j, uint32* count, uint32* first) {
    const auto* lig = static_cast<const OT_LSP_MARKTOLIGATURE*>(s);
    if (j >= lig->components.size()) return false;
    *count = lig->components[j].first;
    *first = lig->components[j].second;
    return *count != 0 && *first + uint64(*count) * s->classCount <= s->baseAnchors.size();
  };
  // The most components any subtable gives each ligature.
  std::unordered_map<uint32, uint32> most;
  if (ligatures)
    for (const OT_LSP_MARKTOBASE* s : subs)
      for (size_t j = 0; j < size_t(s->bases.Count()); ++j) {
        uint32 count = 0, first = 0;
        if (!ligatureRow(s, j, &count, &first)) continue;
        uint32& m = most[uint32(s->bases.glyphs[j].glyphIndex)];
        m = std::max(m, count);
      }
  // Where each subtable applies, per mark class: the units with an anchor.
  std::vector<std::vector<std::vector<uint64>>> applies(n);
  for (size_t k = 0; k < n; ++k) {
    const OT_LSP_MARKTOBASE* s = subs[k];
    const uint32 cc = s->classCount;
    applies[k].assign(cc, {});
    for (size_t j = 0; j < size_t(s->bases.Count()); ++j) {
      const OT_GLYPH& g = s->bases.glyphs[j];
      if (!ligatures) {
        const size_t at = j * cc;
        if (cc == 0 || at + cc > s->baseAnchors.size()) break;
        if (!spend(cc)) return nullptr;
        for (uint32 c = 0; c < cc; ++c)
          if (!s->baseAnchors[at + c].Absent()) applies[k][c].push_back(AttachUnit(g, 0));
        continue;
      }
      uint32 count = 0, first = 0;
      if (!ligatureRow(s, j, &count, &first)) continue;
      const uint32 top = most[uint32(g.glyphIndex)];
      if (top > 0xFFFF || !spend(uint64(top) * cc)) return nullptr;
      for (uint32 part = 1; part <= top; ++part) {
        const size_t at = first + size_t(std::min(count, part) - 1) * cc;
        for (uint32 c = 0; c < cc; ++c)
          if (!s->baseAnchors[at + c].Absent()) applies[k][c].push_back(AttachUnit(g, part));
      }
    }
    for (std::vector<uint64>& units : applies[k]) {
      if (!spend(units.size() * 2)) return nullptr;
      std::sort(units.begin(), units.end());
      units.erase(std::unique(units.begin(), units.end()), units.end());
    }
  }
  // Each mark's (subtable, class) entries in order, the record the writer
  // takes in each subtable (classes in order, then records), by name, as
  // the writer claims marks.
  struct Entry {
    uint32 subtable;
    uint16 markClass;
  };
  std::unordered_map<std::string, size_t> markOf;
  std::vector<std::vector<Entry>> entriesOf;
  std::vector<std::string> markNames;
  for (size_t k = 0; k < n; ++k) {
    const OT_LSP_MARKTOBASE* s = subs[k];
    const size_t records = std::min(s->markRecords.size(), size_t(s->marks.Count()));
    if (!spend(uint64(records) * (s->classCount + 1))) return nullptr;
    std::unordered_set<std::string> claimed;
    for (uint32 c = 0; c < s->classCount; ++c)
      for (size_t j = 0; j < records; ++j) {
        if (s->markRecords[j].markClass != c) continue;
        const std::string name = s->marks.glyphs[j].name.c_str();
        if (!claimed.insert(name).second) continue;
        auto [it, added] = markOf.emplace(name, entriesOf.size());
        if (added) {
          entriesOf.emplace_back();
          markNames.push_back(name);
        }
        entriesOf[it->second].push_back({uint32(k), uint16(c)});
      }
  }
  // Marks of the same entries fare alike: they are planned together.
  std::map<std::vector<uint64>, size_t> sigOf;
  struct Sig {
    std::vector<Entry> entries;
    std::vector<uint64> handled;  // units earlier parts attach it to
    int32 first = -1;             // its first entry in the part being grown
  };
  std::vector<Sig> sigs;
  std::vector<size_t> sigOfMark(entriesOf.size());
  for (size_t m = 0; m < entriesOf.size(); ++m) {
    std::vector<uint64> key;
    for (const Entry& e : entriesOf[m]) key.push_back(uint64(e.subtable) << 16 | e.markClass);
    auto [it, added] = sigOf.emplace(key, sigs.size());
    if (added) sigs.push_back({entriesOf[m], {}, -1});
    sigOfMark[m] = it->second;
  }
  std::vector<std::vector<std::pair<size_t, size_t>>> atSubtable(n);  // (sig, entry)
  for (size_t g = 0; g < sigs.size(); ++g)
    for (size_t e = 0; e < sigs[g].entries.size(); ++e)
      atSubtable[sigs[g].entries[e].subtable].emplace_back(g, e);

  auto plan = std::make_shared<OT_MARK_SPLIT>();
  plan->groupOfRecord.resize(n);
  plan->removed.resize(n);
  // The group of each signature at the subtable of its first entry in its
  // part, by part.
  std::vector<std::unordered_map<size_t, uint32>> groupAt(n);
  std::vector<size_t> touched;
  bool failed = false;
  // A part that attaches nothing an earlier one does not (a ligature two
  // subtables name alike) is left out: as an empty lookup the compiler
  // would drop it, and a contextual rule could not name it.
  bool dropped = false;
  auto closePart = [&](uint32 first, uint32 end) {
    bool live = false;
    std::vector<std::map<std::vector<uint64>, uint32>> groupsOf(end - first);
    for (size_t g : touched) {
      Sig& sig = sigs[g];
      const Entry& e = sig.entries[size_t(sig.first)];
      const std::vector<uint64>& a = applies[e.subtable][e.markClass];
      if (!spend(a.size() + sig.handled.size())) failed = true;
      std::vector<uint64> removed;
      std::set_intersection(a.begin(), a.end(), sig.handled.begin(), sig.handled.end(),
                            std::back_inserter(removed));
      live = live || removed.size() < a.size();
      if (!removed.empty()) {
        if (ligatures) {
          // A ligature's last component stands for every higher component
          // number: they are left out together or not at all, or the
          // rule cannot say it.
          const OT_LSP_MARKTOBASE* s = subs[e.subtable];
          for (size_t j = 0; j < size_t(s->bases.Count()); ++j) {
            uint32 count = 0, firstAnchor = 0;
            if (!ligatureRow(s, j, &count, &firstAnchor)) continue;
            const OT_GLYPH& lig = s->bases.glyphs[j];
            const uint32 top = most[uint32(lig.glyphIndex)];
            const bool last = SortedHas(removed, AttachUnit(lig, count));
            for (uint32 part = count + 1; part <= top; ++part)
              if (SortedHas(removed, AttachUnit(lig, part)) != last) failed = true;
          }
        }
        auto& groups = groupsOf[e.subtable - first];
        auto [it, added] = groups.emplace(removed, uint32(groups.size() + 1));
        if (added) plan->removed[e.subtable].push_back(removed);
        groupAt[e.subtable][g] = it->second;
      }
      std::vector<uint64> merged;
      std::set_union(a.begin(), a.end(), sig.handled.begin(), sig.handled.end(),
                     std::back_inserter(merged));
      sig.handled = std::move(merged);
      sig.first = -1;
    }
    touched.clear();
    if (live) plan->parts.emplace_back(first, end);
    else dropped = true;
  };
  uint32 start = 0;
  std::unordered_set<uint32> ligaturesOfPart;
  for (uint32 k = 0; k < n && !failed; ++k) {
    const OT_LSP_MARKTOBASE* s = subs[k];
    bool merges = k > start;
    // The compiler keeps one rule per ligature: a ligature two subtables
    // of a part name would keep only the later's anchors.
    if (ligatures && merges)
      for (size_t j = 0; j < size_t(s->bases.Count()) && merges; ++j)
        merges = !ligaturesOfPart.count(uint32(s->bases.glyphs[j].glyphIndex));
    // A mark an earlier subtable of the part covers keeps that subtable's
    // class: this one must attach it nowhere the first does not, nor an
    // earlier part.
    for (size_t i = 0; merges && i < atSubtable[k].size(); ++i) {
      const auto [g, e] = atSubtable[k][i];
      const Sig& sig = sigs[g];
      if (sig.first < 0) continue;
      const Entry& was = sig.entries[size_t(sig.first)];
      const std::vector<uint64>& before = applies[was.subtable][was.markClass];
      const std::vector<uint64>& here = applies[k][sig.entries[e].markClass];
      if (!spend(here.size() * 2 + 1)) {
        failed = true;
        break;
      }
      for (uint64 unit : here)
        if (!SortedHas(before, unit) && !SortedHas(sig.handled, unit)) {
          merges = false;
          break;
        }
    }
    if (k > start && !merges) {
      closePart(start, k);
      start = k;
      ligaturesOfPart.clear();
    }
    for (const auto& [g, e] : atSubtable[k])
      if (sigs[g].first < 0) {
        sigs[g].first = int32(e);
        touched.push_back(g);
      }
    if (ligatures)
      for (const OT_GLYPH& g : s->bases.glyphs) ligaturesOfPart.insert(uint32(g.glyphIndex));
  }
  if (failed) return nullptr;
  closePart(start, uint32(n));
  if (failed || plan->parts.empty() || (plan->parts.size() < 2 && !dropped)) return nullptr;
  // Every record of a mark in the subtable its part takes it from stands
  // in that mark's group.
  for (size_t k = 0; k < n; ++k) {
    if (groupAt[k].empty()) continue;
    const OT_LSP_MARKTOBASE* s = subs[k];
    const size_t records = std::min(s->markRecords.size(), size_t(s->marks.Count()));
    plan->groupOfRecord[k].assign(records, 0);
    for (size_t j = 0; j < records; ++j) {
      auto m = markOf.find(s->marks.glyphs[j].name.c_str());
      if (m == markOf.end()) continue;
      auto it = groupAt[k].find(sigOfMark[m->second]);
      if (it != groupAt[k].end()) plan->groupOfRecord[k][j] = it->second;
    }
  }
  return plan;
}

}  // namespace

const OT_MARK_SPLIT* MarkSplitOf(const OT_LOOKUP* lookup) {
  if (!lookup) return nullptr;
  if (!lookup->markSplitPlanned) {
    lookup->markSplit = PlanMarkSplit(*lookup);
    lookup->markSplitPlanned = true;
  }
  return lookup->markSplit.get();
}
