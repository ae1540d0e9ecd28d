/*
 * Builds small fonts in memory, constructs FONTMETRICS records from them and compares widths,
 * boxes, kerning, encoding and master values with numbers worked out by hand; the first test
 * covers keyword lookup and the pair list of GLYPHMETRICS without a font. Local helpers make
 * glyphs with a known box and attach kerning pairs, and Put places the glyphs in the font. Glyphs,
 * options and chart mode are set before a record is constructed, because that is when they are
 * read. The last test sends a dump of a real font down the same path and compares the result with
 * its AFM data.
 */
#include "model/fontmetrics.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "model/font.h"
#include "model/font_fixture.h"
#include "model/glyph.h"
#include "tests/support/process.h"
#include "tests/support/system_files.h"

using namespace fonttest;

namespace {

// Two opposite corners are enough to give the outline a known box, so one move and one line will
// do. Every master gets the same points; a test that needs differing advances sets the metrics
// afterwards.
GLYPH* Boxed(const char* name, int16 width, int x0, int y0, int x1, int y1, int masters = 1) {
  GLYPH* g = MakeGlyph(name, {}, masters, width);
  const std::vector<SPOINT> a(size_t(masters), SPOINT{int16(x0), int16(y0)});
  const std::vector<SPOINT> b(size_t(masters), SPOINT{int16(x1), int16(y1)});
  AddNode(g, nMOVE, a);
  AddNode(g, nLINE, b);
  return g;
}

// Glyph indexes and values sit in two parallel lists, so both must grow together. One element of
// kernValues spans g->masters numbers, and values must hold at least that many: a two-master glyph
// takes {-10, -30}. The index is stored unchecked, so a pair may name a glyph that joins the font
// later.
void Kern(GLYPH* g, int32 right, std::vector<int16> values) {
  if (!g->kernValues) g->kernValues = std::make_unique<EXARRAY<int16>>(g->masters);
  g->kernGlyphs.Append(&right, 1);
  g->kernValues->Append(values.data(), 1);
}

std::tuple<int, int, int, int> Box(const SRECT& r) { return {r.xmin, r.ymin, r.xmax, r.ymax}; }

}  // namespace

TEST(FontMetrics, KeywordsAndKerningPairs) {
  // Case is ignored but the whole word must match, so KPXY is not taken for KPX. Empty and null
  // text both give -1.
  EXPECT_EQ(FONTMETRICS::FindAfmKeyword("kpx"), 27);
  EXPECT_EQ(FONTMETRICS::FindAfmKeyword("KPX"), 27);
  EXPECT_EQ(FONTMETRICS::FindAfmKeyword("StartFontMetrics"), 6);
  EXPECT_EQ(FONTMETRICS::FindAfmKeyword(";"), 36);
  EXPECT_EQ(FONTMETRICS::FindAfmKeyword("EndDirection"), 53);
  EXPECT_EQ(FONTMETRICS::FindAfmKeyword("KPXY"), -1);
  EXPECT_EQ(FONTMETRICS::FindAfmKeyword(""), -1);
  EXPECT_EQ(FONTMETRICS::FindAfmKeyword(nullptr), -1);

  GLYPHMETRICS g;
  // Zero means no pair, so with nothing stored for glyph 3 this call must not allocate. Of the two
  // values set next, the second replaces the first instead of adding an entry.
  g.SetKernPair(3, 0);
  EXPECT_EQ(g.kerning.count, 0);
  EXPECT_EQ(g.kerning.items, nullptr);
  g.SetKernPair(3, -40);
  g.SetKernPair(3, -45);
  EXPECT_EQ(g.FindKernPair(3), 0);
  EXPECT_EQ(g.kerning.items[0].value, -45);
  g.SetKernPair(3, 0);  // the only pair: the storage goes
  EXPECT_EQ(g.kerning.count, 0);
  EXPECT_EQ(g.kerning.items, nullptr);
  // The value is i + 1 because glyph 0 would otherwise get zero and no pair. Clearing glyphs 0 to
  // 16 leaves 17, 18 and 19, so glyph 19 is found at position 2.
  for (int i = 0; i < 20; ++i) g.SetKernPair(i, i + 1);
  for (int i = 0; i < 17; ++i) g.SetKernPair(i, 0);
  EXPECT_EQ(g.kerning.count, 3);
  EXPECT_EQ(g.kerning.capacity, 8);  // shrunk to a step multiple
  EXPECT_EQ(g.FindKernPair(19), 2);
  EXPECT_EQ(g.FindKernPair(0), -1);
}

