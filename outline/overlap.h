// OVERLAP: turns closed contours of one master into contours that neither
// cross nor overlap, and combines two such inputs by union, intersection or
// difference.
//
// Callers walk outlines into the engine (it is a CONTOUR_ITERATOR), run one
// computation and read the kept or the dropped result holder. Inside, curves
// are flattened into straight edges that remember the parameter range of
// their source segment; a sweep cuts the edges at every crossing, a second
// sweep links them at every vertex, the links form rings, and the rings are
// nested and classified by a winding rule. Results are rebuilt from the
// source segments between the crossing parameters, so untouched curves come
// out unchanged.
//
// All geometry is integer in doubled font units; output halves by truncation
// toward zero. Point keys and products are 64-bit, so every outline whose
// doubled coordinates stay below 2^21 is handled exactly; beyond that the
// computation is refused with 10006.
//
// Failures are ints thrown inside and returned by the computation:
// 10001 out of memory, 10002 arena request too large, 10003 queue read while
// empty, 10005 list limit reached, 10006 coordinate out of range.
#pragma once

#include <cstdint>
#include <vector>

#include "model/arena.h"
#include "model/base.h"
#include "model/iterator.h"
#include "model/segments.h"

class OVERLAP;
struct OLEDGE;

constexpr int kOverlapNoMemory = 10001;
constexpr int kOverlapTooLarge = 10002;
constexpr int kOverlapQueueEmpty = 10003;
constexpr int kOverlapListLimit = 10005;
constexpr int kOverlapRange = 10006;

// Doubled coordinates from this magnitude on are refused.
constexpr int32 kOverlapRangeLimit = 2097152;
// Event positions after which the first sweep stops.
constexpr int kOverlapMaxPositions = 65536;

// Flags of a computation.
constexpr int kOverlapEvenOdd = 1;      // even-odd rule instead of nonzero
constexpr int kOverlapOrient = 2;       // filled areas counter-clockwise, holes clockwise

struct OVERLAPOBJ {};

// One segment of a collected contour (doubled coordinates). Links live in an
// arena and are never destroyed one by one.
struct LINK : OVERLAPOBJ {
  LINK* next = nullptr;  // next link of the same contour; null for the last

  virtual const IPOINT* StartPoint() const = 0;
  virtual const IPOINT* EndPoint() const = 0;
  virtual void Emit(CONTOUR_ITERATOR* it) const = 0;
  // Flags of Insert: where the segment stands in its contour.
  enum : int { kFirstOfContour = 1, kLastOfContour = 2 };
  virtual void Insert(int flags, OVERLAP* engine) = 0;
  virtual void EmitPiece(CONTOUR_ITERATOR* it, const OLEDGE* edge) const = 0;

 protected:
  ~LINK() = default;
};

struct VECTORLINK final : LINK {
  IPOINT p0, p1;
  const IPOINT* StartPoint() const override { return &p0; }
  const IPOINT* EndPoint() const override { return &p1; }
  void Emit(CONTOUR_ITERATOR* it) const override;
  void Insert(int flags, OVERLAP* engine) override;
  void EmitPiece(CONTOUR_ITERATOR* it, const OLEDGE* edge) const override;
};

struct CURVELINK final : LINK {
  CURVE c;
  const IPOINT* StartPoint() const override { return &c.p0; }
  const IPOINT* EndPoint() const override { return &c.p3; }
  void Emit(CONTOUR_ITERATOR* it) const override;
  void Insert(int flags, OVERLAP* engine) override;
  void EmitPiece(CONTOUR_ITERATOR* it, const OLEDGE* edge) const override;
};

struct SPLINELINK final : LINK {
  SHORTSPLINE s;
  int endsOnNode = 0;
  const IPOINT* StartPoint() const override { return &s.p0; }
  const IPOINT* EndPoint() const override { return &s.p2; }
  void Emit(CONTOUR_ITERATOR* it) const override;
  void Insert(int flags, OVERLAP* engine) override;
  void EmitPiece(CONTOUR_ITERATOR* it, const OLEDGE* edge) const override;
};

// A list of contours made of links; the input collector and the two result
// holders. Points arriving in font units are doubled; spline points arrive
// doubled already.
class OLGLYPH : public CONTOUR_ITERATOR {
 public:
  struct CONTOURREC {
    CONTOURREC* next = nullptr;
    LINK* first = nullptr;
  };

  CONTOURREC* first = nullptr;
  ARENA* arena = nullptr;  // not owned
  int32 startX = 0, startY = 0;

  explicit OLGLYPH(ARENA* a) : arena(a) {}
  virtual ~OLGLYPH() = default;

  void Begin() override { first = nullptr; }
  void MoveTo(const IPOINT* point, int open) override;
  void SplineTo(const SHORTSPLINE* s, int endsOnNode) override;
  void CurveTo(const CURVE* c) override;
  void Segment(const VECTOR* v) override;
  void LineTo(const IPOINT* point) override;
  void EndContour() override;
  int End() override;

  // Writes the held contours to it and returns its End.
  int Emit(CONTOUR_ITERATOR* it) const;
  // Number of contours with at least one link.
  int ContourCount() const;

 private:
  void AddLine(const IPOINT& q);  // q doubled
  template <typename T>
  T* NewLink();
};

// One straight edge of the sweeps (doubled coordinates).
struct OLEDGE {
  int32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // The flattened piece this edge was cut from: crossings are computed on
  // these lines, so that a piece moved onto the grid does not drift further
  // with each crossing found on it.
  int32 lx0 = 0, ly0 = 0, lx1 = 0, ly1 = 0;
  double t0 = 0, t1 = 0;   // parameters on the owner at the two ends
  LINK* owner = nullptr;
  OLEDGE* next = nullptr;  // following edge of the same ring
  int32 rank = 0;          // position among the edges leaving its left vertex
  uint8 flags = 0;

