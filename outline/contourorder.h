// Contour order, start point and direction: operations that change how the
// contours of an outline are arranged without changing its shape. The glyph
// operations are GLYPH members (model/glyph.h); this header holds what they
// share with other outline code.
#pragma once

#include "model/base.h"
#include "model/contour.h"
#include "model/glyph.h"

class CONTOUR;
struct NODE;

namespace contour_nodes {

// Whether nodes a and b have equal first points in every master.
bool SamePoint(const CONTOUR& c, const NODE* a, const NODE* b);

}  // namespace contour_nodes

// Index of the contour holding node n (0 for n = 0), -1 past the end.
int ContourOfNode(const CONTOUR* contour, int n);

// Index of the move node of contour c (0 for c = 0), -1 past the end.
int ContourStartNode(GLYPH* glyph, int c);

// Index of the contour nearest the packed point (x low, y high 16 bits)
// as the view shows the outline; -1 for an empty outline or when none lies
// within a squared distance of 32000, 0 when nothing can be flattened.
int FindNearestContour(const CONTOUR* contour, const VIEWXFORM* view, uint32 packed);

// Makes node n start its contour (an open contour is split there); 1 when
// the start changed. *delta receives the change of the node count.
int SetStartNode(GLYPH* glyph, int n, int* delta);

// Moves the contour holding node n so that it becomes contour c (c < 0:
// the last); 1 when it moved.
int ReorderContour(GLYPH* glyph, int n, int c);

int ReverseContourMapped(GLYPH* glyph, int n, int32* map);

// Reverses the contour holding node n; the change of the node count. The
// mapped form fills map (old node index -> new) instead of renumbering
// the glyph's node references.
int ReverseContour(GLYPH* glyph, int n);
