// Glyph lines, anchor previews, waterfalls and the subpixel glyph preview:
// positions checked against sums made here, pixels probed where the
// geometry puts them, the real fonts' advances taken from FreeType and the
// hinted preview compared with FreeType's own rendering of the same glyph.
#include <gtest/gtest.h>

#include <QImage>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include FT_DRIVER_H

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/test_app.h"
#include "session/fontlist.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/glyphparts_fixture.h"
#include "model/guides.h"
#include "model/options.h"
#include "model/screenmap.h"
#include "render/grayraster.h"
#include "ui/paint/canvas.h"
#include "ui/paint/gdi.h"
#include "ui/paint/glyphlines.h"
#include "ui/paint/paint_resources.h"
#include "tests/model/font_fixture.h"
#include "tests/support/system_files.h"

using fixture::AddNode;

namespace {

SPOINT P(int x, int y) { return SPOINT(int16(x), int16(y)); }

std::unique_ptr<GLYPH> Box(const char* name, int x0, int y0, int x1, int y1, int advance) {
  auto g = std::make_unique<GLYPH>(1);
  AddNode(*g, nMOVE, {P(x0, y0)});
  AddNode(*g, nLINE, {P(x1, y0)});
  AddNode(*g, nLINE, {P(x1, y1)});
  AddNode(*g, nLINE, {P(x0, y1)});
  g->SetGlyphName(name);
  g->Metrics(0) = P(advance, 0);
  return g;
}

void AddAnchor(GLYPH* g, const char* name, int x, int y, int type) {
  if (!g->anchors) g->anchors = std::make_unique<ANCHORDATA>();
  g->anchors->type = uint16(type);
  OTANCHOR a;
  ANCHORDATA::InitAnchor(&a);
  a.x.value = int16(x);
  a.y.value = int16(y);
  std::strncpy(a.name, name, 63);
  g->anchors->anchors.push_back(a);
}

// A drawing surface with a buffer over the whole image.
struct Surface {
  QImage img;
  GdiDC dc;
  CANVAS canvas;
  SCREENMAP map;
  VIEWXFORM view;
  GRECT rect;
  Surface(int w, int h, int ox, int oy, double s) : img(w, h, QImage::Format_RGB32), dc(&img) {
    img.fill(0xFFFFFFFFu);
    canvas.target = &dc;
    canvas.paint.hdc = &dc;
    canvas.paint.rcPaint = {0, 0, w, h};
    canvas.BeginBuffer();
    map = SCREENMAP{ox, oy, s, -s};
    view.map = &map;
    view.master = 0;
    rect = GRECT{0, 0, w, h};
  }
  void Finish() {
    canvas.FlushPixels();
    canvas.FreePixels();
    canvas.EndBuffer();
  }
  uint32 At(int x, int y) const { return img.pixel(x, y) & 0xFFFFFF; }
};

class GlyphLines : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    EnsureTestApp();
    g_ownedPaintResources.reset(std::make_unique<PAINT_RESOURCES>());
    InitGrayRaster();
  }
  static void TearDownTestSuite() {
    DoneGrayRaster();
    g_ownedPaintResources.reset();
  }
  void SetUp() override {
    tables_ = std::make_unique<fonttest::Tables>();
    g_options->EditNotFillOpen = 0;
    font_ = std::make_unique<FONT>();
    font_->info.upm = 1000;
    font_->masterSet.masters[0].ascender = 800;
    font_->masterSet.masters[0].descender = -200;
    font_->ttinfo.head_units_per_em = 2000;
    font_->ttinfo.hhea_line_gap = 180;  // 90 in the font's units
    base_ = font_->AddGlyph(Box("A", 0, 0, 400, 800, 500), 0);
    mark_ = font_->AddGlyph(Box("acute", 0, 900, 100, 1000, 300), 0);
    AddAnchor(font_->GetGlyph(mark_), "_top", 50, 900, 3);
  }
  std::unique_ptr<fonttest::Tables> tables_;
  std::unique_ptr<FONT> font_;
  int32 base_ = -1, mark_ = -1;
};

