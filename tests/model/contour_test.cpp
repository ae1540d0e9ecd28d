// CONTOUR: the node buffer, its index, copies, editing and queries.
#include "model/contour.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "model/contour_heap.h"
#include "model/weightvector.h"
#include "outline/outline_build.h"
#include "outline/transform.h"

using namespace testing_outline;
using Lines = std::vector<std::string>;

namespace {

std::vector<int32> IndexOf(const CONTOUR& c) {
  return std::vector<int32>(c.index->items, c.index->items + c.index->count);
}

// The closed square move (0,0), line (100,0), line (100,100), line (0,100).
void Square(CONTOUR& c, int x = 0, int y = 0, int s = 100) {
  Move(c, x, y);
  Line(c, x + s, y);
  Line(c, x + s, y + s);
  Line(c, x, y + s);
}

}  // namespace

// ---------------------------------------------------------------------------
// Buffer and index.

TEST(ContourBuffer, NewOutlineIsEmpty) {
  CONTOUR c;
  EXPECT_EQ(c.count, 0);
  EXPECT_EQ(c.masters, 1);
  EXPECT_EQ(c.step, 40u);
  EXPECT_EQ(c.GetNode(0), nullptr);
  EXPECT_EQ(c.GetNode(5), nullptr);
  EXPECT_EQ(c.GetContoursNumber(), 0);
  CONTOUR d(16);
  EXPECT_EQ(d.step, 32u * 16 + 8);
}

TEST(ContourBuffer, NodeSizesFollowPointsAndMasters) {
  EXPECT_EQ(NODE::SizeOf(nCURVE, 1), 14u);
  EXPECT_EQ(NODE::SizeOf(nCURVE, 16), 194u);
  EXPECT_EQ(NODE::SizeOf(nMOVE, 2), 10u);
  EXPECT_EQ(NODE::SizeOf(nEMPTY, 8), 2u);
  CONTOUR c(2);
  Add(c, nMOVE, {{1, 2}}, 10, 20);
  Add(c, nCURVE, {{3, 4}, {5, 6}, {7, 8}}, 10, 20);
  EXPECT_EQ(c.used, 10u + 26u);
  // Point j of master m at byte 2 + 4 (j masters + m).
  const uint8* n1 = c.data + 10;
  EXPECT_EQ(GetI16LE(n1 + 2 + 4 * (2 * 2 + 1)), 17);      // point 2, master 1, x
  EXPECT_EQ(GetI16LE(n1 + 2 + 4 * (1 * 2 + 0) + 2), 6);   // point 1, master 0, y
}

TEST(ContourBuffer, GrowsByWholeStepsAndIndexesOnFirstLookup) {
  CONTOUR c;
  Move(c, 0, 0);
  const uint8* first = c.data;
  EXPECT_EQ(c.capacity, 40u);
  for (int i = 1; i < 5; ++i) Line(c, i, i);
  EXPECT_EQ(c.capacity, 40u);  // five 6-byte nodes fit the first step
  EXPECT_EQ(c.data, first);
  EXPECT_EQ(c.Reserve(20), 1);  // room past the buffer: reallocated
  EXPECT_EQ(c.capacity, 80u);
  EXPECT_EQ(c.Reserve(4), 0);
  EXPECT_FALSE(c.indexed);
  EXPECT_EQ(c.GetNode(0), reinterpret_cast<NODE*>(c.data));
  EXPECT_FALSE(c.indexed);  // node 0 needs no index
  EXPECT_EQ(c.GetNode(2)->Point(0, 0, 1).x, 2);
  EXPECT_TRUE(c.indexed);
  EXPECT_EQ(IndexOf(c), (std::vector<int32>{0, 3, 6, 9, 12}));
  Line(c, 9, 9);  // appends keep the index
  EXPECT_EQ(IndexOf(c), (std::vector<int32>{0, 3, 6, 9, 12, 15}));
  EXPECT_EQ(c.GetNode(-3), c.GetNode(0));
  EXPECT_EQ(c.GetNode(6), nullptr);
  c.DropNodeIndex();
  EXPECT_EQ(c.index->count, 0);
  EXPECT_EQ(c.GetNode(5)->Point(0, 0, 1).x, 9);
}

TEST(ContourBuffer, CompactGivesBackSpareRoom) {
  CONTOUR c;
  Square(c);
  c.Reserve(200);
  EXPECT_EQ(c.capacity, 240u);
  c.Compact(true);  // 24 used: one step
  EXPECT_EQ(c.capacity, 40u);
  c.Compact(true);  // 16 spare, not more than a step
  EXPECT_EQ(c.capacity, 40u);
  c.Compact(false);
  EXPECT_EQ(c.capacity, 24u);
  EXPECT_EQ(Nodes(c), (Lines{"0011 0 0", "0001 100 0", "0001 100 100", "0001 0 100"}));
}

TEST(ContourBuffer, FailedGrowthIsStickyUntilInit) {
  CONTOUR c;
  Square(c);
  c.Reserve(0xFFFFFF00u);  // cannot be had
  EXPECT_EQ(c.error, kContourMemory);
  EXPECT_EQ(c.count, 4);
  EXPECT_EQ(c.GetNode(3)->Point(0, 0, 1).y, 100);  // the nodes stay readable
  EXPECT_EQ(Line(c, 5, 5), nullptr);
  EXPECT_EQ(c.InsertNodeRecord(1, c.GetNode(1)), nullptr);
  EXPECT_EQ(c.count, 4);
  c.Init(2);
  EXPECT_EQ(c.error, 0);
  EXPECT_EQ(c.count, 0);
  EXPECT_EQ(c.masters, 2);
  EXPECT_NE(Move(c, 1, 1), nullptr);
}

