/*
 * Exercises EXARRAY, a growable array whose elements each hold width values, and the small block
 * owner SIMPLEBUFFER. Most cases build an array through At, change it, then compare count,
 * capacity and the raw items, so they pin the allocation policy as well as the contents. The
 * array's fill links the cases: growth copies it into new slots, including spare ones between
 * count and capacity. Growth goes in multiples of step, which is derived from the element size.
 */
#include "model/exarray.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/geometry.h"

namespace {

// Byte members need no padding, so sizeof is exactly 90 here and 65 below: both are over the 64
// bytes that the step calculation divides by.
struct Rec90 {
  uint8 bytes[90];
};
struct Rec65 {
  uint8 bytes[65];
};

// Every element from first to last holds v in each of its width values.
template <typename T>
void ExpectFilled(EXARRAY<T>& a, int first, int last, T v) {
  // Reads items directly because At could grow the array and so change what is being checked. last
  // may lie past count but must stay below capacity.
  for (int i = first; i <= last; ++i)
    for (int k = 0; k < a.width; ++k) EXPECT_EQ(a.items[i * a.width + k], v) << "element " << i;
}

// Stops at count, so spare slots are left out, and it suits arrays of width 1, where one element
// is one value. An empty array with null items gives an empty vector.
std::vector<int32> Values(const EXARRAY<int32>& a) {
  return std::vector<int32>(a.items, a.items + a.count);
}

}  // namespace

TEST(ExArray, GrowthStepFollowsTheRealElementSize) {
  // A step is 64 bytes' worth of elements: 64 / 2 = 32 for int16 and 64 / 4 = 16 for int32.
  // Elements over 64 bytes, where the division would give 0, get a step of 4.
  EXARRAY<int16> shorts;
  EXPECT_EQ(shorts.step, 32);
  EXARRAY<int32> ints;
  EXPECT_EQ(ints.step, 16);
  EXARRAY<void*> pointers;
  EXPECT_EQ(pointers.step, int32(64 / sizeof(void*)));
  EXPECT_EQ(pointers.elementSize, int32(sizeof(void*)));
  EXARRAY<Rec90> records;
  EXPECT_EQ(records.step, 4);
  EXARRAY<Rec65> just_above;
  EXPECT_EQ(just_above.step, 4);
  // Width counts towards the element size: 16 values of 2 bytes make 32 bytes, so the step is 64 /
  // 32 = 2.
  EXARRAY<int16> wide(16);
  EXPECT_EQ(wide.elementSize, 32);
  EXPECT_EQ(wide.step, 2);
  EXARRAY<IPOINT> points;
  EXPECT_EQ(points.step, int32(64 / sizeof(IPOINT)));
  wide.Init(false);
  EXPECT_EQ(wide.step, 1);
  EXPECT_EQ(wide.count, 0);
  EXPECT_EQ(wide.items, nullptr);
}

TEST(ExArray, NegativeIndexGivesTheFillAndWritingItChangesLaterSlots) {
  EXARRAY<int32> a;
  // A negative index yields the address of fill instead of a slot, so no element is made. Writing
  // through that pointer changes what later growth copies in.
  EXPECT_EQ(a.At(-1), &a.fill);
  EXPECT_EQ(a.count, 0);
  *a.At(-1) = 77;
  a.At(2);
  EXPECT_EQ(a.count, 3);
  ExpectFilled(a, 0, 2, 77);
  // Slots beyond count (up to capacity) were prepared with the fill too.
  EXPECT_EQ(a.capacity, 16);
  ExpectFilled(a, 3, 15, 77);
}

