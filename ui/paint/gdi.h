// A small device-context layer with the semantics the painters were written
// for: pens, brushes, fonts and bitmaps selected into a context, binary mix
// modes (ROP2) and ternary raster operations for blits, pattern brushes
// aligned to the device origin, lines that leave out their last pixel, a
// viewport origin and a clip region. Surfaces are QImage::Format_RGB32
// images (the same B, G, R, X bytes as a 32-bit device-independent bitmap).
// Monochrome bitmaps are RGB32 images holding only black (bit 0) and white
// (bit 1); blits between them and colour surfaces use the text and
// background colours as the classic rules say.
#pragma once

#include <QFont>
#include <QPainter>
#include <QImage>
#include <QRegion>
#include <QString>

#include <memory>
#include <vector>

#include "model/base.h"

// Colours are 0x00BBGGRR values: red in the low byte.
using COLORREF = uint32;
// The names a Windows program would take from the system headers live in
// namespace win, apart from the global names of the rest of the program.
namespace win {
constexpr COLORREF RGB(int r, int g, int b) {
  return uint32(r & 0xFF) | (uint32(g & 0xFF) << 8) | (uint32(b & 0xFF) << 16);
}
// Background modes.
enum : int { TRANSPARENT = 1, OPAQUE = 2 };
}  // namespace win
constexpr int GetRValue(COLORREF c) { return int(c & 0xFF); }
constexpr int GetGValue(COLORREF c) { return int((c >> 8) & 0xFF); }
constexpr int GetBValue(COLORREF c) { return int((c >> 16) & 0xFF); }
// The pixel value of a colour on an RGB32 surface, and back.
constexpr uint32 ColorToPixel(COLORREF c) {
  return 0xFF000000u | (uint32(GetRValue(c)) << 16) | (uint32(GetGValue(c)) << 8) |
         uint32(GetBValue(c));
}
constexpr COLORREF PixelToColor(uint32 p) {
  return win::RGB(int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF));
}

struct GRECT {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  bool operator==(const GRECT&) const = default;
};
struct GPOINT {
  int x = 0, y = 0;
  bool operator==(const GPOINT&) const = default;
};
struct GSIZE {
  int cx = 0, cy = 0;
  bool operator==(const GSIZE&) const = default;
};

// Pen styles.
enum : int { PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5 };
// Hatch styles.
enum : int {
  HS_HORIZONTAL = 0,
  HS_VERTICAL = 1,
  HS_FDIAGONAL = 2,
  HS_BDIAGONAL = 3,
  HS_CROSS = 4,
  HS_DIAGCROSS = 5
};
// Binary mix modes.
enum : int {
  R2_BLACK = 1,
  R2_NOTMERGEPEN = 2,
  R2_MASKNOTPEN = 3,
  R2_NOTCOPYPEN = 4,
  R2_MASKPENNOT = 5,
  R2_NOT = 6,
  R2_XORPEN = 7,
  R2_NOTMASKPEN = 8,
  R2_MASKPEN = 9,
  R2_NOTXORPEN = 10,
  R2_NOP = 11,
  R2_MERGENOTPEN = 12,
  R2_COPYPEN = 13,
  R2_MERGEPENNOT = 14,
  R2_MERGEPEN = 15,
  R2_WHITE = 16
};
// Ternary raster operations (only the byte in bits 16-23 matters).
enum : uint32 {
  SRCCOPY = 0x00CC0020,
  SRCPAINT = 0x00EE0086,
  SRCAND = 0x008800C6,
  SRCINVERT = 0x00660046,
  SRCERASE = 0x00440328,
  NOTSRCCOPY = 0x00330008,
  NOTSRCERASE = 0x001100A6,
  MERGECOPY = 0x00C000CA,
  MERGEPAINT = 0x00BB0226,
  PATCOPY = 0x00F00021,
  PATPAINT = 0x00FB0A09,
  PATINVERT = 0x005A0049,
  DSTINVERT = 0x00550009,
  BLACKNESS = 0x00000042,
  WHITENESS = 0x00FF0062,
  SRCXNOR = 0x00990066,  // destination XNOR source
};
// DrawText format flags.
enum : uint32 {
  DT_TOP = 0x0,
  DT_LEFT = 0x0,
  DT_CENTER = 0x1,
  DT_RIGHT = 0x2,
  DT_VCENTER = 0x4,
  DT_BOTTOM = 0x8,
  DT_WORDBREAK = 0x10,
  DT_SINGLELINE = 0x20,
  DT_EXPANDTABS = 0x40,
  DT_NOCLIP = 0x100,
  DT_CALCRECT = 0x400,
  DT_NOPREFIX = 0x800,
  DT_END_ELLIPSIS = 0x8000,
};
// Polygon fill modes.
enum : int { ALTERNATE = 1, WINDING = 2 };
// Clip region combinations, and the kinds of region they answer.
enum : int { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5 };
enum : int { RGN_ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3 };
// Text alignment (the reference point of TextOut and ExtTextOut).
enum : uint32 {
  TA_LEFT = 0,
  TA_TOP = 0,
  TA_UPDATECP = 1,
  TA_RIGHT = 2,
  TA_CENTER = 6,
  TA_BOTTOM = 8,
  TA_BASELINE = 24
};
// ExtTextOut options.
enum : uint32 { ETO_OPAQUE = 2, ETO_CLIPPED = 4 };
// Stock objects.
enum : int {
  WHITE_BRUSH = 0,
  LTGRAY_BRUSH = 1,
  GRAY_BRUSH = 2,
  DKGRAY_BRUSH = 3,
  BLACK_BRUSH = 4,
  NULL_BRUSH = 5,
  WHITE_PEN = 6,
  BLACK_PEN = 7,
  NULL_PEN = 8,
  DEFAULT_GUI_FONT = 17
};
// System colours.
enum : int {
  COLOR_WINDOW = 5,
  COLOR_WINDOWTEXT = 8,
  COLOR_BTNFACE = 15,
  COLOR_BTNSHADOW = 16,
  COLOR_BTNTEXT = 18,
  COLOR_BTNHIGHLIGHT = 20,
  COLOR_3DDKSHADOW = 21,
  COLOR_3DLIGHT = 22,
  COLOR_HIGHLIGHT = 13,
  COLOR_HIGHLIGHTTEXT = 14
};
// The colour of a system element, from the application palette.
COLORREF GetSysColor(int index);

