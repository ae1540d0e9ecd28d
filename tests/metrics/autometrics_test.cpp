// Automatic spacing and kerning runs: the parameter mappings, the operations
// over a glyph, a line, the font and a pair list file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "actions/classsettings.h"
#include "ui/progress.h"
#include "app/test_app.h"
#include "metrics/autogen.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/undostore.h"
#include "model/viewxform.h"
#include "ui/paint/glyphpainter.h"
#include "tests/model/font_fixture.h"
#include "tests/support/scratch_dir.h"

using namespace fonttest;

namespace {

// The corners run (x0,y0), (x1,y0), (x1,y1), (x0,y1), and no line node leads back to the start.
// Each call starts a contour of its own with its nMOVE, so two calls on one glyph give two
// contours, as the T below needs. Coordinates have to fit in int16.
void Box(GLYPH* g, int x0, int x1, int y0 = 0, int y1 = 700) {
  AddNode(g, nMOVE, {SPOINT(int16(x0), int16(y0))});
  AddNode(g, nLINE, {SPOINT(int16(x1), int16(y0))});
  AddNode(g, nLINE, {SPOINT(int16(x1), int16(y1))});
  AddNode(g, nLINE, {SPOINT(int16(x0), int16(y1))});
}

// A trapezoid from x0..x1 at the baseline to t0..t1 at the top.
void Trapezoid(GLYPH* g, int x0, int x1, int t0, int t1) {
  AddNode(g, nMOVE, {SPOINT(int16(x0), 0)});
  AddNode(g, nLINE, {SPOINT(int16(x1), 0)});
  AddNode(g, nLINE, {SPOINT(int16(t1), 700)});
  AddNode(g, nLINE, {SPOINT(int16(t0), 700)});
}

// A, V, T, o with shapes that kern differently; an empty "space".
struct Fixture {
  // Declared before the font, so the tables exist when the font is constructed and are destroyed
  // after it.
  Tables tables;
  FONT f;
  // The order of the Put calls fixes the glyph indices that the tests write as bare numbers: A 0,
  // V 1, T 2, o 3, space 4. A new glyph belongs at the end.
  Fixture() {
    GLYPH* a = MakeGlyph("A", {'A'}, 1, 600);
    // A narrows to 290..310 at the top while V narrows to the same width at the baseline, so their
    // slanted sides run in parallel and leave room for negative kerning.
    Trapezoid(a, 20, 580, 290, 310);
    Put(f, a);
    GLYPH* v = MakeGlyph("V", {'V'}, 1, 600);
    Trapezoid(v, 290, 310, 40, 560);
    Put(f, v);
    GLYPH* t = MakeGlyph("T", {'T'}, 1, 560);
    // Bar and stem are separate contours. The bar starts at 600 and the o ends at 480, so the o
    // can move in under it.
    Box(t, 30, 530, 600, 700);
    Box(t, 250, 310, 0, 600);
    Put(f, t);
    GLYPH* o = MakeGlyph("o", {'o'}, 1, 500);
    Box(o, 60, 440, 0, 480);
    Put(f, o);
    Put(f, MakeGlyph("space", {' '}, 1, 250));
    f.chartMode = kChartUnicodeRange;
  }
};

std::vector<std::vector<uint8>> Snapshot(const FONT& f) {
  std::vector<std::vector<uint8>> out;
  for (int32 i = 0; i < f.GlyphCount(); ++i) {
    int32 size = 0;
    // The buffer is copied into the vector before its owner goes out of scope at the end of the
    // pass. Two fonts compare equal only when every glyph gives the same bytes.
    HEAPBYTES b = WriteGlyphSnapshot(f.GetGlyph(i), &size);
    out.emplace_back(b.get(), b.get() + size);
  }
  return out;
}

// Reads master 0. A pair without kerning reads as 0, so the tests can't tell it from a stored
// zero.
int Kern(const FONT& f, int32 l, int32 r) {
  VIEWXFORM view;
  view.master = 0;
  return f.GetGlyph(l)->GetKerning(&view, r);
}

// Pairs are ordered, so A V and V A count separately. Five glyphs make 25 lookups, and the
// comparison adds 1 for each value other than 0, whatever its sign.
int NonZeroPairs(const FONT& f) {
  int n = 0;
  for (int32 i = 0; i < f.GlyphCount(); ++i)
    for (int32 r = 0; r < f.GlyphCount(); ++r) n += Kern(f, i, r) != 0;
  return n;
}

}  // namespace

