#include "converter/engine/ttconversion.h"

#include <memory>
#include <utility>
#include <vector>

#include "converter/app/settings.h"
#include "formats/truetype/ttf_bitmap.h"
#include "formats/truetype/ttf_cmap.h"
#include "formats/truetype/ttf_device.h"
#include "formats/truetype/ttf_kern.h"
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

// The bitmap table of a kind, made empty and added when the font has none;
// null when it cannot be added (or the slot holds a table of another class).
template <class T>
T* ObtainBitmapTable(TTF& font, int32 kind) {
  if (TTF_TABLE* held = font.GetTable(kind)) return dynamic_cast<T*>(held);
  T* table = font.AdoptTable(kind, std::make_unique<T>(&font));
  if (table) table->ResetState();
  return table;
}

// Moves the strikes of `from` that `keep` accepts into a data table of the
// other platform (made with its location table when missing), renumbering
// each strike's glyphs with `renumber` (a result below 0 drops the glyph),
// then removes both tables of `from`'s platform; a target left without
// strikes goes too.
template <class Target, class TargetLocation, class Keep, class Renumber>
void MoveStrikes(TTF& font, int32 fromData, int32 fromLocation, int32 toData, int32 toLocation,
                 Keep keep, Renumber renumber) {
  auto* from = dynamic_cast<ebdtTABLE*>(font.GetTable(fromData));
  if (!from || !font.GetTable(fromLocation)) return;
  Target* to = ObtainBitmapTable<Target>(font, toData);
  if (!to) return;
  if (!ObtainBitmapTable<TargetLocation>(font, toLocation)) return;
  std::vector<std::unique_ptr<TTObject>> strikes;
  strikes.swap(from->children);
  for (std::unique_ptr<TTObject>& child : strikes) {
    auto* strike = static_cast<TTBitmapTable*>(child.get());
    if (!keep(*strike)) continue;
    for (int32 i = strike->GlyphCount() - 1; i >= 0; i--) {
      TTBitglyphTable* g = strike->Glyph(i);
      const int32 id = renumber(g->glyphId);
      if (id < 0)
        strike->children.erase(strike->children.begin() + i);
      else
        g->glyphId = uint16(id);
    }
    strike->SortGlyphs();
    strike->parent = nullptr;
    to->AddChild(std::move(child));
  }
  to->state = kTTChanged;
  font.RemoveTableOfKind(fromData);
  font.RemoveTableOfKind(fromLocation);
  if (to->StrikeCount() == 0) {
    font.RemoveTableOfKind(toData);
    font.RemoveTableOfKind(toLocation);
  } else {
    to->SortStrikes();
  }
}

