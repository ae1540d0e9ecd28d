// The shape-primitive plug-ins: every shared library of the program folder
// (and of the program file's own folder, where the build puts them) that
// exports PRIM_BuildTable and PRIM_GetPrimitive is loaded once at
// start-up, its primitives collected in load order (a primitive's position
// is its index everywhere in the editor), and the libraries are released
// at shut-down. Libraries are never unloaded while the editor runs, so the
// primitive pointers stay valid throughout.
#pragma once

#include <string>
#include <vector>

#include "model/exarray.h"
#include "plugins/primitives/primbase.h"

class PRIM_REGISTRY {
 public:
  struct LIBRARY {
    void* module = nullptr;
    PRIM_FREE free = nullptr;  // null when the library does not export it
  };

  PRIM_REGISTRY();
  ~PRIM_REGISTRY();
  PRIM_REGISTRY(const PRIM_REGISTRY&) = delete;
  PRIM_REGISTRY& operator=(const PRIM_REGISTRY&) = delete;

  // Every "*.so" of the folder, in name order, through AddLibrary; a file
  // name already loaded from another folder is skipped.
  void LoadFolder(const std::string& folder);
  // Loads one library and collects its primitives; a file that is not a
  // loadable library or lacks one of the two required exports is released
  // and skipped. A library whose table is empty stays loaded.
  void AddLibrary(const std::string& path);
  // Calls each library's PRIM_Free (when exported) and releases it, in load
  // order; returns the number of libraries. The primitives must not be used
  // afterwards.
  int FreeLibraries();

  int Count() const { return primitives.count; }
  PRIM_BASE* Get(int index) const {
    return index >= 0 && index < primitives.count ? primitives.items[index] : nullptr;
  }
  int LibraryCount() const { return libraries.count; }

  EXARRAY<PRIM_BASE*> primitives;
  EXARRAY<LIBRARY> libraries;

 private:
  // The file names of the libraries loaded, beside libraries.
  std::vector<std::string> names_;
};

// The editor's registry.
extern PRIM_REGISTRY g_primRegistry;
