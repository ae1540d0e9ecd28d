// Picture row 0 is always the top of the glyph. The view maps font units to
// device pixels with y growing downward; FreeType's y grows upward, so the
// outlines are turned over (y' = height - y) before they reach it, which
// also keeps the contours' own direction as the font has them.
#include "render/monoraster.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "model/glyph.h"
#include "model/options.h"
#include "model/screenmap.h"
#include "model/segments.h"
#include "model/viewxform.h"
#include "model/weightvector.h"
#include "outline/cutjoin.h"
#include "render/grayraster.h"
#include "render/outlinepoints.h"

#include FT_OUTLINE_H

namespace {

int Opt(int32 OPTIONS::*field) { return g_options ? int(g_options->*field) : 0; }

// The largest outline FreeType takes in one piece.
constexpr size_t kMaxOutlinePoints = 32767;
// Steps of one flattened cubic.
constexpr int kMonoCurveSteps = 30;
// The bit of a MONOPOINT kind that starts a contour.
constexpr uint16 kStartBit = MONOPOINT::kStart & ~MONOPOINT::kOn;

int PictureRowBytes(int w) { return (w + 15) / 16 * 2; }

std::unique_ptr<GLYPH> PreparedCopy(const GLYPH* glyph, const EXARRAY<GLYPH*>* glyphs) {
  auto copy = std::make_unique<GLYPH>(glyph);
  PrepareGlyphForPicture(copy.get(), glyphs, false);
  return copy;
}

void Rasterize(const std::vector<MONOPOINT>& points, int w, int h, uint8* picture) {
  FT_Library library = GrayRasterLibrary();
  if (!library || points.empty() || points.size() > kMaxOutlinePoints) return;
  std::vector<FT_Vector> xy(points.size());
  std::vector<char> tags(points.size());
  std::vector<short> ends;
  const FT_Pos top = FT_Pos(h) * 64;
  for (size_t i = 0; i < points.size(); i++) {
    xy[i].x = points[i].x;
    xy[i].y = top - points[i].y;
    tags[i] = char(points[i].kind & MONOPOINT::kOn);
    if ((points[i].kind & kStartBit) && i > 0) ends.push_back(short(i - 1));
  }
  ends.push_back(short(points.size() - 1));
  FT_Outline ft{};
  ft.n_points = short(points.size());
  ft.n_contours = short(ends.size());
  ft.points = xy.data();
  ft.tags = tags.data();
  ft.contours = ends.data();
  // Smart dropout control without stubs.
  ft.flags = FT_OUTLINE_HIGH_PRECISION | FT_OUTLINE_SMART_DROPOUTS;
  FT_Bitmap bitmap{};
  bitmap.rows = unsigned(h);
  bitmap.width = unsigned(w);
  bitmap.pitch = PictureRowBytes(w);
  bitmap.buffer = picture;
  bitmap.num_grays = 2;
  bitmap.pixel_mode = FT_PIXEL_MODE_MONO;
  FT_Outline_Get_Bitmap(library, &ft, &bitmap);
}

}  // namespace

void PrepareGlyphForPicture(GLYPH* copy, const EXARRAY<GLYPH*>* glyphs, bool useMask) {
  if (!copy) return;
  copy->hints.reset();
  copy->Changed();
  if (copy->swapped) copy->SwapMask(0);
  if (copy->components && copy->components->count > 0) {
    if (glyphs)
      copy->Decompose(glyphs, 1);
    else
      copy->components.reset();
  }
  if (copy->count == 0 && useMask && copy->mask && copy->mask->count > 0 &&
      copy->mask->masters == copy->masters)
    copy->Assign(*copy->mask);
  // Open contours are filled as if closed; those whose ends meet are closed
  // for real, so no seam is left where the ends coincide.
  if (!Opt(&OPTIONS::EditNotFillOpen) && copy->HasOpenContour()) JoinAll(copy, nullptr, 0);
}

