#include "model/designspace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "model/weightvector.h"

namespace {

const char* const kAxisNames[] = {"Weight", "Width", "OpticalSize", "Serif"};

void BuildAxes(MM_DESIGN& d, int axes) {
  for (int a = 0; a < axes; ++a) d.AddAxis(kAxisNames[a]);
}

// The weight of corner j of a cube of n axes at normalized coordinates t:
// bit i of j says whether the corner is at the far end of axis i.
double Multilinear(int j, int n, const double* t) {
  double w = 1.0;
  for (int i = 0; i < n; ++i) w *= (j >> i) & 1 ? t[i] : 1.0 - t[i];
  return w;
}

}  // namespace

TEST(DesignSpace, NewSpaceHasOneUntitledMaster) {
  MM_DESIGN d;
  EXPECT_EQ(d.axisCount, 0);
  EXPECT_EQ(d.masterCount, 1);
  EXPECT_STREQ(d.masters[0].name, "Untitled");
  EXPECT_EQ(d.masters[0].number, 1);
  WEIGHTVECTOR wv;
  wv.Init(3);
  wv.x[1] = 0.5;
  double design[4] = {123, 0, 0, 0};
  d.GetWeightVector(design, &wv);
  EXPECT_EQ(wv.count, 1);
  EXPECT_EQ(wv.x[0], 1.0);
  EXPECT_EQ(wv.y[0], 1.0);
  EXPECT_EQ(wv.x[1], 0.0);
}

TEST(DesignSpace, AddingAxesDoublesAndNamesMasters) {
  MM_DESIGN d;
  d.AddAxis("Weight");
  ASSERT_EQ(d.masterCount, 2);
  EXPECT_STREQ(d.masters[0].name, "Wt0 ");
  EXPECT_STREQ(d.masters[1].name, "Wt1 ");
  EXPECT_STREQ(d.axes[0]->type, "Weight");
  EXPECT_EQ(d.mapCount[0], 2);
  EXPECT_EQ(d.designMap[0][1][0], 1000.0);
  EXPECT_EQ(d.designMap[0][1][1], 1.0);
  ASSERT_EQ(d.axes[0]->map.count, 2);
  EXPECT_EQ(d.axes[0]->map.items[1].x, 1000);
  EXPECT_EQ(d.axes[0]->map.items[1].y, 1000);

  d.AddAxis("Width");
  ASSERT_EQ(d.masterCount, 4);
  const char* names[] = {"Wt0 Wd0 ", "Wt1 Wd0 ", "Wt0 Wd1 ", "Wt1 Wd1 "};
  for (int i = 0; i < 4; ++i) {
    EXPECT_STREQ(d.masters[i].name, names[i]) << i;
    EXPECT_EQ(d.masters[i].number, i + 1);
  }

  d.AddAxis("OpticalSize");
  d.AddAxis("Serif");
  ASSERT_EQ(d.masterCount, 16);
  EXPECT_STREQ(d.masters[15].name, "Wt1 Wd1 Op1 Sr1 ");
  EXPECT_STREQ(d.masters[6].name, "Wt0 Wd1 Op1 Sr0 ");
  d.AddAxis("Contrast");  // a fifth axis is refused
  EXPECT_EQ(d.axisCount, 4);
  EXPECT_EQ(d.masterCount, 16);
  EXPECT_STREQ(d.masters[15].name, "Wt1 Wd1 Op1 Sr1 ");
}

TEST(DesignSpace, ShortNamesAndAxisLookup) {
  struct {
    const char* name;
    const char* shortName;
  } cases[] = {{"Weight", "Wt"}, {"WIDTH", "Wd"}, {"opticalsize", "Op"}, {"Serif", "Sr"},
               {"Contrast", "Co"}, {"w", "w"}, {"", ""}};
  for (const auto& c : cases) {
    MM_AXIS axis(c.name);
    EXPECT_STREQ(axis.shortName, c.shortName) << c.name;
  }
  MM_DESIGN d;
  BuildAxes(d, 2);
  EXPECT_EQ(d.FindAxis("WEIGHT"), 0);
  EXPECT_EQ(d.FindAxis("width"), 1);
  EXPECT_EQ(d.FindAxis("Serif"), -1);
  EXPECT_EQ(d.FindAxis(nullptr), -1);

  // A 40-character axis name is cut to the 31 its field holds.
  std::string longName(40, 'x');
  MM_AXIS axis(longName.c_str());
  EXPECT_EQ(std::string(axis.name), std::string(31, 'x'));
}

