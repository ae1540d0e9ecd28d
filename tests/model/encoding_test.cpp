/*
 * Checks how an encoding maps character codes to glyph names and Unicode values, and how the
 * catalogue finds encodings by number. Most tests write a small file into a temporary folder, load
 * it and compare names by code; others load the shipped data and compare it with what Python,
 * fontTools and the generator script give. The Unicode values depend on the global name table, so
 * tests that need them install one before loading and put the old pointer back. The catalogue is
 * static state shared by the tests, so those that fill it clear it when done.
 */
#include "model/encoding.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "formats/postscript/oracle_run.h"
#include "model/nametable.h"
#include "tests/support/system_files.h"

namespace {

const std::string kDataRoot = std::string(KORVANE_SOURCE_DIR) + "/data";

// An encoding loaded from the given lines (the header is added).
void LoadLines(ENCODING& e, const oracle::TEMPDIR& dir, const std::string& body) {
  // The name is the same on each call, so a second call with the same folder overwrites the first
  // file. The tests about loading again depend on this: same path, new text.
  std::string path = dir.File("t.enc");
  ASSERT_TRUE(oracle::WriteFile(path, "%%KORVANE ENCODING: 99; Test\n" + body));
  e.Load(path.c_str());
}

// Building a std::string from a null pointer is undefined, so a code without a name is shown as
// "(null)". This also keeps it apart from a placeholder such as _0065.
std::string Name(const ENCODING& e, int code) {
  const char* n = e.GetName(code);
  return n ? n : "(null)";
}

// Installs the shipped glyph name table for one test.
class WithNameTable {
 public:
  // The global points into this object, so the object must live as long as the loads that need it.
  // The destructor body runs before table_ is destroyed, so the global is switched back while the
  // table still exists.
  WithNameTable() {
    table_.LoadFromPath(kDataRoot + "/mapping/STANDARD.NAM");
    old_ = g_nameTable;
    g_nameTable = &table_;
  }
  ~WithNameTable() { g_nameTable = old_; }

 private:
  NAMETABLE table_;
  NAMETABLE* old_;
};

}  // namespace

// A new encoding has 256 codes with null names; placeholders appear only once they are asked for.
// A placeholder is an underscore and the code in four decimal digits, so 5 gives _0005. Codes
// outside the range, -1 and 256, give null.
TEST(Encoding, NewResetAndPlaceholders) {
  ENCODING e;
  EXPECT_EQ(e.Count(), 256);
  EXPECT_EQ(e.GetName(0), nullptr);
  EXPECT_EQ(e.GetName(-1), nullptr);
  EXPECT_EQ(e.GetName(256), nullptr);
  e.FillPlaceholders();
  EXPECT_EQ(Name(e, 5), "_0005");
  EXPECT_EQ(Name(e, 255), "_0255");
  e.UpdateUnicodes();  // no name table: only the length
  EXPECT_EQ(e.unicodes.count, 256);
  EXPECT_EQ(e.unicodes.items[65], -1);
}

