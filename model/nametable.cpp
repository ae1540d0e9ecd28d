#include "model/nametable.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "model/strings.h"
#include "platform/atomicfile.h"
#include "platform/folders.h"

NAMETABLE* g_nameTable = nullptr;
ALIASTABLE* g_aliasTable = nullptr;
constinit OWNED_GLOBAL<NAMETABLE> g_ownedNameTable{g_nameTable};
constinit OWNED_GLOBAL<ALIASTABLE> g_ownedAliasTable{g_aliasTable};

namespace {

const char kNameHeader[] = "%%KORVANE NAMETABLE";
const char kAliasHeader[] = "%%KORVANE ALIASES";
constexpr size_t kFirstLineLimit = 511;
constexpr size_t kLineLimit = 2047;
constexpr size_t kNameLimit = 511;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

bool StartsWith(std::string_view s, const char* prefix) {
  return s.compare(0, std::strlen(prefix), prefix) == 0;
}

int HexDigit(char c);

// A number in C integer syntax as strtoll with base 0 reads it: a sign,
// then 0x and hexadecimal digits, 0 and octal digits, or decimal digits.
// False when no digit follows. A value too large for any accepted range
// reads as -1.
bool ReadCInteger(const char* p, const char** end, long long* value) {
  const char* s = p;
  const bool negative = *s == '-';
  if (*s == '+' || *s == '-') ++s;
  int base = 10;
  if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X') && HexDigit(s[2]) >= 0) {
    base = 16;
    s += 2;
  } else if (s[0] == '0') {
    base = 8;
  }
  auto digit = [base](char c) {
    const int d = HexDigit(c);
    return d >= 0 && d < base ? d : -1;
  };
  if (digit(*s) < 0) return false;
  unsigned long long magnitude = 0;
  bool huge = false;
  for (int d; (d = digit(*s)) >= 0; ++s) {
    if (magnitude > (1ull << 58)) huge = true;
    else magnitude = magnitude * unsigned(base) + unsigned(d);
  }
  *value = huge ? -1 : negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
  *end = s;
  return true;
}

// A number in C integer syntax (decimal, 0x hexadecimal, 0 octal) and the
// name token after it, as the scanning format " %i %s" reads them from the
// line's text up to its first zero byte. The line is a view into the
// file's text: what follows it there (a line end, or the zero after the
// text) is no digit, so the number ends within it.
bool ParseNameLine(std::string_view line, long long* number, std::string_view* name) {
  const char* p = line.data();
  const char* e = p + line.size();
  if (const void* zero = std::memchr(p, 0, line.size())) e = static_cast<const char*>(zero);
  while (p < e && IsBlank(*p)) ++p;
  if (p == e) return false;
  const char* end;
  long long v;
  if (!ReadCInteger(p, &end, &v)) return false;
  p = end;
  while (p < e && IsBlank(*p)) ++p;
  const char* n = p;
  while (p < e && !IsBlank(*p)) ++p;
  if (p == n) return false;
  *number = v;
  *name = std::string_view(n, size_t(p - n));
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The first eight bytes of a name, zero-padded past its end, as one
// big-endian number: two keys order as strcmp orders those bytes (unsigned,
// the end before any character).
uint64_t NameKey(const char* name) {
  uint64_t key = 0;
  int k = 0;
  for (; k < 8 && name[k]; ++k) key = key << 8 | uint64_t(static_cast<unsigned char>(name[k]));
  // An empty name is all padding (a shift by the key's whole width is undefined).
  return k == 0 ? 0 : key << (8 * (8 - k));
}

}  // namespace

NAMEENTRY::NAMEENTRY(const char* glyphName, uint16 value, uint16 entryFlags)
    : unicode(value), flags(entryFlags) {
  SetString(&name, glyphName);
}

NAMEENTRY::NAMEENTRY(std::string_view glyphName, uint16 value, uint16 entryFlags)
    : name(DuplicateTrimmed(glyphName.data(), glyphName.size())), unicode(value), flags(entryFlags) {}

// ---- Finding the files ----

namespace {

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = x - 'A' + 'a';
    if (y >= 'A' && y <= 'Z') y = y - 'A' + 'a';
    if (x != y) return false;
  }
  return true;
}

