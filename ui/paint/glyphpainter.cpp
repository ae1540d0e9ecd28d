// The outline layer of the glyph painter: contours, node markers, control
// vectors, connection marks, components, other masters, plain or
// anti-aliased.
#include "ui/paint/glyphpainter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <vector>

#include "model/contour.h"
#include "model/glyph.h"
#include "model/options.h"
#include "model/screenmap.h"
#include "model/weightvector.h"
#include "ui/paint/outlinewalk.h"
#include "ui/paint/paint_resources.h"

namespace {

// The three lookups give null while the shared paint resources do not exist, so code that blits
// from a strip tests it first.
HPEN Pen(int i) { return g_paintResources ? g_paintResources->Pen(i) : nullptr; }
HBITMAP Strip(int i) { return g_paintResources ? g_paintResources->Bitmap(i) : nullptr; }
HFONT Font(int i) { return g_paintResources ? g_paintResources->Font(i) : nullptr; }
HPEN NullPen() { return static_cast<HPEN>(GetStockObject(NULL_PEN)); }
// Without loaded options every field reads as 0, which turns off whatever depends on it being set.
int Opt(int32 OPTIONS::*field) { return g_options ? int(g_options->*field) : 0; }

// The low byte holds the node type and flags such as nOPEN lie above it, so a header is compared
// with a type only after this mask.
int Type(uint16 header) { return header & 0xFF; }
bool IsCurve(uint16 header) { return Type(header) == nCURVE; }

// The nodes of an outline in buffer order.
std::vector<const NODE*> Nodes(const CONTOUR* outline) {
  // Records differ in length with their point count and the number of masters, so they are reached
  // by stepping and not by index. The pointers lead into the outline's own buffer and hold only
  // until that buffer changes.
  std::vector<const NODE*> nodes;
  if (!outline || !outline->data) return nodes;
  nodes.reserve(size_t(std::max(0, outline->count)));
  const NODE* n = reinterpret_cast<const NODE*>(outline->data);
  for (int i = 0; i < outline->count; i++) {
    nodes.push_back(n);
    n = n->Next(outline->masters);
  }
  return nodes;
}

// For a single-master record, point 0 is the node itself and points 1 and 2 are a curve's control
// points.
IPOINT P(const NODE* n, int j) {
  const SPOINT& p = n->Points()[j];
  return IPOINT(p.x, p.y);
}

IPOINT Map(const VIEWXFORM* view, const IPOINT& p) {
  IPOINT out;
  view->MapPointInt(&out, p.x, p.y);
  return out;
}

// A single-master outline's nodes walked through the view's map (the
// strokes of StrokeOutline and StrokeOutlineAA).
struct MAPPED_OUTLINE {
  const VIEWXFORM* view;
  std::vector<const NODE*> nodes;
  uint32 flags;

  void Points(size_t i, IPOINT* p) const {
    // Only a curve fills all three entries; for other nodes p[1] and p[2] keep what the caller had
    // in them.
    p[0] = Map(view, P(nodes[i], 0));
    if (Type(nodes[i]->header) == nCURVE) {
      p[1] = Map(view, P(nodes[i], 1));
      p[2] = Map(view, P(nodes[i], 2));
    }
  }
  // A segment shows the selection when its node and the one before it are
  // selected (and the view shows selection colours).
  bool SelectedSegment(size_t i, bool selColours) const {
    return selColours && i > 0 && nodes[i]->IsSelected() && nodes[i - 1]->IsSelected();
  }
};

// The view's weight of its shown master, 1.0 without weights.
double ShownWeight(const VIEWXFORM* view) {
  if (!view->weights) return 1.0;
  // A master outside the weight vector counts as weight 0.0, which ShowsInstance takes as a blend.
  if (view->master < 0 || view->master >= view->weights->count) return 0.0;
  return view->weights->x[view->master];
}

// The view a component's outline is drawn in: the view's master, blend and
// map, marking only open ends.
VIEWXFORM ComponentView(const VIEWXFORM* view) {
  // Selection colours, node markers and control vectors are not handed on. kComponentView also
  // makes the strokers leave out direction marks and closing arrows.
  VIEWXFORM cv;
  cv.master = view->master;
  cv.weights = view->weights;
  cv.map = view->map;
  cv.flags = (view->flags & VIEWXFORM::kMarkOpenEnds) | VIEWXFORM::kComponentView;
  return cv;
}

}  // namespace

void GLYPH_PAINTER::SetGlyph(GLYPH* g) {
  glyph = g;
  masters = g ? g->masters : 1;
}

int GLYPH_PAINTER::NodeMarkerColumn(int type) {
  // The result is a pixel offset into the marker strip, whose cells are 7 wide. Marker wants a
  // cell number, so callers divide by 7: a curve's 14 becomes column 2.
  switch (type & 0xFF) {
    case nLINE:
      return 0;
    case nMOVE:
      return 7;
    case nCURVE:
      return 14;
    case nOFF:
      return 28;
    default:
      return 0;
  }
}

COLORREF GLYPH_PAINTER::MasterColour(int i) {
  static const uint8 kRgb[16][3] = {
      {0, 0, 255},   {0, 128, 255},   {0, 255, 0},    {0, 255, 255}, {255, 0, 255}, {128, 64, 0},
      {128, 128, 64}, {0, 128, 0},    {0, 255, 128},  {128, 128, 255}, {255, 0, 128},
      {255, 128, 64}, {128, 128, 0},  {255, 64, 0},   {128, 0, 128}, {255, 255, 0}};
  // The index wraps at 16, so master 16 shares the colour of master 0. A COLORREF keeps red in its
  // lowest byte.
  const uint8* c = kRgb[i & 15];
  return COLORREF(c[0] | (c[1] << 8) | (c[2] << 16));
}

bool GLYPH_PAINTER::ShowsInstance(const VIEWXFORM* view) {
  // A weight of exactly 1.0 means that the shown master is drawn as it is; any other weight, or no
  // single master, means an interpolated shape.
  return view->weights && (view->master < 0 || ShownWeight(view) != 1.0);
}

