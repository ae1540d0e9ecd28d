// TrueType generation: 'kern' from the font's kerning pairs, the OpenType
// layout step, the font's stored custom tables and embedded bitmaps.
#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

#include "formats/truetype/ttexport.h"
#include "formats/truetype/ttexport_util.h"
#include "formats/truetype/ttexport_work.h"
#include "formats/truetype/ttf_bitmap.h"
#include "formats/truetype/ttf_kern.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/image.h"
#include "model/otdata.h"

void TT_EXPORT::WriteKerning(WORK& w) {
  const FONT* font = w.font;
  // Pairs by output glyphs; the value of master 0, scaled. A pair whose
  // value is 0 there, or whose glyphs are not in the output, is left out.
  std::map<std::pair<uint16, uint16>, int16> pairs;
  for (int32 i = 0; i < font->GlyphCount(); ++i) {
    const GLYPH* g = font->GetGlyph(i);
    if (!g || !g->kernValues || g->kernGlyphs.count == 0) continue;
    const int32 left = OutputOf(i);
    const int32 width = g->kernValues->width;
    for (int32 k = 0; k < g->kernGlyphs.count && k < g->kernValues->count; ++k) {
      const int16 v = g->kernValues->items[size_t(k) * width];
      if (v == 0) continue;
      const int32 right = OutputOf(g->kernGlyphs.items[k]);
      if (left < 0 || right < 0) continue;
      pairs[{uint16(left), uint16(right)}] =
          int16(std::clamp<int32>(RoundInt(v * scale), -32768, 32767));
    }
  }
  if (pairs.empty()) return;
  auto* kern = dynamic_cast<kernTABLE*>(w.ttf.GetTable(TTK_kern));
  if (!kern) {
    kern = dynamic_cast<kernTABLE*>(NewTableOfKind(TTK_kern, &w.ttf, 0, 0, 0));
    if (!kern) return;
    w.ttf.AddTableOfKind(TTK_kern, kern);
  }
  kern->ResetState();
  kern->RemoveChildren();
  auto it = pairs.begin();
  kern->SetPair(0, it->first.first, it->first.second, it->second);
  TTkernSubtable* sub = kern->Subtable(0);
  for (++it; it != pairs.end(); ++it) {
    if (sub->pairs.size() >= 0xFFFF) {
      kern->error = TTERR_DATA;  // a subtable counts its pairs in 16 bits
      break;
    }
    sub->pairs.push_back({it->first.first, it->first.second, it->second});
  }
  sub->nPairs = uint16(std::min<size_t>(sub->pairs.size(), 0xFFFF));
}

void TT_EXPORT::WriteLayout(WORK& w) {
  const FONT* font = w.font;
  // PENDING: compiling the feature definitions into 'GSUB', 'GPOS', 'GDEF'
  // and 'mort' comes with the OpenType layout code. Until then a font with
  // feature definitions is written without them, and the caller is told.
  if (w.settings.TTEExportOT && font->otData && font->otData->definitions.count > 0)
    notes |= TTE_NOTE_FEATURES_SKIPPED;
}

namespace {

// Tables whose contents follow the output's glyphs and the builder's own
// tables; a stored copy from another font would not fit them.
bool BuilderOwnsTag(const char tag[4]) {
  static const char* const kOwn[] = {"glyf", "loca", "head", "hhea", "hmtx", "maxp",
                                     "vhea", "vmtx", "post", "hdmx", "LTSH"};
  for (const char* t : kOwn)
    if (std::memcmp(t, tag, 4) == 0) return true;
  return false;
}

// Deletes the table at child position `pos` (0-based); the kind positions
// after it move down by one, as TTF::RemoveTableOfKind keeps them.
void RemoveTableAt(TTF& ttf, int32 pos) {
  if (pos < 0 || pos >= ttf.ChildCount()) return;
  delete ttf.children[size_t(pos)];
  ttf.children.erase(ttf.children.begin() + pos);
  for (int32& k : ttf.kindIndex) {
    if (k == pos + 1)
      k = 0;
    else if (k > pos + 1)
      --k;
  }
  auto& raw = ttf.rawTables;
  raw.erase(std::remove(raw.begin(), raw.end(), pos), raw.end());
  for (int32& r : raw)
    if (r > pos) --r;
}

}  // namespace

