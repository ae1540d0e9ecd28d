// Hinted TrueType fonts generated with their TrueType data kept: the font
// programs, 'maxp' limits and every glyph program against the source font
// in fontTools, FreeType's hinted rendering of both fonts side by side,
// ots-sanitize; an edited glyph among kept ones; the device tables and
// 'VDMX' on small fonts with the values computed here independently.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "formats/truetype/otopen.h"
#include "formats/truetype/ttexport.h"
#include "formats/truetype/ttf_file.h"
#include "formats/truetype/ttimport.h"
#include "model/font.h"
#include "model/glyph.h"
#include "outline/transform.h"
#include "tests/formats/truetype/ttexport_support.h"
#include "tests/support/system_files.h"

namespace {

using namespace ttexporttest;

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

std::string ProgramsOracle() { return ttftest::Script("ttprograms_oracle.py"); }

// "key value..." lines of an oracle command.
std::map<std::string, std::string> Oracle(const std::vector<std::string>& args) {
  std::vector<std::string> all = {sysfiles::kPython, ProgramsOracle()};
  all.insert(all.end(), args.begin(), args.end());
  std::string out;
  EXPECT_EQ(RunProgram(all, &out), 0) << out.substr(0, 2000);
  std::map<std::string, std::string> kv;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    const size_t sp = line.find(' ');
    std::string key = line.substr(0, sp), rest = sp == std::string::npos ? "" : line.substr(sp + 1);
    // Keys that repeat ("tables fpgm", "maxp maxZones") keep their first word.
    if (key == "tables" || key == "maxp" || key == "first" || key == "rec" || key == "ratio") {
      const size_t sp2 = rest.find(' ');
      if (key != "first") {
        key += " " + rest.substr(0, sp2);
        rest = sp2 == std::string::npos ? "" : rest.substr(sp2 + 1);
      } else {
        kv[key] += rest + " ";
        continue;
      }
    }
    kv[key] = rest;
  }
  return kv;
}

std::set<std::string> Tables(const fs::path& file) {
  std::string out;
  EXPECT_EQ(RunProgram({sysfiles::kPython, ProgramsOracle(), "tables", file.string()}, &out), 0);
  std::istringstream in(out);
  std::set<std::string> tags;
  for (std::string t; in >> t;) tags.insert(t);
  return tags;
}

// FreeType with the v35 interpreter: every glyph of `a` and the glyph of
// the same name in `b`, hinted and rendered at every size from 8 to 48, and
// their advances with FT_LOAD_COMPUTE_METRICS. Glyphs named in `skip` are
// left out. The number of differences; the first few in *report.
struct HINTED {
  int glyphs = 0;  // glyphs compared
  int bitmaps = 0;
  int advances = 0;
  int failures = 0;  // loads that failed
  std::string report;
};

HINTED CompareHinted(const fs::path& a, const fs::path& b, const std::set<std::string>& skip = {}) {
  HINTED h;
  FT_Library lib;
  if (FT_Init_FreeType(&lib)) {
    h.failures = -1;
    return h;
  }
  FT_UInt v35 = TT_INTERPRETER_VERSION_35;
  FT_Property_Set(lib, "truetype", "interpreter-version", &v35);
  FT_Face fa, fb;
  if (FT_New_Face(lib, a.c_str(), 0, &fa) || FT_New_Face(lib, b.c_str(), 0, &fb)) {
    FT_Done_FreeType(lib);
    h.failures = -1;
    return h;
  }
  std::map<std::string, FT_UInt> byName;
  char name[128];
  for (FT_Long g = 0; g < fb->num_glyphs; ++g)
    if (!FT_Get_Glyph_Name(fb, FT_UInt(g), name, sizeof name)) byName.emplace(name, FT_UInt(g));
  std::vector<std::pair<FT_UInt, FT_UInt>> pairs;
  for (FT_Long g = 0; g < fa->num_glyphs; ++g) {
    if (FT_Get_Glyph_Name(fa, FT_UInt(g), name, sizeof name)) continue;
    if (skip.count(name)) continue;
    auto it = byName.find(name);
    if (it == byName.end()) {
      if (h.report.size() < 2000) h.report += std::string("missing ") + name + "\n";
      ++h.failures;
      continue;
    }
    pairs.emplace_back(FT_UInt(g), it->second);
  }
  h.glyphs = int(pairs.size());
  const FT_Int32 load = FT_LOAD_DEFAULT | FT_LOAD_RENDER | FT_LOAD_COMPUTE_METRICS;
  for (FT_UInt size = 8; size <= 48; ++size) {
    FT_Set_Pixel_Sizes(fa, 0, size);
    FT_Set_Pixel_Sizes(fb, 0, size);
    for (const auto& [ga, gb] : pairs) {
      if (FT_Load_Glyph(fa, ga, load)) {
        ++h.failures;
        continue;
      }
      const FT_GlyphSlot sa = fa->glyph;
      const FT_Vector advance = sa->advance;
      const FT_Bitmap& ba = sa->bitmap;
      const int left = sa->bitmap_left, top = sa->bitmap_top;
      std::vector<unsigned char> pixels;
      for (unsigned r = 0; r < ba.rows; ++r)
        pixels.insert(pixels.end(), ba.buffer + r * ba.pitch, ba.buffer + r * ba.pitch + ba.width);
      const unsigned width = ba.width, rows = ba.rows;
      if (FT_Load_Glyph(fb, gb, load)) {
        ++h.failures;
        continue;
      }
      const FT_GlyphSlot sb = fb->glyph;
      const FT_Bitmap& bb = sb->bitmap;
      std::vector<unsigned char> other;
      for (unsigned r = 0; r < bb.rows; ++r)
        other.insert(other.end(), bb.buffer + r * bb.pitch, bb.buffer + r * bb.pitch + bb.width);
      FT_Get_Glyph_Name(fa, ga, name, sizeof name);
      if (width != bb.width || rows != bb.rows || left != sb->bitmap_left ||
          top != sb->bitmap_top || pixels != other) {
        if (++h.bitmaps <= 5) h.report += "bitmap " + std::string(name) + " at " + std::to_string(size) + "\n";
      }
      if (advance.x != sb->advance.x) {
        if (++h.advances <= 5)
          h.report += "advance " + std::string(name) + " at " + std::to_string(size) + ": " +
                      std::to_string(advance.x) + " now " + std::to_string(sb->advance.x) + "\n";
      }
    }
  }
  FT_Done_Face(fa);
  FT_Done_Face(fb);
  FT_Done_FreeType(lib);
  return h;
}