void RemoveSubtable(cmapTABLE* cmap, int32 i) {
  if (i < 0 || i >= cmap->ChildCount()) return;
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

namespace {

// The style word into 'head' and the 'OS/2' selection bits, the 'OS/2'
// table added when the font has none (left out when it cannot be added).
void ApplyStyleBits(TTF& font, int16 style) {
  if (headTABLE* head = font.Head()) {
    head->macStyle = uint16(style);
    head->state = kTTChanged;
  }
  OS2TABLE* os2 = font.GetOS2();
  if (!os2) {
    os2 = font.AdoptTable(TTK_OS2, std::make_unique<OS2TABLE>(&font));
    if (os2) os2->ResetState();
  }
  if (os2) {
    os2->fsSelection = SelectionOfStyle(os2->fsSelection, style);
    os2->state = kTTChanged;
  }
}

// Writing 'glyf' stores each glyph's box as its points give it, while the
// side bearings in 'hmtx' and 'vmtx' stay: a glyph whose stored xMin (or
// yMax) was not its points' would then be placed otherwise. The boxes are
// settled here and each side bearing moves with its edge, so every glyph
// keeps its points and its place.
void SettleBoxes(glyfTABLE& glyf) {
  for (int32 i = 0; i < glyf.GlyphCount(); i++) {
    TTGLYPH* g = glyf.Glyph(i);
    if (!g || g->Load(0) != 0) continue;
    if (g->kind == kTTGlyphEmpty || (g->kind == kTTGlyphSimple && g->points.empty()) ||
        (g->kind == kTTGlyphComposite && g->components.empty()))
      continue;
    const int16 left = g->xMin, top = g->yMax;
    g->ComputeBounds();
    if (g->xMin == left && g->yMax == top) continue;
    g->leftSideBearing = int16(g->leftSideBearing + g->xMin - left);
    g->topSideBearing = int16(g->topSideBearing + top - g->yMax);
    g->state = kTTChanged;
    glyf.state = kTTChanged;
  }
}

}  // namespace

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
    if (!g || g->kind != kTTGlyphEmpty) continue;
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
  // 5. Only the Windows subtable of the mark stays, with the full Unicode
  // map beside a (3, 1) one when the source has one: the characters above
  // the BMP are in no other subtable.
  TTcmapSubtable* keep = FindSubtable(cmap, 3, symbol ? 0 : 1);
  TTcmapSubtable* full = symbol || !keep ? nullptr : FindSubtable(cmap, 3, 10);
  for (int32 i = cmap->SubtableCount() - 1; i >= 0; i--)
    if (cmap->Subtable(i) != keep && cmap->Subtable(i) != full) RemoveSubtable(cmap, i);
  if (full) {
    // The BMP as the Windows map now gives it, the planes above as the
    // source had them.
    std::vector<TTcmapGroup> groups;
    for (uint32 c = 0; c < 0x10000; c++)
      if (const uint16 g = keep->GlyphOf(c)) groups.push_back({c, c, g});
    const std::vector<TTcmapGroup> before =
        full->format == kCmapSegmentedCoverage ? full->groups : std::vector<TTcmapGroup>();
    for (TTcmapGroup gr : before) {
      if (gr.lastCode < 0x10000) continue;
      if (gr.firstCode < 0x10000) {
        gr.firstGlyph += 0x10000 - gr.firstCode;
        gr.firstCode = 0x10000;
      }
      groups.push_back(gr);
    }
    full->SetFormat(kCmapSegmentedCoverage);
    full->groups = std::move(groups);
  }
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
  ApplyStyleBits(*font, style);
  SettleBoxes(*font->Glyf());
  // 11. Bitmaps: with StripTTBmp the Mac bitmap tables go, else their
  // strikes become Windows ones.
  if (g_converterSettings.StripTTBmp) {
    for (int32 kind : {int32(TTK_bdat), int32(TTK_bloc), int32(TTK_EBSC)})
      if (font->GetTable(kind)) font->RemoveTableOfKind(kind);
  } else {
    MoveStrikes<ebdtTABLE, eblcTABLE>(
        *font, TTK_bdat, TTK_bloc, TTK_EBDT, TTK_EBLC, [](const TTBitmapTable&) { return true; },
        [](uint16 g) { return int32(g); });
  }
  return 0;
}

namespace {

// The pixel width of an advance at a device record's size.
uint8 DeviceWidth(uint16 advance, uint8 ppem, uint16 upm) {
  if (upm == 0) return 0;
  const uint32 w = (uint32(advance) * ppem + upm / 2) / upm;
  return w > 255 ? 255 : uint8(w);
}

}  // namespace

