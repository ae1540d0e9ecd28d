// The TrueType autohinter: a visual hinting program built from the glyph's
// PostScript hints. Horizontal hints become zone alignments and vertical
// links, vertical hints horizontal links; the other points at the same
// heights and widths are tied to them.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "hinting/tthinterp.h"
#include "model/contour.h"
#include "model/coordscan.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/hintlinks.h"

namespace {

// A glyph's allowance of horizontal three-stem hints (its Type 1 flags).
constexpr uint32 kAllowHStem3 = 0x40000000;

enum : int {
  kPrecisionMask = 0xFF,
  kTripleStems = 0x100,
  kDeltas = 0x200,
  kCenterLinks = 0x400,
  kCusps = 0x800,
  kNestedLinks = 0x1000,
  kAdvanceLink = 0x2000,
};

struct LINK {
  int a, b;
};

// Whether the cosine dot / (|u| |v|) of two vectors of integer parts
// (squared lengths uu and vv, dot of the same sign as the bound c) lies
// beyond c = num / den: den^2 dot^2 against num^2 uu vv, in exact integers
// (the parts here are differences of 16-bit coordinates), with the
// quotient of square roots that the bound was first written with where
// the two sides come close, so that the answer is the same.
template <typename EXACT>
bool CosineBeyond(int64 dot, int64 uu, int64 vv, int num, int den, EXACT exact) {
  using int128 = __int128;
  const int128 lhs = int128(den) * den * int128(dot) * dot;
  const int128 rhs = int128(num) * num * int128(uu) * vv;
  const int128 gap = lhs > rhs ? lhs - rhs : rhs - lhs;
  // A relative gap above 2^-30 is far beyond the rounding of the doubles.
  if (gap > (rhs >> 30) && rhs > 0) return lhs > rhs;
  return exact();
}

// The per-node lists of a run, kept from glyph to glyph so that their room
// is taken once per thread.
struct AUTOHINTER_LISTS {
  std::vector<int> x, y;
  // Bytes, not bits: the loops over every node read them for each link.
  std::vector<uint8> on;
  std::vector<int> first, last;
  std::vector<uint8> doneX, doneY;
  std::vector<int8> flat[2];
  std::vector<LINK> links;
  // The glyph's links with its hints that fall on nodes made links.
  std::vector<HLINK> converted[2];
  // The stems of SpecialStems, their nodes, the orderings it compares and
  // the loops it keeps.
  std::vector<LINK> stems;
  std::vector<int> stemNodes;
  std::vector<const TTH_COMMAND*> before, after;
  std::vector<TTH_PROBLEM> loops;
  // The nodes a loop over those near a height or width walks.
  std::vector<int32> near;
};

AUTOHINTER_LISTS& Lists() {
  thread_local AUTOHINTER_LISTS lists;
  return lists;
}

class AUTOHINTER {
 public:
  AUTOHINTER(TTH_INTERPRETER& in, GLYPH& g, int options, AUTOHINTER_LISTS& lists)
      : in_(in), g_(g), options_(options), x_(lists.x), y_(lists.y), on_(lists.on),
        first_(lists.first), last_(lists.last), doneX_(lists.doneX), doneY_(lists.doneY),
        flat_(lists.flat), links_(lists.links), converted_(lists.converted), lists_(lists) {}
  void Run();

 private:
  TTH_INTERPRETER& in_;
  GLYPH& g_;
  int options_;
  int n_ = 0;  // node count: n the origin phantom point, n + 1 the advance point
  int p_ = 0;  // precision, font units
  int nb_ = 0;
  int cx_ = 0, cy_ = 0;
  std::vector<int>& x_;
  std::vector<int>& y_;
  std::vector<uint8>& on_;
  std::vector<int>& first_;  // contour bounds of each node
  std::vector<int>& last_;
  std::vector<uint8>& doneX_;
  std::vector<uint8>& doneY_;
  // Flat(i, vertical) per node, worked out when first asked (-1 not yet):
  // the nodes do not move while the program is built.
  std::vector<int8>* flat_;
  // The links of the stage being built.
  std::vector<LINK>& links_;
  // The links of each direction (horizontal hints first) the stages start
  // from.
  std::vector<HLINK>* converted_;
  AUTOHINTER_LISTS& lists_;
  int lowest_ = -1, highest_ = -1, leftmost_ = -1, rightmost_ = -1;

