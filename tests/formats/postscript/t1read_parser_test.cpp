// The Type 1 font dictionary parser on small fonts assembled with t1utils'
// t1asm: font information, font matrix, zones and stems, encodings, accented
// composites, multiple-master dictionaries, the end of reading and its
// failures, progress and cancelling. Outlines of the fixtures that use
// flex and seac are checked against fontTools' t1Lib.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "formats/postscript/t1reader.h"
#include "model/designspace.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/ttinfo.h"
#include "oracle_run.h"
#include "tests/support/system_files.h"

namespace {

// Turns readable font text into real font bytes: "-b" makes the binary PFB form and "-a" the
// hexadecimal PFA form. The result is returned in memory, so nothing depends on the temporary
// directory afterwards.
std::string Asm(const std::string& text, const std::string& form) {
  oracle::TEMPDIR dir;
  EXPECT_TRUE(dir.ok());
  std::string in = dir.File("font.txt"), out = dir.File("font.out");
  oracle::WriteFile(in, text);
  oracle::RESULT res = oracle::Run({sysfiles::kT1Asm, form, in, out});
  EXPECT_EQ(res.status, 0) << "t1asm is needed (package t1utils)";
  return oracle::ReadFile(out);
}

// A small valid font kept as separate pieces of text. A test changes the piece it is about and
// calls Text(), and the remaining pieces still make a complete font around it.
struct Fixture {
  std::string fontDict = "/FontName /Test-Regular def\n/Encoding StandardEncoding def\n"
                         "/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n";
  std::string fontInfo;
  std::string privateDict = "/BlueValues [-15 0 500 515] ND\n";
  // The customary first five subroutines: 0 ends a flex, 1 starts it, 2 adds a flex point, 3 does
  // nothing and 4 replaces hints. The flex test calls 0, 1 and 2 by these numbers.
  std::string subrs =
      "dup 0 {\n3 0 callothersubr pop pop setcurrentpoint return\n} NP\n"
      "dup 1 {\n0 1 callothersubr return\n} NP\n"
      "dup 2 {\n0 2 callothersubr return\n} NP\n"
      "dup 3 {\nreturn\n} NP\n"
      "dup 4 {\n3 1 3 callothersubr pop callsubr return\n} NP\n";
  // Written as the size of the Subrs array, so it has to follow any change in the number of
  // entries in subrs.
  int subrCount = 5;
  // Glyph "a" starts at its side bearing 20, so its nodes are (20, 0), (120, 0) and (120, 100).
  // Its stem and its closepath add no nodes.
  std::vector<std::string> glyphs = {"/.notdef {\n0 250 hsbw\nendchar\n} ND\n",
                                     "/a {\n20 500 hsbw\n0 50 hstem\n0 0 rmoveto\n100 0 rlineto\n"
                                     "0 100 rlineto\nclosepath\nendchar\n} ND\n"};
  // The two "end" lines close CharStrings and Private, the dictionaries Text() leaves open.
  // closefile ends the encrypted part, and the zeros with cleartomark form the trailer.
  std::string afterCharStrings =
      "end\nend\nreadonly put\nnoaccess put\n"
      "dup /FontName get exch definefont pop\n"
      "mark currentfile closefile\n"
      "0000000000000000000000000000000000000000000000000000000000000000\n"
      "cleartomark\n";

  // The order is fixed by the format: everything up to "currentfile eexec" is clear text, and
  // Private with its subroutines and glyphs comes after it in the encrypted part.
  std::string Text() const {
    std::string t = "%!PS-AdobeFont-1.0: Test-Regular 001.000\n12 dict begin\n";
    t += "/FontInfo 12 dict dup begin\n" + fontInfo + "end readonly def\n";
    t += "/FontType 1 def\n" + fontDict;
    t += "currentdict end\ncurrentfile eexec\n";
    t += "dup /Private 12 dict dup begin\n";
    t += "/RD{string currentfile exch readstring pop}executeonly def\n";
    // The pieces close their entries with ND and NP, so these have to be defined before
    // privateDict is added.
    t += "/ND{noaccess def}executeonly def\n/NP{noaccess put}executeonly def\n";
    t += privateDict;
    t += "/Subrs " + std::to_string(subrCount) + " array\n" + subrs + "ND\n";
    // The count comes from the list itself, so adding a glyph to the fixture keeps the dictionary
    // size right.
    t += "2 index /CharStrings " + std::to_string(glyphs.size()) + " dict dup begin\n";
    for (const std::string& g : glyphs) t += g;
    t += afterCharStrings;
    return t;
  }
};

// What is left of a read once the reader is gone. A test may put a font in before the call to see
// what happens to an object the caller owns.
struct Result {
  std::unique_ptr<FONT> font;
  int ok = 0;
  int16 error = 0;
};

void ReadBytes(const std::string& bytes, Result* out, int flags = 0, T1PROGRESS progress = nullptr) {
  std::istringstream in(bytes, std::ios::in | std::ios::binary);
  T1ISTREAM r(&in, "/fonts/test.pfb");
  out->ok = r.ReadFont(out->font, progress, flags);
  out->error = r.error;
}

class T1Parser : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ENCODINGLIST::Scan(std::string(KORVANE_SOURCE_DIR) + "/data"); }
};

