// Reference line layers, the note icon, the tool overlays and the glyph
// view's paint order of the glyph painter.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "model/contour.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/guides.h"
#include "model/options.h"
#include "model/screenmap.h"
#include "model/weightvector.h"
#include "render/markcolour.h"
#include "ui/paint/glyphpainter.h"
#include "ui/paint/outlinewalk.h"
#include "ui/paint/paint_resources.h"

namespace {

// Without g_paintResources this and the next three helpers yield null handles, and DarkGrey falls
// back to a fixed colour.
HPEN Pen(int i) { return g_paintResources ? g_paintResources->Pen(i) : nullptr; }
HBRUSH Brush(int i) { return g_paintResources ? g_paintResources->Brush(i) : nullptr; }
HBITMAP Strip(int i) { return g_paintResources ? g_paintResources->Bitmap(i) : nullptr; }
HFONT Font(int i) { return g_paintResources ? g_paintResources->Font(i) : nullptr; }
int Opt(int32 OPTIONS::*field) { return g_options ? int(g_options->*field) : 0; }
COLORREF DarkGrey() { return g_paintResources ? g_paintResources->darkGrey : 0x3F3F3F; }
constexpr uint32 kXnor = 0x990066;

bool Printing(const VIEWXFORM* view) { return view->flags & VIEWXFORM::kPrinting; }

// The shown master's value of a per-master pair array, or its blend.
bool Value(const VIEWXFORM* view, const SHINT* perMaster, int masters, SHINT* out) {
  // A false result makes the callers skip that guide or hint.
  return view->ApplyToPoint(perMaster, masters, out);
}

// A per-master 16-bit value for the view: the shown master's, the x blend
// for master -1, master 0's without weights.
int MasterValue(const VIEWXFORM* view, const int16* values, int stride, int masters) {
  // The stride is in bytes, so the same code steps through plain int16 arrays and through one
  // int16 field of an array of SPOINTs. A master number at or above masters falls through to the
  // first value.
  if (view->master >= 0 && view->master < masters)
    return *reinterpret_cast<const int16*>(reinterpret_cast<const uint8*>(values) +
                                           size_t(view->master) * size_t(stride));
  if (view->master < 0 && view->weights) return view->weights->BlendX(values, stride);
  return values[0];
}

// A node record's length depends on the number of masters, so nodes can't be indexed directly;
// this walk gathers their addresses once. The pointers lead into outline->data and hold only while
// that storage stays in place.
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

}  // namespace

// ---- reference lines ----

void GLYPH_PAINTER::DrawGrid(const VIEWXFORM* view, CANVAS* canvas, const GRECT& rect) {
  if (!(view->flags & VIEWXFORM::kShowGrid) || !view->map || !canvas->target) return;
  // Lines stay about 10 pixels apart. The enlarged step is kept in 32 bits
  // and capped, so a tiny scale can neither wrap it nor make it 0.
  auto enlarge = [](int step, double scale) {
    // A missing or negative step becomes 100. Then step 10 at scale 0.1 covers 1 pixel, so k = 10
    // and the step becomes 100, or 10 pixels; step 100 at scale 1 gives k = 0 and stays as it is.
    if (step <= 0) step = 100;
    const int k = RoundInt(10.0 / (std::fabs(scale) * step));
    if (k > 0) step = int(std::min<int64>(int64(k) * step, 32767));
    return step;
  };
  const int stepX = enlarge(view->gridX, view->map->scaleX);
  const int stepY = enlarge(view->gridY, view->map->scaleY);
  const int x0 = view->map->ToGlyphX(rect.left), x1 = view->map->ToGlyphX(rect.right);
  int ya = view->map->ToGlyphY(rect.top), yb = view->map->ToGlyphY(rect.bottom);
  // On a y-up map the top of the rectangle has the larger glyph y, while the loop below needs
  // ascending bounds.
  if (ya > yb) std::swap(ya, yb);
  canvas->SaveDC();
  canvas->SetROP2(R2_NOTXORPEN);
  canvas->SetTextColors(DarkGrey(), 0);
  // Integer division rounds toward zero, so the loop runs one step wider at both ends: from -250
  // with step 100 it starts at -2 - 1 = -3, and the line at -300 covers the edge.
  for (int k = x0 / stepX - 1; k <= x1 / stepX + 1; k++)
    canvas->PatternVLine(rect.top - 1, rect.bottom + 1, view->MapX(k * stepX), PATINVERT);
  for (int k = ya / stepY - 1; k <= yb / stepY + 1; k++)
    canvas->PatternHLine(rect.left - 1, rect.right + 1, view->MapY(k * stepY), PATINVERT);
  canvas->RestoreDC();
}

