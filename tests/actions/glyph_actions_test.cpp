// The hint, metric and contour actions on small glyphs: the edge cases of
// their rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "actions/actions.h"
#include "hinting/tthinterp.h"
#include "model/designspace.h"
#include "model/font.h"
#include "model/geometry.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/guides.h"
#include "outline/cleanup.h"
#include "outline/contourorder.h"
#include "outline/curveconv.h"
#include "tests/outline/outline_build.h"
#include "tests/support/scoped_engine_hooks.h"

namespace {

using namespace testing_outline;

// Builds the action for an id. Without text ParseParameters is not called, so the action runs with
// the values it was created with. The caller owns the result, so one-line uses destroy it at the
// end of the statement.
std::unique_ptr<ACTION_BASE> Make(int id, const char* text = nullptr) {
  std::unique_ptr<ACTION_BASE> a(CreateAction(id, nullptr));
  if (text) a->ParseParameters(text);
  return a;
}

// A closed rectangle, counter-clockwise (x0,y0) (x1,y0) (x1,y1) (x0,y1);
// master m shifted by m * (dx, dy).
void Rect(CONTOUR& c, int x0, int y0, int x1, int y1, bool clockwise = false, int dx = 0, int dy = 0) {
  // The contour gets five nodes, as the last line returns to the start point instead of leaving
  // the closing implicit. A second contour added after a rectangle therefore starts at node 5.
  Add(c, nMOVE, {{x0, y0}}, dx, dy);
  if (clockwise) {
    Add(c, nLINE, {{x0, y1}}, dx, dy);
    Add(c, nLINE, {{x1, y1}}, dx, dy);
    Add(c, nLINE, {{x1, y0}}, dx, dy);
  } else {
    Add(c, nLINE, {{x1, y0}}, dx, dy);
    Add(c, nLINE, {{x1, y1}}, dx, dy);
    Add(c, nLINE, {{x0, y1}}, dx, dy);
  }
  Add(c, nLINE, {{x0, y0}}, dx, dy);
}

// Measures what the glyph shows at the moment of the call. The result is a copy, so a box taken
// before an action does not follow the change, and the tests call this again after each step.
SRECT Box(GLYPH& g, int m = 0) {
  SRECT b;
  g.GetBounds(m, &b, nullptr, 0.0);
  return b;
}

// Runs every id with neither glyph nor font: Apply must come back without touching either pointer.
// Two ids still report 1 there, and the id is printed on failure because the loop hides which
// action failed.
TEST(GlyphActions, NullGlyphIsNotApplicable) {
  for (int id = 0; id < kActionCount; ++id) {
    auto a = Make(id);
    const int r = a->Apply(nullptr, nullptr, 0);
    EXPECT_EQ(r, id == kActionToLinks || id == kActionToHints ? 1 : 0) << id;
  }
}

TEST(MetricActions, WidthBearingAdjustEdgeCases) {
  {
    GLYPH g;
    Rect(g, 100, 0, 400, 700);
    g.metrics[0].x = 500;
    g.ttData = std::make_unique<TTGLYPHDATA>();
    // The box is 300 wide, so an advance of 600 leaves (600 - 300) / 2 = 150 on either side. The
    // changed outline also costs the glyph its TrueType data, which ttData shows by turning null.
    EXPECT_EQ(Make(18, "600 0 0")->Apply(&g, nullptr, 0), 1);
    EXPECT_EQ(Box(g).xmin, 150);
    EXPECT_EQ(g.metrics[0].x, 600);
    EXPECT_EQ(g.ttData, nullptr);
    // With 2 as the second value the outline ends up against the right edge, so the right
    // sidebearing becomes 0.
    Make(18, "600 2 0")->Apply(&g, nullptr, -1);
    EXPECT_EQ(g.metrics[0].x - Box(g).xmax, 0);
  }
  {
    GLYPH empty;
    empty.metrics[0].x = 100;
    // A glyph without nodes has no box to place, yet its advance is still set. The adjust action
    // that follows needs sidebearings to work from and leaves the 321 alone.
    Make(18, "321 0 0")->Apply(&empty, nullptr, 0);
    EXPECT_EQ(empty.metrics[0].x, 321);
    Make(19, "10 10 1 1")->Apply(&empty, nullptr, 0);
    EXPECT_EQ(empty.metrics[0].x, 321);
  }
  {
    GLYPH g;
    Rect(g, 100, 0, 400, 700);
    g.metrics[0].x = 500;
    g.ttData = std::make_unique<TTGLYPHDATA>();
    // Mode 3 on both sides moves nothing, but the TrueType data is dropped all the same. Mode 1
    // below adds to the sidebearings: the left edge goes from 100 to 110 and the advance grows by
    // 10 + 10 to 520.
    Make(19, "10 10 3 3")->Apply(&g, nullptr, 0);
    EXPECT_EQ(Box(g).xmin, 100);
    EXPECT_EQ(g.metrics[0].x, 500);
    EXPECT_EQ(g.ttData, nullptr);
    Make(19, "10 10 1 1")->Apply(&g, nullptr, 0);
    EXPECT_EQ(Box(g).xmin, 110);
    EXPECT_EQ(g.metrics[0].x, 520);
  }
  {
    // The band limit measures only the part between bottom and top.
    GLYPH g;
    Rect(g, 100, 0, 400, 300);
    Rect(g, 50, 400, 600, 700);
    g.metrics[0].x = 700;
    // Mode 0 takes 20 and 30 as the sidebearings to reach, not as amounts to add. The whole glyph
    // moves by the shift found in the band, so the upper rectangle, which starts at 50, ends at 50
    // - 80 = -30.
    Make(19, "20 30 0 0 1 0 300")->Apply(&g, nullptr, 0);
    // Box of the lower part 100..400: shifted by -80, advance 700 - 80 + (30 - 300).
    EXPECT_EQ(Box(g).xmin, -30);
    EXPECT_EQ(g.metrics[0].x, 350);
    GLYPH h;
    Rect(h, 100, 0, 400, 300);
    h.metrics[0].x = 500;
    Make(19, "20 30 0 0 1 1000 1200")->Apply(&h, nullptr, 0);  // no part in the band
    EXPECT_EQ(Box(h).xmin, 100);
    EXPECT_EQ(h.metrics[0].x, 500);
  }
  {
    // In an italic font the band's box is measured along the italic angle.
    FONT f(false);
    // The sides lean 106 units over a height of 500, which is the slope of 12 degrees. Measured
    // along it the shape spans 100 to 200, so the sidebearings are 100 and 200. Bringing both to
    // 50 shifts by -50 and gives an advance of 400 - 50 - 150 = 200. An upright box reaching to
    // 306 would give another advance.
    f.info.italic_angle = -12.0;
    GLYPH g;
    Add(g, nMOVE, {{100, 0}});
    Add(g, nLINE, {{200, 0}});
    Add(g, nLINE, {{306, 500}});
    Add(g, nLINE, {{206, 500}});
    Add(g, nLINE, {{100, 0}});
    g.metrics[0].x = 400;
    Make(19, "50 50 0 0 1 -1000 1000")->Apply(&g, &f, 0);
    EXPECT_EQ(Box(g).xmin, 50);
    EXPECT_EQ(g.metrics[0].x, 200);
  }
  {
    GLYPH g;
    Rect(g, 50, 0, 469, 700);
    g.metrics[0].x = 500;  // sidebearings 50 and 31
    // The third value 1 makes the 10 a percentage: 50 grows by 5 to 55, and 31 grows by 3.1, of
    // which 3 is kept, to 34. The leading 3 reaches both sidebearings, where the 1 used further
    // down reaches just the left one.
    Make(33, "3 10 1 0")->Apply(&g, nullptr, 0);
    EXPECT_EQ(Box(g).xmin, 55);
    EXPECT_EQ(g.metrics[0].x - Box(g).xmax, 34);
  }
  {
    GLYPH g(2);
    Rect(g, 50, 0, 450, 700);
    g.metrics[0].x = g.metrics[1].x = 500;
    g.SetKerning(7, 40, 0, 1, 0);
    g.SetKerning(9, -30, 0, 1, 0);
    // The leading 8 turns the percentage on the kerning and leaves sidebearings and advance alone.
    // Values lie pair by pair with the masters side by side, so items 1 and 3 belong to master 1:
    // 40 becomes 20 and -30 becomes -15, while master 0 keeps its numbers.
    Make(33, "8 -50 1 0")->Apply(&g, nullptr, 1);
    const EXARRAY<int16>* kv = g.kernValues.get();
    ASSERT_TRUE(kv);
    EXPECT_EQ(kv->items[0], 40);
    EXPECT_EQ(kv->items[1], 20);
    EXPECT_EQ(kv->items[2], -30);
    EXPECT_EQ(kv->items[3], -15);
    EXPECT_EQ(Box(g, 1).xmin, 50);
    EXPECT_EQ(g.metrics[1].x, 500);
  }
  {
    // The measurement line: sidebearings measured where it meets the outline.
    FONT f(false);
    f.measureDistance = 300;
    GLYPH g;
    Add(g, nMOVE, {{100, 0}});
    Add(g, nLINE, {{500, 0}});
    Add(g, nLINE, {{300, 600}});
    Add(g, nLINE, {{100, 0}});
    g.metrics[0].x = 600;
    auto a = Make(33, "1 10 0 0");
    // The cast is unchecked and holds only because id 33 creates an ACTION_ADJUST. The left side
    // of the triangle climbs 600 over a run of 200, so at height 300 it stands at 100 + 100 = 200,
    // not at the box edge of 100.
    static_cast<ACTION_ADJUST*>(a.get())->measurementLine = 1;
    a->Apply(&g, &f, 0);
    // Left at the line is 200: moved by 10, the advance grows by 10.
    EXPECT_EQ(Box(g).xmin, 110);
    EXPECT_EQ(g.metrics[0].x, 610);
  }
}

TEST(MetricActions, AlignWidthAndAutospacing) {
  GLYPH g;
  // The width of 301 is odd on purpose of the check below: half of the remaining 299 is 149.5, and
  // the fraction is dropped.
  Rect(g, 10, 0, 311, 500);
  g.metrics[0].x = 600;
  Make(20)->Apply(&g, nullptr, 0);
  EXPECT_EQ(Box(g).xmin, 149);  // (600 - 301) / 2
  auto spacing = Make(21);
  auto* s = static_cast<ACTION_AUTOSPACING*>(spacing.get());
  EXPECT_EQ(ACTION_AUTOSPACING::BaseWidth(nullptr, 0), 500);
  EXPECT_EQ(s->StartingSidebearing(500), 33);
  // Without the painter's ink measure installed nothing happens.
  EXPECT_EQ(spacing->Apply(&g, nullptr, 0), 0);
  EXPECT_EQ(Box(g).xmin, 149);
  // With one, every treated master is measured from its starting value.
  static std::vector<std::string> calls;
  // The list is static so that the hook, a lambda without captures, can reach it. It outlives the
  // test body, so a repeated run in the same process would otherwise begin with old entries.
  calls.clear();
  ScopedEngineHooks hooks(ACTION_AUTOSPACING::Hooks());
  hooks->measure = [](GLYPH*, int start, double density, int m, const EXARRAY<GLYPH*>*) {
    calls.push_back(std::to_string(start) + " " + std::to_string(density) + " " + std::to_string(m));
    return 1;
  };
  GLYPH two(2);
  Rect(two, 0, 0, 10, 10);
  spacing->ParseParameters("0 4");
  // Master -1 stands for all masters, so the glyph with two of them is measured twice, as masters
  // 0 and 1. The later call names master 1 and adds a single entry, making three.
  EXPECT_EQ(spacing->Apply(&two, nullptr, -1), 1);
  FONT f(false);
  f.info.upm = 2048;  // no glyphs: half the em
  // Half of 2048 is a base width of 1024, and a first value of 4 starts at a fifth of it: 204.8,
  // rounded to 205. The second value sets the density, 0.1 for 0 and 1.0 for the 4 used before.
  Make(21, "4 0")->Apply(&two, &f, 1);
  hooks->measure = nullptr;
  EXPECT_EQ(calls, (std::vector<std::string>{"12 1.000000 0", "12 1.000000 1", "205 0.100000 1"}));
}

TEST(MetricActions, ShiftAndWidthWorkOnTheRealOutlineWhileTheMaskShows) {
  GLYPH g;
  Rect(g, 100, 0, 200, 100);
  g.SwapMask(0);  // the (new, empty) mask shows; the rectangle is the mask
  ASSERT_TRUE(g.swapped);
  // The shift has to reach the rectangle although the mask is what shows, and the swapped state
  // must be the same afterwards. Box measures the contour on show, hence the swap back before the
  // outline is checked.
  Make(0, "30 5 0")->Apply(&g, nullptr, 0);
  EXPECT_TRUE(g.swapped);
  g.SwapMask(0);
  EXPECT_EQ(Box(g).xmin, 130);
  EXPECT_EQ(Box(g).ymin, 5);
}

// Gives the glyph one hint in either direction, one horizontal link and one guide in either
// direction, replacing hints and guides it had. The returned pointer is borrowed: the glyph keeps
// ownership.
GLYPHHINTS* Hints(GLYPH& g) {
  g.hints = std::make_unique<GLYPHHINTS>(g.masters);
  SHINT h{100, 50}, v{200, 60};
  g.hints->hHints->Append(&h, 1);
  g.hints->vHints->Append(&v, 1);
  g.hints->hLinks = std::make_unique<EXARRAY<HLINK>>(1);
  HLINK l{0, 1};
  g.hints->hLinks->Append(&l, 1);
  g.guides = std::make_unique<GLYPHGUIDES>(g.masters);
  SHINT gd{300, 0};
  g.guides->hGuides->Append(&gd, 1);
  g.guides->vGuides->Append(&gd, 1);
  return g.hints.get();
}

TEST(HintActions, RemoveConvertAndDrop) {
  {
    GLYPH g;
    Rect(g, 0, 0, 100, 100);
    Hints(g);
    // The value 0004 by itself removes nothing. Combined with 1, as 0005 further down, it takes
    // the horizontal hints together with their links and spares the vertical hint.
    Make(5, "0004")->Apply(&g, nullptr, 0);
    EXPECT_EQ(g.hints->hHints->count, 1);
    EXPECT_EQ(g.hints->vHints->count, 1);
    ASSERT_TRUE(g.hints->hLinks);
    Make(5, "0030")->Apply(&g, nullptr, 0);
    EXPECT_EQ(g.hints->hHints->count, 1);
    EXPECT_EQ(g.guides->hGuides->count, 0);
    EXPECT_EQ(g.guides->vGuides->count, 0);
    Make(5, "0005")->Apply(&g, nullptr, 0);
    EXPECT_EQ(g.hints->hHints->count, 0);
    // Removed links leave a null pointer, not an empty list, so readers of hLinks have to test the
    // pointer first.
    EXPECT_EQ(g.hints->hLinks, nullptr);
    EXPECT_EQ(g.hints->vHints->count, 1);
  }
  {
    GLYPH g;
    Rect(g, 0, 0, 100, 100);
    g.hints = std::make_unique<GLYPHHINTS>(1);
    SHINT h{100, 50};
    g.hints->hHints->Append(&h, 1);
    EXPECT_EQ(Make(10)->Apply(&g, nullptr, 0), 1);
    EXPECT_EQ(g.hints->hHints->count, 1);
    EXPECT_EQ(Make(8)->Apply(&g, nullptr, 0), 1);
    GLYPH bare;
    EXPECT_EQ(Make(8)->Apply(&bare, nullptr, 0), 0);
  }
  {
    GLYPH g;
    Rect(g, 0, 0, 100, 100);
    // The result tells whether there was TrueType data to drop: 0 for a glyph without it, 1 once
    // some is attached.
    EXPECT_EQ(Make(32)->Apply(&g, nullptr, 0), 0);
    g.ttData = std::make_unique<TTGLYPHDATA>();
    EXPECT_EQ(Make(32)->Apply(&g, nullptr, 0), 1);
    EXPECT_EQ(g.ttData, nullptr);
  }
}

TEST(HintActions, AutohintAndTrueTypeAutohint) {
  GLYPH one;
  Add(one, nMOVE, {{0, 0}});
  // A lone start node gives the autohinter no stem to work on, so it reports 0.
  EXPECT_EQ(Make(6)->Apply(&one, nullptr, 0), 0);
  GLYPH g;
  Rect(g, 100, 0, 180, 700);
  EXPECT_EQ(Make(6)->Apply(&g, nullptr, -1), 1);
  ASSERT_TRUE(g.hints);
  EXPECT_GT(g.hints->vHints->count, 0);
  EXPECT_EQ(g.indexed, 0);
  FONT f(false);
  GLYPH composite;
  composite.components = std::make_unique<EXARRAY<SEACDATA>>(1);
  SEACDATA s;
  s.glyph = 0;
  composite.components->Append(&s, 1);
  // A glyph made only of a component has no nodes of its own and is refused. So is a glyph with
  // nodes when no font is passed, and that refusal must not leave a program behind.
  EXPECT_EQ(Make(7)->Apply(&composite, &f, 0), 0);
  EXPECT_EQ(Make(7)->Apply(&g, nullptr, 0), 0);
  // The bar's PostScript hints become its visual TrueType program: the
  // vertical stem a horizontal double link (then a link to the advance,
  // which lies left of the stem), the ghost hints of its bottom and top
  // aligns of their nodes (the font has no zones).
  EXPECT_FALSE(g.HasData(GLYPH::kDataTTProgram));
  // Relies on the hints that action 6 put into this glyph earlier in the test. Without them the
  // result would be that of the bare glyph at the end: 1, but no program.
  EXPECT_EQ(Make(7)->Apply(&g, &f, 0), 1);
  ASSERT_TRUE(g.HasData(GLYPH::kDataTTProgram));
  TTH_INTERPRETER in;
  in.LoadFromGlyph(&g);
  std::vector<std::vector<int32>> rows;
  for (int i = 0; i < in.Count(); ++i) {
    std::vector<int32> row{int32(in.At(i)->type)};
    for (int k = 0; k < in.At(i)->count; ++k) row.push_back(in.At(i)->p[k]);
    rows.push_back(row);
  }
  // Sorting makes the comparison independent of the order of commands in the program. Rows sort by
  // command type first, so the expected rows have to be listed in that same order. Point 6 there
  // is the advance: the bar's nodes are 0 to 4, and the two side points follow them.
  std::sort(rows.begin(), rows.end());
  const std::vector<std::vector<int32>> expected = {
      {kTthSingleLinkH, 1, 6, -2, -1}, {kTthDoubleLinkH, 0, 1, -2}, {kTthAlignV, 0, 0}, {kTthAlignV, 2, 0}};
  EXPECT_EQ(rows, expected);
  // A glyph without hints: no commands, so no program.
  GLYPH bare;
  Rect(bare, 0, 0, 100, 100);
  EXPECT_EQ(Make(7)->Apply(&bare, &f, 0), 1);
  EXPECT_FALSE(bare.HasData(GLYPH::kDataTTProgram));
}

TEST(ConversionActions, ReverseAllModes) {
  GLYPH g;
  Rect(g, 0, 0, 500, 500, true);  // clockwise: the TrueType direction
  Rect(g, 100, 100, 400, 400, false);
  const std::vector<std::string> before = Nodes(g);
  g.ttData = std::make_unique<TTGLYPHDATA>();
  // The outline already runs clockwise, so mode 1 keeps its nodes, yet the TrueType data goes. The
  // calls that follow show the modes apart: 0 flips whatever is there, 2 asks for
  // counter-clockwise and 1 for clockwise, and asking twice changes nothing.
  Make(14, "0001")->Apply(&g, nullptr, 0);
  EXPECT_EQ(Nodes(g), before);
  EXPECT_EQ(g.ttData, nullptr);
  ASSERT_EQ(IsOutlineClockwise(&g, 0), 1);
  Make(14, "0000")->Apply(&g, nullptr, 0);
  EXPECT_EQ(IsOutlineClockwise(&g, 0), 0);
  Make(14, "0002")->Apply(&g, nullptr, 0);
  EXPECT_EQ(IsOutlineClockwise(&g, 0), 0);
  Make(14, "0001")->Apply(&g, nullptr, 0);
  EXPECT_EQ(IsOutlineClockwise(&g, 0), 1);
}

TEST(ConversionActions, MakeLayer) {
  FONT f(false);
  GLYPH g1;
  Rect(g1, 0, 0, 10, 10);
  // A glyph with one master has nothing to derive a layer from, and without a font there are no
  // master positions. Both cases report 0.
  EXPECT_EQ(Make(30)->Apply(&g1, &f, 0), 0);
  EXPECT_EQ(Make(30)->Apply(&g1, nullptr, 0), 0);
  GLYPH g(4);
  Rect(g, 0, 0, 100, 100);
  // Masters at (0,0) (1,0) (0,1) (1,1), each its own shape.
  NODE* n = g.GetNode(0);
  for (int i = 0; i < g.count; ++i, n = n->Next(4))
    for (int m = 0; m < 4; ++m) {
      SPOINT& p = n->Point(0, m, 4);
      p.x = int16(p.x + (m & 1) * 30 + m * 7);
      p.y = int16(p.y + (m >> 1) * 50 - m * 3);
    }
  // The advances 500, 510, 540 and 590 do not lie on a plane, so master 3 has to change: the rule
  // of the other three corners gives 550.
  for (int m = 0; m < 4; ++m) g.metrics[m].x = int16(500 + 10 * m * m);
  f.axis->masterCount = 4;
  for (int m = 0; m < 4; ++m) {
    f.axis->masters[m].position[0] = m & 1;
    f.axis->masters[m].position[1] = m >> 1;
  }
  // One target master must be named; -1 for all of them is refused, as the others serve as the
  // source.
  EXPECT_EQ(Make(30)->Apply(&g, &f, -1), 0);
  EXPECT_EQ(Make(30)->Apply(&g, &f, 3), 1);
  n = g.GetNode(0);
  for (int i = 0; i < g.count; ++i, n = n->Next(4)) {
    EXPECT_EQ(n->Point(0, 3, 4).x, n->Point(0, 1, 4).x + n->Point(0, 2, 4).x - n->Point(0, 0, 4).x);
    EXPECT_EQ(n->Point(0, 3, 4).y, n->Point(0, 1, 4).y + n->Point(0, 2, 4).y - n->Point(0, 0, 4).y);
  }
  EXPECT_EQ(g.metrics[3].x, 510 + 540 - 500);
  GLYPH g8(8);
  Rect(g8, 0, 0, 100, 100, false, 5, 5);
  const std::vector<std::string> before = Nodes(g8, 7);
  // The font places four masters and this glyph has eight. The action reports 1 and leaves the
  // nodes of master 7 as they were.
  EXPECT_EQ(Make(30)->Apply(&g8, &f, 7), 1);
  EXPECT_EQ(Nodes(g8, 7), before);
  GLYPH g2(2);
  Rect(g2, 0, 0, 100, 100, false, 40, 0);
  // With two masters the target can only take over the other one: master 0 becomes equal to master
  // 1, so its left edge goes from 0 to 40.
  EXPECT_EQ(Make(30)->Apply(&g2, &f, 0), 1);
  EXPECT_EQ(Nodes(g2, 0), Nodes(g2, 1));
  EXPECT_EQ(Box(g2, 0).xmin, 40);
}

TEST(ConversionActions, OverlapOptimizeBlend) {
  GLYPH g;
  Rect(g, 0, 0, 200, 200);
  Rect(g, 100, 100, 300, 300);
  EXPECT_EQ(Make(17)->Apply(&g, nullptr, 0), 1);
  // A start node of -1 means that there is no contour 1: the two rectangles, which share the
  // square from 100 to 200, have become one outline.
  EXPECT_EQ(ContourStartNode(&g, 1), -1);  // one contour left
  EXPECT_EQ(Box(g).xmax, 300);
  // OPTIMIZE at (0, 0) still runs: the extra node on a straight line goes.
  GLYPH o;
  Add(o, nMOVE, {{0, 0}});
  Add(o, nLINE, {{300, 0}});
  Add(o, nLINE, {{600, 0}});
  Add(o, nLINE, {{600, 600}});
  Add(o, nLINE, {{0, 600}});
  Add(o, nLINE, {{0, 0}});
  EXPECT_EQ(Make(31, "2 2")->Apply(&o, nullptr, 0), 1);
  EXPECT_LT(o.count, 6);
  EXPECT_EQ(o.indexed, 0);
  // BLEND halfway between the mask and the outline.
  GLYPH b;
  Rect(b, 0, 0, 100, 100);
  EXPECT_EQ(Make(34)->Apply(&b, nullptr, 0), 0);
  b.mask = std::make_unique<CONTOUR>(1);
  // Built by the same helper in the same direction, so mask and outline match node by node.
  // Halfway between them lie (0 + 100) / 2 = 50 on the left, 25 at the bottom, 200 on the right
  // and 175 at the top.
  Rect(*b.mask, 100, 50, 300, 250);
  b.hints = std::make_unique<GLYPHHINTS>(1);
  b.hints->hLinks = std::make_unique<EXARRAY<HLINK>>(1);
  HLINK link{0, 2};  // the stem from y 0 to y 100
  b.hints->hLinks->Append(&link, 1);
  EXPECT_EQ(Make(34)->Apply(&b, nullptr, 0), 1);
  // Links name nodes, which the blend moves, so they are turned into hints first. The hint keeps
  // the 0 to 100 of the outline before the blend, although the result spans 25 to 175.
  EXPECT_EQ(b.hints->hLinks, nullptr);
  ASSERT_EQ(b.hints->hHints->count, 1);
  EXPECT_EQ(b.hints->hHints->items[0].position, 0);
  EXPECT_EQ(b.hints->hHints->items[0].width, 100);
  const SRECT r = Box(b);
  EXPECT_EQ(r.xmin, 50);
  EXPECT_EQ(r.ymin, 25);
  EXPECT_EQ(r.xmax, 200);
  EXPECT_EQ(r.ymax, 175);
}

TEST(ContourActions, SlantClampsAndMirrorBoth) {
  auto slant = Make(4, "85 0 0");
  GLYPH g;
  Rect(g, 0, 0, 100, 100);
  slant->Apply(&g, nullptr, 0);
  // The text shows the 80 in force, not the 85 passed in. The degree sign is the single byte B0,
  // and the blank after it ends the hex escape.
  EXPECT_EQ(slant->Description(), "Slant (80.00\xB0 R)Z");
  GLYPH m;
  Rect(m, 0, 0, 100, 50);
  Add(m, nMOVE, {{10, 10}}, 0, 0);
  Add(m, nLINE, {{20, 10}});
  Add(m, nLINE, {{10, 10}});
  Make(1, "1 1")->Apply(&m, nullptr, 0);
  // Node 5 opens the second contour, after the five of the rectangle. That contour lies inside the
  // first, so it does not shift the centre: (10, 10) goes to (100 - 10, 50 - 10).
  const NODE* n = m.GetNode(5);
  EXPECT_EQ(n->Point(0, 0, 1).x, 90);  // 180 degrees about (50, 25)
  EXPECT_EQ(n->Point(0, 0, 1).y, 40);
  // SCALE about the box centre of a glyph without nodes still scales guides.
  GLYPH e;
  e.guides = std::make_unique<GLYPHGUIDES>(1);
  SHINT gd{200, 0};
  e.guides->vGuides->Append(&gd, 1);
  // With no nodes the centre counts as 0, so the guide at 200 goes to 200 * 0.5 = 100.
  Make(2, "0.5 0.5 0 1 0")->Apply(&e, nullptr, 0);
  EXPECT_EQ(e.guides->vGuides->items[0].position, 100);
}

}  // namespace

