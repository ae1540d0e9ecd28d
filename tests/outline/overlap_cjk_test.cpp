// The overlap engine's first sweep stops after 65,536 event positions; an
// ordinary CJK glyph, even overlapping a shifted copy of itself, must stay
// well below that. Run on the glyphs of two Debian CJK fonts that have the
// most nodes, and on a spread of the others: WenQuanYi Zen Hei (TrueType
// quadratics) and Noto Sans CJK (CFF cubics).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "outline/overlap.h"
#include "tests/outline/overlap_fonts.h"

using namespace overlap_fonts;

namespace {

void HeaviestGlyphsStayBelowThePositionLimit(const char* font, size_t minGlyphs) {
  std::vector<GLYPHDUMP> glyphs = Dump(font);
  ASSERT_GT(glyphs.size(), minGlyphs);
  // Every 100th glyph, then the 300 with the most nodes.
  std::vector<const GLYPHDUMP*> picked;
  for (size_t i = 0; i < glyphs.size(); i += 100) picked.push_back(&glyphs[i]);
  std::vector<const GLYPHDUMP*> bySize;
  for (const GLYPHDUMP& g : glyphs) bySize.push_back(&g);
  std::partial_sort(bySize.begin(), bySize.begin() + 300, bySize.end(),
                    [](const GLYPHDUMP* a, const GLYPHDUMP* b) { return a->nodes.size() > b->nodes.size(); });
  picked.insert(picked.end(), bySize.begin(), bySize.begin() + 300);
  int most = 0;
  std::string mostName;
  for (const GLYPHDUMP* g : picked) {
    if (g->nodes.empty()) continue;
    SCOPED_TRACE(g->name);
    CONTOUR a(1), b(1);
    Build(g->nodes, a);
    Build(Shifted(g->nodes, 37, 23), b);
    OVERLAP e;
    Feed(e, {&a, &b});
    ASSERT_EQ(e.Resolve(2), 0);
    EXPECT_GT(e.Kept().ContourCount(), 0);
    if (e.lastPositions > most) most = e.lastPositions, mostName = g->name;
  }
  std::printf("%s: most event positions %d (%s), %zu nodes the largest glyph\n", font, most,
              mostName.c_str(), bySize.front()->nodes.size());
  EXPECT_LT(most, kOverlapMaxPositions / 4);
}

}  // namespace

TEST(OverlapCjk, WenQuanYiZenHei) { HeaviestGlyphsStayBelowThePositionLimit(sysfiles::kWqyZenHei, 40000); }

TEST(OverlapCjk, NotoSansCjk) { HeaviestGlyphsStayBelowThePositionLimit(sysfiles::kNotoSansCjk, 60000); }
