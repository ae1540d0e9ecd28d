// Suitcases as sources: families, PostScript entries with their printer
// font files (beside the suitcase, in BinHex form, or in other sections of
// the suitcase's own archive) and TrueType entries, from suitcases written
// here and from suitcases the test builds itself from the published 'FOND'
// layout with printer font files made by t1mac.
#include "converter/formats/suitcase.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "converter/formats/binhex.h"
#include "converter/formats/fondrecord.h"
#include "converter/formats/lwfn.h"
#include "converter/formats/macfontfile.h"
#include "converter/formats/tempfiles.h"
#include "tests/converter/formats/fond_oracle.h"
#include "tests/converter/formats/mactest_util.h"
#include "tests/support/process.h"
#include "tests/support/system_files.h"

namespace {

using fondtest::Put16;
using fondtest::Put32;
using fondtest::PutPascal;
using sysfiles::URW;
using sysfiles::Urw;

constexpr uint32 kFOND = MacType("FOND");

// Gives a test a fresh folder under /tmp and removes it afterwards. SUITCASE looks for printer
// fonts beside the suitcase, so files left by one test could otherwise be found by another.
class SuitcaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the folder's name over the six X in place, so the pattern has to be a
    // writable array and not a pointer to a literal.
    char pattern[] = "/tmp/suitcase_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    fondtest::LoadConverterData();
  }
  void TearDown() override {
    mactest::RemoveTree(dir_);
    // Runs after the test body, so a temporary file left behind fails the test even when its own
    // checks passed.
    EXPECT_TRUE(mactest::FilesIn(PrivateTempFolder()).empty()) << "temporary files left";
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  // A printer font file made by t1mac from a URW font.
  void T1Mac(const std::string& font, const std::string& out) {
    testproc::RESULT r = testproc::Run(
        {sysfiles::kT1Mac, "-n", font, Urw(font, URW::kPfb), out});
    // A failed ASSERT returns from this helper and not from the calling test, whose later checks
    // still run.
    ASSERT_EQ(r.status, 0);
  }

  std::string dir_;
};

// A 'FOND' of the test's own: associations (size, style, id), a
// style-mapping table with the given strings and index bytes, repeated
// over the 48 styles (no table when strings is empty).
std::vector<uint8> OwnFOND(int famId, const std::vector<std::array<int, 3>>& assoc,
                           const std::vector<std::string>& strings, const std::vector<int>& index) {
  // The fixed part of a 'FOND' is 52 bytes. Only the family id (2), the last character (6), the
  // style table's offset (24) and the version (50) are filled in, high byte first; the rest stays
  // 0.
  std::vector<uint8> d(52, 0);
  d[2] = uint8(famId >> 8);
  d[3] = uint8(famId);
  d[7] = 255;
  d[51] = 2;
  // The layout stores the number of associations less one, so assoc must hold at least one entry:
  // an empty one would be written as 65535.
  Put16(&d, uint16(assoc.size() - 1));
  for (const auto& a : assoc)
    for (int v : a) Put16(&d, uint16(v));
  if (!strings.empty()) {
    size_t s = d.size();
    // The offset counts from the start of the resource. With two associations it is 52 + 2 + 2 * 6
    // = 66, stored as the bytes 0, 0, 0, 66.
    for (int b = 0; b < 4; ++b) d[24 + size_t(b)] = uint8(s >> (24 - 8 * b));
    Put16(&d, 0);
    Put32(&d, 0);
    Put32(&d, 0);
    // There is one index byte for each of the 48 styles. A short pattern such as {1, 2} repeats as
    // 1, 2, 1, 2 and so on; index must not be empty here, since its size is the divisor.
    for (size_t i = 0; i < 48; ++i) d.push_back(uint8(index[i % index.size()]));
    Put16(&d, uint16(strings.size()));
    for (const std::string& str : strings) PutPascal(&d, str);
    // Pads the resource to an even length. The tests that cut or patch the bytes count this pad
    // byte too.
    if (d.size() % 2) d.push_back(0);
  }
  return d;
}

struct RES {
  uint32 type;
  int16 id;
  std::string name;
  std::vector<uint8> data;
};

// Writes a suitcase from plain resource bytes without MAC_FONT_FILE, so that a test can store a
// damaged or unusual 'FOND' exactly as it built it.
void MakeSuitcase(const std::string& path, const std::vector<RES>& res) {
  MAC_FILE f;
  f.Create(path, MacType("FFIL"), MacType("DMOV"));
  f.SetName("Suitcase");
  RESOURCE_MAP* map = static_cast<RESOURCE_MAP*>(f.NewFork(0));
  for (const RES& r : res) map->AddResource(r.type, r.id, r.data, r.name);
  f.Close();
}

