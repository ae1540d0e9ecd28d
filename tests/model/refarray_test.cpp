/*
 * Exercises REFARRAY, a view that edits an array through pointers to its owner's block and count.
 * Owner plays the model's part: the view reallocates the block and updates the count in place, and
 * Owner frees whatever block is left. The tests therefore check both sides after an edit: the
 * owner's contents and the view's capacity, which follows the count exactly. Refused operations
 * either throw a fixed text or do nothing, depending on the view's flags.
 */
#include "model/refarray.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// An owner the way the model keeps such lists: a new[] block and a count.
template <typename T, typename C>
struct Owner {
  T* items = nullptr;
  C count = 0;
  // Releases blocks the view allocated as well, so the view has to use new[] and must leave either
  // a live block or null here.
  ~Owner() { delete[] items; }
  void Set(const std::vector<T>& v) {
    delete[] items;
    items = new T[v.size()];
    // The cast to void* lets memcpy fill element types that have constructors of their own without
    // a compiler warning.
    std::memcpy(static_cast<void*>(items), v.data(), v.size() * sizeof(T));
    count = static_cast<C>(v.size());
  }
  // A zero or negative count gives an empty vector, also when items is null.
  std::vector<T> Values() const { return std::vector<T>(items, items + (count > 0 ? count : 0)); }
};

struct Gasp {
  uint16 ppem;
  uint16 behaviour;
};
struct Vdmx {
  uint16 a, b, c;
};

// Only a thrown const char* is caught; an exception of another type leaves the helper and fails
// the test.
template <typename T, typename C>
void ExpectThrowsText(REFARRAY<T, C>& view, int index, int n) {
  try {
    view.RemoveAt(index, n);
    ADD_FAILURE() << "no exception for RemoveAt(" << index << ", " << n << ")";
  } catch (const char* text) {
    EXPECT_STREQ(text, "Error in Reference Array module");
  }
}

// The removal cases of one element and count type.
template <typename T, typename C>
void RemovalCases(T a, T b, T c, T d) {
  {
    Owner<T, C> o;
    o.Set({a, b, c, d});
    REFARRAY<T, C> v(&o.items, &o.count, nullptr);
    v.RemoveAt(1, 1);
    ASSERT_EQ(o.count, 3);
    // With b gone, c has moved down from index 2 to index 1, and the block has shrunk to three
    // elements.
    EXPECT_EQ(std::memcmp(&o.items[1], &c, sizeof(T)), 0);
    EXPECT_EQ(v.capacity, 3);
  }
  {
    Owner<T, C> o;
    o.Set({a, b, c, d});
    REFARRAY<T, C> v(&o.items, &o.count, nullptr);
    // Three elements are asked for at index 2 of four, but only two exist there: the request is
    // cut to those two instead of being refused.
    v.RemoveAt(2, 3);
    EXPECT_EQ(o.count, 2);
    EXPECT_EQ(v.capacity, 2);
    // Index 2 now equals the count, so there is nothing to remove. Unlike too large a number of
    // elements, a start outside the array throws, and the count stays 2.
    ExpectThrowsText(v, 2, 5);
    ExpectThrowsText(v, 4, 1);
    ExpectThrowsText(v, -1, 1);
    EXPECT_EQ(o.count, 2);
  }
}

}  // namespace

TEST(RefArray, AppendAllocatesExactlyAndNegativeCountsDropFromTheEnd) {
  Owner<uint8, int16> o;
  {
    REFARRAY<uint8, int16> v(&o.items, &o.count, nullptr);
    uint8 x = 7;
    // The second argument repeats the one value, so x is stored three times; the result points to
    // the first new copy.
    uint8* first = v.Append(&x, 3);
    EXPECT_EQ(first, o.items);
    EXPECT_EQ(o.Values(), (std::vector<uint8>{7, 7, 7}));
    EXPECT_EQ(v.capacity, 3);
    try {
      // Dropping five of three elements is refused as a whole: the count stays 3 instead of being
      // cut to zero.
      v.Append(&x, -5);
      ADD_FAILURE() << "no exception";
    } catch (const char* text) {
      EXPECT_STREQ(text, "Error in Reference Array module");
    }
    EXPECT_EQ(o.count, 3);
    v.Append(&x, -1);
    EXPECT_EQ(o.count, 2);
    EXPECT_EQ(v.capacity, 2);
    // Removing the last elements also frees the block and nulls the owner's pointer.
    v.Append(&x, -2);
    EXPECT_EQ(o.count, 0);
    EXPECT_EQ(o.items, nullptr);
  }
  EXPECT_EQ(o.items, nullptr);
}

TEST(RefArray, RemovalForEveryElementType) {
  // The element sizes and the count types vary together, since the moves depend on the first and
  // the limits on the second.
  RemovalCases<uint16, int16>(1, 2, 3, 4);
  RemovalCases<uint8, int16>(1, 2, 3, 4);
  RemovalCases<uint8, uint8>(1, 2, 3, 4);
  RemovalCases<int8, int32>(-1, 2, -3, 4);
  RemovalCases<TTPOINT, int16>({1, 10}, {2, 20}, {3, 30}, {4, 40});
  RemovalCases<Gasp, int32>({8, 1}, {16, 2}, {24, 3}, {65535, 15});
  RemovalCases<Vdmx, int32>({1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12});
}

