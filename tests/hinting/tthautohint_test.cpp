// The TrueType autohinter on small glyphs whose links are given: the
// precision that joins heights, glyphs it leaves alone, the zone links of a
// bar, the two-stem construction with its deltas, the frame filter and the
// advance point.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "hinting/tth_fixture.h"
#include "hinting/tthinterp.h"
#include "model/glyphhints.h"

using namespace tthtest;

namespace {

using Rows = std::vector<std::vector<int32>>;

GLYPH* WithLinks(GLYPH* g, std::initializer_list<HLINK> horizontal, std::initializer_list<HLINK> vertical) {
  if (!g->hints) g->hints = std::make_unique<GLYPHHINTS>(1);
  if (!g->hints->hLinks) g->hints->hLinks = std::make_unique<EXARRAY<HLINK>>();
  if (!g->hints->vLinks) g->hints->vLinks = std::make_unique<EXARRAY<HLINK>>();
  for (const HLINK& l : horizontal) g->hints->hLinks->Append(&l, 1);
  for (const HLINK& l : vertical) g->hints->vLinks->Append(&l, 1);
  return g;
}

Rows AutoHintOf(FONT& f, GLYPH* g, int options) {
  TTH_INTERPRETER in;
  in.Attach(g, &f);
  in.Prepare(48);
  in.AutoHint(g, options);
  return Commands(in);
}

bool Has(const Rows& rows, const std::vector<int32>& row) {
  return std::find(rows.begin(), rows.end(), row) != rows.end();
}

TEST(TthAutoHint, PrecisionJoinsHeightsWithinItsUnits) {
  struct CASE {
    int upm, offset;
    bool joined;
  } cases[] = {{1000, 7, true}, {1000, 8, false}, {2048, 14, true}, {2048, 15, false}};
  for (const CASE& c : cases) {
    FONT f;
    f.info.upm = c.upm;
    SetZones(f, {{-15, 0}, {700, 715}});
    std::vector<Pt> pts;
    Rect(pts, 100, 0, 180, 700);
    Rect(pts, 300, c.offset, 400, 200);  // nodes 4..7, its bottom offset from the baseline
    std::unique_ptr<GLYPH> g(WithLinks(GlyphOf(pts), {{0, 3}}, {}));
    const Rows rows = AutoHintOf(f, g.get(), 0x0007);
    EXPECT_EQ(Has(rows, {kTthAlignBottom, 4, 0}), c.joined) << c.upm << " " << c.offset;
    EXPECT_TRUE(Has(rows, {kTthAlignBottom, 0, 0})) << c.upm;
  }
}

TEST(TthAutoHint, GlyphsWithoutHintsOrWithAnOpenContourGetNothing) {
  FONT f;
  SetZones(f, {{-15, 0}, {700, 715}});
  std::vector<Pt> pts;
  Rect(pts, 100, 0, 180, 700);
  std::unique_ptr<GLYPH> bare(GlyphOf(pts));
  EXPECT_TRUE(AutoHintOf(f, bare.get(), 0xFF07).empty());
  std::unique_ptr<GLYPH> open(WithLinks(GlyphOf(pts), {{0, 3}}, {{0, 1}}));
  open->GetNode(0)->header |= nOPEN;
  EXPECT_TRUE(AutoHintOf(f, open.get(), 0xFF07).empty());
}

TEST(TthAutoHint, BarAlignsItsBottomAndLinksItsTop) {
  FONT f;
  SetZones(f, {{-15, 0}, {750, 765}});
  AddHStem(f, Stem(700));
  // A bar whose top has three nodes: 2 (180), 3 (140) and 4 (100).
  std::unique_ptr<GLYPH> g(WithLinks(
      GlyphOf({{100, 0, nMOVE}, {180, 0}, {180, 700}, {140, 700}, {100, 700}}), {{0, 2}}, {}));
  const Rows rows = AutoHintOf(f, g.get(), 0x0007);
  EXPECT_TRUE(Has(rows, {kTthAlignBottom, 0, 0}));
  // The top from the aligned bottom node, with the stem; node 3 lies next
  // to node 2 and goes with it; node 4 from node 2, unrounded.
  EXPECT_TRUE(Has(rows, {kTthSingleLinkV, 0, 2, 0, -1}));
  EXPECT_TRUE(Has(rows, {kTthSingleLinkV, 2, 4, -1, -1}));
  EXPECT_FALSE(Has(rows, {kTthSingleLinkV, 2, 3, -1, -1}));
}

// Two stems between round curves: each on-curve node has off-curve
// neighbours. Stems at 100..180 and 400..480 (nodes 0/2 and 4/6).
GLYPH* TwoStems() {
  GLYPH* g = GlyphOf({{100, 350, nMOVE}, {100, 700, nOFF}, {180, 350}, {180, 0, nOFF},
                      {400, 350, nMOVE}, {400, 700, nOFF}, {480, 350}, {480, 0, nOFF}},
                     600);
  return WithLinks(g, {}, {{0, 2}, {4, 6}});
}

TEST(TthAutoHint, TwoStemDeltasEndAtTheStemsSecondThreshold) {
  struct CASE {
    int ppm2;  // 0: no stem
    Rows deltas;
  } cases[] = {
      {18, {{kTthMiddleDeltaH, 2, -2, 9, 15}, {kTthMiddleDeltaH, 2, -3, 16, 17},
            {kTthMiddleDeltaH, 4, 2, 9, 15}, {kTthMiddleDeltaH, 4, 3, 16, 17}}},
      {12, {{kTthMiddleDeltaH, 2, -2, 9, 11}, {kTthMiddleDeltaH, 4, 2, 9, 11}}},
      {0, {{kTthMiddleDeltaH, 2, -2, 9, 21}, {kTthMiddleDeltaH, 2, -3, 22, 23},
           {kTthMiddleDeltaH, 4, 2, 9, 21}, {kTthMiddleDeltaH, 4, 3, 22, 23}}},
  };
  for (const CASE& c : cases) {
    FONT f;
    SetZones(f, {{-15, 0}, {700, 715}});
    if (c.ppm2) AddVStem(f, Stem(80, c.ppm2, 30, 40, 50));
    std::unique_ptr<GLYPH> g(TwoStems());
    const Rows rows = AutoHintOf(f, g.get(), 0x0207);
    Rows deltas;
    for (const auto& r : rows)
      if (r[0] == kTthMiddleDeltaH) deltas.push_back(r);
    EXPECT_EQ(deltas, c.deltas) << c.ppm2;
    const int s = c.ppm2 ? 0 : -2;
    // Without bit 10 the right stem starts from its own left node; nothing
    // refers to the advance point (9) without bits 10 and 13.
    EXPECT_TRUE(Has(rows, {kTthAlignH, 8, 0}));
    EXPECT_TRUE(Has(rows, {kTthSingleLinkH, 8, 0, -1, 0}));
    EXPECT_TRUE(Has(rows, {kTthSingleLinkH, 0, 2, s, -1}));
    EXPECT_TRUE(Has(rows, {kTthAlignH, 4, 0}));
    EXPECT_TRUE(Has(rows, {kTthSingleLinkH, 4, 6, s, -1}));
    for (const auto& r : rows)
      for (size_t k = 1; k < 3 && k < r.size(); ++k) EXPECT_NE(r[k], 9) << c.ppm2;
  }
  // With bit 10 the right stem hangs from the advance point.
  FONT f;
  std::unique_ptr<GLYPH> g(TwoStems());
  const Rows rows = AutoHintOf(f, g.get(), 0x0407);
  EXPECT_TRUE(Has(rows, {kTthAlignH, 9, 0}));
  EXPECT_TRUE(Has(rows, {kTthSingleLinkH, 9, 6, kTthNoStemRound, -1}));
  EXPECT_TRUE(Has(rows, {kTthSingleLinkH, 6, 4, kTthNoStemRound, -1}));
}

TEST(TthAutoHint, FrameLinksOnlyOnNarrowGlyphs) {
  // A frame: one vertical link over nearly the whole advance.
  for (int advance : {1000, 300}) {
    FONT f;
    std::vector<Pt> pts;
    Rect(pts, 10, 0, advance - 10, 700);
    std::unique_ptr<GLYPH> g(WithLinks(GlyphOf(pts, advance), {}, {{0, 1}, {0, 2}, {2, 3}, {1, 3}}));
    // Four links: not the special constructions (they need at most three).
    const Rows rows = AutoHintOf(f, g.get(), 0x0007);
    bool linked = false;
    for (const auto& r : rows) linked |= r[0] == kTthDoubleLinkH || r[0] == kTthSingleLinkH;
    EXPECT_EQ(linked, advance <= 1000 / 3) << advance;
  }
}

TEST(TthAutoHint, CuspsBetweenLinksAtLeastThreeUnitsApart) {
  for (int h : {2, 3}) {
    FONT f;
    std::vector<Pt> pts;
    Rect(pts, 100, 0, 180, h);  // nodes 0..3, linked bottom (0) to top (3)
    // A spike whose tip (node 5) lies one unit above the baseline.
    pts.push_back({300, -200, nMOVE});
    pts.push_back({600, 1});
    pts.push_back({300, 200});
    std::unique_ptr<GLYPH> g(WithLinks(GlyphOf(pts, 1000), {{0, 3}}, {}));
    const Rows rows = AutoHintOf(f, g.get(), 0x0807);
    EXPECT_TRUE(Has(rows, {kTthDoubleLinkV, 0, 3, -2})) << h;
    EXPECT_EQ(Has(rows, {kTthInterpolateV, 5, 0, 3, -1}), h == 3) << h;
  }
}

TEST(TthAutoHint, AdvanceLinkOnlyFromARightmostNodeInTheLastQuarter) {
  for (int left : {100, 800}) {
    FONT f;
    std::vector<Pt> pts;
    Rect(pts, left, 0, left + 80, 700);
    std::unique_ptr<GLYPH> g(WithLinks(GlyphOf(pts, 1000), {}, {{0, 1}}));
    const Rows rows = AutoHintOf(f, g.get(), 0x2007);
    EXPECT_TRUE(Has(rows, {kTthDoubleLinkH, 0, 1, -2})) << left;
    EXPECT_EQ(Has(rows, {kTthSingleLinkH, 1, 5, kTthNoStemRound, -1}), left == 800) << left;
    for (const auto& r : rows)
      if (left == 100)
        for (size_t k = 1; k < 3 && k < r.size(); ++k) EXPECT_NE(r[k], 5);
  }
}

}  // namespace
