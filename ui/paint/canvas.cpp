/*
 * Wraps a GDI-style context, target, with drawing of paths, arrows, strip pictures, numbers, text,
 * frames and focus marks. Path calls keep a current point and a count of pieces, which arrows and
 * ClosePath rely on, so SetPathStart comes before a contour and ClosePath after it. BeginBuffer
 * redirects target to an off-screen bitmap, or to the window's own surface where that works, and
 * EndBuffer finishes the picture in the window. Between them GrabPixels exposes the raw pixels,
 * MarkPixels names areas whose fourth byte needs mending and FlushPixels mends them. Pictures are
 * blitted from a memory context that can stay open over several calls.
 */
#include "ui/paint/canvas.h"

#include <QRegion>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <memory>
#include <unordered_map>

#include "model/base.h"
#include "model/geometry.h"
#include "model/options.h"
#include "model/segments.h"
#include "ui/paint/paint_resources.h"

namespace {

PAINT_RESOURCES* Res() { return g_paintResources; }
HPEN SharedPen(int i) { return Res() ? Res()->Pen(i) : nullptr; }
HBRUSH SharedBrush(int i) { return Res() ? Res()->Brush(i) : nullptr; }
HBITMAP SharedStrip(int i) { return Res() ? Res()->Bitmap(i) : nullptr; }

// Text drawn as a mask (the glyph view's position labels, one for every
// node) is laid out and rasterised once: the same text in the same box, font
// and format gives the same mask at every repaint, wherever it lands. Kept
// per thread, dropped whole past kTextMaskBytes.
struct TEXT_MASK_KEY {
  QString text;
  uint32 layout;  // TextLayoutId
  uint32 format;
  int w, h;
  bool operator==(const TEXT_MASK_KEY& o) const {
    return layout == o.layout && format == o.format && w == o.w && h == o.h && text == o.text;
  }
};

struct TEXT_MASK_HASH {
  size_t operator()(const TEXT_MASK_KEY& k) const {
    return qHash(k.text, (size_t(k.layout) << 40) ^ (size_t(k.format) << 24) ^
                             (size_t(uint32(k.w)) << 12) ^ size_t(uint32(k.h)));
  }
};

struct TEXT_MASKS {
  static constexpr int64 kTextMaskBytes = int64(16) << 20;
  struct Drop {
    void operator()(GdiBitmap* b) const { win::DeleteObject(b); }
  };
  std::unordered_map<TEXT_MASK_KEY, std::unique_ptr<GdiBitmap, Drop>, TEXT_MASK_HASH> masks;
  int64 bytes = 0;
};

TEXT_MASKS& TextMasks() {
  thread_local TEXT_MASKS masks;
  return masks;
}

}  // namespace

CANVAS::CANVAS() { placeholder = CreateBitmap(1, 1, 1, 1, nullptr); }

// Order matters. The memory context goes first, as it may still have placeholder selected, and the
// buffer goes before ReleaseWindow so that target is back at the window's context when that is
// released.
CANVAS::~CANVAS() {
  CloseBitmapDC();
  DiscardBuffer();
  win::DeleteObject(placeholder);
  ReleaseWindow();
  FreePixels();
}

// ---- life and selection ----

void CANVAS::ShareFrom(const CANVAS& o) {
  // Takes over the drawing state without ownership: with borrowed_ set, EndBuffer and
  // DiscardBuffer only deal with this canvas's pixel view and leave the bitmap and the context's
  // saved state to o.
  target = o.target;
  paint = o.paint;
  curX = o.curX;
  curY = o.curY;
  pathStartX = o.pathStartX;
  pathStartY = o.pathStartY;
  pieces = o.pieces;
  selectedPen = o.selectedPen;
  selectedBrush = o.selectedBrush;
  selectedFont = o.selectedFont;
  bufferX = o.bufferX;
  bufferY = o.bufferY;
  bufferW = o.bufferW;
  bufferH = o.bufferH;
  direct_ = o.direct_;
  directRect_ = o.directRect_;
  windowIsBuffer_ = o.windowIsBuffer_;
  sharedBuffer_ = o.bufferBitmap ? o.bufferBitmap : o.sharedBuffer_;
  borrowed_ = true;
}

void CANVAS::AttachWindow(DCWindow* w) {
  if (target || !w) return;
  window = w;
  target = w->GetDC();
  if (target) target->SetBkMode(win::TRANSPARENT);
}

void CANVAS::ReleaseWindow() {
  if (window && target) window->ReleaseDC(target);
  window = nullptr;
  target = nullptr;
}

// A null pen is recorded in selectedPen but the context keeps the one it had; the same holds for
// brushes and fonts below.
void CANVAS::SelectPen(HPEN pen) {
  if (pen && target) target->SelectObject(pen);
  selectedPen = pen;
}

void CANVAS::SelectBrush(HBRUSH brush) {
  if (brush && target) target->SelectObject(brush);
  selectedBrush = brush;
}

void CANVAS::SelectFont(HFONT font) {
  if (font && target) target->SelectObject(font);
  selectedFont = font;
}

void CANVAS::SetROP2(int mode) {
  if (target) target->SetROP2(mode);
}

int CANVAS::SaveDC() { return target ? target->SaveDC() : 0; }

