// The hinted outline rendered by FreeType's monochrome scan converter.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "hinting/tthinterp.h"
#include "model/geometry.h"
#include "model/image.h"

namespace {

FT_Library Library() {
  static FT_Library library = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l)) l = nullptr;
    return l;
  }();
  return library;
}

}  // namespace

// The points go to the scan converter at full 26.6 precision relative to
// the box's lower-left corner (no half-pixel offset), and the image's row 0
// is the box's bottom row.
void TTH_INTERPRETER::RenderHinted(IMAGE* image, IRECT* box, int* metrics) const {
  IRECT b;
  GetPointsBox(&b);
  const size_t n = points.size();
  if (metrics) {
    const int32 left = n >= 2 ? points[n - 2].ToIntPoint().x : 0;
    metrics[0] = left;
    metrics[1] = n >= 2 ? points[n - 1].ToIntPoint().x - left : 0;
  }
  if (b.xmin > b.xmax || b.ymin > b.ymax) {
    if (box) *box = b;
    if (image) image->Free();
    return;
  }
  auto floorPixel = [](int64 v) { return (v / 64) * 64 - (v < 0 ? 64 : 0); };
  const int64 left = floorPixel(b.xmin), bottom = floorPixel(b.ymin);
  const int64 right = int64(b.xmax) + 64, top = int64(b.ymax) + 64;
  b.xmin = int32(left);
  b.ymin = int32(bottom);
  b.xmax = int32(std::min<int64>(right, INT32_MAX));
  b.ymax = int32(std::min<int64>(top, INT32_MAX));
  if (box) *box = b;
  if (!image) return;
  image->Free();
  const int64 w = tth::RoundHalfUp(double(right - left) / 64.0) + int64(1);
  const int64 h = tth::RoundHalfUp(double(top - bottom) / 64.0) + int64(1);
  if (w > IMAGE::kMaxSide || h > IMAGE::kMaxSide || ((w + 15) / 16) * 2 * h > IMAGE::kMaxBytes) return;
  try {
    image->Create(int32(w), int32(h));
  } catch (int) {
    return;
  }
  std::memset(image->data, 0, size_t(image->size));

  // Each point whose kind starts a contour ends the one before it.
  std::vector<FT_Vector> vectors(n);
  std::vector<char> tags(n);
  std::vector<short> ends;
  for (size_t i = 0; i < n; ++i) {
    if (i > 0 && (points[i].kind & TTH_POINT::kContourStart)) ends.push_back(short(i - 1));
    vectors[i].x = FT_Pos(points[i].x - left);
    vectors[i].y = FT_Pos(points[i].y - bottom);
    tags[i] = (points[i].kind & TTH_POINT::kOnCurve) ? FT_CURVE_TAG_ON : FT_CURVE_TAG_CONIC;
  }
  ends.push_back(short(n - 1));
  FT_Library library = Library();
  if (!library || n > 32767) {
    image->Invert();
    return;
  }
  FT_Outline outline;
  std::memset(&outline, 0, sizeof outline);
  outline.n_points = short(n);
  outline.n_contours = short(ends.size());
  outline.points = vectors.data();
  outline.tags = tags.data();
  outline.contours = ends.data();
  outline.flags = FT_OUTLINE_HIGH_PRECISION | FT_OUTLINE_SMART_DROPOUTS;
  FT_Bitmap bitmap;
  std::memset(&bitmap, 0, sizeof bitmap);
  bitmap.rows = unsigned(image->height);
  bitmap.width = unsigned(image->width);
  bitmap.pitch = -image->rowBytes;  // up flow: the first row in memory is the bottom one
  bitmap.buffer = image->data;
  bitmap.num_grays = 2;
  bitmap.pixel_mode = FT_PIXEL_MODE_MONO;
  FT_Outline_Get_Bitmap(library, &outline, &bitmap);
  // The image keeps ink as clear bits.
  image->Invert();
}