TEST(ContourBuffer, RangeAndMasterErrorsStopAppendsUntilInit) {
  CONTOUR one, two(2), src;
  Square(src);
  Add(two, nMOVE, {{0, 0}});
  Add(two, nLINE, {{5, 5}});
  one.AppendNodeRecords(&two, 0, 2);
  EXPECT_EQ(one.error, kContourMasters);
  EXPECT_EQ(one.count, 0);
  EXPECT_EQ(Move(one, 0, 0), nullptr);
  one.AppendNodeRecords(&src, 0, 2);
  EXPECT_EQ(one.count, 0);
  one.Init(1);
  one.AppendNodeRecords(&src, 7, 2);
  EXPECT_EQ(one.error, kContourRange);
  EXPECT_EQ(Move(one, 0, 0), nullptr);
  one.Init(1);
  one.AppendNodeRecords(&src, 0, 99);  // cut at the source's end
  EXPECT_EQ(one.error, 0);
  EXPECT_EQ(Nodes(one), Nodes(src));
}

// Outlines far past what 16-bit word offsets can address.
TEST(ContourBuffer, LargeOutlinesIndexCorrectly) {
  CONTOUR c(16);
  Add(c, nMOVE, {{0, 0}}, 1, 1);
  for (int i = 1; i < 1500; ++i) Add(c, nCURVE, {{i, -i}, {i, 1}, {i, 2}}, 1, 1);
  ASSERT_GT(c.used, 131070u * 2);
  EXPECT_EQ(c.GetNode(1150)->Point(0, 15, 16).x, 1150 + 15);
  uint8 buf[kMaxNodeBytes];
  NODE* n = reinterpret_cast<NODE*>(buf);
  n->header = nLINE;
  for (int m = 0; m < 16; ++m) n->Point(0, m, 16) = SPOINT(-7, -7);
  c.InsertNodeRecord(600, n);
  EXPECT_EQ(c.GetNode(600)->Type(), nLINE);
  EXPECT_EQ(c.GetNode(1151)->Point(0, 0, 16).x, 1150);
  c.RemoveNodeRecord(2);
  EXPECT_EQ(c.GetNode(1150)->Point(0, 0, 16).x, 1150);
  c.RemoveNodeRecords(10, 500);
  EXPECT_EQ(c.GetNode(c.count - 1)->Point(1, 3, 16).y, 1 + 3);
  EXPECT_EQ(c.GetNode(10)->Point(0, 0, 16).x, 511);
}

// ---------------------------------------------------------------------------
// Copies.

TEST(ContourCopy, AssignCopiesNodesAndMasters) {
  CONTOUR src(2), dst;
  Add(src, nMOVE, {{1, 2}}, 5, 5);
  Add(src, uint16(nCURVE | nSELECTED | nSMOOTH), {{3, 4}, {5, 6}, {7, 8}}, 5, 5);
  dst.AssignFrom(&src);
  EXPECT_EQ(dst.masters, 2);
  EXPECT_TRUE(dst.IsEqual(&src, -1, -1));
  EXPECT_EQ(dst.GetNode(1)->header, nCURVE | nSELECTED | nSMOOTH);
  dst.AssignFrom(nullptr);
  EXPECT_EQ(dst.count, 2);
  dst.Assign(dst);  // copying onto itself keeps the outline
  EXPECT_TRUE(dst.IsEqual(&src, -1, -1));
  CONTOUR empty(4);
  dst.Assign(empty);
  EXPECT_EQ(dst.count, 0);
  EXPECT_EQ(dst.data, nullptr);
  EXPECT_EQ(dst.masters, 4);
}

TEST(ContourCopy, AssignMasterRepeatsOneMaster) {
  CONTOUR src(2), dst(4);
  Add(src, nMOVE, {{10, 20}}, 100, 1000);
  Add(src, nOFF, {{30, 40}}, 100, 1000);
  dst.AssignMaster(&src, 1);
  EXPECT_EQ(dst.masters, 4);
  ASSERT_EQ(dst.count, 2);
  for (int m = 0; m < 4; ++m) EXPECT_EQ(Nodes(dst, m), (Lines{"0011 110 1020", "0041 130 1040"}));
  CONTOUR same(2);
  same.AssignMaster(&src, 1);  // same master count: a plain copy
  EXPECT_TRUE(same.IsEqual(&src, -1, -1));
}

TEST(ContourCopy, MasterAndBlendConstructor) {
  CONTOUR src(2);
  Add(src, uint16(nMOVE | nOPEN), {{1, 1}}, 0, 0);
  Add(src, nCURVE, {{1, 1}, {1, -1}, {-1, -1}}, 3, 4);  // master 1: (4,5), (4,3), (2,3)
  CONTOUR m1(src, 1, nullptr);
  EXPECT_EQ(m1.masters, 1);
  EXPECT_EQ(Nodes(m1), (Lines{"8011 1 1", "0023 4 5 4 3 2 3"}));
  WEIGHTVECTOR wv;
  wv.Init(2);
  wv.SetEven();
  CONTOUR mid(src, -1, &wv);
  // (1 + 4) / 2 = 2.5 rounds down, (1 + 5) / 2 = 3, (-1 + 3) / 2 = 1, ...
  EXPECT_EQ(Nodes(mid), (Lines{"8011 1 1", "0023 2 3 2 1 0 1"}));
  CONTOUR none(src, -1, nullptr), past(src, 5, nullptr);
  EXPECT_EQ(Nodes(none), (Lines{"8011 0 0", "0023 0 0 0 0 0 0"}));
  EXPECT_EQ(Nodes(past), Nodes(none));
  WEIGHTVECTOR wide;  // more masters than the outline has
  wide.Init(4);
  wide.SetEven();
  CONTOUR w(src, -1, &wide);
  EXPECT_EQ(Nodes(w), (Lines{"8011 0 0", "0023 1 1 1 0 0 0"}));
}

