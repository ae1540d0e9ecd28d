#include "app/primregistry.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

PRIM_REGISTRY g_primRegistry;

namespace {

// An export of the library itself: dlsym on a handle also finds the symbols
// of the libraries it depends on, which would make any library linked
// against a plug-in look like one.
void* OwnSymbol(void* module, const char* name) {
  void* symbol = dlsym(module, name);
  if (!symbol) return nullptr;
  link_map* map = nullptr;
  Dl_info info{};
  if (dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || !map || !dladdr(symbol, &info)) return nullptr;
  return reinterpret_cast<uintptr_t>(info.dli_fbase) == uintptr_t(map->l_addr) ||
                 (map->l_name && info.dli_fname && std::strcmp(map->l_name, info.dli_fname) == 0)
             ? symbol
             : nullptr;
}

}  // namespace

PRIM_REGISTRY::PRIM_REGISTRY() {
  primitives.step = 16;
  libraries.step = 8;
}

PRIM_REGISTRY::~PRIM_REGISTRY() = default;

void PRIM_REGISTRY::LoadFolder(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<std::string> names;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() > 3 && name.compare(name.size() - 3, 3, ".so") == 0) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  std::string base = folder;
  if (!base.empty() && base.back() != '/') base += '/';
  for (const std::string& name : names)
    if (std::find(names_.begin(), names_.end(), name) == names_.end()) AddLibrary(base + name);
}

void PRIM_REGISTRY::AddLibrary(const std::string& path) {
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) return;
  auto build = reinterpret_cast<PRIM_BUILDTABLE>(OwnSymbol(module, PRIM_BUILDTABLE_NAME));
  auto get = reinterpret_cast<PRIM_GETPRIMITIVE>(OwnSymbol(module, PRIM_GETPRIMITIVE_NAME));
  if (!build || !get) {
    dlclose(module);
    return;
  }
  LIBRARY record;
  record.module = module;
  record.free = reinterpret_cast<PRIM_FREE>(OwnSymbol(module, PRIM_FREE_NAME));
  const int n = build();
  for (int i = 0; i < n; i++) {
    // A library may leave an entry empty (a failed allocation): nothing to
    // list or place.
    PRIM_BASE* primitive = get(i);
    if (primitive) primitives.Append(&primitive, 1);
  }
  libraries.Append(&record, 1);
  const auto slash = path.rfind('/');
  names_.push_back(slash == std::string::npos ? path : path.substr(slash + 1));
}

int PRIM_REGISTRY::FreeLibraries() {
  const int n = libraries.count;
  for (int i = 0; i < n; i++) {
    LIBRARY& lib = libraries.items[i];
    if (lib.free) lib.free();
    if (lib.module) dlclose(lib.module);
    lib.module = nullptr;
    lib.free = nullptr;
  }
  libraries.count = 0;
  names_.clear();
  // The pointers died with their libraries.
  primitives.count = 0;
  return n;
}
