// The converter's metrics table: a fresh table, the conversion from font
// units, TrueType fonts against fontTools, Type 1 programs, and kerning
// written back into a TrueType font.
#include "converter/formats/metricstable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "converter/formats/t1program.h"
#include "formats/truetype/ttf_file.h"
#include "formats/truetype/ttf_font.h"
#include "formats/truetype/ttf_glyf.h"
#include "formats/truetype/ttf_head.h"
#include "formats/truetype/ttf_hhea.h"
#include "formats/truetype/ttf_kern.h"
#include "formats/truetype/ttf_post.h"
#include "tests/converter/formats/t1test_util.h"

using cvt::METRICS_TABLE;

namespace {

std::unique_ptr<TTF> ReadTrueType(const std::string& path) {
  TTF_FILE_PC file(path.c_str(), TTF_OPEN_READ);
  // The function returns a value, so ASSERT cannot be used here: it would return without one.
  EXPECT_GE(file.state, 0) << path;
  auto font = std::make_unique<TTF>(0);
  font->ReadFrom(&file);
  EXPECT_EQ(font->error, 0) << path;
  return font;
}

// A small font: 2048 units per em, three glyphs.
std::unique_ptr<TTF> SmallFont() {
  auto font = std::make_unique<TTF>(0);
  font->NewFont();
  font->Head()->unitsPerEm = 2048;
  font->Head()->yMin = -410;
  font->Glyf()->CreateGlyphs(3);
  for (int i = 0; i < 3; i++) {
    font->Glyf()->Glyph(i)->postName.emplace();
    // ".notdef" sits at index 1, so a search that finds it there cannot be confused with one that
    // just answers the first glyph.
    font->Glyf()->Glyph(i)->postName->SetName(i == 0 ? "A" : i == 1 ? ".notdef" : "B");
  }
  font->Glyf()->Glyph(1)->advanceWidth = 1229;
  return font;
}

TEST(MetricsTable, FreshTable) {
  METRICS_TABLE t;
  EXPECT_EQ(t.unitsPerEm, 1000);
  EXPECT_EQ(t.ascender, 700);
  EXPECT_EQ(t.descender, -200);
  EXPECT_TRUE(t.glyphs.empty());
  EXPECT_EQ(t.CountKernPairs(), 0);
  EXPECT_EQ(t.FindGlyph("A"), -1);
  EXPECT_EQ(t.firstCode, -1);
  // Access beyond the count grows the list with empty entries.
  t.Entry(3).width = 5;
  ASSERT_EQ(t.glyphs.size(), 4u);
  EXPECT_EQ(t.glyphs[2].width, 0);
  EXPECT_EQ(t.glyphs[2].Name(), nullptr);
}

TEST(MetricsTable, FillFromTrueTypeScalesAndGrows) {
  auto font = SmallFont();
  auto owned = std::make_unique<kernTABLE>(font.get());
  kernTABLE* kern = owned.get();
  kern->ResetState();
  // The first argument is the number of the subtable, then come left glyph, right glyph and value
  // in font units.
  kern->SetPair(0, 1, 2, -102);
  kern->SetPair(0, 5, 1, 40);  // left glyph beyond the glyph count
  ASSERT_NE(font->AddTableOfKind(TTK_kern, std::move(owned)), 0);
  METRICS_TABLE t;
  // Bit 1 asks for the font-wide values, which need 'hhea', bit 2 for the glyphs and bit 4 for the
  // kerning.
  ASSERT_EQ(t.FillFromTrueType(*font, 1 | 2 | 4), 0);
  EXPECT_EQ(t.unitsPerEm, 2048);
  EXPECT_EQ(t.bbox[1], -200);  // -410 x 1000 / 2048 = -200.2
  // The font has three glyphs; the pair with left glyph 5 makes the list grow to six. The entries
  // added have no name and a width of 0.
  ASSERT_EQ(t.glyphs.size(), 6u);
  EXPECT_EQ(t.glyphs[1].width, 600);  // 600.1
  ASSERT_EQ(t.glyphs[1].kerning.size(), 1u);
  EXPECT_EQ(t.glyphs[1].kerning[0].right, 2);
  EXPECT_EQ(t.glyphs[1].kerning[0].value, -50);  // -49.8
  EXPECT_EQ(t.glyphs[4].Name(), nullptr);
  EXPECT_EQ(t.glyphs[5].width, 0);
  ASSERT_EQ(t.glyphs[5].kerning.size(), 1u);
  EXPECT_EQ(t.glyphs[5].kerning[0].value, 20);  // 19.53
  EXPECT_EQ(t.FindGlyph(".notdef"), 1);
  EXPECT_EQ(t.CountKernPairs(), 2);

  // Keeping the entries needs the same count; kerning needs the glyphs.
  METRICS_TABLE keep;
  // Asking for entry 1 makes two entries, one short of the font's three. Entry 2 below makes the
  // counts agree.
  keep.Entry(1);
  EXPECT_EQ(keep.FillFromTrueType(*font, 2 | cvt::METRICS_KEEP_ENTRIES), -1);
  keep.Entry(2);
  EXPECT_EQ(keep.FillFromTrueType(*font, 2 | cvt::METRICS_KEEP_ENTRIES), 0);
  // A new table has no glyphs, so kerning on its own is refused.
  EXPECT_EQ(METRICS_TABLE().FillFromTrueType(*font, 4), -1);
  // Done last, because it changes the font that the checks above share.
  font->RemoveTableOfKind(TTK_hhea);
  EXPECT_EQ(METRICS_TABLE().FillFromTrueType(*font, 1), -1);
}

TEST(MetricsTable, FillFromTrueTypeAgreesWithFontTools) {
  // The script rounds as the table is expected to, to the nearest with exact halves going down:
  // -49.8 gives -50 and 19.5 gives 19. It also strips the # and number that fontTools adds to tell
  // repeated glyph names apart.
  const char* script =
      "import sys, math, re\n"
      "from fontTools.ttLib import TTFont\n"
      "f = TTFont(sys.argv[1])\n"
      "upm = f['head'].unitsPerEm\n"
      "r = lambda v: int(math.ceil(v * 1000 / upm - 0.5))\n"
      "order = f.getGlyphOrder()\n"
      "for name in order: print('G', re.sub('#[0-9]+$', '', name), r(f['hmtx'][name][0]))\n"
      "for t in f['kern'].kernTables:\n"
      "    for (a, b), v in t.kernTable.items(): print('K', f.getGlyphID(a), f.getGlyphID(b), r(v))\n"
      "h = f['hhea']\n"
      "print('V', r(h.ascent), r(h.descent), r(h.lineGap), r(h.advanceWidthMax))\n";
  for (const std::string path : {sysfiles::kDejaVuSans, sysfiles::kLiberationSerif}) {
    SCOPED_TRACE(path);
    auto font = ReadTrueType(path);
    METRICS_TABLE t;
    ASSERT_EQ(t.FillFromTrueType(*font, 1 | 2 | 4), 0);
    const auto r = oracle::Python(script, {path});
    ASSERT_EQ(r.status, 0);
    // The G lines come in glyph order, so this counter is the glyph index.
    size_t g = 0;
    std::map<int32, std::vector<std::pair<int32, int32>>> pairs;
    for (const std::string& line : t1test::Lines(r.out)) {
      std::istringstream in(line);
      std::string kind;
      in >> kind;
      if (kind == "G") {
        std::string name;
        int32 width;
        in >> name >> width;
        // Stops before the index below could run past the list.
        ASSERT_LT(g, t.glyphs.size());
        EXPECT_EQ(t.glyphs[g].name, name) << g;
        EXPECT_EQ(t.glyphs[g].width, width) << name;
        g++;
      } else if (kind == "K") {
        int32 a, b, v;
        in >> a >> b >> v;
        pairs[a].emplace_back(b, v);
      } else if (kind == "V") {
        int32 asc, desc, gap, maxw;
        in >> asc >> desc >> gap >> maxw;
        EXPECT_EQ(t.ascender, asc);
        EXPECT_EQ(t.descender, desc);
        EXPECT_EQ(t.leading, gap);
        EXPECT_EQ(t.maxWidth, maxw);
      }
    }
    EXPECT_EQ(g, t.glyphs.size());
    ASSERT_FALSE(pairs.empty());
    int32 total = 0;
    for (const auto& [left, list] : pairs) {
      std::vector<std::pair<int32, int32>> ours;
      for (const auto& p : t.glyphs[size_t(left)].kerning) ours.emplace_back(p.right, p.value);
      // Compares the lists in order, so the pairs must also come in the sequence of the font's
      // table.
      EXPECT_EQ(ours, list) << left;
      total += int32(list.size());
    }
    // The loop looks just at left glyphs that fontTools lists; the total catches pairs stored
    // under others.
    EXPECT_EQ(t.CountKernPairs(), total);
  }
}

TEST(MetricsTable, ApplyKerningToTrueType) {
  METRICS_TABLE t;
  t.Entry(0).kerning.push_back({2, -50});
  t.Entry(2).kerning.push_back({0, 30});
  t.Entry(2).kerning.push_back({0, 35});  // the same pair again: updated
  // A font without 'kern' gets one.
  auto font = SmallFont();
  ASSERT_EQ(t.ApplyKerningToTrueType(*font), 0);
  auto* kern = dynamic_cast<kernTABLE*>(font->GetTable(TTK_kern));
  ASSERT_NE(kern, nullptr);
  ASSERT_EQ(kern->SubtableCount(), 1);
  // Three entries went in, but the repeated pair is stored once with its later value: 35 gives 72,
  // where 30 would have given 61.
  ASSERT_EQ(kern->Subtable(0)->pairs.size(), 2u);
  EXPECT_EQ(kern->Subtable(0)->FindPair(0, 2)->value, -102);  // 2048 x 0.001 x -50 = -102.4
  EXPECT_EQ(kern->Subtable(0)->FindPair(2, 0)->value, 72);    // 71.68
  // A font that has pairs is refused and left alone.
  METRICS_TABLE other;
  other.Entry(1).kerning.push_back({1, 10});
  EXPECT_EQ(other.ApplyKerningToTrueType(*font), -1);
  EXPECT_EQ(kern->Subtable(0)->pairs.size(), 2u);
  // The refusal comes before anything is added, so the new pair is not there either.
  EXPECT_EQ(kern->Subtable(0)->FindPair(1, 1), nullptr);
  // An empty 'kern' table is filled.
  auto second = SmallFont();
  auto empty = std::make_unique<kernTABLE>(second.get());
  empty->ResetState();
  // Taken before the move, so that the check below can show the same table was filled and not
  // replaced.
  kernTABLE* kept = empty.get();
  ASSERT_NE(second->AddTableOfKind(TTK_kern, std::move(empty)), 0);
  ASSERT_EQ(t.ApplyKerningToTrueType(*second), 0);
  EXPECT_EQ(second->GetTable(TTK_kern), kept);
  EXPECT_EQ(kept->Subtable(0)->pairs.size(), 2u);
}

TEST(MetricsTable, FillFromType1) {
  t1test::LoadTables();
  cvt::T1_PROGRAM p;
  ASSERT_EQ(p.Read(sysfiles::Urw("NimbusSans-Regular", sysfiles::URW::kPfb), false), 0);
  ASSERT_EQ(p.Measure(), 0);
  METRICS_TABLE t;
  // Differs from the default of 700, which shows that FillFromType1 leaves the ascender as it was.
  t.ascender = 750;
  ASSERT_EQ(t.FillFromType1(p), 0);
  ASSERT_EQ(t.glyphs.size(), p.glyphs.size());
  EXPECT_EQ(t.ascender, 750);
  EXPECT_EQ(t.bbox[0], p.xMin);
  EXPECT_EQ(t.bbox[3], p.yMax);
  const int32 a = t.FindGlyph("A");
  ASSERT_GE(a, 0);
  EXPECT_EQ(t.glyphs[size_t(a)].width, 667);
  // The table counts glyphs from 0 and the program counts them from 1.
  EXPECT_EQ(a + 1, p.FindGlyph("A"));
}

}  // namespace
