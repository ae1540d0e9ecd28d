// Opening the hostile fonts of tests/data/truetype/hostile and the hostile
// metrics files of tests/data/postscript/hostile (made by
// tests/fixtures/make_hostile_fonts.py): each must cost about what a sound
// file of its size costs. The tests of
// tests/formats/truetype/ttf_hostile_test.cpp check what they open to.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/peers.h"
#include "formats/postscript/afm.h"
#include "formats/postscript/t1metricsset.h"
#include "formats/truetype/otopen.h"
#include "formats/truetype/ttf_file.h"
#include "model/font.h"
#include "model/fontmetrics.h"
#include "model/glyph.h"
#include "model/otdata.h"

namespace {

void OpenHostile(benchmark::State& state, const char* name) {
  const std::string path = std::string(KORVANE_TEST_DATA) + "/truetype/hostile/" + name;
  for (auto _ : state) {
    TTF_FILE_PC file(path.c_str(), TTF_OPEN_READ);
    OTF_READER reader;
    auto font = std::make_unique<FONT>(true);
    if (reader.Read(&file, font.get(), nullptr, 0,
                    kTTIKeepTrueType | kTTIStoreTables | kTTIReadBitmaps) != 0)
      state.SkipWithError("the font was refused");
    state.counters["messages"] = double(reader.messages.size());
  }
}

}  // namespace

// One format 4 subtable of 32,767 whole-range segments named by 40 records.
BENCHMARK_CAPTURE(OpenHostile, cmap_segments, "cmap_segments.ttf")->Unit(benchmark::kMillisecond);
// 21,000 format 12 groups over the same codes.
BENCHMARK_CAPTURE(OpenHostile, cmap_groups, "cmap_groups.ttf")->Unit(benchmark::kMillisecond);
// A record past the end of the table.
BENCHMARK_CAPTURE(OpenHostile, cmap_bad_offset, "cmap_bad_offset.ttf")
    ->Unit(benchmark::kMillisecond);
// 65,535 kerning pairs of one glyph.
BENCHMARK_CAPTURE(OpenHostile, kern_pairs, "kern_pairs.ttf")->Unit(benchmark::kMillisecond);
// 5,000 name records that all take the same 65,535 bytes of text.
BENCHMARK_CAPTURE(OpenHostile, name_shared, "name_shared.ttf")->Unit(benchmark::kMillisecond);
// A directory that names 'name' 101 times and the whole file 140 times.
BENCHMARK_CAPTURE(OpenHostile, dup_tables, "dup_tables.ttf")->Unit(benchmark::kMillisecond);

namespace {

// 20,000 kerning pairs of one glyph in an AFM file.
void ReadKernManyAfm(benchmark::State& state) {
  const std::string path = std::string(KORVANE_TEST_DATA) + "/postscript/hostile/kern_many.afm";
  for (auto _ : state) {
    FONTMETRICS m;
    if (ReadAFM(&m, path.c_str()) != 0) state.SkipWithError("the file was refused");
  }
}

// The same file applied to a font of its glyphs, as opening a Type 1 font
// with it beside does: 20,000 pairs set on one glyph.
void ApplyKernManyAfm(benchmark::State& state) {
  const std::string path = std::string(KORVANE_TEST_DATA) + "/postscript/hostile/kern_many.afm";
  FONTMETRICS m;
  if (ReadAFM(&m, path.c_str()) != 0) {
    state.SkipWithError("the file was refused");
    return;
  }
  FONT f;
  for (int32 i = 0; i < m.GlyphCount(); ++i) {
    if (!m.glyphs[size_t(i)]->name) continue;
    auto* g = new GLYPH(1);
    g->SetGlyphName(m.glyphs[size_t(i)]->name.get());
    *f.glyphs->At(f.GlyphCount()) = g;
  }
  f.ClearNameIndex();
  for (auto _ : state) {
    if (ApplyMetrics(&f, &m, kApplyKerningReplace, 0, 0) != 1) state.SkipWithError("not applied");
  }
}

}  // namespace

BENCHMARK(ReadKernManyAfm)->Unit(benchmark::kMillisecond);
BENCHMARK(ApplyKernManyAfm)->Unit(benchmark::kMillisecond);

