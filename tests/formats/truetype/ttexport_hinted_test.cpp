// Hinted and autohinted TrueType fonts generated from real Type 1 fonts:
// accepted by ots-sanitize and by FreeType's v35 interpreter in pedantic
// mode at every size, their stems and zones on the pixel grid as the
// hinting rules place them, and FreeType's hinted points against the
// hinting interpreter's own execution of the same programs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "formats/truetype/otopen.h"
#include "formats/truetype/ttexport.h"
#include "formats/truetype/ttf_file.h"
#include "formats/truetype/ttimport.h"
#include "hinting/tthinterp.h"
#include "model/clock.h"
#include "model/codepage.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/nametable.h"
#include "outline/autohint.h"
#include "outline/curveconv.h"
#include "tests/formats/truetype/ttexport_hinted_support.h"
#include "tests/formats/truetype/ttexport_support.h"
#include "tests/support/process.h"
#include "tests/support/system_files.h"
#include "tests/support/scoped_engine_hooks.h"

namespace {

using namespace ttexporttest;
using namespace hintedtest;

// Every glyph at every size from 6 to 72: the failed loads.
int PedanticFailures(FREETYPE35& ft, std::string* report) {
  int failures = 0;
  std::vector<FT_Vector> pts;
  for (FT_UInt size = 6; size <= 72; ++size)
    for (FT_Long g = 0; g < ft.face()->num_glyphs; ++g) {
      FT_Error e = 0;
      if (!ft.Points(FT_UInt(g), size, &pts, &e)) {
        ++failures;
        if (report->size() < 1500)
          *report += "glyph " + std::to_string(g) + " size " + std::to_string(size) + " error " +
                     std::to_string(e) + "\n";
      }
    }
  return failures;
}

struct FONTCASE {
  std::string path;
  std::string label;
};

class HintedType1 : public ::testing::TestWithParam<FONTCASE> {};

TEST_P(HintedType1, SoundAndOnTheGrid) {
  FONTLIST list;
  OPTIONS options;
  g_options = &options;
  FONT* font = OpenFontFile(list, GetParam().path.c_str());
  ASSERT_NE(font, nullptr) << GetParam().path;
  // A zone delta: the x-height zone one pixel up at 12 ppem.
  TTH_INTERPRETER probe;
  probe.SetFont(font);
  const int nb = int(probe.fontBottomZones.size());
  int xzone = -1;
  for (size_t i = 0; i < probe.fontTopZones.size(); ++i)
    if (probe.fontTopZones[i].position < 600) xzone = int(i);
  if (xzone >= 0) font->ttinfo.SetZoneDelta(nb + xzone, 12, 8);
  const fs::path out = Temp("hinted_" + GetParam().label + ".ttf");
  ASSERT_EQ(Export(*font, out, TTE_UNICODE | TTE_HINT | TTE_AUTOHINT), TTEXPORT_OK);
  std::string report;
  EXPECT_EQ(Sanitize(out, &report), 0) << report;
  FREETYPE35 ft(out.string());
  ASSERT_TRUE(ft.ok());
  report.clear();
  EXPECT_EQ(PedanticFailures(ft, &report), 0) << report;

  GRID grid;
  for (const char* name : {"H", "O", "n", "o", "E", "x"}) {
    const int gi = GlyphByName(*font, name);
    ASSERT_GE(gi, 0) << name;
    HINTED_GLYPH h = PrepareGlyph(*font, gi);
    EXPECT_GT(h.in->Count(), 0) << name;
    const FT_UInt fg = FT_Get_Name_Index(ft.face(), name);
    ASSERT_NE(fg, 0u) << name;
    for (int ppem : {9, 10, 12, 16, 24, 36}) {
      std::vector<FT_Vector> pts;
      ASSERT_TRUE(ft.Points(fg, FT_UInt(ppem), &pts)) << name << " " << ppem;
      CheckGrid(h, pts, ppem, name, &grid);
    }
  }
  EXPECT_GT(grid.checked, 100);
  EXPECT_TRUE(grid.report.empty()) << grid.report;
  g_options = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Fonts, HintedType1,
                         ::testing::Values(FONTCASE{sysfiles::kNimbusSansPfb, "NimbusSans"},
                                           FONTCASE{sysfiles::Urw("NimbusRoman-Regular", sysfiles::URW::kPfb),
                                                    "NimbusRoman"}),
                         [](const ::testing::TestParamInfo<FONTCASE>& i) { return i.param.label; });

}  // namespace

