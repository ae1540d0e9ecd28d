// Mac font families: the style-name table, the family record's layout as
// the tests' own parser of Apple's published 'FOND' layout reads it, whole
// families written into suitcases (checked also with fontTools' resource
// reader), reading them back, the width fitting of bitmap fonts, the
// metrics moved into a font, and damaged 'FOND' resources.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "converter/formats/fondrecord.h"
#include "converter/formats/macfontfile.h"
#include "converter/formats/metricsfiles.h"
#include "converter/formats/metricstable.h"
#include "converter/formats/psname.h"
#include "converter/formats/stylemap.h"
#include "converter/formats/t1program.h"
#include "formats/postscript/afm.h"
#include "formats/postscript/t1metricsset.h"
#include "formats/postscript/t1reader.h"
#include "model/designspace.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/fontmetrics.h"
#include "model/glyph.h"
#include "model/strings.h"
#include "tests/converter/formats/fond_oracle.h"
#include "tests/converter/formats/mactest_util.h"
#include "tests/support/process.h"
#include "tests/support/system_files.h"

namespace {

using sysfiles::URW;
using sysfiles::Urw;

using fondtest::Be16;
using fondtest::ParseFOND;
using fondtest::Put16;
using fondtest::Put32;
using fondtest::PutPascal;

constexpr uint32 kFOND = MacType("FOND");
constexpr uint32 kNFNT = MacType("NFNT");

// Converts thousandths of an em to 4.12 fixed point, rounded to the nearest value with halves
// going down: 600 gives 2457.6 and so 2458, -200 gives -819.
int To412Ref(double thousandths) { return int(std::ceil(thousandths * 4096 * 0.001 - 0.5)); }
// The way back: 1024 gives 250 and 2458 gives 600. The 4.12 steps are finer than a thousandth, so
// a whole number of thousandths survives both conversions.
int From412Ref(int v) { return int(std::ceil(v * 1000.0 / 4096 - 0.5)); }

// Fixture for the tests that write files: a new temporary folder for each, and the converter's
// tables and template loaded before the body runs.
class FondTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/fond_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    fondtest::LoadConverterData();
  }
  void TearDown() override { mactest::RemoveTree(dir_); }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::string dir_;
};

// fontTools' listing of a MacBinary file: type, id, attributes, name hex, data hex.
std::vector<std::vector<std::string>> FontToolsResources(const std::string& path) {
  testproc::RESULT r =
      testproc::Python({KORVANE_SOURCE_DIR "/tests/converter/formats/macres_list.py", path});
  // Has to be a non-fatal check, since the fatal ones can be used only in functions returning
  // void. When the script fails, callers get whatever lines it printed.
  EXPECT_EQ(r.status, 0);
  std::vector<std::vector<std::string>> out;
  std::istringstream in(r.out);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("FILE ", 0) == 0) continue;
    std::istringstream words(line);
    std::vector<std::string> w;
    std::string s;
    while (words >> s) w.push_back(s);
    // Splitting at blanks is enough because names and data arrive in hex, so a name such as
    // "Nimbus Sans" is still one word.
    out.push_back(w);
  }
  return out;
}

std::string Hex(const std::string& s) {
  static const char* d = "0123456789abcdef";
  std::string out;
  // The characters are taken as unsigned; a negative char would give a negative index into the
  // digit table.
  for (unsigned char c : s) {
    out += d[c >> 4];
    out += d[c & 15];
  }
  return out;
}

std::vector<uint8> HexBytes(const std::string& h) {
  std::vector<uint8> out;
  // Takes two digits at a time; a single digit left at the end is ignored.
  for (size_t i = 0; i + 1 < h.size(); i += 2) out.push_back(uint8(std::stoi(h.substr(i, 2), nullptr, 16)));
  return out;
}

// ---------------------------------------------------------------------------
// Style-name table

// A 'FOND' holding nothing but the style-mapping table: no associations, an
// empty box table, the table at 62.
std::vector<uint8> FondAround(const std::vector<uint8>& table) {
  std::vector<uint8> fond(52, 0);
  // Low byte of the 32-bit style table offset at 24. The value 62 is the 52-byte header plus the
  // ten bytes appended next, so those appends and this number must change together.
  fond[27] = 62;
  // Stands for -1, which means no associations. The next words are one offset entry, its value 6,
  // and another -1 for an empty box table.
  Put16(&fond, 0xFFFF);
  Put16(&fond, 0);
  Put32(&fond, 6);
  Put16(&fond, 0xFFFF);
  fond.insert(fond.end(), table.begin(), table.end());
  return fond;
}

// The expected names take up to five letters of the first part and up to three of a later part
// that begins with a capital: Sampl, Bol, Obl. Hyphens and slashes drop out, while the control
// character \x01 is kept.
TEST(StyleMapTest, AbbreviatedFileNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"Sample-BoldOblique", "SamplBolObl"}, {"Serif-Roman", "SerifRom"},
      {"Sample-BoldItalic", "SamplBolIta"},  {"Helvetica-Narrow_Bold", "HelveNar"},
      {"Times-BoldItalic", "TimesBolIta"},   {"a/b\x01-Cd", "ab\x01" "Cd"},
  };
  for (const auto& [name, abbreviation] : cases) EXPECT_EQ(AbbreviatePSName(name), abbreviation) << name;
  // The length is passed because a zero byte is part of the name; it has to be dropped like the
  // slash.
  EXPECT_EQ(AbbreviatePSName(std::string("x\0/y", 4)), "xy");
}

TEST(StyleMapTest, BuildsBaseSuffixesAndIndexes) {
  FOND_STYLE_MAP sans("Sample Sans");
  EXPECT_EQ(sans.familyName, "SampleSans");
  sans.SetName(0, "SampleSans-Regular", false);
  sans.Build();
  EXPECT_EQ(sans.baseName, "SampleSans");
  ASSERT_EQ(sans.strings.size(), 2u);
  // The base name is string 1 and is kept apart, so strings[0] is string 2 and strings[1] is
  // string 3. The byte 3 therefore points to "-Regular".
  EXPECT_EQ(sans.strings[0], std::string(1, '\3'));
  EXPECT_EQ(sans.strings[1], "-Regular");
  // With a single style known, all 48 style indexes lead to its name, so a lookup of an unset
  // style still gives a usable font.
  for (int s = 0; s < 48; ++s) EXPECT_EQ(sans.styleIndex[s], 2) << s;

  FOND_STYLE_MAP three("Sample");
  // The names are set out of order on purpose; the checks below expect strings and list in style
  // order.
  three.SetName(2, "Sample-Italic", false);
  three.SetName(0, "Sample", false);
  three.SetName(1, "Sample-Bold", false);
  three.Build();
  EXPECT_EQ(three.baseName, "Sample");
  ASSERT_EQ(three.strings.size(), 4u);
  EXPECT_EQ(three.strings[0], std::string(1, '\4'));
  EXPECT_EQ(three.strings[1], std::string(1, '\5'));
  EXPECT_EQ(three.strings[2], "-Bold");
  EXPECT_EQ(three.strings[3], "-Italic");
  // Italic wins over bold where the combination itself is missing: style 3 gets index 3, the
  // italic one, and style 1 gets index 2.
  for (int s = 0; s < 48; ++s) EXPECT_EQ(three.styleIndex[s], (s & 2) ? 3 : (s & 1) ? 2 : 1) << s;

  // Lists the styles that really have a name. There are three entries, although all 48 indexes are
  // filled.
  three.ListNames();
  ASSERT_EQ(three.styleNames.size(), 3u);
  EXPECT_EQ(three.styleNames[0].style, 0);
  EXPECT_EQ(three.styleNames[0].name, "Sample");
  EXPECT_EQ(three.styleNames[1].style, 1);
  EXPECT_EQ(three.styleNames[1].name, "Sample-Bold");
  EXPECT_EQ(three.styleNames[2].style, 2);
  EXPECT_EQ(three.styleNames[2].name, "Sample-Italic");
  EXPECT_EQ(three.GetFileName(1), "SamplBol");
  EXPECT_EQ(three.GetFileName(7), "Sampl");  // no entry: the base name's
}

TEST(StyleMapTest, SetNameReplacesAndInsertsInStyleOrder) {
  FOND_STYLE_MAP m("F a_m");
  EXPECT_EQ(m.familyName, "Fa_m");
  m.SetName(0, "A", false);
  m.SetName(5, "B", false);
  // With true as the last argument underscore and blank are both removed, giving "Cxy". The family
  // name above loses the blank only.
  m.SetName(2, "C_x y", true);
  // Style 0 is set a second time and replaces "A", so the four calls leave three entries, in the
  // order 0, 2, 5.
  m.SetName(0, "D", false);
  ASSERT_EQ(m.styleNames.size(), 3u);
  EXPECT_EQ(m.styleNames[0].name, "D");
  EXPECT_EQ(m.styleNames[1].style, 2);
  EXPECT_EQ(m.styleNames[1].name, "Cxy");
  EXPECT_EQ(m.styleNames[2].style, 5);
  std::string name;
  EXPECT_EQ(m.FindName(2, &name, 0), 1);
  EXPECT_EQ(name, "Cxy");
  // The last argument is the position where the search starts. Style 2 stands at position 1, so a
  // search from position 2 misses it.
  EXPECT_EQ(m.FindName(2, &name, 2), -1);
}

