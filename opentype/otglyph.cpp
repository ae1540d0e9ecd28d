// Glyph references, glyph lists, class definitions and value records.
#include "opentype/otglyph.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>

#include "model/font.h"
#include "model/glyph.h"
#include "model/guides.h"
#include "model/nametable.h"

namespace {

// The largest list one Coverage or ClassDef table makes: every glyph id
// once.
constexpr uint64 kMaxListGlyphs = 65536;

bool NameTaken(const FONT* font, const char* name) {
  int32 at = -1;
  return font->FindGlyph(name, &at, false);
}

}  // namespace

OT_GLYPHNAME::OT_GLYPHNAME(std::string_view text) {
  const size_t n = std::min(text.size(), kMaxLength);
  if (n == 0) return;
  block_ = new Block;
  block_->references.store(1, std::memory_order_relaxed);
  block_->length = uint16(n);
  block_->local = false;
  block_->hash = std::hash<std::string_view>()(text.substr(0, n));
  std::memcpy(block_->text, text.data(), n);
  block_->text[n] = 0;
}

std::ostream& operator<<(std::ostream& out, const OT_GLYPHNAME& name) {
  return out << name.c_str();
}

void OT_GLYPH::SetName(const char* text) {
  if (!text) return;
  // Cut to the longest name, as every glyph of every lookup passes here.
  name = OT_GLYPHNAME(std::string_view(text, strnlen(text, OT_GLYPHNAME::kMaxLength)));
  nameIndex = -1;
  if (g_nameTable) {
    const int32 at = g_nameTable->FindName(name.c_str());
    nameIndex = at >= 0 && at <= 32767 ? int16(at) : int16(-1);
  }
}

void OT_GLYPH::SetFromFont(FONT* font, int32 index) {
  Clear();
  glyphIndex = index;
  if (!font) return;
  GLYPH* g = index >= 0 && index < font->GlyphCount() ? font->GetGlyph(index) : nullptr;
  glyphClass = g && g->anchors ? int16(g->anchors->type) : int16(0);
  const char* own = g ? g->GetName() : nullptr;
  // A name the glyph has is its own, "null" and names beginning with it
  // too (a font's null glyph may be named so): only an unnamed glyph is
  // given one.
  if (own && *own) {
    SetName(own);
    return;
  }
  // "_" and the id: a hostile table names every id up to 65535 in a font
  // of a few glyphs, so this is not left to the formatting functions.
  char fallback[24] = "_";
  *std::to_chars(fallback + 1, fallback + sizeof fallback - 1, index).ptr = 0;
  if (!g) {
    SetName(fallback);
    return;
  }
  // An unnamed glyph gets a name in the font: the standard name of its
  // Unicode value when no other glyph carries it, else the fallback.
  std::string chosen;
  const int values = g->GetUnicodeCount();
  char standard[256];
  for (int k = 0; k < values && chosen.empty(); ++k) {
    const int u = g->GetUnicode(k);
    if (u == 0xFFFF || !g_nameTable || !g_nameTable->GetName(standard, u)) continue;
    if (!NameTaken(font, standard)) chosen = standard;
  }
  if (chosen.empty()) {
    chosen = fallback;
    if (NameTaken(font, fallback)) font->MakeUniqueGlyphName(index, &chosen, false);
  }
  g->SetGlyphName(chosen.c_str());
  font->ClearNameIndex();
  SetName(chosen.c_str());
}

struct OT_GLYPH_CACHE {
  const FONT* font = nullptr;
  // By glyph id; a glyphIndex of -1 is a record not made yet. Their names
  // are counted without atomic operations while the table is read (the
  // reading thread alone holds them) and made atomic when the read ends,
  // with the cache.
  std::vector<OT_GLYPH> records;
  OT_GLYPH other;  // the last id outside the 16-bit range

  ~OT_GLYPH_CACHE() {
    for (const OT_GLYPH& r : records) r.name.Publish();
  }
};

namespace {

void DeleteGlyphCache(OT_GLYPH_CACHE* cache) { delete cache; }

}  // namespace

