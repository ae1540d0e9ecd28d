// The converter's template Mac file: it is what its generator makes, fontTools
// reads its resources, its bitmap font follows the 'NFNT' layout, and a
// printer font file is made from it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "converter/formats/codepages.h"
#include "converter/formats/macfile.h"
#include "converter/formats/t1program.h"
#include "tests/converter/formats/t1test_util.h"

namespace {

const std::string kTemplate = std::string(KORVANE_SOURCE_DIR) + "/data/dummy.bin";

TEST(TemplateMacFile, IsWhatItsGeneratorMakes) {
  const auto r = oracle::Run({sysfiles::kPython, KORVANE_SOURCE_DIR "/scripts/gen/make_dummy_bin.py", "--check"});
  EXPECT_EQ(r.status, 0) << r.out;
}

uint32 Be16(const std::vector<uint8>& d, size_t at) { return uint32(d[at] << 8 | d[at + 1]); }

TEST(TemplateMacFile, HoldsTheResourcesOfPrinterFontFiles) {
  // fontTools' resource reader lists every resource.
  const auto r = oracle::Run({sysfiles::kPython, KORVANE_SOURCE_DIR "/tests/converter/formats/macres_list.py", kTemplate});
  ASSERT_EQ(r.status, 0);
  std::map<std::string, std::string> listed;
  for (const std::string& line : t1test::Lines(r.out)) {
    if (line.empty() || line.rfind("FILE", 0) == 0) continue;
    ASSERT_EQ(line.rfind("ERROR", 0), std::string::npos) << line;
    const size_t a = line.find(' '), b = line.find(' ', a + 1);
    listed[line.substr(0, a) + " " + line.substr(a + 1, b - a - 1)] = line;
  }
  const std::map<std::string, size_t> sizes = {
      {"424e445f 256", 28},  {"46524546 256", 7},    {"4b564447 0", 21},    {"49434e23 256", 256},
      {"69636c34 256", 512}, {"69636c38 256", 1024}, {"69637323 256", 64},  {"69637334 256", 128},
      {"69637338 256", 256}, {"4e464e54 1024", 0}};
  EXPECT_EQ(listed.size(), sizes.size());
  for (const auto& [key, size] : sizes) {
    ASSERT_TRUE(listed.count(key)) << key;
    if (size) EXPECT_EQ(listed[key].substr(listed[key].rfind(' ') + 1).size(), 2 * size) << key;
  }

  // The bitmap font: header, strike, location and offset/width tables fill
  // the resource exactly; the characters 32 to 255, 13 pixels high and up.
  MAC_FILE f;
  f.Open(kTemplate);
  EXPECT_EQ(f.GetCreator(), MacType("KVDG"));
  MAC_RESOURCE* nfnt = f.GetResourceMap()->GetResource(MacType("NFNT"), 1024);
  ASSERT_NE(nfnt, nullptr);
  nfnt->LoadData();
  const std::vector<uint8>& d = nfnt->data;
  ASSERT_GE(d.size(), 26u);
  EXPECT_EQ(Be16(d, 0), 0x9000u);
  const uint32 first = Be16(d, 2), last = Be16(d, 4), height = Be16(d, 14), rowWords = Be16(d, 24);
  EXPECT_EQ(first, 32u);
  EXPECT_EQ(last, 255u);
  EXPECT_EQ(Be16(d, 18) + Be16(d, 20), height);  // ascent + descent
  EXPECT_GE(Be16(d, 18), 12u);
  const size_t entries = last - first + 3;
  const size_t owStart = 16 + 2 * size_t(Be16(d, 16));
  EXPECT_EQ(owStart, 26 + 2 * rowWords * height + 2 * entries);
  EXPECT_EQ(d.size(), owStart + 2 * entries);
  // 'A' has a width; the last entry ends the table.
  EXPECT_NE(Be16(d, owStart + 2 * ('A' - first)), 0xFFFFu);
  EXPECT_EQ(Be16(d, d.size() - 2), 0xFFFFu);
  // The location table rises and ends within the strike.
  const size_t loc = 26 + 2 * rowWords * height;
  for (size_t i = 1; i < entries; i++) EXPECT_LE(Be16(d, loc + 2 * (i - 1)), Be16(d, loc + 2 * i));
  EXPECT_LE(Be16(d, loc + 2 * (entries - 1)), 16 * rowWords);
}

TEST(TemplateMacFile, PrinterFontFileFromTheShippedTemplate) {
  t1test::LoadTables();
  cvt::SetConverterFilesFolder(t1test::SourceData());
  EXPECT_EQ(cvt::TemplateMacFilePath(), t1test::SourceData() + "/dummy.bin");
  oracle::TEMPDIR dir;
  cvt::T1_PROGRAM p;
  ASSERT_EQ(p.Read(sysfiles::Urw("NimbusSans-Bold", sysfiles::URW::kPfb), false), 0);
  p.Rebuild(0);
  ASSERT_EQ(p.WriteLWFN(dir.File("font.bin")), 0);
  ASSERT_EQ(oracle::Run({sysfiles::kT1Unmac, "-b", dir.File("font.bin"), dir.File("font.pfb")}).status, 0);
  EXPECT_EQ(t1test::Disasm(dir.File("font.pfb")),
            t1test::Disasm(sysfiles::Urw("NimbusSans-Bold", sysfiles::URW::kPfb)));
  MAC_FILE f;
  f.Open(dir.File("font.bin"));
  MAC_RESOURCE* bndl = f.GetResourceMap()->GetResource(MacType("BNDL"), 256);
  ASSERT_NE(bndl, nullptr);
  bndl->LoadData();
  EXPECT_EQ(std::string(bndl->data.begin(), bndl->data.begin() + 4), "KVDG");
  EXPECT_EQ(f.GetResourceMap()->GetResource(MacType("NFNT"), 1024), nullptr);
}

}  // namespace
