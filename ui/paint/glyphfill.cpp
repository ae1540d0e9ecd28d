// Glyph fills: through GDI paths and polygons, and anti-aliased through the
// raster pool's smooth rasteriser into the canvas's pixel view.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "model/contour.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/options.h"
#include "model/screenmap.h"
#include "outline/flatten.h"
#include "render/outlinepoints.h"
#include "ui/paint/glyphpainter.h"
#include "ui/paint/paint_resources.h"

#include FT_OUTLINE_H

namespace {

// Reads an option as an int, or 0 when g_options is null, so without options both settings asked
// for below count as off.
int Opt(int32 OPTIONS::*field) { return g_options ? int(g_options->*field) : 0; }

// The canvas's clip box in logical coordinates.
GRECT ClipBox(GdiDC* dc) {
  // QRect's right() and bottom() are inclusive, hence the + 1; subtracting the viewport origin
  // turns device into logical coordinates. Columns 0 to 99 with the origin at 10 give left -10 and
  // right 90.
  const QRect r = dc->ClipRegion().boundingRect();
  const GPOINT vp = dc->GetViewportOrg();
  return GRECT{r.left() - vp.x, r.top() - vp.y, r.right() + 1 - vp.x, r.bottom() + 1 - vp.y};
}

// Visibility callback that FillGlyph hands to the polygoniser together with its dc as user. The
// box has inclusive maxima, so even one with xmin equal to xmax is tested as one pixel wide.
int Visible(const IRECT* box, void* user) {
  GdiDC* dc = static_cast<GdiDC*>(user);
  return dc->RectVisible(GRECT{box->xmin, box->ymin, box->xmax + 1, box->ymax + 1}) ? 1 : 0;
}

// The glyph's screen box in the view, grown by one pixel; false when empty.
bool ScreenBox(GLYPH* copy, const VIEWXFORM* view, GRECT* out) {
  VIEWXFORM v = *view;
  SRECT b;
  copy->GetFullViewBounds(&v, &b, nullptr, 0, 0);
  // A minimum above its maximum marks an empty box, and out is then left unwritten. The + 2 below
  // is one for the inclusive maximum and one for the margin: 10 to 20 becomes 9 to 22.
  if (b.xmin > b.xmax || b.ymin > b.ymax) return false;
  *out = GRECT{b.xmin - 1, b.ymin - 1, b.xmax + 2, b.ymax + 2};
  return true;
}

// Preparation works on the GLYPH built here, not on the painter's own, and the caller owns the
// result. The glyph pointer is not checked here, so callers test it first.
std::unique_ptr<GLYPH> PreparedCopy(const GLYPH* glyph, const VIEWXFORM* view,
                                    const EXARRAY<GLYPH*>* glyphs) {
  auto copy = std::make_unique<GLYPH>(glyph);
  GLYPH_PAINTER::PrepareGlyph(view, copy.get(), glyphs, false);
  return copy;
}

}  // namespace

// Build's result has two meanings: with a counts array it is the number of figures, without one it
// is the point count of a single figure. Counts {4, 3} come with n = 2 and seven points; no counts
// and n = 5 give one figure of five.
bool PolygonizerFigures(POLYGONIZER* poly, std::vector<GPOINT>* points, std::vector<int>* counts) {
  HEAPARRAY<IPOINT> built;
  HEAPARRAY<int32> builtCounts;
  const int n = poly->Build(&built, &builtCounts);
  if (n <= 0 || !built) return false;
  // Cleared after the check, so a false return leaves both vectors as the caller passed them.
  points->clear();
  counts->clear();
  if (builtCounts) {
    int k = 0;
    for (int i = 0; i < n; i++) {
      counts->push_back(builtCounts[i]);
      for (int j = 0; j < builtCounts[i]; j++, k++) points->push_back(GPOINT{built[k].x, built[k].y});
    }
  } else {
    counts->push_back(n);
    for (int j = 0; j < n; j++) points->push_back(GPOINT{built[j].x, built[j].y});
  }
  return true;
}

void GLYPH_PAINTER::PrepareGlyph(const VIEWXFORM* /*view*/, GLYPH* copy,
                                 const EXARRAY<GLYPH*>* glyphs, bool useMask) {
  PrepareGlyphForPicture(copy, glyphs, useMask);
}

