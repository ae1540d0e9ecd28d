// The curve graph control (dialogs/graphwnd.h).
#include "dialogs/graphwnd.h"

#include <QMouseEvent>
#include <algorithm>
#include <cmath>

#include "model/base.h"
#include "outline/dragengine.h"
#include "platform/messages.h"
#include "ui/desktop/messaging.h"
#include "ui/paint/canvas.h"
#include "ui/paint/paint_resources.h"

namespace {

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// A box holding one point, in the form IRECT::Include takes.
IRECT PointBox(int x, int y) {
  IRECT r;
  r.xmin = r.xmax = x;
  r.ymin = r.ymax = y;
  return r;
}

}  // namespace

// ---- GRAPHCURVE ----

int GRAPHCURVE::HitTest(const SCREENMAP& map, int sx, int sy, double* t) const {
  *t = 0.0;
  // All points are tried before any segment, so a click near a joint takes the point and not one
  // of the lines meeting there.
  const int n = Count();
  for (int i = 0; i < n; ++i) {
    const IPOINT s = map.ToScreen(Point(i).x, Point(i).y);
    if (std::abs(s.x - sx) <= 3 && std::abs(s.y - sy) <= 3) return i;
  }
  for (int i = 1; i < n; ++i) {
    const IPOINT a = map.ToScreen(Point(i - 1).x, Point(i - 1).y);
    const IPOINT b = map.ToScreen(Point(i).x, Point(i).y);
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double len2 = dx * dx + dy * dy;
    // Two points on the same pixel give length 0, which would make the division below fail.
    if (len2 <= 0) continue;
    // Projects the click on the line. With a = (0,0), b = (100,0) and a click at (30,2), u is 3000
    // / 10000 = 0.3 and the squared distance is 4, within the limit of 9, so the segment is hit
    // with t = 0.3.
    const double u = ((sx - a.x) * dx + (sy - a.y) * dy) / len2;
    // Excluding both ends keeps t above 0 for a segment, which lets the caller tell it from a
    // point hit.
    if (u <= 0.0 || u >= 1.0) continue;
    const double px = a.x + u * dx - sx, py = a.y + u * dy - sy;
    if (px * px + py * py <= 9.0) {
      *t = u;
      return i;
    }
  }
  return -1;
}

int GRAPHCURVE::InsertPoint(const SCREENMAP& map, int i, double t) {
  if (i <= 0 || i >= Count()) return -1;
  // Copies, not references: the insertion shifts the array, and the old ends are needed again for
  // the dirty box.
  const IPOINT a = Point(i - 1), b = Point(i);
  IPOINT p(a.x + RoundInt((b.x - a.x) * t), a.y + RoundInt((b.y - a.y) * t));
  // The new point takes index i and the segment's old end moves to i + 1.
  points.InsertAt(&p, i, 1);
  const IPOINT sa = map.ToScreen(a.x, a.y), sb = map.ToScreen(b.x, b.y);
  dirty.FromPoints(sa, sb);
  return i;
}

int GRAPHCURVE::DragTo(const SCREENMAP& map, int a, int sx, int sy, double t) {
  if (a < 0 || a >= Count()) return -1;
  const int mx = map.ToGlyphX(sx), my = map.ToGlyphY(sy);
  if (a > 0 && t > 0.01 && t < 0.99) {
    // Solves for the end that puts the grabbed spot under the mouse while the other end stays.
    // With t = 0.75, the fixed end at 0 and the mouse at 30, the end goes to 30 / 0.75 = 40, and
    // 75% of 40 is 30. Choosing the nearer end keeps the divisor at 0.5 or more.
    if (t >= 0.5) {
      const IPOINT p = Point(a - 1);
      MovePoint(map, a, p.x + RoundInt((mx - p.x) / t), p.y + RoundInt((my - p.y) / t));
      return a;
    }
    const IPOINT p = Point(a);
    MovePoint(map, a - 1, p.x + RoundInt((mx - p.x) / (1 - t)), p.y + RoundInt((my - p.y) / (1 - t)));
    return a - 1;
  }
  MovePoint(map, a, mx, my);
  return a;
}

