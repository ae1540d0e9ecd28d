/*
 * Prints the edit window's glyph on one page. PrintGlyphWindow turns the window's client area into
 * font units, builds a CGlyphPrint on the stack, copies the window's view settings into it and
 * starts the job. DrawBody fits that area into the page through map; view points at map, so the
 * frame, the painter and the polygonizer share one scale. Glyph and font are borrowed pointers,
 * and either may be null.
 */
#include "glyphwindow/glyphprint.h"

#include <algorithm>
#include <cstdlib>

#include "glyphwindow/editframe.h"
#include "model/font.h"
#include "model/glyph.h"
#include "outline/flatten.h"
#include "ui/desktop/ansitext.h"
#include "ui/paint/canvas.h"
#include "ui/paint/glyphpainter.h"

namespace {
constexpr COLORREF kBlack = 0;

// Rounds a * b / c to the nearest integer, halves away from zero for a positive c, with a 64-bit
// product that cannot overflow. 100, 10 and 16 give (1000 + 8) / 16 = 63, and -100 gives -63.
int MulDivRound(int a, int b, int c) {
  if (c == 0) return -1;
  const long long p = static_cast<long long>(a) * b;
  return int((p >= 0 ? p + c / 2 : p - c / 2) / c);
}
}  // namespace

CGlyphPrint::CGlyphPrint(GLYPH* g, FONT* f, int index, const IRECT& area)
    : glyph(g), font(f), glyphIndex(index), visible(area) {
  // view keeps a pointer to this object's own map, so the Fit in DrawBody reaches view without a
  // further call.
  view.map = &map;
  view.ResetBounds();
}

QString CGlyphPrint::GetJobTitle() { return QStringLiteral("Korvane Glyph Printout"); }

int CGlyphPrint::CellOfGlyph(int index) const {
  return font && index >= 0 ? font->FindCellOfGlyph(index) : -1;
}

void CGlyphPrint::SetupLayout() {
  area.left += 2 * H16;
  area.top += 2 * H16;
  area.right -= 2 * H16;
  area.bottom -= 2 * H16;
  // The name line starts H9 + H7 + H16 below the top, which leaves H7 + H9 for it and the rule;
  // another header line needs more height here.
  SetHeaderHeight(H16 + 2 * (H7 + H9));
}

void CGlyphPrint::DrawHeader(const GRECT& r, int) {
  // 1. The title band, white on black.
  const int step = H7 / 6;
  DrawTitleBand(r, 3 * step + H9, step, QStringLiteral("KORVANE GLYPH PRINTOUT"));
  // 2. Date and time at the right; the glyph's cell and the font's name.
  const int y = r.top + H9 + H7;
  DrawDateStamp(r.right, y);
  // A window without a glyph has no cell number to print.
  const int cell = CellOfGlyph(glyphIndex);
  const QString number = cell >= 0 ? QString::number(unsigned(cell)) : QString();
  Text(r.left, y, TA_LEFT | TA_TOP, kFont16, kBlack,
       QStringLiteral("Glyph #%1 From Font: %2").arg(number, AnsiToQString(font ? font->GetFullName() : nullptr)));
  // 3. The glyph's name.
  if (glyph)
    Text(r.left, y + H16, TA_LEFT | TA_TOP, kFont9, kBlack,
         QStringLiteral("Glyph Name: %1").arg(AnsiToQString(glyph->GetName())));
  // 4. The page and 5. the rule under the header.
  DrawPageFooter(r, QStringLiteral("Page 1/1"));
}

