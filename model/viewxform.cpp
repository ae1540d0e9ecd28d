/*
 * Turns glyph geometry from font units into screen positions, for one master or a weighted blend,
 * and grows a bounding box around the results. Node points are chosen or blended, then slanted,
 * then mapped, and only after that added to the box; hints, links and guides first go through
 * ApplyToPoint to get one value pair. The adding methods share bounds, which ResetBounds must
 * empty before a new area is gathered, and those for hints, links and guides also read viewRect,
 * so that has to be set first. The hit tests use the same mapping but leave the box alone.
 */
#include "model/viewxform.h"

#include <algorithm>
#include <cstdlib>

#include "model/contour.h"
#include "model/guides.h"
#include "model/screenmap.h"
#include "model/weightvector.h"

namespace {

// The range is symmetric, so -32768 is not produced: 40000 gives 32767 and -40000 gives -32767.
int16 Clip16(int64 v) { return int16(v < -32767 ? -32767 : v > 32767 ? 32767 : v); }

// Point j of a node blended over the masters both the node and the weights
// have.
SPOINT BlendPoint(const NODE* node, int j, int width, const WEIGHTVECTOR* wv) {
  // Masters beyond the shorter of the two lists add nothing, and the remaining weights are not
  // scaled up to make good for them. With x values 100 and 200 and weights 0.25 and 0.75 the
  // result is 25 + 150 = 175.
  int n = width < wv->count ? width : wv->count;
  double x = 0.0, y = 0.0;
  for (int m = 0; m < n; ++m) {
    const SPOINT& p = node->Point(j, m, width);
    x += double(p.x) * wv->x[m];
    y += double(p.y) * wv->y[m];
  }
  return SPOINT(RoundShort(x), RoundShort(y));
}

}  // namespace

// ---- Mapping ----

int32 VIEWXFORM::MapX(int32 x) const { return map ? map->ToScreenX(x) : x; }
int32 VIEWXFORM::MapY(int32 y) const { return map ? map->ToScreenY(y) : y; }

uint32 VIEWXFORM::MapPoint(uint32 packed) const {
  return map ? map->ToScreenPacked(packed) : packed;
}

// Goes through the packed form, so both overloads give the same 16-bit result.
SPOINT VIEWXFORM::MapPoint(SPOINT p) const {
  uint32 q = MapPoint(PackPoint(p.x, p.y));
  return SPOINT(PackedX(q), PackedY(q));
}

// Maps each coordinate in 32 bits instead of through the packed point, so positions outside the
// 16-bit range survive at high zoom.
void VIEWXFORM::MapPointInt(IPOINT* out, int32 x, int32 y) const {
  if (!out) return;
  out->x = MapX(x);
  out->y = MapY(y);
}

// Font-unit points of a node for the shown master or blend, slanted; the
// number of points.
static int FontPoints(const VIEWXFORM* v, const NODE* node, SPOINT* out, int width,
                      double slant) {
  if (!node || !out) return 0;
  int n = node->PointCount();
  // The callers' arrays hold 16 points.
  if (n > 16) n = 16;
  // Zeroed first, because the choices below may fill nothing: with no weights for a blend, or a
  // master the node lacks, the count is still returned and the points are at the origin.
  for (int j = 0; j < n; ++j) out[j] = SPOINT(0, 0);
  if (width < 1) return n;
  if (v->master < 0) {
    if (v->weights)
      for (int j = 0; j < n; ++j) out[j] = BlendPoint(node, j, width, v->weights);
  } else if (v->master < width) {
    for (int j = 0; j < n; ++j) out[j] = node->Point(j, v->master, width);
  }
  // The slant is applied in font units, before the mapping, and changes x alone: with slant 0.2 a
  // point at y 700 moves 140 units to the right.
  if (slant != 0.0)
    for (int j = 0; j < n; ++j) out[j].x = int16(out[j].x + RoundInt(slant * out[j].y));
  return n;
}

