// Contour order, start point and direction: operations that change how the
// contours of an outline are arranged without changing its shape. The glyph
// operations are GLYPH members (model/glyph.h); this header holds what they
// share with other outline code.
#pragma once

#include "model/base.h"

class CONTOUR;
struct NODE;

namespace contour_nodes {

// Whether nodes a and b have equal first points in every master.
bool SamePoint(const CONTOUR& c, const NODE* a, const NODE* b);

}  // namespace contour_nodes
