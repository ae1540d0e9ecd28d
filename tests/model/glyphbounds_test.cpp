// Glyph bounds as a view shows the glyph, and fitting into a view.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "model/glyph.h"
#include "model/options.h"
#include "model/screenmap.h"
#include "model/viewxform.h"
#include "outline/outline_build.h"

using namespace testing_outline;

namespace {

std::string Box(const SRECT& r) {
  return std::to_string(r.xmin) + " " + std::to_string(r.ymin) + " " + std::to_string(r.xmax) +
         " " + std::to_string(r.ymax);
}

// Master m: a box from (10, -20) to (110, 600) shifted by m * (50, 100).
void Tall(GLYPH& g) {
  Add(g, nMOVE, {{10, -20}}, 50, 100);
  Add(g, nLINE, {{110, -20}}, 50, 100);
  Add(g, nLINE, {{110, 600}}, 50, 100);
  Add(g, nLINE, {{10, 600}}, 50, 100);
}

}  // namespace

TEST(GetMasterBounds, MasterOtherMastersAndBlend) {
  GLYPH g(2);
  Tall(g);
  SCREENMAP map = {5, 7, 3.0, -3.0};
  VIEWXFORM view;
  view.map = &map;
  view.ResetBounds();
  SRECT box;
  view.master = 0;
  g.GetMasterBounds(&view, &box, nullptr);
  EXPECT_EQ(Box(box), "10 -20 110 600");  // font units whatever the map
  EXPECT_EQ(view.bounds.xmin, 32767);     // the caller's bounds are left alone
  view.master = 1;
  g.GetMasterBounds(&view, &box, nullptr);
  EXPECT_EQ(Box(box), "60 80 160 700");
  view.masterMask = 1;  // master 0 shown beside master 1
  g.GetMasterBounds(&view, &box, nullptr);
  EXPECT_EQ(Box(box), "10 -20 160 700");
  WEIGHTVECTOR w;
  w.Init(2);
  w.SetEven();
  view.weights = &w;
  view.master = -1;
  g.GetMasterBounds(&view, &box, nullptr);
  EXPECT_EQ(Box(box), "35 30 135 650");
}

TEST(GetMasterBounds, ComponentsComeFromTheGlyphList) {
  EXARRAY<GLYPH*> font;
  GLYPH* base = new GLYPH(1);
  Move(*base, 0, 0);
  Line(*base, 100, 200);
  GLYPH* g = new GLYPH(1);
  Move(*g, 500, 0);
  g->components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA sd;
  sd.glyph = 0;
  sd.shift[0] = SPOINT(-300, 50);
  g->components->Append(&sd, 1);
  GLYPH* list[2] = {base, g};
  font.Append(list, 2);
  VIEWXFORM view;
  SRECT box;
  g->GetMasterBounds(&view, &box, &font);
  EXPECT_EQ(Box(box), "-300 0 500 250");
  g->GetMasterBounds(&view, &box, nullptr);
  EXPECT_EQ(Box(box), "500 0 500 0");
  delete base;
  delete g;
}

TEST(FitToView, FitTheGlyph) {
  GLYPH g(1);
  Tall(g);
  SCREENMAP map = {};
  VIEWXFORM view;
  view.map = &map;
  IRECT r;
  r.Set(0, 0, 300, 700);
  g.FitToView(&view, 0.0, &r, nullptr, 0, 1000);
  // 15 units of margin on every side; equal scales; y up.
  EXPECT_EQ(r.xmin, 15);
  EXPECT_EQ(r.ymax, 685);
  EXPECT_DOUBLE_EQ(map.scaleX, -map.scaleY);
  EXPECT_GT(map.scaleX, 0.0);
  // The glyph lies inside the shrunk rectangle and touches it vertically.
  EXPECT_GE(map.ToScreenX(10), 15);
  EXPECT_LE(map.ToScreenX(110), 285);
  EXPECT_NEAR(map.ToScreenY(600), 15, 1);
  EXPECT_NEAR(map.ToScreenY(-20), 685, 1);
  // A target narrower than 30 units becomes empty first.
  IRECT small;
  small.Set(0, 0, 29, 400);
  g.FitToView(&view, 0.0, &small, nullptr, 0, 1000);
  EXPECT_EQ(small.xmin, 0);
  EXPECT_EQ(small.xmax, 0);
  EXPECT_EQ(small.ymax, 0);
}

