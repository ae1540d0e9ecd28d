// Building a big font glyph by glyph, as the readers do, and looking every
// glyph up by name and by Unicode value. Each of these must stay close to
// linear in the number of glyphs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "model/font.h"
#include "model/glyph.h"

namespace {

constexpr int32 kGlyphs = 20000;
constexpr int32 kFirstValue = 0x4E00;  // 20,000 values fit below 0xA000

std::string NameOf(int32 i) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "g%05d", static_cast<int>(i));
  return buffer;
}

// Adds kGlyphs named glyphs with one Unicode value each through AddGlyph.
std::unique_ptr<FONT> BuildFont(int32 chartMode) {
  auto font = std::make_unique<FONT>(false);
  font->chartMode = chartMode;
  if (chartMode == kChartGlyphOrder) font->UpdateCellMap();
  for (int32 i = 0; i < kGlyphs; ++i) {
    auto g = std::make_unique<GLYPH>(1);
    g->SetGlyphName(NameOf(i).c_str());
    g->AddUnicode(kFirstValue + i);
    g->metrics[0].x = 500;
    font->AddGlyph(std::move(g), 0);
  }
  return font;
}

// Adding every glyph and looking each up by name and by value, as the
// issue's benchmark asks: one iteration is the whole job.
void BM_AddAndLookUp20000(benchmark::State& state) {
  std::vector<std::string> names;
  for (int32 i = 0; i < kGlyphs; ++i) names.push_back(NameOf(i));
  for (auto _ : state) {
    auto font = BuildFont(static_cast<int32>(state.range(0)));
    int64 found = 0;
    for (int32 i = 0; i < kGlyphs; ++i) {
      found += font->GlyphByName(names[i].c_str()) != nullptr;
      int32 index;
      found += font->FindGlyphByUnicode(kFirstValue + i, &index);
    }
    if (found != 2 * kGlyphs) state.SkipWithError("a glyph was not found");
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * kGlyphs);
}
// Without a chart (how readers fill a font) and in the glyph-order chart.
BENCHMARK(BM_AddAndLookUp20000)->Arg(kChartEncoding)->Arg(kChartGlyphOrder)->Unit(benchmark::kMillisecond);

// A reader that fills the glyph list itself and checks each new name and
// value against the glyphs read before.
void BM_DirectAppendWithLookUps20000(benchmark::State& state) {
  for (auto _ : state) {
    FONT font(false);
    int64 clashes = 0;
    for (int32 i = 0; i < kGlyphs; ++i) {
      std::string name = NameOf(i);
      int32 index;
      clashes += font.FindGlyph(name.c_str(), &index, false);
      clashes += font.FindGlyphByUnicode(kFirstValue + i, &index);
      auto* g = new GLYPH(1);
      g->SetGlyphName(name.c_str());
      g->AddUnicode(kFirstValue + i);
      *font.glyphs->At(i) = g;
    }
    if (clashes != 0) state.SkipWithError("a new glyph was found before it was added");
  }
}
BENCHMARK(BM_DirectAppendWithLookUps20000)->Unit(benchmark::kMillisecond);

void BM_LookUpByName(benchmark::State& state) {
  auto font = BuildFont(kChartEncoding);
  std::vector<std::string> names;
  for (int32 i = 0; i < kGlyphs; ++i) names.push_back(NameOf(i));
  int32 i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(font->GlyphByName(names[i].c_str()));
    if (++i == kGlyphs) i = 0;
  }
}
BENCHMARK(BM_LookUpByName);

void BM_LookUpByUnicode(benchmark::State& state) {
  auto font = BuildFont(kChartEncoding);
  int32 i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(font->GlyphByUnicode(kFirstValue + i));
    if (++i == kGlyphs) i = 0;
  }
}
BENCHMARK(BM_LookUpByUnicode);

// Renaming every glyph through the font, then finding each by its new name.
void BM_RenameAll20000(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto font = BuildFont(kChartEncoding);
    state.ResumeTiming();
    for (int32 i = 0; i < kGlyphs; ++i) {
      int32 value = kFirstValue + i;
      font->RenameGlyph(i, ("r" + NameOf(i)).c_str(), 1, &value, 0);
    }
    int64 found = 0;
    for (int32 i = 0; i < kGlyphs; ++i) found += font->GlyphByName(("r" + NameOf(i)).c_str()) != nullptr;
    if (found != kGlyphs) state.SkipWithError("a renamed glyph was not found");
  }
}
BENCHMARK(BM_RenameAll20000)->Unit(benchmark::kMillisecond);

}  // namespace
