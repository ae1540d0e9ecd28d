// Output paths of a conversion: family folders, folders made level by
// level, the File Already Exists answers over a run, names from font data
// kept inside the output folder, and Mac output as MacBinary or BinHex
// (checked with macutils' hexbin and t1utils' t1unmac, t1lint).
#include "converter/engine/outputpaths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "converter/engine/fontitems.h"
#include "converter/engine/readers.h"
#include "converter/formats/fondrecord.h"
#include "converter/formats/macfontfile.h"
#include "converter/formats/metricsfiles.h"
#include "converter/formats/resourcefork.h"
#include "converter/formats/stylemap.h"
#include "converter/formats/tempfiles.h"
#include "tests/converter/engine/convert_test_util.h"
#include "tests/converter/engine/engine_test_util.h"
#include "tests/converter/formats/mactest_util.h"
#include "tests/formats/postscript/oracle_run.h"
#include "tests/support/system_files.h"

using namespace cvt;
using converttest::LOG_CAPTURE;
using converttest::SCRIPTED_ASK;
using enginetest::SETTINGS_KEEP;

namespace {

// Drives PrepareOutputPath, MAC_OUTPUT_FILE and SaveMacType1File against a real temporary folder
// and checks the returned paths, the answers and what is left on disk. The fixture's Prepare sends
// a family, a file name and an extension through one shared run, whose scripted asker gives the
// File Already Exists answers and records the questions. An Overwrite All or Skip All answer lasts
// from call to call, so run_.Start() has to come before a fresh sequence. For BinHex the caller
// writes a MacBinary temporary, which Finish encodes or Discard drops; for MacBinary it writes the
// final path itself. The Mac Type 1 fixture adds a group, a family record and a suitcase to the
// same run.
bool IsDir(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Takes the names that begin with prefix: rfind from position 0 can match at the start alone, so a
// name holding the prefix further on is not listed. The tests use it to see that no temporary
// stays behind.
std::vector<std::string> PrivateTempFiles(const char* prefix) {
  std::vector<std::string> out;
  for (const std::string& f : mactest::FilesIn(PrivateTempFolder()))
    if (f.rfind(prefix, 0) == 0) out.push_back(f);
  return out;
}

// SetUp names out_ but does not make it: tests that need files there call mkdir first, the others
// count on the code under test to make the folder. run_ is given the addresses of trees_ and ask_,
// so it is declared after them and destroyed before them.
class OutputPathsTest : public ::testing::Test {
 protected:
  void SetUp() override { out_ = dir_.File("out") + "/"; }
  // Returns the path whatever the answer was, since PrepareOutputPath fills it in for a skipped
  // file too; the answer itself goes to granted when the caller passes it. An empty family means
  // no family folder.
  std::string Prepare(const std::string& family, const std::string& file, bool ask = true,
                      const char* ext = nullptr, bool* granted = nullptr) {
    std::string path;
    const bool ok = PrepareOutputPath(run_, family, out_, file, &path, ask, ext);
    if (granted) *granted = ok;
    return path;
  }
  SETTINGS_KEEP keep_;
  oracle::TEMPDIR dir_;
  std::string out_;
  CONVERTER_TREES trees_;
  SCRIPTED_ASK ask_;
  CONVERT_RUN run_{&trees_, nullptr, &ask_};
};

TEST(OutputPaths, NamesFromFontDataBecomePlainComponents) {
  struct Case { std::string in, out; };
  // A separator, a NUL or a control character becomes one underscore, so "../x" turns into ".._x",
  // which no longer names a parent folder. The names "." and ".." would still be folders as they
  // stand and are replaced whole, while "..." is an ordinary name and stays. The string with the
  // NUL needs its explicit length of 3, or it would end after the "a".
  const Case cases[] = {
      {"Nimbus Sans", "Nimbus Sans"},
      {"../x", ".._x"},
      {"..", "_"},
      {".", "_"},
      {"...", "..."},
      {"/fonts/a", "_fonts_a"},
      {std::string("a\0b", 3), "a_b"},
      {"tab\there\x7f", "tab_here_"},
      {"caf\xe9", "caf\xe9"},  // cp1252 letters stay
  };
  for (const Case& c : cases) EXPECT_EQ(SafePathComponent(c.in), c.out) << c.in;
}

TEST_F(OutputPathsTest, FamilyFoldersAreShortenedAndStayInside) {
  g_converterSettings.SeparateFolders = 1;
  const std::string longName = "Kovarne Grotesque Condensed ExtraBold";  // 37
  ASSERT_GT(longName.size(), 36u);
  std::string shortName;
  // The expected folder comes from ShortenName itself with the limit of 31, so the loop checks
  // that PrepareOutputPath shortens in the same way. The length and the first letter are checked
  // separately below.
  ShortenName(&shortName, longName, 31, false, false);
  struct Case { std::string family, folder; };
  // The name of 37 characters has to shrink, the one of exactly 31 has to pass unchanged, and the
  // empty one puts the file straight into out_.
  const Case cases[] = {
      {longName, shortName},
      {"Nimbus Sans Narrow Bold Oblique", "Nimbus Sans Narrow Bold Oblique"},  // 31
      {"../x", ".._x"},
      {"..", "_"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.family);
    const std::string path = Prepare(c.family, "f.ttf");
    const std::string want = c.folder.empty() ? out_ : out_ + c.folder + "/";
    EXPECT_EQ(path, want + "f.ttf");
    EXPECT_TRUE(IsDir(want));
    EXPECT_LE(c.folder.size(), 31u);
  }
  EXPECT_EQ(shortName.size(), 31u);
  EXPECT_EQ(shortName[0], 'K');
  // Nothing was made beside the output folder.
  EXPECT_EQ(mactest::FilesIn(dir_.File("")), std::vector<std::string>{"out"});
  // A file name from font data cannot climb out either.
  EXPECT_EQ(Prepare("", "../../evil", true, ".ttf"), out_ + ".._.._evil.ttf");
  // With separate folders off the family name plays no part in the path, not even one that would
  // have needed shortening.
  g_converterSettings.SeparateFolders = 0;
  EXPECT_EQ(Prepare(longName, "f.ttf"), out_ + "f.ttf");
}

TEST_F(OutputPathsTest, MissingFoldersAreMadeLevelByLevel) {
  // None of the three levels exists yet, and mkdir makes one level at a time, so the parents have
  // to be made first.
  out_ = dir_.File("out/a/b/");
  EXPECT_EQ(Prepare("", "f.ttf"), out_ + "f.ttf");
  for (const char* level : {"out", "out/a", "out/a/b"}) EXPECT_TRUE(IsDir(dir_.File(level)));
  // A level that cannot be made is passed over: the path still comes back.
  mactest::WriteAll(dir_.File("blocker"), {1});
  // "blocker" is a plain file, so no folder can be made below it. The path is granted all the
  // same: the answer tells whether an existing file may be replaced, not whether the folder is
  // there, and a caller meets the failure when it opens the file.
  out_ = dir_.File("blocker/c/");
  bool granted = false;
  EXPECT_EQ(Prepare("", "f.ttf", true, nullptr, &granted), out_ + "f.ttf");
  EXPECT_TRUE(granted);
  EXPECT_FALSE(IsDir(out_));
  // Trailing separators are stripped first.
  MakeFolderLevels(dir_.File("m/n//"));
  EXPECT_TRUE(IsDir(dir_.File("m/n")));
}

TEST_F(OutputPathsTest, FileAlreadyExistsAnswersOverARun) {
  mkdir(out_.c_str(), 0755);
  for (const char* f : {"a.ttf", "b.ttf", "c.ttf", "d.ttf"}) mactest::WriteAll(out_ + f, {1});
  struct Step {
    const char* file;
    bool ask;
    int32 answer;  // -1: no question expected
    bool granted;
  };
  // One run: Skip for one file, the next asks again; Overwrite All answers
  // the rest without asking; a new file never asks; ask off never asks.
  const Step run1[] = {
      {"a.ttf", true, kExistsSkip, false},
      {"b.ttf", true, kExistsOverwrite, true},
      {"a.ttf", true, kExistsSkip, false},
      {"c.ttf", true, kExistsOverwriteAll, true},
      {"d.ttf", true, -1, true},
      {"a.ttf", true, -1, true},
      {"new.ttf", true, -1, true},
      {"b.ttf", false, -1, true},
  };
  // A new run asks again; Skip All answers the rest of it.
  const Step run2[] = {
      {"a.ttf", true, kExistsSkipAll, false},
      {"b.ttf", true, -1, false},
      {"new.ttf", true, -1, true},
      {"c.ttf", false, -1, true},
  };
  // Plays one run step by step. No step writes its file, so a.ttf to d.ttf go on existing and
  // new.ttf goes on missing; if granting a path made the file, Skip All would refuse new.ttf in
  // the second run.
  auto play = [&](const Step* steps, size_t n) {
    // Forgets the answer for all files. Without it the Overwrite All of the first run would still
    // hold and the second run's first step would ask nothing.
    run_.Start();
    for (size_t i = 0; i < n; ++i) {
      const Step& s = steps[i];
      SCOPED_TRACE(s.file);
      // Cleared for each step, so the count below is 1 or 0 for this step alone and shows whether
      // the question came up.
      ask_.asked.clear();
      if (s.answer >= 0) ask_.answers = {s.answer};
      bool granted = false;
      EXPECT_EQ(Prepare("", s.file, s.ask, nullptr, &granted), out_ + s.file);
      EXPECT_EQ(granted, s.granted);
      EXPECT_EQ(ask_.asked.size(), s.answer >= 0 ? 1u : 0u);
      // EXPECT_EQ does not stop the test, so the list is checked again before its first entry is
      // read.
      if (s.answer >= 0 && !ask_.asked.empty()) {
        EXPECT_EQ(ask_.asked[0], out_ + s.file);
      }
    }
  };
  play(run1, std::size(run1));
  // Its last step shows that ask off goes before Skip All: c.ttf exists and is still granted.
  play(run2, std::size(run2));
}

TEST_F(OutputPathsTest, SaveAsGivesTheChosenPath) {
  mkdir(out_.c_str(), 0755);
  mactest::WriteAll(out_ + "a.ttf", {1});
  ask_.answers = {kExistsSaveAs};
  ask_.saveAsPath = dir_.File("elsewhere.ttf");
  bool granted = false;
  // The chosen path replaces the whole output path, folder included, so it may lie outside out_.
  EXPECT_EQ(Prepare("", "a.ttf", true, nullptr, &granted), dir_.File("elsewhere.ttf"));
  EXPECT_TRUE(granted);
  // Save As with no path chosen writes nothing.
  ask_.answers = {kExistsSaveAs};
  ask_.saveAsPath.clear();
  // granted is still true from the Save As before, so the false below has to come from this call.
  Prepare("", "a.ttf", true, nullptr, &granted);
  EXPECT_FALSE(granted);
  // Nobody to ask: the existing file is kept.
  CONVERT_RUN alone(&trees_, nullptr, nullptr);
  std::string path;
  EXPECT_FALSE(PrepareOutputPath(alone, "", out_, "a.ttf", &path, true, nullptr));
}

TEST_F(OutputPathsTest, BinHexOutputLeavesOnlyTheHqxFile) {
  g_converterSettings.MacOutputFormat = 1;
  LOG_CAPTURE log(dir_.File("log"));
  // 0x90 is the byte BinHex uses to mark a repeat, so a fork made of it has to be escaped
  // correctly to come back. With 700 of them the run is also longer than a one-byte repeat count
  // can hold.
  const std::vector<uint8> data = {1, 2, 3}, rsrc(700, 0x90);
  const std::string path = Prepare("", "Suitcase", true, MacOutputExtension(g_converterSettings));
  EXPECT_EQ(path, out_ + "Suitcase.hqx");
  std::string temp;
  {
    MAC_OUTPUT_FILE output(g_converterSettings, path, true);
    ASSERT_TRUE(output.Ready());
    // Kept outside the block because the log line with this name is checked after output is gone.
    temp = output.MacBinaryPath();
    EXPECT_EQ(temp.rfind(PrivateTempFolder() + "/plm_bin_", 0), 0u) << temp;
    mactest::MakeMacBinary(temp, "Suitcase", MacType("FFIL"), MacType("DMOV"), 0x2000, data,
                           rsrc);
    ASSERT_TRUE(output.Finish());
  }
  EXPECT_EQ(mactest::FilesIn(out_), std::vector<std::string>{"Suitcase.hqx"});
  EXPECT_TRUE(PrivateTempFiles("plm_bin_").empty());
  EXPECT_TRUE(log.Has("hqx encoding..."));
  EXPECT_TRUE(log.Has("+ Removing temp suitcase file: " + temp));
  const std::string hx = dir_.File("hexbin");
  mkdir(hx.c_str(), 0700);
  // The encoded file is decoded by an independent tool, run in its own folder because it names its
  // output files itself; both forks must come back byte for byte.
  ASSERT_EQ(mactest::RunTool({sysfiles::kHexbin, "-3", path}, hx), 0);
  EXPECT_EQ(mactest::ReadAll(hx + "/Suitcase.data"), data);
  EXPECT_EQ(mactest::ReadAll(hx + "/Suitcase.rsrc"), rsrc);
  const std::vector<uint8> info = mactest::ReadAll(hx + "/Suitcase.info");
  ASSERT_GE(info.size(), 128u);
  // The info file is a MacBinary header of 128 bytes, with the four-byte file type at offset 65.
  EXPECT_EQ(mactest::Be32(&info[65]), MacType("FFIL"));

  // A suitcase that got no font is dropped: no BinHex file, no temporary.
  {
    MAC_OUTPUT_FILE output(g_converterSettings, out_ + "Empty.hqx", true);
    mactest::MakeMacBinary(output.MacBinaryPath(), "Empty", MacType("FFIL"), MacType("DMOV"),
                           0, {}, {});
    output.Discard();
  }
  EXPECT_EQ(mactest::FilesIn(out_), std::vector<std::string>{"Suitcase.hqx"});
  EXPECT_TRUE(PrivateTempFiles("plm_bin_").empty());
  // An encoding that fails leaves the old BinHex file as it was.
  const std::vector<uint8> before = mactest::ReadAll(path);
  {
    MAC_OUTPUT_FILE output(g_converterSettings, path, true);
    // path already holds the good BinHex file from the first block. Without its MacBinary source
    // Finish has to fail, and it must do so without having emptied or replaced that file.
    unlink(output.MacBinaryPath().c_str());  // nothing to encode
    EXPECT_FALSE(output.Finish());
  }
  EXPECT_EQ(mactest::ReadAll(path), before);
  EXPECT_EQ(mactest::FilesIn(out_), std::vector<std::string>{"Suitcase.hqx"});
}

TEST_F(OutputPathsTest, MacBinaryOutputIsWrittenInPlace) {
  g_converterSettings.MacOutputFormat = 0;
  const std::string path = Prepare("", "Suitcase", true, MacOutputExtension(g_converterSettings));
  EXPECT_EQ(path, out_ + "Suitcase.bin");
  MAC_OUTPUT_FILE output(g_converterSettings, path, true);
  // MacBinary needs no encoding, so the caller writes straight to the final path and no temporary
  // is used.
  EXPECT_EQ(output.MacBinaryPath(), path);
  // Finish reports whether the file is there. A false here does not end the object: once the file
  // is written, the second call succeeds.
  EXPECT_FALSE(output.Finish());  // not written yet
  mactest::MakeMacBinary(path, "Suitcase", MacType("FFIL"), MacType("DMOV"), 0, {}, {1});
  EXPECT_TRUE(output.Finish());
  EXPECT_EQ(mactest::FilesIn(out_), std::vector<std::string>{"Suitcase.bin"});
}

// Adds what SaveMacType1File needs: a suitcase group, a family record with one named style and a
// suitcase object. family_ is built on map_, so map_ is declared before it.
class SaveMacType1FileTest : public OutputPathsTest {
 protected:
  void SetUp() override {
    OutputPathsTest::SetUp();
    enginetest::LoadAll();
    group_.kind = kItemSuitcaseGroup;
    group_.names[kNameFamily] = "Nimbus Sans";
    group_.familyFlags = kFondIgnoreFractEnable;
    group_.styleClass = 95;
    family_.styleMap = std::make_unique<FOND_STYLE_MAP>("Nimbus Sans");
    family_.styleMap->SetName(0, "NimbusSans-Regular", false);
    family_.styleMap->Build();
    family_.styleMap->ListNames();
  }
  std::unique_ptr<FONT> Font() {
    return ReadPCType1(sysfiles::Urw("NimbusSans-Regular", sysfiles::URW::kPfb));
  }
  DEST_FONT_ITEM group_;
  RESOURCE_MAP map_;
  FOND_RECORD family_{300, nullptr, &map_};
  MAC_FONT_FILE suitcase_;
  int16 next_ = 128;
};

TEST_F(SaveMacType1FileTest, PrinterFontFileAsMacBinaryAndBinHex) {
  g_converterSettings.UseATM = 0;
  for (int32 format : {0, 1}) {
    SCOPED_TRACE(format);
    g_converterSettings.MacOutputFormat = format;
    // Removes the previous format's output, so the listing below shows this round's file alone and
    // no File Already Exists question comes up.
    mactest::RemoveTree(out_);
    // A fresh record for each format, so the widths, box and association found below were entered
    // by this save and not by the round before.
    FOND_RECORD family(300, nullptr, &map_);
    family.styleMap = std::make_unique<FOND_STYLE_MAP>("Nimbus Sans");
    std::unique_ptr<FONT> font = Font();
    ASSERT_NE(font, nullptr);
    std::string reason;
    ASSERT_EQ(SaveMacType1File(run_, group_, font.get(), out_, "NimbuSan", &family, &suitcase_,
                               0, true, &next_, &reason),
              kMacSaveWritten)
        << reason;
    const std::string name = format ? "NimbuSan.hqx" : "NimbuSan.bin";
    EXPECT_EQ(mactest::FilesIn(out_), std::vector<std::string>{name});
    EXPECT_TRUE(PrivateTempFiles("plm_bin_").empty());
    std::string bin = out_ + name;
    if (format) {
      const std::string hx = dir_.File("hx");
      mactest::RemoveTree(hx);
      mkdir(hx.c_str(), 0700);
      ASSERT_EQ(mactest::RunTool({sysfiles::kHexbin, bin}, hx), 0);
      // hexbin chooses the output name, so the folder's one file is taken; at() throws if there is
      // none.
      bin = hx + "/" + mactest::FilesIn(hx).at(0);
    }
    const std::string pfb = dir_.File("back.pfb");
    // Round trip: the printer font file is turned back into a PFB, which t1lint must then accept.
    ASSERT_EQ(oracle::Run({sysfiles::kT1Unmac, "--macbinary", bin, pfb}).status, 0);
    const auto lint = oracle::Run({sysfiles::kT1Lint, pfb});
    EXPECT_EQ(lint.status, 0) << lint.out;
    // The family record took the style's widths, box and leading.
    const FOND_WIDTHS* widths = family.FindWidths(0);
    ASSERT_NE(widths, nullptr);
    // Widths are stored from firstChar on, so with a firstChar of 32 the 'A' is entry 33. The
    // assertion keeps the index below inside the table.
    ASSERT_GT(widths->widths.size(), size_t('A' - family.header.firstChar));
    // Nimbus Sans 'A' is 667 thousandths wide.
    EXPECT_EQ(widths->widths[size_t('A' - family.header.firstChar)], To412(667));
    EXPECT_NE(family.FindBox(0), nullptr);
    EXPECT_FALSE(family.associations.empty());  // its strike placeholder
  }
}

TEST_F(SaveMacType1FileTest, SkippedFailedAndMultipleMaster) {
  g_converterSettings.MacOutputFormat = 0;
  g_converterSettings.UseATM = 0;
  std::unique_ptr<FONT> font = Font();
  ASSERT_NE(font, nullptr);
  // Skip: nothing written, nothing entered in the family.
  mkdir(out_.c_str(), 0755);
  mactest::WriteAll(out_ + "NimbuSan.bin", {7});
  ask_.answers = {kExistsSkip};
  EXPECT_EQ(SaveMacType1File(run_, group_, font.get(), out_, "NimbuSan", &family_, &suitcase_,
                             0, true, &next_, nullptr),
            kMacSaveSkipped);
  EXPECT_EQ(mactest::ReadAll(out_ + "NimbuSan.bin"), std::vector<uint8>{7});
  EXPECT_TRUE(family_.associations.empty());
  EXPECT_EQ(family_.FindWidths(0), nullptr);
  // A folder in the way: the write fails and says so.
  mkdir((out_ + "Dir.bin").c_str(), 0755);
  ask_.answers = {kExistsOverwrite};
  std::string reason;
  EXPECT_EQ(SaveMacType1File(run_, group_, font.get(), out_, "Dir", &family_, &suitcase_, 0,
                             true, &next_, &reason),
            kMacSaveFailed);
  EXPECT_FALSE(reason.empty());
  // A multiple-master group goes to the multiple-master output with the
  // group's flags and its class without bit 0x0002.
  group_.multipleMaster = true;
  group_.styleClass = 0x0007;
  reason.clear();
  // run_.writeMacMM is not set yet, so there is no multiple-master output to hand the font to, and
  // the save fails with a reason.
  EXPECT_EQ(SaveMacType1File(run_, group_, font.get(), out_, "MM1", &family_, &suitcase_, 1,
                             true, &next_, &reason),
            kMacSaveFailed);
  EXPECT_NE(reason.find("multiple-master"), std::string::npos) << reason;
  std::vector<std::string> calls;
  // Stands in for the multiple-master output: it notes its arguments and returns 0 for success. A
  // " ?" is added when the font or suitcase is not the one passed in, which makes the comparison
  // below fail.
  run_.writeMacMM = [&](FONT* f, const std::string& lwfn, MAC_FONT_FILE* s, int16 style,
                        uint16 flags, int16 fontClass) {
    calls.push_back(lwfn + " " + std::to_string(style) + " " + std::to_string(flags) + " " +
                    std::to_string(fontClass) + (f == font.get() && s == &suitcase_ ? "" : " ?"));
    return 0;
  };
  EXPECT_EQ(SaveMacType1File(run_, group_, font.get(), out_, "MM2", &family_, &suitcase_, 1,
                             true, &next_, nullptr),
            kMacSaveWritten);
  // Style 1, then the group's flags as 4096, then the class: 0x0007 without bit 0x0002 is 5.
  EXPECT_EQ(calls, std::vector<std::string>{out_ + "MM2.bin 1 4096 5"});
  EXPECT_EQ(family_.FindWidths(1), nullptr);  // the multiple-master output's own
}

}  // namespace
