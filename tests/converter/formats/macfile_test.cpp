// Byte streams and MacBinary files: the layout written, the header checks on
// reading, dates, and writes that fail half-way.
#include "converter/formats/macfile.h"
#include "tests/support/process.h"
#include "tests/support/scoped_engine_hooks.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// CRC-16/XMODEM, bit by bit, independent of the table the code uses.
uint16 Xmodem(const uint8* p, size_t n) {
  // The sum starts at zero and each byte enters at the high end; there is no final inversion.
  uint16 crc = 0;
  for (size_t i = 0; i < n; ++i) {
    crc ^= uint16(p[i] << 8);
    // When the top bit is set, it is shifted out and the polynomial 0x1021 is applied; otherwise
    // the sum is only shifted.
    for (int b = 0; b < 8; ++b) crc = (crc & 0x8000) ? uint16((crc << 1) ^ 0x1021) : uint16(crc << 1);
  }
  return crc;
}

// Reads four bytes with the highest first; the caller makes sure that at + 3 is inside the vector.
// The casts come before the shifts, so a first byte of 0x80 or more does not reach the sign bit of
// an int.
uint32 Be32(const std::vector<uint8>& b, size_t at) {
  return uint32(b[at]) << 24 | uint32(b[at + 1]) << 16 | uint32(b[at + 2]) << 8 | b[at + 3];
}

// A file that cannot be opened reads as empty, so tests that index the result check its size
// first.
std::vector<uint8> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8>(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const std::vector<uint8>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Names only, without the folder, in whatever order readdir gives them. Names beginning with a dot
// are left out, and a folder that cannot be opened gives an empty list.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> out;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') out.push_back(e->d_name);
    closedir(d);
  }
  return out;
}

// A header checked the way a MacBinary II reader would.
void ExpectValidHeader(const std::vector<uint8>& file) {
  // The assertion leaves only this helper, not the calling test, so it protects the indexing below
  // and nothing in the caller.
  ASSERT_GE(file.size(), 128u);
  EXPECT_EQ(file[122], 130);
  EXPECT_EQ(file[123], 129);
  // The checksum covers bytes 0 to 123 and is stored right after the two version bytes, high byte
  // first.
  EXPECT_EQ(uint16(file[124] << 8 | file[125]), Xmodem(file.data(), 124));
}

int64 FixedNow() { return 1766000000; }                   // 2025-12-17
int32 FixedOffset(int64) { return 3600; }                 // UTC+1
int32 OtherOffset(int64) { return -5 * 3600; }

// Each test gets an empty directory, a fixed clock and a fixed time zone, so that dates in written
// headers can be predicted. The stream hooks are there for tests that make writes fail.
class MacFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/macfile_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    clock->now = FixedNow;
    clock->utcOffset = FixedOffset;
  }
  void TearDown() override {
    for (const std::string& f : FilesIn(dir_)) unlink((dir_ + "/" + f).c_str());
    rmdir(dir_.c_str());
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  ScopedEngineHooks<macfile::HOOKS> clock{macfile::Hooks()};
  ScopedEngineHooks<FILE_STREAM::HOOKS> streams{FILE_STREAM::Hooks()};

  // A MacBinary file made byte by byte: the header fields a case changes.
  std::vector<uint8> Handmade(uint8 nameLength, const std::string& name, uint32 dataLength,
                              uint32 resourceLength, size_t fileSize) {
    // Everything not set here stays zero, including the version bytes and the checksum, so a file
    // made this way opens only because the reader does not insist on them.
    std::vector<uint8> b(fileSize, 0);
    b[1] = nameLength;
    std::copy(name.begin(), name.end(), b.begin() + 2);
    // Both lengths are stored high byte first: 300 (0x12C) becomes 00 00 01 2C at bytes 83 to 86.
    for (int i = 0; i < 4; ++i) {
      b[83 + i] = uint8(dataLength >> (24 - 8 * i));
      b[87 + i] = uint8(resourceLength >> (24 - 8 * i));
    }
    return b;
  }

  std::string dir_;
};

