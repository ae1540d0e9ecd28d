/*
 * Reads, writes and derives the horizontal header. Read and Write list the fields by hand in the
 * same order, so a change to one needs the same change in the other. ComputeMetrics derives the
 * fields that depend on the glyphs; hmtxTABLE::Write calls it, because numberOfHMetrics decides
 * the layout of its pairs. A header written before that call goes out with its old values.
 */
#include "formats/truetype/ttf_hhea.h"

#include <algorithm>

#include "formats/truetype/ttf_font.h"
#include "formats/truetype/ttf_glyf.h"
#include "formats/truetype/ttf_head.h"

void hheaTABLE::ResetState() {
  TTF* font = Font();
  const double U = font && font->Head() ? font->Head()->unitsPerEm : 2048;
  version = 0x00010000;
  // Fractions of the em, truncated toward zero.
  ascender = int16(U * 0.75);
  // With 2048 units per em the ascender is 1536, this is -348 (from -348.16) and the line gap is
  // 61 (from 61.44).
  descender = int16(U * -0.17);
  lineGap = int16(U * 0.03);
  advanceWidthMax = 0;
  minLeftSideBearing = minRightSideBearing = xMaxExtent = 0;
  caretSlopeRise = 1;
  caretSlopeRun = 0;
  std::fill(std::begin(reserved), std::end(reserved), int16(0));
  metricDataFormat = 0;
  numberOfHMetrics = 0;
  state = kTTReset;
  error = 0;
}

int32 hheaTABLE::Read() {
  if (!PrepareRead()) return error;
  std::vector<uint8> buf;
  if (!ReadTableData(buf)) return error;
  BinReader r(buf.data(), buf.size());
  version = r.U32BE();
  ascender = r.I16BE();
  descender = r.I16BE();
  lineGap = r.I16BE();
  advanceWidthMax = r.U16BE();
  minLeftSideBearing = r.I16BE();
  minRightSideBearing = r.I16BE();
  xMaxExtent = r.I16BE();
  caretSlopeRise = r.I16BE();
  caretSlopeRun = r.I16BE();
  for (int16& v : reserved) v = r.I16BE();
  metricDataFormat = r.I16BE();
  numberOfHMetrics = r.U16BE();
  if (!r.ok()) error = TTERR_SHORT;
  return error;
}

int32 hheaTABLE::Write() {
  // Without glyphs the header is written as it stands.
  if (!PrepareWrite()) return error;
  BinWriter w;
  w.U32BE(version);
  w.I16BE(ascender);
  w.I16BE(descender);
  w.I16BE(lineGap);
  w.U16BE(advanceWidthMax);
  w.I16BE(minLeftSideBearing);
  w.I16BE(minRightSideBearing);
  w.I16BE(xMaxExtent);
  w.I16BE(caretSlopeRise);
  w.I16BE(caretSlopeRun);
  for (int16 v : reserved) w.I16BE(v);
  w.I16BE(metricDataFormat);
  w.U16BE(numberOfHMetrics);
  if (!WriteBlock(w) && !error) error = TTERR_SHORT;
  return error;
}

void hheaTABLE::ComputeMetrics() {
  state = kTTChanged;
  TTF* font = Font();
  glyfTABLE* glyf = font ? font->Glyf() : nullptr;
  advanceWidthMax = 0;
  int32 minL = 32767, minR = 32767, extent = 0;
  bool any = false;
  const int32 count = glyf ? glyf->GlyphCount() : 0;
  for (int32 i = 0; i < count; ++i) {
    const TTGLYPH* g = glyf->Glyph(i);
    if (!g) continue;
    // Every advance counts; the side bearings only where there is an outline.
    advanceWidthMax = std::max(advanceWidthMax, g->advanceWidth);
    if (g->kind == kTTGlyphEmpty) continue;
    any = true;
    minL = std::min<int32>(minL, g->leftSideBearing);
    // What the advance leaves after the left bearing and the outline's width: advance 600, bearing
    // 50 and x from 40 to 540 leave 600 + 40 - 540 - 50 = 50; the extent below is 50 + 540 - 40 =
    // 550.
    minR = std::min<int32>(minR, int16(g->advanceWidth + g->xMin - g->xMax - g->leftSideBearing));
    extent = std::max<int32>(extent, int16(g->leftSideBearing + g->xMax - g->xMin));
  }
  // With no outline the start value 32767 would otherwise be stored.
  minLeftSideBearing = int16(any ? minL : 0);
  minRightSideBearing = int16(any ? minR : 0);
  xMaxExtent = int16(extent);
  // Each glyph gets its own advance, so 'hmtx' is then written without a tail of bare side
  // bearings.
  numberOfHMetrics = uint16(count);
}
