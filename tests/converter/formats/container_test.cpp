// Mac files left on PC volumes: every companion layout recognised and
// imported into a MacBinary file, names from PC names, and unfit files.
#include "converter/formats/container.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/converter/formats/mactest_util.h"
#include "tests/support/scoped_engine_hooks.h"

using namespace mactest;

namespace {

// Writes a big-endian number at an absolute offset and grows the buffer with zeros when the place
// lies past its end. Inside the buffer it overwrites without changing the size, which is how the
// damaged headers below are patched.
void Put32(std::vector<uint8>* b, size_t at, uint32 v) {
  if (b->size() < at + 4) b->resize(at + 4);
  // The shifts run 24, 16, 8, 0, so 0x00051607 is stored as 00 05 16 07 whatever the byte order of
  // the host.
  for (int i = 0; i < 4; ++i) (*b)[at + size_t(i)] = uint8(v >> (24 - 8 * i));
}
void Put16(std::vector<uint8>* b, size_t at, uint16 v) {
  if (b->size() < at + 2) b->resize(at + 2);
  (*b)[at] = uint8(v >> 8);
  (*b)[at + 1] = uint8(v);
}
void PutText(std::vector<uint8>* b, size_t at, const std::string& s) {
  // std::copy does not grow the vector, so room must exist first. No length byte or terminator is
  // written; callers that need a length byte store it themselves.
  if (b->size() < at + s.size()) b->resize(at + s.size());
  std::copy(s.begin(), s.end(), b->begin() + ptrdiff_t(at));
}

// Finder information: type, creator, flags.
std::vector<uint8> FinderInfo(const std::string& type, const std::string& creator, uint16 flags) {
  // The type takes bytes 0 to 3, the creator 4 to 7 and the flags 8 and 9; the other 22 bytes stay
  // zero. A type longer than four characters would be partly overwritten by the creator.
  std::vector<uint8> fi(32, 0);
  PutText(&fi, 0, type);
  PutText(&fi, 4, creator);
  Put16(&fi, 8, flags);
  return fi;
}

// One part of a container. The tests use id 1 for the data fork, 2 for the resource fork, 3 for
// the name and 9 for the Finder information.
struct ENTRY {
  uint32 id;
  std::vector<uint8> bytes;
};

// An AppleDouble (or AppleSingle) file with the entries laid out in order.
std::vector<uint8> Double(uint32 magic, const std::vector<ENTRY>& entries) {
  // The fixed header takes 26 bytes and each descriptor 12, and the space for all of them is
  // reserved first. With two entries the first payload therefore starts at 26 + 24 = 50.
  std::vector<uint8> b(26 + 12 * entries.size(), 0);
  Put32(&b, 0, magic);
  Put32(&b, 4, 0x00020000);
  Put16(&b, 24, uint16(entries.size()));
  size_t at = b.size();
  for (size_t i = 0; i < entries.size(); ++i) {
    Put32(&b, 26 + 12 * i, entries[i].id);
    // Offsets count from the start of the file, so this one is stored before the payload is
    // appended. After a 32-byte first entry at 50, the second starts at 82.
    Put32(&b, 30 + 12 * i, uint32(at));
    Put32(&b, 34 + 12 * i, uint32(entries[i].bytes.size()));
    b.insert(b.end(), entries[i].bytes.begin(), entries[i].bytes.end());
    at = b.size();
  }
  return b;
}

std::vector<uint8> Bytes(const std::string& s) { return std::vector<uint8>(s.begin(), s.end()); }

// The cluster size reported to the importer. It is a global because the plain function below has
// no other state to read, and a test that changes it must put 512 back.
uint32 g_cluster = 512;
uint32 TestCluster(const std::string&) { return g_cluster; }

// Gives each test a new temporary folder, removed in TearDown, and replaces the importer's cluster
// size query, so that the results do not depend on the disk the tests run on.
class ContainerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/container_test_XXXXXX";
    // mkdtemp fills in the X characters in place, so the pattern has to be a writable array and is
    // copied to dir_ only afterwards. A failure here keeps the test body from running.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    hooks->clusterSize = TestCluster;
  }
  void TearDown() override { RemoveTree(dir_); }
  ScopedEngineHooks<MAC_CONTAINER_IMPORTER::HOOKS> hooks{MAC_CONTAINER_IMPORTER::Hooks()};
  std::string P(const std::string& n) const { return dir_ + "/" + n; }
  void Dir(const std::string& n) const { mkdir(P(n).c_str(), 0700); }
  std::string dir_;
};

