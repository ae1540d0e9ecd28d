// The CMap reader: small CMaps for each block and fault, and Debian's Adobe
// CMaps (poppler-data) checked code by code against a separate Python parse.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "formats/postscript/cmap.h"
#include "tests/support/process.h"
#include "tests/support/system_files.h"

namespace {

// Writes small CMap texts to temporary files, reads each into a CMAP, and compares the header
// fields, the code-to-CID table, the notdef list and the error code with expected values. Write()
// puts the text on disk because Read takes a path, and kHead supplies a shared header to which the
// tests append their blocks. The last test reads two installed CMaps and checks the whole
// 65536-code table against what kOracle prints when run in Python. Write() overwrites a file of
// the same name, so each text needs a name of its own.
std::string Write(const std::string& name, const std::string& text) {
  const std::string path = testing::TempDir() + "cmap_test_" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// Stops after the WMode entry, inside begincmap and without an endcmap, so a test can append
// blocks, further entries or a deliberately wrong value.
const char kHead[] =
    "%!PS-Adobe-3.0 Resource-CMap\n"
    "%%BeginResource: CMap (Test-H)\n"
    "/CIDInit /ProcSet findresource begin\n"
    "12 dict begin\nbegincmap\n"
    "/CIDSystemInfo 3 dict dup begin\n"
    "  /Registry (Adobe) def\n  /Ordering (Japan1) def\n  /Supplement 6 def\nend def\n"
    "/CMapName /Test-H def\n/CMapVersion 10.005 def\n/CMapType 1 def\n"
    "/UIDOffset 950 def\n/XUID [1 10 25335] def\n/WMode 0 def\n";

TEST(CMap, BlocksAndHeaderValues) {
  // No Base-H is written by these tests, yet Read must still return 1: usecmap is checked as a
  // recorded name, and codes outside the listed blocks stay without a CID.
  const std::string path = Write("blocks", std::string(kHead) +
      "/Base-H usecmap\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n"
      "% a comment between blocks\n"
      "1 beginnotdefrange\n<0000> <001f> 1\nendnotdefrange\n"
      "2 begincidrange\n<0041> <005A> 34\n<8140> <817E> 633\nendcidrange\n"
      "3 begincidchar\n<0391> 34\n<20> 1\n<ffff> 7000\nendcidchar\n"
      "1 beginnotdefchar\n<3000> 1\nendnotdefchar\n"
      "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n"
      "9 begincidchar\n<0042> 5\nendcidchar\n");
  CMAP cm;
  ASSERT_EQ(cm.Read(path.c_str()), 1);
  EXPECT_EQ(cm.error, 0);
  EXPECT_EQ(cm.name, "Test-H");
  EXPECT_EQ(cm.registry, "Adobe");
  EXPECT_EQ(cm.ordering, "Japan1");
  EXPECT_EQ(cm.supplement, 6);
  EXPECT_DOUBLE_EQ(cm.version, 10.005);
  EXPECT_EQ(cm.uidOffset, 950);
  ASSERT_EQ(cm.xuidCount, 3);
  EXPECT_EQ(cm.xuid[2], 25335);
  EXPECT_EQ(cm.wmode, 0);
  EXPECT_EQ(cm.usecmap, "Base-H");
  EXPECT_EQ(cm.path, path);
  // CIDs count up from the first one in the range: 0x41 gives 34 and 0x5A gives 34 + 25 = 59. The
  // neighbours 0x40 and 0x5B must stay unset, which catches a range stored one code too long at
  // either end.
  for (int c = 0x41; c <= 0x5A; ++c) EXPECT_EQ(cm.GetCID(0, uint8(c)), 34 + c - 0x41) << c;
  EXPECT_EQ(cm.GetCID(0, 0x40), CMAP_NOCID);
  EXPECT_EQ(cm.GetCID(0, 0x5B), CMAP_NOCID);
  // Counts over the whole row 0x81, so a stray entry anywhere in it shows up: 0x7E - 0x40 + 1 = 63
  // codes, the last with CID 633 + 62 = 695.
  int set81 = 0;
  for (int low = 0; low < 256; ++low) set81 += cm.GetCID(0x81, uint8(low)) != CMAP_NOCID;
  EXPECT_EQ(set81, 63);
  EXPECT_EQ(cm.GetCID(0x81, 0x40), 633);
  EXPECT_EQ(cm.GetCID(0x81, 0x7E), 695);
  EXPECT_EQ(cm.GetCID(0x03, 0x91), 34);
  // The two-digit code <20> is a low byte with high byte 0.
  EXPECT_EQ(cm.GetCID(0x00, 0x20), 1);
  // Past "endcmap" nothing is read: 0x42 keeps the range's CID.
  EXPECT_EQ(cm.GetCID(0, 0x42), 35);
  // The notdef range and the single notdef character share one list, in file order; the single
  // code is held as a range whose first and last high bytes are both 0x30.
  ASSERT_EQ(cm.notdef.size(), 2u);
  EXPECT_EQ(cm.notdef[0].firstLow, 0);
  EXPECT_EQ(cm.notdef[0].lastLow, 0x1f);
  EXPECT_EQ(cm.notdef[0].cid, 1);
  EXPECT_EQ(cm.notdef[1].firstHigh, 0x30);
  EXPECT_EQ(cm.notdef[1].lastHigh, 0x30);
  // 0xFFFF means "no CID", so the largest storable CID is 0xFFFE.
  EXPECT_EQ(cm.GetCID(0xff, 0xff), 7000);
}

TEST(CMap, Faults) {
  // The return value and the error field are checked apart because the rows "no_comment" and
  // "empty" return 0 with error 0: a zero error alone does not mean that a CMap was read.
  struct CASE {
    const char* name;
    std::string text;
    int32 result;
    // In the rows below, 1 goes with a missing or mistyped operand, 2 with an XUID that is no
    // array, 3 with a character code of five digits, 4 with a range that has such codes or crosses
    // into another high byte (80FF to 8100), 5 with a font resource and 6 with a rearranged font.
    int32 error;
  } cases[] = {
      {"no_endcmap", std::string(kHead) + "1 begincidrange\n<0041> <005A> 34\nendcidrange\n", 1, 0},
      {"cross_high", std::string(kHead) + "1 begincidrange\n<80FF> <8100> 1\nendcidrange\nendcmap\n", 0, 4},
      {"long_range_code", std::string(kHead) + "1 begincidrange\n<00041> <0005A> 1\nendcidrange\n", 0, 4},
      {"long_code", std::string(kHead) + "1 begincidchar\n<12345> 1\nendcidchar\n", 0, 3},
      {"short_block", std::string(kHead) + "2 begincidchar\n<0041> 1\nendcidchar\n", 0, 1},
      {"cid_not_int", std::string(kHead) + "1 begincidchar\n<0041> (x)\nendcidchar\n", 0, 1},
      {"no_count", std::string(kHead) + "begincidchar\n<0041> 1\nendcidchar\n", 0, 1},
      {"registry_not_string", std::string(kHead) + "/Registry /Adobe def\n", 0, 1},
      {"wmode_not_int", std::string(kHead) + "/WMode 1.5 def\n", 0, 1},
      {"cmapname_not_literal", std::string(kHead) + "/CMapName (x) def\n", 0, 1},
      {"usecmap_no_name", std::string(kHead) + "(x) usecmap\n", 0, 1},
      {"xuid_no_array", std::string(kHead) + "/XUID 5 def\n", 0, 2},
      {"cid_font", "%!PS-Adobe-3.0 Resource-CIDFont\n/CIDFontName /X def\n", 0, 5},
      {"plain_font", "%!PS-Adobe-3.0 Resource-Font\n/FontName /X def\n", 0, 5},
      {"rearranged", "%!PS-Adobe-3.0 Resource-Font\n/X 1 beginrearrangedfont\nendrearrangedfont\n", 0, 6},
      {"no_comment", "/CMapName /X def\n", 0, 0},
      {"empty", "", 0, 0},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write(c.name, c.text);
    CMAP cm;
    EXPECT_EQ(cm.Read(path.c_str()), c.result);
    EXPECT_EQ(cm.error, c.error);
  }
  // What was read before a fault stays.
  CMAP cm;
  const std::string path = Write("partial", std::string(kHead) +
      "1 begincidchar\n<0041> 9\nendcidchar\n1 begincidrange\n<80FF> <8100> 1\nendcidrange\n");
  EXPECT_EQ(cm.Read(path.c_str()), 0);
  EXPECT_EQ(cm.GetCID(0, 0x41), 9);
  EXPECT_EQ(cm.Read("/nonexistent/x.cmp"), 0);
  // A range whose first CID is the largest integer stores nothing.
  CMAP big;
  EXPECT_EQ(big.Read(Write("bigcid", std::string(kHead) + "1 begincidrange\n<20> <7d> 99999999999999\nendcidrange\n"
                                                         "1 begincidrange\n<30> <32> 65533\nendcidrange\n").c_str()), 1);
  // The second range counts up to 65533, 65534 and then 65535, which is the no-CID value, so 0x32
  // reads as unset. The first range covers 0x32 as well and must not have filled it.
  EXPECT_EQ(big.GetCID(0, 0x20), CMAP_NOCID);
  EXPECT_EQ(big.GetCID(0, 0x30), 65533);
  EXPECT_EQ(big.GetCID(0, 0x31), 65534);
  EXPECT_EQ(big.GetCID(0, 0x32), CMAP_NOCID);
  // The header comment matches in lower case and with trailing blanks. In the next check the slash
  // makes the word a literal name instead of an operator, so that file does not count as
  // rearranged.
  EXPECT_EQ(IsRearrangedCIDFont(Write("rearranged2", "%!ps-adobe-3.0 resource-font  \nbeginrearrangedfont\n").c_str()), 1);
  EXPECT_EQ(IsRearrangedCIDFont(Write("notre", "%!PS-Adobe-3.0 Resource-Font\n/beginrearrangedfont\n").c_str()), 0);
}

TEST(CMap, ParseHexCodeAndKeywords) {
  uint8 h = 0, l = 0;
  EXPECT_EQ(CMAP::ParseHexCode("8140", &h, &l), 1);
  EXPECT_EQ(h, 0x81);
  EXPECT_EQ(l, 0x40);
  // Digits are right-aligned: abc is taken as 0x0abc, so the high byte gets the one leading digit.
  // Five digits do not fit two bytes and an empty string holds no code, so both return 0.
  EXPECT_EQ(CMAP::ParseHexCode("abc", &h, &l), 1);
  EXPECT_EQ(h, 0x0a);
  EXPECT_EQ(l, 0xbc);
  EXPECT_EQ(CMAP::ParseHexCode("7", &h, &l), 1);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(l, 7);
  EXPECT_EQ(CMAP::ParseHexCode("12345", &h, &l), 0);
  EXPECT_EQ(CMAP::ParseHexCode("", &h, &l), 0);
  // A stream without a buffer can deliver no characters, so these lookups must work from the name
  // alone. Index 0 is a real hit; a miss is -1.
  icidstream in(static_cast<std::streambuf*>(nullptr));
  EXPECT_EQ(in.KeywordIndex("FontName"), 0);
  EXPECT_EQ(in.KeywordIndex("ENDCMAP"), 21);
  EXPECT_EQ(in.KeywordIndex("GLYPH:"), 54);
  EXPECT_EQ(in.KeywordIndex("glyph"), -1);
  std::istringstream src("x");
  ipsstream plain(src.rdbuf());
  EXPECT_EQ(plain.KeywordIndex("FontName"), -1);
}

// Every code's CID as a Python parse of the cidchar and cidrange blocks
// gives it, later entries winning as in the file's order.
const char kOracle[] = R"PY(
import re, sys
text = open(sys.argv[1], encoding='latin-1').read()
table = {}
for kind, body in re.findall(r'begincid(char|range)(.*?)endcid(?:char|range)', text, re.S):
    if kind == 'char':
        for code, cid in re.findall(r'<([0-9a-fA-F]+)>\s+(\d+)', body):
            table[int(code, 16)] = int(cid)
    else:
        for lo, hi, cid in re.findall(r'<([0-9a-fA-F]+)>\s*<([0-9a-fA-F]+)>\s+(\d+)', body):
            for i, code in enumerate(range(int(lo, 16), int(hi, 16) + 1)):
                table[code] = int(cid) + i
for code in sorted(table):
    print(code, table[code])
)PY";

TEST(CMap, AdobeCMapsMatchAnIndependentParse) {
  for (const char* file : {sysfiles::kCMapUniJisUcs2H, sysfiles::kCMap90msRkspH}) {
    SCOPED_TRACE(file);
    CMAP cm;
    ASSERT_EQ(cm.Read(file), 1);
    EXPECT_EQ(cm.registry, "Adobe");
    EXPECT_EQ(cm.ordering, "Japan1");
    const testproc::RESULT r = testproc::Python({"-c", kOracle, file});
    ASSERT_EQ(r.status, 0);
    // Every code starts unset, so the comparison also finds entries that Read made up, not just
    // those it missed or got wrong.
    std::vector<int32> want(65536, CMAP_NOCID);
    std::istringstream lines(r.out);
    int code = 0, cid = 0, n = 0;
    while (lines >> code >> cid) {
      // Has to stop the test here, before the next line would write past the end of want.
      ASSERT_LT(code, 65536);
      want[code] = cid;
      ++n;
    }
    ASSERT_GT(n, 7000);
    // All differences are counted but just the first four are printed, since ++diffs < 5 holds for
    // 1 to 4.
    int diffs = 0;
    for (int c = 0; c < 65536; ++c)
      if (cm.GetCID(uint8(c >> 8), uint8(c & 0xFF)) != want[c] && ++diffs < 5)
        ADD_FAILURE() << "code " << c << ": " << cm.GetCID(uint8(c >> 8), uint8(c & 0xFF)) << " vs " << want[c];
    EXPECT_EQ(diffs, 0);
  }
}

}  // namespace
