/*
 * Keeps a glyph's stem hints in two forms and turns one into the other: hints hold a position and
 * width per master, links name the outline nodes the edges lie on. In each direction the two lists
 * share one numbering, hints first and links behind them, and the replacement records point into
 * it. A change that moves an entry therefore has to renumber the records too, which FollowEntry
 * does for single conversions and Merge does for whole glyphs. BeginEdit and EndEdit bracket an
 * edit: links become hints for its duration and are looked up from the outline again afterwards.
 * Hint rows, records and links are written and read as separate bodies, and hit tests bring either
 * form to a plain position and width first.
 */
#include "model/glyphhints.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <utility>
#include <vector>

#include "model/bytestream.h"
#include "model/contour.h"
#include "model/coordscan.h"
#include "model/hintlinks.h"
#include "model/viewxform.h"
#include "model/weightvector.h"

namespace {

// The clamp is what lets the methods below fill fixed arrays of kMaxHintMasters entries in loops
// that run to masters.
int ClampMasters(int m) { return m < 1 ? 1 : m > kMaxHintMasters ? kMaxHintMasters : m; }

// Widened before negating, because the most negative int32 has no positive counterpart in 32 bits.
int64 Magnitude(int32 v) { return v < 0 ? -int64(v) : int64(v); }

// The coordinate of node n in master m (y for dir 1, x for dir 2); false for
// a node outside the outline or one without points.
bool NodeCoord(const CONTOUR* outline, int n, int m, int dir, int* out) {
  if (!outline || n < 0 || n >= outline->count || m < 0 || m >= outline->masters) return false;
  const NODE* node = outline->GetNode(n);
  if (!node || node->PointCount() == 0) return false;
  const SPOINT& p = node->Point(0, m, outline->masters);
  *out = dir == 1 ? p.y : p.x;
  return true;
}

// Blends per-master values, values[i] for master i, with the given weights
// over the masters both have; rounded as coordinates are.
int16 BlendValues(const int16* values, int stride, int masters, const double* weights,
                  int weightCount) {
  // Stops at the shorter of the two, so surplus masters or weights add nothing. Positions 100 and
  // 200 with weights 0.25 and 0.75 give 175.
  int n = masters < weightCount ? masters : weightCount;
  double sum = 0.0;
  for (int i = 0; i < n; ++i) sum += double(values[i * stride]) * weights[i];
  return RoundShort(sum);
}

// The list's item is a whole row of one SHINT per master, so count is the number of hints, and
// hint i starts at items + i * masters.
std::unique_ptr<EXARRAY<SHINT>> NewHintList(int masters) {
  return std::make_unique<EXARRAY<SHINT>>(masters);
}

// A missing list stays missing in the copy, since a null list is how a direction without links is
// held.
std::unique_ptr<EXARRAY<HLINK>> CopyLinks(const EXARRAY<HLINK>* src) {
  if (!src) return nullptr;
  auto list = std::make_unique<EXARRAY<HLINK>>(1);
  list->Assign(*src);
  return list;
}

}  // namespace

// ---- HLINK ----

int HLINK::ToHint(const CONTOUR* outline, SHINT* out, int dir) const {
  // The result is built in a local array and copied out only once every master has succeeded, so a
  // link that fails leaves out untouched. Nodes at y 100 and 140 give {100, 40}; swapped ends give
  // {140, -40}.
  if (!outline || !out || node1 < 0 || node1 >= outline->count || node2 >= outline->count)
    return 0;
  SHINT values[kMaxHintMasters];
  const int masters = outline->masters;
  for (int m = 0; m < masters && m < kMaxHintMasters; ++m) {
    int c1, c2;
    if (!NodeCoord(outline, node1, m, dir, &c1)) return 0;
    if (node2 >= 0) {
      if (!NodeCoord(outline, node2, m, dir, &c2)) return 0;
      values[m] = {int16(c1), int16(c2 - c1)};
    } else if (node2 == kGhostNode2) {
      // A ghost link has one real node, and its width comes from a constant. Here the node's
      // coordinate is the position itself.
      values[m] = {int16(c1), kGhostWidth2};
    } else {
      // For this ghost the position is set 21 units past the node, so the node does not lie on the
      // hint's position. LinkFromHint and the link hit tests both allow for that.
      values[m] = {int16(c1 + 21), kGhostWidth1};
    }
  }
  for (int m = 0; m < masters && m < kMaxHintMasters; ++m) out[m] = values[m];
  return 1;
}

namespace {

// The nodes a hint's edges can lie on (on-curve nodes with points), in node
// order, with their first points per master: taken once for the hints of
// one outline.
struct EDGE_NODES {
  int masters = 1;
  // Outline node numbers, not ranks among the candidates: off-curve nodes are skipped but still
  // counted. The search works with candidate indices k and goes through this list to get the
  // number stored in a link.
  std::vector<int32> nodes;
  std::vector<SPOINT> points;  // masters per node

  EDGE_NODES() = default;
  explicit EDGE_NODES(const CONTOUR* outline) { Load(outline); }

  // The candidates of another outline; the lists keep their room.
  void Load(const CONTOUR* outline) {
    masters = outline->masters;
    nodes.clear();
    points.clear();
    // The scratch lists hold candidate indices of the previous outline, which mean nothing for the
    // new one.
    near.clear();
    nearFirst.clear();
    nodes.reserve(size_t(std::max(outline->count, 0)));
    points.reserve(size_t(std::max(outline->count, 0)) * size_t(std::max(masters, 0)));
    // The records in order, without building a node index.
    const NODE* node = nullptr;
    for (int n = 0; n < outline->count; ++n) {
      node = n == 0 ? outline->GetNode(0) : node->Next(masters);
      if (!node) break;
      if (node->PointCount() == 0 || node->Type() == nOFF) continue;
      nodes.push_back(n);
      for (int m = 0; m < masters; ++m) points.push_back(node->Point(0, m, masters));
    }
  }
  // With 2 masters, candidate 3 in master 1 is at points[7].
  const SPOINT& Point(size_t k, int m) const { return points[k * size_t(masters) + size_t(m)]; }