TEST(MacBinaryCrc, IsXmodem) {
  const uint8 check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  // 0x31C3 is the published check value of this CRC for the digits 1 to 9. It ties down the test's
  // own version too, which ExpectValidHeader relies on.
  EXPECT_EQ(Xmodem(check, 9), 0x31C3);
  EXPECT_EQ(MacBinaryCrc(check, 9), 0x31C3);
}

TEST_F(MacFileTest, StreamEdges) {
  const std::string path = Path("stream");
  WriteAll(path, {1, 2, 3, 4, 5});
  {
    FILE_STREAM s;
    s.ReadSome(nullptr, 0);  // closed and empty: nothing is asked of the file
    s.WriteSome(nullptr, 0);
    s.Open(path, FILE_STREAM_READ);
    EXPECT_EQ(s.GetSize(), 5u);
    uint8 buf[8];
    // Two of the five bytes are left after position 3, so a request for four runs past the end.
    s.SeekTo(3, 0);
    try {
      s.ReadSome(buf, 4);
      ADD_FAILURE() << "a read past the end must throw";
    } catch (const MAC_ERROR& e) {
      // Code 38 is the layer's own end-of-file error, not a system error.
      EXPECT_EQ(e.Code(), 38u);
      EXPECT_FALSE(e.IsSystem());
    }
  }
  {
    FILE_STREAM s;
    s.Open(path, FILE_STREAM_UPDATE);
    s.Truncate();
    s.Close();
    EXPECT_EQ(ReadAll(path).size(), 0u);
  }
  WriteAll(path, {1, 2, 3});
  {
    FILE_STREAM s;
    // Opening in this mode already empties an existing file, before anything is written.
    s.Open(path, FILE_STREAM_CREATE);
    EXPECT_EQ(s.GetSize(), 0u);
  }
  FILE_STREAM s;
  try {
    s.Open(Path("missing"), FILE_STREAM_READ);
    ADD_FAILURE() << "opening a missing file must throw";
  } catch (const MAC_ERROR& e) {
    EXPECT_TRUE(e.IsSystem());
    EXPECT_EQ(e.SystemError(), ENOENT);
    EXPECT_EQ(e.Code(), 0u);  // never mistaken for one of the layer's own codes
  }
  // A failed Open must leave the stream closed.
  EXPECT_FALSE(s.IsOpen());
}

