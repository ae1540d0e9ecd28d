// Damaged tables never crash a reader, never make it read outside the
// table, and leave an error code or a table that still writes.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

#include "formats/truetype/tt_tables_support.h"
#include "formats/truetype/ttf_bitmap.h"

using namespace tttest;

namespace {

std::vector<uint8> Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8>(std::istreambuf_iterator<char>(in), {});
}

// Directory entry (offset, length) of a table in a font file.
bool Find(const std::vector<uint8>& f, const char* tag, uint32& offset, uint32& length) {
  uint16 n = GetU16BE(&f[4]);
  for (uint16 i = 0; i < n; ++i) {
    const uint8* e = &f[12 + 16 * size_t(i)];
    if (std::memcmp(e, tag, 4) == 0) {
      offset = GetU32BE(e + 8);
      length = GetU32BE(e + 12);
      return true;
    }
  }
  return false;
}

}  // namespace

TEST(HostileTables, MutatedTablesReadWithoutHarm) {
  std::mt19937 rng(2024);
  const struct {
    const char* font;
    std::vector<const char*> tags;
  } sets[] = {
      {"device.ttf", {"cmap", "name", "OS/2", "kern", "hdmx", "LTSH", "VDMX", "gasp", "PCLT"}},
      {"bitmap.ttf", {"EBLC", "EBDT", "EBSC", "cmap"}},
  };
  int reads = 0;
  for (const auto& set : sets) {
    const std::vector<uint8> original = Load(DataPath(set.font));
    ASSERT_GT(original.size(), 12u);
    for (const char* tag : set.tags) {
      uint32 offset = 0, length = 0;
      ASSERT_TRUE(Find(original, tag, offset, length)) << tag;
      for (int round = 0; round < 150; ++round) {
        std::vector<uint8> f = original;
        // A few random bytes of the table, often in its header.
        int hits = 1 + int(rng() % 6);
        for (int h = 0; h < hits; ++h) {
          uint32 at = offset + (rng() % 2 ? rng() % std::min<uint32>(length, 64) : rng() % length);
          f[at] = rng() % 3 ? uint8(rng()) : (rng() % 2 ? 0xFF : 0x00);
        }
        // Sometimes the table is cut short in the directory.
        if (round % 5 == 0) {
          uint16 n = GetU16BE(&f[4]);
          for (uint16 i = 0; i < n; ++i)
            if (std::memcmp(&f[12 + 16 * size_t(i)], tag, 4) == 0)
              PutU32BE(&f[12 + 16 * size_t(i) + 12], rng() % length);
        }
        auto ram = Stream(f);
        TTF font(0);
        font.ReadFrom(ram.get());
        ++reads;
        // Whatever was read can be written again.
        TTF_FILE_RAM out(0);
        font.WriteTo(&out);
        font.readFile = nullptr;
        font.writeFile = nullptr;
      }
    }
  }
  EXPECT_EQ(reads, 150 * 13);
}

TEST(HostileTables, BrokenBitmapLocationsLeaveNoStrikes) {
  std::vector<uint8> f = Load(DataPath("bitmap.ttf"));
  uint32 offset = 0, length = 0;
  ASSERT_TRUE(Find(f, "EBLC", offset, length));
  // The first strike's index subtable array lies past the table.
  PutU32BE(&f[offset + 8], length + 100);
  auto ram = Stream(f);
  TTF font(0);
  font.ReadFrom(ram.get());
  auto* eblc = dynamic_cast<eblcTABLE*>(font.GetTable(TTK_EBLC));
  auto* ebdt = dynamic_cast<ebdtTABLE*>(font.GetTable(TTK_EBDT));
  ASSERT_TRUE(eblc && ebdt);
  EXPECT_EQ(eblc->error, 3);
  EXPECT_EQ(eblc->RecordCount(), 0);
  EXPECT_EQ(ebdt->StrikeCount(), 0);
  font.readFile = nullptr;
}
