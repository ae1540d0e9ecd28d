#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "model/contour.h"
#include "model/glyph.h"
#include "model/viewxform.h"
#include "outline/outline_build.h"
#include "outline/segmentlist.h"

using namespace testing_outline;

namespace {

std::string P(uint32 v) {
  return std::to_string(int16(uint16(v))) + "," + std::to_string(int16(uint16(v >> 16)));
}

// One line per record: kind, selected, implied end, open, start, control,
// end (master 0).
std::vector<std::string> Records(CONTOUR* c) {
  EXARRAY<SEGRECORD> list(1);
  list.step = 4;
  CollectSegments(c, &list);
  std::vector<std::string> out;
  for (int i = 0; i < list.count; ++i) {
    const SEGRECORD& r = list.items[i];
    std::string k = r.kind == nLINE ? "L" : r.kind == nCURVE ? "C" : r.kind == nOFF ? "Q" : "?";
    out.push_back(k + " s" + std::to_string(r.selected) + " i" + std::to_string(r.impliedEnd) +
                  " o" + std::to_string(r.open) + " " + P(r.start[0]) + " " +
                  (r.kind == nLINE ? std::string("-") : P(r.control1[0])) + " " + P(r.end[0]));
  }
  return out;
}

// Node lines: header type, open flag, point 0 (master 0).
std::vector<std::string> Shape(const CONTOUR& c) {
  std::vector<std::string> out;
  for (int i = 0; i < c.count; ++i) {
    const NODE* n = c.GetNode(i);
    std::string k = n->Type() == nMOVE    ? "M"
                    : n->Type() == nLINE  ? "L"
                    : n->Type() == nCURVE ? "C"
                    : n->Type() == nOFF   ? "Q"
                                          : "?";
    if (n->Type() == nMOVE && (n->header & nOPEN)) k += "o";
    const SPOINT& p = n->Point(0, 0, c.masters);
    out.push_back(k + " " + std::to_string(p.x) + "," + std::to_string(p.y));
  }
  return out;
}

void Select(CONTOUR* c, const std::string& bits) {
  for (int i = 0; i < c->count; ++i)
    if (bits[size_t(i)] == '1') c->GetNode(i)->header |= nSELECTED;
}

using Lines = std::vector<std::string>;

// A closed six-node contour, all lines:
//   0 M (0,0)  1 L (100,0)  2 L (200,0)  3 L (200,200)  4 L (100,200)  5 L (0,200)
void SixNodeSquare(CONTOUR* c) {
  Move(*c, 0, 0);
  Line(*c, 100, 0);
  Line(*c, 200, 0);
  Line(*c, 200, 200);
  Line(*c, 100, 200);
  Line(*c, 0, 200);
}

// A closed contour: an on-curve start, a run of two off-curve points, an
// on-curve point, and a last off-curve point that closes on the start.
//   0 M (0, 0)   1 Q (100, 0)   2 Q (200, 100)   3 L (200, 200)   4 Q (-3, 200)
void QuadContour(CONTOUR* c, bool open = false) {
  Move(*c, 0, 0, open);
  Off(*c, 100, 0);
  Off(*c, 200, 100);
  Line(*c, 200, 200);
  Off(*c, -3, 200);
}

TEST(GlyphSegments, QuadraticRecords) {
  struct Case {
    const char* what;
    std::string selected;
    bool open;
    Lines records;
  };
  // A quadratic piece is selected when its off-curve node is; the implied
  // point is the halved 16-bit sum, truncated toward zero; the closing piece
  // of a contour ending on an off-curve node ends on the start point.
  const Case cases[] = {
      {"nothing selected",
       "00000",
       false,
       {"Q s0 i1 o0 0,0 100,0 150,50", "Q s0 i0 o0 150,50 200,100 200,200",
        "Q s0 i0 o0 200,200 -3,200 0,0"}},
      {"only the first off-curve node",
       "01000",
       false,
       {"Q s1 i1 o0 0,0 100,0 150,50", "Q s0 i0 o0 150,50 200,100 200,200",
        "Q s0 i0 o0 200,200 -3,200 0,0"}},
      {"the run's second node",
       "00100",
       false,
       {"Q s0 i1 o0 0,0 100,0 150,50", "Q s1 i0 o0 150,50 200,100 200,200",
        "Q s0 i0 o0 200,200 -3,200 0,0"}},
      {"the closing piece, open contour",
       "00001",
       true,
       {"Q s0 i1 o1 0,0 100,0 150,50", "Q s0 i0 o1 150,50 200,100 200,200",
        "Q s1 i0 o1 200,200 -3,200 0,0"}},
  };
  for (const Case& c : cases) {
    CONTOUR k(1);
    QuadContour(&k, c.open);
    Select(&k, c.selected);
    EXPECT_EQ(Records(&k), c.records) << c.what;
  }
  // The implied point truncates toward zero: (-3 + 0) / 2 = -1, and
  // (-101 + -100) / 2 = -100.
  CONTOUR neg(1);
  Move(neg, 0, 0);
  Off(neg, -3, -101);
  Off(neg, 0, -100);
  EXPECT_EQ(Records(&neg),
            (Lines{"Q s0 i1 o0 0,0 -3,-101 -1,-100", "Q s0 i0 o0 -1,-100 0,-100 0,0"}));
}

TEST(GlyphSegments, QuadraticRebuilds) {
  struct Case {
    const char* what;
    std::string selected;
    int key;
    Lines shape;
  };
  const Case cases[] = {
      // The whole contour: closed again, the implied point stays implicit,
      // and no closing node is written.
      {"whole contour selected",
       "11111",
       1,
       {"M 0,0", "Q 100,0", "Q 200,100", "L 200,200", "Q -3,200"}},
      {"whole contour kept",
       "00000",
       0,
       {"M 0,0", "Q 100,0", "Q 200,100", "L 200,200", "Q -3,200"}},
      // A run of two off-curve points whose pieces are both selected: two
      // off-curve nodes, nothing between them; the piece's ends become open
      // ends of the extracted contour.
      {"the run", "01100", 1, {"Mo 0,0", "Q 100,0", "Q 200,100", "L 200,200"}},
      // Only the first piece of the run: it ends on the implied point,
      // which now becomes a node.
      {"first piece of the run", "01000", 1, {"Mo 0,0", "Q 100,0", "L 150,50"}},
      {"second piece of the run", "00100", 1, {"Mo 150,50", "Q 200,100", "L 200,200"}},
      {"the closing piece", "00001", 1, {"Mo 200,200", "Q -3,200", "L 0,0"}},
      // Unselected pieces around a selected one: the first kept run starts
      // at the contour's start and ends at the implied point.
      {"kept around the run's second piece",
       "00100",
       0,
       {"Mo 0,0", "Q 100,0", "L 150,50", "Mo 200,200", "Q -3,200", "L 0,0"}},
  };
  for (const Case& c : cases) {
    CONTOUR k(1);
    QuadContour(&k);
    Select(&k, c.selected);
    EXARRAY<SEGRECORD> list(1);
    list.step = 4;
    CollectSegments(&k, &list);
    std::unique_ptr<CONTOUR> out(ContourFromSegments(1, &list, c.key));
    EXPECT_EQ(Shape(*out), c.shape) << c.what;
    for (int i = 0; i < out->count; ++i)
      EXPECT_FALSE(out->GetNode(i)->header & nSELECTED) << c.what << ": no selection marks";
  }
}

// Removing the selected segments (Cut, Delete): a closed contour opens where
// the selection was taken out and its kept part stays one piece, also when
// it runs across the contour's start.
TEST(GlyphSegments, DeleteSelectionOnQuadratics) {
  struct Case {
    const char* what;
    std::string selected;
    Lines shape;
  };
  const Case cases[] = {
      {"nothing selected", "00000", {"M 0,0", "Q 100,0", "Q 200,100", "L 200,200", "Q -3,200"}},
      // The run's second piece goes: one open contour from (200, 200) round
      // through the start to the implied point.
      {"second piece of the run",
       "00100",
       {"Mo 200,200", "Q -3,200", "L 0,0", "Q 100,0", "L 150,50"}},
      {"the closing piece", "00001", {"Mo 0,0", "Q 100,0", "Q 200,100", "L 200,200"}},
      {"everything", "11111", {}},
  };
  VIEWXFORM v;
  v.master = 0;
  v.bounds.SetEmpty();
  for (const Case& c : cases) {
    GLYPH g(1);
    QuadContour(&g);
    Select(&g, c.selected);
    DeleteSelection(&g, &v);
    EXPECT_EQ(Shape(g), c.shape) << c.what;
  }
}

TEST(GlyphSegments, DeleteSelectionOfAMiddleSegment) {
  VIEWXFORM v;
  v.master = 0;
  v.flags = 0x3;
  v.bounds.SetEmpty();
  // Removing a selected segment in the middle of a closed contour leaves
  // one open contour running from the segment's end round to its start.
  GLYPH s(1);
  Move(s, 0, 0);
  Line(s, 100, 0);
  Line(s, 100, 100);
  Line(s, 0, 100);
  s.GetNode(1)->header |= nSELECTED;
  s.GetNode(2)->header |= nSELECTED;
  DeleteSelection(&s, &v);
  ASSERT_EQ(s.count, 4);
  EXPECT_EQ(s.GetContoursNumber(), 1);
  EXPECT_TRUE(s.GetNode(0)->header & nOPEN);
  EXPECT_EQ(s.GetNode(0)->Point(0, 0, 1).x, 100);
  EXPECT_EQ(s.GetNode(0)->Point(0, 0, 1).y, 100);
  EXPECT_EQ(s.GetNode(3)->Point(0, 0, 1).x, 100);
  EXPECT_EQ(s.GetNode(3)->Point(0, 0, 1).y, 0);
}

}  // namespace