void CGlyphPrint::DrawBody(const GRECT& r) {
  if (!glyph) {
    Text((r.left + r.right) / 2, (r.top + r.bottom) / 2 - H16 / 2, TA_CENTER | TA_TOP, kFont16, kBlack,
         QStringLiteral("EMPTY"));
    return;
  }
  // 1. The visible area fitted into the drawing area, y up.
  const GRECT drawing{r.left, r.top + H16, r.right, r.bottom};
  if (drawing.IsEmpty()) return;
  IRECT page, content;
  page.Set(drawing.left, drawing.top, drawing.right, drawing.bottom);
  content.Set(visible.xmin, visible.ymin, visible.xmax, visible.ymax);
  map.Fit(page, content, true, SCREENMAP::kAlignHCenter | SCREENMAP::kAlignFar, true, false, 1.0);
  // With y up, ymax gives the top edge. The swaps put the edges in order should the mapping run
  // the other way.
  GRECT screen{view.MapX(content.xmin), view.MapY(content.ymax), view.MapX(content.xmax),
               view.MapY(content.ymin)};
  if (screen.left > screen.right) std::swap(screen.left, screen.right);
  if (screen.top > screen.bottom) std::swap(screen.top, screen.bottom);
  CANVAS canvas;
  canvas.target = dc.get();
  const int saved = dc->SaveDC();
  dc->IntersectClipRect(r.left, r.top, r.right, r.bottom);
  // A clip rectangle excludes its right and bottom edges, hence the + 1. Both clips last until
  // RestoreDC.
  dc->IntersectClipRect(screen.left, screen.top, screen.right + 1, screen.bottom + 1);
  // 2. The drawing unit and the frame.
  const int n = MulDivRound(H16, 10, 16);
  canvas.ThickFrame(screen, std::max(1, H7 / 8));
  GLYPH_PAINTER painter;
  painter.SetGlyph(glyph);
  // 3. Metric lines and hints.
  GLYPH_PAINTER::PRINTFRAME frame;
  frame.view = &view;
  frame.canvas = &canvas;
  frame.unit = n;
  frame.rect = screen;
  painter.PrintMetricsAndHints(frame);
  // 4. The fill.
  if (view.flags & VIEWXFORM::kPreviewFill)
    painter.FillGlyph(&view, &canvas, static_cast<HPEN>(GetStockObject(NULL_PEN)), nullptr,
                      font ? font->glyphs.get() : nullptr, 0.0, 0);
  // 5. The outline as polylines.
  const CONTOUR* outline = glyph;
  HEAPARRAY<IPOINT> points;
  HEAPARRAY<int32> counts;
  POLYGONIZER poly(outline, &view, nullptr, nullptr, 0.0, 0, nullptr, nullptr);
  // With counts filled, built is the number of contours; without, it is the number of points in a
  // single contour.
  const int built = poly.Build(&points, &counts);
  if (built > 0 && points) {
    HPEN pen = CreatePen(PS_SOLID, std::max(1, n / 15), kBlack);
    dc->SelectObject(pen);
    const int contours = counts ? built : 1;
    int at = 0;
    for (int c = 0; c < contours; c++) {
      const int k = counts ? counts[c] : built;
      if (k <= 0) continue;
      std::vector<GPOINT> line;
      line.reserve(size_t(k) + 1);
      for (int i = 0; i < k; i++) line.push_back({points[at + i].x, points[at + i].y});
      // Polyline does not close a figure, so the first point is repeated: a contour of 4 points is
      // drawn with 5.
      line.push_back(line.front());
      dc->Polyline(line.data(), int(line.size()));
      at += k;
    }
    // GDI does not delete a pen that is still selected, so another one takes its place first.
    dc->SelectObject(GetStockObject(BLACK_PEN));
    win::DeleteObject(pen);
  }
  // 6. Components, nodes and coordinates.
  painter.PrintNodes(&view, &canvas, n, font ? font->glyphs.get() : nullptr);
  dc->RestoreDC(saved);
}

bool PrintGlyphWindow(CCompleteEditFrame* frame) {
  if (!frame || !frame->view || !frame->view->view.map) return false;
  WGEDIT* v = frame->view;
  // The client's corners in font units, in order.
  const GRECT c = v->ClientRect();
  const SCREENMAP* m = v->view.map;
  const int x0 = m->ToGlyphX(c.left), x1 = m->ToGlyphX(c.right);
  const int y0 = m->ToGlyphY(c.top), y1 = m->ToGlyphY(c.bottom);
  IRECT area;
  area.Set(x0, y0, x1, y1);
  CGlyphPrint print(frame->HasGlyph() ? frame->Glyph() : nullptr, frame->Font(), frame->GlyphIndex(), area);
  // The settings are copied one by one because assigning the whole view would also replace
  // view.map, and the print would then use the window's scale instead of the page's.
  print.view.master = v->view.master;
  print.view.weights = v->view.weights;
  print.view.flags = v->view.flags;
  print.view.masterMask = v->view.masterMask;
  print.view.alsoBlend = v->view.alsoBlend;
  print.view.gridX = v->view.gridX;
  print.view.gridY = v->view.gridY;
  return print.PrintSinglePage(frame);
}
