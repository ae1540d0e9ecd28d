// The hint-replacement tool's Type 1 preview font: its subset and slots,
// the PFB through t1disasm and t1lint, FreeType rendering every glyph of it
// hinted, the font's own information untouched, and a two-master font
// written at an instance pulled into the design range.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "session/fontlist.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/weightvector.h"
#include "render/t1preview.h"
#include "tests/formats/postscript/t1writer_fixture.h"
#include "tests/formats/truetype/ttexport_hinted_support.h"
#include "tests/support/process.h"
#include "tests/support/system_files.h"

namespace {

namespace fs = std::filesystem;

// Building a std::string from a null pointer is undefined, so null gets a text of its own, which
// also keeps it distinct from an empty name.
std::string Text(const char* p) { return p ? std::string(p) : std::string("(null)"); }

// The preview font names its glyphs from the standard encoding.
class T1PreviewFont : public ::testing::Test {
 protected:
  // Runs once, before the first test; the scanned encodings are shared by the whole suite.
  static void SetUpTestSuite() { ENCODINGLIST::Scan(std::string(KORVANE_SOURCE_DIR) + "/data"); }
};

TEST_F(T1PreviewFont, NimbusSansSubsetPassesTheOraclesAndRendersHinted) {
  FONTLIST list;
  FONT* font = hintedtest::OpenFontFile(list, sysfiles::kNimbusSansPfb);
  ASSERT_TRUE(font);
  const int h = hintedtest::GlyphByName(*font, "H"), o = hintedtest::GlyphByName(*font, "o"),
            x = hintedtest::GlyphByName(*font, "x");
  ASSERT_GE(h, 0);
  // "H@Ox@o": H twice (once as "@"), o twice.
  const int O = hintedtest::GlyphByName(*font, "O");
  const T1_PREVIEW_GLYPHS g = BuildT1PreviewGlyphs(font, h, {h, h, O, x, h, o});
  // The first entry is the number of glyphs that follow. Then come glyph 0, the current glyph and
  // each new glyph of the text in order of first use.
  EXPECT_EQ(g.list, (std::vector<int32>{5, 0, h, O, x, o}));
  // A slot counts from the current glyph, so slot s is list[s + 2]: O is list[3] and has slot 1,
  // while each H has slot 0.
  EXPECT_EQ(g.slots, (std::vector<int32>{0, 0, 1, 2, 0, 3}));
  // The texts are copied before Build, so a later change to the font's strings cannot alter the
  // expected values.
  const std::string name = Text(font->info.font_name.get()), full = Text(font->info.full_name.get()),
                    family = Text(font->info.family_name.get()), weight = Text(font->info.weight.get());
  const double angle = font->info.italic_angle;
  const uint16 style = font->info.font_style;
  // Distinct nonzero values are set so that a Build which left these fields reset would be
  // noticed. The original values go back in after the checks.
  font->info.italic_angle = -12;
  font->info.font_style = 1;

  T1_PREVIEW_FONT preview;
  ASSERT_TRUE(preview.Build(font, nullptr, g.list, 4096));
  // rfind with position 0 can match only at the start, which makes this a prefix test.
  EXPECT_EQ(preview.FontName().rfind("KV3~T1~kv", 0), 0u);
  ASSERT_TRUE(fs::exists(preview.FontFile()));
  ASSERT_TRUE(fs::exists(preview.MetricsFile()));
  // The font's information is as it was.
  EXPECT_EQ(Text(font->info.font_name.get()), name);
  EXPECT_EQ(Text(font->info.full_name.get()), full);
  EXPECT_EQ(Text(font->info.family_name.get()), family);
  EXPECT_EQ(Text(font->info.weight.get()), weight);
  EXPECT_EQ(font->info.italic_angle, -12);
  EXPECT_EQ(font->info.font_style, 1);
  font->info.italic_angle = angle;
  font->info.font_style = style;

  // Error output is merged in so that the linter's messages show up on failure. The disassembler
  // runs without merging, as its output is parsed.
  const auto lint = testproc::Run({sysfiles::kT1Lint, preview.FontFile()}, testproc::STDERR::kMerged);
  EXPECT_EQ(lint.status, 0) << lint.out;
  const auto dis = testproc::Run({sysfiles::kT1Disasm, preview.FontFile()});
  ASSERT_EQ(dis.status, 0);
  EXPECT_NE(dis.out.find("/FontName /" + preview.FontName()), std::string::npos);
  // Only the subset: .notdef and four glyphs, named by their codes.
  std::vector<std::string> names;
  // Starting at /CharStrings keeps earlier entries out of the scan. A line such as "/question {"
  // has 11 characters, and dropping the slash and the last two leaves the 8 of the name.
  std::istringstream lines(dis.out.substr(dis.out.find("/CharStrings")));
  for (std::string line; std::getline(lines, line);)
    if (line.size() > 3 && line[0] == '/' && line.compare(line.size() - 2, 2, " {") == 0)
      names.push_back(line.substr(1, line.size() - 3));
  // Names follow the slot codes, not the source glyphs: slots 0 to 3 sit at codes 63 to 66, so the
  // source's x, in slot 2, is called "A" here.
  EXPECT_EQ(names, (std::vector<std::string>{".notdef", "question", "at", "A", "B"}));
  EXPECT_NE(dis.out.find("/CharStrings 5"), std::string::npos);

  FT_Face face = preview.Face();
  ASSERT_TRUE(face);
  EXPECT_EQ(face->num_glyphs, 5);
  EXPECT_EQ(std::string(face->family_name), preview.FontName());
  ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, 16), 0);
  for (int32 slot = 0; slot < 4; ++slot) {
    const FT_UInt index = FT_Get_Char_Index(face, T1PreviewCode(slot));
    // FreeType returns index 0 for a code the font does not map, which would otherwise render
    // .notdef unnoticed.
    ASSERT_NE(index, 0u) << slot;
    ASSERT_EQ(FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO), 0) << slot;
    // A minimum height shows that the glyph has real ink, since an empty outline also loads
    // without error.
    EXPECT_GT(face->glyph->bitmap.rows, 5u) << slot;
  }
  // The paths are copied first because they are needed after Remove to check that the files are
  // gone.
  const std::string pfb = preview.FontFile(), pfm = preview.MetricsFile();
  preview.Remove();
  EXPECT_FALSE(fs::exists(pfb));
  EXPECT_FALSE(fs::exists(pfm));
}

