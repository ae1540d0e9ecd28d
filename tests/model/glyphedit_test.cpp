#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/tthcommand.h"
#include "model/viewxform.h"
#include "outline/outline_build.h"

using namespace testing_outline;

namespace {

VIEWXFORM View() {
  VIEWXFORM v;
  v.master = 0;
  v.flags = 0x3;
  v.bounds.SetEmpty();
  return v;
}

struct Cmd {
  int type;
  std::vector<int32> p;
  bool operator==(const Cmd& o) const { return type == o.type && p == o.p; }
};

std::vector<Cmd> Program(const GLYPH& g) {
  TTH_BASIC_INTERPRETER list;
  list.LoadProgram(g.ttProgram.get(), g.ttProgramLength, 0);
  std::vector<Cmd> out;
  for (int i = 0; i < list.Count(); ++i) {
    const TTH_COMMAND* c = list.At(i);
    out.push_back({c->type, std::vector<int32>(c->p, c->p + c->count)});
  }
  return out;
}

void SetProgram(GLYPH* g, const std::vector<Cmd>& cmds) {
  TTH_BASIC_INTERPRETER list;
  for (const Cmd& c : cmds) {
    std::unique_ptr<TTH_COMMAND> n = list.NewCommand(c.type);
    for (size_t k = 0; k < c.p.size(); ++k) n->p[k] = c.p[k];
    list.Append(std::move(n));
  }
  int32 len = 0;
  HEAPBYTES block = list.SaveProgram(&len);
  g->SetTTProgram(block.get(), len);
}

// Two masters, three contours: lines and curves (closed), a quadratic run
// (closed) and an open contour. Every node has its own point.
void Build(GLYPH* g) {
  Add(*g, nMOVE, {{0, 0}}, 5, 1);                                 // 0
  Add(*g, nLINE, {{100, 0}}, 5, 1);                               // 1
  Add(*g, nCURVE | nSMOOTH, {{200, 100}, {150, 0}, {200, 50}}, 5, 1);  // 2
  Add(*g, nCURVE, {{100, 200}, {200, 150}, {150, 200}}, 5, 1);   // 3
  Add(*g, nLINE, {{10, 150}}, 5, 1);                              // 4
  Add(*g, nMOVE, {{300, 0}}, 5, 1);                               // 5
  Add(*g, nOFF, {{400, 0}}, 5, 1);                                // 6
  Add(*g, nLINE, {{400, 100}}, 5, 1);                             // 7
  Add(*g, nOFF, {{400, 200}}, 5, 1);                              // 8
  Add(*g, nOFF, {{300, 200}}, 5, 1);                              // 9
  Add(*g, nMOVE | nOPEN, {{500, 0}}, 5, 1);                      // 10
  Add(*g, nLINE, {{600, 0}}, 5, 1);                               // 11
  Add(*g, nCURVE, {{700, 100}, {650, 0}, {700, 50}}, 5, 1);      // 12
  g->hints = std::make_unique<GLYPHHINTS>(2);
  g->hints->hLinks = std::make_unique<EXARRAY<HLINK>>(1);
  g->hints->vLinks = std::make_unique<EXARRAY<HLINK>>(1);
  HLINK h[] = {{1, 4}, {7, 12}, {11, -1}, {2, 3}};
  g->hints->hLinks->Append(h, 4);
  HLINK v[] = {{9, 6}, {0, 11}};
  g->hints->vLinks->Append(v, 2);
  SetProgram(g, {{7, {1, 0}},
                 {3, {4, 7, 1, 0}},
                 {13, {8, 2, 12, -1}},
                 {22, {13, 8, 9, 12}},  // a phantom point
                 {1, {10, 2}},
                 {5, {3, 11, 0}}});
}

std::vector<HLINK> Links(const GLYPH& g, int dir) {
  std::vector<HLINK> out;
  const EXARRAY<HLINK>* l = g.hints ? g.hints->Links(dir) : nullptr;
  for (int i = 0; l && i < l->count; ++i) out.push_back(l->items[i]);
  return out;
}

// The references of `before` taken through map (old index -> new, -1 for
// a removed node; phantom points follow the node count) must be exactly
// those of `after`.
void ExpectReferencesFollow(const GLYPH& before, const GLYPH& after, const std::vector<int>& map,
                            const char* what) {
  auto mapped = [&](int32 i) -> int32 {
    if (i < 0) return i;
    if (i >= before.count) return i - before.count + after.count;  // phantom points
    return map[i];
  };
  for (int dir = 1; dir <= 2; ++dir) {
    std::vector<HLINK> want;
    int converted = 0;
    for (const HLINK& l : Links(before, dir)) {
      int32 a = mapped(l.node1), b = mapped(l.node2);
      if (a < 0 || (l.node2 >= 0 && b < 0)) {
        ++converted;
        continue;
      }
      want.push_back({a, l.node2 >= 0 ? b : l.node2});
    }
    std::vector<HLINK> got = Links(after, dir);
    ASSERT_EQ(got.size(), want.size()) << what << " dir " << dir;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].node1, want[i].node1) << what;
      EXPECT_EQ(got[i].node2, want[i].node2) << what;
    }
    EXPECT_EQ(after.hints->Hints(dir)->count, before.hints->Hints(dir)->count + converted) << what;
  }
  std::vector<Cmd> want;
  for (Cmd c : Program(before)) {
    int points = c.type == 13 ? 3 : (c.type == 3 || c.type == 5) ? 2 : 1;
    bool gone = false;
    for (int k = 0; k < points; ++k) {
      c.p[k] = mapped(c.p[k]);
      gone |= c.p[k] < 0;
    }
    if (!gone) want.push_back(c);
  }
  EXPECT_EQ(Program(after), want) << what;
}

