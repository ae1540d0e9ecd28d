// ATOMICFILE: the one way the program saves a file. Saving never destroys
// the only good copy: the new contents go to a private temporary file in the
// target's folder, which replaces the target only once it is complete and on
// the disk. Use it for every file the program writes for the user (fonts,
// metrics files, encodings, name tables, workspaces, installed fonts, desktop
// files).
//
//   ATOMICFILE out(path);
//   if (!out.IsOpen()) fail;                 // out.Error() holds errno
//   out.Write(bytes, size);                  // or: a writer opens out.TempPath()
//   if (!out.Commit()) fail;                 // the target is as it was
//
// The temporary file is created without a name where the file system allows
// it (O_TMPFILE), so a process killed half-way leaves nothing behind; it is
// named beside the target only at the commit, or when an outside program must
// be given its path (VisiblePath). It is private (mode 0600) while written. At
// the commit it takes the target's permission bits (and owner, where allowed)
// or, for a new file, the user's usual mode (0666 & ~umask); it is flushed to
// the disk, renamed over the target, and the folder is flushed too. A write
// that failed, a refused commit, or an ATOMICFILE dropped without a commit
// removes the temporary file and leaves the target untouched.
//
// The target is refused (EACCES) when it exists without any write permission
// bit or cannot be written by the user, even for root; a target that is not a
// regular file is refused too (EISDIR / EINVAL). A symbolic link to an
// existing file is followed: the file it names is replaced, the link stays.
//
// A step just before the rename: set beforeReplace. It runs after the new
// file is complete and on the disk and before it replaces the target; false
// makes the commit fail with the target untouched. To keep a backup of the
// old file (e.g. "name.bak"), copy the target there in this step through an
// ATOMICFILE of its own, when there is a target yet:
//   out.beforeReplace = [](const std::string&, const std::string& target) {
//     if (::access(target.c_str(), F_OK) != 0) return true;  // a new file
//     ATOMICFILE backup(target + ".bak");
//     return backup.CopyFrom(target) && backup.Commit();
//   };
// so that the backup is whole too, and a failed backup stops the save.
//
// Two saves of the same file at once each write their own temporary file;
// the file is whole afterwards and is the one renamed last.
//
// ATOMICSET: several files saved as one (a Type 1 font with its AFM, INF and
// PFM files). While a set is open on this thread, every ATOMICFILE commit
// joins it: the new file is complete and on the disk, but waits unnamed. The
// set's Commit puts them all in place, or none: a file that failed, a set
// dropped without a commit, or a rename refused half-way (the files already
// moved get their old contents back) leaves every target as it was. Sets
// opened inside an open set join the outer one.
//
//   ATOMICSET set;
//   ... each file written through ATOMICFILE ...
//   if (!set.Commit()) fail;                 // set.Error() holds errno
//
// A process killed while a set moves its files (between the renames) leaves
// a journal beside the first target: ".<name>.~set.<pid>.<random>" while the
// files move, renamed ".<name>.~done.<pid>.<random>" once all are in place.
// It lists each target, the hidden name of its new file and the hidden
// second name of its old one; its bytes are synced before it gets its
// name, and its name reaches the disk with the second names, in one sync of
// the folder, before any target moves. ATOMICSET::Recover, which the next
// open of a file of the folder (once per folder for the files of one set)
// and every save run, rolls a journal of a process that
// is gone back (every target gets its old file again) or completes it, and
// removes the hidden files such a process left (".<name>.~<pid>.<random>",
// ".<name>.~old.<pid>.<random>"). So a kill at any instant leaves the old
// set or the new one as the next open finds it, and nothing hidden for good.
//
// Every call that changes the disk (write, file sync, link, rename, unlink,
// folder sync) goes through atomicfile::Hooks().io, so tests can record
// their order or stop the process at any one of them.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

// The calls by which ATOMICFILE and ATOMICSET change the disk; tests
// replace them to record the order of writes, syncs and renames or to kill
// the process at one of them. Each returns what the system call returns.
struct ATOMICIO {
  long (*write)(int fd, const void* data, size_t size);
  int (*fsync)(int fd);
  // link(2) following symbolic links (linkat with AT_SYMLINK_FOLLOW).
  int (*link)(const char* from, const char* to);
  int (*rename)(const char* from, const char* to);
  int (*unlink)(const char* path);
  // Flushes a folder's entries to the disk.
  int (*syncFolder)(const char* folder);
};
// The system's own calls, to restore the hooks' io or to forward to.
extern const ATOMICIO kSystemAtomicIo;