void GRAPHCURVE::MovePoint(const SCREENMAP& map, int i, int x, int y) {
  const int n = Count();
  if (i < 0 || i >= n) return;
  IRECT box;
  // Gathers the old positions of the point and its neighbours, because both adjoining segments
  // change. The new position is added after the move.
  for (int k = std::max(0, i - 1); k <= std::min(n - 1, i + 1); ++k) box.Include(PointBox(Point(k).x, Point(k).y));
  IPOINT& p = Point(i);
  auto clampY = [&](int v) {
    if (flags & CF_YMIN) v = std::max(v, yMin);
    if (flags & CF_YMAX) v = std::min(v, yMax);
    return v;
  };
  if (i == 0 || i == n - 1) {
    const bool first = i == 0;
    auto clampX = [&](int v) {
      if (first) {
        if (flags & CF_XMIN) v = std::max(v, xMin);
        // Applied after the flag limit, so the order of the points wins over it: with the next
        // point at x = 50, a request for 60 gives 49.
        if (n > 1 && v >= Point(1).x) v = Point(1).x - 1;
      } else {
        if (flags & CF_XMAX) v = std::min(v, xMax);
        if (n > 1 && v <= Point(n - 2).x) v = Point(n - 2).x + 1;
      }
      return v;
    };
    // If both end flags are set, this one decides and the end moves only horizontally.
    if (flags & CF_ENDS_X) {
      p.x = clampX(x);
    } else if (flags & CF_ENDS_Y) {
      p.y = clampY(y);
    } else {
      p.y = clampY(y);
      p.x = clampX(x);
    }
  } else {
    p.y = clampY(y);
    int v = x;
    // Keeps x strictly between the neighbours: between 10 and 20, a request for 5 gives 11 and one
    // for 25 gives 19.
    if (v <= Point(i - 1).x) v = Point(i - 1).x + 1;
    if (v >= Point(i + 1).x) v = Point(i + 1).x - 1;
    p.x = v;
  }
  box.Include(PointBox(p.x, p.y));
  const IPOINT a = map.ToScreen(box.xmin, box.ymin), b = map.ToScreen(box.xmax, box.ymax);
  dirty.FromPoints(a, b);
}

void GRAPHCURVE::Draw(CANVAS* canvas, const SCREENMAP& map, bool markers) const {
  if (!canvas->target || Count() == 0) return;
  if (g_paintResources) canvas->SelectPen(g_paintResources->Pen(PAINT_RESOURCES::kPenBlack));
  const IPOINT s0 = map.ToScreen(Point(0).x, Point(0).y);
  canvas->MoveTo(s0.x, s0.y);
  for (int i = 1; i < Count(); ++i) {
    const IPOINT s = map.ToScreen(Point(i).x, Point(i).y);
    canvas->LineTo(s.x, s.y);
  }
  if (!markers || !g_paintResources) return;
  HBITMAP strip = g_paintResources->Bitmap(PAINT_RESOURCES::kStripSquares);
  if (!strip) return;
  canvas->OpenBitmapDC();
  for (int i = 0; i < Count(); ++i) {
    const IPOINT s = map.ToScreen(Point(i).x, Point(i).y);
    // The offset of -1 centres the 3 by 3 marker on the point's pixel.
    canvas->BlitBitmap(strip, s.x - 1, s.y - 1, 3, 3, 0, 0, SRCCOPY);
  }
  canvas->CloseBitmapDC();
}

// ---- CGraphWnd ----

CGraphWnd::CGraphWnd(QWidget* parent) : GdiWindow(parent) {
  setCursor(Qt::ArrowCursor);
  // Without tracking, move events arrive only while a button is held, which is all that dragging
  // needs.
  setMouseTracking(false);
}

CGraphWnd::~CGraphWnd() = default;

void CGraphWnd::AddCurve(GRAPHCURVE* curve) {
  // The unique_ptr deletes the curve later, so it must come from new and have no other owner.
  curves.emplace_back(curve);
  Invalidate();
}

void CGraphWnd::DeleteCurves() {
  curves.clear();
  // The drag and selection indices would point into the emptied list. They are reset directly, so
  // the parent gets no selection notice, unlike with Deselect.
  dragging = 0;
  dragCurve = dragPoint = -1;
  selPoint = selCurve = -1;
  Invalidate();
}

// Left and bottom take lbMargin, which RecalcLayout widens when labels are drawn there.
void CGraphWnd::Fit() {
  IRECT view;
  view.xmin = lbMargin;
  view.ymin = margin;
  view.xmax = width() - margin;
  view.ymax = height() - lbMargin;
  IRECT content;
  content.xmin = xMin, content.ymin = yMin, content.xmax = xMax, content.ymax = yMax;
  map.Fit(view, content, false, SCREENMAP::kAlignFar, true, false, 1.0);
}