TEST(StyleMapTest, SerializedTableAndItsReadingBack) {
  FOND_STYLE_MAP only("Sample");
  only.SetName(0, "Sample", false);
  only.Build();
  EXPECT_TRUE(only.strings.empty());
  only.Serialize();
  // The fixed part takes 60 bytes with the string count, then come one length byte and the six
  // letters of "Sample", 67 in all, and one byte of padding.
  EXPECT_EQ(only.tableSize, 60 + 1 + 6 + 1);  // rounded to even
  EXPECT_EQ(Be16(only.tableBytes, 0), 93);
  // The count includes the base name, so it is 1 even though the strings member is empty.
  EXPECT_EQ(Be16(only.tableBytes, 58), 1);

  FOND_STYLE_MAP m("Sample");
  m.SetName(0, "Sample-Regular", false);
  m.SetName(1, "Sample-Bold", false);
  m.Build();
  // The class bit 0x0200 announces the glyph-name entries; a reader that does not find it skips
  // them, as TablesOfHandMadeRecords shows.
  m.fontClass = int16(0x0200);
  m.glyphEncoding = {{65, "Alpha"}, {66, "Beta"}};
  m.Serialize();
  // Read back by the published layout: a table inside a fake FOND.
  std::vector<uint8> fond = FondAround(m.tableBytes);
  fondtest::FOND f = ParseFOND(fond);
  EXPECT_EQ(fondtest::StyleName(f, 0), "Sample-Regular");
  EXPECT_EQ(fondtest::StyleName(f, 1), "Sample-Bold");
  // No bold italic was named, so style 3 falls back to the bold name.
  EXPECT_EQ(fondtest::StyleName(f, 3), "Sample-Bold");
  ASSERT_NE(f.encodingOffset, 0u);
  // The encoding offset counts from the start of the style table, which FondAround puts at 62.
  size_t e = 62 + f.encodingOffset;
  EXPECT_EQ(Be16(fond, e), 2);
  // After the count, an entry is one code byte and then the name with its length byte, so the text
  // begins at e + 4.
  EXPECT_EQ(fond[e + 2], 65);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&fond[e + 4]), fond[e + 3]), "Alpha");
  EXPECT_EQ(m.tableBytes.size() % 2, 0u);

  auto back = FOND_STYLE_MAP::Read(fond.data(), fond.size(), 62);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->baseName, "Sample");
  EXPECT_EQ(back->strings, m.strings);
  ASSERT_EQ(back->glyphEncoding.size(), 2u);
  EXPECT_EQ(back->glyphEncoding[1].name, "Beta");
  // Reading restores the indexes and strings. The list of names is derived from them by this call,
  // so it comes before the checks on styleNames.
  back->ListNames();
  ASSERT_EQ(back->styleNames.size(), 2u);
  EXPECT_EQ(back->styleNames[1].name, "Sample-Bold");
}

TEST(StyleMapTest, IndexesOutsideTheStringsSkipTheStyle) {
  FOND_STYLE_MAP m("S");
  m.baseName = "S";
  // These are strings 2, 3 and 4, since the base name is string 1. Index 2 leads to the byte 3,
  // which is "-B"; index 4 leads to the byte 9, which has no string.
  m.strings = {std::string(1, '\3'), "-B", std::string(1, '\x09')};
  m.styleIndex[1] = 2;   // good: S-B
  m.styleIndex[2] = 9;   // no string 9
  m.styleIndex[3] = 4;   // its suffix number 9 does not exist
  m.styleIndex[4] = 0xF0;  // negative
  m.ListNames();
  ASSERT_EQ(m.styleNames.size(), 2u);
  EXPECT_EQ(m.styleNames[0].name, "S");
  EXPECT_EQ(m.styleNames[1].name, "S-B");
  EXPECT_EQ(GetStylePSName(m, 1), "S-B");
  // A style whose index cannot be followed has an empty name here, while StyleName reports it by
  // returning false.
  EXPECT_EQ(GetStylePSName(m, 2), "");
  std::string n;
  EXPECT_FALSE(m.StyleName(2, &n));
  EXPECT_FALSE(m.StyleName(3, &n));
  EXPECT_FALSE(m.StyleName(4, &n));
}

TEST(StyleMapTest, LongNamesAreCutTo255) {
  FOND_STYLE_MAP m("L");
  // A length byte cannot hold 300. Stored uncut, it would become 44, and a reader would take the
  // other 256 letters for further strings.
  m.SetName(0, std::string(300, 'x'), false);
  m.Build();
  m.Serialize();
  std::vector<uint8> fond = FondAround(m.tableBytes);
  fondtest::FOND f = ParseFOND(fond);
  ASSERT_FALSE(f.strings.empty());
  for (const std::string& s : f.strings) EXPECT_LE(s.size(), 255u);
}

// ---------------------------------------------------------------------------
// The record's layout

std::vector<uint8> Strike(int first, int last, const std::vector<uint16>& ow, int kernMax,
                          int descentHigh = 0) {
  // Builds a minimal 'NFNT': a header of 13 words, one image word, a location table of zeros and
  // the given offset/width table.
  std::vector<uint8> d;
  Put16(&d, 0x9000);
  Put16(&d, uint16(first));
  Put16(&d, uint16(last));
  Put16(&d, 10);
  Put16(&d, uint16(kernMax));
  Put16(&d, uint16(descentHigh));
  Put16(&d, 0);
  Put16(&d, 1);
  // Counted in words from this field itself: five words of header from here on, one image word and
  // the locations. For characters 1 to 3 that is 5 + 1 + 5 = 11, so the table starts at byte 16 +
  // 22 = 38.
  Put16(&d, uint16(1 + (last - first + 3) + 5));  // owTLoc: 1 image word
  Put16(&d, 1);
  Put16(&d, 0);
  Put16(&d, 0);
  Put16(&d, 1);
  Put16(&d, 0);  // image
  for (int i = 0; i < last - first + 3; ++i) Put16(&d, 0);
  // The caller must pass last - first + 3 entries, because the size is not checked here. The high
  // byte is the offset, the low byte the width, and 0xFFFF marks a missing character.
  for (uint16 v : ow) Put16(&d, v);
  return d;
}

TEST(FondRecordTest, LayoutOfASmallRecord) {
  RESOURCE_MAP map;
  FOND_RECORD r(300, nullptr, &map);
  EXPECT_EQ(r.header.flags, kFondIgnoreFractEnable);
  EXPECT_EQ(r.header.lastChar, 255);
  // The order here is bottom, left, top, right, while the written record has left, bottom, right,
  // top, as the checks on the parsed box show.
  int16 box[4] = {-400, -300, 1700, 3000};
  r.AddAssociation(300, 0, box, 0, false);
  // Arguments after the style are the width for the missing glyph, the widths by code, the kerning
  // pairs, and then the largest width, ascent and descent in thousandths.
  r.SetWidths(0, 2048, [](int c) { return c == 65 ? 600 : 0; }, {}, 1000, 800, -200);
  uint32 w, s, k;
  // Up to the widths: header 52, associations 2 + 6, offset table 2 + 4, boxes 2 + 10, together
  // 78. The width table adds its count, the style word and 258 widths.
  EXPECT_EQ(r.GetLayout(&w, &s, &k), 62u + 6 + 10 + 2 + 2 * 259);
  EXPECT_EQ(w, 78u);
  // Zero is an offset that means no such table; neither a style map nor kerning was set.
  EXPECT_EQ(s, 0u);
  EXPECT_EQ(k, 0u);
  // The record is first written under this temporary id and takes its final id, 300, in FinishId.
  r.tempId = 522;
  r.resourceName = "Sample";
  r.Write();
  MAC_RESOURCE* res = map.GetResource(kFOND, 522);
  ASSERT_NE(res, nullptr);
  EXPECT_EQ(res->attributes, 0x20);
  fondtest::FOND f = ParseFOND(res->data);
  EXPECT_EQ(res->data.size(), 62u + 6 + 10 + 2 + 2 * 259);
  // The id inside the data must agree with the id of the resource at both stages, so FinishId has
  // to change the data as well as the map.
  EXPECT_EQ(f.famID, 522);
  EXPECT_EQ(f.wTabOff, 78u);
  ASSERT_EQ(f.offsets.size(), 1u);
  EXPECT_EQ(f.offsets[0], 6u);
  ASSERT_EQ(f.boxes.size(), 1u);
  EXPECT_EQ(f.boxes[0].left, -300);
  EXPECT_EQ(f.boxes[0].bottom, -400);
  EXPECT_EQ(f.boxes[0].right, 3000);
  EXPECT_EQ(f.boxes[0].top, 1700);
  ASSERT_EQ(f.widths.size(), 1u);
  EXPECT_EQ(f.widths[0].widths[65], To412Ref(600));
  EXPECT_EQ(f.widths[0].widths[66], 2048);   // no glyph: the missing-glyph width
  EXPECT_EQ(f.widths[0].widths[256], 2048);  // no .notdef: half an em
  EXPECT_EQ(f.widths[0].widths[257], 0);
  EXPECT_EQ(f.ascent, To412Ref(800));
  EXPECT_EQ(f.descent, To412Ref(-200));
  EXPECT_EQ(f.widMax, To412Ref(1000));

  r.FinishId();
  // FinishId moves the resource, so nothing may remain under the temporary id.
  EXPECT_EQ(map.GetResource(kFOND, 522), nullptr);
  res = map.GetResource(kFOND, 300);
  ASSERT_NE(res, nullptr);
  EXPECT_EQ(res->attributes, 0x60);
  EXPECT_EQ(res->name, "Sample");
  EXPECT_EQ(ParseFOND(res->data).famID, 300);
}

