/*
 * Walks a glyph's nodes once, turns them into moves, lines, cubic curves and quadratic pieces,
 * tests each against a mask of enabled checks and collects the faults in a list. The walk sees the
 * segment in all masters at once, because nodes are shared between masters, while most
 * measurements use the one master under test. AuditGlyph drives it: it empties the list, runs the
 * walk and then computes a position for each finding. The second half holds the repairs, which
 * first confirm that the recorded node index and type still fit the glyph. A repair may shift node
 * indices, so the remaining findings have to be rebuilt before another one is used.
 */
#include "outline/vettoscan.h"

#include <cmath>
#include <cstdlib>

#include "model/options.h"
#include "model/screenmap.h"
#include "model/segments.h"
#include "model/viewxform.h"
#include "outline/cutjoin.h"

namespace {

// cos 3 degrees: joints bent less than this are "almost smooth".
constexpr double kAlmostSmooth = 0.9986295347546;

// The low byte of the header holds the node type; the bits above it are flags. A null node reads
// as type 0.
int TypeOf(const NODE* n) { return n ? (n->header & 0xFF) : 0; }
// Point j of the node in master m: 0 is the end point, 1 and 2 are the handles of a curve.
IPOINT Pt(const NODE* n, int j, int m, int masters) {
  const SPOINT& p = n->Point(j, m, masters);
  return IPOINT(p.x, p.y);
}
bool Same(const IPOINT& a, const IPOINT& b) { return a.x == b.x && a.y == b.y; }

// 2 |i x o| < |ix| + |iy| + |ox| + |oy|: the two directions are straight.
bool Straight(double ix, double iy, double ox, double oy) {
  // The tolerance grows with length, not with its square: (100, 0) and (100, 1) give 200 < 201 and
  // count as straight, while (100, 0) and (100, 2) give 400 against 202 and do not. The sign of
  // the turn is ignored, so opposite directions pass as well.
  return 2 * std::fabs(ix * oy - iy * ox) < std::fabs(ix) + std::fabs(iy) + std::fabs(ox) + std::fabs(oy);
}

// Adds a node to the view's bounds. The range check lets callers pass node - 1 and node + 1
// without looking at the ends of the glyph.
void AddNode(VIEWXFORM* view, GLYPH* g, int i) {
  if (view && i >= 0 && i < g->count) view->AddNode(g->GetNode(i), g->masters, 0);
}

// Master that a repair edits: the view's own, or 0 when there is no view or its master is out of
// range.
int ViewMaster(const VIEWXFORM* view, const GLYPH* g) {
  if (!view || view->master < 0 || view->master >= g->masters) return 0;
  return view->master;
}

// The point at the given length from a start along a direction, rounded. From (0, 0) with length
// 10 and direction (3, 4) it is (6, 8). A zero direction gives the start itself, which avoids a
// division by zero.
SPOINT Along(const IPOINT& from, double length, double dx, double dy) {
  const double d = std::sqrt(dx * dx + dy * dy);
  if (d == 0) return SPOINT(int16(from.x), int16(from.y));
  return SPOINT(RoundShort(from.x + length * dx / d), RoundShort(from.y + length * dy / d));
}

double Dist(const IPOINT& a, const IPOINT& b) { return std::hypot(double(a.x) - b.x, double(a.y) - b.y); }

}  // namespace

// The check's walk: it receives the same segment of every master at once and
// tests the one master it was given (some tests look at all masters).
class VETTOSCAN_ITERATOR {
 public:
  // Keeps plain pointers to the glyph and the list, so both must outlive the walk. The per-master
  // arrays hold kMaxMasters entries, which bounds the glyph's master count.
  VETTOSCAN_ITERATOR(GLYPH* g, int m, VS_LIST* out, int32 testMask)
      : glyph(g), master(m), masters(g->masters), list(out), mask(testMask) {}
  VETTOSCAN_ITERATOR(const VETTOSCAN_ITERATOR&) = delete;
  VETTOSCAN_ITERATOR& operator=(const VETTOSCAN_ITERATOR&) = delete;
  virtual ~VETTOSCAN_ITERATOR() = default;

