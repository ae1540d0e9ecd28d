// Outline clean-up operations and the direction queries: CONTOUR and GLYPH
// members (model/contour.h, model/glyph.h) defined in outline/cleanup.cpp.
#pragma once

#include "model/contour.h"
#include "model/glyph.h"

// 1 when the contour holding node n runs clockwise (y up) in master m,
// judged by the signed area of its control polygon.
int IsContourClockwise(const CONTOUR* contour, int n, int m);

// 1 when the contour holding the highest point of master m runs clockwise.
int IsOutlineClockwise(const GLYPH* glyph, int m);

// The same, or -1 for an outline with cubic curves, in one walk that
// also tells whether a contour is open and, when box is given, the box of
// every point of master m (for writers of quadratic outlines that take a
// glyph as it is).
int QuadraticClockwise(const GLYPH* glyph, int m, bool* open, SRECT* box = nullptr);

int RetractHandles(CONTOUR* contour, VIEWXFORM* view, int n, int flags, bool update);

// Inserts after node n a line node on n's point in every master.
void DuplicateNode(GLYPH* glyph, VIEWXFORM* view, int n);

// Places the background image over the glyph's bounds (or at 0.7 of the
// height for an empty glyph).
void FitBackgroundImage(GLYPH* glyph, int m, const EXARRAY<GLYPH*>* glyphs, int height);

// Moves every node of the view's master onto the grid, hint edges and
// guides within tolerance (font units) that snapFlags selects (kSnapHints,
// kSnapGuides, kSnapGrid) and the view shows; handles follow as in
// dragging.
void SnapToGuides(GLYPH* glyph, VIEWXFORM* view, int tolerance, int snapFlags);

// Turns the segment leaving node n to leave it at a right angle to the
// incoming one; 0 when the joint is nearly straight or already square.
int MakeRightAngle(GLYPH* glyph, VIEWXFORM* view, int n, bool apply);
