// A sketch: a second way of drawing a glyph. Points in sixteenths of a font
// unit form strokes; runs of curve points are smooth chord-length splines
// through the points, corner points break the curve and tangent points join
// a curve to a straight segment without a break. The sketch is kept in the
// glyph's drawing block, imported from the outline and fitted back into
// Bezier contours.
//
// SKETCH holds the points and everything done to them that needs no window:
// linking, the tangent solver, the cubic of each segment, import, the stored
// form, fitting, hit tests in view pixels through the sketch map (the view's
// map with both scales divided by 16), selection and editing. After every
// change of positions, kinds or order the caller runs LinkPoints and then
// ComputeTangents unless the operation says it does so itself.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/base.h"
#include "model/geometry.h"
#include "model/screenmap.h"
#include "model/segments.h"

class CONTOUR;
class GLYPH;
class WEIGHTVECTOR;

// Kind and stroke flags of a sketch point.
enum : uint16 {
  SP_SMOOTH = 1,   // curve point: part of a smooth run
  SP_START = 2,    // first point of a stroke
  SP_CORNER = 4,   // the tangent breaks
  SP_TANGENT = 8,  // a curve meets a straight segment without a break
  SP_OPEN = 16,    // on a stroke's first point: the stroke is open
};

struct SKETCHPOINT {
  int32 x = 0, y = 0;  // sixteenths of a unit
  uint16 flags = 0;
  // Derived by LinkPoints and ComputeTangents.
  double length = 0.0;  // to the next point of the ring
  DPOINT direction;     // unit vector to the next point; zero when they coincide
  DPOINT tangent;       // unit tangent leaving the point
  DPOINT endTangent;    // the tangent the run ending here computed for it
  double coefficient = 0.0;  // solver scratch
  int32 selected = 0;
  int32 previous = 0, next = 0;  // ring neighbours

  bool Smooth() const { return (flags & SP_SMOOTH) != 0; }
  bool Starts() const { return (flags & SP_START) != 0; }
  bool Tangent() const { return (flags & SP_TANGENT) != 0; }
  // A point of no kind behaves as a corner.
  bool Corner() const { return (flags & (SP_SMOOTH | SP_TANGENT)) == 0; }
  bool Open() const { return (flags & SP_OPEN) != 0; }
};

// A point of the screen path cache: a flattened segment point in view
// pixels and the index of the segment's end point.
struct SKETCHPATHPOINT {
  int32 x = 0, y = 0;
  int32 point = 0;
};

// The work arrays of the fitting, reused by every fit.
struct SKETCHFITWORK {
  CURVE curve;                       // the segment being split
  std::vector<CURVE> pieces;         // monotonic pieces of the run
  // Per piece: whether its start and its end hold the tangent.
  enum : uint8 { kTangentAtStart = 1, kTangentAtEnd = 2 };
  std::vector<uint8> pieceFlags;
  std::vector<PARAMPOINT> polyline;  // the stretch being fitted, 40 steps a piece
  std::vector<double> lengths;       // cumulative arc length at each piece's end
  std::vector<CURVE> result;         // fitted curves of the run
  int segmentFlags = 0;              // the pieceFlags of the segment being split
  // Pieces recorded for each refined fit, in order (cleared by every
  // SketchToContour): the refinement passes run only with two or more.
  std::vector<int> recordedPieces;
};

class SKETCH {
 public:
  std::vector<SKETCHPOINT> points;
  std::vector<SKETCHPATHPOINT> screenPath;
  SCREENMAP map{0, 0, 1.0 / 16, -1.0 / 16};  // sixteenths to view pixels
  // 1 while a stroke is being drawn: the last stroke counts as open and its
  // last point is a natural end of its run.
  int drawing = 0;
  // Start positions of a drag or a transform (SaveStartPositions).
  std::vector<IPOINT> startPositions;
  SKETCHFITWORK fit;

  int Count() const { return int(points.size()); }
  // The sketch map from the view's map.
  void SetViewMap(const SCREENMAP& view);
  IPOINT ToScreen(int i) const { return map.ToScreen(points[i].x, points[i].y); }

  // ---- Model and smooth curves ----
  void LinkPoints();
  void ComputeTangents();
  void SolveRunTangents(int a, int e);
  // The cubic from point a to point b = a + 1 in sixteenths, mapped through
  // the map when given; with flatten, appended to the screen path cache.
  CURVE BuildSegmentCurve(int a, int b, const SCREENMAP* through = nullptr, bool flatten = false);
  // Replaces the sketch by master `master` (or the blend at wv for -1) of
  // the glyph's outline; an empty sketch without a glyph.
  void ImportOutline(const GLYPH* glyph, int master = 0, const WEIGHTVECTOR* wv = nullptr);
  void ContourToSketch(const CONTOUR& contour);