// Draws the metric lines across the whole rectangle. Bits of metricsHide switch single lines off:
// 0x1 the one at x = 0, 0x2 the one at the metrics' x, 0x4 the one at y = 0, 0x10 the one at the
// metrics' y and 0x20 the one from vsb.
void GLYPH_PAINTER::DrawMetrics(const VIEWXFORM* view, CANVAS* canvas, const GRECT& rect) {
  if (!glyph || !(view->flags & VIEWXFORM::kShowMetrics) || !canvas->target) return;
  canvas->SaveDC();
  canvas->SetROP2(R2_COPYPEN);
  auto vline = [&](int x) {
    canvas->MoveTo(x, rect.top - 1);
    canvas->LineTo(x, rect.bottom + 1);
  };
  auto hline = [&](int y) {
    canvas->MoveTo(rect.left - 1, y);
    canvas->LineTo(rect.right + 1, y);
  };
  const int gm = glyph->masters;
  canvas->SelectPen(Pen(PAINT_RESOURCES::kPenDottedLightGrey));
  // Dotted lines for the other masters picked in masterMask; the shown master is left out because
  // its line is drawn dashed below.
  for (int i = 0; i < gm && i < 16 && glyph->metrics; i++)
    if (i != view->master && (view->masterMask & (1u << i))) vline(view->MapX(glyph->metrics[i].x));
  canvas->SelectPen(Pen(PAINT_RESOURCES::kPenDashedGrey));
  const int stride = int(sizeof(SPOINT));
  if (!(metricsHide & 0x1)) vline(view->MapX(0));
  if (!(metricsHide & 0x2) && glyph->metrics)
    vline(view->MapX(MasterValue(view, &glyph->metrics[0].x, stride, gm)));
  if (!(metricsHide & 0x4)) hline(view->MapY(0));
  // The bitmap DC is opened once for all the marker blits and must be closed before the DC state
  // is restored.
  canvas->OpenBitmapDC();
  // Two blits make a transparent marker: SRCAND with the cell from row 7 cuts out the shape, then
  // SRCPAINT with the cell from row 0 adds its colours. sx picks the cell, and the - 3 centres 7
  // pixels on the crossing with x = 0.
  auto marker = [&](int sx, int y) {
    HBITMAP s5 = Strip(PAINT_RESOURCES::kStripMetricsMarkers);
    canvas->BlitBitmap(s5, view->MapX(0) - 3, y - 3, 7, 7, sx, 7, SRCAND);
    canvas->BlitBitmap(s5, view->MapX(0) - 3, y - 3, 7, 7, sx, 0, SRCPAINT);
  };
  if (glyph->metrics && !(metricsHide & 0x10)) {
    const int v = MasterValue(view, &glyph->metrics[0].y, stride, gm);
    // A zero value gets neither line nor marker, as it would fall on the line at y = 0.
    if (v) {
      hline(view->MapY(v));
      marker(0, view->MapY(v));
    }
  }
  if (glyph->vsb && !(metricsHide & 0x20)) {
    const int v = MasterValue(view, glyph->vsb.data(), int(sizeof(int16)), gm);
    if (v) {
      hline(view->MapY(v));
      marker(7, view->MapY(v));
    }
  }
  // This point is drawn whatever metricsHide says, in an 11 pixel cell centred by the - 5.
  IPOINT r;
  view->MapPointInt(&r, glyph->rpoint.x, glyph->rpoint.y);
  canvas->BlitBitmap(Strip(PAINT_RESOURCES::kStripPointMarkers), r.x - 5, r.y - 5, 11, 11, 44, 0,
                     kXnor);
  canvas->CloseBitmapDC();
  canvas->RestoreDC();
}

// Draws horizontal guides (dir 1), then vertical ones (dir 2), with position and angle labels
// unless printing. A null pen selects the default pen and label colour; PaintGlyphView uses that
// for the glyph's guides and passes a pen for the font's.
void GLYPH_PAINTER::DrawGuides(const VIEWXFORM* view, CANVAS* canvas, const GLYPHGUIDES* guides,
                               HPEN pen, const GRECT& rect) {
  if (!guides || !(view->flags & VIEWXFORM::kShowGuides) || !view->map || !canvas->target) return;
  const bool given = pen != nullptr;
  canvas->SaveDC();
  canvas->SelectPen(given ? pen : Pen(PAINT_RESOURCES::kPenDottedYellow));
  canvas->SetROP2(R2_NOTCOPYPEN);
  canvas->SetTextColors(0xFFFFFF, given ? 0x000080 : 0x800000);
  IRECT screen, box;
  screen.Set(rect.left, rect.top, rect.right, rect.bottom);
  // A sloped guide has to be worked out where it meets the edges of the visible area, so the
  // rectangle is first turned into glyph units.
  view->ViewBoxToGlyph(&box, screen);
  const bool labels = !Printing(view);
  // The slope is a tangent in units of 1/10000: 10000 gives 45 degrees and 1763 gives 10. A slope
  // of 50 rounds to 0 degrees, so the line is still tilted but gets no angle label.
  auto angle = [](int slope) { return RoundInt(std::atan2(slope, 10000.0) * 57.29577951308232); };
  for (int dir = 1; dir <= 2; dir++) {
    const EXARRAY<SHINT>* list = guides->Guides(dir);
    for (int i = 0; list && i < list->count; i++) {
      // The selected guide of each direction is left out of this layer.
      if (i == guides->selection[dir - 1]) continue;
      SHINT g;
      if (!Value(view, guides->Guide(dir, i), guides->masters, &g)) continue;
      const int a = angle(g.width);
      if (dir == 1) {
        int32 y0, y1;
        view->HGuideEnds(&y0, &y1, g, box);
        canvas->MoveTo(rect.left - 1, y0);
        canvas->LineTo(rect.right + 1, y1);
        if (!labels) continue;
        canvas->DrawNumber(rect.left + 1, y0 - 7, g.position, 0, kXnor);
        // The angle goes below the line's right end when negative and above it when positive.
        if (a) canvas->DrawNumber(rect.right - 1, a < 0 ? y1 + 2 : y1 - 7, a, 1, kXnor);
      } else {
        int32 xt, xb;
        view->VGuideEnds(&xt, &xb, g, box);
        // The box's ymin maps to the view's bottom on a y-up map.
        const bool yUp = view->map->scaleY < 0;
        const int xTop = yUp ? xb : xt, xBottom = yUp ? xt : xb;
        canvas->MoveTo(xBottom, rect.bottom);
        canvas->LineTo(xTop, rect.top);
        if (!labels) continue;
        canvas->DrawNumber(xTop - 2, rect.top + 1, g.position, 1, kXnor);
        if (a < 0)
          canvas->DrawNumber(xBottom + 2, rect.bottom - 7, a, 0, kXnor);
        else if (a)
          canvas->DrawNumber(xBottom - 2, rect.bottom - 7, a, 1, kXnor);
      }
    }
  }
  canvas->RestoreDC();
}

