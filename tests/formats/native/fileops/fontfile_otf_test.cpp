// Generating fonts as OpenType with CFF outlines through the open-font list:
// URW Type 1 fonts built as .otf and checked with ots-sanitize, FreeType and
// fontTools (outlines against the Type 1 source); the values the build
// hands over beside the outlines; the failures, which leave the previous
// target and no temporary file. The layout compiled into the font is
// tested with the feature compiler (tests/scripting/otfexport_layout_test).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "fontfile_support.h"
#include "formats/truetype/otfbuild.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/otdata.h"
#include "model/strings.h"
#include "model/ttinfo.h"
#include "outline/transform.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "tests/support/system_files.h"

namespace {

// No file is left in the temporary folder (the program's own folders in
// it may stay; they are cleared at a later start).
bool NoFilesLeft(const std::string& folder) {
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
    if (!e.is_directory()) return false;
  return true;
}

using namespace fontfiletest;

std::string Checker() { return std::string(KORVANE_TEST_DATA) + "/opentype/otf_check.py"; }

oracle::RESULT Check(const std::vector<std::string>& args) {
  std::vector<std::string> argv{sysfiles::kPython, Checker()};
  argv.insert(argv.end(), args.begin(), args.end());
  return oracle::Run(argv);
}

// The main frame's part: the output lines and the commands sent.
class FRAME : public MessageTarget {
 public:
  std::vector<std::string> lines;
  std::vector<std::pair<WParam, LParam>> commands;
  MsgResult OnMessage(uint32_t id, WParam w, LParam l) override {
    if (id == UM_OUTPUTLINE && w == 0 && l) lines.push_back(reinterpret_cast<const char*>(l));
    if (id == UM_COMMAND) commands.emplace_back(w, l);
    return 0;
  }
  std::string All() const {
    std::string s;
    for (const std::string& l : lines) s += l;
    return s;
  }
};

// Sets an environment variable for the life of the object.
class ENV {
 public:
  ENV(const char* name, const std::string& value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ENV() {
    if (had_)
      ::setenv(name_, old_.c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};

class GenerateOpenType : public ::testing::Test {
 protected:
  TABLES tables;
  oracle::TEMPDIR dir;
  FONTLIST list;
  FRAME frame;
  std::unique_ptr<ENV> tmp;

  void SetUp() override {
    ASSERT_TRUE(dir.ok());
    list.interactive = 0;
    list.frame = &frame;
    // Every temporary file of a build lands here, so the tests see that
    // none is left.
    fs::create_directories(dir.File("tmp"));
    tmp = std::make_unique<ENV>("TMPDIR", dir.File("tmp"));
  }
  void TearDown() override { EXPECT_TRUE(NoFilesLeft(dir.File("tmp"))) << "temporary files left"; }
  FONT* Open(const std::string& path) {
    const std::string copy = dir.File(fs::path(path).filename().string());
    if (!CopyFile(path, copy)) return nullptr;
    int32 index = -1;
    const int code = list.OpenFont(copy.c_str(), &index);
    EXPECT_EQ(code, kOpenOK) << list.lastMessage;
    if (code != kOpenOK) return nullptr;
    return list.CurrentFont();
  }
  int Write(FONT* font, const std::string& path) {
    return list.WriteFontFile(font, path.c_str(), 0, -1, list.current);
  }
};

// The glyphs of the built font as fontTools lists them: name -> Unicode
// values (hexadecimal, sorted).
std::map<std::string, std::string> BuiltGlyphs(const std::string& path,
                                               std::vector<std::string>* order) {
  std::map<std::string, std::string> out;
  const oracle::RESULT r = Check({"glyphs", path});
  EXPECT_EQ(r.status, 0) << r.out;
  std::istringstream in(r.out);
  std::string line;
  while (std::getline(in, line)) {
    const size_t blank = line.find(' ');
    const std::string name = line.substr(0, blank);
    out[name] = blank == std::string::npos ? "" : line.substr(blank + 1);
    if (order) order->push_back(name);
  }
  return out;
}

// The model's Unicode values of a glyph as the checker writes them.
std::string ModelCodes(const GLYPH* g, const FONT* font) {
  std::vector<int> codes;
  for (int k = 0; k < g->GetUnicodeCount(); ++k) {
    const int u = g->GetUnicode(k);
    // A value shared with a later glyph belongs to that one.
    bool later = false;
    int32 self = -1;
    for (int32 i = 0; i < font->GlyphCount(); ++i)
      if (font->GetGlyph(i) == g) self = i;
    for (int32 i = self + 1; i < font->GlyphCount() && !later; ++i) {
      const GLYPH* o = font->GetGlyph(i);
      later = o && o->GetName() && o->FindUnicode(u) >= 0;
    }
    if (!later) codes.push_back(u);
  }
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  std::string s;
  for (int u : codes) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04X", unsigned(u));
    s += (s.empty() ? "" : " ") + std::string(buf);
  }
  return s;
}

TEST_F(GenerateOpenType, UrwType1FontsKeepTheirOutlinesNamesAndUnicodes) {
  // Roman, italic, bold, bold italic, oblique, monospaced, narrow and the
  // two symbol fonts.
  const char* const kFonts[] = {"NimbusSans-Regular",
                                "NimbusRoman-Italic",
                                "NimbusRoman-Bold",
                                "C059-BdIta",
                                "URWGothic-BookOblique",
                                "NimbusMonoPS-Regular",
                                "NimbusSansNarrow-Bold",
                                "P052-Roman",
                                "URWBookman-Light",
                                "StandardSymbolsPS",
                                "D050000L",
                                "Z003-MediumItalic"};
  for (const char* name : kFonts) {
    SCOPED_TRACE(name);
    FONT* font = Open(sysfiles::Urw(name, sysfiles::URW::kPfb));
    ASSERT_NE(font, nullptr);
    const std::string otf = dir.File(std::string(name) + ".otf");
    frame.lines.clear();
    ASSERT_EQ(Write(font, otf), kWriteOK) << frame.All();
    EXPECT_EQ(OtsSanitize(otf), 0);
    // FreeType loads every glyph.
    EXPECT_GT(FreeTypeGlyphs(otf), 0);
    const oracle::RESULT outlines =
        Check({"outlines", sysfiles::Urw(name, sysfiles::URW::kPfb), otf});
    EXPECT_EQ(outlines.status, 0) << outlines.out;
    EXPECT_NE(outlines.out.find(" differing 0\n"), std::string::npos) << outlines.out;
    std::vector<std::string> order;
    const auto built = BuiltGlyphs(otf, &order);
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order[0], ".notdef");
    // Every named glyph of the model, with its Unicode values, in the
    // model's order, except that .notdef (appended when the font has none)
    // trades places with the first glyph. The generation does that on its
    // own copy: the open font keeps its order.
    std::vector<std::string> places;
    for (int32 i = 0; i < font->GlyphCount(); ++i) {
      const GLYPH* g = font->GetGlyph(i);
      places.push_back(g && g->GetName() ? g->GetName() : "");
      if (places.back().empty()) continue;
      auto it = built.find(g->GetName());
      ASSERT_NE(it, built.end()) << g->GetName();
      EXPECT_EQ(it->second, ModelCodes(g, font)) << g->GetName();
    }
    auto notdef = std::find(places.begin(), places.end(), ".notdef");
    if (notdef == places.end()) notdef = places.insert(places.end(), ".notdef");
    std::iter_swap(places.begin(), notdef);
    std::vector<std::string> expected;
    for (const std::string& name : places)
      if (!name.empty()) expected.push_back(name);
    EXPECT_EQ(order, expected);
    // The temporary files went; only the font and its source are there.
    EXPECT_TRUE(fs::exists(otf));
  }
}

// The values handed over beside the outlines, read back by fontTools.
TEST_F(GenerateOpenType, FontValuesNamesAndMetricsReachTheFont) {
  FONT* font = Open(sysfiles::Urw("NimbusSans-Regular", sysfiles::URW::kPfb));
  ASSERT_NE(font, nullptr);
  FONTINFO& info = font->info;
  TTINFO& tt = font->ttinfo;
  SetString(&info.family_name, "Korvane Sans \xE9");  // é, code page 1252
  SetString(&info.style_name, "Condensed");
  SetString(&info.full_name, nullptr);
  SetString(&info.font_name, nullptr);
  SetString(&info.copyright, "Copyright \xA9 Korvane");
  SetString(&info.version, "002.005");
  SetString(&info.tt_version, nullptr);
  SetString(&info.tt_u_id, nullptr);
  SetString(&info.pref_family_name, nullptr);
  SetString(&info.pref_style_name, nullptr);
  SetString(&info.trademark, "Korvane is a trademark");
  SetString(&info.notice, nullptr);
  SetString(&info.designer, "A. Designer");
  std::memcpy(info.vendor, "KRVN", 4);
  info.italic_angle = -9.875;  // more places than the Type 1 file keeps
  info.font_style = 1;  // italic
  info.underline_position = -120;
  info.underline_thickness = 40;
  SetString(&info.source, nullptr);
  const uint8 panose[10] = {2, 11, 6, 4, 2, 2, 2, 2, 2, 4};
  std::memcpy(info.panose, panose, 10);
  tt.head_units_per_em = 2000;  // the TrueType values are for 2000 units: halved
  tt.os2_fs_type = 8;
  tt.os2_s_family_class = 0x0805;
  tt.os2_us_win_ascent = 2000;
  tt.os2_us_win_descent = 601;
  tt.os2_s_typo_ascender = 1500;
  tt.os2_s_typo_descender = -501;
  tt.os2_s_typo_line_gap = 181;
  const int32 ten[10] = {1300, 1200, 11, 301, 1299, 1201, -11, 955, 101, 515};
  int32* fields[10] = {&tt.os2_y_subscript_x_size,     &tt.os2_y_subscript_y_size,
                       &tt.os2_y_subscript_x_offset,   &tt.os2_y_subscript_y_offset,
                       &tt.os2_y_superscript_x_size,   &tt.os2_y_superscript_y_size,
                       &tt.os2_y_superscript_x_offset, &tt.os2_y_superscript_y_offset,
                       &tt.os2_y_strikeout_size,       &tt.os2_y_strikeout_position};
  for (int i = 0; i < 10; ++i) *fields[i] = ten[i];
  tt.os2_ul_unicode_range[0] = 0x80000003;
  tt.os2_ul_unicode_range[1] = 0x10;
  tt.os2_ul_unicode_range[2] = 0;
  tt.os2_ul_unicode_range[3] = 0;
  tt.os2_ul_code_page_range1 = 0;
  tt.os2_ul_code_page_range2 = 0;
  font->masterSet.GetMaster(0)->x_height = 512;
  font->masterSet.GetMaster(0)->cap_height = 701;
  SetString(&font->default_character, "bullet");
  // One record of the font's own replaces a default one, one is added.
  tt.SetName(3, 1, 0x409, 9, "Our Designer");
  tt.SetName(3, 1, 0x409, 256, "Extra");

  struct Case {
    uint16 minor;
    uint32 revisionFraction;  // of the 16.16 font revision
    int32 weightCode;
    const char* weightName;
    uint16 weightClass;
    int fontNames;
  };
  const Case cases[] = {
      {5, 32767, 700, "Light", 700, 0},    // 500 thousandths; the weight value first
      {50, 32767, 0, "Bold", 700, 1},      // then the weight name
      {123, 8061, 0, "Nonsense", 400, 2},  // then 400
      {1000, 65469, 300, "Bold", 300, 0},  // 999 thousandths
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "minor " << c.minor);
    info.version_major = 2;
    info.version_minor = c.minor;
    info.weight_code = c.weightCode;
    SetString(&info.weight, c.weightName);
    g_options->exportSettings.TTEFontNames = c.fontNames;
    // Code page ranges: the font's own in the first case, computed from its
    // Unicode values in the others.
    tt.os2_ul_code_page_range1 = c.minor == 5 ? 0x20000001u : 0;
    tt.os2_ul_code_page_range2 = c.minor == 5 ? 0x40000000u : 0;
    const std::string otf = dir.File("values.otf");
    frame.lines.clear();
    ASSERT_EQ(Write(font, otf), kWriteOK) << frame.All();
    EXPECT_EQ(OtsSanitize(otf), 0);
    EXPECT_EQ(info.font_name, nullptr) << "the font keeps having no PostScript name";
    // The converter's own warning (afdko 3.6.2) about the typographic
    // metrics, which add up to 1001 units here.
    EXPECT_NE(std::find(frame.lines.begin(), frame.lines.end(),
                        "[WARNING] <KorvaneSans> The feature file OS/2 overrides TypoAscender and "
                        "TypoDescender do not sum to the font em-square.\n"),
              frame.lines.end())
        << frame.All();
    const oracle::RESULT r = Check({"facts", otf});
    ASSERT_EQ(r.status, 0) << r.out;
    const oracle::RESULT p = oracle::Python(
        "import json,sys\nf=json.loads(sys.argv[1])\no=f['os2']\n"
        "print(f['fontRevisionFixed'], o['usWeightClass'], o['usWidthClass'], o['fsType'], "
        "o['sFamilyClass'])\n"
        "print(*f['panose'])\n"
        "print(o['ulUnicodeRange1'], o['ulUnicodeRange2'], o['ulCodePageRange1'] & 1, "
        "o['ulCodePageRange1'], o['ulCodePageRange2'])\n"
        "print(o['usWinAscent'], o['usWinDescent'], o['sTypoAscender'], o['sTypoDescender'], "
        "o['sTypoLineGap'])\n"
        "print(o['sxHeight'], o['sCapHeight'], o['usDefaultChar'], o['usBreakChar'], "
        "o['usMaxContext'])\n"
        "print(*[o[k] for k in "
        "('ySubscriptXSize','ySubscriptYSize','ySubscriptXOffset','ySubscriptYOffset',"
        "'ySuperscriptXSize','ySuperscriptYSize','ySuperscriptXOffset','ySuperscriptYOffset',"
        "'yStrikeoutSize','yStrikeoutPosition')])\n"
        "print(f['vendor'], f['italicAngle'], f['underlinePosition'], f['underlineThickness'], "
        "o['version'], f['cffName'])\n"
        "for n in sorted(f['names']): print(*n[:4], repr(n[4]))\n",
        {r.out});
    ASSERT_EQ(p.status, 0) << p.out;
    std::istringstream lines(p.out);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, std::to_string(2 * 65536 + c.revisionFraction) + " " +
                        std::to_string(c.weightClass) +
                        " 3 8 2053");  // "Condensed" is width class 3
    std::getline(lines, line);
    EXPECT_EQ(line, "2 11 6 4 2 2 2 2 2 4");
    std::getline(lines, line);
    if (c.minor == 5)
      EXPECT_EQ(line, std::to_string(0x80000003u) + " 16 1 " + std::to_string(0x20000001u) + " " +
                          std::to_string(0x40000000u));
    else
      EXPECT_EQ(line.substr(0, line.find(' ', line.find(' ', line.find(' ') + 1) + 1)),
                std::to_string(0x80000003u) + " 16 1");  // Latin 1 covered
    std::getline(lines, line);
    EXPECT_EQ(line, "1000 300 750 -251 90");  // nearest(x / 2), halves rounded down
    std::getline(lines, line);
    EXPECT_EQ(line, "512 701 8226 32 0");  // the bullet's whole code
    std::getline(lines, line);
    EXPECT_EQ(line, "650 600 5 150 649 600 -6 477 50 257");
    std::getline(lines, line);
    // The underline as the Type 1 file gives it, its position moved from
    // the middle to the top of the line.
    // The CFF font's name is name ID 6's.
    EXPECT_EQ(line, "KRVN -9.875 -100 40 4 KorvaneSans");
    std::string names;
    while (std::getline(lines, line)) names += line + "\n";
    std::vector<std::string> expected;
    auto record = [&](const char* platform, int id, const char* text) {
      expected.push_back(platform + std::to_string(id) + " '" + text + "'");
    };
    auto windows = [&](int id, const char* text) { record("3 1 1033 ", id, text); };
    if (c.fontNames != 2) {
      for (const char* platform : {"3 1 1033 ", "1 0 0 "}) {
        auto add = [&](int id, const char* text) { record(platform, id, text); };
        add(0, "Copyright \u00a9 Korvane");
        add(1, "Korvane Sans \u00e9");
        add(2, "Condensed");
        add(3, "KORVANE30:OTFEXPORT");
        add(4, "Korvane Sans \u00e9Condensed");  // no blank between family and style
        add(5, "002.005");
        add(6, "KorvaneSans");  // no blanks, no 8-bit letters
        add(7, "Korvane is a trademark");
        add(9, "A. Designer");
        add(16, "Korvane Sans \u00e9");
        add(17, "Condensed");
      }
    }
    if (c.fontNames == 0) {
      expected.erase(std::find(expected.begin(), expected.end(), "3 1 1033 9 'A. Designer'"));
      windows(9, "Our Designer");
      windows(256, "Extra");
    } else if (c.fontNames == 2) {
      windows(9, "Our Designer");
      windows(256, "Extra");
    }
    std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
      std::istringstream x(a), y(b);
      int a1, a2, a3, a4, b1, b2, b3, b4;
      x >> a1 >> a2 >> a3 >> a4;
      y >> b1 >> b2 >> b3 >> b4;
      return std::tie(a1, a2, a3, a4) < std::tie(b1, b2, b3, b4);
    });
    std::string want;
    for (const std::string& e : expected) want += e + "\n";
    EXPECT_EQ(names, want);
  }
}

