// Kerning pairs, components, glyph index maps and the small glyph queries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/guides.h"
#include "model/screenmap.h"
#include "model/tthcommand.h"
#include "model/viewxform.h"
#include "outline/outline_build.h"

using namespace testing_outline;

namespace {

// The pairs as "right:v0,v1 ..." in list order.
std::string Pairs(const GLYPH& g) {
  std::string s;
  for (int i = 0; i < g.kernGlyphs.count; ++i) {
    if (!s.empty()) s += " ";
    s += std::to_string(g.kernGlyphs.items[i]) + ":";
    for (int m = 0; m < g.masters; ++m) {
      if (m) s += ",";
      s += g.kernValues ? std::to_string(g.kernValues->items[i * g.kernValues->width + m]) : "?";
    }
  }
  if (g.kernValues && g.kernValues->count != g.kernGlyphs.count) s += " (rows differ)";
  return s;
}

void AddComponent(GLYPH& g, int base, int dx, int dy, double scale = 1.0) {
  if (!g.components) g.components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA sd;
  sd.glyph = base;
  for (int m = 0; m < g.masters; ++m) {
    sd.shift[m] = SPOINT(int16(dx), int16(dy));
    sd.scale[m] = DPOINT(scale, scale);
  }
  g.components->Append(&sd, 1);
}

// A font of owned glyphs.
struct Font {
  EXARRAY<GLYPH*> glyphs;
  ~Font() {
    for (int i = 0; i < glyphs.count; ++i) delete glyphs.items[i];
  }
  GLYPH* Add(GLYPH* g) {
    glyphs.Append(&g, 1);
    return g;
  }
};

}  // namespace

// ---------------------------------------------------------------------------
// Kerning

TEST(Kerning, SetKerningRules) {
  GLYPH g(2);
  g.SetKerning(7, 0, 0, 0, 0);  // zero for a missing pair adds nothing
  EXPECT_EQ(Pairs(g), "");
  EXPECT_EQ(g.FindKernPair(7), -1);
  g.SetKerning(7, -40, 1, 0, 0);
  EXPECT_EQ(Pairs(g), "7:0,-40");
  g.SetKerning(9, 25, 0, 1, 0);  // a new pair with the all-masters flag
  EXPECT_EQ(Pairs(g), "7:0,-40 9:25,25");
  g.SetKerning(9, 30, 1, 1, 0);  // an existing pair: only master 1 changes
  EXPECT_EQ(Pairs(g), "7:0,-40 9:25,30");
  g.SetKerning(9, 0, 0, 0, 1);  // removing while master 1 still has a value
  EXPECT_EQ(Pairs(g), "7:0,-40 9:0,30");
  g.SetKerning(9, 0, 0, 0, 0);  // zero without removal keeps the pair
  EXPECT_EQ(g.FindKernPair(9), 1);
  g.SetKerning(9, 0, 1, 0, 1);  // the last value goes: the pair goes
  EXPECT_EQ(Pairs(g), "7:0,-40");
  g.SetKerning(7, 0, 0, 1, 1);  // all-masters removal
  EXPECT_EQ(Pairs(g), "");
  EXPECT_EQ(g.kernValues, nullptr);
}

