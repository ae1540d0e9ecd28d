// Character map of the TrueType import: Unicode values, the font's own
// encoding, names from Unicode values, the default character and the names
// of glyphs reached only from above the Basic Multilingual Plane.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "formats/truetype/ttf_cmap.h"
#include "formats/truetype/ttimport.h"
#include "model/codepage.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/nametable.h"
#include "model/strings.h"

namespace {

enum MapKind { kMapUnicode, kMapSymbol, kMapMac };

// Code pages of the Chinese, Japanese and Korean Windows subtables (3,2) to
// (3,5).
const char* const kCjkCodepages[4] = {"MS Windows 932 Japanese", "MS Windows 936 Chinese PRC",
                                      "MS Windows 950 Chinese (Traditional)",
                                      "MS Windows 949 Korean"};

int FindCodepage(const char* name) {
  for (int i = 0; i < CodepageCount(); ++i)
    if (const char* n = CodepageName(i); n && std::strcmp(n, name) == 0) return i;
  return -1;
}

// A (3,1) subtable made from a CJK subtable through its code page.
TTcmapSubtable* TranslateCjk(cmapTABLE* cmap, const TTcmapSubtable* cjk, int codepage) {
  TTcmapSubtable* uni = GetOrCreateSubtableOfFormat(cmap, 3, 1, 4);
  if (!uni) return nullptr;
  auto put = [&](int32 code, uint16 u) {
    if (u == 0xFFFF) return;
    const uint16 g = cjk->GlyphOf(uint32(code));
    if (uint16* ref = uni->GetGlyphRef(u)) *ref = g;
  };
  const uint16* single = CodepageTable(codepage, -1);
  for (int32 c = 0; c < 256; ++c) {
    const uint16* t = CodepageTable(codepage, c);
    if (t && t != single) {
      // A lead byte: its 256 double-byte codes.
      for (int32 trail = 0; trail < 256; ++trail) put(c * 256 + trail, t[1 + trail]);
    } else if (single) {
      put(c, single[1 + c]);
    }
  }
  return uni;
}

}  // namespace

void TT_IMPORT::ImportCharacterMap(FONT* font, uint32 flags) {
  auto* cmap = dynamic_cast<cmapTABLE*>(TTImportTable(ttf, TTK_cmap));
  if (auto* read = dynamic_cast<cmapTABLE*>(ttf->GetTable(TTK_cmap)); read) {
    if (!cmap && read->error)
      Report("the 'cmap' table is damaged; the font is opened without its character map");
  }
  TTcmapSubtable* sub = nullptr;
  MapKind kind = kMapUnicode;
  macintoshMap = false;
  if (cmap) {
    sub = FindSubtable(cmap, 3, 1);
    if (!sub && (sub = FindSubtable(cmap, 3, 0))) {
      kind = kMapSymbol;
      font->info.ms_charset = FONTINFO::kCharsetSymbol;
      font->info.pcl_chars_set.reset();
    }
    for (int e = 2; e <= 5 && !sub; ++e) {
      TTcmapSubtable* cjk = FindSubtable(cmap, 3, e);
      if (!cjk) continue;
      const int cp = FindCodepage(kCjkCodepages[e - 2]);
      if (cp >= 0) sub = TranslateCjk(cmap, cjk, cp);
      break;  // only the first of them is tried
    }
    for (int e : {4, 3, 2, 1, 0}) {
      if (sub) break;
      sub = FindSubtable(cmap, 0, e);
    }
    for (int e = 0; e <= 32 && !sub; ++e) {
      if ((sub = FindSubtable(cmap, 1, e))) kind = kMapMac;
    }
  }
  if (!sub) macintoshMap = true;
  if (kind == kMapMac) macintoshMap = true;

  if (!font->encoding) font->encoding = std::make_unique<ENCODING>();
  ENCODING* enc = font->encoding.get();
  enc->Reset();
  enc->FillPlaceholders();

  const int32 glyphCount = font->GlyphCount();
  if (sub) {
    font->encodingNumber = 0;
    std::vector<int32> reverse;
    const uint16* western = BuiltinEncodingTable(0);
    if (kind == kMapUnicode) {
      reverse.assign(65536, -1);
      for (int32 c = 0; western && c < 256; ++c) {
        const uint16 u = western[1 + c];
        if (u != 0xFFFF) reverse[u] = c;
      }
    }
    const uint16* macRoman = BuiltinEncodingTable(9);
    const int32 codes = sub->format == kCmapSegmentedCoverage ? 0 : int32(sub->glyphs.size());
    char nameBuffer[NAMETABLE::kNameBufferSize];
    for (int32 c = 0; c < codes; ++c) {
      const uint16 g = sub->glyphs[size_t(c)];
      if (g == 0 || g >= glyphCount) continue;
      GLYPH* glyph = font->GetGlyph(g);
      if (!glyph) continue;
      int32 u = -1;
      if (kind == kMapMac)
        u = c <= 255 && macRoman ? macRoman[1 + c] : -1;
      else
        u = c;
      if (u >= 0) glyph->AddUnicode(u);
      // Only a glyph without a name takes one from its character: a name
      // the font gives, "null" too, is its own.
      if ((!glyph->GetName() || !glyph->GetName()[0]) && u >= 0 && u != 0xFFFF) {
        if (g_nameTable && g_nameTable->GetName(nameBuffer, u))
          glyph->SetGlyphName(nameBuffer);
        else {
          std::snprintf(nameBuffer, sizeof nameBuffer, "uni%.4X", unsigned(u));
          glyph->SetGlyphName(nameBuffer);
        }
      }
      if (u > 0 && u == defaultCharCode && glyph->name && glyph->name[0])
        SetString(&font->default_character, glyph->GetName());
      int32 slot = -1;
      if (kind == kMapSymbol)
        slot = c - 0xF000;
      else if (kind == kMapUnicode)
        slot = reverse[size_t(c & 0xFFFF)];
      else
        slot = c;
      if (slot >= 0 && slot <= 255 && glyph->name && glyph->name[0])
        enc->SetName(slot, glyph->GetName());
      if ((flags & kTTIRegisterNames) && g_nameTable && glyph->name && glyph->name[0]) {
        const int32 at = g_nameTable->FindName(glyph->GetName());
        if (at < 0) {
          g_nameTable->entries.emplace_back(glyph->GetName(), uint16(c));
        } else {
          g_nameTable->entries[size_t(at)].unicode = uint16(c);
        }
      }
    }
    // The encoding keeps no index by name of its own; its look-ups search.
  }

  // Glyphs reached from above the Basic Multilingual Plane are named after
  // their code.
  if (TTcmapSubtable* big = cmap ? FindSubtable(cmap, 3, 10) : nullptr) {
    for (const TTcmapGroup& group : big->groups) {
      if (group.firstCode <= 0xFFFF || group.lastCode < group.firstCode) continue;
      for (uint64 c = group.firstCode; c <= group.lastCode; ++c) {
        const uint64 g = c + group.firstGlyph - group.firstCode;
        if (g == 0 || g >= uint64(glyphCount)) {
          if (g >= uint64(glyphCount) && c > group.firstCode) break;
          continue;
        }
        GLYPH* glyph = font->GetGlyph(int32(g));
        if (!glyph) continue;
        char name[16];
        std::snprintf(name, sizeof name, "u%X", unsigned(c));
        glyph->SetGlyphName(name);
      }
    }
  }
  font->ClearNameIndex();
}