TEST(ContourCopy, TakeDataLeavesTheSourceWithoutOwnership) {
  CONTOUR* src = new CONTOUR(2);
  Add(*src, nMOVE, {{1, 2}});
  Add(*src, nLINE, {{3, 4}});
  const uint8* buffer = src->data;
  CONTOUR dst;
  Square(dst);
  dst.GetNode(2);  // index valid: rebuilt after the take-over
  dst.TakeData(src);
  EXPECT_FALSE(src->owns());
  EXPECT_EQ(src->index, nullptr);
  EXPECT_EQ(dst.data, buffer);
  EXPECT_EQ(dst.masters, 2);
  EXPECT_EQ(dst.count, 2);
  EXPECT_TRUE(dst.indexed);
  EXPECT_EQ(IndexOf(dst), (std::vector<int32>{0, 5}));
  // The source still shows the nodes; an index it builds now is its own and
  // goes with it (a leak otherwise).
  EXPECT_EQ(src->GetNode(1)->Point(0, 1, 2).y, 4);
  EXPECT_NE(src->index, nullptr);
  delete src;  // frees nothing of dst's
  EXPECT_EQ(dst.GetNode(1)->Point(0, 1, 2).y, 4);
  dst.TakeData(nullptr);
  EXPECT_EQ(dst.count, 0);
}

// Buffers made while a thread reads many outlines at once: each keeps its
// bytes when it shrinks, grows (and moves), changes owner or thread, and
// when its neighbours go; the last freed gives its block back (the pooled
// Release build checks the blocks, the sanitized one the heap's blocks).
TEST(ContourHeap, BulkBuffersKeepTheirBytesThroughEditsAndFrees) {
  constexpr int kThreads = 4, kEach = 3000;
  std::vector<std::unique_ptr<CONTOUR>> made(kThreads * kEach);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      contour_heap::BULK bulk;
      contour_heap::BULK nested;
      for (int i = 0; i < kEach; ++i) {
        auto c = std::make_unique<CONTOUR>(i % 7 == 0 ? 2 : 1);
        Square(*c, i, t, 10 + i % 50);
        if (i % 3 == 0) c->Compact(false);
        if (i % 11 == 0) Line(*c, -1, -2);  // grows within the bulk
        // Raw buffers too: shrunk and grown in place as the thread's last,
        // and moved when another follows.
        uint8* p = contour_heap::Allocate(64);
        for (int k = 0; k < 64; ++k) p[k] = uint8(k + i);
        p = contour_heap::Resize(p, 24);
        uint8* q = contour_heap::Allocate(uint32(i % 40000));
        p = contour_heap::Resize(p, 3000);
        for (int k = 0; k < 24; ++k) ASSERT_EQ(p[k], uint8(k + i)) << i;
        contour_heap::Free(q);
        contour_heap::Free(p);
        made[size_t(t * kEach + i)] = std::move(c);
      }
    });
  for (std::thread& th : threads) th.join();

  auto expect = [](const CONTOUR& c, int i, int t) {
    const int s = 10 + i % 50;
    Lines want = {"0011 " + std::to_string(i) + " " + std::to_string(t),
                  "0001 " + std::to_string(i + s) + " " + std::to_string(t),
                  "0001 " + std::to_string(i + s) + " " + std::to_string(t + s),
                  "0001 " + std::to_string(i) + " " + std::to_string(t + s)};
    if (i % 11 == 0) want.push_back("0001 -1 -2");
    if (i % 13 == 0) want.push_back("0001 -3 -4");
    for (int m = 0; m < c.masters; ++m) EXPECT_EQ(Nodes(c, m), want) << i << " " << t;
  };
  // Every third outline freed on this thread, some grown (moved out of
  // their blocks) and some handed to another outline.
  std::vector<CONTOUR> taken(made.size());
  for (size_t n = 0; n < made.size(); ++n) {
    const int i = int(n % kEach);
    if (i % 3 == 1) {
      made[n].reset();
    } else if (i % 13 == 0) {
      Line(*made[n], -3, -4);
    } else if (i % 5 == 0) {
      taken[n].TakeData(made[n].get());
      made[n].reset();
    }
  }
  for (size_t n = 0; n < made.size(); ++n) {
    const int i = int(n % kEach), t = int(n / kEach);
    if (made[n])
      expect(*made[n], i, t);
    else if (taken[n].count > 0)
      expect(taken[n], i, t);
  }
  made.clear();
  taken.clear();
  EXPECT_EQ(contour_heap::Blocks(), 0u);

  // A buffer larger than a block's pieces comes from the C heap, inside a
  // bulk too.
  contour_heap::BULK bulk;
  uint8* big = contour_heap::Allocate(300000);
  for (int k = 0; k < 300000; k += 1000) big[k] = uint8(k / 1000);
  big = contour_heap::Resize(big, 600000);
  for (int k = 0; k < 300000; k += 1000) ASSERT_EQ(big[k], uint8(k / 1000));
  contour_heap::Free(big);
  contour_heap::Free(nullptr);
}