  int Coord(int i, bool x) const { return x ? x_[size_t(i)] : y_[size_t(i)]; }
  bool Within(int i, int v, bool x) const { return std::abs(Coord(i, x) - v) <= p_; }
  // The nodes i, in order, with Within(i, v, x) or Within(i, w, x): the
  // loops that pass over every other node walk these alone. The list is
  // the run's one scratch list, good until the next call.
  struct NEAR_NODES {
    const int32* at;
    size_t count;
  };
  NEAR_NODES NodesNear(bool x, int v, int w) const {
    std::vector<int32>& near = lists_.near;
    if (near.size() < size_t(n_)) near.resize(size_t(n_));
    auto bound = [](int64 c) { return int32(std::clamp<int64>(c, INT32_MIN, INT32_MAX)); };
    const std::vector<int>& c = x ? x_ : y_;
    const size_t count = IndicesWithin(c.data(), size_t(n_), bound(int64(v) - p_), bound(int64(v) + p_),
                                       bound(int64(w) - p_), bound(int64(w) + p_), near.data());
    return {near.data(), count};
  }
  std::vector<uint8>& Done(bool x) { return x ? doneX_ : doneY_; }
  int Prev(int i) const;
  int Next(int i) const;
  bool Neighbours(int i, int j) const;
  bool Flat(int i, bool vertical) const;
  bool FlatNode(int i, bool vertical) const;
  bool Curve(int i) const;
  int C() const { return in_.Count(); }
  TTH_COMMAND* Cmd(int i) const { return in_.At(i); }
  TTH_COMMAND* Add(int type, int p0, int p1, int p2 = 0, int p3 = 0);
  void Tie(int end, int i, bool x);
  // The cheap test of the height (or width) first: most points a command
  // names lie elsewhere.
  bool NearNeighbour(int k, int i, bool x) const {
    return k == i || (k >= 0 && k < n_ && Within(k, Coord(i, x), x) && Neighbours(k, i));
  }
  // FindStemForPoints of two nodes: the interpreter's glyph being this one,
  // its nodes' points lie apart as their x_ and y_ do.
  int StemFor(bool vertical, int a, int b) const {
    if (in_.glyph != &g_ || a < 0 || b < 0 || a >= n_ || b >= n_) return in_.FindStemForPoints(vertical, a, b);
    return in_.FindStem(vertical, double(x_[size_t(a)]) - x_[size_t(b)], double(y_[size_t(a)]) - y_[size_t(b)]);
  }
  bool Covered(int i, int end, bool x) const;
  bool CoveredH(int i) const;
  int DeltaBound(int stem, bool vertical) const;
  void Deltas(int node, int stem, bool vertical, int u, int v);
  void VerticalStage();
  void EdgeLink(int a);
  void ZoneLink(int a, int b, int s, bool bottom, int zone);
  void FreeLink(int a, int b, int s);
  void HorizontalStage();
  bool SpecialStems(const std::vector<LINK>& links);
  void TieToStem(int left, int right, const std::vector<int>& stemNodes);
  void StepThreeDeltas(int a, int b, int stem);
  void Cusps();
};

int AUTOHINTER::Prev(int i) const {
  const int f = first_[size_t(i)], l = last_[size_t(i)];
  if (f == l) return -1;
  if (i != f) return i - 1;
  if (x_[size_t(l)] == x_[size_t(f)] && y_[size_t(l)] == y_[size_t(f)] && l - 1 > f) return l - 1;
  return l;
}

int AUTOHINTER::Next(int i) const {
  const int f = first_[size_t(i)], l = last_[size_t(i)];
  if (f == l) return -1;
  if (i != l) return i + 1;
  if (x_[size_t(l)] == x_[size_t(f)] && y_[size_t(l)] == y_[size_t(f)] && f + 1 < l) return f + 1;
  return f;
}

bool AUTOHINTER::Neighbours(int i, int j) const {
  if (i == j || unsigned(i) >= unsigned(n_) || unsigned(j) >= unsigned(n_)) return false;
  if (first_[size_t(i)] != first_[size_t(j)] || first_[size_t(i)] == last_[size_t(i)]) return false;
  if (Prev(i) == j || Next(i) == j) return true;
  const int f = first_[size_t(i)], l = last_[size_t(i)];
  return (i == f && j == l) || (i == l && j == f);
}

bool AUTOHINTER::Flat(int i, bool vertical) const {
  int8& known = flat_[vertical ? 1 : 0][size_t(i)];
  if (known < 0) known = FlatNode(i, vertical) ? 1 : 0;
  return known != 0;
}

bool AUTOHINTER::FlatNode(int i, bool vertical) const {
  if (!on_[size_t(i)]) return false;
  const int pv = Prev(i), nx = Next(i);
  if (pv < 0 || nx < 0) return false;
  const int64 px = x_[size_t(i)] - x_[size_t(pv)], py = y_[size_t(i)] - y_[size_t(pv)];
  const int64 nxx = x_[size_t(nx)] - x_[size_t(i)], ny = y_[size_t(nx)] - y_[size_t(i)];
  int64 m = 4;
  if (px * px + py * py > 36 && nxx * nxx + ny * ny > 36) {
    const int64 itx = int64(x_[size_t(nx)]) - x_[size_t(pv)], ity = int64(y_[size_t(nx)]) - y_[size_t(pv)];
    const double tx = double(itx), ty = double(ity);
    // The lengths matter only when the two directions agree at all.
    const double dot = px * tx + py * ty;
    if (dot > 0) {
      // lt > 0 && dot / (lp * lt) > 0.9, lp and lt the two lengths.
      const bool along = CosineBeyond(px * itx + py * ity, px * px + py * py, itx * itx + ity * ity, 9, 10, [&] {
        const double lp = std::hypot(double(px), double(py)), lt = std::hypot(tx, ty);
        return lt > 0 && dot / (lp * lt) > 0.9;
      });
      if (along) m = 6;
    }
  }
  // m is 4 or 6: the quotient by a constant, without a 64-bit division.
  auto part = [m](int64 v) { return m == 4 ? v / 4 : v / 6; };
  auto within = [&](int64 dx, int64 dy) {
    return vertical ? std::llabs(dy) < part(std::llabs(dx)) : std::llabs(dx) < part(std::llabs(dy));
  };
  return within(px, py) || within(nxx, ny);
}

bool AUTOHINTER::Curve(int i) const {
  if (!on_[size_t(i)]) return false;
  for (int k : {Prev(i), Next(i)}) {
    if (k < 0) return false;
    const int64 dx = x_[size_t(k)] - x_[size_t(i)], dy = y_[size_t(k)] - y_[size_t(i)];
    if (on_[size_t(k)] && dx * dx + dy * dy > 25) return false;
  }
  return true;
}

TTH_COMMAND* AUTOHINTER::Add(int type, int p0, int p1, int p2, int p3) {
  std::unique_ptr<TTH_COMMAND> c = in_.NewCommand(type);
  if (!c) return nullptr;
  c->p[0] = p0;
  c->p[1] = p1;
  c->p[2] = p2;
  c->p[3] = p3;
  return in_.Append(std::move(c));
}

void AUTOHINTER::Tie(int end, int i, bool x) {
  Add(x ? kTthSingleLinkH : kTthSingleLinkV, end, i, -1, Coord(end, x) == Coord(i, x) ? -1 : 0);
  Done(x)[size_t(i)] = true;
}

bool AUTOHINTER::Covered(int i, int end, bool x) const {
  const int single = x ? kTthSingleLinkH : kTthSingleLinkV;
  const int dbl = x ? kTthDoubleLinkH : kTthDoubleLinkV;
  for (int k = 0; k < C(); ++k) {
    const TTH_COMMAND* c = Cmd(k);
    if (c->type == dbl && (NearNeighbour(c->p[0], i, x) || NearNeighbour(c->p[1], i, x))) return true;
    if (c->type != single) continue;
    if (c->p[1] == i || (c->p[0] == i && c->p[1] == end)) return true;
    if (c->p[0] == end && c->p[1] != i && NearNeighbour(c->p[1], i, x)) return true;
  }
  return false;
}

bool AUTOHINTER::CoveredH(int i) const {
  for (int k = 0; k < C(); ++k) {
    const TTH_COMMAND* c = Cmd(k);
    if (c->type == kTthDoubleLinkH && (NearNeighbour(c->p[0], i, true) || NearNeighbour(c->p[1], i, true)))
      return true;
    if (c->type == kTthSingleLinkH && NearNeighbour(c->p[1], i, true)) return true;
  }
  return false;
}

int AUTOHINTER::DeltaBound(int stem, bool vertical) const {
  if (stem == kTthNoStemRound) return 23;
  const FONT* f = in_.font;
  if (!f || stem < 0) return 0;
  const EXARRAY<TTINFO_STEMRECORD>& list = vertical ? f->ttinfo.hstem_data : f->ttinfo.vstem_data;
  return stem < list.count ? list.items[stem].ppm2 - 1 : 0;
}

void AUTOHINTER::Deltas(int node, int stem, bool vertical, int u, int v) {
  const int c = DeltaBound(stem, vertical);
  if (c < 9) return;
  const int type = vertical ? kTthMiddleDeltaV : kTthMiddleDeltaH;
  if (c >= 14) {
    Add(type, node, u, 9, c - 2);
    Add(type, node, v, c - 1, c);
  } else {
    Add(type, node, u, 9, c);
  }
}

// ---- Vertical stage ----

void AUTOHINTER::EdgeLink(int a) {
  const int y = y_[size_t(a)];
  const int z = in_.FindZone(y);
  const int within = z < 0 ? -1 : z < nb_ ? z : z - nb_;
  const NEAR_NODES near = NodesNear(false, y, y);
  for (size_t j = 0; j < near.count; ++j) {
    const int i = near.at[j];
    if (!on_[size_t(i)] || doneY_[size_t(i)]) continue;
    if (i != a && Neighbours(i, a)) continue;
    bool skip = false;
    for (int k = 0; k < C() && !skip; ++k) {
      const TTH_COMMAND* c = Cmd(k);
      const bool zoneAlign = (c->type == kTthAlignTop || c->type == kTthAlignBottom) && c->p[1] == within;
      if ((zoneAlign || c->type == kTthAlignV) && NearNeighbour(c->p[0], i, false)) skip = true;
    }
    if (skip) continue;
    if (z < 0)
      Add(kTthAlignV, i, 0);
    else if (z < nb_)
      Add(kTthAlignBottom, i, z);
    else
      Add(kTthAlignTop, i, z - nb_);
    doneY_[size_t(i)] = true;
  }
}

void AUTOHINTER::ZoneLink(int a, int b, int s, bool bottom, int zone) {
  // bottom: a in bottom zone `zone`, the nodes at b's height linked from
  // it; otherwise b in top zone `zone`, the nodes at a's height linked.
  const int alignType = bottom ? kTthAlignBottom : kTthAlignTop;
  const int aligned = bottom ? a : b, linked = bottom ? b : a;
  const int ya = y_[size_t(aligned)], yl = y_[size_t(linked)];
  const NEAR_NODES atAligned = NodesNear(false, ya, ya);
  for (size_t j = 0; j < atAligned.count; ++j) {
    const int i = atAligned.at[j];
    if (!on_[size_t(i)] || doneY_[size_t(i)]) continue;
    bool skip = false;
    for (int k = 0; k < C() && !skip; ++k) {
      const TTH_COMMAND* c = Cmd(k);
      if (c->type == alignType && c->p[1] == zone && NearNeighbour(c->p[0], i, false)) skip = true;
    }
    if (skip) continue;
    Add(alignType, i, zone);
    doneY_[size_t(i)] = true;
  }
  int last = -1;
  const NEAR_NODES atLinked = NodesNear(false, yl, yl);
  for (size_t j = 0; j < atLinked.count; ++j) {
    const int i = atLinked.at[j];
    if (!on_[size_t(i)] || doneY_[size_t(i)] || !Flat(i, true)) continue;
    // The nearest point aligned to the zone in x.
    int from = -1;
    int64 best = 0;
    for (int k = 0; k < C(); ++k) {
      const TTH_COMMAND* c = Cmd(k);
      if (c->type != alignType || c->p[1] != zone || c->p[0] < 0 || c->p[0] >= n_) continue;
      const int64 d = std::llabs(int64(x_[size_t(c->p[0])]) - x_[size_t(i)]);
      if (from < 0 || d < best) from = c->p[0], best = d;
    }
    if (from < 0) from = aligned;
    if (i == from) continue;
    bool covered = false;
    for (int k = 0; k < C() && !covered; ++k) {
      const TTH_COMMAND* c = Cmd(k);
      if (c->type == kTthDoubleLinkV && (NearNeighbour(c->p[0], i, false) || NearNeighbour(c->p[1], i, false)))
        covered = true;
      else if (c->type == kTthSingleLinkV &&
               (c->p[1] == i || ((c->p[0] == from || (last >= 0 && c->p[0] == last)) &&
                                 NearNeighbour(c->p[1], i, false))))
        covered = true;
    }
    if (covered) continue;
    if (last < 0) {
      Add(kTthSingleLinkV, from, i, s, -1);
      if ((options_ & kDeltas) && Curve(i)) Deltas(i, s, true, bottom ? -1 : 1, bottom ? -2 : 2);
    } else {
      Add(kTthSingleLinkV, last, i, kTthNoStemKeep, y_[size_t(i)] == yl ? -1 : 0);
    }
    doneY_[size_t(i)] = true;
    last = i;
  }
}

void AUTOHINTER::FreeLink(int a, int b, int s) {
  auto exactNeighbour = [&](int k, int e) {
    return k == e || (k >= 0 && k < n_ && y_[size_t(k)] == y_[size_t(e)] && Neighbours(k, e));
  };
  auto isAlignOf = [&](const TTH_COMMAND* c, int e) {
    return ((c->type == kTthSingleLinkV && c->p[1] == e) ||
            ((c->type == kTthAlignTop || c->type == kTthAlignBottom || c->type == kTthAlignV) &&
             c->p[0] == e));
  };
  bool decided = false;
  for (int k = 0; k < C() && !decided; ++k) {
    const TTH_COMMAND* c = Cmd(k);
    int from = -1, to = -1;
    if (c->type == kTthDoubleLinkV && (exactNeighbour(c->p[0], a) || exactNeighbour(c->p[1], a)))
      from = exactNeighbour(c->p[0], a) ? c->p[0] : c->p[1], to = b;
    else if (isAlignOf(c, a))
      from = a, to = b;
    else if (c->type == kTthDoubleLinkV && (exactNeighbour(c->p[0], b) || exactNeighbour(c->p[1], b)))
      from = exactNeighbour(c->p[0], b) ? c->p[0] : c->p[1], to = a;
    else if (isAlignOf(c, b))
      from = b, to = a;
    if (from < 0) continue;
    decided = true;
    if (!doneY_[size_t(to)]) {
      Add(kTthSingleLinkV, from, to, s, -1);
      doneY_[size_t(to)] = true;
    }
  }
  if (!decided && !doneY_[size_t(a)] && !doneY_[size_t(b)]) {
    Add(kTthDoubleLinkV, a, b, s);
    doneY_[size_t(a)] = doneY_[size_t(b)] = true;
  }
  // Only a node at the height of a or b can be tied.
  const NEAR_NODES near = NodesNear(false, y_[size_t(a)], y_[size_t(b)]);
  for (size_t j = 0; j < near.count; ++j) {
    const int i = near.at[j];
    if (!on_[size_t(i)] || doneY_[size_t(i)] || i == a || i == b || Neighbours(i, a) || Neighbours(i, b) ||
        !Flat(i, true))
      continue;
    if (Within(i, y_[size_t(a)], false) && !Covered(i, a, false))
      Tie(a, i, false);
    else if (!doneY_[size_t(i)] && Within(i, y_[size_t(b)], false) && !Covered(i, b, false))
      Tie(b, i, false);
  }
}

void AUTOHINTER::VerticalStage() {
  std::vector<LINK>& links = links_;
  links.clear();
  for (const HLINK& l : converted_[0]) {
    if (l.node1 < 0 || l.node1 >= n_ || l.node2 >= n_) continue;
    links.push_back({l.node1, l.node2});
  }
  auto zoneKind = [&](int node) {  // 1 bottom, 2 top, 0 none
    const int z = in_.FindZone(y_[size_t(node)]);
    return z < 0 ? 0 : z < nb_ ? 1 : 2;
  };
  auto lowUp = [&](const LINK& l, int* lo, int* up) {
    *lo = y_[size_t(l.a)] <= y_[size_t(l.b)] ? l.a : l.b;
    *up = *lo == l.a ? l.b : l.a;
  };
  std::stable_sort(links.begin(), links.end(), [&](const LINK& u, const LINK& v) {
    const bool eu = u.b < 0, ev = v.b < 0;
    if (eu != ev) return eu;
    if (eu) return std::abs(y_[size_t(u.a)] - cy_) > std::abs(y_[size_t(v.a)] - cy_);
    int lu, uu, lv, uv;
    lowUp(u, &lu, &uu);
    lowUp(v, &lv, &uv);
    const int zl1 = zoneKind(lu), zl2 = zoneKind(lv);
    if (zl1 == 1 && zl2 == 0) return true;
    if (zl2 == 1 && zl1 == 0) return false;
    const int zu1 = zoneKind(uu), zu2 = zoneKind(uv);
    if (zu1 == 2 && zu2 == 0) return true;
    if (zu2 == 2 && zu1 == 0) return false;
    return std::abs(y_[size_t(lu)] - cy_) > std::abs(y_[size_t(lv)] - cy_);
  });
  for (const LINK& l : links) {
    if (l.b < 0) {
      EdgeLink(l.a);
      continue;
    }
    if (y_[size_t(l.a)] == y_[size_t(l.b)]) continue;
    int a, b;
    lowUp(l, &a, &b);
    int s = StemFor(false, a, b);
    if (s < 0) s = kTthNoStemRound;
    const int za = in_.FindZone(y_[size_t(a)]);
    const int zb = in_.FindZone(y_[size_t(b)]);
    if (za >= 0 && za < nb_)
      ZoneLink(a, b, s, true, za);
    else if (zb >= nb_)
      ZoneLink(a, b, s, false, zb - nb_);
    else
      FreeLink(a, b, s);
  }
  for (int k = 0; k < C(); ++k) {
    const TTH_COMMAND* c = Cmd(k);
    if (c->type != kTthAlignTop && c->type != kTthAlignBottom && c->type != kTthAlignV) continue;
    const int q = c->p[0];
    if (q < 0 || q >= n_) continue;
    if (lowest_ < 0 || y_[size_t(q)] < y_[size_t(lowest_)]) lowest_ = q;
    if (highest_ < 0 || y_[size_t(q)] > y_[size_t(highest_)]) highest_ = q;
  }
}

// ---- Horizontal stage ----

void AUTOHINTER::TieToStem(int left, int right, const std::vector<int>& stemNodes) {
  const NEAR_NODES near = NodesNear(true, x_[size_t(left)], x_[size_t(right)]);  // the others never tied
  for (size_t j = 0; j < near.count; ++j) {
    const int i = near.at[j];
    if (!on_[size_t(i)] || doneX_[size_t(i)]) continue;
    if (std::find(stemNodes.begin(), stemNodes.end(), i) != stemNodes.end()) continue;
    if (Neighbours(i, left) || Neighbours(i, right)) continue;
    if (Within(i, x_[size_t(left)], true) && !CoveredH(i))
      Tie(left, i, true);
    else if (!doneX_[size_t(i)] && Within(i, x_[size_t(right)], true) && !CoveredH(i))
      Tie(right, i, true);
  }
}

bool AUTOHINTER::SpecialStems(const std::vector<LINK>& links) {
  if (links.size() < 2 || links.size() > 3) return false;
  std::vector<LINK>& stems = lists_.stems;
  stems.assign(links.begin(), links.end());
  for (LINK& l : stems)
    if (x_[size_t(l.a)] > x_[size_t(l.b)]) std::swap(l.a, l.b);
  std::stable_sort(stems.begin(), stems.end(),
                   [&](const LINK& u, const LINK& v) { return x_[size_t(u.a)] < x_[size_t(v.a)]; });
  auto width = [&](const LINK& l) { return x_[size_t(l.b)] - x_[size_t(l.a)]; };
  auto stemOf = [&](const LINK& l) {
    const int s = StemFor(true, l.a, l.b);
    return s < 0 ? kTthNoStemRound : s;
  };
  std::vector<int>& nodes = lists_.stemNodes;
  nodes.clear();
  for (const LINK& l : stems) nodes.push_back(l.a), nodes.push_back(l.b);
  const int n = n_;
  if (stems.size() == 3) {
    if (!(options_ & kTripleStems) || !(g_.state & kAllowHStem3)) return false;
    const LINK &s1l = stems[0], &s2l = stems[1], &s3l = stems[2];
    if (width(s1l) != width(s3l)) return false;
    const int centre2 = x_[size_t(s2l.a)] + x_[size_t(s2l.b)];
    if (centre2 - 2 * x_[size_t(s1l.b)] != 2 * x_[size_t(s3l.a)] - centre2) return false;
    const int s1 = stemOf(s1l), s2 = stemOf(s2l);
    Add(kTthAlignH, n, 0);
    Add(kTthSingleLinkH, n, s1l.a, kTthNoStemKeep, 0);
    Add(kTthSingleLinkH, s1l.a, s1l.b, s1, -1);
    Add(kTthSingleLinkH, s3l.a, s3l.b, s1, -1);
    Add(kTthSingleLinkH, s2l.a, s2l.b, s2, -1);
    Add(kTthSingleLinkH, s1l.a, s2l.a, kTthNoStemRound, -1);
    Add(kTthSingleLinkH, s2l.a, s3l.a, kTthNoStemRound, -1);
    if (options_ & kAdvanceLink) Add(kTthSingleLinkH, s3l.b, n + 1, kTthNoStemRound, -1);
    for (int q : nodes) doneX_[size_t(q)] = true;
    // Each size orders the commands again. An ordering that left the list
    // as it was leaves it so again (and finds the same loops) until a
    // command is added: such a list is not ordered again.
    std::vector<const TTH_COMMAND*>& before = lists_.before;
    std::vector<const TTH_COMMAND*>& after = lists_.after;
    before.clear();
    after.clear();
    bool settled = false;
    std::vector<TTH_PROBLEM>& loops = lists_.loops;
    loops.clear();
    auto take = [this](std::vector<const TTH_COMMAND*>* list) {
      list->clear();
      for (int k = 0; k < C(); ++k) list->push_back(Cmd(k));
    };
    for (int size = 9; size <= 24; ++size) {
      const bool sort = !settled || C() != int(after.size());
      if (sort) take(&before);
      // The outline stays as it is while the commands grow: read once.
      // Only x is looked at, of one point: between the first size and the
      // last (which leave the interpreter as a whole run does) only the
      // commands that decide it run where that can be told.
      int32 now = 0, was = 0;
      bool known = false;
      if (size == 9 || size == 24) {
        if (size == 9)
          in_.ExecuteHorizontal(size, sort);
        else
          in_.ExecuteLoadedHorizontal(size, sort);
        if (sort)
          loops = in_.problems;
        else
          in_.problems = loops;
      } else {
        if (sort) {
          in_.problems.clear();
          in_.SortCommands();
          loops = in_.problems;
        }
        known = in_.HintedX(s3l.a, size, &now, &was);
        if (!known) in_.ExecuteLoadedHorizontal(size, false);
        in_.problems = loops;
      }
      if (sort) {
        take(&after);
        settled = after == before;
      }
      if (!known) {
        const TTH_POINT* p = in_.Point(s3l.a);
        const TTH_POINT* u = in_.Unhinted(s3l.a);
        if (!p || !u) continue;
        now = p->x;
        was = u->x;
      }
      const int32 d = now - was;
      if (std::abs(d) > 51) {
        const int shift = d > 0 ? -8 : 8;
        Add(kTthMiddleDeltaH, s2l.a, shift, size, size);
        Add(kTthMiddleDeltaH, s3l.a, shift, size, size);
      }
    }
    for (const LINK& l : stems) TieToStem(l.a, l.b, nodes);
    return true;
  }
  const LINK &L = stems[0], &R = stems[1];
  const int w1 = width(L), w2 = width(R);
  if (std::abs(w1 - w2) > std::min(w1, w2) / 2) return false;
  if (x_[size_t(R.a)] < x_[size_t(L.b)]) return false;  // overlapping ranges
  const int s1 = stemOf(L), s2 = stemOf(R);
  const bool deltas = (options_ & kDeltas) != 0;
  Add(kTthAlignH, n, 0);
  Add(kTthSingleLinkH, n, L.a, kTthNoStemKeep, 0);
  Add(kTthSingleLinkH, L.a, L.b, s1, -1);
  if (deltas && Curve(L.a) && Curve(L.b)) Deltas(L.b, s1, false, -2, -3);
  if (options_ & kCenterLinks) {
    Add(kTthAlignH, n + 1, 0);
    Add(kTthSingleLinkH, n + 1, R.b, kTthNoStemRound, -1);
    Add(kTthSingleLinkH, R.b, R.a, s2, -1);
  } else {
    Add(kTthAlignH, R.a, 0);
    Add(kTthSingleLinkH, R.a, R.b, s2, -1);
  }
  if (deltas && Curve(R.a) && Curve(R.b)) Deltas(R.a, s2, false, 2, 3);
  for (int q : nodes) doneX_[size_t(q)] = true;
  for (const LINK& l : stems) TieToStem(l.a, l.b, nodes);
  return true;
}

void AUTOHINTER::StepThreeDeltas(int a, int b, int stem) {
  if (!(options_ & kDeltas) || !Curve(a) || !Curve(b)) return;
  const int left = x_[size_t(a)] <= x_[size_t(b)] ? a : b, right = left == a ? b : a;
  if (2 * cx_ < x_[size_t(a)] + x_[size_t(b)])
    Deltas(left, stem, false, 2, 3);
  else
    Deltas(right, stem, false, -2, -3);
}

void AUTOHINTER::HorizontalStage() {
  std::vector<LINK>& links = links_;
  links.clear();
  bool allPairs = true;
  for (const HLINK& l : converted_[1]) {
    if (l.node1 < 0 || l.node1 >= n_ || l.node2 >= n_) continue;
    if (l.node2 < 0) allPairs = false;
    links.push_back({l.node1, l.node2});
  }
  bool special = false;
  if (allPairs && !links.empty() && links.size() <= 3) special = SpecialStems(links);
  if (!special) {
    const int A = std::abs(int(g_.Metrics(0).x));
    int rightEnd = -1;
    for (LINK l : links) {
      if (l.b < 0 || x_[size_t(l.a)] == x_[size_t(l.b)]) continue;
      if (x_[size_t(l.a)] > x_[size_t(l.b)]) std::swap(l.a, l.b);
      const int a = l.a, b = l.b;
      const int xa = x_[size_t(a)], xb = x_[size_t(b)];
      const int w = xb - xa;
      if (std::abs(w - A) < A / 5 && !(A <= in_.upm / 3)) continue;
      int s = StemFor(true, a, b);
      if (s < 0) s = kTthNoStemRound;
      // Attach to an existing link.
      int attached = 0;  // 0 none, 1 made, 2 skipped
      int remembered = -1;
      for (int k = 0; k < C() && !attached; ++k) {
        const TTH_COMMAND* c = Cmd(k);
        if (c->type != kTthSingleLinkH && c->type != kTthDoubleLinkH) continue;
        const int f = c->p[0], sc = c->p[1];
        if (f < 0 || sc < 0 || f >= n_ + 2 || sc >= n_ + 2) continue;
        // The phantom points: the origin and the advance.
        auto xOf = [&](int q) {
          return q < n_ ? x_[size_t(q)] : (q == n_ ? 0 : int(g_.Metrics(0).x)) - in_.originX;
        };
        const int xf = xOf(f), xs = xOf(sc);
        auto near = [&](int q, int v) { return std::abs(x_[size_t(q)] - v) <= p_; };
        if (c->type == kTthDoubleLinkH) {
          const int lo = std::min(xf, xs), hi = std::max(xf, xs);
          if (xa < hi && xb > lo) remembered = k;
        }
        int from = -1, to = -1;
        bool skip = false;
        if (near(b, xf)) {
          skip = near(a, xs) || doneX_[size_t(a)];
          from = f, to = a;
        } else if (near(a, xf)) {
          skip = near(b, xs) || doneX_[size_t(b)];
          from = f, to = b;
        } else if (near(a, xs)) {
          skip = near(b, xf) || doneX_[size_t(b)];
          from = sc, to = b;
        } else if (near(b, xs)) {
          skip = near(a, xf) || doneX_[size_t(a)];
          from = sc, to = a;
        } else {
          continue;
        }
        if (skip) {
          attached = 2;
        } else {
          Add(kTthSingleLinkH, from, to, s, -1);
          doneX_[size_t(to)] = true;
          attached = 1;
        }
      }
      if (attached == 2) continue;
      if (attached == 0) {
        if (doneX_[size_t(a)] || doneX_[size_t(b)]) continue;
        int made[2] = {a, b};
        if ((options_ & kNestedLinks) && remembered >= 0) {
          const TTH_COMMAND* old = Cmd(remembered);
          const int o1 = old->p[0], o2 = old->p[1], so = old->p[2];
          const int x1 = x_[size_t(o1)], x2 = x_[size_t(o2)];
          if (xa < std::min(x1, x2) && xb > std::max(x1, x2)) {
            in_.Remove(remembered);
            Add(kTthDoubleLinkH, a, b, s);
            StepThreeDeltas(a, b, s);
            Add(kTthInterpolateH, o1, a, b, 0);
            Add(kTthSingleLinkH, o1, o2, so, -1);
            doneX_[size_t(o1)] = doneX_[size_t(o2)] = true;
          } else {
            int pa = a, pb = b;
            if (xa < std::min(x1, x2) || xa > std::max(x1, x2)) std::swap(pa, pb);
            Add(kTthInterpolateH, pa, o1, o2, 0);
            if (2 * cx_ < xa + xb) StepThreeDeltas(a, b, s);
            Add(kTthSingleLinkH, pa, pb, s, -1);
          }
        } else {
          Add(kTthDoubleLinkH, a, b, s);
          StepThreeDeltas(a, b, s);
        }
        doneX_[size_t(a)] = doneX_[size_t(b)] = true;
        for (int q : made)
          if (rightEnd < 0 || x_[size_t(q)] > x_[size_t(rightEnd)]) rightEnd = q;
      }
      const NEAR_NODES near = NodesNear(true, xa, xb);  // the others never tied
      for (size_t j = 0; j < near.count; ++j) {
        const int i = near.at[j];
        if (!on_[size_t(i)] || doneX_[size_t(i)] || i == a || i == b || Neighbours(i, a) ||
            Neighbours(i, b) || !Flat(i, false))
          continue;
        if (Within(i, xa, true) && !Covered(i, a, true))
          Tie(a, i, true);
        else if (!doneX_[size_t(i)] && Within(i, xb, true) && !Covered(i, b, true))
          Tie(b, i, true);
      }
    }
    if ((options_ & kAdvanceLink) && rightEnd >= 0 && x_[size_t(rightEnd)] > 3 * A / 4)
      Add(kTthSingleLinkH, rightEnd, n_ + 1, kTthNoStemRound, -1);
  }
  for (int k = 0; k < C(); ++k) {
    const TTH_COMMAND* c = Cmd(k);
    if (c->type != kTthSingleLinkH && c->type != kTthDoubleLinkH) continue;
    for (int q : {c->p[0], c->p[1]}) {
      if (q < 0 || q >= n_) continue;
      if (leftmost_ < 0 || x_[size_t(q)] < x_[size_t(leftmost_)]) leftmost_ = q;
      if (rightmost_ < 0 || x_[size_t(q)] > x_[size_t(rightmost_)]) rightmost_ = q;
    }
  }
}

// ---- Cusps ----

void AUTOHINTER::Cusps() {
  struct CUSP {
    int node;
    bool hx, hy;
  };
  std::vector<CUSP> cusps;
  int kept = -1;
  for (int i = 0; i < n_; ++i) {
    if (i == first_[size_t(i)]) kept = last_[size_t(i)];
    const int nx = i == last_[size_t(i)] ? first_[size_t(i)] : i + 1;
    const int64 dx = x_[size_t(nx)] - x_[size_t(i)], dy = y_[size_t(nx)] - y_[size_t(i)];
    if (dx * dx + dy * dy <= 36) continue;
    if (on_[size_t(i)] && kept >= 0) {
      // Only a turn back past a right angle can be a cusp: the lengths are
      // worked out for those alone. The parts are differences of 16-bit
      // coordinates, their products exact in 64 bits.
      const int64 iux = int64(x_[size_t(i)]) - x_[size_t(kept)], iuy = int64(y_[size_t(i)]) - y_[size_t(kept)];
      const int64 idot = iux * dx + iuy * dy;
      if (idot < 0) {
        const double ux = double(iux), uy = double(iuy);
        const double dot = double(idot);
        // lu > 0 && dot / (lu * ln) < -0.25, lu and ln the two lengths.
        const bool cusp = CosineBeyond(idot, iux * iux + iuy * iuy, dx * dx + dy * dy, 1, 4, [&] {
          const double lu = std::hypot(ux, uy), ln = std::hypot(double(dx), double(dy));
          return lu > 0 && dot / (lu * ln) < -0.25;
        });
        if (cusp) cusps.push_back({i, doneX_[size_t(i)] != 0, doneY_[size_t(i)] != 0});
      }
    }
    kept = i;
  }
  if (cusps.empty()) return;
  const int count = C();
  for (int k = 0; k < count; ++k) {
    const TTH_COMMAND* c = Cmd(k);
    if (c->type < kTthSingleLinkH || c->type > kTthDoubleLinkV) continue;
    const bool x = c->type == kTthSingleLinkH || c->type == kTthDoubleLinkH;
    const int f = c->p[0], s = c->p[1];
    if (f < 0 || s < 0 || f >= n_ || s >= n_) continue;
    if (std::abs(Coord(f, x) - Coord(s, x)) < 3) continue;
    const int lo = std::min(Coord(f, x), Coord(s, x)), hi = std::max(Coord(f, x), Coord(s, x));
    for (CUSP& q : cusps) {
      bool& handled = x ? q.hx : q.hy;
      if (Neighbours(q.node, f) || Neighbours(q.node, s)) {
        handled = true;
        continue;
      }
      const int v = Coord(q.node, x);
      if (!handled && v > lo && v < hi) {
        Add(x ? kTthInterpolateH : kTthInterpolateV, q.node, f, s, -1);
        handled = true;
      }
    }
  }
  for (CUSP& q : cusps) {
    if (!q.hx && leftmost_ >= 0 && rightmost_ >= 0 && x_[size_t(q.node)] > x_[size_t(leftmost_)] &&
        x_[size_t(q.node)] < x_[size_t(rightmost_)])
      Add(kTthInterpolateH, q.node, leftmost_, rightmost_, -1);
    if (!q.hy && lowest_ >= 0 && highest_ >= 0 && y_[size_t(q.node)] > y_[size_t(lowest_)] &&
        y_[size_t(q.node)] < y_[size_t(highest_)])
      Add(kTthInterpolateV, q.node, lowest_, highest_, -1);
  }
}

void AUTOHINTER::Run() {
  in_.Clear();
  n_ = g_.count;
  // An open contour leaves the glyph without commands: the walk below
  // stops at its move.
  if (!g_.hints || n_ <= 0) return;
  const int masters = g_.masters;
  x_.assign(size_t(n_), 0);
  y_.assign(size_t(n_), 0);
  on_.assign(size_t(n_), 0);
  first_.assign(size_t(n_), 0);
  last_.assign(size_t(n_), 0);
  int start = 0;
  int xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  // The nodes in order, without the node index; their box on the way.
  const NODE* node = nullptr;
  for (int i = 0; i < n_; ++i) {
    node = i == 0 ? g_.GetNode(0) : node->Next(masters);
    if (!node || node->PointCount() == 0) return;
    if (node->Type() == nMOVE && (node->header & nOPEN)) return;
    const SPOINT& at = node->Point(0, 0, masters);
    const int px = at.x - in_.originX, py = at.y - in_.originY;
    x_[size_t(i)] = px;
    y_[size_t(i)] = py;
    if (i == 0) {
      xmin = xmax = px;
      ymin = ymax = py;
    } else {
      xmin = std::min(xmin, px);
      xmax = std::max(xmax, px);
      ymin = std::min(ymin, py);
      ymax = std::max(ymax, py);
    }
    on_[size_t(i)] = node->Type() != nOFF;
    if (node->Type() == nMOVE) start = i;
    first_[size_t(i)] = start;
  }
  for (int i = n_ - 1, end = n_ - 1; i >= 0; --i) {
    last_[size_t(i)] = end;
    if (i == first_[size_t(i)]) end = i - 1;
  }
  doneX_.assign(size_t(n_), 0);
  doneY_.assign(size_t(n_), 0);
  for (int d = 0; d < 2; ++d) flat_[d].assign(size_t(n_), int8(-1));
  const int upm = in_.upm > 0 ? in_.upm : 1000;
  p_ = (options_ & kPrecisionMask) * upm / 1000;
  nb_ = int(in_.fontBottomZones.size());
  cx_ = (xmin + xmax) / 2;
  cy_ = (ymin + ymax) / 2;
  // Hints that fall on nodes count as links; the glyph keeps its own.
  ConvertedLinks(*g_.hints, &g_, 0, &converted_[0], &converted_[1]);
  VerticalStage();
  HorizontalStage();
  if (options_ & kCusps) Cusps();
}

}  // namespace

void TTH_INTERPRETER::AutoHint(GLYPH* g, int options) {
  if (!g) {
    Clear();
    return;
  }
  AUTOHINTER(*this, *g, options, Lists()).Run();
}
