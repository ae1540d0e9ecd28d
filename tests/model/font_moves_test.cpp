// Sorting, moving, deleting and reencoding, with the references of other
// glyphs, the undo keys, the collection, the chart and the change hook.
#include <gtest/gtest.h>

#include "model/codepage.h"
#include "model/strings.h"
#include "model/undostore.h"
#include "tests/model/font_fixture.h"

using namespace fonttest;

namespace {

// Builds small fonts, moves, deletes or reencodes their glyphs, and checks that what refers to a
// glyph by index still refers to the same one. Calls take chart cells or glyph indices, and the
// two coincide in glyph order mode, so the chart mode is set and UpdateCellMap run before cells
// are used. Where hook calls are checked, RecordingHook goes in after the setup, which keeps setup
// calls out of the log. The log is shared by the tests and is therefore cleared in SetUp.
class MovesTest : public ::testing::Test {
 protected:
  Tables tables;
  FONT f;
  void SetUp() override { HookLog().clear(); }
  // The name records the index a glyph started with, so after a move Names(f) shows directly which
  // glyph went where.
  void Fill(int n) {
    for (int i = 0; i < n; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "g%d", i);
      Put(f, MakeGlyph(name));
    }
  }
};

TEST_F(MovesTest, ReorderingMapsEveryReferenceAndCallsNoHook) {
  Fill(3);
  AddComponent(f.GetGlyph(1), 2);
  f.GetGlyph(1)->SetKerning(0, -5, 0, 1, 0);
  *f.collection.At(0) = 2;
  f.undo->Remember(f.GetGlyph(0), 0, 1);
  f.UpdateCellMap();  // extra cells of the encoding chart: g0 g1 g2
  f.changeHook = RecordingHook;
  // order[new] is the old index: place 0 takes old 2, place 1 old 0, place 2 old 1. Old indices 0,
  // 1, 2 therefore become 1, 2, 0.
  int32 order[3] = {2, 0, 1};
  f.ReorderGlyphs(order);
  EXPECT_TRUE(HookLog().empty());
  EXPECT_EQ(Names(f), (std::vector<std::string>{"g2", "g0", "g1"}));
  // g1 now sits at 2. Its component 2 became 0 and its kerning partner 0 became 1, by the same
  // mapping.
  EXPECT_EQ(Components(f.GetGlyph(2)), (std::vector<int32>{0}));
  EXPECT_EQ(KernPartners(f.GetGlyph(2)), (std::vector<int32>{1}));
  EXPECT_EQ(f.collection.items[0], 0);
  EXPECT_TRUE(f.undo->CanUndo(1));
  EXPECT_FALSE(f.undo->CanUndo(0));
  // Extra cells follow their glyphs rather than the index, so the chart looks the same after a
  // reorder.
  EXPECT_EQ(CellNames(f, 256, 258), (std::vector<std::string>{"g0", "g1", "g2"}));
  int32 bad[3] = {0, 0, 1};  // not a permutation: refused
  f.ReorderGlyphs(bad);
  EXPECT_EQ(Names(f), (std::vector<std::string>{"g2", "g0", "g1"}));
  // A null order has to return without being read.
  f.ReorderGlyphs(nullptr);
}

