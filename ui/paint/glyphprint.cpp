// The technical layers of a printed glyph page: metric lines and hint edges
// with pens scaled to the printer, node markers, control handles and
// coordinate labels.
#include <algorithm>
#include <vector>

#include "model/contour.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/weightvector.h"
#include "ui/paint/glyphpainter.h"

namespace {

// A per-master 16-bit value for the view: the shown master's, the blend
// for master -1, master 0's without weights.
int MasterValue(const VIEWXFORM* view, const int16* values, int stride, int masters) {
  // The stride counts bytes, not int16 steps, so the caller can pass the address of one field in
  // an array of structures and reach the same field of another master.
  if (view->master >= 0 && view->master < masters)
    return *reinterpret_cast<const int16*>(reinterpret_cast<const uint8*>(values) +
                                           size_t(view->master) * size_t(stride));
  // Master -1 blends only when the view carries weights. Without them, or with a master number
  // past the last one, the value of master 0 is returned.
  if (view->master < 0 && view->weights) return view->weights->BlendX(values, stride);
  return values[0];
}

// Device lengths to logical ones. A printer context draws one logical unit
// per device unit of its painter, so lengths stay as they are.
int DeviceToLogical(const CANVAS* canvas, int length) { return length; }

}  // namespace

// Widths and dash lengths are fractions of u by integer division, with floors that keep the
// pattern visible for a small u. For u = 100 the pens are 3 and 4 wide, the dots 25 on and 16 off,
// the dashes 50 on and 25 off; u = 0 gives widths of 1, dots 3/2 and dashes 6/3.
GLYPH_PAINTER::PRINTPENS GLYPH_PAINTER::PrintPenGeometry(int u) {
  PRINTPENS p;
  p.w1 = std::max(1, u / 30);
  p.w2 = std::max(1, u / 25);
  p.dot[0] = std::max(3, u / 4);
  p.dot[1] = std::max(2, u / 6);
  p.dash[0] = std::max(6, u / 2);
  p.dash[1] = std::max(3, u / 4);
  return p;
}

void GLYPH_PAINTER::PrintMetricsAndHints(const PRINTFRAME& f) {
  CANVAS* canvas = f.canvas;
  const VIEWXFORM* view = f.view;
  if (!canvas || !canvas->target || !view) return;
  const PRINTPENS g = PrintPenGeometry(f.unit);
  auto logical = [&](int d) { return DeviceToLogical(canvas, d); };
  HPEN pen1 = CreateDashedPen(logical(g.w1), 0x000000, {logical(g.dot[0]), logical(g.dot[1])});
  HPEN pen2 = CreateDashedPen(logical(g.w2), 0x000000, {logical(g.dash[0]), logical(g.dash[1])});
  canvas->SaveDC();
  // With a transparent background the gaps of the dashed pens leave what is already on the page.
  canvas->SetBkMode(win::TRANSPARENT);
  const GRECT& r = f.rect;
  // Each metric line is drawn twice, one unit apart, so it stands out from the single hint edges.
  auto hpair = [&](int y) {
    for (int k = 0; k < 2; k++) {
      canvas->MoveTo(r.left, y + k);
      canvas->LineTo(r.right, y + k);
    }
  };
  auto vpair = [&](int x) {
    for (int k = 0; k < 2; k++) {
      canvas->MoveTo(x + k, r.top);
      canvas->LineTo(x + k, r.bottom);
    }
  };
  if (glyph && (view->flags & VIEWXFORM::kShowMetrics)) {
    canvas->SelectPen(pen2);
    hpair(view->MapY(0));
    const int stride = int(sizeof(SPOINT));
    if (glyph->metrics) {
      // Starts at the y field of the first master and steps by a whole SPOINT, so only y values
      // are read. A zero value is skipped because its line would fall on the one at 0.
      const int vadvance = MasterValue(view, &glyph->metrics[0].y, stride, glyph->masters);
      if (vadvance != 0) hpair(view->MapY(vadvance));
    }
    vpair(view->MapX(0));
    if (glyph->metrics) vpair(view->MapX(MasterValue(view, &glyph->metrics[0].x, stride, glyph->masters)));
  }
  if (glyph && glyph->hints && (view->flags & VIEWXFORM::kShowHints)) {
    canvas->SelectPen(pen1);
    const GLYPHHINTS* hints = glyph->hints.get();
    // Direction 1 takes the horizontal hints, whose edges run across the frame; direction 2 takes
    // the vertical ones, running from top to bottom.
    for (int dir = 1; dir <= 2; dir++) {
      const EXARRAY<SHINT>* list = (dir == 1 ? hints->hHints : hints->vHints).get();
      for (int i = 0; list && i < list->count; i++) {
        SHINT h;
        // Entries are stepped by the list's own width, not by sizeof(SHINT). ApplyToPoint turns
        // the entry into one hint for the view, and a hint it refuses is left out.
        if (!view->ApplyToPoint(list->items + size_t(i) * size_t(list->width), hints->masters, &h))
          continue;
        int32 e0, e1;
        view->HintEdges(h, &e0, &e1, dir);
        for (int32 e : {e0, e1}) {
          if (dir == 1) {
            canvas->MoveTo(r.left, e);
            canvas->LineTo(r.right, e);
          } else {
            canvas->MoveTo(e, r.top);
            canvas->LineTo(e, r.bottom);
          }
        }
      }
    }
  }
  canvas->RestoreDC();
  win::DeleteObject(pen1);
  win::DeleteObject(pen2);
}

