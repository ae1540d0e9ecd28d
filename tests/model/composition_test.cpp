#include "model/composition.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "model/font.h"
#include "model/font_fixture.h"
#include "model/glyph.h"
#include "model/guides.h"
#include "model/nametable.h"
#include "model/viewxform.h"

using namespace fonttest;

namespace {

// A box glyph from (x0, y0) to (x1, y1) in every master; master m is moved
// up by m * rise.
GLYPH* Box(const char* name, int masters, int x0, int y0, int x1, int y1, int16 advance,
           int rise = 0) {
  GLYPH* g = MakeGlyph(name, {}, masters, advance);
  auto at = [&](int x, int y) {
    std::vector<SPOINT> p;
    for (int m = 0; m < masters; ++m) p.push_back(SPOINT(int16(x), int16(y + m * rise)));
    return p;
  };
  AddNode(g, nMOVE, at(x0, y0));
  AddNode(g, nLINE, at(x1, y0));
  AddNode(g, nLINE, at(x1, y1));
  AddNode(g, nLINE, at(x0, y1));
  return g;
}

void AddAnchor(GLYPH* g, const char* name, int x, int y) {
  if (!g->anchors) g->anchors = std::make_unique<ANCHORDATA>();
  OTANCHOR a;
  ANCHORDATA::InitAnchor(&a);
  std::strncpy(a.name, name, sizeof a.name - 1);
  a.x.value = int16(x);
  a.y.value = int16(y);
  g->anchors->anchors.push_back(a);
}

struct Comp {
  int32 glyph;
  int dx, dy;
  bool operator==(const Comp& o) const { return glyph == o.glyph && dx == o.dx && dy == o.dy; }
};
std::ostream& operator<<(std::ostream& os, const Comp& c) {
  return os << "{" << c.glyph << " " << c.dx << "," << c.dy << "}";
}

std::vector<Comp> Comps(const GLYPH* g, int m = 0) {
  std::vector<Comp> out;
  if (g->components)
    for (int i = 0; i < g->components->count; ++i) {
      const SEACDATA& s = g->components->items[i];
      out.push_back({s.glyph, s.shift[m].x, s.shift[m].y});
    }
  return out;
}

SRECT BoxOf(const GLYPH* g, int m) {
  SRECT r;
  g->GetBoundingRect(&r, m);
  return r;
}

// A font with A (0..600, 0..700, advance 600), acute (100..300, 500..700)
// and dieresis (50..250, 520..600), f, i with a kerning pair f-i.
void Fill(FONT& f, int masters) {
  Put(f, Box("A", masters, 0, 0, 600, 700, 600, masters > 1 ? 10 : 0));  // 0
  Put(f, Box("acute", masters, 100, 500, 300, 700, 300));                // 1
  Put(f, Box("dieresis", masters, 50, 520, 250, 600, 300));              // 2
  Put(f, Box("f", masters, 0, 0, 300, 700, 320));                        // 3
  Put(f, Box("i", masters, 0, 0, 100, 500, 250));                        // 4
  Put(f, Box("a", masters, 0, 0, 400, 480, 450));                        // 5
  Put(f, Box("comma", masters, 0, -200, 80, 50, 250));                   // 6
  GLYPH* fg = f.GetGlyph(3);
  int32 right = 4;
  fg->kernGlyphs.Append(&right, 1);
  fg->kernValues = std::make_unique<EXARRAY<int16>>(masters);
  std::vector<int16> v(size_t(masters), -20);
  fg->kernValues->Append(v.data(), 1);
  for (int m = 0; m < masters; ++m) {
    f.masterSet.masters[m].x_height = 500;
    f.masterSet.masters[m].cap_height = 700;
  }
}

}  // namespace

TEST(Composition, AccentsMeetAtAnchorsInOneMasterFonts) {
  Tables tables;
  FONT f;
  Fill(f, 1);
  AddAnchor(f.GetGlyph(0), "top", 300, 720);
  AddAnchor(f.GetGlyph(1), "_top", 200, 500);
  std::unique_ptr<GLYPH> g(f.GenerateGlyph("A+acute", nullptr, 0, 0));
  ASSERT_TRUE(g);
  EXPECT_STREQ(g->GetName(), "A+acute");
  EXPECT_EQ(Comps(g.get()), (std::vector<Comp>{{0, 0, 0}, {1, 100, 220}}));
  EXPECT_EQ(g->Metrics(0).x, 600);

  // A base without "top" offers its other anchors; the accent's mark anchor
  // of the same name is used.
  FONT h;
  Fill(h, 1);
  AddAnchor(h.GetGlyph(0), "ogonek", 500, 0);
  AddAnchor(h.GetGlyph(0), "center", 300, 350);
  AddAnchor(h.GetGlyph(1), "_center", 200, 600);
  g = h.GenerateGlyph("A+acute=Aacute", nullptr, 0, 0);
  EXPECT_STREQ(g->GetName(), "Aacute");
  EXPECT_EQ(Comps(g.get()), (std::vector<Comp>{{0, 0, 0}, {1, 100, -250}}));
}