  // Type 0 stands for no previous segment: the first node then raises neither an empty move nor a
  // joint finding.
  virtual void Begin() {
    ClearFindings(list);
    prevType = 0;
    counter = 0;
    moveHeader = 0;
    moveIndex = 0;
  }

  virtual void MoveTo(const IPOINT* p) {
    // Two moves in a row: the earlier one, at counter - 1, starts a contour without segments.
    if (prevType == nMOVE && (mask & kVsDummy)) Add(std::make_unique<VS_M_DUMMY>(), counter - 1, 0.0);
    for (int m = 0; m < masters; ++m) cur[m] = start[m] = p[m];
    prevType = nMOVE;
    ++counter;
  }

  // A quadratic piece in doubled units; not tested itself.
  virtual void SplineTo(const SHORTSPLINE* s, int onNode) {
    // Back from doubled to font units; the next segment starts at this rounded point.
    for (int m = 0; m < masters; ++m) cur[m] = IPOINT(RoundInt(s[m].p2.x * 0.5), RoundInt(s[m].p2.y * 0.5));
    // The joint after the run is tested against the last leg, control to end.
    leg = DPOINT((double(s[master].p2.x) - s[master].p1.x) * 0.5, (double(s[master].p2.y) - s[master].p1.y) * 0.5);
    // Keeps the counter equal to the node index: a piece that ends on a real node uses up its
    // control node and that end node, a piece that ends on an implied point uses up the control
    // node alone.
    counter += onNode ? 2 : 1;
    prevType = nOFF;
  }

  virtual void CurveTo(const CURVE* c) {
    const CURVE& k = c[master];
    // Must run before prevCurve and prevType are replaced below, since the joint test reads the
    // previous segment from them.
    if (mask & kVsNotSmooth) SmoothTest(double(k.p1.x) - k.p0.x, double(k.p1.y) - k.p0.y);
    bool empty = true;
    // The curve is empty when its four points coincide in every master. Its repair deletes the
    // node for all masters, so one that still has a shape elsewhere is kept.
    for (int m = 0; m < masters && empty; ++m)
      empty = Same(c[m].p0, c[m].p1) && Same(c[m].p0, c[m].p2) && Same(c[m].p0, c[m].p3);
    if (empty) {
      if (mask & kVsDummy) Add(std::make_unique<VS_C_DUMMY>(), counter, 0.0);
    } else {
      TestCurve(k);
    }
    for (int m = 0; m < masters; ++m) {
      prevCurve[m] = c[m];
      cur[m] = c[m].p3;
    }
    prevType = nCURVE;
    ++counter;
  }

  virtual void Segment(const VECTOR* v) {
    bool empty = true;
    for (int m = 0; m < masters && empty; ++m) empty = v[m].x0 == v[m].x1 && v[m].y0 == v[m].y1;
    if (empty) {
      if (mask & kVsDummy) Add(std::make_unique<VS_L_DUMMY>(), counter, 0.0);
    } else if (prevType == nLINE && (mask & kVsTwoVectors)) {
      bool collinear = true;
      // The lines must be collinear in every master, because removing the shared node changes all
      // of them. The finding names the middle node, counter - 1.
      for (int m = 0; m < masters && collinear; ++m) collinear = Collinear(v[m], prevLine[m]);
      if (collinear) Add(std::make_unique<VS_TWO_VECTORS>(), counter - 1, 0.5);
    }
    const VECTOR& l = v[master];
    const int32 ax = std::abs(l.x1 - l.x0), ay = std::abs(l.y1 - l.y0);
    // Lines of 8 units or less are skipped. The integer quotient must exceed 30: 100 by 3 gives 33
    // and is reported, 100 by 4 gives 25 and is not. Exactly horizontal or vertical lines fall
    // through both branches.
    if ((mask & kVsDirection) && int64(ax) * ax + int64(ay) * ay > 64) {
      if (ay != 0 && ax / ay > 30)
        Add(std::make_unique<VS_VECTOR_DIRECTION_H>(), counter, 0.5);
      else if (ax != 0 && ay / ax > 30)
        Add(std::make_unique<VS_VECTOR_DIRECTION_V>(), counter, 0.5);
    }
    if (mask & kVsNotSmooth) SmoothTest(double(l.x1) - l.x0, double(l.y1) - l.y0);
    for (int m = 0; m < masters; ++m) {
      prevLine[m] = v[m];
      cur[m] = IPOINT(v[m].x1, v[m].y1);
    }
    prevType = nLINE;
  }

