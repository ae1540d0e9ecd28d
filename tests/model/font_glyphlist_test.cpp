// Glyph look-ups, the cell map of each chart mode, encodings, and removing
// and swapping glyphs with their references and the change hook.
#include <gtest/gtest.h>

#include "model/codepage.h"
#include "model/glyphlist.h"
#include "model/strings.h"
#include "model/undostore.h"
#include "tests/model/font_fixture.h"

using namespace fonttest;

namespace {

class GlyphListTest : public ::testing::Test {
 protected:
  Tables tables;
  FONT f;
  void SetUp() override { HookLog().clear(); }
};

TEST_F(GlyphListTest, NameIndexSortsNamesWithUnnamedGlyphsLast) {
  Put(f, MakeGlyph("b"));
  Put(f, MakeGlyph("a"));
  Put(f, MakeGlyph(nullptr));
  f.BuildNameIndex();
  ASSERT_EQ(f.nameIndex.size(), 3u);
  EXPECT_EQ(f.nameIndex, (std::vector<int32>{1, 0, 2}));
  int32 i = -5;
  EXPECT_TRUE(f.FindGlyph("a", &i, true));
  EXPECT_EQ(i, 1);
  EXPECT_FALSE(f.FindGlyph("c", &i, false));
  EXPECT_EQ(i, -1);
  EXPECT_FALSE(f.FindGlyph(nullptr, &i, true));
  EXPECT_EQ(i, -1);
  // Bytes compare unsigned: an 8-bit name sorts after the ASCII ones.
  Put(f, MakeGlyph("\xE9t\xE9"));
  Put(f, MakeGlyph("z"));
  f.BuildNameIndex();
  EXPECT_EQ(f.nameIndex[3], 3);
  EXPECT_EQ(f.nameIndex[4], 2);
}

TEST_F(GlyphListTest, LookUpsFindTheFirstGlyphInGlyphOrder) {
  Put(f, MakeGlyph("x", {0x41}));
  Put(f, MakeGlyph("dup", {0x42, 0x43}));
  Put(f, MakeGlyph("dup", {0x43}));
  int32 i;
  EXPECT_TRUE(f.FindGlyph("dup", &i, true));
  EXPECT_EQ(i, 1);
  EXPECT_EQ(f.GlyphByUnicode(0x43), 1);
  EXPECT_EQ(f.GlyphByUnicode(0x44), -1);
  EXPECT_EQ(f.GlyphByUnicode(0x10043), -1);  // no glyph holds a value above 0xFFFF
  // A change behind the font's back that the font is told about.
  f.GetGlyph(1)->SetGlyphName("other");
  f.GetGlyph(1)->ClearUnicodes();
  f.ClearNameIndex();
  EXPECT_TRUE(f.FindGlyph("dup", &i, false));
  EXPECT_EQ(i, 2);
  EXPECT_EQ(f.GlyphByUnicode(0x43), 2);
  EXPECT_TRUE(f.FindGlyphByUnicode(0x41, &i));
  EXPECT_EQ(i, 0);
  // Glyphs appended to the list directly are found.
  *f.glyphs->At(3) = MakeGlyph("late", {0x4E00});
  EXPECT_TRUE(f.FindGlyph("late", &i, true));
  EXPECT_EQ(i, 3);
  EXPECT_EQ(f.GlyphByUnicode(0x4E00), 3);
  // Even without being told, a glyph that lost its name or value is not
  // reported.
  f.GetGlyph(2)->SetGlyphName("gone");
  f.GetGlyph(2)->ClearUnicodes();
  EXPECT_FALSE(f.FindGlyph("dup", &i, true));
  EXPECT_EQ(f.GlyphByUnicode(0x43), -1);
}

TEST_F(GlyphListTest, UnicodesFromNameSkipValuesOtherGlyphsHold) {
  Put(f, MakeGlyph("A", {0x41}));
  GLYPH* g = MakeGlyph("A");
  f.AssignUnicodesFromName(g);
  EXPECT_TRUE(Unicodes(g).empty());  // U+0041 belongs to glyph 0
  g->SetGlyphName("eacute");
  f.AssignUnicodesFromName(g);
  EXPECT_EQ(Unicodes(g), (std::vector<int32>{0xE9}));
  struct {
    const char* name;
    std::vector<int32> values;
  } cases[] = {{"uni20AC", {0x20AC}}, {"u1E9E", {0x1E9E}}, {"uni20ACx", {}}, {"uniXYZW", {}}, {"_12", {}}};
  for (auto& c : cases) {
    g->SetGlyphName(c.name);
    f.AssignUnicodesFromName(g);
    EXPECT_EQ(Unicodes(g), c.values) << c.name;
  }
  delete g;
}

TEST_F(GlyphListTest, EncodingChartPlacesNamedGlyphsAtTheirCodesAndTheRestAfter) {
  Put(f, MakeGlyph("A"));
  Put(f, MakeGlyph("notInEncoding"));
  Put(f, MakeGlyph(nullptr));
  Put(f, MakeGlyph("null"));
  Put(f, MakeGlyph("a"));
  Put(f, nullptr);
  f.chartMode = kChartEncoding;
  f.UpdateCellMap();
  EXPECT_EQ(f.chartCellCount, 256);
  EXPECT_EQ(f.GetCellGlyphIndex(65), 0);
  EXPECT_EQ(f.GetCellGlyphIndex(97), 4);
  EXPECT_EQ(f.lastCell, 258);
  // "null" is a name of the glyph's own (a font's null glyph may be so named).
  EXPECT_EQ(CellNames(f, 256, 258), (std::vector<std::string>{"notInEncoding", "_2", "null"}));
  EXPECT_EQ(f.GetCellGlyphIndex(259), -1);
  EXPECT_EQ(f.GetCellGlyphIndex(66), -1);
  EXPECT_EQ(f.GetCellUnicode(65), 65 + f.firstCode);
  EXPECT_EQ(f.GetCellUnicode(256), -1);
  // The name a cell shows.
  EXPECT_EQ(*f.GetCellName(65), "A");
  EXPECT_EQ(*f.GetCellName(66), "B");
  EXPECT_EQ(*f.GetCellName(1), "***");  // placeholder of an empty slot
}

TEST_F(GlyphListTest, GlyphOrderChartShowsEveryIndex) {
  Put(f, MakeGlyph("b"));
  Put(f, nullptr);
  Put(f, MakeGlyph("a"));
  f.chartMode = kChartGlyphOrder;
  f.UpdateCellMap();
  EXPECT_EQ(f.chartCellCount, 0);
  EXPECT_EQ(f.lastCell, 2);
  EXPECT_EQ(f.GetCellGlyphIndex(2), 2);
  EXPECT_EQ(f.GetCellGlyphIndex(1), 1);
  EXPECT_EQ(f.GetCellGlyph(1), nullptr);
  EXPECT_EQ(*f.GetCellName(1), "");
}

// A font with names, Unicode values and unencoded glyphs in a Unicode range
// chart, for each sorting of the extra cells.
TEST_F(GlyphListTest, UnicodeRangeChartForEachSorting) {
  Put(f, MakeGlyph("A", {0x41, 0xE9}));  // one value in range, one outside
  Put(f, MakeGlyph("zeta"));              // no value
  Put(f, MakeGlyph("B", {0x42}));
  Put(f, MakeGlyph("euro", {0x20AC}));    // outside
  Put(f, MakeGlyph(".notdef"));           // no value
  f.chartMode = kChartUnicodeRange;
  f.firstCode = 0x41;
  f.lastCode = 0x5A;
  struct {
    int sorting;
    std::vector<int32> extra;  // cell entries after the 26 regular cells
  } cases[] = {
      {0, {0xE000, 0xE001, 0xE9, 0x20AC}},
      {1, {0xE9, 0x20AC, 0xE000, 0xE001}},
      {2, {0xE9, 0xE000, 0x20AC, 0xE001}},
      {3, {0xE000, 0xE9, 0x20AC, 0xE001}},  // .notdef first, then by name: A, euro, zeta
  };
  for (auto& c : cases) {
    tables.Options().ChartSorting = c.sorting;
    f.UpdateCellMap();
    EXPECT_EQ(f.chartCellCount, 26);
    EXPECT_EQ(f.GetCellGlyphIndex(0), 0) << c.sorting;
    EXPECT_EQ(f.GetCellGlyphIndex(1), 2);
    EXPECT_EQ(f.GetCellGlyphIndex(2), -1);
    ASSERT_EQ(f.lastCell, 26 + 3) << c.sorting;
    std::vector<int32> extra(f.cellMap->items + 26, f.cellMap->items + 30);
    EXPECT_EQ(extra, c.extra) << "sorting " << c.sorting;
  }
  // The private codes lead to their glyphs; the Unicode index is the chart's.
  tables.Options().ChartSorting = 0;
  f.UpdateCellMap();
  EXPECT_EQ(f.GetCellGlyphIndex(26), 1);
  EXPECT_EQ(f.GetCellGlyphIndex(27), 4);
  EXPECT_EQ(f.GlyphByUnicode(0x20AC), 3);
  EXPECT_EQ(f.GlyphByUnicode(0xE001), 4);  // the chart's private code
  EXPECT_EQ(*f.GetCellName(2), "C");       // empty regular cell: the standard name
  EXPECT_EQ(f.GetCellName(40), std::nullopt);
}

TEST_F(GlyphListTest, SymbolFontsTakePrivateCodesAboveTheirOwn) {
  tables.Options().ChartSorting = 0;
  f.info.ms_charset = FONTINFO::kCharsetSymbol;
  Put(f, MakeGlyph("a", {0xF041}));
  Put(f, MakeGlyph("b", {0xF123}));
  Put(f, MakeGlyph("c"));
  Put(f, MakeGlyph("d"));
  f.chartMode = kChartUnicodeRange;
  f.firstCode = 0xF020;
  f.lastCode = 0xF0FF;
  f.UpdateCellMap();
  EXPECT_EQ(f.GlyphByUnicode(0xF124), 2);
  EXPECT_EQ(f.GlyphByUnicode(0xF125), 3);
  f.GetGlyph(1)->ClearUnicodes();
  f.UpdateCellMap();
  EXPECT_EQ(f.GlyphByUnicode(0xF100), 1);  // at least 0xF100
}

TEST_F(GlyphListTest, CodePageChartAndRunningOutOfPrivateCodes) {
  const uint16* cp1252 = BuiltinEncodingTable(0) + 1;
  f.codepageTable = cp1252;
  f.chartMode = kChartCodepage;
  Put(f, MakeGlyph("Euro", {0x20AC}));
  Put(f, MakeGlyph("A", {0x41}));
  f.UpdateCellMap();
  EXPECT_EQ(f.chartCellCount, 256);
  EXPECT_EQ(f.GetCellGlyphIndex(0x80), 0);
  EXPECT_EQ(f.GetCellGlyphIndex(0x41), 1);
  EXPECT_EQ(f.GetCellUnicode(0x80), 0x20AC);
  // More unencoded glyphs than private codes: the chart stays whole and the
  // search never leaves the private area.
  const int32 privateCodes = 0xF900 - 0xE000;
  for (int32 i = 0; i < privateCodes + 10; ++i) Put(f, MakeGlyph(nullptr));
  f.UpdateCellMap();
  EXPECT_EQ(f.lastCell, 255 + privateCodes);
  EXPECT_EQ(f.GetCellGlyphIndex(f.lastCell), 2 + privateCodes - 1);
}

TEST_F(GlyphListTest, RemovingARangeUpdatesReferencesBeforeTellingTheHook) {
  for (const char* n : {"g0", "g1", "g2", "g3", "g4", "g5", "g6", "g7"}) Put(f, MakeGlyph(n));
  GLYPH* g7 = f.GetGlyph(7);
  AddComponent(g7, 1);
  AddComponent(g7, 6);
  g7->SetKerning(2, -40, 0, 1, 0);
  g7->SetKerning(4, -50, 0, 1, 0);
  g7->SetKerning(6, -60, 0, 1, 0);
  AddNode(f.GetGlyph(4), nMOVE, {SPOINT(10, 10)});
  AddNode(f.GetGlyph(4), nLINE, {SPOINT(90, 10)});
  AddComponent(f.GetGlyph(0), 4);
  *f.collection.At(0) = 2;
  *f.collection.At(1) = 4;
  *f.collection.At(2) = 6;
  f.undo->Remember(f.GetGlyph(6), 6, 1);
  // The hook sees the other glyphs already renumbered.
  static std::vector<int32> seenComponents;
  seenComponents.clear();
  f.changeHook = [](int kind, FONT* font, intptr_t arg) {
    if (kind == kHookGlyphRemoved && arg == 3) seenComponents = Components(font->GetGlyph(7));
    return RecordingHook(kind, font, arg);
  };
  f.RemoveGlyphs(3, 5);
  f.changeHook = nullptr;
  EXPECT_EQ(HookLog(), (std::vector<HookCall>{Removed(3), Removed(4), Removed(5)}));
  EXPECT_EQ(seenComponents, (std::vector<int32>{1, 3}));
  EXPECT_EQ(Names(f), (std::vector<std::string>{"g0", "g1", "g2", "g6", "g7"}));
  GLYPH* last = f.GetGlyph(4);
  EXPECT_EQ(Components(last), (std::vector<int32>{1, 3}));
  EXPECT_EQ(KernPartners(last), (std::vector<int32>{2, 3}));
  // A component of a removed glyph became outlines.
  EXPECT_TRUE(Components(f.GetGlyph(0)).empty());
  EXPECT_EQ(f.GetGlyph(0)->count, 2);
  EXPECT_EQ(std::vector<int32>(f.collection.items, f.collection.items + f.collection.count),
            (std::vector<int32>{2, 3}));
  EXPECT_TRUE(f.undo->CanUndo(3));
  EXPECT_FALSE(f.undo->CanUndo(6));
  int32 i;
  EXPECT_FALSE(f.FindGlyph("g4", &i, true));
  EXPECT_TRUE(f.FindGlyph("g6", &i, true));
  EXPECT_EQ(i, 3);
}

TEST_F(GlyphListTest, RemovingOneGlyph) {
  for (const char* n : {"g0", "g1", "g2", "g3"}) Put(f, MakeGlyph(n, {0x100 + n[1]}));
  AddComponent(f.GetGlyph(3), 2);
  AddComponent(f.GetGlyph(3), 0);
  f.GetGlyph(0)->SetKerning(3, 9, 0, 1, 0);
  f.GetGlyph(0)->SetKerning(1, 8, 0, 1, 0);
  f.changeHook = RecordingHook;
  f.RemoveGlyphs(1, 1);
  EXPECT_EQ(HookLog(), (std::vector<HookCall>{Removed(1)}));
  EXPECT_EQ(Components(f.GetGlyph(2)), (std::vector<int32>{1, 0}));
  EXPECT_EQ(KernPartners(f.GetGlyph(0)), (std::vector<int32>{2}));
  EXPECT_EQ(f.GlyphByUnicode(0x100 + '3'), 2);
  EXPECT_EQ(f.GlyphByUnicode(0x100 + '1'), -1);
}

TEST_F(GlyphListTest, SwappingRunsThroughASpareSlot) {
  for (const char* n : {"g0", "g1", "g2", "g3", "g4", "g5", "g6", "g7", "g8"}) Put(f, MakeGlyph(n));
  AddComponent(f.GetGlyph(8), 3);
  f.GetGlyph(8)->SetKerning(7, -20, 0, 1, 0);
  *f.collection.At(0) = 7;
  f.undo->Remember(f.GetGlyph(3), 3, 1);
  f.chartMode = kChartGlyphOrder;
  f.changeHook = RecordingHook;
  f.SwapGlyphs(3, 7);
  EXPECT_EQ(HookLog(), (std::vector<HookCall>{Moved(3, 9), Moved(7, 3), Moved(9, 7)}));
  EXPECT_EQ(f.GlyphCount(), 9);
  EXPECT_STREQ(f.GetGlyph(3)->GetName(), "g7");
  EXPECT_STREQ(f.GetGlyph(7)->GetName(), "g3");
  EXPECT_EQ(Components(f.GetGlyph(8)), (std::vector<int32>{7}));
  EXPECT_EQ(KernPartners(f.GetGlyph(8)), (std::vector<int32>{3}));
  EXPECT_EQ(f.collection.items[0], 3);
  EXPECT_TRUE(f.undo->CanUndo(7));
  EXPECT_FALSE(f.undo->CanUndo(3));
  EXPECT_EQ(f.modified, 1);
  HookLog().clear();
  f.SwapGlyphs(2, 2);
  EXPECT_TRUE(HookLog().empty());
}

TEST_F(GlyphListTest, SwappingKeepsTheEncodingChartInStep) {
  Put(f, MakeGlyph("A"));
  Put(f, MakeGlyph("B"));
  f.UpdateCellMap();
  f.SwapGlyphs(0, 1);
  EXPECT_EQ(*f.GetCellName(65), "A");
  EXPECT_EQ(f.GetCellGlyphIndex(65), 1);
}

TEST_F(GlyphListTest, EncodingSwitchKeepsTheFontsOwnEncodingOnce) {
  EXPECT_EQ(f.SetEncoding(1), 0);
  EXPECT_EQ(f.SetEncoding(3), 1);
  EXPECT_STREQ(f.encoding->GetName(0xE9), "eacute");
  EXPECT_EQ(f.ownEncoding, nullptr);
  EXPECT_EQ(f.SetEncoding(0), 1);
  ASSERT_NE(f.ownEncoding, nullptr);
  EXPECT_STREQ(f.ownEncoding->GetName(0xE9), "eacute");
  f.SetEncoding(1);
  f.encoding->SetName(0xE9, "changed");
  f.SetEncoding(0);  // the own encoding is not taken again
  EXPECT_STREQ(f.ownEncoding->GetName(0xE9), "eacute");
  EXPECT_STREQ(f.encoding->GetName(0xE9), "eacute");
  f.encoding->SetName(0x41, "changed");
  f.SetEncoding(9999);  // unknown: standard encoding 1
  EXPECT_EQ(f.encodingNumber, 9999);
  EXPECT_STREQ(f.encoding->GetName(0x41), "A");
  f.SetEncodingByName("symbolencoding");
  EXPECT_EQ(f.encodingNumber, 7);
  EXPECT_STREQ(f.encoding->GetName(0x61), "alpha");
  f.SetEncodingByName("Whatever");
  EXPECT_EQ(f.encodingNumber, 1);
}

TEST_F(GlyphListTest, CellsFollowARemovedGlyph) {
  Put(f, MakeGlyph("A"));
  Put(f, MakeGlyph("x1"));
  Put(f, MakeGlyph("B"));
  Put(f, MakeGlyph("x2"));
  f.UpdateCellMap();
  f.RemoveGlyphs(1, 1);
  f.UpdateCellsForRemovedGlyph(1);
  EXPECT_EQ(f.lastCell, 256);
  EXPECT_EQ(CellNames(f, 256, 256), (std::vector<std::string>{"x2"}));
  EXPECT_EQ(*f.GetCellName(66), "B");
  // Extra cells close up; regular cells become empty.
  f.RemoveCell(256);
  EXPECT_EQ(f.lastCell, 255);
  f.RemoveCell(65);
  EXPECT_EQ(f.GetCellGlyphIndex(65), -1);
  EXPECT_EQ(f.lastCell, 255);
}

TEST_F(GlyphListTest, DetachingAUnicodeCell) {
  Put(f, MakeGlyph("A", {0x41, 0x391}));
  Put(f, MakeGlyph("B", {0x42}));
  f.chartMode = kChartUnicodeRange;
  f.firstCode = 0x41;
  f.lastCode = 0x42;
  f.UpdateCellMap();
  EXPECT_TRUE(f.DetachCellUnicode(1));   // one value: the caller removes the glyph
  EXPECT_FALSE(f.DetachCellUnicode(0));  // two values: the cell's goes
  EXPECT_EQ(Unicodes(f.GetGlyph(0)), (std::vector<int32>{0x391}));
  EXPECT_FALSE(f.DetachCellUnicode(40));
}

TEST_F(GlyphListTest, GlyphOrderMap) {
  for (int i = 0; i < 5; ++i) Put(f, MakeGlyph(nullptr));
  int32* map = f.ResetGlyphOrderMap();
  EXPECT_EQ(map[4], 4);
  f.MarkGlyphOrderRemoved(1);
  f.MarkGlyphOrderRemoved(3);
  EXPECT_EQ(std::vector<int32>(map, map + 5), (std::vector<int32>{0, -1, 1, -1, 2}));
  EXPECT_EQ(f.GetGlyphOrder(4), 2);
  EXPECT_EQ(f.GetGlyphOrder(5), -1);
  f.FreeGlyphOrderMap();
  EXPECT_EQ(f.GetGlyphOrder(0), -1);
}

}  // namespace

