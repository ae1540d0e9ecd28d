// The hinting tool's picture: pixel grid, zones, bitmaps and raster, the
// unhinted and grid-fitted outlines, point numbers, zone labels and zone
// deltas, the hinting commands with their icons, problem markers and the
// feedback of the gesture under way (drawn so that a second drawing erases
// it).
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

#include "glyphwindow/editwnd.h"
#include "glyphwindow/tools/objtoolutil.h"
#include "glyphwindow/tools/tthpanels.h"
#include "glyphwindow/tools/tthtool.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "model/screenmap.h"
#include "platform/commandids.h"
#include "ui/paint/canvas.h"
#include "ui/paint/glyphpainter.h"
#include "ui/paint/paint_resources.h"

using namespace win;

namespace {

// Halves round down, toward minus infinity: 2.5 gives 2, -2.5 gives -3 and 2.6 gives 3. The
// direction does not change with the sign, so positions on both sides of the origin round alike.
int Round(double v) { return int(std::ceil(v - 0.5)); }

constexpr uint32 kMarkRop = 0x990066;  // a second blit restores the view
constexpr int kCell = 13;

// Cells of the icon picture.
enum : int {
  // These numbers are columns of the picture built by IconPicture, so a change here must go with
  // the drawing there. Columns 10 to 15, 27 and 28 have no name and hold the alignment icons.
  // Column 5 is left undrawn and would show nothing: its mask is all white and its picture all
  // black.
  kIconTop = 0,
  kIconBottom = 1,
  kIconFinalIn = 2,
  kIconLinkStem = 3,
  kIconLink = 4,
  kIconProblem = 6,
  kIconDouble = 7,
  kIconDoubleStem = 8,
  kIconInterpolate = 9,
  kIconFinalOut = 16,
  kIconMiddleOut = 17,
  kIconMiddleIn = 18,
  kIconStemMark = 19,
  kIconDestination = 20,
  kIconAdvance = 21,
  kIconOrigin = 22,
  kIconTopZone = 23,
  kIconBottomZone = 24,
  kIconZoneDeltaOther = 25,
  kIconZoneDeltaHere = 26,
  kIconCells = 29,
};

// The icon picture: 13 x 13 cells in two rows, a mask (black where the
// icon is) and the picture (black where it is not); under cell 20, five
// 13 x 3 strips of the destination alignment kinds.
QImage IconPicture() {
  // The height is two rows of 13 plus five strips of 3, 41 in all. DrawKindStrip reads the strips
  // from y = 26 on.
  QImage pic(kCell * kIconCells, 2 * kCell + 15, QImage::Format_RGB32);
  pic.fill(Qt::black);
  QPainter p(&pic);
  // White in the mask row keeps the view under AND, and black in the picture row keeps it under
  // OR. A pixel that no icon touches therefore stays transparent.
  p.fillRect(0, 0, pic.width(), kCell, Qt::white);
  const QColor ink(0, 0, 160), red(200, 0, 0), green(0, 128, 0), teal(0, 128, 128);
  // Runs the same drawing twice, in black for the mask row and in the icon's colour for the
  // picture row, so that the two shapes match exactly. The clip keeps a shape out of the
  // neighbouring cells, and pen and brush are set afresh for each row, so a drawing may change
  // them freely.
  auto cell = [&](int k, const QColor& colour, const std::function<void(QPainter&)>& draw) {
    for (int row = 0; row < 2; ++row) {
      p.save();
      p.translate(k * kCell, row * kCell);
      p.setClipRect(0, 0, kCell, kCell);
      const QColor c = row == 0 ? QColor(Qt::black) : colour;
      p.setPen(QPen(c, 1));
      p.setBrush(c);
      draw(p);
      p.restore();
    }
  };
  auto box = [](QPainter& q) { q.drawRect(1, 1, 10, 10); };
  auto triangleUp = [](QPainter& q) {
    const QPoint t[3] = {{6, 1}, {11, 10}, {1, 10}};
    q.drawPolygon(t, 3);
  };
  auto triangleDown = [](QPainter& q) {
    const QPoint t[3] = {{1, 2}, {11, 2}, {6, 11}};
    q.drawPolygon(t, 3);
  };
  cell(kIconTop, ink, triangleUp);
  cell(kIconBottom, ink, triangleDown);
  cell(kIconLinkStem, green, [](QPainter& q) { q.drawEllipse(2, 2, 8, 8); });
  cell(kIconLink, green, [](QPainter& q) {
    // Without a brush the middle stays white in the mask, so the view shows through the ring. The
    // second, smaller ellipse thickens the line.
    q.setBrush(Qt::NoBrush);
    q.drawEllipse(2, 2, 8, 8);
    q.drawEllipse(3, 3, 6, 6);
  });
  cell(kIconProblem, red, [](QPainter& q) {
    q.drawEllipse(0, 0, 12, 12);
    // The pen colour tells which row is being drawn. The exclamation mark must stay black in the
    // mask, or the view would show through it; in the picture row it turns white against the red
    // disc.
    q.setPen(QPen(q.pen().color() == Qt::black ? Qt::black : Qt::white, 2));
    q.drawLine(6, 2, 6, 7);
    q.drawPoint(6, 10);
  });
  cell(kIconDouble, teal, [](QPainter& q) {
    q.setBrush(Qt::NoBrush);
    q.drawRect(2, 2, 8, 8);
    q.drawRect(3, 3, 6, 6);
  });
  cell(kIconDoubleStem, teal, [](QPainter& q) { q.drawRect(2, 2, 8, 8); });
  cell(kIconInterpolate, QColor(128, 0, 128), [](QPainter& q) {
    const QPoint d[4] = {{6, 1}, {11, 6}, {6, 11}, {1, 6}};
    q.drawPolygon(d, 4);
  });
  // Alignment kinds: vertical commands 10, 12, 14, 27; horizontal 11, 13,
  // 15, 28 (top/right, bottom/left, centre, double grid).
  auto bar = [&](int k, bool vertical, int where) {
    // The values of where are 0 for top or right, 1 for bottom or left, 3 for a dot in the centre
    // and 4 for bars at both the edge and the middle. The outline square is common to all of them.
    cell(k, ink, [vertical, where](QPainter& q) {
      q.setBrush(Qt::NoBrush);
      q.drawRect(2, 2, 8, 8);
      q.setBrush(q.pen().color());
      if (where == 3) {
        q.drawEllipse(4, 4, 4, 4);
      } else if (where == 4) {
        q.drawRect(vertical ? QRect(2, 6, 9, 1) : QRect(6, 2, 1, 9));
        q.drawRect(vertical ? QRect(2, 2, 9, 1) : QRect(2, 2, 1, 9));
      } else if (vertical) {
        q.drawRect(2, where == 0 ? 2 : 9, 9, 2);
      } else {
        q.drawRect(where == 0 ? 9 : 2, 2, 2, 9);
      }
    });
  };
  bar(10, true, 0), bar(12, true, 1), bar(14, true, 3), bar(27, true, 4);
  bar(11, false, 0), bar(13, false, 1), bar(15, false, 3), bar(28, false, 4);
  cell(kIconStemMark, green, [](QPainter& q) { q.drawRect(9, 0, 3, 3); });
  cell(kIconDestination, ink, [](QPainter& q) {
    q.setBrush(Qt::NoBrush);
    q.drawRect(3, 3, 6, 6);
  });
  auto delta = [&](int k, bool in, bool final) {
    // A filled disc stands for a delta in force at the current ppem, a smaller ring for one that
    // is not. The colour separates final from middle deltas.
    cell(k, final ? red : QColor(200, 100, 0), [in](QPainter& q) {
      if (in) {
        q.drawEllipse(3, 3, 6, 6);
      } else {
        q.setBrush(Qt::NoBrush);
        q.drawEllipse(4, 4, 4, 4);
      }
    });
  };
  delta(kIconFinalIn, true, true), delta(kIconFinalOut, false, true);
  delta(kIconMiddleIn, true, false), delta(kIconMiddleOut, false, false);
  cell(kIconAdvance, Qt::darkGray, triangleUp);
  cell(kIconOrigin, Qt::darkGray, triangleUp);
  cell(kIconTopZone, QColor(0, 100, 200), [](QPainter& q) { q.drawRect(0, 4, 3, 5); });
  cell(kIconBottomZone, QColor(200, 100, 0), [](QPainter& q) { q.drawRect(0, 4, 3, 5); });
  cell(kIconZoneDeltaOther, Qt::darkGray, [](QPainter& q) { q.drawRect(0, 5, 3, 3); });
  cell(kIconZoneDeltaHere, red, [](QPainter& q) { q.drawRect(0, 4, 3, 5); });
  // The kind strips: as many dots as the kind plus one.
  for (int kind = 0; kind < 5; ++kind)
    for (int d = 0; d <= kind; ++d) p.fillRect(20 * kCell + 1 + 2 * d, 2 * kCell + 3 * kind, 1, 2, ink);
  return pic;
}

HBITMAP Icons() {
  // Built on the first call and kept from then on, so the picture is painted once and the handle
  // stays valid for later paints.
  static HBITMAP icons = BitmapFromImage(IconPicture(), false);
  return icons;
}

// The mask must go first: AND blackens the icon's shape in the view, then OR puts the colours into
// the black. In the other order the mask would wipe out the colours just drawn. The low word of
// the cell number is the column, the high word the row.
void DrawIcon(CANVAS* cv, int x, int y, int cell, int align) {
  cv->BlitCell(Icons(), x, y, kCell, kCell, uint32(cell), IMAGE::kSrcAnd, align);
  cv->BlitCell(Icons(), x, y, kCell, kCell, uint32(cell) | (1u << 16), IMAGE::kSrcPaint, align);
}

void DrawKindStrip(CANVAS* cv, int x, int y, int kind) {
  // There are five strips, so any other kind, such as -1 for none, draws nothing. Kind 2 reads the
  // strip at y = 26 + 6 = 32, which has three dots.
  if (kind < 0 || kind > 4) return;
  cv->BlitBitmapAligned(Icons(), x, y, 20 * kCell, 2 * kCell + 3 * kind, kCell, 3, IMAGE::kSrcPaint,
                        CANVAS::kAlignCentreX);
}

// Does not check g_paintResources, and neither does Brush below; the drawing methods test it
// before they get here.
HPEN Pen(int i) { return g_paintResources->Pen(i); }

// Brushes and pens of the tool's own colours, made once: a device context
// may still hold them after a paint.
HBRUSH SolidBrush(COLORREF colour) {
  // A small table searched by colour, so asking again for the same colour creates no new brush. It
  // holds eight entries; when it is full, a colour not in it gets the first brush. The brushes
  // belong to the table, and callers must not delete them.
  static COLORREF colours[8];
  static HBRUSH brushes[8];
  static int count = 0;
  for (int i = 0; i < count; ++i)
    if (colours[i] == colour) return brushes[i];
  if (count == 8) return brushes[0];
  colours[count] = colour;
  brushes[count] = CreateSolidBrush(colour);
  return brushes[count++];
}
HPEN HighlightPen() {
  static HPEN pen = CreatePen(PS_SOLID, 3, win::RGB(255, 0, 0));
  return pen;
}
HBRUSH Brush(int i) { return g_paintResources->Brush(i); }

// Types that are not listed count as vertical, including kTthAlignTop and kTthAlignBottom. A new
// horizontal command type has to be added here, or DrawCommand would show it in the wrong
// direction.
bool Horizontal(int type) {
  return type == kTthSingleLinkH || type == kTthDoubleLinkH || type == kTthAlignH || type == kTthInterpolateH ||
         type == kTthMiddleDeltaH || type == kTthFinalDeltaH;
}

}  // namespace

