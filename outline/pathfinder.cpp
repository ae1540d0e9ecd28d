// Blend path finder: contour sampling and the banded search (see the header).
#include "outline/pathfinder.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// Halves go down: 2.5 becomes 2 and -2.5 becomes -3.
int32 Round(double v) { return static_cast<int32>(std::ceil(v - 0.5)); }

template <typename T>
void Push(EXARRAY<T>* a, const T& v) {
  a->Append(&v, 1);
}

}  // namespace

// ---- MEASURE_LEN_ITERATOR ----

void MEASURE_LEN_ITERATOR::Add(double d) { total = static_cast<int32>(double(total) + d); }

void MEASURE_LEN_ITERATOR::MoveTo(const IPOINT* p, int) {
  startX = x = p->x;
  startY = y = p->y;
}

// Add drops the fraction each time, so three lines of length 1.41 count as 3, not 4. Curve lengths
// are rounded instead.
void MEASURE_LEN_ITERATOR::LineTo(const IPOINT* p) {
  Add(std::hypot(double(p->x) - x, double(p->y) - y));
  x = p->x;
  y = p->y;
}

void MEASURE_LEN_ITERATOR::Segment(const VECTOR* v) {
  Add(std::hypot(double(v->x1) - v->x0, double(v->y1) - v->y0));
}

void MEASURE_LEN_ITERATOR::CurveTo(const CURVE* c) {
  total += Round(c->Length(10));
  x = c->p3.x;
  y = c->p3.y;
}

void MEASURE_LEN_ITERATOR::SplineTo(const SHORTSPLINE* s, int) {
  // The stream doubles spline coordinates.
  const IPOINT p0(s->p0.x / 2, s->p0.y / 2), p1(s->p1.x / 2, s->p1.y / 2),
      p2(s->p2.x / 2, s->p2.y / 2);
  // Raises the quadratic to a cubic, with controls two thirds of the way from each end to p1, so
  // that CurveTo can measure it.
  const CURVE c(p0, IPOINT((p0.x + 2 * p1.x) / 3, (p0.y + 2 * p1.y) / 3),
                IPOINT((p2.x + 2 * p1.x) / 3, (p2.y + 2 * p1.y) / 3), p2);
  CurveTo(&c);
}

// Counts the straight way back to the start, which is zero if the contour already ends there.
void MEASURE_LEN_ITERATOR::EndContour() {
  Add(std::hypot(double(startX) - x, double(startY) - y));
  x = startX;
  y = startY;
}

// ---- Pieces and samples ----

namespace {

// A straight piece: controls at 0.33333 of the chord (not 1/3), rounded.
CURVE LinePiece(const IPOINT& p, const IPOINT& e) {
  const IPOINT r(Round((e.x - p.x) * 0.33333), Round((e.y - p.y) * 0.33333));
  return CURVE(p, IPOINT(p.x + r.x, p.y + r.y), IPOINT(e.x - r.x, e.y - r.y), e);
}

// The exact cubic of the quadratic (p, q, e); divisions truncate.
CURVE QuadPiece(const IPOINT& p, const IPOINT& q, const IPOINT& e) {
  return CURVE(p, IPOINT((p.x + 2 * q.x) / 3, (p.y + 2 * q.y) / 3),
               IPOINT((e.x + 2 * q.x) / 3, (e.y + 2 * q.y) / 3), e);
}

IPOINT Pt(const NODE* n, int j, int m, int M) {
  const SPOINT& s = n->Point(j, m, M);
  return IPOINT(s.x, s.y);
}

}  // namespace

