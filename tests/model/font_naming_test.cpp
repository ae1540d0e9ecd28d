// Default and unique glyph names, adding and placing glyphs in each chart
// mode, renaming, and the hook calls these make.
#include <gtest/gtest.h>

#include "model/clock.h"
#include "model/strings.h"
#include "model/undostore.h"
#include "opentype/otfeaturefile.h"
#include "tests/model/font_fixture.h"
#include "tests/support/scoped_engine_hooks.h"

using namespace fonttest;

namespace {

class NamingTest : public ::testing::Test {
 protected:
  Tables tables;
  FONT f;
  void SetUp() override { HookLog().clear(); }
};

TEST_F(NamingTest, DefaultNames) {
  EXPECT_EQ(f.MakeDefaultGlyphName(0, false), ".notdef");
  EXPECT_EQ(f.MakeDefaultGlyphName(1, false), "NULL");
  EXPECT_EQ(f.MakeDefaultGlyphName(2, false), "CR");
  EXPECT_EQ(f.MakeDefaultGlyphName(3, false), "_3");
  EXPECT_EQ(f.MakeDefaultGlyphName(26, true), "_001Ah");
  Put(f, MakeGlyph(".notdef"));
  Put(f, MakeGlyph("NULL"));
  Put(f, MakeGlyph("CR"));
  EXPECT_EQ(f.MakeDefaultGlyphName(0, false), "_0");
  EXPECT_EQ(f.MakeDefaultGlyphName(1, false), "_1");
  EXPECT_EQ(f.MakeDefaultGlyphName(2, false), "_2");
  std::string r = f.MakeDefaultGlyphName(-1, false);  // random: 0..4096
  ASSERT_EQ(r[0], '_');
  int v = std::atoi(r.c_str() + 1);
  EXPECT_TRUE(v >= 0 && v <= 4096) << r;
}

TEST_F(NamingTest, TheNameFormatIsFontDataNotAPrintfFormat) {
  struct {
    const char* format;
    int32 number;
    const char* expected;
  } cases[] = {
      {"_%u", 7, "_7"},        {"g%04d", 42, "g0042"},  {"x%X", 255, "xFF"},
      {"%s%n%p", 5, "%s%n%p"}, {"a%%%d", 3, "a%3"},     {"%d-%d", 9, "9-%d"},
      {"%99999d", 5, "%99999d"},
  };
  for (auto& c : cases) {
    std::snprintf(f.glyphNameFormat, sizeof f.glyphNameFormat, "%s", c.format);
    EXPECT_EQ(f.MakeDefaultGlyphName(c.number, false), c.expected) << c.format;
  }
}

TEST_F(NamingTest, UniqueAndNumberedNames) {
  Put(f, MakeGlyph("_5"));
  Put(f, MakeGlyph("_6"));
  std::string s;
  EXPECT_EQ(f.MakeUniqueGlyphName(5, &s, false), 8);
  EXPECT_EQ(s, "_7");
  EXPECT_EQ(f.MakeUniqueGlyphName(9, &s, false), 10);
  EXPECT_EQ(s, "_9");
  struct {
    const char* name;
    const char* expected;
  } cases[] = {{"a", "a.001"}, {"a.001", "a.002"}, {"a.xyz", "a.xyz.001"}, {"b.009", "b.010"},
               {".007", ".007.008"}, {"c.1", "c.1.001"}};
  for (auto& c : cases) EXPECT_EQ(f.MakeNumberedName(c.name), c.expected) << c.name;
  Put(f, MakeGlyph("a.001"));
  EXPECT_EQ(f.MakeNumberedName("a"), "a.002");
}

TEST_F(NamingTest, UniqueNamesEndWhenEveryRandomNumberIsTaken) {
  // Past 17 retries the numbers are drawn at random from 0..4096; a font
  // that has every one of them still gets a name.
  for (int i = 0; i <= 4200; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "_%d", i);
    Put(f, MakeGlyph(name));
  }
  // A fixed clock, so the draws are the same on every run.
  ScopedEngineHooks<wallclock::HOOKS> clock{wallclock::Hooks()};
  clock->now = [] { return std::time_t(1); };
  std::string s;
  int32 next = f.MakeUniqueGlyphName(10, &s, false);
  int32 i;
  EXPECT_FALSE(f.FindGlyph(s.c_str(), &i, true)) << s;
  EXPECT_GT(next, 4200);
  // Every draw is taken, so the counted number runs on to the first free one.
  EXPECT_EQ(s, "_4201");
  EXPECT_EQ(next, 4202);

