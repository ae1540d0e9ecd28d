// For the command-line tools of the tests and benchmarks: the program's data
// tables as the editor loads them at start-up (the glyph name table, the
// encodings, the code pages) and default options, the process's while the
// record lives; and a font file opened as the editor opens one without
// asking.
#pragma once

#include <string>

#include "formats/native/fileops/fontlist.h"
#include "model/codepage.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/nametable.h"
#include "model/options.h"

struct PROGRAM_TABLES {
  NAMETABLE names;
  OPTIONS options;

  PROGRAM_TABLES() {
    const std::string data = std::string(KORVANE_SOURCE_DIR) + "/data";
    if (names.LoadFromPath(data + "/mapping/STANDARD.NAM")) g_nameTable = &names;
    ENCODINGLIST::Scan({data});
    LoadCodepages(data);
    g_options = &options;
  }
  ~PROGRAM_TABLES() {
    g_options = nullptr;
    g_nameTable = nullptr;
    FreeCodepages();
    ENCODINGLIST::Clear();
  }
  PROGRAM_TABLES(const PROGRAM_TABLES&) = delete;
  PROGRAM_TABLES& operator=(const PROGRAM_TABLES&) = delete;
};

// The font of member `member` (0 for a file of one font) of the file at
// path, opened into list; null when none opened. *opened: OpenFont's answer.
inline FONT* OpenFontMember(FONTLIST& list, const char* path, int32 member, int* opened = nullptr) {
  list.interactive = 0;
  list.collectionMembers = {member};
  const int answer = list.OpenFont(path, nullptr);
  if (opened) *opened = answer;
  return list.Count() > 0 ? list.CurrentFont() : nullptr;
}
