/*
 * Applies painted shapes, lasso cuts and pen strokes to the outline of a glyph, and builds the
 * shapes and strokes such edits use. For painting and cutting, a master is walked into the overlap
 * engine counter-clockwise, and the result is turned back to the direction the glyph's areas run
 * in. Those results are built in scratch outlines, so an engine error returns before the announce
 * callback and before the glyph is touched. The pen instead edits the glyph in steps: it splits
 * the segments at both ends of the stroke, fits the drawn points, then splices them into the
 * contour. Edits end with Changed and UpdateNodeFlags.
 */
#include "outline/paint.h"

#include <algorithm>
#include <cmath>

#include "model/font.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/options.h"
#include "model/partslot.h"
#include "model/viewxform.h"
#include "outline/approx.h"
#include "outline/booleans.h"
#include "outline/cleanup.h"
#include "outline/directions.h"
#include "outline/filters.h"
#include "outline/flatten.h"
#include "outline/masters.h"
#include "outline/overlap.h"
#include "outline/pointfit.h"
#include "outline/stroke.h"
#include "outline/transform.h"
#include "platform/tablet.h"

namespace {

int Round(double v) { return RoundInt(v); }
// Saturates instead of wrapping: 40000 becomes 32767, not a negative coordinate on the far side of
// the glyph.
int16 Clamp16(int64 v) { return int16(std::clamp<int64>(v, -32768, 32767)); }

// Without an options object open contours count as not filled, so they stay out of the engine.
bool NotFillOpen() { return g_options ? g_options->EditNotFillOpen != 0 : true; }

// x goes into the low half and y into the high half. The casts through uint16 keep a negative x
// from spilling its sign bits over y: (-1, 2) packs to 0x0002FFFF.
int32 PackedAdvance(const GLYPH* g, int k) {
  const SPOINT a = g->metrics[k];
  return int32(uint32(uint16(a.x)) | (uint32(uint16(a.y)) << 16));
}

// The one-master outline spread over every master of an outline of `masters`.
void Spread(const CONTOUR& one, CONTOUR* out) { out->AssignMaster(&one, 0); }

// The open contours of master k as a one-master outline.
void AppendOpenContours(const GLYPH* g, int k, CONTOUR* out) {
  CONTOUR one(*g, k, nullptr);
  for (int b = 0; b < one.count;) {
    int e = one.GetContourEnd(b);
    // Guarantees that the loop advances by at least one node even if the contour end comes back
    // before its start.
    if (e < b) e = b;
    if (one.GetNode(b)->header & nOPEN) out->AppendNodeRecords(&one, b, e - b + 1);
    b = e + 1;
  }
}

// Nothing to merge: no nodes, or a shape without area.
bool EmptyShape(const CONTOUR& shape) {
  if (shape.count == 0) return true;
  SRECT box;
  shape.GetBoundingRect(&box, 0);
  // A shape of zero width or height encloses nothing, so a purely horizontal or vertical line
  // counts as empty too.
  return box.xmax <= box.xmin || box.ymax <= box.ymin;
}

// The engine's result (counter-clockwise areas) into out, turned to run
// clockwise when the glyph's areas do.
void EmitAreas(OVERLAP& e, bool kept, bool clockwise, CONTOUR* out) {
  // The engine's holder is first copied into a plain outline, because turning contours needs node
  // records to work on. The caller must do this before FreeBuffers, which releases the arenas the
  // result links live in.
  CONTOUR areas(1);
  SIMPLE_ITERATOR sink(&areas);
  (kept ? e.Kept() : e.Dropped()).Emit(&sink);
  if (!clockwise) {
    out->AppendNodeRecords(&areas, 0, areas.count);
    return;
  }
  // Each contour turned where it stands: the contours keep the engine's
  // order.
  for (int b = 0; b < areas.count;) {
    int last = areas.GetContourEnd(b);
    if (last < b) last = b;
    CONTOUR one(1);
    one.AppendNodeRecords(&areas, b, last - b + 1);
    one.Reverse(nullptr);
    out->AppendNodeRecords(&one, 0, one.count);
    b = last + 1;
  }
}

// Master k of the glyph merged with the shape: a one-master outline whose
// areas run clockwise or not as asked, or the engine's error.
int MergeMaster(const GLYPH* g, int k, int colour, const CONTOUR& shape, bool clockwise,
                CONTOUR* out) {
  const bool skipOpen = NotFillOpen();
  // Two engines are filled, one with the shape and one with the glyph; the glyph's engine runs the
  // computation and holds the result. The shape goes in as it stands, without a direction check,
  // while the glyph is checked below.
  OVERLAP s, e;
  s.Begin();
  shape.Iterate(&s, 0, -1, 0);
  s.End();
  e.Begin();
  // The engine takes filled areas counter-clockwise: a clockwise outline
  // goes in reversed.
  if (g->count > 0 && IsOutlineClockwise(const_cast<GLYPH*>(g), k)) {
    // The reversal is done on a copy with all masters, so the glyph stays as it was and index k
    // still means the same master.
    CONTOUR reversed(g->masters);
    reversed.Assign(*g);
    reversed.Reverse(nullptr);
    reversed.Iterate(&e, k, -1, skipOpen ? CONTOUR::kIterateSkipOpen : 0);
  } else {
    g->Iterate(&e, k, -1, skipOpen ? CONTOUR::kIterateSkipOpen : 0);
  }
  e.End();
  // White takes the shape away; any other colour that gets here is merged as a union.
  // kOverlapEvenOdd is not passed, so the nonzero rule applies.
  const int code = colour == kPaintWhite ? e.Subtract(&s, kOverlapOrient) : e.Combine(&s, kOverlapOrient);
  if (code == 0) {
    EmitAreas(e, true, clockwise, out);
    // The engine never saw these contours, so without this step painting would delete them from
    // the glyph.
    if (skipOpen) AppendOpenContours(g, k, out);
  }
  e.FreeBuffers();
  s.FreeBuffers();
  return code;
}

// Whether master k of the glyph already is the outline (up to contour order
// and start nodes).
bool SameAsMaster(const GLYPH* g, int k, const CONTOUR& one) {
  // Works on extracted copies, so neither the glyph nor the candidate is altered by the
  // comparison. The node count is compared first as a cheap way out.
  CONTOUR current(*g, k, nullptr);
  if (current.count != one.count) return false;
  GLYPH probe(1);
  probe.Assign(one);
  return RestoreIfUnchanged(&probe, 0, &current) != 0;
}

bool Fitted(int r) { return r == GLYPH::kMasterWritten || r == GLYPH::kMasterMatched; }

// The glyph with master m's merged outline and the other masters fitted to
// it, or null (*code says why). A result that does not pair with the other
// masters (a contour of its own) has every master merged with the shape on
// its own and fitted to master m's result.
std::unique_ptr<GLYPH> FitToMaster(GLYPH* g, int m, int colour, const CONTOUR& shape,
                                   bool clockwise, const CONTOUR& first, int* code) {
  const int M = g->masters;
  auto scratch = std::make_unique<GLYPH>(M);
  for (int k = 0; k < M; ++k) scratch->metrics[k] = g->metrics[k];
  // An empty glyph has no other masters to pair with, so they all receive the same outline.
  if (g->count == 0) {
    Spread(first, scratch.get());
    return scratch;
  }
  // First attempt: keep the other masters as they are and put only master m's result in. This
  // works while the merge leaves an outline that can still be paired with theirs.
  scratch->Assign(static_cast<const CONTOUR&>(*g));
  if (Fitted(
          SetMasterOutline(scratch.get(), &first, PackedAdvance(g, m), m, GLYPH::kMasterRearrange)))
    return scratch;
  // Second attempt, on a fresh glyph: master m's result is spread everywhere as the reference
  // structure, then every other master is overwritten with its own merge. One master that fails to
  // merge or to pair gives up the whole attempt.
  auto all = std::make_unique<GLYPH>(M);
  for (int k = 0; k < M; ++k) all->metrics[k] = g->metrics[k];
  Spread(first, all.get());
  for (int k = 0; k < M; ++k) {
    if (k == m) continue;
    CONTOUR own(1);
    *code = MergeMaster(g, k, colour, shape, clockwise, &own);
    if (*code != 0) return nullptr;
    if (!Fitted(
            SetMasterOutline(all.get(), &own, PackedAdvance(g, k), k, GLYPH::kMasterRearrange))) {
      *code = kPaintNotFitted;
      return nullptr;
    }
  }
  return all;
}

}  // namespace