class GdiObject {
 public:
  virtual ~GdiObject();
  bool stock = false;  // stock objects are never deleted
};

class GdiPen : public GdiObject {
 public:
  int style = PS_SOLID;
  int width = 0;  // 0 and 1 draw one-pixel lines
  COLORREF color = 0;
  // A geometric pen's own dash pattern (on, off, ... in logical units) with
  // flat ends; empty for the styles above. Vector targets draw it; pixel
  // targets draw the pen solid.
  std::vector<int> dashes;
};

class GdiBrush : public GdiObject {
 public:
  enum Kind { Solid, Null, Hatch, Pattern };
  Kind kind = Solid;
  COLORREF color = 0;
  int hatch = 0;
  // Pattern brushes: the pattern picture, and whether it is monochrome
  // (then 0 bits take the text colour and 1 bits the background colour).
  QImage pattern;
  bool monoPattern = false;
};

class GdiBitmap : public GdiObject {
 public:
  QImage image;  // RGB32
  bool mono = false;
  int Width() const { return image.width(); }
  int Height() const { return image.height(); }
};

class GdiFont : public GdiObject {
 public:
  QFont font;
};

using HGDIOBJ = GdiObject*;
using HPEN = GdiPen*;
using HBRUSH = GdiBrush*;
using HBITMAP = GdiBitmap*;
using HFONT = GdiFont*;

HPEN CreatePen(int style, int width, COLORREF color);
// A geometric pen with flat ends and a user dash pattern (lengths in
// logical units, on and off in turn).
HPEN CreateDashedPen(int width, COLORREF color, const std::vector<int>& dashes);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
// The brush keeps its own copy of the bitmap's picture.
HBRUSH CreatePatternBrush(HBITMAP bitmap);
// A bitmap of 1 bit per pixel from rows padded to 16 bits, most significant
// bit first (bits may be null: all black); or of 32 bits per pixel (black).
HBITMAP CreateBitmap(int width, int height, int planes, int bitsPerPixel, const void* bits);
// A colour bitmap of the given size (black); null for an absurd size.
HBITMAP CreateColorBitmap(int width, int height);
// A bitmap from a picture; monochrome when mono is set (pixels darker than
// middle grey become 0 bits).
HBITMAP BitmapFromImage(const QImage& image, bool mono);
// Character height: below 0 the em height in pixels, above 0 the cell height
// (ascent + descent); 0 the default. Faces go through FontSubstitute.
HFONT CreateFontA(int height, int weight, bool italic, const char* face);
// A number for what decides how text lays out besides the text itself: the
// font's QFont (null: none), the text scale and the resolution of the
// primary screen. Equal numbers within one thread mean the same layout; the
// numbers of a thread are its own. Remembered for the fonts asked last,
// since QFont::key() costs as much as laying out a short text.
uint32_t TextLayoutId(HFONT font, int textScale);
// The face that stands in for an interface font of the original platform.
QString FontSubstitute(const QString& face);
// Deletes a created object; stock objects and null are ignored.
namespace win {
bool DeleteObject(HGDIOBJ object);
}  // namespace win
HGDIOBJ GetStockObject(int index);

