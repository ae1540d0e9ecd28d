// What the glyph painter tests share: a white picture with a canvas over its
// context and a view whose map puts font units one to one (or at a scale)
// with y up, fixture contours, and pixel probes.
#pragma once

#include <QImage>

#include "model/contour.h"
#include "model/glyphparts_fixture.h"
#include "model/screenmap.h"
#include "ui/paint/canvas.h"
#include "ui/paint/gdi.h"
#include "model/viewxform.h"

namespace painter_test {

inline SPOINT P(int x, int y) { return SPOINT(int16(x), int16(y)); }
inline uint32 Rgb(const QImage& img, int x, int y) { return img.pixel(x, y) & 0xFFFFFF; }
inline bool White(const QImage& img, int x, int y) { return Rgb(img, x, y) == 0xFFFFFF; }
inline int NonWhite(const QImage& img) {
  int n = 0;
  for (int y = 0; y < img.height(); y++)
    for (int x = 0; x < img.width(); x++) n += !White(img, x, y);
  return n;
}
// A COLORREF (0xBBGGRR) as an RGB32 picture shows it.
inline uint32 Shown(COLORREF c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// A rectangle contour (x0, y0)-(x1, y1) in font units, counter-clockwise
// (y up) unless asked otherwise.
inline void AddBox(CONTOUR& c, int x0, int y0, int x1, int y1, uint16 moveBits = 0,
                   bool clockwise = false) {
  fixture::AddNode(c, uint16(nMOVE | moveBits), {P(x0, y0)});
  if (clockwise) {
    fixture::AddNode(c, nLINE, {P(x0, y1)});
    fixture::AddNode(c, nLINE, {P(x1, y1)});
    fixture::AddNode(c, nLINE, {P(x1, y0)});
  } else {
    fixture::AddNode(c, nLINE, {P(x1, y0)});
    fixture::AddNode(c, nLINE, {P(x1, y1)});
    fixture::AddNode(c, nLINE, {P(x0, y1)});
  }
}

// Paints into a white w x h picture. Font unit (0, 0) lands on screen
// (originX, originY), by default the row just below the picture.
struct Scene {
  static constexpr int kBelow = -1;
  QImage img;
  GdiDC dc;
  CANVAS canvas;
  SCREENMAP map;
  VIEWXFORM view;
  GRECT rect;
  explicit Scene(int w = 120, int h = 120, double scale = 1.0, int originX = 0,
                 int originY = kBelow)
      : img(w, h, QImage::Format_RGB32), dc(&img) {
    img.fill(0xFFFFFFFFu);
    canvas.target = &dc;
    map = SCREENMAP{originX, originY == kBelow ? h : originY, scale, -scale};
    view.map = &map;
    rect = GRECT{0, 0, w, h};
    view.viewRect.Set(0, 0, w, h);
  }
  // Screen position of a font-unit coordinate.
  int X(int x) const { return map.ToScreenX(x); }
  int Y(int y) const { return map.ToScreenY(y); }
  // The colour at a font-unit point.
  uint32 At(int fx, int fy) const { return Rgb(img, X(fx), Y(fy)); }
};

}  // namespace painter_test
