// The converter's AFM, PFM and INF files: the URW fonts' AFM files read and
// written again against fontTools' afmLib, written PFM files read by a
// parser of the test's own and read back, INF files, the writers' and
// readers' edge cases and the name shortening.
#include "converter/formats/metricsfiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "converter/app/settings.h"
#include "converter/formats/codepages.h"
#include "converter/formats/metricstable.h"
#include "converter/formats/t1program.h"
#include "tests/converter/formats/t1test_util.h"

namespace fs = std::filesystem;
using cvt::METRICS_TABLE;
using cvt::T1_PROGRAM;
using namespace t1test;

namespace {

// The destructor also runs when an ASSERT leaves a test early, so changed settings do not leak
// into the next test. The encoding flag is not saved but set back to false.
struct SETTINGS_GUARD {
  CONVERTER_SETTINGS saved = g_converterSettings;
  ~SETTINGS_GUARD() {
    g_converterSettings = saved;
    cvt::g_t1StandardEncoding = false;
  }
};

// The fields of a PFM file, read little-endian at their offsets.
struct PFM {
  std::string bytes;
  // The uint8 casts matter where char is signed: a byte of 0x81 would otherwise extend its sign
  // over the high byte.
  int32 U16(size_t at) const { return uint8(bytes[at]) | uint8(bytes[at + 1]) << 8; }
  // The int16 cast brings back the sign: the stored 0xFFB0 reads as -80.
  int32 I16(size_t at) const { return int16(U16(at)); }
  uint32 U32(size_t at) const { return uint32(U16(at)) | uint32(U16(at + 2)) << 16; }
  int32 U8(size_t at) const { return uint8(bytes[at]); }
  std::string Text(size_t at) const { return std::string(bytes.c_str() + at); }
  int32 First() const { return U8(95); }
  int32 Last() const { return U8(96); }
  // The word at 123 is the offset of the widths, two bytes for a code, beginning with the first
  // code. With a first code of 65, the width of 87 lies 44 bytes in. Codes outside First to Last
  // would read other data.
  int32 Width(int32 code) const { return I16(U32(123) + 2 * size_t(code - First())); }
  // The pair count follows straight after the last width: codes 65 to 90 take 26 widths, so it
  // lies 52 bytes past the start of the table.
  size_t CountAt() const { return U32(123) + 2 * size_t(Last() - First() + 1); }
  int32 PairCount() const { return U16(CountAt()); }
  std::vector<std::vector<int32>> Pairs() const {
    std::vector<std::vector<int32>> out;
    for (int32 i = 0; i < PairCount(); i++) {
      // A pair takes four bytes after the two-byte count: left code, right code and a signed
      // 16-bit value.
      const size_t at = CountAt() + 2 + 4 * size_t(i);
      out.push_back({U8(at), U8(at + 1), I16(at + 2)});
    }
    return out;
  }
};

// A font program re-encoded for Windows 1252, with its table.
void Prepare(T1_PROGRAM& p, METRICS_TABLE& t, const std::string& pfb) {
  // An ASSERT in this helper returns from the helper alone; the calling test records the failure
  // but carries on.
  ASSERT_EQ(p.Read(pfb, false), 0);
  ASSERT_EQ(p.Measure(), 0);
  // The expected answer here is 1, where Read and Measure answer 0. Encoding comes before
  // FillFromType1, and the tests then pass p.codeTable to the writers.
  ASSERT_EQ(p.SetEncoding(nullptr, cvt::CodepageList()[0].get(), false, false), 1);
  t.FillFromType1(p);
}

TEST(MetricsFiles, UrwAfmFilesReadAndWrittenAgree) {
  LoadTables();
  SETTINGS_GUARD guard;
  oracle::TEMPDIR dir;
  // Prints a line for each glyph or kerning difference and ends with their count. The source's
  // ".notdef" is dropped before comparing, since the AFM writer leaves that glyph out.
  const char* script =
      "import sys\n"
      "from fontTools import afmLib\n"
      "def describe(path):\n"
      "    a = afmLib.AFM(path)\n"
      "    chars = {n: a[n][1] for n in a.chars() if n != '.notdef'}\n"
      "    return chars, dict(a._kerning)\n"
      "src, out = describe(sys.argv[1]), describe(sys.argv[2])\n"
      "bad = 0\n"
      "for n, w in src[0].items():\n"
      "    if n not in out[0]: print('missing', n); bad += 1; continue\n"
      "    if out[0][n] != w: print('glyph', n, w, out[0][n]); bad += 1\n"
      "extra = set(out[0]) - set(src[0])\n"
      "if extra: print('extra', sorted(extra)); bad += 1\n"
      "if src[1] != out[1]: print('kerning', len(src[1]), len(out[1])); bad += 1\n"
      "print('pairs', len(out[1]))\n"
      "print('bad', bad)\n";
  for (const std::string& name : sysfiles::Urw35Names()) {
    SCOPED_TRACE(name);
    // ReadAFM gets the path of the font and looks for the AFM file of the same name, so both are
    // copied side by side into the temporary folder.
    const std::string pfb = dir.File(name + ".pfb");
    fs::copy_file(sysfiles::Urw(name, sysfiles::URW::kPfb), pfb, fs::copy_options::overwrite_existing);
    fs::copy_file(sysfiles::Urw(name, sysfiles::URW::kAfm), dir.File(name + ".afm"),
                  fs::copy_options::overwrite_existing);
    T1_PROGRAM p;
    METRICS_TABLE t;
    Prepare(p, t, pfb);
    ASSERT_EQ(cvt::ReadAFM(t, pfb, p), 0);
    EXPECT_FALSE(p.widthsInFontUnits);
    const std::string out = dir.File("out.afm");
    ASSERT_EQ(cvt::WriteAFM(t, out, p, p.codeTable.data()), 0);
    const auto r = oracle::Python(script, {sysfiles::Urw(name, sysfiles::URW::kAfm), out});
    ASSERT_EQ(r.status, 0);
    // The count is the last thing on its line and has no leading zeros, so "bad 0" cannot match a
    // count such as 10.
    EXPECT_NE(r.out.find("bad 0"), std::string::npos) << r.out;
    const std::string text = oracle::ReadFile(out);
    // Holds only if the first line feed has a carriage return right before it. A text without line
    // ends fails too, as npos is not npos - 1.
    EXPECT_EQ(text.find("\r\n"), text.find('\n') - 1);
    EXPECT_NE(text.find("\r\nEncodingScheme FontSpecific\r\n"), std::string::npos);
    EXPECT_EQ(t.firstCode, 32);
    EXPECT_LE(t.lastCode, 255);
  }
}

TEST(MetricsFiles, PfmWrittenAndReadBack) {
  LoadTables();
  SETTINGS_GUARD guard;
  oracle::TEMPDIR dir;
  for (const char* name : {"NimbusSans-Regular", "NimbusRoman-BoldItalic", "NimbusMonoPS-Regular"}) {
    SCOPED_TRACE(name);
    const std::string pfb = dir.File(std::string(name) + ".pfb");
    fs::copy_file(sysfiles::Urw(name, sysfiles::URW::kPfb), pfb, fs::copy_options::overwrite_existing);
    fs::copy_file(sysfiles::Urw(name, sysfiles::URW::kAfm), dir.File(std::string(name) + ".afm"),
                  fs::copy_options::overwrite_existing);
    T1_PROGRAM p;
    METRICS_TABLE t;
    Prepare(p, t, pfb);
    ASSERT_EQ(cvt::ReadAFM(t, pfb, p), 0);
    // Bit 1 is bold and bit 2 italic, so a bold italic font gives 3. WritePFM takes the style in
    // this form and ReadPFM gives it back the same way.
    const int32 styleBits = (p.style & cvt::T1_STYLE_BOLD ? 1 : 0) | (p.style & cvt::T1_STYLE_ITALIC ? 2 : 0);
    const std::string out = dir.File(std::string(name) + ".pfm");
    ASSERT_EQ(cvt::WritePFM(t, out, p, p.codeTable.data(), styleBits, 0), 0);
    PFM f{oracle::ReadFile(out)};
    // The readers of PFM index the bytes without a bounds check, so a short file has to stop the
    // test here.
    ASSERT_GT(f.bytes.size(), 210u);
    EXPECT_EQ(f.U32(2), f.bytes.size());  // dfSize
    EXPECT_EQ(f.U16(0), 0x0100);
    EXPECT_EQ(f.U16(66), 0x0081);
    EXPECT_EQ(f.U16(68), 10);
    EXPECT_EQ(f.U16(70), 300);
    EXPECT_EQ(f.I16(74), t.ascender);
    // The part of the font's height that goes beyond the 1000-unit em, not below zero: a yMax of
    // 1050 and a yMin of -250 give 300. A yMin above the baseline counts as 0.
    EXPECT_EQ(f.I16(76), std::max(0, p.yMax - std::min<int32>(p.yMin, 0) - 1000));
    EXPECT_EQ(f.U8(80), (styleBits & 2) ? 1 : 0);
    EXPECT_EQ(f.U16(83), (styleBits & 1) ? 700 : 400);  // dfWeight at an odd offset
    EXPECT_EQ(f.U16(88), p.yMax - p.yMin);
    // The low bit is set for a proportional font and clear for a fixed-pitch one.
    EXPECT_EQ(f.U8(90), p.fixedPitch ? 0x50 : 0x51);
    EXPECT_EQ(f.I16(91), p.avgWidth);
    EXPECT_EQ(f.U32(101), 199u);
    EXPECT_EQ(f.U32(105), 210u);
    EXPECT_EQ(f.U16(117), 30);
    EXPECT_EQ(f.U32(119), 147u);
    EXPECT_EQ(f.U16(147), 52);
    // The slant is stored in tenths of a degree with the sign turned round, so an angle of -12
    // becomes 120. Subtracting 0.5 before ceil rounds to nearest, with exact halves going down.
    EXPECT_EQ(f.I16(169), int32(std::ceil(p.italicAngle * -10 - 0.5)));
    EXPECT_EQ(f.Text(199), "PostScript");
    std::string face;
    cvt::ShortenName(&face, p.familyName, 31, false, true);
    EXPECT_EQ(f.Text(210), face);
    // The font name comes right after the face name and its closing zero: a face of 10 characters
    // puts it at 221.
    EXPECT_EQ(f.U32(139), 210 + face.size() + 1);
    EXPECT_EQ(f.Text(f.U32(139)), p.fontName);
    EXPECT_EQ(f.First(), 32);
    for (int32 c = f.First(); c <= f.Last(); c++) {
      // The code table counts glyphs from 1 and uses 0 for a code without a glyph, while the lists
      // of glyphs count from 0; hence the g - 1 here and below.
      const int32 g = p.codeTable[size_t(c)];
      EXPECT_EQ(f.Width(c), g ? t.glyphs[size_t(g - 1)].width : p.avgWidth) << c;
    }
    const auto pairs = f.Pairs();
    EXPECT_EQ(f.I16(195), int32(pairs.size()));
    if (!pairs.empty()) EXPECT_EQ(f.U32(131), f.CountAt());
    // The sort key is the second code first, then the first code: the pair 86, 65 has the key
    // 16726 and comes before 65, 86 with 22081.
    for (size_t i = 1; i < pairs.size(); i++)
      EXPECT_LE(pairs[i - 1][1] << 8 | pairs[i - 1][0], pairs[i][1] << 8 | pairs[i][0]);
    for (const auto& pair : pairs) {
      // Both codes of a written pair must have a glyph, or the index would be -1.
      const int32 left = p.codeTable[size_t(pair[0])] - 1;
      const int32 right = p.codeTable[size_t(pair[1])] - 1;
      bool found = false;
      for (const auto& k : t.glyphs[size_t(left)].kerning) found |= k.right == right && k.value == pair[2];
      EXPECT_TRUE(found) << pair[0] << " " << pair[1];
    }
    // Keeps the loops over the pairs from passing on an empty list, at least for this font.
    if (std::string(name) == "NimbusSans-Regular") EXPECT_GT(pairs.size(), 100u);

    // Read back: the widths and pairs of the codes the standard encoding names.
    T1_PROGRAM q;
    // q is read from the same font but not re-encoded, unlike p, so the codes in the PFM file may
    // stand for other glyphs than they did when it was written.
    METRICS_TABLE back;
    ASSERT_EQ(q.Read(pfb, false), 0);
    ASSERT_EQ(q.Measure(), 0);
    // With the AFM file gone, the PFM file is the one metrics file left beside the font, so the
    // values below cannot come from the AFM.
    fs::remove(dir.File(std::string(name) + ".afm"));
    // Starts at a value that is no style, so the check shows that ReadPFM has set it.
    int32 style = -1;
    ASSERT_EQ(cvt::ReadPFM(back, pfb, q, &style), 0);
    EXPECT_EQ(style, styleBits);
    EXPECT_EQ(q.menuName, face);
    EXPECT_EQ(back.ascender, t.ascender);
    EXPECT_EQ(back.descender, t.descender);
    EXPECT_FALSE(q.widthsInFontUnits);
    const auto& standard = *cvt::StandardEncodings().Get(1);
    for (int32 c = f.First(); c <= f.Last(); c++) {
      const int32 g = p.codeTable[size_t(c)];
      // A PFM file holds codes and no glyph names. Code 39, for example, is quotesingle in Windows
      // 1252 but quoteright in the standard encoding, so its width lands on another glyph and is
      // not compared.
      if (!g || standard[size_t(c)].name != p.glyphs[size_t(g - 1)].name) continue;
      EXPECT_EQ(back.glyphs[size_t(g - 1)].width, t.glyphs[size_t(g - 1)].width) << c;
    }
    // Counts the pairs whose two codes mean the same glyph in both encodings. The table read back
    // must hold exactly that many, so a pair that was dropped or added shows up.
    int32 named = 0;
    for (const auto& pair : pairs)
      named += standard[size_t(pair[0])].name == p.glyphs[size_t(p.codeTable[size_t(pair[0])] - 1)].name &&
               standard[size_t(pair[1])].name == p.glyphs[size_t(p.codeTable[size_t(pair[1])] - 1)].name;
    if (!pairs.empty()) EXPECT_GT(named, 0);
    EXPECT_EQ(back.CountKernPairs(), named);
  }
}

TEST(MetricsFiles, InfFollowsMenuIsFam) {
  LoadTables();
  SETTINGS_GUARD guard;
  oracle::TEMPDIR dir;
  T1_PROGRAM p;
  ASSERT_EQ(ReadBytes(p, Pfb(ClearText("/ItalicAngle -12.5 def\n", ""), PrivateText({}, BasicGlyphs()))), 0);
  p.fullName = "My Font Bold";
  p.familyName = "My Font";
  METRICS_TABLE t;
  // Set by hand, as no AFM or PFM writer has run on this table to work out the range.
  t.firstCode = 32;
  t.lastCode = 252;
  g_converterSettings.MenuIsFam = 1;
  ASSERT_EQ(cvt::WriteINF(t, dir.File("a.inf"), p, 3, 0), 0);
  // The INF writer cuts the angle -12.5 to a whole -12, whereas the AFM writer keeps the fraction.
  EXPECT_EQ(oracle::ReadFile(dir.File("a.inf")),
            "FontName (Sample-Regular)\r\nFullName (My Font Bold)\r\nFamilyName (My Font)\r\n"
            "ItalicAngle -12\r\nisFixedPitch false\r\nPi true\r\nSerif true\r\nCharacterSet (custom)\r\n"
            "Encoding (SpecificEncoding)\r\nCapHeight 700\r\nUnderlinePosition 0\r\nUnderlineThickness 0\r\n"
            "MSMenuName (My Font)\r\nVPMenuName (My Font)\r\nWORDMenuName (My Font)\r\nVPStyle (T)\r\n"
            "WindowsCharSet 0\r\nWindowsFirstChar 32\r\nWindowsLastChar 252\r\n");
  // With the setting off, the menu names come from the full name instead of the family name, and
  // the WORD name has underscores for its blanks.
  g_converterSettings.MenuIsFam = 0;
  cvt::g_t1StandardEncoding = true;
  // The two Apple lines, absent from a.inf, appear once these are set.
  p.menuName = "SampleMenu";
  p.macFamilyId = 1234;
  // A first code of -1 means that no range is known, and the WindowsFirstChar line is left out.
  t.firstCode = -1;
  ASSERT_EQ(cvt::WriteINF(t, dir.File("b.inf"), p, 1, 238), 0);
  const std::string b = oracle::ReadFile(dir.File("b.inf"));
  for (const char* line : {"\r\nAppleName (SampleMenu)\r\nAppleFONDID 1234\r\n", "\r\nCharacterSet (isoadobe)\r\n",
                           "\r\nEncoding (StandardEncoding)\r\n", "\r\nMSMenuName (My Font Bold)\r\n",
                           "\r\nVPMenuName (My Font Bold)\r\n", "\r\nWORDMenuName (My_Font_Bold)\r\n",
                           "\r\nVPStyle (N)\r\nWindowsCharSet 238\r\n"})
    EXPECT_NE(b.find(line), std::string::npos) << line;
  EXPECT_EQ(b.find("WindowsFirstChar"), std::string::npos);

  // Read back, and the style lines.
  const struct {
    std::string text;
    int32 style;
    std::string menu;
  } cases[] = {{"VPStyle (B)\r\n", 1, "old"},
               {"VPStyle (B) \r\n", 0, "old"},
               {"VPStyle   (T)\nMSMenuName (Menu Name)\n", 3, "Menu Name"},
               {"VPStyle (X)\nMSMenuName (Unclosed\n", 0, "Unclosed"},
               {"MSMenuName ()\n", 0, ""}};
  for (const auto& c : cases) {
    ASSERT_TRUE(oracle::WriteFile(dir.File("c.inf"), c.text));
    T1_PROGRAM q;
    int32 style = -1;
    q.menuName = "old";
    // There is no c.pfb; the path serves to find c.inf.
    ASSERT_EQ(cvt::ReadINF(dir.File("c.pfb"), q, &style), 0);
    EXPECT_EQ(style, c.style) << c.text;
    EXPECT_EQ(q.menuName, c.menu) << c.text;
  }
  T1_PROGRAM q;
  int32 style = 0;
  ASSERT_EQ(cvt::ReadINF(dir.File("b.pfb"), q, &style), 0);
  // The menu name written as AppleName comes back as appleName, while menuName is now filled from
  // the MSMenuName line.
  EXPECT_EQ(q.appleName, "SampleMenu");
  EXPECT_EQ(q.macFamilyId, 1234);
  EXPECT_EQ(q.menuName, "My Font Bold");
  EXPECT_EQ(cvt::ReadINF(dir.File("none.pfb"), q, &style), cvt::kMetricsNoFile);
}

// A program whose code table puts glyphs at the given codes.
struct SMALL {
  T1_PROGRAM p;
  METRICS_TABLE t;
  // Maps a code to a glyph number counted from 1, with 0 for none: 1 is ".notdef", 3 is A and 4 is
  // B. In the table the same glyphs have indexes one lower, so A is glyphs[2], and the right side
  // of a kerning pair uses those lower indexes too.
  std::vector<int32> codes = std::vector<int32>(256, 0);
  explicit SMALL(const std::string& encoding = "/Encoding StandardEncoding def\n") {
    // The constructor uses EXPECT because the ASSERT macros contain a return and do not compile in
    // a constructor.
    EXPECT_EQ(ReadBytes(p, Pfb(ClearText("", "", encoding), PrivateText({}, BasicGlyphs()))), 0);
    EXPECT_EQ(p.Measure(), 0);
    t.FillFromType1(p);
  }
};

TEST(MetricsFiles, PfmEdgeCases) {
  LoadTables();
  SETTINGS_GUARD guard;
  oracle::TEMPDIR dir;
  // One glyph at 255, one at 0.
  for (int32 code : {255, 0}) {
    SMALL s;
    s.codes[size_t(code)] = 3;  // "A"
    ASSERT_EQ(cvt::WritePFM(s.t, dir.File("a.pfm"), s.p, s.codes.data(), 0, 0), 0);
    PFM f{oracle::ReadFile(dir.File("a.pfm"))};
    EXPECT_EQ(f.First(), code);
    EXPECT_EQ(f.Last(), code);
    EXPECT_EQ(f.Width(code), 600);
    // No pairs: a zero count, no pair table, the size is the length.
    EXPECT_EQ(f.I16(195), 0);
    EXPECT_EQ(f.U32(131), 0u);
    EXPECT_EQ(f.PairCount(), 0);
    // The file ends with the two bytes of the pair count.
    EXPECT_EQ(f.CountAt() + 2, f.bytes.size());
    EXPECT_EQ(f.U32(2), f.bytes.size());
  }
  // No glyph at any code (".notdef" does not count): no codes and no file.
  SMALL none;
  none.codes[10] = 1;
  EXPECT_EQ(cvt::WritePFM(none.t, dir.File("none.pfm"), none.p, none.codes.data(), 0, 0),
            cvt::kMetricsNoCodes);
  EXPECT_FALSE(fs::exists(dir.File("none.pfm")));
  // The folder does not exist either, yet the answer is about the codes: they are checked before
  // the file is opened.
  EXPECT_EQ(cvt::WritePFM(none.t, dir.File("nofolder/x.pfm"), none.p, none.codes.data(), 0, 0),
            cvt::kMetricsNoCodes);

  // Slant, underline and strike-out values; a code without a glyph gets
  // the average width; pairs sorted by the second code.
  SMALL s;
  s.p.italicAngle = -12;
  s.p.underlinePosition = -100;
  s.p.underlineThickness = 50;
  // The codes in use run from 65 to 90, so 87 lies inside the range without a glyph and still
  // needs a width.
  s.codes[65] = 3;
  s.codes[86] = 4;
  s.codes[87] = 0;
  s.codes[90] = 4;  // a second code of B
  s.t.glyphs[2].kerning.push_back({3, -80});  // A B
  s.t.glyphs[3].kerning.push_back({2, -60});  // B A
  ASSERT_EQ(cvt::WritePFM(s.t, dir.File("k.pfm"), s.p, s.codes.data(), 3, 2), 0);
  PFM f{oracle::ReadFile(dir.File("k.pfm"))};
  EXPECT_EQ(f.I16(169), 120);  // etmSlant
  EXPECT_EQ(f.I16(179), 100);  // etmUnderlineOffset
  EXPECT_EQ(f.I16(181), 50);
  // From a position of -100 and a thickness of 50, the upper line of the double underline gets
  // half the offset, 50, the lower one the full 100, and both get half the thickness, 25.
  EXPECT_EQ(f.I16(183), 50);   // etmDoubleUpperUnderlineOffset
  EXPECT_EQ(f.I16(185), 100);
  EXPECT_EQ(f.I16(187), 25);
  EXPECT_EQ(f.I16(189), 25);
  EXPECT_EQ(f.I16(191), 325);  // etmStrikeOutOffset
  // The last argument of WritePFM ends up in this byte.
  EXPECT_EQ(f.U8(85), 2);
  EXPECT_EQ(f.Width(87), s.p.avgWidth);
  // As the left glyph, B is written for both of its codes, 86 and 90. As the right glyph it is
  // written just for the first one, so there is no pair 65, 90.
  EXPECT_EQ(f.Pairs(), (std::vector<std::vector<int32>>{{86, 65, -60}, {90, 65, -60}, {65, 86, -80}}));
  EXPECT_EQ(f.U32(2), f.bytes.size());

  // Face names: blanks removed, 31 characters at most.
  SMALL named;
  named.codes[65] = 3;
  g_converterSettings.MenuIsFam = 1;
  // Without its blanks the name still has 34 characters, so it has to be shortened to reach 31.
  named.p.familyName = "Sample Long Family Name Of Some Kind Bold";
  ASSERT_EQ(cvt::WritePFM(named.t, dir.File("n.pfm"), named.p, named.codes.data(), 0, 0), 0);
  EXPECT_EQ(PFM{oracle::ReadFile(dir.File("n.pfm"))}.Text(210).size(), 31u);
  named.p.familyName = "Sample Serif Bold";
  ASSERT_EQ(cvt::WritePFM(named.t, dir.File("n.pfm"), named.p, named.codes.data(), 0, 0), 0);
  EXPECT_EQ(PFM{oracle::ReadFile(dir.File("n.pfm"))}.Text(210), "SampleSerifBold");

  // ReadPFM: a last code below the first, a short file.
  std::string bad = oracle::ReadFile(dir.File("k.pfm"));
  // k.pfm runs from 65 to 90; these two bytes turn that into a range with no codes in it.
  bad[95] = char(100);
  bad[96] = char(99);
  ASSERT_TRUE(oracle::WriteFile(dir.File("bad.pfm"), bad));
  SMALL r;
  EXPECT_EQ(cvt::ReadPFM(r.t, dir.File("bad.pfb"), r.p, nullptr), cvt::kMetricsNoCodes);
  // 150 bytes end before the face name at 210.
  ASSERT_TRUE(oracle::WriteFile(dir.File("short.pfm"), oracle::ReadFile(dir.File("k.pfm")).substr(0, 150)));
  EXPECT_EQ(cvt::ReadPFM(r.t, dir.File("short.pfb"), r.p, nullptr), cvt::kMetricsShortRead);
  EXPECT_EQ(cvt::ReadPFM(r.t, dir.File("missing.pfb"), r.p, nullptr), cvt::kMetricsNoFile);
  // In the "pfm" subfolder; codes named by the program's own encoding.
  fs::create_directories(dir.File("pfm"));
  std::string arabic = oracle::ReadFile(dir.File("k.pfm"));
  // This character set makes ReadPFM name the codes by the encoding of the program, which for sub
  // has A at 65 and B at 86.
  arabic[85] = char(178);
  ASSERT_TRUE(oracle::WriteFile(dir.File("pfm/sub.pfm"), arabic));
  int32 style = 0;
  SMALL sub("/Encoding 256 array\ndup 65 /A put\ndup 86 /B put\nreadonly def\n");
  ASSERT_EQ(cvt::ReadPFM(sub.t, dir.File("sub.pfb"), sub.p, &style), 0);
  // The file was written with style 3, so both the weight and the italic byte are read back.
  EXPECT_EQ(style, 3);
  EXPECT_EQ(sub.t.glyphs[2].width, 600);
  ASSERT_EQ(sub.t.glyphs[3].kerning.size(), 1u);  // B A; code 90 has no glyph here
  EXPECT_EQ(sub.t.glyphs[3].kerning[0].right, 2);
  EXPECT_EQ(sub.t.glyphs[3].kerning[0].value, -60);
  ASSERT_EQ(sub.t.glyphs[2].kerning.size(), 1u);
  EXPECT_EQ(sub.t.glyphs[2].kerning[0].value, -80);
}

TEST(MetricsFiles, AfmReaderEdgeCases) {
  LoadTables();
  oracle::TEMPDIR dir;
  // The count says 3 but two characters follow; the first case below still reads without an error,
  // so the reader does not insist on the count.
  const std::string head = "StartFontMetrics 2.0\nFontBBox -50 -250 950 1300\nAscender 720\nDescender -210\n"
                           "StartCharMetrics 3\nC 65 ; WX 610 ; N A ; B 0 0 600 700 ;\nC 66 ; WX 660 ; N B ;\n";
  // A blank line among the kerning pairs is passed over. A file that stops inside the character
  // metrics is a short read, and so is one that has all its pairs but no EndKernPairs. In the last
  // case the line for code 67 has no name and goes to the glyph named before it, B.
  const struct {
    std::string text;
    int32 result;
  } cases[] = {
      {head + "EndCharMetrics\nStartKernData\nStartKernPairs 2\nKPX A B -40\n\nKPX B A "
              "-30\nEndKernPairs\n"
              "EndKernData\nEndFontMetrics\n",
       0},
      {head, cvt::kMetricsShortRead},
      {head + "EndCharMetrics\nStartKernPairs 1\nKPX A B -40\n", cvt::kMetricsShortRead},
      {head + "C 67 ; WX 700 ;\nEndCharMetrics\r\nEndFontMetrics\r\n", 0},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(oracle::WriteFile(dir.File("f.afm"), c.text));
    SMALL s;
    EXPECT_EQ(cvt::ReadAFM(s.t, dir.File("f.pfb"), s.p), c.result) << c.text;
    if (c.result != 0) continue;
    // The font itself says 600. The AFM width replaces it both in the program and in the table.
    EXPECT_EQ(s.p.glyphs[2].width, 610);
    EXPECT_EQ(s.t.glyphs[2].width, 610);
    EXPECT_EQ(s.t.ascender, 720);
    EXPECT_EQ(s.p.descender, -210);
    // The height of the font box less the em: 1300 + 250 - 1000 = 550.
    EXPECT_EQ(s.t.leading, 1300 + 250 - 1000);
    EXPECT_FALSE(s.p.widthsInFontUnits);
  }
  // The kerning of the first case, and the carried-over name of the last.
  ASSERT_TRUE(oracle::WriteFile(dir.File("f.afm"), cases[0].text));
  SMALL s;
  ASSERT_EQ(cvt::ReadAFM(s.t, dir.File("f.pfb"), s.p), 0);
  ASSERT_EQ(s.t.glyphs[2].kerning.size(), 1u);
  EXPECT_EQ(s.t.glyphs[2].kerning[0].right, 3);
  EXPECT_EQ(s.t.glyphs[2].kerning[0].value, -40);
  EXPECT_EQ(s.t.CountKernPairs(), 2);
  ASSERT_TRUE(oracle::WriteFile(dir.File("f.afm"), cases[3].text));
  SMALL carry;
  ASSERT_EQ(cvt::ReadAFM(carry.t, dir.File("f.pfb"), carry.p), 0);
  // B had 660 from its own line; the nameless line after it wins with 700.
  EXPECT_EQ(carry.p.glyphs[3].width, 700);
  // The "afm" subfolder, the name matched without regard to case.
  fs::create_directories(dir.File("afm"));
  ASSERT_TRUE(oracle::WriteFile(dir.File("afm/SUB.AFM"), cases[0].text));
  SMALL sub;
  EXPECT_EQ(cvt::ReadAFM(sub.t, dir.File("sub.pfb"), sub.p), 0);
  EXPECT_EQ(cvt::ReadAFM(sub.t, dir.File("missing.pfb"), sub.p), cvt::kMetricsNoFile);
  // A long line is cut and the next line still read.
  ASSERT_TRUE(oracle::WriteFile(dir.File("long.afm"), "Comment " + std::string(5000, 'x') + "\nAscender 690\n"));
  SMALL cut;
  EXPECT_EQ(cvt::ReadAFM(cut.t, dir.File("long.pfb"), cut.p), 0);
  EXPECT_EQ(cut.t.ascender, 690);
}

TEST(MetricsFiles, AfmWriterUsesEachGlyphsBox) {
  LoadTables();
  SETTINGS_GUARD guard;
  oracle::TEMPDIR dir;
  SMALL s;
  s.codes[65] = 3;
  s.codes[97] = 3;  // A again: written once
  s.t.glyphs[2].kerning.push_back({3, -40});
  // Index 40 lies past the end of the glyph list, so the pair count in the file is 1 and not 2.
  s.t.glyphs[2].kerning.push_back({40, -10});  // no such glyph: left out
  cvt::g_t1StandardEncoding = true;
  ASSERT_EQ(cvt::WriteAFM(s.t, dir.File("s.afm"), s.p, s.codes.data()), 0);
  const std::string text = oracle::ReadFile(dir.File("s.afm"));
  // A glyph without a code is written with C -1, and ".notdef" is not among the 3 characters
  // counted. The boxes of A and B differ, so one box used for all glyphs would fail here.
  for (const char* line : {"StartFontMetrics 2.0\r\nComment Sample notice\r\n", "\r\nItalicAngle  0.0\r\n",
                           "\r\nEncodingScheme AdobeStandardEncoding\r\n", "\r\nStartCharMetrics 3\r\n",
                           "\r\nC 65 ; WX 600 ; N A ; B 10 0 610 700 ;\r\n", "\r\nC -1 ; WX 250 ; N space ; B 0 0 0 0 ;\r\n",
                           "\r\nC -1 ; WX 650 ; N B ; B 20 0 320 1050 ;\r\n", "\r\nStartKernPairs 1\r\nKPX A B -40\r\n",
                           "EndKernData\r\nEndFontMetrics\r\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  EXPECT_EQ(text.find("C 97"), std::string::npos);
  EXPECT_EQ(text.find(".notdef"), std::string::npos);
  // The codes were handed to WriteAFM alone, so it is the writer that sets the range in the table.
  // Code 97 counts for the range although it gets no line of its own.
  EXPECT_EQ(s.t.firstCode, 65);
  EXPECT_EQ(s.t.lastCode, 97);
  // A program without a notice gets the placeholder.
  s.p.notices.clear();
  s.p.italicAngle = -12.5;
  ASSERT_EQ(cvt::WriteAFM(s.t, dir.File("s.afm"), s.p, s.codes.data()), 0);
  const std::string second = oracle::ReadFile(dir.File("s.afm"));
  EXPECT_NE(second.find("Comment All rights reserved.\r\n"), std::string::npos);
  EXPECT_NE(second.find("ItalicAngle -12.5\r\n"), std::string::npos);
  EXPECT_EQ(cvt::WriteAFM(s.t, dir.File("nofolder/s.afm"), s.p, s.codes.data()),
            cvt::kMetricsNoFile);
}

TEST(MetricsFiles, ShortenName) {
  // A name that is too long keeps the start of its first word and the initials of the others: with
  // 8 places, three initials leave five letters, "Sampl" and "CBO". With 3 places, two letters
  // stay and one initial fits. A single word is simply cut. Filling adds underscores up to the
  // length, and a name that fits once its blanks are gone keeps its words whole.
  const struct {
    const char* name;
    int32 n;
    bool fill, blanks;
    const char* result;
  } cases[] = {
      {"Sample Condensed Black Oblique", 8, false, false, "SamplCBO"},
      {"Sample Condensed Black Oblique", 3, false, false, "SaC"},
      {"ABCDEFGHIJ", 8, false, false, "ABCDEFGH"},
      {"Sample Serif Bold", 31, false, true, "SampleSerifBold"},
      {"Short", 8, true, false, "Short___"},
      {"Short", 8, false, false, "Short"},
      {"A B", 8, false, true, "AB"},
      {"Sample Serif Bold Italic", 8, false, true, "SamplSBI"},
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(cvt::ShortenName(&out, c.name, c.n, c.fill, c.blanks), int32(std::strlen(c.result))) << c.name;
    EXPECT_EQ(out, c.result) << c.name << " " << c.n;
  }
}

TEST(MetricsFiles, TextLinesAndTokens) {
  oracle::TEMPDIR dir;
  ASSERT_TRUE(oracle::WriteFile(dir.File("t.txt"), "one\r\ntwo\nthree"));
  // Binary mode keeps the C library from changing the line ends that are being tested.
  std::FILE* f = std::fopen(dir.File("t.txt").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::string line;
  std::vector<std::string> lines;
  while (cvt::ReadTextLine(f, &line) == 0) lines.push_back(line);
  std::fclose(f);
  // A carriage return and a line feed each end a line, so "\r\n" gives an extra empty line that
  // callers have to expect. The last line counts without a line end.
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "", "two", "three"}));
  const char* p = " \x80\tWX123;rest";
  std::string token;
  // The blank, the byte 0x80 and the tab in front are skipped. The pointer stops on the semicolon,
  // which is left for the caller.
  cvt::ReadToken(&p, &token);
  EXPECT_EQ(token, "WX123");
  EXPECT_EQ(*p, ';');
}

}  // namespace
