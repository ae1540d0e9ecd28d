// BinHex 4.0: round trips, the encoded layout, damaged texts and the output
// names, checked against macutils' hexbin/binhex, t1mac and Python's CRC.
#include "converter/formats/binhex.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "tests/converter/formats/mactest_util.h"

using namespace mactest;

namespace {

// The text holds no ':' of its own, so the first colon after it opens the encoded body.
// SixBitBytes and the noisy text test rely on that.
const std::string kHeader = "(This file must be converted with BinHex 4.0)";
// A character's index is its six-bit value, from '!' for 0 to 'r' for 63, so one table serves
// decoding by find and encoding by index. The order must not change.
const std::string kAlphabet =
    "!\"#$%&'()*+,-012345689@ABCDEFGHIJKLMNPQRSTUVXYZ[`abcdefhijklmpqr";

// The bytes between the brackets before run-length decoding.
std::vector<uint8> SixBitBytes(const std::string& text) {
  // Needs a complete text with the header line and both colons, because the second colon bounds
  // the loop. Line breaks and other characters outside the alphabet are skipped.
  size_t start = text.find(':', text.find(kHeader) + kHeader.size());
  size_t end = text.find(':', start + 1);
  std::vector<uint8> out;
  uint32 bits = 0;
  int count = 0;
  for (size_t i = start + 1; i < end; ++i) {
    size_t v = kAlphabet.find(text[i]);
    if (v == std::string::npos) continue;
    bits = (bits << 6) | uint32(v);
    count += 6;
    // At most one byte becomes whole per character. Four characters bring the count to 6, 12, 10
    // and 8, which gives three bytes and leaves 4, 2 and 0 bits. Padding bits at the end never
    // reach eight and are dropped.
    if (count >= 8) {
      count -= 8;
      out.push_back(uint8(bits >> count));
      bits &= (1u << count) - 1;
    }
  }
  return out;
}

// Undoes the run-length step: 0x90 0 is a literal 0x90, 0x90 n repeats the byte before it, and
// other bytes stand for themselves. A count therefore needs an earlier byte in the output. A 0x90
// that ends the input adds nothing.
std::vector<uint8> UnRun(const std::vector<uint8>& in) {
  std::vector<uint8> out;
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != 0x90) {
      out.push_back(in[i]);
    } else if (i + 1 < in.size()) {
      // The count includes the byte already written, so 'c' 0x90 45 adds 44 more and makes 45 in
      // all.
      uint8 n = in[++i];
      if (n == 0)
        out.push_back(0x90);
      else
        for (int k = 1; k < n; ++k) out.push_back(out.back());
    }
  }
  return out;
}

std::string Text(const std::string& path) {
  std::vector<uint8> b = ReadAll(path);
  return std::string(b.begin(), b.end());
}

class BinHexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the six X's, so the pattern has to be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/binhex_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // The mere presence of KEEP_TEST_FILES in the environment keeps the folder, whatever its
    // value, so the files can be looked at after a failure.
    if (!getenv("KEEP_TEST_FILES")) RemoveTree(dir_);
  }
  std::string Path(const std::string& n) const { return dir_ + "/" + n; }

  // Decodes a text file; answers the result code.
  int Decode(const std::string& hqx, std::string* out, bool folder = false) {
    int fd = open(hqx.c_str(), O_RDONLY);
    // ASSERT macros return without a value, so a function that answers an int has to use EXPECT.
    EXPECT_GE(fd, 0);
    int r = DecodeBinHex(BinHexReadFd, out, true, fd, folder);
    close(fd);
    return r;
  }

  std::string dir_;
};

// One pair of forks to encode; the label names the trace and also the case's MacBinary file.
struct FORKS {
  const char* label;
  std::vector<uint8> data, rsrc;
};

std::vector<FORKS> ForkCases() {
  // The fixed seed gives the same noise on every run, so a failure can be repeated.
  std::mt19937 rng(7);
  std::vector<uint8> noise(9000);
  // About one byte in seven is forced to 0x90, which puts literal markers next to all sorts of
  // neighbours.
  for (uint8& b : noise) b = uint8(rng() % 7 == 0 ? 0x90 : rng());
  std::vector<uint8> mixed = {1, 0x90, 2, 0x90, 0x90, 3, 0x90, 0x90, 0x90, 4, 4, 4, 4};
  // Runs of 300 and 256 are both longer than the 255 a count byte can hold, so they have to be
  // split. The 700 markers are a long run of the one byte that also needs escaping.
  return {
      {"empty", {}, {}},
      {"run300", std::vector<uint8>(300, 'A'), std::vector<uint8>(256, 0)},
      {"marker_runs", mixed, std::vector<uint8>(700, 0x90)},
      {"noise", noise, std::vector<uint8>(noise.rbegin(), noise.rend())},
  };
}

