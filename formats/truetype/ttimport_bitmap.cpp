// Embedded bitmaps of a TrueType font as per-size images of the glyphs: the
// bitmaps of the font being imported by glyph index, or those of another
// file matched by character code.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "formats/truetype/ttf_bitmap.h"
#include "formats/truetype/ttf_cmap.h"
#include "formats/truetype/ttf_maxp.h"
#include "formats/truetype/ttimport.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/image.h"

namespace {

// One image slot from a 1-bit bitmap record, appended to the glyph. The
// record's rows come top first with 1 for ink; the image keeps its rows
// bottom first with 1 for background.
bool AppendSlot(GLYPH* glyph, const TTBitglyphTable* rec, uint8 ppem) {
  if (!rec || rec->width == 0 || rec->height == 0 || rec->bits.empty()) return false;
  const size_t need = size_t(rec->rowBytes) * rec->height;
  // A row must hold the width: 1 byte for 10 pixels is refused, since 8 < 10. Together with the
  // size test this keeps the row reads below inside bits.
  if (rec->rowBytes * 8u < rec->width || rec->bits.size() < need) return false;
  auto image = std::make_unique<IMAGE>();
  try {
    image->Create(rec->width, rec->height);
  } catch (int) {
    return false;
  }
  // The row strides can differ, so only the bytes both rows have are copied; the padding loop
  // fills what is left of a wider image row.
  const int32 copy = std::min<int32>(image->rowBytes, rec->rowBytes);
  for (int32 k = 0; k < rec->height; ++k) {
    const uint8* src = &rec->bits[size_t(k) * rec->rowBytes];
    uint8* dst = image->data + size_t(rec->height - 1 - k) * image->rowBytes;
    for (int32 b = 0; b < copy; ++b) dst[b] = uint8(~src[b]);
    // Bits past the width stay background.
    const int32 used = rec->width;
    // For width 10 and a 4-byte row, x runs from 10 to 31 and the first mask is 0x20 in byte 1.
    for (int32 x = used; x < image->rowBytes * 8; ++x) dst[x >> 3] |= uint8(0x80 >> (x & 7));
  }
  IMAGESLOT slot;
  slot.size = ppem;
  slot.a = rec->bearingX;
  slot.b = rec->bottom;
  slot.image = std::move(image);
  slot.c = rec->advance;
  slot.d = 0;
  glyph->bitmaps.push_back(std::move(slot));
  return true;
}

}  // namespace

// Records are matched by glyph index alone, so this has to run while the font's glyphs still have
// the file's numbering; BuildInto calls it before DropEmptyGlyphs renumbers them.
void TT_IMPORT::ImportEmbeddedBitmaps(FONT* font) {
  auto* ebdt = dynamic_cast<ebdtTABLE*>(TTImportTable(ttf, TTK_EBDT));
  if (!ebdt) return;
  const int32 n = font->GlyphCount();
  for (int32 s = 0; s < ebdt->StrikeCount(); ++s) {
    const TTBitmapTable* strike = ebdt->Strike(s);
    // AppendSlot reads one bit per pixel, so strikes of another depth are passed over.
    if (!strike || strike->bitDepth != 1) continue;
    for (int32 k = 0; k < strike->GlyphCount(); ++k) {
      const TTBitglyphTable* rec = strike->Glyph(k);
      if (!rec || rec->bits.empty() || rec->glyphId >= n) continue;
      GLYPH* glyph = font->GetGlyph(rec->glyphId);
      if (!glyph) continue;
      if (glyph->bitmaps.empty()) glyph->bitmaps.reserve(size_t(ebdt->StrikeCount()));
      AppendSlot(glyph, rec, strike->ppem);
    }
  }
}

// Joins the two fonts in three steps: file glyph to character code, code to glyph of this font,
// then each image through both maps. Returns 0 when the input, a needed table or a character map
// is lacking, and 1 once the matching has run, even if it added no image.
int TT_IMPORT::ImportBitmaps(FONT* font, bool replace) {
  if (!font || error == 1 || !file) return 0;
  TTF other(4);
  other.dirOffset = fontOffset;
  other.ReadBitmapTables(file);
  auto* ebdt = dynamic_cast<ebdtTABLE*>(TTImportTable(&other, TTK_EBDT));
  auto* cmap = dynamic_cast<cmapTABLE*>(TTImportTable(&other, TTK_cmap));
  if (!ebdt || !cmap) return 0;
  auto* maxp = dynamic_cast<maxpTABLE*>(TTImportTable(&other, TTK_maxp));
  const int32 fileGlyphs = maxp ? maxp->numGlyphs : 65535;

  TTcmapSubtable* sub = FindSubtable(cmap, 3, 1);
  bool symbol = false;
  if (!sub && (sub = FindSubtable(cmap, 3, 0))) symbol = true;
  if (!sub) sub = FindSubtable(cmap, 0, 0);
  if (!sub) sub = FindSubtable(cmap, 0, 1);
  for (int e = 0; e <= 32 && !sub; ++e) sub = FindSubtable(cmap, 1, e);
  if (!sub) return 0;

  // 0xFFFF marks a glyph without a code. When several codes lead to one glyph, the last one the
  // loop meets overwrites the others.
  std::vector<uint16> codeOf(size_t(std::max(fileGlyphs, 1)), 0xFFFF);
  const int32 codes = sub->format == kCmapSegmentedCoverage ? 0 : int32(sub->glyphs.size());
  for (int32 c = 0; c < codes; ++c) {
    const uint16 g = sub->glyphs[size_t(c)];
    if (g == 0 || g >= fileGlyphs) continue;
    codeOf[g] = uint16(symbol && c >= 0xF000 ? c - 0xF000 : c);
  }
  std::vector<int32> glyphOf(65536, 0);
  for (int32 i = 0; i < font->GlyphCount(); ++i) {
    const GLYPH* g = font->GetGlyph(i);
    if (!g) continue;
    for (int k = 0; k < kMaxUnicodes; ++k) {
      int32 u = g->GetUnicode(k);
      if (u == 0xFFFF || u < 0) break;
      // Mirrors the shift made for a symbol map of the file, so that 0xF041 on both sides meets at
      // 0x41.
      if (font->info.ms_charset == FONTINFO::kCharsetSymbol && u >= 0xF000) u -= 0xF000;
      glyphOf[size_t(u & 0xFFFF)] = i;
    }
  }
  for (int32 s = 0; s < ebdt->StrikeCount(); ++s) {
    const TTBitmapTable* strike = ebdt->Strike(s);
    if (!strike || strike->bitDepth != 1) continue;
    for (int32 k = 0; k < strike->GlyphCount(); ++k) {
      const TTBitglyphTable* rec = strike->Glyph(k);
      if (!rec || rec->bits.empty() || rec->glyphId >= codeOf.size()) continue;
      const uint16 c = codeOf[rec->glyphId];
      if (c == 0xFFFF) continue;
      const int32 i = glyphOf[c];
      // 0 doubles as the empty mark in glyphOf, so glyph 0 takes no images here.
      if (i <= 0 || i >= font->GlyphCount()) continue;
      GLYPH* glyph = font->GetGlyph(i);
      if (!glyph) continue;
      if (replace) glyph->ClearBitmaps();
      AppendSlot(glyph, rec, strike->ppem);
    }
  }
  return 1;
}
