/*
 * Tests the OS/2 table: defaults scaled to the em size, the byte layout of each version, the range
 * bits, and the values computed from the rest of the font. Layout tests write a table, have an
 * outside decoder list its fields and then parse it again. Computed values depend on the character
 * map and the glyphs of the same font, so Os2Font sets up all three tables together. The tests
 * fill map and glyphs first and call the Compute methods afterwards, since those work on what is
 * there at the time of the call.
 */
#include "formats/truetype/ttf_os2.h"

#include <gtest/gtest.h>

#include "formats/truetype/tt_tables_support.h"
#include "formats/truetype/ttf_cmap.h"
#include "formats/truetype/ttf_glyf.h"
#include "formats/truetype/ttf_head.h"
#include "formats/truetype/ttf_post.h"

using namespace tttest;

namespace {

// The script's output is read as pairs split at white space, so a field name or value must not
// contain a blank, or later pairs would shift.
std::map<std::string, std::string> DecodeWithFontTools(const std::vector<uint8>& bytes) {
  std::string file = TempPath("os2.bin"), out;
  WriteFile(file, bytes);
  EXPECT_EQ(Python({DataPath("decode_table.py"), "OS/2", file}, &out), 0) << out;
  std::map<std::string, std::string> fields;
  std::istringstream in(out);
  for (std::string k, v; in >> k >> v;) fields[k] = v;
  return fields;
}

// A font whose glyphs have the given names, advance widths and boxes, with
// a Windows Unicode map (or a symbol map).
struct Os2Font {
  TTF font{0};
  // These point at tables tied to the font above. A copy of this struct would keep pointing at the
  // tables of the original.
  OS2TABLE* os2;
  cmapTABLE* cmap;
  glyfTABLE* glyf;
  Os2Font() {
    os2 = PutTable(font, TTK_OS2, new OS2TABLE(&font, 0, 0, 0));
    cmap = PutTable(font, TTK_cmap, new cmapTABLE(&font, 0, 0, 0));
    os2->ResetState();
    cmap->ResetState();
    glyf = font.Glyf();
  }
  // Glyph indexes follow the order of the calls, so the first glyph added is glyph 0 and the maps
  // in the tests count from there.
  void AddGlyph(const char* name, uint16 advance, int16 yMin, int16 yMax) {
    auto g = std::make_unique<TTGLYPH>();
    g->SetPostName(name);
    g->advanceWidth = advance;
    g->yMin = yMin;
    g->yMax = yMax;
    glyf->AddGlyph(std::move(g));
  }
};

}  // namespace

TEST(Os2Table, DefaultsFollowUnitsPerEm) {
  TTF font(0);
  // Must be set before ResetState, which derives the defaults from it at that moment.
  font.Head()->unitsPerEm = 1000;
  OS2TABLE t(&font, 0, 0, 0);
  t.ResetState();
  EXPECT_EQ(t.ySubscriptYOffset, 140);
  EXPECT_EQ(t.ySuperscriptYOffset, 470);
  EXPECT_EQ(t.yStrikeoutSize, 50);
  EXPECT_EQ(t.yStrikeoutPosition, 250);
  EXPECT_EQ(t.sTypoAscender, 750);
  EXPECT_EQ(t.sTypoDescender, -170);
  EXPECT_EQ(t.sTypoLineGap, 30);
  EXPECT_EQ(t.sxHeight, 500);
  EXPECT_EQ(t.sCapHeight, 750);
  EXPECT_EQ(t.usWeightClass, 400);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(t.achVendID), 4), "RIRO");
  font.Head()->unitsPerEm = 2048;
  t.ResetState();
  // 14% of 2048 is 286.72, cut to 286. The descender, 17% or -348.16, is cut towards zero to -348.
  EXPECT_EQ(t.ySubscriptYOffset, 286);  // truncated
  EXPECT_EQ(t.sTypoDescender, -348);
}

