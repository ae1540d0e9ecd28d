// The light sfnt container of the OpenType reader: directories of single
// fonts and collection members against fontTools, the limits of the
// directory, 'head', and the write side.
#include <gtest/gtest.h>

#include <sstream>

#include "formats/truetype/otcontainer.h"
#include "formats/truetype/ttf_file.h"
#include "model/binio.h"
#include "tests/support/system_files.h"
#include "ttimport_support.h"

namespace {

using namespace ttimporttest;

// An sfnt of `n` tables, each 4 bytes of data, all tagged `tag` except a
// 'head' of 54 bytes when withHead is set; the directory starts at `at`.
std::vector<uint8> MakeFont(int n, bool withHead, uint32 at = 0) {
  // The 'head' block takes 56 bytes, 54 of data and 2 of padding, and one 4-byte word for each
  // entry follows it. The block is written even when withHead is false, so the other offsets
  // follow one formula in both kinds of font.
  BinWriter w;
  w.Zeros(at);
  w.U32BE(0x00010000);
  w.U16BE(uint16(n));
  w.U16BE(0), w.U16BE(0), w.U16BE(0);
  // Table offsets count from the start of the file, not of the directory, so the leading bytes are
  // part of them: n = 3 and at = 100 give 160.
  const uint32 data = at + 12 + 16 * uint32(n);
  for (int i = 0; i < n; ++i) {
    const bool head = withHead && i == 0;
    char tag[5];
    // The modulus keeps the tag at exactly four characters; the fifth byte holds the terminator
    // and is not written.
    snprintf(tag, sizeof tag, "t%03d", i % 1000);
    w.Bytes(head ? "head" : tag, 4);
    w.U32BE(0x1234);
    w.U32BE(head ? data : data + 56 + 4 * uint32(i));
    w.U32BE(head ? 54 : 4);
  }
  // head: version 1.0, revision 2.5, units per em 2048, created 2^32 + 7.
  w.U32BE(0x00010000), w.U32BE(0x00028000), w.U32BE(0xDEADBEEF), w.U32BE(0x5F0F3CF5);
  w.U16BE(0x000B), w.U16BE(2048);
  w.U32BE(1), w.U32BE(7), w.U32BE(0), w.U32BE(9);
  w.U16BE(uint16(-100)), w.U16BE(uint16(-200)), w.U16BE(1000), w.U16BE(900);
  w.U16BE(2), w.U16BE(9), w.U16BE(2), w.U16BE(1), w.U16BE(0);
  w.Zeros(2);
  for (int i = 0; i < n; ++i) w.U32BE(0x01020304u + uint32(i));
  return w.Buffer();
}

// Holds the bytes of a font as an input file. OTF_FONT only points to it, so a RamFile has to be
// declared before the font that reads it.
struct RamFile {
  TTF_FILE_RAM file;
  explicit RamFile(const std::vector<uint8>& bytes) : file(int32(bytes.size())) {
    std::copy(bytes.begin(), bytes.end(), file.GetBuffer());
    file.length = int32(bytes.size());
  }
};

// Turns the throw into a value to compare. 0 only means that no OT_EXCEPTION came: the number of
// tables is dropped, and other exceptions pass through.
int ReadCode(OTF_FONT& f) {
  try {
    f.ReadDirectory();
  } catch (const OT_EXCEPTION& e) {
    return e.code;
  }
  return 0;
}

TEST(OTFContainer, DirectoryLimits) {
  {
    RamFile r(MakeFont(256, true));
    OTF_FONT f;
    f.input = &r.file;
    EXPECT_EQ(f.ReadDirectory(), 256);
    EXPECT_EQ(f.TableAt(0)->state, kOTTableParsed);
    EXPECT_EQ(f.TableAt(1)->state, kOTTableInFile);
  }
  {
    RamFile r(MakeFont(257, true));
    OTF_FONT f;
    f.input = &r.file;
    EXPECT_EQ(ReadCode(f), kOTErrorBadDirectory);
    EXPECT_EQ(f.TableCount(), 0);
  }
  {
    OTF_FONT f;
    EXPECT_EQ(ReadCode(f), kOTErrorNoInput);
  }
  // A directory cut short, an entry past the end, a collection offset past
  // the end: bad directory.
  std::vector<uint8> cut = MakeFont(4, true);
  cut.resize(12 + 16 * 2);
  std::vector<uint8> past = MakeFont(2, true);
  // Entry 1 starts at byte 28, its offset field at byte 36. The file has 108 bytes, so 109 is
  // refused here, while 108 passes further down.
  PutU32BE(&past[12 + 16 + 8], uint32(past.size() + 1));
  std::vector<uint8> tooLong = MakeFont(2, true);
  PutU32BE(&tooLong[12 + 16 + 12], uint32(tooLong.size() + 1));
  for (auto* bytes : {&cut, &past, &tooLong}) {
    RamFile r(*bytes);
    OTF_FONT f;
    f.input = &r.file;
    EXPECT_EQ(ReadCode(f), kOTErrorBadDirectory);
  }
  {
    RamFile r(MakeFont(2, true));
    OTF_FONT f;
    f.input = &r.file;
    f.fontOffset = 1 << 20;
    EXPECT_EQ(ReadCode(f), kOTErrorBadDirectory);
  }
  // An offset equal to the file length is accepted; offset + length past
  // the end is not judged by the directory, but its bytes are not read.
  std::vector<uint8> edge = MakeFont(2, true);
  // Entry 1 now claims 4 bytes from 108 on in a file of 108: neither number alone is above the
  // file length, only their sum is. The damage stays with this table.
  PutU32BE(&edge[12 + 16 + 8], uint32(edge.size()));
  RamFile r(edge);
  OTF_FONT f;
  f.input = &r.file;
  EXPECT_EQ(f.ReadDirectory(), 2);
  std::vector<uint8> bytes;
  EXPECT_FALSE(f.ReadTableBytes("t001", &bytes));
  EXPECT_TRUE(f.ReadTableBytes("head", &bytes));
  EXPECT_EQ(bytes.size(), 54u);
}

TEST(OTFContainer, HeadFieldsDuplicatesAndMissingHead) {
  RamFile r(MakeFont(3, true, 100));
  OTF_FONT f;
  f.input = &r.file;
  f.fontOffset = 100;
  ASSERT_EQ(f.ReadDirectory(), 3);
  auto* head = dynamic_cast<TABLE_HEAD*>(f.GetTable("head"));
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->fontRevision, 0x00028000u);
  EXPECT_EQ(head->unitsPerEm, 2048);
  EXPECT_EQ(head->created, (uint64(1) << 32) + 7);
  EXPECT_EQ(head->modified, 9u);
  // Written as uint16, -100 is 0xFF9C; read without its sign, xMin would be 65436.
  EXPECT_EQ(head->xMin, -100);
  EXPECT_EQ(head->yMin, -200);
  EXPECT_EQ(head->macStyle, 2);
  EXPECT_EQ(head->indexToLocFormat, 1);
  EXPECT_EQ(head->GetSize(), 54u);

