// The converter's encodings, glyph-name list and code pages: the file
// rules as tables, the shipped files, the order of the list, remapping, and
// the code pages a TrueType font covers against Python's codecs and
// fontTools' cmap.
#include "converter/formats/codepages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "converter/app/settings.h"
#include "formats/truetype/ttf_cmap.h"
#include "formats/truetype/ttf_file.h"
#include "formats/truetype/ttf_font.h"
#include "tests/converter/formats/t1test_util.h"

namespace fs = std::filesystem;

namespace {

// A files folder of its own with the given files (path relative to it).
struct FILES {
  // The folder belongs to this object, so each FILES in a test starts out empty and apart from the
  // others.
  oracle::TEMPDIR dir;
  void Put(const std::string& rel, const std::string& text) {
    // Creates the subfolder, such as encoding, on first use; later calls find it there. A failed
    // ASSERT leaves only Put, and the test itself goes on.
    fs::create_directories(fs::path(dir.File(rel)).parent_path());
    ASSERT_TRUE(oracle::WriteFile(dir.File(rel), text));
  }
  std::string Folder() const { return dir.File(""); }
};

// Builds a file with a valid first line, so a test that needs a bad one writes it out by hand.
std::string EncodingFile(int number, const std::string& body = "A 65\n") {
  return "%%KORVANE ENCODING: " + std::to_string(number) + "; Sample\n" + body;
}

TEST(ConverterEncodings, FileRules) {
  {
    FILES f;
    f.Put("encoding/a.enc", EncodingFile(1));
    f.Put("encoding/b.ENC", EncodingFile(2));
    f.Put("encoding/d.enc", EncodingFile(4));
    cvt::STANDARD_ENCODINGS e;
    // Numbers 1 to 4 are all required: with 1, 2 and 4 present, the load as a whole fails.
    EXPECT_FALSE(cvt::LoadEncodings(e, f.Folder()));  // no number 3
    EXPECT_EQ(e.status, -1);
  }
  FILES f;
  // Only the lines for 65 and 0x27 are good. The others are a comment, codes outside 0 to 255, a
  // name without a code and a name of 70 characters, and none of them may stop the load.
  f.Put("encoding/1.enc", EncodingFile(1, "% comment 66\nA 65\nB 300\nC -1\nD\nquotesingle 0x27\n" +
                                                std::string(70, 'n') + " 66\n"));
  f.Put("encoding/2.enc", EncodingFile(2));
  f.Put("encoding/3.ENC", EncodingFile(3));
  f.Put("encoding/4.enc", EncodingFile(4));
  f.Put("encoding/5.enc", EncodingFile(5));                 // dropped
  // The colon after ENCODING is missing. If the file were accepted as number 1, it would replace
  // the table checked below.
  f.Put("encoding/6.enc", "%%KORVANE ENCODING 1; Sample\n");  // refused
  // A repeated number replaces the whole earlier table and is not merged into it. The checks hold
  // only if this file is read after 2.enc.
  f.Put("encoding/7.enc", EncodingFile(2, "Z 90\n"));       // replaces number 2
  cvt::STANDARD_ENCODINGS e;
  ASSERT_TRUE(cvt::LoadEncodings(e, f.Folder()));
  EXPECT_EQ(e.status, 0);
  const auto& one = *e.Get(1);
  EXPECT_EQ(one[65].name, "A");
  EXPECT_EQ(one[65].code, 65);
  EXPECT_EQ(one[66].name, "");  // the line with 300 is ignored, the long name skipped
  EXPECT_EQ(one[0x27].name, "quotesingle");
  EXPECT_EQ((*e.Get(2))[90].name, "Z");
  EXPECT_EQ((*e.Get(2))[65].name, "");
  EXPECT_EQ(e.Get(5), nullptr);
}

TEST(ConverterGlyphNames, FileRules) {
  FILES f;
  // The upper-case file name has to be found as well as the lower-case one used further down.
  // Values may be hexadecimal or decimal, with blanks in front.
  f.Put("mapping/STANDARD.NAM",
        "%%KORVANE NAMETABLE\n% comment\n0x0041 A\n0x00C5 Aring\n0x212B Aring\n 66 B\n0x0043 C__\n"
        "0x0044 !Dsecondary\nnot a line\n0x005F _\n");
  cvt::GLYPH_NAME_LIST list;
  ASSERT_TRUE(list.Load(f.Folder()));
  EXPECT_EQ(list.status, 0);
  ASSERT_NE(list.FindByName("A"), nullptr);
  EXPECT_EQ(list.FindByName("A")->value, 0x41);
  EXPECT_EQ(list.FindByName("B")->value, 66);
  EXPECT_EQ(list.FindByName("C__"), nullptr);  // stored with two bytes of value 1
  // Underscores after the first character are stored as bytes of value 1, so a lookup has to use
  // the stored form.
  EXPECT_NE(list.FindByName("C\x01\x01"), nullptr);
  EXPECT_NE(list.FindByName("_"), nullptr);    // a first character stays
  // The leading '!' is not part of the stored name.
  EXPECT_EQ(list.FindByName("Dsecondary")->value, 0x44);
  // The answer is a half-open range, so the difference of its ends is the number of entries.
  // Entries of equal name have to stay in file order, since FindByName and other callers see the
  // first one first.
  auto aring = list.FindAllByName("Aring");
  ASSERT_EQ(aring.second - aring.first, 2);
  EXPECT_EQ((*aring.first)->value, 0xC5);       // the first entry first
  EXPECT_EQ((*(aring.first + 1))->value, 0x212B);
  EXPECT_EQ(list.FindByValue(0x212B)->name, "Aring");
  EXPECT_EQ(list.FindByName("Z"), nullptr);

  FILES bad;
  // The first line lacks the KORVANE mark, which is enough to refuse the file although its entry
  // is well formed.
  bad.Put("mapping/standard.nam", "%%NAMETABLE\n0x0041 A\n");
  EXPECT_FALSE(list.Load(bad.Folder()));
  EXPECT_EQ(list.status, -1);
  FILES none;
  EXPECT_FALSE(list.Load(none.Folder()));
}

TEST(ConverterCodepages, FileRules) {
  FILES f;
  // Code 65 is given twice to show that the later line wins, 300 is out of range, and the line for
  // 67 has blanks on both sides. The "%!" line looks like a comment but carries the Macintosh
  // script and language.
  f.Put("codepage/a.cpg",
        "%%KORVANE CODEPAGE: 1252; MS Windows 1252 Latin 1\n0x41 0x41\n65 0x42\n300 1\n% 66 66\n"
        "%!Macintosh Script:3, Language:7\n 67 67 \n");
  // The control byte ends the name, so "tail" is not part of it.
  f.Put("codepage/b.CPG", "%%KORVANE CODEPAGE: 0;   MacOS\x01tail\n");
  f.Put("codepage/c.cpg", "%%KORVANE CODEPAGE: 10000; MacOS Roman\n%!Something else\n");
  f.Put("codepage/d.cpg", "%%KORVANE CODEPAGE: 1250\n");  // no ";": refused
  f.Put("codepage/e.cpg", "%%KORVANE CODEPAGE: 1; Symbol (Non-Unicode)\n");
  f.Put("codepage/f.cpg", "%%KORVANE CODEPAGE: 2; MS Windows 1250 Central European\n");
  f.Put("codepage/g.txt", "%%KORVANE CODEPAGE: 3; Not a code page file\n");
  ASSERT_TRUE(cvt::LoadCodepageFiles(f.Folder()));
  const auto& list = cvt::CodepageList();
  std::vector<std::string> names;
  for (const auto& cp : list) names.push_back(cp->name);
  // The order follows neither the file names nor the numbers: Windows pages come first, with 1252
  // ahead of 1250, and Symbol comes last. The refused d.cpg and the g.txt are absent.
  EXPECT_EQ(names, (std::vector<std::string>{"MS Windows 1252 Latin 1", "MS Windows 1250 Central European",
                                             "MacOS", "MacOS Roman", "Symbol (Non-Unicode)"}));
  const cvt::CODEPAGE& w = *list[0];
  EXPECT_EQ(w.Kind(), cvt::CPG_KIND_WINDOWS);
  EXPECT_EQ(w.defaultMark, 1);
  EXPECT_EQ(w.count, 256u);
  EXPECT_EQ(w.table[65], 0x42u);  // the later line
  EXPECT_EQ(w.table[66], 0u);
  EXPECT_EQ(w.table[67], 67u);
  EXPECT_EQ(w.macScript, 3);
  EXPECT_EQ(w.macLanguage, 7);
  EXPECT_EQ(list[2]->Kind(), cvt::CPG_KIND_OTHER);  // "MacOS" alone
  EXPECT_EQ(list[3]->Kind(), cvt::CPG_KIND_MAC);
  EXPECT_EQ(list[3]->defaultMark, 2);
  EXPECT_EQ(list[3]->macScript, 0);
  EXPECT_EQ(list[4]->Kind(), cvt::CPG_KIND_SYMBOL);
  EXPECT_EQ(cvt::FindCodepage("MacOS Roman"), 3);
  EXPECT_EQ(cvt::FindCodepage("macos roman"), -1);

  // The order of the list.
  const std::vector<std::string> order = {"MS Windows 1252 Latin 1", "MS Windows 1250 Central European",
                                          "MS-DOS 437", "MacOS Roman", "Symbol (Non-Unicode)"};
  // Compares each pair both ways and each name with itself. A name must not come before itself, or
  // the function would be no valid order for a sort.
  for (size_t i = 0; i < order.size(); i++)
    for (size_t j = 0; j < order.size(); j++)
      EXPECT_EQ(cvt::CodepageBefore(order[i], order[j]), i < j) << order[i] << " / " << order[j];

  // Copies and remapping.
  auto copy = w.Clone();
  EXPECT_EQ(copy->name, w.name);
  EXPECT_EQ(copy->table, w.table);
  cvt::CODEPAGE a, b;
  a.count = b.count = 256;
  a.table.assign(256, 0);
  b.table.assign(256, 0);
  a.table[65] = 0x41;
  b.table[65] = 0x41;
  a.table[200] = 0x20AC;
  b.table[128] = 0x20AC;
  b.table[129] = 0x2022;  // this code page lacks it
  // The result is indexed by codes of b and gives codes of a with the same character: 0x20AC is at
  // 128 in b and at 200 in a, so entry 128 becomes 200. A character that a lacks gives 0.
  auto map = a.Remap(b, 256);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->table[65], 65u);
  EXPECT_EQ(map->table[128], 200u);
  EXPECT_EQ(map->table[129], 0u);
  cvt::CODEPAGE small;
  small.count = 128;
  small.table.assign(128, 0);
  // Both pages need the 256 entries asked for; a page of 128 on either side gives no map.
  EXPECT_EQ(a.Remap(small, 256), nullptr);
  EXPECT_EQ(small.Remap(a, 256), nullptr);
  copy->Clear();
  EXPECT_TRUE(copy->name.empty() && copy->table.empty() && copy->count == 0);

