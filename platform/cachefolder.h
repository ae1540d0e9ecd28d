// The files of a cache folder of ours under the user's cache home: entries
// named by a digest, read defensively, written through a private temporary
// file renamed into place, and kept below a size by removing those used
// longest ago. A folder that is not the user's own, or that others may
// write to, is not used, for what it holds could have been put there by
// them.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// $XDG_CACHE_HOME/korvane/<name>/ (or ~/.cache/korvane/<name>/), ending
// with '/'. Not created here.
std::string UserCacheFolder(const std::string& name);

// Whether name is 64 lower-case hex digits from from on (a digest name).
bool IsDigestName(const std::string& name, size_t from = 0);

// The whole file, at most limit bytes; false when it cannot be read or is
// larger, or (own) is not the user's own regular file, a link to one
// counting as not.
bool ReadCacheFile(const std::string& path, uint64_t limit, std::string* out, bool own);

// The folder as this program makes it, or not there yet.
bool CacheFolderUsable(const std::string& folder);

// bytes as folder + name, the folder made (private to the user) where it
// is missing. The file stays 0600 and is not flushed to the disk: a lost
// entry is only a miss.
bool WriteCacheFile(const std::string& folder, const std::string& name, const std::string& bytes);

struct CACHE_FILE {
  std::string name;
  uint64_t size;
  struct timespec used;
};

// The regular files of the folder that ours says are ours, and the
// temporary files WriteCacheFile leaves when its process is killed.
std::vector<CACHE_FILE> CacheFiles(const std::string& folder, bool (*ours)(const std::string&));

// Whether name is one of WriteCacheFile's temporary files.
bool IsCacheTempName(const std::string& name);

// Removes the temporary files left behind an hour ago or more, then the
// files used longest ago while those of ours hold more than limit bytes.
void BoundCacheFolder(const std::string& folder, uint64_t limit, bool (*ours)(const std::string&));