  virtual void LineTo(const IPOINT* p) {
    VECTOR v[kMaxMasters];
    // The line starts at the current point, so this also works after a curve or a quadratic run.
    for (int m = 0; m < masters; ++m) v[m] = VECTOR(cur[m].x, cur[m].y, p[m].x, p[m].y);
    Segment(v);
    // Advanced after the tests, which use the counter as the index of this line's own node.
    ++counter;
  }

  virtual void EndContour() {
    // The counter already points past the contour, so its last node is one back.
    const int last = counter - 1;
    bool onStart = true;
    for (int m = 0; m < masters && onStart; ++m) onStart = Same(cur[m], start[m]);
    const bool open = (moveHeader & nOPEN) != 0;
    if (onStart) {
      if (open) {
        if (mask & kVsNotClosed) Add(std::make_unique<VS_NOT_CLOSED>(), moveIndex, 1.0);
      } else if (prevType == nLINE && (mask & kVsClosePath)) {
        // A closed contour gets its closing segment implicitly, so a final line drawn back to the
        // start is redundant.
        Add(std::make_unique<VS_CLOSEPATH>(), last, 0.7);
      }
      return;
    }
    // An open contour that ends away from its start has no closing segment to test.
    if (open) return;
    if (mask & kVsNotSmooth)
      SmoothTest(double(start[master].x) - cur[master].x, double(start[master].y) - cur[master].y);
    // The implied closing line can continue the last line straight on, which makes the last node
    // superfluous.
    if (prevType == nLINE && (mask & kVsTwoVectors)) {
      bool collinear = true;
      for (int m = 0; m < masters && collinear; ++m) {
        const double cx = double(start[m].x) - cur[m].x, cy = double(start[m].y) - cur[m].y;
        const double px = double(prevLine[m].x1) - prevLine[m].x0, py = double(prevLine[m].y1) - prevLine[m].y0;
        collinear = Straight(px, py, cx, cy);
      }
      if (collinear) Add(std::make_unique<VS_TWO_VECTORS>(), last, 0.5);
    }
  }

  virtual int End() { return 0; }

