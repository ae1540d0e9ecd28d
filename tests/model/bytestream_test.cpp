#include "model/bytestream.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/process.h"

namespace {

std::vector<uint8> Bytes(const BYTESTREAM& s) { return std::vector<uint8>(s.data, s.data + s.Length()); }

std::vector<uint8> Encode(int32 v) {
  BYTESTREAM s(8);
  s.growable = 1;
  s.PutInt(v);
  return Bytes(s);
}

// Encodes every value with fontTools' Type 1 charstring integer encoder in
// /usr/bin/python3. The test fails (it does not skip) when the oracle is
// missing.
std::vector<std::vector<uint8>> OracleEncode(const std::vector<int32>& values) {
  char dir[] = "/tmp/bytestream_oracle_XXXXXX";
  if (!mkdtemp(dir)) return {};
  std::string in = std::string(dir) + "/in.txt", out = std::string(dir) + "/out.txt";
  {
    std::ofstream f(in);
    for (int32 v : values) f << v << '\n';
  }
  const char* script =
      "import sys\n"
      "from fontTools.misc.psCharStrings import encodeIntT1\n"
      "with open(sys.argv[1]) as f, open(sys.argv[2], 'w') as g:\n"
      "    for line in f:\n"
      "        g.write(encodeIntT1(int(line)).hex() + '\\n')\n";
  std::vector<std::vector<uint8>> result;
  if (testproc::Python({"-c", script, in, out}).status == 0) {
    std::ifstream g(out);
    std::string hex;
    while (std::getline(g, hex)) {
      std::vector<uint8> b;
      for (size_t i = 0; i + 1 < hex.size(); i += 2)
        b.push_back(uint8(std::stoi(hex.substr(i, 2), nullptr, 16)));
      result.push_back(b);
    }
  }
  std::remove(in.c_str());
  std::remove(out.c_str());
  rmdir(dir);
  return result;
}

}  // namespace

TEST(ByteStream, IntegerEncodingMatchesFontTools) {
  std::vector<int32> values;
  for (int32 b : {0, 1, 106, 107, 108, 109, 363, 364, 1131, 1132, 1133, 32767, 32768, 65535,
                  65536, 0x7FFFFF, INT32_MAX - 1, INT32_MAX}) {
    values.push_back(b);
    values.push_back(-b);
  }
  values.push_back(INT32_MIN);
  for (int32 v = -1200; v <= 1200; ++v) values.push_back(v);  // every short form
  std::mt19937 rng(1234);
  for (int i = 0; i < 500; ++i) {
    // A spread over all magnitudes: random exponent, then random mantissa.
    uint32 bits = rng() % 31 + 1;
    int32 v = int32(rng() & ((1u << bits) - 1));
    values.push_back(rng() & 1 ? v : -v);
  }

  std::vector<std::vector<uint8>> expect = OracleEncode(values);
  ASSERT_EQ(expect.size(), values.size())
      << "Python with fontTools is needed as the reference encoder";
  for (size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(Encode(values[i]), expect[i]) << "value " << values[i];
    uint8 raw[5];
    int n = BYTESTREAM::EncodeInt(values[i], raw);
    EXPECT_EQ(std::vector<uint8>(raw, raw + n), expect[i]);
  }

  // And everything decodes back, in one long stream.
  BYTESTREAM w(16);
  w.growable = 1;
  for (int32 v : values) w.PutInt(v);
  BYTESTREAM r;
  r.Attach(w.data, w.Length());
  for (int32 v : values) ASSERT_EQ(r.GetInt(), v);
  EXPECT_EQ(r.Length(), w.Length());
  EXPECT_FALSE(r.Overrun());
}

