// Outside programs run from an argument list in a given folder with their
// output captured; private temporary folders go with everything in them.
#include "platform/runprogram.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform/tempfolder.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(RunProgramIn, RunsInTheFolderWithItsOutputCaptured) {
  std::string folder;
  {
    TEMPFOLDER work;
    ASSERT_TRUE(work.ok());
    folder = work.Path();
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    const std::string log = work.File("log.txt");
    // The working folder.
    EXPECT_EQ(RunProgramIn({"/bin/pwd"}, work.Path(), log), 0);
    EXPECT_EQ(Read(log), fs::canonical(folder).string() + "\n");
    // Both output streams and the exit status.
    EXPECT_EQ(RunProgramIn({"/bin/sh", "-c", "echo out; echo err >&2; exit 3"}, work.Path(), log),
              3);
    EXPECT_EQ(Read(log), "out\nerr\n");
    // An argument is never a command.
    EXPECT_EQ(RunProgramIn({"/bin/echo", "$(touch pwned); `touch pwned`"}, work.Path(), log), 0);
    EXPECT_EQ(Read(log), "$(touch pwned); `touch pwned`\n");
    EXPECT_FALSE(fs::exists(work.File("pwned")));
    // Programs are named by their full path; a missing one does not run.
    EXPECT_EQ(RunProgramIn({"pwd"}, work.Path(), log), -1);
    EXPECT_EQ(RunProgramIn({work.File("missing")}, work.Path(), log), -1);
    fs::create_directories(work.File("sub"));
    std::ofstream(work.File("sub/file")) << "x";
  }
  // The folder went with its files.
  EXPECT_FALSE(fs::exists(folder));
}

// A started program runs beside its caller, which can feed it while it
// runs; it is always waited for, by Wait or when the object goes.
TEST(StartedProgram, RunsBesideTheCallerAndIsAlwaysWaitedFor) {
  TEMPFOLDER work;
  ASSERT_TRUE(work.ok());
  const std::string log = work.File("log.txt");
  {
    // The program reads what the caller writes into a pipe only after the
    // start has returned (it gives up after 10 s, which fails the test
    // instead of hanging it).
    const std::string pipe = work.File("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    STARTED_PROGRAM cat({"/usr/bin/timeout", "10", "/bin/cat", "pipe"}, work.Path(), log);
    int fd = -1;
    for (int tries = 0; fd < 0 && tries < 1000; ++tries) {
      fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GE(fd, 0) << "the program did not open the pipe while the caller ran";
    ASSERT_EQ(::write(fd, "fed\n", 4), 4);
    ::close(fd);
    EXPECT_EQ(cat.Wait(), 0);
    EXPECT_EQ(Read(log), "fed\n");
    EXPECT_EQ(cat.Wait(), 0);  // the same status again
  }
  {
    // Not waited for by the caller: the object's end waits.
    STARTED_PROGRAM late({"/bin/sh", "-c", "sleep 0.2; echo late > late.txt; exit 4"}, work.Path(),
                         log);
  }
  EXPECT_EQ(Read(work.File("late.txt")), "late\n");
  // A program that cannot start.
  STARTED_PROGRAM missing({work.File("missing")}, work.Path(), log);
  EXPECT_EQ(missing.Wait(), -1);
  STARTED_PROGRAM unnamed({"cat"}, work.Path(), log);
  EXPECT_EQ(unnamed.Wait(), -1);
}

}  // namespace
