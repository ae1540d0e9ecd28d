// libFuzzer target of the glyph collection blocks that come through the
// system clipboard: the bytes are read as a block of the current form
// (pasted into a one-master font, from this process and from another) and
// of the older form; every glyph is taken out and the references fixed, as
// the paste does.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "fuzz_defaults.h"
#include "model/clipboard.h"
#include "model/font.h"
#include "model/glyph.h"

namespace {

std::unique_ptr<FONT> MakeFont() {
  auto f = std::make_unique<FONT>(true);
  for (const char* name : {"A", "B", "acute", "Aacute", "o"}) {
    auto* g = new GLYPH(1);
    g->SetGlyphName(name);
    *f->glyphs->At(f->GlyphCount()) = g;
  }
  f->ClearNameIndex();
  return f;
}

void Paste(CLIPBOARD* clip, const FONT* target) {
  // Every glyph placed after the target's own, as a paste into a new font
  // does; the record keeps them.
  for (int32 i = 0; i < clip->glyphs.count; ++i) {
    clip->GetGlyph(i, target);
    *clip->placedAt.At(i) = target->GlyphCount() + i;
  }
  clip->FixCrossRefs();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  const auto* block = reinterpret_cast<const uint8*>(data);
  const int32 length = int32(size);
  auto font = MakeFont();
  CLIPHEADER header;
  CLIPBOARD::ReadHeader(block, length, &header);
  for (const uint32 token : {header.token, header.token + 1}) {
    CLIPBOARD clip;
    if (clip.Read(length, block, token, font.get())) Paste(&clip, font.get());
  }
  CLIPBOARD old;
  CLIPHEADER oldHeader;
  if (old.ReadOld(length, block, &oldHeader)) Paste(&old, font.get());
  return 0;
}
