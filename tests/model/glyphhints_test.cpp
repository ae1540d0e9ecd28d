#include "model/glyphhints.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "model/bytestream.h"
#include "model/contour.h"
#include "model/glyphparts_fixture.h"
#include "model/hintlinks.h"
#include "model/screenmap.h"
#include "model/viewxform.h"
#include "model/weightvector.h"

using fixture::AddNode;

// Found by argument lookup from the standard algorithms.
bool operator==(const SHINT& a, const SHINT& b) {
  return a.position == b.position && a.width == b.width;
}
bool operator==(const REPLACERECORD& a, const REPLACERECORD& b) {
  return a.kind == b.kind && a.value == b.value;
}

namespace {

SPOINT P(int x, int y) { return SPOINT(int16(x), int16(y)); }

std::vector<SHINT> HintValues(const GLYPHHINTS& g, int dir, int i) {
  const SHINT* h = g.Hint(dir, i);
  return std::vector<SHINT>(h, h + g.masters);
}


// A box contour: nodes 0..3 at y 0, 0, 700, 700 and x 100, 500, 500, 100.
void Box(CONTOUR& c) {
  AddNode(c, nMOVE, {P(100, 0)});
  AddNode(c, nLINE, {P(500, 0)});
  AddNode(c, nLINE, {P(500, 700)});
  AddNode(c, nLINE, {P(100, 700)});
}

TEST(GlyphHints, FindHintMatchesEitherEdge) {
  GLYPHHINTS g(2);
  SHINT a[2] = {{100, 50}, {120, 60}};
  g.hHints->Append(a, 1);
  SHINT probe[2] = {{150, -50}, {120, 60}};
  EXPECT_EQ(g.FindHint(1, probe), 0);
  SHINT other[2] = {{150, -50}, {180, 60}};
  EXPECT_EQ(g.FindHint(1, other), -1);
  EXPECT_EQ(g.FindHint(2, probe), -1);
  EXPECT_EQ(g.ReverseHint(0, 1), 1);
  EXPECT_EQ(HintValues(g, 1, 0), (std::vector<SHINT>{{150, -50}, {180, -60}}));
  EXPECT_EQ(g.ReverseHint(5, 1), 0);
}

TEST(GlyphHints, GhostHintsBecomeGhostLinksAndBack) {
  CONTOUR c(2);
  AddNode(c, nMOVE, {P(0, 0), P(0, 10)});
  AddNode(c, nLINE, {P(300, 700), P(320, 720)});
  AddNode(c, nOFF, {P(300, 500), P(300, 500)});
  struct Case {
    SHINT hint[2];
    HLINK link;
  } cases[] = {
      {{{721, -21}, {741, -21}}, {1, kGhostNode1}},  // edge at position + width
      {{{0, -20}, {10, -20}}, {0, kGhostNode2}},     // edge at position
  };
  for (const Case& k : cases) {
    HLINK l{99, 99};
    ASSERT_EQ(l.FromHint(&c, k.hint, 1, -1), 1);
    EXPECT_EQ(l.node1, k.link.node1);
    EXPECT_EQ(l.node2, k.link.node2);
    SHINT back[2];
    ASSERT_EQ(l.ToHint(&c, back, 1), 1);
    EXPECT_TRUE(back[0] == k.hint[0] && back[1] == k.hint[1]);
  }
  // A ghost without a node fails; so does a vertical ghost without a stem.
  SHINT nowhere[2] = {{400, -20}, {400, -20}};
  HLINK l{7, 7};
  EXPECT_EQ(l.FromHint(&c, nowhere, 1, -1), 0);
  EXPECT_EQ(l.node1, 7);
  SHINT vertical[2] = {{0, -20}, {0, -20}};
  EXPECT_EQ(l.FromHint(&c, vertical, 2, -1), 0);
}

TEST(GlyphHints, EdgeDistanceLimits) {
  CONTOUR c(1);
  Box(c);
  struct Case {
    int position;
    bool links;
  } cases[] = {{0, true}, {3, true}, {-3, true}, {4, false}, {-4, false}};
  for (const Case& k : cases) {
    SHINT h = {int16(k.position), int16(700 - k.position)};
    HLINK l{};
    EXPECT_EQ(l.FromHint(&c, &h, 1, -1), k.links ? 1 : 0) << k.position;
    if (k.links) {
      EXPECT_EQ(l.node1, 0);
      EXPECT_EQ(l.node2, 3);  // nearer to node 0 than node 2 is
    }
  }
  // The same through HintToLink: the hint moves to the link list.
  GLYPHHINTS g(1);
  SHINT near = {3, 697}, far = {4, 696};
  g.hHints->Append(&near, 1);
  g.hHints->Append(&far, 1);
  EXPECT_EQ(g.HintToLink(&c, 1, 1, true), 0);
  EXPECT_EQ(g.HintToLink(&c, 0, 1, false), 1);
  EXPECT_EQ(g.hHints->count, 2);
  EXPECT_EQ(g.HintToLink(&c, 0, 1, true), 1);
  EXPECT_EQ(g.hHints->count, 1);
  ASSERT_NE(g.hLinks, nullptr);
  EXPECT_EQ(g.hLinks->items[0].node1, 0);
  EXPECT_EQ(g.hLinks->items[0].node2, 3);
}

TEST(GlyphHints, SecondEdgePrefersExactThenNear) {
  CONTOUR c(1);
  AddNode(c, nMOVE, {P(100, 0)});   // 0: first edge
  AddNode(c, nLINE, {P(900, 700)}); // 1: exact, far away
  AddNode(c, nLINE, {P(110, 701)}); // 2: one unit off, near node 0
  AddNode(c, nLINE, {P(150, 700)}); // 3: exact, nearer than node 1
  SHINT h = {0, 700};
  HLINK l{};
  ASSERT_EQ(l.FromHint(&c, &h, 1, -1), 1);
  EXPECT_EQ(l.node2, 3);
  // With only the exact far node and the near one unit off, the exact wins.
  CONTOUR d(1);
  AddNode(d, nMOVE, {P(100, 0)});
  AddNode(d, nLINE, {P(900, 700)});
  AddNode(d, nLINE, {P(110, 701)});
  ASSERT_EQ(l.FromHint(&d, &h, 1, -1), 1);
  EXPECT_EQ(l.node2, 1);
  // Off-curve nodes never carry an edge.
  CONTOUR e(1);
  AddNode(e, nMOVE, {P(100, 0)});
  AddNode(e, nOFF, {P(100, 700)});
  EXPECT_EQ(l.FromHint(&e, &h, 1, -1), 0);
  // The first edge is chosen again by nearness to the second.
  CONTOUR f(1);
  AddNode(f, nMOVE, {P(900, 1)});   // 0: one unit off, far from node 2
  AddNode(f, nLINE, {P(100, 2)});   // 1: two units off, near node 2
  AddNode(f, nLINE, {P(100, 700)}); // 2
  ASSERT_EQ(l.FromHint(&f, &h, 1, -1), 1);
  EXPECT_EQ(l.node1, 0);  // node 0 is nearer to the edge: d outweighs distance
  EXPECT_EQ(l.node2, 2);
}

TEST(GlyphHints, LinkMaintenance) {
  HLINK l{5, 9};
  l.ShiftNodes(6, 3);
  EXPECT_EQ(l.node1, 5);
  EXPECT_EQ(l.node2, 12);
  HLINK ghost{5, kGhostNode1};
  ghost.ShiftNodes(0, 2);
  EXPECT_EQ(ghost.node1, 7);
  EXPECT_EQ(ghost.node2, kGhostNode1);
  EXPECT_EQ(l.RemoveNodes(10, 3), 1);
  EXPECT_EQ(l.RemoveNodes(6, 2), 0);
  EXPECT_EQ(l.node1, 5);
  EXPECT_EQ(l.node2, 10);
  EXPECT_EQ(ghost.RemoveNodes(0, 3), 0);
  EXPECT_EQ(ghost.node1, 4);
  EXPECT_EQ(ghost.node2, kGhostNode1);
}

TEST(GlyphHints, EditBracket) {
  CONTOUR c(1);
  Box(c);
  GLYPHHINTS g(1);
  EXPECT_EQ(g.BeginEdit(&c), 0);
  EXPECT_EQ(g.EndEdit(&c), -1);
  EXPECT_EQ(g.editDepth, 0);

  HLINK link{0, 3};
  g.hLinks = std::make_unique<EXARRAY<HLINK>>(1);
  g.hLinks->Append(&link, 1);
  SHINT keep = {300, 50};
  g.hHints->Append(&keep, 1);
  REPLACERECORD r{REPLACERECORD::kHorizontal, 0};
  g.replace.Append(&r, 1);

  EXPECT_EQ(g.BeginEdit(&c), 1);
  EXPECT_EQ(g.BeginEdit(&c), 2);  // nested: nothing more
  EXPECT_EQ(g.hLinks, nullptr);
  EXPECT_EQ(g.hHints->count, 2);
  // The record keeps naming its hint (the converted link comes after it).
  ASSERT_EQ(g.replace.count, 1);
  EXPECT_EQ(int32(g.replace.items[0].value), 0);
  EXPECT_EQ(g.savedH, 1);
  EXPECT_EQ(g.EndEdit(&c), 1);
  EXPECT_EQ(g.hLinks, nullptr);
  EXPECT_EQ(g.EndEdit(&c), 1);  // outermost: the added hint is a link again
  ASSERT_NE(g.hLinks, nullptr);
  EXPECT_EQ(g.hLinks->count, 1);
  EXPECT_EQ(g.hHints->count, 1);
  EXPECT_EQ(HintValues(g, 1, 0), (std::vector<SHINT>{{300, 50}}));  // never a candidate
  EXPECT_EQ(g.savedH, -1);
  EXPECT_EQ(g.savedV, -1);

  // Links whose nodes moved apart stay plain hints.
  g.BeginEdit(&c);
  CONTOUR moved(1);
  AddNode(moved, nMOVE, {P(100, 50)});
  AddNode(moved, nLINE, {P(500, 300)});
  EXPECT_EQ(g.EndEdit(&moved), 0);
  EXPECT_EQ(g.hLinks, nullptr);
  EXPECT_EQ(g.hHints->count, 2);
}

TEST(GlyphHints, HintsToLinksKeepsTheProgramWhenNothingChanges) {
  CONTOUR c(1);
  Box(c);
  GLYPHHINTS g(1);
  SHINT off = {300, 50};
  g.hHints->Append(&off, 1);
  REPLACERECORD r{REPLACERECORD::kHorizontal, 0};
  g.replace.Append(&r, 1);
  EXPECT_EQ(g.HintsToLinks(&c, 0, 0, -1), 0);
  EXPECT_EQ(g.replace.count, 1);
  SHINT on = {100, 400};  // vertical stem on x 100 .. 500
  g.vHints->Append(&on, 1);
  EXPECT_EQ(g.HintsToLinks(&c, 0, 0, -1), 1);
  EXPECT_EQ(g.replace.count, 1);  // a horizontal record: the vertical move leaves it
  ASSERT_NE(g.vLinks, nullptr);
  EXPECT_EQ(g.vLinks->items[0].node1, 0);
  EXPECT_EQ(g.vLinks->items[0].node2, 1);
  // LinkToHint brings it back once; an equal hint is not added twice.
  g.vHints->Append(&on, 1);
  EXPECT_EQ(g.LinkToHint(&c, 0, 2), 1);
  EXPECT_EQ(g.vLinks, nullptr);
  EXPECT_EQ(g.vHints->count, 1);
  EXPECT_EQ(g.LinkToHint(&c, 0, 2), 0);
}

// The links HintsToLinks leaves, read without converting: existing links
// first, then each hint that falls on nodes, a link already there (either
// way round) not twice, the hints and the replacement untouched.
TEST(GlyphHints, ConvertedLinksAreThoseTheConversionLeaves) {
  CONTOUR c(1);
  Box(c);
  GLYPHHINTS g(1);
  const SHINT off = {300, 50}, bottom = {0, 700}, stem = {100, 400};
  g.hHints->Append(&off, 1);
  g.hHints->Append(&bottom, 1);  // nodes 0 .. 3 (or 1 .. 2)
  g.vHints->Append(&stem, 1);
  g.vHints->Append(&stem, 1);  // the same link again
  const HLINK kept{1, 0};      // the stem's link the other way round
  g.vLinks = std::make_unique<EXARRAY<HLINK>>(1);
  g.vLinks->Append(&kept, 1);
  REPLACERECORD r{REPLACERECORD::kHorizontal, 0};
  g.replace.Append(&r, 1);

  std::vector<HLINK> h, v;
  ConvertedLinks(g, &c, 0, &h, &v);
  GLYPHHINTS converted(1);
  converted.Assign(&g);
  ASSERT_EQ(converted.HintsToLinks(&c, 0, 0, 0), 1);
  auto same = [](const std::vector<HLINK>& got, const EXARRAY<HLINK>* want) {
    const int n = want ? want->count : 0;
    if (int(got.size()) != n) return false;
    for (int i = 0; i < n; ++i)
      if (got[size_t(i)].node1 != want->items[i].node1 || got[size_t(i)].node2 != want->items[i].node2)
        return false;
    return true;
  };
  EXPECT_TRUE(same(h, converted.hLinks.get()));
  EXPECT_TRUE(same(v, converted.vLinks.get()));
  EXPECT_EQ(h.size(), 1u);
  EXPECT_EQ(v.size(), 1u);
  EXPECT_EQ(g.hHints->count, 2);
  EXPECT_EQ(g.vHints->count, 2);
  EXPECT_EQ(g.hLinks, nullptr);
  EXPECT_EQ(g.replace.count, 1);
  // An outline of other masters converts nothing: the links stay as they are.
  CONTOUR two(2);
  ConvertedLinks(g, &two, 0, &h, &v);
  EXPECT_TRUE(h.empty());
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].node1, 1);
}

