/*
 * Keeps entries in a per-user cache folder, writing each under a temporary name and renaming it,
 * so that a reader running alongside finds a whole entry or none. Functions that name files inside
 * a folder append to it directly, so their folder argument must end with '/'. No lock is held;
 * processes share only the rename, the temporary prefix and the modification times by which
 * BoundCacheFolder picks what to remove.
 */
#include "platform/cachefolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/folders.h"

namespace {

// Temporary files a killed process left behind are removed after this.
constexpr time_t kStaleTemp = 3600;

bool MakeFolder(const std::string& folder) {
  // Each missing level, private to the user.
  for (size_t at = 1; at <= folder.size(); ++at) {
    // For "/a/b/" the levels tried are "/a", "/a/b" and "/a/b/"; starting at 1 skips the root, and
    // the last one just answers EEXIST.
    if (at != folder.size() && folder[at] != '/') continue;
    const std::string part = folder.substr(0, at);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st;
  // EEXIST also comes back when a plain file has the name, so this check decides whether there is
  // a folder at all.
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string UserCacheFolder(const std::string& name) {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  std::string base;
  // A relative or empty value is passed over in favour of HOME.
  if (xdg && *xdg == '/') {
    base = WithTrailingSlash(xdg);
  } else {
    const char* home = std::getenv("HOME");
    base = WithTrailingSlash(home && *home ? home : "/tmp") + ".cache/";
  }
  return base + "korvane/" + name + "/";
}

bool IsDigestName(const std::string& name, size_t from) {
  if (name.size() != from + 64) return false;
  for (size_t i = from; i < name.size(); ++i)
    if (!((name[i] >= '0' && name[i] <= '9') || (name[i] >= 'a' && name[i] <= 'f'))) return false;
  return true;
}

bool IsCacheTempName(const std::string& name) { return name.compare(0, 5, ".tmp-") == 0; }

bool ReadCacheFile(const std::string& path, uint64_t limit, std::string* out, bool own) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (own ? O_NOFOLLOW : 0));
  if (fd < 0) return false;
  struct stat st;
  // Checked on the open descriptor, so the answers hold for the very file read below even if the
  // path is given to another one meanwhile. The limit must be tested before st_size sizes the
  // buffer.
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && uint64_t(st.st_size) <= limit &&
            (!own || st.st_uid == ::geteuid());
  if (ok) {
    out->resize(size_t(st.st_size));
    size_t done = 0;
    while (ok && done < out->size()) {
      const ssize_t n = ::read(fd, out->data() + done, out->size() - done);
      if (n < 0 && errno == EINTR) continue;
      // A read of 0 here means the file shrank after fstat. The buffer is already resized by then,
      // so on false its contents mean nothing.
      if (n <= 0) ok = false;
      else done += size_t(n);
    }
  }
  ::close(fd);
  return ok;
}

bool CacheFolderUsable(const std::string& folder) {
  struct stat st;
  // A missing folder passes, since WriteCacheFile creates it.
  if (::lstat(folder.c_str(), &st) != 0) return errno == ENOENT;
  // Mode 0755 passes; 0775 fails, as 0775 & 022 leaves the group's write bit.
  return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 022) == 0;
}

// Not ATOMICFILE: an entry stays 0600 (a saved file takes the user's usual
// mode), is not flushed to the disk, and must not join a set of files the
// user is saving at the time.
bool WriteCacheFile(const std::string& folder, const std::string& name, const std::string& bytes) {
  if (!MakeFolder(folder)) return false;
  // In the same folder, because rename cannot cross file systems; the prefix is what
  // IsCacheTempName looks for.
  std::string temp = folder + ".tmp-XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);  // mode 0600
  if (fd < 0) return false;
  bool ok = true;
  for (size_t done = 0; ok && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += size_t(n);
  }
  // The close stands first so that it runs even after a failed write.
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temp.c_str(), (folder + name).c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

std::vector<CACHE_FILE> CacheFiles(const std::string& folder, bool (*ours)(const std::string&)) {
  std::vector<CACHE_FILE> files;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return files;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (!ours(name) && !IsCacheTempName(name)) continue;
    struct stat st;
    if (::lstat((folder + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    files.push_back({name, uint64_t(st.st_size), st.st_mtim});
  }
  ::closedir(dir);
  return files;
}

void BoundCacheFolder(const std::string& folder, uint64_t limit, bool (*ours)(const std::string&)) {
  const time_t now = std::time(nullptr);
  uint64_t total = 0;
  std::vector<CACHE_FILE> kept;
  for (CACHE_FILE& f : CacheFiles(folder, ours)) {
    if (IsCacheTempName(f.name)) {
      // A younger one may still be in use by a running WriteCacheFile.
      if (now - f.used.tv_sec > kStaleTemp) ::unlink((folder + f.name).c_str());
      continue;
    }
    total += f.size;
    kept.push_back(std::move(f));
  }
  if (total <= limit) return;
  std::sort(kept.begin(), kept.end(), [](const CACHE_FILE& a, const CACHE_FILE& b) {
    return a.used.tv_sec != b.used.tv_sec ? a.used.tv_sec < b.used.tv_sec
                                          : a.used.tv_nsec < b.used.tv_nsec;
  });
  // Oldest first: with a limit of 100 and sizes 50, 40 and 30, the total of 120 drops to 70 after
  // one removal and the loop stops.
  for (const CACHE_FILE& f : kept) {
    if (total <= limit) break;
    ::unlink((folder + f.name).c_str());
    total -= f.size;
  }
}