TEST_F(MacFileTest, WrittenLayout) {
  struct CASE {
    const char* what;
    size_t dataLength;
    size_t resourceLength;
    size_t resourceOffset;
    size_t fileSize;
  };
  // The header takes 128 bytes and each fork is filled up to a multiple of 128. Data of 129
  // therefore takes 256, which puts the resource fork at 128 + 256 = 384, and its 5 bytes take
  // another 128, giving 512.
  const CASE cases[] = {
      {"no forks", 0, 0, 128, 128},
      {"data of 128", 128, 0, 256, 256},
      {"data of 129, raw resources of 5", 129, 5, 384, 512},
      {"data of 128, raw resources of 128", 128, 128, 256, 384},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Path("layout.bin");
    std::vector<uint8> data(c.dataLength), raw(c.resourceLength);
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8(i * 7 + 1);
    for (size_t i = 0; i < raw.size(); ++i) raw[i] = uint8(0xA0 + i);
    {
      MAC_FILE f;
      f.Create(path, MacType("LWFN"), MacType("ASPF"));
      f.SetName("Some Font");
      if (c.dataLength) f.NewDataFork()->data = data;
      // NewFork(1) gives a plain DATA_FORK in the resource fork's place, so arbitrary bytes can be
      // written there without a resource map. NewFork(0), used for the printer font template,
      // gives a RESOURCE_MAP.
      if (c.resourceLength) static_cast<DATA_FORK*>(f.NewFork(1))->data = raw;
      f.Close();
    }
    std::vector<uint8> b = ReadAll(path);
    // Fatal, because the checks below index up to the expected size.
    ASSERT_EQ(b.size(), c.fileSize);
    ExpectValidHeader(b);
    EXPECT_EQ(b[1], 9);
    EXPECT_EQ(std::string(b.begin() + 2, b.begin() + 11), "Some Font");
    EXPECT_EQ(std::string(b.begin() + 65, b.begin() + 73), "LWFNASPF");
    EXPECT_EQ(Be32(b, 83), c.dataLength);
    EXPECT_EQ(Be32(b, 87), c.resourceLength);
    // MacBinary III: the signature and the version bytes, as file(1) reads
    // them.
    EXPECT_EQ(std::string(b.begin() + 102, b.begin() + 106), "mBIN");
    EXPECT_EQ(b[122], 130);
    EXPECT_EQ(b[123], 129);
    const testproc::RESULT identified = testproc::Run({sysfiles::kFile, "-b", path});
    EXPECT_EQ(identified.out.rfind("MacBinary III, ", 0), 0u) << identified.out;
    EXPECT_TRUE(std::equal(data.begin(), data.end(), b.begin() + 128));
    // The padding must be zero: for data of 129 this covers bytes 257 to 383.
    for (size_t i = 128 + c.dataLength; i < c.resourceOffset; ++i) ASSERT_EQ(b[i], 0) << i;
    EXPECT_TRUE(std::equal(raw.begin(), raw.end(), b.begin() + long(c.resourceOffset)));
    for (size_t i = c.resourceOffset + c.resourceLength; i < b.size(); ++i) ASSERT_EQ(b[i], 0) << i;

    MAC_FILE back;
    back.Open(path);
    // Only the position is asked for, as the raw bytes are no resource map that could be parsed.
    EXPECT_EQ(back.ResourceForkOffset(), c.resourceOffset);
    EXPECT_EQ(back.GetDataFork()->data, data);
    EXPECT_EQ(back.GetType(), MacType("LWFN"));
    EXPECT_EQ(back.GetCreator(), MacType("ASPF"));
  }
}

TEST_F(MacFileTest, HeaderChecks) {
  const std::string name63(63, 'n');
  struct CASE {
    const char* what;
    std::vector<uint8> file;
    uint32 code;  // 0: opens
  };
  // A data fork of 10 bytes occupies 128, so the resource fork starts at 256: with 20 bytes it
  // ends exactly at 276, with 21 one byte beyond. In the wrapping case 0xFFFFFF00 + 0x200 is 0x100
  // in 32 bits, which would seem to fit into 1024 bytes, so the bounds check has to use wider
  // sums.
  const CASE cases[] = {
      {"name of 63", Handmade(63, name63, 0, 0, 128), 0},
      {"empty name", Handmade(0, "", 0, 0, 128), 0},
      {"length byte 64", Handmade(64, std::string(64, 'n'), 0, 0, 128), 13},
      {"name with ':'", Handmade(3, "a:b", 0, 0, 128), 13},
      {"name with '\\'", Handmade(3, "a\\b", 0, 0, 128), 13},
      {"name with a zero byte", Handmade(3, std::string("a\0b", 3), 0, 0, 128), 13},
      {"resource fork ends at the end", Handmade(1, "a", 10, 20, 256 + 20), 0},
      {"resource fork one byte past the end", Handmade(1, "a", 10, 21, 256 + 20), 13},
      {"data fork past the end", Handmade(1, "a", 200, 0, 256), 13},
      {"fork lengths that wrap in 32 bits", Handmade(1, "a", 0xFFFFFF00, 0x200, 1024), 13},
      {"resource length near 4 GB", Handmade(1, "a", 0, 0xFFFFFFF0, 1024), 13},
      {"shorter than a header", std::vector<uint8>(100, 0), 38},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Path("hdr.bin");
    WriteAll(path, c.file);
    MAC_FILE f;
    try {
      f.Open(path);
      // Reached only when Open did not throw, so a case that expects an error fails here.
      EXPECT_EQ(c.code, 0u);
      if (c.code == 0) EXPECT_EQ(f.GetName(), std::string(c.file.begin() + 2, c.file.begin() + 2 + c.file[1]));
    } catch (const MAC_ERROR& e) {
      // A case that should open has code 0, so an unexpected error from the layer fails here too.
      EXPECT_EQ(e.Code(), c.code) << e.Text();
    }
  }
}

