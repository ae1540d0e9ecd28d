#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

#include "hinting/tth_fixture.h"
#include "hinting/tthinterp.h"

using namespace tthtest;
using Rows = std::vector<std::vector<int32>>;

namespace {

std::string TempPath(const char* name) {
  return std::string(KORVANE_BUILD_DIR) + "/tth_text_" + std::to_string(getpid()) + "_" + name;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteAll(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

TEST(TthText, WrittenAndReadBack) {
  FONT f;
  SetZones(f, {{-20, 0}, {480, 500}, {700, 712}}, {{-250, -240}});
  AddHStem(f, Stem(60));
  AddVStem(f, Stem(80));
  AddVStem(f, Stem(95));
  std::unique_ptr<GLYPH> g(Glyph({{10, 0, nMOVE}, {90, 0}, {90, 500, nOFF}, {10, 500}}, 300));
  TTH_INTERPRETER in(g.get(), &f);
  Add(in, kTthAlignBottom, {0, 0});
  Add(in, kTthSingleLinkV, {0, 3, 0, 0});
  Add(in, kTthInterpolateH, {2, 0, 1, -1});
  Add(in, kTthMiddleDeltaH, {1, -8, 9, 12});
  const std::string path = TempPath("a.txt");
  in.SaveToTextFile(path.c_str());  // before any size: font units
  const std::string expected =
      "6 POINTS\r\n10 0 17\r\n90 0 1\r\n90 500 2\r\n10 500 1\r\n0 -20 17\r\n300 -20 17\r\n"
      "2 BOTTOMZONES\r\n0 20\r\n-240 10\r\n2 TOPZONES\r\n480 20\r\n700 12\r\n"
      "1 HSTEMS\r\n60\r\n2 VSTEMS\r\n80\r\n95\r\n"
      "4 PROGRAM\r\nAB 0 0\r\nSLV 0 3 0 0\r\nIH 2 0 1 -1\r\nMDH 1 -8 9 12\r\n";
  EXPECT_EQ(ReadAll(path), expected);

  TTH_INTERPRETER back;
  EXPECT_EQ(back.LoadFromTextFile(path.c_str()), 0);
  EXPECT_EQ(Commands(back), Commands(in));
  ASSERT_EQ(back.unhintedPoints.size(), 6u);
  EXPECT_EQ(back.unhintedPoints[2].x, 90 * 64);
  EXPECT_EQ(back.unhintedPoints[2].kind, 2);
  EXPECT_EQ(back.fontBottomZones.size(), 2u);
  EXPECT_EQ(back.fontTopZones[1].position, 700);
  EXPECT_EQ(back.vstemWidths, (std::vector<int>{80, 95}));
  // Without a glyph the points read survive a run at a size.
  back.Execute(10, false);
  ASSERT_EQ(back.points.size(), 6u);
  EXPECT_EQ(back.unhintedPoints[1].x, 58);  // 90 units at 10 ppem of 1000: 57.6

  // After a size the points are written back in font units at its precision.
  in.Prepare(10);
  in.SaveToTextFile(path.c_str());
  // 90 units are 0.9 pixel at 10 ppem: a whole pixel, 100 units.
  EXPECT_NE(ReadAll(path).find("\r\n100 500 2\r\n"), std::string::npos) << ReadAll(path);
  std::remove(path.c_str());
}

TEST(TthText, ReaderResults) {
  const std::string head = "0 POINTS\r\n0 BOTTOMZONES\r\n0 TOPZONES\r\n0 HSTEMS\r\n0 VSTEMS\r\n";
  struct Case {
    const char* name;
    std::string text;
    int result;
    Rows commands;
  } cases[] = {
      {"lower and mixed case", head + "3 PROGRAM\r\nslh 0 1 -2 -1\r\nAv 1 0\r\ndV 2 3 9 9\r\n", 0,
       {{3, 0, 1, -2, -1}, {8, 1, 0}, {23, 2, 3, 9, 9}}},
      {"PGH has no command", head + "2 PROGRAM\r\nah 0 0\r\nPGH 1 2\r\n", -3, {{7, 0, 0}}},
      {"null has no command", head + "1 PROGRAM\r\nNULL\r\n", -3, {}},
      {"XYZ is no mnemonic", head + "2 PROGRAM\r\nah 0 0\r\nXYZ 1 2\r\n", -2, {{7, 0, 0}}},
      {"empty program", head + "0 PROGRAM\r\n", 0, {}},
      {"truncated command", head + "2 PROGRAM\r\nah 0 0\r\nslh 0 1", -2, {{7, 0, 0}}},
      {"truncated section", "3 POINTS\r\n1 2 1\r\n", -2, {}},
      {"huge count", "2000000000 POINTS\r\n1 2 1\r\n3 4 1\r\n", -2, {}},
      {"huge program count", head + "2000000000 PROGRAM\r\nah 0 0\r\n", -2, {{7, 0, 0}}},
      {"negative count", "-1 POINTS\r\n", -2, {}},
      {"not a number", head + "1 PROGRAM\r\nah x 0\r\n", -2, {}},
      {"number out of range", head + "1 PROGRAM\r\nah 99999999999 0\r\n", -2, {}},
      {"overlong word", head + "1 PROGRAM\r\n" + std::string(201, 'a') + " 0 0\r\n", -2, {}},
      {"LF only and blank lines", "0 POINTS\n\n0 BOTTOMZONES\n0 TOPZONES\n0 HSTEMS\n0 VSTEMS\n1 PROGRAM\nav 3 1\n", 0,
       {{8, 3, 1}}},
  };
  const std::string path = TempPath("b.txt");
  for (const Case& c : cases) {
    WriteAll(path, c.text);
    TTH_INTERPRETER in;
    EXPECT_EQ(in.LoadFromTextFile(path.c_str()), c.result) << c.name;
    EXPECT_EQ(Commands(in), c.commands) << c.name;
  }
  std::remove(path.c_str());
  TTH_INTERPRETER in;
  EXPECT_EQ(in.LoadFromTextFile((path + ".missing").c_str()), -1);
  // Zero counts give empty sections.
  in.SaveToTextFile(path.c_str());
  EXPECT_EQ(ReadAll(path), "0 POINTS\r\n0 BOTTOMZONES\r\n0 TOPZONES\r\n0 HSTEMS\r\n0 VSTEMS\r\n0 PROGRAM\r\n");
  std::remove(path.c_str());
}

}  // namespace