TEST(RefArray, AtGrowsWithTheFillAndInsertMovesUp) {
  Owner<TTPOINT, int16> o;
  REFARRAY<TTPOINT, int16> v(&o.items, &o.count, nullptr);
  // Asking for index 2 of an empty array grows it to three elements, filled with the default
  // TTPOINT checked below.
  TTPOINT* p = v.At(2);
  ASSERT_EQ(o.count, 3);
  EXPECT_EQ(p, o.items + 2);
  for (const TTPOINT& t : o.Values()) {
    EXPECT_EQ(t.flags, 255);
    EXPECT_EQ(int16(t.point & 0xFFFF), 32767);
    EXPECT_EQ(int16(uint32(t.point) >> 16), 32767);
  }
  // A negative index is taken as 0.
  EXPECT_EQ(v.At(-3), o.items);

  Owner<int8, int32> b;
  b.Set({1, 2, 3});
  REFARRAY<int8, int32> w(&b.items, &b.count, nullptr);
  int8 x = 9;
  int8* at = w.InsertAt(&x, 1, 2);  // the block may move
  EXPECT_EQ(at, b.items + 1);
  EXPECT_EQ(b.Values(), (std::vector<int8>{1, 9, 9, 2, 3}));
  // Here too a negative index means the front.
  at = w.InsertAt(&x, -4, 1);
  EXPECT_EQ(at, b.items);
  EXPECT_EQ(b.Values(), (std::vector<int8>{9, 1, 9, 9, 2, 3}));
  // Past the end the gap takes the fill, and the block still holds the count.
  w.InsertAt(&x, 8, 1);
  EXPECT_EQ(b.Values(), (std::vector<int8>{9, 1, 9, 9, 2, 3, 0, 0, 9}));
  EXPECT_EQ(w.capacity, 9);
  w.SetCount(2);
  EXPECT_EQ(b.Values(), (std::vector<int8>{9, 1}));
  w.SetCount(0);
  EXPECT_EQ(b.items, nullptr);
}

TEST(RefArray, ForbiddenOperationsAndCountLimits) {
  Owner<uint8, uint8> o;
  o.Set({5, 6});
  REFARRAY<uint8, uint8> v(&o.items, &o.count, nullptr);
  uint8 x = 1;
  v.flags = 0x03;  // nothing allowed, nothing thrown
  // The refused calls still return a usable pointer: Append and At give the last element, InsertAt
  // the first.
  EXPECT_EQ(v.Append(&x, 1), o.items + 1);
  EXPECT_EQ(v.At(7), o.items + 1);
  v.RemoveAt(0, 1);
  EXPECT_EQ(o.count, 2);
  EXPECT_EQ(v.InsertAt(&x, 0, 1), o.items);
  EXPECT_EQ(o.count, 2);
  // Bit 0x40 alone turns a refused Append or RemoveAt into an exception, while At falls back to
  // the first element.
  v.flags = 0x40;
  EXPECT_EQ(v.At(7), o.items);
  EXPECT_THROW(v.Append(&x, 1), const char*);
  EXPECT_THROW(v.RemoveAt(0, 1), const char*);

  // An 8-bit count holds at most 255 elements.
  v.flags = 0x7F;
  // 2 + 253 = 255 is the largest count a uint8 holds; one more would wrap to 0, so growth has to
  // be refused before the count is stored.
  v.Append(&x, 253);
  EXPECT_EQ(o.count, 255);
  EXPECT_THROW(v.Append(&x, 1), const char*);
  EXPECT_THROW(v.InsertAt(&x, 0, 1), const char*);
  EXPECT_THROW(v.At(255), const char*);
  EXPECT_EQ(o.count, 255);
  v.flags = 0x3F;
  v.Append(&x, 1);  // ignored without 0x40
  EXPECT_EQ(o.count, 255);
}

TEST(RefArray, EditsTheOwnersBlocks) {
  // The owner frees what the view made.
  Owner<uint8, int16> instructions;
  {
    REFARRAY<uint8, int16> v(&instructions.items, &instructions.count, nullptr);
    uint8 op = 0xB0;
    v.Append(&op, 5);
    v.RemoveAt(0, 2);
  }
  // 5 - 2 = 3 elements outlive the view, as its destructor leaves a filled block to the owner.
  EXPECT_EQ(instructions.count, 3);
  Owner<TTPOINT, int16> points;
  REFARRAY<TTPOINT, int16> view(&points.items, &points.count, nullptr);
  view.SetCount(4);
  EXPECT_EQ(points.items[3].flags, 255);
}

TEST(RefArray, DestroyingAViewOverAnEmptyOwnerLeavesItNull) {
  Owner<uint16, int16> o;
  o.items = new uint16[4];  // a stale block with a zero count
  o.count = 0;
  { REFARRAY<uint16, int16> v(&o.items, &o.count, nullptr); }
  EXPECT_EQ(o.items, nullptr);

  // A borrowed fill is used and not deleted.
  uint16 fill = 0xBEEF;
  {
    // The third argument replaces the built-in fill. It lives on the stack here, so deleting it
    // with the view would be an error.
    REFARRAY<uint16, int16> v(&o.items, &o.count, &fill);
    v.SetCount(2);
    EXPECT_EQ(o.Values(), (std::vector<uint16>{0xBEEF, 0xBEEF}));
  }
  EXPECT_EQ(fill, 0xBEEF);
  EXPECT_EQ(o.count, 2);
}
