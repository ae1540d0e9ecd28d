// Putting another weight into one master of real glyphs: every glyph of
// Nimbus Sans Bold (URW base35, Type 1) written into master 1 of a
// two-master glyph made from Nimbus Sans Regular, measured against both
// fonts with fontTools.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "model/contour.h"
#include "model/glyph.h"
#include "model/options.h"
#include "outline/masters.h"
#include "tests/outline/font_outlines.h"

namespace {

using font_outlines::Build;
using font_outlines::Write;

// Largest distance (font units) between a master and the outline it came
// from, both sampled by the check script. A drawing written node by node
// lands as it is (whole units). Path matching alone keeps both weights
// within a unit (0.89 measured); the optimiser pass after it merges close
// nodes and refits curves to a mean squared error of 3 units², which moves
// the outline by up to 3.6 units (afii10102 in master 1, eng in master 0).
constexpr double kWrittenTolerance = 1.0;
constexpr double kMatchedTolerance = 4.0;

// The master's own outline (master m of c, as a one-master outline).
std::unique_ptr<CONTOUR> Master(const CONTOUR& c, int m) {
  auto out = std::make_unique<CONTOUR>(1);
  out->AssignMaster(&c, m);
  return out;
}

TEST(SetMasterOutline, NimbusSansBoldIntoMasterOneOfTheRegular) {
  OPTIONS options;
  OPTIONS* old = g_options;
  g_options = &options;
  const std::string dir = "/usr/share/fonts/X11/Type1/";
  const auto regular = font_outlines::Dump(dir + "NimbusSans-Regular.pfb");
  const auto bold = font_outlines::Dump(dir + "NimbusSans-Bold.pfb");
  ASSERT_GT(regular.size(), 200u);
  std::map<std::string, const font_outlines::GLYPHDUMP*> byName;
  for (const auto& g : bold) byName[g.name] = &g;
  const std::string base = font_outlines::BuildDir() + "/masters_nimbus_";
  font_outlines::CHECK_FILE writtenBold(base + "w1.txt"), writtenRegular(base + "w0.txt"),
      matchedBold(base + "p1.txt"), matchedRegular(base + "p0.txt");
  int written = 0, matched = 0, masks = 0;
  for (const auto& r : regular) {
    auto it = byName.find(r.name);
    if (it == byName.end() || r.nodes.empty() || it->second->nodes.empty()) continue;
    SCOPED_TRACE(r.name);
    GLYPH g(2);
    Build(r.nodes, g);
    CONTOUR drawing(1);
    Build(it->second->nodes, drawing);
    const int result = SetMasterOutline(&g, &drawing, int32(uint16(kMaskMetricsUnset)), 1,
                                        GLYPH::kMasterRearrange);
    if (result == GLYPH::kMasterToMask) {
      ++masks;
      std::printf("ended as the mask: %s\n", r.name.c_str());
      // The drawing is kept whole as the mask; the glyph is the Regular.
      ASSERT_NE(g.mask, nullptr);
      EXPECT_TRUE(g.mask->IsEqual(&drawing, 0, 0));
      EXPECT_TRUE(g.mask->IsEqual(&drawing, 1, 0));
      EXPECT_EQ(Write(g, 0), r.nodes);
      EXPECT_EQ(Write(g, 1), r.nodes);
      continue;
    }
    ASSERT_TRUE(result == GLYPH::kMasterWritten || result == GLYPH::kMasterMatched) << result;
    (result == GLYPH::kMasterWritten ? written : matched)++;
    // One node structure in both masters, each master its own weight.
    const auto m0 = Master(g, 0), m1 = Master(g, 1);
    EXPECT_TRUE(m0->IsCompatible(m1.get(), 1));
    EXPECT_EQ(m1->GetContoursNumber(), drawing.GetContoursNumber());
    const bool direct = result == GLYPH::kMasterWritten;
    (direct ? writtenBold : matchedBold).Add(r.name, it->second->nodes, Write(g, 1));
    (direct ? writtenRegular : matchedRegular).Add(r.name, r.nodes, Write(g, 0));
  }
  std::printf("Bold into master 1: %d written node by node, %d path matched, %d ended as the mask\n",
              written, matched, masks);
  EXPECT_GT(written + matched, 800);
  for (auto* f : {&writtenBold, &writtenRegular, &matchedBold, &matchedRegular}) {
    std::string text;
    const auto kv = f->Run("", &text, "shape");
    const bool direct = f == &writtenBold || f == &writtenRegular;
    font_outlines::ReportAndCheck(kv, text, direct ? kWrittenTolerance : kMatchedTolerance);
  }
  g_options = old;
}

}  // namespace