// Setting many pairs at once ends as setting them one by one: kept pairs
// keep their place, a removed pair set again goes last, a removal leaves a
// pair another master still uses, and the lists are freed when empty.
TEST(Kerning, SetKerningsEndsAsSettingEachInTurn) {
  struct Case {
    const char* what;
    int masters, m, all, remove, keys, length;
    bool startWithPairs;
  };
  const Case cases[] = {
      {"one master, removing", 1, 0, 0, 1, 12, 400, true},
      {"two masters, the second, removing", 2, 1, 0, 1, 12, 400, true},
      {"two masters, all, removing", 2, 0, 1, 1, 20, 300, true},
      {"zero kept without removal", 2, 1, 0, 0, 12, 300, true},
      {"master out of range with all", 2, 5, 1, 1, 10, 200, false},
      {"master out of range alone", 2, 5, 0, 1, 10, 200, true},
      {"from no pairs", 3, 2, 0, 1, 40, 500, false},
      {"a few pairs", 2, 0, 0, 1, 6, 5, true},
  };
  uint32 seed = 12345;
  auto next = [&seed](uint32 n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int round = 0; round < 20; ++round) {
      GLYPH one(c.masters), many(c.masters);
      if (c.startWithPairs)
        for (int i = 0; i < 8; ++i) {
          const int k = int(next(uint32(c.keys))), v = int(next(9)) - 4;
          const int m = int(next(uint32(c.masters))), all = int(next(2));
          one.SetKerning(k, v, m, all, 0);
          many.SetKerning(k, v, m, all, 0);
        }
      std::vector<std::pair<int32, int32>> list;
      for (int i = 0; i < c.length; ++i)  // zeros often, so pairs go and come back
        list.push_back({int32(next(uint32(c.keys))), int32(next(7)) - 3});
      for (const auto& [k, v] : list) one.SetKerning(k, v, c.m, c.all, c.remove);
      many.SetKernings(list, c.m, c.all, c.remove);
      ASSERT_EQ(Pairs(many), Pairs(one)) << "round " << round;
      EXPECT_EQ(many.kernValues == nullptr, one.kernValues == nullptr);
    }
  }
  // Emptied by the list: both lists freed.
  GLYPH g(1);
  g.SetKerning(3, 5, 0, 0, 0);
  std::vector<std::pair<int32, int32>> list(10, {4, 0});
  list[0] = {3, 0};
  list[1] = {4, 9};
  g.SetKernings(list, 0, 0, 1);
  EXPECT_EQ(Pairs(g), "");
  EXPECT_EQ(g.kernValues, nullptr);
}

TEST(Kerning, GetKerningForTheView) {
  GLYPH g(2);
  g.SetKerning(3, -40, 0, 0, 0);
  g.SetKerning(3, -81, 1, 0, 0);
  VIEWXFORM view;
  view.master = 1;
  EXPECT_EQ(g.GetKerning(&view, 3), -81);
  EXPECT_EQ(g.GetKerning(&view, 4), 0);
  WEIGHTVECTOR w;
  w.Init(2);
  w.SetEven();
  view.weights = &w;
  EXPECT_EQ(g.GetKerning(&view, 3), -61);  // -60.5 rounds down
  SCREENMAP map = {0, 0, 0.5, -0.5};
  view.map = &map;
  EXPECT_EQ(g.GetKerning(&view, 3), -31);  // -30.5 in device units
}

TEST(Kerning, ClearingAndDroppingZeros) {
  GLYPH one(1);
  one.SetKerning(1, 5, 0, 0, 0);
  one.ClearMasterKerning(0);  // one master: the pairs go
  EXPECT_EQ(Pairs(one), "");
  GLYPH two(2);
  two.SetKerning(1, 5, 0, 1, 0);
  two.SetKerning(2, 6, 1, 0, 0);
  two.SetKerning(3, 7, 0, 0, 0);
  two.ClearMasterKerning(0);  // several masters: zeros, the pairs stay
  EXPECT_EQ(Pairs(two), "1:0,5 2:0,6 3:0,0");
  two.DropZeroKernPairs();
  EXPECT_EQ(Pairs(two), "1:0,5 2:0,6");
  two.ClearKerning();
  EXPECT_EQ(Pairs(two), "");
  EXPECT_EQ(two.kernValues, nullptr);
}

// ---------------------------------------------------------------------------
// Glyph indices

