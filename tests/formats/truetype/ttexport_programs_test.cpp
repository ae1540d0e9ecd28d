// Generated TrueType programs: the control values, font program, control
// value program and 'maxp' limits of fonts generated with visual hinting,
// against checked-in ttx listings; glyph programs compiled from hinting
// commands, as fontTools decompiles them; every generated font through
// ots-sanitize and FreeType's v35 interpreter in pedantic mode.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "formats/truetype/ttexport.h"
#include "hinting/tthinterp.h"
#include "hinting/ttprogram.h"
#include "model/font.h"
#include "model/glyph.h"
#include "tests/formats/truetype/ttexport_hinted_support.h"
#include "tests/formats/truetype/ttexport_support.h"
#include "tests/support/system_files.h"

namespace {

using namespace ttexporttest;

struct CMD {
  int type;
  std::vector<int32> p;
};

// The glyph's stored hinting program: the commands in the given order.
void SetProgram(GLYPH* g, const std::vector<CMD>& cmds) {
  TTH_BASIC_INTERPRETER in;
  TTH_INTERPRETER factory;
  for (const CMD& c : cmds) {
    std::unique_ptr<TTH_COMMAND> k = factory.NewCommand(c.type);
    if (!k) {
      // A kind the interpreter does not execute, kept as a generic command.
      auto e = std::make_unique<TTH_EMPTY_COMMAND>();
      e->Init(c.type, int(c.p.size()));
      k = std::move(e);
    }
    for (size_t i = 0; i < c.p.size(); ++i) k->p[i] = c.p[i];
    in.Append(std::move(k));
  }
  int32 n = 0;
  HEAPBYTES block = in.SaveProgram(&n);
  g->SetTTProgram(block.get(), n);
}

// An H of 12 nodes: stems 100..180 and 420..500, bar 330..400, height 700.
GLYPH* HGlyph(const char* name, int32 unicode) {
  GLYPH* g = Glyph(name, {unicode}, 600);
  const int pts[12][2] = {{100, 0},   {100, 700}, {180, 700}, {180, 400}, {420, 400}, {420, 700},
                          {500, 700}, {500, 0},   {420, 0},   {420, 330}, {180, 330}, {180, 0}};
  for (int i = 0; i < 12; ++i)
    AddNodeAll(g, i == 0 ? nMOVE : nLINE, {SPOINT(int16(pts[i][0]), int16(pts[i][1]))});
  return g;
}

struct FIXTURE {
  bool stems = true;
  bool hstems = true;
  bool zones = true;
  int zoneppm = 48;
  int codeppm = 0;
  int cutIn = 0;
  int vstemPpm2 = 12;  // of the first vertical stem
  std::vector<TTINFO_ZONEDELTA> deltas;
};

void MakeFont(FONT& font, const FIXTURE& fx) {
  GLYPH* notdef = Glyph(".notdef", {}, 500);
  AddRect(notdef, 50, 0, 450, 700);
  fonttest::Put(font, notdef);
  TTINFO& tt = font.ttinfo;
  tt.zoneppm = uint16(fx.zoneppm);
  tt.codeppm = uint16(fx.codeppm);
  tt.hintingSizeLimit = uint16(fx.cutIn);
  tt.dropoutppm = 255;
  tt.head_lowest_rec_ppem = 9;
  auto stem = [](int width, int p2, int p3, int p4, int p5, int p6) {
    TTINFO_STEMRECORD r;
    r.width = int16(width);
    r.ppm2 = int16(p2), r.ppm3 = int16(p3), r.ppm4 = int16(p4), r.ppm5 = int16(p5), r.ppm6 = int16(p6);
    return r;
  };
  if (fx.stems) {
    if (fx.hstems) {
      const TTINFO_STEMRECORD h1 = stem(70, 22, 36, 50, 64, 78), h2 = stem(90, 17, 28, 39, 50, 61);
      tt.hstem_data.Append(&h1, 1);
      tt.hstem_data.Append(&h2, 1);
    }
    const TTINFO_STEMRECORD v1 = stem(80, fx.vstemPpm2, 31, 44, 56, 69), v2 = stem(96, 16, 26, 36, 47, 57);
    tt.vstem_data.Append(&v1, 1);
    tt.vstem_data.Append(&v2, 1);
  }
  if (fx.zones) {
    MASTER_INFO& mi = font.masterSet.masters[0];
    const int blues[6] = {-15, 0, 500, 515, 700, 715};
    for (int i = 0; i < 6; ++i) mi.blue_values[i] = blues[i];
    font.info.blue_values_num = 6;
    const int others[4] = {-250, -235, -150, -140};
    for (int i = 0; i < 4; ++i) mi.other_blues[i] = others[i];
    font.info.other_blues_num = 4;
  }
  for (const TTINFO_ZONEDELTA& d : fx.deltas) tt.SetZoneDelta(d.zone, d.ppem, d.shift);
}

// `ttx -t fpgm -t prep -t cvt -t maxp` of the file, without the version of
// fontTools that wrote it.
std::string Listing(const fs::path& file) {
  std::string out;
  EXPECT_EQ(RunProgram({sysfiles::kPython, "-m", "fontTools.ttx", "-q", "-t", "fpgm", "-t", "prep",
                        "-t", "cvt ", "-t", "maxp", "-o", "-", file.string()},
                       &out),
            0)
      << out;
  const size_t v = out.find(" ttLibVersion=\"");
  if (v != std::string::npos) out.erase(v, out.find('"', v + 15) + 1 - v);
  return out;
}

fs::path GoldenPath(const std::string& name) {
  return fs::path(KORVANE_TEST_DATA) / "truetype" / "programs" / (name + ".ttx");
}

// The listing equals the checked-in one (KORVANE_UPDATE_GOLDEN=1 writes it).
void ExpectGolden(const std::string& name, const std::string& listing) {
  const fs::path path = GoldenPath(name);
  if (std::getenv("KORVANE_UPDATE_GOLDEN")) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << listing;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << path;
  std::stringstream want;
  want << in.rdbuf();
  EXPECT_EQ(listing, want.str()) << name;
}

// Every glyph's program as fontTools assembles it: "INDEX: OP OP ...".
std::map<std::string, std::string> GlyphAssembly(const fs::path& file) {
  std::string out;
  EXPECT_EQ(RunProgram({sysfiles::kPython, "-c",
                        "import sys\n"
                        "from fontTools.ttLib import TTFont\n"
                        "f=TTFont(sys.argv[1])\n"
                        "g=f['glyf']\n"
                        "for i,n in enumerate(f.getGlyphOrder()):\n"
                        "  p=getattr(g[n],'program',None)\n"
                        "  a=p.getAssembly(preserve=True) if p is not None else []\n"
                        "  t=' '.join(x.split('/*')[0].strip() for x in a)\n"
                        "  print(str(i)+': '+' '.join(t.split()))\n",
                        file.string()},
                       &out),
            0)
      << out;
  std::map<std::string, std::string> m;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    const size_t c = line.find(": ");
    if (c != std::string::npos) m[line.substr(0, c)] = line.substr(c + 2);
  }
  return m;
}