// A bitmap font resource of the published 'NFNT' layout: one blank glyph.
std::vector<uint8> OwnNFNT() {
  std::vector<uint8> d;
  // Thirteen header words. The ninth, 1 + 3 + 5 = 9, is the distance in words from itself to the
  // offset/width table: five header words counting itself, one bitmap word and three location
  // words.
  for (int v : {0x9000, 32, 32, 5, 0, -2, 0, 1, 1 + 3 + 5, 7, 2, 0, 1}) Put16(&d, uint16(v));
  Put16(&d, 0);
  for (int i = 0; i < 3; ++i) Put16(&d, 0);
  // The offset/width table: a width of 5 for the glyph at 32, the same for the missing glyph, then
  // the closing 0xFFFF.
  Put16(&d, 5);
  Put16(&d, 5);
  Put16(&d, 0xFFFF);
  return d;
}

// The family's index bytes 2, 3 lead to strings 2 and 3, whose single bytes 4 and 5 number the
// suffixes "-Regular" and "-Bold". Joined to string 1 they give the two font names, and from these
// come the names of the printer font files.
TEST_F(SuitcaseTest, HandMadeSuitcaseWithT1macPrinterFonts) {
  const std::string suitcase = Path("Nimbus.bin");
  MakeSuitcase(suitcase,
               {{kFOND, 300, "Nimbus Sans",
                 OwnFOND(300, {{{12, 0, 300}}, {{12, 1, 301}}},
                         {"NimbusSans", std::string("\4"), std::string("\5"), "-Regular", "-Bold"},
                         {2, 3, 2, 3})},
                {MacType("NFNT"), 300, "", OwnNFNT()},
                {MacType("NFNT"), 301, "", OwnNFNT()}});
  // The file name takes five letters of the first word and three of each later one: Nimbus, Sans,
  // Regular gives NimbuSanReg. The lookup depends on this spelling.
  T1Mac("NimbusSans-Regular", Path("NimbuSanReg.bin"));
  T1Mac("NimbusSans-Bold", Path("NimbuSanBol.bin"));

  SUITCASE s(suitcase, 0, nullptr, nullptr);
  ASSERT_EQ(s.status, 0);
  ASSERT_EQ(s.families.size(), 1u);
  const SUITCASE_FAMILY& f = s.families[0];
  // The family takes its name from the first style-map string, without a space, while fondName
  // keeps the resource's own name.
  EXPECT_EQ(f.name, "NimbusSans");
  EXPECT_EQ(f.fondName, "Nimbus Sans");
  EXPECT_EQ(f.fondId, 300);
  ASSERT_EQ(f.fonts.size(), 2u);
  const char* names[] = {"NimbusSans-Regular", "NimbusSans-Bold"};
  const char* files[] = {"NimbuSanReg.bin", "NimbuSanBol.bin"};
  for (int i = 0; i < 2; ++i) {
    const SUITCASE_FONT& font = f.fonts[size_t(i)];
    EXPECT_TRUE(font.isPostScript);
    EXPECT_EQ(font.fontName, names[i]);
    EXPECT_EQ(font.style, i);
    // A PostScript entry has no outline resource in the suitcase, hence -1 in place of an id.
    EXPECT_EQ(font.resourceId, -1);
    EXPECT_EQ(font.filePath, Path(files[i]));
    EXPECT_TRUE(font.lwfnFound) << names[i];
    EXPECT_EQ(font.lwfnPath, Path(files[i]));
    EXPECT_EQ(font.lwfnSection, 0);
  }
  // Both entries are PostScript, so the same name is found with true and missed with false.
  EXPECT_EQ(f.FindFont("NimbusSans-Bold", 0, true), 1);
  EXPECT_EQ(f.FindFont("NimbusSans-Bold", 0, false), -1);

  // A printer font of another font under the expected name is not taken.
  unlink(Path("NimbuSanBol.bin").c_str());
  // The file name fits the bold entry but the font inside is the italic, so a match has to rest on
  // the font's name in the file. The regular entry must still be found.
  T1Mac("NimbusSans-Italic", Path("NimbuSanBol.bin"));
  SUITCASE other(suitcase, 0, nullptr, nullptr);
  ASSERT_EQ(other.status, 0);
  EXPECT_TRUE(other.families[0].fonts[0].lwfnFound);
  EXPECT_FALSE(other.families[0].fonts[1].lwfnFound);
}

