// Preparation of Mac sources: every form of a printer font file made by
// t1mac becomes the same MacBinary file; BinHex sections; the Mac volume
// stand-in; the log lines; and no temporary file left after failures.
#include "converter/formats/prepare.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "converter/app/converterlog.h"
#include "converter/formats/binhex.h"
#include "converter/formats/tempfiles.h"
#include "tests/converter/formats/mactest_util.h"
#include "tests/support/scoped_engine_hooks.h"

using namespace mactest;

namespace {

// Each name is a printer font that must be installed as a PFB; EveryFormOfRealPrinterFonts asserts
// that the file exists before it uses it.
const char* const kFonts[] = {"NimbusSans-Regular", "URWBookman-Light", "C059-Italic"};

std::string Pfb(const char* font) { return std::string("/usr/share/fonts/X11/Type1/") + font + ".pfb"; }

// The resources of a MacBinary file as fontTools lists them (without the
// "FILE" line).
std::string Resources(const std::string& path) {
  // The list is written beside the file it describes. For a prepared file that is the private temp
  // folder, so the list has to be removed below or the later checks that TempFiles() is empty
  // would fail.
  std::string out = path + ".list";
  EXPECT_EQ(RunTool({"/usr/bin/python3", std::string(KORVANE_SOURCE_DIR) +
                                             "/tests/converter/formats/macres_list.py", path},
                    {}, out),
            0);
  std::vector<uint8> b = ReadAll(out);
  unlink(out.c_str());
  std::string text(b.begin(), b.end());
  // The first line names the file and so differs between two files with equal resources; cutting
  // it makes the lists comparable. Without any line break, find gives npos, npos + 1 wraps to 0
  // and the whole text is kept.
  return text.substr(text.find('\n') + 1);
}

// Gives the font program as readable text, so that two PFB files can be compared by what they
// contain and not byte by byte. The helper file is removed again after reading.
std::string Disasm(const std::string& pfb) {
  std::string out = pfb + ".dis";
  EXPECT_EQ(RunTool({"t1disasm", pfb}, {}, out), 0);
  std::vector<uint8> b = ReadAll(out);
  unlink(out.c_str());
  return std::string(b.begin(), b.end());
}

class PrepareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name into this array, so it has to be a writable copy and not a
    // string literal.
    char pattern[] = "/tmp/prepare_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    // The tests count the files in the private temp folder, which lies outside dir_; anything left
    // there by an earlier test would make those counts wrong.
    ClearPrivateTempFolder();
  }
  void TearDown() override {
    // The log may be open in dir_, so it is stopped before the folder is deleted.
    g_converterLog.Stop();
    RemoveTree(dir_);
  }
  std::string P(const std::string& n) const { return dir_ + "/" + n; }
  // Gives the tests access to the hooks of macprepare. MacVolumeStandIn sets the `volumes` member
  // to put its own volume look-up in place.
  ScopedEngineHooks<macprepare::HOOKS> volumes{macprepare::Hooks()};

  // Logging on into this test's folder.
  void StartLog() {
    // The folder is set before the start so that the log is created in dir_, where LogLines looks
    // for it. MacVolumeStandIn calls this several times and then indexes the lines from 0, so it
    // relies on each start beginning an empty log.
    g_converterLog.SetFolder(dir_);
    g_converterLog.Start();
  }
  // The log's texts after the time stamps.
  std::vector<std::string> LogLines() const {
    std::vector<uint8> b = ReadAll(dir_ + "/Pelmarond.log");
    std::string text(b.begin(), b.end());
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
      // getline splits at the line feed only, so the carriage return of a CR LF line end is still
      // there and would spoil the comparison.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // The time stamp takes the first 19 characters. A line with nothing after the stamp is left
      // out of the result, which matters to tests that address lines by index.
      if (line.size() > 19) lines.push_back(line.substr(19));
    }
    return lines;
  }
  static std::vector<std::string> TempFiles() { return FilesIn(PrivateTempFolder()); }

  std::string dir_;
};

