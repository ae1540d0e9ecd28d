// Hit tests, selection and editing of a sketch. Hit tests work in view
// pixels through the sketch map, on curves flattened into 20 points.
#include <algorithm>
#include <cmath>

#include "outline/sketch.h"

namespace {

bool Coincide(const SKETCHPOINT& a, const SKETCHPOINT& b) { return a.x == b.x && a.y == b.y; }

void Include(IRECT* box, const IRECT& r) {
  if (r.xmin > r.xmax) return;
  box->xmin = std::min(box->xmin, r.xmin);
  box->ymin = std::min(box->ymin, r.ymin);
  box->xmax = std::max(box->xmax, r.xmax);
  box->ymax = std::max(box->ymax, r.ymax);
}

}  // namespace

// ---------------------------------------------------------------------------
// Hit tests

int SKETCH::HitPoint(int x, int y, int excluded) const {
  // Selected points are tried first, so where points overlap a selected one wins; within a pass
  // the lowest index does.
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < Count(); ++i) {
      if (i == excluded || (pass == 0 && !points[i].selected)) continue;
      const IPOINT s = ToScreen(i);
      if (std::llabs(int64(s.x) - x) <= 3 && std::llabs(int64(s.y) - y) <= 3) return i;
    }
  }
  return -1;
}

// Returns the index of the point the hit segment runs to, or -1. Lines are tested in sketch
// coordinates and curves in pixels, but nearest comes out in sketch coordinates for both.
int SKETCH::HitSegment(int x, int y, DPOINT* nearest, bool selectedOnly) {
  if (points.empty()) return -1;
  const IPOINT g = map.ToGlyph(x, y);
  // Three pixels in sketch coordinates: at 0.05 pixels per unit that is 60. The test keeps a zero
  // scale out of the division.
  const int32 tolerance = map.scaleX != 0.0 ? SketchRound(3.0 / std::fabs(map.scaleX)) : 3;
  int found = -1;
  auto both = [&](int i, int j) { return !selectedOnly || (points[i].selected && points[j].selected); };
  auto line = [&](int i, int j, int result) {
    HITTEST h(g.x, g.y, tolerance);
    const VECTOR v(points[i].x, points[i].y, points[j].x, points[j].y);
    if (v.HitTest(&h)) {
      if (nearest) *nearest = h.foot;
      found = result;
    }
  };
  WalkSketchSegments(*this, true, [&](int kind, int a, int e) {
    // The callback cannot end the walk, so it skips the remaining segments and the first hit in
    // walking order wins.
    if (found >= 0) return;
    if (kind == 0) {
      if (both(e - 1, e)) line(e - 1, e, e);
    } else if (kind == 1) {
      for (int c = a; c < e && found < 0; ++c) {
        if (!both(c, c + 1)) continue;
        const int r = HitRunSegment(x, y, c, c + 1, nearest);
        if (r >= 0) found = r;
      }
    } else if (!points[e].Open() && !Coincide(points[a], points[e]) && both(a, e)) {
      line(a, e, e);
    }
  });
  return found;
}

// The parameter t of the hit on the screen curve is put into the same segment built without the
// map, which gives nearest in sketch coordinates.
int SKETCH::HitRunSegment(int x, int y, int a, int e, DPOINT* nearest) {
  for (int c = a; c < e; ++c) {
    HITTEST h(x, y, 3);
    const CURVE screen = BuildSegmentCurve(c, c + 1, &map);
    if (screen.HitTest(&h, 20)) {
      if (nearest) *nearest = BuildSegmentCurve(c, c + 1).PointAt(h.t);
      return c + 1;
    }
  }
  return -1;
}

// Returns a point of the nearest stroke, or -1. Distances are squared pixels, so the limit of
// 320000 is about 566 pixels.
int SKETCH::NearestStroke(int x, int y) {
  int64 best = 320000;
  int result = -1;  // nothing within the search distance
  WalkSketchSegments(*this, true, [&](int kind, int a, int e) {
    int64 d = best;
    int end = e;
    if (kind == 0) {
      const IPOINT p = ToScreen(e - 1), q = ToScreen(e);
      d = SegmentDistance2(p.x, p.y, q.x, q.y, x, y);
    } else if (kind == 1) {
      d = RunDistance2(a, e, x, y);
    } else if (HasClosingSegment(e, a, true)) {
      const IPOINT p = ToScreen(a), q = ToScreen(e);
      d = SegmentDistance2(p.x, p.y, q.x, q.y, x, y);
      end = a;
    }
    if (d < best) {
      best = d;
      result = end;
    }
  });
  return result;
}