// Paints the shape onto the glyph and returns kPaintChanged, kPaintUnchanged, kPaintNotFitted or
// an engine error code. With kPaintEmpty the shape is added unmerged; otherwise the merges are
// computed up front and the glyph is replaced at the end.
int PaintCommit(GLYPH* g, int m, int colour, const CONTOUR& shape, bool bothMasters,
                const PaintAnnounce& announce, int clockwise) {
  if (!g || EmptyShape(shape)) return kPaintUnchanged;
  const int M = g->masters;
  if (m < 0 || m >= M) m = 0;
  // A negative argument means the direction is taken from the glyph itself. No font is passed, so
  // a glyph without closed areas gets 0, counter-clockwise.
  const bool cw = clockwise >= 0 ? clockwise != 0 : AreasClockwise(g, m, nullptr) != 0;
  if (colour == kPaintEmpty) {
    if (announce) announce();
    CONTOUR added(M);
    CONTOUR oriented(1);
    oriented.Assign(shape);
    OrientAreas(&oriented, cw);
    Spread(oriented, &added);
    // The new nodes are selected before the old ones are unselected and the two joined, so the
    // shape just added ends up as the selection.
    added.SelectAll();
    g->UnselectAll();
    g->AppendNodeRecords(&added, 0, added.count);
    g->Changed();
    UpdateNodeFlags(g, nullptr);
    return kPaintChanged;
  }
  // Both masters of a two-master glyph, else the view's master only.
  const bool pair = bothMasters && M == 2;
  CONTOUR first(1), second(1);
  // With a pair, first is always master 0 and second master 1, whichever master the view shows;
  // otherwise first is master m.
  int code = MergeMaster(g, pair ? 0 : m, colour, shape, cw, &first);
  if (code == 0 && pair) code = MergeMaster(g, 1, colour, shape, cw, &second);
  if (code != 0) return code;
  // A stroke that falls wholly inside a black area, or white over nothing, ends here without an
  // announcement. A pair counts as unchanged only when both masters match.
  if (SameAsMaster(g, pair ? 0 : m, first) && (!pair || SameAsMaster(g, 1, second)))
    return kPaintUnchanged;
  std::unique_ptr<GLYPH> fitted;
  if (M > 1 && !pair) {
    fitted = FitToMaster(g, m, colour, shape, cw, first, &code);
    if (!fitted) return code;
  }

  // The glyph is still untouched at this point, so the callback sees the state before the edit.
  // The error returns all lie above this line.
  if (announce) announce();
  GLYPHHINTS* hints = PartOf(g->hints);
  // The hints are told before the nodes are replaced and again after the flags are updated, so the
  // two calls must enclose the whole replacement.
  if (hints) hints->BeginEdit(g);
  if (M == 1) {
    static_cast<CONTOUR*>(g)->Assign(first);
  } else if (pair) {
    // Master 0's result fills both masters first, which gives the glyph one common structure;
    // master 1 is then overwritten with its own result.
    CONTOUR both(M);
    Spread(first, &both);
    static_cast<CONTOUR*>(g)->Assign(both);
    SetMasterOutline(g, &second, PackedAdvance(g, 1), 1, GLYPH::kMasterRearrange);
  } else {
    static_cast<CONTOUR*>(g)->Assign(*fitted);
  }
  g->Changed();
  UpdateNodeFlags(g, nullptr);
  if (hints) hints->EndEdit(g);
  return kPaintChanged;
}

