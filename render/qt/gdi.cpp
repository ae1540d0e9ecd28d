/*
 * Draws in the style of GDI on QImage surfaces of 32-bit pixels. The create functions return heap
 * objects that a device context refers to by bare pointer through its state, so an object must
 * outlive its selection. Drawing calls add the viewport origin to logical coordinates, cut the
 * result to the clip region and combine pen, brush or source with the surface through ApplyRop2 or
 * ApplyRop3; the pixel-by-pixel paths end in Write, while plain fills and straight copies work on
 * whole rows. QPainter renders text and the masks from which wide lines and ellipses are then
 * combined.
 */
#include "render/qt/gdi.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr uint32 kRgbMask = 0x00FFFFFF;
// Refuses absurd sizes before allocating.
constexpr int kMaxBitmapSide = 32768;
// 2^28 pixels take 1 GiB at four bytes each. The area needs its own limit: 32768 x 32768 passes
// the side test but is 2^30 pixels.
constexpr int64 kMaxBitmapPixels = int64(1) << 28;

bool SaneSize(int w, int h) {
  return w > 0 && h > 0 && w <= kMaxBitmapSide && h <= kMaxBitmapSide &&
         int64(w) * h <= kMaxBitmapPixels;
}

// Dash patterns of the cosmetic styled pens, in pixels on, off, ...
const std::vector<int>& DashPattern(int style) {
  // The vectors are static because the function returns a reference. The empty one gives
  // StyledLine a period of 0, which it takes as a line without gaps; PS_SOLID and unlisted styles
  // end up there.
  static const std::vector<int> solid;
  static const std::vector<int> dash{6, 2};
  static const std::vector<int> dot{1, 1};
  static const std::vector<int> dashDot{6, 2, 1, 2};
  static const std::vector<int> dashDotDot{6, 2, 1, 2, 1, 2};
  switch (style) {
    case PS_DASH: return dash;
    case PS_DOT: return dot;
    case PS_DASHDOT: return dashDot;
    case PS_DASHDOTDOT: return dashDotDot;
    default: return solid;
  }
}

// One bit of an 8 x 8 tile. Masking with 7 instead of taking a remainder keeps the tile unbroken
// left of and above the origin: x = -1 gives 7, the last column of the tile before it.
bool HatchBit(int hatch, int x, int y) {
  x &= 7;
  y &= 7;
  switch (hatch) {
    case HS_HORIZONTAL: return y == 7;
    case HS_VERTICAL: return x == 7;
    case HS_FDIAGONAL: return x == y;  // "\": down from left to right
    case HS_BDIAGONAL: return x == 7 - y;
    case HS_CROSS: return x == 7 || y == 7;
    case HS_DIAGCROSS: return x == y || x == 7 - y;
    default: return false;
  }
}

}  // namespace

GdiObject::~GdiObject() = default;

// The palette is read at each call, so callers that keep a colour must ask again after a theme
// change. An index not listed gives 0, which cannot be told from black.
COLORREF GetSysColor(int index) {
  QPalette pal = QGuiApplication::palette();
  auto c = [](const QColor& q) { return RGB(q.red(), q.green(), q.blue()); };
  switch (index) {
    case COLOR_WINDOW: return c(pal.color(QPalette::Base));
    case COLOR_WINDOWTEXT: return c(pal.color(QPalette::Text));
    case COLOR_BTNFACE: return c(pal.color(QPalette::Button));
    case COLOR_BTNSHADOW: return c(pal.color(QPalette::Mid));
    case COLOR_BTNTEXT: return c(pal.color(QPalette::ButtonText));
    case COLOR_BTNHIGHLIGHT: return c(pal.color(QPalette::Light));
    case COLOR_3DDKSHADOW: return c(pal.color(QPalette::Shadow));
    case COLOR_3DLIGHT: return c(pal.color(QPalette::Midlight));
    case COLOR_HIGHLIGHT: return c(pal.color(QPalette::Highlight));
    case COLOR_HIGHLIGHTTEXT: return c(pal.color(QPalette::HighlightedText));
    default: return 0;
  }
}

// Bits 16 to 23 of rop are a truth table, worked out on all bits of the pixel at once. PATCOPY has
// the table 0xF0: entries 4 to 7 are set, exactly those with P = 1, so the result is p. DSTINVERT
// has 0x55, the entries with D = 0, which gives ~d. The final mask drops the top byte that the
// complements set.
uint32 ApplyRop3(uint32 rop, uint32 p, uint32 s, uint32 d) {
  uint32 t = (rop >> 16) & 0xFF;
  uint32 r = 0;
  // Bit i of the table is the result for P = bit 2, S = bit 1, D = bit 0 of i.
  for (int i = 0; i < 8; i++) {
    if (!(t & (1u << i))) continue;
    uint32 term = ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    r |= term;
  }
  return r & kRgbMask;
}

// The modes count from 1, so mode - 1 is a truth table of four bits. R2_COPYPEN is 13: 12 is
// binary 1100, (p & d) | (p & ~d), which is p. R2_XORPEN is 7: 6 is binary 0110, which is p ^ d. A
// mode out of range acts as R2_COPYPEN.
uint32 ApplyRop2(int mode, uint32 p, uint32 d) {
  if (mode < 1 || mode > 16) mode = R2_COPYPEN;
  uint32 t = uint32(mode - 1);
  uint32 r = 0;
  if (t & 8) r |= p & d;
  if (t & 4) r |= p & ~d;
  if (t & 2) r |= ~p & d;
  if (t & 1) r |= ~p & ~d;
  return r & kRgbMask;
}

// ---- objects ----

HPEN CreatePen(int style, int width, COLORREF color) {
  auto* p = new GdiPen;
  p->style = style;
  // Widths 0 and 1 both draw one-pixel lines, since LineTo takes the wide path only above 1. The
  // upper bound limits what WideLine and Ellipse hand to QPainter.
  p->width = std::clamp(width, 0, 1000);
  p->color = color & kRgbMask;
  return p;
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto* b = new GdiBrush;
  b->kind = GdiBrush::Solid;
  b->color = color & kRgbMask;
  return b;
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  auto* b = new GdiBrush;
  b->kind = GdiBrush::Hatch;
  // The hatch number is not checked here; for an unknown one HatchBit is false everywhere, so the
  // brush paints just the background colour, and that only in OPAQUE mode.
  b->hatch = hatch;
  b->color = color & kRgbMask;
  return b;
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  if (!bitmap || bitmap->image.isNull()) return nullptr;
  auto* b = new GdiBrush;
  b->kind = GdiBrush::Pattern;
  // A deep copy, so the bitmap may be redrawn or deleted afterwards without changing the brush.
  // The mono flag goes along because BrushPixel recolours such patterns when they are drawn.
  b->pattern = bitmap->image.copy();
  b->monoPattern = bitmap->mono;
  return b;
}

