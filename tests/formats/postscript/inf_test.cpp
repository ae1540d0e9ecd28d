// INF files: the written text line by line, the character set lines, and
// the keys the reader takes back.
#include "formats/postscript/inf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/encoding.h"
#include "model/fontmetrics.h"
#include "model/strings.h"
#include "oracle_run.h"

namespace {

// The encoding list is scanned once for the whole suite, before its first test, so the tests share
// that static state and must not alter it. The temporary folder, in contrast, belongs to the
// fixture object, which GoogleTest creates anew for each test.
class InfFiles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ENCODINGLIST::Scan(std::string(KORVANE_SOURCE_DIR) + "/data"); }
  oracle::TEMPDIR dir;

  // Checks the status with EXPECT because ASSERT cannot be used in a function that returns a
  // value. A failed write therefore still reaches ReadFile. Each call reuses t.inf, so the text
  // must be taken before the next call.
  std::string Write(FONTMETRICS& fm, uint32 flags) {
    const std::string path = dir.File("t.inf");
    EXPECT_EQ(WriteINF(&fm, path.c_str(), flags), 0);
    return oracle::ReadFile(path);
  }
  // Expects status 0, so the missing-file case has to call ReadINF itself. The returned pointer is
  // the caller's own fm, and keys the text lacks are tested against what fm held before.
  FONTMETRICS* Read(const std::string& text, FONTMETRICS* fm) {
    const std::string path = dir.File("r.inf");
    oracle::WriteFile(path, text);
    EXPECT_EQ(ReadINF(fm, path.c_str()), 0);
    return fm;
  }
};

}  // namespace

TEST_F(InfFiles, WrittenText) {
  FONTMETRICS fm;
  SetString(&fm.font_name, "Brava-BoldItalic");
  SetString(&fm.full_name, "Brava Bold Italic");
  SetString(&fm.pref_family_name, "Brava");
  SetString(&fm.version, "001.002");
  // Too long to be written whole: blanks go and words are cut, here to Brava, Te, Semib, Capti,
  // Extra and Wide, 26 characters in all.
  SetString(&fm.menu_name, "Brava Text Semibold Caption Extra Wide");
  fm.is_fixed_pitch = 1;
  fm.italic_angle = -11.5;
  fm.master.cap_height = 702;
  fm.master.stdVW = 88;
  fm.underline_position = -110;
  fm.underline_thickness = 45;
  fm.panose[1] = 2;
  // Zero suppresses the AppleFONDID line, which is why the expected text has none. A fresh
  // FONTMETRICS holds 128 and does get the line.
  fm.fond_id = 0;
  // 33 combines bold (32) and italic (1), which gives the style letter T.
  fm.font_style = 33;
  fm.encodingId = 2;
  // Compares the complete text, so order, CR LF endings and the absence of other lines are all
  // fixed. With apple_name unset, AppleName falls back to the font name.
  EXPECT_EQ(Write(fm, 2),
            "FontName (Brava-BoldItalic)\r\n"
            "FullName (Brava Bold Italic)\r\n"
            "FamilyName (Brava)\r\n"
            "Version (001.002)\r\n"
            "isFixedPitch true\r\n"
            "CharacterSet (custom)\r\n"
            "Encoding (StandardEncoding)\r\n"
            "Pi false\r\n"
            "ItalicAngle -12\r\n"
            "CapHeight 702\r\n"
            "UnderlinePosition -110\r\n"
            "UnderlineThickness 45\r\n"
            "StemWidth 88\r\n"
            "Serif true\r\n"
            "AppleName (Brava-BoldItalic)\r\n"
            "MSMenuName (BravaTeSemibCaptiExtraWide)\r\n"
            "VPMenuName (BravaTeSemibCaptiExtraWide)\r\n"
            "WORDMenuName (BravaTeSemibCaptiExtraWide)\r\n"
            "VPStyle (T)\r\n"
            "WindowsCharSet 0\r\n"
            "WindowsFirstChar 32\r\n"
            "WindowsLastChar 255\r\n");
  EXPECT_EQ(WriteINF(&fm, dir.File("no/folder/x.inf").c_str(), 0), FONTMETRICS::kMetricsFileError);
}

