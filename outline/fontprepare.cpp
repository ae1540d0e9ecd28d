// The steps that make a font ready for generation: control glyphs in their
// places, hint conflicts resolved, glyphs autohinted, dimensions, average
// width and bounding box worked out (FONT::PrepareForGeneration).
#include "outline/fontprepare.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "model/font.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/ttinfo.h"
#include "outline/autohint.h"
#include "outline/hintreplace.h"

namespace {

using Names = std::initializer_list<const char*>;

bool IsEmptyGlyph(const GLYPH* g) {
  return g && g->count == 0 && !g->HasData(GLYPH::kDataComponents);
}

// Whether the glyph may stand as a predefined control glyph (the null glyph
// of U+0000, the carriage return of U+000D): a glyph that carries another
// character ("carriagereturn" is the name of the visible arrow U+21B5) would
// lose it there.
bool MayBeControl(const GLYPH* g, int32 code) {
  if (!g) return false;
  for (int u = 0; u < g->GetUnicodeCount(); ++u)
    if (g->GetUnicode(u) != code) return false;
  return true;
}

// The first glyph of the name in glyph order, else -1, as FindGlyph gives
// it. The few names asked for here are looked for along the list: a font
// that has no name look-up yet (one just opened for generation) does not
// build one for them.
int32 FirstGlyphNamed(const FONT* font, const char* name) {
  for (int32 i = 0; i < font->GlyphCount(); ++i) {
    const GLYPH* g = font->GetGlyph(i);
    if (g && g->GetName() && std::strcmp(g->GetName(), name) == 0) return i;
  }
  return -1;
}

// The first glyph of the names at or after index `from` that may stand for
// the control character `code`, else -1.
int32 FirstNamed(const FONT* font, Names names, int32 from, int32 code = -1) {
  for (const char* n : names) {
    const int32 i = FirstGlyphNamed(font, n);
    if (i >= 0 && i >= from &&
        (code < 0 || MayBeControl(font->GetGlyph(i), code)))
      return i;
  }
  return -1;
}

// The first of the names that no glyph has, else a numbered variant of the
// first: a control glyph the generation adds never shares its name with a
// glyph of the font (a letter named "CR", as a font without glyph names
// has its glyph 2 named, would lose its rules and kerning to it).
std::string FreeName(const FONT* font, Names names) {
  for (const char* n : names)
    if (FirstGlyphNamed(font, n) < 0) return n;
  return font->MakeNumberedName(*names.begin());
}

}  // namespace

