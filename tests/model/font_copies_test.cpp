// Glyph classes, generated names and Unicode values, whole-font copies,
// instances of multiple-master fonts (appending from another font and
// rescaling the units per em: tests/outline/fontscale_test.cpp).
#include <gtest/gtest.h>

#include "model/exportsettings.h"
#include "model/glyphhints.h"
#include "model/guides.h"
#include "model/otdata.h"
#include "model/strings.h"
#include "model/undostore.h"
#include "tests/model/font_fixture.h"

using namespace fonttest;

namespace {

// Members are built in order and destroyed in reverse, so the global name table and options that
// Tables installs are in place before the FONT exists and until after it is gone. Keep `tables`
// ahead of `f`. The hook log is a static shared by the tests, which is why SetUp empties it.
class CopiesTest : public ::testing::Test {
 protected:
  Tables tables;
  FONT f;
  void SetUp() override { HookLog().clear(); }
  // Appends straight to the font's class list, so the class indices expected below are simply the
  // order of the AddClass calls.
  void AddClass(const char* text) { f.classes.emplace_back(DuplicateTrimmed(text)); }
};

TEST_F(CopiesTest, ClassTexts) {
  char buffer[16];
  GetClassName(buffer, sizeof buffer, "_kern: A B");
  EXPECT_STREQ(buffer, "_kern");
  // The size counts the terminating zero: 4 bytes hold the three characters "_ke".
  GetClassName(buffer, 4, "_kern: A B");
  EXPECT_STREQ(buffer, "_ke");
  // A text without a colon has no class name; the buffer is emptied, so the "_ke" of the call
  // before does not linger.
  GetClassName(buffer, sizeof buffer, "no colon");
  EXPECT_STREQ(buffer, "");
  EXPECT_TRUE(GetClassKeyGlyph(buffer, sizeof buffer, "_k: ' Aring' B"));
  EXPECT_STREQ(buffer, "Aring");  // a lone apostrophe is no key
  // With two marked names the first one wins, so Aring's mark is not reached.
  EXPECT_TRUE(GetClassKeyGlyph(buffer, sizeof buffer, "_k: x' Aring' B"));
  EXPECT_STREQ(buffer, "x");
  EXPECT_FALSE(GetClassKeyGlyph(buffer, sizeof buffer, "_k: A B"));

  Put(f, MakeGlyph("A"));
  Put(f, MakeGlyph("Aring"));
  Put(f, MakeGlyph("B"));
  // ParseClass gives -1 for a null text, a text without a colon, and a list in which no glyph of
  // the font is marked as key. A class with nothing after the colon is no error and gives 0.
  EXPECT_EQ(f.ParseClass(nullptr, nullptr), -1);
  EXPECT_EQ(f.ParseClass(nullptr, "A B"), -1);
  EXPECT_EQ(f.ParseClass(nullptr, "empty:"), 0);
  EXPECT_EQ(f.FindClass(nullptr), -1);
  EXPECT_EQ(f.FindClass("nothing"), -1);
  EXPECT_EQ(f.ParseClass(nullptr, "c: A,B"), -1);
  EXPECT_EQ(f.ParseClass(nullptr, "c:"), 0);
  EXPECT_EQ(f.ParseClass(nullptr, "c: A"), -1);
  EXPECT_EQ(f.ParseClass(nullptr, "c: missing'"), -1);
  // The result is the key's place in the list, not its glyph index. Both are 1 here; the next test
  // has a key at place 0 whose glyph index is 1.
  EXPECT_EQ(f.ParseClass(nullptr, "c: A Aring'"), 1);
}

TEST_F(CopiesTest, ParsingAndFindingClasses) {
  Put(f, MakeGlyph("A"));
  Put(f, MakeGlyph("Aring"));
  Put(f, MakeGlyph("B"));
  EXARRAY<int32> out;
  // Blanks, commas, semicolons, tabs and line ends all separate names. "nothere" is not in the
  // font and takes no place, so Aring (glyph 1) comes first and the result is 0.
  EXPECT_EQ(f.ParseClass(&out, "_A: nothere, Aring' ;A\tB\r\n"), 0);
  EXPECT_EQ(std::vector<int32>(out.items, out.items + out.count), (std::vector<int32>{1, 0, 2}));
  // The three indices from the call before are dropped, so an array can be used again without
  // clearing it.
  EXPECT_EQ(f.ParseClass(&out, "x:"), 0);
  EXPECT_EQ(out.count, 0);
  AddClass("caps: A B");
  AddClass("_A: Aring' A");
  AddClass("_B: B' A");
  AddClass("_A2: A' Aring");
  AddClass("_Adup: Aring'");
  // The whole name before the colon must match: "_A2" and "_Adup" are not taken for "_A", nor does
  // the bare prefix "_" below find a class.
  EXPECT_EQ(f.FindClass("_A"), 1);
  EXPECT_EQ(f.FindClass("_"), -1);
  // Classes 1 and 4 mark Aring as their key. Class 3 also lists Aring, but its mark is on A, so it
  // is left out.
  f.FindKeyClasses(&out, 1);
  EXPECT_EQ(std::vector<int32>(out.items, out.items + out.count), (std::vector<int32>{1, 4}));
  f.FindKeyClasses(&out, -1);
  EXPECT_EQ(out.count, 0);
}

TEST_F(CopiesTest, ClassesAsFeatureText) {
  AddClass("caps: A B");
  AddClass("empty:  ");
  AddClass("_A: Aring' A");
  AddClass("nocolon");
  std::string text;
  // The result counts the classes written, 2 of 4: one without glyphs and one without a colon are
  // passed over. The key mark turns into a blank, which is why two blanks follow Aring in the
  // expected text.
  EXPECT_EQ(f.ClassesToFeatureText(&text), 2);
  EXPECT_EQ(text, "@caps=[A B];\n@_A=[Aring  A];\n");
}

TEST_F(CopiesTest, GenerateNamesFromUnicodeValues) {
  Put(f, MakeGlyph("old", {0x41}));
  Put(f, MakeGlyph("x", {0x41, 0xE9}));  // A is taken by then: eacute
  Put(f, MakeGlyph("y"));
  Put(f, MakeGlyph("z", {0x20AC}));
  // With false a glyph's old name does not count: y has no value and ends as .notdef instead of
  // keeping "y".
  f.GenerateNames(false);
  EXPECT_EQ(Names(f), (std::vector<std::string>{"A", "eacute", ".notdef", "Euro"}));
  EXPECT_EQ(f.modified, 1);
  int32 i;
  // The renaming must leave no stale name index behind; the new name is found although the test
  // does not call ClearNameIndex.
  EXPECT_TRUE(f.FindGlyph("Euro", &i, true));
  EXPECT_EQ(i, 3);
}

TEST_F(CopiesTest, GenerateNamesKeepingRenumbersClashingNames) {
  Put(f, MakeGlyph("uni1234"));          // no value: keeps its name unless it clashes
  Put(f, MakeGlyph("s", {0x1234}));      // receives uni1234
  Put(f, MakeGlyph("uni1234.001"));      // no value, no clash
  Put(f, MakeGlyph("keep"));
  Put(f, MakeGlyph("t", {0x41}));
  // Glyph 1 takes uni1234 by its value, so glyph 0 has to give way. The suffix .001 is already
  // held by glyph 2, and the numbering moves on to .002.
  f.GenerateNames(true);
  EXPECT_EQ(Names(f), (std::vector<std::string>{"uni1234.002", "uni1234", "uni1234.001", "keep", "A"}));
  // A numbered name counts on from its number.
  FONT h;
  Put(h, MakeGlyph("A.004"));
  Put(h, MakeGlyph("x", {0x41}));
  Put(h, MakeGlyph("y", {0x42}));
  h.GetGlyph(1)->SetGlyphName("A.004");
  // SetGlyphName works on the glyph alone and the font does not hear of it, so the index has to be
  // dropped by hand before names are looked up again.
  h.ClearNameIndex();
  h.GenerateNames(true);
  EXPECT_STREQ(h.GetGlyph(1)->GetName(), "A");
  EXPECT_STREQ(h.GetGlyph(0)->GetName(), "A.004");  // "A" is recorded, "A.004" is not
}

TEST_F(CopiesTest, GenerateUnicodesFromNames) {
  Put(f, MakeGlyph("A", {0x99}));
  Put(f, MakeGlyph("uni20AC"));
  Put(f, MakeGlyph("u1E9E"));
  Put(f, MakeGlyph("private", {0xE123}));
  Put(f, MakeGlyph(nullptr));
  // With true, a glyph whose name yields no value keeps what it had; a name that does yield one
  // replaces the old value, as 0x99 gives way to 0x41.
  f.GenerateUnicodes(true);
  EXPECT_EQ(Unicodes(f.GetGlyph(0)), (std::vector<int32>{0x41}));  // emptied once, then given
  EXPECT_EQ(Unicodes(f.GetGlyph(1)), (std::vector<int32>{0x20AC}));
  EXPECT_EQ(Unicodes(f.GetGlyph(2)), (std::vector<int32>{0x1E9E}));
  EXPECT_EQ(Unicodes(f.GetGlyph(3)), (std::vector<int32>{0xE123}));  // kept
  // With false the old values go in any case, so "private" ends with none. The look-up by value
  // must follow: 0xE123 no longer finds a glyph.
  f.GenerateUnicodes(false);
  EXPECT_TRUE(Unicodes(f.GetGlyph(3)).empty());
  EXPECT_EQ(f.GlyphByUnicode(0x41), 0);
  EXPECT_EQ(f.GlyphByUnicode(0xE123), -1);
}

TEST_F(CopiesTest, NamingOneGlyphFromItsValues) {
  Put(f, MakeGlyph("A", {0x41}));
  // This glyph is not put into the font, so the test owns it and deletes it at the end.
  GLYPH* g = MakeGlyph(nullptr, {0x41, 0xE9});
  // The values are tried in order: 0x41 would give "A", which glyph 0 holds, so 0xE9 supplies the
  // name.
  f.NameGlyphFromUnicode(g, 12);
  EXPECT_STREQ(g->GetName(), "eacute");
  g->ClearUnicodes();
  g->AddUnicode(0x41);
  // Its one value now leads to a name already taken, so the name is built from the number passed
  // in: 12 gives "_12".
  f.NameGlyphFromUnicode(g, 12);
  EXPECT_STREQ(g->GetName(), "_12");
  delete g;
}

TEST_F(CopiesTest, AssignCopiesEverythingAndTellsTheHookAboutOldGlyphs) {
  FONT src;
  SetString(&src.info.font_name, "Source");
  src.info.upm = 2048;
  Put(src, MakeGlyph("a", {0x61}));
  // An empty slot must survive the copy in its place; otherwise "b" would move from index 2 to 1.
  Put(src, nullptr);
  Put(src, MakeGlyph("b"));
  src.classes.emplace_back(DuplicateTrimmed("c: a b"));
  *src.collection.At(0) = 2;
  src.exportSettings = std::make_unique<EXPORTSETTINGS>();
  src.exportSettings->T1UseOS2 = 0;
  src.exportFlags = FONT::kExportOwnSettings;
  src.guides = std::make_unique<GLYPHGUIDES>(1);
  src.otData = std::make_unique<OT_DATA>();
  src.otData->AddDefinition(std::make_unique<OT_FEATURE_INFO>("liga", "feature liga {} liga;\n"));
  SetString(&src.note, "hello");
  src.masterSet.masters[0].ascender = 1500;
  src.customdata = {'x', 'y', 'z'};
  FONTINSTANCE inst;
  inst.position[0] = 0.5;
  *src.instances.At(0) = inst;
  src.chartMode = kChartGlyphOrder;
  src.UpdateCellMap();

  Put(f, MakeGlyph("old1"));
  Put(f, MakeGlyph("old2"));
  // Gives old glyph 0 an undo step. If Assign kept it, the step would afterwards apply to the
  // unrelated new glyph at index 0.
  f.undo->Remember(f.GetGlyph(0), 0, 1);
  f.changeHook = RecordingHook;
  f.Assign(&src, true);
  // One call for each old glyph, in ascending order; the three glyphs that arrive are not
  // reported.
  EXPECT_EQ(HookLog(), (std::vector<HookCall>{Removed(0), Removed(1)}));
  EXPECT_STREQ(f.info.font_name.get(), "Source");
  EXPECT_EQ(f.info.upm, 2048);
  EXPECT_EQ(Names(f), (std::vector<std::string>{"a", "(null)", "b"}));
  EXPECT_NE(f.GetGlyph(0), src.GetGlyph(0));
  EXPECT_EQ(f.classes.size(), 1u);
  EXPECT_STREQ(f.classes[0].get(), "c: a b");
  EXPECT_EQ(f.collection.items[0], 2);
  ASSERT_NE(f.exportSettings, nullptr);
  EXPECT_NE(f.exportSettings, src.exportSettings);
  EXPECT_EQ(f.exportSettings->T1UseOS2, 0);
  EXPECT_EQ(f.exportFlags, FONT::kExportOwnSettings);
  ASSERT_NE(f.guides, nullptr);
  ASSERT_NE(f.otData, nullptr);
  EXPECT_EQ(f.otData->FindFeature("liga"), 0);
  EXPECT_STREQ(f.note.get(), "hello");
  EXPECT_EQ(f.masterSet.masters[0].ascender, 1500);
  EXPECT_EQ(f.customdata.size(), 3u);
  EXPECT_EQ(f.instances.count, 1);
  EXPECT_EQ(f.chartMode, kChartGlyphOrder);
  // The test updated only the source's cell map, yet the target's cells already match the chart
  // mode and glyphs it took over.
  EXPECT_EQ(f.GetCellGlyphIndex(2), 2);
  EXPECT_FALSE(f.undo->CanUndo(0));
  EXPECT_EQ(f.chartSelection, -1);
  EXPECT_EQ(f.modified, 1);
  int32 i;
  EXPECT_TRUE(f.FindGlyph("b", &i, true));
  EXPECT_EQ(i, 2);
  // Without glyphs the glyph list stays.
  FONT g;
  Put(g, MakeGlyph("mine"));
  g.Assign(&src, false);
  EXPECT_EQ(Names(g), (std::vector<std::string>{"mine"}));
  // A null source changes nothing, even when glyphs are asked for.
  g.Assign(nullptr, true);
  EXPECT_EQ(Names(g), (std::vector<std::string>{"mine"}));
}

TEST_F(CopiesTest, SameHintingParameters) {
  FONT other;
  EXPECT_TRUE(f.SameHintingParameters(&other));
  f.info.blue_values_num = 2;
  f.masterSet.masters[0].blue_values[0] = -10;
  EXPECT_FALSE(f.SameHintingParameters(&other));  // the other has no zones
  other.info.blue_values_num = 2;
  other.masterSet.masters[0].blue_values[0] = -10;
  EXPECT_TRUE(f.SameHintingParameters(&other));
  other.masterSet.masters[0].blue_values[5] = 99;  // beyond the count
  EXPECT_TRUE(f.SameHintingParameters(&other));
  // This font's own count is 0, so the extra stem of the other is not looked at. The comparison
  // therefore depends on which font is asked.
  other.info.stem_snap_v_num = 1;  // only this font's counts are compared
  EXPECT_TRUE(f.SameHintingParameters(&other));
  other.info.upm = 2048;
  EXPECT_FALSE(f.SameHintingParameters(&other));
  // Back to equal units per em, so that the next mismatch comes from the added axis alone.
  other.info.upm = 1000;
  other.axis->AddAxis("Weight");
  EXPECT_FALSE(f.SameHintingParameters(&other));
  EXPECT_FALSE(other.SameHintingParameters(&f));
}

// A two-master glyph: a triangle whose master 1 is wider and taller.
GLYPH* TwoMasterGlyph(const char* name, int16 w0, int16 w1) {
  GLYPH* g = MakeGlyph(name, {}, 2);
  // The points go in pairs, master 0 before master 1; this node is one point with two positions.
  AddNode(g, nMOVE, {SPOINT(10, 0), SPOINT(20, 0)});
  AddNode(g, nLINE, {SPOINT(300, 0), SPOINT(801, 0)});
  // Three points of two masters each: the end point first, then the two control points.
  AddNode(g, nCURVE, {SPOINT(150, 700), SPOINT(401, 751), SPOINT(300, 300), SPOINT(801, 451),
                      SPOINT(10, 300), SPOINT(20, 451)});
  g->metrics[0].x = w0;
  g->metrics[1].x = w1;
  return g;
}

TEST_F(CopiesTest, InstanceOfTwoMastersIsTheBlend) {
  f.axis->AddAxis("Weight");
  ASSERT_EQ(f.Masters(), 2);
  Put(f, TwoMasterGlyph("a", 400, 701));
  Put(f, nullptr);
  f.masterSet.masters[0].ascender = 700;
  f.masterSet.masters[1].ascender = 801;
  f.info.stem_snap_h_num = 1;
  f.masterSet.masters[0].stem_snap_h[0] = 60;
  f.masterSet.masters[1].stem_snap_h[0] = 141;
  *f.ttinfo.hstem_data.At(0) = TTINFO_STEMRECORD(60, 1000);
  // Width and name both carry 60, the same as master 0's stem snap value. That match ties the stem
  // to the snap value when the instance is made.
  std::snprintf(f.ttinfo.hstem_data.items[0].name, 64, "Y: %d", 60);
  SetString(&f.info.weight, "Bold");
  f.otData = std::make_unique<OT_DATA>();
  f.otData->AddDefinition(std::make_unique<OT_FEATURE_INFO>("kern", "feature kern {} kern;\n"));

  WEIGHTVECTOR wv;
  wv.Init(2);
  wv.x[0] = wv.y[0] = 0.25;
  wv.x[1] = wv.y[1] = 0.75;
  // The second argument asks for the glyphs; with false, as further down, the instance has font
  // values but an empty glyph list.
  std::unique_ptr<FONT> inst = f.MakeInstance(&wv, true);
  ASSERT_NE(inst, nullptr);
  EXPECT_EQ(inst->Masters(), 1);
  ASSERT_EQ(inst->GlyphCount(), 2);
  EXPECT_EQ(inst->GetGlyph(1), nullptr);
  const GLYPH* g = inst->GetGlyph(0);
  ASSERT_EQ(g->masters, 1);
  ASSERT_EQ(g->count, 3);
  // Every coordinate is 0.25 * master 0 + 0.75 * master 1, halves rounded down.
  auto blend = [](double a, double b) { return static_cast<int16>(std::ceil(0.25 * a + 0.75 * b - 0.5)); };
  // One row per point in node order: move, line, then the curve's end and control points. The
  // first x is 0.25 * 10 + 0.75 * 20 = 17.5, which becomes 17.
  const int16 expect[][2] = {{blend(10, 20), 0},          {blend(300, 801), 0},
                             {blend(150, 401), blend(700, 751)}, {blend(300, 801), blend(300, 451)},
                             {blend(10, 20), blend(300, 451)}};
  // Counts points across nodes, since the table is flat while the point number starts again at 0
  // in each node.
  int k = 0;
  for (int n = 0; n < g->count; ++n) {
    const NODE* node = g->GetNode(n);
    for (int p = 0; p < node->PointCount(); ++p, ++k) {
      EXPECT_EQ(node->Point(p, 0, 1).x, expect[k][0]) << "point " << k;
      EXPECT_EQ(node->Point(p, 0, 1).y, expect[k][1]) << "point " << k;
    }
  }
  EXPECT_EQ(g->metrics[0].x, blend(400, 701));
  EXPECT_STREQ(g->GetName(), "a");
  // Font values of the instance.
  EXPECT_EQ(inst->masterSet.masters[0].ascender, blend(700, 801));
  EXPECT_EQ(inst->info.weight_vector.count, 1);
  EXPECT_STREQ(inst->info.weight.get(), "Bold");
  ASSERT_NE(inst->otData, nullptr);
  EXPECT_EQ(inst->otData->FindFeature("kern"), 0);
  // The TrueType stem that stood for the stem snap value follows it.
  int16 stem = blend(60, 141);
  // 0.25 * 60 + 0.75 * 141 = 120.75 gives 121, and the stem's name is rewritten to "Y: 121" along
  // with the width.
  EXPECT_EQ(inst->ttinfo.hstem_data.items[0].width, stem);
  char name[64];
  std::snprintf(name, sizeof name, "Y: %d", stem);
  EXPECT_STREQ(inst->ttinfo.hstem_data.items[0].name, name);

  // Master 0 alone keeps the stems as they are.
  wv.SelectMaster(0);
  // The assignment destroys the first instance, so `g`, which points into it, must not be used
  // from here on.
  inst = f.MakeInstance(&wv, false);
  EXPECT_EQ(inst->GlyphCount(), 0);
  EXPECT_EQ(inst->ttinfo.hstem_data.items[0].width, 60);
}

}  // namespace

