// The editor's feature compiling beside afdko's makeotfexe: for every
// fixture feature file, a small Type 1 font written by our Type 1 writer is
// built into an OpenType font by makeotfexe, and the same font opened by the
// editor with the feature file beside it is generated as TrueType. HarfBuzz
// shapes the fixture's table of strings in both fonts to the same glyphs,
// clusters, advances and offsets, and to the glyphs the table expects.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "formats/native/fileops/fontfile.h"
#include "session/fontlist.h"
#include "formats/postscript/t1writer.h"
#include "formats/truetype/ttexport.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/guides.h"
#include "model/otdata.h"
#include "platform/folders.h"
// The program's feature compiler, registered by the test main.
#include "scripting/host/feacompiler.h"
#include "tests/formats/truetype/ttexport_support.h"
#include "tests/support/scoped_engine_hooks.h"

namespace {

namespace fs = std::filesystem;
using namespace ttexporttest;

const fs::path kData = fs::path(KORVANE_SOURCE_DIR) / "tests/data/opentype/differential";

// Every glyph the fixtures name, each of its own width so that positions
// tell glyphs apart. Unicode values come from the names, in makeotfexe's
// font as in the editor's.
const char* const kGlyphs[] = {"A",     "V",     "T",     "W",      "a",        "b",    "c",
                               "d",     "e",     "f",     "i",      "l",        "o",    "s",
                               "t",     "one",   "two",   "period", "acutecomb", "ae",  "dotlessi",
                               "a.sc",  "b.sc",  "c.sc",  "d.sc",   "e.sc",     "a.alt", "fi",
                               "fl",    "f_f_i", "t.alt", "s.alt",  "f.alt"};

void WriteType1Fixture(const fs::path& pfa) {
  FONT font(true);
  font.info.upm = 1000;
  SetString(&font.info.font_name, "KvDiff-Regular");
  SetString(&font.info.full_name, "KvDiff Regular");
  SetString(&font.info.family_name, "KvDiff");
  fonttest::Put(font, RectGlyph(".notdef", {}, 500));
  fonttest::Put(font, Glyph("space", {}, 250));
  int16 width = 400;
  for (const char* name : kGlyphs) {
    fonttest::Put(font, RectGlyph(name, {}, width));
    width = int16(width + 10);
  }
  T1ESTREAM w(pfa.c_str(), true);
  ASSERT_EQ(w.WriteSingleMasterFont(&font, 0, nullptr, nullptr), 1) << w.error;
}

// The words after "# KEY:" in the fixture.
std::vector<std::string> Header(const fs::path& fea, const std::string& key) {
  std::ifstream in(fea);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("# " + key + ":", 0) != 0) continue;
    std::istringstream words(line.substr(key.size() + 3));
    for (std::string w; words >> w;) out.push_back(w);
  }
  return out;
}

std::vector<std::string>& CompilerLines() {
  static std::vector<std::string> lines;
  return lines;
}

class FeatureDifferential : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    tables.Options().exportSettings.T1Unicode = 1;
    savedProgramFolder = ProgramFolder();
    const char* xdg = std::getenv("XDG_DATA_HOME");
    savedXdg = xdg ? xdg : "";
    CompilerLines().clear();
    exportHooks->outputLine = [](const char* line) {
      CompilerLines().push_back(line);
      return true;
    };
  }
  void TearDown() override {
    SetProgramFolder(savedProgramFolder);
    if (savedXdg.empty())
      unsetenv("XDG_DATA_HOME");
    else
      setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  }

  fonttest::Tables tables;
  std::string savedProgramFolder, savedXdg;
  ScopedEngineHooks<TT_EXPORT::HOOKS> exportHooks{TT_EXPORT::Hooks()};
};

TEST_P(FeatureDifferential, ShapesAsMakeotfexeBuilds) {
  const std::string name = GetParam();
  const fs::path fixture = kData / (name + ".fea");
  const fs::path dir = ttftest::TempPath("feadiff_" + name);
  fs::remove_all(dir);
  const fs::path theirs = dir / "makeotf", ours = dir / "editor", program = dir / "program",
                 xdg = dir / "xdg";
  for (const fs::path& d : {theirs, ours, program, xdg / "korvane" / "features"})
    fs::create_directories(d);
  WriteType1Fixture(ours / "KvDiff.pfa");
  fs::copy_file(ours / "KvDiff.pfa", theirs / "KvDiff.pfa");
  fs::copy_file(fixture, ours / "KvDiff.fea");
  fs::copy_file(fixture, theirs / "KvDiff.fea");
  // The included files: for the editor in its two include folders, for
  // makeotfexe beside its feature file, where it looks for them.
  for (const auto& [from, to] : {std::pair{kData / "folder1", program},
                                 std::pair{kData / "folder2", xdg / "korvane" / "features"}})
    for (const auto& entry : fs::directory_iterator(from)) {
      fs::copy_file(entry.path(), to / entry.path().filename());
      fs::copy_file(entry.path(), theirs / entry.path().filename());
    }

  const fs::path otf = theirs / "KvDiff.otf";
  std::string made;
  ASSERT_EQ(ttftest::RunProgram({sysfiles::kMakeOtfExe, "-f", (theirs / "KvDiff.pfa").string(),
                                 "-ff", (theirs / "KvDiff.fea").string(), "-o", otf.string()},
                                &made),
            0)
      << made;

  SetProgramFolder(program.string());
  setenv("XDG_DATA_HOME", xdg.c_str(), 1);
  FONTLIST list;
  list.interactive = 0;
  ASSERT_EQ(list.OpenFont((ours / "KvDiff.pfa").c_str(), nullptr), kOpenOK) << list.lastMessage;
  FONT* font = list.CurrentFont();
  ASSERT_TRUE(font);
  ASSERT_TRUE(font->otData);  // the feature file beside the font
  // GDEF comes from the glyph classes, which the user sets in the editor.
  for (const std::string& mark : Header(fixture, "marks")) {
    int32 index = -1;
    ASSERT_TRUE(font->FindGlyph(mark.c_str(), &index, false)) << mark;
    GLYPH* g = font->GetGlyph(index);
    if (!g->anchors) g->anchors = std::make_unique<ANCHORDATA>();
    g->anchors->type = 3;
  }
  const fs::path ttf = ours / "KvDiff.ttf";
  ASSERT_EQ(list.GenerateFont(list.current, ttf.c_str(), 0, -1), kWriteOK);
  std::string lines;
  for (const std::string& l : CompilerLines()) lines += l;
  EXPECT_EQ(lines.find("[ERROR]"), std::string::npos) << lines;
  EXPECT_EQ(lines.find("[FATAL]"), std::string::npos) << lines;

  std::string report;
  EXPECT_EQ(Sanitize(ttf, &report), 0) << report;
  report.clear();
  EXPECT_EQ(ttftest::RunProgram({sysfiles::kPython,
                                 std::string(KORVANE_SOURCE_DIR) +
                                     "/tests/data/opentype/fea_differential.py",
                                 fixture.string(), otf.string(), ttf.string()},
                                &report),
            0)
      << report;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FeatureDifferential,
                         ::testing::Values("single", "multiple", "alternate", "ligature",
                                           "chained", "ignore", "kerning", "singlepos",
                                           "lookupflags", "languages", "includes"));

}  // namespace
