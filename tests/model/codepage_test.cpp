/*
 * Checks the codepage tables and the Unicode range list against sources that do not share their
 * code: Python's codecs, the Blocks.txt of the Unicode data, the generator scripts, and small
 * files written by the tests. CodecTable and CodecMap run Python to get the expected values, while
 * FindCodepage and Lookup read the loaded codepage list by index. That list and the range list are
 * state shared by the whole process. A test therefore loads what it needs first, and an index
 * holds only until the next load or FreeCodepages.
 */
#include "model/codepage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "formats/postscript/oracle_run.h"
#include "tests/support/system_files.h"

namespace {

// Root handed to LoadCodepages, which reads the codepage folder below it. The range file lies in a
// further data folder under this root.
const std::string kDataRoot = std::string(KORVANE_SOURCE_DIR) + "/data";

// The values Python's codec gives the codes 0..255 (-1 where undefined).
std::vector<int> CodecTable(const std::string& codec) {
  // Prints one line per code, so a line's position is its code. A byte that decodes to more than
  // one character counts as undefined.
  auto r = oracle::Python(
      "import sys\n"
      "for c in range(256):\n"
      "    try:\n"
      "        s = bytes([c]).decode(sys.argv[1])\n"
      "        print(ord(s) if len(s) == 1 else -1)\n"
      "    except UnicodeDecodeError: print(-1)\n",
      {codec});
  std::vector<int> values;
  // A failed run gives an empty vector, which the caller's check for 256 entries turns into a test
  // failure.
  if (r.status != 0) return values;
  std::istringstream in(r.out);
  for (std::string v; std::getline(in, v);) values.push_back(std::stoi(v));
  return values;
}

// Every code c mapped by Python's codec; two-byte codes as lead * 256 + trail.
std::map<int, int> CodecMap(const std::string& codec) {
  // Each byte is tried alone first; only one from 0x81 up that does not decode alone is tried as a
  // lead byte, with trails 0x40 to 0xFE. In cp932 the bytes 0x81 0x40 print 33088 12288, that is
  // 0x8140 to 0x3000. Characters above 0xFFFF are left out because a table slot has 16 bits.
  auto r = oracle::Python(
      "import sys\n"
      "c = sys.argv[1]\n"
      "def one(b):\n"
      "    try: s = b.decode(c)\n"
      "    except UnicodeDecodeError: return None\n"
      "    return ord(s) if len(s) == 1 and ord(s) < 0x10000 else None\n"
      "for i in range(256):\n"
      "    v = one(bytes([i]))\n"
      "    if v is not None: print(i, v)\n"
      "    elif i >= 0x81:\n"
      "        for t in range(0x40, 0xFF):\n"
      "            v = one(bytes([i, t]))\n"
      "            if v is not None: print(i * 256 + t, v)\n",
      {codec});
  std::map<int, int> m;
  std::istringstream in(r.out);
  int code, value;
  while (in >> code >> value) m[code] = value;
  return m;
}

// Compares names exactly, with case, and gives -1 when none matches; callers must rule that out
// before using the index.
int FindCodepage(const char* name) {
  for (int i = 0; i < CodepageCount(); ++i)
    if (std::string(CodepageName(i)) == name) return i;
  return -1;
}

// The high byte picks the table and the low byte the slot, one further on because slot 0 is not a
// code: 0x8140 reads slot 0x41 of the table for 0x81. The index must be valid, since CodepageTable
// gives null past the end of the list.
uint16 Lookup(int index, int code) { return CodepageTable(index, code >> 8)[1 + (code & 0xFF)]; }

}  // namespace

