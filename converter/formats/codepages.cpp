/*
 * Loads the converter's data files into objects that live for the whole run, and answers lookups
 * on them. LoadConverterTables drives this: it fills the encoding tables, the glyph-name list and
 * the code-page list, then turns the code-page names in the settings into list positions. The
 * loaders share the small line and word readers below and skip data lines they can't parse. The
 * marking functions set a flag on entries of the shared code-page list, which ListMarkedCodepages
 * reads back. Marks add up until ClearCodepageMarks runs, and positions hold only until the list
 * is loaded, sorted or cleared again.
 */
#include "converter/formats/codepages.h"

#include <dirent.h>
#include <sys/stat.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "converter/app/settings.h"
#include "formats/truetype/ttf_cmap.h"
#include "model/strings.h"
#include "platform/folders.h"

namespace cvt {

namespace {

// A function-local static exists from its first use, whatever the start-up order of other files.
// Empty means that no override is set.
std::string& FilesFolderOverride() {
  static std::string folder;
  return folder;
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string FolderOr(const std::string& folder) {
  return folder.empty() ? ConverterFilesFolder() : WithTrailingSlash(folder);
}

// The folder's files whose name ends in ext (ignoring case), sorted.
std::vector<std::string> FilesWithExtension(const std::string& folder, const char* ext) {
  std::vector<std::string> names;
  // A folder that can't be opened gives an empty list, which the loaders treat like a folder
  // without matching files.
  if (DIR* d = opendir(folder.c_str())) {
    const size_t n = std::strlen(ext);
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      // The strict size test leaves out a file called just ".enc" and keeps the pointer inside the
      // name.
      if (name.size() > n && strcasecmp(name.c_str() + name.size() - n, ext) == 0) names.push_back(name);
    }
    closedir(d);
  }
  // readdir promises no order. Sorting makes runs repeatable and decides which file wins when two
  // carry the same encoding number.
  std::sort(names.begin(), names.end());
  return names;
}

// A line of at most 255 characters (the rest is dropped); false at the end.
bool ReadLine(std::FILE* f, std::string* line) {
  bool overlong = false;
  return ReadTextLine(f, line, 255, &overlong);
}

// " %i": optional blanks, then a C integer (decimal, 0x hex or 0 octal).
bool ReadInt(const char** p, int32* value) {
  const char* s = *p;
  while (*s == ' ' || *s == '\t') s++;
  char* end = nullptr;
  // Base 0 lets the text choose the notation: "0x41" gives 65, "010" gives 8 and "65" gives 65.
  const long v = std::strtol(s, &end, 0);
  // Nothing was parsed, so *p and *value stay as they were.
  if (end == s) return false;
  *value = int32(v);
  *p = end;
  return true;
}

// "%s": the next word.
bool ReadWord(const char** p, std::string* word) {
  // The uint8 casts matter: where char is signed, bytes above 127 are negative, and isspace is
  // undefined for them.
  const char* s = *p;
  while (*s && std::isspace(uint8(*s))) s++;
  const char* b = s;
  while (*s && !std::isspace(uint8(*s))) s++;
  if (s == b) return false;
  word->assign(b, s);
  *p = s;
  return true;
}

// The cut at 256 bytes means that CodepageBefore treats names as equal when they differ only after
// that.
std::string Lower(const std::string& s) {
  std::string out = s.substr(0, 256);
  for (char& c : out) c = char(std::tolower(uint8(c)));
  return out;
}

}  // namespace

std::string ConverterFilesFolder() {
  if (!FilesFolderOverride().empty()) return FilesFolderOverride();
  // "files" beside the program file itself (the build copies it there),
  // then beside the program folder, else the data folder of a source tree.
  std::error_code ec;
  // With an error code the call doesn't throw. When the link can't be read, control falls through
  // to ExecutableFolder.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec && IsFolder((exe.parent_path() / "files").string()))
    return WithTrailingSlash((exe.parent_path() / "files").string());
  const std::string base = ExecutableFolder();
  if (IsFolder(base + "files")) return base + "files/";
  return base;
}

void SetConverterFilesFolder(const std::string& folder) {
  // The slash is added here because ConverterFilesFolder hands the override out unchanged and its
  // result must end with one.
  FilesFolderOverride() = folder.empty() ? std::string() : WithTrailingSlash(folder);
}

// Only names are compared, so this finds folders as well as files; callers that need a folder test
// the result with IsFolder. The result has no trailing slash.
std::string FindFileNoCase(const std::string& folder, const std::string& name) {
  const std::string dir = WithTrailingSlash(folder);
  std::vector<std::string> hits;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (strcasecmp(e->d_name, name.c_str()) == 0) hits.push_back(e->d_name);
    closedir(d);
  }
  if (hits.empty()) return {};
  // A case-sensitive file system can hold several spellings. The smallest in byte order wins, so
  // "ENCODING" is taken before "encoding".
  std::sort(hits.begin(), hits.end());
  return dir + hits.front();
}