  // With numbers 10..27 taken, the 18th retry draws: from seed 1 the
  // generator's first number is 16838, which scales to 2104 of 0..4096; from
  // seed 20261219 it is 23504, 2938. The counted number is the one retried.
  FONT g;
  for (int n = 10; n <= 27; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "_%d", n);
    Put(g, MakeGlyph(name));
  }
  EXPECT_EQ(g.MakeUniqueGlyphName(10, &s, false), 29);
  EXPECT_EQ(s, "_2104");
  EXPECT_EQ(g.MakeUniqueGlyphName(10, &s, false), 29);
  EXPECT_EQ(s, "_2104");  // the seed is taken afresh on each call
  clock->now = [] { return std::time_t(20261219); };
  EXPECT_EQ(g.MakeUniqueGlyphName(10, &s, false), 29);
  EXPECT_EQ(s, "_2938");
}

TEST_F(NamingTest, AddingToTheEncodingChartMovesTheOldGlyphAside) {
  Put(f, MakeGlyph("A", {0x41}));
  Put(f, MakeGlyph("B", {0x42}));
  f.UpdateCellMap();
  f.changeHook = RecordingHook;
  int32 n = f.AddGlyph(NewGlyph("A", {}, 1, 650), 0);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(f.GetCellGlyphIndex(65), 2);
  EXPECT_EQ(Unicodes(f.GetGlyph(2)), (std::vector<int32>{0x41}));  // renewed from its name
  EXPECT_EQ(f.lastCell, 256);
  EXPECT_EQ(f.GetCellGlyphIndex(256), 0);
  EXPECT_STREQ(f.GetGlyph(0)->GetName(), "_256");
  EXPECT_TRUE(Unicodes(f.GetGlyph(0)).empty());
  EXPECT_EQ(f.modified, 1);
  EXPECT_TRUE(HookLog().empty());
}

TEST_F(NamingTest, ReplacingInTheEncodingChartOverwritesTheGlyphInPlace) {
  Put(f, MakeGlyph("A", {0x41}));
  GLYPH* user = MakeGlyph("Aacute");
  AddComponent(user, 0);
  Put(f, MakeGlyph("B"));
  Put(f, user);
  GLYPH* other = MakeGlyph("Agrave");
  AddComponent(other, 0);
  Put(f, other);
  f.UpdateCellMap();
  GLYPH* old = f.GetGlyph(0);
  f.undo->Remember(old, 0, 1);
  f.undo->Remember(f.GetGlyph(1), 1, 1);
  *f.collection.At(0) = 0;
  *f.collection.At(1) = 1;
  f.changeHook = RecordingHook;
  int32 r = f.AddGlyph(NewGlyph("A", {}, 1, 777), kPlaceReplace);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(f.GetGlyph(0), old);  // the same object
  EXPECT_EQ(old->metrics[0].x, 777);
  EXPECT_EQ(f.GlyphCount(), 4);
  EXPECT_EQ(Unicodes(old), (std::vector<int32>{0x41}));
  EXPECT_EQ(HookLog(), (std::vector<HookCall>{Removed(0), UsesReplaced(2), UsesReplaced(3)}));
  EXPECT_FALSE(f.undo->CanUndo(0));
  EXPECT_TRUE(f.undo->CanUndo(1));
  EXPECT_EQ(f.collection.count, 1);
  EXPECT_EQ(f.collection.items[0], 1);
}