  // A list of candidates found near a coordinate. Its room only grows, so
  // that a look-up writes no more than the candidates it reads.
  struct NEAR_LIST {
    std::vector<size_t> at;
    size_t count = 0;
    size_t size() const { return count; }
    size_t operator[](size_t j) const { return at[j]; }
    void clear() { count = 0; }
  };

  // The candidates whose coordinate across the direction (y for 1, x for
  // 2) in master m lies within slack of target, in candidate order: one
  // pass over the candidates, whose few dozen coordinates are read faster
  // in a row than through an ordered copy.
  void Near(int dir, int m, int64 target, int64 slack, NEAR_LIST* out) const {
    const int64 low = target - slack, high = target + slack;
    const size_t n = nodes.size(), step = size_t(masters);
    out->count = 0;
    if (n == 0) return;
    // Room for every candidate is needed even if few match, because the loop below writes an index
    // before it knows whether to keep it.
    if (out->at.size() < n) out->at.resize(n);
    size_t* at = out->at.data();
    if (step == 1) {  // one master: the points in a row
      out->count = PointsWithin(points.data(), n, dir == 1, low, high, at);
      return;
    }
    size_t found = 0;
    const SPOINT* p = points.data() + m;
    for (size_t k = 0; k < n; ++k, p += step) {
      const int64 c = dir == 1 ? p->y : p->x;
      // The index is stored each time, but found moves on only for a match, so the next candidate
      // overwrites a miss. This keeps a branch out of the loop, and found can't pass k.
      at[found] = k;
      found += c >= low && c <= high;
    }
    out->count = found;
  }

  // Scratch of LinkFromHint: the candidates near the first edge, and near
  // the second.
  mutable NEAR_LIST nearFirst, near;
};

// Finds the nodes in three passes: a first edge by coordinate alone, a second edge by coordinate
// and then nearness to the first, and the first edge again by nearness to the second. A negative
// master examines all masters; otherwise only that one counts, though hint must still point to a
// full row. Out is written only when 1 is returned.
int LinkFromHint(const EDGE_NODES& edges, const SHINT* hint, int dir, int master, HLINK* out) {
  const int M = edges.masters;
  int mFirst = 0, mLast = M - 1;
  if (master >= 0) {
    if (master >= M) return 0;
    mFirst = mLast = master;
  }
  // Ghost classes are judged over every master of the outline.
  bool bottomGhost = true, topGhost = true;
  for (int m = 0; m < M; ++m) {
    if (hint[m].width != -20 && hint[m].width != 20) bottomGhost = false;
    if (hint[m].width != kGhostWidth1) topGhost = false;
  }
  const bool ghost = bottomGhost || topGhost;

  // Distance of candidate k to per-master targets: the smallest over the
  // masters examined.
  auto distance = [&](size_t k, const int* target, bool* exact) -> int64 {
    // The smallest distance lets a node match by one master alone, while exact asks for all those
    // examined. Coordinates 100 and 110 against targets 100 and 120 give distance 0, but not
    // exact.
    int64 best = INT64_MAX;
    *exact = true;
    for (int m = mFirst; m <= mLast; ++m) {
      const SPOINT& p = edges.Point(k, m);
      int64 d = std::llabs(int64(dir == 1 ? p.y : p.x) - target[m]);
      if (d != 0) *exact = false;
      if (d < best) best = d;
    }
    return best;
  };
  // One unit of coordinate error weighs as much as a squared distance of 100000000, that is 10000
  // units between the nodes. A node on target but 500 units away scores 250000 and so beats a node
  // 1 unit off target right beside the other edge.
  auto score = [&](size_t k, size_t other, int64 d) -> double {
    double s = 0.0;
    for (int m = mFirst; m <= mLast; ++m) {
      const SPOINT& a = edges.Point(k, m);
      const SPOINT& b = edges.Point(other, m);
      double dx = double(a.x) - b.x, dy = double(a.y) - b.y;
      s += double(d) * 100000000.0 + dx * dx + dy * dy;
    }
    return s;
  };

  int target1[kMaxHintMasters], target2[kMaxHintMasters], first[kMaxHintMasters];
  for (int m = 0; m < M; ++m) {
    first[m] = hint[m].position;
    // For a top ghost the node is looked for at position plus width, because ToHint moves the
    // position away from the node.
    target1[m] = topGhost ? hint[m].position + hint[m].width : hint[m].position;
    target2[m] = hint[m].position + hint[m].width;
  }
  const size_t candidates = edges.nodes.size();
  constexpr size_t kNone = size_t(-1);

  // With one master examined only the candidates within 3 units of a
  // target can count: they are looked up by coordinate, in candidate order,
  // and give what the walk over every candidate gives.
  const bool one = mFirst == mLast;
  auto within3 = [&](const int* target, EDGE_NODES::NEAR_LIST* into) {
    edges.Near(dir, mFirst, target[mFirst], 3, into);
  };

  // First edge: the first exact node, else the nearest within 3 units.
  size_t k1 = kNone;
  int64 nearest = INT64_MAX;
  size_t nearestNode = kNone;
  const EDGE_NODES::NEAR_LIST& nearFirst = edges.nearFirst;
  if (one) within3(target1, &edges.nearFirst);
  for (size_t j = 0, n = one ? nearFirst.size() : candidates; j < n; ++j) {
    const size_t k = one ? nearFirst[j] : j;
    bool exact;
    int64 d = distance(k, target1, &exact);
    // The first exact match in node order ends the search, even if an earlier node had distance 0
    // in just one of the masters.
    if (exact) {
      k1 = k;
      break;
    }
    if (d < nearest) {
      nearest = d;
      nearestNode = k;
    }
  }
  if (k1 == kNone && nearest <= 3) k1 = nearestNode;

  bool haveGhostLink = false;
  HLINK ghostLink{};
  // Ghosts are made for direction 1 only; in direction 2 the same widths go through the ordinary
  // search for two nodes.
  if (dir == 1 && ghost) {
    if (k1 == kNone) return 0;
    ghostLink = {edges.nodes[k1], hint[0].width == kGhostWidth2 ? kGhostNode2 : kGhostNode1};
    // A width of 20 may also be a real stem, so the ghost is only kept in reserve: two matching
    // nodes win over it, and it is used if no second edge turns up.
    if (hint[0].width != 20) {
      *out = ghostLink;
      return 1;
    }
    haveGhostLink = true;
  }
  if (k1 == kNone) return 0;

  // Second edge: the candidate within 3 units nearest to node1.
  size_t k2 = kNone;
  double bestScore = 1e16;
  const EDGE_NODES::NEAR_LIST& near = edges.near;
  if (one) within3(target2, &edges.near);
  for (size_t j = 0, n = one ? near.size() : candidates; j < n; ++j) {
    const size_t k = one ? near[j] : j;
    bool exact;
    int64 d = distance(k, target2, &exact);
    // Another master may bring a candidate within 3 units when all are examined, so the limit
    // applies to the smallest distance. With a single master the look-up has already applied it.
    if (d > 3) continue;
    double s = score(k, k1, d);
    if (s < bestScore) {
      bestScore = s;
      k2 = k;
    }
  }
  if (k2 == kNone) {
    if (haveGhostLink) {
      *out = ghostLink;
      return 1;
    }
    return 0;
  }
  // First edge again, now judged by nearness to node2.
  // The first edge's target is the hint's position but for a top ghost:
  // its candidates are those looked up for it above.
  const bool sameFirst = first[mFirst] == target1[mFirst];
  if (one && !sameFirst) within3(first, &edges.near);
  const EDGE_NODES::NEAR_LIST& nearAgain = sameFirst ? nearFirst : near;
  for (size_t j = 0, n = one ? nearAgain.size() : candidates; j < n; ++j) {
    const size_t k = one ? nearAgain[j] : j;
    bool exact;
    int64 d = distance(k, first, &exact);
    if (d > 3) continue;
    double s = score(k, k2, d);
    // bestScore carries over from the second edge, so node1 changes only for a strictly better
    // score than the pair already has.
    if (s < bestScore) {
      bestScore = s;
      k1 = k;
    }
  }
  out->node1 = edges.nodes[k1];
  out->node2 = edges.nodes[k2];
  return 1;
}

}  // namespace