// ---------------------------------------------------------------------------
// Single nodes and ranges.

TEST(ContourEdit, InsertKeepsTheIndexInStep) {
  CONTOUR c;
  Move(c, 0, 0);
  Line(c, 10, 0);
  Line(c, 10, 10);
  c.GetNode(2);
  uint8 buf[6];
  NODE* n = reinterpret_cast<NODE*>(buf);
  n->header = nLINE;
  n->Point(0, 0, 1) = SPOINT(5, 5);
  NODE* at = c.InsertNodeRecord(1, n);
  ASSERT_NE(at, nullptr);
  EXPECT_EQ(at, c.GetNode(1));
  EXPECT_EQ(IndexOf(c), (std::vector<int32>{0, 3, 6, 9}));
  EXPECT_EQ(Nodes(c), (Lines{"0011 0 0", "0001 5 5", "0001 10 0", "0001 10 10"}));
  EXPECT_NE(c.InsertNodeRecord(4, n), nullptr);  // at count: appends
  EXPECT_EQ(c.GetNode(4)->Point(0, 0, 1).x, 5);
  EXPECT_EQ(c.InsertNodeRecord(-1, n), nullptr);
  // A node of this outline inserted into it: the source moves meanwhile.
  c.InsertNodeRecord(0, c.GetNode(3));
  EXPECT_EQ(Nodes(c)[0], "0001 10 10");
}

TEST(ContourEdit, RemoveKeepsTheIndexAndFreesTheLastNode) {
  CONTOUR c;
  Square(c);
  c.GetNode(1);
  c.RemoveNodeRecord(1);
  EXPECT_EQ(IndexOf(c), (std::vector<int32>{0, 3, 6}));
  EXPECT_EQ(Nodes(c), (Lines{"0011 0 0", "0001 100 100", "0001 0 100"}));
  c.RemoveNodeRecord(7);
  EXPECT_EQ(c.count, 3);
  CONTOUR one;
  Move(one, 1, 1);
  one.RemoveNodeRecord(0);
  EXPECT_EQ(one.count, 0);
  EXPECT_EQ(one.data, nullptr);
  EXPECT_EQ(one.capacity, 0u);
}

TEST(ContourEdit, RangeOperations) {
  CONTOUR c;
  for (int i = 0; i < 5; ++i) Line(c, i, 0);
  c.GetNode(1);
  c.RemoveNodeRecords(3, 10);  // cut at the end
  EXPECT_EQ(c.count, 3);
  EXPECT_EQ(IndexOf(c), (std::vector<int32>{0, 3, 6}));
  c.RemoveNodeRecords(5, 2);
  EXPECT_EQ(c.error, kContourRange);
  CONTOUR d, src;
  Square(src);
  Move(d, 7, 7);
  Line(d, 8, 8);
  d.GetNode(1);
  d.InsertNodeRecords(&src, 1, 1, 2);
  EXPECT_EQ(Nodes(d), (Lines{"0011 7 7", "0001 100 0", "0001 100 100", "0001 8 8"}));
  EXPECT_EQ(IndexOf(d), (std::vector<int32>{0, 3, 6, 9}));
  d.InsertNodeRecords(&d, 0, 2, 5);  // its own nodes, cut at its end
  EXPECT_EQ(Nodes(d), (Lines{"0001 100 100", "0001 8 8", "0011 7 7", "0001 100 0", "0001 100 100",
                             "0001 8 8"}));
  d.AppendNodeRecords(&d, 4, 2);
  EXPECT_EQ(d.count, 8);
  EXPECT_EQ(Nodes(d)[7], "0001 8 8");
  CONTOUR e;
  e.InsertNodeRecords(&src, 3, 2, 1);  // empty: appends
  EXPECT_EQ(Nodes(e), (Lines{"0001 100 100"}));
}

// Range copies into an outline whose node index was never built leave no
// stale index behind: later look-ups find the moved nodes.
TEST(ContourEdit, RangeCopiesWithoutAnIndex) {
  CONTOUR src;
  Square(src);
  CONTOUR d;
  Move(d, 7, 7);
  Line(d, 8, 8);
  d.InsertNodeRecords(&src, 1, 1, 2);
  EXPECT_EQ(Nodes(d), (Lines{"0011 7 7", "0001 100 0", "0001 100 100", "0001 8 8"}));
  EXPECT_EQ(d.GetNode(3)->Point(0, 0, 1).x, 8);
  CONTOUR e;
  Move(e, 1, 1);
  Line(e, 2, 2);
  Line(e, 3, 3);
  e.AppendNodeRecords(&e, 1, 2);
  EXPECT_EQ(Nodes(e), (Lines{"0011 1 1", "0001 2 2", "0001 3 3", "0001 2 2", "0001 3 3"}));
  EXPECT_EQ(e.GetNode(4)->Point(0, 0, 1).x, 3);
}

// ---------------------------------------------------------------------------
// Selection and queries.

