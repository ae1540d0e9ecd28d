// libFuzzer target for the class settings of the kerning and the metrics
// assistance: the first byte picks what the rest is read as (the kerning
// block, the metrics block, a .kvk, .keq, .kvm or .meq text) in a small
// font with classes; what was read is stored, read back, expanded, written
// as the kern feature and applied.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "actions/classsettings.h"
#include "actions/kernassist.h"
#include "actions/metricsassist.h"
#include "model/font.h"
#include "model/glyph.h"

namespace {

FONT* MakeFont() {
  FONT* f = new FONT;
  f->chartMode = kChartGlyphOrder;
  const char* names[] = {"A", "B", "C", "o", "e", "period"};
  for (int i = 0; i < 6; ++i) {
    GLYPH* g = new GLYPH(1);
    g->SetGlyphName(names[i]);
    g->metrics[0].x = int16(300 + 40 * i);
    *f->glyphs->At(f->GlyphCount()) = g;
  }
  f->ClearNameIndex();
  f->GetGlyph(0)->SetKerning(1, -40, 0, 0, 0);
  f->GetGlyph(3)->SetKerning(0, -20, 0, 0, 0);
  for (const char* t : {"_A: A' B", "_o: o' e", "_C: C' A period", "plain: B' C"})
    AppendClass(f, t);
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 18)) return 0;
  const int kind = data[0] % 6;
  const std::vector<uint8> bytes(data + 1, data + size);
  FONT* font = MakeFont();
  KERNASSIST k;
  k.font = font;
  k.Build();
  METRICSASSIST m;
  m.font = font;
  m.Build();
  switch (kind) {
    case 0:
      font->kerningData = bytes;
      k.LoadClassSettings();
      break;
    case 1:
      font->metricsData = bytes;
      m.LoadClassSettings();
      break;
    case 2: k.ReadSettingsBytes(bytes); break;
    case 3: k.ImportEquivalence(bytes); break;
    case 4: m.ReadSettingsBytes(bytes); break;
    default: m.ImportEquivalence(bytes); break;
  }
  k.StoreClassSettings();
  k.LoadClassSettings();
  (void)k.SettingsText();
  (void)k.KernFeatureText();
  k.ExpandClassKerning(nullptr, nullptr, nullptr);
  m.StoreClassSettings();
  m.LoadClassSettings();
  (void)m.SettingsText();
  for (int32 r : m.rows) m.Item(r).checked = 1;
  m.ApplyMetrics(nullptr);
  delete font;
  return 0;
}
