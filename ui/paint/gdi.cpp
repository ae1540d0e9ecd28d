/*
 * Draws GDI-style pens, brushes, text, paths and bitmaps through Qt. A context works either on a
 * QImage of 32-bit pixels, which the span kernels combine bit by bit under a raster operation, or
 * on a QPainter that VectorReady sets up from state_ before it is used. Drawing calls test
 * recording_, then vector_, then surface_. Pixel drawing goes from logical coordinates through the
 * viewport, is cut by ClipRects(), and reports its area through Touch(). Paths need BeginPath,
 * drawing, EndPath, then FillPath or StrokePath, which use them up. Selected objects are held by
 * pointer, so they must outlive their selection.
 */
#include "ui/paint/gdi.h"

#include <memory>
#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QScreen>

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <numbers>
#include <optional>
#include <tuple>
#include <unordered_map>

namespace {

// The colour bits of a pixel. The top byte of a surface pixel is kept at 0xFF and takes no part in
// comparisons or raster operations, so values are masked before they are compared and the byte is
// put back on writing.
constexpr uint32 kRgbMask = 0x00FFFFFF;
// Refuses absurd sizes before allocating.
constexpr int kMaxBitmapSide = 32768;
// 2^28 pixels of four bytes make 1 GiB. The product needs its own limit because 32768 x 32768
// passes both side tests but would be 2^30 pixels.
constexpr int64 kMaxBitmapPixels = int64(1) << 28;

bool SaneSize(int w, int h) {
  return w > 0 && h > 0 && w <= kMaxBitmapSide && h <= kMaxBitmapSide &&
         int64(w) * h <= kMaxBitmapPixels;
}

// Dash patterns of the cosmetic styled pens, in pixels on, off, ...
const std::vector<int>& DashPattern(int style) {
  // An empty pattern means an unbroken line: WalkLine sums the period to 0 and reports each step
  // as on. Styles without a pattern of their own end up here too.
  static const std::vector<int> solid;
  // Entries alternate between on and off, so a pattern needs an even number of them: WalkLine
  // wraps to entry 0 after the last and takes even entries as on. With 6, 2 the steps 0 to 5 are
  // drawn, 6 and 7 are a gap, and step 8 starts the next dash.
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

// Tells whether a pixel of the repeating 8 x 8 hatch cell belongs to a line. An unknown hatch has
// no line pixels, so just its background can show.
bool HatchBit(int hatch, int x, int y) {
  // Masking, unlike %, keeps the cell continuous left of and above the brush origin: -1 & 7 is 7,
  // the neighbour of 0.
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

COLORREF GetSysColor(int index) {
  // The palette is asked for on each call, so a changed theme shows at the next call. An unknown
  // index gives 0, the same value as black.
  QPalette pal = QGuiApplication::palette();
  auto c = [](const QColor& q) { return win::RGB(q.red(), q.green(), q.blue()); };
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

// Computes one pixel of a ternary operation for all its bits at once. Only bits 16 to 23 of the
// code matter; they hold the truth table.
uint32 ApplyRop3(uint32 rop, uint32 p, uint32 s, uint32 d) {
  uint32 t = (rop >> 16) & 0xFF;
  uint32 r = 0;
  // Bit i of the table is the result for P = bit 2, S = bit 1, D = bit 0 of i.
  for (int i = 0; i < 8; i++) {
    if (!(t & (1u << i))) continue;
    // Each term has ones exactly where the three operand bits spell the index i, so the terms
    // never overlap and can be ORed. For table 0xCC the set entries are 2, 3, 6 and 7, all those
    // with S = 1, and the union is s itself.
    uint32 term = ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    r |= term;
  }
  return r & kRgbMask;
}

uint32 ApplyRop2(int mode, uint32 p, uint32 d) {
  // An invalid mode acts as a plain copy of the pen.
  if (mode < 1 || mode > 16) mode = R2_COPYPEN;
  // The mode less one is itself the four-entry truth table. R2_COPYPEN is 13, so t = 12 selects p
  // & d and p & ~d, which together are p.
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
  // The caller owns the new object and frees it with DeleteObject.
  auto* p = new GdiPen;
  p->style = style;
  // Widths 0 and 1 both give a one-pixel line on a surface, since LineTo takes the wide path only
  // above 1. The upper limit bounds the padding and masks derived from the width.
  p->width = std::clamp(width, 0, 1000);
  p->color = color & kRgbMask;
  return p;
}

HPEN CreateDashedPen(int width, COLORREF color, const std::vector<int>& dashes) {
  auto* pen = new GdiPen;
  // The style stays solid because the surface drawing chooses its dashes by style alone. The list
  // in dashes is read by VectorReady, so the custom pattern shows on a painter target.
  pen->style = PS_SOLID;
  pen->width = std::clamp(width, 0, 1000);
  pen->color = color & kRgbMask;
  pen->dashes = dashes;
  return pen;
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
  b->hatch = hatch;
  b->color = color & kRgbMask;
  return b;
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  // The result can be null here, unlike with the solid and hatch brushes; drawing with a null
  // brush leaves the pixels as they are wherever the operation needs a pattern.
  if (!bitmap || bitmap->image.isNull()) return nullptr;
  auto* b = new GdiBrush;
  b->kind = GdiBrush::Pattern;
  // A deep copy, so the bitmap can be drawn on or deleted afterwards without changing the brush.
  b->pattern = bitmap->image.copy();
  // A brush made from a monochrome bitmap has no colours of its own: BrushPixel replaces its white
  // and black by the context's background and text colours at the moment of drawing.
  b->monoPattern = bitmap->mono;
  return b;
}

HBITMAP CreateBitmap(int width, int height, int planes, int bitsPerPixel, const void* bits) {
  // Other plane counts and depths give null, as do sizes that SaneSize refuses.
  if (!SaneSize(width, height) || planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 32))
    return nullptr;
  auto bm = std::make_unique<GdiBitmap>();
  // Monochrome bitmaps use the same 32-bit format and hold just black and white, so the raster
  // code needs one pixel layout; the mono flag tells them apart.
  bm->image = QImage(width, height, QImage::Format_RGB32);
  // QImage reports a failed allocation as a null image. The unique_ptr then frees the half-made
  // bitmap.
  if (bm->image.isNull()) return nullptr;
  // The contents are defined, opaque black, when no bits are given.
  bm->image.fill(0xFF000000u);
  bm->mono = bitsPerPixel == 1;
  if (bits) {
    const auto* src = static_cast<const uint8*>(bits);
    if (bm->mono) {
      // One-bit rows are padded to 16-bit words: 16 pixels take 2 bytes, 17 pixels take 4.
      int stride = ((width + 15) / 16) * 2;
      for (int y = 0; y < height; y++) {
        auto* line = reinterpret_cast<uint32*>(bm->image.scanLine(y));
        for (int x = 0; x < width; x++) {
          // The leftmost pixel is the highest bit of its byte. Pixel 9 is in byte 1 under the mask
          // 0x80 >> 1 = 0x40.
          bool one = src[y * stride + x / 8] & (0x80 >> (x & 7));
          line[x] = one ? 0xFFFFFFFFu : 0xFF000000u;
        }
      }
    } else {
      for (int y = 0; y < height; y++) {
        auto* line = reinterpret_cast<uint32*>(bm->image.scanLine(y));
        for (int x = 0; x < width; x++) {
          // Rows of 32-bit pixels follow each other without padding. The cast comes before the
          // multiplication so the offset is worked out in size_t.
          const uint8* px = src + (size_t(y) * width + x) * 4;
          // The source bytes are blue, green, red and an ignored fourth one, which becomes the
          // opaque 0xFF.
          line[x] = 0xFF000000u | (uint32(px[2]) << 16) | (uint32(px[1]) << 8) | px[0];
        }
      }
    }
  }
  return bm.release();  // the handle's owner frees it through DeleteObject
}

HBITMAP CreateColorBitmap(int width, int height) {
  return CreateBitmap(width, height, 1, 32, nullptr);
}

HBITMAP BitmapFromImage(const QImage& image, bool mono) {
  // Null and oversized images give null; otherwise the caller owns the result, which holds a
  // converted copy and not the image itself.
  if (image.isNull() || !SaneSize(image.width(), image.height())) return nullptr;
  auto* bm = new GdiBitmap;
  bm->image = image.convertToFormat(QImage::Format_RGB32);
  bm->mono = mono;
  if (mono) {
    for (int y = 0; y < bm->image.height(); y++) {
      auto* line = reinterpret_cast<uint32*>(bm->image.scanLine(y));
      for (int x = 0; x < bm->image.width(); x++) {
        uint32 p = line[x];
        // The plain mean of the channels decides between black and white, with the same threshold
        // of 128 as MapToSurface. Pure green gives 255 / 3 = 85 and turns black.
        int lum = (int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF) + int(p & 0xFF)) / 3;
        line[x] = lum >= 128 ? 0xFFFFFFFFu : 0xFF000000u;
      }
    }
  }
  return bm;
}

// Matches the whole name without regard to case, so "Courier" and "Courier New" need entries of
// their own. A name that is not in the table is passed on for Qt to resolve.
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
  for (const Sub& s : table)
    if (face.compare(QLatin1String(s.from), Qt::CaseInsensitive) == 0)
      return QString::fromLatin1(s.to);
  return face;
}

namespace {

// The font for a request, worked out once: cell heights need the metrics of
// several sizes.
QFont ResolveFont(int height, bool bold, bool italic, const QString& face) {
  QFont font(FontSubstitute(face));
  // Glyph pixels are either on or off. Blended edges would put shades on monochrome surfaces and
  // would no longer be the exact text colour.
  font.setStyleStrategy(QFont::NoAntialias);
  font.setHintingPreference(QFont::PreferFullHinting);
  font.setBold(bold);
  font.setItalic(italic);
  // CreateFontA has already limited the height to -2000 to 2000, so std::abs cannot meet the one
  // value it cannot negate.
  int h = std::min(std::abs(height), 2000);
  // A negative height is the em size itself: -11 gives an 11-pixel font and needs no metrics.
  if (height < 0) {
    font.setPixelSize(std::max(1, h));
  } else if (height > 0) {
    // A cell height: the largest em whose ascent + descent fits, found by
    // halving (the cell grows with the em).
    auto fits = [&](int px) {
      font.setPixelSize(px);
      QFontMetrics fm(font);
      return fm.ascent() + fm.descent() <= h;
    };
    // The answer stays within lo to hi. Size 1 is accepted without a test, so a cell too small for
    // any size still gets a font.
    int lo = 1, hi = std::max(1, h);
    while (lo < hi) {
      // Rounding up is what ends the loop: with lo = 4 and hi = 5 the middle is 5, whereas
      // rounding down would test 4 again and again.
      int mid = lo + (hi - lo + 1) / 2;
      if (fits(mid))
        lo = mid;
      else
        hi = mid - 1;
    }
    // The last probe may have left the font at a size that did not fit, so the answer is set once
    // more.
    font.setPixelSize(lo);
  } else {
    // Height 0 asks for a default size.
    font.setPixelSize(13);
  }
  return font;
}

}  // namespace

// Returns a new font object on each call, owned by the caller; only the resolved QFont behind it
// is shared through the cache.
HFONT CreateFontA(int height, int weight, bool italic, const char* face) {
  struct Key {
    int height;
    bool bold, italic;
    QString face;
    // All four fields take part in the order. Leaving one out would make two different requests
    // share an entry.
    bool operator<(const Key& o) const {
      return std::tie(height, bold, italic, face) < std::tie(o.height, o.bold, o.italic, o.face);
    }
  };
  // The cache serves all threads, and the lock is held while a missing font is resolved, so one
  // request is not worked out twice at the same time.
  static std::mutex lock;
  static std::map<Key, QFont> cache;
  // The key holds the values after clamping and after reducing the weight to bold or not, so
  // weights 700 and 900 find the same entry.
  Key key{std::clamp(height, -2000, 2000), weight >= 600, italic,
          QString::fromUtf8(face ? face : "")};
  auto* f = new GdiFont;
  std::lock_guard<std::mutex> guard(lock);
  auto it = cache.find(key);
  if (it == cache.end()) {
    // The cache is emptied as a whole when it has grown past 512 entries. Fonts already handed out
    // hold their own QFont and are not affected.
    if (cache.size() > 512) cache.clear();
    it = cache.emplace(key, ResolveFont(key.height, key.bold, key.italic, key.face)).first;
  }
  f->font = it->second;
  return f;
}

bool win::DeleteObject(HGDIOBJ object) {
  // Null and stock objects are refused. Contexts are not searched for the object, so it has to be
  // deselected before it is deleted.
  if (!object || object->stock) return false;
  delete object;
  return true;
}

// The first call builds the whole set, whatever index it asks for; later calls return the same
// shared objects. The stock flag keeps DeleteObject from freeing them. An unknown index gives
// null.
HGDIOBJ GetStockObject(int index) {
  auto makePen = [](int style, COLORREF c) {
    HPEN p = CreatePen(style, 0, c);
    p->stock = true;
    return p;
  };
  auto makeBrush = [](COLORREF c, bool null) {
    HBRUSH b = CreateSolidBrush(c);
    // The null brush is an ordinary brush whose kind is changed. Its colour is never used, as the
    // kind is looked at first.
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

bool GetBitmapBits32(HBITMAP bitmap, std::vector<uint8>* out) {
  // Nothing is written to the output when the call fails.
  if (!bitmap || bitmap->image.isNull() || !out) return false;
  const QImage& img = bitmap->image;
  // The output is packed without row padding, 3 x 2 pixels making 24 bytes. Copying row by row
  // keeps the result independent of the image's own stride.
  out->resize(size_t(img.width()) * img.height() * 4);
  for (int y = 0; y < img.height(); y++)
    std::memcpy(out->data() + size_t(y) * img.width() * 4, img.constScanLine(y),
                size_t(img.width()) * 4);
  return true;
}

// The reverse of GetBitmapBits32, with the same packed rows from the top down.
bool SetBitmapBits32(HBITMAP bitmap, const uint8* bits, size_t size) {
  if (!bitmap || bitmap->image.isNull() || !bits) return false;
  QImage& img = bitmap->image;
  size_t row = size_t(img.width()) * 4;
  // A short buffer is refused before any row is written, so a failed call leaves the picture
  // whole. Extra bytes at the end are ignored.
  if (size < row * img.height()) return false;
  for (int y = 0; y < img.height(); y++) {
    auto* line = reinterpret_cast<uint32*>(img.scanLine(y));
    std::memcpy(line, bits + row * y, row);
    // The fourth byte is not part of the colour; keep the image opaque.
    for (int x = 0; x < img.width(); x++) line[x] |= 0xFF000000u;
  }
  return true;
}

// ---- raster kernels ----

namespace gdiraster {

// The truth table of a ternary raster operation as one mask per entry: entry
// i (pattern bit 2, source bit 1, destination bit 0) is all colour bits when
// the operation answers 1 there.
struct RopTable {
  uint32 t[8];
  // The table in its compact form, kept so that SpanPattern can recognise common operations with
  // one comparison.
  uint32 byte;
  // Takes bits beyond the low byte without complaint, so a caller need not mask the code itself.
  explicit RopTable(uint32 b) : byte(b & 0xFF) {
    for (int i = 0; i < 8; i++) t[i] = ((byte >> i) & 1) ? kRgbMask : 0;
  }
  // The four (source, destination) answers for a known pattern value.
  void ForPattern(uint32 p, uint32 c[4]) const {
    // The index k is 2 * source + destination. For each bit the pattern chooses between the upper
    // half of the table (pattern 1) and the lower half (pattern 0). With the table 0xF0 the upper
    // half is all ones and the lower all zeros, so the four answers all equal p.
    for (int k = 0; k < 4; k++) c[k] = ((p & t[4 + k]) | (~p & t[k])) & kRgbMask;
  }
};

// The ternary table of a binary mix mode: the pen takes the pattern's place
// and the source does not matter.
uint32 Rop2Byte(int mode) {
  // Treats invalid modes as ApplyRop2 does, so the two agree.
  if (mode < 1 || mode > 16) mode = R2_COPYPEN;
  uint32 t = uint32(mode - 1);
  uint32 byte = 0;
  // Each answer goes into two entries, one for source 0 and one for source 1, which is what makes
  // the source irrelevant. R2_COPYPEN (t = 12) gives 0xF0 and R2_XORPEN (t = 6) gives 0x5A, the
  // two tables SpanPattern has shortcuts for.
  if (t & 8) byte |= (1u << 5) | (1u << 7);  // pen and destination
  if (t & 4) byte |= (1u << 4) | (1u << 6);  // pen and not destination
  if (t & 2) byte |= (1u << 1) | (1u << 3);  // not pen and destination
  if (t & 1) byte |= (1u << 0) | (1u << 2);  // neither
  return byte;
}

// An operand matters if flipping it changes some answer. The pattern is bit 2 of the entry number,
// so the upper four entries are compared with the lower four: 0xCC has C in both halves and needs
// no pattern.
bool TableNeedsPattern(uint32 byte) { return ((byte >> 4) & 0x0F) != (byte & 0x0F); }
// Compares the entries with source 1 (2, 3, 6, 7) with their partners 0, 1, 4, 5. For 0xCC that is
// 0x33 against 0, so the source is needed.
bool TableNeedsSource(uint32 byte) { return ((byte >> 2) & 0x33) != (byte & 0x33); }
// Compares odd entries with the even ones before them. For 0xCC both sides are 0x44, so the
// destination is not read.
bool TableNeedsDest(uint32 byte) { return ((byte >> 1) & 0x55) != (byte & 0x55); }

// For each bit, the source and destination bits pick one of the four answers. Exactly one of the
// terms can be set at a bit position.
inline uint32 CombineSD(const uint32 c[4], uint32 s, uint32 d) {
  return (~s & ~d & c[0]) | (~s & d & c[1]) | (s & ~d & c[2]) | (s & d & c[3]);
}

// Combines a span of the surface with a constant pattern value and an
// optional source row; the operation is looked at once for the span.
void SpanConst(uint32* dst, int n, const uint32 c[4], const uint32* src) {
  // Without a source only c[0] and c[1] count: the answer where the destination bit is 0 and where
  // it is 1. The operation must not depend on the source in that case.
  if (!src) {
    uint32 c0 = c[0], c1 = c[1];
    if (c0 == c1) {
      std::fill(dst, dst + n, 0xFF000000u | c0);  // the destination does not matter
    } else if (c1 == kRgbMask && c0 == 0) {
      // Colours are kept; only the fourth byte is brought back to opaque.
      for (int i = 0; i < n; i++) dst[i] |= 0xFF000000u;  // the destination stays
    } else if (c1 == 0 && c0 == kRgbMask) {
      for (int i = 0; i < n; i++) dst[i] = 0xFF000000u | (~dst[i] & kRgbMask);
    } else if ((c0 ^ c1) == kRgbMask) {
      // Where c0 and c1 differ in each bit, a bit is either kept (c0 = 0) or inverted (c0 = 1),
      // which is an XOR with c0. An XOR pen ends here, with c0 = p and c1 = ~p.
      for (int i = 0; i < n; i++) dst[i] = 0xFF000000u | ((dst[i] ^ c0) & kRgbMask);
    } else {
      // Some bits are forced and others depend on the destination, so both answers are masked in
      // separately.
      for (int i = 0; i < n; i++) {
        uint32 d = dst[i];
        dst[i] = 0xFF000000u | (d & c1) | (~d & c0);
      }
    }
    return;
  }
  // From here on src must hold n pixels that line up with dst. The frequent tables have loops of
  // their own, so the four-way choice is not made for each pixel.
  if (c[0] == 0 && c[1] == 0 && c[2] == kRgbMask && c[3] == kRgbMask) {
    for (int i = 0; i < n; i++) dst[i] = 0xFF000000u | src[i];  // a copy
  } else if (c[0] == 0 && c[1] == 0 && c[2] == 0 && c[3] == kRgbMask) {
    // Source and destination (the masks of labels and markers).
    for (int i = 0; i < n; i++) dst[i] = 0xFF000000u | (dst[i] & src[i] & kRgbMask);
  } else if (c[0] == 0 && c[1] == kRgbMask && c[2] == kRgbMask && c[3] == kRgbMask) {
    // Source or destination.
    for (int i = 0; i < n; i++) dst[i] = 0xFF000000u | ((dst[i] | src[i]) & kRgbMask);
  } else if (c[0] == 0 && c[3] == 0 && c[1] == kRgbMask && c[2] == kRgbMask) {
    for (int i = 0; i < n; i++) dst[i] = 0xFF000000u | ((dst[i] ^ src[i]) & kRgbMask);
  } else {
    // The destination's top byte is masked off first; the source's needs no masking, because the
    // answers hold colour bits only.
    for (int i = 0; i < n; i++) dst[i] = 0xFF000000u | CombineSD(c, src[i], dst[i] & kRgbMask);
  }
}

// The same with a pattern value per pixel.
void SpanPattern(uint32* dst, int n, const RopTable& table, const uint32* pat, const uint32* src) {
  // The pattern shortcuts apply without a source row only; with one, the general loop below
  // decides.
  if (!src && table.byte == 0x5A) {  // pattern XOR destination
    for (int i = 0; i < n; i++) dst[i] = 0xFF000000u | ((dst[i] ^ pat[i]) & kRgbMask);
    return;
  }
  if (!src && table.byte == 0xF0) {  // the pattern
    for (int i = 0; i < n; i++) dst[i] = 0xFF000000u | pat[i];
    return;
  }
  const uint32* t = table.t;
  for (int i = 0; i < n; i++) {
    // With no source row, s = 0 picks c[0] and c[1], which is right for a table that does not
    // depend on the source.
    uint32 p = pat[i], s = src ? src[i] : 0, d = dst[i] & kRgbMask;
    uint32 c[4];
    // The pattern can change from pixel to pixel, so the four answers of RopTable::ForPattern are
    // worked out anew each time.
    for (int k = 0; k < 4; k++) c[k] = (p & t[4 + k]) | (~p & t[k]);
    dst[i] = 0xFF000000u | (CombineSD(c, s, d) & kRgbMask);
  }
}

// Scratch rows reused between calls.
std::vector<uint32>& ScratchRow(int which, size_t n) {
  // Row 0 holds the source columns of StretchBlt, row 1 its converted source pixels, row 2 the
  // brush pixels of ApplySpan. They must stay apart, because StretchBlt still uses rows 0 and 1
  // while it calls ApplySpan.
  thread_local std::vector<uint32> rows[3];
  std::vector<uint32>& r = rows[which];
  // Rows only grow and keep whatever an earlier call left, so a caller has to write an element
  // before it reads it. Growing can move the storage: a pointer is good until the same row is
  // asked for at a greater length.
  if (r.size() < n) r.resize(n);
  return r;
}
std::vector<uint8>& ScratchFlags(size_t n) {
  thread_local std::vector<uint8> flags;
  if (flags.size() < n) flags.resize(n);
  return flags;
}

// The pixels of outer not in inner, as up to four disjoint rectangles.
int SubtractRect(const QRect& outer, const QRect& inner, QRect out[4]) {
  if (outer.isEmpty()) return 0;
  // Cutting the hole to the outer rectangle first keeps the bands inside it, even when the hole
  // sticks out.
  QRect in = outer.intersected(inner);
  if (in.isEmpty()) {
    out[0] = outer;
    return 1;
  }
  // The top and bottom bands take the full width and the side bands only the rows between, so no
  // corner is in two bands; under an XOR mode a pixel done twice would come back unchanged. A 10 x
  // 10 square with an 8 x 8 hole gives 10 + 10 + 8 + 8 = 36 pixels.
  int n = 0;
  if (in.top() > outer.top())
    out[n++] = QRect(QPoint(outer.left(), outer.top()), QPoint(outer.right(), in.top() - 1));
  if (in.bottom() < outer.bottom())
    out[n++] = QRect(QPoint(outer.left(), in.bottom() + 1), QPoint(outer.right(), outer.bottom()));
  if (in.left() > outer.left())
    out[n++] = QRect(QPoint(outer.left(), in.top()), QPoint(in.left() - 1, in.bottom()));
  if (in.right() < outer.right())
    out[n++] = QRect(QPoint(in.right() + 1, in.top()), QPoint(outer.right(), in.bottom()));
  return n;
}

}  // namespace gdiraster

using namespace gdiraster;

// One raster operation prepared for a call: the table, and the pattern
// either constant (its four answers worked out) or taken from the brush.
struct GdiDC::SpanOp {
  RopTable table;
  // Borrowed for the length of the call and read only when the pattern is not constant.
  HBRUSH brush = nullptr;
  // When set, c holds the answers and neither the table nor the brush is looked at for the span.
  bool constant = false;
  bool none = false;  // the operation needs a brush that draws nothing
  // Indexed by 2 * source + destination, as RopTable::ForPattern fills it.
  uint32 c[4] = {};
};
// ---- device context ----

GdiDC::GdiDC() = default;

// The image is not owned and must live as long as the context draws on it.
GdiDC::GdiDC(QImage* surface) : surface_(surface) {}

std::unique_ptr<GdiDC> GdiDC::ForPainter(QPainter* painter) {
  // A painter that is not active has no device or state to draw with, so there is no context for
  // it.
  if (!painter || !painter->isActive()) return nullptr;
  std::unique_ptr<GdiDC> dc(new GdiDC());
  dc->vector_ = painter;
  // The transform is taken once, here. VectorReady goes back to it for each drawing call, so
  // transforms the caller sets on the painter later have no effect on this context's drawing.
  dc->vectorBase_ = painter->worldTransform();
  return dc;
}

std::unique_ptr<GdiDC> GdiDC::CreateCompatibleDC(const GdiDC* reference) {
  std::unique_ptr<GdiDC> dc(new GdiDC());
  // Off-screen parts of a device-pixel view draw their text as it does.
  if (reference) dc->textScale_ = reference->textScale_;
  // A memory context is never without a surface: it starts on a one-pixel monochrome bitmap, so a
  // bitmap of the wanted size has to be selected before drawing. The context owns this one; a
  // caller that gets it back from SelectObject must not delete it.
  dc->placeholder_.reset(CreateBitmap(1, 1, 1, 1, nullptr));
  dc->bitmap_ = dc->placeholder_.get();
  dc->surface_ = &dc->bitmap_->image;
  return dc;
}

GdiDC::~GdiDC() = default;

// Finds the kind of object by its type and returns the object of the same kind that it replaces,
// for the caller to select again later. Ownership does not change. Null and unsupported objects
// change nothing.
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
    bitmap_ = bitmap;
    // The surface follows the bitmap. The clip in state_ stays as it is, in device units, and is
    // cut to the new surface's size when ClipRects() rebuilds.
    surface_ = &bitmap->image;
    clipValid_ = false;
    return old;
  }
  return nullptr;
}
int GdiDC::SetROP2(int mode) {
  int old = state_.rop2;
  // A mode outside 1 to 16 leaves the old one in place; the return value is the old mode either
  // way.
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
  if (mode == win::TRANSPARENT || mode == win::OPAQUE) state_.bkMode = mode;
  return old;
}

GPOINT GdiDC::SetViewportOrg(int x, int y) {
  // The offset that turns logical into device coordinates. The clip and recorded path points are
  // already kept in device units, so changing the viewport does not move them.
  GPOINT old = state_.viewport;
  state_.viewport = {x, y};
  return old;
}

GPOINT GdiDC::SetBrushOrg(int x, int y) {
  // The origin is in device pixels and is not shifted by the viewport; BrushPixel subtracts it to
  // find the place in a hatch or pattern.
  GPOINT old = state_.brushOrg;
  state_.brushOrg = {x, y};
  return old;
}

int GdiDC::SaveDC() {
  // The level returned counts from 1. Only state_ is saved: the selected bitmap, the current
  // position and the path live outside it and are not brought back by RestoreDC.
  saved_.push_back(state_);
  return int(saved_.size());
}

bool GdiDC::RestoreDC(int level) {
  if (saved_.empty()) return false;
  // Negative levels count back from the latest: with three saved, -1 becomes 3 and -3 becomes 1,
  // while -4 becomes 0 and is refused below.
  if (level < 0) level = int(saved_.size()) + 1 + level;
  if (level < 1 || level > int(saved_.size())) return false;
  state_ = saved_[size_t(level - 1)];
  clipValid_ = false;
  // Drops the restored level and all those saved after it. This has to follow the copy, as
  // shrinking destroys the entry.
  saved_.resize(size_t(level - 1));
  return true;
}

int GdiDC::LogPixelsY() const {
  // A painter target reports its device's own resolution; pixel surfaces count as 96 dots per
  // inch.
  if (vector_ && vector_->device()) return vector_->device()->logicalDpiY();
  return 96;
}

int GdiDC::SurfaceWidth() const {
  // A painter can have no device; it then counts as an empty surface.
  if (vector_) return vector_->device() ? vector_->device()->width() : 0;
  return surface_ ? surface_->width() : 0;
}
int GdiDC::SurfaceHeight() const {
  if (vector_) return vector_->device() ? vector_->device()->height() : 0;
  return surface_ ? surface_->height() : 0;
}

QRect GdiDC::DeviceRect(int left, int top, int right, int bottom) const {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  // Adding the viewport in 64 bits cannot overflow, whatever the two int values are.
  int64 l = int64(left) + state_.viewport.x, t = int64(top) + state_.viewport.y;
  int64 r = int64(right) + state_.viewport.x, b = int64(bottom) + state_.viewport.y;
  // Clamp to the surface so huge coordinates cannot overflow.
  int64 w = SurfaceWidth(), h = SurfaceHeight();
  // The limits lie one pixel beyond the surface on each side, so an edge that was outside stays
  // outside and is not drawn along the border. On a 100-pixel surface, -5000 to 5000 becomes -1 to
  // 101.
  l = std::clamp<int64>(l, -1, w + 1);
  r = std::clamp<int64>(r, -1, w + 1);
  t = std::clamp<int64>(t, -1, h + 1);
  b = std::clamp<int64>(b, -1, h + 1);
  // The right and bottom edges are left out, while QRect counts its last pixel in, hence the - 1:
  // 10 to 20 covers pixels 10 to 19. Equal edges give an empty rectangle.
  return QRect(QPoint(int(l), int(t)), QPoint(int(r) - 1, int(b) - 1));
}


void GdiDC::IntersectClipRect(int left, int top, int right, int bottom) {
  QRegion r(DeviceRect(left, top, right, bottom));
  // Without a clip, ClipRegion() is the whole surface, so the first call narrows from there.
  state_.clip = ClipRegion().intersected(r);
  state_.hasClip = true;
  clipValid_ = false;
}

void GdiDC::ExcludeClipRect(int left, int top, int right, int bottom) {
  // Starts from the whole surface when no clip is set, because a hole needs something to be cut
  // from.
  state_.clip = ClipRegion().subtracted(QRegion(DeviceRect(left, top, right, bottom)));
  state_.hasClip = true;
  clipValid_ = false;
}

int GdiDC::SelectClipRgn(const QRegion* deviceRegion, int mode) {
  if (mode < RGN_AND || mode > RGN_COPY) return RGN_ERROR;
  if (!deviceRegion) {
    // A missing region only makes sense for RGN_COPY, where it removes the clip altogether.
    if (mode != RGN_COPY) return RGN_ERROR;
    state_.clip = QRegion();
    state_.hasClip = false;
  } else {
    // The combining modes work on the clip as cut to the surface. RGN_COPY keeps the region as
    // given, and it is cut each time it is read.
    QRegion current = ClipRegion();
    switch (mode) {
      case RGN_AND: state_.clip = current.intersected(*deviceRegion); break;
      case RGN_OR: state_.clip = current.united(*deviceRegion); break;
      case RGN_XOR: state_.clip = current.xored(*deviceRegion); break;
      case RGN_DIFF: state_.clip = current.subtracted(*deviceRegion); break;
      default: state_.clip = *deviceRegion; break;
    }
    state_.hasClip = true;
  }
  clipValid_ = false;
  // The answer describes the clip that really applies, so a region wholly off the surface counts
  // as NULLREGION.
  QRegion now = ClipRegion();
  if (now.isEmpty()) return NULLREGION;
  return now.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

QRegion GdiDC::ClipRegion() const {
  QRegion all(0, 0, SurfaceWidth(), SurfaceHeight());
  return state_.hasClip ? state_.clip.intersected(all) : all;
}

void GdiDC::SetClipRegion(const QRegion& deviceRegion) {
  // Replaces the clip without combining. Parts beyond the surface may stay in it, since
  // ClipRegion() and ClipRects() cut them off.
  state_.clip = deviceRegion;
  state_.hasClip = true;
  clipValid_ = false;
}

const std::vector<QRect>& GdiDC::ClipRects() const {
  QSize size(SurfaceWidth(), SurfaceHeight());
  // The cache is keyed by surface and size as well as by the flag, so an image that changed its
  // size in place is noticed. Code that changes state_.clip or state_.hasClip must clear
  // clipValid_. The returned reference is good until the next rebuild.
  if (clipValid_ && clipSurface_ == surface_ && clipSize_ == size) return clipRects_;
  clipRects_.clear();
  QRect all(QPoint(0, 0), size);
  if (!state_.hasClip) {
    if (!all.isEmpty()) clipRects_.push_back(all);
  } else {
    for (const QRect& r : state_.clip) {
      QRect q = r.intersected(all);
      // The rectangles of a QRegion do not overlap. The drawing loops count on this to combine
      // each pixel once under modes such as XOR.
      if (!q.isEmpty()) clipRects_.push_back(q);
    }
  }
  // The bounding box serves Touch() and early exits. It can cover pixels that no clip rectangle
  // holds.
  clipBounds_ = QRect();
  for (const QRect& r : clipRects_) clipBounds_ |= r;
  clipValid_ = true;
  clipSurface_ = surface_;
  clipSize_ = size;
  return clipRects_;
}

bool GdiDC::RectVisible(const GRECT& rect) const {
  // The edges are tested before DeviceRect, which would swap reversed edges and make an empty
  // rectangle look real.
  if (rect.right <= rect.left || rect.bottom <= rect.top) return false;
  QRect r = DeviceRect(rect.left, rect.top, rect.right, rect.bottom);
  for (const QRect& c : ClipRects())
    if (c.intersects(r)) return true;
  return false;
}

bool GdiDC::Visible(int dx, int dy) const {
  // Takes device coordinates. The bounds are tested even without a clip, so a true result means
  // the pixel may be read and written.
  if (!surface_ || dx < 0 || dy < 0 || dx >= surface_->width() || dy >= surface_->height())
    return false;
  if (!state_.hasClip) return true;
  for (const QRect& c : ClipRects())
    if (c.contains(dx, dy)) return true;
  return false;
}

uint32 GdiDC::Read(int dx, int dy) const {
  // No bounds are checked here; the caller must have made sure that the device position lies on
  // the surface.
  return reinterpret_cast<const uint32*>(surface_->constScanLine(dy))[dx] & kRgbMask;
}

uint32 GdiDC::MapToSurface(uint32 rgb) const {
  // On a colour surface the value passes through unchanged. On a monochrome one the result depends
  // on the current background colour, so it must not be kept across SetBkColor.
  if (!IsMonochrome()) return rgb & kRgbMask;
  // On a monochrome surface every colour becomes black or white; the
  // background colour always becomes white.
  if ((rgb & kRgbMask) == ColorToPixel(state_.bkColor) - 0xFF000000u) return kRgbMask;
  // Other colours go by their mean, as in BitmapFromImage: pure red gives 85 and becomes black.
  int lum = (int((rgb >> 16) & 0xFF) + int((rgb >> 8) & 0xFF) + int(rgb & 0xFF)) / 3;
  return lum >= 128 ? kRgbMask : 0;
}

void GdiDC::Write(int dx, int dy, uint32 rgb) {
  uint32 v = rgb & kRgbMask;
  // Black and white are taken as already mapped. Mapping them again would be wrong: with a black
  // background colour, a 0 meant as black would come out white.
  if (IsMonochrome()) v = (v == kRgbMask || v == 0) ? v : MapToSurface(v);
  reinterpret_cast<uint32*>(surface_->scanLine(dy))[dx] = 0xFF000000u | v;
}

QRect GdiDC::BoxOf(int64 x0, int64 y0, int64 x1, int64 y1, int64 pad) const {
  // The two corners may come in any order and both belong to the box, unlike the edges given to
  // DeviceRect. Clamping just beyond the surface lets the result fit an int.
  int64 w = SurfaceWidth(), h = SurfaceHeight();
  int64 l = std::clamp<int64>(std::min(x0, x1) - pad, -1, w + 1);
  int64 r = std::clamp<int64>(std::max(x0, x1) + pad, -1, w + 1);
  int64 t = std::clamp<int64>(std::min(y0, y1) - pad, -1, h + 1);
  int64 b = std::clamp<int64>(std::max(y0, y1) + pad, -1, h + 1);
  return QRect(QPoint(int(l), int(t)), QPoint(int(r), int(b)));
}

void GdiDC::Touch(const QRect& deviceRect) {
  if (vector_) return;
  // Called for its effect: it brings clipBounds_ up to date before the next line uses it.
  ClipRects();
  QRect r = deviceRect.intersected(clipBounds_);
  // Changes gather into one bounding rectangle, which may be larger than the set of pixels really
  // written.
  if (!r.isEmpty()) changed_ |= r;
}

void GdiDC::MonoFix(uint32* row, int n) const {
  // Puts a row of a monochrome surface back to two values after an operation may have mixed
  // colours into it. Pure black and white are skipped for the same reason as in Write().
  for (int i = 0; i < n; i++) {
    uint32 v = row[i] & kRgbMask;
    if (v != 0 && v != kRgbMask) row[i] = 0xFF000000u | MapToSurface(v);
  }
}

// Finds the brush colour at a device position. False means that the brush leaves this pixel alone,
// and *rgb is then not set.
bool GdiDC::BrushPixel(HBRUSH brush, int dx, int dy, uint32* rgb) const {
  if (!brush) return false;
  int bx = dx - state_.brushOrg.x, by = dy - state_.brushOrg.y;
  switch (brush->kind) {
    case GdiBrush::Null: return false;
    case GdiBrush::Solid: *rgb = ColorToPixel(brush->color) & kRgbMask; return true;
    case GdiBrush::Hatch:
      if (HatchBit(brush->hatch, bx, by)) {
        *rgb = ColorToPixel(brush->color) & kRgbMask;
        return true;
      }
      // Between hatch lines the background mode decides: opaque paints the background colour,
      // transparent leaves a gap.
      if (state_.bkMode == win::OPAQUE) {
        *rgb = ColorToPixel(state_.bkColor) & kRgbMask;
        return true;
      }
      return false;
    case GdiBrush::Pattern: {
      int w = brush->pattern.width(), h = brush->pattern.height();
      if (w <= 0 || h <= 0) return false;
      // The second % folds negative remainders back into the tile: at bx = -1 with a width of 5,
      // -1 becomes 4, the last column.
      int px = ((bx % w) + w) % w, py = ((by % h) + h) % h;
      uint32 v = reinterpret_cast<const uint32*>(brush->pattern.constScanLine(py))[px] & kRgbMask;
      // The colours are read now and not when the brush was made, so one monochrome pattern
      // follows the context's current text and background colours.
      if (brush->monoPattern)
        v = (v == kRgbMask ? ColorToPixel(state_.bkColor) : ColorToPixel(state_.textColor)) &
            kRgbMask;
      *rgb = v;
      return true;
    }
  }
  return false;
}

int GdiDC::BrushRow(HBRUSH brush, int dx, int dy, int n, uint32* pat, uint8* has) const {
  // The result tells how to read the buffers: 0 draws nothing, 1 means that only pat[0] is set, 2
  // fills pat for all n pixels, and 3 does too but with gaps where has is 0. Both buffers need
  // room for n entries.
  if (!brush || n <= 0) return 0;
  int period = 0;
  bool holes = false;
  switch (brush->kind) {
    case GdiBrush::Null: return 0;
    case GdiBrush::Solid:
      pat[0] = MapToSurface(ColorToPixel(brush->color));
      return 1;
    case GdiBrush::Hatch:
      period = 8;
      // Only hatches can have gaps; BrushPixel gives a value for each pixel of a usable pattern.
      holes = state_.bkMode != win::OPAQUE;
      break;
    case GdiBrush::Pattern:
      period = brush->pattern.width();
      if (period <= 0 || brush->pattern.height() <= 0) return 0;
      break;
  }
  // Brushes repeat along the row: work out one period, copy the rest.
  int first = std::min(n, period);
  for (int i = 0; i < first; i++) {
    uint32 p = 0;
    has[i] = BrushPixel(brush, dx + i, dy, &p) ? 1 : 0;
    pat[i] = has[i] ? MapToSurface(p) : 0;
  }
  for (int i = first; i < n; i++) {
    // Looking one period back also reads entries copied by this loop. A hatch over 20 pixels works
    // out 8 and copies 12.
    pat[i] = pat[i - period];
    has[i] = has[i - period];
  }
  return holes ? 3 : 2;
}

GdiDC::SpanOp GdiDC::MakeSpanOp(uint32 byte, HBRUSH brush, bool needsPattern) const {
  SpanOp op{RopTable(byte)};
  op.brush = brush;
  // A table that ignores the pattern gives the same answers for any value, so 0 stands in for it
  // and no brush is needed.
  if (!needsPattern) {
    op.constant = true;
    op.table.ForPattern(0, op.c);
  } else if (!brush || brush->kind == GdiBrush::Null) {
    // The pattern is wanted but the brush gives none, so callers stop here and the surface stays
    // as it is.
    op.none = true;
  } else if (brush->kind == GdiBrush::Solid) {
    op.constant = true;
    // A solid brush is the same everywhere, so its answers are worked out once for the call and
    // ApplySpan never asks BrushRow about it.
    op.table.ForPattern(MapToSurface(ColorToPixel(brush->color)), op.c);
  }
  return op;
}

void GdiDC::ApplySpan(uint32* dst, int dx, int dy, int n, const SpanOp& op,
                      const uint32* src) const {
  // dst and src already point at the first pixel of the span; dx and dy say where that pixel is,
  // so that the brush keeps its phase however the clip cuts the row.
  if (op.none || n <= 0) return;
  bool mono = IsMonochrome();
  if (op.constant) {
    SpanConst(dst, n, op.c, src);
    if (mono) MonoFix(dst, n);
    return;
  }
  uint32* pat = ScratchRow(2, size_t(n)).data();
  uint8* has = ScratchFlags(size_t(n)).data();
  int kind = BrushRow(op.brush, dx, dy, n, pat, has);
  if (kind == 0) return;
  if (kind == 2) {
    SpanPattern(dst, n, op.table, pat, src);
    if (mono) MonoFix(dst, n);
    return;
  }
  // A brush with gaps is drawn in runs of set pixels. The pattern and source pointers move on with
  // each run to stay in step with dst.
  for (int k = 0; k < n;) {
    if (!has[k]) {
      k++;
      continue;
    }
    int e = k;
    while (e < n && has[e]) e++;
    SpanPattern(dst + k, e - k, op.table, pat + k, src ? src + k : nullptr);
    if (mono) MonoFix(dst + k, e - k);
    k = e;
  }
}

void GdiDC::FillRects(const QRect* rects, int count, HBRUSH brush, bool useRop2, uint32 rop3) {
  // The rectangles are in device coordinates. They should not overlap unless the operation gives
  // the same result when done twice.
  if (!surface_ || surface_->isNull()) return;
  for (int i = 0; i < count; i++) Touch(rects[i]);
  const std::vector<QRect>& clip = ClipRects();
  // bits() detaches an image that shares its data, so it is called once before the loops and the
  // rows are reached by adding the stride.
  uchar* bits = surface_->bits();
  qsizetype bpl = surface_->bytesPerLine();
  // Calls span once for each row of each rectangle within each clip rectangle, with a pointer to
  // its first pixel, the device position and the length.
  auto each = [&](auto&& span) {
    for (int i = 0; i < count; i++) {
      if (rects[i].isEmpty()) continue;
      for (const QRect& c : clip) {
        QRect q = rects[i].intersected(c);
        if (q.isEmpty()) continue;
        for (int y = q.top(); y <= q.bottom(); y++)
          span(reinterpret_cast<uint32*>(bits + bpl * y) + q.left(), q.left(), y, q.width());
      }
    }
  };
  bool mono = IsMonochrome();
  uint32 byte;
  bool needsPattern;
  if (useRop2) {
    byte = Rop2Byte(state_.rop2);
    // The pattern counts as needed even if the mode's table ignores it, so a null brush draws
    // nothing in any mix mode.
    needsPattern = true;
  } else {
    byte = (rop3 >> 16) & 0xFF;
    needsPattern = TableNeedsPattern(byte);
    bool solid = brush && brush->kind == GdiBrush::Solid;
    // Plain fills of one value need no reading.
    if (!TableNeedsDest(byte) && (!needsPattern || solid)) {
      // The destination does not matter here, so a single value, worked out with source and
      // destination as 0, serves for all pixels.
      uint32 p = solid ? (ColorToPixel(brush->color) & kRgbMask) : 0;
      uint32 v = 0xFF000000u | (mono ? ApplyRop3(rop3, MapToSurface(p), 0, 0)
                                     : ApplyRop3(rop3, p, 0, 0));
      if (mono) v = 0xFF000000u | MapToSurface(v);
      // The limit is 2^18 pixels, such as 512 x 512, counted before clipping. A painter that is
      // already active on the surface rules this way out, as a QImage takes one painter at a time.
      int64 area = 0;
      for (int i = 0; i < count; i++) area += int64(rects[i].width()) * rects[i].height();
      if (area >= (int64(1) << 18) && !surface_->paintingActive()) {
        // Large plain fills: the raster engine's fill writes the same value
        // and spreads big areas over threads.
        QPainter painter(surface_);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (int i = 0; i < count; i++)
          for (const QRect& c : clip) {
            QRect q = rects[i].intersected(c);
            if (!q.isEmpty()) painter.fillRect(q, QColor::fromRgb(v));
          }
        return;
      }
      each([&](uint32* line, int, int, int n) { std::fill(line, line + n, v); });
      return;
    }
  }
  SpanOp op = MakeSpanOp(byte, brush, needsPattern);
  if (op.none) return;
  each([&](uint32* line, int x, int y, int n) { ApplySpan(line, x, y, n, op, nullptr); });
}

void GdiDC::PenRects(const QRect* rects, int count, uint32 penRgb) {
  if (!surface_ || surface_->isNull()) return;
  for (int i = 0; i < count; i++) Touch(rects[i]);
  // The pen's colour takes the pattern's place and is the same for all pixels, so this needs no
  // brush. The rectangles must not overlap, or an XOR pen would undo itself.
  SpanOp op{RopTable(Rop2Byte(state_.rop2))};
  op.constant = true;
  op.table.ForPattern(MapToSurface(penRgb), op.c);
  uchar* bits = surface_->bits();
  qsizetype bpl = surface_->bytesPerLine();
  for (int i = 0; i < count; i++) {
    if (rects[i].isEmpty()) continue;
    for (const QRect& c : ClipRects()) {
      QRect q = rects[i].intersected(c);
      if (q.isEmpty()) continue;
      for (int y = q.top(); y <= q.bottom(); y++)
        ApplySpan(reinterpret_cast<uint32*>(bits + bpl * y) + q.left(), q.left(), y, q.width(), op,
                  nullptr);
    }
  }
}

void GdiDC::MoveTo(int x, int y) {
  // While recording, a move starts a new figure; it draws nothing in either case.
  if (recording_) RecordPoint(x, y, true);
  cur_ = {x, y};
}

void GdiDC::LineTo(int x, int y) {
  HPEN pen = state_.pen;
  if (recording_) {
    // After a closed figure, or with nothing recorded yet, the line needs a starting point, so a
    // figure is begun at the current position.
    if (path_.empty() || path_.back().closed) RecordPoint(cur_.x, cur_.y, true);
    RecordPoint(x, y, false);
  } else if (vector_) {
    if (VectorReady(false))
      vector_->drawLine(QPoint(cur_.x, cur_.y), QPoint(x, y));
  } else if (surface_ && pen && pen->style != PS_NULL) {
    // Wide pens are drawn solid; the dash styles apply to pens of width 0 and 1.
    if (pen->width > 1)
      WideLine(cur_.x, cur_.y, x, y);
    else
      StyledLine(cur_.x, cur_.y, x, y);
  }
  // The position moves on even when no pen is selected or the line lies outside the clip.
  cur_ = {x, y};
}

template <typename Plot>
void GdiDC::WalkLine(int x0, int y0, int x1, int y1, int style, int64 styleOffset,
                     Plot&& plot) const {
  // Steps along the longer axis and calls plot(x, y, on) in device coordinates for the visible
  // steps only. styleOffset says how many pattern steps came before the line.
  const std::vector<int>& dash = DashPattern(style);
  int period = 0;
  for (int d : dash) period += d;
  int64 adx = std::llabs(int64(x1) - x0), ady = std::llabs(int64(y1) - y0);
  bool xMajor = adx >= ady;
  int64 major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
  // A line of length 0 has only its last pixel, so nothing is plotted. Leaving out the end point
  // lets connected lines share a corner without drawing it twice.
  if (major == 0) return;  // the last pixel is never drawn
  int sx = x1 >= x0 ? 1 : -1, sy = y1 >= y0 ? 1 : -1;
  int64 vx = state_.viewport.x, vy = state_.viewport.y;
  // Device coordinates of the start along both axes.
  int64 majorOrigin = xMajor ? int64(x0) + vx : int64(y0) + vy;
  int64 minorOrigin = xMajor ? int64(y0) + vy : int64(x0) + vx;
  int dir = xMajor ? sx : sy, minorDir = xMajor ? sy : sx;
  // Each clip rectangle takes the steps whose major coordinate lies in it, so
  // far-off coordinates cost nothing.
  for (const QRect& c : ClipRects()) {
    // lo to hi is the clip rectangle's range along the major axis, mlo to mhi the one across it.
    int64 lo = xMajor ? c.left() : c.top(), hi = xMajor ? c.right() : c.bottom();
    int64 mlo = xMajor ? c.top() : c.left(), mhi = xMajor ? c.bottom() : c.right();
    int64 first = 0, last = major - 1;
    if (dir > 0) {
      // Step i lies at majorOrigin + i, so the first step inside is lo - majorOrigin: a line that
      // starts a million pixels left of the clip begins at step 1000000 without walking there.
      first = std::max<int64>(first, lo - majorOrigin);
      last = std::min<int64>(last, hi - majorOrigin);
    } else {
      // Walking towards smaller coordinates, step i lies at majorOrigin - i, so the two limits
      // change places.
      first = std::max<int64>(first, majorOrigin - hi);
      last = std::min<int64>(last, majorOrigin - lo);
    }
    if (first > last) continue;
    // Minor offset rounded to the nearest pixel, halves away from the start:
    // m = (2 i minor + major) / (2 major), stepped without dividing.
    int64 den = 2 * major;
    // Both factors can reach 2^32, so twice their product does not fit 64 bits. From (0, 0) to (4,
    // 2) the offsets for steps 0 to 3 are 4/8, 8/8, 12/8 and 16/8, rounded down to 0, 1, 1, 2.
    __int128 num = __int128(2) * first * minor + major;
    int64 m = int64(num / den);
    int64 rem = int64(num - __int128(m) * den);
    int pos = 0;
    size_t k = 0;
    if (period > 0) {
      // Starting the pattern at the first visible step keeps dashes in place however the line is
      // clipped. With the pattern 6, 2 and first = 15, the position is 7, which is the second
      // pixel of the gap.
      pos = int((first % period + styleOffset % period + period) % period);
      while (pos >= dash[k]) pos -= dash[k++];
    }
    for (int64 i = first; i <= last; i++) {
      int64 mc = minorOrigin + m * minorDir;
      // Only the major axis was limited beforehand, so the other coordinate is tested for each
      // pixel.
      if (mc >= mlo && mc <= mhi) {
        int64 mj = majorOrigin + i * dir;
        plot(int(xMajor ? mj : mc), int(xMajor ? mc : mj), period == 0 || (k % 2) == 0);
      }
      // Adds one step's share of the minor offset; rem stays between 0 and den - 1, so m always
      // equals the rounded quotient described above.
      rem += 2 * minor;
      while (rem >= den) {
        rem -= den;
        m++;
      }
      if (period > 0 && ++pos >= dash[k]) {
        pos = 0;
        if (++k == dash.size()) k = 0;
      }
    }
  }
}

void GdiDC::StyledLine(int x0, int y0, int x1, int y1) {
  HPEN pen = state_.pen;
  // LineTo has made sure that there is a surface and a drawing pen.
  if (surface_->isNull()) return;
  RopTable table(Rop2Byte(state_.rop2));
  uint32 onC[4], offC[4];
  table.ForPattern(MapToSurface(ColorToPixel(pen->color)), onC);
  // Gaps of a dashed line are drawn in the background colour under the same mix mode, but only
  // when the background mode is opaque.
  table.ForPattern(MapToSurface(ColorToPixel(state_.bkColor)), offC);
  bool opaqueGaps = state_.bkMode == win::OPAQUE;
  bool mono = IsMonochrome();
  uchar* bits = surface_->bits();
  qsizetype bpl = surface_->bytesPerLine();
  WalkLine(x0, y0, x1, y1, pen->style, 0, [&](int px, int py, bool on) {
    if (!on && !opaqueGaps) return;
    uint32* p = reinterpret_cast<uint32*>(bits + bpl * py) + px;
    const uint32* cc = on ? onC : offC;
    // Where a destination bit is 1 the answer comes from cc[1], where it is 0 from cc[0]; this is
    // the whole mix mode, reduced to two masks.
    uint32 d = *p & kRgbMask;
    *p = 0xFF000000u | (d & cc[1]) | (~d & cc[0]);
    if (mono) MonoFix(p, 1);
  });
  // The box includes the end point, so it can be slightly larger than what was drawn. BoxOf sorts
  // the corners for lines that run left or up.
  Touch(BoxOf(int64(x0) + state_.viewport.x, int64(y0) + state_.viewport.y,
              int64(x1) + state_.viewport.x, int64(y1) + state_.viewport.y, 0));
}

void GdiDC::WideLine(int x0, int y0, int x1, int y1) {
  // A geometric pen: round-capped band of the pen's width, each covered pixel
  // combined once. The band is drawn into a mask over its own box only.
  HPEN pen = state_.pen;
  const std::vector<QRect>& clip = ClipRects();
  // This also covers a null image, whose size of 0 leaves no clip rectangles.
  if (clip.empty()) return;
  int64 vx = state_.viewport.x, vy = state_.viewport.y;
  // Half the width on each side, plus two pixels for rounding and the caps. Too small a margin
  // would cut the line at the edge of its mask.
  int64 pad = pen->width / 2 + 2;
  int64 l = std::min<int64>(x0, x1) + vx - pad, r = std::max<int64>(x0, x1) + vx + pad;
  int64 t = std::min<int64>(y0, y1) + vy - pad, b = std::max<int64>(y0, y1) + vy + pad;
  QRect bounds = clipBounds_;
  // The box before clipping is kept so that a line cut by the clip can be told apart below.
  int64 l0 = l, t0 = t, r0 = r, b0 = b;
  l = std::max<int64>(l, bounds.left());
  t = std::max<int64>(t, bounds.top());
  r = std::min<int64>(r, bounds.right());
  b = std::min<int64>(b, bounds.bottom());
  if (l > r || t > b) return;
  QRect box{QPoint(int(l), int(t)), QPoint(int(r), int(b))};
  QPen qpen(Qt::white, pen->width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  // Shifted to pixel centres, so that the band lies evenly about the pixels of the line.
  QPointF from(x0 + 0.5, y0 + 0.5), to(x1 + 0.5, y1 + 0.5);
  uint32 penRgb = ColorToPixel(pen->color) & kRgbMask;
  auto drawMask = [&](const QRect& on) {
    QImage mask(on.size(), QImage::Format_Grayscale8);
    mask.fill(0);
    QPainter p(&mask);
    p.setRenderHint(QPainter::Antialiasing, false);
    // Moves the viewport and the mask's corner into one shift, so mask pixel (0, 0) is the device
    // pixel at the top left of the box.
    p.translate(double(vx - on.left()), double(vy - on.top()));
    p.setPen(qpen);
    p.drawLine(from, to);
    // Painting has to end before the image is returned, as the painter is still in scope at that
    // point.
    p.end();
    return mask;
  };
  bool inside = box.left() == l0 && box.top() == t0 && box.right() == r0 && box.bottom() == b0;
  int64 dx = int64(x1) - x0, dy = int64(y1) - y0;
  // The cached shape must be a complete one, so cut lines are drawn directly. The size limits also
  // keep dx + 64 and dy + 64 within 1 to 127, which is what the seven-bit key fields can hold.
  if (!inside || std::llabs(dx) > 63 || std::llabs(dy) > 63 || pen->width > 15) {
    MaskPen(drawMask(box), box, penRgb);
    return;
  }
  // Short lines that the drawable area does not cut have the same pixels
  // wherever they lie: their rows are kept by direction and width (outlines
  // repeat the same short pieces over and over).
  using Spans = std::vector<std::array<int16, 3>>;  // row, first and last column from the start
  thread_local std::unordered_map<uint32, Spans> cache;
  // Colour and mix mode are left out of the key, because only the geometry is cached. For dx = 3,
  // dy = -2 and width 2 the key is 67 + 62 * 128 + 2 * 16384 = 40771.
  uint32 key = uint32(dx + 64) | (uint32(dy + 64) << 7) | (uint32(pen->width) << 14);
  auto it = cache.find(key);
  if (it == cache.end()) {
    if (cache.size() > 8192) cache.clear();
    QImage mask = drawMask(box);
    Spans spans;
    // The start point's place in the mask. Spans are stored relative to it, so the same entry
    // serves a line at any position.
    int sx = int(int64(x0) + vx - box.left()), sy = int(int64(y0) + vy - box.top());
    for (int y = 0; y < mask.height(); y++) {
      const uchar* m = mask.constScanLine(y);
      for (int x = 0; x < mask.width();) {
        if (!m[x]) {
          x++;
          continue;
        }
        // Collects a run of covered pixels; e is its last column, included.
        int e = x;
        while (e + 1 < mask.width() && m[e + 1]) e++;
        spans.push_back({int16(y - sy), int16(x - sx), int16(e - sx)});
        x = e + 1;
      }
    }
    it = cache.emplace(key, std::move(spans)).first;
  }
  Touch(box);
  RopTable table(Rop2Byte(state_.rop2));
  SpanOp op{table};
  op.constant = true;
  table.ForPattern(MapToSurface(penRgb), op.c);
  int ox = int(int64(x0) + vx), oy = int(int64(y0) + vy);
  uchar* bits = surface_->bits();
  qsizetype bpl = surface_->bytesPerLine();
  for (const auto& span : it->second) {
    int y = oy + span[0], a = ox + span[1], b = ox + span[2];
    for (const QRect& c : clip) {
      // The line lies inside the bounding box of the clip, but a clip of several rectangles can
      // still have gaps there, so each span is cut against them.
      if (y < c.top() || y > c.bottom()) continue;
      int from = std::max(a, c.left()), last = std::min(b, c.right());
      if (from > last) continue;
      ApplySpan(reinterpret_cast<uint32*>(bits + bpl * y) + from, from, y, last - from + 1, op,
                nullptr);
    }
  }
}

void GdiDC::MaskPen(const QImage& mask, const QRect& box, uint32 penRgb) {
  // The mask must have the size of the box. A non-zero mask pixel is covered, and each covered
  // pixel meets the pen once, which is why overlapping parts of a wide line do not cancel under
  // XOR.
  Touch(box);
  RopTable table(Rop2Byte(state_.rop2));
  uint32 c[4];
  table.ForPattern(MapToSurface(penRgb), c);
  bool mono = IsMonochrome();
  uchar* bits = surface_->bits();
  qsizetype bpl = surface_->bytesPerLine();
  for (const QRect& cr : ClipRects()) {
    QRect q = cr.intersected(box);
    if (q.isEmpty()) continue;
    for (int y = q.top(); y <= q.bottom(); y++) {
      const uchar* m = mask.constScanLine(y - box.top()) - box.left();  // mask origin at box
      uint32* line = reinterpret_cast<uint32*>(bits + bpl * y);
      for (int x = q.left(); x <= q.right(); x++) {
        if (!m[x]) continue;
        uint32 d = line[x] & kRgbMask;
        line[x] = 0xFF000000u | (d & c[1]) | (~d & c[0]);
        if (mono) MonoFix(line + x, 1);
      }
    }
  }
}
void GdiDC::Polyline(const GPOINT* points, int count) {
  if (!points || count < 2) return;
  // The current position is put back at the end, as the lines here must not move it for later
  // LineTo calls.
  GPOINT saved = cur_;
  MoveTo(points[0].x, points[0].y);
  for (int i = 1; i < count; i++) LineTo(points[i].x, points[i].y);
  cur_ = saved;
}

void GdiDC::PolyPolyline(const GPOINT* points, const int* counts, int polylines) {
  if (!points || !counts) return;
  for (int i = 0; i < polylines; i++) {
    Polyline(points, counts[i]);
    // A count of 0 or 1 draws nothing but still uses up its points. A negative count uses none, so
    // the pointer never moves back.
    points += std::max(0, counts[i]);
  }
}


void GdiDC::Rectangle(int left, int top, int right, int bottom) {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  if (recording_) {
    // Recorded as a closed figure from the top left, going right first.
    RecordPoint(left, top, true);
    RecordPoint(right, top, false);
    RecordPoint(right, bottom, false);
    RecordPoint(left, bottom, false);
    CloseFigure();
    return;
  }
  if (vector_) {
    if (VectorReady(true)) vector_->drawRect(QRectF(left, top, right - left, bottom - top));
    return;
  }
  if (!surface_) return;
  HPEN pen = state_.pen;
  bool outline = pen && pen->style != PS_NULL;
  if (!outline) {
    // Without a pen the filled area is one pixel smaller each way.
    QRect inside = DeviceRect(left, top, right - 1, bottom - 1);
    FillRects(&inside, 1, state_.brush, true, 0);
    return;
  }
  if (int64(right) - left < 1 || int64(bottom) - top < 1) return;
  // The interior starts one pixel in from the border, so the brush and the pen never touch the
  // same pixel: 10 x 6 splits into 8 x 4 = 32 inside and 28 on the border.
  QRect inside = DeviceRect(left + 1, top + 1, right - 1, bottom - 1);
  FillRects(&inside, 1, state_.brush, true, 0);
  // The border: each pixel exactly once.
  QRect border[4];
  int n = SubtractRect(DeviceRect(left, top, right, bottom), inside, border);
  PenRects(border, n, ColorToPixel(pen->color) & kRgbMask);
}

void GdiDC::Ellipse(int left, int top, int right, int bottom) {
  if (recording_) {
    RecordEllipse(left, top, right, bottom);
    return;
  }
  if (vector_) {
    if (VectorReady(true)) vector_->drawEllipse(QRectF(left, top, right - left, bottom - top));
    return;
  }
  // With no arc the whole ellipse is drawn, brush and pen.
  RasterEllipse(left, top, right, bottom, nullptr);
}

// The part of an ellipse between two rays from its centre, counter-clockwise
// as the screen shows it (y down): the directions of the rays as angles
// with y pointing up, and whether the rays coincide (the whole ellipse).
struct GdiDC::ArcSweep {
  // Both angles are in radians; span is within 0 to 2 pi.
  double start = 0, span = 0;
  bool whole = false;
  ArcSweep(double cx, double cy, double xs, double ys, double xe, double ye) {
    const double sx = xs - cx, sy = cy - ys, ex = xe - cx, ey = cy - ye;
    // A zero cross product means that the rays lie on one line; the dot product then tells the
    // same direction (the whole ellipse) from opposite ones (half of it).
    whole = sx * ey - sy * ex == 0 && sx * ex + sy * ey >= 0;
    start = std::atan2(sy, sx);
    span = Turn(std::atan2(ey, ex) - start);
  }
  static double Turn(double a) {
    // fmod keeps the sign of its argument, so -pi/2 has to be lifted to 3 pi/2 to measure the turn
    // counter-clockwise.
    a = std::fmod(a, 2 * std::numbers::pi);
    return a < 0 ? a + 2 * std::numbers::pi : a;
  }
  // Whether the direction (dx, dy) from the centre (y down) lies in it.
  bool Contains(double dx, double dy) const {
    // The direction is inside when turning from the start ray to it takes no more than the full
    // span. Negating dy turns the screen's downward y into the upward y of the angles.
    return whole || Turn(std::atan2(-dy, dx) - start) <= span;
  }
};

void GdiDC::Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
                int yEnd) {
  const double cx = (double(left) + right) / 2, cy = (double(top) + bottom) / 2;
  const ArcSweep sweep(cx, cy, xStart, yStart, xEnd, yEnd);
  const double rx = std::fabs(double(right) - left) / 2, ry = std::fabs(double(bottom) - top) / 2;
  // Qt and the path's points measure the ellipse by its parameter, the
  // rays by their direction.
  auto parameter = [&](double angle) {
    // The point with parameter t lies at (rx cos t, ry sin t), so a ray's angle has to be
    // stretched to find t. With rx = 2 and ry = 1, a ray at 45 degrees meets the ellipse at t =
    // atan2(2, 1), about 63.4 degrees.
    return std::atan2(std::sin(angle) * rx, std::cos(angle) * ry);
  };
  const double t0 = parameter(sweep.start);
  // The full turn is set apart because Turn would fold 2 pi to 0. Otherwise the difference is
  // folded, as atan2 jumps from pi to -pi.
  const double span =
      sweep.whole ? 2 * std::numbers::pi
                  : ArcSweep::Turn(parameter(sweep.start + sweep.span) - t0);
  if (recording_) {
    RecordEllipsePoints(left, top, right, bottom, t0, span);
    return;
  }
  if (vector_) {
    // QPainter::drawArc takes angles in sixteenths of a degree, positive counter-clockwise, so
    // radians are scaled by 180 / pi * 16.
    if (VectorReady(false))
      vector_->drawArc(QRectF(left, top, right - left, bottom - top),
                       int(std::lround(t0 * 180 / std::numbers::pi * 16)),
                       int(std::lround(span * 180 / std::numbers::pi * 16)));
    return;
  }
  RasterEllipse(left, top, right, bottom, &sweep);
}

void GdiDC::RasterEllipse(int left, int top, int right, int bottom, const ArcSweep* arc) {
  if (!surface_) return;
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  int64 w64 = int64(right) - left, h64 = int64(bottom) - top;
  // The masks take the size of the whole shape and not of its visible part, so shapes beyond the
  // limit are not drawn at all.
  if (w64 <= 0 || h64 <= 0 || w64 > kMaxBitmapSide || h64 > kMaxBitmapSide) return;
  int w = int(w64), h = int(h64);
  const std::vector<QRect>& clip = ClipRects();
  int64 ox = int64(left) + state_.viewport.x, oy = int64(top) + state_.viewport.y;
  // The masks cover the shape's box (drawn at its own origin: the rasterizer
  // does not give the same pixels for every translation).
  if (ox >= SurfaceWidth() || oy >= SurfaceHeight() || ox + w <= 0 || oy + h <= 0) return;
  // The test above leaves only boxes that touch the surface, so the 64-bit corner fits an int.
  QRect vis(int(ox), int(oy), w, h);
  if (clip.empty() || !vis.intersects(clipBounds_)) return;
  HPEN pen = state_.pen;
  bool outline = pen && pen->style != PS_NULL;
  // An arc is outline only.
  if (arc && !outline) return;
  QImage fill(vis.size(), QImage::Format_Grayscale8), edge;
  fill.fill(0);
  // Runs through the centres of the outermost pixels, so a one-pixel outline stays within the
  // mask: with w = 10 it goes from 0.5 to 9.5.
  QRectF box(0.5, 0.5, w - 1, h - 1);
  if (!arc) {
    QPainter p(&fill);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(outline ? box : QRectF(0, 0, w - 1, h - 1));
  }
  if (outline) {
    edge = QImage(vis.size(), QImage::Format_Grayscale8);
    edge.fill(0);
    QPainter p(&edge);
    p.setRenderHint(QPainter::Antialiasing, false);
    // Width 0 is Qt's cosmetic pen, one pixel wide.
    p.setPen(QPen(Qt::white, pen->width > 1 ? pen->width : 0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(box);
  }
  Touch(vis);
  RopTable table(Rop2Byte(state_.rop2));
  uint32 penC[4] = {};
  if (outline) table.ForPattern(MapToSurface(ColorToPixel(pen->color)), penC);
  bool mono = IsMonochrome();
  uchar* bits = surface_->bits();
  qsizetype bpl = surface_->bytesPerLine();
  for (const QRect& cr : clip) {
    QRect q = cr.intersected(vis);
    if (q.isEmpty()) continue;
    for (int y = q.top(); y <= q.bottom(); y++) {
      // The row pointers are shifted by the box's left edge so that they can be indexed with the
      // device column.
      const uchar* f = fill.constScanLine(y - vis.top()) - vis.left();
      const uchar* e = outline ? edge.constScanLine(y - vis.top()) - vis.left() : nullptr;
      uint32* line = reinterpret_cast<uint32*>(bits + bpl * y);
      for (int x = q.left(); x <= q.right(); x++) {
        uint32 c[4];
        const uint32* use = nullptr;
        // The outline is looked at before the fill, so a pixel in both masks gets the pen only and
        // is combined once.
        if (e && e[x]) {
          // Tests the direction from the shape's centre to the pixel's centre. Pixels outside the
          // sweep are left as they are; an arc's fill mask is empty, so nothing else is drawn for
          // it.
          if (arc && !arc->Contains(x + 0.5 - (vis.left() + w / 2.0), y + 0.5 - (vis.top() + h / 2.0)))
            continue;
          use = penC;
        } else if (f[x]) {
          uint32 p = 0;
          // A null brush or a gap in a transparent hatch leaves the pixel alone.
          if (!BrushPixel(state_.brush, x, y, &p)) continue;
          table.ForPattern(MapToSurface(p), c);
          use = c;
        } else {
          continue;
        }
        uint32 d = line[x] & kRgbMask;
        line[x] = 0xFF000000u | (d & use[1]) | (~d & use[0]);
        if (mono) MonoFix(line + x, 1);
      }
    }
  }
}

void GdiDC::PatBlt(int x, int y, int width, int height, uint32 rop) {
  // A negative size extends to the left or upwards: x = 10 with width -4 becomes x = 6 with width
  // 4.
  if (width < 0) {
    x += width;
    width = -width;
  }
  if (height < 0) {
    y += height;
    height = -height;
  }
  if (width == 0 || height == 0) return;
  if (vector_) {
    // The negated string is always false, so this stops a build with assertions; otherwise the
    // call returns without drawing.
    assert(!"PatBlt has no vector form");
    return;
  }
  QRect r = DeviceRect(x, y, x + width, y + height);
  FillRects(&r, 1, state_.brush, false, rop);
}

void GdiDC::FillRect(const GRECT& rect, HBRUSH brush) {
  if (rect.IsEmpty()) return;
  if (vector_) {
    // VectorReady takes brush, pen and mix mode from state_ and refuses modes other than the copy,
    // so they are swapped for the length of the fill and put back even when it refuses.
    HBRUSH saved = state_.brush;
    int rop = state_.rop2;
    HPEN pen = state_.pen;
    state_.brush = brush;
    state_.rop2 = R2_COPYPEN;
    state_.pen = nullptr;
    if (VectorReady(true))
      vector_->fillRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()),
                        vector_->brush());
    state_.brush = saved;
    state_.rop2 = rop;
    state_.pen = pen;
    return;
  }
  QRect r = DeviceRect(rect.left, rect.top, rect.right, rect.bottom);
  // Always a plain copy of the brush, whatever SetROP2 chose.
  FillRects(&r, 1, brush, false, PATCOPY);
}

void GdiDC::FrameRect(const GRECT& rect, HBRUSH brush) {
  if (rect.IsEmpty()) return;
  if (vector_) {
    // The four strips share their corner pixels, which does no harm as each strip simply paints
    // the brush.
    FillRect({rect.left, rect.top, rect.right, rect.top + 1}, brush);
    FillRect({rect.left, rect.bottom - 1, rect.right, rect.bottom}, brush);
    FillRect({rect.left, rect.top, rect.left + 1, rect.bottom}, brush);
    FillRect({rect.right - 1, rect.top, rect.right, rect.bottom}, brush);
    return;
  }
  QRect inner = DeviceRect(rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1);
  // A frame this thin has no interior. Without this line, a width of 1 would give DeviceRect
  // reversed edges, which it swaps into a real rectangle and so cuts a hole.
  if (rect.Width() <= 2 || rect.Height() <= 2) inner = QRect();
  QRect bands[4];
  int n = SubtractRect(DeviceRect(rect.left, rect.top, rect.right, rect.bottom), inner, bands);
  FillRects(bands, n, brush, false, PATCOPY);
}

void GdiDC::InvertRect(const GRECT& rect) {
  if (rect.IsEmpty()) return;
  if (vector_) {
    assert(!"InvertRect has no vector form");
    return;
  }
  QRect r = DeviceRect(rect.left, rect.top, rect.right, rect.bottom);
  // This operation depends on the destination alone, so no brush is needed, and a second call
  // brings back the first picture.
  FillRects(&r, 1, nullptr, false, DSTINVERT);
}

void GdiDC::FrameRectRegion(const GRECT& rect, HBRUSH brush, int w, int h) {
  if (rect.IsEmpty() || w < 0 || h < 0) return;
  if (vector_) {
    assert(!"FrameRectRegion has no vector form");
    return;
  }
  QRect inner;
  // An interior exists only if both pairs of bands leave room. A rectangle 10 wide with w = 5 has
  // none and is filled whole.
  if (rect.Width() > 2 * w && rect.Height() > 2 * h)
    inner = DeviceRect(rect.left + w, rect.top + h, rect.right - w, rect.bottom - h);
  QRect bands[4];
  int n = SubtractRect(DeviceRect(rect.left, rect.top, rect.right, rect.bottom), inner, bands);
  // Unlike FrameRect this follows the current mix mode, so it matters that the bands do not
  // overlap.
  FillRects(bands, n, brush, true, 0);
}

void GdiDC::DrawFocusRect(const GRECT& rect) {
  assert(!vector_ && "DrawFocusRect has no vector form");
  if (rect.IsEmpty() || !surface_) return;
  QRect inner;
  if (rect.Width() > 2 && rect.Height() > 2)
    inner = DeviceRect(rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1);
  QRect bands[4];
  int n = SubtractRect(DeviceRect(rect.left, rect.top, rect.right, rect.bottom), inner, bands);
  // A dotted frame inverted pixel by pixel: drawing it twice removes it.
  bool mono = IsMonochrome();
  for (int i = 0; i < n; i++) Touch(bands[i]);
  for (int i = 0; i < n; i++)
    for (const QRect& c : ClipRects()) {
      QRect q = bands[i].intersected(c);
      if (q.isEmpty()) continue;
      for (int y = q.top(); y <= q.bottom(); y++) {
        auto* line = reinterpret_cast<uint32*>(surface_->scanLine(y));
        // Touches pixels whose device x + y is even: from left = 3 in row 4 it starts at 4. Tying
        // the dots to device positions, not to the band or clip piece, makes a second call hit the
        // same pixels.
        for (int x = q.left() + ((q.left() + y) & 1); x <= q.right(); x += 2) {
          line[x] = 0xFF000000u | (~line[x] & kRgbMask);
          if (mono) MonoFix(line + x, 1);
        }
      }
    }
}

void GdiDC::FillOpaque(const GRECT& rect) {
  if (rect.IsEmpty()) return;
  // The brush lives on the stack for this call only. That is enough, because neither fill keeps
  // it: FillRect restores state_.brush before it returns.
  GdiBrush bk;
  bk.kind = GdiBrush::Solid;
  bk.color = state_.bkColor;
  if (vector_) {
    FillRect(rect, &bk);
    return;
  }
  QRect r = DeviceRect(rect.left, rect.top, rect.right, rect.bottom);
  FillRects(&r, 1, &bk, false, PATCOPY);
}

QFont GdiDC::TextFont() const {
  QFont font = state_.font ? state_.font->font
                           : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))->font;
  // A font has either a pixel size or a point size; pixelSize() is not positive for the latter, so
  // the scale is applied to whichever is in use.
  if (textScale_ > 1) {
    if (font.pixelSize() > 0)
      font.setPixelSize(font.pixelSize() * textScale_);
    else
      font.setPointSizeF(font.pointSizeF() * textScale_);
  }
  return font;
}

