// Glyphs appended from another font, and a font scaled to other units per
// em.
#pragma once

#include "model/font.h"

void AppendGlyphsFromFont(FONT* font, const FONT* source, int flags);

void ScaleUPM(FONT* font, int32 upm, int glyphFlags);
