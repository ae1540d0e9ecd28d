// The layout of a font survives opening and generating: real fonts and
// fixtures of every lookup type, generated as TrueType and as OpenType with
// CFF outlines, keep every feature of every script and language system
// with its lookups of each type (fontTools), and shape sample texts to the
// same glyphs and positions (hb-shape). fontio, the command-line route of
// the tests and benchmarks, writes the bytes the editor writes and says why
// a generation fails.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "formats/native/fileops/fontfile.h"
#include "session/fontlist.h"
#include "formats/native/savestream.h"
#include "formats/postscript/oracle_run.h"
#include "formats/truetype/ttexport.h"
#include "model/clock.h"
#include "model/font.h"
#include "model/options.h"
#include "model/otdata.h"
#include "model/ttinfo.h"
#include "opentype/featurecompiler.h"
#include "opentype/otfeaturefile.h"
#include "platform/messages.h"
#include "scripting/host/fontservices.h"
#include "tests/support/process.h"
#include "tests/support/system_files.h"
#include "tests/support/scoped_engine_hooks.h"

namespace {

namespace fs = std::filesystem;

std::string Facts() { return std::string(KORVANE_TEST_DATA) + "/opentype/layout_facts.py"; }
std::string FixtureScript() {
  return std::string(KORVANE_SOURCE_DIR) + "/tests/fixtures/make_layout_fixtures.py";
}

// fontio is built beside the test programs.
std::string Fontio() {
  char self[4096];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "fontio";
  self[n] = 0;
  return (fs::path(self).parent_path() / "fontio").string();
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class FRAME : public MessageTarget {
 public:
  std::string text;
  MsgResult OnMessage(uint32_t id, WParam w, LParam l) override {
    if (id == UM_OUTPUTLINE && w == 0 && l) text += reinterpret_cast<const char*>(l);
    return 0;
  }
};

class LayoutRoundTrip : public ::testing::Test {
 protected:
  // The tables and services as the editor starts them.
  FONT_SERVICES services;
  oracle::TEMPDIR dir;

  // These fonts are generated unedited, which writes their tables as read
  // (tests/scripting/layout_reuse_test.cpp): here the feature text the
  // open makes of them is compiled, as after any edit.
  void SetUp() override {
    ASSERT_TRUE(dir.ok());
    ::setenv("KORVANE_LAYOUT_REUSE", "0", 1);
  }
  void TearDown() override { ::unsetenv("KORVANE_LAYOUT_REUSE"); }

  // Opens the source, generates it as TrueType and as OpenType with CFF
  // outlines, and compares each with the source.
  void Check(const std::string& label, const std::string& source, const std::string& texts) {
    FONTLIST list;
    FRAME frame;
    list.interactive = 0;
    list.frame = &frame;
    ASSERT_EQ(list.OpenFont(source.c_str(), nullptr), kOpenOK) << label << list.lastMessage;
    FONT* font = list.CurrentFont();
    ASSERT_NE(font, nullptr);
    ASSERT_NE(font->otData, nullptr) << label;
    // Every lookup is read: the open names none it keeps without rules.
    for (const OT_UNREAD_LOOKUP& u : font->otData->unreadLookups)
      ADD_FAILURE() << label << ": lookup " << u.name << " of type " << u.lookupType
                    << " is not read";
    for (const char* ext : {".ttf", ".otf"}) {
      SCOPED_TRACE(label + ext);
      const std::string out = dir.File(label + ext);
      frame.text.clear();
      ASSERT_EQ(list.WriteFontFile(font, out.c_str(), 0, -1, list.current), kWriteOK)
          << frame.text.substr(0, 4000);
      EXPECT_EQ(frame.text.find("[ERROR]"), std::string::npos) << frame.text.substr(0, 4000);
      const oracle::RESULT ots = oracle::Run({sysfiles::kOtsSanitize, out});
      EXPECT_EQ(ots.status, 0) << ots.out;
      const oracle::RESULT census =
          oracle::Run({sysfiles::kPython, Facts(), "census", source, out});
      EXPECT_EQ(census.status, 0) << census.out.substr(0, 4000);
      const oracle::RESULT shaped =
          oracle::Run({sysfiles::kPython, Facts(), "shape", source, out, texts});
      EXPECT_EQ(shaped.status, 0) << shaped.out.substr(0, 4000);
      // Lookup flags with their mark sets and classes, GDEF's classes,
      // attachment points and carets, the features' parameters and names.
      const oracle::RESULT tables = oracle::Run({sysfiles::kPython, Facts(), "tables", source, out});
      EXPECT_EQ(tables.status, 0) << tables.out.substr(0, 4000);
    }
  }

  std::string Texts(const std::string& name, const std::string& lines) {
    const std::string path = dir.File(name + ".txt");
    std::ofstream(path, std::ios::binary) << lines;
    return path;
  }
};

// Texts of kerning, ligatures, marks on bases and on marks, and the
// contextual rules of the fonts (dotless i before an accent, Arabic joining
// forms with their marks, Hebrew marks).
constexpr char kLatin[] =
    "fi fl ffi office AV To Wa LT\n"
    "e\xcc\x81\xcc\xa3 \xe1\xbb\x87 a\xcc\x8a\xcc\x81 i\xcc\x81 j\xcc\x88 n\xcc\x83\xcc\xb1\n"
    "Vi\xe1\xbb\x87t Nam \xe1\xba\xa5 \xe1\xbb\xaf\n";
constexpr char kArabicHebrew[] =
    "\xd9\x84\xd8\xa7 \xd8\xb3\xd9\x84\xd8\xa7\xd9\x85 \xd8\xa8\xd9\x90\xd8\xb3\xd9\x92\xd9\x85\n"
    "\xd7\xa9\xd7\x81\xd6\xbc \xd7\x91\xd6\xbc\xd6\xb8\n";

// The CID-keyed font's glyphs are compared by number; a generated font puts
// its space glyph elsewhere, so these texts have none.
constexpr char kCjkLatin[] =
    "fi\nffi\noffice\nAVATAR\nToWa\n\xe1\xbb\x87\xe1\xba\xa5\xe1\xbb\xaf\nVi\xe1\xbb\x87t\n";

struct SOURCE {
  const char* label;
  const char* path;  // from the packages scripts/install-deps installs
  int member;
  bool subset;  // only its characters below U+1000 and the Latin blocks
  // Sample texts after the Latin ones; null: only those a CJK font has.
  const char* texts;
};

TEST_F(LayoutRoundTrip, RealFontsKeepEveryFeatureAndShapeAsBefore) {
  const SOURCE sources[] = {
      {"dejavusans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, true, kArabicHebrew},
      {"dejavuserif", "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", 0, true, ""},
      {"libertine", "/usr/share/fonts/opentype/linux-libertine/LinLibertine_R.otf", 0, false, ""},
      {"c059", "/usr/share/fonts/opentype/urw-base35/C059-Roman.otf", 0, false, ""},
      // A CID-keyed collection of 65535 glyphs, which is never generated
      // whole; the characters it has.
      {"notocjk", "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0, true,
       nullptr},
  };
  for (const SOURCE& s : sources) {
    std::string source = s.path;
    if (s.subset) {
      const bool trueType = fs::path(s.path).extension() == ".ttf";
      source = dir.File(std::string(s.label) + (trueType ? "-subset.ttf" : "-subset.otf"));
      const oracle::RESULT r = oracle::Run(
          {sysfiles::kPython, Facts(), "subset", s.path, source, std::to_string(s.member)});
      ASSERT_EQ(r.status, 0) << r.out;
    }
    const std::string texts =
        Texts(s.label, s.texts ? std::string(kLatin) + s.texts : std::string(kCjkLatin));
    Check(s.label, source, texts);
  }
}

// Fonts whose marks are placed through mark filtering sets, mark
// attachment classes and lookup flags, with ligature carets: every flag,
// set and caret comes back and the marks land where they did.
TEST_F(LayoutRoundTrip, MarkFontsKeepTheirSetsFlagsAndCarets) {
  const struct {
    const char* label;
    const char* path;
    const char* texts;
  } sources[] = {
      {"notohebrew", "/usr/share/fonts/truetype/noto/NotoSansHebrew-Regular.ttf",
       "\xd7\xa9\xd6\xb8\xd7\x81\xd7\x9c\xd7\x95\xd6\xb9\xd7\x9d \xd7\x91\xd6\xb0\xd6\xbc\xd7\xa8"
       "\xd6\xb5\xd7\x90\xd7\xa9\xd6\xb4\xd7\x81\xd7\x99\xd7\xaa \xd7\x91\xd6\xb8\xd6\xbc\xd7\xa8"
       "\xd6\xb8\xd7\x90 \xd7\x90\xd6\xb1\xd7\x9c\xd6\xb9\xd7\x94\xd6\xb4\xd7\x99\xd7\x9d\n"
       "\xd7\xa9\xd7\x81\xd6\xbc \xd7\x91\xd6\xbc\xd6\xb8 \xd7\xb0 \xd7\xb1 \xd7\xb2\n"},
      // Two mark glyph sets that its mark-to-mark lookups filter through.
      {"notothai", "/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf",
       "\xe0\xb8\xa0\xe0\xb8\xb2\xe0\xb8\xa9\xe0\xb8\xb2\xe0\xb9\x84\xe0\xb8\x97\xe0\xb8\xa2 "
       "\xe0\xb8\x9b\xe0\xb9\x88\xe0\xb8\xb2 \xe0\xb8\x9b\xe0\xb8\xb5\xe0\xb9\x88 \xe0\xb8\x8d"
       "\xe0\xb8\xb9 \xe0\xb8\x8e\xe0\xb8\xb9 \xe0\xb8\x9b\xe0\xb9\x89\xe0\xb8\xb3 \xe0\xb8\x81"
       "\xe0\xb8\xb4\xe0\xb9\x88\xe0\xb8\x87\n"},
      // Mark attachment classes in its mark-to-mark lookups.
      {"notokhmer", "/usr/share/fonts/truetype/noto/NotoSansKhmer-Regular.ttf",
       "\xe1\x9e\x97\xe1\x9e\xb6\xe1\x9e\x9f\xe1\x9e\xb6\xe1\x9e\x81\xe1\x9f\x92\xe1\x9e\x98\xe1"
       "\x9f\x82\xe1\x9e\x9a \xe1\x9e\x9f\xe1\x9e\xbd\xe1\x9e\x9f\xe1\x9f\x92\xe1\x9e\x8f\xe1\x9e"
       "\xb8 \xe1\x9e\x80\xe1\x9f\x92\xe1\x9e\x9a\xe1\x9e\xbb\xe1\x9e\x84 \xe1\x9e\x9f\xe1\x9f\x92"
       "\xe1\x9e\x8f\xe1\x9f\x92\xe1\x9e\x9a\xe1\x9e\xb8 \xe1\x9e\x96\xe1\x9f\x92\xe1\x9e\x9a\xe1"
       "\x9f\x87\n"},
  };
  for (const auto& s : sources) Check(s.label, s.path, Texts(s.label, s.texts));
}

// Counts the compiles of the program's compiler, which does them.
class COUNTING_COMPILER : public FeatureCompiler {
 public:
  explicit COUNTING_COMPILER(FeatureCompiler* inner) : inner_(inner) {}
  void Compile(const FEATURE_COMPILER_INPUT& input, FEATURE_COMPILER_RESULT* result) override {
    ++compiles;
    inner_->Compile(input, result);
  }
  bool CacheIdentity(std::string* identity) override { return inner_->CacheIdentity(identity); }
  bool CacheDependencies(FEATURE_COMPILER_DEPENDENCIES* dependencies) override {
    return inner_->CacheDependencies(dependencies);
  }
  int compiles = 0;

 private:
  FeatureCompiler* inner_;
};

// A font whose old 'kern' table holds pairs its GPOS kern feature does not:
// OpenType CFF output, which has no 'kern' table, keeps them in the
// feature, with the table's values. Which pairs those are is read from the
// build's own compile of the font's text, compiled again only when some
// are to be added.
TEST_F(LayoutRoundTrip, OldKernPairsBesideAKernFeatureJoinItInOpenTypeCff) {
  struct CASE {
    const char* font;
    const char* merged;  // what the oracle prints
    int compiles;
  };
  const CASE cases[] = {
      {"FreeSansBold", "merged 480", 2},
      // Its old table holds no pair the feature does not.
      {"FreeSans", "merged 0", 1},
  };
  FeatureCompiler* real = featurecompiler::Hooks().compiler;
  ASSERT_NE(real, nullptr);
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.font);
    COUNTING_COMPILER counting(real);
    ScopedEngineHooks hooks(featurecompiler::Hooks());
    hooks->compiler = &counting;
    FONTLIST list;
    FRAME frame;
    list.interactive = 0;
    list.frame = &frame;
    const std::string source = std::string("/usr/share/fonts/truetype/freefont/") + c.font + ".ttf";
    ASSERT_EQ(list.OpenFont(source.c_str(), nullptr), kOpenOK) << list.lastMessage;
    const std::string out = dir.File(std::string(c.font) + ".otf");
    const int written = list.WriteFontFile(list.CurrentFont(), out.c_str(), 0, -1, list.current);
    hooks->compiler = real;
    ASSERT_EQ(written, kWriteOK) << frame.text.substr(0, 4000);
    EXPECT_EQ(counting.compiles, c.compiles);
    const oracle::RESULT ots = oracle::Run({sysfiles::kOtsSanitize, out});
    EXPECT_EQ(ots.status, 0) << ots.out;
    const oracle::RESULT kern = oracle::Run({sysfiles::kPython, Facts(), "oldkern", source, out});
    EXPECT_EQ(kern.status, 0) << kern.out.substr(0, 4000);
    EXPECT_NE(kern.out.find(c.merged), std::string::npos) << kern.out.substr(0, 4000);
  }
}

// Fixtures of each lookup type, each subtable form and the lookup flags
// (mark attachment types, mark filtering sets), built by feaLib.
TEST_F(LayoutRoundTrip, FixturesOfEveryLookupTypeKeepTheirLookups) {
  const std::string folder = dir.File("fixtures");
  const oracle::RESULT made = oracle::Run({sysfiles::kPython, FixtureScript(), folder});
  ASSERT_EQ(made.status, 0) << made.out;
  const oracle::RESULT names = oracle::Run({sysfiles::kPython, FixtureScript(), "--list"});
  ASSERT_EQ(names.status, 0);
  std::istringstream list(names.out);
  int count = 0;
  for (std::string name; std::getline(list, name);) {
    if (name.empty()) continue;
    ++count;
    Check(name, folder + "/" + name + ".ttf", folder + "/" + name + ".txt");
  }
  EXPECT_GE(count, 13);
}

// fontio starts what the editor starts: the same font and options give the
// same bytes as the editor's generation (clock fixed); a generation that
// fails prints the converter's and the compiler's lines.
TEST_F(LayoutRoundTrip, FontioWritesTheEditorsBytesAndSaysWhyItFails) {
  const std::string source = dir.File("dejavu-subset.ttf");
  ASSERT_EQ(oracle::Run({sysfiles::kPython, Facts(), "subset", sysfiles::kDejaVuSans, source})
                .status,
            0);
  for (const char* ext : {".ttf", ".otf"}) {
    SCOPED_TRACE(ext);
    const std::string mine = dir.File(std::string("editor") + ext);
    {
      ScopedEngineHooks clock(wallclock::Hooks());
      clock->now = [] { return std::time_t(1000000000); };
      FONTLIST list;
      FRAME frame;
      list.interactive = 0;
      list.frame = &frame;
      ASSERT_EQ(list.OpenFont(source.c_str(), nullptr), kOpenOK);
      // What File > Generate calls with the chosen path.
      ASSERT_EQ(list.GenerateFont(list.current, mine.c_str(), 0, -1), kWriteOK);
    }
    const std::string theirs = dir.File(std::string("fontio") + ext);
    ::setenv("FONTIO_CLOCK", "1000000000", 1);
    const testproc::RESULT r = testproc::Run({Fontio(), source, theirs}, testproc::STDERR::kMerged);
    ::unsetenv("FONTIO_CLOCK");
    ASSERT_EQ(r.status, 0) << r.out.substr(0, 2000);
    const std::string a = ReadAll(mine), b = ReadAll(theirs);
    EXPECT_FALSE(a.empty());
    EXPECT_TRUE(a == b) << "fontio's file differs from the editor's";
  }
  // A feature file beside a Type 1 font, with a rule naming a glyph the
  // font lacks: no OpenType font, and the lines say why.
  const std::string type1 = dir.File("broken.pfb");
  fs::copy_file("/usr/share/fonts/X11/Type1/C059-Roman.pfb", type1);
  std::ofstream(dir.File("broken.fea"), std::ios::binary)
      << "feature liga {\n  sub f i by nosuchglyph;\n} liga;\n";
  const testproc::RESULT failed =
      testproc::Run({Fontio(), type1, dir.File("broken.otf")}, testproc::STDERR::kMerged);
  EXPECT_EQ(failed.status, 3);
  EXPECT_NE(failed.out.find("nosuchglyph"), std::string::npos) << failed.out.substr(0, 2000);
  EXPECT_NE(failed.out.find("[FATAL]"), std::string::npos) << failed.out.substr(0, 2000);
  EXPECT_FALSE(fs::exists(dir.File("broken.otf")));
}

// Feature text typed in the editor: a feature without a script statement
// applies under every language system of the font, and a compile error in
// a feature written on one line names that feature and its line, not the
// temporary file the text was compiled from.
TEST_F(LayoutRoundTrip, TypedFeaturesApplyEverywhereAndErrorsNameTheirFeature) {
  const std::string folder = dir.File("fixtures");
  ASSERT_EQ(oracle::Run({sysfiles::kPython, FixtureScript(), folder}).status, 0);
  const std::string source = folder + "/chainposgsub.ttf";
  FONTLIST list;
  FRAME frame;
  list.interactive = 0;
  list.frame = &frame;
  ASSERT_EQ(list.OpenFont(source.c_str(), nullptr), kOpenOK) << list.lastMessage;
  FONT* font = list.CurrentFont();
  ASSERT_NE(font, nullptr);
  ASSERT_NE(font->otData, nullptr);
  OT_DATA* data = font->otData.get();
  data->AddDefinition(
      std::make_unique<OT_FEATURE_INFO>("ss02", "feature ss02 { sub e by e.alt; } ss02;"));
  const std::string out = dir.File("typed.ttf");
  ASSERT_EQ(list.WriteFontFile(font, out.c_str(), 0, -1, list.current), kWriteOK) << frame.text;
  const oracle::RESULT systems = oracle::Run({sysfiles::kPython, Facts(), "systems", out});
  ASSERT_EQ(systems.status, 0) << systems.out;
  for (const char* system : {"GSUB ss02 DFLT dflt\n", "GSUB ss02 latn dflt\n"})
    EXPECT_NE(systems.out.find(system), std::string::npos) << system << systems.out;
  // The features read from the font stay where they were.
  const oracle::RESULT census = oracle::Run({sysfiles::kPython, Facts(), "census", source, out});
  std::istringstream lines(census.out);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("differs:", 0) == 0) EXPECT_NE(line.find("'ss02'"), std::string::npos) << line;

