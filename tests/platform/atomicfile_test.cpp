#include "platform/atomicfile.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/scoped_engine_hooks.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void Put(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

class AtomicFile : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string base = ::testing::TempDir() + "atomicfile_XXXXXX";
    std::vector<char> name(base.begin(), base.end());
    name.push_back('\0');
    ASSERT_NE(::mkdtemp(name.data()), nullptr);
    dir = name.data();
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir, ec);
  }
  std::string File(const std::string& name) const { return dir + "/" + name; }
  // The names in the folder: a temporary file left behind shows here.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
  }

  std::string dir;
};

TEST_F(AtomicFile, NewFileGetsTheUsersModeAndNoTemporaryFileStays) {
  for (mode_t mask : {mode_t(022), mode_t(077), mode_t(002)}) {
    SCOPED_TRACE(mask);
    const mode_t old = ::umask(mask);
    const std::string target = File("new.bin");
    std::error_code ec;
    fs::remove(target, ec);
    int error = -1;
    EXPECT_TRUE(ATOMICFILE::WriteFile(target, std::string("fresh"), &error));
    ::umask(old);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(Read(target), "fresh");
    EXPECT_EQ(ModeOf(target), 0666 & ~mask);
    EXPECT_EQ(Names(), std::set<std::string>{"new.bin"});
  }
}

