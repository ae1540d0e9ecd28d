// TrueType generation of real fonts of more than 2,000 glyphs: Linux
// Libertine Regular (2,674 glyphs of cubic CFF outlines, converted to
// quadratic splines and turned clockwise) and DejaVu Sans (6,253 glyphs of
// TrueType outlines). Each font is opened once through the program's
// OpenType reader; the timed part is the whole generation into a file.
//
// Beside it, in the same run, the free font editor installed for the
// benchmarks (scripts/install-deps) opens the same file and generates a
// .ttf; its generation alone is timed inside its own Python and reported
// as manual time. It is a timing baseline only.
//
// DejaVu Sans is also generated with its TrueType hinting kept (opened with
// its TrueType data, generated with hinting and kept instructions), beside
// the baseline editor generating it with its instructions, which it keeps
// by default.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "formats/truetype/otopen.h"
#include "formats/truetype/ttexport.h"
#include "formats/truetype/ttf_file.h"
#include "formats/truetype/ttimport.h"
#include "model/font.h"
#include "tests/support/system_files.h"

namespace {

namespace fs = std::filesystem;

const char* const kFonts[] = {
    sysfiles::kLibertine,
    sysfiles::kDejaVuSans,
};

std::unique_ptr<FONT> OpenFont(const char* path, uint32 flags = 0) {
  TTF_FILE_PC file(path, TTF_OPEN_READ);
  if (file.state < 0) return nullptr;
  OTF_READER reader;
  auto font = std::make_unique<FONT>(true);
  if (reader.Read(&file, font.get(), nullptr, 0, flags) != 0) return nullptr;
  return font;
}

fs::path Scratch(const std::string& name) {
  return fs::temp_directory_path() / ("ttexport_bench_" + std::to_string(getpid()) + "_" + name);
}

void BM_GenerateTrueType(benchmark::State& state) {
  const char* path = kFonts[state.range(0)];
  state.SetLabel(fs::path(path).filename().string());
  auto font = OpenFont(path);
  if (!font) {
    state.SkipWithError("the font did not open");
    return;
  }
  const fs::path out = Scratch("out.ttf");
  for (auto _ : state) {
    TT_EXPORT e(out.c_str());
    if (e.Export(font.get(), nullptr, TTE_UNICODE | TTE_SKIP_OPEN, nullptr, nullptr) !=
        TTEXPORT_OK) {
      state.SkipWithError("generation failed");
      break;
    }
  }
  state.counters["glyphs"] = double(font->GlyphCount());
  if (fs::exists(out)) state.counters["bytes"] = double(fs::file_size(out));
  fs::remove(out);
}
BENCHMARK(BM_GenerateTrueType)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GenerateTrueTypeKeptHinting(benchmark::State& state) {
  const char* path = sysfiles::kDejaVuSans;
  state.SetLabel(fs::path(path).filename().string() + " (hinting kept)");
  auto font = OpenFont(path, kTTIKeepTrueType);
  if (!font) {
    state.SkipWithError("the font did not open");
    return;
  }
  const fs::path out = Scratch("kept.ttf");
  for (auto _ : state) {
    TT_EXPORT e(out.c_str());
    if (e.Export(font.get(), nullptr, TTE_UNICODE | TTE_SKIP_OPEN | TTE_HINT | TTE_KEEP, nullptr,
                 nullptr) != TTEXPORT_OK) {
      state.SkipWithError("generation failed");
      break;
    }
  }
  state.counters["glyphs"] = double(font->GlyphCount());
  if (fs::exists(out)) state.counters["bytes"] = double(fs::file_size(out));
  fs::remove(out);
}
BENCHMARK(BM_GenerateTrueTypeKeptHinting)->Unit(benchmark::kMillisecond)->Iterations(3);

// The baseline: `fontforge -lang=py` opening the same file and generating
// TrueType; the script prints the seconds its generate() call took.
const char* const kBaselineScript =
    "import fontforge, sys, time\n"
    "f = fontforge.open(sys.argv[1])\n"
    "t = time.perf_counter()\n"
    "f.generate(sys.argv[2])\n"
    "print('seconds %.6f glyphs %d' % (time.perf_counter() - t, len(list(f.glyphs()))))\n";

// The baseline's run on one font with one script; the generate() seconds.
void RunBaseline(benchmark::State& state, const char* path, const char* scriptText) {
  const fs::path script = Scratch("baseline.py");
  const fs::path out = Scratch("baseline.ttf");
  const fs::path log = Scratch("baseline.log");
  if (FILE* f = std::fopen(script.c_str(), "w")) {
    std::fputs(scriptText, f);
    std::fclose(f);
  }
  // The paths are fixed names of this benchmark, single-quoted.
  const std::string command = std::string(sysfiles::kFontForge) + " -quiet -lang=py -script '" +
                              script.string() + "' '" + path + "' '" + out.string() + "' > '" +
                              log.string() + "' 2>/dev/null";
  double glyphs = 0;
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("the baseline editor is missing or failed (scripts/install-deps)");
      break;
    }
    double seconds = -1;
    if (FILE* f = std::fopen(log.c_str(), "r")) {
      if (std::fscanf(f, "seconds %lf glyphs %lf", &seconds, &glyphs) != 2) seconds = -1;
      std::fclose(f);
    }
    if (seconds < 0) {
      state.SkipWithError("no time from the baseline");
      break;
    }
    state.SetIterationTime(seconds);
  }
  state.counters["glyphs"] = glyphs;
  if (fs::exists(out)) state.counters["bytes"] = double(fs::file_size(out));
  fs::remove(script);
  fs::remove(out);
  fs::remove(log);
}

void BM_BaselineGenerateTrueType(benchmark::State& state) {
  const char* path = kFonts[state.range(0)];
  state.SetLabel(fs::path(path).filename().string() + " (baseline editor)");
  RunBaseline(state, path, kBaselineScript);
}
BENCHMARK(BM_BaselineGenerateTrueType)
    ->DenseRange(0, 1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The baseline keeps a TrueType font's instructions unless told to omit
// them (a font it opened with instructions is written with them).
const char* const kBaselineKeptScript =
    "import fontforge, sys, time\n"
    "f = fontforge.open(sys.argv[1])\n"
    "t = time.perf_counter()\n"
    "f.generate(sys.argv[2], flags=())\n"
    "s = time.perf_counter() - t\n"
    "print('seconds %.6f glyphs %d' % (s, len(list(f.glyphs()))))\n";

void BM_BaselineGenerateTrueTypeKeptHinting(benchmark::State& state) {
  state.SetLabel("DejaVuSans.ttf (baseline editor, instructions kept)");
  RunBaseline(state, sysfiles::kDejaVuSans, kBaselineKeptScript);
}
BENCHMARK(BM_BaselineGenerateTrueTypeKeptHinting)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
