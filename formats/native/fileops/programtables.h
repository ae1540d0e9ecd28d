// The program's data tables that opening and generating fonts read: the
// encodings, the code pages and the display names of layout tags (and, for
// programs without the editor's main frame, the glyph name table and
// default options). The editor's main frame loads them through
// LoadDataTables; the other programs hold a PROGRAM_TABLES.
#pragma once

#include <string>
#include <vector>

#include "model/nametable.h"
#include "model/options.h"

// The encodings and code pages of the data roots (the user's folder first,
// so a user's own files win); the layout tag names load on their first use
// (GetTagName).
void LoadDataTables(const std::vector<std::string>& roots);
void FreeDataTables();

// The tables of the data roots (by default the program's: the user's
// folder, then the program folder) with the standard glyph name table and
// default options, the process's while the record lives.
struct PROGRAM_TABLES {
  NAMETABLE names;
  OPTIONS options;

  PROGRAM_TABLES();
  explicit PROGRAM_TABLES(const std::vector<std::string>& roots);
  ~PROGRAM_TABLES();
  PROGRAM_TABLES(const PROGRAM_TABLES&) = delete;
  PROGRAM_TABLES& operator=(const PROGRAM_TABLES&) = delete;
};