// Lists the points as the node stores them, end point first and then the handles, so a curve to
// (300, 750) begins "C 300,750". The master m selects one design of a multiple-master glyph.
std::string Node(const GLYPH* g, int i, int m = 0) {
  const NODE* n = g->GetNode(i);
  std::string s = n->Type() == nMOVE ? "M" : n->Type() == nLINE ? "L" : "C";
  for (int j = 0; j < n->PointCount(); ++j)
    s += " " + std::to_string(n->Point(j, m, g->masters).x) + "," +
         std::to_string(n->Point(j, m, g->masters).y);
  return s;
}

}  // namespace

TEST_F(T1Parser, FontInformationInBothForms) {
  Fixture f;
  f.fontInfo =
      "/version (001.007) readonly def\n"
      "/Notice (Copyright \\(c\\) 1999 Foundry Inc. All rights reserved.) readonly def\n"
      "/Copyright (A second text) readonly def\n"
      "/FullName (Test Regular) readonly def\n/FamilyName (Test Family) readonly def\n"
      "/Weight (Bold) readonly def\n/ItalicAngle -12.5 def\n/isFixedPitch true def\n"
      "/UnderlinePosition -120 def\n/UnderlineThickness 40 def\n";
  f.fontDict += "/UniqueID 4711 def\n/XUID [1 2 3] readonly def\n/PaintType 0 def\n"
                "/FontBBox {-10 -20 900 800} readonly def\n";
  for (const char* form : {"-b", "-a"}) {
    Result r;
    ReadBytes(Asm(f.Text(), form), &r);
    ASSERT_EQ(r.ok, 1) << form << " error " << r.error;
    // A successful read also leaves a code in error: it says that reading stopped at the end of
    // the glyphs. Success is judged by ok, not by error being zero.
    EXPECT_EQ(r.error, T1_END_OF_CHARSTRINGS);
    const FONTINFO& i = r.font->info;
    EXPECT_STREQ(i.font_name.get(), "Test-Regular");
    // The font dictionary has no field of its own for this name or for the menu name. They repeat
    // the PostScript name and the family name.
    EXPECT_STREQ(i.apple_name.get(), "Test-Regular");
    EXPECT_STREQ(i.full_name.get(), "Test Regular");
    EXPECT_STREQ(i.family_name.get(), "Test Family");
    EXPECT_STREQ(i.menu_name.get(), "Test Family");
    EXPECT_STREQ(i.weight.get(), "Bold");
    // Derived from the word "Bold", as the fixture gives no numeric weight.
    EXPECT_EQ(i.weight_code, 700);
    EXPECT_STREQ(i.version.get(), "001.007");
    EXPECT_EQ(i.version_major, 1);
    EXPECT_EQ(i.version_minor, 7);
    // /Notice holds the model's copyright text, /Copyright its notice.
    EXPECT_STREQ(i.copyright.get(), "Copyright (c) 1999 Foundry Inc. All rights reserved.");
    EXPECT_STREQ(i.notice.get(), "A second text");
    EXPECT_EQ(i.year, 1999);
    EXPECT_STREQ(i.source.get(), "Foundry Inc");
    EXPECT_DOUBLE_EQ(i.italic_angle, -12.5);
    EXPECT_EQ(i.is_fixed_pitch, 1);
    // PANOSE values aren't in the file either: 2 in the first place means Latin text, and 9 in the
    // fourth means monospaced, in line with isFixedPitch.
    EXPECT_EQ(i.panose[3], 9);
    EXPECT_EQ(i.panose[0], 2);
    EXPECT_EQ(i.underline_position, -120);
    EXPECT_EQ(i.underline_thickness, 40);
    EXPECT_EQ(i.unique_id, 4711);
    EXPECT_EQ(i.xuid_num, 3);
    EXPECT_EQ(i.xuid[2], 3);
    EXPECT_EQ(i.upm, 1000);
    EXPECT_EQ(i.font_style & 1, 1);  // italic from the angle
    EXPECT_STREQ(r.font->file_name.get(), "/fonts/test.pfb");
    // An ordinary font is still given one master, so code that walks the masters needs no special
    // case for it.
    EXPECT_EQ(r.font->axis->masterCount, 1);
    EXPECT_STREQ(r.font->axis->masters[0].name, "Untitled");
    ASSERT_EQ(r.font->GlyphCount(), 2);
    EXPECT_STREQ(r.font->GetGlyph(1)->GetName(), "a");
    // Zones are sorted.
    EXPECT_EQ(i.blue_values_num, 4);
    EXPECT_EQ(r.font->masterSet.masters[0].blue_values[0], -15);
  }
}