// Only the font's own name records asked for, and it has none: the
// default records are written rather than a font without names.
TEST_F(GenerateOpenType, NoOwnNameRecordsGiveTheDefaultOnes) {
  FONT* font = Open(sysfiles::Urw("D050000L", sysfiles::URW::kPfb));
  ASSERT_NE(font, nullptr);
  ASSERT_EQ(font->ttinfo.names.size(), 0u);
  g_options->exportSettings.TTEFontNames = 2;
  const std::string otf = dir.File("names.otf");
  const int written = Write(font, otf);
  g_options->exportSettings.TTEFontNames = 0;
  ASSERT_EQ(written, kWriteOK) << frame.All();
  EXPECT_EQ(OtsSanitize(otf), 0);
  const oracle::RESULT r = Check({"facts", otf});
  EXPECT_NE(r.out.find("[3, 1, 1033, 1, \"" + std::string(font->info.family_name.get()) + "\"]"),
            std::string::npos)
      << r.out;
}

// The character map is the font's: every Unicode value of a glyph, none
// for a glyph whose values were taken away (the converter would map it by
// its name), a value two glyphs share to the later one.
TEST_F(GenerateOpenType, CharacterMapIsTheFonts) {
  FONT* font = Open(sysfiles::Urw("NimbusSans-Regular", sysfiles::URW::kPfb));
  ASSERT_NE(font, nullptr);
  int32 a = -1, aacute = -1, b = -1, c = -1;
  ASSERT_TRUE(font->FindGlyph("a", &a, false));
  ASSERT_TRUE(font->FindGlyph("Aacute", &aacute, false));
  ASSERT_TRUE(font->FindGlyph("b", &b, false));
  ASSERT_TRUE(font->FindGlyph("c", &c, false));
  font->GetGlyph(a)->AddUnicode(0xE000);
  font->GetGlyph(aacute)->ClearUnicodes();
  GLYPH* later = font->GetGlyph(std::max(b, c));
  const char* laterName = later->GetName();
  font->GetGlyph(std::min(b, c))->AddUnicode(0x2603);
  later->AddUnicode(0x2603);
  const std::string otf = dir.File("cmap.otf");
  ASSERT_EQ(Write(font, otf), kWriteOK) << frame.All();
  EXPECT_EQ(OtsSanitize(otf), 0);
  const auto built = BuiltGlyphs(otf, nullptr);
  EXPECT_EQ(built.at("a"), "0061 E000");
  EXPECT_EQ(built.at("Aacute"), "");
  EXPECT_EQ(built.at(laterName), std::string(laterName) == "b" ? "0062 2603" : "0063 2603");
}

