// Compatible-path blending (see the header).
#include "outline/blend.h"

#include <climits>
#include <cmath>
#include <memory>
#include <vector>

#include "model/iterator.h"
#include "outline/directions.h"
#include "outline/pathfinder.h"

namespace {

int32 Round(double v) { return static_cast<int32>(std::ceil(v - 0.5)); }

int Clamp(int m, const CONTOUR* c) { return m < 0 ? 0 : m >= c->masters ? c->masters - 1 : m; }

// One new outline per contour, every master, nodes copied unchanged.
void SplitContours(const CONTOUR* c, CONTOUR_LIST* out) {
  const int M = c->masters;
  const NODE* n = c->GetNode(0);
  CONTOUR* cur = nullptr;
  for (int i = 0; i < c->count; ++i, n = i < c->count ? n->Next(M) : n) {
    if (!cur || n->Type() == nMOVE) {
      out->push_back(std::make_unique<CONTOUR>(M));
      cur = out->back().get();
    }
    cur->AppendNodeRecord(n);
  }
}

struct SIGNATURE {
  int32 x = 0, y = 0;
  int32 index = 0;  // -1 once taken
  bool negative = false;
};

// Centroid of the nodes' first points and orientation of the control
// polygon, in master m.
SIGNATURE Signature(const CONTOUR* c, int m, int index) {
  const int M = c->masters;
  int64 sx = 0, sy = 0;
  int k = 0;
  double area = 0.0;
  SPOINT first, prev;
  auto edge = [&](const SPOINT& p, const SPOINT& q) { area += double(p.x) * q.y - double(p.y) * q.x; };
  const NODE* n = c->GetNode(0);
  for (int i = 0; i < c->count; ++i, n = i < c->count ? n->Next(M) : n) {
    if (n->PointCount() == 0) continue;
    const SPOINT& e = n->Point(0, m, M);
    sx += e.x;
    sy += e.y;
    if (k == 0) {
      first = e;
    } else if (n->Type() == nCURVE) {
      edge(prev, n->Point(1, m, M));
      edge(n->Point(1, m, M), n->Point(2, m, M));
      edge(n->Point(2, m, M), e);
    } else {
      edge(prev, e);
    }
    prev = e;
    ++k;
  }
  SIGNATURE s;
  s.index = index;
  if (k == 0) return s;
  edge(prev, first);
  s.negative = area < 0.0;
  s.x = Round(double(sx) * (1.0 / k)) + (s.negative ? 10000 : 0);
  s.y = Round(double(sy) * (1.0 / k));
  return s;
}

std::vector<IPOINT> Polygon(const CONTOUR* c, int m) {
  const int M = c->masters;
  std::vector<IPOINT> out;
  const NODE* n = c->GetNode(0);
  for (int i = 0; i < c->count; ++i, n = i < c->count ? n->Next(M) : n)
    if (n->PointCount() > 0) out.emplace_back(n->Point(0, m, M).x, n->Point(0, m, M).y);
  return out;
}

// Nesting moves a contour's signature by 5000 per same-class contour that
// holds its start point (up for positive contours, down for negative ones),
// so that inner and outer contours pair among themselves.
void Nest(const CONTOUR_LIST& list, int m, std::vector<SIGNATURE>* sig) {
  const int n = int(list.size());
  std::vector<std::vector<IPOINT>> poly(n);
  for (int k = 0; k < n; ++k) poly[k] = Polygon(list[k].get(), m);
  for (int cls = 0; cls < 2; ++cls) {
    const bool negative = cls == 1;
    int members = 0;
    for (const SIGNATURE& s : *sig) members += s.negative == negative;
    if (members < 2) continue;
    for (int c = 0; c < n; ++c) {
      if ((*sig)[c].negative != negative || poly[c].empty()) continue;
      const IPOINT start = poly[c][0];
      int inside = 0;
      for (int o = 0; o < n; ++o)
        if (o != c && (*sig)[o].negative == negative && !poly[o].empty() &&
            PixelInPolygon(poly[o].data(), int(poly[o].size()), start.x, start.y))
          ++inside;
      (*sig)[c].y += (negative ? -5000 : 5000) * inside;
    }
  }
}

// ---- One contour pair ----

bool Straight(const CURVE& c) {
  const int64 dx = c.p1.x - c.p0.x, dy = c.p1.y - c.p0.y;
  const int64 ex = int64(c.p2.x) - 2 * c.p1.x + c.p0.x, ey = int64(c.p2.y) - 2 * c.p1.y + c.p0.y;
  const int64 fx = int64(c.p3.x) - 3 * int64(c.p2.x) + 3 * int64(c.p1.x) - c.p0.x;
  const int64 fy = int64(c.p3.y) - 3 * int64(c.p2.y) + 3 * int64(c.p1.y) - c.p0.y;
  return ex * fy - ey * fx == 0 && dx * fy - dy * fx == 0 && dx * ey - dy * ex == 0;
}

// The blend of two pieces; truncated toward zero, not rounded.
CURVE Mix(const CURVE& a, const CURVE& b, double rx, double ry) {
  auto p = [&](const IPOINT& u, const IPOINT& v) {
    return IPOINT(static_cast<int32>(u.x + rx * (double(v.x) - u.x)),
                  static_cast<int32>(u.y + ry * (double(v.y) - u.y)));
  };
  return CURVE(p(a.p0, b.p0), p(a.p1, b.p1), p(a.p2, b.p2), p(a.p3, b.p3));
}

SPOINT S(const IPOINT& p) { return SPOINT(int16(p.x), int16(p.y)); }
bool Same(const IPOINT& p, const IPOINT& q) { return p.x == q.x && p.y == q.y; }

// The cut-up contour of every master of B as one closed contour.
void BuildContour(const std::vector<std::vector<CURVE>>& pieces, CONTOUR* out) {
  const int M = int(pieces.size());
  const size_t P = pieces[0].size();
  out->Init(M);
  uint8 buf[kMaxNodeBytes];
  NODE* n = reinterpret_cast<NODE*>(buf);
  n->header = nMOVE;
  for (int k = 0; k < M; ++k) n->Point(0, k, M) = S(pieces[k][0].p0);
  out->AppendNodeRecord(n);
  for (size_t i = 0; i < P; ++i) {
    bool straight = true, closes = true;
    for (int k = 0; k < M; ++k) {
      straight = straight && Straight(pieces[k][i]);
      closes = closes && Same(pieces[k][i].p3, pieces[k][0].p0);
    }
    if (straight) {
      // The closing line is implied by a closed contour.
      if (i == P - 1 && closes) break;
      n->header = nLINE;
      for (int k = 0; k < M; ++k) n->Point(0, k, M) = S(pieces[k][i].p3);
    } else {
      n->header = nCURVE;
      for (int k = 0; k < M; ++k) {
        n->Point(0, k, M) = S(pieces[k][i].p3);
        n->Point(1, k, M) = S(pieces[k][i].p1);
        n->Point(2, k, M) = S(pieces[k][i].p2);
      }
    }
    out->AppendNodeRecord(n);
  }
}

}  // namespace

