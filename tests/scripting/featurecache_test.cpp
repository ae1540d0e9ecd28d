// The cache of compiled layout around the program's feature compiler: a
// generation taken from the cache writes the bytes a compiled one writes
// and starts no interpreter; any change of the input misses; damaged files
// are misses and are replaced; warnings come back naming the asking
// compile's file; includes and failures are not kept; a change of what the
// compiler runs on drops the cache.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "formats/native/fileops/fontfile.h"
#include "session/fontlist.h"
#include "model/clock.h"
#include "model/font.h"
#include "opentype/featurecache.h"
#include "opentype/featurecompiler.h"
#include "platform/messages.h"
#include "scripting/host/feacompiler.h"
#include "scripting/host/pyruntime.h"
#include "tests/formats/truetype/ttf_test_util.h"
#include "tests/model/font_fixture.h"
#include "tests/support/system_files.h"
#include "tests/support/scoped_engine_hooks.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

std::time_t FixedClock() { return 1700000000; }

class OutputLines : public MessageTarget {
 public:
  std::string all;
  MsgResult OnMessage(uint32_t id, WParam w, LParam l) override {
    if (id == UM_OUTPUTLINE && w == 0 && l) all += reinterpret_cast<const char*>(l);
    return 0;
  }
};

// Each test has a cache folder of its own.
class FeatureCache : public ::testing::Test {
 protected:
  fs::path home;
  std::string saved;
  bool hadSaved = false;

