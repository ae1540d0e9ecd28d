#include "glyphwindow/tools/paintsubtool.h"

#include <QApplication>

#include <algorithm>
#include <cmath>

#include "app/stringids.h"
#include "glyphwindow/editwnd.h"
#include "glyphwindow/viewinput.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "platform/messages.h"
#include "platform/qt/messaging.h"
#include "platform/tablet.h"
#include "render/qt/canvas.h"
#include "render/qt/paint_resources.h"
#include "tools/objtoolutil.h"
#include "tools/tool.h"

namespace {

using objtool::Clamp16;
int Round(double v) { return RoundInt(v); }

HBRUSH StockBrush(int id) { return static_cast<HBRUSH>(GetStockObject(id)); }
HPEN StockPen(int id) { return static_cast<HPEN>(GetStockObject(id)); }

}  // namespace

// ---------------------------------------------------------------------------
// SUBTOOL

SUBTOOL::SUBTOOL(CEditWnd* v) : view(v) {}
SUBTOOL::~SUBTOOL() = default;

void SUBTOOL::UseCursor(int id) {
  cursorId = id;
  cursor = ToolCursor(id);
}

void SUBTOOL::SetCursor() {
  if (view) view->setCursor(cursor);
}

bool SUBTOOL::CanPaint() const { return view && view->font && view->glyph && view->glyphIndex >= 0; }

SPOINT SUBTOOL::ScreenToGlyph(uint32 flags, int x, int y) {
  SPOINT p(Clamp16(view->map->ToGlyphX(x)), Clamp16(view->map->ToGlyphY(y)));
  if (!(flags & MK_CONTROL) && CanPaint())
    view->glyph->Snap(&view->view, g_options ? g_options->EditHitDistance : 3, view->snapFlags, &p,
                      view->font->guides.get(), view->font->templateOutline.get(), nullptr);
  return p;
}

void SUBTOOL::WriteShape(BASE_BRUSH* shape, CONTOUR_ITERATOR* sink) {
  if (shape) shape->Finish(sink);
}

int SUBTOOL::Commit(uint32, BASE_BRUSH* shape) {
  CONTOUR outline(1);
  SIMPLE_ITERATOR sink(&outline);
  WriteShape(shape, &sink);
  sink.End();
  return CommitShape(outline, false);
}

int SUBTOOL::CommitContour(uint32, const CONTOUR& contour) { return CommitShape(contour, true); }

IPOINT SUBTOOL::ConstrainAngle(const IPOINT& from, const IPOINT& to, double step) {
  return ::ConstrainAngle(from, to, step);
}

int SUBTOOL::CommitShape(const CONTOUR& shape, bool bothMasters) {
  if (!CanPaint()) return kPaintUnchanged;
  const bool merging = colourMode != kPaintEmpty;
  if (merging) QApplication::setOverrideCursor(Qt::WaitCursor);
  const int r = PaintCommit(view->glyph, view->view.master, colourMode, shape, bothMasters,
                            [this] { Announce(); });
  if (merging) QApplication::restoreOverrideCursor();
  if (r == kPaintChanged) {
    view->glyph->ResetActiveNode();
    view->Invalidate();
  } else if (r != kPaintUnchanged) {
    view->SendToMain(UM_STATUSTEXT, WParam(IDS_PAINT_NOT_MERGED));
  }
  return r;
}

void SUBTOOL::Announce() {
  if (changed || !CanPaint()) return;
  changed = 1;
  view->SendToMain(UM_GLYPHCHANGING, WParam(view->glyphIndex), kPaintUndoKind);
}

void SUBTOOL::EndGesture() {
  if (!changed || !CanPaint()) {
    changed = 0;
    return;
  }
  changed = 0;
  view->SendToMain(UM_GLYPHCHANGED, WParam(view->glyphIndex), PtrParam(view));
  if (g_options && g_options->PaintAutoTransform) view->SendToFrame(UM_TRANSFORMSELECTION, 0, 0);
}

template <typename F>
void SUBTOOL::Draw(CANVAS* canvas, F draw) {
  if (!view || !g_paintResources) return;
  objtool::OnViewCanvas(view, canvas, [&draw](CANVAS* cv, const GRECT&) { draw(cv); });
}

GPOINT SUBTOOL::ToScreen(const IPOINT& p) const {
  return GPOINT{view->map->ToScreenX(p.x), view->map->ToScreenY(p.y)};
}

// ---------------------------------------------------------------------------
// The stroke recorder

CONTOURCORESUBTOOL::CONTOURCORESUBTOOL(CEditWnd* v) : SUBTOOL(v) {
  points.reserve(1000);
  widths.reserve(1000);
}

