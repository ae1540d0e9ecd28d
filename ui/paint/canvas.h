// The painter every window, tool, panel and printout draws through: a plain
// record over device contexts (ui/paint/gdi.h), created for one paint or
// one piece of feedback drawing. It adds a current point with a path start
// and piece counter (closing segments, direction arrows), culled curves, an
// off-screen buffer over the paint rectangle with a 32-bit pixel copy,
// blits of the shared bitmap strips through a lazily opened memory context,
// and the 3D frames and fills of the editor's own controls.
#pragma once

#include <QRect>
#include <QString>

#include <memory>
#include <vector>

#include "ui/paint/gdi.h"

// An eight-level picture (three 1-bit planes of h rows, rows padded to 16
// bits, plane k of weight 2^k, level 7 = paper) as 32-bit B, G, R, X pixels;
// the X bytes are left as they are.
void MonoToRGB(const uint8* bits, int w, int h, uint8* out, COLORREF ink, COLORREF paper);

class CANVAS {
 public:
  CANVAS();
  ~CANVAS();
  CANVAS(const CANVAS&) = delete;
  CANVAS& operator=(const CANVAS&) = delete;

  // ---- life and selection ----
  // Makes this (empty) painter draw where another does: its target, paint
  // record, current point, selections and the buffer it draws into. The
  // buffer stays the other's: this painter never flushes, copies or frees
  // it, and has no pixel view, memory context or window of its own until
  // it makes them (a script's canvas over a prepared painter).
  void ShareFrom(const CANVAS& other);
  // Takes the window's context as the target unless a target is set.
  void AttachWindow(DCWindow* window);
  void ReleaseWindow();
  void SelectPen(HPEN pen);
  void SelectBrush(HBRUSH brush);
  void SelectFont(HFONT font);
  void SetROP2(int mode);
  int SaveDC();
  void RestoreDC();
  void SetTextColor(COLORREF c);
  void SetBkColor(COLORREF c);
  void SetBkMode(int mode);
  void SetTextColors(COLORREF text, COLORREF background);

  // ---- path, lines and curves ----
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  // Quadratic (control, end) and cubic (control 1, control 2, end) curves
  // from the current point, culled against the visible region and drawn as
  // at most 30 line pieces.
  void SplineTo(int cx, int cy, int x, int y);
  void CurveTo(int c1x, int c1y, int c2x, int c2y, int x, int y);
  void Polyline(const GPOINT* points, const int* counts, int n);
  void HLine(int x0, int x1, int y);
  void VLine(int y0, int y1, int x);
  void CrossBox(const GRECT& box);
  void SetPathStart(int x, int y);
  // Draws the closing segment (with an arrow when asked) unless fewer than
  // two pieces were drawn and force is off. A negative length takes the
  // option "ClosepathArrowLen"; a null pen takes shared pen 27.
  void ClosePath(bool arrow, bool force, int arrowLength, HPEN pen);

  // ---- arrows ----
  void ArrowHead(double dx, double dy, int x, int y, double length);
  void ArrowTo(int x, int y, int maxLength);
  void LineArrow(int x, int y, int maxLength, bool atEnd);
  void SplineArrow(int cx, int cy, int x, int y, int maxLength, bool atEnd);
  void CurveArrow(int c1x, int c1y, int c2x, int c2y, int x, int y, int maxLength, bool atEnd);

  // ---- off-screen buffer and pixel view ----
  // BeginBuffer clears the paint rectangle (from an even origin) to white and
  // draws there: straight into the window's back buffer when the paint's
  // context has one and the area to paint is one rectangle, else into a
  // buffer bitmap that EndBuffer copies to the window.
  void BeginBuffer();
  void EndBuffer();
  void DiscardBuffer();
  int GrabPixels();
  // Names a window rectangle of the view that was written with whole 32-bit
  // words whose fourth byte may not be opaque (rows copied from elsewhere);
  // FlushPixels makes only such rectangles opaque again. Writers that change
  // only the B, G, R bytes (every blended operation) name nothing.
  void MarkPixels(const GRECT& box);
  void FlushPixels();
  void FreePixels();