// ---------------------------------------------------------------------------

void TTTOOL::DrawPointMark(CANVAS* canvas, int point) {
  // A negative index means that no point is marked. The upper check guards against an index kept
  // from an outline that had more points. Since the mark erases itself by being drawn again, both
  // drawings need the same point at the same screen position; a scroll or zoom between them would
  // leave a trace.
  if (point < 0 || !view || !g_paintResources || point >= int(interpreter.unhintedPoints.size())) return;
  const IPOINT s = PointOnScreen(point);
  objtool::OnViewCanvas(view, canvas, [&](CANVAS* cv, const GRECT&) {
    cv->BlitCell(g_paintResources->Bitmap(PAINT_RESOURCES::kStripPointMarkers), s.x, s.y, 11, 11, 2, kMarkRop,
                 CANVAS::kAlignCentreX | CANVAS::kAlignCentreY);
  });
}

void TTTOOL::DrawPressedPoint(CANVAS* canvas) {
  if (pressedPoint < 0 || !view || !g_paintResources || pressedPoint >= int(interpreter.unhintedPoints.size()))
    return;
  const IPOINT s = PointOnScreen(pressedPoint);
  objtool::OnViewCanvas(view, canvas, [&](CANVAS* cv, const GRECT&) {
    // Differs from DrawPointMark in the marker cell alone, 1 instead of 2, so the pressed point
    // can be told from the others.
    cv->BlitCell(g_paintResources->Bitmap(PAINT_RESOURCES::kStripPointMarkers), s.x, s.y, 11, 11, 1, kMarkRop,
                 CANVAS::kAlignCentreX | CANVAS::kAlignCentreY);
  });
}