TEST(GlyphIndices, ShiftSwapAndRemap) {
  GLYPH g(1);
  g.SetKerning(0, 1, 0, 0, 0);
  g.SetKerning(4, 2, 0, 0, 0);
  g.SetKerning(9, 3, 0, 0, 0);
  AddComponent(g, 4, 0, 0);
  AddComponent(g, -1, 0, 0);
  g.ShiftGlyphIndices(4, 10);
  EXPECT_EQ(Pairs(g), "0:1 14:2 19:3");
  EXPECT_EQ(g.components->items[0].glyph, 14);
  EXPECT_EQ(g.components->items[1].glyph, -1);
  g.SwapGlyphIndices(0, 14);
  EXPECT_EQ(Pairs(g), "14:1 0:2 19:3");
  EXPECT_EQ(g.components->items[0].glyph, 0);
  EXPECT_EQ(g.UsesComponent(0), 1);
  EXPECT_EQ(g.UsesComponent(14), 0);
  std::vector<int32> map(20, -5);
  map[14] = 2, map[0] = 1, map[19] = 0;
  g.RemapGlyphIndices(map.data(), int32(map.size()));
  EXPECT_EQ(Pairs(g), "2:1 1:2 0:3");
  EXPECT_EQ(g.components->items[0].glyph, 1);
  EXPECT_EQ(g.components->items[1].glyph, -1);  // no base: left alone
  // Indices beyond the map are left alone rather than read past it.
  g.SetKerning(50, 9, 0, 0, 0);
  g.RemapGlyphIndices(map.data(), int32(map.size()));
  EXPECT_EQ(g.FindKernPair(50), 3);
}

namespace {

// Glyphs 0 A (a square), 1 B (a triangle with a hint link), 2 C, 3 D (a
// line), and 4 X: kerned against B, D and A, made of components B and D.
void BuildFont(Font& f) {
  GLYPH* a = f.Add(new GLYPH(2));
  Move(*a, 0, 0);
  Line(*a, 100, 0);
  Line(*a, 100, 100);
  Line(*a, 0, 100);
  GLYPH* b = f.Add(new GLYPH(2));
  Move(*b, 0, 0, false);
  Line(*b, 50, 100);
  Line(*b, 100, 0);
  b->hints = std::make_unique<GLYPHHINTS>(2);
  b->hints->vLinks = std::make_unique<EXARRAY<HLINK>>();
  HLINK link = {0, 2};
  b->hints->vLinks->Append(&link, 1);
  f.Add(new GLYPH(2));
  GLYPH* d = f.Add(new GLYPH(2));
  Move(*d, 0, 0);
  Line(*d, 0, 300);
  GLYPH* x = f.Add(new GLYPH(2));
  x->SetKerning(1, 10, 0, 0, 0);
  x->SetKerning(1, 11, 1, 0, 0);
  x->SetKerning(3, 20, 0, 0, 0);
  x->SetKerning(3, 21, 1, 0, 0);
  x->SetKerning(0, 30, 0, 0, 0);
  x->SetKerning(0, 31, 1, 0, 0);
  AddComponent(*x, 1, 500, 0);
  AddComponent(*x, 3, 700, 0);
}

}  // namespace

TEST(GlyphIndices, RemovingARangeKeepsPointingAtTheSameGlyphs) {
  Font f;
  BuildFont(f);
  GLYPH* x = f.glyphs.items[4];
  GLYPH* A = f.glyphs.items[0];
  GLYPH* D = f.glyphs.items[3];
  // Remove B and C (1..2), as the font does (decomposing), B's outline stays.
  // The pair with B went.
  EXPECT_EQ(x->RemoveGlyphRange(1, 2, &f.glyphs, GLYPH::kRenumberDecompose), 1);
  // Every remaining pair keeps both of its values.
  EXPECT_EQ(Pairs(*x), "1:20,21 0:30,31");
  std::vector<GLYPH*> after = {A, D, x};  // the font's list once B and C are gone
  EXPECT_EQ(after[x->kernGlyphs.items[0]], D);
  EXPECT_EQ(after[x->kernGlyphs.items[1]], A);
  ASSERT_NE(x->components, nullptr);
  ASSERT_EQ(x->components->count, 1);
  EXPECT_EQ(after[x->components->items[0].glyph], D);
  // B became outline, placed as the component placed it, with its link.
  EXPECT_EQ(Nodes(*x), (std::vector<std::string>{"0011 500 0", "0001 550 100", "0001 600 0"}));
  ASSERT_NE(x->hints, nullptr);
  ASSERT_NE(x->hints->vLinks, nullptr);
  EXPECT_EQ(x->hints->vLinks->items[0].node1, 0);
  EXPECT_EQ(x->hints->vLinks->items[0].node2, 2);
}

