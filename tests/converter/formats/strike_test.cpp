// Bitmap strikes: 'NFNT' resources of URW fonts at several sizes, read by
// the test's own parser of Apple's published 'NFNT' layout and compared
// glyph by glyph with FreeType's monochrome rendering made here.
#include "converter/formats/strike.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "converter/formats/tempfiles.h"
#include "tests/converter/formats/fond_oracle.h"
#include "tests/converter/formats/mactest_util.h"
#include "tests/support/process.h"
#include "tests/support/system_files.h"

namespace {

using fondtest::Be16;
using sysfiles::URW;
using sysfiles::Urw;

// The image holds all glyphs side by side in one wide bitmap. Entry i of `loc` is the first pixel
// column of glyph i and entry i + 1 is where it ends. Entry i of `ow` has the left offset in its
// high byte and the advance in its low byte, or 0xFFFF for a missing code.
struct NFNT {
  int fontType, firstChar, lastChar, widMax, kernMax, nDescent, fRectWidth, fRectHeight, owTLoc,
      ascent, descent, leading, rowWords;
  std::vector<uint8> image;
  std::vector<int> loc, ow;
};

NFNT ParseNFNT(const std::vector<uint8>& d) {
  NFNT n;
  int* fields[] = {&n.fontType, &n.firstChar,   &n.lastChar, &n.widMax, &n.kernMax,
                   &n.nDescent, &n.fRectWidth, &n.fRectHeight, &n.owTLoc, &n.ascent,
                   &n.descent,  &n.leading,    &n.rowWords};
  // The 13 header words are read as signed values, since kernMax and nDescent can be negative.
  // fontType and owTLoc are then read again unsigned, because a value such as 0x9000 would turn
  // negative.
  for (int i = 0; i < 13; ++i) *fields[i] = int16_t(Be16(d, 2 * size_t(i)));
  n.fontType = Be16(d, 0);
  n.owTLoc = Be16(d, 16);
  size_t imageBytes = 2 * size_t(n.rowWords) * size_t(n.fRectHeight);
  n.image.assign(d.begin() + 26, d.begin() + 26 + ptrdiff_t(imageBytes));
  // One entry per code, one for the missing glyph and one that closes the table: codes 0 to 255
  // give 258 entries, with the missing glyph at 256.
  int count = n.lastChar - n.firstChar + 3;
  for (int i = 0; i < count; ++i) n.loc.push_back(Be16(d, 26 + imageBytes + 2 * size_t(i)));
  // owTLoc counts words from its own place at byte 16, and a positive nDescent supplies the high
  // word. With an image of 100 words owTLoc is 363, so the table starts at 16 + 726 = 742, which
  // is also 26 header bytes + 200 image bytes + 516 bytes of `loc`.
  size_t owAt = 16 + 2 * (size_t(uint16_t(n.owTLoc)) +
                          (n.nDescent > 0 ? 65536 * size_t(n.nDescent) : 0));
  for (int i = 0; i < count; ++i) n.ow.push_back(Be16(d, owAt + 2 * size_t(i)));
  // The offset table has to end exactly where the resource does.
  EXPECT_EQ(owAt + 2 * size_t(count), d.size());
  return n;
}

// The leftmost pixel is the top bit of its byte: column 19 is byte 2 of the row, mask 0x10.
bool Pixel(const NFNT& n, int row, int col) {
  return n.image.at(size_t(row) * 2 * size_t(n.rowWords) + size_t(col >> 3)) & (0x80 >> (col & 7));
}

class StrikeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(FT_Init_FreeType(&lib_), 0);
    // This global outlives a test, and one test here clears it, so it is set again before each.
    g_atmPresent = true;
  }
  void TearDown() override {
    FT_Done_FreeType(lib_);
    // Makers are local to the test bodies and are already destroyed here, so a file still in the
    // folder was left behind by one of them.
    EXPECT_TRUE(mactest::FilesIn(PrivateTempFolder()).empty()) << "temporary files left";
  }

  // The font's codes with a glyph, through its own encoding, as FreeType
  // maps them.
  std::vector<int16> Presence(FT_Face face) {
    std::vector<int16> p(256, 0);
    // The font's own encoding comes first and the standard one is the fallback. CheckStrike
    // selects in the same order; if they differed, the presence table would describe other codes
    // than those compared.
    if (FT_Select_Charmap(face, FT_ENCODING_ADOBE_CUSTOM) != 0)
      FT_Select_Charmap(face, FT_ENCODING_ADOBE_STANDARD);
    for (int c = 0; c < 256; ++c) p[size_t(c)] = FT_Get_Char_Index(face, FT_ULong(c)) != 0;
    return p;
  }

  void Install(STRIKE_MAKER* maker, const std::string& pfb) {
    // The order matters: MakeTempNames sets the paths and creates the placeholder, the PFB must be
    // at its path before InstallTempFont, and a successful install removes the placeholder.
    maker->MakeTempNames(false);
    EXPECT_TRUE(mactest::Exists(maker->PlaceholderPath()));
    mactest::WriteAll(maker->PfbPath(), mactest::ReadAll(pfb));
    ASSERT_EQ(maker->InstallTempFont(), 1);
    EXPECT_FALSE(mactest::Exists(maker->PlaceholderPath()));
  }

  // Every code's image and entries against FreeType's own rendering.
  void CheckStrike(const std::string& pfb, int px, const std::vector<int16>& presence, bool mono,
                   NFNT* out = nullptr) {
    FT_Face face;
    ASSERT_EQ(FT_New_Face(lib_, pfb.c_str(), 0, &face), 0);
    if (FT_Select_Charmap(face, FT_ENCODING_ADOBE_CUSTOM) != 0)
      FT_Select_Charmap(face, FT_ENCODING_ADOBE_STANDARD);
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(px));
    STRIKE_MAKER maker;
    Install(&maker, pfb);
    // Size, measuring and building follow the install in this order, and the codes to include are
    // passed in when measuring.
    maker.SetSize(px, nullptr);
    maker.MeasureGlyphs(presence.data());
    ASSERT_EQ(maker.BuildNFNT(), 0);
    NFNT n = ParseNFNT(maker.NFNT());
    // A fixed-width font differs from a proportional one in the 0x2000 bit.
    EXPECT_EQ(n.fontType, mono ? 0xB000 : 0x9000) << pfb << " " << px;
    EXPECT_EQ(n.firstChar, 0);
    EXPECT_EQ(n.lastChar, 255);
    uint32_t words = uint32_t(n.rowWords) * uint32_t(n.fRectHeight);
    // From owTLoc's own place there are 5 more header words, the image and 258 `loc` entries
    // before the table, hence 5 + 258 = 263.
    EXPECT_EQ(uint16_t(n.owTLoc), uint16_t(words + 263));
    // An image of 70000 words gives 70263, which does not fit in 16 bits: owTLoc holds 4727 and
    // nDescent 1. Without such a carry nDescent is the negated descent, so its sign tells a reader
    // which of the two it is.
    EXPECT_EQ(n.nDescent, (words + 263) >> 16 ? int((words + 263) >> 16) : -n.descent);
    EXPECT_EQ(n.fRectHeight, n.ascent + n.descent);
    // Falling entries would give a glyph a negative width.
    for (size_t i = 1; i < n.loc.size(); ++i) EXPECT_LE(n.loc[i - 1], n.loc[i]) << i;
    EXPECT_LE(n.loc.back(), n.rowWords * 16);
    EXPECT_EQ(n.ow[257], 0xFFFF);

    int firstMissing = -1, widMax = 0, minLeft = 0, glyphs = 0;
    for (int c = 0; c < 256; ++c) {
      // A missing code is marked in `ow` and also takes no columns in the image.
      if (!presence[size_t(c)]) {
        EXPECT_EQ(n.ow[size_t(c)], 0xFFFF) << c;
        EXPECT_EQ(n.loc[size_t(c)], n.loc[size_t(c) + 1]) << c;
        if (firstMissing < 0) firstMissing = c;
        continue;
      }
      ++glyphs;
      ASSERT_EQ(FT_Load_Glyph(face, FT_Get_Char_Index(face, FT_ULong(c)),
                              FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO), 0);
      ASSERT_EQ(FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO), 0);
      const FT_Bitmap& bm = face->glyph->bitmap;
      // FreeType gives advances in 1/64 pixel; adding 32 rounds to the nearest pixel, so 416 (6.5
      // pixels) becomes 7.
      int advance = int((face->glyph->advance.x + 32) >> 6);
      widMax = std::max(widMax, advance);
      std::set<std::pair<int, int>> ink;  // (row from the ascent line, column)
      // maxCol stays at -1 when the bitmap has no set pixel, which is how a glyph without ink is
      // recognised below.
      int minCol = 1 << 20, maxCol = -1;
      for (int r = 0; r < int(bm.rows); ++r)
        for (int col = 0; col < int(bm.width); ++col)
          if (bm.buffer[r * bm.pitch + (col >> 3)] & (0x80 >> (col & 7))) {
            minCol = std::min(minCol, col);
            maxCol = std::max(maxCol, col);
          }
      // A second pass is needed because columns are stored relative to minCol, known only after
      // the first. Rows count down from the ascent line: with an ascent of 11 and a bitmap_top of
      // 9, bitmap row 0 is strike row 2.
      for (int r = 0; r < int(bm.rows); ++r)
        for (int col = 0; col < int(bm.width); ++col)
          if (bm.buffer[r * bm.pitch + (col >> 3)] & (0x80 >> (col & 7)))
            ink.insert({n.ascent - face->glyph->bitmap_top + r, col - minCol});
      // The strike's pixels are put into the same coordinates, relative to the glyph's first
      // column, so the two sets can be compared directly.
      std::set<std::pair<int, int>> fromStrike;
      for (int r = 0; r < n.fRectHeight; ++r)
        for (int col = n.loc[size_t(c)]; col < n.loc[size_t(c) + 1]; ++col)
          if (Pixel(n, r, col)) fromStrike.insert({r, col - n.loc[size_t(c)]});
      EXPECT_EQ(fromStrike, ink) << pfb << " " << px << " code " << c;
      int ow = n.ow[size_t(c)];
      EXPECT_EQ(ow & 0xFF, advance & 0xFF) << c;
      if (maxCol >= 0) {
        // The strike stores only the columns from the first to the last inked one, without
        // FreeType's blank margins.
        EXPECT_EQ(n.loc[size_t(c) + 1] - n.loc[size_t(c)], maxCol - minCol + 1) << c;
        int left = face->glyph->bitmap_left + minCol;
        minLeft = std::min(minLeft, left);
        // The high byte is the distance from kernMax to the ink's left edge: with kernMax -1 and
        // ink starting at 1 it is 2.
        EXPECT_EQ(int8_t(ow >> 8), int8_t(left - n.kernMax)) << c;
      } else {
        EXPECT_EQ(n.loc[size_t(c)], n.loc[size_t(c) + 1]) << c;  // no ink: no image
      }
    }
    EXPECT_GT(glyphs, 90);
    // minLeft starts at 0, so kernMax must be 0 when no glyph has ink left of its origin, and
    // never positive.
    EXPECT_EQ(n.kernMax, minLeft);
    EXPECT_GE(n.widMax, widMax);
    // The missing glyph's image follows the last code's.
    EXPECT_EQ(n.loc[256], n.loc[255]);
    if (out) *out = n;
    FT_Done_Face(face);
  }

  FT_Library lib_ = nullptr;
};

