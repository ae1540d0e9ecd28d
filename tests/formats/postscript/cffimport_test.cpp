// The CFF import into the font model, on hand-built tables: font
// information, zones and stem snaps with their clean-up and capacity
// limits, multiple-master entries and the design space from 'fvar', the
// glyph set (names, encoding, widths per Font DICT, accent components),
// progress and cancelling, and broken tables.
#include "formats/postscript/cffimport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "cfftestbuild.h"
#include "formats/postscript/cffaxes.h"
#include "formats/truetype/ttf_file.h"
#include "model/binio.h"
#include "model/designspace.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/glyphhints.h"

namespace {

using namespace cfftest;

// Encodings 1 and 2 come from the program's data folder.
class CffImport : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(ENCODINGLIST::Scan(std::string(KORVANE_SOURCE_DIR) + "/data"));
  }
};

// A DICT real in nibble form ("-12.5", "1e-3" style with E and E-).
Bytes Real(const std::string& text) {
  // Collects half-bytes first and packs them in pairs afterwards. "-12.5" becomes E 1 2 A 5 F,
  // stored as 1E E1 2A 5F, where 1E (30) marks a real.
  std::vector<int> nib;
  for (size_t i = 0; i < text.size(); i++) {
    char c = text[i];
    if (c >= '0' && c <= '9') nib.push_back(c - '0');
    if (c == '.') nib.push_back(0xA);
    if (c == '-') nib.push_back(0xE);
    // "E-" is one half-byte, C. The minus is skipped here, or the loop would add a sign half-byte
    // after it.
    if (c == 'E' && i + 1 < text.size() && text[i + 1] == '-') {
      nib.push_back(0xC);
      i++;
    } else if (c == 'E') {
      nib.push_back(0xB);
    }
  }
  nib.push_back(0xF);
  // One F ends the number. A second fills the last byte when the count is odd, as for "12.5": 1 2
  // A 5 F F.
  if (nib.size() % 2) nib.push_back(0xF);
  Bytes out = {30};
  for (size_t i = 0; i < nib.size(); i += 2) out.push_back(uint8(nib[i] << 4 | nib[i + 1]));
  return out;
}

// Writes the bytes as "#XX" tokens for the builder's DICT text. The spaces around them keep a
// number before or after from running into the first or last token.
std::string Hex(const Bytes& b) {
  std::string s;
  char buf[8];
  for (uint8 v : b) std::snprintf(buf, sizeof buf, " #%02X", v), s += buf;
  return s + " ";
}

// Escaped DICT operators the test builder has no names for.
const std::string kUniqueID = " #0D ";
// #0C is the escape byte, and the byte after it chooses the operator. The spaces at both ends
// allow these strings to be joined directly to operands, as in "1" + kIsFixedPitch.
const std::string kIsFixedPitch = " #0C #01 ";
const std::string kUnderlinePosition = " #0C #03 ";
const std::string kUnderlineThickness = " #0C #04 ";
const std::string kMultipleMaster = " #0C #18 ";
const std::string kBlendAxisTypes = " #0C #1A ";
const std::string kFamilyBlues = " #08 ";
const std::string kFamilyOtherBlues = " #09 ";
const std::string kBlueShift = " #0C #0A ";
const std::string kBlueFuzz = " #0C #0B ";
const std::string kStemSnapH = " #0C #0C ";
const std::string kStemSnapV = " #0C #0D ";
const std::string kForceBold = " #0C #0E ";
const std::string kForceBoldThreshold = " #0C #0F ";
const std::string kLenIV = " #0C #10 ";

// The smallest font the tests use, with glyph 0 alone, so a DICT test cannot fail because of an
// outline.
CFFSPEC OneGlyph() {
  CFFSPEC s;
  s.charstrings = {T2("endchar")};
  return s;
}

// One import with its input and results. The table bytes are kept here because ReadFont is handed
// a pointer to them; they live as long as the font and the import do.
struct IMPORTED {
  FONT font;
  CFF_IMPORT import;
  Bytes table;
  int result = 0;
};

// Reads a table into a fresh font, after the 'fvar' bytes when given.
void Import(IMPORTED* in, const Bytes& table, const Bytes* fvar = nullptr,
            CFFProgress progress = nullptr) {
  in->table = table;
  if (fvar) {
    // The axes must be read first, because MultipleMaster in the Top DICT is checked against them.
    // ASSERT needs a function returning void, which is why the outcome goes into the struct.
    ASSERT_EQ(0, in->import.ReadVariationAxes(fvar->data(), int32(fvar->size()), &in->font));
  }
  in->result = in->import.ReadFont(in->table.data(), int32(in->table.size()), &in->font,
                                   progress, 0);
}

// Shorthand for the record of master m, where the values that differ between masters are kept.
const MASTER_INFO& M(const FONT& f, int m) { return f.masterSet.masters[m]; }

// Copies the first n values so that a list can be compared as a whole. The count comes from the
// font information and must not exceed the list.
std::vector<int32> Values(const int32* list, int n) { return std::vector<int32>(list, list + n); }

// ---- Top DICT ----

TEST_F(CffImport, TopDictFillsTheFontInformation) {
  CFFSPEC s = OneGlyph();
  s.name = "Test-Regular";
  // The standard strings take the numbers 0 to 390, so a font's own strings start at 391: "Version
  // 1.5" is 391 and "(c) Someone" is 396.
  s.strings = {"Version 1.5", "Notice text", "Test Regular", "Test", "Regular", "(c) Someone"};
  s.topDict = "391 version 392 Notice 393 FullName 394 FamilyName 395 Weight 396 Copyright " +
              std::string("-50 -250 1200 900 FontBBox 4711") + kUniqueID + "1 2 3 XUID 1" +
              kIsFixedPitch + Hex(Real("-12.5")) + "#0C #02 -120" + kUnderlinePosition + "60" +
              kUnderlineThickness + Hex(Real(".0005")) + "0 " + Hex(Real(".0002")) +
              Hex(Real(".0005")) + "0 0 FontMatrix";
  IMPORTED in;
  Import(&in, BuildCff(s));
  ASSERT_EQ(0, in.result);
  const FONTINFO& fi = in.font.info;
  EXPECT_STREQ("Test-Regular", fi.font_name.get());
  EXPECT_STREQ("Version 1.5", fi.version.get());
  EXPECT_STREQ("Notice text", fi.notice.get());
  EXPECT_STREQ("Test Regular", fi.full_name.get());
  EXPECT_STREQ("Test", fi.family_name.get());
  EXPECT_STREQ("Regular", fi.weight.get());
  EXPECT_STREQ("(c) Someone", fi.copyright.get());
  EXPECT_EQ(4711, fi.unique_id);
  ASSERT_EQ(3, fi.xuid_num);
  EXPECT_EQ((std::vector<int32>{1, 2, 3}), Values(fi.xuid, 3));
  EXPECT_EQ(1, fi.is_fixed_pitch);
  EXPECT_DOUBLE_EQ(-12.5, fi.italic_angle);
  EXPECT_EQ(-120, fi.underline_position);
  EXPECT_EQ(60, fi.underline_thickness);
  const MASTER_INFO& m = M(in.font, 0);
  EXPECT_EQ(-50, m.bbox[0]);
  EXPECT_EQ(-250, m.bbox[1]);
  EXPECT_EQ(1200, m.bbox[2]);
  EXPECT_EQ(900, m.bbox[3]);
  EXPECT_DOUBLE_EQ(0.0005, m.matrix[0]);
  // FontMatrix was given as .0005 0 .0002 .0005 0 0, so the slant is the third operand and lands
  // at index 2.
  EXPECT_DOUBLE_EQ(0.0002, m.matrix[2]);
  EXPECT_DOUBLE_EQ(0.0005, m.matrix[3]);
  // Without axes there is one master, and it keeps its default name.
  EXPECT_STREQ("Untitled", in.font.axis->masters[0].name);
  // A table that is read completely leaves no messages. Those are for values that were dropped and
  // for reads that stopped.
  EXPECT_TRUE(in.import.messages.empty());
}

