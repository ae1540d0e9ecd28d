// Type 1 autohinting: finds the straight and nearly straight pieces of one
// master's outline that run horizontally or vertically, merges the pieces on
// one line into edges, pairs edges that face each other across the black of
// the glyph into stems, and gives the glyph a hint for every stem that passes
// the thresholds of the options record, plus ghost hints where nodes touch
// the top or bottom of the glyph or lie flat inside an alignment zone.
//
// GLYPH::Autohint (defined here) is the entry point; PS_AUTOHINTER is one run
// over the outline that is in place, which must be cubic or quadratic and
// counter-clockwise (GLYPH::Autohint puts a working copy in place for that).
#pragma once

#include <vector>

#include "model/base.h"
#include "model/exarray.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/screenmap.h"

class GLYPH;

// GLYPH::Autohint for TrueType output, which keeps the quadratic outline
// and makes its instructions from these hints: the cubic curves the run
// reads are those of the quick fit (outline/quad2cubic.h), as close to the
// outline, only some of them halved; and hints that overlap are kept,
// without a replacement program, as TrueType has no hint replacement.
void AutohintForTrueType(GLYPH* g, int master, const SHINT* zones, int zoneCount, int unitsPerEm,
                         int clockwise);

// The working outline AutohintForTrueType hints a quadratic glyph on, made
// in one pass: what OutlineToCubic(g, work, false) and then, when reverse,
// work->Reverse(nullptr) make of the glyph, node for node and flag for
// flag. It takes outlines of one master whose closed contours hold move,
// line and off-curve nodes (every TrueType glyph); for any other, or when
// memory runs out, it is false and work (empty, of one master) is left
// empty for the general conversion.
bool TrueTypeWorkingOutline(const CONTOUR& g, bool reverse, CONTOUR* work);

// One node of an outline of one master as the stem run reads it: the node
// kind and flags, its end point, and a curve's controls (leaving, then
// arriving).
struct AUTOHINT_NODE {
  uint16 header;
  SPOINT p[3];
  int Type() const { return header & 0xFF; }
};

// One line of the outline on which pieces run in one direction.
struct HINT_EDGE {
  // Bit k (most significant bit of byte k / 8 first) is set when a piece
  // covers cell k along the edge's own direction (y cells for a vertical
  // edge, x cells for a horizontal one).
  uint8 coverage[32];
  int32 position;  // x of a vertical edge, y of a horizontal one
  int32 length;    // sum of the signed piece lengths; its sign is the direction
  int32 node;      // the node that added the last piece

  bool Covers(int cell) const { return (coverage[cell >> 3] & (0x80 >> (cell & 7))) != 0; }
};

// A node at the top or bottom of the glyph, or at the end of an exactly
// horizontal piece inside a zone.
struct ZONE_TOUCH {
  int32 node;
  int32 zone;
  int32 y;
};

class PS_AUTOHINTER {
 public:
  // Glyphs above this many nodes are not hinted.
  static constexpr int kMaxNodes = 1000;
  // Zones taken from the caller; the run appends two of its own.
  static constexpr int kMaxZones = 28;
  // Hints of one direction a run keeps track of.
  static constexpr int kMaxHints = 1000;

  int unitsPerEm = 1000;

  // zones: count SHINT of the master (may be null with count 0). With
  // nodes given (nodeCount of them, maybe none, of a glyph of one master,
  // every node with its points, no open contour) the run reads them in
  // place of the glyph's outline, which it leaves alone; the glyph's hints
  // are still the ones it works on.
  PS_AUTOHINTER(GLYPH* glyph, int master, const SHINT* zones, int zoneCount,
                bool given = false, const AUTOHINT_NODE* nodes = nullptr, int nodeCount = 0);
  ~PS_AUTOHINTER();
  PS_AUTOHINTER(const PS_AUTOHINTER&) = delete;
  PS_AUTOHINTER& operator=(const PS_AUTOHINTER&) = delete;

  // The hint values the glyph's links stand for (16 SHINT per hint),
  // resolved by the caller on the glyph's own outline while a working
  // outline with other node numbers is in place. Without this call the
  // links are resolved on the outline in place.
  void SetLinkHints(const SHINT* h, int hCount, const SHINT* v, int vCount);

  // Hints the glyph.
  void Run();

