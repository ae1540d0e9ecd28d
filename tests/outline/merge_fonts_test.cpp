// Merge Contours (GLYPH::RemoveOverlap, as the glyph window and the font
// window's batch call it) on every glyph of a URW base35 font, components
// decomposed by the fixtures' fontTools dump: each glyph as it is, with a
// copy of itself shifted by (37, 23), and that pair in a two-master glyph
// whose second master is 8 % larger. The results go to the overlap
// oracle (python3-booleanoperations' union, refereed by pyclipper; shapely
// for simple, separate, consistently wound contours), and the glyphs that
// tests/fixtures/merge_check.py finds free of overlaps must come back
// exactly as they were (those where two lines run on in one direction come
// back with one line there, as the exact comparison gives).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "model/glyph.h"
#include "model/options.h"
#include "outline/booleans.h"
#include "tests/outline/overlap_fonts.h"

namespace {

using namespace overlap_fonts;

constexpr const char* kFont = "/usr/share/fonts/type1/urw-base35/NimbusRoman-Regular.t1";
constexpr double kGrow = 0.08;

bool SameBytes(const CONTOUR& a, const CONTOUR& b) {
  return a.masters == b.masters && a.count == b.count && a.used == b.used &&
         (a.used == 0 || std::memcmp(a.data, b.data, a.used) == 0);
}

std::map<std::string, std::string> Summary(const std::string& text) {
  std::map<std::string, std::string> kv;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::istringstream f(line);
    std::string k, v;
    f >> k >> v;
    if (!kv.count(k)) kv[k] = v;
  }
  return kv;
}

TEST(MergeContours, EveryGlyphOfNimbusRomanAgainstTheUnion) {
  OPTIONS options;
  options.EditNotFillOpen = 0;
  options.MaskMetrics = 0;
  OPTIONS* old = g_options;
  g_options = &options;
  const std::vector<GLYPHDUMP> glyphs = Dump(kFont);
  ASSERT_GT(glyphs.size(), 800u);
  const std::string base = BuildDir() + "/merge_nimbusroman_";
  const std::string onePath = base + "one.txt", twoPath = base + "two.txt", plainPath = base + "plain.txt";
  std::set<std::string> restored;
  int changed = 0, refused = 0, twoMasters = 0;
  {
    RECORDS rec(onePath), recTwo(twoPath), plain(plainPath);
    for (const GLYPHDUMP& d : glyphs) {
      if (d.nodes.empty()) continue;
      SCOPED_TRACE(d.name);
      // The glyph as drawn: no selection, every contour.
      GLYPH g(1);
      Build(d.nodes, g);
      CONTOUR before(1);
      before.Assign(g);
      ASSERT_EQ(RemoveOverlap(&g, 0, 0), 0);
      if (SameBytes(g, before))
        restored.insert(d.name);
      else
        ++changed;
      rec.Add(d.name, "resolve", d.nodes, {}, Write(g));
      plain.Add(d.name, "resolve", d.nodes, {}, Write(g));

      // With its shifted copy: a real union in every glyph.
      std::vector<std::string> both = d.nodes;
      const std::vector<std::string> shifted = Shifted(d.nodes, 37, 23);
      both.insert(both.end(), shifted.begin(), shifted.end());
      GLYPH one(1);
      Build(both, one);
      ASSERT_EQ(RemoveOverlap(&one, 0, GLYPH::kBooleanAllContours), 0);
      rec.Add(d.name + "+shift", "resolve", both, {}, Write(one));

      // Two masters: each merged on its own, the second fitted to the
      // first, or the glyph refused and left as it was.
      GLYPH two(2);
      Build(both, two, kGrow);
      CONTOUR saved(2);
      saved.Assign(two);
      const int code = RemoveOverlap(&two, 0, GLYPH::kBooleanAllContours);
      if (code == kBooleanNotCompatible) {
        ++refused;
        std::printf("two masters refused: %s\n", d.name.c_str());
        EXPECT_TRUE(SameBytes(two, saved));
        continue;
      }
      ASSERT_EQ(code, 0);
      ++twoMasters;
      for (int m = 0; m < 2; ++m)
        recTwo.Add(d.name + "@" + std::to_string(m), "resolve", Scaled(both, m, kGrow), {},
                   Write(two, m));
    }
  }
  std::printf("Merge Contours: %d glyphs changed, %zu restored; two masters: %d merged, %d refused\n",
              changed, restored.size(), twoMasters, refused);

  // One master: the union exactly as the engine gives it. Two masters: the
  // other master is fitted by path matching, whose optimiser pass refits
  // master 0 too; a speck of one unit² the engine leaves in afii10027 (two
  // nodes, wound right) comes out of that refit as three nodes the other
  // way round, so one wrongly wound contour is allowed there.
  for (const auto& [path, wrongWound] : {std::pair<std::string, int>{onePath, 0}, {twoPath, 1}}) {
    SCOPED_TRACE(path);
    const testproc::RESULT r =
        testproc::Python({std::string(KORVANE_SOURCE_DIR) + "/tests/fixtures/overlap_oracle.py", path});
    ASSERT_EQ(r.status, 0) << r.out;
    std::printf("%s", r.out.c_str());
    auto kv = Summary(r.out);
    ASSERT_TRUE(kv.count("worst")) << r.out;
    EXPECT_LE(std::stod(kv["worst"]), kAreaPerPerimeter) << r.out;
    EXPECT_LT(std::stod(kv["worstcross"]), kCrossingWidth) << r.out;
    EXPECT_EQ(kv["deepcross"], "0") << r.out;
    EXPECT_EQ(kv["overlapping"], "0") << r.out;
    EXPECT_LE(std::stoi(kv["wrongdir"]), wrongWound) << r.out;
  }

  // Every glyph without overlaps comes back exactly.
  const testproc::RESULT c =
      testproc::Python({std::string(KORVANE_SOURCE_DIR) + "/tests/fixtures/merge_check.py", plainPath});
  ASSERT_EQ(c.status, 0) << c.out;
  int clean = 0;
  std::istringstream in(c.out);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("clean ", 0) != 0) continue;
    const std::string name = line.substr(6);
    if (name.find_first_not_of("0123456789") == std::string::npos) continue;  // the count
    ++clean;
    EXPECT_TRUE(restored.count(name)) << name << " holds no overlap and was changed";
  }
  std::printf("%s", c.out.substr(c.out.rfind("clean ")).c_str());
  EXPECT_GT(clean, 800);
  g_options = old;
}

}  // namespace
