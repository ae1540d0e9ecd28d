// The file-type table's look-ups and the file operations' questions.
#include "formats/native/fileops/fontfile.h"

#include <strings.h>
#include <cstdio>
#include <cstring>
#include "formats/native/tagstream.h"

namespace fileops {

HOOKS& Hooks() {
  // Built on the first call, so code that runs during static initialisation can already use it;
  // callers share and change this one object.
  static HOOKS hooks;
  return hooks;
}

}  // namespace fileops

const FontFileTypeRow* FindFileType(int32 type) {
  // Several rows can share a type and the first wins: kFilePFA gives the "pfa" row, not "ps" or
  // "t1". The all-masters types 20 and 21 have no row and give null.
  for (const auto& row : kFontFileTypes)
    if (row.type == type) return &row;
  return nullptr;
}

const FontFileTypeRow* FindFileTypeOf(const char* path) {
  if (!path) return nullptr;
  // The last dot of the whole path counts, even one in a folder name: "/a.b/font" yields "b/font",
  // which matches no row.
  const char* dot = std::strrchr(path, '.');
  if (!dot) return nullptr;
  for (const auto& row : kFontFileTypes)
    if (strcasecmp(dot + 1, row.extension) == 0) return &row;
  return nullptr;
}

int32 FONTFILES::GetFileType(const char* path) {
  const FontFileTypeRow* row = FindFileTypeOf(path);
  return row ? row->type : kFileUnknown;
}

namespace {

bool StartsWith(const unsigned char* bytes, size_t n, const char* text) {
  const size_t k = std::strlen(text);
  return n >= k && std::memcmp(bytes, text, k) == 0;
}

}  // namespace

int32 FileTypeOfContent(const char* path) {
  if (!path) return kFileUnknown;
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return kFileUnknown;
  unsigned char b[64] = {};
  const size_t n = std::fread(b, 1, sizeof b, f);
  std::fclose(f);
  if (n >= 4 && std::memcmp(b, qgf::kMagic, 4) == 0) return kFileNative;
  if (n >= 4 && std::memcmp(b, qgf::kQGAMagic, 4) == 0) return kFileQGA;
  if (n >= 2 && b[0] == 0x80 && b[1] == 0x01) return kFilePFB;
  if (StartsWith(b, n, "%!PS-AdobeFont") || StartsWith(b, n, "%!FontType1")) return kFilePFA;
  if (StartsWith(b, n, "%!PS-Adobe-3.0 Resource-CIDFont")) return kFileCID;
  if (StartsWith(b, n, "ttcf")) return kFileCollection;
  if (StartsWith(b, n, "OTTO")) return kFileOpenType;
  // Compared with memcmp because the tag starts with a zero byte: StartsWith takes its length from
  // strlen, would get 0 and match every file.
  static const unsigned char kVersion1[4] = {0x00, 0x01, 0x00, 0x00};
  if ((n >= 4 && std::memcmp(b, kVersion1, 4) == 0) || StartsWith(b, n, "true"))
    return kFileTrueType;
  return kFileUnknown;
}

const FontFileTypeRow* ReadableFileType(const char* path) {
  const FontFileTypeRow* byName = FindFileTypeOf(path);
  // A workspace is a script, which no header tells.
  if (byName && byName->reader == FileReader::kWorkspace) return byName;
  const FontFileTypeRow* byContent = FindFileType(FileTypeOfContent(path));
  // A missing file or an unrecognised header leaves the extension to decide, and the result is
  // null when that is unknown too.
  if (!byContent) return byName;
  // The extension's row keeps what it adds to a kind (PFA or PFB output,
  // the import flag of "tte").
  if (byName && byName->reader == byContent->reader) return byName;
  // Reached with no known extension or a different reader: Type 1 binary data in "x.ttf" gets the
  // "pfb" row.
  return byContent;
}
