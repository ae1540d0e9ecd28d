// Anti-aliased drawing of the canvas: alpha blends into the pixel view,
// Wu lines, curves stepped one pixel at a time with subpixel dots, and the
// arrows and closing segments built on them. Integer arithmetic with
// truncating division throughout, so that pictures are exact.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "model/options.h"
#include "model/segments.h"
#include "ui/paint/canvas.h"

namespace {

// COLORREF holds red in the low byte while pixel memory starts with blue, so code writing bytes
// pairs index 0 with B and index 2 with R.
inline int R(COLORREF c) { return int(c & 0xFF); }
inline int G(COLORREF c) { return int((c >> 8) & 0xFF); }
inline int B(COLORREF c) { return int((c >> 16) & 0xFF); }

// One Wu line; plot(x, y, alpha) receives every pixel.
template <typename Plot>
void WuLine(int x0, int y0, int x1, int y1, Plot plot) {
  // Wrapping to signed 16 bits keeps each difference at 65535 or less, so the 16-bit left shifts
  // below still fit in uint32.
  x0 = int16(x0), y0 = int16(y0), x1 = int16(x1), y1 = int16(y1);
  // With y only ever growing, a line gives the same pixels whichever end is passed first.
  if (y1 < y0) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  plot(x0, y0, 255);
  int dx = x1 - x0;
  const int xdir = dx >= 0 ? 1 : -1;
  dx = std::abs(dx);
  int dy = y1 - y0;
  int x = x0, y = y0;
  if (dy == 0) {
    while (dx-- > 0) plot(x += xdir, y, 255);
    return;
  }
  if (dx == 0) {
    while (dy-- > 0) plot(x, ++y, 255);
    return;
  }
  if (dx == dy) {
    while (dy-- > 0) plot(x += xdir, ++y, 255);
    return;
  }
  // acc is the 16-bit fraction of the minor coordinate. For dx = 1, dy = 2, adjust is 32768, so
  // the middle row has w = 128 and its two pixels get alpha 127 and 128.
  uint16 acc = 0;
  if (dy > dx) {
    const uint32 adjust = (uint32(dx) << 16) / uint32(dy);
    for (int i = dy - 1; i > 0; i--) {
      const uint16 before = acc;
      acc = uint16(acc + adjust);
      // adjust lies between 1 and 65535 here, so acc fails to grow only when it wrapped, which is
      // the carry into the next whole pixel.
      if (acc <= before) x += xdir;
      y++;
      const int w = acc >> 8;
      plot(x, y, 255 - w);
      plot(x + xdir, y, w);
    }
  } else {
    const uint32 adjust = (uint32(dy) << 16) / uint32(dx);
    for (int i = dx - 1; i > 0; i--) {
      const uint16 before = acc;
      acc = uint16(acc + adjust);
      if (acc <= before) y++;
      x += xdir;
      const int w = acc >> 8;
      plot(x, y, 255 - w);
      // The second pixel is below in both x directions, because the swap made y ascend; the steep
      // case must follow xdir instead.
      plot(x, y + 1, w);
    }
  }
  plot(x1, y1, 255);
}

}  // namespace

void CANVAS::SetPixelAlpha(int x, int y, int alpha, COLORREF colour) {
  if (alpha <= 0 || !target) return;
  x = int16(x), y = int16(y);
  if (alpha >= 255) {
    target->SetPixel(x, y, colour & 0xFFFFFF);
    return;
  }
  // k is white's share, the same for each channel: alpha 128 turns a 0 channel into 127 and leaves
  // 255 at 255. The target is not read back, so a faint pixel replaces a darker one already there.
  const int a = alpha, k = 255 * (255 - a);
  const int r = (R(colour) * a + k) / 255, g = (G(colour) * a + k) / 255,
            b = (B(colour) * a + k) / 255;
  target->SetPixel(x, y, COLORREF(r | (g << 8) | (b << 16)));
}

// Clips to the view, so callers may pass points outside it. The fourth byte is left alone, which
// is why blended drawing needs no MarkPixels.
void CANVAS::BlendPixel(int x, int y, int alpha, COLORREF colour) {
  if (alpha <= 0 || !pixels) return;
  const int px = int(int16(x)) - pixelsX, py = int(int16(y)) - pixelsY;
  if (px < 0 || py < 0 || px >= pixelsW || py >= pixelsH) return;
  uint8* d = pixels + size_t(py) * size_t(pixelsStride) + size_t(px) * 4;
  const int a = std::min(alpha, 255), na = 255 - a;
  d[0] = uint8((B(colour) * a + d[0] * na) / 255);
  d[1] = uint8((G(colour) * a + d[1] * na) / 255);
  d[2] = uint8((R(colour) * a + d[2] * na) / 255);
}