TEST(ExArray, AtGrowsAndFillsEveryNewElement) {
  EXARRAY<int32> a;
  a.fill = -5;
  int32* p = a.At(5);
  EXPECT_EQ(a.count, 6);
  EXPECT_EQ(a.capacity, 16);
  EXPECT_EQ(p, a.items + 5);
  ExpectFilled(a, 0, 5, -5);

  // After removing three of ten elements, slots that held old values come
  // back into use carrying the fill, not stale data.
  EXARRAY<int32> b;
  for (int32 i = 0; i < 10; ++i) *b.At(i) = 100 + i;
  b.fill = 9;
  b.RemoveAt(0, 3, false);
  EXPECT_EQ(b.count, 7);
  // Seven elements are left in a block of 16, so this growth to 13 needs no new memory. Slots 7 to
  // 12 must still be refilled, since slots 7 to 9 were in use before the removal.
  b.At(12);
  EXPECT_EQ(b.capacity, 16);
  EXPECT_EQ(b.count, 13);
  EXPECT_EQ(Values(b), (std::vector<int32>{103, 104, 105, 106, 107, 108, 109, 9, 9, 9, 9, 9, 9}));
}

TEST(ExArray, WideElementsAreFilledInEveryValue) {
  EXARRAY<int16> a(3);
  a.fill = 42;
  a.At(4);
  EXPECT_EQ(a.count, 5);
  // Indexes count elements, not values: element 4 of width 3 starts at value 4 * 3 = 12.
  EXPECT_EQ(a.At(4), a.items + 12);
  ExpectFilled<int16>(a, 0, 4, 42);

  const int16 src[6] = {1, 2, 3, 4, 5, 6};
  // Position and number are in elements too, so this places six values starting at value 3 and
  // moves the rest up by six.
  a.InsertAt(src, 1, 2);
  EXPECT_EQ(a.count, 7);
  const int16 expect[] = {42, 42, 42, 1, 2, 3, 4, 5, 6, 42, 42, 42};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(a.items[i], expect[i]) << i;

  a.RemoveAt(0, 2, false);
  EXPECT_EQ(a.count, 5);
  EXPECT_EQ(a.items[0], 4);
  EXPECT_EQ(a.items[2], 6);
  EXPECT_EQ(a.items[3], 42);

  int16 seven = 7;
  // Both ends are included, and the single value is spread over the whole width: elements 1 and 2
  // are values 3 to 8, so value 9 keeps its 42.
  a.FillRange(1, 2, &seven);
  ExpectFilled<int16>(a, 1, 2, 7);
  EXPECT_EQ(a.items[0], 4);
  EXPECT_EQ(a.items[9], 42);
}

TEST(ExArray, GrowthRoundsTheOldCapacityPlusNeedToAStep) {
  EXARRAY<int32> a;
  a.At(15);
  EXPECT_EQ(a.capacity, 16);
  // All 16 slots are in use, so 16 + 1 = 17 is rounded up to 32. Reserve adds room without
  // changing count.
  a.Reserve(1);
  EXPECT_EQ(a.capacity, 32);
  EXPECT_EQ(a.count, 16);

  EXARRAY<int32> b;
  b.At(4);
  b.Compact(false);
  EXPECT_EQ(b.capacity, 5);
  // Exact compaction left a capacity of 5, which is no multiple of the step. Growth returns to
  // one: 5 + 1 = 6 becomes 16.
  b.Reserve(1);
  EXPECT_EQ(b.capacity, 16);

  // The old capacity is the base, not the count: 10 of 16 in use and room
  // asked for 20 more gives 16 + 20 rounded up to 48 (the count would give 32).
  EXARRAY<int32> d;
  d.At(9);
  ASSERT_EQ(d.count, 10);
  ASSERT_EQ(d.capacity, 16);
  d.Reserve(20);
  EXPECT_EQ(d.capacity, 48);
  EXPECT_EQ(d.count, 10);

  // Reserve prepares its slots with the fill even below the old capacity.
  b.fill = 3;
  b.Reserve(2);
  EXPECT_EQ(b.count, 5);
  ExpectFilled(b, 5, 6, 3);

  EXARRAY<int32> c;
  // The argument acts as a slot index, not a number of slots: 9 needs a capacity of at least 10. A
  // negative one leaves count at 0.
  c.Extend(9);
  EXPECT_EQ(c.count, 0);
  EXPECT_GE(c.capacity, 10);
  c.Extend(-3);
  EXPECT_EQ(c.count, 0);
}