// Lays the text out, then measures or draws it. The result is the height of the laid-out text,
// even if nothing could be drawn; only a missing rectangle gives 0.
int GdiDC::DrawText(const QString& text, GRECT* rect, uint32 format) {
  if (!rect) return 0;
  const QFont font = TextFont();
  int flags = 0;
  if (format & DT_CENTER)
    flags |= Qt::AlignHCenter;
  else if (format & DT_RIGHT)
    flags |= Qt::AlignRight;
  else
    flags |= Qt::AlignLeft;
  // Vertical centring and bottom alignment count for single-line text only; several lines always
  // start at the top.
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
  // Qt keeps text inside the layout box unless told otherwise.
  if (format & DT_NOCLIP) flags |= Qt::TextDontClip;
  if (!(format & DT_NOPREFIX)) flags |= Qt::TextShowMnemonic;
  QString shown = text;
  // Line breaks become spaces, or Qt would still break the line there.
  if (format & DT_SINGLELINE) shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
  QFontMetrics fm(font);
  // A reversed rectangle is laid out as one of width or height 0.
  QRect box(rect->left, rect->top, std::max(0, rect->right - rect->left),
            std::max(0, rect->bottom - rect->top));
  if (format & DT_END_ELLIPSIS) shown = fm.elidedText(shown, Qt::ElideRight, box.width(), flags);
  // When measuring without word breaks, a very large box keeps the caller's rectangle from
  // limiting the result. With word breaks the given width stays, since it decides where the lines
  // wrap.
  QRect bounds = fm.boundingRect(
      (format & DT_CALCRECT) && !(format & DT_WORDBREAK) ? QRect(box.x(), box.y(), 100000, 100000)
                                                         : box,
      flags, shown);
  // Measuring moves only the right and bottom edges to fit the text, and draws nothing.
  if (format & DT_CALCRECT) {
    rect->right = rect->left + bounds.width();
    rect->bottom = rect->top + bounds.height();
    return bounds.height();
  }
  if (vector_) {
    if (!VectorReady(false, false)) return bounds.height();
    QPainter& p = *vector_;
    // Narrows the clip that VectorReady has just set; the next VectorReady replaces it, so it does
    // not outlast this call's drawing.
    if (!(format & DT_NOCLIP)) p.setClipRect(box, Qt::IntersectClip);
    auto qcolor = [](COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); };
    if (state_.bkMode == win::OPAQUE) p.fillRect(bounds, qcolor(state_.bkColor));
    p.setFont(font);
    p.setPen(qcolor(state_.textColor));
    p.drawText(box, flags, shown);
    return bounds.height();
  }
  if (!surface_ || surface_->isNull()) return bounds.height();
  const bool clipped = !(format & DT_NOCLIP);
  // QRect's right() and bottom() are the last pixels inside, while DeviceRect expects the edges
  // after them, hence the + 1.
  const QRect devBox = DeviceRect(box.left(), box.top(), box.right() + 1, box.bottom() + 1);
  const QRect devBounds =
      DeviceRect(bounds.left(), bounds.top(), bounds.right() + 1, bounds.bottom() + 1);
  Touch(devBox.united(devBounds));
  if (state_.bkMode == win::OPAQUE) {
    QRect fill = clipped ? devBounds.intersected(devBox) : devBounds;
    GdiBrush bk;
    bk.kind = GdiBrush::Solid;
    bk.color = state_.bkColor;
    FillRects(&fill, 1, &bk, false, PATCOPY);
  }
  // Glyphs may reach past the layout box by their bearings.
  const int64 vx = state_.viewport.x, vy = state_.viewport.y;
  // This box only picks the clip rectangles worth painting in, so it is made generous: too small a
  // margin would cut off overhanging glyphs.
  QRect reach =
      BoxOf(int64(bounds.left()) + vx, int64(bounds.top()) + vy, int64(bounds.right()) + vx,
            int64(bounds.bottom()) + vy, 2 * int64(fm.height()) + fm.maxWidth());
  if (clipped) reach = reach.intersected(devBox);
  PaintText(reach, font, [&](QPainter& p) { p.drawText(box, flags, shown); });
  return bounds.height();
}