// Placeholders are in place before the lines are read, which explains several rows. "_0065 70" is
// refused because 65 already has that name, but after "X 65" the name is free and goes to 70. In
// "A 65, B 10" the code 10 lies behind the next free code, so B lands on 66. After "A 70000" the
// position is past the end, and "C 66" cannot go back. Code 300 lengthens the table, yet 299 stays
// null because placeholders stop at 255.
TEST(Encoding, LoadingRules) {
  oracle::TEMPDIR dir;
  ASSERT_TRUE(dir.ok());
  struct Case {
    const char* what;
    std::string body;
    // Pairs of code and expected name. Only the listed codes are compared, so a row must also list
    // the codes that should have kept their placeholders.
    std::vector<std::pair<int, std::string>> expect;
  } cases[] = {
      {"consecutive codes", "A 65\nB\nC\n", {{65, "A"}, {66, "B"}, {67, "C"}}},
      {"codes only move forward", "A 65\nB 10\n", {{65, "A"}, {66, "B"}, {10, "_0010"}}},
      {"mixed separators", "A,65\n", {{65, "A"}}},
      {"semicolon", "A;65\n", {{65, "A"}}},
      {"tab and hexadecimal", "A\t0x41\n", {{65, "A"}}},
      {"octal", "A 0101\n", {{65, "A"}}},
      {"leading blanks and high bytes skipped", "  \xA0\xFF" "A 65\n", {{65, "A"}}},
      {"comment lines", "%A 65\nB 66\n", {{65, "_0065"}, {66, "B"}}},
      {"a name only once", "A 65\nA 66\n", {{65, "A"}, {66, "_0066"}}},
      {"placeholder names count", "_0065 70\n", {{70, "_0070"}, {65, "_0065"}}},
      {"a replaced placeholder is free again", "X 65\n_0065 70\n", {{65, "X"}, {70, "_0065"}}},
      {"code past the last", "A 70000\nB\nC 66\n", {{66, "_0066"}}},
      {"negative code", "A -5\nB\n", {{0, "B"}}},
      {"codes past 255 extend", "A 300\n", {{300, "A"}, {299, "(null)"}}},
      {"CRLF line ends", "A 65\r\nB\r\n", {{65, "A"}, {66, "B"}}},
      {"second token not a number", "A x\nB\n", {{0, "A"}, {1, "B"}}},
  };
  for (const Case& c : cases) {
    ENCODING e;
    LoadLines(e, dir, c.body);
    for (const auto& [code, name] : c.expect) EXPECT_EQ(Name(e, code), name) << c.what << " @" << code;
  }

  // Lines over the limit of 511 characters are skipped whole.
  ENCODING e;
  // The long line asks for code 65, so a reader that cut it and took the rest as a new line would
  // put a run of x there. B carries its own code and shows that reading goes on afterwards.
  LoadLines(e, dir, std::string(600, 'x') + " 65\nB 66\n");
  EXPECT_EQ(Name(e, 65), "_0065");
  EXPECT_EQ(Name(e, 66), "B");

  // A missing file leaves 256 placeholders and still succeeds.
  EXPECT_TRUE(e.Load(dir.File("missing.enc").c_str()));
  // The same object held B at 66 just before, so the placeholder there shows that a failed read
  // also clears the old names.
  EXPECT_EQ(e.Count(), 256);
  EXPECT_EQ(Name(e, 66), "_0066");
}

// A file is parsed once, and read again when its text has changed, even
// to the same length within the same moment.
TEST(Encoding, LoadingAgainGivesTheFileAsItIsNow) {
  oracle::TEMPDIR dir;
  ASSERT_TRUE(dir.ok());
  WithNameTable names;
  // The second round writes and loads identical text, so a result kept from the first must give
  // the same names and values as a fresh parse.
  for (int round = 0; round < 2; ++round) {
    ENCODING e;
    LoadLines(e, dir, "A 65\n");
    EXPECT_EQ(Name(e, 65), "A") << round;
    EXPECT_EQ(Name(e, 66), "_0066") << round;
    EXPECT_EQ(e.unicodes.items[65], 0x41) << round;
  }
  ENCODING e;
  // "B 65" is as long as "A 65" and is written straight after it, so neither the size nor a coarse
  // file time tells them apart. Only the text does.
  LoadLines(e, dir, "B 65\n");
  EXPECT_EQ(Name(e, 65), "B");
  EXPECT_EQ(e.unicodes.items[65], 0x42);
  for (int round = 0; round < 2; ++round) {
    ENCODING wide;
    LoadLines(wide, dir, "B 66\nC 300\n");
    // The length is the highest code plus one: 300 gives 301.
    EXPECT_EQ(wide.Count(), 301) << round;
    EXPECT_EQ(Name(wide, 65), "_0065") << round;
    EXPECT_EQ(Name(wide, 66), "B") << round;
    EXPECT_EQ(Name(wide, 299), "(null)") << round;
    EXPECT_EQ(Name(wide, 300), "C") << round;
  }
  // Loading into an encoding that held more codes leaves only the file's.
  ENCODING reused;
  LoadLines(reused, dir, "B 66\nC 300\n");
  // Going from 301 codes back to 256 must drop the tail. The two wide loads that follow check that
  // the table grows again, also when the same text is loaded twice in a row.
  LoadLines(reused, dir, "A 65\n");
  EXPECT_EQ(reused.Count(), 256);
  LoadLines(reused, dir, "B 66\nC 300\n");
  LoadLines(reused, dir, "B 66\nC 300\n");
  EXPECT_EQ(reused.Count(), 301);
  EXPECT_EQ(Name(reused, 300), "C");
}

