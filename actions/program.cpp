// Transformation program files.
#include "actions/program.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>

#include "platform/atomicfile.h"
#include "platform/folders.h"

std::vector<std::unique_ptr<ACTION_BASE>> ProgramActions;

namespace {

constexpr char kHeader[] = "%%KORVANE TRANSFORMATION: ";
constexpr size_t kHeaderLength = sizeof kHeader - 1;  // 26

// One line without its end (LF, CR LF); at most kMaxLine characters, the
// rest of a longer line dropped. False at the end of the file with nothing
// read.
bool ReadLine(std::FILE* f, std::string* out) {
  out->clear();
  int c;
  bool any = false;
  while ((c = std::fgetc(f)) != EOF) {
    any = true;
    if (c == '\n') break;
    if (out->size() < size_t(CTransform::kMaxLine)) out->push_back(static_cast<char>(c));
  }
  if (!out->empty() && out->back() == '\r') out->pop_back();
  return any;
}

// Opens the file and checks its header line; null when either fails.
std::FILE* OpenChecked(const std::string& path, std::string* name) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return nullptr;
  std::string line;
  if (!ReadLine(f, &line) || line.compare(0, kHeaderLength, kHeader) != 0 ||
      line.size() < kHeaderLength) {
    std::fclose(f);
    return nullptr;
  }
  if (name) *name = line.substr(kHeaderLength);
  return f;
}

void ClearProgram() {
  for (const auto& a : ProgramActions)
    if (a) a->HidePage();
  ProgramActions.clear();
}

}  // namespace

void FreeProgram() { ClearProgram(); }

int CTransform::ReadProgramName(const std::string& path, std::string* name) {
  std::FILE* f = OpenChecked(path, name);
  if (!f) return 0;
  std::fclose(f);
  return 1;
}

int CTransform::ReadProgram(const std::string& path, std::string* name) {
  std::string title;
  std::FILE* f = OpenChecked(path, &title);
  if (!f) return 0;
  if (name) *name = title;
  ClearProgram();
  std::string line;
  for (;;) {
    if (!ReadLine(f, &line)) line.clear();
    if (line.compare(0, 5, "%%END") == 0) break;
    const size_t colon = line.find(':');
    if (colon == std::string::npos) break;
    // A decimal integer after leading blanks.
    size_t p = 0;
    while (p < colon && (line[p] == ' ' || line[p] == '\t')) ++p;
    const size_t start = p;
    if (p < colon && (line[p] == '-' || line[p] == '+')) ++p;
    if (p >= colon || !std::isdigit(static_cast<unsigned char>(line[p]))) break;
    long id = std::strtol(line.c_str() + start, nullptr, 10);
    if (id >= kActionCount) break;
    std::unique_ptr<ACTION_BASE> made(CreateAction(static_cast<int>(id), ProgramOwner()));
    if (!made) break;
    made->ParseParameters(line.c_str() + colon + 1);
    ProgramActions.push_back(std::move(made));
    ProgramLineAdded(ProgramActions.back()->Description());
  }
  std::fclose(f);
  return 1;
}

int CTransform::WriteProgram(const std::string& path, const std::string& name) {
  std::string text = kHeader + name + "\r\n";
  for (const auto& a : ProgramActions) {
    if (!a) continue;
    text += std::to_string(a->type) + " : " + a->FormatParameters() + "\r\n";
  }
  text += "%%END\r\n";
  ATOMICFILE out(path);
  if (!out.IsOpen()) return 0;
  if (!out.Write(text.data(), text.size())) return 0;
  return out.Commit() ? 1 : 0;
}

std::vector<REGISTERED_PROGRAM> ListProgramsIn(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::filesystem::path& p = it->path();
    if (p.extension() == ".prg" && it->is_regular_file(ec)) files.push_back(p.filename().string());
  }
  std::sort(files.begin(), files.end());
  std::vector<REGISTERED_PROGRAM> out;
  for (const std::string& file : files) {
    REGISTERED_PROGRAM r;
    r.path = WithTrailingSlash(folder) + file;
    if (CTransform::ReadProgramName(r.path, &r.name)) out.push_back(r);
  }
  return out;
}

std::vector<REGISTERED_PROGRAM> ListRegisteredPrograms() {
  std::vector<REGISTERED_PROGRAM> out = ListProgramsIn(UserDataFolder() + "programs/");
  std::set<std::string> seen;
  for (const REGISTERED_PROGRAM& r : out) seen.insert(std::filesystem::path(r.path).filename().string());
  for (const REGISTERED_PROGRAM& r : ListProgramsIn(ProgramFolder() + "programs/"))
    if (!seen.count(std::filesystem::path(r.path).filename().string())) out.push_back(r);
  return out;
}