TEST(GlyphIndices, RemovingWithoutDecomposingAndKeepingIndices) {
  Font f;
  BuildFont(f);
  GLYPH* x = f.glyphs.items[4];
  // Flag 1 without flag 2: dropped items go, the others keep their indices.
  EXPECT_EQ(x->RemoveGlyphRange(1, 2, &f.glyphs, GLYPH::kRenumberKeepIndices), 1);
  EXPECT_EQ(Pairs(*x), "3:20,21 0:30,31");
  ASSERT_EQ(x->components->count, 1);
  EXPECT_EQ(x->components->items[0].glyph, 3);
  EXPECT_EQ(x->count, 0);
  // Removing a glyph nobody refers to drops nothing and only renumbers.
  EXPECT_EQ(x->RemoveGlyphRange(1, 1, &f.glyphs, 0), 0);
  EXPECT_EQ(Pairs(*x), "2:20,21 0:30,31");
  EXPECT_EQ(x->components->items[0].glyph, 2);
}

TEST(GlyphIndices, FilteredRemapFollowsTheNewOrder) {
  Font f;
  BuildFont(f);
  GLYPH* x = f.glyphs.items[4];
  GLYPH* A = f.glyphs.items[0];
  GLYPH* D = f.glyphs.items[3];
  // New order D, A, X, C; B removed.
  const int32 map[] = {1, -1, 3, 0, 2};
  EXPECT_EQ(x->RemapGlyphIndicesFiltered(map, 5, &f.glyphs, GLYPH::kRenumberDecompose), 1);
  std::vector<GLYPH*> after = {D, A, x, f.glyphs.items[2]};
  EXPECT_EQ(Pairs(*x), "0:20,21 1:30,31");
  EXPECT_EQ(after[x->kernGlyphs.items[0]], D);
  EXPECT_EQ(after[x->kernGlyphs.items[1]], A);
  ASSERT_EQ(x->components->count, 1);
  EXPECT_EQ(after[x->components->items[0].glyph], D);
  EXPECT_EQ(x->count, 3);  // B decomposed
  // Without flag 2 a component of a removed glyph is dropped.
  Font g;
  BuildFont(g);
  GLYPH* y = g.glyphs.items[4];
  EXPECT_EQ(y->RemapGlyphIndicesFiltered(map, 5, &g.glyphs, 0), 1);
  ASSERT_EQ(y->components->count, 1);
  EXPECT_EQ(y->components->items[0].glyph, 0);
  EXPECT_EQ(y->count, 0);
  // A map that drops every pair frees the lists.
  const int32 none[] = {-1, -1, -1, -1, -1};
  EXPECT_EQ(y->RemapGlyphIndicesFiltered(none, 5, &g.glyphs, 0), 1);
  EXPECT_EQ(Pairs(*y), "");
  EXPECT_EQ(y->kernValues, nullptr);
  EXPECT_EQ(y->components, nullptr);
}

// ---------------------------------------------------------------------------
// Decomposition and hinting programs

