// Quadratic spline runs to cubic curves.
//
// A run of TrueType off-curve points between two on-curve points is a
// uniform quadratic B-spline whose on-curve points are implied at the
// midpoints. SPLINE_RUN_FITTER collects one run as its points arrive and,
// when the closing on-curve point arrives, sends as few cubic curves as
// it can to the next iterator: one cubic when it stays within a squared
// distance of 3 font units of every quadratic piece, otherwise the run is
// split at an implied point and each half is fitted again. The quick fit
// leaves out the last and costliest stage, the accurate refit over the
// pieces' exact cubics: a run it would have kept whole is halved instead,
// so that the curves stay as close to the run but are more of them.
//
// Failures inside are thrown as ints and caught by the caller's entry:
// kErrorMemory when the point buffer cannot grow, kErrorBufferFull when it
// holds the largest run it may hold.
#pragma once

#include <vector>

#include "model/base.h"
#include "model/geometry.h"
#include "model/heapbytes.h"
#include "model/iterator.h"
#include "model/segments.h"

// Ints thrown by the outline engines and caught at their entry.
constexpr int kErrorMemory = 10001;
constexpr int kErrorBufferFull = 10004;

// Runs fitted before, with their curves. While a memo lives, it is the one
// the fitters of its thread consult and fill: a font's glyphs share many
// runs (a base letter and the composites decomposed from it), and a run met
// again takes the curves it was given the first time, which are the ones a
// new fit would give. A memo made while another lives stands in for it
// until it ends. Runs of one off-curve point (exact at once) are not kept,
// nor any run once the memo holds kMaxPoints points; the quick fit costs
// less than the memo and neither reads nor fills it.
class SPLINE_RUN_MEMO {
 public:
  static constexpr size_t kMaxPoints = size_t(1) << 20;
  // Runs of fewer points (one off-curve point) are not kept.
  static constexpr int kMinPoints = 4;

  SPLINE_RUN_MEMO();
  ~SPLINE_RUN_MEMO();
  SPLINE_RUN_MEMO(const SPLINE_RUN_MEMO&) = delete;
  SPLINE_RUN_MEMO& operator=(const SPLINE_RUN_MEMO&) = delete;

  // The memo of this thread, or null.
  static SPLINE_RUN_MEMO* Current();
  // The curves remembered for the run of n points (start, off-curve points,
  // end), into *count; null when the run is not remembered.
  const CURVE* Find(const IPOINT* run, int n, int* count) const;
  void Add(const IPOINT* run, int n, const std::vector<CURVE>& curves);
  size_t Runs() const { return entries_.size(); }

 private:
  struct ENTRY {
    uint64 hash;
    uint32 pointAt, pointCount, curveAt, curveCount;
  };
  static uint64 Hash(const IPOINT* run, int n);
  int64 Slot(uint64 hash, const IPOINT* run, int n) const;  // of the entry, or -1 - free slot
  void Grow();

  SPLINE_RUN_MEMO* outer_ = nullptr;
  std::vector<IPOINT> points_;
  std::vector<CURVE> curves_;
  std::vector<ENTRY> entries_;
  std::vector<int32> table_;  // entry index per slot, -1 free; a power of two long
};

class SPLINE_RUN_FITTER {
 public:
  static constexpr int32 kInitialCapacity = 256;
  static constexpr int32 kMaxCapacity = 536870911;

  IPOINT contourStart;
  CONTOUR_ITERATOR* next = nullptr;  // not owned
  int32 count = 0;                   // points held; point 0 is the run's start
  int32 capacity = 0;                // in points
  IPOINT* points = nullptr;          // the points of block_
  bool accurate = true;              // false: the quick fit

  SPLINE_RUN_FITTER() = default;
  explicit SPLINE_RUN_FITTER(CONTOUR_ITERATOR* it) { Init(it); }
  ~SPLINE_RUN_FITTER();
  SPLINE_RUN_FITTER(const SPLINE_RUN_FITTER&) = delete;
  SPLINE_RUN_FITTER& operator=(const SPLINE_RUN_FITTER&) = delete;

  // Empty, with room for 256 points (throws kErrorMemory).
  void Init(CONTOUR_ITERATOR* it);
  void MoveTo(const IPOINT& p, int open);
  // An off-curve point is collected; an on-curve point ends the run.
  void AddPoint(const IPOINT& p, int onCurve);
  // Closes pending off-curve points to the contour start, then ends the
  // contour on the next iterator.
  void EndContour();

 private:
  void Grow();
  HEAPARRAY<IPOINT> block_;    // owns the points
  std::vector<CURVE> fitted_;  // the curves of the run being fitted
};

// The cubic that replaces a run from p0 through the m >= 1 off-curve points
// q[0..m-1] to e, when one fits it within the tolerance. m = 1 always fits
// (the exact cubic of the quadratic). The quick fit (accurate false) tries
// no accurate refit.
bool FitSplineRun(const IPOINT& p0, const IPOINT* q, int m, const IPOINT& e, CURVE* out,
                  bool accurate = true);
// Whether cubic c stays within tolerance of every piece of that run.
bool CubicFitsRun(const CURVE& c, const IPOINT& p0, const IPOINT* q, int m, const IPOINT& e);
// The last stage of FitSplineRun on its own, for m >= 2: the accurate
// fitter's cubic for the run and whether it stays within tolerance.
bool AccurateSplineFit(const IPOINT& p0, const IPOINT* q, int m, const IPOINT& e, CURVE* out);
// Whether the run is proved to have no cubic of the accurate fitter's
// kind within tolerance, so that FitSplineRun skips that stage.
bool AccurateFitRuledOut(const IPOINT& p0, const IPOINT* q, int m, const IPOINT& e);
// Index s of the split of a run of m >= 2 off-curve points: the first half
// ends at the implied point between run[s - 1] and run[s].
int SplineRunSplit(int m);