SPOINT CONTOURCORESUBTOOL::Unsnapped(int x, int y) const {
  return SPOINT(Clamp16(view->map->ToGlyphX(x)), Clamp16(view->map->ToGlyphY(y)));
}

int CONTOURCORESUBTOOL::PointWidth() { return PressureWidth(width, TabletState()); }

void CONTOURCORESUBTOOL::StartStroke(int x, int y) {
  points.clear();
  widths.clear();
  points.push_back(SPOINT(Clamp16(x), Clamp16(y)));
  widths.push_back(PointWidth());
}

void CONTOURCORESUBTOOL::AddPoint(int x, int y) {
  points.push_back(SPOINT(Clamp16(x), Clamp16(y)));
  widths.push_back(PointWidth());
  const int n = int(points.size());
  if (n >= 2) DrawSegment(n - 1, n - 2, n - 1, nullptr);
}

void CONTOURCORESUBTOOL::LButtonDown(uint32, int x, int y) {
  if (active || !CanPaint()) return;
  active = 1;
  changed = 0;
  view->Capture();
  const SPOINT p = Unsnapped(x, y);
  StartStroke(p.x, p.y);
  lastPoint = p;
}

void CONTOURCORESUBTOOL::MouseMove(uint32, int x, int y) {
  if (!active) return;
  const SPOINT p = Unsnapped(x, y);
  if (p.x == lastPoint.x && p.y == lastPoint.y) return;
  AddPoint(p.x, p.y);
  lastPoint = p;
}

void CONTOURCORESUBTOOL::LButtonUp(uint32 flags, int, int) {
  if (!active) return;
  view->ReleaseCapture();
  active = 0;
  FinishStroke(flags);
  EndGesture();
}

void CONTOURCORESUBTOOL::Paint(CANVAS* canvas) {
  for (int i = 1; i < int(points.size()); ++i) DrawSegment(i, i - 1, i, canvas);
}

void CONTOURCORESUBTOOL::DrawSegment(int, int, int, CANVAS* canvas) {
  if (!canvas || !g_paintResources) return;
  if (colourMode == kPaintWhite) {
    canvas->SelectPen(g_paintResources->Pen(PAINT_RESOURCES::kPenLightGrey));
    canvas->SelectBrush(StockBrush(LTGRAY_BRUSH));
  } else {
    canvas->SelectPen(g_paintResources->Pen(PAINT_RESOURCES::kPenGrey));
    canvas->SelectBrush(StockBrush(GRAY_BRUSH));
  }
}

void CONTOURCORESUBTOOL::WriteStroke(uint32 flags, BASE_BRUSH* brush) {
  FeedBrush(brush, points.data(), widths.data(), int(points.size()), *view->map);
  Commit(flags, brush);
}

// ---------------------------------------------------------------------------
// The brushes

int FLATBRUSHSUBTOOL::LoadCursor() {
  UseCursor(kCursorPaintBrush);
  return cursorId;
}

void FLATBRUSHSUBTOOL::FinishStroke(uint32 flags) {
  FLAT_BRUSH brush;
  brush.nib = nib;
  WriteStroke(flags, &brush);
}

void FLATBRUSHSUBTOOL::DrawSegment(int index, int from, int to, CANVAS* canvas) {
  if (from < 0 || to >= int(points.size())) return;
  Draw(canvas, [&](CANVAS* cv) {
    CONTOURCORESUBTOOL::DrawSegment(index, from, to, cv);
    const int h = width / 2;
    const IPOINT v(Round(h * nib.x), Round(h * nib.y));
    const IPOINT a(points[size_t(from)].x, points[size_t(from)].y);
    const IPOINT b(points[size_t(to)].x, points[size_t(to)].y);
    const GPOINT quad[4] = {ToScreen(IPOINT(a.x + v.x, a.y + v.y)), ToScreen(IPOINT(a.x - v.x, a.y - v.y)),
                            ToScreen(IPOINT(b.x - v.x, b.y - v.y)), ToScreen(IPOINT(b.x + v.x, b.y + v.y))};
    if (cv->target) cv->target->Polygon(quad, 4);
  });
}

int ROUNDBRUSHSUBTOOL::LoadCursor() {
  UseCursor(kCursorPaintBrush);
  return cursorId;
}

void ROUNDBRUSHSUBTOOL::FinishStroke(uint32 flags) {
  ROUNDBRUSH brush;
  // Pressure does not change round strokes: the brush width throughout.
  brush.width = width;
  brush.roundness = roundness;
  brush.nib = nib;
  brush.caps = caps;
  brush.join = join;
  brush.profile = profile;
  CONTOUR outline(1);
  RoundBrushStroke(points.data(), int(points.size()), brush, view->map->scaleX, &outline);
  CommitContour(flags, outline);
}

