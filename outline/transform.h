// Affine edits of outlines: the five point transforms, the selection
// transforms of CONTOUR and the whole-glyph transforms of GLYPH (moving a
// glyph with everything attached to it, scaling, rotating, slanting one
// master). The operations themselves are members of CONTOUR and GLYPH; this
// header holds the point transforms they take and small helpers shared by
// the outline edits.
//
// Rounding: R(v) = ceil(v - 0.5) everywhere, except that the slant
// truncates toward zero.
#pragma once

#include "model/base.h"
#include "model/geometry.h"

struct VIEWXFORM;

// A point transform: p through the two factors (k0, k1) about the centre c
// (for a move, c is the offset and the factors are not used).
using POINTTRANSFORM = SPOINT (*)(SPOINT p, double k0, double k1, SPOINT c);

// p + c.
SPOINT TransformMove(SPOINT p, double k0, double k1, SPOINT c);
// c + R((p - c) * k), x by k0 and y by k1.
SPOINT TransformScale(SPOINT p, double k0, double k1, SPOINT c);
// Counter-clockwise (y up) by the angle whose sine is k0 and cosine k1.
SPOINT TransformRotate(SPOINT p, double k0, double k1, SPOINT c);
// x + (y - c.y) * k0 and y + (x - c.x) * k1, both from p, truncated toward
// zero.
SPOINT TransformSlant(SPOINT p, double k0, double k1, SPOINT c);
// Mirror across the line through c with the unit direction (k0, k1).
SPOINT TransformMirror(SPOINT p, double k0, double k1, SPOINT c);

// The view's collecting mark: set while an edit accumulates its repaint
// bounds in the view.
void SetViewCollecting(VIEWXFORM* view, bool on);
bool IsViewCollecting(const VIEWXFORM* view);