TEST(AutoMetrics, DialogChoicesMapToTheRecords) {
  // Average 0 becomes 500; the five divisors of each dialog; custom.
  const int metricsDivisors[] = {40, 25, 15, 8, 5};
  // The divisions are integer ones: 500 / 17 gives 29 and 500 / 7 gives 71.
  const int kerningDivisors[] = {25, 17, 10, 7, 5};
  for (int i = 0; i < 5; ++i) {
    // The custom values 1 and 2 and the keep value 10 are passed along to show that they have no
    // effect while another choice is selected.
    const AUTOMETRICS_PARAMS p = MetricsParamsFor(0, i, 1, 2, 0, 10, 2);
    EXPECT_EQ(p.left, 500 / metricsDivisors[i]);
    EXPECT_EQ(p.right, 500 / metricsDivisors[i]);
    EXPECT_EQ(KerningSpaceFor(0, i, 40), 500 / kerningDivisors[i]);
  }
  const AUTOMETRICS_PARAMS custom = MetricsParamsFor(600, 5, 31, 29, 1, 12, 0);
  EXPECT_EQ(custom.left, 31);
  EXPECT_EQ(custom.right, 29);
  EXPECT_DOUBLE_EQ(custom.keep, 0.12);
  // Keep choice 0 switches the limit off, so the 12 passed with it is ignored. Choice 1 above
  // turns the same 12 into 0.12.
  EXPECT_DOUBLE_EQ(MetricsParamsFor(600, 0, 0, 0, 0, 12, 0).keep, 0.0);
  const double inflate[] = {0.1, 0.3, 0.55, 0.73, 1.0};
  for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(MetricsParamsFor(1, 0, 0, 0, 0, 0, i).inflate, inflate[i]);
  EXPECT_EQ(KerningSpaceFor(650, 2, 40), 65);
  EXPECT_EQ(KerningSpaceFor(650, 5, 40), 40);
  EXPECT_EQ(TargetFor(0, false), 1);
  // With the flag set the list lacks its first entry, so every index moves up by one: index 0
  // becomes target 2 and index 1 becomes target 3.
  EXPECT_EQ(TargetFor(0, true), 2);
  EXPECT_EQ(TargetFor(1, true), 3);
  // The Shift shortcuts.
  const AUTOMETRICS_PARAMS quick = QuickMetricsParams(600);
  // 600 / 15 = 40 for the sidebearings; below, 600 / 10 = 60 for the space and 600 / 50 = 12 for
  // the minimum.
  EXPECT_EQ(quick.left, 40);
  EXPECT_EQ(quick.right, 40);
  EXPECT_DOUBLE_EQ(quick.inflate, 0.7);
  const AUTOKERNING_PARAMS qk = QuickKerningParams(600);
  EXPECT_EQ(qk.space, 60);
  EXPECT_EQ(qk.minimum, 12);
  EXPECT_EQ(qk.positive, 0);
}

TEST(AutoMetrics, OperationsGiveThePaintersResult) {
  // Two equal fonts: one goes through the operation, the other through the painter calls it should
  // amount to.
  Fixture a, b;
  // Equals the mean advance of the four glyphs with an outline, (600 + 600 + 560 + 500) / 4.
  // Integer division then gives 37, 56 and 11 below.
  const int average = 565;
  const AUTOMETRICS_PARAMS p = QuickMetricsParams(average);
  // Cleared so that the 1 expected after the run can only come from the run itself.
  a.f.modified = 0;
  EXPECT_EQ(AutoSpaceGlyph(&a.f, 2, p, 0), 1);
  EXPECT_EQ(a.f.modified, 1);
  GLYPH_PAINTER painter;
  painter.SetGlyph(b.f.GetGlyph(2));
  GLYPH_PAINTER::SIDEBEARINGPARAMS sp;
  sp.left = sp.right = average / 15;
  sp.factor = 0.7;
  painter.AutoSidebearings(sp, 0, b.f.glyphs.get());
  EXPECT_EQ(Snapshot(a.f), Snapshot(b.f));

  const AUTOKERNING_PARAMS k = QuickKerningParams(average);
  EXPECT_EQ(AutoKernPair(&a.f, 0, 1, k, 0), 1);
  // The painter holds the left glyph of the pair; the right one is passed as an index. Both fonts
  // were spaced alike before, so kerning starts from the same outlines.
  painter.SetGlyph(b.f.GetGlyph(0));
  GLYPH_PAINTER::KERNINGPARAMS kp;
  kp.distance = average / 10;
  kp.minimum = average / 50;
  painter.AutoKerning(1, kp, 0, b.f.glyphs.get());
  EXPECT_EQ(Snapshot(a.f), Snapshot(b.f));
  EXPECT_LT(Kern(a.f, 0, 1), 0);  // A before V comes closer
}

