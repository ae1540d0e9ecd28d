// A small TrueType font compiled by feaLib from feature text, for the
// layout tests: the text's first line "# glyphs: a b c" names the glyphs
// beyond .notdef (glyph i of the list has index i + 1), see
// tests/data/opentype/otlayout_oracle.py.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/formats/truetype/ttf_test_util.h"
#include "tests/support/system_files.h"

inline std::string LayoutOracle() {
  return std::string(KORVANE_SOURCE_DIR) + "/tests/data/opentype/otlayout_oracle.py";
}

// The path of the font built from the text under the name.
inline std::string FeaFixture(const std::string& name, const std::string& fea) {
  const std::string source = ttftest::TempPath(name + ".fea").string();
  const std::string target = ttftest::TempPath(name + ".ttf").string();
  {
    std::ofstream f(source);
    f << fea;
  }
  std::string out;
  const int rc = ttftest::RunProgram({sysfiles::kPython, LayoutOracle(), "build", source, target}, &out);
  EXPECT_EQ(rc, 0) << out;
  return target;
}