std::vector<REPLACERECORD> Records(const GLYPHHINTS& g) {
  return std::vector<REPLACERECORD>(g.replace.items, g.replace.items + g.replace.count);
}

// What a replacement record names: the values of that entry of its
// direction's combined list (hints, then links resolved on the outline).
std::vector<SHINT> Named(const GLYPHHINTS& g, const CONTOUR& c, const REPLACERECORD& r) {
  const int dir = r.kind;
  const EXARRAY<SHINT>* hints = g.Hints(dir);
  if (r.value < hints->count) return HintValues(g, dir, r.value);
  const EXARRAY<HLINK>* links = g.Links(dir);
  const int k = r.value - hints->count;
  if (!links || k >= links->count) return {};
  std::vector<SHINT> v(size_t(g.masters));
  if (!links->items[k].ToHint(&c, v.data(), dir)) return {};
  return v;
}

// A band from its lower edge (ghost widths as they are).
std::vector<SHINT> Band(std::vector<SHINT> v) {
  for (SHINT& h : v)
    if (h.width < 0 && h.width != kGhostWidth1 && h.width != kGhostWidth2) h = {int16(h.position + h.width), int16(-h.width)};
  return v;
}

// Each record's entry, with the sets' starts as they are.
std::vector<std::vector<SHINT>> Program(const GLYPHHINTS& g, const CONTOUR& c) {
  std::vector<std::vector<SHINT>> out;
  for (int i = 0; i < g.replace.count; ++i) {
    const REPLACERECORD& r = g.replace.items[i];
    if (r.kind == REPLACERECORD::kNewSet) out.push_back({SHINT{-1, int16(r.value)}});
    else out.push_back(Band(Named(g, c, r)));
  }
  return out;
}