TEST(FontMetrics, ScaledToAThousandUnits) {
  Tables tables;
  FONT f;
  f.info.upm = 2048;
  f.ttinfo.head_units_per_em = 2048;
  f.info.blue_values_num = 2;
  f.masterSet.masters[0].blue_values[0] = -15;
  f.masterSet.masters[0].blue_values[1] = 5;  // 2.44 -> 2
  f.masterSet.masters[0].x_height = 1024;
  SetString(&f.info.font_name, "Test-Regular");
  // Each number is multiplied by 1000 / 2048 and rounded to the nearest: 1024 gives 500, -5 gives
  // -2.44 and so -2, 1229 gives 600.1 and 1434 gives 700.2.
  GLYPH* a = Boxed("A", 1024, -5, 0, 1229, 1434);
  Kern(a, 1, {-41});  // -20.02 -> -20
  Kern(a, 2, {0});
  Put(f, a);
  Put(f, Boxed("B", 1229, 0, 0, 1000, 1434));
  Put(f, MakeGlyph("space", {}, 1, 512));
  FONTMETRICS fm(&f, nullptr, false);
  EXPECT_EQ(fm.upm, 2048);  // the copied information keeps the font's
  ASSERT_EQ(fm.GlyphCount(), 3);
  EXPECT_STREQ(fm.glyphs[0]->name.get(), "A");
  EXPECT_EQ(fm.glyphs[0]->width, 500);
  EXPECT_EQ(Box(fm.glyphs[0]->bbox), std::make_tuple(-2, 0, 600, 700));
  EXPECT_EQ(Box(fm.glyphs[2]->bbox), std::make_tuple(0, 0, 0, 0));
  EXPECT_EQ(fm.master.blue_values[0], -7);
  EXPECT_EQ(fm.master.blue_values[1], 2);
  EXPECT_EQ(fm.master.x_height, 500);
  EXPECT_EQ(fm.master.bbox[0], -2);
  EXPECT_EQ(fm.master.bbox[3], 700);
  // Pairs come over as the font has them, zero values included.
  ASSERT_EQ(fm.glyphs[0]->kerning.count, 2);
  EXPECT_EQ(fm.glyphs[0]->kerning.items[0].glyph, 1);
  EXPECT_EQ(fm.glyphs[0]->kerning.items[0].value, -20);
  EXPECT_STREQ(fm.weight.get(), "normal");

  // The Windows ascent and descent as the vertical size, when asked for.
  tables.Options().exportSettings.T1UseOS2 = 1;
  f.ttinfo.os2_us_win_ascent = 2100;
  f.ttinfo.os2_us_win_descent = 500;
  // A second record is built because the first was filled before the option was set. The descent
  // is positive in the font but becomes the bottom of the box, hence the change of sign.
  FONTMETRICS tall(&f, nullptr, false);
  EXPECT_EQ(tall.master.bbox[3], 1025);  // 1025.4
  EXPECT_EQ(tall.master.bbox[1], -244);  // 244.1

  // A font whose only glyph has no outline.
  FONT e;
  Put(e, MakeGlyph("space"));
  FONTMETRICS em(&e, nullptr, false);
  // With nothing to measure, the box must come out as zeros and not as the inverted limits of an
  // empty rectangle.
  EXPECT_EQ(em.master.bbox[0], 0);
  EXPECT_EQ(em.master.bbox[2], 0);
}

