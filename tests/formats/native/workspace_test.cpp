// Workspace files: the statements written for the open fonts, the native
// files saved beside them, paths as Python string literals (checked with
// python3's ast module), and native files that are not replaced unasked.
#include "formats/native/fileops/workspace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "session/fontlist.h"
#include "formats/native/openstream.h"
#include "model/font.h"
#include "model/strings.h"
#include "platform/messages.h"
#include "native_test_util.h"
#include "tests/support/process.h"
#include "tests/support/system_files.h"

using namespace nativetest;

namespace {

std::string Slurp(const std::string& path) {
  const std::vector<uint8> b = ReadAll(path);
  return std::string(b.begin(), b.end());
}

std::vector<std::string> g_folders;  // removed after each test

// A fresh folder under the test's temporary folder; its name may hold any
// bytes but '/' and NUL.
std::string MakeFolder(const std::string& name) {
  static int counter = 0;
  const std::string path = testing::TempDir() + "kvw_" + std::to_string(::getpid()) + "_" +
                           std::to_string(counter++) + name;
  EXPECT_EQ(::mkdir(path.c_str(), 0755), 0) << path;
  g_folders.push_back(path);
  return path;
}

// A font with a name and a file name, added to the list.
FONT* AddFont(FONTLIST& list, const char* name, const std::string& fileName) {
  FONT* font = new FONT(true);
  SetString(&font->info.font_name, name);
  if (!fileName.empty()) SetString(&font->file_name, fileName.c_str());
  list.AddFont(std::unique_ptr<FONT>(font), fileName.empty() ? nullptr : fileName.c_str());
  return font;
}

std::string FontNameOf(const std::string& path) {
  OPENSTREAM in(path.c_str());
  char name[256] = {};
  return in.PeekFontName(name, sizeof name) ? name : "";
}

// Hooks for the window layer's answers.
workspace::WINDOWPLACE g_place;
int32 g_windowIndex = -1;
std::vector<std::string> g_asked;
bool g_agree = false;

bool PlaceOf(int32 index, workspace::WINDOWPLACE* place) {
  if (index != g_windowIndex) return false;
  *place = g_place;
  return true;
}
bool ConfirmReplace(const char* path) {
  g_asked.push_back(path);
  return g_agree;
}

class Workspace : public testing::Test {
 protected:
  void SetUp() override {
    list.interactive = 0;
    g_windowIndex = -1;
    g_asked.clear();
    g_agree = false;
    workspace::Hooks() = {&PlaceOf, &ConfirmReplace};
  }
  void TearDown() override {
    workspace::Hooks() = {};
    for (const std::string& folder : g_folders) {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    }
    g_folders.clear();
  }
  FONTLIST list;
};

// python3 parses each line of the workspace as an expression and prints,
// for kv.Open, the file-system bytes of its one string constant in hex, and
// for kv.SetFontWindow its numbers; anything else is an error.
std::vector<std::string> ParseWithPython(const std::string& path) {
  static const char* kScript = R"PY(
import ast, os, sys
data = open(sys.argv[1], 'rb').read()
assert data.endswith(b'\r\n') and b'\n' not in data.replace(b'\r\n', b''), 'line ends'
for line in data.split(b'\r\n')[:-1]:
    call = ast.parse(line.decode('ascii'), mode='eval').body
    assert isinstance(call, ast.Call) and not call.keywords
    f = call.func
    assert isinstance(f, ast.Attribute) and isinstance(f.value, ast.Name) and f.value.id == 'kv'
    if f.attr == 'Open':
        (arg,) = call.args
        assert isinstance(arg, ast.Constant) and type(arg.value) is str
        print('open', os.fsencode(arg.value).hex())
    elif f.attr == 'SetFontWindow':
        index, rect, state = call.args
        assert isinstance(rect, ast.Call) and rect.func.id == 'Rect' and not rect.keywords
        values = [ast.literal_eval(index)] + [ast.literal_eval(a) for a in rect.args] + [ast.literal_eval(state)]
        print('window', *values)
    else:
        raise SystemExit('unexpected call ' + f.attr)
)PY";
  const std::string script = testing::TempDir() + "kvw_parse_" + std::to_string(::getpid()) + ".py";
  {
    FILE* f = std::fopen(script.c_str(), "wb");
    std::fputs(kScript, f);
    std::fclose(f);
  }
  // The workspace goes to python3 under a plain name: its own path may hold
  // anything.
  ScratchFile copy("parse.kvw");
  WriteAll(copy.path, ReadAll(path));
  std::vector<std::string> lines;
  const testproc::RESULT run = testproc::Python({script, copy.path}, testproc::STDERR::kMerged);
  std::istringstream text(run.out);
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  EXPECT_EQ(run.status, 0) << (lines.empty() ? "" : lines.back());
  std::remove(script.c_str());
  return lines;
}

std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

