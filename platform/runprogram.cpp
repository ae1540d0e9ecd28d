/*
 * Starts programs with posix_spawn and turns their end into one int. RunProgram passes on the
 * caller's streams and can poll while it waits; STARTED_PROGRAM redirects the streams and leaves
 * the waiting to Wait, which RunProgramIn calls at once. A pid_ above 0 means a child is still to
 * be collected.
 */
#include "platform/runprogram.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <ctime>

extern char** environ;

int RunProgram(const std::vector<std::string>& argv, int (*poll)(void* context), void* context) {
  if (argv.empty() || argv[0].empty()) return -1;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid;
  const bool onPath = std::strchr(args[0], '/') == nullptr;
  const int spawned = onPath ? ::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ)
                             : ::posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ);
  if (spawned != 0) return -1;
  for (;;) {
    int status = 0;
    // WNOHANG makes waitpid return 0 while the child runs, which leads on to poll and the sleep;
    // without poll the call blocks here.
    const pid_t r = ::waitpid(pid, &status, poll ? WNOHANG : 0);
    if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (r < 0 && errno != EINTR) return -1;
    if (poll && poll(context) != 0) {
      ::kill(pid, SIGTERM);
      ::waitpid(pid, &status, 0);
      return -2;
    }
    if (poll) {
      timespec t{0, 100 * 1000 * 1000};
      ::nanosleep(&t, nullptr);
    }
  }
}

int RunProgramIn(const std::vector<std::string>& argv, const std::string& workFolder,
                 const std::string& outputPath) {
  return STARTED_PROGRAM(argv, workFolder, outputPath).Wait();
}

STARTED_PROGRAM::STARTED_PROGRAM(const std::vector<std::string>& argv,
                                 const std::string& workFolder, const std::string& outputPath) {
  if (argv.empty() || argv[0].empty() || std::strchr(argv[0].c_str(), '/') == nullptr) return;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  if (::posix_spawn_file_actions_init(&actions) != 0) return;
  // Descriptor 2 is copied from 1 after the open, so both share one file offset and do not
  // overwrite each other's output.
  bool ok = ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0) == 0 &&
            ::posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(),
                                               O_WRONLY | O_CREAT | O_TRUNC, 0600) == 0 &&
            ::posix_spawn_file_actions_adddup2(&actions, 1, 2) == 0;
  // File actions run in the order added, so a relative outputPath is opened from the caller's
  // folder, before the change.
  if (ok && !workFolder.empty())
    ok = ::posix_spawn_file_actions_addchdir_np(&actions, workFolder.c_str()) == 0;
  pid_t pid;
  const int spawned =
      ok ? ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) : -1;
  ::posix_spawn_file_actions_destroy(&actions);
  // On failure pid_ stays -1, so Wait skips its loop and returns the initial -1.
  if (spawned == 0) pid_ = pid;
}

STARTED_PROGRAM::~STARTED_PROGRAM() { Wait(); }

int STARTED_PROGRAM::Wait() {
  while (pid_ > 0) {
    int status = 0;
    const pid_t r = ::waitpid(pid_, &status, 0);
    if (r == pid_) {
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      // Clearing pid_ keeps a second Wait, such as the destructor's, from waiting on a number the
      // system may have given to another process.
      pid_ = -1;
    } else if (r < 0 && errno != EINTR) {
      pid_ = -1;
    }
  }
  return status_;
}
