// Glyph fills: path and polygon fills probed at the pixels the outline
// predicts, and the anti-aliased fill compared with FreeType's own
// unhinted rendering of whole fonts.
#include <gtest/gtest.h>

#include <QImage>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>
#include <cstdio>
#include <vector>

#include "app/test_app.h"
#include "model/contour.h"
#include "model/glyph.h"
#include "model/glyphparts_fixture.h"
#include "model/options.h"
#include "model/screenmap.h"
#include "render/grayraster.h"
#include "ui/paint/canvas.h"
#include "ui/paint/gdi.h"
#include "ui/paint/glyphpainter.h"
#include "ui/paint/paint_resources.h"
#include "tests/outline/font_outlines.h"
#include "tests/render/glyphpainter_scene.h"
#include "tests/support/system_files.h"

using fixture::AddNode;

namespace {

using namespace painter_test;

class GlyphFill : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    EnsureTestApp();
    g_ownedOptions.reset(std::make_unique<OPTIONS>());
    g_ownedPaintResources.reset(std::make_unique<PAINT_RESOURCES>());
    InitGrayRaster();
  }
  static void TearDownTestSuite() {
    DoneGrayRaster();
    g_ownedPaintResources.reset();
    g_ownedOptions.reset();
  }
  void SetUp() override {
    *g_options = OPTIONS();
    g_options->EditSmoothOutline = 1;  // fills alone, no outline pen
    g_options->EditNotFillOpen = 0;
  }
};

TEST_F(GlyphFill, WindingFillsOverlapsAndLeavesCounters) {
  GLYPH g(1);
  AddBox(g, 10, 10, 60, 60);
  AddBox(g, 40, 40, 90, 90);    // same direction: one area
  AddBox(g, 20, 20, 30, 30, 0, true);     // opposite: a counter
  AddBox(g, 95, 10, 110, 30, nOPEN);
  GLYPH_PAINTER painter;
  painter.SetGlyph(&g);
  for (int flags : {0, 1}) {
    Scene s;
    painter.FillGlyph(&s.view, &s.canvas, nullptr, nullptr, nullptr, 0.0, flags);
    EXPECT_EQ(s.At(15, 15), 0u);
    EXPECT_EQ(s.At(50, 50), 0u);  // the overlap
    EXPECT_EQ(s.At(85, 85), 0u);
    EXPECT_EQ(s.At(25, 25), 0xFFFFFFu);  // the counter
    EXPECT_EQ(s.At(80, 20), 0xFFFFFFu);
    EXPECT_EQ(s.At(100, 20), 0u);  // open contours fill like closed ones by default
  }
  // With "EditNotFillOpen" open contours stay empty, by path and polygon.
  g_options->EditNotFillOpen = 1;
  for (int flags : {0, 1}) {
    Scene s;
    painter.FillGlyph(&s.view, &s.canvas, nullptr, nullptr, nullptr, 0.0, flags);
    EXPECT_EQ(s.At(15, 15), 0u);
    EXPECT_EQ(s.At(100, 20), 0xFFFFFFu) << flags;
  }
}

TEST_F(GlyphFill, NothingOutsideTheClip) {
  GLYPH g(1);
  AddBox(g, 10, 10, 60, 60);
  GLYPH_PAINTER painter;
  painter.SetGlyph(&g);
  Scene s;
  s.dc.IntersectClipRect(80, 0, 120, 120);
  painter.FillGlyph(&s.view, &s.canvas, nullptr, nullptr, nullptr, 0.0, 1);
  painter.FillGlyphAA(&s.view, &s.canvas, 0, nullptr, 0.0);
  for (int y = 0; y < 120; y++)
    for (int x = 0; x < 120; x++) ASSERT_EQ(Rgb(s.img, x, y), 0xFFFFFFu);
}

