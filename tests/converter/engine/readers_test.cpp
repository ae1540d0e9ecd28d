// The converter's readers: URW Type 1 fonts with their AFM files, the same
// font as a Mac printer font file, DejaVu Sans from a file and from an
// 'sfnt' resource, native files; the Type 1 completion's formulas.
#include "converter/engine/readers.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "converter/formats/lwfn.h"
#include "converter/formats/fondrecord.h"
#include "converter/formats/macfontfile.h"
#include "converter/formats/metricsfiles.h"
#include "converter/formats/metricstable.h"
#include "converter/formats/stylemap.h"
#include "converter/formats/macfile.h"
#include "converter/formats/resourcefork.h"
#include "formats/native/savestream.h"
#include "formats/postscript/t1reader.h"
#include "model/encoding.h"
#include "model/glyph.h"
#include "model/nametable.h"
#include "tests/converter/formats/mactest_util.h"
#include "tests/converter/engine/engine_test_util.h"
#include "tests/converter/formats/t1test_util.h"
#include "tests/support/process.h"
#include "tests/support/system_files.h"

using namespace cvt;
using enginetest::LoadAll;

namespace {

// Sends installed fonts through the PC, Mac and native readers and compares the resulting FONT
// with a second reading of the same data: the editor's T1ISTREAM, fontTools, or another of the
// readers. Each fixture test works in its own folder under /tmp, where it puts copied fonts,
// suitcases it builds and files that must be refused. A suitcase has to be closed or written
// before a reader opens it by path, so the building code sits in a block or helper of its own. The
// line gap, encoding and code points that are filled in after reading are checked on these fonts,
// and two further tests call the completion functions on fonts made by hand.
const std::string kUrwAfm = "/usr/share/fonts/type1/urw-base35/";
const std::string kUrwPfb = "/usr/share/fonts/X11/Type1/";

class ReadersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadAll();
    char pattern[] = "/tmp/cvtreadersXXXXXX";
    // mkdtemp writes the folder's name into pattern, which is why that is an array and not a
    // literal; dir_ takes the name after the check.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { mactest::RemoveTree(dir_); }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  // The PFB with its AFM beside it in the test folder.
  std::string UrwWithAfm(const std::string& name) {
    // ReadPCType1 is given the PFB path alone, so the AFM must lie beside it under the same stem.
    // The system keeps the two in different folders, hence the copies.
    const std::string pfb = Path(name + ".pfb");
    mactest::WriteAll(pfb, mactest::ReadAll(kUrwPfb + name + ".pfb"));
    mactest::WriteAll(Path(name + ".afm"), mactest::ReadAll(kUrwAfm + name + ".afm"));
    return pfb;
  }

  std::string dir_;
};

// The line gap expected when no family record gives one: 7.5 % of ascender minus descender,
// rounded to nearest with an exact half going down. 750 and -250 give 75 - 0.5 = 74.5, so 75; 760
// and -250 give 75.75 - 0.5 = 75.25, so 76.
int32 Gap(double a, double d) { return static_cast<int32>(std::ceil((a - d) * 0.075 - 0.5)); }

// Compares the glyphs slot by slot, so order matters and empty slots must fall in the same places.
// Names and counts are compared, not coordinates. A failed ASSERT leaves this helper only; the
// calling test goes on.
void ExpectSameGlyphs(const FONT& a, const FONT& b) {
  ASSERT_EQ(a.GlyphCount(), b.GlyphCount());
  for (int32 i = 0; i < a.GlyphCount(); i++) {
    const GLYPH* ga = a.GetGlyph(i);
    const GLYPH* gb = b.GetGlyph(i);
    ASSERT_EQ(ga == nullptr, gb == nullptr);
    if (!ga) continue;
    EXPECT_STREQ(ga->GetName(), gb->GetName());
    EXPECT_EQ(ga->count, gb->count) << ga->GetName();
  }
}

// The editor's Type 1 reader, for comparison.
std::unique_ptr<FONT> EditorRead(const std::string& path) {
  T1ISTREAM r(path.c_str());
  std::unique_ptr<FONT> f;
  r.ReadFont(f, nullptr, 0);
  return f;
}