// The forks differ in content and in length, 15 and 27 bytes, so swapped forks or a length taken
// from the wrong one would fail the comparisons.
const std::vector<uint8> kData = Bytes("data fork bytes");
const std::vector<uint8> kRsrc = Bytes("resource fork bytes, longer");

// One companion layout: make writes its files into the folder it is given, Probe must answer kind,
// and the imported MacBinary file must hold the name and the high flags byte.
struct CASE {
  const char* label;
  const char* file;  // the PC file probed
  std::function<void(ContainerTest*, const std::string& dir)> make;
  int32 kind;
  std::string name;
  uint8 flagsHigh;
  bool hasData;
};

TEST_F(ContainerTest, EveryLayoutRecognisedAndImported) {
  // The lambdas capture this by reference, which works because they run within this test. The high
  // flags byte is 0x21 here but 0x20 is expected after import: the bit 0x0100 is cleared.
  auto fi = FinderInfo("LWFN", "ASPF", 0x2140);
  std::vector<CASE> cases = {
      {"CAP", "Font", [&](ContainerTest* t, const std::string& d) {
         WriteAll(d + "/Font", kData);
         mkdir((d + "/.finderinfo").c_str(), 0700);
         mkdir((d + "/.resource").c_str(), 0700);
         std::vector<uint8> info(300, 0);
         PutText(&info, 0, "LWFN");
         PutText(&info, 4, "ASPF");
         Put16(&info, 8, 0x2140);
         info[34] = 0xFF;
         info[36] = 0xDA;
         info[37] = 0x02;
         // A Mac name may contain '%' but not ':', so the colon in this stored name is expected to
         // come out as '%'.
         PutText(&info, 51, "Mac:Name");
         WriteAll(d + "/.finderinfo/Font", info);
         WriteAll(d + "/.resource/Font", kRsrc);
       }, kContainerCap, "Mac%Name", 0x20, true},
      {"Netatalk wrong magic", "Font", [&](ContainerTest*, const std::string& d) {
         WriteAll(d + "/Font", kData);
         mkdir((d + "/.AppleDouble").c_str(), 0700);
         // The magic number is wrong on purpose. In the .AppleDouble folder such a header is
         // accepted, while the same magic in a "%Font" companion is refused in UnfitAndPlainFiles.
         WriteAll(d + "/.AppleDouble/Font",
                  Double(0x12345678, {{9, fi}, {3, Bytes("Long Name")}, {2, kRsrc}}));
       }, kContainerNetatalk, "Long Name", 0x20, true},
      {"AppleDouble %name", "Font", [&](ContainerTest*, const std::string& d) {
         WriteAll(d + "/Font", kData);
         // The entries stand in another order than in the case before, so the reader has to find
         // them by id and not by position.
         WriteAll(d + "/%Font", Double(0x00051607, {{2, kRsrc}, {3, Bytes("Percent")}, {9, fi}}));
       }, kContainerAppleDouble, "Percent", 0x20, true},
      {"EtherShare", "Font", [&](ContainerTest*, const std::string& d) {
         WriteAll(d + "/Font", kData);
         mkdir((d + "/.rsrc").c_str(), 0700);
         // The resource fork begins right after a 512-byte header. No Mac name is stored in it, so
         // the expected name comes from the PC file name.
         std::vector<uint8> b(512, 0);
         std::copy(fi.begin(), fi.end(), b.begin());
         b.insert(b.end(), kRsrc.begin(), kRsrc.end());
         WriteAll(d + "/.rsrc/Font", b);
       }, kContainerEtherShare, "Font", 0x20, true},
      {"UShare", "Font%3AX", [&](ContainerTest*, const std::string& d) {
         WriteAll(d + "/Font%3AX", kData);
         mkdir((d + "/.rsrc").c_str(), 0700);
         std::vector<uint8> b(512, 0);
         Put32(&b, 0, 0x03681093);
         Put16(&b, 8, 0x0102);
         // Here the Finder information begins at 32, behind the header's own fields, and just its
         // first ten bytes (type, creator, flags) are given. The expected kind is the same as for
         // EtherShare, and "%3A" in the file name becomes ':'.
         std::copy(fi.begin(), fi.begin() + 10, b.begin() + 32);
         b.insert(b.end(), kRsrc.begin(), kRsrc.end());
         WriteAll(d + "/.rsrc/Font%3AX", b);
       }, kContainerEtherShare, "Font:X", 0x20, true},
      {"DAVE", "Font", [&](ContainerTest*, const std::string& d) {
         WriteAll(d + "/Font", kData);
         mkdir((d + "/resource.frk").c_str(), 0700);
         // The bytes are an ordinary AppleDouble file; what makes the kind differ from the "%Font"
         // case is the folder resource.frk.
         WriteAll(d + "/resource.frk/Font", Double(0x00051607, {{9, fi}, {2, kRsrc}}));
       }, kContainerDave, "Font", 0x20, true},
      {"AppleSingle", "single", [&](ContainerTest*, const std::string& d) {
         // This name entry is a fixed 32-byte field with a leading length byte, 6 for "Single".
         // The two earlier name entries are bare text, so the importer has to take both forms.
         std::vector<uint8> name(32, 0);
         name[0] = 6;
         PutText(&name, 1, "Single");
         WriteAll(d + "/single", Double(0x00051600, {{1, kData}, {2, kRsrc}, {3, name}, {9, fi}}));
       }, kContainerAppleSingle, "Single", 0x20, true},
      {"SFM", "Font", [&](ContainerTest*, const std::string& d) {
         WriteAll(d + "/Font", kData);
         std::vector<uint8> info(60, 0);
         // The length 8 is given because the text holds zero bytes; without it the string would
         // end after "AFP".
         PutText(&info, 0, std::string("AFP\0\0\0\1\0", 8));
         std::copy(fi.begin(), fi.begin() + 10, info.begin() + 16);
         // On NTFS such names address streams of the file. In the test folder they are ordinary
         // files with a colon in their names.
         WriteAll(d + "/Font:AFP_AfpInfo", info);
         WriteAll(d + "/Font:AFP_Resource", kRsrc);
       }, kContainerSfm, "Font", 0x20, true},
  };
  // Each layout gets a folder of its own, so the companions of one case cannot be found while
  // another is probed.
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.label);
    std::string d = P(c.label);
    mkdir(d.c_str(), 0700);
    c.make(this, d);
    MAC_CONTAINER_IMPORTER imp;
    ASSERT_EQ(imp.Probe(d + "/" + c.file), c.kind);
    std::string out = P(std::string(c.label) + ".bin");
    // Import is given the output path alone; source, kind and fork positions come from what the
    // preceding Probe left in the importer.
    ASSERT_TRUE(imp.Import(out));
    MACBIN m = ParseMacBinary(ReadAll(out));
    ASSERT_TRUE(m.ok);
    EXPECT_EQ(m.name, c.name);
    EXPECT_EQ(m.type, MacType("LWFN"));
    EXPECT_EQ(m.creator, MacType("ASPF"));
    EXPECT_EQ(m.flagsHigh, c.flagsHigh);
    EXPECT_EQ(m.data, kData);
    EXPECT_EQ(m.rsrc, kRsrc);
  }
}