namespace {
// The range and the code page table of the last mapping stay with the font:
// the codes of the cells and a later UpdateCellMap use them.
TEST(GlyphListRanges, UnicodeRangeAndCodepageAreKeptForTheCellCodes) {
  Tables tables;
  FONT f;
  Put(f, MakeGlyph("A", {0x41}));
  Put(f, MakeGlyph("euro", {0x20AC}));
  f.MapUnicodeRange(0x40, 0x5F, nullptr);
  EXPECT_EQ(f.GetCellUnicode(1), 0x41);
  EXPECT_EQ(f.GetCellGlyphIndex(1), 0);
  f.UpdateCellMap();
  EXPECT_EQ(f.chartCellCount, 32);
  EXPECT_EQ(f.GetCellUnicode(31), 0x5F);
  EXPECT_EQ(f.GetCellGlyphIndex(1), 0);

  uint16 table[256];
  for (int i = 0; i < 256; ++i) table[i] = uint16(i);
  table[0x80] = 0x20AC;
  f.MapUnicodeRange(0, 255, table);
  f.UpdateCellMap();
  EXPECT_EQ(f.chartMode, kChartCodepage);
  EXPECT_EQ(f.GetCellUnicode(0x80), 0x20AC);
  EXPECT_EQ(f.GetCellGlyphIndex(0x80), 1);
  EXPECT_EQ(f.GetCellGlyphIndex(0x41), 0);
}
}  // namespace

