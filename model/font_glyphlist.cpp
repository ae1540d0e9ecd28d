// FONT: finding glyphs by name, Unicode value and cell; the name and Unicode
// look-ups; the font window's cell map; standard and own encodings; removal
// of glyph ranges, swapping, the collection and the glyph order map.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <strings.h>
#include <unordered_map>

#include "model/encoding.h"
#include "model/font.h"
#include "model/nametable.h"
#include "model/options.h"
#include "model/strings.h"
#include "model/undostore.h"

// ---------------------------------------------------------------------------
// Unicode list helpers (a glyph keeps one value inline, several in a table)

int FONT::UnicodeCount(const GLYPH* g) {
  // A null glyph counts as having no values, so loops bounded by this count need no null check of
  // their own.
  if (!g) return 0;
  // Without a table the field unicodeCount holds the single value itself, so zero there means that
  // the glyph has no value at all.
  return g->unicodes ? g->unicodeCount : (g->unicodeCount ? 1 : 0);
}

// The index is not checked here: i has to lie below UnicodeCount(g), and g must not be null.
int32 FONT::UnicodeAt(const GLYPH* g, int i) {
  return g->unicodes ? g->unicodes[i] : g->unicodeCount;
}

// Takes the value u from the glyph. If the glyph does not hold u, orFirst decides: false leaves it
// unchanged, true takes its first value instead. The Unicode look-up is not told, so callers drop
// it afterwards.
void FONT::TakeUnicode(GLYPH* g, int32 u, bool orFirst) {
  if (!g) return;
  int i = g->FindUnicode(u);
  if (i < 0) {
    if (!orFirst || UnicodeCount(g) == 0) return;
    i = 0;
  }
  g->RemoveUnicode(i);
}

// ---------------------------------------------------------------------------
// Name and Unicode look-ups

void FONT::EnsureNameLookup() const {
  int32 n = GlyphCount();
  // The look-up counts as current when its flag is set and it covers as many glyphs as the list
  // holds. A rename leaves the count unchanged, which is why SetNameOf maintains the entries
  // itself.
  if (nameLookupValid && nameLookupCount == n) return;
  if (nameLookupValid && nameLookupCount >= 0 && nameLookupCount < n) {
    // Glyphs appended to the list directly (as readers do): learn them.
    for (int32 i = nameLookupCount; i < n; ++i) {
      const GLYPH* g = glyphs->items[i];
      if (g && g->GetName()) nameLookup[g->GetName()].push_back(i);
    }
    nameLookupCount = n;
    return;
  }
  // Reached when the look-up is invalid or the list has become shorter. Indices may then have
  // shifted, so nothing of the old content can be kept.
  nameLookup.clear();
  nameLookup.reserve(static_cast<size_t>(n));
  for (int32 i = 0; i < n; ++i) {
    const GLYPH* g = glyphs->items[i];
    if (g && g->GetName()) nameLookup[g->GetName()].push_back(i);
  }
  nameLookupValid = true;
  nameLookupCount = n;
}

// Inserts at the sorted position, so that the indices under a name stay ascending and the front
// one is the lowest glyph of that name. An invalid look-up is skipped, since it is rebuilt before
// its next use.
void FONT::NameLookupAdd(int32 index, const char* name) const {
  if (!nameLookupValid || !name) return;
  std::vector<int32>& v = nameLookup[name];
  v.insert(std::lower_bound(v.begin(), v.end(), index), index);
}

// Has to run with the old name, before the glyph gets its new one. The binary search relies on the
// ascending order kept by NameLookupAdd, and a name without glyphs loses its key.
void FONT::NameLookupRemove(int32 index, const char* name) const {
  if (!nameLookupValid || !name) return;
  auto it = nameLookup.find(name);
  if (it == nameLookup.end()) return;
  auto& v = it->second;
  auto at = std::lower_bound(v.begin(), v.end(), index);
  if (at != v.end() && *at == index) v.erase(at);
  if (v.empty()) nameLookup.erase(it);
}

int32 FONT::FindNameLinear(const char* name) const {
  if (!name || GlyphCount() == 0) return -1;
  // Every hit is checked against the glyph's present name. If a pass meets mismatches and no
  // match, the look-up is thrown away and the second pass works on a rebuilt one; two passes bound
  // the work.
  for (int pass = 0; pass < 2; ++pass) {
    EnsureNameLookup();
    auto it = nameLookup.find(name);
    if (it == nameLookup.end()) return -1;
    bool stale = false;
    for (int32 i : it->second) {
      const GLYPH* g = GetGlyph(i);
      if (g && g->GetName() && std::strcmp(g->GetName(), name) == 0) return i;
      stale = true;
    }
    if (!stale) return -1;
    // A glyph was renamed behind the font's back: start again.
    nameLookupValid = false;
  }
  return -1;
}