TEST_F(StrikeTest, UrwStrikesAgainstFreeType) {
  // The flag says whether the font is fixed-width, which decides the fontType that CheckStrike
  // expects.
  const std::pair<const char*, bool> fonts[] = {{"NimbusSans-Regular", false},
                                                {"NimbusMonoPS-Regular", true},
                                                {"NimbusSans-Italic", false}};
  for (const auto& [name, mono] : fonts) {
    const std::string pfb = Urw(name, URW::kPfb);
    FT_Face face;
    ASSERT_EQ(FT_New_Face(lib_, pfb.c_str(), 0, &face), 0);
    std::vector<int16> presence = Presence(face);
    FT_Done_Face(face);
    for (int px : {9, 12, 13}) {
      NFNT n;
      CheckStrike(pfb, px, presence, mono, &n);
      // Glyphs inked left of their origin make the maximum kern negative.
      if (std::string(name) == "NimbusSans-Italic") {
        EXPECT_LT(n.kernMax, 0) << px;
      }
    }
  }
}

TEST_F(StrikeTest, OnlyPrintableCodesAndASpaceWithoutInk) {
  const std::string pfb = Urw("NimbusSans-Regular", URW::kPfb);
  std::vector<int16> presence(256, 0);
  // 95 codes, enough for CheckStrike's demand for more than 90 glyphs.
  for (int c = 32; c <= 126; ++c) presence[size_t(c)] = 1;
  NFNT n;
  CheckStrike(pfb, 12, presence, false, &n);
  // Code 0 renders as the missing glyph, after code 126's image.
  EXPECT_EQ(n.loc[127], n.loc[256]);
  EXPECT_NE(n.ow[256], 0xFFFF);
  EXPECT_EQ(n.loc[32], n.loc[33]);    // the space has no image
  EXPECT_NE(n.ow[32] & 0xFF, 0);      // but its advance
  // A glyph without ink counts as starting at its origin, so its offset is 0 - kernMax: 1 for a
  // kernMax of -1, and 0 for a kernMax of 0.
  EXPECT_EQ(n.ow[32] >> 8, (256 - n.kernMax) & 0xFF);
}

