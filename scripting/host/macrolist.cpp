/*
 * Builds an in-memory catalogue of Python macro files found under a data root's macros/system
 * folder and answers lookups by index, category and rank. A rebuild clears the catalogue, then
 * passes each folder through ScanFolder, AddFile and MACRO_ENTRY::Load, so an entry joins only
 * after its text was read in full. Indexes are positions in the entries vector and hold only until
 * the next rebuild or clear. CountCategory and NextInCategory move one shared cursor, so only one
 * walk can be under way at a time.
 */
#include "scripting/host/macrolist.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "model/encoding.h"

namespace fs = std::filesystem;

MACRO_LIST g_macroList;

namespace {

// The file name without folder and extension, at most size characters.
void CopyStem(char* out, int size, const std::string& path) {
  const std::string stem = fs::path(path).stem().string();
  // The terminator lands at out[n], so the buffer needs size + 1 bytes: Load passes 254 for its
  // arrays of 255. A negative size counts as 0 and gives an empty string.
  const size_t n = std::min(stem.size(), size_t(size < 0 ? 0 : size));
  std::memcpy(out, stem.data(), n);
  out[n] = 0;
}

bool HasPyExtension(const std::string& name) {
  // The name must be longer than the extension, so a file called just ".py" does not count.
  return name.size() > 3 && strcasecmp(name.c_str() + name.size() - 3, ".py") == 0;
}

// The entries of a folder, by name (the file system's order differs from
// one system to the next).
std::vector<fs::directory_entry> SortedEntries(const fs::path& folder) {
  std::vector<fs::directory_entry> list;
  std::error_code ec;
  // The error_code overloads keep an unreadable folder from throwing; the list then holds what was
  // read before the error, perhaps nothing.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    list.push_back(*it);
  std::sort(list.begin(), list.end(), [](const fs::directory_entry& a, const fs::directory_entry& b) {
    return a.path().filename().string() < b.path().filename().string();
  });
  return list;
}

// The entry of a folder named like name without regard to case.
fs::path FindFolder(const fs::path& folder, const char* name) {
  std::error_code ec;
  // The exact spelling wins where a case-sensitive file system holds several; otherwise the first
  // match in sorted order is taken.
  if (fs::is_directory(folder / name, ec)) return folder / name;
  for (const fs::directory_entry& e : SortedEntries(folder))
    if (strcasecmp(e.path().filename().string().c_str(), name) == 0 && e.is_directory(ec))
      return e.path();
  return {};
}

}  // namespace

bool MACRO_ENTRY::Load(const std::string& path, int32 cat) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::string bytes;
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  // Nothing is stored in the entry before this point, so a read error leaves it unchanged.
  if (failed) return false;
  bytes.erase(std::remove(bytes.begin(), bytes.end(), '\r'), bytes.end());
  while (!bytes.empty() && uint8(bytes.back()) <= 32) bytes.pop_back();
  // A file of nothing but blanks thus becomes a single line feed.
  bytes.push_back('\n');
  text.reset(new char[bytes.size() + 1]);
  std::memcpy(text.get(), bytes.data(), bytes.size());
  text[bytes.size()] = 0;
  category = cat;
  // Opens the file a second time. The result can be ignored, because the title falls back to the
  // file name by itself.
  ReadMacroTitle(title, 254, path.c_str());
  CopyStem(name, 254, path);
  return true;
}

int ReadMacroTitle(char* title, int size, const char* path) {
  // The fallback goes in first, so each return of 0 below leaves a title in place.
  CopyStem(title, size, path);
  FILE* f = std::fopen(path, "r");
  if (!f) return 0;
  // fgets stores at most 253 characters here, so a longer first line is cut, and at most 247
  // remain after the six-character prefix.
  char line[254] = {};
  const bool read = std::fgets(line, sizeof line, f) != nullptr;
  std::fclose(f);
  if (!read) return 0;
  // A text read of the file: the line ends at its line feed, CR LF too.
  line[std::strcspn(line, "\r\n")] = 0;
  if (std::strncmp(line, "#KVM: ", 6) != 0) return 0;
  const char* rest = line + 6;
  const size_t n = std::min(std::strlen(rest), size_t(size < 0 ? 0 : size));
  std::memcpy(title, rest, n);
  title[n] = 0;
  return 1;
}

// Only the part before the first dot counts, and it may be a shortened form: for a category named
// "Tool", both "TOOL.py" and "too" would fit. The first match in table order wins.
int32 MacroCategoryOf(const char* name) {
  if (!name) return -1;
  const char* dot = std::strchr(name, '.');
  const size_t n = dot ? size_t(dot - name) : std::strlen(name);
  for (const MACRO_CATEGORY& c : kMacroCategories)
    if (std::strlen(c.name) >= n && strncasecmp(c.name, name, n) == 0) return c.id;
  return -1;
}