// FreeType's v35 interpreter in pedantic mode, hinting on: every glyph at
// every size from 6 to 72 ppem. The failed loads, the first few in *report.
int PedanticFailures(const fs::path& file, std::string* report) {
  FT_Library lib;
  if (FT_Init_FreeType(&lib)) return -1;
  FT_UInt v35 = TT_INTERPRETER_VERSION_35;
  FT_Property_Set(lib, "truetype", "interpreter-version", &v35);
  FT_Face face;
  if (FT_New_Face(lib, file.c_str(), 0, &face)) {
    FT_Done_FreeType(lib);
    return -1;
  }
  int failures = 0;
  for (FT_UInt size = 6; size <= 72; ++size) {
    if (FT_Set_Pixel_Sizes(face, 0, size)) {
      ++failures;
      *report += "size " + std::to_string(size) + "\n";
      continue;
    }
    for (FT_Long g = 0; g < face->num_glyphs; ++g) {
      const FT_Error e = FT_Load_Glyph(face, FT_UInt(g), FT_LOAD_PEDANTIC | FT_LOAD_NO_BITMAP);
      if (e) {
        ++failures;
        if (report->size() < 2000)
          *report += "glyph " + std::to_string(g) + " size " + std::to_string(size) + " error " +
                     std::to_string(e) + "\n";
      }
    }
  }
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  return failures;
}

