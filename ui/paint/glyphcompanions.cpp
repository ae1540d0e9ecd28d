// The glyph painter's layers that come from the font (vertical metrics,
// zones, the em box, the template outline), the glyph's hint links and its
// other companions (background picture, outline-check marks), and the tool
// overlays of node ranges, links and anchors.
#include <algorithm>
#include <cmath>
#include <vector>

#include "model/contour.h"
#include "model/font.h"
#include "model/fontinfo.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/guides.h"
#include "model/options.h"
#include "model/weightvector.h"
#include "outline/flatten.h"
#include "model/screenmap.h"
#include "ui/paint/glyphpainter.h"
#include "ui/paint/outlinewalk.h"
#include "ui/paint/paint_resources.h"

namespace {

// Pen, Brush and Strip give a null handle, and Opt gives 0, while the globals they read are unset.
HPEN Pen(int i) { return g_paintResources ? g_paintResources->Pen(i) : nullptr; }
HBRUSH Brush(int i) { return g_paintResources ? g_paintResources->Brush(i) : nullptr; }
HBITMAP Strip(int i) { return g_paintResources ? g_paintResources->Bitmap(i) : nullptr; }
int Opt(int32 OPTIONS::*field) { return g_options ? int(g_options->*field) : 0; }
bool Printing(const VIEWXFORM* view) { return view->flags & VIEWXFORM::kPrinting; }
constexpr uint32 kInversePattern = 0x000F0001;

// Lists the nodes for access by number: the step from one node to the next depends on the number
// of masters, so they can only be reached by walking. The pointers lead into the outline's own
// data and hold only as long as that data stays in place. A null or empty outline gives an empty
// list.
std::vector<const NODE*> Nodes(const CONTOUR* outline) {
  std::vector<const NODE*> nodes;
  if (!outline || !outline->data) return nodes;
  const NODE* n = reinterpret_cast<const NODE*>(outline->data);
  for (int i = 0; i < outline->count; i++) {
    nodes.push_back(n);
    n = n->Next(outline->masters);
  }
  return nodes;
}

// The font's PostScript record for the view: the shown master's, or the
// blend of the records through the view's weights.
bool MasterRecord(const VIEWXFORM* view, const FONT* font, MASTER_INFO* out) {
  // Zero or more selects one master, a negative number asks for a blend. The result is false only
  // when the selected master does not exist, and the callers then draw nothing.
  if (view->master >= 0) {
    const MASTER_INFO* m = font->masterSet.GetMaster(view->master);
    if (!m) return false;
    *out = *m;
    return true;
  }
  if (view->weights) {
    *out = MASTER_INFO::Interpolate(font->masterSet, *view->weights);
    return true;
  }
  *out = font->masterSet.masters[0];
  return true;
}

// The glyph's vertical offset for the view: the shown master's, the x blend
// for a blending view, master 0's without weights.
int VerticalOffset(const VIEWXFORM* view, const GLYPH* g) {
  if (!g || !g->vsb) return 0;
  // A master number beyond the glyph's own count falls through to the last line: with one master
  // in the glyph and master 2 in the view, vsb[0] is used.
  if (view->master >= 0 && view->master < g->masters) return g->vsb[view->master];
  if (view->master < 0 && view->weights) return view->weights->BlendX(g->vsb.data(), int(sizeof(int16)));
  return g->vsb[0];
}

// A link as the hint value for the view (the default hint where it cannot
// be converted).
SHINT LinkValue(const VIEWXFORM* view, const HLINK& link, const CONTOUR* outline, int dir) {
  SHINT values[kMaxHintMasters];
  // Filled beforehand so that an entry ToHint leaves unwritten still holds the default hint.
  for (SHINT& v : values) v = kDefaultHint;
  if (outline) link.ToHint(outline, values, dir);
  SHINT v = kDefaultHint;
  // Capped at the size of values. Without an outline a single default entry goes through the view.
  const int masters = outline ? std::min(outline->masters, int(kMaxHintMasters)) : 1;
  view->ApplyToPoint(values, masters, &v);
  return v;
}

int ClipBoxVisible(const IRECT* box, void* user) {
  GdiDC* dc = static_cast<GdiDC*>(user);
  // The box includes its last pixel and GRECT does not: a box from 10 to 19 is tested as 10 to 20.
  return dc->RectVisible(GRECT{box->xmin, box->ymin, box->xmax + 1, box->ymax + 1}) ? 1 : 0;
}

// An outline drawn as polylines in the current pen, limited to the
// canvas's clip box.
void PolylineOutline(const CONTOUR* outline, const VIEWXFORM* view, CANVAS* canvas) {
  GdiDC* dc = canvas->target;
  const QRect r = dc->ClipRegion().boundingRect();
  const GPOINT vp = dc->GetViewportOrg();
  IRECT clip;
  // The clip region is shifted by the viewport origin into the coordinates the outline is drawn
  // in. With a region of x 100 to 199 and an origin of 100, the box runs from 0 to 100, one pixel
  // beyond the last visible one.
  clip.Set(r.left() - vp.x, r.top() - vp.y, r.right() + 1 - vp.x, r.bottom() + 1 - vp.y);
  int total = 0;
  POLYGONIZER poly(outline, view, &clip, &total, 0.0, 0, ClipBoxVisible, dc);
  std::vector<GPOINT> gp;
  std::vector<int> gc;
  // All figures share one point array; gc holds the number of points of each, as Polyline expects.
  if (PolygonizerFigures(&poly, &gp, &gc)) {
    canvas->Polyline(gp.data(), gc.data(), int(gc.size()));
  }
}

}  // namespace

