// Replays the QGF fuzz target's seeds and the inputs that once failed it.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "formats/native/openstream.h"
#include "formats/native/qgfformat.h"
#include "formats/native/savestream.h"
#include "model/font.h"
#include "native_test_util.h"

namespace {

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> files;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') files.push_back(folder + "/" + e->d_name);
    closedir(d);
  }
  std::sort(files.begin(), files.end());
  return files;
}

// What the fuzz target does with one input; the result of the first read,
// and its error code and message when given somewhere to put them.
int Replay(const std::string& path, int32* error = nullptr, std::string* message = nullptr) {
  {
    OPENSTREAM in(path.c_str());
    char name[64];
    in.PeekFontName(name, sizeof name);
  }
  std::unique_ptr<FONT> font;
  std::unique_ptr<FONT> second;
  int ok;
  {
    OPENSTREAM in(path.c_str());
    ok = in.ReadFont(&font, &second, 0);
    if (error) *error = in.error;
    if (message) *message = in.ErrorMessage();
  }
  if (ok) {
    nativetest::ScratchFile again("replay.qgf");
    {
      SAVESTREAM out(again.c_str());
      EXPECT_EQ(out.WriteFont(font.get(), second.get()), 1) << path;
    }
    OPENSTREAM in(again.c_str());
    std::unique_ptr<FONT> back;
    std::unique_ptr<FONT> backSecond;
    EXPECT_EQ(in.ReadFont(&back, &backSecond, 0), 1) << path;
  }
  font.reset();
  second.reset();
  std::unique_ptr<FONT> swapped;
  {
    OPENSTREAM in(path.c_str());
    in.ReadFont(&swapped, nullptr, qgf::kReadSwapFile);
  }
  return ok;
}

TEST(QGFRegressions, SeedsAreReadWhole) {
  const std::vector<std::string> seeds =
      FilesIn(std::string(KORVANE_SOURCE_DIR) + "/fuzz/corpus/qgf");
  ASSERT_GE(seeds.size(), 3u);
  for (const std::string& path : seeds) EXPECT_EQ(Replay(path), 1) << path;
}

TEST(QGFRegressions, InputsThatOnceFailedRunClean) {
  for (const std::string& path : FilesIn(std::string(KORVANE_TEST_DATA) + "/native/fuzz"))
    Replay(path);
  // Each input the fuzz target once flagged (as slow) is refused, quickly,
  // for the reason it gives now; a new input gets its line here.
  struct Case {
    const char* file;
    int32 error;
    const char* message;
  } cases[] = {
      {"slow-1.qgf", kNativeReadTruncated, "record 20762 at byte 194: the file is cut short"},
      {"slow-2.qgf", kNativeReadTruncated, "record 24575 at byte 2938: the file is cut short"},
      {"slow-3.qgf", kNativeReadBadRecord,
       "record 2009 at byte 6772: the record holds what its tag does not allow"},
      {"slow-4.qgf", kNativeReadTruncated, "record 1523 at byte 801: the file is cut short"},
      {"slow-5.qgf", kNativeReadTruncated, "record 12383 at byte 3183: the file is cut short"},
  };
  const std::string folder = std::string(KORVANE_TEST_DATA) + "/native/fuzz";
  std::vector<std::string> expected;
  for (const Case& c : cases) expected.push_back(folder + "/" + c.file);
  ASSERT_EQ(FilesIn(folder), expected);
  for (const Case& c : cases) {
    int32 error = -1;
    std::string message;
    EXPECT_EQ(Replay(folder + "/" + c.file, &error, &message), 0) << c.file;
    EXPECT_EQ(error, c.error) << c.file;
    EXPECT_EQ(message, c.message) << c.file;
  }
}

}  // namespace
