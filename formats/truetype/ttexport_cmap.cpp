// TrueType generation: the character map ('cmap') of the output font and
// the Unicode and code page range bits of 'OS/2'.
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "formats/truetype/ttexport.h"
#include "formats/truetype/ttexport_work.h"
#include "formats/truetype/ttf_cmap.h"
#include "formats/truetype/ttf_glyf.h"
#include "formats/truetype/ttf_os2.h"
#include "model/codepage.h"
#include "model/font.h"
#include "model/glyph.h"

namespace {

bool NamedOneOf(const GLYPH* g, std::initializer_list<const char*> names) {
  if (!g->name) return false;
  for (const char* n : names)
    if (std::strcmp(g->GetName(), n) == 0) return true;
  return false;
}

// The leading places of a generated font, as FONT::PrepareForGeneration
// fills them.
enum : int32 {
  kLeadingNotdef = 0,
  kLeadingNull = 1,
  kLeadingReturn = 2,
  kLeadingSpace = 3,
  kLeadingCount = 4,
};

// Whether the glyph standing at place 1, 2 or 3 of a font whose 'head'
// flags keep the four leading glyphs is the null glyph, the return glyph or
// the space that place is for, as FONT::PrepareForGeneration puts them
// there (an empty glyph or one of their names, the space also by its
// character). A font written without that order keeps its own glyphs
// there, which do not take the control codes or the space.
bool HoldsItsPlace(const GLYPH* g, int32 place) {
  if (!g) return false;
  const bool empty = g->count == 0 && !g->HasData(GLYPH::kDataComponents);
  switch (place) {
    case kLeadingNull:
      return empty || NamedOneOf(g, {".null", "NULL", "NUL"});
    case kLeadingReturn:
      return empty || NamedOneOf(g, {"CR", "cr", "carriagereturn", "nonmarkingreturn", ".002"});
    default:  // kLeadingSpace
      if (NamedOneOf(g, {"space", "uni0020", "nbspace", "u0020"})) return true;
      for (int u = 0; u < g->GetUnicodeCount(); ++u)
        if (g->GetUnicode(u) == 0x20 || g->GetUnicode(u) == 0xF020) return true;
      return false;
  }
}

}  // namespace

// Made public for the tests: the groups of a format 12 subtable from pairs
// sorted by code.
std::vector<TTcmapGroup> TTExportGroups(const std::vector<std::pair<uint32, uint32>>& sorted) {
  std::vector<TTcmapGroup> groups;
  for (const auto& [code, glyph] : sorted) {
    if (!groups.empty() && code == groups.back().lastCode + 1 &&
        glyph == groups.back().firstGlyph + (code - groups.back().firstCode)) {
      groups.back().lastCode = code;
    } else {
      groups.push_back({code, code, glyph});
    }
  }
  return groups;
}