HBITMAP CreateBitmap(int width, int height, int planes, int bitsPerPixel, const void* bits) {
  if (!SaneSize(width, height) || planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 32))
    return nullptr;
  auto* bm = new GdiBitmap;
  // Monochrome bitmaps are stored with 32-bit pixels too, holding black and white, so that Read,
  // Write and the row loops need one pixel layout. The mono flag alone records the difference.
  bm->image = QImage(width, height, QImage::Format_RGB32);
  if (bm->image.isNull()) {
    delete bm;
    return nullptr;
  }
  // A new QImage has undefined contents; this makes it opaque black, which is also what a caller
  // passing no bits receives.
  bm->image.fill(0xFF000000u);
  bm->mono = bitsPerPixel == 1;
  if (bits) {
    const auto* src = static_cast<const uint8*>(bits);
    if (bm->mono) {
      // One-bit rows are padded to 16 bits, the layout RenderMonoPicture delivers: a width of 10
      // gives 25 / 16 = 1 word, 2 bytes; a width of 17 gives 4 bytes.
      int stride = ((width + 15) / 16) * 2;
      for (int y = 0; y < height; y++) {
        auto* line = reinterpret_cast<uint32*>(bm->image.scanLine(y));
        for (int x = 0; x < width; x++) {
          // The leftmost pixel is the most significant bit: x = 9 reads byte 1 with the mask 0x40.
          // A set bit becomes white.
          bool one = src[y * stride + x / 8] & (0x80 >> (x & 7));
          line[x] = one ? 0xFFFFFFFFu : 0xFF000000u;
        }
      }
    } else {
      for (int y = 0; y < height; y++) {
        auto* line = reinterpret_cast<uint32*>(bm->image.scanLine(y));
        for (int x = 0; x < width; x++) {
          // 32-bit rows follow each other without padding, with blue, green, red in each pixel;
          // the fourth byte is ignored and the pixel made opaque.
          const uint8* px = src + (size_t(y) * width + x) * 4;
          line[x] = 0xFF000000u | (uint32(px[2]) << 16) | (uint32(px[1]) << 8) | px[0];
        }
      }
    }
  }
  return bm;
}

HBITMAP CreateColorBitmap(int width, int height) {
  return CreateBitmap(width, height, 1, 32, nullptr);
}

HBITMAP BitmapFromImage(const QImage& image, bool mono) {
  if (image.isNull() || !SaneSize(image.width(), image.height())) return nullptr;
  auto* bm = new GdiBitmap;
  // An image already in this format may share its pixels with the result; the non-const scanLine
  // below detaches first, so the caller's image keeps its colours.
  bm->image = image.convertToFormat(QImage::Format_RGB32);
  bm->mono = mono;
  if (mono) {
    for (int y = 0; y < bm->image.height(); y++) {
      auto* line = reinterpret_cast<uint32*>(bm->image.scanLine(y));
      for (int x = 0; x < bm->image.width(); x++) {
        uint32 p = line[x];
        // A plain average of the channels, not a weighted one, as in MapToSurface: yellow (255,
        // 255, 0) gives 170 and turns white, pure red gives 85 and turns black.
        int lum = (int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF) + int(p & 0xFF)) / 3;
        line[x] = lum >= 128 ? 0xFFFFFFFFu : 0xFF000000u;
      }
    }
  }
  return bm;
}

QString FontSubstitute(const QString& face) {
  struct Sub {
    const char* from;
    const char* to;
  };
  static const Sub table[] = {
      {"MS Sans Serif", "DejaVu Sans"}, {"Small Fonts", "DejaVu Sans"},
      {"Arial", "Liberation Sans"},     {"Courier", "Liberation Mono"},
      {"Courier New", "Liberation Mono"}, {"Times New Roman", "Liberation Serif"},
      {"Impact", "DejaVu Sans Condensed"}, {"MS Shell Dlg", "DejaVu Sans"},
  };
  // Whole names are compared, without regard to case; a face that is not in the table is passed on
  // unchanged for Qt to match.
  for (const Sub& s : table)
    if (face.compare(QLatin1String(s.from), Qt::CaseInsensitive) == 0)
      return QString::fromLatin1(s.to);
  return face;
}

// A negative height is the em size in pixels, a positive one the height of the whole cell, and 0
// selects 13 pixels. Weights collapse to two: 600 and above is bold. A null face is treated as an
// empty name.
HFONT CreateFontA(int height, int weight, bool italic, const char* face) {
  auto* f = new GdiFont;
  QFont font(FontSubstitute(QString::fromUtf8(face ? face : "")));
  font.setStyleStrategy(QFont::NoAntialias);
  font.setHintingPreference(QFont::PreferFullHinting);
  if (weight >= 600) font.setBold(true);
  font.setItalic(italic);
  int h = std::abs(height);
  if (h > 2000) h = 2000;
  if (height < 0) {
    font.setPixelSize(std::max(1, h));
  } else if (height > 0) {
    // A cell height: the largest em whose ascent + descent fits.
    int px = std::max(1, h);
    // Steps down from h, as the em is normally smaller than the cell. The search stops at 1 even
    // if that does not fit, so the size stays valid for setPixelSize.
    for (; px > 1; px--) {
      font.setPixelSize(px);
      QFontMetrics fm(font);
      if (fm.ascent() + fm.descent() <= h) break;
    }
    font.setPixelSize(px);
  } else {
    font.setPixelSize(13);
  }
  f->font = font;
  return f;
}

// Contexts are not told of the deletion and would keep a dangling pointer, so select another
// object first. Stock objects are refused because GetStockObject hands out the same pointers for
// the life of the program.
bool DeleteObject(HGDIOBJ object) {
  if (!object || object->stock) return false;
  delete object;
  return true;
}