// Collects points, tags and contour ends for the rasteriser, in whatever unit the view's map
// yields; FillGlyphAA passes a map in 1/64 pixels and a clip box to match. The box is only ever
// widened, so what it holds on entry stays part of the result.
void GLYPH_PAINTER::ToGrayOutline(const VIEWXFORM* view, const GLYPH* g, GRAYOUTLINE* out,
                                  IRECT* box, const IRECT* clip, double slant) {
  const CONTOUR* outline = g;
  if (g->swapped && g->mask) outline = g->mask.get();
  // The points with their tags; a cubic wholly outside the clip box is
  // written as a line.
  struct SINK {
    GRAYOUTLINE* out;
    IRECT* box;
    const IRECT* clip;
    bool started = false;
    void Add(const IPOINT& p, char tag) {
      out->points.push_back(FT_Vector{p.x, p.y});
      out->tags.push_back(tag);
      box->xmin = std::min(box->xmin, p.x), box->xmax = std::max(box->xmax, p.x);
      box->ymin = std::min(box->ymin, p.y), box->ymax = std::max(box->ymax, p.y);
    }
    void Start(const IPOINT& p) {
      // A contour's end is the index of its last point, known once the next contour starts.
      // Contours of 4 and 3 points give the ends 3 and 6, the last one added after the walk.
      if (started && !out->points.empty()) out->ends.push_back(short(out->points.size() - 1));
      started = true;
      Add(p, FT_CURVE_TAG_ON);
    }
    void On(const IPOINT& p) { Add(p, FT_CURVE_TAG_ON); }
    void Conic(const IPOINT& p) { Add(p, FT_CURVE_TAG_CONIC); }
    void Cubic(const IPOINT& from, const IPOINT& c1, const IPOINT& c2, const IPOINT& p) {
      // A Bezier curve stays within the hull of its four points, so when these all lie beyond one
      // side of the clip box, neither curve nor chord reaches it. The chord keeps the contour
      // connected, leaves the fill inside the clip unchanged and saves two points.
      bool line = false;
      if (clip) {
        const int l = std::min({from.x, c1.x, c2.x, p.x});
        const int r = std::max({from.x, c1.x, c2.x, p.x});
        const int t = std::min({from.y, c1.y, c2.y, p.y});
        const int b = std::max({from.y, c1.y, c2.y, p.y});
        line = r < clip->xmin || l > clip->xmax || b < clip->ymin || t > clip->ymax;
      }
      if (!line) {
        Add(c1, FT_CURVE_TAG_CUBIC);
        Add(c2, FT_CURVE_TAG_CUBIC);
      }
      Add(p, FT_CURVE_TAG_ON);
    }
  } sink{out, box, clip};
  WalkOutlinePoints(view, outline, slant, Opt(&OPTIONS::EditNotFillOpen) != 0, sink);
  // No further Start follows the last contour, so its end is added here, unless it is already the
  // last entry.
  if (sink.started && !out->points.empty() &&
      (out->ends.empty() || out->ends.back() != short(out->points.size() - 1)))
    out->ends.push_back(short(out->points.size() - 1));
}

// Renders the outline into w * h bytes of coverage, 0 to 255. The points must already be in 1/64
// pixels relative to the bitmap's corner, as FillGlyphAA shifts them. False means no library, an
// empty size or a failed render.
bool GLYPH_PAINTER::RenderCoverage(GRAYOUTLINE* outline, int w, int h,
                                   std::vector<unsigned char>* coverage) {
  FT_Library library = GrayRasterLibrary();
  if (!library || w <= 0 || h <= 0) return false;
  coverage->assign(size_t(w) * size_t(h), 0);
  FT_Outline ft{};
  // These counts are 16-bit, which is why FillGlyphAA turns away outlines of more than 32767
  // points. The FT_Outline borrows the vectors' storage, so they must not grow before the render
  // returns.
  ft.n_contours = short(outline->ends.size());
  ft.n_points = short(outline->points.size());
  ft.points = outline->points.data();
  ft.tags = outline->tags.data();
  ft.contours = outline->ends.data();
  // Without the even-odd flag FreeType fills by non-zero winding, the same rule FillGlyph sets
  // with WINDING.
  ft.flags = FT_OUTLINE_NONE;
  FT_Bitmap bitmap{};
  bitmap.rows = unsigned(h);
  bitmap.width = unsigned(w);
  bitmap.pitch = w;
  bitmap.buffer = coverage->data();
  bitmap.num_grays = 256;
  bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
  FT_Raster_Params params{};
  params.target = &bitmap;
  params.source = &ft;
  params.flags = FT_RASTER_FLAG_AA;
  return FT_Outline_Render(library, &ft, &params) == 0;
}