TEST_F(T1Parser, VersionNumbers) {
  // The minor number counts thousandths: digits after the point are filled up or cut to three, so
  // "1.5" gives 500, "2.10" gives 100 and "3.1415" gives 141. Words before the number are passed
  // over, and text without a number gives 1.0.
  struct Case {
    const char* text;
    int major, minor;
  } cases[] = {{"001.007", 1, 7}, {"1.5", 1, 500}, {"2.10", 2, 100}, {"Version 2", 2, 0},
               {"none", 1, 0},    {"3.1415", 3, 141}};
  for (const Case& c : cases) {
    Fixture f;
    f.fontInfo = std::string("/version (") + c.text + ") readonly def\n";
    Result r;
    ReadBytes(Asm(f.Text(), "-b"), &r);
    ASSERT_EQ(r.ok, 1);
    EXPECT_EQ(r.font->info.version_major, c.major) << c.text;
    EXPECT_EQ(r.font->info.version_minor, c.minor) << c.text;
  }
}

TEST_F(T1Parser, FontMatrixGivesUnitsPerEmAndSlant) {
  // Units per em is one over the fourth matrix value: 1 / 0.00048828125 is 2048. The slant is the
  // arc tangent of the third value over the fourth: 0.0001 / 0.00048828125 is 0.2048, or 11.574
  // degrees. A negative third value gives a negative angle.
  struct Case {
    const char* matrix;
    int upm;
    double slant;
  } cases[] = {{"[0.001 0 0.000176 0.001 0 0]", 1000, 9.98},
               {"[0.00048828125 0 0 0.00048828125 0 0]", 2048, 0.0},
               {"[0.00048828125 0 0.0001 0.00048828125 0 0]", 2048, 11.574},
               {"[0.001 0 -0.0002 0.001 0 0]", 1000, -11.31}};
  for (const Case& c : cases) {
    Fixture f;
    f.fontDict = std::string("/FontName /T def\n/Encoding StandardEncoding def\n/FontMatrix ") +
                 c.matrix + " readonly def\n";
    Result r;
    ReadBytes(Asm(f.Text(), "-b"), &r);
    ASSERT_EQ(r.ok, 1) << c.matrix;
    EXPECT_EQ(r.font->info.upm, c.upm) << c.matrix;
    EXPECT_NEAR(r.font->info.slant_angle, c.slant, 0.01) << c.matrix;
    EXPECT_EQ(r.font->ttinfo.head_units_per_em, c.upm) << c.matrix;
  }
  // Matrices that give no usable units per em reject the font.
  for (const char* bad : {"[0.001 0 0 0 0 0]", "[0.001 0 0 -0.001 0 0]", "[0.001 0 0 0.00000001 0 0]",
                          "[0.001 0 0 5 0 0]", "[0.001]"}) {
    // The first matrix value is a normal 0.001 in all of these, so it is the fourth, being zero,
    // negative, tiny, huge or absent, that causes the rejection.
    Fixture f;
    f.fontDict = std::string("/FontName /T def\n/FontMatrix ") + bad + " readonly def\n";
    Result r;
    ReadBytes(Asm(f.Text(), "-b"), &r);
    EXPECT_EQ(r.ok, 0) << bad;
    // This failure leaves no font behind, unlike the bad character code in CustomEncoding, where
    // the partly read font stays.
    EXPECT_EQ(r.font, nullptr) << bad;
    EXPECT_EQ(r.error, T1_ERR_BAD_FONT) << bad;
  }
}

TEST_F(T1Parser, StandardStemsLeadTheStemSnapLists) {
  // The snap values are sorted, then the standard width goes to the front: 80 is put before 70 and
  // 90, while 70 is already there and only moves, so it isn't listed twice. In the last case the
  // list is full with twelve values, and putting 50 first pushes out the 12.
  struct Case {
    const char* priv;
    std::vector<int> h;
  } cases[] = {{"/StemSnapH [90 70] ND\n/StdHW [80] ND\n", {80, 70, 90}},
               {"/StemSnapH [90 70] ND\n/StdHW [70] ND\n", {70, 90}},
               {"/StdHW [64] ND\n", {64}},
               {"/StemSnapH [90 70] ND\n", {70, 90}},
               {"/StemSnapH [1 2 3 4 5 6 7 8 9 10 11 12] ND\n/StdHW [50] ND\n",
                {50, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}}};
  for (const Case& c : cases) {
    Fixture f;
    f.privateDict = c.priv;
    Result r;
    ReadBytes(Asm(f.Text(), "-b"), &r);
    ASSERT_EQ(r.ok, 1) << c.priv;
    const int n = r.font->info.stem_snap_h_num;
    // The array has a fixed size and only the first n entries are filled, so just those are copied
    // for the comparison.
    std::vector<int> got(r.font->masterSet.masters[0].stem_snap_h,
                         r.font->masterSet.masters[0].stem_snap_h + n);
    EXPECT_EQ(got, c.h) << c.priv;
    ASSERT_GE(r.font->ttinfo.hstem_data.count, n);
    // The TrueType stem list is built from the same values in the same order, each stem named
    // after its direction and width: "Y: 80" here and "X: 88" for the vertical one below.
    EXPECT_EQ(r.font->ttinfo.hstem_data.items[0].width, c.h[0]);
    EXPECT_EQ(std::string(r.font->ttinfo.hstem_data.items[0].name), "Y: " + std::to_string(c.h[0]));
  }
  Fixture v;
  v.privateDict = "/StdVW [88] ND\n";
  Result r;
  ReadBytes(Asm(v.Text(), "-b"), &r);
  ASSERT_EQ(r.ok, 1);
  EXPECT_EQ(r.font->info.stem_snap_v_num, 1);
  EXPECT_STREQ(r.font->ttinfo.vstem_data.items[0].name, "X: 88");
}

