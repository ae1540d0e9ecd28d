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

// What the fuzz target does with one input; the result of the first read.
int Replay(const std::string& path) {
  {
    OPENSTREAM in(path.c_str());
    char name[64];
    in.PeekFontName(name, sizeof name);
  }
  FONT* font = nullptr;
  FONT* second = nullptr;
  int ok;
  {
    OPENSTREAM in(path.c_str());
    ok = in.ReadFont(&font, &second, 0);
  }
  if (ok) {
    nativetest::ScratchFile again("replay.qgf");
    {
      SAVESTREAM out(again.c_str());
      EXPECT_EQ(out.WriteFont(font, second), 1) << path;
    }
    OPENSTREAM in(again.c_str());
    FONT* back = nullptr;
    FONT* backSecond = nullptr;
    EXPECT_EQ(in.ReadFont(&back, &backSecond, 0), 1) << path;
    delete back;
    delete backSecond;
  }
  delete font;
  delete second;
  FONT* swapped = nullptr;
  {
    OPENSTREAM in(path.c_str());
    in.ReadFont(&swapped, nullptr, qgf::kReadSwapFile);
  }
  delete swapped;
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
}

}  // namespace
