// Shape codes, the selected run as an outline, and the replacement of a
// selected run.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/glyph.h"
#include "model/glyphhints.h"
#include "outline/outline_build.h"
#include "outline/shapecode.h"

using namespace testing_outline;

namespace {

// Takes ownership of the returned array and frees it. The "(null)" text keeps a refused call apart
// from the valid empty code of an outline without nodes.
std::string Code(const CONTOUR* c, int q = 2) {
  std::unique_ptr<char[]> code(ShapeCode(c, q));
  return code ? std::string(code.get()) : std::string("(null)");
}

// Replaces the selection instead of adding to it; the bit is or-ed in so that the node's type and
// other header bits survive.
void Select(CONTOUR& c, std::initializer_list<int> nodes) {
  c.UnselectAll();
  for (int n : nodes) c.GetNode(n)->header |= nSELECTED;
}

}  // namespace

// The first point is written by its position, later ones by their offset from the point before,
// including curve controls and later moves. Offsets are taken from the exact coordinates and then
// rounded: from 1,-1 to 4,-4 with step 2 gives (3 + 1) / 2 = 2 and (-3 + 1) / 2 = -1. With two
// masters each offset stays within its own master: the second goes from 10 to 120, hence 110, and
// then back to 100, hence -20.
TEST(ShapeCode, Codes) {
  struct Case {
    const char* what;
    int masters;
    void (*build)(CONTOUR&);
    int q;
    std::string expected;
  } cases[] = {
      {"lines", 1, [](CONTOUR& c) { Move(c, 10, 20), Line(c, 110, 20), Line(c, 110, 120); }, 2,
       "m5,10!l50,0!l0,50!"},
      {"the same shape elsewhere", 1, [](CONTOUR& c) { Move(c, 500, 300), Line(c, 600, 300), Line(c, 600, 400); },
       2, "m250,150!l50,0!l0,50!"},
      // The half step is added before the division truncates toward zero.
      {"+100 and -100 with step 2", 1, [](CONTOUR& c) { Move(c, 0, 0), Line(c, 100, -100); }, 2,
       "m0,0!l50,-49!"},
      {"odd offsets", 1, [](CONTOUR& c) { Move(c, 0, 0), Line(c, 1, -1), Line(c, 4, -4); }, 2,
       "m0,0!l1,0!l2,-1!"},
      {"step 1 is exact", 1, [](CONTOUR& c) { Move(c, 0, 0), Line(c, 7, -3); }, 1, "m0,0!l7,-3!"},
      {"a curve: its controls, then its end", 1,
       [](CONTOUR& c) { Move(c, 0, 0), Curve(c, 10, 0, 20, 10, 20, 20), Off(c, 30, 30), Line(c, 40, 20); }, 1,
       "m0,0!c10,0!10,10!0,10!o10,10!l10,-10!"},
      {"masters in order within each point; runs on across contours", 2,
       [](CONTOUR& c) {
         Add(c, nMOVE, {{0, 0}}, 10, 0), Add(c, nLINE, {{100, 0}}, 20, 0), Add(c, nMOVE, {{100, 100}}, 0, 0);
       },
       1, "m0,0!10,0!l100,0!110,0!m0,100!-20,100!"},
      {"no nodes", 1, [](CONTOUR&) {}, 2, ""},
      {"step 0", 1, [](CONTOUR& c) { Move(c, 0, 0); }, 0, "(null)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CONTOUR outline(c.masters);
    c.build(outline);
    EXPECT_EQ(Code(&outline, c.q), c.expected);
  }
  EXPECT_EQ(ShapeCode(nullptr, 2), nullptr);
}

TEST(ShapeCode, PositionsAndNodeCounts) {
  const char* code = "m5,10!l50,0!l0,50!";  // letters at 0, 6, 12
  struct {
    int pos, count;
  } counts[] = {{0, 0}, {1, 1}, {6, 1}, {7, 2}, {12, 2}, {13, 3}, {17, 3}, {18, -1}, {-1, -1}};
  // Counts the letters before pos, so a letter at pos itself is not included: 6 gives 1 and 7
  // gives 2. The code is 18 characters long, which makes 18 the first position out of range.
  for (auto c : counts) EXPECT_EQ(ShapeCodeNodeCount(code, c.pos), c.count) << c.pos;
  struct {
    int n, pos;
  } positions[] = {{0, 0}, {1, 1}, {2, 7}, {3, 13}, {4, -1}, {-1, -1}};
  // Gives the index just after the n-th letter, counted from 1, so feeding the result to
  // ShapeCodeNodeCount returns n: 2 gives 7, and 7 gives 2.
  for (auto p : positions) EXPECT_EQ(ShapeCodePosition(code, p.n), p.pos) << p.n;
  EXPECT_EQ(ShapeCodePosition("m0,0!l", 2), -1);  // nothing inside after the last letter
}

TEST(ShapeCode, SameShapeElsewhereIsASubstringFromTheSecondNode) {
  CONTOUR glyph(1);
  Move(glyph, 0, 0), Line(glyph, 100, 0), Line(glyph, 150, 80), Line(glyph, 0, 80);
  // The odd height 501 changes the code of the move but not the offsets inside the contour, so the
  // copy still matches.
  Move(glyph, 300, 501), Line(glyph, 400, 501), Line(glyph, 450, 581), Line(glyph, 300, 581);
  Select(glyph, {1, 2, 3});
  std::unique_ptr<CONTOUR> fragment(SelectionToContour(&glyph));
  ASSERT_TRUE(fragment);
  const std::string pattern = Code(fragment.get());
  // The fragment's first node is coded by its position and would match nowhere else, so the search
  // text starts at the second node's letter, one before the position returned.
  const std::string tail = pattern.substr(size_t(ShapeCodePosition(pattern.c_str(), 2) - 1));
  EXPECT_EQ(tail, "l25,40!l-74,0!");
  const std::string text = Code(&glyph);
  const size_t first = text.find(tail);
  ASSERT_NE(first, std::string::npos);
  const size_t second = text.find(tail, first + 1);
  ASSERT_NE(second, std::string::npos);
  // The match names the node where the pattern starts: one before the count.
  EXPECT_EQ(ShapeCodeNodeCount(text.c_str(), int(first)) - 1, 1);
  // Six letters, those of nodes 0 to 5, precede the second match, so the pattern starts at node 5,
  // the counterpart of node 1.
  EXPECT_EQ(ShapeCodeNodeCount(text.c_str(), int(second)) - 1, 5);
}

// A fragment needs two adjacent selected nodes. Its first node becomes a move even where the
// source node was a line. In the last case node 0 stands alone and is passed over, and the run 2,
// 3, 4 continues across the contour boundary, with node 4 still a move.
TEST(ShapeCode, SelectionToContour) {
  struct Case {
    const char* what;
    std::vector<int> selected;
    std::vector<std::string> nodes;  // empty: no fragment
  } cases[] = {
      {"nothing selected", {}, {}},
      {"one node", {2}, {}},
      {"scattered nodes", {0, 2, 4}, {}},
      {"a run of three", {1, 2, 3}, {"8011 100 0", "0401 100 100", "0423 0 100 50 150 20 120"}},
      {"the first run of two or more wins", {0, 2, 3, 4}, {"8011 100 100", "0423 0 100 50 150 20 120", "0411 500 500"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CONTOUR outline(1);
    Move(outline, 0, 0), Line(outline, 100, 0), Line(outline, 100, 100), Curve(outline, 50, 150, 20, 120, 0, 100);
    Move(outline, 500, 500), Line(outline, 600, 500);
    outline.UnselectAll();
    for (int n : c.selected) outline.GetNode(n)->header |= nSELECTED;
    std::unique_ptr<CONTOUR> fragment(SelectionToContour(&outline));
    if (c.nodes.empty()) {
      EXPECT_FALSE(fragment);
    } else {
      ASSERT_TRUE(fragment);
      EXPECT_EQ(Nodes(*fragment), c.nodes);
    }
  }
  CONTOUR empty(1);
  EXPECT_EQ(SelectionToContour(&empty), nullptr);
  EXPECT_EQ(SelectionToContour(nullptr), nullptr);
}

TEST(ShapeCode, ReplaceSelection) {
  GLYPH g(1);
  Move(g, 0, 0), Line(g, 100, 0), Line(g, 200, 0), Line(g, 300, 0), Line(g, 300, 100);
  Select(g, {1, 2, 3});
  // A link on the last node follows it.
  g.hints = std::make_unique<GLYPHHINTS>(1);
  g.hints->vLinks = std::make_unique<EXARRAY<HLINK>>();
  // Node 4 is the first one behind the selection, so its index must change when the node count
  // does.
  HLINK link{4, 0};
  g.hints->vLinks->Append(&link, 1);
  CONTOUR with(1);
  Move(with, 1000, 1000, true), Line(with, 1010, 1000), Line(with, 1010, 1010), Line(with, 1020, 1010),
      Line(with, 1020, 1020);
  ASSERT_EQ(ReplaceSelection(&g, &with), 1);
  // The replacement is shifted by -900,-1000 so that its first node lands on the first selected
  // one at 100,0, and that node stays a line. Its other end is not fitted to the old 300,0, and
  // the node at 300,100 does not move.
  EXPECT_EQ(Nodes(g), (std::vector<std::string>{"0011 0 0", "0401 100 0", "0401 110 0", "0401 110 10",
                                                 "0401 120 10", "0401 120 20", "0001 300 100"}));
  ASSERT_TRUE(g.hints->vLinks);
  ASSERT_EQ(g.hints->vLinks->count, 1);
  // Three nodes went out and five came in: 4 - 3 + 5 = 6. An unchanged 4 would now name the
  // inserted node at 120,10.
  EXPECT_EQ(g.hints->vLinks->items[0].node1, 6);

  // Refusals leave the outline alone.
  CONTOUR one(1);
  Move(one, 0, 0);
  CONTOUR two(2);
  Add(two, nMOVE, {{0, 0}}), Add(two, nLINE, {{5, 5}});
  GLYPH none(1);
  Move(none, 0, 0), Line(none, 10, 0);
  CONTOUR empty(1);
  struct {
    const char* what;
    CONTOUR* outline;
    const CONTOUR* replacement;
  } refusals[] = {{"one-node replacement", &g, &one},
                  {"two masters into one", &g, &two},
                  {"no selection", &none, &with},
                  {"no nodes", &empty, &with},
                  {"no replacement", &g, nullptr}};
  for (auto r : refusals) {
    SCOPED_TRACE(r.what);
    // The node texts are copied before the call, because a return value of 0 alone would not show
    // a partly changed outline. For g this is the seven-node result of the replacement above.
    const std::vector<std::string> before = Nodes(*r.outline);
    EXPECT_EQ(ReplaceSelection(r.outline, r.replacement), 0);
    EXPECT_EQ(Nodes(*r.outline), before);
  }
}