void TTTOOL::DrawDeltaDrag(CANVAS* canvas) {
  if (!deltaDragActive || pressedPoint < 0 || !view || !view->map || !g_paintResources) return;
  const IPOINT s = PointOnScreen(pressedPoint);
  const double f = Factor();
  // The drag is counted in eighths of a pixel of the hinted size. Dividing by 8 gives pixels, the
  // factor turns these into font units and the map's scale into screen pixels. With deltaX = 4, a
  // factor of 100 and a scale of 0.2 the line is 4 / 8 * 100 * 0.2 = 10 screen pixels long.
  const IPOINT e(s.x + Round(deltaX / 8.0 * f * view->map->scaleX), s.y + Round(deltaY / 8.0 * f * view->map->scaleY));
  objtool::OnViewCanvas(view, canvas, [&](CANVAS* cv, const GRECT&) {
    cv->SelectPen(Pen(PAINT_RESOURCES::kPenRed));
    // This mode combines the pen with what is on the screen, so the same lines drawn again bring
    // the old pixels back. To erase, the method must run with the same delta values as before.
    cv->SetROP2(R2_NOTXORPEN);
    cv->MoveTo(s.x, s.y);
    cv->LineTo(e.x, e.y);
    double ux = e.x - s.x, uy = e.y - s.y;
    const double len = std::hypot(ux, uy);
    // The unit vector along the drag places the tick and the label. A drag of no length has no
    // direction, and dividing by it would fail, so a fixed one is used, right and upward on the
    // screen. The label then sits 11 pixels right of the point and 17 above it.
    if (len > 0) {
      ux /= len, uy /= len;
    } else {
      ux = 2 / std::sqrt(13.0), uy = -3 / std::sqrt(13.0);
    }
    // Across the end.
    cv->MoveTo(Round(e.x - 4 * uy), Round(e.y + 4 * ux));
    // The tick runs from 4 on one side to 5 on the other because a GDI line leaves out its end
    // pixel. For a drag straight to the right that covers e.y + 4 up to e.y - 4, nine pixels.
    cv->LineTo(Round(e.x + 5 * uy), Round(e.y - 5 * ux));
    char text[32];
    // The label shows the raw counts in eighths, not pixels. Two full-size integers and the
    // separator take at most 24 characters, so 32 bytes are enough.
    std::snprintf(text, sizeof text, "%d, %d", int(deltaX), int(deltaY));
    const int cx = Round(e.x + 20 * ux), cy = Round(e.y + 20 * uy);
    cv->SelectFont(g_paintResources->Font(PAINT_RESOURCES::kFontSmall10));
    cv->SetTextColors(0x000000, 0xF0F0F0);
    cv->SetBkMode(win::OPAQUE);
    const GRECT box{cx - 18, cy - 7, cx + 18, cy + 6};
    // The text goes through the same self-erasing raster operation as the marks, so that the label
    // vanishes together with the lines on the second drawing.
    cv->DrawText(box, QString::fromLatin1(text), DT_CENTER | DT_SINGLELINE | DT_VCENTER, true, kMarkRop);
    // Back to plain drawing, since Paint goes on using this canvas and would otherwise combine its
    // later lines with the picture.
    cv->SetROP2(R2_COPYPEN);
  });
}

void TTTOOL::DrawZoneDrag(CANVAS* canvas) {
  if (!zoneDragActive || draggedZone < 0 || draggedZone >= ZoneCount() || !view || !view->map || !g_paintResources)
    return;
  const int x = ZoneMarkerX(draggedZone);
  IPOINT a, b;
  const int pos = ZonePosition(draggedZone) + interpreter.originY;
  view->view.MapPointInt(&a, 0, pos);
  // Here the shift is added in font units before mapping, so the mapping takes care of scale and
  // direction. With zoneDelta = 8 and a factor of 50 the end lies 50 units from the zone's
  // position.
  view->view.MapPointInt(&b, 0, pos + Round(zoneDelta / 8.0 * Factor()));
  objtool::OnViewCanvas(view, canvas, [&](CANVAS* cv, const GRECT&) {
    cv->SelectPen(Pen(PAINT_RESOURCES::kPenRed));
    cv->SetROP2(R2_NOTXORPEN);
    cv->MoveTo(x, a.y);
    cv->LineTo(x, b.y);
    cv->MoveTo(x - 3, b.y);
    cv->LineTo(x + 4, b.y);
    cv->SetROP2(R2_COPYPEN);
  });
}

// ---------------------------------------------------------------------------

namespace {

// One list of hinting points walked as an outline: contour starts close the
// contour before them, off-curve points make quadratic splines.
void WalkOutline(CANVAS* cv, const std::vector<IPOINT>& s, const std::vector<uint16>& kinds, size_t n) {
  size_t start = 0;
  // Joins the last point of a contour to its first; end is one past the last point. It relies on
  // start still naming the contour being closed, so the loop calls it before moving start on. With
  // no points at all it does nothing.
  auto close = [&](size_t end) {
    if (end <= start) return;
    const bool lastOff = kinds[end - 1] & TTH_POINT::kOffCurve;
    const bool firstOff = kinds[start] & TTH_POINT::kOffCurve;
    if (lastOff && firstOff) {
      const IPOINT m((s[end - 1].x + s[start].x) / 2, (s[end - 1].y + s[start].y) / 2);
      cv->SplineTo(s[end - 1].x, s[end - 1].y, m.x, m.y);
    } else if (lastOff) {
      // The last point is the control point of a curve that ends on the contour's first point.
      cv->SplineTo(s[end - 1].x, s[end - 1].y, s[start].x, s[start].y);
    } else if (firstOff) {
      // Closed at the contour's first on-curve point by the spline walk
      // from its start.
      cv->LineTo(s[start].x, s[start].y);
    } else {
      cv->LineTo(s[start].x, s[start].y);
    }
  };
  for (size_t i = 0; i < n; ++i) {
    const bool off = kinds[i] & TTH_POINT::kOffCurve;
    // The first point opens a contour even without the flag, so start is right from the beginning.
    if (i == 0 || (kinds[i] & TTH_POINT::kContourStart)) {
      if (i > 0) close(i);
      start = i;
      if (off && i + 1 < n) {
        // A contour that starts off the curve begins at the midpoint to
        // its last point, found when closing; start at the point itself.
        cv->MoveTo(s[i].x, s[i].y);
      } else {
        cv->MoveTo(s[i].x, s[i].y);
      }
      continue;
    }
    // An off-curve point that follows an on-curve one draws nothing yet: where its curve ends
    // depends on the next point, so drawing lags one point behind.
    const bool prevOff = kinds[i - 1] & TTH_POINT::kOffCurve;
    if (!off) {
      if (prevOff && i - 1 != start)
        cv->SplineTo(s[i - 1].x, s[i - 1].y, s[i].x, s[i].y);
      else
        cv->LineTo(s[i].x, s[i].y);
    } else if (prevOff && i - 1 != start) {
      // Two control points in a row imply an on-curve point halfway between them. For on (0,0),
      // off (10,20), off (30,20), on (40,0) the first curve ends at (20,20), and the second runs
      // from there to (40,0) with control point (30,20).
      cv->SplineTo(s[i - 1].x, s[i - 1].y, (s[i - 1].x + s[i].x) / 2, (s[i - 1].y + s[i].y) / 2);
    }
  }
  // The loop closes a contour when it meets the next one, so the last has to be closed here.
  close(n);
}

}  // namespace

