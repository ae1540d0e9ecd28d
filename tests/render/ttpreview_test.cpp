// The hinting tool's preview font: its glyph list, and the raster and
// grid-fitted points of the glyph read back from it against FreeType's own
// v35 monochrome rendering of the same glyph in a whole generated font
// (Nimbus Sans hinted from its PostScript hints, DejaVu Sans with a program
// of links and deltas).
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "session/fontlist.h"
#include "formats/truetype/ttexport.h"
#include "hinting/tthinterp.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/image.h"
#include "model/options.h"
#include "outline/cleanup.h"
#include "outline/curveconv.h"
#include "outline/directions.h"
#include "render/ttpreview.h"
#include "tests/formats/truetype/ttexport_hinted_support.h"
#include "tests/formats/truetype/ttexport_support.h"
#include "tests/model/font_fixture.h"
#include "tests/support/system_files.h"

namespace {

namespace fs = std::filesystem;

// FreeType's v35 monochrome rendering of one glyph of a font file, outline
// only: the rows top-down as strings of '#' and '.', the bitmap's left and
// top, the hinted points and the advance.
struct MONO {
  std::vector<std::string> rows;
  int left = 0, top = 0;
  std::vector<FT_Vector> points;
  FT_Pos advance = 0;
};

bool RenderFile(const std::string& path, const char* name, int ppem, MONO* out) {
  FT_Library lib;
  if (FT_Init_FreeType(&lib)) return false;
  FT_UInt v35 = TT_INTERPRETER_VERSION_35;
  FT_Property_Set(lib, "truetype", "interpreter-version", &v35);
  FT_Face face;
  bool ok = false;
  if (FT_New_Face(lib, path.c_str(), 0, &face) == 0) {
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(ppem)) == 0 &&
        FT_Load_Glyph(face, FT_Get_Name_Index(face, name), FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO) == 0) {
      const FT_Outline& o = face->glyph->outline;
      out->points.assign(o.points, o.points + o.n_points);
      out->advance = face->glyph->advance.x;
      if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) == 0) {
        const FT_Bitmap& b = face->glyph->bitmap;
        out->left = face->glyph->bitmap_left;
        out->top = face->glyph->bitmap_top;
        for (unsigned r = 0; r < b.rows; ++r) {
          std::string row;
          for (unsigned x = 0; x < b.width; ++x)
            row += (b.buffer[r * unsigned(b.pitch) + x / 8] & (0x80 >> (x % 8))) ? '#' : '.';
          out->rows.push_back(row);
        }
        ok = true;
      }
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(lib);
  return ok;
}

// The image's rows top-down in the same form.
std::vector<std::string> Rows(const IMAGE& image) {
  std::vector<std::string> rows;
  for (int32 y = image.height - 1; y >= 0; --y) {
    std::string row;
    for (int32 x = 0; x < image.width; ++x) row += image.IsBackground(x, y) ? '.' : '#';
    rows.push_back(row);
  }
  return rows;
}

std::string Joined(const std::vector<std::string>& rows) {
  std::string s;
  for (const std::string& r : rows) s += r + "\n";
  return s;
}

