// The Glyph outline methods from the embedded interpreter, checked in the
// model: node removals keep hint links, replacement records and the hinting
// program pointing at the nodes that stay; MoveNode is the Edit tool's drag;
// FindAnchor on a glyph with anchors.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/contour.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/guides.h"
#include "model/tthcommand.h"
#include "model/viewxform.h"
#include "outline/dragengine.h"
#include "scripting/glyphobjects/glyph.h"
#include "support/interpreter_fixture.h"

namespace {

// Appends one node whose points are given for master 0; master m gets them moved by (3m, -m), so
// (200, 400) becomes (203, 399) in master 1 and a mix-up of masters shows. The header is set
// before PointCount() is asked, and `points` must hold at least that many entries.
void Add(GLYPH* g, uint16 header, std::vector<SPOINT> points) {
  uint8 buf[kMaxNodeBytes];
  NODE* node = reinterpret_cast<NODE*>(buf);
  node->header = header;
  const int M = g->masters;
  for (int j = 0; j < node->PointCount(); ++j)
    for (int m = 0; m < M; ++m) {
      SPOINT p = points[size_t(j)];
      node->Point(j, m, M) = SPOINT(int16(p.x + 3 * m), int16(p.y - m));
    }
  g->AppendNodeRecord(node);
}

// Two squares (nodes 0-3 and 4-7).
std::unique_ptr<GLYPH> Squares() {
  // Both squares run from the lower left corner through the lower right, so node 5 is (300, 0) and
  // node 7 is (200, 100). Later checks tell nodes apart by these x values.
  auto g = std::make_unique<GLYPH>(1);
  for (int base : {0, 200}) {
    Add(g.get(), nMOVE, {SPOINT(int16(base), 0)});
    Add(g.get(), nLINE, {SPOINT(int16(base + 100), 0)});
    Add(g.get(), nLINE, {SPOINT(int16(base + 100), 100)});
    Add(g.get(), nLINE, {SPOINT(int16(base), 100)});
  }
  return g;
}

// A closed contour of smooth curves, in `masters` masters.
std::unique_ptr<GLYPH> Curves(int masters) {
  auto g = std::make_unique<GLYPH>(masters);
  Add(g.get(), nMOVE | nSMOOTH, {SPOINT(0, 200)});
  // A curve node lists its end point first, then its two control points: this one goes from (0,
  // 200) to (200, 400) by way of (0, 310) and (90, 400).
  Add(g.get(), nCURVE | nSMOOTH, {SPOINT(200, 400), SPOINT(0, 310), SPOINT(90, 400)});
  Add(g.get(), nCURVE | nSMOOTH, {SPOINT(400, 200), SPOINT(310, 400), SPOINT(400, 310)});
  Add(g.get(), nCURVE | nSMOOTH, {SPOINT(200, 0), SPOINT(400, 90), SPOINT(310, 0)});
  Add(g.get(), nCURVE | nSMOOTH, {SPOINT(0, 200), SPOINT(90, 0), SPOINT(0, 90)});
  return g;
}

// The used part of the node data, so one comparison covers headers and points of every master.
std::vector<uint8> Bytes(const GLYPH& g) { return std::vector<uint8>(g.data, g.data + g.used); }

// Reads the hinting program back as rows: the command type, then its parameters. In the commands
// used here row[1] is a node number.
std::vector<std::vector<int32>> Program(const GLYPH* g) {
  TTH_BASIC_INTERPRETER in;
  in.LoadFromGlyph(g);
  std::vector<std::vector<int32>> rows;
  for (int i = 0; i < in.Count(); ++i) {
    const TTH_COMMAND* c = in.At(i);
    std::vector<int32> row{int32(c->type)};
    for (int k = 0; k < c->count; ++k) row.push_back(c->p[k]);
    rows.push_back(row);
  }
  return rows;
}

// The inverse of Program(). A failed ASSERT leaves only this function, so the calling test would
// go on with the glyph's program not replaced.
void SetProgram(GLYPH* g, const std::vector<std::vector<int32>>& rows) {
  TTH_BASIC_INTERPRETER in;
  for (const auto& row : rows) {
    std::unique_ptr<TTH_COMMAND> c = in.NewCommand(row[0]);
    ASSERT_TRUE(c);
    for (size_t k = 1; k < row.size(); ++k) c->p[k - 1] = row[k];
    in.Append(std::move(c));
  }
  int32 length = 0;
  HEAPBYTES bytes = in.SaveProgram(&length);
  g->SetTTProgram(bytes.get(), length);
}

class GlyphEditTest : public InterpreterFixture {
 protected:
  // The glyph as `g` of __main__ (the wrapper owns it); the record.
  GLYPH* Bind(std::unique_ptr<GLYPH> glyph) {
    // Taken before the move, which empties `glyph`. The pointer is good only while the wrapper
    // lives, and after this function `g` in __main__ keeps it alive; binding another glyph to `g`
    // can end that.
    GLYPH* record = glyph.get();
    PyRef wrapper(NewOrphanGlyph(std::move(glyph)));
    EXPECT_TRUE(wrapper);
    PyObject_SetAttrString(PyImport_AddModule("__main__"), "g", wrapper.get());
    return record;
  }
  static bool Run(const char* code) {
    // A borrowed reference, so it is not put in a PyRef. The same dictionary serves as globals and
    // locals, which lets an import in one Run() serve the next.
    PyObject* d = PyModule_GetDict(PyImport_AddModule("__main__"));
    PyRef r(PyRun_String(code, Py_file_input, d, d));
    // Printing also clears the error, so it does not linger into the next call into Python.
    if (!r) PyErr_Print();
    return bool(r);
  }
};

// Three removals follow one another on the same glyph, so the numbers expected at each step start
// from what the step before left.
TEST_F(GlyphEditTest, RemovalsKeepReferencesOnTheNodesThatStay) {
  GLYPH* g = Bind(Squares());
  g->hints = std::make_unique<GLYPHHINTS>(1);
  g->hints->hLinks = std::make_unique<EXARRAY<HLINK>>(1);
  for (HLINK link : {HLINK{1, 2}, HLINK{5, 6}, HLINK{6, 7}}) g->hints->hLinks->Append(&link, 1);
  // A kNewSet record names a node, and its sign carries meaning apart from the number: -5 stands
  // for node 5.
  for (REPLACERECORD r : {REPLACERECORD{REPLACERECORD::kNewSet, 0}, REPLACERECORD{REPLACERECORD::kHorizontal, 0},
                          REPLACERECORD{REPLACERECORD::kNewSet, -5}, REPLACERECORD{REPLACERECORD::kHorizontal, 1}})
    g->hints->replace.Append(&r, 1);
  SetProgram(g, {{kTthAlignBottom, 1, 0}, {kTthAlignBottom, 5, 0}, {kTthAlignTop, 7, 1}});
  // TrueType data is bound here so that the CurrentTTData() check after the edit has something to
  // lose.
  g->ttData = std::make_unique<TTGLYPHDATA>();
  g->BindTTData();
  const int hintsBefore = g->hints->hHints->count;

  ASSERT_TRUE(Run("g.DeleteContour(0)"));
  ASSERT_EQ(g->count, 4);
  // The first contour's link became a hint; the others follow their nodes.
  EXPECT_EQ(g->hints->hHints->count, hintsBefore + 1);
  ASSERT_TRUE(g->hints->hLinks);
  ASSERT_EQ(g->hints->hLinks->count, 2);
  // Four nodes went from the front, so {5, 6} and {6, 7} become {1, 2} and {2, 3}.
  EXPECT_EQ(g->hints->hLinks->items[0].node1, 1);
  EXPECT_EQ(g->hints->hLinks->items[0].node2, 2);
  EXPECT_EQ(g->hints->hLinks->items[1].node1, 2);
  EXPECT_EQ(g->hints->hLinks->items[1].node2, 3);
  // The set that began at node 0 went, the one at node 5 begins at node 1
  // and keeps its sign.
  std::vector<std::pair<int, int>> replace;
  for (int i = 0; i < g->hints->replace.count; ++i)
    replace.emplace_back(int(g->hints->replace.items[i].kind), int(g->hints->replace.items[i].value));
  // Here 255 is kNewSet and 1 is kHorizontal. Only the kNewSet record of node 0 is gone; the
  // record that followed it stays.
  EXPECT_EQ(replace, (std::vector<std::pair<int, int>>{{1, 0}, {255, -1}, {1, 1}}));
  // The command on node 1 went with its contour; 5 became 1 and 7 became 3. The last parameter is
  // no node and must not shift.
  EXPECT_EQ(Program(g), (std::vector<std::vector<int32>>{{kTthAlignBottom, 1, 0}, {kTthAlignTop, 3, 1}}));
  EXPECT_FALSE(g->CurrentTTData());

  // Deleting a contour's move node: the next node starts the contour, and
  // the references after it move down.
  ASSERT_TRUE(Run("g.Delete(0)"));
  ASSERT_EQ(g->count, 3);
  EXPECT_EQ(g->GetNode(0)->Type(), nMOVE);
  // This was node 5 of the original glyph, a line node at (300, 0), now turned into the move node.
  EXPECT_EQ(g->GetNode(0)->Point(0, 0, 1).x, 300);
  ASSERT_TRUE(g->hints->hLinks);
  EXPECT_EQ(g->hints->hLinks->items[0].node1, 0);
  EXPECT_EQ(Program(g), (std::vector<std::vector<int32>>{{kTthAlignBottom, 0, 0}, {kTthAlignTop, 2, 1}}));

  ASSERT_TRUE(Run("g[2].selected = 1\ng.DeleteSelected()"));
  ASSERT_EQ(g->count, 2);
  // Links() may give null for a direction, hence the test in the loop. Only the range is checked
  // here: no link may name a node past the two that are left.
  for (int dir = 1; dir <= 2; ++dir)
    if (const EXARRAY<HLINK>* links = g->hints->Links(dir))
      for (int i = 0; i < links->count; ++i) {
        EXPECT_LT(links->items[i].node1, g->count);
        EXPECT_LT(links->items[i].node2, g->count);
      }
  for (const auto& row : Program(g)) EXPECT_LT(row[1], g->count);
  for (int i = 0; i < g->hints->replace.count; ++i)
    if (g->hints->replace.items[i].kind == REPLACERECORD::kNewSet)
      EXPECT_LT(std::abs(g->hints->replace.items[i].value), g->count);
}

TEST_F(GlyphEditTest, InsertionsKeepReferencesOnTheirNodes) {
  GLYPH* g = Bind(Squares());
  g->hints = std::make_unique<GLYPHHINTS>(1);
  g->hints->hLinks = std::make_unique<EXARRAY<HLINK>>(1);
  for (HLINK link : {HLINK{1, 2}, HLINK{5, 6}, HLINK{6, 7}}) g->hints->hLinks->Append(&link, 1);
  for (REPLACERECORD r : {REPLACERECORD{REPLACERECORD::kNewSet, 0}, REPLACERECORD{REPLACERECORD::kHorizontal, 0},
                          REPLACERECORD{REPLACERECORD::kNewSet, -5}, REPLACERECORD{REPLACERECORD::kHorizontal, 1}})
    g->hints->replace.Append(&r, 1);
  SetProgram(g, {{kTthAlignBottom, 1, 0}, {kTthAlignBottom, 5, 0}, {kTthAlignTop, 7, 1}});
  g->ttData = std::make_unique<TTGLYPHDATA>();
  g->BindTTData();
  // Reads through `g` at each call, so the same lambda serves after every insertion.
  auto links = [&] {
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < g->hints->hLinks->count; ++i)
      out.emplace_back(g->hints->hLinks->items[i].node1, g->hints->hLinks->items[i].node2);
    return out;
  };
  auto points = [&] {
    std::vector<int> out;
    for (int i = 0; i < g->hints->replace.count; ++i)
      if (g->hints->replace.items[i].kind == REPLACERECORD::kNewSet) out.push_back(int(g->hints->replace.items[i].value));
    return out;
  };