// Taking the selected segments out as a new outline (Copy, Duplicate,
// Selection to Component); the outline itself stays as it was.
TEST(GlyphSegments, ExtractSelection) {
  struct Case {
    const char* what;
    const char* selected;
    Lines shape;  // empty: nothing extracted
  };
  // SixNodeSquare's contour.
  const Case cases[] = {
      {"nothing selected", "000000", {}},
      {"a lone node joins no segment", "001000", {}},
      {"the whole contour is the same closed contour", "111111",
       {"M 0,0", "L 100,0", "L 200,0", "L 200,200", "L 100,200", "L 0,200"}},
      {"two nodes joined by a line", "001100", {"Mo 200,0", "L 200,200"}},
      // The last nodes, the start and the first node: one open contour.
      {"a run across the start", "110011", {"Mo 100,200", "L 0,200", "L 0,0", "L 100,0"}},
      {"two runs", "110110", {"Mo 0,0", "L 100,0", "Mo 200,200", "L 100,200"}},
  };
  for (const Case& c : cases) {
    CONTOUR k(1);
    SixNodeSquare(&k);
    Select(&k, c.selected);
    const Lines before = Shape(k);
    std::unique_ptr<CONTOUR> out(ExtractSelection(&k));
    if (c.shape.empty()) {
      EXPECT_EQ(out, nullptr) << c.what;
    } else {
      ASSERT_TRUE(out) << c.what;
      EXPECT_EQ(Shape(*out), c.shape) << c.what;
    }
    EXPECT_EQ(Shape(k), before) << c.what << ": the outline is unchanged";
    EXPECT_EQ(k.SelectedCount(), int(std::count(c.selected, c.selected + 6, '1'))) << c.what;
  }
  // A selected run of two off-curve points between selected on-curve
  // points keeps the implied point implicit.
  CONTOUR q(1);
  QuadContour(&q);
  Select(&q, "11110");
  std::unique_ptr<CONTOUR> out(ExtractSelection(&q));
  ASSERT_TRUE(out);
  EXPECT_EQ(Shape(*out), (Lines{"Mo 0,0", "Q 100,0", "Q 200,100", "L 200,200"}));
  // An empty outline has no unselected node; a partly selected one has.
  CONTOUR empty(1);
  EXPECT_FALSE(empty.HasUnselectedNode());
  EXPECT_TRUE(q.HasUnselectedNode());
  q.SelectAll();
  EXPECT_FALSE(q.HasUnselectedNode());
}