// The first call builds all the stock objects, the font included, whichever index is asked for, so
// the Qt application object must exist by then. Later calls return the same pointers. An unknown
// index gives null.
HGDIOBJ GetStockObject(int index) {
  auto makePen = [](int style, COLORREF c) {
    HPEN p = CreatePen(style, 0, c);
    p->stock = true;
    return p;
  };
  auto makeBrush = [](COLORREF c, bool null) {
    HBRUSH b = CreateSolidBrush(c);
    if (null) b->kind = GdiBrush::Null;
    b->stock = true;
    return b;
  };
  static HPEN whitePen = makePen(PS_SOLID, 0xFFFFFF);
  static HPEN blackPen = makePen(PS_SOLID, 0);
  static HPEN nullPen = makePen(PS_NULL, 0);
  static HBRUSH whiteBrush = makeBrush(0xFFFFFF, false);
  static HBRUSH ltgrayBrush = makeBrush(0xC0C0C0, false);
  static HBRUSH grayBrush = makeBrush(0x808080, false);
  static HBRUSH dkgrayBrush = makeBrush(0x404040, false);
  static HBRUSH blackBrush = makeBrush(0, false);
  static HBRUSH nullBrush = makeBrush(0, true);
  static HFONT guiFont = [] {
    HFONT f = CreateFontA(-11, 400, false, "MS Sans Serif");
    f->stock = true;
    return f;
  }();
  switch (index) {
    case WHITE_BRUSH: return whiteBrush;
    case LTGRAY_BRUSH: return ltgrayBrush;
    case GRAY_BRUSH: return grayBrush;
    case DKGRAY_BRUSH: return dkgrayBrush;
    case BLACK_BRUSH: return blackBrush;
    case NULL_BRUSH: return nullBrush;
    case WHITE_PEN: return whitePen;
    case BLACK_PEN: return blackPen;
    case NULL_PEN: return nullPen;
    case DEFAULT_GUI_FONT: return guiFont;
    default: return nullptr;
  }
}

// Delivers width * 4 bytes for each row, top row first and without padding, the form
// SetBitmapBits32 takes back. A 10 x 3 bitmap gives 120 bytes. The vector is resized, so its
// earlier contents are lost.
bool GetBitmapBits32(HBITMAP bitmap, std::vector<uint8>* out) {
  if (!bitmap || bitmap->image.isNull() || !out) return false;
  const QImage& img = bitmap->image;
  out->resize(size_t(img.width()) * img.height() * 4);
  for (int y = 0; y < img.height(); y++)
    std::memcpy(out->data() + size_t(y) * img.width() * 4, img.constScanLine(y),
                size_t(img.width()) * 4);
  return true;
}

bool SetBitmapBits32(HBITMAP bitmap, const uint8* bits, size_t size) {
  if (!bitmap || bitmap->image.isNull() || !bits) return false;
  QImage& img = bitmap->image;
  size_t row = size_t(img.width()) * 4;
  // Checked before the first row is written, so a buffer that is too short leaves the bitmap
  // unchanged. Surplus bytes are ignored.
  if (size < row * img.height()) return false;
  for (int y = 0; y < img.height(); y++) {
    auto* line = reinterpret_cast<uint32*>(img.scanLine(y));
    std::memcpy(line, bits + row * y, row);
    // The fourth byte is not part of the colour; keep the image opaque.
    for (int x = 0; x < img.width(); x++) line[x] |= 0xFF000000u;
  }
  return true;
}

// ---- device context ----

GdiDC::GdiDC() = default;

// Draws straight into the caller's image, which must stay alive as long as the context. No bitmap_
// is set, and that is how SelectObject knows to refuse bitmaps here.
GdiDC::GdiDC(QImage* surface) : surface_(surface) {}

// The argument is not used: the new context starts on a monochrome bitmap of one pixel, whatever
// the other context is. Select a real bitmap before drawing.
std::unique_ptr<GdiDC> GdiDC::CreateCompatibleDC(const GdiDC*) {
  std::unique_ptr<GdiDC> dc(new GdiDC());
  // The context owns this bitmap, yet the first SelectObject of another bitmap returns it as the
  // old one. The caller may select it back but must not pass it to DeleteObject, or it would be
  // freed twice.
  dc->placeholder_.reset(CreateBitmap(1, 1, 1, 1, nullptr));
  dc->bitmap_ = dc->placeholder_.get();
  dc->surface_ = &dc->bitmap_->image;
  return dc;
}

GdiDC::~GdiDC() = default;

// The object's dynamic type decides which slot it fills, and the previous holder of that slot is
// returned so that the caller can put it back. Ownership does not change. A null result means that
// nothing was selected or that the slot was empty before.
HGDIOBJ GdiDC::SelectObject(HGDIOBJ object) {
  if (!object) return nullptr;
  if (auto* pen = dynamic_cast<HPEN>(object)) {
    HPEN old = state_.pen;
    state_.pen = pen;
    return old;
  }
  if (auto* brush = dynamic_cast<HBRUSH>(object)) {
    HBRUSH old = state_.brush;
    state_.brush = brush;
    return old;
  }
  if (auto* font = dynamic_cast<HFONT>(object)) {
    HFONT old = state_.font;
    state_.font = font;
    return old;
  }
  if (auto* bitmap = dynamic_cast<HBITMAP>(object)) {
    // Only memory contexts hold bitmaps.
    if (!bitmap_) return nullptr;
    HBITMAP old = bitmap_;
    // bitmap_ and surface_ must change together, as the drawing code reads only surface_. Neither
    // belongs to state_, so RestoreDC does not bring back an earlier bitmap.
    bitmap_ = bitmap;
    surface_ = &bitmap->image;
    return old;
  }
  return nullptr;
}

int GdiDC::SetROP2(int mode) {
  int old = state_.rop2;
  // A mode out of range is ignored; the return value is the current mode either way, so it does
  // not tell the caller of the refusal. SetBkMode behaves alike.
  if (mode >= 1 && mode <= 16) state_.rop2 = mode;
  return old;
}

COLORREF GdiDC::SetTextColor(COLORREF color) {
  COLORREF old = state_.textColor;
  state_.textColor = color & kRgbMask;
  return old;
}

COLORREF GdiDC::SetBkColor(COLORREF color) {
  COLORREF old = state_.bkColor;
  state_.bkColor = color & kRgbMask;
  return old;
}

int GdiDC::SetBkMode(int mode) {
  int old = state_.bkMode;
  if (mode == TRANSPARENT || mode == OPAQUE) state_.bkMode = mode;
  return old;
}

// Moves what is drawn from now on. The clip region and the brush origin are held in device pixels
// and stay where they are, whereas the current position is logical and shifts with the viewport.
GPOINT GdiDC::SetViewportOrg(int x, int y) {
  GPOINT old = state_.viewport;
  state_.viewport = {x, y};
  return old;
}

GPOINT GdiDC::SetBrushOrg(int x, int y) {
  GPOINT old = state_.brushOrg;
  state_.brushOrg = {x, y};
  return old;
}

// Returns the level to hand to RestoreDC, counting from 1. The current position is not part of the
// saved state.
int GdiDC::SaveDC() {
  saved_.push_back(state_);
  return int(saved_.size());
}

bool GdiDC::RestoreDC(int level) {
  if (saved_.empty()) return false;
  // Negative levels count back from the newest: with three saved states -1 becomes 3 + 1 - 1 = 3
  // and -3 becomes 1. Level 0 is rejected by the next test.
  if (level < 0) level = int(saved_.size()) + 1 + level;
  if (level < 1 || level > int(saved_.size())) return false;
  state_ = saved_[size_t(level - 1)];
  // The restored level goes as well as those above it: with three saved, restoring level 2 leaves
  // one.
  saved_.resize(size_t(level - 1));
  return true;
}