  // One node into the second square, before its node 5.
  ASSERT_TRUE(Run("import KV\ng.Insert(KV.Node(KV.nLINE, KV.Point(250, 0)), 5)"));
  ASSERT_EQ(g->count, 9);
  // References from 5 up gain one, and those below 5 stay.
  EXPECT_EQ(links(), (std::vector<std::pair<int, int>>{{1, 2}, {6, 7}, {7, 8}}));
  EXPECT_EQ(points(), (std::vector<int>{0, -6}));
  EXPECT_EQ(Program(g), (std::vector<std::vector<int32>>{{kTthAlignBottom, 1, 0}, {kTthAlignBottom, 6, 0},
                                                         {kTthAlignTop, 8, 1}}));
  EXPECT_FALSE(g->CurrentTTData());

  // Two nodes at the front (a list), then a copy of nodes of the glyph.
  ASSERT_TRUE(Run("g.Insert([KV.Node(KV.nMOVE, KV.Point(-50, 0)), KV.Node(KV.nLINE, KV.Point(-40, 0))], 0)"));
  // Everything gains two, even the set at node 0: a reference to the node at the insertion point
  // moves with that node.
  EXPECT_EQ(links(), (std::vector<std::pair<int, int>>{{3, 4}, {8, 9}, {9, 10}}));
  EXPECT_EQ(points(), (std::vector<int>{2, -8}));
  // The source is the glyph being changed. Two of its nodes go in before node 3, so references
  // from 3 up gain two while the set at node 2 stays.
  ASSERT_TRUE(Run("g.Insert(g, 3, 0, 2)"));
  EXPECT_EQ(links(), (std::vector<std::pair<int, int>>{{5, 6}, {10, 11}, {11, 12}}));
  EXPECT_EQ(points(), (std::vector<int>{2, -10}));
  // Over the three insertions node 1 went to 1, 3, 5; node 5 to 6, 8, 10; and node 7 to 8, 10, 12.
  EXPECT_EQ(Program(g), (std::vector<std::vector<int32>>{{kTthAlignBottom, 5, 0}, {kTthAlignBottom, 10, 0},
                                                         {kTthAlignTop, 12, 1}}));
  // The linked nodes are those the links named at the start.
  EXPECT_EQ(g->GetNode(5)->Point(0, 0, 1).x, 100);
  EXPECT_EQ(g->GetNode(12)->Point(0, 0, 1).x, 200);

