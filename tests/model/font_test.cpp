// The font record: construction, destruction with the change hook, copies
// of its owned parts, and the font-wide values computed from the glyphs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// The feature test sits in a nested condition because a compiler without __has_feature could not
// parse the call on the same line as the defined() test.
#define KORVANE_HAS_LSAN 1
#endif
#endif
#if !defined(KORVANE_HAS_LSAN) && defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer with this macro instead.
#define KORVANE_HAS_LSAN 1
#endif
#ifdef KORVANE_HAS_LSAN
#include <sanitizer/lsan_interface.h>
#else
// Defined as 0 rather than left undefined, so the last test of the fixture can use it directly in
// an #if.
#define KORVANE_HAS_LSAN 0
#endif

#include "model/codepage.h"
#include "model/exportsettings.h"
#include "model/guides.h"
#include "model/otdata.h"
#include "model/undostore.h"
#include "model/viewxform.h"
#include "tests/model/font_fixture.h"

using namespace fonttest;

namespace {

// The hook log outlives a single test, so it is emptied before each one; otherwise the exact log
// comparisons would see earlier calls.
class FontTest : public ::testing::Test {
 protected:
  Tables tables;
  void SetUp() override { HookLog().clear(); }
};

TEST_F(FontTest, NewFontHasTheInitialState) {
  int32 alive = FONT::LiveCount();
  {
    // The inner block ends the font's life before the live count is compared again.
    FONT f;
    EXPECT_EQ(FONT::LiveCount(), alive + 1);
    EXPECT_EQ(f.info.upm, 1000);
    EXPECT_EQ(f.ttinfo.head_units_per_em, 2048);  // TrueType defaults wait for a reader
    EXPECT_EQ(f.Masters(), 1);
    EXPECT_EQ(f.GlyphCount(), 0);
    ASSERT_NE(f.encoding, nullptr);
    EXPECT_STREQ(f.encoding->GetName(65), "A");  // standard encoding 1
    EXPECT_EQ(f.encodingNumber, 1);
    EXPECT_EQ(f.chartMode, kChartEncoding);
    EXPECT_EQ(f.chartCellCount, 256);
    EXPECT_EQ(f.lastCell, -1);
    EXPECT_EQ(f.cellMapValid, 0);
    EXPECT_EQ(f.measureDistance, 300);
    EXPECT_EQ(f.chartSelection, -1);
    EXPECT_STREQ(f.glyphNameFormat, "_%u");
    EXPECT_NE(f.undo, nullptr);
    EXPECT_EQ(f.otData, nullptr);
    EXPECT_EQ(f.modified, 0);
    EXPECT_EQ(f.GetCellGlyphIndex(0), -1);  // no chart built yet
  }
  EXPECT_EQ(FONT::LiveCount(), alive);
  // With false the font starts without an encoding, and UpdateCellMap has to supply one before it
  // can lay out the 256 cells.
  FONT bare(false);
  EXPECT_EQ(bare.encoding, nullptr);
  bare.UpdateCellMap();  // the chart makes the encoding it needs
  ASSERT_NE(bare.encoding, nullptr);
  EXPECT_EQ(bare.chartCellCount, 256);
}

TEST_F(FontTest, DestroyingTellsTheHookAboutEverySlotInOrderBeforeDeletingIt) {
  auto* f = new FONT;
  Put(*f, MakeGlyph("a"));
  Put(*f, nullptr);
  Put(*f, MakeGlyph("b"));
  // The hook is set only after the glyphs are in place, so the log holds nothing but the calls
  // made by the destructor. The empty middle slot is reported like the others.
  f->changeHook = RecordingHook;
  delete f;
  EXPECT_EQ(HookLog(), (std::vector<HookCall>{Removed(0), Removed(1), Removed(2)}));
}

TEST_F(FontTest, GlyphMovedHandsEachCallItsOwnPair) {
  FONT f;
  f.changeHook = RecordingHook;
  f.NotifyGlyphMoved(3, 9);
  // The reversed pair would show a call that reused the arguments of the one before. Without a
  // hook the call returns 0 and logs nothing.
  f.NotifyGlyphMoved(9, 3);
  EXPECT_EQ(HookLog(), (std::vector<HookCall>{Moved(3, 9), Moved(9, 3)}));
  f.changeHook = nullptr;
  EXPECT_EQ(f.NotifyGlyphMoved(1, 2), 0);
  EXPECT_EQ(HookLog().size(), 2u);
}

TEST_F(FontTest, FullNameAndGlyphAccess) {
  FONT f;
  // The name falls back in steps: full_name if set, else font_name, else null.
  EXPECT_EQ(f.GetFullName(), nullptr);
  SetString(&f.info.font_name, "Test-Regular");
  EXPECT_STREQ(f.GetFullName(), "Test-Regular");
  SetString(&f.info.full_name, "Test Regular");
  EXPECT_STREQ(f.GetFullName(), "Test Regular");
  Put(f, MakeGlyph("a"));
  EXPECT_NE(f.GetGlyph(0), nullptr);
  EXPECT_EQ(f.GetGlyph(-1), nullptr);
  EXPECT_EQ(f.GetGlyph(1), nullptr);
}

TEST_F(FontTest, DimensionsAndZones) {
  FONT f;
  MASTER_INFO& m = f.masterSet.masters[0];
  EXPECT_EQ(f.GetDimension(0, FONT::kDimAscender), 700);
  EXPECT_EQ(f.GetDimension(0, FONT::kDimDescender), -200);
  EXPECT_EQ(f.GetDimension(0, FONT::kDimXHeight), 500);
  EXPECT_EQ(f.GetDimension(0, FONT::kDimCapHeight), 700);
  // An unknown dimension or a negative master gives 0 rather than a failure.
  EXPECT_EQ(f.GetDimension(0, 6), 0);
  EXPECT_EQ(f.GetDimension(-1, FONT::kDimAscender), 0);
  // Zone indices run through the blue values first and then the other blues. With counts 4 and 2,
  // index 2 is 500, index 4 is the first other blue, -220, and index 6 is past the end and gives
  // 0.
  f.info.blue_values_num = 4;
  f.info.other_blues_num = 2;
  int32 blues[4] = {-15, 0, 500, 515};
  int32 others[2] = {-220, -200};
  std::copy(blues, blues + 4, m.blue_values);
  std::copy(others, others + 2, m.other_blues);
  EXPECT_EQ(f.GetZoneValue(0, 2), 500);
  EXPECT_EQ(f.GetZoneValue(0, 4), -220);
  EXPECT_EQ(f.GetZoneValue(0, 6), 0);
  EXPECT_EQ(f.GetZoneValue(0, -1), 0);

  VIEWXFORM view;  // no screen mapping: font units are pixels
  view.master = 0;
  // 502 is 2 units from the zone value 500, within the tolerance of 3 passed to HitZone, and the
  // result is the zone index 2.
  IPOINT near500(10, 502);
  EXPECT_EQ(f.HitZone(&view, 3, &near500), -1);  // zones not shown
  view.flags = VIEWXFORM::kShowZones;
  EXPECT_EQ(f.HitZone(&view, 3, &near500), 2);
  IPOINT near_220(0, -221);
  EXPECT_EQ(f.HitZone(&view, 3, &near_220), 4);  // other blues after the blue values
  view.master = -1;
  EXPECT_EQ(f.HitZone(&view, 3, &near500), -1);  // a blend shows no zones

  view.master = 0;
  view.flags = VIEWXFORM::kShowVerticalMetrics;
  IPOINT nearXHeight(0, 497);
  EXPECT_EQ(f.HitDimension(&view, &nearXHeight), FONT::kDimXHeight);
  // Ascender and cap height are both 700, so 703 is equally near to both and only the order of
  // testing decides.
  IPOINT nearAscender(0, 703);
  EXPECT_EQ(f.HitDimension(&view, &nearAscender),
            FONT::kDimAscender);  // ascender tested before cap height
  IPOINT far(0, 300);
  EXPECT_EQ(f.HitDimension(&view, &far), -1);
  int first, last;
  // Master -1 stands for all masters, here just 0 to 0. Another number comes back as both ends
  // without being checked against the master count: 3 is returned although the font has one
  // master.
  f.GetMasterRange(-1, &first, &last);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 0);
  f.GetMasterRange(3, &first, &last);
  EXPECT_EQ(first, 3);
  EXPECT_EQ(last, 3);
}