// 32-bit pixels of a bitmap, top-down rows of B, G, R, X bytes.
bool GetBitmapBits32(HBITMAP bitmap, std::vector<uint8>* out);
bool SetBitmapBits32(HBITMAP bitmap, const uint8* bits, size_t size);

// Combines pattern P, source S and destination D (24-bit values) by the
// truth table of a ternary raster operation.
uint32 ApplyRop3(uint32 rop, uint32 p, uint32 s, uint32 d);
// Combines pen P and destination D by a binary mix mode.
uint32 ApplyRop2(int mode, uint32 p, uint32 d);

class GdiDC;
// A window that lends its persistent back buffer to device contexts taken
// outside a paint (feedback drawing); ui/paint/gdiwindow.h has the widget.
class DCWindow {
 public:
  virtual ~DCWindow() = default;
  virtual GdiDC* GetDC() = 0;
  virtual void ReleaseDC(GdiDC* dc) = 0;
};

class GdiDC {
 public:
  // A context that draws on an image the caller keeps (RGB32).
  explicit GdiDC(QImage* surface);
  // A context over a painter that keeps vectors (a QPrinter or QPdfWriter
  // page): copy-pen lines, rectangles, polygons, text and pictures are drawn
  // as shapes and text; operations that need pixels assert. One logical unit
  // is one device unit of the painter.
  static std::unique_ptr<GdiDC> ForPainter(QPainter* painter);
  // A memory context: draws on the bitmap selected into it; starts with a
  // 1 x 1 monochrome bitmap.
  static std::unique_ptr<GdiDC> CreateCompatibleDC(const GdiDC* reference);
  ~GdiDC();
  GdiDC(const GdiDC&) = delete;
  GdiDC& operator=(const GdiDC&) = delete;

  // Selection: answers the previously selected object of the same kind (for
  // a memory context, a bitmap can be selected: the surface changes).
  HGDIOBJ SelectObject(HGDIOBJ object);
  HPEN CurrentPen() const { return state_.pen; }
  HBRUSH CurrentBrush() const { return state_.brush; }
  HFONT CurrentFont() const { return state_.font; }
  HBITMAP CurrentBitmap() const { return bitmap_; }

  int SetROP2(int mode);
  int GetROP2() const { return state_.rop2; }
  COLORREF SetTextColor(COLORREF color);
  COLORREF GetTextColor() const { return state_.textColor; }
  COLORREF SetBkColor(COLORREF color);
  COLORREF GetBkColor() const { return state_.bkColor; }
  int SetBkMode(int mode);
  int GetBkMode() const { return state_.bkMode; }
  GPOINT SetViewportOrg(int x, int y);
  GPOINT GetViewportOrg() const { return state_.viewport; }
  GPOINT SetBrushOrg(int x, int y);
  int SaveDC();
  // Restores the given level, or the most recent one for a negative level.
  bool RestoreDC(int level);
  // Limits drawing to the rectangle (logical coordinates) within the clip.
  void IntersectClipRect(int left, int top, int right, int bottom);
  // Takes the rectangle (logical coordinates) out of the clip.
  void ExcludeClipRect(int left, int top, int right, int bottom);
  // Combines the clip with a region in device pixels (the clip before any
  // is set is the whole surface); RGN_COPY with no region removes the clip.
  // Answers the kind of the clip that results.
  int SelectClipRgn(const QRegion* deviceRegion, int mode = RGN_COPY);
  // The clip in device pixels (the whole surface when none is set).
  QRegion ClipRegion() const;
  void SetClipRegion(const QRegion& deviceRegion);
  bool RectVisible(const GRECT& rect) const;
  int BitsPixel() const { return bitmap_ && bitmap_->mono ? 1 : 32; }
  // Device pixels per inch vertically: the painter's device for a vector
  // context, 96 for pixels.
  int LogPixelsY() const;
  int Planes() const { return 1; }
  int SurfaceWidth() const;
  int SurfaceHeight() const;
  QImage* Surface() { return surface_; }
  // A context over a painter (a printer or PDF page) rather than pixels.
  bool IsVector() const { return vector_ != nullptr; }
  bool IsMonochrome() const { return bitmap_ && bitmap_->mono; }

