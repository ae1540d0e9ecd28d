// Parallel paths: an outline offset from a source contour by a horizontal and
// a vertical distance, each segment moved to its right-hand side (y up), the
// offset pieces trimmed, mitred, squared or joined by round arcs at the
// joints. Curves are first split at inflections and extremes so that each
// offset curve can be built from its ends, tangents and handle ratios.
#pragma once

#include <memory>

#include "model/contour.h"
#include "model/geometry.h"
#include "model/iterator.h"
#include "model/segments.h"
#include "outline/shortrange.h"

class PARALLEL {
 public:
  int masters = 1;
  int walked = 0;                    // master of the prepared copy that is read
  std::unique_ptr<SHORT_RANGE_ITERATOR> sink;  // writes into result
  std::unique_ptr<CONTOUR> result;   // the caller may take it
  std::unique_ptr<CONTOUR> prepared;
  double horizontal = 20.0;
  double vertical = 20.0;
  int join = 1;                      // 1 round, 2 miter or square, 3 wider miter range
  int resultStart = 0;
  int closedSwitch = 1;              // 0: every contour is treated as open
  int currentClosed = 1;
  uint16 options = 0;                // bit 0: skip open contours (with EditNotFillOpen)
  int pendingMove = 0;

  PARALLEL() = default;
  PARALLEL(const CONTOUR* source, int master) { Prepare(source, master); }
  ~PARALLEL();
  PARALLEL(const PARALLEL&) = delete;
  PARALLEL& operator=(const PARALLEL&) = delete;

  void Prepare(const CONTOUR* source, int master);
  void Build(uint16 options);
  // Whether a point of the result left the 16-bit range of node points (it
  // is stored wrapped).
  bool LeftRange() const { return sink && sink->outside; }

  // Meeting point of the line through p along a and the line through q
  // along b; false when they are about parallel (|sin| < 0.08).
  static bool IntersectLines(const DPOINT& a, const DPOINT& b, const IPOINT& p, const IPOINT& q,
                             IPOINT* out);

 private:
  struct SEG {
    IPOINT p0, p3, c1, c2;  // source segment
    IPOINT q0, q3;          // offset start and end
    DPOINT t0, t3;          // unit tangents at start and end
    double r0 = 1.0, r3 = 1.0;
    bool curve = false;
    bool retracted0 = false, retracted3 = false;
  };
  SEG prev_, cur_;
  IPOINT current_;     // end of the previous segment
  IPOINT movePoint_;   // current contour's move point
  int index_ = 0;
  bool started_ = false;  // a contour's first segment is prepared

  void ProcessNode(int closing);
  void StartContour();
  void FinishContour();
  void EmitPrevious();
  void EmitPreviousCurve(const CURVE& c);
  CURVE OffsetCurve(const SEG& s) const;
  void MakeSegment(SEG* s, const IPOINT& p0, const IPOINT& p3, const NODE* node, bool curve);
  void OffsetPoint(SEG* s) const;
  IPOINT Point(const NODE* n, int j) const;
};

// Where two curves first cross, both flattened with the given steps: the
// parameters on each and the point. False without a crossing.
bool IntersectCurves(const CURVE& a, const CURVE& b, int steps, double* ta, double* tb,
                     IPOINT* point);

// Flags of MakeParallelPath and ParallelOfContour.
constexpr int kParallelAll = 1;
constexpr int kParallelLeft = 2;
constexpr int kParallelDropSource = 4;

// A new one-master outline: the parallels of the contours of master m
// (every contour with kParallelAll or without a selection, else those with a
// selected node), selected, each followed by its source contour unless
// kParallelDropSource. offsets: low 16 bits horizontal, high 16 bits vertical
// distance, both signed. Null when a parallel leaves the 16-bit range of node
// points.
std::unique_ptr<CONTOUR> MakeParallelPath(const CONTOUR* outline, int m, uint32 offsets, int flags);

// A new one-master outline with the parallel of the contour holding node;
// null when it leaves the 16-bit range.
std::unique_ptr<CONTOUR> ParallelOfContour(const CONTOUR* outline, int m, int node, uint32 offsets,
                                           int flags);
