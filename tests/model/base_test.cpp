/*
 * Checks the rounding helpers and the byte-level reader and writer, then one field list driven in
 * both directions. A BinReader that fails once stays failed, so a caller can read a whole record
 * and test ok() at the end. BinFieldsOut and BinFieldsIn wrap the writer and the reader so that
 * SampleFields can serve both.
 */
#include "model/base.h"
#include "model/binio.h"

#include <gtest/gtest.h>

TEST(Rounding, HalvesGoTowardNegativeInfinity) {
  struct Case { double in; int32 out; } cases[] = {
      {2.5, 2}, {-2.5, -3}, {2.6, 3}, {-2.4, -2}, {0.0, 0}, {-0.5, -1}, {0.5, 0}, {1e12, INT32_MAX}};
  for (auto c : cases) EXPECT_EQ(RoundInt(c.in), c.out) << c.in;
  // No clamping here, unlike RoundInt at 1e12: 40000 wraps to 40000 - 65536.
  EXPECT_EQ(RoundShort(40000.0), -25536);
}

TEST(BinReader, RefusesReadsPastTheEndAndStaysFailed) {
  const uint8 bytes[] = {0x12, 0x34, 0x56};
  BinReader r(bytes, sizeof bytes);
  EXPECT_EQ(r.U16BE(), 0x1234);
  EXPECT_EQ(r.U16BE(), 0);  // only one byte left
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.U8(), 0);     // sticky
  BinReader s(bytes, sizeof bytes);
  // 2 + SIZE_MAX wraps to 1, which a plain check of the sum against the 3 bytes would accept.
  EXPECT_FALSE(s.Sub(2, SIZE_MAX).ok());  // length overflowing the range
  EXPECT_TRUE(s.Sub(1, 2).ok());
  EXPECT_EQ(s.Sub(1, 2).U16LE(), 0x5634);
}

TEST(BinWriter, WritesBothByteOrders) {
  BinWriter w;
  w.U16BE(0x0102);
  w.U32LE(0x0A0B0C0D);
  w.I16BE(-2);
  std::vector<uint8> expect = {1, 2, 0x0D, 0x0C, 0x0B, 0x0A, 0xFF, 0xFE};
  EXPECT_EQ(w.Buffer(), expect);
}

TEST(BinWriter, DoublesLittleEndianAndLongDatesBigEndian) {
  BinWriter w;
  w.F64LE(1.0);
  w.U64BE(0x0102030405060708ull);
  const std::vector<uint8> expect = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(w.Buffer(), expect);
  BinReader r(expect.data(), expect.size());
  EXPECT_EQ(r.F64LE(), 1.0);
  EXPECT_EQ(r.U64BE(), 0x0102030405060708ull);
  EXPECT_EQ(r.F64LE(), 0.0);  // nothing left
  EXPECT_FALSE(r.ok());
}

namespace {
struct Sample {
  int16 pair[2] = {};
  int32 wide = 0;  // stored in 16 bits
  double scale = 0;
};
// S is deduced as const Sample for writing and plain Sample for reading, so the field order is
// stated once.
template <class IO, class S>
void SampleFields(IO& io, S& s) {
  io.I16(s.pair);
  io.I16(s.wide);
  io.F64(s.scale);
}
}  // namespace

// One field list writes a record and reads it back; a short record fails.
TEST(BinFields, OneListReadsAndWrites) {
  const Sample in{{-1, 2}, 70000, -0.5};
  BinWriter w;
  BinFieldsOut<false> out(w);
  SampleFields(out, in);
  // 70000 is 0x11170; its low 16 bits, 0x1170, are stored as 0x70, 0x11 and read back as 4464.
  const std::vector<uint8> expect = {0xFF, 0xFF, 2, 0, 0x70, 0x11, 0, 0, 0, 0, 0, 0, 0xE0, 0xBF};
  EXPECT_EQ(w.Buffer(), expect);
  BinReader r(expect.data(), expect.size());
  BinFieldsIn<false> io(r);
  Sample back;
  SampleFields(io, back);
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(back.pair[0], -1);
  EXPECT_EQ(back.pair[1], 2);
  EXPECT_EQ(back.wide, int16(70000));  // the stored width truncates
  EXPECT_EQ(back.scale, -0.5);
  BinReader shortRecord(expect.data(), expect.size() - 1);
  BinFieldsIn<false> cut(shortRecord);
  SampleFields(cut, back);
  EXPECT_FALSE(shortRecord.ok());
}
