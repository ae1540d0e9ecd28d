// Contour cutting and joining: the glyph operations are GLYPH members
// (model/glyph.h, defined in outline/cutjoin.cpp).
#pragma once

#include "model/glyph.h"

// Limits of joining all contour ends at once.
constexpr int kJoinAllMaxNodes = 1000;
constexpr int kJoinAllMaxEnds = 100;

int BreakContour(GLYPH* glyph, VIEWXFORM* view, int* node, bool checkOnly);

int JoinContours(GLYPH* glyph, VIEWXFORM* view, int* first, int* second, bool checkOnly);

int JoinSelected(GLYPH* glyph, VIEWXFORM* view, int tolerance);

int JoinAll(GLYPH* glyph, VIEWXFORM* view, int tolerance);

void DeleteSegment(GLYPH* glyph, VIEWXFORM* view, int n);

int CutAtSelectedNodes(GLYPH* glyph, VIEWXFORM* view);

// Cuts node n out with the segments on both sides; the index at which the
// caller goes on.
int CutAtNode(GLYPH* glyph, VIEWXFORM* view, int n);