TEST_F(GlyphFill, SmoothFillBlendsCoverageIntoThePixelView) {
  GLYPH g(1);
  AddBox(g, 10, 10, 60, 60);
  AddNode(g, nMOVE, {P(70, 10)});  // a triangle: slanted edges
  AddNode(g, nLINE, {P(110, 10)});
  AddNode(g, nLINE, {P(70, 50)});
  AddBox(g, 10, 100, 40, 101);  // one pixel high
  GLYPH_PAINTER painter;
  painter.SetGlyph(&g);
  QImage window(120, 120, QImage::Format_RGB32);
  window.fill(0xFFFFFFFFu);
  GdiDC wdc(&window);
  CANVAS c;
  c.paint.hdc = &wdc;
  c.paint.rcPaint = {0, 0, 120, 120};
  c.BeginBuffer();
  SCREENMAP map{0, 120, 1.0, -1.0};
  VIEWXFORM v;
  v.map = &map;
  painter.FillGlyphAA(&v, &c, 0x0000FF, nullptr, 0.0);  // red
  ASSERT_NE(c.pixels, nullptr);  // taken and left for the caller
  c.EndBuffer();
  EXPECT_EQ(window.pixel(30, 120 - 30) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(window.pixel(5, 120 - 30) & 0xFFFFFF, 0xFFFFFFu);
  // Half-covered pixels along the triangle's diagonal.
  int partial = 0;
  for (int y = 0; y < 120; y++)
    for (int x = 65; x < 115; x++) {
      const uint32 p = window.pixel(x, y) & 0xFFFFFF;
      if (p != 0xFFFFFF && p != 0xFF0000) partial++;
    }
  EXPECT_GT(partial, 30);
  // The one-pixel-high bar: one full row.
  EXPECT_EQ(window.pixel(20, 120 - 101) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(window.pixel(20, 120 - 99) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(window.pixel(20, 120 - 102) & 0xFFFFFF, 0xFFFFFFu);

  // Without a buffer, pixel by pixel in black against white.
  Scene s;
  painter.FillGlyphAA(&s.view, &s.canvas, 0x0000FF, nullptr, 0.0);
  EXPECT_EQ(s.At(30, 30), 0u);
}

TEST_F(GlyphFill, PicturesSizedFromTheFullBounds) {
  GLYPH g(1);
  AddBox(g, 10, 10, 40, 20);
  GLYPH_PAINTER painter;
  painter.SetGlyph(&g);
  VIEWXFORM v;  // font units are pixels
  std::vector<uint8> bits;
  SRECT box;
  const int bytes = painter.FillToMonoBits(&v, &bits, &box, false, nullptr, 0.0);
  EXPECT_EQ(box.xmin, 10);
  EXPECT_EQ(box.xmax, 40);
  EXPECT_EQ(box.ymin, 10);
  EXPECT_EQ(box.ymax, 20);
  EXPECT_EQ(bytes, 4 * 11);  // 31 pixels: two 16-bit words a row
  EXPECT_EQ(bits.size(), 44u);
  EXPECT_EQ(bits[size_t(5 * 4 + 1)], 0);  // ink inside
  // The fill takes pixel centres inside the outline: 10..39 of 10..40.
  EXPECT_EQ(bits[size_t(5 * 4 + 3)] & 0x04, 0);
  EXPECT_NE(bits[size_t(5 * 4 + 3)] & 0x02, 0);

  std::unique_ptr<GdiBitmap> bmp = painter.FillToBitmap(&v, &box, nullptr, 0.0);
  ASSERT_NE(bmp.get(), nullptr);
  EXPECT_EQ(box.xmin, 9);
  EXPECT_EQ(box.ymin, 9);
  EXPECT_EQ(bmp->Width(), 32);
  EXPECT_EQ(bmp->Height(), 12);
  EXPECT_EQ(bmp->image.pixel(10, 5) & 0xFFFFFF, 0u);
  EXPECT_EQ(bmp->image.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
  bmp.reset();

  GLYPH empty(1);
  painter.SetGlyph(&empty);
  EXPECT_EQ(painter.FillToMonoBits(&v, &bits, &box, false, nullptr, 0.0), 0);
  EXPECT_EQ(painter.FillToBitmap(&v, &box, nullptr, 0.0).get(), nullptr);
}

// Every glyph of a font through FillGlyphAA and through FreeType's own
// unhinted rendering at the same scale and origin; the largest coverage
// difference of any pixel and the mean over inked pixels.
struct Agreement {
  int glyphs = 0;
  int worst = 0;
  std::string worstGlyph;
  double meanDiff = 0;
};

Agreement CompareWithFreeType(const char* path, int ppem) {
  Agreement a;
  FT_Library lib = GrayRasterLibrary();
  FT_Face face = nullptr;
  if (FT_New_Face(lib, path, 0, &face) != 0) return a;
  FT_Set_Pixel_Sizes(face, 0, FT_UInt(ppem));
  const double scale = double(ppem) / face->units_per_EM;
  const auto dumps = font_outlines::Dump(path);
  const int size = ppem * 3, originX = ppem, originY = ppem * 2;
  double sum = 0;
  long inked = 0;
  for (const auto& d : dumps) {
    const FT_UInt index = FT_Get_Name_Index(face, d.name.c_str());
    if (!index && d.name != ".notdef") continue;
    GLYPH g(1);
    font_outlines::Build(d.nodes, g);
    if (g.count == 0) continue;
    // Ours.
    QImage ours(size, size, QImage::Format_RGB32);
    ours.fill(0xFFFFFFFFu);
    {
      GdiDC dc(&ours);
      CANVAS c;
      c.paint.hdc = &dc;
      c.paint.rcPaint = {0, 0, size, size};
      c.BeginBuffer();
      SCREENMAP map{originX, originY, scale, -scale};
      VIEWXFORM v;
      v.map = &map;
      GLYPH_PAINTER painter;
      painter.SetGlyph(&g);
      painter.FillGlyphAA(&v, &c, 0, nullptr, 0.0);
      c.EndBuffer();
    }
    // FreeType's, into a bitmap of the same pixels (a positive pitch puts
    // the highest row first, the picture's top).
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) continue;
    std::vector<unsigned char> ft(size_t(size) * size, 0);
    FT_Bitmap bm{};
    bm.rows = unsigned(size);
    bm.width = unsigned(size);
    bm.pitch = size;
    bm.buffer = ft.data();
    bm.num_grays = 256;
    bm.pixel_mode = FT_PIXEL_MODE_GRAY;
    FT_Outline_Translate(&face->glyph->outline, originX * 64, (size - originY) * 64);
    FT_Outline_Get_Bitmap(lib, &face->glyph->outline, &bm);
    a.glyphs++;
    for (int y = 0; y < size; y++)
      for (int x = 0; x < size; x++) {
        const int mine = 255 - int(qBlue(ours.pixel(x, y)));
        const int theirs = ft[size_t(y) * size + x];
        const int diff = std::abs(mine - theirs);
        if (mine || theirs) {
          sum += diff;
          inked++;
        }
        if (diff > a.worst) {
          a.worst = diff;
          a.worstGlyph = d.name;
        }
      }
  }
  FT_Done_Face(face);
  a.meanDiff = inked ? sum / inked : 0;
  return a;
}

TEST_F(GlyphFill, SmoothFillAgreesWithFreeType) {
  struct Case {
    const char* path;
    int ppem;
  };
  const std::string urw = sysfiles::Urw("NimbusSans-Regular", sysfiles::URW::kOtf);
  const std::string type1 = sysfiles::Urw("NimbusSans-Regular", sysfiles::URW::kT1);
  const Case cases[] = {{sysfiles::kDejaVuSans, 24}, {sysfiles::kDejaVuSans, 96},
                        {urw.c_str(), 24},           {urw.c_str(), 96},
                        {type1.c_str(), 24},         {type1.c_str(), 96}};
  for (const Case& k : cases) {
    const Agreement a = CompareWithFreeType(k.path, k.ppem);
    std::printf("%s at %d: %d glyphs, worst pixel difference %d (%s), mean %.3f\n", k.path,
                k.ppem, a.glyphs, a.worst, a.worstGlyph.c_str(), a.meanDiff);
    EXPECT_GT(a.glyphs, 500) << k.path;
    // Our points are rounded to 1/64 pixel after the map, FreeType scales
    // in 16.16; the coverage of edge pixels differs by a few levels (worst
    // measured: 20 and 18 for DejaVu Sans, 24 and 46 for Nimbus Sans, its
    // CFF and its Type 1 file alike, at 24 and 96 pixels; means under 0.81).
    EXPECT_LE(a.worst, 48) << k.path << " " << a.worstGlyph;
    EXPECT_LE(a.meanDiff, 1.0) << k.path;
  }
}

}  // namespace
