// A painting-mode brush stroke of 200 points committed into DejaVu Sans "B"
// (three contours, quadratic outline): the round brush (stroke, then the
// union) and the flat brush (nib sweep, then the union), each from the same
// glyph every time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/peers.h"
#include "model/glyph.h"
#include "model/options.h"
#include "model/screenmap.h"
#include "outline/paint.h"

namespace {

constexpr char kFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Reads the dump up to the header after the wanted glyph. A name that isn't in the dump, or a dump
// that gives no output, yields a glyph without nodes rather than a null pointer, so callers must
// test count.
std::unique_ptr<GLYPH> Glyph(const std::string& name) {
  std::istringstream in(benchpeers::Fixture("curve_check.py", {"dump", kFont}));
  auto g = std::make_unique<GLYPH>(1);
  bool mine = false;
  uint8 buf[kMaxNodeBytes];
  NODE* n = reinterpret_cast<NODE*>(buf);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("glyph ", 0) == 0) {
      if (mine) break;
      mine = line.substr(6) == name;
      continue;
    }
    if (!mine || line.empty()) continue;
    std::istringstream f(line);
    char k;
    int v[6] = {};
    f >> k;
    // Numbers missing from a short line stay 0, so "M 10 20" leaves v[2] at 0 and starts a contour
    // without nOPEN.
    for (int& x : v) f >> x;
    int points = 1;
    switch (k) {
      case 'M': n->header = uint16(nMOVE | (v[2] ? nOPEN : 0)); break;
      case 'L': n->header = nLINE; break;
      case 'O': n->header = nOFF; break;
      case 'C': n->header = nCURVE, points = 3; break;
      default: continue;
    }
    for (int j = 0; j < points; ++j) n->Point(j, 0, 1) = SPOINT(int16(v[2 * j]), int16(v[2 * j + 1]));
    g->AppendNodeRecord(n);
  }
  return g;
}

// A wavy stroke across the glyph's bowls, 200 points.
std::vector<SPOINT> Stroke() {
  std::vector<SPOINT> pts;
  for (int i = 0; i < 200; ++i)
    pts.push_back(SPOINT(int16(100 + i * 6), int16(750 + std::lround(500 * std::sin(i * 0.06)))));
  return pts;
}

void BM_PaintStroke(benchmark::State& state) {
  const bool round = state.range(0) != 0;
  const auto source = Glyph("B");
  if (!source || source->count == 0) {
    state.SkipWithError("no glyph read");
    return;
  }
  OPTIONS opts{};
  opts.EditNotFillOpen = 1;
  OPTIONS* saved = g_options;
  // The global points at a local from here on, so every way out below this line must put the old
  // pointer back.
  g_options = &opts;
  const auto pts = Stroke();
  const std::vector<int> widths(pts.size(), 80);
  const SCREENMAP map{0, 0, 0.3, -0.3};
  int nodes = 0;
  for (auto _ : state) {
    // PaintCommit changes the glyph, so each pass starts from a new copy; otherwise strokes would
    // pile up and later passes would time a different outline.
    GLYPH g(1);
    g.Assign(static_cast<const CONTOUR&>(*source));
    CONTOUR shape(1);
    if (round) {
      ROUNDBRUSH b;
      b.width = 80;
      b.roundness = 1.0;
      RoundBrushStroke(pts.data(), int(pts.size()), b, map.scaleX, &shape);
    } else {
      FLAT_BRUSH b;
      // A unit vector in the direction (3, 2): 3/√13 and 2/√13.
      b.nib = DPOINT(0.8320502943378437, 0.5547001962252291);
      FeedBrush(&b, pts.data(), widths.data(), int(pts.size()), map);
      SIMPLE_ITERATOR sink(&shape);
      b.Finish(&sink);
      // The sink is ended before shape is handed to the commit.
      sink.End();
    }
    PaintCommit(&g, 0, kPaintBlack, shape, round, {});
    nodes = g.count;
    benchmark::DoNotOptimize(nodes);
  }
  g_options = saved;
  // The node count left by the last pass.
  state.counters["nodes"] = nodes;
}
BENCHMARK(BM_PaintStroke)->Arg(1)->Arg(0)->ArgName("round")->Unit(benchmark::kMillisecond);

}  // namespace
