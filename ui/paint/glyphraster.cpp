// Glyph pictures through the raster pool: the cell pictures of the font
// window and the glyphs bar (monochrome through render/monoraster.h, or
// eight grey levels), thumbnails of the collection panel, and the
// background image made from the glyph itself. Picture row 0 is always the
// top of the glyph.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "model/glyph.h"
#include "model/options.h"
#include "model/weightvector.h"
#include "model/screenmap.h"
#include "model/segments.h"
#include "render/markcolour.h"
#include "render/monoraster.h"
#include "ui/paint/glyphpainter.h"

#include FT_OUTLINE_H

namespace {

// Reads an option through a member pointer and gives 0 while no options exist, so flag tests on
// the result then come out as off.
int Opt(int32 OPTIONS::*field) { return g_options ? int(g_options->*field) : 0; }

// The largest outline FreeType takes in one piece.
constexpr size_t kMaxOutlinePoints = 32767;

// Rows are padded to whole 16-bit words: 16 pixels take 2 bytes, 17 take 4.
int PictureRowBytes(int w) { return (w + 15) / 16 * 2; }

// Preparation changes the glyph it is given, so pictures are made from a copy and the font's own
// glyph keeps its data.
std::unique_ptr<GLYPH> PreparedCopy(const GLYPH* glyph, const EXARRAY<GLYPH*>* glyphs) {
  auto copy = std::make_unique<GLYPH>(glyph);
  PrepareGlyphForPicture(copy.get(), glyphs, false);
  return copy;
}

}  // namespace

void GLYPH_PAINTER::PictureMap(const GLYPH* g, int w, int h, const EXARRAY<GLYPH*>* glyphs, int em,
                               SCREENMAP* map) {
  MonoPictureMap(g, w, h, glyphs, em, map);
}

void GLYPH_PAINTER::ToMonoPoints(const VIEWXFORM* view, const GLYPH* g,
                                 std::vector<MONOPOINT>* out, int curveSteps) {
  MonoOutlinePoints(view, g, out, curveSteps);
}

HEAPBYTES GLYPH_PAINTER::RenderMono(SPOINT size, const EXARRAY<GLYPH*>* glyphs, int em) {
  return RenderMonoPicture(glyph, size, glyphs, em);
}

// Stores the cell as three one-bit planes, one after the other, where plane k holds bit k of each
// pixel's grey level. The glyph gets a new image even if nothing could be drawn; only a failed
// allocation leaves it untouched.
void GLYPH_PAINTER::RenderGrayCell(SPOINT size, const EXARRAY<GLYPH*>* glyphs, int em) {
  if (!glyph) return;
  const int w = std::max<int>(size.x, 0), h = std::max<int>(size.y, 0);
  const int rowBytes = PictureRowBytes(w);
  const size_t planeBytes = size_t(rowBytes) * size_t(h);
  // At least one byte is requested because malloc(0) may return null, which would look like a
  // failed allocation.
  HEAPBYTES planes(static_cast<uint8*>(std::malloc(planeBytes * 3 ? planeBytes * 3 : 1)));
  if (!planes) return;
  // All bits set means level 7, the level of no coverage, so an empty, oversized or failed outline
  // leaves a blank cell.
  std::memset(planes.get(), 0xFF, planeBytes * 3);
  FT_Library library = GrayRasterLibrary();
  if (library && w > 0 && h > 0) {
    std::unique_ptr<GLYPH> copy = PreparedCopy(glyph, glyphs);
    SCREENMAP map;
    WEIGHTVECTOR weights;
    VIEWXFORM view;
    SetUpPictureView(copy.get(), w, h, glyphs, em, &map, &weights, &view);
    GRAYOUTLINE outline;
    IRECT box;
    ToGrayOutline(&view, copy.get(), &outline, &box, nullptr, 0.0);
    if (!outline.ends.empty() && outline.points.size() <= kMaxOutlinePoints) {
      // The outline is in 1/64 pixel with y growing downwards, while FreeType's y grows upwards.
      // For h = 20, y = 0 becomes 1280, the top edge.
      const FT_Pos top = FT_Pos(h) * 64;
      for (FT_Vector& p : outline.points) p.y = top - p.y;
      std::vector<unsigned char> coverage;
      if (RenderCoverage(&outline, w, h, &coverage)) {
        // Cleared only once the coverage is ready, since the loop below only sets bits.
        std::memset(planes.get(), 0, planeBytes * 3);
        for (int r = 0; r < h; r++) {
          const unsigned char* row = coverage.data() + size_t(r) * size_t(w);
          for (int x = 0; x < w; x++) {
            // Coverage 100 gives level 4, so only plane 2 gets a bit; at x = 10 that is bit 0x20
            // of the row's second byte.
            const int v = GrayLevel(row[x]);
            const size_t at = size_t(r) * size_t(rowBytes) + size_t(x / 8);
            const uint8 bit = uint8(0x80 >> (x % 8));
            for (int k = 0; k < 3; k++)
              if (v & (1 << k)) planes[size_t(k) * planeBytes + at] |= bit;
          }
        }
      }
    }
  }
  glyph->cellImage = std::move(planes);
  glyph->cellImageSize = int32(planeBytes * 3);
}