  FILES none;
  EXPECT_FALSE(cvt::LoadCodepageFiles(none.Folder()));
  // The list is shared by the whole program, so it is emptied for the tests that follow. The
  // reference w must not be used after this.
  cvt::FreeCodepageList();
}

TEST(ConverterCodepages, MarksFromCoverage) {
  FILES f;
  std::string text = "%%KORVANE CODEPAGE: 1; MS Windows Sample\n";
  // Gives each upper code its own character, 128 to 0x1080 and so on up to 255 to 0x10FF, so the
  // number of covered codes can be set exactly.
  for (int c = 128; c < 256; c++) text += std::to_string(c) + " " + std::to_string(0x1000 + c) + "\n";
  f.Put("codepage/a.cpg", text);
  ASSERT_TRUE(cvt::LoadCodepageFiles(f.Folder()));
  std::vector<uint16> coverage(65536, 0);
  // Covers codes 128 to 222, which is 95 characters, one short of the 96 needed for a mark.
  for (int c = 128; c < 128 + 95; c++) coverage[size_t(0x1000 + c)] = 1;
  cvt::ClearCodepageMarks();
  EXPECT_EQ(cvt::MarkCodepagesFromCoverage(coverage), 0);
  // The 96th character. Its value 7 shows that anything other than 0 counts as covered.
  coverage[0x1000 + 250] = 7;
  EXPECT_EQ(cvt::MarkCodepagesFromCoverage(coverage), 1);
  std::vector<uint16> marked;
  cvt::ListMarkedCodepages(&marked);
  EXPECT_EQ(marked, std::vector<uint16>{0});
  cvt::ClearCodepageMarks();
  // The vector still holds the 0 from before, so this also shows that the call replaces its
  // contents.
  cvt::ListMarkedCodepages(&marked);
  EXPECT_TRUE(marked.empty());
  cvt::FreeCodepageList();
}

