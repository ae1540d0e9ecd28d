#include "outline/hintreplace.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/glyph.h"
#include "model/glyphhints.h"
#include "outline/outline_build.h"

using namespace testing_outline;

namespace {

std::vector<REPLACERECORD> Program(const GLYPH& g) {
  const EXARRAY<REPLACERECORD>& p = g.hints->replace;
  return std::vector<REPLACERECORD>(p.items, p.items + p.count);
}

std::string Text(const std::vector<REPLACERECORD>& p) {
  std::string s;
  for (const REPLACERECORD& r : p) {
    if (!s.empty()) s += " ";
    s += std::to_string(r.kind) + ":" + std::to_string(r.value);
  }
  return s;
}

void AddHint(GLYPH& g, int dir, int pos, int width) {
  if (!g.hints) g.hints = std::make_unique<GLYPHHINTS>(g.masters);
  SHINT h[kMaxMasters];
  for (int m = 0; m < g.masters; ++m) h[m] = SHINT{int16(pos), int16(width)};
  g.hints->Hints(dir)->Append(h, 1);
}

// A closed rectangle of four line nodes.
void Rect(GLYPH& g, int x0, int y0, int x1, int y1) {
  Move(g, x0, y0);
  Line(g, x1, y0);
  Line(g, x1, y1);
  Line(g, x0, y1);
}

}  // namespace

TEST(HintReplacement, HintsThatDoNotOverlapNeedNoProgram) {
  GLYPH g(1);
  Rect(g, 0, 0, 100, 100);
  Rect(g, 200, 100, 300, 150);  // touches the first band
  AddHint(g, 1, 0, 100);
  AddHint(g, 1, 100, 50);
  AddHint(g, 2, 0, 100);
  EXPECT_EQ(g.HasHintConflicts(), 0);
  AutoReplaceHints(&g);
  EXPECT_EQ(g.hints->replace.count, 0);

  // The same band written from its other edge is one hint, not a conflict.
  GLYPH r(1);
  Rect(r, 0, 100, 100, 150);
  AddHint(r, 1, 100, 50);
  AddHint(r, 1, 150, -50);
  EXPECT_EQ(r.HasHintConflicts(), 1);
  AutoReplaceHints(&r);
  EXPECT_EQ(r.hints->replace.count, 0);

  // Nothing to do without nodes or without hints.
  GLYPH empty(1);
  AutoReplaceHints(&empty);
  EXPECT_EQ(empty.hints, nullptr);
}

TEST(HintReplacement, ASecondContourOnAnOverlappingHintStartsAGroup) {
  GLYPH g(1);
  Rect(g, 0, 100, 100, 200);    // nodes 0-3 on hint 0
  Rect(g, 200, 150, 300, 250);  // nodes 4-7 on hint 1
  AddHint(g, 1, 100, 100);
  AddHint(g, 1, 150, 100);
  AddHint(g, 2, 0, 100);
  AddHint(g, 2, 200, 100);
  AddHint(g, 1, 500, 20);  // on no node: joins every group it fits
  ASSERT_EQ(g.HasHintConflicts(), 1);
  AutoReplaceHints(&g);
  EXPECT_EQ(Text(Program(g)), "1:0 1:2 2:0 2:1 255:4 1:1 1:2 2:1 2:0");
  EXPECT_EQ(g.HasHintConflicts(), 0);
}

TEST(HintReplacement, AConflictAtTheClosingSegmentGivesANegativePoint) {
  GLYPH g(1);
  Move(g, 0, 100);
  Line(g, 100, 100);  // hint 0: 100..150
  Line(g, 100, 220);  // hint 1: 120..220
  Line(g, 0, 120);
  AddHint(g, 1, 100, 50);
  AddHint(g, 1, 120, 100);
  AutoReplaceHints(&g);
  EXPECT_EQ(Text(Program(g)), "1:0 255:2 1:1 255:-3 1:0");
  EXPECT_EQ(g.HasHintConflicts(), 0);
}

TEST(HintReplacement, ASwapNeverBringsInAHintThatOverlapsAnotherMember) {
  // At node 1 hint 2 would take the place of hint 1 (it is needed at node 2
  // before hint 1 is needed again), but it overlaps hint 0 as well.
  GLYPH g(1);
  Move(g, 0, 230);     // on hint 1
  Line(g, 0, 140);     // on hints 0 and 2
  Line(g, 100, 210);   // on hint 2
  AddHint(g, 1, 140, 30);  // 140..170
  AddHint(g, 1, 180, 50);  // 180..230
  AddHint(g, 1, 140, 70);  // 140..210
  AutoReplaceHints(&g);
  EXPECT_EQ(Text(Program(g)), "1:1 1:0 255:2 1:2 255:-2 1:1 1:0");
  EXPECT_EQ(g.HasHintConflicts(), 0);
}