// Inverts coverage into eight levels, 0 for full and 7 for none. The limits lie halfway between
// even steps of 255/7, rounded up: the first half step is 18.2, hence 19.
int GLYPH_PAINTER::GrayLevel(int c) {
  if (c >= 237) return 0;
  if (c >= 201) return 1;
  if (c >= 165) return 2;
  if (c >= 128) return 3;
  if (c >= 92) return 4;
  if (c >= 55) return 5;
  if (c >= 19) return 6;
  return 7;
}

// Rebuilds the picture on every call and returns a pointer that the glyph still owns, valid until
// its cell image is next replaced. Clearing the old picture and size first means a failed render
// leaves null and 0, not a stale picture.
uint8* GLYPH_PAINTER::CellImage(SPOINT size, const EXARRAY<GLYPH*>* glyphs, int em) {
  if (!glyph) return nullptr;
  glyph->cellImage.reset();
  glyph->cellImageSize = 0;
  glyph->cellImageKey = size;
  if (Opt(&OPTIONS::ChartStyle) & OPTIONS::kChartSmoothPictures) {
    RenderGrayCell(size, glyphs, em);
  } else {
    glyph->cellImage = RenderMono(size, glyphs, em);
    if (glyph->cellImage)
      glyph->cellImageSize = PictureRowBytes(std::max<int>(size.x, 0)) * std::max<int>(size.y, 0);
  }
  return glyph->cellImage.get();
}

