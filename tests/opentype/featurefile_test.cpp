// Fonts opened with their layout: the feature definitions, class text and
// glyph classes the open builds, the whole feature file compiled by feaLib,
// the copy of each font with feaLib's layout shaped by HarfBuzz like the
// original, the kerning of the 'kern' feature, and the open's messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "formats/truetype/otopen.h"
#include "formats/truetype/ttf_file.h"
#include "model/bytestream.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "model/otdata.h"
#include "opentype/featuretext.h"
#include "opentype/otfeaturefile.h"
#include "opentype/otlayout.h"
#include "tests/formats/truetype/ttf_test_util.h"
#include "tests/support/system_files.h"

namespace {

const char* const kC059 = "/usr/share/fonts/opentype/urw-base35/C059-Roman.otf";
const char* const kNotoSansMono = "/usr/share/fonts/truetype/noto/NotoSansMono-Regular.ttf";

std::string Oracle() {
  return std::string(KORVANE_SOURCE_DIR) + "/tests/data/opentype/featurefile_oracle.py";
}

struct OpenedFont {
  std::unique_ptr<FONT> font;
  std::unique_ptr<OT_DATA> layout;
  std::vector<std::string> messages;
  int result = -99;
};

OpenedFont OpenWithLayout(const std::string& path) {
  OpenedFont o;
  TTF_FILE_PC file(path.c_str(), TTF_OPEN_READ);
  OTF_READER reader;
  o.layout = std::make_unique<OT_DATA>();
  reader.layout = o.layout.get();
  o.font = std::make_unique<FONT>(true);
  o.result = reader.Read(&file, o.font.get(), nullptr, 0, 0);
  o.messages = reader.messages;
  return o;
}

std::string FeatureFile(OT_DATA* data) {
  std::ostringstream out;
  WriteFeatureFile(data, out, nullptr);
  return out.str();
}

std::string WriteTemp(const std::string& name, const std::string& text) {
  const std::string path = ttftest::TempPath(name).string();
  std::ofstream f(path, std::ios::binary);
  f << text;
  return path;
}

std::string Base(const std::string& path) { return path.substr(path.rfind('/') + 1); }

class OpenedFonts : public ::testing::TestWithParam<const char*> {};

// One definition per tag, aalt first; the class text and the glyph classes;
// feaLib compiles the whole file; the copy shapes as the original.
TEST_P(OpenedFonts, FeatureFileCompilesAndShapesAsTheOriginal) {
  const std::string path = GetParam();
  OpenedFont o = OpenWithLayout(path);
  ASSERT_EQ(o.result, 0);
  OT_DATA* data = o.layout.get();
  ASSERT_GT(data->DefinitionCount(), 1);
  EXPECT_TRUE(data->definitions[0]->HasTag("aalt"));
  std::set<std::string> tags;
  for (int32 i = 0; i < data->DefinitionCount(); ++i) {
    const OT_FEATURE_INFO* d = data->definitions[i].get();
    const std::string tag(d->tag, strnlen(d->tag, 4));
    EXPECT_TRUE(tags.insert(tag).second) << tag << " twice";
    ASSERT_TRUE(d->text) << tag;
    // The text opens the feature, after the blocks of the lookups its
    // contextual rules name; a tag with a blank inside stands in quotes.
    const std::string text = d->text.get();
    const std::string opening =
        "feature " + (tag.find(' ') < tag.find_last_not_of(' ') ? "\"" + tag + "\"" : tag);
    const size_t at = text.find(opening);
    ASSERT_NE(at, std::string::npos) << text.substr(0, 2000);
    EXPECT_TRUE(at == 0 || text.rfind("lookup ", 0) == 0) << text.substr(0, 2000);
  }
  EXPECT_TRUE(data->classText.get() && *data->classText.get());
  EXPECT_GT(o.font->classes.size(), 0u);
  for (const std::string& m : o.messages) EXPECT_EQ(m.find("is not read"), std::string::npos) << m;

  const std::string fea = WriteTemp(Base(path) + ".fea", FeatureFile(data));
  const std::string copy = ttftest::TempPath(Base(path) + ".copy.ttf").string();
  std::string names;
  for (int32 i = 0; i < o.font->GlyphCount(); ++i) {
    const GLYPH* g = o.font->GetGlyph(i);
    names += std::string(g && g->GetName() ? g->GetName() : "") + "\n";
  }
  const std::string namesFile = WriteTemp(Base(path) + ".names", names);
  std::string report;
  ASSERT_EQ(ttftest::RunProgram(
                {sysfiles::kPython, Oracle(), "compile", path, fea, copy, namesFile}, &report),
            0)
      << report.substr(0, 3000);
  const std::string texts = WriteTemp(
      "samples.txt",
      "office affluent fifty flowers\nAVATAR Wolf Typography, T.V. \"Yes\"\n"
      "Tomorrow we'll try LT LY PA Fo Vo\n1/2 3/4 10% H2O x\xc2\xb2\n"
      "\xd0\xa1\xd1\x8a\xd0\xb5\xd1\x88\xd1\x8c \xd0\xb6\xd0\xb5 "
      "\xd0\xb5\xd1\x89\xd1\x91\n\xce\x9a\xce\xb1\xce\xbb\xce\xb7\xce\xbc\xce\xad\xcf\x81\xce\xb1\n"
      "a\xcc\x81 e\xcc\x88 n\xcc\x83 fi fl ffi ffl\n");
  report.clear();
  EXPECT_EQ(ttftest::RunProgram({sysfiles::kPython, Oracle(), "shape", path, copy, texts}, &report),
            0)
      << report.substr(0, 4000);
}

INSTANTIATE_TEST_SUITE_P(Fonts, OpenedFonts,
                         ::testing::Values(sysfiles::kDejaVuSans, sysfiles::kFreeSerif,
                                           sysfiles::kLibertine, kC059,
                                           sysfiles::kLiberationSans, kNotoSansMono));

// The kerning of C059's 'kern' feature: its first lookup's glyph pairs, as
// fontTools reads them (the first record of a pair wins, as in a shaper).
TEST(OpenedLayout, KernFeatureGivesTheFirstLookupsPairs) {
  OpenedFont o = OpenWithLayout(kC059);
  ASSERT_EQ(o.result, 0);
  std::set<std::string> ours;
  for (int32 i = 0; i < o.font->GlyphCount(); ++i) {
    const GLYPH* g = o.font->GetGlyph(i);
    if (!g || !g->kernValues) continue;
    const int32 w = g->kernValues->width;
    for (int32 k = 0; k < g->kernGlyphs.count; ++k)
      ours.insert(std::to_string(i) + " " + std::to_string(g->kernGlyphs.items[k]) + " " +
                  std::to_string(g->kernValues->items[k * w]));
  }
  std::string out;
  ASSERT_EQ(ttftest::RunProgram({sysfiles::kPython, Oracle(), "kern", kC059}, &out), 0) << out;
  std::set<std::string> theirs;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (line.size() < 2 || line.compare(line.size() - 2, 2, " 0") != 0) theirs.insert(line);
  EXPECT_EQ(theirs.size(), 3821u);
  EXPECT_EQ(ours, theirs);
}

// The classes of the 'kern' feature's pair adjustments become the font's
// kerning-class record: count, then name, flags (0x400 left, 0x800 right)
// and 0 for each.
TEST(OpenedLayout, KerningClassesAreMarkedLeftAndRight) {
  OpenedFont o = OpenWithLayout(sysfiles::kDejaVuSans);
  ASSERT_EQ(o.result, 0);
  ASSERT_FALSE(o.font->kerningData.empty());
  BYTESTREAM s;
  s.Attach(o.font->kerningData.data(), int32(o.font->kerningData.size()));
  const int32 count = s.GetInt();
  EXPECT_GT(count, 10);
  int32 left = 0, right = 0;
  for (int32 i = 0; i < count && !s.Overrun(); ++i) {
    char name[64] = {};
    s.GetString(name, sizeof name - 1);
    const int32 flags = s.GetInt();
    EXPECT_EQ(s.GetInt(), 0);
    EXPECT_EQ(std::string(name).rfind("_kern", 0), 0u) << name;
    EXPECT_NE(flags & 0xC00, 0) << name;
    EXPECT_EQ(flags & ~0xC00, 0) << name;
    left += (flags & 0x400) != 0;
    right += (flags & 0x800) != 0;
  }
  EXPECT_FALSE(s.Overrun());
  EXPECT_GT(left, 0);
  EXPECT_GT(right, 0);
  s.Detach();
  // The layout's class list is emptied once the open is done.
  EXPECT_TRUE(o.layout->classRecords.empty());
}

// A GPOS table cut short keeps the lookups before the cut and says so.
TEST(OpenedLayout, DamagedGposKeepsWhatWasRead) {
  std::ifstream in(sysfiles::kDejaVuSans, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const uint16 tables = uint16(uint8(bytes[4]) << 8 | uint8(bytes[5]));
  bool cut = false;
  for (uint16 t = 0; t < tables; ++t) {
    const size_t at = 12 + 16 * size_t(t);
    if (bytes.compare(at, 4, "GPOS") != 0) continue;
    const uint32 length = uint32(uint8(bytes[at + 12])) << 24 | uint32(uint8(bytes[at + 13])) << 16 |
                          uint32(uint8(bytes[at + 14])) << 8 | uint8(bytes[at + 15]);
    const uint32 half = length / 2;
    for (int k = 0; k < 4; ++k) bytes[at + 12 + size_t(k)] = char(half >> (24 - 8 * k));
    cut = true;
  }
  ASSERT_TRUE(cut);
  const std::string path = WriteTemp("DejaVuSans-cut.ttf", bytes);
  OpenedFont whole = OpenWithLayout(sysfiles::kDejaVuSans);
  OpenedFont o = OpenWithLayout(path);
  ASSERT_EQ(o.result, 0);
  auto gposLookups = [](const OT_DATA& d) {
    size_t n = 0;
    for (const auto& l : d.lookups) n += l->tableKind == kOTTableGPOS;
    return n;
  };
  bool said = false;
  for (const std::string& m : o.messages) said = said || m.find("'GPOS' is damaged") != std::string::npos;
  EXPECT_TRUE(said);
  EXPECT_GT(gposLookups(*o.layout), 0u);
  EXPECT_LT(gposLookups(*o.layout), gposLookups(*whole.layout));
  EXPECT_GT(o.layout->DefinitionCount(), 0);
}

// Every lookup of these fonts is read (mark-to-ligature, mark-to-mark,
// contextual and chained contextual positioning among them): the open
// names none it keeps without rules.
TEST(OpenedLayout, EveryLookupTypeIsRead) {
  for (const char* path : {sysfiles::kDejaVuSans, sysfiles::kLiberationSans}) {
    OpenedFont o = OpenWithLayout(path);
    ASSERT_EQ(o.result, 0);
    EXPECT_TRUE(o.layout->unreadLookups.empty()) << path;
    for (const std::string& m : o.messages) {
      EXPECT_EQ(m.find("kept without rules"), std::string::npos) << m;
      EXPECT_EQ(m.find("is not read"), std::string::npos) << m;
    }
    size_t withRules = 0;
    for (const auto& l : o.layout->lookups) withRules += !l->subtables.empty();
    EXPECT_EQ(withRules, o.layout->lookups.size()) << path;
  }
}

// A tag with a blank before its letters is written in double quotes and
// read back with its four bytes; its closing line names it without blanks.
TEST(OpenedLayout, QuotedTagKeepsItsBlanks) {
  OT_DATA data;
  const std::string text =
      "feature \" RQD\" {\n  sub a by b;\n} RQD;\nfeature liga {\n  sub f i by f_i;\n} liga;\n";
  ParseFeatureText(&data, text.c_str(), text.size());
  ASSERT_EQ(data.DefinitionCount(), 2);
  EXPECT_EQ(std::string(data.definitions[0]->tag, 4), " RQD");
  EXPECT_EQ(std::string(data.definitions[1]->tag, 4), "liga");
  // The parser keeps lines ended by carriage return and line feed.
  EXPECT_EQ(std::string(data.definitions[0]->text.get()),
            "feature \" RQD\" {\r\n  sub a by b;\r\n} RQD;\r\n");
}

}  // namespace
