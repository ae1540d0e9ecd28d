#include "model/weightvector.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/bytestream.h"

namespace {

WEIGHTVECTOR Two(double a, double b) {
  WEIGHTVECTOR w;
  w.Init(2);
  w.x[0] = w.y[0] = a;
  w.x[1] = w.y[1] = b;
  return w;
}

std::vector<uint8> Written(const WEIGHTVECTOR& w) {
  BYTESTREAM s(4);
  s.growable = 1;
  w.Write(s);
  return std::vector<uint8>(s.data, s.data + s.Length());
}

}  // namespace

TEST(WeightVector, NewVectorSelectsTheFirstMaster) {
  WEIGHTVECTOR w;
  EXPECT_EQ(w.count, 1);
  EXPECT_EQ(w.x[0], 1.0);
  EXPECT_EQ(w.y[0], 1.0);
  for (int i = 1; i < 16; ++i) EXPECT_EQ(w.x[i] + w.y[i], 0.0);
  int16 v = 100;
  EXPECT_EQ(w.BlendX(&v, 2), 100);

  w.Init(4);
  w.SelectMaster(2);
  EXPECT_EQ(w.count, 4);
  EXPECT_EQ(w.x[0], 0.0);
  EXPECT_EQ(w.x[2], 1.0);
  EXPECT_EQ(w.y[2], 1.0);
  w.Init(40);  // kept to the arrays' size
  EXPECT_EQ(w.count, 16);
  w.Init(0);
  EXPECT_EQ(w.count, 1);
}

TEST(WeightVector, BlendingRoundsHalvesDown) {
  WEIGHTVECTOR w = Two(0.5, 0.5);
  struct Case {
    int16 a, b;
    int32 out;
  } cases[] = {{1, 2, 1}, {1, 4, 2}, {-1, -4, -3}, {1, 5, 3}, {-32768, 32767, -1}, {32767, 32767, 32767}};
  for (const Case& c : cases) {
    int16 v[2] = {c.a, c.b};
    EXPECT_EQ(w.BlendX(v, 2), c.out) << c.a << "," << c.b;
    EXPECT_EQ(w.BlendY(v, 2), c.out);
    int32 iv[2] = {c.a, c.b};
    EXPECT_EQ(w.BlendIntX(iv, 4), c.out);
    double dv[2] = {double(c.a), double(c.b)};
    EXPECT_DOUBLE_EQ(w.BlendDoubleY(dv, 8), (c.a + c.b) / 2.0);
  }
}

TEST(WeightVector, XAndYWeightsAndStridesAreKeptApart) {
  WEIGHTVECTOR w;
  w.Init(3);
  w.x[0] = 0.2, w.x[1] = 0.3, w.x[2] = 0.5;
  w.y[0] = 1.0, w.y[1] = 0.0, w.y[2] = 0.0;
  // Three masters of a record: {int32 value, double other} interleaved.
  struct Rec {
    int32 value;
    double other;
  } recs[3] = {{100, 1.0}, {200, 2.0}, {-400, 4.0}};
  EXPECT_EQ(w.BlendIntX(&recs[0].value, sizeof(Rec)), -120);
  EXPECT_EQ(w.BlendIntY(&recs[0].value, sizeof(Rec)), 100);
  EXPECT_DOUBLE_EQ(w.BlendDoubleX(&recs[0].other, sizeof(Rec)), 0.2 + 0.6 + 2.0);

  // A node point stored once per master: x and y blend with their own weights.
  SPOINT pts[3] = {SPOINT(10, 10), SPOINT(20, 50), SPOINT(40, 90)};
  SPOINT out;
  EXPECT_EQ(w.Blend(&out, pts), &out);
  EXPECT_EQ(out.x, 28);  // 2 + 6 + 20
  EXPECT_EQ(out.y, 10);

  // Blend keeps the low 16 bits of an extrapolated value.
  WEIGHTVECTOR e = Two(-1.0, 2.0);
  SPOINT far[2] = {SPOINT(-30000, 0), SPOINT(30000, 0)};
  e.Blend(&out, far);
  EXPECT_EQ(out.x, int16(uint16(90000)));
}