TEST_F(ReadersTest, PCType1WithAfmAgainstAfmLib) {
  for (const std::string name : {"NimbusSans-Regular", "NimbusMonoPS-Regular", "C059-Bold"}) {
    SCOPED_TRACE(name);
    const std::string pfb = UrwWithAfm(name);
    std::unique_ptr<FONT> font = ReadPCType1(pfb);
    ASSERT_NE(font, nullptr);
    // The reader's clean end: the CharStrings dictionary complete.
    EXPECT_EQ(LastType1Status(), 10);
    ExpectSameGlyphs(*font, *EditorRead(pfb));
    const TTINFO& tt = font->ttinfo;
    const MASTER_INFO* m0 = font->masterSet.GetMaster(0);
    // The AFM's ascender and descender, read by fontTools.
    testproc::RESULT r = testproc::Python(
        {"-c",
         "import sys; from fontTools import afmLib; a = afmLib.AFM(sys.argv[1]);"
         "print(a.Ascender, a.Descender)",
         Path(name + ".afm")});
    ASSERT_EQ(r.status, 0);
    int asc = 0, desc = 0;
    // Both numbers must be parsed, or the zeros set above would be compared as if they came from
    // the AFM.
    ASSERT_EQ(sscanf(r.out.c_str(), "%d %d", &asc, &desc), 2);
    EXPECT_EQ(m0->ascender, asc);
    EXPECT_EQ(m0->descender, desc);
    // The AFM's two values have to reach the typographic fields as well as the first master, and
    // the line gap follows from them.
    EXPECT_EQ(tt.os2_s_typo_ascender, asc);
    EXPECT_EQ(tt.os2_s_typo_descender, desc);
    EXPECT_EQ(tt.os2_s_typo_line_gap, Gap(asc, desc));
    // The strikeout values are the same for all three fonts: they are not taken from the font's
    // own measures.
    EXPECT_EQ(tt.os2_y_strikeout_size, 50);
    EXPECT_EQ(tt.os2_y_strikeout_position, 250);
    // The hhea values follow the Windows ascent and descent, not the typographic pair. Descent is
    // a positive number there and negative in hhea, hence the minus sign.
    EXPECT_EQ(tt.hhea_ascender, int16(tt.os2_us_win_ascent));
    EXPECT_EQ(tt.hhea_descender, -int16(tt.os2_us_win_descent));
    EXPECT_EQ(font->chartMode, kChartCodepage);
    GLYPH* e = font->GlyphByName("eacute");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetUnicode(0), 0xE9);
    // 9 is the PANOSE proportion digit for monospaced. Comparing the two conditions also checks
    // that the proportional fonts do not get it.
    EXPECT_EQ(font->info.panose[3] == 9, name == "NimbusMonoPS-Regular");
  }
}

TEST_F(ReadersTest, PCType1WithoutMetricsIsMeasured) {
  const std::string pfb = Path("a.pfb");
  // No AFM is copied this time, so the ascender and descender have to come from the font itself;
  // the line gap must still agree with them.
  mactest::WriteAll(pfb, mactest::ReadAll(kUrwPfb + "NimbusSans-Regular.pfb"));
  std::unique_ptr<FONT> font = ReadPCType1(pfb);
  ASSERT_NE(font, nullptr);
  const MASTER_INFO* m0 = font->masterSet.GetMaster(0);
  EXPECT_EQ(font->ttinfo.os2_s_typo_line_gap, Gap(m0->ascender, m0->descender));
  EXPECT_EQ(ReadPCType1(Path("missing.pfb")), nullptr);
  // A file that exists but holds no Type 1 data gives a null font, just as the missing file does.
  mactest::WriteAll(Path("junk.pfb"), std::vector<uint8>(100, 'x'));
  EXPECT_EQ(ReadPCType1(Path("junk.pfb")), nullptr);
}