namespace {

// Master k of the glyph into the engine, counter-clockwise, open contours
// left out when the option says so.
void WalkMaster(const GLYPH* g, int k, bool skipOpen, OVERLAP* e) {
  e->Begin();
  if (g->count > 0 && IsOutlineClockwise(const_cast<GLYPH*>(g), k)) {
    CONTOUR reversed(g->masters);
    reversed.Assign(*g);
    reversed.Reverse(nullptr);
    reversed.Iterate(e, k, -1, skipOpen ? CONTOUR::kIterateSkipOpen : 0);
  } else {
    g->Iterate(e, k, -1, skipOpen ? CONTOUR::kIterateSkipOpen : 0);
  }
  e->End();
}

void WalkLasso(const IPOINT* pts, int n, OVERLAP* e) {
  // The engine takes areas counter-clockwise: a lasso drawn clockwise goes
  // in backwards.
  double area = 0;
  for (int i = 0; i < n; ++i) {
    const IPOINT& a = pts[i];
    const IPOINT& b = pts[(i + 1) % n];
    // Shoelace sum, twice the signed area. The points (0,0), (10,0), (10,10) add up to 100,
    // positive for counter-clockwise; in the opposite order they give -100. Doubles keep the
    // products from overflowing 32 bits.
    area += double(a.x) * b.y - double(b.x) * a.y;
  }
  e->Begin();
  if (area >= 0) {
    e->MoveTo(&pts[0], 0);
    for (int i = 1; i < n; ++i) e->LineTo(&pts[i]);
  } else {
    // Starts at the last point and walks down to the first, which yields the same polygon with the
    // opposite direction.
    e->MoveTo(&pts[n - 1], 0);
    for (int i = n - 2; i >= 0; --i) e->LineTo(&pts[i]);
  }
  e->EndContour();
  e->End();
}

// Master k cut by the lasso: the outside, then the inside selected, then
// the open contours kept out of the engine; a one-master outline, or the
// engine's error.
int CutMaster(const GLYPH* g, int k, const IPOINT* pts, int n, bool clockwise, CONTOUR* out) {
  const bool skipOpen = NotFillOpen();
  CONTOUR inside(1);
  OVERLAP lasso, glyph;
  WalkLasso(pts, n, &lasso);
  WalkMaster(g, k, skipOpen, &glyph);
  // Two computations are needed for a cut: the dropped holder of this union supplies the part
  // inside the lasso, and the difference below supplies the part outside.
  int code = glyph.Combine(&lasso, kOverlapOrient);
  if (code == 0) {
    // The inside is copied out here because the buffers, and with them the result, are released
    // before the second computation.
    EmitAreas(glyph, false, clockwise, &inside);
    inside.SelectAll();
    lasso.FreeBuffers();
    glyph.FreeBuffers();
    // Both engines are filled again from the start, since FreeBuffers has emptied them.
    WalkLasso(pts, n, &lasso);
    WalkMaster(g, k, skipOpen, &glyph);
    code = glyph.Subtract(&lasso, kOverlapOrient);
  }
  if (code == 0) {
    EmitAreas(glyph, true, clockwise, out);
    // The selected inside follows the outside in the outline; LassoCut relies on that selection to
    // tell that the lasso caught something.
    out->AppendNodeRecords(&inside, 0, inside.count);
    if (skipOpen) AppendOpenContours(g, k, out);
  }
  glyph.FreeBuffers();
  lasso.FreeBuffers();
  return code;
}

// Repeated points count once, wherever they occur in the list. A lasso clicked back and forth
// between two places thus gives 2 and is rejected by LassoCut.
int DistinctPoints(const IPOINT* pts, int n) {
  std::vector<std::pair<int32, int32>> seen;
  for (int i = 0; i < n; ++i) seen.emplace_back(pts[i].x, pts[i].y);
  std::sort(seen.begin(), seen.end());
  return int(std::unique(seen.begin(), seen.end()) - seen.begin());
}

}  // namespace