void FONT::EnsureUnicodeLookup() const {
  int32 n = GlyphCount();
  // Works like the name look-up: current, extended by the appended glyphs, or rebuilt from the
  // start. The keys are the low 16 bits of the values.
  if (unicodeLookupValid && unicodeLookupCount == n) return;
  int32 from = 0;
  if (unicodeLookupValid && unicodeLookupCount >= 0 && unicodeLookupCount < n)
    from = unicodeLookupCount;  // only glyphs appended directly are new
  else
    unicodeLookup.clear();
  for (int32 i = from; i < n; ++i) {
    const GLYPH* g = glyphs->items[i];
    for (int k = 0; k < UnicodeCount(g); ++k) {
      std::vector<int32>& v = unicodeLookup[UnicodeAt(g, k) & 0xFFFF];
      // Glyphs are visited in ascending order, so comparing with the last entry is enough to list
      // a glyph once even if it holds the same value twice.
      if (v.empty() || v.back() != i) v.push_back(i);
    }
  }
  unicodeLookupValid = true;
  unicodeLookupCount = n;
}

// Renames a glyph and keeps the name look-up in step. The old name must be taken out first,
// because after SetGlyphName it can no longer be read from the glyph.
void FONT::SetNameOf(int32 index, const char* name) {
  GLYPH* g = GetGlyph(index);
  if (!g) return;
  if (g->GetName()) NameLookupRemove(index, g->GetName());
  g->SetGlyphName(name);
  if (g->GetName()) NameLookupAdd(index, g->GetName());
  // The sorted index has no cheap update.
  nameIndex.clear();
}

// Takes ownership of the glyph and returns its index, which is the old glyph count.
int32 FONT::AppendGlyph(std::unique_ptr<GLYPH> owned) {
  int32 n = GlyphCount();
  GLYPH* glyph = owned.get();
  *glyphs->At(n) = owned.release();
  nameIndex.clear();
  // A look-up is advanced by one only if it covered the whole list until now. One that lags behind
  // keeps its smaller count, and the next Ensure call learns all the new glyphs together.
  if (nameLookupValid && nameLookupCount == n) {
    nameLookupCount = n + 1;
    if (glyph && glyph->GetName()) NameLookupAdd(n, glyph->GetName());
  }
  if (unicodeLookupValid && unicodeLookupCount == n) {
    unicodeLookupCount = n + 1;
    for (int k = 0; k < UnicodeCount(glyph); ++k) {
      std::vector<int32>& v = unicodeLookup[UnicodeAt(glyph, k) & 0xFFFF];
      if (v.empty() || v.back() != n) v.push_back(n);
    }
  }
  return n;
}

// The index pointer may be null; otherwise it receives -1 when no glyph has the name.
bool FONT::FindGlyph(const char* name, int32* index, bool useIndex) const {
  (void)useIndex;  // both forms answer the first glyph of the name in glyph order
  int32 i = FindNameLinear(name);
  if (index) *index = i;
  return i >= 0;
}

// Fills nameIndex with the glyph indices sorted by name. The sort is stable, so glyphs of equal
// name stay in glyph order.
void FONT::BuildNameIndex() {
  int32 n = GlyphCount();
  nameIndex.resize(size_t(n));
  for (int32 i = 0; i < n; ++i) nameIndex[size_t(i)] = i;
  auto nameOf = [this](int32 i) -> const char* {
    const GLYPH* g = glyphs->items[i];
    return g ? g->GetName() : nullptr;
  };
  std::stable_sort(nameIndex.begin(), nameIndex.end(), [&](int32 a, int32 b) {
    const char* x = nameOf(a);
    const char* y = nameOf(b);
    // Two missing names compare as equal, which the sort needs for a consistent order.
    if (!x || !y) return x != nullptr && y == nullptr;  // missing names last
    return std::strcmp(x, y) < 0;  // strcmp compares bytes as unsigned
  });
}

// Drops the sorted index and invalidates both look-ups, the Unicode one included. Code that shifts
// glyph indices calls this, since all three store indices.
void FONT::ClearNameIndex() {
  nameIndex.clear();
  nameLookupValid = false;
  unicodeLookupValid = false;
}

int32 FONT::GlyphByUnicode(int32 u) const {
  // In a Unicode chart the table answers directly. It also knows the private codes that
  // MapUnicodeRange hands to glyphs without a value, so the glyph found need not hold u itself.
  if (IsUnicodeChart() && unicodeIndex) {
    uint16 e = unicodeIndex[u & 0xFFFF];
    return e == kNoGlyph ? -1 : e;
  }
  int32 i;
  return FindGlyphByUnicode(u, &i) ? i : -1;
}