namespace {

TEST(ConversionActions, CurvesExtremesDecompose) {
  GLYPH g;
  Add(g, nMOVE, {{0, 0}});
  Curve(g, 0, 300, 400, 300, 400, 0);  // its top lies inside the curve
  Add(g, nLINE, {{0, 0}});
  EXPECT_EQ(Make(16)->Apply(&g, nullptr, -1), 1);
  const std::vector<std::string> nodes = Nodes(g);
  ASSERT_EQ(nodes.size(), 3u);
  // Skips the first word of the node's text and compares the seven characters of its coordinates.
  // The curve peaks at its middle, at three quarters of the handle height: 300 * 3 / 4 = 225.
  EXPECT_EQ(nodes[1].substr(nodes[1].find(' ') + 1, 7), "200 225");  // a node at the top
  EXPECT_EQ(Box(g).ymax, 225);
  // The two conversions run as a pair: 13 brings in off-curve nodes, and 12 has something to turn
  // back only after it.
  EXPECT_EQ(Make(13)->Apply(&g, nullptr, 0), 1);
  EXPECT_TRUE(HasOffCurveNodes(&g));
  EXPECT_EQ(Make(12)->Apply(&g, nullptr, 0), 1);
  EXPECT_FALSE(HasOffCurveNodes(&g));
  EXPECT_EQ(Make(15)->Apply(&g, nullptr, -1), 1);
  // DECOMPOSE: a component becomes the outline of the glyph it names.
  FONT f(false);
  auto base = std::make_unique<GLYPH>();
  Rect(*base, 10, 20, 110, 220);
  ASSERT_EQ(f.AddGlyph(std::move(base), 0), 0);
  GLYPH composite;
  composite.components = std::make_unique<EXARRAY<SEACDATA>>(1);
  SEACDATA s;
  s.glyph = 0;
  s.shift[0] = SPOINT(100, 0);
  composite.components->Append(&s, 1);
  // The component names its glyph by index, which only a font can resolve. The refusal must leave
  // the component in place, since the next call decomposes the same glyph: 10 + 100 gives the left
  // edge of 110.
  EXPECT_EQ(Make(11)->Apply(&composite, nullptr, 0), 0);
  EXPECT_EQ(Make(11)->Apply(&composite, &f, 0), 1);
  EXPECT_FALSE(composite.HasData(GLYPH::kDataComponents));
  EXPECT_EQ(Box(composite).xmin, 110);
  EXPECT_EQ(Box(composite).ymax, 220);
}

}  // namespace