namespace {

// The folder the layout fixtures are written to, made on first use.
const std::string& LayoutFolder() {
  static const std::string folder = [] {
    std::string base = (std::filesystem::temp_directory_path() / "hostile_layout_XXXXXX").string();
    if (!::mkdtemp(base.data())) return std::string();
    benchpeers::Fixture("make_hostile_layout.py", {base});
    return base;
  }();
  return folder;
}

// The sane fonts' times per row name, for the hostile rows' ratio: wall
// time and the thread's processor time (steadier on a shared machine).
std::map<std::string, std::pair<double, double>>& SaneSeconds() {
  static std::map<std::string, std::pair<double, double>> seconds;
  return seconds;
}

double ThreadSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Opens a font as File > Open does: the layout read into feature
// definitions with their text. Sets the counters; the wall and processor
// seconds of the quickest open of the row's iterations (each taken
// alone: on a loaded machine the mean carries other programs' time, the
// fastest open is the one the machine let run).
std::pair<double, double> OpenLayoutFont(benchmark::State& state, const std::string& path) {
  double wall = 0, cpu = 0;
  size_t text = 0, messages = 0;
  bool first = true;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadSeconds();
    TTF_FILE_PC file(path.c_str(), TTF_OPEN_READ);
    OTF_READER reader;
    OT_DATA layout;
    reader.layout = &layout;
    auto font = std::make_unique<FONT>(true);
    if (reader.Read(&file, font.get(), nullptr, 0, kTTIKeepTrueType) != 0)
      state.SkipWithError("the font was refused");
    text = 0;
    for (const auto& d : layout.definitions)
      if (d && d->text) text += std::strlen(d->text.get());
    messages = reader.messages.size();
    const double cpuEach = ThreadSeconds() - cpuStart;
    const double wallEach =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (first || cpuEach < cpu) cpu = cpuEach;
    if (first || wallEach < wall) wall = wallEach;
    first = false;
  }
  state.counters["text_kb"] = double(text) / 1024;
  state.counters["messages"] = double(messages);
  state.counters["best_ms"] = wall * 1e3;
  state.counters["best_cpu_ms"] = cpu * 1e3;
  return {wall, cpu};
}

// One layout fixture of tests/fixtures/make_hostile_layout.py.
void OpenLayout(benchmark::State& state, const std::string& which, const std::string& name) {
  const std::string path = LayoutFolder() + "/" + which + "_" + name + ".ttf";
  if (!std::filesystem::exists(path)) {
    state.SkipWithError("the fixture was not written (tests/fixtures/make_hostile_layout.py)");
    return;
  }
  const auto each = OpenLayoutFont(state, path);
  const double kb = double(std::filesystem::file_size(path)) / 1024;
  state.counters["table_kb"] = kb;
  state.counters["cpu_ms_per_kb"] = each.second * 1e3 / kb;
  if (which == "sane") {
    SaneSeconds()[name] = each;
  } else if (auto it = SaneSeconds().find(name); it != SaneSeconds().end() && it->second.first > 0) {
    state.counters["vs_sane"] = each.first / it->second.first;
    if (it->second.second > 0) state.counters["vs_sane_cpu"] = each.second / it->second.second;
  }
}

// Real fonts of the Debian packages, for what a sane open costs per
// kilobyte of layout table: the sane fixtures' cpu_ms_per_kb should be of
// that order, else the hostile rows' ratio is taken against too cheap a
// font. layout_kb counts GSUB, GPOS and GDEF only.
void OpenRealLayout(benchmark::State& state, const std::string& path) {
  if (!std::filesystem::exists(path)) {
    state.SkipWithError("the font is not installed");
    return;
  }
  const auto each = OpenLayoutFont(state, path);
  // The lengths from the table directory of the sfnt file.
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> head(12);
  in.read(reinterpret_cast<char*>(head.data()), 12);
  const size_t tables = size_t(head[4]) << 8 | head[5];
  std::vector<unsigned char> directory(16 * tables);
  in.read(reinterpret_cast<char*>(directory.data()), std::streamsize(directory.size()));
  uint64_t bytes = 0;
  for (size_t i = 0; in && i < tables; ++i) {
    const unsigned char* r = directory.data() + 16 * i;
    const std::string tag(reinterpret_cast<const char*>(r), 4);
    if (tag == "GSUB" || tag == "GPOS" || tag == "GDEF")
      bytes += uint64_t(r[12]) << 24 | uint64_t(r[13]) << 16 | uint64_t(r[14]) << 8 | r[15];
  }
  const double kb = double(bytes) / 1024;
  state.counters["layout_kb"] = kb;
  if (kb > 0) state.counters["cpu_ms_per_kb"] = each.second * 1e3 / kb;
}

// Every lookup type of both tables at the three sizes, the sane row before
// the hostile ones.
const bool kLayoutRows = [] {
  for (const auto& [kind, types] : {std::pair<const char*, int>{"gsub", 8}, {"gpos", 9}})
    for (int type = 1; type <= types; ++type)
      for (int kb : {16, 64, 256}) {
        const std::string name = std::string(kind) + std::to_string(type) + "_" + std::to_string(kb);
        for (const char* which : {"sane", "hostile", "shared"})
          benchmark::RegisterBenchmark(("OpenLayout/" + std::string(which) + "_" + name).c_str(),
                                       [which = std::string(which), name](benchmark::State& st) {
                                         OpenLayout(st, which, name);
                                       })
              ->Unit(benchmark::kMillisecond)
              ->MinTime(1.0);
      }
  for (const char* path : {"/usr/share/fonts/truetype/noto/NotoSansGrantha-Regular.ttf",
                           "/usr/share/fonts/truetype/freefont/FreeSerif.ttf",
                           "/usr/share/fonts/truetype/noto/NotoSansMyanmar-Bold.ttf",
                           "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                           "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf"})
    benchmark::RegisterBenchmark(
        ("OpenLayout/real_" + std::filesystem::path(path).stem().string()).c_str(),
        [path = std::string(path)](benchmark::State& st) { OpenRealLayout(st, path); })
        ->Unit(benchmark::kMillisecond)
        ->MinTime(1.0);
  return true;
}();

}  // namespace
