// Row profiles of glyph pictures: the gaps and ink counts of each row (with
// the whole-byte skips agreeing with a pixel-by-pixel reading), the clamps
// between the top and bottom sixths, sums and area.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "render/glyphprofile.h"

namespace {

// A picture from rows of '#' (ink) and '.' (paper), padded to 16 bits.
std::vector<uint8> Picture(const std::vector<std::string>& rows) {
  const int w = int(rows[0].size());
  const int rowBytes = (w + 15) / 16 * 2;
  std::vector<uint8> bits(rows.size() * size_t(rowBytes), 0xFF);
  for (size_t r = 0; r < rows.size(); r++)
    for (int x = 0; x < w; x++)
      if (rows[r][size_t(x)] == '#') bits[r * size_t(rowBytes) + size_t(x / 8)] &= uint8(~(0x80 >> (x % 8)));
  return bits;
}

TEST(GlyphProfile, RowGaps) {
  struct Case {
    const char* row;
    int left, right, ink;
  };
  const Case cases[] = {
      {".................", 16, 15, 0},   // no ink: width 17, 4 bytes a row
      {"..##.............", 2, 12, 2},
      {"...............##", 15, -1, 2},  // ends in ink
      {"#................", 0, 15, 1},
      {"..#########......", 2, 5, 9},
      {"########.........", 0, 8, 8},    // a whole byte of ink
      {"........########.", 8, 0, 8},
      {"#.#..............", 0, 13, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    const auto bits = Picture({c.row, c.row});
    GLYPHPROFILE p(bits.data(), 0, 0, 16, 1);
    EXPECT_EQ(p.RowBytes(), 4);
    p.ScanAll();
    EXPECT_EQ(p.rows[0].left, c.left);
    EXPECT_EQ(p.rows[0].right, c.right);
    EXPECT_EQ(p.rows[0].ink, c.ink);
  }
}

TEST(GlyphProfile, ByteSkipsAgreeWithPixelByPixel) {
  std::mt19937 rng(7);
  for (int trial = 0; trial < 300; trial++) {
    const int w = 1 + int(rng() % 70);
    std::string row(size_t(w), '.');
    // Runs, so that whole bytes of ink and paper occur.
    for (int x = 0; x < w;) {
      const int run = 1 + int(rng() % 20);
      const char c = rng() % 2 ? '#' : '.';
      for (int i = 0; i < run && x < w; i++) row[size_t(x++)] = c;
    }
    const auto bits = Picture({row, row});
    GLYPHPROFILE p(bits.data(), 0, 0, int16(w - 1), 1);
    p.ScanAll();
    int first = -1, lastInk = -1, ink = 0;
    for (int x = 0; x < w; x++)
      if (row[size_t(x)] == '#') {
        if (first < 0) first = x;
        lastInk = x;
        ink++;
      }
    SCOPED_TRACE(row);
    EXPECT_EQ(p.rows[0].ink, ink);
    if (first < 0) {
      EXPECT_EQ(p.rows[0].left, w - 1);
      EXPECT_EQ(p.rows[0].right, w - 2);
    } else {
      EXPECT_EQ(p.rows[0].left, first);
      EXPECT_EQ(p.rows[0].right, lastInk == w - 1 ? -1 : (w - 1) - lastInk - 1);
    }
  }
}

TEST(GlyphProfile, ClampsSumsAndArea) {
  // A box of 13 rows measures 12, k = 2: the top two rows have left gap 2,
  // the bottom two (rows 10 and 11) 4 and 8; a row with more white space is
  // limited by the line between.
  std::vector<std::string> rows(13, "....##....");
  rows[0] = rows[1] = "..####....";
  rows[11] = rows[12] = "........##";
  rows[6] = ".........#";
  const auto bits = Picture(rows);
  GLYPHPROFILE p(bits.data(), 0, 0, 9, 12);
  p.ScanAll();
  EXPECT_EQ(p.rows[6].left, 9);
  EXPECT_EQ(p.rows[12].left, 0);  // the last row is not measured
  p.ClampLeft(0);
  // top 2, bottom (4 + 8) / 2 = 6: row 6 gets 2 + round(6 / 12 * 4) = 4,
  // row 3 gets 2 + 1 = 3 (its own gap is 4).
  EXPECT_EQ(p.rows[0].left, 2);
  EXPECT_EQ(p.rows[6].left, 4);
  EXPECT_EQ(p.rows[3].left, 3);
  EXPECT_EQ(p.rows[11].left, 6);
  EXPECT_EQ(p.Area(), 12 * 9);
  double sum = 0;
  for (int i = 0; i < 12; i++) sum += p.rows[size_t(i)].left;
  EXPECT_EQ(p.SumLeft(), sum);

  // Fewer than six rows: no sixth to average, the gaps stay.
  const auto small = Picture({"#....", "....#", "#....", "#...."});
  GLYPHPROFILE q(small.data(), 0, 0, 4, 3);
  q.ScanAll();
  q.ClampLeft(0);
  q.ClampRight(0);
  EXPECT_EQ(q.rows[1].left, 4);
  EXPECT_EQ(q.rows[0].right, 3);

  // The empty box.
  GLYPHPROFILE e(nullptr, 32767, 32767, -32767, -32767);
  e.ScanAll();
  e.ClampLeft(0);
  EXPECT_EQ(e.SumLeft(), 0);
  EXPECT_EQ(e.SumRight(), 0);
  EXPECT_EQ(e.Area(), 0);
}

}  // namespace
