/*
 * Pins down the arithmetic of the point and rectangle types: empty boxes, corner ordering,
 * wrapping at the stored width, rounding and the qsort comparison. Most expectations sit at a
 * limit or a tie, where a change of integer width or of the order of steps would show first.
 */
#include "model/geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

TEST(Geometry, NewBoxesAreEmptyAndAFirstPointSetsBothCorners) {
  IRECT r;
  EXPECT_EQ(r.xmin, 2147483647);
  EXPECT_EQ(r.ymin, 2147483647);
  // The empty maximum is the negated largest value, one above INT32_MIN. With the corners inverted
  // like this, plain min and max calls accept a first point without a special case.
  EXPECT_EQ(r.xmax, -2147483647);
  EXPECT_EQ(r.ymax, -2147483647);
  SRECT s;
  EXPECT_EQ(s.xmin, 32767);
  EXPECT_EQ(s.ymin, 32767);
  EXPECT_EQ(s.xmax, -32767);
  EXPECT_EQ(s.ymax, -32767);

  IPOINT p(-40, 12);
  r.xmin = std::min(r.xmin, p.x), r.xmax = std::max(r.xmax, p.x);
  r.ymin = std::min(r.ymin, p.y), r.ymax = std::max(r.ymax, p.y);
  EXPECT_EQ(r.xmin, -40);
  EXPECT_EQ(r.xmax, -40);
  EXPECT_EQ(r.ymin, 12);
  EXPECT_EQ(r.ymax, 12);
  r.SetEmpty();
  EXPECT_EQ(r.xmax, -2147483647);
}

