// Parallel paths: joints, directions and special segments on small outlines,
// and every glyph of a Type 1 font offset by 20 units measured against its
// source with python3-shapely.
#include "outline/parallel.h"

#include <cmath>
#include <gtest/gtest.h>

#include <fstream>
#include <algorithm>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/options.h"
#include "tests/outline/font_outlines.h"
#include "tests/outline/outline_build.h"

using namespace testing_outline;

namespace {

uint32 Packed(int h, int v) { return uint32(uint16(int16(h))) | (uint32(uint16(int16(v))) << 16); }

std::vector<std::string> Par(const CONTOUR& src, double h, double v, int join, int closed = 1,
                             uint16 options = 0) {
  PARALLEL p(&src, 0);
  p.horizontal = h;
  p.vertical = v;
  p.join = join;
  p.closedSwitch = closed;
  p.Build(options);
  return Nodes(*p.result);
}

void Square(CONTOUR& c, bool ccw) {
  Move(c, 0, 0);
  if (ccw) Line(c, 100, 0), Line(c, 100, 100), Line(c, 0, 100);
  else Line(c, 0, 100), Line(c, 100, 100), Line(c, 100, 0);
}

TEST(Parallel, Joints) {
  CONTOUR ccw, cw, open, curveEnd, short3, short4;
  Square(ccw, true);
  Square(cw, false);
  Move(open, 0, 0, true), Line(open, 100, 0), Line(open, 100, 100);
  Move(curveEnd, 0, 0), Line(curveEnd, 100, 0), Curve(curveEnd, 100, 55, 55, 100, 0, 100),
      Curve(curveEnd, -50, 60, -40, 30, 0, 0);
  Move(short3, 0, 0, true), Line(short3, 100, 0), Line(short3, 100, 3);
  Move(short4, 0, 0, true), Line(short4, 100, 0), Line(short4, 100, 4);
  struct CASE {
    const char* what;
    const CONTOUR* src;
    double h, v;
    int join, closed;
    std::vector<std::string> want;
  } cases[] = {
      {"counter-clockwise square outward, round joins", &ccw, 20, 20, 1, 1,
       {"0011 -20 0", "0023 0 -20 -20 -11 -11 -20", "0001 100 -20", "0023 120 0 111 -20 120 -11",
        "0001 120 100", "0023 100 120 120 111 111 120", "0001 0 120", "0023 -20 100 -11 120 -20 111"}},
      {"counter-clockwise square outward, join mode 3: miters", &ccw, 20, 20, 3, 1,
       {"0011 -20 -20", "0001 120 -20", "0001 120 120", "0001 -20 120"}},
      {"clockwise square inward: trimmed right angles, no arcs", &cw, 20, 20, 1, 1,
       {"0011 20 20", "0001 20 80", "0001 80 80", "0001 80 20"}},
      {"both distances negative: inside, source direction kept", &ccw, -20, -20, 1, 1,
       {"0011 20 20", "0001 80 20", "0001 80 80", "0001 20 80"}},
      {"one negative distance forces miters", &ccw, 20, -20, 1, 1,
       {"0011 -20 20", "0001 120 20", "0001 120 80", "0001 -20 80"}},
      {"different distances across and along", &ccw, 30, 10, 3, 1,
       {"0011 -30 -10", "0001 130 -10", "0001 130 110", "0001 -30 110"}},
      {"open contour with the closed switch off", &open, 20, 20, 1, 0,
       {"8011 0 -20", "0001 100 -20", "0023 120 0 111 -20 120 -11", "0001 120 100"}},
      {"a segment of length 3 is absorbed", &short3, 20, 20, 1, 0, {"8011 0 -20", "0001 100 -20"}},
      {"a segment of length 4 is offset", &short4, 20, 20, 3, 0,
       {"8011 0 -20", "0001 120 -20", "0001 120 4"}},
  };
  for (const CASE& c : cases) EXPECT_EQ(Par(*c.src, c.h, c.v, c.join, c.closed), c.want) << c.what;

  // A contour ending with a curve into its start: the offset closes with a
  // straight line from the last offset end to the first offset start.
  const std::vector<std::string> r = Par(curveEnd, 20, 20, 3, 1);
  ASSERT_GE(r.size(), 3u);
  EXPECT_EQ(r.front(), "0011 0 -20");
  EXPECT_EQ(r.back().substr(0, 4), "0023");
}

TEST(Parallel, OpenContoursLeftOutWhenNotFilled) {
  OPTIONS* saved = g_options;
  OPTIONS opts{};
  opts.EditNotFillOpen = 1;
  g_options = &opts;
  CONTOUR c;
  Move(c, 0, 0, true), Line(c, 100, 0), Line(c, 100, 100);
  EXPECT_TRUE(Par(c, 20, 20, 1, 1, 1).empty());
  EXPECT_FALSE(Par(c, 20, 20, 1, 1, 0).empty());
  g_options = saved;
}

TEST(Parallel, MakeParallelPathAndContour) {
  CONTOUR c;
  Square(c, true);
  Move(c, 300, 0), Line(c, 400, 0), Line(c, 400, 100), Line(c, 300, 100);
  c.GetNode(5)->header |= nSELECTED;
  // Only the selected contour is processed; its parallel comes first,
  // selected, followed by the sources unselected.
  std::unique_ptr<CONTOUR> r = MakeParallelPath(&c, 0, Packed(20, 20), 0);
  EXPECT_EQ(Nodes(*r), (std::vector<std::string>{
                           "0011 0 0", "0001 100 0", "0001 100 100", "0001 0 100",
                           "0411 280 -20", "0401 420 -20", "0401 420 120", "0401 280 120",
                           "0011 300 0", "0001 400 0", "0001 400 100", "0001 300 100"}));
  // Left side of every contour (built on the reversed copy, so running
  // the other way), sources left out.
  r = MakeParallelPath(&c, 0, Packed(20, 20), kParallelAll | kParallelLeft | kParallelDropSource);
  EXPECT_EQ(Nodes(*r), (std::vector<std::string>{"0411 20 80", "0401 80 80", "0401 80 20",
                                                 "0401 20 20", "0411 320 80", "0401 380 80",
                                                 "0401 380 20", "0401 320 20"}));
  r = ParallelOfContour(&c, 0, 6, Packed(-10, -10), 0);
  EXPECT_EQ(Nodes(*r), (std::vector<std::string>{"0011 310 10", "0001 390 10", "0001 390 90",
                                                 "0001 310 90"}));
}

// Node points are 16-bit: a parallel that would leave the range is not made
// (it would be stored wrapped to the other end), one that reaches its edge is.
TEST(Parallel, ResultsOutsideTheNodeRangeAreRefused) {
  // A counter-clockwise square of side 100 at (x0, y0): its right-hand
  // side lies outside, its left-hand side inside (a large inward distance
  // turns the square inside out, as far beyond the other edge).
  struct CASE {
    int x0, y0, offset;
    bool made, leftMade;
  } cases[] = {
      {32647, 0, 20, true, true},  // the outer offset reaches 32767
      {32648, 0, 20, false, true}, // one unit further
      {0, -32748, 20, true, true}, // down to -32768
      {0, -32749, 20, false, true},
      {30000, 0, 5000, false, false},  // the dialog's offsets are taken as typed
      {20000, 0, 5000, true, true},
      {20000, 0, -5000, true, true},
  };
  for (const CASE& k : cases) {
    CONTOUR c;
    Move(c, k.x0, k.y0), Line(c, k.x0 + 100, k.y0), Line(c, k.x0 + 100, k.y0 + 100),
        Line(c, k.x0, k.y0 + 100);
    std::unique_ptr<CONTOUR> all(MakeParallelPath(&c, 0, Packed(k.offset, k.offset), kParallelAll));
    std::unique_ptr<CONTOUR> left(
        MakeParallelPath(&c, 0, Packed(k.offset, k.offset), kParallelAll | kParallelLeft));
    std::unique_ptr<CONTOUR> one(ParallelOfContour(&c, 0, 1, Packed(k.offset, k.offset), 0));
    EXPECT_EQ(all != nullptr, k.made) << k.x0 << ' ' << k.y0 << ' ' << k.offset;
    EXPECT_EQ(one != nullptr, k.made) << k.x0 << ' ' << k.y0 << ' ' << k.offset;
    EXPECT_EQ(left != nullptr, k.leftMade) << k.x0 << ' ' << k.y0 << ' ' << k.offset;
    if (all && k.offset > 0) {
      // Mitred corners: the offset square's corners are nodes.
      int xmax = -65536, ymin = 65536;
      for (int i = 0; i < all->count; ++i) {
        const SPOINT& p = all->GetNode(i)->Point(0, 0, 1);
        xmax = std::max<int>(xmax, p.x), ymin = std::min<int>(ymin, p.y);
      }
      EXPECT_EQ(xmax, k.x0 + 100 + k.offset);
      EXPECT_EQ(ymin, k.y0 - k.offset);
    }
  }
}

// Every glyph of a Type 1 font offset by 20 units (round joins): points
// sampled on the offset contours away from the joints lie 20 units from the
// finely flattened source outline (python3-shapely).
TEST(Parallel, GlyphsOffsetByTwenty) {
  const std::string font = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";
  const std::vector<font_outlines::GLYPHDUMP> glyphs = font_outlines::Dump(font);
  ASSERT_GT(glyphs.size(), 500u);
  const std::string file = std::string(KORVANE_BUILD_DIR) + "/parallel_offsets.txt";
  {
    std::ofstream out(file);
    for (const auto& g : glyphs) {
      CONTOUR c;
      font_outlines::Build(g.nodes, c);
      if (c.count == 0) continue;
      std::unique_ptr<CONTOUR> r = MakeParallelPath(&c, 0, Packed(20, 20), kParallelAll | kParallelDropSource);
      out << "glyph " << g.name << "\nsrc\n";
      for (const std::string& s : g.nodes) out << s << "\n";
      out << "off\n";
      for (const std::string& s : font_outlines::Write(*r)) out << s << "\n";
    }
  }
  const testproc::RESULT r = testproc::Python(
      {std::string(KORVANE_SOURCE_DIR) + "/tests/fixtures/stroke_check.py", "offsetcheck", file, "20"});
  ASSERT_EQ(r.status, 0);
  std::printf("%s", r.out.c_str());
  std::istringstream in(r.out);
  std::map<std::string, double> kv;
  for (std::string k, v; in >> k >> v; std::getline(in, k)) kv[k] = std::stod(v);
  EXPECT_GT(kv["samples"], 10000);
  // The offset curves are built from the source's handle ratios, not
  // fitted: on pieces turning by up to about 100 degrees they stray a few
  // units (measured: 99 % within 3.7, 99.9 % within 5.5 units).
  EXPECT_LE(kv["p99"], 4.5);
  EXPECT_LE(kv["p999"], 7.0);
}

// Every glyph of a TrueType font offset by 20 units out and in: the
// source's quadratic splines are read as such by the checker (their
// implied points halfway between two off-curve points), and the offset
// contours, sampled away from the joints, lie 20 units from them.
TEST(Parallel, TrueTypeGlyphsOffsetByTwentyBothWays) {
  const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  const std::vector<font_outlines::GLYPHDUMP> glyphs = font_outlines::Dump(font);
  ASSERT_GT(glyphs.size(), 3000u);
  for (const int offset : {20, -20}) {
    const std::string file =
        std::string(KORVANE_BUILD_DIR) + "/parallel_tt_offsets" + std::to_string(offset) + ".txt";
    int withOffCurve = 0;
    {
      std::ofstream out(file);
      for (const auto& g : glyphs) {
        CONTOUR c;
        font_outlines::Build(g.nodes, c);
        if (c.count == 0) continue;
        for (const std::string& s : g.nodes)
          if (s[0] == 'O') {
            ++withOffCurve;
            break;
          }
        std::unique_ptr<CONTOUR> r =
            MakeParallelPath(&c, 0, Packed(offset, offset), kParallelAll | kParallelDropSource);
        if (!r) continue;
        out << "glyph " << g.name << "\nsrc\n";
        for (const std::string& s : g.nodes) out << s << "\n";
        out << "off\n";
        for (const std::string& s : font_outlines::Write(*r)) out << s << "\n";
      }
    }
    EXPECT_GT(withOffCurve, 2000);
    const testproc::RESULT r = testproc::Python({std::string(KORVANE_SOURCE_DIR) + "/tests/fixtures/stroke_check.py",
                                                 "offsetcheck", file, std::to_string(offset)});
    ASSERT_EQ(r.status, 0);
    std::printf("offset %d\n%s", offset, r.out.c_str());
    std::istringstream in(r.out);
    std::map<std::string, double> kv;
    for (std::string k, v; in >> k >> v; std::getline(in, k)) kv[k] = std::stod(v);
    EXPECT_GT(kv["samples"], 20000) << offset;
    // No lean toward the path or away from it (measured: median 0, mean
    // +0.07 out and +0.02 in); the tail is the joints' neighbourhood of
    // small and crowded glyphs (measured: 99 % within 3.4 units, 99.9 %
    // within 14 out and 6.5 in). Read as polygons of their on-curve points,
    // the sources put 99 % of the samples 220 units off.
    EXPECT_LE(std::fabs(kv["median"]), 0.25) << offset;
    EXPECT_LE(std::fabs(kv["mean"]), 0.25) << offset;
    EXPECT_LE(kv["p99"], 4.5) << offset;
    EXPECT_LE(kv["p999"], offset > 0 ? 16.0 : 8.0) << offset;
  }
}

}  // namespace
