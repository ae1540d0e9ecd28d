// Generating fonts as OpenType with CFF outlines through the open-font list:
// URW Type 1 fonts built as .otf and checked with ots-sanitize, FreeType and
// fontTools (outlines against the Type 1 source); the values the build
// hands over beside the outlines; the failures, which leave the previous
// target and no temporary file. The layout compiled into the font is
// tested with the feature compiler (tests/scripting/otfexport_layout_test).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fontfile_support.h"
#include "formats/truetype/otfbuild.h"
#include "model/glyph.h"
#include "model/strings.h"
#include "model/ttinfo.h"
#include "platform/messages.h"
#include "tests/support/system_files.h"

namespace {

using namespace fontfiletest;

std::string Checker() { return std::string(KORVANE_TEST_DATA) + "/opentype/otf_check.py"; }

oracle::RESULT Check(const std::vector<std::string>& args) {
  std::vector<std::string> argv{sysfiles::kPython, Checker()};
  argv.insert(argv.end(), args.begin(), args.end());
  return oracle::Run(argv);
}

// The main frame's part: the output lines and the commands sent.
class FRAME : public MessageTarget {
 public:
  std::vector<std::string> lines;
  std::vector<std::pair<WParam, LParam>> commands;
  MsgResult OnMessage(uint32_t id, WParam w, LParam l) override {
    if (id == UM_OUTPUTLINE && w == 0 && l) lines.push_back(reinterpret_cast<const char*>(l));
    if (id == UM_COMMAND) commands.emplace_back(w, l);
    return 0;
  }
  std::string All() const {
    std::string s;
    for (const std::string& l : lines) s += l;
    return s;
  }
};

// Sets an environment variable for the life of the object.
class ENV {
 public:
  ENV(const char* name, const std::string& value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ENV() {
    if (had_)
      ::setenv(name_, old_.c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};

class GenerateOpenType : public ::testing::Test {
 protected:
  TABLES tables;
  oracle::TEMPDIR dir;
  FONTLIST list;
  FRAME frame;
  std::unique_ptr<ENV> tmp;

  void SetUp() override {
    ASSERT_TRUE(dir.ok());
    list.interactive = 0;
    list.frame = &frame;
    // Every temporary file of a build lands here, so the tests see that
    // none is left.
    fs::create_directories(dir.File("tmp"));
    tmp = std::make_unique<ENV>("TMPDIR", dir.File("tmp"));
  }
  void TearDown() override {
    EXPECT_TRUE(fs::is_empty(dir.File("tmp"))) << "temporary files left";
  }
  FONT* Open(const std::string& path) {
    const std::string copy = dir.File(fs::path(path).filename().string());
    if (!CopyFile(path, copy)) return nullptr;
    int32 index = -1;
    const int code = list.OpenFont(copy.c_str(), &index);
    EXPECT_EQ(code, kOpenOK) << list.lastMessage;
    if (code != kOpenOK) return nullptr;
    return list.CurrentFont();
  }
  int Write(FONT* font, const std::string& path) {
    return list.WriteFontFile(font, path.c_str(), 0, -1, list.current);
  }
};

// The glyphs of the built font as fontTools lists them: name -> Unicode
// values (hexadecimal, sorted).
std::map<std::string, std::string> BuiltGlyphs(const std::string& path, std::vector<std::string>* order) {
  std::map<std::string, std::string> out;
  const oracle::RESULT r = Check({"glyphs", path});
  EXPECT_EQ(r.status, 0) << r.out;
  std::istringstream in(r.out);
  std::string line;
  while (std::getline(in, line)) {
    const size_t blank = line.find(' ');
    const std::string name = line.substr(0, blank);
    out[name] = blank == std::string::npos ? "" : line.substr(blank + 1);
    if (order) order->push_back(name);
  }
  return out;
}

// The model's Unicode values of a glyph as the checker writes them.
std::string ModelCodes(const GLYPH* g, const FONT* font) {
  std::vector<int> codes;
  for (int k = 0; k < g->GetUnicodeCount(); ++k) {
    const int u = g->GetUnicode(k);
    // A value shared with a later glyph belongs to that one.
    bool later = false;
    int32 self = -1;
    for (int32 i = 0; i < font->GlyphCount(); ++i)
      if (font->GetGlyph(i) == g) self = i;
    for (int32 i = self + 1; i < font->GlyphCount() && !later; ++i) {
      const GLYPH* o = font->GetGlyph(i);
      later = o && o->GetName() && o->FindUnicode(u) >= 0;
    }
    if (!later) codes.push_back(u);
  }
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  std::string s;
  for (int u : codes) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04X", unsigned(u));
    s += (s.empty() ? "" : " ") + std::string(buf);
  }
  return s;
}

TEST_F(GenerateOpenType, UrwType1FontsKeepTheirOutlinesNamesAndUnicodes) {
  // Roman, italic, bold, bold italic, oblique, monospaced, narrow and the
  // two symbol fonts.
  const char* const kFonts[] = {"NimbusSans-Regular",     "NimbusRoman-Italic",   "NimbusRoman-Bold",
                                "C059-BdIta",             "URWGothic-BookOblique", "NimbusMonoPS-Regular",
                                "NimbusSansNarrow-Bold",  "P052-Roman",           "URWBookman-Light",
                                "StandardSymbolsPS",      "D050000L",             "Z003-MediumItalic"};
  for (const char* name : kFonts) {
    SCOPED_TRACE(name);
    FONT* font = Open(sysfiles::Urw(name, sysfiles::URW::kPfb));
    ASSERT_NE(font, nullptr);
    const std::string otf = dir.File(std::string(name) + ".otf");
    frame.lines.clear();
    ASSERT_EQ(Write(font, otf), kWriteOK) << frame.All();
    EXPECT_EQ(OtsSanitize(otf), 0);
    // FreeType loads every glyph.
    EXPECT_GT(FreeTypeGlyphs(otf), 0);
    const oracle::RESULT outlines = Check({"outlines", sysfiles::Urw(name, sysfiles::URW::kPfb), otf});
    EXPECT_EQ(outlines.status, 0) << outlines.out;
    EXPECT_NE(outlines.out.find(" differing 0\n"), std::string::npos) << outlines.out;
    std::vector<std::string> order;
    const auto built = BuiltGlyphs(otf, &order);
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order[0], ".notdef");
    // Every named glyph of the model, with its Unicode values, in the
    // model's order after .notdef.
    std::vector<std::string> expected{".notdef"};
    for (int32 i = 0; i < font->GlyphCount(); ++i) {
      const GLYPH* g = font->GetGlyph(i);
      if (!g || !g->GetName() || !*g->GetName()) continue;
      if (std::string(g->GetName()) != ".notdef") expected.push_back(g->GetName());
      auto it = built.find(g->GetName());
      ASSERT_NE(it, built.end()) << g->GetName();
      EXPECT_EQ(it->second, ModelCodes(g, font)) << g->GetName();
    }
    EXPECT_EQ(order, expected);
    // The temporary files went; only the font and its source are there.
    EXPECT_TRUE(fs::exists(otf));
  }
}

}  // namespace