TEST(ExArray, AppendAndInsertPlaceCopies) {
  EXARRAY<int32> a;
  const int32 first[] = {1, 2, 3};
  int32* p = a.Append(first, 3);
  EXPECT_EQ(p, a.items);
  const int32 more[] = {4, 5};
  p = a.Append(more, 2);
  EXPECT_EQ(p, a.items + 3);
  EXPECT_EQ(Values(a), (std::vector<int32>{1, 2, 3, 4, 5}));

  const int32 mid[] = {8, 9};
  a.InsertAt(mid, 0, 2);
  EXPECT_EQ(Values(a), (std::vector<int32>{8, 9, 1, 2, 3, 4, 5}));
  a.InsertAt(mid, 7, 1);
  EXPECT_EQ(Values(a), (std::vector<int32>{8, 9, 1, 2, 3, 4, 5, 8}));

  EXARRAY<int32> ten;
  for (int32 i = 0; i < 10; ++i) *ten.At(i) = i;
  ten.InsertAt(mid, 20, 2);  // past the end: appended at 10
  EXPECT_EQ(ten.count, 12);
  EXPECT_EQ(ten.items[10], 8);
  EXPECT_EQ(ten.items[11], 9);

  // Inserting enough to cross a step boundary keeps every element.
  EXARRAY<int32> big;
  std::vector<int32> expect;
  for (int32 i = 0; i < 40; ++i) {
    // Multiples of 3 go to the front and the others to the end, so both the shifting and the
    // appending path run across the growths at 16 and 32 elements.
    big.InsertAt(&i, i % 3 == 0 ? 0 : big.count, 1);
    expect.insert(i % 3 == 0 ? expect.begin() : expect.end(), i);
  }
  EXPECT_EQ(Values(big), expect);
  EXPECT_EQ(big.capacity, 48);
}

