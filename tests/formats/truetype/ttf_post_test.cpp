// Glyph names in the 'post' table.
#include <gtest/gtest.h>

#include "formats/truetype/ttf_file.h"
#include "formats/truetype/ttf_font.h"
#include "formats/truetype/ttf_glyf.h"
#include "formats/truetype/ttf_post.h"
#include "model/binio.h"
#include "ttf_test_util.h"

namespace {

using namespace ttftest;

// The post table bytes of a font with glyphs named by `name(i)`.
template <class Namer>
std::vector<uint8> PostBytes(int count, Namer name, TTF* keep = nullptr) {
  TTF local;
  TTF& font = keep ? *keep : local;
  font.Glyf()->CreateGlyphs(count);
  for (int i = 0; i < count; ++i) name(font.Glyf()->Glyph(i), i);
  TTF_FILE_RAM out(0);
  font.GetTable(TTK_post)->WriteTo(&out);
  return std::vector<uint8>(out.GetBuffer(), out.GetBuffer() + out.Length());
}

TEST(TTPostName, ShortAndLongNames) {
  TTPostName n;
  EXPECT_STREQ(n.SetName("fifteen_chars__"), "fifteen_chars__");
  EXPECT_STREQ(n.shortName, "fifteen_chars__");
  EXPECT_TRUE(n.longName.empty());
  EXPECT_STREQ(n.SetName("sixteen_chars___"), "sixteen_chars___");
  EXPECT_EQ(n.shortName[0], 0);
  EXPECT_EQ(n.longName, "sixteen_chars___");
  EXPECT_STREQ(n.SetIndex(36), "A");
  EXPECT_TRUE(n.longName.empty());
  EXPECT_STREQ(n.GetName(), "A");
  n.index = -1;
  EXPECT_STREQ(n.GetName(), ".notdef");
}

TEST(TTPostName, StandardNamesKeepTheFormatsSpelling) {
  EXPECT_STREQ(TTStandardGlyphName(0), ".notdef");
  EXPECT_STREQ(TTStandardGlyphName(1), ".null");
  EXPECT_STREQ(TTStandardGlyphName(168), "Delta");
  EXPECT_STREQ(TTStandardGlyphName(257), "dcroat");
  EXPECT_EQ(TTStandardGlyphName(258), nullptr);
  EXPECT_EQ(TTFindStandardGlyphName("nonbreakingspace"), 172);
  // Other spellings of those characters are names of their own.
  EXPECT_EQ(TTFindStandardGlyphName("null"), -1);
  EXPECT_EQ(TTFindStandardGlyphName("middot"), -1);
  EXPECT_EQ(TTFindStandardGlyphName("a"), 68);
  EXPECT_EQ(TTFindStandardGlyphName("A"), 36);
}

TEST(postTABLE, OwnNamesMakeVersion2) {
  const auto b = PostBytes(3, [](TTGLYPH* g, int i) {
    g->SetPostName(i == 0 ? "A" : i == 1 ? "B" : "myglyph");
  });
  BinReader r(b.data(), b.size());
  EXPECT_EQ(r.U32BE(), 0x00020000u);
  r.Seek(32);
  EXPECT_EQ(r.U16BE(), 3);
  EXPECT_EQ(r.U16BE(), 36);
  EXPECT_EQ(r.U16BE(), 37);
  EXPECT_EQ(r.U16BE(), 258);
  EXPECT_EQ(r.Left(), 8u);
  EXPECT_EQ(r.U8(), 7);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.Here()), 7), "myglyph");
}

TEST(postTABLE, StandardNamesOnlyMakeVersion3) {
  const auto b = PostBytes(3, [](TTGLYPH* g, int i) { g->SetPostName(i ? "space" : ".notdef"); });
  EXPECT_EQ(b.size(), 32u);
  EXPECT_EQ(GetU32BE(b.data()), 0x00030000u);
  // A new glyph is ".null", standard index 1.
  const auto c = PostBytes(1, [](TTGLYPH*, int) {});
  EXPECT_EQ(GetU32BE(c.data()), 0x00030000u);
  TTGLYPH g;
  EXPECT_STREQ(g.postName->GetName(), ".null");
}

TEST(postTABLE, RespellingsStayOwnNames) {
  // "null" and ".null" are both kept: fonts carry the two as distinct glyphs.
  const auto b = PostBytes(2, [](TTGLYPH* g, int i) { g->SetPostName(i ? "null" : ".null"); });
  BinReader r(b.data(), b.size());
  r.Seek(34);
  EXPECT_EQ(r.U16BE(), 1);
  EXPECT_EQ(r.U16BE(), 258);
}

