#include "platform/atomicfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <utility>

namespace {

long SystemWrite(int fd, const void* data, size_t size) { return long(::write(fd, data, size)); }
int SystemFsync(int fd) { return ::fsync(fd); }
int SystemLink(const char* from, const char* to) {
  return ::linkat(AT_FDCWD, from, AT_FDCWD, to, AT_SYMLINK_FOLLOW);
}
int SystemRename(const char* from, const char* to) { return ::rename(from, to); }
int SystemUnlink(const char* path) { return ::unlink(path); }
int SystemSyncFolder(const char* folder) {
  // Not every file system can flush a folder; the file is in place anyway.
  const int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  const int r = ::fsync(fd);
  ::close(fd);
  return r;
}

}  // namespace

const ATOMICIO kSystemAtomicIo = {SystemWrite, SystemFsync,  SystemLink,
                                  SystemRename, SystemUnlink, SystemSyncFolder};

namespace atomicfile {

HOOKS& Hooks() {
  static HOOKS hooks;
  return hooks;
}

}  // namespace atomicfile

namespace {

const ATOMICIO& Io() { return atomicfile::Hooks().io; }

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

void SyncFolder(const std::string& folder) { (void)Io().syncFolder(folder.c_str()); }

// The process number hidden names carry, so that the files of a process
// that is gone can be told from those of one still saving.
std::string PidText() { return std::to_string(long(::getpid())); }

bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/")
                                                                    : path.substr(0, slash);
}

// A second name for `from` beside it: prefix + "<pid>.<random>", retried
// while the name is taken.
bool LinkFresh(const std::string& from, const std::string& prefix, std::string* name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string candidate = prefix + PidText() + "." + RandomSuffix();
    if (Io().link(from.c_str(), candidate.c_str()) == 0) {
      *name = candidate;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

// The kinds of hidden file a save leaves while it runs, by the word after
// ".~" in ".<name>.~[kind.]<pid>.<random>".
enum class HIDDEN { kNone, kNew, kOld, kJournal, kDone, kJournalTemp };

// The kind and the process number of a hidden name of this program.
HIDDEN HiddenKind(const std::string& name, long* pid) {
  if (name.size() < 4 || name[0] != '.') return HIDDEN::kNone;
  const size_t mark = name.rfind(".~");
  if (mark == std::string::npos || mark == 0) return HIDDEN::kNone;
  std::string tail = name.substr(mark + 2);
  HIDDEN kind = HIDDEN::kNew;
  for (const auto& [word, k] : {std::pair<const char*, HIDDEN>{"old.", HIDDEN::kOld},
                                {"set.", HIDDEN::kJournal},
                                {"done.", HIDDEN::kDone},
                                {"tmp.", HIDDEN::kJournalTemp}})
    if (tail.rfind(word, 0) == 0) {
      kind = k;
      tail.erase(0, std::strlen(word));
      break;
    }
  const size_t dot = tail.find('.');
  if (dot == 0 || dot == std::string::npos || dot > 10 || dot + 1 >= tail.size()) return HIDDEN::kNone;
  for (size_t i = 0; i < dot; ++i)
    if (tail[i] < '0' || tail[i] > '9') return HIDDEN::kNone;
  for (size_t i = dot + 1; i < tail.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(tail[i]))) return HIDDEN::kNone;
  *pid = std::strtol(tail.substr(0, dot).c_str(), nullptr, 10);
  return kind;
}

// A process that may still be saving: this one, or one that exists.
bool Alive(long pid) {
  if (pid <= 0) return false;
  if (pid == long(::getpid())) return true;
  return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

// One file of a journal: the target, its new file's hidden name, the hidden
// second name of its old file (empty for a new target).
struct JOURNALENTRY {
  std::string target, fresh, old;
};

void PutField(std::string* out, char key, const std::string& value) {
  *out += key;
  *out += ' ' + std::to_string(value.size()) + ':' + value + '\n';
}

bool ReadJournal(const std::string& path, std::vector<JOURNALENTRY>* entries) {
  entries->clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0 && text.size() < (1u << 20);)
    text.append(buffer, size_t(n));
  ::close(fd);
  const std::string head = "korvane-set 1\n";
  if (text.compare(0, head.size(), head) != 0) return false;
  size_t at = head.size();
  auto field = [&](char key, std::string* value) {
    if (at + 2 > text.size() || text[at] != key || text[at + 1] != ' ') return false;
    const size_t colon = text.find(':', at + 2);
    if (colon == std::string::npos) return false;
    const unsigned long n = std::strtoul(text.substr(at + 2, colon - at - 2).c_str(), nullptr, 10);
    if (colon + 1 + n + 1 > text.size() || text[colon + 1 + n] != '\n') return false;
    *value = text.substr(colon + 1, n);
    at = colon + 1 + n + 1;
    return true;
  };
  while (at < text.size() && text.compare(at, 4, "end\n") != 0) {
    JOURNALENTRY e;
    if (!field('T', &e.target) || !field('N', &e.fresh) || !field('O', &e.old)) return false;
    if (e.target.empty() || e.fresh.empty()) return false;
    entries->push_back(std::move(e));
  }
  return text.compare(at, 4, "end\n") == 0;
}

std::string BaseOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "<folder>/.<name>.~": the start of every hidden name of a target, beside
// it, short enough for the longest file name with the suffix (a long name
// is cut, never in the middle of a UTF-8 sequence).
std::string HiddenPrefix(const std::string& target) {
  std::string base = BaseOf(target);
  if (base.size() > 200) {
    size_t cut = 200;
    while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80) --cut;
    base.resize(cut);
  }
  return FolderOf(target) + "/." + base + ".~";
}

