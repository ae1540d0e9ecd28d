// The recent-file list of the File menu: at most a fixed number of paths,
// the newest first, kept in the profile section "Recent File List" as
// "File1", "File2", ...
#pragma once

#include <string>
#include <vector>

class RecentFileList {
 public:
  explicit RecentFileList(int size = 8) : size_(size < 1 ? 1 : size) {}
  // Puts the path first; an entry of the same path moves up instead of
  // appearing twice, and the oldest entry falls off.
  void Add(const std::string& path);
  void Remove(int index);
  const std::vector<std::string>& Entries() const { return entries_; }
  int Size() const { return size_; }
  void Load();
  void Save() const;

 private:
  int size_;
  std::vector<std::string> entries_;
};
