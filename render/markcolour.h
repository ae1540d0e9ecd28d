// Colours of glyph marks, master colours and anchors: hue, lightness and
// saturation to a 0xBBGGRR colour value. Engine code, no window types.
#pragma once

#include "model/base.h"

// h, l, s each 0..1; the result is 0xBBGGRR.
uint32 HlsToRgb(double h, double l, double s);

// The colour of a 16-bit mark value: hue (mark + 0.5) / 255 capped at 1,
// with the lightness and saturation the caller shows marks in.
uint32 MarkColour(uint16 mark, double lightness, double saturation);
