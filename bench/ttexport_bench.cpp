// TrueType generation of a font of 2,600 glyphs: cubic outlines of two or
// three contours (converted to quadratic splines, directions fixed), a
// composite for every tenth glyph, Unicode values and kerning pairs; the
// whole font written through the builder into a file.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/truetype/ttexport.h"
#include "model/font.h"
#include "model/glyph.h"

namespace {

void AddNode(CONTOUR* c, uint16 type, std::vector<SPOINT> points) {
  std::vector<uint8> bytes(2 + points.size() * 4);
  std::memcpy(bytes.data(), &type, 2);
  std::memcpy(bytes.data() + 2, points.data(), points.size() * 4);
  c->AppendNodeRecord(reinterpret_cast<const NODE*>(bytes.data()));
}

// A closed contour of n cubic curves around an ellipse, counter-clockwise
// (as PostScript outlines run), with some wobble so that the conversion to
// quadratic splines has work to do.
void AddEllipse(CONTOUR* c, double cx, double cy, double rx, double ry, int n, int seed) {
  auto at = [&](double t, double r) {
    return SPOINT(int16(std::lround(cx + rx * r * std::cos(t))),
                  int16(std::lround(cy + ry * r * std::sin(t))));
  };
  const double step = 2 * M_PI / n;
  const double k = 4.0 / 3.0 * std::tan(step / 4);
  AddNode(c, nMOVE, {at(0, 1)});
  for (int i = 0; i < n; ++i) {
    const double t0 = i * step, t1 = (i + 1) * step;
    const double wobble = 1.0 + 0.08 * std::sin(seed * 0.7 + i);
    const SPOINT p0 = at(t0, 1), p3 = at(t1, 1);
    const SPOINT c1(int16(std::lround(p0.x - k * rx * wobble * std::sin(t0))),
                    int16(std::lround(p0.y + k * ry * wobble * std::cos(t0))));
    const SPOINT c2(int16(std::lround(p3.x + k * rx * std::sin(t1))),
                    int16(std::lround(p3.y - k * ry * std::cos(t1))));
    // A curve node holds its end point first, then its control points.
    AddNode(c, nCURVE, {i + 1 == n ? at(0, 1) : p3, c1, c2});
  }
}

void BuildFont(FONT& font, int glyphs) {
  font.info.upm = 1000;
  font.ttinfo.SetDefaults(1000);
  for (int i = 0; i < glyphs; ++i) {
    auto* g = new GLYPH(1);
    const std::string name = i == 0 ? ".notdef" : "g" + std::to_string(i);
    g->SetGlyphName(name.c_str());
    if (i > 0) g->AddUnicode(0x20 + i);
    g->metrics[0].x = int16(500 + i % 300);
    if (i > 20 && i % 10 == 0) {
      g->components = new EXARRAY<SEACDATA>(1);
      SEACDATA a, b;
      a.glyph = i - 7;
      b.glyph = i - 3;
      for (int m = 0; m < kMaxMasters; ++m) b.shift[m] = SPOINT(120, 650);
      *g->components->At(0) = a;
      *g->components->At(1) = b;
    } else {
      AddEllipse(g, 300, 350, 260, 360, 8, i);
      AddEllipse(g, 300, 350, 150, 240, 6, i + 1);
      if (i % 3 == 0) AddEllipse(g, 300, 800, 60, 60, 4, i + 2);
    }
    *font.glyphs->At(font.glyphs->count) = g;
  }
  // About 4,000 kerning pairs.
  for (int i = 1; i < glyphs; i += 2)
    for (int k = 0; k < 3; ++k) font.GetGlyph(i)->SetKerning((i * 7 + k * 31) % glyphs, -20 - k, 0, 1, 1);
  font.ClearNameIndex();
}

void BM_ExportTrueType(benchmark::State& state) {
  FONT font(false);
  BuildFont(font, int(state.range(0)));
  const std::string path =
      (std::filesystem::temp_directory_path() / "ttexport_bench.ttf").string();
  for (auto _ : state) {
    TT_EXPORT e(path.c_str());
    const int32 r = e.Export(&font, nullptr, TTE_UNICODE | TTE_SKIP_OPEN, nullptr, nullptr);
    if (r != TTEXPORT_OK) state.SkipWithError("export failed");
  }
  state.counters["glyphs"] = double(font.GlyphCount());
  state.counters["bytes"] = double(std::filesystem::file_size(path));
  std::filesystem::remove(path);
}
BENCHMARK(BM_ExportTrueType)->Arg(2600)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