TEST(FondRecordTest, AssociationsBitmapsAndTheStyleZeroCopy) {
  RESOURCE_MAP map;
  FOND_RECORD r(400, nullptr, &map);
  // The arguments after the type are point size, resource id, style and kind. They are added out
  // of order, and the checks below expect them sorted by size and then by style.
  r.AddFontResource("a", {1, 2}, kNFNT, 12, 1000, 0, 0);
  r.AddFontResource("b", {3}, kNFNT, 10, 1001, 0, 0);
  r.AddFontResource("c", {4}, kNFNT, 12, 1002, 1, 0);
  ASSERT_EQ(r.associations.size(), 3u);
  EXPECT_EQ(r.associations[0].size, 10);
  EXPECT_EQ(r.associations[1].size, 12);
  EXPECT_EQ(r.associations[1].style, 0);
  EXPECT_EQ(r.associations[2].style, 1);
  EXPECT_EQ(map.GetResource(kNFNT, 1000)->attributes, 0x60);
  // The same size and style again replaces the old bitmap.
  r.AddFontResource("d", {5, 6, 7}, kNFNT, 12, 1003, 0, 0);
  EXPECT_EQ(r.associations.size(), 3u);
  // The association now points to the new bitmap, and the resource of the old one is gone from the
  // map, so no unreferenced bitmap stays in the suitcase.
  EXPECT_EQ(r.associations[1].resourceId, 1003);
  EXPECT_EQ(map.GetResource(kNFNT, 1000), nullptr);
  EXPECT_EQ(map.GetResource(kNFNT, 1003)->data.size(), 3u);
  // Another kind adds no resource.
  r.AddFontResource(nullptr, {9}, kNFNT, 14, 1004, 0, 3);
  EXPECT_EQ(map.GetResource(kNFNT, 1004), nullptr);

  // Style 0 has bitmaps but no entry of size 0, so the answer is 0. After the next call style 2
  // has one, at the first position, and the answer is 1.
  EXPECT_EQ(r.HasStyle(false, 0), 0);
  r.AddAssociation(77, 0, nullptr, 2, true);
  EXPECT_EQ(r.HasStyle(false, 2), 1);
  EXPECT_EQ(r.HasStyle(true, 2), 0);  // no style map

  r.SetWidths(2, 2048, [](int) { return 500; }, {{65, 86, -80}}, 0, 0, 0);
  // A copy takes the width lists over and duplicates the rest.
  FOND_RECORD copy;
  copy.Assign(r);
  ASSERT_EQ(copy.widthTables.size(), 1u);
  EXPECT_EQ(copy.widthTables[0].widths.size(), 258u);
  EXPECT_EQ(r.widthTables[0].style, 2);
  // The width list is moved and not copied. The table itself stays behind in r, with its style but
  // without widths, so r must not be written in this state.
  EXPECT_TRUE(r.widthTables[0].widths.empty());
  EXPECT_EQ(copy.kernTables[0].pairs.size(), r.kernTables[0].pairs.size());
  EXPECT_EQ(copy.associations.size(), r.associations.size());
  // Takes the widths back, since the record written next needs them.
  r.Assign(copy);
  r.tempId = 600;
  r.Write();
  fondtest::FOND f = ParseFOND(map.GetResource(kFOND, 600)->data);
  // Widths were set for style 2 alone. Writing adds a table for style 0 with the same widths,
  // while the kerning is not duplicated.
  ASSERT_EQ(f.widths.size(), 2u);
  EXPECT_EQ(f.widths[0].style, 0);
  EXPECT_EQ(f.widths[1].style, 2);
  EXPECT_EQ(f.widths[0].widths, f.widths[1].widths);
  ASSERT_EQ(f.kerning.size(), 1u);
  EXPECT_EQ(f.kerning[0].style, 2);
  EXPECT_EQ(f.kerning[0].pairs[0], (std::vector<int>{65, 86, To412Ref(-80)}));
  // Three bitmaps, the association of size 14 whose resource was not added, and the one of size 0.
  // The skipped resource thus still has its association.
  ASSERT_EQ(f.assoc.size(), 5u);
  EXPECT_EQ(f.assoc[0].size, 0);
  EXPECT_EQ(f.assoc[0].id, 77);
}

// ---------------------------------------------------------------------------
// Suitcases

// The four styles of a URW family through AFM metrics into one suitcase,
// with bitmap fonts of the template.
struct FAMILY_FONT {
  // Serves both as the name of the URW file to load and as the PostScript name expected back from
  // the style table.
  const char* file;
  int style;
};

std::unique_ptr<FONTMETRICS> LoadAfm(const std::string& name) {
  auto m = std::make_unique<FONTMETRICS>();
  m->encoding.Reset();
  m->encodingSize = 256;
  EXPECT_EQ(ReadAFM(m.get(), Urw(name, URW::kAfm).c_str()), 0);
  return m;
}

// Fills a record in the order it needs: all style names first, then Build and ListNames, and after
// that widths, box, bitmap and outline reference for each style.
void BuildFamily(FOND_RECORD* r, const char* family, const std::vector<FAMILY_FONT>& fonts) {
  r->resourceName = family;
  r->styleMap = std::make_unique<FOND_STYLE_MAP>(family);
  for (const FAMILY_FONT& f : fonts) r->styleMap->SetName(f.style, f.file, false);
  r->styleMap->Build();
  r->styleMap->ListNames();
  for (const FAMILY_FONT& f : fonts) {
    std::unique_ptr<FONTMETRICS> m = LoadAfm(f.file);
    r->SetWidthsFromFontMetrics(m.get(), int16(f.style));
    r->SetBox(int16(f.style), To412(m->master.bbox[0]), To412(m->master.bbox[1]),
              To412(m->master.bbox[2]), To412(m->master.bbox[3]));
    const std::vector<uint8>& strike = MAC_FONT_FILE::TemplateNFNT();
    // The bitmaps are the template's own, under the id family * 8 + style: 10400 to 10403 for
    // family 1300 and 10408 to 10411 for 1301, so the two families cannot collide.
    r->AddFontResourceCopy(f.file, strike.data(), strike.size(), kNFNT, 12,
                           int16(r->id * 8 + f.style), int16(f.style), 0);
    r->AddOutlineRef(1, int16(f.style), f.file);
  }
}

const std::vector<FAMILY_FONT> kNimbus = {{"NimbusSans-Regular", 0},
                                          {"NimbusSans-Bold", 1},
                                          {"NimbusSans-Italic", 2},
                                          {"NimbusSans-BoldItalic", 3}};
const std::vector<FAMILY_FONT> kC059 = {
    {"C059-Roman", 0}, {"C059-Bold", 1}, {"C059-Italic", 2}, {"C059-BdIta", 3}};