TEST(DesignSpace, DesignAndNormalizedValues) {
  MM_DESIGN d;
  BuildAxes(d, 1);
  EXPECT_DOUBLE_EQ(d.DesignToNorm(0, 500), 0.5);
  EXPECT_DOUBLE_EQ(d.DesignToNorm(0, 1200), 1.2);
  EXPECT_DOUBLE_EQ(d.DesignToNorm(0, -100), -0.1);
  EXPECT_DOUBLE_EQ(d.NormToDesign(0, 0.25), 250);
  // The identity shaping map rounds t to thousandths, halves down.
  EXPECT_DOUBLE_EQ(d.MapAxisY(0, 0.0025), 0.002);
  EXPECT_DOUBLE_EQ(d.MapAxisY(0, 0.0026), 0.003);
  EXPECT_DOUBLE_EQ(d.MapAxisY(0, -0.0025), -0.003);

  // A three-pair map: 200..900 design, with 400 at the middle.
  d.mapCount[0] = 3;
  double map[3][2] = {{200, 0.0}, {400, 0.5}, {900, 1.0}};
  std::memcpy(d.designMap[0], map, sizeof map);
  struct {
    double design, norm;
  } table[] = {{200, 0.0}, {300, 0.25}, {400, 0.5}, {650, 0.75}, {900, 1.0},
               {100, -0.25}, {1400, 1.5}};
  for (const auto& c : table) {
    EXPECT_DOUBLE_EQ(d.DesignToNorm(0, c.design), c.norm) << c.design;
    EXPECT_DOUBLE_EQ(d.NormToDesign(0, c.norm), c.design) << c.norm;
  }

  // Equal normalized values at the end: the first of them gives its design value.
  double flat[3][2] = {{0, 0.0}, {600, 1.0}, {1000, 1.0}};
  std::memcpy(d.designMap[0], flat, sizeof flat);
  EXPECT_DOUBLE_EQ(d.NormToDesign(0, 1.0), 600);
  EXPECT_DOUBLE_EQ(d.NormToDesign(0, 2.0), 600);
}

TEST(DesignSpace, DamagedMapsDoNotDivideByZero) {
  MM_DESIGN d;
  BuildAxes(d, 1);
  d.mapCount[0] = 2;
  d.designMap[0][0][0] = d.designMap[0][1][0] = 500;
  d.designMap[0][0][1] = 0.3;
  d.designMap[0][1][1] = 0.3;
  EXPECT_DOUBLE_EQ(d.DesignToNorm(0, 700), 0.3);
  EXPECT_DOUBLE_EQ(d.NormToDesign(0, 0.9), 500);
  d.mapCount[0] = 1;
  EXPECT_DOUBLE_EQ(d.DesignToNorm(0, 700), 0.3);
  d.mapCount[0] = 99;  // more than the ten pairs there are room for
  EXPECT_TRUE(std::isfinite(d.DesignToNorm(0, 700)));
  EXPECT_EQ(d.DesignToNorm(7, 700), 0.7);  // no such axis: the default map
  EXPECT_EQ(d.MapAxisY(7, 0.5), 0.0);

  d.axes[0]->map.Clear();
  EXPECT_EQ(d.MapAxisY(0, 0.5), 0.0);
  IPOINT p(300, 300);
  d.axes[0]->map.Append(&p, 1);
  d.axes[0]->map.Append(&p, 1);
  EXPECT_DOUBLE_EQ(d.MapAxisY(0, 0.9), 0.3);
}

TEST(DesignSpace, YShapingMap) {
  MM_DESIGN d;
  BuildAxes(d, 1);
  // (0,0), (500,250), (1000,1000): the y weights grow slowly, then fast.
  d.axes[0]->map.Clear();
  IPOINT pts[] = {{0, 0}, {500, 250}, {1000, 1000}};
  d.axes[0]->map.Append(pts, 3);
  EXPECT_DOUBLE_EQ(d.MapAxisY(0, 0.0), 0.0);
  EXPECT_DOUBLE_EQ(d.MapAxisY(0, 0.4), 0.2);
  EXPECT_DOUBLE_EQ(d.MapAxisY(0, 0.5), 0.25);
  EXPECT_DOUBLE_EQ(d.MapAxisY(0, 0.75), 0.625);
  // 0.333 -> v 333 -> 250 * 333 / 500 = 166.5, cut to 166.
  EXPECT_DOUBLE_EQ(d.MapAxisY(0, 0.333), 0.166);
  // v = 1: 250 * 1 / 500 is cut to 0.
  EXPECT_DOUBLE_EQ(d.MapAxisY(0, 0.001), 0.0);
  EXPECT_DOUBLE_EQ(d.MapAxisY(0, 1.2), 1.3);  // the last segment extended

  double design[4] = {400, 0, 0, 0};
  WEIGHTVECTOR wv;
  d.GetWeightVector(design, &wv);
  EXPECT_DOUBLE_EQ(wv.x[0], 0.6);
  EXPECT_DOUBLE_EQ(wv.x[1], 0.4);
  EXPECT_DOUBLE_EQ(wv.y[0], 0.8);
  EXPECT_DOUBLE_EQ(wv.y[1], 0.2);
}