// ---- Standard encodings ----

void STANDARD_ENCODINGS::Free() {
  for (auto& t : tables) t.reset();
  status = -1;
}

// The number is returned as the header gives it, without a range check; LoadEncodings does that. A
// file that can't be opened also gives 0 and leaves the table untouched.
int32 ReadEncodingFile(const std::string& path, STANDARD_ENCODINGS::TABLE* table) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return 0;
  table->assign(256, ENCODING_ENTRY{});
  std::string line;
  int32 number = 0;
  // sizeof counts the closing zero byte, hence the "- 1" wherever the header length is used.
  static const char kHeader[] = "%%KORVANE ENCODING: ";
  if (ReadLine(f, &line) && line.compare(0, sizeof kHeader - 1, kHeader) == 0) {
    const char* p = line.c_str() + sizeof kHeader - 1;
    int32 n;
    if (ReadInt(&p, &n)) {
      while (*p == ' ') p++;
      // The number counts only when a semicolon follows it: "2 ;" gives 2, while "2 x" leaves 0
      // and the file is refused.
      if (*p == ';') number = n;
    }
  }
  if (number == 0) {
    std::fclose(f);
    return 0;
  }
  while (ReadLine(f, &line)) {
    if (!line.empty() && line[0] == '%') continue;
    const char* p = line.c_str();
    std::string name;
    int32 code;
    // The name comes first here: "A 65" fills entry 65. A later line for the same code replaces
    // the earlier one.
    if (!ReadWord(&p, &name) || !ReadInt(&p, &code)) continue;
    // Names longer than the 63 characters of the format are skipped.
    if (code < 0 || code > 255 || name.size() > 63) continue;
    (*table)[size_t(code)] = ENCODING_ENTRY{code, 0, name};
  }
  std::fclose(f);
  return number;
}

bool LoadEncodings(STANDARD_ENCODINGS& encodings, const std::string& folder) {
  // Freeing first also sets status to -1, so every early return below reports the tables as not
  // loaded.
  encodings.Free();
  const std::string base = FolderOr(folder);
  const std::string dir = FindFileNoCase(base, "encoding");
  if (dir.empty() || !IsFolder(dir)) return false;
  for (const std::string& name : FilesWithExtension(dir, ".enc")) {
    auto table = std::make_unique<STANDARD_ENCODINGS::TABLE>();
    const int32 number = ReadEncodingFile(dir + "/" + name, table.get());
    if (number < 1 || number > STANDARD_ENCODINGS::kCount) continue;
    // Files arrive in name order, so of two files with the same number the later name stays.
    encodings.tables[number - 1] = std::move(table);
  }
  // One missing number fails the load. The tables that were read remain reachable through Get, but
  // status stays -1.
  for (const auto& t : encodings.tables)
    if (!t) return false;
  encodings.status = 0;
  return true;
}

// ---- Glyph-name list ----

void GLYPH_NAME_LIST::Free() {
  records_.clear();
  byName_.clear();
  byValue_.clear();
}