int VIEWXFORM::NodePoints(const NODE* node, SPOINT* out, int width, double slant) const {
  int n = FontPoints(this, node, out, width, slant);
  if (map)
    for (int j = 0; j < n; ++j) out[j] = MapPoint(out[j]);
  return n;
}

int VIEWXFORM::NodePointsInt(const NODE* node, IPOINT* out, int width, double slant) const {
  SPOINT pts[16];
  int n = FontPoints(this, node, pts, width, slant);
  // A null out writes nothing but the count is still returned.
  for (int j = 0; j < n && out; ++j) MapPointInt(&out[j], pts[j].x, pts[j].y);
  return n;
}

bool VIEWXFORM::ApplyToPoint(const SHINT* perMaster, int masters, SHINT* out) const {
  if (!perMaster || !out || masters < 1) return false;
  if (master >= 0) {
    // A master the array does not have is refused before the read that would run past its end.
    if (master >= masters) return false;
    *out = perMaster[master];
    return true;
  }
  if (!weights) return false;
  int n = masters < weights->count ? masters : weights->count;
  // Both members use the x weights, whatever the direction of the hint or guide. Positions 100 and
  // 200 with widths 20 and 40, at weights 0.5 and 0.5, give position 150 and width 30.
  double p = 0.0, w = 0.0;
  for (int m = 0; m < n; ++m) {
    p += double(perMaster[m].position) * weights->x[m];
    w += double(perMaster[m].width) * weights->x[m];
  }
  out->position = RoundShort(p);
  out->width = RoundShort(w);
  return true;
}

// ---- Hint and guide geometry ----

void VIEWXFORM::HintEdges(const SHINT& hint, int32* first, int32* second, int dir) const {
  // Direction 1 is measured along y and 2 along x; another value leaves both outputs unset. The
  // far edge is mapped as a coordinate of its own, not as a mapped width added to the first edge.
  if (dir == 1) {
    if (first) *first = MapY(hint.position);
    if (second) *second = MapY(hint.position + hint.width);
  } else if (dir == 2) {
    if (first) *first = MapX(hint.position);
    if (second) *second = MapX(hint.position + hint.width);
  }
}

void VIEWXFORM::HGuideEnds(int32* y0, int32* y1, const SHINT& guide, const IRECT& box) const {
  // Having no map counts as scale 1, which takes the branch that works in font units.
  const double scaleX = map ? map->scaleX : 1.0;
  int32 a, b;
  if (scaleX <= 1.0) {
    a = MapY(ScaleCoord(&guide, box.xmin));
    b = MapY(ScaleCoord(&guide, box.xmax));
  } else {
    // Zoomed in: slant in screen pixels, so the line does not step.
    const double k = 0.0001 * guide.width;
    // The guide's width is its slope in units of 1/10000: 1000 gives k = 0.1, so a box edge 300
    // pixels right of the mapped zero has its y lowered by 30. Widening to 64 bits keeps the
    // difference of two screen coordinates from overflowing.
    a = MapY(guide.position) - RoundInt((int64(MapX(box.xmin)) - MapX(0)) * k);
    b = MapY(guide.position) - RoundInt((int64(MapX(box.xmax)) - MapX(0)) * k);
  }
  if (y0) *y0 = a;
  if (y1) *y1 = b;
}

void VIEWXFORM::VGuideEnds(int32* x0, int32* x1, const SHINT& guide, const IRECT& box) const {
  const double scaleX = map ? map->scaleX : 1.0;
  int32 a, b;
  if (scaleX <= 1.0) {
    a = MapX(ScaleCoord(&guide, box.ymin));
    b = MapX(ScaleCoord(&guide, box.ymax));
  } else {
    const double k = 0.0001 * guide.width;
    // The same slope, measured along screen y from the mapped zero; the operands are in the
    // opposite order to HGuideEnds and the offset is added.
    a = MapX(guide.position) + RoundInt((int64(MapY(0)) - MapY(box.ymin)) * k);
    b = MapX(guide.position) + RoundInt((int64(MapY(0)) - MapY(box.ymax)) * k);
  }
  if (x0) *x0 = a;
  if (x1) *x1 = b;
}

