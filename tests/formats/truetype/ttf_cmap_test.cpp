/*
 * Builds character maps, writes them and compares the result with what fontTools decodes, with the
 * raw bytes and with a second read by the same classes. A test fills a subtable through glyph
 * references or, for format 12, through its group list; writing then lays out the subtables, after
 * which their offset and length can be used to look into the bytes. Other cases cover segment
 * splitting, overlapping groups, subtables too large for their format, and damaged input.
 */
#include "formats/truetype/ttf_cmap.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "formats/truetype/tt_tables_support.h"

using namespace tttest;

namespace {

using Mapping = std::map<uint32, uint32>;
struct Decoded {
  int platform, encoding, format;
  Mapping map;
};

// The subtables of a written cmap as fontTools reads them.
std::vector<Decoded> DecodeWithFontTools(const std::vector<uint8>& bytes) {
  std::string file = TempPath("cmap.bin"), out;
  WriteFile(file, bytes);
  EXPECT_EQ(Python({DataPath("decode_table.py"), "cmap", file}, &out), 0) << out;
  std::vector<Decoded> subs;
  std::istringstream in(out);
  std::string word;
  // The script prints "sub" with platform, encoding and format, followed by pairs of decimal code
  // and glyph. Any word other than "sub" is therefore a code, and the next word is its glyph.
  while (in >> word) {
    if (word == "sub") {
      subs.push_back({});
      in >> subs.back().platform >> subs.back().encoding >> subs.back().format;
    } else if (!subs.empty()) {
      uint32 glyph = 0;
      in >> glyph;
      subs.back().map[uint32(std::stoul(word))] = glyph;
    }
  }
  return subs;
}

// Glyph 0 stands for an unmapped code and is left out, so that a full array compares equal to a
// sparse decoded map. This works for subtables that keep a glyph array; format 12 keeps groups
// instead.
Mapping MappingOf(const TTcmapSubtable* sub) {
  Mapping m;
  for (uint32 c = 0; c < sub->glyphs.size(); ++c)
    if (sub->glyphs[c]) m[c] = sub->glyphs[c];
  return m;
}

struct Segments {
  std::vector<uint16> end, start, delta, range;
};

// The segment arrays of a format 4 subtable at `at`.
Segments Format4(const std::vector<uint8>& b, size_t at) {
  Segments s;
  // The header field holds twice the segment count. The end codes start at byte 14, and a 2-byte
  // pad follows them, which is why the other three arrays count from 16: with two segments they
  // lie at 20, 24 and 28.
  uint16 n = GetU16BE(&b[at + 6]) / 2;
  for (uint16 i = 0; i < n; ++i) {
    s.end.push_back(GetU16BE(&b[at + 14 + 2 * i]));
    s.start.push_back(GetU16BE(&b[at + 16 + 2 * n + 2 * i]));
    s.delta.push_back(GetU16BE(&b[at + 16 + 4 * n + 2 * i]));
    s.range.push_back(GetU16BE(&b[at + 16 + 6 * n + 2 * i]));
  }
  return s;
}

struct CmapFixture : ::testing::Test {
  TTF font{0};
  cmapTABLE cmap{&font, 0, 0, 0};
  void SetUp() override { cmap.ResetState(); }
};

}  // namespace

