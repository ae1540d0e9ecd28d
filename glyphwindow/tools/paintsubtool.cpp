/*
 * Turns mouse gestures on the glyph view into outline changes: brush strokes, pen lines, straight
 * lines, boxes, a lasso cut, text and polygons. A press captures the mouse and sets active; moves
 * update the recorded shape and its preview; the release, or the right button for lasso and
 * polygon, writes the result into the glyph. Brushes, lines, boxes and text go through CommitShape
 * to PaintCommit, while the pen, the lasso and a polygon begun on the outline edit the glyph by
 * their own routes. Announce must precede the first change and EndGesture follow the last, with
 * changed linking the two.
 */
#include "glyphwindow/tools/paintsubtool.h"

#include <QApplication>
#include <algorithm>
#include <cmath>

#include "glyphwindow/editwnd.h"
#include "glyphwindow/tools/objtoolutil.h"
#include "glyphwindow/tools/tool.h"
#include "glyphwindow/viewinput.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/options.h"
#include "model/partslot.h"
#include "outline/transform.h"
#include "platform/messages.h"
#include "platform/tablet.h"
#include "render/sysoutline.h"
#include "ui/desktop/messaging.h"
#include "ui/paint/canvas.h"
#include "ui/paint/paint_resources.h"
#include "ui/stringids.h"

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

// Stores the cursor without showing it; SetCursor puts it on the view.
void SUBTOOL::UseCursor(int id) {
  cursorId = id;
  cursor = ToolCursor(id);
}

void SUBTOOL::SetCursor() {
  if (view) view->setCursor(cursor);
}

// Tested when a gesture starts and again before its result is written, because the view may have
// lost its font or glyph in between.
bool SUBTOOL::CanPaint() const { return view && view->font && view->glyph && view->glyphIndex >= 0; }

// Converts a view point to glyph units, limits it to 16 bits and then lets the glyph snap it to
// guides, template and the other targets the view has switched on. Ctrl turns the snapping off.
// The hit distance is 3 when there is no options record.
SPOINT SUBTOOL::ScreenToGlyph(uint32 flags, int x, int y) {
  SPOINT p(Clamp16(view->map->ToGlyphX(x)), Clamp16(view->map->ToGlyphY(y)));
  if (!(flags & MK_CONTROL) && CanPaint())
    view->glyph->Snap(&view->view, g_options ? g_options->EditHitDistance : 3, view->snapFlags, &p,
                      view->font->guides.get(), view->font->templateOutline.get(), nullptr);
  return p;
}

// A null shape writes nothing. TEXTSUBTOOL has its own version, which ignores the brush and writes
// characters.
void SUBTOOL::WriteShape(BASE_BRUSH* shape, CONTOUR_ITERATOR* sink) {
  if (shape) shape->Finish(sink);
}

// The brush writes its outline into a contour with a single master, and the sink has to be ended
// before that contour is used.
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

// The common way into the glyph for finished shapes. PaintCommit gets Announce as a callback, so a
// shape that changes nothing need not open an undo step. The caller still has to call EndGesture
// afterwards.
int SUBTOOL::CommitShape(const CONTOUR& shape, bool bothMasters) {
  if (!CanPaint()) return kPaintUnchanged;
  const bool merging = colourMode != kPaintEmpty;
  // Painting in the kPaintEmpty mode shows no wait cursor. The same flag guards the restore below,
  // since Qt keeps override cursors on a stack and each set needs its restore.
  if (merging) QApplication::setOverrideCursor(Qt::WaitCursor);
  // The shape joins the glyph the way the font's areas run (TrueType
  // outlines clockwise), so that where it overlaps it adds ink.
  const int r = PaintCommit(view->glyph, view->view.master, colourMode, shape, bothMasters,
                            [this] { Announce(); },
                            AreasClockwise(view->glyph, view->view.master, view->font));
  if (merging) QApplication::restoreOverrideCursor();
  if (r == kPaintChanged) {
    // The outline was rewritten, so the active node set before may no longer be the same node.
    view->glyph->ResetActiveNode();
    view->Invalidate();
  } else if (r != kPaintUnchanged) {
    // A result that is neither changed nor unchanged means the merge failed, and the user is told
    // so in the status line.
    view->SendToMain(UM_STATUSTEXT, WParam(IDS_PAINT_NOT_MERGED));
  }
  return r;
}

// Reports the coming change with the paint undo kind, once per gesture: the first call sets
// changed and later calls return at once. A polygon that first splits the outline and then redraws
// it thus makes one undo step, not two.
void SUBTOOL::Announce() {
  if (changed || !CanPaint()) return;
  changed = 1;
  view->SendToMain(UM_GLYPHCHANGING, WParam(view->glyphIndex), kPaintUndoKind);
}

// Closes what Announce opened. If nothing was announced no message goes out, so a gesture without
// effect neither reports a change nor starts the automatic transform.
void SUBTOOL::EndGesture() {
  if (!changed || !CanPaint()) {
    changed = 0;
    return;
  }
  // Cleared before the messages go out, so that the gesture already counts as closed while their
  // handlers run.
  changed = 0;
  view->SendToMain(UM_GLYPHCHANGED, WParam(view->glyphIndex), PtrParam(view));
  if (g_options && g_options->PaintAutoTransform) view->SendToFrame(UM_TRANSFORMSELECTION, 0, 0);
}

template <typename F>
void SUBTOOL::Draw(CANVAS* canvas, F draw) {
  // The drawing callbacks use g_paintResources without a test of their own and rely on this one.
  // Mouse handlers pass a null canvas to draw outside a repaint, and Paint passes the one it was
  // given.
  if (!view || !g_paintResources) return;
  objtool::OnViewCanvas(view, canvas, [&draw](CANVAS* cv, const GRECT&) { draw(cv); });
}

GPOINT SUBTOOL::ToScreen(const IPOINT& p) const {
  return GPOINT{view->map->ToScreenX(p.x), view->map->ToScreenY(p.y)};
}

