#include "model/ownedglobal.h"

#include <gtest/gtest.h>

#include <memory>

#include "model/options.h"

namespace {

struct COUNTED {
  explicit COUNTED(int* gone) : gone_(gone) {}
  ~COUNTED() { ++*gone_; }
  int* gone_;
};

// The owner frees what it made and clears the plain pointer with it, but a
// record somebody lent through the pointer is left alone.
TEST(OwnedGlobal, FreesOnlyWhatItOwns) {
  int gone = 0;
  COUNTED* view = nullptr;
  {
    OWNED_GLOBAL<COUNTED> owner{view};
    COUNTED* first = owner.reset(std::make_unique<COUNTED>(&gone));
    EXPECT_EQ(view, first);
    EXPECT_EQ(owner.get(), first);

    // A second record replaces the first: one freed, the view on the new.
    COUNTED* second = owner.reset(std::make_unique<COUNTED>(&gone));
    EXPECT_EQ(gone, 1);
    EXPECT_EQ(view, second);

    // Freed while a lent record shows: the view keeps the lent one.
    int lentGone = 0;
    COUNTED lent(&lentGone);
    view = &lent;
    owner.reset();
    EXPECT_EQ(gone, 2);
    EXPECT_EQ(view, &lent);
    EXPECT_EQ(owner.get(), nullptr);
    view = nullptr;

    // Left to the owner's end, as a process that never tears down.
    owner.reset(std::make_unique<COUNTED>(&gone));
    EXPECT_EQ(lentGone, 0);
  }
  EXPECT_EQ(gone, 3);
  EXPECT_EQ(view, nullptr);
}

// The program's options owner feeds g_options and empties it again.
TEST(OwnedGlobal, OptionsOwnerFeedsTheGlobalPointer) {
  OPTIONS* const before = g_options;
  g_ownedOptions.reset(std::make_unique<OPTIONS>())->SetDefaults();
  ASSERT_NE(g_options, nullptr);
  EXPECT_EQ(g_options, g_ownedOptions.get());
  g_ownedOptions.reset();
  EXPECT_EQ(g_options, nullptr);
  g_options = before;
}

}  // namespace