  // ---- Operations of the run (public for tests) ----
  // Kinds of AddSegment: a straight segment, the tangent leaving its start
  // point, the tangent arriving at its end point.
  enum : int { kSegmentStraight = 0, kSegmentLeaving = 1, kSegmentArriving = 2 };
  void AddSegment(IPOINT p0, IPOINT p1, int node, int kind);
  int FindEdge(const EXARRAY<HINT_EDGE>& list, int position, int direction) const;
  void AddToEdge(EXARRAY<HINT_EDGE>* list, int index, int position, int start, int end, int node);
  int ZoneOf(int y) const;
  bool IsOnHorizontalHintEdge(int y) const;
  // 0 acceptable, 1 too narrow, 2 too wide or too stubby.
  int CheckHorizontalStem(int a, int b) const { return CheckStem(hEdges_, a, b, true); }
  int CheckVerticalStem(int a, int b) const { return CheckStem(vEdges_, a, b, false); }
  static bool AreFacing(const EXARRAY<HINT_EDGE>& list, int a, int b);
  static int NextFacing(const EXARRAY<HINT_EDGE>& list, int a, int start);
  static int PrevFacing(const EXARRAY<HINT_EDGE>& list, int a, int start);
  static int NextSameDirection(const EXARRAY<HINT_EDGE>& list, int a);
  static int PrevSameDirection(const EXARRAY<HINT_EDGE>& list, int a);

  const EXARRAY<HINT_EDGE>& HorizontalEdges() const { return hEdges_; }
  const EXARRAY<HINT_EDGE>& VerticalEdges() const { return vEdges_; }
  const EXARRAY<ZONE_TOUCH>& Touches() const { return touches_; }
  const SRECT& Bounds() const { return bounds_; }
  const SCREENMAP& CellMap() const { return cells_; }
  int Tolerance() const { return tolerance_; }

 private:
  GLYPH* glyph_;
  // The outline read in place of the glyph's, when given.
  bool given_ = false;
  const AUTOHINT_NODE* nodes_ = nullptr;
  int nodeCount_ = 0;
  int masterCount_ = 1;
  int master_ = 0;
  int tolerance_ = 6;
  SRECT bounds_;
  SCREENMAP cells_{};
  // The axis of the cell map along which the edge being updated runs.
  int32 axisOrigin_ = 0;
  double axisScale_ = 1.0;
  EXARRAY<HINT_EDGE> hEdges_;
  EXARRAY<HINT_EDGE> vEdges_;
  EXARRAY<ZONE_TOUCH> touches_;
  SHINT zones_[kMaxZones + 2];
  int zoneCount_ = 0;
  // Working hints, 16 SHINT per hint: the glyph's hints, those its links
  // stand for and those the run adds.
  std::vector<SHINT> work_[2];
  int workCapacity_[2] = {0, 0};
  bool haveLinkHints_ = false;
  std::vector<SHINT> linkHints_[2];

  int Scaled(int value) const;
  int Cell(int v) const;
  int CheckStem(const EXARRAY<HINT_EDGE>& list, int a, int b, bool horizontal) const;
  void FillWorkingHints();
  void Walk();
  // The walk over the nodes that next(i) gives (null past the end).
  template <typename NEXT>
  void WalkWith(NEXT next);
  int OutlineCount() const { return given_ ? nodeCount_ : glyph_->count; }
  void Pair(EXARRAY<HINT_EDGE>* list, bool horizontal);
  void AddEdgeHint(bool horizontal, int a, int b);
  void AddHint(int dir, SHINT* values);
  void AddGhostHints();
};

// Gives master `master`'s stems and ghost hints to the glyph, with the
// master's alignment zones (may be null with a count of 0) and the font's
// units per em (1000 without a font); builds the hint-replacement program
// when the hints then overlap. Glyphs above 1000 nodes are left alone.
// The glyph list is accepted for the callers' sake and not used. A caller
// that has just found whether the master's outline runs clockwise
// (IsOutlineClockwise) passes it as `clockwise` (1 or 0); -1 has the run
// find out.
void Autohint(GLYPH* glyph, int master, const SHINT* zones, int zoneCount,
              const EXARRAY<GLYPH*>* glyphs, int unitsPerEm, int clockwise = -1);
