#include "converter/engine/ttconversion.h"

#include <vector>

#include "converter/app/settings.h"
#include "formats/truetype/ttf_cmap.h"
#include "formats/truetype/ttf_glyf.h"
#include "formats/truetype/ttf_head.h"
#include "formats/truetype/ttf_name.h"
#include "formats/truetype/ttf_os2.h"

namespace cvt {

namespace {

constexpr uint32 kSymbolBase = 0xF000;

bool HasTable(const TTF& f, int32 kind) { return f.GetTable(kind) != nullptr; }

cmapTABLE* Cmap(const TTF& f) { return dynamic_cast<cmapTABLE*>(f.GetTable(TTK_cmap)); }

// A subtable of the pair, format 4 and empty.
TTcmapSubtable* FreshSegmentSubtable(cmapTABLE* cmap, int platform, int encoding) {
  TTcmapSubtable* sub = GetOrCreateSubtable(cmap, platform, encoding);
  if (sub) sub->SetFormat(kCmapSegments);
  return sub;
}

uint16 Entry(TTcmapSubtable* sub, uint32 code) { return sub ? sub->GlyphOf(code) : 0; }

void SetEntry(TTcmapSubtable* sub, uint32 code, uint16 glyph) {
  if (sub) *sub->GetGlyphRef(code) = glyph;
}

// Destination code d -> the first source code with the same Unicode value
// (0 when none); empty when either code page lacks 256 codes.
std::vector<uint32> CodeMap(const CODEPAGE& source, const CODEPAGE& dest) {
  if (source.count < 256 || dest.count < 256 || source.table.size() < 256 ||
      dest.table.size() < 256)
    return {};
  std::vector<uint32> map(256, 0);
  for (uint32 d = 0; d < 256; d++)
    for (uint32 s = 0; s < 256; s++)
      if (source.table[s] == dest.table[d]) {
        map[d] = s;
        break;
      }
  return map;
}

void RemoveSubtable(cmapTABLE* cmap, int32 i) {
  if (i < 0 || i >= cmap->ChildCount()) return;
  delete cmap->children[size_t(i)];
  cmap->children.erase(cmap->children.begin() + i);
}

}  // namespace

uint16 SelectionOfStyle(uint16 selection, int16 style) {
  selection &= uint16(~(0x01 | 0x20 | 0x40));
  if (style == 0) return selection | 0x40;
  if (style & 1) selection |= 0x20;
  if (style & 2) selection |= 0x01;
  return selection;
}

int32 TT_CONVERSION::Read(TTF_FILE* stream) {
  if (!stream) stream = input;
  if (!stream) return -1;
  font = std::make_unique<TTF>(0);
  font->ReadFrom(stream);
  if (font->error != 0) return font->error;
  if (!HasTable(*font, TTK_head) || !HasTable(*font, TTK_cmap) || !HasTable(*font, TTK_glyf) ||
      !HasTable(*font, TTK_name))
    return -1;
  return 0;
}

int32 TT_CONVERSION::Write(TTF_FILE* stream) {
  if (!stream) stream = output;
  if (!stream || !font) return -1;
  font->WriteTo(stream);
  return font->error;
}

int32 TT_CONVERSION::FindEmptyGlyph(bool wantAdvance) const {
  if (!font || !font->Glyf()) return -1;
  const int32 n = font->GetGlyphCount();
  if (n < 2) return -1;
  for (int32 i = 1; i < n; i++) {
    const TTGLYPH* g = font->GetGlyph(i);
    if (!g || g->kind != 0) continue;
    if ((g->advanceWidth != 0) == wantAdvance) return i;
  }
  return -1;
}

int32 TT_CONVERSION::ConvertForPC() {
  if (!sourceCodepage || !destCodepage || !font) return -1;
  cmapTABLE* cmap = Cmap(*font);
  if (!cmap || !font->Glyf()) return -1;
  // 2. The family's kerning.
  if (metrics && metrics->CountKernPairs() > 0) metrics->ApplyKerningToTrueType(*font);
  // 3. The Windows map.
  const CODEPAGE& src = *sourceCodepage;
  const CODEPAGE& dst = *destCodepage;
  const uint32 srcMark = src.flags & CPG_MARK_MASK;
  const uint32 dstMark = dst.flags & CPG_MARK_MASK;
  const bool srcTable = srcMark == CPG_LISTED;
  const bool dstTable = dstMark == CPG_LISTED || dstMark == CPG_BY_NAMES;
  bool symbol = false;
  TTcmapSubtable* w = FindSubtable(cmap, 3, 1);
  if (!w || srcTable) {
    TTcmapSubtable* m = FindSubtable(cmap, 1, 0);
    if (!m) return -1;
    // The Mac entries, read before any subtable is made or changed.
    std::vector<uint16> mac(256);
    for (uint32 c = 0; c < 256; c++) mac[c] = m->GlyphOf(c);
    if (dstMark == CPG_BY_NAMES) {
      symbol = true;
      TTcmapSubtable* s = FreshSegmentSubtable(cmap, 3, 0);
      for (uint32 c = 0; c < 256; c++) SetEntry(s, kSymbolBase + c, mac[c]);
    } else if (dstMark == CPG_FONT_MAPPING) {
      TTcmapSubtable* u = FreshSegmentSubtable(cmap, 3, 1);
      if (srcTable && src.table.size() >= 256)
        for (uint32 c = 0; c < 256; c++)
          if (src.table[c] != 0 && src.table[c] < 0x10000) SetEntry(u, src.table[c], mac[c]);
      const int32 n = font->GetGlyphCount();
      for (int32 g = 0; g < n; g++) {
        TTGLYPH* glyph = font->GetGlyph(g);
        if (!glyph || !glyph->postName) continue;
        const char* name = glyph->postName->GetName();
        if (!name || !*name) continue;
        auto range = GlyphNameList().FindAllByName(name);
        for (auto it = range.first; it != range.second; ++it) {
          const int32 v = (*it)->value;
          if (v > 0 && v < 0x10000 && Entry(u, uint32(v)) == 0) SetEntry(u, uint32(v), uint16(g));
        }
      }
    } else {
      symbol = true;
      const std::vector<uint32> map = CodeMap(src, dst);
      if (map.empty()) return -1;
      TTcmapSubtable* s = FreshSegmentSubtable(cmap, 3, 0);
      for (uint32 d = 0; d < 256; d++)
        if (map[d] != 0) SetEntry(s, kSymbolBase + d, mac[map[d]]);
    }
  } else if (dstTable) {
    symbol = true;
    // W's entries, read before the symbol subtable is made.
    std::vector<uint16> wide(256, 0);
    if (dst.table.size() >= 256)
      for (uint32 d = 0; d < 256; d++)
        wide[d] = dst.table[d] < 0x10000 ? w->GlyphOf(dst.table[d]) : 0;
    TTcmapSubtable* s = FreshSegmentSubtable(cmap, 3, 0);
    if (dst.table.size() >= 256)
      for (uint32 d = 0; d < 256; d++) SetEntry(s, kSymbolBase + d, wide[d]);
  }
  // 4. The Mac entries as they stand now.
  std::vector<uint16> kept(256, 0);
  if (TTcmapSubtable* m = FindSubtable(cmap, 1, 0))
    for (uint32 c = 0; c < 256; c++) kept[c] = m->GlyphOf(c);
  // 5. Only the Windows subtable of the mark stays.
  const TTcmapSubtable* keep = FindSubtable(cmap, 3, symbol ? 0 : 1);
  for (int32 i = cmap->SubtableCount() - 1; i >= 0; i--)
    if (cmap->Subtable(i) != keep) RemoveSubtable(cmap, i);
  // 6. A Mac subtable of glyphs below 256.
  TTcmapSubtable* mac = GetOrCreateSubtable(cmap, 1, 0);
  for (uint32 c = 0; c < 256; c++) SetEntry(mac, c, kept[c] < 256 ? kept[c] : 0);
  cmap->state = kTTChanged;
  // 7. Version.
  font->version = 0x00010000;
  // 8. Names.
  if (auto* name = dynamic_cast<nameTABLE*>(font->GetTable(TTK_name))) {
    std::vector<TTNameRecord> present;
    for (int32 i = 0; i < name->RecordCount(); i++) present.push_back(*name->Record(i));
    for (const TTNameRecord& r : present) {
      if (r.nameID > 18) {
        name->Remove(r.platformID, r.encodingID, r.languageID, r.nameID);
      } else if (r.platformID == 1 && r.encodingID == 0 && r.languageID == 0) {
        // The same characters: the Mac record's text as Unicode.
        TTNameRecord win(3, symbol ? 0 : 1, 1033, r.nameID, r.Wide().c_str());
        name->Set(win);
      }
    }
    name->state = kTTChanged;
  }
  // 9, 10. Style.
  if (headTABLE* head = font->Head()) {
    head->macStyle = uint16(style);
    head->state = kTTChanged;
  }
  OS2TABLE* os2 = font->GetOS2();
  if (!os2) {
    auto* table = new OS2TABLE(font.get());
    if (font->AddTableOfKind(TTK_OS2, table) < 0) {
      delete table;
      table = nullptr;
    } else {
      table->ResetState();
    }
    os2 = table;
  }
  if (os2) {
    os2->fsSelection = SelectionOfStyle(os2->fsSelection, style);
    os2->state = kTTChanged;
  }
  // 11. Bitmaps: with StripTTBmp the Mac bitmap tables go.
  if (g_converterSettings.StripTTBmp) {
    for (int32 kind : {int32(TTK_bdat), int32(TTK_bloc), int32(TTK_EBSC)})
      if (font->GetTable(kind)) font->RemoveTableOfKind(kind);
  }
  return 0;
}

}  // namespace cvt