TEST_F(InfFiles, CharacterSetStyleAndAngleLines) {
  struct CASE {
    uint16 charset;
    int32 encodingId;
    uint32 flags;
    uint16 style;
    std::vector<std::string> lines;
  };
  // With character set 0, the flags and the encoding number together choose the Encoding line:
  // number 1 gives StandardEncoding with flags 2 but SpecificEncoding with flags 0. For 204 the
  // italic style (1) selects cyrillicit.cs, the regular one (64) cyrillicreg.cs.
  const CASE cases[] = {
      {0,
       1,
       2,
       64,
       {"CharacterSet (custom)\r\nEncoding (StandardEncoding)\r\nPi false\r\n", "VPStyle (N)"}},
      {0, 1, 0, 32, {"Encoding (SpecificEncoding)\r\nPi false\r\n", "VPStyle (B)"}},
      {0, 0, 1, 1, {"Encoding (StandardEncoding)\r\n", "VPStyle (I)"}},
      {0, 2, 3, 64, {"Encoding (SpecificEncoding)\r\n"}},
      {204, 1, 2, 1, {"CharacterSet (cyrillicit.cs)\r\nEncoding (cyrillic.enc)\r\nPi true\r\n"}},
      {204, 1, 2, 64, {"CharacterSet (cyrillicreg.cs)\r\n"}},
      {238,
       1,
       2,
       64,
       {"CharacterSet (ce.cs)\r\nEncoding (ce.enc)\r\nPi true\r\n", "WindowsCharSet 238\r\n"}},
      {2, 1, 2, 64, {"CharacterSet (custom)\r\nEncoding (SpecificEncoding)\r\nPi true\r\n"}},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(testing::Message() << c.charset << " " << c.encodingId << " " << c.flags);
    FONTMETRICS fm;
    fm.ms_charset = c.charset;
    fm.encodingId = c.encodingId;
    fm.font_style = c.style;
    const std::string text = Write(fm, c.flags);
    // Each entry is searched as one piece, so an entry holding several lines also proves that they
    // follow one another directly.
    for (const std::string& line : c.lines) EXPECT_NE(text.find(line), std::string::npos) << text;
    // Nothing names the font: no name lines, "Untitled" as the menu name.
    EXPECT_EQ(text.find("FontName"), std::string::npos);
    EXPECT_EQ(text.find("AppleName"), std::string::npos);
    EXPECT_NE(text.find("MSMenuName (Untitled)\r\n"), std::string::npos);
    EXPECT_NE(text.find("AppleFONDID 128\r\n"), std::string::npos);
  }
  // The expected texts fit two significant digits with ties going to the even digit: -9.5 stays,
  // -11.5 becomes -12 and 7.25 becomes 7.2.
  EXPECT_EQ(InfItalicAngle(0), "0");
  EXPECT_EQ(InfItalicAngle(-12.0), "-12");
  EXPECT_EQ(InfItalicAngle(-9.5), "-9.5");
  EXPECT_EQ(InfItalicAngle(-11.5), "-12");
  EXPECT_EQ(InfItalicAngle(7.25), "7.2");
}

