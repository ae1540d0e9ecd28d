// Open a TrueType font, generate TrueType from it, open the result again:
// the font's names, every glyph's name, advance width, Unicode values,
// components and outline (within one unit), and the 'kern' pairs survive.
// The generated file is also read by ots-sanitize, FreeType and fontTools,
// and compared with its source through fontTools (ttroundtrip_oracle.py).
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "formats/truetype/otopen.h"
#include "formats/truetype/ttexport.h"
#include "formats/truetype/ttf_file.h"
#include "formats/truetype/ttimport.h"
#include "model/font.h"
#include "model/glyph.h"
#include "tests/formats/truetype/ttexport_support.h"
#include "tests/formats/truetype/ttimport_support.h"
#include "tests/support/system_files.h"

namespace {

using namespace ttexporttest;
using ttimporttest::Canonical;
using ttimporttest::Format;
using ttimporttest::Near;
using ttimporttest::OutlineOf;

std::unique_ptr<FONT> Open(const std::string& path, uint32 flags) {
  TTF_FILE_PC file(path.c_str(), TTF_OPEN_READ);
  EXPECT_GE(file.state, 0) << path;
  OTF_READER reader;
  auto font = std::make_unique<FONT>(true);
  const int r = reader.Read(&file, font.get(), nullptr, 0, flags);
  EXPECT_EQ(r, 0) << path;
  if (r != 0) return nullptr;
  return font;
}

std::string Text(const char* s) { return s ? s : "(none)"; }

// What one glyph carries, in terms that do not depend on glyph indices.
struct GLYPHFACTS {
  int width = 0;
  std::set<int32> unicodes;
  std::string components;  // "name dx dy sx sy;" per component, scales in 2.14
  ttimporttest::Outline outline;
};

std::map<std::string, GLYPHFACTS> Facts(const FONT& font) {
  std::map<std::string, GLYPHFACTS> out;
  auto nameOf = [&](int32 i) {
    const GLYPH* g = font.GetGlyph(i);
    return g && g->GetName() ? std::string(g->GetName()) : "#" + std::to_string(i);
  };
  for (int32 i = 0; i < font.GlyphCount(); ++i) {
    const GLYPH* g = font.GetGlyph(i);
    if (!g) continue;
    GLYPHFACTS f;
    f.width = g->Metrics(0).x;
    for (int k = 0; k < g->GetUnicodeCount(); ++k) f.unicodes.insert(g->GetUnicode(k));
    if (g->components)
      for (int32 c = 0; c < g->components->count; ++c) {
        const SEACDATA& sd = g->components->items[c];
        f.components += nameOf(sd.glyph) + " " + std::to_string(sd.shift[0].x) + " " +
                        std::to_string(sd.shift[0].y) + " " +
                        std::to_string(RoundInt(sd.scale[0].x * 16384)) + " " +
                        std::to_string(RoundInt(sd.scale[0].y * 16384)) + ";";
      }
    f.outline = Canonical(OutlineOf(*g, false));
    // A font may name two glyphs alike (Liberation Serif Italic has two
    // uni00AD): the later ones are told apart by their rank.
    std::string key = nameOf(i);
    for (int k = 1; out.count(key); ++k) key = nameOf(i) + "#" + std::to_string(k);
    out[key] = std::move(f);
  }
  return out;
}

// Kerning pairs of master 0 by glyph names; pairs of value 0 are not pairs.
std::map<std::pair<std::string, std::string>, int> Kerning(const FONT& font) {
  std::map<std::pair<std::string, std::string>, int> out;
  for (int32 i = 0; i < font.GlyphCount(); ++i) {
    const GLYPH* g = font.GetGlyph(i);
    if (!g || !g->kernValues) continue;
    for (int32 k = 0; k < g->kernGlyphs.count && k < g->kernValues->count; ++k) {
      const int v = g->kernValues->items[size_t(k) * g->kernValues->width];
      const GLYPH* r = font.GetGlyph(g->kernGlyphs.items[k]);
      if (v != 0 && r) out[{Text(g->GetName()), Text(r->GetName())}] = v;
    }
  }
  return out;
}

// Twice the signed area of the polygon through every point of the
// outline: negative for clockwise contours, the TrueType direction.
double Area(const ttimporttest::Outline& o) {
  double a = 0;
  for (const auto& contour : o) {
    std::vector<std::pair<double, double>> pts;
    for (const auto& piece : contour)
      for (size_t k = 0; k + 2 < piece.size(); k += 2) pts.emplace_back(piece[k], piece[k + 1]);
    for (size_t k = 0; k < pts.size(); ++k) {
      const auto& p = pts[k];
      const auto& q = pts[(k + 1) % pts.size()];
      a += p.first * q.second - q.first * p.second;
    }
  }
  return a;
}

// The same outline drawn the other way round.
ttimporttest::Outline Reversed(const ttimporttest::Outline& o) {
  ttimporttest::Outline out;
  for (const auto& contour : o) {
    ttimporttest::Contour c;
    for (auto it = contour.rbegin(); it != contour.rend(); ++it) {
      ttimporttest::Piece p;
      for (size_t k = it->size(); k >= 2; k -= 2) {
        p.push_back((*it)[k - 2]);
        p.push_back((*it)[k - 1]);
      }
      c.push_back(p);
    }
    out.push_back(c);
  }
  return Canonical(out);
}

struct Case {
  const char* file;
  size_t minKerning;  // pairs the source's 'kern' table holds, at least
};

// Opens `file` with the import flags, generates it with the export flags,
// opens the result and compares; fontTools' reading of the generated file
// in *dump.
void RoundTrip(const Case& c, uint32 importFlags, uint32 exportFlags, DUMP* dump,
               bool kept = false) {
  auto first = Open(c.file, importFlags);
  ASSERT_NE(first, nullptr);

  const fs::path out = Temp(fs::path(c.file).stem().string() + "_roundtrip.ttf");
  ASSERT_EQ(Export(*first, out, exportFlags), TTEXPORT_OK);
  const DUMP d = CheckFont(out);
  ASSERT_TRUE(d.ok()) << d.report;
  EXPECT_EQ(d.Order().at(0), ".notdef");
  *dump = d;

  // fontTools on both files, so a fault the writer and the reader share
  // does not cancel out.
  std::string oracle;
  std::vector<std::string> command = {
      sysfiles::kPython,
      std::string(KORVANE_SOURCE_DIR) + "/tests/formats/truetype/ttroundtrip_oracle.py"};
  if (kept) command.push_back("--kept");
  command.push_back(c.file);
  command.push_back(out.string());
  EXPECT_EQ(ttftest::RunProgram(command, &oracle), 0) << oracle;

  auto second = Open(out.string(), kTTIReadBitmaps);
  ASSERT_NE(second, nullptr);
  fs::remove(out);

  // Font information.
  const FONTINFO& a = first->info;
  const FONTINFO& b = second->info;
  EXPECT_EQ(Text(b.family_name.get()), Text(a.family_name.get()));
  EXPECT_EQ(Text(b.style_name.get()), Text(a.style_name.get()));
  EXPECT_EQ(Text(b.full_name.get()), Text(a.full_name.get()));
  EXPECT_EQ(Text(b.font_name.get()), Text(a.font_name.get()));
  EXPECT_EQ(Text(b.copyright.get()), Text(a.copyright.get()));
  EXPECT_EQ(Text(b.tt_version.get()), Text(a.tt_version.get()));
  EXPECT_EQ(Text(b.trademark.get()), Text(a.trademark.get()));
  EXPECT_EQ(b.upm, a.upm);
  EXPECT_EQ(b.version_major, a.version_major);
  EXPECT_EQ(b.version_minor, a.version_minor);
  EXPECT_DOUBLE_EQ(b.italic_angle, a.italic_angle);
  EXPECT_EQ(b.font_style, a.font_style);
  EXPECT_EQ(b.weight_code, a.weight_code);
  EXPECT_EQ(b.underline_thickness, a.underline_thickness);

  // Glyphs, by name.
  const auto fa = Facts(*first);
  const auto fb = Facts(*second);
  EXPECT_EQ(fb.size(), fa.size());
  int bad = 0;
  size_t outlines = 0;
  for (const auto& [name, x] : fa) {
    if (!x.outline.empty()) ++outlines;
    const auto it = fb.find(name);
    if (it == fb.end()) {
      if (++bad < 20) ADD_FAILURE() << "glyph " << name << " is lost";
      continue;
    }
    const GLYPHFACTS& y = it->second;
    if (y.width != x.width && ++bad < 20) ADD_FAILURE() << name << " width " << y.width << " was " << x.width;
    if (y.unicodes != x.unicodes && ++bad < 20) ADD_FAILURE() << name << ": Unicode values differ";
    if (y.components != x.components && ++bad < 20)
      ADD_FAILURE() << name << " components " << y.components << " were " << x.components;
    // Contours run clockwise in the generated font; a source glyph drawn
    // the other way comes back reversed, unless its kept TrueType outline
    // is written as it came. Doubled coordinates: one unit is 2.
    if (Area(y.outline) > 0 && !(kept && Area(x.outline) > 0) && ++bad < 20)
      ADD_FAILURE() << name << " runs counter-clockwise";
    const bool same = Near(y.outline, x.outline, 2) ||
                      (Area(x.outline) > 0 && Near(y.outline, Reversed(x.outline), 2));
    if (!same && ++bad < 20)
      ADD_FAILURE() << "outline of " << name << "\n now " << Format(y.outline) << "\n was "
                    << Format(x.outline);
  }
  EXPECT_EQ(bad, 0);
  EXPECT_GT(outlines, fa.size() / 2);

  // Kerning.
  const auto ka = Kerning(*first);
  const auto kb = Kerning(*second);
  EXPECT_GE(ka.size(), c.minKerning);
  EXPECT_EQ(kb, ka);
}

class TTRoundTrip : public ::testing::TestWithParam<Case> {};

TEST_P(TTRoundTrip, OpenGenerateOpenKeepsTheFont) {
  // As a user opens a TrueType font: quadratic outlines, no hinting data.
  DUMP d;
  RoundTrip(GetParam(), kTTIReadBitmaps, TTE_UNICODE | TTE_SKIP_OPEN, &d);
}

// A font opened with its TrueType hinting kept and generated with every
// hinting option: the glyphs keep their stored outlines and instructions,
// the font its programs, with the generated ones added for the glyphs the
// autohinter hints (ttexport_hint_test.cpp and ttexport_hinted_test.cpp
// check the programs and the hinted rendering).
TEST(TTRoundTripHinted, HintingOptionsKeepTheStoredInstructions) {
  DUMP d;
  RoundTrip({sysfiles::kLiberationSans, 800}, kTTIKeepTrueType | kTTIReadBitmaps,
            TTE_UNICODE | TTE_SKIP_OPEN | TTE_HINT | TTE_KEEP | TTE_VISUAL | TTE_AUTOHINT, &d,
            true);
  ASSERT_TRUE(d.ok());
  EXPECT_GT(d.All("program").size(), 2000u);
  const std::string tables = " " + d.Line("tables") + " ";
  for (const char* tag : {" fpgm ", " prep ", " cvt ", " hdmx ", " LTSH ", " VDMX "})
    EXPECT_NE(tables.find(tag), std::string::npos) << tag;
  // 'head' flags: the source's, with non-linear scaling (bit 4) for the
  // kept thresholds.
  std::istringstream head(d.Line("head"));
  std::string word;
  int flags = -1;
  while (head >> word)
    if (word == "flags") head >> flags;
  EXPECT_EQ(flags & 0x1F, 0x1F);
}

INSTANTIATE_TEST_SUITE_P(Fonts, TTRoundTrip,
                         ::testing::Values(Case{sysfiles::kDejaVuSans, 2000},
                                           Case{sysfiles::kLiberationSans, 800},
                                           Case{sysfiles::kLiberationSerifItalic, 800},
                                           Case{sysfiles::kLiberationMono, 0}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string n = fs::path(info.param.file).stem().string();
                           for (char& ch : n)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

}  // namespace
