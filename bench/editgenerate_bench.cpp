// Generating DejaVu Sans as TrueType (hinting off) as the editor does after a
// kerning edit, with its interpreter already started and the feature
// compiler's modules loaded by an earlier generation: each iteration changes
// the value of one pair (so the layout is compiled anew, never taken from
// the cache of compiled layout) and writes the font through the editor's
// generation entry. DejaVu Sans has a kern feature of its own: the pair
// goes to the 'kern' table and is carried into that feature's text, so the
// layout is compiled, the compiler reading again only the rules the edit
// changed. A second row edits the kern feature's text instead (one rule
// added, its value new at each iteration), and a third edits nothing. The cache folder is a fresh one of this run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "formats/native/fileops/fontfile.h"
#include "session/fontlist.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "model/otdata.h"
#include "scripting/host/fontservices.h"
#include "scripting/host/pyruntime.h"
#include "tests/support/program_tables.h"
#include "tests/support/system_files.h"

namespace {

std::string Scratch() {
  static const std::string dir = [] {
    char pattern[] = "/tmp/editgenerate_bench_XXXXXX";
    return std::string(mkdtemp(pattern) ? pattern : "/tmp");
  }();
  return dir;
}

struct SUBJECT {
  FONTLIST list;
  FONT* font = nullptr;
  int32 left = -1, right = -1;
  int value = 0;
  std::string kernText;  // the kern feature's text as read
};

SUBJECT* Subject() {
  static SUBJECT* s = [] {
    auto* subject = new SUBJECT;
    subject->list.interactive = 0;
    subject->font = OpenFontMember(subject->list, sysfiles::kDejaVuSans, 0);
    if (!subject->font || !subject->font->FindGlyph("A", &subject->left, false) ||
        !subject->font->FindGlyph("V", &subject->right, false))
      subject->font = nullptr;
    return subject;
  }();
  return s;
}

// The editor's start: the interpreter runs before any generation.
bool StartEditorInterpreter() {
  static const bool started = [] {
    PythonAvailable = BindPython();
    return PythonAvailable == 1 && StartInterpreter(1);
  }();
  return started;
}

enum EDIT { kNoEdit, kKerningEdit, kFeatureEdit };

// The kern feature's text with one more rule before its closing brace.
bool EditKernFeature(SUBJECT* s) {
  OT_DATA* data = s->font->otData.get();
  const int32 at = data ? data->FindFeature("kern") : -1;
  if (at < 0) return false;
  OT_FEATURE_INFO* kern = data->definitions[size_t(at)].get();
  if (s->kernText.empty()) s->kernText = kern->text ? kern->text.get() : "";
  const size_t close = s->kernText.rfind('}');
  if (close == std::string::npos) return false;
  std::string text = s->kernText;
  text.insert(close, "  pos A V -" + std::to_string(s->value) + ";\n");
  kern->SetText(text.c_str());
  return true;
}

void Generate(benchmark::State& state, EDIT edit) {
  SUBJECT* s = Subject();
  if (!s->font) {
    state.SkipWithError("DejaVu Sans could not be opened");
    return;
  }
  if (!StartEditorInterpreter()) {
    state.SkipWithError("the interpreter did not start");
    return;
  }
  g_options->exportSettings.TTEHint = 0;
  const std::string target = Scratch() + "/out.ttf";
  auto once = [&] {
    // A value this run has not written before.
    s->value = s->value % 20000 + 1;
    if (edit == kKerningEdit) s->font->GetGlyph(s->left)->SetKerning(s->right, -s->value, 0, 1, 0);
    if (edit == kFeatureEdit && !EditKernFeature(s)) return false;
    return s->list.WriteFontFile(s->font, target.c_str(), 0, -1, s->list.current) == kWriteOK;
  };
  // The generation right after opening, which loads the compiler's modules.
  if (!once()) {
    state.SkipWithError(("the generation failed: " + s->list.lastMessage).c_str());
    return;
  }
  for (auto _ : state)
    if (!once()) {
      state.SkipWithError(("the generation failed: " + s->list.lastMessage).c_str());
      return;
    }
  state.counters["glyphs"] = s->font->GlyphCount();
}

void BM_GenerateAfterKerningEdit(benchmark::State& state) { Generate(state, kKerningEdit); }
BENCHMARK(BM_GenerateAfterKerningEdit)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(5);

void BM_GenerateAfterKernFeatureEdit(benchmark::State& state) { Generate(state, kFeatureEdit); }
BENCHMARK(BM_GenerateAfterKernFeatureEdit)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(5);

void BM_GenerateUnedited(benchmark::State& state) { Generate(state, kNoEdit); }
BENCHMARK(BM_GenerateUnedited)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(5);

// The copy every generation makes of the font to prepare, so that the
// user's font is never changed: DejaVu Sans (the font above) and the largest
// font the tests install, WenQuanYi Zen Hei (44,960 glyphs), against the
// generation's own time above. The TrueType generation's copy borrows the
// glyphs it only reads (shared: its figure beside the whole copy's).
void CopyForGeneration(benchmark::State& state, FONT* font, const char* what, bool shared) {
  if (!font) {
    state.SkipWithError((std::string(what) + " could not be opened").c_str());
    return;
  }
  // The copy and its end; the preparation that follows it is the one the
  // generation always made.
  for (auto _ : state) {
    std::unique_ptr<FONT> copy = font->CopyForGeneration(shared);
    benchmark::DoNotOptimize(copy->GlyphCount());
  }
  state.counters["glyphs"] = font->GlyphCount();
}

// Each copy's rows: the whole copy (shared 0) and the one that borrows.
void CopyRows(benchmark::internal::Benchmark* rows) {
  rows->ArgName("shared")
      ->Arg(0)
      ->Arg(1)
      ->Unit(benchmark::kMillisecond)
      ->MeasureProcessCPUTime()
      ->Iterations(5);
}

void BM_CopyForGenerationDejaVu(benchmark::State& state) {
  CopyForGeneration(state, Subject()->font, "DejaVu Sans", state.range(0) != 0);
}
BENCHMARK(BM_CopyForGenerationDejaVu)->Apply(CopyRows);

void BM_CopyForGenerationCjk(benchmark::State& state) {
  static FONTLIST list;
  static FONT* font = OpenFontMember(list, sysfiles::kWqyZenHei, 0);
  CopyForGeneration(state, font, "WenQuanYi Zen Hei", state.range(0) != 0);
}
BENCHMARK(BM_CopyForGenerationCjk)->Apply(CopyRows);

}  // namespace

int main(int argc, char** argv) {
  // The compiled layout of this run only.
  setenv("XDG_CACHE_HOME", (Scratch() + "/cache").c_str(), 1);
  FONT_SERVICES services;
  ::benchmark::Initialize(&argc, argv);
  if (::benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ::benchmark::RunSpecifiedBenchmarks();
  ::benchmark::Shutdown();
  return 0;
}