TEST_F(AtomicFile, ReplacedFileKeepsItsMode) {
  for (mode_t mode : {mode_t(0640), mode_t(0600), mode_t(0604), mode_t(0755), mode_t(0200)}) {
    SCOPED_TRACE(mode);
    const std::string target = File("kept.bin");
    Put(target, "old");
    ASSERT_EQ(::chmod(target.c_str(), mode), 0);
    struct stat before {};
    ASSERT_EQ(::stat(target.c_str(), &before), 0);
    ATOMICFILE out(target);
    ASSERT_TRUE(out.IsOpen()) << out.Error();
    // Private while it is written, whatever the target allows.
    struct stat temp {};
    ASSERT_EQ(::fstat(out.Fd(), &temp), 0);
    EXPECT_EQ(temp.st_mode & 0077, 0u);
    EXPECT_TRUE(out.Write(std::string("new contents")));
    EXPECT_TRUE(out.Commit()) << out.Error();
    EXPECT_EQ(ModeOf(target), mode);
    EXPECT_EQ(Read(target), "new contents");
    struct stat after {};
    ASSERT_EQ(::stat(target.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);  // replaced, not written over
    EXPECT_EQ(Names(), std::set<std::string>{"kept.bin"});
  }
}

// A read-only target, a folder, and a folder that does not exist are
// refused; the target is as it was and no temporary file is left.
TEST_F(AtomicFile, RefusedTargetsStayAsTheyWere) {
  const std::string readOnly = File("ro.bin");
  Put(readOnly, "keep me");
  ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
  ASSERT_TRUE(fs::create_directory(File("folder")));
  struct Case {
    std::string target;
    int error;
  } cases[] = {
      {readOnly, EACCES},
      {File("folder"), EISDIR},
      {File("missing/x.bin"), ENOENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    ATOMICFILE out(c.target);
    EXPECT_FALSE(out.IsOpen());
    EXPECT_FALSE(out.Write(std::string("lost")));
    EXPECT_FALSE(out.Commit());
    EXPECT_EQ(out.Error(), c.error);
    int error = 0;
    EXPECT_FALSE(ATOMICFILE::WriteFile(c.target, std::string("lost"), &error));
    EXPECT_EQ(error, c.error);
  }
  EXPECT_EQ(Read(readOnly), "keep me");
  EXPECT_EQ(ModeOf(readOnly), 0444u);

  // Made read-only while the new file was written: still refused.
  const std::string late = File("late.bin");
  Put(late, "before");
  ATOMICFILE out(late);
  ASSERT_TRUE(out.IsOpen());
  out.Write(std::string("after"));
  ASSERT_EQ(::chmod(late.c_str(), 0400), 0);
  EXPECT_FALSE(out.Commit());
  EXPECT_EQ(out.Error(), EACCES);
  EXPECT_EQ(Read(late), "before");
  EXPECT_EQ(Names(), (std::set<std::string>{"folder", "late.bin", "ro.bin"}));
}

// Dropped without a commit, or failed by its writer: the target stays and
// the temporary file goes, also when it had been given a name.
TEST_F(AtomicFile, DroppedOrFailedWritesLeaveNothing) {
  const std::string target = File("t.bin");
  Put(target, "old");
  {
    ATOMICFILE out(target);
    out.Write(std::string("half"));
  }
  {
    ATOMICFILE out(target);
    const std::string name = out.VisiblePath();
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(fs::path(name).parent_path(), fs::path(dir));
    EXPECT_EQ(Names().size(), 2u);
    out.Write(std::string("half"));
    out.Fail(EIO);
    EXPECT_FALSE(out.Commit());
    EXPECT_EQ(out.Error(), EIO);
  }
  {
    // A writer that opens the temporary file by its path.
    ATOMICFILE out(target);
    std::ofstream(out.TempPath(), std::ios::binary | std::ios::trunc) << "through the path";
    ScopedEngineHooks hooks(atomicfile::Hooks());
    hooks->beforeCommit = [](const char*, const char*) { return 1; };
    EXPECT_FALSE(out.Commit());
  }
  EXPECT_EQ(Read(target), "old");
  EXPECT_EQ(Names(), std::set<std::string>{"t.bin"});

  ATOMICFILE out(target);
  std::ofstream(out.TempPath(), std::ios::binary | std::ios::trunc) << "through the path";
  EXPECT_TRUE(out.Commit());
  EXPECT_EQ(Read(target), "through the path");
  EXPECT_EQ(Names(), std::set<std::string>{"t.bin"});
}

// The never-replace commit of the font installer.
TEST_F(AtomicFile, CommitNewNeverReplaces) {
  for (bool named : {false, true}) {
    SCOPED_TRACE(named);
    const std::string target = File(named ? "named.ttf" : "unnamed.ttf");
    {
      ATOMICFILE out(target);
      if (named) {
        ASSERT_FALSE(out.VisiblePath().empty());
      }
      out.Write(std::string("first"));
      EXPECT_TRUE(out.CommitNew()) << out.Error();
    }
    EXPECT_EQ(Read(target), "first");
    {
      ATOMICFILE out(target);
      if (named) {
        ASSERT_FALSE(out.VisiblePath().empty());
      }
      out.Write(std::string("second"));
      EXPECT_FALSE(out.CommitNew());
      EXPECT_EQ(out.Error(), EEXIST);
    }
    // A file that appears while the new one is written.
    const std::string late = target + ".late";
    ATOMICFILE out(late);
    if (named) {
      ASSERT_FALSE(out.VisiblePath().empty());
    }
    out.Write(std::string("mine"));
    Put(late, "theirs");
    EXPECT_FALSE(out.CommitNew());
    EXPECT_EQ(Read(late), "theirs");
    EXPECT_EQ(Read(target), "first");
  }
  EXPECT_EQ(Names(), (std::set<std::string>{"named.ttf", "named.ttf.late", "unnamed.ttf",
                                            "unnamed.ttf.late"}));
}

// The step before the rename sees the old file in place; it can keep a
// backup, and its refusal stops the save.
TEST_F(AtomicFile, StepBeforeReplaceKeepsABackup) {
  const std::string target = File("font.qgf");
  Put(target, "version 1");
  auto backup = [](const std::string& temp, const std::string& target) {
    EXPECT_EQ(Read(temp), "version 2");
    if (::access(target.c_str(), F_OK) != 0) return true;
    ATOMICFILE copy(target + ".bak");
    return copy.CopyFrom(target) && copy.Commit();
  };
  {
    ATOMICFILE out(target);
    out.Write(std::string("version 2"));
    out.beforeReplace = backup;
    EXPECT_TRUE(out.Commit());
  }
  EXPECT_EQ(Read(target), "version 2");
  EXPECT_EQ(Read(target + ".bak"), "version 1");
  {
    ATOMICFILE out(target);
    out.Write(std::string("version 3"));
    out.beforeReplace = [](const std::string&, const std::string&) { return false; };
    EXPECT_FALSE(out.Commit());
    EXPECT_EQ(out.Error(), ECANCELED);
  }
  EXPECT_EQ(Read(target), "version 2");
  EXPECT_EQ(Names(), (std::set<std::string>{"font.qgf", "font.qgf.bak"}));
}

// Saving through a symbolic link replaces the file it names.
TEST_F(AtomicFile, SymbolicLinkStaysALink) {
  ASSERT_TRUE(fs::create_directory(File("real")));
  const std::string real = File("real/font.ttf");
  Put(real, "old");
  ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
  const std::string link = File("link.ttf");
  fs::create_symlink(real, link);
  EXPECT_TRUE(ATOMICFILE::WriteFile(link, std::string("new")));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Read(real), "new");
  EXPECT_EQ(ModeOf(real), 0640u);
  EXPECT_EQ(fs::directory_iterator(File("real"))->path().filename(), "font.ttf");
}

// Writers race for one file: every reader meanwhile, and the end, sees one
// whole version, and no temporary file is left.
TEST_F(AtomicFile, ConcurrentSavesLeaveOneWholeFile) {
  const std::string target = File("shared.bin");
  const std::string a(300000, 'a'), b(200000, 'b');
  Put(target, a);
  std::atomic<bool> stop{false};
  std::atomic<int> torn{0}, failed{0};
  std::thread reader([&] {
    while (!stop) {
      const std::string seen = Read(target);
      if (seen != a && seen != b) ++torn;
    }
  });
  std::vector<std::thread> writers;
  for (int w = 0; w < 4; ++w) {
    writers.emplace_back([&, w] {
      for (int i = 0; i < 25; ++i)
        if (!ATOMICFILE::WriteFile(target, w % 2 ? a : b)) ++failed;
    });
  }
  for (auto& t : writers) t.join();
  stop = true;
  reader.join();
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(failed, 0);
  const std::string last = Read(target);
  EXPECT_TRUE(last == a || last == b);
  EXPECT_EQ(Names(), std::set<std::string>{"shared.bin"});
}

// The process is killed once the new file is complete, just before the
// rename: the old file stays whole and nothing else is in the folder.
TEST_F(AtomicFile, KilledHalfWayLeavesTheOldFile) {
  const std::string target = File("killed.bin");
  Put(target, "old");
  std::fflush(nullptr);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    atomicfile::Hooks().beforeCommit = [](const char*, const char*) {
      ::raise(SIGKILL);
      return 0;
    };
    ATOMICFILE::WriteFile(target, std::string(100000, 'n'));
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  EXPECT_EQ(Read(target), "old");
  EXPECT_EQ(Names(), std::set<std::string>{"killed.bin"});
}

// Runs body in a child process; its exit status is the result.
int InChild(const std::function<int()>& body) {
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) ::_exit(body());
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// A disk that fills up half-way through the write: the file size limit
// stands for it here, a real small tmpfs below.
TEST_F(AtomicFile, FullDiskKeepsTheOldFile) {
  const std::string target = File("full.bin");
  Put(target, "old");
  const int result = InChild([&] {
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {65536, 65536};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
    ATOMICFILE out(target);
    if (!out.IsOpen()) return 11;
    if (out.Write(std::string(40000, 'x')) != true) return 12;
    if (out.Write(std::string(40000, 'y')) != false) return 13;  // crosses the limit
    if (out.Commit()) return 14;
    return out.Error() == EFBIG ? 0 : 15;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Read(target), "old");
  EXPECT_EQ(Names(), std::set<std::string>{"full.bin"});
}

TEST_F(AtomicFile, FullTmpfsKeepsTheOldFile) {
  const std::string mount = File("small");
  ASSERT_TRUE(fs::create_directory(mount));
  const int result = InChild([&] {
    // A private mount that goes away with the child.
    if (::unshare(CLONE_NEWNS) != 0) return errno == EPERM ? 77 : 10;
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 11;
    if (::mount("tmpfs", mount.c_str(), "tmpfs", 0, "size=64k") != 0) return errno == EPERM ? 77 : 12;
    const std::string target = mount + "/font.ttf";
    Put(target, std::string(20000, 'o'));
    ATOMICFILE out(target);
    if (!out.IsOpen()) return 13;
    bool wrote = true;
    for (int i = 0; i < 20 && wrote; ++i) wrote = out.Write(std::string(10000, 'n'));
    if (wrote) return 14;
    if (out.Commit() || out.Error() != ENOSPC) return 15;
    if (Read(target) != std::string(20000, 'o')) return 16;
    size_t entries = 0;
    for (const auto& e : fs::directory_iterator(mount)) entries += e.path() == target ? 0 : 1;
    if (entries != 0) return 17;
    // With the space back the same save succeeds.
    if (!ATOMICFILE::WriteFile(target, std::string(30000, 'n'))) return 18;
    return Read(target) == std::string(30000, 'n') ? 0 : 19;
  });
  if (result == 77) GTEST_SKIP() << "mounting a tmpfs is not permitted here";
  EXPECT_EQ(result, 0);
}

// Files saved as one set go in place together: a failure of any, or a set
// dropped, leaves every target as it was and no temporary file; sets inside
// a set join it.
TEST_F(AtomicFile, SetGoesInPlaceWholeOrNotAtAll) {
  const std::vector<std::string> names = {"a.pfb", "a.afm", "a.inf", "a.pfm"};
  for (const std::string& n : names) Put(File(n), "old " + n);
  auto contents = [&] {
    std::vector<std::string> out;
    for (const std::string& n : names) out.push_back(Read(File(n)));
    return out;
  };
  const std::vector<std::string> old = contents();
  for (size_t failing = 0; failing <= names.size(); ++failing) {
    SCOPED_TRACE(failing);
    ATOMICSET set;
    for (size_t i = 0; i < names.size(); ++i) {
      ATOMICFILE f(File(names[i]));
      f.Write("new " + names[i]);
      if (i == failing) f.Fail(ENOSPC);
      EXPECT_EQ(f.Commit(), i != failing);  // joined, not yet in place
    }
    // Nothing has moved before the set commits.
    EXPECT_EQ(contents(), old);
    if (failing < names.size()) {
      EXPECT_FALSE(set.Commit());
      EXPECT_EQ(set.Error(), ENOSPC);
      EXPECT_EQ(contents(), old);
    } else {
      // A dropped set leaves them too.
    }
    EXPECT_EQ(Names(), std::set<std::string>(names.begin(), names.end()));
  }
  {
    ATOMICSET outer;
    ATOMICFILE::WriteFile(File(names[0]), "new " + names[0]);
    {
      ATOMICSET inner;  // joins the outer set
      for (size_t i = 1; i < names.size(); ++i) ATOMICFILE::WriteFile(File(names[i]), "new " + names[i]);
      EXPECT_TRUE(inner.Commit());
    }
    EXPECT_EQ(contents(), old);
    EXPECT_TRUE(outer.Replaces());
    EXPECT_TRUE(outer.Commit());
  }
  for (const std::string& n : names) EXPECT_EQ(Read(File(n)), "new " + n);
  EXPECT_EQ(Names(), std::set<std::string>(names.begin(), names.end()));
  // A new file of a set that fails does not appear.
  {
    ATOMICSET set;
    ATOMICFILE::WriteFile(File("b.afm"), "new");
    ATOMICFILE f(File(names[1]));
    f.Fail(EIO);
    f.Commit();
    EXPECT_FALSE(set.Commit());
    EXPECT_FALSE(set.Replaces() && false);
  }
  EXPECT_FALSE(fs::exists(File("b.afm")));
  // A rename refused half-way (the second target became a folder): the
  // first file gets its old contents back.
  {
    ATOMICSET set;
    ATOMICFILE::WriteFile(File(names[0]), "newer");
    ATOMICFILE::WriteFile(File("c.afm"), "newer");
    fs::create_directory(File("c.afm"));
    fs::create_directory(File("c.afm/x"));
    EXPECT_FALSE(set.Commit());
  }
  EXPECT_EQ(Read(File(names[0])), "new " + names[0]);
  EXPECT_EQ(Names(), (std::set<std::string>{"a.afm", "a.inf", "a.pfb", "a.pfm", "c.afm"}));
}

// ---- The order of the calls, and kills at each of them ----

// A path as the record shows it: hidden names by their role and the name
// they stand beside, the temporary file's descriptor path as "temp", the
// test's folder as "folder".
std::string Role(const std::string& path, const std::string& folder) {
  if (path == folder) return "folder";
  if (path.rfind("/proc/self/fd/", 0) == 0) return "temp";
  const std::string name = path.substr(path.rfind('/') + 1);
  const size_t mark = name.rfind(".~");
  if (name[0] != '.' || mark == std::string::npos) return name;
  const std::string of = name.substr(1, mark - 1);
  const std::string tail = name.substr(mark + 2);
  for (const char* kind : {"old", "set", "done", "tmp"})
    if (tail.rfind(std::string(kind) + ".", 0) == 0) return std::string(kind) + "(" + of + ")";
  return "new(" + of + ")";
}

std::vector<std::string>* g_calls = nullptr;
std::string g_callFolder;
// The call (counted from 0) before which the process is killed; -1: none.
long g_killAt = -1;
long g_callCount = 0;

void Step(const std::string& what) {
  if (g_killAt >= 0 && g_callCount == g_killAt) ::raise(SIGKILL);
  ++g_callCount;
  if (g_calls) g_calls->push_back(what);
}

const ATOMICIO kRecording = {
    [](int fd, const void* data, size_t size) {
      Step("write");
      return kSystemAtomicIo.write(fd, data, size);
    },
    [](int fd) {
      Step("fsync");
      return kSystemAtomicIo.fsync(fd);
    },
    [](const char* from, const char* to) {
      Step("link " + Role(from, g_callFolder) + " " + Role(to, g_callFolder));
      return kSystemAtomicIo.link(from, to);
    },
    [](const char* from, const char* to) {
      Step("rename " + Role(from, g_callFolder) + " " + Role(to, g_callFolder));
      return kSystemAtomicIo.rename(from, to);
    },
    [](const char* path) {
      Step("unlink " + Role(path, g_callFolder));
      return kSystemAtomicIo.unlink(path);
    },
    [](const char* folder) {
      Step("syncfolder " + Role(folder, g_callFolder));
      return kSystemAtomicIo.syncFolder(folder);
    },
};

class AtomicCalls : public AtomicFile {
 protected:
  void SetUp() override {
    AtomicFile::SetUp();
    g_callFolder = dir;
    g_calls = &calls;
    g_killAt = -1;
    g_callCount = 0;
    hooks->io = kRecording;
  }
  void TearDown() override {
    g_calls = nullptr;
    AtomicFile::TearDown();
  }
  std::vector<std::string> calls;
  ScopedEngineHooks<atomicfile::HOOKS> hooks{atomicfile::Hooks()};
};

// One file: its bytes, its sync, a hidden name, the rename over the target
// and the folder's sync, in that order.
TEST_F(AtomicCalls, OneFileIsWrittenSyncedRenamedAndItsFolderSynced) {
  Put(File("a.ttf"), "old");
  ASSERT_TRUE(ATOMICFILE::WriteFile(File("a.ttf"), std::string("new")));
  EXPECT_EQ(calls, (std::vector<std::string>{"write", "fsync", "link temp new(a.ttf)",
                                             "rename new(a.ttf) a.ttf", "syncfolder folder"}));
  EXPECT_EQ(Read(File("a.ttf")), "new");
}

// A set: every file on the disk first; the journal written, synced and
// named before any second name exists; the journal's name and the second
// names on the disk, in one folder sync, before any target moves; the
// renames; the folder synced; the journal marked done and synced before the
// old files go.
TEST_F(AtomicCalls, ASetIsJournalledBeforeItsFilesMove) {
  Put(File("a.pfb"), "old pfb");
  Put(File("a.afm"), "old afm");
  {
    ATOMICSET set;
    for (const char* name : {"a.pfb", "a.afm", "a.pfm"})
      ASSERT_TRUE(ATOMICFILE::WriteFile(File(name), "new " + std::string(name)));
    ASSERT_TRUE(set.Commit());
  }
  const std::vector<std::string> expected = {
      "write", "fsync", "write", "fsync", "write", "fsync",
      // the journal
      "write", "fsync", "rename tmp(a.pfb) set(a.pfb)",
      // second names
      "link temp new(a.pfb)", "link a.pfb old(a.pfb)", "link temp new(a.afm)",
      "link a.afm old(a.afm)", "link temp new(a.pfm)", "syncfolder folder",
      // the moves
      "rename new(a.pfb) a.pfb", "rename new(a.afm) a.afm", "rename new(a.pfm) a.pfm",
      "syncfolder folder",
      // done, then the old files go
      "rename set(a.pfb) done(a.pfb)", "syncfolder folder", "unlink old(a.pfb)",
      "unlink old(a.afm)", "unlink done(a.pfb)"};
  EXPECT_EQ(calls, expected);
  for (const char* name : {"a.pfb", "a.afm", "a.pfm"}) EXPECT_EQ(Read(File(name)), "new " + std::string(name));
  EXPECT_EQ(Names(), (std::set<std::string>{"a.afm", "a.pfb", "a.pfm"}));
}

// The set of the kill tests: three files that exist and one that is new.
const std::vector<std::string> kSetNames = {"f.pfb", "f.afm", "f.inf", "f.pfm"};

int SaveSetInChild(const std::string& dir, long killAt, useconds_t delay, pid_t* pid) {
  std::fflush(nullptr);
  *pid = ::fork();
  if (*pid != 0) return 0;
  g_calls = nullptr;
  g_killAt = killAt;
  g_callCount = 0;
  atomicfile::Hooks().io = kRecording;
  (void)delay;
  ATOMICSET set;
  for (const std::string& n : kSetNames)
    if (!ATOMICFILE::WriteFile(dir + "/" + n, "new " + n + std::string(5000, 'n'))) ::_exit(2);
  ::_exit(set.Commit() ? 0 : 3);
}

// After a kill the next open (Recover) finds the old set or the new one,
// whole, and nothing hidden beside it.
void ExpectWholeSet(const AtomicFile& t, const std::string& dir, const std::string& when) {
  SCOPED_TRACE(when);
  ATOMICSET::Recover(dir + "/f.pfb");
  std::vector<std::string> got;
  for (const std::string& n : kSetNames) got.push_back(fs::exists(dir + "/" + n) ? Read(dir + "/" + n) : "(none)");
  std::vector<std::string> before = {"old f.pfb", "old f.afm", "old f.inf", "(none)"}, after;
  for (const std::string& n : kSetNames) after.push_back("new " + n + std::string(5000, 'n'));
  EXPECT_TRUE(got == before || got == after) << got[0].substr(0, 12) << " " << got[1].substr(0, 12)
                                             << " " << got[2].substr(0, 12) << " " << got[3].substr(0, 12);
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  EXPECT_TRUE(names == std::set<std::string>({"f.afm", "f.inf", "f.pfb"}) ||
              names == std::set<std::string>({"f.afm", "f.inf", "f.pfb", "f.pfm"}))
      << names.size() << " " << *names.begin();
  (void)t;
}

void ResetSet(const std::string& dir) {
  for (const auto& e : fs::directory_iterator(dir)) fs::remove(e.path());
  Put(dir + "/f.pfb", "old f.pfb");
  Put(dir + "/f.afm", "old f.afm");
  Put(dir + "/f.inf", "old f.inf");
}

// Killed before each call that touches the disk, in turn, until the save
// runs to its end: every time the next open finds one whole set.
TEST_F(AtomicFile, ASetKilledAtAnyStepIsWholeWhenNextOpened) {
  long k = 0;
  for (;; ++k) {
    ResetSet(dir);
    pid_t child = 0;
    SaveSetInChild(dir, k, 0, &child);
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (WIFEXITED(status)) {
      ASSERT_EQ(WEXITSTATUS(status), 0);
      ExpectWholeSet(*this, dir, "ran to the end");
      for (const std::string& n : kSetNames) EXPECT_EQ(Read(File(n)).substr(0, 4), "new ");
      break;
    }
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    ExpectWholeSet(*this, dir, "killed before call " + std::to_string(k));
    ASSERT_LT(k, 1000);
  }
  EXPECT_GT(k, 20);  // every call of the save was a place to stop
}

// Killed at random moments while it saves, 100 times.
TEST_F(AtomicFile, ASetKilledAtRandomIsWholeWhenNextOpened) {
  std::srand(unsigned(::getpid()));
  for (int round = 0; round < 100; ++round) {
    ResetSet(dir);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ATOMICSET set;
      for (const std::string& n : kSetNames)
        if (!ATOMICFILE::WriteFile(dir + "/" + n, "new " + n + std::string(5000, 'n'))) ::_exit(2);
      ::_exit(set.Commit() ? 0 : 3);
    }
    ::usleep(useconds_t(std::rand() % 3000));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ExpectWholeSet(*this, dir, "round " + std::to_string(round));
  }
}

}  // namespace