TEST(ByteStream, KnownEncodingsAndOddFirstBytes) {
  struct Case {
    int32 v;
    std::vector<uint8> bytes;
  } cases[] = {
      {0, {139}},          {107, {246}},         {-107, {32}},       {108, {247, 0}},
      {1131, {250, 255}},  {-108, {251, 0}},     {-1131, {254, 255}}, {1132, {255, 0, 0, 4, 108}},
      {-1, {138}},         {INT32_MIN, {255, 0x80, 0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(Encode(c.v), c.bytes) << c.v;

  // First bytes 0..31 are never written but read as themselves.
  const uint8 low[] = {10, 0, 31};
  BYTESTREAM r;
  r.Attach(low, 3);
  EXPECT_EQ(r.GetInt(), 10);
  EXPECT_EQ(r.GetInt(), 0);
  EXPECT_EQ(r.GetInt(), 31);
  EXPECT_FALSE(r.Overrun());
}

TEST(ByteStream, ReadingAtTheEndGivesZeroAndSetsTheFlag) {
  const uint8 four[] = {139, 139, 139, 139};
  BYTESTREAM r;
  r.Attach(four, 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(r.GetInt(), 0);
  EXPECT_FALSE(r.Overrun());
  EXPECT_EQ(r.GetInt(), 0);
  EXPECT_EQ(r.Length(), 4);
  EXPECT_TRUE(r.Overrun());
  EXPECT_EQ(r.GetByte(), 0);
  EXPECT_EQ(r.Length(), 4);
  EXPECT_TRUE(r.Overrun());  // sticky
  r.Rewind();
  EXPECT_EQ(r.GetByte(), 139);
  EXPECT_TRUE(r.Overrun());  // still sticky
  r.Attach(four, 4);         // a new buffer starts clean
  EXPECT_FALSE(r.Overrun());

  BYTESTREAM empty;
  EXPECT_EQ(empty.GetInt(), 0);
  EXPECT_EQ(empty.GetByte(), 0);
  EXPECT_TRUE(empty.Overrun());
}

// A body of integers, strings and blocks cut at every byte: each cut is
// reported, the reads never leave the buffer, the whole body is not.
TEST(ByteStream, BodyCutAtEveryByteSetsTheOverrunFlag) {
  BYTESTREAM w(4);
  w.growable = 1;
  w.PutInt(3);
  w.PutString("glyph");
  w.PutInt(-1131);
  w.PutInt(500000);
  const uint8 block[] = {1, 2, 3, 4, 5, 6};
  w.PutBytes(block, 6);
  w.PutByte(9);
  w.PutString(nullptr);
  w.PutInt(-2);
  const int32 total = w.Length();

  auto readBody = [](BYTESTREAM& r) {
    char name[64];
    uint8 got[6];
    int32 a = r.GetInt();
    r.GetString(name, 63);
    int32 b = r.GetInt(), c = r.GetInt();
    r.GetBytes(got, 6);
    uint8 d = r.GetByte();
    r.GetString(name + 10, 20);
    int32 e = r.GetInt();
    return a == 3 && std::string(name) == "glyph" && b == -1131 && c == 500000 && got[5] == 6 &&
           d == 9 && e == -2;
  };

  for (int32 cut = 0; cut <= total; ++cut) {
    // A copy of exactly `cut` bytes, so the sanitizer sees any read beyond it.
    std::vector<uint8> copy(w.data, w.data + cut);
    uint8* heap = static_cast<uint8*>(std::malloc(cut > 0 ? cut : 1));
    if (cut > 0) std::memcpy(heap, copy.data(), cut);
    BYTESTREAM r;
    r.Attach(heap, cut);
    bool whole = readBody(r);
    EXPECT_LE(r.Length(), cut);
    if (cut == total) {
      EXPECT_TRUE(whole);
      EXPECT_FALSE(r.Overrun());
    } else {
      EXPECT_TRUE(r.Overrun()) << "cut at " << cut;
    }
    std::free(heap);
  }
}

TEST(ByteStream, StringsRoundTripAndLongOnesAreCut) {
  BYTESTREAM w(16);
  w.growable = 1;
  w.PutString(nullptr);
  w.PutString("");
  EXPECT_EQ(Bytes(w), (std::vector<uint8>{139, 139}));
  std::string hundred(100, 'x');
  hundred[62] = 'A';
  hundred[63] = 'B';
  w.PutString(hundred.c_str());
  w.PutString("caf\xe9");  // 8-bit text travels unchanged
  w.PutInt(77);

  BYTESTREAM r;
  r.Attach(w.data, w.Length());
  char buf[64];
  std::memset(buf, 'z', sizeof buf);
  r.GetString(buf, 63);
  EXPECT_EQ(buf[0], 0);
  r.GetString(buf, 63);
  EXPECT_EQ(buf[0], 0);
  r.GetString(buf, 63);
  EXPECT_EQ(std::string(buf), hundred.substr(0, 63));
  EXPECT_EQ(buf[62], 'A');
  EXPECT_EQ(buf[63], 0);
  r.GetString(nullptr, 0);  // skips the string
  EXPECT_EQ(r.GetInt(), 77);
  EXPECT_FALSE(r.Overrun());
  EXPECT_EQ(r.Length(), w.Length());

  r.Rewind();
  r.GetString(buf, 63);
  r.GetString(buf, 63);
  r.GetString(buf, 63);
  r.GetString(buf, 63);
  EXPECT_STREQ(buf, "caf\xe9");

  // A negative length reads as an empty text.
  BYTESTREAM n(8);
  n.PutInt(-5);
  n.PutByte('q');
  BYTESTREAM rn;
  rn.Attach(n.data, n.Length());
  rn.GetString(buf, 63);
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(rn.GetByte(), 'q');
}

TEST(ByteStream, GrowthAddsFiveHundredTwelveBeyondTheNeed) {
  BYTESTREAM w(16);
  w.growable = 1;
  for (int i = 0; i < 15; ++i) w.PutByte(uint8(i));
  EXPECT_EQ(w.size, 16);
  w.PutByte(15);
  EXPECT_EQ(w.size, 528);
  EXPECT_EQ(w.Length(), 16);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(w.data[i], i);

  // A writer that starts with no buffer at all.
  BYTESTREAM e;
  e.growable = 1;
  e.PutInt(1132);
  EXPECT_EQ(Bytes(e), (std::vector<uint8>{255, 0, 0, 4, 108}));
  EXPECT_TRUE(e.owns());

  BYTESTREAM s(4);
  s.EnsureSize(100);  // grows even though not growable
  EXPECT_EQ(s.size, 612);
  s.EnsureSize(50);
  EXPECT_EQ(s.size, 612);

  // Growing an attached buffer copies it into one of our own.
  const uint8 foreign[] = {139, 140};
  BYTESTREAM a;
  a.Attach(foreign, 2);
  a.GetByte();
  a.growable = 1;
  a.PutInt(5);
  EXPECT_TRUE(a.owns());
  EXPECT_NE(a.data, foreign);
  EXPECT_EQ(Bytes(a), (std::vector<uint8>{139, 144}));
  EXPECT_EQ(foreign[1], 140);
}

TEST(ByteStream, FixedStreamWritesNothingOutsideItsBuffer) {
  uint8* heap = static_cast<uint8*>(std::malloc(4));
  BYTESTREAM w;
  w.Attach(heap, 4);  // writes go into a foreign fixed buffer here
  w.PutInt(1000);     // 2 bytes
  w.PutInt(100000);   // 5 bytes: does not fit
  EXPECT_TRUE(w.Overrun());
  EXPECT_EQ(w.Length(), 2);
  w.PutByte(1);
  w.PutByte(2);
  w.PutByte(3);  // no room
  EXPECT_EQ(w.Length(), 4);
  const uint8 more[] = {7, 7, 7};
  w.PutBytes(more, 3);
  EXPECT_EQ(w.Length(), 4);  // never reports more than the buffer holds
  w.Detach();
  std::free(heap);

  BYTESTREAM own(2);
  own.PutBytes(more, 3);
  EXPECT_TRUE(own.Overrun());
  EXPECT_LE(own.Length(), own.size);
}

TEST(ByteStream, BlocksAndForeignBuffersRoundTrip) {
  std::vector<uint8> payload(3000);
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = uint8(i * 7);
  BYTESTREAM w(10);
  w.growable = 1;
  w.PutInt(int32(payload.size()));
  w.PutBytes(payload.data(), int32(payload.size()));
  w.PutByte(0xAB);

  // Take the writer's buffer over, as the native file writer does.
  int32 len = w.Length();
  uint8* taken = w.data;
  w.Detach();
  EXPECT_EQ(w.data, nullptr);
  EXPECT_EQ(w.size, 0);

  BYTESTREAM r;
  r.Attach(taken, len);
  int32 n = r.GetInt();
  ASSERT_EQ(n, 3000);
  std::vector<uint8> back(n);
  r.GetBytes(back.data(), n);
  EXPECT_EQ(back, payload);
  EXPECT_EQ(r.GetByte(), 0xAB);
  EXPECT_FALSE(r.Overrun());
  r.Free();  // only forgets an attached buffer
  EXPECT_EQ(r.data, nullptr);
  EXPECT_EQ(taken[len - 1], 0xAB);
  std::free(taken);

  // A block read running off the end gives what is there and zeros after.
  const uint8 three[] = {1, 2, 3};
  BYTESTREAM s;
  s.Attach(three, 3);
  s.GetByte();
  uint8 out[4] = {9, 9, 9, 9};
  s.GetBytes(out, 4);
  EXPECT_EQ(std::vector<uint8>(out, out + 4), (std::vector<uint8>{2, 3, 0, 0}));
  EXPECT_TRUE(s.Overrun());
  EXPECT_EQ(s.Length(), 3);
}

TEST(ByteStream, CreateAndFreeKeepTheDocumentedMembers) {
  BYTESTREAM s;
  EXPECT_EQ(s.data, nullptr);
  EXPECT_EQ(s.size, 0);
  s.growable = 1;
  s.Create(32);
  EXPECT_EQ(s.size, 32);
  EXPECT_EQ(s.growable, 1);  // unchanged by Create
  EXPECT_TRUE(s.owns());
  s.PutInt(1);
  s.Free();
  EXPECT_EQ(s.data, nullptr);
  EXPECT_EQ(s.cur, nullptr);
  EXPECT_EQ(s.size, 32);  // kept
  EXPECT_TRUE(s.owns());
  EXPECT_EQ(s.GetByte(), 0);  // a freed stream reads nothing
  s.growable = 0;
  s.PutByte(1);  // and writes nothing
  EXPECT_EQ(s.Length(), 0);
}