// ---------------------------------------------------------------------------
// The stroke recorder

CONTOURCORESUBTOOL::CONTOURCORESUBTOOL(CEditWnd* v) : SUBTOOL(v) {
  // Room for 1000 points, so that an ordinary stroke does not reallocate while the mouse moves;
  // longer strokes still grow.
  points.reserve(1000);
  widths.reserve(1000);
}

// Freehand points skip the snapping of ScreenToGlyph, which would pull a stroke onto guides and
// nodes along its way.
SPOINT CONTOURCORESUBTOOL::Unsnapped(int x, int y) const {
  return SPOINT(Clamp16(view->map->ToGlyphX(x)), Clamp16(view->map->ToGlyphY(y)));
}

int CONTOURCORESUBTOOL::PointWidth() { return PressureWidth(width, TabletState()); }

// points and widths run in parallel, one width for each point. WriteStroke hands both to FeedBrush
// with the single count of points, so they have to be cleared and extended together.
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
  // Draws just the newest segment straight on the view. With three points recorded, the call is
  // for segment 2, from point 1 to point 2.
  if (n >= 2) DrawSegment(n - 1, n - 2, n - 1, nullptr);
}

void CONTOURCORESUBTOOL::LButtonDown(uint32, int x, int y) {
  // A second press during a stroke is ignored, so the points recorded so far survive.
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
  // Several mouse positions can fall on one glyph unit when the view is enlarged; dropping the
  // repeats avoids segments of no length.
  if (p.x == lastPoint.x && p.y == lastPoint.y) return;
  AddPoint(p.x, p.y);
  lastPoint = p;
}

// The release adds no point of its own: the stroke ends at the last recorded move. FinishStroke,
// supplied by the brush, writes the shape before EndGesture reports it.
void CONTOURCORESUBTOOL::LButtonUp(uint32 flags, int, int) {
  if (!active) return;
  view->ReleaseCapture();
  active = 0;
  FinishStroke(flags);
  EndGesture();
}

// Redraws the stroke from the recorded points. Counting starts at 1 because a segment is named by
// its later point, and the round brush relies on index 1 to draw the start disc.
void CONTOURCORESUBTOOL::Paint(CANVAS* canvas) {
  for (int i = 1; i < int(points.size()); ++i) DrawSegment(i, i - 1, i, canvas);
}

// Draws nothing itself: it selects the pen and brush for the paint colour, lighter for white. The
// brushes call it from inside Draw, where the canvas is set, and then add their own figure.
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

// Feeds the points and their pressure widths to the brush, then commits the outline that the brush
// gives.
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
  // Both ends must be recorded points; anything else is skipped before the arrays are indexed.
  if (from < 0 || to >= int(points.size())) return;
  Draw(canvas, [&](CANVAS* cv) {
    CONTOURCORESUBTOOL::DrawSegment(index, from, to, cv);
    const int h = width / 2;
    // Half the nib as a vector: width 40 and nib (0.6, 0.8) give h = 20 and v = (12, 16). The
    // segment is the area this nib sweeps from a to b.
    const IPOINT v(Round(h * nib.x), Round(h * nib.y));
    const IPOINT a(points[size_t(from)].x, points[size_t(from)].y);
    const IPOINT b(points[size_t(to)].x, points[size_t(to)].y);
    // The corners go round the figure, both at a and then both at b in the opposite order.
    // Swapping the last two would cross the sides into a bow tie.
    const GPOINT quad[4] = {ToScreen(IPOINT(a.x + v.x, a.y + v.y)), ToScreen(IPOINT(a.x - v.x, a.y - v.y)),
                            ToScreen(IPOINT(b.x - v.x, b.y - v.y)), ToScreen(IPOINT(b.x + v.x, b.y + v.y))};
    if (cv->target) cv->target->Polygon(quad, 4);
  });
}

int ROUNDBRUSHSUBTOOL::LoadCursor() {
  UseCursor(kCursorPaintBrush);
  return cursorId;
}

// Works from the points alone, leaving the recorded widths unused. RoundBrushStroke gives a
// finished contour, so it goes through CommitContour and not through a brush object.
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
      // The screen axis may run against the glyph axis, so the lower left corner in glyph units
      // can come out below the other on the screen. The minimum and maximum below put the box in
      // order.
      const GPOINT p0 = ToScreen(IPOINT(p.x - r, p.y - r)), p1 = ToScreen(IPOINT(p.x + r, p.y + r));
      if (cv->target)
        cv->target->Ellipse(std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::max(p0.x, p1.x),
                            std::max(p0.y, p1.y));
    };
    // The start of a later segment was covered by the end disc of the one before, so just the
    // first segment draws both.
    if (index == 1) disc(a);
    disc(b);
    const DPOINT u = IPOINT(b.x - a.x, b.y - a.y).Unit();
    // The direction turned by a right angle and made r long. For a segment running along x with r
    // = 20, u is (1, 0) and n is (0, -20); a and b plus and minus n are the corners of the band
    // between the discs.
    const IPOINT n(Round(r * u.y), -Round(r * u.x));
    const GPOINT band[4] = {ToScreen(IPOINT(a.x + n.x, a.y + n.y)), ToScreen(IPOINT(a.x - n.x, a.y - n.y)),
                            ToScreen(IPOINT(b.x - n.x, b.y - n.y)), ToScreen(IPOINT(b.x + n.x, b.y + n.y))};
    if (cv->target) cv->target->Polygon(band, 4);
  });
}

// ---------------------------------------------------------------------------
// The pen

int PENSUBTOOL::LoadCursor() {
  // A second cursor, shown by SetCursor while the pointer is over the outline.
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
  // A fresh record for this stroke. Unless Ctrl is held, the press is tested against the outline,
  // and the node and the position on its segment are kept for PenFinish.
  stroke = PENSTROKE();
  if (!(flags & MK_CONTROL))
    stroke.startNode = PenHitTest(view->glyph, &view->view, HitDistance(), x, y, &stroke.startT);
  const SPOINT p = Unsnapped(x, y);
  StartStroke(p.x, p.y);
  lastPoint = p;
}