void ROUNDBRUSHSUBTOOL::DrawSegment(int index, int from, int to, CANVAS* canvas) {
  if (from < 0 || to >= int(points.size())) return;
  Draw(canvas, [&](CANVAS* cv) {
    CONTOURCORESUBTOOL::DrawSegment(index, from, to, cv);
    const int r = width / 2;
    const IPOINT a(points[size_t(from)].x, points[size_t(from)].y);
    const IPOINT b(points[size_t(to)].x, points[size_t(to)].y);
    auto disc = [&](const IPOINT& p) {
      const GPOINT p0 = ToScreen(IPOINT(p.x - r, p.y - r)), p1 = ToScreen(IPOINT(p.x + r, p.y + r));
      if (cv->target)
        cv->target->Ellipse(std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::max(p0.x, p1.x),
                            std::max(p0.y, p1.y));
    };
    if (index == 1) disc(a);
    disc(b);
    const DPOINT u = IPOINT(b.x - a.x, b.y - a.y).Unit();
    const IPOINT n(Round(r * u.y), -Round(r * u.x));
    const GPOINT band[4] = {ToScreen(IPOINT(a.x + n.x, a.y + n.y)), ToScreen(IPOINT(a.x - n.x, a.y - n.y)),
                            ToScreen(IPOINT(b.x - n.x, b.y - n.y)), ToScreen(IPOINT(b.x + n.x, b.y + n.y))};
    if (cv->target) cv->target->Polygon(band, 4);
  });
}

// ---------------------------------------------------------------------------
// The pen

int PENSUBTOOL::LoadCursor() {
  editCursor = ToolCursor(kCursorPenOverOutline);
  UseCursor(kCursorPen);
  return cursorId;
}

int PENSUBTOOL::HitDistance() const { return g_options ? g_options->EditHitDistance : 3; }

void PENSUBTOOL::LButtonDown(uint32 flags, int x, int y) {
  if (active || !CanPaint()) return;
  active = 1;
  changed = 0;
  view->Capture();
  stroke = PENSTROKE();
  if (!(flags & MK_CONTROL))
    stroke.startNode = PenHitTest(view->glyph, &view->view, HitDistance(), x, y, &stroke.startT);
  const SPOINT p = Unsnapped(x, y);
  StartStroke(p.x, p.y);
  lastPoint = p;
}

void PENSUBTOOL::MouseMove(uint32 flags, int x, int y) {
  SetCursor();
  CONTOURCORESUBTOOL::MouseMove(flags, x, y);
}

void PENSUBTOOL::LButtonUp(uint32 flags, int x, int y) {
  if (!active) return;
  view->ReleaseCapture();
  active = 0;
  const int r = PenFinish(view->glyph, &view->view, HitDistance(), &stroke, x, y, points.data(),
                          int(points.size()), flags, [this] { Announce(); });
  if (r == kPaintChanged) {
    view->glyph->ResetActiveNode();
    view->Invalidate();
  }
  EndGesture();
}

void PENSUBTOOL::SetCursor() {
  if (!view) return;
  double t = 1.0;
  const GPOINT c = view->CursorInClient();
  const bool over = CanPaint() && PenHitTest(view->glyph, &view->view, HitDistance(), c.x, c.y, &t) >= 0;
  view->setCursor(over ? editCursor : cursor);
}

int PENSUBTOOL::GetCoordinates(int* x, int* y, char*, char*) {
  if (!active || points.empty()) return 0;
  *x = points.back().x;
  *y = points.back().y;
  CURSORPOS pos;
  pos.x = *x;
  pos.y = *y;
  pos.flags = CURSORPOS::kX | CURSORPOS::kY;
  view->SendToFrame(UM_TOOLSTATUS, 1, PtrParam(&pos));
  return TOOL::kCoordX | TOOL::kCoordY;
}

void PENSUBTOOL::DrawSegment(int, int from, int to, CANVAS* canvas) {
  if (from < 0 || to >= int(points.size())) return;
  Draw(canvas, [&](CANVAS* cv) {
    cv->SelectPen(g_paintResources->Pen(PAINT_RESOURCES::kPenGrey));
    const GPOINT a = ToScreen(IPOINT(points[size_t(from)].x, points[size_t(from)].y));
    const GPOINT b = ToScreen(IPOINT(points[size_t(to)].x, points[size_t(to)].y));
    cv->MoveTo(a.x, a.y);
    cv->LineTo(b.x, b.y);
  });
}