// The preview of the glyph at each size against the whole font generated
// the ordinary way, through FreeType.
void CompareWithGeneration(FONT* font, int glyph, const std::vector<int>& sizes) {
  const fs::path full = ttexporttest::Temp("preview_full.ttf");
  ASSERT_EQ(ttexporttest::Export(*font, full, TTE_UNICODE | TTE_HINT | TTE_VISUAL | TTE_AUTOHINT | TTE_KEEP),
            TTEXPORT_OK);
  TT_PREVIEW_FONT preview;
  const TT_PREVIEW_GLYPHS glyphs = BuildPreviewGlyphs(font, glyph, {glyph});
  ASSERT_TRUE(preview.Build(font, glyphs.list, TTE_BITMAPS | TTE_UNICODE | TTE_PREVIEW | TTE_AUTOHINT | TTE_KEEP));
  ASSERT_TRUE(preview.Installed());
  EXPECT_EQ(preview.FaceName().rfind("KV3~TT~kv", 0), 0u) << preview.FaceName();
  EXPECT_TRUE(fs::exists(preview.Path()));
  TTH_INTERPRETER in;
  in.Attach(font->GetGlyph(glyph), font);
  in.LoadFromGlyph(font->GetGlyph(glyph));
  int inked = 0;
  for (int ppem : sizes) {
    SCOPED_TRACE("ppem " + std::to_string(ppem));
    MONO want;
    ASSERT_TRUE(RenderFile(full.string(), font->GetGlyph(glyph)->GetName(), ppem, &want));
    in.Prepare(ppem);
    IMAGE image;
    IRECT box;
    int16 pair[2] = {0, 0};
    ASSERT_TRUE(preview.Rasterise(&in, ppem, &image, &box, pair));
    EXPECT_EQ(Joined(Rows(image)), Joined(want.rows));
    EXPECT_EQ(box.xmin, want.left * 64);
    EXPECT_EQ(box.ymax, want.top * 64);
    EXPECT_EQ(box.xmax - box.xmin, image.width * 64);
    EXPECT_EQ(box.ymax - box.ymin, image.height * 64);
    EXPECT_EQ(pair[0], want.left);
    EXPECT_EQ(pair[1], (want.advance + 32) / 64);
    // The grid-fitted points are FreeType's, then the two side-bearing
    // points.
    ASSERT_EQ(in.points.size(), want.points.size() + 2);
    for (size_t i = 0; i < want.points.size(); ++i) {
      EXPECT_EQ(in.points[i].x, want.points[i].x) << i;
      EXPECT_EQ(in.points[i].y, want.points[i].y) << i;
    }
    EXPECT_EQ(in.points.back().x, want.advance);
    // The points keep the outline's kinds: contour starts where the
    // interpreter's own list has them.
    for (size_t i = 0; i < want.points.size() && i < in.unhintedPoints.size(); ++i)
      EXPECT_EQ(in.points[i].kind & TTH_POINT::kContourStart, in.unhintedPoints[i].kind & TTH_POINT::kContourStart)
          << i;
    inked += int(want.rows.size());
  }
  EXPECT_GT(inked, 0);
  const std::string path = preview.Path();
  preview.Remove();
  EXPECT_FALSE(preview.Installed());
  EXPECT_FALSE(fs::exists(path));
  fs::remove(full);
}

TEST(TTPreviewFont, NimbusSansHHintedFromItsPostScriptHintsMatchesTheWholeGeneration) {
  FONTLIST list;
  FONT* font = hintedtest::OpenFontFile(list, sysfiles::kNimbusSansPfb);
  ASSERT_TRUE(font);
  const int h = hintedtest::GlyphByName(*font, "H");
  ASSERT_GE(h, 0);
  GLYPH* g = font->GetGlyph(h);
  ToTrueTypeCurves(g);
  if (!IsOutlineClockwise(g, 0)) FixContourDirections(g, 1);
  TTH_INTERPRETER in;
  in.Attach(g, font);
  in.LoadFromGlyph(g);
  in.Prepare(48);
  in.AutoHint(g, OPTIONS().exportSettings.TTHHintingOptions);
  in.NormalizeDeltas();
  in.StoreProgram(g);
  ASSERT_TRUE(g->HasData(GLYPH::kDataTTProgram));
  CompareWithGeneration(font, h, {9, 11, 12, 13, 16, 20, 27});
}

TEST(TTPreviewFont, DejaVuSansWithLinksAndADeltaMatchesTheWholeGeneration) {
  FONTLIST list;
  FONT* font = hintedtest::OpenFontFile(list, sysfiles::kDejaVuSans);
  ASSERT_TRUE(font);
  const int o = hintedtest::GlyphByName(*font, "o");
  ASSERT_GE(o, 0);
  GLYPH* g = font->GetGlyph(o);
  // As the hinting tool leaves it: quadratic, clockwise.
  if (HasCurveNodes(g)) ToTrueTypeCurves(g);
  if (!IsOutlineClockwise(g, 0)) FixContourDirections(g, 1);
  TTH_INTERPRETER in;
  in.Attach(g, font);
  in.LoadFromGlyph(g);
  in.Prepare(12);
  // The left and right extremes linked, the top aligned, a middle delta of
  // a whole pixel up at 12 ppem on the first point.
  int left = 0, right = 0, top = 0;
  for (size_t i = 0; i + 2 < in.unhintedPoints.size(); ++i) {
    const TTH_POINT& p = in.unhintedPoints[i];
    if (!(p.kind & TTH_POINT::kOnCurve)) continue;
    if (p.x < in.unhintedPoints[size_t(left)].x) left = int(i);
    if (p.x > in.unhintedPoints[size_t(right)].x) right = int(i);
    if (p.y > in.unhintedPoints[size_t(top)].y) top = int(i);
  }
  auto add = [&](int type, std::vector<int32> p) {
    auto c = in.NewCommand(type);
    for (size_t i = 0; i < p.size(); ++i) c->p[i] = p[i];
    in.Append(std::move(c));
  };
  add(kTthAlignH, {left, 0});
  add(kTthSingleLinkH, {left, right, -2, -1});
  add(kTthAlignV, {top, 0});
  add(kTthMiddleDeltaV, {top, 8, 12, 12});
  in.StoreProgram(g);
  ASSERT_TRUE(g->HasData(GLYPH::kDataTTProgram));
  CompareWithGeneration(font, o, {10, 12, 15, 21});
}