// Master -1 judges the hint over all masters. The candidates are gathered anew on each call;
// HintsToLinks gathers them once for a whole list.
int HLINK::FromHint(const CONTOUR* outline, const SHINT* hint, int dir, int master) {
  if (!outline || !hint || outline->masters < 1 || outline->masters > kMaxHintMasters) return 0;
  if (master >= outline->masters) return 0;
  return LinkFromHint(EDGE_NODES(outline), hint, dir, master, this);
}

// Follows an insertion in the outline: with 2 nodes inserted at 5, node 5 becomes 7 and node 4
// stays. A negative node2 marks a ghost rather than a node and must not move.
void HLINK::ShiftNodes(int at, int delta) {
  if (node1 >= at) node1 += delta;
  if (node2 >= 0 && node2 >= at) node2 += delta;
}

// Returns 1, with the link unchanged, if either end is among the removed nodes; the link then has
// no valid end left to follow. Otherwise, with 2 nodes removed at 5, node 9 becomes 7 and node 4
// stays.
int HLINK::RemoveNodes(int at, int count) {
  // The end of the range is added up in 64 bits so that a large count can't wrap round.
  auto inside = [&](int32 n) { return n >= at && int64(n) < int64(at) + count; };
  if (inside(node1) || (node2 >= 0 && inside(node2))) return 1;
  if (node1 > at) node1 -= count;
  if (node2 >= 0 && node2 > at) node2 -= count;
  return 0;
}

// ---- GLYPHHINTS: construction and copies ----

GLYPHHINTS::GLYPHHINTS(int masterCount) : replace(1) {
  replace.step = 10;
  Init(masterCount);
}

GLYPHHINTS::GLYPHHINTS(const GLYPHHINTS& src, int master, const WEIGHTVECTOR* wv)
    : replace(1) {
  replace.step = 10;
  Init(1);
  // Links name nodes, which don't depend on the master, so they are copied whole whichever master
  // is taken.
  hLinks = CopyLinks(src.hLinks.get());
  vLinks = CopyLinks(src.vLinks.get());
  for (int dir = 1; dir <= 2; ++dir) {
    const EXARRAY<SHINT>* from = src.Hints(dir);
    EXARRAY<SHINT>* to = Hints(dir);
    for (int i = 0; i < from->count; ++i) {
      const SHINT* h = from->items + size_t(i) * src.masters;
      SHINT v{0, 0};
      if (master >= 0) {
        // A master outside the source's range leaves {0, 0}, but the row is still appended:
        // dropping it would shift the numbers the replacement records use.
        if (master < src.masters) v = h[master];
      } else {
        if (!wv) return;  // nothing to blend with: the rest is left out
        const double* w = dir == 1 ? wv->y : wv->x;
        // The stride of 2 steps over the width that follows each position, as a row alternates
        // between the two; the next line does the same starting from the width.
        v.position = BlendValues(&h[0].position, 2, src.masters, w, wv->count);
        v.width = BlendValues(&h[0].width, 2, src.masters, w, wv->count);
      }
      to->Append(&v, 1);
    }
  }
  replace.Assign(src.replace);
}

GLYPHHINTS::~GLYPHHINTS() = default;

// The row width is fixed when a list is made, so masters and both lists are always replaced
// together. Both hint lists exist from here on, and most methods use them without a null test; the
// link lists, by contrast, may be null.
void GLYPHHINTS::ResetHintLists(int masterCount) {
  masters = ClampMasters(masterCount);
  hHints = NewHintList(masters);
  vHints = NewHintList(masters);
}

void GLYPHHINTS::Init(int masterCount) {
  ResetHintLists(masterCount);
  hLinks.reset();
  vLinks.reset();
  for (int32& t : toolIndex) t = -1;
  // -1 says that no edit has links to restore, and EndEdit tests for it.
  savedH = savedV = -1;
  editDepth = 0;
}