bool GLYPH_NAME_LIST::Load(const std::string& folder) {
  Free();
  // Free doesn't touch status, so it is reset here before the first possible failure.
  status = -1;
  const std::string mapping = FindFileNoCase(FolderOr(folder), "mapping");
  const std::string path = mapping.empty() ? std::string() : FindFileNoCase(mapping, "standard.nam");
  if (path.empty()) return false;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::string line;
  if (!ReadLine(f, &line) || line.compare(0, 19, "%%KORVANE NAMETABLE") != 0) {
    std::fclose(f);
    return false;
  }
  while (ReadLine(f, &line)) {
    if (!line.empty() && line[0] == '%') continue;
    const char* p = line.c_str();
    int32 value;
    std::string name;
    // The value comes first here, the reverse of the encoding files.
    if (!ReadInt(&p, &value) || !ReadWord(&p, &name)) continue;
    // The shared table marks a value's secondary names with "!"; they are
    // names all the same.
    if (name.size() > 1 && name[0] == '!') name.erase(0, 1);
    // Trailing underscores (after the first character) become byte 1.
    for (size_t i = name.size(); i > 1 && name[i - 1] == '_'; i--) name[i - 1] = '\x01';
    // At this point the word "A__" has become "A" followed by two bytes of 1, while a lone "_" is
    // unchanged.
    records_.push_back(GLYPH_NAME_RECORD{value, name});
  }
  std::fclose(f);
  // The pointers are taken only after the last push_back, because growth of records_ moves the
  // records. Adding a record later would mean rebuilding both indexes.
  for (const GLYPH_NAME_RECORD& r : records_) {
    byName_.push_back(&r);
    byValue_.push_back(&r);
  }
  // A stable sort keeps records of the same name in file order, so FindByName returns the one that
  // came first in the file.
  std::stable_sort(byName_.begin(), byName_.end(), [](const auto* a, const auto* b) {
    return std::strcmp(a->name.c_str(), b->name.c_str()) < 0;  // unsigned bytes
  });
  // Stable for the same reason: FindByValue returns the earliest line among several names for one
  // value.
  std::stable_sort(byValue_.begin(), byValue_.end(),
                   [](const auto* a, const auto* b) { return a->value < b->value; });
  status = 0;
  return true;
}

namespace {

// equal_range compares record with key and key with record, hence two overloads. Both must use the
// strcmp order that sorted byName_, or the search breaks.
struct BY_NAME {
  bool operator()(const GLYPH_NAME_RECORD* a, const char* b) const { return std::strcmp(a->name.c_str(), b) < 0; }
  bool operator()(const char* a, const GLYPH_NAME_RECORD* b) const { return std::strcmp(a, b->name.c_str()) < 0; }
};

}  // namespace

std::pair<const GLYPH_NAME_RECORD* const*, const GLYPH_NAME_RECORD* const*>
GLYPH_NAME_LIST::FindAllByName(const char* name) const {
  auto range = std::equal_range(byName_.begin(), byName_.end(), name, BY_NAME{});
  return {byName_.data() + (range.first - byName_.begin()),
          byName_.data() + (range.second - byName_.begin())};
}

const GLYPH_NAME_RECORD* GLYPH_NAME_LIST::FindByName(const char* name) const {
  auto range = FindAllByName(name);
  return range.first == range.second ? nullptr : *range.first;
}

const GLYPH_NAME_RECORD* GLYPH_NAME_LIST::FindByValue(int32 value) const {
  // The search lands on the first record not below value. The test after it rejects a larger
  // neighbour, as when 66 is found for a missing 65.
  auto it = std::lower_bound(byValue_.begin(), byValue_.end(), value,
                             [](const auto* a, int32 v) { return a->value < v; });
  return it != byValue_.end() && (*it)->value == value ? *it : nullptr;
}

// ---- Code pages ----

uint32 CodepageKindOfName(const std::string& name) {
  // The order is tied to the CPG_KIND_* values, since the index plus 1 is returned: MacOS 1, MS
  // Windows 2, Symbol 3.
  static const char* const kPrefixes[] = {"MacOS", "MS Windows", "Symbol (No"};
  for (uint32 i = 0; i < 3; i++) {
    const size_t n = std::strlen(kPrefixes[i]);
    // A bare prefix isn't enough: "MacOS" alone is CPG_KIND_OTHER, while "macos roman" is
    // CPG_KIND_MAC.
    if (name.size() > n && strncasecmp(name.c_str(), kPrefixes[i], n) == 0) return i + 1;
  }
  return CPG_KIND_OTHER;
}

void CODEPAGE::Clear() {
  flags = count = 0;
  table.clear();
  macScript = macLanguage = defaultMark = 0;
  name.clear();
}

