// OpenType fonts with CFF outlines generated with their layout compiled by
// the program's feature compiler: a font opened with its layout shapes as
// the original under hb-shape and reads back with the same lookups; the
// kern feature made from the pairs; a feature text with an error builds
// nothing and says where.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "formats/native/fileops/fontfile.h"
#include "session/fontlist.h"
#include "formats/postscript/oracle_run.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "model/otdata.h"
#include "model/strings.h"
#include "opentype/otfeaturefile.h"
#include "platform/messages.h"
#include "scripting/host/feacompiler.h"
#include "tests/model/font_fixture.h"
#include "tests/support/font_snapshot.h"
#include "tests/support/system_files.h"
#include "tests/support/scoped_file_hooks.h"

namespace {

// No file is left in the temporary folder (the program's own folders in
// it may stay; they are cleared at a later start).
bool NoFilesLeft(const std::string& folder) {
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
    if (!e.is_directory()) return false;
  return true;
}

namespace fs = std::filesystem;

constexpr char kHbShape[] = "/usr/bin/hb-shape";  // libharfbuzz-bin

std::string Script(const char* name) {
  return std::string(KORVANE_TEST_DATA) + "/opentype/" + name;
}

class FRAME : public MessageTarget {
 public:
  std::vector<std::string> lines;
  MsgResult OnMessage(uint32_t id, WParam w, LParam l) override {
    if (id == UM_OUTPUTLINE && w == 0 && l) lines.push_back(reinterpret_cast<const char*>(l));
    return 0;
  }
  std::string All() const {
    std::string s;
    for (const std::string& l : lines) s += l;
    return s;
  }
};

class OtfLayout : public ::testing::Test {
 protected:
  fonttest::Tables tables;
  oracle::TEMPDIR dir;
  FONTLIST list;
  FRAME frame;
  std::string oldTmp;

