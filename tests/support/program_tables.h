// For the command-line tools of the tests and benchmarks: the program's data
// tables as the editor loads them at start-up (PROGRAM_TABLES); and a font
// file opened as the editor opens one without asking.
#pragma once

#include <string>

#include "session/fontlist.h"
#include "formats/native/fileops/programtables.h"
#include "model/font.h"

// The font of member `member` (0 for a file of one font) of the file at
// path, opened into list; null when none opened. *opened: OpenFont's answer.
inline FONT* OpenFontMember(FONTLIST& list, const char* path, int32 member, int* opened = nullptr) {
  list.interactive = 0;
  list.collectionMembers = {member};
  const int answer = list.OpenFont(path, nullptr);
  if (opened) *opened = answer;
  return list.Count() > 0 ? list.CurrentFont() : nullptr;
}