namespace {
// A glyph taken from the list outlives it; a deleted slot stays in the list
// empty; a replaced glyph goes (the leak check sees one that stays); slots
// outside the list are left alone.
TEST(GlyphListOwnership, TakenGlyphsOutliveTheListAndDeletedSlotsStayEmpty) {
  std::unique_ptr<GLYPH> taken;
  {
    GLYPHLIST list;
    for (const char* name : {"a", "b", "c"}) list.Adopt(std::unique_ptr<GLYPH>(MakeGlyph(name)));
    taken = list.Take(1);
    ASSERT_TRUE(taken);
    EXPECT_EQ(list.count, 3);
    EXPECT_EQ(list.items[1], nullptr);
    EXPECT_EQ(list.Take(1), nullptr);
    list.DeleteAt(0);
    EXPECT_EQ(list.items[0], nullptr);
    list.DeleteAt(-1);
    list.DeleteAt(3);
    EXPECT_EQ(list.Take(3), nullptr);
    ASSERT_NE(list.items[2], nullptr);
    EXPECT_STREQ(list.items[2]->GetName(), "c");
    list.Replace(2, std::unique_ptr<GLYPH>(MakeGlyph("d")));
    list.Replace(4, std::unique_ptr<GLYPH>(MakeGlyph("e")));
    EXPECT_EQ(list.count, 5);
    EXPECT_STREQ(list.items[2]->GetName(), "d");
    EXPECT_EQ(list.items[3], nullptr);
    EXPECT_STREQ(list.items[4]->GetName(), "e");
    // Inserted glyphs push the later slots up; past the end they append.
    list.Insert(1, NewGlyph("f"));
    list.Insert(9, NewGlyph("g"));
    ASSERT_EQ(list.count, 7);
    EXPECT_STREQ(list.items[1]->GetName(), "f");
    EXPECT_EQ(list.items[2], nullptr);
    EXPECT_STREQ(list.items[3]->GetName(), "d");
    EXPECT_STREQ(list.items[5]->GetName(), "e");
    EXPECT_STREQ(list.items[6]->GetName(), "g");
  }
  EXPECT_STREQ(taken->GetName(), "b");
}
}  // namespace

