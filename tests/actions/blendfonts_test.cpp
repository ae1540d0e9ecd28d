// Blend Fonts without the window: DejaVu Sans glyphs and a copy of them with
// moved points, both modes, units per em, components, the glyph filter and
// glyphs that do not match; areas against fontTools (effects_oracle.py).
#include "actions/blendfonts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "model/designspace.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "model/strings.h"
#include "outline/curveconv.h"
#include "outline/directions.h"
#include "tests/outline/font_outlines.h"
#include "tests/support/process.h"
#include "tests/support/system_files.h"

namespace {

using font_outlines::GLYPHDUMP;

// The font is dumped once, on first use, and the kept glyphs are shared by the tests. AddOutline
// looks names up with at(), which throws for a name outside this list, so a new test glyph has to
// be added to the filter first.
const std::map<std::string, GLYPHDUMP>& DejaVu() {
  static const std::map<std::string, GLYPHDUMP> glyphs = [] {
    std::map<std::string, GLYPHDUMP> out;
    for (GLYPHDUMP& g : font_outlines::Dump(sysfiles::kDejaVuSans))
      if (g.name == "a" || g.name == "o" || g.name == "H" || g.name == "S" || g.name == "acute" || g.name == "l")
        out[g.name] = g;
    return out;
  }();
  return glyphs;
}

// The second font's points: x stretched and moved, y moved. Both fonts hold
// cubic curves already (the blend converts quadratic outlines).
SPOINT Moved(SPOINT p, double scale) {
  // The scale comes after the shift, so a font at 2048 units has the same shape as one at 1000
  // apart from rounding. At scale 1 the point (100, 100) becomes (117, 113).
  return SPOINT(int16(RoundInt((p.x * 1.1 + 7) * scale)), int16(RoundInt((p.y + 13) * scale)));
}

void AddOutline(FONT* f, const std::string& name, const std::string& from, bool moved, double scale = 1.0) {
  auto g = std::make_unique<GLYPH>(1);
  font_outlines::Build(DejaVu().at(from).nodes, *g);
  // Conversion and direction come before the move. Both fonts then run the same steps on the same
  // input and get the same node sequence, which the point by point comparison relies on.
  ToType1Curves(g.get());
  // Type 1 directions, so that the blend keeps the node order.
  FixContourDirections(g.get(), 0);
  if (moved)
    for (int i = 0; i < g->count; ++i)
      for (int j = 0; j < g->GetNode(i)->PointCount(); ++j) {
        // A reference, so the node is changed in place. Handles move along with end points, which
        // keeps each curve a stretched copy of the original.
        SPOINT& p = g->GetNode(i)->Point(j, 0, 1);
        p = Moved(p, scale);
      }
  g->SetGlyphName(name.c_str());
  g->metrics[0] = SPOINT(int16(RoundInt((moved ? 640 : 600) * scale)), 0);
  f->AddGlyph(std::move(g), 0);
}

// Components refer to glyphs by index, so "a" and "acute" must already be in the font. That is why
// MakeFont calls this last.
void AddComposite(FONT* f, int dx, double scale = 1.0) {
  auto g = std::make_unique<GLYPH>(1);
  g->SetGlyphName("aacute");
  g->components = std::make_unique<EXARRAY<SEACDATA>>(1);
  int32 a = -1, acute = -1;
  f->FindGlyph("a", &a, true);
  f->FindGlyph("acute", &acute, true);
  SEACDATA c;
  c.glyph = a;
  g->components->Append(&c, 1);
  c.glyph = acute;
  c.shift[0] = SPOINT(int16(RoundInt(dx * scale)), 0);
  g->components->Append(&c, 1);
  g->metrics[0] = SPOINT(int16(RoundInt(600 * scale)), 0);
  f->AddGlyph(std::move(g), 0);
}

// "l" has one contour in the first font and two ("o") in the second.
std::unique_ptr<FONT> MakeFont(bool second, int upm = 1000) {
  auto f = std::make_unique<FONT>(true);
  f->info.upm = uint16(upm);
  SetString(&f->info.family_name, second ? "DejaVu Sans Moved" : "DejaVu Sans");
  SetString(&f->info.font_name, second ? "DejaVuSans-Moved" : "DejaVuSans");
  const double scale = upm / 1000.0;
  // Both fonts add their glyphs in the same order, so a name has the same index in each.
  for (const char* n : {"a", "o", "H", "S", "acute"}) AddOutline(f.get(), n, n, second, scale);
  AddOutline(f.get(), "l", second ? "o" : "l", second, scale);
  AddComposite(f.get(), second ? 160 : 100, scale);
  return f;
}

// Has the Python oracle measure master 0 and reads only the first number after the glyph name. The
// area is signed by contour direction, hence the fabs in the callers. If the oracle prints
// nothing, the result is 0.
double Area(const CONTOUR& c) {
  const std::string path = font_outlines::BuildDir() + "/blendfonts_area.txt";
  {
    // The inner block closes the stream, so the text is on disk before Python opens the file.
    std::ofstream f(path);
    f << "glyph g\n";
    for (const std::string& s : font_outlines::Write(c, 0)) f << s << "\n";
    f << "end\n";
  }
  const testproc::RESULT r =
      testproc::Python({std::string(KORVANE_SOURCE_DIR) + "/tests/actions/effects_oracle.py", "measure", path});
  std::istringstream in(r.out);
  std::string name;
  double area = 0;
  in >> name >> area;
  return area;
}

// The expected blend of two coordinates, with ties going to the lower value: Half(0, 1, 0.5) is 0
// and Half(0, -1, 0.5) is -1. A factor above 1 extrapolates: Half(600, 640, 1.5) is 660.
int Half(int a, int b, double f) { return a + int(std::ceil((b - a) * f - 0.5)); }

}  // namespace