  // Two entries with one tag: the first is found.
  std::vector<uint8> dup = MakeFont(3, false);
  std::memcpy(&dup[12 + 16 * 2], "t001", 4);
  RamFile rd(dup);
  OTF_FONT fd;
  fd.input = &rd.file;
  // ReadDirectory prints the notice itself, so the capture has to start before the call. A missing
  // 'head' is no error: the count of 3 still comes back.
  testing::internal::CaptureStdout();
  EXPECT_EQ(fd.ReadDirectory(), 3);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "NO HEAD TABLE LOCATED!\n");
  EXPECT_EQ(fd.FindTable("t001"), 1);
  EXPECT_EQ(fd.FindTable("head"), -1);
  EXPECT_EQ(fd.GetTable("zzzz"), nullptr);
}

TEST(OTFContainer, WriteSide) {
  RamFile r(MakeFont(2, true));
  OTF_FONT f;
  f.input = &r.file;
  ASSERT_EQ(f.ReadDirectory(), 2);
  TTF_FILE_RAM out(0);
  // Four bytes in front show that the position is counted in the output file: 'head' starts at 4
  // and the adjustment field lies 8 further, at 12.
  out.Write("abcd", 4);
  f.output = &out;
  auto* head = dynamic_cast<TABLE_HEAD*>(f.GetTable("head"));
  head->Write(nullptr);
  EXPECT_EQ(f.headAdjustmentPosition, 12);
  ASSERT_EQ(out.Length(), 4 + 54);
  EXPECT_EQ(GetU32BE(out.GetBuffer() + 4 + 8), 0u);  // checkSumAdjustment
  EXPECT_EQ(GetU32BE(out.GetBuffer() + 4 + 4), 0x00028000u);
  // The input held 0xDEADBEEF in the adjustment field; the checksum is that of the 54 bytes as
  // written, with the field zero.
  EXPECT_EQ(head->checksum, OTChecksum(out.GetBuffer() + 4, 54));

  TTF_FILE_RAM copy(0);
  f.GetTable("t001")->CopyTo(&copy);
  ASSERT_EQ(copy.Length(), 4);
  EXPECT_EQ(GetU32BE(copy.GetBuffer()), 0x01020305u);

  TTF_FILE_RAM mem(0), dst(0);
  mem.Write("\x01\x02\x03\x04\x05", 5);
  OTF_TABLE* t = f.GetTable("t001");
  // Raised from 4 to fit the five bytes in mem. The checksum fills up the last word with zeros, so
  // 05 counts as 0x05000000, yet only five bytes reach dst.
  t->length = 5;
  t->WriteData(&mem, &dst);
  EXPECT_EQ(dst.Length(), 5);
  EXPECT_EQ(t->checksum, 0x01020304u + 0x05000000u);

  OTF_TABLE loose;
  EXPECT_THROW(loose.CopyTo(&copy), OT_EXCEPTION);
  OTF_TABLE* plain = f.GetTable("t001");
  // The offset and length still stand, but the state alone makes CopyTo refuse the table.
  plain->state = kOTTableNew;
  try {
    plain->CopyTo(&copy);
    ADD_FAILURE();
  } catch (const OT_EXCEPTION& e) {
    EXPECT_EQ(e.code, kOTErrorNotInFile);
  }
}

