// Character codes to glyphs in each chart mode, and the grammar of typed
// glyph text.
#include <gtest/gtest.h>

#include "model/codepage.h"
#include "tests/model/font_fixture.h"

using namespace fonttest;

namespace {

class TextTest : public ::testing::Test {
 protected:
  Tables tables;
  FONT f;
  void SetUp() override {
    // 0 A, 1 B, 2 a, 3 b, 4 at, 5 slash, 6 backslash, 7 a long name, 8 space
    Put(f, MakeGlyph("A", {0x41}));
    Put(f, MakeGlyph("B", {0x42}));
    Put(f, MakeGlyph("a", {0x61}));
    Put(f, MakeGlyph("b", {0x62}));
    Put(f, MakeGlyph("at", {0x40}));
    Put(f, MakeGlyph("slash", {0x2F}));
    Put(f, MakeGlyph("backslash", {0x5C}));
    Put(f, MakeGlyph("averyveryverylongglyphnamethatgoesonandon"));
    Put(f, MakeGlyph("space", {0x20}));
    f.UpdateCellMap();  // encoding chart
  }
  std::vector<int32> Glyphs(const char* text, int32 at = -1, int32 capacity = 64) {
    std::vector<int32> out(static_cast<size_t>(capacity));
    int32 n = TextToGlyphs(out.data(), capacity, text, &f, nullptr, at);
    out.resize(static_cast<size_t>(n));
    return out;
  }
};

TEST_F(TextTest, Grammar) {
  struct {
    const char* text;
    int32 at;
    std::vector<int32> glyphs;
  } cases[] = {
      {"ab", -1, {2, 3}},
      {"@@", -1, {4, 4}},                // no meaning for the at sign
      {"a@b", 7, {2, 7, 3}},             // the at-sign value itself
      {"a@@b", 7, {2, 4, 3}},
      {"@", 40000, {40000}},             // appended without any test
      {"/A /B", -1, {0, 1}},             // the blank goes with the name
      {"/A/B", -1, {0, 1}},              // a slash ends one name and starts the next
      {"/A\n/B", -1, {0, 1}},
      {"/#41x", -1, {0}},                // four hex digits at most, the rest dropped
      {"/#00410", -1, {0}},
      {"/#zz", -1, {}},
      {"/70000", -1, {}},                // not a 16-bit code
      {"/65", -1, {0}},                  // a code: cell 65 of the encoding chart
      {"/65 b", -1, {0, 3}},
      {"\\u0041", -1, {0}},
      {"\\0041", -1, {0}},
      {"\\41", -1, {0}},
      {"\\41\\42", -1, {0, 1}},
      {"\\u41 b", -1, {0, 3}},
      {"\\g", -1, {}},
      {"//", -1, {5}},
      {"\\\\", -1, {6}},
      {"/nosuchglyph a", -1, {2}},       // unknown names are skipped
      {"/", -1, {}},
      {"a b", -1, {2, 8, 3}},            // a plain blank is a character
      {"", -1, {}},
  };
  for (auto& c : cases) EXPECT_EQ(Glyphs(c.text, c.at), c.glyphs) << c.text;
}

TEST_F(TextTest, LongNamesAreMatchedOnTheirFirst39Characters) {
  EXPECT_TRUE(Glyphs("/averyveryverylongglyphnamethatgoesonandon").empty());
  f.GetGlyph(7)->SetGlyphName("averyveryverylongglyphnamethatgoesonand");  // 39 characters
  f.ClearNameIndex();
  EXPECT_EQ(Glyphs("/averyveryverylongglyphnamethatgoesonandXYZ"), (std::vector<int32>{7}));
}

TEST_F(TextTest, PositionsAndCapacity) {
  int32 out[4];
  int32 pos[5];
  EXPECT_EQ(TextToGlyphs(out, 4, "ab", &f, pos, -1), 2);
  EXPECT_EQ(std::vector<int32>(pos, pos + 3), (std::vector<int32>{0, 1, 2}));
  EXPECT_EQ(TextToGlyphs(out, 4, "/A /B\\42", &f, pos, -1), 3);
  EXPECT_EQ(std::vector<int32>(pos, pos + 4), (std::vector<int32>{0, 3, 5, 8}));
  // Cut at the capacity; the positions still end with the text length.
  EXPECT_EQ(TextToGlyphs(out, 2, "abab", &f, pos, -1), 2);
  EXPECT_EQ(std::vector<int32>(pos, pos + 3), (std::vector<int32>{0, 1, 4}));
  pos[0] = 99;
  EXPECT_EQ(TextToGlyphs(out, 4, "", &f, pos, -1), 0);
  EXPECT_EQ(pos[0], 99);
  EXPECT_EQ(TextToGlyphs(out, 4, nullptr, &f, pos, -1), 0);
  EXPECT_EQ(TextToGlyphs(out, 4, "a", nullptr, pos, -1), 0);
}

TEST_F(TextTest, WideText) {
  // U+0391 is above 255: found through the glyphs' Unicode values.
  Put(f, MakeGlyph("Alpha", {0x391}));
  const uint16 text[] = {'a', 0x391, '/', 'B', ' ', '\\', '6', '2', 0};
  int32 out[8];
  int32 pos[9];
  EXPECT_EQ(TextToGlyphsW(out, 8, text, &f, pos, -1), 4);
  EXPECT_EQ(std::vector<int32>(out, out + 4), (std::vector<int32>{2, 9, 1, 3}));
  EXPECT_EQ(std::vector<int32>(pos, pos + 5), (std::vector<int32>{0, 1, 2, 5, 8}));
  // A wide character inside a name is narrowed to its low byte.
  const uint16 named[] = {'/', 0x141, 0};  // 0x41 after narrowing
  EXPECT_EQ(TextToGlyphsW(out, 8, named, &f, nullptr, -1), 1);
  EXPECT_EQ(out[0], 0);
}

TEST_F(TextTest, CodesInEachChartMode) {
  EXPECT_EQ(f.GlyphOfCode(0x41), 0);
  EXPECT_EQ(f.GlyphOfCode(0x43), -1);  // empty cell
  EXPECT_EQ(f.GlyphOfCode(-3), -1);
  // Unicode range chart: codes go through code page 1252 and the index.
  f.chartMode = kChartUnicodeRange;
  f.firstCode = 0x20;
  f.lastCode = 0x7F;
  f.UpdateCellMap();
  EXPECT_EQ(f.GlyphOfCode(0x41), 0);
  EXPECT_EQ(f.GlyphOfCode(0x43), 65535);  // the empty slot, passed on
  EXPECT_TRUE(Glyphs("C").empty());       // which the text conversion skips
  // A symbol font maps the codes to 0xF000 and up.
  Put(f, MakeGlyph("symA", {0xF041}));
  f.info.ms_charset = FONTINFO::kCharsetSymbol;
  f.UpdateCellMap();
  EXPECT_EQ(f.GlyphOfCode(0x41), 9);
  f.info.ms_charset = 0;
  // Glyph order without a Unicode index: the standard name, else the code.
  f.chartMode = kChartGlyphOrder;
  f.unicodeIndex.reset();
  f.UpdateCellMap();
  EXPECT_EQ(f.GlyphOfCode(0x41), 0);
  EXPECT_EQ(f.GlyphOfCode(0x43), 0x43);
  EXPECT_EQ(f.GlyphOfCode(0x80), 0x80);  // U+20AC Euro: no such glyph
  // Code page chart: the cell of the code.
  f.codepageTable = BuiltinEncodingTable(0) + 1;
  f.chartMode = kChartCodepage;
  f.UpdateCellMap();
  EXPECT_EQ(f.GlyphOfCode(0x62), 3);
  // No chart mode at all: the code itself.
  f.chartMode = 0;
  EXPECT_EQ(f.GlyphOfCode(0x62), 0x62);
}

TEST(StringTest, NarrowAndWiden) {
  const uint16 wide[] = {0x41, 0x1E9, 0xFF, 0x42, 0};
  char narrow[8];
  NarrowString(narrow, wide, 3);
  EXPECT_STREQ(narrow, "A\xE9\xFF");
  NarrowString(narrow, wide, 0);  // the first character is always copied
  EXPECT_STREQ(narrow, "A");
  uint16 back[8];
  WidenString(back, "\xE9z", 10);
  EXPECT_EQ(back[0], 0xE9);
  EXPECT_EQ(back[1], 'z');
  EXPECT_EQ(back[2], 0);
  NarrowString(nullptr, wide, 3);
  WidenString(back, nullptr, 3);
}

}  // namespace
