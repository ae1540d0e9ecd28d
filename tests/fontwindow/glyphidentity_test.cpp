// Encoding export and CMap import on fonts: the number of a new user
// encoding, the glyph order written as an encoding file, CID names, and
// Unicode values from CMaps (checked against an independent reading of
// Debian's Adobe-Japan1 UniJIS-UCS2-H).
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fontwindow/glyphidentity.h"
#include "formats/postscript/cmap.h"
#include "tests/model/font_fixture.h"
#include "tests/support/process.h"
#include "tests/support/system_files.h"

using namespace fonttest;

namespace {

class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/korvane-glyphid-XXXXXX";
    if (mkdtemp(pattern)) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  bool ok() const { return !path_.empty(); }

 private:
  std::string path_;
};

void WriteText(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

std::vector<int> Unicodes(const GLYPH* g) {
  std::vector<int> out;
  for (int i = 0; i < g->GetUnicodeCount(); ++i) out.push_back(g->GetUnicode(i));
  return out;
}

TEST(GlyphIdentity, CidNames) {
  const struct {
    const char* name;
    int32 cid;  // -1: not a CID name
  } cases[] = {
      {"cid34", 34},    {"cid034", 34},   {"cid00034", 34}, {"cid00089", 89}, {"cid0", 0},
      {"cid65535", 65535}, {"cid65536", -1}, {"cid99999999999", -1}, {"cid", -1},
      {"cidfoo", -1},   {"cid0x22", -1},  {"cid12a", -1},   {"cid-1", -1},    {"cid 12", -1},
      {"CID12", -1},    {"xcid12", -1},   {"", -1},
  };
  for (const auto& c : cases) {
    int32 cid = -7;
    EXPECT_EQ(CidOfGlyphName(c.name, &cid), c.cid >= 0) << c.name;
    if (c.cid >= 0) EXPECT_EQ(cid, c.cid) << c.name;
  }
  EXPECT_FALSE(CidOfGlyphName(nullptr, nullptr));
}

TEST(GlyphIdentity, NextNumberFollowsTheLargestRegistered) {
  Tables tables;
  TempFolder dir;
  ASSERT_TRUE(dir.ok());
  for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 12})
    WriteText(dir.File("encoding/e" + std::to_string(n) + ".enc"),
              "%%KORVANE ENCODING: " + std::to_string(n) + "; E" + std::to_string(n) + "\nA 65\n");
  ASSERT_TRUE(ENCODINGLIST::Scan(dir.File("")));
  EXPECT_EQ(NextEncodingNumber(), 13);
  // Nothing registered, or only numbers below 1: the first number is 1.
  ENCODINGLIST::Clear();
  EXPECT_EQ(NextEncodingNumber(), 1);
  ENCODINGLIST::Scan(DataRoot());
}

// A font of 300 glyphs in glyph order: 300 codes, glyph 5 without a name
// written as _5, an empty place as _7.
TEST(GlyphIdentity, GlyphOrderEncodingOfThreeHundredGlyphs) {
  Tables tables;
  TempFolder dir;
  ASSERT_TRUE(dir.ok());
  FONT f;
  for (int i = 0; i < 300; ++i) Put(f, MakeGlyph(i == 5 ? nullptr : ("g" + std::to_string(i)).c_str()));
  delete f.glyphs->items[7];
  f.glyphs->items[7] = nullptr;
  ENCODING order;
  BuildGlyphOrderEncoding(f, &order);
  EXPECT_EQ(order.Count(), 300);
  const std::string path = dir.File("order.enc");
  ASSERT_TRUE(order.Save(path.c_str(), 13, "Test #13"));
  const std::vector<std::string> lines = Lines(path);
  ASSERT_EQ(lines.size(), 301u);
  EXPECT_EQ(lines[0], "%%KORVANE ENCODING: 13; Test #13");
  EXPECT_EQ(lines[1], "g0 0");
  EXPECT_EQ(lines[6], "_5 5");
  EXPECT_EQ(lines[8], "_7 7");
  EXPECT_EQ(lines[300], "g299 299");
  // Read back by the program's own reader: every code has its name.
  ENCODING back;
  back.Load(path.c_str());
  ASSERT_GE(back.Count(), 300);
  EXPECT_STREQ(back.GetName(5), "_5");
  EXPECT_STREQ(back.GetName(299), "g299");
  // A small font still gives only its own codes.
  FONT small;
  Put(small, MakeGlyph("A"));
  BuildGlyphOrderEncoding(small, &order);
  EXPECT_EQ(order.Count(), 1);
}

