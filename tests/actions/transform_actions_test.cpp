// The contour transformation and metrics actions on real glyphs of DejaVu
// Sans and Nimbus Sans, one and two masters, against fontTools' TransformPen
// and BoundsPen (tests/actions/transform_oracle.py) and the sidebearing
// formulas applied to fontTools' bounds.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "actions/actions.h"
#include "model/geometry.h"
#include "model/glyph.h"
#include "tests/outline/font_outlines.h"
#include "tests/support/process.h"
#include "tests/support/system_files.h"

namespace {

// Compares the outline and metrics actions with fontTools' results on four glyphs per font. Each
// test writes its cases as text lines, has Oracle() run the Python script over them, and gets back
// one row per line in the same order. It then builds the same glyph, applies the action and
// compares each master's box, and for the metrics actions the advance too. Rows carry no glyph
// name, so the loop that writes lines and the loop that reads rows must skip and order the cases
// alike.
const SPOINT kReference(137, 211);

struct CASE {
  const char* glyph;
  int type;
  const char* text;
  int masters;  // 1, or 2 (master 1 is master 0 at twice the size)
  int master;   // applied to this master, -1 all
};

// Every transformation with every centre code it knows.
const CASE kTransforms[] = {
    {"a", 0, "30 -40 0", 1, 0},          {"g", 0, "-12.7 5.9", 2, -1},
    {"ampersand", 1, "1 0", 1, 0},       {"g", 1, "0 1", 2, -1},       {"S", 1, "1 1", 2, 1},
    {"a", 2, "0.8 1.2 1 0 1", 1, 0},     {"ampersand", 2, "1.5 0.5 0 1 0", 2, -1},
    {"g", 2, "0.9 0.9 1 2 1", 2, 1},     {"S", 2, "1.5 1.5 0", 1, 0},
    {"a", 3, "15 1 0 0 0", 1, 0},        {"ampersand", 3, "33 0 1 0 0", 2, -1},
    {"g", 3, "-20 1 2 0 0", 2, 0},       {"S", 3, "45 0 3 250 300", 2, 1},
    {"a", 4, "12 0 0", 2, -1},           {"ampersand", 4, "20 1 1", 1, 0},
    {"g", 4, "10 0 2", 2, 1},            {"S", 4, "85 0", 1, 0},
};

// Keeps only the glyphs the cases name. A glyph the font lacks has no entry, so callers ask
// count() before at().
std::map<std::string, font_outlines::GLYPHDUMP> Glyphs(const std::string& font) {
  std::map<std::string, font_outlines::GLYPHDUMP> out;
  for (font_outlines::GLYPHDUMP& g : font_outlines::Dump(font))
    if (g.name == "a" || g.name == "g" || g.name == "ampersand" || g.name == "S") out[g.name] = g;
  return out;
}

std::unique_ptr<GLYPH> Build(const font_outlines::GLYPHDUMP& d, int masters) {
  auto g = std::make_unique<GLYPH>(masters);
  font_outlines::Build(d.nodes, *g, 1.0);
  // Line() sends this same point to the oracle, so both sides agree wherever a centre code refers
  // to the reference point.
  g->rpoint = kReference;
  return g;
}

// The box before the action, the advance, and the box after it, all at the scale of the line that
// asked for them.
struct ORACLE_ROW {
  int box[4];
  int advance;
  int out[4];
};

// The oracle's rows for the lines (glyph, scale, type, text).
std::vector<ORACLE_ROW> Oracle(const std::string& font, const std::vector<std::string>& lines) {
  const std::string path = font_outlines::BuildDir() + "/actions_transform_cases.txt";
  {
    // The inner block closes and flushes the stream before Python opens the file.
    std::ofstream f(path);
    for (const std::string& l : lines) f << l << "\n";
  }
  const testproc::RESULT r = testproc::Python(
      {std::string(KORVANE_SOURCE_DIR) + "/tests/actions/transform_oracle.py", font, path});
  // A failed run does not stop here; it yields too few rows, which the callers' size assertion
  // turns into a stop before any row is indexed.
  EXPECT_EQ(r.status, 0);
  std::vector<ORACLE_ROW> rows;
  std::istringstream in(r.out);
  std::string tag;
  while (in >> tag) {
    ORACLE_ROW row{};
    // Parsing ends at the first unexpected word, so stray output shortens the result instead of
    // filling rows with wrong numbers.
    if (tag != "box") break;
    in >> row.box[0] >> row.box[1] >> row.box[2] >> row.box[3] >> row.advance >> tag;
    in >> row.out[0] >> row.out[1] >> row.out[2] >> row.out[3];
    rows.push_back(row);
  }
  return rows;
}

std::string Line(const CASE& c, int scale) {
  return std::string(c.glyph) + " " + std::to_string(scale) + " " + std::to_string(c.type) + " " +
         std::to_string(kReference.x) + " " + std::to_string(kReference.y) + " " + c.text;
}

class TransformActions : public ::testing::TestWithParam<std::string> {};

TEST_P(TransformActions, BoundsEqualFontTools) {
  const std::string font = GetParam();
  const auto glyphs = Glyphs(font);
  std::vector<std::string> lines;
  // A two-master case takes two lines, scale 1 and then scale 2, because master 1 is the outline
  // at twice the size.
  for (const CASE& c : kTransforms)
    if (glyphs.count(c.glyph))
      for (int m = 0; m < c.masters; ++m) lines.push_back(Line(c, m + 1));
  const std::vector<ORACLE_ROW> rows = Oracle(font, lines);
  ASSERT_EQ(rows.size(), lines.size()) << "Python with fontTools is needed";
  size_t k = 0;
  for (const CASE& c : kTransforms) {
    if (!glyphs.count(c.glyph)) continue;
    SCOPED_TRACE(std::string(c.glyph) + " type " + std::to_string(c.type) + " '" + c.text +
                 "' master " + std::to_string(c.master));
    auto g = Build(glyphs.at(c.glyph), c.masters);
    std::unique_ptr<ACTION_BASE> a(CreateAction(c.type, nullptr));
    a->ParseParameters(c.text);
    EXPECT_EQ(a->Apply(g.get(), nullptr, c.master), 1);
    // k moves on for untreated masters too, since they have rows of their own.
    for (int m = 0; m < c.masters; ++m, ++k) {
      const ORACLE_ROW& row = rows[k];
      // With master 1 chosen, master 0 must still have its original box; this catches an action
      // that spills over to other masters.
      const bool treated = c.master < 0 || c.master == m;
      const int* want = treated ? row.out : row.box;
      SRECT b;
      g->GetBounds(m, &b, nullptr, 0.0);
      EXPECT_EQ(b.xmin, want[0]) << "master " << m;
      EXPECT_EQ(b.ymin, want[1]) << "master " << m;
      EXPECT_EQ(b.xmax, want[2]) << "master " << m;
      EXPECT_EQ(b.ymax, want[3]) << "master " << m;
    }
  }
  // Shows that both loops walked the same cases and no row was left over.
  EXPECT_EQ(k, rows.size());
}

// (type, text, master of a two-master build, formula check)
TEST_P(TransformActions, MetricsFollowTheFormulasOnFontToolsBounds) {
  const std::string font = GetParam();
  const auto glyphs = Glyphs(font);
  // The untransformed boxes and advances: the oracle's shift by (0, 0).
  std::vector<std::string> lines;
  const char* names[] = {"a", "g", "ampersand", "S"};
  std::vector<const char*> present;
  for (const char* n : names)
    if (glyphs.count(n)) {
      present.push_back(n);
      // Two rows per present glyph, so glyph gi at master m is found at rows[2 * gi + m].
      for (int s = 1; s <= 2; ++s)
        lines.push_back(std::string(n) + " " + std::to_string(s) + " 0 0 0 0 0 0");
    }
  const std::vector<ORACLE_ROW> rows = Oracle(font, lines);
  ASSERT_EQ(rows.size(), lines.size()) << "Python with fontTools is needed";
  struct METRIC_CASE {
    int type;
    const char* text;
  };
  const METRIC_CASE cases[] = {{18, "600 0 0"},        {18, "777 1 0"},         {18, "500 2 1"},
                               {19, "50 50 0 0"},      {19, "10 -7 1 2"},       {19, "10 20 3 3"},
                               {20, ""},               {33, "3 10 1 0"},        {33, "3 -25 0 0"},
                               {33, "7 10 1 0"},       {33, "4 -5 0 0"}};
  for (size_t gi = 0; gi < present.size(); ++gi) {
    for (const METRIC_CASE& mc : cases) {
      for (int master : {-1, 1}) {
        SCOPED_TRACE(std::string(present[gi]) + " type " + std::to_string(mc.type) + " '" + mc.text +
                     "' master " + std::to_string(master));
        // Apply changes the glyph, so every combination starts from a new one.
        auto g = Build(glyphs.at(present[gi]), 2);
        // The right sidebearing is the advance minus the box's right edge, so the advance must be
        // fontTools' before the action runs.
        for (int m = 0; m < 2; ++m) g->metrics[m].x = static_cast<int16>(rows[2 * gi + m].advance);
        std::unique_ptr<ACTION_BASE> a(CreateAction(mc.type, nullptr));
        a->ParseParameters(mc.text);
        ASSERT_EQ(a->Apply(g.get(), nullptr, master), 1);
        for (int m = 0; m < 2; ++m) {
          const ORACLE_ROW& r = rows[2 * gi + m];
          int xmin = r.box[0], adv = r.advance;
          const int w = r.box[2] - r.box[0];
          if (master < 0 || master == m) {
            if (mc.type == 18) {
              auto* x = static_cast<ACTION_WIDTH*>(a.get());
              // Centred, at the origin, or flush right. A width of 600 and a box 400 wide give
              // xmin 100, 0 or 200; a box wider than the width gives a negative xmin when centred
              // or flush right.
              xmin = x->alignment == 0 ? (x->width - w) / 2 : x->alignment == 1 ? 0 : x->width - w;
              adv = x->width;
            } else if (mc.type == 19) {
              auto* x = static_cast<ACTION_BEARING*>(a.get());
              // Gives the new sidebearing from the old one; a mode that is not set, add or
              // subtract leaves it as it was.
              auto side = [](int old, int v, int mode) {
                return mode == ACTION_BEARING::kBearingSet        ? v
                       : mode == ACTION_BEARING::kBearingAdd      ? old + v
                       : mode == ACTION_BEARING::kBearingSubtract ? old - v
                                                                  : old;
              };
              const int l = xmin, rr = adv - r.box[2];
              const int l2 = side(l, x->left, x->leftMode), r2 = side(rr, x->right, x->rightMode);
              xmin = l2;
              // The advance is put together again from its three parts. A box from 60 to 560 with
              // advance 620 has sidebearings of 60 and 60; adding 10 on the left and subtracting
              // -7 on the right gives 70 + 500 + 67 = 637.
              adv = l2 + w + r2;
            } else if (mc.type == 20) {
              // Only the outline moves here; the advance stays.
              xmin = (adv - w) / 2;
            } else {
              auto* x = static_cast<ACTION_ADJUST*>(a.get());
              // A percentage is taken of the value being changed, so ten percent turns 60 into 66,
              // while a plain amount of 10 gives 70.
              auto d = [x](int v) { return x->percent ? v * x->amount / 100 : x->amount; };
              const int l = xmin, rr = adv - r.box[2];
              // The targets are bits: 1 for the left sidebearing, 2 for the right, 4 for the
              // advance.
              const int l2 = (x->targets & 1) ? l + d(l) : l, r2 = (x->targets & 2) ? rr + d(rr) : rr;
              adv = l2 + w + r2;
              // The advance is scaled after the sidebearings have changed it. With 60, 500 and 40
              // and ten percent on all three, it becomes 66 + 500 + 44 = 610 and then 671; the
              // outline stays at 66.
              if (x->targets & 4) adv += d(adv);
              xmin = l2;
            }
          }
          SRECT b;
          g->GetBounds(m, &b, nullptr, 0.0);
          EXPECT_EQ(b.xmin, xmin) << "master " << m;
          // Metrics actions may shift the outline but must not stretch it.
          EXPECT_EQ(b.xmax - b.xmin, w) << "master " << m;
          EXPECT_EQ(g->metrics[m].x, adv) << "master " << m;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Fonts, TransformActions,
                         ::testing::Values(std::string(sysfiles::kDejaVuSans),
                                           sysfiles::Urw("NimbusSans-Regular", sysfiles::URW::kPfb)));

}  // namespace