TEST_F(GlyphLines, PositionsFollowAdvancesAdjustmentsAndMarks) {
  GLYPHRUNITEM run[4] = {{base_, 0, 0, 0, 0}, {mark_, 20, 0, 0, 0}, {base_, 0, 0, -30, 0},
                         {9999, 0, 0, 7, 0}};
  for (uint32 flags : {0u, uint32(kLineMarksAdvanceNothing)}) {
    SCOPED_TRACE(flags);
    Surface s(400, 120, 10, 110, 0.1);
    GLYPHPOSITION pos[4];
    const int32 end = DrawGlyphLine(&s.view, &s.canvas, s.rect, run, 4, font_.get(), flags, -1, pos);
    s.Finish();
    const int32 markAdvance = flags ? 0 : 300;
    // Pen sums made here: 500, then the mark, then 500 - 30, then 7.
    EXPECT_EQ(end, 500 + markAdvance + 500 - 30 + 7);
    EXPECT_EQ(pos[0].left, 10);
    EXPECT_EQ(pos[0].right, 10 + 50);
    EXPECT_EQ(pos[1].left, 10 + RoundInt((500 + 20) * 0.1));  // its placement moves it alone
    EXPECT_EQ(pos[1].advance, markAdvance);
    EXPECT_EQ(pos[2].left, 10 + RoundInt((500 + markAdvance) * 0.1));
    EXPECT_EQ(pos[2].adjustment, -30);
    // A missing glyph repeats the last origin.
    EXPECT_EQ(pos[3].left, pos[2].left);
    EXPECT_EQ(pos[3].lsb, kNotMeasured);
    EXPECT_EQ(pos[0].lsb, 0);
    EXPECT_EQ(pos[0].rsb, 100);
    // The base's ink: black inside, white past its right edge.
    EXPECT_EQ(s.At(10 + 20, 110 - 40), 0u);
    EXPECT_EQ(s.At(10 + 45, 110 - 40), 0xFFFFFFu);
    // The mark sits over the pen after the first base.
    EXPECT_EQ(s.At(pos[1].left + 5, 110 - 95), 0u);
  }
  // With the mark's advance at 0 the second base starts where the mark does.
  GLYPHPOSITION pos[3];
  Surface s(400, 100, 10, 80, 0.1);
  DrawGlyphLine(&s.view, &s.canvas, s.rect, run, 3, font_.get(), kLineMarksAdvanceNothing, -1, pos);
  EXPECT_EQ(pos[2].left, pos[0].left + 50);
}

TEST_F(GlyphLines, RightToLeftEndsEachGlyphAtThePenAndArcsPointBack) {
  GLYPHRUNITEM run[2] = {{base_, 0, 0, 0, 0}, {base_, 0, 0, 0, 0}};
  Surface s(300, 120, 250, 100, 0.2);
  GLYPHPOSITION pos[2];
  DrawGlyphLine(&s.view, &s.canvas, s.rect, run, 2, font_.get(), kLineRightToLeft, -1, pos);
  EXPECT_EQ(pos[0].left, 250 - 100);
  EXPECT_EQ(pos[0].right, 250);
  EXPECT_EQ(pos[1].left, 250 - 200);
  s.Finish();
  EXPECT_EQ(s.At(250 - 30, 100 - 50), 0u);  // ink left of the pen
  EXPECT_EQ(s.At(250 + 5, 100 - 50), 0xFFFFFFu);

  // One arc: the head lies at the origin (left), none at the pen (right).
  Surface a(300, 120, 250, 100, 0.2);
  DrawGlyphLine(&a.view, &a.canvas, a.rect, run, 1, font_.get(),
                kLineRightToLeft | kLineArcs | kLineNoFill, -1, nullptr);
  a.Finish();
  auto inkNear = [&](int cx) {
    int n = 0;
    for (int y = 40; y < 110; y++)
      for (int x = cx - 6; x <= cx + 6; x++) n += a.At(x, y) != 0xFFFFFF;
    return n;
  };
  EXPECT_GT(inkNear(150), inkNear(250) + 4);
  // Left to right the head is at the pen's end.
  Surface b(300, 120, 50, 100, 0.2);
  DrawGlyphLine(&b.view, &b.canvas, b.rect, run, 1, font_.get(), kLineArcs | kLineNoFill, -1,
                nullptr);
  b.Finish();
  int nearStart = 0, nearEnd = 0;
  for (int y = 40; y < 110; y++)
    for (int d = -6; d <= 6; d++) {
      nearStart += b.At(50 + d, y) != 0xFFFFFF;
      nearEnd += b.At(150 + d, y) != 0xFFFFFF;
    }
  EXPECT_GT(nearEnd, nearStart + 4);
}