// Fills the glyph through GDI calls. A null pen or brush gets a default; bit 0 of flags asks for a
// path fill without the stroke that otherwise follows when smoothing is off.
void GLYPH_PAINTER::FillGlyph(const VIEWXFORM* view, CANVAS* canvas, HPEN pen, HBRUSH brush,
                              const EXARRAY<GLYPH*>* glyphs, double slant, int flags) {
  if (!glyph || !canvas || !canvas->target) return;
  std::unique_ptr<GLYPH> copy = PreparedCopy(glyph, view, glyphs);
  if (copy->count == 0) return;
  GRECT box;
  if (!ScreenBox(copy.get(), view, &box) || !canvas->target->RectVisible(box)) return;
  GdiDC* dc = canvas->target;
  if (!pen)
    pen = Opt(&OPTIONS::EditSmoothOutline)
              ? static_cast<HPEN>(GetStockObject(NULL_PEN))
              : (g_paintResources ? g_paintResources->Pen(PAINT_RESOURCES::kPenGrey) : nullptr);
  if (!brush) brush = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  canvas->SaveDC();
  canvas->SelectBrush(brush);
  canvas->SelectPen(pen);
  dc->SetPolyFillMode(WINDING);

  const bool notFillOpen = Opt(&OPTIONS::EditNotFillOpen);
  // Paths are the rule here; polygons only while open contours stay
  // unfilled without the caller asking for a path.
  const bool pathMode = (flags & 1) || !notFillOpen;
  const GRECT clip = ClipBox(dc);
  IRECT clipBox;
  clipBox.Set(clip.left, clip.top, clip.right, clip.bottom);
  VIEWXFORM v = *view;
  int total = 0;
  // The view copy, clip box and total are declared before the polygoniser, so they outlive it.
  POLYGONIZER poly(copy.get(), &v, &clipBox, &total, slant,
                   notFillOpen ? POLYGONIZER::kSkipOpen : 0, Visible, dc);
  std::vector<GPOINT> gp;
  std::vector<int> gc;
  if (PolygonizerFigures(&poly, &gp, &gc)) {
    if (pathMode) {
      auto figures = [&] {
        dc->BeginPath();
        dc->PolyPolygon(gp.data(), gc.data(), int(gc.size()));
        dc->EndPath();
      };
      // GDI's FillPath uses up the current path, so the stroke further down has to build the
      // figures again.
      figures();
      dc->FillPath();
      if (!(flags & 1) && !Opt(&OPTIONS::EditSmoothOutline)) {
        figures();
        dc->StrokePath();
      }
    } else if (gc.size() > 1) {
      dc->PolyPolygon(gp.data(), gc.data(), int(gc.size()));
    } else {
      dc->Polygon(gp.data(), gc[0]);
    }
  }
  canvas->RestoreDC();
}

