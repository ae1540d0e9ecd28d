// The outline effects and the effect actions on real glyphs of DejaVu Sans
// and small fixtures, against fontTools' AreaPen and BoundsPen and
// booleanOperations' union (tests/actions/effects_oracle.py), and the
// perspective formula computed in Python.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>

#include "actions/actions.h"
#include "actions/effects.h"
#include "model/bytestream.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/options.h"
#include "outline/cleanup.h"
#include "outline/curveconv.h"
#include "outline/parallel.h"
#include "outline/transform.h"
#include "tests/outline/font_outlines.h"
#include "tests/support/process.h"
#include "tests/support/system_files.h"

namespace {

using font_outlines::GLYPHDUMP;

const std::map<std::string, GLYPHDUMP>& DejaVu() {
  static const std::map<std::string, GLYPHDUMP> glyphs = [] {
    std::map<std::string, GLYPHDUMP> out;
    for (GLYPHDUMP& g : font_outlines::Dump(sysfiles::kDejaVuSans))
      if (g.name == "a" || g.name == "g" || g.name == "ampersand" || g.name == "S" || g.name == "H" ||
          g.name == "O" || g.name == "o" || g.name == "e" || g.name == "l")
        out[g.name] = g;
    return out;
  }();
  return glyphs;
}

// A glyph of a dump; with two masters master 1 is stretched by 1.2.
std::unique_ptr<GLYPH> Glyph(const std::string& name, int masters = 1) {
  auto g = std::make_unique<GLYPH>(masters);
  font_outlines::Build(DejaVu().at(name).nodes, *g, 0.2);
  g->SetGlyphName(name.c_str());
  for (int m = 0; m < masters; ++m) g->metrics[m] = SPOINT(600, 0);
  return g;
}

struct MEASURE {
  double area = 0, box[4] = {0, 0, 0, 0}, unionArea = 0;
};

// The oracle's measures of master m of each outline.
std::vector<MEASURE> Measure(const std::vector<const CONTOUR*>& outlines, int m = 0) {
  const std::string path = font_outlines::BuildDir() + "/effects_measure.txt";
  {
    std::ofstream f(path);
    for (size_t i = 0; i < outlines.size(); ++i) {
      f << "glyph g" << i << "\n";
      for (const std::string& s : font_outlines::Write(*outlines[i], m)) f << s << "\n";
      f << "end\n";
    }
  }
  const testproc::RESULT r =
      testproc::Python({std::string(KORVANE_SOURCE_DIR) + "/tests/actions/effects_oracle.py", "measure", path});
  EXPECT_EQ(r.status, 0);
  std::vector<MEASURE> out;
  std::istringstream in(r.out);
  std::string name;
  MEASURE x;
  while (in >> name >> x.area >> x.box[0] >> x.box[1] >> x.box[2] >> x.box[3] >> x.unionArea) out.push_back(x);
  EXPECT_EQ(out.size(), outlines.size());
  out.resize(outlines.size());
  return out;
}

// Overlap-free: the union has the signed area within 0.5 %.
void ExpectOverlapFree(const MEASURE& m, const std::string& what) {
  EXPECT_NEAR(std::fabs(m.area), m.unionArea, 0.005 * m.unionArea + 1.0) << what;
}

std::vector<uint8> Bytes(const GLYPH& g) {
  BYTESTREAM s;
  g.WriteStream(&s);
  return std::vector<uint8>(s.data, s.data + s.Length());
}

struct OPTIONS_SCOPE {
  OPTIONS* saved = g_options;
  OPTIONS opts;
  explicit OPTIONS_SCOPE(int notFillOpen = 1) {
    opts.EditNotFillOpen = notFillOpen;
    g_options = &opts;
  }
  ~OPTIONS_SCOPE() { g_options = saved; }
};

void Rect(CONTOUR& c, int x0, int y0, int x1, int y1) {
  // Counter-clockwise, as outer contours of Type 1 outlines run.
  uint8 buf[kMaxNodeBytes];
  NODE* n = reinterpret_cast<NODE*>(buf);
  const int M = c.masters;
  const int xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
  for (int k = 0; k < 4; ++k) {
    n->header = k == 0 ? nMOVE : nLINE;
    for (int m = 0; m < M; ++m) n->Point(0, m, M) = SPOINT(int16(xs[k]), int16(ys[k]));
    c.AppendNodeRecord(n);
  }
}

}  // namespace

// ---- 3D rotation ----

