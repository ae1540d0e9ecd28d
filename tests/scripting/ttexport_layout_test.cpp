// TrueType generation with the font's OpenType layout compiled by the
// program's feature compiler: the kern feature made from the pairs, GSUB and
// GPOS, 'mort', the VOLT record, a compile error; and the kern feature text
// itself. Checked with ots-sanitize, fontTools and hb-shape.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "formats/truetype/ttexport.h"
#include "formats/truetype/ttexport_util.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/otdata.h"
#include "opentype/featurecompiler.h"
#include "scripting/host/feacompiler.h"
#include "tests/formats/truetype/ttexport_support.h"
#include "tests/support/scoped_engine_hooks.h"

namespace {

using namespace ttexporttest;
namespace fs = std::filesystem;

std::string Facts() {
  return std::string(KORVANE_SOURCE_DIR) + "/tests/data/opentype/layout_facts.py";
}
std::string FeatureOracle() {
  return std::string(KORVANE_SOURCE_DIR) + "/tests/data/opentype/featurefile_oracle.py";
}

std::string RunTool(const std::vector<std::string>& args) {
  std::string out;
  EXPECT_EQ(ttftest::RunProgram(args, &out), 0) << out;
  return out;
}

std::string KernText(const FONT& font) {
  std::ostringstream out;
  WriteKernFeatureText(&font, out);
  return out.str();
}

TEST(KernFeatureText, PairsOfMasterZeroAndBlendedPairs) {
  {
    FONT font(false);
    fonttest::Put(font, fonttest::MakeGlyph("A"));
    fonttest::Put(font, fonttest::MakeGlyph("V"));
    fonttest::Put(font, fonttest::MakeGlyph("W"));
    EXPECT_EQ(KernText(font), "");  // no pair at all
    font.GetGlyph(0)->SetKerning(1, -80, 0, 0, 0);
    font.GetGlyph(0)->SetKerning(2, 0, 0, 0, 0);
    font.GetGlyph(1)->SetKerning(0, 35, 0, 0, 0);
    EXPECT_EQ(KernText(font), "feature kern {\n   pos A V -80;\n   pos V A 35;\n   } kern;\n");
  }
  {
    // Two masters whose pair blends to 0 at the current weights: only the
    // framing lines; a pair only in master 1: nothing.
    FONT font(false);
    fonttest::Put(font, fonttest::MakeGlyph("A", {}, 2));
    fonttest::Put(font, fonttest::MakeGlyph("V", {}, 2));
    font.viewWeights.Init(2);
    font.viewWeights.SetEven();
    font.GetGlyph(0)->SetKerning(1, 0, 0, 0, 0);
    font.GetGlyph(0)->SetKerning(1, 60, 1, 0, 0);
    EXPECT_EQ(KernText(font), "");
    font.GetGlyph(0)->SetKerning(1, -60, 0, 0, 0);
    EXPECT_EQ(KernText(font), "feature kern {\n   } kern;\n");
    font.GetGlyph(0)->SetKerning(1, -100, 0, 0, 0);
    EXPECT_EQ(KernText(font), "feature kern {\n   pos A V -20;\n   } kern;\n");
  }
  std::ostringstream out;
  WriteKernFeatureText(nullptr, out);
  EXPECT_EQ(out.str(), "");
}

class TTExportLayout : public ::testing::Test {
 protected:
  fonttest::Tables tables;
  FONT font{false};

