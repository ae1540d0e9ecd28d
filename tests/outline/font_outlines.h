// Real font outlines for the outline algorithm tests: glyphs dumped by
// tests/fixtures/curve_check.py (fontTools) and read into CONTOURs, and the
// independent checks of that script.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "model/contour.h"
#include "tests/outline/outline_build.h"
#include "tests/support/fontcheck.h"
#include "tests/support/process.h"
#include "tests/support/system_files.h"

namespace font_outlines {

// Tolerances (font units) of the curve conversions, measured by the check
// script's sampling: cubic to quadratic over every glyph of URW base35
// (OpenType and Type 1), quadratic to cubic and the round trip over DejaVu
// Sans. The tests print the measured worst cases.
constexpr double kCubicToQuadTolerance = 1.5;
constexpr double kQuadToCubicTolerance = 2.0;
constexpr double kRoundTripTolerance = 2.5;

inline std::string BuildDir() { return KORVANE_BUILD_DIR; }

inline const char* kPython = sysfiles::kPython;

inline std::string Script() { return std::string(KORVANE_SOURCE_DIR) + "/tests/fixtures/curve_check.py"; }

// Runs the script with the arguments (separated by spaces; paths without
// spaces, all ours) and returns its standard output; fails the test when it
// cannot run or exits non-zero.
inline std::string RunScript(const std::string& args) {
  std::vector<std::string> argv{Script()};
  std::istringstream words(args);
  for (std::string w; words >> w;) argv.push_back(w);
  const testproc::RESULT r = testproc::Python(argv);
  EXPECT_EQ(r.status, 0) << Script() << " " << args;
  return r.out;
}

struct GLYPHDUMP {
  std::string name;
  std::vector<std::string> nodes;  // "M x y open", "L x y", "C ...", "O x y"
};

inline std::vector<GLYPHDUMP> Dump(const std::string& font, int* skipped = nullptr) {
  std::istringstream in(RunScript("dump " + font));
  std::vector<GLYPHDUMP> out;
  std::string line;
  if (skipped) *skipped = 0;
  while (std::getline(in, line)) {
    if (line.rfind("glyph ", 0) == 0) {
      out.push_back({line.substr(6), {}});
    } else if (line == "end") {
      continue;
    } else if (line.rfind("skip ", 0) == 0) {
      if (skipped) ++*skipped;
    } else if (!out.empty()) {
      out.back().nodes.push_back(line);
    }
  }
  return out;
}

// Builds the outline of a dump into c: master 0 as dumped, master m scaled
// by 1 + m * grow (rounded), so that the masters differ in size and shape
// detail but stay compatible.
inline void Build(const std::vector<std::string>& nodes, CONTOUR& c, double grow = 0.0) {
  const int M = c.masters;
  for (const std::string& s : nodes) {
    std::istringstream f(s);
    char k;
    f >> k;
    int v[6] = {};
    for (int& x : v) f >> x;
    uint16 header = 0;
    int points = 1;
    switch (k) {
      case 'M': header = uint16(nMOVE | (v[2] ? nOPEN : 0)); break;
      case 'L': header = nLINE; break;
      case 'O': header = nOFF; break;
      case 'C': header = nCURVE, points = 3; break;
      default: continue;
    }
    uint8 buf[kMaxNodeBytes];
    NODE* n = reinterpret_cast<NODE*>(buf);
    n->header = header;
    for (int j = 0; j < points; ++j)
      for (int m = 0; m < M; ++m) {
        const double f = 1.0 + m * grow;
        n->Point(j, m, M) = SPOINT(RoundShort(v[2 * j] * f), RoundShort(v[2 * j + 1] * f));
      }
    c.AppendNodeRecord(n);
  }
}

// The nodes of master m in the dump's form.
inline std::vector<std::string> Write(const CONTOUR& c, int m = 0) {
  std::vector<std::string> out;
  const int M = c.masters;
  const NODE* n = nullptr;
  for (int i = 0; i < c.count; ++i) {
    n = i == 0 ? c.GetNode(0) : n->Next(M);  // walked: no node index is built
    auto p = [&](int j) {
      const SPOINT& s = n->Point(j, m, M);
      return std::to_string(s.x) + " " + std::to_string(s.y);
    };
    switch (n->Type()) {
      case nMOVE: out.push_back("M " + p(0) + ((n->header & nOPEN) ? " 1" : " 0")); break;
      case nLINE: out.push_back("L " + p(0)); break;
      case nOFF: out.push_back("O " + p(0)); break;
      case nCURVE: out.push_back("C " + p(0) + " " + p(1) + " " + p(2)); break;
      default: break;
    }
  }
  return out;
}

// The dump of master m of a multiple-master build.
inline std::vector<std::string> Scaled(const std::vector<std::string>& nodes, int m, double grow) {
  CONTOUR c(16);
  Build(nodes, c, grow);
  return Write(c, m);
}

// Collects (original, converted) pairs and runs the script's check on them.
class CHECK_FILE {
 public:
  explicit CHECK_FILE(const std::string& path) : path_(path), out_(path) {}
  void Add(const std::string& name, const std::vector<std::string>& orig,
           const std::vector<std::string>& conv) {
    out_ << "glyph " << name << "\n";
    for (auto& s : orig) out_ << s << "\n";
    out_ << "to\n";
    for (auto& s : conv) out_ << s << "\n";
    out_ << "end\n";
  }
  // The summary as key -> value (the first word after the key).
  std::map<std::string, std::string> Run(const std::string& mode, std::string* text = nullptr,
                                         const std::string& verb = "check",
                                         const std::string& extra = "") {
    out_.close();
    const std::string res = RunScript(verb + " " + mode + " " + path_ + (extra.empty() ? "" : " " + extra));
    if (text) *text = res;
    std::map<std::string, std::string> kv;
    std::istringstream in(res);
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream f(line);
      std::string k, v, w;
      f >> k >> v;
      if (k == "pieces") {
        f >> w;
        kv["pieces " + v] = w;
      } else if (k == "worst") {
        f >> w;
        kv["worst"] = v;
        kv["worst glyph"] = w;
      } else if (!kv.count(k)) {
        kv[k] = v;
      }
    }
    return kv;
  }

 private:
  std::string path_;
  std::ofstream out_;
};

// Prints the summary and checks the worst distance and the pairing.
inline void ReportAndCheck(const std::map<std::string, std::string>& kv, const std::string& text,
                           double tolerance) {
  std::printf("%s", text.c_str());
  ASSERT_TRUE(kv.count("worst")) << text;
  EXPECT_LE(std::stod(kv.at("worst")), tolerance) << text;
  EXPECT_EQ(kv.at("unmatched"), "0") << text;
  EXPECT_EQ(kv.at("missing"), "0") << text;
  EXPECT_GT(std::stoi(kv.at("segments")), 0) << text;
}

}  // namespace font_outlines