// Cuts the glyph along a closed polygon and leaves the pieces inside it selected. All masters are
// cut with the same points and must pair up; if one fails, the code is returned with the glyph
// unchanged.
int LassoCut(GLYPH* g, int m, const IPOINT* pts, int n, const PaintAnnounce& announce,
             int clockwise) {
  if (!g || !pts || n < 3 || DistinctPoints(pts, n) < 3) return kPaintUnchanged;
  const int M = g->masters;
  if (m < 0 || m >= M) m = 0;
  const bool cw = clockwise >= 0 ? clockwise != 0 : AreasClockwise(g, m, nullptr) != 0;
  CONTOUR first(1);
  if (const int code = CutMaster(g, m, pts, n, cw, &first); code != 0) return code;
  // When something lies inside, the edit goes ahead even if the outline itself stays the same,
  // because the selection is then part of the result.
  if (first.IsAnySelected() == false && SameAsMaster(g, m, first)) return kPaintUnchanged;
  std::unique_ptr<GLYPH> all;
  if (M > 1) {
    // Every master cut by the same lasso and paired with master m's pieces.
    all = std::make_unique<GLYPH>(M);
    for (int k = 0; k < M; ++k) all->metrics[k] = g->metrics[k];
    Spread(first, all.get());
    for (int k = 0; k < M; ++k) {
      if (k == m) continue;
      CONTOUR own(1);
      if (const int code = CutMaster(g, k, pts, n, cw, &own); code != 0) return code;
      if (!Fitted(
              SetMasterOutline(all.get(), &own, PackedAdvance(g, k), k, GLYPH::kMasterRearrange)))
        return kPaintNotFitted;
    }
  }
  if (announce) announce();
  GLYPHHINTS* hints = PartOf(g->hints);
  if (hints) hints->BeginEdit(g);
  if (M == 1)
    static_cast<CONTOUR*>(g)->Assign(first);
  else
    static_cast<CONTOUR*>(g)->Assign(*all);
  g->Changed();
  UpdateNodeFlags(g, nullptr);
  if (hints) hints->EndEdit(g);
  return kPaintChanged;
}

namespace {

// A closed contour of at least three nodes in the outline.
bool HasClosedArea(const CONTOUR& c) {
  for (int b = 0; b < c.count;) {
    int e = c.GetContourEnd(b);
    if (e < b) e = b;
    if (!(c.GetNode(b)->header & nOPEN) && e - b >= 2) return true;
    b = e + 1;
  }
  return false;
}

}  // namespace

// Tells whether filled areas run clockwise, as 1 or 0. The glyph decides if it has a closed
// contour of three nodes or more, with an out-of-range m read as master 0; failing that, the
// font's first other glyph with such a contour decides, in its master 0. Otherwise the answer is
// 0.
int AreasClockwise(const GLYPH* g, int m, const FONT* font) {
  if (g && g->count > 0 && HasClosedArea(*g))
    return IsOutlineClockwise(const_cast<GLYPH*>(g), m < 0 || m >= g->masters ? 0 : m);
  if (!font) return 0;
  // An empty glyph: the first glyph of the font that has areas.
  for (int32 i = 0; i < font->GlyphCount(); ++i) {
    const GLYPH* other = font->GetGlyph(i);
    if (other && other != g && other->count > 0 && HasClosedArea(*other))
      return IsOutlineClockwise(const_cast<GLYPH*>(other), 0);
  }
  return 0;
}

void OrientAreas(CONTOUR* shape, bool clockwise) {
  if (!shape || shape->count == 0) return;
  // FixContourDirections is given a GLYPH, so the outline makes a round trip through a temporary
  // one with the same number of masters.
  GLYPH areas(shape->masters);
  areas.Assign(*shape);
  FixContourDirections(&areas, clockwise ? 1 : 0);
  shape->Assign(areas);
}

void OrientAsArea(CONTOUR* c) {
  if (!c || c->count == 0) return;
  // Finds the highest node in master 0, the first one on a tie, as the reference for the direction
  // test. The outline is reversed as a whole on the verdict for that one contour, so this suits
  // single contours.
  int top = 0;
  for (int i = 1; i < c->count; ++i)
    if (c->GetNode(i)->Point(0, 0, c->masters).y > c->GetNode(top)->Point(0, 0, c->masters).y) top = i;
  if (IsContourClockwise(c, top, 0)) c->Reverse(nullptr);
}