// The node removed by a deletion of node n (-1 when nothing is removed).
int Removed(const GLYPH& g, int n) {
  const int type = g.GetNode(n)->Type();
  const bool last = n == g.count - 1;
  const int next = last ? nMOVE : g.GetNode(n + 1)->Type();
  if (type == nLINE) return (n > 0 && g.GetNode(n - 1)->Type() == nOFF && next == nCURVE) ? -1 : n;
  if (type == nMOVE) return (last || next != nCURVE) ? n : n + 1;
  if (type == nCURVE) return next == nLINE ? n + 1 : n;
  return n;
}

TEST(GlyphEdit, DeletionKeepsReferencesOnTheirPoints) {
  GLYPH base(2);
  Build(&base);
  VIEWXFORM v = View();
  for (int n = 0; n < base.count; ++n) {
    GLYPH g(&base);
    g.DeleteNode(&v, n, 0);
    int r = Removed(base, n);
    ASSERT_EQ(g.count, base.count - (r >= 0 ? 1 : 0)) << "node " << n;
    std::vector<int> map(base.count);
    for (int i = 0; i < base.count; ++i) map[i] = i == r ? -1 : (r >= 0 && i > r ? i - 1 : i);
    std::string what = "delete " + std::to_string(n);
    ExpectReferencesFollow(base, g, map, what.c_str());
    EXPECT_EQ(g.ttData, nullptr);
  }
}

TEST(GlyphEdit, InsertionKeepsReferencesOnTheirPoints) {
  GLYPH base(2);
  Build(&base);
  VIEWXFORM v = View();
  for (int mode : {GLYPH::kInsertOnCurve, GLYPH::kInsertOffCurve}) {
    for (double t : {0.02, 0.5, 0.75, 0.98}) {
      for (int n = 0; n < base.count; ++n) {
        GLYPH g(&base);
        int k = g.InsertNodeAt(&v, n, t, mode);
        std::string what = "insert " + std::to_string(n) + " t " + std::to_string(t) + " mode " +
                           std::to_string(mode);
        const int added = g.count - base.count;
        ASSERT_GE(added, 0) << what;
        if (added == 0) {
          EXPECT_TRUE(k == n || k == -1) << what;
          ExpectReferencesFollow(base, g, std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
                                 what.c_str());
          continue;
        }
        // Where the new nodes went: the first index whose point moved.
        int at = 0;
        while (at < base.count) {
          const SPOINT& a = base.GetNode(at)->Point(0, 0, 2);
          const SPOINT& b = g.GetNode(at)->Point(0, 0, 2);
          if (a.x != b.x || a.y != b.y) break;
          ++at;
        }
        std::vector<int> map(base.count);
        for (int i = 0; i < base.count; ++i) map[i] = i < at ? i : i + added;
        ExpectReferencesFollow(base, g, map, what.c_str());
        // Every old node keeps its point (a move made a line keeps it too);
        // only a split off-curve node takes the control point of its part.
        for (int i = 0; i < base.count; ++i)
          if (!(i == n && base.GetNode(n)->Type() == nOFF))
          for (int m = 0; m < 2; ++m) {
            const SPOINT& a = base.GetNode(i)->Point(0, m, 2);
            const SPOINT& b = g.GetNode(map[i])->Point(0, m, 2);
            EXPECT_TRUE(a.x == b.x && a.y == b.y) << what << " node " << i;
          }
      }
    }
  }
}

