#include "model/base.h"
#include "model/binio.h"

#include <gtest/gtest.h>

TEST(Rounding, HalvesGoTowardNegativeInfinity) {
  struct Case { double in; int32 out; } cases[] = {
      {2.5, 2}, {-2.5, -3}, {2.6, 3}, {-2.4, -2}, {0.0, 0}, {-0.5, -1}, {0.5, 0}, {1e12, INT32_MAX}};
  for (auto c : cases) EXPECT_EQ(RoundInt(c.in), c.out) << c.in;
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