  // A rule without its replacement, in the middle of the list.
  data->AddDefinition(
      std::make_unique<OT_FEATURE_INFO>("ss03", "feature ss03 { sub a by ; } ss03;"));
  data->AddDefinition(
      std::make_unique<OT_FEATURE_INFO>("ss04", "feature ss04 { sub e by e.alt; } ss04;"));
  static std::string said;
  ScopedEngineHooks hooks(TT_EXPORT::Hooks());
  hooks->outputLine = [](const char* line) {
    said += line;
    return true;
  };
  for (const char* ext : {".ttf", ".otf"}) {
    SCOPED_TRACE(ext);
    said.clear();
    frame.text.clear();
    list.WriteFontFile(font, dir.File(std::string("broken") + ext).c_str(), 0, -1, list.current);
    const std::string lines = said + frame.text;
    EXPECT_NE(lines.find("feature ss03, line 1: Expected"), std::string::npos) << lines;
    EXPECT_EQ(lines.find(".fea"), std::string::npos) << lines;
  }
}

// Glyphs the feature text names, renamed by the font's rename (the glyph
// properties, the rename dialog) and by setting the name on the glyph (a
// script's glyph.name), two of them swapping names: the generated font
// keeps every lookup with the new names. A glyph deleted makes the
// compilation fail with its name and the feature that names it.
TEST_F(LayoutRoundTrip, RenamedGlyphsKeepTheirRulesAndDeletedOnesSayWhere) {
  const std::string folder = dir.File("fixtures");
  ASSERT_EQ(oracle::Run({sysfiles::kPython, FixtureScript(), folder}).status, 0);
  const std::string source = folder + "/renamed.ttf";
  FONTLIST list;
  FRAME frame;
  list.interactive = 0;
  list.frame = &frame;
  ASSERT_EQ(list.OpenFont(source.c_str(), nullptr), kOpenOK) << list.lastMessage;
  FONT* font = list.CurrentFont();
  ASSERT_NE(font, nullptr);
  ASSERT_NE(font->otData, nullptr);
  auto index = [font](const char* name) {
    int32 i = -1;
    return font->FindGlyph(name, &i, false) ? i : -1;
  };
  const int32 aAlt = index("a.alt"), eAlt = index("e.alt"), fi = index("f_i"), x = index("x");
  ASSERT_GE(aAlt, 0);
  ASSERT_GE(eAlt, 0);
  ASSERT_GE(fi, 0);
  ASSERT_GE(x, 0);
  ASSERT_TRUE(font->RenameGlyph(aAlt, "a.ss01", 0, nullptr, 0));
  font->GetGlyph(fi)->SetGlyphName("f_i.liga");
  font->ClearNameIndex();
  // e.alt and x swap names.
  font->GetGlyph(eAlt)->SetGlyphName("tmp");
  font->GetGlyph(x)->SetGlyphName("e.alt");
  font->GetGlyph(eAlt)->SetGlyphName("x");
  font->ClearNameIndex();
  for (const char* ext : {".ttf", ".otf"}) {
    SCOPED_TRACE(ext);
    const std::string out = dir.File(std::string("renamed") + ext);
    ASSERT_EQ(list.WriteFontFile(font, out.c_str(), 0, -1, list.current), kWriteOK) << frame.text;
    const oracle::RESULT census = oracle::Run({sysfiles::kPython, Facts(), "census", source, out});
    EXPECT_EQ(census.status, 0) << census.out;
    // The rules reach the glyphs under their new names.
    for (const auto& [text, expected] :
         std::vector<std::pair<std::string, std::string>>{{"a", "a.ss01"},
                                                          {"e", "x"},
                                                          {"fi", "f_i.liga"}}) {
      const oracle::RESULT shaped =
          oracle::Run({"/usr/bin/hb-shape", "--features=ss01", "--no-positions", out, text});
      EXPECT_NE(shaped.out.find("[" + expected + "=0]"), std::string::npos) << text << shaped.out;
    }
    // x before a: the contextual rule still takes the glyph now named
    // e.alt as its context.
    const oracle::RESULT context =
        oracle::Run({"/usr/bin/hb-shape", "--no-positions", "--no-clusters", out, "xa"});
    EXPECT_NE(context.out.find("[e.alt|a.ss01]"), std::string::npos) << context.out;
  }
  std::string kern;
  for (const auto& d : font->otData->definitions)
    if (d && d->HasTag("kern") && d->text) kern = d->text.get();
  EXPECT_NE(kern.find("a.ss01"), std::string::npos) << kern;
  EXPECT_NE(kern.find("f_i.liga"), std::string::npos) << kern;

  // Deleted, f_i.liga leaves rules naming it: the compiler stops and says
  // which glyph and which feature.
  const int32 gone = index("f_i.liga");
  ASSERT_GE(gone, 0);
  font->RemoveGlyphs(gone, gone);
  static std::string said;
  said.clear();
  {
    ScopedEngineHooks hooks(TT_EXPORT::Hooks());
    hooks->outputLine = [](const char* line) {
      said += line;
      return true;
    };
    list.WriteFontFile(font, dir.File("deleted.ttf").c_str(), 0, -1, list.current);
  }
  EXPECT_NE(said.find("f_i.liga"), std::string::npos) << said;
  EXPECT_NE(said.find("f_i.liga (first found at feature kern, line "), std::string::npos) << said;
}