// One family is read four times: alone, with MacBinary printer fonts beside it, with BinHex ones,
// and as one archive. Before each later stage the files of the earlier one are removed, so a hit
// can come only from the form under test.
TEST_F(SuitcaseTest, WrittenFamilyWithPrinterFontsBesideInBinHexAndInSections) {
  const std::string suitcase = Path("Family.bin");
  const char* fonts[] = {"NimbusSans-Regular", "NimbusSans-Bold", "NimbusSans-Italic",
                         "NimbusSans-BoldItalic"};
  std::vector<std::string> lwfn;
  {
    // The block ends the life of the file and its record before SUITCASE opens the same path.
    MAC_FONT_FILE file;
    file.Create(suitcase, "Family");
    FOND_RECORD r(1400, nullptr, file.Map());
    r.resourceName = "Nimbus Sans";
    r.styleMap = std::make_unique<FOND_STYLE_MAP>("Nimbus Sans");
    // Style numbers are bit sets, 1 for bold and 2 for italic, so the order of fonts[] has to be
    // regular, bold, italic, bold italic.
    for (int s = 0; s < 4; ++s) r.styleMap->SetName(s, fonts[s], false);
    // The four names are set before Build and ListNames, and GetFileName is asked only after both.
    r.styleMap->Build();
    r.styleMap->ListNames();
    for (int s = 0; s < 4; ++s) {
      const std::vector<uint8>& nfnt = MAC_FONT_FILE::TemplateNFNT();
      r.AddFontResourceCopy(nullptr, nfnt.data(), nfnt.size(), MacType("NFNT"), 10, int16(1400 + s),
                            int16(s), 0);
      r.AddOutlineRef(1, int16(s), fonts[s]);
      lwfn.push_back(r.styleMap->GetFileName(s));
    }
    file.AddRecord(r);
    file.Write(nullptr, false);
  }
  EXPECT_EQ(lwfn, (std::vector<std::string>{"NimbuSanReg", "NimbuSanBol", "NimbuSanIta",
                                             "NimbuSanBolIta"}));
  {
    SUITCASE alone(suitcase, 0, nullptr, nullptr);
    ASSERT_EQ(alone.status, 0);
    ASSERT_EQ(alone.families.size(), 1u);
    ASSERT_EQ(alone.families[0].fonts.size(), 4u);
    // A missing printer font is no error: the status is 0, and the entry is listed as not found.
    for (const SUITCASE_FONT& f : alone.families[0].fonts) EXPECT_FALSE(f.lwfnFound);
  }
  // MakeLWFNFromPFB reports success with 0, while MakeBinHexFile below reports it with 1.
  for (int s = 0; s < 4; ++s)
    ASSERT_EQ(MakeLWFNFromPFB(Path(lwfn[size_t(s)] + ".bin"), lwfn[size_t(s)],
                              Urw(fonts[s], URW::kPfb), nullptr),
              0);
  {
    SUITCASE beside(suitcase, 0, nullptr, nullptr);
    ASSERT_EQ(beside.status, 0);
    ASSERT_EQ(beside.families[0].fonts.size(), 4u);
    for (int s = 0; s < 4; ++s) {
      const SUITCASE_FONT& f = beside.families[0].fonts[size_t(s)];
      EXPECT_EQ(f.fontName, fonts[s]);
      EXPECT_EQ(f.style, s);
      EXPECT_TRUE(f.lwfnFound) << fonts[s];
      EXPECT_EQ(f.lwfnPath, Path(lwfn[size_t(s)] + ".bin"));
    }
  }
  // Only BinHex forms beside it: read from their first section.
  for (int s = 0; s < 4; ++s) {
    ASSERT_EQ(MakeBinHexFile(Path(lwfn[size_t(s)] + ".bin"), Path(lwfn[size_t(s)] + ".hqx")), 1);
    // Removed only after the BinHex form has been made from it. With the .bin gone, the search has
    // to go on to the .hqx name.
    unlink(Path(lwfn[size_t(s)] + ".bin").c_str());
  }
  {
    SUITCASE hqx(suitcase, 0, nullptr, nullptr);
    ASSERT_EQ(hqx.status, 0);
    for (int s = 0; s < 4; ++s) {
      const SUITCASE_FONT& f = hqx.families[0].fonts[size_t(s)];
      EXPECT_TRUE(f.lwfnFound) << fonts[s];
      EXPECT_EQ(f.lwfnPath, Path(lwfn[size_t(s)] + ".hqx"));
    }
  }
  // One BinHex archive: the suitcase, then its printer fonts as sections.
  std::string archive;
  ASSERT_EQ(MakeBinHexFile(suitcase, Path("suitcase.hqx")), 1);
  std::vector<uint8> first = mactest::ReadAll(Path("suitcase.hqx"));
  archive.assign(first.begin(), first.end());
  for (int s = 0; s < 4; ++s) {
    std::vector<uint8> h = mactest::ReadAll(Path(lwfn[size_t(s)] + ".hqx"));
    archive += "\r\n" + std::string(h.begin(), h.end());
    // With the separate files gone, the printer fonts can be found only as sections of All.hqx.
    unlink(Path(lwfn[size_t(s)] + ".hqx").c_str());
  }
  const std::string all = Path("All.hqx");
  mactest::WriteAll(all, std::vector<uint8>(archive.begin(), archive.end()));
  {
    SUITCASE sections(all, 0, nullptr, nullptr);
    ASSERT_EQ(sections.status, 0);
    ASSERT_EQ(sections.families[0].fonts.size(), 4u);
    for (int s = 0; s < 4; ++s) {
      const SUITCASE_FONT& f = sections.families[0].fonts[size_t(s)];
      EXPECT_TRUE(f.lwfnFound) << fonts[s];
      EXPECT_EQ(f.lwfnPath, all);
      // Section 0 is the suitcase itself, so the printer font of style s is section s + 1.
      EXPECT_EQ(f.lwfnSection, s + 1);
      // filePath stays the place where a separate file would be expected, with the suitcase's own
      // extension, though none exists there; lwfnPath names the archive that really holds the
      // font.
      EXPECT_EQ(f.filePath, Path(lwfn[size_t(s)] + ".hqx"));
    }
  }
}

