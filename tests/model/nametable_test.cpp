/*
 * Checks the glyph name table and the alias table, both on small files written into temporary
 * folders and on the shipped STANDARD.NAM and alias.dat. The usual path is to write a file, load
 * it and look things up: FindName gives an entry's index, FindUnicode a code, and GetName goes
 * from a code back to a name. FindName sees the entries as they stood when the indexes were last
 * built, so entries appended by hand need BuildIndexes or a save first. The comparison with the
 * glyph list takes its expected values from Python's fontTools. The data folder test changes the
 * program folder, which other tests share, and puts it back at its end.
 */
#include "model/nametable.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "platform/folders.h"
#include "tests/support/envvar.h"
#include "tests/support/process.h"
#include "tests/support/system_files.h"

namespace {

// Ends in a slash, so a file name can be appended to it directly.
const std::string kMapping = std::string(KORVANE_SOURCE_DIR) + "/data/mapping/";

// Binary mode keeps line ends and control bytes exactly as the test spells them, and a zero byte
// inside the string is written too. The stream is a temporary, so the file is closed before its
// path is returned and can be loaded at once. A folder within the name has to exist already.
std::string WriteFile(const QTemporaryDir& dir, const char* name, const std::string& text) {
  std::string path = dir.filePath(name).toStdString();
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// Reads in binary, so comparisons of saved files also cover their line ends. A file that can't be
// opened reads as an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The buffer is filled beforehand so that a false result also shows whether GetName wrote to it:
// "<false:untouched>" means that it returned false and left the buffer alone.
std::string Name(const NAMETABLE& t, int32 value) {
  char buf[NAMETABLE::kNameBufferSize];
  std::strcpy(buf, "untouched");
  if (!t.GetName(buf, value)) return "<false:" + std::string(buf) + ">";
  return buf;
}

TEST(NameTable, FileLinesAndLookups) {
  QTemporaryDir dir;
  std::string path = WriteFile(dir, "t.nam",
                               "%%KORVANE NAMETABLE extra words\r\n"
                               "0x0041 A\r\n"
                               "65 Alpha\n"
                               "  0101   a\n"          // octal 65
                               "0x00A0 !nbspace\n"
                               "70000 toolarge\n"
                               "-1 negative\n"
                               "0x0042 !\n"
                               "% 0x0043 comment\n"
                               "0x0044\n"
                               "no number\n"
                               "233eacute\n"             // number and name run together
                               "0x00E8 egrave trailing words\n"
                               "0x0045 " + std::string(600, 'E') + "\n"
                               "0x0046 " + std::string(3000, 'F') + "\n"
                               "0x0047 G");              // no line end
  NAMETABLE t;
  ASSERT_TRUE(t.LoadFromPath(path));
  // The seven are A, Alpha, a, nbspace, eacute, egrave and G. The lines with a number out of
  // range, without a number, without a name, with a bare "!" or with too long a text give no
  // entry, and neither does the comment.
  EXPECT_EQ(int32(t.entries.size()), 7);
  EXPECT_EQ(Name(t, 0x41), "A");
  // Three entries share code 65, written as 0x0041, 65 and octal 0101. All three names lead to the
  // code, while the code leads back to the first one, A.
  EXPECT_EQ(t.FindUnicode("A"), 0x41);
  EXPECT_EQ(t.FindUnicode("Alpha"), 0x41);
  EXPECT_EQ(t.FindUnicode("a"), 0x41);
  EXPECT_EQ(t.FindUnicode("nbspace"), 0xA0);
  EXPECT_EQ(Name(t, 0xA0), "uni00A0");  // only a secondary entry
  EXPECT_EQ(t.FindName("toolarge"), -1);
  EXPECT_EQ(t.FindName("negative"), -1);
  EXPECT_EQ(t.FindName("comment"), -1);
  EXPECT_EQ(Name(t, 0x42), "uni0042");
  EXPECT_EQ(Name(t, 0x43), "uni0043");
  EXPECT_EQ(t.FindUnicode("eacute"), 0xE9);
  EXPECT_EQ(Name(t, 0xE8), "egrave");
  EXPECT_EQ(Name(t, 0x45), "uni0045");  // name token too long
  EXPECT_EQ(Name(t, 0x46), "uni0046");  // line too long
  // Shows two things at once: the overlong line before it was skipped to its end, not read on as
  // further lines, and a last line without a line end still counts.
  EXPECT_EQ(Name(t, 0x47), "G");
  // 0xFFFF is refused, unlike 0x1234 and 0xBEEF, which have no entry either but get a name made
  // from four uppercase hexadecimal digits.
  EXPECT_EQ(Name(t, 0xFFFF), "<false:untouched>");
  EXPECT_EQ(Name(t, 0x1234), "uni1234");
  EXPECT_EQ(Name(t, 0xBEEF), "uniBEEF");
  EXPECT_EQ(t.FindName(nullptr), -1);
  EXPECT_EQ(t.FindUnicode(nullptr), -1);
}

// A line ends at its first zero byte, a name loses the control characters
// it ends in, and lines of blanks give nothing (nor reach into the next).
TEST(NameTable, ZeroBytesAndControlCharactersInLines) {
  QTemporaryDir dir;
  // The strings holding a zero byte are given their lengths, 11 and 10, since a plain literal
  // would end at that byte. The second is also split after the zero, because "\04" would be read
  // as one octal escape.
  const std::string text = std::string("%%KORVANE NAMETABLE\n") + "   \n" + "\t\r\n" +
                           "0x0048 H\n" + "0x0049 I\x01\n" + std::string("0x004A J\0K\n", 11) +
                           "0x004B \x01\x02\n" + std::string("0x00\0" "4C L\n", 10) + "  \n" +
                           "0x004D M";
  NAMETABLE t;
  ASSERT_TRUE(t.LoadFromPath(WriteFile(dir, "z.nam", text)));
  // H, I, J and M make four. The fifth comes from the 0x004B line, whose name trims to nothing: it
  // is kept as an entry, yet GetName passes over it and makes up "uni004B". A number with no text
  // after it, such as the 0x00 left before the zero byte, gives no entry.
  EXPECT_EQ(int32(t.entries.size()), 5);
  EXPECT_EQ(t.FindUnicode("H"), 0x48);
  EXPECT_EQ(t.FindUnicode("I"), 0x49);
  EXPECT_EQ(Name(t, 0x49), "I");
  EXPECT_EQ(t.FindUnicode("J"), 0x4A);
  EXPECT_EQ(t.FindName("K"), -1);
  EXPECT_STREQ(t.entries[size_t(t.FindName("J"))].name.get(), "J");
  EXPECT_EQ(Name(t, 0x4B), "uni004B");  // the name trims to nothing
  EXPECT_EQ(t.FindUnicode("L"), -1);
  EXPECT_EQ(Name(t, 0x4D), "M");
  // Loaded again from another file, the first file's values are gone.
  ASSERT_TRUE(t.LoadFromPath(WriteFile(dir, "y.nam", "%%KORVANE NAMETABLE\n0x0050 P\n")));
  EXPECT_EQ(Name(t, 0x48), "uni0048");
  EXPECT_EQ(Name(t, 0x50), "P");
}

// The number of a line reads as the C library's strtoll reads C integers
// (base 0); a name running on from the number is the glyph's name.
TEST(NameTable, NumbersReadAsTheCLibraryReadsThem) {
  // Covers decimal, octal and hexadecimal forms, signs, prefixes without digits, both sides of the
  // limit 65535, values too large for 64 bits, and text that stops being a number partway.
  const char* numbers[] = {"65",    "0101",  "0x41",  "0X41",  "+65",     "-0",     "0x",
                           "0xg",   "08",    "0779",  "00",    "-65",     "65535",  "65536",
                           "0xFFFF", "0x10000", "99999999999999999999", "-99999999999999999999",
                           "0x7fffffffffffffff1", "1e3", "+", "-", "+-1", "0b1", "0x1F.5"};
  QTemporaryDir dir;
  for (const char* n : numbers) {
    std::string path = WriteFile(dir, "n.nam", std::string("%%KORVANE NAMETABLE\n") + n + " g\n");
    NAMETABLE t;
    ASSERT_TRUE(t.LoadFromPath(path)) << n;
    char* end = nullptr;
    // strtoll sets errno on overflow but doesn't clear it on success, so an ERANGE left from an
    // earlier number would spoil the next one.
    errno = 0;
    long long v = std::strtoll(n, &end, 0);
    // On overflow strtoll returns the largest or smallest long long; both are turned into -1 and
    // so fall under the rejected values below.
    if (errno == ERANGE) v = -1;
    // No digits at all, as in "+" or "+-1", leaves end at the start. Such a line must give no
    // entry, just like a code outside 0 to 65535; "-0" is 0 and stays in.
    if (end == n || v < 0 || v > 65535) {
      EXPECT_EQ(0, int32(t.entries.size())) << n;
      continue;
    }
    // What follows the number directly is the name, and the separate "g" is then trailing text.
    // For "0779" the octal digits stop at 9, so the code is 63 and the name "9"; for "65" nothing
    // is left over and the name is "g".
    const std::string name = *end ? std::string(end) : std::string("g");
    ASSERT_EQ(1, int32(t.entries.size())) << n;
    EXPECT_STREQ(name.c_str(), t.entries[0].name.get()) << n;
    EXPECT_EQ(v, t.entries[0].unicode) << n;
  }
}

// Names are found whatever their first byte, and only names in the index.
TEST(NameTable, FindNameByEveryFirstByte) {
  QTemporaryDir dir;
  std::string path = WriteFile(dir, "f.nam",
                               "%%KORVANE NAMETABLE\n0x41 A\n0x62 b\n0x5F _under\n"
                               "0xE9 \xC3\xA9acute\n");
  NAMETABLE t;
  ASSERT_TRUE(t.LoadFromPath(path));
  EXPECT_EQ(t.FindUnicode("A"), 0x41);
  EXPECT_EQ(t.FindUnicode("b"), 0x62);
  EXPECT_EQ(t.FindUnicode("_under"), 0x5F);
  EXPECT_EQ(t.FindUnicode("\xC3\xA9acute"), 0xE9);
  // Near misses of several kinds: names sharing a first byte with an entry but shorter, longer or
  // different after it, names whose first byte starts no entry, the empty name, and bytes above
  // 0x7F, which are negative where char is signed.
  for (const char* missing : {"_1", "_under2", "B", "bee", "", "\xC3", "\xFF", "z"})
    EXPECT_EQ(t.FindName(missing), -1) << missing;
  // Entries appended are looked up once the indexes are built again.
  t.entries.emplace_back("zeta", 0x3B6);
  EXPECT_EQ(t.FindName("zeta"), -1);
  t.BuildIndexes();
  EXPECT_EQ(t.FindUnicode("zeta"), 0x3B6);
  t.Clear();
  // Clear has to drop the index together with the entries, or the search would follow positions
  // that no longer exist.
  EXPECT_EQ(t.FindName("A"), -1);
}

// The name index is in strcmp order, whatever the names share: eight or
// more leading bytes, an end within or just past them, bytes above 0x7F.
TEST(NameTable, TheNameIndexIsInStrcmpOrder) {
  // Lengths of seven, eight and nine bytes, as in "abcdefg", "abcdefgh" and "abcdefghi", put the
  // end of a name on both sides of the eighth byte. strcmp compares bytes as unsigned, so "\xFF"
  // must come after "a". The literals split before "a" and "abc" keep those letters, which are
  // hexadecimal digits, out of the escape.
  const char* names[] = {"uni0041", "uni00410", "uni0041.sc", "uni00410042", "uni0041004",
                         "uni004100", "uni0041\xC3\xA9", "uni0041\x7F", "abcdefgh",
                         "abcdefg", "abcdefghi", "abcdefgh.alt", "abcdefgi", "abcdefgha",
                         "\xFF", "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF" "a", "a", "A", "Z", "_",
                         "\x80" "abc", "uni0041.sc.alt"};
  NAMETABLE t;
  uint16 value = 0x100;
  for (const char* name : names) t.entries.emplace_back(name, value++);
  // The same name twice keeps one of them findable; an empty name (a data
  // file's line with a code and no name) sorts first.
  t.entries.emplace_back("abcdefgh", 0x200);
  t.entries.emplace_back("", 0x201);
  t.BuildIndexes();
  // The two added are the second "abcdefgh" and the empty name: the index leaves out neither
  // duplicates nor empty names.
  ASSERT_EQ(t.nameIndex.count, int32(std::size(names)) + 2);
  auto at = [&t](int32 i) {
    // An entry's name may be null, which strcmp doesn't accept, so it is read as an empty string
    // here.
    const char* name = t.entries[t.nameIndex.items[i]].name.get();
    return name ? name : "";
  };
  EXPECT_STREQ(at(0), "");
  // Less or equal, not strictly less, because the two "abcdefgh" entries stand next to each other
  // and compare equal.
  for (int32 i = 1; i < t.nameIndex.count; ++i) EXPECT_LE(std::strcmp(at(i - 1), at(i)), 0) << i;
  for (const char* name : names) {
    const int32 e = t.FindName(name);
    ASSERT_GE(e, 0) << name;
    // Compares the name found and not its position, since for "abcdefgh" either of the two entries
    // is a right answer.
    EXPECT_STREQ(t.entries[size_t(e)].name.get(), name);
  }
  // These would sort in among or next to real names, so a search that compared just a common
  // prefix would wrongly hit one: "uni0041.s" is a prefix of "uni0041.sc", and "\xFF\xFF" lies
  // between two names of the list.
  for (const char* missing : {"uni004", "abcdefghj", "uni0041.s", "\xFF\xFF"})
    EXPECT_EQ(t.FindName(missing), -1) << missing;
}

TEST(NameTable, UniNames) {
  // The table stays empty, so the codes below come from the form of the name alone.
  NAMETABLE t;
  // The prefix must be lowercase, while the digits may have either case. Reading stops at the
  // first character that isn't a hexadecimal digit: "uni12G4x" gives 0x12. "uni004" gives -1
  // despite its three digits, although "unicorn", one character longer, gives 0xC from a single
  // one.
  struct Case {
    const char* name;
    int32 value;
  } cases[] = {{"uni0041", 0x41}, {"uni00e9", 0xE9}, {"uni004", -1},     {"uniXYZW", -1},
               {"uni0041.alt", 0x41}, {"uni12G4x", 0x12}, {"Uni0041", -1}, {"uniquely", -1},
               {"unicorn", 0xC},  // the hexadecimal digits that are there
               {"uniFFFF", 0xFFFF}};
  for (const Case& c : cases) EXPECT_EQ(t.FindUnicode(c.name), c.value) << c.name;
}

TEST(NameTable, BadFilesLeaveAnEmptyTable) {
  QTemporaryDir dir;
  NAMETABLE t;
  ASSERT_TRUE(t.LoadFromPath(WriteFile(dir, "ok.nam", "%%KORVANE NAMETABLE\n0x41 A\n")));
  // FindName returns a position in entries, here that of the first and sole entry, not a code.
  EXPECT_EQ(t.FindName("A"), 0);
  EXPECT_FALSE(t.LoadFromPath(WriteFile(dir, "bad.nam", "%%KORVANE ALIASES\n0x41 A\n")));
  // A good table was loaded before, so a failed load must also clear what was there, entries and
  // index alike.
  EXPECT_EQ(int32(t.entries.size()), 0);
  EXPECT_EQ(t.FindName("A"), -1);
  EXPECT_EQ(Name(t, 0x41), "uni0041");
  EXPECT_FALSE(t.LoadFromPath(dir.filePath("missing.nam").toStdString()));
  EXPECT_FALSE(t.LoadFromPath(WriteFile(dir, "empty.nam", "")));
  // A first line longer than its limit is judged by its beginning.
  EXPECT_TRUE(t.LoadFromPath(WriteFile(dir, "long.nam", "%%KORVANE NAMETABLE" + std::string(600, ' ') + "\n")));
}

TEST(NameTable, SaveSortsAndKeepsLookups) {
  QTemporaryDir dir;
  NAMETABLE t;
  ASSERT_TRUE(t.LoadFromPath(WriteFile(dir, "in.nam",
                                       "%%KORVANE NAMETABLE\n"
                                       "0x0042 B\n0x0041 A\n65 Alpha\n0xA0 !nbspace\n0x41 !Aa\n")));
  // Entries appended by others are written and become visible after Save.
  t.entries.emplace_back("zeta", 0x3B6);
  EXPECT_EQ(t.FindName("zeta"), -1);
  std::string out = dir.filePath("out.nam").toStdString();
  ASSERT_TRUE(t.SaveToPath(out));
  // Lines are sorted by code and then by name, and numbers come out as 0x with four digits, so "65
  // Alpha" becomes "0x0041 Alpha". The "!" doesn't take part in the sorting: by its own byte "!Aa"
  // would stand before "A", but it follows it.
  EXPECT_EQ(ReadFile(out),
            "%%KORVANE NAMETABLE\n"
            "0x0041 A\n0x0041 !Aa\n0x0041 Alpha\n0x0042 B\n0x00A0 !nbspace\n0x03B6 zeta\n");
  EXPECT_EQ(Name(t, 0x41), "A");
  EXPECT_EQ(t.FindUnicode("zeta"), 0x3B6);
  EXPECT_EQ(Name(t, 0xA0), "uni00A0");
  NAMETABLE again;
  ASSERT_TRUE(again.LoadFromPath(out));
  // "missing" and "uni0050" are in the list so that a failed lookup and a name made from a code
  // are compared as well as real entries.
  for (const char* n : {"A", "Aa", "Alpha", "B", "nbspace", "zeta", "missing", "uni0050"})
    EXPECT_EQ(again.FindUnicode(n), t.FindUnicode(n)) << n;
  for (int32 v : {0x41, 0x42, 0xA0, 0x3B6, 0x50}) EXPECT_EQ(Name(again, v), Name(t, v));
  // Saving doesn't create folders; it reports failure when the path leads into one that isn't
  // there.
  EXPECT_FALSE(t.SaveToPath(dir.filePath("no/such/folder.nam").toStdString()));
}

// The Adobe Glyph List as fontTools carries it: "name;HEX[ HEX...]" lines,
// then "=" and the glyph list for new fonts as "HEX;name" lines.
void ReadGlyphList(std::vector<std::pair<std::string, std::string>>* agl,
                   std::map<int32, std::string>* aglfn) {
  // The function returns void because the ASSERT macros leave it with a plain return; its results
  // go out through the two pointers.
  const testproc::RESULT run =
      testproc::Python({"-c",
                        "import fontTools.agl as a\n"
                        "print(a._aglText)\nprint('=')\n"
                        "[print('%04X;%s' % (u, n)) for u, n in a.UV2AGL.items()]"});
  ASSERT_EQ(run.status, 0) << "fontTools is needed as the oracle of the glyph name table";
  std::istringstream in(run.out);
  std::string line;
  bool second = false;
  while (std::getline(in, line)) {
    // The "=" line, printed between the two lists, changes how the lines after it are read.
    if (line == "=") {
      second = true;
      continue;
    }
    if (line.empty() || line[0] == '#') continue;
    size_t semi = line.find(';');
    ASSERT_NE(semi, std::string::npos) << line;
    // The halves have opposite field orders: "A;0041" in the first is kept as text, since its
    // codes may be several, while "0041;A" in the second has its code turned from hexadecimal into
    // a number.
    if (second)
      (*aglfn)[std::stoi(line.substr(0, semi), nullptr, 16)] = line.substr(semi + 1);
    else
      agl->emplace_back(line.substr(0, semi), line.substr(semi + 1));
  }
  // Lower bounds catch an oracle that ran but printed too little, which would leave the
  // comparisons with hardly anything to compare.
  ASSERT_GT(agl->size(), 4000u);
  ASSERT_GT(aglfn->size(), 500u);
}

TEST(NameTable, ShippedTableAgreesWithTheGlyphList) {
  std::vector<std::pair<std::string, std::string>> agl;
  std::map<int32, std::string> aglfn;
  ReadGlyphList(&agl, &aglfn);
  NAMETABLE t;
  ASSERT_TRUE(t.LoadFromPath(kMapping + "STANDARD.NAM"));
  std::map<int32, std::set<std::string>> namesOf;
  size_t single = 0;
  for (const auto& [name, codes] : agl) {
    // A space separates the codes of a sequence. An entry holds a single code, so such a name must
    // be absent from the table.
    if (codes.find(' ') != std::string::npos) {
      EXPECT_EQ(t.FindName(name.c_str()), -1) << name;  // several code points
      continue;
    }
    ++single;
    int32 v = std::stoi(codes, nullptr, 16);
    EXPECT_EQ(t.FindUnicode(name.c_str()), v) << name;
    namesOf[v].insert(name);
  }
  // The loop has found each name with a single code; equal counts then show that the table holds
  // nothing beyond them.
  EXPECT_EQ(t.entries.size(), single);
  // Stops short of 0xFFFF, for which GetName returns false.
  for (int32 v = 0; v < 0xFFFF; ++v) {
    std::string n = Name(t, v);
    auto it = namesOf.find(v);
    // Three cases: a code without a name must give the uni form, one in the list for new fonts
    // must give exactly that name, and for the rest one of the known names will do.
    if (it == namesOf.end()) {
      char uni[16];
      std::snprintf(uni, sizeof uni, "uni%04X", unsigned(v));
      EXPECT_EQ(n, uni);
    } else if (aglfn.count(v)) {
      EXPECT_EQ(n, aglfn[v]) << std::hex << v;  // the preferred name for new fonts
    } else {
      EXPECT_TRUE(it->second.count(n)) << std::hex << v << " " << n;
    }
  }
  EXPECT_EQ(Name(t, 0x20), "space");
  EXPECT_EQ(Name(t, 0xA0), "nbspace");
  EXPECT_EQ(t.FindUnicode("nonbreakingspace"), 0xA0);
}

TEST(NameTable, ShippedTableIsInTheFormTheEditorWrites) {
  QTemporaryDir dir;
  NAMETABLE t;
  ASSERT_TRUE(t.LoadFromPath(kMapping + "STANDARD.NAM"));
  std::string out = dir.filePath("STANDARD.NAM").toStdString();
  ASSERT_TRUE(t.SaveToPath(out));
  // Byte for byte, so a hand edit of the shipped table has to keep the sort order, the number form
  // and the line ends that SaveToPath writes.
  EXPECT_EQ(ReadFile(out), ReadFile(kMapping + "STANDARD.NAM"));
}

TEST(AliasTable, ShippedRecipesBuildAccentedLetters) {
  ALIASTABLE a;
  ASSERT_TRUE(a.LoadFromPath(kMapping + "alias.dat"));
  struct Case {
    const char* name;
    const char* recipe;
  } cases[] = {
      {"Aacute", "A+acute"},         {"agrave", "a+grave"},
      {"Ecircumflex", "E+circumflex"}, {"ntilde", "n+tilde"},
      {"Odieresis", "O+dieresis"},   {"aring", "a+ring"},
      {"Ccedilla", "C+cedilla"},     {"scaron", "s+caron"},
      {"Zdotaccent", "Z+dotaccent"}, {"ohungarumlaut", "o+hungarumlaut"},
      {"Aogonek", "A+ogonek"},       {"gbreve", "g+breve"},
      {"Emacron", "E+macron"},       {"Scommaaccent", "S+commaaccent"},
      {"Lcaron", "L+caron"},         {"Acircumflexacute", "Acircumflex+acute"},
      {"Omegatonos", "Omegagreek+acute"},
  };
  // The base of a recipe may itself be an accented letter, as in "Acircumflex+acute". Find gives
  // the position that Recipe takes.
  for (const Case& c : cases) {
    int32 i = a.Find(c.name);
    ASSERT_GE(i, 0) << c.name;
    EXPECT_STREQ(a.Recipe(i), c.recipe) << c.name;
  }
  EXPECT_EQ(a.Find("A"), -1);
  EXPECT_EQ(a.Find(nullptr), -1);

  // Every name of a recipe is a standard name or a uni name of the table.
  NAMETABLE t;
  ASSERT_TRUE(t.LoadFromPath(kMapping + "STANDARD.NAM"));
  for (size_t i = 0; i < a.pairs.size(); ++i) {
    std::string recipe = a.pairs[i].recipe.get();
    size_t start = 0;
    // Cuts the recipe at its plus signs: "A+acute" gives "A" and then "acute". Since start may
    // equal the length, a plus at the end would still give an empty part to check, and the loop
    // leaves once no plus is left.
    while (start <= recipe.size()) {
      size_t plus = recipe.find('+', start);
      std::string part = recipe.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
      EXPECT_GE(t.FindUnicode(part.c_str()), 0) << a.pairs[i].name.get() << " " << part;
      if (plus == std::string::npos) break;
      start = plus + 1;
    }
    EXPECT_GE(t.FindUnicode(a.pairs[i].name.get()), 0) << a.pairs[i].name.get();
  }
}

TEST(AliasTable, FileLines) {
  QTemporaryDir dir;
  ALIASTABLE a;
  EXPECT_FALSE(a.LoadFromPath(WriteFile(dir, "bad.dat", "%%KORVANE NAMETABLE\nA B\n")));
  EXPECT_EQ(int32(a.pairs.size()), 0);
  ASSERT_TRUE(a.LoadFromPath(WriteFile(dir, "a.dat",
                                       "%%KORVANE ALIASES\n"
                                       "single\n"
                                       "%comment x\n"
                                       "\tAacute \t A+acute  extra\r\n"
                                       "Aacute A+acute.alt\n"
                                       "  \n"
                                       "fi f_i\n" + std::string(3000, 'x') + " y\n")));
  // The three are both Aacute pairs and fi; a repeated name is kept as a pair of its own. A lone
  // word, a comment, a blank line and an overlong line give no pair.
  EXPECT_EQ(int32(a.pairs.size()), 3);
  EXPECT_EQ(a.Find("single"), -1);
  EXPECT_EQ(a.Find("%comment"), -1);
  EXPECT_STREQ(a.Recipe(a.Find("Aacute")), "A+acute");  // the first pair wins
  EXPECT_STREQ(a.Recipe(a.Find("fi")), "f_i");
  EXPECT_EQ(a.Find("aacute"), -1);
  // A position outside the list gives null, so the -1 of a failed Find can be handed straight to
  // Recipe.
  EXPECT_EQ(a.Recipe(-1), nullptr);
  EXPECT_EQ(a.Recipe(99), nullptr);
}

TEST(NameTable, DataFoldersUserFirstAndIgnoringCase) {
  QTemporaryDir prog, user;
  ASSERT_TRUE(prog.isValid() && user.isValid());
  // Kept so that the last line can restore it, as the folder set below would otherwise outlive
  // this test.
  const std::string oldProgram = ProgramFolder();
  const ENVVAR xdg("XDG_DATA_HOME", user.path().toStdString());

  // The shipped tables are found in the program folder (the source tree's
  // data folder in a build tree).
  NAMETABLE shipped;
  EXPECT_TRUE(shipped.Load("STANDARD.NAM"));
  EXPECT_EQ(shipped.FindUnicode("Aacute"), 0xC1);
  ALIASTABLE aliases;
  EXPECT_TRUE(aliases.Load("alias.dat"));
  EXPECT_GE(aliases.Find("Aacute"), 0);

  SetProgramFolder(prog.path().toStdString());
  // WriteFile doesn't create folders, so "mapping" has to exist before the two files go into it.
  // Their names differ in case from the names loaded below, which must find them all the same.
  QDir(prog.path()).mkpath("mapping");
  WriteFile(prog, "mapping/standard.nam", "%%KORVANE NAMETABLE\n0x0041 A\n");
  WriteFile(prog, "mapping/Alias.DAT", "%%KORVANE ALIASES\nAacute A+acute\n");
  NAMETABLE t;
  EXPECT_TRUE(t.Load("STANDARD.NAM"));
  EXPECT_EQ(int32(t.entries.size()), 1);
  // The first two would lead to a real file if they were joined to a folder, yet they are refused:
  // Load takes a bare file name, with no path parts.
  for (const char* bad : {"../mapping/standard.nam", "mapping/standard.nam", "..", "", "missing.nam"})
    EXPECT_FALSE(t.Load(bad)) << bad;
  EXPECT_FALSE(t.Load(nullptr));
  EXPECT_EQ(int32(t.entries.size()), 0);
  ALIASTABLE a;
  EXPECT_TRUE(a.Load("alias.dat"));
  EXPECT_STREQ(a.Recipe(a.Find("Aacute")), "A+acute");

  // Saving goes to the user's folder, which is searched first.
  ASSERT_TRUE(t.Load("STANDARD.NAM"));
  // The table was loaded again just above because the refused loads had emptied it; with B added,
  // the saved copy differs from the program's copy.
  t.entries.emplace_back("B", 0x42);
  EXPECT_FALSE(t.Save("../escape.nam"));
  ASSERT_TRUE(t.Save("STANDARD.NAM"));
  EXPECT_EQ(ReadFile(prog.filePath("mapping/standard.nam").toStdString()),
            "%%KORVANE NAMETABLE\n0x0041 A\n");
  EXPECT_EQ(ReadFile(user.filePath("korvane/mapping/STANDARD.NAM").toStdString()),
            "%%KORVANE NAMETABLE\n0x0041 A\n0x0042 B\n");
  NAMETABLE again;
  // The program's copy has no B, so finding it proves that the user's copy was read, again
  // whatever the case of the name.
  ASSERT_TRUE(again.Load("standard.NAM"));
  EXPECT_EQ(again.FindUnicode("B"), 0x42);

  SetProgramFolder(oldProgram);
}

TEST(PlaceholderName, AtLeastFourDigits) {
  // The number is padded with zeros to four digits and grows beyond that when needed, as 12345
  // does. The result is the text in buf, which has to live as long as it is used.
  char buf[16];
  EXPECT_STREQ(MakePlaceholderName(buf, 7), "_0007");
  EXPECT_STREQ(MakePlaceholderName(buf, 65), "_0065");
  EXPECT_STREQ(MakePlaceholderName(buf, 12345), "_12345");
}

}  // namespace