TEST_F(T1Parser, ArraysLongerThanTheModelHoldsRejectTheFont) {
  for (const char* priv : {"/BlueValues [1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16] ND\n",
                           "/OtherBlues [1 2 3 4 5 6 7 8 9 10 11 12] ND\n",
                           "/StemSnapV [1 2 3 4 5 6 7 8 9 10 11 12 13] ND\n"}) {
    Fixture f;
    // The arrays replace the whole private dictionary, so each case has just one that is too long.
    // Thirteen stem values fail here, while the twelve in the test above are still accepted.
    f.privateDict = priv;
    Result r;
    ReadBytes(Asm(f.Text(), "-b"), &r);
    EXPECT_EQ(r.ok, 0) << priv;
    EXPECT_EQ(r.font, nullptr) << priv;
  }
  Fixture x;
  // XUID belongs to the clear-text dictionary, so it goes into fontDict and is read before the
  // private part.
  x.fontDict += "/XUID [1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21] def\n";
  Result r;
  ReadBytes(Asm(x.Text(), "-b"), &r);
  EXPECT_EQ(r.ok, 0);
}

TEST_F(T1Parser, CustomEncoding) {
  Fixture f;
  f.fontDict =
      "/FontName /T def\n/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n"
      "/Encoding 256 array\n0 1 255 {1 index exch /.notdef put} for\n"
      "dup 65 /a put\ndup 66 /a put\ndup 32 /space put\nreadonly def\n";
  Result r;
  ReadBytes(Asm(f.Text(), "-b"), &r);
  ASSERT_EQ(r.ok, 1);
  // An encoding written out as an array gets number 0 and is stored with the font as ownEncoding,
  // while the standard one is only referred to by number.
  EXPECT_EQ(r.font->encodingNumber, 0);
  ASSERT_TRUE(r.font->encoding);
  EXPECT_STREQ(r.font->encoding->GetName(65), "a");
  // A name keeps its first code.
  EXPECT_STREQ(r.font->encoding->GetName(66), "_0066");
  EXPECT_STREQ(r.font->encoding->GetName(32), "space");
  ASSERT_TRUE(r.font->ownEncoding);
  EXPECT_STREQ(r.font->ownEncoding->GetName(65), "a");

  Fixture bad = f;
  // Code 300 lies outside the 256 places of an encoding. Here the read ends with an error and
  // isn't continued without the entry.
  bad.fontDict = "/FontName /T def\n/Encoding 256 array\ndup 300 /a put\nreadonly def\n";
  Result b;
  ReadBytes(Asm(bad.Text(), "-b"), &b);
  EXPECT_EQ(b.ok, 0);
  EXPECT_EQ(b.error, T1_ERR_CODE);
  EXPECT_NE(b.font, nullptr);  // read stopped, the font is kept for the caller to drop
}

