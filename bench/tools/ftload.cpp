// ftload FONT [face]: FreeType loads every glyph outline of one face
// unscaled and unhinted, the least work of opening a font's outlines; the
// benchmark driver times it beside opening the font into our model.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: ftload FONT [face]\n");
    return 1;
  }
  const long index = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 0;
  FT_Library lib;
  if (FT_Init_FreeType(&lib)) return 2;
  FT_Face face;
  if (FT_New_Face(lib, argv[1], index, &face)) {
    std::fprintf(stderr, "ftload: %s: cannot open\n", argv[1]);
    return 2;
  }
  long points = 0;
  for (FT_Long i = 0; i < face->num_glyphs; ++i)
    if (!FT_Load_Glyph(face, FT_UInt(i), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING))
      points += face->glyph->outline.n_points;
  std::printf("%ld glyphs, %ld points\n", long(face->num_glyphs), points);
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  return 0;
}