TEST_F(NamingTest, AddingToAUnicodeChartTakesTheValueFromItsOwner) {
  Put(f, MakeGlyph("A", {0x41}));
  f.chartMode = kChartUnicodeRange;
  f.firstCode = 0x41;
  f.lastCode = 0x5A;
  f.UpdateCellMap();
  int32 n = f.AddGlyph(NewGlyph(nullptr, {0x41}), 0);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(f.GetCellGlyphIndex(0), 1);
  EXPECT_TRUE(Unicodes(f.GetGlyph(0)).empty());
  // The old glyph shows under a private code in a new cell.
  EXPECT_EQ(f.lastCell, 26);
  EXPECT_EQ(f.cellMap->items[26], 0xE000);
  EXPECT_EQ(f.GetCellGlyphIndex(26), 0);
  // Named from its value: the standard name is taken, the uni name is not.
  EXPECT_STREQ(f.GetGlyph(1)->GetName(), "uni0041");
  EXPECT_STREQ(f.GetGlyph(0)->GetName(), "A");

  // As a new glyph: the newcomer gives the value up instead.
  int32 m = f.AddGlyph(NewGlyph("A", {0x41}), kPlaceAsNew);
  EXPECT_EQ(m, 2);
  EXPECT_TRUE(Unicodes(f.GetGlyph(2)).empty());
  EXPECT_STREQ(f.GetGlyph(2)->GetName(), "A.001");
  EXPECT_EQ(f.GetCellGlyphIndex(0), 1);
  EXPECT_EQ(f.GetCellGlyphIndex(f.lastCell), 2);  // under a private code of its own
}

TEST_F(NamingTest, ReplacingInAUnicodeChartRemovesTheOwner) {
  Put(f, MakeGlyph("A", {0x41}));
  Put(f, MakeGlyph("B", {0x42}));
  Put(f, MakeGlyph("C", {0x43}));
  AddComponent(f.GetGlyph(2), 1);
  f.chartMode = kChartUnicodeRange;
  f.firstCode = 0x41;
  f.lastCode = 0x5A;
  f.UpdateCellMap();
  f.changeHook = RecordingHook;
  int32 n = f.AddGlyph(NewGlyph("Bnew", {0x42}), kPlaceReplace);
  EXPECT_EQ(HookLog(), (std::vector<HookCall>{Removed(1)}));
  EXPECT_EQ(n, 2);
  EXPECT_EQ(Names(f), (std::vector<std::string>{"A", "C", "Bnew"}));
  EXPECT_EQ(f.GetCellGlyphIndex(1), 2);
  EXPECT_EQ(f.GetCellGlyphIndex(2), 1);
  EXPECT_EQ(f.GetCellGlyphIndex(0), 0);
}

TEST_F(NamingTest, AddingToTheGlyphOrderChart) {
  Put(f, MakeGlyph("A", {0x41}));
  f.chartMode = kChartGlyphOrder;
  f.UpdateCellMap();
  int32 n = f.AddGlyph(NewGlyph("B", {0x42}), 0);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(Unicodes(f.GetGlyph(1)), (std::vector<int32>{0x42}));  // nobody else has it
  n = f.AddGlyph(NewGlyph("A", {0x41, 0x43}), 0);
  EXPECT_STREQ(f.GetGlyph(n)->GetName(), "A.001");
  EXPECT_TRUE(Unicodes(f.GetGlyph(n)).empty());  // one value was taken: all go
  EXPECT_EQ(f.lastCell, 2);
  EXPECT_EQ(f.GetCellGlyphIndex(2), 2);
  n = f.AddGlyph(NewGlyph(nullptr), 0);
  EXPECT_STREQ(f.GetGlyph(n)->GetName(), "_3");
}

TEST_F(NamingTest, AddingWithoutAChartAppends) {
  Put(f, MakeGlyph("A"));
  EXPECT_EQ(f.AddGlyph(NewGlyph("A"), 0), 1);
  EXPECT_EQ(f.AddGlyph(nullptr, 0), -1);
  EXPECT_EQ(f.PutGlyph(3, nullptr, 0), -1);
  // A glyph without a name is named from its values; a taken standard name
  // falls back to the uni name.
  int32 n = f.AddGlyph(NewGlyph(nullptr, {0xE9}), 0);
  EXPECT_STREQ(f.GetGlyph(n)->GetName(), "eacute");
  n = f.AddGlyph(NewGlyph(nullptr, {0xE9, 0x41}), 0);
  EXPECT_STREQ(f.GetGlyph(n)->GetName(), "uni0041");
  n = f.AddNewGlyph("space");
  EXPECT_EQ(f.GetGlyph(n)->metrics[0].x, 500);
  int16 widths[1] = {321};
  n = f.AddNewGlyph("x", widths);
  EXPECT_EQ(f.GetGlyph(n)->metrics[0].x, 321);
}

