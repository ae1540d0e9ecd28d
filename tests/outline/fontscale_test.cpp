// Appending glyphs from another font and rescaling the units per em.
#include "outline/fontscale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "model/exportsettings.h"
#include "model/guides.h"
#include "model/otdata.h"
#include "model/strings.h"
#include "model/undostore.h"
#include "outline/transform.h"
#include "tests/model/font_fixture.h"
#include "tests/model/masters_fixture.h"

using namespace fonttest;

namespace {

class CopiesTest : public ::testing::Test {
 protected:
  // Declared before `f`, so it is constructed first and destroyed last: the tables exist for the
  // whole life of the font.
  Tables tables;
  FONT f;
  // The hook log is reached through a function and outlives a single test, so entries left by an
  // earlier test are cleared before each one.
  void SetUp() override { HookLog().clear(); }
};

TEST_F(CopiesTest, AppendingGlyphsFromAnotherFont) {
  Put(f, MakeGlyph("A", {0x41}));
  Put(f, MakeGlyph("B", {0x42}));
  FONT src;
  src.info.upm = 2000;
  // The name and 0x41 both collide with the glyph already in `f`, while 0x43 is shared only with
  // the next source glyph.
  Put(src, MakeGlyph("A", {0x41, 0x43}, 1, 1000));
  Put(src, MakeGlyph("X", {0x43}, 1, 800));
  GLYPH* user = MakeGlyph("Y", {}, 1, 600);
  // The component and the kerning pair refer to glyphs by index in `src`, so both have to be
  // renumbered on appending.
  AddComponent(user, 1, 100);
  user->SetKerning(0, -100, 0, 1, 0);
  AddNode(user, nMOVE, {SPOINT(200, 400)});
  Put(src, user);
  AppendGlyphsFromFont(&f, &src, 0);
  EXPECT_EQ(Names(f), (std::vector<std::string>{"A", "B", "A.001", "X", "Y"}));
  // Values this font had before are dropped; the appended glyphs are not
  // compared with each other.
  EXPECT_EQ(Unicodes(f.GetGlyph(2)), (std::vector<int32>{0x43}));
  EXPECT_EQ(Unicodes(f.GetGlyph(3)), (std::vector<int32>{0x43}));
  GLYPH* y = f.GetGlyph(4);
  // `f` held two glyphs before, so source index 1 becomes 3, and kerning partner 0 becomes 2.
  EXPECT_EQ(Components(y), (std::vector<int32>{3}));
  EXPECT_EQ(KernPartners(y), (std::vector<int32>{2}));
  // Scaled from 2000 to 1000 units.
  EXPECT_EQ(y->metrics[0].x, 300);
  // The factor is 1000 / 2000: x 200 becomes 100, the component shift 100 becomes 50 and the
  // kerning -100 becomes -50.
  EXPECT_EQ(y->GetNode(0)->Point(0, 0, 1).x, 100);
  EXPECT_EQ(y->components->items[0].shift[0].x, 50);
  EXPECT_EQ(y->kernValues->items[0], -50);
  EXPECT_EQ(f.modified, 1);
  // Flag 1 keeps every value.
  FONT g;
  // `src` is used a second time, so this also relies on the first append having left its code
  // points alone. 0x41 now stays although `g` already has it.
  Put(g, MakeGlyph("A", {0x41}));
  AppendGlyphsFromFont(&g, &src, 1);
  EXPECT_EQ(Unicodes(g.GetGlyph(1)), (std::vector<int32>{0x41, 0x43}));
}

TEST_F(CopiesTest, ScalingTheUnitsPerEm) {
  GLYPH* g = MakeGlyph("a", {}, 1, 500);
  AddNode(g, nMOVE, {SPOINT(101, -51)});
  g->SetKerning(0, -75, 0, 1, 0);
  Put(f, g);
  // Only the first two entries count as blue values; the third is filled in to show that scaling
  // stops at this count.
  f.info.blue_values_num = 2;
  f.masterSet.masters[0].blue_values[0] = -15;
  f.masterSet.masters[0].blue_values[1] = 5;
  f.masterSet.masters[0].blue_values[2] = 333;  // not in use: stays
  f.info.stem_snap_v_num = 1;
  f.masterSet.masters[0].stem_snap_v[0] = 81;
  *f.ttinfo.vstem_data.At(0) = TTINFO_STEMRECORD(81, 1000);
  f.ttinfo.hhea_ascender = 900;
  f.ttinfo.os2_us_win_ascent = 1001;
  f.guides = std::make_unique<GLYPHGUIDES>(1);
  f.templateOutline = std::make_unique<CONTOUR>(1);
  AddNode(f.templateOutline.get(), nMOVE, {SPOINT(-33, 250)});
  ScaleUPM(&f, 2048, 15);
  EXPECT_EQ(f.info.upm, 2048);
  EXPECT_EQ(f.modified, 1);
  const double k = 2.048;
  // Rounds to the nearest integer, with exact halves going down: 101 gives 206.848 and so 207, -51
  // gives -104.448 and so -104.
  auto r = [k](double v) { return static_cast<int32>(std::ceil(v * k - 0.5)); };
  EXPECT_EQ(g->GetNode(0)->Point(0, 0, 1).x, r(101));
  EXPECT_EQ(g->GetNode(0)->Point(0, 0, 1).y, r(-51));
  EXPECT_EQ(g->metrics[0].x, r(500));
  EXPECT_EQ(g->kernValues->items[0], r(-75));
  const MASTER_INFO& m = f.masterSet.masters[0];
  EXPECT_EQ(m.blue_values[0], r(-15));
  EXPECT_EQ(m.blue_values[1], r(5));
  EXPECT_EQ(m.blue_values[2], 333);
  EXPECT_EQ(m.stem_snap_v[0], r(81));
  // This test never assigns 700, -200 and 500, nor the underline's -100 and 50 below; they are
  // what a new FONT starts with, so changing those defaults breaks these lines.
  EXPECT_EQ(m.ascender, r(700));
  EXPECT_EQ(m.descender, r(-200));
  EXPECT_EQ(m.default_width, r(500));
  EXPECT_EQ(f.info.underline_position, r(-100));
  EXPECT_EQ(f.info.underline_thickness, r(50));
  EXPECT_EQ(f.ttinfo.vstem_data.items[0].width, r(81));
  EXPECT_EQ(f.ttinfo.hhea_ascender, r(900));
  EXPECT_EQ(f.ttinfo.os2_us_win_ascent, r(1001));
  EXPECT_EQ(f.templateOutline->GetNode(0)->Point(0, 0, 1).x, r(-33));
  EXPECT_EQ(f.templateOutline->GetNode(0)->Point(0, 0, 1).y, r(250));
}

// Every master of every glyph is scaled as its own: each master of the
// scaled font is the scaled instance of that master.
TEST_F(CopiesTest, ScalingTheUnitsPerEmScalesEveryMasterAsItsOwn) {
  // Each axis doubles the number of masters, so two axes give the four that the loops below index.
  f.axis->AddAxis("weight");
  f.axis->AddAxis("width");
  ASSERT_EQ(f.Masters(), 4);
  std::unique_ptr<GLYPH> sample = masters_fixture::Sample(4);
  // The raw pointer stays in use after `Put`, both to build the expected glyphs and to read the
  // scaled result.
  GLYPH* g = sample.release();
  Put(f, g);
  // A different height per master (650, 660, 670, 680) makes a mix-up between masters visible.
  for (int m = 0; m < 4; ++m) f.masterSet.masters[m].cap_height = 650 + 10 * m;
  std::vector<std::unique_ptr<GLYPH>> expected;
  for (int m = 0; m < 4; ++m) {
    // The expected glyphs must be built before `ScaleUPM`, which changes `g` in place. Each takes
    // one master out and scales it alone, at index 0.
    expected.push_back(std::make_unique<GLYPH>(g, m, nullptr));
    Scale(expected.back().get(), 0, 2.048, 2.048, SPOINT(0, 0), 15);
  }
  ScaleUPM(&f, 2048, 15);
  for (int m = 0; m < 4; ++m) {
    SCOPED_TRACE(m);
    // Taken out the same way as the expected glyph, so the two differ only in whether scaling came
    // before or after the extraction.
    GLYPH scaled(g, m, nullptr);
    masters_fixture::ExpectSameMaster(scaled, 0, *expected[size_t(m)], 0, false);
    EXPECT_EQ(f.masterSet.masters[m].cap_height, static_cast<int32>(std::ceil((650 + 10 * m) * 2.048 - 0.5)));
  }
}

}  // namespace