void CODEPAGE::Assign(const CODEPAGE& other) { *this = other; }

// The members are all values, so the copy shares nothing with the original. Flags are copied too,
// marks included.
std::unique_ptr<CODEPAGE> CODEPAGE::Clone() const { return std::make_unique<CODEPAGE>(*this); }

std::unique_ptr<CODEPAGE> CODEPAGE::Remap(const CODEPAGE& other, uint32 n) const {
  // Both count and the real table size are tested, because the loops below index both tables up to
  // n - 1.
  if (count < n || other.count < n || table.size() < n || other.table.size() < n) return nullptr;
  auto out = std::make_unique<CODEPAGE>();
  out->count = n;
  out->table.assign(n, 0);
  for (uint32 i = 0; i < n; i++) {
    const uint32 value = other.table[i];
    // The lowest matching code wins. If code 200 of other has the value 233 and this table first
    // has 233 at code 130, entry 200 becomes 130.
    for (uint32 c = 0; c < n; c++)
      if (table[c] == value) {
        out->table[i] = c;
        break;
      }
  }
  return out;
}

bool CODEPAGE::ReadFile(const std::string& path) {
  Clear();
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  // There are always 256 entries; codes that the file doesn't list keep the value 0.
  count = 256;
  table.assign(256, 0);
  std::string line;
  static const char kHeader[] = "%%KORVANE CODEPAGE: ";
  size_t semicolon = std::string::npos;
  if (!ReadLine(f, &line) || line.compare(0, sizeof kHeader - 1, kHeader) != 0 ||
      (semicolon = line.find(';', sizeof kHeader - 1)) == std::string::npos) {
    std::fclose(f);
    Clear();
    return false;
  }
  // The name starts after any blanks behind the semicolon and ends before the first control
  // character, so inner spaces stay.
  size_t b = semicolon + 1;
  while (b < line.size() && uint8(line[b]) <= 32) b++;
  size_t e = b;
  while (e < line.size() && uint8(line[e]) >= 32) e++;
  name = line.substr(b, e - b);
  flags = CodepageKindOfName(name);
  while (ReadLine(f, &line)) {
    // A "%" anywhere keeps the line from being read as data, even behind two numbers. Only the
    // first one is checked for a following "!".
    const size_t percent = line.find('%');
    if (percent != std::string::npos) {
      if (percent + 1 < line.size() && line[percent + 1] == '!') {
        int s = 0, l = 0;
        // Both numbers must parse; otherwise both fields go back to 0, even if an earlier line had
        // set them.
        if (std::sscanf(line.c_str() + percent + 1, "!Macintosh Script:%i, Language:%i", &s, &l) == 2) {
          macScript = s;
          macLanguage = l;
        } else {
          macScript = macLanguage = 0;
        }
      }
      continue;
    }
    const char* p = line.c_str();
    int32 code, value;
    if (!ReadInt(&p, &code) || !ReadInt(&p, &value)) continue;
    if (code < 0 || code > 255) continue;
    // The line "0x80 0x20AC" stores 8364 at entry 128.
    table[size_t(code)] = uint32(value);
  }
  std::fclose(f);
  // These comparisons are exact, including case, unlike the prefix test that sets the kind.
  defaultMark = name == "MS Windows 1252 Latin 1" ? 1 : name == "MacOS Roman" ? 2 : 0;
  return true;
}

std::vector<std::unique_ptr<CODEPAGE>>& CodepageList() {
  static std::vector<std::unique_ptr<CODEPAGE>> list;
  return list;
}

// Ranks come first, then lower-cased text: "MS Windows 1252 Latin 1" has rank 0, other "MS
// Windows" names 1, further names starting with "ms" 2, and "MacOS Roman" 3.
bool CodepageBefore(const std::string& a, const std::string& b) {
  const std::string la = Lower(a), lb = Lower(b);
  auto rank = [](const std::string& s) {
    if (s.compare(0, 10, "ms windows") == 0) return s.find("1252") != std::string::npos ? 0 : 1;
    if (s.compare(0, 2, "ms") == 0) return 2;
    return 3;
  };
  const int ra = rank(la), rb = rank(lb);
  if (ra != rb) return ra < rb;
  return std::strcmp(la.c_str(), lb.c_str()) < 0;
}

