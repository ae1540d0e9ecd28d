// Runs the outside tools the Type 1 tests check against (t1utils, fontTools
// through Python) with the tests' one runner (tests/support/process.h), and
// scratch files for them. A missing tool makes the calling test fail.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/process.h"

namespace oracle {

using RESULT = testproc::RESULT;

// Standard output collected, standard error shown.
inline RESULT Run(const std::vector<std::string>& argv) { return testproc::Run(argv); }

// A Python program text, with extra arguments after it.
inline RESULT Python(const std::string& program, const std::vector<std::string>& args = {}) {
  std::vector<std::string> argv = {"-c", program};
  argv.insert(argv.end(), args.begin(), args.end());
  return testproc::Python(argv);
}

// A scratch folder removed when the object goes away.
class TEMPDIR {
 public:
  TEMPDIR() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kvt1XXXXXX").string();
    std::vector<char> b(tmpl.begin(), tmpl.end());
    b.push_back(0);
    if (mkdtemp(b.data())) path_ = b.data();
  }
  ~TEMPDIR() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  bool ok() const { return !path_.empty(); }

 private:
  std::filesystem::path path_;
};

inline bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(bytes.data(), std::streamsize(bytes.size()));
  return bool(f);
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

}  // namespace oracle