  void SetUp() override {
    ASSERT_TRUE(dir.ok());
    list.interactive = 0;
    list.frame = &frame;
    fs::create_directories(dir.File("tmp"));
    ::setenv("TMPDIR", dir.File("tmp").c_str(), 1);
  }
  void TearDown() override {
    EXPECT_TRUE(NoFilesLeft(dir.File("tmp"))) << "temporary files left";
    ::unsetenv("TMPDIR");
  }
  FONT* Open(const std::string& path) {
    const int code = list.OpenFont(path.c_str(), nullptr);
    EXPECT_EQ(code, kOpenOK) << list.lastMessage;
    return code == kOpenOK ? list.CurrentFont() : nullptr;
  }
  int Write(FONT* font, const std::string& path) {
    return list.WriteFontFile(font, path.c_str(), 0, -1, list.current);
  }
};

// The rules of the font's feature definitions, feature by feature, in a
// form that two compilations of the same rules share: classes written out
// as their members, single substitutions of lists split into glyph pairs,
// and what a compiler decides on its own (subtable breaks, how rules are
// grouped and named as lookups, their order) left out. Features whose
// rules the model cannot write (comments only) compile to nothing and are
// left out too.
std::string FeatureRules(FONT* font) {
  std::ostringstream text;
  WriteFeatureFile(font->otData.get(), text, "");
  std::istringstream in(text.str());
  std::map<std::string, std::string> classes;
  std::map<std::string, std::set<std::string>> rules;
  std::vector<std::string> order;
  const std::regex definition(R"(^(@[A-Za-z0-9_.]+) = \[(.*)\];$)");
  const std::regex reference(R"(@[A-Za-z0-9_.]+)");
  const std::regex start(R"(^feature ([A-Za-z0-9]+) ?\{.*)");
  const std::regex wrapper(R"(^(lookup \S+ \{|\} \S+;|lookup \S+;)$)");
  const std::regex single(R"(^sub \[([^\]]*)\] by \[([^\]]*)\];$)");
  const std::regex markRule(R"(^(markClass |pos (base|mark|ligature) |ligComponent))");
  const std::regex aheadStart(R"(^lookup (\S+) \{$)");
  std::string line, current, ahead;
  std::smatch m;
  while (std::getline(in, line)) {
    if (std::regex_match(line, m, definition)) {
      classes[m[1].str()] = "[" + m[2].str() + "]";
      continue;
    }
    if (std::regex_match(line, m, start)) {
      current = m[1].str();
      order.push_back(current);
      // The rules of the lookup blocks ahead of the feature are its own.
      rules[current].insert(rules[""].begin(), rules[""].end());
      rules[""].clear();
      continue;
    }
    if (!current.empty() && line.rfind("} " + current + ";", 0) == 0) {
      current.clear();
      continue;
    }
    if (current.empty() && std::regex_match(line, m, aheadStart)) {
      ahead = m[1].str();
      continue;
    }
    if (!ahead.empty() && line == "} " + ahead + ";") {
      ahead.clear();
      continue;
    }
    const size_t first = line.find_first_not_of(' ');
    if ((current.empty() && ahead.empty()) || first == std::string::npos) continue;
    std::string rule = line.substr(first);
    if (rule[0] == '#' || rule == "subtable;" || std::regex_match(rule, wrapper)) continue;
    std::string named;
    auto last = rule.cbegin();
    for (std::sregex_iterator it(rule.begin(), rule.end(), reference), end; it != end; ++it) {
      named.append(last, rule.cbegin() + it->position());
      auto c = classes.find(it->str());
      named += c != classes.end() ? c->second : it->str();
      last = rule.cbegin() + it->position() + it->length();
    }
    named.append(last, rule.cend());
    rule = named;
    // Mark attachment is left out: the compiler merges the subtables of a
    // lookup and orders its classes itself, so the rules come back grouped
    // anew; shaping (above) and the lookup census of the round-trip tests
    // check them.
    if (std::regex_search(rule, markRule)) continue;
    if (std::regex_match(rule, m, single)) {
      std::istringstream from(m[1].str()), to(m[2].str());
      std::vector<std::string> a{std::istream_iterator<std::string>(from), {}};
      std::vector<std::string> b{std::istream_iterator<std::string>(to), {}};
      if (a.size() == b.size()) {
        for (size_t k = 0; k < a.size(); ++k)
          rules[current].insert("sub " + a[k] + " by " + b[k] + ";");
        continue;
      }
    }
    rules[current].insert(rule);
  }
  auto hasRules = [&](const std::string& tag) {
    for (const std::string& r : rules[tag])
      if (r.rfind("script ", 0) != 0 && r.rfind("language ", 0) != 0) return true;
    return false;
  };
  const std::regex included(R"(^feature ([A-Za-z0-9]+);$)");
  std::string result;
  for (const std::string& tag : order) {
    if (!hasRules(tag)) continue;
    result += "feature " + tag + "\n";
    for (const std::string& r : rules[tag])
      if (!std::regex_match(r, m, included) || hasRules(m[1].str())) result += r + "\n";
  }
  return result;
}

TEST_F(OtfLayout, FontOpenedWithItsLayoutShapesAsTheOriginal) {
  const std::string source = dir.File("LinLibertine_R.otf");
  fs::copy_file(sysfiles::kLibertine, source);
  FONT* font = Open(source);
  ASSERT_NE(font, nullptr);
  ASSERT_NE(font->otData, nullptr);
  ASSERT_GT(font->otData->DefinitionCount(), 0);
  const std::string first = FeatureRules(font);
  const std::string otf = dir.File("built.otf");
  ASSERT_EQ(Write(font, otf), kWriteOK) << frame.All().substr(0, 4000);
  EXPECT_EQ(oracle::Run({sysfiles::kOtsSanitize, otf}).status, 0);
  const std::string texts = dir.File("samples.txt");
  std::ofstream(texts, std::ios::binary)
      << "office affluent fifty flowers\nAVATAR Wolf Typography, T.V. \"Yes\"\n"
         "Tomorrow we'll try LT LY PA Fo Vo\n1/2 3/4 10% H2O x\xc2\xb2\n"
         "a\xcc\x81 e\xcc\x88 n\xcc\x83 fi fl ffi ffl Th ct st\n";
  const oracle::RESULT shaped = oracle::Run(
      {sysfiles::kPython, Script("layout_facts.py"), "shape", sysfiles::kLibertine, otf, texts});
  EXPECT_EQ(shaped.status, 0) << shaped.out.substr(0, 4000);
  // Opened again, the font's lookups give the rules of the first open.
  FONT* again = Open(otf);
  ASSERT_NE(again, nullptr);
  ASSERT_NE(again->otData, nullptr);
  const std::string second = FeatureRules(again);
  if (second != first) {
    // The first line that differs, for the report.
    std::istringstream a(first), b(second);
    std::string la, lb;
    while (std::getline(a, la) && std::getline(b, lb) && la == lb) {
    }
    ADD_FAILURE() << "the rules differ from the first open's:\n  first:  " << la
                  << "\n  second: " << lb;
  }
  EXPECT_NE(first.find("feature liga\n"), std::string::npos);
  EXPECT_NE(first.find("feature kern\n"), std::string::npos);
  EXPECT_NE(first.find("feature smcp\n"), std::string::npos);
}

// Fonts of other sources with their layout: a TrueType font (quadratic
// outlines, 2048 units per em) and an OpenType font with CFF outlines
// become OpenType with CFF outlines of their own em that shape as they do.
TEST_F(OtfLayout, TrueTypeAndCffSourcesBuildAndShapeAsBefore) {
  const std::string texts = dir.File("samples.txt");
  std::ofstream(texts, std::ios::binary) << "AVATAR Wolf Typography, T.V. office fi fl\n"
                                            "LT LY PA Fo Vo 1/2 x\xc2\xb2\n";
  for (const char* source : {sysfiles::kLiberationSans, sysfiles::kNimbusSansOtf}) {
    SCOPED_TRACE(source);
    const std::string copy = dir.File(fs::path(source).filename().string());
    fs::copy_file(source, copy);
    FONT* font = Open(copy);
    ASSERT_NE(font, nullptr);
    const uint16 upm = font->info.upm;
    const std::string otf = dir.File("from.otf");
    frame.lines.clear();
    ASSERT_EQ(Write(font, otf), kWriteOK) << frame.All().substr(0, 4000);
    EXPECT_EQ(oracle::Run({sysfiles::kOtsSanitize, otf}).status, 0);
    const oracle::RESULT facts =
        oracle::Run({sysfiles::kPython, Script("otf_check.py"), "facts", otf});
    EXPECT_NE(facts.out.find("\"unitsPerEm\": " + std::to_string(upm) + ","), std::string::npos);
    EXPECT_NE(facts.out.find("\"CFF \""), std::string::npos) << facts.out;
    const oracle::RESULT shaped =
        oracle::Run({sysfiles::kPython, Script("layout_facts.py"), "shape", source, otf, texts});
    EXPECT_EQ(shaped.status, 0) << shaped.out.substr(0, 4000);
  }
}

// The glyphs of a font as fontTools lists them: name -> its Unicode values
// (hexadecimal, sorted), in glyph order.
std::vector<std::pair<std::string, std::string>> GlyphCodes(const std::string& path) {
  const oracle::RESULT r = oracle::Run({sysfiles::kPython, Script("otf_check.py"), "glyphs", path});
  EXPECT_EQ(r.status, 0) << r.out;
  std::vector<std::pair<std::string, std::string>> out;
  std::istringstream in(r.out);
  std::string line;
  while (std::getline(in, line)) {
    const size_t blank = line.find(' ');
    out.emplace_back(line.substr(0, blank), blank == std::string::npos ? "" : line.substr(blank + 1));
  }
  return out;
}

// Liberation Serif maps U+0309 to hookabovecomb and has a glyph uni0309
// besides, which the converter maps by its name; it stopped on the value
// the font gives another glyph. Its 'post' also names two glyphs uni00AD:
// opened, the second is uni00AD.001. The build goes on, no glyph is lost,
// and the character map is the font's.
TEST_F(OtfLayout, GlyphsNamedForAnotherGlyphsValueKeepTheFontsMap) {
  const std::string copy = dir.File("LiberationSerif-Regular.ttf");
  fs::copy_file(sysfiles::kLiberationSerif, copy);
  FONT* font = Open(copy);
  ASSERT_NE(font, nullptr);
  const std::string otf = dir.File("serif.otf");
  ASSERT_EQ(Write(font, otf), kWriteOK) << frame.All().substr(0, 4000);
  EXPECT_EQ(frame.All().find("not encoded in Unicode cmap"), std::string::npos);
  EXPECT_EQ(oracle::Run({sysfiles::kOtsSanitize, otf}).status, 0);
  const auto source = GlyphCodes(sysfiles::kLiberationSerif);
  const auto built = GlyphCodes(otf);
  ASSERT_EQ(built.size(), source.size());
  std::map<std::string, std::string> byName(built.begin(), built.end());
  EXPECT_EQ(byName.count("uni00AD.001"), 1u);
  EXPECT_EQ(byName["uni0309"], "");
  EXPECT_EQ(byName["hookabovecomb"], "0309");
  // Glyph by glyph the same values (fontTools calls the second uni00AD
  // "uni00AD#1"; the font's null glyph is renamed when opened).
  int compared = 0;
  for (size_t i = 0; i < source.size(); ++i) {
    EXPECT_EQ(built[i].second, source[i].second) << source[i].first << " " << built[i].first;
    compared += !source[i].second.empty();
  }
  EXPECT_GT(compared, 2000);
}

// Linux Libertine Initials has class-based context rules whose first class
// holds no glyph: they never act, and the text says so in comments rather
// than as rules the compiler refuses.
TEST_F(OtfLayout, RulesOfAClassWithoutGlyphsDoNotStopTheBuild) {
  const char* const kSource = sysfiles::kLibertineInitials;
  const std::string copy = dir.File("LinLibertine_I.otf");
  fs::copy_file(kSource, copy);
  FONT* font = Open(copy);
  ASSERT_NE(font, nullptr);
  const std::string otf = dir.File("initials.otf");
  ASSERT_EQ(Write(font, otf), kWriteOK) << frame.All().substr(0, 4000);
  EXPECT_EQ(oracle::Run({sysfiles::kOtsSanitize, otf}).status, 0);
  const oracle::RESULT census =
      oracle::Run({sysfiles::kPython, Script("layout_facts.py"), "census", kSource, otf});
  EXPECT_EQ(census.status, 0) << census.out.substr(0, 4000);
  const std::string texts = dir.File("samples.txt");
  std::ofstream(texts, std::ios::binary) << "ABCDEFGHIJ TVWY\nAE \xc3\x9c \xc3\x96\n";
  const oracle::RESULT shaped =
      oracle::Run({sysfiles::kPython, Script("layout_facts.py"), "shape", kSource, otf, texts});
  EXPECT_EQ(shaped.status, 0) << shaped.out.substr(0, 4000);
}

TEST_F(OtfLayout, KernFeatureFromThePairsGivesTheirAdvances) {
  // C059 with its metrics file beside it: the kerning pairs come from it.
  const std::string pfa = dir.File("C059-Roman.pfa");
  fs::copy_file(sysfiles::Urw("C059-Roman", sysfiles::URW::kT1), pfa);
  fs::copy_file(sysfiles::Urw("C059-Roman", sysfiles::URW::kAfm), dir.File("C059-Roman.afm"));
  FONT* font = Open(pfa);
  ASSERT_NE(font, nullptr);
  ASSERT_GT(font->CountKerningPairs(0), 100);
  ASSERT_TRUE(!font->otData || font->otData->FindFeature("kern") < 0);
  g_options->exportSettings.TTEWriteKernFeature = 1;
  const std::string otf = dir.File("kerned.otf");
  ASSERT_EQ(Write(font, otf), kWriteOK) << frame.All().substr(0, 4000);
  EXPECT_EQ(oracle::Run({sysfiles::kOtsSanitize, otf}).status, 0);
  // Pairs of glyphs with a Unicode value each: the first glyph's advance is
  // its width and the pair's value.
  int checked = 0;
  for (int32 i = 0; i < font->GlyphCount() && checked < 40; ++i) {
    const GLYPH* left = font->GetGlyph(i);
    if (!left || !left->kernValues || left->GetUnicodeCount() == 0 || left->GetUnicode(0) >= 0x80)
      continue;
    for (int32 k = 0; k < left->kernGlyphs.count && checked < 40; k += 7) {
      const int16 value = left->kernValues->items[size_t(k) * left->kernValues->width];
      const GLYPH* right = font->GetGlyph(left->kernGlyphs.items[k]);
      if (!value || !right || right->GetUnicodeCount() == 0 || right->GetUnicode(0) >= 0x80)
        continue;
      const std::string text{char(left->GetUnicode(0)), char(right->GetUnicode(0))};
      SCOPED_TRACE(text);
      const oracle::RESULT r =
          oracle::Run({kHbShape, "--no-glyph-names", "--no-clusters", otf, text});
      ASSERT_EQ(r.status, 0);
      const size_t plus = r.out.find('+');
      ASSERT_NE(plus, std::string::npos) << r.out;
      EXPECT_EQ(std::atoi(r.out.c_str() + plus + 1), left->Metrics(0).x + value) << r.out;
      ++checked;
    }
  }
  EXPECT_GE(checked, 20);
}

// The font's glyph classes go in front of the feature text with
// "OTAddClasses"; without it a class the text uses is not defined.
TEST_F(OtfLayout, GlyphClassesComeWithOTAddClasses) {
  const std::string pfb = dir.File("NimbusSans-Regular.pfb");
  fs::copy_file(sysfiles::kNimbusSansPfb, pfb);
  FONT* font = Open(pfb);
  ASSERT_NE(font, nullptr);
  SetString(&font->classes.emplace_back(), "vowels: a e");
  font->otData = std::make_unique<OT_DATA>();
  font->otData->AddDefinition(
      std::make_unique<OT_FEATURE_INFO>("smcp", "feature smcp {\n  sub @vowels by [A E];\n} smcp;\n"));
  const std::string otf = dir.File("classes.otf");
  g_options->OTAddClasses = 0;
  EXPECT_EQ(Write(font, otf), kWriteFailed);
  EXPECT_FALSE(fs::exists(otf));
  g_options->OTAddClasses = 1;
  frame.lines.clear();
  const int written = Write(font, otf);
  g_options->OTAddClasses = 0;
  ASSERT_EQ(written, kWriteOK) << frame.All();
  const oracle::RESULT r = oracle::Run({kHbShape, "--features=smcp", "--no-positions", otf, "ea"});
  EXPECT_EQ(r.out, "[E=0|A=1]\n");
}

// "OTOldContextRule" reaches the compiler: the backtrack of a chained rule
// is stored in the order the text gives instead of reversed.
TEST_F(OtfLayout, OldContextRuleReachesTheCompiler) {
  const std::string pfb = dir.File("NimbusSans-Regular.pfb");
  fs::copy_file(sysfiles::kNimbusSansPfb, pfb);
  FONT* font = Open(pfb);
  ASSERT_NE(font, nullptr);
  font->otData = std::make_unique<OT_DATA>();
  font->otData->AddDefinition(
      std::make_unique<OT_FEATURE_INFO>("calt", "feature calt {\n  sub a b c' by C;\n} calt;\n"));
  auto backtrack = [&](int oldRule) {
    g_options->OTOldContextRule = oldRule;
    const std::string otf = dir.File("context.otf");
    EXPECT_EQ(Write(font, otf), kWriteOK) << frame.All();
    g_options->OTOldContextRule = 0;
    return oracle::Python(
               "import sys\nfrom fontTools.ttLib import TTFont\n"
               "g=TTFont(sys.argv[1])['GSUB'].table\n"
               "for l in g.LookupList.Lookup:\n"
               "  for t in l.SubTable:\n"
               "    if l.LookupType!=6: continue\n"
               "    if t.Format==3: print(*[c.glyphs[0] for c in t.BacktrackCoverage])\n"
               "    if t.Format==1:\n"
               "      for rs in t.ChainSubRuleSet:\n"
               "        for r in rs.ChainSubRule: print(*r.Backtrack)\n",
               {otf})
        .out;
  };
  EXPECT_EQ(backtrack(0), "b a\n");  // nearest first, as the format stores it
  EXPECT_EQ(backtrack(1), "a b\n");
}

TEST_F(OtfLayout, FeatureTextWithAnErrorBuildsNothing) {
  const std::string pfb = dir.File("NimbusSans-Regular.pfb");
  fs::copy_file(sysfiles::kNimbusSansPfb, pfb);
  FONT* font = Open(pfb);
  ASSERT_NE(font, nullptr);
  font->otData = std::make_unique<OT_DATA>();
  font->otData->AddDefinition(
      std::make_unique<OT_FEATURE_INFO>("liga", "feature liga {\n  sub f i by fi;\n  sub f l by\n} liga;\n"));
  const std::string otf = dir.File("broken.otf");
  ASSERT_TRUE(oracle::WriteFile(otf, "previous"));
  EXPECT_EQ(Write(font, otf), kWriteFailed);
  EXPECT_EQ(oracle::ReadFile(otf), "previous");
  const std::string all = frame.All();
  // The compiler's message names the definition and its line (not the
  // file the text was compiled from), then the build's own line.
  EXPECT_NE(all.find("[ERROR] "), std::string::npos) << all;
  EXPECT_NE(all.find("[FATAL] aborting because of errors"), std::string::npos) << all;
  ASSERT_FALSE(frame.lines.empty());
  EXPECT_EQ(
      frame.lines.back(),
      "ERROR: There was a problem while compiling OpenType font. Final .otf font is not saved. "
      "Please, check OpenType features definition for errors\n");
  bool located = false;
  for (const std::string& l : frame.lines)
    located =
        located || l.rfind("[ERROR] feature liga, line 4: ", 0) == 0;
  EXPECT_TRUE(located) << all;
  // Corrected, the text builds and shapes the ligature.
  font->otData->definitions[0]->SetText("feature liga {\n  sub f i by fi;\n} liga;\n");
  frame.lines.clear();
  ASSERT_EQ(Write(font, otf), kWriteOK) << frame.All();
  const oracle::RESULT r = oracle::Run({kHbShape, otf, "fi"});
  EXPECT_NE(r.out.find("[fi="), std::string::npos) << r.out;
  // An included file is found beside the target.
  fs::create_directories(dir.File("out"));
  ASSERT_TRUE(oracle::WriteFile(dir.File("out/ligatures.fea"), "  sub f l by fl;\n"));
  font->otData->definitions[0]->SetText(
      "feature liga {\n  include(ligatures.fea);\n} liga;\n");
  const std::string beside = dir.File("out/included.otf");
  frame.lines.clear();
  ASSERT_EQ(Write(font, beside), kWriteOK) << frame.All();
  const oracle::RESULT fl = oracle::Run({kHbShape, beside, "fl"});
  EXPECT_NE(fl.out.find("[fl="), std::string::npos) << fl.out;
}

int g_stepsLeft = 0;
int CancelAtStep(int, intptr_t) { return --g_stepsLeft <= 0 ? 1 : 0; }

// Generation reads the user's font and never changes it, layout and all:
// an OpenType font with layout (and a kerning pair the user edited, which
// the generation carries into the kern feature it read) and a Type 1 font
// written as OpenType, and as TrueType, hold after the write what they held
// before, whether the write was done, stopped midway or failed on a
// feature definition that does not compile; the edited pair is in the
// written GPOS.
TEST_F(OtfLayout, GenerationLeavesTheFontAsItWas) {
  struct CASE {
    const char* label;
    const char* source;
    const char* out;
    bool failing;  // the first feature definition does not compile
  };
  const CASE cases[] = {
      {"OpenType with layout", sysfiles::kNimbusSansOtf, "ot.otf", false},
      {"OpenType with layout as TrueType", sysfiles::kNimbusSansOtf, "ot.ttf", false},
      {"Type 1 as OpenType", sysfiles::kNimbusSansPfb, "t1.otf", false},
      {"OpenType whose features fail", sysfiles::kNimbusSansOtf, "bad.otf", true},
      {"TrueType whose features fail", sysfiles::kNimbusSansOtf, "bad.ttf", true},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string source = dir.File(std::string("src_") + c.out + fs::path(c.source).extension().string());
    fs::copy_file(c.source, source);
    FONT* font = Open(source);
    ASSERT_NE(font, nullptr);
    SetString(&font->info.font_name, "Nimbus Sans Test");
    int32 a = -1, v = -1;
    ASSERT_TRUE(font->FindGlyph("A", &a, false));
    ASSERT_TRUE(font->FindGlyph("V", &v, false));
    font->GetGlyph(a)->SetKerning(v, -97, 0, 1, 0);
    if (c.failing) {
      ASSERT_NE(font->otData, nullptr);
      ASSERT_FALSE(font->otData->definitions.empty());
      font->otData->definitions[0]->SetText("feature liga {\n  sub nosuchglyph by A;\n} liga;\n");
    }
    font->modified = 0;
    const std::vector<std::string> before = fontsnapshot::Snapshot(font, dir.File("before.qgf"));
    const std::string out = dir.File(c.out);
    const int written = Write(font, out);
    EXPECT_EQ(fontsnapshot::Changes(before, fontsnapshot::Snapshot(font, dir.File("after.qgf"))), "");
    if (c.failing) {
      EXPECT_EQ(written, kWriteFailed);
      EXPECT_FALSE(fs::exists(out));
      continue;
    }
    ASSERT_EQ(written, kWriteOK) << list.lastMessage;
    EXPECT_EQ(oracle::Run({sysfiles::kOtsSanitize, out}).status, 0);
    const oracle::RESULT r = oracle::Python(
        "import sys\nfrom fontTools.ttLib import TTFont\nf=TTFont(sys.argv[1])\n"
        "v=None\n"
        "for l in f['GPOS'].table.LookupList.Lookup:\n"
        "  for t in l.SubTable:\n"
        "    t=getattr(t,'ExtSubTable',t)\n"
        "    if v is None and getattr(t,'Format',0)==1 and hasattr(t,'PairSet'):\n"
        "      c=t.Coverage.glyphs\n"
        "      if 'A' in c:\n"
        "        for p in t.PairSet[c.index('A')].PairValueRecord:\n"
        "          if p.SecondGlyph=='V': v=p.Value1.XAdvance\n"
        "print(v)\n",
        {out});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "-97\n");

    // Stopped midway by the progress callback: nothing written, nothing
    // changed.
    list.interactive = 1;
    ScopedFileHooks hooks;
    hooks->progress = CancelAtStep;
    g_stepsLeft = 20;
    const std::string stopped = dir.File(std::string("stopped_") + c.out);
    EXPECT_EQ(Write(font, stopped), kWriteCancelled);
    list.interactive = 0;
    hooks->progress = nullptr;
    EXPECT_FALSE(fs::exists(stopped));
    EXPECT_EQ(fontsnapshot::Changes(before, fontsnapshot::Snapshot(font, dir.File("after.qgf"))), "");
  }
}


}  // namespace