// A copy of the glyph's values, cut to 16 bits like the keys of the look-up. Taken before a
// change, it is what TouchUnicodes expects as its second argument.
std::vector<int32> FONT::ValuesOf(const GLYPH* g) {
  std::vector<int32> out;
  for (int k = 0; k < UnicodeCount(g); ++k) out.push_back(UnicodeAt(g, k) & 0xFFFF);
  return out;
}

// Updates the look-up for one glyph after its values changed. The index is first removed under the
// old values and then entered under the present ones, so a value held both before and after ends
// up listed again.
void FONT::TouchUnicodes(int32 index, const std::vector<int32>& before) const {
  if (!unicodeLookupValid || unicodeLookupCount != GlyphCount()) return;
  for (int32 u : before) {
    auto it = unicodeLookup.find(u);
    // A value that stands twice in the old list may already have lost its key on the first round.
    if (it == unicodeLookup.end()) continue;
    auto& v = it->second;
    auto at = std::lower_bound(v.begin(), v.end(), index);
    if (at != v.end() && *at == index) v.erase(at);
    if (v.empty()) unicodeLookup.erase(it);
  }
  for (int32 u : ValuesOf(GetGlyph(index))) {
    std::vector<int32>& v = unicodeLookup[u];
    auto at = std::lower_bound(v.begin(), v.end(), index);
    if (at == v.end() || *at != index) v.insert(at, index);
  }
}

// Returns the lowest glyph that holds u, passing over the glyph "except"; -1 excludes none. As in
// FindNameLinear, hits are verified and a stale look-up is rebuilt once.
int32 FONT::FindUnicodeHolder(int32 u, int32 except) const {
  if (u < 0 || u > 0xFFFF || GlyphCount() == 0) return -1;
  for (int pass = 0; pass < 2; ++pass) {
    EnsureUnicodeLookup();
    auto it = unicodeLookup.find(u);
    if (it == unicodeLookup.end()) return -1;
    bool stale = false;
    for (int32 i : it->second) {
      const GLYPH* g = GetGlyph(i);
      if (g && g->FindUnicode(u) >= 0) {
        // The excluded glyph does hold the value, so it is no sign of a stale look-up and causes
        // no rebuild.
        if (i != except) return i;
      } else {
        stale = true;
      }
    }
    if (!stale) return -1;
    // Values changed behind the font's back: start again.
    unicodeLookupValid = false;
  }
  return -1;
}

bool FONT::FindGlyphByUnicode(int32 u, int32* index) const {
  int32 found = FindUnicodeHolder(u, -1);
  if (index) *index = found;
  return found >= 0;
}

namespace {

// The name table entries of a name, in table order.
std::vector<int32> NameTableEntriesOf(const char* name) {
  std::vector<int32> out;
  const NAMETABLE* t = g_nameTable;
  if (!t || !name) return out;
  // The sorted index is used only if it covers the whole table; otherwise the entries are scanned
  // one by one.
  if (size_t(t->nameIndex.count) == t->entries.size() && t->nameIndex.count > 0) {
    const uint16* idx = t->nameIndex.items;
    int32 n = t->nameIndex.count;
    auto less = [t](uint16 e, const char* key) {
      const char* s = t->entries[e].name.get();
      return std::strcmp(s ? s : "", key) < 0;
    };
    // Entries of equal name stand next to each other in the index, so the walk starts at the first
    // one and ends at the first different name.
    const uint16* lo = std::lower_bound(idx, idx + n, name, less);
    for (const uint16* p = lo; p < idx + n; ++p) {
      const char* s = t->entries[*p].name.get();
      if (!s || std::strcmp(s, name) != 0) break;
      out.push_back(*p);
    }
    // The index is ordered by name, so the positions found are sorted back into table order, which
    // is what the scan below yields by itself.
    std::sort(out.begin(), out.end());
    return out;
  }
  for (size_t i = 0; i < t->entries.size(); ++i)
    if (t->entries[i].name && std::strcmp(t->entries[i].name.get(), name) == 0)
      out.push_back(int32(i));
  return out;
}

}  // namespace

