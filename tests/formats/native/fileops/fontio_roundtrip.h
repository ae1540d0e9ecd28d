// The fontio program over whole font packages: each font is converted to
// TrueType, to Type 1 and through the native file to TrueType again, and
// every output is compared with its source by fontTools (roundtrip_oracle.py
// compare): glyph names (as the TrueType import gives them), advance
// widths, the character map, and outlines within a unit where the curve
// kind stays and within the curve conversion's own bounds where it
// changes. TrueType outputs must pass ots-sanitize, Type 1 outputs add no
// t1lint complaint their source lacks, and a font of 6400 glyphs or more
// is refused. The packages are split over several test programs so that
// ctest runs them side by side.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fontfile_support.h"
#include "fontio_lint.h"
#include "tests/outline/font_outlines.h"
#include "tests/support/system_files.h"

namespace fontiort {

using namespace fontfiletest;

inline const std::string& Fontio() {
  static const std::string path = std::string(KORVANE_BUILD_DIR) + "/tests/fontio";
  return path;
}

inline int Convert(const std::string& in, const std::string& out, int member = -1) {
  std::vector<std::string> argv{Fontio(), in, out};
  if (member >= 0) argv.push_back(std::to_string(member));
  return oracle::Run(argv).status;
}

// The oracle's report on each output: its "key value..." lines by key.
using REPORT = std::map<std::string, std::map<std::string, std::string>>;

inline REPORT Compare(const std::string& source, const std::vector<std::string>& outputs) {
  std::vector<std::string> argv{
      sysfiles::kPython,
      std::string(KORVANE_SOURCE_DIR) + "/tests/formats/native/fileops/roundtrip_oracle.py",
      "compare", source};
  argv.insert(argv.end(), outputs.begin(), outputs.end());
  const oracle::RESULT r = oracle::Run(argv);
  REPORT report;
  EXPECT_EQ(r.status, 0) << r.out;
  std::istringstream in(r.out);
  std::string file;
  for (std::string line; std::getline(in, line);) {
    const size_t sp = line.find(' ');
    if (sp == std::string::npos) continue;
    const std::string key = line.substr(0, sp), value = line.substr(sp + 1);
    if (key == "file")
      file = value;
    else
      report[file][key] = value;
  }
  return report;
}

inline bool Cubic(const std::string& path) {
  const std::string ext = fs::path(path).extension().string();
  return ext == ".otf" || ext == ".pfb" || ext == ".pfa" || ext == ".t1";
}

// How far an output's outline may lie from its source's: a unit of
// rounding where the curve kind stays, the conversion's bound where it
// changes.
inline double Bound(const std::string& source, const std::string& output) {
  if (Cubic(source) == Cubic(output)) return 1.0;
  return Cubic(source) ? font_outlines::kCubicToQuadTolerance
                       : font_outlines::kQuadToCubicTolerance;
}

// The count that starts a report value ("3 a b c" -> 3).
inline long Count(const std::map<std::string, std::string>& r, const std::string& key) {
  auto it = r.find(key);
  if (it == r.end()) return -1;
  return std::atol(it->second.c_str());
}

inline void CheckOutput(const REPORT& report, const std::string& source, const std::string& output,
                        const std::string& what) {
  SCOPED_TRACE(what);
  auto it = report.find(output);
  ASSERT_NE(it, report.end()) << output;
  const auto& r = it->second;
  EXPECT_GT(Count(r, "glyphs"), 0);
  // Type 1 has no place for the empty null glyph of TrueType.
  const bool type1 = !Cubic(source) && Cubic(output);
  const std::string missing = r.count("missing") ? r.at("missing") : "";
  if (!(type1 && (missing == "1 .null" || missing == "1 NULL"))) {
    EXPECT_EQ(Count(r, "missing"), 0) << missing;
  }
  EXPECT_EQ(Count(r, "widths"), 0) << r.at("widths");
  EXPECT_EQ(Count(r, "cmap"), 0) << r.at("cmap");
  EXPECT_EQ(Count(r, "area"), 0) << r.at("area");
  ASSERT_TRUE(r.count("outline"));
  EXPECT_LE(std::atof(r.at("outline").c_str()), Bound(source, output)) << r.at("outline");
}

// One font: the three conversions and their checks. member >= 0 picks a
// collection's font.
inline void RoundTrip(const std::string& font, const oracle::TEMPDIR& dir, int member = -1) {
  SCOPED_TRACE(font + (member >= 0 ? " member " + std::to_string(member) : ""));
  ASSERT_TRUE(fs::exists(font));
  const std::string base = dir.File(fs::path(font).stem().string());
  const std::string ttf = base + ".ttf", pfb = base + ".pfb", qgf = base + ".qgf",
                    again = base + "-again.ttf";
  if (member >= 0) {
    // The collections of the packages hold fonts of 65535 glyphs: refused,
    // nothing written.
    EXPECT_EQ(Convert(font, ttf, member), 3);
    EXPECT_FALSE(fs::exists(ttf));
    return;
  }
  const long glyphs = FreeTypeGlyphs(font);
  ASSERT_GT(glyphs, 0);
  if (glyphs >= 6400) {
    EXPECT_EQ(Convert(font, ttf), 3);
    EXPECT_FALSE(fs::exists(ttf));
    return;
  }
  ASSERT_EQ(Convert(font, ttf), 0);
  EXPECT_EQ(OtsSanitize(ttf), 0);
  ASSERT_EQ(Convert(font, pfb), 0);
  for (const std::string& c : NewComplaints(font, pfb)) ADD_FAILURE() << "t1lint: " << c;
  ASSERT_EQ(Convert(font, qgf), 0);
  ASSERT_EQ(Convert(qgf, again), 0);
  EXPECT_EQ(OtsSanitize(again), 0);

  const REPORT report = Compare(font, {ttf, pfb});
  CheckOutput(report, font, ttf, "TrueType");
  CheckOutput(report, font, pfb, "Type 1");
  // Through the native file the same TrueType font comes out.
  const REPORT native = Compare(ttf, {again});
  CheckOutput(native, ttf, again, "through the native file");
  for (const std::string& f : {ttf, pfb, qgf, again}) fs::remove(f);
  for (const char* ext : {".afm", ".pfm", ".inf"}) fs::remove(base + ext);
}

inline void RoundTripAll(const std::vector<std::string>& fonts) {
  ASSERT_TRUE(fs::exists(Fontio())) << Fontio();
  oracle::TEMPDIR dir;
  ASSERT_TRUE(dir.ok());
  ASSERT_FALSE(fonts.empty());
  for (const std::string& f : fonts) RoundTrip(f, dir);
}

// Every second font of the list, from the first or the second.
inline std::vector<std::string> Half(const std::vector<std::string>& all, int part) {
  std::vector<std::string> out;
  for (size_t i = size_t(part); i < all.size(); i += 2) out.push_back(all[i]);
  return out;
}

}  // namespace fontiort