// f / len2 places the foot of the perpendicular: for (0,0)-(10,0) and the point (4,3) they are 40
// and 100, so t is 0.4 and the result 9.
int64 SKETCH::SegmentDistance2(int32 x0, int32 y0, int32 x1, int32 y1, int32 px, int32 py) {
  const int64 ex = int64(x1) - x0, ey = int64(y1) - y0;
  const int64 qx = int64(px) - x0, qy = int64(py) - y0;
  const int64 f = ex * qx + ey * qy;
  const int64 len2 = ex * ex + ey * ey;
  // A segment of zero length has f equal to 0 and leaves here, so len2 is positive in the division
  // below.
  if (f <= 0) return qx * qx + qy * qy;
  if (f >= len2) {
    const int64 rx = int64(px) - x1, ry = int64(py) - y1;
    return rx * rx + ry * ry;
  }
  const double t = double(f) / double(len2);
  const double dx = px - (x0 + t * ex), dy = py - (y0 + t * ey);
  return int64(dx * dx + dy * dy);
}

// Overwrites screenPath. The cap of 320000 equals NearestStroke's starting limit, so a distant run
// cannot win there.
int64 SKETCH::RunDistance2(int a, int e, int x, int y) {
  screenPath.clear();
  FlattenRun(a, e, map);
  int64 best = 320000;
  IPOINT from = ToScreen(a);
  for (const SKETCHPATHPOINT& p : screenPath) {
    best = std::min(best, SegmentDistance2(from.x, from.y, p.x, p.y, x, y));
    from = IPOINT(p.x, p.y);
  }
  return best;
}

void SKETCH::FlattenRun(int a, int e, const SCREENMAP& through) {
  for (int c = a; c < e; ++c) BuildSegmentCurve(c, c + 1, &through, true);
}

// Covers the segment ending at i, whose other end is found through previous, so the links must be
// current. A curve lies within the box of its control points.
IRECT SKETCH::SegmentBox(int i, const SCREENMAP& through) {
  const int p = points[i].previous;
  if (points[i].Smooth() || points[p].Smooth()) return BuildSegmentCurve(p, i, &through).ControlBox();
  const IPOINT a = through.ToScreen(points[p].x, points[p].y);
  const IPOINT b = through.ToScreen(points[i].x, points[i].y);
  IRECT r;
  r.FromPoints(a, b);
  return r;
}

// ---------------------------------------------------------------------------
// Selection

bool SKETCH::ClearSelection() {
  bool any = false;
  for (SKETCHPOINT& p : points) {
    any = any || p.selected;
    p.selected = 0;
  }
  return any;
}

void SKETCH::Deselect() { ClearSelection(); }

int SKETCH::CountSelected() const {
  int n = 0;
  for (const SKETCHPOINT& p : points) n += p.selected ? 1 : 0;
  return n;
}

// Index 0 counts as a start even without the flag. An index out of range gives -1 here and in
// StrokeLast alike.
int SKETCH::StrokeFirst(int i) const {
  if (i < 0 || i >= Count()) return -1;
  while (i > 0 && !points[i].Starts()) --i;
  return i;
}

int SKETCH::StrokeLast(int i) const {
  if (i < 0 || i >= Count()) return -1;
  while (i + 1 < Count() && !points[i + 1].Starts()) ++i;
  return i;
}

void SKETCH::SelectStroke(int i) {
  const int f = StrokeFirst(i), l = StrokeLast(i);
  if (f < 0) return;
  for (int j = f; j <= l; ++j) points[j].selected = 1;
}

void SKETCH::CopySelected(std::vector<SKETCHPOINT>* out) const {
  out->clear();
  const int n = Count();
  for (int i = 0; i < n;) {
    if (!points[i].selected) {
      ++i;
      continue;
    }
    // One piece: selected points up to the next unselected point or the
    // next stroke.
    int e = i;
    while (e + 1 < n && points[e + 1].selected && !points[e + 1].Starts()) ++e;
    const int f = StrokeFirst(i);
    // A closed stroke stays closed only if all its points are selected; otherwise its pieces are
    // open.
    const bool wholeClosed = i == f && e == StrokeLast(i) && !points[f].Open();
    SKETCHPOINT c = points[i];
    c.flags = uint16(SP_START | SP_CORNER | (wholeClosed ? 0 : SP_OPEN));
    out->push_back(c);
    out->insert(out->end(), points.begin() + i + 1, points.begin() + e + 1);
    i = e + 1;
  }
}