TEST(Composition, WithoutAnchorsAccentsAreCentredAndRaised) {
  Tables tables;
  FONT f;
  f.axis->AddAxis("weight");
  Fill(f, 2);
  // Anchors do not apply to two masters: centred on the advance of A,
  // (600 - 100 - 300) / 2 = 100, raised by 700 - 500 as its bottom (500)
  // lies above half the x-height.
  AddAnchor(f.GetGlyph(0), "top", 300, 720);
  AddAnchor(f.GetGlyph(1), "_top", 200, 500);
  std::unique_ptr<GLYPH> g(f.GenerateGlyph("A+acute", "Aacute", 0, 0));
  EXPECT_EQ(Comps(g.get(), 0), (std::vector<Comp>{{0, 0, 0}, {1, 100, 200}}));
  EXPECT_EQ(Comps(g.get(), 1), (std::vector<Comp>{{0, 0, 0}, {1, 100, 200}}));
  // A lower-case base takes no rise; the modifiers align and shift.
  struct Case {
    const char* recipe;
    Comp accent;
  };
  for (const Case& c : std::vector<Case>{{"a+acute", {1, 25, 0}},
                                         {"A+|~dieresis", {2, 0, 0}},
                                         {"A+<dieresis", {2, -50, 200}},
                                         {"A+>^dieresis", {2, 350, 200}},
                                         {"A+%~acute", {1, 100, 0}},
                                         {"A+comma", {6, 260, 0}}}) {
    SCOPED_TRACE(c.recipe);
    g = f.GenerateGlyph(c.recipe, nullptr, 0, 0);
    ASSERT_EQ(Comps(g.get()).size(), 2u);
    EXPECT_EQ(Comps(g.get())[1], c.accent);
  }
}

TEST(Composition, LigaturesAndCopies) {
  Tables tables;
  FONT f;
  Fill(f, 1);
  // f_i as one outline: "i" follows at 320 - 20 (the pair f-i).
  std::unique_ptr<GLYPH> g(f.GenerateGlyph("f_i", nullptr, 0, 0));
  EXPECT_EQ(g->components ? g->components->count : 0, 0);
  ASSERT_EQ(g->count, 8);
  EXPECT_EQ(g->GetNode(4)->Point(0, 0, 1).x, 300);
  EXPECT_EQ(BoxOf(g.get(), 0).xmax, 400);
  EXPECT_EQ(g->Metrics(0).x, 320 - 20 + 250);
  // As components.
  g = f.GenerateGlyph("f_i", "fi", 0, kComposeLigatureComponents);
  EXPECT_EQ(Comps(g.get()), (std::vector<Comp>{{3, 0, 0}, {4, 300, 0}}));
  EXPECT_EQ(g->Metrics(0).x, 550);

  // a.sc is a copy of a.
  g = f.GenerateGlyph("a.sc", nullptr, 0, 0);
  EXPECT_STREQ(g->GetName(), "a.sc");
  EXPECT_EQ(g->count, 4);
  EXPECT_EQ(g->Metrics(0).x, 450);

  // "A%" and "A" alone are decomposed copies of A.
  for (const char* r : {"A%", "A"}) {
    g = f.GenerateGlyph(r, nullptr, 0, 0);
    EXPECT_EQ(g->components ? g->components->count : 0, 0) << r;
    EXPECT_EQ(g->count, 4) << r;
    EXPECT_EQ(g->Metrics(0).x, 600) << r;
  }
  // "%" after the accent decomposes everything.
  g = f.GenerateGlyph("A+acute%", nullptr, 0, 0);
  EXPECT_EQ(g->count, 8);

  // Unknown names: no outline and half the em.
  g = f.GenerateGlyph("nothing+here", nullptr, 0, 0);
  EXPECT_EQ(g->count, 0);
  EXPECT_EQ(g->Metrics(0).x, 500);
  EXPECT_EQ(f.GenerateGlyph(nullptr, "x", 0, 0), nullptr);
  // A name past the length limit is not a glyph.
  std::string longName(200, 'A');
  g = f.GenerateGlyph((longName + "+acute").c_str(), "x", 0, 0);
  EXPECT_EQ(g->count, 4);  // the accent alone, decomposed
}

