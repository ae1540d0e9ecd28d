#include "formats/truetype/ttf_kern.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "formats/truetype/tt_tables_support.h"

using namespace tttest;

namespace {

std::string DecodeWithFontTools(const std::vector<uint8>& bytes) {
  std::string file = TempPath("kern.bin"), out;
  WriteFile(file, bytes);
  EXPECT_EQ(Python({DataPath("decode_table.py"), "kern", file}, &out), 0) << out;
  return out;
}

}  // namespace

TEST(KernTable, PairsAreSetSortedAndSearchable) {
  TTF font(0);
  kernTABLE t(&font, 0, 0, 0);
  t.ResetState();
  t.SetPair(0, 0x8001, 3, -40);
  t.SetPair(0, 5, 9, -80);
  t.SetPair(0, 5, 2, 12);
  t.SetPair(0, 5, 9, -75);  // replaces
  ASSERT_EQ(t.SubtableCount(), 1);
  EXPECT_EQ(t.Subtable(0)->pairs.size(), 3u);
  EXPECT_EQ(t.Subtable(0)->coverage, 1);
  std::vector<uint8> b = TableBytes(t);
  EXPECT_EQ(b.size(), 4u + 14 + 18);
  EXPECT_EQ(DecodeWithFontTools(b), "sub 1\n5 2 12\n5 9 -75\n32769 3 -40\n");
  auto back = TableFrom<kernTABLE>(&font, b);
  ASSERT_EQ(back->error, 0);
  EXPECT_EQ(back->Subtable(0)->FindPair(5, 9)->value, -75);
  EXPECT_EQ(back->Subtable(0)->FindPair(9, 5), nullptr);
}

TEST(KernTable, SearchFields) {
  const int cases[][4] = {{0, 6, 0, 65530}, {1, 6, 0, 0}, {10, 48, 3, 12}, {16, 96, 4, 0}};
  for (auto c : cases) {
    TTkernSubtable s;
    s.nPairs = uint16(c[0]);
    s.ComputeSearchFields();
    EXPECT_EQ(s.searchRange, c[1]) << c[0];
    EXPECT_EQ(s.entrySelector, c[2]) << c[0];
    EXPECT_EQ(s.rangeShift, c[3]) << c[0];
  }
  TTF font(0);
  kernTABLE t(&font, 0, 0, 0);
  t.ResetState();
  EXPECT_EQ(TableBytes(t), (std::vector<uint8>{0, 0, 0, 0}));
  t.AddChild(std::make_unique<TTkernSubtable>());
  std::vector<uint8> empty = TableBytes(t);
  ASSERT_EQ(empty.size(), 4u + 14);
  EXPECT_EQ(GetU16BE(&empty[6]), 14);
  EXPECT_EQ(GetU16BE(&empty[16]), 65530);
}

TEST(KernTable, OtherFormatsKeepTheirHeaderAndMacLayoutIsRead) {
  // A format 1 subtable, then a format 0 one with two pairs.
  BinWriter w;
  w.U16BE(0);
  w.U16BE(2);
  w.U16BE(0), w.U16BE(6 + 8), w.U16BE(0x0101), w.Zeros(8);
  w.U16BE(0), w.U16BE(14 + 12), w.U16BE(0x0001), w.U16BE(2), w.U16BE(12), w.U16BE(1), w.U16BE(0);
  w.U16BE(4), w.U16BE(7), w.I16BE(-30), w.U16BE(4), w.U16BE(8), w.I16BE(25);
  TTF font(0);
  auto t = TableFrom<kernTABLE>(&font, w.Buffer());
  ASSERT_EQ(t->error, 0);
  ASSERT_EQ(t->SubtableCount(), 2);
  EXPECT_EQ(t->Subtable(0)->Format(), 1);
  EXPECT_EQ(t->Subtable(1)->pairs.size(), 2u);
  std::vector<uint8> b = TableBytes(*t);
  EXPECT_EQ(GetU16BE(&b[4 + 2]), 6);  // the format 1 subtable: its header alone
  EXPECT_EQ(DecodeWithFontTools(b).substr(DecodeWithFontTools(b).find("sub 1")),
            "sub 1\n4 7 -30\n4 8 25\n");
  // The Mac layout: 32-bit version and count, 8-byte subtable headers.
  BinWriter m;
  m.U32BE(0x00010000), m.U32BE(2);
  m.U32BE(8 + 8 + 6), m.U16BE(0x0000), m.U16BE(0), m.U16BE(1), m.U16BE(6), m.U16BE(0), m.U16BE(0);
  m.U16BE(3), m.U16BE(4), m.I16BE(-50);
  m.U32BE(8 + 8 + 6), m.U16BE(0x8000), m.U16BE(0), m.U16BE(1), m.U16BE(6), m.U16BE(0), m.U16BE(0);
  m.U16BE(3), m.U16BE(5), m.I16BE(-60);  // vertical: not horizontal kerning
  auto mac = TableFrom<kernTABLE>(&font, m.Buffer());
  ASSERT_EQ(mac->error, 0);
  ASSERT_EQ(mac->SubtableCount(), 1);
  EXPECT_EQ(mac->Subtable(0)->FindPair(3, 4)->value, -50);
  EXPECT_EQ(mac->version, 0);
  // Truncations read what is there without reading past the table.
  for (size_t n = 0; n < w.Buffer().size(); ++n) {
    auto cut = TableFrom<kernTABLE>(
        &font, std::vector<uint8>(w.Buffer().begin(), w.Buffer().begin() + long(n)));
    EXPECT_TRUE(cut->error == 0 || cut->error == 4);
  }
}

