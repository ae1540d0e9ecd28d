// The program's temporary files live in one private folder; a start clears
// what earlier runs left there once it is a day old, and never the folder of
// a run that is still going. The content hash that workspaces are remembered
// by is SHA-256 (checked against sha256sum).
#include "platform/tempfolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sha256.h"
#include "tests/support/envvar.h"
#include "tests/support/scoped_engine_hooks.h"

namespace fs = std::filesystem;

namespace {

void Age(const std::string& path, long seconds) {
  const time_t then = std::time(nullptr) - seconds;
  const utimbuf times{then, then};
  ASSERT_EQ(::utime(path.c_str(), &times), 0) << path;
}

TEST(TempFolder, OnePrivateFolderClearedOfStaleFilesAtStart) {
  const std::string root = ::testing::TempDir() + "tempfolder_" + std::to_string(::getpid());
  fs::remove_all(root);
  ASSERT_TRUE(fs::create_directories(root));
  ENVVAR tmpdir("TMPDIR", root);
  const std::string base = ProgramTempBase();
  ASSERT_EQ(base, root + "/korvane-temp-" + std::to_string(::getuid()));
  struct stat st {};
  ASSERT_EQ(::stat(base.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // What a killed run left: its folder with a feature file, a loose swap
  // file, both two days old; a fresh file; the folder of a live run (this
  // process), old as well.
  const std::string dead = base + "/run-999999999-abcdef";
  ASSERT_TRUE(fs::create_directories(dead));
  std::ofstream(dead + "/features-XYZ.fea") << "feature kern {} kern;";
  std::ofstream(base + "/~kvOLD123") << "swap";
  std::ofstream(base + "/fresh.fea") << "x";
  const std::string live = base + "/run-" + std::to_string(::getpid()) + "-live00";
  ASSERT_TRUE(fs::create_directories(live));
  Age(dead + "/features-XYZ.fea", 2 * 86400);
  Age(dead, 2 * 86400);
  Age(base + "/~kvOLD123", 2 * 86400);
  Age(live, 3 * 86400);

  EXPECT_EQ(ClearStaleTempFiles(), 2);
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_FALSE(fs::exists(base + "/~kvOLD123"));
  EXPECT_TRUE(fs::exists(base + "/fresh.fea"));
  EXPECT_TRUE(fs::exists(live));

  // The files this run makes are in its own folder inside.
  const std::string file = MakeProgramTempFile("features-", ".fea");
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(file.rfind(base + "/run-" + std::to_string(::getpid()) + "-", 0), 0u) << file;
  EXPECT_EQ(file.substr(file.size() - 4), ".fea");
  {
    TEMPFOLDER work;
    ASSERT_TRUE(work.ok());
    EXPECT_EQ(work.Path().rfind(ProgramTempFolder() + "/", 0), 0u) << work.Path();
  }
  // A folder of that name that is not private is not used.
  fs::remove_all(root + "/other");
  ENVVAR other("TMPDIR", root + "/other");
  fs::create_directories(root + "/other/korvane-temp-" + std::to_string(::getuid()));
  ::chmod((root + "/other/korvane-temp-" + std::to_string(::getuid())).c_str(), 0777);
  EXPECT_EQ(ProgramTempBase(), "");
  fs::remove_all(root + "/other");
}

// The processor's SHA instructions (where it has them) and the portable
// code both give sha256sum's digests, at the lengths where the padding
// changes and over many blocks.
TEST(Sha256, MatchesSha256sum) {
  std::vector<std::string> samples = {std::string(), "abc", std::string(55, 'a'),
                                      std::string(56, 'b'), std::string(64, 'c'),
                                      std::string(1000, '\xfe')};
  std::string mixed;
  for (uint32_t i = 0; i < 300000; ++i) mixed.push_back(char((i * 7919u + (i >> 5)) & 0xFF));
  for (size_t n : {size_t(63), size_t(119), size_t(120), size_t(128), size_t(300000)})
    samples.push_back(mixed.substr(0, n));
  const std::string file = ::testing::TempDir() + "sha_" + std::to_string(::getpid());
  for (const std::string& s : samples) {
    std::ofstream(file, std::ios::binary) << s;
    FILE* p = ::popen(("sha256sum " + file).c_str(), "r");
    ASSERT_TRUE(p);
    char out[65] = {};
    ASSERT_EQ(std::fread(out, 1, 64, p), 64u);
    ::pclose(p);
    EXPECT_EQ(Sha256Hex(s), std::string(out)) << s.size();
    ScopedEngineHooks hooks(sha256::Hooks());
    hooks->portable = true;
    EXPECT_EQ(Sha256Hex(s), std::string(out)) << s.size() << " portable";
  }
  std::remove(file.c_str());
}

}  // namespace
