// Type 1 autohinting: the stem and ghost rules on small outlines, the
// thresholds of the options record, the working outline (clockwise and
// quadratic glyphs keep their own nodes and data), several masters, the
// node limit, and the replacement program of overlapping hints (and none
// for TrueType output), and the one-pass working outline of TrueType glyphs
// against the general conversion, on small outlines and on every glyph of
// a font.
#include "outline/autohint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/options.h"
#include "outline/curveconv.h"
#include "outline/hintreplace.h"
#include "outline/outline_build.h"
#include "tests/outline/font_outlines.h"
#include "tests/support/system_files.h"

using namespace testing_outline;

namespace {

using Hint = std::pair<int, int>;  // position, width of master m

std::vector<Hint> Hints(const GLYPH& g, int dir, int m = 0) {
  std::vector<Hint> out;
  if (!g.hints) return out;
  const EXARRAY<SHINT>* list = g.hints->Hints(dir);
  for (int i = 0; i < list->count; ++i) {
    const SHINT& h = list->items[size_t(i) * list->width + m];
    out.emplace_back(h.position, h.width);
  }
  return out;
}

// A closed rectangle, counter-clockwise (y up).
void Rect(GLYPH& g, int x0, int y0, int x1, int y1) {
  Move(g, x0, y0);
  Line(g, x1, y0);
  Line(g, x1, y1);
  Line(g, x0, y1);
}

// The same rectangle clockwise.
void RectCW(GLYPH& g, int x0, int y0, int x1, int y1) {
  Move(g, x0, y0);
  Line(g, x0, y1);
  Line(g, x1, y1);
  Line(g, x1, y0);
}

void AddHint(GLYPH& g, int dir, int pos, int width) {
  if (!g.hints) g.hints = std::make_unique<GLYPHHINTS>(g.masters);
  SHINT h[kMaxMasters];
  for (int m = 0; m < g.masters; ++m) h[m] = SHINT{int16(pos), int16(width)};
  g.hints->Hints(dir)->Append(h, 1);
}

// Sets the global options for one test and puts the old pointer back.
class ScopedOptions {
 public:
  ScopedOptions() : old_(g_options) { g_options = &options; }
  ~ScopedOptions() { g_options = old_; }
  OPTIONS options;

 private:
  OPTIONS* old_;
};

}  // namespace

TEST(Autohint, TallRectangleGetsOneVerticalStemAndTwoGhosts) {
  GLYPH g(1);
  Rect(g, 0, 0, 100, 700);
  Autohint(&g, 0, nullptr, 0, nullptr, 1000);
  ASSERT_NE(g.hints, nullptr);
  // Both passes find the stem; it is there once.
  EXPECT_EQ(Hints(g, 2), (std::vector<Hint>{{0, 100}}));
  // The short sides are 700 apart: no horizontal stem, only the ghosts.
  EXPECT_EQ(Hints(g, 1), (std::vector<Hint>{{21, -21}, {700, -20}}));
  EXPECT_EQ(g.hints->replace.count, 0);
  EXPECT_EQ(g.CheckHintsValid(), 0);
}

TEST(Autohint, StemWidthLimitsAreInclusive) {
  struct Case {
    int width;
    bool stem;
  } cases[] = {{19, false}, {20, true}, {100, true}, {200, true}, {201, false}};
  for (const Case& c : cases) {
    GLYPH g(1);
    Rect(g, 50, 0, 50 + c.width, 700);
    Autohint(&g, 0, nullptr, 0, nullptr, 1000);
    const std::vector<Hint> expected =
        c.stem ? std::vector<Hint>{{50, c.width}} : std::vector<Hint>{};
    EXPECT_EQ(Hints(g, 2), expected) << "width " << c.width;
  }
}

TEST(Autohint, EdgeLengthAndAspectRatio) {
  ScopedOptions o;
  o.options.exportSettings.AutohintingMinVLen = 30;
  // Vertical sides 40 long: 100 / 40 = 2 is not above the ratio 2.0, 120 /
  // 40 = 3 is.
  for (auto [width, stem] : {std::pair{100, true}, std::pair{120, false}}) {
    GLYPH g(1);
    Rect(g, 0, 0, width, 40);
    Autohint(&g, 0, nullptr, 0, nullptr, 1000);
    EXPECT_EQ(Hints(g, 2).size(), stem ? 1u : 0u) << width;
  }
  // With the default minimum length of 70 the 40-unit sides make no edges.
  o.options.exportSettings.AutohintingMinVLen = 70;
  GLYPH g(1);
  Rect(g, 0, 0, 100, 40);
  Autohint(&g, 0, nullptr, 0, nullptr, 1000);
  EXPECT_TRUE(Hints(g, 2).empty());
  // The horizontal sides (100 long, 40 apart) do make a stem.
  EXPECT_EQ(Hints(g, 1), (std::vector<Hint>{{0, 40}}));
}