// ots-sanitize, fontTools (through the listing) and FreeType accept it.
void ExpectSound(const fs::path& out) {
  std::string report;
  EXPECT_EQ(Sanitize(out, &report), 0) << report;
  report.clear();
  EXPECT_EQ(PedanticFailures(out, &report), 0) << report;
}

TEST(GeneratedPrograms, ListingsOfTheFixtureAndItsEdgeCases) {
  struct CASE {
    const char* name;
    FIXTURE fx;
  };
  std::vector<CASE> cases;
  // Zone deltas at base + 2 (bottom zone 0, one pixel up), base + 16 with
  // shift -8 (top zone 3: arg 0 and DELTAC2), and base + 48 (not written).
  const std::vector<TTINFO_ZONEDELTA> deltas = {{0, 11, 8}, {3, 25, -8}, {4, 57, 3}};
  FIXTURE full;
  full.deltas = deltas;
  cases.push_back({"fixture_codeppm0_cutin0", full});
  full.codeppm = 60;
  full.cutIn = 68;
  cases.push_back({"fixture_codeppm60_cutin68", full});
  FIXTURE bare;
  bare.stems = bare.zones = false;
  bare.zoneppm = 0;
  cases.push_back({"no_stems_no_zones", bare});
  FIXTURE nozoneppm;
  nozoneppm.zoneppm = 0;
  cases.push_back({"zoneppm0", nozoneppm});
  FIXTURE vertical;
  vertical.hstems = false;
  cases.push_back({"only_vertical_stems", vertical});
  FIXTURE ppm2zero;
  ppm2zero.vstemPpm2 = 0;
  cases.push_back({"vertical_stem_ppm2_0", ppm2zero});

  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    FONT font;
    MakeFont(font, c.fx);
    GLYPH* h = HGlyph("H", 0x48);
    SetProgram(h, {{kTthAlignBottom, {0, 0}}, {kTthSingleLinkV, {0, 1, -2, -1}}});
    fonttest::Put(font, h);
    const fs::path out = Temp(std::string("programs_") + c.name + ".ttf");
    ASSERT_EQ(Export(font, out, TTE_UNICODE | TTE_HINT | TTE_VISUAL), TTEXPORT_OK);
    ExpectGolden(c.name, Listing(out));
    ExpectSound(out);
  }
}

TEST(GeneratedPrograms, KeepModeFollowsTheFontsOwnPrograms) {
  FONT font;
  FIXTURE fx;
  MakeFont(font, fx);
  TTH_INTERPRETER in;
  in.SetFont(&font);
  TT_PROGRAM_GENERATOR gen;
  const std::vector<uint8> prep = {0xB0, 0x05, 0x21};  // PUSHB[1] 5, POP
  const std::vector<uint8> fpgm = {0xB0, 0x00, 0x2C, 0x2D};
  const int16 cvt[2] = {-7, 1234};
  gen.Begin(true, prep.data(), int32(prep.size()), fpgm.data(), int32(fpgm.size()),
            reinterpret_cast<const uint8*>(cvt), 4, 12, 0, 1000 / 48, 0, 255);
  gen.SetInterpreter(&in);
  gen.BuildFontPrograms();
  EXPECT_EQ(gen.functionCount, 22);
  // The font's fpgm first, then function 12.
  ASSERT_GE(gen.Fpgm().size(), 8u);
  EXPECT_EQ(std::vector<uint8>(gen.Fpgm().begin(), gen.Fpgm().begin() + 4), fpgm);
  EXPECT_EQ(std::vector<uint8>(gen.Fpgm().begin() + 4, gen.Fpgm().begin() + 8),
            (std::vector<uint8>{0xB8, 0x00, 0x0C, 0x2C}));
  // The prep calls 12 first and ends with the font's own bytes.
  ASSERT_GE(gen.Prep().size(), 7u);
  EXPECT_EQ(std::vector<uint8>(gen.Prep().begin(), gen.Prep().begin() + 4),
            (std::vector<uint8>{0xB8, 0x00, 0x0C, 0x2B}));
  EXPECT_EQ(std::vector<uint8>(gen.Prep().end() - 3, gen.Prep().end()), prep);
  // cvt: the font's values, the zone threshold, the stems, the zones.
  ASSERT_GE(gen.Cvt().size(), 3u + 4 + 10);
  EXPECT_EQ(gen.Cvt()[0], -7);
  EXPECT_EQ(gen.Cvt()[1], 1234);
  EXPECT_EQ(gen.Cvt()[2], 1000 / 48);
  EXPECT_EQ(gen.CvtBuilder().firstStem, 3);
  EXPECT_EQ(gen.CvtBuilder().firstZone, 7);
  // A glyph of commands that compile to nothing gets IUP, after the set-up
  // call in keep mode; a glyph without commands gets no program.
  GLYPH* g = HGlyph("H", 0x48);
  fonttest::Put(font, g);
  in.SetGlyph(g, nullptr);
  gen.CompileGlyph();
  EXPECT_FALSE(gen.HasGlyphProgram());
  for (int type : {99, 9, 17}) {
    auto e = std::make_unique<TTH_EMPTY_COMMAND>();
    e->Init(type, 2);
    in.Append(std::move(e));
  }
  gen.CompileGlyph();
  EXPECT_TRUE(gen.HasGlyphProgram());
  EXPECT_EQ(gen.Glyph(), (std::vector<uint8>{0xB8, 0x00, 0x0C, 0x2B, 0x30, 0x31}));
  TT_PROGRAM_GENERATOR fresh;
  fresh.Begin(false, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0, 0, 0, 255);
  fresh.SetInterpreter(&in);
  fresh.BuildFontPrograms();
  fresh.CompileGlyph();
  EXPECT_EQ(fresh.Glyph(), (std::vector<uint8>{0x30, 0x31}));
  EXPECT_EQ(fresh.functionCount, 10);
}