// Only the context's state goes back. The current point, pieces, selectedPen, selectedBrush and
// selectedFont keep their latest values.
void CANVAS::RestoreDC() {
  if (target) target->RestoreDC(-1);
}

void CANVAS::SetTextColor(COLORREF c) {
  if (target) target->SetTextColor(c);
}

void CANVAS::SetBkColor(COLORREF c) {
  if (target) target->SetBkColor(c);
}

void CANVAS::SetBkMode(int mode) {
  if (target) target->SetBkMode(mode);
}

void CANVAS::SetTextColors(COLORREF text, COLORREF background) {
  SetTextColor(text);
  SetBkColor(background);
}

// ---- path and lines ----

void CANVAS::MoveTo(int x, int y) {
  if (target) target->MoveTo(x, y);
  curX = x;
  curY = y;
}

void CANVAS::LineTo(int x, int y) {
  if (target) target->LineTo(x, y);
  curX = x;
  curY = y;
  pieces++;
}

namespace {

// The control box of the points grown by 10 pixels; the empty box when it
// would not be ordered.
GRECT GrownBox(std::initializer_list<IPOINT> pts) {
  int64 l = INT64_MAX, t = INT64_MAX, r = INT64_MIN, b = INT64_MIN;
  for (const IPOINT& p : pts) {
    l = std::min<int64>(l, p.x);
    t = std::min<int64>(t, p.y);
    r = std::max<int64>(r, p.x);
    b = std::max<int64>(b, p.y);
  }
  l -= 10;
  t -= 10;
  r += 10;
  b += 10;
  auto clamp = [](int64 v) { return int(std::clamp<int64>(v, INT32_MIN, INT32_MAX)); };
  if (l > r || t > b) return {INT32_MAX, INT32_MAX, -INT32_MAX, -INT32_MAX};
  return {clamp(l), clamp(t), clamp(r), clamp(b)};
}

}  // namespace

void CANVAS::SplineTo(int cx, int cy, int x, int y) {
  IPOINT p0(curX, curY), p1(cx, cy), p2(x, y);
  // A curve out of view is not flattened, but the current point still moves and 3 is added to
  // pieces, so that ClosePath does not take the contour for a single line.
  if (!target || !target->RectVisible(GrownBox({p0, p1, p2}))) {
    pieces += 3;
    MoveTo(x, y);
    return;
  }
  // The quadratic raised to a cubic, then flattened.
  CURVE curve(p0, IPOINT((p0.x + 2 * p1.x) / 3, (p0.y + 2 * p1.y) / 3),
              IPOINT((p2.x + 2 * p1.x) / 3, (p2.y + 2 * p1.y) / 3), p2);
  // From (0,0) over (30,60) to (60,0) the cubic's inner points are (20,40) and (40,40). The last
  // flattened point is skipped and the line goes to (x, y) itself, so the end is exact. These
  // lines bypass LineTo, which is why the current point and pieces are updated by hand.
  IPOINT buffer[40] = {};
  int n = curve.Flatten(buffer, 30);
  target->MoveTo(curX, curY);
  for (int i = 0; i + 1 < n; i++) target->LineTo(buffer[i].x, buffer[i].y);
  target->LineTo(x, y);
  curX = x;
  curY = y;
  pieces += n;
}

void CANVAS::CurveTo(int c1x, int c1y, int c2x, int c2y, int x, int y) {
  IPOINT p0(curX, curY), p1(c1x, c1y), p2(c2x, c2y), p3(x, y);
  if (!target || !target->RectVisible(GrownBox({p0, p1, p2, p3}))) {
    pieces += 3;
    MoveTo(x, y);
    return;
  }
  CURVE curve(p0, p1, p2, p3);
  IPOINT buffer[40] = {};
  int n = curve.Flatten(buffer, 30);
  target->MoveTo(curX, curY);
  for (int i = 0; i + 1 < n; i++) target->LineTo(buffer[i].x, buffer[i].y);
  target->LineTo(x, y);
  curX = x;
  curY = y;
  pieces += n;
}

// With counts, n is the number of polylines and counts holds the points of each; without it, n is
// the number of points. The canvas's current point and pieces stay as they are.
void CANVAS::Polyline(const GPOINT* points, const int* counts, int n) {
  if (n <= 0 || !points || !target) return;
  if (counts)
    target->PolyPolyline(points, counts, n);
  else
    target->Polyline(points, n);
}

void CANVAS::HLine(int x0, int x1, int y) {
  MoveTo(x0, y);
  LineTo(x1, y);
}

void CANVAS::VLine(int y0, int y1, int x) {
  MoveTo(x, y0);
  LineTo(x, y1);
}

void CANVAS::CrossBox(const GRECT& b) {
  if (!target) return;
  target->SaveDC();
  target->SelectObject(GetStockObject(BLACK_PEN));
  target->MoveTo(b.left, b.top);
  target->LineTo(b.right, b.bottom);
  target->MoveTo(b.right - 1, b.top);
  target->LineTo(b.left, b.bottom);
  target->RestoreDC(-1);
}

void CANVAS::SetPathStart(int x, int y) {
  pathStartX = x;
  pathStartY = y;
  pieces = 0;
}

