/*
 * Turns a sketch into pixels. PaintSketch lays down the origin marks and, when asked, the glyph
 * outline, then calls DrawSketch, writes back the canvas's pixel buffer and frames the last point
 * of a stroke still being drawn. DrawSketch works from the bottom up: segments, open-end crosses,
 * direction marks, then point markers. Lines take one of two routes: blended into the pixel buffer
 * when smooth is set, otherwise plain pens or pixels. DrawTransformMarks is separate feedback that
 * a second identical call removes.
 */
#include "glyphwindow/tools/sketchpaint.h"

#include <cmath>

#include "model/glyph.h"
#include "model/viewxform.h"
#include "outline/sketch.h"
#include "ui/paint/canvas.h"
#include "ui/paint/glyphpainter.h"
#include "ui/paint/paint_resources.h"

namespace {

// COLORREF keeps red in the low byte, so 0x0000FF is pure red and 0x404080 a dull dark red.
constexpr COLORREF kSelectedColour = 0x0000FF;
constexpr COLORREF kClosingColour = 0xC0C0C0;  // shared pen 6
constexpr COLORREF kOpenEndColour = 0x808080;
constexpr COLORREF kMarkColour = 0x404080;

HPEN Pen(int i) { return g_paintResources ? g_paintResources->Pen(i) : nullptr; }

// A segment is drawn as selected when both its ends are.
bool SegmentSelected(const SKETCH& s, int end) {
  // A segment is named by the index of its end point; the other end is found through previous, so
  // the links must be up to date.
  return s.points[end].selected && s.points[s.points[end].previous].selected;
}

DPOINT Unit(double x, double y) {
  // Two opposite directions add up to a zero vector; the test keeps that case from dividing by
  // zero.
  const double len = std::sqrt(x * x + y * y);
  return len > 0 ? DPOINT(x / len, y / len) : DPOINT();
}

// Lines of one colour, anti-aliased into the pixel view or pixel by pixel.
struct MARKPEN {
  CANVAS* canvas;
  bool smooth;
  COLORREF colour;
  void Line(double x0, double y0, double x1, double y1) const {
    // Rounding is left to this point, so callers can add fractional offsets to a screen position
    // without building up error.
    const int a = RoundInt(x0), b = RoundInt(y0), c = RoundInt(x1), d = RoundInt(y1);
    if (smooth) canvas->LineToBlended(a, b, c, d, colour);
    else canvas->LineToPixels(a, b, c, d, colour);
  }
  void Arrow(double x0, double y0, double x1, double y1, int head) const {
    // The arrow calls take just an end point and start at the canvas's current position, so the
    // move must come first.
    canvas->MoveTo(RoundInt(x0), RoundInt(y0));
    if (smooth) canvas->ArrowToBlended(RoundInt(x1), RoundInt(y1), head, colour);
    else canvas->ArrowToPixels(RoundInt(x1), RoundInt(y1), head, colour);
  }
};

// The direction a point's mark shows.
DPOINT MarkDirection(const SKETCH& s, int i) {
  const SKETCHPOINT& p = s.points[i];
  const SKETCHPOINT& n = s.points[p.next];
  // Next to a curve the tangent gives the direction. A point that is not smooth but lies between
  // two smooth ones has two tangents, and the mark shows their bisector.
  if (p.Smooth() || n.Smooth()) {
    const SKETCHPOINT& b = s.points[p.previous];
    if (!p.Smooth() && b.Smooth() && n.Smooth())
      return Unit(p.tangent.x + p.endTangent.x, p.tangent.y + p.endTangent.y);
    return p.tangent;
  }
  // Between straight lines the mark bisects the incoming and outgoing directions: (1, 0) followed
  // by (0, 1) gives about (0.71, 0.71).
  const DPOINT in = s.points[p.previous].direction;
  return Unit(in.x + p.direction.x, in.y + p.direction.y);
}

void DrawMarks(CANVAS* canvas, SKETCH& s, bool smooth, const std::vector<bool>& crossed) {
  const MARKPEN pen{canvas, smooth, kMarkColour};
  for (int i = 0; i < s.Count(); ++i) {
    if (crossed[i]) continue;
    const SKETCHPOINT& p = s.points[i];
    const IPOINT at = s.ToScreen(i);
    DPOINT D = MarkDirection(s, i);
    // Along D on screen: (a, -b); across the stroke: (D.y, D.x).
    const double ax = D.x, ay = -D.y;
    if (p.Starts()) {
      // For a stroke that starts to the right, D is (1, 0) and (cx, cy) is (0, 1): the stem runs
      // from 2 to 8 pixels below the point, and the arrow goes 8 pixels right from its end.
      const double cx = D.y, cy = D.x;
      const double ex = at.x + 8 * cx, ey = at.y + 8 * cy;
      pen.Line(at.x + 2 * cx, at.y + 2 * cy, ex, ey);
      pen.Arrow(ex, ey, ex + 8 * ax, ey + 8 * ay, 5);
    }
    if (p.Tangent()) {
      // Two strokes at 73.3 and 106.7 degrees from the direction, reversed
      // but at a stroke's first point.
      const double c = 0.287347886, sn = 0.957826285;
      // With D = (1, 0) the two strokes of a later point end near (-2, -8) and (2, -8), above it.
      // At a stroke's first point they open downwards instead.
      const double rx = p.Starts() ? ax : -ax, ry = p.Starts() ? ay : -ay;
      for (double cs : {c, -c}) {
        const double vx = cs * rx - sn * ry, vy = sn * rx + cs * ry;
        pen.Line(at.x, at.y, at.x + 8 * vx, at.y + 8 * vy);
      }
      continue;
    }
    // At a stroke's first point the tick changes sides, so it lies opposite the stem of the arrow
    // drawn above.
    if (p.Starts()) D = DPOINT(-D.x, -D.y);
    const double cx = D.y, cy = D.x;
    const int reach = p.Smooth() ? 5 : 8;
    pen.Line(at.x + 2 * cx, at.y + 2 * cy, at.x + reach * cx, at.y + reach * cy);
  }
}

void DrawLine(CANVAS* canvas, bool smooth, const IPOINT& a, const IPOINT& b, bool selected, int pen,
              COLORREF colour) {
  // The blended route needs a colour and the pen route a pen index, which is why callers pass both
  // and must keep the two alike.
  if (smooth) {
    canvas->LineToBlended(a.x, a.y, b.x, b.y, selected ? kSelectedColour : colour);
    return;
  }
  canvas->SelectPen(Pen(selected ? PAINT_RESOURCES::kPenRed : pen));
  canvas->MoveTo(a.x, a.y);
  canvas->LineTo(b.x, b.y);
}

}  // namespace

