#include "model/tthcommand.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define KORVANE_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVANE_TEST_ASAN 1
#endif
#endif
#ifdef KORVANE_TEST_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace {

TTH_EMPTY_COMMAND* Add(TTH_BASIC_INTERPRETER& list, int type, std::vector<int32> params) {
  std::unique_ptr<TTH_COMMAND> c = list.NewCommand(type);
  for (size_t k = 0; k < params.size(); ++k) c->p[k] = params[k];
  return static_cast<TTH_EMPTY_COMMAND*>(list.Append(std::move(c)));
}

std::vector<uint8> Save(const TTH_BASIC_INTERPRETER& list) {
  int32 n = 0;
  HEAPBYTES block = list.SaveProgram(&n);
  std::vector<uint8> out(block.get(), block.get() + n);
  return out;
}

TEST(TthCommand, GenericLayouts) {
  struct Row {
    int type, count, points, stem;
  } rows[] = {
      {kTthAlignTop, 2, 1, -1},     {kTthAlignBottom, 2, 1, -1},  {kTthSingleLinkH, 4, 2, 2},
      {kTthSingleLinkV, 4, 2, 2},   {kTthDoubleLinkH, 3, 2, 2},   {kTthDoubleLinkV, 3, 2, 2},
      {kTthAlignH, 2, 1, -1},       {kTthAlignV, 2, 1, -1},       {kTthInterpolateH, 4, 3, -1},
      {kTthInterpolateV, 4, 3, -1}, {kTthMiddleDeltaH, 4, 1, -1}, {kTthMiddleDeltaV, 4, 1, -1},
      {kTthFinalDeltaH, 4, 1, -1},  {kTthFinalDeltaV, 4, 1, -1}};
  TTH_BASIC_INTERPRETER list;
  for (const Row& r : rows) {
    std::unique_ptr<TTH_COMMAND> owned = list.NewCommand(r.type);
    auto* c = static_cast<TTH_EMPTY_COMMAND*>(owned.get());
    ASSERT_NE(c, nullptr) << r.type;
    EXPECT_EQ(c->type, r.type);
    EXPECT_EQ(c->count, r.count);
    EXPECT_EQ(c->pointCount, r.points);
    EXPECT_EQ(c->stemParameter, r.stem);
  }
  for (int t : {0, 9, 10, 11, 12, 15, 16, 17, 18, 19, 24, 200}) EXPECT_EQ(list.NewCommand(t), nullptr);
}

TEST(TthCommand, ByteProgramPinned) {
  TTH_BASIC_INTERPRETER list;
  EXPECT_TRUE(Save(list).empty());  // an empty list is no block
  Add(list, kTthSingleLinkH, {2, 6, -1, -2});
  Add(list, kTthAlignTop, {1000, 40000});
  std::vector<uint8> bytes = Save(list);
  // N = 2; type 3; 2, 6, -1, -2; type 1; 1000 (250, 124); 40000 (255 + 4 bytes);
  // terminator 0; origin 0, 0.
  std::vector<uint8> want = {141, 3,   141, 145, 138, 137, 1,   250, 124,
                             255, 0,   0,   156, 64,  139, 139, 139};
  EXPECT_EQ(bytes, want);

  TTH_BASIC_INTERPRETER back;
  back.originX = 5;
  back.LoadProgram(bytes.data(), int32(bytes.size()), 0);
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back.At(0)->type, kTthSingleLinkH);
  EXPECT_EQ(back.At(0)->p[1], 6);
  EXPECT_EQ(back.At(0)->p[3], -2);
  EXPECT_EQ(back.At(1)->p[1], 40000);
  EXPECT_EQ(back.originX, 0);
  EXPECT_EQ(Save(back), bytes);
}