// The last two entries of points are the side-bearing points, origin first, and do not belong to a
// contour. Style 0 adds control lines, node markers and the origin and advance icons; a higher
// style draws small squares on the on-curve points. A null pen with style 0 leaves the outline
// itself out, which Paint uses for composites.
void TTTOOL::DrawOutline(CANVAS* cv, const GRECT& client, HPEN pen, const std::vector<TTH_POINT>& points, int style) {
  const size_t total = points.size();
  // Without this check the unsigned subtraction below would wrap around to a huge count.
  if (total < 2) return;
  const size_t n = total - 2;
  std::vector<IPOINT> s(total);
  std::vector<uint16> kinds(total);
  for (size_t i = 0; i < total; ++i) s[i] = ToScreen(points[i]), kinds[i] = points[i].kind;
  // The side-bearing points: lines across the view.
  cv->SelectPen(Pen(pen ? PAINT_RESOURCES::kPenDashedGrey : PAINT_RESOURCES::kPenLightBlue));
  for (size_t i = n; i < total; ++i) {
    // The lines run a little beyond the client area at both ends, so they cross the view without a
    // gap at its edge.
    cv->MoveTo(s[i].x, client.top - 2);
    cv->LineTo(s[i].x, client.bottom + 2);
  }
  if (pen || style > 0) {
    cv->SelectPen(pen ? pen : Pen(PAINT_RESOURCES::kPenGrey));
    WalkOutline(cv, s, kinds, n);
  }
  if (style == 0) {
    // Control lines and point markers.
    cv->SelectPen(Pen(PAINT_RESOURCES::kPenLightGrey));
    size_t start = 0;
    for (size_t i = 0; i < n; ++i) {
      if (kinds[i] & TTH_POINT::kContourStart) start = i;
      // The following point, or the contour's start when this is its last. With a contour of
      // points 4 to 7 and the next one starting at 8, point 7 leads back to point 4.
      const size_t next = (i + 1 < n && !(kinds[i + 1] & TTH_POINT::kContourStart)) ? i + 1 : start;
      if ((kinds[i] & TTH_POINT::kOffCurve) || (kinds[next] & TTH_POINT::kOffCurve)) {
        cv->MoveTo(s[i].x, s[i].y);
        cv->LineTo(s[next].x, s[next].y);
      }
    }
    // The strip holds a second set of markers 21 pixels further down, taken when the option is on.
    // Without options the first set is used.
    const int large = g_options && g_options->EditBitmapStyle ? 21 : 0;
    HBITMAP strip = g_paintResources->Bitmap(PAINT_RESOURCES::kStripNodes);
    for (size_t i = 0; i < n; ++i) {
      // Being off the curve is tested first, so a contour that starts with a control point shows
      // the control marker and not the start marker. Column 4 begins at x = 28 in the strip.
      const int column = (kinds[i] & TTH_POINT::kOffCurve) ? 4 : (kinds[i] & TTH_POINT::kContourStart) ? 1 : 0;
      // AND with the mask, then OR with the picture, as in DrawIcon, but in this strip the mask
      // lies 7 pixels below its picture.
      cv->BlitBitmapAligned(strip, s[i].x, s[i].y, column * 7, 7 + large, 7, 7, IMAGE::kSrcAnd,
                            CANVAS::kAlignCentreX | CANVAS::kAlignCentreY);
      cv->BlitBitmapAligned(strip, s[i].x, s[i].y, column * 7, large, 7, 7, IMAGE::kSrcPaint,
                            CANVAS::kAlignCentreX | CANVAS::kAlignCentreY);
    }
    DrawIcon(cv, s[n].x, s[n].y + 2, kIconOrigin, CANVAS::kAlignCentreX);
    DrawIcon(cv, s[n + 1].x, s[n + 1].y + 2, kIconAdvance, CANVAS::kAlignCentreX);
  } else {
    HBITMAP strip = g_paintResources->Bitmap(PAINT_RESOURCES::kStripSquares);
    for (size_t i = 0; i < n; ++i)
      if (kinds[i] & TTH_POINT::kOnCurve)
        cv->BlitBitmapAligned(strip, s[i].x, s[i].y, 3 * style, 0, 3, 3, IMAGE::kSrcCopy,
                              CANVAS::kAlignCentreX | CANVAS::kAlignCentreY);
  }
}

