/*
 * Compares the bitmaps that RenderHinted draws with FreeType's mono rendering of the same hinted
 * points, pixel by pixel. Commands are added first, Execute then produces the points for a size,
 * and only after that are the image, its box and the metrics taken. Reference reads the same
 * points and the same box, so a difference comes from the rasterizing and not from the hinting.
 */
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "hinting/tth_fixture.h"
#include "hinting/tthinterp.h"
#include "model/geometry.h"
#include "model/image.h"

using namespace tthtest;

namespace {

// FreeType's own mono rendering of the interpreter's points, offset by the
// box's corner, in FreeType's top-down rows: true where there is ink.
std::vector<std::vector<bool>> Reference(const TTH_INTERPRETER& in, const IRECT& box, int w, int h) {
  FT_Library lib;
  // EXPECT and not ASSERT, since a fatal assertion returns without a value and cannot be used in a
  // function that returns one.
  EXPECT_EQ(FT_Init_FreeType(&lib), 0);
  const size_t n = in.points.size();
  std::vector<FT_Vector> pts(n);
  std::vector<char> tags(n);
  std::vector<short> ends;
  for (size_t i = 0; i < n; ++i) {
    // Bit 16 marks the first point of a contour, so the contour before it ends at i - 1. Point 0
    // has none before it, and the last contour is closed after the loop.
    if (i && (in.points[i].kind & 16)) ends.push_back(short(i - 1));
    pts[i] = FT_Vector{in.points[i].x - box.xmin, in.points[i].y - box.ymin};
    // Tag 0 makes the point a quadratic control point for FreeType, tag 1 a point on the curve.
    tags[i] = (in.points[i].kind & 1) ? 1 : 0;
  }
  ends.push_back(short(n - 1));
  FT_Outline o{};
  o.n_points = short(n);
  o.n_contours = short(ends.size());
  // The outline only borrows these arrays, so the vectors must live until the rendering is done.
  o.points = pts.data();
  o.tags = tags.data();
  o.contours = ends.data();
  o.flags = FT_OUTLINE_HIGH_PRECISION | FT_OUTLINE_SMART_DROPOUTS;
  // Rows are padded to whole 16-bit words: w = 17 gives 4 bytes. The positive pitch makes row 0
  // the top one.
  const int pitch = ((w + 15) / 16) * 2;
  std::vector<unsigned char> buffer(size_t(pitch * h), 0);
  FT_Bitmap bm{};
  bm.rows = unsigned(h);
  bm.width = unsigned(w);
  bm.pitch = pitch;
  bm.buffer = buffer.data();
  bm.num_grays = 2;
  bm.pixel_mode = FT_PIXEL_MODE_MONO;
  EXPECT_EQ(FT_Outline_Get_Bitmap(lib, &o, &bm), 0);
  FT_Done_FreeType(lib);
  std::vector<std::vector<bool>> rows(static_cast<size_t>(h), std::vector<bool>(static_cast<size_t>(w)));
  // The highest bit is the leftmost pixel: x = 10 is found in byte 1 of the row under mask 0x20.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) rows[size_t(y)][size_t(x)] = buffer[size_t(y * pitch + x / 8)] & (0x80 >> (x % 8));
  return rows;
}

TEST(TthRender, HintedBitmapsEqualFreeTypesMonoRendering) {
  struct Case {
    const char* name;
    std::vector<Pt> pts;
    int ppem;
    int minInk;
  } cases[] = {
      {"bar", {}, 12, 8},
      {"O with its counter", {}, 16, 20},
      {"a contour one pixel thin", {}, 10, 4},
  };
  Rect(cases[0].pts, 100, 0, 180, 700);
  // An O of quadratic arcs with a counter running the other way.
  cases[1].pts = {{300, 0, nMOVE}, {550, 0, nOFF}, {550, 350},  {550, 700, nOFF}, {300, 700},
                  {50, 700, nOFF}, {50, 350},      {50, 0, nOFF}, {300, 100, nMOVE}, {150, 100, nOFF},
                  {150, 350},      {150, 600, nOFF}, {300, 600}, {450, 600, nOFF}, {450, 350},
                  {450, 100, nOFF}};
  // 30 units at 10 ppem of 1000 are 0.3 pixel: only dropout control draws it.
  cases[2].pts = {{0, 0, nMOVE}, {400, 0}, {400, 30}, {0, 30}, {100, 200, nMOVE}, {130, 200}, {130, 600}, {100, 600}};
  for (const Case& c : cases) {
    FONT f;
    SetZones(f, {{-20, 0}, {700, 720}});
    std::unique_ptr<GLYPH> g(GlyphOf(c.pts, 620));
    TTH_INTERPRETER in(g.get(), &f);
    Add(in, kTthAlignBottom, {0, 0});
    Add(in, kTthAlignH, {0, 0});
    in.Execute(c.ppem, true);
    IMAGE image;
    IRECT box;
    int metrics[2] = {-1, -1};
    in.RenderHinted(&image, &box, metrics);
    IRECT points;
    in.GetPointsBox(&points);
    // The box reaches one pixel, 64 units, past the rightmost point, while its left edge lies on a
    // pixel boundary at or before the leftmost one: 70 gives 64.
    EXPECT_EQ(box.xmax, points.xmax + 64) << c.name;
    EXPECT_EQ(box.xmin % 64, 0);
    EXPECT_LE(box.xmin, points.xmin);
    EXPECT_GT(box.xmin, points.xmin - 64 - 1);
    // A box 300 units wide is 4.69 pixels, rounded to 5, plus 1 gives 6 columns.
    const int w = tth::RoundHalfUp((box.xmax - box.xmin) / 64.0) + 1;
    const int h = tth::RoundHalfUp((box.ymax - box.ymin) / 64.0) + 1;
    // Fatal, because the loops below index the image and the reference with w and h.
    ASSERT_EQ(image.width, w) << c.name;
    ASSERT_EQ(image.height, h) << c.name;
    const auto reference = Reference(in, box, w, h);
    int ink = 0, differ = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const bool expected = reference[size_t(h - 1 - y)][size_t(x)];  // image rows run bottom-up
        ink += expected;
        differ += expected != !image.IsBackground(x, y);
      }
    EXPECT_EQ(differ, 0) << c.name;
    // Guards against two blank bitmaps passing as equal.
    EXPECT_GE(ink, c.minInk) << c.name;
    const size_t n = in.points.size();
    // The last two points carry the metrics: the origin, and the advance measured from it.
    EXPECT_EQ(metrics[0], in.points[n - 2].ToIntPoint().x);
    EXPECT_EQ(metrics[1], in.points[n - 1].ToIntPoint().x - metrics[0]);
  }
  // The thin bar's bottom row holds ink although no pixel centre lies in it.
  {
    std::vector<Pt> pts = {{0, 0, nMOVE}, {400, 0}, {400, 30}, {0, 30}};
    FONT f;
    std::unique_ptr<GLYPH> g(GlyphOf(pts, 400));
    TTH_INTERPRETER in(g.get(), &f);
    in.Execute(10, false);
    IMAGE image;
    IRECT box;
    int metrics[2];
    in.RenderHinted(&image, &box, metrics);
    // The bar is 0.3 pixel high, below the pixel centre at 0.5, and spans x from 0 to 4, so pixel
    // (1, 0) is set by dropout control alone.
    EXPECT_FALSE(image.IsBackground(1, 0));
    EXPECT_EQ(metrics[0], 0);
    EXPECT_EQ(metrics[1], 4);
  }
  // No outline: an empty image and the empty box.
  TTH_INTERPRETER empty;
  IMAGE image;
  IRECT box;
  // Starts at 7 so that a zero afterwards proves the value was written.
  int metrics[2] = {7, 7};
  empty.RenderHinted(&image, &box, metrics);
  EXPECT_EQ(image.width, 0);
  EXPECT_EQ(metrics[0], 0);
}

}  // namespace
