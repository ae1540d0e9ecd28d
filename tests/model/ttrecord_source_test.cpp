// A TrueType record whose lists come from a source: they are filled once,
// when first asked for (from any number of threads at once), and an
// operation that sets the lists anew takes nothing from the source.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "model/bytestream.h"
#include "model/glyph.h"

namespace {

// Gives every glyph the same small lists and counts the times it was asked.
class COUNTING_SOURCE : public TTRECORDSOURCE {
 public:
  mutable std::atomic<int> fills{0};
  void Fill(uint32 offset, uint32 length, std::vector<uint16>& endPoints,
            std::vector<TTPOINT>& points, std::vector<uint8>& instructions) const override {
    ++fills;
    endPoints = {2, uint16(offset)};
    points.clear();
    for (uint32 i = 0; i <= offset; ++i) points.push_back(TTPOINT{int32(i & 1), int32(i * 7)});
    instructions.assign(length, 0xB0);
  }
};

std::string Written(const TTGLYPHDATA& d) {
  BYTESTREAM s(256);
  d.Write(&s);
  return std::string(reinterpret_cast<const char*>(s.data), size_t(s.Length()));
}

// The lists the source gives for offset 5, length 3, made by hand.
void OwnLists(TTGLYPHDATA& d) {
  d.EndPoints() = {2, 5};
  d.Points().clear();
  for (int i = 0; i <= 5; ++i) d.Points().push_back(TTPOINT{i & 1, i * 7});
  d.Instructions().assign(3, 0xB0);
}

TEST(TTRecordSource, ListsAreFilledOnceWhenFirstAskedForFromAnyThread) {
  auto source = std::make_shared<COUNTING_SOURCE>();
  TTGLYPHDATA d;
  d.endPointCount = 2;
  d.SetSource(source, 5, 3);
  EXPECT_EQ(source->fills, 0);
  std::vector<std::thread> threads;
  std::atomic<int> sizes{0};
  const TTGLYPHDATA& seen = d;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] { sizes += int(seen.Points().size() + seen.Instructions().size()); });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(source->fills, 1);
  EXPECT_EQ(sizes, 8 * (6 + 3));
  // Stored as a record holding the same lists of its own is.
  TTGLYPHDATA own;
  own.endPointCount = 2;
  OwnLists(own);
  EXPECT_EQ(Written(d), Written(own));
  EXPECT_EQ(source->fills, 1);
}

TEST(TTRecordSource, WhatSetsTheListsAnewTakesNothingFromTheSource) {
  TTGLYPHDATA own;
  own.endPointCount = 2;
  OwnLists(own);
  struct Case {
    const char* what;
    void (*apply)(TTGLYPHDATA& d, const TTGLYPHDATA& own);
    int fills;  // the source's fills the case makes
    size_t points, ends, instructions;
  };
  const Case cases[] = {
      {"freed", [](TTGLYPHDATA& d, const TTGLYPHDATA&) { d.FreeLists(); }, 0, 0, 0, 0},
      {"assigned", [](TTGLYPHDATA& d, const TTGLYPHDATA& o) { d.Assign(o); }, 0, 6, 2, 3},
      {"read from a stream",
       [](TTGLYPHDATA& d, const TTGLYPHDATA& o) {
         TTGLYPHDATA empty;
         BYTESTREAM w(256);
         empty.Write(&w);
         BYTESTREAM r;
         r.Attach(w.data, w.Length());
         d.Read(&r);
         EXPECT_FALSE(r.overrun);
         (void)o;
       },
       0, 0, 0, 0},
      // A new point list keeps the contour ends and program the source has.
      {"given a point count", [](TTGLYPHDATA& d, const TTGLYPHDATA&) { d.SetPointCount(4); }, 1,
       4, 2, 3},
      {"written to", [](TTGLYPHDATA& d, const TTGLYPHDATA&) { d.Points().resize(1); }, 1, 1, 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto source = std::make_shared<COUNTING_SOURCE>();
    TTGLYPHDATA d;
    d.SetSource(source, 5, 3);
    c.apply(d, own);
    EXPECT_EQ(d.Points().size(), c.points);
    EXPECT_EQ(d.EndPoints().size(), c.ends);
    EXPECT_EQ(d.Instructions().size(), c.instructions);
    EXPECT_EQ(source->fills, c.fills);
  }
}

TEST(TTRecordSource, ACopyOfARecordHoldsItsSourcesLists) {
  auto source = std::make_shared<COUNTING_SOURCE>();
  TTGLYPHDATA d;
  d.endPointCount = 2;
  d.SetSource(source, 5, 3);
  TTGLYPHDATA copy;
  copy.Assign(d);
  EXPECT_EQ(source->fills, 1);
  EXPECT_EQ(Written(copy), Written(d));
  EXPECT_EQ(copy.Points().size(), 6u);
  // A record that has its source keeps it; another is not taken.
  auto other = std::make_shared<COUNTING_SOURCE>();
  d.SetSource(other, 9, 1);
  EXPECT_EQ(d.Points().size(), 6u);
  EXPECT_EQ(other->fills, 0);
}

}  // namespace
