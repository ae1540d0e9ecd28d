/*
 * Keeps a newest-first list of unique paths in memory and copies it to and from the profile. Add
 * and Remove change only memory, so a change reaches the profile only through Save.
 */
#include "platform/recentfiles.h"

#include <algorithm>

#include "platform/profile.h"

namespace {
const char kSection[] = "Recent File List";
std::string Key(int i) { return "File" + std::to_string(i + 1); }
}  // namespace

void RecentFileList::Add(const std::string& path) {
  if (path.empty()) return;
  entries_.erase(std::remove(entries_.begin(), entries_.end(), path), entries_.end());
  entries_.insert(entries_.begin(), path);
  if (int(entries_.size()) > size_) entries_.resize(size_t(size_));
}

void RecentFileList::Remove(int index) {
  if (index >= 0 && index < int(entries_.size())) entries_.erase(entries_.begin() + index);
}

void RecentFileList::Load() {
  entries_.clear();
  Profile& p = Profile::Instance();
  // Blank and repeated values are skipped and the gap closes: a, blank, a, b loads as a, b.
  for (int i = 0; i < size_; i++) {
    std::string v = p.GetString(kSection, Key(i), "");
    if (!v.empty() && std::find(entries_.begin(), entries_.end(), v) == entries_.end())
      entries_.push_back(v);
  }
}

void RecentFileList::Save() const {
  Profile& p = Profile::Instance();
  // Going through all size_ slots clears old keys: with two entries and size 8, File3 to File8 are
  // removed.
  for (int i = 0; i < size_; i++) {
    if (i < int(entries_.size()))
      p.WriteString(kSection, Key(i), entries_[size_t(i)]);
    else
      p.Remove(kSection, Key(i));
  }
}