void GLYPH_PAINTER::BuildWorkOutline(const VIEWXFORM* view, double slant, CONTOUR* out) const {
  out->Init(1);
  if (!glyph) return;
  // This view has no map, so the points come out in font units, blended and slanted. The strokers
  // and OUTLINE_PASS apply the screen map later, and mapping here would apply it twice.
  VIEWXFORM plain;
  plain.master = view->master;
  plain.weights = view->weights;
  plain.map = nullptr;
  plain.flags = 0;
  // Room for one record: two header bytes and up to 16 points of four bytes.
  uint8 buffer[2 + 4 * 16];
  NODE* node = reinterpret_cast<NODE*>(buffer);
  for (const NODE* n : Nodes(glyph)) {
    SPOINT pts[16];
    plain.NodePoints(n, pts, glyph->masters, slant);
    // The whole header is copied, which keeps the open flag and the connection bits. One record
    // goes out for each one read, so node i here matches node i of the glyph.
    node->header = n->header;
    for (int j = 0; j < n->PointCount(); j++) node->Points()[j] = pts[j];
    out->AppendNodeRecord(node);
  }
}

void GLYPH_PAINTER::Marker(CANVAS* canvas, int x, int y, int column, bool onPrevious) {
  HBITMAP strip = Strip(PAINT_RESOURCES::kStripNodes);
  if (!strip) return;
  // The other marker style has its own set of rows, starting 21 pixels further down the strip.
  const int base = Opt(&OPTIONS::EditBitmapStyle) ? 21 : 0;
  // The mask goes first: SRCAND clears the marker's shape on the canvas, then SRCPAINT adds the
  // picture to the cleared pixels. In the other order the mask would cut into the picture. The
  // cell is centred, covering x - 3 to x + 3.
  canvas->BlitBitmap(strip, x - 3, y - 3, 7, 7, column * 7, base + 7, SRCAND);
  canvas->BlitBitmap(strip, x - 3, y - 3, 7, 7, column * 7, base + (onPrevious ? 14 : 0),
                     SRCPAINT);
}

void GLYPH_PAINTER::CoordLabel(const VIEWXFORM* view, CANVAS* canvas, SPOINT p, COLORREF colour) {
  if (!canvas->target) return;
  char text[32];
  // The text shows font units, while the box below is placed in screen pixels.
  std::snprintf(text, sizeof text, "%d, %d", p.x, p.y);
  IPOINT s = Map(view, IPOINT(p.x, p.y));
  canvas->SaveDC();
  canvas->SelectFont(Font(PAINT_RESOURCES::kFontSmall10));
  canvas->SetTextColors(colour, 0xF0F0F0);
  canvas->SetBkMode(win::OPAQUE);
  const QString label = QString::fromLatin1(text);
  const int w = canvas->target->GetTextExtentPoint(label).cx;
  // The box lies to the upper right of the point: at (100, 200) with a text 40 wide it runs from
  // (103, 185) to (148, 199). NodeMarkers chooses its clip margins by this size, so the two must
  // change together.
  GRECT box{s.x + 3, s.y - 15, s.x + 8 + w, s.y - 1};
  canvas->DrawText(box, label, DT_SINGLELINE | DT_CENTER | DT_VCENTER, true, SRCAND);
  canvas->RestoreDC();
}

void GLYPH_PAINTER::ConnectionMark(const VIEWXFORM* view, const IPOINT& prev, const IPOINT& end,
                                   const IPOINT& c1, const IPOINT& c2, CANVAS* canvas,
                                   uint16 prevHeader, uint16 header) {
  // The scale turns handle lengths, which are in font units here, into pixels.
  const double scale = view->map ? view->map->scaleX : 1.0;
  HBITMAP strip = Strip(PAINT_RESOURCES::kStripNodes);
  // A tick perpendicular to the handle from the on-curve point `at` toward
  // its control point `handle`, on the side of `other`, ending in the
  // smooth or corner marker.
  auto tick = [&](const IPOINT& at, const IPOINT& handle, const IPOINT& other, uint16 h) {
    const double cross = double(other.y - handle.y) * (at.x - handle.x) -
                         double(at.y - handle.y) * (other.x - handle.x);
    // The sign of the cross product picks the side of the tick. When the three points lie on one
    // line it is 0, and the marker sits on the point itself.
    const int s = cross > 0 ? 1 : cross < 0 ? -1 : 0;
    const double dx = double(at.x) - handle.x, dy = double(at.y) - handle.y;
    const double len = std::hypot(dx, dy);
    const double nx = len > 0 ? dy / len : 0, ny = len > 0 ? -dx / len : 0;
    // The tick is 7 pixels at most and never longer than the handle looks on screen: a handle of
    // 20 units at scale 0.25 gives 5.
    const int L = std::min(7, int(len * scale));
    const IPOINT a = Map(view, at);
    const int ex = a.x + RoundInt(s * nx * L), ey = a.y + RoundInt(-s * ny * L);
    canvas->MoveTo(a.x, a.y);
    canvas->LineTo(ex, ey);
    if (!strip) return;
    if (!Opt(&OPTIONS::EditBCPsFixed) && (h & 0x2000))
      canvas->BlitBitmap(strip, ex - 1, ey - 1, 3, 3, 35, 7, SRCCOPY);
    // SRCXNOR combines with the pixels already there, so the tick and the small 3 by 3 square have
    // to be drawn before this.
    canvas->BlitBitmap(strip, ex - 3, ey - 3, 7, 7, ((h & 0x1000) ? 5 : 6) * 7, 0, SRCXNOR);
  };
  canvas->SelectPen(Pen(PAINT_RESOURCES::kPenLightGrey));
  if (IsCurve(header)) tick(end, c2, c1, header);
  // The start gets a tick only when the node there is no curve, since a curve ending there draws
  // its own. An end header that is no curve leaves out the tick at the end.
  if (!IsCurve(prevHeader)) tick(prev, c1, c2, prevHeader);
}