  // Lines with the current pen: the last pixel is left out.
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  GPOINT CurrentPosition() const { return cur_; }
  void Polyline(const GPOINT* points, int count);
  void PolyPolyline(const GPOINT* points, const int* counts, int polylines);
  // Closed shapes: the inside (pixel centres inside by the fill mode) with
  // the brush, then the closed outline with the pen, both by the mix mode.
  int SetPolyFillMode(int mode);
  int GetPolyFillMode() const { return state_.fillMode; }
  void Polygon(const GPOINT* points, int count);
  void PolyPolygon(const GPOINT* points, const int* counts, int polygons);
  // Paths: between BeginPath and EndPath, MoveTo, LineTo, Polyline,
  // Polygon, PolyPolygon, Rectangle, Ellipse and Arc add figures instead of
  // drawing.
  // FillPath fills the figures (closed) by the fill mode with the brush;
  // StrokePath draws their lines with the pen, each pixel combined once by
  // the mix mode, a styled pen's pattern running on along each figure. Both
  // then forget the path.
  void BeginPath();
  void EndPath();
  void CloseFigure();
  bool FillPath();
  bool StrokePath();
  // Outline with the pen and inside with the brush, both by the mix mode.
  void Rectangle(int left, int top, int right, int bottom);
  void Ellipse(int left, int top, int right, int bottom);
  // The pixels of Ellipse's outline (with the pen, by the mix mode) from the
  // ray through the start point counter-clockwise, as the screen shows it,
  // to the ray through the end point, both rays from the box's centre; the
  // whole outline when they coincide. The inside is left alone.
  void Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
  // Fills with the current brush by the raster operation.
  void PatBlt(int x, int y, int width, int height, uint32 rop);
  void FillRect(const GRECT& rect, HBRUSH brush);
  void FrameRect(const GRECT& rect, HBRUSH brush);
  void InvertRect(const GRECT& rect);
  // Frames a rectangle with bands of width w and height h of the brush,
  // combined by the mix mode.
  void FrameRectRegion(const GRECT& rect, HBRUSH brush, int w, int h);
  void DrawFocusRect(const GRECT& rect);
  // Fills the rectangle with the background colour (the opaque empty text
  // output).
  void FillOpaque(const GRECT& rect);
  // Draws UTF-8 text in the rectangle; answers the text height. With
  // DT_CALCRECT only measures and adjusts the rectangle.
  int DrawText(const QString& text, GRECT* rect, uint32 format);
  // Device pixels per pixel of the selected fonts: a context over a buffer
  // of device pixels (a zoomable view on a scaled screen) draws its text
  // that many times larger, so it keeps its size and stays sharp.
  void SetTextScale(int scale) { textScale_ = scale > 1 ? scale : 1; }
  int TextScale() const { return textScale_; }
  // The selected font (the default one when none is) at the text scale.
  QFont TextFont() const;
  // One line of text at (x, y) placed by the text alignment, in the text
  // colour, on the background colour's cell box when the background mode is
  // opaque.
  uint32 SetTextAlign(uint32 align);
  uint32 GetTextAlign() const { return state_.textAlign; }
  void TextOut(int x, int y, const QString& text);
  // The same; ETO_OPAQUE first fills the rectangle with the background
  // colour, ETO_CLIPPED keeps the text inside it.
  void ExtTextOut(int x, int y, uint32 options, const GRECT* rect, const QString& text);
  // Width and cell height of one line of text in the selected font.
  GSIZE GetTextExtentPoint(const QString& text) const;
  void SetPixel(int x, int y, COLORREF color);
  COLORREF GetPixel(int x, int y) const;

  bool BitBlt(int x, int y, int width, int height, const GdiDC* source, int sx, int sy,
              uint32 rop);
  bool StretchBlt(int x, int y, int width, int height, const GdiDC* source, int sx, int sy,
                  int sw, int sh, uint32 rop);
  // Writes top-down 32-bit B, G, R, X rows of the given size at (x, y).
  bool SetDIBitsToDevice(int x, int y, int width, int height, const uint8* bits);
  // A picture scaled into the rectangle (the vector target's way of showing
  // a bitmap; on pixels, a copy).
  void DrawImage(const GRECT& rect, const QImage& image);

  // The device rectangle drawing may have changed since the context was made
  // or the rectangle last reset (empty when nothing was drawn).
  QRect ChangedRect() const { return changed_; }
  void ResetChangedRect() { changed_ = QRect(); }