void CANVAS::SplatSubpixel(int x, int y, int alpha, COLORREF colour, int scale) {
  if (!pixels) return;
  const int s = std::max(1, scale & 0xFF);
  if (y < pixelsY || x < pixelsX) return;
  // The dot is shared among four pixels by overlap. With s = 4, x = 9, y = 4 and alpha 255, pixel
  // (2, 1) gets 191, (3, 1) gets 63 and the row below 0. Truncation can lose a little, but the
  // shares never exceed alpha.
  const int ix = x / s, fx = x % s, iy = y / s, fy = y % s;
  const int s2 = s * s;
  BlendPixel(ix, iy, alpha * (s - fx) * (s - fy) / s2, colour);
  BlendPixel(ix + 1, iy, alpha * fx * (s - fy) / s2, colour);
  BlendPixel(ix, iy + 1, alpha * (s - fx) * fy / s2, colour);
  BlendPixel(ix + 1, iy + 1, alpha * fx * fy / s2, colour);
}

// Starts at the given point, not the current one, yet moves the current point and counts a piece
// even if every pixel is clipped.
void CANVAS::LineToBlended(int x0, int y0, int x1, int y1, COLORREF colour) {
  WuLine(x0, y0, x1, y1, [&](int x, int y, int a) { BlendPixel(x, y, a, colour); });
  curX = x1;
  curY = y1;
  pieces++;
}

// Unlike LineToBlended, leaves the current point and piece counter alone; callers update them.
void CANVAS::LineToPixels(int x0, int y0, int x1, int y1, COLORREF colour) {
  WuLine(x0, y0, x1, y1, [&](int x, int y, int a) { SetPixelAlpha(x, y, a, colour); });
}

namespace {

// Steps one monotone piece (1/s pixel units) one pixel along its major axis
// at a time, splatting each dot; the piece's start is the previous piece's
// end and is not drawn here.
void StepPiece(CANVAS* canvas, const CURVE& q, COLORREF colour, int s) {
  auto len = [](const IPOINT& a, const IPOINT& b) {
    return std::hypot(double(b.x) - a.x, double(b.y) - a.y);
  };
  // The control polygon is at least as long as the curve, so L / s is an upper estimate of its
  // length in pixels.
  const int L = int(len(q.p0, q.p1) + len(q.p1, q.p2) + len(q.p2, q.p3));
  if (L / s == 0) return;
  if (L / s == 1) {
    canvas->SplatSubpixel(q.p3.x, q.p3.y, 255, colour, s);
    return;
  }
  double dt = double(s) / L, t = 0;
  int cx = q.p0.x, cy = q.p0.y;
  // Each dot moves at least a pixel along the major axis, so the dots are
  // bounded by the piece's length; the guard only protects against a
  // parameter step that cannot settle.
  for (int guard = 0; t < 1 && guard < 64 * L + 64; guard++) {
    const DPOINT e = q.PointAt(t + dt);
    const int dx = RoundInt(e.x) - cx, dy = RoundInt(e.y) - cy;
    // At s = 1 the range test below would let m = 0 through, and s / m would divide by zero.
    if (dx == 0 && dy == 0) {
      dt *= 1.5;
      continue;
    }
    const bool xMajor = std::abs(dx) > std::abs(dy);
    const int m = xMajor ? std::abs(dx) : std::abs(dy);
    // A step is accepted when its major move is within one unit of s, for s = 16 from 15 to 17;
    // otherwise dt is adjusted and the point tried again.
    if (m > s + 1) {
      dt *= 0.5;
      continue;
    }
    if (m < s - 1) {
      dt *= 1.5;
      continue;
    }
    // Scales the move to exactly s along the major axis: dx = 17, dy = 5 at s = 16 becomes 16 and
    // 5. The next move is measured from this rounded dot, so rounding errors do not build up.
    const double f = double(s) / m;
    dt *= f;
    cx += RoundInt(dx * f);
    cy += RoundInt(dy * f);
    t += dt;
    const int off = xMajor ? std::abs(cx - q.p3.x) : std::abs(cy - q.p3.y);
    // Snaps to the exact end when almost there, within 1 unit for s = 16. Below s = 8 the limit is
    // 0 and this never applies.
    if (off < s / 8) {
      cx = q.p3.x;
      cy = q.p3.y;
      t = 1;
    }
    canvas->SplatSubpixel(cx, cy, 255, colour, s);
  }
}

// A Bezier curve stays inside the box of its control points; the margin covers neighbouring pixels
// that dots spill into. The 64-bit sums keep it from overflowing at extreme coordinates.
GRECT CurveBox(std::initializer_list<IPOINT> pts) {
  int64 l = INT64_MAX, t = INT64_MAX, r = INT64_MIN, b = INT64_MIN;
  for (const IPOINT& p : pts) {
    l = std::min<int64>(l, p.x);
    t = std::min<int64>(t, p.y);
    r = std::max<int64>(r, p.x);
    b = std::max<int64>(b, p.y);
  }
  auto clamp = [](int64 v) { return int(std::clamp<int64>(v, INT32_MIN, INT32_MAX)); };
  return {clamp(l - 10), clamp(t - 10), clamp(r + 10), clamp(b + 10)};
}

}  // namespace