void VIEWXFORM::ViewBoxToGlyph(IRECT* out, const IRECT& screen) const {
  if (!out) return;
  if (!map) {
    *out = screen;
    return;
  }
  IPOINT a = map->ToGlyph(screen.xmin, screen.ymin);
  IPOINT b = map->ToGlyph(screen.xmax, screen.ymax);
  out->Set(a.x, a.y, b.x, b.y);
}

// ---- Bounds ----

int VIEWXFORM::ResetBounds() {
  bounds.SetEmpty();
  return -32767;
}

void VIEWXFORM::AddPoint(SPOINT p) {
  // The four tests are independent because one point can move both the low and the high side, as
  // the first point in an empty box does.
  if (p.x < bounds.xmin) bounds.xmin = p.x;
  if (p.x > bounds.xmax) bounds.xmax = p.x;
  if (p.y < bounds.ymin) bounds.ymin = p.y;
  if (p.y > bounds.ymax) bounds.ymax = p.y;
}

void VIEWXFORM::AddPoint(uint32 packed) { AddPoint(SPOINT(PackedX(packed), PackedY(packed))); }

// Clipping comes before the narrowing; 70000 cut to 16 bits would wrap to 4464 and put the box in
// the wrong place.
void VIEWXFORM::AddPointInt(int32 x, int32 y) { AddPoint(SPOINT(Clip16(x), Clip16(y))); }

void VIEWXFORM::AddPoints(const NODE* node, const SPOINT* points) {
  if (!node || !points) return;
  int n = node->PointCount();
  if (n > 16) n = 16;
  if (n < 1) return;
  AddPoint(points[0]);
  for (int j = 1; j < n; ++j) AddPoint(points[j]);
}

void VIEWXFORM::AddNode(const NODE* node, int width, double slant) {
  if (!node) return;
  // The shortcut holds only when mapping, slant and blend would all change nothing, and when the
  // node has the shown master.
  if (!map && slant == 0.0 && master >= 0 && master < width && !alsoBlend) {
    // Font units of one master: the node's points as they stand.
    const int n = std::min(node->PointCount(), 16);
    for (int j = 0; j < n; ++j) AddPoint(node->Point(j, master, width));
    return;
  }
  SPOINT pts[16];
  NodePoints(node, pts, width, slant);
  AddPoints(node, pts);
  if (alsoBlend && weights && master >= 0 && !weights->IsSingleMaster()) {
    // NodePoints blends only when master is -1, so the member is switched for the second pass and
    // must be put back afterwards. The box then covers both the shown master and the instance.
    int32 shown = master;
    master = -1;
    NodePoints(node, pts, width, slant);
    AddPoints(node, pts);
    master = shown;
  }
}

void VIEWXFORM::AddNodeRange(const CONTOUR* outline, int first, int last) {
  if (!outline || outline->count == 0) return;
  auto valid = [&](int n) { return n >= 0 && n < outline->count; };
  if (!valid(first) || !valid(last)) return;
  auto addRun = [&](int a, int b) {
    for (int n = a; n <= b; ++n) AddNode(outline->GetNode(n), outline->masters);
  };
  if (last >= first) {
    addRun(first, last);
  } else {
    // The wrapped range is two runs, from the start of last's contour and up to the end of
    // first's. In a contour of nodes 10 to 19, first 18 and last 11 add 10 to 11 and 18 to 19.
    addRun(outline->GetContourBegin(last), last);
    addRun(first, outline->GetContourEnd(first));
  }
}

void VIEWXFORM::AddHintBand(int32 position, int32 width, int dir) {
  if (dir == 1) {
    // viewRect is already in screen pixels, so only the hint's own coordinate is mapped; the band
    // crosses the whole view.
    AddPointInt(viewRect.xmin, MapY(position));
    AddPointInt(viewRect.xmax, MapY(position + width));
  } else if (dir == 2) {
    AddPointInt(MapX(position), viewRect.ymin);
    AddPointInt(MapX(position + width), viewRect.ymax);
  }
}

