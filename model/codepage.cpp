/*
 * Maps character codes to Unicode values through built-in tables and code page files, and keeps a
 * list of named Unicode ranges. One process-wide record holds both lists. Loading code pages only
 * notes the roots: the first query reads the header lines and sorts the pages, and a page's codes
 * are read when its table is first asked for. Indexes and table pointers therefore hold only until
 * the code pages are loaded again or freed. Ranges are read at once, each load replacing the
 * earlier ones.
 */
#include "model/codepage.h"

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "model/encoding.h"
#include "model/strings.h"

namespace {

const uint16 kBuiltin[kBuiltinEncodingTables][CODEPAGE::kTableWords] = {
#include "model/codepage_builtin.inc"
};

const char kCodepageHeader[] = "%%KORVANE CODEPAGE: ";
const char kRangesHeader[] = "%%KORVANE UNICODE RANGES";
constexpr size_t kLineLimit = 254;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// One integer in C syntax after optional white space, as " %i" reads it.
bool ReadInt(const char** p, long long* value) {
  const char* s = *p;
  while (IsSpace(*s)) ++s;
  char* end;
  errno = 0;
  // Base 0 takes decimal, 0x hexadecimal and leading-zero octal, so 65, 0x41 and 0101 are the same
  // code. On success the caller's pointer moves past the number, ready for the next field.
  long long v = std::strtoll(s, &end, 0);
  if (end == s) return false;
  *value = v;
  *p = end;
  return true;
}

// size must be at least 1. A longer name is cut to size - 1 bytes and ended with a zero: an
// 80-byte field keeps 79.
void CopyName(char* dst, size_t size, const char* src) {
  size_t n = std::strlen(src);
  if (n > size - 1) n = size - 1;
  std::memcpy(dst, src, n);
  dst[n] = 0;
}

// Both indexes are positions in the sorted list, -1 while no such page is known. While pending is
// set, pendingRoots has yet to be read into codepages.
struct Lists {
  std::vector<std::unique_ptr<CODEPAGE>> codepages;
  EXARRAY<URANGE> ranges;
  int symbolIndex = -1;
  int macIndex = -1;
  // Code page files are read when a code page is first asked for: most
  // fonts never need one, and reading them all costs more than opening a
  // font.
  std::vector<std::string> pendingRoots;
  bool pending = false;
};

Lists& TheLists() {
  static Lists l;
  return l;
}

std::string Lower(const char* s) {
  std::string r(s, strnlen(s, 256));
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return r;
}

bool StartsWith(const std::string& s, const char* prefix) {
  return s.compare(0, std::strlen(prefix), prefix) == 0;
}

// Windows code pages first, 1252 the first of them; then the other "ms"
// code pages; then the rest, each group in byte-wise order.
bool CodepageBefore(const CODEPAGE* a, const CODEPAGE* b) {
  std::string x = Lower(a->name), y = Lower(b->name);
  bool xw = StartsWith(x, "ms windows"), yw = StartsWith(y, "ms windows");
  if (xw != yw) return xw;
  if (xw) {
    // 1252 anywhere in a Windows name moves it to the front, so MS Windows 1252 precedes MS
    // Windows 1250, which would otherwise sort first.
    bool x1252 = x.find("1252") != std::string::npos;
    bool y1252 = y.find("1252") != std::string::npos;
    if (x1252 != y1252) return x1252;
  }
  bool xm = StartsWith(x, "ms"), ym = StartsWith(y, "ms");
  if (xm != ym) return xm;
  return std::strcmp(x.c_str(), y.c_str()) < 0;
}

}  // namespace

const uint16* BuiltinEncodingTable(int index) {
  if (index < 0 || index >= kBuiltinEncodingTables) return nullptr;
  return kBuiltin[index];
}

// ---- CODEPAGE ----

CODEPAGE::CODEPAGE() {
  std::memset(name, 0, sizeof name);
  std::fill(base, base + kTableWords - 1, uint16(0xFFFF));
  base[kTableWords - 1] = 0;
}

const uint16* CODEPAGE::Table(int highByte) const {
  // Single-byte codes live in base, so high byte 0 needs no search. A high byte without a page
  // yields base too, a case that Lookup has to tell apart.
  if (highByte > 0)
    for (const std::unique_ptr<uint16[]>& page : pages)
      if (page[0] == highByte) return page.get();
  return base;
}

uint16 CODEPAGE::Lookup(int32 code) const {
  if (code < 0 || code > 0xFFFF) return 0xFFFF;
  const uint16* t = Table(code >> 8);
  // Here base came back for want of a page, and its entries belong to codes up to 0xFF: without
  // this test 0x8141 would be answered as 0x41. With a page for 0x81 the value is that page's
  // entry 0x42.
  if (t == base && code > 0xFF) return 0xFFFF;
  return t[1 + (code & 0xFF)];
}