// perMaster must hold one array per master. Masters are cut at the same nodes, so piece k means
// the same stretch in each of them, and the count of the first stands for all.
int ContourPieces(const CONTOUR* c, EXARRAY<CURVE>* perMaster) {
  const int M = c->masters;
  for (int m = 0; m < M; ++m) perMaster[m].count = 0;
  if (c->count < 1) return 0;
  bool endDiffers = false;
  for (int m = 0; m < M; ++m) {
    EXARRAY<CURVE>* out = &perMaster[m];
    const NODE* n = c->GetNode(0);
    const IPOINT first = Pt(n, 0, m, M);
    IPOINT p = first, q;
    bool run = false;
    for (int k = 1; k < c->count; ++k) {
      n = n->Next(M);
      if (n->PointCount() == 0 || n->Type() == nHIDDEN || n->Type() == nMOVE) continue;
      const IPOINT e = Pt(n, 0, m, M);
      switch (n->Type()) {
        case nLINE:
          // With a run open, this node is the end of the quadratic whose control is q, not of a
          // straight line.
          Push(out, run ? QuadPiece(p, q, e) : LinePiece(p, e));
          run = false;
          p = e;
          break;
        case nCURVE:
          // A run is expected to end at a line node; one ending at a curve
          // is closed at the curve's start.
          if (run) {
            Push(out, QuadPiece(p, q, p));
            run = false;
          }
          Push(out, CURVE(p, Pt(n, 1, m, M), Pt(n, 2, m, M), e));
          p = e;
          break;
        case nOFF:
          if (run) {
            // Two off-curve points in a row imply an on-curve point halfway: (0, 100) and (100,
            // 100) end one piece and start the next at (50, 100).
            const IPOINT mid((q.x + e.x) / 2, (q.y + e.y) / 2);
            Push(out, QuadPiece(p, q, mid));
            p = mid;
          }
          q = e;
          run = true;
          break;
        default:
          break;
      }
    }
    // A run still open after the last node curves back to the first point.
    if (run) {
      Push(out, QuadPiece(p, q, first));
      p = first;
    }
    if (p.x != first.x || p.y != first.y) endDiffers = true;
  }
  // If one master needs a closing line, each gets one, even of zero length; otherwise the piece
  // counts would no longer match between masters.
  if (endDiffers) {
    for (int m = 0; m < M; ++m) {
      EXARRAY<CURVE>* out = &perMaster[m];
      const IPOINT first = Pt(c->GetNode(0), 0, m, M);
      const IPOINT last = out->count ? out->items[out->count - 1].p3 : first;
      Push(out, LinePiece(last, first));
    }
  }
  return perMaster[0].count;
}

void SamplePieces(const EXARRAY<CURVE>& pieces, int32 q, EXARRAY<PATH_SAMPLE>* samples,
                  EXARRAY<int32>* nodeMap) {
  samples->count = 0;
  nodeMap->count = 0;
  const int n = pieces.count;
  if (n == 0) return;
  PATH_SAMPLE s;
  s.x = pieces.items[0].p0.x;
  s.y = pieces.items[0].p0.y;
  s.t = 1.0;
  s.seg = n - 1;
  // The first sample is the start of piece 0 and also the end of the last piece, hence seg n - 1
  // and t = 1. The last piece therefore adds no end sample of its own.
  Push(samples, s);
  Push(nodeMap, int32(0));
  const int64 unit = int64(q) * 1000;
  for (int i = 0; i < n; ++i) {
    const CURVE& c = pieces.items[i];
    const int64 m = Round(1000.0 * c.Length(10));
    const CURVE big(IPOINT(c.p0.x * 1000, c.p0.y * 1000), IPOINT(c.p1.x * 1000, c.p1.y * 1000),
                    IPOINT(c.p2.x * 1000, c.p2.y * 1000), IPOINT(c.p3.x * 1000, c.p3.y * 1000));
    // Rounds the number of steps up. A length of 100 with q = 30 gives 4, so samples at t = 0.25,
    // 0.5 and 0.75. The minimum of 2 puts a sample inside even the shortest piece, so a list has
    // at least two samples. q must not be zero.
    const int64 count = std::max<int64>(2, (unit + m - 1) / unit);
    for (int64 j = 1; j < count; ++j) {
      const double t = double(j) / double(count);
      const DPOINT p = big.PointAt(t);
      s.x = Round(p.x) * 0.001;
      s.y = Round(p.y) * 0.001;
      s.t = t;
      s.seg = i;
      Push(samples, s);
    }
    if (i < n - 1) {
      // Taken before the push, so entry i of nodeMap is the sample at which piece i starts.
      Push(nodeMap, samples->count);
      s.x = c.p3.x;
      s.y = c.p3.y;
      s.t = 1.0;
      s.seg = i;
      Push(samples, s);
    }
  }
}

// ---- path_finder ----

bool path_finder::SetUp(int32 r, int32 c) {
  rows = r;
  cols = c;
  // The product is taken in 64 bits, so the limit holds even where 32 bits would overflow.
  if (r < 1 || c < 1 || int64(r) * c > kMaxPathCells) return false;
  const size_t cells = size_t(r) * size_t(c);
  d_.reset(new (std::nothrow) double[cells]);
  local_.reset(new (std::nothrow) double[cells]);
  return d_ && local_;
}

