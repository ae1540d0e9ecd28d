// The outline optimiser: node reduction, curve merging, alignment, joint
// smoothing, extremes and the 16-bit guard on small glyphs; and every glyph
// of a URW font optimised with the default levels, measured with fontTools.
#include "outline/optimizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "formats/postscript/t1reader.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "outline/curveconv.h"
#include "tests/outline/font_outlines.h"
#include "tests/outline/outline_build.h"
#include "tests/support/system_files.h"

using namespace testing_outline;
using font_outlines::Write;

namespace {

using Lines = std::vector<std::string>;

// A quarter circle of radius 400 from (400, 0) to (0, 400), cut at t = 0.5.
void SplitArc(CONTOUR& c) {
  const CURVE arc(IPOINT(400, 0), IPOINT(400, 221), IPOINT(221, 400), IPOINT(0, 400));
  const CURVE a = arc.Head(0.5), b = arc.Tail(0.5);
  Move(c, 0, 0), Line(c, 400, 0);
  Curve(c, a.p1.x, a.p1.y, a.p2.x, a.p2.y, a.p3.x, a.p3.y);
  Curve(c, b.p1.x, b.p1.y, b.p2.x, b.p2.y, b.p3.x, b.p3.y);
}

std::string Types(const CONTOUR& c) {
  std::string s;
  for (const std::string& n : Write(c)) s += n[0];
  return s;
}

}  // namespace