TEST_F(CmapFixture, Format4SegmentsFollowTheSplittingRules) {
  // A segment costs 8 bytes and an entry in the glyph array 2, and each expected split is the
  // shorter layout. The run of 10 inside 15 codes pays for two more segments, 34 bytes against 38.
  // The trailing run of 3 after 3, 9 does not, 20 against 18. With 10, 11 before the run both
  // parts are consecutive and need no array, 16 against 18.
  struct Case {
    const char* what;
    uint32 first;
    std::vector<uint16> glyphs;
    std::vector<std::pair<uint16, uint16>> segments;  // start, end (without 0xFFFF)
    // True for a segment that maps by code plus delta, with a range offset of 0; false for one
    // that reads the glyph array.
    std::vector<bool> delta;
  } cases[] = {
      {"one run", 0x41, {}, {{0x41, 0x5A}}, {true}},
      {"short trailing run stays", 0x20, {3, 9, 4, 5, 6}, {{0x20, 0x24}}, {false}},
      {"inner run of 10",
       0x20,
       {1, 7, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 40, 2, 3},
       {{0x20, 0x21}, {0x22, 0x2B}, {0x2C, 0x2E}},
       {false, true, false}},
      {"prefix and trailing run",
       0x30,
       {10, 11, 20, 21, 22},
       {{0x30, 0x31}, {0x32, 0x34}},
       {true, true}},
  };
  for (int g = 36; g <= 61; ++g) cases[0].glyphs.push_back(uint16(g));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs an empty table, since asking for the pair (3, 1) again would return the
    // subtable filled by the case before.
    cmap.RemoveChildren();
    TTcmapSubtable* sub = GetOrCreateSubtableOfFormat(&cmap, 3, 1, 4);
    ASSERT_NE(sub, nullptr);
    for (size_t i = 0; i < c.glyphs.size(); ++i)
      *sub->GetGlyphRef(c.first + uint32(i)) = c.glyphs[i];
    std::vector<uint8> bytes = TableBytes(cmap);
    ASSERT_EQ(cmap.error, 0);
    Segments s = Format4(bytes, sub->offset);
    // The extra segment is the closing one for 0xFFFF. Its delta of 1 wraps 0xFFFF round to glyph
    // 0.
    ASSERT_EQ(s.start.size(), c.segments.size() + 1);
    for (size_t i = 0; i < c.segments.size(); ++i) {
      EXPECT_EQ(s.start[i], c.segments[i].first) << i;
      EXPECT_EQ(s.end[i], c.segments[i].second) << i;
      EXPECT_EQ(s.range[i] == 0, bool(c.delta[i])) << i;
    }
    EXPECT_EQ(s.start.back(), 0xFFFF);
    EXPECT_EQ(s.delta.back(), 1);
    auto decoded = DecodeWithFontTools(bytes);
    ASSERT_EQ(decoded.size(), 1u);
    EXPECT_EQ(decoded[0].map, MappingOf(sub));
  }
  // The single delta segment: search fields of two segments.
  cmap.RemoveChildren();
  TTcmapSubtable* sub = GetOrCreateSubtableOfFormat(&cmap, 3, 1, 4);
  for (uint32 c = 0x41; c <= 0x5A; ++c) *sub->GetGlyphRef(c) = uint16(36 + c - 0x41);
  std::vector<uint8> b = TableBytes(cmap);
  const size_t at = sub->offset;
  EXPECT_EQ(GetU16BE(&b[at + 6]), 4);   // segCountX2
  EXPECT_EQ(GetU16BE(&b[at + 8]), 4);   // searchRange
  EXPECT_EQ(GetU16BE(&b[at + 10]), 1);  // entrySelector
  EXPECT_EQ(GetU16BE(&b[at + 12]), 0);  // rangeShift
  // Glyph 36 for code 65 is a delta of -29, stored modulo 65536 as 65507.
  EXPECT_EQ(Format4(b, at).delta[0], uint16(36 - 0x41));
}

