// Dragging a point of a glyph's outline in a view.
#pragma once

#include "model/glyph.h"

// Prepares a drag of point `part` of node n (t: 1.0 on the point, else
// the grab's parameter on the segment that ends at n); null when there is
// no such node or the view shows no single master of this glyph.
DRAGENGINE* BeginDrag(GLYPH* glyph, VIEWXFORM* view, int n, int part, double t, int flags);

// Applies the prepared drag for the pointer at q; the point reached.
SPOINT DragTo(GLYPH* glyph, VIEWXFORM* view, SPOINT q);