void PrepareForGeneration(FONT* font, int flags, FONT::GENERATIONPLACES* places) {
  // PostScript names take only the printable ASCII characters.
  if (font->info.font_name) {
    char* w = font->info.font_name.get();
    for (const char* r = font->info.font_name.get(); *r; ++r)
      if (static_cast<signed char>(*r) > 32) *w++ = *r;
    *w = 0;
  }
  const int masters = font->Masters();
  const bool symbol = font->info.ms_charset == FONTINFO::kCharsetSymbol;

  int16 spaceWidth[kMaxMasters];
  for (int m = 0; m < kMaxMasters; ++m) spaceWidth[m] = int16(font->info.upm / 2);
  {
    int32 s = FirstGlyphNamed(font, "space");
    if (s < 0) s = font->GlyphByUnicode(symbol ? 0xF020 : 0x20);
    if (s < 0) s = FirstGlyphNamed(font, "nbspace");
    if (s < 0) s = font->GlyphByUnicode(symbol ? 0xF0A0 : 0xA0);
    if (const GLYPH* g = font->GetGlyph(s))
      for (int m = 0; m < masters && m < g->masters; ++m) spaceWidth[m] = g->Metrics(m).x;
  }
  // A glyph the generated file needs: while the places are recorded it is
  // only appended, so that the chart never shows it and it can go again.
  auto add = [&](std::unique_ptr<GLYPH> g) {
    if (!places) return font->AddGlyph(std::move(g), 0);
    if (places->firstAdded < 0) places->firstAdded = font->GlyphCount();
    const int32 n = font->AppendGlyph(std::move(g));
    font->DropUnicodeLookup();
    return n;
  };
  auto newEmpty = [&](const char* name, bool spaced) {
    auto g = std::make_unique<GLYPH>(masters);
    g->SetGlyphName(name);
    for (int m = 0; m < masters; ++m) g->Metrics(m).x = spaced ? spaceWidth[m] : 0;
    return add(std::move(g));
  };
  auto place = [&](int32 from, int32 to) {
    if (from < 0 || from == to) return;
    font->SwapGlyphs(from, to);
    if (places) places->swaps.emplace_back(from, to);
  };

  int32 notdef = FirstGlyphNamed(font, ".notdef");
  if (notdef < 0) notdef = newEmpty(".notdef", true);
  place(notdef, 0);

  if (flags & FONT::kPrepareTrueTypeOrder) {
    const GLYPH* g1 = font->GetGlyph(1);
    if (font->GlyphCount() < 2 || !IsEmptyGlyph(g1) || g1->Metrics(0).x != 0 ||
        !MayBeControl(g1, 0)) {
      int32 n = FirstNamed(font, {".null", "NULL", "NUL"}, 1, 0);
      if (n < 0) n = newEmpty(FreeName(font, {".null", "NULL", "NUL"}).c_str(), false);
      place(n, 1);
    }
    const GLYPH* g2 = font->GetGlyph(2);
    bool accepted = false;
    if (g2 && g2->name && MayBeControl(g2, 0x0D))
      for (const char* n : {"CR", "cr", "carriagereturn", "nonmarkingreturn", ".002"})
        accepted = accepted || std::strcmp(g2->GetName(), n) == 0;
    if (!accepted && IsEmptyGlyph(g2) && MayBeControl(g2, 0x0D)) {
      accepted = true;
      for (int m = 0; m < masters; ++m) accepted = accepted && g2->Metrics(m).x == spaceWidth[m];
    }
    if (!accepted) {
      int32 n = FirstNamed(font, {"nonmarkingreturn", "CR", "cr", "carriagereturn"}, 2, 0x0D);
      if (n < 0) n = newEmpty(FreeName(font, {"CR", "nonmarkingreturn", "cr"}).c_str(), true);
      place(n, 2);
    }
  }

  {
    int32 s = FirstNamed(font, {"space", "uni0020", "nbspace", "u0020"}, 0);
    if (s < 0) s = font->GlyphByUnicode(0x20);
    if (s < 0) s = font->GlyphByUnicode(0xF020);
    if (s < 0 && (flags & FONT::kPrepareSpace)) {
      auto g = std::make_unique<GLYPH>(masters);
      g->SetGlyphName("space");
      for (int m = 0; m < masters; ++m) g->Metrics(m).x = int16(font->info.upm / 2);
      g->ClearUnicodes();
      g->AddUnicode(symbol ? 0xF020 : 0x20);
      s = add(std::move(g));
    }
    // The first three places are taken by now; a space among them stays.
    if ((flags & FONT::kPrepareTrueTypeOrder) && s >= 3) place(s, 3);
  }

  if (flags & FONT::kPrepareZones) font->AutoZones(0);

  // Autohinting changes the hints of every glyph.
  if (flags & FONT::kPrepareAutohint) font->OwnBorrowedGlyphs();
  for (int32 i = 0; i < font->GlyphCount(); ++i) {
    GLYPH* g = font->GetGlyph(i);
    if (!g || !g->hints) continue;
    if (font->glyphs->Borrowed(g)) {
      // A borrowed glyph whose hints and state the checks leave as they
      // are stays borrowed; any other becomes the copy's own first.
      bool conflict = false;
      if (g->CheckedHintState(&conflict) == g->state && !conflict) continue;
      g = font->OwnBorrowedGlyph(i);
    }
    const bool indexed = !g->indexed && g->count > 10 && g->BuildNodeIndex();
    if (g->HasHintConflicts()) AutoReplaceHints(g);
    g->CheckHintsValid();
    if (indexed) g->DropNodeIndex();
  }

  for (int m = 0; m < masters; ++m) {
    if (flags & FONT::kPrepareDimensions) font->AutoDimensions(m, 0xF);
    if (flags & FONT::kPrepareAutohint) {
      // Glyphs without hints of either direction are autohinted with the
      // master's zones; empty glyphs lose their hint records.
      int16 zoneValues[2 * 16];
      int zoneCount = 0;
      font->GetAlignmentZones(zoneValues, &zoneCount, m);
      SHINT zones[16];
      for (int z = 0; z < zoneCount && z < 16; ++z)
        zones[z] = SHINT{zoneValues[2 * z], zoneValues[2 * z + 1]};
      for (int32 i = 0; i < font->GlyphCount(); ++i) {
        GLYPH* g = font->GetGlyph(i);
        if (!g) continue;
        if (g->count == 0) {
          g->hints.reset();
          continue;
        }
        const bool indexed = !g->indexed && g->count > 10 && g->BuildNodeIndex();
        if (!g->HasData(GLYPH::kDataHints))
          Autohint(g, m, zones, zoneCount, font->glyphs.get(), int(font->info.upm));
        g->CheckHintsValid();
        if (indexed) g->DropNodeIndex();
      }
    }
    if (flags & FONT::kPrepareAverageWidth) font->CalcAverageWidth(m);
    if (flags & FONT::kPrepareBoundingBox) font->CalcBoundingBox(m, true, true);
  }
}