void GLYPHHINTS::Assign(const GLYPHHINTS* src) {
  if (src == this) return;
  hLinks.reset();
  vLinks.reset();
  if (!src) {
    ResetHintLists(1);
    return;
  }
  // The lists must have the source's row width before its rows are assigned. The edit depth, the
  // saved counts and the tool indices are not part of the copy.
  ResetHintLists(src->masters);
  hHints->Assign(*src->hHints);
  vHints->Assign(*src->vHints);
  hLinks = CopyLinks(src->hLinks.get());
  vLinks = CopyLinks(src->vLinks.get());
  replace.Assign(src->replace);
}

std::unique_ptr<GLYPHHINTS> GLYPHHINTS::DoubleMasters() const {
  // Returns null if the doubled rows would no longer fit the fixed arrays of kMaxHintMasters.
  if (masters * 2 > kMaxHintMasters) return nullptr;
  auto out = std::make_unique<GLYPHHINTS>(masters * 2);
  for (int dir = 1; dir <= 2; ++dir) {
    DoubleStemRows(*Hints(dir), masters, out->Hints(dir));
  }
  out->hLinks = CopyLinks(hLinks.get());
  out->vLinks = CopyLinks(vLinks.get());
  out->replace.Assign(replace);
  return out;
}

void DoubleStemRows(const EXARRAY<SHINT>& from, int masters, EXARRAY<SHINT>* to) {
  for (int i = 0; i < from.count; ++i) {
    SHINT v[kMaxHintMasters];
    const SHINT* h = from.items + size_t(i) * masters;
    // The second half repeats the first: masters a, b become a, b, a, b.
    for (int m = 0; m < masters; ++m) v[m] = v[m + masters] = h[m];
    to->Append(v, 1);
  }
}

void InterpolateStemRows(const EXARRAY<SHINT>& from, int masters, int count,
                         const IPOINT* pairs, double t, EXARRAY<SHINT>* to) {
  // Each new master k blends the two source masters named by pairs[k]: t 0 gives x, t 1 gives y.
  // Positions 100 and 140 with t 0.25 give 110. The caller keeps count within kMaxHintMasters, as
  // InterpolateMasters does.
  for (int i = 0; i < from.count; ++i) {
    SHINT v[kMaxHintMasters];
    const SHINT* h = from.items + size_t(i) * masters;
    for (int k = 0; k < count; ++k) {
      const int a = pairs[k].x, b = pairs[k].y;
      if (a < 0 || a >= masters || b < 0 || b >= masters) {
        // A pair naming a master that doesn't exist gives a zero hint in that master only; the row
        // stays in the list, so the numbering holds.
        v[k] = {0, 0};
        continue;
      }
      v[k].position = int16(h[a].position + RoundInt((h[b].position - h[a].position) * t));
      v[k].width = int16(h[a].width + RoundInt((h[b].width - h[a].width) * t));
    }
    to->Append(v, 1);
  }
}

std::unique_ptr<GLYPHHINTS> GLYPHHINTS::InterpolateMasters(int count, const IPOINT* pairs,
                                                     double t) const {
  if (count < 1 || count > kMaxHintMasters || !pairs) return nullptr;
  auto out = std::make_unique<GLYPHHINTS>(count);
  for (int dir = 1; dir <= 2; ++dir) {
    InterpolateStemRows(*Hints(dir), masters, count, pairs, t, out->Hints(dir));
  }
  // Rows keep their number and order, so links and replacement records can be taken over without
  // renumbering.
  out->hLinks = CopyLinks(hLinks.get());
  out->vLinks = CopyLinks(vLinks.get());
  out->replace.Assign(replace);
  return out;
}

void GLYPHHINTS::ExpandMaster(int m) {
  if (m < 0 || m >= masters) return;
  for (int dir = 1; dir <= 2; ++dir) {
    EXARRAY<SHINT>* list = Hints(dir);
    for (int i = 0; i < list->count; ++i) {
      SHINT* h = list->items + size_t(i) * masters;
      for (int k = 0; k < masters; ++k) h[k] = h[m];
    }
  }
}

// ---- Queries and small edits ----

SHINT* GLYPHHINTS::Hint(int dir, int i) const {
  EXARRAY<SHINT>* list = Hints(dir);
  if (!list || i < 0 || i >= list->count) return nullptr;
  return list->items + size_t(i) * masters;
}

bool GLYPHHINTS::HasHintsOrLinks() const {
  return hHints->count || vHints->count || (hLinks && hLinks->count) || (vLinks && vLinks->count);
}

// A hint is also found when given the other way round, so {100, 40} matches {140, -40}. The
// direction is compared master by master, and every master has to match.
int GLYPHHINTS::FindHint(int dir, const SHINT* values) const {
  const EXARRAY<SHINT>* list = Hints(dir);
  if (!list || !values) return -1;
  for (int i = 0; i < list->count; ++i) {
    const SHINT* h = list->items + size_t(i) * masters;
    bool same = true;
    for (int j = 0; j < masters && same; ++j) {
      const SHINT& p = values[j];
      same = (h[j].position == p.position && h[j].width == p.width) ||
             (h[j].position == p.position + p.width && h[j].width == -p.width);
    }
    if (same) return i;
  }
  return -1;
}

// Moves the position to the other edge and negates the width, so {100, 40} becomes {140, -40}; a
// second call restores it.
int GLYPHHINTS::ReverseHint(int index, int dir) {
  SHINT* h = Hint(dir, index);
  if (!h) return 0;
  for (int m = 0; m < masters; ++m) {
    h[m].position = int16(h[m].position + h[m].width);
    h[m].width = int16(-h[m].width);
  }
  return 1;
}

int GLYPHHINTS::ReverseLink(int index, int dir, bool apply) {
  EXARRAY<HLINK>* list = Links(dir);
  if (!list || index < 0 || index >= list->count) return 0;
  HLINK& l = list->items[index];
  // A ghost link has no second node to swap with. With apply false the method only tells whether
  // the link could be reversed.
  if (l.node2 < 0) return 0;
  if (apply) std::swap(l.node1, l.node2);
  return 1;
}