  void SetUp() override {
    font.info.upm = 1000;
    AddSpecials(font);
    for (auto [name, code] : {std::pair{"A", 0x41}, std::pair{"V", 0x56}, std::pair{"f", 0x66},
                              std::pair{"i", 0x69}, std::pair{"fi", 0xFB01}})
      fonttest::Put(font, RectGlyph(name, {code}));
    font.otData = std::make_unique<OT_DATA>();
    tables.Options().OTWriteMort = 1;
  }
  int32 Index(const char* name) {
    int32 i = -1;
    font.FindGlyph(name, &i, false);
    return i;
  }
  void Define(const char* tag, const char* text) {
    font.otData->AddDefinition(std::make_unique<OT_FEATURE_INFO>(tag, text));
  }
  // Generates, checks with ots-sanitize, and returns fontTools' facts.
  std::string Generate(const char* name, uint32 flags = TTE_UNICODE, TT_EXPORT* into = nullptr) {
    path = Temp(name);
    TT_EXPORT local(path.c_str());
    TT_EXPORT& e = into ? *into : local;
    if (into) {
      EXPECT_EQ(e.Export(&font, nullptr, flags, nullptr, nullptr), TTEXPORT_OK);
    } else {
      EXPECT_EQ(e.Export(&font, nullptr, flags, nullptr, nullptr), TTEXPORT_OK);
      notes = e.notes;
      messages = e.messages;
    }
    std::string report;
    EXPECT_EQ(Sanitize(path, &report), 0) << report;
    return RunTool({sysfiles::kPython, Facts(), path.string(), path.string()});
  }
  fs::path path;
  uint32 notes = 0;
  std::vector<std::string> messages;
};

TEST_F(TTExportLayout, FeaturesAndKernFeatureFromPairs) {
  Define("liga", "feature liga {\n  sub f i by fi;\n} liga;\n");
  font.GetGlyph(Index("A"))->SetKerning(Index("V"), -80, 0, 0, 0);
  const std::string facts = Generate("layout.ttf");
  EXPECT_NE(facts.find("tables GDEF GPOS GSUB kern\n"), std::string::npos) << facts;
  EXPECT_EQ(notes & TTE_NOTE_FEATURES_SKIPPED, 0u);
  // usMaxContext is what fontTools computes from the tables.
  std::istringstream in(facts);
  std::string line, stored, computed;
  while (std::getline(in, line)) {
    if (line.rfind("maxctx ", 0) == 0) stored = line.substr(7);
    if (line.rfind("computed ", 0) == 0) computed = line.substr(9);
  }
  EXPECT_EQ(stored, computed);
  EXPECT_EQ(stored, "2");
  const std::string shaped = RunTool({"/usr/bin/hb-shape", path.string(), "AVfi"});
  EXPECT_EQ(shaped, "[A=0+420|V=1+500|fi=2+500]\n");
}

TEST_F(TTExportLayout, OnlyMortGivesMortWithoutGsubOrGpos) {
  Define("MORT", "feature MORT {\n  sub f by fi;\n} MORT;\n");
  const std::string facts = Generate("mort.ttf");
  EXPECT_NE(facts.find("tables GDEF mort\n"), std::string::npos) << facts;
  const std::string pairs = RunTool({sysfiles::kPython, FeatureOracle(), "mort", path.string()});
  EXPECT_EQ(pairs, std::to_string(Index("f")) + " " + std::to_string(Index("fi")) + "\n");
}

// A kern feature the user wrote (not one the open read from the font's
// GPOS) is the user's: it is compiled as written, and the pairs go to the
// 'kern' table alone. Pairs edited after an open reach a kern feature only
// while its text is the one read (LayoutRoundTrip's kerning edits).
TEST_F(TTExportLayout, KernDefinitionWinsOverThePairs) {
  Define("kern", "feature kern {\n  pos A V -30;\n} kern;\n");
  font.GetGlyph(Index("A"))->SetKerning(Index("V"), -80, 0, 0, 0);
  const std::string facts = Generate("kerndef.ttf");
  EXPECT_NE(facts.find("tables GDEF GPOS kern\n"), std::string::npos) << facts;
  EXPECT_EQ(RunTool({"/usr/bin/hb-shape", path.string(), "AV"}), "[A=0+470|V=1+500]\n");
}

TEST_F(TTExportLayout, VoltProjectBecomesTsivRecordAndTable) {
  tables.Options().exportSettings.TTEExportVOLT = 1;
  Define("liga", "feature liga {\n  sub f i by fi;\n} liga;\n");
  const std::string facts = Generate("volt.ttf", TTE_UNICODE | TTE_CUSTOM_TABLES);
  EXPECT_NE(facts.find("tables GDEF GSUB TSIV\n"), std::string::npos) << facts;
  const std::string counts =
      RunTool({sysfiles::kPython, FeatureOracle(), "volt", path.string() + ".vtp"});
  EXPECT_NE(counts.find("lookups 1"), std::string::npos) << counts;
  int found = 0;
  for (const FONTTABLE& t : font.truetypetables)
    if (t.tag == TagWordFromText("TSIV")) ++found;
  EXPECT_EQ(found, 1);
  Generate("volt2.ttf", TTE_UNICODE | TTE_CUSTOM_TABLES);  // replaced, not added
  found = 0;
  for (const FONTTABLE& t : font.truetypetables)
    if (t.tag == TagWordFromText("TSIV")) ++found;
  EXPECT_EQ(found, 1);
}

// A compile error fails the generation: a font without the layout its
// feature text defines is not written, and the file that stood at the
// target stays.
TEST_F(TTExportLayout, CompileErrorFailsTheGenerationAndSaysWhy) {
  Define("liga", "feature liga {\n  sub f i by ;\n} liga;\n");
  path = Temp("error.ttf");
  {
    std::ofstream previous(path, std::ios::binary);
    previous << "the previous file";
  }
  TT_EXPORT e(path.c_str());
  EXPECT_EQ(e.Export(&font, nullptr, TTE_UNICODE, nullptr, nullptr), TTEXPORT_FEATURES_FAILED);
  ASSERT_EQ(e.messages.size(), 2u);
  EXPECT_EQ(e.messages[0].rfind("[ERROR] ", 0), 0u) << e.messages[0];
  EXPECT_EQ(e.messages[1], "[FATAL] aborting because of errors\n");
  EXPECT_EQ(e.featureErrors, e.messages);
  std::ifstream in(path, std::ios::binary);
  std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, "the previous file");
}

std::vector<std::string> g_panel;

// With an output panel the lines go there and not into the message list;
// the generation keeps its reasons all the same.
TEST_F(TTExportLayout, CompilerLinesGoToTheOutputPanelWhenThereIsOne) {
  Define("liga", "feature liga {\n  sub f i by ;\n} liga;\n");
  g_panel.clear();
  path = Temp("panel.ttf");
  TT_EXPORT e(path.c_str());
  int32 result = 0;
  {
    ScopedEngineHooks hooks(TT_EXPORT::Hooks());
    hooks->outputLine = [](const char* line) {
      g_panel.push_back(line);
      return true;
    };
    result = e.Export(&font, nullptr, TTE_UNICODE, nullptr, nullptr);
  }
  EXPECT_EQ(result, TTEXPORT_FEATURES_FAILED);
  EXPECT_TRUE(e.messages.empty());
  ASSERT_EQ(g_panel.size(), 2u);
  EXPECT_EQ(g_panel[1], "[FATAL] aborting because of errors\n");
  EXPECT_EQ(e.featureErrors, g_panel);
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(TTExportLayout, NoCompilerWritesTheFontWithoutLayout) {
  Define("liga", "feature liga {\n  sub f i by fi;\n} liga;\n");
  std::string facts;
  {
    ScopedEngineHooks hooks(featurecompiler::Hooks());
    hooks->compiler = nullptr;
    facts = Generate("nocompiler.ttf");
  }
  EXPECT_NE(facts.find("tables GDEF\n"), std::string::npos) << facts;
  EXPECT_TRUE(notes & TTE_NOTE_FEATURES_SKIPPED);
}

}  // namespace