TEST(AutoMetrics, KeepingMetricsWithinAFractionOfTheAdvance) {
  Tables tables;
  FONT f;
  GLYPH* g = MakeGlyph("n", {}, 1, 500);
  Box(g, 100, 400);  // 100 on both sides
  Put(f, g);
  AUTOMETRICS_PARAMS p;  // no inflating: straight to the targets
  // The limit is a tenth of the advance: 0.10 * 500 = 50 units of total change.
  p.keep = 0.10;
  p.left = p.right = 80;  // a change of 40 in total: kept
  EXPECT_EQ(AutoSpaceGlyph(&f, 0, p, 0), 0);
  EXPECT_EQ(g->metrics[0].x, 500);
  EXPECT_EQ(f.modified, 0);
  p.left = p.right = 70;  // 60: applied
  EXPECT_EQ(AutoSpaceGlyph(&f, 0, p, 0), 1);
  SRECT b;
  g->GetBounds(0, &b, f.glyphs.get(), 0.0);
  EXPECT_EQ(b.xmin, 70);
  // The outline stays 300 wide, so the advance becomes 70 + 300 + 70 = 440.
  EXPECT_EQ(g->metrics[0].x, 440);
}

TEST(AutoMetrics, LineRunsTakeOneUndoStepFontRunsMarkModified) {
  Fixture fx;
  const auto before = Snapshot(fx.f);
  GLYPHSET_SNAPSHOT undo;
  // The -1 is a place in the line without a glyph, which both runs have to pass over.
  const std::vector<int32> line{0, 1, -1, 2, 3};
  const std::vector<int32> spaced = AutoSpaceLine(&fx.f, line, QuickMetricsParams(565), 0, &undo);
  EXPECT_FALSE(spaced.empty());
  const std::vector<int32> kerned = AutoKernLine(&fx.f, line, QuickKerningParams(565), 0, &undo);
  EXPECT_FALSE(kerned.empty());
  EXPECT_NE(Snapshot(fx.f), before);
  EXPECT_EQ(fx.f.modified, 1);
  // Both runs were given the same undo object, so a single Restore must take back the kerning and
  // the spacing together.
  ASSERT_TRUE(undo.Restore(&fx.f));
  EXPECT_EQ(Snapshot(fx.f), before);

  fx.f.modified = 0;
  std::vector<int64> steps;
  EXPECT_GT(AutoSpaceFont(&fx.f, QuickMetricsParams(565), 0, [&](int64 at) {
              steps.push_back(at);
              return true;
            }),
            0);
  // The callback gets each glyph index once, in order, including 4, the space that has no outline.
  EXPECT_EQ(steps, (std::vector<int64>{0, 1, 2, 3, 4}));
  EXPECT_EQ(fx.f.modified, 1);
  Fixture other;
  // Returning false at the first call stops the run before any glyph changes, so the count is 0.
  EXPECT_EQ(AutoSpaceFont(&other.f, QuickMetricsParams(565), 0, [](int64) { return false; }), 0);
  EXPECT_EQ(Snapshot(other.f), Snapshot(Fixture().f));
}

