// GLYPHHINTS: the PostScript hints of one glyph: horizontal and vertical stem
// hints with one value per master, hint links (a stem given by two outline
// nodes, so that it follows the outline), and the hint-replacement program.
//
// Direction arguments are 1 (horizontal: values on y, hHints/hLinks) and 2
// (vertical: values on x, vHints/vLinks). A node's coordinate is its first
// stored point in the given master (y for direction 1, x for direction 2).
//
// Operations that rewrite an outline wholesale bracket their work with
// BeginEdit and EndEdit: links become plain hints before the edit (their node
// indices would go stale) and the hints still sitting on nodes afterwards
// become links again. Every move between the hint and the link lists keeps
// the replacement records on the hints and links they name.
#pragma once

#include <memory>

#include "model/base.h"
#include "model/exarray.h"
#include "model/geometry.h"

class BYTESTREAM;
class CONTOUR;
class GLYPH;
class WEIGHTVECTOR;
struct VIEWXFORM;

// One hint value of one master. A band may be given from either edge: {p, w}
// and {p + w, -w} are the same hint.
struct SHINT {
  int16 position;  // first edge, font units
  int16 width;     // first to second edge; may be negative
};

// Ghost hints and links. A width of kGhostWidth1 (-21) pairs with the link
// code kGhostNode1 (-1): the stem edge lies at position + width; a width of
// kGhostWidth2 (-20) pairs with kGhostNode2 (-2): the edge lies at position.
constexpr int16 kGhostWidth1 = -21;
constexpr int16 kGhostWidth2 = -20;
constexpr int32 kGhostNode1 = -1;
constexpr int32 kGhostNode2 = -2;
// The value scratch hint buffers start with.
constexpr SHINT kDefaultHint = {0, 21};
constexpr int kMaxHintMasters = 16;

// Rows of stem values (hints or guides), `masters` SHINTs a row, for another
// master count: each row twice over (masters * 2 a row), or, for `count`
// masters, master k the blend of the pair pairs[k] = (a, b) at t (a + (b - a)
// t, rounded); a pair naming a master outside [0, masters) gives {0, 0}.
void DoubleStemRows(const EXARRAY<SHINT>& from, int masters, EXARRAY<SHINT>* to);
void InterpolateStemRows(const EXARRAY<SHINT>& from, int masters, int count,
                         const IPOINT* pairs, double t, EXARRAY<SHINT>* to);

// A stem as two node indices of the glyph outline; node2 may be a ghost code.
struct HLINK {
  int32 node1;
  int32 node2;

  // One SHINT per master of the outline; 0 (out untouched) when a node index
  // is outside the outline.
  int ToHint(const CONTOUR* outline, SHINT* out, int dir) const;
  // Finds nodes for the hint's two edges (hint: one SHINT per outline
  // master; master -1 = judge all masters); 1 and this link set on success.
  int FromHint(const CONTOUR* outline, const SHINT* hint, int dir, int master);
  // Node indices at or above at grow by delta (ghost codes stay).
  void ShiftNodes(int at, int delta);
  // 1 when a node lies in [at, at + count) (the caller deletes the link);
  // otherwise indices above at drop by count and 0 is returned.
  int RemoveNodes(int at, int count);
};

#pragma pack(push, 2)
// One record of the hint-replacement program.
struct REPLACERECORD {
  enum : int16 { kHorizontal = 1, kVertical = 2, kNewSet = 255 };
  int16 kind;
  // Kinds 1 and 2: index into that direction's combined list (its hints,
  // then its links). Kind 255: the node from which the set is in force, in
  // magnitude; the sign is a flag that every operation keeps.
  int32 value;
};
#pragma pack(pop)
static_assert(sizeof(REPLACERECORD) == 6, "replacement records are packed");

class GLYPHHINTS {
 public:
  int32 masters = 1;
  int32 toolIndex[4] = {-1, -1, -1, -1};  // the hint or link a tool is editing
  std::unique_ptr<EXARRAY<SHINT>> hHints;  // never null after Init
  std::unique_ptr<EXARRAY<SHINT>> vHints;
  std::unique_ptr<EXARRAY<HLINK>> hLinks;  // null when there are none
  std::unique_ptr<EXARRAY<HLINK>> vLinks;
  EXARRAY<REPLACERECORD> replace;
  int32 savedH = -1;  // hint counts saved by BeginEdit; -1 = none
  int32 savedV = -1;
  int32 editDepth = 0;