TEST(GlyphPrograms, CommandsCompileToTheirInstructions) {
  // The fixture's cvt (zoneppm 48): 0 threshold, 1-2 horizontal stems,
  // 3-4 vertical stems, then per zone position and width: bottom zones
  // 5 (baseline), 7, 9; top zones 11 (500), 13 (700). f = 0.
  struct CASE {
    const char* name;
    std::vector<CMD> cmds;
    const char* expected;  // fontTools' assembly
    int zoneppm = 48;
  };
  const std::vector<CASE> cases = {
      {"align to zone with the threshold entry",
       {{kTthAlignBottom, {0, 0}}, {kTthAlignTop, {1, 1}}},
       "SVTCA[0] PUSHW[ ] 0 RCVT[ ] IF[ ] PUSHW[ ] 0 MDAP[1] ELSE[ ] PUSHW[ ] 0 5 MIAP[0] EIF[ ] "
       "PUSHW[ ] 0 RCVT[ ] IF[ ] PUSHW[ ] 1 MDAP[1] ELSE[ ] PUSHW[ ] 1 13 MIAP[0] EIF[ ] IUP[0] IUP[1]"},
      {"align to zone without it", {{kTthAlignTop, {1, 1}}},
       "SVTCA[0] PUSHW[ ] 1 12 MIAP[1] IUP[0] IUP[1]", 0},
      {"align to a zone that does not exist", {{kTthAlignTop, {1, 7}}},
       "SVTCA[0] PUSHW[ ] 1 MDAP[1] IUP[0] IUP[1]"},
      // The first x command writes no SVTCA; the link from the point the
      // MIRP moved writes no SRP0.
      {"x links chained",
       {{kTthSingleLinkH, {1, 11, 0, -1}}, {kTthSingleLinkH, {11, 10, -2, -1}},
        {kTthSingleLinkH, {10, 9, -1, 2}}, {kTthSingleLinkH, {9, 8, -1, -1}}},
       "PUSHW[ ] 1 SRP0[ ] PUSHW[ ] 11 3 MIRP[11100] PUSHW[ ] 10 MDRP[11100] PUSHW[ ] 9 "
       "MDRP[10000] RUTG[ ] PUSHW[ ] 9 MDAP[1] RTG[ ] PUSHW[ ] 8 MDRP[10000] IUP[0] IUP[1]"},
      {"y commands write SVTCA once, stem past its list",
       {{kTthSingleLinkV, {0, 1, 1, -1}}, {kTthSingleLinkV, {1, 2, 5, 0}}},
       "SVTCA[0] PUSHW[ ] 1 2 MIRP[11100] PUSHW[ ] 2 MDRP[10000] PUSHW[ ] 2 "
       "MDAP[1] IUP[0] IUP[1]"},
      {"double links",
       {{kTthDoubleLinkH, {0, 11, 1}}, {kTthDoubleLinkV, {0, 1, -2}},
        {kTthSingleLinkV, {1, 2, -1, -1}}},
       "PUSHW[ ] 11 4 0 4 CALL[ ] SVTCA[0] PUSHW[ ] 1 0 3 CALL[ ] PUSHW[ ] 1 SRP0[ ] PUSHW[ ] 2 "
       "MDRP[10000] IUP[0] IUP[1]"},
      {"aligns and interpolations by round kind",
       {{kTthAlignH, {3, 4}}, {kTthAlignV, {3, -1}}, {kTthInterpolateV, {3, 0, 1, 3}},
        {kTthInterpolateH, {4, 0, 11, -1}}},
       "RTDG[ ] PUSHW[ ] 3 MDAP[1] RTG[ ] SVTCA[0] PUSHW[ ] 3 MDAP[1] PUSHW[ ] 3 0 1 SRP1[ ] "
       "SRP2[ ] IP[ ] RTHG[ ] PUSHW[ ] 3 MDAP[1] RTG[ ] SVTCA[1] PUSHW[ ] 4 0 11 SRP1[ ] SRP2[ ] "
       "IP[ ] IUP[0] IUP[1]"},
      {"a middle delta 5-30 at base 9 in two groups", {{kTthMiddleDeltaV, {2, -8, 5, 30}}},
       "SVTCA[0] NPUSHW[ ] 0 2 16 2 32 2 48 2 64 2 80 2 96 2 112 2 128 2 144 2 160 2 176 2 192 2 "
       "208 2 224 2 240 2 16 DELTAP1[ ] NPUSHW[ ] 0 2 16 2 32 2 48 2 64 2 80 2 6 DELTAP2[ ] "
       "IUP[0] IUP[1]"},
      {"a delta of 60-70 writes nothing", {{kTthMiddleDeltaH, {2, 3, 60, 70}}}, "IUP[0] IUP[1]"},
      {"a final delta before an align: IUP once, first",
       {{kTthFinalDeltaH, {2, 1, 12, 12}}, {kTthAlignV, {2, 0}}},
       "IUP[0] IUP[1] NPUSHW[ ] 56 2 1 DELTAP1[ ] SVTCA[0] PUSHW[ ] 2 MDAP[1]"},
      {"a point past the glyph's points is left out",
       {{kTthAlignV, {14, 0}}, {kTthAlignV, {13, 0}}},
       "SVTCA[0] PUSHW[ ] 13 MDAP[1] IUP[0] IUP[1]"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    FONT font;
    FIXTURE fx;
    fx.zoneppm = c.zoneppm;
    MakeFont(font, fx);
    GLYPH* h = HGlyph("H", 0x48);
    SetProgram(h, c.cmds);
    fonttest::Put(font, h);
    const fs::path out = Temp("glyphprog.ttf");
    ASSERT_EQ(Export(font, out, TTE_UNICODE | TTE_HINT | TTE_VISUAL), TTEXPORT_OK);
    const auto m = GlyphAssembly(out);
    ASSERT_TRUE(m.count("1"));
    EXPECT_EQ(m.at("1"), c.expected);
    ExpectSound(out);
  }
}

}  // namespace

