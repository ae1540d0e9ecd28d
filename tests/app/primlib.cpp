// A shape-primitive plug-in for the registry test, built in several forms
// (tests/CMakeLists.txt): PRIMLIB_COUNT primitives, with or without
// PRIM_GetPrimitive and PRIM_Free, an empty entry at PRIMLIB_NULL_AT. Its
// calls are logged to the file named by KORVANE_PRIMLIB_LOG.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "primitives/primbase.h"

namespace {

class TestPrimitive : public PRIM_BASE {
 public:
  explicit TestPrimitive(int n) : PRIM_BASE(nullptr), n_(n) {}
  int GetName(char* buffer, int size) override {
    std::snprintf(buffer, size_t(size - 1), "%s %d", PRIMLIB_NAME, n_);
    return int(std::strlen(buffer));
  }
  void Place(const IPOINT*) override {}
  int CreateGdiObjects() override { return 0; }
  void DrawHandles(PRIM_DC*) override {}
  void DeleteGdiObjects() override {}
  void BuildContour() override {}
  void MovePoint(int, const IPOINT*, int) override {}

 private:
  int n_;
};

// Static, so that a library without PRIM_Free leaves nothing behind when it
// is unloaded.
std::unique_ptr<TestPrimitive> g_table[8];

void Log(const char* what) {
  const char* path = std::getenv("KORVANE_PRIMLIB_LOG");
  if (!path) return;
  if (FILE* f = std::fopen(path, "a")) {
    std::fprintf(f, "%s %s\n", PRIMLIB_NAME, what);
    std::fclose(f);
  }
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int PRIM_BuildTable() {
  Log("build");
  for (int i = 0; i < PRIMLIB_COUNT; i++)
    if (i != PRIMLIB_NULL_AT) g_table[i] = std::make_unique<TestPrimitive>(i);
  return PRIMLIB_COUNT;
}

#if PRIMLIB_HAS_GET
__attribute__((visibility("default"))) PRIM_BASE* PRIM_GetPrimitive(int index) {
  return g_table[index].get();
}
#endif

#if PRIMLIB_HAS_FREE
__attribute__((visibility("default"))) void PRIM_Free() {
  Log("free");
  for (int i = PRIMLIB_COUNT - 1; i >= 0; i--) g_table[i].reset();
}
#endif
}