// Turns the vector to the nearest multiple of step, in radians, and keeps its length. The angle is
// measured from the y axis, hence atan2(dx, dy) and sine for x. With a step of a quarter pi, (100,
// 10) from the origin is 1.87 steps, goes to 2 and gives (100, 0). The step must not be zero.
IPOINT ConstrainAngle(const IPOINT& from, const IPOINT& to, double step) {
  if (to.x == from.x && to.y == from.y) return to;
  const int64 dx = int64(to.x) - from.x, dy = int64(to.y) - from.y;
  const double theta = step * std::ceil(std::atan2(double(dx), double(dy)) / step - 0.5);
  const double length = std::sqrt(double(dx * dx + dy * dy));
  return IPOINT(int32(from.x + Round(std::sin(theta) * length)),
                int32(from.y + Round(std::cos(theta) * length)));
}

// Makes the box from start to p a square by stretching the shorter side to the longer one while
// each side keeps its sign: (30, -10) from the origin becomes (30, -30). A zero side counts as
// positive.
IPOINT SquareCorner(const IPOINT& start, const IPOINT& p) {
  int64 dx = int64(p.x) - start.x, dy = int64(p.y) - start.y;
  if (std::llabs(dy) < std::llabs(dx))
    dy = dy < 0 ? -std::llabs(dx) : std::llabs(dx);
  else
    dx = dx < 0 ? -std::llabs(dy) : std::llabs(dy);
  return IPOINT(int32(start.x + dx), int32(start.y + dy));
}

void WriteBox(bool ellipse, IPOINT* start, const IPOINT& end, bool fromCentre,
              CONTOUR_ITERATOR* sink) {
  // start is mirrored through itself and written back: centre (50, 50) with end (80, 70) leaves
  // (20, 30) in start. Calling again with that value would mirror about the corner, so the caller
  // must keep the centre elsewhere.
  if (fromCentre) *start = IPOINT(2 * start->x - end.x, 2 * start->y - end.y);
  const int x0 = std::min(start->x, end.x), x1 = std::max(start->x, end.x);
  const int y0 = std::min(start->y, end.y), y1 = std::max(start->y, end.y);
  if (!ellipse) {
    // Counter-clockwise from the lower left corner with y upward; the ellipse below runs the same
    // way, left, bottom, right, top.
    const IPOINT a(x0, y0), b(x1, y0), c(x1, y1), d(x0, y1);
    sink->MoveTo(&a, 0);
    sink->LineTo(&b);
    sink->LineTo(&c);
    sink->LineTo(&d);
    sink->EndContour();
    return;
  }
  // With an odd extent the centre is truncated and the two halves differ: 0 to 5 gives cx 2 and rx
  // 3. The arcs still touch the box exactly, because their ends use x0, x1, y0 and y1 directly.
  const int cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  const int rx = x1 - cx, ry = y1 - cy;
  // Handle length of a cubic quarter arc as a fraction of the radius; a radius of 100 gives
  // handles of 55.
  const int kx = Round(rx * 0.55197), ky = Round(ry * 0.55197);
  const IPOINT left(x0, cy);
  sink->MoveTo(&left, 0);
  const CURVE arcs[4] = {
      CURVE(IPOINT(x0, cy), IPOINT(x0, cy - ky), IPOINT(cx - kx, y0), IPOINT(cx, y0)),
      CURVE(IPOINT(cx, y0), IPOINT(cx + kx, y0), IPOINT(x1, cy - ky), IPOINT(x1, cy)),
      CURVE(IPOINT(x1, cy), IPOINT(x1, cy + ky), IPOINT(cx + kx, y1), IPOINT(cx, y1)),
      CURVE(IPOINT(cx, y1), IPOINT(cx - kx, y1), IPOINT(x0, cy + ky), IPOINT(x0, cy)),
  };
  for (const CURVE& c : arcs) sink->CurveTo(&c);
  sink->EndContour();
}

int PressureWidth(int width, const TABLETSTATE& tablet) {
  if (!tablet.InUse()) return width;
  // Scales linearly from a quarter of the width at pressure 0 to the full width at 1024. For a
  // width of 40, pressure 0 gives 10, 512 gives 25 and 1024 gives 40.
  return int((tablet.pressure * 0.000732421875 + 0.25) * width);
}

// Thins the recorded points before they reach the brush: distance is judged in screen pixels, but
// the point passed on is in font units. Widths are halved by integer division, so 5 becomes 2.
void FeedBrush(BASE_BRUSH* brush, const SPOINT* points, const int* widths, int n,
               const SCREENMAP& map) {
  if (n <= 0) return;
  brush->Begin(IPOINT(points[0].x, points[0].y), widths[0] / 2);
  auto screen = [&map](const SPOINT& p) {
    // Packed to 16-bit pixels, as the view's points are.
    const uint32 s = map.ToScreenPacked(PackPoint(p.x, p.y));
    return IPOINT(PackedX(s), PackedY(s));
  };
  IPOINT last = screen(points[0]);
  for (int i = 1; i < n; ++i) {
    const IPOINT s = screen(points[i]);
    const int64 dx = int64(s.x) - last.x, dy = int64(s.y) - last.y;
    // A point must lie more than the square root of 8 pixels from the last one passed on: (3, 0)
    // gives 9 and goes through, (2, 2) gives 8 and does not. Measuring from the last accepted
    // point lets slow movement add up, and the final point is passed on regardless so the stroke
    // reaches its end.
    if (i == n - 1 || dx * dx + dy * dy > 8) {
      brush->AddPoint(IPOINT(points[i].x, points[i].y), widths[i] / 2);
      last = s;
    }
  }
}

