// Runs the outside tools the Type 1 tests check against (t1utils, fontTools
// through Python). Programs are started from an argument list, never through
// a shell, and by their full path (tests/support/system_files.h names them),
// never found on PATH. A missing tool makes the calling test fail.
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

#include "tests/support/system_files.h"

extern char** environ;

namespace oracle {

struct RESULT {
  int status = -1;  // exit code, -1 when the program could not be run
  std::string out;  // standard output
};

// Runs argv[0], a full path, with the arguments and collects its standard
// output; standard error goes to ours so failures are visible. A bare
// program name is refused (status -1): what PATH finds differs between
// machines, and the path check cannot see it.
inline RESULT Run(const std::vector<std::string>& argv) {
  RESULT r;
  if (argv.empty() || argv[0].empty() || argv[0][0] != '/') {
    std::fprintf(stderr,
                 "oracle::Run: '%s' is not a full path; name it in tests/support/system_files.h\n",
                 argv.empty() ? "" : argv[0].c_str());
    return r;
  }
  int fds[2];
  if (pipe(fds) != 0) return r;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid;
  int rc = posix_spawn(&pid, args[0], &fa, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return r;
  }
  char buf[65536];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) r.out.append(buf, size_t(n));
  close(fds[0]);
  int st = 0;
  if (waitpid(pid, &st, 0) == pid && WIFEXITED(st)) r.status = WEXITSTATUS(st);
  return r;
}

// Runs a Python program with the system Python that has fontTools, passing
// extra arguments after the program text.
inline RESULT Python(const std::string& program, const std::vector<std::string>& args = {}) {
  std::vector<std::string> argv = {sysfiles::kPython, "-c", program};
  argv.insert(argv.end(), args.begin(), args.end());
  return Run(argv);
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