namespace {

// ---------------------------------------------------------------------------
// FreeType's interpreter against the hinting interpreter: programs of one
// kind of command on glyphs of real TrueType fonts, generated as visual
// hinting, and the hinted points of both at 9 to 48 ppem.

struct KIND {
  const char* name;
  // Keeps the commands of the kind from the autohinter's program, or adds
  // commands of its own (points and sizes of the glyph at hand).
  std::function<bool(const TTH_COMMAND*)> keep;
  std::vector<std::vector<int32>> extra;  // type, parameters; point -1 = last outline point
};

struct DIFF {
  int sizes = 0, points = 0, differ = 0, scaling = 0;
  std::string report;
};

DIFF Differences(FONT& font, int glyphIndex, const KIND& kind, const std::string& label) {
  DIFF d;
  GLYPH* g = font.GetGlyph(glyphIndex);
  // Visual programs number the points of a TrueType outline.
  bool cubic = false;
  for (int32 n = 0; n < g->count && !cubic; ++n) cubic = g->GetNode(n)->Type() == nCURVE;
  if (cubic) ToTrueTypeCurves(g);
  HINTED_GLYPH auto_ = PrepareGlyph(font, glyphIndex);
  TTH_INTERPRETER program;
  program.SetFont(&font);
  for (int i = 0; i < auto_.in->Count(); ++i) {
    const TTH_COMMAND* c = auto_.in->At(i);
    if (!kind.keep || !kind.keep(c)) continue;
    std::unique_ptr<TTH_COMMAND> k = program.NewCommand(c->type);
    for (int j = 0; j < TTH_COMMAND::kMaxParameters; ++j) k->p[j] = c->p[j];
    program.Append(std::move(k));
  }
  // Placeholders: -101 the lowest on-curve point, -102 the highest, -103
  // the one nearest the middle height.
  int low = -1, high = -1, mid = -1;
  for (int32 n = 0; n < g->count; ++n) {
    const NODE* node = g->GetNode(n);
    if (node->Type() == nOFF) continue;
    const int y = node->Point(0, 0, g->masters).y;
    if (low < 0 || y < g->GetNode(low)->Point(0, 0, g->masters).y) low = n;
    if (high < 0 || y > g->GetNode(high)->Point(0, 0, g->masters).y) high = n;
  }
  const int ym = (g->GetNode(low)->Point(0, 0, g->masters).y + g->GetNode(high)->Point(0, 0, g->masters).y) / 2;
  for (int32 n = 0; n < g->count; ++n)
    if (mid < 0 || std::abs(g->GetNode(n)->Point(0, 0, g->masters).y - ym) <
                       std::abs(g->GetNode(mid)->Point(0, 0, g->masters).y - ym))
      mid = n;
  for (const std::vector<int32>& e : kind.extra) {
    std::unique_ptr<TTH_COMMAND> k = program.NewCommand(e[0]);
    for (size_t j = 1; j < e.size(); ++j)
      k->p[j - 1] = e[j] == -101 ? low : e[j] == -102 ? high : e[j] == -103 ? mid : e[j];
    program.Append(std::move(k));
  }
  if (program.Count() == 0) {
    d.report = "no commands";
    return d;
  }
  int32 length = 0;
  HEAPBYTES block = program.SaveProgram(&length);
  g->SetTTProgram(block.get(), length);
  const fs::path out = Temp("diff_" + label + ".ttf");
  EXPECT_EQ(Export(font, out, TTE_UNICODE | TTE_HINT | TTE_VISUAL), TTEXPORT_OK);
  FREETYPE35 ft(out.string());
  EXPECT_TRUE(ft.ok());
  const FT_UInt fg = FT_Get_Name_Index(ft.face(), const_cast<char*>(g->GetName()));
  TTH_INTERPRETER in;
  in.SetFont(&font);
  in.SetGlyph(g, font.glyphs.get());
  in.LoadFromGlyph(g);
  for (int ppem = 9; ppem <= 48; ++ppem) {
    std::vector<FT_Vector> pts;
    if (!ft.Points(fg, FT_UInt(ppem), &pts)) {
      d.report += "load failed at " + std::to_string(ppem) + "\n";
      ++d.differ;
      continue;
    }
    in.Execute(ppem, false);
    ++d.sizes;
    const size_t n = std::min(pts.size(), in.points.size() - 2);
    for (size_t i = 0; i < n; ++i) {
      ++d.points;
      const int64 dx = std::llabs(int64(pts[i].x) - in.points[i].x);
      const int64 dy = std::llabs(int64(pts[i].y) - in.points[i].y);
      // FreeType scales the outline with a 16.16 factor, the interpreter
      // exactly: a coordinate no instruction moved may differ by 1/64.
      if (dx <= 1 && dy <= 1) {
        d.scaling += dx + dy > 0;
        continue;
      }
      {
        ++d.differ;
        if (d.report.size() < 1500)
          d.report += std::to_string(ppem) + " point " + std::to_string(i) + ": FreeType (" +
                      std::to_string(pts[i].x) + "," + std::to_string(pts[i].y) + ") ours (" +
                      std::to_string(in.points[i].x) + "," + std::to_string(in.points[i].y) + ")\n";
      }
    }
  }
  g->SetTTProgram(nullptr, 0);
  return d;
}

bool IsType(const TTH_COMMAND* c, std::initializer_list<int> types) {
  for (int t : types)
    if (c->type == t) return true;
  return false;
}

TEST(HintedDifferential, FreeTypeAndTheInterpreterPlaceThePointsAlike) {
  const std::vector<KIND> kinds = {
      {"zone aligns", [](const TTH_COMMAND* c) { return IsType(c, {kTthAlignTop, kTthAlignBottom}); }, {}},
      {"aligns and single links",
       [](const TTH_COMMAND* c) {
         return IsType(c, {kTthAlignTop, kTthAlignBottom, kTthAlignH, kTthAlignV, kTthSingleLinkH,
                           kTthSingleLinkV});
       },
       {}},
      {"double links", [](const TTH_COMMAND* c) { return IsType(c, {kTthDoubleLinkH, kTthDoubleLinkV}); }, {}},
      {"interpolations",
       nullptr,
       {{kTthAlignV, -101, 0}, {kTthAlignV, -102, 0}, {kTthInterpolateV, -103, -101, -102, 0}}},
      {"middle and final deltas",
       nullptr,
       {{kTthAlignV, -101, 0}, {kTthMiddleDeltaV, -101, 8, 12, 14}, {kTthFinalDeltaH, -102, -8, 20, 20}}},
  };
  // Where the two differ by design, the number of points that differ by
  // more than 1/64 over the 40 sizes is pinned; every other case agrees.
  // The causes:
  // - zone aligns: the generated code holds a point at its zone's position
  //   while units per em div zoneppm measures less than a pixel, the
  //   interpreter while the zone itself is less than a pixel high; at the
  //   sizes between, the point and every point interpolated from it differ;
  // - links from the advance point: FreeType rounds the phantom points
  //   before the glyph program runs, the interpreter measures from the
  //   unrounded advance;
  // - untouched points between two touched points of one coordinate: IUP
  //   moves a point at that coordinate with the first reference, the
  //   interpreter with the second;
  // - interpolations: FreeType's IP measures the original outline in font
  //   units, the interpreter the scaled points, so a point near half a
  //   pixel rounds the other way at single sizes.
  const std::map<std::string, int> pinned = {
      {"dv H zone aligns", 84},
      {"dv H aligns and single links", 90},
      {"dv o zone aligns", 195},
      {"dv o aligns and single links", 390},
      {"dv o interpolations", 32},
      {"dv n zone aligns", 132},
      {"dv n aligns and single links", 324},
      {"ls H interpolations", 6},
      {"ls o zone aligns", 165},
      {"ls o aligns and single links", 378},
      {"ls n zone aligns", 316},
      {"ls n aligns and single links", 477},
  };
  for (const char* path : {sysfiles::kDejaVuSans, sysfiles::kLiberationSans}) {
    FONTLIST list;
    FONT* font = OpenFontFile(list, path);
    ASSERT_NE(font, nullptr) << path;
    // Alignment zones for the autohinter (a TrueType font brings none):
    // the baseline, the x-height and the cap height with their overshoots,
    // and a zone delta on the x-height zone.
    const int u = font->info.upm;
    const int blues[6] = {-u * 15 / 1000, 0, u * 530 / 1000, u * 560 / 1000, u * 710 / 1000, u * 740 / 1000};
    for (int i = 0; i < 6; ++i) font->masterSet.masters[0].blue_values[i] = blues[i];
    font->info.blue_values_num = 6;
    font->ttinfo.SetZoneDelta(1, 20, 8);
    for (const char* name : {"H", "o", "n"}) {
      const int gi = GlyphByName(*font, name);
      ASSERT_GE(gi, 0) << name;
      for (const KIND& k : kinds) {
        const DIFF d = Differences(*font, gi, k, std::string(path == sysfiles::kDejaVuSans ? "dv_" : "ls_") + name + "_" + std::to_string(&k - kinds.data()));
        const std::string key =
            std::string(path == sysfiles::kDejaVuSans ? "dv " : "ls ") + name + " " + k.name;
        const auto it = pinned.find(key);
        EXPECT_EQ(d.differ, it == pinned.end() ? 0 : it->second) << key << "\n" << d.report;
        // The round glyphs' stems meet zones: their links are single links.
        if (std::string(k.name) != "double links" || std::string(name) == "H")
          EXPECT_GT(d.sizes, 0) << key << " " << d.report;
      }
    }
  }
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------
// Keep mode on real hinted fonts: the fonts' own programs stay, the
// generated ones are added, kept glyph programs stay byte for byte.

std::unique_ptr<FONT> OpenKept(const char* path) {
  TTF_FILE_PC file(path, TTF_OPEN_READ);
  if (file.state < 0) return nullptr;
  OTF_READER reader;
  auto font = std::make_unique<FONT>(true);
  if (reader.Read(&file, font.get(), nullptr, 0, kTTIKeepTrueType) != 0) return nullptr;
  return font;
}

// fontTools: "fpgm HEX", "prep HEX", "cvt V V ...", "maxp F V" and each
// glyph's program "prog NAME HEX".
std::map<std::string, std::string> Programs(const fs::path& file) {
  std::string out;
  EXPECT_EQ(RunProgram({sysfiles::kPython, "-c",
                        "import sys\n"
                        "from fontTools.ttLib import TTFont\n"
                        "f=TTFont(sys.argv[1])\n"
                        "for t in ('fpgm','prep'):\n"
                        "  print('%s %s' % (t, f.getTableData(t).hex() if t in f else ''))\n"
                        "print('cvt ' + ' '.join(str(v) for v in f['cvt '].values))\n"
                        "m=f['maxp']\n"
                        "for k in ('maxZones','maxTwilightPoints','maxStorage','maxFunctionDefs',"
                        "'maxInstructionDefs','maxStackElements'): print('maxp %s %d' % (k, getattr(m,k)))\n"
                        "g=f['glyf']\n"
                        "for n in f.getGlyphOrder():\n"
                        "  p=getattr(g[n],'program',None)\n"
                        "  print('prog %s %s' % (n, bytes(p.getBytecode()).hex() if p is not None else ''))\n",
                        file.string()},
                       &out),
            0)
      << out.substr(0, 2000);
  std::map<std::string, std::string> kv;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    size_t sp = line.find(' ');
    std::string key = line.substr(0, sp);
    std::string rest = sp == std::string::npos ? "" : line.substr(sp + 1);
    if (key == "maxp" || key == "prog") {
      const size_t sp2 = rest.find(' ');
      key += " " + rest.substr(0, sp2);
      rest = sp2 == std::string::npos ? "" : rest.substr(sp2 + 1);
    }
    kv[key] = rest;
  }
  return kv;
}

// Glyph names that fail FreeType's pedantic load at some size from 6 to 72.
std::set<std::string> PedanticFailing(const fs::path& file) {
  FREETYPE35 ft(file.string());
  std::set<std::string> names;
  std::vector<FT_Vector> pts;
  char name[128];
  for (FT_UInt size = 6; size <= 72; ++size)
    for (FT_Long g = 0; g < ft.face()->num_glyphs; ++g)
      if (!ft.Points(FT_UInt(g), size, &pts) && !FT_Get_Glyph_Name(ft.face(), FT_UInt(g), name, sizeof name))
        names.insert(name);
  return names;
}

class KeptAndVisual : public ::testing::TestWithParam<FONTCASE> {};

TEST_P(KeptAndVisual, OwnProgramsFirstGeneratedOnesAdded) {
  const std::string src = GetParam().path;
  auto font = OpenKept(src.c_str());
  ASSERT_NE(font, nullptr);
  const TTINFO& tt = font->ttinfo;
  ASSERT_FALSE(tt.fpgm.empty());
  ASSERT_FALSE(tt.prep.empty());
  // "H" loses its instructions and gets a visual program from its
  // PostScript hints.
  const int hi = GlyphByName(*font, "H");
  ASSERT_GE(hi, 0);
  GLYPH* h = font->GetGlyph(hi);
  ASSERT_TRUE(h->ttData);
  h->ttData->Instructions().clear();
  int16 zones[60] = {};
  int count = 0;
  font->GetAlignmentZones(zones, &count, 0);
  Autohint(h, 0, reinterpret_cast<const SHINT*>(zones), count, font->glyphs.get(), font->info.upm);
  {
    TTH_INTERPRETER in;
    in.Attach(h, font.get());
    in.Prepare(48);
    in.AutoHint(h, OPTIONS().exportSettings.TTHHintingOptions);
    ASSERT_GT(in.Count(), 0);
    int32 n = 0;
    HEAPBYTES block = in.SaveProgram(&n);
    h->SetTTProgram(block.get(), n);
  }
  const fs::path out = Temp("kept_visual_" + GetParam().label + ".ttf");
  ASSERT_EQ(Export(*font, out, TTE_UNICODE | TTE_HINT | TTE_KEEP | TTE_VISUAL), TTEXPORT_OK);
  std::string report;
  EXPECT_EQ(Sanitize(out, &report), 0) << report;
  const auto a = Programs(src), b = Programs(out);
  // The font's fpgm, then function maxFunctionDefs.
  const std::string fpgm = a.at("fpgm");
  ASSERT_GT(b.at("fpgm").size(), fpgm.size());
  EXPECT_EQ(b.at("fpgm").substr(0, fpgm.size()), fpgm);
  char first[16];
  std::snprintf(first, sizeof first, "b8%04x2c", tt.max_function_defs);
  EXPECT_EQ(b.at("fpgm").substr(fpgm.size(), 8), first);
  EXPECT_EQ(b.at("maxp maxFunctionDefs"), std::to_string(tt.max_function_defs + 10));
  // The generated prep, then the font's own bytes.
  const std::string prep = a.at("prep");
  ASSERT_GT(b.at("prep").size(), prep.size());
  EXPECT_EQ(b.at("prep").substr(b.at("prep").size() - prep.size()), prep);
  EXPECT_EQ(b.at("prep").substr(0, 8), std::string(first).substr(0, 6) + "2b");
  // The font's control values first.
  EXPECT_EQ(b.at("cvt").substr(0, a.at("cvt").size()), a.at("cvt"));
  EXPECT_GT(b.at("cvt").size(), a.at("cvt").size());
  for (const char* k : {"maxZones", "maxTwilightPoints", "maxStorage", "maxInstructionDefs"})
    EXPECT_EQ(b.at(std::string("maxp ") + k), a.at(std::string("maxp ") + k)) << k;
  EXPECT_GE(std::stoi(b.at("maxp maxStackElements")), std::max(512, std::stoi(a.at("maxp maxStackElements"))));
  // Every kept glyph's program byte for byte; H's the compiled one, which
  // starts with the set-up call.
  int kept = 0, differ = 0;
  std::string firstDiffer;
  for (const auto& [key, value] : a) {
    if (key.rfind("prog ", 0) != 0 || key == "prog H" || value.empty()) continue;
    const auto it = b.find(key);
    ++kept;
    if (it == b.end() || it->second != value) {
      if (firstDiffer.empty()) firstDiffer = key;
      ++differ;
    }
  }
  EXPECT_GT(kept, 1000);
  EXPECT_EQ(differ, 0) << firstDiffer;
  EXPECT_EQ(b.at("prog H").substr(0, 8), std::string(first).substr(0, 6) + "2b");
  // FreeType: no glyph fails that did not fail in the source font.
  const std::set<std::string> before = PedanticFailing(src), after = PedanticFailing(out);
  std::string worse;
  for (const std::string& n : after)
    if (!before.count(n)) worse += n + " ";
  EXPECT_TRUE(worse.empty()) << worse;
  EXPECT_FALSE(after.count("H"));
  // The glyphs whose own instructions already fail in the source file
  // (DejaVu Sans: two whose programs FreeType refuses at some sizes).
  const std::map<std::string, std::set<std::string>> failingInSource = {
      {"DejaVuSans", {"uni019C", "uni0250"}}, {"LiberationSans", {}}};
  EXPECT_EQ(before, failingInSource.at(GetParam().label));
}

// Kept hinting of a font opened at 1000 units per em is written at the
// 2048 units of its instructions: a glyph without stored data, converted and
// scaled to those units, is hinted by its visual program there, and its
// 'hdmx' widths are FreeType's hinted advances of the written font.
TEST(KeptAndVisualScaled, HintedWidthsInTheUnitsOfTheWrittenFont) {
  TTF_FILE_PC file(sysfiles::kLiberationSans, TTF_OPEN_READ);
  ASSERT_GE(file.state, 0);
  OTF_READER reader;
  auto font = std::make_unique<FONT>(true);
  ASSERT_EQ(reader.Read(&file, font.get(), nullptr, 0, kTTIKeepTrueType | kTTIScale1000), 0);
  ASSERT_EQ(font->info.upm, 1000);
  const int hi = GlyphByName(*font, "H");
  ASSERT_GE(hi, 0);
  GLYPH* h = font->GetGlyph(hi);
  h->DropTTData();
  ASSERT_EQ(h->count, 12);  // lines only: the points are the nodes
  // The advance point rounded to the grid and, at 12 and 18 ppem, moved a
  // pixel to the right.
  const int n = 12;
  {
    TTH_BASIC_INTERPRETER in;
    TTH_INTERPRETER factory;
    const std::vector<std::pair<int, std::vector<int>>> cmds = {
        {kTthAlignH, {n + 1, 0}}, {kTthMiddleDeltaH, {n + 1, 8, 12, 12}}, {kTthMiddleDeltaH, {n + 1, 8, 18, 18}}};
    for (const auto& c : cmds) {
      std::unique_ptr<TTH_COMMAND> k = factory.NewCommand(c.first);
      ASSERT_NE(k.get(), nullptr);
      for (size_t i = 0; i < c.second.size(); ++i) k->p[i] = c.second[i];
      in.Append(std::move(k));
    }
    int32 size = 0;
    HEAPBYTES block = in.SaveProgram(&size);
    h->SetTTProgram(block.get(), size);
  }
  const fs::path out = Temp("kept_visual_scaled.ttf");
  ASSERT_EQ(Export(*font, out, TTE_UNICODE | TTE_HINT | TTE_KEEP | TTE_VISUAL), TTEXPORT_OK);
  std::string report;
  EXPECT_EQ(Sanitize(out, &report), 0) << report;
  std::string text;
  ASSERT_EQ(RunProgram({sysfiles::kPython, "-c",
                        "import sys\n"
                        "from fontTools.ttLib import TTFont\n"
                        "f=TTFont(sys.argv[1])\n"
                        "print('upm %d' % f['head'].unitsPerEm)\n"
                        "print('index %d' % f.getGlyphID('H'))\n"
                        "print('advance %d' % f['hmtx']['H'][0])\n"
                        "for p,w in sorted(f['hdmx'].hdmx.items()): print('hdmx%d %d' % (p, w['H']))\n",
                        out.string()},
                       &text),
            0)
      << text;
  std::map<std::string, int> kv;
  std::istringstream lines(text);
  for (std::string key; lines >> key;) lines >> kv[key];
  ASSERT_EQ(kv.at("upm"), 2048);
  const int advance = kv.at("advance");
  EXPECT_NEAR(advance, 1479, 1);
  FREETYPE35 ft(out.string());
  ASSERT_TRUE(ft.ok());
  int sizes = 0;
  for (const auto& [key, width] : kv) {
    if (key.rfind("hdmx", 0) != 0) continue;
    const int p = std::stoi(key.substr(4));
    ++sizes;
    // Linear: the advance at the size, to whole pixels; one more at 12 and
    // 18. Hinted in the font's 1000 units the H would be twice as wide.
    const int linear = TTLinearWidth(advance, p, 2048);
    EXPECT_EQ(width, linear + (p == 12 || p == 18 ? 1 : 0)) << p;
    ASSERT_EQ(FT_Set_Pixel_Sizes(ft.face(), 0, FT_UInt(p)), 0);
    ASSERT_EQ(FT_Load_Glyph(ft.face(), FT_UInt(kv.at("index")), FT_LOAD_PEDANTIC | FT_LOAD_COMPUTE_METRICS), 0);
    EXPECT_EQ(ft.face()->glyph->advance.x / 64, width) << p;
  }
  EXPECT_GT(sizes, 10);
}

INSTANTIATE_TEST_SUITE_P(Fonts, KeptAndVisual,
                         ::testing::Values(FONTCASE{sysfiles::kDejaVuSans, "DejaVuSans"},
                                           FONTCASE{sysfiles::kLiberationSans, "LiberationSans"}),
                         [](const ::testing::TestParamInfo<FONTCASE>& i) { return i.param.label; });

}  // namespace

