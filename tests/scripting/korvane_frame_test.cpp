// The application object `kv` over a test main frame that answers the
// queries a real one answers (the active document window and its kind, the
// selected cells, the current glyph, the font window of an index) and the
// real open-font list: the attribute edge cases as a table of scripts, the
// messages kv sends, and its fonts' lifetime across closes.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "session/fontlist.h"
#include "model/font.h"
#include "model/base.h"
#include "model/glyph.h"
#include "model/options.h"
#include "model/screenmap.h"
#include "platform/messages.h"
#include "scripting/host/outputmodule.h"
#include "scripting/host/pyruntime.h"
#include "scripting/values/korvane.h"

namespace {

// The document windows the frame can make active: nothing, a font window,
// a glyph window.
enum class Doc { kNone, kFont, kGlyph };

// Stands in for the main window: it answers queries from the fields a test sets and records the
// messages that scripts cause. Closing and adding fonts are really carried out on g_fontList, so
// scripts see the list change.
class TestFrame : public MessageTarget {
 public:
  Doc doc = Doc::kNone;
  int currentGlyph = -1;
  int selectedCells = 0;
  intptr_t fontWindow = 0;
  // Holds the id and first parameter of the messages that writes to kv send, in order of arrival.
  std::vector<std::pair<uint32_t, intptr_t>> sent;
  // The glyph and selection messages whole, and the glyphs the chart
  // shows selected.
  std::vector<std::tuple<uint32_t, intptr_t, intptr_t>> glyphMessages;
  std::set<int> selectedGlyphs;