QImage GLYPH_PAINTER::GlyphThumbnail(const EXARRAY<GLYPH*>* glyphs, int em, bool highlight,
                                     int n) {
  if (!glyph || n <= 0 || n > 4096) return QImage();
  if (!glyph->HasData(GLYPH::kDataNodes | GLYPH::kDataComponents)) return QImage();
  QImage image(n, n, QImage::Format_RGB32);
  if (image.isNull()) return QImage();
  image.fill(0xFFFFFFFFu);
  {
    // The drawing objects live in this inner block, so the device context on the image is gone
    // before the pixel bytes are edited below.
    std::unique_ptr<GLYPH> copy = PreparedCopy(glyph, glyphs);
    WEIGHTVECTOR weights;
    weights.Init(copy->masters);
    weights.SetEven();
    VIEWXFORM view;
    // A glyph with several masters is shown as their even blend, a single one as master 0.
    view.master = copy->masters > 1 ? -1 : 0;
    view.weights = &weights;
    SCREENMAP map{0, 0, 1.0, 1.0};
    view.map = &map;
    IRECT box;
    box.Set(0, 0, n, n);
    copy->FitToView(&view, 100.0, &box, glyphs, 0, em);
    GdiDC dc(&image);
    CANVAS canvas;
    canvas.target = &dc;
    canvas.paint.hdc = &dc;
    canvas.paint.rcPaint = {0, 0, n, n};
    canvas.BeginBuffer();
    GLYPH_PAINTER painter;
    painter.SetGlyph(copy.get());
    painter.FillGlyphAA(&view, &canvas, 0, nullptr, 0.0);
    canvas.FlushPixels();
    canvas.FreePixels();
    canvas.EndBuffer();
  }
  const int stride = int(image.bytesPerLine());
  uint8* bits = image.bits();
  auto px = [&](int x, int y) { return bits + size_t(y) * size_t(stride) + size_t(x) * 4; };
  if (glyph->mark & 0xFF) {
    const uint32 c = MarkColour(uint16(glyph->mark & 0xFF), 0.9, 1.0);
    const int cr = int(c & 0xFF), cg = int((c >> 8) & 0xFF), cb = int((c >> 16) & 0xFF);
    for (int y = 0; y < n; y++)
      for (int x = 0; x < n; x++) {
        uint8* p = px(x, y);
        // Format_RGB32 bytes lie as blue, green, red on a little-endian machine. The subtraction
        // turns white into the mark colour and keeps black black: with cb = 200, 255 becomes 200
        // and 100 becomes 45.
        p[0] = uint8(std::max(0, p[0] + cb - 255));
        p[1] = uint8(std::max(0, p[1] + cg - 255));
        p[2] = uint8(std::max(0, p[2] + cr - 255));
      }
  }
  // Only the blue byte changes, so white turns pale yellow and black dark blue. The frame is drawn
  // later and keeps its greys.
  if (highlight)
    for (int y = 0; y < n; y++)
      for (int x = 0; x < n; x++) px(x, y)[0] = 128;
  auto set = [&](int x, int y, uint8 v) {
    uint8* p = px(x, y);
    p[0] = p[1] = p[2] = v;
  };
  // Raised frame: light along the top and left, dark along the right and
  // bottom, drawn in this order so that the top-right corner ends light and
  // the bottom-left one dark.
  for (int i = 0; i < n; i++) {
    set(i, 0, 192);
    set(0, i, 192);
    set(n - 1, i, 4);
    set(n - 1 - i, n - 1, 4);
  }
  return image;
}

void GLYPH_PAINTER::CreateBackground(const VIEWXFORM* source, int a,
                                     const EXARRAY<GLYPH*>* glyphs, int b) {
  if (!glyph) return;
  // Dropped before the checks, so a glyph without data, or a failed render, ends with no
  // background rather than the old one.
  glyph->DropImage();
  if (!glyph->HasData(GLYPH::kDataNodes | GLYPH::kDataComponents) || a <= 0 || b <= 0) return;
  // Scales by a/b pixels per unit, with y negated because glyph units go up and picture rows go
  // down: a = 50 and b = 100 make 1000 units 500 pixels.
  SCREENMAP map{0, 0, double(a) / b, -double(a) / b};
  VIEWXFORM view;
  if (source) {
    view.master = source->master;
    view.weights = source->weights;
  }
  view.map = &map;
  std::vector<uint8> bits;
  SRECT box;
  if (FillToMonoBits(&view, &bits, &box, false, glyphs, 0.0) <= 0) return;
  // The box includes both its edges, so 0 to 99 is 100 pixels.
  const int w = box.xmax - box.xmin + 1, h = box.ymax - box.ymin + 1;
  uint8* data = static_cast<uint8*>(std::malloc(bits.size()));
  if (!data) return;
  std::memcpy(data, bits.data(), bits.size());
  glyph->image.Attach(w, h, data, 1);
  // Uses the same master and weights as the picture but sets no map, so the rectangle is measured
  // on the same shape without the pixel scale.
  VIEWXFORM units;
  units.master = view.master;
  units.weights = view.weights;
  SRECT bounds;
  glyph->GetMasterBounds(&units, &bounds, glyphs, 0, 0);
  glyph->imageRect = bounds;
}