TEST_F(GlyphLines, VerticalColumnStepsByOneLineWithoutVerticalAdvance) {
  GLYPHRUNITEM run[3] = {{base_, 0, 0, 0, 0}, {base_, 0, 0, 0, 0}, {base_, 0, 0, 0, 0}};
  Surface s(70, 400, 0, 0, 1.0);
  DrawGlyphLine(&s.view, &s.canvas, s.rect, run, 3, font_.get(), kLineVertical, -1, nullptr);
  s.Finish();
  // Scale 70 / 1750 = 0.04; a line is 800 + 200 + 90 = 1090 units = 43.6 px.
  std::vector<int> tops;
  bool inInk = false;
  for (int y = 0; y < 400; y++) {
    const bool ink = s.At(10 + 8, y) != 0xFFFFFF;
    if (ink && !inInk) tops.push_back(y);
    inInk = ink;
  }
  ASSERT_EQ(tops.size(), 3u);
  EXPECT_NEAR(tops[0], 10, 1);  // hangs from the pen by its ascender
  EXPECT_NEAR(tops[1] - tops[0], 43.6, 1.0);
  EXPECT_NEAR(tops[2] - tops[1], 43.6, 1.0);
  // A glyph with a vertical advance steps by it instead.
  font_->GetGlyph(base_)->Metrics(0).y = 1500;
  Surface v(70, 400, 0, 0, 1.0);
  DrawGlyphLine(&v.view, &v.canvas, v.rect, run, 2, font_.get(), kLineVertical, -1, nullptr);
  v.Finish();
  tops.clear();
  inInk = false;
  for (int y = 0; y < 400; y++) {
    const bool ink = v.At(18, y) != 0xFFFFFF;
    if (ink && !inInk) tops.push_back(y);
    inInk = ink;
  }
  ASSERT_EQ(tops.size(), 2u);
  EXPECT_NEAR(tops[1] - tops[0], 60, 1);
}

TEST_F(GlyphLines, SidebearingsAtTheMeasurementHeight) {
  std::unique_ptr<GLYPH> o = Box("o", 0, 0, 10, 10, 600);  // replaced below by a diamond
  o->CONTOUR::Clear();
  AddNode(*o, nMOVE, {P(300, 0)});
  AddNode(*o, nLINE, {P(500, 300)});
  AddNode(*o, nLINE, {P(300, 600)});
  AddNode(*o, nLINE, {P(100, 300)});
  const int32 diamond = font_->AddGlyph(std::move(o), 0);
  font_->measureDistance = 300;
  GLYPHRUNITEM run[2] = {{diamond, 0, 0, 0, 0}, {mark_, 0, 0, 0, 0}};
  Surface s(200, 100, 0, 80, 0.1);
  GLYPHPOSITION pos[2];
  DrawGlyphLine(&s.view, &s.canvas, s.rect, run, 2, font_.get(), kLineMeasureAtHeight | kLineNoFill,
                -1, pos);
  EXPECT_EQ(pos[0].lsb, 100);
  EXPECT_EQ(pos[0].rsb, 600 - 500);
  EXPECT_EQ(pos[1].lsb, kNotMeasured);  // the mark lies above 300
  EXPECT_EQ(pos[1].rsb, kNotMeasured);
  // Without the flag: the box.
  DrawGlyphLine(&s.view, &s.canvas, s.rect, run, 2, font_.get(), kLineNoFill, -1, pos);
  EXPECT_EQ(pos[0].lsb, 100);
  EXPECT_EQ(pos[1].lsb, 0);
  EXPECT_EQ(pos[1].rsb, 300 - 100);
}