namespace {

// A program of commands (type, parameters).
std::vector<uint8> Program(std::vector<std::vector<int>> commands) {
  TTH_BASIC_INTERPRETER in;
  for (const auto& c : commands) {
    std::unique_ptr<TTH_COMMAND> cmd = in.NewCommand(c[0]);
    for (size_t k = 1; k < c.size(); ++k) cmd->p[k - 1] = c[k];
    in.Append(std::move(cmd));
  }
  int32 n = 0;
  HEAPBYTES bytes = in.SaveProgram(&n);
  std::vector<uint8> out(bytes.get(), bytes.get() + n);
  return out;
}

std::vector<std::vector<int>> Commands(const GLYPH& g) {
  TTH_BASIC_INTERPRETER in;
  in.LoadProgram(g.ttProgram.get(), g.ttProgramLength, 0);
  std::vector<std::vector<int>> out;
  for (int i = 0; i < in.Count(); ++i) {
    std::vector<int> c{in.At(i)->type};
    for (int k = 0; k < in.At(i)->count; ++k) c.push_back(in.At(i)->p[k]);
    out.push_back(c);
  }
  return out;
}

}  // namespace

TEST(Decompose, ProgramsOfComponentsFollowTheirPoints) {
  Font f;
  GLYPH* a = f.Add(new GLYPH(1));  // 4 nodes; phantom points 4 and 5
  Move(*a, 0, 0);
  Line(*a, 100, 0);
  Line(*a, 100, 100);
  Line(*a, 0, 100);
  auto pa = Program({{1, 2, 7}, {13, 0, 4, 5, 9}});
  a->SetTTProgram(pa.data(), int32(pa.size()));
  GLYPH* b = f.Add(new GLYPH(1));  // 3 nodes; phantom points 3 and 4
  Move(*b, 0, 0);
  Line(*b, 50, 100);
  Line(*b, 100, 0);
  auto pb = Program({{2, 1, 8}, {13, 0, 3, 4, 9}});
  b->SetTTProgram(pb.data(), int32(pb.size()));
  GLYPH* x = f.Add(new GLYPH(1));
  AddComponent(*x, 0, 0, 0);
  AddComponent(*x, 1, 200, 0);
  auto own = Program({{7, 6, 1}});
  x->SetTTProgram(own.data(), int32(own.size()));
  x->ttData = std::make_unique<TTGLYPHDATA>();

  EXPECT_EQ(x->Decompose(&f.glyphs, 1), 0);
  EXPECT_EQ(x->count, 7);
  EXPECT_EQ(x->components, nullptr);
  EXPECT_EQ(x->ttData, nullptr);
  // A's commands on nodes 0-3, B's on nodes 4-6, both phantom pairs on
  // this glyph's (7, 8); the glyph's own program behind them unchanged.
  EXPECT_EQ(Commands(*x), (std::vector<std::vector<int>>{
                              {1, 2, 7}, {13, 0, 7, 8, 9}, {2, 5, 8}, {13, 4, 7, 8, 9}, {7, 6, 1}}));
  EXPECT_EQ(Nodes(*x)[5], "0001 250 100");
}

TEST(Decompose, OnlyComponentGlyphsMergePrograms) {
  Font f;
  GLYPH* a = f.Add(new GLYPH(1));
  Move(*a, 0, 0);
  Line(*a, 10, 0);
  auto pa = Program({{1, 1, 0}});
  a->SetTTProgram(pa.data(), int32(pa.size()));
  // A glyph with nodes of its own keeps its program byte for byte.
  GLYPH* x = f.Add(new GLYPH(1));
  Move(*x, 5, 5);
  AddComponent(*x, 0, 0, 0);
  auto own = Program({{2, 0, 3}});
  x->SetTTProgram(own.data(), int32(own.size()));
  x->Decompose(&f.glyphs, 1);
  EXPECT_EQ(std::vector<uint8>(x->ttProgram.get(), x->ttProgram.get() + x->ttProgramLength), own);
  EXPECT_EQ(x->count, 3);
  // DecomposeComponent drops the program.
  GLYPH* y = f.Add(new GLYPH(1));
  AddComponent(*y, 0, 0, 0);
  AddComponent(*y, 0, 50, 0);
  y->SetTTProgram(own.data(), int32(own.size()));
  y->DecomposeComponent(1, &f.glyphs);
  EXPECT_EQ(y->ttProgram, nullptr);
  EXPECT_EQ(Nodes(*y), (std::vector<std::string>{"0011 50 0", "0001 60 0"}));
  ASSERT_NE(y->components, nullptr);
  EXPECT_EQ(y->components->count, 1);
  y->DecomposeComponent(0, &f.glyphs);
  EXPECT_EQ(y->components, nullptr);
  // Out of range and missing lists do nothing.
  y->DecomposeComponent(0, &f.glyphs);
  EXPECT_EQ(y->count, 4);
}