TEST_F(CffImport, OperandCountsOfTheDictOperators) {
  // Each case puts one operator into the Top DICT or the Private DICT. Too few operands is an
  // error for the operators tried here. Extra ones are an error for some, while UniqueID takes the
  // top one and passes.
  struct CASE {
    std::string top;
    std::string priv;
    int result;
  } cases[] = {
      {"391 392 Notice", "", CFF_ERR_STACK_FULL},
      {"FullName", "", CFF_ERR_TOO_FEW},
      {"1 2 3 FontBBox", "", CFF_ERR_TOO_FEW},
      {"1 2 3 4 5 FontBBox", "", CFF_ERR_STACK_FULL},
      {kUniqueID, "", CFF_ERR_TOO_FEW},
      {"1 2 3 4 5" + kUniqueID, "", 0},  // the top operand counts
      {kUnderlinePosition, "", CFF_ERR_TOO_FEW},
      {"1 2 3 4 5 FontMatrix", "", CFF_ERR_TOO_FEW},
      {"", "StdHW", CFF_ERR_TOO_FEW},
      {"", "1 2 StdVW", CFF_ERR_STACK_FULL},
      {"", "1 2" + kBlueShift, CFF_ERR_STACK_FULL},
      {"", kForceBold, CFF_ERR_TOO_FEW},
      {"", "1 2" + kLenIV, CFF_ERR_STACK_FULL},
      {"", "4" + kLenIV, 0},
      {"", "1 2 3 #0C #11", 0},  // LanguageGroup is not read
  };
  for (const CASE& c : cases) {
    CFFSPEC s = OneGlyph();
    // Two strings make 391 and 392 valid, so a failing case fails on its operand count and not on
    // a missing string.
    s.strings = {"a", "b"};
    s.topDict = c.top;
    // A font that is not CID-keyed has one Private DICT, which the builder takes from the first
    // entry.
    s.fds[0].privateDict = c.priv;
    IMPORTED in;
    Import(&in, BuildCff(s));
    EXPECT_EQ(c.result, in.result) << "'" << c.top << "' '" << c.priv << "'";
  }
}

TEST_F(CffImport, XuidKeepsTwentyValues) {
  CFFSPEC s = OneGlyph();
  // Writes the values 1 to 23, each equal to its position, so the test can see which ones survive.
  for (int i = 1; i <= 23; i++) s.topDict += std::to_string(i) + " ";
  s.topDict += "XUID";
  IMPORTED in;
  Import(&in, BuildCff(s));
  ASSERT_EQ(0, in.result);
  EXPECT_EQ(20, in.font.info.xuid_num);
  // The first twenty are kept and the last three dropped: index 19 holds 20.
  EXPECT_EQ(20, in.font.info.xuid[19]);
  // Dropping values is not an error. The read succeeds and one message names the list.
  ASSERT_EQ(1u, in.import.messages.size());
  EXPECT_NE(std::string::npos, in.import.messages[0].find("XUID"));
}

// ---- Private DICT ----

TEST_F(CffImport, PrivateDictValuesAndSortedZones) {
  CFFSPEC s = OneGlyph();
  // Zone lists are stored as differences. BlueValues -15 15 500 15 add up to -15, 0, 500, 515;
  // OtherBlues -250 10 give -250, -240; FamilyOtherBlues -240 20 give -240, -220.
  s.fds[0].privateDict = "-15 15 500 15 BlueValues -250 10 OtherBlues 100 -300 50 10" +
                         kFamilyBlues + "-240 20" + kFamilyOtherBlues + Hex(Real(".05")) +
                         "#0C #09 5" + kBlueShift + "0" + kBlueFuzz + "1" + kForceBold +
                         Hex(Real(".25")) + kForceBoldThreshold;
  IMPORTED in;
  Import(&in, BuildCff(s));
  ASSERT_EQ(0, in.result);
  const FONTINFO& fi = in.font.info;
  const MASTER_INFO& m = M(in.font, 0);
  ASSERT_EQ(4, fi.blue_values_num);
  EXPECT_EQ((std::vector<int32>{-15, 0, 500, 515}), Values(m.blue_values, 4));
  ASSERT_EQ(2, fi.other_blues_num);
  EXPECT_EQ((std::vector<int32>{-250, -240}), Values(m.other_blues, 2));
  // Deltas 100 -300 50 10 give 100 -200 -150 -140, sorted.
  ASSERT_EQ(4, fi.family_blues_num);
  EXPECT_EQ((std::vector<int32>{-200, -150, -140, 100}), Values(m.family_blues, 4));
  ASSERT_EQ(2, fi.family_other_blues_num);
  EXPECT_EQ((std::vector<int32>{-240, -220}), Values(m.family_other_blues, 2));
  EXPECT_DOUBLE_EQ(0.05, m.blue_scale);
  EXPECT_EQ(5, m.blue_shift);
  EXPECT_EQ(0, m.blue_fuzz);
  EXPECT_EQ(1, m.force_bold);
  EXPECT_DOUBLE_EQ(0.25, in.font.masterSet.forceBoldThreshold);
  // No stems given: the model's defaults stay, and no snaps appear.
  EXPECT_EQ(0, fi.stem_snap_h_num);
  EXPECT_EQ(0, fi.stem_snap_v_num);
  EXPECT_EQ(0, in.font.ttinfo.vstem_data.count);
}

TEST_F(CffImport, BlueScaleZeroKeepsTheDefault) {
  CFFSPEC s = OneGlyph();
  // #0C #09 is BlueScale. A zero operand counts as not given.
  s.fds[0].privateDict = "0 #0C #09";
  IMPORTED in;
  Import(&in, BuildCff(s));
  ASSERT_EQ(0, in.result);
  // The expected value is taken from a fresh record, not written as a number, so the test follows
  // the model's default.
  EXPECT_DOUBLE_EQ(MASTER_INFO().blue_scale, M(in.font, 0).blue_scale);
}

