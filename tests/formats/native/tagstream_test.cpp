/*
 * Checks the tagged record reader TAGSTREAMI and writer TAGSTREAMO against exact bytes on disk.
 * Some tests write through TAGSTREAMO, close it and then inspect the raw file or read it back;
 * others lay out the bytes by hand, so that reader and writer cannot hide a shared mistake. Calls
 * return 1 for success and 0 for failure, and a failure stays with the stream for later calls.
 */
#include "formats/native/tagstream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/strings.h"
#include "native_test_util.h"

using nativetest::Bytes;
using nativetest::ReadAll;
using nativetest::ScratchFile;
using nativetest::WriteAll;

namespace {

TEST(TagStream, FramingAtTheLongFormBoundary) {
  ScratchFile file("framing.qgf");
  std::vector<uint8> a(65535, 0x11), b(65536, 0x22);
  {
    TAGSTREAMO out(file.c_str());
    ASSERT_TRUE(out.Good());
    ASSERT_EQ(out.WriteRecord(300, a.data(), a.size()), 1);
    ASSERT_EQ(out.WriteRecord(301, b.data(), b.size()), 1);
    ASSERT_EQ(out.Close(), 1);
  }
  const std::vector<uint8> bytes = ReadAll(file.path);
  // The short form has a 4-byte header, tag and length at 2 bytes each. The long form takes 6,
  // because its length needs two more.
  ASSERT_EQ(bytes.size(), 4 + a.size() + 6 + b.size());
  // 65535 bytes: the short form.
  EXPECT_EQ(GetU16LE(&bytes[0]), 300);
  EXPECT_EQ(GetU16LE(&bytes[2]), 65535);
  // 65536 bytes: the tag with bit 15, then the length as two halves.
  const uint8* h = &bytes[4 + a.size()];
  EXPECT_EQ(GetU16LE(h), 301 | 0x8000);
  // The low half comes first: 65536 is 1 * 65536 + 0, so the halves are 0 and 1.
  EXPECT_EQ(GetU16LE(h + 2), 0);
  EXPECT_EQ(GetU16LE(h + 4), 1);

  TAGSTREAMI in(file.c_str());
  int32 tag;
  uint32 n;
  ASSERT_EQ(in.ReadRecordHeader(&tag, &n), 1);
  EXPECT_EQ(tag, 300);
  EXPECT_EQ(n, 65535u);
  // Skip must land exactly behind the payload, or the next header would be read from 0x11 filler.
  ASSERT_EQ(in.Skip(n), 1);
  ASSERT_EQ(in.ReadRecordHeader(&tag, &n), 1);
  EXPECT_EQ(tag, 301);
  EXPECT_EQ(n, 65536u);
  std::vector<uint8> back(n);
  ASSERT_EQ(in.ReadBytes(back.data(), n), 1);
  EXPECT_EQ(back, b);
}

TEST(TagStream, StringRecords) {
  ScratchFile file("strings.qgf");
  const std::string longText(600, 'q');
  {
    TAGSTREAMO out(file.c_str());
    // The results of these writes need no check of their own, since an earlier failed write makes
    // Close return 0.
    out.WriteString(20, nullptr);
    out.WriteString(21, "Text\r\n");
    out.WriteString(22, longText.c_str());
    out.WriteString(23, "\r");
    ASSERT_EQ(out.Close(), 1);
  }
  const std::vector<uint8> bytes = ReadAll(file.path);
  // No text: a record of length 0.
  EXPECT_EQ(GetU16LE(&bytes[0]), 20);
  EXPECT_EQ(GetU16LE(&bytes[2]), 0);

  TAGSTREAMI in(file.c_str());
  int32 tag;
  uint32 n;
  // Starts out non-null, so the null after the first read proves that ReadString replaced the old
  // value.
  std::unique_ptr<char[]> field = DuplicateTrimmed("old");
  ASSERT_TRUE(in.ReadRecordHeader(&tag, &n));
  ASSERT_EQ(in.ReadString(&field, n), 1);
  EXPECT_EQ(field, nullptr);  // length 0 reads as no string
  ASSERT_TRUE(in.ReadRecordHeader(&tag, &n));
  ASSERT_EQ(in.ReadString(&field, n), 1);
  EXPECT_STREQ(field.get(), "Text");  // trailing control characters go
  ASSERT_TRUE(in.ReadRecordHeader(&tag, &n));
  EXPECT_EQ(n, 600u);
  ASSERT_EQ(in.ReadString(&field, n), 1);
  EXPECT_EQ(std::string(field.get()), longText);  // through a temporary buffer
  ASSERT_TRUE(in.ReadRecordHeader(&tag, &n));
  ASSERT_EQ(in.ReadString(&field, n), 1);
  EXPECT_EQ(field, nullptr);  // nothing left after trimming
}

TEST(TagStream, HeaderChecks) {
  struct Case {
    int byte;
    uint8 value;
    bool qga;
    bool accepted;
  };
  // Each case overwrites one byte of a valid header. Writing 0 to byte 6 of the QGA header changes
  // nothing and serves as the control.
  const Case cases[] = {
      {7, 9, false, true},   // byte 7 is not checked
      {6, 2, false, false},  // format level 2
      {4, '2', false, false}, {0, 0x1B, false, false}, {6, 1, true, true},
      {6, 0, true, true},     {6, 2, true, false},     {5, 0x0A, true, false},
  };
  for (const Case& c : cases) {
    ScratchFile file("header.bin");
    Bytes b;
    if (c.qga) {
      // The 32-bit field holds the full header length: 8 + 4 + 32 zero bytes = 44, which is where
      // the first record starts.
      b.U8(0xFF).U8(0x4E).U8(0x56).U8(0x53).U8(0x0A).U8(0x0D).U8(0).U8(0).U32(44);
      b.b.insert(b.b.end(), 32, 0);
    } else {
      b.QGFHeader();
    }
    b.Record(1);
    b.b[size_t(c.byte)] = c.value;
    WriteAll(file.path, b.b);
    TAGSTREAMI in(file.c_str());
    const int ok = c.qga ? in.ReadQGAHeader() : in.ReadHeader();
    EXPECT_EQ(ok == 1, c.accepted) << "byte " << c.byte << " value " << int(c.value);
    if (ok) {
      // 99 cannot be mistaken for the stored length 0, so the check shows that FindRecord set it.
      uint32 n = 99;
      EXPECT_EQ(in.FindRecord(1, &n), 1);
      EXPECT_EQ(n, 0u);
    }
  }
}

TEST(TagStream, HeaderOffsetPastTheEndIsRefused) {
  ScratchFile file("offset.qgf");
  Bytes b;
  b.QGFHeader();
  PutU32LE(&b.b[8], 1000);
  WriteAll(file.path, b.b);
  TAGSTREAMI in(file.c_str());
  EXPECT_EQ(in.ReadHeader(), 0);
  EXPECT_FALSE(in.Good());
}

TEST(TagStream, FindRecord) {
  ScratchFile file("find.qgf");
  Bytes b;
  // The short record in front makes FindRecord step over a payload before it reaches tag 1.
  b.QGFHeader().Short(10, 5).Record(1).Record(4);
  WriteAll(file.path, b.b);
  {
    TAGSTREAMI in(file.c_str());
    ASSERT_EQ(in.ReadHeader(), 1);
    uint32 n = 7;
    EXPECT_EQ(in.FindRecord(1, &n), 1);
    EXPECT_EQ(n, 0u);
    // The search carries on from the current position, so tags must be asked for in file order.
    EXPECT_EQ(in.FindRecord(4, &n), 1);
  }
  {
    TAGSTREAMI in(file.c_str());
    ASSERT_EQ(in.ReadHeader(), 1);
    uint32 n;
    EXPECT_EQ(in.FindRecord(7, &n), 0);  // never there
  }
}

TEST(TagStream, TruncatedInputFailsAndStaysFailed) {
  ScratchFile file("cut.qgf");
  Bytes b;
  // The header promises 100 bytes but the text supplies only 16.
  b.QGFHeader().U16(300).U16(100).Text("only a few bytes");
  WriteAll(file.path, b.b);
  TAGSTREAMI in(file.c_str());
  ASSERT_EQ(in.ReadHeader(), 1);
  int32 tag;
  uint32 n;
  ASSERT_EQ(in.ReadRecordHeader(&tag, &n), 1);
  EXPECT_EQ(n, 100u);
  char buffer[100];
  EXPECT_EQ(in.ReadBytes(buffer, n), 0);
  EXPECT_FALSE(in.Good());
  // Even a skip of zero bytes fails, because the result depends on the stream's state and not on
  // the bytes left.
  EXPECT_EQ(in.Skip(0), 0);
  EXPECT_EQ(in.ReadBytes(buffer, 1), 0);
  // At the end of the file the header reader gives the end record.
  EXPECT_EQ(in.ReadRecordHeader(&tag, &n), 1);
  // A failed stream still yields tag 2 with result 1, so a loop that runs until the end record
  // terminates. That 1 therefore does not prove the stream is good.
  EXPECT_EQ(tag, 2);
}

TEST(TagStream, AbsurdLengthsAreRefusedBeforeAllocating) {
  ScratchFile file("huge.qgf");
  Bytes b;
  // A string record that claims 4 GB.
  b.QGFHeader().U16(1026 | 0x8000).U16(0xFFFF).U16(0xFFFF).Text("abc");
  WriteAll(file.path, b.b);
  TAGSTREAMI in(file.c_str());
  ASSERT_EQ(in.ReadHeader(), 1);
  int32 tag;
  uint32 n;
  ASSERT_EQ(in.ReadRecordHeader(&tag, &n), 1);
  EXPECT_EQ(tag, 1026);
  EXPECT_EQ(n, 0xFFFFFFFFu);
  std::unique_ptr<char[]> text;
  // One more byte for a terminator would wrap this length to 0 in 32 bits, so it has to be refused
  // before any such sum.
  EXPECT_EQ(in.ReadString(&text, n), 0);
  EXPECT_EQ(text, nullptr);
  BYTESTREAM view;
  EXPECT_EQ(in.ReadPayload(n, &view), 0);
  EXPECT_EQ(view.data, nullptr);
}

TEST(TagStream, MissingFileIsNeverGood) {
  TAGSTREAMI in("/nonexistent/folder/font.qgf");
  EXPECT_FALSE(in.Good());
  EXPECT_EQ(in.ReadHeader(), 0);
  uint32 n;
  EXPECT_EQ(in.FindRecord(1, &n), 0);
}

TEST(TagStream, CompositionBufferGrowsPastItsFirstSize) {
  ScratchFile file("compose.qgf");
  std::vector<uint8> big(70000);
  // The pattern repeats only every 256 bytes, so most lost or shifted pieces would show; byte 37
  // is 259 - 256 = 3.
  for (size_t i = 0; i < big.size(); ++i) big[i] = uint8(i * 7);
  {
    TAGSTREAMO out(file.c_str());
    out.WriteHeader();
    // Records collect in memory from here and reach the file with FlushBuffer.
    out.ResetBuffer();
    out.BufferRecord(1239, nullptr, 0);
    out.BufferRecord(2002, big.data(), big.size());
    out.BufferString(1232, "name");
    out.BufferShort(1235, -2);
    out.BufferRecord(1231, nullptr, 0);
    ASSERT_EQ(out.FlushBuffer(), 1);
    ASSERT_EQ(out.Close(), 1);
  }
  // The same bytes as the direct forms.
  Bytes expected;
  expected.QGFHeader().Record(1239).Record(2002, big).Record(1232, {'n', 'a', 'm', 'e'});
  expected.Short(1235, -2).Record(1231);
  EXPECT_EQ(ReadAll(file.path), expected.b);
}

TEST(TagStream, WriteFailuresAreSticky) {
  // On Linux this device opens normally, but writes to it fail as if the disk were full.
  TAGSTREAMO out("/dev/full");
  ASSERT_TRUE(out.is_open());
  std::vector<uint8> big(1 << 20, 1);
  int ok = out.WriteHeader();
  // The small header may sit in a buffer and appear to succeed, so large records follow until a
  // failure surfaces.
  for (int i = 0; i < 4 && ok; ++i) ok = out.WriteRecord(300, big.data(), big.size());
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(out.WriteShort(5, 0), 0);
  EXPECT_EQ(out.Close(), 0);
}

TEST(TagStream, UnframableRecordsFail) {
  ScratchFile file("tags.qgf");
  TAGSTREAMO out(file.c_str());
  // 0x8000 is bit 15, the long form mark, so this tag would read back as tag 0 with a long length.
  EXPECT_EQ(out.WriteShort(0x8000, 1), 0);  // tags lie in 0..32767
  EXPECT_FALSE(out.Good());
}

}  // namespace