// The converter tells which glyphs of a hinted font lack hints; of a font
// without any (one read from TrueType) it would say so of every glyph,
// which tells nothing and is left out.
TEST_F(GenerateOpenType, UnhintedGlyphsAreNamedOnlyInHintedFonts) {
  FONT* font = Open(sysfiles::Urw("NimbusSans-Regular", sysfiles::URW::kPfb));
  ASSERT_NE(font, nullptr);
  int32 a = -1;
  ASSERT_TRUE(font->FindGlyph("a", &a, false));
  font->GetGlyph(a)->hints.reset();
  const std::string otf = dir.File("hints.otf");
  frame.lines.clear();
  ASSERT_EQ(Write(font, otf), kWriteOK) << frame.All();
  EXPECT_NE(frame.All().find("[WARNING] unhinted <a>\n"), std::string::npos) << frame.All();
  for (int32 i = 0; i < font->GlyphCount(); ++i)
    if (GLYPH* g = font->GetGlyph(i)) g->hints.reset();
  frame.lines.clear();
  ASSERT_EQ(Write(font, otf), kWriteOK) << frame.All();
  EXPECT_EQ(frame.All().find("unhinted"), std::string::npos) << frame.All();
  EXPECT_EQ(OtsSanitize(otf), 0);
  EXPECT_GT(FreeTypeGlyphs(otf), 0);
}

