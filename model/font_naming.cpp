// FONT: default and unique glyph names, looking glyphs up by cell and name,
// and the operations that bring glyphs into a font (AddGlyph, PutGlyph,
// AddNewGlyph) or rename them, keeping names unique, each Unicode value on
// one glyph, and the chart in step with the glyph list.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

#include "model/clock.h"
#include "model/designspace.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/nametable.h"
#include "model/undostore.h"

namespace {

// A null glyph, a null name and an empty name all count as unnamed, so a name that passed this
// test can go to the look-ups without a null check.
bool HasName(const GLYPH* g) { return g && g->name && g->name[0]; }

// The standard name of a Unicode value ("uniXXXX" when the table has none).
std::string StandardName(int32 u) {
  char buffer[NAMETABLE::kNameBufferSize];
  if (g_nameTable && g_nameTable->GetName(buffer, u)) return buffer;
  std::snprintf(buffer, sizeof buffer, "uni%.4X", static_cast<unsigned>(u & 0xFFFF));
  return buffer;
}

std::string UniName(int32 u) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "uni%.4X", static_cast<unsigned>(u & 0xFFFF));
  return buffer;
}

// The glyph name format applied to a number. The format is font data, so it
// is interpreted here rather than handed to printf: one integer conversion
// (d, i, u, x, X or o, with flags and a width) takes the number, "%%" is a
// percent sign, and anything else is copied as it stands.
std::string FormatGlyphNumber(const char* format, int32 number) {
  std::string out;
  // Set once the number has been placed, so a second conversion is copied as text: "g%d-%d" with 7
  // gives "g7-%d".
  bool used = false;
  for (const char* p = format; *p;) {
    if (*p != '%') {
      out += *p++;
      continue;
    }
    if (p[1] == '%') {
      out += '%';
      p += 2;
      continue;
    }
    const char* q = p + 1;
    std::string spec = "%";
    while (*q && std::strchr("-+ #0", *q)) spec += *q++;
    // At most three width digits are taken. A fourth leaves q on a digit, which is no conversion
    // letter, so the percent sign is then copied as text. A wide field that is accepted is cut to
    // the buffer by snprintf.
    int digits = 0;
    while (*q >= '0' && *q <= '9' && digits < 3) spec += *q++, ++digits;
    if (!used && *q && std::strchr("diuxXo", *q)) {
      char conv = *q == 'i' ? 'd' : *q;
      spec += conv;
      char buffer[64];
      if (conv == 'd')
        std::snprintf(buffer, sizeof buffer, spec.c_str(), static_cast<int>(number));
      else
        std::snprintf(buffer, sizeof buffer, spec.c_str(), static_cast<unsigned>(number));
      out += buffer;
      used = true;
      p = q + 1;
      continue;
    }
    out += *p++;  // not a conversion we fill: literal text
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// Names

std::string FONT::MakeDefaultGlyphName(int32 number, bool hexForm) const {
  // A negative number asks for a random one, scaled to 0..4096. The flag is needed because number
  // is overwritten next, and random picks must skip the special names below.
  bool random = number < 0;
  if (random) number = static_cast<int32>(static_cast<int64>(Random15()) * 4096 / 32767);
  char buffer[32];
  if (hexForm) {
    std::snprintf(buffer, sizeof buffer, "_%.4Xh", static_cast<unsigned>(number));
    return buffer;
  }
  if (!random) {
    static const char* const kSpecial[3] = {".notdef", "NULL", "CR"};
    if (number <= 2 && !NameTaken(kSpecial[number])) return kSpecial[number];
  }
  return FormatGlyphNumber(glyphNameFormat, number);
}

// Tries number, the next 17 numbers, then random ones with the counted number as fallback. The
// count rises in each round whichever name was tried, and the result is one past it, so a caller
// can carry on from there: with 5 and 6 taken, a start at 5 names by 7 and returns 8. The font is
// not changed; out may be null.
int32 FONT::MakeUniqueGlyphName(int32 number, std::string* out, bool hexForm) const {
  std::string name = MakeDefaultGlyphName(number, hexForm);
  SeedRandom(static_cast<uint32>(WallClock()));
  int retries = 0;
  while (NameTaken(name.c_str())) {
    ++number;
    ++retries;
    if (retries <= 17) {
      name = MakeDefaultGlyphName(number, hexForm);
      continue;
    }
    name = MakeDefaultGlyphName(-1, hexForm);
    // Random numbers only reach 4096; the counted number always ends the
    // search in a font that has used them all.
    if (NameTaken(name.c_str())) name = MakeDefaultGlyphName(number, hexForm);
  }
  if (out) *out = name;
  return number + 1;
}

// Numbers a copy of a name, counting on from a number already there: "A" gives "A.001", "A.001"
// gives "A.002", and "a.alt" gives "a.alt.001" because strtol reads nothing from "alt". Names in
// use are passed over.
std::string FONT::MakeNumberedName(const char* name) const {
  std::string base = name ? name : "";
  int32 count = 1;
  size_t n = base.size();
  if (n >= 4 && base[n - 4] == '.') {
    const char* tail = base.c_str() + n - 3;
    char* end = nullptr;
    long v = std::strtol(tail, &end, 10);
    if (end != tail) {
      count = static_cast<int32>(v) + 1;
      // A name that is nothing but a suffix keeps it, so the base is not emptied: ".001" becomes
      // ".001.002".
      if (n > 4) base.resize(n - 4);
    }
  }
  for (;; ++count) {
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".%03d", static_cast<int>(count));
    std::string candidate = base + suffix;
    if (!NameTaken(candidate.c_str())) return candidate;
  }
}

// ---------------------------------------------------------------------------
// Look-ups

GLYPH* FONT::GetCellGlyph(int32 cell) const {
  if (cell > lastCell) return nullptr;
  return GetGlyph(GetCellGlyphIndex(cell));
}

GLYPH* FONT::GlyphByName(const char* name) const {
  int32 i;
  return FindGlyph(name, &i, true) ? GetGlyph(i) : nullptr;
}

int32 FONT::FindCellOfGlyph(int32 glyphIndex) const {
  // Without a valid cell map the glyph counts as not shown. When several cells show it, the scan
  // returns the lowest.
  if (glyphIndex < 0 || !cellMapValid) return -1;
  for (int32 c = 0; c <= lastCell; ++c)
    if (GetCellGlyphIndex(c) == glyphIndex) return c;
  return -1;
}

int32 FONT::FindGlyphByEncodingName(int32 cell, const ENCODING* enc) const {
  if (!enc || cell < 0 || cell >= chartCellCount) return -1;
  const char* name = enc->GetName(cell);
  if (!name) return -1;
  return FindNameLinear(name);
}

// Tells a caller who is about to name glyph `except` whether another glyph has that name. The
// look-up may list glyphs that were renamed since, so a hit counts after its present name has been
// compared. An outdated entry without a match marks the look-up invalid, and the second pass
// searches a renewed one.
int32 FONT::FindOtherGlyphByName(const char* name, int32 except) const {
  if (!name) return -1;
  for (int pass = 0; pass < 2; ++pass) {
    EnsureNameLookup();
    auto it = nameLookup.find(name);
    if (it == nameLookup.end()) return -1;
    bool stale = false;
    for (int32 i : it->second) {
      const GLYPH* g = GetGlyph(i);
      if (g && g->GetName() && std::strcmp(g->GetName(), name) == 0) {
        if (i != except) return i;
      } else {
        stale = true;
      }
    }
    if (!stale) return -1;
    nameLookupValid = false;
  }
  return -1;
}

int32 FONT::FindOtherGlyphByUnicode(int32 u, int32 except) const { return FindUnicodeHolder(u, except); }

// A glyph in the cell decides, even an unnamed one, which gives an empty string. An empty cell
// falls back to what belongs there: the standard name of its code in a Unicode chart, else the
// encoding's name. nullopt means that the chart has no name to offer, which callers can tell from
// an empty name.
std::optional<std::string> FONT::GetCellName(int32 cell) const {
  if (const GLYPH* g = GetCellGlyph(cell)) return std::string(g->GetName() ? g->GetName() : "");
  if (chartMode == kChartGlyphOrder) return std::string();
  if (IsUnicodeChart()) {
    int32 u = GetCellUnicode(cell);
    if (u < 0) return std::nullopt;
    return StandardName(u);
  }
  if (!encoding) return std::nullopt;
  const char* name = encoding->GetName(cell);
  if (!name) return std::nullopt;
  // Placeholders of empty slots ("_" and digits) show as stars.
  if (name[0] == '_' && std::strspn(name + 1, "0123456789") == std::strlen(name + 1))
    return std::string("***");
  return std::string(name);
}

// ---------------------------------------------------------------------------
// Adding

int32 FONT::AddGlyph(std::unique_ptr<GLYPH> owned, int flags) {
  modified = 1;
  if (!owned) return -1;
  GLYPH* glyph = owned.get();  // the list holds it once it is placed

  // A glyph without a name is named from its Unicode values.
  if (!HasName(glyph)) {
    int k = UnicodeCount(glyph);
    bool named = false;
    for (int j = 0; j < k && !named; ++j) {
      std::string s = StandardName(UnicodeAt(glyph, j));
      if (!NameTaken(s.c_str())) {
        glyph->SetGlyphName(s.c_str());
        named = true;
      }
    }
    // Does nothing when a standard name was free. If these names are taken too, the glyph stays
    // unnamed and the branches below name it.
    for (int j = 0; j < k && !named; ++j) {
      std::string s = UniName(UnicodeAt(glyph, j));
      if (!NameTaken(s.c_str())) glyph->SetGlyphName(s.c_str());  // the last free one stays
    }
  }
  int32 clash = HasName(glyph) ? FindNameLinear(glyph->GetName()) : -1;

  if (chartMode == kChartGlyphOrder) {
    if (clash >= 0) glyph->SetGlyphName(MakeNumberedName(glyph->GetName()).c_str());
    if (!HasName(glyph)) {
      std::string s;
      MakeUniqueGlyphName(GlyphCount(), &s, false);
      glyph->SetGlyphName(s.c_str());
    }
    // One value in use costs the glyph its whole set: with 0x41 and 0x391 it loses both when 0x41
    // is held. The flags play no part here.
    for (int j = 0; j < UnicodeCount(glyph); ++j)
      if (GlyphByUnicode(UnicodeAt(glyph, j)) >= 0) {
        glyph->ClearUnicodes();
        break;
      }
    int32 n = AppendGlyph(std::move(owned));
    ++lastCell;
    SetCellEntry(n, n);
    return n;
  }

  if (!cellMapValid) return AppendGlyph(std::move(owned));

  if (IsUnicodeChart() && UnicodeCount(glyph) > 0) {
    EnsureUnicodeIndex();
    // Holds a glyph once even if it owns several of the values, so that it is not removed or moved
    // twice.
    std::vector<int32> owners;
    for (int j = 0; j < UnicodeCount(glyph); ++j) {
      uint16 o = unicodeIndex[UnicodeAt(glyph, j) & 0xFFFF];
      if (o != kNoGlyph && o < GlyphCount() &&
          std::find(owners.begin(), owners.end(), o) == owners.end())
        owners.push_back(o);
    }
    // The owners keep their values here and the new glyph drops its own; it gets a private code
    // further down.
    if ((flags & kPlaceAsNew) && !owners.empty()) {
      glyph->ClearUnicodes();
    } else {
      for (size_t k = 0; k < owners.size(); ++k) {
        int32 o = owners[k];
        if (flags & kPlaceReplace) {
          RemoveGlyphs(o, o);
          // Removing glyph o moves the ones above it down by one, so owners still waiting must
          // follow: of 3 and 7, once 3 is gone, 7 has become 6. The Unicode index gets the same
          // correction below.
          for (size_t j = k + 1; j < owners.size(); ++j)
            if (owners[j] > o) --owners[j];
          for (int32 u = 0; u < 65536; ++u) {
            uint16& e = unicodeIndex[u];
            // The empty mark must be skipped before the comparisons, or the decrement could turn
            // it into a glyph number.
            if (e == kNoGlyph) continue;
            if (e == o) e = kNoGlyph;
            else if (e > o) --e;
          }
        } else {
          GLYPH* owner = GetGlyph(o);
          owner->ClearUnicodes();
          DropUnicodeLookup();
          // Having lost its values, the owner needs another code to be shown by, so it gets an
          // unused private one and a cell for it. With none left it stays in the font without that
          // cell.
          int32 p = FreePrivateCode(kPrivateFirst);
          if (p >= 0) {
            unicodeIndex[p] = static_cast<uint16>(o);
            AppendCell(p);
          }
        }
      }
    }
    // Owners may have gone: look for the name again.
    clash = HasName(glyph) ? FindNameLinear(glyph->GetName()) : -1;
    if (!HasName(glyph)) {
      std::string s;
      MakeUniqueGlyphName(GlyphCount(), &s, false);
      glyph->SetGlyphName(s.c_str());
    } else if (clash >= 0) {
      if (flags & kPlaceAsNew) {
        glyph->SetGlyphName(MakeNumberedName(glyph->GetName()).c_str());
      } else {
        std::string s;
        // The glyph already in the font gives up the name and the new one keeps it.
        MakeUniqueGlyphName(clash, &s, false);
        SetNameOf(clash, s.c_str());
      }
    }
    int32 n = AppendGlyph(std::move(owned));
    for (int j = 0; j < UnicodeCount(glyph); ++j) {
      int32 u = UnicodeAt(glyph, j) & 0xFFFF;
      unicodeIndex[u] = static_cast<uint16>(n);
      bool shown = false;
      // Cells of a Unicode chart hold codes, not glyph numbers. A code that has a cell already
      // shows the new glyph through unicodeIndex, and a second cell would show it twice.
      for (int32 c = 0; c <= lastCell && !shown; ++c) shown = CellEntry(c) == u;
      if (!shown) AppendCell(u);
    }
    if (UnicodeCount(glyph) == 0) {
      // It gave its values up to their owners; a private code shows it.
      int32 p = FreePrivateCode(kPrivateFirst);
      if (p >= 0) {
        unicodeIndex[p] = static_cast<uint16>(n);
        AppendCell(p);
      }
    }
    return n;
  }

  // Placing by name starts here, for encoding charts and for glyphs without values in a Unicode
  // chart.
  if (HasName(glyph) && clash >= 0) {
    if (flags & kPlaceAsNew) {
      glyph->SetGlyphName(MakeNumberedName(glyph->GetName()).c_str());
      return PutGlyph(lastCell + 1, std::move(owned), 0);
    }
    int32 cell = FindCellOfGlyph(clash);
    // In the namesake's cell, PutGlyph replaces that glyph or moves it to the end, as the flags
    // say. If the namesake has no cell, the new glyph goes to the end under another name.
    return PutGlyph(cell >= 0 ? cell : lastCell + 1, std::move(owned), flags);
  }
  if (!HasName(glyph)) {
    std::string s;
    MakeUniqueGlyphName(GlyphCount(), &s, false);
    glyph->SetGlyphName(s.c_str());
  }
  int32 cell = -1;
  if (!encoding || !encoding->FindName(glyph->GetName(), &cell) || cell < 0) cell = lastCell + 1;
  // kPlaceAsNew must be masked out: PutGlyph sends it back to AddGlyph, which would arrive here
  // again without end.
  return PutGlyph(cell, std::move(owned), flags & ~kPlaceAsNew);
}

// Puts a glyph at a given cell. The values it came with are cleared, since the cell or the final
// name decides them; the kPlaceAsNew route leaves for AddGlyph before that. Takes ownership and
// returns the glyph's index, or -1 for null.
int32 FONT::PutGlyph(int32 cell, std::unique_ptr<GLYPH> glyph, int flags) {
  modified = 1;
  if (!glyph) return -1;
  if (flags & kPlaceAsNew) return AddGlyph(std::move(glyph), flags);
  glyph->ClearUnicodes();
  if (IsUnicodeChart()) return PutUnicodeCell(cell, std::move(glyph), flags);
  if (chartMode == kChartGlyphOrder) return PutGlyphOrderCell(cell, std::move(glyph), flags);
  return PutEncodingCell(cell, std::move(glyph), flags);
}

// Overwrites glyph g in its slot, so its index and its GLYPH object stay and whatever refers to
// them still holds. What belonged to the old drawing goes first: its undo steps and its entries in
// the collection.
void FONT::ReplaceGlyphContent(int32 g, std::unique_ptr<GLYPH> glyph) {
  GLYPH* target = glyphs->items[g];
  NotifyGlyphRemoved(g);
  if (undo) undo->Forget(g, 0);
  int32 w = 0;
  // Compacts in place and keeps the order: 4, 2, 4, 9 without 4 leaves 2, 9 and a tail of two to
  // cut.
  for (int32 i = 0; i < collection.count; ++i)
    if (collection.items[i] != g) collection.items[w++] = collection.items[i];
  if (w < collection.count) collection.RemoveAt(w, collection.count - w, false);
  // Must run before CopyFrom, while the old name can still be read.
  if (target->GetName()) NameLookupRemove(g, target->GetName());
  target->CopyFrom(glyph.get());
  if (target->GetName()) NameLookupAdd(g, target->GetName());
  DropUnicodeLookup();
}

// Handles a cell outside the chart, an occupied cell and an empty one. Cells hold glyph numbers
// here, and n, taken before the append, is the number the new glyph will get. Its Unicode values
// come from its final name, hence the step at the end.
int32 FONT::PutEncodingCell(int32 cell, std::unique_ptr<GLYPH> owned, int flags) {
  GLYPH* glyph = owned.get();
  bool clash = HasName(glyph) && NameTaken(glyph->GetName());
  bool listed = HasName(glyph) && encoding && encoding->HasName(glyph->GetName());
  int32 n = GlyphCount();
  int32 g = cell <= lastCell ? GetCellGlyphIndex(cell) : -1;
  if (cell > lastCell || cell < 0) {
    // A name listed in the encoding belongs to a cell there, so a glyph put past the chart may not
    // keep it, nor a name already in use.
    if (listed || clash || !HasName(glyph)) {
      std::string s;
      MakeUniqueGlyphName(lastCell + 1, &s, false);
      glyph->SetGlyphName(s.c_str());
    }
    AppendCell(n);
    AppendGlyph(std::move(owned));
  } else if (g >= 0) {
    GLYPH* old = glyphs->items[g];
    glyph->SetGlyphName(old->GetName());
    if (flags & kPlaceReplace) {
      ReplaceGlyphContent(g, std::move(owned));
      // old still points to the slot, which now holds the new drawing; owned has been handed over.
      AssignUnicodesFromName(old);
      if (changeHook)
        for (int32 i = 0; i < GlyphCount(); ++i)
          if (glyphs->items[i] && glyphs->items[i]->UsesComponent(g))
            changeHook(kHookComponentUser, this, static_cast<intptr_t>(i));
      return g;
    }
    SetNameOf(g, MakeDefaultGlyphName(lastCell + 1, false).c_str());
    // The old glyph's values follow its new name before the new glyph claims those of the former
    // name.
    AssignUnicodesFromName(old);
    AppendCell(g);
    SetCellEntry(cell, n);
    AppendGlyph(std::move(owned));
  } else {
    const char* encName =
        cell < chartCellCount && encoding ? encoding->GetName(cell) : nullptr;
    if (encName) {
      glyph->SetGlyphName(encName);
    } else if (clash || !HasName(glyph)) {
      std::string s;
      MakeUniqueGlyphName(cell, &s, false);
      glyph->SetGlyphName(s.c_str());
    }
    SetCellEntry(cell, n);
    AppendGlyph(std::move(owned));
  }
  AssignUnicodesFromName(glyph);
  return n;
}

// Cells hold codes here and unicodeIndex leads from code to glyph. A new glyph on an occupied cell
// therefore changes the index entry and leaves the cell alone, while the old glyph moves to a
// private code with a cell at the end.
int32 FONT::PutUnicodeCell(int32 cell, std::unique_ptr<GLYPH> owned, int flags) {
  GLYPH* glyph = owned.get();
  EnsureUnicodeIndex();
  bool clash = HasName(glyph) && NameTaken(glyph->GetName());
  bool listed = HasName(glyph) && encoding && encoding->HasName(glyph->GetName());
  int32 n = GlyphCount();
  if (cell > lastCell || cell < 0) {
    if (listed || clash || !HasName(glyph)) {
      std::string s;
      MakeUniqueGlyphName(lastCell + 1, &s, false);
      glyph->SetGlyphName(s.c_str());
    }
    int32 p = FreePrivateCode(kPrivateFirst);
    if (p >= 0) {
      AppendCell(p);
      unicodeIndex[p] = static_cast<uint16>(n);
    }
    return AppendGlyph(std::move(owned));
  }
  int32 g = GetCellGlyphIndex(cell);
  if (g >= 0) {
    GLYPH* old = glyphs->items[g];
    int32 u = CellEntry(cell) & 0xFFFF;
    // Must be read before ReplaceGlyphContent overwrites old. It tells whether the cell's code is
    // also a Unicode value of the glyph or just a place to show it.
    bool keep = UnicodeCount(old) > 0 || cell < chartCellCount;
    glyph->SetGlyphName(old->GetName());
    if (flags & kPlaceReplace) {
      ReplaceGlyphContent(g, std::move(owned));
      if (keep) old->AddUnicode(u);
      if (changeHook)
        for (int32 i = 0; i < GlyphCount(); ++i)
          if (glyphs->items[i] && glyphs->items[i]->UsesComponent(g))
            changeHook(kHookComponentUser, this, static_cast<intptr_t>(i));
      DropUnicodeLookup();
      return g;
    }
    TakeUnicode(old, u, false);
    DropUnicodeLookup();
    SetNameOf(g, MakeDefaultGlyphName(lastCell + 1, false).c_str());
    int32 p = FreePrivateCode(kPrivateFirst);
    if (p >= 0) {
      unicodeIndex[p] = static_cast<uint16>(g);
      AppendCell(p);
    }
    unicodeIndex[u] = static_cast<uint16>(n);
    if (keep) glyph->AddUnicode(u);
    return AppendGlyph(std::move(owned));
  }
  int32 code = GetCellUnicode(cell);
  if (code < 0) code = FreePrivateCode(kPrivateFirst);
  if (code >= 0) {
    SetCellEntry(cell, code);
    unicodeIndex[code] = static_cast<uint16>(n);
    if (cell < chartCellCount) glyph->AddUnicode(code);
  }
  if (!HasName(glyph) || clash) NameGlyphFromUnicode(glyph, cell);
  return AppendGlyph(std::move(owned));
}

// Makes room at index: references to index itself and to higher ones rise by one, within the
// glyphs, the collection and the undo keys. Call it before the insertion. For index 2 in a font of
// three glyphs the undo table is 0, 1, 3, 4.
void FONT::RaiseReferencesAbove(int32 index) {
  OwnBorrowedGlyphs();
  for (int32 i = 0; i < GlyphCount(); ++i)
    if (GLYPH* g = glyphs->items[i]) g->ShiftGlyphIndices(index, 1);
  for (int32 i = 0; i < collection.count; ++i)
    if (collection.items[i] >= index) ++collection.items[i];
  if (undo) {
    std::vector<int32> table(static_cast<size_t>(GlyphCount()) + 1);
    for (int32 k = 0; k < static_cast<int32>(table.size()); ++k) table[k] = k < index ? k : k + 1;
    undo->MapKeys(table.data(), static_cast<int32>(table.size()));
  }
}

// The glyph is named by its position, whatever name it came with. Without kPlaceReplace the glyph
// in the cell is kept: with 10 glyphs and cell 3, the new one is appended as 10, then trades
// places with 3.
int32 FONT::PutGlyphOrderCell(int32 cell, std::unique_ptr<GLYPH> glyph, int flags) {
  if (cell < 0) cell = 0;
  std::string s;
  MakeUniqueGlyphName(cell, &s, false);
  glyph->SetGlyphName(s.c_str());
  ClearNameIndex();
  glyph->ClearUnicodes();
  if (flags & kPlaceReplace) {
    if (cell < GlyphCount()) {
      // The removal lowers the numbers above cell, so they must be raised again before the
      // insertion, or references would end up one too low.
      RemoveGlyphs(cell, cell);
      RaiseReferencesAbove(cell);
      glyphs->Insert(cell, std::move(glyph));
      ClearNameIndex();
      return cell;
    }
    int32 n = AppendGlyph(std::move(glyph));
    AppendCell(n);
    return n;
  }
  int32 n = AppendGlyph(std::move(glyph));
  AppendCell(n);
  if (cell < n) {
    SwapGlyphs(n, cell);
    return cell;
  }
  return n;
}

// Flags of 0 keep a glyph of the same name in the font. widths needs one value per master; null
// gives zero widths.
int32 FONT::AddNewGlyph(const char* name, const int16* widths) {
  auto g = std::make_unique<GLYPH>(Masters());
  g->SetGlyphName(name);
  for (int m = 0; m < g->masters; ++m) g->metrics[m].x = widths ? widths[m] : 0;
  return AddGlyph(std::move(g), 0);
}

int32 FONT::AddNewGlyph(const char* name) {
  int16 widths[kMaxMasters];
  // Half the em, such as 500 for 1000 units, for as many masters as a glyph can have.
  for (int16& w : widths) w = static_cast<int16>(info.upm >> 1);
  return AddNewGlyph(name, widths);
}

// ---------------------------------------------------------------------------
// Renaming

void FONT::RemoveGlyphNotifyingMoves(int32 g) {
  ResetGlyphOrderMap();
  RemoveGlyphs(g, g);
  MarkGlyphOrderRemoved(g);
  if (cellMapValid) UpdateCellsForRemovedGlyph(g);
  for (int32 i = 0; i < glyphOrderCount; ++i)
    if (glyphOrderMap[i] != i) NotifyGlyphMoved(i, glyphOrderMap[i]);
}

// Clears the way, then writes: other holders of the name and the values are dealt with before the
// glyph receives them. Its values are replaced as a set, so null unicodes or a count of 0 leaves
// it with none. Returns 0 when index has no glyph.
int FONT::RenameGlyph(int32 index, const char* name, int count, const int32* unicodes, int flags) {
  modified = 1;
  if (!GetGlyph(index)) return 0;
  if (name) {
    int32 other = FindOtherGlyphByName(name, index);
    if (other >= 0) {
      if (flags & kPlaceReplace) {
        RemoveGlyphNotifyingMoves(other);
        index = GetGlyphOrder(index);
        FreeGlyphOrderMap();
      } else {
        std::string s;
        MakeUniqueGlyphName(other, &s, false);
        SetNameOf(other, s.c_str());
      }
    }
  }
  for (int k = 0; k < count && unicodes; ++k) {
    int32 u = unicodes[k];
    // Repeats until no other glyph holds u. With kPlaceReplace a holder is removed if u is its
    // single value; one with more values loses u and stays.
    for (int32 h; (h = FindOtherGlyphByUnicode(u, index)) >= 0;) {
      if ((flags & kPlaceReplace) && UnicodeCount(glyphs->items[h]) < 2) {
        RemoveGlyphNotifyingMoves(h);
        index = GetGlyphOrder(index);
        FreeGlyphOrderMap();
      } else {
        std::vector<int32> before = ValuesOf(glyphs->items[h]);
        TakeUnicode(glyphs->items[h], u, false);
        TouchUnicodes(h, before);
        if (glyphs->items[h]->FindUnicode(u) >= 0) break;  // cannot happen; never loop
      }
    }
  }
  SetNameOf(index, name);
  GLYPH* g = glyphs->items[index];
  std::vector<int32> before = ValuesOf(g);
  g->ClearUnicodes();
  for (int k = 0; k < count && unicodes; ++k) g->AddUnicode(unicodes[k]);
  TouchUnicodes(index, before);
  return 1;
}

// Drops the cached cell images but not the glyphs; empty slots in the list are skipped.
void FONT::FreeGlyphCaches() {
  chartLook = 0;
  for (int32 i = 0; i < GlyphCount(); ++i) {
    GLYPH* g = glyphs->items[i];
    if (!g) continue;
    g->cellImage.reset();
    g->cellImageSize = 0;
  }
}