TEST_F(StrikeTest, EveryCodeWithAGlyphOrNoInkAtAll) {
  const std::string pfb = Urw("NimbusSans-Regular", URW::kPfb);
  STRIKE_MAKER maker;
  Install(&maker, pfb);
  maker.SetSize(12, nullptr);
  // Every code has a glyph: the font's .notdef is the missing glyph, and
  // no code is marked missing.
  std::vector<int16> all(256, 1);
  maker.MeasureGlyphs(all.data());
  ASSERT_EQ(maker.BuildNFNT(), 0);
  NFNT n = ParseNFNT(maker.NFNT());
  for (int c = 0; c < 256; ++c) EXPECT_NE(n.ow[size_t(c)], 0xFFFF) << c;
  EXPECT_NE(n.ow[256], 0xFFFF);
  // Box 256 belongs to the missing glyph. Its right edge is exclusive, so the difference is the
  // width in columns, and a blank box takes none.
  EXPECT_EQ(n.loc[257] - n.loc[256], maker.Box(256).blank ? 0 : maker.Box(256).right - maker.Box(256).left);
  // Only a space: nothing has ink, so there is no strike.
  std::vector<int16> space(256, 0);
  space[32] = 1;
  // The installed font and size are kept; measuring again with another table replaces the
  // selection of codes.
  maker.MeasureGlyphs(space.data());
  EXPECT_EQ(maker.BuildNFNT(), STRIKE_MAKER::kNfntNoInk);
}