// ---------------------------------------------------------------------------
// Structure

void SKETCH::ReverseStroke(int i) {
  // Links and tangents are not refreshed here, nor in CutStroke, JoinStrokes or RemovePoint.
  // EraseAt shows the follow-up: LinkPoints, then ComputeTangents.
  const int f = StrokeFirst(i), l = StrokeLast(i);
  if (f < 0 || f == l) return;
  // The open flag sits on the first point, which the reversal moves to the end, so it is read
  // beforehand.
  const bool open = points[f].Open();
  std::reverse(points.begin() + f, points.begin() + l + 1);
  for (int j = f + 1; j <= l; ++j) points[j].flags &= uint16(~(SP_START | SP_OPEN));
  // An open stroke stays open whichever end it starts from.
  points[f].flags = uint16((points[f].flags & (SP_CORNER | SP_TANGENT)) | SP_START | (open ? SP_OPEN : 0));
}

int SKETCH::CutStroke(int* index) {
  const int i = *index;
  const int f = StrokeFirst(i), l = StrokeLast(i);
  if (f < 0 || f == l) return 0;
  const bool open = points[f].Open();
  const uint16 cutStart = SP_START | SP_OPEN | SP_CORNER;
  if (i == f) {
    if (open) return 0;
    // A last point lying on the first already ends the opened stroke. Otherwise a copy of the
    // first is appended to keep the closing segment: a square of 4 points becomes an open stroke
    // of 5.
    if (Coincide(points[l], points[i])) {
      points[l].flags = uint16((points[l].flags & ~(SP_SMOOTH | SP_TANGENT)) | SP_CORNER);
    } else {
      SKETCHPOINT c = points[i];
      c.flags = SP_CORNER;
      c.selected = 0;
      points.insert(points.begin() + l + 1, c);
    }
    points[i].flags = cutStart;
    return 1;
  }
  if (i == l) {
    if (open) return 0;
    // The closing segment becomes a two-point stroke of its own. Cutting a closed square 0-3 at 3
    // leaves 0-3 open and adds 4-5, running from the old last point to the first.
    if (!Coincide(points[i], points[f])) {
      SKETCHPOINT a = points[i], b = points[f];
      a.flags = cutStart;
      b.flags = SP_CORNER;
      a.selected = b.selected = 0;
      points.insert(points.begin() + l + 1, {a, b});
    }
    points[f].flags = cutStart;
    return 1;
  }
  SKETCHPOINT c = points[i];
  c.flags = uint16((points[i].flags & (SP_CORNER | SP_TANGENT)) | SP_START | SP_OPEN);
  c.selected = 0;
  // Ends within 3 of each other form a seam even in a stroke flagged open, and cutting there gives
  // one piece, not two.
  const bool seam = std::llabs(int64(points[f].x) - points[l].x) <= 3 &&
                    std::llabs(int64(points[f].y) - points[l].y) <= 3;
  if (seam || !open) {
    // Rotate the stroke to run from the cut round to the cut. Across a seam
    // the first point, lying on the last, is dropped; a closed stroke keeps
    // it, its closing segment becoming an inner one.
    std::vector<SKETCHPOINT> ring;
    ring.push_back(c);
    ring.insert(ring.end(), points.begin() + i + 1, points.begin() + l + 1);
    const int from = seam ? f + 1 : f;
    // Cutting the closed stroke 0, 1, 2, 3 at 2 gives 2', 3, 0, 1, 2, where 2' is the copy. Across
    // a seam 0 is left out.
    ring.insert(ring.end(), points.begin() + from, points.begin() + i + 1);
    for (size_t j = 1; j < ring.size(); ++j) ring[j].flags &= uint16(~(SP_START | SP_OPEN));
    points.erase(points.begin() + f, points.begin() + l + 1);
    points.insert(points.begin() + f, ring.begin(), ring.end());
    *index = f;
    return 1;
  }
  points.insert(points.begin() + i + 1, c);
  return 1;
}