int GdiDC::SurfaceWidth() const { return surface_ ? surface_->width() : 0; }
int GdiDC::SurfaceHeight() const { return surface_ ? surface_->height() : 0; }

// Turns a logical rectangle, whose right and bottom edges are exclusive, into device pixels.
// Reversed edges are swapped, so a caller for whom a reversed rectangle means empty must test for
// that first.
QRect GdiDC::DeviceRect(int left, int top, int right, int bottom) const {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  int64 l = int64(left) + state_.viewport.x, t = int64(top) + state_.viewport.y;
  int64 r = int64(right) + state_.viewport.x, b = int64(bottom) + state_.viewport.y;
  // Clamp to the surface so huge coordinates cannot overflow.
  int64 w = SurfaceWidth(), h = SurfaceHeight();
  // One pixel beyond each side is kept, so an edge off the surface stays off it and a frame gains
  // no false border there. On a surface 100 wide, -5000 to 5000 becomes -1 to 101, and 200 to 300
  // becomes 101 to 101, which is empty.
  l = std::clamp<int64>(l, -1, w + 1);
  r = std::clamp<int64>(r, -1, w + 1);
  t = std::clamp<int64>(t, -1, h + 1);
  b = std::clamp<int64>(b, -1, h + 1);
  // QRect built from two points includes both, hence the - 1 on the exclusive edges.
  return QRect(QPoint(int(l), int(t)), QPoint(int(r) - 1, int(b) - 1));
}

// The clip can only shrink here. It is also cut to the current surface, so selecting a larger
// bitmap later does not widen it; RestoreDC or SetClipRegion does.
void GdiDC::IntersectClipRect(int left, int top, int right, int bottom) {
  QRegion r(DeviceRect(left, top, right, bottom));
  state_.clip = ClipRegion().intersected(r);
  state_.hasClip = true;
}

// The result lies within the surface in both cases. Loops over its rectangles depend on this, as
// they index scan lines without a bounds check.
QRegion GdiDC::ClipRegion() const {
  QRegion all(0, 0, SurfaceWidth(), SurfaceHeight());
  return state_.hasClip ? state_.clip.intersected(all) : all;
}

// Replaces the clip instead of intersecting it, and takes device pixels, so the viewport is not
// added. The region may reach past the surface, since ClipRegion and Visible both limit it.
void GdiDC::SetClipRegion(const QRegion& deviceRegion) {
  state_.clip = deviceRegion;
  state_.hasClip = true;
}

bool GdiDC::RectVisible(const GRECT& rect) const {
  // Needed before DeviceRect, which would swap reversed edges and make an empty rectangle look
  // visible.
  if (rect.right <= rect.left || rect.bottom <= rect.top) return false;
  return ClipRegion().intersects(DeviceRect(rect.left, rect.top, rect.right, rect.bottom));
}

// The test for single pixels. Read and Write check nothing themselves, so callers that do not loop
// over ClipRegion must come through here first.
bool GdiDC::Visible(int dx, int dy) const {
  if (!surface_ || dx < 0 || dy < 0 || dx >= surface_->width() || dy >= surface_->height())
    return false;
  return !state_.hasClip || state_.clip.contains(QPoint(dx, dy));
}

uint32 GdiDC::Read(int dx, int dy) const {
  return reinterpret_cast<const uint32*>(surface_->constScanLine(dy))[dx] & kRgbMask;
}

// Callers pass a colour already in pixel order. On a monochrome surface the background colour is
// compared first and wins over brightness: with a dark blue background, dark blue becomes white,
// while another dark colour becomes black.
uint32 GdiDC::MapToSurface(uint32 rgb) const {
  if (!IsMonochrome()) return rgb & kRgbMask;
  // On a monochrome surface every colour becomes black or white; the
  // background colour always becomes white.
  if ((rgb & kRgbMask) == ColorToPixel(state_.bkColor) - 0xFF000000u) return kRgbMask;
  int lum = (int((rgb >> 16) & 0xFF) + int((rgb >> 8) & 0xFF) + int(rgb & 0xFF)) / 3;
  return lum >= 128 ? kRgbMask : 0;
}

void GdiDC::Write(int dx, int dy, uint32 rgb) {
  uint32 v = rgb & kRgbMask;
  // Black and white are let through because they are usually finished results of a raster
  // operation. Mapping them once more would turn black into white when the background colour is
  // black.
  if (IsMonochrome()) v = (v == kRgbMask || v == 0) ? v : MapToSurface(v);
  reinterpret_cast<uint32*>(surface_->scanLine(dy))[dx] = 0xFF000000u | v;
}

// False means that the brush leaves this pixel alone, and *rgb is then not set. The colour is not
// yet mapped to a monochrome surface; callers do that.
bool GdiDC::BrushPixel(HBRUSH brush, int dx, int dy, uint32* rgb) const {
  if (!brush) return false;
  // The origin is in device pixels, so a pattern stays fixed to the surface when the viewport
  // moves, and fills next to each other join without a seam.
  int bx = dx - state_.brushOrg.x, by = dy - state_.brushOrg.y;
  switch (brush->kind) {
    case GdiBrush::Null: return false;
    case GdiBrush::Solid: *rgb = ColorToPixel(brush->color) & kRgbMask; return true;
    case GdiBrush::Hatch:
      if (HatchBit(brush->hatch, bx, by)) {
        *rgb = ColorToPixel(brush->color) & kRgbMask;
        return true;
      }
      // Between the hatch lines the background shows in OPAQUE mode; in TRANSPARENT mode the
      // surface is kept.
      if (state_.bkMode == OPAQUE) {
        *rgb = ColorToPixel(state_.bkColor) & kRgbMask;
        return true;
      }
      return false;
    case GdiBrush::Pattern: {
      int w = brush->pattern.width(), h = brush->pattern.height();
      if (w <= 0 || h <= 0) return false;
      // The remainder of a negative number is negative in C++, so the width is added and the
      // remainder taken again: bx = -3 with w = 8 gives -3, then 5.
      int px = ((bx % w) + w) % w, py = ((by % h) + h) % h;
      uint32 v = reinterpret_cast<const uint32*>(brush->pattern.constScanLine(py))[px] & kRgbMask;
      // White pixels of a monochrome pattern take the context's background colour and black ones
      // its text colour, both as they are at the time of drawing.
      if (brush->monoPattern)
        v = (v == kRgbMask ? ColorToPixel(state_.bkColor) : ColorToPixel(state_.textColor)) &
            kRgbMask;
      *rgb = v;
      return true;
    }
  }
  return false;
}