  // The walk over the glyph's nodes.
  void Run() {
    // Nodes are gathered into segments here. Off-curve nodes are held back until the next node
    // shows where their piece ends; pending is true while qControl holds such a control point.
    const int M = masters;
    Begin();
    // Doubling keeps the midpoint of two integer control points exact.
    IPOINT qStart[kMaxMasters], qControl[kMaxMasters];  // doubled units
    bool pending = false;
    auto piece = [&](const IPOINT* endDoubled, int onNode) {
      SHORTSPLINE s[kMaxMasters];
      for (int m = 0; m < M; ++m) s[m] = SHORTSPLINE(qStart[m], qControl[m], endDoubled[m]);
      SplineTo(s, onNode);
    };
    // A run left at a contour's end closes onto the contour's start.
    auto flush = [&](bool toStart) {
      if (!pending) return;
      IPOINT end[kMaxMasters];
      // At a contour's end the run closes onto the start; before a cubic curve it ends at its own
      // last control point.
      for (int m = 0; m < M; ++m) end[m] = toStart ? IPOINT(start[m].x * 2, start[m].y * 2) : qControl[m];
      piece(end, 0);
      pending = false;
    };
    auto endContour = [&](int next) {
      // A contour made of its move node alone has no segments to finish.
      if (next - moveIndex >= 2) EndContour();
    };
    IPOINT p[kMaxMasters];
    for (int i = 0; i < glyph->count; ++i) {
      const NODE* node = glyph->GetNode(i);
      const int type = TypeOf(node);
      for (int m = 0; m < M; ++m) p[m] = Pt(node, 0, m, M);
      switch (type) {
        case nMOVE:
          // The order matters: the run is flushed against the old contour's start, then that
          // contour is finished with its own moveHeader and moveIndex, and after that these are
          // replaced.
          flush(true);
          if (i > 0) endContour(i);
          moveHeader = node->header;
          moveIndex = i;
          MoveTo(p);
          break;
        case nLINE:
          // A line node after off-curve nodes is the on-curve end of the quadratic run, not a
          // straight line.
          if (pending) {
            IPOINT end[kMaxMasters];
            for (int m = 0; m < M; ++m) end[m] = IPOINT(p[m].x * 2, p[m].y * 2);
            piece(end, 1);
            pending = false;
          } else {
            LineTo(p);
          }
          break;
        case nCURVE: {
          // Comes first because it moves cur, which is the start point of the cubic below.
          flush(false);
          CURVE c[kMaxMasters];
          for (int m = 0; m < M; ++m) c[m] = CURVE(cur[m], Pt(node, 1, m, M), Pt(node, 2, m, M), p[m]);
          CurveTo(c);
          break;
        }
        case nOFF:
          if (!pending) {
            for (int m = 0; m < M; ++m) qStart[m] = IPOINT(cur[m].x * 2, cur[m].y * 2);
            pending = true;
          } else {
            IPOINT mid[kMaxMasters];
            // Two off-curve nodes in a row imply an on-curve point halfway between them. Controls
            // at 10 and 15 give 20 / 2 + 15 = 25 in doubled units, which is 12.5.
            for (int m = 0; m < M; ++m) mid[m] = IPOINT(qControl[m].x / 2 + p[m].x, qControl[m].y / 2 + p[m].y);
            piece(mid, 0);
            for (int m = 0; m < M; ++m) qStart[m] = mid[m];
          }
          // Set after the piece above has used the previous control point.
          for (int m = 0; m < M; ++m) qControl[m] = IPOINT(p[m].x * 2, p[m].y * 2);
          break;
        default:
          // Other node types draw nothing but still count, or later findings would name the wrong
          // node.
          ++counter;
          break;
      }
    }
    // No move follows the last contour, so it is flushed and finished here.
    flush(true);
    if (glyph->count > 0) endContour(glyph->count);
    End();
  }

 private:
  void Add(std::unique_ptr<VS_BASE> f, int node, double t) {
    f->Set(node, t);
    // Recorded for Current, which compares it with the node's type before a repair.
    f->nodeType = node >= 0 && node < glyph->count ? TypeOf(glyph->GetNode(node)) : 0;
    AppendFinding(list, std::move(f));
  }

  // Two vertical or two horizontal lines pass at any length. Others must each be longer than 4
  // units, since short vectors pass the tolerance easily: (2, 1) and (1, 1) give 2 < 5.
  static bool Collinear(const VECTOR& a, const VECTOR& b) {
    if (a.x0 == a.x1 && b.x0 == b.x1) return true;
    if (a.y0 == a.y1 && b.y0 == b.y1) return true;
    const double ax = double(a.x1) - a.x0, ay = double(a.y1) - a.y0;
    const double bx = double(b.x1) - b.x0, by = double(b.y1) - b.y0;
    return ax * ax + ay * ay > 16 && bx * bx + by * by > 16 && Straight(ax, ay, bx, by);
  }