TEST(FitToView, FixedScaleCentresTheEmBand) {
  GLYPH g(1);
  Tall(g);
  SCREENMAP map = {};
  VIEWXFORM view;
  view.map = &map;
  IRECT r;
  r.Set(0, 0, 1000, 1400);
  g.FitToView(&view, -1000.0, &r, nullptr, 0, 1000);
  EXPECT_DOUBLE_EQ(map.scaleX, 1.0);
  EXPECT_DOUBLE_EQ(map.scaleY, -1.0);
  // The glyph's 10..110 is centred; the band -400..1000 fills 0..1400.
  EXPECT_EQ(map.originX, 440);
  EXPECT_EQ(map.ToScreenY(1000), 0);
  EXPECT_EQ(map.ToScreenY(-400), 1400);
  // With other band limits from the options.
  OPTIONS options;
  options.exportSettings.FitAscender = 800;
  options.exportSettings.FitDescender = -200;
  OPTIONS* saved = g_options;
  g_options = &options;
  g.FitToView(&view, -500.0, &r, nullptr, 0, 1000);
  g_options = saved;
  EXPECT_DOUBLE_EQ(map.scaleX, 0.5);
  EXPECT_EQ(map.ToScreenY(800), 450);
  EXPECT_EQ(map.ToScreenY(-200), 950);
}

TEST(FitToView, PercentZoomRefitsAGlyphTooLargeForTheBand) {
  GLYPH g(1);
  Move(g, 0, -900);
  Line(g, 100, 1500);
  SCREENMAP map = {};
  VIEWXFORM view;
  view.map = &map;
  IRECT r;
  r.Set(0, 0, 500, 700);
  // At 100 percent the em band (1400 units) fills the 700 units: 0.5.
  g.FitToView(&view, 100.0, &r, nullptr, 0, 1000);
  EXPECT_DOUBLE_EQ(map.scaleX, 0.5);
  // The glyph spans 2400 units, 1200 at that scale: refit to the glyph.
  g.FitToView(&view, 100.0, &r, nullptr, 1, 1000);
  EXPECT_NEAR(map.scaleX, 700.0 / 2400.0, 1e-9);
  EXPECT_NEAR(map.ToScreenY(1500), 0, 1);
}

TEST(FitToView, LayersWidenTheBox) {
  GLYPH g(1);
  Move(g, 100, 100);
  Line(g, 200, 200);
  g.metrics[0] = SPOINT(600, 0);
  SCREENMAP map = {};
  VIEWXFORM view;
  view.map = &map;
  IRECT r;
  r.Set(0, 0, 1030, 1030);
  g.FitToView(&view, 0.0, &r, nullptr, 0, 1000);
  const double glyphOnly = map.scaleX;
  view.flags = VIEWXFORM::kShowMetrics;  // the origin and the advance join in
  r.Set(0, 0, 1030, 1030);
  g.FitToView(&view, 0.0, &r, nullptr, 0, 1000);
  EXPECT_NEAR(map.scaleX, 1000.0 / 600.0, 1e-9);
  EXPECT_LT(map.scaleX, glyphOnly);
  EXPECT_EQ(map.ToScreenX(0), 15);
  // The mask in the view's master.
  g.mask = std::make_unique<CONTOUR>(1);
  Move(*g.mask, -400, 100);
  view.flags = VIEWXFORM::kShowMask;
  r.Set(0, 0, 1030, 1030);
  g.FitToView(&view, 0.0, &r, nullptr, 0, 1000);
  EXPECT_NEAR(map.scaleX, 1000.0 / 600.0, 1e-9);
  EXPECT_NEAR(map.ToScreenX(-400), 15, 1);
  // An empty glyph with metrics shown: the box (0,0)-(w,0) still fits.
  GLYPH empty(1);
  empty.metrics[0] = SPOINT(500, 0);
  view.flags = VIEWXFORM::kShowMetrics;
  r.Set(0, 0, 530, 530);
  empty.FitToView(&view, 0.0, &r, nullptr, 0, 1000);
  EXPECT_TRUE(std::isfinite(map.scaleX));
  EXPECT_EQ(map.ToScreenX(0), 15);
  EXPECT_EQ(map.ToScreenX(500), 515);
}
