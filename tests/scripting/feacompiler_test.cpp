// The feature compiler through the layout code's client: real feature text
// compiled as feaLib alone compiles it, the messages and the fatal position
// of errors, missing glyphs, refused includes, the older text forms, the
// older reading of chained rules, and the failures of a program without a
// compiler or without Python.
#include <gtest/gtest.h>

#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "formats/truetype/otopen.h"
#include "formats/truetype/ttf_file.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/otdata.h"
#include "opentype/featurecompiler.h"
#include "opentype/featuretext.h"
#include "opentype/otfeaturefile.h"
#include "scripting/host/feacompiler.h"
#include "scripting/host/pyruntime.h"
#include "tests/formats/truetype/ttf_test_util.h"
#include "tests/support/system_files.h"
#include "tests/support/scoped_engine_hooks.h"

namespace {

namespace fs = std::filesystem;

// The script is run in two modes here. "compile" takes a glyph name file, a feature file and an
// output prefix, and "backtrack" takes a table file and its tag. Both answer on standard output,
// which the tests compare as a whole.
std::string Helper() {
  return std::string(KORVANE_SOURCE_DIR) + "/tests/data/opentype/fealib_compile.py";
}

// The outcome of one compilation. On success the tables and maxContext are filled; after a throw
// they stay empty and zero, and the error fields are copied from the client instead. Messages are
// gathered either way, because warnings can come with a successful compile.
struct Compiled {
  std::vector<uint8> gsub, gpos;
  std::vector<std::pair<int, std::string>> messages;
  bool threw = false;
  std::string errorFile;
  int32 errorLine = 0;
  std::vector<std::string> missing;
  int32 maxContext = 0;
};

// The client's message callback. It finds its Compiled through client->user, so that pointer must
// be set before the compile starts. The text is copied into a string and need not outlive the
// call.
void Collect(OT_COMPILER_CLIENT* client, int kind, const char* text) {
  static_cast<Compiled*>(client->user)->messages.emplace_back(kind, text);
}

// Runs one compile through the client and turns its two ways of ending, a normal return or a
// thrown int, into one value the tests can inspect. An empty folder1 leaves the client's own
// include folder as it was.
Compiled CompileFile(FONT* font, const std::string& path, bool oldContext = false,
                     const std::string& folder1 = "") {
  Compiled c;
  std::unique_ptr<OT_COMPILER_CLIENT> client = OT_COMPILER_CLIENT::Create(nullptr, Collect);
  // The result is declared before the client and so outlives it; messages can arrive at any point
  // of the compile.
  client->user = &c;
  if (!folder1.empty()) client->includeFolder1 = folder1;
  OT_COMPILED_LAYOUT layout;
  try {
    OT_COMPILER_CLIENT::Compile(client.get(), font, path.c_str(), &layout, oldContext ? 1 : 0);
    c.gsub = std::move(layout.gsub);
    c.gpos = std::move(layout.gpos);
    c.maxContext = OT_COMPILER_CLIENT::GetMaxContext(client.get());
  } catch (int) {
    // The thrown number itself is not kept. The position and the missing glyphs are held by the
    // client, so they are copied out before it is destroyed.
    c.threw = true;
    c.errorFile = client->errorFile;
    c.errorLine = client->errorLine;
    c.missing = client->missingGlyphs;
  }
  return c;
}

// Compiles text by way of a temporary file that lives only as long as this call. The path handed
// back in tempName is therefore good for comparing with messages, not for opening.
Compiled CompileText(FONT* font, const std::string& text, bool oldContext = false,
                     std::string* tempName = nullptr, const std::string& folder1 = "") {
  FeatureTempFile file;
  // EXPECT and not ASSERT, since gtest's fatal assertions work only in functions returning void.
  EXPECT_TRUE(file.Write(text));
  if (tempName) *tempName = file.Path();
  return CompileFile(font, file.Path(), oldContext, folder1);
}

// Glyph indices follow the order of the names, and a repeated name still gets a glyph of its own.
// InputNamesEveryGlyph relies on both.
std::unique_ptr<FONT> SmallFont(const std::vector<std::string>& names) {
  auto font = std::make_unique<FONT>(true);
  for (const std::string& n : names) font->AddNewGlyph(n.c_str());
  return font;
}

// The glyph set most tests share: enough for the f i to fi ligature, a pair to kern and a mark.
// Names such as zz and qq are absent from it, which the missing glyph test needs.
std::unique_ptr<FONT> Letters() { return SmallFont({".notdef", "a", "b", "c", "f", "i", "fi", "acutecomb"}); }

// One line for each message, the kind number first, as in "3 no feature compiler in this program".
// It serves both for exact comparison and as failure output.
std::string Joined(const Compiled& c) {
  std::string s;
  for (const auto& m : c.messages) s += std::to_string(m.first) + " " + m.second + "\n";
  return s;
}

// A file that cannot be opened reads as an empty vector without an error, so callers must check
// separately that there was something to compare.
std::vector<uint8> ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// DejaVu Sans opened with its layout; its feature file compiled through the
// client and by feaLib alone gives the same GSUB and GPOS and max context.
TEST(FeatureCompiler, RealFeatureFileCompilesAsFeaLibAloneDoes) {
  if (!fs::exists(sysfiles::kDejaVuSans)) GTEST_SKIP();
  TTF_FILE_PC file(sysfiles::kDejaVuSans, TTF_OPEN_READ);
  OTF_READER reader;
  OT_DATA layout;
  reader.layout = &layout;
  FONT font(true);
  ASSERT_GE(reader.Read(&file, &font, nullptr, 0, 0), 0);
  std::ostringstream text;
  WriteFeatureFile(&layout, text, nullptr);
  // A floor on the size, so that a font whose layout did not load cannot pass by compiling next to
  // nothing on both sides.
  ASSERT_GT(text.str().size(), 1000u);
  const fs::path dir = ttftest::TempPath("feacompiler");
  fs::create_directories(dir);
  const fs::path fea = dir / "dejavu.fea";
  // The unnamed stream closes at the end of the statement, so the text is on disk before the
  // helper or the client reads it.
  std::ofstream(fea, std::ios::binary) << text.str();
  FEATURE_COMPILER_INPUT input;
  // The helper is given glyph names drawn from the same font in the same order. The tables store
  // glyph indices, so a different order would make the bytes differ even for equal rules.
  MakeFeatureCompilerInput(&font, &input, nullptr);
  {
    std::ofstream names(dir / "dejavu.names", std::ios::binary);
    for (const std::string& n : input.glyphNames) names << n << "\n";
  }
  std::string out;
  ASSERT_EQ(ttftest::RunProgram({sysfiles::kPython, Helper(), "compile",
                                 (dir / "dejavu.names").string(), fea.string(),
                                 (dir / "dejavu").string()},
                                &out),
            0)
      << out;
  const Compiled c = CompileFile(&font, fea.string());
  ASSERT_FALSE(c.threw) << Joined(c);
  EXPECT_EQ(c.gsub, ReadAll(dir / "dejavu.GSUB"));
  EXPECT_EQ(c.gpos, ReadAll(dir / "dejavu.GPOS"));
  // Without these two checks, an empty table compared with an unreadable helper file would count
  // as equal.
  EXPECT_FALSE(c.gsub.empty());
  EXPECT_FALSE(c.gpos.empty());
  EXPECT_EQ("maxctx " + std::to_string(c.maxContext) + "\n", out);
  // A second compilation in the same process gives the same tables.
  const Compiled again = CompileFile(&font, fea.string());
  EXPECT_EQ(again.gsub, c.gsub);
  EXPECT_EQ(again.gpos, c.gpos);
}

// Glyphs without a name and later duplicates keep the order whole under
// "_<index>" names, the duplicate with a warning.
TEST(FeatureCompiler, InputNamesEveryGlyph) {
  auto font = SmallFont({".notdef", "a", "b", "a"});
  // Glyph 2 loses its name, and glyph 3 is the second "a". The expected names below are thus "_2"
  // and "_3", while glyph 1 keeps "a" as the first holder of it.
  font->GetGlyph(2)->SetGlyphName(nullptr);
  font->GetGlyph(1)->AddUnicode(0x61);
  FEATURE_COMPILER_INPUT input;
  std::vector<std::string> warnings;
  MakeFeatureCompilerInput(font.get(), &input, &warnings);
  EXPECT_EQ(input.glyphNames, (std::vector<std::string>{".notdef", "a", "_2", "_3"}));
  EXPECT_EQ(input.fontName, "Untitled");
  ASSERT_EQ(input.unicodes.size(), 4u);
  EXPECT_EQ(input.unicodes[1], 0x61u);
  // A glyph without a Unicode value is given as all bits set, so the list stays parallel to the
  // glyph names.
  EXPECT_EQ(input.unicodes[0], 0xFFFFFFFFu);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("_3"), std::string::npos);
  // The made-up names can be used in feature text like real ones: this rule joins glyphs 1 and 3
  // into glyph 2.
  const Compiled c = CompileText(font.get(), "feature liga { sub a _3 by _2; } liga;\n");
  EXPECT_FALSE(c.threw) << Joined(c);
  EXPECT_EQ(c.messages.size(), 1u) << Joined(c);  // the duplicate's warning
}