TEST(GlyphHints, MovesBetweenHintsAndLinksKeepTheReplacementProgram) {
  CONTOUR c(1);
  Box(c);
  // Horizontal: two hints that stay, two on the box's edges, a link; the
  // program names each of them.
  auto make = [](GLYPHHINTS* g) {
    const SHINT off1 = {300, 50}, bottom = {0, 700}, off2 = {420, 30}, bottom2 = {0, -20};
    for (const SHINT& h : {off1, bottom, off2, bottom2}) g->hHints->Append(&h, 1);
    const SHINT stem = {100, 400}, off3 = {250, 40};
    g->vHints->Append(&stem, 1);
    g->vHints->Append(&off3, 1);
    g->hLinks = std::make_unique<EXARRAY<HLINK>>(1);
    const HLINK side{1, 2};
    g->hLinks->Append(&side, 1);
    const REPLACERECORD recs[] = {{1, 0}, {1, 1}, {1, 4}, {2, 0}, {2, 1}, {255, 2},
                                  {1, 2}, {1, 3}, {1, 4}, {2, 1}, {255, -3}, {1, 1}};
    for (const auto& r : recs) g->replace.Append(&r, 1);
  };
  struct Step {
    const char* what;
    std::function<int(GLYPHHINTS&)> run;
    bool sameLink = false;
  } steps[] = {
      {"HintToLink", [&](GLYPHHINTS& g) { return g.HintToLink(&c, 1, 1, true); }},
      // The bottom hint's link is there already, the other way round.
      {"HintToLink into a link already there", [&](GLYPHHINTS& g) { return g.HintToLink(&c, 1, 1, true); },
       true},
      {"HintsToLinks", [&](GLYPHHINTS& g) { return g.HintsToLinks(&c, 0, 0, -1); }},
      {"LinkToHint", [&](GLYPHHINTS& g) { return g.LinkToHint(&c, 0, 1); }},
      {"LinksToHints",
       [&](GLYPHHINTS& g) {
         g.HintsToLinks(&c, 0, 0, -1);
         return g.LinksToHints(&c);
       }},
      {"BeginEdit and EndEdit",
       [&](GLYPHHINTS& g) {
         g.HintsToLinks(&c, 0, 0, -1);
         g.BeginEdit(&c);
         return g.EndEdit(&c);
       }},
  };
  for (const Step& step : steps) {
    GLYPHHINTS g(1);
    make(&g);
    if (step.sameLink) g.hLinks->items[0] = HLINK{3, 0};
    const auto before = Program(g, c);
    EXPECT_EQ(step.run(g), 1) << step.what;
    const auto after = Program(g, c);
    // The program of the added records differs only by what was added.
    ASSERT_GE(after.size(), before.size()) << step.what;
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i], before[i]) << step.what << " record " << i;
    for (const auto& named : after) EXPECT_FALSE(named.empty()) << step.what;
  }
  // A link that no longer fits the outline goes, and its records with it.
  GLYPHHINTS g(1);
  make(&g);
  g.hLinks->items[0].node2 = 9;  // outside the box
  EXPECT_EQ(g.LinkToHint(&c, 0, 1), 1);
  EXPECT_EQ(g.hHints->count, 4);
  EXPECT_EQ(Records(g), (std::vector<REPLACERECORD>{{1, 0}, {1, 1}, {2, 0}, {2, 1}, {255, 2}, {1, 2},
                                                    {1, 3}, {2, 1}, {255, -3}, {1, 1}}));
}