// U+0041 and U+0391 both map to CID 34: the larger value wins. Zero-padded
// names read in decimal; other names and glyphs of other CIDs lose their
// values.
TEST(GlyphIdentity, SmallCMapGivesCidGlyphsTheirValues) {
  Tables tables;
  TempFolder dir;
  ASSERT_TRUE(dir.ok());
  const std::string path = dir.File("Test-UCS2-H");
  WriteText(path,
            "%!PS-Adobe-3.0 Resource-CMap\n/CIDInit /ProcSet findresource begin\n12 dict begin\n"
            "begincmap\n/CMapName /Test-UCS2-H def\n/CMapType 1 def\n"
            "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n"
            "2 begincidchar\n<0041> 34\n<0391> 34\nendcidchar\n"
            "1 begincidrange\n<0061> <0063> 40\nendcidrange\n"
            "1 begincidchar\n<FFFF> 70\nendcidchar\n"
            "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n");
  CMAP cmap;
  ASSERT_EQ(cmap.Read(path.c_str()), 1) << cmap.error;
  FONT f;
  Put(f, MakeGlyph("cid34", {0x20}));
  Put(f, MakeGlyph("cid034"));
  Put(f, MakeGlyph("cid00034"));
  Put(f, MakeGlyph("cid0x22"));
  Put(f, MakeGlyph("cid12a"));
  Put(f, MakeGlyph("A", {0x41}));
  Put(f, MakeGlyph("cid41"));
  Put(f, MakeGlyph("cid00042"));
  Put(f, MakeGlyph("cid43"));  // past the largest CID
  Put(f, MakeGlyph("cid70"));  // only code 0xFFFF maps there
  EXPECT_EQ(ApplyCMapUnicodes(&f, cmap), 5);
  const std::map<std::string, std::vector<int>> expected = {
      {"cid34", {0x391}}, {"cid034", {0x391}}, {"cid00034", {0x391}}, {"cid0x22", {}}, {"cid12a", {}},
      {"A", {}},          {"cid41", {0x62}},   {"cid00042", {0x63}},  {"cid43", {}},   {"cid70", {}},
  };
  for (int32 i = 0; i < f.GlyphCount(); ++i) {
    const GLYPH* g = f.GetGlyph(i);
    EXPECT_EQ(Unicodes(g), expected.at(g->GetName())) << g->GetName();
  }
  // The font's look-up follows the new values.
  int32 index = -1;
  EXPECT_TRUE(f.FindGlyphByUnicode(0x62, &index));
  EXPECT_EQ(index, 6);
  EXPECT_FALSE(f.FindGlyphByUnicode(0x41, &index));
}

// Every glyph named as CID fonts name them (cid00001 ...) gets the value an
// independent reading of UniJIS-UCS2-H gives its CID.
TEST(GlyphIdentity, UniJisUcs2MatchesAnIndependentReading) {
  Tables tables;
  const testproc::RESULT oracle = testproc::Python(
      {std::string(KORVANE_SOURCE_DIR) + "/tests/fontwindow/cmap_cid_unicodes.py", sysfiles::kCMapUniJisUcs2H});
  ASSERT_EQ(oracle.status, 0);
  std::map<int32, int> expected;
  std::istringstream in(oracle.out);
  for (int32 cid, u; in >> cid >> u;) expected[cid] = u;
  ASSERT_GT(expected.size(), 9000u);
  const int32 largest = expected.rbegin()->first;

  CMAP cmap;
  ASSERT_EQ(cmap.Read(sysfiles::kCMapUniJisUcs2H), 1) << cmap.error;
  FONT f;
  char name[32];
  for (int32 cid = 0; cid <= largest + 2; ++cid) {
    std::snprintf(name, sizeof name, "cid%05d", int(cid));
    Put(f, MakeGlyph(name, {0xE000}));
  }
  Put(f, MakeGlyph("A", {0x41}));
  int32 valued = 0;
  for (const auto& [cid, u] : expected) valued += u != 0 ? 1 : 0;
  EXPECT_EQ(ApplyCMapUnicodes(&f, cmap), valued);
  int wrong = 0;
  for (int32 cid = 0; cid <= largest + 2; ++cid) {
    const auto it = expected.find(cid);
    const std::vector<int> want = it == expected.end() || it->second == 0 ? std::vector<int>{}
                                                                          : std::vector<int>{it->second};
    if (Unicodes(f.GetGlyph(cid)) != want && ++wrong < 10)
      ADD_FAILURE() << f.GetGlyph(cid)->GetName() << " wants " << (want.empty() ? -1 : want[0]);
  }
  EXPECT_EQ(wrong, 0);
  for (int32 cid : {1, 34, 7000}) {
    std::snprintf(name, sizeof name, "cid%05d", int(cid));
    EXPECT_EQ(Unicodes(f.GetGlyph(cid)), (std::vector<int>{expected.at(cid)})) << name;
  }
  EXPECT_EQ(Unicodes(f.GetGlyph(7000)), (std::vector<int>{37647}));
  EXPECT_TRUE(Unicodes(f.GetGlyph(f.GlyphCount() - 1)).empty());  // "A"
}

}  // namespace
