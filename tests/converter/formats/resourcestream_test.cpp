// Resource streams for the font readers: the 'POST' stream's edge cases,
// the stream of a real printer font file against its PFB, the Type 1 reader
// over it, and the TrueType import over an 'sfnt' resource.
#include "converter/formats/resourcestream.h"

#include <gtest/gtest.h>

#include <istream>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "converter/formats/macfile.h"
#include "formats/postscript/t1reader.h"
#include "formats/truetype/ttimport.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "tests/converter/formats/mactest_util.h"
#include "tests/support/system_files.h"

using namespace mactest;

namespace {

constexpr uint32 kPost = MacType("POST");

// A 'POST' resource: kind byte, zero byte, then `content` bytes counting
// up from `first`.
std::vector<uint8> PostResource(uint8 kind, size_t content, uint8 first) {
  // PostResource(2, 10, 10) gives 12 bytes: 2, 0, then 10 to 19. The content counts up so that a
  // test can tell from a byte's value which position it was read from.
  std::vector<uint8> r = {kind, 0};
  for (size_t i = 0; i < content; ++i) r.push_back(uint8(first + i));
  return r;
}

// The result is cut to the count that Read reports, so comparing it with an expected vector checks
// count and bytes together. The 0xEE fill shows up in that comparison if Read claims bytes it did
// not store.
std::vector<uint8> ReadN(TTF_FILE* s, int32 n, int32* got) {
  std::vector<uint8> out(size_t(n > 0 ? n : 0), 0xEE);
  *got = s->Read(out.data(), n);
  out.resize(size_t(*got > 0 ? *got : 0));
  return out;
}

std::vector<uint8> Range(uint8 first, size_t n) {
  std::vector<uint8> v(n);
  std::iota(v.begin(), v.end(), first);
  return v;
}

TEST(PostStream, ReadsAcrossResources) {
  RESOURCE_MAP map;
  map.AddResource(kPost, 501, PostResource(1, 10, 0));
  map.AddResource(kPost, 502, PostResource(2, 10, 10));
  POST_STREAM s(&map);
  ASSERT_TRUE(s.IsGood());
  // Two resources of 12 bytes, less a 2-byte header each, leave 20 bytes of content.
  EXPECT_EQ(s.Length(), 20);

  // The steps share one stream and depend on their order. The second asks for 12 bytes at 9, gets
  // the 11 that remain and still leaves state 0. The third has no seek, so it starts at position
  // 20, gets nothing, and only then does state become 1.
  struct STEP {
    int32 seek;  // -1: no seek
    int32 count;
    std::vector<uint8> expected;
    int32 stateAfter;
  } steps[] = {
      {0, 11, Range(0, 11), 0},
      {9, 12, Range(9, 11), 0},
      {-1, 5, {}, 1},
  };
  for (const STEP& st : steps) {
    if (st.seek >= 0) EXPECT_EQ(s.Seek(st.seek, TTF_FILE::kSeekStart), st.seek);
    int32 got = 0;
    EXPECT_EQ(ReadN(&s, st.count, &got), st.expected);
    EXPECT_EQ(s.state, st.stateAfter);
  }
  EXPECT_EQ(s.Tell(), 20);
  EXPECT_FALSE(s.IsGood());
  // A refused write returns 0 and replaces the end state 1 with the error state -1.
  EXPECT_EQ(s.Write("x", 1), 0);
  EXPECT_EQ(s.state, -1);
}

TEST(PostStream, Seeks) {
  RESOURCE_MAP map;
  map.AddResource(kPost, 501, PostResource(1, 10, 0));
  map.AddResource(kPost, 502, PostResource(2, 10, 10));
  POST_STREAM s(&map);
  constexpr int32 kStart = TTF_FILE::kSeekStart, kCurrent = TTF_FILE::kSeekCurrent,
                  kEnd = TTF_FILE::kSeekEnd;
  // Targets are clamped to 0..19, the last byte and not the length being the upper limit. An
  // offset from the end counts backwards from 19, so 4 gives 15 and 40 is clamped to 0. An unknown
  // origin leaves the position at 5.
  struct CASE {
    int32 from, offset, origin, expected;
  } cases[] = {
      {0, 20, kStart, 19}, {0, -5, kStart, 0}, {5, 3, kCurrent, 8}, {5, -9, kCurrent, 0},
      {5, 0, kEnd, 19},    {5, 4, kEnd, 15},   {5, 40, kEnd, 0},    {5, 3, 7, 5},  // 7: no origin
      {0, 10, kStart, 10},
  };
  for (const CASE& c : cases) {
    s.Seek(c.from, kStart);
    EXPECT_EQ(s.Seek(c.offset, c.origin), c.expected) << c.offset << " " << c.origin;
    EXPECT_EQ(s.Tell(), c.expected);
  }
  // A position at a boundary belongs to the following resource.
  s.Seek(10, TTF_FILE::kSeekStart);
  int32 got = 0;
  // The bytes must be 10 and 11, the first content of resource 502, and not its header bytes 2 and
  // 0.
  EXPECT_EQ(ReadN(&s, 2, &got), Range(10, 2));
}

TEST(PostStream, WhichResourcesCount) {
  // Resources count from id 501 upwards until the first missing id, so 504 adds nothing after a
  // gap at 503. At least 16 content bytes are needed for a good stream, yet Length still reports
  // 15 for the one that falls short.
  struct CASE {
    const char* label;
    std::vector<std::pair<int16, size_t>> resources;  // id, content bytes
    bool good;
    int32 length;
  } cases[] = {
      {"gap after 502", {{501, 10}, {502, 10}, {504, 10}}, true, 20},
      {"none", {}, false, 0},
      {"fifteen bytes", {{501, 8}, {502, 7}}, false, 15},
      {"sixteen bytes", {{501, 8}, {502, 8}}, true, 16},
      {"no 501", {{502, 40}}, false, 0},
      {"header only and short", {{501, 0}, {502, 20}}, true, 20},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.label);
    RESOURCE_MAP map;
    // A resource of another type under the same id must not be picked up; otherwise the "none"
    // case would have a length.
    map.AddResource(MacType("FOND"), 501, std::vector<uint8>(40, 1));
    for (auto [id, n] : c.resources) map.AddResource(kPost, id, PostResource(1, n, uint8(id)));
    POST_STREAM s(&map);
    EXPECT_EQ(s.IsGood(), c.good);
    EXPECT_EQ(s.Length(), c.length);
  }
  // A resource shorter than its header has no content.
  RESOURCE_MAP map;
  // One byte is less than the 2-byte header. It has to count as 0 bytes rather than -1, and must
  // not stop the stream from going on to 502.
  map.AddResource(kPost, 501, {1});
  map.AddResource(kPost, 502, PostResource(2, 20, 0));
  POST_STREAM s(&map);
  EXPECT_EQ(s.Length(), 20);
  int32 got = 0;
  EXPECT_EQ(ReadN(&s, 20, &got), Range(0, 20));
}

