/*
 * Works out the program's folders from the running executable and the environment, passing each
 * result through WithTrailingSlash so that callers can append names directly. The program folder
 * is the only state kept.
 */
#include "platform/folders.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool HoldsDataFolders(const fs::path& dir) {
  std::error_code ec;
  return fs::is_directory(dir / "data", ec) || fs::is_directory(dir / "mapping", ec);
}

// Computed at first use and then kept. ProgramFolder returns a reference to this string, so a
// later SetProgramFolder shows through references already held.
std::string& ProgramFolderStore() {
  static std::string folder = ExecutableFolder();
  return folder;
}

}  // namespace

std::string WithTrailingSlash(const std::string& folder) {
  std::string f = folder;
  while (f.size() > 1 && f.back() == '/') f.pop_back();
  // "a//" gives "a/", "/" stays as it is, and an empty name becomes "/".
  if (f.empty() || f.back() != '/') f.push_back('/');
  return f;
}

std::string ProgramFileFolder() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // Without a readable link the current folder stands in.
  fs::path dir = ec ? fs::current_path(ec) : exe.parent_path();
  return WithTrailingSlash(dir.string());
}

std::string ExecutableFolder() {
  std::error_code ec;
  fs::path dir = ProgramFileFolder();
  if (!HoldsDataFolders(dir)) {
#ifdef KORVANE_SOURCE_DIR
    fs::path source = fs::path(KORVANE_SOURCE_DIR) / "data";
    if (HoldsDataFolders(source) || fs::is_directory(source, ec)) dir = source;
#endif
  }
  return WithTrailingSlash(dir.string());
}

const std::string& ProgramFolder() { return ProgramFolderStore(); }

void SetProgramFolder(const std::string& folder) {
  ProgramFolderStore() = WithTrailingSlash(folder);
}

std::string XdgDataHome() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative value is ignored, as if the variable were unset.
  if (xdg && *xdg == '/') return WithTrailingSlash(xdg);
  const char* home = std::getenv("HOME");
  std::string base = (home && *home) ? home : "/tmp";
  return WithTrailingSlash(base) + ".local/share/";
}

std::string UserDataFolder() { return XdgDataHome() + "korvane/"; }
