// The walk of a font's kerning pairs that ForEachKerningPair makes, with
// the visitor inlined: the walks that digest or compare every pair of a
// font at open and at generation call it thousands of times.
#pragma once

#include <algorithm>

#include "model/base.h"
#include "model/font.h"
#include "model/glyph.h"

// Calls pair(left index, left, right index, right, value) with each kerning
// pair of master 0 (blended at the font's current weight vector when it has
// more masters) whose value is not 0 and whose glyphs both have names, in
// the font's order (ForEachKerningPair).
template <class PAIR>
void WalkKerningPairIndices(const FONT* font, PAIR&& pair) {
  if (!font) return;
  for (int32 i = 0; i < font->GlyphCount(); ++i) {
    const GLYPH* g = font->GetGlyph(i);
    if (!g || !g->kernValues || !g->GetName()) continue;
    const int32 width = g->kernValues->width;
    const int32 count = std::min(g->kernGlyphs.count, g->kernValues->count);
    for (int32 k = 0; k < count; ++k) {
      const int16* values = g->kernValues->items + size_t(k) * size_t(width);
      int32 value = values[0];
      if (width > 1 && font->viewWeights.count <= width)
        value = font->viewWeights.BlendX(values, int(sizeof(int16)));
      if (value == 0) continue;
      const int32 r = g->kernGlyphs.items[k];
      const GLYPH* right = font->GetGlyph(r);
      if (right && right->GetName()) pair(i, g, r, right, value);
    }
  }
}

// The same walk, with pair(left, right, value).
template <class PAIR>
void WalkKerningPairs(const FONT* font, PAIR&& pair) {
  WalkKerningPairIndices(font, [&pair](int32, const GLYPH* left, int32, const GLYPH* right,
                                       int32 value) { pair(left, right, value); });
}