void TT_EXPORT::WriteCustomTables(WORK& w) {
  const FONT* font = w.font;
  for (int32 i = 0; i < font->truetypetables.count; ++i) {
    const FONTTABLE* t = font->truetypetables.items[i];
    if (!t || (t->reserved & 1)) continue;  // excluded from export
    char tag[5] = {};
    TagWordToChars(t->tag, tag);
    if (BuilderOwnsTag(tag)) continue;
    for (int32 p = 0; p < w.ttf.ChildCount(); ++p) {
      TTF_TABLE* have = w.ttf.TableAt(p);
      if (have && have->HasTag(tag)) {
        RemoveTableAt(w.ttf, p);
        break;
      }
    }
    auto* table = new TTF_TABLE(tag, &w.ttf, 0, 0, 0);
    if (t->data && t->length > 0) table->data.assign(t->data, t->data + t->length);
    table->dataLength = int32(table->data.size());
    table->state = kTTChanged;
    w.ttf.AddChild(table);
  }
}

void TT_EXPORT::WriteBitmaps(WORK& w, int32 output) {
  const GLYPH* g = w.font->GetGlyph(SourceOf(output));
  if (!g || g->bitmaps.count == 0) return;
  auto* ebdt = dynamic_cast<ebdtTABLE*>(w.ttf.GetTable(TTK_EBDT));
  if (!ebdt) {
    ebdt = dynamic_cast<ebdtTABLE*>(NewTableOfKind(TTK_EBDT, &w.ttf, 0, 0, 0));
    if (!ebdt) return;
    ebdt->ResetState();
    w.ttf.AddTableOfKind(TTK_EBDT, ebdt);
  }
  if (!w.ttf.GetTable(TTK_EBLC)) {
    TTF_TABLE* eblc = NewTableOfKind(TTK_EBLC, &w.ttf, 0, 0, 0);
    if (!eblc) return;
    eblc->ResetState();
    w.ttf.AddTableOfKind(TTK_EBLC, eblc);
  }
  for (int32 b = 0; b < g->bitmaps.count; ++b) {
    const IMAGESLOT& slot = g->bitmaps.items[b];
    const IMAGE* image = slot.image;
    if (!image || !image->data || image->width <= 0 || image->height <= 0 || slot.size <= 0 ||
        slot.size > 255 || image->rowBytes * 8 < image->width ||
        int64(image->rowBytes) * image->height > image->size)
      continue;
    auto* bg = new TTBitglyphTable();
    bg->glyphId = uint16(output);
    bg->rowBytes = uint16(image->rowBytes);
    bg->height = uint16(image->height);
    bg->width = uint16(image->width);
    bg->advance = slot.c;
    bg->bearingX = slot.a;
    bg->bottom = slot.b;
    bg->depthShift = 0;
    // The image keeps its rows bottom first with set bits for background;
    // embedded bitmaps run top first with set bits for ink.
    bg->bits.resize(size_t(image->rowBytes) * size_t(image->height));
    for (int32 k = 0; k < image->height; ++k) {
      const uint8* src = image->data + size_t(image->height - 1 - k) * image->rowBytes;
      uint8* dst = &bg->bits[size_t(k) * image->rowBytes];
      for (int32 x = 0; x < image->rowBytes; ++x) dst[x] = uint8(~src[x]);
      for (int32 x = image->width; x < image->rowBytes * 8; ++x)
        dst[x >> 3] &= uint8(~(0x80 >> (x & 7)));
    }
    ebdt->AddBitmapGlyph(bg, uint8(slot.size), 1);
  }
}