TEST_F(StrikeTest, LargeStrikePutsTheHighWordIntoTheDescent) {
  const std::string pfb = Urw("NimbusSans-Regular", URW::kPfb);
  FT_Face face;
  ASSERT_EQ(FT_New_Face(lib_, pfb.c_str(), 0, &face), 0);
  std::vector<int16> presence = Presence(face);
  FT_Done_Face(face);
  NFNT n;
  CheckStrike(pfb, 160, presence, false, &n);
  // CheckStrike accepts either meaning of nDescent. This makes sure that the size really reaches
  // the carry, which needs an image of at least 65273 words (65536 - 263).
  EXPECT_GT(n.nDescent, 0);
}

TEST_F(StrikeTest, WithoutTheFontServiceNothingIsInstalled) {
  g_atmPresent = false;
  STRIKE_MAKER maker;
  maker.MakeTempNames(true);
  // rfind with position 0 can match only at the start, so this tests a prefix. Passing true to
  // MakeTempNames gives the face name its "MM" ending.
  EXPECT_EQ(maker.FaceName().rfind("Plm", 0), 0u);
  EXPECT_EQ(maker.FaceName().substr(maker.FaceName().size() - 2), "MM");
  mactest::WriteAll(maker.PfbPath(), {1, 2, 3});
  EXPECT_EQ(maker.InstallTempFont(), 0);
  EXPECT_TRUE(mactest::Exists(maker.PfbPath()));  // untouched
  // The refused install left the PFB in place, and TearDown expects an empty folder.
  unlink(maker.PfbPath().c_str());

  // A font that cannot be opened: not installed, its files deleted.
  g_atmPresent = true;
  // With the service present, a failed install cleans up instead: the PFB, the PFM and the
  // placeholder all go.
  STRIKE_MAKER bad;
  bad.MakeTempNames(false);
  mactest::WriteAll(bad.PfbPath(), {1, 2, 3});
  mactest::WriteAll(bad.PfmPath(), {1, 2, 3});
  EXPECT_EQ(bad.InstallTempFont(), 0);
  EXPECT_FALSE(mactest::Exists(bad.PfbPath()));
  EXPECT_FALSE(mactest::Exists(bad.PfmPath()));
  EXPECT_FALSE(mactest::Exists(bad.PlaceholderPath()));

  // Two makers number their faces apart; destroying one removes its files.
  std::string pfb;
  {
    STRIKE_MAKER a;
    a.MakeTempNames(false);
    STRIKE_MAKER b;
    b.MakeTempNames(false);
    EXPECT_NE(a.FaceName(), b.FaceName());
    mactest::WriteAll(a.PfbPath(), mactest::ReadAll(Urw("NimbusSans-Regular", URW::kPfb)));
    ASSERT_EQ(a.InstallTempFont(), 1);
    // The path is copied out because `a` is destroyed at the end of this block, and the check
    // after it needs the name.
    pfb = a.PfbPath();
  }
  EXPECT_FALSE(mactest::Exists(pfb));
}