// Replaces the glyph's values by those the name table gives for its name, leaving out values that
// another glyph already answers to. The old values are cleared first, so an unnamed glyph ends up
// with none.
void FONT::AssignUnicodesFromName(GLYPH* glyph) {
  if (!glyph) return;
  glyph->ClearUnicodes();
  DropUnicodeLookup();
  if (!glyph->name) return;
  for (int32 e : NameTableEntriesOf(glyph->GetName())) {
    int32 u = g_nameTable->entries[size_t(e)].unicode;
    if (GlyphByUnicode(u) < 0) {
      glyph->AddUnicode(u);
      // Dropped after each addition, so that the holder test for the next entry sees the value
      // just added.
      DropUnicodeLookup();
    }
  }
  // Also reached when the table knew the name but all its values were taken. The value read from
  // the name is added without asking for another holder.
  if (UnicodeCount(glyph) == 0) {
    int32 u = ValueOfUniName(glyph->GetName());
    if (u >= 0) glyph->AddUnicode(u);
  }
  DropUnicodeLookup();
}

// ---------------------------------------------------------------------------
// Cells

int32 FONT::CellEntry(int32 cell) const {
  // A cell outside the map reads as -1, the same as an empty one.
  if (!cellMap || cell < 0 || cell >= cellMap->count) return -1;
  return cellMap->items[cell];
}

void FONT::SetCellEntry(int32 cell, int32 value) {
  // At lengthens the list when the cell lies past its end. lastCell is not moved here; that is
  // left to the caller.
  if (!cellMap || cell < 0) return;
  *cellMap->At(cell) = value;
}

// Adds a cell behind the last one in use. The map may be longer than that, because lastCell and
// not the list's count marks the end of the used cells.
void FONT::AppendCell(int32 value) {
  ++lastCell;
  if (lastCell < 0) lastCell = 0;
  SetCellEntry(lastCell, value);
}

// One entry for each 16-bit code, naming the glyph shown for it or kNoGlyph. An existing table is
// kept with its contents, so a caller that wants it empty must fill it again.
void FONT::EnsureUnicodeIndex() {
  if (unicodeIndex) return;
  unicodeIndex = std::make_unique<uint16[]>(65536);
  std::fill(unicodeIndex.get(), unicodeIndex.get() + 65536, kNoGlyph);
}

int32 FONT::GetCellUnicode(int32 cell) const {
  // Cells from chartCellCount on hold the glyphs outside the chart proper and have no code of
  // their own, hence -1.
  if (cell < 0 || cell >= chartCellCount) return -1;
  if (chartMode == kChartCodepage) {
    if (!codepageTable || cell > 255) return -1;
    uint16 u = codepageTable[cell];
    return u == 0xFFFF ? -1 : u;
  }
  // With firstCode 0x20, cell 33 stands for 0x41.
  int32 u = cell + firstCode;
  return u > 0xFFFF ? -1 : u;
}

int32 FONT::GetCellGlyphIndex(int32 cell) const {
  if (cell < 0 || !cellMapValid || !cellMap || cell >= cellMap->count) return -1;
  // The meaning of an entry depends on the chart: a glyph index in encoding and glyph order
  // charts, a Unicode code in the two Unicode charts, where unicodeIndex leads on to the glyph.
  int32 e = cellMap->items[cell];
  int32 g = -1;
  if (chartMode == kChartEncoding || chartMode == kChartGlyphOrder) {
    g = e;
  } else if (IsUnicodeChart()) {
    if (e < 0 || e > 0xFFFF || !unicodeIndex) return -1;
    uint16 k = unicodeIndex[e];
    g = k == kNoGlyph ? -1 : k;
  }
  // The last check turns an index beyond the present glyph list into "no glyph", so callers may
  // use any result of zero or more directly.
  return g >= 0 && g < GlyphCount() ? g : -1;
}

void FONT::UpdateCellMap() {
  switch (chartMode) {
    case kChartEncoding: MapEncoding(); break;
    // firstCode, lastCode and codepageTable are what the last mapping stored, so the same chart is
    // rebuilt from the current glyphs.
    case kChartUnicodeRange: MapUnicodeRange(firstCode, lastCode, nullptr); break;
    case kChartCodepage: MapUnicodeRange(0, 0, codepageTable); break;
    case kChartGlyphOrder: MapGlyphOrder(); break;
    default: break;
  }
}

int32 FONT::MapGlyphOrder() {
  cellMapValid = 1;
  // No cell belongs to a fixed chart here: cell i simply shows glyph i, and GetCellUnicode gives
  // -1 for all of them.
  chartCellCount = 0;
  int32 n = GlyphCount();
  cellMap->Clear();
  for (int32 i = 0; i < n; ++i) *cellMap->At(i) = i;
  lastCell = n - 1;
  return 0;
}