// Whether a journal's entry is one a set of process `pid` writes: its new
// file and its old file's second name are that process's hidden names of
// the target, beside it. A journal that names anything else was not written
// by a save and is not acted on (it could otherwise rename or remove any
// file it names).
bool EntryOfProcess(const JOURNALENTRY& e, long pid) {
  const std::string base = BaseOf(e.target), prefix = HiddenPrefix(e.target);
  if (base.empty() || base == "." || base == "..") return false;
  auto hiddenOf = [&](const std::string& name, HIDDEN want) {
    long owner = 0;
    return name.rfind(prefix, 0) == 0 && name.find('/', prefix.size()) == std::string::npos &&
           HiddenKind(BaseOf(name), &owner) == want && owner == pid;
  };
  return hiddenOf(e.fresh, HIDDEN::kNew) && (e.old.empty() || hiddenOf(e.old, HIDDEN::kOld));
}

// Whether `journal` is the journal name a set gives its first target: the
// target's hidden prefix and `word`, in the target's own folder (the two
// paths may spell that folder differently).
bool JournalOfTarget(const std::string& journal, const std::string& target, const char* word) {
  if (BaseOf(journal).rfind(BaseOf(HiddenPrefix(target)) + word, 0) != 0) return false;
  struct stat a {}, b {};
  return ::stat(FolderOf(journal).c_str(), &a) == 0 && ::stat(FolderOf(target).c_str(), &b) == 0 &&
         a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A journal of a set that did not finish: every target gets its old file
// back (a new target goes), and the hidden names go.
void RollBack(const std::vector<JOURNALENTRY>& entries) {
  std::set<std::string> folders;
  for (const JOURNALENTRY& e : entries) {
    folders.insert(FolderOf(e.target));
    if (!e.old.empty()) {
      // Without the old file's second name no target had moved yet.
      if (Exists(e.old)) {
        (void)Io().rename(e.old.c_str(), e.target.c_str());
        // Renaming a file over another name of itself leaves both.
        if (Exists(e.old)) (void)Io().unlink(e.old.c_str());
      }
      if (Exists(e.fresh)) (void)Io().unlink(e.fresh.c_str());
    } else if (Exists(e.fresh)) {
      (void)Io().unlink(e.fresh.c_str());
    } else if (Exists(e.target)) {
      // The new file had moved into place where none stood before.
      (void)Io().unlink(e.target.c_str());
    }
  }
  for (const std::string& f : folders) SyncFolder(f);
}

// A journal of a set whose files are all in place: what is left to remove.
void Complete(const std::vector<JOURNALENTRY>& entries) {
  for (const JOURNALENTRY& e : entries) {
    if (!e.old.empty() && Exists(e.old)) (void)Io().unlink(e.old.c_str());
    if (Exists(e.fresh)) (void)Io().unlink(e.fresh.c_str());
  }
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
  // What saves of processes now gone left beside the target goes first.
  // The files of one set share the folder's scan: the set's commit scans
  // each folder again before it moves anything.
  ATOMICSET* const set = ATOMICSET::Current();
  if (!set || set->scanned_.insert(folder_).second) ATOMICSET::Recover(target_);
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
  std::string name = TempPrefix() + PidText() + ".XXXXXX";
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
std::string ATOMICFILE::TempPrefix() const { return HiddenPrefix(target_); }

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
    const long w = Io().write(fd_, p, size);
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
  if (LinkFresh(path_, TempPrefix(), &named_)) {
    *name = named_;
    return true;
  }
  SetError(errno ? errno : EIO);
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
  if (!error_ && Io().fsync(fd_) != 0) SetError(errno);
  if (!error_ && beforeReplace && !beforeReplace(path_, target_)) SetError(ECANCELED);
  if (!error_) {
    const auto& beforeCommit = atomicfile::Hooks().beforeCommit;
    if (beforeCommit && beforeCommit(path_.c_str(), target_.c_str()) != 0) SetError(ECANCELED);
  }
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
    placed = LinkBeside(&name) && Io().rename(name.c_str(), target_.c_str()) == 0;
    if (placed) named_.clear();
  } else if (named_.empty()) {
    // link never replaces an existing name.
    placed = Io().link(path_.c_str(), target_.c_str()) == 0;
  } else {
    placed = ::renameat2(AT_FDCWD, named_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) == 0;
    if (placed) {
      named_.clear();
    } else if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) {
      placed = Io().link(named_.c_str(), target_.c_str()) == 0;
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
  if (!named_.empty()) (void)Io().unlink(named_.c_str());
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
  std::string fresh;    // the new file's hidden name while the set moves
  std::string oldName;  // the old file's hidden name the journal gives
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
    if (!p->old.empty()) (void)Io().unlink(p->old.c_str());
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
  if (pending_.empty()) return true;
  std::set<std::string> folders;
  for (auto& p : pending_) folders.insert(p->file.folder_);
  // Sets of processes now gone in these folders are mended first.
  for (const std::string& f : folders) Recover(f);
  // The names every file will have while the set moves: its new file's
  // hidden name, and a hidden second name of the old file where there is
  // one. The journal lists them before any of them exists.
  for (auto& p : pending_) {
    if (p->file.named_.empty()) p->fresh = p->file.TempPrefix() + PidText() + "." + RandomSuffix();
    else p->fresh = p->file.named_;
    if (p->existed) p->oldName = p->file.TempPrefix() + "old." + PidText() + "." + RandomSuffix();
  }
  const std::string journalPrefix = pending_.front()->file.TempPrefix();
  const std::string tail = PidText() + "." + RandomSuffix();
  const std::string journal = journalPrefix + "set." + tail;
  const std::string done = journalPrefix + "done." + tail;
  // The journal's name reaches the disk with the second names, in the one
  // folder sync below: until then no target has moved, and a journal or
  // hidden name that a crash leaves alone is removed by Recover.
  bool written = false;
  if (!WriteJournal(journal, &written)) {
    if (written) (void)Io().unlink(journal.c_str());
    return fail(errno ? errno : EIO);
  }
  auto failMoved = [&](int error) {
    (void)Io().unlink(journal.c_str());
    return fail(error);
  };
  for (auto& p : pending_) {
    if (p->file.named_.empty()) {
      if (Io().link(p->file.path_.c_str(), p->fresh.c_str()) != 0) return failMoved(errno);
      p->file.named_ = p->fresh;
    }
    if (p->existed) {
      if (Io().link(p->file.target_.c_str(), p->oldName.c_str()) != 0) return failMoved(errno);
      p->old = p->oldName;
    }
  }
  // The journal and the second names are on the disk before any target is
  // replaced (the journal is in the first target's folder, one of these).
  for (const std::string& f : folders) SyncFolder(f);
  for (size_t i = 0; i < pending_.size(); ++i) {
    PENDING& p = *pending_[i];
    if (Io().rename(p.file.named_.c_str(), p.file.target_.c_str()) == 0) {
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
        if (Io().rename(q.old.c_str(), q.file.target_.c_str()) == 0) q.old.clear();
      } else {
        (void)Io().unlink(q.file.target_.c_str());
      }
    }
    for (const std::string& f : folders) SyncFolder(f);
    return failMoved(error);
  }
  for (const std::string& f : folders) SyncFolder(f);
  // Every file is in place: the journal says so before the old files go.
  if (Io().rename(journal.c_str(), done.c_str()) == 0) {
    SyncFolder(FolderOf(done));
    Discard();
    (void)Io().unlink(done.c_str());
  } else {
    // The set is in place and the journal cannot say it: it goes, with the
    // old files.
    (void)Io().unlink(journal.c_str());
    Discard();
  }
  return true;
}