TEST_F(T1PreviewFont, FortyCharactersUseTheFirstThirtyTwo) {
  std::vector<int32> text;
  for (int i = 0; i < 40; ++i) text.push_back(10 + i);
  // No font is needed to build the list, since it only handles indices. The current glyph 5 is not
  // in the text, so it takes an entry of its own.
  const T1_PREVIEW_GLYPHS g = BuildT1PreviewGlyphs(nullptr, 5, text);
  EXPECT_EQ(g.slots.size(), 32u);
  EXPECT_EQ(g.list[0], 34);  // glyph 0, the current glyph and 32
  // The 32nd character is 10 + 31 = 41; glyphs 42 to 49 are left out.
  EXPECT_EQ(g.list.back(), 41);
}

TEST_F(T1PreviewFont, TwoMastersAtTheInstanceWithTheAxisPulledIntoItsRange) {
  std::unique_ptr<FONT> font = t1test::MultipleMasterFont(2);
  // Beyond the heavy end of the weight axis (200..900).
  const double beyond[4] = {1200, 0, 0, 0};
  WEIGHTVECTOR wv;
  wv.Init(2);
  font->axis->GetWeightVector(beyond, &wv);
  WEIGHTVECTOR clamped;
  // The result goes to a separate vector, so wv still describes the position at 1200 and can be
  // used for the build below.
  ClampInstance(font.get(), &wv, &clamped);
  double design[4];
  font->axis->GetDesignVector(&clamped, design);
  EXPECT_NEAR(design[0], 900, 0.01);
  // All the weight is on the second master, the heavy end of the axis.
  EXPECT_NEAR(clamped.x[1], 1.0, 1e-9);
  // The font written there renders as the heavy master does.
  int32 a = -1;
  // Either letter will do; the second lookup runs only if the first fails.
  ASSERT_TRUE(font->FindGlyph("H", &a, false) || font->FindGlyph("A", &a, false));
  T1_PREVIEW_FONT preview;
  // Build is given the unclamped wv, so matching the heavy master at the end shows that it pulls
  // the instance into range itself. The list {2, 0, a} puts the glyph in slot 0.
  ASSERT_TRUE(preview.Build(font.get(), &wv, {2, 0, a}, 4096));
  const auto lint = testproc::Run({sysfiles::kT1Lint, preview.FontFile()}, testproc::STDERR::kMerged);
  EXPECT_EQ(lint.status, 0) << lint.out;
  const auto dis = testproc::Run({sysfiles::kT1Disasm, preview.FontFile()});
  EXPECT_EQ(dis.out.find("/BlendDesignPositions"), std::string::npos) << "a single-master font";
  FT_Face face = preview.Face();
  ASSERT_TRUE(face);
  FT_Set_Pixel_Sizes(face, 0, 40);
  // Hinting is off so that the advance reflects the scaled font data alone.
  ASSERT_EQ(FT_Load_Glyph(face, FT_Get_Char_Index(face, T1PreviewCode(0)), FT_LOAD_NO_HINTING), 0);
  // The value is copied out because the same preview object is rebuilt below, after which its face
  // has to be fetched again.
  const FT_Pos heavy = face->glyph->metrics.horiAdvance;
  WEIGHTVECTOR master1;
  master1.Init(2);
  // Master 1 alone is the reference for the heavy end, and its advance must equal that of the
  // clamped instance.
  master1.SelectMaster(1);
  ASSERT_TRUE(preview.Build(font.get(), &master1, {2, 0, a}, 4096));
  face = preview.Face();
  FT_Set_Pixel_Sizes(face, 0, 40);
  ASSERT_EQ(FT_Load_Glyph(face, FT_Get_Char_Index(face, T1PreviewCode(0)), FT_LOAD_NO_HINTING), 0);
  EXPECT_EQ(face->glyph->metrics.horiAdvance, heavy);
}

}  // namespace