template <typename Draw>
void GdiDC::PaintText(const QRect& reach, const QFont& font, Draw&& draw) {
  // The kept clip rectangles, each a rectangle clip of its own (disjoint, so
  // each pixel is drawn once), only where the text can reach.
  if (reach.isEmpty()) return;
  // The painter is created at the first clip rectangle that the text can reach, so text that is
  // entirely clipped away costs no painter.
  std::optional<QPainter> p;
  for (const QRect& c : ClipRects()) {
    QRect q = c.intersected(reach);
    if (q.isEmpty()) continue;
    if (!p) {
      p.emplace(surface_);
      // Keeps each glyph pixel either the text colour or untouched, which a monochrome surface
      // needs, as no MonoFix follows.
      p->setRenderHint(QPainter::TextAntialiasing, false);
      p->setFont(font);
      p->setPen(QColor(QRgb(0xFF000000u | MapToSurface(ColorToPixel(state_.textColor)))));
    }
    // The order matters: the clip rectangle is in device units and must be set without a
    // transform. The viewport shift comes after it, because draw uses logical coordinates.
    p->resetTransform();
    p->setClipRect(q);
    p->translate(state_.viewport.x, state_.viewport.y);
    draw(*p);
  }
}

void GdiDC::SetPixel(int x, int y, COLORREF color) {
  assert(!vector_ && "SetPixel has no vector form");
  int dx = x + state_.viewport.x, dy = y + state_.viewport.y;
  if (Visible(dx, dy)) {
    // Sets the colour directly; the mix mode is not applied.
    Write(dx, dy, MapToSurface(ColorToPixel(color)));
    Touch(QRect(dx, dy, 1, 1));
  }
}

