// The cell paint kit, new glyphs with template pictures, and the template
// file written from a font.
#include <gtest/gtest.h>

#include <QFont>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/test_app.h"
#include "formats/native/templatepictures.h"
#include "model/designspace.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/glyphparts_fixture.h"
#include "model/options.h"
#include "ui/paint/glyphpainter.h"
#include "ui/paint/paintdata.h"

namespace {

// Coordinates are narrowed to int16, so test outlines have to stay within -32768..32767.
SPOINT P(int x, int y) { return SPOINT(int16(x), int16(y)); }

// The files go to the build directory under a common prefix. Nothing removes them afterwards; a
// later run simply overwrites them.
std::string TempPath(const char* name) {
  return std::string(KORVANE_BUILD_DIR) + "/paintdata_test_" + name;
}

// A file that cannot be opened reads as an empty string, so the size checks in the tests also
// catch a missing file.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Cell i then stands for code first + i: with 0x40..0x5F, cell 2 is 0x42 'B' and cell 8 is 0x48
// 'H'. The fields are set before UpdateCellMap so that the map is built from the new range.
void ShowUnicodeRange(FONT* font, int first, int last) {
  font->chartMode = kChartUnicodeRange;
  font->firstCode = uint16(first);
  font->lastCode = uint16(last);
  font->UpdateCellMap();
}

class PaintKit : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    EnsureTestApp();
    // The options object has to exist before the first SetUp, which assigns through g_options.
    g_ownedOptions.reset(std::make_unique<OPTIONS>());
    InitGrayRaster();
  }
  static void TearDownTestSuite() {
    DoneGrayRaster();
    // Loaded pictures belong to no test object and stay in place from one test to the next, so the
    // suite drops them once at its end.
    ClearTemplatePictures();
    g_ownedOptions.reset();
  }
  // Assigning defaults into the existing object keeps the pointer valid and stops options set by
  // one test from reaching the next.
  void SetUp() override { *g_options = OPTIONS(); }
};

TEST_F(PaintKit, ObjectsAreMadeOnceWithTheFirstRequest) {
  CPaintData kit;
  QFont first("DejaVu Sans", 9), second("DejaVu Serif", 14);
  HFONT caption = kit.GetCaptionFont(first);
  // The second font is ignored: the kit hands back the object made for the first request.
  EXPECT_EQ(kit.GetCaptionFont(second), caption);
  EXPECT_EQ(caption->font.family(), first.family());
  EXPECT_NE(kit.GetSmallFont(second), caption);

  HBITMAP mask = kit.GetMaskBitmap(17, 10);
  // Mask rows are padded to 16 bits: 17 pixels need 3 bytes, padded to 4, and 4 * 10 rows = 40.
  // Below, 40 pixels need 5 bytes, padded to 6, for 3 rows.
  EXPECT_EQ(kit.maskByteSize, 40);
  EXPECT_TRUE(mask->mono);
  // The bitmap stays 17 wide as first made, yet maskByteSize follows the latest request, so the
  // size cannot be read as that of the returned bitmap.
  EXPECT_EQ(kit.GetMaskBitmap(40, 3), mask);
  EXPECT_EQ(kit.maskByteSize, 3 * 6);
  EXPECT_EQ(mask->Width(), 17);

  HBITMAP dib = kit.GetDIBSection(20, 30);
  ASSERT_NE(dib, nullptr);
  EXPECT_EQ(kit.GetDIBSection(5, 5), dib);
  EXPECT_EQ(dib->Width(), 20);
  EXPECT_EQ(dib->Height(), 30);
  // dibPixels points into the bitmap's own storage and is therefore usable only as long as that
  // image keeps its buffer.
  EXPECT_EQ(kit.dibPixels, dib->image.bits());

  HBITMAP icons = kit.GetIconBitmap();
  ASSERT_NE(icons, nullptr);
  EXPECT_EQ(icons->Width(), 45);
  EXPECT_EQ(icons->Height(), 10);
  EXPECT_EQ(kit.GetTemplateBitmap()->Width(), 24);
  EXPECT_NE(kit.GetMemoryDC(), nullptr);
  EXPECT_EQ(kit.GetMemoryDC(), kit.GetMemoryDC());
}

