// Adding fonts to the converter's trees: a BinHex archive of a suitcase and
// the 35 printer font files of the URW base35 fonts (each section prepared
// once for the whole add), the same suitcase and printer font files as
// separate MacBinary files, and the 35 PFB files with their AFM files.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "converter/engine/fonttrees.h"
#include "converter/formats/binhex.h"
#include "converter/formats/codepages.h"
#include "converter/formats/fondrecord.h"
#include "converter/formats/lwfn.h"
#include "converter/formats/macfontfile.h"
#include "converter/formats/psname.h"
#include "bench/support/urwmacfiles.h"

namespace {

using namespace benchfonts;

struct FIXTURE {
  std::string macFolder;               // URW.bin and the printer font files
  std::vector<std::string> macFiles;   // suitcase first
  std::string archive;                 // all of them as one BinHex text
  std::vector<std::string> pfbFiles;   // PFB with AFM beside
};

const FIXTURE& Fixture() {
  static const FIXTURE f = [] {
    FIXTURE out;
    cvt::SetConverterFilesFolder(KORVANE_SOURCE_DIR "/data");
    cvt::LoadConverterTables();
    char pattern[] = "/tmp/fonttrees_bench_XXXXXX";
    std::string dir = mkdtemp(pattern) ? pattern : "/tmp";
    out.macFolder = dir + "/mac";
    mkdir(out.macFolder.c_str(), 0700);
    std::string pc = dir + "/pc";
    mkdir(pc.c_str(), 0700);
    URW_MAC_FILES mac = WriteUrwMacFiles(out.macFolder, true);
    out.macFiles = mac.files;
    out.archive = mac.archive;
    out.pfbFiles = CopyUrwType1(pc);
    return out;
  }();
  return f;
}

void Add(benchmark::State& state, const std::vector<std::string>& files, int expected) {
  for (auto _ : state) {
    cvt::CONVERTER_TREES trees;
    trees.BeginAddBatch();
    for (const std::string& f : files) trees.AddFile(f);
    trees.EndAddBatch();
    if (trees.fontsAdded != expected) state.SkipWithError("not every font was added");
    state.counters["fonts"] = trees.fontsAdded;
  }
}

void AddArchive(benchmark::State& state) { Add(state, {Fixture().archive}, 35); }
void AddMacBinaryFiles(benchmark::State& state) { Add(state, Fixture().macFiles, 35); }
void AddPfbFiles(benchmark::State& state) { Add(state, Fixture().pfbFiles, 35); }

}  // namespace

BENCHMARK(AddArchive)->Unit(benchmark::kMillisecond);
BENCHMARK(AddMacBinaryFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(AddPfbFiles)->Unit(benchmark::kMillisecond);