TEST(TthCommand, ShortInterpolationAndOffsets) {
  // An interpolation stored with three parameters, followed by an align.
  std::vector<uint8> bytes = {141, 13, 140, 141, 142, 7, 144, 139, 139, 139, 139};
  TTH_BASIC_INTERPRETER list;
  list.LoadProgram(bytes.data(), int32(bytes.size()), 10);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.At(0)->p[0], 11);
  EXPECT_EQ(list.At(0)->p[2], 13);
  EXPECT_EQ(list.At(0)->p[3], -1);  // no round kind: no rounding
  EXPECT_EQ(list.At(1)->type, kTthAlignH);
  EXPECT_EQ(list.At(1)->p[0], 15);  // the point moved by the offset
  EXPECT_EQ(list.At(1)->p[1], 0);   // the round kind did not
}

TEST(TthCommand, HostileProgramsStopAtTheirEnd) {
  // A huge count, unknown types, a cut number: nothing read past the block.
  std::vector<uint8> bytes = {255, 0x7F, 0xFF, 0xFF, 0xFF, 9, 1, 140, 255, 0};
  TTH_BASIC_INTERPRETER list;
  list.LoadProgram(bytes.data(), int32(bytes.size()), 0);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.At(0)->type, kTthAlignTop);
  EXPECT_EQ(list.At(0)->p[0], 1);
  list.LoadProgram(nullptr, 10, 0);
  EXPECT_EQ(list.Count(), 1);
}

TEST(TthCommand, PointRenumbering) {
  TTH_BASIC_INTERPRETER list;
  auto* link = Add(list, kTthSingleLinkH, {2, 6, 1, 0});
  EXPECT_EQ(link->RemovePoints(3, 2), 0);
  EXPECT_EQ(link->p[0], 2);
  EXPECT_EQ(link->p[1], 4);
  EXPECT_EQ(link->p[2], 1);  // the stem number is not a point
  auto* touch = Add(list, kTthSingleLinkH, {3, 9, 1, 0});
  EXPECT_EQ(touch->RemovePoints(3, 2), 1);
  auto* touch2 = Add(list, kTthSingleLinkH, {1, 4, 1, 0});
  EXPECT_EQ(touch2->RemovePoints(3, 2), 1);

  auto* interp = Add(list, kTthInterpolateH, {5, 2, 8, 0});
  interp->InsertPoints(5, 3);
  EXPECT_EQ(interp->p[0], 8);
  EXPECT_EQ(interp->p[1], 2);
  EXPECT_EQ(interp->p[2], 11);

  int32 map[] = {3, 2, 1, 0, -1, 5, 6};
  auto* align = Add(list, kTthAlignH, {1, 4});
  EXPECT_EQ(align->RemapPoints(map, 7), 0);
  EXPECT_EQ(align->p[0], 2);
  EXPECT_EQ(align->p[1], 4);  // round kind untouched
  auto* gone = Add(list, kTthDoubleLinkH, {0, 4, 0});
  EXPECT_EQ(gone->RemapPoints(map, 7), 1);
  auto* outside = Add(list, kTthAlignH, {7, 0});
  EXPECT_EQ(outside->RemapPoints(map, 7), 1);  // beyond the map: no new number

  // Stems: the vertical links use the horizontal map, the horizontal links the vertical one.
  int32 hmap[] = {1, -1}, vmap[] = {0, 0, 7};
  auto* v = Add(list, kTthSingleLinkV, {0, 1, 1, 0});
  v->RemapStem(hmap, 2, vmap, 3);
  EXPECT_EQ(v->p[2], kTthNoStemRound);
  auto* h = Add(list, kTthDoubleLinkH, {0, 1, 2});
  h->RemapStem(hmap, 2, vmap, 3);
  EXPECT_EQ(h->p[2], 7);
  auto* none = Add(list, kTthDoubleLinkH, {0, 1, 2});
  none->RemapStem(hmap, 2, nullptr, 0);
  EXPECT_EQ(none->p[2], kTthNoStemRound);
  auto* neg = Add(list, kTthDoubleLinkH, {0, 1, -1});
  neg->RemapStem(hmap, 2, vmap, 3);
  EXPECT_EQ(neg->p[2], -1);
  // A stem past its map (a damaged number) has no counterpart.
  auto* far = Add(list, kTthDoubleLinkH, {0, 1, 0x7FFFFFFF});
  far->RemapStem(hmap, 2, vmap, 3);
  EXPECT_EQ(far->p[2], kTthNoStemRound);
  auto* past = Add(list, kTthSingleLinkV, {0, 1, 2, 0});
  past->RemapStem(hmap, 2, vmap, 3);
  EXPECT_EQ(past->p[2], kTthNoStemRound);
}

