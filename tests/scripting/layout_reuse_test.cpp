// A font generated with the layout it was opened with gets its source's own
// GSUB, GPOS and GDEF tables (TrueType and OpenType CFF output), shaped as
// the source shapes; any edit of the layout (kerning, feature text, a
// renamed or deleted glyph) compiles the feature text again, so the output
// shows the edit. KORVANE_LAYOUT_REUSE=0 compiles always. The tables are
// checked before they are trusted.
#include <gtest/gtest.h>

#include <Python.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <algorithm>
#include <string>
#include <vector>

#include "formats/native/fileops/fontfile.h"
#include "session/fontlist.h"
#include "formats/postscript/oracle_run.h"
#include "formats/truetype/ttexport.h"
#include "model/bytestream.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/otdata.h"
#include "model/ttinfo.h"
#include "opentype/featuretext.h"
#include "opentype/keptlayout.h"
#include "platform/messages.h"
#include "scripting/host/fontservices.h"
#include "scripting/host/pyruntime.h"
#include "tests/support/process.h"
#include "tests/support/system_files.h"
#include "tests/support/scoped_engine_hooks.h"

namespace {

namespace fs = std::filesystem;

std::string Facts() { return std::string(KORVANE_TEST_DATA) + "/opentype/layout_facts.py"; }
std::string Reuse() { return std::string(KORVANE_TEST_DATA) + "/opentype/layout_reuse.py"; }

class FRAME : public MessageTarget {
 public:
  std::string text;
  MsgResult OnMessage(uint32_t id, WParam w, LParam l) override {
    if (id == UM_OUTPUTLINE && w == 0 && l) text += reinterpret_cast<const char*>(l);
    return 0;
  }
};

// The TrueType generation's lines (the Output panel's in the editor).
std::string g_said;

// A digest as the kept layout gives it: SHA-256 in lower-case hex.
bool IsDigestText(const std::string& d) {
  return d.size() == 64 && d.find_first_not_of("0123456789abcdef") == std::string::npos;
}

constexpr char kDaletDalet[] = "\xd7\x93\xd7\x93";
constexpr char kKeptWords[] = "The layout is the one the font was opened with";

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class LayoutReuse : public ::testing::Test {
 protected:
  FONT_SERVICES services;
  ScopedEngineHooks<TT_EXPORT::HOOKS> exportHooks{TT_EXPORT::Hooks()};
  oracle::TEMPDIR dir;
  FONTLIST list;
  FRAME frame;

  void SetUp() override {
    ASSERT_TRUE(dir.ok());
    ::unsetenv("KORVANE_LAYOUT_REUSE");
    list.interactive = 0;
    list.frame = &frame;
    exportHooks->outputLine = [](const char* line) {
      g_said += line;
      return true;
    };
  }
  void TearDown() override {
    ::unsetenv("KORVANE_LAYOUT_REUSE");
  }

  FONT* Open(const std::string& path) {
    const int32 before = list.current;
    EXPECT_EQ(list.OpenFont(path.c_str(), nullptr), kOpenOK) << list.lastMessage;
    FONT* font = list.CurrentFont();
    EXPECT_NE(list.current, before);
    return font;
  }
  // Generates the font; the lines the generation gave, or "FAILED ..."
  std::string Generate(FONT* font, const std::string& out) {
    g_said.clear();
    frame.text.clear();
    const int r = list.WriteFontFile(font, out.c_str(), 0, -1, list.current);
    const std::string said = g_said + frame.text;
    if (r != kWriteOK) return "FAILED " + std::to_string(r) + ": " + said + list.lastMessage;
    return said;
  }
  std::string Texts(const std::string& name, const std::string& lines) {
    const std::string path = dir.File(name + ".txt");
    std::ofstream(path, std::ios::binary) << lines;
    return path;
  }
  void ExpectShapedAlike(const std::string& a, const std::string& b, const std::string& texts) {
    const oracle::RESULT shaped = oracle::Run({sysfiles::kPython, Facts(), "shape", a, b, texts});
    EXPECT_EQ(shaped.status, 0) << shaped.out.substr(0, 3000);
  }
};

constexpr char kLatin[] =
    "fi fl ffi office AV To Wa LT Te Yo\nVi\xe1\xbb\x87t \xe1\xba\xa5 \xe1\xbb\xaf\n";
constexpr char kHebrew[] =
    "\xd7\xa9\xd7\x81\xd6\xbc \xd7\x91\xd6\xbc\xd6\xb8 "
    "\xd7\xa9\xd7\x81\xd6\xb8\xd7\x9c\xd7\x95\xd6\xb9"
    "\xd7\x9d\n\xd7\x99\xd6\xb4\xd7\xa9\xd6\xb0\xd7\x82\xd7\xa8\xd6\xb8\xd7\x90\xd6\xb5\xd7\x9c\n";

struct SOURCE {
  const char* label;
  const char* path;
  const char* texts;
  // The output kinds that take the tables as read (TrueType output of a
  // CFF font gains .null and CR after .notdef and takes its glyphs in
  // TrueType's order: the tables are renumbered, coverages sorted again).
  bool ttf, otf;
  // The compiled layout shapes these texts as the source does too.
  bool compiledExact;
};

// Generated with its layout as read, each font's GSUB and GPOS are the
// source's and shape as the source does; one line in the Output panel says
// why no compiler lines appear. Compiled, the fonts whose text compiles
// exactly shape alike.
TEST_F(LayoutReuse, UneditedFontsGetTheirOwnTablesInEveryOutput) {
  const SOURCE sources[] = {
      {"hebrew", "/usr/share/fonts/truetype/noto/NotoSansHebrew-Regular.ttf", kHebrew, true, true,
       true},
      {"dejavu", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", kLatin, true, true, true},
      {"nimbus", "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf", kLatin, true, true,
       true},
      {"libertine", "/usr/share/fonts/opentype/linux-libertine/LinLibertine_R.otf", kLatin, true,
       true, false},
  };
  for (const SOURCE& s : sources) {
    SCOPED_TRACE(s.label);
    FONT* font = Open(s.path);
    ASSERT_NE(font, nullptr);
    ASSERT_NE(font->otData, nullptr);
    ASSERT_NE(font->otData->keptLayout, nullptr);
    const std::string texts = Texts(s.label, s.texts);
    for (const char* ext : {".ttf", ".otf"}) {
      SCOPED_TRACE(ext);
      const bool reused = std::strcmp(ext, ".ttf") == 0 ? s.ttf : s.otf;
      const std::string kept = dir.File(std::string(s.label) + "-kept" + ext);
      const std::string said = Generate(font, kept);
      ASSERT_EQ(said.rfind("FAILED", 0), std::string::npos) << said.substr(0, 3000);
      EXPECT_EQ(Count(said, kKeptWords), reused ? 1u : 0u) << said.substr(0, 3000);
      EXPECT_EQ(oracle::Run({sysfiles::kOtsSanitize, kept}).status, 0);
      if (reused) {
        const oracle::RESULT same = oracle::Run({sysfiles::kPython, Reuse(), "kept", s.path, kept});
        EXPECT_EQ(same.status, 0) << same.out.substr(0, 3000);
      }
      ExpectShapedAlike(s.path, kept, texts);

      ::setenv("KORVANE_LAYOUT_REUSE", "0", 1);
      const std::string compiled = dir.File(std::string(s.label) + "-compiled" + ext);
      const std::string again = Generate(font, compiled);
      ::unsetenv("KORVANE_LAYOUT_REUSE");
      ASSERT_EQ(again.rfind("FAILED", 0), std::string::npos) << again.substr(0, 3000);
      EXPECT_EQ(Count(again, kKeptWords), 0u) << again.substr(0, 3000);
      if (s.compiledExact) ExpectShapedAlike(kept, compiled, texts);
    }
  }
}

// Asked to add the control glyphs, the TrueType generation puts .null, CR
// and space at places 1-3 and moves the glyphs there (space, a, b of the
// fixtures) after the others: every lookup type of the fixtures (cursive,
// mark to base, ligature and mark, contextual and chained rules of each
// format, reverse chaining, class kerning, mark filtering sets) is
// renumbered for that order, equal by glyph name to the source's and
// shaped as the source.
TEST_F(LayoutReuse, FixturesInAnotherGlyphOrderKeepTheirTables) {
  const std::string folder = dir.File("fixtures");
  ASSERT_EQ(oracle::Run({sysfiles::kPython,
                         std::string(KORVANE_SOURCE_DIR) + "/tests/fixtures/make_layout_fixtures.py",
                         folder})
                .status,
            0);
  int renumbered = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".ttf") continue;
    const std::string name = entry.path().stem().string();
    // Fonts without glyph names ('post' format 3) have no names to compare
    // by. The renumbering refuses marksubtables' GPOS (the generation then
    // compiles it, to lookups in parts, which differ from the source's).
    if (name == "nonames" || name == "lettersfirst" || name == "marksubtables") continue;
    SCOPED_TRACE(name);
    FONT* font = Open(entry.path().string());
    ASSERT_NE(font, nullptr);
    if (!font->otData || !font->otData->keptLayout) continue;  // compiled: nothing kept
    font->ttinfo.head_flags |= kHeadAddCharacters;
    const std::string out = dir.File(name + "-moved.ttf");
    const std::string said = Generate(font, out);
    ASSERT_EQ(said.rfind("FAILED", 0), std::string::npos) << said.substr(0, 3000);
    EXPECT_EQ(Count(said, kKeptWords), 1u) << said.substr(0, 3000);
    EXPECT_EQ(oracle::Run({sysfiles::kOtsSanitize, out}).status, 0);
    const oracle::RESULT same =
        oracle::Run({sysfiles::kPython, Reuse(), "kept", entry.path().string(), out});
    EXPECT_EQ(same.status, 0) << same.out.substr(0, 3000);
    ExpectShapedAlike(entry.path().string(), out, folder + "/" + name + ".txt");
    const oracle::RESULT order = oracle::Run(
        {sysfiles::kPython, "-c",
         "import sys\nfrom fontTools.ttLib import TTFont\n"
         "sys.exit(TTFont(sys.argv[1]).getGlyphOrder() == TTFont(sys.argv[2]).getGlyphOrder())\n",
         entry.path().string(), out});
    if (order.status == 0) ++renumbered;
  }
  EXPECT_GE(renumbered, 15);
}