// A file read again has the values the name table gives its names now:
// after a value changed in place, entries added and indexed, another table
// and none.
TEST(Encoding, LoadingAgainFollowsTheNameTable) {
  oracle::TEMPDIR dir;
  ASSERT_TRUE(dir.ok());
  // Each line is a different kind of lookup: names that one or both tables hold, uni00E9 whose
  // value 0xE9 comes from the name itself, a name without any value, and a code past 255.
  const std::string body = "A 65\nB 66\nzeta 67\nuni00E9 68\nnosuchname 69\nC 300\n";
  NAMETABLE first, second;
  first.entries.emplace_back("A", 0x41);
  first.entries.emplace_back("B", 0x42);
  first.BuildIndexes();
  second.entries.emplace_back("B", 0x1234);
  second.entries.emplace_back("zeta", 0x3B6);
  second.BuildIndexes();
  NAMETABLE* const old = g_nameTable;
  // The steps build on each other, so their order matters. The value of B is changed without
  // rebuilding the indexes, and zeta is first added unindexed and only then indexed, so each of
  // these states is seen by a load of its own.
  const std::function<void()> changes[] = {
      [] {},
      [&] { first.entries[1].unicode = 0x2042; },
      [&] { first.entries.emplace_back("zeta", 0x3B6); },
      [&] { first.BuildIndexes(); },
      [&] { g_nameTable = &second; },
      [&] { g_nameTable = nullptr; },
      [&] { g_nameTable = &first; },
  };
  g_nameTable = &first;
  int step = 0;
  for (const auto& change : changes) {
    change();
    for (int round = 0; round < 2; ++round) {
      ENCODING e;
      LoadLines(e, dir, body);
      // Gives the expected values: the same file, with the values looked up again explicitly.
      // Nothing has to be assumed here about what the table answers for an entry not yet indexed.
      ENCODING looked;
      LoadLines(looked, dir, body);
      looked.UpdateUnicodes();
      // Must stop the test on a mismatch, because the loop below indexes both arrays by the length
      // of one.
      ASSERT_EQ(e.unicodes.count, looked.unicodes.count) << step;
      for (int32 code = 0; code < e.unicodes.count; ++code)
        EXPECT_EQ(e.unicodes.items[code], looked.unicodes.items[code]) << step << " " << code;
    }
    ++step;
  }
  // Comparing two loads would not notice if both were wrong, so the values are now checked against
  // constants. B has 0x2042, the value set in place, and zeta is found because the indexes were
  // rebuilt.
  g_nameTable = &first;
  ENCODING e;
  LoadLines(e, dir, body);
  EXPECT_EQ(e.unicodes.items[65], 0x41);
  EXPECT_EQ(uint16(e.unicodes.items[66]), 0x2042);
  EXPECT_EQ(e.unicodes.items[67], 0x3B6);
  EXPECT_EQ(e.unicodes.items[68], 0xE9);
  EXPECT_EQ(e.unicodes.items[69], -1);
  g_nameTable = old;
}