void PENSUBTOOL::MouseMove(uint32 flags, int x, int y) {
  // The cursor depends on what lies under the pointer, so it is updated on moves without a stroke
  // as well.
  SetCursor();
  CONTOURCORESUBTOOL::MouseMove(flags, x, y);
}

void PENSUBTOOL::LButtonUp(uint32 flags, int x, int y) {
  if (!active) return;
  view->ReleaseCapture();
  active = 0;
  // The pen does not use CommitShape: PenFinish gets the recorded points, the start hit and the
  // release position and edits the glyph itself. The reset and repaint after a change are
  // therefore done here.
  const int r = PenFinish(view->glyph, &view->view, HitDistance(), &stroke, x, y, points.data(),
                          int(points.size()), flags, [this] { Announce(); });
  if (r == kPaintChanged) {
    view->glyph->ResetActiveNode();
    view->Invalidate();
  }
  EndGesture();
}

// Asks for the pointer position itself, so it can be called without a mouse event. A hit result of
// 0 or more means a place on the outline.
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
  // The message carries the address of a local variable, so it has to be handled before this call
  // returns.
  view->SendToFrame(UM_TOOLSTATUS, 1, PtrParam(&pos));
  return TOOL::kCoordX | TOOL::kCoordY;
}

// The preview is a thin line of fixed pen whatever the brush width, and it takes no account of the
// paint colour.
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
  // The line starts with no length. The band is drawn once here so that the first move has
  // something to erase.
  start = end = IPOINT(p.x, p.y);
  DrawBand(nullptr);
}

void LINECORESUBTOOL::MouseMove(uint32 flags, int x, int y) {
  if (!active) return;
  const SPOINT s = ScreenToGlyph(flags, x, y);
  IPOINT p(s.x, s.y);
  // Shift turns the line to steps of 15 degrees from the start point; with Ctrl as well the steps
  // are 45 degrees, and the snapping is off because of Ctrl.
  if (flags & MK_SHIFT) p = ConstrainAngle(start, p, (flags & MK_CONTROL) ? M_PI / 4 : M_PI / 12);
  if (p.x == end.x && p.y == end.y) return;
  // The band is drawn in an inverting mode, so drawing it a second time at the old end removes it.
  // Nothing that DrawBand reads may change before this call, or traces stay on the view.
  DrawBand(nullptr);
  end = p;
  DrawBand(nullptr);
}

void LINECORESUBTOOL::LButtonUp(uint32 flags, int, int) {
  if (!active) return;
  // Takes the last band off the view before the line itself is committed.
  DrawBand(nullptr);
  active = 0;
  view->ReleaseCapture();
  FinishLine(flags);
  EndGesture();
}

void LINECORESUBTOOL::Paint(CANVAS* canvas) {
  // A repaint wipes the band, so it is drawn again; the next move then erases a band that is
  // really there.
  if (active) DrawBand(canvas);
}

int LINECORESUBTOOL::GetCoordinates(int* x, int* y, char*, char*) {
  if (!active) return 0;
  *x = end.x;
  *y = end.y;
  // Built from both ends, unlike the pen's single point. As there, the record is local and the
  // message must be handled at once.
  CURSORPOS pos(view->glyph, SPOINT(Clamp16(start.x), Clamp16(start.y)),
                SPOINT(Clamp16(end.x), Clamp16(end.y)));
  view->SendToFrame(UM_TOOLSTATUS, 1, PtrParam(&pos));
  return TOOL::kCoordX | TOOL::kCoordY;
}

// To be called from inside Draw, which has checked g_paintResources. White paint has no border
// pen, just the light fill.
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
    // Same order of corners as for a flat brush segment, so the figure does not cross itself.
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
    // At least 1, so that a very thin brush still gives the band some width in glyph units.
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
  // With Alt, start is the centre of the box and not a corner.
  fromCentre = viewinput::KeyDown(VK_MENU) ? 1 : 0;
  const SPOINT p = ScreenToGlyph(flags, x, y);
  start = end = IPOINT(p.x, p.y);
  DrawBand(nullptr);
}