int32 FONT::MapEncoding() {
  // Lays out one cell per code of the encoding, followed by the glyphs whose names the encoding
  // lacks, in glyph order.
  cellMapValid = 1;
  if (!encoding) {
    encoding = std::make_unique<ENCODING>();
    ENCODINGLIST::LoadByNumber(encoding.get(), ENCODINGLIST::kEncodingStandard, false);
  }
  chartCellCount = encoding->Count();
  int32 n = GlyphCount();
  cellMap->Clear();
  // Sized for the case that no glyph is in the encoding. With 256 codes and 10 glyphs, 7 of them
  // matched, the map has 266 entries but lastCell becomes 258.
  if (chartCellCount + n > 0) cellMap->At(chartCellCount + n - 1);
  for (int32 i = 0; i < cellMap->count; ++i) cellMap->items[i] = -1;

  // First code of every name of the encoding. The keys view the encoding's
  // own names, which stay put while the glyphs are mapped, so that looking a
  // glyph's name up makes no copy of it.
  std::unordered_map<std::string_view, int32> codeOf;
  // Counting down lets a lower code overwrite a higher one, so a name used at 32 and 160 maps to
  // 32.
  for (int32 c = encoding->Count() - 1; c >= 0; --c) {
    const char* s = encoding->GetName(c);
    if (s) codeOf[s] = c;
  }
  int32 extra = 0;
  for (int32 i = 0; i < n; ++i) {
    GLYPH* g = glyphs->items[i];
    if (!g) continue;
    // Only an unnamed glyph is named: "null" is a name a font may give.
    if (!g->GetName() || !g->GetName()[0]) {
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, "_%d", i);
      SetNameOf(i, buffer);
    }
    auto it = codeOf.find(g->GetName());
    if (it != codeOf.end()) {
      cellMap->items[it->second] = i;
    } else {
      cellMap->items[chartCellCount + extra++] = i;
    }
  }
  lastCell = chartCellCount + extra - 1;
  return chartCellCount;
}

int32 FONT::SymbolPrivateStart() const {
  // The search runs down from the top, so it meets the highest code in use. If that is 0xF120 the
  // result is 0xF121; if it is 0xF0FF, or there is none, the result stays 0xF100.
  int32 start = 0xF100;
  if (unicodeIndex)
    for (int32 c = 0xF8FF; c >= 0xF000; --c)
      if (unicodeIndex[c] != kNoGlyph) {
        start = std::max(start, c + 1);
        break;
      }
  return start;
}

int32 FONT::FreePrivateCode(int32 start) const {
  // A start below the private range is raised to its first code. -1 means that no code from there
  // on is free.
  for (int32 c = std::max(start, kPrivateFirst); c < kPrivateEnd; ++c)
    if (!unicodeIndex || unicodeIndex[c] == kNoGlyph) return c;
  return -1;
}

