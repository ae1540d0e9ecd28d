// TrueType generation of real fonts, shared by the two test programs that
// run it (fonts opened by the program's Type 1 reader, and fonts built from
// fontTools' reading of the URW base35 files): each font is prepared for
// generation as font generation does and written as TrueType; ots-sanitize,
// FreeType, fontTools and fc-query read the result, and every glyph is
// compared with the source font's by sampling both outlines.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "formats/postscript/t1reader.h"
#include "formats/truetype/ttexport.h"
#include "model/strings.h"
#include "outline/fontprepare.h"
#include "tests/formats/truetype/ttexport_support.h"
#include "tests/outline/font_outlines.h"
#include "tests/support/system_files.h"

namespace ttexportfonts {

using namespace ttexporttest;

// Cubic to quadratic conversion stays within this distance (font units);
// the curve conversion tests measure the same bound on these fonts.
constexpr double kTolerance = font_outlines::kCubicToQuadTolerance;

struct SOURCE {
  std::map<std::string, std::string> info;
  std::set<uint32> characters;  // BMP values of the source's glyphs
  int glyphs = 0;
};

// Reads the source font through fontTools into `font`; the glyphs come in
// the source's order.
inline SOURCE Load(const std::string& path, FONT& font) {
  SOURCE src;
  std::string out;
  const int rc = RunProgram({sysfiles::kPython, Oracle(), "source", path}, &out);
  EXPECT_EQ(rc, 0) << out.substr(0, 2000);
  std::istringstream in(out);
  GLYPH* g = nullptr;
  std::vector<std::string> nodes;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("info ", 0) == 0) {
      const size_t sp = line.find(' ', 5);
      src.info[line.substr(5, sp - 5)] = sp == std::string::npos ? "" : line.substr(sp + 1);
    } else if (line.rfind("glyph ", 0) == 0) {
      std::istringstream f(line.substr(6));
      std::string name;
      int width = 0;
      f >> name >> width;
      g = new GLYPH(1);
      g->SetGlyphName(name.c_str());
      g->metrics[0].x = int16(width);
      for (uint32 u; f >> u;) {
        if (u < 0xFFFF) {
          g->AddUnicode(int(u));
          src.characters.insert(u);
        }
      }
      nodes.clear();
    } else if (line == "end") {
      font_outlines::Build(nodes, *g);
      fonttest::Put(font, g);
      ++src.glyphs;
      g = nullptr;
    } else {
      nodes.push_back(line);
    }
  }
  const int upm = src.info.count("upm") ? std::stoi(src.info["upm"]) : 1000;
  font.info.upm = uint16(upm);
  font.ttinfo.SetDefaults(upm);
  if (src.info.count("family")) SetString(&font.info.family_name, src.info["family"].c_str());
  if (src.info.count("style")) SetString(&font.info.style_name, src.info["style"].c_str());
  if (src.info.count("psname")) SetString(&font.info.font_name, src.info["psname"].c_str());
  if (src.info.count("italic")) font.info.italic_angle = std::stod(src.info["italic"]);
  return src;
}

struct Case {
  std::string file;
  bool symbol;
  bool reader;  // opened with the program's Type 1 reader, not built from fontTools
};

// Generates the font of `c` and checks it with the independent readers.
inline void CheckGeneratedFont(const Case& c) {
  const std::string path = c.file;
  std::unique_ptr<FONT> holder;
  if (c.reader) {
    T1ISTREAM r(path.c_str());
    ASSERT_FALSE(r.Failed());
    ASSERT_EQ(r.ReadFont(holder, nullptr, 0), 1) << path << " error " << r.error;
    // URW fonts begin with /A, not with .notdef.
    ASSERT_STRNE(holder->GetGlyph(0)->GetName(), ".notdef");
    // Unicode values from the glyph names, through the program's name table.
    holder->GenerateUnicodes(false);
  } else {
    holder = std::make_unique<FONT>(false);
    const SOURCE src = Load(path, *holder);
    ASSERT_GT(src.glyphs, 100);
  }
  FONT& font = *holder;
  if (c.symbol) font.info.ms_charset = 2;
  // As font generation prepares a TrueType font: .notdef, .null, CR and
  // space first.
  font.ttinfo.head_flags |= kHeadAddCharacters;
  PrepareForGeneration(
      &font, FONT::kPrepareSpace | FONT::kPrepareBoundingBox | FONT::kPrepareTrueTypeOrder);
  ASSERT_STREQ(font.GetGlyph(0)->GetName(), ".notdef");

  const std::string stem = fs::path(path).stem().string() + fs::path(path).extension().string();
  const fs::path out = Temp(stem + ".ttf");
  ASSERT_EQ(Export(font, out, TTE_UNICODE | TTE_SKIP_OPEN), TTEXPORT_OK);
  const DUMP d = CheckFont(out);
  ASSERT_TRUE(d.ok()) << d.report;

  const std::vector<std::string> order = d.Order();
  ASSERT_GE(order.size(), 4u);
  EXPECT_EQ(order[0], ".notdef");
  EXPECT_EQ(order[3], "space");
  const auto win = d.Cmap(3, c.symbol ? 0 : 1);
  EXPECT_EQ(win.at(c.symbol ? 0xF020 : 0x20), 3);
  // Every character of a glyph after the four special ones reaches the
  // last glyph that has it.
  std::map<uint32, std::string> last;
  std::set<uint32> want;
  for (int32 i = 4; i < font.GlyphCount(); ++i) {
    const GLYPH* g = font.GetGlyph(i);
    for (int k = 0; k < g->GetUnicodeCount(); ++k) {
      last[uint32(g->GetUnicode(k))] = g->GetName();
      want.insert(uint32(g->GetUnicode(k)));
    }
  }
  for (const auto& [u, name] : last) {
    const auto it = win.find(u);
    ASSERT_NE(it, win.end()) << std::hex << u;
    EXPECT_EQ(order[size_t(it->second)], name) << std::hex << u;
  }
  EXPECT_GT(last.size(), 50u);
  // fc-query sees those characters and the space (symbol fonts aside,
  // which it reads through their code page).
  if (!c.symbol) {
    want.insert(0x20);
    std::set<uint32> got = FcCharset(out);
    got.erase(0xA0);  // the no-break space maps to the space when no glyph has it
    want.erase(0xA0);
    EXPECT_EQ(got, want);
  }

  // Every glyph within the conversion tolerance of the source, contours in
  // TrueType direction, the same area filled.
  std::string report;
  ASSERT_EQ(RunProgram({sysfiles::kPython, Oracle(), "compare", path, out.string()}, &report), 0)
      << report;
  std::printf("%s: %s", stem.c_str(), report.c_str());
  std::istringstream in(report);
  std::map<std::string, std::string> kv;
  for (std::string line; std::getline(in, line);) {
    std::istringstream f(line);
    std::string k, v;
    f >> k >> v;
    kv[k] = v;
  }
  EXPECT_LE(std::stod(kv["worst"]), kTolerance) << report;
  EXPECT_EQ(kv["missing"], "0") << report;
  EXPECT_EQ(kv["directions"], "0") << report;
  EXPECT_EQ(kv["fill"], "0") << report;
  EXPECT_GT(std::stoi(kv["checked"]), 100) << report;
}

// A test name from a font file's base name and a suffix: every character
// that is not a letter or digit becomes '_'.
inline std::string TestName(const std::string& file, const std::string& suffix) {
  std::string n = std::filesystem::path(file).stem().string() + suffix;
  for (char& ch : n)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
}

}  // namespace ttexportfonts
