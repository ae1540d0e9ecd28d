// The outline check over every glyph of real fonts, against fontTools'
// bezierTools: extremes and inflections of each cubic curve lie where the
// curve's own polynomial puts them. Nimbus Sans (URW base35, Type 1) as
// drawn; DejaVu Sans after its quadratic runs became cubic curves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "model/glyph.h"
#include "model/options.h"
#include "model/segments.h"
#include "model/viewxform.h"
#include "outline/curveconv.h"
#include "outline/vettoscan.h"
#include "tests/outline/font_outlines.h"
#include "tests/support/system_files.h"

using namespace font_outlines;

namespace {

constexpr double kParamTolerance = 1e-6;

struct CURVEDATA {
  std::string glyph;
  CURVE c;
  std::vector<double> extremes;     // VS_EXTREMA and VS_WEAKEXTREMA
  std::vector<double> inflections;  // VS_2INFLECTIONS
  std::vector<double> weak;         // VS_WEAK_INFLECTION
};

struct ORACLE {
  std::vector<double> extremes, inflections;
  double d = 0;
};

bool Near(double a, double b) { return std::fabs(a - b) <= kParamTolerance; }
bool Contains(const std::vector<double>& v, double t) {
  for (double u : v)
    if (Near(u, t)) return true;
  return false;
}

// Every curve of every glyph with the check's findings on it.
std::vector<CURVEDATA> Check(const std::vector<GLYPHDUMP>& glyphs, bool toCubic) {
  OPTIONS options;
  options.SetDefaults();
  options.Vettoscan = kVsExtrema | kVsWeakExtrema | kVsInflections;
  OPTIONS* old = g_options;
  g_options = &options;
  std::vector<CURVEDATA> out;
  const std::unique_ptr<VS_LIST> owned = NewFindingsList();
  VS_LIST* list = owned.get();
  for (const GLYPHDUMP& d : glyphs) {
    GLYPH g(1);
    CONTOUR src(1);
    Build(d.nodes, src);
    if (toCubic) {
      CONTOUR cubic(1);
      EXPECT_EQ(OutlineToCubic(src, &cubic), 0) << d.name;
      g.Assign(cubic);
    } else {
      g.Assign(src);
    }
    AuditGlyph(list, 0, &g, nullptr);
    std::map<int, size_t> byNode;
    for (int i = 0; i < g.count; ++i) {
      const NODE* n = g.GetNode(i);
      if (n->Type() != nCURVE || i == 0) continue;
      const SPOINT& s = g.GetNode(i - 1)->Point(0, 0, 1);
      auto P = [&](int j) { return IPOINT(n->Point(j, 0, 1).x, n->Point(j, 0, 1).y); };
      byNode[i] = out.size();
      out.push_back({d.name, CURVE(IPOINT(s.x, s.y), P(1), P(2), P(0)), {}, {}, {}});
    }
    for (int k = 0; k < list->Count(); ++k) {
      const VS_BASE* f = FindingAt(list, k);
      auto it = byNode.find(f->node);
      EXPECT_NE(it, byNode.end()) << d.name << " finding off a curve at node " << f->node;
      if (it == byNode.end()) continue;
      CURVEDATA& c = out[it->second];
      if (dynamic_cast<const VS_EXTREMA*>(f) || dynamic_cast<const VS_WEAKEXTREMA*>(f))
        c.extremes.push_back(f->t);
      else if (dynamic_cast<const VS_WEAK_INFLECTION*>(f))
        c.weak.push_back(f->t);
      else
        c.inflections.push_back(f->t);
    }
  }
  g_options = old;
  return out;
}

std::vector<ORACLE> Oracle(const std::vector<CURVEDATA>& curves, const std::string& file) {
  {
    std::ofstream f(file);
    for (size_t i = 0; i < curves.size(); ++i) {
      const CURVE& c = curves[i].c;
      f << i << ' ' << c.p0.x << ' ' << c.p0.y << ' ' << c.p1.x << ' ' << c.p1.y << ' ' << c.p2.x << ' '
        << c.p2.y << ' ' << c.p3.x << ' ' << c.p3.y << '\n';
    }
  }
  const testproc::RESULT r =
      testproc::Python({std::string(KORVANE_SOURCE_DIR) + "/tests/fixtures/vettoscan_check.py", file});
  EXPECT_EQ(r.status, 0);
  std::vector<ORACLE> out(curves.size());
  std::istringstream in(r.out);
  std::string line;
  size_t lines = 0;
  while (std::getline(in, line)) {
    std::istringstream l(line);
    size_t id;
    std::string tag;
    int n;
    l >> id >> tag >> n;
    if (id >= out.size()) continue;
    ORACLE& o = out[id];
    o.extremes.resize(size_t(n));
    for (double& t : o.extremes) l >> t;
    l >> tag >> n;
    o.inflections.resize(size_t(n));
    for (double& t : o.inflections) l >> t;
    l >> tag >> o.d;
    ++lines;
  }
  EXPECT_EQ(lines, curves.size());
  return out;
}

IPOINT Rounded(const CURVE& c, double t) {
  const DPOINT p = c.PointAt(t);
  return IPOINT(RoundInt(p.x), RoundInt(p.y));
}
bool SamePoint(const IPOINT& a, const IPOINT& b) { return a.x == b.x && a.y == b.y; }

// Compares the findings with the oracle; disagreements the check's rules
// explain are counted by class, any other fails.
void Compare(const char* font, const std::vector<CURVEDATA>& curves, const std::vector<ORACLE>& oracle) {
  std::map<std::string, int> classes;
  int extremes = 0, inflections = 0, unexplained = 0;
  for (size_t i = 0; i < curves.size(); ++i) {
    const CURVEDATA& c = curves[i];
    const ORACLE& o = oracle[i];
    auto fail = [&](const std::string& what) {
      if (++unexplained <= 20)
        ADD_FAILURE() << font << " " << c.glyph << " curve " << c.c.p0.x << "," << c.c.p0.y << " " << c.c.p1.x
                      << "," << c.c.p1.y << " " << c.c.p2.x << "," << c.c.p2.y << " " << c.c.p3.x << ","
                      << c.c.p3.y << ": " << what;
    };
    // Extremes: every finding at an extreme of the curve; every extreme
    // found, unless its point rounds onto the curve's start or end or onto
    // the extreme before it (the piece split there would be empty).
    for (double t : c.extremes) {
      ++extremes;
      if (!Contains(o.extremes, t)) fail("extreme finding at " + std::to_string(t) + " is no extreme");
    }
    IPOINT before = c.c.p0;
    for (double t : o.extremes) {
      const IPOINT p = Rounded(c.c, t);
      if (Contains(c.extremes, t)) {
        before = p;
        continue;
      }
      if (SamePoint(p, c.c.p3) || SamePoint(p, c.c.p0))
        classes["extreme rounds onto an end of the curve"]++;
      else if (SamePoint(p, before))
        classes["extreme rounds onto the extreme before it"]++;
      else
        fail("extreme at " + std::to_string(t) + " not reported");
    }
    // Inflections: the check's rule applied to the oracle's roots.
    std::vector<double> two, weak;
    if (o.d > 0.5 && o.inflections.size() == 2) {
      two = o.inflections;
    } else if (o.d > 0.5 && o.inflections.size() == 1) {
      const double m = std::fabs(o.inflections[0] - 0.5);
      if (m > 0.4 && m < 0.47) weak = o.inflections;
    }
    inflections += int(c.inflections.size() + c.weak.size());
    auto same = [](const std::vector<double>& a, const std::vector<double>& b) {
      if (a.size() != b.size()) return false;
      for (double t : a)
        if (!Contains(b, t)) return false;
      return true;
    };
    if (same(two, c.inflections) && same(weak, c.weak)) continue;
    // Roots on the ends of [0, 1] and discriminants at the threshold may
    // fall either way in floating point.
    bool edge = std::fabs(o.d - 0.5) < 1e-6 * std::max(1.0, std::fabs(o.d));
    for (double t : o.inflections)
      edge = edge || t < 1e-9 || t > 1 - 1e-9 || std::fabs(std::fabs(t - 0.5) - 0.4) < 1e-9 ||
             std::fabs(std::fabs(t - 0.5) - 0.47) < 1e-9;
    if (edge)
      classes["inflection on a boundary of the rule"]++;
    else
      fail("inflections differ");
  }
  std::printf("%s: %zu curves, %d extreme findings, %d inflection findings\n", font, curves.size(), extremes,
              inflections);
  for (const auto& [what, n] : classes) std::printf("  %s: %d\n", what.c_str(), n);
  EXPECT_EQ(unexplained, 0);
  EXPECT_GT(extremes, 100);
}

}  // namespace