// Fits twice: the first fit gives the scale from which steps and ticks follow, the second starts
// the plot on the first grid line. It must run again after a change of range, units, flags or
// size.
void CGraphWnd::RecalcLayout() {
  margin = 8;
  lbMargin = (flags & GF_LABELS) ? 12 : 8;
  Fit();
  auto step = [](double scale, int unit) {
    if (unit <= 0) return 10;
    const double s = std::fabs(scale) * unit;
    // Picks the number of units that comes closest to 10 pixels. At 3 pixels a unit, 10 / 3 - 0.5
    // = 2.83 rounds up to 3 units, or 9 pixels. At 25 pixels the result is 0, and a single unit is
    // used. The step is therefore positive and can be divided by below.
    const int k = s > 0 ? int(std::ceil(10.0 / s - 0.5)) : 0;
    return k > 0 ? k * unit : unit;
  };
  xStep = step(map.scaleX, xUnit);
  yStep = step(map.scaleY, yUnit);
  const int xl = map.ToGlyphX(0), xr = map.ToGlyphX(width());
  // Screen y grows downwards, so the window's bottom edge gives the lowest value.
  const int yl = map.ToGlyphY(height()), yh = map.ToGlyphY(0);
  firstXTick = xl / xStep;
  // One tick more, so that the grid reaches past the edge: with xr = 1037 and a step of 50, the
  // last tick is 21, at 1050.
  lastXTick = xr / xStep + 1;
  firstYTick = yl / yStep;
  lastYTick = yh / yStep + 1;
  // The plot begins on a grid line.
  const int keepX = xMin, keepY = yMin;
  xMin = firstXTick * xStep;
  yMin = firstYTick * yStep;
  Fit();
  // The caller's range is put back; if the rounded minimum stayed, it would become the starting
  // point of the next layout.
  xMin = keepX;
  yMin = keepY;
  Invalidate();
}

void CGraphWnd::Notify(int code, int arg) {
  if (parentWidget()) win::SendMessage(parentWidget(), UM_COMMAND, WParam(code), LParam(arg));
}

// The fields are set before the parent is told, so its handler sees the new selection. The notice
// goes out even when nothing changed, and the indices are not checked here.
void CGraphWnd::Select(int point, int curve, bool repaint) {
  selPoint = point;
  selCurve = curve;
  if (repaint) Invalidate();
  Notify(kNotifySelection, point);
}

void CGraphWnd::Deselect(bool repaint) { Select(-1, -1, repaint); }

void CGraphWnd::InvalidateDirty(const GRAPHCURVE* curve) {
  if (!curve || curve->dirty.IsEmpty()) {
    Invalidate();
    return;
  }
  // The 6 pixels leave room for the selection circle of radius 5 around a point; right and bottom
  // get one more because those edges of the rectangle are exclusive.
  const GRECT r{curve->dirty.xmin - 6, curve->dirty.ymin - 6, curve->dirty.xmax + 7, curve->dirty.ymax + 7};
  InvalidateRect(&r);
}

void CGraphWnd::OnPaint(PAINTSTRUCT& ps) {
  CANVAS canvas;
  canvas.paint = ps;
  canvas.BeginBuffer();
  if (!canvas.target) return;
  const GRECT client{0, 0, width(), height()};
  canvas.Frame3DSunken(client);
  canvas.SaveDC();
  // Keeps grid and curves off the sunken frame; RestoreDC lifts the clip again before the buffer
  // ends.
  canvas.target->IntersectClipRect(2, 2, client.right - 2, client.bottom - 2);
  const int x0 = map.ToScreenX(firstXTick * xStep), y0 = map.ToScreenY(firstYTick * yStep);
  if (flags & GF_GRID) {
    canvas.SetTextColors(win::RGB(192, 192, 192), win::RGB(255, 255, 255));
    // Starts one past the first tick, where the axis itself is drawn.
    for (int k = firstXTick + 1; k <= lastXTick; ++k)
      canvas.PatternVLine(-1, client.bottom + 1, map.ToScreenX(k * xStep), PATCOPY);
    for (int k = firstYTick + 1; k <= lastYTick; ++k)
      canvas.PatternHLine(-1, client.right + 1, map.ToScreenY(k * yStep), PATCOPY);
  }
  if (flags & GF_AXES) {
    canvas.SetROP2(R2_COPYPEN);
    if (g_paintResources) canvas.SelectPen(g_paintResources->Pen(PAINT_RESOURCES::kPenGrey));
    canvas.MoveTo(x0, margin);
    canvas.LineTo(x0, y0);
    canvas.LineTo(client.right - margin, y0);
    // The digit strip holds black digits on white: on the white plot they
    // are copied through AND, which keeps the grid around them.
    canvas.OpenBitmapDC();
    for (int k = firstXTick; k <= lastXTick; ++k) {
      const int x = map.ToScreenX(k * xStep);
      canvas.MoveTo(x, y0);
      canvas.LineTo(x, y0 + 3);
      // Labels show the value divided by the divisor in whole numbers: 150 with divisor 10 prints
      // 15. A divisor of 0 counts as 1.
      if (flags & GF_LABELS)
        canvas.DrawNumber(x, y0 + 4, k * xStep / std::max<int>(1, xLabelDivisor), CANVAS::kNumberCentred, SRCAND);
    }
    for (int k = firstYTick; k <= lastYTick; ++k) {
      const int y = map.ToScreenY(k * yStep);
      canvas.MoveTo(x0, y);
      canvas.LineTo(x0 - 3, y);
      if (flags & GF_LABELS)
        canvas.DrawNumber(x0 - 4, y - 3, k * yStep / std::max<int>(1, yLabelDivisor), CANVAS::kNumberRight, SRCAND);
    }
    canvas.CloseBitmapDC();
  }
  for (const auto& c : curves) c->Draw(&canvas, map, flags & GF_MARKERS);
  // The indices are checked against the current curves, since points and curves can change without
  // a new selection.
  if (selCurve >= 0 && selCurve < int(curves.size()) && selPoint >= 0 && selPoint < curves[selCurve]->Count()) {
    const IPOINT& p = curves[selCurve]->Point(selPoint);
    canvas.XorCircle(map.ToScreenX(p.x), map.ToScreenY(p.y), 5);
  }
  canvas.RestoreDC();
  canvas.EndBuffer();
}