void GLYPH_PAINTER::StrokeOutline(const VIEWXFORM* view, CANVAS* canvas, const CONTOUR* outline,
                                  HPEN openPen, HPEN selectedPen, HPEN closedPen) {
  // WalkOutline drives this pen through the callbacks below. Move sets the contour's pen, start
  // and open state, and the later callbacks of the same contour rely on them.
  struct STROKE_PEN : MAPPED_OUTLINE {
    CANVAS* canvas;
    HPEN openPen, selectedPen, closedPen;
    bool component, selColours;
    HPEN contourPen;
    bool open = false;  // the current contour's
    IPOINT start = IPOINT(), last = IPOINT();

    void Use(bool selected) { canvas->SelectPen(selected ? selectedPen : contourPen); }
    void UseFor(size_t i) { Use(SelectedSegment(i, selColours)); }
    void Cross(const IPOINT& p) {
      HPEN grey = CreatePen(PS_SOLID, 1, 0x808080);
      canvas->SelectPen(grey);
      canvas->MoveTo(p.x - 4, p.y - 4);
      canvas->LineTo(p.x + 5, p.y + 5);
      canvas->MoveTo(p.x - 4, p.y + 4);
      canvas->LineTo(p.x + 5, p.y - 5);
      // The grey pen has to be out of the canvas before it is deleted, and the next segment
      // expects the contour's pen to be selected.
      canvas->SelectPen(contourPen);
      win::DeleteObject(grey);
    }
    // The direction mark at a contour's start, when its screen box is large
    // enough to show it.
    void DirectionMark(size_t first) {
      size_t end = first + 1;
      // The box is measured in screen pixels and includes control points, so the mark comes and
      // goes with the zoom.
      int l = start.x, r = start.x, t = start.y, b = start.y;
      while (end < nodes.size() && Type(nodes[end]->header) != nMOVE) {
        for (int j = 0; j < nodes[end]->PointCount(); j++) {
          IPOINT q = Map(view, P(nodes[end], j));
          l = std::min(l, q.x), r = std::max(r, q.x), t = std::min(t, q.y), b = std::max(b, q.y);
        }
        end++;
      }
      // Both sides must exceed 32 pixels, and a contour of a single node has no direction to show.
      if (r - l <= 32 || b - t <= 32 || first + 1 >= end) return;
      const NODE* next = nodes[first + 1];
      // A curve leaves its start toward its first control point, a line toward its end. When that
      // point falls on the same pixel as the start there is no direction, and the mark is left
      // out.
      const IPOINT toward = Map(view, IsCurve(next->header) ? P(next, 1) : P(next, 0));
      const double dx = double(toward.x) - start.x, dy = double(toward.y) - start.y;
      const double d = std::hypot(dx, dy);
      if (d == 0) return;
      const double ux = dx / d, uy = dy / d;
      HPEN pen = CreatePen(PS_SOLID, 1, COLORREF(Opt(&OPTIONS::ColorClosepath)) & 0xFFFFFF);
      canvas->SelectPen(pen);
      // The mark is a short bar across the direction with an arrow along it. Heading right from
      // (x, y), the bar runs from (x, y + 2) to (x, y + 5) and the arrow ends at (x + 8, y + 5).
      const int x0 = start.x - RoundInt(2 * uy), y0 = start.y + RoundInt(2 * ux);
      const int x1 = start.x - RoundInt(5 * uy), y1 = start.y + RoundInt(5 * ux);
      canvas->MoveTo(x0, y0);
      canvas->LineTo(x1, y1);
      canvas->ArrowTo(x1 + RoundInt(8 * ux), y1 + RoundInt(8 * uy), 5);
      canvas->SelectPen(contourPen);
      win::DeleteObject(pen);
    }

    void Move(size_t i, const IPOINT& p) {
      open = nodes[i]->header & nOPEN;
      contourPen = open ? openPen : closedPen;
      start = p;
      canvas->SelectPen(contourPen);
      // ClosePath is given no coordinates, so the contour's start is recorded before anything is
      // drawn.
      canvas->SetPathStart(p.x, p.y);
      canvas->MoveTo(p.x, p.y);
      if ((flags & VIEWXFORM::kMarkOpenEnds) && open) Cross(p);
      if ((flags & VIEWXFORM::kClosepathMarks) && !component) DirectionMark(i);
      // The cross and the direction mark move the canvas's current point. Without this second move
      // the first segment would start at the end of the mark.
      canvas->MoveTo(p.x, p.y);
    }
    void Line(size_t i, const IPOINT& p) {
      UseFor(i);
      canvas->LineTo(p.x, p.y);
    }
    void Spline(size_t i, const IPOINT& c, const IPOINT& p) {
      UseFor(i);
      canvas->SplineTo(c.x, c.y, p.x, p.y);
    }
    void Curve(size_t i, const IPOINT& c1, const IPOINT& c2, const IPOINT& p) {
      UseFor(i);
      canvas->CurveTo(c1.x, c1.y, c2.x, c2.y, p.x, p.y);
    }
    void Close(const IPOINT* c, const IPOINT& to) {
      // The closing segment belongs to no node, so it never shows the selection, even between two
      // selected nodes.
      Use(false);
      if (c) {
        // A contour that ends in an off-curve point closes with a spline. The arrow is computed
        // from the current point, which the spline has just moved to its end, so the spline's
        // start is put back first.
        const int fx = canvas->curX, fy = canvas->curY;
        canvas->SplineTo(c->x, c->y, to.x, to.y);
        if (flags & VIEWXFORM::kClosingArrows) {
          canvas->curX = fx;
          canvas->curY = fy;
          canvas->SplineArrow(c->x, c->y, to.x, to.y, 8, true);
        }
      } else if (!open) {
        if (!component)
          canvas->ClosePath(flags & VIEWXFORM::kClosingArrows, true, -1, contourPen);
        else
          canvas->ClosePath(false, false, 0, contourPen);
      }
      if ((flags & VIEWXFORM::kMarkOpenEnds) && open) Cross(last);
    }
    void Step(size_t i, const IPOINT& p) {
      // Off-curve points are skipped, so the cross at an open end lands on the last point that
      // lies on the outline.
      if (Type(nodes[i]->header) != nOFF) last = p;
    }
  };
  const uint32 flags = view->flags;
  // Members are filled by position, the inner braces being the MAPPED_OUTLINE part, so a new
  // member without a default must also be placed here.
  STROKE_PEN pen{{view, Nodes(outline), flags},
                 canvas,
                 openPen,
                 selectedPen,
                 closedPen,
                 (flags & VIEWXFORM::kComponentView) != 0,
                 (flags & VIEWXFORM::kSelectionColors) != 0,
                 closedPen};
  WalkOutline(pen.nodes, 0, pen.nodes.size(), pen);
}