int MatchContours(CONTOUR_LIST* la, CONTOUR_LIST* lb, const CONTOUR* a, const CONTOUR* b,
                  int masterA, int masterB) {
  if (!a || !b || a->count < 1 || b->count < 1) return 0;
  SplitContours(a, la);
  SplitContours(b, lb);
  const int n = int(la->size());
  if (n < 1 || int(lb->size()) != n) return 0;
  masterA = Clamp(masterA, a);
  masterB = Clamp(masterB, b);

  std::vector<SIGNATURE> sa(n), sb(n);
  int negA = 0, negB = 0;
  for (int k = 0; k < n; ++k) {
    sa[k] = Signature((*la)[k].get(), masterA, k);
    sb[k] = Signature((*lb)[k].get(), masterB, k);
    negA += sa[k].negative;
    negB += sb[k].negative;
  }
  // Another mix of directions: the stored order is the best guess.
  if (negA != negB) return 1;
  Nest(*la, masterA, &sa);
  Nest(*lb, masterB, &sb);

  CONTOUR_LIST order(n);
  for (int k = 0; k < n; ++k) {
    int best = -1, bestD = INT_MAX;
    for (int j = 0; j < n; ++j) {
      if (sb[j].index < 0) continue;
      const double dx = double(sa[k].x) - sb[j].x, dy = double(sa[k].y) - sb[j].y;
      const int d = static_cast<int>(std::sqrt(dx * dx + dy * dy));
      // The first of equal distances wins.
      if (best < 0 || d < bestD) best = j, bestD = d;
    }
    sb[best].index = -1;
    order[k] = std::move((*lb)[best]);
  }
  for (int k = 0; k < n; ++k) (*lb)[k] = std::move(order[k]);
  return 1;
}