// The converter maps glyphs by their names, and stopped on a value the font
// gives another glyph: here A, without values, its U+0041 given to B (the
// "uniXXXX" case, on a real font, is in tests/scripting/otfexport_layout_test).
// The build goes on and the map is the font's. The font's 16-bit values
// cannot hold a character beyond them: a glyph named after its code
// ("u1D538", as opening a font names them) maps it, as in TrueType
// generation.
TEST_F(GenerateOpenType, TheMapIsTheFontsWhateverTheGlyphNamesSay) {
  FONT* sans = Open(sysfiles::Urw("NimbusSans-Regular", sysfiles::URW::kPfb));
  ASSERT_NE(sans, nullptr);
  int32 a = -1, b = -1, c = -1;
  ASSERT_TRUE(sans->FindGlyph("A", &a, false));
  ASSERT_TRUE(sans->FindGlyph("B", &b, false));
  ASSERT_TRUE(sans->FindGlyph("c", &c, false));
  sans->GetGlyph(a)->ClearUnicodes();
  sans->GetGlyph(b)->AddUnicode(0x41);
  sans->GetGlyph(c)->SetGlyphName("u1D538");
  sans->ClearNameIndex();
  const std::string otf = dir.File("sans.otf");
  ASSERT_EQ(Write(sans, otf), kWriteOK) << frame.All();
  EXPECT_EQ(OtsSanitize(otf), 0);
  const auto built = BuiltGlyphs(otf, nullptr);
  EXPECT_EQ(built.at("A"), "");
  EXPECT_EQ(built.at("B"), "0041 0042");
  EXPECT_EQ(built.at("u1D538"), "0063 1D538");
}