void TT_EXPORT::WriteCharacterMap(WORK& w) {
  const FONT* font = w.font;
  auto* cmap = dynamic_cast<cmapTABLE*>(w.ttf.GetTable(TTK_cmap));
  if (!cmap) return;
  cmap->state = kTTChanged;
  TTcmapSubtable* mac = GetOrCreateSubtableOfFormat(cmap, 1, 0, kCmapTrimmed);
  TTcmapSubtable* win = GetOrCreateSubtableOfFormat(cmap, 3, w.winEncoding, kCmapSegments);
  if (!mac || !win || mac->glyphs.size() < 256 || win->glyphs.size() < 65536) {
    cmap->error = TTERR_MEMORY;
    return;
  }
  std::vector<uint16>& W = win->glyphs;  // by code
  std::vector<uint16>& M = mac->glyphs;
  const int32 F = w.special;
  const uint16* ansi = BuiltinEncodingTable(0) + 1;
  const int32 n = outputCount;
  // The leading places the control glyphs and the space really hold: they
  // take the control codes and the space below, and no character of their
  // own; a glyph of the font's own at one of them keeps its characters.
  const int32 outputGlyphs = w.ttf.GetGlyphCount();
  bool held[kLeadingCount] = {true, false, false, false};
  for (int32 place = kLeadingNull; place < F && place < kLeadingCount; ++place)
    held[place] = place < outputGlyphs && HoldsItsPlace(font->GetGlyph(SourceOf(place)), place);
  auto reserved = [&](int32 j) { return j >= 0 && j < F && held[j]; };

  if (w.preview) {
    for (int32 j = 1; j < n && 62 + j <= 0xFFFF; ++j) W[size_t(62 + j)] = uint16(j);
  } else if (flags & TTE_UNICODE) {
    for (int32 j = 1; j < n; ++j) {
      if (reserved(j)) continue;
      const GLYPH* g = font->GetGlyph(SourceOf(j));
      if (!g) continue;
      for (int u = 0; u < g->GetUnicodeCount(); ++u) {
        const int32 v = g->GetUnicode(u);
        if (v >= 0 && v < 0xFFFF) W[size_t(v)] = uint16(j);
      }
    }
    if (w.callerCodepage) {
      // The glyphs of the selected code page go to the Windows 1252
      // positions of their codes.
      uint16 g[256];
      for (int32 c = 0; c < 256; ++c) {
        const uint16 t = w.callerCodepage[c];
        g[c] = t == 0xFFFF ? 0 : W[t];
      }
      for (int32 c = 0; c < 256; ++c) {
        if (ansi[c] != 0xFFFF) W[ansi[c]] = g[c];
        M[size_t(c)] = g[c];
      }
    } else {
      for (int32 u = 0; u < 0xFFFF; ++u) {
        const int32 c = w.codeMap[size_t(u)];
        if (c >= 0 && c < 256) M[size_t(c)] = W[size_t(u)];
      }
    }
  } else if (!(font->cellMap && font->cellMapValid && font->cellMap->count > 0)) {
    const int32 glyphs = std::min<int32>(0xFFE0, w.ttf.GetGlyphCount());
    for (int32 j = 0; j < glyphs; ++j) {
      W[size_t(j + 32)] = uint16(j);
      if (j < 256) M[size_t(j)] = uint16(j);
    }
  } else {
    for (int32 c = 0; c < font->cellMap->count; ++c) {
      const int32 gi = font->GetCellGlyphIndex(c);
      if (gi <= 0 || reserved(gi) || !font->GetGlyph(gi)) continue;
      const int32 o = OutputOf(gi);
      if (o < 0) continue;
      if (w.symbol) {
        if (0xF000 + c <= 0xFFFF) W[size_t(0xF000 + c)] = uint16(o);
      } else if (c < 256) {
        if (ansi[c] != 0xFFFF) W[ansi[c]] = uint16(o);
        if (c == 183) W[0x2219] = uint16(o);
      }
      if (c < 256) M[size_t(c)] = uint16(o);
    }
  }

  W[0xFFFF] = 0;
  M[1] = M[2] = M[127] = 0;
  // The leading special glyphs, as far as the font has them.
  if (F == kLeadingCount) {
    if (held[kLeadingNull]) M[0] = M[8] = M[29] = kLeadingNull;
    if (held[kLeadingReturn]) M[9] = M[13] = kLeadingReturn;
    if (held[kLeadingSpace]) {
      M[32] = M[202] = kLeadingSpace;
      W[w.symbol ? 0xF020 : 0x20] = kLeadingSpace;
      if (!w.symbol && W[0xA0] == 0) W[0xA0] = kLeadingSpace;
    }
  }
  // Only the first 256 codes belong to the Macintosh map.
  std::fill(M.begin() + 256, M.end(), uint16(0));

  // Glyphs named by a code ("u1F600") reach past the 16-bit map through a
  // format 12 subtable. A code the 16-bit map already gives keeps its glyph
  // there, so the subtable's groups never overlap.
  std::vector<std::pair<uint32, uint32>> pairs;
  for (uint32 c = 0; c < 0xFFFF; ++c)
    if (W[c]) pairs.emplace_back(c, W[c]);
  bool named = false;
  for (int32 k = 0; k < n; ++k) {
    const GLYPH* g = (w.preview && k == 0) ? nullptr : font->GetGlyph(SourceOf(k));
    const int32 code = g ? CodeFromUName(g->GetName()) : -1;
    if (code < 0) continue;
    if (code < 0xFFFF && W[size_t(code)]) continue;
    pairs.emplace_back(uint32(code), uint32(k));
    named = true;
  }
  if (named) {
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end(),
                            [](const auto& a, const auto& b) { return a.first == b.first; }),
                pairs.end());
    if (TTcmapSubtable* full = GetOrCreateSubtableOfFormat(cmap, 3, 10, kCmapSegmentedCoverage)) {
      full->groups = TTExportGroups(pairs);
      full->entryCount = int32(full->groups.size());
    }
  }
  if (!w.symbol) {
    if (TTcmapSubtable* uni = GetOrCreateSubtableOfFormat(cmap, 0, 3, kCmapSegments))
      if (uni->glyphs.size() == W.size()) uni->glyphs = W;
  }
  WriteCodePageRanges(w);
}

void TT_EXPORT::WriteCodePageRanges(WORK& w) {
  const FONT* font = w.font;
  OS2TABLE* os2 = w.ttf.GetOS2();
  if (!os2) return;
  os2->state = kTTChanged;
  const bool symbolFont = font->info.ms_charset == FONTINFO::kCharsetSymbol;
  if (w.preview) {
    os2->ulCodePageRange1 = 1;
    os2->ulCodePageRange2 = 0;
  } else if ((flags & TTE_CODEPAGE_SUBSET) || symbolFont) {
    os2->ulCodePageRange1 = os2->ulCodePageRange2 = 0;
  } else {
    os2->ulCodePageRange1 = font->ttinfo.os2_ul_code_page_range1;
    os2->ulCodePageRange2 = font->ttinfo.os2_ul_code_page_range2;
    if (os2->ulCodePageRange1 == 0 && os2->ulCodePageRange2 == 0) {
      for (int i = 0; i < kBuiltinEncodingTables; ++i) {
        const uint16 bit = BuiltinEncodingTable(i)[0];
        if (bit != 0xFFFF && bit < 64 && CodepageCoverage(i, font, 85)) os2->SetCodePageRange(bit, true);
      }
    }
  }
  if (!(flags & TTE_CODEPAGE_SUBSET) && !w.preview && os2->ulCodePageRange1 == 0 &&
      os2->ulCodePageRange2 == 0 &&
      (font->info.ms_charset < 3 || font->info.ms_charset == FONTINFO::kCharsetBitstream))
    os2->SetCodePageRange(symbolFont ? 31 : 0, true);

  // Unicode ranges: the stored ones, else those the character map covers.
  if (w.preview) {
    os2->ulUnicodeRange[0] = 1;
  } else {
    const uint32* stored = font->ttinfo.os2_ul_unicode_range;
    if (stored[0] || stored[1] || stored[2] || stored[3])
      std::copy(stored, stored + 4, os2->ulUnicodeRange);
    else
      os2->ComputeUnicodeRanges(w.options->UnicodeRangePercent);
  }
}