// Gives the length of the shared numbering in each direction, links included.
void GLYPHHINTS::CountAll(int* h, int* v) const {
  if (h) *h = hHints->count + (hLinks ? hLinks->count : 0);
  if (v) *v = vHints->count + (vLinks ? vLinks->count : 0);
}

int GLYPHHINTS::FindLink(const EXARRAY<HLINK>* list, const HLINK& link) {
  if (!list) return -1;
  for (int i = 0; i < list->count; ++i) {
    const HLINK& l = list->items[i];
    if ((l.node1 == link.node1 && l.node2 == link.node2) ||
        (l.node1 == link.node2 && l.node2 == link.node1))
      return i;
  }
  return -1;
}

void GLYPHHINTS::ClearReplacement() { replace.Clear(); }

// Looks from start to the end of that replacement set. The match is tested before the set
// boundary, so a kNewSet record with the wanted value can be found as well.
int GLYPHHINTS::FindInSet(int kind, int value, int start) const {
  for (int i = start < 0 ? 0 : start; i < replace.count; ++i) {
    const REPLACERECORD& r = replace.items[i];
    if (r.kind == kind && r.value == value) return i;
    if (r.kind == REPLACERECORD::kNewSet) return -1;
  }
  return -1;
}

// The sign of a set record's value is ignored; its magnitude is the node number. The index
// returned is that of the kNewSet record, not of the set's first entry.
int GLYPHHINTS::FindSetAtNode(int node) const {
  for (int i = 0; i < replace.count; ++i) {
    const REPLACERECORD& r = replace.items[i];
    if (r.kind == REPLACERECORD::kNewSet && Magnitude(r.value) == node) return i;
  }
  return -1;
}

// Returns the index of the first record of the set in force at node. For H0, NewSet 5, H1, NewSet
// 9, H2, node 7 gives 2 and node 3 gives 0, the records before any set. A negative node never
// meets the break and gives the last set.
int GLYPHHINTS::SetStartAt(int node) const {
  int64 start = 0;
  int result = 0;
  for (int i = 0; i < replace.count; ++i) {
    const REPLACERECORD& r = replace.items[i];
    if (r.kind != REPLACERECORD::kNewSet) continue;
    int64 n = Magnitude(r.value);
    if (n > node && node >= start) break;
    start = n;
    result = i + 1;
  }
  return result;
}

// ---- Conversions ----

int GLYPHHINTS::AppendLink(int dir, const HLINK& link) {
  std::unique_ptr<EXARRAY<HLINK>>& list = LinkSlot(dir);
  const int known = FindLink(list.get(), link);
  if (known >= 0) return known;
  if (!list) list = std::make_unique<EXARRAY<HLINK>>(1);
  list->Append(&link, 1);
  return list->count - 1;
}

// Renumbers the records of one direction after entry from has become entry to, where to is counted
// in the lists as they are after the move. With 3 hints and 2 links, hint 1 turned into a new link
// is from 1, to 4: records 0, 1, 2, 3, 4 become 0, 4, 1, 2, 3.
void GLYPHHINTS::FollowEntry(int dir, int from, int to, bool inserted) {
  const int kind = dir == 1 ? REPLACERECORD::kHorizontal : REPLACERECORD::kVertical;
  for (int i = 0; i < replace.count;) {
    REPLACERECORD& r = replace.items[i];
    if (r.kind != kind) {
      ++i;
      continue;
    }
    if (r.value == from) {
      if (to < 0) {
        // A negative to means the entry is gone, and its records go with it. The index stays put
        // because the next record has moved into this place.
        replace.RemoveAt(i, 1, false);
        continue;
      }
      r.value = to;
    } else {
      // The gap at from is closed before room is opened at to; the order matters because to is
      // counted without the old entry. If the entry merged into one already present, nothing was
      // inserted and only the gap is closed.
      if (r.value > from) --r.value;
      if (inserted && r.value >= to) ++r.value;
    }
    ++i;
  }
}

void GLYPHHINTS::RemoveLink(int dir, int index) {
  std::unique_ptr<EXARRAY<HLINK>>& list = LinkSlot(dir);
  list->RemoveAt(index, 1, true);
  // An emptied list is dropped, and the loop in LinksToHints relies on that to end.
  if (list->count == 0) list.reset();
}

int GLYPHHINTS::LinkToHint(const CONTOUR* outline, int index, int dir) {
  EXARRAY<HLINK>* list = Links(dir);
  if (!list || index < 0 || index >= list->count) return 0;
  if (!outline || outline->masters != masters) return 0;
  SHINT v[kMaxHintMasters];
  // Taken before the append, since the link's old number in the shared numbering is this count
  // plus its index. A new hint takes exactly this number, pushing the links up by one.
  const int hintCount = Hints(dir)->count;
  int to = -1;  // a link that gives no hint goes with its records
  bool inserted = false;
  if (list->items[index].ToHint(outline, v, dir)) {
    to = FindHint(dir, v);
    if (to < 0) {
      Hints(dir)->Append(v, 1);
      to = hintCount;
      inserted = true;
    }
  }
  RemoveLink(dir, index);
  FollowEntry(dir, hintCount + index, to, inserted);
  return 1;
}

int GLYPHHINTS::HintToLink(const CONTOUR* outline, int index, int dir, bool apply) {
  SHINT* h = Hint(dir, index);
  if (!h || !outline || outline->masters != masters) return 0;
  HLINK link{};
  // The link is worked out while h still points at the hint's row, before any list changes. A hint
  // without matching nodes remains a hint.
  if (!link.FromHint(outline, h, dir, -1)) return 0;
  if (!apply) return 1;
  const int linkCount = Links(dir) ? Links(dir)->count : 0;
  const int at = AppendLink(dir, link);
  EXARRAY<SHINT>* list = Hints(dir);
  list->RemoveAt(index, 1, true);
  // list->count is read after the removal, so it is already the number of the first link in the
  // new numbering.
  FollowEntry(dir, index, list->count + at, at == linkCount);
  return 1;
}