TEST_F(MovesTest, MovingAGlyphSlidesTheOthers) {
  Fill(7);
  // The references cover each case of a move from 2 to 5: the moved glyph (2), glyphs that slide
  // (4 and 5) and one outside the range (1).
  AddComponent(f.GetGlyph(6), 4);
  AddComponent(f.GetGlyph(6), 2);
  f.GetGlyph(0)->SetKerning(5, 10, 0, 1, 0);
  f.GetGlyph(0)->SetKerning(1, 11, 0, 1, 0);
  // Snapshots and the collection follow their glyphs.
  f.undo->Remember(f.GetGlyph(2), 2, 1);
  *f.collection.At(0) = 2;
  *f.collection.At(1) = 3;
  f.chartMode = kChartGlyphOrder;
  f.UpdateCellMap();
  f.changeHook = RecordingHook;
  // Glyphs 3, 4 and 5 each slide down one to close the gap, while 0, 1 and 6 stay.
  EXPECT_EQ(f.MoveCellGlyph(2, 5, 0), 1);
  EXPECT_TRUE(f.undo->CanUndo(5));
  EXPECT_FALSE(f.undo->CanUndo(2));
  EXPECT_EQ(std::vector<int32>(f.collection.items, f.collection.items + f.collection.count),
            (std::vector<int32>{5, 2}));
  // The moved glyph is reported first, then the sliding ones, each going to the index the one
  // before it left.
  EXPECT_EQ(HookLog(), (std::vector<HookCall>{Moved(2, 5), Moved(3, 2), Moved(4, 3), Moved(5, 4)}));
  EXPECT_EQ(Names(f), (std::vector<std::string>{"g0", "g1", "g3", "g4", "g5", "g2", "g6"}));
  // The component list keeps its own order: 4 became 3, and 2 became 5.
  EXPECT_EQ(Components(f.GetGlyph(6)), (std::vector<int32>{3, 5}));
  EXPECT_EQ(KernPartners(f.GetGlyph(0)), (std::vector<int32>{4, 1}));
  EXPECT_EQ(f.modified, 1);
  HookLog().clear();
  f.MoveGlyph(5, 2);  // and back
  // In this direction the glyphs slide up, so they are reported from the high end: 4 to 5 first,
  // then 3 to 4, then 2 to 3.
  EXPECT_EQ(HookLog(), (std::vector<HookCall>{Moved(5, 2), Moved(4, 5), Moved(3, 4), Moved(2, 3)}));
  EXPECT_EQ(Names(f), (std::vector<std::string>{"g0", "g1", "g2", "g3", "g4", "g5", "g6"}));
  EXPECT_EQ(Components(f.GetGlyph(6)), (std::vector<int32>{4, 2}));
  HookLog().clear();
  // A move onto itself counts as success but reports nothing.
  EXPECT_EQ(f.MoveGlyph(3, 3), 1);
  EXPECT_TRUE(HookLog().empty());
}

TEST_F(MovesTest, DeletingCellsRenumbersAndReports) {
  Fill(5);
  AddComponent(f.GetGlyph(4), 3);
  AddComponent(f.GetGlyph(4), 1);
  // Gives g1 an outline node, so that its use in g4 leaves something to find when g1 is deleted.
  AddNode(f.GetGlyph(1), nMOVE, {SPOINT(5, 5)});
  f.GetGlyph(0)->SetKerning(3, -7, 0, 1, 0);
  f.GetGlyph(0)->SetKerning(2, -8, 0, 1, 0);
  f.undo->Remember(f.GetGlyph(3), 3, 1);
  f.undo->Remember(f.GetGlyph(2), 2, 1);
  *f.collection.At(0) = 2;
  *f.collection.At(1) = 3;
  f.chartMode = kChartGlyphOrder;
  f.UpdateCellMap();
  f.changeHook = RecordingHook;
  // A null mask takes the whole cell range, here glyphs 1 and 2.
  f.DeleteCellGlyphs(1, 2, nullptr);
  // Renumbered comes first with the full map from old to new index, -1 meaning deleted. Then one
  // Moved follows for each index that changed; glyph 0 kept its place and gets none.
  EXPECT_EQ(HookLog(), (std::vector<HookCall>{Renumbered({0, -1, -1, 1, 2}), Moved(1, -1),
                                              Moved(2, -1), Moved(3, 1), Moved(4, 2)}));
  EXPECT_EQ(Names(f), (std::vector<std::string>{"g0", "g3", "g4"}));
  EXPECT_EQ(Components(f.GetGlyph(2)), (std::vector<int32>{1}));  // g1 turned into outlines
  // The one node copied from g1; the component on g3 stays a reference, renumbered from 3 to 1.
  EXPECT_EQ(f.GetGlyph(2)->count, 1);
  EXPECT_EQ(KernPartners(f.GetGlyph(0)), (std::vector<int32>{1}));
  // The snapshot of g3 moved from key 3 to 1. The one of g2 went with its glyph, so key 2, now g4,
  // has nothing to undo.
  EXPECT_TRUE(f.undo->CanUndo(1));
  EXPECT_FALSE(f.undo->CanUndo(2));
  EXPECT_EQ(std::vector<int32>(f.collection.items, f.collection.items + f.collection.count),
            (std::vector<int32>{1}));
}