TEST_F(CffImport, StandardStemsLeadTheirSnapLists) {
  // Private DICT text with the expected horizontal and vertical snaps. In the first case the
  // deltas 70 10 give 70 and 80; 80 is also the standard stem, so it moves to the front and
  // appears once.
  struct CASE {
    std::string priv;
    std::vector<int32> h, v;
  } cases[] = {
      // The duplicate of the standard stem goes, the standard stem leads.
      {"80 StdHW 70 10" + kStemSnapH, {80, 70}, {}},
      // Without snaps the standard stem is the one snap.
      {"90 StdVW", {}, {90}},
      // Snaps that lack the standard stem get it in front, sorted behind.
      {"88 StdVW 120 -40 10" + kStemSnapV, {}, {88, 80, 90, 120}},
      // Snaps without a standard stem are only sorted.
      {"120 -40" + kStemSnapH, {80, 120}, {}},
      {"", {}, {}},
  };
  for (const CASE& c : cases) {
    CFFSPEC s = OneGlyph();
    s.fds[0].privateDict = c.priv;
    IMPORTED in;
    Import(&in, BuildCff(s));
    ASSERT_EQ(0, in.result) << c.priv;
    const MASTER_INFO& m = M(in.font, 0);
    EXPECT_EQ(c.h, Values(m.stem_snap_h, in.font.info.stem_snap_h_num)) << c.priv;
    EXPECT_EQ(c.v, Values(m.stem_snap_v, in.font.info.stem_snap_v_num)) << c.priv;
    // One TrueType stem of the x direction per vertical snap.
    const auto& stems = in.font.ttinfo.vstem_data;
    ASSERT_EQ(int32(c.v.size()), stems.count) << c.priv;
    for (size_t j = 0; j < c.v.size(); j++) {
      EXPECT_EQ(c.v[j], stems.items[j].width);
      EXPECT_EQ("X: " + std::to_string(c.v[j]), std::string(stems.items[j].name));
      // Builds a record from the same width and compares the ppm values with it, so the import
      // must fill them as the constructor does.
      TTINFO_STEMRECORD expect(c.v[j], 1000);
      EXPECT_EQ(expect.ppm2, stems.items[j].ppm2);
      EXPECT_EQ(expect.ppm6, stems.items[j].ppm6);
    }
    // Horizontal snaps make no TrueType stems, also in the cases that have some.
    EXPECT_EQ(0, in.font.ttinfo.hstem_data.count);
    EXPECT_TRUE(in.import.messages.empty());
  }
}

TEST_F(CffImport, ListsKeepTheirCapacityAndSayWhatWasDropped) {
  CFFSPEC s = OneGlyph();
  std::string blues, snaps, full;
  // Sixteen deltas of 10 make 10 to 160. BlueValues holds 14 and ends at 140; the same numbers as
  // OtherBlues are cut to 10 and end at 100.
  for (int i = 0; i < 16; i++) blues += "10 ";
  // Fourteen deltas of 5 make 5 to 70, cut to twelve values that end at 60.
  for (int i = 0; i < 14; i++) snaps += "5 ";
  // Twelve deltas of 10 make 10 to 120, which fills the list exactly. Adding the standard stem of
  // 200 in front then pushes out 120, and 110 is last.
  for (int i = 0; i < 12; i++) full += "10 ";
  s.fds[0].privateDict = blues + "BlueValues " + blues + "OtherBlues " + snaps + kStemSnapH +
                         "200 StdVW " + full + kStemSnapV;
  IMPORTED in;
  Import(&in, BuildCff(s));
  ASSERT_EQ(0, in.result);
  const FONTINFO& fi = in.font.info;
  const MASTER_INFO& m = M(in.font, 0);
  EXPECT_EQ(14, fi.blue_values_num);
  EXPECT_EQ(140, m.blue_values[13]);
  EXPECT_EQ(10, fi.other_blues_num);
  EXPECT_EQ(100, m.other_blues[9]);
  EXPECT_EQ(12, fi.stem_snap_h_num);
  EXPECT_EQ(60, m.stem_snap_h[11]);
  // Twelve snaps and a standard stem that is not among them: the widest
  // snap gives way.
  ASSERT_EQ(12, fi.stem_snap_v_num);
  EXPECT_EQ(200, m.stem_snap_v[0]);
  EXPECT_EQ(10, m.stem_snap_v[1]);
  EXPECT_EQ(110, m.stem_snap_v[11]);
  EXPECT_EQ(12, in.font.ttinfo.vstem_data.count);
  // One message for each shortened list, in the order of the DICT.
  ASSERT_EQ(4u, in.import.messages.size());
  EXPECT_NE(std::string::npos, in.import.messages[0].find("BlueValues"));
  EXPECT_NE(std::string::npos, in.import.messages[3].find("StemSnapV"));
  // The master records past the lists are untouched.
  EXPECT_EQ(0, M(in.font, 1).blue_values[0]);
}

// ---- CID-keyed fonts ----

CFFSPEC TwoFontDicts() {
  // A CID-keyed font whose two Font DICTs differ in zones, widths, stems and local subroutines, so
  // a glyph read with the wrong one shows up in its width or its outline.
  CFFSPEC s;
  // The registry and ordering strings of a CID-keyed font.
  s.strings = {"Adobe", "Identity"};
  s.cid = true;
  s.fds = {{"-10 10 500 10 BlueValues 400 defaultWidthX 100 nominalWidthX 60 StdVW",
            {T2("1 0 rlineto return")}},
           {"-20 20 700 20 BlueValues 900 defaultWidthX 1000 nominalWidthX 70 StdVW",
            {T2("2 0 rlineto return")}}};
  // Subroutine numbers are biased by 107 in a short list, so -107 calls number 0 of the glyph's
  // own Font DICT.
  for (int i = 0; i < 5; i++) s.charstrings.push_back(T2("0 0 rmoveto -107 callsubr endchar"));
  // The extra operand in front of rmoveto is a width relative to nominalWidthX.
  s.charstrings[4] = T2("50 0 0 rmoveto -107 callsubr endchar");
  // Format 3 with two ranges: each has a first glyph and a Font DICT number, and the closing 5 is
  // the glyph count.
  s.fdselect = {3, 0, 2, 0, 0, 0, 0, 2, 1, 0, 5};  // glyphs 0-1 FD 0, 2-4 FD 1
  // Format 2: the first CID as two bytes, then the number of CIDs that follow it.
  s.charset = {2, 0, 100, 0, 3};                   // CIDs 100-103
  return s;
}