// Kerning edited after the open, as the metrics window and the scripts'
// setters edit it (a pair's value in master 0), reaches the kern feature
// the font was read with in every output, and the 'kern' table of .ttf: a
// glyph pair changed, a class pair changed at the first glyphs of its
// classes (the pair the open reads) and at other members of them, a pair
// taken away, a pair the feature never had. Every other pair shapes as in
// the source; so in a kern lookup that dist shares, or that stands ahead of
// one it shares (written ahead of every feature), where a pair the lookup
// never had applies under every script, the others where the lookup
// applies. A kern feature the user retypes afterwards is the user's and is
// compiled as typed.
TEST_F(LayoutRoundTrip, KerningEditedAfterTheOpenReachesGposInEveryOutput) {
  const std::string folder = dir.File("fixtures");
  ASSERT_EQ(oracle::Run({sysfiles::kPython, FixtureScript(), folder}).status, 0);
  struct EDIT {
    const char* left;
    const char* right;
    int value;  // 0 takes the pair away
  };
  struct SHAPED {
    const char* text;
    const char* expected;        // hb-shape's line
    const char* script = nullptr;  // hb-shape's --script; none: the text's own
  };
  auto shape = [](const std::string& font, const SHAPED& s) {
    std::vector<std::string> args = {"/usr/bin/hb-shape", font, s.text};
    if (s.script) args.push_back(std::string("--script=") + s.script);
    return oracle::Run(args).out;
  };
  struct CASE {
    const char* label;
    std::string source;
    std::vector<EDIT> edits;
    std::vector<SHAPED> shaped;
    const char* unchanged;  // texts that shape as in the source
  };
  const CASE cases[] = {
      {"kernedit",
       folder + "/kernedit.ttf",
       {{"A", "V", -60}, {"V", "a", -30}, {"T", "e", -20}, {"A", "T", 0}, {"a", "x", -25}},
       {{"AV", "[A=0+540|V=1+600]"},
        {"AT", "[A=0+600|T=1+600]"},
        {"Va", "[V=0+570|a=1+500]"},
        {"Te", "[T=0+580|e=1+500]"},
        {"ax", "[a=0+475|x=1+500]"},
        {"VaTe", "[V=0+570|a=1+500|T=2+580|e=3+500]"}},
       "Ve\nTo\nTa\noV\nVo\n"},
      {"kernshared",
       folder + "/kernshared.ttf",
       {{"A", "V", -60}, {"V", "a", -30}, {"T", "e", -20}, {"A", "T", 0}, {"a", "x", -25}},
       {{"AV", "[A=0+540|V=1+600]"},
        {"AT", "[A=0+600|T=1+600]"},
        {"Va", "[V=0+570|a=1+500]"},
        {"Te", "[T=0+580|e=1+500]"},
        {"ax", "[a=0+475|x=1+500]"},
        {"VaTe", "[V=0+570|a=1+500|T=2+580|e=3+500]"}},
       "Ve\nTo\nTa\noV\nVo\n"},
      // The kern lookup applies under latn alone (grek text takes DFLT).
      {"kernbefore",
       folder + "/kernbefore.ttf",
       {{"A", "V", -60}, {"T", "e", -20}, {"V", "a", 0}, {"x", "a", -25}},
       {{"AV", "[A=0+540|V=1+600]"},
        {"AV", "[A=0+600|V=1+600]", "grek"},
        {"Te", "[T=0+580|e=1+500]"},
        {"Va", "[V=0+600|a=1+500]"},
        {"xa", "[x=0+475|a=1+500]"},
        {"xa", "[x=0+475|a=1+500]", "grek"},
        {"ox", "[o=0+480|x=1+500]", "grek"}},
       "Ve\nTo\nox\nVox\n"},
      {"dejavusans",
       "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
       {{"A", "V", -60}},
       {{"AV", "[A=0+1341|V=1+1401]"}},
       "AW AT VA Av Ay\nTo Wa LT Yo P. F, r.\n\xd0\x93\xd0\xb0 \xce\xa4\xce\xbf\n"},
      // The GPOS kern feature is Cyrillic's alone: a Latin pair it never had
      // applies under every script, a member of a Cyrillic class pair
      // changes there.
      {"freesans",
       "/usr/share/fonts/truetype/freefont/FreeSans.ttf",
       {{"A", "V", -60}, {"tecyrillic", "decyrillic", -50}},
       {{"AV", "[A=0+606|V=1+645]"},
        {"\xd1\x82\xd0\xb4", "[tecyrillic=0+362|decyrillic=1+582]"}},
       "To Wa LT\n\xd0\xb3\xd0\xb4 \xd0\x93\xd0\xb4 \xd0\x84\xd0\xa2\n"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.label);
    FONTLIST list;
    FRAME frame;
    list.interactive = 0;
    list.frame = &frame;
    ASSERT_EQ(list.OpenFont(c.source.c_str(), nullptr), kOpenOK) << list.lastMessage;
    FONT* font = list.CurrentFont();
    ASSERT_NE(font, nullptr);
    ASSERT_NE(font->otData, nullptr);
    for (const EDIT& e : c.edits) {
      int32 left = -1, right = -1;
      ASSERT_TRUE(font->FindGlyph(e.left, &left, false)) << e.left;
      ASSERT_TRUE(font->FindGlyph(e.right, &right, false)) << e.right;
      font->GetGlyph(left)->SetKerning(right, e.value, 0, 0, 1);
    }
    const std::string texts = Texts(std::string(c.label) + "-unchanged", c.unchanged);
    for (const char* ext : {".ttf", ".otf"}) {
      SCOPED_TRACE(ext);
      const std::string out = dir.File(std::string(c.label) + "-edited" + ext);
      frame.text.clear();
      ASSERT_EQ(list.WriteFontFile(font, out.c_str(), 0, -1, list.current), kWriteOK)
          << frame.text.substr(0, 4000);
      const oracle::RESULT ots = oracle::Run({sysfiles::kOtsSanitize, out});
      EXPECT_EQ(ots.status, 0) << ots.out;
      for (const SHAPED& s : c.shaped)
        EXPECT_EQ(shape(out, s), std::string(s.expected) + "\n")
            << s.text << " " << (s.script ? s.script : "");
      const oracle::RESULT same =
          oracle::Run({sysfiles::kPython, Facts(), "shape", c.source, out, texts});
      EXPECT_EQ(same.status, 0) << same.out.substr(0, 4000);
      if (std::string(ext) != ".ttf") continue;
      std::string script =
          "import sys\nfrom fontTools.ttLib import TTFont\n"
          "k = {}\n"
          "for t in TTFont(sys.argv[1])['kern'].kernTables: k.update(t.kernTable)\n"
          "for e in sys.argv[2:]:\n"
          "  l, r = e.split()\n"
          "  print(l, r, k.get((l, r)))\n";
      std::vector<std::string> args = {sysfiles::kPython, "-c", script, out};
      for (const EDIT& e : c.edits) args.push_back(std::string(e.left) + " " + e.right);
      const oracle::RESULT kern = oracle::Run(args);
      ASSERT_EQ(kern.status, 0) << kern.out;
      std::string expected;
      for (const EDIT& e : c.edits)
        expected += std::string(e.left) + " " + e.right + " " +
                    (e.value ? std::to_string(e.value) : std::string("None")) + "\n";
      EXPECT_EQ(kern.out, expected);
    }
  }

  // Saved in the native file and opened again, the font keeps what it
  // needs: the pairs edited before the save and after the open reach GPOS,
  // in the lookup that holds them or, for a pair it never had, under every
  // script, as before the save; also where the lookup is a shared one.
  struct REOPENED {
    const char* label;
    std::vector<EDIT> before, after;  // edits before the save, after the open
    std::vector<SHAPED> shaped;
    const char* unchanged;
  };
  const REOPENED reopened[] = {
      {"kernedit",
       {{"A", "V", -60}},
       {{"T", "e", -20}},
       {{"AV", "[A=0+540|V=1+600]"}, {"Te", "[T=0+580|e=1+500]"}},
       "Ve\nTo\nTa\noV\nVo\nAT\nVa\n"},
      {"kernshared",
       {{"A", "V", -60}},
       {{"T", "e", -20}, {"a", "x", -25}},
       {{"AV", "[A=0+540|V=1+600]"},
        {"Te", "[T=0+580|e=1+500]"},
        {"ax", "[a=0+475|x=1+500]"}},
       "Ve\nTo\nTa\noV\nVo\nAT\nVa\n"},
      {"kernbefore",
       {{"A", "V", -60}},
       {{"T", "e", -20}, {"x", "a", -25}},
       {{"AV", "[A=0+540|V=1+600]"},
        {"AV", "[A=0+600|V=1+600]", "grek"},
        {"Te", "[T=0+580|e=1+500]"},
        {"Te", "[T=0+600|e=1+500]", "grek"},
        {"xa", "[x=0+475|a=1+500]"},
        {"xa", "[x=0+475|a=1+500]", "grek"}},
       "Va\nVe\nTo\nox\nVox\n"},
  };
  auto kern = [](FONT* f, const EDIT& e) {
    int32 l = -1, r = -1;
    ASSERT_TRUE(f->FindGlyph(e.left, &l, false) && f->FindGlyph(e.right, &r, false));
    f->GetGlyph(l)->SetKerning(r, e.value, 0, 0, 1);
  };
  for (const REOPENED& c : reopened) {
    FONTLIST list;
    FRAME frame;
    list.interactive = 0;
    list.frame = &frame;
    const std::string source = folder + "/" + c.label + ".ttf";
    ASSERT_EQ(list.OpenFont(source.c_str(), nullptr), kOpenOK) << list.lastMessage;
    FONT* font = list.CurrentFont();
    ASSERT_NE(font, nullptr);
    for (const EDIT& e : c.before) kern(font, e);
    const std::string saved = dir.File(std::string(c.label) + ".qgf");
    ASSERT_EQ(SAVESTREAM::SaveFile(saved.c_str(), font, -1), 1);
    FONTLIST again;
    again.interactive = 0;
    again.frame = &frame;
    ASSERT_EQ(again.OpenFont(saved.c_str(), nullptr), kOpenOK) << again.lastMessage;
    FONT* reopenedFont = again.CurrentFont();
    ASSERT_NE(reopenedFont, nullptr);
    for (const EDIT& e : c.after) kern(reopenedFont, e);
    const std::string texts = Texts(std::string(c.label) + "-saved", c.unchanged);
    for (const char* ext : {".ttf", ".otf"}) {
      SCOPED_TRACE(std::string(c.label) + " saved and opened again, " + ext);
      const std::string out = dir.File(std::string(c.label) + "-saved" + ext);
      ASSERT_EQ(again.WriteFontFile(reopenedFont, out.c_str(), 0, -1, again.current), kWriteOK)
          << frame.text.substr(0, 4000);
      for (const SHAPED& s : c.shaped)
        EXPECT_EQ(shape(out, s), std::string(s.expected) + "\n")
            << s.text << " " << (s.script ? s.script : "");
      const oracle::RESULT same =
          oracle::Run({sysfiles::kPython, Facts(), "shape", source, out, texts});
      EXPECT_EQ(same.status, 0) << same.out.substr(0, 4000);
    }
  }

  // A kern feature typed after the open is compiled as typed, over the
  // pairs edited before.
  FONTLIST list;
  FRAME frame;
  list.interactive = 0;
  list.frame = &frame;
  const std::string source = folder + "/kernedit.ttf";
  ASSERT_EQ(list.OpenFont(source.c_str(), nullptr), kOpenOK) << list.lastMessage;
  FONT* font = list.CurrentFont();
  ASSERT_NE(font, nullptr);
  int32 a = -1, v = -1;
  ASSERT_TRUE(font->FindGlyph("A", &a, false) && font->FindGlyph("V", &v, false));
  font->GetGlyph(a)->SetKerning(v, -60, 0, 0, 1);
  const int32 d = font->otData->FindFeature("kern");
  ASSERT_GE(d, 0);
  font->otData->definitions[size_t(d)]->SetText("feature kern {\n  pos A V -10;\n} kern;\n");
  for (const char* ext : {".ttf", ".otf"}) {
    SCOPED_TRACE(ext);
    const std::string out = dir.File(std::string("typed") + ext);
    ASSERT_EQ(list.WriteFontFile(font, out.c_str(), 0, -1, list.current), kWriteOK)
        << frame.text.substr(0, 4000);
    EXPECT_EQ(oracle::Run({"/usr/bin/hb-shape", out, "AV"}).out, "[A=0+590|V=1+600]\n");
  }
}

