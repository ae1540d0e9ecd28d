// Helpers of the TrueType object-model tests: running the fontTools oracles
// and making small fonts in memory.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "formats/truetype/ttf_file.h"
#include "formats/truetype/ttf_font.h"
#include "tests/support/process.h"
#include "tests/support/system_files.h"

namespace ttftest {

namespace fs = std::filesystem;

// Runs a program from an argument list (tests/support/process.h); returns
// its exit code, its output and errors appended to `out`.
inline int RunProgram(const std::vector<std::string>& args, std::string* out) {
  const testproc::RESULT r = testproc::Run(args, testproc::STDERR::kMerged);
  out->append(r.out);
  return r.status;
}

inline std::string Script(const char* name) {
  return std::string(KORVANE_SOURCE_DIR) + "/tests/formats/truetype/" + name;
}

inline std::string Fixture(const char* name) {
  return std::string(KORVANE_TEST_DATA) + "/truetype/" + name;
}

inline fs::path TempPath(const std::string& name) {
  fs::path dir = fs::path(KORVANE_BUILD_DIR) / "ttf_tests";
  fs::create_directories(dir);
  return dir / name;
}

// fontTools' reading of a file (ttf_dump.py), as lines; empty on failure with
// the report in `*report`.
inline std::vector<std::string> Dump(const fs::path& file, std::string* report) {
  std::string out;
  const int rc = RunProgram({sysfiles::kPython, Script("ttf_dump.py"), file.string()}, &out);
  if (rc != 0) {
    *report = out;
    return {};
  }
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The dump line that starts with `prefix` + " ", without the prefix.
inline std::string Line(const std::vector<std::string>& lines, const std::string& prefix) {
  for (const std::string& l : lines)
    if (l.rfind(prefix + " ", 0) == 0) return l.substr(prefix.size() + 1);
  return "(none)";
}

inline std::vector<uint8> ReadFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::vector<uint8>(std::istreambuf_iterator<char>(f), {});
}

// Writes `font` to `path` through the buffered stream; the font's error, or
// -1 when closing failed.
inline int32 WriteFont(TTF& font, const fs::path& path) {
  TTF_FILE_BUFFERED f(path.c_str(), TTF_OPEN_CREATE);
  font.WriteTo(&f);
  const int32 e = font.error;
  if (f.Close() != 0 && e == 0) return -1;
  return e;
}

}  // namespace ttftest