TEST_F(MovesTest, DeletingWithASelectionMask) {
  Fill(40);
  f.chartMode = kChartGlyphOrder;
  f.UpdateCellMap();
  uint32 mask[2] = {0, 0};
  mask[0] |= 1u << 3;
  // The mask holds 32 cells a word, so cell 33 is bit 1 of the second word.
  mask[1] |= 1u << (33 - 32);
  f.DeleteCellGlyphs(0, 39, mask);
  EXPECT_EQ(f.GlyphCount(), 38);
  EXPECT_STREQ(f.GetGlyph(3)->GetName(), "g4");
  // Both deleted glyphs, g3 and g33, lie before g34, which moves from 34 to 32.
  EXPECT_STREQ(f.GetGlyph(32)->GetName(), "g34");
}

TEST_F(MovesTest, DeletingOneOfTwoUnicodeCellsKeepsTheGlyph) {
  Put(f, MakeGlyph("A", {0x41, 0x42}));
  Put(f, MakeGlyph("C", {0x43}));
  f.chartMode = kChartUnicodeRange;
  f.firstCode = 0x41;
  f.lastCode = 0x5A;
  f.UpdateCellMap();
  f.changeHook = RecordingHook;
  // Cell 1 is 0x41 + 1 = 0x42. The glyph still has 0x41, so just the value goes.
  f.DeleteCellGlyphs(1, 1, nullptr);
  EXPECT_EQ(f.GlyphCount(), 2);
  EXPECT_EQ(Unicodes(f.GetGlyph(0)), (std::vector<int32>{0x41}));
  EXPECT_TRUE(HookLog().empty());  // nothing renumbered
  f.UpdateCellMap();
  // A has only 0x41 by now, so the range covers A, an empty cell and C. Each glyph loses its last
  // value and is deleted.
  f.DeleteCellGlyphs(0, 2, nullptr);  // both cells of A and the one of C
  EXPECT_EQ(f.GlyphCount(), 0);
  EXPECT_EQ(HookLog(), (std::vector<HookCall>{Renumbered({-1, -1}), Moved(0, -1), Moved(1, -1)}));
}

TEST_F(MovesTest, DroppingInTheEncodingChart) {
  Put(f, MakeGlyph("A", {0x41}));
  Put(f, MakeGlyph("B", {0x42}));
  Put(f, MakeGlyph("odd"));
  f.UpdateCellMap();
  // Onto a taken cell without replacing: the other glyph goes to the end.
  EXPECT_EQ(f.MoveCellGlyph(65, 66, 0), 1);
  EXPECT_EQ(f.GetCellGlyphIndex(66), 0);
  EXPECT_EQ(f.GetCellGlyphIndex(65), -1);
  EXPECT_EQ(f.lastCell, 257);
  EXPECT_EQ(f.GetCellGlyphIndex(257), 1);
  EXPECT_STREQ(f.GetGlyph(1)->GetName(), "_257");
  // Onto an empty regular cell, renaming: the glyph takes the cell's name.
  EXPECT_EQ(f.MoveCellGlyph(256, 67, kMoveRename | kMoveRemoveSource), 1);
  EXPECT_STREQ(f.GetGlyph(2)->GetName(), "C");
  EXPECT_EQ(f.GetCellGlyphIndex(67), 2);
  EXPECT_EQ(f.lastCell, 256);  // the extra cell was removed
  // Nothing in either cell.
  EXPECT_EQ(f.MoveCellGlyph(100, 101, 0), 0);
  // A target far past the end is the next new cell, not a huge chart.
  EXPECT_EQ(f.MoveCellGlyph(66, 100000000, 0), 1);
  EXPECT_EQ(f.lastCell, 257);
  EXPECT_EQ(f.GetCellGlyphIndex(257), 0);
  EXPECT_LT(f.cellMap->count, 1000);
}

