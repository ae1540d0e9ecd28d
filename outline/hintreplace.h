// Hint replacement: the program that divides a glyph's outline into
// stretches, each with a group of hints that do not overlap, for glyphs whose
// hints of one direction overlap each other.
//
// A program (GLYPHHINTS::replace) is group 0, then for each further group a
// replacement point {255, n} and that group's records ({1, i} horizontal,
// {2, i} vertical, i an index into the direction's combined hint list; {0, 0}
// fills an empty group). A point n >= 0 switches groups for the segment that
// ends at node n; -n switches before the closing segment of the contour whose
// last node is n.
#pragma once

#include <vector>

#include "model/base.h"
#include "model/exarray.h"
#include "model/glyph.h"
#include "model/glyphhints.h"

class GLYPH;

class HINT_REPLACER {
 public:
  // The builder of GLYPH::AutoReplaceHints: reads the glyph's own hints.
  explicit HINT_REPLACER(GLYPH* glyph);
  // The hint-replacement tool's editor: hint arrays of 16 SHINT per hint,
  // owned by the caller; edits the glyph's program in place.
  HINT_REPLACER(GLYPH* glyph, const SHINT* hHints, const SHINT* vHints, int hCount, int vCount);

  // Builds a new program into the glyph (empty when no node needs one).
  void Build();
  // Starts a new stretch at node a; the program position of the first
  // record of its group (0 when there is nothing to do).
  int AddReplacementPoint(int a);
  // Removes the replacement point at program position p and merges the
  // stretches around it; the position where the merged group starts.
  int RemoveReplacementPoint(int p);

 private:
  GLYPH* glyph_;
  int masters_ = 1;
  int nodeCount_ = 0;
  bool split_ = false;
  int walkNode_ = 0;
  int currentNode_ = 0;
  int contourStart_ = 0;
  int groupStart_ = 1;
  int endNode_ = 0;
  int depth_ = 0;
  EXARRAY<REPLACERECORD> group_;
  EXARRAY<REPLACERECORD> program_;
  // Hints of each direction, 16 SHINT per hint.
  std::vector<SHINT> ownH_, ownV_;
  const SHINT* hints_[2] = {nullptr, nullptr};
  int counts_[2] = {0, 0};
  // End point of every node in every master, and whether the node has one.
  std::vector<SPOINT> points_;
  std::vector<uint8> hasPoint_;
  // Per direction and hint: no node before endNode_ lies on it (-1 unknown).
  std::vector<int8> free_[2];
  int freeEnd_ = -1;
  // The free hints of each direction in hint order, for freeListEnd_.
  std::vector<int> freeList_[2];
  int freeListEnd_ = -1;
  // Each hint under the coordinates of its two edges in the first master,
  // sorted by coordinate and hint: the hints a node may lie on, found
  // without testing every hint.
  struct EDGE_KEY {
    int32 coordinate;
    int32 hint;
  };
  std::vector<EDGE_KEY> edges_[2];
  // Per direction, the hints that hold each node (the node lies on an edge
  // of the hint in every master), in hint order: node n's are
  // holders_[holderStart_[n]] up to holders_[holderStart_[n + 1]].
  std::vector<int32> holders_[2];
  std::vector<uint32> holderStart_[2];
  bool edgesBuilt_ = false;
  // Per direction and hint, how often the hint stands in group_.
  std::vector<uint16> inGroup_[2];

  void ReadNodes();
  const SHINT* Hint(int dir, int i) const { return hints_[dir - 1] + size_t(i) * kMaxHintMasters; }
  bool NodeOnHint(int node, const SHINT* hint, int dir) const;
  bool IsFreeHint(int dir, int i);
  const std::vector<int>& FreeHints(int dir);
  void BuildEdgeIndex();
  // The hints that hold node n (0 <= n < nodeCount_), in hint order, as
  // [*first, *last); BuildEdgeIndex has run.
  void HoldingHints(int dir, int n, const int32** first, const int32** last) const {
    const int32* holders = holders_[dir - 1].data();
    const uint32* start = holderStart_[dir - 1].data();
    *first = holders + start[n];
    *last = holders + start[n + 1];
  }
  // Changes of group_, which keep inGroup_ up to date.
  void AddToGroup(int dir, int i);
  void ReplaceInGroup(int r, int i);
  void ClearGroup();
  bool HasEqualHint(int dir, int i) const;
  int FindOverlappingHint(int dir, const SHINT* hint) const;
  bool AnyGroupHintOnNode(int dir) const;
  int TryAdd(int dir, int i, bool resolve);
  void CloseGroup(bool closing);
  void ProcessNode(int n, bool closing);
  void RebuildRange(int first, int end);
  void AppendGroupTo(EXARRAY<REPLACERECORD>* out) const;
};

// Rebuilds the hint-replacement program from the hints.
void AutoReplaceHints(GLYPH* glyph);