TEST(Os2Table, EachVersionWritesItsOwnBytes) {
  TTF font(0);
  OS2TABLE t(&font, 0, 0, 0);
  t.ResetState();
  t.usWeightClass = 700;
  t.ulCodePageRange1 = 0x2000009F;
  t.sCapHeight = 1456;
  t.usMaxContext = 3;
  // version: bytes written, version written
  const int cases[][3] = {{0, 78, 0}, {1, 86, 1}, {2, 96, 2}, {4, 96, 4}, {5, 96, 4}};
  for (auto c : cases) {
    SCOPED_TRACE(c[0]);
    t.version = uint16(c[0]);
    std::vector<uint8> b = TableBytes(t);
    ASSERT_EQ(b.size(), size_t(c[1]));
    auto f = DecodeWithFontTools(b);
    EXPECT_EQ(f["version"], std::to_string(c[2]));
    EXPECT_EQ(f["usWeightClass"], "700");
    if (c[2] >= 1) {
      EXPECT_EQ(f["ulCodePageRange1"], std::to_string(0x2000009F));
    }
    if (c[2] >= 2) {
      EXPECT_EQ(f["sCapHeight"], "1456");
      EXPECT_EQ(f["usMaxContext"], "3");
    }
    auto back = TableFrom<OS2TABLE>(&font, b);
    EXPECT_EQ(back->error, 0);
    EXPECT_EQ(back->usWeightClass, 700);
    // Version 0 has no room for the code page bits, so they come back as 0 although t still holds
    // them.
    EXPECT_EQ(back->ulCodePageRange1, c[2] >= 1 ? 0x2000009Fu : 0u);
  }
  // The oldest 68-byte tables read with zero typographic metrics; anything
  // else cut short is an error.
  t.version = 0;
  std::vector<uint8> b = TableBytes(t);
  // 68 bytes end just before sTypoAscender; 70 bytes cut through the group that starts there and
  // are refused.
  auto old = TableFrom<OS2TABLE>(&font, std::vector<uint8>(b.begin(), b.begin() + 68));
  EXPECT_EQ(old->error, 0);
  EXPECT_EQ(old->sTypoAscender, 0);
  EXPECT_EQ(TableFrom<OS2TABLE>(&font, std::vector<uint8>(b.begin(), b.begin() + 70))->error, 4);
}

TEST(Os2Table, RangeBits) {
  TTF font(0);
  OS2TABLE t(&font, 0, 0, 0);
  t.SetUnicodeRange(0, true);
  t.SetUnicodeRange(127, true);
  // Bit n goes to word n / 32, so 127 is the top bit of word 3. 128 lies past the last word and is
  // ignored, as is 64 for the code pages, while 33 becomes bit 1 of the second code page word.
  t.SetUnicodeRange(128, true);
  t.SetCodePageRange(64, true);
  t.SetCodePageRange(33, true);
  EXPECT_EQ(t.ulUnicodeRange[0], 1u);
  EXPECT_EQ(t.ulUnicodeRange[3], 0x80000000u);
  EXPECT_EQ(t.ulCodePageRange1, 0u);
  EXPECT_EQ(t.ulCodePageRange2, 2u);
  t.SetUnicodeRange(0, false);
  EXPECT_EQ(t.ulUnicodeRange[0], 0u);
}

