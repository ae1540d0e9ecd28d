#include "model/encoding.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "model/nametable.h"
#include "model/strings.h"
#include "platform/atomicfile.h"
#include "platform/folders.h"

namespace {

const char kHeader[] = "%%KORVANE ENCODING: ";
constexpr size_t kHeaderLineLimit = 254;  // catalogue: first line
constexpr size_t kFirstLineLimit = 512;   // Load: first line, ignored
constexpr size_t kLineLimit = 511;

// Bytes up to 32 compared as signed chars: blanks, control characters and
// every byte from 0x80 up.
bool IsSkippable(char c) { return static_cast<signed char>(c) <= 32; }

struct Catalogue {
  std::vector<ENCODINGFILE> entries;
};

Catalogue& TheCatalogue() {
  static Catalogue c;
  return c;
}

// The names each encoding file gave, by code ("" for an empty slot), kept
// for the life of the process with the file's text, so that a file is
// parsed once; a file whose text has changed since is parsed again.
struct PARSEDFILE {
  std::string text;
  std::vector<std::string> names;
  // The name table's answers for the names, as UpdateUnicodes looks them
  // up, made while the table had the index `generation`: for each code the
  // entry FindName gives its name, or -1 and the value FindUnicode gives a
  // name the table lacks (-1 for an empty slot too).
  const NAMETABLE* table = nullptr;
  uint64_t generation = 0;
  std::vector<int32> entry, value;
};

struct PARSEDFILES {
  std::mutex lock;
  std::unordered_map<std::string, PARSEDFILE> byPath;
};

PARSEDFILES& ParsedFiles() {
  static PARSEDFILES files;
  return files;
}

// ENCODING::UpdateUnicodes for an encoding holding a parsed file's names.
// The table's answers are kept with the file: while the table's index stays
// as it was, a name's entry gives its value as the entry stands now, and a
// name the table lacks the value it was given, without a search.
void UpdateUnicodesOfParsed(ENCODING* encoding, PARSEDFILE* parsed) {
  const NAMETABLE* table = g_nameTable;
  if (!table) {
    encoding->UpdateUnicodes();
    return;
  }
  const int32 n = encoding->Count();
  const bool kept = parsed->table == table && parsed->generation == table->IndexGeneration() &&
                    parsed->entry.size() == size_t(n) && parsed->value.size() == size_t(n);
  if (!kept) {
    parsed->table = table;
    parsed->generation = table->IndexGeneration();
    parsed->entry.assign(size_t(n), -1);
    parsed->value.assign(size_t(n), -1);
  }
  EXARRAY<int16>& unicodes = encoding->unicodes;
  if (n < unicodes.count) unicodes.RemoveAt(n, unicodes.count, true);
  if (n > 0) unicodes.At(n - 1);
  for (int32 i = 0; i < n; ++i) {
    const char* name = encoding->slots[size_t(i)].get();
    int32 u = -1;
    if (name) {
      int32 e = parsed->entry[size_t(i)];
      if (!kept) {
        e = table->FindName(name);
        if (e >= 0) parsed->entry[size_t(i)] = e;
        else parsed->value[size_t(i)] = table->FindUnicode(name);
      }
      if (e < 0) u = parsed->value[size_t(i)];
      else if (size_t(e) < table->entries.size()) u = table->entries[size_t(e)].unicode;
      else u = table->FindUnicode(name);  // entries dropped behind the index's back
    }
    unicodes.items[i] = static_cast<int16>(static_cast<uint16>(u < 0 ? 0xFFFF : u));
  }
}

}  // namespace

namespace {

// The files of FindDataFiles in its order; with firstOnly, no more than
// the first.
std::vector<std::string> DataFiles(const std::string& root, const char* folder,
                                   const char* extension, bool firstOnly) {
  std::vector<std::string> found;
  auto join = [](const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    return a.back() == '/' ? a + b : a + "/" + b;
  };
  auto listDir = [](const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return names;
    while (dirent* e = readdir(d)) names.push_back(e->d_name);
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
  };
  std::string dir;
  for (const std::string& n : listDir(root)) {
    if (strcasecmp(n.c_str(), folder) == 0) {
      dir = join(root, n);
      break;
    }
  }
  if (dir.empty()) return found;
  size_t extLen = std::strlen(extension);
  for (const std::string& n : listDir(dir)) {
    if (n.size() <= extLen || strcasecmp(n.c_str() + n.size() - extLen, extension) != 0) continue;
    std::string path = join(dir, n);
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    found.push_back(path);
    if (firstOnly) break;
  }
  return found;
}

}  // namespace

std::vector<std::string> FindDataFiles(const std::string& root, const char* folder,
                                       const char* extension) {
  return DataFiles(root, folder, extension, false);
}

bool HasDataFiles(const std::string& root, const char* folder, const char* extension) {
  return !DataFiles(root, folder, extension, true).empty();
}

std::vector<std::string> DataRoots() { return {UserDataFolder(), ProgramFolder()}; }

// ---- ENCODING ----

ENCODING::ENCODING() : slots(kBaseCodes) { unicodes.fill = -1; }

