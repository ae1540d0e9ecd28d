// The metrics line view over a line of 255 glyphs of DejaVu Sans, fitted to
// the window and at 8 points (the whole line in view): one nudge
// of the active glyph a step (Right in metrics mode, and in kerning mode a
// step of the pair's kerning), then what the metrics window does on the
// change notice (the line laid out and measured again) and the repaint of
// the whole view.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>

#include <memory>
#include <string>

#include "bench/bigfont_setting.h"
#include "session/fontlist.h"
#include "metrics/lineview.h"
#include "model/codepage.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/nametable.h"
#include "model/options.h"
#include "platform/folders.h"
#include "render/grayraster.h"
#include "ui/paint/paint_resources.h"
#include "tests/support/system_files.h"

namespace {

struct Setting {
  NAMETABLE names;
  OPTIONS options;
  FONTLIST list;
  FONT* font = nullptr;
  Setting() {
    BenchApp();
    const std::string data = ExecutableFolder() + "data";
    if (names.LoadFromPath(data + "/mapping/STANDARD.NAM")) g_nameTable = &names;
    ENCODINGLIST::Scan({data});
    LoadCodepages(data);
    options.SetDefaults();
    g_options = &options;
    InitGrayRaster();
    g_ownedPaintResources.reset(std::make_unique<PAINT_RESOURCES>());
    list.interactive = 0;
    list.OpenFont(sysfiles::kDejaVuSans, nullptr);
    if (list.Count() > 0) font = list.GetFont(0);
  }
};

Setting& TheSetting() {
  static Setting s;
  return s;
}

void BM_NudgeRelayoutRepaint(benchmark::State& state) {
  Setting& s = TheSetting();
  if (!s.font) {
    state.SkipWithError("DejaVu Sans could not be opened");
    return;
  }
  QWidget frame;
  frame.resize(1600, 400);
  auto* view = new WPREVIEW(&frame);
  view->setGeometry(0, 0, 1600, 400);
  view->font = s.font;
  view->mode = int(state.range(0));
  view->SetExpanded(1);
  const std::string sample = "AVATAR To Wa Ty Yo fi LT Hamburgefonstiv quick brown fox ";
  std::string text;
  while (text.size() < 300) text += sample;
  for (size_t i = 0; i < text.size() && i + 1 < size_t(WPREVIEW::kTextLength); ++i)
    view->text[i] = uint8(text[i]);
  frame.show();
  QApplication::processEvents();
  view->Relayout();
  // Fitted to the window only the glyphs in view are filled; at 8 points
  // the whole line is.
  WPREVIEW::pointSize = int(state.range(1));
  if (WPREVIEW::pointSize > 0) {
    view->SetPointSize(1);
    view->MeasureLine();
    view->UpdateScrollBars(1, 1);
    view->Invalidate();
  } else {
    view->FitHeight(1.0, 0);
  }
  view->UpdateWindow();
  view->Select(1);
  int step = 1;
  for (auto _ : state) {
    // Right, then Left: the glyph goes back and forth.
    const int key = step > 0 ? Qt::Key_Right : Qt::Key_Left;
    view->OnKeyDown(key, QString(), Qt::NoModifier, false);
    view->OnKeyUp(key, false);
    view->Relayout();
    view->MeasureLine();
    view->Invalidate();
    view->UpdateWindow();
    step = -step;
  }
  state.counters["glyphs"] = view->cellCount;
  state.counters["width"] = view->lineWidth;
}
BENCHMARK(BM_NudgeRelayoutRepaint)
    ->Args({PREVIEWMODE_METRICS, -1})
    ->Args({PREVIEWMODE_KERNING, -1})
    ->Args({PREVIEWMODE_METRICS, 8})
    ->Args({PREVIEWMODE_KERNING, 8})
    ->Unit(benchmark::kMillisecond);

}  // namespace