  // The joint at the node before the counter, with the outgoing direction o.
  void SmoothTest(double ox, double oy) {
    // Stays zero after a move; Straight then accepts a nonzero outgoing direction and nothing is
    // reported.
    double ix = 0, iy = 0;
    if (prevType == nLINE) {
      ix = double(prevLine[master].x1) - prevLine[master].x0;
      iy = double(prevLine[master].y1) - prevLine[master].y0;
    } else if (prevType == nCURVE) {
      ix = double(prevCurve[master].p3.x) - prevCurve[master].p2.x;
      iy = double(prevCurve[master].p3.y) - prevCurve[master].p2.y;
    } else if (prevType == nOFF) {
      ix = leg.x;
      iy = leg.y;
    }
    if (Straight(ix, iy, ox, oy)) return;
    const double li = std::hypot(ix, iy), lo = std::hypot(ox, oy);
    if (li == 0 || lo == 0) return;
    // What remains is a visible but small bend. From (100, 0) to (100, 2) the cosine is 0.9998 and
    // the joint is reported; to (100, 6) it is 0.9982, more than 3 degrees, and the corner is
    // taken as intended.
    if ((ix * ox + iy * oy) / (li * lo) > kAlmostSmooth) Add(std::make_unique<VS_NOT_SMOOTH>(), counter - 1, 1.0);
  }

  void TestCurve(const CURVE& k) {
    double A, B, C;
    k.InflectionCoefficients(&A, &B, &C);
    if ((mask & kVsStraightCurve) && !Same(k.p3, k.p0)) {
      const double s = std::fabs(A - 3 * B + 6 * C);
      const double m = std::min(4.0 / 9.0 * s, (3 * std::fabs(A - B) + 6 * s) / 16);
      if (m < 0.05 * Dist(k.p3, k.p0)) Add(std::make_unique<VS_STRAIGHTCURVE>(), counter, 0.5);
    }
    // The discriminant of A t² - B t + C sorts the curve: above 0.5 it is tested for inflections,
    // within 0.5 of zero for a cusp, below -0.5 for a loop.
    const double d = B * B - 4 * A * C;
    double r[2];
    if (d > -0.5) {
      const int n = SolveQuadraticInUnit(A, -B, C, r);
      if (d > 0.5) {
        if (mask & kVsInflections) {
          if (n == 2) {
            Add(std::make_unique<VS_2INFLECTIONS>(), counter, r[0]);
            Add(std::make_unique<VS_2INFLECTIONS>(), counter, r[1]);
          } else if (n == 1 && std::fabs(r[0] - 0.5) > 0.4 && std::fabs(r[0] - 0.5) < 0.47) {
            // A single inflection is reported just near an end, for t between 0.03 and 0.1 or
            // between 0.9 and 0.97. One in the middle of the curve is an ordinary S shape and
            // gives no finding.
            Add(std::make_unique<VS_WEAK_INFLECTION>(), counter, r[0]);
          }
        }
      } else if ((mask & kVsCuspLoop) && std::fabs(A) > 0.5 && n >= 1 && !Same(k.p1, k.p0) &&
                 !Same(k.p3, k.p2)) {
        Add(std::make_unique<VS_CUSP>(), counter, r[0]);
      }
    } else if (mask & kVsCuspLoop) {
      // The roots are the two parameters at which the curve passes through the same point. Both
      // must lie on the piece, otherwise the crossing is outside the drawn part.
      if (SolveQuadraticInUnit(A * A, -A * B, B * B - 3 * A * C, r) == 2) Add(std::make_unique<VS_LOOP>(), counter, r[0]);
    }
    if (mask & (kVsExtrema | kVsWeakExtrema)) {
      // Each inner extreme ends one piece and starts the next: report it once.
      double ts[8];
      int nt = 0;
      auto note = [&](double t) {
        // Extremes at 0 and 1 already have a node.
        if (t <= 0 || t >= 1) return;
        for (int i = 0; i < nt; ++i)
          if (ts[i] == t) return;
        if (nt < 8) ts[nt++] = t;
      };
      k.FindExtremes([&](double t0, double t1) { note(t0), note(t1); }, CURVE::kExtremesXY);
      for (int i = 0; i < nt; ++i) {
        // Extremes with t below 0.1 or above 0.9 are the weak ones, each kind having its own mask
        // bit.
        if (std::fabs(ts[i] - 0.5) > 0.4) {
          if (mask & kVsWeakExtrema) Add(std::make_unique<VS_WEAKEXTREMA>(), counter, ts[i]);
        } else if (mask & kVsExtrema) {
          Add(std::make_unique<VS_EXTREMA>(), counter, ts[i]);
        }
      }
    }
  }

