/*
 * Moves the horizontal metrics between the table's bytes and the glyphs. The pair routines take
 * pointers to TTGLYPH members, so one loop serves whichever advance and bearing fields the caller
 * names. Both 'glyf' and 'hhea' must be filled first; otherwise reading and writing fall back to
 * the base class.
 */
#include "formats/truetype/ttf_hmtx.h"

#include "formats/truetype/ttf_font.h"
#include "formats/truetype/ttf_glyf.h"
#include "formats/truetype/ttf_hhea.h"

int32 METRICS_TABLE::ReadPairs(glyfTABLE* glyf, int32 longCount, uint16 TTGLYPH::*advance,
                               int16 TTGLYPH::*side) {
  if (!PrepareRead()) return error;
  std::vector<uint8> buf;
  if (!ReadTableData(buf)) return error;
  BinReader r(buf.data(), buf.size());
  uint16 last = 0;
  for (int32 i = 0; i < glyf->GlyphCount(); ++i) {
    TTGLYPH* g = glyf->Glyph(i);
    // Past longCount the last advance carries on: with a longCount of 2, glyph 5 gets the advance
    // of glyph 1.
    if (i < longCount) last = r.U16BE();
    const int16 bearing = r.I16BE();
    if (!r.ok()) return error = TTERR_SHORT;
    // The pair is skipped only after it is consumed, which keeps later glyphs aligned with their
    // entries.
    if (!g) continue;
    g->*advance = last;
    g->*side = bearing;
  }
  return error;
}

int32 METRICS_TABLE::WritePairs(const glyfTABLE* glyf, int32 longCount, uint16 TTGLYPH::*advance,
                                int16 TTGLYPH::*side) {
  BinWriter w;
  for (int32 i = 0; i < glyf->GlyphCount(); ++i) {
    const TTGLYPH* g = glyf->Glyph(i);
    // A missing glyph still takes its place, as zeros, for the same alignment.
    if (i < longCount) w.U16BE(g ? g->*advance : 0);
    w.I16BE(g ? g->*side : 0);
  }
  if (!WriteBlock(w) && !error) error = TTERR_SHORT;
  return error;
}

namespace {

// The glyph table and header the metrics live with, when both are filled.
bool MetricsHome(TTF* font, glyfTABLE*& glyf, hheaTABLE*& hhea) {
  glyf = font ? font->Glyf() : nullptr;
  hhea = font ? dynamic_cast<hheaTABLE*>(font->GetTable(TTK_hhea)) : nullptr;
  return glyf && hhea && glyf->state != kTTEmpty && hhea->state != kTTEmpty;
}

}  // namespace

int32 hmtxTABLE::Read() {
  glyfTABLE* glyf;
  hheaTABLE* hhea;
  // Without glyph objects the table travels as raw bytes.
  if (!MetricsHome(Font(), glyf, hhea)) return TTF_TABLE::Read();
  return ReadPairs(glyf, hhea->numberOfHMetrics, &TTGLYPH::advanceWidth, &TTGLYPH::leftSideBearing);
}

int32 hmtxTABLE::Write() {
  glyfTABLE* glyf;
  hheaTABLE* hhea;
  if (!MetricsHome(Font(), glyf, hhea)) return TTF_TABLE::Write();
  if (!PrepareWrite()) return error;
  // This must precede WritePairs, since it sets the numberOfHMetrics passed there.
  hhea->ComputeMetrics();
  return WritePairs(glyf, hhea->numberOfHMetrics, &TTGLYPH::advanceWidth, &TTGLYPH::leftSideBearing);
}