namespace {

// The autohinter's programs for three glyphs of NimbusSans Regular, as
// program text, against checked-in listings (KORVANE_UPDATE_GOLDEN=1
// writes them).
// A line of text rendered by FreeType's v35 interpreter (grey) at each size,
// the rows of all sizes one under the other; an empty picture when the font
// does not open.
struct PICTURE {
  int width = 0, height = 0;
  std::vector<uint8_t> grey;  // 0 ink .. 255 paper
};

PICTURE RenderSample(const std::string& path, const char* text, const std::vector<int>& sizes) {
  PICTURE pic;
  FREETYPE35 ft(path);
  if (!ft.ok()) return pic;
  FT_Face face = ft.face();
  pic.width = 900;
  for (int s : sizes) pic.height += s * 2;
  pic.grey.assign(size_t(pic.width) * size_t(pic.height), 255);
  int top = 0;
  for (int s : sizes) {
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(s)) == 0) {
      int x = 4;
      const int baseline = top + s * 3 / 2;
      for (const char* c = text; *c; ++c) {
        const FT_UInt g = FT_Get_Char_Index(face, FT_ULong(uint8_t(*c)));
        if (FT_Load_Glyph(face, g, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL)) continue;
        const FT_Bitmap& b = face->glyph->bitmap;
        for (unsigned r = 0; r < b.rows; ++r)
          for (unsigned col = 0; col < b.width; ++col) {
            const int px = x + face->glyph->bitmap_left + int(col);
            const int py = baseline - face->glyph->bitmap_top + int(r);
            if (px < 0 || py < 0 || px >= pic.width || py >= pic.height) continue;
            const uint8_t ink = b.buffer[r * unsigned(b.pitch) + col];
            uint8_t& out = pic.grey[size_t(py) * size_t(pic.width) + size_t(px)];
            out = uint8_t(std::min<int>(out, 255 - ink));
          }
        x += int(face->glyph->advance.x >> 6);
      }
    }
    top += s * 2;
  }
  return pic;
}