TEST(Decompose, ScaledAndMissingComponents) {
  Font f;
  GLYPH* a = f.Add(new GLYPH(1));
  Move(*a, 10, 10);
  Line(*a, 20, 0);
  GLYPH* x = f.Add(new GLYPH(1));
  AddComponent(*x, 0, 100, 0, 1.5);  // ceil(v * 1.5 - 0.5) + shift
  AddComponent(*x, 7, 0, 0);          // names no glyph
  x->Decompose(&f.glyphs, 1);
  EXPECT_EQ(Nodes(*x), (std::vector<std::string>{"0011 115 15", "0001 130 0"}));
  EXPECT_EQ(x->components, nullptr);
  // Without the remove flag the components stay beside their outlines.
  GLYPH* y = f.Add(new GLYPH(1));
  AddComponent(*y, 0, 0, 0);
  y->Decompose(&f.glyphs, 0);
  EXPECT_EQ(y->count, 2);
  EXPECT_NE(y->components, nullptr);
  EXPECT_EQ(y->Decompose(nullptr, 1), 0);
}

// ---------------------------------------------------------------------------
// Small queries

TEST(HasData, KindsInOrder) {
  GLYPH g(1);
  EXPECT_EQ(g.HasData(0xFFFF & ~uint32(GLYPH::kDataMask)), 0);
  Move(g, 0, 0);
  EXPECT_EQ(g.HasData(GLYPH::kDataNodes | GLYPH::kDataMask),
            1);  // nodes are tested before the mask
  EXPECT_EQ(g.HasData(GLYPH::kDataMask), 0);
  g.hints = std::make_unique<GLYPHHINTS>(1);
  SHINT h = {1, 2};
  g.hints->hHints->Append(&h, 1);
  EXPECT_EQ(g.HasData(GLYPH::kDataHHints), 1);
  EXPECT_EQ(g.HasData(GLYPH::kDataHHints | GLYPH::kDataMask), 0);  // the mask decides alone
  EXPECT_EQ(g.HasData(GLYPH::kDataVHints), 0);
  EXPECT_EQ(g.HasData(GLYPH::kDataHLinks), 0);
  g.hints->vLinks = std::make_unique<EXARRAY<HLINK>>();
  HLINK l = {0, 0};
  g.hints->vLinks->Append(&l, 1);
  EXPECT_EQ(g.HasData(GLYPH::kDataVLinks), 1);
  g.mask = std::make_unique<CONTOUR>(1);
  EXPECT_EQ(g.HasData(GLYPH::kDataMask), 0);  // a mask without nodes
  Move(*g.mask, 1, 1);
  EXPECT_EQ(g.HasData(GLYPH::kDataMask), 1);
  g.guides = std::make_unique<GLYPHGUIDES>(1);
  EXPECT_EQ(g.HasData(GLYPH::kDataHGuides | GLYPH::kDataVGuides), 0);
  g.guides->vGuides->Append(&h, 1);
  EXPECT_EQ(g.HasData(GLYPH::kDataVGuides), 1);
  EXPECT_EQ(g.HasData(GLYPH::kDataTTProgram | GLYPH::kDataTTData), 0);
  g.ttData = std::make_unique<TTGLYPHDATA>();
  EXPECT_EQ(g.HasData(GLYPH::kDataTTData), 1);
  g.SetTTProgram(reinterpret_cast<const uint8*>("\x01"), 1);
  EXPECT_EQ(g.HasData(GLYPH::kDataTTProgram), 1);
  EXPECT_EQ(g.HasData(GLYPH::kDataComponents), 0);
  AddComponent(g, 0, 0, 0);
  EXPECT_EQ(g.HasData(GLYPH::kDataComponents), 1);
}

