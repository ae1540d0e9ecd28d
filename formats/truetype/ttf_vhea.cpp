#include "formats/truetype/ttf_vhea.h"

#include <algorithm>

#include "formats/truetype/ttf_font.h"
#include "formats/truetype/ttf_glyf.h"

namespace {
constexpr uint32 kVersion10 = 0x00010000;
constexpr uint32 kVersion11 = 0x00011000;
}  // namespace

void vheaTABLE::ResetState() {
  version = kVersion10;
  ascent = descent = lineGap = 0;
  advanceHeightMax = minTopSideBearing = minBottomSideBearing = yMaxExtent = 0;
  caretSlopeRise = caretSlopeRun = caretOffset = 0;
  std::fill(std::begin(reserved), std::end(reserved), int16(0));
  metricDataFormat = 0;
  numOfLongVerMetrics = 0;
  state = kTTReset;
  error = 0;
}

int32 vheaTABLE::Read() {
  if (!PrepareRead()) return error;
  std::vector<uint8> buf;
  if (!ReadTableData(buf)) return error;
  BinReader r(buf.data(), buf.size());
  version = r.U32BE();
  ascent = r.I16BE();
  descent = r.I16BE();
  lineGap = r.I16BE();
  advanceHeightMax = r.I16BE();
  minTopSideBearing = r.I16BE();
  minBottomSideBearing = r.I16BE();
  yMaxExtent = r.I16BE();
  caretSlopeRise = r.I16BE();
  caretSlopeRun = r.I16BE();
  caretOffset = r.I16BE();
  for (int16& v : reserved) v = r.I16BE();
  metricDataFormat = r.I16BE();
  numOfLongVerMetrics = r.U16BE();
  if (!r.ok()) error = TTERR_SHORT;
  return error;
}

int32 vheaTABLE::Write() {
  if (!PrepareWrite()) return error;
  TTF* font = Font();
  if (glyfTABLE* glyf = font ? font->Glyf() : nullptr; glyf && glyf->state != kTTEmpty) ComputeMetrics();
  BinWriter w;
  w.U32BE(version);
  w.I16BE(ascent);
  w.I16BE(descent);
  w.I16BE(lineGap);
  w.I16BE(advanceHeightMax);
  w.I16BE(minTopSideBearing);
  w.I16BE(minBottomSideBearing);
  w.I16BE(yMaxExtent);
  w.I16BE(caretSlopeRise);
  w.I16BE(caretSlopeRun);
  w.I16BE(caretOffset);
  for (int16 v : reserved) w.I16BE(v);
  w.I16BE(metricDataFormat);
  w.U16BE(numOfLongVerMetrics);
  if (!WriteBlock(w) && !error) error = TTERR_SHORT;
  return error;
}

void vheaTABLE::ComputeMetrics() {
  state = kTTChanged;
  // Only the two published versions are written.
  if (version != kVersion10 && version != kVersion11) version = kVersion10;
  TTF* font = Font();
  glyfTABLE* glyf = font ? font->Glyf() : nullptr;
  const int32 count = glyf ? glyf->GlyphCount() : 0;
  int32 maxH = 0, minT = 32767, minB = 32767, extent = 0;
  for (int32 i = 0; i < count; ++i) {
    const TTGLYPH* g = glyf->Glyph(i);
    if (!g) continue;
    maxH = std::max<int32>(maxH, int16(g->advanceHeight));
    minT = std::min<int32>(minT, g->topSideBearing);
    minB = std::min<int32>(minB, int16(g->advanceHeight + g->yMin - g->topSideBearing - g->yMax));
    extent = std::max<int32>(extent, int16(g->topSideBearing + g->yMax - g->yMin));
  }
  advanceHeightMax = int16(maxH);
  minTopSideBearing = int16(count ? minT : 0);
  minBottomSideBearing = int16(count ? minB : 0);
  yMaxExtent = int16(extent);
  // One long metric per glyph up to the trailing run of equal advances.
  int32 n = count;
  while (n > 1 && glyf->Glyph(n - 2) && glyf->Glyph(n - 1) &&
         glyf->Glyph(n - 2)->advanceHeight == glyf->Glyph(count - 1)->advanceHeight)
    --n;
  numOfLongVerMetrics = uint16(n);
}