TEST(BlendFonts, CompatibleOutlinesLieHalfway) {
  OPTIONS options;
  OPTIONS* saved = g_options;
  g_options = &options;
  std::unique_ptr<FONT> f1 = MakeFont(false), f2 = MakeFont(true);
  // 50 lies midway, 150 goes beyond the second font and 0 gives the first font's points. The
  // advances expected are 620, 660 and 600.
  for (int amount : {50, 150, 0}) {
    BLEND_FONTS_SETTINGS s;
    s.amount1 = amount;
    int calls = 0;
    // The callback returns true on every call, so the blend runs to the end while the calls are
    // counted. Returning false would stop it.
    BLEND_FONTS_RESULT r = BlendFonts(f1.get(), f2.get(), nullptr, s, nullptr, [&calls](int) { return ++calls > 0; });
    std::unique_ptr<FONT> d = std::move(r.created);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(r.unmatched);  // "l"
    EXPECT_EQ(d->info.upm, 1000);
    EXPECT_STREQ(d->info.font_name.get(), "Untitled");
    EXPECT_GT(calls, 5);
    const double f = amount * 0.01;
    for (const char* n : {"a", "o", "H", "S"}) {
      const GLYPH* g = d->GlyphByName(n);
      const GLYPH* a = f1->GlyphByName(n);
      const GLYPH* b = f2->GlyphByName(n);
      ASSERT_NE(g, nullptr) << n;
      // Mark 100 shows that the points were interpolated directly; a glyph that went through the
      // matcher has mark 0.
      EXPECT_EQ(g->mark, 100) << n;
      ASSERT_EQ(g->count, a->count) << n;
      for (int i = 0; i < g->count; ++i)
        for (int j = 0; j < g->GetNode(i)->PointCount(); ++j) {
          const SPOINT p = g->GetNode(i)->Point(j, 0, 1), pa = a->GetNode(i)->Point(j, 0, 1),
                       pb = b->GetNode(i)->Point(j, 0, 1);
          EXPECT_EQ(p.x, Half(pa.x, pb.x, f)) << n << " " << i;
          EXPECT_EQ(p.y, Half(pa.y, pb.y, f)) << n << " " << i;
        }
      EXPECT_EQ(g->metrics[0].x, Half(600, 640, f));
      ASSERT_NE(g->mask, nullptr);
      // The mask is expected to have as many nodes as both source outlines together.
      EXPECT_EQ(g->mask->count, a->count + b->count);
    }
    // The unmatched new glyph stays empty.
    ASSERT_NE(d->GlyphByName("l"), nullptr);
    EXPECT_EQ(d->GlyphByName("l")->count, 0);
    // The accented glyph refers to the destination's glyphs.
    const GLYPH* comp = d->GlyphByName("aacute");
    ASSERT_NE(comp, nullptr);
    ASSERT_NE(comp->components, nullptr);
    ASSERT_EQ(comp->components->count, 2);
    int32 a = -1, acute = -1;
    // The indices are looked up in the new font, because the components must point into it and not
    // into either source.
    d->FindGlyph("a", &a, true);
    d->FindGlyph("acute", &acute, true);
    EXPECT_EQ(comp->components->items[0].glyph, a);
    EXPECT_EQ(comp->components->items[1].glyph, acute);
    // The accent offsets are 100 and 160, so the three amounts give 130, 190 and 100.
    EXPECT_EQ(comp->components->items[1].shift[0].x, int(std::trunc(100 + 60 * f)));
  }
  g_options = saved;
}