TEST_F(FondTest, RealFamiliesWrittenIntoASuitcase) {
  const std::string path = Path("Families.bin");
  {
    // The inner block ends the life of the file object before the suitcase is read by the other
    // readers.
    MAC_FONT_FILE file;
    ASSERT_EQ(file.status, 0);
    file.Create(path, "Families");
    ASSERT_EQ(file.status, 0);
    FOND_RECORD nimbus(1300, nullptr, file.Map());
    BuildFamily(&nimbus, "Nimbus Sans", kNimbus);
    // The answer is a position counted from one, where 0 means not found. Style 2 is the third
    // name, hence 3.
    EXPECT_EQ(nimbus.HasStyle(true, 2), 3);
    file.AddRecord(nimbus);
    FOND_RECORD c059(1301, nullptr, file.Map());
    BuildFamily(&c059, "C059", kC059);
    file.AddRecord(c059);
    file.Write(nullptr, true);
    // Temporary ids are given out in the order the records were added, starting at 522. The
    // listing below has to show the final ids 1300 and 1301 instead.
    EXPECT_EQ(file.records[0]->tempId, 522);
    EXPECT_EQ(file.records[1]->tempId, 523);
  }
  mactest::MACBIN mb = mactest::ParseMacBinary(mactest::ReadAll(path));
  ASSERT_TRUE(mb.ok);
  EXPECT_EQ(mb.type, MacType("FFIL"));
  EXPECT_EQ(mb.creator, MacType("DMOV"));

  std::map<int, std::vector<uint8>> fonds;
  for (const auto& w : FontToolsResources(path)) {
    ASSERT_GE(w.size(), 5u);
    if (w[0] != Hex("FOND")) continue;
    // 96 is 0x60, the attributes a record has once its final id is set; a leftover temporary
    // record would show 32.
    EXPECT_EQ(w[2], "96") << w[1];
    fonds[std::stoi(w[1])] = HexBytes(w[4]);
    EXPECT_EQ(w[3], Hex(std::stoi(w[1]) == 1300 ? "Nimbus Sans" : "C059"));
  }
  ASSERT_EQ(fonds.size(), 2u);

  const std::pair<int, const std::vector<FAMILY_FONT>*> families[] = {{1300, &kNimbus},
                                                                      {1301, &kC059}};
  for (const auto& [id, fonts] : families) {
    fondtest::FOND f = ParseFOND(fonds[id]);
    EXPECT_EQ(f.famID, id);
    EXPECT_EQ(f.firstChar, 0);
    EXPECT_EQ(f.lastChar, 255);
    // One association for each style, the 12-point bitmap. The outline reference adds none to the
    // written record.
    ASSERT_EQ(f.assoc.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(f.assoc[size_t(i)].style, i);
    ASSERT_EQ(f.offsets.size(), 1u);
    EXPECT_EQ(f.offsets[0], 6u);
    ASSERT_EQ(f.boxes.size(), 4u);
    ASSERT_EQ(f.widths.size(), 4u);
    ASSERT_NE(f.styleOff, 0u);
    for (const FAMILY_FONT& font : *fonts) {
      EXPECT_EQ(fondtest::StyleName(f, font.style), font.file);
      // The AFM read here by hand: widths and KPX pairs of encoded glyphs.
      std::ifstream afm(Urw(font.file, URW::kAfm));
      std::map<std::string, int> codeOf;
      std::map<int, int> widthAt;
      std::vector<std::vector<int>> kpx;
      std::string line;
      while (std::getline(afm, line)) {
        if (line.rfind("C ", 0) == 0) {
          int code = 0, width = 0;
          char name[64] = {};
          // Glyphs without a code have -1 in the AFM. They are left out of codeOf, and with them
          // the pairs that name them, since a 'FOND' stores kerning by one-byte codes.
          if (std::sscanf(line.c_str(), "C %d ; WX %d ; N %63s", &code, &width, name) == 3 &&
              code >= 0) {
            codeOf[name] = code;
            widthAt[code] = width;
          }
        } else if (line.rfind("KPX ", 0) == 0) {
          char a[64], b[64];
          int v;
          // Relies on the glyph lines standing before the pairs in an AFM file, as codeOf must be
          // complete by now.
          if (std::sscanf(line.c_str(), "KPX %63s %63s %d", a, b, &v) == 3 && codeOf.count(a) &&
              codeOf.count(b))
            kpx.push_back({codeOf[a], codeOf[b], To412Ref(v)});
        }
      }
      const fondtest::WIDTHS& w = f.widths[size_t(font.style)];
      EXPECT_EQ(w.style, font.style);
      int checked = 0;
      for (const auto& [code, width] : widthAt) {
        EXPECT_EQ(w.widths[size_t(code)], To412Ref(width)) << font.file << " code " << code;
        ++checked;
      }
      // Keeps the loop above from passing without comparing anything, for example when the AFM
      // could not be opened.
      EXPECT_GT(checked, 140);
      const fondtest::KERN* k = nullptr;
      for (const auto& t : f.kerning)
        if (t.style == font.style) k = &t;
      ASSERT_NE(k, nullptr) << font.file;
      std::vector<std::vector<int>> got = k->pairs;
      // Both lists are sorted because the order of the pairs in the table is not part of what is
      // checked, while a missing or doubled pair still shows.
      std::sort(got.begin(), got.end());
      std::sort(kpx.begin(), kpx.end());
      EXPECT_EQ(got, kpx) << font.file;
    }
  }

  // Read back: records equal to those written.
  MAC_FONT_FILE back(path, nullptr);
  ASSERT_EQ(back.status, 0);
  ASSERT_EQ(back.records.size(), 2u);
  for (const auto& rec : back.records) {
    fondtest::FOND f = ParseFOND(fonds[rec->id]);
    EXPECT_EQ(rec->header.familyId, rec->id);
    EXPECT_EQ(rec->resourceName, rec->id == 1300 ? "Nimbus Sans" : "C059");
    ASSERT_EQ(rec->associations.size(), f.assoc.size());
    ASSERT_EQ(rec->boxes.size(), 4u);
    EXPECT_EQ(rec->boxes[2].left, f.boxes[2].left);
    EXPECT_EQ(rec->boxes[2].top, f.boxes[2].top);
    ASSERT_EQ(rec->widthTables.size(), 4u);
    // The record's widths are copied into a vector of int, because vectors of different element
    // types cannot be compared.
    EXPECT_EQ(std::vector<int>(rec->widthTables[3].widths.begin(), rec->widthTables[3].widths.end()),
              f.widths[3].widths);
    ASSERT_EQ(rec->kernTables.size(), f.kerning.size());
    ASSERT_TRUE(rec->styleMap);
    rec->styleMap->ListNames();
    ASSERT_EQ(rec->styleMap->styleNames.size(), 4u);
    for (int s = 0; s < 4; ++s)
      EXPECT_EQ(rec->styleMap->styleNames[size_t(s)].name, fondtest::StyleName(f, s));
  }
}

// An AFM read by hand: widths by code, and KPX pairs by glyph names.
struct AFM {
  // widthOf holds every glyph read, codeOf and widthAt just those with a code of their own in the
  // file.
  std::map<std::string, int> codeOf, widthOf;
  std::map<int, int> widthAt;
  std::vector<std::tuple<std::string, std::string, int>> kpx;
};

AFM ReadAfmByHand(const std::string& path) {
  AFM a;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("C ", 0) == 0) {
      int code = 0, width = 0;
      char name[64] = {};
      if (std::sscanf(line.c_str(), "C %d ; WX %d ; N %63s", &code, &width, name) == 3) {
        a.widthOf[name] = width;
        if (code >= 0) {
          a.codeOf[name] = code;
          a.widthAt[code] = width;
        }
      }
    } else if (line.rfind("KPX ", 0) == 0) {
      char l[64], r[64];
      int v;
      // The pairs keep their glyph names here, so a caller can place them by the font program's
      // encoding and not by the AFM's codes.
      if (std::sscanf(line.c_str(), "KPX %63s %63s %d", l, r, &v) == 3) a.kpx.emplace_back(l, r, v);
    }
  }
  return a;
}