const OT_GLYPH& OT_GLYPH::OfTable(FONT* font, int32 index, OT_BUFFER& buffer) {
  OT_GLYPH_CACHE* cache = buffer.glyphCache.get();
  if (!cache || cache->font != font) {
    buffer.glyphCache = {new OT_GLYPH_CACHE, &DeleteGlyphCache};
    cache = buffer.glyphCache.get();
    cache->font = font;
  }
  // Ids outside the 16-bit range are made each time.
  if (index < 0 || index > 0xFFFF) {
    cache->other = OT_GLYPH();
    cache->other.SetFromFont(font, index);
    return cache->other;
  }
  if (cache->records.size() <= size_t(index)) {
    const size_t fontGlyphs = font ? size_t(std::max(font->GlyphCount(), 0)) : 0;
    const size_t wanted =
        std::max<size_t>({size_t(index) + 1, fontGlyphs, cache->records.size() * 2});
    cache->records.resize(std::min<size_t>(wanted, 0x10000));
  }
  OT_GLYPH& record = cache->records[size_t(index)];
  if (record.glyphIndex < 0) {
    record.SetFromFont(font, index);
    record.name.KeepLocal();
  }
  return record;
}

void OT_GLYPH::SetFromFont(FONT* font, int32 index, OT_BUFFER& buffer) {
  // Without a font the record keeps its class, as SetFromFont(font, index).
  const int16 kept = glyphClass;
  *this = OfTable(font, index, buffer);
  if (!font) glyphClass = kept;
}

bool OT_GLYPH::Equals(const OT_GLYPH& other) const {
  if (name.SharesText(other.name)) return true;
  if (nameIndex >= 0 && other.nameIndex >= 0) return nameIndex == other.nameIndex;
  return name == other.name;
}

void OT_GLYPH::Write(std::ostream& out) const { out << name; }

int OT_COVERAGE::Read(OT_BUFFER& buffer, uint32 offset, FONT* font) {
  const uint16 format = buffer.ReadU16(offset);
  if (format == 1) {
    const uint16 count = buffer.ReadU16();
    buffer.CheckCount(buffer.position, count, 2);
    buffer.Spend(count);
    glyphs.reserve(glyphs.size() + count);
    for (uint16 i = 0; i < count; ++i)
      glyphs.push_back(OT_GLYPH::OfTable(font, buffer.ReadU16(), buffer));
  } else if (format == 2) {
    const uint16 ranges = buffer.ReadU16();
    buffer.CheckCount(buffer.position, ranges, 6);
    // The list is sized once for what the ranges (and the budget) allow.
    uint64 wanted = 0;
    for (uint16 r = 0; r < ranges; ++r) {
      const uint32 at = buffer.position + 6 * uint32(r);
      const uint16 start = GetU16BE(buffer.data + at), end = GetU16BE(buffer.data + at + 2);
      if (end >= start) wanted += uint64(end - start) + 1;
    }
    glyphs.reserve(glyphs.size() + size_t(std::min({wanted, kMaxListGlyphs, buffer.glyphBudget})));
    uint64 made = 0;
    for (uint16 r = 0; r < ranges; ++r) {
      const uint16 start = buffer.ReadU16();
      const uint16 end = buffer.ReadU16();
      buffer.ReadU16();
      if (end < start) continue;
      made += uint64(end - start) + 1;
      if (made > kMaxListGlyphs) throw OT_EXCEPTION(kOTTooLarge);
      buffer.Spend(uint64(end - start) + 1);
      const uint32 resume = buffer.position;
      for (uint32 id = start; id <= end; ++id)
        glyphs.push_back(OT_GLYPH::OfTable(font, int32(id), buffer));
      buffer.position = resume;
    }
  } else {
    throw OT_EXCEPTION(kOTBadFormat);
  }
  return 0;
}

int32 OT_COVERAGE::Find(const OT_GLYPH& glyph) const {
  if (glyphs.size() <= 16) {
    for (size_t i = 0; i < glyphs.size(); ++i)
      if (glyphs[i].Equals(glyph)) return int32(i);
    return -1;
  }
  if (indexedData_ != glyphs.data() || indexedSize_ != glyphs.size()) {
    index_.clear();
    index_.reserve(glyphs.size());
    for (size_t i = 0; i < glyphs.size(); ++i)
      index_.emplace(glyphs[i].name.view(), int32(i));  // the first one stays
    indexedData_ = glyphs.data();
    indexedSize_ = glyphs.size();
  }
  auto it = index_.find(glyph.name.view());
  return it == index_.end() ? -1 : it->second;
}

int32 OT_COVERAGE::FindGlyphIndex(int32 glyphIndex) const {
  const uint16 wanted = uint16(glyphIndex);
  for (size_t i = 0; i < glyphs.size(); ++i)
    if (uint16(glyphs[i].glyphIndex) == wanted) return int32(i);
  return -1;
}

