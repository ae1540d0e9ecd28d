#include "platform/atomicfile.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

int (*g_fontWriteCommitHook)(const char* tempPath, const char* target) = nullptr;

namespace {

thread_local ATOMICSET* t_currentSet = nullptr;

// The umask without changing it: umask(2) can only be read by setting it,
// which would race with other threads creating files.
mode_t UserUmask() {
  if (std::FILE* f = std::fopen("/proc/self/status", "re")) {
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
      if (std::strncmp(line, "Umask:", 6) == 0) {
        std::fclose(f);
        return mode_t(std::strtoul(line + 6, nullptr, 8) & 0777);
      }
    }
    std::fclose(f);
  }
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

// Whether this process can reopen its descriptors by /proc/self/fd/N, which
// the unnamed temporary file needs.
bool ProcFdAvailable() {
  static const bool available = ::access("/proc/self/fd", X_OK) == 0;
  return available;
}

std::string RandomSuffix() {
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char bytes[8];
  if (::getrandom(bytes, sizeof bytes, 0) != ssize_t(sizeof bytes)) {
    // Unique enough with the retry on EEXIST.
    static unsigned counter = 0;
    const unsigned long v = (unsigned long)::getpid() * 2654435761ul + ++counter;
    for (size_t i = 0; i < sizeof bytes; ++i) bytes[i] = (unsigned char)(v >> (i * 5));
  }
  std::string s;
  for (unsigned char b : bytes) s += kChars[b % (sizeof kChars - 1)];
  return s;
}

// realpath's answer: a text on the C heap.
struct FREETEXT {
  void operator()(char* text) const { std::free(text); }
};
using CHEAPTEXT = std::unique_ptr<char, FREETEXT>;

void SyncFolder(const std::string& folder) {
  // Not every file system can flush a folder; the file is in place anyway.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

}  // namespace

ATOMICFILE::ATOMICFILE(const std::string& target) : target_(target) {
  if (target_.empty()) {
    SetError(ENOENT);
    return;
  }
  struct stat st {};
  // Saving through a link replaces the file it names, not the link.
  if (::lstat(target_.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (const CHEAPTEXT real(::realpath(target_.c_str(), nullptr)); real) target_ = real.get();
  }
  const size_t slash = target_.rfind('/');
  folder_ = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/")
                                                                       : target_.substr(0, slash);
  if (::stat(target_.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      SetError(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
      return;
    }
    // Without write bits the file is read-only even for root.
    if ((st.st_mode & 0222) == 0 || ::access(target_.c_str(), W_OK) != 0) {
      // A read-only file system keeps its own reason.
      SetError((st.st_mode & 0222) != 0 && errno == EROFS ? EROFS : EACCES);
      return;
    }
  }
  if (ProcFdAvailable()) {
    fd_ = ::open(folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd_ >= 0) {
      path_ = "/proc/self/fd/" + std::to_string(fd_);
      return;
    }
    // Only a file system without unnamed files falls back to a named one.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      SetError(errno);
      return;
    }
  }
  std::string name = TempPrefix() + "XXXXXX";
  fd_ = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0) {
    SetError(errno);
    return;
  }
  path_ = named_ = name;
}

ATOMICFILE::~ATOMICFILE() { Discard(); }

// "<folder>/.<name>.~": hidden, beside the target, and short enough for
// the longest file name with the suffix (a long name is cut, never in the
// middle of a UTF-8 sequence).
std::string ATOMICFILE::TempPrefix() const {
  const size_t slash = target_.rfind('/');
  std::string base = target_.substr(slash == std::string::npos ? 0 : slash + 1);
  if (base.size() > 200) {
    size_t cut = 200;
    while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80) --cut;
    base.resize(cut);
  }
  return folder_ + "/." + base + ".~";
}

void ATOMICFILE::SetError(int error) {
  if (error_) return;
  error_ = error ? error : EIO;
  // Any file of a set that fails fails the set, also one never committed.
  if (ATOMICSET* set = ATOMICSET::Current()) set->NoteFailure(error_);
}

void ATOMICFILE::Fail(int error) { SetError(error); }