void GdiDC::PenPixel(int dx, int dy, uint32 penRgb) {
  if (!Visible(dx, dy)) return;
  Write(dx, dy, ApplyRop2(state_.rop2, MapToSurface(penRgb), Read(dx, dy)));
}

void GdiDC::MoveTo(int x, int y) { cur_ = {x, y}; }

void GdiDC::LineTo(int x, int y) {
  HPEN pen = state_.pen;
  if (surface_ && pen && pen->style != PS_NULL) {
    // Dashes exist only for widths 0 and 1; WideLine draws solid whatever the style. The current
    // position moves below even if nothing is drawn.
    if (pen->width > 1)
      WideLine(cur_.x, cur_.y, x, y);
    else
      StyledLine(cur_.x, cur_.y, x, y);
  }
  cur_ = {x, y};
}

// Steps one pixel at a time along the longer axis and leaves out the end point. Consecutive
// segments thus touch their shared point once, which matters for modes such as XOR, where a second
// touch would undo the first.
void GdiDC::StyledLine(int x0, int y0, int x1, int y1) {
  HPEN pen = state_.pen;
  uint32 penRgb = ColorToPixel(pen->color) & kRgbMask;
  uint32 bkRgb = ColorToPixel(state_.bkColor) & kRgbMask;
  const std::vector<int>& dash = DashPattern(pen->style);
  int period = 0;
  for (int d : dash) period += d;
  int64 adx = std::llabs(int64(x1) - x0), ady = std::llabs(int64(y1) - y0);
  bool xMajor = adx >= ady;
  int64 major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
  if (major == 0) return;  // the last pixel is never drawn
  int sx = x1 >= x0 ? 1 : -1, sy = y1 >= y0 ? 1 : -1;
  int64 vx = state_.viewport.x, vy = state_.viewport.y;
  int64 w = SurfaceWidth(), h = SurfaceHeight();
  // Only the steps whose major coordinate lies on the surface are walked, so
  // far-off coordinates cost nothing.
  int64 origin = xMajor ? int64(x0) + vx : int64(y0) + vy;
  int64 size = xMajor ? w : h;
  int dir = xMajor ? sx : sy;
  // Step i has the major coordinate origin + i * dir. On a surface 200 wide, a line from -1000 to
  // 1000 runs only steps 1000 to 1199. Steps are still counted from the true start, so clipping
  // does not shift the dashes.
  int64 first = 0, last = major - 1;
  if (dir > 0) {
    first = std::max<int64>(first, -origin);
    last = std::min<int64>(last, size - 1 - origin);
  } else {
    first = std::max<int64>(first, origin - (size - 1));
    last = std::min<int64>(last, origin);
  }
  for (int64 i = first; i <= last; i++) {
    // Minor offset rounded to the nearest pixel, halves away from the start.
    int64 m = (2 * i * minor + major) / (2 * major);
    int64 px, py;
    if (xMajor) {
      px = int64(x0) + i * sx;
      py = int64(y0) + m * sy;
    } else {
      py = int64(y0) + i * sy;
      px = int64(x0) + m * sx;
    }
    px += vx;
    py += vy;
    if (px < 0 || py < 0 || px >= w || py >= h) continue;
    bool on = true;
    if (period > 0) {
      // With the dashes 6, 2, step 7 passes the first entry, leaving pos = 1 and k = 1, an odd
      // entry and so a gap. The loop ends within the list because pos is less than the sum of its
      // entries. Each line starts its pattern afresh.
      int pos = int(i % period);
      size_t k = 0;
      while (pos >= dash[k]) pos -= dash[k++];
      on = (k % 2) == 0;
    }
    if (on)
      PenPixel(int(px), int(py), penRgb);
    else if (state_.bkMode == OPAQUE)
      PenPixel(int(px), int(py), bkRgb);
  }
}

