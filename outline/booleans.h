// Boolean outline commands on a glyph's contours: overlap removal,
// intersection, subtraction; each runs on every master and leaves the glyph
// unchanged on a failure.
#pragma once

#include "model/contour.h"
#include "model/glyph.h"

int RemoveOverlap(GLYPH* glyph, int m, int flags);

int GetIntersection(GLYPH* glyph, int m, int flags);

int DeleteIntersection(GLYPH* glyph, int m, int flags);

// Puts the saved outline back when the new one is the same up to contour
// order; 1 when it did.
int RestoreIfUnchanged(GLYPH* glyph, int m, const CONTOUR* saved);

// This outline minus other, each master on its own;
// the masters other than m are fitted to master m's result, and the glyph
// gives their advances (may be null). 0, an overlap engine code, or
// kBooleanNotCompatible with the outline unchanged.
int SubtractContour(CONTOUR* contour, const CONTOUR* other, int m, const GLYPH* widths = nullptr);

// Takes the contour holding node n out and subtracts it from the rest.
int SubtractContourAt(GLYPH* glyph, int n, int m);