TEST(ConverterCodepages, ShippedFilesLoad) {
  // Loading the tables writes the code page indexes into the global settings, so they are saved
  // here and put back at the end.
  const CONVERTER_SETTINGS saved = g_converterSettings;
  ASSERT_TRUE(cvt::LoadConverterTables(t1test::SourceData()));
  const auto& enc = cvt::StandardEncodings();
  EXPECT_EQ(enc.status, 0);
  EXPECT_EQ((*enc.Get(1))[128].name, "Euro");
  EXPECT_EQ((*enc.Get(2))[0xA4].name, "fraction");
  EXPECT_EQ((*enc.Get(3))[0xE9].name, "eacute");
  EXPECT_EQ((*enc.Get(4))[0x80].name, "Adieresis");
  const auto& names = cvt::GlyphNameList();
  EXPECT_GT(names.Count(), 4000u);
  EXPECT_EQ(names.FindByName("Euro")->value, 0x20AC);
  EXPECT_EQ(names.FindByName("Tcommaaccent")->value, 0x0162);
  const auto& list = cvt::CodepageList();
  ASSERT_GT(list.size(), 10u);
  EXPECT_EQ(list[0]->name, "MS Windows 1252 Latin 1");
  EXPECT_EQ(list[0]->defaultMark, 1);
  // Each neighbour must come strictly before the next, so two shipped pages of the same name would
  // fail here too.
  for (size_t i = 1; i < list.size(); i++) EXPECT_TRUE(cvt::CodepageBefore(list[i - 1]->name, list[i]->name));
  EXPECT_EQ(g_converterSettings.PCCodepageIndex, 0);
  EXPECT_EQ(g_converterSettings.MacCodepageIndex, cvt::FindCodepage("MacOS Roman"));
  EXPECT_GT(g_converterSettings.MacCodepageIndex, 0);
  g_converterSettings.MacCodepage = "";
  // The index is worked out while loading, so a changed name takes effect only after another load.
  cvt::LoadConverterTables(t1test::SourceData());
  EXPECT_EQ(g_converterSettings.MacCodepageIndex, -1);
  g_converterSettings = saved;
}