TEST(postTABLE, ManyLongNamesAreAllWritten) {
  // Far past 32768 bytes of strings: every name stays.
  const int count = 5000;
  TTF font;
  auto name = [](int i) { return "a_rather_long_glyph_name_number_" + std::to_string(i); };
  PostBytes(count, [&](TTGLYPH* g, int i) { g->SetPostName(name(i).c_str()); }, &font);
  TTPoint pt = {1, 0, 0};
  font.Glyf()->Glyph(0)->kind = kTTGlyphSimple;
  font.Glyf()->Glyph(0)->AddContour(&pt, 1);
  const auto path = TempPath("manynames.ttf");
  ASSERT_EQ(WriteFont(font, path), 0);
  std::string report;
  const auto d = Dump(path, &report);
  ASSERT_FALSE(d.empty()) << report;
  const std::string order = Line(d, "order");
  EXPECT_NE(order.find(name(4999)), std::string::npos);
  EXPECT_EQ(std::count(order.begin(), order.end(), ' '), count - 1);
  EXPECT_EQ(Line(d, "post"), "2.0");

  // Read back by the object model, and written again: the same table.
  TTF_FILE_PC in(path.c_str(), TTF_OPEN_READ);
  TTF again;
  ASSERT_EQ(again.ReadFrom(&in), 0);
  EXPECT_STREQ(again.Glyf()->Glyph(4321)->postName->GetName(), name(4321).c_str());
  TTF_FILE_RAM a(0), b(0);
  again.GetTable(TTK_post)->WriteTo(&a);
  again.GetTable(TTK_post)->WriteTo(&b);
  EXPECT_EQ(a.Length(), b.Length());
  EXPECT_EQ(0, std::memcmp(a.GetBuffer(), b.GetBuffer(), size_t(a.Length())));
}

TEST(postTABLE, OverlongNameIsCutTo255) {
  const std::string longName(300, 'x');
  const auto b = PostBytes(1, [&](TTGLYPH* g, int) { g->SetPostName(longName.c_str()); });
  ASSERT_EQ(b.size(), 32u + 2 + 2 + 1 + 255);
  EXPECT_EQ(b[36], 255);
}

TEST(postTABLE, ReadsEveryVersion) {
  // Version 1.0 in a font of 300 glyphs names the first 258.
  TTF font;
  font.Glyf()->CreateGlyphs(300);
  for (int i = 0; i < 300; ++i) font.Glyf()->Glyph(i)->SetPostName("keep");
  auto read = [&](const std::vector<uint8>& table) {
    TTF_FILE_RAM in(int32(table.size()));
    std::copy(table.begin(), table.end(), in.GetBuffer());
    auto* post = dynamic_cast<postTABLE*>(font.GetTable(TTK_post));
    post->SetEntry(uint32(table.size()), 0, 0);
    post->loaded = 0;
    return post->ReadFrom(&in);
  };
  // The 32-byte header of every version, all but the version zero.
  auto header = [](uint32 version) {
    BinWriter w;
    w.U32BE(version);  // version
    w.U32BE(0);        // italicAngle
    w.I16BE(0);        // underlinePosition
    w.I16BE(0);        // underlineThickness
    w.U32BE(0);        // isFixedPitch
    w.Zeros(16);       // minMemType42, maxMemType42, minMemType1, maxMemType1
    return w;
  };
  ASSERT_EQ(read(header(0x00010000).Buffer()), 0);
  EXPECT_STREQ(font.Glyf()->Glyph(257)->postName->GetName(), "dcroat");
  EXPECT_STREQ(font.Glyf()->Glyph(258)->postName->GetName(), "keep");

  // Version 2.0: 0xFFFF is .notdef, a string index past the strings too.
  BinWriter v2 = header(0x00020000);
  v2.U16BE(3);       // numGlyphs
  v2.U16BE(0xFFFF);  // glyph 0: no such name
  v2.U16BE(259);     // glyph 1: the second string, which is missing
  v2.U16BE(258);     // glyph 2: the first string
  v2.U8(3);          // the strings, length-prefixed
  v2.Bytes("abc", 3);
  ASSERT_EQ(read(v2.Buffer()), 0);
  EXPECT_STREQ(font.Glyf()->Glyph(0)->postName->GetName(), ".notdef");
  EXPECT_STREQ(font.Glyf()->Glyph(1)->postName->GetName(), ".notdef");
  EXPECT_STREQ(font.Glyf()->Glyph(2)->postName->GetName(), "abc");

  // Version 2.5: offsets from the glyph index.
  BinWriter v25 = header(0x00025000);
  v25.U16BE(2);  // numGlyphs
  v25.U8(36);    // glyph 0: offset +36, to the standard name "A"
  v25.U8(0xFF);  // glyph 1: offset -1, to the standard name ".notdef"
  ASSERT_EQ(read(v25.Buffer()), 0);
  EXPECT_STREQ(font.Glyf()->Glyph(0)->postName->GetName(), "A");
  EXPECT_STREQ(font.Glyf()->Glyph(1)->postName->GetName(), ".notdef");

  // A table shorter than its header.
  EXPECT_EQ(read(std::vector<uint8>(20, 0)), TTERR_SHORT);
}

TEST(postTABLE, BadStringIndexInAFile) {
  TTF_FILE_PC f(Fixture("post_bad_index.ttf").c_str(), TTF_OPEN_READ);
  TTF font;
  ASSERT_EQ(font.ReadFrom(&f), 0);
  EXPECT_STREQ(font.Glyf()->Glyph(3)->postName->GetName(), ".notdef");
  EXPECT_STREQ(font.Glyf()->Glyph(2)->postName->GetName(), "Delta");
  EXPECT_STREQ(font.Glyf()->Glyph(4)->postName->GetName(), "b");
}

}  // namespace