// Builds a Unicode chart, from a code page if a table is given and otherwise from a code range.
// The mode and its parameters are stored for later rebuilding, and unicodeIndex is filled afresh
// from the glyphs.
int32 FONT::MapUnicodeRange(int32 first, int32 last, const uint16* table) {
  cellMapValid = 1;
  // The reverse of the chart: for each code the cell that shows it, or -1 when it lies outside.
  std::vector<int32> cellOf(65536, -1);
  if (table) {
    chartMode = kChartCodepage;
    firstCode = 0;
    lastCode = 255;
    codepageTable = table;
    chartCellCount = 256;
    for (int32 i = 0; i < 256; ++i)
      if (table[i] != 0xFFFF) cellOf[table[i]] = i;
  } else {
    chartMode = kChartUnicodeRange;
    first = std::clamp(first, 0, 0xFFFF);
    last = std::clamp(last, 0, 0xFFFF);
    // An inverted range gives a chart without cells; 0x20 to 0x7E gives 95.
    chartCellCount = last >= first ? last - first + 1 : 0;
    // Kept for UpdateCellMap and for the codes of the cells.
    firstCode = uint16(first);
    lastCode = uint16(last);
    for (int32 c = first; c <= last; ++c) cellOf[c] = c - first;
  }
  EnsureUnicodeIndex();
  // EnsureUnicodeIndex fills a new table only, so entries from an earlier mapping are wiped here.
  std::fill(unicodeIndex.get(), unicodeIndex.get() + 65536, kNoGlyph);
  cellMap->Clear();
  if (chartCellCount > 0) cellMap->At(chartCellCount - 1);
  for (int32 i = 0; i < cellMap->count; ++i) cellMap->items[i] = -1;

  int sorting = g_options ? g_options->ChartSorting : 0;
  // Settings 0 and 1 keep codes outside the chart apart and sort them by value. Otherwise they
  // share one list with the glyphs without a value, in glyph order or, for 3, by name.
  bool outsideSeparate = sorting == 0 || sorting == 1;
  struct EXTRA {
    int32 glyph;
    int32 value;  // -1: none
  };
  std::vector<EXTRA> extras;
  std::vector<int32> outside;
  int32 n = GlyphCount();
  for (int32 g = 0; g < n; ++g) {
    const GLYPH* glyph = glyphs->items[g];
    if (!glyph) continue;
    int k = UnicodeCount(glyph);
    if (k == 0) {
      extras.push_back({g, -1});
      continue;
    }
    for (int j = 0; j < k; ++j) {
      int32 u = UnicodeAt(glyph, j) & 0xFFFF;
      // The index is set for codes outside the chart too, since their cells further down also find
      // the glyph through it.
      unicodeIndex[u] = static_cast<uint16>(g);
      if (cellOf[u] >= 0)
        cellMap->items[cellOf[u]] = u;
      else if (outsideSeparate)
        outside.push_back(u);
      else
        extras.push_back({g, u});
    }
  }
  if (outsideSeparate) std::sort(outside.begin(), outside.end());
  if (sorting == 3) {
    auto rank = [this](int32 g) {
      const char* s = glyphs->items[g]->GetName();
      // Puts .notdef first, then the named glyphs, then the nameless ones; names are compared
      // within the middle group only, so no null reaches strcmp there.
      return !s ? 2 : std::strcmp(s, ".notdef") == 0 ? 0 : 1;
    };
    std::stable_sort(extras.begin(), extras.end(), [&](const EXTRA& a, const EXTRA& b) {
      int ra = rank(a.glyph), rb = rank(b.glyph);
      if (ra != rb) return ra < rb;
      if (ra != 1) return false;
      return std::strcmp(glyphs->items[a.glyph]->GetName(), glyphs->items[b.glyph]->GetName()) < 0;
    });
  }
  int32 privateStart =
      info.ms_charset == FONTINFO::kCharsetSymbol ? SymbolPrivateStart() : kPrivateFirst;
  lastCell = chartCellCount - 1;
  auto addExtras = [&]() {
    // Codes are only taken here, never freed: the search for the next free
    // one goes on from the last one taken.
    int32 searchFrom = privateStart;
    for (const EXTRA& e : extras) {
      int32 code = outsideSeparate ? -1 : e.value;
      if (code < 0) {
        code = searchFrom < kPrivateEnd ? FreePrivateCode(searchFrom) : -1;
        // Every private code taken: the glyph gets no cell of its own.
        if (code < 0) {
          searchFrom = kPrivateEnd;
          continue;
        }
        // This gives the cell a way to its glyph; the glyph itself does not receive the code as a
        // Unicode value.
        unicodeIndex[code] = static_cast<uint16>(e.glyph);
        searchFrom = code + 1;
      }
      AppendCell(code);
    }
  };
  auto addOutside = [&]() {
    for (int32 u : outside) AppendCell(u);
  };
  // Setting 1 shows the codes outside the chart before the glyphs without a value; setting 0 shows
  // them after. For the others the outside list is empty.
  if (sorting == 1) {
    addOutside();
    addExtras();
  } else {
    addExtras();
    addOutside();
  }
  return chartCellCount;
}

void FONT::RemoveCell(int32 cell) {
  if (!cellMap || cell < 0 || cell > lastCell) return;
  // A cell of the chart proper stands for a fixed code and is merely emptied. A cell behind it is
  // taken out, and the following ones move up.
  if (cell < chartCellCount) {
    SetCellEntry(cell, -1);
    return;
  }
  if (cell < cellMap->count) cellMap->RemoveAt(cell, 1, false);
  --lastCell;
}

// Tells whether the glyph itself must go to clear the cell. True means it has at most one value
// and was left unchanged; false means that there was no glyph, or that one of several values was
// taken and the glyph stays.
bool FONT::DetachCellUnicode(int32 cell) {
  int32 g = GetCellGlyphIndex(cell);
  GLYPH* glyph = GetGlyph(g);
  if (!glyph) return false;
  if (UnicodeCount(glyph) < 2) return true;
  TakeUnicode(glyph, CellEntry(cell), true);
  DropUnicodeLookup();
  return false;
}

