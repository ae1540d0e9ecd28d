/*
 * Creates, checks and removes the program's temporary folders and files. ProgramTempBase() makes
 * and verifies the per-user folder, ProgramTempFolder() puts this run's folder in it, and
 * TEMPFOLDER and MakeProgramTempFile() work inside that, falling back to the system's temporary
 * folder when there is none. g_runFolder and g_runPid tie the run folder to the process that made
 * it. The exit handler and ClearStaleTempFiles() both consult g_runFolder.
 */
#include "platform/tempfolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <vector>

namespace {

// An unset or empty TMPDIR means /tmp. Slashes at the end are dropped so that joined paths have a
// single separator.
std::string SystemTemp() {
  const char* base = std::getenv("TMPDIR");
  std::string t = base && *base ? base : "/tmp";
  while (t.size() > 1 && t.back() == '/') t.pop_back();
  return t;
}

// mkdtemp writes the chosen name over the X's, so it needs a writable, zero-terminated copy.
std::string MakeTemp(std::string pattern) {
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back(0);
  return ::mkdtemp(name.data()) ? std::string(name.data()) : std::string();
}

// Whether a run folder's process still runs ("run-<pid>-...").
bool RunStillAlive(const std::string& name) {
  if (name.compare(0, 4, "run-") != 0) return false;
  char* end = nullptr;
  const long pid = std::strtol(name.c_str() + 4, &end, 10);
  if (pid <= 0 || !end || *end != '-') return false;
  // Signal 0 delivers nothing and only tests for the process; EPERM means it exists but belongs to
  // someone else. For "run-812-ab12Cd" the process tested is 812.
  return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

std::string g_runFolder;
pid_t g_runPid = 0;

void RemoveRunFolder() {
  // A child forked from this run that exits normally leaves the folder be.
  if (g_runFolder.empty() || ::getpid() != g_runPid) return;
  std::error_code ec;
  std::filesystem::remove_all(g_runFolder, ec);
}

}  // namespace

std::string ProgramTempBase() {
  const std::string base = SystemTemp() + "/korvane-temp-" + std::to_string(::getuid());
  if (::mkdir(base.c_str(), 0700) != 0 && errno != EEXIST) return std::string();
  // Someone else's folder, or a link put there to divert our files, is not
  // ours to write into.
  struct stat st {};
  // lstat looks at a link itself rather than its target, so a link fails the directory test. The
  // mask 077 refuses a folder with any group or other permission bit.
  if (::lstat(base.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
      (st.st_mode & 077) != 0)
    return std::string();
  return base;
}

std::string ProgramTempFolder() {
  static std::mutex mutex;
  static bool registered = false;
  const std::lock_guard<std::mutex> lock(mutex);
  const std::string base = ProgramTempBase();
  if (base.empty()) return std::string();
  struct stat st {};
  // The slash in the comparison keeps a base from matching a longer name that merely starts with
  // it.
  if (!g_runFolder.empty() && g_runFolder.compare(0, base.size() + 1, base + "/") == 0 &&
      ::lstat(g_runFolder.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    return g_runFolder;
  g_runFolder = MakeTemp(base + "/run-" + std::to_string(::getpid()) + "-XXXXXX");
  g_runPid = ::getpid();
  if (!g_runFolder.empty() && !registered) {
    registered = true;
    // Registered once, yet the handler reads g_runFolder when it runs, so it removes the folder
    // current at exit.
    std::atexit(RemoveRunFolder);
  }
  return g_runFolder;
}

int ClearStaleTempFiles(long maxAgeSeconds) {
  const std::string base = ProgramTempBase();
  if (base.empty()) return 0;
  // Names are collected first, so that nothing is deleted while the directory is still being read.
  std::vector<std::string> names;
  if (DIR* d = ::opendir(base.c_str())) {
    while (dirent* e = ::readdir(d)) {
      const std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    ::closedir(d);
  }
  const time_t now = std::time(nullptr);
  int removed = 0;
  for (const std::string& n : names) {
    const std::string path = base + "/" + n;
    if (!g_runFolder.empty() && path == g_runFolder) continue;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) continue;
    if (now - st.st_mtime < maxAgeSeconds || RunStillAlive(n)) continue;
    std::error_code ec;
    // On failure remove_all returns the largest unsigned value, which is also above 0, so ec has
    // to be tested too.
    if (std::filesystem::remove_all(path, ec) > 0 && !ec) ++removed;
  }
  return removed;
}

TEMPFOLDER::TEMPFOLDER() {
  const std::string run = ProgramTempFolder();
  path_ = MakeTemp((run.empty() ? SystemTemp() + "/korvane" : run + "/work") + "-XXXXXX");
}

TEMPFOLDER::~TEMPFOLDER() {
  if (path_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string MakeProgramTempFile(const std::string& prefix, const std::string& suffix) {
  const std::string run = ProgramTempFolder();
  std::string pattern = (run.empty() ? SystemTemp() + "/korvane-" : run + "/") + prefix + "XXXXXX" + suffix;
  // The suffix length tells mkostemps where the X's end: 4 for ".txt". The name is filled in
  // within pattern itself.
  const int fd = ::mkostemps(pattern.data(), int(suffix.size()), O_CLOEXEC);
  if (fd < 0) return std::string();
  ::fchmod(fd, S_IRUSR | S_IWUSR);
  ::close(fd);
  return pattern;
}
