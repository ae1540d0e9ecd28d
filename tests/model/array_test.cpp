/*
 * Checks how ARRAY grows its block and how SORTEDARRAY keeps elements in order through the Compare
 * that a subclass supplies. IntList and KeyedList provide that order, and Values copies the live
 * elements out for whole-array comparisons. Growth happens inside Add, so a refused growth must
 * leave items, count and capacity untouched.
 */
#include "model/array.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

class IntList : public SORTEDARRAY<int> {
 public:
  int Compare(const int* value, const int* element) const override {
    // Comparing instead of subtracting keeps the sign right for ints far apart, where a difference
    // could overflow.
    return *value < *element ? -1 : *value > *element ? 1 : 0;
  }
};

// Sorted by key only, so that equal keys can be told apart by payload.
struct Keyed {
  int key;
  int tag;
};
class KeyedList : public SORTEDARRAY<Keyed> {
 public:
  int Compare(const Keyed* value, const Keyed* element) const override {
    // The sign of the difference gives the order; the keys used here, 5 to 35, are too close for
    // it to overflow.
    return value->key - element->key;
  }
};

std::vector<int> Values(const ARRAY<int>& a) { return std::vector<int>(a.items, a.items + a.count); }

}  // namespace

TEST(Array, GrowsInStepsOfTen) {
  ARRAY<int> a;
  EXPECT_EQ(a.step, 10);
  EXPECT_EQ(a.items, nullptr);
  a.Add(1);
  EXPECT_EQ(a.capacity, 10);
  for (int i = 2; i <= 10; ++i) a.Add(i);
  EXPECT_EQ(a.capacity, 10);
  a.Add(11);
  EXPECT_EQ(a.capacity, 20);
  EXPECT_EQ(a.count, 11);
  EXPECT_EQ(a[10], 11);
  a.step = 0;  // a step that does not grow still makes room for one
  for (int i = 12; i <= 21; ++i) a.Add(i);
  EXPECT_EQ(a.capacity, 21);
}

TEST(Array, AddingAnElementOfItsOwnBlockCopiesItFirst) {
  ARRAY<int> a;
  for (int i = 0; i < 10; ++i) a.Add(i * 3);
  a.Add(a[9]);  // the block moves while the value is copied
  EXPECT_EQ(a[10], 27);
}

TEST(Array, ARefusedGrowthThrows2005AndKeepsTheArray) {
  ARRAY<int> a;
  for (int i = 0; i < 10; ++i) a.Add(i);
  int* before = a.items;
  a.step = INT32_MAX;  // the next block would not fit the 32-bit counts
  try {
    a.Add(99);
    FAIL() << "no exception";
  } catch (int code) {
    EXPECT_EQ(code, 2005);
  }
  EXPECT_EQ(a.count, 10);
  EXPECT_EQ(a.capacity, 10);
  EXPECT_EQ(a.items, before);
  EXPECT_EQ(Values(a), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));

  IntList s;
  for (int v : {30, 10, 20, 40, 0, 5, 15, 25, 35, 45}) s.Add(&v);
  s.step = INT32_MAX;
  // 12 belongs between 10 and 15, so shifting elements before the growth succeeds would spoil the
  // array even though the add fails.
  int v = 12;
  EXPECT_THROW(s.Add(&v), int);
  EXPECT_EQ(Values(s), (std::vector<int>{0, 5, 10, 15, 20, 25, 30, 35, 40, 45}));
}

TEST(SortedArray, InsertsByBinarySearch) {
  struct Case {
    int value;
    int position;
  };
  // A new key goes before an equal one: 20 lands at 1 and 30 at 2, ahead of those already there,
  // while 35 goes to the end at 3.
  for (Case c : std::vector<Case>{{20, 1}, {5, 0}, {35, 3}, {10, 0}, {30, 2}, {25, 2}}) {
    KeyedList list;
    for (int k : {10, 20, 30}) {
      Keyed e{k, 0};
      list.Add(&e);
    }
    Keyed e{c.value, 1};
    EXPECT_EQ(list.Add(&e), 4);
    int found = -1;
    for (int i = 0; i < list.count; ++i)
      if (list.items[i].tag == 1) found = i;
    EXPECT_EQ(found, c.position) << "adding " << c.value;
  }
}

TEST(SortedArray, KeepsRandomInputSorted) {
  std::mt19937 rng(7);
  IntList list;
  std::vector<int> expected;
  for (int i = 0; i < 500; ++i) {
    int v = int(rng() % 100);
    expected.push_back(v);
    EXPECT_EQ(list.Add(&v), i + 1);
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Values(list), expected);
  EXPECT_EQ(list.capacity, 500);
}

TEST(SortedArray, FirstAddAllocatesTenAndANullValueIsZero) {
  IntList list;
  EXPECT_EQ(list.Add(nullptr), 1);
  EXPECT_EQ(list.capacity, 10);
  EXPECT_EQ(list.items[0], 0);
  int v = -4;
  list.Add(&v);
  EXPECT_EQ(Values(list), (std::vector<int>{-4, 0}));
  // Deleting through the base frees the block.
  ARRAY<int>* base = new IntList;
  // The cast reaches the sorted Add, which takes a pointer; the one in ARRAY takes the value
  // itself.
  static_cast<IntList*>(base)->Add(&v);
  delete base;
}