TEST_F(CmapFixture, EveryFormatRoundTripsThroughFontTools) {
  // The fixed seed makes the random data the same on each run, so a failure can be repeated.
  std::mt19937 rng(7);
  TTcmapSubtable* mac = GetOrCreateSubtableOfFormat(&cmap, 1, 0, 6);
  TTcmapSubtable* win = GetOrCreateSubtableOfFormat(&cmap, 3, 1, 4);
  TTcmapSubtable* big5 = GetOrCreateSubtableOfFormat(&cmap, 3, 3, 2);
  TTcmapSubtable* uni = GetOrCreateSubtableOfFormat(&cmap, 0, 3, 0);
  TTcmapSubtable* ucs4 = GetOrCreateSubtableOfFormat(&cmap, 3, 10, 12);
  ASSERT_TRUE(mac && win && big5 && uni && ucs4);
  for (uint32 c = 0x20; c < 0x7F; c += 3) *mac->GetGlyphRef(c) = uint16(c);
  // Format 0 stores a glyph index in one byte, hence the limit of 256.
  for (uint32 c = 0; c < 256; ++c) *uni->GetGlyphRef(c) = uint16(rng() % 256);
  // Runs, gaps and scattered codes over the whole plane.
  for (int run = 0; run < 400; ++run) {
    // The highest code reached is 0xFEFF + 39 = 0xFF26, which stays clear of 0xFFFF, the code of
    // the closing segment. Runs may overlap, and the later one then replaces the glyphs of the
    // earlier.
    uint32 start = rng() % 0xFF00, len = 1 + rng() % 40;
    uint16 g = uint16(1 + rng() % 3000);
    bool sequential = rng() % 2;
    for (uint32 c = start; c < start + len; ++c)
      *win->GetGlyphRef(c) = sequential ? g++ : uint16(1 + rng() % 3000);
  }
  for (uint32 c = 0x20; c < 0x80; ++c) *big5->GetGlyphRef(c) = uint16(c - 0x1F);
  for (int lead : {0x81, 0xA4, 0xFE}) {
    // The lead byte has to be marked, because that is what tells a two-byte code such as 0x8140
    // from a single-byte one.
    big5->leadByte[lead] = 1;
    for (uint32 low = 0x40; low < 0xFF; low += 1 + rng() % 3)
      *big5->GetGlyphRef(uint32(lead) << 8 | low) = uint16(1 + rng() % 5000);
  }
  ucs4->groups = {{0x20, 0x7E, 3}, {0x1F600, 0x1F64F, 500}};
  ucs4->entryCount = 2;
  std::vector<uint8> bytes = TableBytes(cmap);
  ASSERT_EQ(cmap.error, 0);
  auto decoded = DecodeWithFontTools(bytes);
  ASSERT_EQ(decoded.size(), 5u);
  // Records come in the order of the platform and encoding list.
  const int order[5][3] = {{0, 3, 0}, {1, 0, 6}, {3, 1, 4}, {3, 3, 2}, {3, 10, 12}};
  const TTcmapSubtable* subs[5] = {uni, mac, win, big5, ucs4};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(decoded[i].platform, order[i][0]);
    EXPECT_EQ(decoded[i].encoding, order[i][1]);
    EXPECT_EQ(decoded[i].format, order[i][2]);
    if (i < 4) {
      EXPECT_EQ(decoded[i].map, MappingOf(subs[i]));
    }
  }
  Mapping groups;
  // Within a group the glyph number rises with the code, so 0x7E, which is 94 codes after 0x20,
  // gets glyph 97.
  for (uint32 c = 0x20; c <= 0x7E; ++c) groups[c] = c - 0x20 + 3;
  for (uint32 c = 0x1F600; c <= 0x1F64F; ++c) groups[c] = c - 0x1F600 + 500;
  EXPECT_EQ(decoded[4].map, groups);

  // Read back: the same subtables, format 2 with its lead bytes.
  auto back = TableFrom<cmapTABLE>(&font, bytes);
  ASSERT_EQ(back->error, 0);
  for (int i = 0; i < 4; ++i) {
    TTcmapSubtable* sub = FindSubtable(back.get(), order[i][0], order[i][1]);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(MappingOf(sub), MappingOf(subs[i])) << i;
  }
  TTcmapSubtable* big5Back = FindSubtable(back.get(), 3, 3);
  EXPECT_TRUE(big5Back->leadByte[0xA4]);
  EXPECT_FALSE(big5Back->leadByte[0x41]);
  // Each subtable starts on a 4-byte boundary; lengths exclude padding.
  for (int32 i = 0; i < back->SubtableCount(); ++i) EXPECT_EQ(back->Subtable(i)->offset % 4, 0u);
  EXPECT_EQ(GetU16BE(&bytes[mac->offset + 2]), mac->length);
}

TEST_F(CmapFixture, Format12GroupsNeverOverlap) {
  TTcmapSubtable* sub = GetOrCreateSubtableOfFormat(&cmap, 3, 10, 12);
  // A code named twice (by a glyph name and by the Unicode map), adjacent
  // groups and a group inside another.
  sub->groups = {{0x41, 0x41, 5},    {0x41, 0x41, 9},     {0x42, 0x43, 6},
                 {0x100, 0x1FF, 10}, {0x150, 0x160, 900}, {0x10000, 0x10000, 1}};
  std::vector<uint8> bytes = TableBytes(cmap);
  auto decoded = DecodeWithFontTools(bytes);
  ASSERT_EQ(decoded.size(), 1u);
  // The first group to name a code wins: 0x41 keeps 5 and not 9, and 0x150 to 0x160 stay with the
  // group around them. Since 5, 6, 7 are consecutive, 0x41 and 0x42-0x43 can join into one group.
  Mapping expect{{0x41, 5}, {0x42, 6}, {0x43, 7}, {0x10000, 1}};
  for (uint32 c = 0x100; c <= 0x1FF; ++c) expect[c] = c - 0x100 + 10;
  EXPECT_EQ(decoded[0].map, expect);
  auto back = TableFrom<cmapTABLE>(&font, bytes);
  const auto& g = back->Subtable(0)->groups;
  ASSERT_EQ(g.size(), 3u);  // 0x41-0x43 joined, 0x100-0x1FF, 0x10000
  for (size_t i = 1; i < g.size(); ++i) EXPECT_GT(g[i].firstCode, g[i - 1].lastCode);
  // The length field covers the 16-byte header and 12 bytes for each of the three groups left, 52
  // in all.
  EXPECT_EQ(GetU32BE(&bytes[back->Subtable(0)->offset + 4]), 16u + 12 * 3);
}