  // ---- Stored form ----
  // The glyph's drawing block written from and read into the points (x, y
  // and flags; a read sketch is unselected with its derived fields zero).
  void StoreInGlyph(GLYPH* glyph) const;
  void LoadFromGlyph(const GLYPH* glyph);
  // Reads a drawing block offered from outside (the clipboard): refuses a
  // negative count and points that run out before it, leaving out alone.
  static bool ReadDrawingBlock(const uint8* data, int32 length, std::vector<SKETCHPOINT>* out);

  // ---- Fitting into contours ----
  // A new outline of `masters` masters with the sketch's contours.
  std::unique_ptr<CONTOUR> SketchToContour(int masters);

  // ---- Hit tests (view pixels) ----
  int HitPoint(int x, int y, int excluded) const;
  int HitSegment(int x, int y, DPOINT* nearest, bool selectedOnly);
  int HitRunSegment(int x, int y, int a, int e, DPOINT* nearest);
  // The nearest stroke within the search distance: the index of the
  // measured segment's end point, -1 when none lies that near.
  int NearestStroke(int x, int y);
  static int64 SegmentDistance2(int32 x0, int32 y0, int32 x1, int32 y1, int32 px, int32 py);
  int64 RunDistance2(int a, int e, int x, int y);
  IRECT SegmentBox(int i, const SCREENMAP& through);
  void FlattenRun(int a, int e, const SCREENMAP& through);

  // ---- Selection ----
  bool ClearSelection();
  void Deselect();
  int CountSelected() const;
  void SelectStroke(int i);
  int StrokeFirst(int i) const;
  int StrokeLast(int i) const;
  // Copies of the selected points; every run of consecutive selected points
  // of one stroke becomes a stroke of its own starting with a corner, open
  // unless it is a whole closed stroke.
  void CopySelected(std::vector<SKETCHPOINT>* out) const;

  // ---- Structure ----
  void ReverseStroke(int i);
  int CutStroke(int* i);
  int JoinStrokes(int* d, int e);
  // Removes point i; a removed stroke start passes SP_START to the next.
  void RemovePoint(int i);
  // Removes every point whose screen position lies in the rectangle of two
  // packed 16-bit view points, edges included.
  bool EraseInRect(uint32 topLeft, uint32 bottomRight);
  // Erases within `size` pixels of the view point; relinks and recomputes
  // when something was removed, which it answers.
  bool EraseAt(int x, int y, int size);

  // ---- Moves and transforms ----
  // Moves the selected points; relinks and recomputes; the view area to
  // repaint (the boxes of the changed segments inflated by 12 pixels).
  IRECT MoveSelected(int dx, int dy);
  void SaveStartPositions();
  // From the start positions, anchor a and current point c in glyph units.
  void ScaleSketch(IPOINT a, IPOINT c);
  void RotateSketch(IPOINT a, IPOINT c);
  void SlantSketch(IPOINT a, IPOINT c, int unitsPerEm);

  // Whether the stroke first .. last has a closing segment worth drawing,
  // hitting or measuring: closed, its last point off its first and, with
  // moreThanTwo, more than two points.
  bool HasClosingSegment(int first, int last, bool moreThanTwo) const;

 private:
  void AddPoint(int32 x, int32 y, uint16 flags);
  void FitRun(int a, int e, CONTOUR* contour);
  void FitPieces(int p, int q, double a, double b, int depth);
  void AppendCurveNode(CONTOUR* contour, const CURVE& c, uint16 header);
  void MovedBoxes(IRECT* area);
};

// Runs callback(kind, i, j) over a sketch's segments in drawing order:
// kind 0 a line from point i - 1 to point j = i, kind 1 a run i .. j, kind 2
// the place of a stroke's closing line from its last point i to its first
// point j (every stroke but one still being drawn; callers judge whether it
// is drawn). A stroke's first point never starts a run of its own: the run
// opens at the next curve point.
template <typename F>
void WalkSketchSegments(const SKETCH& s, bool includeClosing, F&& callback);

// Rounding of sketch coordinates: ceil(v - 0.5).
inline int32 SketchRound(double v) { return RoundInt(v); }
// Sixteenths to font units, rounded half up.
inline int16 SketchToUnits(int32 v) { return RoundShort(double(v) / 16.0); }

template <typename F>
void WalkSketchSegments(const SKETCH& s, bool includeClosing, F&& callback) {
  const int n = s.Count();
  int r = -1;      // start of the open run
  int first = 0;   // current stroke's first point
  auto closeStroke = [&](int last) {
    if (includeClosing) callback(2, last, first);
  };
  for (int i = 0; i < n; ++i) {
    const SKETCHPOINT& p = s.points[i];
    if (i == 0 || p.Starts()) {
      if (r >= 0) callback(1, r, i - 1);
      r = -1;
      if (i > 0) closeStroke(i - 1);
      first = i;
      continue;
    }
    if (p.Smooth()) {
      if (r < 0) r = i - 1;
    } else if (r >= 0) {
      callback(1, r, i);
      r = -1;
    } else {
      callback(0, i, i);
    }
  }
  if (n > 0) {
    if (r >= 0) callback(1, r, n - 1);
    if (!s.drawing) closeStroke(n - 1);
  }
}