// Draws the ink pixels of an image whose lower left pixel is at column ox and row oy of the pixel
// grid; rows count upward. Pixels appear as full squares or as dots, and frame adds a border
// around the whole image.
void TTTOOL::DrawBitmap(CANVAS* cv, const IMAGE& image, int ox, int oy, bool squares, bool frame, HBRUSH brush) {
  if (!image.data || !view->map) return;
  const double f = Factor();
  // At least one screen pixel, so the image does not vanish when zoomed far out.
  const int e = std::max(1, Round(f * std::fabs(view->map->scaleX)));
  // Each cell's corner is rounded by itself, so neighbouring squares can end up a pixel apart; the
  // extra pixel closes such gaps.
  const int grow = squares ? 1 : 0;
  cv->SelectPen(HPEN(GetStockObject(NULL_PEN)));
  for (int32 j = 0; j < image.height; ++j)
    for (int32 i = 0; i < image.width; ++i) {
      if (image.IsBackground(i, j)) continue;
      IPOINT p;
      view->view.MapPointInt(&p, Round((ox + i) * f) + interpreter.originX, Round((oy + j) * f) + interpreter.originY);
      // The mapped point is the cell's lower left corner, and screen y grows downward, so the box
      // reaches up from p.y. With ox = 1, i = 2 and a factor of 100 the cell's left edge is 300
      // units right of the origin.
      const GRECT box{p.x, p.y - e, p.x + e + grow, p.y + grow};
      if (squares) {
        cv->FillRect(box, brush);
      } else {
        cv->SelectBrush(brush);
        // The dot sits in the middle of the cell with a quarter of its size as radius: a cell of
        // 20 gives a centre 10 pixels in and a radius of 5.
        const int cx = p.x + e / 2, cy = p.y - e / 2, r = std::max(1, e / 4);
        cv->Ellipse(GRECT{cx - r, cy - r, cx + r + 1, cy + r + 1});
      }
    }
  if (frame) {
    IPOINT a, b;
    view->view.MapPointInt(&a, Round(ox * f) + interpreter.originX, Round(oy * f) + interpreter.originY);
    view->view.MapPointInt(&b, Round((ox + image.width) * f) + interpreter.originX,
                           Round((oy + image.height) * f) + interpreter.originY);
    const int g = e / 3;
    // Font y and screen y run opposite ways, so the corners are sorted before the box is widened
    // by a third of a cell on each side.
    cv->XorFrameRegion(GRECT{std::min(a.x, b.x) - g, std::min(a.y, b.y) - g, std::max(a.x, b.x) + g,
                             std::max(a.y, b.y) + g});
  }
}

void TTTOOL::DrawCommand(CANVAS* cv, int index) {
  const TTH_COMMAND* c = interpreter.At(index);
  const int n = int(interpreter.unhintedPoints.size());
  // p[0] is the point the command acts on. A command whose point is not in the current outline is
  // left out instead of reading past the list.
  if (!c || c->p[0] < 0 || c->p[0] >= n) return;
  const bool horizontal = TthToolState().direction == 1;
  // Link, align and interpolation commands of the other direction are not drawn, but deltas are,
  // in another colour.
  const bool mine = Horizontal(c->type) == horizontal;
  const IPOINT p = PointOnScreen(c->p[0]);
  cv->SelectPen(Pen(PAINT_RESOURCES::kPenTeal));
  auto stemName = [&](const IPOINT& at, int stem, const IPOINT& q) {
    if (stem < 0) return;
    const double dx = q.x - p.x, dy = q.y - p.y;
    // When the two points are about 12 screen pixels apart or less, the name would cover them and
    // is left out: offsets of 9 and 9 give 162 and pass, 8 and 9 give 145 and do not.
    if (dx * dx + dy * dy <= 150) return;
    const QString name = StemLabelFor(Horizontal(c->type), stem);
    if (name.isEmpty()) return;
    cv->SelectFont(g_paintResources->Font(PAINT_RESOURCES::kFontSmall12));
    cv->SetTextColors(0x000000, win::RGB(210, 210, 210));
    cv->SetBkMode(win::OPAQUE);
    // The box is fitted to the measured text; 30 pixels serve when there is no target to measure
    // with.
    const int w = cv->target ? cv->target->GetTextExtentPoint(name).cx : 30;
    cv->DrawText(GRECT{at.x + 10, at.y - 3, at.x + 14 + w, at.y + 10}, name, DT_LEFT | DT_SINGLELINE, false,
                 IMAGE::kSrcCopy);
  };
  switch (c->type) {
    case kTthAlignTop:
    case kTthAlignBottom:
      if (horizontal) return;
      DrawIcon(cv, p.x, p.y, c->type == kTthAlignTop ? kIconTop : kIconBottom,
               c->type == kTthAlignTop ? (CANVAS::kAlignCentreX | CANVAS::kAlignBottom) : CANVAS::kAlignCentreX);
      return;
    case kTthAlignH:
    case kTthAlignV: {
      if (!mine) return;
      const bool v = c->type == kTthAlignV;
      static constexpr int kH[5][2] = {{11, 13}, {13, -1}, {11, -1}, {15, -1}, {28, -1}};
      static constexpr int kV[5][2] = {{10, 12}, {12, -1}, {10, -1}, {14, -1}, {27, -1}};
      // The clamp keeps an odd kind inside the five-row tables. Kind 0 has two icons, one on each
      // side of the point; the others have -1 in the second place and show one icon on it. A
      // vertical kind 2 shows cell 10 alone.
      const int k = std::clamp(c->p[1], 0, 4);
      const int* cells = v ? kV[k] : kH[k];
      if (cells[1] >= 0) {
        DrawIcon(cv, p.x, p.y, cells[0], (v ? CANVAS::kAlignBottom : CANVAS::kAlignRight) | CANVAS::kAlignCentreX);
        DrawIcon(cv, p.x, p.y, cells[1], v ? CANVAS::kAlignCentreX : (CANVAS::kAlignLeft | CANVAS::kAlignCentreY));
      } else {
        DrawIcon(cv, p.x, p.y, cells[0], CANVAS::kAlignCentreX | CANVAS::kAlignCentreY);
      }
      return;
    }
    case kTthSingleLinkH:
    case kTthSingleLinkV:
    case kTthDoubleLinkH:
    case kTthDoubleLinkV: {
      if (!mine || c->p[1] < 0 || c->p[1] >= n) return;
      const IPOINT q = PointOnScreen(c->p[1]);
      IPOINT k[2];
      LinkCurve(p, q, c->type, k);
      const bool single = c->type == kTthSingleLinkH || c->type == kTthSingleLinkV;
      cv->MoveTo(p.x, p.y);
      cv->CurveArrow(k[0].x, k[0].y, k[1].x, k[1].y, q.x, q.y, 8, true);
      // The way back uses the same two control points in reverse order, so it follows the same
      // curve and just adds an arrowhead at the first point.
      if (!single) {
        cv->MoveTo(q.x, q.y);
        cv->CurveArrow(k[1].x, k[1].y, k[0].x, k[0].y, p.x, p.y, 8, true);
      }
      const IPOINT m = CommandAnchor(c);
      const int stem = c->p[2];
      DrawIcon(cv, m.x, m.y, single ? (stem == -1 ? kIconLink : kIconLinkStem) : (stem < 0 ? kIconDouble : kIconDoubleStem),
               CANVAS::kAlignCentreX | CANVAS::kAlignCentreY);
      // A stem of -1 gets no mark. A value of 0 or more gets the mark and, with room for it, a
      // name; one below -1 gets the mark without a name, since stemName returns on negative
      // numbers.
      if (stem != -1) DrawIcon(cv, m.x, m.y, kIconStemMark, CANVAS::kAlignCentreX | CANVAS::kAlignCentreY);
      stemName(m, stem, q);
      // A destination alignment exists for single links and is shown at the point that is moved,
      // with its kind as dots 8 pixels below; a negative value means none.
      if (single && c->p[3] >= 0) {
        DrawIcon(cv, q.x, q.y, kIconDestination, CANVAS::kAlignCentreX | CANVAS::kAlignCentreY);
        DrawKindStrip(cv, q.x, q.y + 8, c->p[3]);
      }
      return;
    }
    case kTthInterpolateH:
    case kTthInterpolateV: {
      if (!mine) return;
      // p[1] and p[2] are the two reference points. A bad one is skipped by itself, so the other
      // arrow and the icon still appear.
      for (int b = 1; b <= 2; ++b) {
        if (c->p[b] < 0 || c->p[b] >= n) continue;
        const IPOINT q = PointOnScreen(c->p[b]);
        IPOINT k[2];
        LinkCurve(p, q, c->type, k);
        cv->MoveTo(p.x, p.y);
        cv->CurveArrow(k[0].x, k[0].y, k[1].x, k[1].y, q.x, q.y, 8, true);
      }
      DrawIcon(cv, p.x, p.y, kIconInterpolate, CANVAS::kAlignCentreX | CANVAS::kAlignCentreY);
      if (c->p[3] >= 0) {
        DrawIcon(cv, p.x + 8, p.y + 8, kIconDestination, CANVAS::kAlignCentreX | CANVAS::kAlignCentreY);
        DrawKindStrip(cv, p.x + 8, p.y + 16, c->p[3]);
      }
      return;
    }
    case kTthMiddleDeltaH:
    case kTthMiddleDeltaV:
    case kTthFinalDeltaH:
    case kTthFinalDeltaV: {
      const bool final = c->type == kTthFinalDeltaH || c->type == kTthFinalDeltaV;
      // p[2] to p[3] is the ppem range, both ends included. For 10 to 14, ppem 12 draws the shift,
      // while 15 shows the ring icon on the point and nothing more.
      if (ppem_ < c->p[2] || ppem_ > c->p[3]) {
        DrawIcon(cv, p.x, p.y, final ? kIconFinalOut : kIconMiddleOut, CANVAS::kAlignCentreX | CANVAS::kAlignCentreY);
        return;
      }
      const IPOINT e = CommandAnchor(c);
      cv->SelectPen(Pen(mine ? PAINT_RESOURCES::kPenTeal : PAINT_RESOURCES::kPenDarkCyan));
      cv->MoveTo(p.x, p.y);
      cv->LineTo(e.x, e.y);
      const bool hz = Horizontal(c->type);
      if (mine) {
        cv->SelectPen(Pen(PAINT_RESOURCES::kPenDottedYellow));
        // Two dotted lines flank the shift line one pixel to either side, so they are offset
        // across it: in y for a horizontal delta, in x for a vertical one.
        for (int side : {-1, 1}) {
          cv->MoveTo(p.x + (hz ? 0 : side), p.y + (hz ? side : 0));
          cv->LineTo(e.x + (hz ? 0 : side), e.y + (hz ? side : 0));
        }
        cv->SelectPen(Pen(PAINT_RESOURCES::kPenTeal));
      }
      // A tick across the end.
      cv->MoveTo(e.x - (hz ? 0 : 3), e.y - (hz ? 3 : 0));
      cv->LineTo(e.x + (hz ? 0 : 4), e.y + (hz ? 4 : 0));
      DrawIcon(cv, e.x, e.y, final ? kIconFinalIn : kIconMiddleIn, CANVAS::kAlignCentreX | CANVAS::kAlignCentreY);
      return;
    }
    default:
      return;
  }
}

