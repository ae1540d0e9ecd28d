// The small two-master font the MMM target reads into and the seed writer
// writes from: a weight axis, Windows character set names, widths per
// master and a few kerning pairs.
#pragma once

#include <memory>

#include "model/designspace.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/strings.h"

namespace korvanefuzz {

inline std::unique_ptr<FONT> TwoMasterFont() {
  static const char* const kNames[] = {"space",      "A",     "V",    "B",
                                       "quoteright", "Alpha", "Beta", "gamma"};
  auto f = std::make_unique<FONT>();
  f->axis->AddAxis("Weight");
  f->axis->designMap[0][0][0] = 200;
  f->axis->designMap[0][1][0] = 900;
  f->info.weight_vector.Init(2);
  f->info.weight_vector.x[0] = f->info.weight_vector.y[0] = 0.5;
  f->info.weight_vector.x[1] = f->info.weight_vector.y[1] = 0.5;
  SetString(&f->info.font_name, "Fuzz-MM");
  SetString(&f->info.family_name, "Fuzz MM");
  f->info.ms_id = 2;
  for (int m = 0; m < 2; ++m) {
    f->masterSet.masters[m].ascender = int16(700 + m);
    f->masterSet.masters[m].descender = int16(-200 - m);
  }
  int i = 0;
  for (const char* name : kNames) {
    auto* g = new GLYPH(2);
    g->SetGlyphName(name);
    g->metrics[0].x = int16(500 + 10 * i);
    g->metrics[1].x = int16(700 + 10 * i);
    *f->glyphs->At(f->GlyphCount()) = g;
    ++i;
  }
  f->ClearNameIndex();
  FONTINSTANCE inst;
  inst.position[0] = 550;
  f->instances.Append(&inst, 1);
  auto pair = [&](int32 left, int32 right, int v0, int v1) {
    f->GetGlyph(left)->SetKerning(right, v0, 0, 0, 0);
    f->GetGlyph(left)->SetKerning(right, v1, 1, 0, 0);
  };
  pair(1, 2, -80, -100);
  pair(2, 1, -60, -70);
  pair(5, 6, -10, -20);
  return f;
}

}  // namespace korvanefuzz