TEST_F(CmapFixture, Format12GroupOverSeveralClaimsKeepsTheCodesBetweenThem) {
  TTcmapSubtable* sub = GetOrCreateSubtableOfFormat(&cmap, 3, 10, 12);
  sub->groups = {{0x510, 0x510, 1}, {0x520, 0x521, 2}, {0x530, 0x530, 4}, {0x500, 0x540, 100},
                 {0x90000, 0x90000, 7}, {0x8FFFF, 0x90001, 50}};
  auto decoded = DecodeWithFontTools(TableBytes(cmap));
  ASSERT_EQ(decoded.size(), 1u);
  Mapping expect;
  // The wide group comes last in the list, so it fills just the codes the earlier ones left free.
  // Its glyph numbers still count from its own first code: 0x511 gets 117, although 0x510 before
  // it belongs to another group.
  for (uint32 c = 0x500; c <= 0x540; ++c) expect[c] = c - 0x500 + 100;
  expect[0x510] = 1;
  expect[0x520] = 2;
  expect[0x521] = 3;
  expect[0x530] = 4;
  expect[0x8FFFF] = 50;
  expect[0x90000] = 7;
  expect[0x90001] = 52;
  EXPECT_EQ(decoded[0].map, expect);
}

TEST_F(CmapFixture, Format4ThatCannotFitIsNotWrappedIntoGarbage) {
  std::mt19937 rng(3);
  // Scattered glyph indexes over 40000 codes: far more than 64 KB of glyph
  // array and segments.
  TTcmapSubtable* sub = GetOrCreateSubtableOfFormat(&cmap, 3, 1, 4);
  // Skipping 1, 6, 11 and so on leaves 32000 codes in blocks of four. One segment would need an
  // array of 80000 bytes and a segment per block 128000, while the length field has 16 bits.
  for (uint32 c = 0; c < 40000; c += 1 + (c % 5 == 0))
    *sub->GetGlyphRef(c) = uint16(1 + rng() % 60000);
  std::vector<uint8> big;
  // The builder reports the overflow by its return value, and writing the whole table turns it
  // into error 3.
  EXPECT_FALSE(BuildCmapSubtable(*sub, big));
  TableBytes(cmap);
  EXPECT_EQ(cmap.error, 3);

  // 34000 codes in runs of 7 consecutive glyphs: as one glyph-array
  // segment the subtable would need 68000 bytes; as delta runs it fits.
  cmap.RemoveChildren();
  // The error left by the failed write is cleared so that the check below sees the new write
  // alone.
  cmap.error = 0;
  sub = GetOrCreateSubtableOfFormat(&cmap, 3, 1, 4);
  *sub->GetGlyphRef(0x100) = 1;
  // Each run of 7 starts 9 glyphs after the one before (10 to 16, then 19 to 25), so neighbouring
  // runs cannot share a delta. The 4858 runs take 38864 bytes as segments.
  for (uint32 c = 0x101; c < 0x101 + 34000; ++c)
    *sub->GetGlyphRef(c) = uint16(10 + (c - 0x101) / 7 * 9 + (c - 0x101) % 7);
  std::vector<uint8> bytes = TableBytes(cmap);
  ASSERT_EQ(cmap.error, 0);
  // The subtable is limited to 65535 bytes; the other 12 are the 4-byte table header and one
  // 8-byte record.
  EXPECT_LE(bytes.size(), 65535u + 12);
  auto decoded = DecodeWithFontTools(bytes);
  ASSERT_EQ(decoded.size(), 1u);
  EXPECT_EQ(decoded[0].map, MappingOf(sub));
}

