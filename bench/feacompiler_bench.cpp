// Compiling feature text through the program's feature compiler (feaLib in
// the embedded interpreter, after its first start; the compiler itself, not
// the cache of compiled layout in front of it) beside the same compiler
// module under /usr/bin/python3 on the same files, timed in the same run
// (the compile alone, without the interpreter's start and the imports): the
// feature file of DejaVu Sans and a kern feature of 20,000 glyph pairs. The
// module, not feaLib's own entry, runs under python3 too, since the
// program's feature text may hold what only its lexer reads (DejaVu Sans'
// tag " RQD", written in double quotes).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "bench/support/peers.h"
#include "formats/truetype/otopen.h"
#include "formats/truetype/ttf_file.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/otdata.h"
#include "opentype/featurecompiler.h"
#include "opentype/otfeaturefile.h"
#include "scripting/host/feacompiler.h"
#include "tests/support/system_files.h"

namespace {

struct Job {
  std::unique_ptr<FONT> font;
  std::string fea;    // the feature file
  std::string names;  // the glyph names, one a line
};

void Save(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string Names(const FONT* font) {
  FEATURE_COMPILER_INPUT input;
  MakeFeatureCompilerInput(font, &input, nullptr);
  std::string out;
  for (const std::string& n : input.glyphNames) out += n + "\n";
  return out;
}

Job& DejaVu() {
  static Job job = [] {
    Job j;
    TTF_FILE_PC file(sysfiles::kDejaVuSans, TTF_OPEN_READ);
    OTF_READER reader;
    OT_DATA layout;
    reader.layout = &layout;
    j.font = std::make_unique<FONT>(true);
    reader.Read(&file, j.font.get(), nullptr, 0, 0);
    std::ostringstream text;
    WriteFeatureFile(&layout, text, nullptr);
    j.fea = "/tmp/korvane_bench_dejavu.fea";
    j.names = "/tmp/korvane_bench_dejavu.names";
    Save(j.fea, text.str());
    Save(j.names, Names(j.font.get()));
    return j;
  }();
  return job;
}

// 200 glyphs, each kerned with 100 others: 20,000 pairs.
Job& Kern() {
  static Job job = [] {
    Job j;
    j.font = std::make_unique<FONT>(true);
    for (int i = 0; i < 200; ++i) j.font->AddNewGlyph(("g" + std::to_string(i)).c_str());
    for (int i = 0; i < 200; ++i)
      for (int k = 0; k < 100; ++k)
        j.font->GetGlyph(i)->SetKerning((i + k + 1) % 200, -(k % 50) - 1, 0, 0, 0);
    std::ostringstream text;
    WriteKernFeatureText(j.font.get(), text);
    j.fea = "/tmp/korvane_bench_kern.fea";
    j.names = "/tmp/korvane_bench_kern.names";
    Save(j.fea, text.str());
    Save(j.names, Names(j.font.get()));
    return j;
  }();
  return job;
}

void Ours(benchmark::State& state, Job& (*make)()) {
  // Every iteration compiles: a cached result would be read back instead.
  static FeaLibCompiler compiler;
  featurecompiler::Hooks().compiler = &compiler;
  Job& job = make();
  auto once = [&job]() {
    std::unique_ptr<OT_COMPILER_CLIENT> client = OT_COMPILER_CLIENT::Create(nullptr, nullptr);
    OT_COMPILED_LAYOUT layout;
    bool ok = true;
    try {
      OT_COMPILER_CLIENT::Compile(client.get(), job.font.get(), job.fea.c_str(), &layout, 0);
    } catch (int) {
      ok = false;
    }
    return ok;
  };
  if (!once()) state.SkipWithError("compile failed");  // starts the interpreter
  for (auto _ : state) once();
}

void FeaLibAlone(benchmark::State& state, Job& (*make)()) {
  Job& job = make();
  const std::string script =
      "import sys, time\n"
      "sys.path.insert(0, sys.argv[3])\n"
      "import kvfeac\n"
      "names = [n for n in open(sys.argv[1], encoding='latin-1').read().split('\\n') if n]\n"
      "kvfeac.compile(names[:1], 'x', '/dev/null', [], False)\n"  // the imports
      "t = time.perf_counter()\n"
      "out = kvfeac.compile(names, 'x', sys.argv[2], [], False)\n"
      "seconds = time.perf_counter() - t\n"
      "if out['fatal']: sys.exit(str(out['messages']))\n"
      "print(seconds)\n";
  for (auto _ : state) {
    const std::string out =
        benchpeers::Output({sysfiles::kPython, "-c", script, job.names, job.fea,
                            KORVANE_SOURCE_DIR "/data/python"});
    double seconds = 0;
    if (std::sscanf(out.c_str(), "%lf", &seconds) != 1) state.SkipWithError("feaLib failed");
    state.SetIterationTime(seconds);
  }
}

BENCHMARK_CAPTURE(Ours, DejaVuSans, DejaVu)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Ours, Kern20000, Kern)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(FeaLibAlone, DejaVuSans, DejaVu)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(FeaLibAlone, Kern20000, Kern)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

}  // namespace