// A pair taken out of a class pair is written as a glyph pair of value 0
// ahead of the class rule; the font generated so and opened again keeps
// it out, and generated again, unedited, still shapes it without kerning,
// in GPOS and in the 'kern' table.
TEST_F(LayoutRoundTrip, APairTakenOutOfAClassPairStaysOutThroughTheGeneratedFont) {
  const std::string folder = dir.File("fixtures");
  ASSERT_EQ(oracle::Run({sysfiles::kPython, FixtureScript(), folder}).status, 0);
  // V a is the class pair's first glyphs (the pair the open reads); A V a
  // glyph pair.
  for (const char* name : {"kernedit", "kernshared"}) {
    SCOPED_TRACE(name);
    FONTLIST list;
    FRAME frame;
    list.interactive = 0;
    list.frame = &frame;
    const std::string source = folder + "/" + name + ".ttf";
    ASSERT_EQ(list.OpenFont(source.c_str(), nullptr), kOpenOK) << list.lastMessage;
    FONT* font = list.CurrentFont();
    ASSERT_NE(font, nullptr);
    int32 a = -1, v = -1, lowerA = -1;
    ASSERT_TRUE(font->FindGlyph("A", &a, false) && font->FindGlyph("V", &v, false) &&
                font->FindGlyph("a", &lowerA, false));
    font->GetGlyph(v)->SetKerning(lowerA, 0, 0, 0, 1);
    font->GetGlyph(a)->SetKerning(v, 0, 0, 0, 1);
    const std::string first = dir.File(std::string(name) + "-first.ttf");
    ASSERT_EQ(list.WriteFontFile(font, first.c_str(), 0, -1, list.current), kWriteOK)
        << frame.text.substr(0, 4000);
    FONTLIST again;
    again.interactive = 0;
    again.frame = &frame;
    ASSERT_EQ(again.OpenFont(first.c_str(), nullptr), kOpenOK) << again.lastMessage;
    FONT* opened = again.CurrentFont();
    ASSERT_NE(opened, nullptr);
    ASSERT_TRUE(opened->FindGlyph("V", &v, false) && opened->FindGlyph("a", &lowerA, false));
    EXPECT_LT(opened->GetGlyph(v)->FindKernPair(lowerA), 0);
    const std::string texts = Texts(std::string(name) + "-again", "Va\nAV\nVe\nTo\nAT\n");
    for (const char* ext : {".ttf", ".otf"}) {
      SCOPED_TRACE(ext);
      const std::string out = dir.File(std::string(name) + "-again" + ext);
      ASSERT_EQ(again.WriteFontFile(opened, out.c_str(), 0, -1, again.current), kWriteOK)
          << frame.text.substr(0, 4000);
      EXPECT_EQ(oracle::Run({"/usr/bin/hb-shape", out, "Va"}).out, "[V=0+600|a=1+500]\n");
      EXPECT_EQ(oracle::Run({"/usr/bin/hb-shape", out, "Ve"}).out, "[V=0+540|e=1+500]\n");
      EXPECT_EQ(oracle::Run({"/usr/bin/hb-shape", out, "AV"}).out, "[A=0+600|V=1+600]\n");
      const oracle::RESULT same =
          oracle::Run({sysfiles::kPython, Facts(), "shape", first, out, texts});
      EXPECT_EQ(same.status, 0) << same.out.substr(0, 4000);
      if (std::string(ext) != ".ttf") continue;
      const oracle::RESULT kern = oracle::Run(
          {sysfiles::kPython, "-c",
           "import sys\nfrom fontTools.ttLib import TTFont\nk = {}\n"
           "for t in TTFont(sys.argv[1])['kern'].kernTables: k.update(t.kernTable)\n"
           "print(k.get(('V', 'a')), k.get(('A', 'V')), k.get(('A', 'T')))\n",
           out});
      EXPECT_EQ(kern.out, "None None -70\n");
    }
  }
}