void DrawSketchRun(CANVAS* canvas, SKETCH& s, int a, int e, bool smooth) {
  if (smooth) {
    for (int c = a; c < e; ++c) {
      // In smooth mode the segments are separate curves, so the colour can change from one to the
      // next without tracking any state.
      const CURVE k = s.BuildSegmentCurve(c, c + 1, &s.map);
      canvas->BezierAA(k.p0.x, k.p0.y, k.p1.x, k.p1.y, k.p2.x, k.p2.y, k.p3.x, k.p3.y,
                       SegmentSelected(s, c + 1) ? kSelectedColour : 0, 16);
    }
    return;
  }
  // screenPath is a work buffer inside the sketch. It is emptied first so that the loop below
  // draws this run alone.
  s.screenPath.clear();
  s.FlattenRun(a, e, s.map);
  canvas->MoveTo(s.ToScreen(a).x, s.ToScreen(a).y);
  // No pen has index -1, so the first path point selects one; after that the pen changes just
  // where selection does.
  int pen = -1;
  for (const SKETCHPATHPOINT& p : s.screenPath) {
    const int want = SegmentSelected(s, p.point) ? PAINT_RESOURCES::kPenRed : PAINT_RESOURCES::kPenBlack;
    if (want != pen) {
      canvas->SelectPen(Pen(want));
      pen = want;
    }
    canvas->LineTo(p.x, p.y);
  }
}

