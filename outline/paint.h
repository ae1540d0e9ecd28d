// The geometry of the painting mode, kept apart from its windows: how a
// painted shape is merged into a glyph (added, cut out or appended), the
// angle constraint of lines and boxes, the boxes' outlines, how a stroke's
// points are fed to a brush, the round brush's stroke, the pressure width,
// the automatic colour and the pen's redrawing of a contour. The subtools
// of the glyph view (glyphwindow/tools/paintsubtool.h) call these with the
// view's glyph, master and mapping.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "model/contour.h"
#include "model/geometry.h"
#include "model/iterator.h"
#include "model/screenmap.h"
#include "outline/brush.h"

class FONT;
class GLYPH;
struct VIEWXFORM;
struct TABLETSTATE;

// Colour modes of the painted shapes.
enum PaintColour : int {
  kPaintBlack = 1,  // added to the filled area
  kPaintWhite = 2,  // cut out of it
  kPaintEmpty = 3,  // appended as new contours, selected
  kPaintAuto = 4,   // black or white by where the stroke starts
};

// What a commit did.
enum : int {
  kPaintUnchanged = 0,  // the glyph is as it was (an empty shape, nothing to merge)
  kPaintChanged = 1,
  kPaintNotFitted = 2,  // the other masters could not be fitted to the result
  // Other values: the overlap engine's error (outline/overlap.h); the
  // glyph is as it was.
};

// Runs just before a commit changes the glyph (the undo snapshot).
using PaintAnnounce = std::function<void()>;

// Merges a one-master shape into the glyph by the colour mode (1, 2 or 3;
// 4 counts as 1). Black and white go through the overlap engine on master
// m; the glyph's open contours are kept out of it and follow the result
// when the option EditNotFillOpen is on. A glyph of several masters gets
// the result in master m only (the others are fitted to it), except that
// bothMasters paints a two-master glyph in both masters (the round
// brush). An empty shape, an engine failure or a result equal to the glyph
// leave the glyph alone; announce runs only when it changes. The result,
// and a shape appended in mode 3, run the way the glyph's filled areas run:
// clockwise for 1, counter-clockwise for 0, as the glyph's outline runs for
// -1 (AreasClockwise without a font).
int PaintCommit(GLYPH* glyph, int m, int colour, const CONTOUR& shape, bool bothMasters,
                const PaintAnnounce& announce, int clockwise = -1);

// 1 when the filled areas of master m of the glyph run clockwise (TrueType
// outlines), 0 when counter-clockwise; a glyph without closed contours
// takes the direction of the font's first glyph that has some, and 0
// without one.
int AreasClockwise(const GLYPH* glyph, int m, const FONT* font);

// The closed contours of a shape turned to run as filled areas in that
// direction, the holes among them the other way.
void OrientAreas(CONTOUR* shape, bool clockwise);

// Turns a one-master shape so that it reads as a filled area: the contour
// that holds its topmost point runs counter-clockwise (every contour is
// reversed otherwise).
void OrientAsArea(CONTOUR* shape);

// The lasso: the glyph's filled area in master m cut along the closed
// polygon through the points (glyph units). What lies outside stays; what
// lies inside follows it as separate contours, selected. Open contours stay
// out of the cut when EditNotFillOpen is on and come last, unchanged. A
// glyph of several masters is cut in each master by the same lasso and the
// pieces paired with master m's (kPaintNotFitted when they do not pair: the
// glyph is left alone). Fewer than three distinct points enclose nothing:
// kPaintUnchanged.
int LassoCut(GLYPH* glyph, int m, const IPOINT* points, int n, const PaintAnnounce& announce,
             int clockwise = -1);

// The direction from `from` to `to`, measured from the y axis, rounded to
// a multiple of step (radians), the distance kept.
IPOINT ConstrainAngle(const IPOINT& from, const IPOINT& to, double step);

// Shift on a box: the corner moved so that the box is square, in the
// pointer's quadrant.
IPOINT SquareCorner(const IPOINT& start, const IPOINT& p);

// The box gesture's outline: a rectangle or an ellipse over start..end, or
// from the centre start out to end (then *start becomes the opposite
// corner). Counter-clockwise (y up); the ellipse starts at its left point.
void WriteBox(bool ellipse, IPOINT* start, const IPOINT& end, bool fromCentre,
              CONTOUR_ITERATOR* sink);

// The brush width at a point: scaled by the tablet's pressure from a
// quarter to the whole width while a tablet is in use, else the width.
int PressureWidth(int width, const TABLETSTATE& tablet);

// Feeds a stroke to a brush: the first point, then every point more than
// √8 screen pixels from the last one passed on, and always the last point;
// each with half its width.
void FeedBrush(BASE_BRUSH* brush, const SPOINT* points, const int* widths, int n,
               const SCREENMAP& map);

// The round brush's smoothing t in path units (twice the font units): four
// screen pixels, at most 60 font units, whole font units only.
int RoundBrushSmoothing(double scaleX);

// The round brush's settings.
struct ROUNDBRUSH {
  int width = 40;
  double roundness = 0.3;
  DPOINT nib{0.7071067811865476, 0.7071067811865476};
  int caps = 3;  // bit 0 round start, bit 1 round end
  int join = 1;
  std::vector<double> profile{1.0, 1.0};
};
// Appends the round brush's stroke along the points to a one-master outline
// (nothing when the stroke would leave the coordinate range).
void RoundBrushStroke(const SPOINT* points, int n, const ROUNDBRUSH& brush, double scaleX,
                      CONTOUR* out);

// The automatic colour of a press at the screen point: 1 inside the
// glyph's filled area (nonzero rule) or on a glyph without contours, else 2.
int AutoColour(const GLYPH* glyph, const VIEWXFORM* view, int x, int y);

// The pen: a stroke that may start and end on the outline.
struct PENSTROKE {
  int startNode = -1;  // node at or after the start position; -1 off the outline
  int endNode = -1;
  double startT = 1.0;  // on the segment ending at the node; 1 the node itself
  double endT = 1.0;
};
// The outline position under the screen point: the node index (with the
// parameter on the segment ending there), or -1.
int PenHitTest(GLYPH* glyph, VIEWXFORM* view, int tolerance, int x, int y, double* t);
// The end of a pen stroke drawn through points (glyph units, master of the
// view): ends it at the screen point, splits the segments where the stroke
// starts and ends, then draws a new open contour of curves (selected) or
// redraws the contour between the two positions. flags: kPaintOneCurve
// (the mouse messages' Shift bit) makes the path one curve. kPaintChanged
// when the glyph changed.
// Puts the on-curve point of node i on `to` in master k, its incoming handle
// moving along (a redrawn path meeting its contour's end node).
void MoveEnd(CONTOUR* outline, int i, int k, SPOINT to);

// The end of a stroke that started on the outline (s->startNode >= 0):
// the position under the screen point on the same contour becomes
// s->endNode (-1 for none), and the segments at both positions are split
// there, the indexes and the end's parameter following the splits. change
// runs before the first split; true when a node was inserted.
bool PenSplitEnds(GLYPH* glyph, VIEWXFORM* view, int tolerance, PENSTROKE* stroke, int x, int y,
                  const PaintAnnounce& change);
constexpr uint32 kPaintOneCurve = 4;
int PenFinish(GLYPH* glyph, VIEWXFORM* view, int tolerance, PENSTROKE* stroke, int x, int y,
              const SPOINT* points, int n, uint32 flags, const PaintAnnounce& announce);