// Draws one hint as patterned edge lines with labels. edges is -1 for both lines, 0 for the first
// and 1 for the second. The text and background colours set here are not put back, so a caller
// that needs its own must save them.
void GLYPH_PAINTER::DrawHintBand(const VIEWXFORM* view, CANVAS* canvas, const SHINT& hint, int dir,
                                 const GRECT& rect, bool ghost, int edges, uint32 rop) {
  int32 e0 = 0, e1 = 0;
  view->HintEdges(hint, &e0, &e1, dir);
  canvas->SetTextColors(0xFF00FF, DarkGrey());
  if (dir == 1) {
    // For a ghost hint of this width the ends change places, which turns the arrow round and also
    // changes which line edges 0 and 1 select.
    if (ghost && hint.width == -21) std::swap(e0, e1);
    if (edges == -1 || edges == 0) canvas->PatternHLine(rect.left - 2, rect.right + 2, e0, rop);
    // When both edges fall on the same pixel a single line is drawn; with an inverting rop a
    // second one would wipe out the first.
    if ((edges == -1 || edges == 1) && e1 != e0) {
      canvas->SetBkColor(0);
      canvas->PatternHLine(rect.left - 2, rect.right + 2, e1, rop);
    }
    if (Printing(view)) return;
    if (ghost) {
      // A ghost hint shows an arrow from e0 to e1 in place of its width number. The save and
      // restore keep the green pen and the ROP from leaking to the caller.
      canvas->SaveDC();
      canvas->SelectPen(Pen(PAINT_RESOURCES::kPenGreen));
      canvas->SetROP2(R2_NOTXORPEN);
      canvas->MoveTo(rect.right - 5, e0);
      canvas->ArrowTo(rect.right - 5, e1, 5);
      canvas->RestoreDC();
    } else {
      // Which edge is higher on screen depends on the map and on the hint's sign, so labels go by
      // min and max, keeping the width inside the band at its top and the position at its bottom.
      canvas->DrawNumber(rect.right - 1, std::min(e0, e1) + 2, hint.width, 1, kXnor);
    }
    canvas->SetTextColors(0xFFFFFF, 0x808000);
    canvas->DrawNumber(rect.left + 1, std::max(e0, e1) - 7, hint.position, 0, kXnor);
  } else if (dir == 2) {
    if (edges == -1 || edges == 0) canvas->PatternVLine(rect.top - 2, rect.bottom + 2, e0, rop);
    if ((edges == -1 || edges == 1) && e1 != e0) {
      canvas->SetBkColor(0);
      canvas->PatternVLine(rect.top - 2, rect.bottom + 2, e1, rop);
    }
    if (Printing(view)) return;
    canvas->DrawNumber(std::min(e0, e1) + 2, rect.bottom - 6, hint.width, 0, kXnor);
    canvas->DrawNumber(std::max(e0, e1) - 2, rect.top + 1, hint.position, 1, kXnor);
  }
}

// Draws both edges of the glyph's hints, horizontal ones first, and adds width and position
// numbers unless printing. It sets its own pen lines instead of using DrawHintBand.
void GLYPH_PAINTER::DrawHints(const VIEWXFORM* view, CANVAS* canvas, const GLYPHHINTS* hints,
                              HPEN pen, const GRECT& rect) {
  if (!hints || !(view->flags & VIEWXFORM::kShowHints) || !canvas->target) return;
  canvas->SaveDC();
  canvas->SelectPen(pen ? pen : Pen(PAINT_RESOURCES::kPenDottedDarkGreen));
  canvas->SetBkColor(g_paintResources ? g_paintResources->lightGrey : 0xC0C0C0);
  canvas->SetROP2(R2_COPYPEN);
  const bool labels = !Printing(view);
  for (int dir = 1; dir <= 2; dir++) {
    const EXARRAY<SHINT>* list = (dir == 1 ? hints->hHints : hints->vHints).get();
    for (int i = 0; list && i < list->count; i++) {
      // toolIndex names one hint per direction that this layer leaves out.
      if (i == hints->toolIndex[dir - 1]) continue;
      SHINT h;
      // Each hint takes list->width consecutive SHINTs, one run per entry, so entry i starts at i
      // * width.
      if (!Value(view, list->items + size_t(i) * size_t(list->width), hints->masters, &h)) continue;
      int32 e0, e1;
      view->HintEdges(h, &e0, &e1, dir);
      // In opaque mode the gaps of the dotted pen are filled with the background colour; the
      // second edge is drawn transparent, so the two edges of a hint can be told apart.
      canvas->SetBkMode(win::OPAQUE);
      if (dir == 1) {
        canvas->HLine(rect.left - 1, rect.right + 1, e0);
        canvas->SetBkMode(win::TRANSPARENT);
        canvas->HLine(rect.left - 1, rect.right + 1, e1);
      } else {
        canvas->VLine(rect.top - 1, rect.bottom + 1, e0);
        canvas->SetBkMode(win::TRANSPARENT);
        canvas->VLine(rect.top - 1, rect.bottom + 1, e1);
      }
      if (!labels) continue;
      canvas->SetTextColors(0xFFFFFF, 0x008000);
      if (dir == 1) {
        canvas->DrawNumber(rect.right - 1, std::min(e0, e1) + 2, h.width, 1, kXnor);
        canvas->DrawNumber(rect.left + 1, std::max(e0, e1) - 7, h.position, 0, kXnor);
      } else {
        canvas->DrawNumber(std::min(e0, e1) + 2, rect.bottom - 6, h.width, 0, kXnor);
        canvas->DrawNumber(std::max(e0, e1) - 2, rect.top + 1, h.position, 1, kXnor);
      }
    }
  }
  canvas->RestoreDC();
}