// The node primitives renumber by themselves, whoever calls them: links,
// replacement points and the hinting program stay on their nodes.
TEST(GlyphEdit, NodePrimitivesKeepReferencesOnTheirPoints) {
  GLYPH base(2);
  Build(&base);
  const REPLACERECORD recs[] = {{255, 0}, {1, 0}, {255, -6}, {1, 1}, {255, 11}, {2, 0}};
  base.hints->replace.Append(recs, 6);
  CONTOUR two(2);
  Add(two, nLINE, {{1, 1}}, 5, 1);
  Add(two, nLINE, {{2, 2}}, 5, 1);
  struct Case {
    const char* what;
    int at, n;  // n > 0 inserts n nodes, n < 0 removes -n
    std::function<void(GLYPH&)> run;
  } cases[] = {
      {"InsertNodeRecord 0", 0, 1, [&](GLYPH& g) { g.InsertNodeRecord(0, two.GetNode(0)); }},
      {"InsertNodeRecord 6", 6, 1, [&](GLYPH& g) { g.InsertNodeRecord(6, two.GetNode(0)); }},
      {"InsertNodeRecord past the end", 13, 1, [&](GLYPH& g) { g.InsertNodeRecord(99, two.GetNode(0)); }},
      {"InsertNodeRecords 5", 5, 2, [&](GLYPH& g) { g.InsertNodeRecords(&two, 5, 0, 2); }},
      {"InsertNodeRecords at the end", 13, 2, [&](GLYPH& g) { g.InsertNodeRecords(&two, 13, 0, 2); }},
      {"RemoveNodeRecord 4", 4, -1, [&](GLYPH& g) { g.RemoveNodeRecord(4); }},
      {"RemoveNodeRecords 5..9", 5, -5, [&](GLYPH& g) { g.RemoveNodeRecords(5, 5); }},
      {"RemoveNodeRecords 0..1", 0, -2, [&](GLYPH& g) { g.RemoveNodeRecords(0, 2); }},
      {"ReplaceNodeRecord 7", 7, 0, [&](GLYPH& g) { g.ReplaceNodeRecord(7, two.GetNode(1)); }},
  };
  for (const Case& k : cases) {
    GLYPH g(&base);
    g.ttData = std::make_unique<TTGLYPHDATA>();
    g.BindTTData();
    k.run(g);
    ASSERT_EQ(g.count, base.count + k.n) << k.what;
    std::vector<int> map(base.count);
    for (int i = 0; i < base.count; ++i)
      map[i] = k.n >= 0 ? (i < k.at ? i : i + k.n) : i < k.at ? i : i < k.at - k.n ? -1 : i + k.n;
    ExpectReferencesFollow(base, g, map, k.what);
    std::vector<int32> want;
    for (const REPLACERECORD& r : recs) {
      if (r.kind != REPLACERECORD::kNewSet) continue;
      const int v = map[std::abs(r.value)];
      if (v >= 0) want.push_back(r.value < 0 ? -v : v);
    }
    std::vector<int32> got;
    for (int i = 0; i < g.hints->replace.count; ++i)
      if (g.hints->replace.items[i].kind == REPLACERECORD::kNewSet) got.push_back(int32(g.hints->replace.items[i].value));
    EXPECT_EQ(got, want) << k.what;
    // Any change of the node list leaves the imported outline behind: the
    // record no longer fits the glyph, and comes back with an undo.
    if (k.n != 0) EXPECT_EQ(g.CurrentTTData(), nullptr) << k.what;
  }

  // An edit that renumbers by a map of its own holds the primitives back.
  GLYPH moved(&base);
  moved.MoveNodeRange(10, 3, 0);
  std::vector<int> map(base.count);
  for (int i = 0; i < base.count; ++i) map[i] = i >= 10 ? i - 10 : i + 3;
  ExpectReferencesFollow(base, moved, map, "MoveNodeRange");
}