TEST(Autohint, ThresholdsScaleWithUnitsPerEm) {
  GLYPH probe(1);
  Rect(probe, 0, 0, 100, 700);
  PS_AUTOHINTER run(&probe, 0, nullptr, 0);
  run.unitsPerEm = 2048;
  run.Run();
  EXPECT_EQ(run.Tolerance(), 12);
  // At 2048 units the minimum edge length is 143.
  for (auto [height, stem] : {std::pair{142, false}, std::pair{143, true}}) {
    GLYPH g(1);
    Rect(g, 0, 0, 100, height);
    Autohint(&g, 0, nullptr, 0, nullptr, 2048);
    EXPECT_EQ(Hints(g, 2).size(), stem ? 1u : 0u) << height;
  }
}

TEST(Autohint, NodesOnAHorizontalStemEdgeGetNoGhost) {
  GLYPH g(1);
  Rect(g, 0, 0, 300, 100);
  Autohint(&g, 0, nullptr, 0, nullptr, 1000);
  EXPECT_EQ(Hints(g, 1), (std::vector<Hint>{{0, 100}}));
  EXPECT_TRUE(Hints(g, 2).empty());  // 300 is too wide
}

TEST(Autohint, FlatPiecesInsideAZoneGetGhosts) {
  // A bar from 0 to 60 beside a taller stem: its flat top at 60 lies in the
  // zone 50..70 and gets a top ghost; without the zone it gets none.
  auto build = [](GLYPH& g) {
    Rect(g, 0, 0, 80, 700);
    Rect(g, 300, 0, 700, 60);
  };
  GLYPH plain(1);
  build(plain);
  Autohint(&plain, 0, nullptr, 0, nullptr, 1000);
  GLYPH zoned(1);
  build(zoned);
  const SHINT zone[] = {{70, -20}};  // a top zone 50..70
  Autohint(&zoned, 0, zone, 1, nullptr, 1000);
  auto has = [](const std::vector<Hint>& v, Hint h) {
    for (const Hint& x : v)
      if (x == h) return true;
    return false;
  };
  // The bar is a horizontal stem 0..60, so 60 is on a hint edge either way.
  EXPECT_TRUE(has(Hints(plain, 1), {0, 60}));
  EXPECT_FALSE(has(Hints(zoned, 1), {60, -20}));
  // A bar too thin for a stem (10 high) leaves its top to the zone ghost.
  GLYPH thin(1);
  Rect(thin, 0, 0, 80, 700);
  Rect(thin, 300, 50, 700, 60);
  Autohint(&thin, 0, zone, 1, nullptr, 1000);
  EXPECT_TRUE(has(Hints(thin, 1), {60, -20}));
  GLYPH thinPlain(1);
  Rect(thinPlain, 0, 0, 80, 700);
  Rect(thinPlain, 300, 50, 700, 60);
  Autohint(&thinPlain, 0, nullptr, 0, nullptr, 1000);
  EXPECT_FALSE(has(Hints(thinPlain, 1), {60, -20}));
}

TEST(Autohint, ExistingHintsStayOrAreRemovedOnRequest) {
  {
    GLYPH g(1);
    Rect(g, 0, 0, 100, 700);
    AddHint(g, 2, 0, 100);   // the stem the run finds
    AddHint(g, 1, 300, 50);  // one of the user's
    Autohint(&g, 0, nullptr, 0, nullptr, 1000);
    EXPECT_EQ(Hints(g, 2), (std::vector<Hint>{{0, 100}}));
    EXPECT_EQ(Hints(g, 1), (std::vector<Hint>{{300, 50}, {21, -21}, {700, -20}}));
  }
  {
    ScopedOptions o;
    o.options.AutohintingRemoveHints = 1;
    GLYPH g(1);
    Rect(g, 0, 0, 100, 700);
    AddHint(g, 1, 300, 50);
    g.hints->hLinks = std::make_unique<EXARRAY<HLINK>>(1);
    // A link along the bottom: its edge at y 0 takes the place of a ghost.
    HLINK link{0, 1};
    g.hints->hLinks->Append(&link, 1);
    Autohint(&g, 0, nullptr, 0, nullptr, 1000);
    EXPECT_EQ(Hints(g, 1), (std::vector<Hint>{{700, -20}}));
    ASSERT_NE(g.hints->hLinks, nullptr);
    EXPECT_EQ(g.hints->hLinks->count, 1);  // links are never removed
  }
}

