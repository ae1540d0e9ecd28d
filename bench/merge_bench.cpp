// Merge Contours (GLYPH::RemoveOverlap with every contour, as the font
// window's batch runs it) on every glyph of a URW base35 font (Nimbus
// Roman, Type 1), components decomposed by the fixtures' fontTools dump,
// each glyph holding a copy of itself shifted by (37, 23); beside the two
// peers on the same contours in the same run: python3-booleanoperations'
// union and FontForge's removeOverlap through python3-fontforge (each timed
// by itself, removal only; tests/fixtures/overlap_peers.py). The counters
// report glyphs that failed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/peers.h"
#include "model/glyph.h"
#include "model/options.h"
#include "outline/booleans.h"

namespace {

const char* const kFont = "/usr/share/fonts/type1/urw-base35/NimbusRoman-Regular.t1";

// Every glyph with its shifted copy, read through the fixtures' dump.
std::vector<std::unique_ptr<GLYPH>> Glyphs() {
  std::vector<std::unique_ptr<GLYPH>> out;
  std::istringstream in(benchpeers::Fixture("curve_check.py", {"dump", kFont}));
  std::vector<std::string> nodes;
  uint8 buf[kMaxNodeBytes];
  NODE* n = reinterpret_cast<NODE*>(buf);
  auto finish = [&]() {
    if (nodes.empty()) return;
    auto g = std::make_unique<GLYPH>(1);
    for (int dx : {0, 37}) {
      for (const std::string& line : nodes) {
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
        const int dy = dx ? 23 : 0;
        for (int j = 0; j < points; ++j)
          n->Point(j, 0, 1) = SPOINT(int16(v[2 * j] + dx), int16(v[2 * j + 1] + dy));
        g->AppendNodeRecord(n);
      }
    }
    out.push_back(std::move(g));
    nodes.clear();
  };
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("glyph ", 0) == 0) {
      finish();
    } else if (!line.empty() && line != "end" && line.rfind("skip ", 0) != 0) {
      nodes.push_back(line);
    }
  }
  finish();
  return out;
}

void BM_MergeContoursWholeFont(benchmark::State& state) {
  state.SetLabel(kFont);
  OPTIONS options;
  g_options = &options;
  const auto glyphs = Glyphs();
  if (glyphs.empty()) {
    state.SkipWithError("no glyphs read");
    return;
  }
  int failed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::unique_ptr<GLYPH>> work;
    for (const auto& g : glyphs) {
      work.push_back(std::make_unique<GLYPH>(1));
      work.back()->Assign(*g);
    }
    state.ResumeTiming();
    failed = 0;
    for (auto& g : work)
      if (RemoveOverlap(g.get(), 0, 0x1000) != 0) ++failed;
  }
  g_options = nullptr;
  state.counters["glyphs"] = double(glyphs.size());
  state.counters["failed"] = failed;
}
BENCHMARK(BM_MergeContoursWholeFont)->Unit(benchmark::kMillisecond)->Iterations(3);

// A peer through the fixtures' script, which times its own removal loop.
void Peer(benchmark::State& state, const char* peer) { benchpeers::OverlapPeer(state, peer, kFont); }

void BM_BooleanOperationsUnionWholeFont(benchmark::State& state) { Peer(state, "booleanoperations"); }
BENCHMARK(BM_BooleanOperationsUnionWholeFont)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FontForgeRemoveOverlapWholeFont(benchmark::State& state) { Peer(state, "fontforge"); }
BENCHMARK(BM_FontForgeRemoveOverlapWholeFont)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