// Compares tables 0 to 26 slot by slot with Python's codecs, then table 27, which follows a plain
// formula, and last the indexes on either side of the valid range.
TEST(Codepage, BuiltinTablesFollowTheirCodecs) {
  struct Row {
    const char* codec;
    // Expected value of slot 0, in front of the 256 codes.
    int head;
    std::map<int, int> deviations;  // -1: the code itself
  };
  std::map<int, int> cp1255 = {{0x80, -1}, {0xA4, -1}, {0xCA, 0x05BA}, {0xFB, 0xF894},
                               {0xFC, 0xF895}, {0xFF, 0xF896}};
  // Gives 0xD4..0xDF the values 0xF888..0xF893, which run on into the 0xF894 set for 0xFB above.
  for (int c = 0xD4; c <= 0xDF; ++c) cp1255[c] = 0xF888 + (c - 0xD4);
  // A row's position is the index of its built-in table, so rows cannot be reordered or left out.
  const Row rows[] = {
      {"cp1252", 0, {{0x8E, -1}, {0x9E, -1}}},
      {"cp1250", 1, {}},
      {"cp1251", 2, {}},
      {"cp1253", 3, {{0xAA, 0xF8F9}, {0xD2, 0xF8FA}, {0xFF, 0xF8FB}}},
      {"cp1254", 4, {}},
      {"cp1255", 5, cp1255},
      {"cp1256", 6, {{0x8A, -1}, {0x8F, -1}, {0x98, -1}, {0x9A, -1}, {0x9F, -1},
                     {0xAA, 0xF897}, {0xC0, 0xF898}, {0xFF, 0xF899}}},
      {"cp1257", 7, {{0xA1, 0xF8FC}, {0xA5, 0xF8FD}}},
      {"cp1258", 8, {}},
      {"mac_roman", 29, {{0xBD, 0x2126}, {0xDB, 0x00A4}}},
      {"koi8_r", 0xFFFF, {}},
      {"iso8859_2", 0xFFFF, {}},
      {"cp437", 63, {}},
      {"cp500", 0xFFFF, {}},
      {"cp737", 60, {}},
      {"cp775", 59, {}},
      {"cp850", 62, {}},
      {"cp852", 58, {}},
      {"cp855", 57, {}},
      {"cp857", 56, {{0xD5, 0xF8BB}, {0xE7, 0xF8BC}, {0xF2, 0xF8BD}}},
      {"cp860", 55, {}},
      {"cp861", 54, {}},
      {"cp863", 52, {}},
      {"cp865", 50, {}},
      {"cp866", 49, {}},
      {"cp869", 48, {}},
      {"cp875", 0xFFFF, {}},
  };
  ASSERT_EQ(std::size(rows), 27u);
  for (int index = 0; index < 27; ++index) {
    const Row& row = rows[index];
    std::vector<int> codec = CodecTable(row.codec);
    // Must stop the test here, as the loop below reads codec[c] for all 256 codes.
    ASSERT_EQ(codec.size(), 256u) << "Python's codec " << row.codec;
    const uint16* t = BuiltinEncodingTable(index);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t[0], row.head) << row.codec;
    // The codes fill slots 1 to 256; slot 257 closes the table with a zero.
    EXPECT_EQ(t[257], 0) << row.codec;
    for (int c = 0; c < 256; ++c) {
      // An undefined code is expected to map to itself, and a deviation then overrides either
      // result. In cp1252, 0x81 is undefined and stays 0x81, while 0x8E decodes to 0x017D but its
      // deviation of -1 brings it back to 0x8E.
      int want = codec[c] < 0 ? c : codec[c];
      auto d = row.deviations.find(c);
      if (d != row.deviations.end()) want = d->second < 0 ? c : d->second;
      EXPECT_EQ(t[1 + c], want) << row.codec << " code " << c;
    }
  }
  const uint16* symbol = BuiltinEncodingTable(27);
  ASSERT_NE(symbol, nullptr);
  EXPECT_EQ(symbol[0], 0xFFFF);
  for (int c = 0; c < 256; ++c) EXPECT_EQ(symbol[1 + c], 0xF000 + c);
  EXPECT_EQ(BuiltinEncodingTable(28), nullptr);
  EXPECT_EQ(BuiltinEncodingTable(-1), nullptr);
}

