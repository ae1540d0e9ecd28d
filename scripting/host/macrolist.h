// The catalogue of the editor's own macros: the script files of the folder
// "macros/system", sorted into categories by their subfolder's name or, in
// the system folder itself, by their file name, read into memory once per
// scan. Windows name a macro by its index here.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/base.h"
#include "scripting/host/macroids.h"


struct MACRO_ENTRY {
  int32 category = -1;
  char title[255] = {};
  char name[255] = {};
  std::unique_ptr<char[]> text;  // zero-terminated

  MACRO_ENTRY() = default;
  MACRO_ENTRY(const MACRO_ENTRY&) = delete;
  MACRO_ENTRY& operator=(const MACRO_ENTRY&) = delete;
  // Reads the file: CR bytes removed, trailing bytes 0-32 removed, one line
  // feed added; the title from its first line. False when it cannot be read.
  bool Load(const std::string& path, int32 category);
};

struct MACRO_TOOLRECORD {
  int32 index;         // catalogue index of the Tool macro
  std::string module;  // its module name
};

class MACRO_LIST {
 public:
  MACRO_LIST();
  ~MACRO_LIST();
  MACRO_LIST(const MACRO_LIST&) = delete;
  MACRO_LIST& operator=(const MACRO_LIST&) = delete;

  // Empties the catalogue and scans "macros/system" of the first data root
  // (the user's data folder, then the program folder) that has one.
  void Rebuild();
  // The same for the "macros/system" folder under root (tests).
  void RebuildFrom(const std::string& root);
  void Clear();
  void ClearTools();
  void AddTool(int32 index, const char* module);
  int32 ToolCount() const { return static_cast<int32>(tools.size()); }
  const MACRO_TOOLRECORD* Tool(int32 i) const;

  // Entries of the category; sets the cursor to the start.
  int32 CountCategory(int32 category);
  // Index of the next entry of the category at or after the cursor (from
  // the start with fromStart); the cursor moves just past it. -1 at the end.
  int32 NextInCategory(int32 category, bool fromStart);
  // Index of the n-th entry (from 0) of the category; -1 when none.
  int32 FindInCategory(int32 category, int32 n) const;
  // The number of entries of the category among entries 0..index, less 1.
  int32 RankInCategory(int32 category, int32 index) const;

  int32 Count() const { return static_cast<int32>(entries.size()); }
  // Null for an index outside the catalogue.
  const MACRO_ENTRY* Entry(int32 index) const;

 private:
  void ScanFolder(const std::string& systemFolder, const std::string& folder);
  void AddFile(const std::string& path, int32 category);
  std::vector<std::unique_ptr<MACRO_ENTRY>> entries;
  std::vector<std::unique_ptr<MACRO_TOOLRECORD>> tools;
  int32 cursor = 0;
};

extern MACRO_LIST g_macroList;

// The title from a file's first line "#KVM: title"; else the file name
// without folder and extension (1 and 0). At most size characters.
int ReadMacroTitle(char* title, int size, const char* path);
// The category a folder or file name stands for, or -1.
int32 MacroCategoryOf(const char* name);