// With the option that takes a font's classes into its class list, the
// lookups several features share stay ahead of the features that name
// them (they were dropped with the class text, and no edited font
// compiled), and a kerning edit reaches the shared kern lookup.
TEST_F(LayoutRoundTrip, SharedLookupsStayWhenTheClassesGoToTheFontsList) {
  const std::string folder = dir.File("fixtures");
  ASSERT_EQ(oracle::Run({sysfiles::kPython, FixtureScript(), folder}).status, 0);
  ASSERT_NE(g_options, nullptr);
  // The option goes back however the test ends.
  struct OPTION {
    int32 saved = g_options->OTAddClasses;
    ~OPTION() { g_options->OTAddClasses = saved; }
  } option;
  g_options->OTAddClasses = 1;
  for (const char* name : {"sharedlookups", "kernshared"}) {
    SCOPED_TRACE(name);
    FONTLIST list;
    FRAME frame;
    list.interactive = 0;
    list.frame = &frame;
    const std::string source = folder + "/" + name + ".ttf";
    ASSERT_EQ(list.OpenFont(source.c_str(), nullptr), kOpenOK) << list.lastMessage;
    FONT* font = list.CurrentFont();
    ASSERT_NE(font, nullptr);
    const bool edited = std::string(name) == "kernshared";
    if (edited) {
      int32 a = -1, v = -1;
      ASSERT_TRUE(font->FindGlyph("A", &a, false) && font->FindGlyph("V", &v, false));
      font->GetGlyph(a)->SetKerning(v, -60, 0, 0, 1);
    }
    for (const char* ext : {".ttf", ".otf"}) {
      SCOPED_TRACE(ext);
      const std::string out = dir.File(std::string(name) + "-classes" + ext);
      frame.text.clear();
      ASSERT_EQ(list.WriteFontFile(font, out.c_str(), 0, -1, list.current), kWriteOK)
          << frame.text.substr(0, 4000);
      if (edited) {
        EXPECT_EQ(oracle::Run({"/usr/bin/hb-shape", out, "AV"}).out, "[A=0+540|V=1+600]\n");
        continue;
      }
      const oracle::RESULT same = oracle::Run(
          {sysfiles::kPython, Facts(), "shape", source, out, folder + "/" + name + ".txt"});
      EXPECT_EQ(same.status, 0) << same.out.substr(0, 4000);
    }
  }
}