TEST_F(T1Parser, AccentedCompositesBecomeComponents) {
  Fixture f;
  // The order fixes the glyph numbers checked below: .notdef 0, A 1, acute 2, Aacute 3 and
  // Amissing 4.
  f.glyphs = {"/.notdef {\n0 250 hsbw\nendchar\n} ND\n",
              "/A {\n10 600 hsbw\n0 0 rmoveto\n300 600 rlineto\n300 -600 rlineto\nendchar\n} ND\n",
              "/acute {\n50 300 hsbw\n0 500 rmoveto\n100 100 rlineto\nendchar\n} ND\n",
              // asb adx ady bchar achar: A at 65, acute at 194 in the standard encoding
              "/Aacute {\n10 600 hsbw\n50 180 150 65 194 seac\n} ND\n",
              "/Amissing {\n10 600 hsbw\n50 180 150 65 200 seac\n} ND\n"};
  for (const char* form : {"-b", "-a"}) {
    Result r;
    ReadBytes(Asm(f.Text(), form), &r);
    ASSERT_EQ(r.ok, 1);
    ASSERT_EQ(r.font->GlyphCount(), 5);
    const GLYPH* g = r.font->GetGlyph(3);
    ASSERT_TRUE(g->components);
    ASSERT_EQ(g->components->count, 2);
    EXPECT_EQ(g->components->items[0].glyph, 1);
    // The base letter isn't moved. Only the accent gets an offset.
    EXPECT_EQ(g->components->items[0].shift[0].x, 0);
    EXPECT_EQ(g->components->items[1].glyph, 2);
    // The accent moves by adx plus the composite's side bearing minus the accent's own: 180 + 10 -
    // 50 = 140. Without the last two terms it would be off by the difference of the side bearings.
    EXPECT_EQ(g->components->items[1].shift[0].x, 180 + 10 - 50);
    EXPECT_EQ(g->components->items[1].shift[0].y, 150);
    // The glyph only refers to its parts, so it has no nodes of its own.
    EXPECT_EQ(g->count, 0);
    // Code 200 (ring) names a glyph the font lacks.
    const GLYPH* m = r.font->GetGlyph(4);
    // Either no component object or an empty one will do. What counts is that no half composite
    // with only the base letter remains.
    EXPECT_TRUE(!m->components || m->components->count == 0);
  }
  // With ParaTypeSeac the codes are glyph numbers.
  Fixture p = f;
  p.fontDict += "/ParaTypeSeac true def\n";
  // The codes 1 and 2 point straight at A and acute in the glyph order, with no look-up in the
  // standard encoding. The result is the same pair of components as before.
  p.glyphs[3] = "/Aacute {\n10 600 hsbw\n50 180 150 1 2 seac\n} ND\n";
  Result r;
  ReadBytes(Asm(p.Text(), "-b"), &r);
  ASSERT_EQ(r.ok, 1);
  const GLYPH* g = r.font->GetGlyph(3);
  ASSERT_TRUE(g->components && g->components->count == 2);
  EXPECT_EQ(g->components->items[0].glyph, 1);
  EXPECT_EQ(g->components->items[1].glyph, 2);
}

TEST_F(T1Parser, FlexSeacAndRetractedCurvesAgainstFontTools) {
  Fixture f;
  // The flex starts at (100, 0). Its first move, to (150, 0), is only the reference point and
  // appears in no curve. The other six moves give (110, 0), (130, 10), (150, 10), (170, 10), (190,
  // 0) and (210, 0), which make two curves. The final "50 210 0" holds the flex height and the end
  // point.
  f.glyphs = {"/.notdef {\n0 250 hsbw\nendchar\n} ND\n",
              "/A {\n10 600 hsbw\n0 0 rmoveto\n300 600 rlineto\n300 -600 rlineto\nclosepath\nendchar\n} ND\n",
              "/acute {\n50 300 hsbw\n0 500 rmoveto\n0 0 100 100 0 0 rrcurveto\n50 50 50 50 50 50 rrcurveto\n"
              "closepath\nendchar\n} ND\n",
              "/Aacute {\n10 600 hsbw\n50 180 150 65 194 seac\n} ND\n",
              "/flex {\n0 500 hsbw\n0 0 rmoveto\n100 0 rlineto\n1 callsubr\n50 0 rmoveto\n2 callsubr\n"
              "-40 0 rmoveto\n2 callsubr\n20 10 rmoveto\n2 callsubr\n20 0 rmoveto\n2 callsubr\n"
              "20 0 rmoveto\n2 callsubr\n20 -10 rmoveto\n2 callsubr\n20 0 rmoveto\n2 callsubr\n"
              "50 210 0 0 callsubr\n0 100 rlineto\nclosepath\nendchar\n} ND\n"};
  oracle::TEMPDIR dir;
  std::string path = dir.File("f.pfb");
  // The font goes through a file because the Python script needs a path. The reader later gets the
  // same bytes back from it, so both decode the same font.
  oracle::WriteFile(path, Asm(f.Text(), "-b"));
  oracle::RESULT o = oracle::Python(R"PY(
import sys
from fontTools.t1Lib import T1Font
from fontTools.pens.recordingPen import RecordingPen
f = T1Font(sys.argv[1]); f.parse(); gs = f.getGlyphSet()
for n in ['acute', 'Aacute', 'flex']:
    p = RecordingPen(); gs[n].draw(p)
    print(n, [(op, [tuple(int(v) for v in a) if isinstance(a, tuple) else a for a in args]) for op, args in p.value if op != 'closePath'])
)PY",
                                    {path});
  ASSERT_EQ(o.status, 0);
  Result r;
  ReadBytes(oracle::ReadFile(path), &r);
  ASSERT_EQ(r.ok, 1);
  // acute: a curve with both handles on its end points is a line; the
  // second one is a real (degenerate) curve.
  EXPECT_NE(o.out.find("acute [('moveTo', [(50, 500)]), ('curveTo', [(50, 500), (150, 600), (150, 600)])"),
            std::string::npos)
      << o.out;
  const GLYPH* acute = r.font->GetGlyph(2);
  // A move, a line and a curve: closepath isn't stored as a node.
  ASSERT_EQ(acute->count, 3);
  EXPECT_EQ(Node(acute, 0), "M 50,500");
  // The first curve starts at (50, 500) with its first handle there, and its second handle lies on
  // the end (150, 600). The model therefore holds a line, although fontTools still reports a
  // curve.
  EXPECT_EQ(Node(acute, 1), "L 150,600");
  EXPECT_EQ(Node(acute, 2), "C 300,750 200,650 250,700");
  EXPECT_NE(o.out.find("Aacute [('addComponent', ['A', (1, 0, 0, 1, 0, 0)]), ('addComponent', ['acute', (1, 0, 0, 1, 140, 150)])]"),
            std::string::npos)
      << o.out;
  EXPECT_NE(o.out.find("flex [('moveTo', [(0, 0)]), ('lineTo', [(100, 0)]), ('curveTo', [(110, 0), (130, 10), (150, 10)]), "
                       "('curveTo', [(170, 10), (190, 0), (210, 0)]), ('lineTo', [(210, 100)])]"),
            std::string::npos)
      << o.out;
  const GLYPH* flex = r.font->GetGlyph(4);
  // Move, line, the two flex curves and the last line. The moves between the flex calls must not
  // show up as nodes, or the count would be higher.
  ASSERT_EQ(flex->count, 5);
  // The same numbers as in the fontTools output above, with the end point put first.
  EXPECT_EQ(Node(flex, 2), "C 150,10 110,0 130,10");
  EXPECT_EQ(Node(flex, 3), "C 210,0 170,10 190,0");
  const GLYPH* comp = r.font->GetGlyph(3);
  ASSERT_TRUE(comp->components && comp->components->count == 2);
  EXPECT_EQ(comp->components->items[1].shift[0].x, 140);
}