TEST_F(ContainerTest, PcExchangeRecordsPackedByCluster) {
  for (uint32 cluster : {512u, 4096u}) {
    for (bool upper : {true, false}) {
      SCOPED_TRACE(std::to_string(cluster) + (upper ? " upper" : " lower"));
      // Must be set before Probe, because TestCluster returns the value current at the time of the
      // call.
      g_cluster = cluster;
      std::string d = P("x" + std::to_string(cluster) + (upper ? "U" : "L"));
      mkdir(d.c_str(), 0700);
      std::string frk = d + (upper ? "/RESOURCE.FRK" : "/resource.frk");
      mkdir(frk.c_str(), 0700);
      WriteAll(d + "/Sans%Bold", kData);
      WriteAll(frk + "/Sans%Bold", kRsrc);
      // Records fill the first cluster; the file's record is in the second.
      uint32 perCluster = cluster / 92;
      std::vector<uint8> dat(size_t(cluster) * 2, 0);
      for (uint32 i = 0; i < perCluster; ++i) {
        size_t at = size_t(i) * 92;
        std::string n = "Other" + std::to_string(i);
        dat[at] = uint8(n.size());
        PutText(&dat, at + 1, n);
      }
      // Records do not cross clusters. With 512 bytes five records take 460 and the last 52 stay
      // unused, so the sixth record begins at 512 and not at 460; with 4096 bytes 44 records take
      // 4048.
      size_t at = cluster;
      // The record differs from the PC name "Sans%Bold" in letter case and in ':' for '%'. It must
      // be matched all the same, and the imported name keeps the record's letter case.
      std::string mac = "SANS:bold";
      dat[at] = uint8(mac.size());
      PutText(&dat, at + 1, mac);
      PutText(&dat, at + 32, "FFIL");
      PutText(&dat, at + 36, "DMOV");
      Put16(&dat, at + 40, 0x0500);
      WriteAll(d + (upper ? "/FINDER.DAT" : "/finder.dat"), dat);
      MAC_CONTAINER_IMPORTER imp;
      EXPECT_EQ(imp.Probe(d + "/Sans%Bold"), upper ? kContainerExchangeUpper : kContainerExchangeLower);
      EXPECT_EQ(imp.name, "SANS%bold");
      EXPECT_EQ(imp.type, MacType("FFIL"));
      // 0x0500 loses the bit 0x0100, as in the other layouts.
      EXPECT_EQ(imp.finderFlags, 0x0400);
      std::string out = d + ".bin";
      ASSERT_TRUE(imp.Import(out));
      MACBIN m = ParseMacBinary(ReadAll(out));
      EXPECT_EQ(m.rsrc, kRsrc);
      EXPECT_EQ(m.name, "SANS%bold");
    }
  }
  g_cluster = 512;
}