namespace {

// With move mask set on several masters each mask master moves with its
// own master, once (the glyph shift carries the mask master by master).
TEST(ContourActions, ShiftMovesEachMaskMasterOnce) {
  GLYPH g(2);
  Rect(g, 0, 0, 100, 100);
  g.mask = std::make_unique<CONTOUR>(2);
  Rect(*g.mask, 0, 0, 50, 50);
  Make(0, "10 0 1")->Apply(&g, nullptr, -1);
  EXPECT_EQ(Box(g, 0).xmin, 10);
  EXPECT_EQ(Box(g, 1).xmin, 10);
  GLYPH m(2);
  // Box reads glyphs, so the mask is copied into one to be measured. The copy does not follow
  // later changes, which is why it is made again after the second shift. A mask moved once per
  // treated master would stand at 20 here.
  m.Assign(*g.mask);
  EXPECT_EQ(Box(m, 0).xmin, 10);
  EXPECT_EQ(Box(m, 1).xmin, 10);
  // With 0 as the third value the outline moves on to 20 while the mask stays at 10.
  Make(0, "10 0 0")->Apply(&g, nullptr, -1);
  EXPECT_EQ(Box(g, 1).xmin, 20);
  m.Assign(*g.mask);
  EXPECT_EQ(Box(m, 1).xmin, 10);
}

}  // namespace