TEST_F(BinHexTest, RoundTripsHereAndThroughHexbin) {
  for (const FORKS& c : ForkCases()) {
    SCOPED_TRACE(c.label);
    std::string bin = Path(std::string(c.label) + ".bin");
    MakeMacBinary(bin, "Some Font", MacType("LWFN"), MacType("ASPF"), 0x2040, c.data, c.rsrc);
    // The text's path supplies the stored name: the decoded name is expected to be "TimesRoman",
    // not the "Some Font" of the MacBinary file.
    std::string hqx = Path(std::string("TimesRoman.hqx"));
    // Success is 1 here but 0 from the decoder, so the two results must not be compared in the
    // same way.
    ASSERT_EQ(MakeBinHexFile(bin, hqx), 1);

    std::string out = Path("decoded.bin");
    ASSERT_EQ(Decode(hqx, &out), 0);
    MACBIN m = ParseMacBinary(ReadAll(out));
    ASSERT_TRUE(m.ok);
    EXPECT_EQ(m.name, "TimesRoman");
    EXPECT_EQ(m.type, MacType("LWFN"));
    EXPECT_EQ(m.creator, MacType("ASPF"));
    EXPECT_EQ(m.data, c.data);
    EXPECT_EQ(m.rsrc, c.rsrc);

    // macutils' decoder, three-fork output.
    std::string hx = Path("hexbin");
    mkdir(hx.c_str(), 0700);
    ASSERT_EQ(RunTool({"hexbin", "-3", hqx}, hx), 0);
    EXPECT_EQ(ReadAll(hx + "/TimesRoman.data"), c.data);
    EXPECT_EQ(ReadAll(hx + "/TimesRoman.rsrc"), c.rsrc);
    std::vector<uint8> info = ReadAll(hx + "/TimesRoman.info");
    ASSERT_GE(info.size(), 128u);
    EXPECT_EQ(Be32(&info[65]), MacType("LWFN"));
    EXPECT_EQ(Be32(&info[69]), MacType("ASPF"));
    // Byte 73 of a MacBinary header holds the high byte of the Finder flags, which is 0x20 for
    // 0x2040. The low byte is not compared.
    EXPECT_EQ(info[73], 0x20);
    // Removed inside the loop so that the next case starts with an empty folder and can't read the
    // forks hexbin wrote for this one.
    RemoveTree(hx);
  }
}

