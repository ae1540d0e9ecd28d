// Real TrueType fonts read through the object model and written back,
// checked with fontTools (ttx dumps, checksums) and ots-sanitize.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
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

// The bytes of a written font with what the clock decides masked: the
// modified date and the checksum adjustment of 'head', and the checksum of
// 'head' in the table directory (the date is part of it). Empty when the
// file or its 'head' cannot be found.
std::vector<uint8> BytesWithoutTheDate(const fs::path& path) {
  std::vector<uint8> b = ttftest::ReadFile(path);
  if (b.size() < 12) return {};
  const size_t tables = GetU16BE(&b[4]);
  for (size_t i = 0; i < tables && 12 + 16 * (i + 1) <= b.size(); ++i) {
    uint8* entry = &b[12 + 16 * i];
    if (std::memcmp(entry, "head", 4) != 0) continue;
    const size_t at = GetU32BE(entry + 8);
    if (GetU32BE(entry + 12) < 54 || at + 54 > b.size()) return {};
    std::memset(entry + 4, 0, 4);
    std::memset(&b[at + 8], 0, 4);
    std::memset(&b[at + 28], 0, 8);
    return b;
  }
  return {};
}

// The tables of a written font by tag, 'head' masked as above.
std::map<std::string, std::vector<uint8>> TablesWithoutTheDate(const fs::path& path) {
  const std::vector<uint8> b = BytesWithoutTheDate(path);
  std::map<std::string, std::vector<uint8>> out;
  if (b.empty()) return out;
  const size_t tables = GetU16BE(&b[4]);
  for (size_t i = 0; i < tables && 12 + 16 * (i + 1) <= b.size(); ++i) {
    const uint8* entry = &b[12 + 16 * i];
    const size_t at = GetU32BE(entry + 8), length = GetU32BE(entry + 12);
    if (at > b.size() || length > b.size() - at) return {};
    out[std::string(reinterpret_cast<const char*>(entry), 4)] =
        std::vector<uint8>(b.begin() + long(at), b.begin() + long(at + length));
  }
  return out;
}

// Where two byte strings first differ, for the failure message.
std::string FirstDifference(const std::vector<uint8>& a, const std::vector<uint8>& b) {
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) +
         ", first difference at byte " + std::to_string(i);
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
  // The resident read writes the font of the source too, its glyph boxes
  // recomputed from the points.
  report.clear();
  EXPECT_EQ(
      RunProgram({sysfiles::kPython, ComparerScript(), "--recalc-bounds", src, a.string()}, &report),
      0)
      << report;
  // Outside the glyph data (recoded from memory in one, copied from the
  // source in the other, so the boxes and padding may differ) every table is
  // the same bytes; 'head' apart from its date and checksum adjustment.
  const std::map<std::string, std::vector<uint8>> resident = TablesWithoutTheDate(a);
  std::map<std::string, std::vector<uint8>> onDemand = TablesWithoutTheDate(b);
  ASSERT_GT(resident.size(), 8u);
  for (const auto& [tag, bytes] : resident) {
    if (tag == "glyf" || tag == "loca") continue;
    EXPECT_TRUE(onDemand.count(tag) && onDemand[tag] == bytes) << tag;
  }
  EXPECT_EQ(onDemand.size(), resident.size());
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
  const std::vector<uint8> first = BytesWithoutTheDate(a);
  const std::vector<uint8> second = BytesWithoutTheDate(b);
  ASSERT_FALSE(first.empty());
  EXPECT_TRUE(first == second) << FirstDifference(first, second);
}

}  // namespace
