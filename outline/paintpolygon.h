// The geometry of the painting mode's polygon, kept apart from its window
// (glyphwindow/tools/paintsubtool.h, POLYGONSUBTOOL): the polygon is a run
// of nodes placed one by one like a Bezier pen's, plus the pending node
// that follows the pointer. These functions prepare the pending node after
// each placed one, set its handles as the pointer moves, turn it into a
// continuing curve, smooth a run of nodes into one curve, fit a freehand
// curve to the pointer's path, and turn the finished polygon into an
// outline or into a band of the brush's width around it.
#pragma once

#include <vector>

#include "model/contour.h"
#include "model/geometry.h"
#include "model/screenmap.h"

// A node of the polygon: its type (nLINE, nCURVE, or nMOVE | nOPEN for the
// first), its end point and, for a curve, its two controls (c1 after the
// previous node, c2 before this one).
struct POLYNODE {
  uint16 type = nLINE;
  IPOINT p, c1, c2;
  bool IsCurve() const { return (type & 0xFF) == (nCURVE & 0xFF); }
  bool IsFirst() const { return (type & 0xFF) == (nMOVE & 0xFF); }
};
using POLYLIST = std::vector<POLYNODE>;

// The 0.55197 of a quarter ellipse's handles.
constexpr double kPolygonHandleFactor = 0.55197;

// Within 3 pixels on both axes of the screen.
bool NearOnScreen(const SCREENMAP& map, const IPOINT& a, const IPOINT& b);

// The pending node at p after the last placed one: the first node of an
// open contour on an empty polygon; after a curve a curve (its first
// control the last node's end point in freehand mode, else the mirrored
// handle when the last curve's handle is out); else a line.
POLYNODE PreparePending(const POLYLIST& poly, const IPOINT& p, bool freehand);

// The handles of a pending curve as the pointer moves to p: a curve
// leaving the last node horizontally arrives vertically, and the other way
// round (a quarter ellipse); a short handle or a short curve gets a third
// of the way; otherwise the arrival mirrors the departure. Alt also sets
// the departing handle.
void AutoHandles(const POLYLIST& poly, POLYNODE* pending, const IPOINT& p, bool alt);

// Key 9 (Tab on a line): the pending node becomes a curve arriving straight
// at its end and leaving the last node along the previous direction.
void ContinueCurve(const POLYLIST& poly, POLYNODE* pending);
// Key 0: a curve with both controls on its end.
void StraightCurve(POLYNODE* pending);

// Key 6 the second time: the nodes after `mark` up to the last one become
// one cubic fitted by least squares, keeping the direction that arrives at
// the mark. False when there is nothing between.
bool SmoothRun(POLYLIST* poly, int mark);

// Key 7: the pending curve follows the pointer's path; every point so far
// (from the last node on) refitted into it. Lists of 201 points or more
// are halved first.
void FreehandFit(const POLYLIST& poly, std::vector<IPOINT>* path, POLYNODE* pending);

// The nodes as a one-master outline (coordinates held to 16 bits): closed
// (a last line back onto the first point is dropped) or open. The first
// node is dropped with skipFirst (a polygon drawn onto a contour).
void PolygonToContour(const POLYLIST& poly, bool closed, bool skipFirst, CONTOUR* out);

// Brush trace: the band of the width around the open path, with the join
// style at its corners and flat ends, as one closed one-master contour.
// False when the band leaves the coordinate range or has no area.
bool TracePolygon(const POLYLIST& poly, int width, int join, CONTOUR* out);