// The first font has all 27 weighted glyphs, the second lacks most of them, and the third has no
// glyphs, so each way of computing the average is taken.
TEST_F(FontTest, AverageWidthUsesTheOs2WeightingOnlyForACompleteAlphabet) {
  FONT f;
  // a..z and space: the weighted mean.
  const char* letters = "abcdefghijklmnopqrstuvwxyz";
  int64 weighted = 0;
  // Weights for a to z and then space. They add up to 1000, which is why the weighted sum is
  // divided by 1000.
  const int weights[27] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3,  6,  35, 20, 56,
                           56, 17, 4,  49, 56, 71,  31, 10, 18, 3,  18, 2,  166};
  for (int i = 0; i < 26; ++i) {
    char name[2] = {letters[i], 0};
    // Widths rise from 400 to 575, all different, so a weight applied to the wrong letter would in
    // general change the sum.
    int16 w = static_cast<int16>(400 + 7 * i);
    Put(f, MakeGlyph(name, {}, 1, w));
    weighted += int64(weights[i]) * w;
  }
  Put(f, MakeGlyph("space", {}, 1, 250));
  weighted += 166 * 250;
  Put(f, MakeGlyph("A", {}, 1, 900));  // counts for the maximum only
  f.CalcAverageWidth(-1);
  EXPECT_EQ(f.masterSet.masters[0].averageWidth, weighted / 1000);
  EXPECT_EQ(f.masterSet.masters[0].maximumWidth, 900);
  // Narrowing the widest glyph lowers the maximum on the next pass.
  f.GetGlyph(f.GlyphCount() - 1)->metrics[0].x = 300;
  f.CalcAverageWidth(-1);
  // With A cut to 300 the widest glyph is z, at 400 + 7 * 25 = 575. The maximum is therefore
  // computed afresh and not only raised.
  EXPECT_EQ(f.masterSet.masters[0].maximumWidth, 400 + 7 * 25);

  FONT partial;
  Put(partial, MakeGlyph("a", {}, 1, 500));
  Put(partial, MakeGlyph("B", {}, 1, 701));
  Put(partial, nullptr);
  partial.CalcAverageWidth(0);
  // (500 + 701) / 2 is 600.5, cut to 600. Counting the empty slot would give 1201 / 3 = 400.
  EXPECT_EQ(partial.masterSet.masters[0].averageWidth, 600);  // plain mean over existing glyphs

  FONT empty;
  // The stale 77 shows that a font without glyphs gets 0 written and does not keep its old
  // average.
  empty.masterSet.masters[0].averageWidth = 77;
  empty.CalcAverageWidth(-1);
  EXPECT_EQ(empty.masterSet.masters[0].averageWidth, 0);
}