TEST(ConverterCodepages, MarksFromCmapAgreeWithPython) {
  ASSERT_TRUE(cvt::LoadConverterTables(t1test::SourceData()));
  // The code pages with a Python codec, by the file they come from.
  const char* script =
      "import sys, codecs\n"
      "from fontTools.ttLib import TTFont\n"
      "cmap = TTFont(sys.argv[1]).getBestCmap()\n"
      "for name in sys.argv[2:]:\n"
      "    text, codec = name.split('=')\n"
      "    n = 0\n"
      "    for c in range(128, 256):\n"
      "        try: ch = bytes([c]).decode(codec)\n"
      "        except UnicodeDecodeError: continue\n"
      "        if ord(ch) in cmap and cmap[ord(ch)] != '.notdef': n += 1\n"
      "    print(text, n >= 96)\n";
  // Pairs the stem of a shipped file with Python's name for the same page, as the two are often
  // spelled differently. The script gets each pair joined by '='.
  const struct {
    const char* file;
    const char* codec;
  } pages[] = {{"cp1250", "cp1250"}, {"cp1251", "cp1251"}, {"cp1252", "cp1252"}, {"cp1253", "cp1253"},
               {"cp1254", "cp1254"}, {"cp1255", "cp1255"}, {"cp1257", "cp1257"}, {"cp437", "cp437"},
               {"cp850", "cp850"},   {"cp866", "cp866"},   {"koi8r", "koi8_r"}, {"macroman", "mac_roman"},
               {"macgreek", "mac_greek"}, {"iso8859-2", "iso8859_2"}, {"iso8859-5", "iso8859_5"}};
  for (const char* font : {sysfiles::kDejaVuSans, sysfiles::kLiberationSans}) {
    SCOPED_TRACE(font);
    TTF_FILE_PC file(font, TTF_OPEN_READ);
    TTF ttf(0);
    ttf.ReadFrom(&file);
    auto* cmap = dynamic_cast<cmapTABLE*>(ttf.GetTable(TTK_cmap));
    ASSERT_NE(cmap, nullptr);
    // Platform 3 with encoding 1 is the Windows Unicode subtable, whose codes can be compared with
    // the characters of the pages.
    TTcmapSubtable* sub = FindSubtable(cmap, 3, 1);
    ASSERT_NE(sub, nullptr);
    // Marks stay in the shared list, so those of the first font would otherwise count for the
    // second.
    cvt::ClearCodepageMarks();
    const int32 marked = cvt::MarkCodepagesFromCmap(*sub);
    std::vector<std::string> args = {font};
    std::vector<int32> indexes;
    for (const auto& p : pages) {
      cvt::CODEPAGE cp;
      ASSERT_TRUE(cp.ReadFile(t1test::SourceData() + "/codepage/" + p.file + ".cpg")) << p.file;
      // The list is sorted by name, so the file is read on its own just to learn its name and find
      // its index in the list.
      indexes.push_back(cvt::FindCodepage(cp.name));
      ASSERT_GE(indexes.back(), 0) << cp.name;
      args.push_back(std::string(p.file) + "=" + p.codec);
    }
    const auto r = oracle::Python(script, args);
    ASSERT_EQ(r.status, 0);
    const auto lines = t1test::Lines(r.out);
    int32 expected = 0;
    for (size_t i = 0; i < std::size(pages); i++) {
      // The script prints one line per page in the order of the arguments, so line i belongs to
      // pages[i].
      const bool want = lines[i] == std::string(pages[i].file) + " True";
      expected += want;
      EXPECT_EQ(cvt::CodepageList()[size_t(indexes[i])]->Supported(), want) << pages[i].file;
    }
    // Guards against a run in which both sides agree only because no page is covered.
    EXPECT_GT(expected, 3);
    // Only a lower bound, because the list may hold shipped pages that are not in the table above.
    EXPECT_GE(marked, expected);
    EXPECT_TRUE(cvt::CmapReachesPastLatin(*sub));
  }
  // A subtable of Latin alone.
  TTcmapSubtable latin;
  latin.SetFormat(kCmapSegments);
  *latin.GetGlyphRef('A') = 3;
  EXPECT_FALSE(cvt::CmapReachesPastLatin(latin));
  *latin.GetGlyphRef(0xF000) = 4;
  // 0xF000 lies in the private use area, where symbol fonts keep their glyphs, so it doesn't count
  // as going past Latin.
  EXPECT_FALSE(cvt::CmapReachesPastLatin(latin));
  *latin.GetGlyphRef(0x0100) = 5;
  // 0x0100 is the first code after the 256 of Latin-1, and one glyph there is enough.
  EXPECT_TRUE(cvt::CmapReachesPastLatin(latin));
}

}  // namespace