  // ---- anti-aliased drawing (canvas_aa.cpp) ----
  // Alpha 0..255; colours 0xBBGGRR. The blended operations write the pixel
  // view GrabPixels handed out and draw nothing without one; the "Pixels"
  // ones set pixels on the target one at a time, blended against white.
  void SetPixelAlpha(int x, int y, int alpha, COLORREF colour);
  void BlendPixel(int x, int y, int alpha, COLORREF colour);
  // x, y in 1/scale pixel (scale: low byte, 1..255).
  void SplatSubpixel(int x, int y, int alpha, COLORREF colour, int scale);
  void LineToBlended(int x0, int y0, int x1, int y1, COLORREF colour);
  void LineToPixels(int x0, int y0, int x1, int y1, COLORREF colour);
  // Points in pixels, dots placed at 1/scale pixel. Answer 0 when culled.
  int BezierAA(int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3, COLORREF colour,
               int scale);
  int SplineAA(int x0, int y0, int x1, int y1, int x2, int y2, COLORREF colour, int scale);
  void ClosePathBlended(bool arrow, bool force, int arrowLength, COLORREF colour);
  void ArrowToPixels(int x, int y, int maxLength, COLORREF colour);
  void ArrowHeadBlended(double dx, double dy, int x, int y, double length, COLORREF colour);
  void ArrowToBlended(int x, int y, int maxLength, COLORREF colour);
  void SplineArrowBlended(int cx, int cy, int x, int y, int maxLength, bool atEnd,
                          COLORREF colour);

  // ---- bitmap strips and markers ----
  void OpenBitmapDC();
  void CloseBitmapDC();
  bool SelectStripBitmap(HBITMAP bitmap);
  int BlitBitmap(HBITMAP bitmap, int x, int y, int w, int h, int sx, int sy, uint32 rop);
  int StretchBitmap(HBITMAP bitmap, int x, int y, int w, int h, int sx, int sy, int sw, int sh,
                    uint32 rop);
  // Alignment of BlitBitmapAligned and BlitCell: where (x, y) lies on the
  // picture, one horizontal value or'ed with one vertical value.
  enum BlitAlign : int {
    kAlignLeft = 0x00,
    kAlignRight = 0x01,
    kAlignCentreX = 0x02,
    kAlignHorizontal = 0x0F,
    kAlignTop = 0x00,
    kAlignBottom = 0x10,
    kAlignCentreY = 0x20,
    kAlignVertical = 0xF0,
  };
  int BlitBitmapAligned(HBITMAP bitmap, int x, int y, int sx, int sy, int w, int h, uint32 rop,
                        int align);
  // cell: column in the low 16 bits, row in the high 16 bits.
  int BlitCell(HBITMAP bitmap, int x, int y, int cellW, int cellH, uint32 cell, uint32 rop,
               int align);
  void NodeMarker(int x, int y, int cell);
  void MarkerAtMidpoint(int x0, int y0, int x1, int y1);
  void CornerMarkers(int x0, int y0, int x1, int y1);
  void DotMarker(int x, int y, int size, bool square);
  void DrawNumberSmall(int x, int y, int value);
  // Flags of DrawNumber: x is the number's right end or its centre, else
  // its left end.
  enum : int { kNumberRight = 1, kNumberCentred = 2 };
  void DrawNumber(int x, int y, int value, int flags, uint32 rop);
  void DrawText(const GRECT& box, const QString& text, uint32 format, bool mask, uint32 rop);
  void XorCircle(int x, int y, int r);