// Blends the glyph into the canvas's pixel view by coverage. It neither flushes nor frees that
// view; the caller does both afterwards, as FillToBitmap shows.
void GLYPH_PAINTER::FillGlyphAA(const VIEWXFORM* view, CANVAS* canvas, COLORREF colour,
                                const EXARRAY<GLYPH*>* glyphs, double slant) {
  if (!glyph || !canvas || !canvas->target) return;
  FT_Library library = GrayRasterLibrary();
  if (!library) return;
  std::unique_ptr<GLYPH> copy = PreparedCopy(glyph, view, glyphs);
  if (copy->count == 0) return;
  GRECT box;
  if (!ScreenBox(copy.get(), view, &box) || !canvas->target->RectVisible(box)) return;

  // The target: the clip box, within the buffer when there is one.
  GRECT target = ClipBox(canvas->target);
  if (!canvas->pixels) canvas->GrabPixels();
  if (canvas->pixels) {
    target.left = std::max(target.left, canvas->pixelsX);
    target.top = std::max(target.top, canvas->pixelsY);
    target.right = std::min(target.right, canvas->pixelsX + canvas->pixelsW);
    target.bottom = std::min(target.bottom, canvas->pixelsY + canvas->pixelsH);
  }
  if (target.IsEmpty()) return;
  IRECT target64;
  target64.Set(target.left * 64, target.top * 64, target.right * 64, target.bottom * 64);

  // The view's map in 26.6, on a copy of the view.
  SCREENMAP map64 = view->map ? *view->map : SCREENMAP{0, 0, 1.0, 1.0};
  // Origin and scale grow alike, so fractions of a pixel survive in integer points: origin 10 and
  // scale 0.125 put x = 101 at 22.625 pixels, which becomes 640 + 808 = 1448.
  map64.originX *= 64;
  map64.originY *= 64;
  map64.scaleX *= 64;
  map64.scaleY *= 64;
  VIEWXFORM v = *view;
  v.map = &map64;
  GRAYOUTLINE outline;
  IRECT cbox;
  ToGrayOutline(&v, copy.get(), &outline, &cbox, &target64, slant);
  if (outline.points.size() < 2 || outline.points.size() > 32767) return;
  // Cutting the box to the target ties the coverage map's size to the visible area, not to the
  // glyph's size at high zoom.
  cbox.xmin = std::max(cbox.xmin, target64.xmin);
  cbox.ymin = std::max(cbox.ymin, target64.ymin);
  cbox.xmax = std::min(cbox.xmax, target64.xmax);
  cbox.ymax = std::min(cbox.ymax, target64.ymax);
  if (cbox.xmin > cbox.xmax || cbox.ymin > cbox.ymax) return;

  // floor, unlike an int cast, also rounds negative values down: -10 / 64 gives -1, not 0. A box
  // from 100 to 300 gives left 1, right 5 and w = 5.
  const int left = int(std::floor(cbox.xmin / 64.0)), top = int(std::floor(cbox.ymin / 64.0));
  const int right = int(std::floor((cbox.xmax + 63) / 64.0));
  const int bottom = int(std::floor((cbox.ymax + 63) / 64.0));
  const int w = right - left + 1, h = bottom - top + 1;
  // The shift is by whole pixels, so each point keeps its position within its pixel.
  for (FT_Vector& p : outline.points) {
    p.x -= FT_Pos(left) * 64;
    p.y -= FT_Pos(top) * 64;
  }
  std::vector<unsigned char> coverage;
  if (!RenderCoverage(&outline, w, h, &coverage)) return;

  // Buffer row 0 is the box's bottom: the rasteriser's y grows upward and
  // the screen's downward.
  const int cb = int((colour >> 16) & 0xFF), cg = int((colour >> 8) & 0xFF), cr = int(colour & 0xFF);
  for (int r = 0; r < h; r++) {
    // With top = 5 and h = 3, row 0 lands on y = 7 and row 2 on y = 5.
    const int y = top + h - 1 - r;
    // The coverage map reaches one pixel past the clip's right and bottom
    // edges (the glyph goes on there); those pixels are not ours to paint.
    if (y < target.top || y >= target.bottom) continue;
    const unsigned char* row = coverage.data() + size_t(r) * size_t(w);
    if (canvas->pixels) {
      const int py = y - canvas->pixelsY;
      if (py < 0 || py >= canvas->pixelsH) continue;
      uint8* line = canvas->pixels + size_t(py) * size_t(canvas->pixelsStride);
      for (int x = 0; x < w; x++) {
        const int c = row[x];
        if (!c) continue;
        if (left + x < target.left || left + x >= target.right) continue;
        const int px = left + x - canvas->pixelsX;
        if (px < 0 || px >= canvas->pixelsW) continue;
        uint8* d = line + size_t(px) * 4;
        // Bytes run blue, green, red, while COLORREF keeps red lowest; the fourth byte is not
        // touched. Black at coverage 128 over 255 leaves 255 * 127 / 255 = 127.
        d[0] = uint8((d[0] * (255 - c) + cb * c) / 255);
        d[1] = uint8((d[1] * (255 - c) + cg * c) / 255);
        d[2] = uint8((d[2] * (255 - c) + cr * c) / 255);
      }
    } else {
      for (int x = 0; x < w; x++)
        if (row[x] && left + x >= target.left && left + x < target.right)
          canvas->SetPixelAlpha(left + x, y, row[x], 0);
    }
  }
}