// One importer serves every probe in this test, so a kind or length left over from an earlier
// probe would show in a later answer.
TEST_F(ContainerTest, UnfitAndPlainFiles) {
  auto fi = FinderInfo("LWFN", "ASPF", 0);
  // The Netatalk header with a wrong magic number, as "%name": refused.
  WriteAll(P("Font"), kData);
  WriteAll(P("%Font"), Double(0x12345678, {{9, fi}, {2, kRsrc}}));
  MAC_CONTAINER_IMPORTER imp;
  EXPECT_EQ(imp.Probe(P("Font")), kContainerNone);
  // An entry past the end of the header: unfit.
  std::vector<uint8> bad = Double(0x00051607, {{9, fi}, {2, kRsrc}});
  // Offset 30 is the offset field of the first descriptor. Adding the entry's 32 bytes to
  // 0xFFFFFFF0 wraps to 0x10 in 32 bits, so a check on a 32-bit sum would wrongly let the entry
  // through.
  Put32(&bad, 26 + 4, 0xFFFFFFF0);
  WriteAll(P("%Font"), bad);
  EXPECT_EQ(imp.Probe(P("Font")), kContainerNone);
  // A fork entry past the end: unfit.
  bad = Double(0x00051607, {{9, fi}, {2, kRsrc}});
  // Offset 46 is the length field of the second descriptor, the resource fork; its offset field
  // stays valid, so the length itself has to be checked.
  Put32(&bad, 26 + 12 + 8, 0x7FFFFFFF);
  WriteAll(P("%Font"), bad);
  EXPECT_EQ(imp.Probe(P("Font")), kContainerNone);
  // Without a resource fork entry the fork is empty.
  WriteAll(P("%Font"), Double(0x00051607, {{9, fi}}));
  EXPECT_EQ(imp.Probe(P("Font")), kContainerAppleDouble);
  EXPECT_EQ(imp.resourceLength, 0u);
  // The companion has to go first, or the next probe would still find an AppleDouble file.
  unlink(P("%Font").c_str());
  // No companion and no header.
  EXPECT_EQ(imp.Probe(P("Font")), kContainerNone);
  EXPECT_EQ(imp.Probe(P("missing")), kContainerNone);
  // XINET: recognised by its files, answered as not fit.
  mkdir(P(".HSResource").c_str(), 0700);
  WriteAll(P(".HSancillary"), std::vector<uint8>(600, 0));
  WriteAll(P(".HSResource/Font"), kRsrc);
  EXPECT_EQ(imp.Probe(P("Font")), kContainerNone);
  // A MacBinary file: kind 9.
  MakeMacBinary(P("mb.bin"), "MB", MacType("FFIL"), MacType("DMOV"), 0, kData, kRsrc);
  EXPECT_EQ(imp.Probe(P("mb.bin")), kContainerMacBinary);
}

