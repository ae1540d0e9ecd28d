// ftrender FONT [--dump FILE]: FreeType renders every glyph of a TrueType
// font at 9 to 48 pixels per em through the font's own instructions
// (never FreeType's autohinter), monochrome and in grey, with the full
// instruction set (interpreter 35, which runs horizontal hints too) and the
// default one (40). Prints the glyphs, sizes and failures; exit status 1
// when any glyph failed to load or render. --dump writes one line per glyph
// and size: "GLYPH PPEM MODE DIGEST", the digest of the bitmap and its
// placement, so that two fonts' renderings can be compared line by line.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

uint64_t Fnv(uint64_t h, const void* data, size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

uint64_t Digest(const FT_GlyphSlot slot) {
  const FT_Bitmap& b = slot->bitmap;
  uint64_t h = 1469598103934665603ull;
  const int32_t place[5] = {int32_t(slot->bitmap_left), int32_t(slot->bitmap_top),
                            int32_t(b.width), int32_t(b.rows), int32_t(slot->advance.x >> 6)};
  h = Fnv(h, place, sizeof place);
  const int bytes = b.pixel_mode == FT_PIXEL_MODE_MONO ? int((b.width + 7) / 8) : int(b.width);
  for (unsigned r = 0; r < b.rows; ++r) {
    const unsigned char* row = b.buffer + long(r) * b.pitch;
    h = Fnv(h, row, size_t(bytes));
  }
  return h;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && !(argc == 4 && std::strcmp(argv[2], "--dump") == 0)) {
    std::fprintf(stderr, "usage: ftrender FONT [--dump FILE]\n");
    return 2;
  }
  FILE* dump = nullptr;
  if (argc == 4 && !(dump = std::fopen(argv[3], "w"))) {
    std::fprintf(stderr, "ftrender: %s: cannot write\n", argv[3]);
    return 2;
  }
  long loads = 0, failures = 0, glyphs = 0;
  for (FT_UInt version : {TT_INTERPRETER_VERSION_35, TT_INTERPRETER_VERSION_40}) {
    FT_Library lib;
    if (FT_Init_FreeType(&lib)) return 2;
    FT_Property_Set(lib, "truetype", "interpreter-version", &version);
    FT_Face face;
    if (FT_New_Face(lib, argv[1], 0, &face)) {
      std::fprintf(stderr, "ftrender: %s: cannot open\n", argv[1]);
      return 2;
    }
    glyphs = face->num_glyphs;
    for (FT_UInt ppem = 9; ppem <= 48; ++ppem) {
      if (FT_Set_Pixel_Sizes(face, 0, ppem)) {
        std::fprintf(stderr, "ftrender: %u ppem: cannot set the size\n", ppem);
        ++failures;
        continue;
      }
      for (int mono = 0; mono < 2; ++mono) {
        const FT_Int32 load = FT_LOAD_NO_AUTOHINT | FT_LOAD_RENDER |
                              (mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
        for (FT_Long g = 0; g < face->num_glyphs; ++g) {
          ++loads;
          const FT_Error e = FT_Load_Glyph(face, FT_UInt(g), load);
          if (e) {
            if (failures < 20)
              std::fprintf(stderr, "ftrender: glyph %ld at %u ppem (interpreter %u%s): error %d\n",
                           long(g), ppem, version, mono ? ", mono" : "", e);
            ++failures;
            continue;
          }
          if (dump)
            std::fprintf(dump, "%ld %u %u%c %016llx\n", long(g), ppem, version, mono ? 'm' : 'g',
                         static_cast<unsigned long long>(Digest(face->glyph)));
        }
      }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
  }
  if (dump) std::fclose(dump);
  std::printf("%ld glyphs, %ld renderings at 9-48 ppem, %ld failed\n", glyphs, loads, failures);
  return failures ? 1 : 0;
}
