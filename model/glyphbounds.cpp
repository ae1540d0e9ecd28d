// Glyph bounds as a view shows the glyph, and fitting a glyph (or the em
// band around it) into a view rectangle.
#include <cstdlib>

#include "model/glyph.h"
#include "model/options.h"
#include "model/screenmap.h"
#include "model/viewxform.h"

namespace {

// Only inverted extents count as empty, so a single point or a flat line still takes part in the
// bounds.
bool IsEmpty(const SRECT& r) { return r.xmax < r.xmin || r.ymax < r.ymin; }

void Include(SRECT* acc, int x, int y) {
  if (x < acc->xmin) acc->xmin = static_cast<int16>(x);
  if (x > acc->xmax) acc->xmax = static_cast<int16>(x);
  if (y < acc->ymin) acc->ymin = static_cast<int16>(y);
  if (y > acc->ymax) acc->ymax = static_cast<int16>(y);
}

// Two opposite corners are enough to cover r. An empty r is skipped because its inverted corners
// would stretch acc.
void Union(SRECT* acc, const SRECT& r) {
  if (IsEmpty(r)) return;
  Include(acc, r.xmin, r.ymin);
  Include(acc, r.xmax, r.ymax);
}

IRECT ToIRect(const SRECT& r) {
  IRECT out;
  out.xmin = r.xmin;
  out.ymin = r.ymin;
  out.xmax = r.xmax;
  out.ymax = r.ymax;
  return out;
}

}  // namespace

// Leaves out empty when view is null. A negative master measures the view as a whole; otherwise
// the result joins view->master with the masters whose bits are set in masterMask, which is
// consulted for the first 16 masters only.
void GLYPH::GetMasterBounds(VIEWXFORM* view, SRECT* out, const EXARRAY<GLYPH*>* glyphs, int a,
                            int b) {
  if (!out) return;
  out->SetEmpty();
  if (!view) return;
  // Measured in font units on a copy, so that the caller's mapping and
  // repaint bounds stay as they are.
  VIEWXFORM plain = *view;
  plain.map = nullptr;
  plain.alsoBlend = 0;
  if (view->master < 0) {
    GetFullViewBounds(&plain, out, glyphs, a, b);
    return;
  }
  for (int i = 0; i < masters; ++i) {
    if (i != view->master && !(i < 16 && (view->masterMask >> i) & 1)) continue;
    plain.master = i;
    SRECT r;
    GetFullViewBounds(&plain, &r, glyphs, a, b);
    Union(out, r);
  }
}

void GLYPH::FitToView(VIEWXFORM* view, double zoom, IRECT* rect, const EXARRAY<GLYPH*>* glyphs,
                      int refit, int em) {
  if (!view || !rect || !view->map) return;
  // The map belongs to the view's owner, which hands it over for fitting.
  SCREENMAP* map = const_cast<SCREENMAP*>(view->map);
  SRECT B;
  GetMasterBounds(view, &B, glyphs, 0, 0);

  int32 w = 0;
  if (metrics) {
    if (view->master < 0) {
      if (view->weights) w = view->weights->BlendX(&metrics[0].x, int(sizeof(SPOINT)));
    } else if (view->master < masters) {
      w = metrics[view->master].x;
    }
  }
  if (view->flags & VIEWXFORM::kShowMetrics) {
    Include(&B, w, 0);
    Include(&B, 0, 0);
  }
  if ((view->flags & VIEWXFORM::kShowBackground) && image.width && image.height && image.data &&
      !IsEmpty(imageRect))
    Union(&B, imageRect);
  if ((view->flags & VIEWXFORM::kShowMask) && mask && view->master >= 0 &&
      view->master < mask->masters) {
    SRECT r;
    mask->GetBoundingRect(&r, view->master);
    Union(&B, r);
  }

  constexpr int32 kCentred = SCREENMAP::kAlignHCenter | SCREENMAP::kAlignVCenter;
  // R aliases the caller's rectangle, so the inset made for zoom 0 is still there after the
  // return.
  IRECT& R = *rect;
  if (zoom == 0.0) {
    R.xmin += 15;
    R.ymin += 15;
    R.xmax -= 15;
    R.ymax -= 15;
    // An extent below 30 turns inside out under the inset, as 0..20 becomes 15..5; the rectangle
    // then collapses to zero.
    if (!(R.xmin <= R.xmax && R.ymin <= R.ymax)) {
      R.xmin = R.ymin = R.xmax = R.ymax = 0;
    }
    map->Fit(R, ToIRect(B), true, kCentred, true, false, 1.0);
    return;
  }

  const int32 asc = g_options ? g_options->exportSettings.FitAscender : 1000;
  const int32 desc = g_options ? g_options->exportSettings.FitDescender : -400;
  IRECT C = ToIRect(B);
  // The band is in thousandths of em: em 2048 with desc -400 gives -819200 / 1000 = -819. The
  // 64-bit product cannot overflow.
  C.ymin = int32(int64(em) * desc / 1000);
  C.ymax = int32(int64(em) * asc / 1000);

  // A negative zoom gives the scale itself in thousandths, and the origin centres C in R. Zoom
  // -500 means scaleX 0.5 and scaleY -0.5; with R 0..800 and C 0..600, originX is (800 - 300) / 2
  // = 250.
  if (zoom < 0.0) {
    map->scaleX = zoom * -0.001;
    map->scaleY = -map->scaleX;
    map->originX = int32((int64(R.xmax) - RoundInt(double(int64(C.xmin) + C.xmax) * map->scaleX) +
                          R.xmin) / 2);
    map->originY = int32((int64(R.ymax) + R.ymin -
                          RoundInt(double(int64(C.ymin) + C.ymax) * map->scaleY)) / 2);
    return;
  }

  map->Fit(R, C, true, kCentred, true, false, zoom * 0.01);
  // The em band ignores the glyph's real height, so a tall or wide glyph can outgrow R at the
  // requested zoom. With refit set it is then fitted by its own bounds.
  if (refit && !IsEmpty(B)) {
    const double gw = std::abs((double(B.xmax) - B.xmin) * map->scaleX);
    const double gh = std::abs((double(B.ymax) - B.ymin) * map->scaleY);
    if (gw > std::abs(double(R.xmax) - R.xmin) || gh > std::abs(double(R.ymax) - R.ymin))
      map->Fit(R, ToIRect(B), true, kCentred, true, false, 1.0);
  }
}
