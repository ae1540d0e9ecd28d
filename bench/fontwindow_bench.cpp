// The font window over the largest font the tests install (WenQuanYi Zen
// Hei, 44,960 glyphs) in the Index mode, at the sample sizes 2 and 4 (32 and
// 64 pixel pictures), monochrome and in eight grey levels: the first full
// paint of a fresh window (only the visible cells' pictures are made) and a
// scroll through every row, one row a step (only the row that comes into
// view is painted). And a page step over a font of some 6,000 glyphs
// (DejaVu Sans, 6,253) with the default appearance: the Page Down key and
// the repaint that follows, pictures never made before each time (the goal
// is a frame, 16 ms). The counters give the pictures made.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>

#include <cstdlib>
#include <memory>
#include <string>

#include "fontwindow/fontchart.h"
#include "fontwindow/fontwnd.h"
#include "session/fontlist.h"
#include "model/codepage.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/nametable.h"
#include "model/options.h"
#include "platform/folders.h"
#include "ui/paint/glyphpainter.h"
#include "bench/bigfont_setting.h"
#include "tests/support/system_files.h"

namespace {

// A font window of 24 columns and some 600 pixels of cells over the font in
// the Index mode, with the sample size and smoothing of the arguments.
std::unique_ptr<FCHART> MakeWindow(BigFontSetting& s, int sampleSize, bool smooth) {
  g_options = &s.options;
  s.options.ChartSampleSize = sampleSize;
  s.options.ChartStyle = smooth ? (s.options.ChartStyle | OPTIONS::kChartSmoothPictures)
                               : (s.options.ChartStyle & ~OPTIONS::kChartSmoothPictures);
  auto w = std::make_unique<FCHART>();
  w->chart->ReadAppearance();
  s.font->chartMode = kChartGlyphOrder;
  s.font->MapGlyphOrder();
  w->chart->SetFont(s.font);
  w->resize(24 * w->chart->cellWidth + 40, 640);
  w->show();
  QApplication::processEvents();
  return w;
}

void BM_FirstPaint(benchmark::State& state) {
  BigFontSetting& s = TheBigFont();
  if (!s.font) {
    state.SkipWithError(("the font could not be opened: " + std::to_string(s.code)).c_str());
    return;
  }
  auto w = MakeWindow(s, int(state.range(0)), state.range(1) != 0);
  CFontChart* chart = w->chart;
  int made = 0;
  for (auto _ : state) {
    state.PauseTiming();
    s.font->FreeGlyphCaches();
    chart->ScrollTo(0);
    chart->picturesMade = 0;
    chart->Invalidate();
    state.ResumeTiming();
    chart->UpdateWindow();
    made = chart->picturesMade;
  }
  state.counters["pictures"] = made;
  state.counters["cells"] = chart->count;
}

void BM_ScrollEveryRow(benchmark::State& state) {
  BigFontSetting& s = TheBigFont();
  if (!s.font) {
    state.SkipWithError(("the font could not be opened: " + std::to_string(s.code)).c_str());
    return;
  }
  auto w = MakeWindow(s, int(state.range(0)), state.range(1) != 0);
  CFontChart* chart = w->chart;
  int made = 0, steps = 0;
  for (auto _ : state) {
    state.PauseTiming();
    s.font->FreeGlyphCaches();
    chart->ScrollTo(0);
    chart->Invalidate();
    chart->UpdateWindow();
    chart->picturesMade = 0;
    state.ResumeTiming();
    steps = 0;
    for (int row = 1; row <= chart->rows - chart->visibleRows; row++, steps++) {
      chart->ScrollTo(row);
      chart->UpdateWindow();
    }
    made = chart->picturesMade;
  }
  state.counters["pictures"] = made;
  state.counters["rows"] = steps;
}

BigFontSetting& TheDejaVu() {
  static BigFontSetting s(sysfiles::kDejaVuSans);
  return s;
}

void BM_PageDown(benchmark::State& state) {
  BigFontSetting& s = TheDejaVu();
  if (!s.font) {
    state.SkipWithError(("the font could not be opened: " + std::to_string(s.code)).c_str());
    return;
  }
  const OPTIONS defaults;
  auto w = MakeWindow(s, defaults.ChartSampleSize,
                      (defaults.ChartStyle & OPTIONS::kChartSmoothPictures) != 0);
  CFontChart* chart = w->chart;
  chart->setFocus();
  auto restart = [&] {
    s.font->FreeGlyphCaches();
    chart->GoToCell(0);
    chart->ScrollTo(0);
    chart->Invalidate();
    chart->UpdateWindow();
    chart->picturesMade = 0;
  };
  restart();
  int made = 0, steps = 0;
  for (auto _ : state) {
    // At the end of the font the pictures are dropped and the walk starts
    // again from the top (not timed), so each page shows new glyphs.
    if (chart->topRow >= chart->rows - chart->visibleRows) {
      state.PauseTiming();
      restart();
      state.ResumeTiming();
    }
    QKeyEvent down(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    QApplication::sendEvent(chart, &down);
    chart->UpdateWindow();
    ++steps;
    made += chart->picturesMade;
    chart->picturesMade = 0;
  }
  state.counters["pictures/step"] = steps ? double(made) / steps : 0.0;
  state.counters["cells"] = chart->count;
  state.counters["rows/page"] = chart->visibleRows - 2;
}

// Arguments: sample size index, smooth.
BENCHMARK(BM_FirstPaint)
    ->Args({2, 0})->Args({2, 1})->Args({4, 0})->Args({4, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollEveryRow)
    ->Args({2, 0})->Args({2, 1})->Args({4, 0})->Args({4, 1})
    ->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PageDown)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