TEST_F(CffImport, CidKeyedFontNamesGlyphsByIndexAndTakesWidthsPerFontDict) {
  IMPORTED in;
  Import(&in, BuildCff(TwoFontDicts()));
  ASSERT_EQ(0, in.result);
  ASSERT_EQ(5, in.font.GlyphCount());
  // Glyphs 0 to 3 give no width and take their Font DICT's default, 400 or 900. Glyph 4 gives 50,
  // so its width is 1000 + 50 = 1050.
  const int widths[] = {400, 400, 900, 900, 1050};
  const int steps[] = {1, 1, 2, 2, 2};
  for (int g = 0; g < 5; g++) {
    GLYPH* glyph = in.font.GetGlyph(g);
    ASSERT_TRUE(glyph);
    // Names come from the glyph index and not from the CID: glyph 1 has CID 100 but is called
    // "_1".
    EXPECT_EQ(g == 0 ? std::string(".notdef") : "_" + std::to_string(g), std::string(glyph->GetName()));
    EXPECT_EQ(widths[g], glyph->Metrics(0).x) << g;
    ASSERT_EQ(2, glyph->count);
    // The move sets node 0 at x 0 and the subroutine's line sets node 1, so its x is the length of
    // that line.
    EXPECT_EQ(steps[g], glyph->GetNode(1)->Point(0, 0, 1).x) << g;
    EXPECT_EQ(nullptr, glyph->hints) << "no stems, no hint record";
  }
  // Both Private DICTs append to the one font-level list, sorted at the end.
  EXPECT_EQ(8, in.font.info.blue_values_num);
  // The first Font DICT gives -10, 0, 500, 510 and the second -20, 0, 700, 720. Equal values from
  // different DICTs are both kept.
  EXPECT_EQ((std::vector<int32>{-20, -10, 0, 0, 500, 510, 700, 720}),
            Values(M(in.font, 0).blue_values, 8));
  // The last standard stem read is the font's.
  EXPECT_EQ((std::vector<int32>{70}), Values(M(in.font, 0).stem_snap_v, 1));
}

TEST_F(CffImport, CidKeyedFontDictsThatOverflowAListAreCut) {
  CFFSPEC s = TwoFontDicts();
  // The third Font DICT is a copy of the first, with the same widths.
  s.fds.push_back(s.fds[0]);
  // A second BlueValues in one DICT adds to the list and does not replace it: six values here and
  // the four already present make ten per Font DICT.
  for (auto& fd : s.fds) fd.privateDict = "-10 10 100 10 200 10 BlueValues " + fd.privateDict;
  // Three ranges: glyphs 0-1 use Font DICT 0, glyphs 2-3 use 1, and glyph 4 uses 2.
  s.fdselect = {3, 0, 3, 0, 0, 0, 0, 2, 1, 0, 4, 2, 0, 5};
  IMPORTED in;
  Import(&in, BuildCff(s));
  ASSERT_EQ(0, in.result);
  // 3 x 10 values for a list of 14: whole pairs of the first FDs, in order.
  EXPECT_EQ(14, in.font.info.blue_values_num);
  // One message covers the list, though more than one Font DICT lost values.
  ASSERT_EQ(1u, in.import.messages.size());
  EXPECT_NE(std::string::npos, in.import.messages[0].find("BlueValues"));
  EXPECT_EQ(150, in.font.GetGlyph(4)->Metrics(0).x);  // FD 2: nominal 100 + 50
}

// ---- Multiple masters ----

// An 'fvar' table with the given axes (min, max) and instances.
Bytes Fvar(const std::vector<std::pair<double, double>>& axes,
           const std::vector<std::vector<double>>& instances, int instanceSize = 0) {
  BinWriter w;
  int n = int(axes.size());
  // By default a record has just room for its two 16-bit fields and the coordinates. A larger size
  // adds filler, which checks that the reader steps by the size the header gives.
  if (!instanceSize) instanceSize = 4 + 4 * n;
  w.U32BE(0x00010000);
  w.U16BE(16);
  w.U16BE(2);
  w.U16BE(uint16(n));
  w.U16BE(20);
  w.U16BE(uint16(instances.size()));
  w.U16BE(uint16(instanceSize));
  // Rounds to the nearest 16.16 value; flooring after adding a half works for negative numbers
  // too.
  auto fixed = [&](double v) { w.I32BE(int32(std::floor(v * 65536.0 + 0.5))); };
  for (int i = 0; i < n; i++) {
    // Adding the index gives each axis a tag of its own.
    w.U32BE(0x77676874 + i);
    fixed(axes[i].first);
    // The default, the second of the three values, is set to the minimum.
    fixed(axes[i].first);
    fixed(axes[i].second);
    w.U16BE(0);
    w.U16BE(uint16(256 + i));
  }
  for (const auto& inst : instances) {
    // The start is remembered so that the record can be filled up to its stated size. The filler
    // is nonzero, so a reader that steps wrongly picks up odd coordinates instead of harmless
    // zeros.
    size_t start = w.Pos();
    w.U16BE(300);
    w.U16BE(0);
    for (double v : inst) fixed(v);
    while (w.Pos() < start + size_t(instanceSize)) w.U8(0xEE);
  }
  return w.Buffer();
}

