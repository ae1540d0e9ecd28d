// Outside programs run from an argument list in a given folder with their
// output captured; private temporary folders go with everything in them.
#include "platform/runprogram.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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

}  // namespace