TEST(GlyphEdit, PartWorkedCases) {
  VIEWXFORM v = View();
  {
    // t = 0.5 on (0, 0) -> (101, 0) and on (0, 0) -> (-101, 0).
    GLYPH g(1);
    Move(g, 0, 0);
    Line(g, 101, 0);
    Line(g, -101, 0);
    EXPECT_EQ(g.InsertNodeAt(&v, 1, 0.5, 0), 1);
    EXPECT_EQ(g.GetNode(1)->Point(0, 0, 1).x, 50);
    EXPECT_EQ(g.InsertNodeAt(&v, 3, 0.5, 0), 3);
    EXPECT_EQ(g.GetNode(3)->Point(0, 0, 1).x, 0);  // between 101 and -101
    GLYPH h(1);
    Move(h, 0, 0);
    Line(h, -101, 0);
    h.InsertNodeAt(&v, 1, 0.5, 0);
    EXPECT_EQ(h.GetNode(1)->Point(0, 0, 1).x, -51);
  }
  {
    // The closing segment: t 0.75 makes a new move, t 0.5 appends a line.
    GLYPH g(1);
    Move(g, 0, 0);
    Line(g, 100, 0);
    Line(g, 100, 100);
    Move(g, 500, 500);
    EXPECT_EQ(g.InsertNodeAt(&v, 0, 0.75, 0), 0);
    EXPECT_EQ(g.GetNode(0)->Type(), nMOVE);
    EXPECT_EQ(g.GetNode(1)->header, nLINE);
    EXPECT_EQ(g.GetNode(0)->Point(0, 0, 1).x, 25);
    GLYPH h(1);
    Move(h, 0, 0);
    Line(h, 100, 0);
    Line(h, 100, 100);
    Move(h, 500, 500);
    EXPECT_EQ(h.InsertNodeAt(&v, 0, 0.5, 0), 3);
    EXPECT_EQ(h.GetNode(3)->Point(0, 0, 1).y, 50);
    // The last node of the outline, a move: refused.
    EXPECT_EQ(h.InsertNodeAt(&v, h.count - 1, 0.5, 0), -1);
  }
  {
    // A quadratic segment near its start: only with an off-curve node before.
    GLYPH g(1);
    Move(g, 0, 0);
    Off(g, 100, 0);
    Off(g, 100, 100);
    Line(g, 0, 100);
    EXPECT_EQ(g.InsertNodeAt(&v, 2, 0.03, 0), 2);
    EXPECT_EQ(g.count, 5);
    EXPECT_EQ(g.GetNode(2)->Type(), nLINE);
    EXPECT_EQ(g.GetNode(2)->Point(0, 0, 1).x, 100);
    EXPECT_EQ(g.GetNode(2)->Point(0, 0, 1).y, 50);
    EXPECT_EQ(g.InsertNodeAt(&v, 1, 0.03, 0), 1);
    EXPECT_EQ(g.count, 5);  // no off-curve node before: nothing
  }
  {
    // Deleting a curve between two curves leaves one curve to the next end;
    // a curve followed by a line ends where the line ended.
    GLYPH g(1);
    Move(g, 0, 0);
    Curve(g, 0, 55, 45, 100, 100, 100);
    Curve(g, 155, 100, 200, 55, 200, 0);
    g.DeleteNode(&v, 1, 0);
    ASSERT_EQ(g.count, 2);
    EXPECT_EQ(g.GetNode(1)->Point(0, 0, 1).x, 200);
    GLYPH h(1);
    Move(h, 0, 0);
    Curve(h, 0, 55, 45, 100, 100, 100);
    Line(h, 300, 100);
    h.DeleteNode(&v, 1, 0);
    ASSERT_EQ(h.count, 2);
    EXPECT_EQ(h.GetNode(1)->Type(), nCURVE);
    EXPECT_EQ(h.GetNode(1)->Point(0, 0, 1).x, 300);
    // Deleting a move whose next node is a line: the line becomes the move
    // with the old move's open bit.
    GLYPH k(1);
    Move(k, 0, 0, true);
    Line(k, 10, 0);
    Line(k, 10, 10);
    k.DeleteNode(&v, 0, 0);
    EXPECT_EQ(k.GetNode(0)->header, nMOVE | nOPEN);
    EXPECT_EQ(k.GetNode(0)->Point(0, 0, 1).x, 10);
  }
}