// A name from the settings must name a file inside the folder, never a path.
bool PlainFileName(const char* name) {
  if (!name || !*name) return false;
  if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
  return !std::strpbrk(name, "/\\");
}

std::string FindInFolder(const std::string& folder, const std::string& name) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path exact = fs::path(folder) / name;
  if (fs::is_regular_file(exact, ec)) return exact.string();
  std::vector<std::string> matches;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string entry = it->path().filename().string();
    if (SameIgnoringCase(entry, name) && fs::is_regular_file(it->path(), ec))
      matches.push_back(it->path().string());
  }
  if (matches.empty()) return std::string();
  std::sort(matches.begin(), matches.end());
  return matches.front();
}

}  // namespace

std::string FindMappingFile(const char* fileName) {
  if (!PlainFileName(fileName)) return std::string();
  for (const std::string& root : {UserDataFolder(), ProgramFolder()}) {
    std::string found = FindInFolder(root + "mapping", fileName);
    if (!found.empty()) return found;
  }
  return std::string();
}

// ---- NAMETABLE ----

NAMETABLE::NAMETABLE() : unicodeIndex(new uint16[65536]) {
  NewIndexGeneration();
  entries.reserve(4096);
  std::fill(unicodeIndex.get(), unicodeIndex.get() + 65536, kNone);
}

void NAMETABLE::NewIndexGeneration() {
  static std::atomic<uint64_t> last{0};
  indexGeneration_ = ++last;
}

void NAMETABLE::Clear() {
  NewIndexGeneration();
  entries.clear();
  nameIndex.Clear();
  nameKeys_.clear();
  std::fill(std::begin(firstBytes), std::end(firstBytes), 0u);
  ClearUnicodeIndex();
}

void NAMETABLE::ClearUnicodeIndex() {
  // Only BuildIndexes writes values into it; empty, it stays so.
  if (!unicodesIndexed_) return;
  std::fill(unicodeIndex.get(), unicodeIndex.get() + 65536, kNone);
  unicodesIndexed_ = false;
}

void NAMETABLE::BuildIndexes() {
  NewIndexGeneration();
  ClearUnicodeIndex();
  nameIndex.Clear();
  nameKeys_.clear();
  std::fill(std::begin(firstBytes), std::end(firstBytes), 0u);
  const int32 n = std::min(int32(entries.size()), kMaxEntries);
  if (n == 0) return;
  // Every entry's index, in entry order, then sorted below.
  uint16* order = nameIndex.Append(nullptr, n);
  for (int32 i = 0; i < n; ++i) {
    const NAMEENTRY& e = entries[size_t(i)];
    if (!(e.flags & NAMEENTRY::kSecondary) && unicodeIndex[e.unicode] == kNone) {
      unicodeIndex[e.unicode] = uint16(i);
      unicodesIndexed_ = true;
    }
    order[i] = uint16(i);
    const unsigned char first = e.name ? static_cast<unsigned char>(e.name[0]) : 0;
    firstBytes[first >> 5] |= 1u << (first & 31);
  }
  // Sorted by strcmp. The first eight bytes of each name, zero-padded past
  // its end, are compared as one big-endian number first: that orders as
  // strcmp orders those bytes (unsigned, the end before any character), so
  // every comparison answers as strcmp would and the sort gives the same
  // order, without reaching into each name's own allocation for most.
  const NAMEENTRY* items = entries.data();
  std::vector<uint64_t> prefix(size_t(n), 0);
  for (int32 i = 0; i < n; ++i) prefix[size_t(i)] = NameKey(items[i].name ? items[i].name.get() : "");
  std::sort(nameIndex.items, nameIndex.items + nameIndex.count,
            [items, &prefix](uint16 a, uint16 b) {
              const uint64_t pa = prefix[a], pb = prefix[b];
              if (pa != pb) return pa < pb;
              // Equal first eight bytes: the names are equal when they end
              // within them, else the rest decides.
              if ((pa & 0xFF) == 0) return false;
              return std::strcmp(items[a].name.get() + 8, items[b].name.get() + 8) < 0;
            });
  nameKeys_ = std::move(prefix);
}