TEST(WorkspaceText, NativePathFollowsTheExtension) {
  EXPECT_EQ(workspace::NativePath("/f/a.pfb"), "/f/a.qgf");
  EXPECT_EQ(workspace::NativePath("/f/a.QGF"), "/f/a.QGF");
  EXPECT_EQ(workspace::NativePath("/f/a.b.ttf"), "/f/a.b.qgf");
  // A dot in a folder name is no extension.
  EXPECT_EQ(workspace::NativePath("/f.d/font"), "/f.d/font.qgf");
}

TEST(WorkspaceText, LiteralsEscapeEverythingButPrintableAscii) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"/home/u/a.qgf", "\"/home/u/a.qgf\""},
      {"a\"b\\c'd", "\"a\\\"b\\\\c'd\""},
      {"x\ny\rz\tw\x01\x7f", "\"x\\ny\\rz\\tw\\x01\\x7f\""},
      {"\xc3\xbc\xe2\x82\xac\xf0\x9d\x84\x9e", "\"\\xfc\\u20ac\\U0001d11e\""},
      // Bytes that are not UTF-8 (a lone byte, an overlong form, an encoded
      // surrogate) keep their file-system form.
      {"\xff\xc0\xaf\xed\xa0\x80", "\"\\udcff\\udcc0\\udcaf\\udced\\udca0\\udc80\""},
      // An unfinished sequence at the end.
      {"a\xe2\x82", "\"a\\udce2\\udc82\""},
  };
  for (const auto& c : cases) EXPECT_EQ(workspace::PythonLiteral(c.in), c.out) << c.in;
}

// The paths a workspace opens, read back from the literals written: every
// byte of the path comes back; lines of other forms are skipped.
TEST(WorkspaceText, OpenedPathsReadTheLiteralsBack) {
  const std::vector<std::string> paths = {
      "/home/u/a.qgf", "/q\"u'o\\te\nimport os #/b.qgf", "/x\x01\x7f\xc3\xbc\xe2\x82\xac\xf0\x9d\x84\x9e.qgf",
      "/\xff\xc0\xaf\xed\xa0\x80/c.qgf"};
  std::string text;
  for (const std::string& p : paths)
    text += "kv.Open(" + workspace::PythonLiteral(p) + ")\r\nkv.SetFontWindow(-1,  Rect(1, 2, 3, 4), 0)\r\n";
  text += "import os\r\nkv.Open(\"/bad\\q\")\r\nkv.Open(\"/unended\r\nkv.Open(\"\\udc41\")\r\n";
  EXPECT_EQ(workspace::OpenedPaths(text), paths);
}

TEST_F(Workspace, ListsNativeFilesAndWindowPlaces) {
  const std::string dir = MakeFolder("plain");
  AddFont(list, "AlphaFont", dir + "/a.pfb");
  AddFont(list, "BetaFont", dir + "/b.qgf");
  AddFont(list, "Untitled", "");  // never saved: not listed
  g_windowIndex = 0;
  g_place = {10, 20, 810, 620, workspace::WINDOWPLACE::kMaximised};
  const std::string kvw = dir + "/set.kvw";
  ASSERT_EQ(list.SaveWorkspace(kvw.c_str()), 1);
  EXPECT_EQ(Slurp(kvw), "kv.Open(\"" + dir + "/a.qgf\")\r\n" +
                            "kv.SetFontWindow(-1,  Rect(10, 20, 810, 620), 2)\r\n" + "kv.Open(\"" +
                            dir + "/b.qgf\")\r\n");
  // Each listed font was saved as the native file the script opens.
  EXPECT_EQ(FontNameOf(dir + "/a.qgf"), "AlphaFont");
  EXPECT_EQ(FontNameOf(dir + "/b.qgf"), "BetaFont");
  EXPECT_FALSE(std::ifstream(dir + "/a.pfb").good());  // nothing else written
  EXPECT_TRUE(g_asked.empty());
}

TEST_F(Workspace, PathsAreStringLiteralsThatInjectNothing) {
  // Quotation marks, a backslash, a line feed that would start a new
  // statement, non-ASCII text and a byte that is not UTF-8.
  const std::string dir =
      MakeFolder("q\"u'o\\te\nimport os; os.system('x') #\xc3\xbc\xe2\x82\xac\xff");
  AddFont(list, "OddFont", dir + "/\")\nkv.Close(\".pfb");
  g_windowIndex = 0;
  g_place = {-5, 0, 300, 400, workspace::WINDOWPLACE::kMinimised};
  const std::string kvw = dir + "/odd.kvw";
  ASSERT_EQ(list.SaveWorkspace(kvw.c_str()), 1);
  const std::string native = dir + "/\")\nkv.Close(\".qgf";
  EXPECT_EQ(FontNameOf(native), "OddFont");
  const std::string text = Slurp(kvw);
  for (unsigned char c : text) EXPECT_LT(c, 0x80);
  const std::vector<std::string> parsed = ParseWithPython(kvw);
  const std::vector<std::string> expected = {"open " + Hex(native), "window -1 -5 0 300 400 1"};
  EXPECT_EQ(parsed, expected);
}

