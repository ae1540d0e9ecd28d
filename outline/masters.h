// Outlines made compatible between masters, and drawings put into masters.
#pragma once

#include "model/contour.h"
#include "model/glyph.h"

// Reorders the contours and moves their start nodes so that the outline
// becomes compatible with other; 0 leaves it as it
// was.
int MatchStructure(CONTOUR* contour, const CONTOUR* other);

// Puts the drawing into master m; width is a packed advance (x low, y
// high 16 bits; low half -32000 for none).
int SetMasterOutline(GLYPH* glyph, const CONTOUR* outline, int32 width, int m, int flags);

// Master m becomes the source's instance at the weights, scaled.
int AssignMasterFrom(GLYPH* glyph, const GLYPH* source, int m, const WEIGHTVECTOR* weights,
                     double scale, int flags);

// The mask, with maskMetrics as its advances, into one master through
// SetMasterOutline: flags 1 allows path matching (new nodes), else only a
// mask of the outline's node structure is written. 0 when nothing was
// written.
int MaskToMaster(GLYPH* glyph, int master, int flags);
