// A font of this many glyphs or more is never saved or generated; it can be
// opened, viewed and edited. What the user is told of it names the font's
// glyph count and the limit.
#pragma once

#include <string>

#include "model/base.h"

class FONT;

constexpr int32 kFontFileGlyphLimit = 6400;
// Whether the font is past that limit.
bool OverGlyphLimit(const FONT* font);
// Why such a font is not written.
std::string GlyphLimitRefusal(int32 glyphs);
// What the user is told when such a font opens.
std::string GlyphLimitNotice(int32 glyphs);
// The text of a failed write (WriteFailureText) for the font that was to be
// written: a refusal for its size names its glyph count and the limit.
std::string WriteFailureTextFor(int code, bool replaced, const FONT* font);