TEST_F(FontTest, BoundingBoxCoversComponentsAndScales) {
  FONT f;
  f.info.upm = 2000;
  GLYPH* base = MakeGlyph("base");
  AddNode(base, nMOVE, {SPOINT(100, -50)});
  AddNode(base, nLINE, {SPOINT(300, 700)});
  AddNode(base, nLINE, {SPOINT(100, 700)});
  Put(f, base);
  GLYPH* user = MakeGlyph("user");
  // The base spans 100 to 300 in x, so the shifted component spans 1100 to 1300 and the joint box
  // reaches from 100 to 1300.
  AddComponent(user, 0, 1000);  // the base moved right by 1000
  Put(f, user);
  f.CalcBoundingBox(-1, false, false);
  const int16* b = f.masterSet.masters[0].bbox;
  EXPECT_EQ(std::vector<int16>(b, b + 4), (std::vector<int16>{100, -50, 1300, 700}));
  // At 2000 units per em every coordinate is halved: 1300 becomes 650 and -50 becomes -25.
  f.CalcBoundingBox(-1, false, true);  // to 1000 units
  EXPECT_EQ(std::vector<int16>(b, b + 4), (std::vector<int16>{50, -25, 650, 350}));

  // The OS/2 Windows metrics replace the vertical extent when asked for.
  f.ttinfo.os2_us_win_ascent = 1900;
  f.ttinfo.os2_us_win_descent = 500;
  f.ttinfo.head_units_per_em = 2000;
  // The vertical extent now comes from the metrics, scaled by 1000 / 2000: ascent 1900 gives 950,
  // and descent 500 gives -250 because it is stored as a positive distance downward. The
  // horizontal extent stays 50 to 650.
  tables.Options().exportSettings.T1UseOS2 = 1;
  f.CalcBoundingBox(0, true, true);
  EXPECT_EQ(std::vector<int16>(b, b + 4), (std::vector<int16>{50, -250, 650, 950}));
  // The font's own export settings win when it says so.
  f.exportSettings = std::make_unique<EXPORTSETTINGS>();
  f.exportSettings->T1UseOS2 = 0;
  // Having an exportSettings object is paired with this flag. The shared option is still 1, so the
  // return to the outline's 350 shows that the font's own 0 was used.
  f.exportFlags = FONT::kExportOwnSettings;
  f.CalcBoundingBox(0, true, true);
  EXPECT_EQ(b[3], 350);
}

