// modeldump IN OUT [member]: opens IN as fontio does and writes what the
// opened model holds, so that two builds can be compared byte for byte:
// every glyph's stream (name, outline, metrics, hints, components, kerning,
// TrueType data and program) followed by its code points, classes and
// anchors, bitmaps and state, then the font itself as a native file of its
// first glyphs (the native file holds fewer than 6400 glyphs). The clock
// is fixed, so the dates written do not differ between runs.
// MODELDUMP_TRUETYPE picks the TrueType opening options: any of the letters
// c (curves), s (1000 units per em), d (decompose), a (autohint), k (do not
// keep the TrueType data).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "session/fontlist.h"
#include "formats/native/savestream.h"
#include "model/bytestream.h"
#include "model/clock.h"
#include "model/font.h"
#include "model/glyphlist.h"
#include "model/guides.h"
#include "model/options.h"
#include "tests/support/program_tables.h"

namespace {
std::time_t FixedClock() { return 1000000000; }
constexpr int32 kNativeGlyphs = 6000;
}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: modeldump IN OUT [member]\n");
    return 1;
  }
  const int32 member = argc == 4 ? int32(std::atoi(argv[3])) : 0;
  wallclock::Hooks().now = FixedClock;
  PROGRAM_TABLES tables;
  OPTIONS& options = tables.options;
  if (const char* t = std::getenv("MODELDUMP_TRUETYPE")) {
    for (; *t; ++t) {
      if (*t == 'c') options.TTIConvert = 1;
      if (*t == 's') options.TTIScale1000 = 1;
      if (*t == 'd') options.TTIDecompose = 1;
      if (*t == 'a') options.TTIAutohint = 1;
      if (*t == 'k') options.TTIKeepHints = 0;
    }
  }
  int status = 0;
  {
    FONTLIST list;
    FONT* font = OpenFontMember(list, argv[1], member);
    if (!font) {
      std::fprintf(stderr, "modeldump: %s: no font opened\n", argv[1]);
      status = 2;
    } else {
      std::FILE* out = std::fopen(argv[2], "wb");
      BYTESTREAM s(1 << 16);
      for (int32 i = 0; out && i < font->glyphs->count * font->glyphs->width; ++i) {
        s.Rewind();
        const GLYPH* g = font->glyphs->items[i];
        s.PutInt(i);
        if (g) {
          g->WriteStream(&s);
          s.PutInt(g->GetUnicodeCount());
          for (int u = 0; u < g->GetUnicodeCount(); ++u) s.PutInt(g->GetUnicode(u));
          s.PutInt(g->anchors ? 1 : 0);
          if (g->anchors) g->anchors->Write(&s);
          g->WriteBitmaps(&s);
          s.PutInt(int32(g->state));
          s.PutInt(g->mark);
          s.PutInt(g->exportIndex);
          s.PutInt(g->ttComponentFlags);
          s.PutInt(g->Masters());
          s.PutInt(g->swapped);
        }
        std::fwrite(s.data, 1, size_t(s.Length()), out);
      }
      if (out) std::fclose(out);
      for (int32 i = kNativeGlyphs; i < font->glyphs->count * font->glyphs->width; ++i)
        font->glyphs->DeleteAt(i);
      if (font->glyphs->count > kNativeGlyphs) font->glyphs->count = kNativeGlyphs;
      SAVESTREAM native((std::string(argv[2]) + ".qgf").c_str());
      if (!out || !native.is_open() || !native.WriteFont(font, nullptr) || !native.Close())
        status = 3;
    }
  }
  return status;
}