// With one piece the closing line would only retrace it, so nothing is drawn unless force is set.
// The context's earlier pen is put back afterwards, and selectedPen is not touched. A negative
// arrowLength takes the length from the options, or 0 without options.
void CANVAS::ClosePath(bool arrow, bool force, int arrowLength, HPEN pen) {
  if (!force && pieces <= 1) return;
  if (!target) return;
  HPEN use = pen ? pen : SharedPen(PAINT_RESOURCES::kPenClosepath);
  HPEN before = target->CurrentPen();
  if (use) target->SelectObject(use);
  if (arrow) {
    if (arrowLength < 0) arrowLength = g_options ? g_options->ClosepathArrowLen : 0;
    ArrowTo(pathStartX, pathStartY, arrowLength);
  } else {
    LineTo(pathStartX, pathStartY);
  }
  if (before) target->SelectObject(before);
}

// ---- arrows ----

void CANVAS::ArrowHead(double dx, double dy, int x, int y, double length) {
  // (dx, dy) is a unit vector pointing at the tip (x, y). Each barb starts a units back along it
  // and b units to the side: with direction (1,0) and length 10 the barbs start at (x - 10, y + 3)
  // and (x - 10, y - 3). Both end at the tip, so the current point is left there.
  const double a = length * 0.9659258262891;  // cos 15 degrees
  const double b = length * 0.2588190451025;  // sin 15 degrees
  MoveTo(RoundInt(x - a * dx - b * dy), RoundInt(y - a * dy + b * dx));
  LineTo(x, y);
  MoveTo(RoundInt(x - a * dx + b * dy), RoundInt(y - a * dy - b * dx));
  LineTo(x, y);
}

void CANVAS::ArrowTo(int x, int y, int maxLength) {
  if (x == curX && y == curY) return;
  double ddx = double(x) - curX, ddy = double(y) - curY;
  double d = std::sqrt(ddx * ddx + ddy * ddy);
  // Too short for an arrow: nothing is drawn and the current point stays where it was.
  if (d < 2) return;
  LineTo(x, y);
  ArrowHead(ddx / d, ddy / d, x, y, std::min(d, double(maxLength)));
}

// Draws the head without the line, then moves the current point to (x, y) as if the line had been
// drawn.
void CANVAS::LineArrow(int x, int y, int maxLength, bool atEnd) {
  if (x == curX && y == curY) return;
  double ddx = double(x) - curX, ddy = double(y) - curY;
  double d = std::sqrt(ddx * ddx + ddy * ddy);
  if (d < 2) return;
  double len = std::min(d / 2, double(maxLength));
  double ux = ddx / d, uy = ddy / d;
  int tipX = x, tipY = y;
  if (!atEnd) {
    // Away from the end the head is centred on the middle of the line. From (0,0) to (100,0) with
    // maxLength 10, tipX = 100 - 50 + 5 = 55, so the head covers about 45 to 55.
    tipX = x - (x - curX) / 2 + RoundInt(ux * len / 2);
    tipY = y - (y - curY) / 2 + RoundInt(uy * len / 2);
  }
  ArrowHead(ux, uy, tipX, tipY, len);
  MoveTo(x, y);
  pieces++;
}

namespace {
// A zero vector gives a zero direction instead of a division by zero; ArrowHead then collapses to
// the tip.
void Normalise(double x, double y, double* ux, double* uy) {
  double d = std::sqrt(x * x + y * y);
  if (d == 0) {
    *ux = *uy = 0;
  } else {
    *ux = x / d;
    *uy = y / d;
  }
}
double Dist(double x0, double y0, double x1, double y1) {
  return std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0));
}
}  // namespace

// The length of the control polygon stands in for that of the curve, which is never longer; the
// head takes at most half of it.
void CANVAS::SplineArrow(int cx, int cy, int x, int y, int maxLength, bool atEnd) {
  double total = Dist(curX, curY, cx, cy) + Dist(cx, cy, x, y);
  if (total < 2) return;
  double len = std::min(total / 2, double(maxLength));
  double ux, uy;
  int tipX, tipY;
  if (atEnd) {
    tipX = x;
    tipY = y;
    Normalise(double(x) - cx, double(y) - cy, &ux, &uy);
  } else {
    // The point of the quadratic at t = 1/2, where its tangent is parallel to the line from start
    // to end. From (0,0) over (30,60) to (60,0) it is (30,30).
    tipX = RoundInt((double(curX) + 2.0 * cx + x) / 4);
    tipY = RoundInt((double(curY) + 2.0 * cy + y) / 4);
    Normalise(double(x) - curX, double(y) - curY, &ux, &uy);
  }
  ArrowHead(ux, uy, tipX, tipY, len);
  MoveTo(x, y);
  pieces += 3;
}

void CANVAS::CurveArrow(int c1x, int c1y, int c2x, int c2y, int x, int y, int maxLength,
                        bool atEnd) {
  double total = Dist(curX, curY, c1x, c1y) + Dist(c1x, c1y, c2x, c2y) + Dist(c2x, c2y, x, y);
  if (total < 2) return;
  double len = std::min(total / 2, double(maxLength));
  double ux, uy;
  int tipX, tipY;
  if (atEnd) {
    tipX = x;
    tipY = y;
    Normalise(double(x) - c2x, double(y) - c2y, &ux, &uy);
  } else {
    tipX = RoundInt((double(curX) + 3.0 * c1x + 3.0 * c2x + x) / 8);
    tipY = RoundInt((double(curY) + 3.0 * c1y + 3.0 * c2y + y) / 8);
    Normalise(double(x) - curX, double(y) - curY, &ux, &uy);
  }
  ArrowHead(ux, uy, tipX, tipY, len);
  MoveTo(x, y);
  pieces += 3;
}