// The font's box is the box of every glyph as the glyph window measures it,
// composites with their components placed: mirrored, scaled with rounding,
// and moved so far that coordinates leave 16 bits.
TEST_F(FontTest, BoundingBoxMatchesTheMeasuredGlyphsForEveryPlacement) {
  // The last two placements leave the 16-bit range: 101 + 32700 is 32801, above 32767, and -700 -
  // 32760 is -33460, below -32768. The test asks only that both computations treat such values
  // alike.
  struct {
    double sx, sy;
    int16 dx, dy;
  } cases[] = {{1, 1, 0, 0},       {1.5, 0.5, 7, -3},   {-1, 1, 600, 0},
               {0.333, -2.25, 0, 100}, {1, 1, 32700, 0}, {1, -1, 0, -32760}};
  for (const auto& c : cases) {
    FONT f;
    GLYPH* base = MakeGlyph("base");
    AddNode(base, nMOVE, {SPOINT(101, -51)});
    AddNode(base, nCURVE, {SPOINT(301, 703), SPOINT(355, -121), SPOINT(23, 805)});
    AddNode(base, nLINE, {SPOINT(99, 700)});
    Put(f, base);
    GLYPH* user = MakeGlyph("user");
    AddNode(user, nMOVE, {SPOINT(-5, 10)});
    AddNode(user, nLINE, {SPOINT(40, 12)});
    AddComponent(user, 0);
    user->components->items[0].scale[0] = DPOINT(c.sx, c.sy);
    user->components->items[0].shift[0] = SPOINT(c.dx, c.dy);
    Put(f, user);
    // The empty slot has to be passed over by CalcBoundingBox, as the loop below does.
    Put(f, nullptr);
    f.CalcBoundingBox(0, false, false);
    SRECT want;
    for (int32 i = 0; i < f.GlyphCount(); ++i) {
      if (!f.GetGlyph(i)) continue;
      // A view without screen mapping measures in font units, so the result can be compared
      // directly with the stored box.
      VIEWXFORM view;
      view.master = 0;
      SRECT r;
      f.GetGlyph(i)->GetFullViewBounds(&view, &r, f.glyphs.get(), 0, 0);
      want.xmin = std::min(want.xmin, r.xmin);
      want.ymin = std::min(want.ymin, r.ymin);
      want.xmax = std::max(want.xmax, r.xmax);
      want.ymax = std::max(want.ymax, r.ymax);
    }
    const int16* b = f.masterSet.masters[0].bbox;
    EXPECT_EQ(std::vector<int16>(b, b + 4),
              (std::vector<int16>{want.xmin, want.ymin, want.xmax, want.ymax}))
        << c.sx << " " << c.sy << " " << c.dx << " " << c.dy;
  }
}