TEST(Type1Completion, Formulas) {
  LoadAll();
  struct Case { int asc, desc; uint16 winA, winD; int typoGap, hheaGap; };
  // From the first case to the second the ascender-descender span grows from 1000 to 1010 and the
  // typographic gap from 75 to 76, while the Windows sum falls from 1200 to 1000 and the hhea gap
  // from 46 to 38. A formula using the wrong pair of values would fail one of them.
  const Case cases[] = {{750, -250, 900, 300, 75, 46}, {760, -250, 800, 200, 76, 38}};
  for (const Case& c : cases) {
    FONT font;
    font.masterSet.GetMaster(0)->ascender = c.asc;
    font.masterSet.GetMaster(0)->descender = c.desc;
    font.ttinfo.os2_us_win_ascent = c.winA;
    font.ttinfo.os2_us_win_descent = c.winD;
    font.info.is_fixed_pitch = 1;
    // Only "uni" with exactly four hex digits gives a code here: "uni00E9" becomes 0xE9, while the
    // forms with three and five digits must stay without one. "A" gets its code by name.
    for (const char* n : {"uni00E9", "uni0E9", "uni000E9", "A"}) font.AddNewGlyph(n);
    CompleteType1Font(&font, true, false);
    EXPECT_EQ(font.ttinfo.os2_s_typo_line_gap, c.typoGap);
    EXPECT_EQ(font.ttinfo.hhea_line_gap, c.hheaGap);
    EXPECT_EQ(font.ttinfo.hhea_ascender, c.winA);
    // winD is a uint16 but is promoted to int before the minus, so 300 becomes -300 and does not
    // wrap.
    EXPECT_EQ(font.ttinfo.hhea_descender, -c.winD);
    EXPECT_EQ(font.info.panose[3], 9);
    EXPECT_EQ(font.GlyphByName("uni00E9")->GetUnicode(0), 0xE9);
    EXPECT_EQ(font.GlyphByName("uni0E9")->unicodeCount, 0);
    EXPECT_EQ(font.GlyphByName("uni000E9")->unicodeCount, 0);
    EXPECT_EQ(font.GlyphByName("A")->GetUnicode(0), 'A');
    // Kept when asked (a Mac family's leading).
    font.ttinfo.os2_s_typo_line_gap = 123;
    CompleteType1Font(&font, false, false);
    EXPECT_EQ(font.ttinfo.os2_s_typo_line_gap, 123);
  }
}

TEST(Type1Completion, DuplicateInstancesKeepFirst) {
  FONT font;
  // The third position repeats the first and must go. The last two are equal as numbers but differ
  // in the sign of zero, and both must stay, which leaves four.
  const double pos[][4] = {{1, 2, 0, 0}, {3, 4, 0, 0}, {1, 2, 0, 0}, {-0.0, 0, 0, 0}, {0, 0, 0, 0}};
  for (const auto& p : pos) {
    FONTINSTANCE in;
    for (int k = 0; k < 4; k++) in.position[k] = p[k];
    font.instances.Append(&in, 1);
  }
  RemoveDuplicateInstances(&font);
  // -0.0 and 0.0 differ bit for bit.
  ASSERT_EQ(font.instances.count, 4);
  // The survivors keep their order, so the later copy of {1, 2} was the one removed.
  EXPECT_EQ(font.instances.items[0].position[0], 1);
  EXPECT_EQ(font.instances.items[1].position[0], 3);
  // signbit is needed because -0.0 == 0.0 holds, and a plain comparison could not tell the two
  // apart.
  EXPECT_TRUE(std::signbit(font.instances.items[2].position[0]));
  EXPECT_FALSE(std::signbit(font.instances.items[3].position[0]));
}