  // The current point and the contour's first point, for each master.
  IPOINT cur[kMaxMasters], start[kMaxMasters];
  GLYPH* glyph;
  int master;
  int masters;
  VS_LIST* list;
  int32 mask;
  // Type of the last segment. It tells which of prevLine, prevCurve and leg is valid for the joint
  // test.
  int prevType = 0;
  // Index of the node being handled, which the findings take as their node.
  int counter = 0;
  uint16 moveHeader = 0;
  int moveIndex = 0;
  VECTOR prevLine[kMaxMasters];
  CURVE prevCurve[kMaxMasters];
  DPOINT leg;
};

// ---------------------------------------------------------------------------
// The list

void VS_BASE::ComputePosition(const VIEWXFORM* view, const GLYPH* glyph) {
  // An index that no longer fits leaves the earlier position in place.
  if (!glyph || node < 0 || node >= glyph->count) return;
  SPOINT p;
  // PointAt builds the node index on demand; the outline itself is not changed.
  const_cast<GLYPH*>(glyph)->PointAt(&p, view, node, 0, t, nullptr);
  x = p.x;
  y = p.y;
}

std::unique_ptr<VS_LIST> NewFindingsList() {
  return std::make_unique<VS_LIST>();
}

void ClearFindings(VS_LIST* list) {
  if (list) list->DeleteItems();
}

int AppendFinding(VS_LIST* list, std::unique_ptr<VS_BASE> finding) {
  return list->Append(std::move(finding));
}

void ClearProblemMarks(GLYPH* glyph) {
  if (glyph) ClearFindings(glyph->auditResults.get());
}

// Returns 0 just for a missing list. An empty glyph gives 1 with the list emptied, and a master
// out of range falls back to 0.
int AuditGlyph(VS_LIST* list, int master, GLYPH* glyph, const EXARRAY<GLYPH*>* /*glyphs*/) {
  if (!list) return 0;
  ClearFindings(list);
  if (!glyph || glyph->count <= 0) return 1;
  if (master < 0 || master >= glyph->masters) master = 0;
  // Without options all mask bits are set, so every test runs.
  const int32 mask = g_options ? g_options->Vettoscan : -1;
  if (!glyph->indexed) glyph->BuildNodeIndex();
  VETTOSCAN_ITERATOR it(glyph, master, list, mask);
  it.Run();
  // A temporary view selects the audited master, so the positions match the outline that was
  // tested.
  VIEWXFORM view;
  view.master = master;
  for (int i = 0; i < list->Count(); ++i) list->At(i)->ComputePosition(&view, glyph);
  return 1;
}

// The first match in list order wins when marks overlap.
int FindFindingAt(VS_LIST* list, const VIEWXFORM* view, const GLYPH* glyph, IPOINT point) {
  if (!list || !view || !(view->flags & VIEWXFORM::kShowVettoscan) || !glyph) return -1;
  // The mark is drawn below and right of its point.
  const int32 px = point.x - 7, py = point.y - 7;
  for (int i = 0; i < list->Count(); ++i) {
    AUDIT_ITEM* f = list->At(i);
    if (!f) continue;
    // Recomputed because this view may show another master than the one stored in the position.
    f->ComputePosition(view, glyph);
    const IPOINT at = f->GetPosition();
    IPOINT s;
    view->MapPointInt(&s, at.x, at.y);
    // With the shift of 7 above, a mark whose point is at (100, 100) is hit from 102 to 112 on
    // both axes.
    if (std::abs(s.x - px) <= 5 && std::abs(s.y - py) <= 5) return i;
  }
  return -1;
}

// ---------------------------------------------------------------------------
// Repairs

