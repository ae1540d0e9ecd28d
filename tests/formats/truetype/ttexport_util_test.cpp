// Helpers of the TrueType builder: typed table access, glyph accessors,
// clamping comparisons and custom table tags.
#include <gtest/gtest.h>

#include "formats/truetype/ttexport_util.h"
#include "formats/truetype/ttf_device.h"
#include "formats/truetype/ttf_font.h"
#include "formats/truetype/ttf_glyf.h"
#include "formats/truetype/ttf_head.h"
#include "formats/truetype/ttf_os2.h"
#include "model/glyph.h"

namespace {

// The typed getters must return the same objects as the kind lookup, and null for a table the font
// does not have.
TEST(TTExportUtil, TypedTablesOfANewFont) {
  TTF font;
  font.NewFont();
  EXPECT_EQ(font.GetHead(), font.Head());
  ASSERT_NE(font.GetOS2(), nullptr);
  EXPECT_EQ(static_cast<TTF_TABLE*>(font.GetOS2()), font.GetTable(TTK_OS2));
  // Tables the basic set does not have.
  EXPECT_EQ(font.GetLTSH(), nullptr);
  EXPECT_EQ(font.GetPCLT(), nullptr);
  EXPECT_EQ(font.GetVDMX(), nullptr);
  EXPECT_EQ(font.GetGasp(), nullptr);
  EXPECT_EQ(font.GetVhea(), nullptr);
  EXPECT_EQ(font.GetVmtx(), nullptr);
  font.AddTableOfKind(TTK_gasp, std::make_unique<gaspTABLE>(&font));
  EXPECT_NE(font.GetGasp(), nullptr);

  EXPECT_EQ(font.GetGlyphCount(), 0);
  font.Glyf()->CreateGlyphs(3);
  EXPECT_EQ(font.GetGlyphCount(), 3);
  EXPECT_EQ(font.GetGlyph(2), font.Glyf()->Glyph(2));
  // Three glyphs have the indexes 0 to 2; an index on either side of that range gives null.
  EXPECT_EQ(font.GetGlyph(3), nullptr);
  EXPECT_EQ(font.GetGlyph(-1), nullptr);

  // Without a glyf table the count falls to 0 and the glyph accessor gives null, so both can be
  // called on a font that has lost its outlines.
  font.RemoveTableOfKind(TTK_glyf);
  EXPECT_EQ(font.GetGlyphCount(), 0);
  EXPECT_EQ(font.GetGlyph(0), nullptr);
  font.RemoveTableOfKind(TTK_head);
  EXPECT_EQ(font.GetHead(), nullptr);
}

TEST(TTExportUtil, GlyphUnicodeCountAndName) {
  GLYPH g;
  EXPECT_EQ(g.GetUnicodeCount(), 0);
  EXPECT_EQ(g.GetName(), nullptr);
  g.SetUnicode(0, 0);  // a single value of 0 is no value
  EXPECT_EQ(g.GetUnicodeCount(), 0);
  g.AddUnicode(0x41);
  EXPECT_EQ(g.GetUnicodeCount(), 1);
  g.AddUnicode(0x391);
  g.AddUnicode(0x410);
  EXPECT_EQ(g.GetUnicodeCount(), 3);
  g.SetGlyphName("A");
  EXPECT_STREQ(g.GetName(), "A");
  g.SetGlyphName("a_name_longer_than_fifteen");
  EXPECT_STREQ(g.GetName(), "a_name_longer_than_fifteen");
}

TEST(TTExportUtil, ClampingComparisons) {
  EXPECT_EQ(MinShort(-5, 3), -5);
  EXPECT_EQ(MaxShort(-5, 3), 3);
  EXPECT_EQ(MinShort(-32768, 32767), -32768);
  // The comparison has to come before the narrowing to a byte: 300 cut to 8 bits is 44, which
  // would win over 200.
  EXPECT_EQ(MinByte(200, 300), 200);
  EXPECT_EQ(MaxByte(200, 100), 200);
  EXPECT_EQ(MinByte(200, 7), 7);
  // The larger of a byte and a 16-bit value keeps its low 8 bits.
  EXPECT_EQ(MaxByte(10, 0x123), 0x23);
  // Ties go to the lower integer, also below zero, where -0.5 becomes -1 and not 0.
  EXPECT_EQ(RoundHalfDown(0.5), 0.0);
  EXPECT_EQ(RoundHalfDown(1.5), 1.0);
  EXPECT_EQ(RoundHalfDown(-0.5), -1.0);
}

TEST(TTExportUtil, CustomTableTags) {
  char c[4];
  const uint32 w = TagWordFromText("TSIV");
  EXPECT_EQ(w, 0x56495354u);  // 'T' in the low byte
  TagWordToChars(w, c);
  EXPECT_EQ(std::string(c, 4), "TSIV");
  // A short text fills the low bytes, 'a' as 0x61 and 'b' as 0x62, and leaves the upper two at
  // zero.
  EXPECT_EQ(TagWordFromText("ab"), 0x6261u);
  EXPECT_EQ(TagWordFromText("toolong"), TagWordFromText("tool"));
  EXPECT_EQ(TagWordFromText(nullptr), 0u);
}

}  // namespace