void PENSUBTOOL::Paint(CANVAS* canvas) {
  if (points.size() < 2) return;
  for (int i = 1; i < int(points.size()); ++i) DrawSegment(i, i - 1, i, canvas);
}

// ---------------------------------------------------------------------------
// Lines

int LINECORESUBTOOL::LoadCursor() {
  UseCursor(kCursorPaintLine);
  return cursorId;
}

void LINECORESUBTOOL::LButtonDown(uint32 flags, int x, int y) {
  if (active || !CanPaint()) return;
  active = 1;
  changed = 0;
  view->Capture();
  const SPOINT p = ScreenToGlyph(flags, x, y);
  start = end = IPOINT(p.x, p.y);
  DrawBand(nullptr);
}

void LINECORESUBTOOL::MouseMove(uint32 flags, int x, int y) {
  if (!active) return;
  const SPOINT s = ScreenToGlyph(flags, x, y);
  IPOINT p(s.x, s.y);
  if (flags & MK_SHIFT) p = ConstrainAngle(start, p, (flags & MK_CONTROL) ? M_PI / 4 : M_PI / 12);
  if (p.x == end.x && p.y == end.y) return;
  DrawBand(nullptr);
  end = p;
  DrawBand(nullptr);
}

void LINECORESUBTOOL::LButtonUp(uint32 flags, int, int) {
  if (!active) return;
  DrawBand(nullptr);
  active = 0;
  view->ReleaseCapture();
  FinishLine(flags);
  EndGesture();
}

void LINECORESUBTOOL::Paint(CANVAS* canvas) {
  if (active) DrawBand(canvas);
}

int LINECORESUBTOOL::GetCoordinates(int* x, int* y, char*, char*) {
  if (!active) return 0;
  *x = end.x;
  *y = end.y;
  CURSORPOS pos(view->glyph, SPOINT(Clamp16(start.x), Clamp16(start.y)),
                SPOINT(Clamp16(end.x), Clamp16(end.y)));
  view->SendToFrame(UM_TOOLSTATUS, 1, PtrParam(&pos));
  return TOOL::kCoordX | TOOL::kCoordY;
}

void LINECORESUBTOOL::SelectBandPens(CANVAS* cv) {
  cv->SetROP2(R2_NOTXORPEN);
  if (colourMode == kPaintWhite) {
    cv->SelectPen(StockPen(NULL_PEN));
    cv->SelectBrush(StockBrush(LTGRAY_BRUSH));
  } else {
    cv->SelectPen(g_paintResources->Pen(PAINT_RESOURCES::kPenLightGrey));
    cv->SelectBrush(StockBrush(GRAY_BRUSH));
  }
}

void LINECORESUBTOOL::WriteLine(uint32 flags, BASE_BRUSH* brush) {
  // Lines take neither pressure nor the body profile.
  brush->Begin(start, width / 2);
  brush->AddPoint(end, width / 2);
  Commit(flags, brush);
}

void FLATLINESUBTOOL::DrawBand(CANVAS* canvas) {
  Draw(canvas, [&](CANVAS* cv) {
    SelectBandPens(cv);
    const int h = width / 2;
    const IPOINT v(Round(h * nib.x), Round(h * nib.y));
    const GPOINT quad[4] = {ToScreen(IPOINT(start.x + v.x, start.y + v.y)),
                            ToScreen(IPOINT(start.x - v.x, start.y - v.y)),
                            ToScreen(IPOINT(end.x - v.x, end.y - v.y)),
                            ToScreen(IPOINT(end.x + v.x, end.y + v.y))};
    if (cv->target) cv->target->Polygon(quad, 4);
  });
}

void FLATLINESUBTOOL::FinishLine(uint32 flags) {
  FLAT_BRUSH brush;
  brush.nib = nib;
  WriteLine(flags, &brush);
}

void ROUNDLINESUBTOOL::DrawBand(CANVAS* canvas) {
  Draw(canvas, [&](CANVAS* cv) {
    SelectBandPens(cv);
    const int r = std::max(1, width / 2);
    const DPOINT u = IPOINT(end.x - start.x, end.y - start.y).Unit();
    const IPOINT n(Round(r * u.y), -Round(r * u.x));
    const GPOINT band[4] = {ToScreen(IPOINT(start.x + n.x, start.y + n.y)),
                            ToScreen(IPOINT(end.x + n.x, end.y + n.y)),
                            ToScreen(IPOINT(end.x - n.x, end.y - n.y)),
                            ToScreen(IPOINT(start.x - n.x, start.y - n.y))};
    if (cv->target) cv->target->Polygon(band, 4);
  });
}