void GLYPH_PAINTER::StrokeOutlineAA(const VIEWXFORM* view, CANVAS* canvas, const CONTOUR* outline,
                                    COLORREF colour, COLORREF selected, COLORREF open) {
  struct STROKE_PEN_AA : MAPPED_OUTLINE {
    enum { kScale = 16 };
    CANVAS* canvas;
    COLORREF colour, selected, openColour;
    bool component, selColours, notFillOpen;
    COLORREF contourColour;
    bool open = false;  // the current contour's

    COLORREF ColourFor(size_t i) const { return SelectedSegment(i, selColours) ? selected : contourColour; }
    void Move(size_t i, const IPOINT& p) {
      open = nodes[i]->header & nOPEN;
      // Open contours differ in colour only while the option keeps them unfilled. StrokeOutline
      // makes no such test; its caller decides by the open pen it passes.
      contourColour = (open && notFillOpen) ? openColour : colour;
      canvas->SetPathStart(p.x, p.y);
      canvas->MoveTo(p.x, p.y);
    }
    void Line(size_t i, const IPOINT& p) {
      // The blended strokes take their start from the canvas's current point, so they depend on
      // the calls coming in outline order.
      canvas->LineToBlended(canvas->curX, canvas->curY, p.x, p.y, ColourFor(i));
    }
    void Spline(size_t i, const IPOINT& c, const IPOINT& p) {
      canvas->SplineAA(canvas->curX, canvas->curY, c.x, c.y, p.x, p.y, ColourFor(i), kScale);
    }
    void Curve(size_t i, const IPOINT& c1, const IPOINT& c2, const IPOINT& p) {
      canvas->BezierAA(canvas->curX, canvas->curY, c1.x, c1.y, c2.x, c2.y, p.x, p.y, ColourFor(i),
                       kScale);
    }
    void Close(const IPOINT* c, const IPOINT& to) {
      if (c) {
        const int fx = canvas->curX, fy = canvas->curY;
        canvas->SplineAA(fx, fy, c->x, c->y, to.x, to.y, contourColour, kScale);
        // As with the pen, the arrow needs the spline's start as the current point. Crosses at
        // open ends and direction marks are not drawn in this variant.
        if (flags & VIEWXFORM::kClosingArrows) {
          canvas->curX = fx;
          canvas->curY = fy;
          canvas->SplineArrowBlended(c->x, c->y, to.x, to.y, 8, true, contourColour);
        }
      } else if (!open) {
        if (!component)
          canvas->ClosePathBlended(flags & VIEWXFORM::kClosingArrows, true, -1, contourColour);
        else
          canvas->ClosePathBlended(false, false, 0, contourColour);
      }
    }
  };
  const uint32 flags = view->flags;
  STROKE_PEN_AA pen{{view, Nodes(outline), flags},
                    canvas,
                    colour,
                    selected,
                    open,
                    (flags & VIEWXFORM::kComponentView) != 0,
                    (flags & VIEWXFORM::kSelectionColors) != 0,
                    Opt(&OPTIONS::EditNotFillOpen) != 0,
                    colour};
  WalkOutline(pen.nodes, 0, pen.nodes.size(), pen);
}

// The working outline's nodes (as drawn) beside the glyph's own (which hold
// the selection), and the marks the outline layer draws from them.
struct OUTLINE_PASS {
  GLYPH_PAINTER& painter;
  const VIEWXFORM* view;
  CANVAS* canvas;
  uint32 flags;
  std::vector<const NODE*> wnodes, gnodes;
  size_t count;

  // Indices are valid in both lists because count is the smaller size. The lists point into the
  // buffers of work and g, which must stay unchanged while the pass is in use.
  OUTLINE_PASS(GLYPH_PAINTER& p, const VIEWXFORM* v, CANVAS* c, const CONTOUR* work, const GLYPH* g)
      : painter(p), view(v), canvas(c), flags(v->flags), wnodes(Nodes(work)), gnodes(Nodes(g)),
        count(std::min(wnodes.size(), gnodes.size())) {}

  IPOINT Mapped(size_t i, int j) const { return Map(view, P(wnodes[i], j)); }
  // The first and the last node of the contour of node i.
  size_t ContourStartOf(size_t i) const {
    while (i > 0 && Type(wnodes[i]->header) != nMOVE) i--;
    return i;
  }
  size_t ContourEndOf(size_t i) const {
    // The result includes the contour's last node: with types move, line, line, move and i = 1, e
    // stops at 3 and 2 is returned.
    size_t e = i + 1;
    while (e < count && Type(wnodes[e]->header) != nMOVE) e++;
    return e - 1;
  }
  bool AtContourEnd(size_t i) const { return i + 1 >= count || Type(wnodes[i + 1]->header) == nMOVE; }
  // The selection is read from the glyph's own nodes, while positions and types come from the
  // working outline.
  bool SelectedPair(size_t i) const { return i > 0 && gnodes[i]->IsSelected() && gnodes[i - 1]->IsSelected(); }
  // Callers may pass an index one past the end. Index 0 is refused because a curve's first handle
  // starts at the node before it.
  bool CurveAt(size_t i) const { return i > 0 && i < count && IsCurve(wnodes[i]->header); }