int CANVAS::BezierAA(int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3,
                     COLORREF colour, int scale) {
  const GRECT box = CurveBox({IPOINT(x0, y0), IPOINT(x1, y1), IPOINT(x2, y2), IPOINT(x3, y3)});
  // Counted and moved before the visibility test, so a culled curve still leaves the path state
  // right for the next segment and for closing.
  pieces += 3;
  curX = x3;
  curY = y3;
  if (!target || !target->RectVisible(box)) return 0;
  const int s = std::max(1, scale & 0xFF);
  const CURVE curve(IPOINT(x0 * s, y0 * s), IPOINT(x1 * s, y1 * s), IPOINT(x2 * s, y2 * s),
                    IPOINT(x3 * s, y3 * s));
  // The curve's state travels with the callback, so painters may nest.
  curve.FindExtremes([&](double t1, double t2) { StepPiece(this, curve.Piece(t1, t2), colour, s); },
                     CURVE::kExtremesXY);
  return 1;
}

int CANVAS::SplineAA(int x0, int y0, int x1, int y1, int x2, int y2, COLORREF colour, int scale) {
  const GRECT box = CurveBox({IPOINT(x0, y0), IPOINT(x1, y1), IPOINT(x2, y2)});
  pieces += 2;
  curX = x2;
  curY = y2;
  if (!target || !target->RectVisible(box)) return 0;
  const int s = std::max(1, scale & 0xFF);
  const IPOINT p0(x0 * s, y0 * s), p1(x1 * s, y1 * s), p2(x2 * s, y2 * s);
  // Raises the quadratic to the equivalent cubic: 0, 30, 60 gets controls 20 and 40. Dividing
  // after scaling keeps the truncation below one subpixel.
  const CURVE curve(p0, IPOINT((p0.x + 2 * p1.x) / 3, (p0.y + 2 * p1.y) / 3),
                    IPOINT((p2.x + 2 * p1.x) / 3, (p2.y + 2 * p1.y) / 3), p2);
  curve.FindExtremes([&](double t1, double t2) { StepPiece(this, curve.Piece(t1, t2), colour, s); },
                     CURVE::kExtremesXY);
  return 1;
}

void CANVAS::ClosePathBlended(bool arrow, bool force, int arrowLength, COLORREF colour) {
  if (!force && pieces <= 1) return;
  colour &= 0xFFFFFF;
  if (arrow) {
    if (arrowLength < 0) arrowLength = g_options ? g_options->ClosepathArrowLen : 0;
    ArrowToBlended(pathStartX, pathStartY, arrowLength, colour);
  } else {
    LineToBlended(curX, curY, pathStartX, pathStartY, colour);
  }
}

// (dx, dy) must be a unit vector. Both strokes end at the tip: direction (1, 0), length 100 and
// tip (200, 50) start them at (103, 76) and (103, 24). They add two pieces and leave the current
// point on the tip.
void CANVAS::ArrowHeadBlended(double dx, double dy, int x, int y, double length,
                              COLORREF colour) {
  const double a = length * 0.9659258262891;  // cos 15 degrees
  const double b = length * 0.2588190451025;  // sin 15 degrees
  LineToBlended(RoundInt(x - a * dx - b * dy), RoundInt(y - a * dy + b * dx), x, y, colour);
  LineToBlended(RoundInt(x - a * dx + b * dy), RoundInt(y - a * dy - b * dx), x, y, colour);
}