void SetUpPictureView(GLYPH* copy, int w, int h, const EXARRAY<GLYPH*>* glyphs, int em,
                      SCREENMAP* map, WEIGHTVECTOR* weights, VIEWXFORM* view) {
  weights->Init(copy->masters);
  weights->SetEven();
  view->master = copy->masters > 1 ? -1 : 0;
  view->weights = weights;
  *map = SCREENMAP{0, 0, 1.0, 1.0};
  view->map = map;
  IRECT box;
  box.Set(0, 0, w, h);
  copy->FitToView(view, 100.0, &box, glyphs, 0, em);
  map->originX *= 64;
  map->originY *= 64;
  map->scaleX *= 64;
  map->scaleY *= 64;
}

void MonoPictureMap(const GLYPH* g, int w, int h, const EXARRAY<GLYPH*>* glyphs, int em,
                    SCREENMAP* map) {
  if (!g || !map) return;
  std::unique_ptr<GLYPH> copy = PreparedCopy(g, glyphs);
  WEIGHTVECTOR weights;
  VIEWXFORM view;
  SetUpPictureView(copy.get(), w, h, glyphs, em, map, &weights, &view);
}

void MonoOutlinePoints(const VIEWXFORM* view, const GLYPH* g, std::vector<MONOPOINT>* out,
                       int curveSteps) {
  const CONTOUR* outline = g;
  if (g->swapped && g->mask) outline = g->mask.get();
  // Cubics are flattened to on-curve points.
  struct SINK {
    std::vector<MONOPOINT>* out;
    int steps;
    void Start(const IPOINT& p) { out->push_back(MONOPOINT{p.x, p.y, MONOPOINT::kStart}); }
    void On(const IPOINT& p) { out->push_back(MONOPOINT{p.x, p.y, MONOPOINT::kOn}); }
    void Conic(const IPOINT& p) { out->push_back(MONOPOINT{p.x, p.y, MONOPOINT::kConic}); }
    void Cubic(const IPOINT& from, const IPOINT& c1, const IPOINT& c2, const IPOINT& p) {
      const CURVE curve(from, c1, c2, p);
      IPOINT flat[kMaxFlattenSteps + 1];
      const int k = curve.Flatten(flat, steps);
      for (int j = 0; j + 1 < k; j++) On(flat[j]);
      On(p);
    }
  } sink{out, std::clamp(curveSteps, 1, kMonoCurveSteps)};
  WalkOutlinePoints(view, outline, 0.0, Opt(&OPTIONS::EditNotFillOpen) != 0, sink);
}

HEAPBYTES RenderMonoPicture(const GLYPH* glyph, SPOINT size, const EXARRAY<GLYPH*>* glyphs, int em) {
  const int w = std::max<int>(size.x, 0), h = std::max<int>(size.y, 0);
  const size_t bytes = size_t(PictureRowBytes(w)) * size_t(h);
  HEAPBYTES picture(static_cast<uint8*>(std::calloc(bytes ? bytes : 1, 1)));
  if (!picture) return nullptr;
  if (glyph && GrayRasterLibrary() && w > 0 && h > 0) {
    std::unique_ptr<GLYPH> copy = PreparedCopy(glyph, glyphs);
    if (copy->count > 0) {
      SCREENMAP map;
      WEIGHTVECTOR weights;
      VIEWXFORM view;
      SetUpPictureView(copy.get(), w, h, glyphs, em, &map, &weights, &view);
      std::vector<MONOPOINT> points;
      MonoOutlinePoints(&view, copy.get(), &points, kMonoCurveSteps);
      // A glyph too large for one outline at full flattening is flattened
      // more coarsely rather than left out.
      for (int steps = kMonoCurveSteps / 2; points.size() > kMaxOutlinePoints && steps >= 1;
           steps /= 2) {
        points.clear();
        MonoOutlinePoints(&view, copy.get(), &points, steps);
        if (steps == 1) break;
      }
      Rasterize(points, w, h, picture.get());
    }
  }
  // The rasteriser sets ink; the picture keeps paper as set bits.
  for (size_t i = 0; i < bytes; i++) picture[i] = uint8(~picture[i]);
  return picture;
}