TEST(Autohint, ClockwiseGlyphIsHintedAsCounterClockwiseAndKeepsItsNodes) {
  GLYPH cw(1), ccw(1);
  RectCW(cw, 0, 0, 100, 700);
  Rect(ccw, 0, 0, 100, 700);
  const std::vector<std::string> before = Nodes(cw);
  Autohint(&cw, 0, nullptr, 0, nullptr, 1000);
  Autohint(&ccw, 0, nullptr, 0, nullptr, 1000);
  EXPECT_EQ(Nodes(cw), before);
  EXPECT_EQ(Hints(cw, 2), Hints(ccw, 2));
  EXPECT_EQ(Hints(cw, 1), Hints(ccw, 1));
}

TEST(Autohint, QuadraticGlyphKeepsItsNodesAndTrueTypeData) {
  // A TrueType-style ring: outer square with rounded corners as off-curve
  // runs, inner counter reversed.
  GLYPH g(1);
  Move(g, 0, 350);
  Off(g, 0, 0);
  Line(g, 100, 0);
  Line(g, 400, 0);
  Off(g, 500, 0);
  Line(g, 500, 350);
  Off(g, 500, 700);
  Line(g, 250, 700);
  Off(g, 0, 700);
  Move(g, 100, 350);
  Off(g, 100, 600);
  Line(g, 250, 600);
  Off(g, 400, 600);
  Line(g, 400, 350);
  Off(g, 400, 100);
  Line(g, 250, 100);
  Off(g, 100, 100);
  g.ttData = std::make_unique<TTGLYPHDATA>();
  g.ttData->advanceX = 600;
  const std::vector<std::string> before = Nodes(g);
  Autohint(&g, 0, nullptr, 0, nullptr, 1000);
  EXPECT_EQ(Nodes(g), before);
  ASSERT_NE(g.ttData, nullptr);
  EXPECT_EQ(g.ttData->advanceX, 600);
  // The two sides of the ring: 0..100 and 400..500; top and bottom bars
  // 600..700 and 0..100.
  EXPECT_EQ(Hints(g, 2), (std::vector<Hint>{{0, 100}, {400, 100}}));
  const std::vector<Hint> h = Hints(g, 1);
  EXPECT_NE(std::find(h.begin(), h.end(), Hint{0, 100}), h.end());
  EXPECT_NE(std::find(h.begin(), h.end(), Hint{600, 100}), h.end());
  EXPECT_EQ(g.CheckHintsValid(), 0);
}

TEST(Autohint, OpenContoursAddNothing) {
  GLYPH g(1);
  Move(g, 0, 0, true);
  Line(g, 100, 0);
  Line(g, 100, 700);
  Line(g, 0, 700);
  Line(g, 0, 0);
  Autohint(&g, 0, nullptr, 0, nullptr, 1000);
  EXPECT_TRUE(Hints(g, 1).empty());
  EXPECT_TRUE(Hints(g, 2).empty());
}

TEST(Autohint, EveryMasterTakesItsOwnNodes) {
  GLYPH g(2);
  // Master 1 is master 0 moved by (10, 5).
  Add(g, nMOVE, {{0, 0}}, 10, 5);
  Add(g, nLINE, {{100, 0}}, 10, 5);
  Add(g, nLINE, {{100, 700}}, 10, 5);
  Add(g, nLINE, {{0, 700}}, 10, 5);
  Autohint(&g, 0, nullptr, 0, nullptr, 1000);
  EXPECT_EQ(Hints(g, 2, 0), (std::vector<Hint>{{0, 100}}));
  EXPECT_EQ(Hints(g, 2, 1), (std::vector<Hint>{{10, 100}}));
  EXPECT_EQ(Hints(g, 1, 0), (std::vector<Hint>{{21, -21}, {700, -20}}));
  EXPECT_EQ(Hints(g, 1, 1), (std::vector<Hint>{{26, -21}, {705, -20}}));
}