bool ATOMICSET::WriteJournal(const std::string& path, bool* written) {
  *written = false;
  std::string text = "korvane-set 1\n";
  for (const auto& p : pending_) {
    PutField(&text, 'T', p->file.target_);
    PutField(&text, 'N', p->fresh);
    PutField(&text, 'O', p->existed ? p->oldName : std::string());
  }
  text += "end\n";
  // Written under a name of its own, on the disk, then renamed: a journal
  // is whole whenever it exists.
  const size_t mark = path.rfind(".~set.");
  const std::string temp = path.substr(0, mark) + ".~tmp." + path.substr(mark + 6);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = true;
  for (size_t at = 0; ok && at < text.size();) {
    const long w = Io().write(fd, text.data() + at, text.size() - at);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) ok = false;
    else at += size_t(w);
  }
  ok = ok && Io().fsync(fd) == 0;
  const int error = errno;
  ::close(fd);
  if (!ok || Io().rename(temp.c_str(), path.c_str()) != 0) {
    const int e = ok ? errno : error;
    (void)Io().unlink(temp.c_str());
    errno = e;
    return false;
  }
  *written = true;
  return true;
}

int ATOMICSET::Recover(const std::string& path) {
  struct stat st {};
  const std::string folder = ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? path : FolderOf(path);
  DIR* d = ::opendir(folder.c_str());
  if (!d) return 0;
  std::vector<std::pair<HIDDEN, std::string>> found;
  while (const dirent* e = ::readdir(d)) {
    if (e->d_name[0] != '.') continue;
    long pid = 0;
    const HIDDEN kind = HiddenKind(e->d_name, &pid);
    if (kind == HIDDEN::kNone || Alive(pid)) continue;
    found.emplace_back(kind, folder + "/" + e->d_name);
  }
  ::closedir(d);
  if (found.empty()) return 0;
  int handled = 0;
  // Journals first: they name the hidden files their roll-back needs.
  const uid_t user = ::geteuid();
  for (const auto& [kind, name] : found) {
    if (kind != HIDDEN::kJournal && kind != HIDDEN::kDone) continue;
    // Only a journal of this user's own saves is followed: in a folder
    // others can write to, a journal of theirs must not move this user's
    // files. Another user's journal is left where it is.
    struct stat js {};
    if (::lstat(name.c_str(), &js) != 0 || !S_ISREG(js.st_mode) || js.st_uid != user) continue;
    long pid = 0;
    (void)HiddenKind(BaseOf(name), &pid);
    std::vector<JOURNALENTRY> entries;
    // A set's journal is the hidden name of its first target, beside it.
    if (ReadJournal(name, &entries) && !entries.empty() &&
        JournalOfTarget(name, entries.front().target, kind == HIDDEN::kDone ? "done." : "set.") &&
        std::all_of(entries.begin(), entries.end(),
                    [pid](const JOURNALENTRY& e) { return EntryOfProcess(e, pid); })) {
      if (kind == HIDDEN::kJournal) RollBack(entries);
      else Complete(entries);
      ++handled;
    }
    (void)Io().unlink(name.c_str());
  }
  for (const auto& [kind, name] : found) {
    struct stat hs {};
    if (kind != HIDDEN::kJournal && kind != HIDDEN::kDone && ::lstat(name.c_str(), &hs) == 0 &&
        hs.st_uid == user)
      (void)Io().unlink(name.c_str());
  }
  SyncFolder(folder);
  return handled;
}