// ---- reference lines from the font ----

void GLYPH_PAINTER::DrawVerticalMetrics(const VIEWXFORM* view, CANVAS* canvas, const FONT* font,
                                        const GRECT& rect) {
  if (!font || !(view->flags & VIEWXFORM::kShowVerticalMetrics) || !canvas->target) return;
  MASTER_INFO m;
  if (!MasterRecord(view, font, &m)) return;
  canvas->SaveDC();
  canvas->SetTextColors(COLORREF(Opt(&OPTIONS::ColorVMetrics)) & 0xFFFFFF, 0xFFFFFF);
  // The order is tied to the rows of the tag strip, since the loop takes the tag at i * 9:
  // x-height at 0, ascender at 9, descender at 18, cap height at 27. Reordering the values would
  // put the wrong tag on a line.
  const int32 values[4] = {m.x_height, m.ascender, m.descender, m.cap_height};
  canvas->OpenBitmapDC();
  for (int i = 0; i < 4; i++) {
    const int y = view->MapY(values[i]);
    canvas->PatternHLine(rect.left - 1, rect.right + 1, y, PATCOPY);
    if (!Printing(view))
      canvas->BlitBitmapAligned(Strip(PAINT_RESOURCES::kStripLetterTags), rect.left + 1, y, 0,
                                i * 9, 9, 9, SRCCOPY, CANVAS::kAlignCentreY);
  }
  canvas->CloseBitmapDC();
  // A distance of 0 means there is no measuring line. The line is inverted into the picture,
  // unlike the metrics above, which are copied over it.
  if (font->measureDistance != 0) {
    canvas->SetTextColors(0x808000, 0);
    canvas->PatternHLine(rect.left - 1, rect.right + 1, view->MapY(font->measureDistance),
                         PATINVERT);
  }
  canvas->RestoreDC();
}

