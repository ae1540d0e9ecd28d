// Contour directions by nesting: GLYPH::FixContourDirections (model/glyph.h)
// and the even-odd containment test it uses in place of the system's
// polygon regions.
#pragma once

#include "model/base.h"
#include "model/geometry.h"
#include "model/glyph.h"

// Whether the pixel at (x, y) lies inside the polygon of n points under the
// even-odd rule. The pixel is the unit square at (x, y) and is tested at its
// centre, as polygon regions of the graphics system cover the pixels whose
// centres lie inside.
bool PixelInPolygon(const IPOINT* points, int n, int32 x, int32 y);

// Outer contours (even nesting depth) clockwise when clockwise is 1,
// counter-clockwise when 0; holes the other way. Master 0 decides.
void FixContourDirections(GLYPH* glyph, int clockwise);