// Every edit of what the layout stands for compiles the text again, and the
// output shows the edit; undone, the tables as read come back. A glyph
// added after the others changes no glyph number: the tables stay.
TEST_F(LayoutReuse, EditsOfTheLayoutCompileAgain) {
  const std::string source = "/usr/share/fonts/truetype/noto/NotoSansHebrew-Regular.ttf";
  static int32 (*find)(FONT*, const char*) = nullptr;
  find = [](FONT* font, const char* name) {
    int32 i = -1;
    return font->FindGlyph(name, &i, false) ? i : -1;
  };
  int copies = 0;
  // Each edit on a font of its own, opened from a copy of the source.
  auto fresh = [&]() {
    const std::string path = dir.File("source" + std::to_string(++copies) + ".ttf");
    fs::copy_file(source, path);
    return Open(path);
  };
  for (const char* ext : {".ttf", ".otf"}) {
    SCOPED_TRACE(ext);
    // A kerning pair the source's GPOS does not have: dalet dalet at -123.
    {
      FONT* font = fresh();
      ASSERT_NE(font, nullptr);
      const int32 a = find(font, "uni05D3"), v = a;
      ASSERT_GE(a, 0);
      ASSERT_GE(v, 0);
      const std::string before = dir.File(std::string("before") + ext);
      EXPECT_EQ(Count(Generate(font, before), kKeptWords), 1u);
      font->GetGlyph(a)->SetKerning(v, -123, 0, 0, 0);
      const std::string out = dir.File(std::string("kerned") + ext);
      const std::string said = Generate(font, out);
      ASSERT_EQ(said.rfind("FAILED", 0), std::string::npos) << said;
      EXPECT_EQ(Count(said, kKeptWords), 0u) << said;
      if (std::strcmp(ext, ".otf") == 0) {
        // The pair joins the kern feature of an output without 'kern'.
        const oracle::RESULT shaped = oracle::Run(
            {"/usr/bin/hb-shape", "--no-glyph-names", "--no-clusters", out, kDaletDalet});
        const oracle::RESULT plain = oracle::Run(
            {"/usr/bin/hb-shape", "--no-glyph-names", "--no-clusters", before, kDaletDalet});
        EXPECT_NE(shaped.out, plain.out) << shaped.out;
      }
    }
    // A feature added to the text.
    {
      FONT* font = fresh();
      ASSERT_NE(font, nullptr);
      font->otData->AddDefinition(std::make_unique<OT_FEATURE_INFO>(
          "smcp", "feature smcp {\n  sub uni05D0 by uni05D1;\n} smcp;\n"));
      const std::string out = dir.File(std::string("feature") + ext);
      const std::string said = Generate(font, out);
      ASSERT_EQ(said.rfind("FAILED", 0), std::string::npos) << said;
      EXPECT_EQ(Count(said, kKeptWords), 0u) << said;
      EXPECT_EQ(oracle::Run({sysfiles::kPython, Reuse(), "feature", "smcp", out}).status, 0);
      // Taken out again, the text is the one read.
      font->otData->definitions.pop_back();
      EXPECT_EQ(Count(Generate(font, out), kKeptWords), 1u);
    }
    // A glyph the layout names renamed: the rules follow it.
    {
      FONT* font = fresh();
      ASSERT_NE(font, nullptr);
      const int32 g = find(font, "uni05E9");
      ASSERT_GE(g, 0);
      font->GetGlyph(g)->SetGlyphName("shin");
      font->ClearNameIndex();
      const std::string out = dir.File(std::string("renamed") + ext);
      const std::string said = Generate(font, out);
      ASSERT_EQ(said.rfind("FAILED", 0), std::string::npos) << said;
      EXPECT_EQ(Count(said, kKeptWords), 0u) << said;
      const oracle::RESULT shaped = oracle::Run(
          {"/usr/bin/hb-shape", "--no-positions", "--no-clusters", out, "\xd7\xa9\xd7\x81"});
      EXPECT_EQ(shaped.out, "[uni05C1|shin]\n");
    }
    // A glyph added after the others: the tables are the source's, their
    // glyphs keeping their numbers in the longer font.
    {
      FONT* font = fresh();
      ASSERT_NE(font, nullptr);
      ASSERT_GE(font->AddNewGlyph("added"), 0);
      const std::string out = dir.File(std::string("added") + ext);
      const std::string said = Generate(font, out);
      ASSERT_EQ(said.rfind("FAILED", 0), std::string::npos) << said;
      EXPECT_EQ(Count(said, kKeptWords), 1u) << said;
      const oracle::RESULT same = oracle::Run({sysfiles::kPython, Reuse(), "kept", source, out});
      EXPECT_EQ(same.status, 0) << same.out.substr(0, 3000);
      ExpectShapedAlike(source, out, Texts("added", kHebrew));
    }
    // A glyph deleted (one no rule names): the glyphs after it move.
    {
      FONT* font = fresh();
      ASSERT_NE(font, nullptr);
      const int32 g = font->GlyphCount() - 1;
      ASSERT_GT(g, 0);
      font->RemoveGlyphs(g, g);
      const std::string out = dir.File(std::string("deleted") + ext);
      const std::string said = Generate(font, out);
      if (said.rfind("FAILED", 0) == 0) {
        // The rules named it: the compiler says which.
        EXPECT_EQ(Count(said, kKeptWords), 0u) << said;
      } else {
        EXPECT_EQ(Count(said, kKeptWords), 0u) << said;
        ExpectShapedAlike(source, out, Texts("deleted", kHebrew));
      }
    }
  }
}