TEST_F(FontTest, ChartStateFollowsTheChartMode) {
  FONT f;
  // One state object serves all cases, so FromFont has to overwrite the flags: the last case must
  // go from 3 back to 0.
  CHARTSTATE s;
  struct {
    int32 mode;
    uint16 flags;
  } cases[] = {{kChartEncoding, 0}, {kChartUnicodeRange, 1}, {kChartCodepage, 3}, {kChartGlyphOrder, 0}};
  for (auto c : cases) {
    f.chartMode = c.mode;
    s.FromFont(&f, 17);
    EXPECT_EQ(s.flags, c.flags) << c.mode;
    EXPECT_EQ(s.selection, 17);
    EXPECT_EQ(s.encodingCount, ENCODINGLIST::Count());
    EXPECT_EQ(s.codepageCount, CodepageCount());
    EXPECT_TRUE(s.IsCurrent());
  }
}

TEST_F(FontTest, WeightNameOfAnInstance) {
  FONT f;
  char buffer[32];
  WEIGHTVECTOR wv;
  // With no weight name set the result is "normal"; an ordinary name is then returned unchanged.
  f.GetWeightNameAtInstance(buffer, sizeof buffer, &wv);
  EXPECT_STREQ(buffer, "normal");
  SetString(&f.info.weight, "Semibold");
  f.GetWeightNameAtInstance(buffer, sizeof buffer, &wv);
  EXPECT_STREQ(buffer, "Semibold");
  // "All": bold exactly where the instance is force-bold.
  SetString(&f.info.weight, "ALL");
  // The axis brings a second master into use, and only that one is marked force-bold. Its share of
  // the instance decides the name.
  f.axis->AddAxis("Weight");
  f.masterSet.masters[1].force_bold = 1;
  wv.Init(2);
  // An equal share of 0.5 already counts as bold, while 0.4 below does not, so the limit includes
  // one half.
  wv.x[0] = wv.y[0] = 0.5;
  wv.x[1] = wv.y[1] = 0.5;
  f.GetWeightNameAtInstance(buffer, sizeof buffer, &wv);
  EXPECT_STREQ(buffer, "bold");
  wv.x[0] = wv.y[0] = 0.6;
  wv.x[1] = wv.y[1] = 0.4;
  f.GetWeightNameAtInstance(buffer, sizeof buffer, &wv);
  EXPECT_STREQ(buffer, "normal");
}