TEST_F(GlyphLines, AnchorPartnersByNameWithDigitsCut) {
  GLYPH* base = font_->GetGlyph(base_);
  AddAnchor(base, "top2", 200, 900, 1);
  const uint32 darkBlue = 0x000080;  // QImage RGB of COLORREF 0x800000
  {
    // A chosen base takes the run's marks by their "_top".
    Surface s(300, 150, 10, 140, 0.1);
    GLYPHRUNITEM run[1] = {{mark_, 0, 0, 0, 0}};
    GLYPHPOSITION pos[1];
    const int32 end = DrawAnchorPreview(&s.view, &s.canvas, s.rect, run, 1, font_.get(), base_, 0,
                                        0, pos);
    s.Finish();
    EXPECT_EQ(end, 500);  // the chosen base's advance
    EXPECT_EQ(pos[0].advance, 500);
    EXPECT_EQ(pos[0].lsb, 0);
    // The mark's "_top" (50, 900) lands on the base's (200, 900): box 150..250.
    EXPECT_EQ(s.At(10 + 20, 140 - 95), darkBlue);
    EXPECT_EQ(s.At(10 + 5, 140 - 95), 0xFFFFFFu);
    EXPECT_EQ(s.At(10 + 20, 140 - 40), 0u);  // the base in black
    s.img.save(QString(KORVANE_BUILD_DIR) + "/anchor_base.png");
  }
  {
    // A chosen mark goes on the run's bases by their "top".
    std::unique_ptr<GLYPH> b2 = Box("B", 0, 0, 500, 700, 600);
    AddAnchor(b2.get(), "top", 400, 900, 1);
    const int32 bi = font_->AddGlyph(std::move(b2), 0);
    Surface s(300, 150, 10, 140, 0.1);
    GLYPHRUNITEM run[1] = {{bi, 0, 0, 0, 0}};
    const int32 end =
        DrawAnchorPreview(&s.view, &s.canvas, s.rect, run, 1, font_.get(), mark_, 0, 0, nullptr);
    s.Finish();
    EXPECT_EQ(end, 600);  // the base's own advance
    // The mark's box moves by (400 - 50, 0): 350..450.
    EXPECT_EQ(s.At(10 + 40, 140 - 95), darkBlue);
    EXPECT_EQ(s.At(10 + 30, 140 - 95), 0xFFFFFFu);
    EXPECT_EQ(s.At(10 + 20, 140 - 40), 0u);
  }
  {
    // An item with anchor data but no partner shows itself at its own origin.
    std::unique_ptr<GLYPH> c = Box("C", 0, 0, 300, 300, 350);
    AddAnchor(c.get(), "bottom", 100, 0, 1);
    const int32 ci = font_->AddGlyph(std::move(c), 0);
    Surface s(300, 150, 10, 140, 0.1);
    GLYPHRUNITEM run[1] = {{ci, 0, 0, 0, 0}};
    const int32 end =
        DrawAnchorPreview(&s.view, &s.canvas, s.rect, run, 1, font_.get(), mark_, 0, 0, nullptr);
    s.Finish();
    EXPECT_EQ(end, 350);
    EXPECT_EQ(s.At(10 + 15, 140 - 15), 0u);
    EXPECT_EQ(s.At(10 + 5, 140 - 95), 0xFFFFFFu);  // no mark drawn
  }
  {
    // "_" names no partner: nothing drawn, answer 0.
    std::unique_ptr<GLYPH> m2 = Box("dot", 0, 0, 100, 100, 100);
    AddAnchor(m2.get(), "_", 0, 0, 3);
    const int32 mi = font_->AddGlyph(std::move(m2), 0);
    Surface s(300, 150, 10, 140, 0.1);
    GLYPHRUNITEM run[1] = {{base_, 0, 0, 0, 0}};
    EXPECT_EQ(DrawAnchorPreview(&s.view, &s.canvas, s.rect, run, 1, font_.get(), mi, 0,
                                kLineBaseline, nullptr),
              0);
    s.Finish();
    for (int y = 0; y < 150; y += 3)
      for (int x = 0; x < 300; x += 3) ASSERT_EQ(s.At(x, y), 0xFFFFFFu);
  }
}