// The directories of real fonts and of collection members as fontTools
// reads them.
TEST(OTFContainer, RealDirectoriesAsFontToolsReadsThem) {
  struct Font {
    const char* path;
    int number;
  };
  const Font fonts[] = {
      {sysfiles::kDejaVuSans, 0}, {sysfiles::kWqyZenHei, 0}, {sysfiles::kWqyZenHei, 2}};
  for (const Font& font : fonts) {
    const Oracle o = RunOracle(font.path, font.number, false);
    ASSERT_TRUE(o.ok) << o.report;
    TTF_FILE_PC file(font.path, TTF_OPEN_READ);
    const int32 offset = CollectionOffset(&file, font.number);
    OTF_FONT f;
    f.input = &file;
    f.fontOffset = offset;
    const std::vector<std::string> dir = o.All("dir");
    ASSERT_EQ(f.ReadDirectory(), int(dir.size())) << font.path;
    for (const std::string& line : dir) {
      std::istringstream in(line);
      std::string tag;
      uint32 off, len, sum;
      in >> tag >> off >> len >> sum;
      // Reading a word from the stream loses trailing blanks, so a tag such as 'cvt ' arrives with
      // three characters and is padded to four again.
      tag.resize(4, ' ');
      const OTF_TABLE* t = f.GetTable(tag.c_str());
      ASSERT_NE(t, nullptr) << tag;
      EXPECT_EQ(t->offset, off) << tag;
      EXPECT_EQ(t->length, len) << tag;
      EXPECT_EQ(t->checksum, sum) << tag;
    }
    auto* head = dynamic_cast<TABLE_HEAD*>(f.GetTable("head"));
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->unitsPerEm, std::stoi(o.One("upm")));
    EXPECT_EQ(head->magicNumber, 0x5F0F3CF5u);
  }
}

}  // namespace