void ENCODING::Reset() {
  slots.clear();
  slots.resize(kBaseCodes);
  unicodes.Clear();
}

void ENCODING::FillPlaceholders() {
  char buffer[16];
  for (size_t i = 0; i < slots.size(); ++i)
    if (!slots[i]) SetString(&slots[i], MakePlaceholderName(buffer, int32(i)));
}

void ENCODING::UpdateUnicodes() {
  const int32 n = Count();
  if (n < unicodes.count) unicodes.RemoveAt(n, unicodes.count, true);
  if (n > 0) unicodes.At(n - 1);
  if (!g_nameTable) return;
  for (int32 i = 0; i < n; ++i) {
    const char* name = slots[size_t(i)].get();
    int32 u = name ? g_nameTable->FindUnicode(name) : -1;
    unicodes.items[i] = static_cast<int16>(static_cast<uint16>(u < 0 ? 0xFFFF : u));
  }
}

void ENCODING::SetName(int32 code, const char* name) {
  if (code < 0) return;
  if (size_t(code) >= slots.size()) slots.resize(size_t(code) + 1);
  SetString(&slots[size_t(code)], name);
}

std::vector<const char*> ENCODING::Names() const {
  std::vector<const char*> names;
  names.reserve(slots.size());
  for (const std::unique_ptr<char[]>& slot : slots) names.push_back(slot.get());
  return names;
}

bool ENCODING::Load(const char* path) {
  Reset();
  std::FILE* f = path ? std::fopen(path, "rb") : nullptr;
  const bool opened = f != nullptr;
  std::string text;
  if (opened) {
    ReadWholeFile(f, &text);
    std::fclose(f);
    PARSEDFILES& parsed = ParsedFiles();
    std::lock_guard<std::mutex> hold(parsed.lock);
    const auto it = parsed.byPath.find(path);
    if (it != parsed.byPath.end() && it->second.text == text) {
      const std::vector<std::string>& names = it->second.names;
      if (names.size() > slots.size()) slots.resize(names.size());
      for (size_t code = 0; code < names.size(); ++code)
        if (!names[code].empty()) SetName(int32(code), names[code].c_str());
      UpdateUnicodesOfParsed(this, &it->second);
      return true;
    }
  }
  FillPlaceholders();
  if (opened) {
    // Names already in the encoding, so that each line is checked in
    // constant time (a file may list 65,536 codes).
    std::unordered_set<std::string> names;
    for (const std::unique_ptr<char[]>& slot : slots)
      if (slot) names.insert(slot.get());

    TEXTLINES lines(text);
    std::string line;
    bool overlong;
    lines.Next(&line, kFirstLineLimit, &overlong);  // the header, not checked
    long long running = 0;
    while (lines.Next(&line, kLineLimit, &overlong)) {
      if (overlong || line.empty() || line[0] == '%') continue;
      size_t p = 0;
      while (p < line.size() && IsSkippable(line[p])) ++p;
      if (p == line.size()) continue;
      const char* seps = " \t,;";
      // Tokens as strtok finds them: runs of separators between them.
      size_t nameEnd = line.find_first_of(seps, p);
      std::string name = line.substr(p, nameEnd == std::string::npos ? std::string::npos
                                                                       : nameEnd - p);
      long long code = running;
      if (nameEnd != std::string::npos) {
        size_t t = line.find_first_not_of(seps, nameEnd);
        if (t != std::string::npos) {
          size_t tEnd = line.find_first_of(seps, t);
          std::string token = line.substr(t, tEnd == std::string::npos ? std::string::npos
                                                                      : tEnd - t);
          const char* s = token.c_str();
          char* end;
          errno = 0;
          long long v = std::strtoll(s, &end, 0);
          if (end != s) {
            code = v;
            if (code > running) running = code;
          }
        }
      }
      if (name.empty() || code < 0 || code > kMaxCode) continue;
      // An explicit code below the running one still goes to the running
      // code, which may itself lie past the last code.
      if (running < 0 || running > kMaxCode) continue;
      if (names.count(name)) continue;
      // The placeholder this name replaces is free for a later line.
      if (const char* old = GetName(static_cast<int32>(running))) names.erase(old);
      SetName(static_cast<int32>(running), name.c_str());
      names.insert(name);
      ++running;
    }
    PARSEDFILE entry;
    entry.text = std::move(text);
    entry.names.reserve(slots.size());
    for (const std::unique_ptr<char[]>& slot : slots) entry.names.emplace_back(slot ? slot.get() : "");
    PARSEDFILES& parsed = ParsedFiles();
    std::lock_guard<std::mutex> hold(parsed.lock);
    PARSEDFILE& kept = parsed.byPath[path] = std::move(entry);
    UpdateUnicodesOfParsed(this, &kept);
    return true;
  }
  UpdateUnicodes();
  return true;
}

bool ENCODING::Save(const char* path, int32 number, const char* name) const {
  if (!path || !*path) return false;
  std::string text = kHeader + std::to_string(number) + "; " + (name ? name : "") + "\n";
  for (size_t i = 0; i < slots.size(); ++i)
    if (slots[i]) text += std::string(slots[i].get()) + " " + std::to_string(i) + "\n";
  return ATOMICFILE::WriteFile(path, text);
}