void DrawSketch(CANVAS* canvas, SKETCH& s, bool smooth, bool showMarks, uint32 layerFlags) {
  if (!canvas || s.points.empty()) return;
  // The outline painter may already have grabbed the pixels, so they are taken only when missing.
  // DrawSketch does not write them back; PaintSketch does that afterwards.
  if (smooth && !canvas->pixels) canvas->GrabPixels();
  // The walk reports kind 0 for a straight line ending at e, kind 1 for a smooth run from a to e,
  // and otherwise a possible closing segment, which is drawn in grey if the sketch confirms it.
  WalkSketchSegments(s, true, [&](int kind, int a, int e) {
    if (kind == 0) {
      DrawLine(canvas, smooth, s.ToScreen(e - 1), s.ToScreen(e), SegmentSelected(s, e),
               PAINT_RESOURCES::kPenBlack, 0);
    } else if (kind == 1) {
      DrawSketchRun(canvas, s, a, e, smooth);
    } else if (s.HasClosingSegment(e, a, true)) {
      DrawLine(canvas, smooth, s.ToScreen(a), s.ToScreen(e), SegmentSelected(s, e),
               PAINT_RESOURCES::kPenLightGrey2, kClosingColour);
    }
  });
  // Crosses at the ends of open strokes (the last one too while it is drawn).
  std::vector<bool> crossed(s.points.size(), false);
  if (layerFlags & VIEWXFORM::kMarkOpenEnds) {
    const MARKPEN grey{canvas, smooth, kOpenEndColour};
    // The loop jumps from stroke to stroke: with strokes of 3 and 4 points, f is 0, then 3, then
    // 7, which ends it.
    for (int f = 0; f < s.Count(); f = s.StrokeLast(f) + 1) {
      const int l = s.StrokeLast(f);
      const bool open = s.points[f].Open() || (s.drawing && l == s.Count() - 1);
      if (!open) continue;
      for (int i : {f, l}) {
        const IPOINT p = s.ToScreen(i);
        grey.Line(p.x - 4, p.y - 4, p.x + 4, p.y + 4);
        grey.Line(p.x - 4, p.y + 4, p.x + 4, p.y - 4);
        crossed[i] = true;
      }
    }
  }
  if (showMarks) DrawMarks(canvas, s, smooth, crossed);
  // Point markers last.
  HBITMAP strip = g_paintResources ? g_paintResources->Bitmap(PAINT_RESOURCES::kStripSquares) : nullptr;
  // Without the bitmap the markers are left out, but the lines and marks above are already drawn.
  if (!strip) return;
  for (int i = 0; i < s.Count(); ++i) {
    const SKETCHPOINT& p = s.points[i];
    const IPOINT at = s.ToScreen(i);
    // The strip holds 3-pixel cells for corner, tangent and smooth at x = 0, 3 and 6, and a
    // 5-pixel cell for a selected point at x = 15. The offsets of 1 and 2 centre the cell on the
    // point.
    if (p.selected) {
      canvas->BlitBitmap(strip, at.x - 2, at.y - 2, 5, 5, 15, 0, SRCCOPY);
    } else {
      const int column = p.Smooth() ? 2 : p.Tangent() ? 1 : 0;
      canvas->BlitBitmap(strip, at.x - 1, at.y - 1, 3, 3, 3 * column, 0, SRCCOPY);
    }
  }
}