int NAMETABLE::CompareKeyed(const char* name, uint64_t key, uint16 e) const {
  const uint64_t other = nameKeys_[e];
  if (key != other) return key < other ? -1 : 1;
  // Equal first eight bytes: equal names when they end within them, else
  // the rest decides (both are longer than eight bytes then).
  if ((key & 0xFF) == 0) return 0;
  return std::strcmp(name + 8, entries[e].name.get() + 8);
}

bool NAMETABLE::Load(const char* fileName) {
  std::string path = FindMappingFile(fileName);
  if (path.empty()) {
    Clear();
    return false;
  }
  return LoadFromPath(path);
}

bool NAMETABLE::Save(const char* fileName) {
  if (!PlainFileName(fileName)) return false;
  std::string folder = UserDataFolder() + "mapping";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return SaveToPath(folder + "/" + fileName);
}

bool NAMETABLE::LoadFromPath(const std::string& path) {
  Clear();
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  // The file in one read, cut into lines in memory.
  std::string text;
  ReadWholeFile(f, &text);
  std::fclose(f);
  TEXTLINES lines(text);
  std::string_view line;
  bool overlong;
  if (!lines.Next(&line, kFirstLineLimit, &overlong) || !StartsWith(line, kNameHeader)) return false;
  long long number;
  std::string_view name;
  while (lines.Next(&line, kLineLimit, &overlong)) {
    if (overlong || line.empty() || line[0] == '%') continue;
    if (!ParseNameLine(line, &number, &name)) continue;
    if (number < 0 || number > 65535) continue;
    uint16 flags = 0;
    if (name[0] == '!') {
      flags = NAMEENTRY::kSecondary;
      name.remove_prefix(1);
    }
    if (name.empty() || name.size() > kNameLimit) continue;
    if (entries.size() >= size_t(kMaxEntries)) break;
    entries.emplace_back(name, uint16(number), flags);
  }
  BuildIndexes();
  return true;
}

bool NAMETABLE::SaveToPath(const std::string& path) {
  std::stable_sort(entries.begin(), entries.end(), [](const NAMEENTRY& a, const NAMEENTRY& b) {
    if (a.unicode != b.unicode) return a.unicode < b.unicode;
    return std::strcmp(a.name ? a.name.get() : "", b.name ? b.name.get() : "") < 0;
  });
  BuildIndexes();

  std::string text = std::string(kNameHeader) + "\n";
  for (const NAMEENTRY& e : entries) {
    if (!e.name) continue;
    char code[16];
    std::snprintf(code, sizeof code, "0x%.4X ", unsigned(e.unicode));
    text += code;
    if (e.flags & NAMEENTRY::kSecondary) text += '!';
    text += e.name.get();
    text += '\n';
  }
  return ATOMICFILE::WriteFile(path, text);
}

bool NAMETABLE::GetName(char* buffer, int32 value) const {
  if (value < 0 || value >= 0xFFFF || !buffer) return false;
  uint16 i = unicodeIndex[value];
  if (i == kNone || i >= entries.size() || !entries[i].name) {
    std::snprintf(buffer, kNameBufferSize, "uni%.4X", unsigned(value));
  } else {
    std::snprintf(buffer, kNameBufferSize, "%s", entries[i].name.get());
  }
  return true;
}

int32 NAMETABLE::FindName(const char* name) const {
  if (!name) return -1;
  const unsigned char first = static_cast<unsigned char>(name[0]);
  if (!(firstBytes[first >> 5] & (1u << (first & 31)))) return -1;
  // Each step compares as strcmp would, by the keys where they differ: the
  // search takes the same steps and finds the same entry.
  const bool keyed = KeysCover();
  const uint64_t key = keyed ? NameKey(name) : 0;
  int32 lo = 0, hi = nameIndex.count - 1;
  while (lo <= hi) {
    int32 mid = lo + (hi - lo) / 2;
    int32 e = nameIndex.items[mid];
    int c;
    if (keyed) {
      c = CompareKeyed(name, key, uint16(e));
    } else {
      const char* n = size_t(e) < entries.size() && entries[size_t(e)].name ? entries[size_t(e)].name.get() : "";
      c = std::strcmp(name, n);
    }
    if (c == 0) return e;
    if (c < 0) hi = mid - 1;
    else lo = mid + 1;
  }
  return -1;
}