bool ENCODING::FindName(const char* name, int32* slot) const {
  int32 skip = slot ? *slot : -1;
  if (slot) *slot = -1;
  if (!name) return false;
  for (int32 i = 0; i < Count(); ++i) {
    const char* have = slots[size_t(i)].get();
    if (i == skip || !have) continue;
    if (std::strcmp(have, name) == 0) {
      if (slot) *slot = i;
      return true;
    }
  }
  return false;
}

ENCODING_INDEX::ENCODING_INDEX(const ENCODING* encoding) {
  if (!encoding) return;
  first_.reserve(encoding->slots.size());
  for (int32 i = 0; i < encoding->Count(); ++i)
    if (const char* name = encoding->slots[size_t(i)].get()) first_.emplace(name, i);  // the first stays
}

int32 ENCODING_INDEX::Find(const char* name) const {
  if (!name) return -1;
  const auto it = first_.find(name);
  return it == first_.end() ? -1 : it->second;
}

bool ENCODING::HasName(const char* name) const {
  int32 slot = -1;
  return FindName(name, &slot);
}

const char* ENCODING::GetName(int32 code) const {
  if (code < 0 || code >= Count()) return nullptr;
  return slots[size_t(code)].get();
}

bool ENCODING::Assign(const ENCODING* other) {
  if (!other) return false;
  if (other == this) {
    // Keep the first 256 names.
    if (slots.size() > size_t(kBaseCodes)) slots.resize(kBaseCodes);
    FillPlaceholders();
    return true;
  }
  Reset();
  for (int32 i = 0; i < kBaseCodes && i < other->Count(); ++i)
    SetString(&slots[size_t(i)], other->slots[size_t(i)].get());
  FillPlaceholders();
  return true;
}

// ---- ENCODINGLIST ----

int32 ENCODINGLIST::Count() { return int32(TheCatalogue().entries.size()); }

const ENCODINGFILE* ENCODINGLIST::Entry(int32 index) {
  std::vector<ENCODINGFILE>& e = TheCatalogue().entries;
  return index >= 0 && size_t(index) < e.size() ? &e[size_t(index)] : nullptr;
}

void ENCODINGLIST::Clear() { TheCatalogue().entries.clear(); }

bool ENCODINGLIST::AddFile(const char* path) {
  if (!path) return false;
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  std::string line;
  bool overlong;
  bool any = ReadTextLine(f, &line, kHeaderLineLimit, &overlong);
  std::fclose(f);
  const size_t prefix = sizeof kHeader - 1;
  if (!any || line.compare(0, prefix, kHeader) != 0) return false;
  size_t semi = line.find(';', prefix);
  if (semi == std::string::npos) return false;

  // The number as "%d" reads it: blanks, a sign, digits; 0 when none.
  std::string numberText = line.substr(prefix, semi - prefix);
  const char* s = numberText.c_str();
  while (*s == ' ' || *s == '\t') ++s;
  char* end;
  errno = 0;
  long long v = std::strtoll(s, &end, 10);
  if (end == s) v = 0;
  if (v > INT32_MAX) v = INT32_MAX;
  if (v < INT32_MIN) v = INT32_MIN;

  size_t p = semi + 1;
  while (p < line.size() && IsSkippable(line[p])) ++p;

  ENCODINGFILE entry;
  SetString(&entry.name, line.c_str() + p);
  SetString(&entry.path, path);
  entry.number = static_cast<int32>(v);
  TheCatalogue().entries.push_back(std::move(entry));
  return true;
}

bool ENCODINGLIST::Scan(const std::vector<std::string>& dataRoots) {
  Clear();
  bool anyFile = false;
  for (const std::string& root : dataRoots) {
    for (const std::string& path : FindDataFiles(root, "encoding", ".enc")) {
      anyFile = true;
      AddFile(path.c_str());
    }
  }
  if (!anyFile) return false;
  std::vector<ENCODINGFILE>& e = TheCatalogue().entries;
  // Byte-wise by name; a missing name sorts as an empty one. Stable, so the
  // user's folder stays ahead of the shipped one for equal names.
  std::stable_sort(e.begin(), e.end(), [](const ENCODINGFILE& a, const ENCODINGFILE& b) {
    return std::strcmp(a.name ? a.name.get() : "", b.name ? b.name.get() : "") < 0;  // unsigned bytes
  });
  return true;
}

bool ENCODINGLIST::Scan() { return Scan(DataRoots()); }

bool ENCODINGLIST::LoadByNumber(ENCODING* encoding, int32 number, bool resetWhenMissing) {
  if (!encoding) return false;
  for (const ENCODINGFILE& entry : TheCatalogue().entries) {
    if (entry.number == number) {
      encoding->Load(entry.path.get());
      return true;
    }
  }
  if (resetWhenMissing) {
    encoding->Reset();
    encoding->FillPlaceholders();
    encoding->UpdateUnicodes();
  }
  return false;
}