TEST_F(NamingTest, PuttingIntoEmptyAndTakenEncodingCells) {
  Put(f, MakeGlyph("A", {0x41}));
  f.UpdateCellMap();
  // An empty regular cell names the glyph after the encoding.
  int32 n = f.PutGlyph(66, NewGlyph("whatever", {0x1234}), 0);
  EXPECT_STREQ(f.GetGlyph(n)->GetName(), "B");
  EXPECT_EQ(Unicodes(f.GetGlyph(n)), (std::vector<int32>{0x42}));
  EXPECT_EQ(f.GetCellGlyphIndex(66), n);
  // A cell after the last one: a listed name is made unique.
  n = f.PutGlyph(300, NewGlyph("C"), 0);
  EXPECT_STREQ(f.GetGlyph(n)->GetName(), "_256");
  EXPECT_EQ(f.lastCell, 256);
  // A taken cell without replacing: the old glyph moves to a new cell.
  n = f.PutGlyph(65, NewGlyph("Z"), 0);
  EXPECT_STREQ(f.GetGlyph(n)->GetName(), "A");
  EXPECT_STREQ(f.GetGlyph(0)->GetName(), "_257");
  EXPECT_EQ(f.GetCellGlyphIndex(257), 0);
  EXPECT_EQ(f.GetCellGlyphIndex(65), n);
}

TEST_F(NamingTest, PuttingIntoAUnicodeCell) {
  Put(f, MakeGlyph("A", {0x41}));
  f.chartMode = kChartUnicodeRange;
  f.firstCode = 0x41;
  f.lastCode = 0x5A;
  f.UpdateCellMap();
  int32 n = f.PutGlyph(2, NewGlyph(nullptr), 0);  // empty cell U+0043
  EXPECT_STREQ(f.GetGlyph(n)->GetName(), "C");
  EXPECT_EQ(Unicodes(f.GetGlyph(n)), (std::vector<int32>{0x43}));
  EXPECT_EQ(f.GetCellGlyphIndex(2), n);
  // Onto glyph A without replacing: A gives the cell up.
  n = f.PutGlyph(0, NewGlyph("new"), 0);
  EXPECT_STREQ(f.GetGlyph(n)->GetName(), "A");
  EXPECT_EQ(Unicodes(f.GetGlyph(n)), (std::vector<int32>{0x41}));
  EXPECT_TRUE(Unicodes(f.GetGlyph(0)).empty());
  EXPECT_EQ(f.GetCellGlyphIndex(0), n);
  EXPECT_EQ(f.GetCellGlyphIndex(f.lastCell), 0);
  // Onto it with replacing: the glyph object stays and keeps the code.
  GLYPH* target = f.GetGlyph(n);
  int32 r = f.PutGlyph(0, NewGlyph("x", {}, 1, 999), kPlaceReplace);
  EXPECT_EQ(r, n);
  EXPECT_EQ(f.GetGlyph(r), target);
  EXPECT_EQ(target->metrics[0].x, 999);
  EXPECT_EQ(Unicodes(target), (std::vector<int32>{0x41}));
}