 private:
  struct State {
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HFONT font = nullptr;
    int rop2 = R2_COPYPEN;
    COLORREF textColor = 0;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = win::OPAQUE;
    GPOINT viewport;
    GPOINT brushOrg;
    QRegion clip;
    bool hasClip = false;
    int fillMode = ALTERNATE;
    uint32 textAlign = TA_LEFT | TA_TOP;
  };
  // A figure of a path: device points, closed or open.
  struct Figure {
    std::vector<GPOINT> points;
    bool closed = false;
  };
  struct SpanOp;
  int textScale_ = 1;
  GdiDC();
  QRect DeviceRect(int left, int top, int right, int bottom) const;
  bool Visible(int dx, int dy) const;
  uint32 Read(int dx, int dy) const;
  void Write(int dx, int dy, uint32 rgb);
  // The clip as disjoint device rectangles within the surface, kept until the
  // clip, the surface or its size changes.
  const std::vector<QRect>& ClipRects() const;
  // The brush colour at a device pixel; false when the brush leaves it alone.
  bool BrushPixel(HBRUSH brush, int dx, int dy, uint32* rgb) const;
  // The brush along a row (colours mapped to the surface): 0 draws nothing,
  // 1 one colour in pat[0], 2 a colour per pixel, 3 the same with holes where
  // has is 0.
  int BrushRow(HBRUSH brush, int dx, int dy, int n, uint32* pat, uint8* has) const;
  SpanOp MakeSpanOp(uint32 table, HBRUSH brush, bool needsPattern) const;
  void ApplySpan(uint32* dst, int dx, int dy, int n, const SpanOp& op, const uint32* src) const;
  // Monochrome surfaces hold only black and white.
  void MonoFix(uint32* row, int n) const;
  void FillRects(const QRect* rects, int count, HBRUSH brush, bool useRop2, uint32 rop3);
  void PenRects(const QRect* rects, int count, uint32 penRgb);
  void MaskPen(const QImage& mask, const QRect& box, uint32 penRgb);
  void StyledLine(int x0, int y0, int x1, int y1);
  // Walks the pixels of a one-pixel line (device pixels inside the clip);
  // plot(x, y, on) where on is false for the gaps of a styled pen, whose
  // pattern starts styleOffset pixels in.
  template <typename Plot>
  void WalkLine(int x0, int y0, int x1, int y1, int style, int64 styleOffset, Plot&& plot) const;
  // Spans of the inside of closed rings (device points) by the fill mode.
  void FillPolygons(const std::vector<std::vector<GPOINT>>& rings, HBRUSH brush);
  void Touch(const QRect& deviceRect);
  // The box of two device points grown by pad, clamped near the surface.
  QRect BoxOf(int64 x0, int64 y0, int64 x1, int64 y1, int64 pad) const;
  bool Recording() const { return recording_; }
  void RecordPoint(int x, int y, bool move);
  void RecordEllipse(int left, int top, int right, int bottom);
  // Points of the ellipse from parameter t0 through span radians
  // (counter-clockwise); a whole turn is a closed figure.
  void RecordEllipsePoints(int left, int top, int right, int bottom, double t0, double span);
  struct ArcSweep;
  // The ellipse's pixels; with an arc, only its outline's pixels inside it.
  void RasterEllipse(int left, int top, int right, int bottom, const ArcSweep* arc);
  // The vector target's pen and brush, or false when the operation has no
  // vector form (then it asserts): lines and shapes (mixed) only with the
  // copy mix mode.
  bool VectorReady(bool withBrush, bool mixed = true);
  void TextAt(int x, int y, const QString& text, uint32 options, const GRECT* rect);
  // Text in the text colour through the kept clip rectangles within reach
  // (device pixels); draw paints with the viewport as the painter's origin.
  template <typename Draw>
  void PaintText(const QRect& reach, const QFont& font, Draw&& draw);
  void WideLine(int x0, int y0, int x1, int y1);
  uint32 MapToSurface(uint32 rgb) const;

  QImage* surface_ = nullptr;
  QPainter* vector_ = nullptr;
  QTransform vectorBase_;
  HBITMAP bitmap_ = nullptr;        // memory contexts: the selected bitmap
  std::unique_ptr<GdiBitmap> placeholder_;
  State state_;
  std::vector<State> saved_;
  GPOINT cur_;
  QRect changed_;
  bool recording_ = false;
  std::vector<Figure> path_;
  mutable std::vector<QRect> clipRects_;
  mutable QRect clipBounds_;
  mutable bool clipValid_ = false;
  mutable const QImage* clipSurface_ = nullptr;
  mutable QSize clipSize_;
};

// The paint record of a window paint: the window's context and the area to
// paint (right and bottom exclusive).
struct PAINTSTRUCT {
  GdiDC* hdc = nullptr;
  bool fErase = false;
  GRECT rcPaint;
};