int RoundBrushSmoothing(double scaleX) {
  const double s = std::fabs(scaleX);
  // Four pixels expressed in font units, capped at 60, which also covers a scale of zero. The
  // result is doubled after truncation to match the stroke path's scale of 2: scale 0.5 gives 16,
  // scale 3 gives 2, and above 4 there is no smoothing distance left.
  const double units = s > 0 ? std::min(4.0 / s, 60.0) : 60.0;
  return 2 * int(units);
}

void RoundBrushStroke(const SPOINT* points, int n, const ROUNDBRUSH& brush, double scaleX,
                      CONTOUR* out) {
  if (n <= 0) return;
  PEN_POLYGON pen;
  // The pen and the path must use the same factor of 2, or the nib would not match the path it is
  // swept along.
  pen.multiplier = 2;
  pen.Build(brush.width / 2.0, brush.roundness,
            std::atan2(brush.nib.y, brush.nib.x) * 57.29577951308232);
  STROKE_PATH path;
  path.scale = 2;
  path.inverseScale = 0.5;
  path.LoadShortPoints(points, n);
  const double t = RoundBrushSmoothing(scaleX);
  // The path takes the tolerance as a squared distance, unlike the plain distance
  // RoundBrushSmoothing returns.
  path.smoothingTolerance = t * t;
  path.Smooth();
  // Applied after smoothing, so the profile runs over the final path.
  if (!brush.profile.empty()) path.ApplyWidthProfile(brush.profile.data(), int(brush.profile.size()));
  path.innerLimit = 0.7;
  path.outerLimit = 0.85;
  path.outputTolerance = 16.0;
  int flags = 4;
  // The bits of caps mark the ends that are not flat: bit 0 the start, bit 1 the end. With caps 1
  // only the end is cut flat.
  if (!(brush.caps & 1)) flags |= kStrokeFlatStart;
  if (!(brush.caps & 2)) flags |= kStrokeFlatEnd;
  if (brush.join != 1) flags |= kStrokeBevel;
  path.ToContour(out, pen, flags);
}

int AutoColour(const GLYPH* glyph, const VIEWXFORM* view, int x, int y) {
  if (!glyph || glyph->count == 0 || glyph->GetContoursNumber() == 0) return kPaintBlack;
  HEAPARRAY<IPOINT> points;
  HEAPARRAY<int32> counts;
  POLYGONIZER poly(glyph, view, nullptr, nullptr, 0.0, POLYGONIZER::kSkipOpen, nullptr, nullptr);
  const int built = poly.Build(&points, &counts);
  if (built <= 0 || !points) return kPaintWhite;
  // Nonzero winding of the polygons around the point (pixel centres).
  const double px = x + 0.5, py = y + 0.5;
  int winding = 0, at = 0;
  // Without a counts array the return value of Build is the number of points of a single polygon;
  // with one it is the number of polygons.
  const int polygons = counts ? built : 1;
  for (int c = 0; c < polygons; ++c) {
    const int k = counts ? counts[c] : built;
    for (int i = 0; i < k; ++i) {
      const IPOINT& a = points[at + i];
      const IPOINT& b = points[at + (i + 1) % k];
      // Only edges that cross the line through py get past this test, so horizontal edges drop out
      // and the division below cannot be by zero.
      if ((a.y <= py) != (b.y <= py)) {
        const double cross = a.x + (py - a.y) * (double(b.x) - a.x) / (double(b.y) - a.y);
        if (cross > px) winding += b.y > a.y ? 1 : -1;
      }
    }
    at += std::max(k, 0);
  }
  return winding != 0 ? kPaintBlack : kPaintWhite;
}

// ---------------------------------------------------------------------------
// The pen

int PenHitTest(GLYPH* glyph, VIEWXFORM* view, int tolerance, int x, int y, double* t) {
  *t = 1.0;
  if (!glyph || glyph->count == 0) return -1;
  // Positions outside the 16-bit range are pinned to its edge rather than wrapped to a point that
  // might hit something.
  const SPOINT p(Clamp16(x), Clamp16(y));
  int part = -1;
  double param = 1.0;
  const int n = glyph->HitTest(view, tolerance, &p, GLYPH::kHitNodesAndSegments, &part, &param, -1);
  // Only hits on part 0 count. On a miss *t keeps the 1.0 set at the start, which callers read as
  // no split needed.
  if (n < 0 || part != 0) return -1;
  *t = param;
  return n;
}