TEST(ContourQuery, SelectionBits) {
  CONTOUR c;
  Square(c);
  EXPECT_FALSE(c.IsAnySelected());
  EXPECT_TRUE(c.IsAnyUnselected());
  c.GetNode(2)->header |= nSELECTED;
  EXPECT_EQ(c.SelectedCount(), 1);
  c.InvertSelection();
  EXPECT_EQ(c.SelectedCount(), 3);
  EXPECT_FALSE(c.GetNode(2)->IsSelected());
  c.SelectAll();
  EXPECT_FALSE(c.IsAnyUnselected());
  c.UnselectAll();
  EXPECT_FALSE(c.IsAnySelected());
}

TEST(ContourQuery, BoundsContoursAndEnds) {
  CONTOUR c(2);
  SRECT box;
  c.GetBoundingRect(&box, 0);
  EXPECT_EQ(box.xmin, 32767);
  EXPECT_EQ(box.xmax, -32767);
  Add(c, nMOVE, {{0, 0}}, 1, 1);
  Add(c, nCURVE, {{50, 0}, {-20, 80}, {70, -5}}, 1, 1);
  Add(c, uint16(nMOVE | nOPEN), {{200, 200}}, 1, 1);
  Add(c, nLINE, {{300, 200}}, 1, 1);
  Add(c, nLINE, {{200, 200}}, 1, 1);
  c.GetBoundingRect(&box, 1);
  EXPECT_EQ(box.xmin, -19);
  EXPECT_EQ(box.ymin, -4);
  EXPECT_EQ(box.xmax, 301);
  EXPECT_EQ(box.ymax, 201);
  EXPECT_EQ(c.GetContoursNumber(), 2);
  EXPECT_EQ(c.GetContourBegin(1), 0);
  EXPECT_EQ(c.GetContourBegin(4), 2);
  EXPECT_EQ(c.GetContourEnd(0), 1);
  EXPECT_EQ(c.GetContourEnd(2), 4);
  EXPECT_EQ(c.GetContourEnd(9), 4);
  EXPECT_TRUE(c.HasOpenContour());
  EXPECT_EQ(c.LastNodeOnStart(-1, 3, nullptr), nLINE);
  EXPECT_EQ(c.LastNodeOnStart(0, 1, nullptr), 0);
  c.GetNode(4)->Point(0, 1, 2).x = 0;  // master 1 leaves the start
  EXPECT_EQ(c.LastNodeOnStart(0, 4, nullptr), nLINE);
  EXPECT_EQ(c.LastNodeOnStart(-1, 4, nullptr), 0);
  CONTOUR lone;
  Move(lone, 1, 1);
  EXPECT_EQ(lone.LastNodeOnStart(-1, 0, nullptr), 0);
}

TEST(ContourQuery, IsEqualComparesTypesAndPoints) {
  CONTOUR a, b;
  Square(a);
  Square(b);
  EXPECT_TRUE(a.IsEqual(&b, -1, -1));
  b.GetNode(3)->Point(0, 0, 1).x = 1;  // only the last node differs
  EXPECT_FALSE(a.IsEqual(&b, -1, -1));
  EXPECT_FALSE(a.IsEqual(nullptr, -1, -1));
  CONTOUR two(2);
  Add(two, nMOVE, {{0, 0}}, 5, 5);
  Add(two, nLINE, {{100, 0}}, 5, 5);
  Add(two, nLINE, {{100, 100}}, 5, 5);
  Add(two, nLINE, {{0, 100}}, 5, 5);
  EXPECT_TRUE(a.IsEqual(&two, 0, 0));
  EXPECT_FALSE(a.IsEqual(&two, 0, 1));
  EXPECT_FALSE(a.IsEqual(&two, -1, -1));  // master counts differ
  EXPECT_FALSE(a.IsEqual(&two, 0, 2));
}

// ---------------------------------------------------------------------------
// Reversal.

TEST(ContourReverse, Square) {
  CONTOUR c;
  Square(c);
  int map[4] = {-1, -1, -1, -1};
  c.Reverse(map);
  EXPECT_EQ(Nodes(c), (Lines{"0011 0 100", "0001 100 100", "0001 100 0", "0001 0 0"}));
  EXPECT_EQ(std::vector<int>(map, map + 4), (std::vector<int>{3, 2, 1, 0}));
}

TEST(ContourReverse, TrueTypeContourEndingOffCurve) {
  CONTOUR c;
  Move(c, 0, 0);      // A
  Off(c, 10, 20);     // B
  Line(c, 30, 40);    // C
  Off(c, 50, -10);    // D
  int map[4] = {-1, -1, -1, -1};
  c.Reverse(map);
  EXPECT_EQ(Nodes(c), (Lines{"0011 0 0", "0041 50 -10", "0001 30 40", "0041 10 20"}));
  EXPECT_EQ(std::vector<int>(map, map + 4), (std::vector<int>{0, 3, 2, 1}));
}

TEST(ContourReverse, ContoursComeOutInReverseOrderAndTwiceRestores) {
  CONTOUR c;
  Move(c, 0, 0);
  Curve(c, 10, 0, 20, 10, 20, 20);
  c.GetNode(1)->header |= nSMOOTH | nSELECTED;
  Line(c, 0, 20);
  Curve(c, -10, 20, -10, 0, 0, 0);  // closing curve onto the start
  Move(c, 100, 100, true);
  Line(c, 200, 100);
  c.GetNode(5)->header |= nSELECTED;
  Curve(c, 250, 100, 250, 150, 200, 200);
  CONTOUR orig;
  orig.Assign(c);
  c.Reverse(nullptr);
  EXPECT_EQ(Nodes(c), (Lines{"8011 200 200", "0423 200 100 250 150 250 100", "0001 100 100",
                             "0011 0 0", "0023 0 20 -10 0 -10 20", "1401 20 20",
                             "0023 0 0 20 10 10 0"}));
  c.Reverse(nullptr);
  EXPECT_EQ(Nodes(c), Nodes(orig));
  EXPECT_TRUE(c.IsEqual(&orig, -1, -1));
}