// Follows widths, boxes, leading and kerning along the whole way: AFM to metrics table, to 'FOND',
// back to a metrics table, and last into a font. Expected values come from the hand-read AFM and
// the tests' own parser.
TEST_F(FondTest, FamiliesThroughMetricsTablesAndBack) {
  const std::string path = Path("Tables.bin");
  struct FAMILY {
    int16 id;
    const char* name;
    const std::vector<FAMILY_FONT>* fonts;
    // Kept beyond the writing because the later checks need each program's encoding and bounds.
    std::vector<std::unique_ptr<cvt::T1_PROGRAM>> programs;
  };
  FAMILY families[] = {{1500, "C059", &kC059, {}}, {1501, "Nimbus Sans", &kNimbus, {}}};
  {
    MAC_FONT_FILE file;
    file.Create(path, "Tables");
    for (FAMILY& family : families) {
      FOND_RECORD r(family.id, nullptr, file.Map());
      r.resourceName = family.name;
      r.styleMap = std::make_unique<FOND_STYLE_MAP>(family.name);
      for (const FAMILY_FONT& f : *family.fonts) r.styleMap->SetName(f.style, f.file, false);
      r.styleMap->Build();
      r.styleMap->ListNames();
      for (const FAMILY_FONT& f : *family.fonts) {
        // The program and its AFM beside it, read into the metrics table.
        const std::string pfb = Path(std::string(f.file) + ".pfb");
        // ReadAFM is given the path of the PFB file, so the AFM has to lie beside it under the
        // same base name.
        mactest::WriteAll(pfb, mactest::ReadAll(Urw(f.file, URW::kPfb)));
        mactest::WriteAll(Path(std::string(f.file) + ".afm"), mactest::ReadAll(Urw(f.file, URW::kAfm)));
        auto p = std::make_unique<cvt::T1_PROGRAM>();
        ASSERT_EQ(p->Read(pfb, false), 0) << f.file;
        ASSERT_EQ(p->Measure(), 0);
        cvt::METRICS_TABLE t;
        ASSERT_EQ(cvt::ReadAFM(t, pfb, *p), 0) << f.file;
        // The leading differs by style, 200 to 203, while a record has one value for the whole
        // family. The largest, 203, must remain.
        t.leading = 200 + f.style;
        ASSERT_GT(t.CountKernPairs(), 100);
        int32 codes[256];
        // Maps each character code to a glyph of the program, so the widths are placed by the
        // program's encoding.
        for (int c = 0; c < 256; ++c) codes[c] = p->encoding[c].glyph;
        r.SetWidthsFromMetrics(&t, codes, int16(f.style));
        r.SetBoxFromMetrics(&t, int16(f.style));
        r.RaiseLeadingFromMetrics(&t);
        r.AddOutlineRef(1, int16(f.style), f.file);
        family.programs.push_back(std::move(p));
      }
      file.AddRecord(r);
    }
    file.Write(nullptr, false);
  }
  std::map<std::string, std::vector<uint8>> written;
  for (const auto& w : FontToolsResources(path))
    if (w[0] == Hex("FOND")) written[w[1]] = HexBytes(w[4]);
  fondtest::FOND f;
  for (FAMILY& family : families) {
    const std::vector<FAMILY_FONT>& fonts = *family.fonts;
    f = ParseFOND(written[std::to_string(family.id)]);
    EXPECT_EQ(f.famID, family.id);
    EXPECT_EQ(f.leading, To412Ref(203));
    ASSERT_EQ(f.widths.size(), 4u);
    ASSERT_EQ(f.boxes.size(), 4u);
    for (size_t i = 0; i < fonts.size(); ++i) {
      AFM afm = ReadAfmByHand(Urw(fonts[i].file, URW::kAfm));
      const cvt::T1_PROGRAM& p = *family.programs[i];
      EXPECT_EQ(fondtest::StyleName(f, int(i)), fonts[i].file);
      EXPECT_EQ(f.boxes[i].left, To412Ref(p.xMin));
      EXPECT_EQ(f.boxes[i].top, To412Ref(p.yMax));
      int checked = 0;
      for (int c = 0; c < 256; ++c) {
        const std::string& name = p.encoding[c].name;
        // Codes without a glyph, and glyphs the AFM does not list, have no width to compare with.
        if (name.empty() || !afm.widthOf.count(name)) continue;
        EXPECT_EQ(f.widths[i].widths[size_t(c)], To412Ref(afm.widthOf[name])) << fonts[i].file << c;
        ++checked;
      }
      EXPECT_GT(checked, 140);
      // The AFM's pairs at the codes of the program's encoding: every code
      // of the left glyph with the first code of the right one.
      std::map<std::string, int> firstCode;
      // Runs downwards so that the lowest code is stored last and wins: a glyph at codes 32 and
      // 160 ends up with 32.
      for (int c = 255; c >= 0; --c)
        if (!p.encoding[c].name.empty()) firstCode[p.encoding[c].name] = c;
      std::vector<std::vector<int>> want;
      for (const auto& [l, rr, v] : afm.kpx)
        for (int c = 0; c < 256; ++c)
          if (p.encoding[c].name == l && firstCode.count(rr)) want.push_back({c, firstCode[rr], To412Ref(v)});
      std::vector<std::vector<int>> got;
      for (const auto& k : f.kerning)
        if (k.style == int(i)) got = k.pairs;
      std::sort(want.begin(), want.end());
      std::sort(got.begin(), got.end());
      EXPECT_EQ(got, want) << fonts[i].file;
    }

    // Back into metrics tables with the programs.
    for (size_t i = 0; i < fonts.size(); ++i) {
      const cvt::T1_PROGRAM& p = *family.programs[i];
      AFM afm = ReadAfmByHand(Urw(fonts[i].file, URW::kAfm));
      cvt::METRICS_TABLE t;
      EXPECT_EQ(t.FillFromFOND(path, family.id, int16(i), p), 0);
      // Ascender, descender and leading come from the header that all styles share; the box is the
      // one of the style asked for.
      EXPECT_EQ(t.ascender, From412Ref(f.ascent));
      EXPECT_EQ(t.descender, From412Ref(f.descent));
      EXPECT_EQ(t.leading, From412Ref(f.leading));
      EXPECT_EQ(t.bbox[0], From412Ref(f.boxes[i].left));
      EXPECT_EQ(t.bbox[3], From412Ref(f.boxes[i].top));
      int32 a = t.FindGlyph("A");
      ASSERT_GE(a, 0);
      // The expected value goes through both conversions, since the 'FOND' has nothing finer than
      // 4.12 to give back.
      EXPECT_EQ(t.glyphs[size_t(a)].width, From412Ref(To412Ref(afm.widthOf["A"])));
      size_t pairs = 0;
      for (const auto& g : t.glyphs) pairs += g.kerning.size();
      // Equal totals show that no pair was lost or doubled when codes were turned back into
      // glyphs.
      EXPECT_EQ(pairs, f.kerning[i].pairs.size());
      // Without the family: the program's values only.
      cvt::METRICS_TABLE none;
      // A family that is not in the file is no error: the call returns 0 and the table is filled
      // from the program.
      EXPECT_EQ(none.FillFromFOND(path, 999, 0, p), 0);
      EXPECT_EQ(none.ascender, 700);
      EXPECT_EQ(none.glyphs.size(), p.glyphs.size());
    }
  }
  // The loop left f holding family 1501, and the checks that follow compare with C059, so it is
  // parsed again.
  f = ParseFOND(written["1500"]);

  // Into a font read from the same PFB (the model's encodings loaded, as
  // at start-up).
  ENCODINGLIST::Scan();
  std::unique_ptr<FONT> font;
  T1ISTREAM in(Urw("C059-Bold", URW::kPfb).c_str());
  // This reader returns 1 on success, unlike the metrics functions around it, which return 0.
  ASSERT_EQ(in.ReadFont(font, nullptr, 0), 1);
  MAC_FILE suitcase;
  suitcase.Open(path);
  FONTMETRICS metrics;
  ASSERT_EQ(ReadFONDMetrics(suitcase.GetResourceMap(), nullptr, &metrics, font.get(), 1500, 1), 0);
  // Makes sure the entries 65 and 86 used next exist. The family starts at character 0, so
  // position and code are the same here.
  ASSERT_GT(metrics.GlyphCount(), 86);
  EXPECT_STREQ(metrics.glyphs[65]->name.get(), "A");
  EXPECT_STREQ(metrics.glyphs[86]->name.get(), "V");
  EXPECT_GT(metrics.glyphs[65]->kerning.count, 0);
  // Applies the dimensions and replaces the font's kerning, so the pair found below comes from the
  // suitcase and not from the PFB.
  ApplyMetrics(font.get(), &metrics, kApplyDimensions | kApplyKerningReplace, 0.1, 0);
  EXPECT_STREQ(font->info.menu_name.get(), "C059");
  EXPECT_EQ(font->masterSet.masters[0].ascender, From412Ref(f.ascent));
  EXPECT_EQ(font->masterSet.masters[0].descender, From412Ref(f.descent));
  EXPECT_EQ(font->ttinfo.hhea_line_gap, From412Ref(f.leading));
  AFM afm = ReadAfmByHand(Urw("C059-Bold", URW::kAfm));
  int32 a = -1, v = -1;
  ASSERT_TRUE(font->FindGlyph("A", &a, false));
  ASSERT_TRUE(font->FindGlyph("V", &v, false));
  EXPECT_EQ(font->GetGlyph(a)->Metrics(0).x, From412Ref(To412Ref(afm.widthOf["A"])));
  const GLYPH* ga = font->GetGlyph(a);
  int kern = 0;
  // The values form a table with one row for each pair and width columns, so the first value of
  // pair k is at k * width.
  for (int32 k = 0; k < ga->kernGlyphs.count; ++k)
    if (ga->kernGlyphs.items[k] == v) kern = ga->kernValues->items[size_t(k) * ga->kernValues->width];
  int want = 0;
  for (const auto& [l, rr, val] : afm.kpx)
    if (l == "A" && rr == "V") want = From412Ref(To412Ref(val));
  // Without this a pair missing both in the AFM and in the font would compare as 0 with 0 and
  // pass.
  EXPECT_NE(want, 0);
  EXPECT_EQ(kern, want);

  // The code-to-name table from the font: its encoding, then a code page.
  FONTMETRICS byEncoding;
  SetMetricsEncoding(font.get(), &byEncoding);
  EXPECT_STREQ(byEncoding.encoding.GetName(65), "A");
  // Unicode values by hand (no name table is loaded here).
  int32 eacute = -1;
  ASSERT_TRUE(font->FindGlyph("eacute", &eacute, false));
  // Old values are cleared first, so the glyph has exactly the one given here.
  font->GetGlyph(a)->ClearUnicodes();
  font->GetGlyph(a)->AddUnicode(0x41);
  font->GetGlyph(eacute)->ClearUnicodes();
  font->GetGlyph(eacute)->AddUnicode(0xE9);
  std::vector<uint16> latin1(256);
  // In Latin-1 the code equals the Unicode value, so the table maps each number to itself.
  for (int i = 0; i < 256; ++i) latin1[size_t(i)] = uint16(i);
  font->MapUnicodeRange(0, 255, latin1.data());
  FONTMETRICS byCodepage;
  SetMetricsEncoding(font.get(), &byCodepage);
  EXPECT_STREQ(byCodepage.encoding.GetName(65), "A");
  EXPECT_STREQ(byCodepage.encoding.GetName(0xE9), "eacute");
  // No glyph was given this value, and a code without a glyph has a null name.
  EXPECT_EQ(byCodepage.encoding.GetName(0x7F), nullptr);
}