TEST(ResourceStream, ReadsAndSeeks) {
  RESOURCE_MAP map;
  MAC_RESOURCE* r = map.AddResource(MacType("sfnt"), 128, Range(0, 14));
  // This stream has no header to skip: all 14 bytes of the resource are content.
  RESOURCE_STREAM s(r);
  EXPECT_EQ(s.Length(), 14);
  int32 got = 0;
  EXPECT_EQ(ReadN(&s, 10, &got), Range(0, 10));
  EXPECT_TRUE(s.IsGood());
  // 4 left: a read of 10 copies nothing and fails.
  std::vector<uint8> buffer(10, 0xEE);
  EXPECT_EQ(s.Read(buffer.data(), 10), 0);
  EXPECT_EQ(buffer, std::vector<uint8>(10, 0xEE));
  EXPECT_EQ(s.state, -1);

  constexpr int32 kStart = TTF_FILE::kSeekStart, kEnd = TTF_FILE::kSeekEnd;
  // Unlike POST_STREAM, this stream adds the offset to the end, so -4 gives 10, and it refuses
  // targets outside 0..14 instead of clamping them. A refused seek returns 0 and makes the stream
  // bad, hence a new stream for each case.
  struct CASE {
    int32 offset, origin, result;
    bool good;
  } cases[] = {
      {14, kStart, 14, true}, {-1, kStart, 0, false}, {15, kStart, 0, false},
      {-4, kEnd, 10, true},   {1, kEnd, 0, false},    {0, kEnd, 14, true},
  };
  for (const CASE& c : cases) {
    RESOURCE_STREAM t(r);
    t.Seek(2, kStart);
    EXPECT_EQ(t.Seek(c.offset, c.origin), c.result) << c.offset << " " << c.origin;
    EXPECT_EQ(t.IsGood(), c.good);
  }
  RESOURCE_STREAM t(r);
  EXPECT_EQ(t.Seek(3, TTF_FILE::kSeekStart), 3);
  EXPECT_EQ(t.Seek(4, TTF_FILE::kSeekCurrent), 7);
  // At the end: seeking is allowed, the next read fails.
  EXPECT_EQ(t.Seek(14, TTF_FILE::kSeekStart), 14);
  EXPECT_EQ(t.Read(buffer.data(), 1), 0);
  EXPECT_EQ(t.state, -1);
  EXPECT_EQ(t.Write("x", 1), 0);
}

