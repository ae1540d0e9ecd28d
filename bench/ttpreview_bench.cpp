// The hinting tool's work after each gesture on a glyph of DejaVu Sans: the
// program stored, its deltas normalised, sorted and checked at the size,
// the preview font of the glyph and the sample text "H@Ox@o" generated with
// the compiled instructions and opened by FreeType, and the glyph
// rasterised from it. The goal is 100 ms a gesture.
#include <benchmark/benchmark.h>

#include "formats/native/fileops/fontfile.h"
#include "session/fontlist.h"
#include "formats/truetype/ttexport.h"
#include "hinting/tthinterp.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/image.h"
#include "model/options.h"
#include "outline/cleanup.h"
#include "outline/curveconv.h"
#include "outline/directions.h"
#include "render/ttpreview.h"
#include "tests/support/system_files.h"

namespace {

void BM_PreviewAfterAGesture(benchmark::State& state) {
  const char* const names[] = {"H", "o", "ampersand"};
  const char* name = names[state.range(0)];
  state.SetLabel(std::string("DejaVu Sans ") + name);
  OPTIONS options;
  g_options = &options;
  FONTLIST list;
  list.interactive = 0;
  int32 index = -1;
  if (list.OpenFont(sysfiles::kDejaVuSans, &index) != kOpenOK) {
    state.SkipWithError("the font did not open");
    g_options = nullptr;
    return;
  }
  FONT* font = list.CurrentFont();
  int32 glyph = -1;
  font->FindGlyph(name, &glyph, false);
  GLYPH* g = font->GetGlyph(glyph);
  if (!g) {
    state.SkipWithError("no such glyph");
    g_options = nullptr;
    return;
  }
  // As the hinting tool leaves a glyph: quadratic and clockwise, with a
  // program of an alignment, a link and a delta.
  if (HasCurveNodes(g)) ToTrueTypeCurves(g);
  if (!IsOutlineClockwise(g, 0)) FixContourDirections(g, 1);
  TTH_INTERPRETER in;
  in.Attach(g, font);
  in.LoadFromGlyph(g);
  in.Prepare(12);
  auto add = [&](int type, std::vector<int32> p) {
    auto c = in.NewCommand(type);
    for (size_t i = 0; i < p.size(); ++i) c->p[i] = p[i];
    in.Append(std::move(c));
  };
  add(kTthAlignH, {0, 0});
  add(kTthSingleLinkH, {0, 1, -2, -1});
  add(kTthMiddleDeltaV, {0, 8, 12, 12});
  int32 text[64];
  const int32 n = TextToGlyphs(text, 64, "H@Ox@o", font, nullptr, glyph);
  const TT_PREVIEW_GLYPHS glyphs = BuildPreviewGlyphs(font, glyph, std::vector<int32>(text, text + n));
  TT_PREVIEW_FONT preview;
  IMAGE raster;
  IRECT box;
  for (auto _ : state) {
    in.StoreProgram(g);
    in.Prepare(12);
    in.problems.clear();
    in.NormalizeDeltas();
    in.SortCommands();
    in.TestProgram();
    if (!preview.Build(font, glyphs.list, TTE_BITMAPS | TTE_UNICODE | TTE_PREVIEW | TTE_AUTOHINT | TTE_KEEP)) {
      state.SkipWithError("the preview font failed");
      break;
    }
    preview.Rasterise(&in, 12, &raster, &box, nullptr);
    benchmark::DoNotOptimize(raster.data);
  }
  g_options = nullptr;
}
BENCHMARK(BM_PreviewAfterAGesture)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