TEST(TTPreviewFont, GlyphListHoldsEachGlyphOnceAndGivesTheTextItsCodes) {
  FONT font(false);
  fonttest::Put(font, ttexporttest::RectGlyph(".notdef", {}));
  fonttest::Put(font, ttexporttest::RectGlyph("A", {0x41}));       // 1
  fonttest::Put(font, ttexporttest::RectGlyph("acute", {0xB4}));   // 2
  GLYPH* aacute = ttexporttest::Glyph("Aacute", {0xC1}, 500);      // 3: A + acute
  fonttest::AddComponent(aacute, 1);
  fonttest::AddComponent(aacute, 2, 100);
  fonttest::Put(font, aacute);
  fonttest::Put(font, ttexporttest::RectGlyph("B", {0x42}));       // 4
  // The current glyph is the composite; the text uses its components, the
  // composite itself, B twice and a glyph the font does not have.
  const TT_PREVIEW_GLYPHS g = BuildPreviewGlyphs(&font, 3, {2, 4, 3, 1, 4, 99});
  EXPECT_EQ(g.list, (std::vector<int32>{5, 0, 3, 1, 2, 4}));
  // Output glyph j shows at code 62 + j; .notdef at 62.
  EXPECT_EQ(g.codes, (std::vector<uint32>{62 + 3, 62 + 4, 63, 62 + 2, 62 + 4, 62}));
  // At most 32 text glyphs are used.
  const TT_PREVIEW_GLYPHS many = BuildPreviewGlyphs(&font, 1, std::vector<int32>(40, 4));
  EXPECT_EQ(many.codes.size(), 32u);
  EXPECT_EQ(many.list, (std::vector<int32>{3, 0, 1, 4}));

  // The font built from the list shows each listed glyph at its code.
  TT_PREVIEW_FONT preview;
  ASSERT_TRUE(preview.Build(&font, g.list, TTE_UNICODE | TTE_PREVIEW));
  FT_Face face = preview.Face();
  ASSERT_TRUE(face);
  EXPECT_EQ(face->num_glyphs, 6);  // with the builder's spacer
  for (uint32 code = 63; code <= 66; ++code) EXPECT_EQ(FT_Get_Char_Index(face, code), code - 62) << code;
  // The family name the export gave the face is the face name; the
  // font's own is back.
  EXPECT_EQ(std::string(face->family_name), preview.FaceName());
  EXPECT_EQ(font.info.family_name.get(), nullptr);
}

TEST(TTPreviewFont, AFailedBuildLeavesNoFontAndNoFile) {
  FONT font(false);
  fonttest::Put(font, ttexporttest::RectGlyph(".notdef", {}));
  TT_PREVIEW_FONT preview;
  // A list whose count does not match.
  EXPECT_FALSE(preview.Build(&font, {5, 0, 0}, TTE_UNICODE | TTE_PREVIEW));
  EXPECT_FALSE(preview.Installed());
  EXPECT_TRUE(preview.Path().empty());
  IMAGE image;
  TTH_INTERPRETER in;
  EXPECT_FALSE(preview.Rasterise(&in, 12, &image, nullptr, nullptr));
  // A good build, then a failed one: the first font goes too.
  ASSERT_TRUE(preview.Build(&font, {2, 0, 0}, TTE_UNICODE | TTE_PREVIEW));
  const std::string path = preview.Path();
  ASSERT_TRUE(fs::exists(path));
  EXPECT_FALSE(preview.Build(&font, {9}, TTE_UNICODE | TTE_PREVIEW));
  EXPECT_FALSE(fs::exists(path));
  EXPECT_FALSE(preview.Installed());
}

}  // namespace