COLORREF GdiDC::GetPixel(int x, int y) const {
  // Reading ignores the clip and needs only a position on the surface.
  int dx = x + state_.viewport.x, dy = y + state_.viewport.y;
  if (!surface_ || dx < 0 || dy < 0 || dx >= surface_->width() || dy >= surface_->height())
    return 0xFFFFFFFF;  // CLR_INVALID
  return PixelToColor(Read(dx, dy));
}

bool GdiDC::BitBlt(int x, int y, int width, int height, const GdiDC* source, int sx, int sy,
                   uint32 rop) {
  // An empty or negative size counts as done and does not mirror, unlike in StretchBlt.
  if (width <= 0 || height <= 0) return true;
  return StretchBlt(x, y, width, height, source, sx, sy, width, height, rop);
}

// Tries the special cases in turn: a painter target, a straight copy of whole rows, a blit within
// one surface, and last the general path that builds a source row and hands it to ApplySpan.
bool GdiDC::StretchBlt(int x, int y, int width, int height, const GdiDC* source, int sx, int sy,
                       int sw, int sh, uint32 rop) {
  if (vector_) {
    // Pictures: a straight copy of a pixel source.
    assert(rop == SRCCOPY && source && source->surface_ && "only copies reach a printer");
    if (rop != SRCCOPY || !source || !source->surface_ || !VectorReady(false, false)) return false;
    int sx0 = sx + source->state_.viewport.x, sy0 = sy + source->state_.viewport.y;
    vector_->drawImage(QRectF(x, y, width, height), *source->surface_,
                       QRectF(sx0, sy0, sw, sh));
    return true;
  }
  if (!surface_) return false;
  uint32 t = (rop >> 16) & 0xFF;
  bool needsSource = TableNeedsSource(t);
  bool needsPattern = TableNeedsPattern(t);
  // The source may be missing for operations that do not use it. Zero sizes count as success, but
  // only after this test.
  if (needsSource && (!source || !source->surface_)) return false;
  if (width == 0 || height == 0 || sw == 0 || sh == 0) return true;
  // Widened before std::abs, as the smallest int has no positive counterpart.
  if (std::abs(int64(width)) > kMaxBitmapSide || std::abs(int64(height)) > kMaxBitmapSide)
    return false;
  if (surface_->isNull()) return true;
  bool srcMono = source && source->IsMonochrome();
  bool mono = IsMonochrome();
  // When the two surfaces differ in kind, a monochrome source takes the destination's colours,
  // white as background and black as text. A colour source turns white where it equals its own
  // context's background colour and black elsewhere.
  uint32 fg = ColorToPixel(state_.textColor) & kRgbMask;
  uint32 bg = ColorToPixel(state_.bkColor) & kRgbMask;
  uint32 srcBk = source ? ColorToPixel(source->state_.bkColor) & kRgbMask : 0;
  int aw = std::abs(width), ah = std::abs(height);
  // A negative size covers the pixels before x: x = 10 with width -4 writes columns 6 to 9.
  int dxBase = x + state_.viewport.x + (width < 0 ? width : 0);
  int dyBase = y + state_.viewport.y + (height < 0 ? height : 0);
  int sxBase = source ? sx + source->state_.viewport.x : 0;
  int syBase = source ? sy + source->state_.viewport.y : 0;
  QRect whole(dxBase, dyBase, aw, ah);
  const std::vector<QRect>& clip = ClipRects();
  Touch(whole);
  // A straight copy between surfaces of one kind moves whole rows.
  if (rop == SRCCOPY && source && width == sw && height == sh && width > 0 && height > 0 &&
      srcMono == mono) {
    QRect srcBounds(0, 0, source->surface_->width(), source->surface_->height());
    for (const QRect& c : clip) {
      QRect rect = whole.intersected(c);
      if (rect.isEmpty()) continue;
      // The piece is moved onto the source, cut to it, and moved back, so destination pixels
      // without a source pixel keep their value.
      QRect from = rect.translated(sxBase - dxBase, syBase - dyBase).intersected(srcBounds);
      QRect to = from.translated(dxBase - sxBase, dyBase - syBase);
      // Within one surface, rows moving down are copied from the bottom.
      bool upward = surface_ == source->surface_ && to.top() > from.top();
      for (int k = 0; k < from.height(); k++) {
        // For a move downwards within one surface, copying the top row first would overwrite rows
        // still to be read. memmove below takes care of overlap within a row.
        int j = upward ? from.height() - 1 - k : k;
        const uint32* src =
            reinterpret_cast<const uint32*>(source->surface_->constScanLine(from.top() + j)) +
            from.left();
        uint32* dst = reinterpret_cast<uint32*>(surface_->scanLine(to.top() + j)) + to.left();
        if (surface_ == source->surface_)
          std::memmove(dst, src, size_t(from.width()) * 4);
        else
          std::memcpy(dst, src, size_t(from.width()) * 4);
      }
    }
    return true;
  }
  // A blit of the source's own size reads column for column, row for row
  // (no division per pixel: the markers of a glyph view are thousands of
  // small blits each repaint).
  const bool unscaled = width == sw && height == sh && width > 0 && height > 0;
  auto sourceColumn = [&](int i) {
    if (unscaled) return sxBase + i;
    // Picks one source pixel for each destination pixel, rounding down: 4 pixels from 2 read
    // columns 0, 0, 1, 1. A mirrored destination counts from its far end.
    int si = int(int64(width < 0 ? aw - 1 - i : i) * std::abs(sw) / aw);
    // A negative source size mirrors once more, so two negative widths cancel out.
    if (sw < 0) si = std::abs(sw) - 1 - si;
    return sxBase + (sw < 0 ? sw : 0) + si;
  };
  auto sourceRow = [&](int j) {
    if (unscaled) return syBase + j;
    int sj = int(int64(height < 0 ? ah - 1 - j : j) * std::abs(sh) / ah);
    if (sh < 0) sj = std::abs(sh) - 1 - sj;
    return syBase + (sh < 0 ? sh : 0) + sj;
  };
  auto convert = [&](uint32 s) {
    if (srcMono && !mono) return (s == kRgbMask) ? bg : fg;
    if (!srcMono && mono) return (s == srcBk) ? kRgbMask : 0u;
    return s;
  };
  if (needsSource && source->surface_ == surface_) {
    // Reading the surface being written: pixel by pixel in row order, each
    // read seeing the writes before it.
    for (const QRect& c : clip) {
      QRect rect = whole.intersected(c);
      for (int dy = rect.top(); dy <= rect.bottom(); dy++) {
        int py = sourceRow(dy - dyBase);
        if (py < 0 || py >= surface_->height()) continue;
        for (int dx = rect.left(); dx <= rect.right(); dx++) {
          int px = sourceColumn(dx - dxBase);
          if (px < 0 || px >= surface_->width()) continue;
          uint32 s = convert(Read(px, py)), p = 0;
          // A missing brush, a null brush or a hatch gap leaves the pixel as it is.
          if (needsPattern && !BrushPixel(state_.brush, dx, dy, &p)) continue;
          Write(dx, dy, ApplyRop3(rop, MapToSurface(p), s, Read(dx, dy)));
        }
      }
    }
    return true;
  }
  SpanOp op = MakeSpanOp(t, state_.brush, needsPattern);
  // An operation that needs a brush which draws nothing is a success without effect.
  if (op.none) return true;
  const QImage* from = needsSource ? source->surface_ : nullptr;
  int fromW = from ? from->width() : 0, fromH = from ? from->height() : 0;
  uchar* bits = surface_->bits();
  qsizetype bpl = surface_->bytesPerLine();
  for (const QRect& c : clip) {
    QRect rect = whole.intersected(c);
    if (rect.isEmpty()) continue;
    // The source columns of the span; they move one way, so the ones on
    // the source form one run.
    int n = rect.width(), a = 0, b = n - 1;
    std::vector<uint32>& cols = ScratchRow(0, size_t(n));
    if (needsSource) {
      a = n;
      b = -1;
      for (int k = 0; k < n; k++) {
        int px = sourceColumn(rect.left() + k - dxBase);
        // Columns left of the source wrap to large unsigned values here; they are never used,
        // since only a to b is read.
        cols[size_t(k)] = uint32(px);
        if (px >= 0 && px < fromW) {
          a = std::min(a, k);
          b = std::max(b, k);
        }
      }
    }
    // None of this clip rectangle's columns has a source pixel.
    if (a > b) continue;
    uint32* srow = needsSource ? ScratchRow(1, size_t(n)).data() : nullptr;
    for (int dy = rect.top(); dy <= rect.bottom(); dy++) {
      if (needsSource) {
        int py = sourceRow(dy - dyBase);
        if (py < 0 || py >= fromH) continue;
        const auto* line = reinterpret_cast<const uint32*>(from->constScanLine(py));
        if (unscaled) {
          // The source columns follow each other: read them in a run, the
          // kinds of the two surfaces looked at once for the row.
          const uint32* in = line + cols[size_t(a)] - a;
          if (srcMono && !mono) {
            for (int k = a; k <= b; k++) srow[k] = (in[k] & kRgbMask) == kRgbMask ? bg : fg;
          } else if (!srcMono && mono) {
            for (int k = a; k <= b; k++) srow[k] = (in[k] & kRgbMask) == srcBk ? kRgbMask : 0u;
          } else {
            for (int k = a; k <= b; k++) srow[k] = in[k] & kRgbMask;
          }
        } else {
          // Scaled rows look up their column for each pixel and convert the value between the two
          // kinds of surface.
          for (int k = a; k <= b; k++) srow[k] = convert(line[cols[size_t(k)]] & kRgbMask);
        }
      }
      uint32* dst = reinterpret_cast<uint32*>(bits + bpl * dy) + rect.left();
      // Destination, device column and source row all move on by a, so that they still name the
      // same pixel.
      ApplySpan(dst + a, rect.left() + a, dy, b - a + 1, op, srow ? srow + a : nullptr);
    }
  }
  return true;
}