void RECTCORESUBTOOL::MouseMove(uint32 flags, int x, int y) {
  if (!active) return;
  const SPOINT s = ScreenToGlyph(flags, x, y);
  IPOINT p(s.x, s.y);
  // Read here but stored further down: the old band has to be erased with the fromCentre it was
  // drawn with.
  const int alt = viewinput::KeyDown(VK_MENU) ? 1 : 0;
  // Shift alone makes a square or circle; with Ctrl as well the diagonal is held to steps of 15
  // degrees instead.
  if ((flags & MK_SHIFT) && (flags & MK_CONTROL))
    p = ConstrainAngle(start, p, M_PI / 12);
  else if (flags & MK_SHIFT)
    p = SquareCorner(start, p);
  // The end has to move for a redraw, so pressing or releasing Alt shows at the next move to
  // another point.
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
  // A click without a drag commits nothing. A box that is flat in one direction still goes on to
  // CommitBox.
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
    // The small cross marks the centre: start itself with Alt, otherwise the middle between both
    // corners.
    const IPOINT anchor = fromCentre ? start
                                     : IPOINT(Round((start.x + end.x) * 0.5), Round((start.y + end.y) * 0.5));
    const GPOINT c = ToScreen(anchor);
    cv->MoveTo(c.x - 3, c.y - 3);
    // A line leaves out its last pixel, hence 4 and not 3: the stroke covers the seven pixels from
    // -3 to +3.
    cv->LineTo(c.x + 4, c.y + 4);
    cv->MoveTo(c.x + 3, c.y - 3);
    cv->LineTo(c.x - 4, c.y + 4);
    // The corner opposite end, mirrored through the centre. Start (100, 100) and end (150, 120)
    // give (50, 80).
    const IPOINT a = fromCentre ? IPOINT(2 * start.x - end.x, 2 * start.y - end.y) : start;
    const GPOINT p = ToScreen(a), q = ToScreen(end);
    const int l = std::min(p.x, q.x), r = std::max(p.x, q.x), t = std::min(p.y, q.y), b = std::max(p.y, q.y);
    // A box without width or height on the screen would show no frame, so it is drawn as a line.
    if (l == r || t == b) {
      cv->MoveTo(p.x, p.y);
      cv->LineTo(q.x, q.y);
    } else if (IsEllipse()) {
      // The right and bottom edges of the rectangle are exclusive, so 1 is added to reach the
      // corner pixels.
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

// ---------------------------------------------------------------------------
// The lasso

SELECTSUBTOOL::SELECTSUBTOOL(CEditWnd* v) : SUBTOOL(v) { lasso.reserve(1000); }

int SELECTSUBTOOL::LoadCursor() {
  UseCursor(kCursorLasso);
  return cursorId;
}

void SELECTSUBTOOL::DrawLastSegment(CANVAS* canvas) {
  const size_t n = lasso.size();
  if (n < 2) return;
  const GPOINT a = ToScreen(lasso[n - 2]), b = ToScreen(lasso[n - 1]);
  // Both ends on one pixel draw nothing. As the same call also erases, the test gives the same
  // answer both times for unchanged points.
  if (a.x == b.x && a.y == b.y) return;
  Draw(canvas, [&](CANVAS* cv) {
    cv->SetROP2(R2_NOTXORPEN);
    cv->SelectPen(StockPen(BLACK_PEN));
    cv->MoveTo(a.x, a.y);
    cv->LineTo(b.x, b.y);
  });
}

void SELECTSUBTOOL::LButtonDown(uint32 flags, int x, int y) {
  // A press while the lasso is open and the button is up is welcome: it sets the next corner.
  if ((active && buttonDown) || !CanPaint()) return;
  const SPOINT s = ScreenToGlyph(flags, x, y);
  const IPOINT p(s.x, s.y);
  if (!active) {
    active = 1;
    changed = 0;
    view->Capture();
    // The first press stores its point twice, as the fixed start and as the loose end that follows
    // the pointer. Later presses add one point: the old loose end stays as a corner and the new
    // one becomes the loose end.
    lasso.clear();
    lasso.push_back(p);
  }
  lasso.push_back(p);
  DrawLastSegment(nullptr);
  buttonDown = 1;
}

void SELECTSUBTOOL::MouseMove(uint32 flags, int x, int y) {
  if (!active || lasso.empty()) return;
  const SPOINT s = ScreenToGlyph(flags, x, y);
  const IPOINT p(s.x, s.y);
  // With the button held the lasso is drawn freehand and each new point is kept. With the button
  // up just the last point moves.
  if (buttonDown) {
    if (p.x == lasso.back().x && p.y == lasso.back().y) return;
    lasso.push_back(p);
    DrawLastSegment(nullptr);
  } else {
    // The rubber segment from the last corner to the pointer.
    DrawLastSegment(nullptr);
    lasso.back() = p;
    DrawLastSegment(nullptr);
  }
}

// The release does not close the lasso, and the mouse stays captured for the next corner; the
// right button ends it.
void SELECTSUBTOOL::LButtonUp(uint32, int, int) {
  if (active && buttonDown) buttonDown = 0;
}

void SELECTSUBTOOL::RButtonDown(uint32, int, int) {
  if (!active) return;
  active = 0;
  buttonDown = 0;
  view->ReleaseCapture();
  // If painting is no longer possible the cut is skipped, but the lasso is still cleared and the
  // view repainted.
  if (CanPaint()) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int r = LassoCut(view->glyph, view->view.master, lasso.data(), int(lasso.size()),
                           [this] { Announce(); },
                           AreasClockwise(view->glyph, view->view.master, view->font));
    QApplication::restoreOverrideCursor();
    if (r == kPaintChanged) {
      view->glyph->ResetActiveNode();
    } else if (r != kPaintUnchanged) {
      view->SendToMain(UM_STATUSTEXT, WParam(IDS_PAINT_NOT_MERGED));
    }
  }
  // Cleared before the repaint, since Paint draws whatever the lasso still holds.
  lasso.clear();
  view->Invalidate();
  EndGesture();
}

// Draws the path in the same inverting mode as DrawLastSegment, so that the loose segment can
// still be erased after a repaint.
void SELECTSUBTOOL::Paint(CANVAS* canvas) {
  if (lasso.size() < 2) return;
  Draw(canvas, [&](CANVAS* cv) {
    cv->SetROP2(R2_NOTXORPEN);
    cv->SelectPen(StockPen(BLACK_PEN));
    const GPOINT a = ToScreen(lasso[0]);
    cv->MoveTo(a.x, a.y);
    for (size_t i = 1; i < lasso.size(); ++i) {
      const GPOINT b = ToScreen(lasso[i]);
      cv->LineTo(b.x, b.y);
    }
  });
}

// ---------------------------------------------------------------------------
// Text

int TEXTSUBTOOL::LoadCursor() {
  UseCursor(kCursorText);
  return cursorId;
}

void TEXTSUBTOOL::DrawMarker(CANVAS* canvas) {
  const int size = g_options ? g_options->PaintTextSize : 300;
  const GPOINT s = ToScreen(origin);
  if (!view || !g_paintResources) return;
  objtool::OnViewCanvas(view, canvas, [&](CANVAS* cv, const GRECT& client) {
    // The cross position travels as two 16-bit halves, x low and y high. The cast to uint16 keeps
    // a negative x from filling the upper half: x = -1 and y = 5 give 0x0005FFFF.
    cv->FocusCross(client, uint32(uint16(int16(s.x))) | (uint32(uint16(int16(s.y))) << 16));
    // The box shows the text height: size 300 at a vertical scale of 0.5 is 150 pixels. The scale
    // may be negative, so its absolute value is taken.
    const int h = int(std::fabs(size * view->map->scaleY));
    // Moved 4 pixels off the cross and rounded down to an even number: s.x = 101 gives 104.
    const int left = (s.x + 4) & ~1, bottom = (s.y - 4) & ~1;
    const int right = client.right - 10;
    if (right > left && h > 0) cv->FocusRect(GRECT{left, bottom - h, right, bottom});
  });
}

void TEXTSUBTOOL::LButtonDown(uint32 flags, int x, int y) {
  if (active || !CanPaint()) return;
  active = 1;
  changed = 0;
  view->Capture();
  const SPOINT p = ScreenToGlyph(flags, x, y);
  origin = IPOINT(p.x, p.y);
  DrawMarker(nullptr);
}

void TEXTSUBTOOL::MouseMove(uint32 flags, int x, int y) {
  if (!active) return;
  const SPOINT p = ScreenToGlyph(flags, x, y);
  if (p.x == origin.x && p.y == origin.y) return;
  // A second drawing at the old origin removes the marker, so origin may change only after it.
  DrawMarker(nullptr);
  origin = IPOINT(p.x, p.y);
  DrawMarker(nullptr);
}

void TEXTSUBTOOL::LButtonUp(uint32 flags, int, int) {
  if (!active) return;
  view->ReleaseCapture();
  // The undo snapshot waits for OK: Cancel leaves no step behind.
  CPaintText dlg(view);
  // active stays set while the dialog is open, so a repaint behind it still shows the marker.
  const int answer = dlg.DoModal();
  view->setFocus(Qt::OtherFocusReason);
  // The glyph is checked again because other events were handled while the dialog was open. On
  // this way out the marker is erased by drawing it once more.
  if (answer != win32::IDOK || !CanPaint()) {
    DrawMarker(nullptr);
    active = 0;
    return;
  }
  active = 0;
  // The size has to be in the options, and font and text in the members, before WriteShape runs,
  // as it reads them from there and not from the dialog.
  if (g_options) g_options->PaintTextSize = int32(dlg.size);
  font = dlg.font;
  text = dlg.text;
  // An empty text paints nothing, and the glyph is left as it is.
  if (!text.isEmpty()) {
    CONTOUR outline(1);
    SIMPLE_ITERATOR sink(&outline);
    WriteShape(nullptr, &sink);
    sink.End();
    // Fonts with PostScript outlines run the other way round: the
    // characters are turned to read as filled areas.
    if (colourMode != kPaintEmpty) OrientAsArea(&outline);
    CommitShape(outline, false);
  }
  view->Invalidate();
  EndGesture();
}

void TEXTSUBTOOL::Paint(CANVAS* canvas) {
  if (active) DrawMarker(canvas);
}

void TEXTSUBTOOL::WriteShape(BASE_BRUSH*, CONTOUR_ITERATOR* sink) {
  // Characters can be written just to a SIMPLE_ITERATOR; with another sink the method does
  // nothing.
  auto* simple = dynamic_cast<SIMPLE_ITERATOR*>(sink);
  if (!simple) return;
  SYSTEM_FONT system;
  // Never below 1, so that a zero or negative stored size still selects a usable font.
  const int size = std::max(1, g_options ? int(g_options->PaintTextSize) : 300);
  // One font unit is one unit of the glyph; the size is the font's cell.
  if (!system.Select(FontDescription(font), size) || !system.SetCellHeight(size)) return;
  int pen = origin.x;
  // Goes by whole code points, so a character stored as a surrogate pair is written once.
  // CharacterOutline returns the step to the next one: from pen 100, a result of 500 puts the next
  // character at 600.
  for (const uint code : text.toUcs4()) {
    pen += CharacterOutline(simple, system, code, pen, origin.y);
    // Far beyond the glyph's range nothing more is written.
    if (pen > 32767 || pen < -32768) break;
  }
}

// ---------------------------------------------------------------------------
// The polygon

namespace {

constexpr int kBackspace = 0x08;

// Cells of the node marker strip, by their x offset / 7.
enum : int {
  kMarkLine = 0,
  kMarkFirst = 1,
  kMarkCurve = 2,
  kMarkControl = 3,
  kMarkFirstOnOutline = 4,
  kMarkHandle = 5,
};

}  // namespace

POLYGONSUBTOOL::POLYGONSUBTOOL(CEditWnd* v) : CONTOURCORESUBTOOL(v) {}

int POLYGONSUBTOOL::LoadCursor() {
  editCursor = ToolCursor(kCursorPolygonOverOutline);
  UseCursor(kCursorPolygon);
  return cursorId;
}

int POLYGONSUBTOOL::HitDistance() const { return g_options ? g_options->EditHitDistance : 3; }

void POLYGONSUBTOOL::SetCursor() {
  if (!view) return;
  double t = 1.0;
  const GPOINT c = view->CursorInClient();
  // The outline cursor shows where a press or the end would join the outline: before the polygon
  // is begun, or during one that was itself begun on the outline. In trace mode it is not used.
  const bool over = !trace && CanPaint() && (!active || stroke.startNode >= 0) &&
                    PenHitTest(view->glyph, &view->view, HitDistance(), c.x, c.y, &t) >= 0;
  view->setCursor(over ? editCursor : cursor);
}

// Does not touch stroke: LButtonDown has just stored the outline hit there.
void POLYGONSUBTOOL::Begin() {
  view->Capture();
  active = 1;
  changed = 0;
  polygon.clear();
  SetCursor();
}

void POLYGONSUBTOOL::Refresh() {
  // The polygon is drawn whole with the view: a change repaints it.
  if (view) view->Invalidate();
}

void POLYGONSUBTOOL::LButtonDown(uint32 flags, int x, int y) {
  if (dragging || !CanPaint()) return;
  // The smoothing mark stays: the nodes placed after it are the ones the
  // second 6 smooths.
  handleMoved = 0;
  // The stroke points of the base class play no part here; the nodes are kept in polygon, with
  // pending as the one not yet placed.
  points.clear();
  const SPOINT s = ScreenToGlyph(flags, x, y);
  const IPOINT p(s.x, s.y);
  if (!active) {
    stroke = PENSTROKE();
    if (!(flags & MK_CONTROL))
      stroke.startNode = PenHitTest(view->glyph, &view->view, HitDistance(), x, y, &stroke.startT);
    // Begin empties polygon, so the first node can be prepared only after it.
    Begin();
    if (stroke.startNode >= 0) {
      // Begun on the outline: the first node is placed and no drag starts.
      polygon.push_back(PreparePending(polygon, p, false));
      dragPoint = p;
      pending = PreparePending(polygon, p, freehandCurve != 0);
      Refresh();
      return;
    }
    pending = PreparePending(polygon, p, false);
  }
  // Places the pending node as it was last shown, already snapped, turned by Shift or closed onto
  // the first node by MouseMove. The drag that follows can still move it or pull its handles.
  polygon.push_back(pending);
  dragging = 1;
  dragPoint = pending.p;
  Refresh();
}

void POLYGONSUBTOOL::MouseMove(uint32 flags, int x, int y) {
  SetCursor();
  if (!active || polygon.empty()) return;
  const SPOINT s = ScreenToGlyph(flags, x, y);
  IPOINT p(s.x, s.y);
  const POLYNODE& last = polygon.back();
  if (!pending.IsFirst() && (flags & MK_SHIFT)) {
    IPOINT r = last.p;
    // The point that Shift measures angles from. While a line node is dragged it is the node
    // before, because the dragged one moves; for a curve node it is the node itself, since the
    // pointer then pulls a handle.
    if (dragging) r = last.IsCurve() ? pending.p : (polygon.size() > 1 ? polygon[polygon.size() - 2].p : last.p);
    p = ConstrainAngle(r, p, M_PI / 12);
  }
  if (p.x == dragPoint.x && p.y == dragPoint.y) return;
  const SCREENMAP& map = *view->map;
  // Onto the first node: the contour closes there.
  if (polygon.size() > 1 && NearOnScreen(map, p, polygon.front().p)) p = polygon.front().p;
  // A press that has not left the node yet moves nothing.
  if (dragging && !handleMoved && NearOnScreen(map, p, last.p)) return;
  dragPoint = p;
  const bool alt = viewinput::KeyDown(VK_MENU);
  if (dragging) {
    POLYNODE& node = polygon.back();
    if (!node.IsCurve()) {
      // Compared in pixels, so the node moves once the pointer is visibly elsewhere and small
      // differences in glyph units leave it alone.
      if (map.ToScreen(p.x, p.y).x != map.ToScreen(node.p.x, node.p.y).x ||
          map.ToScreen(p.x, p.y).y != map.ToScreen(node.p.x, node.p.y).y) {
        node.p = p;
        pending.p = p;
        // The first node has no segment before it, so its controls are kept on the node.
        if (node.IsFirst()) node.c1 = node.c2 = p;
      }
    } else {
      // The handles of a smooth node: the incoming one mirrors the pointer.
      const IPOINT q = NearOnScreen(map, p, node.p) ? node.p : p;
      // A node at (100, 100) with the pointer at (130, 110) gets its incoming control at (70, 90),
      // so both handles lie on one line and the curve passes smoothly.
      node.c2 = IPOINT(2 * node.p.x - q.x, 2 * node.p.y - q.y);
      pending.c2 = node.c2;
      // Kept for the release, which prepares the next segment from it, and for Paint, which draws
      // the outgoing handle to it.
      dragPoint = q;
    }
    handleMoved = 1;
  } else {
    pending.p = p;
    if (pending.IsCurve()) {
      if (freehandCurve) {
        // Each pointer position joins the path, and the pending curve is fitted to the whole path
        // again. Otherwise the handles are worked out from the nodes alone, with Alt passed on to
        // AutoHandles.
        path.push_back(p);
        FreehandFit(polygon, &path, &pending);
      } else {
        AutoHandles(polygon, &pending, p, alt);
      }
    }
  }
  Refresh();
}

void POLYGONSUBTOOL::LButtonUp(uint32, int, int) {
  if (!active || !dragging) return;
  dragging = 0;
  // Uses dragPoint and not the release position, so the next segment starts from the last position
  // the drag accepted.
  pending = PreparePending(polygon, dragPoint, freehandCurve != 0);
  handleMoved = 0;
  // A freehand curve goes on from the node just placed.
  if (freehandCurve) path = {polygon.back().p};
  Refresh();
}

void POLYGONSUBTOOL::KeyDown(int key, int, uint32 flags) {
  // Keys act on the pending segment, so they are ignored during a drag and before a first node
  // exists.
  if (dragging || !active || pending.IsFirst() || polygon.empty()) return;
  const GPOINT c = view->CursorInClient();
  const SPOINT s = ScreenToGlyph(flags, c.x, c.y);
  const IPOINT q(s.x, s.y);
  if (key == kBackspace) {
    polygon.pop_back();
    // A mark on the removed node is dropped: with the mark at 4 and four nodes left, the index is
    // out of range.
    if (smoothMark >= int(polygon.size())) smoothMark = -1;
    if (!polygon.empty()) {
      pending = PreparePending(polygon, q, freehandCurve != 0);
    } else {
      // Nothing left: the polygon is dropped.
      active = 0;
      view->ReleaseCapture();
      pending = POLYNODE();
      stroke = PENSTROKE();
    }
    Refresh();
    return;
  }
  const bool digit = key == '0' || (key >= '6' && key <= '9');
  if (key != VK_TAB && !digit) return;
  // Each of these keys ends a freehand curve; 7 then starts a new one.
  freehandCurve = 0;
  path.clear();
  // Tab switches between line and curve, while 9 asks for the curve and 8 for the line directly.
  // In trace mode the curve keys 7, 9 and 0 change nothing here.
  if ((key == '9' || (key == VK_TAB && !pending.IsCurve())) && !trace) {
    ContinueCurve(polygon, &pending);
  } else if (key == '0' && !trace) {
    StraightCurve(&pending);
  } else if (key == '8' || (key == VK_TAB && pending.IsCurve())) {
    pending.type = nLINE;
    // A line keeps its controls on its end point, so no old handles come back.
    pending.c1 = pending.c2 = pending.p;
  } else if (key == '6') {
    // The first 6 marks the last placed node and the second smooths the nodes from the mark on.
    // The pending segment is then prepared anew, because its start may have changed, and made a
    // line.
    if (smoothMark < 0) {
      smoothMark = int(polygon.size()) - 1;
    } else {
      SmoothRun(&polygon, smoothMark);
      smoothMark = -1;
      pending = PreparePending(polygon, pending.p, false);
      pending.type = nLINE;
      pending.c1 = pending.c2 = pending.p;
    }
  } else if (key == '7' && !trace) {
    freehandCurve = 1;
    pending.type = nCURVE;
    // Starts at the last node and goes to the pointer, so the fit has both ends from the
    // beginning.
    path = {polygon.back().p, q};
    FreehandFit(polygon, &path, &pending);
  }
  Refresh();
}

void POLYGONSUBTOOL::RButtonDown(uint32 flags, int, int) {
  if (!active) return;
  active = 0;
  dragging = 0;
  handleMoved = 0;
  view->ReleaseCapture();
  // A single node makes no shape and is dropped by the reset below.
  if (polygon.size() >= 2 && CanPaint()) {
    if (trace) {
      CONTOUR band(1);
      // In trace mode the polygon is the middle line of a band of the brush width. If no band
      // comes out, nothing is committed.
      if (TracePolygon(polygon, width, join, &band)) {
        if (colourMode != kPaintEmpty) OrientAsArea(&band);
        CommitShape(band, false);
      }
    } else {
      if (stroke.startNode >= 0) {
        const GPOINT e = ToScreen(polygon.back().p);
        // Has to run before FinishStroke: RedrawContour works between whole nodes, and it takes
        // them from stroke.
        PenSplitEnds(view->glyph, &view->view, HitDistance(), &stroke, e.x, e.y, [this] { Announce(); });
      }
      FinishStroke(flags);
    }
  }
  polygon.clear();
  path.clear();
  freehandCurve = 0;
  smoothMark = -1;
  pending = POLYNODE();
  // The repaint follows the reset of polygon and pending, so the preview is gone from the view.
  view->Invalidate();
  stroke = PENSTROKE();
  EndGesture();
}

// A polygon begun on the outline replaces part of that contour; one begun elsewhere is a shape of
// its own and goes through CommitShape.
void POLYGONSUBTOOL::FinishStroke(uint32) {
  if (stroke.startNode >= 0) {
    RedrawContour();
    return;
  }
  CONTOUR shape(1);
  PolygonToContour(polygon, true, false, &shape);
  if (colourMode != kPaintEmpty) OrientAsArea(&shape);
  CommitShape(shape, false);
}

// Puts the polygon into the glyph in place of the nodes after the start node up to the end node,
// or just after the start node if the end did not hit the outline. The new nodes are built for all
// masters first, and the glyph is touched only from Announce on.
void POLYGONSUBTOOL::RedrawContour() {
  GLYPH* g = view->glyph;
  const int M = g->masters;
  // The view's master may lie outside the glyph's range, and m is used to read node points.
  const int m = std::clamp(view->view.master, 0, M - 1);
  if (stroke.startNode < 0 || stroke.startNode >= g->count) return;
  POLYLIST nodes = polygon;
  // Nodes are replaced in rising order, so a polygon drawn against the contour's direction is
  // turned round along with its two ends.
  if (stroke.endNode >= 0 && stroke.endNode < stroke.startNode) {
    std::swap(stroke.startNode, stroke.endNode);
    // The path backwards: the segment that ran from node i - 1 to node i
    // now runs from node i to node i - 1, its controls changing places.
    POLYLIST back(nodes.size());
    back[0].type = nMOVE | nOPEN;
    back[0].p = nodes.back().p;
    // With nodes P0, P1, P2 the new list is P2, P1, P0. Its entry 1 takes the type and the swapped
    // controls of P2, which held the segment from P1 to P2, and the position of P1.
    for (size_t j = 1; j < nodes.size(); ++j) {
      const POLYNODE& src = nodes[nodes.size() - j];
      back[j].type = src.IsCurve() ? nCURVE : nLINE;
      back[j].p = nodes[nodes.size() - j - 1].p;
      back[j].c1 = src.c2;
      back[j].c2 = src.c1;
    }
    nodes = std::move(back);
  }
  CONTOUR one(1);
  PolygonToContour(nodes, false, true, &one);
  if (one.count == 0) return;
  const NODE* start = g->GetNode(stroke.startNode);
  std::vector<SPOINT> offsets(static_cast<size_t>(M));
  // How far the start node in master k lies from its place in the edited master. With 120 against
  // 100 in x, the new nodes of that master move by 20 and so start from their own start node.
  for (int k = 0; k < M; ++k) offsets[size_t(k)] = SPOINT::Subtract(start->Point(0, k, M), start->Point(0, m, M));
  CONTOUR copy(M);
  copy.AssignMaster(&one, 0);
  for (int k = 0; k < M; ++k)
    if (offsets[size_t(k)].x || offsets[size_t(k)].y) copy.Shift(k, &offsets[size_t(k)], 0, -1);
  // The last new node meets the end node exactly, in every master.
  if (stroke.endNode >= 0)
    for (int k = 0; k < M; ++k) MoveEnd(&copy, copy.count - 1, k, g->GetNode(stroke.endNode)->Point(0, k, M));
  // The new nodes and the start node end up as the selection, everything else being unselected
  // below.
  copy.SelectAll();
  Announce();
  g->UnselectAll();
  GLYPHHINTS* hints = PartOf(g->hints);
  // The hints must see the edit from beginning to end: BeginEdit before the first node is removed,
  // EndEdit after the last is inserted.
  if (hints) hints->BeginEdit(g);
  g->GetNode(stroke.startNode)->header |= nSELECTED;
  // With start 3 and end 7 this removes the four records 4 to 7. The end node goes too, its place
  // being taken by the last new node, which was moved onto it above.
  if (stroke.endNode >= 0) g->RemoveNodeRecords(stroke.startNode + 1, stroke.endNode - stroke.startNode);
  g->InsertNodeRecords(&copy, stroke.startNode + 1, 0, copy.count);
  if (hints) hints->EndEdit(g);
  g->Changed();
  // Flags and the active node depend on the final node list, so they are renewed after the
  // insertion.
  UpdateNodeFlags(g, nullptr);
  g->ResetActiveNode();
  view->Invalidate();
}

void POLYGONSUBTOOL::DrawMarker(CANVAS* cv, const IPOINT& p, int cell) {
  HBITMAP strip = g_paintResources->Bitmap(PAINT_RESOURCES::kStripToolPoints);
  // Cells are 7 by 7 pixels, so 3 is taken off to put the middle of the cell on the point.
  const GPOINT s = ToScreen(p);
  // The handle cell is drawn by an inverting operation in one step, without a mask.
  if (cell == kMarkHandle) {
    cv->BlitCell(strip, s.x - 3, s.y - 3, 7, 7, uint32(cell), SRCXNOR, 0);
    return;
  }
  // Masked: the mask row, then the picture.
  cv->BlitCell(strip, s.x - 3, s.y - 3, 7, 7, uint32(cell) | (1u << 16), SRCAND, 0);
  cv->BlitCell(strip, s.x - 3, s.y - 3, 7, 7, uint32(cell), SRCPAINT, 0);
}

void POLYGONSUBTOOL::Paint(CANVAS* canvas) {
  if (polygon.empty()) return;
  Draw(canvas, [&](CANVAS* cv) {
    const bool filled = (view->view.flags & 0x100) != 0;
    HPEN pen = g_paintResources->Pen(filled ? PAINT_RESOURCES::kPenGrey : PAINT_RESOURCES::kPenBlack);
    HPEN light = g_paintResources->Pen(PAINT_RESOURCES::kPenLightGrey);
    auto drawNode = [&](const POLYNODE& n, const IPOINT* from, bool first) {
      const GPOINT e = ToScreen(n.p);
      // Set for each node, as the drawing mode belongs to the canvas and placed segments are to
      // cover what lies below.
      cv->SetROP2(R2_COPYPEN);
      if (from && n.IsCurve()) {
        const GPOINT a = ToScreen(*from), c1 = ToScreen(n.c1), c2 = ToScreen(n.c2);
        cv->SelectPen(pen);
        cv->MoveTo(a.x, a.y);
        cv->CurveTo(c1.x, c1.y, c2.x, c2.y, e.x, e.y);
        // Handle stubs a third of the way back.
        cv->SelectPen(light);
        // A control at (90, 30) from a node at (0, 0) gives the stub end (30, 10); the line runs
        // from the control to there, leaving the part near the node free.
        const GPOINT s1 = ToScreen(IPOINT(from->x + (n.c1.x - from->x) / 3, from->y + (n.c1.y - from->y) / 3));
        const GPOINT s2 = ToScreen(IPOINT(n.p.x + (n.c2.x - n.p.x) / 3, n.p.y + (n.c2.y - n.p.y) / 3));
        cv->MoveTo(c1.x, c1.y);
        cv->LineTo(s1.x, s1.y);
        cv->MoveTo(c2.x, c2.y);
        cv->LineTo(s2.x, s2.y);
        DrawMarker(cv, n.c1, kMarkControl);
        DrawMarker(cv, n.c2, kMarkControl);
      } else if (from) {
        const GPOINT a = ToScreen(*from);
        cv->SelectPen(pen);
        cv->MoveTo(a.x, a.y);
        cv->LineTo(e.x, e.y);
      }
      // The first node has its own marker, and another one if the polygon began on the outline and
      // will replace part of it.
      const int cell = first ? (stroke.startNode >= 0 ? kMarkFirstOnOutline : kMarkFirst)
                             : n.IsCurve() ? kMarkCurve : kMarkLine;
      DrawMarker(cv, n.p, cell);
    };
    for (size_t i = 0; i < polygon.size(); ++i)
      drawNode(polygon[i], i > 0 ? &polygon[i - 1].p : nullptr, i == 0);
    // During a drag the last node is already in polygon, so the pending segment and the cross are
    // left out.
    if (dragging) {
      const POLYNODE& node = polygon.back();
      if (node.IsCurve() && handleMoved) {
        // The outgoing handle being pulled.
        const GPOINT e = ToScreen(node.p), d = ToScreen(dragPoint);
        cv->SetROP2(R2_NOTXORPEN);
        cv->SelectPen(g_paintResources->Pen(PAINT_RESOURCES::kPenGrey));
        cv->MoveTo(e.x, e.y);
        cv->LineTo(d.x, d.y);
        DrawMarker(cv, dragPoint, kMarkHandle);
      }
      return;
    }
    // The pending segment from the last node to the pointer, and the cross.
    const IPOINT from = polygon.back().p;
    const GPOINT a = ToScreen(from), e = ToScreen(pending.p);
    cv->SetROP2(R2_NOTXORPEN);
    cv->SelectPen(light);
    cv->MoveTo(a.x, a.y);
    if (pending.IsCurve()) {
      const GPOINT c1 = ToScreen(pending.c1), c2 = ToScreen(pending.c2);
      cv->CurveTo(c1.x, c1.y, c2.x, c2.y, e.x, e.y);
    } else {
      cv->LineTo(e.x, e.y);
    }
    // The mode is set back before the cross and the smoothing mark, so they do not inherit the
    // inverting pen of the segment.
    cv->SetROP2(R2_COPYPEN);
    cv->FocusCross(view->ClientRect(), uint32(uint16(int16(e.x))) | (uint32(uint16(int16(e.y))) << 16));
    if (smoothMark >= 0 && smoothMark < int(polygon.size())) DrawMarker(cv, polygon[size_t(smoothMark)].p, kMarkHandle);
  });
}