MACRO_LIST::MACRO_LIST() = default;

MACRO_LIST::~MACRO_LIST() { Clear(); }

void MACRO_LIST::Clear() {
  entries.clear();
  // Tool records hold catalogue indexes, which mean nothing once the entries are gone.
  ClearTools();
  cursor = 0;
}

void MACRO_LIST::ClearTools() {
  tools.clear();
}

void MACRO_LIST::AddTool(int32 index, const char* module) {
  tools.push_back(
      std::make_unique<MACRO_TOOLRECORD>(MACRO_TOOLRECORD{index, module ? module : ""}));
}

const MACRO_TOOLRECORD* MACRO_LIST::Tool(int32 i) const {
  return i >= 0 && i < ToolCount() ? tools[i].get() : nullptr;
}

void MACRO_LIST::Rebuild() {
  for (const std::string& root : DataRoots()) {
    fs::path macros = FindFolder(root, "macros");
    // Both folder levels must exist, so a root with macros but no system folder is passed over.
    // Roots are not merged: the first that qualifies supplies everything.
    if (!macros.empty() && !FindFolder(macros, "system").empty()) {
      RebuildFrom(root);
      return;
    }
  }
  // No root qualified; without this the former entries would stay.
  Clear();
}

void MACRO_LIST::RebuildFrom(const std::string& root) {
  Clear();
  fs::path macros = FindFolder(root, "macros");
  fs::path system = macros.empty() ? fs::path() : FindFolder(macros, "system");
  if (system.empty()) return;
  // The system folder itself, then each of its folders.
  ScanFolder(system.string(), ".");
  std::error_code ec;
  for (const fs::directory_entry& e : SortedEntries(system))
    if (e.is_directory(ec)) ScanFolder(system.string(), e.path().filename().string());
}

void MACRO_LIST::ScanFolder(const std::string& systemFolder, const std::string& folder) {
  const bool top = !folder.empty() && folder[0] == '.';
  int32 category = -1;
  if (!top) {
    category = MacroCategoryOf(folder.c_str());
    // A folder that stands for no category is skipped with all its files.
    if (category < 0) return;
  }
  // "." is the system folder itself; a folder whose name begins with a dot
  // sorts its files by their own names, as the system folder does.
  const fs::path dir = fs::path(systemFolder) / folder;
  std::error_code ec;
  for (const fs::directory_entry& e : SortedEntries(dir)) {
    const std::string name = e.path().filename().string();
    if (!HasPyExtension(name)) continue;
    AddFile(e.path().string(), top ? MacroCategoryOf(name.c_str()) : category);
  }
}

void MACRO_LIST::AddFile(const std::string& path, int32 category) {
  // Files in the system folder whose own name fits no category arrive here with -1 and are left
  // out.
  if (category < 0) return;
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return;
  auto entry = std::make_unique<MACRO_ENTRY>();
  if (!entry->Load(path, category)) return;
  entries.push_back(std::move(entry));
}

int32 MACRO_LIST::CountCategory(int32 category) {
  cursor = 0;
  int32 n = 0;
  for (const auto& e : entries)
    if (e->category == category) n++;
  return n;
}

int32 MACRO_LIST::NextInCategory(int32 category, bool fromStart) {
  if (fromStart) cursor = 0;
  // Returning cursor++ hands out the index found and steps past it. With categories 2, 5, 2 a walk
  // of category 2 gives 0, then 2, then -1.
  for (; cursor < Count(); cursor++)
    if (entries[cursor]->category == category) return cursor++;
  return -1;
}

int32 MACRO_LIST::FindInCategory(int32 category, int32 n) const {
  if (n < 0) return -1;
  // n drops only on a match, as the category is tested first. With categories 2, 5, 2 and n = 1
  // for category 2, index 0 takes n to 0 and index 2 is returned.
  for (int32 i = 0; i < Count(); i++)
    if (entries[i]->category == category && n-- == 0) return i;
  return -1;
}

int32 MACRO_LIST::RankInCategory(int32 category, int32 index) const {
  int32 n = 0;
  // Undoes FindInCategory when the entry at index is of the category: with 2, 5, 2, index 2 has
  // rank 1 in category 2. Without a match up to index the result is -1.
  for (int32 i = 0; i <= index && i < Count(); i++)
    if (entries[i]->category == category) n++;
  return n - 1;
}

const MACRO_ENTRY* MACRO_LIST::Entry(int32 index) const {
  return index >= 0 && index < Count() ? entries[index].get() : nullptr;
}