TEST_F(BinHexTest, EncodedLayoutRunsAndCrcs) {
  // The fork is built in groups that the searches below look for: a run longer than 255, a lone
  // marker, 200 mixed bytes, then 'x' and two markers, 504 bytes in all.
  std::vector<uint8> data(300, 'c');
  data.push_back(0x90);
  for (int i = 0; i < 200; ++i) data.push_back(uint8(i * 13));
  data.push_back('x');
  data.push_back(0x90);
  data.push_back(0x90);
  std::string bin = Path("f.bin");
  MakeMacBinary(bin, "F", MacType("FFIL"), MacType("DMOV"), 0x0180, data, {1, 2, 3});
  std::string hqx = Path("f.hqx");
  ASSERT_EQ(MakeBinHexFile(bin, hqx), 1);
  std::string text = Text(hqx);

  // Lines: the header line, ':' and 63 characters, then 64 each, LF only.
  ASSERT_EQ(text.rfind(kHeader + "\n:", 0), 0u);
  EXPECT_EQ(text.find('\r'), std::string::npos);
  std::vector<std::string> lines;
  for (size_t at = kHeader.size() + 1; at < text.size();) {
    size_t nl = text.find('\n', at);
    lines.push_back(text.substr(at, nl - at));
    at = nl + 1;
  }
  ASSERT_GE(lines.size(), 2u);
  // The opening ':' counts towards the 64 of the first line. The last line is left out because it
  // may be shorter.
  for (size_t i = 0; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i].size(), 64u) << i;
  EXPECT_EQ(lines.back().back(), ':');
  EXPECT_EQ(text.back(), '\n');

  // The run-length stream: header "F" (1+1+1+4+4+2+4+4 = 21 bytes) + CRC.
  std::vector<uint8> raw = SixBitBytes(text);
  // 300 is split as 255 + 45, and each part starts with its own 'c'. Then comes the escaped
  // marker, and the last 0x00 is the first of the mixed bytes, 0 * 13.
  std::vector<uint8> expectRun = {'c', 0x90, 255, 'c', 0x90, 45, 0x90, 0x00, 0x00};
  // Two markers in a row are expected as two escaped literals and not as a run.
  std::vector<uint8> expectData = {'x', 0x90, 0x00, 0x90, 0x00};
  EXPECT_NE(std::search(raw.begin(), raw.end(), expectRun.begin(), expectRun.end()), raw.end());
  EXPECT_NE(std::search(raw.begin(), raw.end(), expectData.begin(), expectData.end()), raw.end());

  // The CRCs, checked with Python's binascii.crc_hqx.
  std::vector<uint8> plain = UnRun(raw);
  // Header: name "F", version 0, type, creator, then the Finder flags made
  // of MacBinary header bytes 73 and 101.
  ASSERT_GE(plain.size(), 21u);
  // Bytes 0 to 2 are the name length 1, 'F' and the version, so the type starts at 3. The flags
  // 0x0180 follow at 11 and 12, high byte first.
  EXPECT_EQ(std::string(plain.begin() + 3, plain.begin() + 11), "FFILDMOV");
  EXPECT_EQ(plain[11], 0x01);
  EXPECT_EQ(plain[12], 0x80);
  std::string plainPath = Path("plain");
  WriteAll(plainPath, plain);
  // Each CRC follows the bytes it covers, high byte first. With a one-character name the header
  // ends at 21, the data fork runs from 23 to 527, the resource fork from 529 to 532, and the
  // stream must end at 534 with nothing after it.
  std::string script =
      "import binascii,sys\n"
      "b=open(sys.argv[1],'rb').read()\n"
      "n=b[0]; h=1+n+1+4+4+2; dl=int.from_bytes(b[h:h+4],'big'); rl=int.from_bytes(b[h+4:h+8],'big'); h+=8\n"
      "ok=[binascii.crc_hqx(b[:h],0)==int.from_bytes(b[h:h+2],'big')]\n"
      "d=h+2; ok.append(binascii.crc_hqx(b[d:d+dl],0)==int.from_bytes(b[d+dl:d+dl+2],'big'))\n"
      "r=d+dl+2; ok.append(binascii.crc_hqx(b[r:r+rl],0)==int.from_bytes(b[r+rl:r+rl+2],'big'))\n"
      "ok.append(len(b)==r+rl+2)\n"
      "sys.exit(0 if all(ok) else 1)\n";
  EXPECT_EQ(RunTool({"/usr/bin/python3", "-c", script, plainPath}), 0);
  // 0x31C3 is the usual check value for the digits 1 to 9 with this polynomial and a start value
  // of 0.
  EXPECT_EQ(BinHexCrc(0, reinterpret_cast<const uint8*>("123456789"), 9), 0x31C3);
}