TEST(ExArray, RemoveAtCutsAndCompacts) {
  struct Case {
    int32 index, n;
    std::vector<int32> left;
  } cases[] = {
      {8, 5, {0, 1, 2, 3, 4, 5, 6, 7}},     // runs past the end: cut at index
      {2, 3, {0, 1, 5, 6, 7, 8, 9}},        // middle
      {0, 10, {}},                          // everything
      {9, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8}},  // last
      {3, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {-4, 2, {2, 3, 4, 5, 6, 7, 8, 9}},    // bad index clamped, no stray access
      {12, 2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
  };
  for (const Case& c : cases) {
    EXARRAY<int32> a;
    for (int32 i = 0; i < 10; ++i) *a.At(i) = i;
    a.RemoveAt(c.index, c.n, false);
    EXPECT_EQ(Values(a), c.left) << c.index << "," << c.n;
    EXPECT_EQ(a.capacity, 16);  // never given back without compaction
  }

  EXARRAY<int32> a;
  for (int32 i = 0; i < 40; ++i) *a.At(i) = i;
  EXPECT_EQ(a.capacity, 48);
  a.RemoveAt(5, 30, true);  // 10 left: 38 spare > step
  EXPECT_EQ(a.count, 10);
  EXPECT_EQ(a.capacity, 16);
  EXPECT_EQ(Values(a), (std::vector<int32>{0, 1, 2, 3, 4, 35, 36, 37, 38, 39}));
  a.RemoveAt(0, 2, true);  // 8 spare, not more than a step: kept
  EXPECT_EQ(a.capacity, 16);
  // Emptying is a case of its own: the 16 spare slots are not more than a step, yet the block is
  // freed and items becomes null.
  a.RemoveAt(0, a.count, true);
  EXPECT_EQ(a.count, 0);
  EXPECT_EQ(a.capacity, 0);
  EXPECT_EQ(a.items, nullptr);
}

TEST(ExArray, CompactGivesBackSpareCapacity) {
  EXARRAY<int32> a;
  a.At(63);
  a.RemoveAt(17, 100, false);
  ASSERT_EQ(a.count, 17);
  ASSERT_EQ(a.capacity, 64);
  // With true the capacity is rounded up to a step, 17 to 32, so a second call changes nothing.
  // With false it is cut to exactly count.
  a.Compact(true);
  EXPECT_EQ(a.capacity, 32);
  a.Compact(true);
  EXPECT_EQ(a.capacity, 32);
  a.Compact(false);
  EXPECT_EQ(a.capacity, 17);
  a.Clear();
  EXPECT_EQ(a.items, nullptr);
  a.At(0);
  a.RemoveAt(0, 1, false);
  a.Compact(false);
  EXPECT_EQ(a.items, nullptr);
  EXPECT_EQ(a.capacity, 0);
}

TEST(ExArray, AssignCopiesElementsOnly) {
  EXARRAY<int32> src, dst;
  for (int32 i = 0; i < 20; ++i) *src.At(i) = i * i;
  dst.fill = 5;
  *dst.At(2) = 1;
  dst.Assign(src);
  EXPECT_EQ(Values(dst), Values(src));
  EXPECT_EQ(dst.fill, 5);
  EXPECT_NE(dst.items, src.items);

  // Shrinking gives back all but a step of spare room.
  EXARRAY<int32> small;
  *small.At(0) = 7;
  *small.At(1) = 8;
  // Two elements need one step of 16, so dst must shrink from the room it had for 20.
  dst.Assign(small);
  EXPECT_EQ(Values(dst), (std::vector<int32>{7, 8}));
  EXPECT_EQ(dst.capacity, 16);

  EXARRAY<int32> empty;
  dst.Assign(empty);
  EXPECT_EQ(dst.count, 0);
  EXPECT_EQ(dst.items, nullptr);
  dst.Assign(dst);
  EXPECT_EQ(dst.count, 0);
}

TEST(ExArray, ClearedArrayIsReadyForUse) {
  EXARRAY<int16> a(2);
  a.fill = 6;
  a.At(3);
  a.Clear();
  EXPECT_EQ(a.count, 0);
  EXPECT_EQ(a.capacity, 0);
  EXPECT_EQ(a.width, 2);
  EXPECT_EQ(a.fill, 6);
  a.At(0);
  ExpectFilled<int16>(a, 0, 0, 6);
}

TEST(ExArray, AbsurdSizesAreRefusedWithoutTouchingTheArray) {
  EXARRAY<int32> a;
  *a.At(0) = 1;
  // Index INT32_MAX would need a count of INT32_MAX + 1, which int32 cannot hold. The refusal must
  // come before any member changes, as the checks below rely on the old block.
  EXPECT_THROW(a.At(INT32_MAX), std::bad_alloc);
  EXPECT_THROW(a.Reserve(INT32_MAX), std::bad_alloc);
  EXPECT_EQ(a.count, 1);
  EXPECT_EQ(a.capacity, 16);
  EXPECT_EQ(a.items[0], 1);
}

TEST(ExArray, FillRangeStaysInsideTheBlock) {
  EXARRAY<int32> a;
  a.At(3);
  int32 v = 4;
  // The upper clamp is the capacity, not count: slots 4 to 15 are written too, while count stays
  // 4.
  a.FillRange(-5, 100, &v);  // clamped to 0..capacity-1
  ExpectFilled(a, 0, 15, 4);
  a.FillRange(5, 2, &v);  // empty range
  EXPECT_EQ(a.count, 4);
}

TEST(SimpleBuffer, FreeReleasesAndZeroes) {
  SIMPLEBUFFER b;
  b.block.reset(std::malloc(10));
  b.count = 3;
  b.capacity = 10;
  b.Free();
  EXPECT_EQ(b.block, nullptr);
  EXPECT_EQ(b.count, 0);
  EXPECT_EQ(b.capacity, 0);
  // A second Free on the emptied buffer must do no harm.
  b.Free();
}
