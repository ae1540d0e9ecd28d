/*
 * Moves vertical advances and top side bearings between the table and the glyph objects, with the
 * pair count taken from the vertical header, and falls back to the base table when glyphs or
 * header are missing or empty.
 */
#include "formats/truetype/ttf_vmtx.h"

#include "formats/truetype/ttf_font.h"
#include "formats/truetype/ttf_glyf.h"
#include "formats/truetype/ttf_vhea.h"

namespace {

bool MetricsHome(TTF* font, glyfTABLE*& glyf, vheaTABLE*& vhea) {
  glyf = font ? font->Glyf() : nullptr;
  vhea = font ? dynamic_cast<vheaTABLE*>(font->GetTable(TTK_vhea)) : nullptr;
  return glyf && vhea && glyf->state != kTTEmpty && vhea->state != kTTEmpty;
}

}  // namespace

int32 vmtxTABLE::Read() {
  glyfTABLE* glyf;
  vheaTABLE* vhea;
  // Without glyph objects or a vertical header the table travels as raw bytes.
  if (!MetricsHome(Font(), glyf, vhea)) return TTF_TABLE::Read();
  return ReadPairs(glyf, vhea->numOfLongVerMetrics, &TTGLYPH::advanceHeight, &TTGLYPH::topSideBearing);
}

int32 vmtxTABLE::Write() {
  glyfTABLE* glyf;
  vheaTABLE* vhea;
  if (!MetricsHome(Font(), glyf, vhea)) return TTF_TABLE::Write();
  if (!PrepareWrite()) return error;
  // Has to come before WritePairs, which takes the count as this call leaves it.
  vhea->ComputeMetrics();
  return WritePairs(glyf, vhea->numOfLongVerMetrics, &TTGLYPH::advanceHeight, &TTGLYPH::topSideBearing);
}