  // Replacing a node by item assignment keeps every number.
  ASSERT_TRUE(Run("g[11] = KV.Node(KV.nLINE, KV.Point(300, 90))"));
  EXPECT_EQ(links(), (std::vector<std::pair<int, int>>{{5, 6}, {10, 11}, {11, 12}}));
}

// Each case makes the same drag twice on equal outlines, once through the drag engine and once
// through the script call, and compares the bytes.
TEST_F(GlyphEditTest, MoveNodeDragsAsTheEditToolDoes) {
  struct Case {
    const char* call;
    int masters, node, part, layer;
    double t;
    // The target in whole units: the case that passes 230.8 expects 230, so the fraction is cut
    // off, not rounded.
    SPOINT to;
  } cases[] = {
      {"g.MoveNode(0, 0, KV.Point(100, 100))", 1, 0, 0, 0, 1.0, SPOINT(100, 100)},
      {"g.MoveNode(1, 0, KV.Point(230.8, 420))", 1, 1, 0, 0, 1.0, SPOINT(230, 420)},
      {"g.MoveNode(2, 1, KV.Point(300, 450))", 1, 2, 1, 0, 1.0, SPOINT(300, 450)},
      {"g.MoveNode(3, 0, KV.Point(380, 60), 0.5)", 1, 3, 0, 0, 0.5, SPOINT(380, 60)},
      {"g.MoveNode(2, 0, KV.Point(420, 180), 1.0, 1)", 2, 2, 0, 1, 1.0, SPOINT(420, 180)},
  };
  ASSERT_TRUE(Run("import KV"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    // The outline from Curves() is destroyed at the end of this statement, so `direct` must not
    // depend on it afterwards.
    GLYPH direct(Curves(c.masters).get());
    VIEWXFORM view;
    // The view's master selects the layer to drag, matching the last argument of the two-master
    // call.
    view.master = c.layer;
    ASSERT_TRUE(BeginDrag(&direct, &view, c.node, c.part, c.t, 0));
    DragTo(&direct, &view, c.to);
    GLYPH* g = Bind(Curves(c.masters));
    const std::vector<uint8> before = Bytes(*g);
    ASSERT_TRUE(Run(c.call));
    // Without this check a case in which neither drag moved anything would pass.
    EXPECT_NE(Bytes(*g), before);
    EXPECT_EQ(Bytes(*g), Bytes(direct));
    // The call must leave no drag open on the glyph.
    EXPECT_FALSE(g->drag);
  }
}

TEST_F(GlyphEditTest, FindAnchorOnAGlyphWithAnchors) {
  auto glyph = Squares();
  // Filled in before Bind(), which takes the glyph over.
  glyph->anchors = std::make_unique<ANCHORDATA>();
  OTANCHOR top;
  std::strcpy(top.name, "top");
  glyph->anchors->anchors.push_back(top);
  Bind(std::move(glyph));
  ASSERT_TRUE(Run("import KV"));
  EXPECT_TRUE(Run("assert g.FindAnchor('bottom') is None"));
  // An attached Anchor, the one the anchors list hands out.
  EXPECT_TRUE(Run("a = g.FindAnchor('top')\nassert a is g.anchors[0] and a.name == 'top' and a.parent is g\n"
                  "a.x = 12\nassert g.anchors[0].x == 12\ndel a"));
  for (const char* call : {"g.FindAnchor(5)", "g.FindAnchor()"}) {
    SCOPED_TRACE(call);
    // Evaluated directly because Run() would print and clear the error that TakeError() is to
    // examine.
    PyObject* d = PyModule_GetDict(PyImport_AddModule("__main__"));
    PyRef r(PyRun_String(call, Py_eval_input, d, d));
    EXPECT_FALSE(r);
    // An argument of the wrong type and a missing argument raise different exception classes, each
    // with its own text.
    if (std::strcmp(call, "g.FindAnchor(5)") == 0)
      EXPECT_EQ(TakeError(PyExc_TypeError), "CXX: type error.");
    else
      EXPECT_EQ(TakeError(PyExc_RuntimeError), "Incorrect # of args:\n  Glyph.FindAnchor(String anchor_name)");
  }
}

}  // namespace
