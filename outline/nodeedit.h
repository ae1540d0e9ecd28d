// Node and segment edits of a glyph's outline in a view.
#pragma once

#include "model/contour.h"
#include "model/glyph.h"

// Declares the edits made to outline nodes and segments through a view transform, most of them
// addressing a node by index in a glyph or a single contour, together with a query that tells
// whether a segment is selected.
int NodeToCurve(GLYPH* glyph, VIEWXFORM* view, int n, int flags);

int RoundCurve(CONTOUR* contour, VIEWXFORM* view, int n);

int ToggleNodeConnection(CONTOUR* contour, VIEWXFORM* view, int n, int fixed);

int MakeNodeSmooth(CONTOUR* contour, VIEWXFORM* view, int n);

int PullHandle(GLYPH* glyph, VIEWXFORM* view, int n, double dx, double dy);

int IsSegmentSelected(CONTOUR* contour, int n, int both, double t);

int AlignSelectedNodes(GLYPH* glyph, VIEWXFORM* view);

int SnapNodesToGuide(GLYPH* glyph, VIEWXFORM* view, const SHINT* oldGuide, const SHINT* newGuide,
                     int horizontal, int tolerance, int apply);