// Duplicate: a selected, moved copy ahead of the old nodes, which lose
// their selection; nothing without a selection.
TEST(GlyphSegments, DuplicateSelection) {
  CONTOUR k(2);
  Add(k, nMOVE, {{0, 0}}, 10, 0);
  Add(k, nLINE, {{100, 0}}, 10, 0);
  Add(k, nLINE, {{100, 100}}, 10, 0);
  EXPECT_EQ(DuplicateSelection(&k, 30, 40), 0);
  EXPECT_EQ(k.count, 3);
  Select(&k, "011");
  EXPECT_EQ(DuplicateSelection(&k, 30, 40), 2);
  ASSERT_EQ(k.count, 5);
  EXPECT_EQ(Shape(k), (Lines{"Mo 130,40", "L 130,140", "M 0,0", "L 100,0", "L 100,100"}));
  // Every master moves by the same offset.
  EXPECT_EQ(k.GetNode(0)->Point(0, 1, 2).x, 140);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(bool(k.GetNode(i)->header & nSELECTED), i < 2) << i;
}

// Rotating closed contours so that the kept run of segments begins the
// contour: mode 1 keeps the selected segments (Copy), mode 0 the
// unselected ones (Cut, Delete).
TEST(GlyphSegments, AlignStartsToSelection) {
  struct Case {
    const char* what;
    const char* selected;
    int mode;
    Lines shape;  // the outline after the alignment
    Lines kept;   // the rebuilt outline of the kept segments
  };
  const Lines square = {"M 0,0", "L 100,0", "L 200,0", "L 200,200", "L 100,200", "L 0,200"};
  const Case cases[] = {
      {"a selected run across the start", "110011", 1,
       {"M 100,200", "L 0,200", "L 0,0", "L 100,0", "L 200,0", "L 200,200"},
       {"Mo 100,200", "L 0,200", "L 0,0", "L 100,0"}},
      {"a selected run inside stays", "001100", 1, square, {"Mo 200,0", "L 200,200"}},
      {"all selected stays closed", "111111", 1, square, square},
      // Cut of two nodes away from the start: one open contour from the
      // second of them round to the first.
      {"kept run across the start", "001100", 0,
       {"M 200,200", "L 100,200", "L 0,200", "L 0,0", "L 100,0", "L 200,0"},
       {"Mo 200,200", "L 100,200", "L 0,200", "L 0,0", "L 100,0", "L 200,0"}},
      // A lone selected node takes no segment with it: the contour still
      // opens only where the selected segment was.
      {"a lone node besides the segment", "010110", 0,
       {"M 100,200", "L 0,200", "L 0,0", "L 100,0", "L 200,0", "L 200,200"},
       {"Mo 100,200", "L 0,200", "L 0,0", "L 100,0", "L 200,0", "L 200,200"}},
      {"no segment selected", "010000", 0, square, square},
  };
  for (const Case& c : cases) {
    CONTOUR k(1);
    SixNodeSquare(&k);
    Select(&k, c.selected);
    EXPECT_EQ(AlignStartsToSelection(&k, c.mode), 0) << c.what;
    EXPECT_EQ(Shape(k), c.shape) << c.what;
    EXPECT_EQ(k.SelectedCount(), int(std::count(c.selected, c.selected + 6, '1'))) << c.what;
    EXARRAY<SEGRECORD> list(1);
    list.step = 4;
    CollectSegments(&k, &list);
    std::unique_ptr<CONTOUR> kept(ContourFromSegments(1, &list, c.mode));
    EXPECT_EQ(Shape(*kept), c.kept) << c.what;
  }
  // A run that begins at the implied point between two off-curve nodes:
  // the point becomes a node to start at.
  //   0 M (0,0)  1 L (100,0)  2 Q (200,0)  3 Q (200,100)  4 L (100,200)
  CONTOUR q(1);
  Move(q, 0, 0);
  Line(q, 100, 0);
  Off(q, 200, 0);
  Off(q, 200, 100);
  Line(q, 100, 200);
  Select(&q, "11011");
  std::unique_ptr<CONTOUR> out(ExtractSelection(&q));
  ASSERT_TRUE(out);
  EXPECT_EQ(Shape(*out), (Lines{"Mo 200,50", "Q 200,100", "L 100,200", "L 0,0", "L 100,0"}));
  EXPECT_EQ(q.count, 5) << "extraction aligns a copy";
  EXPECT_EQ(AlignStartsToSelection(&q, 1), 1);
  EXPECT_EQ(Shape(q), (Lines{"M 200,50", "Q 200,100", "L 100,200", "L 0,0", "L 100,0", "Q 200,0"}));
}
