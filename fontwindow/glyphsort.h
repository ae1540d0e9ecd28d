// The glyph orders of the font window's Sort glyphs commands. Each returns
// an order array for FONT::ReorderGlyphs: entry i is the current index of
// the glyph that becomes glyph i, every glyph exactly once. Equal keys keep
// their glyph order (the sorts are stable).
#pragma once

#include <vector>

#include "platform/types.h"

class FONT;

// ".notdef" first, then named glyphs by their names as unsigned bytes, then
// the unnamed ones.
std::vector<int32> GlyphOrderByName(const FONT& font);
// ".notdef" first, then glyphs by their first Unicode value (a lone 0
// counts as none), then the glyphs without one.
std::vector<int32> GlyphOrderByUnicode(const FONT& font);
// ".notdef" first, then the glyphs in the order of the cells 0 to
// cellCount - 1 (a glyph shown twice at its first cell), then the glyphs no
// cell shows, in glyph order.
std::vector<int32> GlyphOrderByCells(const FONT& font, int32 cellCount);
