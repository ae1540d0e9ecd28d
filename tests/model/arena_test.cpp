/*
 * Checks how ARENA hands out zeroed, aligned records from a chain of blocks in which the first
 * word links to the block before. Base finds the newest block through head and Round predicts the
 * distance between records, so the tests can compare exact addresses. An oversized request throws
 * an int and leaves head, used and blocks as they were.
 */
#include "model/arena.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

uint8* Base(const ARENA& a) { return static_cast<uint8*>(a.head); }
// Rounds up to a multiple of kAlign: with kAlign at 8, 10 becomes 17 / 8 * 8 = 16.
size_t Round(size_t n) { return (n + ARENA::kAlign - 1) / ARENA::kAlign * ARENA::kAlign; }

}  // namespace

TEST(Arena, RecordsFollowOneAnotherAfterTheLinkWord) {
  ARENA a;
  EXPECT_EQ(a.blocks, 0);
  EXPECT_EQ(a.head, nullptr);
  EXPECT_EQ(a.usable, 4096 - sizeof(void*));
  uint8* p = static_cast<uint8*>(a.Alloc(10));
  EXPECT_EQ(a.blocks, 1);
  EXPECT_EQ(p, Base(a) + sizeof(void*));
  uint8* q = static_cast<uint8*>(a.Alloc(10));
  EXPECT_EQ(q, p + Round(10));
  EXPECT_EQ(a.blocks, 1);
  // Every record is aligned for doubles and pointers and comes zeroed.
  for (uint32 n : {1u, 3u, 8u, 13u, 24u}) {
    auto* r = static_cast<uint8*>(a.Alloc(n));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(r) % alignof(double), 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(r) % alignof(void*), 0u);
    for (uint32 i = 0; i < n; ++i) EXPECT_EQ(r[i], 0);
    // Dirtying the record makes an overlap with a later one show up as a byte that is not zero.
    std::memset(r, 0xEE, n);
  }
  a.FreeAll();
  EXPECT_EQ(a.blocks, 0);
  EXPECT_EQ(a.head, nullptr);
  a.Alloc(1);
  EXPECT_EQ(a.blocks, 1);
  a.FreeAll();
}

TEST(Arena, AWholePayloadFitsOneBlock) {
  ARENA a;
  void* whole = a.Alloc(a.usable);
  EXPECT_EQ(whole, Base(a) + sizeof(void*));
  void* first = a.head;
  a.Alloc(1);
  EXPECT_EQ(a.blocks, 2);
  EXPECT_NE(a.head, first);
  void* link;
  std::memcpy(&link, a.head, sizeof link);
  EXPECT_EQ(link, first);  // the new block links to the previous one
  a.FreeAll();
  EXPECT_EQ(a.blocks, 0);
}

TEST(Arena, TooLargeRequestThrowsWithoutTouchingTheArena) {
  ARENA a;
  a.Alloc(100);
  void* head = a.head;
  uint32 used = a.used;
  try {
    a.Alloc(a.usable + 1);
    FAIL() << "no exception";
  } catch (int code) {
    EXPECT_EQ(code, 10002);
  }
  EXPECT_EQ(a.head, head);
  EXPECT_EQ(a.used, used);
  EXPECT_EQ(a.blocks, 1);
  // Rounding this size up in 32 bits would wrap to a small number, yet it must be refused too.
  EXPECT_THROW(a.Alloc(UINT32_MAX), int);
  EXPECT_NE(a.Alloc(16), nullptr);  // still usable
  a.FreeAll();
}

TEST(Arena, ManyRecordsSpanBlocksAndStayDistinct) {
  ARENA a;
  struct Node {
    double x, y;
    Node* next;
  };
  Node* list = nullptr;
  for (int i = 0; i < 5000; ++i) {
    auto* n = static_cast<Node*>(a.Alloc(sizeof(Node)));
    EXPECT_EQ(n->next, nullptr);
    n->x = i;
    n->y = -i;
    n->next = list;
    list = n;
  }
  size_t perBlock = a.usable / Round(sizeof(Node));
  // The division rounds up for a partly filled last block: with 24-byte nodes and kAlign at 8, 170
  // fit the 4088 usable bytes, and 5000 need 30 blocks.
  EXPECT_EQ(size_t(a.blocks), (5000 + perBlock - 1) / perBlock);
  int i = 4999;
  for (Node* n = list; n; n = n->next, --i) {
    ASSERT_EQ(n->x, i);
    ASSERT_EQ(n->y, -i);
  }
  EXPECT_EQ(i, -1);
  // Left for the destructor: the sanitizer's leak check sees nothing lost.
}