TEST(GlyphHints, ReplacementQueries) {
  GLYPHHINTS g(1);
  const REPLACERECORD recs[] = {{1, 0}, {2, 0}, {255, 10}, {1, 1}, {2, 0}, {255, -25}, {1, 0}};
  for (const auto& r : recs) g.replace.Append(&r, 1);
  EXPECT_EQ(g.SetStartAt(5), 0);
  EXPECT_EQ(g.SetStartAt(10), 3);
  EXPECT_EQ(g.SetStartAt(24), 3);
  EXPECT_EQ(g.SetStartAt(25), 6);
  EXPECT_EQ(g.SetStartAt(1000), 6);
  EXPECT_EQ(g.FindSetAtNode(25), 5);
  EXPECT_EQ(g.FindSetAtNode(10), 2);
  EXPECT_EQ(g.FindSetAtNode(11), -1);
  EXPECT_EQ(g.FindInSet(2, 0, 0), 1);
  EXPECT_EQ(g.FindInSet(1, 1, 0), -1);  // ends at the first set's end
  EXPECT_EQ(g.FindInSet(1, 1, 3), 3);
  EXPECT_EQ(g.FindInSet(255, 10, 0), 2);
  g.ClearReplacement();
  EXPECT_EQ(g.replace.count, 0);
  EXPECT_EQ(g.replace.items, nullptr);
}