TEST_F(BinHexTest, NoisyTextDecodesTheSame) {
  std::vector<uint8> data(5000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8(i * 37 / 5);
  std::string bin = Path("n.bin");
  // The resource fork ends in a literal marker, so the escape must also be read correctly right at
  // the end of a fork.
  MakeMacBinary(bin, "N", MacType("TEXT"), MacType("ttxt"), 0, data, {9, 9, 9, 9, 9, 0x90});
  std::string hqx = Path("n.hqx");
  ASSERT_EQ(MakeBinHexFile(bin, hqx), 1);
  std::string text = Text(hqx);
  std::string noisy = "junk before\r\n";
  size_t body = text.find(':');
  // The header line and the opening colon are copied unchanged, since the search has to find them;
  // the noise goes only before and after.
  noisy += text.substr(0, body + 1);
  for (size_t i = body + 1; i < text.size(); ++i) {
    if (text[i] == '\n')
      noisy += "\r\n";
    else
      noisy += text[i];
    if (i % 17 == 0) noisy += "\t";
    // '~' is neither white space nor in the alphabet, so the decoder has to skip foreign
    // characters in general and not just line breaks.
    if (i % 29 == 0) noisy += " ~";
  }
  WriteAll(hqx, std::vector<uint8>(noisy.begin(), noisy.end()));
  std::string out = Path("out.bin");
  ASSERT_EQ(Decode(hqx, &out), 0);
  MACBIN m = ParseMacBinary(ReadAll(out));
  EXPECT_EQ(m.data, data);
  EXPECT_EQ(m.rsrc, std::vector<uint8>({9, 9, 9, 9, 9, 0x90}));
}

TEST_F(BinHexTest, DamagedTextsLeaveNoFile) {
  std::vector<uint8> data(2000, 0);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8(i * 7);
  std::string bin = Path("d.bin");
  MakeMacBinary(bin, "D", MacType("TEXT"), MacType("ttxt"), 0, data, {1, 2});
  std::string hqx = Path("d.hqx");
  ASSERT_EQ(MakeBinHexFile(bin, hqx), 1);
  std::string text = Text(hqx);

  struct CASE {
    const char* label;
    std::string text;
    int result;
  };
  std::string crcBroken = text;
  // A character in the middle of the data fork changed.
  size_t mid = text.size() / 2;
  // A character that is already 'A' becomes 'B', so the text differs whatever stood there.
  crcBroken[mid] = crcBroken[mid] == 'A' ? 'B' : 'A';
  std::string cut = text.substr(0, text.size() / 2);
  // Closing the cut text with a proper ':' must not make it pass: the forks are still shorter than
  // the header says, so the result is the same as for the plain cut.
  std::string closedEarly = cut + ":\n";
  // A header claiming forks of 4 GB - 1: fails at the end of the text.
  std::vector<uint8> hugeBytes = SixBitBytes(text);
  std::vector<CASE> cases = {
      {"data crc", crcBroken, -1},
      {"cut", cut, kBinHexTextEnded},
      {"closed early", closedEarly, kBinHexTextEnded},
      {"no header line", text.substr(3), kBinHexTextEnded},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.label);
    WriteAll(hqx, std::vector<uint8>(c.text.begin(), c.text.end()));
    std::string out = Path("out.bin");
    EXPECT_EQ(Decode(hqx, &out), c.result);
    EXPECT_FALSE(Exists(Path("out.bin")));
    // Looks at the whole folder and not just at out.bin, so a working file left behind under
    // another name is noticed too.
    for (const std::string& f : FilesIn(dir_)) EXPECT_TRUE(f == "d.bin" || f == "d.hqx") << f;
  }
}

TEST_F(BinHexTest, HugeClaimedForksFailWithoutAllocating) {
  // A hand-made header claiming a data fork of 0xFFFFFFF0 bytes, then a
  // short text: the decoder fails at the end of the text.
  std::vector<uint8> plain = {1, 'H', 0, 'T', 'E', 'X', 'T', 't', 't', 'x', 't', 0, 0,
                              0xFF, 0xFF, 0xFF, 0xF0, 0, 0, 0, 0};
  // The header gets a correct CRC so that decoding goes past it and meets the huge length.
  uint16 crc = BinHexCrc(0, plain.data(), plain.size());
  plain.push_back(uint8(crc >> 8));
  plain.push_back(uint8(crc));
  for (int i = 0; i < 1000; ++i) plain.push_back(uint8(i));
  std::string text = kHeader + "\n:";
  uint32 bits = 0;
  int count = 0;
  for (uint8 b : plain) {
    // This small encoder writes no escapes, and a bare 0x90 would be read as the start of a run.
    // Dropping such payload bytes does no harm, as the fork is meant to fall short anyway.
    if (b == 0x90) continue;
    bits = (bits << 8) | b;
    count += 8;
    // A byte gives one or two characters: the count goes 8, 10, 12 and leaves 2, 4 and then 0 bits
    // after two characters.
    while (count >= 6) {
      count -= 6;
      text += kAlphabet[(bits >> count) & 0x3F];
    }
    bits &= (1u << count) - 1;
  }
  text += ":\n";
  std::string hqx = Path("h.hqx");
  WriteAll(hqx, std::vector<uint8>(text.begin(), text.end()));
  std::string out = Path("out.bin");
  EXPECT_EQ(Decode(hqx, &out), kBinHexTextEnded);
  EXPECT_FALSE(Exists(out));
}