QString TTTOOL::StemLabelFor(bool horizontalCommand, int stem) const {
  // Horizontal commands link across the font's vertical stems.
  return StemLabel(view ? view->font : nullptr, horizontalCommand, stem);
}

void TTTOOL::DrawCommandHighlight(CANVAS* cv, int index) {
  const TTH_COMMAND* c = interpreter.At(index);
  const int n = int(interpreter.unhintedPoints.size());
  if (!c || c->p[0] < 0 || c->p[0] >= n) return;
  // Unlike the gesture marks, this is drawn with a plain pen. Drawing it again does not remove it;
  // that takes a repaint. It also does not look at the direction shown.
  cv->SelectPen(HighlightPen());
  // Without this the rectangle would be filled and hide the command's icon.
  cv->SelectBrush(HBRUSH(GetStockObject(NULL_BRUSH)));
  const IPOINT p = PointOnScreen(c->p[0]);
  // The range test depends on the four link types being neighbours in their enumeration, with
  // these two as first and last.
  const bool link = c->type >= kTthSingleLinkH && c->type <= kTthDoubleLinkV;
  const bool interpolation = c->type == kTthInterpolateH || c->type == kTthInterpolateV;
  if (link || interpolation) {
    for (int b = 1; b <= (interpolation ? 2 : 1); ++b) {
      if (c->p[b] < 0 || c->p[b] >= n) continue;
      const IPOINT q = PointOnScreen(c->p[b]);
      IPOINT k[2];
      LinkCurve(p, q, c->type, k);
      cv->MoveTo(p.x, p.y);
      cv->CurveTo(k[0].x, k[0].y, k[1].x, k[1].y, q.x, q.y);
    }
  } else {
    const IPOINT a = CommandAnchor(c);
    cv->Rectangle(GRECT{a.x - 5, a.y - 5, a.x + 6, a.y + 6});
  }
  cv->SelectPen(Pen(PAINT_RESOURCES::kPenBlack));
}