// For reviewers, never checked: Nimbus Sans hinted and autohinted by us
// beside ttfautohint's hinting of the unhinted TrueType font we generate
// from the same input, at small sizes, written as a greymap to the test
// pictures. ttfautohint is a peer for comparison only; without it the
// right half stays blank.
TEST(HintingBesideTtfautohint, PictureForReviewers) {
  // The program's tables, as the editor loads them at start-up.
  const std::string data = std::string(KORVANE_SOURCE_DIR) + "/data";
  NAMETABLE names;
  NAMETABLE* const namesBefore = g_nameTable;
  if (!g_nameTable && names.LoadFromPath(data + "/mapping/STANDARD.NAM")) g_nameTable = &names;
  ENCODINGLIST::Scan({data});
  LoadCodepages(data);
  OPTIONS options;
  g_options = &options;
  const fs::path ours = Temp("review_hinted.ttf"), plain = Temp("review_plain.ttf"),
                 peer = Temp("review_ttfautohint.ttf");
  // Generated as the Generate command does, once with the default hinting
  // and once without.
  for (const bool hinted : {true, false}) {
    options.exportSettings.TTEHint = options.exportSettings.TTEAutohint = hinted ? 1 : 0;
    FONTLIST list;
    FONT* font = OpenFontFile(list, sysfiles::kNimbusSansPfb);
    ASSERT_NE(font, nullptr);
    const fs::path& out = hinted ? ours : plain;
    ASSERT_EQ(list.WriteFontFile(font, out.c_str(), 0, -1, list.current), kWriteOK) << out;
  }
  fs::remove(peer);
  if (fs::exists(sysfiles::kTtfautohint))
    testproc::Run({sysfiles::kTtfautohint, plain.string(), peer.string()}, testproc::STDERR::kMerged);
  const std::vector<int> sizes = {9, 10, 11, 12, 13, 14, 16, 20};
  const char* text = "Hamburgefonstiv HOnoEx 0123456789";
  const PICTURE left = RenderSample(ours.string(), text, sizes);
  const PICTURE right = RenderSample(peer.string(), text, sizes);
  ASSERT_GT(left.width, 0);
  const int w = left.width * 2 + 8, h = left.height;
  std::vector<uint8_t> all(size_t(w) * size_t(h), 255);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < left.width; ++x)
      all[size_t(y) * size_t(w) + size_t(x)] = left.grey[size_t(y) * size_t(left.width) + size_t(x)];
    all[size_t(y) * size_t(w) + size_t(left.width + 4)] = 128;
    if (right.width == left.width && right.height == h)
      for (int x = 0; x < right.width; ++x)
        all[size_t(y) * size_t(w) + size_t(left.width + 8 + x)] =
            right.grey[size_t(y) * size_t(right.width) + size_t(x)];
  }
  const fs::path dir = fs::path(KORVANE_BUILD_DIR) / "test-pictures";
  fs::create_directories(dir);
  std::ofstream pgm(dir / "hinting_NimbusSans_ours_ttfautohint.pgm", std::ios::binary);
  pgm << "P5\n" << w << " " << h << "\n255\n";
  pgm.write(reinterpret_cast<const char*>(all.data()), std::streamsize(all.size()));
  EXPECT_TRUE(pgm.good());
  g_options = nullptr;
  g_nameTable = namesBefore;
}