TEST_F(T1Parser, UnencryptedCharStringsWithLenIVMinusOne) {
  Fixture f;
  // With lenIV -1 the glyph programs aren't encrypted and have no leading random bytes. A reader
  // that decrypted or skipped bytes anyway would get nonsense instead of the width 500.
  f.privateDict += "/lenIV -1 def\n";
  for (const char* form : {"-b", "-a"}) {
    Result r;
    ReadBytes(Asm(f.Text(), form), &r);
    ASSERT_EQ(r.ok, 1);
    ASSERT_EQ(r.font->GlyphCount(), 2);
    const GLYPH* a = r.font->GetGlyph(1);
    EXPECT_EQ(a->Metrics(0).x, 500);
    ASSERT_EQ(a->count, 3);
    // The side bearing 20 plus the line's 100 units.
    EXPECT_EQ(Node(a, 1), "L 120,0");
  }
}

TEST_F(T1Parser, EndOfCharStringsAndLongNames) {
  Fixture f;
  const std::string longName(40, 'x');
  f.glyphs.push_back("/" + longName + " {\n0 300 hsbw\nendchar\n} ND\n");
  // The dictionary says 5 entries but ends after 3.
  std::string text = f.Text();
  // The 14 characters replaced are exactly "/CharStrings 3". The reader has to stop at the
  // dictionary's "end" and not wait for two more glyphs, and the glyph count must be what was
  // really read.
  text.replace(text.find("/CharStrings 3"), 14, "/CharStrings 5");
  Result r;
  ReadBytes(Asm(text, "-b"), &r);
  ASSERT_EQ(r.ok, 1);
  EXPECT_EQ(r.error, T1_END_OF_CHARSTRINGS);
  ASSERT_EQ(r.font->GlyphCount(), 3);
  EXPECT_EQ(std::string(r.font->GetGlyph(2)->GetName()), longName);
}

TEST_F(T1Parser, BadGlyphsAreLeftOut) {
  Fixture f;
  // A division by zero makes this glyph's program invalid. The read still succeeds, and the glyphs
  // after it have to be found as usual.
  f.glyphs.push_back("/bad {\n0 300 hsbw\n1 0 div\nendchar\n} ND\n");
  f.glyphs.push_back("/b {\n0 400 hsbw\nendchar\n} ND\n");
  Result r;
  ReadBytes(Asm(f.Text(), "-b"), &r);
  ASSERT_EQ(r.ok, 1);
  // The skipped glyph leaves no empty place: "b" moves up to number 2, behind .notdef and "a".
  ASSERT_EQ(r.font->GlyphCount(), 3);
  EXPECT_STREQ(r.font->GetGlyph(2)->GetName(), "b");
}

