/*
 * Checks the queries an editing view makes of a glyph: snapping a point, changing the active node
 * or item, hit-testing parts, selecting nodes, measuring areas to repaint and comparing the
 * outline with its mask. Most tests are tables: each row builds or resets a glyph, sets up a
 * VIEWXFORM through View, makes one call and compares the result with values worked out by hand.
 * Rows give positions in font units, and Screen maps them to pixels where a call takes screen
 * input or returns a screen box. Repaint areas come back through the view's bounds, where a
 * minimum above the maximum means that nothing is repainted.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/guides.h"
#include "model/options.h"
#include "model/screenmap.h"
#include "model/viewxform.h"
#include "outline/outline_build.h"

using namespace testing_outline;

namespace {

// Two screen pixels per font unit, y pointing down, origin at (10, 500):
// a mix-up of font and screen coordinates shows in every result.
const SCREENMAP kMap = {10, 500, 2.0, -2.0};

// The view starts with empty bounds, so whatever area a test finds there afterwards was put there
// by the call under test.
VIEWXFORM View(uint32 flags, int master = 0, const SCREENMAP* map = &kMap) {
  VIEWXFORM v;
  v.master = master;
  v.flags = flags;
  v.map = map;
  v.bounds.SetEmpty();
  return v;
}

SPOINT Screen(const VIEWXFORM& v, int x, int y) { return v.MapPoint(SPOINT(int16(x), int16(y))); }

// Turns a box into text so that one comparison covers the four edges and a failure prints both
// boxes whole.
std::string Box(const SRECT& r) {
  return std::to_string(r.xmin) + " " + std::to_string(r.ymin) + " " + std::to_string(r.xmax) +
         " " + std::to_string(r.ymax);
}

// The screen box of font points under v.
std::string ScreenBox(const VIEWXFORM& v, std::vector<IPOINT> pts) {
  SRECT r;
  r.SetEmpty();
  // The minimum and maximum are taken after mapping, because the map turns y over: font y 0 and
  // 100 become screen y 500 and 300, so the higher font point supplies ymin.
  int x0 = 32767, y0 = 32767, x1 = -32767, y1 = -32767;
  for (const IPOINT& p : pts) {
    SPOINT s = Screen(v, p.x, p.y);
    x0 = std::min<int>(x0, s.x), x1 = std::max<int>(x1, s.x);
    y0 = std::min<int>(y0, s.y), y1 = std::max<int>(y1, s.y);
  }
  r.xmin = int16(x0), r.ymin = int16(y0), r.xmax = int16(x1), r.ymax = int16(y1);
  return Box(r);
}

// Points g_options at a private OPTIONS for the life of the object and puts the old pointer back
// in the destructor, so a changed option cannot leak into another case or test, even if the scope
// is left early.
struct OptionsScope {
  OPTIONS options;
  OPTIONS* saved;
  OptionsScope() : saved(g_options) { g_options = &options; }
  ~OptionsScope() { g_options = saved; }
};

// ---------------------------------------------------------------------------
// Snapping

// A glyph with a square outline (0, 0) .. (300, 300), advance 500, a
// horizontal hint at 400 .. 450, a vertical guide at x 800, an anchor at
// (150, 600) and a mask node at (700, 700).
std::unique_ptr<GLYPH> SnapGlyph() {
  auto g = std::make_unique<GLYPH>(1);
  Move(*g, 0, 0);
  Line(*g, 300, 0);
  Line(*g, 300, 300);
  Line(*g, 0, 300);
  g->metrics[0] = SPOINT(500, 0);
  g->hints = std::make_unique<GLYPHHINTS>(1);
  // A hint is a position and a width, so its edges lie at 400 and 400 + 50 = 450. The guide below
  // has width 0 and is a single line.
  SHINT h = {400, 50};
  g->hints->hHints->Append(&h, 1);
  g->guides = std::make_unique<GLYPHGUIDES>(1);
  SHINT guide = {800, 0};
  g->guides->vGuides->Append(&guide, 1);
  g->anchors = std::make_unique<ANCHORDATA>();
  OTANCHOR a;
  ANCHORDATA::InitAnchor(&a);
  a.x.value = 150;
  a.y.value = 600;
  g->anchors->anchors.push_back(a);
  g->mask = std::make_unique<CONTOUR>(1);
  Move(*g->mask, 650, 700);
  Line(*g->mask, 700, 700);
  Line(*g->mask, 700, 650);
  return g;
}

TEST(GlyphSnap, EachTargetInTurn) {
  // Tolerance 6 pixels = 3 font units.
  CONTOUR templ(1);
  Move(templ, 1000, 0, true);
  Line(templ, 1000, 400);
  CONTOUR bigTemplate(1);
  Move(bigTemplate, 1000, 0, true);
  // Together with the move this gives exactly 200 nodes, the size at which the template is
  // expected to be passed over. The short template above has the same vertical line at x 1000 and
  // does snap.
  for (int i = 1; i < 200; ++i) Line(bigTemplate, 1000, i * 2);
  GLYPHGUIDES fontGuides(1);
  SHINT fg = {-100, 0};
  fontGuides.hGuides->Append(&fg, 1);

  // The points in and out are in font units, but the tolerance passed to Snap is in pixels. A
  // target is tried when its bit is in targets and the view shows it through flags, so several
  // rows repeat a position with one of the two missing and expect the point to stay put.
  struct Case {
    const char* what;
    int targets;
    uint32 flags;
    IPOINT in, out;
    const CONTOUR* templ = nullptr;
  };
  // Grid lines are 100 units apart and x and y snap separately: (102, 251) has x 2 units from a
  // line but y 49 from the nearest, so only x moves. Anchors reach 6 * 3 / 2 = 9 pixels, or 4.5
  // units: 4 units away snaps, 5 does not. The mask segment row lies 25 units from the nearest
  // mask node, so it can only be caught by the line at y 700.
  const Case cases[] = {
      {"grid: x near a line, y far",
       GLYPH::kSnapGrid,
       VIEWXFORM::kShowGrid,
       {102, 251},
       {100, 251}},
      {"grid: both near", GLYPH::kSnapGrid, VIEWXFORM::kShowGrid, {-101, 398}, {-100, 400}},
      {"grid not shown", GLYPH::kSnapGrid, 0, {102, 251}, {102, 251}},
      {"grid not asked", 0x10000, VIEWXFORM::kShowGrid, {102, 251}, {102, 251}},
      {"metrics: advance", GLYPH::kSnapMetrics, VIEWXFORM::kShowMetrics, {498, 150}, {500, 150}},
      {"metrics: origin", GLYPH::kSnapMetrics, VIEWXFORM::kShowMetrics, {1, -2}, {0, 0}},
      {"template segment",
       GLYPH::kSnapTemplate,
       VIEWXFORM::kShowTemplate,
       {1002, 200},
       {1000, 200},
       &templ},
      {"template of 200 nodes is skipped",
       GLYPH::kSnapTemplate,
       VIEWXFORM::kShowTemplate,
       {1002, 201},
       {1002, 201},
       &bigTemplate},
      {"template not shown", GLYPH::kSnapTemplate, 0, {1002, 200}, {1002, 200}, &templ},
      {"mask node", GLYPH::kSnapMask, VIEWXFORM::kShowMask, {701, 698}, {700, 700}},
      {"mask segment", GLYPH::kSnapMask, VIEWXFORM::kShowMask, {675, 702}, {675, 700}},
      {"hint edge sets y only", GLYPH::kSnapHints, VIEWXFORM::kShowHints, {40, 448}, {40, 450}},
      {"hints not shown", GLYPH::kSnapHints, 0, {40, 448}, {40, 448}},
      {"glyph guide sets x", GLYPH::kSnapGuides, VIEWXFORM::kShowGuides, {802, 20}, {800, 20}},
      {"font guide sets y", GLYPH::kSnapGuides, VIEWXFORM::kShowGuides, {20, -98}, {20, -100}},
      {"both guides", GLYPH::kSnapGuides, VIEWXFORM::kShowGuides, {799, -101}, {800, -100}},
      {"own outline node", GLYPH::kSnapOutline, VIEWXFORM::kShowNodes, {302, 298}, {300, 300}},
      {"own outline segment", GLYPH::kSnapOutline, VIEWXFORM::kShowNodes, {150, 2}, {150, 0}},
      {"anchor within 3/2 tolerance",
       GLYPH::kSnapAnchors,
       VIEWXFORM::kShowAnchors,
       {154, 596},
       {150, 600}},
      {"anchor too far", GLYPH::kSnapAnchors, VIEWXFORM::kShowAnchors, {155, 600}, {155, 600}},
      {"anchors not shown", GLYPH::kSnapAnchors, 0, {151, 601}, {151, 601}},
      {"nothing near",
       0x3FF,
       VIEWXFORM::kShowNodes | VIEWXFORM::kShowGrid | VIEWXFORM::kShowMetrics |
           VIEWXFORM::kShowTemplate | VIEWXFORM::kShowMask | VIEWXFORM::kShowHints |
           VIEWXFORM::kShowGuides | VIEWXFORM::kShowAnchors,
       {1250, 1250},
       {1250, 1250},
       &templ},
  };
  for (const Case& c : cases) {
    auto g = SnapGlyph();
    VIEWXFORM v = View(c.flags);
    v.gridX = v.gridY = 100;
    SPOINT pt(int16(c.in.x), int16(c.in.y));
    // Snap returns 0 here whether or not the point moved; the outcome is read from pt, which is
    // changed in place.
    EXPECT_EQ(g->Snap(&v, 6, c.targets, &pt, &fontGuides, const_cast<CONTOUR*>(c.templ), nullptr),
              0);
    EXPECT_EQ(pt.x, c.out.x) << c.what;
    EXPECT_EQ(pt.y, c.out.y) << c.what;
    if (c.templ) {
      EXPECT_EQ(c.templ->count, c.templ == &templ ? 2 : 200) << "the template keeps its nodes";
    }
    EXPECT_EQ(g->mask->count, 3);
  }

  // The steps run in order, each on the point as the previous one left it:
  // the grid takes y from 203 to 200, within reach of the hint edge at 197,
  // which the original point is not.
  auto g = SnapGlyph();
  // The hint edge at 197 is 6 units, or 12 pixels, from the original y 203 and out of reach. From
  // the grid line at 200 it is 3 units, or 6 pixels, which is just within the tolerance. Run in
  // the other order, the steps would end at 200.
  g->hints->hHints->items[0] = SHINT{197, 50};
  VIEWXFORM v = View(0x80000 | 0x10000);
  v.gridX = v.gridY = 100;
  SPOINT pt(0, 203);
  g->Snap(&v, 6, GLYPH::kSnapGrid | GLYPH::kSnapHints, &pt, nullptr, nullptr, nullptr);
  EXPECT_EQ(pt.x, 0);
  EXPECT_EQ(pt.y, 197);
}

// The points come as a packed list given to Snap, and this works with no display flag set in the
// view. The reach is again 6 pixels, or 3 font units.
TEST(GlyphSnap, PointList) {
  // Packed points (x low, y high).
  EXARRAY<int32> points(1);
  int32 p[] = {int32(PackPoint(50, 70)), int32(PackPoint(60, 61)), int32(PackPoint(57, 500))};
  points.Append(p, 3);
  struct Case {
    const char* what;
    bool all;
    IPOINT in, out;
  };
  // For (59, 69), the point (50, 70) fits in y but is 9 off in x, and (60, 61) fits in x but is 8
  // off in y, so no single point matches. Taken separately, x goes to 60 and y to 70. For x 58
  // both 60 and 57 are in reach; 57 is nearer and wins although 60 comes earlier in the list.
  const Case cases[] = {
      // Without the option the first point near in both directions wins.
      {"first near point", false, {51, 69}, {50, 70}},
      {"no point near in both", false, {59, 69}, {59, 69}},
      // With it x and y snap independently, each to the nearest.
      {"x and y from different points", true, {59, 69}, {60, 70}},
      {"the nearest x, not the first", true, {58, 0}, {57, 0}},
      {"nothing near", true, {0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    // Declared inside the loop so that the global options are restored after each row. The option
    // has to be set before Snap is called.
    OptionsScope scope;
    scope.options.ContourSnapAllPoints = c.all ? 1 : 0;
    auto g = SnapGlyph();
    VIEWXFORM v = View(0);
    SPOINT pt(int16(c.in.x), int16(c.in.y));
    g->Snap(&v, 6, GLYPH::kSnapOutline, &pt, nullptr, nullptr, &points);
    EXPECT_EQ(pt.x, c.out.x) << c.what;
    EXPECT_EQ(pt.y, c.out.y) << c.what;
  }
}

// ---------------------------------------------------------------------------
// Active node and item

TEST(GlyphActive, SetActiveNode) {
  // A contour whose last node is a curve ending on the move point, so that
  // its point 2 handle pairs with the first segment's point 1.
  auto build = [](GLYPH* g) {
    // Nodes are numbered 0 to 3 in this order. Curve takes its two control points first and the
    // end point last, so node 3 ends on (0, 0), the position of the move.
    Move(*g, 0, 0);
    Curve(*g, 10, 100, 90, 100, 100, 0);
    Line(*g, 100, -100);
    Curve(*g, 50, -150, -50, -50, 0, 0);
  };
  struct Case {
    const char* what;
    int oldNode, oldPart;
    int node, part;
    bool force;
    int result, activeNode;
    std::vector<IPOINT> area;  // font points the view's bounds must cover
  };
  // A change repaints both the node that was active and the one that becomes active; a curve node
  // counts with its end point and both control points. Going from node 2 to node 1 therefore
  // covers (100, -100) and the three points of the curve. Index 99 is brought down to the last
  // node, 3, while -1 clears the active node and leaves only the old one to repaint.
  const Case cases[] = {
      {"unchanged", 2, 0, 2, 0, false, 0, 2, {}},
      {"forced repaint of the same node", 2, 0, 2, 0, true, 1, 2, {{100, -100}}},
      {"another node", 2, 0, 1, 0, false, 1, 1, {{100, -100}, {10, 100}, {90, 100}, {100, 0}}},
      {"another part", 1, 0, 1, 1, false, 1, 1, {{10, 100}, {90, 100}, {100, 0}}},
      {"past the end", 2, 0, 99, 0, false, 1, 3, {{100, -100}, {50, -150}, {-50, -50}, {0, 0}}},
      {"none", 2, 0, -1, 0, false, 1, -1, {{100, -100}}},
      // The last curve with part 2 on a closed contour ending on its move:
      // the first curve's handles are repainted too.
      {"closing curve, part 2",
       -1,
       0,
       3,
       2,
       false,
       1,
       3,
       {{50, -150}, {-50, -50}, {0, 0}, {10, 100}, {90, 100}, {100, 0}}},
  };
  for (const Case& c : cases) {
    GLYPH g(1);
    build(&g);
    g.activeNode = c.oldNode;
    g.activePart = c.oldPart;
    VIEWXFORM v = View(0);
    EXPECT_EQ(g.SetActiveNode(&v, c.node, c.part, c.force), c.result) << c.what;
    EXPECT_EQ(g.activeNode, c.activeNode) << c.what;
    if (c.result) {
      EXPECT_EQ(g.activePart, c.part) << c.what;
    }
    // An empty area has its minimum above its maximum, which is how View leaves the bounds. A row
    // without an area checks that the call added nothing to them.
    if (c.area.empty())
      EXPECT_GT(v.bounds.xmin, v.bounds.xmax) << c.what << ": nothing repainted";
    else
      EXPECT_EQ(Box(v.bounds), ScreenBox(v, c.area)) << c.what;
  }
}

TEST(GlyphActive, SetActiveItem) {
  // One glyph serves the whole table, so each pass first writes the old item into it and does not
  // depend on the row before.
  GLYPH g(1);
  Move(g, 0, 0);
  Line(g, 100, 0);
  Line(g, 100, 100);
  struct Case {
    const char* what;
    int oldKind, oldIndex;
    int kind, index, part;
    int result, itemPart;
    std::vector<IPOINT> nodes;  // node items whose 8-pixel squares are repainted
  };
  // Node and key node items store the part they are given; for a guide, or for no item, the part
  // becomes 0 whatever was passed. Only node items add to the repaint area: the old one if there
  // was one, and the new one.
  const Case cases[] = {
      {"nothing to nothing", GLYPH::kActiveNone, -1, GLYPH::kActiveNone, 5, 1, 0, 0, {}},
      {"a node item keeps its part", GLYPH::kActiveNone, -1, GLYPH::kActiveNode, 2, 2, 1, 2,
       {{100, 100}}},
      {"a key node is a node item", GLYPH::kActiveNone, -1, GLYPH::kActiveKeyNode, 1, 1, 1, 1,
       {{100, 0}}},
      {"a guide item has no part", GLYPH::kActiveNone, -1, GLYPH::kActiveGuideH, 0, 3, 1, 0, {}},
      {"from one node to another", GLYPH::kActiveNode, 1, GLYPH::kActiveNode, 2, 0, 1, 0,
       {{100, 0}, {100, 100}}},
      {"from a node to nothing", GLYPH::kActiveNode, 2, GLYPH::kActiveNone, -1, 4, 1, 0,
       {{100, 100}}},
  };
  for (const Case& c : cases) {
    g.activeItemKind = int16(c.oldKind);
    g.activeItem = c.oldIndex;
    g.activeItemPart = 0;
    VIEWXFORM v = View(0);
    v.bounds.xmin = -5000;  // stale: must be reset
    IRECT area;
    // The rectangle must be carried over into the view's viewRect, so its four values differ and a
    // swapped edge would show.
    area.xmin = 1, area.ymin = 2, area.xmax = 3, area.ymax = 4;
    EXPECT_EQ(g.SetActiveItem(&v, c.kind, c.index, c.part, &area), c.result) << c.what;
    // Going from nothing to nothing returns 0, and the index 5 and part 1 that were asked for are
    // not expected to be stored.
    if (!c.result) continue;
    EXPECT_EQ(g.activeItemKind, c.kind) << c.what;
    EXPECT_EQ(g.activeItem, c.index) << c.what;
    EXPECT_EQ(g.activeItemPart, c.itemPart) << c.what;
    EXPECT_EQ(v.viewRect.xmin, 1);
    EXPECT_EQ(v.viewRect.ymax, 4);
    if (c.nodes.empty()) {
      EXPECT_GT(v.bounds.xmin, v.bounds.xmax) << c.what;
    } else {
      int x0 = 32767, y0 = 32767, x1 = -32767, y1 = -32767;
      for (const IPOINT& p : c.nodes) {
        SPOINT s = Screen(v, p.x, p.y);
        // The 8 is in screen pixels and is added after mapping, so the square does not grow with
        // the zoom. Font point (100, 100) maps to (210, 300) and gives the box 202, 292, 218, 308.
        x0 = std::min(x0, s.x - 8), y0 = std::min(y0, s.y - 8);
        x1 = std::max(x1, s.x + 8), y1 = std::max(y1, s.y + 8);
      }
      EXPECT_EQ(Box(v.bounds), std::to_string(x0) + " " + std::to_string(y0) + " " +
                                   std::to_string(x1) + " " + std::to_string(y1))
          << c.what;
    }
  }
}

// ---------------------------------------------------------------------------
// Components, anchors, carets, other masters

TEST(GlyphHitParts, Components) {
  GLYPH a(1), b(1);
  Move(a, 0, 0);
  Line(a, 100, 0);
  Line(a, 100, 100);
  Move(b, 0, 0, true);
  Line(b, 0, 200);
  EXARRAY<GLYPH*> font(1);
  GLYPH* list[] = {&a, &b, nullptr};
  font.Append(list, 3);
  GLYPH comp(1);
  // The view and the point are null here, so a glyph without components has to return before it
  // reads either of them.
  EXPECT_EQ(comp.HitComponent(nullptr, 4, nullptr, &font), -1) << "no components";
  comp.components = std::make_unique<EXARRAY<SEACDATA>>(1);
  auto add = [&](int glyph, int dx, int dy, double s) {
    SEACDATA c;
    c.glyph = glyph;
    c.shift[0] = SPOINT(int16(dx), int16(dy));
    c.scale[0] = DPOINT(s, s);
    comp.components->Append(&c, 1);
  };
  add(7, 0, 0, 1.0);      // 0: outside the list, skipped
  add(2, 0, 0, 1.0);      // 1: a null glyph, skipped
  add(0, 500, 0, 2.0);    // 2: square 500..700
  add(1, 1000, 50, 1.0);  // 3: vertical line x 1000, y 50..250
  add(0, 500, 0, 2.0);    // 4: the same as 2: the first one wins
  struct Case {
    const char* what;
    IPOINT pt;
    int result;
  };
  // The result is an index into the component list, not a glyph number, and skipped entries still
  // count. Component 2 puts base point (100, 100) at 100 * 2 + 500 = 700 and 100 * 2 + 0 = 200, so
  // (701, 199) is one unit, or 2 pixels, away in each direction. Its closing segment runs from
  // (700, 200) back to (500, 0) through (600, 100), next to the tested (600, 101).
  const Case cases[] = {
      {"scaled node", {701, 199}, 2},
      {"scaled segment", {600, 1}, 2},
      {"shifted open line", {1001, 150}, 3},
      {"unscaled position of a scaled component", {100, 100}, -1},
      {"closing segment of a component", {600, 101}, 2},
      {"empty space", {800, 800}, -1},
  };
  VIEWXFORM v = View(0x1);
  for (const Case& c : cases) {
    SPOINT sp = Screen(v, c.pt.x, c.pt.y);
    EXPECT_EQ(comp.HitComponent(&v, 4, &sp, &font), c.result) << c.what;
  }
  // A hit test has to place the referenced glyph's points without writing the shifted and scaled
  // values back, since the font list shares that glyph with other users.
  EXPECT_EQ(a.count, 3) << "the referenced glyph is not changed";
  EXPECT_EQ(a.GetNode(1)->Point(0, 0, 1).x, 100);
}

TEST(GlyphHitParts, AnchorsAndCarets) {
  GLYPH g(1);
  VIEWXFORM shown = View(0x800000), hidden = View(0x800);
  SPOINT anywhere = Screen(shown, 100, 100);
  EXPECT_EQ(g.HitAnchor(&shown, 4, &anywhere), -1) << "no anchor record";
  EXPECT_EQ(g.HitCaret(&shown, 4, &anywhere), -1) << "no anchor record";
  g.anchors = std::make_unique<ANCHORDATA>();
  // The last two anchors lie 2 units, or 4 pixels, apart in each direction, so their reaches
  // overlap. Seen from anchor 1, anchor 2 is at pixel offset (4, -4).
  for (IPOINT p : {IPOINT(100, 100), IPOINT(300, 100), IPOINT(302, 102)}) {
    OTANCHOR a;
    ANCHORDATA::InitAnchor(&a);
    a.x.value = int16(p.x);
    a.y.value = int16(p.y);
    g.anchors->anchors.push_back(a);
  }
  for (int x : {200, 400}) {
    MMCOORD c;
    c.value = int16(x);
    g.anchors->carets.push_back(c);
  }
  struct Case {
    const char* what;
    IPOINT screenOffset;  // pixels from the font point (300, 100)
    int tolerance;
    int anchor;
  };
  // Anchors are hit within tolerance * 3 / 2 pixels (4 -> 6).
  const Case anchorCases[] = {
      {"on the anchor", {0, 0}, 4, 1},
      {"at 3/2 of the tolerance", {-6, 6}, 4, 1},
      {"beyond it", {-7, 0}, 4, -1},
      {"the first of two near anchors", {2, -2}, 4, 1},
      {"only the later anchor is near", {8, -4}, 4, 2},
  };
  // Offset (-6, 6) still hits although its straight distance is above 8 pixels, so the tolerance
  // applies to x and y separately. Offset (8, -4) is too far from anchor 1 in x but only (4, 0)
  // from anchor 2.
  for (const Case& c : anchorCases) {
    SPOINT s = Screen(shown, 300, 100);
    s.x = int16(s.x + c.screenOffset.x);
    s.y = int16(s.y + c.screenOffset.y);
    EXPECT_EQ(g.HitAnchor(&shown, c.tolerance, &s), c.anchor) << c.what;
    EXPECT_EQ(g.HitAnchor(&hidden, c.tolerance, &s), -1) << c.what << " (anchors hidden)";
  }
  // Carets are vertical lines; only x counts, within the tolerance itself.
  struct CaretCase {
    const char* what;
    IPOINT pt;  // screen offset from the font point (400, y)
    int caret;
  };
  // The caret at 400 has index 1. Carets do not get the wider reach of anchors: 4 pixels off is a
  // hit, 5 is a miss, and 900 pixels of difference in y change nothing.
  const CaretCase caretCases[] = {
      {"on the second caret", {0, 0}, 1},
      {"far up the line", {0, 900}, 1},
      {"at the tolerance", {-4, 0}, 1},
      {"beyond", {5, 0}, -1},
  };
  for (const CaretCase& c : caretCases) {
    SPOINT s = Screen(shown, 400, 0);
    s.x = int16(s.x + c.pt.x);
    s.y = int16(s.y + c.pt.y);
    EXPECT_EQ(g.HitCaret(&shown, 4, &s), c.caret) << c.what;
    EXPECT_EQ(g.HitCaret(&hidden, 4, &s), -1) << c.what;
  }
}

TEST(GlyphHitParts, OtherMasters) {
  // Three masters: a square at x 0, 1000 and 2000 (one per master).
  GLYPH g(3);
  // The last two arguments are the step from one master to the next, so the same node sits at x, x
  // + 1000 and x + 2000.
  Add(g, nMOVE, {{0, 0}}, 1000, 0);
  Add(g, nLINE, {{100, 0}}, 1000, 0);
  Add(g, nLINE, {{100, 100}}, 1000, 0);
  Add(g, nLINE, {{0, 100}}, 1000, 0);
  struct Case {
    const char* what;
    int viewMaster;
    uint16 mask;
    IPOINT pt;
    int result;
  };
  // Bit m of the mask shows master m: 0x6 is masters 1 and 2, 0x4 is master 2 alone. The result is
  // the number of the master that was hit. The view's own master is left out even if its bit is
  // set, which is why mask 0x7 finds nothing at (50, 0) when the view is on master 0.
  const Case cases[] = {
      {"segment of master 2", 0, 0x6, {2050, 1}, 2},
      {"segment of master 1", 0, 0x6, {1100, 50}, 1},
      {"master 1 not shown", 0, 0x4, {1100, 50}, -1},
      {"the view's own master is not another", 0, 0x7, {50, 0}, -1},
      {"from master 2, master 0", 2, 0x3, {0, 50}, 0},
      {"nothing there", 0, 0x6, {1500, 500}, -1},
  };
  for (const Case& c : cases) {
    VIEWXFORM v = View(0x3, c.viewMaster);
    v.masterMask = c.mask;
    SPOINT sp = Screen(v, c.pt.x, c.pt.y);
    EXPECT_EQ(g.HitTestOtherMasters(&v, 4, &sp), c.result) << c.what;
  }
  GLYPH one(1);
  Move(one, 0, 0);
  Line(one, 100, 0);
  VIEWXFORM v = View(0x3, 0);
  v.masterMask = 0xFFFF;
  SPOINT sp = Screen(v, 50, 0);
  EXPECT_EQ(one.HitTestOtherMasters(&v, 4, &sp), -1) << "one master";
}

// ---------------------------------------------------------------------------
// Selection

// Two closed contours: 0..3 a square at the origin, 4..6 a triangle at
// x 1000.
void SelectionOutline(GLYPH* g) {
  Move(*g, 0, 0);
  Line(*g, 100, 0);
  Curve(*g, 150, 30, 150, 70, 100, 100);
  Line(*g, 0, 100);
  Move(*g, 1000, 0);
  Line(*g, 1100, 0);
  Line(*g, 1050, 100);
}

// Writes one digit per node in index order, so "1100000" means that nodes 0 and 1 are selected.
std::string Selected(const CONTOUR& c) {
  std::string s;
  for (int i = 0; i < c.count; ++i) s += (c.GetNode(i)->header & nSELECTED) ? '1' : '0';
  return s;
}

void SetSelected(CONTOUR* c, const std::string& bits) {
  for (int i = 0; i < c->count; ++i) {
    uint16& h = c->GetNode(i)->header;
    // Only the selection bit is changed; the header also holds the node type, which has to
    // survive. The string needs at least one character per node.
    h = bits[size_t(i)] == '1' ? uint16(h | nSELECTED) : uint16(h & ~nSELECTED);
  }
}

TEST(GlyphSelect, SelectInRect) {
  // Without extend, the selection becomes exactly the nodes inside the rectangle. With extend,
  // nodes inside are inverted and the others keep their state: "1000010" with nodes 0 and 1 inside
  // becomes "0100010". The result is true if a node lies inside or, without extend, if anything
  // was selected before. With testOnly the same answer is given, but neither the selection nor the
  // view's bounds change.
  struct Case {
    const char* what;
    std::string before;
    IPOINT a, b;  // font corners of the rectangle
    bool extend, testOnly;
    bool result;
    std::string after;
  };
  // Node 2's control points (150, 30) and (150, 70) never count: only point 0.
  const Case cases[] = {
      {"exactly the nodes inside", "0000000", {-10, -10}, {110, 50}, false, false, true, "1100000"},
      {"outside selections cleared",
       "0001011",
       {-10, -10},
       {110, 50},
       false,
       false,
       true,
       "1100000"},
      {"edges are inclusive", "0000000", {100, 0}, {1000, 100}, false, false, true, "0110100"},
      {"controls do not count", "0000000", {140, 20}, {160, 80}, false, false, false, "0000000"},
      {"nothing inside, something selected",
       "0000010",
       {500, 500},
       {600, 600},
       false,
       false,
       true,
       "0000000"},
      {"nothing at all", "0000000", {500, 500}, {600, 600}, false, false, false, "0000000"},
      {"extend toggles inside", "1000010", {-10, -10}, {110, 50}, true, false, true, "0100010"},
      {"extend, nothing inside", "1000010", {500, 500}, {600, 600}, true, false, false, "1000010"},
      {"test only: a selection", "0000010", {500, 500}, {600, 600}, false, true, true, "0000010"},
      {"test only: inside", "0000000", {990, -1}, {1200, 1}, true, true, true, "0000000"},
  };
  for (const Case& c : cases) {
    GLYPH g(1);
    SelectionOutline(&g);
    SetSelected(&g, c.before);
    VIEWXFORM v = View(0x1);
    SPOINT p = Screen(v, c.a.x, c.a.y), q = Screen(v, c.b.x, c.b.y);
    SRECT r;
    // The corners have to be sorted again after mapping because y is turned over: font y -10 and
    // 50 become screen y 520 and 400.
    r.xmin = std::min(p.x, q.x), r.xmax = std::max(p.x, q.x);
    r.ymin = std::min(p.y, q.y), r.ymax = std::max(p.y, q.y);
    EXPECT_EQ(g.SelectInRect(&v, &r, c.extend, c.testOnly), c.result) << c.what;
    EXPECT_EQ(Selected(g), c.after) << c.what;
    if (c.testOnly) {
      EXPECT_GT(v.bounds.xmin, v.bounds.xmax) << c.what << ": nothing repainted";
    }
  }
}

TEST(GlyphSelect, ContourToggles) {
  struct Case {
    const char* what;
    std::string before;
    int node;
    bool unselect;
    std::string after;
    bool square;  // the repainted contour: the square, else the triangle
  };
  // Any node of a contour may stand for it, not just its move. Toggling inverts each node by
  // itself instead of making the contour uniform: the triangle part "010" becomes "101", and the
  // square's part is untouched.
  const Case cases[] = {
      {"toggle the triangle from its last node", "0000000", 6, false, "0000111", false},
      {"toggle inverts each node", "0110010", 4, false, "0110101", false},
      {"toggle the square from its move", "0110010", 0, false, "1001010", true},
      {"unselect the square", "1101011", 2, true, "0000011", true},
      {"unselect an unselected contour", "0000011", 1, true, "0000011", true},
  };
  for (const Case& c : cases) {
    GLYPH g(1);
    SelectionOutline(&g);
    SetSelected(&g, c.before);
    VIEWXFORM v = View(0x1);
    v.bounds.xmin = -9000;  // stale: must be reset
    if (c.unselect)
      g.UnselectContour(&v, c.node);
    else
      g.ToggleContourSelection(&v, c.node);
    EXPECT_EQ(Selected(g), c.after) << c.what;
    // The area is that of the whole contour with the curve's control points, so the square reaches
    // out to x 150. It is reported even when unselecting a contour that had nothing selected.
    if (c.square)
      EXPECT_EQ(Box(v.bounds), ScreenBox(v, {{0, 0}, {150, 30}, {150, 70}, {100, 100}})) << c.what;
    else
      EXPECT_EQ(Box(v.bounds), ScreenBox(v, {{1000, 0}, {1100, 0}, {1050, 100}})) << c.what;
  }
  struct Whole {
    std::string bits;
    int node;
    bool selected;
  };
  // A contour counts as selected only if each of its nodes is, so "1110" fails for the square
  // although three nodes are set. Indexes outside the outline, 9 and -1, give false, the latter
  // even with everything selected.
  const Whole wholes[] = {{"1111000", 2, true}, {"1111000", 4, false}, {"1110111", 3, false},
                          {"1110111", 5, true}, {"0000000", 9, false}, {"1111111", -1, false}};
  for (const Whole& w : wholes) {
    GLYPH g(1);
    SelectionOutline(&g);
    SetSelected(&g, w.bits);
    EXPECT_EQ(g.IsContourSelected(w.node), w.selected) << w.bits << " node " << w.node;
  }
}

// ---------------------------------------------------------------------------
// View bounds

TEST(GlyphViewBounds, Selection) {
  struct Case {
    const char* what;
    std::string selected;
    std::vector<IPOINT> area;
  };
  const Case cases[] = {
      {"nothing", "0000000", {}},
      {"a line node", "0100000", {{100, 0}}},
      // A curve whose previous node is not selected: its end point only.
      {"a curve alone", "0010000", {{100, 100}}},
      // With its previous node: its control points too.
      {"a curve with the node before", "0110000", {{100, 0}, {150, 30}, {150, 70}, {100, 100}}},
      {"the triangle and a move", "1000111", {{0, 0}, {1000, 0}, {1100, 0}, {1050, 100}}},
  };
  for (const Case& c : cases) {
    GLYPH g(1);
    SelectionOutline(&g);
    SetSelected(&g, c.selected);
    VIEWXFORM v = View(0x1);
    // A stale left edge that has to be cleared first; if it were kept, the reported box would
    // stretch out to -9000.
    v.bounds.xmin = -9000;
    SRECT out;
    g.SelectionViewBounds(&v, &out);
    if (c.area.empty())
      EXPECT_GT(out.xmin, out.xmax) << c.what;
    else
      EXPECT_EQ(Box(out), ScreenBox(v, c.area)) << c.what;
  }
}

TEST(GlyphViewBounds, FullViewWithComponents) {
  // Two masters; the component glyph is a line (0, 0) -> (100, 50) in
  // master 0 and (0, 0) -> (200, 50) in master 1.
  GLYPH base(2);
  Add(base, nMOVE | nOPEN, {{0, 0}}, 0, 0);
  // In master 1 the end point moves by (100, 0), from (100, 50) to (200, 50). Taking the
  // component's points from the wrong master therefore gives a different box.
  Add(base, nLINE, {{100, 50}}, 100, 0);
  EXARRAY<GLYPH*> font(1);
  GLYPH* list[] = {&base};
  font.Append(list, 1);
  GLYPH g(2);
  Add(g, nMOVE, {{10, 10}}, 0, 0);
  // Here the end point comes first and the two control points follow, unlike the Curve helper,
  // which takes the end last. Master 1 has the three points moved by (5, 5).
  Add(g, nCURVE, {{20, 20}, {-30, 40}, {25, 60}}, 5, 5);
  g.components = std::make_unique<EXARRAY<SEACDATA>>(1);
  SEACDATA c;
  c.glyph = 0;
  c.shift[0] = SPOINT(300, -100);
  c.scale[0] = DPOINT(1.5, 1.0);
  c.shift[1] = SPOINT(-400, 10);
  c.scale[1] = DPOINT(0.5, 3.0);
  g.components->Append(&c, 1);
  SEACDATA outside;
  outside.glyph = 3;  // skipped
  g.components->Append(&outside, 1);
  struct Case {
    const char* what;
    int master;
    bool withGlyphs;
    std::vector<IPOINT> area;
  };
  // Placed: x := ceil(x * sx - 0.5) + dx, y likewise.
  const Case cases[] = {
      {"master 0", 0, true, {{300, -100}, {450, -50}, {10, 10}, {20, 20}, {-30, 40}, {25, 60}}},
      {"master 1", 1, true, {{-400, 10}, {-300, 160}, {10, 10}, {25, 25}, {-25, 45}, {30, 65}}},
      {"without a glyph list", 1, false, {{10, 10}, {25, 25}, {-25, 45}, {30, 65}}},
  };
  // In master 1 the line's end (200, 50) is placed at x ceil(200 * 0.5 - 0.5) - 400 = -300 and y
  // ceil(50 * 3 - 0.5) + 10 = 160. With no glyph list the component cannot be looked up and the
  // box covers the glyph's own outline alone.
  for (const Case& k : cases) {
    VIEWXFORM v = View(0x1, k.master);
    v.bounds.xmin = -9000;
    SRECT out;
    g.GetFullViewBounds(&v, &out, k.withGlyphs ? &font : nullptr, 0, 0);
    EXPECT_EQ(Box(out), ScreenBox(v, k.area)) << k.what;
    EXPECT_EQ(Box(v.bounds), Box(out)) << k.what;
  }
}

// ---------------------------------------------------------------------------
// Mask compatibility

TEST(GlyphMask, CheckMaskCompatible) {
  auto contours = [](CONTOUR* c, int n) {
    // Each pass adds one contour of three nodes, so n is the contour count that the comparison
    // works on.
    for (int i = 0; i < n; ++i) {
      Move(*c, i * 100, 0);
      Line(*c, i * 100 + 50, 0);
      Line(*c, i * 100 + 50, 50);
    }
  };
  struct Case {
    const char* what;
    int outline, mask;  // contour counts; mask -1 = no mask
    bool swapped;
    int result;
    uint32 bits;
  };
  const uint32 both = kStateMaskCompatible | kStateMaskCompared;
  // The compared bit is set whenever outline and mask both have contours, and the compatible bit
  // joins it when the counts agree. If either side is empty or there is no mask, both bits are
  // cleared. The rows with swapped set expect the same answers as those without.
  const Case cases[] = {
      {"no mask", 2, -1, false, 0, 0},
      {"empty mask", 2, 0, false, 0, 0},
      {"empty outline", 0, 2, false, 0, 0},
      {"same contour counts", 2, 2, false, 1, both},
      {"different contour counts", 2, 3, false, 0, kStateMaskCompared},
      {"same, while swapped", 1, 1, true, 1, both},
      {"different, while swapped", 3, 1, true, 0, kStateMaskCompared},
  };
  for (const Case& c : cases) {
    GLYPH g(1);
    contours(&g, c.outline);
    if (c.mask >= 0) {
      g.mask = std::make_unique<CONTOUR>(1);
      contours(g.mask.get(), c.mask);
      // Same contour count, different node counts: still compatible.
      if (c.mask > 0) Line(*g.mask, 7, 7);
    }
    g.swapped = c.swapped ? 1 : 0;
    // Stale bits from an earlier comparison are replaced.
    g.state |= (c.bits == both) ? kStateMaskCompared : both;
    // Taken before the call so that the rest of the state can be checked afterwards. The stale
    // bits put in above differ from the expected ones in each row, so a call that left the state
    // alone would fail.
    const uint32 other = g.state & ~both;
    EXPECT_EQ(g.CheckMaskCompatible(), c.result) << c.what;
    EXPECT_EQ(g.state & both, c.bits) << c.what;
    EXPECT_EQ(g.state & ~both, other) << c.what << ": other bits kept";
  }
}

}  // namespace