  MsgResult OnMessage(uint32_t id, WParam w, LParam l) override {
    // Recording does not return, so the message still gets its answer from the switch below.
    // UM_PANELSTATE therefore lands both here and in sent.
    if (id == UM_GLYPHCHANGING || id == UM_FONTCHANGED || id == UM_OPENGLYPH || id == UM_PANELSTATE)
      glyphMessages.emplace_back(id, intptr_t(w), intptr_t(l));
    // This query has to be caught before the switch, whose default would answer 0 for it. The
    // glyph index comes in l, and only a font window has selected glyphs.
    if (id == UM_QUERY && int(w) == QUERY_GLYPHSELECTED)
      return doc == Doc::kFont && selectedGlyphs.count(int(l)) ? 1 : 0;
    switch (id) {
      case UM_GETCURRENTGLYPH:
        return doc == Doc::kNone ? -1 : currentGlyph;
      case UM_QUERY:
        switch (int(w)) {
          case QUERY_ACTIVEDOCUMENT:
            return doc == Doc::kNone ? 0 : doc == Doc::kFont ? kFontDoc : kGlyphDoc;
          case QUERY_ACTIVESELECTION:
            // A glyph window counts as one selected glyph whatever selectedCells says.
            return doc == Doc::kGlyph ? 1 : doc == Doc::kFont ? selectedCells : 0;
          case QUERY_FONTWINDOW:
            // An index outside the list gets 0, meaning no window, so the caller has to turn -1
            // into the current font's index before it asks.
            return l >= 0 && l < g_fontList.Count() ? fontWindow : 0;
          case QUERY_FONTSPANELFONT:
            return g_fontList.Count() > 0 ? 0 : -1;
          case QUERY_TOOLOBJECTKIND:
          case QUERY_TOOLOBJECTINDEX:
            return doc == Doc::kGlyph ? 4 : -1;
          default:
            return 0;
        }
      case UM_SETGLYPH:
      case UM_SETFONT:
      case UM_GLYPHSETCHANGED:
      case UM_PANELSTATE:
        sent.emplace_back(id, intptr_t(w));
        return 0;
      case UM_FONTCLOSED: {
        // The index is checked because scripts may name a font that does not exist. Removing the
        // font here is what makes script objects of that font raise afterwards.
        const int index = int(w);
        if (index >= 0 && index < g_fontList.Count()) g_fontList.RemoveFont(index);
        return 1;
      }
      case UM_COMMAND:
        // The message carries a raw FONT pointer in l, and ownership passes to the list here; the
        // sender must not delete the font afterwards.
        if (int(w) == CMD_ADDFONT) g_fontList.AddFont(std::unique_ptr<FONT>(reinterpret_cast<FONT*>(l)), nullptr);
        return 0;
      default:
        return 0;
    }
  }
  // Made-up window values, nonzero because 0 means no active document. The fixture reports window
  // + 1 as the native id, so kv.window reads 0x1001 for the font window.
  static constexpr intptr_t kFontDoc = 0x1000;
  static constexpr intptr_t kGlyphDoc = 0x2000;
};

// Joins a live interpreter, the real font list and the test frame, with callbacks that record what
// kv asks of the user interface. Most checks are asserts inside the scripts; the C++ side then
// compares the recorded messages and calls.
class KorvaneFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!g_options) {
      g_ownedOptions.reset(std::make_unique<OPTIONS>());
      ownOptions_ = true;
    }
    ASSERT_EQ(BindPython(), 1);
    ASSERT_TRUE(StartInterpreter(1));
    SetErrorHook([this](const char* t) { errors += t; });
    g_fontList.frame = &frame;
    KORVANE_UI ui;
    ui.document = [this](intptr_t window) {
      KV_DOCUMENT d;
      d.window = window;
      d.kind = window == TestFrame::kGlyphDoc ? WINDOWKIND_GLYPH : WINDOWKIND_FONT;
      d.nativeId = window + 1;
      // Only a glyph window has a map. It points at the fixture's own, so assignments to kv.delta
      // and kv.scale can be read back from C++.
      if (d.kind == WINDOWKIND_GLYPH) d.map = &map;
      return d;
    };
    ui.capture = [this](intptr_t, bool on) { captured.push_back(on); };
    ui.placeFontWindow = [this](intptr_t window, int l, int t, int r, int b, int state) {
      placed.push_back({int(window), l, t, r, b, state});
    };
    ui.callCommand = [this](int id) { commands.push_back(id); };
    SetKorvaneUi(std::move(ui));
  }
  void TearDown() override {
    // Objects caught in reference cycles are collected first, while the interpreter, the frame and
    // the fonts they refer to still exist. The interpreter stops next, and the fonts go last.
    ASSERT_TRUE(RunProgramText("import gc\ngc.collect()\n"));
    SetKorvaneUi({});
    SetErrorHook({});
    StopInterpreter();
    // The frame is a member of this fixture, so the global pointer must not outlive it.
    g_fontList.frame = nullptr;
    while (g_fontList.Count() > 0) g_fontList.RemoveFont(0);
    if (ownOptions_) g_ownedOptions.reset();
  }
  // Adds a font with a single glyph of the given name at index 0. The font added last becomes the
  // current one: after two calls kv.ifont is 1.
  void AddFont(const char* glyphName) {
    auto font = std::make_unique<FONT>(true);
    auto glyph = std::make_unique<GLYPH>(1);
    glyph->SetGlyphName(glyphName);
    font->AddGlyph(std::move(glyph), 0);
    font->MapEncoding();
    g_fontList.AddFont(std::move(font), nullptr);
  }
  // Runs a script of asserts; its traceback is the failure's message.
  void Run(const std::string& script) {
    // Errors are cleared so that a failure shows its own traceback only. The import line put in
    // front makes the line numbers in that traceback one higher than in the script.
    errors.clear();
    EXPECT_TRUE(RunProgramText("from KV import *\n" + script)) << script << "\n" << errors;
  }

  TestFrame frame;
  // Origin and scale, which scripts read as kv.delta (120, 340) and kv.scale (0.25, -0.25).
  SCREENMAP map{120, 340, 0.25, -0.25};
  std::vector<bool> captured;
  // One row per call: window, left, top, right, bottom, state.
  std::vector<std::vector<int>> placed;
  std::vector<int> commands;
  std::string errors;
  bool ownOptions_ = false;
};