namespace {

// Replaces the line nodes first + 1 .. last by curves: one cubic when
// asked, else the drawn-run approximation (each master moved by its offset).
void LinesToCurves(CONTOUR* c, int m, const SPOINT* offsets, int first, int last, bool one) {
  if (last <= first) return;
  const int M = c->masters;
  if (!one) {
    ApproximateRun(c, m, offsets, first, last, nullptr, nullptr, 40.0);
    return;
  }
  // The single cubic is fitted in master m only; the other masters take its two handles shifted by
  // their offset and keep their own end point.
  ACCURATE_PATH path;
  const SPOINT p0 = c->GetNode(first)->Point(0, m, M);
  path.StartPoints(DPOINT(p0.x, p0.y));
  for (int i = first + 1; i <= last; ++i) {
    const SPOINT p = c->GetNode(i)->Point(0, m, M);
    path.AddPoint(DPOINT(p.x, p.y));
  }
  const CURVE fit = path.FitPoints(nullptr, nullptr);
  alignas(4) uint8 buf[kMaxNodeBytes];
  NODE* node = reinterpret_cast<NODE*>(buf);
  node->header = nCURVE;
  // This pointer is used up before any records are removed, since removal moves the nodes behind
  // the gap.
  const NODE* end = c->GetNode(last);
  for (int k = 0; k < M; ++k) {
    const SPOINT o = offsets ? offsets[k] : SPOINT();
    node->Point(0, k, M) = end->Point(0, k, M);
    node->Point(1, k, M) = SPOINT(Clamp16(int64(fit.p1.x) + o.x), Clamp16(int64(fit.p1.y) + o.y));
    node->Point(2, k, M) = SPOINT(Clamp16(int64(fit.p2.x) + o.x), Clamp16(int64(fit.p2.y) + o.y));
  }
  // The curve takes the last node's place, so references to it stay.
  if (last - first > 1) c->RemoveNodeRecords(first + 1, last - first - 1);
  // With first 4 and last 9, nodes 5 to 8 are gone and the old node 9 now sits at 5, where the
  // curve replaces it.
  c->ReplaceNodeRecord(first + 1, node);
}

}  // namespace

void MoveEnd(CONTOUR* c, int i, int k, SPOINT to) {
  NODE* node = c->GetNode(i);
  const int M = c->masters;
  SPOINT& p = node->Point(0, k, M);
  // The shift must be taken before p is overwritten. On a curve the handle next to the end moves
  // by the same amount, so the direction into the node is kept; the other handle stays.
  const int dx = to.x - p.x, dy = to.y - p.y;
  p = to;
  if (node->Type() == nCURVE) {
    SPOINT& h = node->Point(2, k, M);
    h = SPOINT(Clamp16(int64(h.x) + dx), Clamp16(int64(h.y) + dy));
  }
}

// Makes the two positions of the stroke into real nodes and updates the indices in s to match. A
// parameter of 1.0 means the position already is a node. Returns whether a split was attempted;
// the callback runs once, before the first one.
bool PenSplitEnds(GLYPH* g, VIEWXFORM* view, int tolerance, PENSTROKE* s, int x, int y,
                  const PaintAnnounce& change) {
  bool split = false;
  auto changing = [&] {
    if (!split && change) change();
    split = true;
  };
  s->endNode = -1;
  s->endT = 1.0;
  if (!g || s->startNode < 0) return false;
  // Where the stroke ends on the same contour as it started, and the splits
  // of the segments at both positions.
  s->endNode = PenHitTest(g, view, tolerance, x, y, &s->endT);
  if (s->endNode >= 0 && g->DifferentContours(s->endNode, s->startNode)) s->endNode = -1;
  // Kept from before the rescaling below, because the last index correction compares the two
  // positions on the undivided segment.
  const double endT0 = s->endT;
  if (s->startT != 1.0) {
    changing();
    const int f = g->InsertNodeAt(view, s->startNode, s->startT, GLYPH::kInsertOnCurve);
    if (f >= 0) {
      s->startNode = f;
      // The inserted node takes index f and pushes later nodes up by one, so an end node beyond it
      // moves along.
      if (s->endNode >= 0 && f < s->endNode) {
        ++s->endNode;
      } else if (f == s->endNode) {
        // Both ends lie on the segment just split, so the end parameter is converted to the piece
        // it falls on. With a start of 0.25 and an end of 0.75 it is on the second piece at 0.5 /
        // 0.75, about 0.67; with a start of 0.4 and an end of 0.1 it is on the first piece at
        // 0.25.
        if (s->endT >= s->startT) {
          ++s->endNode;
          if (s->endT != 1.0) s->endT = (s->endT - s->startT) / (1.0 - s->startT);
        } else {
          s->endT = s->endT / s->startT;
        }
      }
    }
  }
  if (s->endNode >= 0 && s->endT != 1.0) {
    changing();
    const int h = g->InsertNodeAt(view, s->endNode, s->endT, GLYPH::kInsertOnCurve);
    if (h >= 0) {
      s->endNode = h;
      // The split lay before the start node, or on the piece that ends
      // at it: the start node moved up.
      if (h < s->startNode || (h == s->startNode && endT0 < s->startT)) ++s->startNode;
    }
  }
  return split;
}

