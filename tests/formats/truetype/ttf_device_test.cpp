/*
 * Checks the tables with device-dependent metrics, and the PCLT table, by writing them, comparing
 * sizes and bytes, and reading them back whole or damaged. Several of them depend on the rest of
 * the font: record sizes follow the glyph count, the LTSH thresholds are kept in the glyphs, and
 * the PCLT defaults come from head and hhea. The glyphs and those values must therefore be in
 * place before a table is reset, read or written.
 */
#include "formats/truetype/ttf_device.h"

#include <gtest/gtest.h>

#include "formats/truetype/tt_tables_support.h"
#include "formats/truetype/ttf_glyf.h"
#include "formats/truetype/ttf_head.h"
#include "formats/truetype/ttf_hhea.h"

using namespace tttest;

namespace {

struct DeviceFont : ::testing::Test {
  TTF font{0};
  void Glyphs(int n) { font.Glyf()->CreateGlyphs(n); }
};

}  // namespace

TEST_F(DeviceFont, HdmxRecordSizeAndBounds) {
  // Each case gives the glyph count, the record size and the padding. A record is 2 bytes plus one
  // per glyph, rounded up to 4: 252 fits as it is, and 253 becomes 256 with 3 zero bytes.
  const int cases[][3] = {{250, 252, 0}, {251, 256, 3}};
  for (auto c : cases) {
    Glyphs(c[0]);
    hdmxTABLE t(&font);
    t.ResetState();
    t.records.resize(2);
    t.records[0].pixelSize = 12;
    t.records[1].pixelSize = 16;
    for (auto& r : t.records) {
      r.widths.assign(size_t(c[0]), 0);
      for (int i = 0; i < c[0]; ++i) r.widths[size_t(i)] = uint8(i % 200 + r.pixelSize);
      r.maxWidth = 211;
    }
    std::vector<uint8> b = TableBytes(t);
    EXPECT_EQ(t.sizeDeviceRecord, uint32(c[1]));
    ASSERT_EQ(b.size(), 8u + 2 * c[1]);
    for (int k = 0; k < c[2]; ++k) EXPECT_EQ(b[8 + 2 + c[0] + k], 0);
    auto back = TableFrom<hdmxTABLE>(&font, b);
    ASSERT_EQ(back->records.size(), 2u);
    EXPECT_EQ(back->records[1].widths, t.records[1].widths);
    std::string file = TempPath("hdmx.bin"), out;
    WriteFile(file, b);
    ASSERT_EQ(Python({DataPath("decode_table.py"), "hdmx", file, std::to_string(c[0])}, &out), 0);
    EXPECT_EQ(out.substr(0, 7), "12 211 ");
  }
  Glyphs(4);
  std::vector<uint8> huge = {0, 0, 0x0B, 0xB8, 0, 0, 0, 8};  // 3000 records
  EXPECT_EQ(TableFrom<hdmxTABLE>(&font, huge)->records.size(), 0u);
  // The header promises two records of 8 bytes, but 6 bytes follow. The reader then keeps no
  // records at all instead of a partial list.
  std::vector<uint8> cut = {0, 0, 0, 2, 0, 0, 0, 8, 12, 4, 1, 2, 3, 4};  // second record missing
  auto t = TableFrom<hdmxTABLE>(&font, cut);
  EXPECT_EQ(t->records.size(), 0u);
  EXPECT_EQ(t->error, 4);
}

TEST_F(DeviceFont, LtshThresholdsLiveInTheGlyphs) {
  Glyphs(120);
  // The table covers 100 glyphs of a font with 120. The other 20 get threshold 1, and writing
  // produces an entry for all 120.
  std::vector<uint8> b = {0, 0, 0, 100};
  for (int i = 0; i < 100; ++i) b.push_back(uint8(i + 2));
  auto t = TableFrom<ltshTABLE>(&font, b);
  ASSERT_EQ(t->error, 0);
  auto glyph = [&](int i) { return static_cast<TTGLYPH*>(font.Glyf()->Child(i)); };
  EXPECT_EQ(glyph(0)->linearThreshold, 2);
  EXPECT_EQ(glyph(99)->linearThreshold, 101);
  EXPECT_EQ(glyph(100)->linearThreshold, 1);
  EXPECT_EQ(glyph(119)->linearThreshold, 1);
  std::vector<uint8> w = TableBytes(*t);
  ASSERT_EQ(w.size(), 4u + 120);
  EXPECT_EQ(GetU16BE(&w[2]), 120);
  EXPECT_EQ(w[4 + 99], 101);
}