  void Reverse();
  // -1, 0 or 1: positive when this edge lies above b.
  static int Compare(const OLEDGE* a, const OLEDGE* b);
};

// Edge flags.
constexpr uint8 kEdgeStart = 0x01;
constexpr uint8 kEdgeEnd = 0x02;
constexpr uint8 kEdgeContourStartP0 = 0x04;
constexpr uint8 kEdgeContourStartP1 = 0x08;
constexpr uint8 kEdgeCurve = 0x10;
constexpr uint8 kEdgeReversed = 0x20;
constexpr uint8 kEdgeVisited = 0x40;
constexpr uint8 kEdgeSpline = 0x80;

// Min-heap of (key, edge) pairs, 1-based.
class OLHEAP {
 public:
  void Push(int64 key, OLEDGE* e);
  OLEDGE* Pop();
  int64 Peek() const;
  bool Empty() const { return items.size() <= 1; }
  int32 Size() const { return int32(items.size()) - 1; }
  void Clear() { items.assign(1, Item{}); }
  void Free() { std::vector<Item>().swap(items), items.resize(1); }

  struct Item {
    int64 key = 0;
    OLEDGE* edge = nullptr;
  };
  // The Size() items in heap order.
  const Item* Items() const { return items.data() + 1; }

 private:
  std::vector<Item> items = std::vector<Item>(1);
};

struct OLRING {
  OLEDGE* head = nullptr;
  OLRING* parent = nullptr;
  int64 area = 0;  // twice the enclosed area, doubled units squared
  int32 xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  int32 winding = 0;
  uint8 flags = 0;

  void Measure();
  // Twice the signed area of the ring's edges in output (halved) units.
  int64 HalvedArea() const;
  void TestPoint(double* x, double* y) const;
  int Crossings(double x, double y) const;
  void Reverse();
  void MergePieces();
  void ChooseStart();
  void Emit(CONTOUR_ITERATOR* it) const;
};

constexpr uint8 kRingZero = 0x01;
constexpr uint8 kRingClockwise = 0x02;
constexpr uint8 kRingReversed = 0x04;
constexpr uint8 kRingDropped = 0x08;

class OVERLAP : public CONTOUR_ITERATOR {
 public:
  OVERLAP();
  virtual ~OVERLAP();
  OVERLAP(const OVERLAP&) = delete;
  OVERLAP& operator=(const OVERLAP&) = delete;

  void Begin() override;
  void MoveTo(const IPOINT* point, int open) override;
  void SplineTo(const SHORTSPLINE* s, int endsOnNode) override;
  void CurveTo(const CURVE* c) override;
  void Segment(const VECTOR* v) override;
  void LineTo(const IPOINT* point) override;
  void EndContour() override;
  int End() override;

  // 0 or an error code; see the file comment.
  int Resolve(int flags);
  int Combine(OVERLAP* other, int flags);
  int Subtract(OVERLAP* other, int flags);

  // Empties the work lists and returns the blocks of both arenas; the
  // engine stays usable and can be refilled.
  void FreeBuffers();

  const OLGLYPH& Kept() const { return kept; }
  const OLGLYPH& Dropped() const { return dropped; }

  // Used by the links while edges are built.
  void AddEdge(LINK* owner, const IPOINT& a, const IPOINT& b, double t0, double t1, uint8 flags);
  // Most event positions that a first sweep of the last computation
  // processed (for tests of the limit).
  int lastPositions = 0;

 private:
  int finished = 0;
  int contourOpen = 0;
  int64 sweep = 0;
  ARENA edgeArena;
  ARENA resultArena;
  OLGLYPH input;
  OLGLYPH kept;
  OLGLYPH dropped;
  std::vector<OLEDGE*> active;
  std::vector<OLEDGE*> reinsert;
  std::vector<OLEDGE*> edges;
  std::vector<OLRING> rings;
  std::vector<OLRING*> sorted;
  struct VERTEXEDGE {
    uint64 order;  // the vertex (as Key orders it), then 0 leaving or 1 arriving
    OLEDGE* edge;
  };
  std::vector<VERTEXEDGE> vertexEdges;
  bool vertexEdgesSorted = false;  // vertexEdges hold the queue's edges, sorted
  std::vector<OLEDGE*> byLeftEnd;
  struct EDGEBOX {
    int32 x0, y0, x1, y1, ymin, ymax;
    int32 own;  // the edge lies on the line of the piece it was cut from
  };
  std::vector<EDGEBOX> boxes;
  // A sweep of the cut edges that would cut none of them was passed over;
  // its queue order is needed only when vertex linking meets edges that
  // run together.
  bool resweepPassed = false;
  OLHEAP events;
  OLHEAP finishedQueue;
  int roundedSplits = 0;  // splits of the current sweep at a rounded crossing
  size_t pendingFrom = 0;  // first entry of reinsert not yet in the active list
  static constexpr int kResweeps = 8;

  template <typename F>
  int Run(F&& body);
  void BuildEdges();
  void FindIntersections();
  void InsertActive(OLEDGE* e);
  void CompactActive(size_t from = 0);
  bool IntersectNeighbours(size_t ia, size_t ib);
  OLEDGE* SplitEdge(OLEDGE* e, int32 px, int32 py);
  void LinkVertices();
  bool SortVertexEdges();
  bool LinkVerticesInOrder();
  bool ResweepCutsNothing();
  void Resweep();
  void PairVertex(std::vector<OLEDGE*>& list);
  void TraceRings();
  void SortRings();
  void NestRings();
  void Classify(int flags);
  void EmitResults();
  void MergeRings(OVERLAP* other);
  void FreeInput();
  void PushEdgeList(OLEDGE* e);
};