bool ATOMICFILE::Write(const void* data, size_t size) {
  if (!IsOpen()) return false;
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t w = ::write(fd_, p, size);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      SetError(w < 0 ? errno : ENOSPC);
      return false;
    }
    p += w;
    size -= size_t(w);
  }
  return true;
}

bool ATOMICFILE::CopyFrom(const std::string& path) {
  if (!IsOpen()) return false;
  const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    SetError(errno);
    return false;
  }
  if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0) {
    SetError(errno);
    ::close(in);
    return false;
  }
  char buffer[65536];
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      SetError(errno);
      ok = false;
      break;
    }
    if (!Write(buffer, size_t(n))) {
      ok = false;
      break;
    }
  }
  ::close(in);
  return ok;
}

bool ATOMICFILE::LinkBeside(std::string* name) {
  if (!named_.empty()) {
    *name = named_;
    return true;
  }
  const std::string prefix = TempPrefix();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string candidate = prefix + RandomSuffix();
    if (::linkat(AT_FDCWD, path_.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      named_ = candidate;
      *name = named_;
      return true;
    }
    if (errno != EEXIST) break;
  }
  SetError(errno);
  return false;
}

const std::string& ATOMICFILE::VisiblePath() {
  static const std::string kNone;
  std::string name;
  if (!IsOpen() || !LinkBeside(&name)) return kNone;
  return named_;
}

bool ATOMICFILE::Finish(bool replace) {
  if (fd_ < 0) SetError(EBADF);
  struct stat st {};
  mode_t mode = 0;
  if (!error_) {
    if (::stat(target_.c_str(), &st) == 0) {
      if (!replace) {
        SetError(EEXIST);
      } else if (!S_ISREG(st.st_mode)) {
        SetError(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
      } else if ((st.st_mode & 0222) == 0 || ::access(target_.c_str(), W_OK) != 0) {
        SetError((st.st_mode & 0222) != 0 && errno == EROFS ? EROFS : EACCES);
      } else {
        // The owner where we may set it (root saving a user's file); for
        // others a failure here only leaves the file ours.
        struct stat own {};
        if (::fstat(fd_, &own) == 0 && (own.st_uid != st.st_uid || own.st_gid != st.st_gid))
          (void)::fchown(fd_, st.st_uid, st.st_gid);
        mode = st.st_mode & 07777;
      }
    } else if (errno != ENOENT) {
      SetError(errno);
    } else {
      mode = 0666 & ~UserUmask();
    }
  }
  if (!error_ && ::fchmod(fd_, mode) != 0) SetError(errno);
  if (!error_ && ::fsync(fd_) != 0) SetError(errno);
  if (!error_ && beforeReplace && !beforeReplace(path_, target_)) SetError(ECANCELED);
  if (!error_ && g_fontWriteCommitHook && g_fontWriteCommitHook(path_.c_str(), target_.c_str()) != 0)
    SetError(ECANCELED);
  if (error_) {
    Discard();
    return false;
  }
  if (replace) {
    if (ATOMICSET* set = ATOMICSET::Current()) {
      if (set->Adopt(this)) return true;
      SetError(set->Error());
      Discard();
      return false;
    }
  }
  bool placed;
  if (replace) {
    std::string name;
    placed = LinkBeside(&name) && ::rename(name.c_str(), target_.c_str()) == 0;
    if (placed) named_.clear();
  } else if (named_.empty()) {
    // link never replaces an existing name.
    placed = ::linkat(AT_FDCWD, path_.c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) == 0;
  } else {
    placed = ::renameat2(AT_FDCWD, named_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) == 0;
    if (placed) {
      named_.clear();
    } else if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) {
      placed = ::link(named_.c_str(), target_.c_str()) == 0;
    }
  }
  if (!placed) SetError(errno);
  Discard();
  if (placed) SyncFolder(folder_);
  return placed;
}

bool ATOMICFILE::Commit() { return Finish(true); }

bool ATOMICFILE::CommitNew() { return Finish(false); }

void ATOMICFILE::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!named_.empty()) ::unlink(named_.c_str());
  named_.clear();
  path_.clear();
}

bool ATOMICFILE::WriteFile(const std::string& path, const void* data, size_t size, int* error) {
  ATOMICFILE file(path);
  const bool ok = file.Write(data, size) && file.Commit();
  if (error) *error = ok ? 0 : file.Error();
  return ok;
}