TEST_F(ReadersTest, MacType1PrinterFontWithoutFamily) {
  const std::string pfb = kUrwPfb + "NimbusSans-Regular.pfb";
  const std::string lwfn = Path("NimbuSan.bin");
  ASSERT_EQ(MakeLWFNFromPFB(lwfn, "NimbuSan", pfb, "KVDG"), 0);
  // The empty suitcase path means there is no family record to look for, so the line gap comes
  // from the font's own measures.
  std::unique_ptr<FONT> mac = ReadMacType1(lwfn, "", 0, 0);
  ASSERT_NE(mac, nullptr);
  std::unique_ptr<FONT> pc = EditorRead(pfb);
  ExpectSameGlyphs(*mac, *pc);
  const MASTER_INFO* m0 = mac->masterSet.GetMaster(0);
  EXPECT_EQ(mac->ttinfo.os2_s_typo_line_gap, Gap(m0->ascender, m0->descender));
  EXPECT_EQ(mac->chartMode, kChartCodepage);
  // A suitcase without the family record: measured, 7.5 %.
  const std::string suitcase = Path("Empty.bin");
  {
    MAC_FILE f;
    f.Create(suitcase, MacType("FFIL"), MacType("DMOV"));
    // Makes a resource fork with nothing in it: the suitcase opens, but record 300 cannot be found
    // in it.
    f.NewFork(0);
    f.Close();
  }
  std::unique_ptr<FONT> m2 = ReadMacType1(lwfn, suitcase, 300, 0);
  ASSERT_NE(m2, nullptr);
  // The family number asked for is kept even though the suitcase has no such record.
  EXPECT_EQ(m2->info.fond_id, 300);
  m0 = m2->masterSet.GetMaster(0);
  EXPECT_EQ(m2->ttinfo.os2_s_typo_line_gap, Gap(m0->ascender, m0->descender));
}

TEST_F(ReadersTest, TrueTypeFromFileAndFromSfntResource) {
  const std::string suitcase = Path("DejaVu.bin");
  {
    MAC_FILE f;
    f.Create(suitcase, MacType("FFIL"), MacType("DMOV"));
    auto* map = static_cast<RESOURCE_MAP*>(f.NewFork(0));
    // The whole TrueType file becomes one 'sfnt' resource, so both readers see the same bytes and
    // any difference comes from the reading.
    map->AddResource(MacType("sfnt"), 512, mactest::ReadAll(sysfiles::kDejaVuSans));
    f.Close();
  }
  for (bool options : {false, true}) {
    SCOPED_TRACE(options);
    std::unique_ptr<FONT> pc = ReadPCTrueType(sysfiles::kDejaVuSans, options);
    std::unique_ptr<FONT> mac = ReadMacTrueType(suitcase, options, 512, 400, 0);
    ASSERT_NE(pc, nullptr);
    ASSERT_NE(mac, nullptr);
    // With options on the font is scaled to 1000 units per em; with them off it keeps the file's
    // 2048. The Mac reader has to follow the same switch.
    EXPECT_EQ(pc->info.upm, options ? 1000 : 2048);
    EXPECT_EQ(mac->info.upm, pc->info.upm);
    ExpectSameGlyphs(*pc, *mac);
    // Its own kerning stays (no family record here anyway).
    EXPECT_EQ(mac->CountKerningPairs(0), pc->CountKerningPairs(0));
    // Without this the equal counts above could both be zero.
    EXPECT_GT(pc->CountKerningPairs(0), 0);
    EXPECT_EQ(mac->info.fond_id, 400);
    for (FONT* f : {pc.get(), mac.get()}) {
      EXPECT_EQ(f->chartMode, kChartCodepage);
      EXPECT_EQ(f->encodingNumber, 0);
      ASSERT_NE(f->ownEncoding, nullptr);
    }
  }
  // The suitcase holds 'sfnt' 512 alone, so asking for 513 gives null and not the nearest font.
  EXPECT_EQ(ReadMacTrueType(suitcase, true, 513, 400, 0), nullptr);
  EXPECT_EQ(ReadPCTrueType(Path("none.ttf"), true), nullptr);
  mactest::WriteAll(Path("junk.ttf"), std::vector<uint8>(64, 0));
  EXPECT_EQ(ReadPCTrueType(Path("junk.ttf"), true), nullptr);
}