TEST(Optimizer, EdgeCases) {
  struct Case {
    const char* what;
    int masters;
    int flags;
    void (*build)(CONTOUR&);
    int result;
    Lines want;  // empty: unchanged
  };
  const Case cases[] = {
      {"three collinear line nodes merge", 1, OPTIMIZER::kReduce,
       [](CONTOUR& c) { Move(c, 0, 0), Line(c, 0, 200), Line(c, 0, 400), Line(c, 400, 400), Line(c, 400, 0); }, 0,
       {"M 0 0 0", "L 0 400", "L 400 400", "L 400 0"}},
      {"of two redundant nodes in a row the first goes", 1, OPTIMIZER::kReduce,
       [](CONTOUR& c) {
         Move(c, 0, 0), Line(c, 0, 100), Line(c, 0, 200), Line(c, 0, 400), Line(c, 400, 400), Line(c, 400, 0);
       },
       0, {"M 0 0 0", "L 0 200", "L 0 400", "L 400 400", "L 400 0"}},
      {"a node off the line by more than the merge distance stays", 1, OPTIMIZER::kReduce,
       [](CONTOUR& c) { Move(c, 0, 0), Line(c, 3, 200), Line(c, 0, 400), Line(c, 400, 400), Line(c, 400, 0); }, 0,
       {}},
      {"curves whose chords turn back never merge", 1, OPTIMIZER::kReduce,
       [](CONTOUR& c) {
         Move(c, 0, 0), Curve(c, 100, 0, 400, 300, 400, 400), Curve(c, 400, 500, 100, 800, 0, 800);
       },
       0, {}},
      // The closing line runs from (300, 7) to the start at y = 0: the end
      // on the baseline stays, the other end comes down to it.
      {"a line touching y = 0 stays on it", 1, OPTIMIZER::kAlign,
       [](CONTOUR& c) { Move(c, 0, 0), Line(c, 0, 300), Line(c, 300, 300), Line(c, 300, 7); }, 0,
       {"M 0 0 0", "L 0 300", "L 300 300", "L 300 0"}},
      // Its closing segment is not drawn: nothing to snap.
      {"an open contour has no closing line", 1, OPTIMIZER::kAlign | OPTIMIZER::kSmooth,
       [](CONTOUR& c) { Move(c, 0, 0, true), Line(c, 0, 300), Line(c, 300, 300), Line(c, 300, 7); }, 0, {}},
      {"a nearly vertical line becomes vertical", 1, OPTIMIZER::kAlign,
       [](CONTOUR& c) { Move(c, 0, 0), Line(c, 5, 300), Line(c, 300, 300), Line(c, 300, 0); }, 0,
       {"M 0 0 0", "L 0 300", "L 300 300", "L 300 0"}},
      {"a line under 50 working units never snaps", 1, OPTIMIZER::kAlign,
       [](CONTOUR& c) { Move(c, 0, 0), Line(c, 0, 300), Line(c, 12, 301), Line(c, 300, 0); }, 0, {}},
      {"a one-master glyph gets extreme nodes", 1, OPTIMIZER::kExtremes,
       [](CONTOUR& c) { Move(c, 0, 0), Curve(c, 0, 300, 400, 300, 400, 0); }, 1,
       {"M 0 0 0", "C 200 225 0 150 100 225", "C 400 0 300 225 400 150"}},
      {"a multiple-master glyph gets no extreme nodes", 2, OPTIMIZER::kDefaultFlags,
       [](CONTOUR& c) { Move(c, 0, 0), Curve(c, 0, 300, 400, 300, 400, 0); }, 0, {}},
      {"a quadratic glyph of two masters is left alone", 2, OPTIMIZER::kDefaultFlags,
       [](CONTOUR& c) { Move(c, 0, 0), Line(c, 0, 200), Line(c, 0, 400), Off(c, 400, 400), Line(c, 400, 0); }, 0,
       {}},
      // Four times 9000 wraps in 16 bits.
      {"a point at 9000 leaves the glyph unchanged", 1, OPTIMIZER::kDefaultFlags,
       [](CONTOUR& c) { Move(c, 0, 0), Line(c, 0, 200), Line(c, 0, 400), Line(c, 9000, 400), Line(c, 9000, 0); },
       0, {}},
      {"8191 is still in range", 1, OPTIMIZER::kReduce,
       [](CONTOUR& c) { Move(c, 0, 0), Line(c, 0, 200), Line(c, 0, 400), Line(c, 8191, 400), Line(c, 8191, 0); },
       0, {"M 0 0 0", "L 0 400", "L 8191 400", "L 8191 0"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    GLYPH g(k.masters);
    k.build(g);
    const Lines before = Write(g);
    OPTIMIZER o;
    o.flags = k.flags;
    ASSERT_EQ(o.Attach(&g), 1);
    EXPECT_EQ(o.Run(0), k.result);
    EXPECT_EQ(Write(g), k.want.empty() ? before : k.want);
    for (int m = 1; m < k.masters; ++m) EXPECT_EQ(Write(g, m), Write(g, 0));
  }
}

// Two curves that together follow one arc become one curve close to it.
TEST(Optimizer, SmoothArcMerges) {
  GLYPH g;
  SplitArc(g);
  OPTIMIZER o;
  o.flags = OPTIMIZER::kReduce;
  o.Attach(&g);
  o.Run(0);
  ASSERT_EQ(Types(g), "MLC");
  const NODE* n = g.GetNode(2);
  EXPECT_EQ(n->Point(0, 0, 1).x, 0);
  EXPECT_EQ(n->Point(0, 0, 1).y, 400);
  EXPECT_NEAR(n->Point(1, 0, 1).x, 400, 3);
  EXPECT_NEAR(n->Point(1, 0, 1).y, 221, 3);
  EXPECT_NEAR(n->Point(2, 0, 1).x, 221, 3);
  EXPECT_NEAR(n->Point(2, 0, 1).y, 400, 3);
  // The same pair directly, and a pair whose chords turn back in x.
  OPTIMIZER w;
  w.Attach(&g);
  CURVE merged;
  const CURVE arc(IPOINT(1600, 0), IPOINT(1600, 884), IPOINT(884, 1600), IPOINT(0, 1600));
  EXPECT_TRUE(w.TryMergeCurves(arc.Head(0.5), arc.Tail(0.5), &merged));
  EXPECT_FALSE(w.TryMergeCurves(CURVE(IPOINT(0, 0), IPOINT(400, 0), IPOINT(1600, 1200), IPOINT(1600, 1600)),
                                CURVE(IPOINT(1600, 1600), IPOINT(1600, 2000), IPOINT(400, 3200), IPOINT(0, 3200)),
                                &merged));
}

TEST(Optimizer, Align) {
  struct Case {
    const char* what;
    int reduce, align;  // option levels; -1: the defaults
    bool hint;          // a horizontal hint at 100 (working 400) of width 20
    IPOINT p, q;
    int result;
    IPOINT wantP, wantQ;
  };
  const Case cases[] = {
      {"slope 0.075 snaps to y = 0", -1, -1, false, {0, 0}, {400, 30}, 1, {0, 0}, {400, 0}},
      {"the end takes the start's y", -1, -1, false, {0, 10}, {400, 30}, 1, {0, 10}, {400, 10}},
      {"the end on y = 0 keeps the line there", -1, -1, false, {0, 30}, {400, 0}, 1, {0, 0}, {400, 0}},
      {"under 50 working units", -1, -1, false, {0, 0}, {49, 1}, 0, {0, 0}, {49, 1}},
      {"steeper than 0.2", -1, -1, false, {0, 0}, {400, 81}, 0, {0, 0}, {400, 81}},
      {"level 0 allows slope 0.0175", 2, 0, false, {0, 0}, {400, 7}, 1, {0, 0}, {400, 0}},
      {"level 0 refuses slope 0.0225", 2, 0, false, {0, 0}, {400, 9}, 0, {0, 0}, {400, 9}},
      {"level 4 allows slope 0.1", 2, 4, false, {0, 0}, {400, 40}, 1, {0, 0}, {400, 0}},
      {"the end on a hint edge stays", -1, -1, true, {0, 430}, {400, 400}, 1, {0, 400}, {400, 400}},
      {"the start on a hint edge stays", -1, -1, true, {0, 400}, {400, 430}, 1, {0, 400}, {400, 400}},
      {"both on hint edges: nothing", -1, -1, true, {0, 400}, {400, 480}, 0, {0, 400}, {400, 480}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    GLYPH g;
    Move(g, 0, 0), Line(g, 100, 0);
    if (k.hint) {
      g.hints = std::make_unique<GLYPHHINTS>(1);
      const SHINT h{100, 20};
      g.hints->hHints->Append(&h, 1);
    }
    OPTIMIZER o;
    if (k.reduce >= 0) o.SetLevels(k.reduce, k.align);
    o.Attach(&g);
    IPOINT p = k.p, q = k.q;
    EXPECT_EQ(o.AlignHorizontal(&p, &q, 0), k.result);
    EXPECT_EQ(Pt(p), Pt(k.wantP));
    EXPECT_EQ(Pt(q), Pt(k.wantQ));
    // The same line turned by 90 degrees, without the rule for 0 and hints.
    if (!k.hint && !(k.p.y == 30 && k.q.y == 0)) {
      IPOINT vp(k.p.y, k.p.x), vq(k.q.y, k.q.x);
      EXPECT_EQ(o.AlignVertical(&vp, &vq, 0), k.result);
      EXPECT_EQ(Pt(vp), Pt(IPOINT(k.wantP.y, k.wantP.x)));
      EXPECT_EQ(Pt(vq), Pt(IPOINT(k.wantQ.y, k.wantQ.x)));
    }
  }
  // The levels map as the options give them.
  OPTIMIZER o;
  o.SetLevels(0, 0);
  EXPECT_EQ(o.mergeDistance, 0.0);
  EXPECT_EQ(o.hitTolerance, 0);
  o.SetLevels(3, 4);
  EXPECT_EQ(o.mergeDistance, 15.0);
  EXPECT_EQ(o.hitTolerance, 4);
  EXPECT_DOUBLE_EQ(o.maxSlope, 0.10);
}

// A curve leaving a line almost along it is refitted to leave exactly
// along it; its end and the line stay.
TEST(Optimizer, JointAfterLineBecomesSmooth) {
  GLYPH g;
  Move(g, 0, 0), Line(g, 0, 100), Curve(g, 1, 200, 50, 300, 150, 300), Line(g, 150, 0);
  OPTIMIZER o;
  o.flags = OPTIMIZER::kSmooth;
  o.Attach(&g);
  o.Run(0);
  const Lines after = Write(g);
  ASSERT_EQ(Types(g), "MLCL");
  const NODE* n = g.GetNode(2);
  EXPECT_EQ(n->Point(1, 0, 1).x, 0) << after[2];
  EXPECT_GT(n->Point(1, 0, 1).y, 100) << after[2];
  EXPECT_EQ(after[1], "L 0 100");
  EXPECT_EQ(after[2].substr(0, 9), "C 150 300");
  // The second control point still arrives horizontally.
  EXPECT_EQ(n->Point(2, 0, 1).y, 300) << after[2];
}

namespace {

// Whether v is an edge of a hint of the direction in master 0.
bool OnEdge(const GLYPH& g, int dir, int v) {
  const EXARRAY<SHINT>* list = g.hints ? g.hints->Hints(dir) : nullptr;
  for (int i = 0; list && i < list->count; ++i) {
    const SHINT& h = list->items[size_t(i) * list->width];
    if (v == h.position || v == h.position + h.width) return true;
  }
  return false;
}

}  // namespace

// Every glyph of Nimbus Sans, read with its hints and optimised as the
// Optimize command does with the default levels: the outline stays within
// the tolerance of the original (fontTools sampling both ways, areas with
// AreaPen), no contour is lost and nodes are only added at extremes.
// Snapping moves the end of a line by up to its slope limit (0.06 at the
// default level) times its length, so the whole run is allowed more than
// the run without snapping; snapping alone keeps every node coordinate that
// lies on a hint edge.
TEST(Optimizer, WholeUrwFont) {
  struct Run {
    const char* what;
    int flags;
    double tolerance, areaChange;
  } runs[] = {
      {"default", OPTIMIZER::kDefaultFlags, 8.0, 0.02},
      {"without snapping", OPTIMIZER::kDefaultFlags & ~OPTIMIZER::kAlign, 3.5, 0.015},
      {"snapping only", OPTIMIZER::kAlign | OPTIMIZER::kHintAware, 8.0, 0.02},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(run.what);
    std::unique_ptr<FONT> font;
    T1ISTREAM r(sysfiles::kNimbusSansPfb);
    ASSERT_FALSE(r.Failed());
    ASSERT_EQ(r.ReadFont(font, nullptr, 0), 1);
    font_outlines::CHECK_FILE file(font_outlines::BuildDir() + "/optimizer_nimbus.txt");
    int glyphs = 0, grown = 0, offEdges = 0, onEdges = 0;
    for (int i = 0; i < font->GlyphCount(); ++i) {
      GLYPH* g = font->GetGlyph(i);
      if (!g || g->count < 1) continue;
      SCOPED_TRACE(g->GetName() ? g->GetName() : "?");
      const Lines before = Write(*g);
      GLYPH original(g);
      GLYPH extremes(g);
      OPTIMIZER e;
      e.flags = OPTIMIZER::kExtremes;
      e.Attach(&extremes);
      e.Run(0);

      OPTIMIZER o;
      o.SetLevels(2, 2);
      o.flags = run.flags;
      if (g->hints) g->hints->BeginEdit(g);
      o.Attach(g);
      o.Run(0);
      if (g->hints) g->hints->EndEdit(g);
      ++glyphs;
      if (g->count > extremes.count) ++grown;
      if (!(run.flags & OPTIMIZER::kReduce) && !(run.flags & OPTIMIZER::kExtremes) && g->count == original.count) {
        for (int k = 0; k < g->count; ++k) {
          const SPOINT p = original.GetNode(k)->Point(0, 0, 1), q = g->GetNode(k)->Point(0, 0, 1);
          if (OnEdge(original, 1, p.y)) ++onEdges, offEdges += q.y != p.y;
          if (OnEdge(original, 2, p.x)) ++onEdges, offEdges += q.x != p.x;
        }
      }
      file.Add(g->GetName() ? g->GetName() : std::to_string(i), before, Write(*g));
    }
    EXPECT_GT(glyphs, 500);
    EXPECT_EQ(grown, 0);
    EXPECT_EQ(offEdges, 0);
    if (!(run.flags & OPTIMIZER::kReduce)) EXPECT_GT(onEdges, 1000);
    std::string text;
    const auto kv = file.Run("", &text, "shape");
    font_outlines::ReportAndCheck(kv, text, run.tolerance);
    ASSERT_TRUE(kv.count("worstarea"));
    EXPECT_LE(std::stod(kv.at("worstarea")), run.areaChange) << text;
  }
}

// TrueType glyphs go through cubic curves and back: DejaVu Sans glyphs
// (the first 500 with nodes) come back as quadratic outlines close to the
// original, with every contour. Snapping is left out: it straightens
// tapers such as the stem of the exclamation mark (slope 0.056) by design.
TEST(Optimizer, DejaVuQuadraticGlyphs) {
  const auto glyphs = font_outlines::Dump(sysfiles::kDejaVuSans);
  font_outlines::CHECK_FILE file(font_outlines::BuildDir() + "/optimizer_dejavu.txt");
  int done = 0;
  for (const auto& d : glyphs) {
    if (d.nodes.empty() || done >= 500) continue;
    SCOPED_TRACE(d.name);
    GLYPH g;
    font_outlines::Build(d.nodes, g);
    const bool quadratic = HasOffCurveNodes(&g);
    OPTIMIZER o;
    o.SetLevels(2, 2);
    o.flags &= ~OPTIMIZER::kAlign;
    o.Attach(&g);
    o.Run(0);
    EXPECT_EQ(HasOffCurveNodes(&g), quadratic);
    EXPECT_FALSE(HasCurveNodes(&g));
    file.Add(d.name, d.nodes, Write(g));
    ++done;
  }
  EXPECT_EQ(done, 500);
  std::string text;
  const auto kv = file.Run("", &text, "shape");
  // 2048 units per em; the curve conversions account for most of it.
  font_outlines::ReportAndCheck(kv, text, 5.0);
}
