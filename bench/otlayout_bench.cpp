// Reading the GPOS and GSUB tables of FreeSerif and Linux Libertine into the
// layout model (with the class consolidation that follows every read),
// beside fontTools decompiling the same two tables, timed in the same run
// (fontTools' own time, without the interpreter's start).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/peers.h"
#include "formats/truetype/otopen.h"
#include "formats/truetype/ttf_file.h"
#include "model/font.h"
#include "model/otdata.h"
#include "opentype/otlayout.h"
#include "opentype/otread.h"
#include "tests/support/system_files.h"

namespace {

// Each table is copied out of the font once, before timing, so ReadLayout measures parsing from
// memory and no file access. The fontTools rows instead start a Python process on every pass and
// report the seconds that its script prints. The FONT stays beside the bytes because ReadTable
// takes it as well.
struct Tables {
  std::unique_ptr<FONT> font;
  std::vector<uint8> gpos, gsub;
};

Tables Load(const char* path) {
  Tables t;
  TTF_FILE_PC file(path, TTF_OPEN_READ);
  OTF_READER reader;
  t.font = std::make_unique<FONT>(true);
  // Has to come before ReadTableBytes, which is given no file of its own and relies on the one
  // passed here.
  reader.Read(&file, t.font.get(), nullptr, 0, 0);
  reader.ReadTableBytes("GPOS", &t.gpos);
  reader.ReadTableBytes("GSUB", &t.gsub);
  return t;
}

void ReadLayout(benchmark::State& state, const char* path) {
  Tables t = Load(path);
  for (auto _ : state) {
    // Starts empty on each pass, so lookups do not pile up and the counters describe a single
    // read.
    OT_DATA data;
    ReadTable(&data, t.gpos.data(), uint32(t.gpos.size()), kOTTableGPOS, t.font.get());
    ReadTable(&data, t.gsub.data(), uint32(t.gsub.size()), kOTTableGSUB, t.font.get());
    // Runs once, after both tables have put their classes into the same data.
    ConsolidateClasses(&data);
    state.counters["lookups"] = double(data.lookups.size());
    state.counters["classes"] = double(data.classRecords.size());
  }
}

void FontToolsLayout(benchmark::State& state, const char* path) {
  // The clock starts after TTFont has opened the file, but fetching each table falls inside it.
  // recurse=True forces the subtables that fontTools would otherwise leave unread until used.
  const std::string script =
      "import sys, time\n"
      "from fontTools.ttLib import TTFont\n"
      "f = TTFont(sys.argv[1])\n"
      "t = time.perf_counter()\n"
      "for tag in ('GPOS', 'GSUB'):\n"
      "    f[tag].table.ensureDecompiled(recurse=True)\n"
      "print(time.perf_counter() - t)\n";
  for (auto _ : state) {
    const std::string out = benchpeers::Output({sysfiles::kPython, "-c", script, path});
    double seconds = 0;
    // Empty output or text that is not a number leaves seconds at 0 and marks the row as an error.
    if (std::sscanf(out.c_str(), "%lf", &seconds) != 1) state.SkipWithError("fontTools failed");
    state.SetIterationTime(seconds);
  }
}

BENCHMARK_CAPTURE(ReadLayout, FreeSerif, sysfiles::kFreeSerif)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadLayout, Libertine, sysfiles::kLibertine)->Unit(benchmark::kMillisecond);
// UseManualTime makes the row use the script's seconds, not the time of the whole process. The
// fixed three iterations limit how often Python is started.
BENCHMARK_CAPTURE(FontToolsLayout, FreeSerif, sysfiles::kFreeSerif)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(FontToolsLayout, Libertine, sysfiles::kLibertine)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

}  // namespace
