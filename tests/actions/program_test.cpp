// Transformation program files: reading, writing and the registered list.
#include <gtest/gtest.h>


#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "actions/actions.h"
#include "actions/program.h"
#include "model/font.h"
#include "model/strings.h"
#include "platform/folders.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// Keeps the description that ReadProgram hands to the ProgramLineAdded hook for each action, in
// reading order. The list only grows, so a test that reads several files with one recorder has to
// clear it between reads.
class RECORDER : public CTransform {
 public:
  std::vector<std::string> lines;

 protected:
  void ProgramLineAdded(const std::string& d) override { lines.push_back(d); }
};

// ProgramActions is global and outlives a test, so it is freed both before and after each one.
// Without that, the actions of one test would show up in the Ids() of the next.
class ProgramFiles : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    dir = ScratchDir("korvane_prg");
    fs::create_directories(dir);
    FreeProgram();
  }
  void TearDown() override {
    FreeProgram();
    fs::remove_all(dir);
  }
  // Binary mode keeps "\n" and "\r\n" exactly as the test spells them. The stream is a temporary
  // that closes at the end of its statement, so the whole text is on disk before the path is
  // returned. Writing the same name again replaces the file, which the loops below rely on.
  std::string Write(const std::string& name, const std::string& text) {
    const std::string p = (dir / name).string();
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  static std::vector<int> Ids() {
    std::vector<int> out;
    for (const auto& a : ProgramActions) out.push_back(a->type);
    return out;
  }
};

TEST_F(ProgramFiles, ReadingRules) {
  RECORDER t;
  std::string name = "old";
  // A header line alone is a complete program: the result is 1 and the action list is empty, even
  // without "%%END".
  EXPECT_EQ(t.ReadProgram(Write("h.prg", "%%KORVANE TRANSFORMATION: Only\n"), &name), 1);
  EXPECT_EQ(name, "Only");
  EXPECT_TRUE(Ids().empty());
  // An empty name is accepted and replaces "Only"; the "\r" before the line end does not become
  // part of it.
  EXPECT_EQ(t.ReadProgram(Write("e.prg", "%%KORVANE TRANSFORMATION: \r\n%%END\r\n"), &name), 1);
  EXPECT_EQ(name, "");
  // Ends at 35, at -1, at "%%ENDX", at a line without colon or number.
  const std::pair<const char*, std::vector<int>> cases[] = {
      {"0 : 1 2 0\n35 : 1\n2 : 1 1 0\n", {0}},
      {"0 : 1 2 0\n-1 : 1\n2 : 1 1 0\n", {0}},
      {"0 : 1 2 0\n%%ENDX\n2 : 1 1 0\n", {0}},
      {"0 : 1 2 0\nno colon here\n2 : 1 1 0\n", {0}},
      {"0 : 1 2 0\n x: 1\n2 : 1 1 0\n", {0}},
      {"   3 : 30 0 0 0 0\n18:600 1 0\n6 : \n", {3, 18, 6}},
  };
  // Each pass reads over the program left by the previous one, so matching Ids() also shows that
  // ReadProgram replaces the list instead of adding to it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    t.lines.clear();
    EXPECT_EQ(t.ReadProgram(Write("c.prg", std::string("%%KORVANE TRANSFORMATION: C\n") + c.first), &name), 1);
    EXPECT_EQ(Ids(), c.second);
    // The hook runs once per action kept, and not for the line that ends the reading.
    EXPECT_EQ(t.lines.size(), c.second.size());
  }
  // No blanks around the colon: the text starts right after it.
  EXPECT_EQ(ProgramActions[1]->FormatParameters(), "600 1 0");
  // This is "3 : 30 0 0 0 0" from the last case. The degree sign is the single byte 0xB0, and the
  // blank after it ends the hex escape, which would otherwise take in the "C" as another digit.
  EXPECT_EQ(t.lines[0], "Rotate (30.00\xB0 CCW) Z");
  // A failed header check keeps the program and the name.
  for (const char* bad : {"%%korvane TRANSFORMATION: X\n0 : 1 1 0\n", "%%KORVANE TRANSFORMATION:X\n", ""}) {
    // Set on every pass, because the earlier reads left "C" here and a kept name has to be told
    // apart from a newly read one.
    name = "kept";
    EXPECT_EQ(t.ReadProgram(Write("bad.prg", bad), &name), 0);
    EXPECT_EQ(name, "kept");
    EXPECT_EQ(Ids(), (std::vector<int>{3, 18, 6}));
  }
  EXPECT_EQ(t.ReadProgram((dir / "missing.prg").string(), &name), 0);
  // A line is read up to 510 characters; the rest of it is dropped.
  std::string longName(600, 'n');
  EXPECT_EQ(CTransform::ReadProgramName(Write("l.prg", "%%KORVANE TRANSFORMATION: " + longName + "\n0 : 5 6 0\n"),
                                        &name),
            1);
  // The header text up to and including the blank after the colon takes 26 characters, so 484 of
  // the 600 letters fit.
  EXPECT_EQ(name.size(), 510u - 26u);
  EXPECT_EQ(t.ReadProgram((dir / "l.prg").string(), &name), 1);
  // The 116 characters past the limit are skipped and not taken as a line of their own. Such a
  // line has no colon and would have ended the program before action 0.
  EXPECT_EQ(Ids(), (std::vector<int>{0}));
}