// The cases share the two sources and one settings object, which is changed along the way, so
// their order matters. The amount stays at its default, which blends halfway.
TEST(BlendFonts, MatcherUnitsFilterAndExistingDestination) {
  OPTIONS options;
  OPTIONS* saved = g_options;
  g_options = &options;
  std::unique_ptr<FONT> f1 = MakeFont(false), f2 = MakeFont(true), big = MakeFont(true, 2048);
  // Without "Do not interpolate compatible outlines": the matcher's result,
  // mark 0, its area between the two.
  BLEND_FONTS_SETTINGS s;
  s.doNotInterpolateCompatible = 0;
  std::unique_ptr<FONT> d(BlendFonts(f1.get(), f2.get(), nullptr, s, nullptr, nullptr).created);
  const double a1 = Area(*f1->GlyphByName("S")), a2 = Area(*f2->GlyphByName("S")), am = Area(*d->GlyphByName("S"));
  EXPECT_EQ(d->GlyphByName("S")->mark, 0);
  EXPECT_GT(std::fabs(am), std::min(std::fabs(a1), std::fabs(a2)));
  EXPECT_LT(std::fabs(am), std::max(std::fabs(a1), std::fabs(a2)));

  // A 2048-unit second font is brought to the first font's units.
  s.doNotInterpolateCompatible = 1;
  std::unique_ptr<FONT> e(BlendFonts(f1.get(), big.get(), nullptr, s, nullptr, nullptr).created);
  // The same blend with the second font at 1000 units serves as reference. One unit of difference
  // is allowed for rounding to 2048 units and back.
  std::unique_ptr<FONT> e0(BlendFonts(f1.get(), f2.get(), nullptr, s, nullptr, nullptr).created);
  EXPECT_EQ(e->info.upm, 1000);
  const GLYPH* g = e->GlyphByName("H");
  const GLYPH* g0 = e0->GlyphByName("H");
  ASSERT_EQ(g->count, g0->count);
  for (int i = 0; i < g->count; ++i) {
    EXPECT_NEAR(g->GetNode(i)->Point(0, 0, 1).x, g0->GetNode(i)->Point(0, 0, 1).x, 1);
    EXPECT_NEAR(g->GetNode(i)->Point(0, 0, 1).y, g0->GetNode(i)->Point(0, 0, 1).y, 1);
  }
  EXPECT_NEAR(g->metrics[0].x, g0->metrics[0].x, 1);
  // Components too: their offsets and advances come to the first font's units.
  const GLYPH* comp = e->GlyphByName("aacute");
  ASSERT_TRUE(comp && comp->components && comp->components->count == 2);
  // 160 is stored as 328 at 2048 units and comes back as about 160.2; halfway from 100 that is
  // 130.
  EXPECT_EQ(comp->components->items[1].shift[0].x, 130);
  EXPECT_EQ(comp->metrics[0].x, 600);

  // An existing destination with "l" and "S" selected: only they change, and
  // "l", not matched, keeps its old outline.
  std::unique_ptr<FONT> dest = MakeFont(false);
  // The destination is changed in place, so the old outlines are saved as text before the call.
  const std::vector<std::string> oldL = font_outlines::Write(*dest->GlyphByName("l"));
  const std::vector<std::string> oldO = font_outlines::Write(*dest->GlyphByName("o"));
  // One flag per glyph, set by the glyph's index in the destination.
  std::vector<bool> filter(size_t(dest->GlyphCount()), false);
  int32 l = -1, S = -1;
  dest->FindGlyph("l", &l, true);
  dest->FindGlyph("S", &S, true);
  filter[size_t(l)] = filter[size_t(S)] = true;
  BLEND_FONTS_RESULT r = BlendFonts(f1.get(), f2.get(), dest.get(), s, &filter, nullptr);
  // With a destination given in this mode no new font is made, and the test still owns the one it
  // passed.
  EXPECT_EQ(r.created, nullptr);
  EXPECT_TRUE(r.unmatched);
  EXPECT_EQ(font_outlines::Write(*dest->GlyphByName("l")), oldL);
  EXPECT_EQ(font_outlines::Write(*dest->GlyphByName("o")), oldO);
  EXPECT_EQ(dest->GlyphByName("S")->mark, 100);
  EXPECT_EQ(dest->GlyphByName("o")->mark, 0);
  // A null mask, together with mark 0, shows that the unselected glyph was not processed at all.
  EXPECT_EQ(dest->GlyphByName("o")->mask, nullptr);
  // An empty filter lets nothing through.
  std::vector<bool> none(size_t(dest->GlyphCount()), false);
  std::unique_ptr<FONT> dest2 = MakeFont(false);
  EXPECT_EQ(BlendFonts(f1.get(), f2.get(), dest2.get(), s, &none, nullptr).blended, 0);
  // Cancelling after the first glyph keeps that glyph.
  int calls = 0;
  // The first call already returns false, since 1 < 1 does not hold. One glyph in the result means
  // the callback runs after a glyph has been added.
  std::unique_ptr<FONT> c(BlendFonts(f1.get(), f2.get(), nullptr, s, nullptr, [&calls](int) { return ++calls < 1; }).created);
  EXPECT_EQ(c->GlyphCount(), 1);
  g_options = saved;
}