TEST(HintReplacement, MastersMustAllLieOnAHint) {
  // Node 2 lies on hint 1 only in master 0; in master 1 it is elsewhere, so
  // it needs no hint and no group starts there.
  GLYPH g(2);
  Add(g, nMOVE, {{0, 100}});
  Add(g, nLINE, {{100, 100}});
  uint8 buf[kMaxNodeBytes];
  NODE* n = reinterpret_cast<NODE*>(buf);
  n->header = nLINE;
  n->Point(0, 0, 2) = SPOINT(100, 220);
  n->Point(0, 1, 2) = SPOINT(100, 230);
  g.AppendNodeRecord(n);
  AddHint(g, 1, 100, 50);
  AddHint(g, 1, 120, 100);
  AutoReplaceHints(&g);
  EXPECT_EQ(g.hints->replace.count, 0);
}

TEST(HintReplacement, AddingAndRemovingPoints) {
  GLYPH g(1);
  Rect(g, 0, 100, 100, 200);    // 0-3 on hint 0
  Rect(g, 200, 150, 300, 250);  // 4-7 on hint 1
  Rect(g, 400, 100, 500, 200);  // 8-11 on hint 0
  AddHint(g, 1, 100, 100);
  AddHint(g, 1, 150, 100);
  AutoReplaceHints(&g);
  ASSERT_EQ(Text(Program(g)), "1:0 255:4 1:1 255:8 1:0");

  int h = 0, v = 0;
  g.hints->CountAll(&h, &v);
  std::vector<SHINT> hs(size_t(h) * kMaxHintMasters), vs(kMaxHintMasters);
  g.hints->CollectHints(&g, hs.data(), vs.data(), &h, &v, false);
  HINT_REPLACER tool(&g, hs.data(), vs.data(), h, v);

  // Node 6 lies strictly inside the stretch 4..8: it is split there.
  EXPECT_EQ(tool.AddReplacementPoint(6), 4);
  EXPECT_EQ(Text(Program(g)), "1:0 255:4 1:1 255:6 1:1 255:8 1:0");
  // Removing the new point merges the two stretches around it.
  EXPECT_EQ(tool.RemoveReplacementPoint(3), 2);
  EXPECT_EQ(Text(Program(g)), "1:0 255:4 1:1 255:8 1:0");
  // A point beyond the last one goes at the end.
  EXPECT_EQ(tool.AddReplacementPoint(10), 6);
  EXPECT_EQ(Text(Program(g)), "1:0 255:4 1:1 255:8 1:0 255:10 1:0");
  // Removing the first point rebuilds nodes 0..8: both hints are needed
  // there and overlap, so the first kept is the one met first.
  EXPECT_EQ(tool.RemoveReplacementPoint(1), 0);
  EXPECT_EQ(Text(Program(g)), "1:0 255:8 1:0 255:10 1:0");
  // Node 0 and a node that already starts a stretch change nothing.
  EXPECT_EQ(tool.AddReplacementPoint(0), 0);
  EXPECT_EQ(tool.AddReplacementPoint(8), 2);
  EXPECT_EQ(tool.AddReplacementPoint(-1), 0);
  EXPECT_EQ(tool.RemoveReplacementPoint(0), 0);  // not a point
  EXPECT_EQ(Text(Program(g)), "1:0 255:8 1:0 255:10 1:0");

  // Into an empty program: group 0 for the nodes before the point.
  g.hints->replace.Clear();
  EXPECT_EQ(tool.AddReplacementPoint(4), 2);
  EXPECT_EQ(Text(Program(g)), "1:0 255:4 1:1");
}

TEST(HintReplacement, AStretchWithNoHintOfItsOwnHoldsTheFiller) {
  GLYPH g(1);
  Rect(g, 0, 100, 100, 200);  // 0-3 on hint 0
  Move(g, 300, 500);          // 4-6: on no hint
  Line(g, 350, 600);
  Line(g, 320, 650);
  AddHint(g, 1, 100, 100);
  int h = 1, v = 0;
  std::vector<SHINT> hs(kMaxHintMasters), vs(kMaxHintMasters);
  g.hints->CollectHints(&g, hs.data(), vs.data(), &h, &v, false);
  HINT_REPLACER tool(&g, hs.data(), vs.data(), h, v);
  EXPECT_EQ(tool.AddReplacementPoint(4), 2);
  EXPECT_EQ(Text(Program(g)), "1:0 255:4 0:0");
}