TEST(Encoding, SaveAndLoadAgain) {
  oracle::TEMPDIR dir;
  ENCODING e;
  LoadLines(e, dir, "A 65\nB 66\nZ 400\n");
  std::string path = dir.File("saved.enc");
  ASSERT_TRUE(e.Save(path.c_str(), 42, "Saved"));
  std::string text = oracle::ReadFile(path);
  EXPECT_EQ(text.substr(0, text.find('\n')), "%%KORVANE ENCODING: 42; Saved");
  // Placeholders are written out like other names.
  EXPECT_NE(text.find("\n_0000 0\n"), std::string::npos);
  EXPECT_NE(text.find("\nA 65\n"), std::string::npos);
  EXPECT_NE(text.find("\nZ 400\n"), std::string::npos);

  ENCODING back;
  back.Load(path.c_str());
  ASSERT_EQ(back.Count(), e.Count());
  // Codes 256 to 399 have no name, so this also checks that the gap before Z at 400 comes back as
  // null.
  for (int i = 0; i < e.Count(); ++i) EXPECT_EQ(Name(back, i), Name(e, i)) << i;

  // The catalogue reads the header that Save wrote.
  ENCODINGLIST::Clear();
  ASSERT_TRUE(ENCODINGLIST::AddFile(path.c_str()));
  EXPECT_EQ(ENCODINGLIST::Entry(0)->number, 42);
  EXPECT_STREQ(ENCODINGLIST::Entry(0)->name.get(), "Saved");
  ENCODINGLIST::Clear();

  EXPECT_FALSE(e.Save(dir.File("no/such/folder.enc").c_str(), 1, "x"));
}

TEST(Encoding, FindAssignAndReset) {
  oracle::TEMPDIR dir;
  ENCODING e;
  LoadLines(e, dir, "A 65\nB 300\n");
  // The slot works both ways: on entry it names a code to pass over, with -1 for none, and on
  // return it holds the code found or -1. A is only at 65, so passing over 65 finds nothing.
  int32 slot = -1;
  EXPECT_TRUE(e.FindName("A", &slot));
  EXPECT_EQ(slot, 65);
  slot = 65;
  EXPECT_FALSE(e.FindName("A", &slot));  // the given slot is passed over
  EXPECT_EQ(slot, -1);
  EXPECT_FALSE(e.HasName(nullptr));
  EXPECT_TRUE(e.HasName("B"));

  ENCODING copy;
  EXPECT_FALSE(copy.Assign(nullptr));
  // Assign takes over the first 256 codes only, so B at 300 is lost in the copy.
  EXPECT_TRUE(copy.Assign(&e));
  EXPECT_EQ(copy.Count(), 256);
  EXPECT_EQ(Name(copy, 65), "A");
  EXPECT_FALSE(copy.HasName("B"));
  EXPECT_EQ(Name(copy, 44), "_0044");
  EXPECT_EQ(e.Count(), 301);  // the source is left as it was

  e.Reset();
  EXPECT_EQ(e.Count(), 256);
  // Reset leaves null names, not placeholders.
  EXPECT_EQ(e.GetName(65), nullptr);
}

TEST(Encoding, IndexGivesWhatFindNameGives) {
  oracle::TEMPDIR dir;
  ENCODING e;
  LoadLines(e, dir, "A 65\nB 300\nC 66\n");
  const ENCODING_INDEX index(&e);
  EXPECT_EQ(index.Find("A"), 65);
  EXPECT_EQ(index.Find("B"), 300);
  EXPECT_EQ(index.Find("Z"), -1);
  EXPECT_EQ(index.Find(nullptr), -1);
  EXPECT_EQ(ENCODING_INDEX(nullptr).Find("A"), -1);
  // Every name of every shipped encoding, placeholders filled in.
  WithNameTable names;
  ASSERT_TRUE(ENCODINGLIST::Scan(kDataRoot));
  for (int i = 0; i < ENCODINGLIST::Count(); ++i) {
    ENCODING shipped;
    ASSERT_TRUE(ENCODINGLIST::LoadByNumber(&shipped, ENCODINGLIST::Entry(i)->number, true));
    const ENCODING_INDEX codes(&shipped);
    for (int32 code = 0; code < shipped.Count(); ++code) {
      const char* name = shipped.GetName(code);
      if (!name) continue;
      int32 slot = -1;
      ASSERT_TRUE(shipped.FindName(name, &slot));
      // The expected value is the slot from FindName, not the loop's code: if a name stood at two
      // codes, the index would have to choose the same one as FindName.
      EXPECT_EQ(codes.Find(name), slot) << name;
    }
  }
  ENCODINGLIST::Clear();
}

