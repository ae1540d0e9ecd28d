// The plug-in's three exports. The table holds the grid (entry 0) and the
// arc (entry 1); an entry stays null when its primitive could not be made,
// and is still counted, so the host skips null entries. No exception leaves
// these functions.
#include <new>

#include "plugins/primitives/primarc.h"
#include "plugins/primitives/primtest.h"

#define PRIM_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr int kEntries = 2;
PRIM_BASE* g_table[kEntries] = {};

void FreeTable() {
  for (int i = kEntries - 1; i >= 0; i--) {
    delete g_table[i];
    g_table[i] = nullptr;
  }
}

template <typename T>
PRIM_BASE* Make() {
  try {
    return new T(nullptr);
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

PRIM_EXPORT int PRIM_BuildTable() {
  // Called once per load by the editor; another call replaces the
  // primitives instead of leaking them.
  FreeTable();
  g_table[0] = Make<PRIM_TEST>();
  g_table[1] = Make<PRIM_ARC>();
  return kEntries;
}

PRIM_EXPORT PRIM_BASE* PRIM_GetPrimitive(int index) {
  // The host asks only below the count; anything else gets nothing.
  return index >= 0 && index < kEntries ? g_table[index] : nullptr;
}

PRIM_EXPORT void PRIM_Free() { FreeTable(); }