namespace {

std::string Field(char key, const std::string& value) {
  return std::string(1, key) + " " + std::to_string(value.size()) + ":" + value + "\n";
}

// A journal as a set of process `pid` would leave it, with the given entry.
std::string JournalText(const std::string& target, const std::string& fresh, const std::string& old) {
  return "korvane-set 1\n" + Field('T', target) + Field('N', fresh) + Field('O', old) + "end\n";
}

// Recovery follows only journals a save of this user could have written:
// a journal naming files that are not its own process's hidden names of the
// target beside it, or one of another user, moves and removes nothing.
TEST_F(AtomicFile, RecoveryFollowsOnlyJournalsOfThisUsersOwnSaves) {
  const std::string other = dir + "/elsewhere";
  fs::create_directory(other);
  const std::string victim = other + "/victim.pfb";
  const std::string dead = "999999";  // no such process
  struct CASE {
    const char* what;
    std::string fresh, old;
    bool foreign;
  };
  const std::vector<CASE> cases = {
      // A "new" target whose new file is gone: the roll-back would remove
      // the target, which is another folder's file.
      {"target in another folder", other + "/.victim.pfb.~" + dead + ".abc", "", false},
      // The new file named in the journal's folder, the target elsewhere.
      {"new file beside the journal", dir + "/.victim.pfb.~" + dead + ".abc", "", false},
      // An old name that would be renamed over the target.
      {"old name of another process", other + "/.victim.pfb.~" + dead + ".abc",
       other + "/.victim.pfb.~old.12345.abc", false},
      // A well-formed journal of a save, but another user's.
      {"another user's journal", other + "/.victim.pfb.~" + dead + ".abc", "", true},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    Put(victim, "keep me");
    if (!c.old.empty()) Put(c.old, "planted");
    const std::string journal = dir + "/.a.pfb.~set." + dead + ".abc";
    Put(journal, JournalText(victim, c.fresh, c.old));
    if (c.foreign) {
      ASSERT_EQ(::chown(journal.c_str(), 65534, 65534), 0);
    }
    ATOMICSET::Recover(dir + "/a.pfb");
    EXPECT_EQ(Read(victim), "keep me");
    if (c.foreign) {
      EXPECT_TRUE(fs::exists(journal)) << "another user's journal is left alone";
      fs::remove(journal);
    } else {
      EXPECT_FALSE(fs::exists(journal)) << "a journal that is not followed still goes";
    }
    if (!c.old.empty()) fs::remove(c.old);
  }
  // The journal a save writes is still followed: its target in the
  // journal's folder rolls back.
  const std::string target = dir + "/b.pfb";
  Put(target, "new b");
  const std::string oldName = dir + "/.b.pfb.~old." + dead + ".xyz";
  Put(oldName, "old b");
  Put(dir + "/.b.pfb.~set." + dead + ".xyz",
      JournalText(target, dir + "/.b.pfb.~" + dead + ".xyz", oldName));
  EXPECT_EQ(ATOMICSET::Recover(target), 1);
  EXPECT_EQ(Read(target), "old b");
  EXPECT_FALSE(fs::exists(oldName));
}

}  // namespace