void GLYPH_PAINTER::DrawZones(const VIEWXFORM* view, CANVAS* canvas, const FONT* font,
                              const GRECT& rect) {
  if (!font || !(view->flags & VIEWXFORM::kShowZones) || !canvas->target) return;
  MASTER_INFO m;
  if (!MasterRecord(view, font, &m)) return;
  std::vector<int32> values;
  // Values are used in pairs, so an odd count loses its last one: 7 becomes 6. The clamp comes
  // first and bounds how much is read from the record, so 20 gives 14 and a negative count gives
  // 0.
  const int blues = std::clamp(int(font->info.blue_values_num), 0, 14) & ~1;
  const int others = std::clamp(int(font->info.other_blues_num), 0, 10) & ~1;
  values.insert(values.end(), m.blue_values, m.blue_values + blues);
  values.insert(values.end(), m.other_blues, m.other_blues + others);
  canvas->SaveDC();
  canvas->SelectPen(Pen(PAINT_RESOURCES::kPenLightBlue));
  canvas->SetROP2(R2_COPYPEN);
  for (size_t i = 0; i + 1 < values.size(); i += 2) {
    const int y0 = view->MapY(values[i]), y1 = view->MapY(values[i + 1]);
    // Set again for each pair, because the numbers drawn at the end of a pass change the text
    // colours.
    canvas->SetTextColors(0xFFE0E0, 0xFFFFFF);
    // The lower value of a pair can map to the larger y, so the edges are sorted before filling.
    canvas->FillRect(GRECT{rect.left, std::min(y0, y1), rect.right, std::max(y0, y1)},
                     Brush(PAINT_RESOURCES::kBrushChecker));
    canvas->HLine(rect.left - 1, rect.right + 1, y0);
    canvas->HLine(rect.left - 1, rect.right + 1, y1);
    // Numbers appear only on screen and on bands more than 20 pixels high; the fill and both edge
    // lines are drawn in either case.
    if (Printing(view) || std::abs(y1 - y0) <= 20) continue;
    canvas->SetTextColors(0xFFFFFF, 0x800000);
    canvas->DrawNumber(rect.left + 1, y0 - 2, values[i], 0, SRCCOPY);
    canvas->DrawNumber(rect.left + 1, y1 - 2, values[i + 1], 0, SRCCOPY);
  }
  canvas->RestoreDC();
}