namespace {

// The 'hdmx', 'LTSH', 'head' flags and 'VDMX' records of a generated font
// through fontTools: "hdmx SIZE INDEX WIDTH", "ltsh INDEX VALUE", "flags F",
// "vdmx SIZE YMAX YMIN".
std::map<std::string, std::string> DeviceTables(const fs::path& file) {
  std::string out;
  EXPECT_EQ(RunProgram({sysfiles::kPython, "-c",
                        "import sys\n"
                        "from fontTools.ttLib import TTFont\n"
                        "f=TTFont(sys.argv[1])\n"
                        "order=f.getGlyphOrder()\n"
                        "if 'hdmx' in f:\n"
                        "  for p,w in sorted(f['hdmx'].hdmx.items()):\n"
                        "    for i,n in enumerate(order): print('hdmx %d %d %d' % (p, i, w[n]))\n"
                        "if 'LTSH' in f:\n"
                        "  for i,n in enumerate(order): print('ltsh %d %d' % (i, f['LTSH'].yPels[n]))\n"
                        "print('flags %d' % f['head'].flags)\n"
                        "if 'VDMX' in f:\n"
                        "  for p,(hi,lo) in sorted(f['VDMX'].groups[0].items()): print('vdmx %d %d %d' % (p, hi, lo))\n",
                        file.string()},
                       &out),
            0)
      << out;
  std::map<std::string, std::string> kv;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    const size_t sp = line.rfind(' ');
    kv[line.substr(0, sp)] = line.substr(sp + 1);
  }
  return kv;
}