// Both points must be stroke ends, or nothing changes and the result is 0. When two strokes merge,
// one of the two points is dropped and *dragged becomes the index of the one that stays.
int SKETCH::JoinStrokes(int* dragged, int e) {
  const int d = *dragged;
  if (d < 0 || e < 0 || d >= Count() || e >= Count()) return 0;
  const int df = StrokeFirst(d), dl = StrokeLast(d);
  const int ef = StrokeFirst(e), el = StrokeLast(e);
  const bool dEnd = d == df || d == dl, eEnd = e == ef || e == el;
  if (!dEnd || !eEnd) return 0;
  if (df == ef) {
    if (!points[df].Open()) return 0;
    points[df].flags &= uint16(~SP_OPEN);
    return 1;
  }
  auto take = [&](int f, int l) { return std::vector<SKETCHPOINT>(points.begin() + f, points.begin() + l + 1); };
  if (d == dl) {
    if (e != ef) ReverseStroke(e);  // the stroke keeps its place in the array
    std::vector<SKETCHPOINT> target = take(ef, el);
    target.erase(target.begin());  // its first point lies on d
    for (SKETCHPOINT& p : target) p.flags &= uint16(~(SP_START | SP_OPEN));
    // Take the target out, then put it after d's stroke.
    points.erase(points.begin() + ef, points.begin() + el + 1);
    // Taking out a target that stood before d's stroke moves that stroke down. With the target at
    // 0-2 and d's stroke at 3-5, at becomes 6 - 3 = 3 and d ends up at 2.
    int at = dl + 1;
    if (ef < df) at -= el - ef + 1;
    points.insert(points.begin() + at, target.begin(), target.end());
    *dragged = at - 1;
    return 1;
  }
  // Here d starts its stroke, so its points go after e, which has to be the last point of the
  // target.
  if (e != el) ReverseStroke(e);
  std::vector<SKETCHPOINT> mine = take(df, dl);
  mine.erase(mine.begin());  // d itself, lying on e
  for (SKETCHPOINT& p : mine) p.flags &= uint16(~(SP_START | SP_OPEN));
  points.erase(points.begin() + df, points.begin() + dl + 1);
  int targetLast = el;
  if (df < ef) targetLast -= dl - df + 1;
  points.insert(points.begin() + targetLast + 1, mine.begin(), mine.end());
  *dragged = targetLast;
  return 1;
}

void SKETCH::RemovePoint(int i) {
  if (i < 0 || i >= Count()) return;
  // The next point inherits the start and open flags; without them the rest would run on from the
  // stroke before it.
  if (points[i].Starts() && i + 1 < Count() && !points[i + 1].Starts())
    points[i + 1].flags |= uint16(SP_START | (points[i].flags & SP_OPEN));
  points.erase(points.begin() + i);
}

bool SKETCH::EraseInRect(uint32 topLeft, uint32 bottomRight) {
  const int x0 = std::min(PackedX(topLeft), PackedX(bottomRight));
  const int x1 = std::max(PackedX(topLeft), PackedX(bottomRight));
  const int y0 = std::min(PackedY(topLeft), PackedY(bottomRight));
  const int y1 = std::max(PackedY(topLeft), PackedY(bottomRight));
  bool removed = false;
  // Going backwards keeps the indices still to be visited valid, as RemovePoint shifts only later
  // points.
  for (int i = Count() - 1; i >= 0; --i) {
    const IPOINT s = ToScreen(i);
    const uint32 packed = PackPoint(s.x, s.y);
    const int px = PackedX(packed), py = PackedY(packed);
    if (px >= x0 && px <= x1 && py >= y0 && py <= y1) {
      RemovePoint(i);
      removed = true;
    }
  }
  return removed;
}

bool SKETCH::EraseAt(int x, int y, int size) {
  // The corners are packed as signed 16-bit values, so a square reaching past that range is
  // refused whole: x 32760 with size 10 gives 32770.
  const int64 l = int64(x) - size, t = int64(y) - size, r = int64(x) + size, b = int64(y) + size;
  auto fits = [](int64 v) { return v >= -32768 && v <= 32767; };
  if (!fits(l) || !fits(t) || !fits(r) || !fits(b) || size < 0) return false;
  if (!EraseInRect(PackPoint(int32(l), int32(t)), PackPoint(int32(r), int32(b)))) return false;
  LinkPoints();
  ComputeTangents();
  return true;
}

// ---------------------------------------------------------------------------
// Moves and transforms