TEST(Autohint, NodeLimitEmptyAndDegenerateGlyphs) {
  // A 100 x 700 rectangle (with an extra node on its right side for 1001)
  // and 249 squares too small to make edges: 1000 or 1001 nodes.
  auto build = [](GLYPH& g, bool extra) {
    Move(g, 0, 0);
    Line(g, 100, 0);
    if (extra) Line(g, 100, 350);
    Line(g, 100, 700);
    Line(g, 0, 700);
    for (int i = 0; i < 249; ++i) Rect(g, 300, i * 6, 304, i * 6 + 4);
  };
  for (bool extra : {false, true}) {
    GLYPH g(1);
    build(g, extra);
    ASSERT_EQ(g.count, extra ? 1001 : 1000);
    g.BuildNodeIndex();
    Autohint(&g, 0, nullptr, 0, nullptr, 1000);
    g.DropNodeIndex();
    const std::vector<Hint> expected = extra ? std::vector<Hint>{} : std::vector<Hint>{{0, 100}};
    EXPECT_EQ(Hints(g, 2), expected) << g.count;
  }
  {
    GLYPH empty(1);
    Autohint(&empty, 0, nullptr, 0, nullptr, 1000);
    EXPECT_TRUE(Hints(empty, 1).empty());
    EXPECT_TRUE(Hints(empty, 2).empty());
  }
  {
    GLYPH dot(1);
    Move(dot, 40, 40);
    Autohint(&dot, 3, nullptr, 0, nullptr, 0);  // bad master and units are tolerated
    EXPECT_TRUE(Hints(dot, 2).empty());
    EXPECT_EQ(dot.CheckHintsValid(), 0);
  }
  {
    // Coordinates at the ends of the 16-bit range.
    GLYPH huge(1);
    Rect(huge, -32768, -32768, 32767, 32767);
    Rect(huge, -32768, -32768, -32668, 32767);
    Autohint(&huge, 0, nullptr, 0, nullptr, 1000);
    EXPECT_EQ(huge.CheckHintsValid(), 0);
  }
}

TEST(Autohint, OverlappingStemsGetAReplacementProgram) {
  // Two bars of one direction that overlap in y, in different contours.
  GLYPH g(1);
  Rect(g, 0, 0, 300, 100);
  Rect(g, 400, 50, 700, 150);
  Autohint(&g, 0, nullptr, 0, nullptr, 1000);
  const std::vector<Hint> h = Hints(g, 1);
  EXPECT_NE(std::find(h.begin(), h.end(), Hint{0, 100}), h.end());
  EXPECT_NE(std::find(h.begin(), h.end(), Hint{50, 100}), h.end());
  EXPECT_GT(g.hints->replace.count, 0);
  EXPECT_EQ(g.CheckHintsValid(), 0);
  // The program switches at the second contour's nodes.
  bool point = false;
  for (int i = 0; i < g.hints->replace.count; ++i)
    if (g.hints->replace.items[i].kind == REPLACERECORD::kNewSet) point = true;
  EXPECT_TRUE(point);
}

TEST(Autohint, ForTrueTypeOverlappingHintsStayWithoutAProgram) {
  // TrueType has no hint replacement: the overlapping bars keep both stems
  // and get no program; the bars whose tops share an edge keep both hints.
  GLYPH g(1);
  Rect(g, 0, 0, 300, 100);
  Rect(g, 400, 50, 700, 150);
  AutohintForTrueType(&g, 0, nullptr, 0, 1000, -1);
  const std::vector<Hint> h = Hints(g, 1);
  EXPECT_NE(std::find(h.begin(), h.end(), Hint{0, 100}), h.end());
  EXPECT_NE(std::find(h.begin(), h.end(), Hint{50, 100}), h.end());
  EXPECT_EQ(g.hints->replace.count, 0);
  GLYPH shared(1);
  Move(shared, 0, 0);
  Line(shared, 300, 6);
  Line(shared, 300, 60);
  Line(shared, 0, 60);
  Rect(shared, 400, -10, 700, 60);
  AutohintForTrueType(&shared, 0, nullptr, 0, 1000, -1);
  const std::vector<Hint> both = Hints(shared, 1);
  EXPECT_NE(std::find(both.begin(), both.end(), Hint{-10, 70}), both.end());
  EXPECT_NE(std::find(both.begin(), both.end(), Hint{3, 57}), both.end());
  EXPECT_EQ(shared.hints->replace.count, 0);
}