// One file mixes good and bad lines: a bad line is dropped without failing the read, whereas a bad
// header fails all of it.
TEST(Codepage, FileWithPagesAndBadLines) {
  oracle::TEMPDIR dir;
  std::string path = dir.File("t.cpg");
  ASSERT_TRUE(oracle::WriteFile(path,
                                "%%KORVANE CODEPAGE: 9;  \x85Test page\n"
                                "0x41 0x0041\n"
                                "0x8140 0x3000\n"
                                "0x8141 12289\n"
                                "0x10041 0x0042\n"   // code too large
                                "-1 0x0043\n"        // negative code
                                "0x42 0x10000\n"     // value too large
                                "0x43\n"             // one number only
                                "# 0x44 0x44\n"
                                "% 0x45 0x45\n"
                                "0x46 0x46\n"
                                "0x46 -1\n"          // clears the code again
                                "0x8141 0x3002\n"    // a later line wins
                                "  0101   0x61  trailing words\n"));
  CODEPAGE cp;
  ASSERT_TRUE(cp.Read(path.c_str()));
  // The blanks and the 0x85 byte after the semicolon are not part of the name. In the literal
  // above, the hex escape ends only because T is no hex digit; a name starting with A to F would
  // be swallowed by it.
  EXPECT_STREQ(cp.name, "Test page");
  EXPECT_EQ(cp.base[0], 0xFFFF);
  EXPECT_EQ(cp.base[1 + 0x41], 0x61);  // octal 0101 is 0x41, set again
  // 0xFFFF marks a code without a value. 0x42 and 0x43 never got one, 0x44 stands in a comment
  // line, and 0x46 was set and then cleared by -1.
  EXPECT_EQ(cp.base[1 + 0x42], 0xFFFF);
  EXPECT_EQ(cp.base[1 + 0x43], 0xFFFF);
  EXPECT_EQ(cp.base[1 + 0x44], 0xFFFF);
  EXPECT_EQ(cp.base[1 + 0x46], 0xFFFF);
  // 0x8140 and 0x8141 share the high byte 0x81 and so one page, and the rejected 0x10041 adds
  // none. Slot 0 of a page holds its high byte, where the base table has 0xFFFF.
  ASSERT_EQ(cp.pages.size(), 1u);
  EXPECT_EQ(cp.pages[0][0], 0x81);
  EXPECT_EQ(cp.Table(0x81)[1 + 0x40], 0x3000);
  EXPECT_EQ(cp.Table(0x81)[1 + 0x41], 0x3002);
  // A high byte without a page yields the base table itself, so comparing pointers tells whether a
  // page exists.
  EXPECT_EQ(cp.Table(0x82), cp.base);
  EXPECT_EQ(cp.Table(0), cp.base);
  EXPECT_EQ(cp.Lookup(0x8140), 0x3000);
  EXPECT_EQ(cp.Lookup(0x8240), 0xFFFF);
  EXPECT_EQ(cp.Lookup(0x41), 0x61);

  // The header needs both the word CODEPAGE and the semicolon; the valid mapping line below it
  // does not save the file.
  for (const char* header : {"%%KORVANE CODEPAGE: 9 no semicolon\n", "%%KORVANE ENCODING: 1; x\n"}) {
    ASSERT_TRUE(oracle::WriteFile(path, std::string(header) + "0x41 0x41\n"));
    EXPECT_FALSE(cp.Read(path.c_str())) << header;
  }
  EXPECT_FALSE(cp.Read(dir.File("missing.cpg").c_str()));
}