TEST_F(FondTest, WritingReplacesAFondOfTheFinalId) {
  const std::string path = Path("Replace.bin");
  {
    MAC_FONT_FILE file;
    file.Create(path, "Replace");
    // Puts a resource with the final id into the map before the record is written. Since records
    // are written under a temporary id first, the clash comes up when the final id is set.
    file.Map()->AddResource(kFOND, 700, std::vector<uint8>(60, 0), "old");
    FOND_RECORD r(700, nullptr, file.Map());
    r.resourceName = "new";
    file.AddRecord(r);
    file.Write(nullptr, false);
  }
  int count = 0;
  for (const auto& w : FontToolsResources(path)) {
    if (w[0] != Hex("FOND")) continue;
    ++count;
    EXPECT_EQ(w[1], "700");
    EXPECT_EQ(w[3], Hex("new"));
  }
  // Two resources of the same type and id would both be listed, so the count shows that the old
  // one was removed.
  EXPECT_EQ(count, 1);
}

// A 'FOND' written by the test from the published layout.
std::vector<uint8> HandFOND(int version, bool boxes, int fontClass, bool encoding) {
  // Builds the record front to back and fills in the table offsets at the end, when the positions
  // are known. It has one width, one box and one kerning table, each for style 1.
  std::vector<uint8> d(52, 0);
  d[2] = 0x01;  // famID 256
  d[4] = 0;
  d[5] = 32;   // first 32
  d[7] = 126;  // last 126
  d[8] = 0x0C;  // ascent 0x0C00
  d[51] = uint8(version);
  // Count 1 means two entries, each size, style and id: a 12-point bitmap 1024 of style 0, and an
  // entry of size 0 with id 512 for style 1.
  Put16(&d, 1);  // two associations
  Put16(&d, 12);
  Put16(&d, 0);
  Put16(&d, 1024);
  Put16(&d, 0);
  Put16(&d, 1);
  Put16(&d, 512);
  if (boxes) {
    Put16(&d, 0);
    Put32(&d, 6);
    Put16(&d, 0);
    // In order: style 1, left -100, bottom -400, right 3000, top 2000.
    for (int v : {1, -100, -400, 3000, 2000}) Put16(&d, uint16(v));
  }
  size_t w = d.size();
  Put16(&d, 0);
  Put16(&d, 1);  // style 1
  // 95 characters and the two extra entries, 97 widths. 2458 is 600 thousandths for code 65, 1024
  // is 250 for the blank and 2048 is 500 for the others.
  for (int c = 32; c <= 128; ++c) Put16(&d, uint16(c == 65 ? 2458 : c == 32 ? 1024 : 2048));
  size_t k = d.size();
  Put16(&d, 0);
  Put16(&d, 1);
  Put16(&d, 2);
  d.push_back(65);
  d.push_back(86);
  Put16(&d, uint16(-300));
  d.push_back(86);
  d.push_back(65);
  Put16(&d, uint16(-250));
  size_t s = d.size();
  Put16(&d, uint16(fontClass));
  // The first of these two zeros is the encoding offset, overwritten further down when an encoding
  // is asked for.
  Put32(&d, 0);
  Put32(&d, 0);
  // Style 1 uses string 2, which leads to "-Bold"; the other 47 styles use the base name.
  for (int i = 0; i < 48; ++i) d.push_back(i == 1 ? 2 : 1);
  Put16(&d, 3);
  PutPascal(&d, "Sample");
  PutPascal(&d, std::string(1, '\3'));
  PutPascal(&d, "-Bold");
  if (d.size() % 2) d.push_back(0);
  if (encoding) {
    // Counts from the start of the style table, not of the record, and is taken after padding so
    // that the subtable begins at an even position.
    uint32 off = uint32(d.size() - s);
    for (int b = 0; b < 4; ++b) d[s + 2 + size_t(b)] = uint8(off >> (24 - 8 * b));
    Put16(&d, 2);
    d.push_back(65);
    PutPascal(&d, "Alef");
    d.push_back(86);
    PutPascal(&d, "Vav");
  }
  // The offsets of widths, kerning and style table, stored high byte first at 16, 20 and 24.
  for (int b = 0; b < 4; ++b) {
    d[16 + size_t(b)] = uint8(w >> (24 - 8 * b));
    d[20 + size_t(b)] = uint8(k >> (24 - 8 * b));
    d[24 + size_t(b)] = uint8(s >> (24 - 8 * b));
  }
  return d;
}

TEST(FondParseTest, TablesOfHandMadeRecords) {
  struct CASE {
    int version;
    bool boxes;
    int fontClass;
    bool encoding;
    size_t expectBoxes;
    size_t expectGlyphCodes;
  } cases[] = {
      {2, true, 0x0200, true, 1, 2},
      {1, true, 0x0200, true, 0, 2},  // version 1: no boxes, the rest read
      {2, true, 0, true, 1, 0},       // no 0x0200: no glyph-name entries
  };
  for (const CASE& c : cases) {
    std::vector<uint8> d = HandFOND(c.version, c.boxes, c.fontClass, c.encoding);
    FOND_RECORD r;
    ASSERT_TRUE(r.Parse(d.data(), d.size()));
    EXPECT_EQ(r.associations.size(), 2u);
    EXPECT_EQ(r.boxes.size(), c.expectBoxes);
    ASSERT_EQ(r.widthTables.size(), 1u);
    EXPECT_EQ(r.widthTables[0].widths.size(), 97u);
    ASSERT_EQ(r.kernTables.size(), 1u);
    EXPECT_EQ(r.kernTables[0].pairs.size(), 2u);
    ASSERT_TRUE(r.styleMap);
    EXPECT_EQ(r.styleMap->glyphEncoding.size(), c.expectGlyphCodes);
    std::string name;
    EXPECT_TRUE(r.styleMap->StyleName(1, &name));
    EXPECT_EQ(name, "Sample-Bold");
  }
  // Associations only: the data ends with the association table.
  std::vector<uint8> d = HandFOND(2, true, 0, false);
  // Leaves the header and both associations, 66 bytes. The header still holds offsets beyond the
  // end, the widths at 84 for example, and these tables must be skipped without failing the
  // record.
  d.resize(52 + 2 + 12);
  FOND_RECORD r;
  ASSERT_TRUE(r.Parse(d.data(), d.size()));
  EXPECT_EQ(r.associations.size(), 2u);
  EXPECT_TRUE(r.widthTables.empty());
  EXPECT_FALSE(r.styleMap);
}

