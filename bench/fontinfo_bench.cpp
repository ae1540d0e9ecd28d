// The Font Info dialog's working copy of the largest font the tests install
// (WenQuanYi Zen Hei, 44,960 glyphs): the whole copy the dialog takes when
// a font becomes its own, and the copy back that Cancel makes.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/bigfont_setting.h"
#include "model/font.h"
#include "model/undostore.h"

namespace {

// One iteration takes the working copy once (FONT::Assign of everything).
void BM_WorkingCopy(benchmark::State& state) {
  BigFontSetting& s = TheBigFont();
  if (!s.font) {
    state.SkipWithError(("the font could not be opened: " + std::to_string(s.code)).c_str());
    return;
  }
  for (auto _ : state) {
    FONT copy(false);
    copy.Assign(s.font, true);
    benchmark::DoNotOptimize(copy.GlyphCount());
  }
  state.SetItemsProcessed(state.iterations() * s.font->GlyphCount());
  state.SetLabel(std::to_string(s.font->GlyphCount()) + " glyphs");
}
BENCHMARK(BM_WorkingCopy)->Unit(benchmark::kMillisecond);

// Cancel: the working copy back into the font.
void BM_CancelCopyBack(benchmark::State& state) {
  BigFontSetting& s = TheBigFont();
  if (!s.font) {
    state.SkipWithError(("the font could not be opened: " + std::to_string(s.code)).c_str());
    return;
  }
  FONT working(false);
  working.Assign(s.font, true);
  for (auto _ : state) {
    std::unique_ptr<UNDOSTORE> undo = std::move(s.font->undo);
    s.font->Assign(&working, true);
    s.font->undo = std::move(undo);
    benchmark::DoNotOptimize(s.font->GlyphCount());
  }
  state.SetItemsProcessed(state.iterations() * s.font->GlyphCount());
}
BENCHMARK(BM_CancelCopyBack)->Unit(benchmark::kMillisecond);

}  // namespace