TEST(DesignSpace, WeightsAreMultilinearForOneToFourAxes) {
  // Design positions per axis (default maps: design / 1000 is normalized).
  const std::vector<std::vector<double>> positions = {
      {0, 0, 0, 0},       {1000, 1000, 1000, 1000}, {250, 500, 0, 0},
      {500, 500, 500, 500}, {100, 900, 300, 700},   {1000, 0, 1000, 0},
      {333, 667, 125, 875}, {0, 250, 750, 1000}};
  for (int axes = 1; axes <= 4; ++axes) {
    MM_DESIGN d;
    BuildAxes(d, axes);
    ASSERT_EQ(d.masterCount, 1 << axes);
    for (const auto& p : positions) {
      double design[4] = {p[0], p[1], p[2], p[3]};
      WEIGHTVECTOR wv;
      d.GetWeightVector(design, &wv);
      ASSERT_EQ(wv.count, 1 << axes);
      double t[4];
      for (int i = 0; i < 4; ++i) t[i] = p[i] / 1000.0;
      double sum = 0.0;
      for (int j = 0; j < wv.count; ++j) {
        double expected = Multilinear(j, axes, t);
        EXPECT_NEAR(wv.x[j], expected, 1e-12) << axes << " axes, master " << j;
        // y weights see t rounded to thousandths by the identity shaping map.
        EXPECT_NEAR(wv.y[j], expected, 4e-3) << axes << " axes, master " << j;
        sum += wv.x[j];
      }
      EXPECT_NEAR(sum, 1.0, 1e-12);
      for (int j = wv.count; j < 16; ++j) EXPECT_EQ(wv.x[j], 0.0);

      // And back: the weights give the design position again.
      double back[4] = {-1, -1, -1, -1};
      EXPECT_EQ(d.GetDesignVector(&wv, back), axes);
      for (int i = 0; i < axes; ++i) EXPECT_NEAR(back[i], p[i], 1e-9) << i;
      for (int i = axes; i < 4; ++i) EXPECT_EQ(back[i], 0.0);
    }
  }
}

TEST(DesignSpace, TwoAxisExampleAndNonDefaultMaps) {
  MM_DESIGN d;
  BuildAxes(d, 2);
  double design[4] = {250, 500, 0, 0};
  WEIGHTVECTOR wv;
  d.GetWeightVector(design, &wv);
  const double expected[4] = {0.375, 0.125, 0.375, 0.125};
  for (int j = 0; j < 4; ++j) EXPECT_DOUBLE_EQ(wv.x[j], expected[j]) << j;

  // Weight axis designed from 300 to 900, width from 50 to 200 through 100 at 0.25.
  double w[2][2] = {{300, 0}, {900, 1}};
  double wd[3][2] = {{50, 0}, {100, 0.25}, {200, 1}};
  std::memcpy(d.designMap[0], w, sizeof w);
  d.mapCount[1] = 3;
  std::memcpy(d.designMap[1], wd, sizeof wd);
  struct {
    double wt, wd, t0, t1;
  } table[] = {{300, 50, 0, 0}, {600, 100, 0.5, 0.25}, {450, 150, 0.25, 0.625}, {900, 200, 1, 1}};
  for (const auto& c : table) {
    double in[4] = {c.wt, c.wd, 0, 0};
    d.GetWeightVector(in, &wv);
    double t[2] = {c.t0, c.t1};
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(wv.x[j], Multilinear(j, 2, t), 1e-12);
    double back[4];
    d.GetDesignVector(&wv, back);
    EXPECT_NEAR(back[0], c.wt, 1e-9);
    EXPECT_NEAR(back[1], c.wd, 1e-9);
  }
}

TEST(DesignSpace, DesignVectorIgnoresMastersTheVectorLacks) {
  MM_DESIGN d;
  BuildAxes(d, 1);
  WEIGHTVECTOR wv;  // one master, weight 1 on master 0
  double design[4];
  d.GetDesignVector(&wv, design);
  EXPECT_DOUBLE_EQ(design[0], 0.0);  // master 0 sits at the start of the axis
}