void ROUNDLINESUBTOOL::FinishLine(uint32 flags) {
  ROUND_BRUSH brush;
  brush.caps = caps;
  WriteLine(flags, &brush);
}

// ---------------------------------------------------------------------------
// Boxes

int RECTSUBTOOL::LoadCursor() {
  UseCursor(kCursorPaintRectangle);
  return cursorId;
}

int CIRCLESUBTOOL::LoadCursor() {
  UseCursor(kCursorPaintEllipse);
  return cursorId;
}

void RECTCORESUBTOOL::LButtonDown(uint32 flags, int x, int y) {
  if (active || !CanPaint()) return;
  active = 1;
  changed = 0;
  view->Capture();
  fromCentre = viewinput::KeyDown(VK_MENU) ? 1 : 0;
  const SPOINT p = ScreenToGlyph(flags, x, y);
  start = end = IPOINT(p.x, p.y);
  DrawBand(nullptr);
}

void RECTCORESUBTOOL::MouseMove(uint32 flags, int x, int y) {
  if (!active) return;
  const SPOINT s = ScreenToGlyph(flags, x, y);
  IPOINT p(s.x, s.y);
  const int alt = viewinput::KeyDown(VK_MENU) ? 1 : 0;
  if ((flags & MK_SHIFT) && (flags & MK_CONTROL))
    p = ConstrainAngle(start, p, M_PI / 12);
  else if (flags & MK_SHIFT)
    p = SquareCorner(start, p);
  if (p.x == end.x && p.y == end.y) return;
  DrawBand(nullptr);
  end = p;
  fromCentre = alt;
  DrawBand(nullptr);
}

void RECTCORESUBTOOL::LButtonUp(uint32 flags, int, int) {
  if (!active) return;
  DrawBand(nullptr);
  active = 0;
  view->ReleaseCapture();
  if (end.x != start.x || end.y != start.y) CommitBox(flags);
  EndGesture();
}

void RECTCORESUBTOOL::Paint(CANVAS* canvas) {
  if (active) DrawBand(canvas);
}

int RECTCORESUBTOOL::GetCoordinates(int* x, int* y, char*, char*) {
  if (!active) return 0;
  *x = end.x;
  *y = end.y;
  CURSORPOS pos(view->glyph, SPOINT(Clamp16(start.x), Clamp16(start.y)),
                SPOINT(Clamp16(end.x), Clamp16(end.y)));
  view->SendToFrame(UM_TOOLSTATUS, 1, PtrParam(&pos));
  return TOOL::kCoordX | TOOL::kCoordY;
}

void RECTCORESUBTOOL::DrawBand(CANVAS* canvas) {
  Draw(canvas, [&](CANVAS* cv) {
    cv->SetROP2(R2_NOTXORPEN);
    cv->SelectPen(StockPen(BLACK_PEN));
    cv->SelectBrush(StockBrush(NULL_BRUSH));
    const IPOINT anchor = fromCentre ? start
                                     : IPOINT(Round((start.x + end.x) * 0.5), Round((start.y + end.y) * 0.5));
    const GPOINT c = ToScreen(anchor);
    cv->MoveTo(c.x - 3, c.y - 3);
    cv->LineTo(c.x + 4, c.y + 4);
    cv->MoveTo(c.x + 3, c.y - 3);
    cv->LineTo(c.x - 4, c.y + 4);
    const IPOINT a = fromCentre ? IPOINT(2 * start.x - end.x, 2 * start.y - end.y) : start;
    const GPOINT p = ToScreen(a), q = ToScreen(end);
    const int l = std::min(p.x, q.x), r = std::max(p.x, q.x), t = std::min(p.y, q.y), b = std::max(p.y, q.y);
    if (l == r || t == b) {
      cv->MoveTo(p.x, p.y);
      cv->LineTo(q.x, q.y);
    } else if (IsEllipse()) {
      cv->Ellipse(GRECT{l, t, r + 1, b + 1});
    } else {
      cv->Rectangle(GRECT{l, t, r + 1, b + 1});
    }
  });
}

void RECTCORESUBTOOL::WriteBox(uint32, CONTOUR_ITERATOR* sink) {
  ::WriteBox(IsEllipse(), &start, end, fromCentre != 0, sink);
}

int RECTCORESUBTOOL::CommitBox(uint32 flags) {
  CONTOUR outline(1);
  SIMPLE_ITERATOR sink(&outline);
  WriteBox(flags, &sink);
  sink.End();
  return CommitShape(outline, false);
}
