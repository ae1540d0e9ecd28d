// One step of an edit-tool node drag on a glyph of 2,400 nodes: the mouse
// move through the tool (snapping, the drag engine, the dirty area, the drag
// notice) and the offscreen view's repaint that follows it (of the area the
// step invalidated, or of the whole view for comparison). The
// goal is a steady 60 steps per second (under 16.7 ms a step).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "glyphwindow/editwnd.h"
#include "glyphwindow/viewinput.h"
#include "model/contour.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "render/grayraster.h"
#include "ui/paint/paint_resources.h"
#include "glyphwindow/tools/edittool.h"

namespace {

constexpr int kView = 800;

// A grid of 20 x 20 small rounded squares, each of two lines and four
// curves: 400 contours of 6 nodes plus the outer frame.
GLYPH* BuildGlyph() {
  auto* g = new GLYPH(1);
  alignas(4) uint8 buffer[kMaxNodeBytes] = {};
  NODE* n = reinterpret_cast<NODE*>(buffer);
  auto add = [&](uint16 header, std::vector<SPOINT> pts) {
    n->header = header;
    for (size_t j = 0; j < pts.size(); j++) n->Point(int(j), 0, 1) = pts[j];
    g->AppendNodeRecord(n);
  };
  for (int row = 0; row < 20; row++)
    for (int col = 0; col < 20; col++) {
      const int16 x = int16(col * 45), y = int16(row * 45);
      add(nMOVE, {SPOINT(x, y)});
      add(nLINE, {SPOINT(int16(x + 30), y)});
      add(nCURVE, {SPOINT(int16(x + 35), int16(y + 5)), SPOINT(int16(x + 33), y),
                   SPOINT(int16(x + 35), int16(y + 2))});
      add(nLINE, {SPOINT(int16(x + 35), int16(y + 30))});
      add(nCURVE, {SPOINT(int16(x + 30), int16(y + 35)), SPOINT(int16(x + 35), int16(y + 33)),
                   SPOINT(int16(x + 33), int16(y + 35))});
      add(nCURVE, {SPOINT(x, int16(y + 35)), SPOINT(int16(x + 20), int16(y + 38)),
                   SPOINT(int16(x + 10), int16(y + 38))});
    }
  return g;
}

void BM_EditToolDragStep(benchmark::State& state) {
  FONT font(true);
  font.info.upm = 1000;
  GLYPH* g = BuildGlyph();
  g->SetGlyphName("grid");
  font.glyphs->Append(&g, 1);
  WGEDIT view;
  view.resize(kView, kView);
  view.show();
  QApplication::processEvents();
  view.SetFontAndGlyph(&font, 0);
  *view.map = SCREENMAP{0, kView - 0, 0.85, -0.85};
  view.view.flags |= VIEWXFORM::kShowNodes | VIEWXFORM::kShowControls;
  auto* tool = view.PushTool(std::make_unique<EDITTOOL>(&view, nullptr));
  EditMode = EDITMODE_EDIT;
  // Grab the line node of the square in the middle.
  const int node = (10 * 20 + 10) * 6 + 1;
  const SPOINT p = g->GetNode(node)->Point(0, 0, 1);
  const int x0 = view.map->ToScreenX(p.x), y0 = view.map->ToScreenY(p.y);
  tool->LButtonDown(0, x0, y0);
  if (!tool->ownsRightButton) {
    state.SkipWithError("the press grabbed nothing");
    return;
  }
  int step = 0;
  for (auto _ : state) {
    // Back and forth over 20 pixels.
    const int k = step++ % 40;
    const int dx = k < 20 ? k : 40 - k;
    tool->MouseMove(MK_LBUTTON, x0 + 2 + dx, y0 + 2);
    if (state.range(0)) view.Invalidate();
    view.repaint();
  }
  const SPOINT moved = g->GetNode(node)->Point(0, 0, 1);
  // The repaints drew the glyph: its ink covers much of the view.
  const QImage shot = view.grab().toImage();
  int ink = 0;
  for (int y = 0; y < shot.height(); y += 2)
    for (int x = 0; x < shot.width(); x += 2) ink += qGray(shot.pixel(x, y)) < 128;
  state.counters["ink"] = ink;
  tool->LButtonUp(0, x0 + 2, y0 + 2);
  if (moved.x == p.x && moved.y == p.y) state.SkipWithError("the drag moved nothing");
  state.counters["nodes"] = g->count;
  state.counters["steps/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  view.DeleteTools();
  view.SetFontAndGlyph(nullptr, -1);
}
// Argument 0: the step repaints what the drag invalidated; 1: the whole view.
BENCHMARK(BM_EditToolDragStep)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("whole")
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  g_ownedOptions.reset(std::make_unique<OPTIONS>());
  g_options->SetDefaults();
  g_ownedPaintResources.reset(std::make_unique<PAINT_RESOURCES>());
  InitGrayRaster();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  DoneGrayRaster();
  g_ownedPaintResources.reset();
  g_ownedOptions.reset();
  return 0;
}