// ---- off-screen buffer ----

void CANVAS::BeginBuffer() {
  GdiDC* windowDC = paint.hdc;
  if (!windowDC) return;
  if (borrowed_) {
    // A buffer of its own from now on.
    FreePixels();
    borrowed_ = false;
    sharedBuffer_ = nullptr;
    // direct_ must be cleared before DiscardBuffer, which would otherwise restore the window's
    // context to a state that this canvas did not save.
    direct_ = false;
  }
  DiscardBuffer();
  windowIsBuffer_ = false;
  const GRECT& r = paint.rcPaint;
  // Even origins keep the two-pixel patterns on the same window pixels.
  bufferX = r.left & ~1;
  bufferY = r.top & ~1;
  // One column and one row more than the paint area; EndBuffer and the direct clip leave them out.
  // rcPaint from 5 to 20 gives bufferX = 4 and bufferW = 17, and 16 columns, 4 to 19, reach the
  // window.
  bufferW = r.right - bufferX + 1;
  bufferH = r.bottom - bufferY + 1;
  if (bufferW > 0 && bufferH > 0 && windowDC->Surface() && !windowDC->IsVector()) {
    // The window's context draws on a persistent back buffer: paint there
    // directly when the part of the paint area it may touch is one
    // rectangle (then a pixel view of it is that rectangle too).
    GPOINT vp = windowDC->GetViewportOrg();
    QRect shown(bufferX + vp.x, bufferY + vp.y, bufferW - 1, bufferH - 1);
    QRegion visible = windowDC->ClipRegion().intersected(shown);
    if (visible.rectCount() <= 1) {
      direct_ = true;
      directRect_ = visible.boundingRect();
      windowIsBuffer_ = true;
      target = windowDC;
      bufferSaveLevel = windowDC->SaveDC();
      // The clip comes before the whitening, so the extra column and row of the window stay
      // untouched.
      windowDC->IntersectClipRect(bufferX, bufferY, bufferX + bufferW - 1, bufferY + bufferH - 1);
      windowDC->PatBlt(bufferX, bufferY, bufferW, bufferH, WHITENESS);
      target->SetBkMode(win::TRANSPARENT);
      return;
    }
  }
  bufferBitmap = (bufferW > 0 && bufferH > 0) ? CreateColorBitmap(bufferW, bufferH) : nullptr;
  if (bufferBitmap) {
    bufferDC = GdiDC::CreateCompatibleDC(windowDC);
    bufferPrevBitmap = bufferDC->SelectObject(bufferBitmap);
    bufferSaveLevel = bufferDC->SaveDC();
    bufferDC->PatBlt(0, 0, bufferW, bufferH, WHITENESS);
    bufferDC->IntersectClipRect(0, 0, bufferW, bufferH);
    // The shift comes after the clip, which is given in the bitmap's own coordinates from 0. From
    // here on callers draw with window coordinates, and bufferX lands on column 0.
    bufferDC->SetViewportOrg(-bufferX, -bufferY);
    target = bufferDC.get();
  } else {
    // Without a buffer, drawing goes straight to the window.
    windowIsBuffer_ = true;
    target = windowDC;
    windowDC->PatBlt(bufferX, bufferY, bufferW, bufferH, WHITENESS);
    bufferSaveLevel = 0;
  }
  target->SetBkMode(win::TRANSPARENT);
}

// A borrower only mends its pixels and leaves copying to the canvas it shares with; in direct mode
// the drawing is on the window's surface already. Without a buffer there is nothing to copy.
void CANVAS::EndBuffer() {
  if (borrowed_) {
    FlushPixels();
    FreePixels();
    return;
  }
  if (direct_) {
    FlushPixels();
    DiscardBuffer();
    return;
  }
  if (!bufferBitmap || !bufferDC) return;
  // The shift must be undone so that source point (0, 0) of the copy is the bitmap's corner again.
  // FlushPixels runs before the copy, so the window receives mended pixels.
  bufferDC->SetViewportOrg(0, 0);
  FlushPixels();
  if (paint.hdc)
    paint.hdc->BitBlt(bufferX, bufferY, bufferW - 1, bufferH - 1, bufferDC.get(), 0, 0, SRCCOPY);
  DiscardBuffer();
}

void CANVAS::DiscardBuffer() {
  if (borrowed_) {
    FreePixels();
    return;
  }
  if (direct_) {
    // What was drawn is in the window's buffer already; only the context's
    // state goes back.
    direct_ = false;
    if (paint.hdc) paint.hdc->RestoreDC(bufferSaveLevel);
    bufferSaveLevel = 0;
    FreePixels();
    return;
  }
  if (!bufferBitmap) return;
  if (bufferDC) {
    bufferDC->RestoreDC(bufferSaveLevel);
    bufferDC->SelectObject(bufferPrevBitmap);
  }
  if (target == bufferDC.get()) target = paint.hdc;  // never leave it dangling
  bufferDC.reset();
  win::DeleteObject(bufferBitmap);
  bufferBitmap = nullptr;
  bufferPrevBitmap = nullptr;
  FreePixels();
}