bool GdiDC::SetDIBitsToDevice(int x, int y, int width, int height, const uint8* bits) {
  if (vector_ && bits && width > 0 && height > 0) {
    // This QImage wraps the caller's bytes without copying them, so bits must stay valid during
    // the call.
    QImage rows(bits, width, height, width * 4, QImage::Format_RGB32);
    DrawImage({x, y, x + width, y + height}, rows);
    return true;
  }
  if (!surface_ || !bits || width <= 0 || height <= 0) return false;
  int64 ox = int64(x) + state_.viewport.x, oy = int64(y) + state_.viewport.y;
  int64 r = ox + width - 1, b = oy + height - 1;
  bool mono = IsMonochrome();
  Touch(BoxOf(ox, oy, r, b, 0));
  for (const QRect& c : ClipRects()) {
    int64 l = std::max<int64>(ox, c.left()), t = std::max<int64>(oy, c.top());
    int64 rr = std::min<int64>(r, c.right()), bb = std::min<int64>(b, c.bottom());
    if (l > rr || t > bb) continue;
    size_t n = size_t(rr - l + 1);
    // Rows of B, G, R, X bytes are the surface's own layout: copy, then make
    // the fourth byte opaque.
    for (int64 dy = t; dy <= bb; dy++) {
      // Rows come from the top down with width * 4 bytes each. When the clip cuts the left or top
      // edge, the offset skips the same pixels in the input.
      const uint8* row = bits + (size_t(dy - oy) * size_t(width) + size_t(l - ox)) * 4;
      uint32* dst = reinterpret_cast<uint32*>(surface_->scanLine(int(dy))) + l;
      std::memcpy(dst, row, n * 4);
      for (size_t i = 0; i < n; i++) dst[i] |= 0xFF000000u;
      if (mono) MonoFix(dst, int(n));
    }
  }
  return true;
}