TEST_F(CffImport, FvarAxesAndInstances) {
  {
    IMPORTED in;
    Bytes fvar = Fvar({{100, 900}, {50, 200}}, {{400, 100}, {700, 50}, {900, 200}});
    ASSERT_EQ(0, in.import.ReadVariationAxes(fvar.data(), int32(fvar.size()), &in.font));
    const MM_DESIGN& d = *in.font.axis;
    ASSERT_EQ(2, d.axisCount);
    for (int a = 0; a < 2; a++) {
      ASSERT_TRUE(d.axes[a]);
      // The 'fvar' table refers to axis names by number, so the names stay empty here.
      // BlendAxisTypes can fill them later.
      EXPECT_STREQ("", d.axes[a]->name);
      // Each axis gets two map points: its minimum goes to 0 and its maximum to 1. For the first
      // axis that is 100 to 0 and 900 to 1.
      EXPECT_EQ(2, d.mapCount[a]);
      EXPECT_EQ(0.0, d.designMap[a][0][1]);
      EXPECT_EQ(1.0, d.designMap[a][1][1]);
    }
    EXPECT_EQ(100.0, d.designMap[0][0][0]);
    EXPECT_EQ(900.0, d.designMap[0][1][0]);
    EXPECT_EQ(50.0, d.designMap[1][0][0]);
    EXPECT_EQ(200.0, d.designMap[1][1][0]);
    ASSERT_EQ(3, in.font.instances.count);
    EXPECT_EQ(700.0, in.font.instances.items[1].position[0]);
    EXPECT_EQ(50.0, in.font.instances.items[1].position[1]);
  }
  {
    // Five axes keep four; the instances are found by their size.
    IMPORTED in;
    // The records are 40 bytes long although five coordinates need 24, so 16 bytes of filler lie
    // between the instances.
    Bytes fvar = Fvar({{-20.5, 0.5}, {0, 10}, {0, 20}, {0, 30}, {0, 40}},
                      {{-3.25, 1, 2, 3, 4}, {7.75, 5, 6, 7, 8}}, 40);
    ASSERT_EQ(0, in.import.ReadVariationAxes(fvar.data(), int32(fvar.size()), &in.font));
    const MM_DESIGN& d = *in.font.axis;
    ASSERT_EQ(4, d.axisCount);
    EXPECT_EQ(-21.0, d.designMap[0][0][0]);  // rounded down
    EXPECT_EQ(0.0, d.designMap[0][1][0]);
    EXPECT_EQ(30.0, d.designMap[3][1][0]);
    ASSERT_EQ(2, in.font.instances.count);
    // Coordinates are rounded toward minus infinity, not toward zero: -3.25 becomes -4 and 7.75
    // becomes 7.
    EXPECT_EQ(-4.0, in.font.instances.items[0].position[0]);
    EXPECT_EQ(7.0, in.font.instances.items[1].position[0]);
    // The fourth coordinate of 7.75, 5, 6, 7, 8 is the last one kept. The fifth belongs to the
    // dropped axis.
    EXPECT_EQ(7.0, in.font.instances.items[1].position[3]);
  }
  {
    IMPORTED in;
    Bytes fvar = Fvar({{0, 1000}}, {});
    ASSERT_EQ(0, in.import.ReadVariationAxes(fvar.data(), int32(fvar.size()), &in.font));
    EXPECT_EQ(1, in.font.axis->axisCount);
    EXPECT_EQ(0, in.font.instances.count);
  }
  {
    // A table cut inside its second axis record keeps the first axis; cut
    // inside its header it gives nothing.
    IMPORTED in;
    Bytes fvar = Fvar({{0, 1000}, {0, 500}}, {{1, 2}});
    // The cut leaves the 16-byte header, the first 20-byte axis and 10 bytes of the second. A
    // short table is no error; what is complete is used, and the instances behind the cut are
    // gone.
    ASSERT_EQ(0, in.import.ReadVariationAxes(fvar.data(), 16 + 30, &in.font));
    EXPECT_EQ(1, in.font.axis->axisCount);
    EXPECT_EQ(0, in.font.instances.count);
    IMPORTED in2;
    // Ten bytes do not hold the header, so the font keeps no axes and the read still gives 0.
    ASSERT_EQ(0, in2.import.ReadVariationAxes(fvar.data(), 10, &in2.font));
    EXPECT_EQ(0, in2.font.axis->axisCount);
  }
  CFF_IMPORT none;
  // A missing font is an error even when there are no table bytes, while an empty table with a
  // valid font is accepted, as the last check shows.
  EXPECT_EQ(CFF_ERR_NO_FONT, none.ReadVariationAxes(nullptr, 0, nullptr));
  EXPECT_EQ(CFF_ERR_NO_FONT, none.ReadMMFX(nullptr, 0, 0, nullptr));
  FONT f;
  EXPECT_EQ(0, none.ReadMMFX(nullptr, 0, 0, &f));
}

// A font with four masters on two axes. In the charstring blend takes the two base values 0 0,
// three differences for x, three for y and the count 2; each master after the first is base plus
// its difference.
CFFSPEC TwoAxisFont() {
  CFFSPEC s;
  s.strings = {"Weight", "Width", "AnAxisNameOfMoreThanThirtyOneCharacters"};
  // Masters x = 0, 10, 20, 30 and y = 0, 5, 6, 7 through blend.
  s.charstrings = {T2("0 0 10 20 30 5 6 7 2 blend rmoveto endchar")};
  // MultipleMaster takes the master count, one design value per axis and three more numbers. It
  // stands first so that the values after it, such as FontBBox, are stored for all four masters.
  s.topDict = "4 400 100 0 0 0" + kMultipleMaster + "391 392" + kBlendAxisTypes +
              "0 0 1000 1000 FontBBox";
  s.fds[0].privateDict = "-10 10 BlueValues 80 StdHW";
  return s;
}

TEST_F(CffImport, MultipleMasterFontGetsItsMastersFromTheDesignCube) {
  Bytes fvar = Fvar({{0, 1000}, {0, 1000}}, {});
  IMPORTED in;
  Import(&in, BuildCff(TwoAxisFont()), &fvar);
  ASSERT_EQ(0, in.result);
  const MM_DESIGN& d = *in.font.axis;
  EXPECT_EQ(4, d.masterCount);
  EXPECT_EQ(4, in.font.Masters());
  EXPECT_STREQ("Weight", d.axes[0]->name);
  EXPECT_STREQ("Width", d.axes[1]->name);
  // The masters are the corners of the design square. Bit a of the master index gives the position
  // on axis a, so index 2 is (0, 1). Numbers start at 1.
  const double pos[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(pos[i][0], d.masters[i].position[0]);
    EXPECT_EQ(pos[i][1], d.masters[i].position[1]);
    EXPECT_EQ(i + 1, d.masters[i].number);
  }
  // The names are built from the axis names and positions, and the space after each part is kept
  // at the end too.
  EXPECT_STREQ("Wt0 Wd0 ", d.masters[0].name);
  EXPECT_STREQ("Wt1 Wd1 ", d.masters[3].name);
  // The design vector (400, 100) on axes of 0..1000.
  const WEIGHTVECTOR& wv = in.font.info.weight_vector;
  EXPECT_EQ(4, wv.count);
  // Each weight is a product over the axes. 400 of 1000 is 0.4 and 100 of 1000 is 0.1, so the
  // first master gets (1 - 0.4) * (1 - 0.1) = 0.54. The four weights add up to 1.
  EXPECT_NEAR(0.6 * 0.9, wv.x[0], 1e-9);
  EXPECT_NEAR(0.4 * 0.9, wv.x[1], 1e-9);
  EXPECT_NEAR(0.6 * 0.1, wv.x[2], 1e-9);
  EXPECT_NEAR(0.4 * 0.1, wv.x[3], 1e-9);
  // The weights used for viewing must cover the new master count as well.
  EXPECT_EQ(4, in.font.viewWeights.count);
  // Values after MultipleMaster reach every master; the glyph has four.
  for (int m = 0; m < 4; m++) {
    EXPECT_EQ(1000, M(in.font, m).bbox[2]);
    EXPECT_EQ((std::vector<int32>{-10, 0}), Values(M(in.font, m).blue_values, 2));
    EXPECT_EQ(80, M(in.font, m).stem_snap_h[0]);
  }
  GLYPH* g = in.font.GetGlyph(0);
  ASSERT_TRUE(g);
  ASSERT_EQ(4, g->Masters());
  ASSERT_EQ(1, g->count);
  // One value per master, as the blend in the charstring gives them: base 0 plus 10, 20 and 30 for
  // x, and plus 5, 6 and 7 for y.
  const int xs[] = {0, 10, 20, 30}, ys[] = {0, 5, 6, 7};
  for (int m = 0; m < 4; m++) {
    EXPECT_EQ(xs[m], g->GetNode(0)->Point(0, m, 4).x);
    EXPECT_EQ(ys[m], g->GetNode(0)->Point(0, m, 4).y);
  }
}