TEST(AutohintedPrograms, NimbusSansHOm) {
  FONTLIST list;
  OPTIONS options;
  g_options = &options;
  FONT* font = OpenFontFile(list, sysfiles::kNimbusSansPfb);
  ASSERT_NE(font, nullptr);
  for (const char* name : {"H", "O", "m"}) {
    const int gi = GlyphByName(*font, name);
    ASSERT_GE(gi, 0) << name;
    HINTED_GLYPH h = PrepareGlyph(*font, gi);
    h.in->ppem = 0;  // the points in font units
    h.in->unhintedPoints = h.in->points;
    h.in->SetGlyph(h.copy.get(), font->glyphs.get());
    const fs::path out = Temp(std::string("autohint_") + name + ".txt");
    h.in->SaveToTextFile(out.c_str());
    std::ifstream got(out, std::ios::binary);
    std::stringstream text;
    text << got.rdbuf();
    const fs::path golden = fs::path(KORVANE_TEST_DATA) / "hinting" / (std::string("NimbusSans-") + name + ".txt");
    if (std::getenv("KORVANE_UPDATE_GOLDEN")) {
      fs::create_directories(golden.parent_path());
      std::ofstream(golden, std::ios::binary) << text.str();
    }
    std::ifstream want(golden, std::ios::binary);
    ASSERT_TRUE(want) << golden;
    std::stringstream expected;
    expected << want.rdbuf();
    EXPECT_EQ(text.str(), expected.str()) << name;
  }
  g_options = nullptr;
}