void FONT::UpdateCellsForRemovedGlyph(int32 g) {
  if (!cellMap) return;
  int32 end = std::min(lastCell + 1, cellMap->count);
  // Empties chart cells that show g and closes the gaps among the cells behind them. With 2 chart
  // cells, g = 3 and lowerAbove set, 3 5 | 4 3 6 becomes -1 4 | 3 5 and lastCell is 3.
  auto closeUp = [&](auto showsG, bool lowerAbove) {
    int32 w = chartCellCount;
    for (int32 c = 0; c < end; ++c) {
      int32& e = cellMap->items[c];
      // Asked before the entry is written. The write position w never runs ahead of c, so entries
      // still to be read are intact.
      bool hit = showsG(c);
      if (c < chartCellCount) {
        if (hit) e = -1;
        else if (lowerAbove && e > g) --e;
        continue;
      }
      if (hit) continue;
      int32 v = e;
      if (lowerAbove && v > g) --v;
      cellMap->items[w++] = v;
    }
    if (w < end) cellMap->RemoveAt(w, end - w, false);
    lastCell = w - 1;
  };
  if (chartMode == kChartEncoding) {
    closeUp([&](int32 c) { return cellMap->items[c] == g; }, true);
  } else if (chartMode == kChartGlyphOrder) {
    // Cell i shows glyph i, so losing a glyph just makes the chart one cell shorter.
    --lastCell;
  } else if (IsUnicodeChart()) {
    // Entries are codes here, so they are not lowered. The cells are tested through unicodeIndex,
    // which is therefore renumbered only afterwards.
    closeUp([&](int32 c) { return GetCellGlyphIndex(c) == g; }, false);
    if (unicodeIndex)
      for (int32 u = 0; u < 65536; ++u) {
        uint16& e = unicodeIndex[u];
        // Skipped before the comparisons, so that the "no glyph" mark is not lowered like an
        // index.
        if (e == kNoGlyph) continue;
        if (e == g) e = kNoGlyph;
        else if (e > g) --e;
      }
  }
}

// ---------------------------------------------------------------------------
// Encodings

int FONT::SetEncoding(int32 n) {
  if (n == encodingNumber) return 0;
  // The first switch to number 0 makes the encoding now in use the font's own. The copy must be
  // taken before another one is loaded over it. The result tells whether the number changed.
  if (n == 0 && !ownEncoding && encoding) {
    ownEncoding = std::make_unique<ENCODING>();
    ownEncoding->Assign(encoding.get());
  }
  if (!encoding) encoding = std::make_unique<ENCODING>();
  encodingNumber = n;
  if (n != 0) {
    if (!ENCODINGLIST::LoadByNumber(encoding.get(), n, false))
      ENCODINGLIST::LoadByNumber(encoding.get(), ENCODINGLIST::kEncodingStandard, false);
  } else if (ownEncoding) {
    encoding->Assign(ownEncoding.get());
  }
  return 1;
}

void FONT::SetEncodingByName(const char* name) {
  // A missing or unknown name leaves the number at 1. Upper and lower case are treated alike.
  encodingNumber = 1;
  if (!name) return;
  if (strcasecmp(name, "StandardEncoding") == 0)
    SetEncoding(1);
  else if (strcasecmp(name, "SymbolEncoding") == 0)
    SetEncoding(7);
  else if (strcasecmp(name, "ISOLatin1Encoding") == 0)
    SetEncoding(3);
}

// ---------------------------------------------------------------------------
// Removal, swapping, collection, glyph order map

void FONT::RemoveGlyphs(int32 first, int32 last) {
  int32 n = GlyphCount();
  first = std::max(first, 0);
  last = std::min(last, n - 1);
  if (last < first) return;
  // Borrowed glyphs must become the font's own before their references are changed below.
  OwnBorrowedGlyphs();
  if (undo) undo->RemoveRange(first, last);
  RemoveCollectionRange(first, last);
  ClearNameIndex();
  // References are adjusted while the list is still complete, because the call is given that list
  // along with the old indices.
  for (int32 i = 0; i < n; ++i)
    if (GLYPH* g = glyphs->items[i])
      g->RemoveGlyphRange(first, last, glyphs.get(), GLYPH::kRenumberDecompose);
  for (int32 i = first; i <= last; ++i) {
    if (!glyphs->items[i]) continue;
    // Announced while the glyph still exists, with its index from before the removal. DeleteAt
    // leaves the slots in place, so i stays right until RemoveAt closes the gap.
    NotifyGlyphRemoved(i);
    glyphs->DeleteAt(i);
  }
  glyphs->RemoveAt(first, last - first + 1, true);
  // Repeated because a look-up built during the notifications would hold the old indices.
  ClearNameIndex();
}

// Drops the removed glyphs from the collection and lowers the later ones, in place and in order.
// Removing 3 to 5 turns 2, 4, 7 into 2, 4.
void FONT::RemoveCollectionRange(int32 first, int32 last) {
  int32 d = last - first + 1;
  int32 w = 0;
  for (int32 i = 0; i < collection.count; ++i) {
    int32 e = collection.items[i];
    if (e >= first && e <= last) continue;
    collection.items[w++] = e > last ? e - d : e;
  }
  if (w < collection.count) collection.RemoveAt(w, collection.count - w, false);
}