// The 'VDMX' records fontTools reads back against ceil(p x usWinAscent /
// U) and -ceil(p x usWinDescent / U) of the OS/2 values it reads.
void ExpectFormulaVDMX(const fs::path& file) {
  const auto kv = Oracle({"vdmx", file.string()});
  ASSERT_TRUE(kv.count("upm") && kv.count("win")) << file;
  const int64 U = std::stoll(kv.at("upm"));
  std::istringstream win(kv.at("win"));
  int64 A = 0, D = 0;
  win >> A >> D;
  EXPECT_EQ(kv.count("ratio 1"), 1u) << file;
  int records = 0;
  for (int64 p = 8; p <= 255; ++p) {
    const auto it = kv.find("rec " + std::to_string(p));
    if (it == kv.end()) continue;
    ++records;
    std::istringstream in(it->second);
    int64 yMax = 0, yMin = 0;
    in >> yMax >> yMin;
    int64 cMax = (p * A) / U + ((p * A) % U != 0);
    int64 cMin = (p * D) / U + ((p * D) % U != 0);
    EXPECT_EQ(yMax, cMax) << file << " at " << p;
    EXPECT_EQ(yMin, -cMin) << file << " at " << p;
  }
  EXPECT_EQ(records, 248) << file;
}

struct FONTCASE {
  const char* file;
};

class KeptHinting : public ::testing::TestWithParam<FONTCASE> {};

