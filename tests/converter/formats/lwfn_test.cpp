// Printer font files from PFB files: t1unmac turns each one back into a
// font whose t1disasm listing is the PFB's; fontTools lists the resources;
// the cuts of segments into 'POST' resources, the owner resource and
// damaged PFB files.
#include "converter/formats/lwfn.h"

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "converter/formats/t1program.h"
#include "tests/converter/formats/fond_oracle.h"
#include "tests/converter/formats/mactest_util.h"
#include "tests/support/process.h"
#include "tests/support/system_files.h"

namespace {

using sysfiles::URW;
using sysfiles::Urw;

// Every test works in its own new directory under /tmp, with the converter's data loaded before
// the body runs; a fatal failure in SetUp skips the body.
class LwfnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/lwfn_test_XXXXXX";
    // mkdtemp fills in the X characters in place, so the pattern has to be a writable array and is
    // copied to dir_ only afterwards.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    fondtest::LoadConverterData();
  }
  void TearDown() override { mactest::RemoveTree(dir_); }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::string dir_;
};

// One resource as the listing script prints it. The name stays as printed, so "-" is compared as
// plain text.
struct RES {
  std::string type;
  int id, attr;
  std::string name;
  std::vector<uint8> data;
};

// Runs the listing script on the file and decodes one resource from each line, in the order
// printed. A failed script is noted as a non-fatal failure, and whatever it did print is still
// decoded.
std::vector<RES> Resources(const std::string& path) {
  testproc::RESULT r =
      testproc::Python({KORVANE_SOURCE_DIR "/tests/converter/formats/macres_list.py", path});
  EXPECT_EQ(r.status, 0);
  std::vector<RES> out;
  std::istringstream in(r.out);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("FILE ", 0) == 0) continue;
    std::istringstream w(line);
    std::string type, id, attr, name, data;
    // Fields are split at white space. The type is printed in hexadecimal, so a blank inside a
    // type cannot break the split: "504F5354" becomes "POST".
    w >> type >> id >> attr >> name >> data;
    RES res;
    for (size_t i = 0; i + 1 < type.size(); i += 2) res.type += char(std::stoi(type.substr(i, 2), nullptr, 16));
    res.id = std::stoi(id);
    res.attr = std::stoi(attr);
    res.name = name;
    // A lone "-" stands for no data and leaves the vector empty.
    if (data != "-")
      for (size_t i = 0; i + 1 < data.size(); i += 2)
        res.data.push_back(uint8(std::stoi(data.substr(i, 2), nullptr, 16)));
    out.push_back(res);
  }
  return out;
}

// Builds a PFB segment: the marker 0x80, the type, the length in four bytes with the lowest first,
// then n copies of fill. For n = 1998 (0x7CE) the length bytes are CE 07 00 00.
std::vector<uint8> Segment(int type, size_t n, uint8 fill) {
  std::vector<uint8> s{0x80, uint8(type), uint8(n), uint8(n >> 8), uint8(n >> 16), uint8(n >> 24)};
  s.insert(s.end(), n, fill);
  return s;
}

