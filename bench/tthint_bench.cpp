// Hinted TrueType generation: a fonts-urw-base35 Type 1 font (NimbusSans
// Regular, opened by the Type 1 reader) and DejaVu Sans generated with
// hinting and the TrueType autohinter for every glyph, the timed part being
// the whole generation into a file; and, in the same run, the unhinted
// TrueType font generated from the same input and hinted by ttfautohint
// (scripts/install-deps), which takes TrueType outlines only. The peer's
// time includes starting its process. It is a timing baseline only.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "bench/support/peers.h"
#include "formats/native/fileops/fontfile.h"
#include "session/fontlist.h"
#include "formats/truetype/ttexport.h"
#include "model/font.h"
#include "model/options.h"
#include "tests/support/system_files.h"

namespace {

namespace fs = std::filesystem;

constexpr char kTtfautohint[] = "/usr/bin/ttfautohint";  // ttfautohint, benchmarks only

const char* const kFonts[] = {sysfiles::kNimbusSansPfb, sysfiles::kDejaVuSans};

fs::path Scratch(const std::string& name) {
  return fs::temp_directory_path() / ("tthint_bench_" + std::to_string(getpid()) + "_" + name);
}

FONT* Open(FONTLIST& list, const char* path) {
  list.interactive = 0;
  int32 index = -1;
  if (list.OpenFont(path, &index) != kOpenOK) return nullptr;
  return list.CurrentFont();
}

void BM_GenerateAutohinted(benchmark::State& state) {
  const char* path = kFonts[state.range(0)];
  state.SetLabel(fs::path(path).filename().string());
  OPTIONS options;
  g_options = &options;
  FONTLIST list;
  FONT* font = Open(list, path);
  if (!font) {
    state.SkipWithError("the font did not open");
    g_options = nullptr;
    return;
  }
  const fs::path out = Scratch("hinted.ttf");
  for (auto _ : state) {
    TT_EXPORT e(out.c_str());
    if (e.Export(font, nullptr, TTE_UNICODE | TTE_SKIP_OPEN | TTE_HINT | TTE_AUTOHINT, nullptr,
                 nullptr) != TTEXPORT_OK) {
      state.SkipWithError("generation failed");
      break;
    }
  }
  state.counters["glyphs"] = double(font->GlyphCount());
  if (fs::exists(out)) state.counters["bytes"] = double(fs::file_size(out));
  fs::remove(out);
  g_options = nullptr;
}
BENCHMARK(BM_GenerateAutohinted)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(3);

// ttfautohint on the unhinted TrueType font we generate from the same input.
void BM_TtfautohintPeer(benchmark::State& state) {
  const char* path = kFonts[state.range(0)];
  state.SetLabel(fs::path(path).filename().string() + " (ttfautohint)");
  if (!fs::exists(kTtfautohint)) {
    state.SkipWithError("ttfautohint is not installed (scripts/install-deps)");
    return;
  }
  OPTIONS options;
  g_options = &options;
  FONTLIST list;
  FONT* font = Open(list, path);
  const fs::path plain = Scratch("plain.ttf"), out = Scratch("peer.ttf");
  bool ok = font != nullptr;
  if (ok) {
    TT_EXPORT e(plain.c_str());
    ok = e.Export(font, nullptr, TTE_UNICODE | TTE_SKIP_OPEN, nullptr, nullptr) == TTEXPORT_OK;
  }
  g_options = nullptr;
  if (!ok) {
    state.SkipWithError("the unhinted font was not generated");
    return;
  }
  for (auto _ : state) {
    fs::remove(out);
    benchpeers::Output({kTtfautohint, plain.string(), out.string()});
    if (!fs::exists(out)) {
      state.SkipWithError("ttfautohint wrote nothing");
      break;
    }
  }
  if (fs::exists(out)) state.counters["bytes"] = double(fs::file_size(out));
  fs::remove(plain);
  fs::remove(out);
}
BENCHMARK(BM_TtfautohintPeer)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