TEST(Geometry, SetOrdersTheCorners) {
  // Each row holds two opposite corners in any order, then the box expected from them.
  struct Case {
    int32 x1, y1, x2, y2, xmin, ymin, xmax, ymax;
  } cases[] = {
      {10, -5, -3, 7, -3, -5, 10, 7},
      {4, 4, 4, 4, 4, 4, 4, 4},
      {-1, 9, 0, -9, -1, -9, 0, 9},
      {INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
  };
  for (const Case& c : cases) {
    IRECT r;
    r.Set(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(r.xmin, c.xmin);
    EXPECT_EQ(r.ymin, c.ymin);
    EXPECT_EQ(r.xmax, c.xmax);
    EXPECT_EQ(r.ymax, c.ymax);
    IRECT q;
    q.FromPoints(IPOINT(c.x1, c.y1), IPOINT(c.x2, c.y2));
    EXPECT_EQ(q.xmin, c.xmin);
    EXPECT_EQ(q.ymax, c.ymax);
  }
  SRECT s;
  // Values are narrowed to 16 bits before they are ordered. Comparing 40000 with 100 first would
  // leave the wrapped -25536 in xmax.
  s.Set(40000, 0, 100, 0);  // 40000 is -25536 as a 16-bit value
  EXPECT_EQ(s.xmin, -25536);
  EXPECT_EQ(s.xmax, 100);
  s.Set(10, 70000, -3, 5);  // 70000 is 4464
  EXPECT_EQ(s.xmin, -3);
  EXPECT_EQ(s.xmax, 10);
  EXPECT_EQ(s.ymin, 5);
  EXPECT_EQ(s.ymax, 4464);
}

TEST(Geometry, PointArithmeticWrapsLikeTheStoredWidths) {
  SPOINT d = SPOINT::Subtract(SPOINT(-32768, 0), SPOINT(1, 0));
  EXPECT_EQ(d.x, 32767);
  EXPECT_EQ(d.y, 0);
  // The sum is 2^30 + 2^30 = 2^31, one more than int32 can hold, so the bit pattern is compared.
  EXPECT_EQ(SPOINT(-32768, -32768).LengthSquared(), int32(uint32(0x80000000)));
  EXPECT_EQ(SPOINT(3, -4).LengthSquared(), 25);
  SPOINT a;
  a.Assign(SPOINT(5, -6));
  EXPECT_EQ(a.x, 5);
  EXPECT_EQ(a.y, -6);

  IPOINT i = IPOINT::Subtract(IPOINT(INT32_MIN, 10), IPOINT(1, 15));
  EXPECT_EQ(i.x, INT32_MAX);
  EXPECT_EQ(i.y, -5);
  EXPECT_EQ(IPOINT(-300, 400).LengthSquared(), 250000);
  EXPECT_EQ(IPOINT(65536, 0).LengthSquared(), 0);  // wraps in 32 bits

  EXPECT_TRUE(IPOINT::LessOrEqual(IPOINT(1, 5), IPOINT(1, 5)));
  // Both coordinates must satisfy the relation: 1 <= 2 holds, but 6 <= 5 does not.
  EXPECT_FALSE(IPOINT::LessOrEqual(IPOINT(1, 6), IPOINT(2, 5)));
  EXPECT_TRUE(IPOINT::LessOrEqual(IPOINT(-1, 4), IPOINT(2, 5)));

  DPOINT s = DPOINT::Add(DPOINT(1.5, -2), DPOINT(0.25, 4));
  EXPECT_DOUBLE_EQ(s.x, 1.75);
  EXPECT_DOUBLE_EQ(s.y, 2);
  s = DPOINT::Scale(s, -2);
  EXPECT_DOUBLE_EQ(s.x, -3.5);
  EXPECT_DOUBLE_EQ(s.LengthSquared(), 3.5 * 3.5 + 16);
  DPOINT f = DPOINT::FromIPOINT(IPOINT(INT32_MIN, 2147483647));
  EXPECT_EQ(f.x, -2147483648.0);
  EXPECT_EQ(f.y, 2147483647.0);
  EXPECT_EQ(DPOINT().x, 0.0);
  EXPECT_EQ(IPOINT().y, 0);
}

TEST(Geometry, CompareIntSortsWithQsort) {
  // Both limits are in the list because their plain 32-bit difference would wrap: INT32_MAX minus
  // INT32_MIN comes to -1.
  std::vector<int32> v = {50, -7, 1000, 0, -7, 3, INT32_MAX, INT32_MIN, 12};
  std::qsort(v.data(), v.size(), sizeof(int32), CompareInt);
  EXPECT_EQ(v, (std::vector<int32>{INT32_MIN, -7, -7, 0, 3, 12, 50, 1000, INT32_MAX}));
  int32 a = 10, b = 3;
  EXPECT_EQ(CompareInt(&a, &b), 7);
  EXPECT_EQ(CompareInt(&b, &a), -7);
  EXPECT_EQ(CompareInt(&a, &a), 0);
}

TEST(Geometry, PointAndBoxHelpers) {
  // Shrinking a box past nothing gives the empty box, never an inverted one.
  IRECT box;
  box.Set(0, 0, 100, 40);
  // Only the height is used up, with ymin at 30 and ymax at 10, yet the whole box becomes empty.
  box.Inflate(-30);
  EXPECT_TRUE(box.IsEmpty());
  EXPECT_EQ(box.xmin, 0x7FFFFFFF);
  EXPECT_EQ(box.xmax, -0x7FFFFFFF);
  box.Set(0, 0, 100, 40);
  // Exactly half the height leaves a flat box from (20, 20) to (80, 20), which still counts as a
  // box when it is included below.
  box.Inflate(-20);
  EXPECT_EQ(box.xmin, 20);
  EXPECT_EQ(box.ymax, 20);
  IRECT empty;
  empty.Inflate(5);
  EXPECT_TRUE(empty.IsEmpty());
  empty.Include(box);
  EXPECT_EQ(empty.xmin, 20);
  EXPECT_EQ(empty.xmax, 80);
  // Unit vectors: zero stays zero.
  EXPECT_EQ(DPOINT().Unit().x, 0.0);
  EXPECT_EQ(IPOINT().Unit().y, 0.0);
  EXPECT_DOUBLE_EQ(IPOINT(3, -4).Unit().y, -0.8);
  EXPECT_DOUBLE_EQ(DPOINT(0, 2).Unit().y, 1.0);
  // Halves round downward.
  EXPECT_EQ(IPOINT(1, -1).Scaled(0.5).x, 0);
  EXPECT_EQ(IPOINT(1, -1).Scaled(0.5).y, -1);
  // Each axis is compared separately and the limit is inclusive: offsets of 3 and 3 pass although
  // the straight distance is about 4.24.
  EXPECT_TRUE(IPOINT(10, 10).IsNear(IPOINT(13, 7), 3));
  EXPECT_FALSE(IPOINT(10, 10).IsNear(IPOINT(14, 10), 3));
  // 2 * 5 - 3 * 4 = -2; swapping the operands would flip the sign.
  EXPECT_EQ(SPOINT(2, 3).Cross(SPOINT(4, 5)), -2);
  EXPECT_EQ(SPOINT(32767, 1).Add(SPOINT(1, 1)).x, -32768);
  DPOINT d(5, 5);
  d.SubtractAssign(DPOINT(2, 7));
  EXPECT_EQ(d.x, 3.0);
  EXPECT_EQ(d.y, -2.0);
}