  // A curve's handles with a third left open at the node.
  void Handles(size_t i) {
    const IPOINT on = Mapped(i, 0), c1 = Mapped(i, 1), c2 = Mapped(i, 2);
    const IPOINT prev = Mapped(i - 1, 0);
    canvas->MoveTo(c1.x, c1.y);
    // Each line runs from the control point and stops a third of the way out from the node: a node
    // at x 100 with a control point at 160 is drawn from 160 to 120.
    canvas->LineTo(prev.x + (c1.x - prev.x) / 3, prev.y + (c1.y - prev.y) / 3);
    canvas->MoveTo(c2.x, c2.y);
    canvas->LineTo(on.x + (c2.x - on.x) / 3, on.y + (c2.y - on.y) / 3);
  }
  // The stub of a handle of a curve (which 1: first handle, 2: second).
  void Stub(size_t curveIndex, int which) {
    if (!CurveAt(curveIndex)) return;
    const IPOINT cp = Mapped(curveIndex, which);
    // The first handle belongs to the node before the curve, the second to the curve's own end.
    const IPOINT on = which == 1 ? Mapped(curveIndex - 1, 0) : Mapped(curveIndex, 0);
    canvas->MoveTo(cp.x, cp.y);
    canvas->LineTo(on.x + RoundInt((cp.x - on.x) * 0.3), on.y + RoundInt((cp.y - on.y) * 0.3));
  }
  void ConnectionMark(size_t i, uint16 endHeader) {
    const NODE* n = wnodes[i];
    painter.ConnectionMark(view, P(wnodes[i - 1], 0), P(n, 0), P(n, 1), P(n, 2), canvas,
                           wnodes[i - 1]->header, endHeader);
  }

  // Connection marks at every curve; none where a contour closes on its start.
  void ConnectionMarks() {
    for (size_t i = 1; i < count; i++) {
      const NODE* n = wnodes[i];
      if (!IsCurve(n->header)) continue;
      uint16 endHeader = n->header;
      if (AtContourEnd(i)) {
        // The comparison is made in font units, so two points that merely share a pixel do not
        // count as closed.
        const IPOINT s = P(wnodes[ContourStartOf(i)], 0);
        if (s.x == P(n, 0).x && s.y == P(n, 0).y) endHeader = 0;
      }
      ConnectionMark(i, endHeader);
    }
  }

  // Control vectors: the curves' handles, the control polygon of off-curve
  // points.
  void ControlVectors() {
    canvas->SelectPen(Pen(PAINT_RESOURCES::kPenLightGrey));
    canvas->SetROP2(R2_COPYPEN);
    bool polygon = false;
    IPOINT first;
    // The loop runs one step past the last node and treats that step as a move, so that a control
    // polygon still open in the last contour is closed too.
    for (size_t i = 0; i <= count; i++) {
      const int t = i < count ? Type(wnodes[i]->header) : nMOVE;
      if (t == nMOVE) {
        // A contour that ends in off-curve points is led back to its start: move A, off b, off c
        // draws A to b to c to A.
        if (polygon) canvas->LineTo(first.x, first.y);
        polygon = false;
        if (i < count) first = Mapped(i, 0);
        continue;
      }
      const IPOINT p = Mapped(i, 0);
      if (t == nCURVE && i > 0) {
        Handles(i);
        polygon = false;
      } else if (t == nOFF) {
        if (!polygon) {
          // The polygon starts at the node before the first off-curve point, which relies on an
          // outline beginning with a move.
          const IPOINT q = Mapped(i - 1, 0);
          canvas->MoveTo(q.x, q.y);
        }
        canvas->LineTo(p.x, p.y);
        polygon = true;
      } else if (t == nLINE && polygon) {
        canvas->LineTo(p.x, p.y);
        polygon = false;
      }
    }
  }

  // The current node's connection marks, handle stubs and position label.
  void CurrentNodeMarks(size_t c, int part) {
    // When the view shows all connections, ConnectionMarks has drawn these already. Otherwise the
    // node's two neighbouring curves are marked: the one ending at it and the one starting from
    // it.
    if (!(flags & VIEWXFORM::kShowConnections) && part != GLYPH::kPartSegment) {
      for (size_t i : {c, c + 1})
        if (CurveAt(i)) ConnectionMark(i, wnodes[i]->header);
    }
    if (!(flags & VIEWXFORM::kShowControls)) {
      canvas->SelectPen(Pen(PAINT_RESOURCES::kPenLightGrey));
      // An active segment shows both handles of its own curve. An active node shows the handle
      // arriving at it and the one leaving it, which is stored with the next curve.
      if (part == GLYPH::kPartSegment) {
        Stub(c, 1);
        Stub(c, 2);
      } else {
        Stub(c, 2);
        const bool atEnd = AtContourEnd(c);
        if (!atEnd) Stub(c + 1, 1);
        if (part == GLYPH::kPartControl2 && atEnd) {
          // The closing curve's handle at the contour's end.
          const size_t s = ContourStartOf(c);
          if (s + 1 < count) Stub(s + 1, 1);
        }
        // On a contour's start node, the arriving handle is that of the contour's last curve.
        if (Type(wnodes[c]->header) == nMOVE) Stub(ContourEndOf(c), 2);
      }
    }
    // With node markers and position labels both on, NodeMarkers has labelled the node already, so
    // the label is repeated only for a part above 0. Part 3 gets none.
    if (Opt(&OPTIONS::EditShowPosition) && part != 3 &&
        (part > 0 || (flags & (VIEWXFORM::kShowNodes | VIEWXFORM::kShowPositions)) !=
                         (VIEWXFORM::kShowNodes | VIEWXFORM::kShowPositions)))
      painter.CoordLabel(view, canvas, wnodes[c]->Points()[0], 0x303030);
  }

  // The handles of curves whose both ends are selected.
  void SelectedHandles() {
    canvas->SelectPen(Pen(PAINT_RESOURCES::kPenLightGrey));
    for (size_t i = 1; i < count; i++)
      if (IsCurve(wnodes[i]->header) && SelectedPair(i)) Handles(i);
  }

  // Their control points.
  void SelectedControlPoints() {
    for (size_t i = 1; i < count; i++) {
      if (!IsCurve(wnodes[i]->header) || !SelectedPair(i)) continue;
      for (int j = 1; j <= 2; j++) {
        const IPOINT q = Mapped(i, j);
        // Column 11 is the control point marker of column 3 moved on by the 8 columns that
        // separate plain from selected markers.
        painter.Marker(canvas, q.x, q.y, 11, false);
      }
    }
  }

  // Selected nodes as dots, where no node markers show.
  void SelectedDots() {
    HBITMAP dots = Strip(PAINT_RESOURCES::kStripSquares);
    for (size_t i = 0; i < count && dots; i++) {
      if (!gnodes[i]->IsSelected()) continue;
      const IPOINT q = Mapped(i, 0);
      // The square is 3 by 3 pixels, centred on the node.
      canvas->BlitBitmap(dots, q.x - 1, q.y - 1, 3, 3, 12, 0, SRCCOPY);
    }
  }