TEST_F(DeviceFont, VdmxGroupsAndRatios) {
  vdmxTABLE t(&font);
  t.ResetState();
  t.version = 1;
  t.ratios = {{1, 1, 1, 1, 0, 0}};
  TTVdmxGroup g;
  g.startsz = 8;
  g.endsz = 9;
  g.entries = {{8, 7, -2}, {9, 8, -3}};
  t.groups = {g};
  std::vector<uint8> b = TableBytes(t);
  // The header takes 6 bytes, the ratio 4, its offset 2, the group header 4 and the two entries
  // 12. The group thus starts at 6 + 4 + 2 = 12.
  ASSERT_EQ(b.size(), 28u);
  EXPECT_EQ(GetU16BE(&b[10]), 12);  // the group offset
  std::string file = TempPath("vdmx.bin"), out;
  WriteFile(file, b);
  ASSERT_EQ(Python({DataPath("decode_table.py"), "VDMX", file}, &out), 0) << out;
  EXPECT_EQ(out, "ratio 1 1 1 1\n8 7 -2\n9 8 -3\n");
  // Ratios A, B, C with B pointing at no group start: A, C remain.
  BinWriter w;
  w.U16BE(1), w.U16BE(1), w.U16BE(3);
  for (uint8 x : {1, 2, 3}) w.U8(1), w.U8(x), w.U8(1), w.U8(1);
  // Three ratios and three offsets after the 6-byte header put the group at 6 + 12 + 6 = 24, so 25
  // points inside it.
  w.U16BE(24), w.U16BE(25), w.U16BE(24);
  w.U16BE(1), w.U8(10), w.U8(10), w.U16BE(10), w.I16BE(9), w.I16BE(-2);
  auto back = TableFrom<vdmxTABLE>(&font, w.Buffer());
  ASSERT_EQ(back->error, 0);
  ASSERT_EQ(back->ratios.size(), 2u);
  EXPECT_EQ(back->ratios[0].xRatio, 1);
  EXPECT_EQ(back->ratios[1].xRatio, 3);
  EXPECT_EQ(back->groups[0].entries[0].yMin, -2);
  // A group count beyond the table is refused.
  std::vector<uint8> lying = w.Buffer();
  PutU16BE(&lying[2], 5000);
  EXPECT_EQ(TableFrom<vdmxTABLE>(&font, lying)->error, 4);
}

TEST_F(DeviceFont, GaspAndPclt) {
  gaspTABLE g(&font);
  g.ResetState();
  g.version = 1;
  g.ranges = {{8, 2}, {0xFFFF, 15}};
  std::vector<uint8> b = TableBytes(g);
  EXPECT_EQ(b, (std::vector<uint8>{0, 1, 0, 2, 0, 8, 0, 2, 0xFF, 0xFF, 0, 15}));
  EXPECT_EQ(TableFrom<gaspTABLE>(&font, b)->ranges.size(), 2u);

  // These values have to be set before ResetState, which takes the x-height as half the em, 1024,
  // and the cap height from the ascender, 1900.
  font.Head()->unitsPerEm = 2048;
  auto* hhea = dynamic_cast<hheaTABLE*>(font.GetTable(TTK_hhea));
  ASSERT_NE(hhea, nullptr);
  hhea->ascender = 1900;
  pcltTABLE p(&font);
  p.ResetState();
  EXPECT_EQ(p.pitch, 1372);
  EXPECT_EQ(p.xHeight, 1024);
  EXPECT_EQ(p.capHeight, 1900);
  EXPECT_EQ(p.symbolSet, 926);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(p.fileName), 6), "   R00");
  std::vector<uint8> pb = TableBytes(p);
  ASSERT_EQ(pb.size(), 54u);
  EXPECT_EQ(pb[36], 0xFE);
  auto back = TableFrom<pcltTABLE>(&font, pb);
  EXPECT_EQ(back->capHeight, 1900);
  EXPECT_EQ(TableFrom<pcltTABLE>(&font, std::vector<uint8>(pb.begin(), pb.begin() + 50))->error, 4);
}