bool VS_CHECKED::Current(const GLYPH* glyph) const {
  return glyph && node >= 0 && node < glyph->count && TypeOf(glyph->GetNode(node)) == nodeType;
}

int VS_STRAIGHTCURVE::Repair(VIEWXFORM* view, GLYPH* glyph) {
  if (!Current(glyph) || nodeType != nCURVE) return 0;
  // NodeToLine takes the index by pointer; the local copy keeps the finding's own node unchanged.
  int n = node;
  return glyph->NodeToLine(view, &n);
}

namespace {
// Success is read from the node count. After a deletion the later nodes move down by one, so other
// findings no longer name their nodes.
int DeleteRepair(VIEWXFORM* view, GLYPH* glyph, int node) {
  if (view) view->ResetBounds();
  const int before = glyph->count;
  glyph->DeleteNode(view, node, 0);
  return glyph->count != before ? 1 : 0;
}
int InsertRepair(VIEWXFORM* view, GLYPH* glyph, int node, double t) {
  if (view) view->ResetBounds();
  const int before = glyph->count;
  glyph->InsertNodeAt(view, node, t, GLYPH::kInsertOnCurve);
  return glyph->count != before ? 1 : 0;
}
}  // namespace

// Also serves the empty move and empty line findings, which inherit it.
int VS_C_DUMMY::Repair(VIEWXFORM* view, GLYPH* glyph) {
  return Current(glyph) ? DeleteRepair(view, glyph, node) : 0;
}
int VS_CLOSEPATH::Repair(VIEWXFORM* view, GLYPH* glyph) {
  return Current(glyph) ? DeleteRepair(view, glyph, node) : 0;
}
int VS_TWO_VECTORS::Repair(VIEWXFORM* view, GLYPH* glyph) {
  return Current(glyph) ? DeleteRepair(view, glyph, node) : 0;
}
// Both inflections of a curve name the same node. Inserting at the first splits the curve, so the
// t of the second no longer refers to the piece it was computed on, and the check has to run again
// first.
int VS_2INFLECTIONS::Repair(VIEWXFORM* view, GLYPH* glyph) {
  return Current(glyph) ? InsertRepair(view, glyph, node, t) : 0;
}

namespace {
// The line's end takes one coordinate of its start, in the view's master.
int AlignLine(VIEWXFORM* view, GLYPH* glyph, int node, bool vertical) {
  if (node < 1) return 0;
  const int M = glyph->masters, m = ViewMaster(view, glyph);
  NODE* n = glyph->GetNode(node);
  const SPOINT& prev = glyph->GetNode(node - 1)->Point(0, m, M);
  SPOINT& p = n->Point(0, m, M);
  // Already aligned, for instance because the view shows another master than the audited one.
  if (vertical ? p.x == prev.x : p.y == prev.y) return 0;
  // The node is added before and after the change so that the bounds cover the old and the new
  // shape.
  AddNode(view, glyph, node);
  (vertical ? p.x : p.y) = vertical ? prev.x : prev.y;
  AddNode(view, glyph, node - 1);
  AddNode(view, glyph, node);
  AddNode(view, glyph, node + 1);
  return 1;
}
}  // namespace

int VS_VECTOR_DIRECTION_V::Repair(VIEWXFORM* view, GLYPH* glyph) {
  return Current(glyph) ? AlignLine(view, glyph, node, true) : 0;
}
int VS_VECTOR_DIRECTION_H::Repair(VIEWXFORM* view, GLYPH* glyph) {
  return Current(glyph) ? AlignLine(view, glyph, node, false) : 0;
}