TEST_F(ContainerTest, ImportThatFailsLeavesNoFile) {
  WriteAll(P("Font"), kData);
  WriteAll(P("%Font"), Double(0x00051607, {{9, FinderInfo("LWFN", "ASPF", 0)}, {2, kRsrc}}));
  MAC_CONTAINER_IMPORTER imp;
  ASSERT_EQ(imp.Probe(P("Font")), kContainerAppleDouble);
  // The companion shrank after the probe: its fork is no longer there.
  WriteAll(P("%Font"), std::vector<uint8>(30, 0));
  // The probe saw 27 fork bytes at offset 82, and the file now has 30 bytes in all. Import must
  // notice the short read itself and remove what it has begun to write.
  EXPECT_FALSE(imp.Import(P("out.bin")));
  EXPECT_FALSE(Exists(P("out.bin")));
  // An output folder that does not exist.
  ASSERT_EQ(imp.Probe(P("Font")), kContainerNone);
  // With a sound companion again, the missing output folder is the one thing left that can make
  // Import fail.
  WriteAll(P("%Font"), Double(0x00051607, {{9, FinderInfo("LWFN", "ASPF", 0)}, {2, kRsrc}}));
  ASSERT_EQ(imp.Probe(P("Font")), kContainerAppleDouble);
  EXPECT_FALSE(imp.Import(P("missing/out.bin")));
  // Looks through the whole folder, so a temporary file left under another name is noticed too.
  for (const std::string& f : FilesIn(dir_)) EXPECT_TRUE(f == "Font" || f == "%Font") << f;
}

// Either '%' or ':' followed by two hex digits is an escape, except for the value zero. Broken or
// cut escapes stay as they are, a lone ':' becomes '%', and the 36-character name is cut to 31.
TEST(MacNameFromPcName, Escapes) {
  struct CASE {
    const char* pc;
    const char* mac;
  } cases[] = {
      {"A%3AB", "A:B"}, {"A%3aB", "A:B"}, {"A:3AB", "A:B"}, {"A%zzB", "A%zzB"},
      {"A%00B", "A%00B"}, {"A:B", "A%B"}, {"100%", "100%"}, {"%4", "%4"},
      {"abcdefghijklmnopqrstuvwxyz0123456789", "abcdefghijklmnopqrstuvwxyz01234"},
  };
  for (const CASE& c : cases) EXPECT_EQ(MacNameFromPcName(c.pc), c.mac) << c.pc;
}

}  // namespace