bool path_finder::Search() {
  const size_t cells = size_t(rows) * size_t(cols);
  // -1 marks a cell as not reached in d_ and as not computed in local_; this relies on costs never
  // being negative.
  std::fill(d_.get(), d_.get() + cells, -1.0);
  std::fill(local_.get(), local_.get() + cells, -1.0);
  At(d_, 0, 0) = 0.0;

  const double s = std::sqrt(double(rows) * rows + double(cols) * cols);
  // The search stays in a band around the diagonal, w being an eighth of its length but at least
  // 3. For 80 by 80, w is 14 and a and b are about 9.9, so at k = 40 rows 20 to 59 are expanded.
  const int w = std::max(3, int(s) / 8);
  const float fr = float(rows), fc = float(cols);
  const float a = float(w) * float(rows / s), b = float(w) * float(cols / s);

  auto relax = [&](int i, int j, double d) {
    const double v = d + Cost(i, j);
    double& t = At(d_, i, j);
    if (t < 0.0 || v < t) t = v;
  };
  // Pushes a reached cell's cost on to its three successors. The band limits which cells are
  // expanded, not which are reached.
  auto expand = [&](int i, int j) {
    const double d = At(d_, i, j);
    if (d < 0.0) return;
    if (i < rows - 1) relax(i + 1, j, d);
    if (j < cols - 1) relax(i, j + 1, d);
    if (i < rows - 1 && j < cols - 1) relax(i + 1, j + 1, d);
  };
  const int last = std::max(rows, cols);
  // Step k covers column k above the diagonal, then row k up to and including it. A cell's three
  // predecessors thus have their turn before it does, which makes one pass enough.
  for (int k = 0; k < last; ++k) {
    const float fk = float(k);
    if (k < cols) {
      const int lo = int((fk - a) * fr / fc - b), hi = int((fk + a) * fr / fc + b);
      for (int i = 0; i < std::min(k, rows); ++i)
        if (lo <= i && i <= hi) expand(i, k);
    }
    if (k < rows) {
      const int lo = int((fk - b) * fc / fr - a), hi = int((fk + b) * fc / fr + a);
      for (int j = 0; j <= std::min(k, cols - 1); ++j)
        if (lo <= j && j <= hi) expand(k, j);
    }
  }
  const double end = At(d_, rows - 1, cols - 1);
  if (end < 0.0) return false;
  // The start cell was set to 0 for the search, so its own cost is added here.
  total = Cost(0, 0) + end;

  // Backtrack, counting first, then storing from (0, 0) on.
  auto walk = [&](PATH_STEP* out, int n) {
    int i = rows - 1, j = cols - 1, k = 0;
    for (;;) {
      if (out) out[n - 1 - k] = PATH_STEP{i, j};
      ++k;
      if (i == 0 && j == 0) break;
      if (j == 0) {
        --i;
      } else if (i == 0) {
        --j;
      } else {
        // No back links are stored: the cheapest reached predecessor is taken. The diagonal is
        // tried first and the comparison is strict, so it wins ties.
        double best = total + 1.0;
        int ni = -1, nj = -1;
        auto take = [&](int ti, int tj) {
          const double v = At(d_, ti, tj);
          if (v >= 0.0 && v < best) best = v, ni = ti, nj = tj;
        };
        take(i - 1, j - 1);
        take(i, j - 1);
        take(i - 1, j);
        if (ni < 0) break;
        i = ni;
        j = nj;
      }
    }
    return k;
  };
  // The first walk counts the steps to size the array; the second fills it from the back, so the
  // path reads from (0, 0) onwards.
  pathLength = walk(nullptr, 0);
  path.reset(new (std::nothrow) PATH_STEP[size_t(pathLength)]);
  if (!path) return false;
  walk(path.get(), pathLength);
  return true;
}

// ---- blend_path_finder ----