// Sets up a view of the surface, not a copy, so it must not be used after the buffer is gone.
// Marks that FlushPixels has not yet handled are lost here.
int CANVAS::GrabPixels() {
  FreePixels();
  QImage* image = nullptr;
  QRect area;  // device pixels of the image
  int originX = 0, originY = 0;
  if (direct_ && paint.hdc) {
    image = paint.hdc->Surface();
    area = directRect_;
    GPOINT vp = paint.hdc->GetViewportOrg();
    originX = area.left() - vp.x;
    originY = area.top() - vp.y;
  } else if (HBITMAP buffer = bufferBitmap ? bufferBitmap : sharedBuffer_) {
    image = &buffer->image;
    area = QRect(0, 0, buffer->Width(), buffer->Height());
    originX = bufferX;
    originY = bufferY;
  }
  if (!image || image->isNull() || area.isEmpty()) return 0;
  pixelsStride = int(image->bytesPerLine());
  // pixels points at the view's first pixel, four bytes each, while the stride is that of the
  // whole image, so rows must be stepped by pixelsStride and not by pixelsW * 4.
  pixels = image->bits() + size_t(area.top()) * size_t(pixelsStride) + size_t(area.left()) * 4;
  pixelsX = originX;
  pixelsY = originY;
  pixelsW = area.width();
  pixelsH = area.height();
  return 1;
}

void CANVAS::MarkPixels(const GRECT& box) {
  if (!pixels) return;
  QRect view(0, 0, pixelsW, pixelsH);
  // Working in 64 bits and clamping to the view allows boxes partly or wholly outside it. With
  // pixelsX = 10, a box from 5 to 20 marks columns 0 to 9.
  int64 l = int64(box.left) - pixelsX, t = int64(box.top) - pixelsY;
  int64 r = int64(box.right) - pixelsX, b = int64(box.bottom) - pixelsY;
  l = std::clamp<int64>(l, 0, pixelsW);
  r = std::clamp<int64>(r, 0, pixelsW);
  t = std::clamp<int64>(t, 0, pixelsH);
  b = std::clamp<int64>(b, 0, pixelsH);
  if (l >= r || t >= b) return;
  marked_ |= QRect(int(l), int(t), int(r - l), int(b - t)).intersected(view);
}

void CANVAS::FlushPixels() {
  // The view's pixels are the surface's own. Every drawing operation and
  // blended writer keeps the fourth byte (not part of the colour) opaque, so
  // only what MarkPixels named is mended; reading the whole view back would
  // cost as much again as painting it.
  if (!pixels) return;
  const size_t stride = size_t(pixelsStride);
  if (!marked_.isEmpty()) {
    for (int y = marked_.top(); y <= marked_.bottom(); y++) {
      auto* row = reinterpret_cast<uint32*>(pixels + size_t(y) * stride);
      for (int x = marked_.left(); x <= marked_.right(); x++) row[x] |= 0xFF000000u;
    }
    marked_ = QRect();
  }
#ifndef NDEBUG
  // A writer that left the fourth byte clear without naming it would leave
  // pixels that are not opaque in the window's picture.
  for (int y = 0; y < pixelsH; y++) {
    const auto* row = reinterpret_cast<const uint32*>(pixels + size_t(y) * stride);
    for (int x = 0; x < pixelsW; x++)
      assert((row[x] >> 24) == 0xFF && "pixel view written without MarkPixels");
  }
#endif
}

void CANVAS::FreePixels() {
  pixels = nullptr;
  marked_ = QRect();
  pixelsStride = 0;
  pixelsX = pixelsY = 0;
  pixelsW = pixelsH = 0;
}

// ---- strips and markers ----

void CANVAS::OpenBitmapDC() {
  // Does nothing when already open, so a caller may open it around several blits. Selecting
  // placeholder yields the context's first bitmap, which CloseBitmapDC puts back before the
  // context goes.
  if (memDC || !target) return;
  memDC = GdiDC::CreateCompatibleDC(target);
  memFirstBitmap = memDC->SelectObject(placeholder);
}

void CANVAS::CloseBitmapDC() {
  if (!memDC) return;
  memDC->SelectObject(memFirstBitmap);
  memDC.reset();
  memFirstBitmap = nullptr;
  stripInMemDC = nullptr;
}

// Returns true only when this call opened the context, and the caller must then close it.
// stripInMemDC saves reselecting the same strip for consecutive cells, so code that selects
// another bitmap must keep it up to date.
bool CANVAS::SelectStripBitmap(HBITMAP bitmap) {
  bool opened = false;
  if (!memDC) {
    OpenBitmapDC();
    opened = memDC != nullptr;
  }
  if (memDC && bitmap && bitmap != stripInMemDC) {
    memDC->SelectObject(bitmap);
    stripInMemDC = bitmap;
  }
  return opened;
}

int CANVAS::BlitBitmap(HBITMAP bitmap, int x, int y, int w, int h, int sx, int sy, uint32 rop) {
  if (!bitmap || !target) return 0;
  bool opened = SelectStripBitmap(bitmap);
  if (!memDC) return 0;
  int r = target->BitBlt(x, y, w, h, memDC.get(), sx, sy, rop) ? 1 : 0;
  if (opened) CloseBitmapDC();
  return r;
}