  void SetUp() override {
    home = ttftest::TempPath(std::string("featurecache_") +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(home);
    fs::create_directories(home);
    if (const char* v = std::getenv("XDG_CACHE_HOME")) {
      saved = v;
      hadSaved = true;
    }
    ::setenv("XDG_CACHE_HOME", home.c_str(), 1);
  }
  void TearDown() override {
    if (hadSaved) ::setenv("XDG_CACHE_HOME", saved.c_str(), 1);
    else ::unsetenv("XDG_CACHE_HOME");
    fs::remove_all(home);
  }
  fs::path Folder() const { return home / "korvane" / "features"; }
  std::vector<fs::path> Entries() const {
    std::vector<fs::path> found;
    if (!fs::exists(Folder())) return found;
    for (const auto& e : fs::directory_iterator(Folder()))
      if (e.path().filename().string().size() == 64) found.push_back(e.path());
    return found;
  }
  static FeatureCompilerCache* Cache() {
    return dynamic_cast<FeatureCompilerCache*>(featurecompiler::Hooks().compiler);
  }
};

// FreeSans as TrueType (hinting off) and Nimbus Sans as OpenType CFF:
// generated with the layout compiled, then again from the cache with no
// interpreter running, byte for byte the same, output lines too.
TEST_F(FeatureCache, WarmGenerationWritesTheColdBytesWithoutTheInterpreter) {
  // The compile route: a generation that writes the tables as read does
  // not compile at all.
  ::setenv("KORVANE_LAYOUT_REUSE", "0", 1);
  struct UNSET {
    ~UNSET() { ::unsetenv("KORVANE_LAYOUT_REUSE"); }
  } unset;
  ASSERT_NE(Cache(), nullptr);
  fonttest::Tables tables;
  tables.Options().exportSettings.TTEHint = 0;
  ScopedEngineHooks clock(wallclock::Hooks());
  clock->now = FixedClock;
  struct Case {
    const char* source;
    const char* output;
  };
  for (const Case& c : {Case{sysfiles::kFreeSans, "freesans.ttf"},
                        Case{sysfiles::kNimbusSansOtf, "nimbus.otf"}}) {
    SCOPED_TRACE(c.source);
    OutputLines lines;
    FONTLIST list;
    list.interactive = 0;
    list.frame = &lines;
    ASSERT_EQ(list.OpenFont(c.source, nullptr), kOpenOK) << list.lastMessage;
    FONT* font = list.CurrentFont();
    const fs::path cold = home / (std::string("cold-") + c.output);
    const fs::path warm = home / (std::string("warm-") + c.output);
    ASSERT_EQ(list.WriteFontFile(font, cold.c_str(), 0, -1, list.current), kWriteOK) << lines.all;
    EXPECT_FALSE(Cache()->LastWasHit());
    EXPECT_FALSE(Entries().empty());
    const std::string coldLines = lines.all;
    lines.all.clear();
    ASSERT_TRUE(StopInterpreter());
    const int starts = InterpreterStartCount();
    ASSERT_EQ(list.WriteFontFile(font, warm.c_str(), 0, -1, list.current), kWriteOK) << lines.all;
    EXPECT_TRUE(Cache()->LastWasHit());
    EXPECT_FALSE(InterpreterRunning());
    EXPECT_EQ(InterpreterStartCount(), starts);
    const std::string bytes = ReadAll(cold);
    EXPECT_GT(bytes.size(), 10000u);
    EXPECT_TRUE(bytes == ReadAll(warm)) << "warm output differs";
    EXPECT_EQ(lines.all, coldLines);
    // The layout really is there: fontTools reads the same GSUB and GPOS.
    std::string dump;
    ASSERT_EQ(ttftest::RunProgram({sysfiles::kPython, "-c",
                                   "import sys\nfrom fontTools.ttLib import TTFont\n"
                                   "for p in sys.argv[1:]:\n"
                                   "  f = TTFont(p)\n"
                                   "  print(len(f['GSUB'].table.LookupList.Lookup),"
                                   " len(f['GPOS'].table.LookupList.Lookup))\n",
                                   cold.string(), warm.string()},
                                  &dump),
              0)
        << dump;
    const size_t cut = dump.find('\n');
    ASSERT_NE(cut, std::string::npos);
    EXPECT_EQ(dump.substr(0, cut + 1), dump.substr(cut + 1));
    EXPECT_NE(dump.substr(0, 2), "0 ");
  }
}

struct Input {
  FEATURE_COMPILER_INPUT input;
  std::unique_ptr<FeatureTempFile> file;
};

Input MakeInput(const std::vector<std::string>& names, const std::string& text,
                bool oldContext = false) {
  Input in;
  in.input.glyphNames = names;
  in.input.unicodes.assign(names.size(), 0xFFFFFFFFu);
  in.input.fontName = "Letters";
  in.input.oldContextRule = oldContext;
  in.file = std::make_unique<FeatureTempFile>();
  EXPECT_TRUE(in.file->Write(text));
  in.input.mainFile = in.file->Path();
  return in;
}

const std::vector<std::string> kNames = {".notdef", "a", "b", "c", "e", "f", "i", "fi"};
// A chained rule with backtrack glyphs, so that the old reading of
// contexts changes the bytes.
const std::string kText =
    "feature liga { sub f i by fi; } liga;\n"
    "feature salt { sub a by b; } salt;\n"
    "feature calt { sub a b c' by f; } calt;\n";

// The result of the compiler alone, never cached.
FEATURE_COMPILER_RESULT Uncached(const FEATURE_COMPILER_INPUT& input) {
  FEATURE_COMPILER_RESULT r;
  static_cast<FeatureCompilerCache*>(featurecompiler::Hooks().compiler)->Inner()->Compile(input, &r);
  return r;
}

void ExpectSame(const FEATURE_COMPILER_RESULT& a, const FEATURE_COMPILER_RESULT& b) {
  EXPECT_EQ(a.failed, b.failed);
  EXPECT_TRUE(a.gsub == b.gsub);
  EXPECT_TRUE(a.gpos == b.gpos);
  EXPECT_TRUE(a.gdef == b.gdef);
  EXPECT_EQ(a.maxContext, b.maxContext);
  EXPECT_EQ(a.missingGlyphs, b.missingGlyphs);
  ASSERT_EQ(a.messages.size(), b.messages.size());
  for (size_t i = 0; i < a.messages.size(); ++i) {
    EXPECT_EQ(a.messages[i].kind, b.messages[i].kind);
    EXPECT_EQ(a.messages[i].text, b.messages[i].text);
    EXPECT_EQ(a.messages[i].file, b.messages[i].file);
    EXPECT_EQ(a.messages[i].line, b.messages[i].line);
  }
}

// One glyph renamed, one line of the text changed, the old reading of
// contexts: each misses, gives what the compiler gives, and hits after.
TEST_F(FeatureCache, AnyChangeOfTheInputMisses) {
  FeatureCompilerCache* cache = Cache();
  ASSERT_NE(cache, nullptr);
  std::vector<std::string> renamed = kNames;
  renamed[4] = "e.alt";
  std::string changed = kText;
  changed.replace(changed.find("sub a by b"), 10, "sub a by c");
  struct Case {
    const char* what;
    std::vector<std::string> names;
    std::string text;
    bool oldContext;
  };
  const std::vector<Case> cases = {{"as it was", kNames, kText, false},
                                   {"a glyph renamed", renamed, kText, false},
                                   {"a line changed", kNames, changed, false},
                                   {"old context rule", kNames, kText, true}};
  std::vector<std::vector<uint8>> tables;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Input in = MakeInput(c.names, c.text, c.oldContext);
    FEATURE_COMPILER_RESULT first, second;
    cache->Compile(in.input, &first);
    EXPECT_FALSE(cache->LastWasHit());
    ASSERT_FALSE(first.failed);
    ExpectSame(first, Uncached(in.input));
    Input again = MakeInput(c.names, c.text, c.oldContext);  // another file name
    cache->Compile(again.input, &second);
    EXPECT_TRUE(cache->LastWasHit());
    ExpectSame(first, second);
    tables.push_back(first.gsub);
  }
  EXPECT_EQ(Entries().size(), cases.size());
  // The changes change the tables (the glyph renamed: the same ids, so
  // the same bytes, but its own entry).
  EXPECT_TRUE(tables[0] != tables[2]);
  EXPECT_TRUE(tables[0] != tables[3]);
}