// The glyphs are converted and hinted on several threads: the font written
// is the same byte for byte whatever their number, hinted or not, from
// cubic and from quadratic outlines, with kept instructions and composites.
TEST(GlyphThreads, EveryNumberWritesTheSameFont) {
  struct CASE {
    const char* path;
    uint32 flags;
  };
  const CASE cases[] = {
      {sysfiles::kNimbusSansPfb, TTE_UNICODE | TTE_HINTING_FLAGS},
      {sysfiles::kFreeSans, TTE_UNICODE | TTE_HINTING_FLAGS},
      {sysfiles::kDejaVuSans, TTE_UNICODE | TTE_HINTING_FLAGS},
      {sysfiles::kFreeSans, TTE_UNICODE | TTE_SLANT},
  };
  OPTIONS options;
  g_options = &options;
  // The dates in 'head' from a stopped clock.
  ScopedEngineHooks clock(wallclock::Hooks());
  clock->now = [] { return std::time_t(1700000000); };
  int n = 0;
  for (const CASE& c : cases) {
    FONTLIST list;
    FONT* font = OpenFontFile(list, c.path);
    ASSERT_NE(font, nullptr) << c.path;
    if (c.flags & TTE_SLANT) font->info.slant_angle = 12;
    std::vector<uint8> first;
    for (int threads : {1, 3, 16}) {
      const fs::path out = Temp("threads_" + std::to_string(n) + "_" + std::to_string(threads) + ".ttf");
      TT_EXPORT e(out.c_str());
      e.glyphThreads = threads;
      ASSERT_EQ(e.Export(font, nullptr, c.flags, nullptr, nullptr), TTEXPORT_OK) << c.path;
      const std::vector<uint8> bytes = ttftest::ReadFile(out);
      ASSERT_GT(bytes.size(), 10000u) << c.path;
      if (threads == 1)
        first = bytes;
      else
        EXPECT_TRUE(bytes == first) << c.path << " flags " << c.flags << " threads " << threads;
    }
    ++n;
  }
  g_options = nullptr;
}

}  // namespace
