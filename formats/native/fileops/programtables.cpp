/*
 * Fills and empties the shared data tables, and lets a PROGRAM_TABLES record lend its own members
 * to g_nameTable and g_options while it lives.
 */
#include "formats/native/fileops/programtables.h"

#include "model/codepage.h"
#include "model/encoding.h"
#include "platform/folders.h"

void LoadDataTables(const std::vector<std::string>& roots) {
  ENCODINGLIST::Scan(roots);
  LoadCodepages(roots);
  // The display names of layout tags load on their first use (GetTagName).
}

void FreeDataTables() {
  FreeCodepages();
  ENCODINGLIST::Clear();
}

PROGRAM_TABLES::PROGRAM_TABLES() : PROGRAM_TABLES(DataRoots()) {}

PROGRAM_TABLES::PROGRAM_TABLES(const std::vector<std::string>& roots) {
  for (const std::string& root : roots) {
    std::string folder = WithTrailingSlash(root);
    // The first root with the file wins; if none has it, g_nameTable keeps its earlier value.
    if (names.LoadFromPath(folder + "mapping/STANDARD.NAM")) {
      g_nameTable = &names;
      break;
    }
  }
  LoadDataTables(roots);
  g_options = &options;
}

PROGRAM_TABLES::~PROGRAM_TABLES() {
  // Only pointers still aimed at this record are cleared.
  if (g_options == &options) g_options = nullptr;
  if (g_nameTable == &names) g_nameTable = nullptr;
  FreeDataTables();
}