TEST(DesignSpace, InstanceNames) {
  MM_DESIGN d;
  char out[64];
  WEIGHTVECTOR wv;
  d.MakeInstanceName(out, sizeof out, "Sans", &wv, " ");
  EXPECT_STREQ(out, "Sans");  // one master: the base alone

  BuildAxes(d, 2);
  double design[4] = {400, 100, 0, 0};
  d.GetWeightVector(design, &wv);
  d.MakeInstanceName(out, sizeof out, "Sans", &wv, " ");
  EXPECT_STREQ(out, "Sans_400 wt 100 wd");
  d.MakeInstanceName(out, sizeof out, nullptr, &wv, "-");
  EXPECT_STREQ(out, "400-wt-100-wd");

  char tiny[8];
  d.MakeInstanceName(tiny, sizeof tiny, "Sans", &wv, " ");
  EXPECT_STREQ(tiny, "Sans_40");
}

TEST(DesignSpace, AxisMasterPairs) {
  MM_DESIGN d;
  BuildAxes(d, 3);
  int pairs[32];
  ASSERT_EQ(d.GetAxisMasterPairs(1, pairs), 4);
  // Width partners differ in bit 1 of the master index.
  const int expected[8] = {0, 2, 1, 3, 4, 6, 5, 7};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(pairs[k], expected[k]);
  EXPECT_EQ(d.GetAxisMasterPairs(3, pairs), 0);
  EXPECT_EQ(d.GetAxisMasterPairs(-1, pairs), 0);

  // A master without a partner pairs with itself.
  d.masters[6].position[0] = 0.5;
  ASSERT_EQ(d.GetAxisMasterPairs(1, pairs), 4);
  EXPECT_EQ(pairs[4], 4);
  EXPECT_EQ(pairs[5], 4);
}

TEST(DesignSpace, RemovingAnAxis) {
  {
    MM_DESIGN d;
    BuildAxes(d, 2);
    d.RemoveAxisMasters(1);
    d.RemoveAxisRecord(1);
    EXPECT_EQ(d.axisCount, 1);
    ASSERT_EQ(d.masterCount, 2);
    EXPECT_STREQ(d.masters[0].name, "Wt0 ");
    EXPECT_STREQ(d.masters[1].name, "Wt1 ");
    EXPECT_EQ(d.axes[1], nullptr);
  }
  {
    // Removing the first axis keeps the width masters, renamed and renumbered.
    MM_DESIGN d;
    BuildAxes(d, 2);
    d.mapCount[1] = 3;
    d.designMap[1][2][0] = 77;
    d.RemoveAxisMasters(0);
    EXPECT_EQ(d.masterCount, 2);
    EXPECT_STREQ(d.masters[0].name, "Wd0 ");
    EXPECT_STREQ(d.masters[1].name, "Wd1 ");
    EXPECT_EQ(d.masters[1].number, 2);
    EXPECT_EQ(d.masters[1].position[0], 1.0);
    EXPECT_EQ(d.masters[1].position[1], 0.0);
    d.RemoveAxisRecord(0);
    EXPECT_EQ(d.axisCount, 1);
    EXPECT_STREQ(d.axes[0]->name, "Width");
    EXPECT_EQ(d.mapCount[0], 3);
    EXPECT_EQ(d.designMap[0][2][0], 77);
    EXPECT_EQ(d.mapCount[1], 0);

    d.RemoveAxisMasters(0);
    d.RemoveAxisRecord(0);
    EXPECT_EQ(d.axisCount, 0);
    EXPECT_EQ(d.masterCount, 1);
    EXPECT_STREQ(d.masters[0].name, "Untitled");
    d.RemoveAxisRecord(0);  // nothing left to remove
    EXPECT_EQ(d.axisCount, 0);
    // And the space grows again from scratch.
    d.AddAxis("Weight");
    EXPECT_EQ(d.masterCount, 2);
    EXPECT_STREQ(d.masters[1].name, "Wt1 ");
  }
}

TEST(DesignSpace, AssignCopiesTheWholeSpace) {
  MM_DESIGN a;
  BuildAxes(a, 2);
  a.axes[1]->shortName[0] = 'Q';  // derived afresh from the name by Assign
  IPOINT p(500, 100);
  a.axes[0]->map.InsertAt(&p, 1, 1);
  a.designMap[1][1][0] = 700;
  MM_DESIGN b;
  BuildAxes(b, 3);
  b.Assign(a);
  EXPECT_EQ(b.axisCount, 2);
  EXPECT_EQ(b.masterCount, 4);
  EXPECT_EQ(b.axes[2], nullptr);
  EXPECT_STREQ(b.axes[1]->shortName, "Wd");
  ASSERT_EQ(b.axes[0]->map.count, 3);
  EXPECT_EQ(b.axes[0]->map.items[1].y, 100);
  EXPECT_NE(b.axes[0].get(), a.axes[0].get());
  EXPECT_EQ(b.designMap[1][1][0], 700);
  EXPECT_STREQ(b.masters[3].name, "Wt1 Wd1 ");
}