// The compiler keeps the last text it read: after an edit it reads again
// only the statements the edit changed. Each font so generated is the font
// a fresh interpreter, reading the whole edited text, generates: every
// table of the same bytes ('head' but for its time) and the texts shaped
// alike. Edits that define what later statements name are read whole.
TEST_F(LayoutReuse, EditsReadInPartGiveTheFontOfAWholeReading) {
  const std::string source = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  FONT* font = Open(source);
  ASSERT_NE(font, nullptr);
  ASSERT_NE(font->otData, nullptr);
  auto glyph = [font](const char* name) {
    int32 i = -1;
    return font->FindGlyph(name, &i, false) ? i : -1;
  };
  // Text added to a feature's definition before its closing brace.
  auto addToFeature = [font](const char* tag, const std::string& rules) {
    const int32 at = font->otData->FindFeature(tag);
    if (at < 0) return false;
    OT_FEATURE_INFO* feature = font->otData->definitions[size_t(at)].get();
    std::string text = feature->text ? feature->text.get() : "";
    const size_t close = text.rfind('}');
    if (close == std::string::npos) return false;
    text.insert(close, rules);
    feature->SetText(text.c_str());
    return true;
  };
  const int32 a = glyph("A"), v = glyph("V"), t = glyph("T"), o = glyph("o");
  ASSERT_TRUE(a >= 0 && v >= 0 && t >= 0 && o >= 0);
  const char* saved = std::getenv("XDG_CACHE_HOME");
  const std::string savedCache = saved ? saved : "";
  int caches = 0;
  // No compiled layout from a cache: every generation compiles.
  auto generate = [&](const std::string& out) {
    ::setenv("XDG_CACHE_HOME", dir.File("cache" + std::to_string(++caches)).c_str(), 1);
    return Generate(font, out);
  };
  // Whether the compiler's last compile read the text in part.
  auto readInPart = [] {
    PyObject* module = PyImport_ImportModule("kvfeac");
    PyObject* part = module ? PyObject_GetAttrString(module, "read_in_part") : nullptr;
    const bool yes = part && PyObject_IsTrue(part) == 1;
    Py_XDECREF(part);
    Py_XDECREF(module);
    PyErr_Clear();
    return yes;
  };
  const std::string texts = Texts("latin", kLatin);

  // The first compile since the open reads the whole text.
  font->GetGlyph(a)->SetKerning(v, -10, 0, 1, 0);
  std::string said = generate(dir.File("first.ttf"));
  ASSERT_EQ(said.rfind("FAILED", 0), std::string::npos) << said.substr(0, 3000);
  EXPECT_FALSE(readInPart());

  struct EDIT {
    const char* label;
    std::function<bool()> apply;
    bool inPart;
    const char* shows;  // a text the edit shapes otherwise than the source
  };
  const EDIT edits[] = {
      {"a pair's value", [&] { return font->GetGlyph(a)->SetKerning(v, -20, 0, 1, 0), true; },
       true, "AV"},
      {"a pair added", [&] { return font->GetGlyph(t)->SetKerning(o, -150, 0, 1, 0), true; }, true,
       "To"},
      {"a pair's value in more digits",
       [&] { return font->GetGlyph(a)->SetKerning(v, -300, 0, 1, 0), true; }, true, "AV"},
      // Read in part after a reading in part that gave the kern feature's
      // statements a line more above them.
      {"a pair's value after a line added ahead of its feature",
       [&] {
         return addToFeature("mkmk", "  # added\n") &&
                generate(dir.File("ahead.ttf")).rfind("FAILED", 0) == std::string::npos &&
                readInPart() && (font->GetGlyph(a)->SetKerning(v, -45, 0, 1, 0), true);
       },
       true, "AV"},
      {"the kern feature's text", [&] { return addToFeature("kern", "  pos T o -90;\n"); }, true,
       nullptr},
      {"a ligature rule", [&] { return addToFeature("liga", "  sub T o by fi;\n"); }, true,
       nullptr},
      {"a class defined", [&] { return addToFeature("dlig", "  @added = [A V];\n"); }, false,
       nullptr},
  };
  for (const EDIT& e : edits) {
    SCOPED_TRACE(e.label);
    ASSERT_TRUE(e.apply());
    const std::string warm = dir.File(std::string("warm-") + e.label + ".ttf");
    said = generate(warm);
    ASSERT_EQ(said.rfind("FAILED", 0), std::string::npos) << said.substr(0, 3000);
    EXPECT_EQ(readInPart(), e.inPart);
    // A fresh interpreter has no text read before.
    ASSERT_TRUE(StopInterpreter());
    const std::string cold = dir.File(std::string("cold-") + e.label + ".ttf");
    said = generate(cold);
    ASSERT_EQ(said.rfind("FAILED", 0), std::string::npos) << said.substr(0, 3000);
    EXPECT_FALSE(readInPart());
    const oracle::RESULT same = oracle::Run({sysfiles::kPython, Reuse(), "same", cold, warm});
    EXPECT_EQ(same.status, 0) << same.out.substr(0, 3000);
    ExpectShapedAlike(cold, warm, texts);
    EXPECT_EQ(oracle::Run({sysfiles::kOtsSanitize, warm}).status, 0);
    if (e.shows) {
      const oracle::RESULT shaped =
          oracle::Run({"/usr/bin/hb-shape", "--no-glyph-names", "--no-clusters", warm, e.shows});
      const oracle::RESULT unedited =
          oracle::Run({"/usr/bin/hb-shape", "--no-glyph-names", "--no-clusters", source, e.shows});
      EXPECT_NE(shaped.out, unedited.out) << shaped.out;
    }
  }
  if (saved)
    ::setenv("XDG_CACHE_HOME", savedCache.c_str(), 1);
  else
    ::unsetenv("XDG_CACHE_HOME");
}