int CANVAS::StretchBitmap(HBITMAP bitmap, int x, int y, int w, int h, int sx, int sy, int sw,
                          int sh, uint32 rop) {
  if (!bitmap || !target) return 0;
  bool opened = SelectStripBitmap(bitmap);
  if (!memDC) return 0;
  int r = target->StretchBlt(x, y, w, h, memDC.get(), sx, sy, sw, sh, rop) ? 1 : 0;
  if (opened) CloseBitmapDC();
  return r;
}

int CANVAS::BlitBitmapAligned(HBITMAP bitmap, int x, int y, int sx, int sy, int w, int h,
                              uint32 rop, int align) {
  // (x, y) is the anchor the cell is aligned to. With w = 7 and x = 100, right alignment starts at
  // 93 and centring at 97; other values keep x as the left edge.
  switch (align & kAlignHorizontal) {
    case kAlignRight:
      x -= w;
      break;
    case kAlignCentreX:
      x -= w / 2;
      break;
    default: break;
  }
  switch (align & kAlignVertical) {
    case kAlignBottom:
      y -= h;
      break;
    case kAlignCentreY:
      y -= h / 2;
      break;
    default: break;
  }
  return BlitBitmap(bitmap, x, y, w, h, sx, sy, rop);
}

int CANVAS::BlitCell(HBITMAP bitmap, int x, int y, int cellW, int cellH, uint32 cell, uint32 rop,
                     int align) {
  // The low word is the column and the high word the row: 0x00010002 with cells of 9 x 9 reads
  // from (18, 9).
  int col = int(cell & 0xFFFF), row = int(cell >> 16);
  return BlitBitmapAligned(bitmap, x, y, cellW * col, cellH * row, cellW, cellH, rop, align);
}

void CANVAS::NodeMarker(int x, int y, int cell) {
  BlitBitmap(SharedStrip(PAINT_RESOURCES::kStripNodeMarkers), x - 3, y - 3, 7, 7, 7 * cell, 0,
             SRCXNOR);
}

void CANVAS::MarkerAtMidpoint(int x0, int y0, int x1, int y1) {
  NodeMarker((x0 + x1) / 2, (y0 + y1) / 2, 3);
}

void CANVAS::CornerMarkers(int x0, int y0, int x1, int y1) {
  OpenBitmapDC();
  NodeMarker(x0, y0, 2);
  NodeMarker(x1, y0, 2);
  NodeMarker(x0, y1, 2);
  NodeMarker(x1, y1, 2);
  CloseBitmapDC();
}

void CANVAS::DotMarker(int x, int y, int size, bool square) {
  if (!target) return;
  // The + 1 makes up for the exclusive right and bottom edges. Size 5 covers x - 2 to x + 2; size
  // 4 gives the same, since half is 2 for both.
  int half = size / 2;
  if (square)
    target->Rectangle(x - half, y - half, x + half + 1, y + half + 1);
  else
    target->Ellipse(x - half, y - half, x + half + 1, y + half + 1);
}

// Uses the 6 x 8 digits, while DrawNumber takes the 4 x 5 ones. The minus sign follows the digits
// 0 to 9 in the strip: for -15 the cells are 10, 1 and 5, read from x = 60, 6 and 30. The longest
// int, 11 characters and the terminator, fits the buffer.
void CANVAS::DrawNumberSmall(int x, int y, int value) {
  char text[16];
  int n = std::snprintf(text, sizeof text, "%i", value);
  HBITMAP strip = SharedStrip(PAINT_RESOURCES::kStripDigits);
  bool opened = !memDC;
  if (opened) OpenBitmapDC();
  for (int i = 0; i < n; i++) {
    int cell = text[i] == '-' ? 10 : text[i] - '0';
    BlitBitmap(strip, x + 6 * i, y, 6, 8, 6 * cell, 0, SRCINVERT);
  }
  if (opened) CloseBitmapDC();
}

void CANVAS::DrawNumber(int x, int y, int value, int flags, uint32 rop) {
  char text[16];
  int n = std::snprintf(text, sizeof text, "%i", value);
  // Digits are 4 wide and set 5 apart. The number 120 takes 15 pixels, so right alignment starts
  // at x - 15 and centring at x - 7; kNumberRight wins when both flags are given.
  if (flags & kNumberRight)
    x -= 5 * n;
  else if (flags & kNumberCentred)
    x -= (5 * n) / 2;
  HBITMAP strip = SharedStrip(PAINT_RESOURCES::kStripSmallDigits);
  bool opened = !memDC;
  if (opened) OpenBitmapDC();
  for (int i = 0; i < n; i++) {
    int cell = text[i] == '-' ? 10 : text[i] - '0';
    BlitBitmap(strip, x + 5 * i, y, 4, 5, 4 * cell, 0, rop);
  }
  if (opened) CloseBitmapDC();
}

