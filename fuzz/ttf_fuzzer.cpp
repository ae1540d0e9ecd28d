// libFuzzer target for the TrueType font container and its table readers:
// the bytes are read as a font (whole, and with glyphs decoded on demand),
// every glyph outline is resolved, the maxima computed, and the font written
// to memory and read back; then the bytes are imported into the font model
// as the editor opens a font, with its layout tables and embedded bitmaps.
//
// With KORVANE_FUZZ_REACH=1 every input must import as a font with outlines
// (and layout, where it has GSUB or GPOS) or the target aborts: ctest runs it
// so on the valid seeds, so a target that stops at the directory again fails
// the run instead of fuzzing nothing.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "formats/truetype/otopen.h"
#include "formats/truetype/ttf_file.h"
#include "formats/truetype/ttf_font.h"
#include "formats/truetype/ttf_glyf.h"
#include "formats/truetype/ttf_maxp.h"
#include "fuzz_defaults.h"
#include "model/codepage.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/otdata.h"

namespace {

// A memory file holding the input: the length is what the readers check
// every table against, so it must be set, not only the bytes copied.
bool Fill(TTF_FILE_RAM* file, const uint8_t* data, size_t size) {
  if (file->state < 0) return false;
  if (size) std::memcpy(file->GetBuffer(), data, size);
  file->length = int32(size);
  file->position = 0;
  return true;
}

bool HasTable(const uint8_t* data, size_t size, const char* tag) {
  for (size_t i = 12; i + 16 <= size && i < 12 + 16 * 64; i += 16)
    if (std::memcmp(data + i, tag, 4) == 0) return true;
  return false;
}

void Exercise(const uint8_t* data, size_t size, int32 flags) {
  TTF_FILE_RAM in{int32(size)};
  if (!Fill(&in, data, size)) return;
  TTF font(flags);
  font.ReadFrom(&in);
  if (glyfTABLE* glyf = font.Glyf()) {
    std::vector<TTPoint> pts;
    std::vector<uint16> ends;
    for (int32 i = 0; i < glyf->GlyphCount(); ++i) {
      TTGLYPH* g = glyf->Glyph(i);
      g->GetOutline(pts, ends);
      std::vector<TTPoint> scaled(size_t(g->PointCount()) + 1);
      g->GetScaledPoints(scaled.data(), int32(scaled.size()));
    }
    if (auto* maxp = dynamic_cast<maxpTABLE*>(font.GetTable(TTK_maxp))) maxp->ComputeMaxima();
  }
  TTF_FILE_RAM out(0);
  font.WriteTo(&out);
  if (font.error == 0) {
    TTF again(flags);
    out.Seek(0, 0);
    again.ReadFrom(&out);
  }
  // Partial reads share one directory.
  TTF_FILE_RAM in2{int32(size)};
  if (!Fill(&in2, data, size)) return;
  TTF partial(4);
  partial.ReadBitmapTables(&in2);
  partial.ReadInfoTables(&in2);
}

void Import(const uint8_t* data, size_t size, uint32 flags, bool mustReach) {
  static const bool pages = LoadCodepages();  // the CJK maps go through them
  (void)pages;
  TTF_FILE_RAM in{int32(size)};
  if (!Fill(&in, data, size)) return;
  OT_DATA layout;
  OTF_READER reader;
  reader.layout = &layout;
  FONT font(true);
  const int result = reader.Read(&in, &font, nullptr, 0, flags);
  if (!mustReach) return;
  bool outlines = false;
  for (int32 i = 0; i < font.GlyphCount() && !outlines; ++i)
    if (GLYPH* g = font.GetGlyph(i)) outlines = g->count > 0;
  const bool wantLayout = HasTable(data, size, "GSUB") || HasTable(data, size, "GPOS");
  if (result != 0 || !outlines || (wantLayout && layout.definitions.empty())) {
    std::fprintf(stderr, "ttf_fuzzer: input did not reach the import (result %d, %d glyphs%s)\n",
                 result, int(font.GlyphCount()),
                 wantLayout && layout.definitions.empty() ? ", no layout" : "");
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  Exercise(data, size, 0);
  Exercise(data, size, 4);
  static const bool mustReach = [] {
    const char* v = std::getenv("KORVANE_FUZZ_REACH");
    return v && *v == '1';
  }();
  Import(data, size, kTTIKeepTrueType | kTTIReadBitmaps | kTTIStoreTables, mustReach);
  Import(data, size, kTTIConvertCurves | kTTIDecompose | kTTIScale1000 | kTTIDropEmpty, false);
  return 0;
}