namespace {
// Borrowed glyphs are told from owned ones through every step a list takes
// with them: thousands borrowed (the set grows several times), some given
// back, replaced or made the list's own in between, then borrowed again;
// the list deletes only its own glyphs and none it borrows.
TEST(GlyphListOwnership, BorrowedGlyphsAreToldApartThroughGrowthAndRemoval) {
  constexpr int32 kGlyphs = 3000;
  std::vector<std::unique_ptr<GLYPH>> owner;
  for (int32 i = 0; i < kGlyphs; ++i) owner.push_back(NewGlyph(("g" + std::to_string(i)).c_str()));
  {
    GLYPHLIST list;
    for (int32 i = 0; i < kGlyphs; ++i) list.Borrow(i, owner[size_t(i)].get());
    ASSERT_EQ(list.count, kGlyphs);
    // Every third slot gives its glyph back, every seventh of those is
    // replaced by one of the list's own, every fifth other slot makes its
    // glyph the list's own as a copy.
    std::vector<int> kind(size_t(kGlyphs), 0);  // 0 borrowed, 1 empty, 2 own
    for (int32 i = 0; i < kGlyphs; ++i) {
      if (i % 3 == 0) {
        list.DeleteAt(i);
        kind[size_t(i)] = 1;
        if (i % 7 == 0) {
          list.Replace(i, NewGlyph("own"));
          kind[size_t(i)] = 2;
        }
      } else if (i % 5 == 0) {
        auto copy = std::make_unique<GLYPH>(1);
        copy->CopyForGeneration(owner[size_t(i)].get());
        list.Own(i, std::move(copy));
        kind[size_t(i)] = 2;
      }
    }
    // The emptied slots borrow their glyphs again.
    for (int32 i = 0; i < kGlyphs; ++i)
      if (kind[size_t(i)] == 1) {
        list.Borrow(i, owner[size_t(i)].get());
        kind[size_t(i)] = 0;
      }
    EXPECT_TRUE(list.HasBorrowed());
    for (int32 i = 0; i < kGlyphs; ++i) {
      SCOPED_TRACE(i);
      const GLYPH* g = list.items[i];
      ASSERT_NE(g, nullptr);
      EXPECT_EQ(list.Borrowed(g), kind[size_t(i)] == 0);
      EXPECT_EQ(g == owner[size_t(i)].get(), kind[size_t(i)] == 0);
      if (kind[size_t(i)] == 2 && i % 3 != 0) EXPECT_STREQ(g->GetName(), owner[size_t(i)]->GetName());
    }
    EXPECT_FALSE(list.Borrowed(nullptr));
    // A borrowed glyph taken out is a copy; the slot is empty after.
    std::unique_ptr<GLYPH> taken = list.Take(1);
    ASSERT_NE(taken, nullptr);
    EXPECT_NE(taken.get(), owner[1].get());
    EXPECT_STREQ(taken->GetName(), "g1");
    EXPECT_FALSE(list.Borrowed(owner[1].get()));
  }
  // The list went without deleting a glyph it borrowed.
  for (int32 i = 0; i < kGlyphs; ++i) EXPECT_STREQ(owner[size_t(i)]->GetName(), ("g" + std::to_string(i)).c_str());
}
}  // namespace
