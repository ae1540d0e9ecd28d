// The one way the tests start an outside program (an oracle such as
// fontTools, t1utils, tx or ots-sanitize, or one of our own programs), and
// the one way they run a Python oracle.
//
// Programs are started from an argument list, never through a shell, and by
// their full path (system_files.h names the system ones), never found on
// PATH: a bare name is refused (status -1) because what PATH finds differs
// between machines and the path check cannot see it. Standard input is
// /dev/null. Standard output is collected; standard error goes to ours, so
// failures are visible, or is collected with the output when asked.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/system_files.h"

extern char** environ;

namespace testproc {

struct RESULT {
  int status = -1;  // exit code; -1 when the program could not be run or did not exit
  std::string out;  // standard output (and error, when merged)
};

enum class STDERR { kShown, kMerged };

inline RESULT Run(const std::vector<std::string>& argv, STDERR err = STDERR::kShown) {
  RESULT r;
  if (argv.empty() || argv[0].empty() || argv[0][0] != '/') {
    std::fprintf(stderr,
                 "testproc::Run: '%s' is not a full path; name it in tests/support/system_files.h\n",
                 argv.empty() ? "" : argv[0].c_str());
    return r;
  }
  int fds[2];
  if (pipe(fds) != 0) return r;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
  if (err == STDERR::kMerged) posix_spawn_file_actions_adddup2(&fa, fds[1], 2);
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  posix_spawn_file_actions_addclose(&fa, fds[1]);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid;
  const int rc = posix_spawn(&pid, args[0], &fa, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return r;
  }
  char buf[65536];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) r.out.append(buf, size_t(n));
  close(fds[0]);
  int st = 0;
  if (waitpid(pid, &st, 0) == pid && WIFEXITED(st)) r.status = WEXITSTATUS(st);
  return r;
}

// Runs a Python oracle with the system Python that has fontTools: `script`
// is a file, or with `-c` first, the program text; `args` follow it.
inline RESULT Python(const std::vector<std::string>& scriptAndArgs,
                     STDERR err = STDERR::kShown) {
  std::vector<std::string> argv{sysfiles::kPython};
  argv.insert(argv.end(), scriptAndArgs.begin(), scriptAndArgs.end());
  return Run(argv, err);
}

}  // namespace testproc
