// The overlap engine on every glyph of a real font, each glyph overlapping a
// copy of itself shifted by (37, 23), against independent oracles: areas of
// python3-booleanoperations' union, intersection and difference (fontTools'
// AreaPen), refereed where it disagrees by the same operation on the
// finely flattened contours (pyclipper); python3-shapely for simple,
// non-overlapping, consistently directed result contours.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "outline/overlap.h"
#include "tests/outline/font_outlines.h"

namespace overlap_fonts {

using namespace font_outlines;

// Largest area difference over the result's perimeter (font units): the
// engine puts crossings on the half-unit grid and truncates its output to
// whole units, the oracles flatten curves. Truncation toward zero moves
// crossings on the two sides of the origin apart (0.74 units each in Nimbus
// Sans' fraction). Measured worst cases: 0.30 (Nimbus Sans), 0.23 (DejaVu
// Sans).
constexpr double kAreaPerPerimeter = 0.5;

// A result contour may cross itself only inside a sliver narrower than one
// unit: where two pieces meet at a crossing under a small angle, the whole
// units of the output cannot keep apart what lies closer than a unit, and
// truncating the two sides can put them across each other near the meeting
// point. The loop such a crossing cuts off is thinner than this.
constexpr double kCrossingWidth = 1.0;

inline std::vector<std::string> Shifted(const std::vector<std::string>& nodes, int dx, int dy) {
  std::vector<std::string> out;
  for (const std::string& s : nodes) {
    std::istringstream f(s);
    char k;
    f >> k;
    std::vector<int> v;
    for (int x; f >> x;) v.push_back(x);
    std::string r(1, k);
    const size_t pts = k == 'C' ? 6 : 2;
    for (size_t i = 0; i < v.size(); ++i) r += " " + std::to_string(i < pts ? v[i] + (i % 2 ? dy : dx) : v[i]);
    out.push_back(r);
  }
  return out;
}

inline std::vector<std::string> Result(const OLGLYPH& g) {
  CONTOUR c(1);
  SIMPLE_ITERATOR it(&c);
  g.Emit(&it);
  return Write(c);
}

inline void Feed(OVERLAP& e, const std::vector<const CONTOUR*>& outlines) {
  e.Begin();
  for (const CONTOUR* c : outlines) c->Iterate(&e, 0, -1, 0);
  e.End();
}

struct RECORDS {
  std::ofstream out;
  explicit RECORDS(const std::string& path) : out(path) {}
  void Add(const std::string& name, const char* op, const std::vector<std::string>& a,
           const std::vector<std::string>& b, const std::vector<std::string>& res) {
    out << "glyph " << name << "\nop " << op << "\na\n";
    for (auto& s : a) out << s << "\n";
    out << "b\n";
    for (auto& s : b) out << s << "\n";
    out << "out\n";
    for (auto& s : res) out << s << "\n";
    out << "end\n";
  }
};

// Runs the oracle over the records written to path and checks its measures.
inline void CheckRecords(const std::string& path) {
  const testproc::RESULT r =
      testproc::Python({std::string(KORVANE_SOURCE_DIR) + "/tests/fixtures/overlap_oracle.py", path});
  ASSERT_EQ(r.status, 0) << r.out;
  std::printf("%s", r.out.c_str());
  std::map<std::string, std::string> kv;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) {
    std::istringstream f(line);
    std::string k, v;
    f >> k >> v;
    if (!kv.count(k)) kv[k] = v;
  }
  ASSERT_TRUE(kv.count("worst")) << r.out;
  EXPECT_LE(std::stod(kv["worst"]), kAreaPerPerimeter) << r.out;
  EXPECT_LT(std::stod(kv["worstcross"]), kCrossingWidth) << r.out;
  EXPECT_EQ(kv["deepcross"], "0") << r.out;
  EXPECT_EQ(kv["overlapping"], "0") << r.out;
  EXPECT_EQ(kv["wrongdir"], "0") << r.out;
}

// Runs resolve (flags 2), union, intersection and difference on every glyph
// of the font with its shifted copy and checks the results with the oracle.
inline void CheckFont(const std::string& font, const std::string& tag) {
  const std::vector<GLYPHDUMP> glyphs = Dump(font);
  ASSERT_GT(glyphs.size(), 100u);
  const std::string path = BuildDir() + "/overlap_oracle_" + tag + ".txt";
  {
    RECORDS rec(path);
    for (const GLYPHDUMP& g : glyphs) {
      if (g.nodes.empty()) continue;
      SCOPED_TRACE(g.name);
      const std::vector<std::string> a = g.nodes;
      const std::vector<std::string> b = Shifted(g.nodes, 37, 23);
      CONTOUR ca(1), cb(1);
      Build(a, ca);
      Build(b, cb);
      std::vector<std::string> both = a;
      both.insert(both.end(), b.begin(), b.end());
      {
        OVERLAP e;
        Feed(e, {&ca, &cb});
        ASSERT_EQ(e.Resolve(2), 0);
        rec.Add(g.name, "resolve", both, {}, Result(e.Kept()));
      }
      {
        OVERLAP e, o;
        Feed(e, {&ca});
        Feed(o, {&cb});
        ASSERT_EQ(e.Combine(&o, 2), 0);
        rec.Add(g.name, "union", a, b, Result(e.Kept()));
        rec.Add(g.name, "intersection", a, b, Result(e.Dropped()));
      }
      {
        OVERLAP e, o;
        Feed(e, {&ca});
        Feed(o, {&cb});
        ASSERT_EQ(e.Subtract(&o, 2), 0);
        rec.Add(g.name, "difference", a, b, Result(e.Kept()));
      }
    }
  }
  CheckRecords(path);
}

}  // namespace overlap_fonts