int32 TT_CONVERSION::ConvertForMac() {
  if (!sourceCodepage || !destCodepage || !font) return -1;
  cmapTABLE* cmap = Cmap(*font);
  glyfTABLE* glyf = font->Glyf();
  if (!cmap || !glyf || !font->Head()) return -1;
  const CODEPAGE& src = *sourceCodepage;
  const CODEPAGE& dst = *destCodepage;
  const bool autoNull = g_converterSettings.AutoaddNULL != 0;
  const int32 n = glyf->GlyphCount();
  if (n < 1) return -1;
  auto* hdmx = dynamic_cast<hdmxTABLE*>(font->GetTable(TTK_hdmx));
  const uint16 upm = font->Head()->unitsPerEm;
  // 3. The two control glyphs, found or made.
  int32 nullGlyph = -1, returnGlyph = -1;
  if (autoNull) {
    TTGLYPH* zero = glyf->Glyph(0);
    auto make = [&](uint16 advance) {
      auto g = std::make_unique<TTGLYPH>();
      g->kind = kTTGlyphEmpty;
      g->advanceWidth = advance;
      g->advanceHeight = zero ? zero->advanceHeight : 0;
      g->topSideBearing = zero ? zero->topSideBearing : 0;
      g->unitsPerEm = upm;
      glyf->AddGlyph(std::move(g));
      if (hdmx)
        for (TTDeviceRecord& r : hdmx->records) r.widths.push_back(DeviceWidth(advance, r.pixelSize, upm));
      glyf->state = kTTChanged;
      return glyf->GlyphCount() - 1;
    };
    nullGlyph = FindEmptyGlyph(false);
    if (nullGlyph < 0) nullGlyph = make(0);
    returnGlyph = FindEmptyGlyph(true);
    if (returnGlyph < 0 || returnGlyph == nullGlyph) returnGlyph = make(zero ? zero->advanceWidth : 0);
  }
  const int32 total = glyf->GlyphCount();
  std::vector<int32> order(size_t(total) + 3, -1);  // new index -> old glyph
  std::vector<int32> map(size_t(total) + 3, -1);    // old glyph -> new index
  int32 next = 0;
  auto place = [&](int32 g) {
    if (g < 0 || g >= total || map[size_t(g)] >= 0) return;
    map[size_t(g)] = next;
    order[size_t(next)] = g;
    next++;
  };
  if (autoNull) {
    place(0);
    place(nullGlyph);
    place(returnGlyph);
  }
  // 4. The Mac codes. The old (1, 0) entries serve a font without a
  // symbol subtable (read before the subtable is emptied).
  TTcmapSubtable* oldMac = FindSubtable(cmap, 1, 0);
  std::vector<uint16> macBefore(256, 0);
  if (oldMac)
    for (uint32 c = 0; c < 256; c++) macBefore[c] = oldMac->GlyphOf(c);
  TTcmapSubtable* u = FindSubtable(cmap, 3, 1);
  TTcmapSubtable* sym = FindSubtable(cmap, 3, 0);
  std::vector<uint16> codes(256, 0);
  const bool srcUnicode = (src.flags & CPG_MARK_MASK) == CPG_FONT_MAPPING;
  if (srcUnicode && (u || sym)) {
    TTcmapSubtable* from = u ? u : sym;
    if (dst.table.size() >= 256)
      for (uint32 k = 0; k < 256; k++)
        codes[k] = dst.table[k] < 0x10000 ? from->GlyphOf(dst.table[k]) : 0;
  } else {
    std::vector<uint32> codeMap(256);
    if ((dst.flags & CPG_MARK_MASK) == CPG_BY_NAMES) {
      for (uint32 k = 0; k < 256; k++) codeMap[k] = k;
    } else {
      codeMap = CodeMap(src, dst);
      if (codeMap.empty()) return -1;
    }
    if (sym) {
      const uint32 base = SymbolCodeBase(sym);
      for (uint32 k = 0; k < 256; k++) codes[k] = sym->GlyphOf(base + codeMap[k]);
    } else {
      for (uint32 k = 0; k < 256; k++) codes[k] = macBefore[codeMap[k]];
    }
  }
  TTcmapSubtable* mac = GetOrCreateSubtable(cmap, 1, 0);
  if (!mac) return -1;
  mac->SetFormat(kCmapByteEncoding);
  // 5. New positions: the Mac codes' glyphs first, then the rest.
  for (uint32 k = 0; k < 256; k++)
    if (codes[k] != 0) place(codes[k]);
  for (int32 g = 0; g < total; g++) place(g);
  // 6. Control codes.
  if (autoNull) {
    for (uint32 k : {0u, 8u, 29u}) codes[k] = uint16(nullGlyph);
    for (uint32 k : {9u, 13u}) codes[k] = uint16(returnGlyph);
  }
  auto newIndex = [&](uint32 g) -> uint16 {
    return g < uint32(total) && map[g] >= 0 ? uint16(map[g]) : uint16(map[0] >= 0 ? map[0] : 0);
  };
  // 7. Components.
  for (int32 g = 0; g < total; g++) {
    TTGLYPH* glyph = glyf->Glyph(g);
    if (!glyph) continue;
    glyph->Load(0);
    if (glyph->kind != kTTGlyphComposite) continue;
    for (TTComponent& c : glyph->components) c.glyphIndex = newIndex(c.glyphIndex);
    glyph->state = kTTChanged;
  }
  // 8. The glyph list in its new order.
  {
    std::vector<std::unique_ptr<TTObject>> reordered(static_cast<size_t>(total));
    for (int32 i = 0; i < total; i++)
      reordered[size_t(i)] = std::move(glyf->children[size_t(order[size_t(i)])]);
    glyf->children = std::move(reordered);
    for (int32 i = 0; i < total; i++)
      if (TTGLYPH* g = glyf->Glyph(i)) g->glyphIndex = uint16(i);
    glyf->state = kTTChanged;
  }
  SettleBoxes(*glyf);
  // 9. Style.
  ApplyStyleBits(*font, style);
  // 10. Bitmaps: with StripTTBmp the Windows bitmap tables go, else their
  // 1-bit strikes become Mac ones in the new glyph order (the Mac takes no
  // grey strikes). A record of a glyph the font does not have is dropped.
  if (g_converterSettings.StripTTBmp) {
    for (int32 kind : {int32(TTK_EBDT), int32(TTK_EBLC), int32(TTK_EBSC)})
      if (font->GetTable(kind)) font->RemoveTableOfKind(kind);
  } else {
    MoveStrikes<bdatTABLE, blocTABLE>(
        *font, TTK_EBDT, TTK_EBLC, TTK_bdat, TTK_bloc,
        [](const TTBitmapTable& strike) { return strike.bitDepth == 1; },
        [&](uint16 g) { return g < uint32(total) ? int32(map[g]) : -1; });
  }
  // 11. The Mac codes reach the new positions.
  for (uint32 k = 0; k < 256; k++) SetEntry(mac, k, codes[k] ? newIndex(codes[k]) : newIndex(0));
  // 12. Kerning.
  if (auto* kern = dynamic_cast<kernTABLE*>(font->GetTable(TTK_kern))) {
    for (int32 i = 0; i < kern->SubtableCount(); i++) {
      TTkernSubtable* sub = kern->Subtable(i);
      for (TTKernPair& p : sub->pairs) {
        p.left = newIndex(p.left);
        p.right = newIndex(p.right);
      }
      sub->SortPairs();
    }
    kern->state = kTTChanged;
  }
  // 13. Device widths.
  if (hdmx) {
    for (TTDeviceRecord& r : hdmx->records) {
      std::vector<uint8> w(r.widths.size(), 0);
      for (int32 g = 0; g < total && size_t(g) < r.widths.size(); g++)
        if (size_t(map[size_t(g)]) < w.size()) w[size_t(map[size_t(g)])] = r.widths[size_t(g)];
      r.widths = std::move(w);
    }
    hdmx->state = kTTChanged;
  }
  // 14. Every other character map follows.
  for (int32 i = 0; i < cmap->SubtableCount(); i++) {
    TTcmapSubtable* sub = cmap->Subtable(i);
    if (sub->format == kCmapByteEncoding) continue;
    if (sub->format == kCmapSegmentedCoverage) {
      // Groups of consecutive glyphs cannot follow a new order: each code
      // becomes a group of its own.
      std::vector<TTcmapGroup> groups;
      for (const TTcmapGroup& gr : sub->groups)
        for (uint32 c = gr.firstCode; c <= gr.lastCode && c - gr.firstCode < 0x110000; c++)
          groups.push_back({c, c, newIndex(gr.firstGlyph + (c - gr.firstCode))});
      sub->groups = std::move(groups);
      continue;
    }
    for (uint16& g : sub->glyphs) g = newIndex(g);
  }
  // 15. The Unicode platform's map copies the Windows one.
  if (TTcmapSubtable* w = FindSubtable(cmap, 3, 1)) {
    TTcmapSubtable* u01 = FindSubtable(cmap, 0, 1);
    if (!u01) u01 = GetOrCreateSubtableOfFormat(cmap, 0, 1, kCmapSegments);
    if (u01 && u01 != w) {
      if (u01->glyphs.size() < w->glyphs.size()) u01->SetFormat(kCmapSegments);
      for (size_t c = 0; c < w->glyphs.size() && c < u01->glyphs.size(); c++)
        u01->glyphs[c] = w->glyphs[c];
    }
  }
  cmap->state = kTTChanged;
  // 16. Mac names from the English Windows names.
  if (auto* name = dynamic_cast<nameTABLE*>(font->GetTable(TTK_name))) {
    std::vector<TTNameRecord> present;
    for (int32 i = 0; i < name->RecordCount(); i++) present.push_back(*name->Record(i));
    for (const TTNameRecord& r : present)
      if (r.platformID == 3 && r.languageID == 1033)
        name->Set(TTNameRecord(1, 0, 0, r.nameID, r.Wide().c_str()));
    name->state = kTTChanged;
  }
  // 17. Metrics for the family record.
  if (metrics)
    metrics->glyphs.clear();
  else
    metrics = std::make_unique<METRICS_TABLE>();
  metrics->FillFromTrueType(*font, METRICS_FONT_WIDE | METRICS_GLYPHS | METRICS_KERNING);
  return 0;
}

}  // namespace cvt