TEST(ContourReverse, AllMastersTurnTogether) {
  CONTOUR c(2);
  Add(c, nMOVE, {{0, 0}}, 100, 7);
  Add(c, nCURVE, {{30, 30}, {10, 0}, {20, 5}}, 100, 7);
  Add(c, nLINE, {{0, 30}}, 100, 7);
  c.Reverse(nullptr);
  EXPECT_EQ(Nodes(c, 1), (Lines{"0011 100 37", "0001 130 37", "0023 100 7 120 12 110 7"}));
}

// ---------------------------------------------------------------------------
// Compatibility.

TEST(ContourCompat, ContourCountsNodeTypesAndOffCurvePoints) {
  CONTOUR a, b;
  Square(a);
  Move(b, 0, 0);
  Line(b, 10, 0);
  EXPECT_TRUE(a.IsCompatible(&b, 0));   // one contour each
  EXPECT_FALSE(a.IsCompatible(&b, CONTOUR::kCompatibleNodes));  // node counts differ
  EXPECT_FALSE(a.IsCompatible(nullptr, 0));
  CONTOUR e1, e2;
  EXPECT_TRUE(e1.IsCompatible(&e2, CONTOUR::kCompatibleNodes | CONTOUR::kCompatibleSegments));
  CONTOUR c;
  Move(c, 0, 0);
  Curve(c, 30, 0, 100, -30, 100, 0);
  Line(c, 100, 100);
  Line(c, 0, 100);
  EXPECT_TRUE(a.IsCompatible(&c, CONTOUR::kCompatibleNodes));  // a line pairs with a curve
  CONTOUR q;
  Move(q, 0, 0);
  Off(q, 100, 0);
  Line(q, 100, 100);
  Line(q, 0, 100);
  EXPECT_FALSE(a.IsCompatible(&q, CONTOUR::kCompatibleNodes));
  EXPECT_FALSE(q.IsCompatible(&q, CONTOUR::kCompatibleNodes));
  CONTOUR m;
  Move(m, 0, 0);
  Move(m, 100, 0);
  Line(m, 100, 100);
  Line(m, 0, 100);
  EXPECT_FALSE(a.IsCompatible(&m, CONTOUR::kCompatibleNodes));  // a move must meet a move
}

namespace {

// A contour whose first segment is a short looping curve (chord 4) or a
// line to (x, 0); the rest of both shapes match.
void ShortFirst(CONTOUR& c, bool curve, int x) {
  Move(c, 0, 0);
  if (curve) Curve(c, 10, 0, -10, 0, x, 0);
  else Line(c, x, 0);
  Line(c, x, -100);
  Line(c, -100, -100);
  Line(c, -100, 0);
}

}  // namespace

TEST(ContourCompat, GeometryOfSegments) {
  CONTOUR a, b20, b21;
  ShortFirst(a, true, 4);
  ShortFirst(b20, false, 20);
  ShortFirst(b21, false, 21);
  EXPECT_TRUE(a.IsCompatible(&b20, CONTOUR::kCompatibleNodes | CONTOUR::kCompatibleSegments));
  // chord 4 against 21
  EXPECT_FALSE(a.IsCompatible(&b21, CONTOUR::kCompatibleNodes | CONTOUR::kCompatibleSegments));
  EXPECT_TRUE(a.IsCompatible(&b21, CONTOUR::kCompatibleNodes));

  // A bulge to one side against one to the other.
  CONTOUR up, down;
  Move(up, 0, 0);
  Curve(up, 0, 400, 400, 400, 400, 0);
  Line(up, 400, -400);
  Line(up, 0, -400);
  Move(down, 0, 0);
  Curve(down, 0, -300, 400, -300, 400, 0);
  Line(down, 400, -400);
  Line(down, 0, -400);
  EXPECT_FALSE(up.IsCompatible(&down, CONTOUR::kCompatibleNodes | CONTOUR::kCompatibleSegments));
  EXPECT_TRUE(up.IsCompatible(&up, CONTOUR::kCompatibleNodes | CONTOUR::kCompatibleSegments));

  // The same nodes in another order around the box fail the thirds test.
  CONTOUR p, r;
  Move(p, 0, 0);
  Line(p, 300, 0);
  Line(p, 300, 300);
  Line(p, 0, 300);
  Move(r, 300, 300);
  Line(r, 0, 300);
  Line(r, 0, 0);
  Line(r, 300, 0);
  EXPECT_FALSE(p.IsCompatible(&r, CONTOUR::kCompatibleNodes | CONTOUR::kCompatibleSegments));

  // Contours under 3 units wide have no thirds, and must not divide by 0.
  CONTOUR thin1, thin2;
  Move(thin1, 0, 0);
  Line(thin1, 2, 0);
  Line(thin1, 2, 500);
  Line(thin1, 0, 500);
  Move(thin2, 0, 0);
  Line(thin2, 1, 0);
  Line(thin2, 1, 500);
  Line(thin2, 0, 500);
  EXPECT_TRUE(thin1.IsCompatible(&thin2, CONTOUR::kCompatibleNodes | CONTOUR::kCompatibleSegments));
}