// A two-axis, four-master font whose "A" is a bar 100, 400, 150 or 450
// units wide in its four masters.
const char kMultipleMaster[] = R"(%!FontType1-1.0: KvSampleMM 001.000
%%EndComments
13 dict begin
/FontInfo 10 dict dup begin
/version (001.000) readonly def
/FullName (KvSample MM) readonly def
/FamilyName (KvSample) readonly def
/Weight (All) readonly def
/ItalicAngle 0 def
/isFixedPitch false def
/BlendDesignPositions [[0 0] [1 0] [0 1] [1 1]] def
/BlendDesignMap [[[200 0] [900 1]] [[300 0] [700 1]]] def
/BlendAxisTypes [/Weight /Width] def
end readonly def
/FontName /KvSampleMM def
/PaintType 0 def
/FontType 1 def
/WeightVector [1 0 0 0] def
/FontMatrix [0.001 0 0 0.001 0 0] readonly def
/Encoding StandardEncoding def
/FontBBox {0 -10 1000 800} readonly def
currentdict end
currentfile eexec
dup /Private 8 dict dup begin
/RD{string currentfile exch readstring pop}executeonly def
/ND{noaccess def}executeonly def
/NP{noaccess put}executeonly def
/BlueValues [0 0] def
/MinFeature {16 16} def
/password 5839 def
/Subrs 4 array
dup 0 {
	3 0 callothersubr pop pop setcurrentpoint return
	} NP
