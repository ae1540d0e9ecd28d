#include "formats/truetype/ttf_kern.h"

#include <gtest/gtest.h>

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
  // A format 2 subtable, then a format 0 one with two pairs.
  BinWriter w;
  w.U16BE(0);
  w.U16BE(2);
  w.U16BE(0), w.U16BE(6 + 8), w.U16BE(0x0201), w.Zeros(8);
  w.U16BE(0), w.U16BE(14 + 12), w.U16BE(0x0001), w.U16BE(2), w.U16BE(12), w.U16BE(1), w.U16BE(0);
  w.U16BE(4), w.U16BE(7), w.I16BE(-30), w.U16BE(4), w.U16BE(8), w.I16BE(25);
  TTF font(0);
  auto t = TableFrom<kernTABLE>(&font, w.Buffer());
  ASSERT_EQ(t->error, 0);
  ASSERT_EQ(t->SubtableCount(), 2);
  EXPECT_EQ(t->Subtable(0)->Format(), 2);
  EXPECT_EQ(t->Subtable(1)->pairs.size(), 2u);
  std::vector<uint8> b = TableBytes(*t);
  EXPECT_EQ(GetU16BE(&b[4 + 2]), 6);  // the format 2 subtable: its header alone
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