namespace atomicfile {

struct HOOKS {
  // The calls that change the disk; the system's own unless replaced.
  ATOMICIO io = kSystemAtomicIo;
  // Called at every commit once the new file is complete and on the disk,
  // just before it replaces the target; a non-zero answer makes the commit
  // fail (the temporary file goes, the target stays). Tests also kill the
  // process here to show that a write stopped half-way leaves the target
  // intact and no temporary file. Unset: every commit goes ahead.
  std::function<int(const char* tempPath, const char* target)> beforeCommit;
};
HOOKS& Hooks();

}  // namespace atomicfile

class ATOMICFILE {
 public:
  explicit ATOMICFILE(const std::string& target);
  ~ATOMICFILE();
  ATOMICFILE(const ATOMICFILE&) = delete;
  ATOMICFILE& operator=(const ATOMICFILE&) = delete;

  // True while the temporary file exists and nothing has failed yet.
  bool IsOpen() const { return fd_ >= 0 && error_ == 0; }
  // errno of the first failure (EACCES for a read-only target, ENOSPC for a
  // full disk, EEXIST for CommitNew over an existing file, ...); 0 if none.
  int Error() const { return error_; }
  // The file that will be replaced (symbolic links resolved).
  const std::string& Target() const { return target_; }

  // The descriptor of the temporary file, open for reading and writing.
  int Fd() const { return fd_; }
  // A path this process can open the temporary file by (with O_TRUNC, too);
  // writers that take a path write through it. Not valid in other processes.
  const std::string& TempPath() const { return path_; }
  // Gives the temporary file a private name beside the target and returns
  // it, for outside programs; empty on failure. A process killed after this
  // may leave that file behind.
  const std::string& VisiblePath();

  // Appends the bytes; false (and the file marked failed) when not all of
  // them could be written.
  bool Write(const void* data, size_t size);
  bool Write(const std::string& bytes) { return Write(bytes.data(), bytes.size()); }
  // Replaces everything written so far with the contents of the file at path.
  bool CopyFrom(const std::string& path);
  // Marks the file failed, for writers that found an error of their own; the
  // commit then fails.
  void Fail(int error);

  // Runs just before the rename; see above.
  std::function<bool(const std::string& tempPath, const std::string& target)> beforeReplace;

  // Puts the new file in place of the target; false leaves the target as it
  // was. Either way the temporary file is gone afterwards.
  bool Commit();
  // Like Commit, but refuses (EEXIST) to replace a file that exists at the
  // target, even one that appears at the last moment.
  bool CommitNew();
  // Drops the new file; the target stays.
  void Discard();

  // The whole of a small file in one call: true when it is in place.
  static bool WriteFile(const std::string& path, const void* data, size_t size, int* error = nullptr);
  static bool WriteFile(const std::string& path, const std::string& bytes, int* error = nullptr) {
    return WriteFile(path, bytes.data(), bytes.size(), error);
  }

 private:
  bool Finish(bool replace);
  bool LinkBeside(std::string* name);
  std::string TempPrefix() const;
  void SetError(int error);

  friend class ATOMICSET;

  std::string target_;
  std::string folder_;
  std::string path_;     // the path writers open
  std::string named_;    // the temporary file's name in the folder, once it has one
  int fd_ = -1;
  int error_ = 0;
};

class ATOMICSET {
 public:
  ATOMICSET();
  ~ATOMICSET();
  ATOMICSET(const ATOMICSET&) = delete;
  ATOMICSET& operator=(const ATOMICSET&) = delete;

  // Puts every file that joined in place, or none; true also for a set that
  // joined an outer one (which then decides). The set is closed afterwards.
  bool Commit();
  // Drops every file that joined; the targets stay.
  void Discard();
  // errno of the first failure of a file that joined, or of the commit.
  int Error() const { return error_; }
  // Whether a target of the set existed before (and so stays as it was
  // when the set fails).
  bool Replaces() const;

  // The set the commits of this thread join, or null.
  static ATOMICSET* Current();
  // Rolls back or completes the journals of sets that processes now gone
  // left in the folder of path (a file or a folder), and removes the hidden
  // files they left; the number of journals handled.
  static int Recover(const std::string& path);
  // Records a file's failure (ATOMICFILE does this itself).
  void NoteFailure(int error);

 private:
  friend class ATOMICFILE;
  struct PENDING;
  // Takes the complete temporary file of `file` over; false when it cannot.
  bool Adopt(ATOMICFILE* file);

  bool WriteJournal(const std::string& path, bool* written);

  ATOMICSET* outer_ = nullptr;
  bool open_ = true;
  int error_ = 0;
  std::vector<std::unique_ptr<PENDING>> pending_;
  // The folders whose leftovers a file of the set had Recover handle when
  // it was opened.
  std::set<std::string> scanned_;
};
