/*
 * Exercises the measurements a font takes from its own outlines and hints: heights, alignment
 * zones, stem snaps and the pixel sizes tied to stems. Most tests put boxes with known tops and
 * bottoms into a FONT, run the measuring call and compare the master's numbers with values worked
 * out by hand. Zone and snap values are kept per master while their counts sit in the shared info
 * record, so a change of count reaches all masters. The last test takes its outlines and expected
 * figures from a Python script instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "model/font.h"
#include "model/font_fixture.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/ttinfo.h"
#include "tests/support/process.h"
#include "tests/support/system_files.h"

using namespace fonttest;

namespace {

// A glyph whose outline is a box from (0, bottom) to (100, top) in every
// master, shifted up by `rise` per master.
GLYPH* BoxGlyph(const char* name, int bottom, int top, int masters = 1, int rise = 0) {
  GLYPH* g = MakeGlyph(name, {}, masters, 300);
  auto pts = [&](int x, int y) {
    std::vector<SPOINT> p;
    for (int m = 0; m < masters; ++m) p.push_back(SPOINT(int16(x), int16(y + m * rise)));
    return p;
  };
  AddNode(g, nMOVE, pts(0, bottom));
  AddNode(g, nLINE, pts(100, bottom));
  AddNode(g, nLINE, pts(100, top));
  AddNode(g, nLINE, pts(0, top));
  return g;
}

// Cuts the fixed array down to its used part. The count is the same for all masters, and entries
// beyond it carry no zone.
std::vector<int> Blues(const FONT& f, int m) {
  return std::vector<int>(f.masterSet.masters[m].blue_values,
                          f.masterSet.masters[m].blue_values + f.info.blue_values_num);
}
std::vector<int> Others(const FONT& f, int m) {
  return std::vector<int>(f.masterSet.masters[m].other_blues,
                          f.masterSet.masters[m].other_blues + f.info.other_blues_num);
}

}  // namespace

TEST(FontDimensions, AutoDimensionsTakeTheExtremesOfTheirGlyphs) {
  // The mask picks what is measured: 0x1 | 0x2 covers ascender and descender, 0xC x-height and cap
  // height. The furthest glyph wins, so 735 beats 720, and the low K with its top at 40 leaves the
  // cap height at 650.
  Tables tables;
  FONT f;
  Put(f, BoxGlyph("b", 0, 720));
  Put(f, BoxGlyph("d", -5, 735));
  Put(f, BoxGlyph("p", -210, 480));
  Put(f, BoxGlyph("x", 0, 470));
  Put(f, BoxGlyph("H", 0, 650));
  Put(f, MakeGlyph("I"));  // no nodes: does not count
  Put(f, BoxGlyph("K", 10, 40));
  f.modified = 0;
  f.AutoDimensions(0, 0x1 | 0x2);
  EXPECT_EQ(f.masterSet.masters[0].ascender, 735);
  EXPECT_EQ(f.masterSet.masters[0].descender, -210);
  EXPECT_EQ(f.masterSet.masters[0].x_height, 500);  // not asked for
  EXPECT_EQ(f.modified, 1);
  f.AutoDimensions(0, 0xC);
  EXPECT_EQ(f.masterSet.masters[0].x_height, 470);
  EXPECT_EQ(f.masterSet.masters[0].cap_height, 650);

  // Nothing on the right side of the baseline leaves the value.
  FONT g;
  Put(g, BoxGlyph("q", 10, 400));
  g.modified = 0;
  g.AutoDimensions(0, 0xF);
  // -200 and 700 are the defaults of a new master, so they show that nothing was written.
  EXPECT_EQ(g.masterSet.masters[0].descender, -200);
  EXPECT_EQ(g.masterSet.masters[0].ascender, 700);
  EXPECT_EQ(g.modified, 0);
}

TEST(FontDimensions, ZonesFromRoundAndFlatLetters) {
  Tables tables;
  FONT f;
  // Flat letters give the zone edge and round ones the overshoot: H 700 with O 712, x 500 with o
  // 510, the baseline 0 with -12. Below the baseline, p -220 pairs with g -232 and goes to the
  // other list.
  Put(f, BoxGlyph("O", -12, 712));
  Put(f, BoxGlyph("H", 0, 700));
  Put(f, BoxGlyph("x", 0, 500));
  Put(f, BoxGlyph("o", -12, 510));
  Put(f, BoxGlyph("p", -220, 500));
  Put(f, BoxGlyph("g", -232, 500));
  Put(f, BoxGlyph("U", -40, 700));  // below -30: not a baseline overshoot
  f.AutoZones(0);
  EXPECT_EQ(Blues(f, 0), (std::vector<int>{-12, 0, 500, 510, 700, 712}));
  EXPECT_EQ(Others(f, 0), (std::vector<int>{-232, -220}));
  EXPECT_EQ(f.modified, 1);

  // Present zones stay; other blues are not added beside them.
  f.info.other_blues_num = 0;
  // Planted to expose a rebuild: freshly computed zones would start with -12 again.
  f.masterSet.masters[0].blue_values[0] = -99;
  f.AutoZones(0);
  EXPECT_EQ(f.masterSet.masters[0].blue_values[0], -99);
  EXPECT_EQ(f.info.other_blues_num, 0);
}

TEST(FontDimensions, OvershootsBeyondThirtyPercentAndMissingGlyphs) {
  Tables tables;
  {
    // An "o" 60 percent above the x-height sets the overshoot back to it,
    // and so does an "O" that does not reach the cap height.
    FONT f;
    // This O ends at 0, far below the H, so the cap pair collapses to 700, 700. The o is (800 -
    // 500) / 500 = 60 percent too high, which gives 500, 500; the 520 of the "a" does not stand in
    // for it.
    Put(f, BoxGlyph("O", -10, 0));
    Put(f, BoxGlyph("x", 0, 500));
    Put(f, BoxGlyph("a", 0, 520));
    Put(f, BoxGlyph("o", 0, 800));
    Put(f, BoxGlyph("H", 0, 700));
    f.AutoZones(0);
    EXPECT_EQ(Blues(f, 0), (std::vector<int>{-10, 0, 500, 500, 700, 700}));
    EXPECT_EQ(f.info.other_blues_num, 0);  // no descender glyph
  }
  {
    // Without any overshoot glyph only the baseline pair and the capitals.
    FONT f;
    // C serves as the round capital when there is no O and supplies both -15 and 715. The x has no
    // round lowercase partner here, so its pair is left out.
    Put(f, BoxGlyph("C", -15, 715));
    Put(f, BoxGlyph("x", 0, 500));
    Put(f, BoxGlyph("H", 0, 700));
    Put(f, BoxGlyph("p", -200, 480));  // a descender without an overshoot glyph
    f.AutoZones(0);
    EXPECT_EQ(Blues(f, 0), (std::vector<int>{-15, 0, 700, 715}));
    EXPECT_EQ(f.info.other_blues_num, 0);
  }
}

TEST(FontDimensions, PairsThatTouchInOneMasterMergeInAll) {
  Tables tables;
  FONT f;
  f.axis->AddAxis("weight");
  ASSERT_EQ(f.Masters(), 2);
  // Master 0: the x-height pair 500..520 and the cap pair 520..540 touch;
  // in master 1 they lie apart (510..530, 570..600).
  GLYPH* O = MakeGlyph("O", {}, 2);
  // BoxGlyph would lift the bottom along with the top, so this outline is built by hand to keep
  // -10 in both masters while the top goes from 540 to 600.
  AddNode(O, nMOVE, {SPOINT(0, -10), SPOINT(0, -10)});
  AddNode(O, nLINE, {SPOINT(0, 540), SPOINT(0, 600)});
  Put(f, O);
  Put(f, BoxGlyph("x", 0, 500, 2, 10));
  Put(f, BoxGlyph("o", 0, 520, 2, 10));
  Put(f, BoxGlyph("H", 0, 520, 2, 50));
  f.AutoZones(0);
  // Because the count is shared, the merge in master 0 has to drop the same inner edges in master
  // 1: 510, 530, 570, 600 becomes 510, 600 although the two zones do not touch there.
  EXPECT_EQ(Blues(f, 0), (std::vector<int>{-10, 0, 500, 540}));
  EXPECT_EQ(Blues(f, 1), (std::vector<int>{-10, 0, 510, 600}));
}

TEST(FontDimensions, AlignmentZonesOfAMaster) {
  Tables tables;
  FONT f;
  const int blues[] = {-15, 0, 500, 515, 700, 712};
  std::copy(blues, blues + 6, f.masterSet.masters[0].blue_values);
  f.info.blue_values_num = 4;
  f.masterSet.masters[0].other_blues[0] = -250;
  f.masterSet.masters[0].other_blues[1] = -235;
  f.info.other_blues_num = 2;
  int16 zones[24];
  int count = -1;
  // A zone is an edge and a signed height: -15 goes up 15 to the baseline, 515 goes down 15 to
  // 500, -250 goes up 15 to -235. The pair 700..712 is stored but lies beyond the count of 4. The
  // return value equals the number of other-blue pairs, 1 here and 5 with full lists.
  EXPECT_EQ(f.GetAlignmentZones(zones, &count, 0), 1);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(std::vector<int16>(zones, zones + 6), (std::vector<int16>{-15, 15, 515, -15, -250, 15}));
  // Counts beyond the lists are kept inside them.
  f.info.blue_values_num = 99;
  f.info.other_blues_num = 99;
  EXPECT_EQ(f.GetAlignmentZones(zones, &count, 0), 5);
  EXPECT_EQ(count, 12);
}

TEST(FontDimensions, StemSnapsNeedMoreThanSixteenHints) {
  Tables tables;
  // Puts the same widths into both directions and adds one horizontal hint of width -20. That
  // ghost must stay out of the count: the first block has 4 x 4 = 16 ordinary horizontal hints,
  // and with its 4 ghosts it would reach 20 and pass the limit.
  auto hinted = [](const char* name, std::vector<int> widths) {
    GLYPH* g = MakeGlyph(name);
    g->hints = std::make_unique<GLYPHHINTS>(1);
    int y = 0;
    for (int w : widths) {
      SHINT h{int16(y), int16(w)};
      g->hints->hHints->Append(&h, 1);
      g->hints->vHints->Append(&h, 1);
      y += 200;
    }
    SHINT ghost{int16(700), -20};
    g->hints->hHints->Append(&ghost, 1);
    return g;
  };
  {
    FONT f;
    for (int i = 0; i < 4; ++i) Put(f, hinted("a", {80, 80, 82, 30}));  // 16 hints each way
    f.BuildTTStems(0, 4, 4);
    EXPECT_EQ(f.info.stem_snap_h_num, 0);
    EXPECT_EQ(f.ttinfo.hstem_data.count, 0);
  }
  {
    // 80 x 12, 81 x 6, 30 x 6, 120 x 6, then seven widths x 3, both ways:
    // eleven widths, so 11 / 5 = 2 are looked at, and 81 lies within
    // 80 / 15 of 80.
    FONT f;
    for (int i = 0; i < 6; ++i) Put(f, hinted("g", {80, 80, 81, 30, 120}));
    for (int i = 0; i < 3; ++i) Put(f, hinted("h", {200, 60, 44, 45, 46, 47, 48}));
    f.BuildTTStems(0, 4, 4);
    ASSERT_EQ(f.info.stem_snap_h_num, 1);
    EXPECT_EQ(f.masterSet.masters[0].stem_snap_h[0], 80);
    EXPECT_EQ(f.info.stem_snap_v_num, 1);
    ASSERT_EQ(f.ttinfo.hstem_data.count, 1);
    EXPECT_STREQ(f.ttinfo.hstem_data.items[0].name, "Y: 80");
    ASSERT_EQ(f.ttinfo.vstem_data.count, 1);
    EXPECT_STREQ(f.ttinfo.vstem_data.items[0].name, "X: 80");
  }
  // Twenty widths: four are taken; after the most frequent they are sorted.
  FONT f;
  for (int i = 0; i < 5; ++i) Put(f, hinted("g", {90, 90, 90, 70, 70, 150, 150, 40}));
  std::vector<int> rare;
  for (int w = 200; w < 216; ++w) rare.push_back(w);
  Put(f, hinted("h", rare));
  // The last two arguments cap the horizontal and vertical snaps. Here 20 / 5 = 4 widths qualify
  // by frequency: 90 (15 hints), 70 and 150 (10 each) and 40 (5). Under the vertical cap of 3 the
  // rarest, 40, drops out before the rest is sorted.
  f.BuildTTStems(0, 4, 3);
  ASSERT_EQ(f.info.stem_snap_h_num, 4);
  EXPECT_EQ(std::vector<int>(f.masterSet.masters[0].stem_snap_h,
                             f.masterSet.masters[0].stem_snap_h + 4),
            (std::vector<int>{90, 40, 70, 150}));
  ASSERT_EQ(f.info.stem_snap_v_num, 3);
  EXPECT_EQ(std::vector<int>(f.masterSet.masters[0].stem_snap_v,
                             f.masterSet.masters[0].stem_snap_v + 3),
            (std::vector<int>{90, 70, 150}));
  EXPECT_EQ(f.ttinfo.hstem_data.count, 4);
}

TEST(FontDimensions, PixelThresholdsOfCloseStemsAreHarmonised) {
  TTINFO t;
  auto stem = [](int ppm2, int ppm3) {
    TTINFO_STEMRECORD r;
    r.ppm2 = int16(ppm2);
    r.ppm3 = int16(ppm3);
    r.ppm6 = 99;
    return r;
  };
  // Horizontal and vertical stems are treated as one pool: a and c join at ppm2 although they lie
  // in different lists.
  TTINFO_STEMRECORD a = stem(10, 30), b = stem(20, 31), c = stem(12, 50);
  t.hstem_data.Append(&a, 1);
  t.hstem_data.Append(&b, 1);
  t.vstem_data.Append(&c, 1);
  t.OptimizePpms();
  // ppm2: (10, 12) and (20): ceil(sqrt(244 / 2) - 0.5) = 11.
  EXPECT_EQ(t.hstem_data.items[0].ppm2, 11);
  EXPECT_EQ(t.vstem_data.items[0].ppm2, 11);
  EXPECT_EQ(t.hstem_data.items[1].ppm2, 20);
  // ppm3 (tolerance f / 3): 30 and 31 join (sqrt(1861 / 2 = 930) = 30.5 -> 30), 50 alone.
  EXPECT_EQ(t.hstem_data.items[0].ppm3, 30);
  EXPECT_EQ(t.hstem_data.items[1].ppm3, 30);
  EXPECT_EQ(t.vstem_data.items[0].ppm3, 50);
  EXPECT_EQ(t.hstem_data.items[0].ppm6, 99);
}

// The dimensions and zones of URW base35 text fonts equal the same rules
// applied by an independent script to fontTools' glyph bounds.
TEST(FontDimensions, UrwFontsAgreeWithFontToolsBounds) {
  Tables tables;
  const std::string script = std::string(KORVANE_SOURCE_DIR) + "/tests/model/dimensions_oracle.py";
  const char* fonts[] = {"NimbusRoman-Regular", "NimbusSans-Regular", "NimbusSansNarrow-Regular",
                         "NimbusMonoPS-Regular", "C059-Roman", "P052-Roman", "URWBookman-Light",
                         "URWGothic-Book", "NimbusRoman-Italic", "NimbusSans-Bold"};
  for (const char* name : fonts) {
    SCOPED_TRACE(name);
    const testproc::RESULT run = testproc::Python(
        {script, sysfiles::Urw(name, sysfiles::URW::kOtf), sysfiles::Urw(name, sysfiles::URW::kAfm)});
    // A failed run is turned into empty text, so a missing interpreter or font fails the test here
    // instead of passing with nothing compared.
    const std::string text = run.status == 0 ? run.out : std::string();
    ASSERT_FALSE(text.empty()) << "Python with fontTools and the URW fonts are needed";
    FONT f;
    std::istringstream in(text);
    std::string line;
    GLYPH* g = nullptr;
    std::map<std::string, std::string> dims;
    std::vector<int> blue, other;
    int afm[4] = {};
    // The script writes one record per line, led by a tag. A glyph line opens an outline, N lines
    // add its nodes and end hands it to the font, so the order of these lines matters. The word
    // none in a blue or other line stands for an empty list.
    while (std::getline(in, line)) {
      std::istringstream ls(line);
      std::string tag;
      ls >> tag;
      if (tag == "upm") {
        ls >> f.info.upm;
      } else if (tag == "afm") {
        ls >> afm[0] >> afm[1] >> afm[2] >> afm[3];
      } else if (tag == "glyph") {
        std::string n;
        ls >> n;
        g = MakeGlyph(n.c_str());
      } else if (tag == "N") {
        AddDumpNode(g, ls);
      } else if (tag == "end") {
        Put(f, g);
        g = nullptr;
      } else if (tag == "dim") {
        std::string k, v;
        ls >> k >> v;
        dims[k] = v;
      } else if (tag == "blue" || tag == "other") {
        std::string v;
        while (ls >> v)
          if (v != "none") (tag == "blue" ? blue : other).push_back(std::stoi(v));
      }
    }
    MASTER_INFO& mi = f.masterSet.masters[0];
    // 12345 marks a value that AutoDimensions did not write. The script says none in that case,
    // which expect translates to the same number; an absent dim line gives an empty string and
    // fails.
    mi.ascender = mi.descender = mi.x_height = mi.cap_height = 12345;
    f.AutoDimensions(0, 0xF);
    auto expect = [&](const char* k, int32 v) {
      EXPECT_EQ(dims[k] == "none" ? std::string("12345") : dims[k], std::to_string(v)) << k;
    };
    expect("ascender", mi.ascender);
    expect("descender", mi.descender);
    expect("xheight", mi.x_height);
    expect("capheight", mi.cap_height);
    f.AutoZones(0);
    EXPECT_EQ(Blues(f, 0), blue);
    EXPECT_EQ(Others(f, 0), other);
    // The AFM figures are printed for comparison by eye and take no part in the checks.
    std::printf("%-26s cap height %4d (AFM %4d)  x height %4d (AFM %4d)  zones", name,
                mi.cap_height, afm[0], mi.x_height, afm[1]);
    for (int v : Blues(f, 0)) std::printf(" %d", v);
    std::printf(" /");
    for (int v : Others(f, 0)) std::printf(" %d", v);
    std::printf("\n");
  }
}