// ---------------------------------------------------------------------------
// ATOMICSET

struct ATOMICSET::PENDING {
  ATOMICFILE file;    // the complete new file, unnamed while it waits
  std::string old;    // a second name of the previous target, while the set moves
  bool existed = false;
  bool placed = false;
  explicit PENDING(const std::string& target) : file(target) {}
};

ATOMICSET::ATOMICSET() : outer_(t_currentSet) { t_currentSet = this; }

ATOMICSET::~ATOMICSET() {
  Discard();
  if (t_currentSet == this) t_currentSet = outer_;
}

ATOMICSET* ATOMICSET::Current() {
  ATOMICSET* set = t_currentSet;
  while (set && set->outer_) set = set->outer_;  // inner sets join the outermost
  return set && set->open_ ? set : nullptr;
}

void ATOMICSET::NoteFailure(int error) {
  if (!error_) error_ = error ? error : EIO;
}

bool ATOMICSET::Replaces() const {
  for (const auto& p : pending_)
    if (p->existed) return true;
  return false;
}

bool ATOMICSET::Adopt(ATOMICFILE* file) {
  // The pending entry takes the descriptor over; a second save of one target
  // within the set replaces the first.
  // (An empty target is an error of its own, which must not reach the set.)
  ATOMICSET* const current = t_currentSet;
  t_currentSet = nullptr;
  auto entry = std::make_unique<PENDING>(std::string());
  t_currentSet = current;
  entry->file.Discard();
  entry->file.target_ = file->target_;
  entry->file.folder_ = file->folder_;
  entry->file.error_ = 0;
  std::swap(entry->file.fd_, file->fd_);
  std::swap(entry->file.path_, file->path_);
  std::swap(entry->file.named_, file->named_);
  file->Discard();
  struct stat st {};
  entry->existed = ::stat(entry->file.target_.c_str(), &st) == 0;
  for (auto& p : pending_)
    if (p->file.target_ == entry->file.target_) {
      p = std::move(entry);
      return true;
    }
  pending_.push_back(std::move(entry));
  return true;
}

void ATOMICSET::Discard() {
  for (auto& p : pending_) {
    if (!p->old.empty()) ::unlink(p->old.c_str());
    p->file.Discard();
  }
  pending_.clear();
}

bool ATOMICSET::Commit() {
  if (!open_) return error_ == 0;
  open_ = false;
  if (t_currentSet == this) t_currentSet = outer_;
  if (outer_) {
    // A set inside another: the outer one moves the files; failures go there.
    if (error_) outer_->NoteFailure(error_);
    return error_ == 0;
  }
  auto fail = [&](int error) {
    NoteFailure(error);
    Discard();
    return false;
  };
  if (error_) return fail(error_);
  // Every file gets its name beside its target, and every target that exists
  // a second name, before anything moves.
  for (auto& p : pending_) {
    std::string name;
    if (!p->file.LinkBeside(&name)) return fail(p->file.Error());
    if (p->existed) {
      const std::string prefix = p->file.TempPrefix() + "old.";
      bool linked = false;
      for (int attempt = 0; attempt < 100 && !linked; ++attempt) {
        const std::string candidate = prefix + RandomSuffix();
        if (::link(p->file.target_.c_str(), candidate.c_str()) == 0) {
          p->old = candidate;
          linked = true;
        } else if (errno != EEXIST) {
          break;
        }
      }
      if (!linked) return fail(errno ? errno : EIO);
    }
  }
  for (size_t i = 0; i < pending_.size(); ++i) {
    PENDING& p = *pending_[i];
    if (::rename(p.file.named_.c_str(), p.file.target_.c_str()) == 0) {
      p.file.named_.clear();
      p.placed = true;
      continue;
    }
    const int error = errno;
    // Half-way: the files already moved take their old contents back.
    for (size_t k = 0; k < i; ++k) {
      PENDING& q = *pending_[k];
      if (!q.placed) continue;
      if (q.existed) {
        if (::rename(q.old.c_str(), q.file.target_.c_str()) == 0) q.old.clear();
      } else {
        ::unlink(q.file.target_.c_str());
      }
    }
    return fail(error);
  }
  for (auto& p : pending_) SyncFolder(p->file.folder_);
  Discard();
  return true;
}