void GLYPH_PAINTER::DrawNoteMark(CANVAS* canvas, const GLYPH* g, const GRECT* bounds,
                                 GPOINT point) {
  if (!g || !g->note || !g->note[0] || !canvas->target) return;
  // With bounds given, the 10 pixel icon is pulled back inside the right and bottom edges: for
  // right = 100, x is at most 90. The left and top edges are not checked.
  if (bounds) {
    point.x = std::min(point.x, bounds->right - 10);
    point.y = std::min(point.y, bounds->bottom - 10);
  }
  // The caller may already have the bitmap DC open. It is opened here just when needed, and closed
  // only if this call opened it.
  const bool opened = !canvas->memDC;
  if (opened) canvas->OpenBitmapDC();
  canvas->BlitBitmap(Strip(PAINT_RESOURCES::kStripNoteIcon), point.x, point.y, 10, 10, 0, 10,
                     SRCAND);
  canvas->BlitBitmap(Strip(PAINT_RESOURCES::kStripNoteIcon), point.x, point.y, 10, 10, 0, 0,
                     SRCPAINT);
  if (opened) canvas->CloseBitmapDC();
}

// ---- overlays ----

void GLYPH_PAINTER::DrawDirections(const VIEWXFORM* view, CANVAS* canvas, HPEN pen) {
  if (!glyph || !canvas->target) return;
  canvas->SaveDC();
  canvas->SelectPen(pen ? pen : Pen(PAINT_RESOURCES::kPenGrey));
  // Every segment ends in an arrow head; the closing quadratic has none.
  struct DIRECTION_PEN {
    const VIEWXFORM* view;
    CANVAS* canvas;
    const std::vector<const NODE*>& nodes;
    int M;
    bool open = false;
    // WalkOutline drives this pen by node index; the points come from the view, so they are
    // already in screen coordinates.
    void Points(size_t i, IPOINT* p) const { view->NodePointsInt(nodes[i], p, M); }
    void Move(size_t i, const IPOINT& p) {
      // The open flag sits on the contour's move node and is kept until Close, where it decides
      // whether a closing line is drawn.
      open = nodes[i]->header & nOPEN;
      canvas->SetPathStart(p.x, p.y);
      canvas->MoveTo(p.x, p.y);
    }
    void Line(size_t, const IPOINT& p) {
      canvas->ArrowTo(p.x, p.y, 8);
      canvas->MoveTo(p.x, p.y);
    }
    void Spline(size_t, const IPOINT& c, const IPOINT& p) {
      // SplineTo moves the current point to the curve's end, but the arrow has to be worked out
      // from the same start, so the start is remembered and put back in between. Curve does the
      // same.
      const int fx = canvas->curX, fy = canvas->curY;
      canvas->SplineTo(c.x, c.y, p.x, p.y);
      canvas->curX = fx, canvas->curY = fy;
      canvas->SplineArrow(c.x, c.y, p.x, p.y, 8, true);
    }
    void Curve(size_t, const IPOINT& c1, const IPOINT& c2, const IPOINT& p) {
      const int fx = canvas->curX, fy = canvas->curY;
      canvas->CurveTo(c1.x, c1.y, c2.x, c2.y, p.x, p.y);
      canvas->curX = fx, canvas->curY = fy;
      canvas->CurveArrow(c1.x, c1.y, c2.x, c2.y, p.x, p.y, 8, true);
    }
    void Close(const IPOINT* c, const IPOINT& start) {
      // A control point here means the contour ends in a quadratic back to its start, which is
      // drawn even if the contour is marked open.
      if (c)
        canvas->SplineTo(c->x, c->y, start.x, start.y);
      else if (!open)
        canvas->ArrowTo(start.x, start.y, 8);
    }
  };
  // The pen holds a reference to this vector, so it must stay alive and unchanged through the
  // walk.
  const std::vector<const NODE*> nodes = Nodes(glyph);
  DIRECTION_PEN directionPen{view, canvas, nodes, glyph->masters};
  WalkOutline(nodes, 0, nodes.size(), directionPen);
  canvas->RestoreDC();
}