  explicit GLYPHHINTS(int masterCount = 1);
  // One-master instance of src: master m, or blended through wv for m = -1.
  GLYPHHINTS(const GLYPHHINTS& src, int master, const WEIGHTVECTOR* wv);
  ~GLYPHHINTS();
  GLYPHHINTS(const GLYPHHINTS&) = delete;
  GLYPHHINTS& operator=(const GLYPHHINTS&) = delete;

  void Init(int masterCount);
  void Assign(const GLYPHHINTS* src);
  // Copies of twice the masters (null past the master limit), respectively
  // of `count` masters blending the pairs at t (null for a bad count).
  std::unique_ptr<GLYPHHINTS> DoubleMasters() const;
  std::unique_ptr<GLYPHHINTS> InterpolateMasters(int count, const IPOINT* pairs, double t) const;
  void ExpandMaster(int m);

  EXARRAY<SHINT>* Hints(int dir) const {
    return dir == 1 ? hHints.get() : dir == 2 ? vHints.get() : nullptr;
  }
  EXARRAY<HLINK>* Links(int dir) const {
    return dir == 1 ? hLinks.get() : dir == 2 ? vLinks.get() : nullptr;
  }
  // The values of hint i of direction dir (masters SHINTs), or null.
  SHINT* Hint(int dir, int i) const;
  bool HasHintsOrLinks() const;

  int FindHint(int dir, const SHINT* values) const;
  int ReverseHint(int index, int dir);
  int ReverseLink(int index, int dir, bool apply);
  void CountAll(int* h, int* v) const;
  static int FindLink(const EXARRAY<HLINK>* list, const HLINK& link);
  void ClearReplacement();

  int FindInSet(int kind, int value, int start) const;
  int FindSetAtNode(int node) const;
  int SetStartAt(int node) const;

  int LinkToHint(const CONTOUR* outline, int index, int dir);
  int HintToLink(const CONTOUR* outline, int index, int dir, bool apply);
  int LinksToHints(const CONTOUR* outline);
  int HintsToLinks(const CONTOUR* outline, int firstH, int firstV, int master);
  int BeginEdit(const CONTOUR* outline);
  int EndEdit(const CONTOUR* outline);
  void Merge(const GLYPHHINTS* other, int nodeOffset);
  // Every hint, then every link converted to a hint value, of each direction
  // into records of 16 SHINT (the first `masters` written); the links are
  // resolved on the glyph's mask while outline and mask are exchanged. With
  // normalise, negative widths are flipped (horizontal ghosts excepted).
  // Defined with the glyph (model/hintconflicts.cpp).
  void CollectHints(const GLYPH* glyph, SHINT* hOut, SHINT* vOut, int* hCount, int* vCount,
                    bool normalise) const;

  // The hints body: hint lists and replacement program (not the links).
  bool Write(BYTESTREAM* s) const;
  bool Read(BYTESTREAM* s);
  // The links body.
  bool WriteLinks(BYTESTREAM* s) const;
  bool ReadLinks(BYTESTREAM* s);

  // Hit tests in a glyph view; -1 unless the view shows hints.
  int HitHint(const VIEWXFORM* view, int tolerance, const IPOINT* pt, int dir, int* edge,
              int* coord) const;
  int HitLink(const VIEWXFORM* view, int tolerance, const CONTOUR* outline, const IPOINT* pt,
              int dir, int* edge, int* coord) const;
  int HitLinkAtPoints(const VIEWXFORM* view, int tolerance, const EXARRAY<int32>* nodePoints,
                      const IPOINT* pt, int dir, int* edge, int* coord) const;

 private:
  void ResetHintLists(int masterCount);
  std::unique_ptr<EXARRAY<HLINK>>& LinkSlot(int dir) { return dir == 1 ? hLinks : vLinks; }
  // The index of the link, appended unless it is there already.
  int AppendLink(int dir, const HLINK& link);
  // The replacement records of direction dir follow an entry of its
  // combined list that goes from index `from` to `to` (in the list without
  // it): inserted there, or merged into the entry there; to < 0 drops the
  // entry's records.
  void FollowEntry(int dir, int from, int to, bool inserted);
  void RemoveLink(int dir, int index);
};
