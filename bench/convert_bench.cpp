// The converter's model path on the largest font the tests install
// (WenQuanYi Zen Hei, 44,960 glyphs): reading it with the converter's
// TrueType import options, giving it a destination's code page and names,
// and writing it as PC TrueType and as PC Type 1, each stage on its own.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "converter/app/settings.h"
#include "converter/engine/codepagestep.h"
#include "converter/engine/fontitems.h"
#include "converter/engine/readers.h"
#include "converter/engine/writers.h"
#include "converter/formats/codepages.h"
#include "model/encoding.h"
#include "model/nametable.h"

namespace {

constexpr char kCollection[] = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";

std::string TempFile(const char* name);

// The collection's first font as a file of its own (a PC TrueType source
// is one font), taken out once by fontTools.
std::string FontPath() {
  static const std::string path = [] {
    const std::string out = TempFile("zenhei.ttf");
    const std::string command = std::string("/usr/bin/python3 -c \"import sys; from fontTools.ttLib "
                                            "import TTCollection; TTCollection(sys.argv[1]).fonts[0]"
                                            ".save(sys.argv[2])\" ") +
                                kCollection + " " + out;
    return std::system(command.c_str()) == 0 ? out : std::string();
  }();
  return path;
}

void Setup() {
  static const bool done = [] {
    cvt::SetConverterFilesFolder(KORVANE_SOURCE_DIR "/data");
    cvt::LoadConverterTables();
    ENCODINGLIST::Scan(std::string(KORVANE_SOURCE_DIR) + "/data");
    g_ownedNameTable.reset(std::make_unique<NAMETABLE>());
    g_nameTable->LoadFromPath(std::string(KORVANE_SOURCE_DIR) + "/data/mapping/STANDARD.NAM");
    return true;
  }();
  (void)done;
}

std::string TempFile(const char* name) {
  static const std::string dir = [] {
    char pattern[] = "/tmp/convert_bench_XXXXXX";
    return std::string(mkdtemp(pattern) ? pattern : "/tmp");
  }();
  return dir + "/" + name;
}

// A font read and named once, copied for the writing stages.
std::unique_ptr<FONT> NamedFont() {
  std::unique_ptr<FONT> font = cvt::ReadPCTrueType(FontPath(), true);
  if (!font) return nullptr;
  const int32 cp1252 = cvt::FindCodepage("MS Windows 1252 Latin 1");
  cvt::SOURCE_FONT_ITEM source;
  source.kind = cvt::kItemPCTrueType;
  source.codepageChoice = cvt::kCodepageUnicode;
  cvt::DEST_FONT_ITEM dest, group;
  dest.kind = cvt::kItemPCTrueType;
  group.codepageChoice = cp1252;
  cvt::CODEPAGE_STEP step(cp1252, cp1252, &source, &dest, &group);
  step.ApplyNaming(font.get());
  return font;
}

void BM_ReadWithImportOptions(benchmark::State& state) {
  Setup();
  for (auto _ : state) {
    std::unique_ptr<FONT> font = cvt::ReadPCTrueType(FontPath(), true);
    if (!font) state.SkipWithError("not read");
    benchmark::DoNotOptimize(font.get());
  }
}
BENCHMARK(BM_ReadWithImportOptions)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CodepageAndNames(benchmark::State& state) {
  Setup();
  std::unique_ptr<FONT> font = cvt::ReadPCTrueType(FontPath(), false);
  const int32 cp1252 = cvt::FindCodepage("MS Windows 1252 Latin 1");
  cvt::SOURCE_FONT_ITEM source;
  source.kind = cvt::kItemPCTrueType;
  source.codepageChoice = cvt::kCodepageUnicode;
  cvt::DEST_FONT_ITEM dest, group;
  dest.kind = cvt::kItemPCTrueType;
  group.codepageChoice = cp1252;
  for (auto _ : state) {
    cvt::CODEPAGE_STEP step(cp1252, cp1252, &source, &dest, &group);
    if (!font || !step.ApplyNaming(font.get())) state.SkipWithError("not named");
  }
}
BENCHMARK(BM_CodepageAndNames)->Unit(benchmark::kMillisecond)->Iterations(1);

// The TrueType builder refuses fonts of 6400 glyphs or more: the stage
// writes the glyphs the code page reaches (DeleteExtraTT).
void BM_WritePCTrueType(benchmark::State& state) {
  Setup();
  g_converterSettings.DeleteExtraTT = 1;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<FONT> font = NamedFont();
    state.ResumeTiming();
    if (!font || !cvt::SavePCTrueType(font.get(), TempFile("out.ttf"), true, true))
      state.SkipWithError("not written");
  }
}
BENCHMARK(BM_WritePCTrueType)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_WritePCType1(benchmark::State& state) {
  Setup();
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<FONT> font = NamedFont();
    state.ResumeTiming();
    if (!font || !cvt::SavePCType1(font.get(), TempFile("out.pfb"), false, false))
      state.SkipWithError("not written");
  }
}
BENCHMARK(BM_WritePCType1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