TEST(HasEdgeMarks, Rules) {
  GLYPHGUIDES fontGuides(1);
  GLYPH g(1);
  VIEWXFORM v;
  EXPECT_EQ(g.HasEdgeMarks(&v, &fontGuides, 15), 0);
  v.flags = VIEWXFORM::kShowVerticalMetrics;
  EXPECT_EQ(g.HasEdgeMarks(&v, &fontGuides, 1), 1);
  EXPECT_EQ(g.HasEdgeMarks(&v, &fontGuides, 2), 0);
  v.flags = 0;
  g.mark = 3;
  EXPECT_EQ(g.HasEdgeMarks(&v, &fontGuides, 2), 1);
  EXPECT_EQ(g.HasEdgeMarks(&v, &fontGuides, 1), 0);
  g.mark = 0;
  v.flags = VIEWXFORM::kShowZones;
  EXPECT_EQ(g.HasEdgeMarks(&v, &fontGuides, 2), 1);
  EXPECT_EQ(g.HasEdgeMarks(&v, &fontGuides, 12), 0);
  v.flags = VIEWXFORM::kShowGuides;
  SHINT guide = {10, 0};
  fontGuides.vGuides->Append(&guide, 1);
  EXPECT_EQ(g.HasEdgeMarks(&v, &fontGuides, 8), 1);  // font guides count
  EXPECT_EQ(g.HasEdgeMarks(&v, &fontGuides, 1), 0);
  EXPECT_EQ(g.HasEdgeMarks(&v, nullptr, 8), 0);
  v.flags = VIEWXFORM::kShowHints;
  g.hints = std::make_unique<GLYPHHINTS>(1);
  g.hints->hLinks = std::make_unique<EXARRAY<HLINK>>();
  HLINK l = {0, 0};
  g.hints->hLinks->Append(&l, 1);
  EXPECT_EQ(g.HasEdgeMarks(&v, nullptr, 1), 1);  // horizontal links: left/right
  EXPECT_EQ(g.HasEdgeMarks(&v, nullptr, 4), 0);
  v.flags = VIEWXFORM::kShowAnchors;
  g.anchors = std::make_unique<ANCHORDATA>();
  EXPECT_EQ(g.HasEdgeMarks(&v, nullptr, 4), 0);
  OTANCHOR a;
  ANCHORDATA::InitAnchor(&a);
  g.anchors->anchors.push_back(a);
  EXPECT_EQ(g.HasEdgeMarks(&v, nullptr, 4), 1);
  EXPECT_EQ(g.HasEdgeMarks(&v, nullptr, 8), 0);
}

TEST(DeleteContour, NodeReferencesFollow) {
  GLYPH g(1);
  Move(g, 0, 0);
  Line(g, 10, 0);
  Move(g, 50, 50);
  Line(g, 60, 50);
  Line(g, 60, 60);
  Move(g, 100, 100);
  Line(g, 110, 100);
  g.hints = std::make_unique<GLYPHHINTS>(1);
  g.hints->hLinks = std::make_unique<EXARRAY<HLINK>>();
  HLINK link = {5, 6};
  g.hints->hLinks->Append(&link, 1);
  REPLACERECORD r = {REPLACERECORD::kHorizontal, 0};
  g.hints->replace.Append(&r, 1);
  EXPECT_EQ(g.DeleteContour(3), 0);
  EXPECT_EQ(Nodes(g), (std::vector<std::string>{"0011 0 0", "0001 10 0", "0011 100 100",
                                                "0001 110 100"}));
  EXPECT_EQ(g.hints->hLinks->items[0].node1, 2);
  EXPECT_EQ(g.hints->hLinks->items[0].node2, 3);
  EXPECT_EQ(g.hints->replace.count, 0);
  EXPECT_EQ(g.DeleteContour(9), 2);
}