void CGraphWnd::mousePressEvent(QMouseEvent* event) {
  const QPoint at = BufferPos(event->position());
  if (event->button() == Qt::RightButton) {
    // The right button while an inner point is dragged deletes it.
    if (dragging && dragCurve >= 0 && dragCurve < int(curves.size())) {
      GRAPHCURVE* c = curves[dragCurve].get();
      // selPoint is the point that actually moves. For a segment grabbed in its first half,
      // dragPoint is the segment's far end instead.
      const int i = selPoint;
      // The drag ends before the point goes, so later mouse moves do not use an index that has
      // shifted.
      dragging = 0;
      // End points stay, so a curve keeps both its ends.
      if (i > 0 && i < c->Count() - 1) {
        c->points.RemoveAt(i, 1, false);
        // The parent hears of the cleared selection first and then of the deletion, with the
        // point's former index.
        Deselect(true);
        Notify(kNotifyDeleted, i);
      }
    }
    return;
  }
  if (event->button() != Qt::LeftButton || dragging) return;
  // Where curves overlap, the one added first is taken.
  for (int c = 0; c < int(curves.size()); ++c) {
    double t = 0.0;
    const int i = curves[c]->HitTest(map, at.x(), at.y(), &t);
    if (i < 0) continue;
    dragPoint = i;
    dragParam = t;
    if (event->buttons() & Qt::RightButton) {
      // A point hit has t = 0, so this also rules out inserting on top of an existing point. An
      // empty mayInsert allows every insertion.
      if (t > 0.05 && i > 0 && (!mayInsert || mayInsert(*curves[c]))) {
        curves[c]->InsertPoint(map, i, t);
        Select(i, c, true);
      }
      // No drag starts after an insertion; moving the new point takes another press.
      return;
    }
    dragging = 1;
    dragCurve = c;
    // Selects the end that DragTo will move: on the segment from point 2 to point 3, t = 0.3
    // selects 2 and t = 0.7 selects 3.
    Select(t != 0.0 ? (t < 0.5 ? i - 1 : i) : i, c, true);
    return;
  }
  Deselect(true);
}

void CGraphWnd::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging || dragCurve < 0 || dragCurve >= int(curves.size())) return;
  const QPoint at = BufferPos(event->position());
  GRAPHCURVE* c = curves[dragCurve].get();
  // dragPoint and dragParam keep their values from the press, so the same spot of the segment
  // follows the mouse for the whole drag.
  const int moved = c->DragTo(map, dragPoint, at.x(), at.y(), dragParam);
  InvalidateDirty(c);
  Notify(kNotifyDragged, moved);
}

void CGraphWnd::mouseReleaseEvent(QMouseEvent* event) {
  // Only the left button ends a drag; releasing the right one has no effect on it.
  if (event->button() == Qt::LeftButton) dragging = 0;
}

void CGraphWnd::resizeEvent(QResizeEvent* event) {
  GdiWindow::resizeEvent(event);
  // The map and the ticks depend on the window size, so both are rebuilt on each resize.
  RecalcLayout();
}