TEST_F(CffImport, MultipleMasterMustMatchTheFvarAxes) {
  Bytes twoAxes = Fvar({{0, 1000}, {0, 1000}}, {});
  // What remains after the master count and the three trailing numbers is the number of axes. "2 0
  // 0 0" leaves none, which is an operand error with or without 'fvar'. "8 1 2 3 0 0 0 0" leaves
  // four against two. For two axes 3 and 32 masters are refused and 4, one per corner, is
  // accepted.
  struct CASE {
    std::string top;
    const Bytes* fvar;
    int result;
  } cases[] = {
      {"2 500 0 0 0" + kMultipleMaster, nullptr, CFF_ERR_AXES},  // no 'fvar'
      {"2 0 0 0" + kMultipleMaster, nullptr, CFF_ERR_MM_OPERANDS},
      {"2 0 0 0" + kMultipleMaster, &twoAxes, CFF_ERR_MM_OPERANDS},
      {"8 1 2 3 0 0 0 0" + kMultipleMaster, &twoAxes, CFF_ERR_AXES},
      {"3 1 2 0 0 0" + kMultipleMaster, &twoAxes, CFF_ERR_MASTER_COUNT},
      {"32 1 2 0 0 0" + kMultipleMaster, &twoAxes, CFF_ERR_MASTER_COUNT},
      {"4 1 2 0 0 0" + kMultipleMaster, &twoAxes, 0},
  };
  for (const CASE& c : cases) {
    CFFSPEC s = OneGlyph();
    s.topDict = c.top;
    IMPORTED in;
    Import(&in, BuildCff(s), c.fvar);
    EXPECT_EQ(c.result, in.result) << c.top;
  }
}

TEST_F(CffImport, BlendAxisTypesNamesAxesAndCutsLongNames) {
  Bytes oneAxis = Fvar({{0, 1000}}, {});
  CFFSPEC s = OneGlyph();
  s.strings = {"AnAxisNameOfMoreThanThirtyOneCharacters", "Optical"};
  // There is no MultipleMaster here: the axis names are taken on their own.
  s.topDict = "391 392" + kBlendAxisTypes;
  IMPORTED in;
  Import(&in, BuildCff(s), &oneAxis);
  ASSERT_EQ(0, in.result);
  const MM_DESIGN& d = *in.font.axis;
  // Names are cut to 31 characters.
  EXPECT_STREQ("AnAxisNameOfMoreThanThirtyOneCh", d.axes[0]->name);
  // A name for an axis the design space lacks makes its record, and the
  // axis count stays.
  ASSERT_TRUE(d.axes[1]);
  EXPECT_STREQ("Optical", d.axes[1]->name);
  EXPECT_EQ(1, d.axisCount);
}

// ---- Glyph set ----

TEST_F(CffImport, GlyphNamesFromThePredefinedCharset) {
  CFFSPEC s;
  // The predefined charset covers the glyphs 0 to 228, so 231 glyphs run two past its end.
  for (int i = 0; i < 231; i++) s.charstrings.push_back(T2("endchar"));
  IMPORTED in;
  Import(&in, BuildCff(s));
  ASSERT_EQ(0, in.result);
  ASSERT_EQ(231, in.font.GlyphCount());
  EXPECT_STREQ(".notdef", in.font.GetGlyph(0)->GetName());
  EXPECT_STREQ("space", in.font.GetGlyph(1)->GetName());
  // In this charset the glyph index equals the string number, and 34 is "A".
  EXPECT_STREQ("A", in.font.GetGlyph(34)->GetName());
  EXPECT_STREQ("zcaron", in.font.GetGlyph(228)->GetName());
  // Past the charset the SID stays 0.
  EXPECT_STREQ(".notdef", in.font.GetGlyph(229)->GetName());
  EXPECT_STREQ(".notdef", in.font.GetGlyph(230)->GetName());
  // Without an Encoding entry the font gets encoding 1.
  EXPECT_EQ(1, in.font.encodingNumber);
}

TEST_F(CffImport, SidsWithoutStringsGetUniqueDefaultNames) {
  CFFSPEC s;
  // The charset below names the strings 391 (1, 135), 392 and 393 in big-endian pairs. The first
  // is "alpha", the second is empty and the third does not exist.
  s.strings = {"alpha", ""};
  for (int i = 0; i < 4; i++) s.charstrings.push_back(T2("endchar"));
  s.charset = {0, 1, 135, 1, 136, 1, 137};  // alpha, "" and an unknown SID
  IMPORTED in;
  Import(&in, BuildCff(s));
  ASSERT_EQ(0, in.result);
  EXPECT_STREQ("alpha", in.font.GetGlyph(1)->GetName());
  std::string n2 = in.font.GetGlyph(2)->GetName(), n3 = in.font.GetGlyph(3)->GetName();
  EXPECT_FALSE(n2.empty());
  // Default names must differ from each other and from ".notdef", since glyphs are looked up by
  // name. The search below must lead back to glyph 3.
  EXPECT_NE(n2, n3);
  EXPECT_NE(".notdef", n2);
  int32 index = -1;
  EXPECT_TRUE(in.font.FindGlyph(n3.c_str(), &index, true));
  EXPECT_EQ(3, index);
}

TEST_F(CffImport, CustomEncodingWithSupplements) {
  CFFSPEC s;
  for (int i = 0; i < 4; i++) s.charstrings.push_back(T2("endchar"));
  // Format 0: one string number for each glyph after glyph 0.
  s.charset = {0, 0, 34, 0, 35, 0, 36};  // A B C
  // Format 0x80: codes 65 66 67, then a supplement naming code 200 "B".
  s.encoding = {0x80, 3, 65, 66, 67, 1, 200, 0, 35};
  IMPORTED in;
  Import(&in, BuildCff(s));
  ASSERT_EQ(0, in.result);
  // Number 0 marks an encoding of the font's own, as opposed to the 1 of the standard encoding.
  EXPECT_EQ(0, in.font.encodingNumber);
  ENCODING* e = in.font.encoding.get();
  ASSERT_TRUE(e);
  EXPECT_STREQ("A", e->GetName(65));
  EXPECT_STREQ("B", e->GetName(66));
  EXPECT_STREQ("C", e->GetName(67));
  // A supplement adds a second code for a glyph: 200 gives "B" while 66 keeps it.
  EXPECT_STREQ("B", e->GetName(200));
  // Codes without a glyph get an underscore and the code in four decimal digits, so code 68 is
  // "_0068".
  EXPECT_STREQ("_0000", e->GetName(0));
  EXPECT_STREQ("_0068", e->GetName(68));

  // Ranges (format 1): codes 97-98 for glyphs 1-2, then 120 for glyph 3.
  s.encoding = {1, 2, 97, 1, 120, 0};
  IMPORTED in2;
  Import(&in2, BuildCff(s));
  ASSERT_EQ(0, in2.result);
  EXPECT_STREQ("A", in2.font.encoding->GetName(97));
  EXPECT_STREQ("B", in2.font.encoding->GetName(98));
  EXPECT_STREQ("C", in2.font.encoding->GetName(120));
  // Code 65 was "A" in the first font. Here no range covers it, so it has the default name.
  EXPECT_STREQ("_0065", in2.font.encoding->GetName(65));
}