TEST_F(MovesTest, DroppingWithReplaceDeletesTheTarget) {
  Put(f, MakeGlyph("A"));
  Put(f, MakeGlyph("B"));
  Put(f, MakeGlyph("C"));
  AddComponent(f.GetGlyph(2), 0);
  f.UpdateCellMap();
  f.changeHook = RecordingHook;
  // C takes the place and name of A. Deleting A shifts B to 0 and C to 1, and the component in C
  // that used A is dissolved.
  EXPECT_EQ(f.MoveCellGlyph(67, 65, kMoveReplace | kMoveRename), 1);
  EXPECT_EQ(Names(f), (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(f.GetCellGlyphIndex(65), 1);
  EXPECT_EQ(f.GetCellGlyphIndex(66), 0);
  EXPECT_EQ(f.GetCellGlyphIndex(67), -1);
  EXPECT_TRUE(Components(f.GetGlyph(1)).empty());
  // Removed names the old index before any Moved call is made. Unlike DeleteCellGlyphs, this path
  // sends no Renumbered.
  EXPECT_EQ(HookLog(), (std::vector<HookCall>{Removed(0), Moved(0, -1), Moved(1, 0), Moved(2, 1)}));
}

TEST_F(MovesTest, DroppingWithEncodingChange) {
  Put(f, MakeGlyph("special"));
  f.UpdateCellMap();
  f.SetEncoding(0);  // the font's own encoding
  f.UpdateCellMap();
  // With the encoding change the renaming works the other way round: the glyph keeps its name and
  // entry 66 of the encoding takes it.
  EXPECT_EQ(f.MoveCellGlyph(256, 66, kMoveRename | kMoveChangeEncoding), 1);
  EXPECT_STREQ(f.GetGlyph(0)->GetName(), "special");
  EXPECT_STREQ(f.encoding->GetName(66), "special");
  EXPECT_STREQ(f.ownEncoding->GetName(66), "special");
  EXPECT_EQ(f.GetCellGlyphIndex(66), 0);
}

TEST_F(MovesTest, MovingBetweenUnicodeCells) {
  Put(f, MakeGlyph("A", {0x41}));
  Put(f, MakeGlyph("B", {0x42}));
  Put(f, MakeGlyph("D", {0x44, 0x45}));
  f.chartMode = kChartUnicodeRange;
  f.firstCode = 0x41;
  f.lastCode = 0x5A;
  f.UpdateCellMap();
  // To an empty cell: the glyph changes its value.
  EXPECT_EQ(f.MoveUnicodeCell(0, 2, 0), 1);
  EXPECT_EQ(Unicodes(f.GetGlyph(0)), (std::vector<int32>{0x43}));
  EXPECT_EQ(f.GetCellGlyphIndex(2), 0);
  EXPECT_EQ(f.GetCellGlyphIndex(0), -1);
  // Keeping the source: the glyph gains the target's value.
  EXPECT_EQ(f.MoveUnicodeCell(2, 5, kMoveKeepSource), 1);
  EXPECT_EQ(Unicodes(f.GetGlyph(0)), (std::vector<int32>{0x43, 0x46}));
  // Onto another glyph: that glyph gets a private code at the end.
  EXPECT_EQ(f.MoveUnicodeCell(5, 1, 0), 1);
  EXPECT_EQ(Unicodes(f.GetGlyph(0)), (std::vector<int32>{0x43, 0x42}));
  // The private code lives in the cell map alone; the glyph itself has no value.
  EXPECT_TRUE(Unicodes(f.GetGlyph(1)).empty());
  EXPECT_EQ(f.GetCellGlyphIndex(1), 0);
  EXPECT_EQ(f.GetCellGlyphIndex(f.lastCell), 1);
  // With replacing onto a glyph of two values: only the value moves.
  f.changeHook = RecordingHook;
  // Cell 2 to 3 turns 0x43 into 0x44, taken from D, which lives on with 0x45.
  EXPECT_EQ(f.MoveUnicodeCell(2, 3, kMoveReplace), 1);
  EXPECT_EQ(Unicodes(f.GetGlyph(2)), (std::vector<int32>{0x45}));
  EXPECT_EQ(f.GetCellGlyphIndex(3), 0);
  EXPECT_TRUE(HookLog().empty());
  // ... and onto a glyph of one value: that glyph is removed.
  EXPECT_EQ(f.MoveUnicodeCell(3, 4, kMoveReplace), 1);
  EXPECT_EQ(Names(f), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(f.GetCellGlyphIndex(4), 0);
  EXPECT_EQ(HookLog(), (std::vector<HookCall>{Removed(2), Moved(2, -1)}));
  EXPECT_EQ(f.MoveUnicodeCell(20, 21, 0), 0);
  // Source equal to target succeeds even though cell 20 is empty.
  EXPECT_EQ(f.MoveUnicodeCell(20, 20, 0), 1);
}

TEST_F(MovesTest, RemovingACellsUnicodeValue) {
  Put(f, MakeGlyph("A", {0x41, 0x42}));
  f.chartMode = kChartUnicodeRange;
  f.firstCode = 0x41;
  f.lastCode = 0x5A;
  f.UpdateCellMap();
  EXPECT_EQ(f.RemoveCellUnicode(1), 0);
  EXPECT_EQ(Unicodes(f.GetGlyph(0)), (std::vector<int32>{0x41}));
  EXPECT_EQ(f.GetCellGlyphIndex(1), -1);
  // Losing its last value does not delete the glyph; it moves to an extra cell.
  EXPECT_EQ(f.RemoveCellUnicode(0), 0);
  EXPECT_TRUE(Unicodes(f.GetGlyph(0)).empty());
  EXPECT_EQ(f.GetCellGlyphIndex(f.lastCell), 0);  // under a private code
  EXPECT_EQ(f.RemoveCellUnicode(7), -1);
  EXPECT_EQ(f.RemoveCellUnicode(-1), -1);
}

TEST_F(MovesTest, ReencodingByNames) {
  Put(f, MakeGlyph("A"));
  Put(f, MakeGlyph("B"));
  Put(f, MakeGlyph("Alpha"));
  f.UpdateCellMap();
  // Indexed by code; a null entry gives no name for that code.
  std::vector<char*> names(256, nullptr);
  names[65] = const_cast<char*>("Alpha");
  names[66] = const_cast<char*>("B");
  f.changeHook = RecordingHook;
  // With true, the names are exchanged: glyph 0 becomes Alpha and the former Alpha gets the freed
  // name A.
  EXPECT_EQ(f.ApplyEncodingNames(names.data(), 256, true), 1);
  EXPECT_EQ(Names(f), (std::vector<std::string>{"Alpha", "B", "A"}));
  names[65] = const_cast<char*>("B");
  names[66] = nullptr;
  // With false, glyph 0 takes B and the former owner falls back to a default name.
  f.ApplyEncodingNames(names.data(), 256, false);
  EXPECT_STREQ(f.GetGlyph(0)->GetName(), "B");
  EXPECT_STREQ(f.GetGlyph(1)->GetName(), "NULL");  // the default name of index 1
  EXPECT_EQ(f.ApplyEncodingNames(nullptr, 0, false), 0);
  EXPECT_TRUE(HookLog().empty());  // names change, indices do not
  int32 i;
  EXPECT_TRUE(f.FindGlyph("B", &i, true));
  EXPECT_EQ(i, 0);
}

TEST_F(MovesTest, ReencodingByCodePage) {
  Put(f, MakeGlyph("A", {0x41}));
  Put(f, MakeGlyph("x", {0x391}));
  Put(f, MakeGlyph("y", {0x392, 0x393}));
  // Skips the first entry, so that the index into the table is the character code.
  const uint16* latin = BuiltinEncodingTable(0) + 1;
  f.codepageTable = latin;
  f.chartMode = kChartCodepage;
  // The chart is built with the old table, which puts glyph A in cell 0x41; the new table then
  // says which value that cell gets.
  f.UpdateCellMap();
  std::vector<uint16> table(latin, latin + 256);
  table[0x41] = 0x391;  // A takes Alpha's value from glyph x
  f.changeHook = RecordingHook;
  f.ApplyCodePageUnicodes(table.data(), 0);
  EXPECT_TRUE(HookLog().empty());
  EXPECT_EQ(f.modified, 1);
  EXPECT_EQ(Unicodes(f.GetGlyph(0)), (std::vector<int32>{0x391}));
  EXPECT_TRUE(Unicodes(f.GetGlyph(1)).empty());
  table[0x41] = 0x392;
  f.ApplyCodePageUnicodes(table.data(), kMoveKeepSource);  // A keeps its old value
  EXPECT_EQ(Unicodes(f.GetGlyph(0)), (std::vector<int32>{0x391, 0x392}));
  // Only the value that was taken is lost; 0x393 stays with y.
  EXPECT_EQ(Unicodes(f.GetGlyph(2)), (std::vector<int32>{0x393}));
}

}  // namespace