TEST_F(LwfnTest, UrwFontsRoundTripThroughT1unmac) {
  for (const char* name : {"NimbusSans-Regular", "NimbusSans-BoldItalic", "C059-Roman"}) {
    const std::string pfb = Urw(name, URW::kPfb);
    const std::string out = Path(std::string(name) + ".bin");
    ASSERT_EQ(MakeLWFNFromPFB(out, "NimbuSanReg", pfb, "Vendor"), 0) << name;
    mactest::MACBIN mb = mactest::ParseMacBinary(mactest::ReadAll(out));
    ASSERT_TRUE(mb.ok);
    EXPECT_EQ(mb.name, "NimbuSanReg");
    EXPECT_EQ(mb.type, MacType("LWFN"));
    EXPECT_EQ(mb.creator, MacType("KVDG"));
    EXPECT_TRUE(mb.data.empty());
    // In the high byte of the Finder flags 0x20 is the has-bundle bit, which must be set, while
    // 0x01 must be clear; the other bits are not looked at.
    EXPECT_EQ(mb.flagsHigh & 0x21, 0x20);

    ASSERT_EQ(testproc::Run({sysfiles::kT1Unmac, "--macbinary", out, Path("back.pfb")}).status, 0);
    testproc::RESULT a = testproc::Run({sysfiles::kT1Disasm, pfb});
    testproc::RESULT b = testproc::Run({sysfiles::kT1Disasm, Path("back.pfb")});
    ASSERT_EQ(a.status, 0);
    ASSERT_EQ(b.status, 0);
    // Two empty listings would compare equal, so the comparison below counts only when there is
    // output.
    EXPECT_FALSE(a.out.empty());
    EXPECT_EQ(a.out, b.out) << name;

    std::vector<RES> res = Resources(out);
    std::vector<std::string> types;
    // 'POST' ids must run from 501 without a gap, in the order the script lists them; the other
    // types are collected and compared as a set.
    int nextId = 501;
    for (const RES& r : res) {
      EXPECT_EQ(r.attr, 0);
      EXPECT_EQ(r.name, "-");
      if (r.type == "POST") {
        EXPECT_EQ(r.id, nextId++);
        EXPECT_LE(r.data.size(), 2000u);
      } else {
        types.push_back(r.type + " " + std::to_string(r.id));
      }
    }
    // Sorting makes the check independent of the order in the file. The expected list is in byte
    // order: capitals before small letters, and '#' before the digits.
    std::sort(types.begin(), types.end());
    EXPECT_EQ(types, (std::vector<std::string>{"BNDL 256", "FREF 256", "ICN# 256", "KVDG 0",
                                               "icl4 256", "icl8 256", "ics# 256", "ics4 256",
                                               "ics8 256"}));
  }
}

TEST_F(LwfnTest, SegmentsCutIntoPostResources) {
  std::vector<uint8> pfb;
  // The sizes sit around the limit of 2000 bytes, two of which go to the head of each resource:
  // 1998 fills one exactly, 1999 spills one byte into a second of 3 bytes, and 5 gives 7.
  for (const auto& s : {Segment(1, 1998, 'a'), Segment(2, 1999, 0xE5), Segment(1, 5, 'z')})
    pfb.insert(pfb.end(), s.begin(), s.end());
  // The end segment is only the marker and type 3, without a length.
  pfb.push_back(0x80);
  pfb.push_back(0x03);
  mactest::WriteAll(Path("cut.pfb"), pfb);
  const std::string v300(300, 'v');
  ASSERT_EQ(MakeLWFNFromPFB(Path("cut.bin"), "Cut", Path("cut.pfb"), v300.c_str()), 0);
  std::vector<RES> res = Resources(Path("cut.bin"));
  std::vector<std::pair<int, size_t>> posts;
  std::vector<uint8> owner, bundle;
  for (const RES& r : res) {
    if (r.type == "POST") posts.push_back({r.id, r.data.size()});
    if (r.type == "POST" && r.id == 502) {
      // The head is the segment type followed by a zero; the segment's own bytes begin at index 2.
      EXPECT_EQ(r.data[0], 2);
      EXPECT_EQ(r.data[1], 0);
      EXPECT_EQ(r.data[2], 0xE5);
    }
    if (r.type == "POST" && r.id == 505) {
      // The end of the font becomes a resource with code 5, not the PFB's 3, and nothing after the
      // head.
      EXPECT_EQ(r.data, (std::vector<uint8>{5, 0}));
    }
    if (r.type == "KVDG") owner = r.data;
  }
  EXPECT_EQ(posts, (std::vector<std::pair<int, size_t>>{
                       {501, 2000}, {502, 2000}, {503, 3}, {504, 7}, {505, 2}}));
  // Only 255 of the 300 characters are kept, and no length byte stands in front of them.
  EXPECT_EQ(owner, std::vector<uint8>(255, 'v'));

  // Without a vendor text the template's owner resource.
  std::vector<uint8> templateOwner;
  for (const RES& r : Resources(cvt::TemplateMacFilePath()))
    if (r.type == "KVDG") templateOwner = r.data;
  ASSERT_FALSE(templateOwner.empty());
  ASSERT_EQ(MakeLWFNFromPFB(Path("empty.bin"), "Cut", Path("cut.pfb"), ""), 0);
  // Counting catches both a missing owner resource and a second one beside the template's.
  int owners = 0;
  for (const RES& r : Resources(Path("empty.bin"))) {
    if (r.type == "KVDG") {
      EXPECT_EQ(r.data, templateOwner);
      ++owners;
    }
  }
  EXPECT_EQ(owners, 1);
}