// Turns a finished pen stroke into outline. Without a start node the points become a new open
// contour; with one they are inserted after it, and if the stroke also ends on that contour the
// nodes in between are replaced.
int PenFinish(GLYPH* g, VIEWXFORM* view, int tolerance, PENSTROKE* s, int x, int y,
              const SPOINT* recorded, int n, uint32 flags, const PaintAnnounce& announce) {
  if (!g) return kPaintUnchanged;
  bool announced = false;
  auto change = [&] {
    if (!announced && announce) announce();
    announced = true;
  };
  PenSplitEnds(g, view, tolerance, s, x, y, change);
  // A click without a drag can still have added a node, so the result depends on whether a split
  // was announced.
  if (n < 2) return announced ? kPaintChanged : kPaintUnchanged;

  std::vector<SPOINT> pts(recorded, recorded + n);
  // The splice below replaces nodes from a lower to a higher index, so a stroke drawn against the
  // contour is turned round together with its points.
  if (s->startNode >= 0 && s->endNode >= 0 && s->endNode < s->startNode) {
    std::swap(s->startNode, s->endNode);
    std::reverse(pts.begin(), pts.end());
  }
  const int M = g->masters;
  const int m = std::clamp(view ? view->master : 0, 0, M - 1);
  std::vector<SPOINT> offsets(static_cast<size_t>(M));
  CONTOUR path(M);
  alignas(4) uint8 buf[kMaxNodeBytes];
  NODE* node = reinterpret_cast<NODE*>(buf);
  if (s->startNode < 0) {
    node->header = uint16(nMOVE | nOPEN);
    node->SetPointAllMasters(M, pts[0], 0);
    path.AppendNodeRecord(node);
  } else {
    // The stroke is drawn in master m; the other masters get it shifted by the distance between
    // their start nodes. If the start is (100, 0) in m and (130, 10) in another master, that one's
    // path is moved by (30, 10).
    const NODE* start = g->GetNode(s->startNode);
    for (int k = 0; k < M; ++k)
      offsets[size_t(k)] = SPOINT::Subtract(start->Point(0, k, M), start->Point(0, m, M));
  }
  // The drawn path smoothed: fitted with curves and flattened again.
  std::vector<DPOINT> d;
  for (const SPOINT& p : pts) d.emplace_back(p.x, p.y);
  EXARRAY<IPOINT> flat;
  RENDER_ITERATOR render(&flat);
  render.steps = 10;
  const IPOINT first(pts[0].x, pts[0].y);
  render.MoveTo(&first, 0);
  FitPointRun(d.data(), int(d.size()), 30.0, &render);
  // Item 0 is the starting point, already present as the move node or as the contour's start node.
  for (int i = 1; i < flat.count; ++i) {
    node->header = nLINE;
    for (int k = 0; k < M; ++k)
      node->Point(0, k, M) = SPOINT(Clamp16(int64(flat.items[i].x) + offsets[size_t(k)].x),
                                    Clamp16(int64(flat.items[i].y) + offsets[size_t(k)].y));
    path.AppendNodeRecord(node);
  }
  // The move node of a free stroke is not drawn length, so it is not counted.
  const int added = s->startNode < 0 ? path.count - 1 : path.count;
  if (added <= 0) return announced ? kPaintChanged : kPaintUnchanged;
  const bool oneCurve = (flags & kPaintOneCurve) != 0;
  change();
  g->UnselectAll();
  if (s->startNode < 0) {
    LinesToCurves(&path, m, offsets.data(), 0, path.count - 1, oneCurve);
    path.SelectAll();
    g->AppendNodeRecords(&path, 0, path.count);
  } else {
    GLYPHHINTS* hints = PartOf(g->hints);
    if (hints) hints->BeginEdit(g);
    // The end positions of all masters are saved before the end node is removed. With start 3 and
    // end 7, nodes 4 to 7 go and the new path begins at 4.
    std::vector<SPOINT> endPoints;
    if (s->endNode >= 0) {
      const NODE* e = g->GetNode(s->endNode);
      for (int k = 0; k < M; ++k) endPoints.push_back(e->Point(0, k, M));
      g->RemoveNodeRecords(s->startNode + 1, s->endNode - s->startNode);
    }
    g->InsertNodeRecords(&path, s->startNode + 1, 0, path.count);
    const int last = s->startNode + path.count;
    // Curve fitting changes the number of nodes, and the difference in count relocates the last
    // new node. If 20 lines after node 3 become 3 curves, last is 23, the count falls by 17 and
    // the new end is node 6.
    const int before = g->count;
    LinesToCurves(g, m, offsets.data(), s->startNode, last, oneCurve);
    if (!endPoints.empty()) {
      // The new path meets the contour exactly, in every master.
      const int lastNew = last + (g->count - before);
      for (int k = 0; k < M; ++k) MoveEnd(g, lastNew, k, endPoints[size_t(k)]);
    }
    if (hints) hints->EndEdit(g);
  }
  g->Changed();
  UpdateNodeFlags(g, nullptr);
  return kPaintChanged;
}