TEST(GlyphHints, MergeBuildsTheInitialSetAndRenumbers) {
  GLYPHHINTS g(1);
  SHINT h0 = {0, 100}, h1 = {500, 80}, v0 = {50, 60};
  g.hHints->Append(&h0, 1);
  g.hHints->Append(&h1, 1);
  g.vHints->Append(&v0, 1);
  g.hLinks = std::make_unique<EXARRAY<HLINK>>(1);
  HLINK own{2, 3};
  g.hLinks->Append(&own, 1);

  GLYPHHINTS o(1);
  SHINT oh = {700, 30};
  o.hHints->Append(&oh, 1);
  o.vLinks = std::make_unique<EXARRAY<HLINK>>(1);
  HLINK ol{0, 1}, og{1, kGhostNode2};
  o.vLinks->Append(&ol, 1);
  o.vLinks->Append(&og, 1);

  g.Merge(&o, 10);
  // Merged horizontal list: own hints 0,1; other's hint 2; own link 3.
  // Merged vertical list: own hint 0; other's links 1, 2.
  EXPECT_EQ(Records(g), (std::vector<REPLACERECORD>{
                            {1, 0}, {1, 1}, {1, 3}, {2, 0}, {255, 10}, {1, 2}, {2, 1}, {2, 2}}));
  EXPECT_EQ(g.hHints->count, 3);
  ASSERT_NE(g.vLinks, nullptr);
  EXPECT_EQ(g.vLinks->items[0].node1, 10);
  EXPECT_EQ(g.vLinks->items[0].node2, 11);
  EXPECT_EQ(g.vLinks->items[1].node1, 11);
  EXPECT_EQ(g.vLinks->items[1].node2, kGhostNode2);

  // A second merge of a glyph with its own program: kinds renumbered, 255
  // values moved by the offset keeping their sign flag.
  GLYPHHINTS p(1);
  SHINT ph = {900, 20};
  p.hHints->Append(&ph, 1);
  p.hLinks = std::make_unique<EXARRAY<HLINK>>(1);
  HLINK pl{0, 1};
  p.hLinks->Append(&pl, 1);
  const REPLACERECORD prog[] = {{1, 0}, {255, -4}, {1, 1}, {255, 6}, {1, 0}};
  for (const auto& r : prog) p.replace.Append(&r, 1);
  g.Merge(&p, 20);
  // Horizontal: own hints 0..2, p's hint 3, own link 4, p's link 5.
  EXPECT_EQ(Records(g), (std::vector<REPLACERECORD>{{1, 0}, {1, 1}, {1, 4}, {2, 0}, {255, 10},
                                                    {1, 2}, {2, 1}, {2, 2}, {255, 20}, {1, 3},
                                                    {255, -24}, {1, 5}, {255, 26}, {1, 3}}));
  EXPECT_EQ(g.hLinks->items[1].node1, 20);
  EXPECT_EQ(g.hLinks->items[1].node2, 21);

  // Into an empty container: a copy, moved by the offset.
  GLYPHHINTS empty(1);
  empty.Merge(&p, 5);
  EXPECT_EQ(Records(empty), (std::vector<REPLACERECORD>{{1, 0}, {255, -9}, {1, 1}, {255, 11}, {1, 0}}));
  EXPECT_EQ(empty.hLinks->items[0].node1, 5);
  EXPECT_EQ(empty.hLinks->items[0].node2, 6);
  GLYPHHINTS none(1);
  g.Merge(&none, 3);
  EXPECT_EQ(g.replace.count, 14);
}