void SetDeviceSizes(FONT& font, const std::vector<uint8>& sizes) {
  TTINFO& tt = font.ttinfo;
  tt.deviceSizes.assign(sizes.begin(), sizes.end());
}

// The fixture font with H, O, n, o, E and x drawn in its stems and zones,
// generated with hinting and autohinting: the autohinter's links and zone
// aligns on FreeType's v35 grid.
TEST(GeneratedFixture, AutohintedStemsAndZonesOnTheGrid) {
  fonttest::Tables tables;  // the options
  FONT font;
  FIXTURE fx;
  fx.deltas = {{3, 12, 8}};  // the x-height zone a pixel up at 12 ppem
  MakeFont(font, fx);
  fonttest::Put(font, HGlyph("H", 0x48));
  using POLYGON = std::vector<std::pair<int, int>>;
  auto add = [&](const char* name, int32 unicode, int16 width, const std::vector<POLYGON>& contours) {
    GLYPH* g = Glyph(name, {unicode}, width);
    for (const POLYGON& c : contours)
      for (size_t i = 0; i < c.size(); ++i)
        AddNodeAll(g, i == 0 ? nMOVE : nLINE, {SPOINT(int16(c[i].first), int16(c[i].second))});
    fonttest::Put(font, g);
  };
  add("E", 0x45, 540,
      {{{100, 0}, {100, 700}, {500, 700}, {500, 630}, {180, 630}, {180, 385}, {450, 385}, {450, 315},
        {180, 315}, {180, 70}, {500, 70}, {500, 0}}});
  add("x", 0x78, 500,
      {{{20, 0}, {200, 250}, {30, 500}, {130, 500}, {250, 330}, {370, 500}, {470, 500}, {300, 250},
        {480, 0}, {380, 0}, {250, 170}, {120, 0}}});
  add("n", 0x6E, 540,
      {{{80, 0}, {80, 500}, {160, 500}, {160, 440}, {220, 500}, {400, 500}, {460, 440}, {460, 0},
        {380, 0}, {380, 420}, {240, 420}, {160, 340}, {160, 0}}});
  add("o", 0x6F, 500,
      {{{150, -10}, {350, -10}, {460, 150}, {460, 350}, {350, 510}, {150, 510}, {40, 350}, {40, 150}},
       {{130, 160}, {130, 340}, {190, 420}, {310, 420}, {370, 340}, {370, 160}, {310, 80}, {190, 80}}});
  add("O", 0x4F, 600,
      {{{180, -10}, {420, -10}, {560, 200}, {560, 500}, {420, 710}, {180, 710}, {40, 500}, {40, 200}},
       {{136, 220}, {136, 480}, {230, 614}, {370, 614}, {464, 480}, {464, 220}, {370, 86}, {230, 86}}});
  const fs::path out = Temp("fixture_autohinted.ttf");
  ASSERT_EQ(Export(font, out, TTE_UNICODE | TTE_HINT | TTE_AUTOHINT), TTEXPORT_OK);
  ExpectSound(out);
  hintedtest::FREETYPE35 ft(out.string());
  ASSERT_TRUE(ft.ok());
  hintedtest::GRID grid;
  for (const char* name : {"H", "O", "n", "o", "E", "x"}) {
    const int gi = hintedtest::GlyphByName(font, name);
    ASSERT_GE(gi, 0) << name;
    hintedtest::HINTED_GLYPH h = hintedtest::PrepareGlyph(font, gi);
    EXPECT_GT(h.in->Count(), 0) << name;
    // The tops of H and x held in their zones.
    if (name[0] == 'H' || name[0] == 'x') {
      int tops = 0;
      for (int i = 0; i < h.in->Count(); ++i) tops += h.in->At(i)->type == kTthAlignTop;
      EXPECT_GT(tops, 0) << name;
    }
    const FT_UInt fg = FT_UInt(gi);  // written in the font's order
    ASSERT_NE(fg, 0u) << name;
    for (int ppem : {9, 10, 12, 16, 24, 36}) {
      std::vector<FT_Vector> pts;
      ASSERT_TRUE(ft.Points(fg, FT_UInt(ppem), &pts)) << name << " " << ppem;
      hintedtest::CheckGrid(h, pts, ppem, name, &grid);
    }
  }
  EXPECT_GT(grid.checked, 50);
  EXPECT_TRUE(grid.report.empty()) << grid.report;
}

