#include "model/strings.h"

#include <glob.h>
#include <sys/stat.h>

#include <cstring>

std::unique_ptr<char[]> DuplicateTrimmed(const char* text) {
  if (!text) return nullptr;
  return DuplicateTrimmed(text, std::strlen(text));
}

std::unique_ptr<char[]> DuplicateTrimmed(const char* text, size_t n) {
  if (!text) return nullptr;
  while (n > 0 && static_cast<unsigned char>(text[n - 1]) < 32) --n;
  if (n == 0) return nullptr;
  std::unique_ptr<char[]> copy(new char[n + 1]);
  std::memcpy(copy.get(), text, n);
  copy[n] = 0;
  return copy;
}

const char* SetString(std::unique_ptr<char[]>* field, const char* text) {
  if (!field) return nullptr;
  *field = DuplicateTrimmed(text);  // the copy is made before the old text goes
  return field->get();
}

namespace {

// The first entry that matches path, with the meaning of the Windows
// wildcard search: only * and ? are wildcards (brackets and backslashes are
// plain characters) and names beginning with a period are matched too.
// Returns -1 when nothing matches, else 1 for a directory and 0 for anything
// else. Matches come sorted by name, so "first" is stable.
int FirstMatchIsDirectory(const char* path) {
  if (!path || !*path) return -1;
  std::string pattern;
  for (const char* p = path; *p; ++p) {
    if (*p == '[') pattern += "[[]";
    else pattern += *p;
  }
  glob_t g{};
  int rc = glob(pattern.c_str(), GLOB_NOESCAPE | GLOB_PERIOD, nullptr, &g);
  int result = -1;
  if (rc == 0 && g.gl_pathc > 0) {
    struct stat st;
    result = (stat(g.gl_pathv[0], &st) == 0 && S_ISDIR(st.st_mode)) ? 1 : 0;
  }
  globfree(&g);
  return result;
}

}  // namespace

int IsDirectory(const char* path) { return FirstMatchIsDirectory(path) == 1 ? 1 : 0; }

int IsFile(const char* path) { return FirstMatchIsDirectory(path) == 0 ? 1 : 0; }

void StripBlanks(std::string& text) {
  std::string kept;
  for (char c : text)
    if (static_cast<signed char>(c) > 32) kept += c;
  text = kept;
}

int EndsInOpenToken(const char* text) {
  if (!text) return 0;
  size_t n = std::strlen(text);
  if (n == 0 || text[n - 1] == ' ') return 0;
  size_t i = n;
  while (i > 0 && text[i - 1] != '/' && text[i - 1] != '\\') --i;
  if (i == 0) return 0;
  char c = text[i - 1];
  size_t run = 0;
  while (i > 0 && text[i - 1] == c) --i, ++run;
  return run % 2 == 1 ? 1 : 0;
}

bool ReadTextLine(std::FILE* f, std::string* line, size_t limit, bool* overlong) {
  line->clear();
  *overlong = false;
  int c;
  bool any = false;
  while ((c = std::fgetc(f)) != EOF) {
    any = true;
    if (c == '\n') break;
    if (line->size() <= limit) line->push_back(char(c));
    else *overlong = true;
  }
  if (!line->empty() && line->back() == '\r') line->pop_back();
  if (line->size() > limit) {
    line->resize(limit);
    *overlong = true;
  }
  return any;
}

void ReadWholeFile(std::FILE* f, std::string* text) {
  text->clear();
  char buffer[16384];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text->append(buffer, n);
}

bool TEXTLINES::Next(std::string* line, size_t limit, bool* overlong) {
  std::string_view view;
  const bool more = Next(&view, limit, overlong);
  line->assign(view.data(), view.size());
  return more;
}

bool TEXTLINES::Next(std::string_view* line, size_t limit, bool* overlong) {
  *line = std::string_view();
  *overlong = false;
  if (p_ == end_) return false;
  const char* eol = static_cast<const char*>(std::memchr(p_, '\n', size_t(end_ - p_)));
  const size_t n = size_t((eol ? eol : end_) - p_);
  // What ReadTextLine keeps: limit + 1 characters at most, less a final
  // carriage return among them, then cut to the limit.
  size_t kept = n < limit + 1 ? n : limit + 1;
  if (n > kept) *overlong = true;
  if (kept > 0 && p_[kept - 1] == '\r') --kept;
  if (kept > limit) {
    kept = limit;
    *overlong = true;
  }
  *line = std::string_view(p_, kept);
  p_ = eol ? eol + 1 : end_;
  return true;
}

int32 ValueOfUniName(const char* name) {
  if (!name) return -1;
  const char* digits = nullptr;
  const size_t n = std::strlen(name);
  if (n == 7 && std::strncmp(name, "uni", 3) == 0) digits = name + 3;
  else if (n == 5 && name[0] == 'u') digits = name + 1;
  if (!digits) return -1;
  int32 v = 0;
  for (int i = 0; i < 4; ++i) {
    const char c = digits[i];
    const int d = c >= '0' && c <= '9'   ? c - '0'
                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                         : -1;
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  return v;
}