// A font of two masters is built at its current instance: the outlines
// between the masters, x and cap height interpolated.
TEST_F(GenerateOpenType, TwoMasterFontIsBuiltAtItsInstance) {
  FONT* font = Open(sysfiles::Urw("D050000L", sysfiles::URW::kPfb));
  ASSERT_NE(font, nullptr);
  ASSERT_EQ(font->AddAxis("Weight"), 1);
  ASSERT_EQ(font->Masters(), 2);
  font->masterSet.masters[0].x_height = 500;
  font->masterSet.masters[1].x_height = 600;
  font->masterSet.masters[0].cap_height = 700;
  font->masterSet.masters[1].cap_height = 801;
  font->info.weight_vector.SetEven();
  const SPOINT right(40, 0);
  for (int32 i = 0; i < font->GlyphCount(); ++i) {
    GLYPH* g = font->GetGlyph(i);
    if (g && g->count > 0) static_cast<CONTOUR*>(g)->Shift(1, &right, 0, g->count - 1);
  }
  const std::string otf = dir.File("instance.otf");
  ASSERT_EQ(Write(font, otf), kWriteOK) << frame.All();
  EXPECT_EQ(OtsSanitize(otf), 0);
  const oracle::RESULT r = Check({"facts", otf});
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("\"sxHeight\": 550"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"sCapHeight\": 750"), std::string::npos) << r.out;  // 750.5 rounds down
  // Every outline lies halfway: 20 units right of the source's.
  const oracle::RESULT shifted = oracle::Python(
      "import sys\nfrom fontTools.t1Lib import T1Font\nfrom fontTools.ttLib import TTFont\n"
      "from fontTools.pens.boundsPen import BoundsPen\n"
      "t=T1Font(sys.argv[1]);t.parse();s=t.getGlyphSet();o=TTFont(sys.argv[2]).getGlyphSet()\n"
      "bad=[]\nfor n in s.keys():\n"
      "  a=BoundsPen(s);s[n].draw(a);b=BoundsPen(o);o[n].draw(b)\n"
      "  if a.bounds and (abs(b.bounds[0]-a.bounds[0]-20)>1 or abs(b.bounds[2]-a.bounds[2]-20)>1): "
      "bad.append(n)\n"
      "print(len(bad), bad[:5])\n",
      {sysfiles::Urw("D050000L", sysfiles::URW::kPfb), otf});
  EXPECT_EQ(shifted.out, "0 []\n") << shifted.out;
}