TEST(Autohint, ClockwiseGlyphsKeepTheirLinksAndGetProgramsOnTheirOwnNodes) {
  // A link along the bottom of a clockwise rectangle (nodes 0 and 3): its
  // band 0..0 stands in for the bottom ghost. Resolved on the reversed
  // working copy, nodes 0 and 3 would be other points.
  GLYPH g(1);
  RectCW(g, 0, 0, 100, 700);
  g.hints = std::make_unique<GLYPHHINTS>(1);
  g.hints->hLinks = std::make_unique<EXARRAY<HLINK>>(1);
  HLINK link{0, 3};
  g.hints->hLinks->Append(&link, 1);
  Autohint(&g, 0, nullptr, 0, nullptr, 1000);
  EXPECT_EQ(Hints(g, 1), (std::vector<Hint>{{700, -20}}));
  ASSERT_EQ(g.hints->hLinks->count, 1);
  EXPECT_EQ(g.hints->hLinks->items[0].node1, 0);
  EXPECT_EQ(g.hints->hLinks->items[0].node2, 3);

  // Overlapping bars drawn clockwise: the program is the one the builder
  // makes for the glyph's own nodes.
  GLYPH bars(1);
  RectCW(bars, 0, 0, 300, 100);
  RectCW(bars, 400, 50, 700, 150);
  Autohint(&bars, 0, nullptr, 0, nullptr, 1000);
  ASSERT_GT(bars.hints->replace.count, 0);
  EXPECT_EQ(bars.CheckHintsValid(), 0);
  std::vector<std::pair<int, int>> program;
  for (int i = 0; i < bars.hints->replace.count; ++i)
    program.emplace_back(int(bars.hints->replace.items[i].kind),
                         int(bars.hints->replace.items[i].value));
  bars.hints->ClearReplacement();
  AutoReplaceHints(&bars);
  std::vector<std::pair<int, int>> rebuilt;
  for (int i = 0; i < bars.hints->replace.count; ++i)
    rebuilt.emplace_back(int(bars.hints->replace.items[i].kind),
                         int(bars.hints->replace.items[i].value));
  EXPECT_EQ(program, rebuilt);
}

TEST(Autohint, HintsNoReplacementCanSeparateLeaveTheRunsOwnFirst) {
  // Two bars whose tops share the edge at 60: one from -10, one with a
  // shallow sloping bottom whose edge lies at its mean y of 3. The nodes at
  // 60 lie on both stems, so no replacement keeps them apart: the later of
  // the run's hints goes.
  auto build = [](GLYPH& g) {
    Move(g, 0, 0);
    Line(g, 300, 6);
    Line(g, 300, 60);
    Line(g, 0, 60);
    Rect(g, 400, -10, 700, 60);
  };
  GLYPH g(1);
  build(g);
  Autohint(&g, 0, nullptr, 0, nullptr, 1000);
  EXPECT_EQ(Hints(g, 1), (std::vector<Hint>{{-10, 70}}));
  EXPECT_EQ(g.CheckHintsValid(), 0);
  // A user's hint is never dropped.
  GLYPH u(1);
  build(u);
  AddHint(u, 1, 3, 57);
  Autohint(&u, 0, nullptr, 0, nullptr, 1000);
  const std::vector<Hint> h = Hints(u, 1);
  ASSERT_FALSE(h.empty());
  EXPECT_EQ(h[0], (Hint{3, 57}));
  EXPECT_EQ(u.CheckHintsValid(), 0);
}

namespace {

// What the general conversion makes of src as the working outline: the
// quick fit, then the reversal.
std::vector<std::string> GeneralWorkingOutline(const CONTOUR& src, bool reverse) {
  CONTOUR ref(src.masters);
  if (OutlineToCubic(src, &ref, false) != 0) ref.Assign(src);
  if (reverse) ref.Reverse(nullptr);
  return Nodes(ref);
}

void ExpectSameWorkingOutline(const CONTOUR& src, const std::string& what) {
  for (const bool reverse : {false, true}) {
    CONTOUR quick(1);
    ASSERT_TRUE(TrueTypeWorkingOutline(src, reverse, &quick)) << what;
    EXPECT_EQ(Nodes(quick), GeneralWorkingOutline(src, reverse)) << what << (reverse ? ", reversed" : "");
  }
}

}  // namespace

