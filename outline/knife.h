// Cutting a glyph's contours along a line, and the contour under a point.
#pragma once

#include "model/contour.h"
#include "model/glyph.h"

int Knife(GLYPH* glyph, VIEWXFORM* view, int x0, int y0, int x1, int y1, int master, int flags);

// Number of the contour whose area (nonzero winding) holds the glyph
// point p in the view's master or blend, the innermost of nested ones;
// -1 outside every contour.
int ContourAtPoint(const CONTOUR* contour, const VIEWXFORM* view, SPOINT p);