// A failed build leaves the previous target as it was and no temporary
// file, and says why in the output lines.
TEST_F(GenerateOpenType, FailuresKeepThePreviousTargetAndSayWhy) {
  FONT* font = Open(sysfiles::Urw("D050000L", sysfiles::URW::kPfb));
  ASSERT_NE(font, nullptr);
  const std::string otf = dir.File("kept.otf");
  ASSERT_TRUE(oracle::WriteFile(otf, "previous"));
  const std::string failure =
      "ERROR: There was a problem while compiling OpenType font. Final .otf font is not saved. "
      "Please, "
      "check OpenType features definition for errors\n";
  struct Case {
    const char* what;
    std::function<void()> set, reset;
    std::string line;  // the reason shown before the ERROR line
  };
  const std::string family = font->info.family_name.get();
  const Case cases[] = {
      {"no family name", [&] { SetString(&font->info.family_name, nullptr); },
       [&] { SetString(&font->info.family_name, family.c_str()); },
       "[FATAL] Family name is not defined\n"},
      {"no converter",
       [&] {
         Profile::Instance().WriteString("Options", "MakeOTFPath", dir.File("nowhere/makeotfexe"));
       },
       [&] { Profile::Instance().WriteString("Options", "MakeOTFPath", ""); },
       "[FATAL] the OpenType converter " + dir.File("nowhere/makeotfexe") + " cannot be run\n"},
      // Feature text and no compiler in this program: nothing is built.
      {"no compiler",
       [&] {
         font->otData = std::make_unique<OT_DATA>();
         font->otData->AddDefinition(
             std::make_unique<OT_FEATURE_INFO>("liga", "feature liga {\n  sub a4 a5 by a6;\n} liga;\n"));
       },
       [&] {
         font->otData.reset();
       },
       "[FATAL] no feature compiler in this program\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    frame.lines.clear();
    c.set();
    EXPECT_EQ(Write(font, otf), kWriteFailed);
    c.reset();
    ASSERT_GE(frame.lines.size(), 2u) << frame.All();
    EXPECT_EQ(frame.lines[frame.lines.size() - 2], c.line);
    EXPECT_EQ(frame.lines.back(), failure);
    EXPECT_EQ(oracle::ReadFile(otf), "previous");
    EXPECT_TRUE(NoFilesLeft(dir.File("tmp")));
  }
  // The same font builds, over the previous file.
  frame.lines.clear();
  ASSERT_EQ(Write(font, otf), kWriteOK) << frame.All();
  EXPECT_EQ(OtsSanitize(otf), 0);
  // Only the font and its source are left in the folder.
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(dir.File("")))
    files.push_back(e.path().filename().string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"D050000L.pfb", "kept.otf", "tmp"}));
}