// The segment contents of a PFB file, joined, with the text segments' line
// ends as CR, as t1mac writes them into the 'POST' resources.
std::vector<uint8> PfbContents(const std::string& path) {
  std::vector<uint8> f = ReadAll(path);
  std::vector<uint8> out;
  size_t at = 0;
  // A segment header is 0x80, a type (1 text, 2 binary) and a 4-byte length, low byte first: 10 02
  // 00 00 means 0x210, or 528 bytes, and the next header lies 534 bytes on. The end marker has
  // type 3, which ends the loop.
  while (at + 6 <= f.size() && f[at] == 0x80 && (f[at + 1] == 1 || f[at + 1] == 2)) {
    size_t n = size_t(f[at + 2]) | size_t(f[at + 3]) << 8 | size_t(f[at + 4]) << 16 |
               size_t(f[at + 5]) << 24;
    size_t from = out.size();
    out.insert(out.end(), f.begin() + ptrdiff_t(at + 6), f.begin() + ptrdiff_t(at + 6 + n));
    // Only the bytes just appended, from `from` on, are converted, and only for text. In a binary
    // segment a byte of value 10 is data and must stay.
    if (f[at + 1] == 1)
      for (size_t i = from; i < out.size(); ++i)
        if (out[i] == '\n') out[i] = '\r';
    at += 6 + n;
  }
  return out;
}

// Each node becomes one string, its type number followed by its "x,y" points, so a failed
// comparison prints readable outlines. A curve has three points, other nodes one.
std::vector<std::string> Outline(const GLYPH* g) {
  std::vector<std::string> out;
  for (int i = 0; i < g->count; ++i) {
    const NODE* n = g->GetNode(i);
    std::string s = std::to_string(int(n->Type()));
    for (int k = 0; k < (n->Type() == nCURVE ? 3 : 1); ++k)
      s += " " + std::to_string(n->Points()[k].x) + "," + std::to_string(n->Points()[k].y);
    out.push_back(s);
  }
  return out;
}

// An ASSERT here returns from this function only; the calling test runs on. Empty glyph slots must
// fall on the same indices in both fonts, and a glyph without a name compares as one with an empty
// name.
void ExpectSameFonts(const FONT* a, const FONT* b) {
  ASSERT_EQ(a->GlyphCount(), b->GlyphCount());
  for (int32 i = 0; i < a->GlyphCount(); ++i) {
    const GLYPH* ga = a->GetGlyph(i);
    const GLYPH* gb = b->GetGlyph(i);
    ASSERT_EQ(ga == nullptr, gb == nullptr);
    if (!ga) continue;
    EXPECT_EQ(std::string(ga->GetName() ? ga->GetName() : ""), std::string(gb->GetName() ? gb->GetName() : ""));
    EXPECT_EQ(ga->Metrics(0).x, gb->Metrics(0).x);
    EXPECT_EQ(Outline(ga), Outline(gb)) << i;
  }
}

