/*
 * Keeps one folder per dialog key as text in the Profile store, and lends it out through a single
 * static string that all keys share.
 */
#include "platform/lastfolder.h"

#include <filesystem>
#include <system_error>

#include "platform/profile.h"

namespace {
std::string& LastFolderText() {
  static std::string text;
  return text;
}
}  // namespace

const char* GetLastFolder(const char* key) {
  if (!key) return nullptr;
  std::string value = Profile::Instance().GetString("Directories", key, "");
  if (value.empty()) return nullptr;
  LastFolderText() = value;
  return LastFolderText().c_str();
}

void SetLastFolder(const std::string& path, const char* key) {
  if (!key || path.empty()) return;
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(path, ec);
  if (ec) return;
  // "/a/b.otf" is stored as "/a/"; the root "/" already ends in a slash and gains none.
  std::string folder = p.parent_path().string();
  if (folder.empty() || folder.back() != '/') folder.push_back('/');
  Profile::Instance().WriteString("Directories", key, folder);
}