TEST(Rotate3D, EveryPointFollowsThePerspectiveFormula) {
  struct ANGLES {
    double a, b, d;
  };
  // Degrees; the last two put the descender behind the eye.
  const ANGLES kAngles[] = {{0, 0, 1000}, {30, 30, 1000}, {90, 0, 1000}, {-45, 60, 1000},
                            {10, 170, 700}, {0, 80, 200}, {60, -85, 150}};
  const std::string path = font_outlines::BuildDir() + "/effects_rotate.txt";
  std::vector<std::vector<std::string>> results;
  {
    std::ofstream f(path);
    for (const char* name : {"a", "g", "ampersand", "S"})
      for (const ANGLES& k : kAngles)
        for (int m = 0; m < 2; ++m) {
          const double A = k.a * M_PI / 180, B = k.b * M_PI / 180;
          std::unique_ptr<GLYPH> g = Glyph(name, 2);
          std::unique_ptr<GLYPH> before = Glyph(name, 2);
          EFFECT_3DROTATE e;
          e.yRotation = A, e.zRotation = B, e.viewDistance = k.d;
          EXPECT_EQ(e.Apply(g.get(), nullptr, -1), kEffectWritten);
          results.push_back(font_outlines::Write(*g, m));
          char head[128];
          std::snprintf(head, sizeof head, "glyph %s_%d %.17g %.17g %.17g\n", name, m, A, B, k.d);
          f << head;
          for (const std::string& s : font_outlines::Write(*before, m)) f << s << "\n";
          f << "end\n";
        }
  }
  const testproc::RESULT r =
      testproc::Python({std::string(KORVANE_SOURCE_DIR) + "/tests/actions/effects_oracle.py", "rotate", path});
  ASSERT_EQ(r.status, 0);
  std::istringstream in(r.out);
  std::string line;
  size_t i = 0;
  for (; std::getline(in, line) && i < results.size(); ++i) {
    std::istringstream w(line);
    std::string name;
    w >> name;
    std::vector<int> want;
    for (int v; w >> v;) want.push_back(v);
    std::vector<int> got;
    for (const std::string& s : results[i]) {
      std::istringstream p(s);
      char kind;
      p >> kind;
      int v, n = 0;
      while (p >> v) {
        // The open flag of a move node is not a point.
        if (kind == 'M' && n == 2) break;
        got.push_back(v), ++n;
      }
    }
    EXPECT_EQ(got, want) << name;
  }
  EXPECT_EQ(i, results.size());
}

TEST(Rotate3D, EdgeCases) {
  // Angles 0 leave every point; 90 degrees collapses onto the centre line.
  std::unique_ptr<GLYPH> g = Glyph("a", 2), before = Glyph("a", 2);
  EFFECT_3DROTATE e;
  e.Apply(g.get(), nullptr, -1);
  EXPECT_EQ(Bytes(*g), Bytes(*before));
  e.yRotation = M_PI / 2;
  e.Apply(g.get(), nullptr, 1);
  EXPECT_EQ(font_outlines::Write(*g, 0), font_outlines::Write(*before, 0));  // master 0 untouched
  SRECT box;
  before->GetBounds(1, &box, nullptr, 0.0);
  const int cx = (box.xmin + box.xmax) / 2;
  for (int i = 0; i < g->count; ++i)
    for (int j = 0; j < g->GetNode(i)->PointCount(); ++j) EXPECT_EQ(g->GetNode(i)->Point(j, 1, 2).x, cx);
  // The action: 3DROTATE answers 1 and rotates.
  std::unique_ptr<ACTION_BASE> a(CreateAction(kAction3DRotate, nullptr));
  std::unique_ptr<GLYPH> h = Glyph("S");
  EXPECT_EQ(a->Apply(h.get(), nullptr, -1), 1);
  EXPECT_NE(font_outlines::Write(*h), font_outlines::Write(*Glyph("S")));
}

TEST(Rotate3D, PointsBehindTheEyeStayFiniteAndWithin16Bits) {
  // Depth at and beyond the eye: held one unit in front of it, the result
  // cut to the 16-bit range.
  for (double dy : {-1000.0, -999.0, -5000.0, 30000.0}) {
    const IPOINT p = EFFECT_3DROTATE::Project(300, dy, 0.0, M_PI / 2, 1000.0);
    EXPECT_GT(p.y, INT32_MIN) << dy;
    EXPECT_LT(p.y, INT32_MAX) << dy;
  }
  GLYPH g(1);
  Rect(g, -20000, -30000, 20000, 30000);
  EFFECT_3DROTATE e;
  e.zRotation = 1.4, e.viewDistance = 100;
  e.Apply(&g, nullptr, 0);
  for (int i = 0; i < g.count; ++i) {
    const SPOINT p = g.GetNode(i)->Point(0, 0, 1);
    EXPECT_TRUE(p.y == 32767 || p.y == -32768 || std::abs(p.y) < 32767) << i;
  }
  // The bottom corners lie behind the eye: projected far out, and cut.
  EXPECT_EQ(g.GetNode(0)->Point(0, 0, 1).y, -32768);
}

// ---- BOLD ----

class BoldFonts : public ::testing::TestWithParam<std::string> {};