TEST_F(GlyphLines, WaterfallStepsBySizeAt96Dpi) {
  Surface s(300, 60, 0, 50, 1.0);
  const uint8 sizes[3] = {12, 24, 36};
  // 500 units at 12 pt: ceil(500 x 12 x 96 / 72000 - 0.5) = 8 px.
  EXPECT_EQ(DrawWaterfall(&s.view, &s.canvas, s.rect, font_.get(), base_, sizes, 1, 0), 8);
  EXPECT_EQ(DrawWaterfall(&s.view, &s.canvas, s.rect, font_.get(), base_, sizes, 3, 0), 8 + 16 + 24);
  s.Finish();
  EXPECT_EQ(s.At(8 + 3, 50 - 10), 0u);  // the 24-point glyph
  EXPECT_EQ(DrawWaterfall(&s.view, &s.canvas, s.rect, font_.get(), 9999, sizes, 3, 0), 0);
  EXPECT_EQ(DrawWaterfall(&s.view, &s.canvas, s.rect, font_.get(), base_, sizes, 0, 0), 0);
  // A tall rectangle stacks them: first baseline at the 12-point ascender,
  // then one line (ascender - descender + gap) per size.
  Surface v(60, 300, 0, 0, 1.0);
  const int32 y = DrawWaterfall(&v.view, &v.canvas, v.rect, font_.get(), base_, sizes, 2, 0);
  const double k12 = 12 * 96.0 / 72000, k24 = 24 * 96.0 / 72000;
  EXPECT_EQ(y, RoundInt(k12 * 800) + RoundInt(k12 * 1090) + RoundInt(k24 * 1090));
}

// The hinted glyph against FreeType's own grey rendering of the same
// classic-hinted outline: with no fringe every pixel is grey and its shade
// is the glyph's coverage there.
TEST_F(GlyphLines, HintedGlyphShadesMatchFreeType) {
  FT_Library lib = GrayRasterLibrary();
  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Face(lib, sysfiles::kDejaVuSans, 0, &face), 0);
  for (uint32 code : {uint32('a'), uint32('W'), uint32('g')}) {
    SCOPED_TRACE(code);
    Surface s(60, 60, 0, 0, 1.0);
    GPOINT pen{10, 40};
    DrawTrueTypeGlyph(&s.canvas, face, 24, &pen, code, 0);
    s.Finish();
    FT_UInt v35 = TT_INTERPRETER_VERSION_35;
    FT_UInt before = 0;
    FT_Property_Get(lib, "truetype", "interpreter-version", &before);
    FT_Property_Set(lib, "truetype", "interpreter-version", &v35);
    ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, 24), 0);
    ASSERT_EQ(FT_Load_Char(face, code, FT_LOAD_NO_BITMAP | FT_LOAD_NO_AUTOHINT), 0);
    FT_Property_Set(lib, "truetype", "interpreter-version", &before);
    EXPECT_EQ(pen.x, 10 + int(face->glyph->advance.x / 64));
    ASSERT_EQ(FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL), 0);
    const FT_Bitmap& bm = face->glyph->bitmap;
    int compared = 0, worst = 0, total = 0;
    for (int y = 0; y < 60; y++)
      for (int x = 0; x < 60; x++) {
        const QRgb p = s.img.pixel(x, y);
        ASSERT_EQ(qRed(p), qGreen(p));
        ASSERT_EQ(qGreen(p), qBlue(p));
        const int bx = x - 10 - face->glyph->bitmap_left, by = y - 40 + face->glyph->bitmap_top;
        const int cov = bx >= 0 && by >= 0 && bx < int(bm.width) && by < int(bm.rows)
                            ? bm.buffer[by * bm.pitch + bx]
                            : 0;
        const int d = std::abs((255 - cov) - qRed(p));
        worst = std::max(worst, d);
        total += d;
        compared += cov > 0;
      }
    // The thirds of a pixel sum to its coverage; the rasteriser's cells
    // round a little differently at three times the width.
    EXPECT_GT(compared, 20);
    EXPECT_LE(worst, 16);
    EXPECT_LT(double(total) / compared, 2.0);
  }
  // Full fringe colours the edges.
  Surface c(60, 60, 0, 0, 1.0);
  GPOINT pen{10, 40};
  DrawTrueTypeGlyph(&c.canvas, face, 24, &pen, 'W', 100);
  c.Finish();
  int coloured = 0;
  for (int y = 0; y < 60; y++)
    for (int x = 0; x < 60; x++) {
      const QRgb p = c.img.pixel(x, y);
      coloured += qRed(p) != qBlue(p);
    }
  EXPECT_GT(coloured, 10);
  // Without a buffer the glyph goes pixel by pixel in grey.
  {
    QImage plain(60, 60, QImage::Format_RGB32);
    plain.fill(0xFFFFFFFFu);
    GdiDC dc(&plain);
    CANVAS direct;
    direct.target = &dc;
    GPOINT at{10, 40};
    DrawTrueTypeGlyph(&direct, face, 24, &at, 'W', 100);
    EXPECT_GT(at.x, 10);
    int grey = 0;
    for (int y = 0; y < 60; y++)
      for (int x = 0; x < 60; x++) {
        const QRgb p = plain.pixel(x, y);
        ASSERT_EQ(qRed(p), qBlue(p));
        grey += qRed(p) < 128;
      }
    EXPECT_GT(grey, 30);
  }
  // Outside the clip nothing is drawn and the pen stays.
  GPOINT far{500, 40};
  Surface o(60, 60, 0, 0, 1.0);
  DrawTrueTypeGlyph(&o.canvas, face, 24, &far, 'W', 50);
  EXPECT_EQ(far.x, 500);
  // A character without outline (the space) draws nothing, pen kept.
  GPOINT sp{10, 40};
  DrawTrueTypeGlyph(&o.canvas, face, 24, &sp, ' ', 50);
  EXPECT_EQ(sp.x, 10);
  FT_Done_Face(face);
}