TEST(GeneratedDeviceTables, HintedWidthsThresholdsAndFreeTypesAdvances) {
  std::vector<uint8> sizes;
  for (uint8 p = 9; p <= 20; ++p) sizes.push_back(p);
  // The advance point rounded and, at 12 and 18 ppem, a pixel further.
  const int n = 12;  // the H's points; n is the origin, n + 1 the advance
  const std::vector<CMD> moving = {{kTthAlignH, {n + 1, 0}},
                                   {kTthMiddleDeltaH, {n + 1, 8, 12, 12}},
                                   {kTthMiddleDeltaH, {n + 1, 8, 18, 18}}};
  const std::vector<CMD> still = {{kTthAlignV, {1, 0}}, {kTthDoubleLinkH, {0, 11, -2}}};
  for (bool moves : {true, false}) {
    SCOPED_TRACE(moves ? "moves the advance point" : "moves no phantom point");
    FONT font;
    FIXTURE fx;
    MakeFont(font, fx);
    SetDeviceSizes(font, sizes);
    GLYPH* h = HGlyph("H", 0x48);
    SetProgram(h, moves ? moving : still);
    fonttest::Put(font, h);
    const fs::path out = Temp("device_hinted.ttf");
    ASSERT_EQ(Export(font, out, TTE_UNICODE | TTE_HINT | TTE_VISUAL), TTEXPORT_OK);
    ExpectSound(out);
    const auto kv = DeviceTables(out);
    const int flags = std::stoi(kv.at("flags"));
    if (!moves) {
      EXPECT_FALSE(kv.count("hdmx 9 1") || kv.count("ltsh 1"));
      EXPECT_EQ(flags & 0x10, 0);
      continue;
    }
    EXPECT_EQ(flags & 0x10, 0x10);
    EXPECT_EQ(kv.at("ltsh 1"), "19");
    EXPECT_EQ(kv.at("ltsh 0"), "1");
    // FreeType's hinted advances, computed from the program rather than
    // read from 'hdmx'.
    FT_Library lib;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    FT_UInt v35 = TT_INTERPRETER_VERSION_35;
    FT_Property_Set(lib, "truetype", "interpreter-version", &v35);
    FT_Face face;
    ASSERT_EQ(FT_New_Face(lib, out.c_str(), 0, &face), 0);
    for (uint8 p : sizes) {
      const int linear = TTLinearWidth(600, p, 1000);
      const int want = linear + (p == 12 || p == 18 ? 1 : 0);
      EXPECT_EQ(kv.at("hdmx " + std::to_string(p) + " 1"), std::to_string(want)) << int(p);
      FT_Set_Pixel_Sizes(face, 0, p);
      ASSERT_EQ(FT_Load_Glyph(face, 1, FT_LOAD_PEDANTIC | FT_LOAD_COMPUTE_METRICS), 0);
      EXPECT_EQ(face->glyph->advance.x / 64, want) << int(p);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
  }
}

TEST(GeneratedDeviceTables, ZoneDeltasAndHintedTopsRaiseTheVDMX) {
  fonttest::Tables tables;  // the character map that 'VDMX' reads
  FONT font(false);
  font.ttinfo.SetDefaults(1000);
  AddSpecials(font);
  FIXTURE fx;
  // The cap-height zone (zone 4, at 700) a pixel up at 20 ppem.
  fx.deltas = {{4, 20, 8}};
  MakeFont(font, fx);
  TTINFO& tt = font.ttinfo;
  tt.head_flags |= kHeadCreateVDMX | kHeadCustomWinMetrics;
  tt.os2_us_win_ascent = 700;
  tt.os2_us_win_descent = 250;
  // An H whose top is held at the cap height and moved a pixel up at 30.
  GLYPH* h = HGlyph("H", 0x48);
  SetProgram(h, {{kTthAlignTop, {1, 1}}, {kTthMiddleDeltaV, {1, 8, 30, 30}}});
  fonttest::Put(font, h);
  const fs::path out = Temp("vdmx_hinted.ttf");
  uint32 notes = 0;
  ASSERT_EQ(Export(font, out, TTE_UNICODE | TTE_HINT | TTE_VISUAL, nullptr, nullptr, nullptr, &notes),
            TTEXPORT_OK);
  EXPECT_TRUE(notes & TTE_NOTE_VDMX_NEW);
  ExpectSound(out);
  const auto kv = DeviceTables(out);
  auto yMax = [](int p) { return (p * 700 + 999) / 1000; };
  EXPECT_EQ(kv.at("vdmx 19 " + std::to_string(yMax(19))), "-5");
  EXPECT_EQ(kv.at("vdmx 20 " + std::to_string(yMax(20) + 1)), "-5");  // the zone delta
  EXPECT_EQ(kv.at("vdmx 30 " + std::to_string(yMax(30) + 1)), "-8");  // the hinted top
  EXPECT_EQ(kv.at("vdmx 31 " + std::to_string(yMax(31))), "-8");
}

}  // namespace