void GLYPH_PAINTER::DrawEmBox(const VIEWXFORM* view, CANVAS* canvas, const GRECT& rect,
                              int unitsPerEm) {
  if (!(view->flags & VIEWXFORM::kShowMetrics) || !canvas->target || unitsPerEm <= 0) return;
  const int v = VerticalOffset(view, glyph);
  IPOINT a, b;
  view->MapPointInt(&a, 0, v);
  // The box moves by the vertical offset as a whole. With 1000 units and an offset of -120 it
  // spans y -120 to 880. The corners are sorted afterwards, as the map may turn y.
  view->MapPointInt(&b, unitsPerEm, unitsPerEm + v);
  const int l = std::min(a.x, b.x), r = std::max(a.x, b.x);
  const int t = std::min(a.y, b.y), bt = std::max(a.y, b.y);
  const int cx = (l + r) / 2, cy = (t + bt) / 2;
  canvas->SaveDC();
  canvas->SetROP2(R2_COPYPEN);
  canvas->SetTextColors(0x181818, 0);
  for (int y : {bt, t, cy}) canvas->PatternHLine(rect.left - 1, rect.right + 1, y, PATINVERT);
  for (int x : {r, l, cx}) canvas->PatternVLine(rect.top - 1, rect.bottom + 1, x, PATINVERT);
  canvas->SelectPen(Pen(PAINT_RESOURCES::kPenGrey210));
  canvas->HLine(l, r, cy);
  canvas->VLine(t, bt, cx);
  // The frame's right and bottom are exclusive, so 1 is added to make it run along the lines at r
  // and bt.
  canvas->FrameRect(GRECT{l, t, r + 1, bt + 1}, Brush(PAINT_RESOURCES::kBrushGrey200));
  canvas->SelectBrush(static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
  // The circle is inset by a sixth on each side: a box 600 pixels wide gives an inset of 100 and a
  // circle 400 wide. In a very small box it can shrink to nothing, and the test below then skips
  // it.
  const int dx = (r - l) / 6, dy = (bt - t) / 6;
  const GRECT circle{l + dx, t + dy, r - dx, bt - dy};
  const int viewSide = std::max(rect.right - rect.left, rect.bottom - rect.top);
  if (circle.right > circle.left && circle.bottom > circle.top) {
    // With a view whose longer side is 800 pixels, a circle up to 1600 across is drawn as an
    // ellipse and a larger one as curves.
    if (std::max(circle.right - circle.left, circle.bottom - circle.top) <= 2 * viewSide) {
      canvas->Ellipse(circle);
    } else {
      // Zoomed far in, only arcs of the circle cross the view: four culled
      // cubic quarters cost what the visible part costs, where the ellipse
      // would be rasterised whole.
      const double cxd = (circle.left + circle.right - 1) * 0.5;
      const double cyd = (circle.top + circle.bottom - 1) * 0.5;
      // The -1 accounts for the exclusive right edge. A circle from 100 to 500 has its centre at
      // 299.5 and radius 199.5, so the curves reach pixels 100 and 499.
      const double rx = (circle.right - circle.left - 1) * 0.5;
      const double ry = (circle.bottom - circle.top - 1) * 0.5;
      // This is 4/3 * (sqrt(2) - 1), the usual control point distance, as a share of the radius,
      // for a cubic quarter circle.
      constexpr double k = 0.5522847498307936;
      auto X = [&](double f) { return RoundInt(cxd + f * rx); };
      auto Y = [&](double f) { return RoundInt(cyd + f * ry); };
      // Each quarter begins where the one before ended, and the last returns to this point.
      canvas->MoveTo(X(1), Y(0));
      canvas->CurveTo(X(1), Y(k), X(k), Y(1), X(0), Y(1));
      canvas->CurveTo(X(-k), Y(1), X(-1), Y(k), X(-1), Y(0));
      canvas->CurveTo(X(-1), Y(-k), X(-k), Y(-1), X(0), Y(-1));
      canvas->CurveTo(X(k), Y(-1), X(1), Y(-k), X(1), Y(0));
    }
  }
  canvas->RestoreDC();
}

// ---- hint links ----

const CONTOUR* GLYPH_PAINTER::LinkOutline() const {
  if (!glyph) return nullptr;
  // Links name nodes by number, so they must be resolved in the outline those numbers belong to:
  // the mask while swapped is set and a mask exists, otherwise the glyph itself.
  return glyph->swapped && glyph->mask ? glyph->mask.get() : glyph;
}

void GLYPH_PAINTER::DrawLinkCurve(const VIEWXFORM* /*view*/, CANVAS* canvas, const IPOINT& p,
                                  const IPOINT& q, int dir) {
  canvas->SaveDC();
  canvas->SelectPen(Pen(PAINT_RESOURCES::kPenGrey));
  // This mode is its own inverse, so drawing the same curve a second time takes it away again.
  canvas->SetROP2(R2_NOTXORPEN);
  canvas->MoveTo(p.x, p.y);
  if (dir == 1) {
    // The curve leaves and arrives vertically for direction 1, horizontally otherwise. From (10,
    // 100) to (50, 200) d is 50, giving control points (10, 150) and (50, 150).
    const int d = int16((q.y - p.y) / 2);
    canvas->CurveTo(p.x, p.y + d, q.x, q.y - d, q.x, q.y);
  } else {
    const int d = int16((q.x - p.x) / 2);
    canvas->CurveTo(p.x + d, p.y, q.x - d, q.y, q.x, q.y);
  }
  canvas->RestoreDC();
}

void GLYPH_PAINTER::DrawLink(const VIEWXFORM* view, CANVAS* canvas, const HLINK& link, int dir,
                             const GRECT& rect, const CONTOUR* outline) {
  if (!canvas->target) return;
  const SHINT v = LinkValue(view, link, outline, dir);
  canvas->SaveDC();
  DrawHintBand(view, canvas, v, dir, rect, link.node2 < 0, -1, kInversePattern);
  canvas->RestoreDC();
  // The band above is drawn for every link, the curve only when both ends name existing nodes. A
  // link with a negative second node therefore shows as a band alone, and the checks also guard
  // the indexing below.
  if (!outline || link.node1 < 0 || link.node2 < 0 || link.node1 >= outline->count ||
      link.node2 >= outline->count)
    return;
  const std::vector<const NODE*> nodes = Nodes(outline);
  IPOINT p[16], q[16];
  view->NodePointsInt(nodes[size_t(link.node1)], p, outline->masters);
  view->NodePointsInt(nodes[size_t(link.node2)], q, outline->masters);
  // The first point of each node is the one the curve joins.
  DrawLinkCurve(view, canvas, p[0], q[0], dir);
}

void GLYPH_PAINTER::DrawLinks(const VIEWXFORM* view, CANVAS* canvas, const GRECT& rect) {
  if (!glyph || !glyph->hints || !canvas->target) return;
  if (!(view->flags & VIEWXFORM::kShowHints) || (view->flags & VIEWXFORM::kHideLinks)) return;
  const GLYPHHINTS* hints = glyph->hints.get();
  const CONTOUR* outline = LinkOutline();
  canvas->SaveDC();
  // DrawLink saves and restores the context around its own changes, so this mode and pen are in
  // force again for each link.
  canvas->SetROP2(R2_NOTXORPEN);
  canvas->SelectPen(Pen(PAINT_RESOURCES::kPenLightGrey));
  for (int dir = 1; dir <= 2; dir++) {
    const EXARRAY<HLINK>* list = hints->Links(dir);
    // The list is tested in the loop condition, so a direction without links is passed over.
    for (int i = 0; list && i < list->count; i++) {
      // Direction 1 looks in slot 2 of toolIndex and direction 2 in slot 3; the link with the
      // number found there is left out.
      if (i == hints->toolIndex[dir + 1]) continue;
      DrawLink(view, canvas, list->items[i], dir, rect, outline);
    }
  }
  canvas->RestoreDC();
}

void GLYPH_PAINTER::HighlightLink(const VIEWXFORM* view, CANVAS* canvas, int dir, int index,
                                  const GRECT& rect) {
  if (!glyph || !glyph->hints) return;
  const EXARRAY<HLINK>* list = glyph->hints->Links(dir);
  if (!list || index < 0 || index >= list->count) return;
  // Goes through the same conversion and outline as DrawLink, so the highlighted band lies on the
  // link as drawn. An index outside the list is ignored above.
  const SHINT v = LinkValue(view, list->items[index], LinkOutline(), dir);
  int32 e0 = 0, e1 = 0;
  view->HintEdges(v, &e0, &e1, dir);
  HighlightBand(view, canvas, dir, e0, e1, rect);
}

// ---- companions ----

void GLYPH_PAINTER::DrawBackgroundImage(const VIEWXFORM* view, CANVAS* canvas) {
  if (!glyph || !(view->flags & VIEWXFORM::kShowBackground) || !canvas->target) return;
  const IMAGE& image = glyph->image;
  const SRECT& box = glyph->imageRect;
  // A box whose xmax is below its xmin counts as no placement.
  if (image.width <= 0 || image.height <= 0 || !image.data || box.xmax < box.xmin) return;
  IPOINT a, b;
  view->MapPointInt(&a, box.xmin, box.ymin);
  view->MapPointInt(&b, box.xmax, box.ymax);
  // Row 0 of the picture is its top: the placement box's upper edge on
  // screen, whichever way the map turns y.
  int left = std::min(a.x, b.x), right = std::max(a.x, b.x);
  int top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
  // Zoomed in, each picture pixel is centred on its font-unit position.
  const double sx = view->map ? std::fabs(view->map->scaleX) : 1.0;
  const double sy = view->map ? std::fabs(view->map->scaleY) : 1.0;
  // At a scale of 4 the picture moves 2 pixels left. The right edge is not moved, so the width
  // passed below grows by the same 2 pixels.
  if (sx > 1) left -= int(sx * 0.5);
  if (sy > 1) top -= int(sy * 0.5);
  // One plane of one bit per pixel has no colours of its own; the blit takes them from the text
  // colours set below.
  HBITMAP bitmap = CreateBitmap(image.width, image.height, 1, 1, image.data);
  if (!bitmap) return;
  canvas->SaveDC();
  canvas->SetTextColors(COLORREF(Opt(&OPTIONS::ColorBitmap)) & 0xFFFFFF, 0xFFFFFF);
  // However far the view is zoomed out, the picture keeps at least one pixel each way.
  canvas->StretchBitmap(bitmap, left, top, std::max(1, right - left), std::max(1, bottom - top),
                        0, 0, image.width, image.height, SRCCOPY);
  canvas->RestoreDC();
  // The handle was created here and is released here, after the context has been restored.
  win::DeleteObject(bitmap);
}

void GLYPH_PAINTER::DrawTemplate(const VIEWXFORM* view, CANVAS* canvas, const CONTOUR* templ) {
  if (!templ || templ->count == 0 || !(view->flags & VIEWXFORM::kShowTemplate) ||
      !canvas->target)
    return;
  // The template has one master whatever the glyph's view shows.
  VIEWXFORM v;
  v.master = 0;
  v.weights = nullptr;
  v.map = view->map;
  // Only the map is shared with the glyph's view, so the template lines up with the glyph while
  // none of the view's display flags apply to it.
  v.flags = 0;
  canvas->SaveDC();
  canvas->SelectPen(Pen(PAINT_RESOURCES::kPenTemplate));
  canvas->SetROP2(R2_COPYPEN);
  PolylineOutline(templ, &v, canvas);
  canvas->RestoreDC();
}

void GLYPH_PAINTER::DrawCheckMarks(const VIEWXFORM* view, CANVAS* canvas) {
  if (!glyph || !glyph->auditResults || !(view->flags & VIEWXFORM::kShowVettoscan) ||
      !canvas->target)
    return;
  canvas->SaveDC();
  canvas->OpenBitmapDC();
  for (int i = 0; i < glyph->auditResults->Count(); i++) {
    AUDIT_ITEM* item = glyph->auditResults->At(i);
    if (!item) continue;
    // Has to run before GetPosition, which returns the result in font units for the map below.
    item->ComputePosition(view, glyph);
    const IPOINT at = item->GetPosition();
    IPOINT p;
    view->MapPointInt(&p, at.x, at.y);
    // The pointer's tip is the icon's top-left corner.
    canvas->BlitBitmap(Strip(PAINT_RESOURCES::kStripCornerMarks), p.x, p.y, 11, 11, 0, 11, SRCAND);
    // The order of the two blits matters: the AND pass clears whatever is black in the mask cell
    // at row 11, then this OR pass adds the image cell at row 0.
    canvas->BlitBitmap(Strip(PAINT_RESOURCES::kStripCornerMarks), p.x, p.y, 11, 11, 0, 0, SRCPAINT);
  }
  canvas->CloseBitmapDC();
  canvas->RestoreDC();
}

// ---- overlays ----

void GLYPH_PAINTER::DrawNodeRange(const VIEWXFORM* view, CANVAS* canvas, int first, int last,
                                  HPEN pen) {
  if (!glyph || !canvas->target || last < first || first < 0 || first >= glyph->count) return;
  // A range that runs past the end is cut to the last node, while one that starts outside the
  // glyph is refused above.
  last = std::min(last, glyph->count - 1);
  const std::vector<const NODE*> nodes = Nodes(glyph);
  const int M = glyph->masters;
  auto point = [&](int i) {
    IPOINT p[16];
    view->NodePointsInt(nodes[size_t(i)], p, M);
    return p[0];
  };
  // Walks back to the move node that opens the contour, or to node 0 if there is none before it.
  auto contourStart = [&](int i) {
    while (i > 0 && nodes[size_t(i)]->Type() != nMOVE) i--;
    return i;
  };
  canvas->SaveDC();
  canvas->SelectPen(pen ? pen : Pen(PAINT_RESOURCES::kPenCyan));
  // One pen; a contour closes back to its start unless it is open.
  struct RANGE_PEN {
    const VIEWXFORM* view;
    CANVAS* canvas;
    const std::vector<const NODE*>& nodes;
    int M;
    size_t move;  // the current contour's move node
    void Points(size_t i, IPOINT* p) const { view->NodePointsInt(nodes[i], p, M); }
    // Remembers the move node, because Close reads the open flag from its header.
    void Move(size_t i, const IPOINT& p) {
      move = i;
      canvas->SetPathStart(p.x, p.y);
      canvas->MoveTo(p.x, p.y);
    }
    void Line(size_t, const IPOINT& p) { canvas->LineTo(p.x, p.y); }
    void Spline(size_t, const IPOINT& c, const IPOINT& p) { canvas->SplineTo(c.x, c.y, p.x, p.y); }
    void Curve(size_t, const IPOINT& c1, const IPOINT& c2, const IPOINT& p) {
      canvas->CurveTo(c1.x, c1.y, c2.x, c2.y, p.x, p.y);
    }
    // With a control point the contour ends in a spline back to the start, drawn whatever the open
    // flag says. Without one, a straight line closes it unless the contour is open.
    void Close(const IPOINT* c, const IPOINT& start) {
      if (c) {
        const int fx = canvas->curX, fy = canvas->curY;
        canvas->SplineTo(c->x, c->y, start.x, start.y);
        if (view->flags & VIEWXFORM::kClosingArrows) {
          // SplineTo has moved the current position to the end of the segment. It is put back to
          // the beginning, from which the arrow is worked out.
          canvas->curX = fx, canvas->curY = fy;
          canvas->SplineArrow(c->x, c->y, start.x, start.y, 8, true);
        }
      } else if (!(nodes[move]->header & nOPEN)) {
        canvas->LineTo(start.x, start.y);
      }
    }
  } rangePen{view, canvas, nodes, M, size_t(contourStart(first))};
  // The pen starts out with the move node of the contour that holds first, so a range beginning in
  // mid-contour can still close to the right point.
  const IPOINT anchor = point(int(rangePen.move));
  canvas->SetPathStart(anchor.x, anchor.y);
  const bool inside = nodes[size_t(first)]->Type() != nMOVE;
  // A segment is drawn from the current position to its node, so a range that begins inside a
  // contour first moves to the node before it.
  if (inside && first > 0) {
    const IPOINT s = point(first - 1);
    canvas->MoveTo(s.x, s.y);
  }
  // The end is exclusive, and the last argument tells whether the range reaches the end of its
  // contour. In a contour of nodes 0 to 4 followed by a move node, the range 2 to 4 starts drawing
  // at node 1 and reaches the end, so it can close to node 0; the range 2 to 3 does not.
  WalkOutline(nodes, size_t(first), size_t(last) + 1, rangePen, inside ? &anchor : nullptr,
              last + 1 >= glyph->count || nodes[size_t(last + 1)]->Type() == nMOVE);
  canvas->RestoreDC();
}

void GLYPH_PAINTER::HighlightAnchor(const VIEWXFORM* view, CANVAS* canvas, int index) {
  if (!glyph || !glyph->anchors || index < 0 || index >= glyph->anchors->AnchorCount()) return;
  const OTANCHOR& a = glyph->anchors->anchors[index];
  IPOINT p;
  view->MapPointInt(&p, a.x.value, a.y.value);
  // The size is given after mapping, so it stays the same at every zoom. Being an XOR drawing, a
  // second call with the same view and index removes the circle.
  canvas->XorCircle(p.x, p.y, 7);
}