TEST_F(MacFileTest, OpenAndCloseLeaveTheFileAlone) {
  const std::string path = Path("keep.bin");
  std::vector<uint8> b = Handmade(4, "Font", 3, 0, 256);
  b[128] = 'x';
  b[0] = 0x42;   // the old version byte and the CRC are not checked on reading
  b[124] = 0x99;
  WriteAll(path, b);
  {
    MAC_FILE f;
    f.Open(path);
    // Asking for the forks of a file opened for reading must not make Close write anything.
    f.GetDataFork();
    f.GetResourceMap();
    f.Close();
  }
  EXPECT_EQ(ReadAll(path), b);
}

TEST_F(MacFileTest, DatesSurviveInTheSameZoneAndFollowTheZone) {
  const std::string path = Path("dates.bin");
  {
    MAC_FILE f;
    f.Create(path, MacType("FFIL"), MacType("DMOV"));
    // Set after Create, so these values replace the times taken from the clock.
    f.creationTime = 1000000000;  // 2001-09-09 01:46:40 UTC
    f.modificationTime = 1700000000;
    f.Close();
  }
  std::vector<uint8> first = ReadAll(path);
  // Mac time counts from 1904 in local time: UTC+1 adds an hour.
  EXPECT_EQ(Be32(first, 91), uint32(1000000000 + 2082844800 + 3600));
  EXPECT_EQ(Be32(first, 95), uint32(1700000000 + 2082844800 + 3600));
  {
    MAC_FILE f;
    // Opening for update and closing rewrites the file; the stored dates must be kept, not
    // replaced by the current time.
    f.OpenForUpdate(path);
    EXPECT_EQ(f.creationTime, 1000000000);
    EXPECT_EQ(f.modificationTime, 1700000000);
    f.Close();
  }
  std::vector<uint8> second = ReadAll(path);
  ASSERT_GE(second.size(), 128u);
  // Compares the eight bytes of both dates, creation at 91 and modification at 95.
  EXPECT_TRUE(std::equal(first.begin() + 91, first.begin() + 99, second.begin() + 91));
  clock->utcOffset = OtherOffset;
  MAC_FILE f;
  f.Open(path);
  // The header holds local time without its zone. Written at UTC+1 and read at UTC-5, the same
  // number means a moment 1 + 5 = 6 hours later.
  EXPECT_EQ(f.creationTime, 1000000000 + 3600 + 5 * 3600);
}

TEST_F(MacFileTest, NewFileCarriesTheClockAndFinderInformation) {
  const std::string path = Path("finder.bin");
  {
    MAC_FILE f;
    f.Create(path, MacType("FFIL"), MacType("DMOV"));
    f.SetName(std::string(70, 'L'));  // keeps 63
    f.SetFinderFlags(0x2100);
    f.Close();
  }
  MAC_FILE f;
  f.Open(path);
  EXPECT_EQ(f.GetName(), std::string(63, 'L'));
  EXPECT_EQ(f.FinderFlags(), 0x2100);
  // No times were set, so both come from the clock hook.
  EXPECT_EQ(f.creationTime, FixedNow());
  EXPECT_EQ(f.modificationTime, FixedNow());
}

// A write that fails after n bytes: the old file stays, no temporary file.
size_t g_budget = 0;
// Grants the smaller of the request and what is left, and takes it off the budget, which therefore
// never drops below zero. With 200 left, a request for 128 is granted in full and a following one
// for 150 gets 72.
size_t Budget(size_t count) {
  size_t allowed = count < g_budget ? count : g_budget;
  g_budget -= allowed;
  return allowed;
}