void CANVAS::DrawText(const GRECT& box, const QString& text, uint32 format, bool mask,
                      uint32 rop) {
  if (!target) return;
  if (!mask) {
    GRECT r = box;
    target->DrawText(text, &r, format);
    return;
  }
  int w = box.Width(), h = box.Height();
  if (w <= 0 || h <= 0) return;
  TEXT_MASKS& masks = TextMasks();
  // What decides a mask besides the text: its box, the format, the font and
  // the text scale of the device it is drawn on.
  TEXT_MASK_KEY key{text, TextLayoutId(target->CurrentFont(), target->TextScale()), format, w, h};
  auto found = masks.masks.find(key);
  HBITMAP temp = found != masks.masks.end() ? found->second.get() : nullptr;
  const bool made = !temp;
  if (made) temp = CreateBitmap(w, h, 1, 1, nullptr);
  if (!temp) return;
  bool opened = !memDC;
  if (opened) OpenBitmapDC();
  if (!memDC) {
    if (made) win::DeleteObject(temp);
    return;
  }
  HGDIOBJ previous = memDC->SelectObject(temp);
  if (made) {
    memDC->PatBlt(0, 0, w, h, WHITENESS);
    memDC->SetTextColor(0);
    memDC->SetBkMode(win::TRANSPARENT);
    HGDIOBJ oldFont =
        target->CurrentFont() ? memDC->SelectObject(target->CurrentFont()) : nullptr;
    GRECT inner{0, 0, w, h};
    memDC->DrawText(text, &inner, format);
    if (oldFont) memDC->SelectObject(oldFont);
  }
  target->BitBlt(box.left, box.top, w, h, memDC.get(), 0, 0, rop);
  // The mask must leave the memory context before it is deleted or cached. stripInMemDC then
  // follows what is really selected, or SelectStripBitmap could skip a selection that is needed.
  memDC->SelectObject(previous);
  stripInMemDC = dynamic_cast<HBITMAP>(previous);
  if (made) {
    // A 40 x 12 mask with five characters counts 1920 + 10 + 64 = 1994 bytes. The text is measured
    // before the key is moved away. A mask beyond the whole limit is deleted after this one use.
    const int64 size = int64(w) * h * 4 + key.text.size() * 2 + 64;
    if (masks.bytes + size > TEXT_MASKS::kTextMaskBytes) {
      masks.masks.clear();
      masks.bytes = 0;
    }
    if (size <= TEXT_MASKS::kTextMaskBytes) {
      masks.masks.emplace(std::move(key), temp);
      masks.bytes += size;
    } else {
      win::DeleteObject(temp);
    }
  }
  if (opened) CloseBitmapDC();
}

void CANVAS::XorCircle(int x, int y, int r) {
  if (!target) return;
  // With XOR drawing, the same circle drawn again removes it. Saving the state brings back pen,
  // brush and mode afterwards. With r = 3 the circle is 7 pixels wide, centred on x.
  target->SaveDC();
  target->SelectObject(GetStockObject(WHITE_PEN));
  if (HBRUSH b = SharedBrush(PAINT_RESOURCES::kBrushDarkGrey)) target->SelectObject(b);
  target->SetROP2(R2_XORPEN);
  target->Ellipse(x - r, y - r, x + r + 1, y + r + 1);
  target->RestoreDC(-1);
}

// ---- frames and fills ----

void CANVAS::Rectangle(const GRECT& b) {
  if (target) target->Rectangle(b.left, b.top, b.right, b.bottom);
}

void CANVAS::Ellipse(const GRECT& b) {
  if (target) target->Ellipse(b.left, b.top, b.right, b.bottom);
}

void CANVAS::Arc(const GRECT& b, int xs, int ys, int xe, int ye) {
  if (target) target->Arc(b.left, b.top, b.right, b.bottom, xs, ys, xe, ye);
}

void CANVAS::FillRect(const GRECT& b, HBRUSH brush) {
  if (target && brush) target->FillRect(b, brush);
}

void CANVAS::FrameRect(const GRECT& b, HBRUSH brush) {
  if (target && brush) target->FrameRect(b, brush);
}