// The glyph of each code 0-255 through the font's own character map, as
// fontTools reads it: a Windows font through its Unicode map, else its
// symbol map at its block of 0xF0xx codes; a Mac font through its Mac Roman
// map.
TEST_F(ReadersTest, TrueTypeOwnCodesAgainstFontTools) {
  // Prints one glyph index per code, with -1 both for a code that is not mapped and for one mapped
  // to glyph 0, the missing glyph. For a symbol map it takes the first block of 256 codes from
  // 0xF000 up that holds any: in the font made below that is 0xF000, so code 0x41 is looked up at
  // 0xF041.
  const char* oracle =
      "import sys\n"
      "from fontTools.ttLib import TTFont\n"
      "f = TTFont(sys.argv[1])\n"
      "cm = f['cmap']\n"
      "t = cm.getcmap(1, 0) if sys.argv[2] == 'mac' else None\n"
      "base = 0\n"
      "if t is None: t = cm.getcmap(3, 1)\n"
      "if t is None:\n"
      "    t = cm.getcmap(3, 0)\n"
      "    base = next((b for b in range(0xF000, 0xFF01, 0x100)\n"
      "                 if any(c in t.cmap for c in range(b, b + 256))), 0)\n"
      "ids = [f.getGlyphID(t.cmap[base + c]) if base + c in t.cmap else -1 for c in range(256)]\n"
      "print(' '.join(str(-1 if g == 0 else g) for g in ids))\n";
  // A symbol font: DejaVu Sans with only a Windows symbol map, the ASCII
  // glyphs at 0xF020-0xF07E.
  const std::string symbol = Path("Symbolic.ttf");
  ASSERT_EQ(testproc::Python({"-c",
                              "import sys\n"
                              "from fontTools.ttLib import TTFont, newTable\n"
                              "from fontTools.ttLib.tables._c_m_a_p import cmap_format_4\n"
                              "f = TTFont(sys.argv[1])\n"
                              "best = f.getBestCmap()\n"
                              "t = cmap_format_4(4)\n"
                              "t.platformID, t.platEncID, t.language = 3, 0, 0\n"
                              "t.cmap = {0xF000 + c: best[c] for c in range(0x20, 0x7F) if c in best}\n"
                              "f['cmap'].tables = [t]\n"
                              "f.save(sys.argv[2])\n",
                              sysfiles::kDejaVuSans, symbol})
                .status,
            0);
  struct CASE {
    std::string font;
    bool mac;
  };
  // The symbol font is tried on the Windows side alone, since its single map is a Windows one and
  // the script would find no Mac Roman map in it.
  const CASE cases[] = {{sysfiles::kDejaVuSans, false}, {sysfiles::kDejaVuSans, true},
                        {sysfiles::kFreeSans, false},   {sysfiles::kFreeSans, true},
                        {symbol, false}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.font + (c.mac ? " mac" : " windows"));
    std::vector<int32> codes;
    std::unique_ptr<FONT> font;
    if (c.mac) {
      const std::string suitcase = Path("Own.bin");
      {
        MAC_FILE f;
        f.Create(suitcase, MacType("FFIL"), MacType("DMOV"));
        auto* map = static_cast<RESOURCE_MAP*>(f.NewFork(0));
        map->AddResource(MacType("sfnt"), 512, mactest::ReadAll(c.font));
        f.Close();
      }
      font = ReadMacTrueType(suitcase, true, 512, 400, 0, &codes);
    } else {
      font = ReadPCTrueType(c.font, true, &codes);
    }
    ASSERT_NE(font, nullptr);
    ASSERT_EQ(codes.size(), 256u);
    const testproc::RESULT r = testproc::Python({"-c", oracle, c.font, c.mac ? "mac" : "windows"});
    ASSERT_EQ(r.status, 0) << r.out;
    std::istringstream in(r.out);
    int reached = 0;
    for (int code = 0; code < 256; ++code) {
      // -2 is a value neither side uses. If the script prints too few numbers, want keeps it and
      // the comparison fails.
      int want = -2;
      in >> want;
      EXPECT_EQ(codes[size_t(code)], want) << code;
      reached += want >= 0;
    }
    // Guards against a match made of -1 throughout. The smallest font here maps at most 95 codes,
    // 0x20 to 0x7E, so the bound sits just below that.
    EXPECT_GT(reached, 90);
    // The indexes are the model font's: code A reaches the glyph named A.
    const GLYPH* a = font->GetGlyph(codes[0x41]);
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->GetName(), "A");
  }
}