TEST(FontMetrics, EncodingFollowsTheChart) {
  Tables tables;
  FONT f;
  Put(f, Boxed("A", 600, 0, 0, 600, 700));
  Put(f, Boxed("uni0416", 600, 0, 0, 600, 700));
  f.glyphs->At(2);  // an empty slot
  Put(f, Boxed("Q", 600, 0, 0, 600, 700));
  f.UpdateCellMap();
  FONTMETRICS enc(&f, nullptr, false);
  EXPECT_EQ(enc.GlyphCount(), 3);  // the empty slot makes no entry
  EXPECT_EQ(enc.encodingId, 1);
  EXPECT_STREQ(enc.encoding.GetName(65), "A");
  EXPECT_STREQ(enc.encoding.GetName(66), "B");  // a copy of the font's encoding
  // The glyph-order chart names what the codes reach.
  f.chartMode = kChartGlyphOrder;
  f.UpdateCellMap();
  FONTMETRICS order(&f, nullptr, false);
  EXPECT_EQ(order.encodingId, 0);
  for (int c = 0; c < 256; ++c) {
    // The font's own lookup supplies the expected name for all 256 codes. A code that reaches no
    // glyph must have a null name, not one carried over from the font's encoding.
    const int32 g = f.GlyphOfCode(c);
    const GLYPH* glyph = f.GetGlyph(g);
    if (glyph)
      EXPECT_STREQ(order.encoding.GetName(c), glyph->GetName()) << c;
    else
      EXPECT_EQ(order.encoding.GetName(c), nullptr) << c;
  }
}

TEST(FontMetrics, AnInstanceOfTwoMasters) {
  Tables tables;
  FONT f;
  f.axis->AddAxis("weight");
  SetString(&f.info.font_name, "Mm");
  SetString(&f.info.full_name, "Mm");
  GLYPH* a = Boxed("A", 0, 0, 0, 600, 700, 2);
  a->metrics[1].x = 800;
  Kern(a, 0, {-10, -30});
  Put(f, a);
  WEIGHTVECTOR wv;
  double design[4] = {500, 0, 0, 0};
  // Design position 500 weighs both masters equally: widths 400 and 800 give 600, and pair values
  // -10 and -30 give -20.
  f.axis->GetWeightVector(design, &wv);
  a->metrics[0].x = 400;
  FONTMETRICS fm(&f, &wv, true);
  EXPECT_EQ(fm.glyphs[0]->width, 600);
  EXPECT_EQ(fm.glyphs[0]->kerning.items[0].value, -20);
  EXPECT_NE(std::string(fm.font_name.get()), "Mm");  // named after the instance
  // Searching backwards from position 0 can only match at the start, so this tests for the prefix.
  EXPECT_EQ(std::string(fm.font_name.get()).rfind("Mm_", 0), 0u);
}

TEST(FontMetrics, GlyphListForATemporaryFont) {
  Tables tables;
  FONT f;
  Put(f, Boxed("A", 600, 0, 0, 600, 700));
  Put(f, Boxed("B", 620, 0, 0, 500, 700));
  // Entries follow the list's order, not the font's. The font holds only glyphs 0 and 1, so index
  // 3 becomes a .notdef entry of width 500, followed by B and A.
  const int32 list[] = {3, 1, 0};
  FONTMETRICS fm(&f, nullptr, list);
  ASSERT_EQ(fm.GlyphCount(), 3);
  EXPECT_STREQ(fm.glyphs[0]->name.get(), ".notdef");
  EXPECT_EQ(fm.glyphs[0]->width, 500);
  EXPECT_EQ(fm.glyphs[1]->width, 620);
  EXPECT_EQ(fm.glyphs[2]->width, 600);
  EXPECT_EQ(fm.glyphs[1]->kerning.count, 0);
}