void CANVAS::ArrowToBlended(int x, int y, int maxLength, COLORREF colour) {
  if (x == curX && y == curY) return;
  // Taken before the shaft is drawn, since LineToBlended moves the current point. Arrows shorter
  // than 2 pixels draw nothing and change no state.
  const double ddx = double(x) - curX, ddy = double(y) - curY;
  const double d = std::sqrt(ddx * ddx + ddy * ddy);
  if (d < 2) return;
  LineToBlended(curX, curY, x, y, colour);
  ArrowHeadBlended(ddx / d, ddy / d, x, y, std::min(d, double(maxLength)), colour);
  curX = x;
  curY = y;
}

void CANVAS::ArrowToPixels(int x, int y, int maxLength, COLORREF colour) {
  if (x == curX && y == curY) return;
  const double ddx = double(x) - curX, ddy = double(y) - curY;
  const double d = std::sqrt(ddx * ddx + ddy * ddy);
  if (d < 2) return;
  LineToPixels(curX, curY, x, y, colour);
  const double len = std::min(d, double(maxLength));
  const double ux = ddx / d, uy = ddy / d;
  const double a = len * 0.9659258262891, b = len * 0.2588190451025;
  LineToPixels(RoundInt(x - a * ux - b * uy), RoundInt(y - a * uy + b * ux), x, y, colour);
  LineToPixels(RoundInt(x - a * ux + b * uy), RoundInt(y - a * uy - b * ux), x, y, colour);
  // LineToPixels did not move the current point, so without this the next segment would start at
  // the arrow's tail.
  MoveTo(x, y);
}

// Draws just the head, for a quadratic curve from the current point, at most half the control
// polygon long.
void CANVAS::SplineArrowBlended(int cx, int cy, int x, int y, int maxLength, bool atEnd,
                                COLORREF colour) {
  const double total = std::hypot(double(cx) - curX, double(cy) - curY) +
                       std::hypot(double(x) - cx, double(y) - cy);
  if (total < 2) return;
  const double len = std::min(total / 2, double(maxLength));
  double vx, vy;
  int tipX, tipY;
  if (atEnd) {
    tipX = x;
    tipY = y;
    vx = double(x) - cx;
    vy = double(y) - cy;
  } else {
    // The curve's point at t = 0.5, where the tangent is parallel to the chord: (0, 0), (10, 20),
    // (20, 0) puts the tip at (10, 10), pointing right.
    tipX = RoundInt((double(curX) + 2.0 * cx + x) / 4);
    tipY = RoundInt((double(curY) + 2.0 * cy + y) / 4);
    vx = double(x) - curX;
    vy = double(y) - curY;
  }
  const double d = std::hypot(vx, vy);
  const double ux = d == 0 ? 0 : vx / d, uy = d == 0 ? 0 : vy / d;
  const int saved = pieces;
  ArrowHeadBlended(ux, uy, tipX, tipY, len, colour);
  // Replaces the two pieces the head's strokes counted, for a net gain of three.
  pieces = saved + 3;
  curX = x;
  curY = y;
}

void MonoToRGB(const uint8* bits, int w, int h, uint8* out, COLORREF ink, COLORREF paper) {
  static const int kLevel[8] = {0, 36, 73, 109, 146, 182, 219, 255};
  if (!bits || !out || w <= 0 || h <= 0) return;
  // The three planes follow one another, so bits must hold 3 * plane bytes and out w * h * 4. A
  // width of 17 takes 4 bytes per row.
  const int rowBytes = (w + 15) / 16 * 2;
  const size_t plane = size_t(rowBytes) * size_t(h);
  for (int y = 0; y < h; y++) {
    const uint8* row = bits + size_t(y) * rowBytes;
    uint8* o = out + size_t(y) * size_t(w) * 4;
    for (int x = 0; x < w; x++, o += 4) {
      // The leftmost pixel is the high bit of its byte.
      const int byte = x >> 3, bit = 0x80 >> (x & 7);
      const int v = ((row[byte] & bit) ? 1 : 0) | ((row[plane + byte] & bit) ? 2 : 0) |
                    ((row[2 * plane + byte] & bit) ? 4 : 0);
      // Levels 0 and 7 give ink and paper exactly; level 3 with black ink on white paper gives
      // 109.
      const int d = kLevel[v], n = 255 - d;
      o[0] = uint8((d * B(paper) + n * B(ink)) / 255);
      o[1] = uint8((d * G(paper) + n * G(ink)) / 255);
      o[2] = uint8((d * R(paper) + n * R(ink)) / 255);
    }
  }
}