  // Node markers, with control points and position labels as the view
  // shows them. Points whose marker and label cannot reach the clip box are
  // passed over: zoomed in, most of a big glyph is off screen.
  void NodeMarkers() {
    const bool labels = flags & VIEWXFORM::kShowPositions;
    // Without a target there is no clip box, and these bounds let every point through.
    GRECT reach{INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2};
    if (canvas->target) {
      const QRect r = canvas->target->ClipRegion().boundingRect();
      const GPOINT vp = canvas->target->GetViewportOrg();
      // A label spans up to 15 pixels above its point and some 120 to the
      // right; a marker 3 pixels around it.
      reach = GRECT{r.left() - vp.x - 130, r.top() - vp.y - 8, r.right() + 1 - vp.x + 8,
                    r.bottom() + 1 - vp.y + 20};
    }
    auto reaches = [&](const IPOINT& q) {
      return q.x >= reach.left && q.x < reach.right && q.y >= reach.top && q.y < reach.bottom;
    };
    for (size_t i = 0; i < count; i++) {
      const NODE* n = wnodes[i];
      const int t = Type(n->header);
      // These columns agree with NodeMarkerColumn divided by 7, so the current node's marker drawn
      // later has the same shape.
      int column = t == nMOVE ? 1 : t == nCURVE ? 2 : t == nOFF ? 4 : 0;
      const bool sel = gnodes[i]->IsSelected();
      if ((flags & VIEWXFORM::kSelectionColors) && sel) column += 8;
      bool onPrevious = false;
      if (t != nMOVE && i > 0) {
        const IPOINT a = P(n, 0), b = P(wnodes[i - 1], 0);
        // A node lying exactly on the one before it gets the strip's other picture row, since its
        // marker would otherwise look like a single node.
        onPrevious = a.x == b.x && a.y == b.y;
      }
      const IPOINT q = Mapped(i, 0);
      if (reaches(q)) {
        painter.Marker(canvas, q.x, q.y, column, onPrevious);
        if (labels) painter.CoordLabel(view, canvas, n->Points()[0], 0x303030);
      }
      if (t == nCURVE && (flags & VIEWXFORM::kShowControls)) {
        // A control point carries no selection of its own here; it counts as selected when both
        // ends of its curve are.
        const int cc = ((flags & VIEWXFORM::kSelectionColors) && SelectedPair(i)) ? 11 : 3;
        for (int j = 1; j <= 2; j++) {
          const IPOINT cq = Mapped(i, j);
          if (!reaches(cq)) continue;
          painter.Marker(canvas, cq.x, cq.y, cc, false);
          if (labels) painter.CoordLabel(view, canvas, n->Points()[j], 0x303030);
        }
      }
    }
  }

  // The current node's markers and those of its control points.
  void CurrentNodeMarkers(size_t c, int part) {
    if (!(flags & VIEWXFORM::kShowNodes)) {
      const IPOINT q = Mapped(c, 0);
      // NodeMarkers has drawn this marker when the view shows nodes, so it is added only for views
      // that do not.
      painter.Marker(canvas, q.x, q.y, GLYPH_PAINTER::NodeMarkerColumn(wnodes[c]->header) / 7, false);
      if (part == GLYPH::kPartSegment && c > 0) {
        const IPOINT pq = Mapped(c - 1, 0);
        painter.Marker(canvas, pq.x, pq.y, GLYPH_PAINTER::NodeMarkerColumn(wnodes[c - 1]->header) / 7,
                       false);
      }
    }
    // CurveAt also turns away indices beyond the outline, so the calls below may ask for a
    // neighbour that does not exist.
    auto cpMarker = [&](size_t i, int j) {
      if (!CurveAt(i)) return;
      const IPOINT q = Mapped(i, j);
      painter.Marker(canvas, q.x, q.y, 3, false);
    };
    if (part == GLYPH::kPartSegment) {
      cpMarker(c, 1);
      cpMarker(c, 2);
    } else {
      cpMarker(c, 2);
      const bool atEnd = AtContourEnd(c);
      if (!atEnd) cpMarker(c + 1, 1);
      if (part == GLYPH::kPartControl2 && atEnd) cpMarker(ContourStartOf(c) + 1, 1);
      if (Type(wnodes[c]->header) == nMOVE) cpMarker(ContourEndOf(c), 2);
    }
  }
};

void GLYPH_PAINTER::OutlineComponents(const VIEWXFORM* view, CANVAS* canvas, HPEN givenPen,
                                      const EXARRAY<GLYPH*>* glyphs, double slant) {
  for (int k = 0; k < glyph->components->count; k++) {
    // The built glyph is owned here, and the sub-painter only borrows it, so it has to live until
    // the drawing below is done.
    std::unique_ptr<GLYPH> instance = glyph->components->At(k)->BuildGlyph(glyphs);
    if (!instance) continue;
    VIEWXFORM cv = ComponentView(view);
    cv.gridX = cv.gridY = 100;
    GLYPH_PAINTER sub;
    sub.SetGlyph(instance.get());
    if (!Opt(&OPTIONS::EditSmoothOutline))
      sub.OutlineGlyph(&cv, canvas, givenPen ? givenPen : Pen(PAINT_RESOURCES::kPenSeac), nullptr, 0,
                       slant);
    else
      sub.OutlineGlyphAA(&cv, canvas, givenPen, nullptr, slant);
  }
}