TEST_F(T1Parser, MultipleMasterFont) {
  Fixture f;
  f.fontInfo = "/BlendAxisTypes [/Weight] def\n/BlendDesignPositions [[0][1]] def\n"
               "/BlendDesignMap [[[200 0][900 1]]] def\n";
  // The weights are those of the default instance, one per master. The Blend dictionary here holds
  // a different /FontName, which must not replace the real one.
  f.fontDict += "/WeightVector [0.25 0.75] def\n"
                "/Blend 3 dict dup begin\n/FontName /Wrong def\n/Private 14 dict def\nend def\n";
  // Inside Blend each value is a group with one number per master: [[-10 -12][0 0]] means a first
  // blue value of -10 in master 0 and -12 in master 1, and a second of 0 in both.
  f.privateDict = "/BlueValues [-10 0] ND\n"
                  "/Blend 3 dict dup begin\n/Private 14 dict dup begin\n"
                  "/BlueValues [[-10 -12][0 0]] ND\n/StdHW [[30 60]] ND\n"
                  "/ForceBold [false true] ND\n/BlueScale [0.04 0.05] ND\n";
  // The blend calls take the values of the first master, then the differences for the other. "500
  // 100 2 14" gives widths 500 and 600, and "10 20 3 4 4 15" gives the points (10, 20) and (13,
  // 24).
  f.glyphs = {"/.notdef {\n0 250 500 2 14 callothersubr pop hsbw\nendchar\n} ND\n",
              "/a {\n0 500 100 2 14 callothersubr pop hsbw\n"
              "10 20 3 4 4 15 callothersubr pop pop rmoveto\n100 0 rlineto\nendchar\n} ND\n"};
  Result r;
  ReadBytes(Asm(f.Text(), "-b"), &r);
  ASSERT_EQ(r.ok, 1) << r.error;
  FONT* font = r.font.get();
  EXPECT_STREQ(font->info.font_name.get(), "Test-Regular");  // the clear-text Blend is passed over
  EXPECT_EQ(font->axis->masterCount, 2);
  EXPECT_EQ(font->axis->axisCount, 1);
  ASSERT_TRUE(font->axis->axes[0]);
  EXPECT_STREQ(font->axis->axes[0]->name, "Weight");
  // A font that spans a range of weights has no single weight name, so it gets this general word.
  EXPECT_STREQ(font->info.weight.get(), "all");
  EXPECT_EQ(font->axis->mapCount[0], 2);
  // The indexes are axis, map point and then the design value: the second point of the first axis,
  // [900 1], starts with 900.
  EXPECT_DOUBLE_EQ(font->axis->designMap[0][1][0], 900.0);
  EXPECT_DOUBLE_EQ(font->axis->masters[1].position[0], 1.0);
  EXPECT_EQ(font->axis->masters[1].number, 2);
  EXPECT_DOUBLE_EQ(font->info.weight_vector.x[1], 0.75);
  // The weights used for viewing start out as the font's own weight vector.
  EXPECT_DOUBLE_EQ(font->viewWeights.x[1], 0.75);
  EXPECT_EQ(font->info.blue_values_num, 2);
  EXPECT_EQ(font->masterSet.masters[0].blue_values[0], -10);
  EXPECT_EQ(font->masterSet.masters[0].blue_values[1], 0);
  EXPECT_EQ(font->masterSet.masters[1].blue_values[0], -12);
  EXPECT_EQ(font->masterSet.masters[1].blue_values[1], 0);
  EXPECT_EQ(font->masterSet.masters[1].force_bold, 1);
  EXPECT_DOUBLE_EQ(font->masterSet.masters[1].blue_scale, 0.05);
  // StdHW gives one stem, with a width for each master. The count is shared and the widths are
  // kept per master.
  EXPECT_EQ(font->info.stem_snap_h_num, 1);
  EXPECT_EQ(font->masterSet.masters[1].stem_snap_h[0], 60);
  ASSERT_EQ(font->GlyphCount(), 2);
  const GLYPH* a = font->GetGlyph(1);
  ASSERT_EQ(a->masters, 2);
  EXPECT_EQ(a->Metrics(1).x, 600);
  EXPECT_EQ(Node(a, 0, 0), "M 10,20");
  EXPECT_EQ(Node(a, 0, 1), "M 13,24");
  // The line has no blended operands, so it adds 100 to the master's own start: 13 + 100 = 113.
  EXPECT_EQ(Node(a, 1, 1), "L 113,24");

  // The caller can refuse multiple-master fonts; single-master ones read.
  Result refused;
  // The same font that was just read without trouble is turned away by the flag alone.
  ReadBytes(Asm(f.Text(), "-b"), &refused, T1_REFUSE_MM);
  EXPECT_EQ(refused.ok, 0);
  EXPECT_EQ(refused.error, T1_ERR_MM_REFUSED);
  Result single;
  ReadBytes(Asm(Fixture().Text(), "-b"), &single, T1_REFUSE_MM);
  EXPECT_EQ(single.ok, 1);

  // A fractional design position is no master: no font at all.
  Fixture frac = f;
  // A master has to sit at an end of each axis, 0 or 1. The position 0.5 is therefore an error.
  frac.fontInfo = "/BlendDesignPositions [[0][0.5]] def\n";
  Result fr;
  ReadBytes(Asm(frac.Text(), "-b"), &fr);
  EXPECT_EQ(fr.ok, 0);
  EXPECT_EQ(fr.error, T1_ERR_DESIGN);
  EXPECT_EQ(fr.font, nullptr);

  // Blend values that are not one per master.
  Fixture wrong = f;
  // Each group has three numbers, but the font has two masters, so the values can't be assigned.
  wrong.privateDict = "/Blend 3 dict dup begin\n/Private 14 dict dup begin\n"
                      "/BlueValues [[-10 -12 -14][0 0 0]] ND\n";
  Result w;
  ReadBytes(Asm(wrong.Text(), "-b"), &w);
  EXPECT_EQ(w.ok, 0);
  EXPECT_EQ(w.error, T1_ERR_BLEND);
}