// Marks contour starts in two passes: first red circles, then a short leader with the contour's
// number. Bit 0 of flags adds the index of each node below it.
void GLYPH_PAINTER::DrawStartPoints(const VIEWXFORM* view, CANVAS* canvas, int flags) {
  if (!glyph || !canvas->target) return;
  canvas->SaveDC();
  canvas->SelectBrush(static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
  canvas->SetBkMode(win::OPAQUE);
  const std::vector<const NODE*> nodes = Nodes(glyph);
  canvas->SelectPen(Pen(PAINT_RESOURCES::kPenRed));
  for (const NODE* n : nodes) {
    if (n->Type() != nMOVE) continue;
    IPOINT p[16];
    view->NodePointsInt(n, p, glyph->masters);
    // The right and bottom of the box are exclusive, so - 4 and + 5 give 9 pixels centred on the
    // point.
    canvas->Ellipse(GRECT{p[0].x - 4, p[0].y - 4, p[0].x + 5, p[0].y + 5});
  }
  canvas->SelectPen(Pen(PAINT_RESOURCES::kPenGrey));
  int contour = 0;
  for (size_t i = 0; i < nodes.size(); i++) {
    IPOINT p[16];
    view->NodePointsInt(nodes[i], p, glyph->masters);
    const int x = p[0].x, y = p[0].y;
    if (nodes[i]->Type() == nMOVE) {
      canvas->MoveTo(x + 4, y - 4);
      canvas->LineTo(x + 8, y - 8);
      canvas->SelectFont(Font(PAINT_RESOURCES::kFontSmall12));
      canvas->SetTextColors(0, 0x80FFFF);
      char text[16];
      // Contours are numbered from 1, while the node labels below start at 0, matching the index
      // HighlightNode takes.
      std::snprintf(text, sizeof text, " %i ", ++contour);
      canvas->DrawText(GRECT{x + 8, y - 18, x + 23, y - 8}, QString::fromLatin1(text),
                       DT_CENTER | DT_SINGLELINE | DT_VCENTER, true, SRCAND);
    }
    if (flags & 1) {
      char text[16];
      std::snprintf(text, sizeof text, " %d ", int(i));
      canvas->SelectFont(Font(PAINT_RESOURCES::kFontSmall10));
      canvas->SetTextColors(0, 0xFFFFE6);
      const QString label = QString::fromLatin1(text);
      // The width is measured after the small font is selected, since the text extent depends on
      // the current font.
      const int w = canvas->target->GetTextExtentPoint(label).cx;
      canvas->DrawText(GRECT{x - w / 2 - 2, y + 4, x + w / 2 + 6, y + 18}, label,
                       DT_CENTER | DT_SINGLELINE | DT_VCENTER, true, SRCAND);
    }
  }
  canvas->RestoreDC();
}

void GLYPH_PAINTER::HighlightNode(const VIEWXFORM* view, CANVAS* canvas, int node) {
  if (!glyph || node < 0 || node >= glyph->count) return;
  const NODE* n = Nodes(glyph)[size_t(node)];
  IPOINT p[16];
  view->NodePointsInt(n, p, glyph->masters);
  canvas->XorCircle(p[0].x, p[0].y, 7);
}

// Marks a band between two view coordinates with XOR drawing, so the same call made again on
// unchanged pixels takes the mark away. dir 1 means a horizontal band; any other value is treated
// as vertical.
void GLYPH_PAINTER::HighlightBand(const VIEWXFORM* /*view*/, CANVAS* canvas, int dir, int e0,
                                  int e1, const GRECT& rect) {
  if (!canvas->target) return;
  canvas->SaveDC();
  canvas->SelectBrush(Brush(PAINT_RESOURCES::kBrushHatch));
  canvas->SelectPen(Pen(PAINT_RESOURCES::kPenGrey));
  canvas->SetTextColors(0, 0xFFFFFF);
  canvas->SetBkMode(win::TRANSPARENT);
  canvas->SetROP2(R2_XORPEN);
  // The lines lie one pixel outside the band: edges 40 and 50 give lines at 39 and 51 and a
  // hatched box from 41 to 51. Equal edges give lo + 2 == hi, so just the two lines are drawn.
  const int lo = std::min(e0, e1) - 1, hi = std::max(e0, e1) + 1;
  if (dir == 1) {
    canvas->HLine(rect.left - 1, rect.right + 1, lo);
    canvas->HLine(rect.left - 1, rect.right + 1, hi);
    // With a null pen the rectangle gets no border, which would otherwise be XORed in along with
    // the hatching.
    canvas->SelectPen(static_cast<HPEN>(GetStockObject(NULL_PEN)));
    if (hi > lo + 2) canvas->Rectangle(GRECT{rect.left - 1, lo + 2, rect.right + 1, hi});
  } else {
    canvas->VLine(rect.top - 1, rect.bottom + 1, lo);
    canvas->VLine(rect.top - 1, rect.bottom + 1, hi);
    canvas->SelectPen(static_cast<HPEN>(GetStockObject(NULL_PEN)));
    if (hi > lo + 2) canvas->Rectangle(GRECT{lo + 2, rect.top - 1, hi, rect.bottom + 1});
  }
  canvas->RestoreDC();
}

void GLYPH_PAINTER::HighlightHint(const VIEWXFORM* view, CANVAS* canvas, int dir, int index,
                                  const GRECT& rect) {
  if (!glyph || !glyph->hints) return;
  const EXARRAY<SHINT>* list = glyph->hints->Hints(dir);
  // The index comes from the glyph's active item and may no longer match the list, so it is
  // checked before the entry's address is formed.
  if (!list || index < 0 || index >= list->count) return;
  SHINT h;
  if (!Value(view, list->items + size_t(index) * size_t(list->width), glyph->hints->masters, &h))
    return;
  int32 e0, e1;
  view->HintEdges(h, &e0, &e1, dir);
  HighlightBand(view, canvas, dir, e0, e1, rect);
}

void GLYPH_PAINTER::HighlightGuide(const VIEWXFORM* view, CANVAS* canvas, int dir, int index,
                                   const GRECT& rect) {
  if (!glyph || !glyph->guides || !view->map || !canvas->target) return;
  const SHINT* values = glyph->guides->Guide(dir, index);
  SHINT g;
  if (!values || !Value(view, values, glyph->guides->masters, &g)) return;
  IRECT screen, box;
  screen.Set(rect.left, rect.top, rect.right, rect.bottom);
  view->ViewBoxToGlyph(&box, screen);
  canvas->SaveDC();
  canvas->SelectPen(Pen(PAINT_RESOURCES::kPenGrey));
  canvas->SetROP2(R2_XORPEN);
  if (dir == 1) {
    int32 y0, y1;
    view->HGuideEnds(&y0, &y1, g, box);
    // Two strokes, one pixel to either side, frame the guide without drawing over the line itself.
    for (int d : {1, -1}) {
      canvas->MoveTo(rect.left, y0 + d);
      canvas->LineTo(rect.right, y1 + d);
    }
  } else {
    int32 xt, xb;
    view->VGuideEnds(&xt, &xb, g, box);
    const bool yUp = view->map->scaleY < 0;
    const int x0 = yUp ? xt : xb, x1 = yUp ? xb : xt;  // at the view's bottom, top
    for (int d : {1, -1}) {
      canvas->MoveTo(x0 + d, rect.bottom);
      canvas->LineTo(x1 + d, rect.top);
    }
  }
  canvas->RestoreDC();
}

// Marks the glyph's active item. For the paired kinds, the offset from the horizontal kind plus 1
// gives the direction, 1 or 2, which relies on each vertical kind directly following its
// horizontal one.
void GLYPH_PAINTER::DrawHighlightItem(const VIEWXFORM* view, CANVAS* canvas, const GRECT& rect) {
  if (!glyph || !canvas->target) return;
  const int index = glyph->activeItem;
  const int kind = glyph->activeItemKind;
  switch (kind) {
    case GLYPH::kActiveNode:
      HighlightNode(view, canvas, index);
      break;
    case GLYPH::kActiveGuideH:
    case GLYPH::kActiveGuideV:
      HighlightGuide(view, canvas, kind - GLYPH::kActiveGuideH + 1, index, rect);
      break;
    case GLYPH::kActiveHintH:
    case GLYPH::kActiveHintV:
      HighlightHint(view, canvas, kind - GLYPH::kActiveHintH + 1, index, rect);
      break;
    case GLYPH::kActiveLinkH:
    case GLYPH::kActiveLinkV:
      HighlightLink(view, canvas, kind - GLYPH::kActiveLinkH + 1, index, rect);
      break;
    case GLYPH::kActiveKeyNode: {  // a point of a node
      if (index < 0 || index >= glyph->count) break;
      SPOINT at;
      // Parameter 1.0 with the active part picks the point itself, while the segment case below
      // asks for the middle with 0.5 and also needs the normal there.
      glyph->PointAt(&at, view, index, glyph->activeItemPart, 1.0, nullptr);
      IPOINT p;
      view->MapPointInt(&p, at.x, at.y);
      canvas->XorCircle(p.x, p.y, 4);
      break;
    }
    case GLYPH::kActiveSegment: {  // the middle of a segment, crossed by two strokes
      if (index < 0 || index >= glyph->count) break;
      SPOINT at;
      DPOINT normal;
      glyph->PointAt(&at, view, index, 0, 0.5, &normal);
      IPOINT p;
      view->MapPointInt(&p, at.x, at.y);
      // The tangent from the normal, turned to screen y (down).
      const double ux = -normal.y, uy = -normal.x;
      canvas->SaveDC();
      canvas->SelectPen(Pen(PAINT_RESOURCES::kPenGrey));
      canvas->SetROP2(R2_XORPEN);
      // Both strokes run 7 pixels to either side, across the segment, and sit 2 pixels before and
      // after its middle. For a level segment with normal (0, 1), ux is -1 and uy is 0, so they
      // are vertical lines at x - 2 and x + 2.
      for (int side : {2, -2}) {
        const int ox = RoundInt(side * ux), oy = RoundInt(side * uy);
        canvas->MoveTo(p.x + RoundInt(-7 * uy) + ox, p.y + RoundInt(7 * ux) + oy);
        canvas->LineTo(p.x + RoundInt(7 * uy) + ox, p.y + RoundInt(-7 * ux) + oy);
      }
      canvas->RestoreDC();
      break;
    }
    case GLYPH::kActiveAnchor:
      HighlightAnchor(view, canvas, index);
      break;
    default:
      break;
  }
}

// ---- the paint order ----

void GLYPH_PAINTER::PaintGlyphView(VIEWXFORM* view, CANVAS* canvas, const FONT* font,
                                   const GRECT& rect, double slant, const PAINT_RULES& rules) {
  // Layers are painted back to front: images, zones and the fill first, then lines and marks, so
  // that these stay visible on top of the fill.
  if (!canvas || !canvas->target) return;
  if (view->flags & VIEWXFORM::kPaintNothing) return;
  if (!glyph) {
    canvas->CrossBox(rect);
    return;
  }
  const EXARRAY<GLYPH*>* glyphs = font ? font->glyphs.get() : nullptr;
  // The log callback is optional. It hears a layer's name before the layer's routine runs, and
  // that routine may still return without drawing.
  auto layer = [this](const char* name) {
    if (layerLog) layerLog(name);
  };
  const bool printing = Printing(view);
  // The (3, 3) icon and the mark swatch.
  const bool icon = rules.iconForTrueTypeData ? (glyph->CurrentTTData() || glyph->ttProgramLength > 0)
                                              : (glyph->mask != nullptr && glyph->mask->count > 0);
  if (!printing && icon) {
    layer("icon");
    canvas->OpenBitmapDC();
    canvas->BlitBitmap(Strip(PAINT_RESOURCES::kStripMetricsMarkers), rect.left + 3, rect.top + 3,
                       12, 10, 14, 0, SRCCOPY);
    canvas->CloseBitmapDC();
  }
  if (!printing && glyph->mark) layer("mark");
  if (!printing && glyph->mark)
    canvas->FillSolid(GRECT{rect.right - 10, rect.bottom - 10, rect.right, rect.bottom},
                      MarkColour(glyph->mark, 0.5, 1.0));

  layer("background");
  DrawBackgroundImage(view, canvas);
  layer("vertical metrics");
  DrawVerticalMetrics(view, canvas, font, rect);
  layer("zones");
  DrawZones(view, canvas, font, rect);
  if (font && Opt(&OPTIONS::PaintJapanese)) {
    layer("em box");
    DrawEmBox(view, canvas, rect, font->info.upm);
  }

  // The fill shows the blended instance.
  if (view->flags & VIEWXFORM::kPreviewFill) {
    // The view belongs to the caller and is changed just for the fill. Master -1 selects the
    // blend, and the shown master must be put back below, or the later layers would draw the blend
    // too.
    const int shown = view->master;
    const bool light = ShowsInstance(view) || (view->flags & VIEWXFORM::kHideOutline);
    if (view->weights) view->master = -1;
    // Anti-aliasing needs both the user's option and the rules' consent; otherwise the fill goes
    // through GDI.
    const bool smooth = Opt(&OPTIONS::EditSmoothOutline) && rules.smoothFillWhenSmoothOutline &&
                        !rules.antiAliasingOff;
    layer(smooth ? (light ? "fill smooth grey" : "fill smooth black")
                 : (light ? "fill grey" : "fill black"));
    if (smooth) {
      FillGlyphAA(view, canvas, light ? 0xC0C0C0 : 0, glyphs, slant);
      // The smooth fill sits in the canvas's pixel view until it is flushed, which has to come
      // before the view is freed and before the next layers draw over it.
      canvas->FlushPixels();
      canvas->FreePixels();
    } else if (light) {
      FillGlyph(view, canvas,
                rules.smoothFillWhenSmoothOutline ? Pen(PAINT_RESOURCES::kPenLightGrey) : nullptr,
                static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)), glyphs, slant, 0);
    } else {
      FillGlyph(view, canvas, nullptr, nullptr, glyphs, slant, 0);
    }
    view->master = shown;
  }

  layer("grid");
  DrawGrid(view, canvas, rect);
  layer("metrics");
  DrawMetrics(view, canvas, rect);
  layer("guides");
  DrawGuides(view, canvas, glyph->guides.get(), nullptr, rect);
  if (font) {
    layer("font guides");
    // Same routine as for the glyph's guides; the pen passed here changes the line and label
    // colours.
    DrawGuides(view, canvas, font->guides.get(), Pen(PAINT_RESOURCES::kPenDottedCyan), rect);
  }
  layer("links");
  DrawLinks(view, canvas, rect);
  layer("template");
  DrawTemplate(view, canvas, font ? font->templateOutline.get() : nullptr);
  layer("mask");
  DrawMask(view, canvas);
  layer("hints");
  DrawHints(view, canvas, glyph->hints.get(), nullptr, rect);
  layer("masters");
  DrawMasters(view, canvas, glyphs, slant);
  layer("check marks");
  DrawCheckMarks(view, canvas);
  layer("anchors");
  // Caret lines share the anchors' layer and come first, so anchor marks and names lie over them.
  DrawCarets(view, canvas, nullptr, rect);
  DrawAnchors(view, canvas, rect);
  layer("current element");
  // Comes last because its marks are XORed onto whatever the finished picture holds.
  DrawHighlightItem(view, canvas, rect);
}

