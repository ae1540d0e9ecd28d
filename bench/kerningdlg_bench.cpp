// The Kerning Information dialog over 20,000 pairs: opening it with every
// glyph's pairs listed (the list filled and sorted, the first pair shown),
// and a click on a column header sorting them again. DejaVu Sans gives the
// glyphs; each of its first 400 named glyphs gets 50 pairs.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>

#include <memory>
#include <string>

#include "bench/bigfont_setting.h"
#include "dialogs/kerningdlg.h"
#include "session/fontlist.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/nametable.h"
#include "model/options.h"
#include "platform/folders.h"
#include "render/grayraster.h"
#include "ui/paint/paint_resources.h"
#include "tests/support/system_files.h"

namespace {

// Both benchmarks share one font with synthetic kerning, built the first time TheSetting runs and
// kept until the program ends. The globals g_nameTable and g_options point into this object, so it
// must outlive every dialog that is opened. If the font does not open, the constructor returns
// early with font still null, and each benchmark checks for that before it makes a dialog.
struct Setting {
  NAMETABLE names;
  OPTIONS options;
  FONTLIST list;
  FONT* font = nullptr;
  int pairs = 0;
  Setting() {
    BenchApp();
    const std::string data = ExecutableFolder() + "data";
    if (names.LoadFromPath(data + "/mapping/STANDARD.NAM")) g_nameTable = &names;
    options.SetDefaults();
    g_options = &options;
    InitGrayRaster();
    g_ownedPaintResources.reset(std::make_unique<PAINT_RESOURCES>());
    list.interactive = 0;
    list.OpenFont(sysfiles::kDejaVuSans, nullptr);
    if (list.Count() == 0) return;
    font = list.GetFont(0);
    // The font's own kerning goes first, from every glyph, so that the pairs made below are the
    // only ones listed.
    for (int32 g = 0; g < font->GlyphCount(); ++g)
      if (GLYPH* glyph = font->GetGlyph(g)) glyph->ClearKerning();
    for (int32 l = 0, made = 0; l < font->GlyphCount() && made < 400; ++l) {
      GLYPH* glyph = font->GetGlyph(l);
      if (!glyph || !glyph->name) continue;
      // Values run from -1 (k = 0) to -148 (k = 49), so none is zero. For l = 10 and k = 2 the
      // second glyph is 96 (70 + 26, if the font has that many) and the value -7.
      for (int k = 0; k < 50; ++k) glyph->SetKerning((l * 7 + k * 13) % font->GlyphCount(), -(k * 3 + 1), 0, 0, 0);
      // Takes the count the glyph really holds rather than assuming 50.
      pairs += glyph->kernGlyphs.count;
      ++made;
    }
  }
};

Setting& TheSetting() {
  static Setting s;
  return s;
}

void BM_OpenWithEveryPair(benchmark::State& state) {
  Setting& s = TheSetting();
  if (!s.font) {
    state.SkipWithError("DejaVu Sans could not be opened");
    return;
  }
  for (auto _ : state) {
    // A new dialog each pass, so its construction and destruction are timed too.
    CKerningDialog dlg;
    dlg.font = s.font;
    dlg.currentGlyph = -1;
    dlg.EnsureInitialised();
    benchmark::DoNotOptimize(dlg.Model()->rows.size());
  }
  state.counters["pairs"] = s.pairs;
}
BENCHMARK(BM_OpenWithEveryPair)->Unit(benchmark::kMillisecond);

void BM_SortAColumn(benchmark::State& state) {
  Setting& s = TheSetting();
  if (!s.font) {
    state.SkipWithError("DejaVu Sans could not be opened");
    return;
  }
  CKerningDialog dlg;
  dlg.font = s.font;
  dlg.currentGlyph = -1;
  dlg.EnsureInitialised();
  int column = 0;
  for (auto _ : state) {
    // Sorts columns 1, 2, 0 and so on, so no pass repeats the column just sorted.
    column = (column + 1) % 3;
    dlg.SortPairList(column);
    benchmark::DoNotOptimize(dlg.selectedRow);
  }
  state.counters["pairs"] = double(dlg.Model()->rows.size());
}
BENCHMARK(BM_SortAColumn)->Unit(benchmark::kMillisecond);

}  // namespace