TEST_F(SuitcaseTest, NamingRulesOfFamiliesAndEntries) {
  // Has no usable tables, so the names expected below can come only from the 'FOND' and the
  // resource names.
  std::vector<uint8> sfnt(32, 0);
  // In the first case 503 is a size 12 association and 599 has no resource, so neither is listed;
  // style 0x80 has neither bold nor italic, hence "Sample()". PostScript entries come before
  // TrueType ones. In the last case byte 9 exceeds the three strings, bytes 2 and 3 lead to
  // suffixes 9 and 240, and byte 1 alone gives a name.
  struct CASE {
    const char* what;
    std::vector<RES> res;
    std::vector<std::vector<std::string>> families;  // name, then font names
  } cases[] = {
      {"no style map: TrueType fonts under the FOND's name",
       {{kFOND, 400, "Sample",
         OwnFOND(400, {{{0, 0, 500}}, {{0, 3, 501}}, {{0, 0x80, 502}}, {{12, 0, 503}}, {{0, 1, 599}}}, {}, {})},
        {MacType("sfnt"), 500, "", sfnt},
        {MacType("sfnt"), 501, "", sfnt},
        {MacType("sfnt"), 502, "", sfnt}},
       {{"Sample", "Sample", "Sample(bold, italic)", "Sample()"}}},
      {"a named sfnt keeps its name; a second association of it is not listed",
       {{kFOND, 400, "Sample", OwnFOND(400, {{{0, 0, 500}}, {{0, 1, 500}}}, {}, {})},
        {MacType("sfnt"), 500, "Sample Book", sfnt}},
       {{"Sample", "Sample Book"}}},
      {"equal index bytes give one PostScript entry",
       {{kFOND, 400, "S",
         OwnFOND(400, {{{0, 0, 500}}}, {"Sample", std::string("\3"), "-Bold"}, {1, 2, 2, 2})},
        {MacType("sfnt"), 500, "", sfnt}},
       {{"Sample", "Sample", "Sample-Bold", "Sample"}}},
      {"a family over two FONDs; a recurring name once",
       {{kFOND, 400, "A", OwnFOND(400, {{{12, 0, 1}}}, {"Sample", std::string("\3"), "-Bold"}, {1, 2})},
        {kFOND, 401, "B",
         OwnFOND(401, {{{12, 0, 1}}}, {"Sample", std::string("\3"), "-Italic"}, {1, 1, 2})}},
       {{"Sample", "Sample", "Sample-Bold", "Sample-Italic"}}},
      {"a family of a bold font alone: style 0's index byte 0 names no font",
       {{kFOND, 400, "A", OwnFOND(400, {{{12, 1, 1}}}, {"Sample", std::string("\3"), "-Bold"}, {0, 2})}},
       {{"Sample", "Sample-Bold"}}},
      {"index bytes that are all 0 name the base font",
       {{kFOND, 400, "A", OwnFOND(400, {{{12, 0, 1}}}, {"Sample"}, {0})}},
       {{"Sample", "Sample"}}},
      {"indexes beyond the strings skip the style",
       {{kFOND, 400, "A",
         OwnFOND(400, {{{12, 0, 1}}}, {"Sample", std::string("\x09"), std::string("\xF0")}, {9, 2, 3, 1})}},
       {{"Sample", "Sample"}}},
  };
  int n = 0;
  for (const CASE& c : cases) {
    const std::string path = Path("case" + std::to_string(n++) + ".bin");
    MakeSuitcase(path, c.res);
    SUITCASE s(path, 0, nullptr, nullptr);
    ASSERT_EQ(s.status, 0) << c.what;
    std::vector<std::vector<std::string>> got;
    for (const SUITCASE_FAMILY& f : s.families) {
      std::vector<std::string> line{f.name};
      for (const SUITCASE_FONT& font : f.fonts) line.push_back(font.fontName);
      got.push_back(line);
    }
    // Compares whole lists, so the order of families and fonts counts as well as their names.
    EXPECT_EQ(got, c.families) << c.what;
  }
}