void SortCodepages(std::vector<std::unique_ptr<CODEPAGE>>& list) {
  std::stable_sort(list.begin(), list.end(),
                   [](const auto& a, const auto& b) { return CodepageBefore(a->name, b->name); });
}

bool LoadCodepageFiles(const std::string& folder) {
  auto& list = CodepageList();
  // Destroys the old code pages, so pointers to them and positions kept from an earlier load are
  // no longer valid.
  list.clear();
  const std::string dir = FindFileNoCase(FolderOr(folder), "codepage");
  if (dir.empty() || !IsFolder(dir)) return false;
  for (const std::string& name : FilesWithExtension(dir, ".cpg")) {
    auto cp = std::make_unique<CODEPAGE>();
    // A refused file is passed over and doesn't fail the load.
    if (!cp->ReadFile(dir + "/" + name)) continue;
    list.push_back(std::move(cp));
  }
  SortCodepages(list);
  return !list.empty();
}

void FreeCodepageList() { CodepageList().clear(); }

// The match is exact, including case. Of equal names the first in list order is found.
int32 FindCodepage(const std::string& name) {
  const auto& list = CodepageList();
  for (size_t i = 0; i < list.size(); i++)
    if (list[i]->name == name) return int32(i);
  return -1;
}

void ClearCodepageMarks() {
  for (auto& cp : CodepageList()) cp->flags &= ~uint32(CPG_SUPPORTED);
}

namespace {

// Tests just the codes from 128 up, so the lower half of a code page has no influence. The result
// counts pages that pass in this call; older marks are left in place.
template <typename REACHES>
int32 MarkCodepages(REACHES reaches) {
  int32 marked = 0;
  for (auto& cp : CodepageList()) {
    int n = 0;
    for (uint32 c = 128; c < 256 && c < cp->table.size(); c++)
      if (reaches(cp->table[c])) n++;
    // The limit is three quarters of the 128 upper codes: 96 reachable values mark the page, 95
    // don't.
    if (n >= 96) {
      cp->flags |= CPG_SUPPORTED;
      marked++;
    }
  }
  return marked;
}

}  // namespace

// Glyph 0 is the missing glyph in TrueType, so it doesn't count as reached.
int32 MarkCodepagesFromCmap(const TTcmapSubtable& subtable) {
  return MarkCodepages([&](uint32 u) { return subtable.GlyphOf(u) != 0; });
}

// Values beyond the end of coverage count as not covered, so a short vector is allowed.
int32 MarkCodepagesFromCoverage(const std::vector<uint16>& coverage) {
  return MarkCodepages([&](uint32 u) { return u < coverage.size() && coverage[u] != 0; });
}

void ListMarkedCodepages(std::vector<uint16>* list) {
  list->clear();
  const auto& cps = CodepageList();
  for (size_t i = 0; i < cps.size(); i++)
    if (cps[i]->Supported()) list->push_back(uint16(i));
}

bool CmapReachesPastLatin(const TTcmapSubtable& subtable) {
  // Stops at the first hit; a subtable without one costs 61184 lookups.
  for (uint32 u = 256; u <= 61439; u++)
    if (subtable.GlyphOf(u) != 0) return true;
  return false;
}

STANDARD_ENCODINGS& StandardEncodings() {
  static STANDARD_ENCODINGS encodings;
  return encodings;
}

GLYPH_NAME_LIST& GlyphNameList() {
  static GLYPH_NAME_LIST list;
  return list;
}

bool LoadConverterTables(const std::string& folder) {
  // Both results are stored before they are combined, so a failure of the encodings doesn't keep
  // the names from loading.
  const bool encodings = LoadEncodings(StandardEncodings(), folder);
  const bool names = GlyphNameList().Load(folder);
  // Must run before the lookups below, which search the list in its sorted order.
  LoadCodepageFiles(folder);
  // An empty or unknown name gives -1. The settings must hold their names before this function is
  // called.
  auto index = [](const std::string& name) { return name.empty() ? -1 : FindCodepage(name); };
  g_converterSettings.PCCodepageIndex = index(g_converterSettings.PCCodepage);
  g_converterSettings.MacCodepageIndex = index(g_converterSettings.MacCodepage);
  return encodings && names;
}

}  // namespace cvt