// t1mac's own MacBinary output is the reference. Each other container of the same font is prepared
// and must give the same type, creator and resources, and then the same font program once it is
// turned back into a PFB.
TEST_F(PrepareTest, EveryFormOfRealPrinterFonts) {
  for (const char* font : kFonts) {
    SCOPED_TRACE(font);
    ASSERT_TRUE(Exists(Pfb(font)));
    std::string ref = P(std::string(font) + ".bin");
    ASSERT_EQ(RunTool({"t1mac", "--macbinary", Pfb(font), ref}), 0);
    MACBIN refBin = ParseMacBinary(ReadAll(ref));
    ASSERT_TRUE(refBin.ok);
    std::string refResources = Resources(ref);
    ASSERT_NE(refResources.find("504f5354 501"), std::string::npos);  // 'POST'

    std::string out;
    // The start value 7 is neither 0 nor 1, so the check below fails if the call leaves `more`
    // untouched.
    int more = 7;
    // A file that is MacBinary already needs no conversion: the result is 0, the path handed back
    // is the source itself and no temporary file appears. The caller must therefore not delete the
    // path after a result of 0.
    EXPECT_EQ(PrepareMacBinary(ref, 0, &out, &more), 0);
    EXPECT_EQ(out, ref);
    EXPECT_EQ(more, 0);
    EXPECT_TRUE(TempFiles().empty());

    // The other forms, each in a folder of its own.
    struct FORM {
      const char* label;
      std::vector<std::string> t1macArgs;  // output file relative to the folder
      const char* output;
      // The path handed to PrepareMacBinary. For the two AppleDouble forms it is the data file
      // "font", not the companion that t1mac wrote, so the companion has to be found from the data
      // file's name.
      const char* probed;
      // Set where t1mac is told to write the companion; the test then adds the empty data file
      // that belongs to it.
      bool emptyDataFile;
    } forms[] = {
        {"single", {"--applesingle"}, "font.as", "font.as", false},
        {"double", {"--appledouble"}, "%font", "font", true},
        {"sidecar", {"--appledouble"}, "._font", "font", true},
        {"binhex", {"--binhex"}, "font.hqx", "font.hqx", false},
    };
    for (const FORM& f : forms) {
      SCOPED_TRACE(f.label);
      std::string d = P(std::string(font) + "_" + f.label);
      // Both AppleDouble forms use a data file called "font". Separate folders keep "%font" and
      // "._font" from being seen together, which would leave open which of them was read.
      mkdir(d.c_str(), 0700);
      std::vector<std::string> args = {"t1mac"};
      args.insert(args.end(), f.t1macArgs.begin(), f.t1macArgs.end());
      args.push_back(Pfb(font));
      args.push_back(d + "/" + f.output);
      ASSERT_EQ(RunTool(args), 0);
      if (f.emptyDataFile) WriteAll(d + "/font", {});
      std::string prepared;
      // A result of 1 means that a new file was made and that the caller now owns it. The ASSERT
      // stops the test here because the checks below read that file.
      ASSERT_EQ(PrepareMacBinary(d + "/" + f.probed, 0, &prepared, &more), 1);
      // rfind with start position 0 can match only at the beginning, so this is a prefix test. The
      // prefix is the same for all forms, not just for BinHex.
      EXPECT_EQ(prepared.rfind(PrivateTempFolder() + "/plm_hqx_", 0), 0u) << prepared;
      MACBIN got = ParseMacBinary(ReadAll(prepared));
      ASSERT_TRUE(got.ok);
      EXPECT_EQ(got.type, refBin.type);
      EXPECT_EQ(got.creator, refBin.creator);
      // The companion "._name" of a volume gives the file's own name.
      EXPECT_EQ(got.name, std::string(f.label) == "sidecar" ? std::string("font") : refBin.name);
      // A printer font keeps its program in the 'POST' resources, so no form may bring bytes into
      // the data fork.
      EXPECT_TRUE(got.data.empty());
      EXPECT_EQ(Resources(prepared), refResources);
      // Back to a PFB whose program equals the source's.
      std::string back = d + "/back.pfb";
      // Equal resource lists show that the bytes agree; the way back through t1unmac also shows
      // that another program can read the prepared file as a font.
      ASSERT_EQ(RunTool({"t1unmac", "--pfb", prepared, back}), 0);
      EXPECT_EQ(Disasm(back), Disasm(Pfb(font)));
      // The prepared file is deleted first, so that the next check sees only what PrepareMacBinary
      // itself might have left behind.
      unlink(prepared.c_str());
      EXPECT_TRUE(TempFiles().empty());
    }
  }
}