int GLYPHHINTS::LinksToHints(const CONTOUR* outline) {
  if (!hLinks && !vLinks) return 0;
  // The same tests stand in LinkToHint, where a failure would leave the link in place; made here
  // first, they ensure that each pass of the loop removes one link.
  if (!outline || outline->masters != masters) return 0;
  // One link after the other, so that the replacement records follow.
  for (int dir = 1; dir <= 2; ++dir)
    while (Links(dir)) LinkToHint(outline, 0, dir);
  return 1;
}

int GLYPHHINTS::HintsToLinks(const CONTOUR* outline, int firstH, int firstV, int master) {
  if (!outline || outline->masters != masters) return 0;
  const bool linkable = outline->masters >= 1 && outline->masters <= kMaxHintMasters &&
                        master < outline->masters;
  // Gathered once for both directions, which holds because converting hints doesn't change the
  // outline.
  const EDGE_NODES edges(outline);
  bool converted = false;
  for (int dir = 1; dir <= 2; ++dir) {
    int i = dir == 1 ? firstH : firstV;
    // A negative start leaves the direction alone; hints before the start are never converted.
    if (i < 0) continue;
    EXARRAY<SHINT>* list = Hints(dir);
    while (i < list->count) {
      HLINK link{};
      if (linkable && LinkFromHint(edges, list->items + size_t(i) * masters, dir, master, &link)) {
        const int linkCount = Links(dir) ? Links(dir)->count : 0;
        const int at = AppendLink(dir, link);
        // i is not advanced after a conversion, as the following hint slides into its place.
        list->RemoveAt(i, 1, true);
        FollowEntry(dir, i, list->count + at, at == linkCount);
        converted = true;
      } else {
        ++i;
      }
    }
  }
  return converted ? 1 : 0;
}

// Gives the links that converting all hints would leave, but changes neither the hints nor their
// replacement records. Links already held come first, and they are given even if the outline is
// missing or has another number of masters. Hints that find no nodes are left out.
void ConvertedLinks(const GLYPHHINTS& hints, const CONTOUR* outline, int master,
                    std::vector<HLINK>* h, std::vector<HLINK>* v) {
  const int masters = hints.masters;
  const bool convert = outline && outline->masters == masters;
  const bool linkable = convert && outline->masters >= 1 && outline->masters <= kMaxHintMasters &&
                        master < outline->masters;
  // The candidates' lists are kept from glyph to glyph within the thread.
  thread_local EDGE_NODES candidates;
  if (linkable) candidates.Load(outline);
  const EDGE_NODES* edges = linkable ? &candidates : nullptr;
  for (int dir = 1; dir <= 2; ++dir) {
    std::vector<HLINK>& out = *(dir == 1 ? h : v);
    out.clear();
    if (const EXARRAY<HLINK>* kept = hints.Links(dir)) out.assign(kept->items, kept->items + kept->count);
    if (!linkable) continue;
    const EXARRAY<SHINT>* list = hints.Hints(dir);
    for (int i = 0; i < list->count; ++i) {
      HLINK link{};
      if (!LinkFromHint(*edges, list->items + size_t(i) * masters, dir, master, &link)) continue;
      // As AppendLink: a link already there, either way round, is not added.
      const bool known = std::any_of(out.begin(), out.end(), [&](const HLINK& l) {
        return (l.node1 == link.node1 && l.node2 == link.node2) ||
               (l.node1 == link.node2 && l.node2 == link.node1);
      });
      if (!known) out.push_back(link);
    }
  }
}

int GLYPHHINTS::BeginEdit(const CONTOUR* outline) {
  // Only the outermost call converts; nested calls just return the depth. Without links it returns
  // 0 and leaves the saved counts at -1.
  ++editDepth;
  if (editDepth > 1) return editDepth;
  if (!hLinks && !vLinks) return 0;
  // Hints made from links are appended behind the existing ones, so these counts mark where they
  // start. With 4 hints and 2 links, EndEdit looks at hints from 4 on and leaves the first 4 as
  // they were.
  savedH = hHints->count;
  savedV = vHints->count;
  return LinksToHints(outline);
}

int GLYPHHINTS::EndEdit(const CONTOUR* outline) {
  if (editDepth > 0) --editDepth;
  if (editDepth > 0) return editDepth;
  // No counts were saved at the start, so there are no links to restore; -1 sets this apart from
  // 0, a conversion that found none.
  if (savedH == -1 && savedV == -1) return -1;
  int r = HintsToLinks(outline, savedH, savedV, -1);
  savedH = savedV = -1;
  return r;
}