dup 1 {
	0 1 callothersubr return
	} NP
dup 2 {
	0 2 callothersubr return
	} NP
dup 3 {
	return
	} NP
ND
2 index /CharStrings 3 dict dup begin
/.notdef {
	0 500 hsbw
	endchar
	} ND
/space {
	0 250 hsbw
	endchar
	} ND
/A {
	0 600 hsbw
	100 0 rmoveto
	100 300 50 350 4 14 callothersubr pop 0 rlineto
	0 700 rlineto
	-100 -300 -50 -350 4 14 callothersubr pop 0 rlineto
	closepath
	endchar
	} ND
end
end
readonly put
noaccess put
dup /FontName get exch definefont pop
mark currentfile closefile
)";

// The "A" gives its bar width as a value for the first master and differences for the others: 100,
// then +300, +50 and +350, which makes 100, 400, 150 and 450. Design coordinates at the ends of
// the axes therefore select a single master.
TEST_F(StrikeTest, MultipleMasterInstancesThroughTheirDesignCoordinates) {
  char dir[] = "/tmp/strike_mm_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string text = std::string(dir) + "/mm.txt", pfb = std::string(dir) + "/mm.pfb";
  // The array ends with the literal's terminating zero, which must not go into the file.
  mactest::WriteAll(text, std::vector<uint8>(std::begin(kMultipleMaster), std::end(kMultipleMaster) - 1));
  ASSERT_EQ(testproc::Run({sysfiles::kT1Asm, "-b", text, pfb}).status, 0);

  std::vector<int16> presence(256, 0);
  presence[32] = presence[65] = 1;
  std::vector<int> widths;
  // Weight runs from 200 to 900 and width from 300 to 700, so these three designs pick the masters
  // with bars of 100, 400 and 450 units. At 40 pixels per 1000 units that is about 4, 16 and 18
  // pixels.
  for (const std::array<double, 2>& design : {std::array<double, 2>{200, 300}, {900, 300}, {900, 700}}) {
    STRIKE_MAKER maker;
    maker.MakeTempNames(true);
    mactest::WriteAll(maker.PfbPath(), mactest::ReadAll(pfb));
    ASSERT_EQ(maker.InstallTempFont(), 1);
    maker.SetSize(40, "inst", design.data(), 2);
    maker.MeasureGlyphs(presence.data());
    ASSERT_EQ(maker.BuildNFNT(), 0);
    NFNT n = ParseNFNT(maker.NFNT());
    // Entries 65 and 66 enclose the "A", the only one of the two present codes with ink.
    int width = n.loc[66] - n.loc[65];
    widths.push_back(width);

    // FreeType's own rendering of the instance.
    FT_Face face;
    ASSERT_EQ(FT_New_Face(lib_, pfb.c_str(), 0, &face), 0);
    // FreeType takes these coordinates as whole design units, not as 16.16 fixed-point numbers.
    FT_Long coords[2] = {FT_Long(design[0]), FT_Long(design[1])};
    FT_Set_MM_Design_Coordinates(face, 2, coords);
    FT_Set_Pixel_Sizes(face, 0, 40);
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    ASSERT_EQ(FT_Load_Glyph(face, FT_Get_Char_Index(face, 'A'), FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO), 0);
    ASSERT_EQ(FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO), 0);
    // The bar fills its bitmap from edge to edge, so the bitmap's width equals the trimmed width
    // in the strike.
    EXPECT_EQ(width, int(face->glyph->bitmap.width)) << design[0] << " " << design[1];
    EXPECT_EQ(n.fRectHeight, int(face->glyph->bitmap.rows));
    FT_Done_Face(face);
  }
  // If the coordinates were ignored, all three instances would come out equally wide.
  EXPECT_LT(widths[0], widths[1]);
  EXPECT_LT(widths[1], widths[2]);
  mactest::RemoveTree(dir);
}

}  // namespace