TEST_F(Workspace, ANativeFileBesideTheFontIsNotReplacedUnasked) {
  const std::string dir = MakeFolder("keep");
  const std::string pfb = dir + "/c.pfb";
  const std::string qgf = dir + "/c.qgf";
  WriteAll(qgf, {'k', 'e', 'e', 'p'});
  AddFont(list, "GammaFont", pfb);
  const std::string kvw = dir + "/c.kvw";

  // Without a window nobody is asked: the file stays, the font is listed by
  // its own file and the result says not everything was saved.
  EXPECT_EQ(list.SaveWorkspace(kvw.c_str()), 0);
  EXPECT_EQ(Slurp(qgf), "keep");
  EXPECT_TRUE(g_asked.empty());
  EXPECT_EQ(Slurp(kvw), "kv.Open(\"" + pfb + "\")\r\n");

  // Asked and refused: the same.
  list.interactive = 1;
  EXPECT_EQ(list.SaveWorkspace(kvw.c_str()), 0);
  EXPECT_EQ(g_asked, std::vector<std::string>{qgf});
  EXPECT_EQ(Slurp(qgf), "keep");

  // Asked and agreed: replaced.
  g_agree = true;
  EXPECT_EQ(list.SaveWorkspace(kvw.c_str()), 1);
  EXPECT_EQ(FontNameOf(qgf), "GammaFont");
  EXPECT_EQ(Slurp(kvw), "kv.Open(\"" + qgf + "\")\r\n");
  // The interactive flag is the list's again after the save.
  EXPECT_EQ(list.interactive, 1);
}

TEST_F(Workspace, AWorkspaceThatCannotBeWrittenFailsAndLeavesNoFile) {
  const std::string dir = MakeFolder("fail");
  AddFont(list, "DeltaFont", dir + "/d.qgf");
  const std::string kvw = dir + "/missing-folder/d.kvw";
  EXPECT_EQ(list.SaveWorkspace(kvw.c_str()), 0);
  EXPECT_FALSE(std::ifstream(kvw).good());
  // A workspace already there is replaced whole, never left half written.
  const std::string old = dir + "/d.kvw";
  WriteAll(old, {'o', 'l', 'd'});
  ASSERT_EQ(list.SaveWorkspace(old.c_str()), 1);
  EXPECT_EQ(Slurp(old), "kv.Open(\"" + dir + "/d.qgf\")\r\n");
}

// The output panel's lines, as the main frame gets them.
struct OutputFrame : MessageTarget {
  std::vector<std::string> lines;
  MsgResult OnMessage(uint32_t id, WParam, LParam lparam) override {
    if (id == UM_OUTPUTLINE) lines.push_back(reinterpret_cast<const char*>(lparam));
    return 0;
  }
};

TEST_F(Workspace, EditsThatCannotGoBesideTheFontGoBesideTheWorkspace) {
  const std::string fonts = MakeFolder("theirs");
  const std::string mine = MakeFolder("mine");
  // A folder that takes no file (gone since the font was opened), and a
  // native file the user keeps beside the other font.
  const std::string gone = fonts + "/gone/e.pfb";
  const std::string kept = fonts + "/f.qgf";
  WriteAll(kept, {'k', 'e', 'p', 't'});
  AddFont(list, "EpsilonFont", gone)->modified = 1;
  AddFont(list, "ZetaFont", fonts + "/f.ttf")->modified = 1;
  const std::string kvw = mine + "/set.kvw";
  ASSERT_EQ(list.SaveWorkspace(kvw.c_str()), 1);
  EXPECT_EQ(Slurp(kvw), "kv.Open(\"" + mine + "/e.qgf\")\r\n" + "kv.Open(\"" + mine +
                            "/f.qgf\")\r\n");
  EXPECT_EQ(FontNameOf(mine + "/e.qgf"), "EpsilonFont");
  EXPECT_EQ(FontNameOf(mine + "/f.qgf"), "ZetaFont");
  EXPECT_EQ(Slurp(kept), "kept");
  EXPECT_TRUE(g_asked.empty());
}

TEST_F(Workspace, EditsThatCannotBeSavedAnywhereAreReported) {
  const std::string fonts = MakeFolder("theirs2");
  const std::string mine = MakeFolder("mine2");
  WriteAll(fonts + "/g.qgf", {'k'});
  WriteAll(mine + "/g.qgf", {'m'});
  AddFont(list, "EtaFont", fonts + "/g.ttf")->modified = 1;
  OutputFrame frame;
  list.frame = &frame;
  const std::string kvw = mine + "/set.kvw";
  EXPECT_EQ(list.SaveWorkspace(kvw.c_str()), 0);
  list.frame = nullptr;
  EXPECT_EQ(Slurp(mine + "/g.qgf"), "m");
  EXPECT_EQ(Slurp(kvw), "kv.Open(\"" + fonts + "/g.ttf\")\r\n");
  ASSERT_EQ(frame.lines.size(), 1u);
  EXPECT_NE(frame.lines[0].find(fonts + "/g.ttf"), std::string::npos) << frame.lines[0];
  EXPECT_NE(frame.lines[0].find("could not be saved with the workspace"), std::string::npos);
}

}  // namespace