namespace {

DPOINT Unit(double x, double y) {
  const double l = std::sqrt(x * x + y * y);
  return l == 0.0 ? DPOINT() : DPOINT(x / l, y / l);
}

// |f - b|^2, negative when the path turns clockwise.
double Turn(const DPOINT& f, const DPOINT& b) {
  const double dx = f.x - b.x, dy = f.y - b.y;
  const double v = dx * dx + dy * dy;
  return f.x * b.y - f.y * b.x < 0.0 ? -v : v;
}

int Wrap(int k, int n) {
  // The remainder of a negative number is not positive in C++: -1 with n = 5 gives -1, which
  // becomes 4.
  k %= n;
  return k < 0 ? k + n : k;
}

double Dist(const PATH_SAMPLE& p, const PATH_SAMPLE& q) { return std::hypot(p.x - q.x, p.y - q.y); }

void Box(const EXARRAY<PATH_SAMPLE>& s, double* minX, double* minY, double* maxX, double* maxY,
         double* sx, double* sy) {
  for (int k = 0; k < s.count; ++k) {
    *minX = std::min(*minX, s.items[k].x);
    *minY = std::min(*minY, s.items[k].y);
    *maxX = std::max(*maxX, s.items[k].x);
    *maxY = std::max(*maxY, s.items[k].y);
  }
  // A list on one horizontal or vertical line compares raw offsets on that
  // axis instead of dividing by zero.
  *sx = *maxX > *minX ? 1000.0 / (*maxX - *minX) : 1.0;
  *sy = *maxY > *minY ? 1000.0 / (*maxY - *minY) : 1.0;
}

}  // namespace

bool blend_path_finder::Prepare() {
  constexpr double kBig = 1.797693134862315e308;
  // Box only narrows or widens what it is given, so the limits start at the opposite extremes.
  minAx = minAy = minBx = minBy = kBig;
  maxAx = maxAy = maxBx = maxBy = -kBig;
  Box(samplesA, &minAx, &minAy, &maxAx, &maxAy, &scaleAx, &scaleAy);
  Box(samplesB, &minBx, &minBy, &maxBx, &maxBy, &scaleBx, &scaleBy);
  if (!SetUp(samplesA.count, samplesB.count)) return false;
  raw_.reset(new (std::nothrow) double[size_t(rows) * size_t(cols)]);
  if (!raw_) return false;
  // raw_ is indexed by the real position in B and filled once here, so its values serve all start
  // offsets, while local_ depends on the offset and is cleared by each Search.
  std::fill(raw_.get(), raw_.get() + size_t(rows) * size_t(cols), -1.0);
  return true;
}

double blend_path_finder::RawCost(int i, int jb) {
  double& cached = At(raw_, i, jb);
  if (cached >= 0.0) return cached;
  const PATH_SAMPLE* A = samplesA.items;
  const PATH_SAMPLE* B = samplesB.items;
  auto a = [&](int k) -> const PATH_SAMPLE& { return A[Wrap(k, rows)]; };
  auto b = [&](int k) -> const PATH_SAMPLE& { return B[Wrap(k, cols)]; };

  // The direction at a sample is taken from its two neighbours. The squared difference of two
  // directions is at most 4, so this term adds 0.8 at most.
  const DPOINT da = Unit(a(i + 1).x - a(i - 1).x, a(i + 1).y - a(i - 1).y);
  const DPOINT db = Unit(b(jb + 1).x - b(jb - 1).x, b(jb + 1).y - b(jb - 1).y);
  double r = 0.2 * ((da.x - db.x) * (da.x - db.x) + (da.y - db.y) * (da.y - db.y));

  // Neighbours closer than 3 units say nothing about the turn: look further.
  const int i1 = Dist(a(i + 1), a(i)) < 3.0 ? i + 2 : i + 1;
  const int i0 = Dist(a(i - 1), a(i)) < 3.0 ? i - 2 : i - 1;
  const int j1 = Dist(b(jb + 1), b(jb)) < 3.0 ? jb + 2 : jb + 1;
  const int j0 = Dist(b(jb - 1), b(jb)) < 3.0 ? jb - 2 : jb - 1;
  auto turn = [](double x0, double y0, double x1, double y1, double x2, double y2) {
    return Turn(Unit(x2 - x1, y2 - y1), Unit(x1 - x0, y1 - y0));
  };
  const double tA = turn(a(i0).x, a(i0).y, a(i).x, a(i).y, a(i1).x, a(i1).y);
  const double tB = turn(b(j0).x, b(j0).y, b(jb).x, b(jb).y, b(j1).x, b(j1).y);
  const double tM = turn((a(i0).x + b(j0).x) / 2, (a(i0).y + b(j0).y) / 2, (a(i).x + b(jb).x) / 2,
                         (a(i).y + b(jb).y) / 2, (a(i1).x + b(j1).x) / 2, (a(i1).y + b(j1).y) / 2);
  // Compares both turns with that of the shape halfway between them. Right-angle corners of
  // opposite sense, 2 and -2, give at least 4 whatever the middle does, and so also take the fixed
  // surcharge.
  const double k = std::fabs(tA - tM) + std::fabs(tB - tM);
  r += k;
  const bool nodeA = a(i).IsNode(), nodeB = b(jb).IsNode();
  if (k > 0.26) r += nodeA != nodeB ? 6.0 : 4.0;

  const double nx = (a(i).x - minAx) * scaleAx - (b(jb).x - minBx) * scaleBx;
  const double ny = (a(i).y - minAy) * scaleAy - (b(jb).y - minBy) * scaleBy;
  // Positions are compared within each contour's own box, scaled to 1000 per side; 100 apart adds
  // 0.5.
  r += 0.005 * std::sqrt(nx * nx + ny * ny);
  if (nodeA && nodeB) r *= 0.5;
  cached = r;
  return r;
}