// Saved in the native format and opened again, the font keeps the tables
// as read: generated unedited it gets the source's own GSUB, GPOS and GDEF,
// byte for byte those of a generation straight from the source; an edit
// after the reopen compiles, as for the font opened from the source.
TEST_F(LayoutReuse, NativeFilesKeepTheTablesAsRead) {
  const std::string source = "/usr/share/fonts/truetype/noto/NotoSansHebrew-Regular.ttf";
  FONT* font = Open(source);
  ASSERT_NE(font, nullptr);
  ASSERT_NE(font->otData, nullptr);
  ASSERT_NE(font->otData->keptLayout, nullptr);
  const std::string direct = dir.File("hebrew-direct.ttf");
  const std::string first = Generate(font, direct);
  ASSERT_EQ(first.rfind("FAILED", 0), std::string::npos) << first;
  EXPECT_EQ(Count(first, kKeptWords), 1u) << first;
  const std::string qgf = dir.File("hebrew.qgf");
  ASSERT_EQ(list.WriteFontFile(font, qgf.c_str(), 0, -1, list.current), kWriteOK);
  for (int edit = 0; edit < 2; ++edit) {
    SCOPED_TRACE(edit ? "kerning edited after the reopen" : "unedited");
    FONTLIST other;
    other.interactive = 0;
    ASSERT_EQ(other.OpenFont(qgf.c_str(), nullptr), kOpenOK) << other.lastMessage;
    FONT* again = other.CurrentFont();
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again->otData, nullptr);
    ASSERT_NE(again->otData->keptLayout, nullptr);
    const OT_KEPT_LAYOUT& a = *font->otData->keptLayout;
    const OT_KEPT_LAYOUT& b = *again->otData->keptLayout;
    EXPECT_TRUE(a.gsub == b.gsub && a.gpos == b.gpos && a.gdef == b.gdef);
    EXPECT_EQ(a.glyphNames, b.glyphNames);
    for (KEPT_DIGEST which : {KEPT_DIGEST::kNames, KEPT_DIGEST::kTrueType, KEPT_DIGEST::kOpenType})
      EXPECT_EQ(KeptDigest(a, which), KeptDigest(b, which));
    if (edit) {
      // A pair the source's GPOS does not have: dalet dalet at -123.
      int32 dalet = -1;
      ASSERT_TRUE(again->FindGlyph("uni05D3", &dalet, false));
      again->GetGlyph(dalet)->SetKerning(dalet, -123, 0, 0, 0);
    }
    const std::string out = dir.File(edit ? "hebrew-edited.ttf" : "hebrew-native.ttf");
    g_said.clear();
    ASSERT_EQ(other.WriteFontFile(again, out.c_str(), 0, -1, other.current), kWriteOK);
    const std::string said = g_said;
    ASSERT_EQ(said.rfind("FAILED", 0), std::string::npos) << said;
    EXPECT_EQ(Count(said, kKeptWords), edit ? 0u : 1u) << said;
    if (!edit) {
      const oracle::RESULT same = oracle::Run({sysfiles::kPython, Reuse(), "kept", source, out});
      EXPECT_EQ(same.status, 0) << same.out.substr(0, 3000);
      ExpectShapedAlike(source, out, Texts("native", kHebrew));
    } else {
      const oracle::RESULT kept = oracle::Run({sysfiles::kPython, Reuse(), "kept", source, out});
      EXPECT_NE(kept.status, 0) << "the edited kerning is not in the output";
    }
  }
  // A file whose record holds a damaged GPOS (its lookup list past the
  // end) opens with the font whole, without the tables: it compiles.
  std::string bytes;
  {
    std::ifstream in(qgf, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const std::vector<uint8>& gpos = font->otData->keptLayout->gpos;
  ASSERT_GT(gpos.size(), 64u);
  const size_t at = bytes.find(std::string(gpos.begin(), gpos.begin() + 64));
  ASSERT_NE(at, std::string::npos);
  bytes[at + 8] = bytes[at + 9] = '\xff';
  const std::string damaged = dir.File("damaged.qgf");
  std::ofstream(damaged, std::ios::binary) << bytes;
  FONTLIST other;
  other.interactive = 0;
  ASSERT_EQ(other.OpenFont(damaged.c_str(), nullptr), kOpenOK) << other.lastMessage;
  FONT* again = other.CurrentFont();
  ASSERT_NE(again, nullptr);
  ASSERT_NE(again->otData, nullptr);
  EXPECT_EQ(again->otData->keptLayout, nullptr);
  EXPECT_EQ(again->GlyphCount(), font->GlyphCount());
  const std::string out = dir.File("hebrew-damaged.ttf");
  g_said.clear();
  ASSERT_EQ(other.WriteFontFile(again, out.c_str(), 0, -1, other.current), kWriteOK);
  EXPECT_EQ(Count(g_said, kKeptWords), 0u) << g_said;
  ExpectShapedAlike(source, out, Texts("damaged", kHebrew));
}

// The record of the native file is read back to the same layout; a record
// cut short anywhere, of another layout, or whose tables or usMaxContext do
// not hold (a glyph id past the count, a damaged offset) is no layout.
TEST_F(LayoutReuse, KeptLayoutRecordsAreCheckedWhenRead) {
  FONT* font = Open("/usr/share/fonts/truetype/noto/NotoSansHebrew-Regular.ttf");
  ASSERT_NE(font, nullptr);
  ASSERT_NE(font->otData->keptLayout, nullptr);
  const OT_KEPT_LAYOUT& kept = *font->otData->keptLayout;
  auto record = [](const OT_KEPT_LAYOUT& k) {
    BYTESTREAM out(64);
    out.growable = 1;
    EXPECT_TRUE(WriteKeptLayoutRecord(k, &out));
    return std::vector<uint8>(out.data, out.data + out.Length());
  };
  auto read = [](const std::vector<uint8>& bytes) {
    BYTESTREAM in;
    in.Attach(bytes.data(), int32(bytes.size()));
    return ReadKeptLayoutRecord(&in);
  };
  // The open leaves its digests to be made when asked for; made, they are
  // those of the font as it was opened.
  EXPECT_TRUE(kept.namesLeft && kept.trueTypeLeft);
  EXPECT_EQ(KeptDigest(kept, KEPT_DIGEST::kNames), GlyphNamesDigest(font, nullptr));
  EXPECT_EQ(KeptDigest(kept, KEPT_DIGEST::kTrueType), FeatureTextDigest(font, kept.digestedText));
  const std::vector<uint8> whole = record(kept);
  const std::shared_ptr<OT_KEPT_LAYOUT> back = read(whole);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->gsub == kept.gsub && back->gpos == kept.gpos && back->gdef == kept.gdef);
  EXPECT_EQ(back->glyphCount, kept.glyphCount);
  EXPECT_EQ(back->glyphNames, kept.glyphNames);
  for (KEPT_DIGEST which : {KEPT_DIGEST::kNames, KEPT_DIGEST::kTrueType, KEPT_DIGEST::kOpenType}) {
    EXPECT_TRUE(IsDigestText(KeptDigest(kept, which)));
    EXPECT_EQ(KeptDigest(*back, which), KeptDigest(kept, which));
  }
  EXPECT_EQ(back->oldContextRule, kept.oldContextRule);
  EXPECT_EQ(back->unitsPerEm, kept.unitsPerEm);
  EXPECT_EQ(back->maxContext, kept.maxContext);
  ASSERT_EQ(back->names.size(), kept.names.size());
  for (size_t i = 0; i < kept.names.size(); ++i) {
    EXPECT_EQ(back->names[i].nameID, kept.names[i].nameID);
    EXPECT_EQ(back->names[i].text, kept.names[i].text);
  }
  EXPECT_EQ(back->nameIds, kept.nameIds);

  for (size_t cut : {size_t(0), size_t(1), whole.size() / 3, whole.size() / 2, whole.size() - 1}) {
    SCOPED_TRACE(cut);
    EXPECT_EQ(read(std::vector<uint8>(whole.begin(), whole.begin() + long(cut))), nullptr);
  }
  struct CHANGE {
    const char* what;
    void (*change)(OT_KEPT_LAYOUT*);
  };
  const CHANGE changes[] = {
      {"fewer glyphs than the tables name",
       [](OT_KEPT_LAYOUT* k) {
         k->glyphCount /= 2;
         k->glyphNames.resize(size_t(k->glyphCount));
       }},
      {"another usMaxContext", [](OT_KEPT_LAYOUT* k) { k->maxContext += 1; }},
      {"a GPOS offset past the end",
       [](OT_KEPT_LAYOUT* k) { k->gpos[8] = k->gpos[9] = 0xFF; }},
      {"a GSUB cut short", [](OT_KEPT_LAYOUT* k) { k->gsub.resize(k->gsub.size() / 2); }},
      {"a digest of another size", [](OT_KEPT_LAYOUT* k) { k->trueTypeDigest.pop_back(); }},
      {"no digest", [](OT_KEPT_LAYOUT* k) { k->trueTypeDigest.clear(); k->openTypeDigest.clear(); }},
      {"no tables", [](OT_KEPT_LAYOUT* k) { k->gsub.clear(); k->gpos.clear(); }},
      {"an option out of range", [](OT_KEPT_LAYOUT* k) { k->oldContextRule = 2; }},
  };
  for (const CHANGE& c : changes) {
    SCOPED_TRACE(c.what);
    // With every digest made, so that a change can reach them.
    OT_KEPT_LAYOUT changed = kept;
    changed.namesDigest = KeptDigest(kept, KEPT_DIGEST::kNames);
    changed.trueTypeDigest = KeptDigest(kept, KEPT_DIGEST::kTrueType);
    changed.openTypeDigest = KeptDigest(kept, KEPT_DIGEST::kOpenType);
    changed.namesLeft = changed.trueTypeLeft = changed.openTypeLeft = false;
    c.change(&changed);
    EXPECT_EQ(read(record(changed)), nullptr);
  }
  std::vector<uint8> other = whole;
  other[0] = 2;  // the record's layout: a later one
  EXPECT_EQ(read(other), nullptr);
}