// Opens `src` with its TrueType data and the import flags, generates it
// with hinting and kept instructions, and compares.
void CheckKept(const std::string& src, uint32 importFlags, bool scaled = false) {
  auto font = Open(src, kTTIKeepTrueType | importFlags);
  ASSERT_NE(font, nullptr);
  const fs::path out = Temp(fs::path(src).stem().string() + "_kept.ttf");
  uint32 notes = 0;
  ASSERT_EQ(Export(*font, out, TTE_UNICODE | TTE_SKIP_OPEN | TTE_HINT | TTE_KEEP, nullptr,
                   nullptr, nullptr, &notes),
            TTEXPORT_OK);
  std::string report;
  EXPECT_EQ(Sanitize(out, &report), 0) << report;

  // fontTools: the programs byte for byte, the limits, every glyph's
  // instructions by name.
  const auto kv = Oracle({"compare", src, out.string()});
  for (const char* t : {"tables fpgm", "tables prep", "tables cvt"})
    EXPECT_EQ(kv.count(t) ? kv.at(t) : "", "same") << t;
  for (const char* f : {"maxZones", "maxTwilightPoints", "maxStorage", "maxFunctionDefs",
                        "maxInstructionDefs", "maxStackElements"}) {
    std::istringstream in(kv.at(std::string("maxp ") + f));
    int a = -1, b = -2;
    in >> a >> b;
    EXPECT_EQ(b, a) << f;
  }
  EXPECT_GT(std::stoi(kv.at("glyphs")), 200);
  EXPECT_EQ(kv.at("differ"), "0") << kv.count("first");
  EXPECT_EQ(kv.at("missing"), "0");
  EXPECT_EQ(kv.at("extra"), "0");
  if (kv.count("first")) ADD_FAILURE() << "first: " << kv.at("first");

  // The source has no 'hdmx'; kept glyphs take the largest device size as
  // their threshold, so both device tables are written with the linear
  // widths, and 'head' says that widths scale non-linearly.
  const std::set<std::string> tables = Tables(out);
  EXPECT_TRUE(tables.count("hdmx") && tables.count("LTSH"));
  EXPECT_TRUE(tables.count("VDMX"));
  EXPECT_TRUE(notes & TTE_NOTE_VDMX_NEW);
  ExpectFormulaVDMX(out);

  // The device widths are the linear widths of the advances (of the
  // glyphs' advances in the font's own units, scaled: where the font was
  // opened at another em size, some are a unit off the stored advance).
  const auto widths = Oracle({"hdmx", out.string()});
  EXPECT_EQ(widths.at("records"), "23");
  if (!scaled) EXPECT_EQ(widths.at("other"), "0");
  EXPECT_GT(std::stoi(widths.at("linear")), 1000);

  // FreeType renders every glyph the same, hinted. FreeType's v35
  // interpreter advances a glyph by its 'hdmx' width where a font has one,
  // FT_LOAD_COMPUTE_METRICS or not (KeptHintingFreeType below shows it),
  // and the linear widths differ from the hinted ones where the kept
  // instructions move the advance; the kept programs advance every glyph
  // alike, loaded with FT_LOAD_COMPUTE_METRICS, once the device tables are
  // gone.
  //
  // The model holds no composite of composites, nor composites placed by
  // point matching: the import made such glyphs simple, with the
  // composite's own instructions, so the hinting of their components (and
  // of composites built on them) is not there; they render and advance
  // unhinted where the source hinted their parts. Glyphs whose stored
  // bounding box or left side bearing the source got wrong are written
  // with their true box and a bearing equal to it, so the origin that
  // renderers derive from the two may sit a unit apart.
  std::set<std::string> flattened;
  size_t stale = 0;
  {
    std::string list;
    EXPECT_EQ(RunProgram({sysfiles::kPython, ProgramsOracle(), "composites", src}, &list), 0);
    std::istringstream in(list);
    std::set<std::string> composites;
    for (std::string word, name; in >> word >> name;) {
      if (word == "composite") composites.insert(name);
      if (word == "stale") {
        flattened.insert(name);
        ++stale;
      }
    }
    for (int32 i = 0; i < font->GlyphCount(); ++i) {
      const GLYPH* g = font->GetGlyph(i);
      if (g && g->GetName() && composites.count(g->GetName()) && !g->components)
        flattened.insert(g->GetName());
      // Opened at another em size, composites place their components and
      // glyphs without a stored record (empty ones) advance by values scaled
      // there and back, which may end a unit apart.
      if (scaled && g && g->GetName() && (composites.count(g->GetName()) || !g->ttData))
        flattened.insert(g->GetName());
    }
    for (bool grew = true; grew;) {
      grew = false;
      for (int32 i = 0; i < font->GlyphCount(); ++i) {
        const GLYPH* g = font->GetGlyph(i);
        if (!g || !g->components || flattened.count(g->GetName())) continue;
        for (int32 k = 0; k < g->components->count; ++k) {
          const GLYPH* c = font->GetGlyph(g->components->items[k].glyph);
          if (c && c->GetName() && flattened.count(c->GetName())) {
            flattened.insert(g->GetName());
            grew = true;
            break;
          }
        }
      }
    }
  }
  const HINTED all = CompareHinted(src, out);
  EXPECT_EQ(all.failures, 0) << all.report;
  const HINTED h = CompareHinted(src, out, flattened);
  EXPECT_GT(h.glyphs, 1000);
  if (!scaled) EXPECT_LT(flattened.size() * 5, size_t(h.glyphs));
  EXPECT_EQ(h.failures, 0) << h.report;
  EXPECT_EQ(h.bitmaps, 0) << h.report;
  const fs::path stripped = Temp(fs::path(src).stem().string() + "_kept_nohdmx.ttf");
  Oracle({"strip", out.string(), stripped.string()});
  const HINTED s = CompareHinted(src, stripped, flattened);
  EXPECT_EQ(s.glyphs, h.glyphs);
  EXPECT_EQ(s.failures, 0) << s.report;
  EXPECT_EQ(s.bitmaps, 0) << s.report;
  EXPECT_EQ(s.advances, 0) << s.report;
  std::printf("%s: %d glyphs compared at 41 sizes; %d advances of the written font are its "
              "linear 'hdmx' widths; %zu glyphs flattened by the import or with a wrong stored box "
              "(%zu) left out, %d bitmaps of them differ\n",
              src.c_str(), h.glyphs, h.advances, flattened.size(), stale, all.bitmaps);
  if (!::testing::Test::HasFailure()) {
    fs::remove(out);
    fs::remove(stripped);
  }
}

TEST_P(KeptHinting, ProgramsGlyphInstructionsAndRenderingSurvive) {
  CheckKept(GetParam().file, kTTIReadBitmaps);
}

// Opened at 1000 units per em: the kept glyphs are written in the units of
// their instructions, the font's own values scaled back to them.
TEST(KeptHintingScaled, FontOpenedAt1000UnitsKeepsItsEm) {
  CheckKept(sysfiles::kLiberationSans, kTTIScale1000, true);
  // The em size of the instructions.
  const fs::path out = Temp("LiberationSans-Regular_kept.ttf");
  auto font = Open(sysfiles::kLiberationSans, kTTIKeepTrueType | kTTIScale1000);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->info.upm, 1000);
  ASSERT_EQ(Export(*font, out, TTE_UNICODE | TTE_HINT | TTE_KEEP), TTEXPORT_OK);
  EXPECT_EQ(Oracle({"vdmx", out.string()}).at("upm"), "2048");
  ASSERT_EQ(Export(*font, out, TTE_UNICODE | TTE_HINT), TTEXPORT_OK);
  EXPECT_EQ(Oracle({"vdmx", out.string()}).at("upm"), "1000");
  fs::remove(out);
}