TEST_F(InfFiles, ReadingKeys) {
  {
    FONTMETRICS fm;
    // One text mixes the tolerated forms: inner parentheses, a missing closing one, several blanks
    // before a value, bare LF endings, an empty line and keys or values in other letter case.
    // FontName is skipped, and so is a line without a blank.
    Read(
        "MSMenuName (Brava (Text) Pro)\r\nAppleName   (No closing\n\nWindowsCharSet  238\r\n"
        "AppleFONDID 4711\r\nserif TRUE\r\nisFixedPitch True\r\nVPStyle (T)\r\nFontName "
        "(Ignored)\r\n"
        "NoBlankKey\r\n",
        &fm);
    EXPECT_STREQ(fm.menu_name.get(), "Brava (Text) Pro");
    EXPECT_STREQ(fm.apple_name.get(), "No closing");
    EXPECT_EQ(fm.ms_charset, 238);
    EXPECT_EQ(fm.fond_id, 4711);
    EXPECT_EQ(fm.panose[0], 2);
    EXPECT_EQ(fm.panose[1], 3);
    EXPECT_EQ(fm.panose[2], 13);
    EXPECT_EQ(fm.panose[3], 9);
    EXPECT_EQ(fm.is_fixed_pitch, 1);
    EXPECT_EQ(fm.font_style, 33);
    // The letter T sets both style bits, yet the name is just "Italic": the weight part of
    // style_name comes from the weight fields, which are unset here.
    EXPECT_STREQ(fm.style_name.get(), "Italic");
    EXPECT_EQ(fm.font_name, nullptr);
  }
  struct CASE {
    const char* text;
    int32 weightCode;
    const char* weight;
    uint16 style;
    const char* styleName;
  };
  // The letter decides font_style and the Italic prefix, the weight fields supply the rest. Code
  // 700 yields Bold even when the weight text is null, and an unknown letter leaves style 0 and
  // the name Regular.
  const CASE cases[] = {
      {"VPStyle (B)", 700, "Bold", 32, "Bold"},
      {"VPStyle (T)", 700, "Bold", 33, "ItalicBold"},
      {"VPStyle (T)", 700, nullptr, 33, "ItalicBold"},
      {"VPStyle (N)", 400, "Regular", 64, "Regular"},
      {"VPStyle (I)", 300, "Light", 1, "ItalicLight"},
      {"VPStyle (x)", -1, nullptr, 0, "Regular"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.text);
    FONTMETRICS fm;
    fm.weight_code = c.weightCode;
    SetString(&fm.weight, c.weight);
    Read(std::string(c.text) + "\r\n", &fm);
    EXPECT_EQ(fm.font_style, c.style);
    EXPECT_STREQ(fm.style_name.get(), c.styleName);
  }
  // Values that do not parse change nothing.
  FONTMETRICS fm;
  SetString(&fm.menu_name, "Kept");
  // A name without parentheses, a number that is not one and a key without a value are each
  // skipped while the call still succeeds. Hence 128, the initial FOND number, remains.
  Read("MSMenuName Kept too\r\nWindowsCharSet abc\r\nAppleFONDID\r\nisFixedPitch false\r\n", &fm);
  EXPECT_STREQ(fm.menu_name.get(), "Kept");
  EXPECT_EQ(fm.ms_charset, 0);
  EXPECT_EQ(fm.fond_id, 128);
  EXPECT_EQ(fm.is_fixed_pitch, 0);
  // A missing file is an error; an empty one has no keys.
  FONTMETRICS other;
  EXPECT_EQ(ReadINF(&other, dir.File("missing.inf").c_str()), 1);
  // The failed read leaves panose[0] at 0, while the empty file below sets it to 2, so defaults
  // are filled in only once the file has been opened.
  EXPECT_EQ(other.panose[0], 0);
  Read("", &other);
  EXPECT_EQ(other.panose[0], 2);
}

TEST_F(InfFiles, WrittenAndReadBack) {
  FONTMETRICS fm;
  SetString(&fm.font_name, "Quillon-Light");
  SetString(&fm.apple_name, "Quillon Light Mac");
  SetString(&fm.family_name, "Quillon Light");
  fm.ms_charset = 204;
  fm.fond_id = 300;
  fm.font_style = 1;
  const std::string path = dir.File("rt.inf");
  ASSERT_EQ(WriteINF(&fm, path.c_str(), 0), 0);
  FONTMETRICS back;
  ASSERT_EQ(ReadINF(&back, path.c_str()), 0);
  // The menu name comes from family_name because menu_name was unset. At 13 characters it needs no
  // shortening, so "Quillon" keeps all its letters.
  EXPECT_STREQ(back.menu_name.get(), "Quillon Light");
  EXPECT_STREQ(back.apple_name.get(), "Quillon Light Mac");
  EXPECT_EQ(back.ms_charset, 204);
  EXPECT_EQ(back.fond_id, 300);
  EXPECT_EQ(back.font_style, 1);
  EXPECT_EQ(back.panose[1], 0);  // sans serif: "Serif false"
}