// A run of DejaVu Sans: the recorded origins are the advances FreeType
// reads from the font, summed here with the run's adjustments.
TEST_F(GlyphLines, RealFontRunMatchesTheFontsAdvances) {
  FONTLIST list;
  list.interactive = 0;
  list.OpenFont(sysfiles::kDejaVuSans, nullptr);
  ASSERT_GT(list.Count(), 0);
  FONT* font = list.CurrentFont();
  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Face(GrayRasterLibrary(), sysfiles::kDejaVuSans, 0, &face), 0);
  const char* names[] = {"A", "V", "A", "T", "A", "R", "eacute"};
  const int n = 7;
  std::vector<GLYPHRUNITEM> run(n);
  std::vector<int32> advances(n);
  for (int i = 0; i < n; i++) {
    int32 g = -1;
    ASSERT_TRUE(font->FindGlyph(names[i], &g, false)) << names[i];
    run[size_t(i)] = GLYPHRUNITEM{g, 0, 0, i % 2 ? -80 : 0, 0};
    ASSERT_EQ(FT_Load_Glyph(face, FT_Get_Name_Index(face, const_cast<char*>(names[i])),
                            FT_LOAD_NO_SCALE),
              0);
    advances[size_t(i)] = int32(face->glyph->advance.x);
  }
  Surface s(500, 80, 5, 60, 0.02);
  std::vector<GLYPHPOSITION> pos(n);
  const int32 end =
      DrawGlyphLine(&s.view, &s.canvas, s.rect, run.data(), n, font, 0, -1, pos.data());
  s.Finish();
  int32 pen = 0;
  for (int i = 0; i < n; i++) {
    EXPECT_EQ(pos[size_t(i)].left, 5 + RoundInt(pen * 0.02)) << i;
    EXPECT_EQ(pos[size_t(i)].advance, advances[size_t(i)]) << i;
    pen += advances[size_t(i)] + run[size_t(i)].xAdvance;
  }
  EXPECT_EQ(end, pen);
  int ink = 0;
  for (int y = 0; y < 80; y++)
    for (int x = 0; x < 500; x++) ink += s.At(x, y) != 0xFFFFFF;
  EXPECT_GT(ink, 300);
  s.img.save(QString(KORVANE_BUILD_DIR) + "/glyphlines_dejavu.png");
  FT_Done_Face(face);
}

}  // namespace