TEST(WeightVector, SingleMasterAndEvenWeights) {
  struct Case {
    double a, b;
    bool single;
  } cases[] = {{1, 0, true}, {0, 1, true}, {1, 1, true}, {0.5, 0.5, false}, {0.999, 0.001, false},
               {-0.5, 1.5, true}};
  for (const Case& c : cases) EXPECT_EQ(Two(c.a, c.b).IsSingleMaster(), c.single) << c.a << "," << c.b;

  WEIGHTVECTOR w;
  w.Init(4);
  w.SetEven();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(w.x[i], 0.25);
  EXPECT_EQ(w.x[4], 0.0);
  int16 v[4] = {10, 20, 30, 41};
  EXPECT_EQ(w.BlendX(v, 2), 25);  // 25.25

  WEIGHTVECTOR copy;
  copy.Assign(&w);
  EXPECT_EQ(copy.count, 4);
  EXPECT_EQ(copy.y[3], 0.25);
  copy.Assign(nullptr);
  EXPECT_EQ(copy.count, 4);
}

TEST(WeightVector, WriteStoresXWeightsInUnitsOfTenToTheMinusEight) {
  WEIGHTVECTOR w = Two(0.25, 0.75);
  w.y[0] = 0.9;  // y weights are not stored
  BYTESTREAM expect(16);
  expect.growable = 1;
  expect.PutInt(2);
  expect.PutInt(25000000);
  expect.PutInt(75000000);
  EXPECT_EQ(Written(w), std::vector<uint8>(expect.data, expect.data + expect.Length()));

  std::vector<uint8> bytes = Written(w);
  BYTESTREAM r;
  r.Attach(bytes.data(), int32(bytes.size()));
  WEIGHTVECTOR back;
  back.x[5] = 0.125;  // entries past the count keep their values
  EXPECT_TRUE(back.Read(r));
  EXPECT_EQ(back.count, 2);
  EXPECT_DOUBLE_EQ(back.x[0], 0.25);
  EXPECT_DOUBLE_EQ(back.y[0], 0.25);
  EXPECT_DOUBLE_EQ(back.y[1], 0.75);
  EXPECT_EQ(back.x[5], 0.125);

  WEIGHTVECTOR third = Two(1.0 / 3, 2.0 / 3);
  bytes = Written(third);
  r.Attach(bytes.data(), int32(bytes.size()));
  EXPECT_TRUE(back.Read(r));
  EXPECT_EQ(back.x[0], 33333333 * 1e-08);
  EXPECT_EQ(back.x[1], 66666666 * 1e-08);
}

TEST(WeightVector, DamagedVectorsAreReportedAndStayInsideTheArrays) {
  // A stored count of 40 with 40 weights: the first 16 are kept, the rest
  // skipped so the stream stays in step, and the vector is reported damaged.
  BYTESTREAM s(8);
  s.growable = 1;
  s.PutInt(40);
  for (int i = 0; i < 40; ++i) s.PutInt(i * 1000000);
  s.PutInt(77);
  BYTESTREAM r;
  r.Attach(s.data, s.Length());
  WEIGHTVECTOR w;
  EXPECT_FALSE(w.Read(r));
  EXPECT_EQ(w.count, 16);
  EXPECT_DOUBLE_EQ(w.x[15], 0.15);
  EXPECT_EQ(r.GetInt(), 77);

  // Cut inside the weights.
  for (int32 cut = 0; cut < s.Length(); cut += 7) {
    BYTESTREAM c;
    c.Attach(s.data, cut);
    WEIGHTVECTOR v;
    EXPECT_FALSE(v.Read(c)) << cut;
    EXPECT_LE(v.count, 16);
  }

  // A huge count in a short stream ends at the end of the stream.
  const uint8 huge[] = {255, 0x7F, 0xFF, 0xFF, 0xFF, 139};
  r.Attach(huge, sizeof huge);
  EXPECT_FALSE(w.Read(r));
  EXPECT_EQ(w.count, 16);

  const uint8 zero[] = {139};
  r.Attach(zero, 1);
  EXPECT_FALSE(w.Read(r));
  EXPECT_EQ(r.Length(), 1);
}
