/*
 * Turns the offsets stored in 'loca' into a start and a length on the glyphs of 'glyf', and back
 * again. Read walks the glyph objects that 'glyf' already holds, so they must be created first.
 * Without a 'glyf' table both directions use the base class handling.
 */
#include "formats/truetype/ttf_loca.h"

#include "formats/truetype/ttf_font.h"
#include "formats/truetype/ttf_glyf.h"
#include "formats/truetype/ttf_head.h"

int32 locaTABLE::Read() {
  TTF* font = Font();
  glyfTABLE* glyf = font ? font->Glyf() : nullptr;
  if (!glyf) return TTF_TABLE::Read();
  if (!PrepareRead()) return error;
  glyf->loaded = 0;  // the glyphs are read after their locations
  std::vector<uint8> buf;
  if (!ReadTableData(buf)) return error;
  BinReader r(buf.data(), buf.size());
  const bool shortFormat = font->Head() && font->Head()->indexToLocFormat == 0;
  auto entry = [&]() -> uint32 { return shortFormat ? uint32(r.U16BE()) * 2 : r.U32BE(); };
  uint32 prev = entry();
  for (int32 i = 0; i < glyf->GlyphCount(); ++i) {
    TTGLYPH* g = glyf->Glyph(i);
    const uint32 next = entry();
    if (!r.ok()) return error = TTERR_SHORT;
    if (g) {
      // Short entries 0, 50, 50 are offsets 0, 100, 100: glyph 0 gets length 100, glyph 1 starts
      // at 100 and is empty.
      g->offset = g->fileOffset = prev;
      g->length = g->fileLength = next > prev ? next - prev : 0;
    }
    // A falling offset ends the walk; later glyphs keep the locations they had.
    if ((next == 0 && prev != 0) || next < prev) break;
    prev = next;
  }
  return error;
}

int32 locaTABLE::Write() {
  TTF* font = Font();
  glyfTABLE* glyf = font ? font->Glyf() : nullptr;
  if (!glyf) return TTF_TABLE::Write();
  if (!PrepareWrite()) return error;
  const int32 count = glyf->GlyphCount();
  uint32 end = 0;
  for (int32 i = count - 1; i >= 0 && end == 0; --i)
    if (const TTGLYPH* g = glyf->Glyph(i)) end = g->offset + g->length;
  // 0x1FFFF halves to 0xFFFF, the largest 16-bit entry.
  const bool longFormat = end > 0x1FFFF;
  if (headTABLE* head = font->Head()) head->indexToLocFormat = longFormat ? 1 : 0;
  BinWriter w;
  auto put = [&](uint32 v) { longFormat ? w.U32BE(v) : w.U16BE(uint16(v / 2)); };
  put(0);
  for (int32 i = 0; i < count; ++i) {
    const TTGLYPH* g = glyf->Glyph(i);
    put(g ? g->offset + g->length : 0);
  }
  if (!WriteBlock(w) && !error) error = TTERR_SHORT;
  return error;
}