void VIEWXFORM::AddHint(const GLYPHHINTS* hints, int dir, int index) {
  if (!hints) return;
  const SHINT* h = hints->Hint(dir, index);
  if (!h) return;
  SHINT v = kDefaultHint;
  // The result is not tested: when there is nothing to show, v keeps the default hint and that
  // band is added.
  ApplyToPoint(h, hints->masters, &v);
  AddHintBand(v.position, v.width, dir);
}

void VIEWXFORM::AddLink(const GLYPHHINTS* hints, const CONTOUR* outline, int dir, int index) {
  if (!hints || !outline) return;
  const EXARRAY<HLINK>* list = hints->Links(dir);
  if (!list || index < 0 || index >= list->count) return;
  SHINT values[kMaxHintMasters];
  for (SHINT& v : values) v = kDefaultHint;
  list->items[index].ToHint(outline, values, dir);
  SHINT v = kDefaultHint;
  // Capped at the size of values, so that ApplyToPoint cannot read past it.
  int masters = outline->masters < kMaxHintMasters ? outline->masters : kMaxHintMasters;
  ApplyToPoint(values, masters, &v);
  AddHintBand(v.position, v.width, dir);
}

void VIEWXFORM::AddGuide(const GLYPHGUIDES* guides, int dir, int index) {
  if (!guides) return;
  const SHINT* g = guides->Guide(dir, index);
  if (!g) return;
  SHINT v{0, 0};
  ApplyToPoint(g, guides->masters, &v);
  IRECT box;
  // The guide's ends are worked out where it crosses the visible part of the glyph, which needs
  // the view in font units.
  ViewBoxToGlyph(&box, viewRect);
  int32 a, b;
  if (dir == 1) {
    HGuideEnds(&a, &b, v, box);
    AddPointInt(viewRect.xmin, a);
    AddPointInt(viewRect.xmax, b);
  } else {
    VGuideEnds(&a, &b, v, box);
    AddPointInt(a, viewRect.ymin);
    AddPointInt(b, viewRect.ymax);
  }
}

void VIEWXFORM::AddAnchorLabel(const ANCHORDATA* anchors, int index) {
  if (!anchors || index < 0 || index >= anchors->AnchorCount()) return;
  const OTANCHOR& a = anchors->anchors[index];
  IPOINT p;
  MapPointInt(&p, a.x.value, a.y.value);
  // The margins are screen pixels added after mapping, so they do not grow with zoom: a mark at
  // (100, 200) covers 95 to 180 in x and 195 to 215 in y.
  AddPointInt(p.x - 5, p.y - 5);
  AddPointInt(p.x + 80, p.y + 15);
}

// ---- Hit tests ----

bool VIEWXFORM::NearPoint(SPOINT fontPoint, SPOINT screenPoint, int tolerance) const {
  SPOINT m = MapPoint(fontPoint);
  // The area is a square, not a circle: with tolerance 3 an offset of (3, 3) hits and (4, 0)
  // misses.
  return std::llabs(int64(m.x) - screenPoint.x) <= tolerance &&
         std::llabs(int64(m.y) - screenPoint.y) <= tolerance;
}

bool VIEWXFORM::NearEdge(int32 coord, const IPOINT& screenPoint, int dir, int tolerance) const {
  int64 d = dir == 1 ? int64(MapY(coord)) - screenPoint.y : int64(MapX(coord)) - screenPoint.x;
  return std::llabs(d) <= tolerance;
}

int VIEWXFORM::HitHintEdge(const SHINT& hint, const IPOINT& screenPoint, int dir,
                           int tolerance) const {
  // The first edge wins when a narrow hint has both edges within tolerance.
  if (NearEdge(hint.position, screenPoint, dir, tolerance)) return 0;
  if (NearEdge(hint.position + hint.width, screenPoint, dir, tolerance)) return 1;
  return -1;
}