TEST_F(CffImport, PredefinedEncodingsShowAsTheStandardEncoding) {
  // 0 and 1 are the numbers of predefined encodings, not offsets into the table. Both end as
  // encoding 1.
  for (int which : {0, 1}) {
    CFFSPEC s = OneGlyph();
    s.topDictTail = std::to_string(which) + " Encoding";
    IMPORTED in;
    Import(&in, BuildCff(s));
    ASSERT_EQ(0, in.result);
    EXPECT_EQ(1, in.font.encodingNumber) << which;
    EXPECT_STREQ("A", in.font.encoding->GetName(65)) << which;
  }
}

TEST_F(CffImport, AccentComponentsResolveThroughTheStandardEncoding) {
  CFFSPEC s;
  // Format 0 again, with names for glyphs 1 to 4. No glyph is called dieresis, which the last
  // charstring needs for its missing accent.
  s.charset = {0, 0, 34, 0, 125, 0, 171, 0, 173};  // A acute Aacute Adieresis
  // An endchar with operands builds an accented glyph: shift x, shift y, base code and accent
  // code, here with the width in front. The codes belong to the standard encoding, so they are
  // turned into names and then into this font's glyph indices.
  s.charstrings = {
      T2("endchar"),
      T2("500 0 0 rmoveto 100 100 rlineto endchar"),
      T2("200 0 rmoveto endchar"),
      // Base A (65), accent acute (194) shifted by (120, 200).
      T2("600 0 120 200 65 194 endchar"),
      // Accent dieresis (200) names no glyph here: only the base stays.
      T2("600 0 100 220 65 200 endchar"),
  };
  IMPORTED in;
  Import(&in, BuildCff(s));
  ASSERT_EQ(0, in.result);
  ASSERT_EQ(5, in.font.GlyphCount());
  EXPECT_STREQ("Aacute", in.font.GetGlyph(3)->GetName());
  const EXARRAY<SEACDATA>* c = in.font.GetGlyph(3)->components.get();
  ASSERT_TRUE(c);
  ASSERT_EQ(2, c->count);
  // The base comes first with no shift, and the accent follows with the shift. Both refer to glyph
  // indices: A is 1 and acute is 2.
  EXPECT_EQ(1, c->items[0].glyph);
  EXPECT_EQ(0, c->items[0].shift[0].x);
  EXPECT_EQ(2, c->items[1].glyph);
  EXPECT_EQ(120, c->items[1].shift[0].x);
  EXPECT_EQ(200, c->items[1].shift[0].y);
  EXPECT_EQ(600, in.font.GetGlyph(3)->Metrics(0).x);
  const EXARRAY<SEACDATA>* c4 = in.font.GetGlyph(4)->components.get();
  ASSERT_TRUE(c4);
  // An accent that cannot be found is left out and the read goes on; the base remains as the one
  // component.
  ASSERT_EQ(1, c4->count);
  EXPECT_EQ(1, c4->items[0].glyph);
}

TEST_F(CffImport, GlyphsKeepHintsOnlyWhenTheyHaveStems) {
  CFFSPEC s;
  // The stem starts at 10 and is 20 wide, and it must arrive in the hint record with these values.
  s.charstrings = {T2("endchar"), T2("10 20 hstem 0 0 rmoveto 50 0 rlineto endchar"),
                   T2("0 0 rmoveto 50 0 rlineto endchar")};
  IMPORTED in;
  Import(&in, BuildCff(s));
  ASSERT_EQ(0, in.result);
  GLYPH* hinted = in.font.GetGlyph(1);
  ASSERT_TRUE(hinted->hints);
  ASSERT_EQ(1, hinted->hints->Hints(1)->count);
  EXPECT_EQ(10, hinted->hints->Hints(1)->items[0].position);
  EXPECT_EQ(20, hinted->hints->Hints(1)->items[0].width);
  // Glyphs without stems have no record at all, so code that reads hints must test the pointer
  // first.
  EXPECT_EQ(nullptr, in.font.GetGlyph(2)->hints);
  EXPECT_EQ(2, in.font.GetGlyph(2)->count);
}

// ---- Progress and failures ----

std::vector<std::pair<int, int32>> g_calls;
// -1 matches no glyph index, so nothing is cancelled until a test sets another value.
int g_cancelAt = -1;

// Records the reports for comparison. For kind 2 the argument is the address of two numbers, of
// which the second is the glyph count; it is read during the call and not kept. For kind 1 it is
// the glyph index, and returning 1 cancels.
int Progress(int kind, intptr_t argument) {
  if (kind == 2) {
    const int32* range = reinterpret_cast<const int32*>(argument);
    g_calls.push_back({2, range[1]});
    return 0;
  }
  g_calls.push_back({kind, int32(argument)});
  return kind == 1 && int32(argument) == g_cancelAt;
}

TEST_F(CffImport, ProgressEveryTwentyGlyphsAndCancel) {
  CFFSPEC s;
  for (int i = 0; i < 45; i++) s.charstrings.push_back(T2("endchar"));
  s.fds[0].privateDict = "80 StdHW";
  {
    // The recorder is global, so each part clears it and sets its own cancel point.
    g_calls.clear();
    g_cancelAt = -1;
    IMPORTED in;
    Import(&in, BuildCff(s), nullptr, Progress);
    ASSERT_EQ(0, in.result);
    // First the range with the total of 45, then a report for each twentieth glyph: 0, 20 and 40.
    EXPECT_EQ((std::vector<std::pair<int, int32>>{{2, 45}, {1, 0}, {1, 20}, {1, 40}}), g_calls);
    EXPECT_EQ(45, in.font.GlyphCount());
  }
  {
    g_calls.clear();
    g_cancelAt = 20;
    IMPORTED in;
    Import(&in, BuildCff(s), nullptr, Progress);
    EXPECT_EQ(CFF_ERR_CANCELLED, in.result);
    // Glyphs 0 to 20 are left in the font. ReadFont does not remove them on a cancel; the open
    // built on it does.
    EXPECT_EQ(21, in.font.GlyphCount());
    ASSERT_FALSE(in.import.messages.empty());
    // The note about the cancel is the last message.
    EXPECT_NE(std::string::npos, in.import.messages.back().find("cancelled"));
  }
}