// Every glyph of four URW Type 1 fonts whose hints overlap, with the hints
// their charstrings declare. The built programs must keep every set free of
// overlaps, switch at increasing nodes and refer only to existing hints.
TEST(HintReplacement, UrwGlyphsWithOverlappingHints) {
  std::ifstream in(std::string(KORVANE_TEST_DATA) + "/glyph/hint_conflicts.txt");
  ASSERT_TRUE(in) << "fixture missing";
  std::string line, font, name;
  std::unique_ptr<GLYPH> g;
  int glyphs = 0, split = 0, uncovered = 0, onHint = 0;
  while (std::getline(in, line)) {
    std::istringstream ls(line);
    std::string tag;
    ls >> tag;
    if (tag == "font") {
      ls >> font;
    } else if (tag == "glyph") {
      ls >> name;
      g = std::make_unique<GLYPH>(1);
      g->hints = std::make_unique<GLYPHHINTS>(1);
    } else if (tag == "N") {
      std::string kind;
      int x, y;
      ls >> kind >> x >> y;
      if (kind == "M") Move(*g, x, y);
      if (kind == "L") Line(*g, x, y);
      if (kind == "C") {
        int x1, y1, x2, y2;
        ls >> x1 >> y1 >> x2 >> y2;
        Curve(*g, x1, y1, x2, y2, x, y);
      }
    } else if (tag == "H" || tag == "V") {
      int p, w;
      ls >> p >> w;
      AddHint(*g, tag == "H" ? 1 : 2, p, w);
    } else if (tag == "end") {
      SCOPED_TRACE(font + " " + name);
      ++glyphs;
      ASSERT_EQ(g->HasHintConflicts(), 1);
      AutoReplaceHints(g.get());
      const std::vector<REPLACERECORD> p = Program(*g);
      // Conflicting hints on one node, or hints that no node needs apart,
      // leave no program; everything else is split.
      if (!p.empty()) ++split;
      if (p.empty()) continue;
      EXPECT_EQ(g->HasHintConflicts(), 0) << Text(p);
      int h = g->hints->hHints->count, v = g->hints->vHints->count;
      int last = 0;
      for (const REPLACERECORD& r : p) {
        if (r.kind == 255) {
          EXPECT_GT(std::abs(r.value), last) << Text(p);
          last = std::abs(r.value);
        } else if (r.kind == 1) {
          EXPECT_LT(int(r.value), h);
        } else if (r.kind == 2) {
          EXPECT_LT(int(r.value), v);
        } else {
          EXPECT_EQ(int(r.kind), 0);
        }
      }
      EXPECT_NE(int(p.back().kind), 255);
      EXPECT_LT(last, g->count);
      // How many nodes on a hint find none of their hints in the active set.
      size_t pos = 0;
      std::vector<REPLACERECORD> active;
      auto readGroup = [&] {
        active.clear();
        while (pos < p.size() && p[pos].kind != 255) active.push_back(p[pos++]);
      };
      readGroup();
      for (int n = 0; n < g->count; ++n) {
        while (pos < p.size() && p[pos].kind == 255 && p[pos].value >= 0 && p[pos].value <= n) {
          ++pos;
          readGroup();
        }
        const SPOINT pt = g->GetNode(n)->Point(0, 0, 1);
        bool any = false, held = false;
        for (int dir = 1; dir <= 2; ++dir) {
          const int c = dir == 1 ? pt.y : pt.x;
          const EXARRAY<SHINT>* list = g->hints->Hints(dir);
          for (int i = 0; i < list->count; ++i) {
            const SHINT s = list->items[i];
            if (c != s.position && c != s.position + s.width) continue;
            any = true;
            for (const REPLACERECORD& r : active)
              if (r.kind == dir && r.value == i) held = true;
          }
        }
        if (any) ++onHint;
        if (any && !held) ++uncovered;
        while (pos < p.size() && p[pos].kind == 255 && p[pos].value < 0 && -p[pos].value <= n) {
          ++pos;
          readGroup();
        }
      }
    }
  }
  EXPECT_GT(glyphs, 600);
  EXPECT_GT(split, glyphs * 9 / 10);
  // A node on a hint nearly always finds one of its hints in force.
  EXPECT_LT(uncovered * 1000, onHint);
  std::printf("%d glyphs, %d with a program; %d of %d nodes on hints hold none of them\n", glyphs,
              split, uncovered, onHint);
}