// ---- polygons ----

int GdiDC::SetPolyFillMode(int mode) {
  int old = state_.fillMode;
  if (mode == ALTERNATE || mode == WINDING) state_.fillMode = mode;
  return old;
}

void GdiDC::FillPolygons(const std::vector<std::vector<GPOINT>>& rings, HBRUSH brush) {
  // The rings are in device coordinates, each closed by itself. All of them are filled together,
  // so that one can cut a hole in another.
  if (!surface_ || surface_->isNull()) return;
  struct Edge {
    int64 x0, y0, x1, y1;
    // 1 for an edge that ran downwards, -1 for one that ran upwards. The points are stored top
    // first, so this is all that remains of the direction, and WINDING needs it.
    int dir;
  };
  std::vector<Edge> edges;
  int64 top = INT64_MAX, bottom = INT64_MIN, left = INT64_MAX, right = INT64_MIN;
  for (const auto& ring : rings) {
    size_t n = ring.size();
    // Fewer than three points enclose no area.
    if (n < 3) continue;
    for (size_t i = 0; i < n; i++) {
      const GPOINT& a = ring[i];
      const GPOINT& b = ring[(i + 1) % n];
      left = std::min<int64>(left, a.x);
      right = std::max<int64>(right, a.x);
      // A horizontal edge has no crossing with a row; it only widens the box passed to Touch.
      if (a.y == b.y) continue;
      if (a.y < b.y)
        edges.push_back({a.x, a.y, b.x, b.y, 1});
      else
        edges.push_back({b.x, b.y, a.x, a.y, -1});
      top = std::min<int64>(top, std::min(a.y, b.y));
      bottom = std::max<int64>(bottom, std::max(a.y, b.y));
    }
  }
  const std::vector<QRect>& clip = ClipRects();
  if (edges.empty() || clip.empty()) return;
  // Rows whose pixel points lie inside: y from the top edge (included) to
  // the bottom edge (left out); in each row x from a left crossing
  // (included) to a right crossing (left out).
  top = std::max<int64>(top, clipBounds_.top());
  // The row at the bottom edge is left out, so shapes that share an edge do not both draw it.
  bottom = std::min<int64>(bottom - 1, clipBounds_.bottom());
  if (top > bottom) return;
  Touch(BoxOf(left, top, right, bottom, 0));
  SpanOp op = MakeSpanOp(Rop2Byte(state_.rop2), brush, true);
  if (op.none) return;
  uchar* bits = surface_->bits();
  qsizetype bpl = surface_->bytesPerLine();
  bool winding = state_.fillMode == WINDING;
  std::vector<std::pair<int64, int>> cross;
  for (int64 y = top; y <= bottom; y++) {
    cross.clear();
    for (const Edge& e : edges) {
      // Each edge covers its upper end but not its lower one, so a corner where two edges meet in
      // passing is counted once and the inside test does not flip twice.
      if (y < e.y0 || y >= e.y1) continue;
      // The first pixel column at or right of the crossing: the ceiling of
      // x0 + (y - y0) (x1 - x0) / (y1 - y0).
      __int128 num = __int128(y - e.y0) * (e.x1 - e.x0);
      int64 den = e.y1 - e.y0;
      // Division cuts towards zero, which already is the ceiling for negative values: -7 / 2 gives
      // -3. Only positive remainders need the extra 1: 7 / 2 gives 3 and becomes 4.
      __int128 q = num / den;
      if (num % den != 0 && num > 0) q++;
      cross.push_back({e.x0 + int64(q), e.dir});
    }
    std::sort(cross.begin(), cross.end());
    int wind = 0;
    for (size_t i = 0; i + 1 < cross.size(); i++) {
      // WINDING adds up the directions and is outside at 0; ALTERNATE flips between 0 and 1 at
      // each crossing.
      wind = winding ? wind + cross[i].second : wind ^ 1;
      if (wind == 0) continue;
      // The right crossing is left out, hence the - 1: a square from 0 to 4 fills columns 0 to 3.
      // Two equal crossings give an empty span.
      int64 a = cross[i].first, b = cross[i + 1].first - 1;
      if (a > b) continue;
      for (const QRect& c : clip) {
        if (y < c.top() || y > c.bottom()) continue;
        int64 from = std::max<int64>(a, c.left()), last = std::min<int64>(b, c.right());
        if (from > last) continue;
        ApplySpan(reinterpret_cast<uint32*>(bits + bpl * y) + from, int(from), int(y),
                  int(last - from + 1), op, nullptr);
      }
    }
  }
}