bool OT_COVERAGE::Equals(const OT_COVERAGE& other) const {
  if (glyphs.size() != other.glyphs.size()) return false;
  for (size_t i = 0; i < glyphs.size(); ++i)
    if (!glyphs[i].Equals(other.glyphs[i])) return false;
  return true;
}

size_t OT_COVERAGE::ContentHash() const {
  // Four lanes over every fourth glyph, joined at the end: one chain of
  // multiplications over every record made the hash wait on each product,
  // and consolidation hashes every list a table reads.
  size_t lanes[4] = {glyphs.size(), 1, 2, 3};
  const size_t n = glyphs.size();
  size_t i = 0;
  for (; i + 4 <= n; i += 4)
    for (size_t k = 0; k < 4; ++k) lanes[k] = lanes[k] * 1000003u ^ glyphs[i + k].name.Hash();
  for (size_t k = 0; i < n; ++i, ++k) lanes[k] = lanes[k] * 1000003u ^ glyphs[i].name.Hash();
  size_t h = lanes[0];
  for (size_t k = 1; k < 4; ++k) h = h * 1000003u ^ lanes[k];
  return h;
}

bool OT_COVERAGE::MatchesAt(const OT_COVERAGE& run, int32 start, int32 n) const {
  if (Count() < n) return false;
  for (int32 k = 0; k < n; ++k) {
    const int64 at = int64(start) + k;
    if (at < 0 || at >= run.Count()) return false;
    if (!run.glyphs[size_t(at)].Equals(glyphs[size_t(k)])) return false;
  }
  return true;
}

int OT_COVERAGE::PositionalForm(int32 i, int32 separator) const {
  if (glyphs.empty() || i < 0 || i >= Count() || glyphs[size_t(i)].glyphIndex == separator)
    return 0;
  if (glyphs.size() == 1) return kOTFormIsolated;
  auto letterAt = [&](int32 from, int32 step) {
    for (int32 k = from; k >= 0 && k < Count(); k += step) {
      const OT_GLYPH& g = glyphs[size_t(k)];
      if (g.glyphIndex == separator) return false;
      if (g.glyphClass == kOTClassUnset || g.glyphClass == kOTClassBase) return true;
    }
    return false;
  };
  const bool previous = letterAt(i - 1, -1);
  const bool next = letterAt(i + 1, 1);
  if (!previous && !next) return kOTFormIsolated;
  if (!previous) return kOTFormInitial;
  if (!next) return kOTFormFinal;
  return kOTFormMedial;
}

void OT_COVERAGE::WriteText(std::ostream& out, const OT_DATA* data, int32 start, int32 count,
                            int bracketMode) const {
  if (classIndex >= 0) {
    if (start == 0) out << "@" << (data ? data->ClassName(classIndex) : "");
    return;
  }
  const int64 end = count < 0 ? int64(Count()) : std::min<int64>(int64(start) + count, Count());
  if (count < 0 && start > 0) return;
  if (start < 0 || start >= end) return;
  if (end - start == 1 && bracketMode != kOTBracketAlways) {
    const std::string_view name = glyphs[size_t(start)].name.view();
    out.write(name.data(), std::streamsize(name.size()));
    return;
  }
  // The list made whole and written at once (a list may hold every glyph).
  std::string text;
  text.reserve(size_t(end - start) * 12 + 2);
  AppendText(&text, data, start, count, bracketMode);
  out.write(text.data(), std::streamsize(text.size()));
}

void OT_COVERAGE::AppendText(std::string* out, const OT_DATA* data, int32 start, int32 count,
                             int bracketMode) const {
  if (classIndex >= 0) {
    if (start == 0) {
      *out += '@';
      if (data) *out += data->ClassName(classIndex);
    }
    return;
  }
  const int64 end = count < 0 ? int64(Count()) : std::min<int64>(int64(start) + count, Count());
  if (count < 0 && start > 0) return;
  if (start < 0 || start >= end) return;
  if (end - start == 1 && bracketMode != kOTBracketAlways) {
    *out += glyphs[size_t(start)].name.view();
    return;
  }
  if (bracketMode != kOTBracketNever) *out += '[';
  for (int64 k = start; k < end; ++k) {
    if (k > start) *out += ' ';
    *out += glyphs[size_t(k)].name.view();
  }
  if (bracketMode != kOTBracketNever) *out += ']';
}