namespace {

// A glyph program longer than the 65,535 bytes a glyph can count fails the
// generation instead of being written cut.
TEST(GlyphPrograms, ProgramsPastTheirLengthFailTheGeneration) {
  FONT font;
  FIXTURE fx;
  MakeFont(font, fx);
  GLYPH* h = HGlyph("H", 0x48);
  std::vector<CMD> cmds;
  // Each delta of one size on alternating axes writes an SVTCA and ten bytes.
  for (int i = 0; i < 7000; ++i)
    cmds.push_back({i % 2 ? kTthMiddleDeltaH : kTthMiddleDeltaV, {i % 12, 1 + i % 8, 9 + i % 40, 9 + i % 40}});
  SetProgram(h, cmds);
  fonttest::Put(font, h);
  const fs::path out = Temp("too_long.ttf");
  TT_EXPORT e(out.c_str());
  EXPECT_EQ(e.Export(&font, nullptr, TTE_UNICODE | TTE_HINT | TTE_VISUAL, nullptr, nullptr),
            TTEXPORT_WRITE_FAILED);
  // Half as many fit.
  cmds.resize(3000);
  SetProgram(h, cmds);
  EXPECT_EQ(Export(font, out, TTE_UNICODE | TTE_HINT | TTE_VISUAL), TTEXPORT_OK);
  ExpectSound(out);
  // On several threads, the long program among many others.
  for (int i = 0; i < 300; ++i) {
    GLYPH* other = HGlyph(("H" + std::to_string(i)).c_str(), 0x100 + i);
    SetProgram(other, {cmds.begin(), cmds.begin() + 20});
    fonttest::Put(font, other);
  }
  for (int i = 3000; i < 7000; ++i)
    cmds.push_back({i % 2 ? kTthMiddleDeltaH : kTthMiddleDeltaV, {i % 12, 1 + i % 8, 9 + i % 40, 9 + i % 40}});
  SetProgram(font.GetGlyph(150), cmds);
  TT_EXPORT many(out.c_str());
  many.glyphThreads = 8;
  EXPECT_EQ(many.Export(&font, nullptr, TTE_UNICODE | TTE_HINT | TTE_VISUAL, nullptr, nullptr),
            TTEXPORT_WRITE_FAILED);
  EXPECT_EQ(many.writeError, TTERR_DATA);
}

}  // namespace