bool CODEPAGE::Read(const char* path) { return ReadHeader(path) && ReadBody(); }

bool CODEPAGE::ReadHeader(const char* path) {
  std::memset(name, 0, sizeof name);
  pages.clear();
  file.clear();
  bodyPending = false;
  std::FILE* f = path ? std::fopen(path, "rb") : nullptr;
  if (!f) return false;
  std::string line;
  bool overlong;
  const size_t prefix = sizeof kCodepageHeader - 1;
  // The name is what follows the first semicolon after the fixed prefix; a header without a
  // semicolon is refused.
  const bool good = ReadTextLine(f, &line, kLineLimit, &overlong) &&
                    line.compare(0, prefix, kCodepageHeader) == 0 &&
                    line.find(';', prefix) != std::string::npos;
  std::fclose(f);
  if (!good) return false;
  size_t p = line.find(';', prefix) + 1;
  while (p < line.size() && static_cast<signed char>(line[p]) <= 32) ++p;
  CopyName(name, sizeof name, line.c_str() + p);
  std::fill(base, base + kTableWords - 1, uint16(0xFFFF));
  base[0] = 0xFFFF;
  file = path;
  bodyPending = true;
  return true;
}

bool CODEPAGE::ReadBody() {
  if (!bodyPending) return true;
  // Cleared before the file is opened, so a file that has gone is not tried again at each look-up.
  bodyPending = false;
  std::FILE* f = std::fopen(file.c_str(), "rb");
  // A file gone since its header was read leaves a page without characters.
  if (!f) return false;
  std::string line;
  bool overlong;
  ReadTextLine(f, &line, kLineLimit, &overlong);  // the header, read before
  // The page of each high byte, so that a large double-byte file is read in
  // linear time.
  uint16* pageOf[256] = {};
  while (ReadTextLine(f, &line, kLineLimit, &overlong)) {
    if (overlong || line.empty() || line[0] == '%' || line[0] == '#') continue;
    const char* s = line.c_str();
    long long code, value;
    if (!ReadInt(&s, &code) || !ReadInt(&s, &value)) continue;
    // A negative value passes, since -1 marks a code without a character. Values beyond 16 bits
    // and codes outside 0 to 65535 drop the line.
    if (value >= 65536 || code < 0 || code > 65535) continue;
    uint16 v = static_cast<uint16>(static_cast<unsigned long long>(value));  // -1 gives 0xFFFF
    if (code <= 0xFF) {
      base[1 + code] = v;
      continue;
    }
    int high = int(code >> 8);
    if (!pageOf[high]) {
      std::unique_ptr<uint16[]> page(new uint16[kPageWords]);
      std::fill(page.get(), page.get() + kPageWords, uint16(0xFFFF));
      page[0] = uint16(high);
      // The raw pointer stays good after the move below: the vector takes over the array without
      // relocating it.
      pageOf[high] = page.get();
      pages.push_back(std::move(page));
    }
    pageOf[high][1 + (code & 0xFF)] = v;
  }
  std::fclose(f);
  return true;
}

// ---- The code page list ----

void FreeCodepages() {
  // Drops a pending read as well, so a later query finds an empty list and does not read the old
  // roots.
  Lists& l = TheLists();
  l.codepages.clear();
  l.symbolIndex = l.macIndex = -1;
  l.pending = false;
  l.pendingRoots.clear();
}

namespace {

// The code page list, read from the roots given last when it is first used.
Lists& Codepages() {
  Lists& l = TheLists();
  if (!l.pending) return l;
  l.pending = false;
  for (const std::string& root : l.pendingRoots) {
    for (const std::string& path : FindDataFiles(root, "codepage", ".cpg")) {
      auto cp = std::make_unique<CODEPAGE>();
      if (cp->ReadHeader(path.c_str())) l.codepages.push_back(std::move(cp));
    }
  }
  l.pendingRoots.clear();
  std::stable_sort(l.codepages.begin(), l.codepages.end(),
                   [](const std::unique_ptr<CODEPAGE>& a, const std::unique_ptr<CODEPAGE>& b) {
                     return CodepageBefore(a.get(), b.get());
                   });
  // Positions are taken only now, because sorting changes them. Pages of equal name keep their
  // reading order, and the last of them gives the index.
  for (size_t i = 0; i < l.codepages.size(); ++i) {
    if (strcasecmp(l.codepages[i]->name, "MS Windows Symbol") == 0) l.symbolIndex = int(i);
    if (strcasecmp(l.codepages[i]->name, "MacOS Roman") == 0) l.macIndex = int(i);
  }
  return l;
}

}  // namespace