TEST_F(ProgramFiles, AllActionsWrittenAndReadBack) {
  // The index is the action id. Each text is already in the form FormatParameters gives, such as
  // "33.00" with both decimals, so the comparison after reading back can be exact.
  const char* texts[kActionCount] = {
      "-12 30 1", "0 1", "1.25 0.75 0 1 1", "33.00 0 3 250 300", "-7.50 1 2", "0031", "", "", "", "",
      "", "", "", "", "0002", "", "", "", "640 2 1", "-10 15 2 1 1 -100 700 1", "", "4 0",
      "35 10 0 1 1", "5 25", "-30 40 7", "-1 2 3", "0.261799 1.047198", "0 500 12 1 3", "12 7", "2 55 1", "",
      "4 1", "", "d -3 1 1", "20"};
  for (int id = 0; id < kActionCount; ++id) {
    std::unique_ptr<ACTION_BASE> a = CreateAction(id, nullptr);
    a->ParseParameters(texts[id]);
    // The list takes ownership. WriteProgram gets only a path and a name and writes what is in
    // this list.
    ProgramActions.push_back(std::move(a));
  }
  const std::string path = (dir / "all.prg").string();
  ASSERT_EQ(CTransform::WriteProgram(path, "Everything"), 1);
  std::ifstream in(path, std::ios::binary);
  std::stringstream raw;
  raw << in.rdbuf();
  const std::string text = raw.str();
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(text.rfind("%%KORVANE TRANSFORMATION: Everything\r\n0 : -12 30 1\r\n1 : 0 1\r\n", 0), 0u);
  // An action without parameters still gets its line, with the blank after the colon.
  EXPECT_NE(text.find("\r\n6 : \r\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 7), "%%END\r\n");
  // Empties the list so that the checks below see only what came from the file.
  FreeProgram();
  RECORDER t;
  std::string name;
  ASSERT_EQ(t.ReadProgram(path, &name), 1);
  EXPECT_EQ(name, "Everything");
  // Has to stop the test on failure, since the loop below indexes the list up to kActionCount.
  ASSERT_EQ(ProgramActions.size(), size_t(kActionCount));
  for (int id = 0; id < kActionCount; ++id) {
    EXPECT_EQ(ProgramActions[id]->type, id);
    EXPECT_EQ(ProgramActions[id]->FormatParameters(), texts[id]) << id;
  }
  // A target that cannot be made gives 0.
  EXPECT_EQ(CTransform::WriteProgram((dir / "no" / "such" / "x.prg").string(), "N"), 0);
}

TEST_F(ProgramFiles, RegisteredListSortedAndChecked) {
  Write("b.prg", "%%KORVANE TRANSFORMATION: Second\n%%END\n");
  Write("a.prg", "%%KORVANE TRANSFORMATION: First\n%%END\n");
  // Left out for the letter case of its header, while d.txt has a good header but the wrong
  // extension.
  Write("c.prg", "%%Korvane Transformation: Wrong case\n");
  Write("d.txt", "%%KORVANE TRANSFORMATION: Not a program file\n");
  const std::vector<REGISTERED_PROGRAM> list = ListProgramsIn(dir.string());
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].name, "First");
  EXPECT_EQ(list[1].name, "Second");
  EXPECT_EQ(list[1].path, (dir / "b.prg").string());
  EXPECT_TRUE(ListProgramsIn((dir / "none").string()).empty());
}

}  // namespace

