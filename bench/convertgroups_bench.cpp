// Converting destination groups as the Convert command does: the four
// DejaVu Sans styles and the 35 URW base35 fonts (PFB with their AFM files),
// each on the direct road and through the font model, into PC TrueType and
// PC Type 1 files and into Mac suitcases ('sfnt' resources, printer font
// files). The fonts are added once; every iteration writes all of them into
// a fresh output folder.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/urwfonts.h"
#include "converter/app/settings.h"
#include "converter/engine/convertmac.h"
#include "converter/engine/convertpc.h"
#include "converter/engine/convertrun.h"
#include "converter/engine/fonttrees.h"
#include "converter/formats/codepages.h"
#include "model/encoding.h"
#include "model/nametable.h"

namespace {

using namespace benchfonts;

// Times whole conversion runs, from a list of font files to written output. Each row function
// picks a file list, a destination kind and a road, and Convert does the rest: it sets the
// preferences, fills the converter's trees, then converts each top-level destination group once
// per iteration. Fixture prepares the converter's tables and the input files on first use, and all
// rows share the result. The settings are global too, so Convert puts them back before it returns
// and one row's road does not carry over to the next.
struct FIXTURE {
  std::string dir;
  std::vector<std::string> trueType;
  std::vector<std::string> type1;  // PFB files with their AFM files beside
};

// Built on the first call and kept until the process ends. The row functions call it for their
// arguments to Convert, so this preparation is over before a timing loop starts.
const FIXTURE& Fixture() {
  static const FIXTURE f = [] {
    FIXTURE out;
    cvt::SetConverterFilesFolder(KORVANE_SOURCE_DIR "/data");
    cvt::LoadConverterTables();
    ENCODINGLIST::Scan(std::string(KORVANE_SOURCE_DIR) + "/data");
    g_ownedNameTable.reset(std::make_unique<NAMETABLE>());
    g_nameTable->LoadFromPath(std::string(KORVANE_SOURCE_DIR) + "/data/mapping/STANDARD.NAM");
    // mkdtemp writes the unique name into the array itself, so the array must be writable and is
    // read only after the call.
    char pattern[] = "/tmp/convertgroups_bench_XXXXXX";
    out.dir = mkdtemp(pattern) ? pattern : "/tmp";
    for (const char* n : {"DejaVuSans", "DejaVuSans-Bold", "DejaVuSans-Oblique",
                          "DejaVuSans-BoldOblique"})
      out.trueType.push_back(std::string("/usr/share/fonts/truetype/dejavu/") + n + ".ttf");
    const std::string pc = out.dir + "/pc";
    mkdir(pc.c_str(), 0700);
    out.type1 = CopyUrwType1(pc);
    return out;
  }();
  return f;
}

// `kind` and `mac` must agree: `mac` only chooses the function that writes the groups, while
// `kind` is what the groups are set to beforehand. `direct` goes into both preferences, so one
// flag serves TrueType and Type 1 sources alike.
void Convert(benchmark::State& state, const std::vector<std::string>& files, int32 kind,
             bool direct, bool mac) {
  const FIXTURE& f = Fixture();
  const CONVERTER_SETTINGS saved = g_converterSettings;
  g_converterSettings.PreferPlmforTT = direct;
  g_converterSettings.PreferPlmforT1 = direct;
  cvt::CONVERTER_TREES trees(&g_converterSettings);
  for (const std::string& file : files) trees.AddFile(file);
  for (auto g = trees.DestTree().GetRootItem(); g; g = trees.DestTree().GetNextSiblingItem(g))
    trees.ChangeDestinationKind(g, kind, nullptr);
  const std::string out = f.dir + "/out/";
  int32 fonts = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::error_code ec;
    // Emptying the folder is kept out of the measured time, but creating it again is measured. The
    // error code overload keeps a failed removal from throwing.
    std::filesystem::remove_all(out, ec);
    state.ResumeTiming();
    std::filesystem::create_directories(out, ec);
    cvt::CONVERT_RUN run(&trees, nullptr, nullptr);
    run.Start();
    for (auto g = trees.DestTree().GetRootItem(); g; g = trees.DestTree().GetNextSiblingItem(g))
      mac ? cvt::ConvertToMac(run, g, out) : cvt::ConvertPCGroup(run, g, out);
    // This marks the row as failed without leaving the function, so the settings below are still
    // restored.
    if (!run.failures.empty()) state.SkipWithError("a font was not converted");
    // Assigned, not added up: the run is new in each iteration, so the counter shows the last
    // iteration's fonts, not the sum of both.
    fonts = run.convertedCount;
  }
  state.counters["fonts"] = fonts;
  g_converterSettings = saved;
}

void PcDejaVuDirect(benchmark::State& s) {
  Convert(s, Fixture().trueType, cvt::kItemPCTrueType, true, false);
}
void PcDejaVuModel(benchmark::State& s) {
  Convert(s, Fixture().trueType, cvt::kItemPCTrueType, false, false);
}
void PcUrwDirect(benchmark::State& s) {
  Convert(s, Fixture().type1, cvt::kItemPCType1, true, false);
}
void PcUrwModel(benchmark::State& s) {
  Convert(s, Fixture().type1, cvt::kItemPCType1, false, false);
}
void MacDejaVuDirect(benchmark::State& s) {
  Convert(s, Fixture().trueType, cvt::kItemMacTrueType, true, true);
}
void MacDejaVuModel(benchmark::State& s) {
  Convert(s, Fixture().trueType, cvt::kItemMacTrueType, false, true);
}
void MacUrwDirect(benchmark::State& s) {
  Convert(s, Fixture().type1, cvt::kItemMacType1, true, true);
}
void MacUrwModel(benchmark::State& s) {
  Convert(s, Fixture().type1, cvt::kItemMacType1, false, true);
}

}  // namespace

BENCHMARK(PcDejaVuDirect)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(PcDejaVuModel)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(PcUrwDirect)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(PcUrwModel)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(MacDejaVuDirect)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(MacDejaVuModel)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(MacUrwDirect)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(MacUrwModel)->Unit(benchmark::kMillisecond)->Iterations(2);