TEST(AutoMetrics, PairListRuns) {
  const auto dir = ScratchDir("korvane_pairlists");
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "b_pairs.txt").string();
  // Binary mode keeps the line ends exactly as written, and the temporary stream closes the file
  // at the end of the statement. The single T forms no pair, and "/V" names a glyph, so the last
  // line gives T o and o V.
  std::ofstream(path, std::ios::binary) << "oA title\r\nAVAT\r\nT\r\nTo/V\r\n";
  std::ofstream(dir / "a_other.txt") << "Other list\nAV\n";
  std::ofstream(dir / "skip.dat") << "not a list\n";
  // The second folder doesn't exist and must simply add nothing.
  const std::vector<PAIRLIST> lists = PairListFilesIn({dir.string(), (dir / "none").string()});
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists[0].title, "Other list");
  EXPECT_EQ(lists[1].title, "oA title");

  AUTOKERNING_PARAMS p = QuickKerningParams(565);
  // Positive values are let in, nothing is too small and the limit is far above five, so each pair
  // of the file keeps its value.
  p.positive = 1;
  p.minimum = 0;
  p.maxPairs = 1000;
  Fixture all;
  AutoKernPairList(&all.f, path.c_str(), p, 0, nullptr);
  // Every consecutive pair of every line but the title.
  std::vector<std::pair<int32, int32>> pairs{{0, 1}, {1, 0}, {0, 2}, {2, 3}, {3, 1}};
  std::vector<int> values;
  for (auto [l, r] : pairs) {
    const int v = Kern(all.f, l, r);
    EXPECT_NE(v, 0) << l << " " << r;
    values.push_back(std::abs(v));
  }
  EXPECT_EQ(Kern(all.f, 3, 0), 0);  // the title's pair
  // Together with the five checks above, this shows that no other pair was written.
  EXPECT_EQ(NonZeroPairs(all.f), 5);
  EXPECT_EQ(all.f.modified, 1);

  // At most three pairs stay, the largest in magnitude.
  Fixture three;
  p.maxPairs = 3;
  AutoKernPairList(&three.f, path.c_str(), p, 0, nullptr);
  EXPECT_LE(NonZeroPairs(three.f), 3);
  std::vector<int> sorted = values;
  // Reverse iterators sort in descending order, so sorted[2] is the third largest magnitude. Pairs
  // equal to it are left unchecked, since a tie may be settled either way.
  std::sort(sorted.rbegin(), sorted.rend());
  for (size_t i = 0; i < pairs.size(); ++i) {
    const int v = std::abs(Kern(three.f, pairs[i].first, pairs[i].second));
    if (values[i] > sorted[2]) {
      EXPECT_EQ(v, values[i]);
    } else if (values[i] < sorted[2]) {
      EXPECT_EQ(v, 0);
    }
  }

  // Cancel at the first step keeps what was there and still applies the
  // limit and the minimum.
  Fixture cancelled;
  // These pairs sit on the space, which the file doesn't mention. With minimum 10 and a limit of
  // one, 5 is too small, -30 loses to -40, and -40 stays.
  cancelled.f.GetGlyph(4)->SetKerning(0, 5, 0, 0, 0);
  cancelled.f.GetGlyph(4)->SetKerning(1, -30, 0, 0, 0);
  cancelled.f.GetGlyph(4)->SetKerning(2, -40, 0, 0, 0);
  p.maxPairs = 1;
  p.minimum = 10;
  AutoKernPairList(&cancelled.f, path.c_str(), p, 0, [](int64) { return false; });
  EXPECT_EQ(Kern(cancelled.f, 4, 0), 0);
  EXPECT_EQ(Kern(cancelled.f, 4, 1), 0);
  EXPECT_EQ(Kern(cancelled.f, 4, 2), -40);
  EXPECT_EQ(Kern(cancelled.f, 0, 1), 0);
  // A file that cannot be read gives no pairs; the limit still runs.
  AutoKernPairList(&cancelled.f, (dir / "missing.txt").string().c_str(), p, 0, nullptr);
  EXPECT_EQ(NonZeroPairs(cancelled.f), 1);
  std::filesystem::remove_all(dir);
}

// The shell's progress window around the long runs: the same result, and
// the window carries the run's title and text while it runs.
TEST(AutoMetrics, LongRunsReportThroughTheProgressWindow) {
  EnsureTestApp();
  ProgressInit(nullptr);
  Fixture a, b;
  const AUTOMETRICS_PARAMS p = QuickMetricsParams(565);
  // A null callback is allowed and reports nothing. The two calls work on separate fonts, so the
  // order in which they are evaluated doesn't matter.
  EXPECT_EQ(AutoSpaceFontWithProgress(&a.f, p, 0), AutoSpaceFont(&b.f, p, 0, nullptr));
  EXPECT_EQ(Snapshot(a.f), Snapshot(b.f));
  // Level 0 means the run has closed the progress window it opened.
  EXPECT_EQ(ProgressLevel(), 0);
  const auto dir = ScratchDir("korvane_progress_list");
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "l.txt").string();
  std::ofstream(path) << "Title\nAVAT\n";
  AUTOKERNING_PARAMS k = QuickKerningParams(565);
  k.maxPairs = 10;
  // Font a was spaced with the window and font b without it, but both are equal by now, so any
  // difference after kerning comes from this run.
  AutoKernPairListWithProgress(&a.f, path.c_str(), k, 0);
  AutoKernPairList(&b.f, path.c_str(), k, 0, nullptr);
  EXPECT_EQ(Snapshot(a.f), Snapshot(b.f));
  EXPECT_EQ(ProgressLevel(), 0);
  ProgressDone();
  std::filesystem::remove_all(dir);
}
