// Real TrueType fonts read through the object model and written back,
// checked with fontTools (ttx dumps, checksums) and ots-sanitize.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/truetype/ttf_file.h"
#include "formats/truetype/ttf_font.h"
#include "formats/truetype/ttf_glyf.h"
#include "formats/truetype/ttf_head.h"
#include "formats/truetype/ttf_hhea.h"
#include "formats/truetype/ttf_maxp.h"
#include "tests/support/system_files.h"
#include "ttf_test_util.h"

namespace fs = std::filesystem;

using ttftest::RunProgram;

namespace {

const char* const kFonts[] = {
    sysfiles::kDejaVuSans,
    sysfiles::kDejaVuSansMono,
    sysfiles::kDejaVuSerifBold,
    sysfiles::kLiberationSans,
    sysfiles::kLiberationSerifItalic,
    sysfiles::kFreeSerif,
    sysfiles::kNotoMono,
    sysfiles::kVLGothic,
    // small, with vertical metrics and every kind of composite
    KORVANE_TEST_DATA "/truetype/tiny.ttf",
};

fs::path TempDir() {
  fs::path dir = fs::path(KORVANE_BUILD_DIR) / "ttf_roundtrip";
  fs::create_directories(dir);
  return dir;
}

std::string ComparerScript() {
  return std::string(KORVANE_SOURCE_DIR) + "/tests/formats/truetype/ttx_compare.py";
}

// Reads `path` whole (with `flags`), writes it to `out`; returns the font's
// error codes of both steps.
std::pair<int32, int32> RoundTrip(const std::string& path, const fs::path& out, int32 flags) {
  TTF_FILE_PC in(path.c_str(), TTF_OPEN_READ);
  if (in.state < 0) return {-1, -1};
  TTF font(flags);
  font.ReadFrom(&in);
  const int32 readError = font.error;
  TTF_FILE_BUFFERED file(out.c_str(), TTF_OPEN_CREATE);
  font.WriteTo(&file);
  int32 writeError = font.error;
  if (file.Close() != 0 && !writeError) writeError = -2;
  return {readError, writeError};
}

class RoundTripTest : public ::testing::TestWithParam<const char*> {};

TEST_P(RoundTripTest, TablesSurviveInTtxAndOts) {
  const std::string src = GetParam();
  ASSERT_TRUE(fs::exists(src)) << src << " is missing (scripts/install-deps installs it)";
  const fs::path out = TempDir() / (fs::path(src).stem().string() + ".out.ttf");
  const auto [readError, writeError] = RoundTrip(src, out, 0);
  ASSERT_EQ(readError, 0);
  ASSERT_EQ(writeError, 0);

  std::string report;
  EXPECT_EQ(RunProgram({sysfiles::kPython, ComparerScript(), "--recalc-bounds", src, out.string()},
                       &report),
            0)
      << report;
  std::string ots;
  EXPECT_EQ(RunProgram({sysfiles::kOtsSanitize, out.string()}, &ots), 0) << ots;
}

// Glyphs decoded on demand (headers only in memory) write the same font.
class HeadersOnlyTest : public ::testing::TestWithParam<const char*> {};

TEST_P(HeadersOnlyTest, WritesTheSameGlyphs) {
  const std::string src = GetParam();
  ASSERT_TRUE(fs::exists(src));
  const fs::path a = TempDir() / (fs::path(src).stem().string() + ".resident.ttf");
  const fs::path b = TempDir() / (fs::path(src).stem().string() + ".ondemand.ttf");
  ASSERT_EQ(RoundTrip(src, a, 0), std::make_pair(0, 0));
  ASSERT_EQ(RoundTrip(src, b, 4), std::make_pair(0, 0));
  std::string report;
  EXPECT_EQ(RunProgram({sysfiles::kPython, ComparerScript(), src, b.string()}, &report), 0)
      << report;
}

std::string FontName(const ::testing::TestParamInfo<const char*>& info) {
  std::string n = fs::path(info.param).stem().string();
  for (char& c : n)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
}

INSTANTIATE_TEST_SUITE_P(Fonts, RoundTripTest, ::testing::ValuesIn(kFonts), FontName);
// One font of each glyph-table kind (long and short 'loca', scaled and nested
// composites, vertical metrics) is enough for the on-demand path.
INSTANTIATE_TEST_SUITE_P(Fonts, HeadersOnlyTest,
                         ::testing::Values(kFonts[0], kFonts[5], kFonts[6], kFonts[8]), FontName);

// Writing what was written gives the same bytes (apart from the date).
TEST(RoundTrip, WritingTwiceIsStable) {
  const std::string src = kFonts[0];
  const fs::path a = TempDir() / "stable1.ttf";
  const fs::path b = TempDir() / "stable2.ttf";
  ASSERT_EQ(RoundTrip(src, a, 0), std::make_pair(0, 0));
  ASSERT_EQ(RoundTrip(a.string(), b, 0), std::make_pair(0, 0));
  std::string report;
  EXPECT_EQ(
      RunProgram({sysfiles::kPython, ComparerScript(), "--recalc-bounds", a.string(), b.string()},
                 &report),
      0)
      << report;
  EXPECT_EQ(fs::file_size(a), fs::file_size(b));
}

}  // namespace
