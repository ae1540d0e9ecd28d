// The overlap engine fed composite glyphs as the program holds them: the
// glyph's own contours and each component's placed outline as separate
// outlines of one input, the shifted copy likewise. The results must not
// depend on how the input is split into outlines (they equal those of the
// glyph decomposed by the program into one outline), and they pass the
// oracles. DejaVu Sans read by the program's TrueType reader; no URW base35
// font has components (no seac in their charstrings), so the decomposed runs
// of overlap_fonts_test cover those.
#include <memory>

#include "session/fontlist.h"
#include "model/font.h"
#include "model/glyph.h"
#include "tests/outline/overlap_fonts.h"

using namespace overlap_fonts;

namespace {

// The outlines of g: its own contours, then each component placed as the
// program places it, a component of a component decomposed into its parent.
std::vector<std::unique_ptr<CONTOUR>> Parts(const GLYPH* g, const EXARRAY<GLYPH*>* glyphs) {
  std::vector<std::unique_ptr<CONTOUR>> out;
  if (g->count > 0) {
    out.push_back(std::make_unique<CONTOUR>(1));
    out.back()->Assign(*g);
  }
  for (int c = 0; g->components && c < g->components->count; ++c) {
    std::unique_ptr<GLYPH> built(g->components->items[c].BuildGlyph(glyphs));
    if (!built) continue;
    if (built->components) built->Decompose(glyphs, 1);
    if (built->count == 0) continue;
    out.push_back(std::make_unique<CONTOUR>(1));
    out.back()->Assign(*built);
  }
  return out;
}

std::unique_ptr<CONTOUR> Moved(const CONTOUR& c, int dx, int dy) {
  auto m = std::make_unique<CONTOUR>(1);
  m->Assign(c);
  for (int i = 0; i < m->count; ++i) {
    NODE* n = m->GetNode(i);
    for (int j = 0; j < n->PointCount(); ++j) {
      SPOINT& p = n->Point(j, 0, 1);
      p.x = int16(p.x + dx), p.y = int16(p.y + dy);
    }
  }
  return m;
}

std::vector<const CONTOUR*> Pointers(const std::vector<std::unique_ptr<CONTOUR>>& v) {
  std::vector<const CONTOUR*> out;
  for (const auto& c : v) out.push_back(c.get());
  return out;
}

std::vector<std::string> Text(const std::vector<const CONTOUR*>& v) {
  std::vector<std::string> out;
  for (const CONTOUR* c : v) {
    const std::vector<std::string> w = Write(*c);
    out.insert(out.end(), w.begin(), w.end());
  }
  return out;
}

}  // namespace

TEST(OverlapComponents, DejaVuSansComponentsAsSeparateOutlines) {
  FONTLIST list;
  int error = 0;
  std::unique_ptr<FONT> font(list.ReadFontFile(sysfiles::kDejaVuSans, &error));
  ASSERT_TRUE(font) << error;
  const EXARRAY<GLYPH*>* glyphs = font->glyphs.get();
  const std::string path = BuildDir() + "/overlap_oracle_dejavu_components.txt";
  int composites = 0, withOwnContours = 0, outlinesMost = 0;
  {
    RECORDS rec(path);
    for (int i = 0; i < glyphs->count; ++i) {
      const GLYPH* g = glyphs->items[i];
      if (!g || !g->components || g->components->count == 0) continue;
      SCOPED_TRACE(g->GetName() ? g->GetName() : "");
      const std::vector<std::unique_ptr<CONTOUR>> parts = Parts(g, glyphs);
      if (parts.empty()) continue;
      ++composites;
      withOwnContours += g->count > 0;
      std::vector<std::unique_ptr<CONTOUR>> shifted;
      for (const auto& p : parts) shifted.push_back(Moved(*p, 37, 23));
      const std::vector<const CONTOUR*> a = Pointers(parts), b = Pointers(shifted);
      std::vector<const CONTOUR*> both = a;
      both.insert(both.end(), b.begin(), b.end());
      outlinesMost = std::max(outlinesMost, int(both.size()));

      // The program's own decomposition, as one outline with its copy.
      GLYPH whole(g);
      whole.Decompose(glyphs, 1);
      ASSERT_FALSE(whole.components && whole.components->count);
      CONTOUR one(1);
      one.Assign(whole);
      const std::unique_ptr<CONTOUR> oneShifted = Moved(one, 37, 23);
      CONTOUR together(1);
      together.Assign(one);
      together.AppendNodeRecords(oneShifted.get(), 0, oneShifted->count);
      ASSERT_EQ(Write(together), Text(both)) << "the parts are the decomposed glyph";

      const std::string name = g->GetName() ? g->GetName() : std::to_string(i);
      {
        OVERLAP e, d;
        Feed(e, both);
        Feed(d, {&together});
        ASSERT_EQ(e.Resolve(2), 0);
        ASSERT_EQ(d.Resolve(2), 0);
        EXPECT_EQ(Result(e.Kept()), Result(d.Kept()));
        EXPECT_EQ(Result(e.Dropped()), Result(d.Dropped()));
        rec.Add(name, "resolve", Text(both), {}, Result(e.Kept()));
      }
      {
        OVERLAP e, o;
        Feed(e, a);
        Feed(o, b);
        ASSERT_EQ(e.Combine(&o, 2), 0);
        rec.Add(name, "union", Text(a), Text(b), Result(e.Kept()));
        rec.Add(name, "intersection", Text(a), Text(b), Result(e.Dropped()));
      }
      {
        OVERLAP e, o;
        Feed(e, a);
        Feed(o, b);
        ASSERT_EQ(e.Subtract(&o, 2), 0);
        rec.Add(name, "difference", Text(a), Text(b), Result(e.Kept()));
      }
    }
  }
  std::printf("%d composite glyphs (%d with contours of their own), up to %d outlines in one input\n",
              composites, withOwnContours, outlinesMost);
  ASSERT_GT(composites, 500);
  CheckRecords(path);
}