namespace {

// Class kerning of glyphs 3-6: left classes 3 -> 1 and (4 5) -> 2, right
// classes (3 6) -> 1 and 5 -> 2, the other glyphs in class 0, which kerns
// nothing.
constexpr int16 kClassValues[3][3] = {{0, 0, 0}, {0, -30, -80}, {0, -60, 0}};
const std::vector<TTKernPair> kClassPairs = {
    {3, 3, -30}, {3, 5, -80}, {3, 6, -30}, {4, 3, -60}, {4, 6, -60}, {5, 3, -60}, {5, 6, -60}};

std::vector<TTKernPair> Sorted(std::vector<TTKernPair> pairs) {
  std::sort(pairs.begin(), pairs.end(), [](const TTKernPair& a, const TTKernPair& b) {
    return a.left != b.left ? a.left < b.left : a.right < b.right;
  });
  return pairs;
}

bool SamePairs(const std::vector<TTKernPair>& a, const std::vector<TTKernPair>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const TTKernPair& x, const TTKernPair& y) {
                      return x.left == y.left && x.right == y.right && x.value == y.value;
                    });
}

// The OpenType layout's format 2 subtable (6-byte header) or, with mac,
// the Apple layout's (8-byte header) of the classes above.
std::vector<uint8> Format2Table(bool mac) {
  const uint16 header = mac ? 8 : 6;
  const uint16 left = header + 8, right = left + 4 + 2 * 4, array = right + 4 + 2 * 4;
  BinWriter body;
  body.U16BE(6), body.U16BE(left), body.U16BE(right), body.U16BE(array);
  const uint16 leftClass[4] = {1, 2, 2, 0}, rightClass[4] = {1, 0, 2, 1};
  body.U16BE(3), body.U16BE(4);
  for (uint16 c : leftClass) body.U16BE(uint16(array + 6 * c));
  body.U16BE(3), body.U16BE(4);
  for (uint16 c : rightClass) body.U16BE(uint16(2 * c));
  for (const auto& row : kClassValues)
    for (int16 v : row) body.I16BE(v);
  const std::vector<uint8>& b = body.Buffer();
  BinWriter w;
  if (mac) {
    w.U32BE(0x00010000), w.U32BE(1);
    w.U32BE(uint32(8 + b.size())), w.U16BE(0x0002), w.U16BE(0);
  } else {
    w.U16BE(0), w.U16BE(1);
    w.U16BE(0), w.U16BE(uint16(6 + b.size())), w.U16BE(0x0201);
  }
  for (uint8 c : b) w.U8(c);
  return w.Buffer();
}