TEST(Codepage, ListOrderAndRememberedIndexes) {
  oracle::TEMPDIR dir;
  std::filesystem::create_directories(dir.File("root/codepage"));
  const char* names[] = {"MS Windows 1250", "KOI8", "MacOS Roman", "MS DOS 437",
                         "MS Windows 1252 Latin 1", "ms windows symbol", "Apple"};
  int n = 0;
  for (const char* name : names)
    ASSERT_TRUE(oracle::WriteFile(dir.File("root/codepage/f" + std::to_string(n++) + ".cpg"),
                                  std::string("%%KORVANE CODEPAGE: 1; ") + name + "\n0x41 0x41\n"));
  // A file that cannot be read as a codepage is skipped, and the load still succeeds with the
  // other seven.
  ASSERT_TRUE(oracle::WriteFile(dir.File("root/codepage/bad.cpg"), "no header\n"));
  ASSERT_TRUE(LoadCodepages(dir.File("root")));
  // Latin 1 comes first, then the other MS Windows pages, then MS DOS, then the rest by name. The
  // lower-case symbol page shows that case does not affect the grouping.
  const char* order[] = {"MS Windows 1252 Latin 1", "MS Windows 1250", "ms windows symbol",
                         "MS DOS 437", "Apple", "KOI8", "MacOS Roman"};
  ASSERT_EQ(CodepageCount(), 7);
  for (int i = 0; i < 7; ++i) EXPECT_STREQ(CodepageName(i), order[i]) << i;
  EXPECT_EQ(SymbolCodepageIndex(), 2);
  EXPECT_EQ(MacRomanCodepageIndex(), 6);
  EXPECT_EQ(CodepageName(7), nullptr);
  EXPECT_EQ(CodepageTable(7, 0), nullptr);

  // Freeing the list leaves no index pointing into it.
  FreeCodepages();
  EXPECT_EQ(SymbolCodepageIndex(), -1);
  EXPECT_EQ(MacRomanCodepageIndex(), -1);
  // Loads again so that the failing load below has a list to clear; a failure must leave an empty
  // list, not the old one.
  ASSERT_TRUE(LoadCodepages(dir.File("root")));

  EXPECT_FALSE(LoadCodepages(dir.File("nowhere")));
  EXPECT_EQ(CodepageCount(), 0);
  EXPECT_EQ(SymbolCodepageIndex(), -1);
  EXPECT_EQ(MacRomanCodepageIndex(), -1);
}

TEST(Codepage, ShippedCodepagesFollowTheirCodecs) {
  ASSERT_TRUE(LoadCodepages(kDataRoot));
  ASSERT_GE(CodepageCount(), 40);
  EXPECT_STREQ(CodepageName(0), "MS Windows 1252 Latin 1");
  // Lookup below would read through a null table if either index were -1.
  ASSERT_GE(SymbolCodepageIndex(), 0);
  ASSERT_GE(MacRomanCodepageIndex(), 0);
  EXPECT_STREQ(CodepageName(SymbolCodepageIndex()), "MS Windows Symbol");
  EXPECT_EQ(Lookup(SymbolCodepageIndex(), 0x41), 0xF041);

  struct {
    const char* name;
    const char* codec;
  } checks[] = {{"MS Windows 1252 Latin 1", "cp1252"}, {"MacOS Roman", "mac_roman"},
                {"MS DOS 437 US", "cp437"}, {"MS Windows 1251 Cyrillic", "cp1251"},
                {"MS Windows 932 Japanese Shift-JIS", "cp932"},
                {"MS Windows 950 Traditional Chinese Big5", "cp950"}};
  for (const auto& c : checks) {
    int index = FindCodepage(c.name);
    ASSERT_GE(index, 0) << c.name;
    std::map<int, int> want = CodecMap(c.codec);
    // With an empty map every code would be expected as 0xFFFF, so a codec that failed to run is
    // reported here instead.
    ASSERT_GT(want.size(), 200u) << "Python's codec " << c.codec;
    int mismatches = 0;
    for (int code = 0; code < 0x10000; ++code) {
      auto it = want.find(code);
      int expected = it == want.end() ? 0xFFFF : it->second;
      // Codes of a high byte without a page fall through to the base table;
      // only codes that have a page of their own, or single bytes, count.
      const uint16* t = CodepageTable(index, code >> 8);
      // Such a code is accepted only if the codec has no value for it either: a missing page 0x81
      // in the cp932 table would be reported at 0x8140.
      if (code > 0xFF && t == CodepageTable(index, 0)) {
        EXPECT_EQ(it, want.end()) << c.name << " code " << code << " has no page";
        continue;
      }
      // Mismatches are all counted but only the first four are printed, so a wrong table does not
      // flood the log.
      if (t[1 + (code & 0xFF)] != expected && ++mismatches < 5)
        ADD_FAILURE() << c.name << " code " << code << ": " << t[1 + (code & 0xFF)] << " != " << expected;
    }
    EXPECT_EQ(mismatches, 0) << c.name;
  }
  FreeCodepages();
  EXPECT_EQ(CodepageCount(), 0);
}