TEST_F(CffImport, BrokenTablesEndWithNegativeResults) {
  CFFSPEC good;
  good.charstrings = {T2("endchar"), T2("0 0 rmoveto 10 0 rlineto endchar")};
  {
    // A charstring that ends without endchar: the glyphs before it stay.
    CFFSPEC s = good;
    // Glyph 2 fails although a good glyph follows. The read stops there and does not skip ahead,
    // so two glyphs remain.
    s.charstrings.push_back(T2("0 0 rmoveto"));
    s.charstrings.push_back(T2("endchar"));
    IMPORTED in;
    Import(&in, BuildCff(s));
    EXPECT_EQ(CFF_ERR_END, in.result);
    EXPECT_EQ(2, in.font.GlyphCount());
  }
  {
    CFFSPEC s = good;
    s.name = "";
    Bytes t = BuildCff(s);
    // An empty Name INDEX.
    Bytes empty = {1, 0, 4, 4, 0, 0};
    IMPORTED in;
    Import(&in, empty);
    EXPECT_EQ(CFF_ERR_NAME_INDEX, in.result);
  }
  {
    // Every cut of a good table fails cleanly or reads a smaller font.
    Bytes t = BuildCff(good);
    // Tries each length from 0 to one byte short of the whole table, with a new font and import
    // each time. Every one must give a negative result.
    for (size_t n = 0; n < t.size(); n++) {
      FONT font;
      CFF_IMPORT im;
      int rc = im.ReadFont(t.data(), int32(n), &font, nullptr, 0);
      EXPECT_LT(rc, 0) << n;
    }
  }
  {
    CFF_IMPORT im;
    Bytes t = BuildCff(good);
    // A missing font is refused even with a good table.
    EXPECT_EQ(CFF_ERR_NO_FONT, im.ReadFont(t.data(), int32(t.size()), nullptr, nullptr, 0));
  }
}

// Damaged copies of tables that use every part of the import (zones,
// snaps, multiple masters with axis names, Font DICTs, a custom encoding,
// accents): each read ends with a result, never outside the table.
TEST_F(CffImport, DamagedTablesNeverCrashTheImport) {
  Bytes fvar = Fvar({{0, 1000}, {0, 1000}}, {});
  CFFSPEC mm = TwoAxisFont();
  mm.charstrings.push_back(T2("600 0 120 200 65 194 endchar"));
  // A format 0 encoding with the supplement bit set, so damage can also hit the supplement reader.
  mm.encoding = {0x80, 2, 65, 66, 1, 200, 0, 35};
  // Repeated operators add longer zone and snap lists to the DICT, which gives the damage more
  // list handling to reach.
  mm.fds[0].privateDict += " -15 15 500 15 BlueValues 80 StdHW 70 10" + kStemSnapH;
  CFFSPEC cid = TwoFontDicts();
  // A fixed start value makes the same damage on each run, so a failure can be repeated.
  uint32 seed = 12345;
  // A linear congruential generator on unsigned 32-bit numbers, whose overflow wraps by
  // definition. Each call steps the seed and returns 15 of its upper bits.
  auto next = [&]() { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  int ok = 0;
  for (const Bytes& good : {BuildCff(mm), BuildCff(cid)}) {
    for (int round = 0; round < 1500; round++) {
      Bytes t = good;
      // One to four edits per copy.
      int edits = 1 + int(next() % 4);
      for (int e = 0; e < edits; e++) {
        size_t at = next() % t.size();
        // About one edit in three flips a single bit, which leaves values nearly right. The others
        // replace the byte.
        t[at] = uint8(next() % 3 == 0 ? t[at] ^ (1u << (next() % 8)) : next());
      }
      FONT font;
      CFF_IMPORT im;
      // Even rounds read the axes first, so MultipleMaster can match and the code for several
      // masters is reached. Odd rounds run without axes.
      if (round % 2 == 0)
        im.ReadVariationAxes(fvar.data(), int32(fvar.size()), &font);
      int rc = im.ReadFont(t.data(), int32(t.size()), &font, nullptr, 0);
      if (rc == 0) ok++;
      // What was read stays within the model's lists.
      EXPECT_LE(font.info.blue_values_num, 14);
      EXPECT_LE(font.info.stem_snap_h_num, 12);
      EXPECT_LE(font.info.stem_snap_v_num, 12);
      EXPECT_GE(font.Masters(), 1);
      for (int32 g = 0; g < font.GlyphCount(); g++) {
        const GLYPH* glyph = font.GetGlyph(g);
        ASSERT_TRUE(glyph);
        // This holds after a failed read too: a glyph left in the font must have as many masters
        // as the font, or access by master would go wrong.
        EXPECT_EQ(font.Masters(), glyph->masters);
        if (glyph->components)
          for (int32 c = 0; c < glyph->components->count; c++) {
            // Component indices must point at glyphs that exist, also when the read stopped before
            // all glyphs were there.
            EXPECT_GE(glyph->components->items[c].glyph, 0);
            EXPECT_LT(glyph->components->items[c].glyph, font.GlyphCount());
          }
      }
    }
  }
  // Of 3000 reads more than 100 must succeed. Otherwise the damage would mostly stop at the start
  // and leave the later steps untested.
  EXPECT_GT(ok, 100);  // many damaged tables still read
}

TEST_F(CffImport, ReadsTheTableFromAStream) {
  CFFSPEC s;
  s.charstrings = {T2("endchar"), T2("300 0 0 rmoveto 10 0 rlineto endchar")};
  Bytes t = BuildCff(s);
  // The table is placed behind 100 foreign bytes and followed by 7 others. Offsets counted from
  // the start of the file instead of the table would hit those bytes.
  Bytes file(100, 0xAB);
  file.insert(file.end(), t.begin(), t.end());
  file.resize(file.size() + 7, 0xCD);
  TTF_FILE_RAM ram(int32(file.size()));
  ASSERT_EQ(int32(file.size()), ram.Write(file.data(), int32(file.size())));
  {
    FONT font;
    CFF_IMPORT im;
    // The stream form takes the table's position and length and must give the same font as the
    // form that reads from memory.
    ASSERT_EQ(0, im.ReadFont(&ram, 100, int32(t.size()), &font, nullptr, 0));
    ASSERT_EQ(2, font.GlyphCount());
    EXPECT_EQ(300, font.GetGlyph(1)->Metrics(0).x);
  }
  {
    // A table running past the end of the file.
    FONT font;
    CFF_IMPORT im;
    // Seven bytes follow the table, so a length of 8 more ends one byte past the file.
    EXPECT_EQ(CFF_ERR_STRUCTURE, im.ReadFont(&ram, 100, int32(t.size()) + 8, &font, nullptr, 0));
    // A negative position gets the same error.
    EXPECT_EQ(CFF_ERR_STRUCTURE, im.ReadFont(&ram, -1, 10, &font, nullptr, 0));
    // Both refusals come before any glyph is added to the font.
    EXPECT_EQ(0, font.GlyphCount());
  }
}

}  // namespace