// ---- companion layers ----

void GLYPH_PAINTER::DrawMask(const VIEWXFORM* view, CANVAS* canvas) {
  if (!glyph || !glyph->mask || !(view->flags & VIEWXFORM::kShowMask) || !canvas->target) return;
  const CONTOUR* mask = glyph->mask.get();
  canvas->SaveDC();
  // The outline as polylines in pen 19.
  canvas->SelectPen(Pen(PAINT_RESOURCES::kPenMask));
  canvas->SetROP2(R2_COPYPEN);
  VIEWXFORM v = *view;
  // The flags are cleared on a copy, so the mask's points are worked out with no view flag in
  // effect while the caller's view keeps its own.
  v.flags = 0;
  std::vector<const NODE*> nodes = Nodes(mask);
  // Same callbacks as the pen in DrawDirections, but with plain lines and curves and no arrow
  // heads.
  struct MASK_PEN {
    const VIEWXFORM& view;
    CANVAS* canvas;
    const std::vector<const NODE*>& nodes;
    int M;
    bool open = false;
    void Points(size_t i, IPOINT* p) const { view.NodePointsInt(nodes[i], p, M); }
    void Move(size_t i, const IPOINT& p) {
      open = nodes[i]->header & nOPEN;
      canvas->MoveTo(p.x, p.y);
    }
    void Line(size_t, const IPOINT& p) { canvas->LineTo(p.x, p.y); }
    void Spline(size_t, const IPOINT& c, const IPOINT& p) { canvas->SplineTo(c.x, c.y, p.x, p.y); }
    void Curve(size_t, const IPOINT& c1, const IPOINT& c2, const IPOINT& p) {
      canvas->CurveTo(c1.x, c1.y, c2.x, c2.y, p.x, p.y);
    }
    void Close(const IPOINT* c, const IPOINT& start) {
      if (c)
        canvas->SplineTo(c->x, c->y, start.x, start.y);
      else if (!open)
        canvas->LineTo(start.x, start.y);
    }
  } maskPen{v, canvas, nodes, mask->masters};
  // The walk and the marks below use the mask's own master count, since the layout of its nodes
  // depends on that and not on the glyph's.
  WalkOutline(nodes, 0, nodes.size(), maskPen);

  // Contour starts numbered; other nodes as small dots when the mask
  // colour asks for them.
  const uint32 option = uint32(Opt(&OPTIONS::ColorMaskPen));
  // The marks use the mask colour darkened by 40 per channel and held at 0: 200 becomes 160, and
  // 30 becomes 0. The option's top byte is no colour; it switches on the dots at the other nodes.
  const int r = std::max(0, int(option & 0xFF) - 40), g = std::max(0, int((option >> 8) & 0xFF) - 40),
            b = std::max(0, int((option >> 16) & 0xFF) - 40);
  const COLORREF marker = COLORREF(r | (g << 8) | (b << 16));
  canvas->OpenBitmapDC();
  int contour = 0;
  for (const NODE* n : nodes) {
    IPOINT p[16];
    v.NodePointsInt(n, p, mask->masters);
    if (n->Type() == nMOVE) {
      canvas->SetTextColors(0xA0A0A0, 0xFFFFFF);
      canvas->BlitBitmap(Strip(PAINT_RESOURCES::kStripSmallMarks), p[0].x - 2, p[0].y - 2, 5, 5, 0,
                         0, SRCAND);
      canvas->SetTextColors(0xFFFFFF, marker);
      // The count goes up at each move node, so contours are numbered from 1 in storage order.
      canvas->DrawNumber(p[0].x + 3, p[0].y + 3, ++contour, 0, SRCAND);
    } else if (option & 0xFF000000u) {
      canvas->SetTextColors(marker, 0xC8C8C8);
      canvas->BlitBitmap(Strip(PAINT_RESOURCES::kStripSmallMarks), p[0].x - 1, p[0].y - 1, 3, 3, 18,
                         3, SRCAND);
    }
  }
  canvas->CloseBitmapDC();
  canvas->RestoreDC();
}