TEST(GlyphHints, InstancesAndMasterChanges) {
  GLYPHHINTS g(2);
  SHINT h[2] = {{100, 50}, {200, 70}};
  SHINT v[2] = {{10, 20}, {30, 41}};
  g.hHints->Append(h, 1);
  g.vHints->Append(v, 1);
  g.hLinks = std::make_unique<EXARRAY<HLINK>>(1);
  HLINK l{1, 2};
  g.hLinks->Append(&l, 1);
  REPLACERECORD r{1, 0};
  g.replace.Append(&r, 1);

  GLYPHHINTS m1(g, 1, nullptr);
  EXPECT_EQ(m1.masters, 1);
  EXPECT_EQ(HintValues(m1, 1, 0), (std::vector<SHINT>{{200, 70}}));
  EXPECT_EQ(m1.hLinks->count, 1);
  EXPECT_EQ(m1.replace.count, 1);

  WEIGHTVECTOR wv;
  wv.Init(2);
  wv.x[0] = 0.5, wv.x[1] = 0.5;   // vertical hints
  wv.y[0] = 0.25, wv.y[1] = 0.75;  // horizontal hints
  GLYPHHINTS blend(g, -1, &wv);
  EXPECT_EQ(HintValues(blend, 1, 0), (std::vector<SHINT>{{175, 65}}));
  EXPECT_EQ(HintValues(blend, 2, 0), (std::vector<SHINT>{{20, 30}}));  // 30.5 rounds down

  GLYPHHINTS cut(g, -1, nullptr);
  EXPECT_EQ(cut.hHints->count, 0);
  EXPECT_EQ(cut.vHints->count, 0);
  EXPECT_EQ(cut.hLinks->count, 1);  // links come first
  EXPECT_EQ(cut.replace.count, 0);

  std::unique_ptr<GLYPHHINTS> d = g.DoubleMasters();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->masters, 4);
  EXPECT_EQ(HintValues(*d, 1, 0), (std::vector<SHINT>{{100, 50}, {200, 70}, {100, 50}, {200, 70}}));
  EXPECT_EQ(d->replace.count, 1);
  IPOINT pairs[2] = {IPOINT(0, 1), IPOINT(1, 0)};
  std::unique_ptr<GLYPHHINTS> in = d->InterpolateMasters(2, pairs, 0.25);
  EXPECT_EQ(HintValues(*in, 1, 0), (std::vector<SHINT>{{125, 55}, {175, 65}}));
  EXPECT_EQ(HintValues(*in, 2, 0), (std::vector<SHINT>{{15, 25}, {25, 36}}));  // 20.25, -2.5 -> -3
  g.ExpandMaster(1);
  EXPECT_EQ(HintValues(g, 1, 0), (std::vector<SHINT>{{200, 70}, {200, 70}}));

  GLYPHHINTS copy(1);
  copy.Assign(&g);
  EXPECT_EQ(copy.masters, 2);
  EXPECT_EQ(copy.hLinks->count, 1);
  EXPECT_EQ(copy.vLinks, nullptr);
  copy.Assign(nullptr);
  EXPECT_EQ(copy.masters, 1);
  EXPECT_EQ(copy.hHints->count, 0);
  EXPECT_EQ(copy.hLinks, nullptr);
  EXPECT_EQ(copy.replace.count, 1);  // the program stays
}

