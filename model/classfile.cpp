#include "model/classfile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "model/font.h"
#include "model/strings.h"
#include "platform/atomicfile.h"

bool WriteClassFile(const FONT& font, const std::string& path, int* error) {
  std::string text;
  for (int32 i = 0; i < int32(font.classes.size()); ++i) {
    const char* line = font.classes[i].get();
    if (!line) continue;
    text += line;
    text += "\r\n";
  }
  int err = 0;
  bool ok = ATOMICFILE::WriteFile(path, text, &err);
  if (error) *error = ok ? 0 : (err ? err : EIO);
  return ok;
}

// True when the line holds a ':' after its first character with no space
// before that colon.
static bool IsClassLine(const char* line, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (line[i] == ' ') return false;
    if (line[i] == ':' && i > 0) return true;
  }
  return false;
}

int32 AppendClassLines(FONT* font, const std::string& bytes) {
  if (!font) return 0;
  int32 added = 0;
  size_t start = 0;
  while (start <= bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    const char* line = bytes.data() + start;
    size_t n = end - start;
    if (n > 0 && IsClassLine(line, n)) {
      // Compared unsigned: bytes 0x80..0xFF are letters in code page 1252.
      while (n > 0 && static_cast<uint8>(line[n - 1]) <= 0x20) --n;
      // A zero byte would cut the stored text short; such a line is kept up
      // to it, as a C string holds it.
      std::string kept(line, n);
      kept.resize(std::strlen(kept.c_str()));
      if (!kept.empty() && IsClassLine(kept.data(), kept.size())) {
        if (std::unique_ptr<char[]> text = DuplicateTrimmed(kept.c_str())) {
          font->classes.push_back(std::move(text));
          ++added;
        }
      }
    }
    start = end + 1;
  }
  return added;
}

int32 ReadClassFile(FONT* font, const std::string& path, bool append, int* error) {
  if (error) *error = 0;
  if (!font) return -1;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    if (error) *error = errno;
    return -1;
  }
  std::string bytes;
  char buffer[65536];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
  bool failed = std::ferror(file) != 0;
  int readError = errno;
  std::fclose(file);
  if (failed) {
    if (error) *error = readError ? readError : EIO;
    return -1;
  }
  if (!append) {
    font->classes.clear();
  }
  int32 added = AppendClassLines(font, bytes);
  if (!bytes.empty()) font->modified = 1;
  return added;
}