void GdiDC::WideLine(int x0, int y0, int x1, int y1) {
  // A geometric pen: round-capped band of the pen's width, each covered pixel
  // combined once.
  HPEN pen = state_.pen;
  int w = SurfaceWidth(), h = SurfaceHeight();
  if (w <= 0 || h <= 0) return;
  // The mask is as large as the surface, not the line, so the cost of a wide line grows with the
  // surface. PenPixel then applies the raster operation, which drawing straight onto the surface
  // would bypass.
  QImage mask(w, h, QImage::Format_Grayscale8);
  mask.fill(0);
  {
    // The inner block ends the painter before the mask is read.
    QPainter p(&mask);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.translate(state_.viewport.x, state_.viewport.y);
    p.setPen(QPen(Qt::white, pen->width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Half a pixel is added so that the line runs through pixel centres and not along their
    // corners.
    p.drawLine(QPointF(x0 + 0.5, y0 + 0.5), QPointF(x1 + 0.5, y1 + 0.5));
  }
  uint32 penRgb = ColorToPixel(pen->color) & kRgbMask;
  for (const QRect& r : ClipRegion()) {
    for (int y = r.top(); y <= r.bottom(); y++) {
      const uchar* m = mask.constScanLine(y);
      for (int x = r.left(); x <= r.right(); x++)
        if (m[x]) PenPixel(x, y, penRgb);
    }
  }
}

void GdiDC::Polyline(const GPOINT* points, int count) {
  if (!points || count < 2) return;
  // LineTo moves the current position, so it is put back at the end; a polyline neither starts
  // from it nor changes it.
  GPOINT saved = cur_;
  MoveTo(points[0].x, points[0].y);
  for (int i = 1; i < count; i++) LineTo(points[i].x, points[i].y);
  cur_ = saved;
}

void GdiDC::PolyPolyline(const GPOINT* points, const int* counts, int polylines) {
  if (!points || !counts) return;
  for (int i = 0; i < polylines; i++) {
    Polyline(points, counts[i]);
    // Steps to the next polyline: the counts 3 and 2 use points 0 to 2 and 3 to 4. A count of 1
    // draws nothing but still uses up its point; a negative count must not move the pointer
    // backwards.
    points += std::max(0, counts[i]);
  }
}

// Has two ways to combine: with useRop2 the brush goes through the context's ROP2 mode and rop3 is
// ignored; otherwise rop3 decides, with 0 as the source. The region is in device pixels and is
// clipped here, so callers need not do it.
void GdiDC::FillDeviceRegion(const QRegion& region, HBRUSH brush, bool useRop2, uint32 rop3) {
  if (!surface_) return;
  QRegion r = region.intersected(ClipRegion());
  // Plain fills of one value need no pixel-by-pixel work.
  if (!useRop2) {
    uint32 t = (rop3 >> 16) & 0xFF;
    // The pattern matters if the table's upper half, where P = 1, differs from its lower half.
    // PATCOPY, 0xF0, compares 0xF with 0 and needs it; DSTINVERT, 0x55, compares 5 with 5 and does
    // not.
    bool needsPattern = ((t >> 4) & 0x0F) != (t & 0x0F);
    // The same test on neighbouring entries, which differ only in D: 0x55 gives 0 against 0x55, so
    // the surface is needed; 0xF0 gives 0x50 twice, so it is not.
    bool needsDest = ((t >> 1) & 0x55) != (t & 0x55);
    bool solid = brush && brush->kind == GdiBrush::Solid;
    if (!needsDest && (!needsPattern || solid)) {
      uint32 p = solid ? (ColorToPixel(brush->color) & kRgbMask) : 0;
      uint32 v = 0xFF000000u | (IsMonochrome() ? ApplyRop3(rop3, MapToSurface(p), 0, 0)
                                                : ApplyRop3(rop3, p, 0, 0));
      if (IsMonochrome()) v = 0xFF000000u | MapToSurface(v);
      for (const QRect& rect : r)
        for (int y = rect.top(); y <= rect.bottom(); y++) {
          auto* line = reinterpret_cast<uint32*>(surface_->scanLine(y));
          // QRect's right() is the last pixel inside, while std::fill wants the one after it.
          std::fill(line + rect.left(), line + rect.right() + 1, v);
        }
      return;
    }
  }
  for (const QRect& rect : r) {
    for (int y = rect.top(); y <= rect.bottom(); y++) {
      for (int x = rect.left(); x <= rect.right(); x++) {
        uint32 p = 0;
        bool has = BrushPixel(brush, x, y, &p);
        uint32 d = Read(x, y);
        if (useRop2) {
          // A null brush, or the gaps of a transparent hatch, leave the pixel as it is.
          if (!has) continue;
          Write(x, y, ApplyRop2(state_.rop2, MapToSurface(p), d));
        } else {
          // Operations that need no pattern run without a brush.
          uint32 t = (rop3 >> 16) & 0xFF;
          bool needsPattern = ((t >> 4) & 0x0F) != (t & 0x0F);
          if (needsPattern && !has) continue;
          Write(x, y, ApplyRop3(rop3, MapToSurface(p), 0, d));
        }
      }
    }
  }
}

void GdiDC::Rectangle(int left, int top, int right, int bottom) {
  if (!surface_) return;
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  HPEN pen = state_.pen;
  bool outline = pen && pen->style != PS_NULL;
  if (!outline) {
    // Without a pen the filled area is one pixel smaller each way.
    FillDeviceRegion(QRegion(DeviceRect(left, top, right - 1, bottom - 1)), state_.brush, true, 0);
    return;
  }
  if (int64(right) - left < 1 || int64(bottom) - top < 1) return;
  FillDeviceRegion(QRegion(DeviceRect(left + 1, top + 1, right - 1, bottom - 1)), state_.brush,
                   true, 0);
  // The border: each pixel exactly once.
  uint32 penRgb = ColorToPixel(pen->color) & kRgbMask;
  // The frame is solid and one pixel wide whatever the pen's width or dash style. Taking it as a
  // region means corners are combined once, not twice as four separate lines would do.
  QRegion border = QRegion(DeviceRect(left, top, right, bottom))
                       .subtracted(QRegion(DeviceRect(left + 1, top + 1, right - 1, bottom - 1)));
  for (const QRect& r : border.intersected(ClipRegion()))
    for (int y = r.top(); y <= r.bottom(); y++)
      for (int x = r.left(); x <= r.right(); x++) PenPixel(x, y, penRgb);
}

void GdiDC::Ellipse(int left, int top, int right, int bottom) {
  if (!surface_) return;
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  int64 w64 = int64(right) - left, h64 = int64(bottom) - top;
  // The masks below are as large as the ellipse's box, not the surface, so the box is limited
  // before they are allocated.
  if (w64 <= 0 || h64 <= 0 || w64 > kMaxBitmapSide || h64 > kMaxBitmapSide) return;
  int w = int(w64), h = int(h64);
  QRect dev = DeviceRect(left, top, right, bottom);
  if (!ClipRegion().intersects(dev)) return;
  HPEN pen = state_.pen;
  bool outline = pen && pen->style != PS_NULL;
  QImage fill(w, h, QImage::Format_Grayscale8), edge(w, h, QImage::Format_Grayscale8);
  fill.fill(0);
  edge.fill(0);
  // Runs through the centres of the outermost pixels, so a thin outline stays inside the w x h
  // mask.
  QRectF box(0.5, 0.5, w - 1, h - 1);
  {
    QPainter p(&fill);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(outline ? box : QRectF(0, 0, w - 1, h - 1));
  }
  if (outline) {
    QPainter p(&edge);
    p.setRenderHint(QPainter::Antialiasing, false);
    // A width of 0 is Qt's cosmetic pen, one pixel wide.
    p.setPen(QPen(Qt::white, pen->width > 1 ? pen->width : 0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(box);
  }
  uint32 penRgb = outline ? ColorToPixel(pen->color) & kRgbMask : 0;
  int ox = left + state_.viewport.x, oy = top + state_.viewport.y;
  for (int y = 0; y < h; y++) {
    const uchar* f = fill.constScanLine(y);
    const uchar* e = edge.constScanLine(y);
    for (int x = 0; x < w; x++) {
      int dx = ox + x, dy = oy + y;
      if (!Visible(dx, dy)) continue;
      // The outline takes precedence where the masks overlap, so that a pixel is combined with the
      // pen or the brush but not with both.
      if (e[x]) {
        PenPixel(dx, dy, penRgb);
      } else if (f[x]) {
        uint32 p = 0;
        if (BrushPixel(state_.brush, dx, dy, &p))
          Write(dx, dy, ApplyRop2(state_.rop2, MapToSurface(p), Read(dx, dy)));
      }
    }
  }
}

void GdiDC::PatBlt(int x, int y, int width, int height, uint32 rop) {
  // A negative size extends the other way from x or y: x = 10 with width -4 covers pixels 6 to 9.
  if (width < 0) {
    x += width;
    width = -width;
  }
  if (height < 0) {
    y += height;
    height = -height;
  }
  if (width == 0 || height == 0) return;
  FillDeviceRegion(QRegion(DeviceRect(x, y, x + width, y + height)), state_.brush, false, rop);
}

// Uses PATCOPY, so the context's ROP2 mode has no effect, in contrast to Rectangle and
// FrameRectRegion. FillDeviceRegion leaves the surface alone when the brush is null.
void GdiDC::FillRect(const GRECT& rect, HBRUSH brush) {
  if (rect.IsEmpty()) return;
  FillDeviceRegion(QRegion(DeviceRect(rect.left, rect.top, rect.right, rect.bottom)), brush,
                   false, PATCOPY);
}

void GdiDC::FrameRect(const GRECT& rect, HBRUSH brush) {
  if (rect.IsEmpty()) return;
  QRegion outer(DeviceRect(rect.left, rect.top, rect.right, rect.bottom));
  QRegion inner(DeviceRect(rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1));
  // DeviceRect swaps reversed edges, so at a width of 1 the inner rectangle would not be empty but
  // cut pixels out of the frame. Rectangles this narrow are filled whole.
  if (rect.Width() <= 2 || rect.Height() <= 2) inner = QRegion();
  FillDeviceRegion(outer.subtracted(inner), brush, false, PATCOPY);
}

void GdiDC::InvertRect(const GRECT& rect) {
  if (rect.IsEmpty()) return;
  // DSTINVERT needs no pattern, so FillDeviceRegion runs without a brush. A second call restores
  // the pixels.
  FillDeviceRegion(QRegion(DeviceRect(rect.left, rect.top, rect.right, rect.bottom)), nullptr,
                   false, DSTINVERT);
}

void GdiDC::FrameRectRegion(const GRECT& rect, HBRUSH brush, int w, int h) {
  if (rect.IsEmpty() || w < 0 || h < 0) return;
  QRegion outer(DeviceRect(rect.left, rect.top, rect.right, rect.bottom));
  QRegion inner;
  // Without room for an interior the whole rectangle is filled. With w = h = 3 a rectangle 6 wide
  // is solid, and one 7 wide keeps an opening of one column.
  if (rect.Width() > 2 * w && rect.Height() > 2 * h)
    inner = QRegion(DeviceRect(rect.left + w, rect.top + h, rect.right - w, rect.bottom - h));
  FillDeviceRegion(outer.subtracted(inner), brush, true, 0);
}

void GdiDC::DrawFocusRect(const GRECT& rect) {
  if (rect.IsEmpty() || !surface_) return;
  QRegion outer(DeviceRect(rect.left, rect.top, rect.right, rect.bottom));
  QRegion inner;
  if (rect.Width() > 2 && rect.Height() > 2)
    inner = QRegion(DeviceRect(rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1));
  // A dotted frame inverted pixel by pixel: drawing it twice removes it.
  for (const QRect& r : outer.subtracted(inner).intersected(ClipRegion()))
    for (int y = r.top(); y <= r.bottom(); y++)
      for (int x = r.left(); x <= r.right(); x++)
        if (((x + y) & 1) == 0) Write(x, y, ~Read(x, y));
}

void GdiDC::FillOpaque(const GRECT& rect) {
  if (rect.IsEmpty()) return;
  // A brush on the stack is enough, since the fill uses it only during the call and it is not
  // selected into the context.
  GdiBrush bk;
  bk.kind = GdiBrush::Solid;
  bk.color = state_.bkColor;
  FillDeviceRegion(QRegion(DeviceRect(rect.left, rect.top, rect.right, rect.bottom)), &bk, false,
                   PATCOPY);
}

// Returns the height of the laid-out text. With DT_CALCRECT the right and bottom of the rectangle
// are set to fit the text and nothing is drawn; this works without a surface. A null font falls
// back to the stock GUI font.
int GdiDC::DrawText(const QString& text, GRECT* rect, uint32 format) {
  if (!rect) return 0;
  QFont font = state_.font ? state_.font->font
                           : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))->font;
  int flags = 0;
  if (format & DT_CENTER)
    flags |= Qt::AlignHCenter;
  else if (format & DT_RIGHT)
    flags |= Qt::AlignRight;
  else
    flags |= Qt::AlignLeft;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER)
      flags |= Qt::AlignVCenter;
    else if (format & DT_BOTTOM)
      flags |= Qt::AlignBottom;
    else
      flags |= Qt::AlignTop;
  } else {
    flags |= Qt::AlignTop;
    if (format & DT_WORDBREAK) flags |= Qt::TextWordWrap;
  }
  if (format & DT_EXPANDTABS) flags |= Qt::TextExpandTabs;
  // Unless DT_NOPREFIX is given, an ampersand marks the next letter as a mnemonic and is not shown
  // itself.
  if (!(format & DT_NOPREFIX)) flags |= Qt::TextShowMnemonic;
  QString shown = text;
  if (format & DT_SINGLELINE) shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
  QFontMetrics fm(font);
  QRect box(rect->left, rect->top, std::max(0, rect->right - rect->left),
            std::max(0, rect->bottom - rect->top));
  if (format & DT_END_ELLIPSIS) shown = fm.elidedText(shown, Qt::ElideRight, box.width(), flags);
  // When only measuring, unwrapped text gets a huge box so that the rectangle passed in does not
  // limit its size. With DT_WORDBREAK the real box is needed, as its width decides where lines
  // break.
  QRect bounds = fm.boundingRect(
      (format & DT_CALCRECT) && !(format & DT_WORDBREAK) ? QRect(box.x(), box.y(), 100000, 100000)
                                                         : box,
      flags, shown);
  if (format & DT_CALCRECT) {
    rect->right = rect->left + bounds.width();
    rect->bottom = rect->top + bounds.height();
    return bounds.height();
  }
  if (!surface_) return bounds.height();
  QPainter p(surface_);
  p.setRenderHint(QPainter::TextAntialiasing, false);
  p.setFont(font);
  // Set before the translation because ClipRegion is in device pixels; the text box is logical and
  // is therefore intersected after it.
  p.setClipRegion(ClipRegion());
  p.translate(state_.viewport.x, state_.viewport.y);
  if (!(format & DT_NOCLIP)) p.setClipRect(box, Qt::IntersectClip);
  // Fills only the area the text takes up, not the whole rectangle.
  if (state_.bkMode == OPAQUE)
    p.fillRect(bounds, QColor(QRgb(0xFF000000u | MapToSurface(ColorToPixel(state_.bkColor)))));
  // QPainter writes the surface directly, past Write and the ROP2 mode, so the colours must be
  // mapped for a monochrome surface beforehand; antialiasing is off above, as it would blend in
  // greys.
  p.setPen(QColor(QRgb(0xFF000000u | MapToSurface(ColorToPixel(state_.textColor)))));
  p.drawText(box, flags, shown);
  return bounds.height();
}