TEST(Encoding, CatalogueOrderAndHeaders) {
  oracle::TEMPDIR dir;
  std::filesystem::create_directories(dir.File("root/Encoding"));
  auto put = [&](const char* file, const std::string& text) {
    ASSERT_TRUE(oracle::WriteFile(dir.File(std::string("root/Encoding/") + file), text));
  };
  // Three of the six files are listed. c.enc has no semicolon, e.enc has another header and f.txt
  // another extension. In d.enc the number cannot be read and counts as 0, and the tab and the
  // high byte before the name are skipped. The order follows the names, not the numbers 5, 0, 5.
  put("b.enc", "%%KORVANE ENCODING: 5; Zeta\nZ 65\n");
  put("a.ENC", "%%KORVANE ENCODING: 5; Alpha\nA 65\n");
  put("c.enc", "%%KORVANE ENCODING: 6 no semicolon\n");
  put("d.enc", "%%KORVANE ENCODING: x;\t\x90Named\n");
  put("e.enc", "%%KORVANE NAMETABLE\n");
  put("f.txt", "%%KORVANE ENCODING: 7; Not an encoding file\n");
  ASSERT_TRUE(ENCODINGLIST::Scan(dir.File("root")));
  ASSERT_EQ(ENCODINGLIST::Count(), 3);
  EXPECT_STREQ(ENCODINGLIST::Entry(0)->name.get(), "Alpha");
  EXPECT_STREQ(ENCODINGLIST::Entry(1)->name.get(), "Named");  // no number read: 0
  EXPECT_EQ(ENCODINGLIST::Entry(1)->number, 0);
  EXPECT_STREQ(ENCODINGLIST::Entry(2)->name.get(), "Zeta");
  EXPECT_EQ(ENCODINGLIST::Entry(3), nullptr);

  ENCODING e;
  EXPECT_TRUE(ENCODINGLIST::LoadByNumber(&e, 5, true));
  EXPECT_EQ(Name(e, 65), "A");  // the name that sorts first wins
  // The last argument decides what an unknown number does to the encoding: false leaves it as it
  // was, true fills it with placeholders. The call returns false either way.
  EXPECT_FALSE(ENCODINGLIST::LoadByNumber(&e, 77, false));
  EXPECT_EQ(Name(e, 65), "A");
  EXPECT_FALSE(ENCODINGLIST::LoadByNumber(&e, 77, true));
  EXPECT_EQ(Name(e, 65), "_0065");

  EXPECT_FALSE(ENCODINGLIST::Scan(dir.File("nowhere")));
  // A failed scan also empties the list, so the three earlier entries are gone.
  EXPECT_EQ(ENCODINGLIST::Count(), 0);
}

