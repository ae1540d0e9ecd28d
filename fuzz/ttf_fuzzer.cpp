// libFuzzer target for the TrueType font container and its table readers:
// the bytes are read as a font (whole, and with glyphs decoded on demand),
// every glyph outline is resolved, the maxima computed, and the font written
// to memory and read back; then the bytes are imported into the font model
// as the editor opens a font.
#include <cstddef>
#include <cstdint>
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

namespace {

void Exercise(const uint8_t* data, size_t size, int32 flags) {
  TTF_FILE_RAM in{int32(size)};
  if (in.state < 0) return;
  if (size) std::memcpy(in.GetBuffer(), data, size);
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
  if (in2.state < 0) return;
  if (size) std::memcpy(in2.GetBuffer(), data, size);
  TTF partial(4);
  partial.ReadBitmapTables(&in2);
  partial.ReadInfoTables(&in2);
}

void Import(const uint8_t* data, size_t size) {
  static const bool pages = LoadCodepages();  // the CJK maps go through them
  (void)pages;
  TTF_FILE_RAM in{int32(size)};
  if (in.state < 0) return;
  if (size) std::memcpy(in.GetBuffer(), data, size);
  OTF_READER reader;
  FONT font(true);
  reader.Read(&in, &font, nullptr, 0, kTTIKeepTrueType | kTTIReadBitmaps);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  Exercise(data, size, 0);
  Exercise(data, size, 4);
  Import(data, size);
  return 0;
}