namespace {

// Hiding goes by file name: the two same.prg files carry different program names, yet only the
// user's is listed. The folders are not merged into one sorted list, or "Shipped" would come
// before "User copy".
TEST_F(ProgramFiles, UserProgramsComeFirstAndHideShippedOnes) {
  const fs::path user = dir / "xdg" / "korvane" / "programs", shipped = dir / "app" / "programs";
  fs::create_directories(user);
  fs::create_directories(shipped);
  std::ofstream(user / "mine.prg") << "%%KORVANE TRANSFORMATION: Mine\n";
  std::ofstream(user / "same.prg") << "%%KORVANE TRANSFORMATION: User copy\n";
  std::ofstream(shipped / "same.prg") << "%%KORVANE TRANSFORMATION: Shipped copy\n";
  std::ofstream(shipped / "a.prg") << "%%KORVANE TRANSFORMATION: Shipped\n";
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  // Copied because the setenv call below may invalidate the pointer from getenv. Afterwards oldXdg
  // is only tested for null.
  const std::string savedXdg = oldXdg ? oldXdg : "";
  const std::string savedProgram = ProgramFolder();
  ::setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);
  SetProgramFolder((dir / "app").string() + "/");
  const std::vector<REGISTERED_PROGRAM> list = ListRegisteredPrograms();
  // A variable that was not set before is removed again, as an empty value would not be the same
  // state for later tests.
  if (oldXdg) ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  else ::unsetenv("XDG_DATA_HOME");
  SetProgramFolder(savedProgram);
  std::vector<std::string> names;
  for (const REGISTERED_PROGRAM& r : list) names.push_back(r.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Mine", "User copy", "Shipped"}));
}

}  // namespace

namespace {

// The names a font written by a run over files gets with a font-name
// suffix.
TEST(ProgramRenaming, SuffixedNames) {
  struct CASE {
    const char* family;
    const char* fontName;
    const char* style;
    const char* weight;
    const char* width;
    uint16 fontStyle;
    int masters;
    const char* wantFamily;
    const char* wantName;
    const char* wantFull;
    const char* wantStyle;
    const char* wantApple;
  };
  const CASE cases[] = {
      // The family taken from the font name, the style from the weight.
      {"", "Abc-Bold", "", "Bold", "medium", 64, 1, "AbcX", "AbcX-Bold", "AbcX Bold", "Bold", "AbcX Bold"},
      // "Regular" in any letter case keeps the names equal to the family.
      {"Sans", "Sans-Regular", "Regular", "Book", "", 64, 1, "SansX", "SansX", "SansX", "Regular", "SansX Regular"},
      {"Sans", "Sans", "rEGULAR", "", "", 64, 1, "SansX", "SansX", "SansX", "rEGULAR", "SansX rEGULAR"},
      // Width, weight and italic make the style; blanks leave the font name.
      {"Big Sans", "", "", "semibold", "condensed", 1, 1, "Big SansX", "BigSansX-condensedsemiboldItalic",
       "Big SansX condensed semibold Italic", "condensed semibold Italic", "Big SansX condensedsemiboldItalic"},
      // Without a "-" the family is the name before "_", else the whole name.
      {"", "Abc_Light", "", "Light", "", 64, 1, "AbcX", "AbcX-Light", "AbcX Light", "Light", "AbcX Light"},
      {"", "", "", "regular", "", 64, 1, "UntitledX", "UntitledX", "UntitledX", nullptr, "UntitledX"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(std::string(c.family) + "/" + c.fontName + "/" + c.style);
    FONT font;
    SetString(&font.info.family_name, c.family);
    SetString(&font.info.font_name, c.fontName);
    SetString(&font.info.style_name, c.style);
    SetString(&font.info.weight, c.weight);
    SetString(&font.info.width, c.width);
    font.info.font_style = c.fontStyle;
    AppendFontNameSuffix(&font, "X");
    // Null and empty fields both become "", so the checks do not tell them apart.
    auto text = [](const std::unique_ptr<char[]>& p) { return p ? std::string(p.get()) : std::string(); };
    EXPECT_EQ(text(font.info.family_name), c.wantFamily);
    EXPECT_EQ(text(font.info.font_name), c.wantName);
    EXPECT_EQ(text(font.info.full_name), c.wantFull);
    // A null wantStyle stands for a style name that is empty or not set.
    EXPECT_EQ(text(font.info.style_name), c.wantStyle ? c.wantStyle : "");
    EXPECT_EQ(text(font.info.apple_name), c.wantApple);
    EXPECT_EQ(text(font.info.menu_name), c.wantFamily);
  }
}

}  // namespace