void CANVAS::FrameBlack(const GRECT& b) {
  FrameRect(b, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}
void CANVAS::FrameHighlight(const GRECT& b) {
  FrameRect(b, SharedBrush(PAINT_RESOURCES::kBrushLightYellow));
}
void CANVAS::FillHighlight(const GRECT& b) {
  FillRect(b, SharedBrush(PAINT_RESOURCES::kBrushLightYellow));
}
void CANVAS::FrameButtonFace(const GRECT& b) {
  FrameRect(b, SharedBrush(PAINT_RESOURCES::kBrushButtonFace));
}
void CANVAS::FillButtonFace(const GRECT& b) {
  FillRect(b, SharedBrush(PAINT_RESOURCES::kBrushButtonFace));
}
void CANVAS::FillButtonShadow(const GRECT& b) {
  FillRect(b, SharedBrush(PAINT_RESOURCES::kBrushButtonShadow));
}

void CANVAS::FillBlack(const GRECT& b) {
  if (target) target->PatBlt(b.left, b.top, b.right - b.left, b.bottom - b.top, BLACKNESS);
}

void CANVAS::FillWhite(const GRECT& b) {
  if (target) target->PatBlt(b.left, b.top, b.right - b.left, b.bottom - b.top, WHITENESS);
}

void CANVAS::FillSolid(const GRECT& b, COLORREF color) {
  if (!target) return;
  target->SetBkColor(color);
  target->FillOpaque(b);
}

void CANVAS::InvertRect(const GRECT& b) {
  if (target) target->InvertRect(b);
}

void CANVAS::PatternHLine(int x0, int x1, int y, uint32 rop) {
  SelectBrush(SharedBrush(PAINT_RESOURCES::kBrushChecker));
  if (target) target->PatBlt(x0, y, x1 - x0, 1, rop);
}

void CANVAS::PatternVLine(int y0, int y1, int x, uint32 rop) {
  SelectBrush(SharedBrush(PAINT_RESOURCES::kBrushChecker));
  if (target) target->PatBlt(x, y0, 1, y1 - y0, rop);
}

// Callers have to check target first. The lines go through MoveTo and LineTo, so each call moves
// the current point and adds 2 to pieces.
void CANVAS::DrawFrameLines(int pen, const GPOINT (&p)[3]) {
  if (HPEN h = SharedPen(pen)) target->SelectObject(h);
  MoveTo(p[0].x, p[0].y);
  LineTo(p[1].x, p[1].y);
  LineTo(p[2].x, p[2].y);
}

void CANVAS::Frame3DThinRaised(const GRECT& b) {
  if (!target) return;
  HPEN before = target->CurrentPen();
  int l = b.left, t = b.top, r = b.right, bt = b.bottom;
  // Lines leave out their last pixel, as in GDI, so ending at t - 1 still paints row t. The second
  // stroke stops before (l, bt - 1), which the first has painted.
  DrawFrameLines(22, {{l, bt - 1}, {r - 1, bt - 1}, {r - 1, t - 1}});
  DrawFrameLines(25, {{r - 2, t}, {l, t}, {l, bt - 1}});
  if (before) target->SelectObject(before);
}

void CANVAS::Frame3DThinSunken(const GRECT& b) {
  if (!target) return;
  HPEN before = target->CurrentPen();
  int l = b.left, t = b.top, r = b.right, bt = b.bottom;
  DrawFrameLines(25, {{l, bt - 1}, {r - 1, bt - 1}, {r - 1, t - 1}});
  DrawFrameLines(24, {{r - 2, t}, {l, t}, {l, bt - 1}});
  if (before) target->SelectObject(before);
}

void CANVAS::Frame3DRaised(const GRECT& b) {
  if (!target) return;
  HPEN before = target->CurrentPen();
  int l = b.left, t = b.top, r = b.right, bt = b.bottom;
  // Two nested frames of one pixel each, which is why RaisedButton fills only from 2 pixels
  // inside. The order counts: this first stroke runs into column l and row t, and the third paints
  // over those pixels.
  DrawFrameLines(24, {{l, bt - 2}, {r - 2, bt - 2}, {r - 2, t - 1}});
  DrawFrameLines(22, {{l, bt - 1}, {r - 1, bt - 1}, {r - 1, t - 1}});
  DrawFrameLines(25, {{r - 2, t}, {l, t}, {l, bt - 1}});
  DrawFrameLines(23, {{l + 1, bt - 3}, {l + 1, t + 1}, {r - 2, t + 1}});
  if (before) target->SelectObject(before);
}

void CANVAS::Frame3DSunken(const GRECT& b) {
  if (!target) return;
  HPEN before = target->CurrentPen();
  int l = b.left, t = b.top, r = b.right, bt = b.bottom;
  DrawFrameLines(24, {{l, bt - 1}, {l, t}, {r - 1, t}});
  DrawFrameLines(22, {{l + 1, bt - 2}, {l + 1, t + 1}, {r - 1, t + 1}});
  DrawFrameLines(23, {{r - 2, t + 1}, {r - 2, bt - 2}, {l + 1, bt - 2}});
  DrawFrameLines(25, {{r - 1, t}, {r - 1, bt - 1}, {l, bt - 1}});
  if (before) target->SelectObject(before);
}

void CANVAS::RaisedButton(const GRECT& b) {
  Frame3DRaised(b);
  FillButtonFace({b.left + 2, b.top + 2, b.right - 2, b.bottom - 2});
}

void CANVAS::SunkenButton(const GRECT& b) {
  Frame3DSunken(b);
  FillButtonFace({b.left + 2, b.top + 2, b.right - 2, b.bottom - 2});
}

void CANVAS::ThickFrame(const GRECT& b, int t) {
  FillSolid({b.left, b.top, b.left + t, b.bottom}, 0x000000);
  FillSolid({b.right - t, b.top, b.right, b.bottom}, 0x000042);
  FillSolid({b.left + t, b.top, b.right - t, b.top + t}, 0x000000);
  FillSolid({b.left + t, b.bottom - t, b.right - t, b.bottom}, 0x000000);
}

void CANVAS::XorFrameRegion(const GRECT& b) {
  if (!target) return;
  target->SaveDC();
  target->SetTextColor(0x000000);
  target->SetBkColor(0xFFFFFF);
  target->SetROP2(R2_XORPEN);
  target->FrameRectRegion(b, SharedBrush(PAINT_RESOURCES::kBrushChecker), 3, 3);
  target->RestoreDC(-1);
}

void CANVAS::FocusRect(const GRECT& b) {
  if (target) target->DrawFocusRect({b.left, b.top, b.right + 1, b.bottom + 1});
}

void CANVAS::FocusCross(const GRECT& b, uint32 point) {
  if (!target) return;
  // Both halves are signed 16-bit values, so 0xFFFF in the low word is x = -1.
  int x = int16(point & 0xFFFF), y = int16(point >> 16);
  target->DrawFocusRect({x, (b.top & ~1) - 1, b.right + 1, b.bottom + 1});
  target->DrawFocusRect({(b.left & ~1) - 1, b.top - 1, b.right + 1, y + 1});
}