// Commands live in recycled blocks: a dropped command's block serves the next
// one, a dropped block is unreadable until then (under address checking), and
// commands made on one thread and dropped on another keep their contents.
TEST(TthCommand, RecycledBlocks) {
  TTH_BASIC_INTERPRETER list;
  std::unique_ptr<TTH_COMMAND> first = list.NewCommand(kTthSingleLinkH);
  const void* block = first.get();
  first.reset();
#ifdef KORVANE_TEST_ASAN
  EXPECT_TRUE(__asan_address_is_poisoned(block));
  EXPECT_TRUE(__asan_address_is_poisoned(static_cast<const char*>(block) + 63));
#endif
  std::unique_ptr<TTH_COMMAND> second = list.NewCommand(kTthInterpolateV);
  EXPECT_EQ(static_cast<const void*>(second.get()), block);
  ASSERT_EQ(second->type, kTthInterpolateV);
  EXPECT_EQ(second->count, 4);
  for (int k = 0; k < TTH_COMMAND::kMaxParameters; ++k) EXPECT_EQ(second->p[k], 0);
#ifdef KORVANE_TEST_ASAN
  // Past the command itself the block stays closed.
  EXPECT_TRUE(__asan_address_is_poisoned(static_cast<const char*>(block) + 63));
#endif

  // One thread makes commands, the other drops them and makes its own from
  // the blocks it was handed; both check every command they hold.
  constexpr int kCount = 3000;
  std::vector<std::unique_ptr<TTH_COMMAND>> made(kCount);
  std::thread maker([&] {
    TTH_BASIC_INTERPRETER local;
    for (int i = 0; i < kCount; ++i) {
      made[i] = local.NewCommand(kTthAlignH);
      made[i]->p[0] = i;
      made[i]->p[1] = -i;
    }
  });
  maker.join();
  int bad = 0;
  std::thread dropper([&] {
    TTH_BASIC_INTERPRETER local;
    std::vector<std::unique_ptr<TTH_COMMAND>> own;
    for (int i = 0; i < kCount; ++i) {
      if (made[i]->type != kTthAlignH || made[i]->p[0] != i || made[i]->p[1] != -i) ++bad;
      made[i].reset();
      own.push_back(local.NewCommand(kTthDoubleLinkV));
      own.back()->p[2] = i;
    }
    for (int i = 0; i < kCount; ++i)
      if (own[i]->type != kTthDoubleLinkV || own[i]->p[2] != i || own[i]->p[0] != 0) ++bad;
  });
  dropper.join();
  EXPECT_EQ(bad, 0);

  // The free blocks of a thread that ended serve the next thread.
  std::set<const void*> freed;
  std::thread earlier([&] {
    TTH_BASIC_INTERPRETER local;
    std::vector<std::unique_ptr<TTH_COMMAND>> own;
    for (int i = 0; i < 10; ++i) own.push_back(local.NewCommand(kTthAlignV));
    for (const auto& c : own) freed.insert(c.get());
  });
  earlier.join();
  const void* reused = nullptr;
  std::thread next([&] {
    TTH_BASIC_INTERPRETER local;
    reused = local.NewCommand(kTthAlignV).get();
  });
  next.join();
  EXPECT_TRUE(freed.count(reused)) << "a new chunk instead of the ended thread's blocks";
}

}  // namespace