// The BinHex text of a small file, stored under `name`.
std::string HqxText(const std::string& folder, const std::string& name, uint8 fill) {
  std::string bin = folder + "/src.bin";
  // Both the length and the content of the data fork depend on `fill`: 0 gives 100 bytes of 0, 1
  // gives 101 bytes of 1, 2 gives 102 bytes of 2. BinHexSections uses this to tell which section
  // was decoded.
  MakeMacBinary(bin, "X", MacType("FFIL"), MacType("DMOV"), 0,
                std::vector<uint8>(size_t(100 + fill), fill), {fill, 1, 2});
  std::string hqx = folder + "/src.hqx";
  int fd = open(hqx.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // The encoder gets `name` in place of the "X" stored in the MacBinary file, and the extension of
  // the prepared file is later expected to come from this name.
  EXPECT_EQ(EncodeBinHex(bin, BinHexWriteFd, fd, name.c_str()), 0);
  close(fd);
  std::vector<uint8> b = ReadAll(hqx);
  unlink(bin.c_str());
  unlink(hqx.c_str());
  return std::string(b.begin(), b.end());
}

// Three BinHex files are joined with plain text before and between them, and each is fetched by
// its index. The second round damages the middle one to show that its neighbours can still be
// read.
TEST_F(PrepareTest, BinHexSections) {
  std::vector<std::string> parts = {HqxText(dir_, "First.suit", 0), HqxText(dir_, "Second", 1),
                                    HqxText(dir_, "Third.ffil", 2)};
  for (bool damaged : {false, true}) {
    SCOPED_TRACE(damaged ? "second damaged" : "clean");
    std::string second = parts[1];
    // Changing one bit of a character past the middle leaves the start of the section intact, so
    // it is still counted as a section, but its decoding has to fail.
    if (damaged) second[second.size() / 2 + 20] ^= 1;
    std::string joined = "Some mail text\n" + parts[0] + "\n" + second + "more text\n" + parts[2];
    std::string path = P("three.hqx");
    WriteAll(path, std::vector<uint8>(joined.begin(), joined.end()));
    // The temporary file keeps the extension of the name stored in each section. "Second" has
    // none; its comparison below is between two empty strings and always holds.
    const char* exts[] = {".suit", "", ".ffil"};
    for (int section = 0; section < 3; ++section) {
      SCOPED_TRACE(section);
      std::string out = "unchanged";
      int more = 7;
      int result = PrepareMacBinary(path, section, &out, &more);
      // `more` says whether another section follows. It is checked before the damaged case is
      // split off, because a caller needs it to go on to the third section when the second one
      // fails.
      EXPECT_EQ(more, section < 2 ? 1 : 0);
      if (damaged && section == 1) {
        // A section that exists but cannot be decoded gives 0 and an empty path. That differs from
        // an index past the end, which gives 0 and leaves the path alone, so a caller can tell the
        // two apart.
        EXPECT_EQ(result, 0);
        EXPECT_EQ(out, "");
        EXPECT_TRUE(TempFiles().empty());
        continue;
      }
      ASSERT_EQ(result, 1);
      EXPECT_EQ(out.rfind(PrivateTempFolder() + "/plm_hqx_", 0), 0u);
      EXPECT_EQ(out.substr(out.size() - strlen(exts[section])), exts[section]);
      MACBIN m = ParseMacBinary(ReadAll(out));
      ASSERT_TRUE(m.ok);
      EXPECT_EQ(m.data, std::vector<uint8>(size_t(100 + section), uint8(section)));
      // The file just made is the only one in the folder, so the decoder left no helper file of
      // its own. It is deleted next because the following rounds count again.
      EXPECT_EQ(TempFiles().size(), 1u);
      unlink(out.c_str());
    }
    // A section past the end leaves the path as it was.
    std::string out = "unchanged";
    // Sections count from 0, so 3 is the first index past the end. The null pointer shows that
    // `more` may be omitted.
    EXPECT_EQ(PrepareMacBinary(path, 3, &out, nullptr), 0);
    EXPECT_EQ(out, "unchanged");
    EXPECT_TRUE(TempFiles().empty());
  }
}

// Runs five sources through one log: plain text, MacBinary, whole BinHex, cut BinHex and
// AppleSingle. The lines are compared as one list, so an additional, missing or reordered message
// fails the test.
TEST_F(PrepareTest, LogLinesOfEachPath) {
  StartLog();
  std::string text = P("notes.txt");
  WriteAll(text, {'h', 'e', 'l', 'l', 'o'});
  std::string out;
  EXPECT_EQ(PrepareMacBinary(text, 0, &out, nullptr), 0);
  EXPECT_EQ(out, text);

  std::string bin = P("m.bin");
  MakeMacBinary(bin, "M", MacType("FFIL"), MacType("DMOV"), 0, {}, {1});
  EXPECT_EQ(PrepareMacBinary(bin, 0, &out, nullptr), 0);

  std::string hqx = P("one.hqx");
  std::string t = HqxText(dir_, "One", 3);
  WriteAll(hqx, std::vector<uint8>(t.begin(), t.end()));
  EXPECT_EQ(PrepareMacBinary(hqx, 0, &out, nullptr), 1);
  std::string decoded = out;
  unlink(decoded.c_str());

  std::string cut = P("cut.hqx");
  // The first half still holds the start of the section, so the text is recognised as BinHex and
  // the conversion begins; it then fails because the data ends early.
  WriteAll(cut, std::vector<uint8>(t.begin(), t.begin() + ptrdiff_t(t.size() / 2)));
  EXPECT_EQ(PrepareMacBinary(cut, 0, &out, nullptr), 0);

  std::string as = P("font.as");
  ASSERT_EQ(RunTool({"t1mac", "--applesingle", Pfb(kFonts[0]), as}), 0);
  EXPECT_EQ(PrepareMacBinary(as, 0, &out, nullptr), 1);
  // Kept because the last expected log line contains this path, which is known only after the
  // call.
  std::string imported = out;
  unlink(imported.c_str());

  // The texts have to match character for character, with five blocks in the order of the calls
  // above. Each block opens with the request line and the volume check, and the later lines show
  // which way the source took.
  std::vector<std::string> expected = {
      "~ MacBinary is requested for file: " + text,
      "~ Trying to check if it MacDrive file",
      "~ Trying to import other formats",
      "- Importer reported unknown type",
      "- Couldn't detect file format",
      "~ MacBinary is requested for file: " + bin,
      "~ Trying to check if it MacDrive file",
      "~ Trying to import other formats",
      "~ File is MacBinary already",
      "~ MacBinary is requested for file: " + hqx,
      "~ Trying to check if it MacDrive file",
      "~ Trying to import other formats",
      "- Importer reported unknown type",
      "~ Converting .hqx to MacBinary",
      "+ File has been succesfully converted",
      "~ MacBinary is requested for file: " + cut,
      "~ Trying to check if it MacDrive file",
      "~ Trying to import other formats",
      "- Importer reported unknown type",
      "~ Converting .hqx to MacBinary",
      "- HQX decoding error",
      "~ MacBinary is requested for file: " + as,
      "~ Trying to check if it MacDrive file",
      "~ Trying to import other formats",
      "~ Importer reported id: 10",
      "+ File has been successfully converted to: " + imported,
  };
  EXPECT_EQ(LogLines(), expected);
  EXPECT_TRUE(TempFiles().empty());
}

// A volume look-up that answers alike for every path, with fields that a test can change between
// calls. The values differ from those in the test's companion file, so the result shows which
// source was used.
class FAKE_VOLUME : public MAC_VOLUME_LOOKUP {
 public:
  bool GetMacInfo(const std::string&, MAC_VOLUME_INFO* info) override {
    info->type = type;
    info->creator = MacType("ASPF");
    // The high byte, 0x21, is what the test later expects in flagsHigh of the prepared file.
    info->finderFlags = 0x2100;
    info->name = "Volume Font";
    return true;
  }
  int ReadResourceFork(const std::string&, std::vector<uint8>* out) override {
    *out = fork;
    // The bytes are handed out even when `answer` reports a failure, so the code under test has to
    // go by the return value and not by the content of the vector.
    return answer;
  }
  uint32 type = MacType("LWFN");
  std::vector<uint8> fork = {1, 2, 3, 4};
  // 1 means the fork was read, 0 that it was read short, and -1 that it could not be opened.
  int answer = 1;
};

TEST_F(PrepareTest, MacVolumeStandIn) {
  // A suitcase whose resource fork is in "._name".
  std::string suit = P("suitcase.bin.x");
  MakeMacBinary(P("ref.bin"), "R", MacType("FFIL"), MacType("DMOV"), 0, {}, {});
  std::vector<uint8> fi(32, 0);
  // Finder info starts with the file type in bytes 0 to 3 and the creator in bytes 4 to 7; the
  // other 24 bytes stay 0.
  fi[0] = 'F', fi[1] = 'F', fi[2] = 'I', fi[3] = 'L', fi[4] = 'D', fi[5] = 'M', fi[6] = 'O', fi[7] = 'V';
  std::vector<uint8> fork = {9, 8, 7, 6, 5};
  // An AppleDouble header has 26 bytes and each of the two entries 12, so the contents start at
  // offset 50.
  std::vector<uint8> side(26 + 24, 0);
  // Writes the AppleDouble magic number 0x00051607, the version 0x00020000 and the entry count 2,
  // whose low byte is byte 25.
  side[1] = 0x05, side[2] = 0x16, side[3] = 0x07, side[5] = 0x02, side[25] = 2;
  // AppleDouble numbers are big-endian: i = 0 shifts by 24 and stores the highest byte first.
  auto put32 = [&](size_t at, uint32 v) {
    for (int i = 0; i < 4; ++i) side[at + size_t(i)] = uint8(v >> (24 - 8 * i));
  };
  // Each entry is id, offset and length. Id 9 is the Finder info, 32 bytes at 50; id 2 is the
  // resource fork, which follows at 50 + 32 = 82.
  put32(26, 9), put32(30, 50), put32(34, 32);
  put32(38, 2), put32(42, 82), put32(46, uint32(fork.size()));
  side.insert(side.end(), fi.begin(), fi.end());
  side.insert(side.end(), fork.begin(), fork.end());
  WriteAll(suit, {});
  WriteAll(P("._suitcase.bin.x"), side);
  StartLog();
  std::string out;
  ASSERT_EQ(PrepareMacBinary(suit, 0, &out, nullptr), 1);
  MACBIN m = ParseMacBinary(ReadAll(out));
  ASSERT_TRUE(m.ok);
  EXPECT_EQ(m.type, MacType("FFIL"));
  EXPECT_EQ(m.creator, MacType("DMOV"));
  EXPECT_EQ(m.rsrc, fork);
  EXPECT_TRUE(m.data.empty());
  std::vector<std::string> expected = {
      "~ MacBinary is requested for file: " + suit, "~ Trying to check if it MacDrive file",
      "~ Trying to create MacDrive stream", "~ The stream has been created",
      "~ Generating temporary file: " + out, "+ File has been generated"};
  EXPECT_EQ(LogLines(), expected);
  unlink(out.c_str());

  // Another type: logged and passed on to the container detection (here
  // the "%name"-less companion makes it unknown, then no BinHex).
  fi[0] = 'T', fi[1] = 'E', fi[2] = 'X', fi[3] = 1;
  // Overwrites the 32 bytes of Finder info at offset 50 in place, so the entry table and the
  // resource fork remain valid.
  std::copy(fi.begin(), fi.end(), side.begin() + 50);
  WriteAll(P("._suitcase.bin.x"), side);
  StartLog();
  EXPECT_EQ(PrepareMacBinary(suit, 0, &out, nullptr), 0);
  EXPECT_EQ(out, suit);
  std::vector<std::string> lines = LogLines();
  ASSERT_GE(lines.size(), 4u);
  // The type's last byte is 1, which cannot be printed; the log shows it as the four characters
  // \x01.
  EXPECT_EQ(lines[2], "~ File has inappropriate type: TEX\\x01");
  EXPECT_EQ(lines[3], "~ Trying to import other formats");

  // The look-up replaced: an 'LWFN' fork from the volume.
  FAKE_VOLUME volume;
  // The companion on disk still has the type that was refused above, so the success of the next
  // call can come only from this look-up.
  volumes->volumes = &volume;
  ASSERT_EQ(PrepareMacBinary(suit, 0, &out, nullptr), 1);
  m = ParseMacBinary(ReadAll(out));
  EXPECT_EQ(m.type, MacType("LWFN"));
  EXPECT_EQ(m.name, "Volume Font");
  EXPECT_EQ(m.flagsHigh, 0x21);
  EXPECT_EQ(m.rsrc, volume.fork);
  unlink(out.c_str());
  // A stream that cannot be opened, and one read short.
  for (int answer : {-1, 0}) {
    volume.answer = answer;
    StartLog();
    EXPECT_EQ(PrepareMacBinary(suit, 0, &out, nullptr), 0);
    lines = LogLines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[3], answer < 0 ? "- Stream creating failure. Cancelling"
                                   : "~ The stream has been created");
    EXPECT_EQ(lines[4], "~ Trying to import other formats");
  }
  EXPECT_TRUE(TempFiles().empty());
}

}  // namespace