void SKETCH::MovedBoxes(IRECT* area) {
  // Moving a point also changes tangents around it, so seven segments are gathered, those ending
  // at the points from three before i to three after. Repeats on a short stroke do no harm.
  for (int i = 0; i < Count(); ++i) {
    if (!points[i].selected) continue;
    int j = i;
    for (int k = 0; k < 3; ++k) j = points[j].previous;
    for (int k = 0; k < 7; ++k, j = points[j].next) Include(area, SegmentBox(j, map));
  }
}

// The area is gathered before and after the move, so it covers both the old and the new shape. It
// is in pixels, dx and dy in sketch coordinates.
IRECT SKETCH::MoveSelected(int dx, int dy) {
  IRECT area;
  MovedBoxes(&area);
  for (SKETCHPOINT& p : points)
    if (p.selected) {
      p.x = int32(uint32(p.x) + uint32(dx));
      p.y = int32(uint32(p.y) + uint32(dy));
    }
  LinkPoints();
  ComputeTangents();
  MovedBoxes(&area);
  if (area.xmin <= area.xmax) {
    area.xmin -= 12, area.ymin -= 12, area.xmax += 12, area.ymax += 12;
  }
  return area;
}

void SKETCH::SaveStartPositions() {
  startPositions.clear();
  for (const SKETCHPOINT& p : points) startPositions.emplace_back(p.x, p.y);
}

namespace {

// Works from the saved positions, so repeated calls during a drag do not pile up rounding errors.
// A new drag needs SaveStartPositions first, as the size check notices only a changed point count.
// With nothing selected, all points are transformed.
template <typename F>
void TransformFromStart(SKETCH& s, F&& transform) {
  if (s.startPositions.size() != s.points.size()) s.SaveStartPositions();
  const bool some = s.CountSelected() > 0;
  for (int i = 0; i < s.Count(); ++i) {
    SKETCHPOINT& p = s.points[i];
    if (some && !p.selected) continue;
    const IPOINT to = transform(s.startPositions[i]);
    p.x = to.x, p.y = to.y;
  }
  s.LinkPoints();
  s.ComputeTangents();
}

IPOINT Anchor16(IPOINT a) { return IPOINT(SketchRound(16.0 * a.x), SketchRound(16.0 * a.y)); }

}  // namespace

// The factor changes by 0.004 per unit dragged: 250 doubles the size, -250 collapses the axis onto
// the anchor, and going further mirrors it.
void SKETCH::ScaleSketch(IPOINT a, IPOINT c) {
  const double sx = 1 + (double(c.x) - a.x) * 0.004, sy = 1 + (double(c.y) - a.y) * 0.004;
  const IPOINT A = Anchor16(a);
  TransformFromStart(*this, [&](IPOINT p) {
    return IPOINT(SketchRound(A.x + sx * (double(p.x) - A.x)), SketchRound(A.y + sy * (double(p.y) - A.y)));
  });
}

// The direction of the drag is itself the rotation, whatever its length: towards positive x
// nothing turns, towards positive y the offset (1,0) becomes (0,1). A drag of zero length turns
// nothing and avoids dividing by zero.
void SKETCH::RotateSketch(IPOINT a, IPOINT c) {
  double cs = 1.0, sn = 0.0;
  if (a.x != c.x || a.y != c.y) {
    const double dx = double(c.x) - a.x, dy = double(c.y) - a.y, len = std::sqrt(dx * dx + dy * dy);
    cs = dx / len, sn = dy / len;
  }
  const IPOINT A = Anchor16(a);
  TransformFromStart(*this, [&](IPOINT p) {
    const double dx = double(p.x) - A.x, dy = double(p.y) - A.y;
    return IPOINT(SketchRound(A.x + cs * dx - sn * dy), SketchRound(A.y + cs * dy + sn * dx));
  });
}

// Dragging by k slants by one unit per unit; an em of 1000 gives k = 333. An em of 1 or 2 would
// give zero, so k is raised to 1.
void SKETCH::SlantSketch(IPOINT a, IPOINT c, int unitsPerEm) {
  int k = unitsPerEm > 0 ? unitsPerEm / 3 : 333;
  if (k <= 0) k = 1;
  const double mx = (double(c.x) - a.x) / k, my = (double(c.y) - a.y) / k;
  const IPOINT A = Anchor16(a);
  TransformFromStart(*this, [&](IPOINT p) {
    return IPOINT(int32(std::trunc(p.x + mx * (double(p.y) - A.y))),
                  int32(std::trunc(p.y + my * (double(p.x) - A.x))));
  });
}
