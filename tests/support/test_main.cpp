#include <gtest/gtest.h>

// Test programs that link the window layer have the program's feature
// compiler; those on the engine alone have none.
#ifdef KORVANE_TEST_WITH_UI
#include "scripting/host/fontservices.h"
#endif

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
#ifdef KORVANE_TEST_WITH_UI
  // The services as the editor starts them.
  StartFontServices(nullptr);
#endif
  return RUN_ALL_TESTS();
}