TEST_F(CmapFixture, LookupAndCreation) {
  EXPECT_EQ(FindSubtable(nullptr, 3, 1), nullptr);
  EXPECT_EQ(GetOrCreateSubtable(&cmap, 3, 7), nullptr);  // not in the list
  // No format is given here, so it follows from the pair: 4 for (3, 1), 0 for (1, 0) and 12 for
  // (3, 10).
  TTcmapSubtable* sub = GetOrCreateSubtable(&cmap, 3, 1);
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->format, 4);
  EXPECT_EQ(sub->entryCount, 65536);
  EXPECT_EQ(cmap.state, 3);
  EXPECT_EQ(GetOrCreateSubtable(&cmap, 3, 1), sub);
  EXPECT_EQ(GetOrCreateSubtableOfFormat(&cmap, 3, 1, 12), nullptr);  // exists in another format
  TTcmapSubtable* mac = GetOrCreateSubtable(&cmap, 1, 0);
  EXPECT_EQ(mac->format, 0);
  EXPECT_EQ(mac->entryCount, 256);
  *mac->GetGlyphRef(300) = 7;  // outside: the scratch value
  // The scratch value is set back to 0 on each request, so the 7 stored through the previous
  // reference is gone and no real entry has changed.
  EXPECT_EQ(*mac->GetGlyphRef(300), 0);
  TTcmapSubtable* ucs4 = GetOrCreateSubtable(&cmap, 3, 10);
  EXPECT_EQ(ucs4->format, 12);
  EXPECT_EQ(*ucs4->GetGlyphRef(0x41), 0);
  // Two records created (3, 1), (1, 0): written (1, 0) first.
  std::vector<uint8> b = TableBytes(cmap);
  // Records start at byte 4 and take 8 bytes each, so bytes 4 and 12 hold the platforms of the
  // first two.
  EXPECT_EQ(GetU16BE(&b[4]), 1);
  EXPECT_EQ(GetU16BE(&b[12]), 3);
  // Copies are deep.
  std::unique_ptr<TTObject> copy(cmap.Clone());
  auto* c = static_cast<cmapTABLE*>(copy.get());
  *FindSubtable(c, 3, 1)->GetGlyphRef(0x41) = 99;
  EXPECT_EQ(*sub->GetGlyphRef(0x41), 0);
}

TEST_F(CmapFixture, ReadsHandMadeAndDamagedTables) {
  // Format 4 through a glyph array with idDelta: entry 0 stays glyph 0.
  BinWriter w;
  w.U16BE(0);                          // version
  w.U16BE(1);                          // numTables
  w.U16BE(3), w.U16BE(1);              // platform Windows, encoding Unicode BMP
  w.U32BE(12);                         // offset of the subtable
  w.U16BE(4);                          // format
  w.U16BE(38);                         // length
  w.U16BE(0);                          // language
  w.U16BE(4);                          // segCountX2: two segments
  w.U16BE(4), w.U16BE(1), w.U16BE(0);  // searchRange, entrySelector, rangeShift
  w.U16BE(0x42), w.U16BE(0xFFFF);      // endCode
  w.U16BE(0);                          // reservedPad
  w.U16BE(0x40), w.U16BE(0xFFFF);      // startCode
  w.I16BE(5), w.I16BE(1);              // idDelta
  // The offset counts from its own position: 4 bytes lead over the two range offsets to the start
  // of the glyph array.
  w.U16BE(4), w.U16BE(0);              // idRangeOffset: the first segment reads glyphIdArray
  w.U16BE(0), w.U16BE(9), w.U16BE(7);  // glyphIdArray, for 0x40 to 0x42
  const std::vector<uint8> t = w.Buffer();
  auto cm = TableFrom<cmapTABLE>(&font, t);
  ASSERT_EQ(cm->error, 0);
  TTcmapSubtable* sub = FindSubtable(cm.get(), 3, 1);
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(*sub->GetGlyphRef(0x40), 0);
  // Array entry 9 plus delta 5 gives 14, and 7 plus 5 gives 12. The delta is not added to an entry
  // of 0, or 0x40 would become glyph 5.
  EXPECT_EQ(*sub->GetGlyphRef(0x41), 14);
  EXPECT_EQ(*sub->GetGlyphRef(0x42), 12);
  // Every truncation of a real cmap reads without a crash; the damaged
  // subtable maps nothing.
  TTF_FILE_PC file(DataPath("device.ttf").c_str(), TTF_OPEN_READ);
  auto font2 = ReadFont(DataPath("device.ttf"), file);
  auto* real = dynamic_cast<cmapTABLE*>(font2->GetTable(TTK_cmap));
  ASSERT_NE(real, nullptr);
  std::vector<uint8> bytes = TableBytes(*real);
  // The step of 7 is odd, so cuts fall at both odd and even positions and also split 16-bit
  // fields.
  for (size_t n = 0; n < bytes.size(); n += 7) {
    std::vector<uint8> part(bytes.begin(), bytes.begin() + long(n));
    auto damaged = TableFrom<cmapTABLE>(&font, part);
    EXPECT_TRUE(damaged->error == 0 || damaged->error == 4);
  }
  // Absurd record counts give an empty table.
  BinWriter many;
  many.U16BE(0);    // version
  many.U16BE(257);  // numTables, with no records after them
  EXPECT_EQ(TableFrom<cmapTABLE>(&font, many.Buffer())->SubtableCount(), 0);
}
