// Proportional node interpolation (the interpolate tool, the scripting
// Interpolate method) and the replacement of a run of segments by one fitted
// cubic (the curve tool, the pen and polygon sub-tools).
#pragma once

#include "model/contour.h"

// A node moved to a new place: node index, new point (one master).
struct NODEMOVE {
  int32 node = 0;
  SPOINT to;
};

// Master m of the outline becomes the source's outline with the moved nodes
// at their new places and the nodes between two moved nodes of a contour
// following proportionally; a single move shifts the whole outline, a
// contour holding one move is shifted, contours without moves keep their
// points. The moves are sorted by node in place. The source has the
// outline's nodes (normally an untouched copy), so that repeated calls
// never accumulate rounding. Nothing for no moves.
void InterpolateContour(CONTOUR* outline, NODEMOVE* moves, int n, int m, const CONTOUR* source);
// Nodes first..last of master m from the source, placed between the
// references a and b (their old points read from the source).
void InterpolateRange(CONTOUR* outline, int first, int last, const NODEMOVE& a, const NODEMOVE& b,
                      int m, const CONTOUR* source);
// Where p goes when the references move from a0, b0 to a1, b1.
SPOINT InterpolatePoint(SPOINT a0, SPOINT b0, SPOINT a1, SPOINT b1, SPOINT p);

// Replaces the segments after node first up to node last by one cubic
// fitted to them in every master, keeping the directions in which the
// outline arrives at first and leaves last when asked. Nothing when first
// is not below last. Returns 1.
int ReplaceRunByCurve(CONTOUR* outline, int first, int last, int keepStart, int keepEnd);