INSTANTIATE_TEST_SUITE_P(Fonts, KeptHinting,
                         ::testing::Values(FONTCASE{sysfiles::kDejaVuSans},
                                           FONTCASE{sysfiles::kDejaVuSerifBold},
                                           FONTCASE{sysfiles::kLiberationSans},
                                           FONTCASE{sysfiles::kLiberationSerifBold},
                                           FONTCASE{sysfiles::kLiberationSerifItalic},
                                           FONTCASE{sysfiles::kLiberationMono}),
                         [](const ::testing::TestParamInfo<FONTCASE>& info) {
                           std::string n = fs::path(info.param.file).stem().string();
                           for (char& ch : n)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

// Why the advances above are compared without the device tables: FreeType's
// v35 interpreter (2.12) takes a glyph's advance from 'hdmx' where the font
// has one, FT_LOAD_COMPUTE_METRICS or not. DejaVu Sans given (by fontTools)
// an 'hdmx' of width 1 at 12 ppem advances its H by one pixel there.
TEST(KeptHintingFreeType, AdvancesFromHdmxEvenWhenComputed) {
  const fs::path withHdmx = Temp("dejavu_hdmx1.ttf");
  std::string out;
  ASSERT_EQ(RunProgram({sysfiles::kPython, "-c",
                        "import sys\n"
                        "from fontTools.ttLib import TTFont, newTable\n"
                        "f=TTFont(sys.argv[1])\n"
                        "h=newTable('hdmx')\n"
                        "h.hdmx={12:{n:1 for n in f.getGlyphOrder()}}\n"
                        "f['hdmx']=h\n"
                        "f.save(sys.argv[2])\n",
                        sysfiles::kDejaVuSans, withHdmx.string()},
                       &out),
            0)
      << out;
  FT_Library lib;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  FT_UInt v35 = TT_INTERPRETER_VERSION_35;
  FT_Property_Set(lib, "truetype", "interpreter-version", &v35);
  FT_Pos advance[2] = {0, 0};
  const std::string files[2] = {sysfiles::kDejaVuSans, withHdmx.string()};
  for (int k = 0; k < 2; ++k) {
    FT_Face face;
    ASSERT_EQ(FT_New_Face(lib, files[k].c_str(), 0, &face), 0);
    FT_Set_Pixel_Sizes(face, 0, 12);
    ASSERT_EQ(FT_Load_Glyph(face, FT_Get_Char_Index(face, 'H'), FT_LOAD_DEFAULT | FT_LOAD_COMPUTE_METRICS), 0);
    advance[k] = face->glyph->advance.x;
    FT_Done_Face(face);
  }
  FT_Done_FreeType(lib);
  EXPECT_GT(advance[0], 64 * 5);  // hinted from the program
  EXPECT_EQ(advance[1], 64);      // the 'hdmx' width
  fs::remove(withHdmx);
}

// One glyph edited after opening: written converted and without
// instructions; the others keep theirs and render as before.
TEST(KeptHintingEdited, EditedGlyphLosesItsInstructionsOnly) {
  auto font = Open(sysfiles::kLiberationSans, kTTIKeepTrueType);
  ASSERT_NE(font, nullptr);
  int32 a = -1;
  ASSERT_TRUE(font->FindGlyph("a", &a, false));
  GLYPH* g = font->GetGlyph(a);
  ASSERT_TRUE(g->ttData && g->ttData->InstructionLength() > 0);
  Scale(g, 0, 1.0, 1.05, SPOINT(0, 0), 0);  // an edit drops the glyph's TrueType data
  ASSERT_EQ(g->ttData, nullptr);
  // Glyphs built from "a" change with it.
  std::set<std::string> changed = {"a"};
  for (int32 i = 0; i < font->GlyphCount(); ++i) {
    const GLYPH* c = font->GetGlyph(i);
    if (c && c->components)
      for (int32 k = 0; k < c->components->count; ++k)
        if (c->components->items[k].glyph == a) changed.insert(c->GetName());
  }

  const fs::path out = Temp("edited_kept.ttf");
  ASSERT_EQ(Export(*font, out, TTE_UNICODE | TTE_SKIP_OPEN | TTE_HINT | TTE_KEEP), TTEXPORT_OK);
  std::string report;
  EXPECT_EQ(Sanitize(out, &report), 0) << report;
  const auto kv = Oracle({"compare", sysfiles::kLiberationSans, out.string()});
  EXPECT_EQ(kv.at("tables fpgm"), "same");
  EXPECT_EQ(kv.at("differ"), "0");
  EXPECT_EQ(kv.at("missing"), "1");  // "a" has no program now
  EXPECT_EQ(kv.at("first"), "a ");
  const HINTED h = CompareHinted(sysfiles::kLiberationSans, out, changed);
  EXPECT_EQ(h.failures, 0) << h.report;
  EXPECT_EQ(h.bitmaps, 0) << h.report;
  // The edited glyph renders hinted too, taller than before.
  const HINTED e = CompareHinted(sysfiles::kLiberationSans, out);
  EXPECT_EQ(e.failures, 0) << e.report;
  EXPECT_GT(e.bitmaps, 0);
  if (!::testing::Test::HasFailure()) fs::remove(out);
}

// ---------------------------------------------------------------------------
// Small fonts

class TTExportDevice : public ::testing::Test {
 protected:
  fonttest::Tables tables;
  FONT font{false};

  void SetUp() override {
    font.info.upm = 2048;
    font.ttinfo.SetDefaults(2048);
    AddSpecials(font);
  }
  int32 Add(GLYPH* g) { return fonttest::Put(font, g); }

  // A glyph that carries a TrueType record: a rectangle as stored points,
  // instructions, a threshold and device widths.
  GLYPH* Stored(const char* name, int32 unicode, int16 width, uint8 threshold,
                std::vector<uint8> widths, int16 top = 1400) {
    GLYPH* g = RectGlyph(name, {unicode}, width);
    auto d = std::make_unique<TTGLYPHDATA>();
    d->advanceX = uint16(width);
    d->bearingX = 100;
    d->flag = threshold;
    const int16 xs[4] = {100, 100, int16(width - 100), int16(width - 100)};
    const int16 ys[4] = {0, top, top, 0};
    d->SetPointCount(4);
    for (int i = 0; i < 4; ++i) {
      d->Points()[i].flags = 1;
      d->Points()[i].point = int32(uint32(uint16(xs[i])) | (uint32(uint16(ys[i])) << 16));
    }
    d->EndPoints() = {3};
    d->endPointCount = 1;
    d->Instructions() = {0xB0, 0x01, 0x2F};  // PUSHB[1] 1, MDAP[Round]
    d->extra.assign(widths.begin(), widths.end());
    d->box[0] = 100;
    d->box[1] = 0;
    d->box[2] = int16(width - 100);
    d->box[3] = top;
    g->ttData = std::move(d);
    return g;
  }

  void SetSizes(const std::vector<uint8>& sizes) {
    TTINFO& tt = font.ttinfo;
    tt.hdmx.assign(sizes.begin(), sizes.end());
    tt.deviceSizes.assign(sizes.begin(), sizes.end());
  }
};

// hdmx and LTSH of a generated font through fontTools: "size glyph width".
std::map<std::string, std::string> DeviceDump(const fs::path& file) {
  std::string out;
  EXPECT_EQ(RunProgram({sysfiles::kPython, "-c",
                        "import sys\n"
                        "from fontTools.ttLib import TTFont\n"
                        "f=TTFont(sys.argv[1])\n"
                        "order=f.getGlyphOrder()\n"
                        "if 'hdmx' in f:\n"
                        "  for p,w in sorted(f['hdmx'].hdmx.items()):\n"
                        "    for n in order: print('hdmx %d %s %d' % (p, n, w[n]))\n"
                        "if 'LTSH' in f:\n"
                        "  for n in order: print('ltsh %s %d' % (n, f['LTSH'].yPels[n]))\n"
                        "print('flags %d' % f['head'].flags)\n"
                        "for t in ('fpgm','prep'):\n"
                        "  if t in f: print('%s %s' % (t, f.getTableData(t).hex()))\n"
                        "if 'cvt ' in f: print('cvt %s' % ' '.join(str(v) for v in f['cvt '].values))\n"
                        "m=f['maxp']\n"
                        "print('maxp %d %d %d %d %d %d' % (m.maxZones, m.maxTwilightPoints, m.maxStorage,"
                        " m.maxFunctionDefs, m.maxInstructionDefs, m.maxStackElements))\n"
                        "g=f['glyf']\n"
                        "for n in order:\n"
                        "  p=g[n].program.getBytecode() if hasattr(g[n],'program') else b''\n"
                        "  print('prog %s %s' % (n, bytes(p).hex()))\n",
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

TEST(TTLinearWidths, Formula) {
  struct CASE {
    int advance, ppem, upm, width;
  };
  const CASE cases[] = {
      {1000, 12, 2048, 6},  // ((1024 + 768000) / 2048 + 32) / 64 = 407 / 64
      {1229, 16, 2048, 10}, {0, 20, 1000, 0}, {500, 9, 1000, 5},
      {4000, 255, 1000, 255},  // wider than a byte holds
  };
  for (const CASE& c : cases) {
    const int64 U = c.upm;
    const int64 expected = std::min<int64>(((U / 2 + int64(c.advance) * c.ppem * 64) / U + 32) / 64, 255);
    EXPECT_EQ(TTLinearWidth(c.advance, c.ppem, c.upm), c.width) << c.advance << " " << c.ppem;
    EXPECT_EQ(c.width, expected);
  }
}

TEST_F(TTExportDevice, HintingWithoutKeptDataWritesNoDeviceTables) {
  Add(RectGlyph("A", {0x41}, 1200));
  SetSizes({9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
  const fs::path out = Temp("device_nokeep.ttf");
  for (uint32 extra : {0u, uint32(TTE_KEEP)}) {
    ASSERT_EQ(Export(font, out, TTE_UNICODE | TTE_HINT | extra), TTEXPORT_OK);
    const auto tags = Tables(out);
    EXPECT_FALSE(tags.count("hdmx") || tags.count("LTSH")) << extra;
    EXPECT_FALSE(tags.count("fpgm") || tags.count("prep") || tags.count("cvt ")) << extra;
    const auto kv = DeviceDump(out);
    EXPECT_EQ(std::stoi(kv.at("flags")) & 0x19, 0x09);
  }
}

TEST_F(TTExportDevice, KeptGlyphsGiveThresholdsAndStoredWidths) {
  const std::vector<uint8> sizes = {9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
  SetSizes(sizes);
  std::vector<uint8> widths;
  for (uint8 s : sizes) widths.push_back(uint8(s + 1));  // deliberately not the linear ones
  Add(Stored("A", 0x41, 1200, 0, widths));
  Add(Stored("B", 0x42, 1100, 14, {}));
  Add(RectGlyph("C", {0x43}, 1000));  // edited: no TrueType data
  // Seven bytes of control values: three values.
  TTINFO& tt = font.ttinfo;
  const int16 cvt[3] = {-1, 300, 1200};
  tt.cvt.assign(reinterpret_cast<const uint8*>(cvt), reinterpret_cast<const uint8*>(cvt) + 6);
  tt.cvt.push_back(0x7F);
  tt.fpgm = {0xB0, 0x00, 0x2C, 0x2D};  // PUSHB[1] 0, FDEF, ENDF
  tt.prep = {0xB0, 0x00, 0x2B};        // PUSHB[1] 0, CALL
  tt.max_zones = 2;
  tt.max_twilight_points = 16;
  tt.max_storage = 47;
  tt.max_function_defs = 1;
  tt.max_instruction_defs = 0;
  tt.max_stack_elements = 300;
  tt.head_units_per_em = 2048;
  tt.head_flags = (tt.head_flags & ~0xFFFF) | 0x1B;

  const fs::path out = Temp("device_keep.ttf");
  ASSERT_EQ(Export(font, out, TTE_UNICODE | TTE_HINT | TTE_KEEP), TTEXPORT_OK);
  std::string report;
  EXPECT_EQ(Sanitize(out, &report), 0) << report;
  const auto kv = DeviceDump(out);
  // The stored threshold 0 becomes the largest size; 14 stays.
  EXPECT_EQ(kv.at("ltsh A"), "20");
  EXPECT_EQ(kv.at("ltsh B"), "14");
  EXPECT_EQ(kv.at("ltsh C"), "1");
  for (size_t r = 0; r < sizes.size(); ++r) {
    const std::string p = std::to_string(sizes[r]);
    EXPECT_EQ(kv.at("hdmx " + p + " A"), std::to_string(widths[r])) << p;
    EXPECT_EQ(kv.at("hdmx " + p + " B"), std::to_string(TTLinearWidth(1100, sizes[r], 2048))) << p;
    EXPECT_EQ(kv.at("hdmx " + p + " C"), std::to_string(TTLinearWidth(1000, sizes[r], 2048))) << p;
  }
  EXPECT_EQ(std::stoi(kv.at("flags")) & 0x1F, 0x1B);  // the stored flags, bit 4 for the thresholds
  EXPECT_EQ(kv.at("cvt -1 300"), "1200");
  EXPECT_EQ(kv.at("fpgm"), "b0002c2d");
  EXPECT_EQ(kv.at("prep"), "b0002b");
  EXPECT_EQ(kv.at("maxp 2 16 47 1 0"), "300");
  EXPECT_EQ(kv.at("prog A"), "b0012f");
  EXPECT_EQ(kv.at("prog C"), "");
}

TEST_F(TTExportDevice, CompositesAndTheirStoredRecords) {
  const std::vector<uint8> sizes = {9, 10, 11, 12};
  SetSizes(sizes);
  const int32 a = Add(Stored("A", 0x41, 1200, 0, {40, 41, 42, 43}));
  const int32 b = Add(Stored("B", 0x42, 1100, 0, {}));
  // D takes A's width and device widths with "Copy HDMX data from base to
  // composite glyph"; E is a kept composite whose component the subset
  // below leaves out, so it is written as an outline and its stored
  // record (which has no points) goes with its instructions.
  GLYPH* d = Glyph("D", {0x44}, 1200);
  fonttest::AddComponent(d, a);
  Add(d);
  GLYPH* e = Glyph("E", {0x45}, 1100);
  fonttest::AddComponent(e, b);
  e->ttData = std::make_unique<TTGLYPHDATA>();
  e->ttData->advanceX = 1100;
  e->ttData->Instructions() = {0x00};
  const int32 ei = Add(e);
  font.ttinfo.head_units_per_em = 2048;
  const fs::path out = Temp("device_composites.ttf");
  for (bool copy : {true, false}) {
    ASSERT_EQ(Export(font, out, TTE_UNICODE | TTE_HINT | TTE_KEEP | (copy ? TTE_COPY_HDMX : 0)),
              TTEXPORT_OK);
    const auto kv = DeviceDump(out);
    for (size_t r = 0; r < sizes.size(); ++r) {
      const std::string p = std::to_string(sizes[r]);
      EXPECT_EQ(kv.at("hdmx " + p + " D"),
                std::to_string(copy ? 40 + int(r) : TTLinearWidth(1200, sizes[r], 2048)))
          << p;
    }
    EXPECT_EQ(kv.at("prog E"), "00");
  }
  // The subset: .notdef, .null, CR, space, A and E, without B.
  const int32 list[] = {6, 0, 1, 2, 3, a, ei};
  ASSERT_EQ(Export(font, out, TTE_UNICODE | TTE_HINT | TTE_KEEP, list), TTEXPORT_OK);
  std::string report;
  EXPECT_EQ(Sanitize(out, &report), 0) << report;
  const auto kv = DeviceDump(out);
  EXPECT_EQ(kv.at("prog E"), "");
  EXPECT_EQ(kv.at("prog A"), "b0012f");
  const DUMP dump = Dump(out);
  EXPECT_EQ(dump.Line("glyph 5").rfind("simple ", 0), 0u) << dump.Line("glyph 5");
}

TEST_F(TTExportDevice, AutohintedGlyphsGetProgramsKeptOnesStay) {
  Add(RectGlyph("A", {0x41}, 1200));
  Add(Stored("B", 0x42, 1100, 0, {}));
  font.ttinfo.fpgm = {0xB0, 0x00, 0x2C, 0x2D};
  const fs::path out = Temp("device_visual.ttf");
  struct CASE {
    uint32 flags;
    bool programA;     // A is autohinted
    const char* progB;  // B's program; null: generated, not the stored one
    const char* fpgm;  // the start of the fpgm, "" for none
  };
  const CASE cases[] = {
      {TTE_HINT | TTE_VISUAL | TTE_AUTOHINT, true, nullptr, "b80000"},
      {TTE_HINT | TTE_AUTOHINT, true, nullptr, "b80000"},
      // Kept instructions stay; the font's fpgm comes first, the generated
      // functions follow from its function count (0 here).
      {TTE_HINT | TTE_KEEP | TTE_VISUAL | TTE_AUTOHINT, true, "b0012f", "b0002c2db80000"},
      {TTE_HINT | TTE_KEEP, false, "b0012f", "b0002c2d"},
      {TTE_VISUAL | TTE_AUTOHINT, false, "", ""},  // no hinting asked for
  };
  for (const CASE& c : cases) {
    uint32 notes = 0;
    ASSERT_EQ(Export(font, out, TTE_UNICODE | c.flags, nullptr, nullptr, nullptr, &notes),
              TTEXPORT_OK);
    const auto kv = DeviceDump(out);
    EXPECT_EQ(!kv.at("prog A").empty(), c.programA) << c.flags;
    if (c.progB)
      EXPECT_EQ(kv.at("prog B"), c.progB) << c.flags;
    else
      EXPECT_NE(kv.at("prog B"), "b0012f") << c.flags;
    EXPECT_EQ(kv.count("fpgm") ? kv.at("fpgm").substr(0, std::string(c.fpgm).size()) : "", c.fpgm)
        << c.flags;
    std::string report;
    EXPECT_EQ(Sanitize(out, &report), 0) << report;
  }
}

TEST_F(TTExportDevice, VDMXRecordsFromTheWindowsMetrics) {
  TTINFO& tt = font.ttinfo;
  tt.head_flags |= kHeadCreateVDMX | kHeadCustomWinMetrics;
  tt.os2_us_win_ascent = 1900;
  tt.os2_us_win_descent = 500;
  Add(RectGlyph("A", {0x41}, 1200));
  const fs::path out = Temp("vdmx_formula.ttf");
  uint32 notes = 0;
  ASSERT_EQ(Export(font, out, TTE_UNICODE, nullptr, nullptr, nullptr, &notes), TTEXPORT_OK);
  EXPECT_TRUE(notes & TTE_NOTE_VDMX_NEW);
  std::string report;
  EXPECT_EQ(Sanitize(out, &report), 0) << report;
  const auto kv = Oracle({"vdmx", out.string()});
  EXPECT_EQ(kv.at("rec 8"), "8 -2");  // ceil(15200 / 2048) = 8, ceil(4000 / 2048) = 2
  ExpectFormulaVDMX(out);
  // Without the switch there is no 'VDMX'.
  tt.head_flags &= ~kHeadCreateVDMX;
  ASSERT_EQ(Export(font, out, TTE_UNICODE), TTEXPORT_OK);
  EXPECT_FALSE(Tables(out).count("VDMX"));
}

TEST_F(TTExportDevice, StoredVDMXRecords) {
  TTINFO& tt = font.ttinfo;
  tt.head_flags |= kHeadCreateVDMX | kHeadCustomWinMetrics;
  tt.head_units_per_em = 2048;
  tt.os2_us_win_ascent = 1900;
  tt.os2_us_win_descent = 500;
  // Stored records for a few sizes, above what the metrics give.
  tt.vdmx = {{8, 10, -4}, {9, 11, -4}, {12, 14, -5}};
  Add(Stored("A", 0x41, 1200, 0, {}, 1400));
  const int32 tall = Add(RectGlyph("T", {0x54}, 1000));
  const fs::path out = Temp("vdmx_stored.ttf");
  struct CASE {
    uint32 flags;
    int16 tallTop;  // the outline's top, font units
    uint16 ascent;  // stored Windows ascent
    bool stored;
  };
  const CASE cases[] = {
      // Kept data, unchanged Windows metrics, glyphs inside: the stored
      // records as they are.
      {TTE_HINT | TTE_KEEP, 700, 1900, true},
      // Kept glyphs are trusted (status 1) even where they reach the limit.
      {TTE_HINT | TTE_KEEP, 1950, 1900, true},
      // Without kept data a glyph at the limit makes the VDMX new.
      {0, 1950, 1900, false},
      {0, 700, 1900, true},
  };
  for (const CASE& c : cases) {
    GLYPH* t = font.GetGlyph(tall);
    t->CONTOUR::Clear();
    AddRect(t, 50, 0, 950, c.tallTop);
    tt.os2_us_win_ascent = c.ascent;
    uint32 notes = 0;
    ASSERT_EQ(Export(font, out, TTE_UNICODE | c.flags, nullptr, nullptr, nullptr, &notes),
              TTEXPORT_OK);
    EXPECT_EQ((notes & TTE_NOTE_VDMX_STORED) != 0, c.stored) << c.flags << " " << c.tallTop;
    EXPECT_EQ((notes & TTE_NOTE_VDMX_NEW) != 0, !c.stored) << c.flags << " " << c.tallTop;
    const auto kv = Oracle({"vdmx", out.string()});
    if (c.stored) {
      EXPECT_EQ(kv.at("rec 8"), "10 -4");
      EXPECT_EQ(kv.at("rec 12"), "14 -5");
      EXPECT_EQ(kv.count("rec 10"), 0u);
    } else {
      ExpectFormulaVDMX(out);
    }
  }
  // A .notdef that reaches past the limit is no character's glyph: the
  // codes the cmap leaves unmapped keep the stored records.
  {
    GLYPH* t = font.GetGlyph(tall);
    t->CONTOUR::Clear();
    AddRect(t, 50, 0, 950, 700);
    GLYPH* notdef = font.GetGlyph(0);
    notdef->CONTOUR::Clear();
    AddRect(notdef, 50, 0, 450, 1950);
    uint32 notes = 0;
    ASSERT_EQ(Export(font, out, TTE_UNICODE, nullptr, nullptr, nullptr, &notes), TTEXPORT_OK);
    EXPECT_TRUE(notes & TTE_NOTE_VDMX_STORED);
    EXPECT_EQ(Oracle({"vdmx", out.string()}).at("rec 8"), "10 -4");
    notdef->CONTOUR::Clear();
    AddRect(notdef, 50, 0, 450, 700);
  }
  // New Windows metrics make the records new; with kept data they widen to
  // the stored ones of their sizes.
  tt.head_flags &= ~kHeadCustomWinMetrics;
  uint32 notes = 0;
  ASSERT_EQ(Export(font, out, TTE_UNICODE | TTE_HINT | TTE_KEEP, nullptr, nullptr, nullptr, &notes),
            TTEXPORT_OK);
  EXPECT_TRUE(notes & TTE_NOTE_VDMX_NEW);
  const auto kv = Oracle({"vdmx", out.string()});
  EXPECT_EQ(kv.at("rec 8"), "10 -4");
  EXPECT_EQ(kv.count("rec 200"), 1u);
}

// Stored records for one or two sizes only: the small table is read back
// by fontTools and passes ots-sanitize.
TEST_F(TTExportDevice, SmallStoredVDMXPassesTheSanitizer) {
  TTINFO& tt = font.ttinfo;
  tt.head_flags |= kHeadCreateVDMX | kHeadCustomWinMetrics;
  tt.head_units_per_em = 2048;
  tt.os2_us_win_ascent = 1900;
  tt.os2_us_win_descent = 500;
  Add(Stored("A", 0x41, 1200, 0, {}, 1400));
  const fs::path out = Temp("vdmx_small.ttf");
  const std::vector<std::vector<TTINFO_VDMXRECORD>> tables = {{{12, 14, -5}}, {{8, 10, -4}, {9, 11, -4}}};
  for (const auto& records : tables) {
    SCOPED_TRACE(records.size());
    tt.vdmx = records;
    uint32 notes = 0;
    ASSERT_EQ(Export(font, out, TTE_UNICODE | TTE_HINT | TTE_KEEP, nullptr, nullptr, nullptr, &notes),
              TTEXPORT_OK);
    ASSERT_TRUE(notes & TTE_NOTE_VDMX_STORED);
    std::string report;
    EXPECT_EQ(Sanitize(out, &report), 0) << report;
    // A table the sanitizer drops is named in its report.
    EXPECT_EQ(report.find("VDMX"), std::string::npos) << report;
    const auto kv = Oracle({"vdmx", out.string()});
    for (const TTINFO_VDMXRECORD& r : records)
      EXPECT_EQ(kv.at("rec " + std::to_string(r.y_pel_height)),
                std::to_string(r.y_max) + " " + std::to_string(r.y_min));
  }
}

}  // namespace
