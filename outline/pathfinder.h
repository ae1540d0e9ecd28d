// Finding which points of one closed contour correspond to which points of
// another, drawn independently (two weights of a letter): both contours are
// cut into cubic pieces, sampled at even arc-length steps, and a banded
// dynamic-programming search over the sample pairs picks the cheapest
// monotone path and the node of B that lines up with A's start. The result
// drives cutting both contours to one node structure and blending them.
#pragma once

#include <memory>

#include "model/contour.h"
#include "model/exarray.h"
#include "model/iterator.h"
#include "model/segments.h"

// Sums the perimeter of the contours walked (font units, truncated).
class MEASURE_LEN_ITERATOR final : public CONTOUR_ITERATOR {
 public:
  int32 x = 0, y = 0;            // pen
  int32 startX = 0, startY = 0;  // start of the current contour
  int32 total = 0;

  void Begin() override { total = 0; }
  void MoveTo(const IPOINT* point, int open) override;
  void SplineTo(const SHORTSPLINE* s, int endsOnNode) override;
  void CurveTo(const CURVE* c) override;
  void Segment(const VECTOR* v) override;
  void LineTo(const IPOINT* point) override;
  void EndContour() override;
  int End() override { return 0; }

 private:
  void Add(double d);
};

// A point on a contour's pieces. t is exactly 1.0 for a piece end (a node
// sample); a node sample belongs to the piece that ends there.
struct PATH_SAMPLE {
  double x = 0.0, y = 0.0;
  double t = 0.0;
  int32 seg = 0;

  bool IsNode() const { return t == 1.0; }
};

// One cell of a search path: sample i of A paired with sample j of B.
struct PATH_STEP {
  int32 i = 0, j = 0;
};

// The banded search over a rows x cols cost matrix; the subclass supplies
// the local cost of a cell.
class path_finder {
 public:
  int32 rows = 0, cols = 0;
  std::unique_ptr<PATH_STEP[]> path;  // from (0, 0) to (rows - 1, cols - 1)
  int32 pathLength = 0;
  double total = 0.0;

  virtual ~path_finder() = default;
  virtual double Cost(int i, int j) = 0;

 protected:
  // Allocates D and the local-cost table; false when they cannot be had.
  bool SetUp(int32 r, int32 c);
  // One search from (0, 0); false when the last cell was not reached.
  bool Search();
  double& At(std::unique_ptr<double[]>& table, int i, int j) {
    return table[size_t(i) + size_t(j) * size_t(rows)];
  }
  std::unique_ptr<double[]> d_;
  std::unique_ptr<double[]> local_;
};

// Largest rows x cols of one contour pair: three tables of doubles this big
// (384 MB). Larger pairs are left unmatched rather than failing the blend.
constexpr int64 kMaxPathCells = int64(16) << 20;

class blend_path_finder final : public path_finder {
 public:
  EXARRAY<PATH_SAMPLE> samplesA, samplesB;
  // One piece list per master of each contour.
  std::unique_ptr<EXARRAY<CURVE>[]> piecesA, piecesB;
  int32 mastersA = 0, mastersB = 0;
  // Sample index of every piece boundary, the start point first.
  EXARRAY<int32> nodeMapA, nodeMapB;
  double minAx = 1.797693134862315e308, minAy = 1.797693134862315e308;
  double maxAx = -1.797693134862315e308, maxAy = -1.797693134862315e308;
  double minBx = 1.797693134862315e308, minBy = 1.797693134862315e308;
  double maxBx = -1.797693134862315e308, maxBy = -1.797693134862315e308;
  double scaleAx = 1.0, scaleAy = 1.0, scaleBx = 1.0, scaleBy = 1.0;
  int32 startOffset = 0;

  // Matches master mA of the contour a (one closed contour) with master mB
  // of b. 1 with the kept path in `path`, B's samples rotated so that the
  // matched start comes first and `startOffset` the sample of B it came
  // from; 0 when either contour has no length or the pair is too large to
  // search (nothing usable is left then).
  int Find(const CONTOUR* a, int mA, const CONTOUR* b, int mB);

  double Cost(int i, int j) override;
  // The offset-independent part of the cost of A's sample i against B's
  // sample jb.
  double RawCost(int i, int jb);
  // Computes the boxes and scales of both lists and sets up the tables
  // (rows = A's samples, cols = B's); false when too large.
  bool Prepare();

 private:
  std::unique_ptr<double[]> raw_;
};

// Cubic pieces of every master of a one-contour outline, following its
// nodes; lines get control points at 0.33333 of the chord, quadratic runs
// their exact cubics, and an open end a closing line. Returns the number of
// pieces (the same in every master).
int ContourPieces(const CONTOUR* c, EXARRAY<CURVE>* perMaster);

// Samples of one piece list with spacing q (font units) and the node map.
void SamplePieces(const EXARRAY<CURVE>& pieces, int32 q, EXARRAY<PATH_SAMPLE>* samples,
                  EXARRAY<int32>* nodeMap);