// In a font without glyph names, where the space glyph stands at place 2,
// .notdef keeps its advance and the space its kerning in every output; so
// does .notdef of CFF fonts whose charstring gives it another width than
// their 'hmtx'.
TEST_F(LayoutRoundTrip, NotdefAndSpaceKeepTheirAdvances) {
  const std::string folder = dir.File("fixtures");
  ASSERT_EQ(oracle::Run({sysfiles::kPython, FixtureScript(), folder}).status, 0);
  const std::string texts = Texts("notdef", "a\xd0\x96" "b\nT A\nA\xe2\x80\x82" "V\n");
  // The URW dingbats and symbols carry a charstring width of 1000 for
  // .notdef, whose 'hmtx' advance (the one shapers use) is 278 and 250.
  for (const std::string source :
       {folder + "/nonames.ttf", std::string("/usr/share/fonts/opentype/urw-base35/D050000L.otf"),
        std::string("/usr/share/fonts/opentype/urw-base35/StandardSymbolsPS.otf")}) {
    SCOPED_TRACE(source);
    FONTLIST list;
    FRAME frame;
    list.interactive = 0;
    list.frame = &frame;
    ASSERT_EQ(list.OpenFont(source.c_str(), nullptr), kOpenOK) << list.lastMessage;
    FONT* font = list.CurrentFont();
    ASSERT_NE(font, nullptr);
    for (const char* ext : {".ttf", ".otf"}) {
      SCOPED_TRACE(ext);
      const std::string out = dir.File(std::string("notdef") + ext);
      ASSERT_EQ(list.WriteFontFile(font, out.c_str(), 0, -1, list.current), kWriteOK) << frame.text;
      const oracle::RESULT shaped =
          oracle::Run({sysfiles::kPython, Facts(), "shape", source, out, texts});
      EXPECT_EQ(shaped.status, 0) << shaped.out.substr(0, 2000);
    }
  }
}