TEST_F(BinHexTest, OutputNamesFromTheStoredName) {
  std::string bin = Path("src.bin");
  MakeMacBinary(bin, "X", MacType("TEXT"), MacType("ttxt"), 0, {1, 2, 3}, {});
  struct CASE {
    const char* stored;
    const char* expected;  // file name in the folder
  };
  // The stem comes from the path the caller passes in, and the stored name can add no more than
  // its extension. Slashes, blanks or too great a length after the dot make the extension be left
  // out.
  std::vector<CASE> cases = {
      {"Font.suit", "plm_out.suit"},
      {"NoExtension", "plm_out"},
      {"../../x.y/z", "plm_out"},
      {"a.toolongextension", "plm_out"},
      {"bad.e x", "plm_out"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.stored);
    std::string hqxPath = Path("s.hqx");
    int fd = open(hqxPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_EQ(EncodeBinHex(bin, BinHexWriteFd, fd, c.stored), 0);
    close(fd);
    std::string out = Path("plm_out.tmp");
    ASSERT_EQ(Decode(hqxPath, &out, true), 0);
    EXPECT_EQ(out, Path(c.expected));
    MACBIN m = ParseMacBinary(ReadAll(out));
    ASSERT_TRUE(m.ok);
    // A MacBinary name holds at most 63 characters. The stored name is kept there as it is,
    // slashes included, although it doesn't shape the path.
    EXPECT_EQ(m.name, std::string(c.stored).substr(0, 63));
    for (const std::string& f : FilesIn(dir_))
      EXPECT_TRUE(f == "src.bin" || f == "s.hqx" || f == c.expected) << f;
    // Without this, plm_out.suit of the first case would still be there in the second and fail its
    // folder check.
    unlink(out.c_str());
  }
}

TEST_F(BinHexTest, FindsHeaderAcrossBlocksAndSecondSection) {
  std::string bin = Path("a.bin");
  MakeMacBinary(bin, "A", MacType("TEXT"), MacType("ttxt"), 0, {1}, {});
  std::string hqx = Path("a.hqx");
  ASSERT_EQ(MakeBinHexFile(bin, hqx), 1);
  std::string one = Text(hqx);
  // The second header line straddles the 512-byte block boundary.
  std::string joined = one + std::string(500 - one.size(), '\n') + one;
  WriteAll(hqx, std::vector<uint8>(joined.begin(), joined.end()));
  int fd = open(hqx.c_str(), O_RDONLY);
  ASSERT_TRUE(FindBinHexHeader(fd));
  EXPECT_EQ(lseek(fd, 0, SEEK_CUR), 0);
  // A successful search leaves the descriptor on the first character of the header line, so one
  // step forward is needed or the same line is found again.
  lseek(fd, 1, SEEK_CUR);
  ASSERT_TRUE(FindBinHexHeader(fd));
  EXPECT_EQ(lseek(fd, 0, SEEK_CUR), off_t(500));
  lseek(fd, 1, SEEK_CUR);
  EXPECT_FALSE(FindBinHexHeader(fd));
  // A failed search puts the descriptor back where it started, at 501, and not at the end of the
  // file.
  EXPECT_EQ(lseek(fd, 0, SEEK_CUR), off_t(501));
  close(fd);
}

TEST_F(BinHexTest, DecodesTextsOfOtherTools) {
  // macutils' binhex over a MacBinary file of ours.
  std::vector<uint8> data(1500), rsrc(3000, 0x90);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8(i % 5 == 0 ? 0x90 : i);
  std::string bin = Path("Other.bin");
  MakeMacBinary(bin, "Other", MacType("FFIL"), MacType("DMOV"), 0, data, rsrc);
  std::string hqx = Path("other.hqx");
  ASSERT_EQ(RunTool({"binhex", bin}, dir_, hqx), 0);
  // Its header line differs from the standard one, so the text is decoded
  // from its first ':' without the search.
  std::string out = Path("o.bin");
  int fd = open(hqx.c_str(), O_RDONLY);
  ASSERT_EQ(DecodeBinHex(BinHexReadFd, &out, false, fd, false), 0);
  close(fd);
  MACBIN m = ParseMacBinary(ReadAll(out));
  EXPECT_EQ(m.type, MacType("FFIL"));
  EXPECT_EQ(m.creator, MacType("DMOV"));
  EXPECT_EQ(m.data, data);
  EXPECT_EQ(m.rsrc, rsrc);

  // t1mac's BinHex and MacBinary forms of one URW font.
  const std::string pfb = "/usr/share/fonts/X11/Type1/NimbusSans-Regular.pfb";
  ASSERT_TRUE(Exists(pfb)) << pfb;
  std::string t1bin = Path("t1.bin"), t1hqx = Path("t1.hqx");
  ASSERT_EQ(RunTool({"t1mac", "--macbinary", pfb, t1bin}), 0);
  ASSERT_EQ(RunTool({"t1mac", "--binhex", pfb, t1hqx}), 0);
  // Both files come from the same font and the same tool, so the MacBinary one serves as the
  // reference for what the BinHex one should decode to.
  MACBIN ref = ParseMacBinary(ReadAll(t1bin));
  ASSERT_TRUE(ref.ok);
  out = Path("t1out.bin");
  ASSERT_EQ(Decode(t1hqx, &out), 0);
  MACBIN got = ParseMacBinary(ReadAll(out));
  EXPECT_EQ(got.name, ref.name);
  EXPECT_EQ(got.type, ref.type);
  EXPECT_EQ(got.creator, ref.creator);
  EXPECT_EQ(got.rsrc, ref.rsrc);
  EXPECT_EQ(got.data, ref.data);
}

TEST_F(BinHexTest, ThroughAnHfsVolume) {
  // hfsutils keeps its current volume under HOME.
  std::string home = Path("home");
  mkdir(home.c_str(), 0700);
  // Each hfsutils call below needs this environment; otherwise hcopy would not find the volume
  // that hmount recorded.
  std::vector<std::string> env = {"HOME=" + home};
  std::string image = Path("volume.hfs");
  WriteAll(image, std::vector<uint8>(1600 * 1024, 0));
  ASSERT_EQ(RunTool({"hformat", "-l", "Test", image}, {}, Path("log"), env), 0);
  ASSERT_EQ(RunTool({"hmount", image}, {}, Path("log"), env), 0);

  std::vector<uint8> data(3000), rsrc(5000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8(i % 3 == 0 ? 0x90 : i / 7);
  for (size_t i = 0; i < rsrc.size(); ++i) rsrc[i] = uint8(i * 31);
  std::string bin = Path("src.bin");
  MakeMacBinary(bin, "Hfs", MacType("FFIL"), MacType("DMOV"), 0, data, rsrc);
  std::string hqx = Path("Ours.hqx");
  ASSERT_EQ(MakeBinHexFile(bin, hqx), 1);
  // Ours into the volume, decoded by hcopy, read back as MacBinary.
  ASSERT_EQ(RunTool({"hcopy", "-b", hqx, ":Ours"}, {}, Path("log"), env), 0);
  std::string back = Path("back.bin");
  ASSERT_EQ(RunTool({"hcopy", "-m", ":Ours", back}, {}, Path("log"), env), 0);
  MACBIN m = ParseMacBinary(ReadAll(back));
  ASSERT_TRUE(m.ok);
  EXPECT_EQ(m.type, MacType("FFIL"));
  EXPECT_EQ(m.creator, MacType("DMOV"));
  EXPECT_EQ(m.data, data);
  EXPECT_EQ(m.rsrc, rsrc);
  // hcopy's own BinHex text of the file, decoded here.
  std::string theirs = Path("theirs.hqx");
  ASSERT_EQ(RunTool({"hcopy", "-b", ":Ours", theirs}, {}, Path("log"), env), 0);
  std::string out = Path("theirs.bin");
  ASSERT_EQ(Decode(theirs, &out), 0);
  m = ParseMacBinary(ReadAll(out));
  EXPECT_EQ(m.type, MacType("FFIL"));
  EXPECT_EQ(m.creator, MacType("DMOV"));
  EXPECT_EQ(m.data, data);
  EXPECT_EQ(m.rsrc, rsrc);
  // The result is not checked, since nothing below depends on the unmounting.
  RunTool({"humount"}, {}, Path("log"), env);
}

}  // namespace