// Stores the colour without regard to the ROP2 mode; pixels outside the clip are dropped silently.
void GdiDC::SetPixel(int x, int y, COLORREF color) {
  int dx = x + state_.viewport.x, dy = y + state_.viewport.y;
  if (Visible(dx, dy)) Write(dx, dy, MapToSurface(ColorToPixel(color)));
}

COLORREF GdiDC::GetPixel(int x, int y) const {
  int dx = x + state_.viewport.x, dy = y + state_.viewport.y;
  // Only the surface bounds count here: a pixel that is clipped for drawing can still be read.
  if (!surface_ || dx < 0 || dy < 0 || dx >= surface_->width() || dy >= surface_->height())
    return 0xFFFFFFFF;  // CLR_INVALID
  return PixelToColor(Read(dx, dy));
}

bool GdiDC::BitBlt(int x, int y, int width, int height, const GdiDC* source, int sx, int sy,
                   uint32 rop) {
  // Zero and negative sizes do nothing and count as success; mirroring with negative sizes is
  // available only through StretchBlt.
  if (width <= 0 || height <= 0) return true;
  return StretchBlt(x, y, width, height, source, sx, sy, width, height, rop);
}

bool GdiDC::StretchBlt(int x, int y, int width, int height, const GdiDC* source, int sx, int sy,
                       int sw, int sh, uint32 rop) {
  if (!surface_) return false;
  uint32 t = (rop >> 16) & 0xFF;
  // Compares table entries that differ only in S: SRCCOPY, 0xCC, gives 0x33 against 0 and needs a
  // source. An operation that needs none may be called with a null source.
  bool needsSource = ((t >> 2) & 0x33) != (t & 0x33);
  bool needsPattern = ((t >> 4) & 0x0F) != (t & 0x0F);
  if (needsSource && (!source || !source->surface_)) return false;
  if (width == 0 || height == 0 || sw == 0 || sh == 0) return true;
  if (std::abs(int64(width)) > kMaxBitmapSide || std::abs(int64(height)) > kMaxBitmapSide)
    return false;
  bool srcMono = source && source->IsMonochrome();
  uint32 fg = ColorToPixel(state_.textColor) & kRgbMask;
  uint32 bg = ColorToPixel(state_.bkColor) & kRgbMask;
  uint32 srcBk = source ? ColorToPixel(source->state_.bkColor) & kRgbMask : 0;
  int aw = std::abs(width), ah = std::abs(height);
  // With a negative width the area lies left of x: x = 10 and width -4 cover 6 to 9. The mirroring
  // itself is done where si is computed.
  int dxBase = x + state_.viewport.x + (width < 0 ? width : 0);
  int dyBase = y + state_.viewport.y + (height < 0 ? height : 0);
  int sxBase = source ? sx + source->state_.viewport.x : 0;
  int syBase = source ? sy + source->state_.viewport.y : 0;
  QRegion area = QRegion(dxBase, dyBase, aw, ah).intersected(ClipRegion());
  // A straight copy between surfaces of one kind moves whole rows.
  if (rop == SRCCOPY && source && width == sw && height == sh && width > 0 && height > 0 &&
      srcMono == IsMonochrome()) {
    // Parts of the area whose source would fall outside the other surface are left unchanged, here
    // as in the slower loop below.
    QRect srcBounds(0, 0, source->surface_->width(), source->surface_->height());
    for (const QRect& rect : area) {
      QRect from = rect.translated(sxBase - dxBase, syBase - dyBase).intersected(srcBounds);
      QRect to = from.translated(dxBase - sxBase, dyBase - syBase);
      // Within one surface, rows moving down are copied from the bottom.
      bool upward = surface_ == source->surface_ && to.top() > from.top();
      for (int k = 0; k < from.height(); k++) {
        // Copying downwards from the top would overwrite source rows before they were read.
        // Overlap within a single row is left to memmove.
        int j = upward ? from.height() - 1 - k : k;
        const uint32* src = reinterpret_cast<const uint32*>(source->surface_->constScanLine(from.top() + j)) + from.left();
        uint32* dst = reinterpret_cast<uint32*>(surface_->scanLine(to.top() + j)) + to.left();
        if (surface_ == source->surface_)
          std::memmove(dst, src, size_t(from.width()) * 4);
        else
          std::memcpy(dst, src, size_t(from.width()) * 4);
      }
    }
    return true;
  }
  for (const QRect& rect : area) {
    for (int dy = rect.top(); dy <= rect.bottom(); dy++) {
      int j = dy - dyBase;
      for (int dx = rect.left(); dx <= rect.right(); dx++) {
        int i = dx - dxBase;
        uint32 s = 0;
        if (needsSource) {
          // Takes the nearest source pixel without blending: stretching 4 to 8, i = 5 gives 5 * 4
          // / 8 = 2; shrinking 8 to 4, i = 1 gives 2 and column 1 is passed over. The product is
          // 64-bit because a source width has no limit here.
          int si = int(int64(width < 0 ? aw - 1 - i : i) * std::abs(sw) / aw);
          int sj = int(int64(height < 0 ? ah - 1 - j : j) * std::abs(sh) / ah);
          // Mirrors once more for a negative source size, so negative widths on both sides cancel
          // out: with 4 to 4, i = 0 becomes 3 and then 0 again.
          if (sw < 0) si = std::abs(sw) - 1 - si;
          if (sh < 0) sj = std::abs(sh) - 1 - sj;
          int px = sxBase + (sw < 0 ? sw : 0) + si, py = syBase + (sh < 0 ? sh : 0) + sj;
          if (px < 0 || py < 0 || px >= source->surface_->width() ||
              py >= source->surface_->height())
            continue;
          s = source->Read(px, py);
          if (srcMono && !IsMonochrome()) {
            // From monochrome to colour, white takes this context's background colour and black
            // its text colour.
            s = (s == kRgbMask) ? bg : fg;
          } else if (!srcMono && IsMonochrome()) {
            // From colour to monochrome, pixels in the source context's background colour become
            // white and all others black; brightness plays no part, which is how a mask is made
            // from a picture.
            s = (s == srcBk) ? kRgbMask : 0;
          }
        }
        uint32 p = 0;
        // Where the brush paints nothing, as in the gaps of a transparent hatch, the surface is
        // kept although a source pixel exists.
        if (needsPattern && !BrushPixel(state_.brush, dx, dy, &p)) continue;
        Write(dx, dy, ApplyRop3(rop, MapToSurface(p), s, Read(dx, dy)));
      }
    }
  }
  return true;
}

// The buffer must hold width * height * 4 bytes: top row first, no padding, blue, green, red and
// an ignored byte for each pixel. Pixels replace the surface without a raster operation; on a
// monochrome surface Write reduces them to black and white.
bool GdiDC::SetDIBitsToDevice(int x, int y, int width, int height, const uint8* bits) {
  if (!surface_ || !bits || width <= 0 || height <= 0) return false;
  int ox = x + state_.viewport.x, oy = y + state_.viewport.y;
  for (int j = 0; j < height; j++) {
    const uint8* row = bits + size_t(j) * width * 4;
    for (int i = 0; i < width; i++) {
      int dx = ox + i, dy = oy + j;
      if (!Visible(dx, dy)) continue;
      const uint8* px = row + size_t(i) * 4;
      Write(dx, dy, (uint32(px[2]) << 16) | (uint32(px[1]) << 8) | px[0]);
    }
  }
  return true;
}