TEST_F(NamingTest, PuttingIntoTheGlyphOrderChart) {
  for (const char* n : {"g0", "g1", "g2", "g3"}) Put(f, MakeGlyph(n));
  AddComponent(f.GetGlyph(3), 2);
  AddComponent(f.GetGlyph(3), 1);
  f.GetGlyph(0)->SetKerning(3, -10, 0, 1, 0);
  f.undo->Remember(f.GetGlyph(2), 2, 1);
  *f.collection.At(0) = 3;
  f.chartMode = kChartGlyphOrder;
  f.UpdateCellMap();
  // Replacing glyph 1: the others keep their indices and references.
  int32 r = f.PutGlyph(1, NewGlyph("new", {0x41}), kPlaceReplace);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(f.GlyphCount(), 4);
  EXPECT_STREQ(f.GetGlyph(1)->GetName(), "NULL");  // the default name of index 1
  EXPECT_TRUE(Unicodes(f.GetGlyph(1)).empty());
  EXPECT_EQ(Components(f.GetGlyph(3)), (std::vector<int32>{2}));  // g1 was decomposed
  EXPECT_EQ(KernPartners(f.GetGlyph(0)), (std::vector<int32>{3}));
  EXPECT_TRUE(f.undo->CanUndo(2));
  EXPECT_EQ(f.collection.items[0], 3);
  // Without replacing: appended, then swapped into place.
  f.changeHook = RecordingHook;
  r = f.PutGlyph(0, NewGlyph("other"), 0);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(f.GlyphCount(), 5);
  EXPECT_STREQ(f.GetGlyph(4)->GetName(), "g0");
  EXPECT_EQ(KernPartners(f.GetGlyph(4)), (std::vector<int32>{3}));
  EXPECT_EQ(HookLog(), (std::vector<HookCall>{Moved(4, 5), Moved(0, 4), Moved(5, 0)}));
}

TEST_F(NamingTest, RenamingResolvesClashes) {
  Put(f, MakeGlyph("a", {0x61}));
  Put(f, MakeGlyph("b", {0x62, 0x63}));
  Put(f, MakeGlyph("c"));
  Put(f, MakeGlyph("d", {0x64}));
  int32 values[2] = {0x62, 0x64};
  EXPECT_EQ(f.RenameGlyph(2, "a", 2, values, 0), 1);
  EXPECT_STREQ(f.GetGlyph(0)->GetName(), ".notdef");  // the default name of index 0
  EXPECT_STREQ(f.GetGlyph(2)->GetName(), "a");
  EXPECT_EQ(Unicodes(f.GetGlyph(2)), (std::vector<int32>{0x62, 0x64}));
  EXPECT_EQ(Unicodes(f.GetGlyph(1)), (std::vector<int32>{0x63}));
  EXPECT_TRUE(Unicodes(f.GetGlyph(3)).empty());
  int32 i;
  EXPECT_TRUE(f.FindGlyph("a", &i, true));
  EXPECT_EQ(i, 2);
  EXPECT_EQ(f.GlyphByUnicode(0x64), 2);
}

TEST_F(NamingTest, RenamingWithReplaceRemovesTheOthersAndReportsMoves) {
  Put(f, MakeGlyph("a", {0x61}));
  Put(f, MakeGlyph("b", {0x62}));
  Put(f, MakeGlyph("c"));
  Put(f, MakeGlyph("d", {0x64, 0x65}));
  f.changeHook = RecordingHook;
  int32 values[2] = {0x62, 0x64};
  f.RenameGlyph(2, "a", 2, values, kPlaceReplace);
  EXPECT_EQ(Names(f), (std::vector<std::string>{"a", "d"}));
  EXPECT_EQ(Unicodes(f.GetGlyph(0)), (std::vector<int32>{0x62, 0x64}));
  EXPECT_EQ(Unicodes(f.GetGlyph(1)), (std::vector<int32>{0x65}));
  EXPECT_EQ(HookLog(), (std::vector<HookCall>{Removed(0), Moved(0, -1), Moved(1, 0), Moved(2, 1),
                                              Moved(3, 2), Removed(0), Moved(0, -1), Moved(1, 0),
                                              Moved(2, 1)}));
}

TEST_F(NamingTest, FreeingCellPictures) {
  Put(f, MakeGlyph("a"));
  f.GetGlyph(0)->cellImage.reset(static_cast<uint8*>(std::malloc(16)));
  f.GetGlyph(0)->cellImageSize = 16;
  f.chartLook = 5;
  f.FreeGlyphCaches();
  EXPECT_EQ(f.GetGlyph(0)->cellImage, nullptr);
  EXPECT_EQ(f.chartLook, 0);
}

}  // namespace