void GLYPHHINTS::Merge(const GLYPHHINTS* other, int nodeOffset) {
  if (!other || other == this || !other->HasHintsOrLinks()) return;
  auto move255 = [nodeOffset](int32 v) -> int32 {
    // Moves the magnitude by the offset on either side of zero: with an offset of 10, 5 becomes 15
    // and -5 becomes -15.
    return v > 0 ? int32(int64(v) + nodeOffset) : int32(int64(v) - nodeOffset);
  };
  if (!HasHintsOrLinks()) {
    // With nothing of its own, the glyph takes over the other's lists, masters and program. Only
    // node numbers need moving; entry numbers still fit because the lists are the same.
    Assign(other);
    for (EXARRAY<HLINK>* list : {hLinks.get(), vLinks.get()}) {
      if (!list) continue;
      for (int i = 0; i < list->count; ++i) {
        list->items[i].node1 += nodeOffset;
        if (list->items[i].node2 >= 0) list->items[i].node2 += nodeOffset;
      }
    }
    for (int i = 0; i < replace.count; ++i)
      if (replace.items[i].kind == REPLACERECORD::kNewSet)
        replace.items[i].value = move255(replace.items[i].value);
    return;
  }
  if (other->masters != masters) return;

  // Counts are taken before anything is appended, since the renumbering below depends on the sizes
  // before the merge.
  const int hOwn = hHints->count, vOwn = vHints->count;
  const int hLinkOwn = hLinks ? hLinks->count : 0, vLinkOwn = vLinks ? vLinks->count : 0;
  const int hOther = other->hHints->count, vOther = other->vHints->count;
  const int hLinkOther = other->hLinks ? other->hLinks->count : 0;
  const int vLinkOther = other->vLinks ? other->vLinks->count : 0;

  // The set in force so far, when there was no program yet.
  if (replace.count == 0) {
    for (int i = 0; i < hOwn + hLinkOwn; ++i) {
      REPLACERECORD r{REPLACERECORD::kHorizontal, i};
      replace.Append(&r, 1);
    }
    for (int i = 0; i < vOwn + vLinkOwn; ++i) {
      REPLACERECORD r{REPLACERECORD::kVertical, i};
      replace.Append(&r, 1);
    }
  }
  // Own links move behind the other glyph's hints in the combined lists.
  for (int i = 0; i < replace.count; ++i) {
    REPLACERECORD& r = replace.items[i];
    if (r.kind == REPLACERECORD::kHorizontal && r.value >= hOwn) r.value += hOther;
    else if (r.kind == REPLACERECORD::kVertical && r.value >= vOwn) r.value += vOther;
  }
  // Ends the own program's last set and starts the other glyph's entries at its first node in the
  // merged outline.
  REPLACERECORD start{REPLACERECORD::kNewSet, nodeOffset};
  replace.Append(&start, 1);

  if (hOther) hHints->Append(other->hHints->items, hOther);
  if (vOther) vHints->Append(other->vHints->items, vOther);
  for (int dir = 1; dir <= 2; ++dir) {
    const EXARRAY<HLINK>* from = other->Links(dir);
    if (!from || from->count == 0) continue;
    std::unique_ptr<EXARRAY<HLINK>>& list = LinkSlot(dir);
    if (!list) list = std::make_unique<EXARRAY<HLINK>>(1);
    for (int i = 0; i < from->count; ++i) {
      HLINK l = from->items[i];
      l.node1 += nodeOffset;
      if (l.node2 >= 0) l.node2 += nodeOffset;
      // Appended without AppendLink's search for duplicates, because mapOther counts on every link
      // taking a place of its own.
      list->Append(&l, 1);
    }
  }

  // The merged order is own hints, other hints, own links, other links. With 3 own hints, 2 own
  // links and 4 other hints, the other's hint 1 becomes 4 and its first link, numbered 4, becomes
  // 3 + 4 + 2 = 9.
  auto mapOther = [&](int kind, int32 v) -> int32 {
    if (kind == REPLACERECORD::kHorizontal)
      return v < hOther ? hOwn + v : hOwn + hOther + hLinkOwn + (v - hOther);
    return v < vOther ? vOwn + v : vOwn + vOther + vLinkOwn + (v - vOther);
  };
  if (other->replace.count == 0) {
    for (int i = 0; i < hOther + hLinkOther; ++i) {
      REPLACERECORD r{REPLACERECORD::kHorizontal, mapOther(REPLACERECORD::kHorizontal, i)};
      replace.Append(&r, 1);
    }
    for (int i = 0; i < vOther + vLinkOther; ++i) {
      REPLACERECORD r{REPLACERECORD::kVertical, mapOther(REPLACERECORD::kVertical, i)};
      replace.Append(&r, 1);
    }
  } else {
    for (int i = 0; i < other->replace.count; ++i) {
      REPLACERECORD r = other->replace.items[i];
      if (r.kind == REPLACERECORD::kNewSet) r.value = move255(r.value);
      else if (r.kind == REPLACERECORD::kHorizontal || r.kind == REPLACERECORD::kVertical)
        r.value = mapOther(r.kind, r.value);
      replace.Append(&r, 1);
    }
  }
}

// ---- Bodies ----

bool GLYPHHINTS::Write(BYTESTREAM* s) const {
  if (!s) return false;
  for (int dir = 1; dir <= 2; ++dir) {
    const EXARRAY<SHINT>* list = Hints(dir);
    s->PutInt(list->count);
    for (int i = 0; i < list->count; ++i)
      for (int m = 0; m < masters; ++m) {
        const SHINT& h = list->items[size_t(i) * masters + m];
        s->PutInt(h.position);
        s->PutInt(h.width);
      }
  }
  s->PutInt(replace.count);
  for (int i = 0; i < replace.count; ++i) {
    // The kind takes a single byte, so a kind must lie within 0 to 255 to read back unchanged.
    s->PutByte(uint8(replace.items[i].kind & 0xFF));
    s->PutInt(replace.items[i].value);
  }
  return !s->Overrun();
}

namespace {

// A count read from a stream that cannot be right: negative, or more items
// than the bytes left could hold at minBytes each.
bool CountFits(BYTESTREAM* s, int32 count, int64 minBytes) {
  if (s->Overrun() || count < 0) return false;
  // A stream without data has nothing left, so only a count of 0 passes. With 10 bytes left, 3
  // hints over 2 masters need at least 12 and are refused.
  int64 left = s->data ? int64(s->size) - s->Length() : 0;
  return int64(count) * minBytes <= left;
}

}  // namespace

bool GLYPHHINTS::Read(BYTESTREAM* s) {
  if (!s) return false;
  // Old contents go first, and on failure all three lists end up empty rather than half filled.
  // Links are left as they are.
  hHints->Clear();
  vHints->Clear();
  replace.Clear();
  bool ok = true;
  for (int dir = 1; dir <= 2 && ok; ++dir) {
    int32 n = s->GetInt();
    // Tested before Extend, so that a damaged count can't ask for a huge amount of memory. Each
    // value takes at least one byte, and a hint has two per master.
    if (!CountFits(s, n, 2 * int64(masters))) {
      ok = false;
      break;
    }
    EXARRAY<SHINT>* list = Hints(dir);
    list->Extend(n - 1);
    for (int32 i = 0; i < n; ++i) {
      SHINT v[kMaxHintMasters];
      for (int m = 0; m < masters; ++m) {
        v[m].position = int16(s->GetInt());
        v[m].width = int16(s->GetInt());
      }
      list->Append(v, 1);
    }
  }
  if (ok) {
    int32 r = s->GetInt();
    if (!CountFits(s, r, 2)) {
      ok = false;
    } else {
      replace.Extend(r - 1);
      for (int32 i = 0; i < r; ++i) {
        REPLACERECORD rec;
        rec.kind = int16(s->GetByte());
        rec.value = s->GetInt();
        replace.Append(&rec, 1);
      }
    }
  }
  if (!ok || s->Overrun()) {
    // An impossible count is found before the stream has run out, so the mark is set by hand for
    // whoever checks the stream next.
    s->overrun = true;
    hHints->Clear();
    vHints->Clear();
    replace.Clear();
    return false;
  }
  return true;
}