// ---------------------------------------------------------------------------
// Alignment.

namespace {

// An open contour: curve, curve and a tail, so that the tested joint at
// (100, 100) lies inside.
CONTOUR& Joint(CONTOUR& c, int ix, int iy, int ox, int oy, bool lineFirst = false) {
  Move(c, 0, 0, true);
  if (lineFirst) Line(c, 100, 100);
  else Curve(c, 0, 50, 100 - ix, 100 - iy, 100, 100);
  Curve(c, 100 + ox, 100 + oy, 200, 150, 200, 200);
  Line(c, 300, 300);
  return c;
}

}  // namespace

TEST(ContourAlignment, JointsBetweenCurvesAndLines) {
  struct Case {
    int ix, iy, ox, oy;
    bool lineFirst;
    uint16 flag;
  } cases[] = {
      {0, 50, 0, 40, false, nFIXED},    // vertical tangent
      {30, 40, 60, 80, false, nSMOOTH},
      {1, 0, 50, 0, false, nFIXED},     // axis-aligned tangents need no length
      {30, 40, 60, -80, false, 0},      // a corner
      {0, 0, 0, 40, false, 0},          // retracted handle
      {0, 0, 100, 100, true, nSMOOTH},  // line (100, 100) then a curve on its line
      {0, 0, 100, 90, true, 0},
  };
  for (const Case& k : cases) {
    CONTOUR c;
    Joint(c, k.ix, k.iy, k.ox, k.oy, k.lineFirst);
    c.UpdateAlignment(0);
    EXPECT_EQ(c.GetNode(1)->header & nALIGNMENT, k.flag) << k.ix << " " << k.iy << " " << k.ox;
    EXPECT_EQ(c.GetNode(0)->header & nALIGNMENT, 0);  // open ends get nothing
  }
  // A line of length 1 before a curve gets no alignment.
  CONTOUR s;
  Move(s, 0, 0, true);
  Line(s, 1, 0);
  Curve(s, 40, 0, 50, 10, 50, 50);
  s.UpdateAlignment(0);
  EXPECT_EQ(s.GetNode(1)->header & nALIGNMENT, 0);
}

TEST(ContourAlignment, ContourEndsAndTheMoveNode) {
  // A closed contour whose last curve ends on the start and meets the
  // first curve smoothly: both the last node and the move node are marked.
  CONTOUR c;
  Move(c, 0, 0);
  Curve(c, 50, 0, 100, 50, 100, 100);
  Curve(c, 100, 150, -50, 0, 0, 0);
  c.UpdateAlignment(0);
  EXPECT_EQ(c.GetNode(2)->header & nALIGNMENT, nFIXED);
  EXPECT_EQ(c.GetNode(0)->header & nALIGNMENT, nFIXED);
  // The closing line meeting the first curve on its line marks the move.
  CONTOUR d;
  Move(d, 0, 0);
  Curve(d, 50, 50, 100, 50, 150, 0);
  Line(d, -50, -50);
  d.UpdateAlignment(0);
  EXPECT_EQ(d.GetNode(0)->header & nALIGNMENT, nSMOOTH);
  // A last curve ending on the start where a line begins: a corner, unless
  // the line goes on along the curve's tangent.
  CONTOUR e;
  Move(e, 0, 0);
  Line(e, 100, 0);
  Curve(e, 100, 100, 0, 50, 0, 0);
  e.UpdateAlignment(0);
  EXPECT_EQ(e.GetNode(2)->header & nALIGNMENT, 0);
  CONTOUR f;
  Move(f, 0, 0);
  Line(f, 0, -100);
  Curve(f, 100, -100, 0, 50, 0, 0);
  f.UpdateAlignment(0);
  EXPECT_EQ(f.GetNode(2)->header & nALIGNMENT, nSMOOTH);
  // Recomputing clears what no longer holds.
  f.GetNode(1)->header |= nFIXED;
  f.UpdateAlignment(0);
  EXPECT_EQ(f.GetNode(1)->header & nALIGNMENT, 0);
}

TEST(ContourAlignment, SingleNode) {
  CONTOUR c;
  Joint(c, 30, 40, 60, 80);
  EXPECT_TRUE(c.UpdateNodeAlignment(0, 1));
  EXPECT_EQ(c.GetNode(1)->header & nALIGNMENT, nSMOOTH);
  EXPECT_FALSE(c.UpdateNodeAlignment(0, 1));  // unchanged
  CONTOUR f;
  Joint(f, 0, 50, 0, 40);
  f.UpdateNodeAlignment(0, 1);
  EXPECT_EQ(f.GetNode(1)->header & nALIGNMENT, nSMOOTH);  // never fixed here
  f.GetNode(0)->header |= nSMOOTH;
  EXPECT_TRUE(f.UpdateNodeAlignment(0, 0));  // an open contour's end
  EXPECT_EQ(f.GetNode(0)->header & nALIGNMENT, 0);
  // A line followed by a line is left as it was.
  CONTOUR l;
  Square(l);
  l.GetNode(2)->header |= nSMOOTH;
  EXPECT_FALSE(l.UpdateNodeAlignment(0, 2));
  EXPECT_EQ(l.GetNode(2)->header & nALIGNMENT, nSMOOTH);
}

