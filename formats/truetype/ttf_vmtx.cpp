#include "formats/truetype/ttf_vmtx.h"

#include "formats/truetype/ttf_font.h"
#include "formats/truetype/ttf_glyf.h"
#include "formats/truetype/ttf_vhea.h"

namespace {

bool MetricsHome(TTF* font, glyfTABLE*& glyf, vheaTABLE*& vhea) {
  glyf = font ? font->Glyf() : nullptr;
  vhea = font ? dynamic_cast<vheaTABLE*>(font->GetTable(TTK_vhea)) : nullptr;
  return glyf && vhea && glyf->state != 0 && vhea->state != 0;
}

}  // namespace

int32 vmtxTABLE::Read() {
  glyfTABLE* glyf;
  vheaTABLE* vhea;
  // Without glyph objects or a vertical header the table travels as raw bytes.
  if (!MetricsHome(Font(), glyf, vhea)) return TTF_TABLE::Read();
  if (!PrepareRead()) return error;
  std::vector<uint8> buf;
  if (!ReadTableData(buf)) return error;
  BinReader r(buf.data(), buf.size());
  uint16 advance = 0;
  for (int32 i = 0; i < glyf->GlyphCount(); ++i) {
    TTGLYPH* g = glyf->Glyph(i);
    if (i < vhea->numOfLongVerMetrics) advance = r.U16BE();
    const int16 tsb = r.I16BE();
    if (!r.ok()) return error = TTERR_SHORT;
    if (!g) continue;
    g->advanceHeight = advance;
    g->topSideBearing = tsb;
  }
  return error;
}

int32 vmtxTABLE::Write() {
  glyfTABLE* glyf;
  vheaTABLE* vhea;
  if (!MetricsHome(Font(), glyf, vhea)) return TTF_TABLE::Write();
  if (!PrepareWrite()) return error;
  vhea->ComputeMetrics();
  BinWriter w;
  for (int32 i = 0; i < glyf->GlyphCount(); ++i) {
    const TTGLYPH* g = glyf->Glyph(i);
    if (i < vhea->numOfLongVerMetrics) w.U16BE(g ? g->advanceHeight : 0);
    w.I16BE(g ? g->topSideBearing : 0);
  }
  if (!WriteBlock(w) && !error) error = TTERR_SHORT;
  return error;
}