class PrinterFontStream : public ::testing::Test {
 protected:
  // Runs once for the suite, so its tests share one scan of the encodings.
  static void SetUpTestSuite() { ENCODINGLIST::Scan(std::string(KORVANE_SOURCE_DIR) + "/data"); }
};

TEST_F(PrinterFontStream, PostStreamOfUrwFontsEqualsThePfb) {
  for (const char* font : {"NimbusSans-Regular", "P052-Bold", "Z003-MediumItalic"}) {
    SCOPED_TRACE(font);
    std::string pfb = std::string("/usr/share/fonts/X11/Type1/") + font + ".pfb";
    // mkdtemp overwrites the X's in place, so the template must be a writable array, made anew for
    // each font.
    char dir[] = "/tmp/poststream_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string bin = std::string(dir) + "/font.bin";
    ASSERT_EQ(RunTool({"t1mac", pfb, bin}), 0);
    MAC_FILE file;
    file.Open(bin);
    RESOURCE_MAP* map = file.GetResourceMap();
    ASSERT_NE(map, nullptr);
    std::vector<uint8> want = PfbContents(pfb);
    {
      POST_STREAM s(map);
      ASSERT_TRUE(s.IsGood());
      ASSERT_EQ(s.Length(), int32(want.size()));
      std::vector<uint8> got;
      uint8 piece[777];
      for (;;) {
        // The last piece may be shorter than 777 bytes and is kept. It takes one more read,
        // returning 0, to move state to 1.
        int32 n = s.Read(piece, sizeof piece);
        if (n == 0) break;
        got.insert(got.end(), piece, piece + n);
      }
      EXPECT_EQ(s.state, 1);
      EXPECT_EQ(got, want);
    }
    // The Type 1 reader over the stream and over the PFB.
    POST_STREAM s(map);
    // The istream reads through the buffer of `s`, so `s` has to outlive it. This is a new stream
    // because the one above has been read to its end.
    std::istream in(s.Buffer());
    std::unique_ptr<FONT> a, b;
    {
      T1ISTREAM r(&in, bin.c_str());
      ASSERT_FALSE(r.Failed());
      EXPECT_EQ(r.ReadFont(a, nullptr, 0), 1) << r.error;
    }
    {
      T1ISTREAM r(pfb.c_str());
      EXPECT_EQ(r.ReadFont(b, nullptr, 0), 1);
    }
    ASSERT_TRUE(a && b);
    // A lower bound, so that two nearly empty fonts cannot pass as equal.
    EXPECT_GT(a->GlyphCount(), 100);
    ExpectSameFonts(a.get(), b.get());
    file.Close();
    RemoveTree(dir);
  }
}

TEST_F(PrinterFontStream, TrueTypeImportOverAnSfntResource) {
  RESOURCE_MAP map;
  MAC_RESOURCE* r = map.AddResource(MacType("sfnt"), 17, ReadAll(sysfiles::kDejaVuSans));
  RESOURCE_STREAM s(r);
  std::unique_ptr<FONT> a, b;
  {
    TT_IMPORT imp(&s);
    // Build reports success as 0, whereas ReadFont reports it as 1.
    EXPECT_EQ(imp.Build(a, nullptr, 0), 0);
  }
  {
    TT_IMPORT imp(sysfiles::kDejaVuSans);
    EXPECT_EQ(imp.Build(b, nullptr, 0), 0);
  }
  ASSERT_TRUE(a && b);
  EXPECT_GT(a->GlyphCount(), 1000);
  ExpectSameFonts(a.get(), b.get());
}

}  // namespace
