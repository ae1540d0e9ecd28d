// Curve type conversions: quadratic splines to cubic curves and back, as
// filters of the segment stream and as whole-outline conversions.
//
// TO_CURVES_ITERATOR collects each run of quadratic splines and replaces it
// by cubic curves (outline/quad2cubic.h); TO_SPLINES_ITERATOR replaces each
// cubic curve by quadratic splines (outline/cubic2quad.h). The receivers of
// the spline points turn them into segments (TO_SPLINES_HELPER) or into nodes
// of an outline (CURVE_TO_BSPLINE for one master, TO_BSPLINE_MM for all).
#pragma once

#include <memory>

#include "model/base.h"
#include "model/contour.h"
#include "model/glyph.h"
#include "model/iterator.h"
#include "outline/cubic2quad.h"
#include "outline/quad2cubic.h"

class GLYPH;

// Where the fitter of TO_CURVES_ITERATOR writes a run's curves: they go on
// to next as an outline stores them (coordinates of 16 bits), those of no
// length left out and flat ones written as lines. The fitter's move to the
// run's start only sets the current point: next is there already.
class RUN_CURVES_SINK final : public CONTOUR_ITERATOR {
 public:
  CONTOUR_ITERATOR* next = nullptr;  // not owned
  IPOINT current;                    // as the fitter gave it
  IPOINT stored;                     // as next received it

  explicit RUN_CURVES_SINK(CONTOUR_ITERATOR* it) : next(it) {}
  void Begin() override {}
  void MoveTo(const IPOINT* point, int open) override;
  // The fitter sends no splines.
  void SplineTo(const SHORTSPLINE*, int) override {}
  void CurveTo(const CURVE* c) override;
  void Segment(const VECTOR* v) override;
  void LineTo(const IPOINT* point) override;
  void EndContour() override {}
  int End() override { return 0; }
};

// Quadratic runs to cubic curves.
class TO_CURVES_ITERATOR : public CONTOUR_ITERATOR {
 public:
  CONTOUR_ITERATOR* next = nullptr;  // not owned
  IPOINT contourStart;
  // The fitter and the sink it writes into, made for the first run and
  // kept for the next ones.
  std::unique_ptr<RUN_CURVES_SINK> runSink;
  std::unique_ptr<SPLINE_RUN_FITTER> fitter;
  int inRun = 0;
  bool accurate = true;  // false: the quick fit

  explicit TO_CURVES_ITERATOR(CONTOUR_ITERATOR* it) : next(it) {}
  ~TO_CURVES_ITERATOR();
  TO_CURVES_ITERATOR(const TO_CURVES_ITERATOR&) = delete;
  TO_CURVES_ITERATOR& operator=(const TO_CURVES_ITERATOR&) = delete;

  void Begin() override { next->Begin(); }
  void MoveTo(const IPOINT* point, int open) override;
  void SplineTo(const SHORTSPLINE* s, int endsOnNode) override;
  void CurveTo(const CURVE* c) override { next->CurveTo(c); }
  void Segment(const VECTOR* v) override;
  void LineTo(const IPOINT* point) override { next->LineTo(point); }
  void EndContour() override;
  int End() override { return next->End(); }

 private:
  void EndRun(const IPOINT& end);
  void DropRun();
};

// Turns the point sequence of one converted curve into segment-stream calls
// in doubled coordinates.
class TO_SPLINES_HELPER : public TO_BSPLINE {
 public:
  CONTOUR_ITERATOR* next = nullptr;  // not owned
  int first = 0;                     // the next on-curve point is the curve's start
  int pending = 0;                   // an off-curve point waits
  SHORTSPLINE spline;                // p0 doubled; p1 the waiting control, not doubled
  IPOINT lastPoint;

  explicit TO_SPLINES_HELPER(CONTOUR_ITERATOR* it) : next(it) {}

  void AddPoint(const IPOINT& p, int onCurve) override;
  // Starts one curve: its start point is taken as the current point and is
  // not sent.
  void StartCurve(const CURVE& c);
};

// Writes the points as nodes of an outline: nLINE or nOFF, each with the
// point in every master.
class CURVE_TO_BSPLINE : public TO_BSPLINE {
 public:
  CONTOUR* target = nullptr;  // not owned

  explicit CURVE_TO_BSPLINE(CONTOUR* c) : target(c) {}
  void AddPoint(const IPOINT& p, int onCurve) override;
};

// Writes rows of points, one per master, as nodes of an outline.
class TO_BSPLINE_MM : public TO_BSPLINE {
 public:
  CONTOUR* target = nullptr;  // not owned

  explicit TO_BSPLINE_MM(CONTOUR* c) : target(c) {}
  void AddPoint(const IPOINT& p, int onCurve) override {}
  void AddPoints(const IPOINT* points, int onCurve, int masters) override;
};

// Cubic curves to quadratic splines.
class TO_SPLINES_ITERATOR : public CONTOUR_ITERATOR {
 public:
  CONTOUR_ITERATOR* next = nullptr;  // not owned

  explicit TO_SPLINES_ITERATOR(CONTOUR_ITERATOR* it) : next(it) {}

  void Begin() override { next->Begin(); }
  void MoveTo(const IPOINT* point, int open) override { next->MoveTo(point, open); }
  void SplineTo(const SHORTSPLINE* s, int endsOnNode) override { next->SplineTo(s, endsOnNode); }
  void CurveTo(const CURVE* c) override;
  void Segment(const VECTOR* v) override;
  void LineTo(const IPOINT* point) override { next->LineTo(point); }
  void EndContour() override { next->EndContour(); }
  int End() override { return next->End(); }
};

// Whole outlines. dst must be empty with the master count of src; on
// success it holds the converted outline and the result is 0, otherwise the
// result is the int code of the failure (kErrorMemory, kErrorBufferFull or
// the outline's error code) and dst is left empty.
//
// One master is converted through the segment stream. Several masters are
// converted together, node by node, so that every master gets the same
// nodes: a curve or a run becomes the same number of pieces in each master.
// OutlineToCubic fits the runs with the quick fit where accurate is false
// (outline/quad2cubic.h).
int OutlineToQuadratic(const CONTOUR& src, CONTOUR* dst);
int OutlineToCubic(const CONTOUR& src, CONTOUR* dst, bool accurate = true);

// GLYPH::ToType1Curves for output: the new nodes are left without the
// alignment flags the editor shows, which no output reads.
int GlyphToCubicForOutput(GLYPH* g);

// Whether the outline holds an nOFF node, respectively an nCURVE node.
bool HasOffCurveNodes(const CONTOUR* contour);

bool HasCurveNodes(const CONTOUR* contour);

int ToTrueTypeCurves(GLYPH* glyph);

// The cubic curve that ends at node n, respectively the run of off-curve
// nodes holding node n, converted in place; 0 when node n is not such a
// node.
int CurveToSplines(GLYPH* glyph, VIEWXFORM* view, int n);

int SplineRunToCurves(GLYPH* glyph, VIEWXFORM* view, int n);

// Every quadratic run becomes cubic curves, respectively every cubic
// curve quadratic splines; several masters are converted together so
// that they keep the same nodes. 0, or the int code of a failure (the
// glyph is then unchanged).
int ToType1Curves(GLYPH* glyph);