TEST(Encoding, ShippedEncodingsAllLoad) {
  WithNameTable names;
  ASSERT_TRUE(ENCODINGLIST::Scan(kDataRoot));
  ASSERT_GE(ENCODINGLIST::Count(), 16);
  std::vector<int> numbers;
  for (int i = 0; i < ENCODINGLIST::Count(); ++i) {
    const ENCODINGFILE* f = ENCODINGLIST::Entry(i);
    ASSERT_NE(f->name.get(), nullptr);
    numbers.push_back(f->number);
    ENCODING e;
    ASSERT_TRUE(ENCODINGLIST::LoadByNumber(&e, f->number, false)) << f->path.get();
    EXPECT_EQ(e.Count(), 256) << f->path.get();
    // Every line of the file was taken: the file names each glyph once and
    // its codes rise.
    std::istringstream in(oracle::ReadFile(f->path.get()));
    std::string line;
    // Passes over the header line, which has no name and code pair.
    std::getline(in, line);
    int lines = 0;
    while (std::getline(in, line)) {
      std::string name = line.substr(0, line.find(' '));
      int code = std::stoi(line.substr(line.find(' ') + 1));
      // A line refused by the loader, for a repeated name or a code running backwards, would show
      // here as another name at its code.
      EXPECT_EQ(Name(e, code), name) << f->path.get();
      ++lines;
    }
    EXPECT_GT(lines, 100) << f->path.get();
  }
  // With two files of one number, the name order would decide which is loaded, so these numbers
  // must be unique.
  for (int n : {1, 2, 3, 7}) EXPECT_EQ(std::count(numbers.begin(), numbers.end(), n), 1) << n;
  ENCODINGLIST::Clear();
}

TEST(Encoding, NumberTwoIsAdobeStandardEncoding) {
  auto r = oracle::Python(
      "from fontTools.encodings.StandardEncoding import StandardEncoding as S\n"
      "print('\\n'.join(S))\n");
  ASSERT_EQ(r.status, 0) << "fontTools is needed";
  std::istringstream in(r.out);
  std::vector<std::string> expected;
  for (std::string n; std::getline(in, n);) expected.push_back(n);
  ASSERT_EQ(expected.size(), 256u);

  ASSERT_TRUE(ENCODINGLIST::Scan(kDataRoot));
  ENCODING e;
  ASSERT_TRUE(ENCODINGLIST::LoadByNumber(&e, ENCODINGLIST::kEncodingAdobeStandard, false));
  char placeholder[16];
  for (int code = 0; code < 256; ++code) {
    // fontTools writes .notdef for an unused code, while a loaded encoding has its placeholder
    // there.
    std::string want = expected[code] == ".notdef" ? MakePlaceholderName(placeholder, code)
                                                   : expected[code];
    EXPECT_EQ(Name(e, code), want) << code;
  }
  ENCODINGLIST::Clear();
}

TEST(Encoding, StandardEncodingShowsTheWindowsLatin1Set) {
  // Number 1 names the characters of code page 1252: through the glyph name
  // table every named code gives the character Python's codec gives.
  WithNameTable names;
  auto r = oracle::Python(
      "for c in range(256):\n"
      "    try: print(ord(bytes([c]).decode('cp1252')))\n"
      "    except UnicodeDecodeError: print(-1)\n");
  ASSERT_EQ(r.status, 0);
  std::istringstream in(r.out);
  std::vector<int> cp1252;
  for (std::string v; std::getline(in, v);) cp1252.push_back(std::stoi(v));
  ASSERT_EQ(cp1252.size(), 256u);

  ASSERT_TRUE(ENCODINGLIST::Scan(kDataRoot));
  ENCODING e;
  ASSERT_TRUE(ENCODINGLIST::LoadByNumber(&e, ENCODINGLIST::kEncodingStandard, false));
  ASSERT_EQ(e.unicodes.count, 256);
  int named = 0;
  for (int code = 32; code < 256; ++code) {
    // Python's codec leaves five codes undefined, printed as -1 above. From 32 to 255 there are
    // 224 codes; without 127 and those five, 218 remain, the count expected below.
    if (code == 127 || cp1252[code] < 0) continue;
    EXPECT_EQ(uint16(e.unicodes.items[code]), cp1252[code]) << code << " " << Name(e, code);
    ++named;
  }
  EXPECT_EQ(named, 218);
  EXPECT_EQ(e.unicodes.items[5], -1);  // a placeholder has no value
  ENCODINGLIST::Clear();
}