TEST(Codepage, ShippedFilesMatchTheirGenerator) {
  auto r = oracle::Run(
      {sysfiles::kPython, std::string(KORVANE_SOURCE_DIR) + "/scripts/gen/make_codepages.py", "--check"});
  EXPECT_EQ(r.status, 0) << r.out;
  r = oracle::Run({sysfiles::kPython, std::string(KORVANE_SOURCE_DIR) + "/scripts/gen/make_uranges.py",
                   "--blocks", sysfiles::kUnicodeBlocks, "--check"});
  EXPECT_EQ(r.status, 0) << r.out;

  // A newer Unicode than the one the file was made from (another header, a
  // block added in a gap of the plane) leaves the shipped file right for the
  // ranges it holds; a block it holds that the newer data draws otherwise,
  // or a range of the shipped file edited by hand, is still found.
  const std::string blocks = oracle::ReadFile(sysfiles::kUnicodeBlocks);
  // The edits below rest on both facts: replace would throw if the Basic Latin line were not
  // found, and the added block must fall in a free gap.
  ASSERT_NE(blocks.find("0000..007F; Basic Latin"), std::string::npos);
  ASSERT_EQ(blocks.find("2FE0.."), std::string::npos);
  oracle::TEMPDIR dir;
  // Runs the range generator in check mode on the given block data. An empty shipped leaves the
  // script its default file; otherwise --out names the file to compare.
  auto check = [&](const std::string& text, const std::string& shipped) {
    const std::string path = dir.File("Blocks.txt");
    EXPECT_TRUE(oracle::WriteFile(path, text));
    std::vector<std::string> args = {sysfiles::kPython,
                                     std::string(KORVANE_SOURCE_DIR) + "/scripts/gen/make_uranges.py",
                                     "--blocks", path, "--check"};
    if (!shipped.empty()) {
      args.push_back("--out");
      args.push_back(shipped);
    }
    return oracle::Run(args);
  };
  const std::string newer = "# Blocks-99.0.0.txt\n" + blocks + "2FE0..2FEF; Newer Block\n";
  // Different input alone is no failure: the status stays 0 and the output only mentions it.
  r = check(newer, "");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("inputs differ"), std::string::npos) << r.out;
  std::string redrawn = newer;
  // 23 is the length of the text searched for. Ending the block at 007E contradicts a range the
  // shipped file holds, so the status becomes 1.
  redrawn.replace(redrawn.find("0000..007F; Basic Latin"), 23, "0000..007E; Basic Latin");
  r = check(redrawn, "");
  EXPECT_EQ(r.status, 1) << r.out;
  std::string edited = oracle::ReadFile(kDataRoot + "/data/uranges.dat");
  ASSERT_NE(edited.find("0x0100,0x017F,Latin Extended-A"), std::string::npos);
  edited.replace(edited.find("0x0100,0x017F,Latin Extended-A"), 30,
                 "0x0100,0x017F,Latin Extended-B");
  const std::string shipped = dir.File("uranges.dat");
  ASSERT_TRUE(oracle::WriteFile(shipped, edited));
  // The hand edit must be found with the matching block data and also with the newer data, whose
  // differences must not excuse it.
  r = check(blocks, shipped);
  EXPECT_EQ(r.status, 1) << r.out;
  r = check(newer, shipped);
  EXPECT_EQ(r.status, 1) << r.out;
}

