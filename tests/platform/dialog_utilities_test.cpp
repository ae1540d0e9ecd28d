// Code lists, whole-number scanning of the dialogs, remembered folders and
// the private clipboard formats.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ui/strings.h"
#include "platform/clipboard_formats.h"
#include "platform/codelist.h"
#include "platform/ddx.h"
#include "platform/lastfolder.h"
#include "platform/profile.h"
#include "platform/recentfiles.h"

namespace {

std::vector<int> Codes(std::string_view text) {
  std::vector<uint8> c = ParseCodeList(text);
  return std::vector<int>(c.begin(), c.end());
}

TEST(CodeList, ParsesListsRangesAndSeparators) {
  const std::vector<int> oneThreeFiveToNine = {1, 3, 5, 6, 7, 8, 9};
  EXPECT_EQ(Codes("1, 3, 5-9"), oneThreeFiveToNine);
  EXPECT_EQ(Codes("1 3 5 - 9"), oneThreeFiveToNine);
  EXPECT_EQ(Codes("1;3;5-9"), oneThreeFiveToNine);
  EXPECT_EQ(Codes("9,1,3,3,5-9"), oneThreeFiveToNine);  // sorted, distinct
  EXPECT_EQ(Codes("255"), std::vector<int>{255});
  EXPECT_EQ(Codes("0-2"), (std::vector<int>{0, 1, 2}));
  // A letter between digits is dropped without ending the number, so the digits on both sides join
  // to 123.
  EXPECT_EQ(Codes("12a3"), std::vector<int>{123});
  EXPECT_EQ(Codes("0-255").size(), 256u);
  // Bad items are dropped, not clamped: 5-300 does not become 5-255. The low byte of
  // 99999999999999 is 255, so cutting the number to eight bits before the range check would let it
  // pass as a code.
  for (const char* none : {"9-5", "300", "5-300", "-5", "abc", "", "  ", "99999999999999"})
    EXPECT_TRUE(Codes(none).empty()) << none;
  // Only the first 2047 characters count.
  std::string longText(2046, ' ');
  // After 2046 blanks the 1 is character 2047 and the 2 is character 2048, so the cut falls inside
  // the number and leaves 1.
  longText += "12";
  EXPECT_EQ(Codes(longText), std::vector<int>{1});
}

TEST(CodeList, FormatsRuns) {
  auto fmt = [](std::vector<uint8> c) { return FormatCodeList(c.data(), c.size()); };
  EXPECT_EQ(fmt({1, 3, 5, 6, 7, 8, 9}), "1, 3, 5-9");
  EXPECT_EQ(fmt({3, 4, 5, 9}), "3-5, 9");
  EXPECT_EQ(fmt({5, 6}), "5-6");
  EXPECT_EQ(fmt({}), "");
  EXPECT_EQ(fmt({0, 1, 2}), "0, 1-2");  // 0 always stands alone
  EXPECT_EQ(fmt({254, 255}), "254-255");
  // What it writes reads back to the same codes.
  std::vector<uint8> all = ParseCodeList("0, 2-7, 9, 11-12, 200-255");
  // Codes are compared, not texts, because the text may change on the way: 0-2 comes back as 0,
  // 1-2.
  EXPECT_EQ(ParseCodeList(FormatCodeList(all.data(), all.size())), all);
}

TEST(DataExchange, ScansWholeNumbersWithoutComplaint) {
  struct Case {
    const char* text;
    bool ok;
    int32 value;
  };
  // Too many digits still count as success, with the value held at the limit, so true does not
  // mean the number was taken as typed. A minus before zero is refused, while a plus before 5 is
  // accepted.
  const Case signedCases[] = {
      {"-3", true, -3},       {" 42 ", true, 42},     {"\t7\t", true, 7},
      {"0", true, 0},         {"-0", false, 0},       {"", false, 0},
      {"  ", false, 0},       {"7x", false, 0},       {"x7", false, 0},
      {"+5", true, 5},        {"2147483647", true, 2147483647},
      {"99999999999", true, 2147483647},  // held at the 32-bit limit
      {"-99999999999", true, INT32_MIN},
  };
  for (const Case& c : signedCases) {
    // 1234 marks the output: a refused text must leave it untouched, and the table's 0 for such
    // cases is not compared.
    int32 v = 1234;
    EXPECT_EQ(ScanTextInt(c.text, &v), c.ok) << c.text;
    EXPECT_EQ(v, c.ok ? c.value : 1234) << c.text;
  }
  struct UCase {
    const char* text;
    bool ok;
    uint32 value;
  };
  // 4294967296 is one past the uint32 range and is held at 4294967295 rather than wrapping to 0.
  const UCase unsignedCases[] = {
      {"-3", false, 0}, {"", false, 0},     {"7x", false, 0},   {"  ", false, 0},
      {" 42 ", true, 42}, {"0", true, 0},   {"4294967295", true, 4294967295u},
      {"4294967296", true, 4294967295u}, {"\n-5", false, 0},
  };
  for (const UCase& c : unsignedCases) {
    uint32 v = 99;
    EXPECT_EQ(ScanTextUInt(c.text, &v), c.ok) << c.text;
    EXPECT_EQ(v, c.ok ? c.value : 99u) << c.text;
  }
}

TEST(LastFolder, RemembersTheFolderOfTheChosenFile) {
  Profile::Instance().SetBackend(nullptr);  // a fresh memory store
  // No remembered folder is a null pointer, not an empty string; the empty value stored further
  // down reads as null as well.
  EXPECT_EQ(GetLastFolder("FontOpen"), nullptr);
  SetLastFolder("/a/b.qgf", "FontOpen");
  ASSERT_NE(GetLastFolder("FontOpen"), nullptr);
  EXPECT_STREQ(GetLastFolder("FontOpen"), "/a/");
  EXPECT_EQ(Profile::Instance().GetString("Directories", "FontOpen"), "/a/");
  // Relative paths are made absolute.
  SetLastFolder("rel/x.pfb", "FontSave");
  std::string saved = GetLastFolder("FontSave");
  EXPECT_EQ(saved.front(), '/');
  EXPECT_EQ(saved.substr(saved.size() - 5), "/rel/");
  Profile::Instance().WriteString("Directories", "Empty", "");
  EXPECT_EQ(GetLastFolder("Empty"), nullptr);
}

TEST(RecentFiles, NewestFirstWithoutDoublesKeptInTheProfile) {
  Profile::Instance().SetBackend(nullptr);
  RecentFileList list(3);
  // The second /b moves to the front instead of adding an entry, giving /b, /c, /a; /d then pushes
  // /a out of the three places.
  for (const char* p : {"/a", "/b", "/c", "/b", "/d"}) list.Add(p);
  EXPECT_EQ(list.Entries(), (std::vector<std::string>{"/d", "/b", "/c"}));
  list.Save();
  EXPECT_EQ(Profile::Instance().GetString("Recent File List", "File1"), "/d");
  EXPECT_EQ(Profile::Instance().GetString("Recent File List", "File3"), "/c");
  list.Remove(0);
  list.Save();
  // The list is down to two, so Save must also delete the File3 key of the earlier, longer save,
  // which held /c.
  EXPECT_FALSE(Profile::Instance().Contains("Recent File List", "File3"));
  RecentFileList again(3);
  again.Load();
  EXPECT_EQ(again.Entries(), (std::vector<std::string>{"/b", "/c"}));
}

TEST(ClipboardFormats, RegisteredInOrderWithTheirOwnMimeTypes) {
  RegisterPrivateClipboardFormats();
  EXPECT_EQ(ClipboardFormatName(g_clipboardFormats[CF_KV_GLYPH_COLLECTION]), "KV Glyph Collection");
  EXPECT_EQ(ClipboardFormatName(g_clipboardFormats[CF_KV_DRAWING]), "KV Drawing");
  EXPECT_EQ(RegisterClipboardFormat("KV Glyph"), g_clipboardFormats[CF_KV_GLYPH]);
  EXPECT_EQ(ClipboardFormatMime(g_clipboardFormats[CF_KV4_GLYPH_COLLECTION]),
            "application/x-korvane-kv4-glyph-collection");
  std::vector<std::string> mimes;
  for (uint32 id : g_clipboardFormats) mimes.push_back(ClipboardFormatMime(id));
  std::sort(mimes.begin(), mimes.end());
  // Sorting puts equal names side by side, so unique returns the end only if no two formats share
  // a type.
  EXPECT_EQ(std::unique(mimes.begin(), mimes.end()), mimes.end());
  EXPECT_EQ(ClipboardFormatName(1), "");
}

TEST(StringTable, PromptsSplitAtTheLineBreak) {
  EXPECT_EQ(LoadResString(IDS_APP_TITLE), "Korvane 4");
  EXPECT_EQ(LoadResString(IDS_PROG_ID), "KorvaneFont");
  EXPECT_EQ(LoadResString(1), "");
  EXPECT_EQ(PromptStatusText("Open a font\nOpen"), "Open a font");
  EXPECT_EQ(PromptToolTip("Open a font\nOpen"), "Open");
  // Without a line break the tip is empty, rather than the prompt repeated.
  EXPECT_EQ(PromptToolTip("No tip here"), "");
}

}  // namespace
