// A Type 1 font opens with the feature file beside it or, with the option
// "OTGenerate", with automatic features from its glyph names; the generated
// text compiles with feaLib against the font's glyphs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "session/fontlist.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "model/otdata.h"
#include "tests/formats/truetype/ttf_test_util.h"
#include "tests/support/system_files.h"

namespace {

namespace fs = std::filesystem;

std::string Oracle() {
  return std::string(KORVANE_SOURCE_DIR) + "/tests/data/opentype/featurefile_oracle.py";
}

// The font copied alone into a folder of its own (no metrics files, no
// feature file unless the test writes one).
std::string CopyFont(const std::string& name) {
  // Every test passes its own name and so gets its own folder. What an earlier run left there is
  // removed first: an old .fea file would change the result, and copy_file throws when its target
  // exists.
  const fs::path dir = ttftest::TempPath("type1layout_" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path to = dir / "NimbusSans-Regular.pfb";
  fs::copy_file(sysfiles::kNimbusSansPfb, to);
  return to.string();
}

// The list holds the opened font and the pointer only refers to it, so the struct must live as
// long as the font is used.
struct Opened {
  FONTLIST list;
  FONT* font = nullptr;
};

// An ASSERT that fails here returns from this function only, and the calling test goes on.
void Open(Opened* o, const std::string& path, int generate) {
  // Static, so that g_options does not point at a dead object when the first ASSERT returns before
  // it is set back to null.
  static OPTIONS options;
  options.OTGenerate = generate;
  g_options = &options;
  o->list.interactive = 0;
  ASSERT_EQ(o->list.OpenFont(path.c_str(), nullptr), 0) << o->list.lastMessage;
  o->font = o->list.CurrentFont();
  g_options = nullptr;
  ASSERT_TRUE(o->font);
}

TEST(Type1Layout, AutomaticFeaturesCompileWithFeaLib) {
  Opened o;
  Open(&o, CopyFont("generate"), 1);
  ASSERT_TRUE(o.font->otData);
  const OT_DATA* d = o.font->otData.get();
  std::string tags, file;
  for (int32 i = 0; i < d->DefinitionCount(); ++i) {
    // Exactly four characters are taken, so the tag needs no terminator.
    tags += std::string(d->definitions[i]->tag, 4) + " ";
    // Only the definitions are joined, not the class text, so a class such as @SLASH must be
    // defined inside them for the compile below to succeed.
    file += d->definitions[i]->text.get();
  }
  EXPECT_EQ(tags, "cpsp frac liga ordn ");
  EXPECT_NE(file.find(" sub f i by fi;\n"), std::string::npos) << file;
  EXPECT_NE(file.find(" sub one' @SLASH' two' by onehalf;\n"), std::string::npos) << file;

  std::string names;
  for (int32 i = 0; i < o.font->GlyphCount(); ++i)
    if (const GLYPH* g = o.font->GetGlyph(i)) names += std::string(names.empty() ? "" : " ") + g->GetName();
  const std::string small = ttftest::TempPath("nimbus_names.ttf").string();
  const std::string fea = ttftest::TempPath("nimbus_auto.fea").string();
  const std::string out = ttftest::TempPath("nimbus_auto.ttf").string();
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the oracle reads it.
  std::ofstream(fea, std::ios::binary) << file;
  std::string report;
  ASSERT_EQ(ttftest::RunProgram({sysfiles::kPython, Oracle(), "smallfont", names, small}, &report), 0)
      << report;
  EXPECT_EQ(ttftest::RunProgram({sysfiles::kPython, Oracle(), "compile", small, fea, out}, &report), 0)
      << report;
}

TEST(Type1Layout, FeatureFileBesideTheFontWins) {
  const std::string path = CopyFont("side");
  const std::string side = fs::path(path).replace_extension(".fea").string();
  std::ofstream(side, std::ios::binary) << "@V = [V W];\nfeature kern {\n  pos A @V -80;\n} kern;\n";
  Opened o;
  Open(&o, path, 1);
  ASSERT_TRUE(o.font->otData);
  // The file was written with LF, and the class text comes back with CR LF. The single definition
  // checked below shows that the option, on here, added no automatic features.
  EXPECT_STREQ(o.font->otData->classText.get(), "@V = [V W];\r\n");
  ASSERT_EQ(o.font->otData->DefinitionCount(), 1);
  EXPECT_TRUE(o.font->otData->definitions[0]->HasTag("kern"));
}

TEST(Type1Layout, NoLayoutWithoutTheOptionOrASideFile) {
  Opened o;
  Open(&o, CopyFont("none"), 0);
  EXPECT_EQ(o.font->otData, nullptr);
}

}  // namespace