void PaintSketch(CANVAS* canvas, SKETCH& s, const SKETCHPAINT& how) {
  if (!canvas) return;
  const uint32 layers = how.view ? how.view->flags : 0;
  // The origin and the advance width.
  if (how.view && how.glyph) {
    // These marks use the view's map with whole font units, whereas the sketch's points go through
    // the sketch's own map.
    IPOINT p0, p1;
    how.view->MapPointInt(&p0, 0, 0);
    how.view->MapPointInt(&p1, how.glyph->Metrics(0).x, 0);
    canvas->SelectPen(Pen(PAINT_RESOURCES::kPenBlack));
    canvas->MoveTo(p0.x - 12, p0.y);
    canvas->LineTo(p0.x + 13, p0.y);
    canvas->MoveTo(p0.x, p0.y - 12);
    canvas->LineTo(p0.x, p0.y + 13);
    canvas->SelectPen(Pen(PAINT_RESOURCES::kPenLightGrey2));
    canvas->MoveTo(p0.x + 12, p0.y);
    canvas->LineTo(p1.x - 12, p1.y);
    canvas->SelectPen(Pen(PAINT_RESOURCES::kPenBlack));
    // The grey line left the current position 12 pixels before the advance mark, so this call
    // draws the mark's horizontal arm from there. A MoveTo put in between would break it.
    canvas->LineTo(p1.x + 13, p1.y);
    canvas->MoveTo(p1.x, p1.y - 12);
    canvas->LineTo(p1.x, p1.y + 13);
  }
  if (how.showOutline && (layers & VIEWXFORM::kHideOutline) && how.view && how.glyph) {
    // The sketch mode hides the outline layer; the painter draws it here
    // as a layer shown.
    VIEWXFORM shown = *how.view;
    // The flag is cleared in a local copy, so the view itself goes on hiding its outline layer.
    shown.flags &= ~uint32(VIEWXFORM::kHideOutline);
    GLYPH_PAINTER painter;
    painter.SetGlyph(const_cast<GLYPH*>(how.glyph));
    if (how.smooth) painter.OutlineGlyphAA(&shown, canvas, Pen(PAINT_RESOURCES::kPenGrey), nullptr, 0.0);
    else painter.OutlineGlyph(&shown, canvas, Pen(PAINT_RESOURCES::kPenGrey), nullptr, -1, 0.0);
  }
  DrawSketch(canvas, s, how.smooth, how.showMarks, layers);
  // The buffer must be written back before the frame below is drawn with a pen, or the older
  // pixels would cover it.
  if (canvas->pixels) {
    canvas->FlushPixels();
    canvas->FreePixels();
  }
  if (s.drawing && !s.points.empty()) {
    const SKETCHPOINT& last = s.points.back();
    const IPOINT at = s.ToScreen(s.Count() - 1);
    // The frame's colour tells the kind of the last point: green for smooth, cyan for tangent, red
    // for corner.
    canvas->SelectPen(Pen(last.Smooth() ? PAINT_RESOURCES::kPenGreen
                                        : last.Tangent() ? PAINT_RESOURCES::kPenCyan : PAINT_RESOURCES::kPenRed));
    canvas->MoveTo(at.x - 4, at.y - 4);
    canvas->LineTo(at.x + 4, at.y - 4);
    canvas->LineTo(at.x + 4, at.y + 4);
    canvas->LineTo(at.x - 4, at.y + 4);
    canvas->LineTo(at.x - 4, at.y - 4);
  }
}

void DrawTransformMarks(CANVAS* canvas, const SKETCHFEEDBACK& f) {
  if (!canvas) return;
  // While the pointer is still on the anchor the direction is zero, and no line is drawn.
  if (f.line && (f.dx != 0 || f.dy != 0)) {
    canvas->SelectPen(Pen(PAINT_RESOURCES::kPenRed));
    // NOTXOR undoes itself: the same line drawn again restores the pixels. The normal mode is put
    // back because later drawing shares this canvas.
    canvas->SetROP2(R2_NOTXORPEN);
    canvas->MoveTo(f.x, f.y);
    // With direction (0.6, -0.8) and length 800 the line ends 480 pixels right of the anchor and
    // 640 above it.
    canvas->LineTo(f.x + RoundInt(f.dx * f.length), f.y + RoundInt(f.dy * f.length));
    canvas->SetROP2(R2_COPYPEN);
  }
  canvas->NodeMarker(f.x, f.y, 3);
}