TEST(UnicodeRanges, Lines) {
  oracle::TEMPDIR dir;
  std::string path = dir.File("r.dat");
  ASSERT_TRUE(oracle::WriteFile(path,
                                "%%KORVANE UNICODE RANGES\n"
                                "0x0000, 0x007F, Basic Latin\n"
                                "0x0080\n"                       // one field
                                "0x0100,0x00FF,Backwards\n"      // last below first
                                "0x0100,0x10000,Too far\n"
                                "%0x0200,0x02FF,Comment\n"
                                "0x0370,,0x03FF,,Greek,extra\n"  // empty fields collapse
                                "x,0x10,Unread first\n"
                                "0x0400,0x04FF\r\n"));
  ASSERT_TRUE(LoadUnicodeRanges(path));
  // The lines for Basic Latin, Greek, the unread first number and 0x0400 remain; the others are
  // dropped without failing the load.
  ASSERT_EQ(UnicodeRangeCount(), 4);
  // The blank after a comma stays in the name, though the numbers may have one in front.
  EXPECT_STREQ(UnicodeRange(0)->name, " Basic Latin");
  EXPECT_EQ(UnicodeRange(0)->first, 0);
  EXPECT_EQ(UnicodeRange(0)->last, 0x7F);
  EXPECT_STREQ(UnicodeRange(1)->name, "Greek");
  EXPECT_EQ(UnicodeRange(1)->first, 0x370);
  EXPECT_EQ(UnicodeRange(1)->last, 0x3FF);
  // A first field that is no number reads as 0, so the line is kept as 0..0x10. Ranges stay in
  // file order, even when they overlap.
  EXPECT_EQ(UnicodeRange(2)->first, 0);
  EXPECT_EQ(UnicodeRange(2)->last, 0x10);
  // Without a third field the name is empty, and the carriage return ends up in neither the name
  // nor the number.
  EXPECT_STREQ(UnicodeRange(3)->name, "");
  EXPECT_EQ(UnicodeRange(3)->last, 0x4FF);
  EXPECT_EQ(UnicodeRange(4), nullptr);

  ASSERT_TRUE(oracle::WriteFile(path, "%%KORVANE RANGES\n0x0000,0x007F,Basic Latin\n"));
  EXPECT_FALSE(LoadUnicodeRanges(path));
  // The rejected file also clears the four ranges loaded before.
  EXPECT_EQ(UnicodeRangeCount(), 0);
  EXPECT_FALSE(LoadUnicodeRanges(dir.File("missing.dat")));
}

TEST(UnicodeRanges, ShippedFileHoldsTheBlocksOfThePlane) {
  ASSERT_TRUE(LoadUnicodeRanges(kDataRoot + "/data/uranges.dat"));
  // Independent count from Blocks.txt.
  std::istringstream in(oracle::ReadFile(sysfiles::kUnicodeBlocks));
  int blocks = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    // Reads the hex number after the dots, stopping at the semicolon: "0000..007F; Basic Latin"
    // gives 0x7F and counts, while a block ending at 0x1007F does not.
    if (std::stoi(line.substr(line.find("..") + 2), nullptr, 16) <= 0xFFFF) ++blocks;
  }
  ASSERT_GT(blocks, 100) << "Blocks.txt of unicode-data is needed";
  ASSERT_EQ(UnicodeRangeCount(), blocks);
  EXPECT_STREQ(UnicodeRange(0)->name, "Basic Latin");
  EXPECT_EQ(UnicodeRange(0)->last, 0x7F);
  // Ranges must ascend without overlap; gaps between them are allowed.
  for (int i = 1; i < UnicodeRangeCount(); ++i)
    EXPECT_GT(UnicodeRange(i)->first, UnicodeRange(i - 1)->last) << UnicodeRange(i)->name;
}

TEST(UnicodeRanges, FoundInTheDataFolders) {
  // The program folder of a test run is the source tree's data folder.
  EXPECT_TRUE(LoadUnicodeRangesFile("URANGES.DAT"));  // names match without case
  EXPECT_GT(UnicodeRangeCount(), 100);
  // A name with folder parts is refused, and the failed load empties the list filled just before.
  EXPECT_FALSE(LoadUnicodeRangesFile("../data/uranges.dat"));
  EXPECT_EQ(UnicodeRangeCount(), 0);
  EXPECT_FALSE(LoadUnicodeRangesFile("missing.dat"));
  EXPECT_FALSE(LoadUnicodeRangesFile(nullptr));

  // Called without a root, the load has to find the shipped codepages by itself.
  ASSERT_TRUE(LoadCodepages());
  EXPECT_GE(CodepageCount(), 40);
  EXPECT_GE(MacRomanCodepageIndex(), 0);
  FreeCodepages();
}
