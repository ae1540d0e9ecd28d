/*
 * Gives the process one folder for its temporary files, made on the first call that needs it and
 * kept in g_folder for the rest of the run. MakeTempFile and ClearPrivateTempFolder both get the
 * path through PrivateTempFolder, so either may come first. An empty path means failure, and since
 * call_once has finished by then, it is not tried again.
 */
#include "converter/formats/tempfiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/tempfolder.h"

namespace {

std::string g_folder;
std::once_flag g_once;

void RemoveAtExit() {
  if (g_folder.empty()) return;
  ClearPrivateTempFolder();
  // rmdir removes only an empty folder, so the files have to go first.
  rmdir(g_folder.c_str());
}

}  // namespace

const std::string& PrivateTempFolder() {
  std::call_once(g_once, [] {
    // Inside the program's own folder, which a later start clears of what
    // a killed run left.
    const std::string run = ProgramTempFolder();
    std::string pattern = run;
    if (pattern.empty()) {
      const char* base = getenv("TMPDIR");
      pattern = (base && *base) ? base : "/tmp";
    }
    pattern += "/pelmarond_XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data())) {
      chmod(buffer.data(), 0700);
      g_folder = buffer.data();
      // Registered only once a folder exists; g_folder is constructed before this, so the handler
      // runs before its destructor.
      atexit(RemoveAtExit);
    }
  });
  return g_folder;
}

std::string MakeTempFile(const char* prefix) {
  const std::string& folder = PrivateTempFolder();
  if (folder.empty()) return {};
  std::string pattern = folder + "/" + prefix + "XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  int fd = mkostemp(buffer.data(), O_CLOEXEC);
  if (fd < 0) return {};
  close(fd);
  return buffer.data();
}

void ClearPrivateTempFolder() {
  const std::string& folder = PrivateTempFolder();
  if (folder.empty()) return;
  // The names are gathered before the first unlink, so the folder does not change while readdir
  // walks it.
  std::vector<std::string> names;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d))
      if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  for (const std::string& n : names) unlink((folder + "/" + n).c_str());
}