bool LoadCodepages(const std::vector<std::string>& dataRoots) {
  // The old list goes even when the new roots hold no file, so false also means an empty list.
  FreeCodepages();
  bool anyFile = false;
  // Only whether there are any: the list itself is read on first use.
  for (const std::string& root : dataRoots)
    if (!anyFile && HasDataFiles(root, "codepage", ".cpg")) anyFile = true;
  if (!anyFile) return false;
  Lists& l = TheLists();
  l.pendingRoots = dataRoots;
  l.pending = true;
  return true;
}

bool LoadCodepages() { return LoadCodepages(DataRoots()); }

int CodepageCount() { return int(Codepages().codepages.size()); }

const char* CodepageName(int index) {
  Lists& l = Codepages();
  return index >= 0 && size_t(index) < l.codepages.size() ? l.codepages[size_t(index)]->name : nullptr;
}

const uint16* CodepageTable(int index, int highByte) {
  Lists& l = Codepages();
  if (index < 0 || size_t(index) >= l.codepages.size()) return nullptr;
  CODEPAGE* cp = l.codepages[size_t(index)].get();
  // Does nothing once the codes are in. The result is not needed: a page whose file has gone
  // answers 0xFFFF for its codes.
  cp->ReadBody();
  return cp->Table(highByte);
}

int SymbolCodepageIndex() { return Codepages().symbolIndex; }
int MacRomanCodepageIndex() { return Codepages().macIndex; }

// ---- Unicode ranges ----

bool LoadUnicodeRanges(const std::string& path) {
  EXARRAY<URANGE>& ranges = TheLists().ranges;
  // Cleared before the file is opened, so a failed load leaves no ranges.
  ranges.Clear();
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::string line;
  bool overlong;
  if (!ReadTextLine(f, &line, kLineLimit, &overlong) ||
      line.compare(0, sizeof kRangesHeader - 1, kRangesHeader) != 0) {
    std::fclose(f);
    return false;
  }
  while (ReadTextLine(f, &line, kLineLimit, &overlong)) {
    if (overlong || line.empty() || line[0] == '%') continue;
    // Fields as strtok finds them: runs of commas separate them.
    std::vector<std::string> fields;
    size_t p = 0;
    // At most three fields are taken, and the name ends at the next comma: 0x20,,0x7E,Basic,Latin
    // gives 0x20, 0x7E and Basic.
    while (fields.size() < 3) {
      p = line.find_first_not_of(',', p);
      if (p == std::string::npos) break;
      size_t e = line.find(',', p);
      fields.push_back(line.substr(p, e == std::string::npos ? std::string::npos : e - p));
      if (e == std::string::npos) break;
      p = e;
    }
    if (fields.size() < 2) continue;
    long long first = 0, last = 0;
    const char* s = fields[0].c_str();
    // An unreadable bound counts as 0, so a line with an unreadable last value survives only if
    // its range starts at 0.
    if (!ReadInt(&s, &first)) first = 0;
    s = fields[1].c_str();
    if (!ReadInt(&s, &last)) last = 0;
    if (first < 0 || first > 65535 || last < 0 || last > 65535 || last < first) continue;
    URANGE r;
    r.first = uint16(first);
    r.last = uint16(last);
    if (fields.size() > 2) CopyName(r.name, sizeof r.name, fields[2].c_str());
    // Room doubles, so that a long file is not copied once per few lines.
    if (ranges.count == ranges.capacity) ranges.Reserve(std::max<int32>(64, ranges.count));
    ranges.Append(&r, 1);
  }
  std::fclose(f);
  return true;
}

bool LoadUnicodeRangesFile(const char* fileName) {
  if (!fileName || !*fileName || std::strchr(fileName, '/') || std::strchr(fileName, '\\') ||
      std::strcmp(fileName, ".") == 0 || std::strcmp(fileName, "..") == 0) {
    TheLists().ranges.Clear();
    return false;
  }
  for (const std::string& root : DataRoots()) {
    for (const std::string& path : FindDataFiles(root, "data", "")) {
      size_t slash = path.rfind('/');
      // The first match in root order decides: if its first line is wrong the result is false, and
      // later roots are not tried.
      if (strcasecmp(path.c_str() + slash + 1, fileName) == 0) return LoadUnicodeRanges(path);
    }
  }
  TheLists().ranges.Clear();
  return false;
}

int UnicodeRangeCount() { return TheLists().ranges.count; }

const URANGE* UnicodeRange(int index) {
  EXARRAY<URANGE>& r = TheLists().ranges;
  return index >= 0 && index < r.count ? &r.items[index] : nullptr;
}