TEST_F(T1Parser, DamagedAndTruncatedFilesGiveNoFont) {
  const std::string pfb = Asm(Fixture().Text(), "-b");
  // The cuts fall at different stages: no bytes at all, just past the six-byte PFB segment header,
  // inside the clear text, and a third of the way through.
  for (size_t cut : {size_t(0), size_t(10), size_t(100), pfb.size() / 3}) {
    Result r;
    ReadBytes(pfb.substr(0, cut), &r);
    EXPECT_EQ(r.ok, 0) << cut;
    EXPECT_EQ(r.font, nullptr) << cut;
  }
  // A PostScript file without a font program.
  Result ps;
  // These bytes don't go through t1asm. They start like PostScript but lack the parts of a font
  // program.
  ReadBytes("%!PS-Adobe-3.0\n/x 1 def\ncleartomark\n", &ps);
  EXPECT_EQ(ps.ok, 0);
  EXPECT_EQ(ps.font, nullptr);
  // A font given by the caller is kept.
  Result given;
  given.font = std::make_unique<FONT>(true);
  // The address is kept to show that the object is the very same one after the failed read,
  // neither released nor replaced.
  FONT* mine = given.font.get();
  ReadBytes(pfb.substr(0, 100), &given);
  EXPECT_EQ(given.ok, 0);
  EXPECT_EQ(given.font.get(), mine);
}

namespace {
// The progress function is a plain function pointer that gets no data of the test's own, so its
// record and its cancel position have to be globals.
std::vector<std::pair<int, intptr_t>> g_calls;
int g_cancelAt = -1;
// Kind 2 announces the range and passes a pointer to two ints. Other calls pass a number, the
// position reached. A result other than 0 asks the reader to stop, which happens here once the
// position reaches g_cancelAt. A negative g_cancelAt lets the read run to the end.
int Progress(int kind, intptr_t arg) {
  if (kind == 2) {
    const int* range = reinterpret_cast<const int*>(arg);
    // The ints are copied because only the pointer's value could be kept otherwise. Start and end
    // are packed into one number: 0 and 30000 give 30000, while a start of 1 would give 1030000.
    g_calls.push_back({2, intptr_t(range[0]) * 1000000 + range[1]});
    return 0;
  }
  g_calls.push_back({kind, arg});
  return g_cancelAt >= 0 && arg >= g_cancelAt ? 1 : 0;
}
}  // namespace

TEST_F(T1Parser, ProgressAndCancel) {
  Fixture f;
  for (int i = 0; i < 200; ++i)
    // Long names: most bytes go through the byte reader, which reports.
    f.glyphs.push_back("/g" + std::string(100, 'x') + std::to_string(i) +
                       " {\n0 300 hsbw\n0 0 rmoveto\n10 10 rlineto\nendchar\n} ND\n");
  std::string pfb = Asm(f.Text(), "-b");
  // The record and the limit outlive a run, so both are set again before each read.
  g_calls.clear();
  g_cancelAt = -1;
  Result r;
  ReadBytes(pfb, &r, 0, Progress);
  ASSERT_EQ(r.ok, 1);
  ASSERT_FALSE(g_calls.empty());
  EXPECT_EQ(g_calls[0].first, 2);
  // Equal to the file size only if the range starts at 0 and ends at the last byte, given the
  // packing in Progress.
  EXPECT_EQ(g_calls[0].second, intptr_t(pfb.size()));
  for (size_t i = 1; i < g_calls.size(); ++i) {
    EXPECT_EQ(g_calls[i].first, 1);
    // Positions are reported at multiples of 1024 bytes, not for every byte read.
    EXPECT_EQ(g_calls[i].second % 1024, 0);
  }
  size_t positions = g_calls.size() - 1;
  EXPECT_GE(positions, 3u);
  g_calls.clear();
  // Reached after a few reports, long before the end of the file, so glyphs are still missing when
  // the read stops.
  g_cancelAt = 2048;
  Result c;
  ReadBytes(pfb, &c, 0, Progress);
  EXPECT_EQ(c.ok, 0);
  EXPECT_EQ(c.error, T1_ERR_CANCELLED);
  ASSERT_NE(c.font, nullptr);  // what was read so far stays
  // 202 is the full number: the 200 added here and the two glyphs of the fixture.
  EXPECT_LT(c.font->GlyphCount(), 202);
}