// ---------------------------------------------------------------------------
// Moving, scaling and clean-ups.

TEST(ContourChange, ShiftScaleAndExpand) {
  CONTOUR c(2);
  Add(c, nMOVE, {{10, 20}}, 1, 1);
  Add(c, nCURVE, {{30, 40}, {5, -5}, {32767, 7}}, 1, 1);
  const SPOINT d(1, -1);
  c.Shift(1, &d, 1, -1);
  EXPECT_EQ(Nodes(c, 0), (Lines{"0011 10 20", "0023 30 40 5 -5 32767 7"}));
  EXPECT_EQ(Nodes(c, 1), (Lines{"0011 11 21", "0023 32 40 7 -5 -32767 7"}));  // wraps
  c.ScaleNodes(0, 0.5, 0, 0);
  EXPECT_EQ(Nodes(c, 0)[0], "0011 5 10");
  c.ScaleNodes(-1, 1.5, 1, 1);
  EXPECT_EQ(Nodes(c, 0)[1], "0023 45 60 7 -8 -16386 10");  // 7.5 -> 7, -7.5 -> -8
  c.ExpandMaster(1);
  EXPECT_EQ(Nodes(c, 0), Nodes(c, 1));
}

TEST(ContourChange, FlatCurvesBecomeLines) {
  CONTOUR c(2);
  Add(c, nMOVE, {{0, 0}}, 3, 3);
  Add(c, uint16(nCURVE | nSELECTED | nSMOOTH), {{50, 50}, {0, 0}, {50, 50}}, 3, 3);
  Add(c, nCURVE, {{80, 0}, {50, 50}, {70, 0}}, 3, 3);
  c.GetNode(2);
  EXPECT_FALSE(c.CurveToLineIfFlat(2));
  EXPECT_TRUE(c.CurveToLineIfFlat(1));
  EXPECT_EQ(c.GetNode(1)->header, nLINE | nSELECTED);
  EXPECT_EQ(Nodes(c, 1), (Lines{"0011 3 3", "0401 53 53", "0023 83 3 53 53 73 3"}));
  EXPECT_EQ(c.used, 10u + 10u + 26u);
  EXPECT_FALSE(c.CurveToLineIfFlat(9));

  CONTOUR d;
  Move(d, 0, 0);
  Curve(d, 0, 0, 10, 10, 10, 10);
  d.GetNode(1)->header |= nSELECTED | nSMOOTH;
  Curve(d, 10, 10, 5, 0, 0, 0);
  d.CurvesToLinesIfFlat();
  EXPECT_EQ(Nodes(d), (Lines{"0011 0 0", "0001 10 10", "0023 0 0 10 10 5 0"}));
  // A curve not flat in another master stays.
  CONTOUR e(2);
  Add(e, nMOVE, {{0, 0}});
  uint8 buf[kMaxNodeBytes];
  NODE* n = reinterpret_cast<NODE*>(buf);
  n->header = nCURVE;
  n->Point(0, 0, 2) = SPOINT(9, 9), n->Point(1, 0, 2) = SPOINT(0, 0), n->Point(2, 0, 2) = SPOINT(9, 9);
  n->Point(0, 1, 2) = SPOINT(9, 9), n->Point(1, 1, 2) = SPOINT(1, 0), n->Point(2, 1, 2) = SPOINT(9, 9);
  e.AppendNodeRecord(n);
  const uint8* before = e.data;
  e.CurvesToLinesIfFlat();
  EXPECT_EQ(e.data, before);
  EXPECT_FALSE(e.CurveToLineIfFlat(1));
}

TEST(ContourChange, RemoveSmallContoursAndCopyOpenOnes) {
  CONTOUR c;
  Square(c, 0, 0, 9);      // 9 x 9: removed
  Square(c, 100, 100, 9);  // removed too, after taking the first one's place
  Move(c, 50, 50);         // 10 x 2: kept
  Line(c, 60, 50);
  Line(c, 60, 52);
  Move(c, 0, 0, true);     // control points count: 2 x 20, kept
  Curve(c, 1, 20, 2, 0, 2, 0);
  EXPECT_TRUE(c.RemoveSmallContours(0, 10));
  EXPECT_EQ(Nodes(c), (Lines{"0011 50 50", "0001 60 50", "0001 60 52", "8011 0 0", "0023 2 0 1 20 2 0"}));
  EXPECT_FALSE(c.RemoveSmallContours(0, 10));

  CONTOUR o;
  Square(o);
  Move(o, 7, 7, true);  // a lone open move node
  Move(o, 1, 1, true);
  Line(o, 2, 2);
  std::unique_ptr<CONTOUR> open = o.CopyOpenContours();
  EXPECT_EQ(Nodes(*open), (Lines{"8011 7 7", "8011 1 1", "0001 2 2"}));
}

// The outline's error table: a text for each code, "unknown error" beyond.
TEST(Contour, ErrorCodesHaveTexts) {
  EXPECT_STREQ(ContourErrorText(kContourOk), "no error");
  EXPECT_STREQ(ContourErrorText(kContourRange), "a node range outside the outline");
  EXPECT_STREQ(ContourErrorText(kContourMemory), "out of memory");
  EXPECT_STREQ(ContourErrorText(kContourMasters),
               "the other outline has another number of masters");
  for (int32 unlisted : {1, 5, -1}) EXPECT_STREQ(ContourErrorText(unlisted), "unknown error");
}