// DejaVu Sans (quadratic) and Nimbus Sans (cubic, Type 1).
TEST_P(BoldFonts, GrowsRealGlyphsWithoutOverlaps) {
  OPTIONS_SCOPE options;
  const char* kNames[] = {"H", "O", "o", "l", "S", "a", "ampersand", "e"};
  std::map<std::string, GLYPHDUMP> dump;
  for (GLYPHDUMP& g : font_outlines::Dump(GetParam()))
    for (const char* n : kNames)
      if (g.name == n) dump[g.name] = g;
  ASSERT_EQ(dump.size(), std::size(kNames));
  auto make = [&dump](const char* name) {
    auto g = std::make_unique<GLYPH>(1);
    font_outlines::Build(dump.at(name).nodes, *g);
    return g;
  };
  std::vector<std::unique_ptr<GLYPH>> before, after;
  for (const char* name : kNames) {
    before.push_back(make(name));
    after.push_back(make(name));
    ACTION_BOLD bold(nullptr);
    bold.ParseParameters("20 20 0 0 0");
    EXPECT_EQ(bold.Apply(after.back().get(), nullptr, -1), 1) << name;
  }
  std::vector<const CONTOUR*> all;
  for (auto& g : before) all.push_back(g.get());
  for (auto& g : after) all.push_back(g.get());
  const std::vector<MEASURE> m = Measure(all);
  const size_t n = before.size();
  for (size_t i = 0; i < n; ++i) {
    const std::string name = kNames[i];
    ExpectOverlapFree(m[n + i], name);
    EXPECT_GT(std::fabs(m[n + i].area), std::fabs(m[i].area) + 1000) << name;
    // Straight or round extremes: the box grows by the weight on each side.
    if (name == "H" || name == "O" || name == "o" || name == "l" || name == "S") {
      EXPECT_NEAR(m[n + i].box[0], m[i].box[0] - 20, 2) << name;
      EXPECT_NEAR(m[n + i].box[1], m[i].box[1] - 20, 2) << name;
      EXPECT_NEAR(m[n + i].box[2], m[i].box[2] + 20, 2) << name;
      EXPECT_NEAR(m[n + i].box[3], m[i].box[3] + 20, 2) << name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Fonts, BoldFonts,
                         ::testing::Values(std::string(sysfiles::kDejaVuSans),
                                           sysfiles::Urw("NimbusSans-Regular", sysfiles::URW::kPfb)));

TEST(Bold, KeepDimensionsAndOutlineMode) {
  OPTIONS_SCOPE options;
  FONT font;
  font.info.upm = 1000;
  std::unique_ptr<GLYPH> plain = Glyph("O"), kept = Glyph("O"), outlined = Glyph("O"), orig = Glyph("O");
  ACTION_BOLD bold(nullptr);
  bold.ParseParameters("20 20 0 0 0");
  bold.Apply(plain.get(), &font, -1);
  bold.ParseParameters("20 20 1 0 0");
  bold.Apply(kept.get(), &font, -1);
  bold.ParseParameters("20 20 0 0 1");
  EXPECT_EQ(bold.Apply(outlined.get(), &font, -1), 1);
  const std::vector<MEASURE> m = Measure({plain.get(), kept.get(), outlined.get(), orig.get()});
  // Moved up by 20, then scaled by 700 / 740 about the box middle on the baseline.
  const double f = 700.0 / 740.0;
  const double mid = std::trunc((m[0].box[0] + m[0].box[2]) / 2);
  EXPECT_NEAR(m[1].box[0], mid + (m[0].box[0] - mid) * f, 2);
  EXPECT_NEAR(m[1].box[2], mid + (m[0].box[2] - mid) * f, 2);
  EXPECT_NEAR(m[1].box[1], (m[0].box[1] + 20) * f, 2);
  EXPECT_NEAR(m[1].box[3], (m[0].box[3] + 20) * f, 2);
  // Mode 1: the glyph's own contours, reversed, inside the offset outline.
  EXPECT_EQ(outlined->GetContoursNumber(), orig->GetContoursNumber() + plain->GetContoursNumber());
  EXPECT_NEAR(std::fabs(m[2].area), std::fabs(m[0].area) - std::fabs(m[3].area), 0.005 * std::fabs(m[0].area));
  ExpectOverlapFree(m[2], "outline mode");
}

// ---- Several masters ----

namespace {

std::unique_ptr<ACTION_BASE> Make(int type, const char* text) {
  std::unique_ptr<ACTION_BASE> a = CreateAction(type, nullptr);
  if (text) a->ParseParameters(text);
  return a;
}

// A mask for BLEND: the glyph moved by (40, 30) in every master.
void GiveMask(GLYPH* g) {
  g->mask = std::make_unique<CONTOUR>(g->masters);
  g->mask->Assign(*g);
  const SPOINT d(40, 30);
  g->mask->Shift(-1, &d, 0, -1);
}

}  // namespace

TEST(SeveralMasters, EveryMasterEqualsItsOneMasterResult) {
  OPTIONS_SCOPE options;
  FONT font;
  struct CASE {
    int type;
    const char* text;
  };
  const CASE kCases[] = {{kActionBold, "20 20 1 0 0"}, {kActionShadow, "50 -50 10"}, {kActionCollege, "10 10"},
                         {kAction3DRotate, nullptr},   {kActionGradient, "-400 1000 6 0 10"},
                         {kActionEnvelope, "1 100 0"}, {kActionBlend, "50"},         {kAction3D, "40 -30 10"}};
  // Each master of the result against the one-master result of that
  // master alone: the same shape (the fitting may add nodes).
  std::vector<std::unique_ptr<GLYPH>> keep;
  std::vector<const CONTOUR*> masters0, masters1, ones0, ones1;
  std::vector<std::string> labels;
  for (const CASE& k : kCases)
    for (const char* name : {"o", "S"}) {
      // The stripes cut stems alike in both sizes; the extrusion of S
      // changes its holes with the size.
      if (k.type == kAction3D && name[0] == 'S') continue;
      const std::string glyphName = k.type == kActionGradient ? (name[0] == 'o' ? "l" : "H") : name;
      const std::string label = std::to_string(k.type) + " " + glyphName;
      std::unique_ptr<ACTION_BASE> a(Make(k.type, k.text));
      std::unique_ptr<GLYPH> g = Glyph(glyphName, 2);
      if (k.type == kActionBlend) GiveMask(g.get());
      std::vector<std::string> messages;
      a->messages = &messages;
      EXPECT_EQ(a->Apply(g.get(), &font, -1), 1) << label;
      EXPECT_TRUE(messages.empty()) << label;
      for (int m = 0; m < 2; ++m) {
        std::unique_ptr<GLYPH> two = Glyph(glyphName, 2);
        if (k.type == kActionBlend) GiveMask(two.get());
        auto one = std::make_unique<GLYPH>(two.get(), m, nullptr);
        std::unique_ptr<ACTION_BASE> b(Make(k.type, k.text));
        EXPECT_EQ(b->Apply(one.get(), &font, 0), 1);
        EXPECT_EQ(g->metrics[m].x, one->metrics[0].x) << label;
        (m == 0 ? ones0 : ones1).push_back(one.get());
        keep.push_back(std::move(one));
      }
      masters0.push_back(g.get());
      masters1.push_back(g.get());
      labels.push_back(label);
      keep.push_back(std::move(g));
    }
  const std::vector<MEASURE> r0 = Measure(masters0, 0), r1 = Measure(masters1, 1);
  const std::vector<MEASURE> o0 = Measure(ones0, 0), o1 = Measure(ones1, 0);
  for (size_t i = 0; i < labels.size(); ++i)
    for (const auto& [got, want] : {std::make_pair(r0[i], o0[i]), std::make_pair(r1[i], o1[i])}) {
      // The fitted master is refitted by the matcher: 1 %.
      EXPECT_NEAR(got.area, want.area, 0.01 * std::fabs(want.area) + 10) << labels[i];
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(got.box[k], want.box[k], 2) << labels[i];
    }
}

TEST(SeveralMasters, EachMasterKeepsItsOwnHints) {
  OPTIONS_SCOPE options;
  // College scales every master by its own box: the hints of each master
  // follow that master's scale.
  auto withHint = [](GLYPH* g) {
    g->hints = std::make_unique<GLYPHHINTS>(g->masters);
    SHINT v[2] = {{100, 80}, {120, 96}};
    g->hints->hHints->Append(v, 1);
  };
  std::unique_ptr<GLYPH> g = Glyph("o", 2);
  withHint(g.get());
  ACTION_COLLEGE co(nullptr);
  ASSERT_EQ(co.Apply(g.get(), nullptr, -1), 1);
  for (int m = 0; m < 2; ++m) {
    std::unique_ptr<GLYPH> two = Glyph("o", 2);
    withHint(two.get());
    GLYPH one(two.get(), m, nullptr);
    ACTION_COLLEGE single(nullptr);
    ASSERT_EQ(single.Apply(&one, nullptr, 0), 1);
    ASSERT_TRUE(one.hints && g->hints);
    EXPECT_EQ(g->hints->hHints->items[m].position, one.hints->hHints->items[0].position) << m;
    EXPECT_EQ(g->hints->hHints->items[m].width, one.hints->hHints->items[0].width) << m;
  }
}

TEST(SeveralMasters, ResultsOfAnotherStructureAreRefused) {
  OPTIONS_SCOPE options;
  FONT font;
  // Two squares apart in master 0 and overlapping in master 1.
  GLYPH g(2);
  Rect(g, 0, 0, 200, 200);
  Rect(g, 300, 0, 500, 200);
  g.GetNode(4)->Point(0, 1, 2).x = 150, g.GetNode(7)->Point(0, 1, 2).x = 150;
  g.SetGlyphName("pair");
  for (int m = 0; m < 2; ++m) g.metrics[m] = SPOINT(600, 0);
  const std::vector<uint8> before = Bytes(g);
  for (int type : {kActionBold, kActionShadow, kActionCollege, kAction3D, kActionGradient}) {
    std::unique_ptr<ACTION_BASE> a(Make(type, nullptr));
    std::vector<std::string> messages;
    a->messages = &messages;
    EXPECT_EQ(a->Apply(&g, &font, -1), 0) << type;
    EXPECT_EQ(Bytes(g), before) << type;
    ASSERT_EQ(messages.size(), 1u) << type;
    EXPECT_NE(messages[0].find("\"pair\""), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find(a->Description()), std::string::npos) << messages[0];
  }
  // One master: an effect that adds contours is refused.
  std::unique_ptr<GLYPH> o = Glyph("o", 2);
  const std::vector<uint8> oBytes = Bytes(*o);
  for (int type : {kActionShadow, kActionCollege, kAction3D}) {
    std::unique_ptr<ACTION_BASE> a(Make(type, nullptr));
    std::vector<std::string> messages;
    a->messages = &messages;
    EXPECT_EQ(a->Apply(o.get(), &font, 1), 0) << type;
    EXPECT_EQ(Bytes(*o), oBytes) << type;
    EXPECT_EQ(messages.size(), 1u);
  }
  // BOLD on master 1 of the pair: its result (one contour) does not match
  // the two squares, so it goes to the mask and the outline stays.
  ACTION_BOLD bold(nullptr);
  EXPECT_EQ(bold.Apply(&g, &font, 1), 1);
  ASSERT_NE(g.mask, nullptr);
  EXPECT_EQ(g.mask->GetContoursNumber(), 1);
  GLYPH plain(2);
  Rect(plain, 0, 0, 200, 200);
  Rect(plain, 300, 0, 500, 200);
  plain.GetNode(4)->Point(0, 1, 2).x = 150, plain.GetNode(7)->Point(0, 1, 2).x = 150;
  EXPECT_TRUE(plain.IsEqual(&g, 1, 1));
  EXPECT_TRUE(plain.IsEqual(&g, 0, 0));
}

// ---- Shadow, college, extrusion, gradient ----

TEST(Effects, ShadowCollegeAndExtrusionEdgeCases) {
  OPTIONS_SCOPE options;
  std::unique_ptr<GLYPH> orig = Glyph("a");
  // Shadow with shift (0, 0): the white letter inside the letter grown by
  // the weight.
  std::unique_ptr<GLYPH> shadow = Glyph("a");
  ACTION_SHADOW sh(nullptr);
  sh.ParseParameters("0 0 15");
  EXPECT_EQ(sh.Apply(shadow.get(), nullptr, -1), 1);
  std::unique_ptr<GLYPH> shadow2 = Glyph("a");
  sh.ParseParameters("60 -40 15");
  EXPECT_EQ(sh.Apply(shadow2.get(), nullptr, -1), 1);
  // College on a glyph whose box starts at (0, 0).
  std::unique_ptr<GLYPH> college = Glyph("a");
  SRECT b;
  college->GetBounds(0, &b, nullptr, 0.0);
  const SPOINT toOrigin(int16(-b.xmin), int16(-b.ymin));
  Shift(college.get(), -1, &toOrigin, 0);
  std::unique_ptr<GLYPH> collegeOrig(new GLYPH(college.get()));
  ACTION_COLLEGE co(nullptr);
  co.ParseParameters("10 12");
  EXPECT_EQ(co.Apply(college.get(), nullptr, -1), 1);
  // Extrusion with shift (0, 0): the letter grown by the weight.
  std::unique_ptr<GLYPH> extruded = Glyph("a");
  ACTION_3D ex(nullptr);
  ex.ParseParameters("0 0 15");
  EXPECT_EQ(ex.Apply(extruded.get(), nullptr, -1), 1);

  const std::vector<MEASURE> m =
      Measure({orig.get(), shadow.get(), shadow2.get(), collegeOrig.get(), college.get(), extruded.get()});
  for (int i : {1, 2, 4, 5}) ExpectOverlapFree(m[size_t(i)], "effect " + std::to_string(i));
  for (int k = 0; k < 2; ++k) {
    EXPECT_NEAR(m[1].box[k], m[0].box[k] - 15, 2);
    EXPECT_NEAR(m[1].box[k + 2], m[0].box[k + 2] + 15, 2);
    EXPECT_NEAR(m[5].box[k], m[0].box[k] - 15, 2);
    EXPECT_NEAR(m[5].box[k + 2], m[0].box[k + 2] + 15, 2);
    EXPECT_NEAR(m[4].box[k], m[3].box[k], 2);
    EXPECT_NEAR(m[4].box[k + 2], m[3].box[k + 2], 2);
  }
  // The displaced shadow reaches 60 further right and 40 further down.
  EXPECT_NEAR(m[2].box[2], m[1].box[2] + 60, 2);
  EXPECT_NEAR(m[2].box[1], m[1].box[1] - 40, 2);
  EXPECT_GT(std::fabs(m[2].area), std::fabs(m[1].area));
  // The letter stays white inside: the black area is the grown letter
  // minus the letter.
  EXPECT_EQ(shadow->GetContoursNumber() > orig->GetContoursNumber(), true);
}

TEST(Effects, ShadowCollegeAndExtrusionAreOverlapFreeOnRealGlyphs) {
  OPTIONS_SCOPE options;
  std::vector<std::unique_ptr<GLYPH>> out;
  std::vector<std::string> labels;
  for (const char* name : {"g", "ampersand", "S", "e", "O"})
    for (int type : {kActionShadow, kActionCollege, kAction3D}) {
      out.push_back(Glyph(name));
      std::unique_ptr<ACTION_BASE> a(Make(type, nullptr));
      EXPECT_EQ(a->Apply(out.back().get(), nullptr, -1), 1) << name << " " << type;
      labels.push_back(std::string(name) + " " + a->Description());
    }
  std::vector<const CONTOUR*> all;
  for (auto& g : out) all.push_back(g.get());
  const std::vector<MEASURE> m = Measure(all);
  for (size_t i = 0; i < m.size(); ++i) {
    ExpectOverlapFree(m[i], labels[i]);
    EXPECT_GT(std::fabs(m[i].area), 1000) << labels[i];
  }
}

TEST(Effects, CollegeKeepsTheSwappedStateAndGradientRunsBothWays) {
  OPTIONS_SCOPE options;
  std::unique_ptr<GLYPH> g = Glyph("o");
  GLYPH mask(1);
  Rect(mask, 0, 0, 100, 100);
  g->mask = std::make_unique<CONTOUR>(1);
  g->mask->Assign(mask);
  g->SwapMask(0);  // the mask is shown: the square is the outline now
  ASSERT_TRUE(g->swapped);
  ASSERT_EQ(g->count, 4);
  ACTION_COLLEGE co(nullptr);
  EXPECT_EQ(co.Apply(g.get(), nullptr, -1), 1);
  EXPECT_TRUE(g->swapped);
  EXPECT_EQ(g->count, 4);  // the square stays; the "o" behind it changed
  g->SwapMask(0);
  EXPECT_EQ(g->GetContoursNumber(), 2 + 2 + 2);

  FONT font;
  std::vector<double> areas;
  for (int direction : {0, 1}) {
    GLYPH r(1);
    Rect(r, 0, -400, 500, 1000);
    EFFECT_GRADIENT e;
    e.beginPosition = -400, e.endPosition = 1000, e.stripes = 3, e.direction = direction;
    e.Apply(&r, &font, -1);
    // The lowest piece: solid at the bottom for direction 0.
    SRECT box;
    r.GetBounds(0, &box, nullptr, 0.0);
    int lowest = 32767, lowestTop = 0;
    for (int b = 0; b < r.count; b = r.GetContourEnd(b) + 1) {
      int ymin = 32767, ymax = -32768;
      for (int k = b; k <= r.GetContourEnd(b); ++k) {
        ymin = std::min<int>(ymin, r.GetNode(k)->Point(0, 0, 1).y);
        ymax = std::max<int>(ymax, r.GetNode(k)->Point(0, 0, 1).y);
      }
      if (ymin < lowest) lowest = ymin, lowestTop = ymax;
    }
    EXPECT_EQ(lowest, -400);
    // Direction 0: the first stripe is the thinnest, t = 1/4 of 466.7.
    const double step = 1400.0 / 3, t = direction == 0 ? 0.25 : 0.75;
    EXPECT_EQ(lowestTop, int(std::ceil(-400 + (1 - t) / 2 * step - 0.5))) << direction;
    areas.push_back(Measure({&r})[0].area);
  }
  EXPECT_NEAR(areas[0], areas[1], 600);  // the same stripes, in reverse order
}

TEST(Effects, CircleExtrusionSweepsWithoutSelfCrossing) {
  OPTIONS_SCOPE options;
  // A circle of radius 200 of four curves, counter-clockwise.
  GLYPH g(1);
  const double r = 200, k = 0.5523 * r;
  auto node = [&g](uint16 h, std::initializer_list<int> v) {
    uint8 buf[kMaxNodeBytes];
    NODE* n = reinterpret_cast<NODE*>(buf);
    n->header = h;
    auto it = v.begin();
    for (int j = 0; j < (h & 0xF); ++j, it += 2) n->Point(j, 0, 1) = SPOINT(int16(it[0]), int16(it[1]));
    g.AppendNodeRecord(n);
  };
  const int R = int(r), K = int(k);
  node(nMOVE, {R, 0});
  node(nCURVE, {0, R, R, K, K, R});
  node(nCURVE, {-R, 0, -K, R, -R, K});
  node(nCURVE, {0, -R, -R, -K, -K, -R});
  node(nCURVE, {R, 0, K, -R, R, -K});
  EFFECT_3D e;
  e.weight = 10;
  e.shift = SPOINT(120, 90);
  EXPECT_EQ(e.Apply(&g, nullptr, -1), kEffectWritten);
  const std::vector<MEASURE> m = Measure({&g});
  ExpectOverlapFree(m[0], "extruded circle");
  // Black: the circle grown by 10 swept along the vector, minus the white
  // circle.
  const testproc::RESULT want = testproc::Python(
      {std::string(KORVANE_SOURCE_DIR) + "/tests/actions/effects_oracle.py", "extrude", "200", "10", "120", "90"});
  ASSERT_EQ(want.status, 0);
  EXPECT_NEAR(std::fabs(m[0].area), std::stod(want.out), 0.005 * std::stod(want.out));
  EXPECT_NEAR(m[0].box[0], -210, 2);
  EXPECT_NEAR(m[0].box[1], -210, 2);
  EXPECT_NEAR(m[0].box[2], 210 + 120, 2);
  EXPECT_NEAR(m[0].box[3], 210 + 90, 2);
}

namespace {

const std::map<std::string, GLYPHDUMP>& NimbusSans() {
  static const std::map<std::string, GLYPHDUMP> glyphs = [] {
    std::map<std::string, GLYPHDUMP> out;
    for (GLYPHDUMP& g : font_outlines::Dump(sysfiles::kNimbusSansPfb))
      if (g.name == "O" || g.name == "B" || g.name == "S" || g.name == "g" || g.name == "W") out[g.name] = g;
    return out;
  }();
  return glyphs;
}

}  // namespace

TEST(Effects, ExtrusionIsTheGrownLetterSweptAlongTheShift) {
  OPTIONS_SCOPE options;
  // TrueType (DejaVu Sans, quadratic, clockwise) and Type 1 (Nimbus Sans,
  // cubic, counter-clockwise) letters: round, S-shaped, with one and two
  // counters, a descender loop, sharp corners, straight edges along the
  // shift; shifts along both axes and diagonal, in every quadrant, and none.
  struct CASE {
    bool type1;
    const char* glyph;
    int dx, dy, weight;
  };
  const CASE kCases[] = {
      {false, "O", 100, 0, 20},   {false, "S", 120, 90, 10},  {false, "o", 0, -80, 20},
      {false, "a", -60, 45, 15},  {false, "ampersand", 80, -60, 10}, {false, "g", 100, 100, 20},
      {false, "e", -45, -130, 5}, {false, "H", 100, 0, 20},   {false, "l", 0, 0, 20},
      {true, "O", 35, -110, 10},  {true, "B", 100, 100, 20},
      {true, "S", -90, -30, 12},  {true, "g", 0, 150, 8},     {true, "W", 70, 20, 10},
  };
  const std::string path = font_outlines::BuildDir() + "/effects_sweep.txt";
  std::vector<std::string> labels;
  {
    std::ofstream f(path);
    for (const CASE& k : kCases) {
      const GLYPHDUMP& dump = (k.type1 ? NimbusSans() : DejaVu()).at(k.glyph);
      const std::string label = std::string(k.type1 ? "t1-" : "tt-") + k.glyph + "-" + std::to_string(k.dx) + "," +
                                std::to_string(k.dy) + "-w" + std::to_string(k.weight);
      GLYPH letter(1);
      font_outlines::Build(dump.nodes, letter);
      // The grown letter the extrusion sweeps: the offset outline at the
      // weight (join mode 3) of the counter-clockwise letter.
      GLYPH ccw(&letter);
      if (IsOutlineClockwise(&ccw, 0)) ccw.ReverseAll();
      PARALLEL par(&ccw, 0);
      par.horizontal = par.vertical = k.weight;
      par.join = 3;
      par.Build(1);
      ASSERT_TRUE(par.result) << label;
      GLYPH result(&letter);
      std::unique_ptr<ACTION_BASE> a(Make(kAction3D, (std::to_string(k.dx) + " " + std::to_string(k.dy) + " " +
                                                      std::to_string(k.weight))
                                                         .c_str()));
      ASSERT_EQ(a->Apply(&result, nullptr, -1), 1) << label;
      const std::string d = " " + std::to_string(k.dx) + " " + std::to_string(k.dy) + "\n";
      f << "glyph " << label << " letter" << d;
      for (const std::string& s : font_outlines::Write(letter)) f << s << "\n";
      f << "glyph " << label << " grown" << d;
      for (const std::string& s : font_outlines::Write(*par.result)) f << s << "\n";
      f << "glyph " << label << " result" << d;
      for (const std::string& s : font_outlines::Write(result)) f << s << "\n";
      labels.push_back(label);
    }
  }
  const testproc::RESULT r =
      testproc::Python({std::string(KORVANE_SOURCE_DIR) + "/tests/actions/effects_oracle.py", "sweep", path});
  ASSERT_EQ(r.status, 0) << r.out;
  std::istringstream in(r.out);
  std::string name;
  double hausdorff = 0, euclidean = 0, box = 0, symdiff = 0, area = 0;
  size_t n = 0;
  while (in >> name >> hausdorff >> euclidean >> box >> symdiff >> area) {
    ASSERT_LT(n, labels.size());
    EXPECT_EQ(name, labels[n]);
    // The box within half a unit of the exact box. Every point of the
    // outline within half a unit of the exact shape's edge in both
    // coordinates and back, as whole units allow, with a tenth for the
    // overlap engine's crossings on flattened curves and the rounded handles
    // of cut curves.
    EXPECT_LE(box, 0.5) << name;
    EXPECT_LE(hausdorff, 0.6) << name;
    std::cout << name << " hausdorff " << hausdorff << " euclidean " << euclidean << " box " << box << " symdiff "
              << symdiff << " of " << area << "\n";
    ++n;
  }
  EXPECT_EQ(n, labels.size());
}

TEST(Effects, GradientStripes) {
  FONT font;
  struct CASE {
    int notFillOpen;
    int stripes;
  };
  for (const CASE& k : {CASE{1, 1}, CASE{0, 1}, CASE{1, 0}, CASE{1, -2}, CASE{1, 7}}) {
    OPTIONS_SCOPE options(k.notFillOpen);
    GLYPH g(1);
    Rect(g, 0, -400, 500, 1000);
    // An open contour.
    uint8 buf[kMaxNodeBytes];
    NODE* n = reinterpret_cast<NODE*>(buf);
    n->header = nMOVE | nOPEN, n->Point(0, 0, 1) = SPOINT(600, 0), g.AppendNodeRecord(n);
    n->header = nLINE, n->Point(0, 0, 1) = SPOINT(700, 100), g.AppendNodeRecord(n);
    const std::vector<uint8> before = Bytes(g);
    EFFECT_GRADIENT e;
    e.beginPosition = -400, e.endPosition = 1000, e.stripes = k.stripes, e.direction = 0;
    e.Apply(&g, &font, -1);
    if (k.stripes == 0) {
      EXPECT_EQ(Bytes(g), before);
      continue;
    }
    const bool open = g.count > 0 && (g.GetNode(g.GetContourBegin(g.count - 1))->header & nOPEN);
    EXPECT_EQ(open, k.notFillOpen == 1);
    const std::vector<MEASURE> m = Measure({&g});
    double want = 500.0 * 1400;
    if (k.stripes == 1) want -= 500.0 * 700;  // one stripe of half the band, centred
    if (k.stripes == 7) {
      double removed = 0;
      for (int i = 0; i < 7; ++i) {
        const double t = (i + 1) / 8.0, y0 = -400 + (i + (1 - t) / 2) * 200;
        removed += std::ceil(y0 + t * 200 - 0.5) - std::ceil(y0 - 0.5);
      }
      want -= 500.0 * removed;
    }
    EXPECT_NEAR(m[0].area, want, 1.0) << k.stripes;
    if (k.stripes == 1) {
      EXPECT_EQ(g.GetContoursNumber(), 2 + (open ? 1 : 0));
    }
  }
}

// ---- OVERLAP, OPTIMIZE, BLEND ----

TEST(ConversionActions, OverlapOptimizeAndBlend) {
  OPTIONS_SCOPE options;
  // "o" and a shifted copy of "l" crossing it.
  std::unique_ptr<GLYPH> g = Glyph("o");
  {
    std::unique_ptr<GLYPH> l = Glyph("l");
    const SPOINT d(150, -100);
    Shift(l.get(), -1, &d, 0);
    g->AppendNodeRecords(l.get(), 0, l->count);
  }
  std::unique_ptr<GLYPH> input(new GLYPH(g.get()));
  std::unique_ptr<ACTION_BASE> overlap(CreateAction(kActionOverlap, nullptr));
  EXPECT_EQ(overlap->Apply(g.get(), nullptr, -1), 1);
  std::unique_ptr<GLYPH> optimized(new GLYPH(g.get()));
  std::unique_ptr<ACTION_BASE> optimize(Make(kActionOptimize, "0 0"));
  EXPECT_EQ(optimize->Apply(optimized.get(), nullptr, -1), 1);
  const std::vector<MEASURE> m = Measure({input.get(), g.get(), optimized.get()});
  EXPECT_NEAR(std::fabs(m[1].area), m[0].unionArea, 0.005 * m[0].unionArea);
  ExpectOverlapFree(m[1], "overlap");
  EXPECT_NEAR(std::fabs(m[2].area), std::fabs(m[1].area), 0.005 * std::fabs(m[1].area));

  // BLEND 50: halfway between the mask and master 0, rounded half down.
  std::unique_ptr<GLYPH> b = Glyph("S");
  ToType1Curves(b.get());
  GiveMask(b.get());
  std::unique_ptr<GLYPH> src(new GLYPH(b.get()));
  std::unique_ptr<ACTION_BASE> blend(Make(kActionBlend, "50"));
  EXPECT_EQ(blend->Apply(b.get(), nullptr, 0), 1);
  ASSERT_EQ(b->count, src->count);
  for (int i = 0; i < b->count; ++i)
    // The matcher may give a straight segment handles on its line; the
    // end points and the handles of curves on both sides are blended.
    for (int j = 0; j < (src->GetNode(i)->Type() == b->GetNode(i)->Type() ? b->GetNode(i)->PointCount() : 1); ++j) {
      const SPOINT p = src->GetNode(i)->Point(j, 0, 1), q = src->mask->GetNode(i)->Point(j, 0, 1);
      const SPOINT r = b->GetNode(i)->Point(j, 0, 1);
      EXPECT_EQ(r.x, int(std::ceil(q.x + (p.x - q.x) * 0.5 - 0.5))) << i;
      EXPECT_EQ(r.y, int(std::ceil(q.y + (p.y - q.y) * 0.5 - 0.5))) << i;
    }
}

// ---- RANDOM and ENVELOPE ----

TEST(RandomAndEnvelope, MovesAndWarps) {
  OPTIONS_SCOPE options;
  std::unique_ptr<GLYPH> g = Glyph("S", 2);
  g->ttData = std::make_unique<TTGLYPHDATA>();
  const std::vector<std::string> m0 = font_outlines::Write(*g, 0), m1 = font_outlines::Write(*g, 1);
  ACTION_RANDOM still(nullptr);
  still.ParseParameters("0 0");
  EXPECT_EQ(still.Apply(g.get(), nullptr, -1), 1);
  EXPECT_EQ(g->ttData, nullptr);
  EXPECT_EQ(font_outlines::Write(*g, 0), m0);
  EXPECT_EQ(font_outlines::Write(*g, 1), m1);

  // An injected generator: reproducible, within the bounds.
  auto run = [](GLYPH* glyph) {
    ACTION_RANDOM r(nullptr);
    r.ParseParameters("10 5");
    uint32 state = 7;
    r.random = [&state]() {
      state = state * 1103515245u + 12345u;
      return int32((state >> 16) & 0x7FFF);
    };
    r.Apply(glyph, nullptr, 1);
  };
  std::unique_ptr<GLYPH> a = Glyph("S", 2), b = Glyph("S", 2), orig = Glyph("S", 2);
  run(a.get());
  run(b.get());
  EXPECT_EQ(Bytes(*a), Bytes(*b));
  EXPECT_EQ(font_outlines::Write(*a, 0), font_outlines::Write(*orig, 0));
  EXPECT_NE(font_outlines::Write(*a, 1), font_outlines::Write(*orig, 1));
  SPOINT previous;
  for (int i = 0; i < orig->count; ++i) {
    const NODE* n = orig->GetNode(i);
    const SPOINT ref = n->Type() == nMOVE ? orig->GetNode(orig->GetContourEnd(i))->Point(0, 1, 2) : previous;
    const SPOINT p = n->Point(0, 1, 2);
    const double d = std::hypot(p.x - ref.x, p.y - ref.y);
    previous = p;
    for (int j = 0; j < n->PointCount(); ++j) {
      const SPOINT q = a->GetNode(i)->Point(j, 1, 2), o = n->Point(j, 1, 2);
      EXPECT_LE(std::abs(q.x - o.x), std::ceil(d * 0.10 - 0.5)) << i;
      EXPECT_LE(std::abs(q.y - o.y), std::ceil(d * 0.05 - 0.5)) << i;
    }
  }

  // ENVELOPE with force 0 keeps the shape and makes the splines cubic.
  std::unique_ptr<GLYPH> e = Glyph("S"), e0 = Glyph("S");
  ACTION_ENVELOPE env(nullptr);
  env.ParseParameters("1 0 0");
  EXPECT_EQ(env.Apply(e.get(), nullptr, -1), 1);
  EXPECT_FALSE(HasOffCurveNodes(e.get()));
  EXPECT_TRUE(HasCurveNodes(e.get()));
  // Every shape distorts within its factors' reach.
  std::vector<std::unique_ptr<GLYPH>> shaped;
  for (int s = 0; s < 8; ++s) {
    shaped.push_back(Glyph("S"));
    ACTION_ENVELOPE w(nullptr);
    w.ParseParameters((std::to_string(s) + " 100 0").c_str());
    EXPECT_EQ(w.Apply(shaped.back().get(), nullptr, -1), 1);
    for (int i = 0; i < 48; ++i) EXPECT_LE(std::fabs(ACTION_ENVELOPE::kShapes[s][i]), 0.53);
  }
  std::vector<const CONTOUR*> all{e0.get(), e.get()};
  for (auto& s : shaped) all.push_back(s.get());
  const std::vector<MEASURE> m = Measure(all);
  EXPECT_NEAR(m[1].area, m[0].area, 0.005 * std::fabs(m[0].area));
  // The warp refits the curves from samples.
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(m[1].box[k], m[0].box[k], 3);
  for (size_t s = 0; s < shaped.size(); ++s) {
    double moved = 0;
    for (int k = 0; k < 4; ++k) moved += std::fabs(m[2 + s].box[k] - m[0].box[k]);
    EXPECT_GT(moved + std::fabs(m[2 + s].area - m[0].area) / 1000, 5) << "shape " << s;
  }
}