// A text with only substitutions leaves GPOS empty, and one with only positioning leaves GSUB
// empty. The font has no PostScript name, which must not stop either compile.
TEST(FeatureCompiler, OnlyOneTableAndFontWithoutPostScriptName) {
  auto font = Letters();
  ASSERT_EQ(font->info.font_name, nullptr);
  const Compiled sub = CompileText(font.get(), "feature liga { sub f i by fi; } liga;\n");
  ASSERT_FALSE(sub.threw) << Joined(sub);
  EXPECT_FALSE(sub.gsub.empty());
  EXPECT_TRUE(sub.gpos.empty());
  // The ligature rule reads two glyphs, f and i, so the longest context is 2.
  EXPECT_EQ(sub.maxContext, 2);
  const Compiled pos = CompileText(font.get(), "feature kern { pos a b -40; } kern;\n");
  ASSERT_FALSE(pos.threw) << Joined(pos);
  EXPECT_TRUE(pos.gsub.empty());
  EXPECT_FALSE(pos.gpos.empty());
}

// A syntax error on the third line: one error naming the temporary file and
// the line, then the fatal message, no tables, and the fatal position.
TEST(FeatureCompiler, SyntaxErrorGivesFileLineAndAbort) {
  auto font = Letters();
  std::string temp;
  const Compiled c =
      CompileText(font.get(), "feature liga {\n  sub f i by fi;\n  sub a by ;\n} liga;\n", false,
                  &temp);
  ASSERT_TRUE(c.threw);
  ASSERT_EQ(c.messages.size(), 2u) << Joined(c);
  EXPECT_EQ(c.messages[0].first, 2);
  EXPECT_NE(c.messages[0].second.find(temp + ":3:"), std::string::npos) << Joined(c);
  EXPECT_EQ(c.messages[1], std::make_pair(3, std::string("aborting because of errors")));
  EXPECT_EQ(c.errorFile, temp);
  EXPECT_EQ(c.errorLine, 3);
  EXPECT_FALSE(fs::exists(temp));  // the temporary file went with its owner
}