TEST_F(LwfnTest, DamagedPfbLeavesNoFile) {
  std::vector<uint8> pfb = Segment(1, 100, 'a');
  std::vector<uint8> two = Segment(2, 4000, 1);
  // The header promises 4000 bytes, but after its own 6 bytes only 2994 follow.
  pfb.insert(pfb.end(), two.begin(), two.begin() + 3000);  // cut inside a segment
  mactest::WriteAll(Path("cut.pfb"), pfb);
  EXPECT_EQ(MakeLWFNFromPFB(Path("out.bin"), "X", Path("cut.pfb"), nullptr), -1);
  EXPECT_FALSE(mactest::Exists(Path("out.bin")));

  std::vector<uint8> noEnd = Segment(1, 100, 'a');  // no end segment
  mactest::WriteAll(Path("noend.pfb"), noEnd);
  EXPECT_EQ(MakeLWFNFromPFB(Path("out.bin"), "X", Path("noend.pfb"), nullptr), -1);
  EXPECT_FALSE(mactest::Exists(Path("out.bin")));

  mactest::WriteAll(Path("short.pfb"), {0x80, 0x01, 5});  // a cut header
  EXPECT_EQ(MakeLWFNFromPFB(Path("out.bin"), "X", Path("short.pfb"), nullptr), -1);
  EXPECT_FALSE(mactest::Exists(Path("out.bin")));

  EXPECT_EQ(MakeLWFNFromPFB(Path("out.bin"), "X", Path("missing.pfb"), nullptr), -1);
  EXPECT_FALSE(mactest::Exists(Path("out.bin")));
  EXPECT_EQ(mactest::FilesIn(dir_).size(), 3u);  // the three PFB files only
}

TEST_F(LwfnTest, TemplateWithoutAResourceLeavesNoFile) {
  // A template folder whose template lacks 'ics8' 256.
  mkdir(Path("files").c_str(), 0700);
  {
    // Copies the template resource by resource. The inner block closes both files before the
    // converter reads the new template.
    MAC_FILE in;
    in.Open(cvt::TemplateMacFilePath());
    MAC_FILE out;
    out.Create(Path("files/dummy.bin"), in.GetType(), in.GetCreator());
    RESOURCE_MAP* map = static_cast<RESOURCE_MAP*>(out.NewFork(0));
    for (const auto& r : in.GetResourceMap()->Resources()) {
      if (r->type == MacType("ics8")) continue;
      // The data must be loaded before r->data is copied into the new map.
      r->LoadData();
      map->AddResource(r->type, r->id, r->data);
    }
    out.Close();
  }
  cvt::SetConverterFilesFolder(Path("files"));
  int16 result = MakeLWFNFromPFB(Path("out.bin"), "X", Urw("NimbusSans-Regular", URW::kPfb), "v");
  // The folder is shared state outside the fixture, so it is set back before the results are
  // checked.
  cvt::SetConverterFilesFolder(KORVANE_SOURCE_DIR "/data");
  EXPECT_EQ(result, -1);
  EXPECT_FALSE(mactest::Exists(Path("out.bin")));
}

}  // namespace