void GLYPH_PAINTER::DrawAnchors(const VIEWXFORM* view, CANVAS* canvas, const GRECT& /*rect*/) {
  // Anchors and carets share one view flag and one data block, so DrawCarets starts with the same
  // test.
  if (!glyph || !glyph->anchors || !(view->flags & VIEWXFORM::kShowAnchors) || !canvas->target)
    return;
  const ANCHORDATA* data = glyph->anchors.get();
  canvas->SaveDC();
  canvas->SetBkMode(win::TRANSPARENT);
  canvas->SelectFont(Font(PAINT_RESOURCES::kFontSmall12));
  canvas->SetROP2(R2_NOTXORPEN);
  canvas->SelectPen(static_cast<HPEN>(GetStockObject(NULL_PEN)));
  canvas->SelectBrush(Brush(PAINT_RESOURCES::kBrushButtonFace));
  canvas->OpenBitmapDC();
  HBITMAP strip = Strip(PAINT_RESOURCES::kStripCrossMarks);
  for (int i = 0; i < data->AnchorCount(); i++) {
    // One anchor can be held back through skipAnchor; the others keep their indices.
    if (i == skipAnchor) continue;
    const OTANCHOR& a = data->anchors[i];
    IPOINT p;
    view->MapPointInt(&p, a.x.value, a.y.value);
    const COLORREF colours[3] = {MarkColour(a.mark, 0.45, 1.0), 0x808080, 0xC0C0C0};
    // The strip is monochrome: each cell is its own mask, and the text
    // colour gives the colour of its set pixels.
    for (int layer = 0; layer < 3; layer++) {
      // The first blit blackens the cell's set pixels and leaves the rest as they were; the second
      // ORs the layer's colour into the blackened ones. The colours of the first pass must be set
      // again for each layer.
      canvas->SetTextColors(0, 0xFFFFFF);
      canvas->BlitBitmap(strip, p.x - 5, p.y - 5, 11, 11, 11 * layer, 0, SRCAND);
      canvas->SetTextColors(colours[layer], 0);
      canvas->BlitBitmap(strip, p.x - 5, p.y - 5, 11, 11, 11 * layer, 0, SRCPAINT);
    }
    // An anchor without a name gets its cross but no label box.
    if (!a.name[0]) continue;
    const QString label = QString::fromUtf8(a.name) + QStringLiteral(" ");
    // The box is sized from the text in the font selected above, including the trailing space,
    // with 2 pixels added in height.
    const GSIZE size = canvas->target->GetTextExtentPoint(label);
    const GRECT box{p.x + 5, p.y + 5, p.x + 5 + size.cx, p.y + 5 + size.cy + 2};
    canvas->Rectangle(box);
    canvas->SetTextColors(0x28283C, 0xFFFFFF);
    canvas->DrawText(box, label, DT_SINGLELINE | DT_NOCLIP, true, kXnor);
  }
  canvas->CloseBitmapDC();
  canvas->RestoreDC();
}

void GLYPH_PAINTER::DrawCarets(const VIEWXFORM* view, CANVAS* canvas, HPEN pen, const GRECT& rect) {
  if (!glyph || !glyph->anchors || !(view->flags & VIEWXFORM::kShowAnchors) || !canvas->target)
    return;
  canvas->SaveDC();
  canvas->SelectPen(pen ? pen : Pen(PAINT_RESOURCES::kPenDottedLightGrey));
  canvas->SetROP2(R2_COPYPEN);
  const std::vector<MMCOORD>& carets = glyph->anchors->carets;
  for (int i = 0; i < glyph->anchors->CaretCount(); i++) {
    if (i == skipCaret) continue;
    const int x = view->MapX(carets[i].value);
    canvas->VLine(rect.top, rect.bottom, x);
    // Printing keeps the caret lines and drops both numbers.
    if (Printing(view)) continue;
    canvas->SetTextColors(0xFFFFFF, 0x808080);
    // The caret's position stands to the left of its line and its number, counted from 1, to the
    // right.
    canvas->DrawNumber(x - 2, rect.top + 1, carets[i].value, 1, kXnor);
    canvas->DrawNumber(x + 2, rect.top + 1, i + 1, 0, kXnor);
  }
  canvas->RestoreDC();
}