// Draws the glyph black on white with FillGlyph and packs it to one bit per pixel, returning the
// byte count, or 0 for an empty glyph. With fixedWidth the caller's xmin and xmax are kept, so
// they must be set beforehand.
int GLYPH_PAINTER::FillToMonoBits(const VIEWXFORM* view, std::vector<uint8>* out, SRECT* box,
                                  bool fixedWidth, const EXARRAY<GLYPH*>* glyphs, double slant) {
  if (!glyph || !box) return 0;
  std::unique_ptr<GLYPH> copy = PreparedCopy(glyph, view, glyphs);
  VIEWXFORM v = *view;
  SRECT full;
  copy->GetFullViewBounds(&v, &full, nullptr, 0, 0);
  if (copy->count == 0 || full.xmin > full.xmax) {
    box->xmax = box->xmin;
    box->ymax = box->ymin;
    return 0;
  }
  if (fixedWidth) {
    box->ymin = full.ymin;
    box->ymax = full.ymax;
  } else {
    *box = full;
  }
  const int w = box->xmax - box->xmin + 1, h = box->ymax - box->ymin + 1;
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(0xFFFFFFFFu);
  {
    // The dc lives in its own scope, so it is gone before the image is read. The viewport origin
    // moves the box's corner to pixel (0, 0).
    GdiDC dc(&image);
    dc.SetViewportOrg(-box->xmin, -box->ymin);
    CANVAS canvas;
    canvas.target = &dc;
    FillGlyph(view, &canvas, static_cast<HPEN>(GetStockObject(BLACK_PEN)), nullptr, glyphs, slant,
              0);
  }
  // Rows are padded to 16 bits, as CreateBitmap expects: w = 16 takes 2 bytes and w = 17 takes 4.
  const int rowBytes = (w + 15) / 16 * 2;
  const int bytes = rowBytes * h;
  if (out) {
    out->assign(size_t(bytes), 0);
    // A set bit means pure white, so any other shade counts as ink. Column 10 is bit 0x20 of the
    // row's byte 1.
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++)
        if ((image.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF)
          (*out)[size_t(y * rowBytes + x / 8)] |= uint8(0x80 >> (x % 8));
  }
  return bytes;
}

std::unique_ptr<GdiBitmap> GLYPH_PAINTER::RenderToBitmap(const VIEWXFORM* view, SRECT* box,
                                                         const EXARRAY<GLYPH*>* glyphs,
                                                         double slant) {
  if (!glyph || !box || !view || !view->map) return nullptr;
  std::vector<uint8> bits;
  SRECT screen;
  if (FillToMonoBits(view, &bits, &screen, false, glyphs, slant) <= 0) return nullptr;
  const int w = screen.xmax - screen.xmin + 1, h = screen.ymax - screen.ymin + 1;
  std::unique_ptr<GdiBitmap> bitmap(CreateBitmap(w, h, 1, 1, bits.data()));
  if (!bitmap) return nullptr;
  const int32 ox = view->map->originX, oy = view->map->originY;
  // The returned box is relative to the map's origin with exclusive maxima: screen columns 10 to
  // 20 with origin 4 become 6 to 17.
  box->xmin = int16(screen.xmin - ox);
  box->ymin = int16(screen.ymin - oy);
  box->xmax = int16(screen.xmax + 1 - ox);
  box->ymax = int16(screen.ymax + 1 - oy);
  return bitmap;
}

std::unique_ptr<GdiBitmap> GLYPH_PAINTER::FillToBitmap(const VIEWXFORM* view, SRECT* box,
                                                       const EXARRAY<GLYPH*>* glyphs, double slant) {
  if (!glyph || !box) return nullptr;
  std::unique_ptr<GLYPH> copy = PreparedCopy(glyph, view, glyphs);
  VIEWXFORM v = *view;
  SRECT full;
  copy->GetFullViewBounds(&v, &full, nullptr, 0, 0);
  if (copy->count == 0 || full.xmin > full.xmax) return nullptr;
  // One extra pixel at the left and top; the caller's box includes it.
  full.xmin = int16(full.xmin - 1);
  full.ymin = int16(full.ymin - 1);
  *box = full;
  const int w = full.xmax - full.xmin + 1, h = full.ymax - full.ymin + 1;
  std::unique_ptr<GdiBitmap> bitmap(CreateColorBitmap(w, h));
  if (!bitmap) return nullptr;
  bitmap->image.fill(0xFFFFFFFFu);
  {
    GdiDC dc(&bitmap->image);
    dc.SetViewportOrg(-full.xmin, -full.ymin);
    CANVAS canvas;
    canvas.target = &dc;
    canvas.paint.hdc = &dc;
    canvas.paint.rcPaint = {full.xmin, full.ymin, full.xmax + 1, full.ymax + 1};
    // The order matters: the fill goes into the buffered canvas, is flushed before its pixels are
    // freed, and the buffer ends while the dc still exists.
    canvas.BeginBuffer();
    FillGlyphAA(view, &canvas, 0, glyphs, slant);
    canvas.FlushPixels();
    canvas.FreePixels();
    canvas.EndBuffer();
  }
  return bitmap;
}