TEST(AutohintWorkingOutline, SameAsTheGeneralConversion) {
  // Runs of one and of many off-curve points, runs that close on the
  // contour's start, a contour of off-curve points only, pieces of no
  // length and flat runs, a closing line back to the start, a contour of a
  // lone move node, smooth and fixed joints, and points at the 16-bit edge.
  const std::vector<std::pair<const char*, std::vector<std::string>>> cases = {
      {"ring", {"M 0 350 0", "O 0 0", "L 100 0", "L 400 0", "O 500 0", "L 500 350", "O 500 700",
                "L 250 700", "O 0 700", "M 100 350 0", "O 100 600", "L 250 600", "O 400 600",
                "L 400 350", "O 400 100", "L 250 100", "O 100 100"}},
      {"off-curve only", {"M 0 0 0", "O 100 0", "O 100 100", "O 0 100"}},
      {"long run", {"M 0 0 0", "O 300 -40", "O 520 90", "O 610 400", "O 480 700", "O 200 820",
                    "O -90 700", "L -200 400"}},
      {"wavy run", {"M 0 0 0", "O 100 200", "O 200 -200", "O 300 200", "O 400 -200", "L 500 0",
                    "L 500 -300"}},
      {"flat run", {"M 0 0 0", "O 50 0", "O 80 0", "L 100 0", "L 100 100"}},
      {"no length", {"M 0 0 0", "O 0 0", "L 0 0", "L 100 0", "O 100 0", "L 100 100", "L 0 0"}},
      {"line back to start", {"M 0 0 0", "L 100 0", "O 100 100", "L 0 100", "L 0 0"}},
      {"lone move", {"M 10 10 0", "M 0 0 0", "L 100 0", "O 100 100", "L 0 100"}},
      {"ellipse", {"M 0 -100 0", "O 100 -100", "L 100 0", "O 100 100", "L 0 100", "O -100 100",
                   "L -100 0", "O -100 -100"}},
      {"tilted", {"M 0 0 0", "O 60 10", "L 100 50", "O 140 90", "L 150 160", "O 100 170",
                  "O 20 120"}},
      {"16-bit edge", {"M -32768 -32768 0", "O 32767 -32768", "O 32767 32767", "L -32768 32767",
                       "O -32768 0"}},
  };
  for (const auto& [name, nodes] : cases) {
    CONTOUR src(1);
    font_outlines::Build(nodes, src);
    ExpectSameWorkingOutline(src, name);
  }
}

TEST(AutohintWorkingOutline, OtherOutlinesAreLeftToTheGeneralConversion) {
  const std::vector<std::pair<const char*, std::vector<std::string>>> cases = {
      {"open contour", {"M 0 0 1", "O 100 0", "L 100 100"}},
      {"cubic curve", {"M 0 0 0", "C 50 0 100 50 100 100", "O 0 100"}},
      {"no move first", {"L 0 0", "O 100 0", "L 100 100"}},
  };
  for (const auto& [name, nodes] : cases) {
    CONTOUR src(1), work(1);
    font_outlines::Build(nodes, src);
    EXPECT_FALSE(TrueTypeWorkingOutline(src, true, &work)) << name;
    EXPECT_EQ(work.count, 0) << name;
  }
  CONTOUR two(2), work(1);
  font_outlines::Build({"M 0 0 0", "O 100 0", "L 100 100"}, two, 0.5);
  EXPECT_FALSE(TrueTypeWorkingOutline(two, true, &work));
  CONTOUR empty(1);
  EXPECT_FALSE(TrueTypeWorkingOutline(empty, true, &work));
}

TEST(AutohintWorkingOutline, EveryGlyphOfAFont) {
  const auto glyphs = font_outlines::Dump(sysfiles::kDejaVuSans);
  ASSERT_GT(glyphs.size(), 5000u);
  for (const auto& g : glyphs) {
    CONTOUR src(1);
    font_outlines::Build(g.nodes, src);
    if (src.count == 0) continue;
    ExpectSameWorkingOutline(src, g.name);
  }
}