// The Apple layout's format 3 subtable of the same classes, for glyphs 0-7.
std::vector<uint8> Format3Table() {
  const uint8 leftClass[8] = {0, 0, 0, 1, 2, 2, 0, 0}, rightClass[8] = {0, 0, 0, 1, 0, 2, 1, 0};
  const int16 values[4] = {0, -30, -80, -60};
  const uint8 index[9] = {0, 0, 0, 0, 1, 2, 0, 3, 0};
  BinWriter body;
  body.U16BE(8), body.U8(4), body.U8(3), body.U8(3), body.U8(0);
  for (int16 v : values) body.I16BE(v);
  for (uint8 c : leftClass) body.U8(c);
  for (uint8 c : rightClass) body.U8(c);
  for (uint8 k : index) body.U8(k);
  const std::vector<uint8>& b = body.Buffer();
  BinWriter w;
  w.U32BE(0x00010000), w.U32BE(1);
  w.U32BE(uint32(8 + b.size())), w.U16BE(0x0003), w.U16BE(0);
  for (uint8 c : b) w.U8(c);
  return w.Buffer();
}

}  // namespace

// Class kerning comes in as the pairs it gives, in a format 0 subtable that
// is written back as such; damaged and absurd class tables are refused.
TEST(KernTable, ClassKerningIsReadAsItsPairs) {
  TTF font(0);
  const struct {
    const char* label;
    std::vector<uint8> bytes;
  } cases[] = {{"format 2", Format2Table(false)},
               {"format 2, Apple layout", Format2Table(true)},
               {"format 3, Apple layout", Format3Table()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto t = TableFrom<kernTABLE>(&font, c.bytes);
    ASSERT_EQ(t->error, 0);
    ASSERT_EQ(t->SubtableCount(), 1);
    EXPECT_EQ(t->Subtable(0)->Format(), 0);
    EXPECT_TRUE(SamePairs(Sorted(t->Subtable(0)->pairs), kClassPairs));
    // Written as pairs, which fontTools reads back.
    EXPECT_EQ(DecodeWithFontTools(TableBytes(*t)),
              "sub 1\n3 3 -30\n3 5 -80\n3 6 -30\n4 3 -60\n4 6 -60\n5 3 -60\n5 6 -60\n");
    for (size_t n = 0; n < c.bytes.size(); ++n) {
      auto cut = TableFrom<kernTABLE>(
          &font, std::vector<uint8>(c.bytes.begin(), c.bytes.begin() + long(n)));
      EXPECT_TRUE(cut->error == 0 || cut->error == TTERR_SHORT || cut->error == TTERR_DATA) << n;
    }
  }
  // Two classes of 2000 glyphs each with a value between them: four million
  // pairs, more than a kerning table stands for.
  BinWriter body;
  const uint16 left = 14, right = left + 4 + 2 * 2000, array = right + 4 + 2 * 2000;
  body.U16BE(2), body.U16BE(left), body.U16BE(right), body.U16BE(array);
  body.U16BE(0), body.U16BE(2000);
  for (int i = 0; i < 2000; ++i) body.U16BE(array);
  body.U16BE(0), body.U16BE(2000);
  for (int i = 0; i < 2000; ++i) body.U16BE(0);
  body.I16BE(-10);
  BinWriter w;
  w.U16BE(0), w.U16BE(1), w.U16BE(0), w.U16BE(uint16(6 + body.Buffer().size())), w.U16BE(0x0201);
  for (uint8 c : body.Buffer()) w.U8(c);
  auto absurd = TableFrom<kernTABLE>(&font, w.Buffer());
  EXPECT_EQ(absurd->error, TTERR_DATA);
  // 16000 distinct classes on each side that kern nothing: refused after
  // the class pairs a table may spend, not looked at one by one.
  BinWriter many;
  const uint16 manyRight = 14 + 4 + 2 * 16000, manyArray = manyRight + 4 + 2 * 16000;
  many.U16BE(2), many.U16BE(14), many.U16BE(manyRight), many.U16BE(manyArray);
  many.U16BE(0), many.U16BE(16000);
  for (int i = 0; i < 16000; ++i) many.U16BE(uint16(manyArray + 2 * i));
  many.U16BE(0), many.U16BE(16000);
  for (int i = 0; i < 16000; ++i) many.U16BE(uint16(2 * i));
  many.I16BE(0);
  BinWriter m;
  m.U16BE(0), m.U16BE(1), m.U16BE(0), m.U16BE(uint16(6 + many.Buffer().size())), m.U16BE(0x0201);
  for (uint8 c : many.Buffer()) m.U8(c);
  auto distinct = TableFrom<kernTABLE>(&font, m.Buffer());
  EXPECT_EQ(distinct->error, TTERR_DATA);
}