void GLYPH_PAINTER::OutlineGlyph(const VIEWXFORM* view, CANVAS* canvas, HPEN pen,
                                 const EXARRAY<GLYPH*>* glyphs, int highlight, double slant) {
  if (!glyph || (view->flags & VIEWXFORM::kHideOutline) || !canvas) return;
  const uint32 flags = view->flags;
  // Pens, fonts and modes chosen while drawing are undone by RestoreDC at the end, so a return
  // added in between would have to close the bitmap DC and restore as well.
  canvas->SaveDC();

  // Step 2: the outline pen and the colour of the anti-aliased outline.
  const bool givenPen = pen != nullptr;
  COLORREF colour = 0;
  if (givenPen) {
    colour = pen->color;
  } else if ((flags & VIEWXFORM::kPreviewFill) && !glyph->swapped) {
    // Under a preview fill the outline of a plain master is not stroked, as the fill shows the
    // shape. An interpolated shape keeps a black outline; the smooth variant uses grey where the
    // pen is null.
    const bool instance = ShowsInstance(view);
    pen = instance ? Pen(PAINT_RESOURCES::kPenBlack) : NullPen();
    colour = instance ? 0 : 0x808080;
  } else {
    pen = Pen(PAINT_RESOURCES::kPenBlack);
  }
  const bool nullPen = pen == NullPen();

  canvas->OpenBitmapDC();
  // The pass keeps pointers into this outline, so it has to be complete before the pass is built
  // and outlive it.
  CONTOUR work(1);
  BuildWorkOutline(view, slant, &work);
  OUTLINE_PASS pass(*this, view, canvas, &work, glyph);

  // Step 5: connection marks; control vectors.
  if (flags & VIEWXFORM::kShowConnections) pass.ConnectionMarks();
  if (flags & VIEWXFORM::kShowControls) pass.ControlVectors();

  // Step 7: the current node's marks and handle stubs.
  const int current = glyph->activeNode;
  const int part = glyph->activePart;
  // An active node of -1 or beyond the outline means no current node. The range is checked here
  // once, and both current-node steps rely on it.
  const bool hasCurrent = highlight && current >= 0 && size_t(current) < pass.count;
  if (hasCurrent) pass.CurrentNodeMarks(size_t(current), part);

  // Step 8: components, one level deep.
  if (glyph->components && glyph->components->count > 0 && glyphs &&
      !(flags & VIEWXFORM::kHideComponents))
    OutlineComponents(view, canvas, givenPen ? pen : nullptr, glyphs, slant);

  // Step 9: the handles of selected curves.
  if (Opt(&OPTIONS::EditShowSelection) && !givenPen && !(flags & VIEWXFORM::kShowControls))
    pass.SelectedHandles();

  // Step 10: what a drag moved, where it was; only in the editing view's
  // own outline (other masters and tool copies come with a pen).
  if (!givenPen) DrawEcho(view, canvas, &work, slant);

  // Step 11: the outline itself.
  if (Opt(&OPTIONS::EditSmoothOutline)) {
    // Only a grab made here is written back and freed here. Pixels that were already grabbed are
    // left grabbed.
    const bool grabbed = canvas->pixels == nullptr && canvas->GrabPixels();
    StrokeOutlineAA(view, canvas, &work, colour, 0x0000FF, 0);
    if (grabbed) {
      canvas->FlushPixels();
      canvas->FreePixels();
    }
  } else {
    // A null pen would hide open contours as well, and with the option on no fill shows them
    // either, so they get a black line.
    HPEN openPen =
        (nullPen && Opt(&OPTIONS::EditNotFillOpen)) ? Pen(PAINT_RESOURCES::kPenBlack) : pen;
    StrokeOutline(view, canvas, &work, openPen, Pen(PAINT_RESOURCES::kPenRed), pen);
  }
  // Markers blend with what is below; draw them in copy mode.
  canvas->SetROP2(R2_COPYPEN);

  // Step 12: selected control points.
  if (Opt(&OPTIONS::EditShowSelection) && !givenPen &&
      (flags & (VIEWXFORM::kShowNodes | VIEWXFORM::kShowControls)) !=
          (VIEWXFORM::kShowNodes | VIEWXFORM::kShowControls))
    pass.SelectedControlPoints();

  // Step 13: selected nodes as dots without node markers.
  if (!(flags & VIEWXFORM::kShowNodes) && !givenPen) pass.SelectedDots();

  // Step 14: node markers.
  if (flags & VIEWXFORM::kShowNodes) pass.NodeMarkers();

  // Step 15: the current node's markers.
  if (hasCurrent) pass.CurrentNodeMarkers(size_t(current), part);

  canvas->CloseBitmapDC();
  canvas->RestoreDC();
}