TEST(BlendFonts, BuildsTheMultipleMasterFont) {
  OPTIONS options;
  OPTIONS* saved = g_options;
  g_options = &options;
  std::unique_ptr<FONT> f1 = MakeFont(false), f2 = MakeFont(true);
  BLEND_FONTS_SETTINGS s;
  s.mode = 1;
  s.axisName = "Width";
  // The first font is also passed as destination, yet mode 1 still returns a new font. The first
  // font's glyphs are read again below as the expected values for master 0.
  BLEND_FONTS_RESULT r = BlendFonts(f1.get(), f2.get(), f1.get(), s, nullptr, nullptr);
  std::unique_ptr<FONT> d = std::move(r.created);
  ASSERT_NE(d, nullptr);
  ASSERT_NE(d->axis, nullptr);
  EXPECT_EQ(d->axis->axisCount, 1);
  EXPECT_STREQ(d->axis->axes[0]->name, "Width");
  EXPECT_STREQ(d->info.family_name.get(), "DejaVu SansMM");
  EXPECT_STREQ(d->info.font_name.get(), "DejaVuSansMM");
  for (const char* n : {"a", "o", "H", "S"}) {
    const GLYPH* g = d->GlyphByName(n);
    ASSERT_NE(g, nullptr) << n;
    ASSERT_EQ(g->masters, 2);
    const GLYPH* a = f1->GlyphByName(n);
    const GLYPH* b = f2->GlyphByName(n);
    // One-master copies, because Area measures only master 0. Comparing areas within 0.5 % leaves
    // the node structure of the result free to differ from the sources.
    GLYPH m0(g, 0, nullptr), m1(g, 1, nullptr);
    EXPECT_NEAR(Area(m0), Area(*a), 0.005 * std::fabs(Area(*a))) << n;
    EXPECT_NEAR(Area(m1), Area(*b), 0.005 * std::fabs(Area(*b))) << n;
    // Nothing is blended here: each master keeps the advance of its own source font.
    EXPECT_EQ(g->metrics[0].x, 600);
    EXPECT_EQ(g->metrics[1].x, 640);
  }
  const GLYPH* comp = d->GlyphByName("aacute");
  ASSERT_NE(comp, nullptr);
  ASSERT_NE(comp->components, nullptr);
  // The index of shift is the master, so each source's accent offset is kept separately.
  EXPECT_EQ(comp->components->items[1].shift[0].x, 100);
  EXPECT_EQ(comp->components->items[1].shift[1].x, 160);
  g_options = saved;
}
