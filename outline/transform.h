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
#include "model/contour.h"
#include "model/geometry.h"
#include "model/glyph.h"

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

// Recomputes the derived node flags for the view's master (master 0
// without a view).
void UpdateNodeFlags(CONTOUR* contour, const VIEWXFORM* view);

// A point transform applied to the selected nodes (every node with all)
// of the view's master, master 0 without a view; nothing for a blend.
void TransformSelection(CONTOUR* contour, VIEWXFORM* view,
                        SPOINT (*transform)(SPOINT, double, double, SPOINT), double k0, double k1,
                        SPOINT centre, int all);

void ShiftSelection(CONTOUR* contour, VIEWXFORM* view, double k0, double k1, SPOINT offset,
                    int all);

void ScaleSelection(CONTOUR* contour, VIEWXFORM* view, double kx, double ky, SPOINT centre,
                    int all);

void RotateSelection(CONTOUR* contour, VIEWXFORM* view, double sine, double cosine, SPOINT centre,
                     int all);

void SlantSelection(CONTOUR* contour, VIEWXFORM* view, double k0, double k1, SPOINT centre,
                    int all);

void MirrorSelection(CONTOUR* contour, VIEWXFORM* view, double k0, double k1, SPOINT centre,
                     int all);

// Moves the selected nodes of the view's master with their handles; flag
// 1 keeps the handles of corner nodes.
int MoveSelection(GLYPH* glyph, VIEWXFORM* view, SPOINT offset, int flags);

// Moves master m (every master for m < 0) by offset with everything
// attached to it; flag 1 leaves the mask. With the font's glyph list the
// components of other glyphs that use this glyph move back, and the
// indices of the glyphs so changed are appended once to changed.
void Shift(GLYPH* glyph, int m, const SPOINT* offset, int flags,
           const EXARRAY<GLYPH*>* glyphs = nullptr, EXARRAY<int32>* changed = nullptr);

void TransformMaster(GLYPH* glyph, int m, SPOINT (*transform)(SPOINT, double, double, SPOINT),
                     double k0, double k1, SPOINT centre, int flags);

void Scale(GLYPH* glyph, int m, double kx, double ky, SPOINT centre, int flags);

void Rotate(GLYPH* glyph, int m, double sine, double cosine, SPOINT centre, int flags);

void Slant(GLYPH* glyph, int m, double k0, double k1, SPOINT centre, int flags);