void FONT::SwapGlyphs(int32 a, int32 b) {
  int32 n = GlyphCount();
  if (a == b || a < 0 || b < 0 || a >= n || b >= n) return;
  modified = 1;
  // Undo data, collection, references and chart tables all name glyphs by index, so each has a and
  // b exchanged along with the list slots.
  if (undo) undo->SwapKeys(a, b);
  ClearNameIndex();
  for (int32 i = 0; i < collection.count; ++i) {
    int32& e = collection.items[i];
    if (e == a) e = b;
    else if (e == b) e = a;
  }
  // The glyphs whose references are renumbered: a borrowed one becomes
  // the copy's own first (the others stay borrowed where they move).
  for (int32 i = 0; i < n; ++i) {
    GLYPH* g = glyphs->items[i];
    if (!g) continue;
    if (glyphs->Borrowed(g)) {
      if (!g->RefersToGlyph(a, b)) continue;
      g = OwnBorrowedGlyph(i);
    }
    g->SwapGlyphIndices(a, b);
  }
  std::swap(glyphs->items[a], glyphs->items[b]);
  if (cellMapValid) {
    if (chartMode == kChartEncoding) {
      int32 end = std::min(lastCell + 1, cellMap->count);
      for (int32 c = 0; c < end; ++c) {
        int32& e = cellMap->items[c];
        if (e == a) e = b;
        else if (e == b) e = a;
      }
    } else if (IsUnicodeChart() && unicodeIndex) {
      // The cells keep their codes, and exchanging the indices behind them leaves each cell
      // showing the same glyph. A glyph order chart needs no change, since its cells follow the
      // positions.
      for (int32 u = 0; u < 65536; ++u) {
        uint16& e = unicodeIndex[u];
        if (e == a) e = static_cast<uint16>(b);
        else if (e == b) e = static_cast<uint16>(a);
      }
    }
  }
  // The windows follow a three-step exchange through a spare slot.
  int32 d = n;
  *glyphs->At(d) = nullptr;
  // For a = 2, b = 5 and 10 glyphs the moves are 2 to 10, 5 to 2 and 10 to 5, so no two glyphs
  // share an index in between.
  NotifyGlyphMoved(a, d);
  NotifyGlyphMoved(b, a);
  NotifyGlyphMoved(d, b);
  glyphs->RemoveAt(d, 1, false);
}

// The map gives the new index for each old one. Entries with a negative target or beyond mapCount
// drop out, and the rest keep their order.
void FONT::RemapCollection(const int32* map, int32 mapCount) {
  if (!map) return;
  int32 w = 0;
  for (int32 i = 0; i < collection.count; ++i) {
    int32 e = collection.items[i];
    int32 v = e >= 0 && e < mapCount ? map[e] : -1;
    if (v < 0) continue;
    collection.items[w++] = v;
  }
  if (w < collection.count) collection.RemoveAt(w, collection.count - w, false);
}

// Starts a map from old to new glyph indices in which nothing has moved. The font keeps ownership;
// the pointer is good until FreeGlyphOrderMap or the next reset.
int32* FONT::ResetGlyphOrderMap() {
  FreeGlyphOrderMap();
  glyphOrderCount = GlyphCount();
  glyphOrderMap = std::make_unique<int32[]>(size_t(std::max(glyphOrderCount, 1)));
  FillGlyphOrderMap();
  return glyphOrderMap.get();
}

void FONT::FillGlyphOrderMap() {
  for (int32 i = 0; i < glyphOrderCount; ++i) glyphOrderMap[i] = i;
}

void FONT::FreeGlyphOrderMap() {
  glyphOrderMap.reset();
  glyphOrderCount = 0;
}

int32 FONT::GetGlyphOrder(int32 i) const {
  // -1 stands for a removed glyph as well as for an index outside the map or a missing map.
  if (!glyphOrderMap || i < 0 || i >= glyphOrderCount) return -1;
  return glyphOrderMap[i];
}

// Here i is the index from before any removal. With 5 glyphs, marking 2 gives 0, 1, -1, 2, 3.
void FONT::MarkGlyphOrderRemoved(int32 i) {
  if (!glyphOrderMap || i < 0 || i >= glyphOrderCount) return;
  glyphOrderMap[i] = -1;
  for (int32 k = i + 1; k < glyphOrderCount; ++k)
    if (glyphOrderMap[k] >= 0) --glyphOrderMap[k];
}
