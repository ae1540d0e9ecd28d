// The font window's cell pictures of every glyph of the largest font the
// tests install (WenQuanYi Zen Hei, 44,960 glyphs), at the sample sizes 2
// and 4 (32 and 64 pixels), monochrome and in eight grey levels; and
// selecting and clearing the whole of a chart of 131,072 cells with the
// repaint that follows.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <memory>
#include <string>

#include "fontwindow/cellchart.h"
#include "model/codepage.h"
#include "model/encoding.h"
#include "model/font.h"
#include "session/fontlist.h"
#include "model/glyph.h"
#include "model/nametable.h"
#include "model/options.h"
#include "model/screenmap.h"
#include "platform/folders.h"
#include "ui/paint/glyphpainter.h"
#include "ui/paint/paint_resources.h"
#include "bench/bigfont_setting.h"
#include "tests/support/system_files.h"

namespace {

// One iteration renders every glyph's cell picture once.
void BM_CellPictures(benchmark::State& state) {
  BigFontSetting& s = TheBigFont();
  if (!s.font) {
    state.SkipWithError(("the font could not be opened: " + std::to_string(s.code)).c_str());
    return;
  }
  const int size = GlyphCellSize(int32(state.range(0)));
  s.options.ChartStyle = state.range(1) ? OPTIONS::kChartSmoothPictures : 0;
  const SPOINT key{int16(size), int16(size)};
  FONT* font = s.font;
  for (auto _ : state) {
    for (int32 i = 0; i < font->GlyphCount(); i++) {
      GLYPH* g = font->GetGlyph(i);
      if (!g) continue;
      GLYPH_PAINTER painter;
      painter.SetGlyph(g);
      benchmark::DoNotOptimize(painter.CellImage(key, font->glyphs.get(), font->info.upm));
    }
  }
  state.SetItemsProcessed(state.iterations() * font->GlyphCount());
  state.SetLabel(std::to_string(font->GlyphCount()) + " glyphs, " + std::to_string(size) +
                 " pixels, " + (state.range(1) ? "eight levels" : "monochrome"));
}
BENCHMARK(BM_CellPictures)
    ->Args({2, 0})
    ->Args({2, 1})
    ->Args({4, 0})
    ->Args({4, 1})
    ->Unit(benchmark::kMillisecond);

// Select All then Clear Selection over the largest chart, each followed by
// the repaint of the window.
void BM_SelectAndClearWholeChart(benchmark::State& state) {
  BenchApp();
  if (!g_paintResources) g_ownedPaintResources.reset(std::make_unique<PAINT_RESOURCES>());
  CCellChart chart;
  chart.resize(800, 600);
  chart.SetCellCount(CCellChart::kMaxCells, true);
  chart.show();
  QApplication::processEvents();
  for (auto _ : state) {
    chart.SelectCells(0, CCellChart::kMaxCells - 1);
    chart.repaint();
    chart.ClearSelection();
    chart.repaint();
  }
  if (chart.HasSelection()) state.SkipWithError("the selection was not cleared");
  state.SetLabel("131,072 cells, 800 x 600 window");
}
BENCHMARK(BM_SelectAndClearWholeChart)->Unit(benchmark::kMillisecond);

}  // namespace