TEST(OtDataTest, CopyKeepsTheDefinitionsAndClassTextOnly) {
  OT_DATA src;
  src.AddDefinition(std::make_unique<OT_FEATURE_INFO>("liga", "feature liga {\n sub f i by fi;\n} liga;\n", "ligatures"));
  src.AddDefinition(std::make_unique<OT_FEATURE_INFO>("kern", "feature kern {\n} kern;\n"));
  src.SetClassText("@cap=[A B];\n");
  // Set to a value other than the default so that the check for 0 at the end proves it is not
  // copied.
  src.featureBase = 3;
  OT_DATA copy;
  // This earlier definition must vanish, since copying replaces the list instead of adding to it.
  copy.AddDefinition(std::make_unique<OT_FEATURE_INFO>("old", "x"));
  copy.CopyDefinitions(&src);
  ASSERT_EQ(copy.DefinitionCount(), 2);
  EXPECT_EQ(copy.FindFeature("kern"), 1);
  EXPECT_EQ(copy.FindFeature("old"), -1);
  EXPECT_EQ(copy.FindFeature("lig"), -1);  // four bytes compared as a unit
  EXPECT_STREQ(copy.definitions[0]->text.get(), "feature liga {\n sub f i by fi;\n} liga;\n");
  EXPECT_STREQ(copy.definitions[0]->comment.get(), "ligatures");
  EXPECT_EQ(copy.definitions[1]->comment.get(), nullptr);
  EXPECT_STREQ(copy.classText.get(), "@cap=[A B];\n");
  EXPECT_EQ(copy.featureBase, 0);
  // An empty class text stays none.
  src.SetClassText("");
  copy.CopyDefinitions(&src);
  EXPECT_EQ(copy.classText.get(), nullptr);
  // A null source leaves the copy as it was, with its two definitions.
  copy.CopyDefinitions(nullptr);
  EXPECT_EQ(copy.DefinitionCount(), 2);
}

TEST_F(FontTest, DestroyingFreesEveryOwnedPart) {
  // Run under the leak checker: every owned part of a full font goes.
  int32 alive = FONT::LiveCount();
  // The font is filled with one of each kind of owned part before it is deleted. A new owned
  // member should be filled here too, or the leak check cannot notice that it is not freed.
  auto* f = new FONT;
  Put(*f, MakeGlyph("a", {0x61}));
  f->classes.emplace_back(DuplicateTrimmed("cap: A B"));
  FONTTABLE table;
  table.tag = 0x54455354;
  table.data = {'a', 'b', 'c', 'd'};
  f->truetypetables.push_back(table);
  f->otData = std::make_unique<OT_DATA>();
  f->otData->AddDefinition(std::make_unique<OT_FEATURE_INFO>("liga", "feature liga {} liga;"));
  f->guides = std::make_unique<GLYPHGUIDES>(1);
  f->templateOutline = std::make_unique<CONTOUR>(1);
  f->exportSettings = std::make_unique<EXPORTSETTINGS>();
  f->ownEncoding = std::make_unique<ENCODING>();
  SetString(&f->note, "note");
  SetString(&f->file_name, "/tmp/x.qgf");
  SetString(&f->default_character, ".notdef");
  f->customdata = {'z', 'z'};
  f->chartMode = kChartUnicodeRange;
  f->firstCode = 0x20;
  f->lastCode = 0x7F;
  // The chart, the name index and the order map are built after the glyph is added, so the memory
  // they hold is also present when the font is deleted.
  f->UpdateCellMap();
  f->BuildNameIndex();
  f->ResetGlyphOrderMap();
  f->changeHook = RecordingHook;
  delete f;
  SUCCEED();
  EXPECT_EQ(HookLog(), (std::vector<HookCall>{Removed(0)}));
  EXPECT_EQ(FONT::LiveCount(), alive);
  // Ask the leak checker now, so a part left behind fails this test by name
  // rather than the whole program at exit; without the checker the test
  // cannot see a leak and is skipped, saying why.
#if KORVANE_HAS_LSAN
  const char* options = std::getenv("ASAN_OPTIONS");
  ASSERT_TRUE(options == nullptr || std::strstr(options, "detect_leaks=0") == nullptr)
      << "the leak checker is turned off";
  // This call returns nonzero when it finds leaks and lets the program go on. It looks at the
  // whole process, so memory leaked by an earlier test would be reported here as well.
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "the font left memory behind";
#else
  // The hook log and the live count have been checked by this point; only the leak check is
  // skipped.
  GTEST_SKIP() << "the leak check needs the sanitizers: configure with -DKORVANE_SANITIZE=ON";
#endif
}

}  // namespace