int OT_CLASSDEFINITION::Read(OT_BUFFER& buffer, uint32 offset, FONT* font) {
  const uint16 format = buffer.ReadU16(offset);
  if (format == 1) {
    const uint16 start = buffer.ReadU16();
    const uint16 count = buffer.ReadU16();
    buffer.CheckCount(buffer.position, count, 2);
    buffer.Spend(count);
    for (uint32 k = 0; k < count; ++k) {
      const uint16 value = buffer.ReadU16();
      // Class 0 is every glyph the table gives no other class: an entry of
      // 0 (the gaps of a format-1 table) says nothing more.
      if (value == 0) continue;
      glyphs.push_back(OT_GLYPH::OfTable(font, int32(start + k), buffer));
      classes.push_back(value);
    }
  } else if (format == 2) {
    const uint16 ranges = buffer.ReadU16();
    buffer.CheckCount(buffer.position, ranges, 6);
    uint64 made = 0;
    for (uint16 r = 0; r < ranges; ++r) {
      const uint16 start = buffer.ReadU16();
      const uint16 end = buffer.ReadU16();
      const uint16 value = buffer.ReadU16();
      if (end < start || value == 0) continue;
      made += uint64(end - start) + 1;
      if (made > kMaxListGlyphs) throw OT_EXCEPTION(kOTTooLarge);
      buffer.Spend(uint64(end - start) + 1);
      const uint32 resume = buffer.position;
      for (uint32 id = start; id <= end; ++id) {
        glyphs.push_back(OT_GLYPH::OfTable(font, int32(id), buffer));
        classes.push_back(value);
      }
      buffer.position = resume;
    }
  } else {
    throw OT_EXCEPTION(kOTBadFormat);
  }
  return 0;
}

int32 OT_CLASSDEFINITION::GlyphsOfClass(OT_COVERAGE* into, uint16 value) const {
  if (!indexed || sorted.size() != glyphs.size()) {
    // Positions grouped by class value, each group in list order: a rule
    // then costs what it copies, not a pass over the whole definition.
    std::vector<std::pair<uint16, int32>> order;
    order.reserve(glyphs.size());
    for (size_t i = 0; i < classes.size(); ++i) order.emplace_back(classes[i], int32(i));
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    sorted = std::move(order);
    indexed = true;
  }
  auto first = std::lower_bound(sorted.begin(), sorted.end(), value,
                                [](const auto& e, uint16 v) { return e.first < v; });
  int32 n = 0;
  for (auto it = first; it != sorted.end() && it->first == value; ++it, ++n)
    into->glyphs.push_back(glyphs[size_t(it->second)]);
  return n;
}

void OT_VALUE::Read(OT_BUFFER& buffer, uint32 position, uint16 format) {
  Clear();
  buffer.Seek(position);
  for (int bit = 0; bit < 12; ++bit)
    if (format & (1u << bit)) values[bit] = buffer.ReadI16();
}

// The value records of a table are written by the million: each is made in
// place and written at once.
char* OT_VALUE::Format(char* text, bool compact) const {
  // An advance alone is written as its number.
  if (compact && !values[0] && !values[1] && !values[3])
    return std::to_chars(text, text + 8, values[2]).ptr;
  char* p = text;
  for (int k = 0; k < 4; ++k) {
    *p++ = k ? ' ' : '<';
    p = std::to_chars(p, text + 31, values[k]).ptr;
  }
  *p++ = '>';
  return p;
}

void OT_VALUE::Write(std::ostream& out) const {
  char text[32];
  out.write(text, Format(text, false) - text);
}

void OT_VALUE::WriteAdvance(std::ostream& out) const {
  char text[8];
  out.write(text, std::to_chars(text, text + sizeof text, values[2]).ptr - text);
}

void OT_VALUE::WriteCompact(std::ostream& out) const {
  char text[32];
  out.write(text, Format(text, true) - text);
}

void OT_VALUE::Append(std::string* out) const {
  char text[32];
  out->append(text, Format(text, false));
}

void OT_VALUE::AppendCompact(std::string* out) const {
  char text[32];
  out->append(text, Format(text, true));
}

char* FindToken(char* text, const char* word, const char* delimiters) {
  if (!text || !word || !delimiters) return nullptr;
  char* p = text;
  for (;;) {
    p += std::strspn(p, delimiters);
    if (!*p) return nullptr;
    const size_t length = std::strcspn(p, delimiters);
    if (*p == '#') {
      // A comment hides the rest of its line, never more.
      char* lineEnd = std::strpbrk(p, "\r\n");
      if (!lineEnd) return nullptr;
      p = lineEnd;
      continue;
    }
    char* token = p;
    p += length;
    if (*p) *p++ = 0;
    if (std::strcmp(token, word) == 0) return token;
  }
}