// NimbusSans-Regular's glyphs, with the kerning pairs of its AFM file: the
// record's widths, boxes (control boxes, as URW's AFM files give them) and
// pairs equal the AFM's. Glyphs without a name and pairs of value 0 (which
// no metrics file carries) are left out of the comparison; glyphs without
// outline have the box (0, 0, 0, 0).
TEST(FontMetrics, UrwFontAgainstItsAfmAndFontTools) {
  Tables tables;
  const testproc::RESULT run =
      testproc::Python({std::string(KORVANE_SOURCE_DIR) + "/tests/model/metrics_oracle.py",
                        sysfiles::kNimbusSansOtf, sysfiles::kNimbusSansAfm});
  const std::string text = run.status == 0 ? run.out : std::string();
  ASSERT_FALSE(text.empty()) << "Python with fontTools and the URW fonts are needed";
  FONT f;
  std::map<std::string, std::tuple<int, int, int, int>> boxes;
  std::map<std::string, int> wx;
  std::set<std::tuple<std::string, std::string, int>> kpx;
  std::istringstream in(text);
  std::string line;
  GLYPH* g = nullptr;
  // Each line starts with a tag. A glyph line opens a glyph, N lines add its nodes and end puts it
  // in the font; wx and kpx lines look glyphs up by name, so they must come after the end of the
  // glyphs they mention.
  while (std::getline(in, line)) {
    std::istringstream ls(line);
    std::string tag;
    ls >> tag;
    if (tag == "glyph") {
      std::string n;
      ls >> n;
      g = MakeGlyph(n.c_str(), {}, 1, 0);
    } else if (tag == "N") {
      AddDumpNode(g, ls);
    } else if (tag == "end") {
      Put(f, g);
    } else if (tag == "wx") {
      std::string n;
      int w, x0, y0, x1, y1;
      ls >> n >> w >> x0 >> y0 >> x1 >> y1;
      wx[n] = w;
      GLYPH* glyph = f.GlyphByName(n.c_str());
      ASSERT_NE(glyph, nullptr) << n;
      glyph->metrics[0].x = int16(w);
      boxes[n] = glyph->count > 0 ? std::make_tuple(x0, y0, x1, y1) : std::make_tuple(0, 0, 0, 0);
    } else if (tag == "kpx") {
      std::string l, r;
      int v;
      ls >> l >> r >> v;
      int32 li, ri;
      ASSERT_TRUE(f.FindGlyph(l.c_str(), &li, true) && f.FindGlyph(r.c_str(), &ri, true));
      Kern(f.GetGlyph(li), ri, {int16(v)});
      if (v != 0) kpx.insert({l, r, v});
    }
  }
  // Guards against a dump with few or no pairs, which would let the comparison below pass while
  // proving little.
  ASSERT_GT(kpx.size(), 3000u);
  // An unnamed glyph and a zero pair, as a font can hold them.
  Put(f, MakeGlyph(nullptr, {}, 1, 10));
  Kern(f.GetGlyph(1), 2, {0});

  FONTMETRICS fm(&f, nullptr, false);
  ASSERT_EQ(fm.GlyphCount(), f.GlyphCount());
  std::set<std::tuple<std::string, std::string, int>> pairs;
  int compared = 0;
  for (int i = 0; i < fm.GlyphCount(); ++i) {
    const GLYPHMETRICS* e = fm.glyphs[i].get();
    if (!e->name) continue;
    const std::string name = e->name.get();
    // The check must precede the lookups below, since operator[] on a map would quietly insert
    // zeros for an unknown name.
    ASSERT_TRUE(wx.count(name)) << name;
    EXPECT_EQ(Box(e->bbox), boxes[name]) << name;
    EXPECT_EQ(e->width, wx[name]) << name;
    ++compared;
    for (int k = 0; k < e->kerning.count; ++k) {
      const METRICSKERNPAIR& p = e->kerning.items[k];
      // A pair refers to its right glyph by position in the record, so the range is checked before
      // that position is used as an index.
      ASSERT_GE(p.glyph, 0);
      ASSERT_LT(p.glyph, fm.GlyphCount());
      const char* right = fm.glyphs[p.glyph]->name.get();
      if (p.value != 0 && right) pairs.insert({name, right, p.value});
    }
  }
  EXPECT_EQ(compared, int(wx.size()));
  // Comparing whole sets catches missing pairs as well as extra ones.
  EXPECT_EQ(pairs, kpx);
}