GLYPHHINTS* Sample(int masters) {
  auto* g = new GLYPHHINTS(masters);
  for (int i = 0; i < 3; ++i) {
    SHINT v[16];
    for (int m = 0; m < masters; ++m) v[m] = {int16(-2000 + i * 700 + m), int16(i == 1 ? -21 : 30 + m * 200)};
    g->hHints->Append(v, 1);
  }
  for (int i = 0; i < 2; ++i) {
    SHINT v[16];
    for (int m = 0; m < masters; ++m) v[m] = {int16(32767 - i - m), int16(-32768 + m)};
    g->vHints->Append(v, 1);
  }
  const REPLACERECORD recs[] = {{1, 0}, {2, 1}, {255, -1234567}, {1, 2}, {255, 99999}, {200, 5}};
  for (const auto& r : recs) g->replace.Append(&r, 1);
  g->hLinks = std::make_unique<EXARRAY<HLINK>>(1);
  HLINK a{3, kGhostNode1}, b{400000, 7};
  g->hLinks->Append(&a, 1);
  g->hLinks->Append(&b, 1);
  return g;
}

std::vector<uint8> Bytes(const BYTESTREAM& s) { return std::vector<uint8>(s.data, s.data + s.Length()); }

template <typename Fn>
void ForEveryCut(const std::vector<uint8>& body, Fn read) {
  for (size_t cut = 0; cut < body.size(); ++cut) {
    uint8* copy = static_cast<uint8*>(std::malloc(cut ? cut : 1));
    std::memcpy(copy, body.data(), cut);
    BYTESTREAM s;
    s.Attach(copy, int32(cut));
    EXPECT_FALSE(read(&s)) << "cut at " << cut;
    EXPECT_TRUE(s.Overrun()) << "cut at " << cut;
    std::free(copy);
  }
}

TEST(GlyphHints, BodiesRoundTripForOneAndSeveralMasters) {
  for (int masters : {1, 4, 16}) {
    GLYPHHINTS* g = Sample(masters);
    BYTESTREAM w(16);
    w.growable = 1;
    ASSERT_TRUE(g->Write(&w));
    std::vector<uint8> hints = Bytes(w);
    BYTESTREAM wl(16);
    wl.growable = 1;
    ASSERT_TRUE(g->WriteLinks(&wl));
    std::vector<uint8> links = Bytes(wl);

    GLYPHHINTS back(masters);
    SHINT stale[16] = {{1, 1}};
    back.hHints->Append(stale, 1);
    BYTESTREAM r;
    r.Attach(hints.data(), int32(hints.size()));
    ASSERT_TRUE(back.Read(&r));
    EXPECT_EQ(r.Length(), int32(hints.size()));
    for (int dir = 1; dir <= 2; ++dir) {
      ASSERT_EQ(back.Hints(dir)->count, g->Hints(dir)->count);
      for (int i = 0; i < g->Hints(dir)->count; ++i)
        EXPECT_EQ(HintValues(back, dir, i), HintValues(*g, dir, i)) << masters;
    }
    EXPECT_EQ(Records(back), Records(*g));
    EXPECT_EQ(back.hLinks, nullptr);  // links are not in this body
    BYTESTREAM rl;
    rl.Attach(links.data(), int32(links.size()));
    ASSERT_TRUE(back.ReadLinks(&rl));
    ASSERT_NE(back.hLinks, nullptr);
    EXPECT_EQ(back.hLinks->count, 2);
    EXPECT_EQ(back.hLinks->items[1].node1, 400000);
    EXPECT_EQ(back.hLinks->items[0].node2, kGhostNode1);
    EXPECT_EQ(back.vLinks, nullptr);

    ForEveryCut(hints, [&](BYTESTREAM* s) {
      GLYPHHINTS x(masters);
      bool ok = x.Read(s);
      EXPECT_EQ(x.hHints->count + x.vHints->count + x.replace.count, 0);
      return ok;
    });
    ForEveryCut(links, [&](BYTESTREAM* s) {
      GLYPHHINTS x(masters);
      return x.ReadLinks(s);
    });
    delete g;
  }
}

