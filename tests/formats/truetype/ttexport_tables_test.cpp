// The font-wide tables the TrueType builder writes, read back by fontTools:
// names, 'head', 'post', 'OS/2', 'hhea', vertical tables, 'gasp', the
// character map in each mode, 'kern', custom tables, embedded bitmaps, the
// preview font and the feature definitions it cannot compile yet.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "formats/truetype/ttexport.h"
#include "formats/truetype/ttexport_util.h"
#include "model/codepage.h"
#include "model/otdata.h"
#include "model/strings.h"
#include "tests/formats/truetype/ttexport_support.h"

namespace {

using namespace ttexporttest;

// Builds a font in memory, writes it with the builder and compares the lines fontTools reports
// about the file. Tests change the font or the settings behind tables and then call Generate,
// often several times on the same font, so a later export in a test still sees what the earlier
// steps set. gtest makes a new fixture object for each test. tables is declared before font, so it
// is constructed first and destroyed last.
class TTExportTables : public ::testing::Test {
 protected:
  fonttest::Tables tables;
  FONT font{false};

  // AddSpecials fills indices 0 to 3, so the first glyph a test adds gets index 4. Expected values
  // such as "vmetric 4" or the 4 mapped from 0xF061 depend on this.
  void SetUp() override {
    font.info.upm = 1000;
    AddSpecials(font);
    font.GetGlyph(0)->SetGlyphName(".notdef");
  }
  int32 Add(GLYPH* g) { return fonttest::Put(font, g); }
  // Exports the fixture's font, runs the three readers and returns fontTools' reading. The check
  // is an EXPECT because gtest's ASSERT macros need a function returning void; after a failed
  // export CheckFont therefore still runs and adds its own failures.
  DUMP Generate(const char* name, uint32 flags = TTE_UNICODE, const int32* list = nullptr,
                uint32* notes = nullptr) {
    const fs::path out = Temp(name);
    EXPECT_EQ(Export(font, out, flags, list, nullptr, nullptr, notes), TTEXPORT_OK);
    return CheckFont(out);
  }
  static void Set(std::unique_ptr<char[]>* field, const char* text) { SetString(field, text); }
};

TEST_F(TTExportTables, NamesOfAFontWithoutNames) {
  Add(RectGlyph("A", {0x41}));
  const DUMP d = Generate("names0.ttf");
  // The same records are expected for the Macintosh (platform 1, Roman, English) and for Windows
  // (platform 3, Unicode, 1033 = US English).
  for (auto [p, e, l] : {std::tuple{1, 0, 0}, std::tuple{3, 1, 1033}}) {
    EXPECT_EQ(d.Name(p, e, l, 1), "Untitled");
    EXPECT_EQ(d.Name(p, e, l, 2), "Regular");
    EXPECT_EQ(d.Name(p, e, l, 3), "KORVANE30:TTEXPORT");
    // The full name is the family and the style joined without a blank, here "Untitled" +
    // "Regular".
    EXPECT_EQ(d.Name(p, e, l, 4), "UntitledRegular");
    EXPECT_EQ(d.Name(p, e, l, 5), "(none)");
    EXPECT_EQ(d.Name(p, e, l, 6), "Untitled");
    EXPECT_EQ(d.Name(p, e, l, 0), "(none)");
  }
}

TEST_F(TTExportTables, NamesFromTheFontInformation) {
  Add(RectGlyph("A", {0x41}));
  Set(&font.info.family_name, "Fine Old\xE9 Face");
  Set(&font.info.style_name, "Bold Italic");
  Set(&font.info.copyright, "\xA9 2026 Someone");
  Set(&font.info.version, "1.2");
  Set(&font.info.designer, "A. Designer");
  Set(&font.info.pref_family_name, "Fine Old");
  Set(&font.info.pref_style_name, "Face Bold Italic");
  {
    const DUMP d = Generate("names1.ttf");
    // The PostScript name drops blanks and letters outside ASCII.
    EXPECT_EQ(d.Name(3, 1, 1033, 6), "FineOldFace");
    EXPECT_EQ(d.Name(3, 1, 1033, 4), "Fine Old\\u00E9 FaceBold Italic");
    // Code page 1252 texts reach both platforms as the same characters.
    EXPECT_EQ(d.Name(1, 0, 0, 0), "\\u00A9 2026 Someone");
    EXPECT_EQ(d.Name(3, 1, 1033, 0), "\\u00A9 2026 Someone");
    EXPECT_EQ(d.Name(1, 0, 0, 1), "Fine Old\\u00E9 Face");
    // A plain version gets the prefix "Version "; tt_version, set further down, goes out word for
    // word and wins over it.
    EXPECT_EQ(d.Name(3, 1, 1033, 5), "Version 1.2");
    EXPECT_EQ(d.Name(3, 1, 1033, 9), "A. Designer");
    EXPECT_EQ(d.Name(3, 1, 1033, 16), "Fine Old");
  }
  // From here the explicit texts take over from the composed ones: the PostScript name was
  // "FineOldFace", made from the family, and now is font_name unchanged.
  Set(&font.info.tt_version, "Version 7.000");
  Set(&font.info.font_name, "FineOld-BoldItalic");
  Set(&font.info.full_name, "Fine Old Face Bold Italic");
  tables.Options().TTESmartMacNames = 1;
  {
    const DUMP d = Generate("names2.ttf");
    EXPECT_EQ(d.Name(3, 1, 1033, 5), "Version 7.000");
    EXPECT_EQ(d.Name(3, 1, 1033, 6), "FineOld-BoldItalic");
    EXPECT_EQ(d.Name(3, 1, 1033, 4), "Fine Old Face Bold Italic");
    // Smart Mac names: the Macintosh family and style are the preferred
    // ones; Windows keeps the family and style.
    EXPECT_EQ(d.Name(1, 0, 0, 1), "Fine Old");
    EXPECT_EQ(d.Name(1, 0, 0, 2), "Face Bold Italic");
    EXPECT_EQ(d.Name(3, 1, 1033, 1), "Fine Old\\u00E9 Face");
  }
  // The font's own records replace built ones with the same numbers; the
  // switch chooses built, own or both.
  font.ttinfo.SetName(3, 1, 0x409, 1, "Own Family");
  // 0x407 is 1031, German. The builder makes no record of its own in that language here, so this
  // one shows whether the font's own records were used.
  font.ttinfo.SetName(3, 1, 0x407, 1, "Eigene Familie");
  {
    const DUMP d = Generate("names3.ttf");
    EXPECT_EQ(d.Name(3, 1, 1033, 1), "Own Family");
    EXPECT_EQ(d.Name(3, 1, 1031, 1), "Eigene Familie");
  }
  // Value 1 keeps the built names only, so the German record disappears.
  tables.Options().exportSettings.TTEFontNames = 1;
  EXPECT_EQ(Generate("names4.ttf").Name(3, 1, 1031, 1), "(none)");
  // Value 2 keeps the font's own records only. Just the two Windows family names were stored, so
  // the style and the Macintosh names are gone.
  tables.Options().exportSettings.TTEFontNames = 2;
  {
    const DUMP d = Generate("names5.ttf");
    EXPECT_EQ(d.Name(3, 1, 1031, 1), "Eigene Familie");
    EXPECT_EQ(d.Name(3, 1, 1033, 2), "(none)");
    EXPECT_EQ(d.Name(1, 0, 0, 1), "(none)");
  }
}

TEST_F(TTExportTables, HeadPostAndHorizontalHeader) {
  Add(RectGlyph("A", {0x41}, 600));
  font.info.version_major = 1;
  font.info.version_minor = 500;
  font.info.italic_angle = -12.5;
  font.info.underline_position = -100;
  font.info.underline_thickness = 50;
  font.info.is_fixed_pitch = 1;
  font.info.font_style = 33;  // bold italic
  // head_flags mixes bits of the 'head' table with switches for the builder. Clearing just the
  // kHeadTableFlags part keeps the kHeadAddCharacters switch that AddSpecials set. The 0x12 asked
  // for does not come out unchanged, as the expected 11 shows.
  font.ttinfo.head_flags = (font.ttinfo.head_flags & ~kHeadTableFlags) | 0x0002 | 0x0010;
  font.ttinfo.head_creation[0] = 0x12345678;
  font.ttinfo.head_creation[1] = 0;
  font.ttinfo.head_lowest_rec_ppem = 7;
  font.ttinfo.head_font_direction_hint = 1;
  {
    // The revision is a 16.16 number: 1 x 65536 + 32767 = 98303. In 'post' the angle is -12.5 x
    // 65536 = -819200, and the underline moves from its centre to its top, -100 + 50 / 2 = -75.
    const DUMP d = Generate("head1.ttf");
    // 500 thousandths: 500 x 65.535 = 32767.5, halves round down.
    EXPECT_EQ(d.Line("head").substr(0, 50).rfind("revision 98303 flags 11 upm 1000 macstyle 3", 0), 0u)
        << d.Line("head");
    EXPECT_NE(d.Line("head").find("lowest 7 direction 1"), std::string::npos);
    // The italic angle keeps its fraction; the underline position is the
    // top of the underline.
    EXPECT_EQ(d.Line("post"), "angle -819200 underline -75 50 fixed 1");
    // Caret slope of -12.5 degrees: run = round(tan(12.5) x 1000).
    EXPECT_EQ(d.Line("hhea").substr(d.Line("hhea").find("caret")), "caret 1000 222 metrics 5");
  }
  // The minor part is limited to 999: 999 x 65.535 is about 65469, and 65536 + 65469 = 131005.
  // Unlimited, 1200 would give 78642, which spills over into the major number.
  font.info.version_minor = 1200;  // more than 999 thousandths
  font.info.italic_angle = -12.0;
  {
    const DUMP d = Generate("head2.ttf");
    EXPECT_EQ(d.Line("head").rfind("revision 131005 ", 0), 0u) << d.Line("head");
    EXPECT_NE(d.Line("hhea").find("caret 1000 213"), std::string::npos) << d.Line("hhea");
  }
}

TEST_F(TTExportTables, OS2Values) {
  Add(RectGlyph("A", {0x41}, 600));
  Add(RectGlyph("B", {0x42}, 600));
  // With -1 the weight has to come from the weight text, and "Bold" gives 700.
  font.info.weight_code = -1;
  Set(&font.info.weight, "Bold");
  // "Condensed" in the style name is the one hint of a width in this test, and the width class
  // expected is 3.
  Set(&font.info.style_name, "Condensed Bold");
  font.info.font_style = 32;
  std::memcpy(font.info.vendor, "KRVN", 4);
  for (int i = 0; i < 10; ++i) font.info.panose[i] = uint8(i + 1);
  font.ttinfo.os2_fs_type = 8;
  font.ttinfo.os2_s_typo_ascender = 800;
  font.ttinfo.os2_s_typo_descender = -200;
  font.ttinfo.os2_s_typo_line_gap = 90;
  font.ttinfo.os2_us_win_ascent = 950;
  font.ttinfo.os2_us_win_descent = 250;
  font.ttinfo.os2_y_strikeout_size = 51;
  font.ttinfo.os2_y_strikeout_position = 260;
  font.ttinfo.os2_x_avg_width = 432;
  font.ttinfo.head_flags |= kHeadCustomWinMetrics;
  // The x height and cap height are read from master 0 and come out as the "os2 v2" heights.
  font.masterSet.GetMaster(0)->x_height = 480;
  font.masterSet.GetMaster(0)->cap_height = 690;
  // The default character is given as a glyph name; the table holds its code, 0x42 = 66.
  SetString(&font.default_character, "B");
  // The automatic Windows metrics are switched off so that the stored 950 and 250 are kept. The
  // outlines reach just from 0 to 700, so those numbers cannot have been measured.
  tables.Options().exportSettings.TTEAutoWinAscDesc = 0;
  // These differ from the typo values 800, -200 and 90 on purpose of the check: a mix-up of the
  // two sets would show.
  font.ttinfo.hhea_ascender = 900;
  font.ttinfo.hhea_descender = -300;
  font.ttinfo.hhea_line_gap = 10;
  const DUMP d = Generate("os2.ttf");
  EXPECT_EQ(d.Line("os2 version"), "2 weight 700 width 3 fstype 8 selection 32 family 0 vendor KRVN");
  EXPECT_EQ(d.Line("os2 panose"), "1 2 3 4 5 6 7 8 9 10");
  const std::string typo = d.Line("os2 typo");
  EXPECT_EQ(typo.substr(0, typo.find(" first")), "800 -200 90 win 950 250 avg 432");
  EXPECT_NE(d.Line("os2 sub").find("strike 51 260"), std::string::npos);
  EXPECT_EQ(d.Line("os2 v2"), "xheight 480 capheight 690 default 66 break 32 context 0");
  EXPECT_EQ(d.Line("hhea").substr(0, 12), "900 -300 10 ");
  // Unicode ranges from the character map: Basic Latin, and Latin-1
  // Supplement for the no-break space that maps to the space.
  EXPECT_EQ(d.Line("os2 ranges").substr(0, 8), "3 0 0 0 ");
}

TEST_F(TTExportTables, CodePageRanges) {
  // Most of code page 1252: 220 of its codes with the 32 control codes.
  const uint16* ansi = BuiltinEncodingTable(0) + 1;
  int covered = 32;
  for (int c = 32; c < 256 && covered < 220; ++c) {
    // 0xFFFF marks a code without a character, and the space already has its glyph from
    // AddSpecials. Neither is counted, so the loop adds 220 - 32 = 188 glyphs before it stops.
    if (ansi[c] == 0xFFFF || ansi[c] == 0x20) continue;
    Add(Glyph(("g" + std::to_string(c)).c_str(), {ansi[c]}, 500));
    ++covered;
  }
  {
    const DUMP d = Generate("cp1.ttf");
    const std::string r = d.Line("os2 ranges");
    // The offset 10 is the length of "codepages "; stoul then reads the first number and stops at
    // the blank. Bit 0 stands for code page 1252.
    const uint32 cp1 = uint32(std::stoul(r.substr(r.find("codepages ") + 10)));
    EXPECT_TRUE(cp1 & 1) << r;
  }
  // Stored ranges replace the computed ones rather than adding to them: the glyphs still cover
  // code page 1252, yet the result is 4, not 5.
  font.ttinfo.os2_ul_code_page_range1 = 0x4;
  font.ttinfo.os2_ul_code_page_range2 = 0x80000000u;
  EXPECT_NE(Generate("cp2.ttf").Line("os2 ranges").find("codepages 4 2147483648"), std::string::npos);
}

TEST_F(TTExportTables, CharacterMapRules) {
  Add(RectGlyph("first", {0x41}));
  const int32 second = Add(RectGlyph("second", {0x41, 0x3A9}));
  const int32 emoji = Add(RectGlyph("u1F600", {}));
  // A name alone does not give a 16-bit code. This glyph has no Unicode value, so 0x42 must be
  // missing from the map, while u1F600 above is mapped by its name.
  Add(RectGlyph("uni0042", {}));
  Add(RectGlyph("u", {}));
  // TTE_NO_REORDER keeps the font's own indices in the file, so the results of Add can be compared
  // directly with the mapped values.
  const DUMP d = Generate("cmap.ttf", TTE_UNICODE | TTE_NO_REORDER);
  // The later glyph gets a value two glyphs have.
  EXPECT_EQ(d.Cmap(3, 1).at(0x41), second);
  EXPECT_EQ(d.Cmap(3, 1).at(0x3A9), second);
  // The glyph named by its code beyond the 16-bit range: a format 12 map
  // that also has every 16-bit mapping.
  ASSERT_TRUE(d.HasCmap(3, 10, 12));
  const auto full = d.Cmap(3, 10);
  EXPECT_EQ(full.at(0x1F600), emoji);
  EXPECT_EQ(full.at(0x41), second);
  EXPECT_EQ(full.at(0x20), 3);
  EXPECT_EQ(full.count(0x42), 0u);
  // The one extra entry is 0x1F600.
  EXPECT_EQ(full.size(), d.Cmap(3, 1).size() + 1);
}

// These names begin with u but give no code beyond 16 bits, so the (3, 10) subtable must not
// appear.
TEST_F(TTExportTables, NoFormat12WithoutGlyphsNamedByCode) {
  Add(RectGlyph("uni0041", {0x41}));
  Add(RectGlyph("u", {0x42}));
  Add(RectGlyph("uZZ", {0x43}));
  const DUMP d = Generate("cmap12none.ttf");
  EXPECT_FALSE(d.HasCmap(3, 10));
}

TEST_F(TTExportTables, SymbolFont) {
  font.info.ms_charset = FONTINFO::kCharsetSymbol;
  // A symbol font is mapped through the private range from 0xF000, so the space moves there too.
  font.GetGlyph(3)->SetUnicode(0xF020, 0);
  Add(RectGlyph("a", {0xF061}));
  const DUMP d = Generate("symbol.ttf");
  EXPECT_TRUE(d.HasCmap(3, 0));
  EXPECT_FALSE(d.HasCmap(3, 1));
  EXPECT_FALSE(d.HasCmap(0, 3));
  const auto win = d.Cmap(3, 0);
  EXPECT_EQ(win.at(0xF020), 3);
  EXPECT_EQ(win.at(0xF061), 4);
  // The Windows names follow the character map to encoding 0; under encoding 1 they would not be
  // found.
  EXPECT_EQ(d.Name(3, 0, 1033, 1), "Untitled");
  const std::string r = d.Line("os2 ranges");
  EXPECT_NE(r.find("codepages 2147483648 0"), std::string::npos) << r;
}

TEST_F(TTExportTables, CharacterMapFromTheFontWindowsCells) {
  // An encoding chart: the cells show glyphs by their names.
  FONT f(true);
  f.info.upm = 1000;
  AddSpecials(f);
  const int32 a = fonttest::Put(f, RectGlyph("A", {}));
  const int32 bullet = fonttest::Put(f, RectGlyph("periodcentered", {}));
  f.chartMode = kChartEncoding;
  // The cells are worked out from the glyphs and the chart mode, so this comes after both. The two
  // asserts below make sure the cells are right before the export relies on them.
  f.UpdateCellMap();
  ASSERT_EQ(f.GetCellGlyphIndex(65), a);
  ASSERT_EQ(f.GetCellGlyphIndex(183), bullet);
  const fs::path out = Temp("cells.ttf");
  // Without TTE_UNICODE the character map is taken from the cells instead of the glyphs' Unicode
  // values, of which A and periodcentered have none.
  ASSERT_EQ(Export(f, out, 0), TTEXPORT_OK);
  const DUMP d = CheckFont(out);
  const auto order = d.Order();
  // The builder may reorder the glyphs, so the index in the file is looked up by name. A missing
  // name gives the size of the list, which no map entry can equal.
  const int oa = int(std::find(order.begin(), order.end(), "A") - order.begin());
  const int ob = int(std::find(order.begin(), order.end(), "periodcentered") - order.begin());
  const auto win = d.Cmap(3, 1);
  EXPECT_EQ(win.at(0x41), oa);
  EXPECT_EQ(win.at(0xB7), ob);
  EXPECT_EQ(win.at(0x2219), ob);
  EXPECT_EQ(d.Cmap(1, 0).at(0x41), oa);
}

TEST_F(TTExportTables, Kerning) {
  FONT f(false);
  f.info.upm = 1000;
  AddSpecials(f);
  const int32 a = fonttest::Put(f, RectGlyph("A", {0x41}));
  const int32 v = fonttest::Put(f, RectGlyph("V", {0x56}));
  const int32 t = fonttest::Put(f, RectGlyph("T", {0x54}));
  f.GetGlyph(a)->SetKerning(v, -80, 0, 1, 1);
  // A pair of value 0 is left out of the file: "4 6" is not among the expected lines.
  f.GetGlyph(a)->SetKerning(t, 0, 0, 1, 1);
  f.GetGlyph(v)->SetKerning(a, -70, 0, 1, 1);
  f.GetGlyph(t)->SetKerning(a, -50, 0, 1, 1);
  {
    const fs::path out = Temp("kern1.ttf");
    ASSERT_EQ(Export(f, out, TTE_UNICODE | TTE_NO_REORDER), TTEXPORT_OK);
    EXPECT_EQ(CheckFont(out).All("kern"),
              (std::vector<std::string>{"4 5 -80", "5 4 -70", "6 4 -50"}));
  }
  {  // a subset without V: its pairs are left out
    // The first number of a list is the count of the glyph indices that follow it.
    const int32 list[] = {5, 0, 1, 2, 3, a};
    // T stands before A here, so in the file T is glyph 4 and A is glyph 5. The pair T A, "6 4" in
    // the full font, must be renumbered to "4 5".
    const int32 list2[] = {6, 0, 1, 2, 3, t, a};
    const fs::path out = Temp("kern2.ttf");
    ASSERT_EQ(Export(f, out, TTE_UNICODE, list), TTEXPORT_OK);
    EXPECT_EQ(CheckFont(out).Line("tables").find("kern"), std::string::npos);
    ASSERT_EQ(Export(f, out, TTE_UNICODE, list2), TTEXPORT_OK);
    EXPECT_EQ(CheckFont(out).All("kern"), (std::vector<std::string>{"4 5 -50"}));
  }
}

TEST_F(TTExportTables, KerningOfMasterZeroOnly) {
  // A two-master font: a pair that is 0 in master 0 is not written,
  // whatever the other master holds.
  FONT f(false);
  f.info.upm = 1000;
  // The Glyph helper makes glyphs of one master, so these are built by hand. They go in as
  // .notdef, A, B and get the indices 0, 1 and 2 that the kerning calls use.
  auto* a = new GLYPH(2);
  a->SetGlyphName("A");
  a->AddUnicode(0x41);
  auto* b = new GLYPH(2);
  b->SetGlyphName("B");
  b->AddUnicode(0x42);
  auto* n = new GLYPH(2);
  n->SetGlyphName(".notdef");
  for (GLYPH* g : {n, a, b}) {
    g->metrics[0].x = g->metrics[1].x = 500;
    AddRect(g, 0, 0, 400, 700);
    fonttest::Put(f, g);
  }
  a->SetKerning(2, 0, 0, 0, 1);
  a->SetKerning(2, -90, 1, 0, 1);
  // The pair has to exist in the glyph; otherwise its absence from the file would say nothing
  // about the builder.
  ASSERT_GE(a->FindKernPair(2), 0);
  b->SetKerning(1, -30, 0, 0, 1);
  const fs::path out = Temp("kern3.ttf");
  ASSERT_EQ(Export(f, out, TTE_UNICODE | TTE_NO_REORDER), TTEXPORT_OK);
  EXPECT_EQ(CheckFont(out).All("kern"), (std::vector<std::string>{"2 1 -30"}));
}

TEST_F(TTExportTables, VerticalTablesAndGasp) {
  GLYPH* g = RectGlyph("A", {0x41}, 600);
  // With the outline from 0 to 700, the top side bearing is 880 - 700 = 180 and the advance height
  // is 880 - (-120) = 1000.
  g->metrics[0].y = 880;  // vertical origin
  g->vsb[0] = -120;
  Add(g);
  font.ttinfo.head_flags |= kHeadVerticalMetrics;
  font.ttinfo.gasp = {{8, 2}, {0xFFFF, 3}};
  const DUMP d = Generate("vertical.ttf");
  EXPECT_EQ(d.Line("vhea"), "500 500 0 caret 0 1 0");
  // top side bearing: origin - yMax; advance height: origin - bottom.
  EXPECT_EQ(d.Line("vmetric 4"), "1000 180");
  EXPECT_EQ(d.Line("gasp"), "8:2 65535:3");
}

TEST_F(TTExportTables, PcltOnlyWhenTheFontAsksForIt) {
  Add(RectGlyph("A", {0x41}));
  // A reference, so setting exportTable later changes the font itself. The first export shows that
  // filled fields alone do not bring the table out.
  PCLTRECORD& p = font.pcl;
  p.fontNumber = 0x81000007u;
  p.pitch = 1372;
  p.xHeight = 1024;
  p.style = 0x0021;
  p.typeFamily = 0x1005;
  p.capHeight = 1400;
  p.symbolSet = 277;
  // The field is exactly 16 bytes, padded with blanks and without a terminating zero, hence
  // memcpy.
  std::memcpy(p.typeface, "Sample Face     ", 16);
  for (int i = 0; i < 8; ++i) p.characterComplement[i] = uint8(0xF0 + i);
  std::memcpy(p.fileName, "SMPF00", 6);
  p.strokeWeight = -2;
  p.widthType = 1;
  p.serifStyle = 0x42;
  EXPECT_EQ(Generate("nopclt.ttf").Line("pclt"), "(none)");
  p.exportTable = 1;
  // The stored values go out as they are, whatever the units per em.
  EXPECT_EQ(Generate("pclt.ttf").Line("pclt"),
            "2164260871 1372 1024 33 4101 1400 277 53616d706c6520466163652020202020 "
            "f0f1f2f3f4f5f6f7 534d50463030 -2 1 66");
}

TEST_F(TTExportTables, CustomTables) {
  Add(RectGlyph("A", {0x41}));
  font.ttinfo.gasp = {{0xFFFF, 2}};
  auto add = [&](const char* tag, std::vector<uint8> bytes, int32 flags) {
    FONTTABLE t;
    t.tag = TagWordFromText(tag);
    t.data = std::move(bytes);
    // A nonzero value here keeps the table out of the export, as TSIX shows.
    t.reserved = flags;
    font.truetypetables.push_back(std::move(t));
  };
  add("TSIV", {'v', 'o', 'l', 't'}, 0);
  add("TSIX", {1, 2, 3, 4}, 1);                           // excluded by the user
  add("gasp", {0, 0, 0, 1, 0xFF, 0xFF, 0, 0x0A}, 0);      // replaces the builder's
  add("head", {1, 2, 3}, 0);                              // never replaces the builder's
  const DUMP d = Generate("custom.ttf", TTE_UNICODE | TTE_CUSTOM_TABLES);
  EXPECT_EQ(d.Line("raw TSIV"), "766f6c74");
  EXPECT_EQ(d.Line("raw TSIX"), "(none)");
  EXPECT_EQ(d.Line("gasp"), "65535:10");
  EXPECT_EQ(d.Line("head").substr(0, 9), "revision ");
  // Without the flag the stored tables stay out.
  const DUMP plain = Generate("custom2.ttf");
  EXPECT_EQ(plain.Line("raw TSIV"), "(none)");
  EXPECT_EQ(plain.Line("gasp"), "65535:2");
}

TEST_F(TTExportTables, EmbeddedBitmaps) {
  GLYPH* g = RectGlyph("A", {0x41}, 600);
  IMAGESLOT slot;
  slot.size = 12;
  slot.a = 1;   // bearing x
  // The file stores the top instead of the bottom: -1 + 3 rows = 2, the fourth number of the
  // expected bitmap line.
  slot.b = -1;  // bottom
  slot.c = 7;   // advance
  slot.image = std::make_unique<IMAGE>();
  slot.image->Create(5, 3);  // all background
  // Rows bottom first: the bottom row has ink at x 0, the middle at x 1,
  // the top at x 4.
  slot.image->SetBit(0, 0, false);
  slot.image->SetBit(1, 1, false);
  slot.image->SetBit(4, 2, false);
  // The slot owns its image through a unique_ptr, so it is moved and must not be used afterwards.
  g->bitmaps.push_back(std::move(slot));
  Add(g);
  const DUMP d = Generate("bitmaps.ttf", TTE_UNICODE | TTE_BITMAPS);
  // Top row first: 0x08 (x 4), 0x40 (x 1), 0x80 (x 0).
  EXPECT_EQ(d.Line("bitmap A"), "5 3 1 2 7 084080");
  EXPECT_EQ(Generate("nobitmaps.ttf").Line("bitmap A"), "(none)");
}

TEST_F(TTExportTables, PreviewFont) {
  const int32 a = Add(RectGlyph("A", {0x41}, 600));
  const int32 b = Add(RectGlyph("B", {0x42}, 640));
  Set(&font.info.full_name, "Not In Preview");
  Set(&font.info.copyright, "Not in preview");
  font.ttinfo.os2_fs_type = 4;
  // With this switch on, the four special glyphs would lead the font and shift the expected
  // indices.
  font.ttinfo.head_flags &= ~kHeadAddCharacters;  // one leading glyph: .notdef
  const int32 list[] = {3, 0, b, a};
  const DUMP d = Generate("preview.ttf", TTE_PREVIEW | TTE_BITMAPS | TTE_UNICODE, list);
  EXPECT_EQ(d.Order(), (std::vector<std::string>{".notdef", "B", "A", "._kv_spacer"}));
  EXPECT_EQ(d.Line("glyph 0"), "empty");
  EXPECT_EQ(d.Line("metric 0"), "500 0");
  EXPECT_EQ(d.Line("metric 3"), "4096 0");
  const auto win = d.Cmap(3, 1);
  // Codes follow the position, 62 + glyph index, so B gets 63 and A gets 64 whatever their Unicode
  // values. Neither .notdef nor the spacer is mapped.
  EXPECT_EQ(win.at(63), 1);
  EXPECT_EQ(win.at(64), 2);
  EXPECT_EQ(win.size(), 2u);
  EXPECT_EQ(d.Name(3, 1, 1033, 4), "UntitledRegular");
  EXPECT_EQ(d.Name(3, 1, 1033, 0), "(none)");
  EXPECT_NE(d.Line("os2 version").find("fstype 0 "), std::string::npos) << d.Line("os2 version");
  const std::string r = d.Line("os2 ranges");
  EXPECT_EQ(r, "1 0 0 0 codepages 1 0");
}

TEST_F(TTExportTables, FeatureDefinitionsAreReportedNotCompiled) {
  Add(RectGlyph("A", {0x41}));
  font.otData = std::make_unique<OT_DATA>();
  font.otData->AddDefinition(std::make_unique<OT_FEATURE_INFO>("liga", "feature liga { } liga;"));
  uint32 notes = 0;
  const DUMP d = Generate("features.ttf", TTE_UNICODE, nullptr, &notes);
  // Skipping the features is a note, not an error: Generate still expects TTEXPORT_OK.
  EXPECT_TRUE(notes & TTE_NOTE_FEATURES_SKIPPED);
  EXPECT_EQ(d.Line("tables").find("GSUB"), std::string::npos);
  // When the export of features is switched off, nothing was asked for and skipped, so the note
  // stays away. Export overwrites notes on each call, so the bit from the first run cannot linger.
  tables.Options().exportSettings.TTEExportOT = 0;
  Generate("features2.ttf", TTE_UNICODE, nullptr, &notes);
  EXPECT_EQ(notes & TTE_NOTE_FEATURES_SKIPPED, 0u);
}

}  // namespace