TEST(Os2Table, UnicodeRangesFromTheWindowsMap) {
  Os2Font f;
  f.AddGlyph(".notdef", 500, 0, 0);
  TTcmapSubtable* win = GetOrCreateSubtableOfFormat(f.cmap, 3, 1, 4);
  // Basic Latin: 95 of 128; Greek 0x370-0x3FF: 72 of 144; Cyrillic: 1 of 256.
  for (uint32 c = 0x20; c < 0x7F; ++c) *win->GetGlyphRef(c) = 1;
  for (uint32 c = 0x370; c < 0x370 + 72; ++c) *win->GetGlyphRef(c) = 1;
  *win->GetGlyphRef(0x416) = 1;
  f.os2->ulUnicodeRange[2] = 1u << (70 - 64);  // Tibetan, which the map lacks, is cleared
  // The argument is a percentage that has to be reached. Latin has 74%, Greek exactly 50% and so
  // still passes, and Cyrillic is below 1%. At 51 Greek drops out.
  f.os2->ComputeUnicodeRanges(50);
  EXPECT_EQ(f.os2->ulUnicodeRange[0], (1u << 0) | (1u << 7));
  EXPECT_EQ(f.os2->ulUnicodeRange[2], 0u);
  f.os2->ComputeUnicodeRanges(0);  // any mapped code
  EXPECT_EQ(f.os2->ulUnicodeRange[0], (1u << 0) | (1u << 7) | (1u << 9));
  f.os2->ComputeUnicodeRanges(51);
  EXPECT_EQ(f.os2->ulUnicodeRange[0], 1u << 0);
  // A symbol map clears all ranges.
  GetOrCreateSubtableOfFormat(f.cmap, 3, 0, 4);
  // The Windows Unicode map is still in the font; the presence of the symbol map alone decides.
  f.os2->ComputeUnicodeRanges(50);
  EXPECT_EQ(f.os2->ulUnicodeRange[0], 0u);
}

TEST(Os2Table, MetricsFromGlyphsAndMap) {
  Os2Font f;
  f.AddGlyph(".notdef", 1000, -500, 1500);  // glyph 0 never counts
  const char* letters = "abcdefghijklmnopqrstuvwxyz";
  for (const char* p = letters; *p; ++p) f.AddGlyph(std::string(1, *p).c_str(), 600, -200, 700);
  f.AddGlyph("space", 300, 0, 0);
  f.AddGlyph("Agrave", 900, -10, 950);
  TTcmapSubtable* win = GetOrCreateSubtableOfFormat(f.cmap, 3, 1, 4);
  for (int i = 0; i < 26; ++i) *win->GetGlyphRef(0x61 + uint32(i)) = uint16(1 + i);
  *win->GetGlyphRef(0x20) = 27;
  *win->GetGlyphRef(0xC0) = 28;
  *win->GetGlyphRef(0x2122) = 28;  // in code page 1252 (0x99)
  f.os2->ComputeMetrics();
  // Weighted: (600 x 834 + 300 x 166) / 1000
  EXPECT_EQ(f.os2->xAvgCharWidth, (600 * 834 + 300 * 166) / 1000);
  // The top comes from Agrave; the 1500 of glyph 0 is left out.
  EXPECT_EQ(f.os2->usWinAscent, 950);
  EXPECT_EQ(f.os2->usWinDescent, 200);
  EXPECT_EQ(f.os2->usFirstCharIndex, 0x20);
  EXPECT_EQ(f.os2->usLastCharIndex, 0x2122);
  // Kept when set; the plain average without the letter "q".
  static_cast<TTGLYPH*>(f.glyf->Child(17))->SetPostName("qq");
  f.os2->usWinAscent = 1234;
  f.os2->ComputeMetrics();
  // Renaming glyph 17 is enough to switch to the plain average, although the map still has a code
  // for "q": letters are found by glyph name. This average does include glyph 0, and 17800 / 29 is
  // cut to 613.
  EXPECT_EQ(f.os2->xAvgCharWidth, (1000 + 26 * 600 + 300 + 900) / 29);
  EXPECT_EQ(f.os2->usWinAscent, 1234);
  // A map without codes.
  Os2Font g;
  g.AddGlyph(".notdef", 500, 0, 0);
  GetOrCreateSubtableOfFormat(g.cmap, 3, 1, 4);
  g.os2->ComputeMetrics();
  // With no codes to take a minimum or maximum from, both ends must be 0 rather than a leftover
  // start value.
  EXPECT_EQ(g.os2->usFirstCharIndex, 0);
  EXPECT_EQ(g.os2->usLastCharIndex, 0);
}
