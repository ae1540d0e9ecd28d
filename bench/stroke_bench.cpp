// Expand Strokes over every glyph of a URW base35 font with a round pen 40
// units wide, beside FontForge stroking the same glyphs with a circular pen
// through python3-fontforge in the same run (the peer, timed by itself).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/peers.h"
#include "model/contour.h"
#include "model/options.h"
#include "outline/stroke.h"

namespace {

constexpr char kFont[] = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";

// Every glyph's outline, read through the fixtures' fontTools dump.
std::vector<std::unique_ptr<CONTOUR>> Glyphs() {
  std::vector<std::unique_ptr<CONTOUR>> out;
  std::istringstream in(benchpeers::Fixture("curve_check.py", {"dump", kFont}));
  uint8 buf[kMaxNodeBytes];
  NODE* n = reinterpret_cast<NODE*>(buf);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("glyph ", 0) == 0) {
      out.push_back(std::make_unique<CONTOUR>(1));
      continue;
    }
    if (out.empty() || line.empty()) continue;
    std::istringstream f(line);
    char k;
    int v[6] = {};
    f >> k;
    for (int& x : v) f >> x;
    int points = 1;
    switch (k) {
      case 'M': n->header = uint16(nMOVE | (v[2] ? nOPEN : 0)); break;
      case 'L': n->header = nLINE; break;
      case 'C': n->header = nCURVE, points = 3; break;
      default: continue;
    }
    for (int j = 0; j < points; ++j) n->Point(j, 0, 1) = SPOINT(int16(v[2 * j]), int16(v[2 * j + 1]));
    out.back()->AppendNodeRecord(n);
  }
  return out;
}

void BM_ExpandStrokesWholeFont(benchmark::State& state) {
  const auto glyphs = Glyphs();
  if (glyphs.empty()) {
    state.SkipWithError("no glyphs read");
    return;
  }
  OPTIONS opts{};
  opts.PaintBrushWidth = 40;
  opts.PaintBrushRoundness = 1000;
  opts.PaintBrushVectorX = 1.0;
  opts.PaintBrushVectorY = 0.0;
  opts.PaintBrushCap = 3;
  opts.PaintBrushJoin = 1;
  OPTIONS* saved = g_options;
  g_options = &opts;
  for (auto _ : state) {
    int64 nodes = 0;
    for (const auto& g : glyphs) {
      std::unique_ptr<CONTOUR> r(ExpandStrokes(g.get(), 0, 1));
      nodes += r ? r->count : 0;
    }
    benchmark::DoNotOptimize(nodes);
  }
  g_options = saved;
  state.SetItemsProcessed(state.iterations() * int64(glyphs.size()));
}
BENCHMARK(BM_ExpandStrokesWholeFont)->Unit(benchmark::kMillisecond);

// FontForge's stroke of the same glyphs, circular pen 40 wide; the script
// times its own loop, which is what is reported.
void BM_FontForgeStrokeWholeFont(benchmark::State& state) {
  const std::string script =
      "import fontforge, time\n"
      "f = fontforge.open('" + std::string(kFont) + "')\n"
      "gs = [g for g in f.glyphs() if g.foreground]\n"
      "t = time.perf_counter()\n"
      "for g in gs: g.stroke('circular', 40, 'round', 'round')\n"
      "print(time.perf_counter() - t)\n";
  for (auto _ : state) {
    const std::string out = benchpeers::Output({"/usr/bin/python3", "-c", script});
    double seconds = 0;
    if (std::sscanf(out.c_str(), "%lf", &seconds) != 1) {
      state.SkipWithError("python3-fontforge did not run");
      return;
    }
    state.SetIterationTime(seconds);
  }
}
BENCHMARK(BM_FontForgeStrokeWholeFont)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