TEST_F(PaintKit, BrushesAndPensByTheirFlags) {
  CPaintData kit;
  struct Case {
    int a, b;
    // COLORREF holds blue in the high byte and red in the low one, so 0x808000 is teal and
    // 0x800000 dark blue. The two brushes differ only when both flags are 0.
    COLORREF selection, cell;
  } cases[] = {{0, 0, 0xDCD7D7, 0xFFFFFF},
               {0, 1, 0x000000, 0x000000},
               {1, 0, 0x808000, 0x808000},
               {1, 1, 0x800000, 0x800000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << c.b);
    EXPECT_EQ(kit.GetSelectionBrush(c.a, c.b)->color, c.selection);
    EXPECT_EQ(kit.GetCellBrush(c.a, c.b)->color, c.cell);
    // Equal pointers show that a repeated request makes no second brush.
    EXPECT_EQ(kit.GetSelectionBrush(c.a, c.b), kit.GetSelectionBrush(c.a, c.b));
  }
  EXPECT_EQ(kit.GetFaceBrush(0, 1)->color, 0x80FFFFu);
  EXPECT_EQ(kit.GetFaceBrush(1, 1)->color, 0x008080u);
  // With both flags 0 the colour comes from the system, so the expected value is looked up instead
  // of written as a constant.
  EXPECT_EQ(kit.GetFaceBrush(0, 0)->color, GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(kit.GetPen(0)->color, 0x78FFFFu);
  EXPECT_EQ(kit.GetPen(1)->color, 0x008080u);
  EXPECT_EQ(kit.GetFramePen(0)->color, 0x505050u);
  EXPECT_EQ(kit.GetFramePen(1)->color, 0x000000u);
}

// A template file of ten pictures for 'A'..'J': picture k has its row k
// all ink.
std::string WriteTemplates() {
  std::string bytes;
  for (int k = 0; k < 10; k++) {
    // A record is a two-byte code, low byte first, and 24 rows of 3 bytes: 2 + 72 = 74. Set bits
    // are paper and clear bits are ink, so filling with 0xFF starts from a blank picture.
    std::string rec(74, char(0xFF));
    rec[0] = char(0x41 + k);
    rec[1] = 0;
    // For k = 1 this clears bytes 5 to 7, the 24 pixels of row 1.
    for (int b = 0; b < 3; b++) rec[size_t(2 + k * 3 + b)] = 0;
    bytes += rec;
  }
  const std::string path = TempPath("ten.dat");
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // its path is returned.
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

TEST_F(PaintKit, NewGlyphsGetHalfAnEmAndTheTemplatePicture) {
  const std::string path = WriteTemplates();
  ASSERT_EQ(ReadAll(path).size(), 740u);
  ASSERT_TRUE(LoadTemplatePictures(path));
  EXPECT_EQ(TemplatePictureCount(), 10);

  FONT font(true);
  font.info.upm = 1000;
  // Two masters show that the advance of half an em, 500 of 1000, is given to each master and not
  // just to the first.
  font.axis->masterCount = 2;
  ShowUnicodeRange(&font, 0x40, 0x5F);
  g_options->ChartStyle = OPTIONS::kChartTemplatePictures;
  g_options->ChartApplyTemplate = 1;
  g_options->ChartUseTemplate = 1;
  const QFont templateFont("DejaVu Sans");

  // Cell 2 is 'B': its picture has row 1 of ink.
  const int32 index = CreateGlyphTemplateImage(&font, 2, false, templateFont);
  ASSERT_GE(index, 0);
  const GLYPH* g = font.GetGlyph(index);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->masters, 2);
  EXPECT_EQ(g->metrics[0].x, 500);
  EXPECT_EQ(g->metrics[1].x, 500);
  EXPECT_EQ(font.modified, 1);
  EXPECT_EQ(font.GetCellGlyphIndex(2), index);
  ASSERT_EQ(g->image.width, 24);
  ASSERT_EQ(g->image.height, 24);
  // The rectangle is one em wide at 1000 / 24 = 41.67 units a pixel. It starts 4 pixels left of
  // the origin (-166.67) and 5 below the baseline (-208.33), with fractions cut towards zero.
  EXPECT_EQ(g->imageRect.xmin, -166);
  EXPECT_EQ(g->imageRect.xmax, 833);
  EXPECT_EQ(g->imageRect.ymin, -208);
  EXPECT_EQ(g->imageRect.ymax, 791);
  for (int y = 0; y < 24; y++)
    for (int x = 0; x < 24; x++) ASSERT_EQ(g->image.IsBackground(x, y), y != 1) << x << "," << y;

  // No picture for a character without one; none at all when templates
  // are not applied.
  const int32 noPicture = CreateGlyphTemplateImage(&font, 0x1F, false, templateFont);
  // Cell 0x1F is code 0x5F, past the last picture at 'J' (0x4A). The glyph is still created, only
  // without an image.
  ASSERT_GE(noPicture, 0);
  EXPECT_EQ(font.GetGlyph(noPicture)->image.data, nullptr);
  g_options->ChartApplyTemplate = 0;
  // Cell 3 is 'C', which does have a picture loaded, so the option alone accounts for the missing
  // image.
  const int32 plain = CreateGlyphTemplateImage(&font, 3, false, templateFont);
  ASSERT_GE(plain, 0);
  EXPECT_EQ(font.GetGlyph(plain)->image.data, nullptr);
  EXPECT_EQ(font.GetGlyph(plain)->metrics[1].x, 500);
  EXPECT_EQ(CreateGlyphTemplateImage(nullptr, 3, false, templateFont), -1);
}

TEST_F(PaintKit, DrawnCharacterFillsTheEmHeight) {
  FONT font(true);
  font.info.upm = 2048;
  ShowUnicodeRange(&font, 0x40, 0x5F);
  g_options->ChartStyle = OPTIONS::kChartTemplatePictures;
  g_options->ChartApplyTemplate = 1;
  // This makes the picture come from the QFont. The choice matters because 'H' is also among the
  // ten pictures an earlier test may have left loaded.
  g_options->ChartUseTemplate = 0;
  const int32 index = CreateGlyphTemplateImage(&font, 0x08, false, QFont("DejaVu Sans"));  // 'H'
  const GLYPH* g = font.GetGlyph(index);
  ASSERT_NE(g->image.data, nullptr);
  // Ascent to descent spans the em; the picture is twice the advance wide
  // and centred on the glyph's advance.
  EXPECT_NEAR(g->imageRect.ymax - g->imageRect.ymin, 2048, 2);
  EXPECT_LT(g->imageRect.ymin, 0);
  // With advance a, the picture runs from -a/2 to 3a/2: the sum of its edges is a, and so is half
  // its width.
  EXPECT_NEAR(g->imageRect.xmin + g->imageRect.xmax, (g->imageRect.xmax - g->imageRect.xmin) / 2,
              2);
  int32 l, t, r, b;
  g->image.GetInkBounds(&l, &t, &r, &b);
  // An H: ink in the middle half of the picture's width.
  EXPECT_GT(l, g->image.width / 4 - 2);
  EXPECT_LT(r, 3 * g->image.width / 4 + 2);
  EXPECT_GT(b - t, g->image.height / 2);
}

TEST_F(PaintKit, TemplateFileHasOneRecordPerUnicodeValue) {
  FONT font(true);
  font.info.upm = 1000;
  // The em box runs from 0 to 1000, so the 500-unit-high rectangles below fill its lower 12 of 24
  // rows. Being as wide as their advance, they fill all the columns.
  g_options->exportSettings.FitAscender = 1000;
  g_options->exportSettings.FitDescender = 0;
  auto add = [&](std::vector<int> unicodes) {
    auto* g = new GLYPH(1);
    fixture::AddNode(*g, nMOVE, {P(0, 0)});
    fixture::AddNode(*g, nLINE, {P(1000, 0)});
    fixture::AddNode(*g, nLINE, {P(1000, 500)});
    fixture::AddNode(*g, nLINE, {P(0, 500)});
    g->metrics[0].x = 1000;
    for (int u : unicodes) g->AddUnicode(u);
    font.glyphs->Append(&g, 1);
  };
  // Two codes give two records, the glyph without a code gives none and the last gives one: three
  // in all.
  add({0x41, 0x391});
  add({});
  add({0x42});
  const std::string path = TempPath("saved.dat");
  ASSERT_TRUE(SaveTemplatePictures(&font, RenderTemplatePicture, path));
  const std::string bytes = ReadAll(path);
  ASSERT_EQ(bytes.size(), 3u * 74u);
  EXPECT_EQ(uint8(bytes[0]), 0x41);
  EXPECT_EQ(uint8(bytes[1]), 0x00);
  // 0x391 is stored low byte first, at the start of the second 74-byte record.
  EXPECT_EQ(uint8(bytes[74]), 0x91);
  EXPECT_EQ(uint8(bytes[75]), 0x03);
  EXPECT_EQ(uint8(bytes[148]), 0x42);
  // Both codes of the first glyph carry the same 72 picture bytes.
  EXPECT_EQ(bytes.substr(2, 72), bytes.substr(76, 72));
  // The lower half of the em is ink: rows 12..23 all ink, rows 0..11 paper.
  for (int r = 0; r < 24; r++)
    for (int b = 0; b < 3; b++)
      EXPECT_EQ(uint8(bytes[size_t(2 + r * 3 + b)]), r < 12 ? 0xFF : 0x00) << r;
  // And it reads back.
  ASSERT_TRUE(LoadTemplatePictures(path));
  // If the ten pictures were still loaded, a count of 3 also shows that loading replaces the set
  // and does not add to it.
  EXPECT_EQ(TemplatePictureCount(), 3);
  ASSERT_NE(TemplatePicture(0x391), nullptr);
  EXPECT_EQ(TemplatePicture(0x391)[12 * 3], 0x00);
}

}  // namespace
