// Opening the largest TrueType font the tests install (the first font of
// WenQuanYi Zen Hei, a collection with TrueType outlines), beside FreeType
// loading every glyph outline unscaled and fontTools decompiling every
// glyph, all in the same run.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>

#include "formats/truetype/otopen.h"
#include "formats/truetype/ttf_file.h"
#include "model/font.h"
#include "tests/support/system_files.h"

namespace {

const char* const kFont = sysfiles::kWqyZenHei;

// In a collection the tag "ttcf" fills bytes 0 to 3 and the first font's offset stands big-endian
// at byte 12. A plain font, or a file shorter than 16 bytes, gives 0, the start of the file.
int32 FirstFontOffset(TTF_FILE* f) {
  uint8 b[16];
  f->Seek(0, 0);
  if (f->Read(b, 16) != 16 || std::memcmp(b, "ttcf", 4) != 0) return 0;
  return int32(GetU32BE(b + 12));
}

void BM_ImportZenHei(benchmark::State& state) {
  for (auto _ : state) {
    // The file is opened and its header read inside the loop, so both are timed with the import.
    TTF_FILE_BUFFERED file(kFont, TTF_OPEN_READ);
    OTF_READER reader;
    reader.fontOffset = FirstFontOffset(&file);
    auto font = std::make_unique<FONT>(true);
    const int r = reader.Read(&file, font.get(), nullptr, 0, kTTIKeepTrueType | kTTIReadBitmaps);
    if (r != 0) state.SkipWithError("the import failed");
    state.counters["glyphs"] = double(font->GlyphCount());
  }
}
BENCHMARK(BM_ImportZenHei)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FreeTypeEveryOutline(benchmark::State& state) {
  // The library is set up once outside the loop, so its start-up is not timed, while opening and
  // closing the face are.
  FT_Library lib;
  FT_Init_FreeType(&lib);
  for (auto _ : state) {
    FT_Face face;
    if (FT_New_Face(lib, kFont, 0, &face)) {
      state.SkipWithError("FreeType cannot open the font");
      break;
    }
    long points = 0;
    // FT_Load_Glyph returns 0 on success, so a glyph that fails to load adds nothing to the sum.
    for (FT_Long i = 0; i < face->num_glyphs; ++i)
      if (!FT_Load_Glyph(face, FT_UInt(i), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING))
        points += face->glyph->outline.n_points;
    // Keeps the compiler from dropping the sum as unused.
    benchmark::DoNotOptimize(points);
    FT_Done_Face(face);
  }
  FT_Done_FreeType(lib);
}
BENCHMARK(BM_FreeTypeEveryOutline)->Unit(benchmark::kMillisecond)->Iterations(3);

// Each iteration starts a new Python process, so the interpreter's start and the fontTools import
// count in the time.
void BM_FontToolsEveryGlyph(benchmark::State& state) {
  const char* script =
      "import sys\n"
      "from fontTools.ttLib import TTFont\n"
      "f = TTFont(sys.argv[1], fontNumber=0)\n"
      "g = f['glyf']\n"
      "for n in f.getGlyphOrder():\n"
      "    g[n].expand(g)\n"
      "f['cmap'].getBestCmap(); f['hmtx']; f['name']; f['OS/2']\n";
  for (auto _ : state) {
    const pid_t pid = fork();
    if (pid == 0) {
      execl(sysfiles::kPython, sysfiles::kPython, "-c", script, kFont, nullptr);
      // Reached only when execl fails. _exit ends the child without running the exit handlers or
      // flushing the buffers it copied from the parent, and the status 127 makes the parent report
      // the failure.
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("fontTools failed");
  }
}
BENCHMARK(BM_FontToolsEveryGlyph)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
