// Reading a BinHex archive that holds a suitcase and the 35 printer font
// files of the URW base35 fonts as further sections: every PostScript entry
// is looked for in the archive's sections, which are prepared once per
// suitcase read.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "converter/formats/binhex.h"
#include "converter/formats/codepages.h"
#include "converter/formats/fondrecord.h"
#include "converter/formats/lwfn.h"
#include "converter/formats/macfontfile.h"
#include "converter/formats/psname.h"
#include "bench/support/urwmacfiles.h"
#include "converter/formats/suitcase.h"

namespace {

using namespace benchfonts;

std::string Archive() {
  static const std::string path = [] {
    cvt::SetConverterFilesFolder(KORVANE_SOURCE_DIR "/data");
    cvt::LoadConverterTables();
    char pattern[] = "/tmp/suitcase_bench_XXXXXX";
    std::string dir = mkdtemp(pattern) ? pattern : "/tmp";
    return WriteUrwMacFiles(dir, false).archive;
  }();
  return path;
}

void ReadArchive(benchmark::State& state) {
  const std::string path = Archive();
  for (auto _ : state) {
    SUITCASE s(path, 0, nullptr, nullptr);
    int found = 0;
    for (const SUITCASE_FAMILY& f : s.families)
      for (const SUITCASE_FONT& font : f.fonts) found += font.lwfnFound;
    if (found != 35) state.SkipWithError("not every printer font was found");
    state.counters["found"] = found;
  }
}

}  // namespace

BENCHMARK(ReadArchive)->Unit(benchmark::kMillisecond);