TEST(FondParseTest, DamagedRecordsReadWhatFits) {
  std::vector<uint8> good = HandFOND(2, true, 0x0200, true);
  // Every cut, and offsets and counts pointing far beyond the data.
  for (size_t n = 0; n <= good.size(); ++n) {
    std::vector<uint8> d(good.begin(), good.begin() + ptrdiff_t(n));
    FOND_RECORD r;
    // Fifty-two bytes are the fixed header. From there on a record is accepted with whatever
    // tables fit; below that nothing can be read.
    EXPECT_EQ(r.Parse(d.data(), d.size()), n >= 52);
    // The cut may have taken strings that the indexes still name, so listing the names has to cope
    // with that too.
    if (r.styleMap) r.styleMap->ListNames();
  }
  // Offsets of the width, kerning and style tables, and the association count. With 0x7FFF in the
  // high half an offset lies beyond 2 billion, and the count asks for 32768 entries.
  const size_t fields[] = {16, 20, 24, 52};
  for (size_t at : fields) {
    std::vector<uint8> d = good;
    d[at] = 0x7F;
    d[at + 1] = 0xFF;
    FOND_RECORD r;
    EXPECT_TRUE(r.Parse(d.data(), d.size()));
  }
  // String count and lengths beyond the table.
  std::vector<uint8> d = good;
  size_t s = fondtest::Be32(d, 24);
  d[s + 58] = 0xFF;
  d[s + 59] = 0xFF;
  FOND_RECORD r;
  ASSERT_TRUE(r.Parse(d.data(), d.size()));
  ASSERT_TRUE(r.styleMap);
  // The count now claims 65535 strings. Those that are there must be read; the bytes after them
  // may be taken for more strings, so no exact number is expected.
  EXPECT_GE(r.styleMap->strings.size(), 2u);
  EXPECT_EQ(r.styleMap->strings[1], "-Bold");
}

TEST_F(FondTest, WidthFittingOfBitmapFonts) {
  RESOURCE_MAP map;
  FOND_RECORD r(256, nullptr, &map);
  r.header.firstChar = 0;
  r.header.lastChar = 3;
  FOND_WIDTHS t;
  t.style = 0;
  // Widths of codes 0 to 3, of the missing glyph and of the end, in 4.12. At 12 points, 4096 is 12
  // pixels, 3072 is 9 and 2048 is 6.
  t.widths = {2048, 4096, 1024, 2048, 3072, 0};
  r.widthTables.push_back(t);
  // Strike from code 1 to 3: entries of codes 1, 2, 3, the missing glyph, end.
  std::vector<uint8> strike = Strike(1, 3, {0x000A, 0xFFFF, 0x0106, 0x0008, 0xFFFF}, 0);
  r.AddFontResource(nullptr, strike, kNFNT, 12, 1024, 0, 0);
  MAC_FONT_FILE::TemplateNFNT();
  MAC_FONT_FILE file;
  file.FitBitmapWidths(&r);
  const std::vector<uint8>& d = map.GetResource(kNFNT, 1024)->data;
  // The header word at 16 counts in words from its own place: 11 here, so the table starts at 38.
  size_t ow = 16 + 2 * size_t(Be16(d, 16));
  // Code 1 takes the family width of code 1 (4096 -> 12 px): offset (12-10)/2 = 1.
  // Code 3: 2048 -> 6 px from 6: offset 0. The missing glyph: 3072 -> 9 px
  // from 8: offset 0. Code 2 stays missing. kernMax stays 0.
  EXPECT_EQ(int16(Be16(d, 8)), 0);
  // High byte offset 1, low byte width 12.
  EXPECT_EQ(Be16(d, ow + 0), 0x010C);
  EXPECT_EQ(Be16(d, ow + 2), 0xFFFF);
  EXPECT_EQ(Be16(d, ow + 4), 0x0006);
  EXPECT_EQ(Be16(d, ow + 6), 0x0009);
  EXPECT_EQ(Be16(d, ow + 8), 0xFFFF);

  // 2048 at 12 points over an old width of 10: 6 pixels, offset -2, which
  // becomes the maximum kern and moves every offset up by 2.
  RESOURCE_MAP map2;
  FOND_RECORD r2(257, nullptr, &map2);
  r2.header.lastChar = 1;
  FOND_WIDTHS t2;
  // Codes 0 and 1, the missing glyph and the end: 6, 12 and 6 pixels, against 10, 12 and 6 in the
  // strike.
  t2.widths = {2048, 4096, 2048, 0};
  r2.widthTables.push_back(t2);
  r2.AddFontResource(nullptr, Strike(0, 1, {0x000A, 0x000C, 0x0006, 0xFFFF}, 0), kNFNT, 12, 9, 0,
                     0);
  file.FitBitmapWidths(&r2);
  const std::vector<uint8>& d2 = map2.GetResource(kNFNT, 9)->data;
  size_t ow2 = 16 + 2 * size_t(Be16(d2, 16));
  // A stored offset is an unsigned byte and cannot be -2. The negative part goes into the maximum
  // kern, and offset plus maximum kern stays the wanted shift.
  EXPECT_EQ(int16(Be16(d2, 8)), -2);
  EXPECT_EQ(Be16(d2, ow2 + 0), 0x0006);  // -2 - (-2) = 0
  EXPECT_EQ(Be16(d2, ow2 + 2), 0x020C);  // 0 - (-2) = 2
  EXPECT_EQ(Be16(d2, ow2 + 4), 0x0206);
  EXPECT_EQ(Be16(d2, ow2 + 6), 0xFFFF);
}

// ---------------------------------------------------------------------------
// Metrics into a font

TEST(FondMetricsTest, SingleMasterWidthsKerningAndNames) {
  std::vector<uint8> d = HandFOND(2, true, 0, false);
  RESOURCE_MAP map;
  map.AddResource(kFOND, 256, d, "Sample");
  FONT font;
  // The record has no glyph-name entries, so the names of the metrics come from the font's
  // encoding. Other codes need no name for this test.
  font.encoding->SetName(65, "A");
  font.encoding->SetName(86, "V");
  FONTMETRICS metrics;
  EXPECT_EQ(ReadFONDMetrics(&map, nullptr, &metrics, &font, 256, 1), 0);
  EXPECT_STREQ(font.info.menu_name.get(), "Sample");
  EXPECT_EQ(metrics.master.ascender, From412Ref(0x0C00));
  // Characters 32 to 126; the two extra widths at the end of the table do not become glyphs.
  ASSERT_EQ(metrics.GlyphCount(), 95);
  EXPECT_EQ(metrics.glyphs[0]->width, 250);         // code 32
  EXPECT_EQ(metrics.glyphs[65 - 32]->width, 600);   // 2458
  EXPECT_STREQ(metrics.glyphs[65 - 32]->name.get(), "A");
  const GLYPHMETRICS* a = metrics.glyphs[65 - 32].get();
  ASSERT_EQ(a->kerning.count, 1);
  // The partner is stored as a position in the glyph list, not as a character code: 86 becomes 54.
  EXPECT_EQ(a->kerning.items[0].glyph, 86 - 32);
  EXPECT_EQ(a->kerning.items[0].value, From412Ref(-300));

  // No width table of the style: no entries, so no kerning.
  FONTMETRICS none;
  // The record has widths for style 1 only. Asking for style 0 is still a success, with an empty
  // glyph list.
  EXPECT_EQ(ReadFONDMetrics(&map, nullptr, &none, &font, 256, 0), 0);
  EXPECT_EQ(none.GlyphCount(), 0);
  // A missing FOND.
  EXPECT_EQ(ReadFONDMetrics(&map, nullptr, &none, &font, 999, 0), -1);

  // No style-mapping table: the header and the other tables as they are.
  std::vector<uint8> plain = HandFOND(2, true, 0, false);
  // A zero offset in the header switches the style table off, although its bytes are still in the
  // data.
  std::fill(plain.begin() + 24, plain.begin() + 28, 0);
  RESOURCE_MAP map3;
  map3.AddResource(kFOND, 256, plain, "Plain");
  FONTMETRICS noMap;
  EXPECT_EQ(ReadFONDMetrics(&map3, nullptr, &noMap, &font, 256, 1), 0);
  EXPECT_EQ(noMap.master.ascender, From412Ref(0x0C00));
  ASSERT_EQ(noMap.GlyphCount(), 95);
  EXPECT_STREQ(noMap.glyphs[65 - 32]->name.get(), "A");
  EXPECT_EQ(noMap.glyphs[65 - 32]->kerning.count, 1);

  // Names from the glyph-name subtable when its class says so.
  RESOURCE_MAP map2;
  map2.AddResource(kFOND, 256, HandFOND(2, true, 0x0200, true), "Sample");
  FONTMETRICS named;
  EXPECT_EQ(ReadFONDMetrics(&map2, nullptr, &named, &font, 256, 1), 0);
  // The record's own name goes before the "A" of the font's encoding. The kerning is still
  // attached, because it is matched by code.
  EXPECT_STREQ(named.glyphs[65 - 32]->name.get(), "Alef");
  EXPECT_EQ(named.glyphs[65 - 32]->kerning.count, 1);
  ASSERT_EQ(named.glyphs[86 - 32]->kerning.count, 1);
  EXPECT_EQ(named.glyphs[86 - 32]->kerning.items[0].glyph, 65 - 32);
}

std::vector<uint8> Padded(const std::string& s) {
  std::vector<uint8> out;
  // Strings in this resource end on an even length: "Weight" takes 7 bytes with its length and is
  // padded to 8, " wt " takes 5 and is padded to 6.
  PutPascal(&out, s);
  if (out.size() % 2) out.push_back(0);
  return out;
}