TEST_F(MacFileTest, FailedWriteKeepsTheOldFile) {
  const std::string path = Path("old.bin");
  const std::vector<uint8> old = {'o', 'l', 'd'};
  // The complete file is longer than 300 bytes, so each budget runs out. Along the layout, 100
  // falls in the header, 200 in the data fork (128 to 277) and 300 in the padding before byte 384.
  for (size_t budget : {0u, 100u, 200u, 300u}) {
    SCOPED_TRACE(budget);
    WriteAll(path, old);
    // Set anew in each round because Budget uses it up.
    g_budget = budget;
    streams->writeAllowance = Budget;
    MAC_FILE f;
    f.Create(path, MacType("FFIL"), MacType("DMOV"));
    f.NewDataFork()->data.assign(150, 7);
    RESOURCE_MAP* map = f.GetResourceMap();
    map->AddResource(MacType("POST"), 501, std::vector<uint8>(20, 1));
    try {
      f.Close();
      ADD_FAILURE() << "the write must fail";
    } catch (const MAC_ERROR& e) {
      EXPECT_EQ(e.Code(), 39u);
    }
    streams->writeAllowance = nullptr;
    // The failed Close must also end in the closed state: the destructor writes a file that is
    // still open, and by then the budget no longer applies.
    EXPECT_EQ(f.State(), MAC_FILE::CLOSED);
    EXPECT_EQ(ReadAll(path), old);
    EXPECT_EQ(FilesIn(dir_), std::vector<std::string>{"old.bin"});
  }
}

TEST_F(MacFileTest, DestroyedWhileUnwindingWritesNothing) {
  const std::string path = Path("unwind.bin");
  const std::vector<uint8> old = {'o', 'l', 'd'};
  WriteAll(path, old);
  try {
    MAC_FILE f;
    f.Create(path, MacType("FFIL"), MacType("DMOV"));
    f.NewDataFork()->data.assign(10, 1);
    // Leaving the block by an exception destroys f while the stack unwinds. Its destructor must
    // then drop the unfinished contents instead of replacing the old file.
    throw 1;
  } catch (int) {
  }
  EXPECT_EQ(ReadAll(path), old);
  EXPECT_EQ(FilesIn(dir_), std::vector<std::string>{"unwind.bin"});
  {
    MAC_FILE f;  // the normal path: the destructor writes the file
    f.Create(path, MacType("FFIL"), MacType("DMOV"));
    f.NewDataFork()->data.assign(10, 1);
  }
  // The 128-byte header plus 10 data bytes filled up to 128.
  EXPECT_EQ(ReadAll(path).size(), 256u);
}

TEST_F(MacFileTest, OversizedResourceIsRefusedBeforeWriting) {
  const std::string path = Path("huge.bin");
  MAC_FILE f;
  f.Create(path, MacType("FFIL"), MacType("DMOV"));
  // 16 << 20 is 16777216, one more than the 24-bit data offsets of a resource map can express.
  f.GetResourceMap()->AddResource(MacType("sfnt"), 128, std::vector<uint8>(16 << 20, 0));
  try {
    f.Close();
    ADD_FAILURE() << "a 16 MB resource must be refused";
  } catch (const MAC_ERROR& e) {
    EXPECT_EQ(e.Code(), 13u);
    // Code 13 also stands for damaged headers, so the text is checked to make sure the size was
    // the reason.
    EXPECT_NE(e.Text().find("16 MB"), std::string::npos) << e.Text();
  }
  // Neither the target nor a temporary file may exist, so the size must be checked before anything
  // is created.
  EXPECT_TRUE(FilesIn(dir_).empty());
}