// The digest of a feature text is that of the layout it compiles to: CR LF
// line ends (a definition read back from the native file) count as LF, any
// other change of the text counts.
TEST(KeptLayoutDigest, LineEndsAreNoPartOfTheText) {
  const std::string lf = FeatureTextDigest(nullptr, "feature kern {\n  pos a b -10;\n} kern;\n");
  EXPECT_EQ(FeatureTextDigest(nullptr, "feature kern {\r\n  pos a b -10;\r\n} kern;\r\n"), lf);
  EXPECT_NE(FeatureTextDigest(nullptr, "feature kern {\n  pos a b -11;\n} kern;\n"), lf);
  EXPECT_NE(FeatureTextDigest(nullptr, "feature kern {\n  pos a b -10;\n} kern;\n\n"), lf);
  EXPECT_NE(FeatureTextDigest(nullptr, "feature kern {\r  pos a b -10;\r} kern;\r"), lf);
}

// ---- The check of a table before it is kept ----

void Put16(std::vector<uint8>& t, uint16 v) {
  t.push_back(uint8(v >> 8));
  t.push_back(uint8(v));
}

// A GSUB of one lookup of the type and subtable bytes (offsets in the
// subtable are from its start), no script or feature.
std::vector<uint8> Gsub(uint16 type, const std::vector<uint8>& subtable, uint16 flag = 0,
                        int markSet = -1) {
  std::vector<uint8> t;
  Put16(t, 1);
  Put16(t, 0);
  Put16(t, 10);  // scripts
  Put16(t, 12);  // features
  Put16(t, 14);  // lookups
  Put16(t, 0);   // 10: no script
  Put16(t, 0);   // 12: no feature
  Put16(t, 1);   // 14: one lookup
  Put16(t, 4);   // at 18
  const size_t lookup = t.size();
  Put16(t, type);
  Put16(t, flag);
  Put16(t, 1);
  Put16(t, uint16(markSet >= 0 ? 10 : 8));
  if (markSet >= 0) Put16(t, uint16(markSet));
  (void)lookup;
  t.insert(t.end(), subtable.begin(), subtable.end());
  return t;
}

