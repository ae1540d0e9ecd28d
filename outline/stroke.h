// Stroke expansion: the outline that an elliptic calligraphic pen leaves
// when drawn along a path, with round or flat caps, round or bevelled joins
// and a width profile along the path. The pen is a convex polygon of 19
// vertices; the construction runs in scaled integer units (16 per font unit
// for outlines, 2 for the painting brush) and the runs between corners of
// the result are fitted with cubic curves (outline/pointfit.h).
#pragma once

#include <climits>
#include <memory>
#include <vector>

#include "model/contour.h"
#include "model/geometry.h"

// A point in scaled units. In an input path `word` is the width factor in
// 1/1024; in an output path it is the node mark: 0 smooth, 1 corner, 2 end
// of contour.
struct STROKEPOINT {
  int32 x = 0;
  int32 y = 0;
  uint16 word = 0;
};

class STROKE_PATH;

class PEN_POLYGON {
 public:
  std::vector<IPOINT> vertices;  // counterclockwise around the origin, path units
  int multiplier = 16;           // the scale of the paths the pen strokes

  PEN_POLYGON() = default;
  PEN_POLYGON(double halfWidth, double roundness, double angle) { Build(halfWidth, roundness, angle); }

  // 19 vertices of the ellipse with the given half width, roundness (minor
  // over major axis) and angle in degrees.
  void Build(double halfWidth, double roundness, double angle);
  int Prev(int i) const { return i == 0 ? int(vertices.size()) - 1 : i - 1; }
  int Next(int i) const { return i + 1 >= int(vertices.size()) ? 0 : i + 1; }
  DPOINT VertexAt(double w, int i) const;
  IPOINT OffsetAt(double w, int i) const;
  // Extent of vertex i (times w) along the right-hand normal of the
  // direction (x0, y0) to (x1, y1).
  double Projection(double w, int x0, int y0, int x1, int y1, int i) const;
  // The vertex farthest to the right of the direction, climbing from start.
  int FindSupport(double w, int x0, int y0, int x1, int y1, int start, double* projection) const;
  // The pen's outline around (x, y) from vertex `from` to `to`; with flags
  // bit 8 (bevel) only the two ends.
  void AppendArc(double w, int x, int y, int from, int to, STROKE_PATH* out, int flags) const;
};

// Stroke flags.
constexpr int kStrokeFlatStart = 1;
constexpr int kStrokeFlatEnd = 2;
constexpr int kStrokeBevel = 8;
constexpr int kStrokeClosed = 0x10;

class STROKE_PATH {
 public:
  std::vector<STROKEPOINT> points;
  double outputTolerance = 16.0;
  double smoothingTolerance = 24.0;
  double innerLimit = 0.3;
  double outerLimit = 0.7;
  int scale = 16;
  double inverseScale = 0.0625;
  // Of an output path while a stroke is built: the points from this index on
  // run against the input path (its second side).
  int againstFrom = INT_MAX;

  void SetDefaults();
  // A one-contour, one-master outline, curves flattened.
  void LoadContour(const CONTOUR* c);
  void LoadPoints(const IPOINT* p, int n);
  void LoadShortPoints(const SPOINT* p, int n);
  double Length() const;
  void ApplyWidthProfile(const double* table, int n);
  double WidthAt(int i) const { return points[size_t(i)].word * 0.0009765625; }
  void Smooth();
  void Stroke(const PEN_POLYGON& pen, STROKE_PATH* out, int flags) const;
  void RemoveLoops(STROKE_PATH* out, int first, int last, int orientation) const;
  bool CrossingAt(const STROKE_PATH* out, int i, int a, IPOINT* x) const;
  // 1 when the loop X, out[i] .. out[a - 1], walked in the direction the
  // input path runs, turns clockwise (y up).
  int LoopOrientation(const STROKE_PATH* out, int i, int a, const IPOINT& x) const;
  int CutLoop(STROKE_PATH* out, int i, int a, const IPOINT& x) const;
  // Strokes the path and appends the fitted outline to dest. False, with
  // dest unchanged, when a point would leave the 16-bit range.
  bool ToContour(CONTOUR* dest, const PEN_POLYGON& pen, int flags) const;

  void Append(const IPOINT& p, uint16 word) { points.push_back({p.x, p.y, word}); }
  int Count() const { return int(points.size()); }

 private:
  void Join(const PEN_POLYGON& pen, STROKE_PATH* out, int k, int next, double w, double wNext,
            int sIn, int sOut, double V, double U, int flags) const;
};

// The width profiles of the options' PaintBrushBody, five factors each.
extern const double kWidthProfiles[6][5];

double InterpolateProfile(const double* table, int n, double t);

// Each contour of master m stroked with the pen of the options (every
// contour when bit 1 of all is set or nothing is selected, else those with
// a selected node; the others are copied unchanged). A new one-master
// outline, or null when the result leaves the 16-bit coordinate range.
std::unique_ptr<CONTOUR> ExpandStrokes(const CONTOUR* outline, int m, int all);