TEST_F(MacFileTest, UpdateRewritesEveryResourceAndTheDataFork) {
  const std::string path = Path("update.bin");
  {
    MAC_FILE f;
    f.Create(path, MacType("FFIL"), MacType("DMOV"));
    f.SetName("Suitcase");
    f.NewDataFork()->data = {9, 8, 7};
    RESOURCE_MAP* map = f.GetResourceMap();
    map->AddResource(MacType("FOND"), 256, {1, 2, 3}, "Family");
    map->AddResource(MacType("sfnt"), 300, {4, 5});
    f.Close();
  }
  {
    MAC_FILE f;
    f.OpenForUpdate(path);
    EXPECT_TRUE(f.IsWritable());
    // The old resources and the data fork are not touched here, so Close itself has to carry them
    // over from the old file.
    f.GetResourceMap()->AddResource(MacType("NFNT"), 1000, {6});
    f.Close();
  }
  MAC_FILE f;
  f.Open(path);
  EXPECT_EQ(f.GetName(), "Suitcase");
  EXPECT_EQ(f.GetDataFork()->data, (std::vector<uint8>{9, 8, 7}));
  RESOURCE_MAP* map = f.GetResourceMap();
  ASSERT_EQ(map->Resources().size(), 3u);
  MAC_RESOURCE* fond = map->GetNamedResource(MacType("FOND"), "Family");
  ASSERT_NE(fond, nullptr);
  fond->LoadData();
  EXPECT_EQ(fond->data, (std::vector<uint8>{1, 2, 3}));
  MAC_RESOURCE* nfnt = map->GetResource(MacType("NFNT"), 1000);
  ASSERT_NE(nfnt, nullptr);
  nfnt->LoadData();
  EXPECT_EQ(nfnt->data, (std::vector<uint8>{6}));
}

TEST_F(MacFileTest, ReadOnlyTargetIsRefused) {
  const std::string path = Path("ro.bin");
  // 128 zero bytes make a valid header with an empty name and no forks, which leaves the file mode
  // as the only reason to refuse.
  WriteAll(path, std::vector<uint8>(128, 0));
  chmod(path.c_str(), 0444);
  MAC_FILE f;
  try {
    f.OpenForUpdate(path);
    ADD_FAILURE() << "a read-only file must be refused";
  } catch (const MAC_ERROR& e) {
    EXPECT_TRUE(e.IsSystem());
    EXPECT_EQ(e.SystemError(), EACCES);
  }
  chmod(path.c_str(), 0644);
}

}  // namespace

namespace {

TEST_F(MacFileTest, DetachedMapOutlivesItsFile) {
  const std::string path = Path("detach.bin");
  {
    MAC_FILE f;
    f.Create(path, MacType("FFIL"), MacType("DMOV"));
    f.GetResourceMap()->AddResource(MacType("FOND"), 128, {1, 2}, "A");
    f.GetResourceMap()->AddResource(MacType("NFNT"), 200, {3});
    f.Close();
  }
  // Declared outside the block so that the fork outlives the MAC_FILE it came from.
  std::unique_ptr<FORK> fork;
  {
    MAC_FILE f;
    f.Open(path);
    // Only 'FOND' is loaded before the fork is detached; 'NFNT' is left unloaded for the second
    // half of the test.
    f.GetResourceMap()->GetResource(MacType("FOND"), 128)->LoadData();
    fork = f.DetachResourceFork();
    f.Close();
  }
  // The cast checks that the detached fork is a resource map, while fork keeps ownership; map is
  // valid only as long as fork is.
  auto* map = dynamic_cast<RESOURCE_MAP*>(fork.get());
  ASSERT_NE(map, nullptr);
  // Data loaded earlier belongs to the resource and can be read without the file.
  EXPECT_EQ(map->GetResource(MacType("FOND"), 128)->data, (std::vector<uint8>{1, 2}));
  // Data never loaded cannot be fetched from a closed file: refused, not read
  // through a stream that is gone.
  try {
    map->GetResource(MacType("NFNT"), 200)->LoadData();
    ADD_FAILURE() << "loading from a closed file must throw";
  } catch (const MAC_ERROR& e) {
    EXPECT_EQ(e.Code(), 13u);
  }
}

}  // namespace
