#include "model/slab.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "model/glyph.h"

namespace {

uintptr_t Address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

}  // namespace

// Records follow one another in a block, aligned, never overlapping; a
// record given back is handed out again; an emptied block is kept once and
// given back to the system after that.
TEST(SlabPool, RecordsLieDenselyAndBlocksGoBackWhenEmpty) {
  SLAB_POOL pool(520, 8);
  const size_t per = pool.SlotsPerBlock();
  ASSERT_GT(per, 1000u);
  EXPECT_EQ(pool.Blocks(), 0u);
  std::vector<void*> held;
  for (size_t i = 0; i < 2 * per + 1; ++i) {
    void* p = pool.Allocate();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Address(p) % 8, 0u);
    std::memset(p, int(i & 0xFF), 520);
    held.push_back(p);
  }
  EXPECT_EQ(pool.Blocks(), 3u);
  EXPECT_EQ(pool.Live(), 2 * per + 1);
  // One after another within a block, and never two records in one place.
  EXPECT_EQ(Address(held[1]) - Address(held[0]), 520u);
  std::vector<void*> sorted = held;
  std::sort(sorted.begin(), sorted.end());
  for (size_t i = 1; i < sorted.size(); ++i)
    EXPECT_GE(Address(sorted[i]) - Address(sorted[i - 1]), 520u);
  for (size_t i = 0; i < held.size(); ++i)
    EXPECT_EQ(static_cast<uint8*>(held[i])[519], uint8(i & 0xFF)) << i;

  // A record given back is the next one handed out.
  void* freed = held[5];
  EXPECT_TRUE(pool.Free(freed));
  EXPECT_EQ(pool.Allocate(), freed);

  // Addresses that are no record of the pool are refused and left alone.
  int onStack = 0;
  EXPECT_FALSE(pool.Free(&onStack));
  EXPECT_FALSE(pool.Free(nullptr));
  std::vector<uint8> onHeap(64);
  EXPECT_FALSE(pool.Free(onHeap.data()));
  EXPECT_EQ(pool.Live(), 2 * per + 1);

  // Emptying the first block keeps it; emptying the second gives it back.
  for (size_t i = 0; i < per; ++i) EXPECT_TRUE(pool.Free(held[i]));
  EXPECT_EQ(pool.Blocks(), 3u);
  for (size_t i = per; i < 2 * per; ++i) EXPECT_TRUE(pool.Free(held[i]));
  EXPECT_EQ(pool.Blocks(), 2u);
  EXPECT_EQ(pool.Live(), 1u);
  // The kept block serves the next records.
  std::vector<void*> again;
  for (size_t i = 0; i < per; ++i) again.push_back(pool.Allocate());
  EXPECT_EQ(pool.Blocks(), 2u);
  for (void* p : again) EXPECT_TRUE(pool.Free(p));
  EXPECT_TRUE(pool.Free(held.back()));
  EXPECT_EQ(pool.Live(), 0u);
  EXPECT_EQ(pool.Blocks(), 1u);
}

// Threads that take and give back records at once never get one record
// twice.
TEST(SlabPool, ThreadsShareOnePool) {
  SLAB_POOL pool(40);
  constexpr int kThreads = 4, kEach = 20000;
  std::vector<std::vector<void*>> got(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        void* p = pool.Allocate();
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % SLAB_POOL::kAlign, 0u);
        std::memset(p, t, 40);
        if (i % 3 == 0) {
          pool.Free(p);
        } else {
          got[size_t(t)].push_back(p);
        }
      }
    });
  for (std::thread& t : threads) t.join();
  std::set<void*> all;
  for (int t = 0; t < kThreads; ++t)
    for (void* p : got[size_t(t)]) {
      EXPECT_TRUE(all.insert(p).second);
      EXPECT_EQ(static_cast<uint8*>(p)[39], uint8(t));
    }
  EXPECT_EQ(pool.Live(), all.size());
  for (void* p : all) EXPECT_TRUE(pool.Free(p));
  EXPECT_EQ(pool.Live(), 0u);
}

// Glyphs made and deleted through every road keep their parts: a glyph
// deleted through its outline's base, one made without throwing and a
// font's list of them.
TEST(SlabPool, GlyphsAreMadeAndDeletedThroughTheirClass) {
  std::vector<std::unique_ptr<GLYPH>> glyphs;
  for (int i = 0; i < 3000; ++i) {
    auto g = std::make_unique<GLYPH>(i % 7 == 0 ? 2 : 1);
    g->SetGlyphName(("glyph" + std::to_string(i)).c_str());
    glyphs.push_back(std::move(g));
  }
  for (int i = 0; i < 3000; ++i)
    EXPECT_STREQ(glyphs[size_t(i)]->GetName(), ("glyph" + std::to_string(i)).c_str());
  std::unique_ptr<CONTOUR> asOutline(glyphs.back().release());
  asOutline.reset();
  GLYPH* quiet = new (std::nothrow) GLYPH(1);
  ASSERT_NE(quiet, nullptr);
  quiet->SetGlyphName("quiet");
  delete quiet;
  glyphs.clear();
}