  // ---- frames and fills ----
  void Rectangle(const GRECT& box);
  void Ellipse(const GRECT& box);
  // Part of the ellipse's outline, counter-clockwise on the screen from the
  // ray through (xs, ys) to the ray through (xe, ye) (GdiDC::Arc).
  void Arc(const GRECT& box, int xs, int ys, int xe, int ye);
  void FillRect(const GRECT& box, HBRUSH brush);
  void FrameRect(const GRECT& box, HBRUSH brush);
  void FrameBlack(const GRECT& box);
  void FrameHighlight(const GRECT& box);
  void FillHighlight(const GRECT& box);
  void FrameButtonFace(const GRECT& box);
  void FillButtonFace(const GRECT& box);
  void FillButtonShadow(const GRECT& box);
  void FillBlack(const GRECT& box);
  void FillWhite(const GRECT& box);
  void FillSolid(const GRECT& box, COLORREF color);
  void InvertRect(const GRECT& box);
  void PatternHLine(int x0, int x1, int y, uint32 rop);
  void PatternVLine(int y0, int y1, int x, uint32 rop);
  void Frame3DThinRaised(const GRECT& box);
  void Frame3DThinSunken(const GRECT& box);
  void Frame3DRaised(const GRECT& box);
  void Frame3DSunken(const GRECT& box);
  void RaisedButton(const GRECT& box);
  void SunkenButton(const GRECT& box);
  void ThickFrame(const GRECT& box, int t);
  void XorFrameRegion(const GRECT& box);
  void FocusRect(const GRECT& box);
  // point: x in the low 16 bits, y in the high 16 bits (both signed).
  void FocusCross(const GRECT& box, uint32 point);

  // ---- the record; callers read and write the target, the paint record
  // and the current point directly ----
  int curX = 0, curY = 0;
  int pathStartX = 0, pathStartY = 0;
  std::unique_ptr<GdiDC> bufferDC;
  HBITMAP bufferBitmap = nullptr;
  HGDIOBJ bufferPrevBitmap = nullptr;
  int bufferX = 0, bufferY = 0;
  int bufferW = 0, bufferH = 0;
  // The pixel view GrabPixels hands out (no bytes move): pixelsW x pixelsH
  // top-down rows of B, G, R, X bytes, pixelsStride bytes apart, whose first
  // pixel is window point (pixelsX, pixelsY); null when not grabbed. Writes
  // land in the picture at once. The X bytes are opaque and writers keep
  // them so, or name what they wrote with MarkPixels for FlushPixels to mend.
  uint8* pixels = nullptr;
  int pixelsStride = 0;
  int pixelsX = 0, pixelsY = 0;
  int pixelsW = 0, pixelsH = 0;
  int pieces = 0;
  DCWindow* window = nullptr;
  GdiDC* target = nullptr;
  PAINTSTRUCT paint;
  HBITMAP placeholder = nullptr;
  HGDIOBJ memFirstBitmap = nullptr;
  int bufferSaveLevel = 0;
  HPEN selectedPen = nullptr;
  HBRUSH selectedBrush = nullptr;
  HBITMAP stripInMemDC = nullptr;
  HFONT selectedFont = nullptr;
  std::unique_ptr<GdiDC> memDC;

 private:
  void DrawFrameLines(int pen, const GPOINT (&pts)[3]);
  // A context the buffer bitmap was drawn into last: the buffer context or,
  // without a buffer, the window's.
  GdiDC* bufferOrWindowDC();
  bool windowIsBuffer_ = false;  // the window context stands in for a buffer
  // ShareFrom: the other painter's buffer bitmap, and that the buffer is not
  // this painter's to end.
  HBITMAP sharedBuffer_ = nullptr;
  bool borrowed_ = false;
  // The buffer is the window's own back buffer (the paint's context drawing
  // with a saved state); directRect_ is the device area it may touch.
  bool direct_ = false;
  QRect directRect_;
  // The view pixels (view coordinates) MarkPixels named since the last flush.
  QRect marked_;
};