TEST_F(ReadersTest, NativeFile) {
  std::unique_ptr<FONT> source = ReadPCTrueType(sysfiles::kDejaVuSans, true);
  ASSERT_NE(source, nullptr);
  const std::string qgf = Path("a.qgf");
  {
    // The stream has its own block, so it is gone before the file is read back.
    SAVESTREAM out(qgf.c_str());
    ASSERT_EQ(out.WriteFont(source.get(), nullptr), 1);
  }
  std::unique_ptr<FONT> font = ReadNativeFont(qgf);
  ASSERT_NE(font, nullptr);
  ExpectSameGlyphs(*font, *source);
  EXPECT_EQ(font->chartMode, kChartCodepage);
  EXPECT_EQ(font->GlyphByName("eacute")->GetUnicode(0), 0xE9);
  std::vector<uint8> bytes = mactest::ReadAll(qgf);
  // Half a file still begins correctly, so the reader has to notice the early end and return null
  // instead of a partial font.
  bytes.resize(bytes.size() / 2);
  mactest::WriteAll(Path("b.qgf"), bytes);
  EXPECT_EQ(ReadNativeFont(Path("b.qgf")), nullptr);
  EXPECT_EQ(ReadNativeFont(Path("none.qgf")), nullptr);
}

}  // namespace

namespace {

TEST_F(ReadersTest, MacType1WithItsFamilyRecord) {
  const std::string name = "NimbusSans-Regular";
  const std::string pfb = UrwWithAfm(name);
  const std::string suitcase = Path("Family.bin");
  {
    MAC_FONT_FILE file;
    file.Create(suitcase, "Family");
    FOND_RECORD r(1500, nullptr, file.Map());
    r.resourceName = "Nimbus Sans";
    r.styleMap = std::make_unique<FOND_STYLE_MAP>("Nimbus Sans");
    r.styleMap->SetName(0, name, false);
    r.styleMap->Build();
    r.styleMap->ListNames();
    cvt::T1_PROGRAM p;
    // Each step uses the one before: the program is read, then measured, and then the AFM is read
    // against it.
    ASSERT_EQ(p.Read(pfb, false), 0);
    ASSERT_EQ(p.Measure(), 0);
    cvt::METRICS_TABLE t;
    ASSERT_EQ(cvt::ReadAFM(t, pfb, p), 0);
    // Replaces the table's leading with 200, well away from what the 7.5 % rule gives, so the line
    // gap read back shows which source was used.
    t.leading = 200;
    int32 codes[256];
    // Turns the font's own encoding into a glyph index for each of the 256 codes; the width table
    // is filled through it.
    for (int c = 0; c < 256; ++c) codes[c] = p.encoding[c].glyph;
    r.SetWidthsFromMetrics(&t, codes, 0);
    r.SetBoxFromMetrics(&t, 0);
    r.RaiseLeadingFromMetrics(&t);
    r.AddOutlineRef(1, 0, name.c_str());
    // Widths, box, leading and the outline reference are all entered before the record goes into
    // the file, and Write then puts the suitcase on disk.
    file.AddRecord(r);
    file.Write(nullptr, false);
  }
  const std::string lwfn = Path("NimbuSan.bin");
  ASSERT_EQ(MakeLWFNFromPFB(lwfn, "NimbuSan", pfb, "KVDG"), 0);
  std::unique_ptr<FONT> mac = ReadMacType1(lwfn, suitcase, 1500, 0);
  ASSERT_NE(mac, nullptr);
  std::unique_ptr<FONT> pc = EditorRead(pfb);
  ExpectSameGlyphs(*mac, *pc);
  EXPECT_EQ(mac->info.fond_id, 1500);
  EXPECT_STREQ(mac->info.menu_name.get(), "Nimbus Sans");
  // The family's leading as line gap, its kerning in the font.
  EXPECT_NEAR(mac->ttinfo.os2_s_typo_line_gap, 200, 1);
  EXPECT_GT(mac->CountKerningPairs(0), 100);
  // Measured when the record is not there: 7.5 %.
  std::unique_ptr<FONT> other = ReadMacType1(lwfn, suitcase, 1501, 0);
  ASSERT_NE(other, nullptr);
  const MASTER_INFO* m0 = other->masterSet.GetMaster(0);
  EXPECT_EQ(other->ttinfo.os2_s_typo_line_gap, Gap(m0->ascender, m0->descender));
}

}  // namespace