TEST(GlyphHints, AbsurdCountsAreRefusedAtOnce) {
  BYTESTREAM w(16);
  w.growable = 1;
  w.PutInt(2000000000);
  w.PutInt(0);
  std::vector<uint8> body = Bytes(w);
  BYTESTREAM r;
  r.Attach(body.data(), int32(body.size()));
  GLYPHHINTS g(16);
  EXPECT_FALSE(g.Read(&r));
  BYTESTREAM r2;
  r2.Attach(body.data(), int32(body.size()));
  EXPECT_FALSE(g.ReadLinks(&r2));
  BYTESTREAM w2(16);
  w2.growable = 1;
  w2.PutInt(-5);
  std::vector<uint8> neg = Bytes(w2);
  BYTESTREAM r3;
  r3.Attach(neg.data(), int32(neg.size()));
  EXPECT_FALSE(g.ReadLinks(&r3));
}

TEST(GlyphHints, HitTests) {
  SCREENMAP map{0, 1000, 1.0, -1.0};  // y up
  VIEWXFORM view;
  view.map = &map;
  view.master = 0;
  GLYPHHINTS g(1);
  SHINT h = {100, 50};
  g.hHints->Append(&h, 1);
  IPOINT pt(40, 1000 - 148);
  int edge = -9, coord = -9;
  EXPECT_EQ(g.HitHint(&view, 2, &pt, 1, &edge, &coord), -1);  // hints not shown
  view.flags = VIEWXFORM::kShowHints;
  EXPECT_EQ(g.HitHint(&view, 2, &pt, 1, &edge, &coord), 0);
  EXPECT_EQ(edge, 1);
  EXPECT_EQ(coord, 150);
  pt.y = 1000 - 98;
  EXPECT_EQ(g.HitHint(&view, 2, &pt, 1, &edge, &coord), 0);
  EXPECT_EQ(edge, 0);
  EXPECT_EQ(coord, 100);
  pt.y = 1000 - 97;
  EXPECT_EQ(g.HitHint(&view, 2, &pt, 1, &edge, &coord), -1);
  EXPECT_EQ(g.HitHint(&view, 2, &pt, 2, &edge, &coord), -1);

  // Links: a top ghost names its node edge 0.
  CONTOUR c(1);
  Box(c);
  g.hLinks = std::make_unique<EXARRAY<HLINK>>(1);
  HLINK top{2, kGhostNode1};
  g.hLinks->Append(&top, 1);
  pt.y = 1000 - 700;
  EXPECT_EQ(g.HitLink(&view, 1, &c, &pt, 1, &edge, &coord), 0);
  EXPECT_EQ(coord, 700);
  EXPECT_EQ(edge, 0);
  pt.y = 1000 - 721;
  EXPECT_EQ(g.HitLink(&view, 1, &c, &pt, 1, &edge, &coord), 0);
  EXPECT_EQ(coord, 721);
  EXPECT_EQ(edge, 1);
  // A link whose nodes are gone hits nothing.
  g.hLinks->items[0].node1 = 40;
  EXPECT_EQ(g.HitLink(&view, 1000, &c, &pt, 1, &edge, &coord), -1);
  g.hLinks->items[0].node1 = 2;

  // Caller's node points: element = packed (x, y) of each node.
  EXARRAY<int32> pts(1);
  for (int n = 0; n < c.count; ++n) {
    const NODE* node = c.GetNode(n);
    int32 packed = int32(PackPoint(node->Point(0, 0, 1).x, node->Point(0, 0, 1).y + 5));
    pts.Append(&packed, 1);
  }
  pt.y = 1000 - 705;
  EXPECT_EQ(g.HitLinkAtPoints(&view, 0, &pts, &pt, 1, &edge, &coord), 0);
  EXPECT_EQ(edge, 0);
  g.hLinks->items[0].node1 = 4;  // beyond the array
  EXPECT_EQ(g.HitLinkAtPoints(&view, 100, &pts, &pt, 1, &edge, &coord), -1);
  g.hLinks->items[0] = {-1, 2};
  EXPECT_EQ(g.HitLinkAtPoints(&view, 1000, &pts, &pt, 1, &edge, &coord), -1);

  // A blended view blends both fields with the x weights.
  GLYPHHINTS m(2);
  SHINT two[2] = {{100, 50}, {300, 150}};
  m.hHints->Append(two, 1);
  WEIGHTVECTOR wv;
  wv.Init(2);
  wv.x[0] = wv.x[1] = 0.5;
  wv.y[0] = 1.0, wv.y[1] = 0.0;
  view.master = -1;
  view.weights = &wv;
  pt.y = 1000 - 300;  // 200 + 100
  EXPECT_EQ(m.HitHint(&view, 0, &pt, 1, &edge, &coord), 0);
  EXPECT_EQ(coord, 300);
  view.weights = nullptr;
  EXPECT_EQ(m.HitHint(&view, 1000, &pt, 1, &edge, &coord), -1);
}

}  // namespace