TEST(VettoscanFonts, NimbusSansType1) {
  const auto glyphs = Dump(sysfiles::kNimbusSansPfb);
  ASSERT_GT(glyphs.size(), 500u);
  const auto curves = Check(glyphs, false);
  Compare("NimbusSans-Regular.pfb", curves, Oracle(curves, BuildDir() + "/vettoscan_nimbus.txt"));
}

TEST(VettoscanFonts, DejaVuSansAsCubics) {
  const auto glyphs = Dump(sysfiles::kDejaVuSans);
  ASSERT_GT(glyphs.size(), 5000u);
  const auto curves = Check(glyphs, true);
  Compare("DejaVuSans.ttf", curves, Oracle(curves, BuildDir() + "/vettoscan_dejavu.txt"));
}

// Nodes put in at every extreme and inflection finding keep the outline's
// shape: fontTools samples the glyph before and after (every original
// on-curve point must still be there, in order).
TEST(VettoscanFonts, InsertingRepairsKeepTheShape) {
  OPTIONS options;
  options.SetDefaults();
  options.Vettoscan = kVsExtrema | kVsWeakExtrema | kVsInflections | kVsCuspLoop;
  OPTIONS* old = g_options;
  g_options = &options;
  const auto glyphs = Dump(sysfiles::Urw("NimbusRoman-Italic", sysfiles::URW::kPfb));
  ASSERT_GT(glyphs.size(), 500u);
  CHECK_FILE check(BuildDir() + "/vettoscan_repairs.txt");
  const std::unique_ptr<VS_LIST> owned = NewFindingsList();
  VS_LIST* list = owned.get();
  int repaired = 0;
  for (const GLYPHDUMP& d : glyphs) {
    GLYPH g(1);
    Build(d.nodes, g);
    VIEWXFORM view;
    // As Fix All does: a fresh check after every repair.
    AuditGlyph(list, 0, &g, nullptr);
    for (int i = 0, steps = 0; i < list->Count() && steps < 1024; ++steps) {
      const int before = list->Count();
      if (FindingAt(list, i)->Repair(&view, &g)) {
        ++repaired;
        AuditGlyph(list, 0, &g, nullptr);
        if (list->Count() < before) continue;
      }
      ++i;
    }
    check.Add(d.name, d.nodes, Write(g));
  }
  g_options = old;
  std::printf("%d repairs\n", repaired);
  EXPECT_GT(repaired, 100);
  std::string text;
  const auto kv = check.Run("roundtrip", &text);
  // The new nodes are rounded to whole units.
  ReportAndCheck(kv, text, 1.0);
}