// Glyphs whose names are those of the control glyphs a TrueType font
// begins with (CR, .null and null mapped to letters, and letters at places
// 1 and 2 of a font without glyph names, named NULL and CR there) keep
// their characters, advances and kerning, also where generation adds the
// control glyphs (Font Info's choice to add them, or a font that asks for
// them); a font's own names stay in 'post' (null is not written .null).
TEST_F(LayoutRoundTrip, GlyphsNamedAsControlGlyphsStayTheGlyphsTheyAre) {
  const std::string folder = dir.File("fixtures");
  ASSERT_EQ(oracle::Run({sysfiles::kPython, FixtureScript(), folder}).status, 0);
  for (const char* name : {"controlnames", "lettersfirst"}) {
    for (bool add : {false, true}) {
      SCOPED_TRACE(std::string(name) + (add ? " adding control glyphs" : ""));
      const std::string source = folder + "/" + name + ".ttf";
      FONTLIST list;
      FRAME frame;
      list.interactive = 0;
      list.frame = &frame;
      ASSERT_EQ(list.OpenFont(source.c_str(), nullptr), kOpenOK) << list.lastMessage;
      FONT* font = list.CurrentFont();
      ASSERT_NE(font, nullptr);
      if (add) font->ttinfo.head_flags |= kHeadAddCharacters;
      for (const char* ext : {".ttf", ".otf"}) {
        SCOPED_TRACE(ext);
        const std::string out = dir.File(std::string(name) + (add ? "-added" : "") + ext);
        ASSERT_EQ(list.WriteFontFile(font, out.c_str(), 0, -1, list.current), kWriteOK)
            << frame.text.substr(0, 4000);
        const oracle::RESULT ots = oracle::Run({sysfiles::kOtsSanitize, out});
        EXPECT_EQ(ots.status, 0) << ots.out;
        const oracle::RESULT shaped = oracle::Run(
            {sysfiles::kPython, Facts(), "shape", source, out, folder + "/" + name + ".txt"});
        EXPECT_EQ(shaped.status, 0) << shaped.out.substr(0, 4000);
        // Every character maps to a glyph of the source's advance.
        const oracle::RESULT mapped = oracle::Run(
            {sysfiles::kPython, "-c",
             "import sys\nfrom fontTools.ttLib import TTFont\n"
             "a, b = TTFont(sys.argv[1]), TTFont(sys.argv[2])\n"
             "ca, cb = a.getBestCmap(), b.getBestCmap()\n"
             "for c in sorted(ca):\n"
             "  w = b['hmtx'][cb[c]][0] if c in cb else None\n"
             "  if w != a['hmtx'][ca[c]][0]: print('U+%04X' % c, a['hmtx'][ca[c]][0], w)\n"
             "  if a['post'].formatType == 2 and cb.get(c) != ca[c]:\n"
             "    print('U+%04X' % c, ca[c], 'named', cb.get(c))\n",
             source, out});
        EXPECT_EQ(mapped.status, 0) << mapped.out;
        EXPECT_EQ(mapped.out, "");
      }
    }
  }
}

}  // namespace