bool GLYPHHINTS::WriteLinks(BYTESTREAM* s) const {
  if (!s) return false;
  for (int dir = 1; dir <= 2; ++dir) {
    const EXARRAY<HLINK>* list = Links(dir);
    int n = list ? list->count : 0;
    s->PutInt(n);
    for (int i = 0; i < n; ++i) {
      s->PutInt(list->items[i].node1);
      s->PutInt(list->items[i].node2);
    }
  }
  return !s->Overrun();
}

bool GLYPHHINTS::ReadLinks(BYTESTREAM* s) {
  if (!s) return false;
  // Both directions are read into temporaries and moved in only when the whole body was good, so a
  // failure keeps the present links, unlike Read, which empties its lists.
  std::unique_ptr<EXARRAY<HLINK>> read[2];
  bool ok = true;
  for (int d = 0; d < 2 && ok; ++d) {
    int32 n = s->GetInt();
    if (!CountFits(s, n, 2)) {
      ok = false;
      break;
    }
    // No list is made for a count of 0, in keeping with null standing for no links.
    if (n == 0) continue;
    read[d] = std::make_unique<EXARRAY<HLINK>>(1);
    read[d]->Extend(n - 1);
    for (int32 i = 0; i < n; ++i) {
      HLINK l;
      l.node1 = s->GetInt();
      l.node2 = s->GetInt();
      read[d]->Append(&l, 1);
    }
    read[d]->Compact(false);
  }
  if (!ok || s->Overrun()) {
    s->overrun = true;
    return false;
  }
  hLinks = std::move(read[0]);
  vLinks = std::move(read[1]);
  return true;
}

// ---- Hit tests ----

int GLYPHHINTS::HitHint(const VIEWXFORM* view, int tolerance, const IPOINT* pt, int dir,
                        int* edge, int* coord) const {
  if (!view || !pt || !(view->flags & VIEWXFORM::kShowHints)) return -1;
  const EXARRAY<SHINT>* list = Hints(dir);
  if (!list) return -1;
  // The lowest-numbered hint that is hit wins, even where a later one lies closer. Edge and coord
  // are written only on a hit.
  for (int i = 0; i < list->count; ++i) {
    SHINT v = kDefaultHint;
    // Brings the row of masters down to the single position and width to test; a hint for which
    // this fails can't be hit.
    if (!view->ApplyToPoint(list->items + size_t(i) * masters, masters, &v)) continue;
    int r = view->HitHintEdge(v, *pt, dir, tolerance);
    if (r < 0) continue;
    if (edge) *edge = r;
    if (coord) *coord = r == 0 ? v.position : v.position + v.width;
    return i;
  }
  return -1;
}

int GLYPHHINTS::HitLink(const VIEWXFORM* view, int tolerance, const CONTOUR* outline,
                        const IPOINT* pt, int dir, int* edge, int* coord) const {
  if (!view || !pt || !(view->flags & VIEWXFORM::kShowHints)) return -1;
  const EXARRAY<HLINK>* list = Links(dir);
  if (!list || !outline) return -1;
  for (int i = 0; i < list->count; ++i) {
    SHINT values[kMaxHintMasters];
    if (!list->items[i].ToHint(outline, values, dir)) continue;  // a stale link hits nothing
    SHINT v = kDefaultHint;
    if (!view->ApplyToPoint(values, outline->masters, &v)) continue;
    int r = view->HitHintEdge(v, *pt, dir, tolerance);
    if (r < 0) continue;
    // The coordinate has to be taken before the flip below, as it goes by the edge of the hint,
    // not of the link.
    if (coord) *coord = r == 0 ? v.position : v.position + v.width;
    // For this ghost the node lies off the hint's position, so the edges are swapped and the
    // number refers to the link's own ends.
    if (list->items[i].node2 == kGhostNode1) r = 1 - r;
    if (edge) *edge = r;
    return i;
  }
  return -1;
}

int GLYPHHINTS::HitLinkAtPoints(const VIEWXFORM* view, int tolerance,
                                const EXARRAY<int32>* nodePoints, const IPOINT* pt, int dir,
                                int* edge, int* coord) const {
  if (!view || !pt || !(view->flags & VIEWXFORM::kShowHints)) return -1;
  const EXARRAY<HLINK>* list = Links(dir);
  if (!list || !nodePoints || !nodePoints->items) return -1;
  auto coordOf = [&](int32 n) {
    // A point is packed with y in the high and x in the low 16 bits: 0x00640032 is y 100, x 50.
    // The int16 casts bring back negative coordinates.
    uint32 packed = uint32(nodePoints->items[size_t(n) * nodePoints->width]);
    return int(dir == 1 ? int16(uint16(packed >> 16)) : int16(uint16(packed & 0xFFFF)));
  };
  for (int i = 0; i < list->count; ++i) {
    const HLINK& l = list->items[i];
    // The nodes are checked against the point list, as no outline is at hand, and a link pointing
    // beyond it is passed over.
    if (l.node1 < 0 || l.node1 >= nodePoints->count) continue;
    if (l.node2 >= nodePoints->count) continue;
    SHINT v;
    int c1 = coordOf(l.node1);
    if (l.node2 >= 0) v = {int16(c1), int16(coordOf(l.node2) - c1)};
    else if (l.node2 == kGhostNode2) v = {int16(c1), kGhostWidth2};
    else if (l.node2 == kGhostNode1) v = {int16(c1 + 21), kGhostWidth1};
    else continue;
    int r = view->HitHintEdge(v, *pt, dir, tolerance);
    if (r < 0) continue;
    if (coord) *coord = r == 0 ? v.position : v.position + v.width;
    if (l.node2 == kGhostNode1) r = 1 - r;
    if (edge) *edge = r;
    return i;
  }
  return -1;
}