// Straightens the joint E at the node by moving one point in the view's master. Beside a line the
// point on the other side turns; between two curves a handle is levelled or the joint itself
// moves.
int VS_NOT_SMOOTH::Repair(VIEWXFORM* view, GLYPH* glyph) {
  if (!Current(glyph) || node < 1 || node + 1 >= glyph->count) return 0;
  const int M = glyph->masters, m = ViewMaster(view, glyph);
  NODE* J = glyph->GetNode(node);
  NODE* N = glyph->GetNode(node + 1);
  const int jt = TypeOf(J), nt = TypeOf(N);
  // The following node must continue the contour; a move or an off-curve node there is refused.
  if ((jt != nLINE && jt != nCURVE) || (nt != nLINE && nt != nCURVE)) return 0;
  if (view) view->ResetBounds();
  AddNode(view, glyph, node - 1);
  AddNode(view, glyph, node);
  AddNode(view, glyph, node + 1);
  const IPOINT E = Pt(J, 0, m, M);
  const IPOINT A = Pt(glyph->GetNode(node - 1), 0, m, M);
  SPOINT* target = nullptr;
  SPOINT value;
  if (jt == nLINE && nt == nLINE) {
    const IPOINT q = Pt(N, 0, m, M);
    target = &N->Point(0, m, M);
    // The next end point swings onto the extension of the incoming line at its old distance. With
    // A (0, 0), E (100, 0) and q (200, 4) it becomes (200, 0).
    value = Along(E, Dist(q, E), double(E.x) - A.x, double(E.y) - A.y);
  } else if (jt == nLINE) {
    const IPOINT c1 = Pt(N, 1, m, M);
    target = &N->Point(1, m, M);
    value = Along(E, Dist(c1, E), double(E.x) - A.x, double(E.y) - A.y);
  } else if (nt == nLINE) {
    const IPOINT c2 = Pt(J, 2, m, M), q = Pt(N, 0, m, M);
    target = &J->Point(2, m, M);
    // The incoming handle is turned to lie opposite the outgoing line, keeping its length.
    value = Along(E, Dist(E, c2), double(E.x) - q.x, double(E.y) - q.y);
  } else {
    const IPOINT c2 = Pt(J, 2, m, M), c1 = Pt(N, 1, m, M);
    value = SPOINT(int16(E.x), int16(E.y));
    // A handle that is exactly vertical or horizontal is kept as the reference and the other one
    // is levelled to it. The incoming handle is tried first.
    if (c2.x == E.x && c2.y != E.y) {
      target = &N->Point(1, m, M);
      value = SPOINT(int16(E.x), int16(c1.y));
    } else if (c2.y == E.y && c2.x != E.x) {
      target = &N->Point(1, m, M);
      value = SPOINT(int16(c1.x), int16(E.y));
    } else if (c1.x == E.x && c1.y != E.y) {
      target = &J->Point(2, m, M);
      value = SPOINT(int16(E.x), int16(c2.y));
    } else if (c1.y == E.y && c1.x != E.x) {
      target = &J->Point(2, m, M);
      value = SPOINT(int16(c2.x), int16(E.y));
    } else {
      target = &J->Point(0, m, M);
      // With no level handle the joint moves onto the line between the handles, at its old
      // distance from c2. For c2 (0, 0), E (50, 1) and c1 (100, 0) it becomes (50, 0).
      value = Along(c2, Dist(c2, E), double(c1.x) - c2.x, double(c1.y) - c2.y);
    }
  }
  if (target->x == value.x && target->y == value.y) return 0;
  *target = value;
  AddNode(view, glyph, node - 1);
  AddNode(view, glyph, node);
  AddNode(view, glyph, node + 1);
  return 1;
}

int VS_NOT_CLOSED::Repair(VIEWXFORM* view, GLYPH* glyph) {
  if (!Current(glyph) || nodeType != nMOVE || !(glyph->GetNode(node)->header & nOPEN)) return 0;
  if (view) view->ResetBounds();
  // The contour's last node is joined to its own move node, which closes it.
  int first = glyph->GetContourEnd(node), second = node;
  const int done = JoinContours(glyph, view, &first, &second, false);
  if (done) {
    // The join can remove nodes, so the index is limited to the new count before the contour is
    // looked up and repainted whole.
    const int b = glyph->GetContourBegin(std::min(node, glyph->count - 1));
    for (int i = b; i <= glyph->GetContourEnd(b); ++i) AddNode(view, glyph, i);
  }
  return done;
}