TEST_F(SuitcaseTest, ExpectedPrinterFontPathAndFolder) {
  mkdir(Path("F").c_str(), 0700);
  const std::string suitcase = Path("Sample.bin");
  MakeSuitcase(suitcase, {{kFOND, 300, "Sample",
                           OwnFOND(300, {{{12, 0, 1}}},
                                   {"Sample", std::string("\3"), "-BoldItalic"}, {2})}});
  // The third argument is the folder to search for printer fonts in place of the suitcase's own.
  // It is empty here, so the path is still worked out but nothing is found.
  SUITCASE s(suitcase, 0, Path("F").c_str(), nullptr);
  ASSERT_EQ(s.status, 0);
  ASSERT_EQ(s.families[0].fonts.size(), 1u);
  EXPECT_EQ(s.families[0].fonts[0].filePath, Path("F") + "/SamplBolIta.bin");
  EXPECT_FALSE(s.families[0].fonts[0].lwfnFound);
}

TEST_F(SuitcaseTest, DamagedSuitcases) {
  // No FOND at all.
  MakeSuitcase(Path("none.bin"), {{MacType("sfnt"), 1, "", std::vector<uint8>(8, 0)}});
  EXPECT_EQ(SUITCASE(Path("none.bin"), 0, nullptr, nullptr).status, -1);
  // Not a Mac file.
  mactest::WriteAll(Path("junk.bin"), std::vector<uint8>(300, 0xEE));
  EXPECT_EQ(SUITCASE(Path("junk.bin"), 0, nullptr, nullptr).status, -1);
  // Every cut of a FOND, and strings past the end.
  std::vector<uint8> good =
      OwnFOND(300, {{{0, 0, 5}}, {{12, 1, 6}}}, {"Sample", std::string("\3\3\3"), "-Bold"}, {1, 2});
  // Runs up to and including the full size, so the undamaged resource is tried as well.
  for (size_t cut = 0; cut <= good.size(); cut += 1) {
    std::vector<uint8> d(good.begin(), good.begin() + ptrdiff_t(cut));
    // The two-byte sfnt matches the association {0, 0, 5}, so a cut behind the associations can
    // still leave a TrueType entry.
    MakeSuitcase(Path("cut.bin"), {{kFOND, 300, "C", d}, {MacType("sfnt"), 5, "", {1, 2}}});
    SUITCASE s(Path("cut.bin"), 0, nullptr, nullptr);
    // A cut may be refused or read. If it is read, a family without fonts must not be listed.
    if (s.status == 0) {
      for (const SUITCASE_FAMILY& f : s.families) EXPECT_FALSE(f.fonts.empty());
    }
  }
  std::vector<uint8> d = good;
  // The resource ends with a length byte 5, "-Bold" and one pad byte, so the seventh byte from the
  // end is that length.
  d[d.size() - 7] = 200;  // a string length past the end
  MakeSuitcase(Path("long.bin"), {{kFOND, 300, "C", d}});
  SUITCASE s(Path("long.bin"), 0, nullptr, nullptr);
  // A string that runs past the end does not make the suitcase unreadable.
  EXPECT_EQ(s.status, 0);
}

}  // namespace