TEST(Composition, AliasesGiveTheRecipe) {
  Tables tables;
  ALIASTABLE aliases;
  ALIASTABLE::PAIR p;
  p.name.reset(new char[8]);
  std::strcpy(p.name.get(), "Aacute");
  p.recipe.reset(new char[8]);
  std::strcpy(p.recipe.get(), "A+acute");
  aliases.pairs.push_back(std::move(p));
  ALIASTABLE* old = g_aliasTable;
  g_aliasTable = &aliases;
  FONT f;
  Fill(f, 1);
  std::unique_ptr<GLYPH> g(f.GenerateGlyph("Aacute", nullptr, 0, 0));
  g_aliasTable = old;
  EXPECT_STREQ(g->GetName(), "Aacute");
  EXPECT_EQ(Comps(g.get()).size(), 2u);
}

TEST(Composition, AddingComponents) {
  Tables tables;
  FONT f;
  Fill(f, 1);
  GLYPH* composite = MakeGlyph("Adieresis");
  AddComponent(composite, 0);
  AddComponent(composite, 2, 150);
  Put(f, composite);  // 7
  GLYPH target(1);
  EXPECT_EQ(f.AddComponent(&target, 99, nullptr, nullptr, 0), 0);
  EXPECT_EQ(f.AddComponent(nullptr, 0, nullptr, nullptr, 0), 0);
  EXPECT_EQ(f.AddComponent(&target, 0, nullptr, nullptr, kAddComponentTestOnly), 1);
  EXPECT_EQ(target.components, nullptr);
  const uint32 offset = uint32(uint16(int16(-10))) | (uint32(5) << 16);
  EXPECT_EQ(f.AddComponent(&target, 1, nullptr, &offset, kAddComponentWidths), 1);
  EXPECT_EQ(Comps(&target), (std::vector<Comp>{{1, -10, 5}}));
  EXPECT_EQ(target.Metrics(0).x, 300);
  // A composite comes as its own components, each moved by the offset.
  EXPECT_EQ(f.AddComponent(&target, 7, nullptr, &offset, 0), 1);
  EXPECT_EQ(Comps(&target),
            (std::vector<Comp>{{1, -10, 5}, {0, -10, 5}, {2, 140, 5}}));
  // A glyph with both nodes and components cannot be one.
  AddComponent(f.GetGlyph(5), 1);
  EXPECT_EQ(f.AddComponent(&target, 5, nullptr, nullptr, kAddComponentTestOnly), 0);

  // A point in the view: the component's centre goes there.
  VIEWXFORM view;
  GLYPH dropped(1);
  const uint32 at = uint32(1000) | (uint32(800) << 16);
  EXPECT_EQ(f.AddComponent(&dropped, 1, &view, &at, 0), 1);
  EXPECT_EQ(Comps(&dropped), (std::vector<Comp>{{1, 800, 200}}));
}

TEST(Composition, FindingAGlyphByItsShape) {
  Tables tables;
  FONT f;
  Fill(f, 1);
  std::unique_ptr<GLYPH> moved(Box(nullptr, 1, 30, 40, 230, 190, 0));
  EXPECT_EQ(f.FindGlyphWithShape(moved.get(), -1, nullptr), -1);  // no 200 x 150 box
  std::unique_ptr<GLYPH> acute(Box(nullptr, 1, 130, 510, 330, 710, 0));
  uint32 offsets[kMaxMasters] = {};
  EXPECT_EQ(f.FindGlyphWithShape(acute.get(), -1, offsets), 1);
  EXPECT_EQ(int16(offsets[0] & 0xFFFF), 30);
  EXPECT_EQ(int16(offsets[0] >> 16), 10);
  EXPECT_EQ(f.FindGlyphWithShape(acute.get(), 1, nullptr), -1);
  EXPECT_EQ(f.FindGlyphWithShape(nullptr, -1, nullptr), -1);
  GLYPH two(2);
  EXPECT_EQ(f.FindGlyphWithShape(&two, -1, nullptr), -1);
}