TEST(KeptLayoutCheck, GlyphIdsIndexesAndBoundsAreChecked) {
  // Single substitution format 1 of glyph 3 by delta 2: glyph 5.
  std::vector<uint8> single;
  Put16(single, 1);
  Put16(single, 6);
  Put16(single, 2);
  Put16(single, 1);  // coverage format 1
  Put16(single, 1);
  Put16(single, 3);
  const std::vector<uint8> gsub = Gsub(1, single);
  int32 context = -1;
  std::string why;
  EXPECT_TRUE(CheckKeptLayoutTable(gsub.data(), gsub.size(), false, 6, 0, &context, &why)) << why;
  EXPECT_EQ(context, 1);
  EXPECT_FALSE(CheckKeptLayoutTable(gsub.data(), gsub.size(), false, 5, 0, &context, &why));
  EXPECT_NE(why.find("glyph id 5"), std::string::npos) << why;
  // Cut short anywhere, it is refused.
  for (size_t n = 0; n < gsub.size(); ++n)
    EXPECT_FALSE(CheckKeptLayoutTable(gsub.data(), n, false, 6, 0, nullptr, nullptr)) << n;

  // A ligature of three components: glyphs 1 2 3 by 4.
  std::vector<uint8> lig;
  Put16(lig, 1);
  Put16(lig, 8);   // coverage
  Put16(lig, 1);   // one set
  Put16(lig, 14);  // the set
  Put16(lig, 1);   // coverage format 1 at 8
  Put16(lig, 1);
  Put16(lig, 1);
  Put16(lig, 1);  // set at 14: one ligature
  Put16(lig, 4);  // at 18
  Put16(lig, 4);  // ligature glyph
  Put16(lig, 3);
  Put16(lig, 2);
  Put16(lig, 3);
  const std::vector<uint8> ligatures = Gsub(4, lig);
  EXPECT_TRUE(CheckKeptLayoutTable(ligatures.data(), ligatures.size(), false, 5, 0, &context, &why))
      << why;
  EXPECT_EQ(context, 3);
  EXPECT_FALSE(
      CheckKeptLayoutTable(ligatures.data(), ligatures.size(), false, 4, 0, nullptr, &why));

  // A lookup that filters marks by set 1 needs a GDEF of two sets.
  const std::vector<uint8> filtered = Gsub(1, single, kOTUseMarkFilteringSet, 1);
  EXPECT_FALSE(CheckKeptLayoutTable(filtered.data(), filtered.size(), false, 6, 1, nullptr, &why));
  EXPECT_NE(why.find("mark glyph set"), std::string::npos) << why;
  EXPECT_TRUE(CheckKeptLayoutTable(filtered.data(), filtered.size(), false, 6, 2, nullptr, &why))
      << why;
  // A lookup type GSUB does not have.
  const std::vector<uint8> unknown = Gsub(9, single);
  EXPECT_FALSE(CheckKeptLayoutTable(unknown.data(), unknown.size(), false, 6, 0, nullptr, &why));
}

