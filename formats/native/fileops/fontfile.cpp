// The file-type table's look-ups.
#include "formats/native/fileops/fontfile.h"

#include <strings.h>
#include <cstring>
#include "formats/native/fileops/fontlist.h"

const FontFileTypeRow* FindFileType(int32 type) {
  for (const auto& row : kFontFileTypes)
    if (row.type == type) return &row;
  return nullptr;
}

const FontFileTypeRow* FindFileTypeOf(const char* path) {
  if (!path) return nullptr;
  const char* dot = std::strrchr(path, '.');
  if (!dot) return nullptr;
  for (const auto& row : kFontFileTypes)
    if (strcasecmp(dot + 1, row.extension) == 0) return &row;
  return nullptr;
}

int32 FONTLIST::GetFileType(const char* path) {
  const FontFileTypeRow* row = FindFileTypeOf(path);
  return row ? row->type : kFileUnknown;
}
