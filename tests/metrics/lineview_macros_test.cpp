// Preview macros of the line view: placements fed in directly, and through
// a Programs list defined in the started interpreter.
#include "tests/metrics/lineview_support.h"

#include <QComboBox>

#include <cstdlib>

#include "scripting/host/pyruntime.h"

using namespace lineviewtest;

namespace {

class LineMacros : public LineViewEnv {
 protected:
  static void StartPython() {
    if (InterpreterRunning()) return;
    ASSERT_EQ(BindPython(), 1);
    ASSERT_TRUE(StartInterpreter(1));
  }
  // Pen x of each glyph and the glyphs' y placements, in font units.
  void Layout() {
    view->map->scaleX = 1.0;
    view->map->scaleY = -1.0;
    view->map->originX = 0;
    view->MeasureLine();
  }
};

}  // namespace

TEST_F(LineMacros, PlacementsFedIn) {
  Attach(1, "AVA", PREVIEWMODE_PREVIEW);
  view->macroIndex = 1;  // no scripting here: the slots stay as the macro leaves them
  view->Relayout();
  EXPECT_EQ(view->slots[0].xAdvance, 0);  // no font kerning while a macro is chosen
  const int32 tighten[] = {-20};
  for (int i = 0; i < 3; ++i) view->ApplyPlacement(i, tighten, 1);
  Layout();
  EXPECT_EQ(view->cells[1].left, 600 - 20);
  EXPECT_EQ(view->cells[2].left, 1200 - 40);
  // (p, q, a): this glyph only; (a, b) and (p, q, a, b): the pen moves.
  const int32 raise[] = {0, 100, 0};
  view->ApplyPlacement(1, raise, 3);
  EXPECT_EQ(view->slots[1].yPlacement, 100);
  EXPECT_EQ(view->slots[2].yPlacement, 0);
  const int32 all[] = {0, 0, 0, 100};
  view->ApplyPlacement(0, all, 4);
  EXPECT_EQ(view->slots[0].yAdvance, 100);
  const int32 two[] = {5, 7};
  view->ApplyPlacement(2, two, 2);
  EXPECT_EQ(view->slots[2].xAdvance, 5);
  EXPECT_EQ(view->slots[2].yAdvance, 7);
  // Other counts and slots past the line leave everything alone.
  const int32 five[] = {1, 2, 3, 4, 5};
  view->ApplyPlacement(0, five, 5);
  view->ApplyPlacement(3, tighten, 1);
  EXPECT_EQ(view->slots[0].xAdvance, 0);
  EXPECT_EQ(view->slots[3].xAdvance, 0);
}

TEST_F(LineMacros, WithoutScriptingTheListIsDisabledAndKerningShows) {
  ASSERT_FALSE(InterpreterRunning());
  setenv("KORVANE_NO_PYTHON", "1", 1);
  EXPECT_EQ(BindPython(), 0);
  EXPECT_FALSE(StartInterpreter(BindPython()));
  unsetenv("KORVANE_NO_PYTHON");
  Attach(1, "AVA", PREVIEWMODE_PREVIEW);
  QComboBox combo;
  view->FillMacroList(&combo);
  EXPECT_FALSE(combo.isEnabled());
  ASSERT_EQ(combo.count(), 1);
  EXPECT_EQ(combo.itemText(0), QStringLiteral("[no macro]"));
  view->macroIndex = combo.currentIndex();
  view->Relayout();
  EXPECT_EQ(view->slots[0].xAdvance, -80);
}

TEST_F(LineMacros, ProgramsOfTheInterpreter) {
  StartPython();
  ASSERT_TRUE(RunProgramText(
      "def tighten(glyphs, font):\n"
      "    assert len(glyphs) == 3 and font is not None\n"
      "    return [(-20,)] * len(glyphs)\n"
      "def raise_one(glyphs, font):\n"
      "    return [(0,), (0, 100, 0), (0,)]\n"
      "def raise_rest(glyphs, font):\n"
      "    return [(0, 0, 0, 100)] + [(0,)] * 10\n"
      "def odd(glyphs, font):\n"
      "    return [('x',), 7, (1, 2, 3, 4, 5)]\n"
      "def broken(glyphs, font):\n"
      "    raise ValueError('no placements')\n"
      "Programs = [('tighten', 'Tighten by 20'), ('raise_one', 'Raise one'), 'skipped',\n"
      "            ('raise_rest', 'Raise the rest'), ('odd', 'Odd values'),\n"
      "            ('broken', 'Broken'), ('x',)]\n"));
  Attach(1, "AVA", PREVIEWMODE_PREVIEW);
  QComboBox combo;
  view->FillMacroList(&combo);
  EXPECT_TRUE(combo.isEnabled());
  ASSERT_EQ(combo.count(), 6);
  EXPECT_EQ(combo.itemText(0), QStringLiteral("[no macro]"));
  EXPECT_EQ(combo.itemText(1), QStringLiteral("Tighten by 20"));
  EXPECT_EQ(combo.itemText(3), QStringLiteral("Raise the rest"));
  EXPECT_EQ(view->macroNames, (std::vector<std::string>{"tighten", "raise_one", "raise_rest", "odd",
                                                          "broken"}));
  auto run = [&](int index) {
    view->macroIndex = index;
    view->Relayout();
  };
  // Every glyph tightened by 20, the font's kerning left out.
  run(1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(view->slots[i].xAdvance, -20) << i;
  Layout();
  EXPECT_EQ(view->cells[2].left, 1200 - 40);
  // One glyph raised, the others where they were.
  run(2);
  EXPECT_EQ(view->slots[1].yPlacement, 100);
  EXPECT_EQ(view->slots[2].yPlacement, 0);
  EXPECT_EQ(view->slots[2].yAdvance, 0);
  // Every following glyph raised; the extra elements are ignored.
  run(3);
  EXPECT_EQ(view->slots[0].yAdvance, 100);
  EXPECT_EQ(view->slots[0].yPlacement, 0);
  // A value that is no number counts as 0 and says why; other shapes are
  // left as zeros.
  main->output.clear();
  run(4);
  EXPECT_EQ(view->slots[0].xAdvance, 0);
  EXPECT_EQ(view->slots[2].xAdvance, 0);
  EXPECT_NE(main->output.find("ValueError"), std::string::npos) << main->output;
  // An exception: no placements at all, the traceback in the output panel.
  main->output.clear();
  run(5);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(view->slots[i].xAdvance, 0);
  EXPECT_NE(main->output.find("no placements"), std::string::npos) << main->output;
  // "[no macro]": the font's kerning again.
  run(0);
  EXPECT_EQ(view->slots[0].xAdvance, -80);
  EXPECT_EQ(view->slots[1].xAdvance, -70);
  // The second line never runs the macro.
  run(1);
  GLYPHRUNITEM second[WPREVIEW::kSlots];
  EXPECT_EQ(view->BuildSecondLine(view->text, second, WPREVIEW::kSlots), 3);
  EXPECT_EQ(second[0].xAdvance, -80);
}