// GDEF 1.3's variation store joins the merged table with the source's mark
// sets; the glyph classes stay the built table's.
TEST(KeptLayoutCheck, MergedGdefKeepsTheVariationStore) {
  std::vector<uint8> source;
  Put16(source, 1);
  Put16(source, 3);
  for (int k = 0; k < 4; ++k) Put16(source, 0);  // classes, attach, carets, mark classes
  Put16(source, 18);                             // mark glyph sets
  Put16(source, 0);
  Put16(source, 32);  // variation store (32 bits) at 32
  // 18: sets: format 1, one coverage at +8 (from 18).
  Put16(source, 1);
  Put16(source, 1);
  Put16(source, 0);
  Put16(source, 8);
  Put16(source, 1);  // 26: coverage format 1 of glyph 2
  Put16(source, 1);
  Put16(source, 2);
  // 32: store: format 1, regions at +12, one data at +22.
  Put16(source, 1);
  Put16(source, 0);
  Put16(source, 12);
  Put16(source, 1);
  Put16(source, 0);
  Put16(source, 22);
  // 44: region list: 1 axis, 1 region (start, peak, end).
  Put16(source, 1);
  Put16(source, 1);
  Put16(source, 0);
  Put16(source, 0x4000);
  Put16(source, 0x4000);
  // 54: data: 2 items, 0 words, 1 region index 0, deltas 1 byte each.
  Put16(source, 2);
  Put16(source, 0);
  Put16(source, 1);
  Put16(source, 0);
  source.push_back(5);
  source.push_back(0xFB);
  uint32 sets = 0;
  std::string why;
  ASSERT_TRUE(CheckKeptGdefTable(source.data(), source.size(), 3, &sets, &why)) << why;
  EXPECT_EQ(sets, 1u);
  EXPECT_FALSE(CheckKeptGdefTable(source.data(), source.size(), 2, &sets, &why));
  EXPECT_EQ(KeptGdefVariationStoreLength(source.data(), source.size(), 32), source.size() - 32);

  std::vector<uint8> built;
  Put16(built, 1);
  Put16(built, 0);
  Put16(built, 12);  // glyph classes
  for (int k = 0; k < 3; ++k) Put16(built, 0);
  Put16(built, 2);  // class format 2, one range: glyph 1 a base
  Put16(built, 1);
  Put16(built, 1);
  Put16(built, 1);
  Put16(built, 1);
  const std::vector<uint8> merged = MergeGdefTables(built, source);
  ASSERT_GE(merged.size(), 18u);
  EXPECT_EQ(GetU16BE(&merged[2]), 3);
  uint32 mergedSets = 0;
  ASSERT_TRUE(CheckKeptGdefTable(merged.data(), merged.size(), 3, &mergedSets, &why)) << why;
  EXPECT_EQ(mergedSets, 1u);
  const uint32 store = GetU32BE(&merged[14]);
  ASSERT_GT(store, 0u);
  ASSERT_EQ(merged.size() - store, source.size() - 32);
  EXPECT_TRUE(std::equal(source.begin() + 32, source.end(), merged.begin() + store));
  // The glyph classes are the built table's, moved past the longer header.
  const uint16 classes = GetU16BE(&merged[4]);
  ASSERT_EQ(classes, 18);
  EXPECT_EQ(GetU16BE(&merged[classes + 4]), 1);
}

uint16 At(const std::vector<uint8>& t, size_t at) { return GetU16BE(&t[at]); }

// The glyphs of the coverage table at `at`, in its order.
std::vector<uint16> CoverageAt(const std::vector<uint8>& t, size_t at) {
  std::vector<uint16> glyphs;
  for (uint32 k = 0; k < At(t, at + 2); ++k) {
    if (At(t, at) == 1) {
      glyphs.push_back(At(t, at + 4 + 2 * k));
      continue;
    }
    for (uint32 g = At(t, at + 4 + 6 * k); g <= At(t, at + 6 + 6 * k); ++g)
      glyphs.push_back(uint16(g));
  }
  return glyphs;
}

// The first subtable of the one lookup of a table made by Gsub().
size_t FirstSubtable(const std::vector<uint8>& t) {
  const size_t lookups = At(t, 8), lookup = lookups + At(t, lookups + 2);
  return lookup + At(t, lookup + 6);
}

// A single substitution (either format) as glyph name -> name.
std::map<std::string, std::string> Singles(const std::vector<uint8>& t,
                                           const std::vector<std::string>& names) {
  const size_t sub = FirstSubtable(t);
  const std::vector<uint16> covered = CoverageAt(t, sub + At(t, sub + 2));
  std::map<std::string, std::string> out;
  for (size_t k = 0; k < covered.size(); ++k) {
    const uint16 by = At(t, sub) == 1 ? uint16(covered[k] + At(t, sub + 4)) : At(t, sub + 6 + 2 * k);
    out[names.at(covered[k])] = names.at(by);
  }
  return out;
}

// A pair adjustment of format 1 (x advances of the first glyph) as
// (first, second) -> value, with whether each pair set is sorted.
std::map<std::pair<std::string, std::string>, int> Pairs(const std::vector<uint8>& t,
                                                         const std::vector<std::string>& names,
                                                         bool* sorted) {
  const size_t sub = FirstSubtable(t);
  const std::vector<uint16> covered = CoverageAt(t, sub + At(t, sub + 2));
  std::map<std::pair<std::string, std::string>, int> out;
  *sorted = std::is_sorted(covered.begin(), covered.end());
  for (size_t k = 0; k < covered.size(); ++k) {
    const size_t set = sub + At(t, sub + 10 + 2 * k);
    for (uint32 p = 0; p < At(t, set); ++p) {
      const uint16 second = At(t, set + 2 + 4 * p);
      if (p && second <= At(t, set + 2 + 4 * (p - 1))) *sorted = false;
      out[{names.at(covered[k]), names.at(second)}] = int16(At(t, set + 4 + 4 * p));
    }
  }
  return out;
}