// The fatal line of a whole feature file, less the font's class lines when
// they were written in front, leads back to the definition and its line.
TEST(FeatureCompiler, FatalLineLeadsBackToTheDefinition) {
  auto font = Letters();
  OT_DATA data;
  data.SetClassText("@FI = [f i];\n");
  data.AddDefinition(std::make_unique<OT_FEATURE_INFO>("liga", "feature liga {\n  sub f i by fi;\n} liga;\n"));
  data.AddDefinition(
      std::make_unique<OT_FEATURE_INFO>("calt", "feature calt {\n  sub a b' by c;\n  sub a by ;\n} calt;\n"));
  // The second round puts two class lines in front, so the compiler's line number is two higher.
  // Subtracting CountLineBreaks(classes), here 2, must give LocateLine the same line as in the
  // first round.
  for (const std::string classes : {"", "@X = [a b];\n@Y = [c];\n"}) {
    std::ostringstream text;
    text << classes;
    WriteFeatureFile(&data, text, nullptr);
    const Compiled c = CompileText(font.get(), text.str());
    ASSERT_TRUE(c.threw) << text.str();
    ASSERT_EQ(c.messages.size(), 2u) << Joined(c);
    EXPECT_EQ(c.messages[0].first, 2);
    // Both start at -2, a value the expectations do not accept, so a result left unwritten shows
    // as a failure.
    int32 index = -2, line = -2;
    ASSERT_EQ(LocateLine(&data, c.errorLine - CountLineBreaks(classes), &index, &line), 1);
    // The index counts definitions from 0, so 1 is calt. The line counts from 1 inside the
    // definition, where "sub a by ;" is the third.
    EXPECT_EQ(index, 1) << text.str();
    EXPECT_EQ(line, 3) << text.str();
  }
}

TEST(FeatureCompiler, MissingGlyphsListedOnceInFirstSeenOrder) {
  auto font = Letters();
  const Compiled c = CompileText(
      font.get(), "feature liga {\n  sub zz a by fi;\n  sub b by qq;\n  sub zz by c;\n} liga;\n");
  ASSERT_TRUE(c.threw);
  EXPECT_EQ(c.missing, (std::vector<std::string>{"zz", "qq"}));
  EXPECT_EQ(c.errorLine, 2);
}