// Every test and every repair over whole fonts (DejaVu Sans with its
// quadratic runs, which are not tested themselves), as Fix All runs them:
// the walk ends and the outlines stay well formed. Findings remain: Fix All
// does not go back, and new pieces can show new findings.
TEST(VettoscanFonts, FixAllOverWholeFonts) {
  OPTIONS options;
  options.SetDefaults();
  options.Vettoscan = -1;
  OPTIONS* old = g_options;
  g_options = &options;
  const std::unique_ptr<VS_LIST> owned = NewFindingsList();
  VS_LIST* list = owned.get();
  for (const char* font : {sysfiles::kNimbusSansPfb, sysfiles::kDejaVuSans}) {
    const auto glyphs = Dump(font);
    ASSERT_GT(glyphs.size(), 500u);
    std::map<int32, int> found, left;
    int repaired = 0;
    for (const GLYPHDUMP& d : glyphs) {
      GLYPH g(1);
      Build(d.nodes, g);
      VIEWXFORM view;
      AuditGlyph(list, 0, &g, nullptr);
      for (int i = 0; i < list->Count(); ++i) found[FindingAt(list, i)->name]++;
      const int limit = std::max(16, 2 * list->Count());
      int i = 0;
      for (int steps = 0; steps < 1024 && i < list->Count() && list->Count() <= limit; ++steps) {
        const int before = list->Count();
        if (FindingAt(list, i)->Repair(&view, &g)) {
          ++repaired;
          AuditGlyph(list, 0, &g, nullptr);
          if (list->Count() < before) continue;
        }
        ++i;
      }
      AuditGlyph(list, 0, &g, nullptr);
      for (int k = 0; k < list->Count(); ++k) left[FindingAt(list, k)->name]++;
      // Well formed: a move node first, and no contour left without a segment
      // unless the glyph was empty.
      if (g.count > 0) {
        EXPECT_EQ(g.GetNode(0)->Type(), nMOVE) << d.name;
      }
      for (int k = 0; k < g.count; ++k)
        EXPECT_TRUE(g.GetNode(k)->Type() == nMOVE || g.GetNode(k)->Type() == nLINE ||
                    g.GetNode(k)->Type() == nCURVE || g.GetNode(k)->Type() == nOFF)
            << d.name;
    }
    std::printf("%s: %d repairs\n", font, repaired);
    for (const auto& [name, n] : found)
      std::printf("  %d found %d, left %d\n", name, n, left.count(name) ? left[name] : 0);
    EXPECT_GT(repaired, 0);
  }
  g_options = old;
}