// Renumbered for an output with glyphs between the source's or in another
// order, every glyph id moves: coverages are sorted again with the records
// that follow them, ranges split, a delta that no longer holds becomes a
// list. A source glyph missing or a name the output gives twice, or a
// table whose parts share bytes, refuses the tables.
TEST(KeptLayoutCheck, RenumberingMovesEveryGlyphOrRefuses) {
  // Single substitution format 1 of glyphs 1 and 2 by delta 2 (3 and 4),
  // its coverage a range.
  std::vector<uint8> single;
  Put16(single, 1);
  Put16(single, 6);
  Put16(single, 2);
  Put16(single, 2);  // coverage format 2: 1-2
  Put16(single, 1);
  Put16(single, 1);
  Put16(single, 2);
  Put16(single, 0);
  // Pair adjustment format 1: a (1) with b and a.alt, b (2) with a; the x
  // advance of the first glyph.
  std::vector<uint8> pair;
  Put16(pair, 1);
  Put16(pair, 14);  // coverage
  Put16(pair, 4);   // value formats
  Put16(pair, 0);
  Put16(pair, 2);   // two pair sets
  Put16(pair, 22);  // a's
  Put16(pair, 32);  // b's
  Put16(pair, 1);   // 14: coverage format 1: a b
  Put16(pair, 2);
  Put16(pair, 1);
  Put16(pair, 2);
  Put16(pair, 2);  // 22: a b -10, a a.alt -20
  Put16(pair, 2);
  Put16(pair, uint16(-10));
  Put16(pair, 3);
  Put16(pair, uint16(-20));
  Put16(pair, 1);  // 32: b a -30
  Put16(pair, 1);
  Put16(pair, uint16(-30));
  OT_KEPT_LAYOUT kept;
  kept.gsub = Gsub(1, single);
  kept.gpos = Gsub(2, pair);
  kept.glyphNames = {".notdef", "a", "b", "a.alt", "b.alt"};
  kept.glyphCount = 5;
  kept.namesDigest = GlyphNamesDigest(kept.glyphNames);
  const auto singles = Singles(kept.gsub, kept.glyphNames);
  ASSERT_EQ(singles, (std::map<std::string, std::string>{{"a", "a.alt"}, {"b", "b.alt"}}));
  bool sorted = false;
  const auto pairs = Pairs(kept.gpos, kept.glyphNames, &sorted);
  ASSERT_EQ(pairs.size(), 3u);
  std::vector<uint8> gsub, gpos, gdef;
  OT_LAYOUT_TABLES tables;
  // The same names: the tables as they are.
  ASSERT_TRUE(KeptTablesFor(kept, kept.glyphNames, &gsub, &gpos, &gdef, &tables));
  EXPECT_EQ(tables.gsub, &kept.gsub);
  const std::vector<std::vector<std::string>> orders = {
      // .null and CR after .notdef: every id moves by 2, the delta stays.
      {".notdef", ".null", "CR", "a", "b", "a.alt", "b.alt"},
      // A glyph between a and b: the range splits; the delta stays.
      {".notdef", "a", "x", "b", "a.alt", "x2", "b.alt"},
      // Between the inputs and their substitutes: the delta differs.
      {".notdef", "a", "b", "a.alt", "x", "b.alt"},
      // The source's glyphs in another order, reversed.
      {".notdef", "b.alt", "a.alt", "b", "a"},
      {".notdef", "a.alt", "x", "b", "CR", "a", "b.alt"},
  };
  for (const auto& names : orders) {
    SCOPED_TRACE(names[1] + " " + names[2] + " " + names[3]);
    ASSERT_TRUE(KeptTablesFor(kept, names, &gsub, &gpos, &gdef, &tables));
    ASSERT_EQ(tables.gsub, &gsub);
    std::string why;
    const uint32 count = uint32(names.size());
    EXPECT_TRUE(CheckKeptLayoutTable(gsub.data(), gsub.size(), false, count, 0, nullptr, &why)) << why;
    EXPECT_TRUE(CheckKeptLayoutTable(gpos.data(), gpos.size(), true, count, 0, nullptr, &why)) << why;
    EXPECT_EQ(Singles(gsub, names), singles);
    const std::vector<uint16> covered =
        CoverageAt(gsub, FirstSubtable(gsub) + At(gsub, FirstSubtable(gsub) + 2));
    EXPECT_TRUE(std::is_sorted(covered.begin(), covered.end()));
    EXPECT_EQ(Pairs(gpos, names, &sorted), pairs);
    EXPECT_TRUE(sorted);
  }
  // The delta that holds is kept in place; the one that does not is a list.
  ASSERT_TRUE(KeptTablesFor(kept, orders[0], &gsub, &gpos, &gdef, &tables));
  EXPECT_EQ(gsub.size(), kept.gsub.size());
  EXPECT_EQ(At(gsub, FirstSubtable(gsub)), 1);
  ASSERT_TRUE(KeptTablesFor(kept, orders[2], &gsub, &gpos, &gdef, &tables));
  EXPECT_EQ(At(gsub, FirstSubtable(gsub)), 2);

  // A source glyph missing, a name given twice.
  EXPECT_FALSE(RenumberKeptLayout(kept, {".notdef", "a", "b", "a.alt"}, &gsub, &gpos, &gdef));
  EXPECT_FALSE(RenumberKeptLayout(kept, {".notdef", "a", "b", "a.alt", "b.alt", "a"}, &gsub,
                                  &gpos, &gdef));

  // Class pair adjustment whose first class definition is the bytes of
  // its coverage: a sound table, but renumbering one part would change
  // the other.
  std::vector<uint8> shared;
  Put16(shared, 2);
  Put16(shared, 20);  // coverage
  Put16(shared, 4);
  Put16(shared, 0);
  Put16(shared, 20);  // class definition 1: the coverage's bytes
  Put16(shared, 28);  // class definition 2
  Put16(shared, 2);
  Put16(shared, 1);
  Put16(shared, 0);  // 16: class 0, class 1
  Put16(shared, uint16(-40));
  Put16(shared, 1);  // 20: coverage 1 of glyph 1 / classes from 1: 1 glyph, class 1
  Put16(shared, 1);
  Put16(shared, 1);
  Put16(shared, 1);
  Put16(shared, 2);  // 28: class definition format 2, no range
  Put16(shared, 0);
  OT_KEPT_LAYOUT overlapping = kept;
  overlapping.gpos = Gsub(2, shared);
  std::string why;
  ASSERT_TRUE(CheckKeptLayoutTable(overlapping.gpos.data(), overlapping.gpos.size(), true, 5, 0,
                                   nullptr, &why))
      << why;
  for (const auto& names : orders)
    EXPECT_FALSE(RenumberKeptLayout(overlapping, names, &gsub, &gpos, &gdef)) << names[1];
}

}  // namespace