// Prints the components by calling itself on a built instance of each, then the glyph's own nodes
// over them. The inner call gets a null glyph list, which switches off its component branch, so
// the recursion stops after one level.
void GLYPH_PAINTER::PrintNodes(const VIEWXFORM* view, CANVAS* canvas, int a,
                               const EXARRAY<GLYPH*>* glyphs) {
  if (!glyph || !view || !canvas || !canvas->target) return;
  // 1. Components first, each placed and printed the same way.
  if (glyph->components && glyph->components->count > 0 && glyphs &&
      !(view->flags & VIEWXFORM::kHideComponents)) {
    for (int k = 0; k < glyph->components->count; k++) {
      std::unique_ptr<GLYPH> instance = glyph->components->At(k)->BuildGlyph(glyphs);
      if (!instance) continue;
      // The inner painter is given a plain pointer, so instance must stay alive until PrintNodes
      // returns.
      GLYPH_PAINTER sub;
      sub.SetGlyph(instance.get());
      sub.PrintNodes(view, canvas, a, nullptr);
    }
  }
  // Tested only after the components, so a glyph that has components but no nodes of its own still
  // prints them.
  if (glyph->count <= 0) return;
  // 2.
  HPEN markerPen = CreatePen(PS_SOLID, a / 20, 0x000000);
  HPEN handlePen = CreatePen(PS_SOLID, a / 20, 0x000000);
  canvas->SaveDC();
  canvas->SelectBrush(static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // 3. The view's master as a one-master outline.
  const int m = view->master >= 0 && view->master < glyph->masters ? view->master : -1;
  // Resolving the master here lets the code below treat every node as having one master, hence
  // Point(j, 0, 1) and Next(1). The node pointers gathered later point into outline.data, so
  // outline must outlive them.
  CONTOUR outline(*glyph, m < 0 && !view->weights ? 0 : m, view->weights);
  // 4. Labels: 6 points at the printer's resolution.
  canvas->SelectPen(markerPen);
  canvas->SetTextColor(0x000000);
  canvas->SetBkColor(0xFFFFFF);
  canvas->SetBkMode(win::OPAQUE);
  // 60/720 is 6/72 inch: at 600 dots per inch the result is -50. The negative sign asks GDI for a
  // character height rather than a cell height.
  const int fontHeight = -std::max(1, 60 * canvas->target->LogPixelsY() / 720);
  HFONT font = CreateFontA(fontHeight, 400, false, "Arial");
  canvas->SelectFont(font);
  canvas->target->SetTextAlign(TA_LEFT | TA_TOP);
  const int s = std::max(4, a / 3);
  const bool labels = view->flags & VIEWXFORM::kShowPositions;
  // The text shows the point in glyph coordinates, while x and y are its mapped place; the offset
  // s moves the label off the marker.
  auto label = [&](int x, int y, const SPOINT& p) {
    if (labels) canvas->target->TextOut(x + s, y + s, QString::asprintf("%d, %d", p.x, p.y));
  };
  auto mapped = [&](const SPOINT& p) { return IPOINT(view->MapX(p.x), view->MapY(p.y)); };
  std::vector<const NODE*> nodes;
  {
    const NODE* n = reinterpret_cast<const NODE*>(outline.data);
    for (int i = 0; n && i < outline.count; i++, n = n->Next(1)) nodes.push_back(n);
  }
  // 5. Nodes: squares on the outline, circles at conic control points.
  if (view->flags & VIEWXFORM::kShowNodes) {
    for (const NODE* n : nodes) {
      const int type = n->header & 0xFF;
      const SPOINT p = n->Point(0, 0, 1);
      const IPOINT q = mapped(p);
      canvas->DotMarker(q.x, q.y, s, type != nOFF);
      label(q.x, q.y, p);
      if (type == nCURVE && (view->flags & VIEWXFORM::kShowControls)) {
        for (int j = 1; j <= 2; j++) {
          const SPOINT c = n->Point(j, 0, 1);
          const IPOINT cq = mapped(c);
          canvas->DotMarker(cq.x, cq.y, s, false);
          label(cq.x, cq.y, c);
        }
      }
    }
  }
  // 6. Handles and the quadratic control polygon.
  if (view->flags & VIEWXFORM::kShowControls) {
    canvas->SelectPen(handlePen);
    IPOINT prev, start;
    bool inRun = false, open = false;
    // Joins a control point still waiting at the end of a contour to the contour's start, the side
    // of the polygon that no later node would draw.
    auto closeRun = [&] {
      if (inRun) {
        canvas->MoveTo(prev.x, prev.y);
        canvas->LineTo(start.x, start.y);
      }
      inRun = false;
    };
    for (const NODE* n : nodes) {
      const int type = n->header & 0xFF;
      const IPOINT p = mapped(n->Point(0, 0, 1));
      if (type == nMOVE) {
        closeRun();
        start = prev = p;
        open = true;
        canvas->SetPathStart(p.x, p.y);
        continue;
      }
      if (!open) continue;
      // For a line node A, control points B and C and a line node D, this draws A-B, B-C and C-D,
      // then clears inRun, so a plain line after D draws nothing.
      if (type == nOFF || inRun) {
        // A control point joined to the point before it; the point after
        // a run to the last control point.
        canvas->MoveTo(prev.x, prev.y);
        canvas->LineTo(p.x, p.y);
        inRun = type == nOFF;
      }
      if (type == nCURVE) {
        const IPOINT c1 = mapped(n->Point(1, 0, 1)), c2 = mapped(n->Point(2, 0, 1));
        canvas->MoveTo(c1.x, c1.y);
        // The handle stops a third of the way out from the node, leaving a gap beside its marker:
        // with the node at 0 and the control at 90 it ends at 30.
        canvas->LineTo(prev.x + (c1.x - prev.x) / 3, prev.y + (c1.y - prev.y) / 3);
        canvas->MoveTo(c2.x, c2.y);
        canvas->LineTo(p.x + (c2.x - p.x) / 3, p.y + (c2.y - p.y) / 3);
      }
      prev = p;
    }
    closeRun();
  }
  // 7.
  canvas->RestoreDC();
  win::DeleteObject(markerPen);
  win::DeleteObject(handlePen);
  win::DeleteObject(font);
}