void GdiDC::Polygon(const GPOINT* points, int count) {
  if (!points || count < 2) return;
  int one = count;
  PolyPolygon(points, &one, 1);
}

void GdiDC::PolyPolygon(const GPOINT* points, const int* counts, int polygons) {
  if (!points || !counts || polygons <= 0) return;
  if (recording_) {
    const GPOINT* p = points;
    for (int i = 0; i < polygons; i++) {
      // Rings with fewer than two points are not recorded, but their points are still skipped
      // below.
      if (counts[i] >= 2) {
        for (int k = 0; k < counts[i]; k++) RecordPoint(p[k].x, p[k].y, k == 0);
        CloseFigure();
      }
      p += std::max(0, counts[i]);
    }
    return;
  }
  if (vector_) {
    if (!VectorReady(true)) return;
    QPainterPath path;
    // All rings go into one path, so the fill rule sees them together and can leave holes.
    path.setFillRule(state_.fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    const GPOINT* p = points;
    for (int i = 0; i < polygons; i++) {
      QPolygonF ring;
      for (int k = 0; k < counts[i]; k++) ring << QPointF(p[k].x, p[k].y);
      if (!ring.isEmpty()) {
        ring << ring.first();
        path.addPolygon(ring);
      }
      p += std::max(0, counts[i]);
    }
    vector_->drawPath(path);
    return;
  }
  if (!surface_) return;
  // FillPolygons works in device units, so the viewport is added to copies of the points; the
  // originals stay logical for the outline.
  std::vector<std::vector<GPOINT>> rings;
  const GPOINT* p = points;
  for (int i = 0; i < polygons; i++) {
    std::vector<GPOINT> ring;
    for (int k = 0; k < counts[i]; k++)
      ring.push_back({p[k].x + state_.viewport.x, p[k].y + state_.viewport.y});
    rings.push_back(std::move(ring));
    p += std::max(0, counts[i]);
  }
  // The interior comes first, so the outline lies on top of it.
  FillPolygons(rings, state_.brush);
  // The outline: each ring closed, its lines as LineTo draws them.
  HPEN pen = state_.pen;
  if (!pen || pen->style == PS_NULL) return;
  GPOINT saved = cur_;
  p = points;
  for (int i = 0; i < polygons; i++) {
    if (counts[i] >= 2) {
      MoveTo(p[0].x, p[0].y);
      for (int k = 1; k < counts[i]; k++) LineTo(p[k].x, p[k].y);
      // Each line leaves out its last pixel and the next one starts there, so going back to the
      // first point closes a thin outline without drawing a corner twice.
      LineTo(p[0].x, p[0].y);
    }
    p += std::max(0, counts[i]);
  }
  cur_ = saved;
}

// ---- paths ----

void GdiDC::BeginPath() {
  // A path that was recorded but never used is dropped.
  path_.clear();
  recording_ = true;
}

// The figures are kept; FillPath and StrokePath refuse to run until recording has ended.
void GdiDC::EndPath() { recording_ = false; }

void GdiDC::RecordPoint(int x, int y, bool move) {
  // Points are stored in device units, so changing the viewport afterwards does not move what has
  // been recorded.
  GPOINT d{x + state_.viewport.x, y + state_.viewport.y};
  if (move || path_.empty() || path_.back().closed) {
    // A figure with a single point comes from a move that no line followed, so the next move
    // replaces it.
    if (!path_.empty() && path_.back().points.size() == 1) path_.pop_back();
    path_.push_back({{d}, false});
  } else {
    path_.back().points.push_back(d);
  }
}

void GdiDC::CloseFigure() {
  // Does nothing when there is no open figure, so closing twice is harmless.
  if (!path_.empty() && !path_.back().closed) {
    path_.back().closed = true;
    // The next figure starts where this one did.
    cur_ = {path_.back().points.front().x - state_.viewport.x,
            path_.back().points.front().y - state_.viewport.y};
  }
}

void GdiDC::RecordEllipse(int left, int top, int right, int bottom) {
  RecordEllipsePoints(left, top, right, bottom, 0, 2 * std::numbers::pi);
}

void GdiDC::RecordEllipsePoints(int left, int top, int right, int bottom, double t0,
                                double span) {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  if (int64(right) - left < 1 || int64(bottom) - top < 1) return;
  // As a path records it: a figure round the ellipse whose box leaves out
  // the right and bottom edges (so stroked it covers the pixels of
  // Ellipse's outline), counterclockwise; a whole ellipse from its
  // rightmost point, closed. The points lie on whole pixels, so they are
  // taken some two pixels apart (and never with a chord a quarter pixel off
  // the curve).
  const double cx = (double(left) + double(right) - 1) / 2;
  const double cy = (double(top) + double(bottom) - 1) / 2;
  const double rx = (double(right) - 1 - left) / 2, ry = (double(bottom) - 1 - top) / 2;
  const double radius = std::max(rx, ry);
  // pi * (rx + ry) is about the length of the curve, so half of it puts points about two pixels
  // apart.
  double count = std::numbers::pi * (rx + ry) / 2;
  // A chord over the angle s strays from a circle by r (1 - cos(s / 2)); solving for 0.25 gives
  // the step used here. For a 21 x 21 box, r = 10: spacing asks for 31.4 points and this rule for
  // about 14, so the count is 32.
  if (radius > 0.25)
    count =
        std::max(count, 2 * std::numbers::pi / (2 * std::acos(std::max(-1.0, 1 - 0.25 / radius))));
  int n = int(std::clamp(std::ceil(count), 8.0, 4096.0));
  n = (n + 3) / 4 * 4;  // the same points in each quarter
  const bool whole = span >= 2 * std::numbers::pi;
  // An arc takes its share of the points and ends on its end point.
  const int steps = whole ? n : std::max(1, int(std::ceil(n * span / (2 * std::numbers::pi))));
  GPOINT saved = cur_;
  GPOINT last{};
  // A whole ellipse stops one point short of its start, because closing the figure adds that line.
  // An arc needs one more point than it has steps.
  for (int i = 0; i < steps + (whole ? 0 : 1); i++) {
    double a = t0 + span * i / steps;
    auto fit = [](double v) {
      return int(std::clamp<double>(std::llround(v), INT32_MIN, INT32_MAX));
    };
    GPOINT p{fit(cx + rx * std::cos(a)), fit(cy - ry * std::sin(a))};
    // Neighbouring points can round to the same pixel; a repeated point would add a line of length
    // 0.
    if (i > 0 && p == last) continue;
    RecordPoint(p.x, p.y, i == 0);
    last = p;
  }
  if (whole) CloseFigure();
  cur_ = saved;  // an ellipse or arc leaves the current position alone
}

bool GdiDC::FillPath() {
  if (recording_) return false;
  std::vector<Figure> figures;
  // Takes the figures out of the context, so a path can be used once, even if drawing it then
  // fails. While recording, the path is left alone.
  figures.swap(path_);
  if (vector_) {
    if (!VectorReady(true)) return false;
    QPainterPath path;
    path.setFillRule(state_.fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    for (const Figure& f : figures) {
      QPolygonF ring;
      for (const GPOINT& pt : f.points) ring << QPointF(pt.x, pt.y);
      if (ring.size() >= 2) {
        ring << ring.first();
        path.addPolygon(ring);
      }
    }
    // Filled only: the transform already holds the viewport.
    vector_->setPen(Qt::NoPen);
    vector_->resetTransform();
    vector_->setWorldTransform(vectorBase_);
    vector_->drawPath(path);
    return true;
  }
  std::vector<std::vector<GPOINT>> rings;
  // The points are already in device units. Open figures are filled as if closed, since
  // FillPolygons joins the last point to the first.
  for (const Figure& f : figures) rings.push_back(f.points);
  FillPolygons(rings, state_.brush);
  return true;
}

bool GdiDC::StrokePath() {
  if (recording_) return false;
  std::vector<Figure> figures;
  // The path is used up here even when the pen draws nothing.
  figures.swap(path_);
  HPEN pen = state_.pen;
  if (!pen || pen->style == PS_NULL) return true;
  if (vector_) {
    if (!VectorReady(false)) return false;
    // VectorReady has added the viewport shift, but the recorded points already contain it, so the
    // transform goes back to the base alone.
    vector_->setWorldTransform(vectorBase_);
    for (const Figure& f : figures) {
      QPolygonF line;
      for (const GPOINT& pt : f.points) line << QPointF(pt.x, pt.y);
      if (f.closed && !line.isEmpty()) line << line.first();
      vector_->drawPolyline(line);
    }
    return true;
  }
  if (!surface_ || surface_->isNull() || ClipRects().empty()) return true;
  // The lines of every figure are gathered into one mask first, so a pixel
  // two lines share is combined once.
  int64 l = INT64_MAX, t = INT64_MAX, r = INT64_MIN, b = INT64_MIN;
  for (const Figure& f : figures)
    for (const GPOINT& pt : f.points) {
      l = std::min<int64>(l, pt.x);
      r = std::max<int64>(r, pt.x);
      t = std::min<int64>(t, pt.y);
      b = std::max<int64>(b, pt.y);
    }
  // The limits are still in their starting order when no figure has a point.
  if (l > r) return true;
  int64 pad = pen->width / 2 + 2;
  // The mask covers just the visible part of the path, so far-off points do not make it large.
  QRect box = BoxOf(l, t, r, b, pad).intersected(clipBounds_);
  if (box.isEmpty()) return true;
  QImage mask(box.size(), QImage::Format_Grayscale8);
  mask.fill(0);
  bool wide = pen->width > 1;
  std::unique_ptr<QPainter> painter;
  if (wide) {
    painter = std::make_unique<QPainter>(&mask);
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->translate(-box.left(), -box.top());
    painter->setPen(QPen(Qt::white, pen->width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  }
  // Lines are walked in device points: the viewport is already in them.
  GPOINT savedViewport = state_.viewport;
  // WalkLine adds the viewport itself, so it is set to zero while the lines are walked, and no
  // return may come between here and its restoring.
  state_.viewport = {0, 0};
  // A styled pen's pattern runs on along a figure: each line takes it up
  // where the line before it stopped, one step per pixel of its major axis.
  int64 period = 0;
  for (int d : DashPattern(pen->style)) period += d;
  int64 along = 0;
  auto segment = [&](const GPOINT& a, const GPOINT& c) {
    if (wide) {
      painter->drawLine(QPointF(a.x + 0.5, a.y + 0.5), QPointF(c.x + 0.5, c.y + 0.5));
      return;
    }
    int64 offset = along;
    // With the pattern 6, 2 a first line of 10 pixels leaves 10 % 8 = 2, so the next line begins
    // at the third pixel of a dash.
    if (period > 0)
      along =
          (along + std::max(std::llabs(int64(c.x) - a.x), std::llabs(int64(c.y) - a.y))) % period;
    WalkLine(a.x, a.y, c.x, c.y, pen->style, offset, [&](int px, int py, bool on) {
      // WalkLine keeps to the clip rectangles, but the mask covers only the box, so each pixel is
      // tested before it is stored.
      if (!box.contains(px, py)) return;
      uchar& m = mask.scanLine(py - box.top())[px - box.left()];
      // 1 marks a drawn pixel and 2 a gap. Where lines cross, a drawn pixel wins over a gap,
      // whichever came first.
      if (on)
        m = 1;
      else if (m == 0)
        m = 2;
    });
  };
  for (const Figure& f : figures) {
    // The pattern starts afresh with each figure.
    along = 0;
    for (size_t i = 0; i + 1 < f.points.size(); i++) segment(f.points[i], f.points[i + 1]);
    if (f.closed && f.points.size() > 1) segment(f.points.back(), f.points.front());
  }
  state_.viewport = savedViewport;
  // Ends painting on the mask before it is read below.
  painter.reset();
  Touch(box);
  RopTable table(Rop2Byte(state_.rop2));
  uint32 onC[4], offC[4];
  table.ForPattern(MapToSurface(ColorToPixel(pen->color)), onC);
  table.ForPattern(MapToSurface(ColorToPixel(state_.bkColor)), offC);
  bool opaqueGaps = state_.bkMode == win::OPAQUE;
  bool mono = IsMonochrome();
  uchar* bits = surface_->bits();
  qsizetype bpl = surface_->bytesPerLine();
  for (const QRect& cr : ClipRects()) {
    QRect q = cr.intersected(box);
    if (q.isEmpty()) continue;
    for (int y = q.top(); y <= q.bottom(); y++) {
      const uchar* m = mask.constScanLine(y - box.top()) - box.left();
      uint32* line = reinterpret_cast<uint32*>(bits + bpl * y);
      for (int x = q.left(); x <= q.right(); x++) {
        // Wide lines fill the mask with white, 255, which counts as drawn, since only 2 stands for
        // a gap. Gaps are painted only with an opaque background.
        if (!m[x] || (m[x] == 2 && !opaqueGaps)) continue;
        const uint32* c = m[x] == 2 ? offC : onC;
        uint32 d = line[x] & kRgbMask;
        line[x] = 0xFF000000u | (d & c[1]) | (~d & c[0]);
        if (mono) MonoFix(line + x, 1);
      }
    }
  }
  return true;
}

// ---- text ----

uint32 GdiDC::SetTextAlign(uint32 align) {
  uint32 old = state_.textAlign;
  state_.textAlign = align;
  return old;
}

uint32_t TextLayoutId(HFONT font, int textScale) {
  // Gives equal numbers to requests that lay text out alike: same font properties, text scale and
  // screen resolution. The numbers belong to one thread and mean nothing in another.
  const QScreen* screen = QGuiApplication::primaryScreen();
  const qreal dpi = screen ? screen->logicalDotsPerInch() : 0;
  // What tells the font apart from one made later at the same address (no
  // QFont is kept: one outliving the application cannot be let go).
  struct KEYED {
    HFONT font = nullptr;
    QString family;
    int pixelSize = 0;
    qreal pointSize = 0;
    int weight = 0;
    bool italic = false;
    int strategy = 0;
    int hinting = 0;
    int scale = 0;
    qreal dpi = 0;
    // 0 marks a slot that has not been used; real numbers start at 1.
    uint32_t id = 0;
    bool Matches(HFONT f, int s, qreal d) const {
      // The address alone does not identify a font, since a deleted one's address can be used
      // again, so its properties are compared as well.
      if (font != f || scale != s || dpi != d) return false;
      if (!f) return true;
      const QFont& q = f->font;
      return pixelSize == q.pixelSize() && pointSize == q.pointSizeF() && weight == q.weight() &&
             italic == q.italic() && strategy == q.styleStrategy() &&
             hinting == q.hintingPreference() && family == q.family();
    }
  };
  // The last four requests are checked first, because building the font's text key below costs far
  // more than these comparisons.
  thread_local KEYED last[4];
  thread_local int next = 0;
  thread_local std::unordered_map<QString, uint32_t> ids;
  for (const KEYED& k : last)
    if (k.id && k.Matches(font, textScale, dpi)) return k.id;
  // The zero character keeps the font's key apart from the scale that follows it.
  const QString key = (font ? font->font.key() : QString()) + QChar(0) +
                      QString::number(textScale) + QChar(' ') + QString::number(dpi);
  // emplace leaves an existing entry alone, so a known key returns its old number. Entries are
  // never removed, which is why size + 1 is always unused.
  const uint32_t id = ids.emplace(key, uint32_t(ids.size() + 1)).first->second;
  KEYED& k = last[next];
  // The slots are overwritten in turn, the oldest first.
  next = (next + 1) % 4;
  k = KEYED{font, {}, 0, 0, 0, false, 0, 0, textScale, dpi, id};
  if (font) {
    const QFont& q = font->font;
    k.family = q.family();
    k.pixelSize = q.pixelSize();
    k.pointSize = q.pointSizeF();
    k.weight = q.weight();
    k.italic = q.italic();
    k.strategy = int(q.styleStrategy());
    k.hinting = int(q.hintingPreference());
  }
  return id;
}

namespace {

struct EXTENT_KEY {
  QString text;
  uint32_t layout;
  // The number is compared first, as it is the cheaper test.
  bool operator==(const EXTENT_KEY& o) const { return layout == o.layout && text == o.text; }
};

struct EXTENT_HASH {
  // The layout number seeds the hash, so one label in several fonts spreads over the table.
  size_t operator()(const EXTENT_KEY& k) const { return qHash(k.text, k.layout); }
};

}  // namespace

GSIZE GdiDC::GetTextExtentPoint(const QString& text) const {
  // A painter's device has metrics of its own, and without a selected font there is no handle to
  // build a key from, so both cases are measured afresh each time.
  if (vector_ || !state_.font) {
    QFontMetrics fm(TextFont(), vector_ ? vector_->device() : nullptr);
    return {fm.horizontalAdvance(text), fm.ascent() + fm.descent()};
  }
  // On pixels the extent depends on the text, the font and the text scale
  // alone: measured once per thread (the glyph view measures a label for
  // every node at every repaint).
  thread_local std::unordered_map<EXTENT_KEY, GSIZE, EXTENT_HASH> extents;
  EXTENT_KEY key{text, TextLayoutId(state_.font, textScale_)};
  if (auto it = extents.find(key); it != extents.end()) return it->second;
  QFontMetrics fm(TextFont(), nullptr);
  const GSIZE size{fm.horizontalAdvance(text), fm.ascent() + fm.descent()};
  // The cache is emptied as a whole at its limit; the size to return was worked out before that.
  if (extents.size() >= 65536) extents.clear();
  extents.emplace(std::move(key), size);
  return size;
}

void GdiDC::TextOut(int x, int y, const QString& text) { TextAt(x, y, text, 0, nullptr); }

void GdiDC::ExtTextOut(int x, int y, uint32 options, const GRECT* rect, const QString& text) {
  TextAt(x, y, text, options, rect);
}

void GdiDC::TextAt(int x, int y, const QString& text, uint32 options, const GRECT* rect) {
  if (!surface_ && !vector_) return;
  QFont font = TextFont();
  QFontMetrics fm(font, vector_ ? vector_->device() : nullptr);
  int width = fm.horizontalAdvance(text), ascent = fm.ascent(), height = ascent + fm.descent();
  uint32 align = state_.textAlign;
  // In this mode the text starts at the current position and the x and y passed in are ignored.
  if (align & TA_UPDATECP) {
    x = cur_.x;
    y = cur_.y;
  }
  int left = x;
  // TA_CENTER contains the bit of TA_RIGHT, so both bits are compared together; testing a single
  // bit would take centred text for right-aligned. TA_BASELINE and TA_BOTTOM below share a bit in
  // the same way.
  if ((align & TA_CENTER) == TA_CENTER)
    left = x - width / 2;
  else if ((align & TA_CENTER) == TA_RIGHT)
    left = x - width;
  int top = y;
  if ((align & TA_BASELINE) == TA_BASELINE)
    top = y - ascent;
  else if ((align & TA_BASELINE) == TA_BOTTOM)
    top = y - height;
  if (align & TA_UPDATECP) {
    // Left-aligned text moves the position to its right end, right-aligned text to its left end,
    // so that the next piece joins on. Centred text leaves it in place.
    if ((align & TA_CENTER) == TA_LEFT) cur_.x = x + width;
    if ((align & TA_CENTER) == TA_RIGHT) cur_.x = x - width;
  }
  GRECT cell{left, top, left + width, top + height};
  bool opaqueRect = (options & ETO_OPAQUE) && rect && !rect->IsEmpty();
  if (vector_) {
    if (!VectorReady(false, false)) return;
    QPainter& p = *vector_;
    if (options & ETO_CLIPPED && rect)
      p.setClipRect(QRect(rect->left, rect->top, rect->Width(), rect->Height()), Qt::IntersectClip);
    QColor bk(GetRValue(state_.bkColor), GetGValue(state_.bkColor), GetBValue(state_.bkColor));
    if (opaqueRect) p.fillRect(QRect(rect->left, rect->top, rect->Width(), rect->Height()), bk);
    if (state_.bkMode == win::OPAQUE) p.fillRect(QRect(left, top, width, height), bk);
    p.setFont(font);
    p.setPen(QColor(GetRValue(state_.textColor), GetGValue(state_.textColor),
                    GetBValue(state_.textColor)));
    // QPainter places text by its baseline, so the ascent is added to the top of the cell.
    p.drawText(QPoint(left, top + ascent), text);
    return;
  }
  // The order is the caller's rectangle, then the cell's background, then the glyphs, each
  // covering the one before.
  if (opaqueRect) FillOpaque(*rect);
  if (state_.bkMode == win::OPAQUE) {
    if (options & ETO_CLIPPED && rect) {
      // If the cell and the rectangle do not meet, the result is reversed and FillOpaque ignores
      // it.
      GRECT in{std::max(cell.left, rect->left), std::max(cell.top, rect->top),
               std::min(cell.right, rect->right), std::min(cell.bottom, rect->bottom)};
      FillOpaque(in);
    } else {
      FillOpaque(cell);
    }
  }
  if (surface_->isNull() || text.isEmpty()) return;
  const int64 vx = state_.viewport.x, vy = state_.viewport.y;
  QRect devCell = DeviceRect(cell.left, cell.top, cell.right, cell.bottom);
  // Glyphs may reach past the cell by their bearings.
  QRect reach = BoxOf(int64(cell.left) + vx, int64(cell.top) + vy, int64(cell.right) + vx,
                      int64(cell.bottom) + vy, 2 * int64(height) + fm.maxWidth());
  if (options & ETO_CLIPPED && rect) {
    QRect devRect = DeviceRect(rect->left, rect->top, rect->right, rect->bottom);
    reach = reach.intersected(devRect);
    devCell = devCell.intersected(devRect);
  }
  // The changed area is the cell with two pixels to spare on each side, while reach only limits
  // where painting is tried.
  Touch(devCell.adjusted(-2, -2, 2, 2));
  PaintText(reach, font, [&](QPainter& p) { p.drawText(QPoint(left, top + ascent), text); });
}

// ---- pictures ----

void GdiDC::DrawImage(const GRECT& rect, const QImage& image) {
  if (rect.IsEmpty() || image.isNull()) return;
  if (vector_) {
    if (!VectorReady(false, false)) return;
    vector_->drawImage(QRect(rect.left, rect.top, rect.Width(), rect.Height()), image);
    return;
  }
  if (!surface_ || surface_->isNull()) return;
  QRect dev = DeviceRect(rect.left, rect.top, rect.right, rect.bottom);
  Touch(dev);
  QPainter p(surface_);
  // The painter has no transform here, so the clip can be given in device units and the viewport
  // is added to the target rectangle by hand.
  p.setClipRegion(ClipRegion());
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.drawImage(QRect(rect.left + state_.viewport.x, rect.top + state_.viewport.y, rect.Width(),
                    rect.Height()),
              image.convertToFormat(QImage::Format_RGB32));
  // The picture may bring colours onto a two-colour surface, so the rows it touched are mapped
  // back.
  if (IsMonochrome())
    for (const QRect& c : ClipRects()) {
      QRect q = c.intersected(dev);
      for (int y = q.top(); y <= q.bottom(); y++)
        MonoFix(reinterpret_cast<uint32*>(surface_->scanLine(y)) + q.left(), q.width());
    }
}

// ---- the vector target ----

bool GdiDC::VectorReady(bool withBrush, bool mixed) {
  // Text and pictures do not use the mix mode; lines and shapes can only be
  // printed with the plain copy.
  assert((!mixed || state_.rop2 == R2_COPYPEN) && "only copy-pen drawing reaches a printer");
  // With assertions off, a mode the painter cannot reproduce makes the call return without
  // drawing, and callers must check for that.
  if (mixed && state_.rop2 != R2_COPYPEN) return false;
  // The painter is set up completely on each call: clip, transform, pen and brush. Anything a
  // drawing method changes on it afterwards lasts only until the next one.
  QPainter& p = *vector_;
  // The clip is kept in device units: set it before the viewport shift.
  p.setWorldTransform(vectorBase_);
  if (state_.hasClip)
    p.setClipRegion(state_.clip);
  else
    p.setClipping(false);
  // The viewport shift applies to the logical coordinates first and the base transform after it.
  p.setWorldTransform(QTransform::fromTranslate(state_.viewport.x, state_.viewport.y) *
                      vectorBase_);
  auto qcolor = [](COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); };
  HPEN pen = state_.pen;
  if (!pen || pen->style == PS_NULL) {
    p.setPen(Qt::NoPen);
  } else {
    static const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine,
                                          Qt::DashDotLine, Qt::DashDotDotLine};
    // The table is indexed by the pen style, with out-of-range styles clamped to the nearest end.
    // Width 0 asks Qt for a one-pixel cosmetic line.
    QPen q(qcolor(pen->color), pen->width > 1 ? pen->width : 0,
           styles[std::clamp(pen->style, 0, 4)], Qt::RoundCap, Qt::RoundJoin);
    if (!pen->dashes.empty()) {
      // Qt measures dashes in pen widths.
      const qreal w = std::max(1, pen->width);
      QList<qreal> pattern;
      // With a pen 2 wide, a dash of 6 is passed as 3. Entries below 1 are raised to 1, so no dash
      // or gap has a length of zero.
      for (int d : pen->dashes) pattern << std::max(1, d) / w;
      // Qt expects dash and gap in pairs, so an odd list gets its last length once more.
      if (pattern.size() % 2) pattern << pattern.back();
      q = QPen(qcolor(pen->color), w, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
      q.setDashPattern(pattern);
    }
    p.setPen(q);
  }
  // The brush is cleared first, so a shape without a brush, or a call that asked for none, is not
  // filled with one left from earlier.
  p.setBrush(Qt::NoBrush);
  HBRUSH brush = state_.brush;
  if (withBrush && brush) {
    switch (brush->kind) {
      case GdiBrush::Solid: p.setBrush(qcolor(brush->color)); break;
      case GdiBrush::Null: break;
      case GdiBrush::Hatch: {
        // The entries follow the numbering of the HS_ constants, so their order must not change.
        static const Qt::BrushStyle hatches[] = {Qt::HorPattern,   Qt::VerPattern,
                                                 Qt::FDiagPattern, Qt::BDiagPattern,
                                                 Qt::CrossPattern, Qt::DiagCrossPattern};
        p.setBrush(QBrush(qcolor(brush->color), hatches[std::clamp(brush->hatch, 0, 5)]));
        break;
      }
      case GdiBrush::Pattern: p.setBrush(QBrush(brush->pattern)); break;
    }
  }
  return true;
}
