// libFuzzer target of pair list files: the bytes are read as a pair list
// over a small font, each listed pair is kerned, and the kerning is then cut
// to the largest pairs and cleared of small values, as the kerning run does.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "actions/pairlist.h"
#include "fuzz_defaults.h"
#include "model/font.h"
#include "model/glyph.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  FONT font(true);
  const char* names[] = {"A", "V", "T", "o", "a", "period", "comma", "quoteright", "space", "one"};
  int code = 0;
  for (const char* name : names) {
    auto* g = new GLYPH(1);
    g->SetGlyphName(name);
    g->AddUnicode(name[1] ? 0x2C + code++ : uint8(name[0]));
    *font.glyphs->At(font.GlyphCount()) = g;
  }
  font.ClearNameIndex();
  const std::vector<uint8> bytes(data, data + size);
  int value = -5;
  ForEachListedPair(bytes, &font, [](int64) { return true; }, [&](int32 left, int32 right) {
    if (GLYPH* g = font.GetGlyph(left)) g->SetKerning(right, value--, 0, 0, 0);
  });
  font.KeepLargestKerning(8, 0);
  font.RemoveSmallKerning(10, 0);
  return 0;
}