void TTTOOL::Paint(CANVAS* cv) {
  // The helpers called from here use the view, its map and the paint resources, partly without
  // checking them, so nothing is drawn until all are there.
  if (!ready || !view || !view->HasGlyph() || !view->map || !g_paintResources || !cv) return;
  GLYPH* g = view->glyph;
  const GRECT client = view->ClientRect();
  const double f = Factor();
  const double sx = view->map->scaleX, sy = view->map->scaleY;
  // Pens, brushes and modes selected below stay in the device context until the RestoreDC at the
  // end. A new early return in between would have to restore it as well.
  cv->SaveDC();
  cv->SetROP2(R2_COPYPEN);

  // The visible area in font units.
  IRECT visible;
  visible.Set(view->map->ToGlyphX(client.left), view->map->ToGlyphY(client.top), view->map->ToGlyphX(client.right),
              view->map->ToGlyphY(client.bottom));
  // Grid columns and rows that can be seen, with one to spare on each side. For a visible range of
  // 120 to 480, an origin of 0 and a factor of 50, k runs from 1 to 11.
  const int k0 = int(std::floor((visible.xmin - interpreter.originX) / f)) - 1;
  const int k1 = int(std::ceil((visible.xmax - interpreter.originX) / f)) + 1;
  const int j0 = int(std::floor((visible.ymin - interpreter.originY) / f)) - 1;
  const int j1 = int(std::ceil((visible.ymax - interpreter.originY) / f)) + 1;
  // Below five screen pixels per grid pixel, lines and centres would run together, so both are
  // left out.
  const bool gridShown = std::fabs(f * sx) >= 5;

  // Pixel grid.
  if (gridLines && gridShown) {
    for (int k = k0; k <= k1; ++k) {
      IPOINT s;
      // Each line is rounded from its own multiple instead of adding a rounded step, so errors do
      // not pile up. A factor of 170.67 gives 171, 341 and 512.
      view->view.MapPointInt(&s, Round(k * f) + interpreter.originX, 0);
      cv->PatternVLine(client.top - 1, client.bottom + 1, s.x, PATCOPY);
    }
    for (int j = j0; j <= j1; ++j) {
      IPOINT s;
      view->view.MapPointInt(&s, 0, Round(j * f) + interpreter.originY);
      cv->PatternHLine(client.left - 1, client.right + 1, s.y, PATCOPY);
    }
  }

  // Zones.
  const int nb = int(interpreter.fontBottomZones.size());
  // Zone numbers count the bottom zones first, then the top ones. A bottom zone reaches down from
  // its position, a top zone up: position 0 and width 20 give -20 to 0 at the bottom, 700 and 15
  // give 700 to 715 at the top. The extra pixel keeps a zone visible whose two edges meet on the
  // screen.
  auto band = [&](int zone, int* top, int* bottom) {
    const SHINT z = zone < nb ? interpreter.fontBottomZones[size_t(zone)] : interpreter.fontTopZones[size_t(zone - nb)];
    const int lo = zone < nb ? z.position - z.width : z.position;
    const int hi = zone < nb ? z.position : z.position + z.width;
    IPOINT a, b;
    view->view.MapPointInt(&a, 0, lo + interpreter.originY);
    view->view.MapPointInt(&b, 0, hi + interpreter.originY);
    *top = std::min(a.y, b.y), *bottom = std::max(a.y, b.y) + 1;
  };
  for (int z = 0; z < ZoneCount(); ++z) {
    int t, b;
    band(z, &t, &b);
    cv->SelectPen(Pen(PAINT_RESOURCES::kPenGrey));
    cv->SelectBrush(Brush(PAINT_RESOURCES::kBrushChecker));
    // The rectangle sticks out past both sides of the view, so its side borders are not seen and
    // the zone looks endless.
    cv->Rectangle(GRECT{client.left - 4, t, client.right + 4, b});
  }
  if (selectedZone >= 0 && selectedZone < ZoneCount()) {
    int t, b;
    band(selectedZone, &t, &b);
    cv->SelectPen(Pen(PAINT_RESOURCES::kPenLightBlue));
    cv->SelectBrush(Brush(PAINT_RESOURCES::kBrushCyan2));
    cv->Rectangle(GRECT{client.left - 4, t, client.right + 4, b});
    // The zone as the interpreter rounded it at the ppem.
    const SHINT w = selectedZone < nb ? interpreter.BottomZone(selectedZone) : interpreter.TopZone(selectedZone - nb);
    // The interpreter gives the position in 64ths of a pixel but the width in whole pixels.
    // Position 640 and width 1 at a factor of 100 become 1000 and 100 font units.
    const int rounded = Round(w.position / 64.0 * f);
    const int height = Round(w.width * f);
    IPOINT a, c, o;
    const int lo = selectedZone < nb ? rounded - height : rounded;
    view->view.MapPointInt(&a, 0, lo + interpreter.originY);
    view->view.MapPointInt(&c, 0, lo + height + interpreter.originY);
    view->view.MapPointInt(&o, 0, ZonePosition(selectedZone) + interpreter.originY);
    cv->SelectPen(Pen(PAINT_RESOURCES::kPenLightRed));
    cv->SelectBrush(Brush(PAINT_RESOURCES::kBrushPaleYellow));
    cv->Rectangle(GRECT{client.left - 4, std::min(a.y, c.y), client.right + 4, std::max(a.y, c.y) + 1});
    IPOINT r;
    view->view.MapPointInt(&r, 0, rounded + interpreter.originY);
    cv->SelectPen(Pen(PAINT_RESOURCES::kPenLightBlue));
    // The arrow at the right edge leads from the position set in the font to the rounded one,
    // showing how far rounding moved the zone.
    cv->MoveTo(client.right - 2, o.y);
    cv->ArrowTo(client.right - 2, r.y, 6);
  }

  // Bitmaps and the raster.
  const int at = g->FindBitmap(ppem_);
  // Stays null when there is no bitmap at this ppem or its slot has no image, so the tests below
  // need to look at one pointer only.
  const IMAGESLOT* own = at >= 0 && g->bitmaps[size_t(at)].image ? &g->bitmaps[size_t(at)] : nullptr;
  // Converts 64ths to whole pixels rounding down, since C++ division rounds toward zero: 65 gives
  // 1, -64 gives -1 and -65 gives -2.
  const int rx = rasterBox.xmin / 64 - (rasterBox.xmin < 0 && rasterBox.xmin % 64 ? 1 : 0);
  const int ry = rasterBox.ymin / 64 - (rasterBox.ymin < 0 && rasterBox.ymin % 64 ? 1 : 0);
  HBRUSH lightGrey = SolidBrush(win::RGB(192, 192, 192));
  if (mode == ID_TTH_BITMAP) {
    if (own)
      DrawBitmap(cv, *own->image, own->a, own->b, true, true, HBRUSH(GetStockObject(BLACK_BRUSH)));
    else if (raster.data)
      DrawBitmap(cv, raster, rx, ry, false, true, lightGrey);
  } else {
    if (resultingImage && own) {
      DrawBitmap(cv, *own->image, own->a, own->b, true, false, SolidBrush(win::RGB(224, 224, 224)));
      if (TthToolState().highlightDifferences && raster.data) {
        // Where the two differ, over both boxes.
        const int x0 = std::min<int>(own->a, rx), y0 = std::min<int>(own->b, ry);
        // The box covers both images, so the loop also visits pixels that lie outside one of them.
        // Columns 0 to 5 and 1 to 7 make a box from 0 to 7.
        const int x1 = std::max<int>(own->a + own->image->width, rx + raster.width);
        const int y1 = std::max<int>(own->b + own->image->height, ry + raster.height);
        IMAGE diff;
        // An int thrown while the difference image is made costs just the red pixels; the rest of
        // the picture is still drawn and the canvas restored.
        try {
          diff.Create(x1 - x0, y1 - y0);
          // Starts as all background; clearing a bit makes a pixel that DrawBitmap will draw.
          diff.Fill(true);
          for (int j = y0; j < y1; ++j)
            for (int i = x0; i < x1; ++i) {
              const bool a = !own->image->IsBackground(i - own->a, j - own->b);
              const bool b = !raster.IsBackground(i - rx, j - ry);
              if (a != b) diff.SetBit(i - x0, j - y0, false);
            }
          DrawBitmap(cv, diff, x0, y0, true, false, SolidBrush(win::RGB(255, 0, 0)));
        } catch (int) {
        }
      }
    }
    if (resultingImage && raster.data) DrawBitmap(cv, raster, rx, ry, squarePixels != 0, false, lightGrey);
  }
  // Pixel centres.
  if (pixelCenters && gridShown) {
    cv->SelectPen(Pen(PAINT_RESOURCES::kPenGrey));
    cv->SelectBrush(lightGrey);
    for (int j = j0; j <= j1; ++j)
      for (int k = k0; k <= k1; ++k) {
        IPOINT s;
        view->view.MapPointInt(&s, Round((k + 0.5) * f) + interpreter.originX, Round((j + 0.5) * f) + interpreter.originY);
        cv->Ellipse(GRECT{s.x - 1, s.y - 1, s.x + 2, s.y + 2});
      }
  }

  // Outlines: the unhinted one with its markers (a composite's components
  // by the glyph painter), then the grid-fitted one.
  if (g->HasData(GLYPH::kDataComponents)) {
    // The null pen leaves the contours to the glyph painter, while markers, control lines and side
    // bearings still come from the hinting points.
    DrawOutline(cv, client, nullptr, interpreter.unhintedPoints, 0);
    view->painter.OutlineGlyph(&view->view, cv, Pen(PAINT_RESOURCES::kPenDottedBlack), view->Glyphs(), -1, 0.0);
  } else {
    DrawOutline(cv, client, Pen(PAINT_RESOURCES::kPenBlack), interpreter.unhintedPoints, 0);
  }
  if (hintedOutline) DrawOutline(cv, client, Pen(PAINT_RESOURCES::kPenGrey), interpreter.points, 3);

  // Point numbers: white digits on black.
  if (pointNumbers) {
    // Counts the two side-bearing points too, so they carry the last two numbers.
    const int n = int(interpreter.unhintedPoints.size());
    for (int i = 0; i < n; ++i) {
      const IPOINT s = PointOnScreen(i);
      const int digits = i < 10 ? 1 : i < 100 ? 2 : i < 1000 ? 3 : 4;
      // The black box must come first, as the digits are combined with what lies beneath them.
      // Each digit takes 5 pixels, so number 12 gets a box 12 pixels wide.
      cv->FillBlack(GRECT{s.x + 2, s.y + 2, s.x + 4 + 5 * digits, s.y + 9});
      cv->DrawNumber(s.x + 3, s.y + 3, i, 0, IMAGE::kSrcInvert);
    }
  }

  // Zone labels and the font's zone deltas.
  if (!(view->view.flags & VIEWXFORM::kPrinting)) {
    for (int z = 0; z < ZoneCount(); ++z) {
      IPOINT s;
      view->view.MapPointInt(&s, 0, ZonePosition(z) + interpreter.originY);
      DrawIcon(cv, ZoneMarkerX(z), s.y, z < nb ? kIconBottomZone : kIconTopZone,
               CANVAS::kAlignCentreX | CANVAS::kAlignCentreY);
    }
    const EXARRAY<TTINFO_ZONEDELTA>& deltas = view->font->ttinfo.zoneDeltas;
    for (int i = 0; i < deltas.count; ++i) {
      const TTINFO_ZONEDELTA& d = deltas.items[i];
      // A delta may name a zone the font does not have; it is skipped before ZoneMarkerX and
      // ZonePosition are asked about it.
      if (d.zone < 0 || d.zone >= ZoneCount()) continue;
      const int x = ZoneMarkerX(d.zone);
      IPOINT s;
      view->view.MapPointInt(&s, 0, ZonePosition(d.zone) + interpreter.originY);
      if (d.ppem == ppem_) {
        // Shifts are in eighths of a pixel. With shift 4, a factor of 100 and sy = -0.2 the end
        // lies 10 screen pixels above the zone's position.
        const int end = s.y + Round(d.shift / 8.0 * f * sy);
        cv->SelectPen(Pen(PAINT_RESOURCES::kPenTeal));
        cv->MoveTo(x, s.y);
        cv->LineTo(x, end);
        // One pixel back toward the zone, so a teal tick lies just inside the black one at the
        // end.
        const int before = end + (end > s.y ? -1 : 1);
        cv->MoveTo(x - 3, before);
        cv->LineTo(x + 4, before);
        cv->SelectPen(Pen(PAINT_RESOURCES::kPenBlack));
        cv->MoveTo(x - 3, end);
        cv->LineTo(x + 4, end);
        DrawIcon(cv, x, s.y, kIconZoneDeltaHere, CANVAS::kAlignCentreX | CANVAS::kAlignCentreY);
      } else {
        DrawIcon(cv, x, s.y, kIconZoneDeltaOther, CANVAS::kAlignCentreX | CANVAS::kAlignCentreY);
      }
    }
  }

  // Commands and problems.
  for (int i = 0; i < interpreter.Count(); ++i) DrawCommand(cv, i);
  const int direction = TthToolState().direction;
  for (const TTH_PROBLEM& p : interpreter.problems) {
    // The list can hold problems of both directions; the ones for the direction not shown are left
    // out, as are those whose command number is out of range.
    if (p.direction != direction || p.command < 0 || p.command >= interpreter.Count()) continue;
    const IPOINT a = CommandAnchor(interpreter.At(p.command));
    // Not centred, unlike most command icons, so the marker does not land squarely on the icon at
    // the same anchor.
    DrawIcon(cv, a.x, a.y, kIconProblem, 0);
  }

  // Marks and the gesture's feedback.
  DrawPointMark(cv, menuPoint);
  DrawPointMark(cv, firstPoint);
  DrawPointMark(cv, basePoint);
  // The self-erasing marks have to be put back by each paint and after the opaque layers. A later
  // call meant to erase one would otherwise draw it instead.
  DrawPressedPoint(cv);
  DrawDeltaDrag(cv);
  DrawZoneDrag(cv);
  if (highlightedCommand >= 0) DrawCommandHighlight(cv, highlightedCommand);
  (void)sy;
  cv->RestoreDC();
}