std::unique_ptr<CONTOUR> BlendContour(const CONTOUR* a, CONTOUR* b, int masterA, int masterB,
                                      double ratioX, double ratioY) {
  if (!a || !b || a->count < 1 || b->count < 1) return nullptr;
  masterA = Clamp(masterA, a);
  masterB = Clamp(masterB, b);
  blend_path_finder f;
  if (!f.Find(a, masterA, b, masterB) || f.pathLength < 1) return nullptr;

  const EXARRAY<CURVE>& pa = f.piecesA[masterA];
  const int MB = b->masters;
  std::vector<std::vector<CURVE>> outB(MB);
  std::vector<CURVE> mixed;
  auto place = [&](const CURVE& aPiece, auto bPiece) {
    CURVE partner;
    for (int k = 0; k < MB; ++k) {
      const CURVE c = bPiece(k);
      if (k == masterB) {
        partner = c;
        outB[k].push_back(aPiece);
      } else {
        outB[k].push_back(c);
      }
    }
    mixed.push_back(Mix(aPiece, partner, ratioX, ratioY));
  };
  auto pieceB = [&](int k, int seg) -> const CURVE& { return f.piecesB[k].items[seg]; };

  // Each side's position: the piece whose end node was consumed last (at
  // first the one ending at the start node) and the last cut inside the
  // piece after it.
  int consA = pa.count - 1, consB = f.samplesB.items[0].seg;
  double cutA = 0.0, cutB = 0.0;
  bool movedA = false, movedB = false;
  for (int s = 1; s < f.pathLength; ++s) {
    const PATH_SAMPLE& sA = f.samplesA.items[f.path[s].i];
    const PATH_SAMPLE& sB = f.samplesB.items[f.path[s].j];
    const bool nodeA = sA.IsNode(), nodeB = sB.IsNode();
    if (nodeA && nodeB) {
      // A node already consumed gives a point-sized piece, keeping both
      // node lists in step.
      const double tA = sA.seg == consA ? 1.0 : cutA, tB = sB.seg == consB ? 1.0 : cutB;
      place(pa.items[sA.seg].Tail(tA), [&](int k) { return pieceB(k, sB.seg).Tail(tB); });
      consA = sA.seg, consB = sB.seg;
      cutA = cutB = 0.0;
      movedA = movedB = true;
    } else if (nodeA) {
      if (sA.seg == consA) continue;
      const double t0 = cutB;
      place(pa.items[sA.seg].Tail(cutA), [&](int k) { return pieceB(k, sB.seg).Piece(t0, sB.t); });
      cutB = sB.t;
      consA = sA.seg, cutA = 0.0, movedA = true;
    } else if (nodeB) {
      if (sB.seg == consB) continue;
      const double t0 = cutB;
      place(pa.items[sA.seg].Piece(cutA, sA.t), [&](int k) { return pieceB(k, sB.seg).Tail(t0); });
      consB = sB.seg, cutB = 0.0, movedB = true;
      cutA = sA.t;
    }
  }
  // Close with the last pair. The piece ending at the start node counts as
  // consumed only after a node was consumed on that side: a contour of one
  // piece has no other node, and its tail from the last cut is still due.
  {
    const PATH_STEP& last = f.path[f.pathLength - 1];
    const PATH_SAMPLE& sA = f.samplesA.items[last.i];
    const PATH_SAMPLE& sB = f.samplesB.items[last.j];
    const double tA = movedA && sA.seg == consA ? 1.0 : cutA;
    const double tB = movedB && sB.seg == consB ? 1.0 : cutB;
    place(pa.items[sA.seg].Tail(tA), [&](int k) { return pieceB(k, sB.seg).Tail(tB); });
  }

  CONTOUR nb(MB);
  BuildContour(outB, &nb);
  b->AssignFrom(&nb);

  if (ratioX < 0.0) return nullptr;
  auto out = std::make_unique<CONTOUR>(1);
  SIMPLE_ITERATOR sink(out.get());
  sink.MoveTo(&mixed[0].p0, 0);
  for (const CURVE& c : mixed) sink.CurveTo(&c);
  sink.EndContour();
  sink.End();
  return out;
}

std::unique_ptr<CONTOUR> BlendOutlines(int* matched, const CONTOUR* a, CONTOUR* b, int masterA,
                                       int masterB, double ratioX, double ratioY) {
  CONTOUR_LIST la, lb;
  const int ok = MatchContours(&la, &lb, a, b, masterA, masterB);
  if (matched) *matched = ok;
  std::unique_ptr<CONTOUR> result = ratioX >= 0.0 ? std::make_unique<CONTOUR>(1) : nullptr;
  if (ok) {
    CONTOUR collector(b->masters);
    for (size_t k = 0; k < la.size(); ++k) {
      std::unique_ptr<CONTOUR> part =
          BlendContour(la[k].get(), lb[k].get(), masterA, masterB, ratioX, ratioY);
      if (part && result && part->count > 0) result->AppendNodeRecords(part.get(), 0, part->count);
      collector.AppendNodeRecords(lb[k].get(), 0, lb[k]->count);
    }
    b->AssignFrom(&collector);
  }
  return result;
}

std::unique_ptr<CONTOUR> BlendOutlines(int* matched, const CONTOUR* a, CONTOUR* b, int masterA,
                                       int masterB, double ratio) {
  return BlendOutlines(matched, a, b, masterA, masterB, ratio, ratio);
}
