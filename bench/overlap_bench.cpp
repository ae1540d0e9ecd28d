// Removing overlaps (Resolve with flags 2) from every glyph of DejaVu Sans
// and of a URW base35 font (Nimbus Sans, Type 1), components decomposed,
// each glyph together with a copy of itself shifted by (37, 23), beside the
// two peers on the same contours in the same run: python3-booleanoperations'
// union and FontForge's removeOverlap through python3-fontforge (each timed
// by itself, removal only; tests/fixtures/overlap_peers.py). Every glyph
// must resolve without an error code; the counters report failures.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/peers.h"
#include "model/contour.h"
#include "model/iterator.h"
#include "outline/overlap.h"
#include "tests/support/system_files.h"

namespace {

const char* const kFonts[] = {
    sysfiles::kDejaVuSans,
    "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1",
};

// Every glyph's outline and its shifted copy, read through the fixtures'
// fontTools dump.
struct GLYPH2 {
  std::unique_ptr<CONTOUR> a, b;
};

std::vector<GLYPH2> Glyphs(const char* font) {
  std::vector<GLYPH2> out;
  std::istringstream in(benchpeers::Fixture("curve_check.py", {"dump", font}));
  uint8 buf[kMaxNodeBytes];
  NODE* n = reinterpret_cast<NODE*>(buf);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("glyph ", 0) == 0) {
      out.push_back({std::make_unique<CONTOUR>(1), std::make_unique<CONTOUR>(1)});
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
      case 'O': n->header = nOFF; break;
      case 'C': n->header = nCURVE, points = 3; break;
      default: continue;
    }
    for (int j = 0; j < points; ++j) n->Point(j, 0, 1) = SPOINT(int16(v[2 * j]), int16(v[2 * j + 1]));
    out.back().a->AppendNodeRecord(n);
    for (int j = 0; j < points; ++j)
      n->Point(j, 0, 1) = SPOINT(int16(v[2 * j] + 37), int16(v[2 * j + 1] + 23));
    out.back().b->AppendNodeRecord(n);
  }
  return out;
}

void BM_OverlapResolveWholeFont(benchmark::State& state) {
  const char* font = kFonts[state.range(0)];
  state.SetLabel(font);
  const auto glyphs = Glyphs(font);
  if (glyphs.empty()) {
    state.SkipWithError("no glyphs read");
    return;
  }
  int failed = 0;
  for (auto _ : state) {
    failed = 0;
    int64 contours = 0;
    for (const GLYPH2& g : glyphs) {
      if (g.a->count == 0) continue;
      OVERLAP e;
      e.Begin();
      g.a->Iterate(&e, 0, -1, 0);
      g.b->Iterate(&e, 0, -1, 0);
      e.End();
      if (e.Resolve(2) != 0) ++failed;
      contours += e.Kept().ContourCount();
    }
    benchmark::DoNotOptimize(contours);
  }
  state.counters["glyphs"] = double(glyphs.size());
  state.counters["failed"] = failed;
}
BENCHMARK(BM_OverlapResolveWholeFont)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(3);

// A peer through the fixtures' script, which times its own removal loop.
void Peer(benchmark::State& state, const char* peer) {
  benchpeers::OverlapPeer(state, peer, kFonts[state.range(0)]);
}

void BM_BooleanOperationsUnionWholeFont(benchmark::State& state) { Peer(state, "booleanoperations"); }
BENCHMARK(BM_BooleanOperationsUnionWholeFont)
    ->DenseRange(0, 1)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_FontForgeRemoveOverlapWholeFont(benchmark::State& state) { Peer(state, "fontforge"); }
BENCHMARK(BM_FontForgeRemoveOverlapWholeFont)
    ->DenseRange(0, 1)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