// Paths with blanks, quotes and shell syntax are only paths: the converter
// runs from an argument list.
TEST_F(GenerateOpenType, PathsAreNeverCommands) {
  FONT* font = Open(sysfiles::Urw("D050000L", sysfiles::URW::kPfb));
  ASSERT_NE(font, nullptr);
  const std::string odd = dir.File("tmp/odd $(touch pwned); 'q' \"x\" `touch pwned`");
  fs::create_directories(odd);
  ENV tmpdir("TMPDIR", odd);
  fs::create_directories(dir.File("out dir; $(touch pwned2)"));
  const std::string otf = dir.File("out dir; $(touch pwned2)/font 'x' $HOME.otf");
  ASSERT_EQ(Write(font, otf), kWriteOK) << frame.All();
  EXPECT_EQ(OtsSanitize(otf), 0);
  EXPECT_TRUE(NoFilesLeft(odd));
  for (const auto& e : fs::recursive_directory_iterator(dir.File(""))) {
    const std::string name = e.path().filename().string();
    EXPECT_TRUE(name != "pwned" && name != "pwned2") << e.path();
  }
  EXPECT_FALSE(fs::exists("pwned"));
}

std::time_t g_clock = 0;
std::time_t TestClock() { return g_clock; }

// The converter runs once for an input: the same font generated again (its
// Type 1 file written at another time) takes the converter's font and
// messages from the cache and gives the same font, its times in 'head'
// aside. A damaged entry, another converter file or another outline runs
// the converter again.
TEST_F(GenerateOpenType, ConverterRunsOncePerInput) {
  FONT* font = Open(sysfiles::Urw("NimbusSans-Regular", sysfiles::URW::kPfb));
  ASSERT_NE(font, nullptr);
  ENV cache("XDG_CACHE_HOME", dir.File("cache"));
  const std::string runs = dir.File("runs"), wrapper = dir.File("converter");
  ASSERT_TRUE(oracle::WriteFile(wrapper, "#!/bin/sh\necho run >> '" + runs + "'\nexec " +
                                             std::string(sysfiles::kMakeOtfExe) + " \"$@\"\n"));
  fs::permissions(wrapper, fs::perms::owner_all);
  Profile::Instance().WriteString("Options", "MakeOTFPath", wrapper);
  struct RESET {
    ~RESET() {
      Profile::Instance().WriteString("Options", "MakeOTFPath", "");
      fileops::Hooks().type1WriteClock = nullptr;
    }
  } reset;
  fileops::Hooks().type1WriteClock = TestClock;
  auto count = [&] {
    const std::string text = oracle::ReadFile(runs);
    return std::count(text.begin(), text.end(), '\n');
  };
  // Every table the same, and 'head' but for its times and checksum.
  auto same = [&](const std::string& a, const std::string& b) {
    const oracle::RESULT r = oracle::Python(
        "import sys\nfrom fontTools.ttLib import TTFont\n"
        "a=TTFont(sys.argv[1]);b=TTFont(sys.argv[2])\n"
        "for f in (a,b):\n"
        "  f['head'].created=f['head'].modified=f['head'].checkSumAdjustment=0\n"
        "ka,kb=sorted(a.reader.keys()),sorted(b.reader.keys())\n"
        "d=[t for t in ka if t!='head' and a.reader[t]!=b.reader[t]]\n"
        "if a['head'].compile(a)!=b['head'].compile(b): d.append('head')\n"
        "print(ka==kb, d)\n",
        {a, b});
    return r.out == "True []\n" ? "same" : r.out;
  };
  std::vector<std::string> messages;
  auto write = [&](const std::string& name) {
    frame.lines.clear();
    const int code = Write(font, dir.File(name));
    messages.push_back(frame.All());
    return code;
  };
  g_clock = 1767000000;
  ASSERT_EQ(write("a.otf"), kWriteOK) << frame.All();
  EXPECT_EQ(count(), 1);
  EXPECT_NE(messages[0].find("[WARNING] unhinted <"), std::string::npos) << messages[0];
  g_clock += 3600;
  ASSERT_EQ(write("b.otf"), kWriteOK) << frame.All();
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(messages[1], messages[0]);
  EXPECT_EQ(same(dir.File("a.otf"), dir.File("b.otf")), "same");
  EXPECT_EQ(OtsSanitize(dir.File("b.otf")), 0);
  // A damaged entry is a miss, and is replaced.
  std::vector<fs::path> entries;
  for (const auto& e : fs::directory_iterator(dir.File("cache/korvane/converter")))
    entries.push_back(e.path());
  ASSERT_EQ(entries.size(), 1u);
  {
    std::fstream f(entries[0], std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(200);
    f.put('\x7f');
  }
  ASSERT_EQ(write("c.otf"), kWriteOK) << frame.All();
  EXPECT_EQ(count(), 2);
  EXPECT_EQ(messages[2], messages[0]);
  EXPECT_EQ(same(dir.File("a.otf"), dir.File("c.otf")), "same");
  ASSERT_EQ(write("d.otf"), kWriteOK) << frame.All();
  EXPECT_EQ(count(), 2);
  // Another file of the converter.
  fs::last_write_time(wrapper, fs::last_write_time(wrapper) + std::chrono::seconds(10));
  ASSERT_EQ(write("e.otf"), kWriteOK) << frame.All();
  EXPECT_EQ(count(), 3);
  EXPECT_EQ(same(dir.File("a.otf"), dir.File("e.otf")), "same");
  // Another outline.
  int32 a = -1;
  ASSERT_TRUE(font->FindGlyph("a", &a, false));
  const SPOINT right(7, 0);
  GLYPH* g = font->GetGlyph(a);
  static_cast<CONTOUR*>(g)->Shift(0, &right, 0, g->count - 1);
  ASSERT_EQ(write("f.otf"), kWriteOK) << frame.All();
  EXPECT_EQ(count(), 4);
  EXPECT_NE(same(dir.File("a.otf"), dir.File("f.otf")), "same");
  EXPECT_EQ(OtsSanitize(dir.File("f.otf")), 0);
}

std::vector<std::pair<int, std::string>> g_builderMessages;
void KeepMessage(int kind, const char* text) { g_builderMessages.emplace_back(kind, text); }

// The builder on its own: a file that is no PFB is refused with its name;
// without an output path the font goes beside the Type 1 file.
TEST_F(GenerateOpenType, BuilderTakesOnlyPfbFiles) {
  FONT* font = Open(sysfiles::Urw("D050000L", sysfiles::URW::kPfb));
  ASSERT_NE(font, nullptr);
  const std::string text = dir.File("notes.pfb");
  ASSERT_TRUE(oracle::WriteFile(text, "%!PS-AdobeFont-1.0: a text file\n"));
  const std::unique_ptr<OT_CFF_BUILDER> builder = OT_CFF_BUILDER::Create(nullptr);
  ASSERT_NE(builder, nullptr);
  g_builderMessages.clear();
  EXPECT_EQ(
      OT_CFF_BUILDER::Build(builder.get(), 0, KeepMessage, font, text.c_str(), nullptr, nullptr, 0),
      0);
  EXPECT_EQ(g_builderMessages, (std::vector<std::pair<int, std::string>>{
                                   {kMessageFatal, "unknown file type [" + text + "]"}}));
  EXPECT_FALSE(fs::exists(dir.File("notes.otf")));
  // The opened PFB itself is a good input.
  const std::string pfb = dir.File("D050000L.pfb");
  g_builderMessages.clear();
  EXPECT_EQ(
      OT_CFF_BUILDER::Build(builder.get(), 0, KeepMessage, font, pfb.c_str(), nullptr, nullptr, 0),
      1);
  EXPECT_EQ(OtsSanitize(dir.File("D050000L.otf")), 0);
}

// The converter's lines become messages of their kinds (afdko 3.6.2's
// texts).
TEST(MakeOtfOutput, LinesGiveTheirKinds) {
  const auto lines = ParseMakeOtfOutput(
      "makeotfexe [WARNING] unhinted <multiply>\n"
      "syntax error at \"}\" missing ; [tables.fea 3]\n"
      "makeotfexe [NOTE] a note\n\n"
      "makeotfexe [ERROR] <Font-Name> an error\n"
      "makeotfexe [FATAL] <Font-Name> aborting because of errors\n");
  const std::vector<std::pair<int, std::string>> expected = {
      {kMessageWarning, "unhinted <multiply>"},
      {kMessageError, "syntax error at \"}\" missing ; [tables.fea 3]"},
      {kMessageNote, "a note"},
      {kMessageError, "<Font-Name> an error"},
      {kMessageFatal, "<Font-Name> aborting because of errors"}};
  EXPECT_EQ(lines, expected);
}

}  // namespace
