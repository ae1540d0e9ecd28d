// The object model's base classes and the three byte streams.
#include "formats/truetype/ttf_object.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "formats/truetype/ttf_file.h"
#include "formats/truetype/ttf_font.h"
#include "ttf_test_util.h"

namespace {

using ttftest::TempPath;
namespace fs = std::filesystem;

// A memory stream that records the size of every read and may stop short.
class CountingStream : public TTF_FILE_RAM {
 public:
  // A negative firstReadLimit means no limit. The buffer is filled in place with i * 7 modulo 256,
  // so a test can work out the byte expected at an offset: 39999 gives 185.
  explicit CountingStream(int32 size, int32 firstReadLimit = -1)
      : TTF_FILE_RAM(size), limit(firstReadLimit) {
    for (int32 i = 0; i < size; ++i) GetBuffer()[i] = uint8(i * 7);
  }
  int32 Read(void* data, int32 n) override {
    reads.push_back(n);
    // The size was pushed just before, so a count of 1 means this is the first call. The list
    // keeps the size asked for, not the shortened one.
    if (limit >= 0 && reads.size() == 1) n = std::min(n, limit);
    return TTF_FILE_RAM::Read(data, n);
  }
  std::vector<int32> reads;
  int32 limit;
};

// A stream that takes at most `room` bytes in all.
class FullStream : public TTF_FILE_RAM {
 public:
  explicit FullStream(int32 room) : TTF_FILE_RAM(0), room(room) {}
  // Accepts what still fits and returns that number, then 0 once room is used up. A negative n
  // also ends as 0.
  int32 Write(const void* data, int32 n) override {
    const int32 take = std::max(0, std::min(n, room));
    room -= take;
    return take ? TTF_FILE_RAM::Write(data, take) : 0;
  }
  int32 room;
};

// A streamed object with nothing of its own, to reach the item reader.
class Items : public TTStreamed {
 public:
  // These stubs move no bytes, so after ReadFrom the stream is attached and still stands where it
  // was.
  int32 Read() override { return 0; }
  int32 Write() override { return 0; }
};

// The caller owns the stream. The bytes go straight into the buffer without Write, which leaves
// the position at the start, ready for reading.
TTF_FILE_RAM* Ram(std::initializer_list<uint8> bytes) {
  auto* f = new TTF_FILE_RAM(int32(bytes.size()));
  std::copy(bytes.begin(), bytes.end(), f->GetBuffer());
  return f;
}

// Every code of the one error table has a text of its own; the container's
// exception codes are in it, and an unlisted code is "unknown error".
TEST(TTErrors, EveryCodeHasItsOwnText) {
  // The list is kept by hand: a new error code is checked only once it is added here.
  const std::vector<int32> codes = {TTERR_NONE,           TTERR_MEMORY,    TTERR_NOSTREAM,
                                    TTERR_DATA,           TTERR_SHORT,     TTERR_CANCEL,
                                    kOTErrorBadDirectory, kOTErrorNoInput, kOTErrorNoContainer,
                                    kOTErrorNotInFile,    kOTErrorNoOutput};
  std::set<std::string> texts;
  for (int32 code : codes) {
    const std::string text = TTErrorText(code);
    EXPECT_NE(text, "unknown error") << code;
    // The insert reports false when the text is already in the set, that is, when two codes share
    // it.
    EXPECT_TRUE(texts.insert(text).second) << code << " repeats " << text;
  }
  EXPECT_STREQ(TTErrorText(TTERR_DATA), "inconsistent data");
  EXPECT_STREQ(TTErrorText(kOTErrorBadDirectory),
               "a bad table directory (too many tables, or an entry outside the file)");
  for (int32 unlisted : {-1, -5, 6, 1000}) EXPECT_STREQ(TTErrorText(unlisted), "unknown error");
}

TEST(TTStreamed, ItemsAreBigEndianByItemSize) {
  std::unique_ptr<TTF_FILE_RAM> f(Ram({0x00, 0x01, 0x02, 0x03}));
  Items it;
  uint32 v = 0;
  EXPECT_EQ(it.ReadFrom(f.get()), 0);
  // ReadItems takes the item size, then the count, and returns whole items, not bytes.
  EXPECT_EQ(it.ReadItems(&v, 4, 1), 1);
  EXPECT_EQ(v, 0x00010203u);

  std::unique_ptr<TTF_FILE_RAM> g(Ram({0x12, 0x34, 0x56, 0x78}));
  it.readFile = g.get();
  uint16 w[2] = {};
  EXPECT_EQ(it.ReadItems(w, 2, 2), 2);
  EXPECT_EQ(w[0], 0x1234);
  EXPECT_EQ(w[1], 0x5678);

  // Three-byte items come back byte-reversed, with no short-read error.
  std::unique_ptr<TTF_FILE_RAM> h(Ram({1, 2, 3, 4, 5, 6, 7}));
  it.readFile = h.get();
  uint8 t[9] = {};
  // Three items are asked for, but 7 bytes hold only two; the odd seventh byte is not counted.
  EXPECT_EQ(it.ReadItems(t, 3, 3), 2);
  EXPECT_EQ(std::vector<uint8>(t, t + 6), (std::vector<uint8>{3, 2, 1, 6, 5, 4}));
  EXPECT_EQ(it.error, 0);

  // Writing swaps back.
  TTF_FILE_RAM out(0);
  it.writeFile = &out;
  const uint32 value = 0xA1B2C3D4;
  // WriteItems returns bytes: one item of 4 bytes gives 4, where ReadItems would give 1.
  EXPECT_EQ(it.WriteItems(&value, 4, 1), 4);
  EXPECT_EQ(std::vector<uint8>(out.GetBuffer(), out.GetBuffer() + 4),
            (std::vector<uint8>{0xA1, 0xB2, 0xC3, 0xD4}));
}

TEST(TTStreamed, LargeReadsGoInChunksAndShortOnesFail) {
  CountingStream whole(40000);
  Items it;
  it.readFile = &whole;
  std::vector<uint8> buf(40000);
  EXPECT_EQ(it.ReadItems(buf.data(), 1, 40000), 40000);
  // A single read asks for at most 32752 bytes here, so 40000 is split into 32752 + 7248.
  EXPECT_EQ(whole.reads, (std::vector<int32>{32752, 7248}));
  EXPECT_EQ(buf[39999], uint8(39999 * 7));

  CountingStream shortFirst(40000, 30000);
  it.readFile = &shortFirst;
  it.error = 0;
  // The first chunk yields 30000 of 32752 bytes. With one-byte items a short read returns 0, not
  // the number of bytes that did arrive.
  EXPECT_EQ(it.ReadItems(buf.data(), 1, 40000), 0);
  EXPECT_EQ(it.error, TTERR_SHORT);
}

// A range of any stream is read into a copy the holders share (never a
// mapping another program's truncation could pull away): the bytes are the
// file's, the stream stands after them, and a range past the end fails.
// Ranges of 4 MB and more go into memory of their own.
TEST(TTStreamed, ReadInPlaceGivesTheFilesBytes) {
  const fs::path path = TempPath("read_in_place.bin");
  const int32 size = 9 << 20;
  {
    TTF_FILE_PC out(path.c_str(), TTF_OPEN_CREATE);
    std::vector<uint8> bytes(size_t(size) + 1);
    // The product alone repeats every 256 bytes; adding i >> 12 makes neighbouring 4096-byte
    // blocks differ, so a range taken from the next block is noticed.
    for (int32 i = 0; i <= size; ++i) bytes[size_t(i)] = uint8(i * 13 + (i >> 12));
    ASSERT_EQ(out.Write(bytes.data(), size), size);
  }
  // A failing ASSERT in here leaves only the lambda, not the test around it. It compiles because
  // the lambda returns void.
  auto expectFileBytes = [](const TTBytes& b, int32 from, int32 n) {
    ASSERT_EQ(b.size(), size_t(n));
    // Checking a sample keeps the test quick on ranges of several megabytes. The last byte is
    // tested separately because the step need not land on it.
    for (int32 i = 0; i < n; i += 4093)
      ASSERT_EQ(b.data()[i], uint8((from + i) * 13 + ((from + i) >> 12))) << from + i;
    EXPECT_EQ(b.data()[n - 1], uint8((from + n - 1) * 13 + ((from + n - 1) >> 12)));
  };
  struct Case {
    const char* name;
    int32 flags;
    int32 from, n;
  };
  // The sizes surround the 4 MB limit: 2 << 20 is below it, 4 << 20 exactly on it, 5 << 20 and (6
  // << 20) + 3 above. The starts 12345 and 4097 are not multiples of 4096, so a read that rounds
  // down to a block would return wrong bytes.
  for (const Case& c : {Case{"at an odd place", TTF_OPEN_READ, 12345, 2 << 20},
                        Case{"to the end", TTF_OPEN_READ, size - (2 << 20), 2 << 20},
                        Case{"small range", TTF_OPEN_READ, 100, 5000},
                        Case{"open for writing", O_RDWR, 4097, 2 << 20},
                        Case{"large, at an odd place", TTF_OPEN_READ, 12345, (6 << 20) + 3},
                        Case{"large, to the end", TTF_OPEN_READ, size - (4 << 20), 4 << 20},
                        Case{"large, open for writing", O_RDWR, 4097, 5 << 20}}) {
    for (bool buffered : {false, true}) {
      std::unique_ptr<TTF_FILE> f;
      if (buffered)
        f = std::make_unique<TTF_FILE_BUFFERED>(path.c_str(), c.flags);
      else
        f = std::make_unique<TTF_FILE_PC>(path.c_str(), c.flags);
      // Only a stream opened purely for reading hands out its descriptor; one opened with O_RDWR
      // must answer with a negative number.
      EXPECT_EQ(f->ReadOnlyDescriptor() >= 0, c.flags == TTF_OPEN_READ) << c.name;
      Items it;
      it.readFile = f.get();
      ASSERT_EQ(f->Seek(c.from, 0), c.from);
      TTBytes b;
      ASSERT_TRUE(it.ReadInPlace(b, uint32(c.n))) << c.name << " " << buffered;
      expectFileBytes(b, c.from, c.n);
      EXPECT_EQ(f->Tell(), c.from + c.n) << c.name;
      // A copy of the holder keeps the bytes after the first lets go.
      TTBytes kept = b;
      b.clear();
      EXPECT_TRUE(b.empty());
      expectFileBytes(kept, c.from, c.n);
      // The same bytes as ReadBlock reads.
      std::vector<uint8> copy;
      // The first read moved the stream past the range, so it has to go back before ReadBlock can
      // read the same bytes.
      ASSERT_EQ(f->Seek(c.from, 0), c.from);
      ASSERT_TRUE(it.ReadBlock(copy, uint32(c.n)));
      EXPECT_EQ(std::memcmp(copy.data(), kept.data(), copy.size()), 0);
    }
  }
  // Past the end: nothing, and an error, for a large and a small range.
  for (int32 n : {6 << 20, 2 << 20, 5000}) {
    TTF_FILE_PC f(path.c_str(), TTF_OPEN_READ);
    Items it;
    it.readFile = &f;
    // Half the range exists: for n = 5000, 2500 bytes are left before the end. The holder must
    // come back empty rather than half filled.
    ASSERT_EQ(f.Seek(size - n / 2, 0), size - n / 2);
    TTBytes b;
    EXPECT_FALSE(it.ReadInPlace(b, uint32(n)));
    EXPECT_TRUE(b.empty());
    EXPECT_EQ(it.error, TTERR_SHORT);
  }
  // A memory stream holds its bytes already: they are copied as before.
  CountingStream ram(40000);
  Items it;
  it.readFile = &ram;
  TTBytes b;
  ASSERT_TRUE(it.ReadInPlace(b, 40000));
  ASSERT_EQ(b.size(), 40000u);
  EXPECT_EQ(b.data()[39999], uint8(39999 * 7));
  fs::remove(path);
}

TEST(TTStreamed, ShortWriteAndMissingStreamAreErrors) {
  FullStream full(3);
  Items it;
  it.writeFile = &full;
  const uint8 bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // A short write reports the 3 bytes that were taken, along with the error.
  EXPECT_EQ(it.WriteItems(bytes, 1, 8), 3);
  EXPECT_EQ(it.error, TTERR_SHORT);

  Items orphan;
  // No stream is attached, so the call has to fail before it uses the destination, which is null
  // here.
  EXPECT_EQ(orphan.ReadItems(nullptr, 1, 1), 0);
  EXPECT_EQ(orphan.error, TTERR_NOSTREAM);
  TTF_FILE_RAM failed(0);
  // A negative state marks a stream that failed to open, and it counts as no stream at all.
  failed.state = -1;
  orphan.writeFile = &failed;
  // Without this reset the error left by the read above would satisfy the last check by itself.
  orphan.error = 0;
  EXPECT_EQ(orphan.WriteItems(bytes, 1, 1), 0);
  EXPECT_EQ(orphan.error, TTERR_NOSTREAM);
}

TEST(TTF_TABLE, StatesDecideWhatIsWritten) {
  TTF font;
  TTF_FILE_RAM out(0);
  font.writeFile = &out;
  auto* t = new TTF_TABLE("ABCD", &font, 0, 0, 0);
  // The font owns the table from here on; t is a plain pointer that stays valid as long as the
  // font does.
  font.AddChild(std::unique_ptr<TTObject>(t));
  EXPECT_EQ(t->loaded, 1);
  t->data = {1, 2, 3};
  t->dataLength = 3;
  // Never filled: skipped without an error.
  EXPECT_FALSE(t->PrepareWrite());
  EXPECT_EQ(t->error, 0);
  for (int32 s : {1, 2, 3}) {
    t->state = s;
    // Going back to the start makes Tell show the 3 bytes of this one write, not a running total.
    out.Seek(0, 0);
    EXPECT_EQ(t->Write(), 0);  // the font's stream serves the table
    EXPECT_EQ(out.Tell(), 3);
  }
  // Neither the table nor its font has a stream.
  TTF_TABLE lone("ABCD", nullptr, 0, 0, 0);
  // The state must be one that gets written; otherwise the table would be skipped before the
  // missing stream matters.
  lone.state = kTTReset;
  EXPECT_FALSE(lone.PrepareWrite());
  EXPECT_EQ(lone.error, TTERR_NOSTREAM);
}

TEST(TTF_TABLE, LoadedTableIsPositionedButNotRead) {
  std::unique_ptr<TTF_FILE_RAM> f(Ram({9, 9, 9, 9, 9, 9, 9, 9}));
  // The third argument is the length and the last the offset. With length 0 and offset 4, ReadFrom
  // moves the stream to 4, leaves data empty and still sets kTTRead.
  TTF_TABLE t("ABCD", nullptr, 0, 0, 4);
  EXPECT_EQ(t.ReadFrom(f.get()), 0);
  EXPECT_EQ(f->Tell(), 4);
  EXPECT_TRUE(t.data.empty());
  EXPECT_EQ(t.state, kTTRead);
}

TEST(TTF_TABLE, AbsurdLengthIsRefusedWithoutAllocating) {
  std::unique_ptr<TTF_FILE_RAM> f(Ram({1, 2, 3, 4}));
  // The table claims almost 2 GB in a stream of 4 bytes. The length has to be held against the
  // stream before a buffer of that size is made.
  TTF_TABLE t("ABCD", nullptr, 0x7FFFFFF0, 0, 0);
  EXPECT_EQ(t.ReadFrom(f.get()), TTERR_SHORT);
  EXPECT_TRUE(t.data.empty());
}

TEST(TTF_TABLE, ChecksumCountsThePadding) {
  TTF_FILE_RAM f(0);
  const uint8 bytes[8] = {1, 2, 3, 4, 5, 0, 0, 0};
  f.Write(bytes, 8);
  TTF_TABLE t("ABCD", nullptr, 5, 0, 0);
  // The sum runs over big-endian 32-bit words: 0x01020304 + 0x05000000 = 0x06020304. The 5-byte
  // table is padded to 8 with zeros. After the write the stream stands at 8, so the result must
  // not depend on its position.
  EXPECT_EQ(t.ComputeChecksum(&f), 0x06020304u);
  EXPECT_EQ(TTChecksum(bytes, 5), 0x06020304u);
}

TEST(TTObject, ChildrenAreOwnedIndexedAndDeepCopied) {
  TTObject root;
  auto* a = new TTObject;
  auto* b = new TTObject;
  auto* c = new TTObject;
  EXPECT_EQ(root.AddChild(std::unique_ptr<TTObject>(a)), 1);
  EXPECT_EQ(root.AddChild(std::unique_ptr<TTObject>(c)), 2);
  // Adding and inserting both return the new number of children. Inserting at 1 pushes c to index
  // 2.
  EXPECT_EQ(root.InsertChild(std::unique_ptr<TTObject>(b), 1), 3);
  EXPECT_EQ(root.Child(1), b);
  EXPECT_EQ(b->parent, &root);
  // Gives the first child a child and a state of its own, so that a shallow clone would be caught
  // below.
  a->AddChild(std::make_unique<TTObject>());
  a->state = kTTChanged;

  std::unique_ptr<TTObject> copy(root.Clone());
  ASSERT_EQ(copy->ChildCount(), 3);
  EXPECT_NE(copy->Child(0), a);
  EXPECT_EQ(copy->Child(0)->state, kTTChanged);
  EXPECT_EQ(copy->Child(0)->ChildCount(), 1);
  // A copied child must point to the copy; a pointer back to root would dangle once root is gone.
  EXPECT_EQ(copy->Child(0)->parent, copy.get());
  EXPECT_EQ(a->ChildCount(), 1);  // the source keeps its children

  TTF_TABLE t("head", nullptr, 0, 0, 0);
  t.data = {1, 2};
  t.dataLength = 2;
  std::unique_ptr<TTObject> tc(t.Clone());
  // Clone is called on the table but returns the base type; the cast proves that the copy is a
  // full table and not just a TTObject.
  auto* tt = dynamic_cast<TTF_TABLE*>(tc.get());
  ASSERT_NE(tt, nullptr);
  EXPECT_EQ(tt->data, t.data);
  EXPECT_TRUE(tt->HasTag("head"));
}

// ---- Streams ----

TEST(TTF_FILE_RAM, GrowsBySteps) {
  TTF_FILE_RAM f(0);
  const std::vector<uint8> ten(10, 1);
  EXPECT_EQ(f.Write(ten.data(), 10), 10);
  // The 10-byte write raises the capacity from 0 to 4096.
  EXPECT_EQ(f.capacity, 4096);
  TTF_FILE_RAM g(4096);
  g.Seek(4000, 0);
  const std::vector<uint8> big(5000, 2);
  EXPECT_EQ(g.Write(big.data(), 5000), 5000);
  // Writing 5000 bytes at 4000 needs 9000, but the capacity grows by the size of the write: 4096 +
  // 5000 = 9096. Length reports only the 9000 in use.
  EXPECT_EQ(g.capacity, 9096);
  EXPECT_EQ(g.Length(), 9000);
}

TEST(TTF_FILE_RAM, FilledBufferReadsAndSeeksAreClamped) {
  TTF_FILE_RAM f(5000);
  for (int32 i = 0; i < 5000; ++i) f.GetBuffer()[i] = uint8(i);
  // Bytes put directly into the buffer do not count towards Length, yet they can be read, and
  // reading then raises Length to the place reached.
  EXPECT_EQ(f.Length(), 0);
  uint8 buf[10];
  EXPECT_EQ(f.Read(buf, 10), 10);
  EXPECT_EQ(buf[9], 9);
  EXPECT_EQ(f.Length(), 10);
  // Seeking too far stops at the last byte of the buffer, not behind it, so the next read still
  // gets one byte.
  EXPECT_EQ(f.Seek(100000, 0), 4999);
  EXPECT_EQ(f.Read(buf, 10), 1);
  EXPECT_EQ(f.Seek(-5, 0), 0);
}

TEST(TTF_FILE_BUFFERED, WindowAndDirectWritesGiveTheSameFile) {
  const auto p1 = TempPath("direct.bin"), p2 = TempPath("window.bin");
  std::vector<uint8> data(70000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8(i * 13 + (i >> 8));
  {
    TTF_FILE_BUFFERED f(p1.c_str(), TTF_OPEN_CREATE);
    ASSERT_GE(f.state, 0);
    // One call with all 70000 bytes, against 35000 calls of 2 bytes for the second file; both
    // files must come out identical.
    EXPECT_EQ(f.Write(data.data(), 70000), 70000);
    EXPECT_EQ(f.Close(), 0);
  }
  {
    TTF_FILE_BUFFERED f(p2.c_str(), TTF_OPEN_CREATE);
    for (size_t i = 0; i < data.size(); i += 2) ASSERT_EQ(f.Write(&data[i], 2), 2);
    // Read back what the window still holds, and what went to the file.
    EXPECT_EQ(f.Seek(69000, 0), 69000);
    uint8 b[4];
    EXPECT_EQ(f.Read(b, 4), 4);
    EXPECT_EQ(std::vector<uint8>(b, b + 4), std::vector<uint8>(&data[69000], &data[69004]));
    EXPECT_EQ(f.Seek(10, 0), 10);
    EXPECT_EQ(f.Read(b, 4), 4);
    EXPECT_EQ(std::vector<uint8>(b, b + 4), std::vector<uint8>(&data[10], &data[14]));
    // This stream clamps to the end of the file, 70000, whereas the memory stream above stops one
    // byte before the end of its buffer.
    EXPECT_EQ(f.Seek(100000, 0), 70000);
    EXPECT_EQ(f.Close(), 0);
  }
  EXPECT_EQ(ttftest::ReadFile(p1), data);
  EXPECT_EQ(ttftest::ReadFile(p2), data);
}

TEST(TTF_FILE_BUFFERED, FailedFlushIsReportedByClose) {
  // On Linux every write to /dev/full fails with "no space left". The 100 bytes are only buffered
  // at first, so Write still reports success and the failure appears in Close. A caller has to
  // check both.
  TTF_FILE_BUFFERED f("/dev/full", O_WRONLY);
  ASSERT_GE(f.state, 0);
  const std::vector<uint8> data(100, 7);
  EXPECT_EQ(f.Write(data.data(), 100), 100);
  EXPECT_EQ(f.Close(), -1);
}

TEST(TTF_FILE_PC, MissingFileIsAFailedStream) {
  TTF_FILE_PC f("/nonexistent/font.ttf", TTF_OPEN_READ);
  EXPECT_LT(f.state, 0);
  TTF font;
  // Reading from a stream that never opened gives the same error as having no stream.
  EXPECT_EQ(font.ReadFrom(&f), TTERR_NOSTREAM);
}

}  // namespace
