// The links a glyph's hints give, read without converting the hints.
#pragma once

#include <vector>

#include "model/glyphhints.h"

class CONTOUR;

// The links of each direction (horizontal into h, vertical into v) that
// hints.HintsToLinks(outline, 0, 0, master) would leave, the hints left as
// they are: a reader of the links of the whole conversion copies nothing.
void ConvertedLinks(const GLYPHHINTS& hints, const CONTOUR* outline, int master,
                    std::vector<HLINK>* h, std::vector<HLINK>* v);