void NAMETABLE::FindAllNamed(const char* name, std::vector<int32>* out) const {
  out->clear();
  if (!name || !*name) return;
  const unsigned char first = static_cast<unsigned char>(name[0]);
  if (!(firstBytes[first >> 5] & (1u << (first & 31)))) return;
  auto nameOf = [this](uint16 e) {
    return size_t(e) < entries.size() && entries[size_t(e)].name ? entries[size_t(e)].name.get() : "";
  };
  const uint16* begin = nameIndex.items;
  const uint16* end = begin + nameIndex.count;
  if (KeysCover()) {
    // The same run of equal names, found by the keys first.
    const uint64_t key = NameKey(name);
    const uint16* at = std::lower_bound(begin, end, name, [&](uint16 e, const char* n) {
      return CompareKeyed(n, key, e) > 0;
    });
    for (; at != end && CompareKeyed(name, key, *at) == 0; ++at) out->push_back(*at);
  } else {
    const uint16* at = std::lower_bound(
        begin, end, name, [&](uint16 e, const char* n) { return std::strcmp(nameOf(e), n) < 0; });
    for (; at != end && std::strcmp(nameOf(*at), name) == 0; ++at) out->push_back(*at);
  }
  std::sort(out->begin(), out->end());
}

int32 NAMETABLE::FindUnicode(const char* name) const {
  if (!name) return -1;
  int32 i = FindName(name);
  if (i >= 0) return entries[size_t(i)].unicode;
  if (std::strlen(name) < 7 || std::strncmp(name, "uni", 3) != 0) return -1;
  int32 v = 0, digits = 0;
  for (const char* p = name + 3; digits < 4; ++p, ++digits) {
    int d = HexDigit(*p);
    if (d < 0) break;
    v = v * 16 + d;
  }
  return digits ? v : -1;
}

// ---- ALIASTABLE ----

void ALIASTABLE::Clear() { pairs.clear(); }

bool ALIASTABLE::Load(const char* fileName) {
  std::string path = FindMappingFile(fileName);
  if (path.empty()) {
    Clear();
    return false;
  }
  return LoadFromPath(path);
}

bool ALIASTABLE::LoadFromPath(const std::string& path) {
  Clear();
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::string text;
  ReadWholeFile(f, &text);
  std::fclose(f);
  TEXTLINES lines(text);
  std::string line;
  bool overlong;
  if (!lines.Next(&line, kFirstLineLimit, &overlong) || !StartsWith(line, kAliasHeader)) return false;
  while (lines.Next(&line, kLineLimit, &overlong)) {
    if (overlong || line.empty() || line[0] == '%') continue;
    std::vector<std::string> tokens;
    size_t p = 0;
    while (p < line.size() && tokens.size() < 2) {
      while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) ++p;
      size_t s = p;
      while (p < line.size() && line[p] != ' ' && line[p] != '\t') ++p;
      if (p > s) tokens.emplace_back(line, s, p - s);
    }
    if (tokens.size() < 2) continue;
    PAIR pair;
    SetString(&pair.name, tokens[0].c_str());
    SetString(&pair.recipe, tokens[1].c_str());
    if (!pair.name || !pair.recipe) continue;
    pairs.push_back(std::move(pair));
  }
  return true;
}

int32 ALIASTABLE::Find(const char* name) const {
  if (!name) return -1;
  for (size_t i = 0; i < pairs.size(); ++i)
    if (pairs[i].name && std::strcmp(pairs[i].name.get(), name) == 0) return int32(i);
  return -1;
}

char* MakePlaceholderName(char* buffer, int32 code) {
  // Every slot of every encoding gets one: the four-digit codes without
  // the formatter.
  if (code >= 0 && code <= 9999) {
    buffer[0] = '_';
    for (int i = 4; i >= 1; --i, code /= 10) buffer[i] = char('0' + code % 10);
    buffer[5] = 0;
    return buffer;
  }
  std::snprintf(buffer, 16, "_%04d", int(code));
  return buffer;
}
