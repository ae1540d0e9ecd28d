#include <gtest/gtest.h>

#include <vector>

#include "model/glyph.h"
#include "model/glyphhints.h"
#include "outline/outline_build.h"

using namespace testing_outline;

namespace {

std::vector<HLINK> Links(const GLYPH& g, int dir) {
  std::vector<HLINK> out;
  const EXARRAY<HLINK>* l = g.hints ? g.hints->Links(dir) : nullptr;
  for (int i = 0; l && i < l->count; ++i) out.push_back(l->items[i]);
  return out;
}

std::vector<std::pair<int, int>> Hints(const GLYPH& g, int dir) {
  std::vector<std::pair<int, int>> out;
  const EXARRAY<SHINT>* l = g.hints->Hints(dir);
  for (int i = 0; i < l->count * g.hints->masters; ++i)
    out.emplace_back(l->items[i].position, l->items[i].width);
  return out;
}

// A closed contour whose first segment is quadratic and whose last node lies
// on the start point: reversing it drops the old move node (its place is
// taken by the last node). Two masters, the second shifted by (7, 3).
void BuildDroppingMove(GLYPH* g) {
  Add(*g, nMOVE, {{0, 0}}, 7, 3);      // 0: dropped by the reversal
  Add(*g, nOFF, {{100, -50}}, 7, 3);   // 1
  Add(*g, nLINE, {{200, 0}}, 7, 3);    // 2
  Add(*g, nLINE, {{200, 300}}, 7, 3);  // 3
  Add(*g, nLINE, {{0, 0}}, 7, 3);      // 4: on the start point
}

// Links that lose a node in a renumbering become hints at the positions
// their nodes had before the outline changed; the others follow their
// nodes. Reversing must not read the old indices in the new outline.
TEST(GlyphRenumber, ReversalConvertsLinksOnDroppedNodesAtTheirOldPositions) {
  GLYPH g(2);
  BuildDroppingMove(&g);
  g.hints = std::make_unique<GLYPHHINTS>(2);
  g.hints->hLinks = std::make_unique<EXARRAY<HLINK>>(1);
  g.hints->vLinks = std::make_unique<EXARRAY<HLINK>>(1);
  HLINK h[] = {{0, 3}, {2, 3}};
  g.hints->hLinks->Append(h, 2);
  HLINK v[] = {{1, 2}, {3, 0}};
  g.hints->vLinks->Append(v, 2);
  REPLACERECORD r[] = {{255, -3}, {255, 0}, {255, 2}};
  g.hints->replace.Append(r, 3);

  // What each converted link is worth on the outline before the edit.
  SHINT want0[2], want1[2];
  ASSERT_TRUE(h[0].ToHint(&g, want0, 1));
  ASSERT_TRUE(v[1].ToHint(&g, want1, 2));
  // The reversal itself, on a copy, gives the map and the outline expected.
  GLYPH expected(&g);
  std::vector<int> map(size_t(g.count), -1);
  expected.CONTOUR::Reverse(map.data());
  ASSERT_EQ(map[0], -1) << "the fixture must drop the move node";
  ASSERT_EQ(expected.count, 4);

  g.ReverseAll();
  ASSERT_EQ(g.count, expected.count);
  for (int i = 0; i < g.count; ++i) {
    EXPECT_EQ(g.GetNode(i)->header, expected.GetNode(i)->header) << i;
    for (int m = 0; m < 2; ++m) {
      EXPECT_EQ(g.GetNode(i)->Point(0, m, 2).x, expected.GetNode(i)->Point(0, m, 2).x);
      EXPECT_EQ(g.GetNode(i)->Point(0, m, 2).y, expected.GetNode(i)->Point(0, m, 2).y);
    }
  }

  // Horizontal: {0, 3} lost node 0 -> a hint at y 0 .. 300 in master 0 and
  // 3 .. 303 in master 1; {2, 3} follows its nodes.
  auto hh = Hints(g, 1);
  ASSERT_EQ(hh.size(), 2u);
  EXPECT_EQ(hh[0], std::make_pair(int(want0[0].position), int(want0[0].width)));
  EXPECT_EQ(hh[1], std::make_pair(int(want0[1].position), int(want0[1].width)));
  EXPECT_EQ(std::abs(want0[0].width), 300);
  ASSERT_EQ(Links(g, 1).size(), 1u);
  EXPECT_EQ(Links(g, 1)[0].node1, map[2]);
  EXPECT_EQ(Links(g, 1)[0].node2, map[3]);
  // Vertical: {3, 0} lost node 0 -> a hint on x 200 and 0.
  auto vh = Hints(g, 2);
  ASSERT_EQ(vh.size(), 2u);
  EXPECT_EQ(vh[0], std::make_pair(int(want1[0].position), int(want1[0].width)));
  EXPECT_EQ(vh[1], std::make_pair(int(want1[1].position), int(want1[1].width)));
  EXPECT_EQ(std::abs(want1[0].width), 200);
  ASSERT_EQ(Links(g, 2).size(), 1u);
  EXPECT_EQ(Links(g, 2)[0].node1, map[1]);
  EXPECT_EQ(Links(g, 2)[0].node2, map[2]);
  // Replacement records follow (sign kept) or go with the dropped node.
  ASSERT_EQ(g.hints->replace.count, 2);
  const int32 r0 = g.hints->replace.items[0].value, r1 = g.hints->replace.items[1].value;
  EXPECT_EQ(r0, -map[3]);
  EXPECT_EQ(r1, map[2]);
}

// RenumberNodes reads the outline as it stands: called before the outline
// changes, a converted link takes its nodes' old positions.
TEST(GlyphRenumber, ConvertedLinksTakeTheOutlineAsItStands) {
  struct Case {
    const char* what;
    std::vector<int32> map;  // node count + 2 entries
    int hints;               // horizontal hints after
    int links;               // horizontal links after
  };
  const Case cases[] = {
      {"identity", {0, 1, 2, 3, 4, 5}, 0, 2},
      {"first node of one link goes", {0, 1, -1, 2, 4, 5}, 1, 1},
      {"second node of both links goes", {0, 1, 2, -1, 4, 5}, 2, 0},
      {"rotation", {0, 3, 1, 2, 4, 5}, 0, 2},
  };
  for (const Case& c : cases) {
    GLYPH g(1);
    Move(g, 0, 10);
    Line(g, 100, 20);
    Line(g, 100, 130);
    Line(g, 0, 170);
    g.hints = std::make_unique<GLYPHHINTS>(1);
    g.hints->hLinks = std::make_unique<EXARRAY<HLINK>>(1);
    HLINK h[] = {{1, 3}, {2, 3}};
    g.hints->hLinks->Append(h, 2);
    g.RenumberNodes(c.map.data());
    auto hh = Hints(g, 1);
    ASSERT_EQ(int(hh.size()), c.hints) << c.what;
    // Every converted hint spans the old nodes' y values.
    for (auto [pos, width] : hh) {
      const int lo = std::min(pos, pos + width), hi = std::max(pos, pos + width);
      EXPECT_TRUE((lo == 20 && hi == 170) || (lo == 130 && hi == 170)) << c.what;
    }
    EXPECT_EQ(int(Links(g, 1).size()), c.links) << c.what;
    for (const HLINK& l : Links(g, 1)) {
      EXPECT_GE(l.node1, 0);
      EXPECT_GE(l.node2, 0);
    }
  }
}

}  // namespace