void GLYPH_PAINTER::DrawEcho(const VIEWXFORM* view, CANVAS* canvas, const CONTOUR* work,
                             double slant) {
  const CONTOUR* echo = glyph->workOutline.get();
  // Echo, glyph and working outline are compared index by index, so nothing is drawn unless all
  // three have the same number of nodes.
  if (!Opt(&OPTIONS::EditLeaveEcho) || !echo || echo->count != glyph->count ||
      echo->count != work->count || echo->count == 0)
    return;
  // The echo sheared as the working outline is, node by node beside it.
  VIEWXFORM plain;
  plain.master = 0;
  plain.map = nullptr;
  struct ECHONODE {
    uint16 type;
    int points;
    SPOINT p[3];
    bool changed;
  };
  std::vector<ECHONODE> e;
  const std::vector<const NODE*> enodes = Nodes(echo), wnodes = Nodes(work);
  e.reserve(enodes.size());
  for (size_t i = 0; i < enodes.size(); i++) {
    ECHONODE n{};
    SPOINT pts[16];
    plain.NodePoints(enodes[i], pts, echo->masters, slant);
    n.type = uint16(Type(enodes[i]->header));
    n.points = std::min(3, enodes[i]->PointCount());
    // A node counts as changed when its type, its point count or any coordinate differs. Flags do
    // not matter, as n.type holds the masked type.
    n.changed = Type(wnodes[i]->header) != n.type || wnodes[i]->PointCount() != n.points;
    for (int j = 0; j < n.points; j++) {
      n.p[j] = pts[j];
      if (!n.changed) {
        const SPOINT& w = wnodes[i]->Points()[j];
        n.changed = w.x != pts[j].x || w.y != pts[j].y;
      }
    }
    e.push_back(n);
  }

  // Every segment with a changed node at either end (or among its
  // off-curve points) is kept; the rest become gaps. Kept contours are
  // open: their closing segments are explicit lines.
  CONTOUR out(1);
  uint8 buffer[2 + 4 * 16];
  NODE* node = reinterpret_cast<NODE*>(buffer);
  auto append = [&](uint16 header, const ECHONODE& n) {
    node->header = header;
    // A kept piece may start at a curve node, of which only the point on the outline is needed as
    // the move.
    const int count = header == nMOVE + nOPEN ? 1 : n.points;
    for (int j = 0; j < count; j++) node->Points()[j] = n.p[j];
    out.AppendNodeRecord(node);
  };
  size_t lastEmitted = SIZE_MAX;
  // A segment runs from one on-curve node over any off-curve points to the next. closeTo stands
  // for the contour's start when the segment is the closing one.
  auto segment = [&](size_t from, size_t to, size_t end, const ECHONODE* closeTo) {
    bool changed = e[from].changed || (closeTo && closeTo->changed);
    for (size_t k = from + 1; k <= to && k < end; k++) changed = changed || e[k].changed;
    if (!changed) return;
    if (lastEmitted != from) append(uint16(nMOVE | nOPEN), e[from]);
    for (size_t k = from + 1; k <= to && k < end; k++) append(e[k].type, e[k]);
    if (closeTo) append(nLINE, *closeTo);
    lastEmitted = closeTo ? SIZE_MAX : to;
  };
  size_t b = 0;
  while (b < e.size()) {
    size_t end = b + 1;
    while (end < e.size() && e[end].type != nMOVE) end++;
    size_t on = b;
    for (size_t k = b + 1; k < end; k++) {
      // Off-curve points do not end a segment; they are taken along by the on-curve node that
      // follows them.
      if (e[k].type == nOFF) continue;
      segment(on, k, end, nullptr);
      on = k;
    }
    // A closed contour has one more segment, from the last on-curve node over trailing off-curve
    // points back to the start. The open flag is read from enodes because e holds the bare types.
    if (!(enodes[b]->header & nOPEN)) segment(on, end - 1, end, &e[b]);
    lastEmitted = SIZE_MAX;
    b = end;
  }
  if (out.count == 0) return;
  VIEWXFORM ev = *view;
  // The map is kept so that the echo lines up with the outline, but no marks, arrows or selection
  // colours are drawn on it.
  ev.flags = 0;
  if (Opt(&OPTIONS::EditSmoothOutline)) {
    const bool grabbed = canvas->pixels == nullptr && canvas->GrabPixels();
    const COLORREF c = COLORREF(Opt(&OPTIONS::ColorEcho)) & 0xFFFFFF;
    StrokeOutlineAA(&ev, canvas, &out, c, c, c);
    if (grabbed) {
      canvas->FlushPixels();
      canvas->FreePixels();
    }
  } else {
    StrokeOutline(&ev, canvas, &out, Pen(PAINT_RESOURCES::kPenEcho), Pen(PAINT_RESOURCES::kPenEcho),
                  Pen(PAINT_RESOURCES::kPenEcho));
  }
}

void GLYPH_PAINTER::OutlineGlyphAA(const VIEWXFORM* view, CANVAS* canvas, HPEN pen,
                                   const EXARRAY<GLYPH*>* glyphs, double slant) {
  if (!glyph || !canvas || (view->flags & VIEWXFORM::kHideOutline)) return;
  const uint32 flags = view->flags;
  if (glyph->components && glyph->components->count > 0 && glyphs &&
      !(flags & VIEWXFORM::kHideComponents)) {
    // Components are stroked before the glyph's own outline, so that the outline lies on top of
    // them. No glyph list is passed on, so this too goes one level deep.
    for (int k = 0; k < glyph->components->count; k++) {
      std::unique_ptr<GLYPH> instance = glyph->components->At(k)->BuildGlyph(glyphs);
      if (!instance) continue;
      VIEWXFORM cv = ComponentView(view);
      GLYPH_PAINTER sub;
      sub.SetGlyph(instance.get());
      sub.OutlineGlyphAA(&cv, canvas, pen ? pen : Pen(PAINT_RESOURCES::kPenSeac), nullptr, slant);
    }
  }
  CONTOUR work(1);
  BuildWorkOutline(view, slant, &work);
  COLORREF colour = 0;
  // The same choice as in OutlineGlyph: the pen's colour if one is given, grey for a plain master
  // under a preview fill, otherwise black.
  if (pen)
    colour = pen->color;
  else if ((flags & VIEWXFORM::kPreviewFill) && !glyph->swapped && !ShowsInstance(view))
    colour = 0x808080;
  // The pixels stay grabbed on return, so the caller has to write them back and free them;
  // OutlineGlyph, in contrast, gives back a grab it made for its own stroke.
  if (!canvas->pixels) canvas->GrabPixels();
  StrokeOutlineAA(view, canvas, &work, colour, 255, 0);
}

void GLYPH_PAINTER::DrawMasters(const VIEWXFORM* view, CANVAS* canvas,
                                const EXARRAY<GLYPH*>* glyphs, double slant) {
  if (!glyph) return;
  if (masters > 1 && g_options) {
    // Smoothing is a global option that OutlineGlyph reads itself, so it is switched off around
    // the loop to draw the other masters as pen strokes, then put back. Leaving the loop early by
    // a return would lose the setting.
    const int32 smooth = g_options->EditSmoothOutline;
    g_options->EditSmoothOutline = 0;
    for (int i = 0; i < masters && i < 16; i++) {
      // The shown master is skipped because the last call draws it, and the rest appear only if
      // their bit in masterMask is set.
      if (i == view->master || !(view->masterMask & (1u << i))) continue;
      HPEN pen = CreatePen(PS_SOLID, 1, MasterColour(i));
      VIEWXFORM mv;
      mv.master = i;
      // Without weights the master is drawn as it is and not as part of the view's blend.
      mv.weights = nullptr;
      mv.map = view->map;
      mv.flags = 0;
      OutlineGlyph(&mv, canvas, pen, glyphs, 0, slant);
      // OutlineGlyph has restored the canvas by now, so the pen is no longer selected and can be
      // deleted.
      win::DeleteObject(pen);
    }
    g_options->EditSmoothOutline = smooth;
  }
  // The edited outline comes last, over the other masters. The null pen and the highlight turn on
  // the echo, selection and current-node marks, and a glyph with one master comes straight here.
  OutlineGlyph(view, canvas, nullptr, glyphs, 1, slant);
}