TEST(GlyphEdit, NodesDeletedAndRenumbered) {
  GLYPH g(1);
  Move(g, 0, 0);
  for (int i = 1; i < 12; ++i) Line(g, i * 10, i);
  g.hints = std::make_unique<GLYPHHINTS>(1);
  g.hints->hLinks = std::make_unique<EXARRAY<HLINK>>(1);
  HLINK l[] = {{4, 6}, {8, 9}};
  g.hints->hLinks->Append(l, 2);
  REPLACERECORD r[] = {{1, 0}, {255, -9}, {255, 5}, {255, 3}};
  g.hints->replace.Append(r, 4);
  g.activeNode = 7;
  g.NodesDeleted(nullptr, 5, 2);
  ASSERT_EQ(g.hints->hLinks->count, 1);
  EXPECT_EQ(g.hints->hLinks->items[0].node1, 6);
  EXPECT_EQ(g.hints->hLinks->items[0].node2, 7);
  EXPECT_EQ(g.hints->hHints->count, 1);  // the link 4-6 became a hint
  ASSERT_EQ(g.hints->replace.count, 3);
  const int32 r1 = g.hints->replace.items[1].value, r2 = g.hints->replace.items[2].value;
  EXPECT_EQ(r1, -7);
  EXPECT_EQ(r2, 3);
  EXPECT_EQ(g.activeNode, 5);

  // Renumbering that loses a point: only the commands on it go.
  GLYPH h(1);
  Move(h, 0, 0);
  Line(h, 10, 0);
  Line(h, 10, 10);
  SetProgram(&h, {{7, {1, 0}}, {8, {2, 0}}});
  int32 map[] = {0, -1, 1, 2, 3};
  h.RenumberNodes(map);
  EXPECT_EQ(Program(h), (std::vector<Cmd>{{8, {1, 0}}}));

  // Reversing keeps links and program on their points.
  GLYPH base(2);
  Build(&base);
  GLYPH rev(&base);
  rev.ReverseAll();
  ASSERT_EQ(rev.count, base.count);
  auto pointOf = [](const GLYPH& x, int i) { return x.GetNode(i)->Point(0, 0, 2); };
  const EXARRAY<HLINK>* a = base.hints->hLinks.get();
  const EXARRAY<HLINK>* b = rev.hints->hLinks.get();
  ASSERT_EQ(a->count, b->count);
  for (int i = 0; i < a->count; ++i) {
    EXPECT_EQ(pointOf(base, a->items[i].node1).x, pointOf(rev, b->items[i].node1).x);
    EXPECT_EQ(pointOf(base, a->items[i].node1).y, pointOf(rev, b->items[i].node1).y);
  }

  rev.ReverseAll();
  EXPECT_EQ(Program(rev), Program(base));
}

TEST(GlyphEdit, SelectedNodesAndSegments) {
  VIEWXFORM v = View();
  // Deleting the selected nodes keeps the program on the survivors.
  GLYPH g(1);
  Move(g, 0, 0);
  Line(g, 100, 0);
  Line(g, 100, 100);
  Line(g, 0, 100);
  SetProgram(&g, {{7, {3, 0}}, {8, {1, 0}}, {1, {5, 0}}});
  g.GetNode(1)->header |= nSELECTED;
  EXPECT_TRUE(g.DeleteSelectedNodes());
  ASSERT_EQ(g.count, 3);
  EXPECT_EQ(g.GetNode(1)->Point(0, 0, 1).y, 100);
  EXPECT_EQ(Program(g), (std::vector<Cmd>{{7, {2, 0}}, {1, {4, 0}}}));

  // NodeToLine: the last segment on the start point is removed.
  GLYPH n(1);
  Move(n, 0, 0);
  Line(n, 100, 0);
  Curve(n, 100, 50, 50, 100, 0, 0);
  int k = 2;
  EXPECT_EQ(n.NodeToLine(&v, &k), 1);
  EXPECT_EQ(n.count, 2);
  int mv = 0;
  EXPECT_EQ(n.NodeToLine(&v, &mv), 0);  // a move node: refused
}

}  // namespace