TEST(Encoding, ShippedFilesMatchTheirGenerator) {
  // Regenerates the encoding files from fontTools and Ghostscript's vectors
  // and compares them with the committed ones.
  auto r = oracle::Run(
      {sysfiles::kPython, std::string(KORVANE_SOURCE_DIR) + "/scripts/gen/make_encodings.py", "--check"});
  EXPECT_EQ(r.status, 0) << r.out;

  // Newer Ghostscript vectors (here: the same names with a line of comment
  // added) leave the shipped files right for what they hold; a vector that
  // names a code otherwise, or a shipped file edited by hand, is still found.
  const std::string script = std::string(KORVANE_SOURCE_DIR) + "/scripts/gen/make_encodings.py";
  oracle::TEMPDIR gs;
  std::string symbol;
  for (const char* name : {"gs_il1_e.ps", "gs_sym_e.ps", "gs_dbt_e.ps"}) {
    r = oracle::Run({sysfiles::kPython, "-c",
                     "import sys\n"
                     "sys.path.insert(0, sys.argv[1])\n"
                     "import make_encodings\n"
                     "print(make_encodings.find_gs_file(sys.argv[2]))",
                     std::string(KORVANE_SOURCE_DIR) + "/scripts/gen", name});
    ASSERT_EQ(r.status, 0) << r.out;
    // Only the first line of the output is the path; the line end must be cut off before the file
    // is opened.
    std::string text = oracle::ReadFile(r.out.substr(0, r.out.find('\n')));
    ASSERT_FALSE(text.empty()) << name;
    if (std::string(name) == "gs_sym_e.ps") symbol = text;
    // A line starting with % is a PostScript comment, so the bytes of the input change but the
    // names do not. The check must then succeed and only report that the inputs differ.
    ASSERT_TRUE(oracle::WriteFile(gs.File(name), "% a newer release\n" + text));
  }
  r = oracle::Run({sysfiles::kPython, script, "--gs", gs.File(""), "--check"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("inputs differ"), std::string::npos) << r.out;
  ASSERT_NE(symbol.find("/congruent /Alpha /Beta"), std::string::npos);
  // 23 is the length of the text searched for, so exactly the three names are replaced. Alpha
  // becomes Alphax, which the check must report against symbol.enc.
  symbol.replace(symbol.find("/congruent /Alpha /Beta"), 23, "/congruent /Alphax /Beta");
  ASSERT_TRUE(oracle::WriteFile(gs.File("gs_sym_e.ps"), symbol));
  r = oracle::Run({sysfiles::kPython, script, "--gs", gs.File(""), "--check"});
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("symbol.enc"), std::string::npos) << r.out;
  // A shipped file with one name changed, checked against the recorded inputs.
  oracle::TEMPDIR out;
  // Works on a copy, so the edit below does not touch the shipped files.
  for (const auto& entry : std::filesystem::directory_iterator(kDataRoot + "/encoding"))
    std::filesystem::copy_file(entry.path(), out.File(entry.path().filename().string()));
  std::string standard = oracle::ReadFile(out.File("standard.enc"));
  ASSERT_NE(standard.find("\nA 65\n"), std::string::npos);
  standard.replace(standard.find("\nA 65\n"), 6, "\nB 65\n");
  ASSERT_TRUE(oracle::WriteFile(out.File("standard.enc"), standard));
  r = oracle::Run({sysfiles::kPython, script, "--out", out.File(""), "--check"});
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("standard.enc"), std::string::npos) << r.out;
}

TEST(Encoding, CatalogueOfTheDataFolders) {
  ASSERT_TRUE(ENCODINGLIST::Scan());
  EXPECT_GE(ENCODINGLIST::Count(), 16);
  ENCODING e;
  // Scanning without a path uses the program's own data folders. Number 7 has Alpha at 0x41, where
  // a Latin encoding has A, so a mix-up of files would show.
  EXPECT_TRUE(ENCODINGLIST::LoadByNumber(&e, 7, false));
  EXPECT_EQ(Name(e, 0x41), "Alpha");  // SymbolEncoding
  ENCODINGLIST::Clear();
}