// A generation's copy that shares: the glyphs a TrueType generation only
// reads are the font's own, the others (hinted ones, a mask shown, bases
// of components) are copies; every glyph answers for its source. A step
// that renumbers references in every glyph makes all of them the copy's
// first, so the font's glyphs keep their kerning and components, and the
// font's glyphs outlive the copy whole.
TEST_F(CopiesTest, AGenerationCopySharesOnlyTheGlyphsItLeavesAsTheyAre) {
  const int32 a = Put(f, MakeGlyph("A"));
  const int32 b = Put(f, MakeGlyph("B"));
  const int32 aring = Put(f, MakeGlyph("Aring"));
  const int32 h = Put(f, MakeGlyph("H"));
  const int32 masked = Put(f, MakeGlyph("M"));
  Put(f, nullptr);
  AddComponent(f.GetGlyph(aring), a);
  f.GetGlyph(b)->SetKerning(a, -40, 0, 1, 0);
  f.GetGlyph(h)->hints = std::make_unique<GLYPHHINTS>(1);
  f.GetGlyph(masked)->swapped = 1;
  // The addresses before any copy is made, to show at the end that the font still holds the very
  // same glyphs.
  std::vector<const GLYPH*> own;
  for (int32 i = 0; i < f.GlyphCount(); ++i) own.push_back(f.GetGlyph(i));

  struct CASE {
    int32 glyph;
    bool shared;
  };
  // A is copied because Aring uses it as a base. Aring itself is shared, as is B with its kerning:
  // holding references does not prevent sharing, being a component's base does.
  const CASE cases[] = {{a, false}, {b, true}, {aring, true}, {h, false}, {masked, false}};
  std::unique_ptr<FONT> copy = f.CopyForGeneration(true);
  ASSERT_EQ(copy->GlyphCount(), f.GlyphCount());
  EXPECT_EQ(copy->GetGlyph(5), nullptr);
  for (const CASE& c : cases) {
    SCOPED_TRACE(f.GetGlyph(c.glyph)->GetName());
    EXPECT_EQ(copy->GetGlyph(c.glyph) == f.GetGlyph(c.glyph), c.shared);
    EXPECT_EQ(copy->glyphs->Borrowed(copy->GetGlyph(c.glyph)), c.shared);
    // Holds for copies as well as shared glyphs, so a glyph can be traced to its source even when
    // the addresses differ.
    EXPECT_EQ(copy->GetGlyph(c.glyph)->Identity(), f.GetGlyph(c.glyph)->Identity());
    EXPECT_STREQ(copy->GetGlyph(c.glyph)->GetName(), f.GetGlyph(c.glyph)->GetName());
  }
  // Without the wish to share, nothing is.
  std::unique_ptr<FONT> plain = f.CopyForGeneration();
  // Stops before slot 5, which is null in both fonts and would compare equal.
  for (int32 i = 0; i < 5; ++i) EXPECT_NE(plain->GetGlyph(i), f.GetGlyph(i)) << i;
  plain.reset();

  // A borrowed glyph taken out of the list is a copy of it.
  std::unique_ptr<GLYPH> taken = copy->glyphs->Take(b);
  ASSERT_NE(taken, nullptr);
  EXPECT_NE(taken.get(), f.GetGlyph(b));
  EXPECT_EQ(taken->Identity(), f.GetGlyph(b)->Identity());
  EXPECT_EQ(KernPartners(taken.get()), std::vector<int32>{a});
  // Take left the slot empty; the glyph goes back as one the copy owns, so that the swap has a B
  // to move.
  copy->glyphs->Replace(b, std::move(taken));

  // Exchanging two places renumbers the copy's references only.
  copy->SwapGlyphs(a, b);
  EXPECT_FALSE(copy->glyphs->HasBorrowed());
  for (int32 i = 0; i < copy->GlyphCount(); ++i)
    for (int32 j = 0; j < f.GlyphCount(); ++j)
      if (copy->GetGlyph(i)) EXPECT_NE(copy->GetGlyph(i), f.GetGlyph(j)) << i << " " << j;
  // A now sits at place b, so Aring's component follows it there; B, now at place a, likewise has
  // its kerning partner at b. The font's own glyphs below still name a.
  EXPECT_EQ(Components(copy->GetGlyph(aring)), std::vector<int32>{b});
  EXPECT_EQ(KernPartners(copy->GetGlyph(a)), std::vector<int32>{b});
  EXPECT_EQ(Components(f.GetGlyph(aring)), std::vector<int32>{a});
  EXPECT_EQ(KernPartners(f.GetGlyph(b)), std::vector<int32>{a});
  // The identity travels with the glyph and not with its place.
  EXPECT_EQ(copy->GetGlyph(a)->Identity(), f.GetGlyph(b)->Identity());

  // Removal does the same, and the font's glyphs outlive the copy.
  std::unique_ptr<FONT> other = f.CopyForGeneration(true);
  ASSERT_TRUE(other->glyphs->HasBorrowed());
  // Takes away the base of Aring's component. Had Aring still been shared at this point, the
  // font's glyph would have lost its component too.
  other->RemoveGlyphs(a, a);
  EXPECT_FALSE(other->glyphs->HasBorrowed());
  EXPECT_EQ(Components(f.GetGlyph(aring)), std::vector<int32>{a});
  copy.reset();
  other.reset();
  // Equal addresses alone would not reveal a glyph deleted along with a copy; the names and
  // kerning read after this go through the pointers.
  for (int32 i = 0; i < f.GlyphCount(); ++i) EXPECT_EQ(f.GetGlyph(i), own[size_t(i)]);
  EXPECT_EQ(Names(f), (std::vector<std::string>{"A", "B", "Aring", "H", "M", "(null)"}));
  EXPECT_EQ(KernPartners(f.GetGlyph(b)), std::vector<int32>{a});
}
