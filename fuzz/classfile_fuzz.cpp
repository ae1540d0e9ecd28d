// libFuzzer target of glyph class files (.kvc): the bytes are read as a
// class file into a small font, appended to its classes, written back and
// read again.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_defaults.h"
#include "fuzz_scratch.h"
#include "model/classfile.h"
#include "model/font.h"
#include "model/glyph.h"

namespace {

void AddGlyphs(FONT* f) {
  for (const char* name : {"A", "B", "O", "o", "e", "period"}) {
    auto* g = new GLYPH(1);
    g->SetGlyphName(name);
    *f->glyphs->At(f->GlyphCount()) = g;
  }
  f->ClearNameIndex();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  static const std::string in = korvanefuzz::ScratchPath("classfile_fuzz", ".kvc");
  static const std::string out = korvanefuzz::ScratchPath("classfile_fuzz_out", ".kvc");
  if (!korvanefuzz::WriteScratch(in, data, size)) return 0;
  FONT font;
  AddGlyphs(&font);
  ReadClassFile(&font, in, false);
  AppendClassLines(&font, std::string(reinterpret_cast<const char*>(data), size));
  if (WriteClassFile(font, out)) {
    FONT again;
    AddGlyphs(&again);
    ReadClassFile(&again, out, true);
  }
  ::unlink(in.c_str());
  ::unlink(out.c_str());
  return 0;
}