double blend_path_finder::Cost(int i, int j) {
  double& cached = At(local_, i, j);
  if (cached >= 0.0) return cached;
  const int jb = Wrap(j + startOffset, cols);
  // Punishes pairs at different fractions of their lists: a quarter against three quarters costs
  // 1.0, or 1.5 if just one is a node. With at least two samples in each list the divisors are not
  // zero.
  double pen = 2.0 * std::fabs(double(i) / (rows - 1) - double(j) / (cols - 1));
  if (samplesA.items[i].IsNode() != samplesB.items[jb].IsNode()) pen *= 1.5;
  cached = RawCost(i, jb) + pen;
  return cached;
}

int blend_path_finder::Find(const CONTOUR* a, int mA, const CONTOUR* b, int mB) {
  path.reset();
  pathLength = 0;
  startOffset = 0;
  if (!a || !b || a->count < 1 || b->count < 1) return 0;
  if (mA < 0 || mA >= a->masters) mA = 0;
  if (mB < 0 || mB >= b->masters) mB = 0;

  MEASURE_LEN_ITERATOR len;
  a->Iterate(&len, mA, 0, 0);
  const int32 lenA = len.total;
  if (lenA == 0) return 0;
  b->Iterate(&len, mB, 0, 0);
  const int32 lenB = len.total;
  if (lenB == 0) return 0;
  // The step is a third of A's average length per node, and B's is scaled by the lengths, so both
  // get about as many samples. Lengths 1200 and 600 with 4 nodes in A give 100 and 50.
  const double stepA = double(lenA) / a->count * 0.3333333333333333;
  const double stepB = double(lenB) / lenA * stepA;
  const int32 qA = std::max(1, Round(stepA)), qB = std::max(1, Round(stepB));

  mastersA = a->masters;
  mastersB = b->masters;
  piecesA.reset(new EXARRAY<CURVE>[mastersA]);
  piecesB.reset(new EXARRAY<CURVE>[mastersB]);
  if (ContourPieces(a, piecesA.get()) == 0 || ContourPieces(b, piecesB.get()) == 0) return 0;
  SamplePieces(piecesA[mA], qA, &samplesA, &nodeMapA);
  SamplePieces(piecesB[mB], qB, &samplesB, &nodeMapB);
  if (!Prepare()) return 0;

  std::unique_ptr<PATH_STEP[]> bestPath;
  int32 bestLength = 0, bestOffset = 0;
  double bestTotal = 0.0;
  // Treats B as a ring and tries each of its nodes as partner of A's first node. On equal totals
  // the earlier one stays.
  for (int k = 0; k < nodeMapB.count; ++k) {
    startOffset = nodeMapB.items[k];
    if (!Search()) continue;
    if (!bestPath || total < bestTotal) {
      bestPath = std::move(path);
      bestLength = pathLength;
      bestTotal = total;
      bestOffset = startOffset;
    }
  }
  if (!bestPath) return 0;
  path = std::move(bestPath);
  pathLength = bestLength;
  total = bestTotal;
  startOffset = bestOffset;
  if (startOffset != 0) {
    // Path steps count from startOffset, so B is turned to let them index samplesB directly.
    // nodeMapB and the cached costs still follow the old order, so another Search needs a fresh
    // Find.
    std::rotate(samplesB.items, samplesB.items + startOffset, samplesB.items + samplesB.count);
  }
  return 1;
}
