/*
 * Turns the files and folders a program knows of into one ordered list of existing folders, then
 * runs ATOMICSET::Recover on each and adds up the results. A workspace among the files is read as
 * text, and the fonts it names contribute their folders too. File system errors along the way make
 * an entry drop out instead of stopping the start.
 */
#include "formats/native/fileops/saverecovery.h"

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "formats/native/fileops/workspace.h"
#include "platform/atomicfile.h"
#include "platform/folders.h"

namespace {

namespace fs = std::filesystem;

// A workspace is read for its fonts' folders only up to the size the editor
// runs one at.
constexpr std::uintmax_t kWorkspaceLimit = 4u << 20;

bool IsFolder(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsWorkspace(const std::string& path) {
  const size_t dot = path.find_last_of('.');
  const size_t slash = path.find_last_of('/');
  // A dot before the last slash belongs to a folder: "/a.kvw/font" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  std::string ext = path.substr(dot + 1);
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return ext == "kvw";
}

std::string FolderOf(const std::string& file) {
  std::error_code ec;
  // A bare name such as "a.qgf" has no parent path of its own, so it is first resolved against the
  // current directory.
  fs::path p = fs::absolute(fs::path(file), ec);
  if (ec) return {};
  return p.lexically_normal().parent_path().string();
}

std::string ReadSmallFile(const std::string& path) {
  std::error_code ec;
  // Checking for a regular file first keeps the read below from blocking on a pipe or device.
  if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) > kWorkspaceLimit || ec) return {};
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

std::vector<std::string> StartRecoveryFolders(const std::vector<std::string>& files,
                                              const std::vector<std::string>& folders) {
  std::vector<std::string> out;
  std::set<std::string> seen;
  auto add = [&](const std::string& folder) {
    if (folder.empty()) return;
    // Normalizing keeps a trailing slash, so "/a/x/../b/" becomes "/a/b/" and the loop below cuts
    // it to "/a/b"; otherwise the set would hold both spellings. The root "/" stays whole.
    std::string f = fs::path(folder).lexically_normal().string();
    while (f.size() > 1 && f.back() == '/') f.pop_back();
    if (seen.insert(f).second && IsFolder(f)) out.push_back(f);
  };
  for (const std::string& file : files) {
    if (file.empty()) continue;
    add(FolderOf(file));
    if (IsWorkspace(file))
      for (const std::string& font : workspace::OpenedPaths(ReadSmallFile(file))) add(FolderOf(font));
  }
  for (const std::string& folder : folders) add(folder);
  // The program's own files: the user data folder and the folders in it.
  const std::string data = UserDataFolder();
  add(data);
  std::error_code ec;
  // Goes one level deep and passes over symbolic links. A data folder that cannot be opened ends
  // the loop at once through ec.
  for (fs::directory_iterator it(data, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_directory(ec) && !it->is_symlink(ec)) add(it->path().string());
  return out;
}

int RecoverInterruptedSaves(const std::vector<std::string>& files,
                            const std::vector<std::string>& folders) {
  int handled = 0;
  for (const std::string& folder : StartRecoveryFolders(files, folders))
    handled += ATOMICSET::Recover(folder);
  return handled;
}