// An include below the given folder compiles, while an absolute path or one that climbs out of the
// folder is refused with a message quoting the name as written.
TEST(FeatureCompiler, IncludesOnlyInsideTheIncludeFolders) {
  auto font = Letters();
  const fs::path dir = ttftest::TempPath("feacompiler_inc");
  fs::create_directories(dir / "sub");
  std::ofstream(dir / "sub" / "liga.fea") << "feature liga { sub f i by fi; } liga;\n";
  const Compiled ok = CompileText(font.get(), "include(sub/liga.fea);\n", false, nullptr,
                                  dir.string() + "/");
  EXPECT_FALSE(ok.threw) << Joined(ok);
  EXPECT_FALSE(ok.gsub.empty());
  // The last name starts by going down but ends outside: from the folder sub/, "sub/../../x.fea"
  // resolves to x.fea in the parent of sub. The message text is checked because a file that merely
  // failed to open would throw too.
  for (const char* name : {"/nonexistent/features/x.fea", "../x.fea", "sub/../../x.fea"}) {
    const Compiled c = CompileText(font.get(), std::string("include(") + name + ");\n", false,
                                   nullptr, (dir / "sub").string() + "/");
    ASSERT_TRUE(c.threw) << name;
    EXPECT_NE(Joined(c).find(std::string("Include refused: ") + name), std::string::npos)
        << Joined(c);
  }
}

// The older spellings here are excludeDFLT and the comma between lookup flags. The test asks that
// they are accepted and give a GSUB table; it does not look into the table.
TEST(FeatureCompiler, OlderTextFormsCompile) {
  auto font = Letters();
  const Compiled c = CompileText(font.get(),
                                 "languagesystem DFLT dflt;\nlanguagesystem latn dflt;\n"
                                 "feature liga {\n script latn;\n language TRK excludeDFLT;\n"
                                 "  lookupflag IgnoreMarks, RightToLeft;\n  sub f i by fi;\n"
                                 "} liga;\n");
  EXPECT_FALSE(c.threw) << Joined(c);
  EXPECT_FALSE(c.gsub.empty());
}

// With the older reading of contextual rules the backtrack of a chained
// rule is stored reversed.
TEST(FeatureCompiler, OldContextRuleReversesBacktrack) {
  std::vector<std::string> names;
  for (int i = 0; i < 6; ++i) names.push_back("g" + std::to_string(i));
  auto font = SmallFont(names);
  const std::string text = "feature calt { sub g1 g2 g3' by g4; } calt;\n";
  const fs::path dir = ttftest::TempPath("feacompiler_old");
  fs::create_directories(dir);
  // Element 0 holds the current reading and element 1 the older one, matching the loop's flag.
  std::string lines[2];
  for (int old = 0; old < 2; ++old) {
    const Compiled c = CompileText(font.get(), text, old == 1);
    ASSERT_FALSE(c.threw) << Joined(c);
    const fs::path table = dir / ("gsub" + std::to_string(old));
    std::ofstream(table, std::ios::binary)
        .write(reinterpret_cast<const char*>(c.gsub.data()), std::streamsize(c.gsub.size()));
    ASSERT_EQ(ttftest::RunProgram({sysfiles::kPython, Helper(), "backtrack", table.string(), "GSUB"},
                                  &lines[old]),
              0)
        << lines[old];
  }
  // OpenType stores the backtrack from the glyph nearest the input outwards, so "g1 g2 g3'" gives
  // g2 then g1. The older reading keeps the order of the text.
  EXPECT_EQ(lines[0], "g2 g1\n");
  EXPECT_EQ(lines[1], "g1 g2\n");
}

// With the hook emptied, the compile ends in one fatal message. The check that a compiler is
// registered comes first, so the failure can only be due to the hook being cleared here.
TEST(FeatureCompiler, NoCompilerRegisteredIsAFatalMessage) {
  auto font = Letters();
  ASSERT_NE(featurecompiler::Hooks().compiler, nullptr);
  Compiled c;
  {
    // The changed hook is confined to this block, so the tests that follow have the compiler
    // again.
    ScopedEngineHooks hooks(featurecompiler::Hooks());
    hooks->compiler = nullptr;
    c = CompileText(font.get(), "feature liga { sub f i by fi; } liga;\n");
  }
  ASSERT_TRUE(c.threw);
  EXPECT_EQ(Joined(c), "3 no feature compiler in this program\n");
}