// Builds a 'BLND' resource for two axes: a header, a table of part offsets, and the parts. The
// first axis has a map of its own, the second gives just its ends.
std::vector<uint8> HandBLND(int masters) {
  std::vector<std::vector<uint8>> parts;
  std::vector<uint8> axis1;  // explicit map of 3 points
  Put16(&axis1, 1);
  Put16(&axis1, 200);
  Put16(&axis1, 900);
  for (auto& p : {Padded("Weight"), Padded("Weight"), Padded(" wt ")}) axis1.insert(axis1.end(), p.begin(), p.end());
  Put16(&axis1, 3);
  // Each point is a design value and a 16.16 position split into two words: 500 lies at 0 + 0x8000
  // / 65536 = 0.5.
  for (auto [design, whole, frac] : {std::array<int, 3>{200, 0, 0}, {500, 0, 0x8000}, {900, 1, 0}}) {
    Put16(&axis1, uint16(design));
    Put16(&axis1, uint16(whole));
    Put16(&axis1, uint16(frac));
  }
  std::vector<uint8> axis2;
  Put16(&axis2, 0);
  Put16(&axis2, 300);
  Put16(&axis2, 700);
  for (auto& p : {Padded("Width"), Padded("Width"), Padded(" wd ")}) axis2.insert(axis2.end(), p.begin(), p.end());
  std::vector<uint8> names;
  for (int i = 0; i < masters; ++i) {
    auto p = Padded("%MSampl_" + std::to_string(i));
    names.insert(names.end(), p.begin(), p.end());
  }
  std::vector<uint8> styles;
  // Two records, one for style 1 with a single pair of values and one for style 4 with two. The
  // pairs are 16.16 numbers, so 50 << 16 is 50.
  Put16(&styles, 2);
  styles.push_back(1);
  styles.push_back(0);
  Put16(&styles, 1);
  Put16(&styles, 1);
  Put32(&styles, 0);
  Put32(&styles, 100 << 16);
  styles.push_back(4);
  styles.push_back(0);
  Put16(&styles, 2);
  Put16(&styles, 2);
  Put32(&styles, 0);
  Put32(&styles, 50 << 16);
  Put32(&styles, 1 << 16);
  Put32(&styles, 25 << 16);
  std::vector<uint8> instances;
  // Two instances of twelve bytes, each beginning with one design value for each axis.
  Put16(&instances, 2);
  for (auto [x, y] : {std::pair<int, int>{400, 500}, {800, 300}}) {
    Put16(&instances, uint16(x));
    Put16(&instances, uint16(y));
    Put32(&instances, 0);
    Put16(&instances, 0);
    Put16(&instances, 0);
  }
  std::vector<uint8> inames = Padded("Sampl_");
  parts = {axis1, axis2, names, styles, instances, inames};
  std::vector<uint8> d;
  Put16(&d, 2);
  Put16(&d, 0);
  Put16(&d, 2);
  Put16(&d, uint16(masters));
  Put16(&d, 0);
  Put16(&d, 1);
  Put16(&d, 6);
  // The header has seven words, 14 bytes, and the offsets of the six parts take 24 more, so the
  // first part begins at 38. Another part would change this number and the count stored just
  // above.
  uint32 at = 14 + 4 * 6;
  for (auto& p : parts) {
    Put32(&d, at);
    // Offsets count from the start of the resource. The first axis takes 48 bytes, so the second
    // one is at 86.
    at += uint32(p.size());
  }
  for (auto& p : parts) d.insert(d.end(), p.begin(), p.end());
  return d;
}

TEST(FondMetricsTest, MultipleMasterDesignFromBLND) {
  RESOURCE_MAP printer;
  printer.AddResource(MacType("BLND"), 501, HandBLND(4));
  RESOURCE_MAP suitcase;
  std::vector<uint8> master = HandFOND(2, true, 0x0200, true);
  // The name equals the one the 'BLND' gives to master 1, which is how the record finds its
  // master. The other three have no record, and reading still succeeds.
  suitcase.AddResource(kFOND, 300, master, "%MSampl_1");

  FONT font;
  double origin[4] = {0, 0, 0, 0};
  font.axis = std::make_unique<MM_DESIGN>();
  font.axis->AddAxis("Weight");
  font.axis->AddAxis("Width");
  // Two axes with two ends each give four masters, the count the resource has to match.
  ASSERT_EQ(font.Masters(), 4);
  (void)origin;

  // A master count other than the font's is refused and changes nothing.
  RESOURCE_MAP wrong;
  wrong.AddResource(MacType("BLND"), 501, HandBLND(2));
  MM_DESIGN* before = font.axis.get();
  EXPECT_EQ(ReadFONDMetrics(&suitcase, &wrong, nullptr, &font, 0, 1), -1);
  // The design is the same object as before, so the count is checked before anything in the font
  // is replaced.
  EXPECT_EQ(font.axis.get(), before);

  ASSERT_EQ(ReadFONDMetrics(&suitcase, &printer, nullptr, &font, 0, 1), 0);
  // Taken from the font again after the read; the pointer kept above must not be relied on once a
  // design has been read.
  const MM_DESIGN* d = font.axis.get();
  ASSERT_EQ(d->axisCount, 2);
  ASSERT_EQ(d->masterCount, 4);
  // Bit a of the master number is its position on axis a: master 1 is at the end of the first
  // axis, master 2 at the end of the second.
  const double positions[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (int m = 0; m < 4; ++m)
    for (int a = 0; a < 2; ++a) EXPECT_EQ(d->masters[m].position[a], positions[m][a]) << m;
  EXPECT_STREQ(d->axes[0]->name, "Weight");
  // The stored short name is " wt "; the blanks around it are removed.
  EXPECT_STREQ(d->axes[0]->shortName, "wt");
  ASSERT_EQ(d->mapCount[0], 3);
  EXPECT_EQ(d->designMap[0][1][0], 500);
  EXPECT_EQ(d->designMap[0][1][1], 0.5);
  // The second axis came without a map, so one is made from its ends: 300 at 0 and 700 at 1.
  ASSERT_EQ(d->mapCount[1], 2);
  EXPECT_EQ(d->designMap[1][0][0], 300);
  EXPECT_EQ(d->designMap[1][0][1], 0.0);
  EXPECT_EQ(d->designMap[1][1][0], 700);
  EXPECT_EQ(d->designMap[1][1][1], 1.0);
  ASSERT_EQ(font.designRecords.count, 2);
  EXPECT_EQ(font.designRecords.items[0].bytes[0], 0);
  EXPECT_EQ(font.designRecords.items[0].bytes[1], 1);
  EXPECT_EQ(font.designRecords.items[1].bytes[0], 1);
  EXPECT_EQ(font.designRecords.items[1].bytes[1], 4);
  EXPECT_EQ(font.designRecords.items[1].bytes[2 + 12 + 1], 25);  // second pair's offset
  ASSERT_EQ(font.instances.count, 2);
  EXPECT_EQ(font.instances.items[1].position[0], 800);
  EXPECT_EQ(font.instances.items[1].position[1], 300);
  // Master 1's FOND gave its ascender.
  EXPECT_EQ(font.masterSet.masters[1].ascender, From412Ref(0x0C00));

  // Damaged: every cut of the BLND is refused or read, never a crash.
  std::vector<uint8> good = HandBLND(4);
  for (size_t n = 0; n < good.size(); n += 3) {
    RESOURCE_MAP cut;
    cut.AddResource(MacType("BLND"), 501, std::vector<uint8>(good.begin(), good.begin() + ptrdiff_t(n)));
    // The result is not checked because a cut near the end may still be readable. The same font is
    // used throughout, so one refused cut must leave it fit for the next.
    ReadFONDMetrics(nullptr, &cut, nullptr, &font, 0, 0);
  }
}

// Run in a process of its own (the template is loaded once per run).
TEST(FondTemplateDeathTest, TemplateWithoutItsBitmapFont) {
  // In this style the child process starts the test program afresh and runs this test from its
  // beginning, so a template loaded by an earlier test is not present in it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  char dir[] = "/tmp/fond_template_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  {
    MAC_FILE f;
    f.Create(std::string(dir) + "/dummy.bin", MacType("rsrc"), MacType("RSED"));
    // The file is a valid resource file with one resource but no 'NFNT', so opening it works and
    // the search for the bitmap font is what fails.
    static_cast<RESOURCE_MAP*>(f.NewFork(0))->AddResource(MacType("FREF"), 256, {1, 2});
    f.Close();
  }
  // The child reports through its exit code: 0 when the file object has status -1 and the template
  // bitmap is empty, otherwise 1.
  EXPECT_EXIT(
      {
        cvt::SetConverterFilesFolder(dir);
        MAC_FONT_FILE file;
        std::exit(file.status == -1 && MAC_FONT_FILE::TemplateNFNT().empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  mactest::RemoveTree(dir);
}

}  // namespace