namespace {

// A suitcase with the font as 'sfnt' 512 and a family record 400 whose
// kerning table for style 0 holds A V -100.
void MakeTrueTypeSuitcase(const std::string& path, const char* font) {
  MAC_FONT_FILE file;
  file.Create(path, "Family");
  FOND_RECORD r(400, nullptr, file.Map());
  r.resourceName = "Family";
  r.styleMap = std::make_unique<FOND_STYLE_MAP>("Family");
  r.styleMap->SetName(0, "Family-Regular", false);
  r.styleMap->Build();
  r.styleMap->ListNames();
  r.AddFontResource("Family", mactest::ReadAll(font), MacType("sfnt"), 0, 512, 0, 0);
  // Gives codes 32 to 126 a width of 600 and the others 0. The single pair makes the family's
  // kerning easy to tell from a font's own.
  r.SetWidths(0, 600, [](int code) { return code >= 32 && code < 127 ? 600 : 0; },
              {{'A', 'V', -100}}, 600, 800, -200);
  file.AddRecord(r);
  file.Write(nullptr, false);
}

// Pairs are stored with the left glyph as indexes of right glyphs, so the right one's index is
// searched for first. Each pair has a row of width values, and the first of row k is returned. A
// missing glyph and a missing pair both give 0.
int KernValue(const FONT& font, const char* left, const char* right) {
  const GLYPH* l = font.GlyphByName(left);
  const GLYPH* r = font.GlyphByName(right);
  if (!l || !r) return 0;
  int32 ri = -1;
  for (int32 i = 0; i < font.GlyphCount(); i++)
    if (font.GetGlyph(i) == r) ri = i;
  for (int32 k = 0; k < l->kernGlyphs.count; ++k)
    if (l->kernGlyphs.items[k] == ri) return l->kernValues->items[size_t(k) * l->kernValues->width];
  return 0;
}

TEST_F(ReadersTest, MacTrueTypeTakesTheFamilysKerningOnlyWithoutItsOwn) {
  // DejaVu Sans Mono has no kerning: the family's is taken.
  const std::string mono = Path("Mono.bin");
  MakeTrueTypeSuitcase(mono, sysfiles::kDejaVuSansMono);
  std::unique_ptr<FONT> m = ReadMacTrueType(mono, false, 512, 400, 0);
  ASSERT_NE(m, nullptr);
  EXPECT_STREQ(m->info.menu_name.get(), "Family");
  EXPECT_EQ(m->CountKerningPairs(0), 1);
  // The record counts in thousandths of the em and the font, read with options off, has 2048
  // units: -100 * 2048 / 1000 is -204 in whole numbers. The tolerance of 3 allows for rounding on
  // the way.
  EXPECT_NEAR(KernValue(*m, "A", "V"), -100 * 2048 / 1000, 3);
  // DejaVu Sans keeps its own.
  const std::string sans = Path("Sans.bin");
  MakeTrueTypeSuitcase(sans, sysfiles::kDejaVuSans);
  std::unique_ptr<FONT> s = ReadMacTrueType(sans, false, 512, 400, 0);
  std::unique_ptr<FONT> pc = ReadPCTrueType(sysfiles::kDejaVuSans, false);
  ASSERT_NE(s, nullptr);
  // The family's pair must be neither added nor put in place of the font's own: the count and the
  // A V value have to match the same font read without a suitcase.
  EXPECT_EQ(s->CountKerningPairs(0), pc->CountKerningPairs(0));
  EXPECT_EQ(KernValue(*s, "A", "V"), KernValue(*pc, "A", "V"));
}

}  // namespace