// The variable is removed straight after the compile and before any assertion can leave the test,
// since it would otherwise switch Python off for later tests in this process.
TEST(FeatureCompiler, NoPythonSwitchIsAFatalMessage) {
  auto font = Letters();
  setenv("KORVANE_NO_PYTHON", "1", 1);
  const Compiled c = CompileText(font.get(), "feature liga { sub f i by fi; } liga;\n");
  unsetenv("KORVANE_NO_PYTHON");
  ASSERT_TRUE(c.threw);
  EXPECT_NE(Joined(c).find("Python is switched off"), std::string::npos) << Joined(c);
}

// The compiler's module loads in a started interpreter without the script
// trace seeing its lines (the trace made the load cost as much as the
// compiler's imports), and the trace is the script's again afterwards.
TEST(FeatureCompiler, ItsModuleLoadsUntracedAndTheTraceComesBack) {
  auto font = Letters();
  // A restart drops modules loaded by earlier tests. Without it the compiler's module might
  // already be imported, and no load would take place to be observed.
  ASSERT_TRUE(StopInterpreter());
  ASSERT_TRUE(StartInterpreter(1));
  // The hook returns itself so that Python also traces the lines inside each frame. It is kept in
  // builtins, where the second script can find it and compare it by identity.
  ASSERT_EQ(PyRun_SimpleString("import sys, builtins\n"
                               "builtins._kv_traced = []\n"
                               "def _kv_counter(frame, event, arg):\n"
                               "    builtins._kv_traced.append((frame.f_code.co_filename,\n"
                               "                                frame.f_code.co_name))\n"
                               "    return _kv_counter\n"
                               "builtins._kv_counter = _kv_counter\n"
                               "sys.settrace(_kv_counter)\n"),
            0);
  // A text no cache holds, so the compiler runs.
  const std::string text = "# " + std::to_string(std::time(nullptr)) + " " +
                           std::to_string(::getpid()) + "\nfeature liga { sub f i by fi; } liga;\n";
  const Compiled c = CompileText(font.get(), text);
  ASSERT_FALSE(c.threw) << Joined(c);
  EXPECT_FALSE(c.gsub.empty());
  // Tracing is switched off before the list is searched, so the search does not add to the list it
  // walks. A '<module>' entry for kvfeac.py would mean its load was traced. The last assertion
  // shows that the hook did run, without which an empty result would prove nothing.
  EXPECT_EQ(PyRun_SimpleString(
                "import sys, builtins\n"
                "assert sys.gettrace() is builtins._kv_counter, sys.gettrace()\n"
                "sys.settrace(None)\n"
                "loads = [t for t in builtins._kv_traced\n"
                "         if t[0].endswith('kvfeac.py') and t[1] == '<module>']\n"
                "assert not loads, loads[:3]\n"
                "assert builtins._kv_traced, 'the trace saw nothing'\n"),
            0);
  // Stopping here leaves no trace state or test names behind in builtins for the next test.
  ASSERT_TRUE(StopInterpreter());
}

// fontTools hidden from a fresh interpreter: a fatal message, no crash;
// after a restart without the hiding the compiler works again.
TEST(FeatureCompiler, FontToolsHiddenIsAFatalMessage) {
  auto font = Letters();
  const fs::path dir = ttftest::TempPath("feacompiler_hide");
  fs::create_directories(dir / "fontTools");
  std::ofstream(dir / "fontTools" / "__init__.py") << "raise ImportError('hidden for a test')\n";
  // Python reads PYTHONPATH only when it starts, so the interpreter is stopped before the variable
  // is set, and the compile then starts a new one.
  ASSERT_TRUE(StopInterpreter());
  setenv("PYTHONPATH", dir.string().c_str(), 1);
  const Compiled c = CompileText(font.get(), "feature liga { sub f i by fi; } liga;\n");
  // This interpreter still has the hiding directory on its search path, so it is stopped as well;
  // unsetting the variable alone would not bring fontTools back.
  ASSERT_TRUE(StopInterpreter());
  unsetenv("PYTHONPATH");
  ASSERT_TRUE(c.threw);
  EXPECT_NE(Joined(c).find("hidden for a test"), std::string::npos) << Joined(c);
  // The text is the same as in the failed compile, so this also shows that the failure was not
  // remembered for it.
  const Compiled again = CompileText(font.get(), "feature liga { sub f i by fi; } liga;\n");
  ASSERT_FALSE(again.threw) << Joined(again);
  EXPECT_FALSE(again.gsub.empty());
}

}  // namespace
