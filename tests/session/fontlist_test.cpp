/*
 * Exercises FONTLIST as the owner of the open fonts: how it classifies and names files, how it
 * keeps its current and recent indices, and how it moves fonts between memory and swap files. The
 * swapping tests set a small limit, so adding one font too many pushes the oldest out to a file,
 * and GetFont reads it back in. Whether a font survived the trip is judged by comparing its native
 * bytes before and after. The swap folder is one static setting shared by all lists, so the
 * fixture sets it before a list is used and clears it afterwards.
 */
#include "session/fontlist.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "formats/native/fileops/fontfile.h"
#include "formats/native/native_font_fixture.h"
#include "formats/native/native_test_util.h"
#include "formats/native/savestream.h"
#include "formats/postscript/shortenname.h"
#include "model/font.h"
#include "model/strings.h"

using namespace nativetest;

namespace {

// A private swap folder for each test.
class FontListTest : public testing::Test {
 protected:
  // The process id and test name keep each folder to one test. SwapFiles counts every entry, so
  // files of another run would upset the numbers.
  void SetUp() override {
    folder = testing::TempDir() + "kvswap_" + std::to_string(::getpid()) + "_" +
             testing::UnitTest::GetInstance()->current_test_info()->name();
    ::mkdir(folder.c_str(), 0700);
    FONTLIST::SetSwapFolder(folder.c_str());
  }
  // The lists are locals of the test bodies, so they are destroyed and their swap files deleted
  // before this runs. rmdir relies on that, as it removes only an empty folder.
  void TearDown() override {
    FONTLIST::SetSwapFolder(nullptr);
    ::rmdir(folder.c_str());
  }
  // Swap files now in the folder.
  int SwapFiles() const {
    int n = 0;
    std::error_code ec;
    // The error_code forms are used so that an unreadable folder ends the count and does not
    // throw.
    for (auto it = std::filesystem::directory_iterator(folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
      ++n;
    return n;
  }
  std::string folder;
};

// The native bytes of a font, as a measure of its content.
std::vector<uint8> Content(FONT* font) {
  ScratchFile file("content.qgf");
  {
    // The inner block destroys the stream before the file is read, so that the bytes are complete.
    SAVESTREAM out(file.c_str());
    EXPECT_EQ(out.WriteFont(font, nullptr), 1);
  }
  return ReadAll(file.path);
}

// The font name tells the tests which font an index leads to once removals have shifted the items.
std::unique_ptr<FONT> Named(const char* name) {
  auto f = std::make_unique<FONT>(true);
  SetString(&f->info.font_name, name);
  GLYPH* g = new GLYPH(1);
  g->SetGlyphName("a");
  AddShape(*g, 0);
  AddGlyphTo(f.get(), g);
  return f;
}

// The extension counts in either case and only within the last path component: "A.PFB" is known,
// while "dir.qgf/file" has no extension. A null path is accepted and gives the unknown type.
TEST(FontList, FileTypes) {
  const struct {
    const char* path;
    int32 type;
  } cases[] = {
      {"a.qgf", kFileNative},      {"A.PFB", kFilePFB},      {"x.pfa", kFilePFA},
      {"x.ttf", kFileTrueType},    {"x.qga", kFileQGA},      {"x.cid", kFileCID},
      {"x.otf", kFileOpenType},    {"x.kvw", kFileWorkspace}, {"x.ps", kFilePFA},
      {"x.tte", kFileTTE},         {"x.BAK", kFileNative},   {"x.ttc", kFileCollection},
      {"noext", kFileUnknown},     {"x.fea", kFileUnknown},  {"dir.qgf/file", kFileUnknown},
      {"x.", kFileUnknown},        {nullptr, kFileUnknown},  {"x.t1", kFilePFA},
      {"x.OTC", kFileCollection},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FONTLIST::GetFileType(c.path), c.type) << (c.path ? c.path : "null");
}

// Names are added one by one to show which wins: the menu name over the family name, that over the
// font name, and "Untitled" when there is none. The long family name has its words cut and joined
// to 26 characters, which fit the 31-byte buffer.
TEST(FontList, FileStems) {
  char buffer[31];
  std::unique_ptr<FONT> f(new FONT(true));
  MakeFontFileStem(buffer, f.get());
  EXPECT_STREQ(buffer, "Untitled");
  SetString(&f->info.font_name, "Brava-Regular");
  MakeFontFileStem(buffer, f.get());
  EXPECT_STREQ(buffer, "Brava-Regular");
  SetString(&f->info.pref_family_name, "Brava Pref");
  SetString(&f->info.family_name, "Brava Text Semibold Caption Extra Wide");
  MakeFontFileStem(buffer, f.get());
  EXPECT_STREQ(buffer, "BravaTeSemibCaptiExtraWide");
  SetString(&f->info.menu_name, "Menu");
  MakeFontFileStem(buffer, f.get());
  EXPECT_STREQ(buffer, "Menu");
}

TEST_F(FontListTest, AddRemoveAndCurrent) {
  FONTLIST list;
  EXPECT_EQ(list.current, -1);
  EXPECT_EQ(list.interactive, 1);
  list.AddFont(Named("F0"), "/fonts/f0.qgf");
  list.AddFont(Named("F1"), nullptr);
  list.AddFont(Named("F2"), nullptr);
  EXPECT_EQ(list.current, 2);
  // recent holds item indices, the newest arrival first.
  EXPECT_EQ(list.recent, (std::vector<int32>{2, 1, 0}));
  EXPECT_STREQ(list.items[0].path.get(), "/fonts/f0.qgf");
  EXPECT_STREQ(list.items[0].displayName.get(), "F0");
  EXPECT_EQ(list.items[0].flags, 1);

  // Asking for a font in memory changes neither current nor recent.
  EXPECT_STREQ(list.GetFont(0)->info.font_name.get(), "F0");
  EXPECT_EQ(list.current, 2);
  EXPECT_EQ(list.recent, (std::vector<int32>{2, 1, 0}));
  EXPECT_EQ(list.GetFont(3), nullptr);
  EXPECT_EQ(list.GetFont(-1), nullptr);

  // Indices above the removed one move down: recent {2, 1, 0} loses 0 and becomes {1, 0}, and
  // current goes from 2 to 1 but still means F2.
  list.RemoveFont(0);
  EXPECT_EQ(list.current, 1);
  EXPECT_EQ(list.recent, (std::vector<int32>{1, 0}));
  EXPECT_STREQ(list.GetFont(0)->info.font_name.get(), "F1");
  list.RemoveFont(1);  // the current and last: the one before it
  EXPECT_EQ(list.current, 0);
  list.RemoveFont(0);
  EXPECT_EQ(list.current, -1);
  EXPECT_TRUE(list.recent.empty());
  EXPECT_EQ(list.inMemory, 0);
}

TEST_F(FontListTest, ItemsWithoutFonts) {
  FONTLIST list;
  list.AddFont(nullptr, nullptr);
  std::unique_ptr<FONT> f(new FONT(true));
  list.AddFont(std::move(f), nullptr);
  EXPECT_STREQ(list.items[0].displayName.get(), "Empty-Font");
  EXPECT_STREQ(list.items[1].displayName.get(), "No-Name");
  // flags is 1 only while the item has its font in memory, so an item without a font shows 0 and
  // stays out of recent.
  EXPECT_EQ(list.items[0].flags, 0);
  EXPECT_EQ(list.GetFont(0), nullptr);
  EXPECT_EQ(list.recent, (std::vector<int32>{1}));
  list.NoteSaved(5);  // outside the list: nothing
}

TEST_F(FontListTest, ARemovedItemLeavesAReleasedFontAlone) {
  FONTLIST list;
  list.AddFont(Named("F0"), nullptr);
  list.AddFont(Named("F1"), nullptr);
  // Ownership passes to the caller, while the item stays in the list without a font until it is
  // removed.
  std::unique_ptr<FONT> taken = list.items[0].ReleaseFont();
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(list.items[0].font.get(), nullptr);
  EXPECT_EQ(list.items[0].flags, 0);
  list.RemoveFont(0);
  // The font outlives its item, which deleted nothing of it.
  EXPECT_STREQ(taken->info.font_name.get(), "F0");
  EXPECT_EQ(taken->GlyphCount(), 1);
  EXPECT_STREQ(list.GetFont(0)->info.font_name.get(), "F1");
  // An item swapped out has no font in memory to give.
  ASSERT_EQ(list.items[0].SwapOut(), 1);
  EXPECT_EQ(list.items[0].ReleaseFont(), nullptr);
}

TEST_F(FontListTest, EditedFontsSwapOutAndBackUnchanged) {
  FONTLIST list;
  list.limit = 2;
  // An edited font with the window state the file does not carry, and with
  // trailing empty slots that a plain read would drop.
  FONT* rich = MakeRichFont();
  SetString(&rich->file_name, "/fonts/rich.qgf");
  rich->modified = 1;
  rich->chartMode = kChartUnicodeRange;
  rich->firstCode = 0x400;
  rich->lastCode = 0x4FF;
  rich->UpdateCellMap();
  std::strcpy(rich->featurePanelText, "liga");
  AddGlyphTo(rich, nullptr);
  // Taken before the list owns the font. The rich pointer is stale once the font has swapped out,
  // so later checks go through back.
  const std::vector<uint8> before = Content(rich);
  const int32 glyphs = rich->GlyphCount();

  list.AddFont(std::unique_ptr<FONT>(rich), "/fonts/rich.qgf");
  list.AddFont(Named("F1"), nullptr);
  EXPECT_EQ(SwapFiles(), 0);
  list.AddFont(Named("F2"), nullptr);

  // The oldest went to a private swap file.
  FONTLISTITEM& item = list.items[0];
  EXPECT_EQ(item.font.get(), nullptr);
  EXPECT_EQ(item.flags, 0);
  ASSERT_NE(item.swapPath, nullptr);
  struct stat st {};
  ASSERT_EQ(::stat(item.swapPath.get(), &st), 0);
  // Only the owner may read or write the swap file.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(std::string(item.swapPath.get()).rfind(folder, 0), 0u);
  EXPECT_EQ(list.recent, (std::vector<int32>{2, 1}));
  EXPECT_EQ(list.current, 2);

  // Reading it back swaps out the oldest in memory and makes it current.
  FONT* back = list.GetFont(0);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(list.current, 0);
  // recent was {2, 1}. Index 1, the oldest, left to make room, and 0 came in at the front as a new
  // arrival.
  EXPECT_EQ(list.recent, (std::vector<int32>{0, 2}));
  EXPECT_EQ(list.items[1].font.get(), nullptr);
  EXPECT_EQ(list.items[0].flags, 1);
  EXPECT_EQ(Content(back), before);
  // Includes the empty slot added at the end, which has to survive the round trip.
  EXPECT_EQ(back->GlyphCount(), glyphs);
  EXPECT_STREQ(back->file_name.get(), "/fonts/rich.qgf");
  EXPECT_EQ(back->modified, 1);
  EXPECT_EQ(back->chartMode, kChartUnicodeRange);
  EXPECT_EQ(back->firstCode, 0x400);
  EXPECT_EQ(back->cellMapValid, 1);
  EXPECT_STREQ(back->featurePanelText, "liga");
  // Reading a font back does not delete its swap file, so item 0 still has one beside that of item
  // 1.
  EXPECT_EQ(SwapFiles(), 2);

  // A second round trip reuses the item's swap file.
  const std::string swapPath = item.swapPath.get();
  // From {0, 2}, this call pushes out 2 and gives {1, 0}; the next pushes out 0 and gives {2, 1}.
  // The font at index 0 is thus written a second time.
  list.GetFont(1);
  list.GetFont(2);
  EXPECT_EQ(list.items[0].font.get(), nullptr);
  EXPECT_EQ(swapPath, list.items[0].swapPath.get());
  back = list.GetFont(0);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(Content(back), before);
  EXPECT_EQ(back->modified, 1);

  // Swap files go with their items.
  list.RemoveFont(1);
  // All three items had a swap file by now, so two are left after the first removal and one after
  // the second.
  EXPECT_EQ(SwapFiles(), 2);
  list.RemoveFont(0);
  EXPECT_EQ(SwapFiles(), 1);
}

// Fonts leave in order of arrival, not of last use. With a limit of 3, recent {2, 1, 0} is
// unchanged by GetFont(0), so F3 pushes out index 0.
TEST_F(FontListTest, TheFontThatCameInFirstLeavesFirst) {
  FONTLIST list;
  list.limit = 3;
  list.AddFont(Named("F0"), nullptr);
  list.AddFont(Named("F1"), nullptr);
  list.AddFont(Named("F2"), nullptr);
  list.GetFont(0);  // asked for a moment ago: still the oldest
  list.AddFont(Named("F3"), nullptr);
  EXPECT_EQ(list.items[0].font.get(), nullptr);
  EXPECT_EQ(list.recent, (std::vector<int32>{3, 2, 1}));
  EXPECT_EQ(list.current, 3);
  EXPECT_EQ(list.inMemory, 3);
}

TEST_F(FontListTest, FailedSwapWriteKeepsTheFont) {
  FONTLIST list;
  list.limit = 2;
  // The oldest font cannot be written (6400 glyph slots): the next one goes.
  std::unique_ptr<FONT> bigFont = Named("Big");
  // Kept to fill the font and later to show by its address that the same object is still in
  // memory.
  FONT* big = bigFont.get();
  // Named gives one glyph and the loop adds 6399 empty slots, 6400 in all.
  for (int i = 1; i < 6400; ++i) AddGlyphTo(big, nullptr);
  list.AddFont(std::move(bigFont), nullptr);
  list.AddFont(Named("F1"), nullptr);
  list.AddFont(Named("F2"), nullptr);
  EXPECT_EQ(list.items[0].font.get(), big);
  EXPECT_EQ(list.items[1].font.get(), nullptr);
  EXPECT_EQ(list.recent, (std::vector<int32>{2, 0}));
  EXPECT_STREQ(list.GetFont(1)->info.font_name.get(), "F1");
  // Reading F1 back needed room again. The big font still could not be written and was passed over
  // once more.
  EXPECT_EQ(list.items[0].font.get(), big);

  // No swap file can be made at all: the list goes over its limit and
  // keeps every font.
  FONTLIST::SetSwapFolder("/nonexistent/folder/for/swap");
  FONTLIST other;
  other.limit = 1;
  other.AddFont(Named("A"), nullptr);
  other.AddFont(Named("B"), nullptr);
  other.AddFont(Named("C"), nullptr);
  // The limit of 1 gives way here: a font whose swap file cannot be written is kept and not
  // dropped.
  EXPECT_EQ(other.inMemory, 3);
  EXPECT_EQ(other.recent, (std::vector<int32>{2, 1, 0}));
  for (int i = 0; i < 3; ++i) EXPECT_NE(other.items[size_t(i)].font.get(), nullptr);
  EXPECT_STREQ(other.GetFont(0)->info.font_name.get(), "A");
  FONTLIST::SetSwapFolder(folder.c_str());
}

TEST_F(FontListTest, UnreadableSwapFileGivesNoFont) {
  FONTLIST list;
  list.limit = 1;
  list.AddFont(Named("F0"), nullptr);
  list.AddFont(Named("F1"), nullptr);
  ASSERT_NE(list.items[0].swapPath, nullptr);
  // The swap file is damaged behind the list's back.
  std::vector<uint8> bytes = ReadAll(list.items[0].swapPath.get());
  // Half the file is still there but no longer reads as a whole font.
  bytes.resize(bytes.size() / 2);
  WriteAll(list.items[0].swapPath.get(), bytes);
  EXPECT_EQ(list.GetFont(0), nullptr);
  EXPECT_EQ(list.items[0].font.get(), nullptr);
  // The item keeps its path after the failed read, and current stays on the font it was on.
  EXPECT_NE(list.items[0].swapPath, nullptr);
  EXPECT_EQ(list.current, 1);
}

TEST_F(FontListTest, DestructionRemovesSwapFiles) {
  {
    FONTLIST list;
    list.limit = 1;
    for (int i = 0; i < 4; ++i) list.AddFont(Named("F"), nullptr);
    // With a limit of 1, each of the last three additions pushes out the font before it, so four
    // fonts leave three files. The block then ends the list, which must delete them.
    EXPECT_EQ(SwapFiles(), 3);
  }
  EXPECT_EQ(SwapFiles(), 0);
}

}  // namespace