// A short, damaged or foreign entry is a miss: removed, compiled again
// and replaced by a whole one; a damaged record of the dependencies drops
// the cache.
TEST_F(FeatureCache, DamagedFilesAreMisses) {
  FeatureCompilerCache* cache = Cache();
  ASSERT_NE(cache, nullptr);
  Input in = MakeInput(kNames, kText);
  Input other = MakeInput(kNames, "feature salt { sub a by f; } salt;\n");
  FEATURE_COMPILER_RESULT good, r;
  cache->Compile(in.input, &good);
  cache->Compile(other.input, &r);
  const std::string path = cache->EntryPath(in.input);
  ASSERT_FALSE(path.empty());
  const std::string whole = ReadAll(path);
  const std::string foreign = ReadAll(cache->EntryPath(other.input));
  ASSERT_GT(whole.size(), 200u);
  std::string flipped = whole;
  flipped[flipped.size() / 2] ^= 0x20;
  const std::vector<std::pair<const char*, std::string>> damage = {
      {"empty", ""},
      {"short", whole.substr(0, whole.size() / 2)},
      {"a byte changed", flipped},
      {"another entry", foreign},
      {"not ours", std::string(whole.size(), 'x')}};
  for (const auto& [what, bytes] : damage) {
    SCOPED_TRACE(what);
    WriteAll(path, bytes);
    cache->Compile(in.input, &r);
    EXPECT_FALSE(cache->LastWasHit());
    ExpectSame(r, good);
    EXPECT_TRUE(ReadAll(path) == whole);
    cache->Compile(in.input, &r);
    EXPECT_TRUE(cache->LastWasHit());
  }
  // The record of what the compiler ran on, damaged: every entry goes.
  fs::path stamp;
  for (const auto& e : fs::directory_iterator(Folder()))
    if (e.path().filename().string().rfind("deps-", 0) == 0) stamp = e.path();
  ASSERT_FALSE(stamp.empty());
  std::string record = ReadAll(stamp);
  record[record.size() / 3] ^= 1;
  WriteAll(stamp, record);
  cache->Compile(other.input, &r);
  EXPECT_FALSE(cache->LastWasHit());
  EXPECT_EQ(Entries().size(), 1u);  // only the one just compiled
  // Entries and records are the user's own.
  for (const auto& e : fs::directory_iterator(Folder()))
    EXPECT_EQ(fs::status(e.path()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write)
        << e.path();
  EXPECT_EQ(fs::status(Folder()).permissions() & fs::perms::all, fs::perms::owner_all);
  // A folder others may write to is not used at all.
  cache->Compile(other.input, &r);
  EXPECT_TRUE(cache->LastWasHit());
  fs::permissions(Folder(), fs::perms::others_write, fs::perm_options::add);
  cache->Compile(other.input, &r);
  EXPECT_FALSE(cache->LastWasHit());
  ExpectSame(r, Uncached(other.input));
  fs::permissions(Folder(), fs::perms::others_write, fs::perm_options::remove);
  cache->Compile(other.input, &r);
  EXPECT_TRUE(cache->LastWasHit());
}

std::vector<std::pair<int, std::string>>* g_lines = nullptr;
void Collect(OT_COMPILER_CLIENT*, int kind, const char* text) {
  g_lines->emplace_back(kind, text);
}

// A compile with a warning that names its file: from the cache the same
// messages in the same order, naming the file of the compile that asked.
TEST_F(FeatureCache, WarningsComeBackNamingTheAskingFile) {
  FONT font(true);
  for (const std::string& n : kNames) font.AddNewGlyph(n.c_str());
  const std::string text =
      "feature curs { pos cursive a <anchor 0 0> <anchor 100 0>; subtable;\n"
      "  pos cursive b <anchor 0 0> <anchor 90 0>; } curs;\n";
  std::vector<std::vector<std::pair<int, std::string>>> runs;
  std::vector<std::string> files;
  for (int run = 0; run < 2; ++run) {
    FeatureTempFile file;
    ASSERT_TRUE(file.Write(text));
    std::vector<std::pair<int, std::string>> lines;
    g_lines = &lines;
    std::unique_ptr<OT_COMPILER_CLIENT> client = OT_COMPILER_CLIENT::Create(nullptr, Collect);
    OT_COMPILED_LAYOUT layout;
    ASSERT_EQ(OT_COMPILER_CLIENT::Compile(client.get(), &font, file.Path().c_str(), &layout, 0), 1);
    EXPECT_FALSE(layout.gpos.empty());
    EXPECT_EQ(Cache()->LastWasHit(), run == 1);
    // Each file named where it stands, then set aside to compare the rest.
    for (auto& [kind, line] : lines) {
      const size_t at = line.find(file.Path());
      if (at != std::string::npos) line.replace(at, file.Path().size(), "<file>");
    }
    runs.push_back(lines);
  }
  g_lines = nullptr;
  ASSERT_EQ(runs[0].size(), 1u);
  EXPECT_EQ(runs[0][0].first, kMessageWarning);
  EXPECT_EQ(runs[0][0].second, "<file>:1:59: unsupported \"subtable\" statement for lookup type");
  EXPECT_EQ(runs[0], runs[1]);
}

// Texts with an include statement and failed compiles are compiled every
// time; the word in a longer name is no include.
TEST_F(FeatureCache, IncludesAndFailuresAreNotKept) {
  FeatureCompilerCache* cache = Cache();
  ASSERT_NE(cache, nullptr);
  const fs::path folder = home / "includes";
  fs::create_directories(folder);
  WriteAll(folder / "liga.fea", "feature liga { sub f i by fi; } liga;\n");
  struct Case {
    const char* text;
    bool kept;
  };
  for (const Case& c : {Case{"include(liga.fea);\n", false},
                        Case{"include (liga.fea);\n", false},
                        Case{"feature liga { sub f i by fi; } liga;\n", true},
                        Case{"languagesystem DFLT dflt;\nfeature salt { script latn; "
                             "language DEU include_dflt; sub a by b; } salt;\n", true},
                        Case{"feature liga { sub f i by ; } liga;\n", false},
                        Case{"feature liga { sub f x by fi; } liga;\n", false}}) {
    SCOPED_TRACE(c.text);
    for (int run = 0; run < 2; ++run) {
      Input in = MakeInput(kNames, c.text);
      in.input.includeFolders = {folder.string() + "/"};
      FEATURE_COMPILER_RESULT r;
      cache->Compile(in.input, &r);
      EXPECT_EQ(cache->LastWasHit(), c.kept && run == 1);
      const std::string entry = cache->EntryPath(in.input);
      EXPECT_EQ(!entry.empty() && fs::exists(entry), c.kept);
    }
  }
  EXPECT_EQ(Entries().size(), 2u);
}

// The layer around any compiler: what it records of its dependencies is
// checked at every lookup; a file of theirs changed or added, or a path
// that must stay absent appearing, drops the cache.
class CountingCompiler : public FeatureCompiler {
 public:
  int runs = 0;
  bool known = true;
  FEATURE_COMPILER_DEPENDENCIES deps;
  void Compile(const FEATURE_COMPILER_INPUT& input, FEATURE_COMPILER_RESULT* result) override {
    ++runs;
    *result = FEATURE_COMPILER_RESULT{};
    result->gsub.assign(input.fontName.begin(), input.fontName.end());
    result->messages.push_back({kMessageNote, "read " + input.mainFile, input.mainFile, 1, 2});
  }
  bool CacheIdentity(std::string* identity) override {
    *identity = "counting 1";
    return known;
  }
  bool CacheDependencies(FEATURE_COMPILER_DEPENDENCIES* d) override {
    *d = deps;
    return true;
  }
};

TEST_F(FeatureCache, ChangedDependenciesDropTheCache) {
  CountingCompiler inner;
  const fs::path lib = home / "lib";
  fs::create_directories(lib / "sub");
  WriteAll(lib / "sub" / "a.py", "a = 1\n");
  fs::create_directories(lib / "__pycache__");
  inner.deps = {"counting 1.0", {lib.string()}, {(home / "earlier" / "lib").string()}};
  FeatureCompilerCache cache(&inner, (home / "own").string());
  Input in = MakeInput(kNames, "feature liga { sub f i by fi; } liga;\n");
  FEATURE_COMPILER_RESULT r;
  auto compile = [&](int expectRuns) {
    Input fresh = MakeInput(kNames, "feature liga { sub f i by fi; } liga;\n");
    cache.Compile(fresh.input, &r);
    EXPECT_EQ(inner.runs, expectRuns);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0].text, "read " + fresh.input.mainFile);
    EXPECT_EQ(r.messages[0].file, fresh.input.mainFile);
  };
  compile(1);
  compile(1);
  EXPECT_TRUE(fs::exists(home / "own"));  // the folder given, not the user's
  EXPECT_FALSE(fs::exists(Folder()));
  // Compiled modules are rewritten by the interpreter: no change.
  WriteAll(lib / "__pycache__" / "a.cpython-311.pyc", "x");
  WriteAll(lib / "sub" / "a.pyc", "x");
  compile(1);
  WriteAll(lib / "sub" / "a.py", "a = 22\n");
  compile(2);
  compile(2);
  WriteAll(lib / "b.py", "");
  compile(3);
  fs::remove(lib / "b.py");
  compile(4);
  fs::create_directories(home / "earlier" / "lib");
  compile(5);
  compile(6);  // never kept while it is there
  fs::remove_all(home / "earlier");
  compile(7);
  compile(7);
  // A compiler that cannot say what it is: nothing reused.
  inner.known = false;
  compile(8);
  compile(9);
}

}  // namespace