TEST_F(KorvaneFrameTest, AttributesFollowTheFrameAndTheFontList) {
  struct CASE {
    const char* name;
    int fonts;
    Doc doc;
    const char* script;
  };
  // has_key answers the glyph's index, so 0 means found and a negative number means missing. The
  // bad index 1 << 40 has all its low 32 bits zero: cut to an int it would wrongly reach kv[0]
  // instead of raising IndexError. Point(5.9, -7.9) truncates toward zero to (5, -7).
  const CASE cases[] = {
      {"no font", 0, Doc::kNone,
       "assert kv.font is None and kv.glyph is None and kv.ifont == -1 and kv.count == 0\n"
       "assert len(kv) == 0 and repr(kv) == '<Korvane Fonts: 0>' and kv.ifontslist == -1\n"
       "try:\n    kv[0]\n    assert False\nexcept IndexError:\n    pass\n"},
      {"no document window", 1, Doc::kNone,
       "assert kv.window is None and kv.delta is None and kv.scale is None\n"
       "assert kv.iglyph == -1 and kv.count_selected == 0 and kv.glyph is None\n"},
      {"font window", 1, Doc::kFont,
       "assert kv.delta == Point(0, 0) and kv.scale == Point(0, 0)\n"
       "assert kv.count_selected == 7 and kv.window == 0x1001\n"
       "try:\n    kv.capture = 1\n    assert False\n"
       "except RuntimeError as e:\n    assert str(e) == 'Current window is not Glyph window', e\n"
       "try:\n    kv.tobject\n    assert False\nexcept RuntimeError:\n    pass\n"},
      {"glyph window", 2, Doc::kGlyph,
       "assert kv.delta == Point(120, 340), kv.delta\n"
       "assert (kv.scale.x, kv.scale.y) == (0.25, -0.25)\n"
       "assert kv.count_selected == 1 and kv.iglyph == 0 and kv.glyph.name == 'b'\n"
       "assert kv.glyph.parent.has_key('b') == 0 and kv.tobject == 4 and kv.iobject == 4\n"
       "kv.delta = Point(5.9, -7.9)\n"
       "kv.scale = Point(2, 3)\n"
       "assert kv.delta == Point(5, -7) and kv.scale == Point(2, 3)\n"
       "kv.capture = 1\nkv.capture = 0\nkv.capture = 'no number: nothing'\n"
       "try:\n    kv.delta = 5\n    assert False\n"
       "except RuntimeError as e:\n    assert str(e) == 'Point is expected to be assigned to \"delta\" property.'\n"
       "try:\n    kv.capture = 1.5\n    assert False\nexcept TypeError:\n    pass\n"},
      {"fonts open", 2, Doc::kFont,
       "assert len(kv) == 2 and kv.count == 2 and repr(kv) == '<Korvane Fonts: 2>' and kv.ifont == 1\n"
       "assert kv[0].has_key('a') == 0 and kv[1].has_key('b') == 0\n"
       "for bad in (-1, 2, 1 << 40):\n"
       "    try:\n        kv[bad]\n        assert False, bad\n    except IndexError:\n        pass\n"
       "a, b = kv.font, kv.font\n"
       "assert a is not b and a.has_key('b') == 0 and b.has_key('b') == 0\n"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    while (g_fontList.Count() > 0) g_fontList.RemoveFont(0);
    // The first font holds glyph a and a second one glyph b, so the name found tells which font an
    // object stands for.
    for (int i = 0; i < c.fonts; i++) AddFont(i == 0 ? "a" : "b");
    frame.doc = c.doc;
    // The same values are set for every case, also where no window is open, so the differing
    // answers come from doc alone.
    frame.currentGlyph = 0;
    frame.selectedCells = 7;
    Run(c.script);
  }
  // Only the assignments of 1 and 0 reach the callback: the string is ignored, 1.5 raises
  // TypeError, and the font window case is refused earlier.
  EXPECT_EQ(captured, (std::vector<bool>{true, false}));
  // The glyph window case wrote through to the fixture's map, and the case after it left the map
  // alone.
  EXPECT_EQ(map.originX, 5);
  EXPECT_EQ(map.scaleY, 3.0);
}

TEST_F(KorvaneFrameTest, WritesSendTheFramesMessages) {
  AddFont("a");
  // A font that shows its own encoding has its window's encoding list
  // reset too.
  g_fontList.GetFont(0)->encodingNumber = 0;
  frame.doc = Doc::kFont;
  // The font has one glyph, named a and without a Unicode value, so both 'zz' and Uni(0x41) send
  // -1. A plain number such as 3 is sent on without a check against the glyph count.
  Run("kv.iglyph = 'a'\nkv.iglyph = 'zz'\nkv.iglyph = Uni(0x41)\nkv.iglyph = 3\nkv.ifont = 0\n"
      "kv.UpdateFont()\nkv.UpdateFont(0)\nkv.UpdateFont(5)\n");
  // UpdateFont without an argument and UpdateFont(0) both mean font 0 and add the panel message.
  // For index 5 there is no font whose encoding could be looked at, so only the first message goes
  // out.
  const std::vector<std::pair<uint32_t, intptr_t>> expected = {
      {UM_SETGLYPH, 0},         {UM_SETGLYPH, -1},       {UM_SETGLYPH, -1},
      {UM_SETGLYPH, 3},         {UM_SETFONT, 0},         {UM_GLYPHSETCHANGED, 0},
      {UM_PANELSTATE, 24},      {UM_GLYPHSETCHANGED, 0}, {UM_PANELSTATE, 24},
      {UM_GLYPHSETCHANGED, 5}};
  EXPECT_EQ(frame.sent, expected);
  // No font: the name is looked up nowhere and -1 goes.
  g_fontList.RemoveFont(0);
  frame.sent.clear();
  Run("kv.iglyph = 'a'\n");
  EXPECT_EQ(frame.sent, (std::vector<std::pair<uint32_t, intptr_t>>{{UM_SETGLYPH, -1}}));
}

TEST_F(KorvaneFrameTest, FontWindowsArePlacedAndCommandsRun) {
  Run("kv.SetFontWindow(-1, Rect(1, 2, 3, 4), 2)\n");
  EXPECT_TRUE(placed.empty());  // no font
  AddFont("a");
  frame.fontWindow = 77;
  // -1 stands for the current font and a missing state for 0; 310.7 is cut to 310. Index 3 has no
  // window, so nothing is placed. Command numbers keep their low 16 bits, so 57600 + 65536 arrives
  // as 57600, and 33001.9 as 33001.
  Run("kv.SetFontWindow(-1, Rect(10, 20, 310.7, 220), 1)\nkv.SetFontWindow(0, Rect(Point(5, 6), Point(7, 8)))\n"
      "kv.SetFontWindow(3, Rect(1, 2, 3, 4), 2)\n"
      "kv.CallCommand(57600 + 65536)\nkv.CallCommand(33001.9)\n");
  EXPECT_EQ(placed, (std::vector<std::vector<int>>{{77, 10, 20, 310, 220, 1}, {77, 5, 6, 7, 8, 0}}));
  EXPECT_EQ(commands, (std::vector<int>{57600, 33001}));
}

TEST_F(KorvaneFrameTest, FontsOfClosedFontsRaiseAndOthersGoOn) {
  AddFont("a");
  AddFont("b");
  frame.doc = Doc::kFont;
  // Closing font 0 moves font b from index 1 to 0, yet second still finds its glyph, so a font
  // object follows its font and not its index. Add hands orphan over to the program: a second Add
  // is refused, and closing the font makes orphan raise.
  Run("first = kv[0]\nsecond = kv[1]\n"
      "kv.Close(0)\n"
      "assert len(kv) == 1 and second.has_key('b') == 0\n"
      "try:\n    first.has_key('a')\n    assert False\nexcept RuntimeError:\n    pass\n"
      "orphan = Font()\norphan['c'] = Glyph()\n"
      "kv.Add(orphan)\n"
      "assert len(kv) == 2 and kv[1].has_key('a') < 0\n"
      "try:\n    kv.Add(orphan)\n    assert False\n"
      "except RuntimeError as e:\n"
      "    assert str(e) == 'It is not possible to Add font obtained from Korvane: Korvane.Add(Font font)'\n"
      "kv.Close(1)\n"
      "try:\n    len(orphan)\n    assert False\nexcept RuntimeError:\n    pass\n");
  EXPECT_EQ(g_fontList.Count(), 1);
}

TEST_F(KorvaneFrameTest, GlyphMethodsSendTheFramesMessages) {
  AddFont("a");
  FONT* font = g_fontList.GetFont(0);
  // The font ends up with a, b, c and d at indexes 0 to 3; the last three also get their letter's
  // Unicode value, so they can be found by name or by code.
  for (const char* name : {"b", "c", "d"}) {
    auto glyph = std::make_unique<GLYPH>(1);
    glyph->SetGlyphName(name);
    const int32 i = font->AddGlyph(std::move(glyph), 0);
    font->GetGlyph(i)->AddUnicode(name[0]);
  }
  // The glyphs came after AddFont had mapped the font, so the name index is dropped and the
  // encoding mapped again before scripts look them up.
  font->ClearNameIndex();
  font->MapEncoding();
  const intptr_t f = intptr_t(font);
  using M = std::tuple<uint32_t, intptr_t, intptr_t>;
  // No document window: the current glyph is -1.
  frame.doc = Doc::kNone;
  Run("kv.UpdateGlyph()\nkv.SetUndo()\nkv.EditGlyph()\nassert kv.Selected() == 0\n");
  // With no current glyph the messages still go out, carrying -1.
  EXPECT_EQ(frame.glyphMessages,
            (std::vector<M>{{UM_FONTCHANGED, -1, f}, {UM_GLYPHCHANGING, -1, 0}, {UM_OPENGLYPH, -1, 0}}));
  frame.glyphMessages.clear();
  frame.doc = Doc::kFont;
  frame.currentGlyph = 2;
  Run("kv.UpdateGlyph(1.9)\nkv.SetUndo()\nkv.EditGlyph(3)\n"
      "kv.Select('c')\nkv.Select(Uni(ord('d')), 0)\nkv.Select(1, 2.5)\nkv.Select(0xFFFF, 0)\n"
      "kv.Select('zz')\nkv.Select(Uni(0x263A))\nkv.Select(-1)\nkv.Unselect()\n");
  // The selection value holds the glyph index in its low 16 bits, and bit 16 is set to deselect: d
  // at index 3 with 0 gives 0x10003. The 2.5 counts as true and selects. Unselect() sends the same
  // 0x1FFFF as Select(0xFFFF, 0), while the unknown name, the unknown code and -1 send nothing.
  EXPECT_EQ(frame.glyphMessages, (std::vector<M>{{UM_FONTCHANGED, 1, f},
                                                 {UM_GLYPHCHANGING, 2, 0},
                                                 {UM_OPENGLYPH, 3, 0},
                                                 {UM_PANELSTATE, 15, 2},
                                                 {UM_PANELSTATE, 15, 0x10003},
                                                 {UM_PANELSTATE, 15, 1},
                                                 {UM_PANELSTATE, 15, 0x1FFFF},
                                                 {UM_PANELSTATE, 15, 0x1FFFF}}));
  // ForSelected asks the frame for each glyph: the selected ones and the
  // current one are visited, in index order.
  frame.selectedGlyphs = {0, 3};
  // Glyph 2 is visited only because it is the current one; Selected(2) still answers 0. A nonzero
  // result such as 5 ends the walk, so glyph 3 is not reached the second time.
  Run("seen = []\nkv.ForSelected(lambda f, g, i: seen.append((i, g.name)))\n"
      "assert seen == [(0, 'a'), (2, 'c'), (3, 'd')], seen\n"
      "assert [kv.Selected(i) for i in range(4)] == [1, 0, 0, 1]\n"
      "seen = []\nkv.ForSelected(lambda f, g, i: seen.append(i) or (5 if i == 2 else None))\n"
      "assert seen == [0, 2], seen\n");
  // The function may remove glyphs: the count is read anew each step.
  Run("seen = []\n"
      "def shrink(f, g, i):\n    seen.append(i)\n    if i == 0:\n        del f.glyphs[3]\n"
      "kv.ForSelected(shrink, 1)\nassert seen == [0, 1, 2], seen\n");
}

TEST_F(KorvaneFrameTest, RandomNumbersComeFromTheProgramsGenerator) {
  // The state before a draw of 32767: the generator's step taken back.
  uint32 inverse = 1103515245u;
  // Finds the multiplier's inverse modulo 2^32 by Newton's method. An odd number is its own
  // inverse in the lowest 3 bits and each step doubles the correct bits, so five steps are more
  // than enough for 32.
  for (int i = 0; i < 5; i++) inverse *= 2u - 1103515245u * inverse;
  const uint32 next = 0x7FFF0000u | 0x1234u;
  // One step of the generator, times 1103515245 plus 12345, turns this seed into next, whose bits
  // 16 to 30 are all set and form the draw 32767. Unsigned wraparound is part of the calculation.
  SeedRandom((next - 12345u) * inverse);
  // The largest draw must give the top of the default range, 1000, and not pass it. Equal bounds
  // give that very value, and bounds in reverse order work as well.
  Run("assert kv.Random() == 1000\n"
      "assert all(kv.Random(5, 5) == 5 for i in range(100))\n"
      "assert all(0 <= kv.Random(10, 0) <= 10 for i in range(100))\n"
      "assert all(0 <= kv.Random() <= 1000 for i in range(2000))\n");
  // The script's draws moved the state on, so the seed is set again before the raw draw is
  // checked.
  SeedRandom((next - 12345u) * inverse);
  EXPECT_EQ(Random15(), 32767);
}

}  // namespace
