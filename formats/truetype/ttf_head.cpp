/*
 * Reads, resets, measures and writes the font header. Read and Write run the same field walk,
 * HeadFields, over a reader or a writer, so the stored order lives in one place. ComputeBounds
 * merges the glyphs' own boxes, which must be current by then. The checksum adjustment comes last:
 * Write stores zero, and SetChecksumAdjustment patches the finished file.
 */
#include "formats/truetype/ttf_head.h"

#include <algorithm>
#include <ctime>

#include "formats/truetype/ttf_font.h"
#include "formats/truetype/ttf_glyf.h"
#include "model/clock.h"

namespace {
// Seconds from 1904-01-01 to 1970-01-01. Dates are UTC.
constexpr int64 kMacEpochOffset = 2082844800;
}  // namespace

uint64 MacDateFromTime(int64 t) { return uint64(t + kMacEpochOffset); }

// Date 0 means no date, so it maps to 0 and not to a negative time in 1904.
int64 TimeFromMacDate(uint64 d) { return d == 0 ? 0 : int64(d) - kMacEpochOffset; }

void headTABLE::ResetState() {
  version = 0x00010000;
  fontRevision = 0;
  magicNumber = 0x5F0F3CF5;
  flags = 0;
  unitsPerEm = 2048;
  created = modified = 0;
  xMin = yMin = xMax = yMax = 0;
  macStyle = 0;
  lowestRecPPEM = 9;
  fontDirectionHint = 2;
  indexToLocFormat = 1;
  glyphDataFormat = 0;
  state = kTTReset;
  error = 0;
}

int32 headTABLE::Read() {
  if (!PrepareRead()) return error;
  std::vector<uint8> buf;
  if (!ReadTableData(buf)) return error;
  BinReader r(buf.data(), buf.size());
  BinFieldsIn<true> io(r);
  HeadFields(io, *this);
  if (!r.ok()) error = TTERR_SHORT;
  return error;
}

std::time_t headTABLE::Now() const { return clock_ ? clock_() : WallClock(); }

int32 headTABLE::Write() {
  if (!PrepareWrite()) return error;
  modified = MacDateFromTime(int64(Now()));
  // The adjustment is derived from the file's sum with this field at zero; an old value left here
  // would be counted in.
  checkSumAdjustment = 0;
  BinWriter w;
  BinFieldsOut<true> io(w);
  HeadFields(io, *this);
  if (!WriteBlock(w) && !error) error = TTERR_SHORT;
  return error;
}

void headTABLE::ComputeBounds() {
  TTF* font = Font();
  glyfTABLE* glyf = font ? font->Glyf() : nullptr;
  if (!glyf || glyf->state == kTTEmpty) return;
  state = kTTChanged;
  modified = MacDateFromTime(int64(Now()));
  if (created == 0) created = modified;
  int32 x0 = 32767, y0 = 32767, x1 = -32767, y1 = -32767;
  bool any = false;
  for (int32 i = 0; i < glyf->GlyphCount(); ++i) {
    const TTGLYPH* g = glyf->Glyph(i);
    // An empty glyph's zero box would pull the font's box to the origin: outlines spanning 100 to
    // 500 would give an xMin of 0.
    if (!g || g->kind == kTTGlyphEmpty) continue;
    any = true;
    x0 = std::min<int32>(x0, g->xMin);
    y0 = std::min<int32>(y0, g->yMin);
    x1 = std::max<int32>(x1, g->xMax);
    y1 = std::max<int32>(y1, g->yMax);
  }
  // Without any outline the inverted start values would be stored as the box.
  if (!any) x0 = y0 = x1 = y1 = 0;
  xMin = int16(x0);
  yMin = int16(y0);
  xMax = int16(x1);
  yMax = int16(y1);
}

void headTABLE::SetChecksumAdjustment() {
  TTF_FILE* f = ResolveWriteFile();
  if (!f) {
    error = TTERR_NOSTREAM;
    return;
  }
  // ReadItems reads through readFile, so the written file takes its place while the sum is made.
  TTF_FILE* saved = readFile;
  readFile = f;
  const int32 words = f->Length() / 4;
  f->Seek(0, 0);
  uint32 sum = 0;
  // The size is a multiple of four, so no word is split between two chunks and the partial sums
  // simply add up.
  std::vector<uint8> buf(1 << 16);
  for (int64 done = 0; done < int64(words) * 4;) {
    const int32 n = int32(std::min<int64>(int64(buf.size()), int64(words) * 4 - done));
    if (ReadItems(buf.data(), 1, n) != n) break;
    sum += TTChecksum(buf.data(), size_t(n));
    done += n;
  }
  readFile = saved;
  if (error) return;
  SetChecksumAdjustment(sum);
}

void headTABLE::SetChecksumAdjustment(uint32 sum) {
  TTF_FILE* f = ResolveWriteFile();
  if (!f) {
    error = TTERR_NOSTREAM;
    return;
  }
  // Unsigned wrap-around is intended: a sum of 0xC0000000 gives 0xF1B0AFBA, and adding the two
  // gives 0xB1B0AFBA again.
  checkSumAdjustment = 0xB1B0AFBAu - sum;
  uint8 b[4];
  PutU32BE(b, checkSumAdjustment);
  // checkSumAdjustment lies 8 bytes into the table, so offset must already be where the table was
  // written.
  f->Seek(int32(offset + 8), 0);
  if (f->Write(b, 4) != 4) error = TTERR_SHORT;
}
