// The converter's writers, checked by independent tools: DejaVu Sans as PC
// Type 1 (t1lint, FreeType through fc-query, fontTools), URW Nimbus Sans as
// PC TrueType (ots-sanitize, fontTools), an 'sfnt' resource of a family
// record, a multiple-master font through every writer (t1lint, FreeType's
// multiple-master interface, fontTools); the settings' flags; failed
// writes.
#include "converter/engine/writers.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "converter/app/settings.h"
#include "converter/engine/readers.h"
#include "converter/engine/codepagestep.h"
#include "converter/engine/fontitems.h"
#include "converter/formats/fondrecord.h"
#include "converter/formats/macfontfile.h"
#include "converter/formats/strike.h"
#include "converter/formats/stylemap.h"
#include "converter/formats/resourcefork.h"
#include "formats/postscript/t1metricsset.h"
#include "formats/postscript/t1writer.h"
#include "model/encoding.h"
#include "model/nametable.h"
#include "model/strings.h"
#include "tests/converter/formats/mactest_util.h"
#include "tests/converter/engine/engine_test_util.h"
#include "tests/converter/formats/t1test_util.h"
#include "tests/formats/postscript/oracle_run.h"
#include "tests/formats/postscript/t1writer_fixture.h"
#include "tests/support/system_files.h"

using namespace cvt;
using enginetest::LoadAll;
using enginetest::SETTINGS_KEEP;

namespace {

// Names of the files in /tmp that start with "plm".
std::vector<std::string> PlmFiles(const std::string& folder) {
  // The caller names the folder, and the tests pass /tmp as well as their own temporary folder.
  // rfind with position 0 can match at the start of the name and nowhere else, so "aplm" is not
  // listed.
  std::vector<std::string> out;
  for (const std::string& f : mactest::FilesIn(folder))
    if (f.rfind("plm", 0) == 0) out.push_back(f);
  return out;
}

TEST(Writers, FlagsOfTheSettings) {
  SETTINGS_KEEP keep;
  // What every generated font gets measured, and the full preparation of
  // a converted outline.
  constexpr int kMeasured = FONT::kPrepareAverageWidth | FONT::kPrepareBoundingBox;
  // Zones, dimensions and autohint are the part that a cubic source at quality 0 goes without; the
  // cases below tell the two apart by this difference.
  constexpr int kFull = FONT::kPrepareZones | FONT::kPrepareDimensions | FONT::kPrepareAutohint |
                        FONT::kPrepareSpace | kMeasured;
  struct Case { bool cubic; int quality; int flags; };
  // Quality 0 splits on the kind of outline, and -1 gives a non-cubic source the same full set as
  // 0. Quality 1 swaps that set for autohint and TrueType order, without the measuring flags, so
  // kMeasured must not be folded into every expected value.
  for (const Case& c : {Case{true, 0, FONT::kPrepareSpace | kMeasured}, Case{false, 0, kFull},
                        Case{false, 1, FONT::kPrepareAutohint | FONT::kPrepareTrueTypeOrder},
                        Case{false, -1, kFull}}) {
    g_converterSettings.T1Quality = c.quality;
    EXPECT_EQ(Type1PrepareFlags(c.cubic), c.flags);
  }
  // AutoaddNULL is what brings kPrepareSpace into the TrueType flags: the same call with the
  // setting at 0, further down, expects the value without it.
  g_converterSettings.AutoaddNULL = 1;
  EXPECT_EQ(TrueTypePrepareFlags(true),
            FONT::kPrepareSpace | kMeasured | FONT::kPrepareTrueTypeOrder);
  // A source that is not TrueType differs from a TrueType one by kPrepareAutohint alone.
  EXPECT_EQ(TrueTypePrepareFlags(false), FONT::kPrepareAutohint | FONT::kPrepareSpace | kMeasured |
                                             FONT::kPrepareTrueTypeOrder);
  g_converterSettings.AutoaddNULL = 0;
  EXPECT_EQ(TrueTypePrepareFlags(true), kMeasured | FONT::kPrepareTrueTypeOrder);
  // Metrics files: PFM on, AFM off, single master.
  g_converterSettings.MakePFM = 1;
  g_converterSettings.MakeAFM = 0;
  // The result is checked mask by mask, so further bits may be set without failing the test.
  // Comparing with the mask itself, not with nonzero, asks for every bit of a constant that may
  // have several.
  const uint32 m = PCMetricsFlags(kT1ConverterFont | T1E_AUTOHINT, false);
  EXPECT_EQ(m & kSaveMetricsConverter, kSaveMetricsConverter);
  EXPECT_EQ(m & kSaveMetricsPFM, kSaveMetricsPFM);
  EXPECT_EQ(m & kSaveMetricsSingleMaster, kSaveMetricsSingleMaster);
  EXPECT_EQ(m & kSaveMetricsAFM, 0u);
  // The second argument marks a multiple-master font, which must lose the single-master bit while
  // the settings stay the same.
  EXPECT_EQ(PCMetricsFlags(kT1ConverterFont | T1E_AUTOHINT, true) & kSaveMetricsSingleMaster, 0u);
  // Writer flags: standard encoding only with the platform's number.
  FONT font;
  g_converterSettings.StandardEncoding = 1;
  g_converterSettings.DeleteExtra = 0;
  // Number 1 earns the standard encoding flag for the PC but not for the Mac, and number 4 earns
  // it for the Mac. The mask 0x0FFF leaves out the bits from 0x1000 up, so those are not pinned
  // here.
  font.encodingNumber = 1;
  EXPECT_EQ(Type1WriterFlags(&font, false) & 0x0FFF,
            kT1ConverterFont | T1E_AUTOHINT | T1E_ENCODING_STANDARD_IF_USED);
  EXPECT_EQ(Type1WriterFlags(&font, true) & 0x0FFF, kT1ConverterFont);
  font.encodingNumber = 4;
  // This mask is wider by the bit 0x2000, and kT1MacFont is expected as well.
  EXPECT_EQ(Type1WriterFlags(&font, true) & 0x2FFF,
            kT1MacFont | kT1ConverterFont | T1E_ENCODING_STANDARD_IF_USED);
  // The index is the Embedding setting and the value is what goes into the font. The bits add up
  // from step to step: 2, then 2 + 4 = 6, then 2 + 4 + 8 = 14. Setting 2 therefore gives 6, the
  // fsType that PCTrueTypeOfNimbusSans reads back.
  const int32 embedding[] = {0, 2, 6, 14};
  for (int e = 0; e < 4; e++) EXPECT_EQ(EmbeddingFlags(e), embedding[e]);
}

// GoogleTest builds a new fixture object for each TEST_F, so LoadAll runs before each body and no
// test sees files that another one left in dir_.
class WritersTest : public ::testing::Test {
 protected:
  void SetUp() override { LoadAll(); }
  oracle::TEMPDIR dir_;
};

TEST_F(WritersTest, PCType1OfDejaVuSans) {
  SETTINGS_KEEP keep;
  g_converterSettings.MakePFM = 1;
  g_converterSettings.MakeAFM = 1;
  // The reader's flag is true in the tests that go on to write Type 1 and false in those that
  // write TrueType; keep the pair matched when adding a test.
  std::unique_ptr<FONT> font = ReadPCTrueType(sysfiles::kDejaVuSans, true);
  ASSERT_NE(font, nullptr);
  // The count is taken before the font goes to the writer, so the point check below compares with
  // what was read and not with what the writer leaves in the object.
  const int32 glyphs = font->GlyphCount();
  const std::string out = dir_.File("DejaVuSans.pfb");
  // The third argument is true for the multiple-master font alone. The last one is false for fonts
  // read from TrueType and true for the others, the same distinction that Type1PrepareFlags makes.
  ASSERT_TRUE(SavePCType1(font.get(), out, false, false));
  const auto lint = oracle::Run({sysfiles::kT1Lint, out});
  EXPECT_EQ(lint.status, 0) << lint.out;
  // fc-query opens the file through FreeType, so the family name and the format are what a font
  // system would find, not what the writer believes it wrote.
  const auto fc = oracle::Run({sysfiles::kFcQuery, "-f", "%{family}|%{fontformat}", out});
  EXPECT_EQ(fc.out, "DejaVu Sans|Type 1");
  for (const char* ext : {".pfm", ".afm", ".inf"})
    EXPECT_TRUE(mactest::Exists(dir_.File(std::string("DejaVuSans") + ext))) << ext;
  // The metrics files take the case of the font file's extension, as the
  // 8.3 names of the PC groups have it.
  {
    // The source is read a second time so that this write does not start from a font that has
    // already been through the writer.
    std::unique_ptr<FONT> again = ReadPCTrueType(sysfiles::kDejaVuSans, true);
    ASSERT_NE(again, nullptr);
    // A folder of its own keeps the first export's files out of the listing, which is compared as
    // a whole. Such a comparison also catches a leftover file that a check by name would miss.
    ASSERT_EQ(::mkdir(dir_.File("upper").c_str(), 0755), 0);
    ASSERT_TRUE(SavePCType1(again.get(), dir_.File("upper/DEJAVUSA.PFB"), false, false));
    std::vector<std::string> files = mactest::FilesIn(dir_.File("upper/"));
    // The order of a directory listing is not defined, while the expected names stand in
    // alphabetical order.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"DEJAVUSA.AFM", "DEJAVUSA.INF", "DEJAVUSA.PFB", "DEJAVUSA.PFM"}));
  }
  // Outlines against the source's, sampled by fontTools: advance widths and
  // glyph boxes (in thousandths of the em) within one unit.
  const char* check =
      "import sys\n"
      "from fontTools.t1Lib import T1Font\n"
      "from fontTools.ttLib import TTFont\n"
      "from fontTools.pens.boundsPen import BoundsPen\n"
      "t1 = T1Font(sys.argv[1]); t1.parse(); gs = t1.getGlyphSet()\n"
      "tt = TTFont(sys.argv[2]); tgs = tt.getGlyphSet(); s = 1000.0 / tt['head'].unitsPerEm\n"
      "cmap = tt.getBestCmap(); bad = 0; n = 0\n"
      "for u in [0x41, 0x42, 0x61, 0x67, 0x6F, 0x30, 0xE9, 0x416, 0x3A9]:\n"
      "    g = cmap[u]; n += 1\n"
      "    if g not in gs: print('missing', g); bad += 1; continue\n"
      "    a = BoundsPen(gs); gs[g].draw(a); b = BoundsPen(tgs); tgs[g].draw(b)\n"
      "    if abs(gs[g].width - tgs[g].width * s) > 1: print('width', g); bad += 1\n"
      "    for x, y in zip(a.bounds, b.bounds):\n"
      "        if abs(x - y * s) > 1: print('box', g, a.bounds, b.bounds); bad += 1; break\n"
      "print('bad', bad, n)\n";
  // The factor 1000 / unitsPerEm brings the source to the Type 1 em: with 2048 units, a width of
  // 2048 compares as 1000. Glyphs are looked up in the Type 1 font by the source's glyph names, so
  // a renamed glyph counts as missing. A script that stops on an exception shows up in the exit
  // status.
  const auto r = oracle::Python(check, {out, sysfiles::kDejaVuSans});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("bad 0"), std::string::npos) << r.out;
  // Every glyph point by point: the source's pieces raised to cubics and
  // scaled, the Type 1 pieces decoded, both by fontTools' pens.
  const auto points = testproc::Python(
      {std::string(KORVANE_SOURCE_DIR) + "/tests/fixtures/type1_points_check.py", out,
       sysfiles::kDejaVuSans});
  // The whole output is compared, trailing space included. The number of glyphs is part of it, so
  // a script that checked fewer glyphs than the source has would fail as well.
  EXPECT_EQ(points.out, "glyphs " + std::to_string(glyphs) + " bad 0 \n") << points.out;
  const auto afm = oracle::Python(
      "import sys\nfrom fontTools import afmLib\na = afmLib.AFM(sys.argv[1])\n"
      "print(a.FontName, len(a._chars) > 1000)\n",
      {dir_.File("DejaVuSans.afm")});
  EXPECT_EQ(afm.out, "DejaVuSans True\n");
  // The AFM check above asks for more than 1000 entries, which makes sense only while the
  // installed source font has that many glyphs.
  EXPECT_GT(glyphs, 1000);
}

TEST_F(WritersTest, PCTrueTypeOfNimbusSans) {
  SETTINGS_KEEP keep;
  g_converterSettings.TTGray = 0;
  // Choice 2 must arrive as fsType 6, following the table in FlagsOfTheSettings.
  g_converterSettings.Embedding = 2;
  // Five bytes are copied for four letters: the fifth is the terminating zero. The font's
  // achVendID holds just the four letters.
  std::memcpy(g_converterSettings.Vendor, "Test", 5);
  std::unique_ptr<FONT> font =
      ReadPCType1(sysfiles::Urw("NimbusSans-Regular", sysfiles::URW::kPfb));
  ASSERT_NE(font, nullptr);
  const std::string out = dir_.File("NimbusSans.ttf");
  ASSERT_TRUE(SavePCTrueType(font.get(), out, false, true));
  // ots-sanitize writes its cleaned copy to the second path; only its exit status matters here,
  // and the checks that follow read the writer's own file.
  const auto ots = oracle::Run({sysfiles::kOtsSanitize, out, dir_.File("ots.ttf")});
  EXPECT_EQ(ots.status, 0) << ots.out;
  const char* check =
      "import sys\n"
      "from fontTools.ttLib import TTFont\n"
      "f = TTFont(sys.argv[1])\n"
      "print(sorted(f['gasp'].gaspRange.items()), f['OS/2'].achVendID, f['OS/2'].fsType,\n"
      "      f.getBestCmap()[0x41], 'glyf' in f)\n";
  const auto r = oracle::Python(check, {out});
  // The gasp pairs are an upper pixel size and flags, where 1 is grid fitting and 2 is smoothing.
  // So with TTGray at 0, sizes up to 8 are smoothed, 9 to 16 are grid-fitted, and larger ones get
  // both.
  EXPECT_EQ(r.out, "[(8, 2), (16, 1), (65535, 3)] Test 6 A True\n") << r.out;
  EXPECT_TRUE(PlmFiles(dir_.File("")).empty());
}

TEST_F(WritersTest, MacTrueTypeAddsAnSfntResource) {
  std::unique_ptr<FONT> font = ReadPCTrueType(sysfiles::kDejaVuSans, false);
  ASSERT_NE(font, nullptr);
  const int32 glyphs = font->GlyphCount();
  RESOURCE_MAP map;
  // The family record is given the map, and the resource the writer adds through the family is
  // then looked up in that same map.
  FOND_RECORD family(300, nullptr, &map);
  // The counter is in and out: the writer takes the value as the resource's number and leaves the
  // next free one. One resource is added, so 128 becomes 129.
  int16 next = 128;
  ASSERT_TRUE(SaveMacTrueType(font.get(), &family, 1, true, true, &next));
  EXPECT_EQ(next, 129);
  MAC_RESOURCE* res = map.GetResource(MacType("sfnt"), 128);
  ASSERT_NE(res, nullptr);
  ASSERT_EQ(family.associations.size(), 1u);
  // The style is the third argument of the call above. A value other than 0 shows that it is
  // passed on and not left at a default.
  EXPECT_EQ(family.associations[0].style, 1);
  EXPECT_EQ(family.associations[0].resourceId, 128);
  const std::string path = dir_.File("sfnt.ttf");
  // An 'sfnt' resource holds a complete TrueType font, so its bytes written to a file can be
  // opened like any font file.
  mactest::WriteAll(path, res->data);
  const char* check =
      "import sys\n"
      "from fontTools.ttLib import TTFont\n"
      "a = TTFont(sys.argv[1]); b = TTFont(sys.argv[2])\n"
      "ca = a.getBestCmap(); cb = b.getBestCmap()\n"
      "bad = [u for u in (0x41, 0x61, 0xE9, 0x416) if a['hmtx'][ca[u]][0] != b['hmtx'][cb[u]][0]]\n"
      "print(a['maxp'].numGlyphs >= %d, a['head'].unitsPerEm, bad)\n";
  // The glyph count is put in place of "%d" before the script runs. The position is found in a
  // second string built from the same text, so it is valid for the first one too.
  const auto r =
      oracle::Python(std::string(check).replace(std::string(check).find("%d"), 2,
                                                std::to_string(glyphs)),
                     {path, sysfiles::kDejaVuSans});
  // An em of 2048 means the outlines were not rescaled, so the script can compare advance widths
  // with the source without a factor. The glyph count is checked with "at least" because the
  // writer may add glyphs.
  EXPECT_EQ(r.out, "True 2048 []\n") << r.out;
}

TEST_F(WritersTest, FailedWritesLeaveTheTargetAndNoTemporaryFile) {
  // /tmp is shared, and "plm" files of other origin may already be there, so the test compares the
  // listing before and after and does not expect an empty one.
  const std::vector<std::string> tmpBefore = PlmFiles("/tmp");
  // The output path is a folder: neither writer can put a file there.
  const std::string target = dir_.File("taken");
  ASSERT_EQ(mkdir(target.c_str(), 0755), 0);
  // The file keeps the folder from being empty, so it cannot be removed as an empty directory, and
  // its bytes show afterwards that the target was not touched.
  mactest::WriteAll(target + "/inside", {1, 2, 3});
  {
    std::unique_ptr<FONT> font = ReadPCTrueType(sysfiles::kDejaVuSansMono, true);
    ASSERT_NE(font, nullptr);
    EXPECT_FALSE(SavePCType1(font.get(), target, false, false));
  }
  {
    std::unique_ptr<FONT> font = ReadPCTrueType(sysfiles::kDejaVuSansMono, false);
    ASSERT_NE(font, nullptr);
    EXPECT_FALSE(SavePCTrueType(font.get(), target, true, true));
    // The second way to fail: the folder "none" does not exist, so there is no place to create the
    // file. The font is the one whose first write has just failed.
    EXPECT_FALSE(SavePCTrueType(font.get(), dir_.File("none/a.ttf"), true, true));
  }
  EXPECT_EQ(mactest::ReadAll(target + "/inside"), (std::vector<uint8>{1, 2, 3}));
  // The one entry is the folder "taken" itself; a temporary file left beside the target would make
  // it two.
  EXPECT_EQ(mactest::FilesIn(dir_.File("")).size(), 1u);
  EXPECT_EQ(PlmFiles("/tmp"), tmpBefore);
  // An existing file is replaced by a complete font.
  const std::string file = dir_.File("a.ttf");
  mactest::WriteAll(file, {9, 9});
  std::unique_ptr<FONT> font = ReadPCTrueType(sysfiles::kDejaVuSansMono, false);
  ASSERT_TRUE(SavePCTrueType(font.get(), file, true, true));
  // The old file had two bytes, so a size above 1000 can only come from the new font.
  EXPECT_GT(mactest::ReadAll(file).size(), 1000u);
}

}  // namespace

namespace {

TEST(Writers, BitmapSizesText) {
  struct Case { const char* text; bool ok; std::vector<int> sizes; };
  // Ranges include both ends, "9-11" being 9, 10 and 11, and blanks and tabs may stand around
  // numbers and dashes. An empty text is valid and gives no sizes. Refused are a stray letter, a
  // range open at either end or running backwards, an empty item between commas, and the numbers
  // 0, 300 and one too long for an int. A single bad item makes the whole text fail, even after
  // good ones.
  const Case cases[] = {
      {"9-11, 14", true, {9, 10, 11, 14}},
      {" 13 ", true, {13}},
      {"12,\t14 - 15", true, {12, 14, 15}},
      {"", true, {}},
      {"9-11, 1a", false, {}},
      {"-5", false, {}},
      {"5-", false, {}},
      {"0", false, {}},
      {"11-9", false, {}},
      {"1234567890123456", false, {}},
      {"9,,10", false, {}},
      {"300", false, {}},
  };
  for (const Case& c : cases) {
    // The vector is new for each text, and its content is compared only on success: what the
    // parser leaves in it after a bad text is not part of the contract tested here.
    std::vector<int> sizes;
    EXPECT_EQ(ParseBitmapSizes(c.text, &sizes), c.ok) << c.text;
    if (c.ok) EXPECT_EQ(sizes, c.sizes) << c.text;
  }
}

class MacType1Test : public ::testing::Test {
 protected:
  void SetUp() override { LoadAll(); }
  oracle::TEMPDIR dir_;
};

TEST_F(MacType1Test, PrinterFontAndStrikes) {
  SETTINGS_KEEP keep;
  // g_atmPresent is a global of its own beside g_converterSettings, so the test saves it here and
  // puts it back at the end.
  const bool atm = g_atmPresent;
  struct Case { bool atm; const char* sizes; std::vector<int> want; bool placeholder; };
  // With ATM there is one strike per listed size. A text that does not parse, "9-11, x", drops the
  // list altogether and falls back to a single strike of 13, still drawn from the font. Without
  // ATM the list is not used even when it is valid: the template stands in at size 13.
  const Case cases[] = {
      {true, "9-11, 14", {9, 10, 11, 14}, false},
      {true, "9-11, x", {13}, false},
      {false, "9-11, 14", {13}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sizes + std::string(c.atm ? " atm" : ""));
    g_atmPresent = c.atm;
    g_converterSettings.UseATM = 1;
    g_converterSettings.UseScaler = 1;
    g_converterSettings.BitmapSizes = c.sizes;
    std::unique_ptr<FONT> font =
        ReadPCType1(sysfiles::Urw("NimbusSans-Regular", sysfiles::URW::kPfb));
    ASSERT_NE(font, nullptr);
    RESOURCE_MAP map;
    FOND_RECORD family(300, nullptr, &map);
    family.styleMap = std::make_unique<FOND_STYLE_MAP>("Nimbus Sans");
    family.styleMap->SetName(0, "NimbusSans-Regular", false);
    family.styleMap->Build();
    family.styleMap->ListNames();
    // Starting at 130 and not at 128 shows that the numbers come from the caller's counter.
    int16 next = 130;
    const std::string out = dir_.File("NimbuSan.bin");
    ASSERT_TRUE(SaveMacType1(font.get(), out, &family, 0, false, true, &next));
    // The printer font file converts back to a font t1lint accepts.
    ASSERT_EQ(oracle::Run({sysfiles::kT1Unmac, "--macbinary", out, dir_.File("back.pfb")}).status,
              0);
    // t1unmac has turned the MacBinary file back into a PFB, so t1lint judges the font as it was
    // stored in the Mac file, not a separate PC export.
    const auto lint = oracle::Run({sysfiles::kT1Lint, dir_.File("back.pfb")});
    EXPECT_EQ(lint.status, 0) << lint.out;
    std::vector<int> sizes;
    std::vector<int> ids;
    for (const FOND_ASSOCIATION& a : family.associations) {
      sizes.push_back(a.size);
      ids.push_back(a.resourceId);
      MAC_RESOURCE* r = map.GetResource(MacType("NFNT"), a.resourceId);
      ASSERT_NE(r, nullptr);
      // The comparison works both ways: without ATM the data must be the template, and with ATM it
      // must differ from it, also in the fallback case where the size is the template's 13.
      EXPECT_EQ(r->data == MAC_FONT_FILE::TemplateNFNT(), c.placeholder);
    }
    EXPECT_EQ(sizes, c.want);
    // Numbers are consecutive in the order of the sizes. For "9-11, 14" the strikes get 130 to 133
    // and the counter ends at 134.
    for (size_t i = 0; i < ids.size(); i++) EXPECT_EQ(ids[i], 130 + int(i));
    EXPECT_EQ(next, 130 + int(ids.size()));
    EXPECT_TRUE(PlmFiles(dir_.File("")).empty());
  }
  g_atmPresent = atm;
}

TEST_F(MacType1Test, FailedWriteAddsNothing) {
  std::unique_ptr<FONT> font =
      ReadPCType1(sysfiles::Urw("NimbusSans-Regular", sysfiles::URW::kPfb));
  ASSERT_NE(font, nullptr);
  RESOURCE_MAP map;
  FOND_RECORD family(300, nullptr, &map);
  int16 next = 128;
  // The folder "none" does not exist, so the printer font cannot be written. The family must then
  // hold no strike for it and the counter must stay put, or the family would refer to a font that
  // has no file and a number would be lost.
  EXPECT_FALSE(SaveMacType1(font.get(), dir_.File("none/x.bin"), &family, 0, false, true, &next));
  EXPECT_TRUE(family.associations.empty());
  EXPECT_EQ(next, 128);
}

}  // namespace

namespace {

TEST(Writers, DeleteExtraKeepsOnlyTheCodePagesGlyphs) {
  LoadAll();
  SETTINGS_KEEP keep;
  g_converterSettings.DeleteExtraTT = 1;
  oracle::TEMPDIR dir;
  std::unique_ptr<FONT> font = ReadPCTrueType(sysfiles::kDejaVuSans, false);
  ASSERT_NE(font, nullptr);
  // The code page is looked up by name, so LoadAll has to come first.
  const int32 cp1252 = FindCodepage("MS Windows 1252 Latin 1");
  // The source is set to Unicode and the group to code page 1252, so the narrowing to the code
  // page comes from the group's choice and not from the source font.
  SOURCE_FONT_ITEM source;
  source.kind = kItemPCTrueType;
  source.codepageChoice = kCodepageUnicode;
  DEST_FONT_ITEM dest, group;
  dest.kind = kItemPCTrueType;
  group.codepageChoice = cp1252;
  CODEPAGE_STEP step(cp1252, cp1252, &source, &dest, &group);
  // SavePCTrueType takes no code page as an argument. The step works on the font first, and the
  // write comes after it.
  ASSERT_TRUE(step.ApplyNaming(font.get()));
  const std::string out = dir.File("small.ttf");
  ASSERT_TRUE(SavePCTrueType(font.get(), out, true, true));
  const char* check =
      "import sys\n"
      "from fontTools.ttLib import TTFont\n"
      "f = TTFont(sys.argv[1]); src = TTFont(sys.argv[2]); cm = f.getBestCmap(); scm = src.getBestCmap()\n"
      "missing = 0\n"
      "for c in range(32, 256):\n"
      "    try: u = ord(bytes([c]).decode('cp1252'))\n"
      "    except UnicodeDecodeError: continue\n"
      "    if u in scm and u not in cm: missing += 1\n"
      "print(f['maxp'].numGlyphs < 300, missing)\n";
  const auto r = oracle::Python(check, {out, sysfiles::kDejaVuSans});
  // Python's cp1252 leaves 5 of the 224 bytes from 32 to 255 undefined, and the script skips them.
  // At most 219 characters remain, so a limit of 300 glyphs leaves room for extra ones such as the
  // missing-glyph shape, yet is far below the source's count. A character that the source itself
  // lacks is not counted as missing.
  EXPECT_EQ(r.out, "True 0\n") << r.out;
}

}  // namespace

namespace {

TEST(Writers, PCType1OfManyGlyphsIsWrittenWhole) {
  LoadAll();
  SETTINGS_KEEP keep;
  // Metrics files are switched off because only the font file is examined here.
  g_converterSettings.MakePFM = 0;
  g_converterSettings.MakeAFM = 0;
  oracle::TEMPDIR dir;
  FONT font;
  SetString(&font.info.font_name, "Many");
  // The glyphs are empty and named g0 to g6499: the test is about their number, not their
  // outlines. The check reads "at least 6500" because the font may hold a glyph that was not added
  // here.
  for (int i = 0; i < 6500; i++) font.AddNewGlyph(("g" + std::to_string(i)).c_str());
  const std::string out = dir.File("many.pfb");
  ASSERT_TRUE(SavePCType1(&font, out, false, true));
  const auto r = oracle::Python(
      "import sys\nfrom fontTools.t1Lib import T1Font\nf = T1Font(sys.argv[1]); f.parse()\n"
      "print(len(f.font['CharStrings']) >= 6500)\n",
      {out});
  EXPECT_EQ(r.out, "True\n") << r.out;
}

}  // namespace

namespace {

// Multiple-master fonts through the writers: the hand-made four-master
// font of two axes the Type 1 writer tests build.

// Axes and masters of a Type 1 font as FreeType's multiple-master
// interface sees them; {-1, -1} when it cannot open the font or finds no
// design space.
std::pair<int, int> FreeTypeDesignSpace(const std::string& path) {
  // FreeType calls return 0 on success. From here on both ways out pass FT_Done_FreeType, and the
  // face is released before the library that owns it.
  FT_Library lib;
  if (FT_Init_FreeType(&lib)) return {-1, -1};
  std::pair<int, int> out{-1, -1};
  FT_Face face;
  if (FT_New_Face(lib, path.c_str(), 0, &face) == 0) {
    FT_Multi_Master mm;
    // The flag is tested first, so FT_Get_Multi_Master is not called for an ordinary font, and
    // such a font yields {-1, -1}.
    if (FT_HAS_MULTIPLE_MASTERS(face) && FT_Get_Multi_Master(face, &mm) == 0)
      out = {int(mm.num_axis), int(mm.num_designs)};
    FT_Done_Face(face);
  }
  FT_Done_FreeType(lib);
  return out;
}

class MultipleMasterWritersTest : public ::testing::Test {
 protected:
  void SetUp() override { LoadAll(); }
  oracle::TEMPDIR dir_;
  // As a member this object lives as long as the fixture, so the tests of this class can change
  // settings without one of their own.
  SETTINGS_KEEP keep_;
};

TEST_F(MultipleMasterWritersTest, PCType1WritesAllMastersAndTheMMMFile) {
  g_converterSettings.MakePFM = 1;
  g_converterSettings.MakeAFM = 1;
  std::unique_ptr<FONT> font = t1test::MultipleMasterFont(4);
  const std::string out = dir_.File("KorvaneMM.pfb");
  ASSERT_TRUE(SavePCType1(font.get(), out, true, true));
  const auto lint = oracle::Run({sysfiles::kT1Lint, out});
  EXPECT_EQ(lint.status, 0) << lint.out;
  // Two axes with a master at each end of both give four masters.
  EXPECT_EQ(FreeTypeDesignSpace(out), std::make_pair(2, 4));
  // The metrics of all masters go into one MMM file.
  EXPECT_GT(mactest::ReadAll(dir_.File("KorvaneMM.mmm")).size(), 100u);
  // MakePFM and MakeAFM are both on, yet the single-master files must not appear: for a
  // multiple-master font the MMM file takes their place.
  for (const char* ext : {".pfm", ".afm", ".inf"})
    EXPECT_FALSE(mactest::Exists(dir_.File(std::string("KorvaneMM") + ext))) << ext;
}

TEST_F(MultipleMasterWritersTest, MacType1GetsThePlaceholderAndTheAMMFile) {
  const bool atm = g_atmPresent;
  g_converterSettings.UseATM = 1;
  g_converterSettings.UseScaler = 1;
  // For a single-master font with ATM this text would give three strikes, 9, 10 and 11. Here it
  // must have no effect.
  g_converterSettings.BitmapSizes = "9-11";
  struct Case { bool atm; bool afm; };
  // ATM and the AFM setting change together. The strike must be the same in both passes, while the
  // ".amm" file must follow the setting.
  for (const Case& c : {Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(std::string(c.atm ? "atm" : "no atm") + (c.afm ? " afm" : ""));
    g_atmPresent = c.atm;
    g_converterSettings.MakeMacAFM = c.afm;
    // Each pass has a folder of its own. With a shared one, the ".amm" file of the first pass
    // would still be there when the second checks that none was written.
    oracle::TEMPDIR dir;
    std::unique_ptr<FONT> font = t1test::MultipleMasterFont(4);
    RESOURCE_MAP map;
    FOND_RECORD family(300, nullptr, &map);
    family.styleMap = std::make_unique<FOND_STYLE_MAP>("Korvane MM");
    family.styleMap->SetName(0, "KorvaneMM", false);
    family.styleMap->Build();
    family.styleMap->ListNames();
    int16 next = 128;
    const std::string out = dir.File("KorvaMM.bin");
    ASSERT_TRUE(SaveMacType1(font.get(), out, &family, 0, true, true, &next));
    // The printer font file holds every master.
    ASSERT_EQ(oracle::Run({sysfiles::kT1Unmac, "--macbinary", out, dir.File("back.pfb")}).status,
              0);
    const auto lint = oracle::Run({sysfiles::kT1Lint, dir.File("back.pfb")});
    EXPECT_EQ(lint.status, 0) << lint.out;
    EXPECT_EQ(FreeTypeDesignSpace(dir.File("back.pfb")), std::make_pair(2, 4));
    // One strike: the template's of 13 pixels, whether ATM is there or not.
    ASSERT_EQ(family.associations.size(), 1u);
    EXPECT_EQ(family.associations[0].size, 13);
    EXPECT_EQ(family.associations[0].style, 0);
    EXPECT_EQ(family.associations[0].resourceId, 128);
    EXPECT_EQ(next, 129);
    MAC_RESOURCE* r = map.GetResource(MacType("NFNT"), 128);
    ASSERT_NE(r, nullptr);
    // This differs from PrinterFontAndStrikes, where ATM being present means a strike that is not
    // the template.
    EXPECT_TRUE(r->data == MAC_FONT_FILE::TemplateNFNT());
    // The ".amm" file and one AFM file per master beside it, read by
    // fontTools: each master's own advance widths.
    const std::string amm = dir.File("KorvaMM.amm");
    EXPECT_EQ(mactest::Exists(amm), c.afm);
    if (c.afm) {
      const std::string text = oracle::ReadFile(amm);
      for (const char* line : {"StartMasterFontMetrics 4.1\r\n", "FontName KorvaneMM\r\n",
                               "Masters 4\r\n", "Axes 2\r\n", "BlendAxisTypes [/Weight /Width ]\r\n",
                               "EndMasterFontMetrics\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
      std::string want;
      // One line per master: the advance widths of A and O, which are the x values of the points
      // 600 and 700 moved to where that master has them. Since the masters differ, files written
      // in the wrong order or from one master would not match.
      for (int m = 0; m < 4; m++)
        want += std::to_string(t1test::CornerPoint(m, 600, 0).x) + " " +
                std::to_string(t1test::CornerPoint(m, 700, 0).x) + "\n";
      // The masters' files are numbered from 00 in the order of the masters, Korva00.afm to
      // Korva03.afm.
      const auto r2 = oracle::Python(
          "import sys\nfrom fontTools import afmLib\n"
          "for m in range(4):\n"
          "    a = afmLib.AFM(sys.argv[1] + '/Korva%02d.afm' % m)\n"
          "    print(a['A'][1], a['O'][1])\n",
          {dir.File("")});
      EXPECT_EQ(r2.out, want) << r2.out;
    }
    for (const std::string& f : mactest::FilesIn(dir.File("")))
      EXPECT_NE(f.rfind("plm", 0), 0u) << f;
  }
  g_atmPresent = atm;
}

// A multiple-master font written as TrueType is its instance at the font's
// weight vector: the bars of E and its advance as the weights blend the
// masters, read with fontTools, for the PC file and the Mac resource.
TEST_F(MultipleMasterWritersTest, TrueTypeIsTheInstanceAtTheWeightVector) {
  // The font is a temporary that is gone after this statement; the weights are copied out of it
  // before that. The fonts written below are built by the same call, so the weights hold for them
  // as well.
  const WEIGHTVECTOR wv = t1test::MultipleMasterFont(4)->info.weight_vector;
  auto blend = [&](int x, int y) {
    double bx = 0, by = 0;
    for (int m = 0; m < 4; m++) {
      // Weights exist separately for x and y. Each coordinate is the sum over the masters of
      // weight times position: weights of 0.25 on x values 100, 100, 200 and 200 would give 150.
      bx += wv.x[m] * t1test::CornerPoint(m, x, y).x;
      by += wv.y[m] * t1test::CornerPoint(m, x, y).y;
    }
    return std::to_string(bx) + "," + std::to_string(by);
  };
  // The corners of E's four rectangles and its advance.
  std::string want = blend(550, 0);
  // The numbers are left, bottom, right and top, so {60, 0, 140, 650} gives (60,0), (140,0),
  // (140,650) and (60,650). Rectangles share the corners (140,0) and (140,650), so the 16 points
  // are 14 different ones. The script turns both sides into sorted sets, which also makes the
  // contours' order and starting points irrelevant.
  for (const auto& r : std::vector<std::array<int, 4>>{
           {60, 0, 140, 650}, {140, 0, 500, 50}, {140, 300, 450, 350}, {140, 600, 500, 650}})
    for (const auto& p : {std::make_pair(r[0], r[1]), std::make_pair(r[2], r[1]),
                          std::make_pair(r[2], r[3]), std::make_pair(r[0], r[3])})
      want += " " + blend(p.first, p.second);
  const char* check =
      "import sys\n"
      "from fontTools.ttLib import TTFont\n"
      "f = TTFont(sys.argv[1]); want = [tuple(map(float, p.split(','))) for p in sys.argv[2].split()]\n"
      "name = 'E'; g = f['glyf'][name]\n"
      "pts = sorted(set(g.getCoordinates(f['glyf'])[0]))\n"
      "adv = f['hmtx'][name][0]\n"
      "corners = sorted(set((round(x), round(y)) for x, y in want[1:]))\n"
      "ok = len(pts) == len(corners) and all(abs(a - c) <= 1 and abs(b - d) <= 1 for (a, b), (c, d) in zip(pts, corners))\n"
      "print(abs(adv - want[0][0]) <= 1, ok, f['maxp'].numGlyphs > 6)\n";
  {
    std::unique_ptr<FONT> font = t1test::MultipleMasterFont(4);
    const std::string out = dir_.File("instance.ttf");
    ASSERT_TRUE(SavePCTrueType(font.get(), out, false, true));
    // The instance must not be made in the caller's object: the font still has its four masters
    // after the write.
    EXPECT_EQ(font->Masters(), 4);
    const auto r = oracle::Python(check, {out, want});
    EXPECT_EQ(r.out, "True True True\n") << r.out << want;
    const auto ots = oracle::Run({sysfiles::kOtsSanitize, out, dir_.File("ots.ttf")});
    EXPECT_EQ(ots.status, 0) << ots.out;
  }
  {
    // The Mac writer gets a newly built font, so its result does not depend on what the PC writer
    // did.
    std::unique_ptr<FONT> font = t1test::MultipleMasterFont(4);
    RESOURCE_MAP map;
    FOND_RECORD family(300, nullptr, &map);
    int16 next = 128;
    ASSERT_TRUE(SaveMacTrueType(font.get(), &family, 0, false, true, &next));
    MAC_RESOURCE* res = map.GetResource(MacType("sfnt"), 128);
    ASSERT_NE(res, nullptr);
    const std::string path = dir_.File("sfnt.ttf");
    mactest::WriteAll(path, res->data);
    const auto r = oracle::Python(check, {path, want});
    EXPECT_EQ(r.out, "True True True\n") << r.out << want;
  }
}

}  // namespace

namespace {

// AutoaddNULL decides whether a TrueType font gets the control glyphs'
// codes: with it the Mac Roman codes 0, 8 and 29 reach the empty null
// glyph at 1, 9 and 13 the return glyph at 2, and the space stands at 3;
// without it no control code reaches a glyph. For TrueType and Type 1
// sources, through the PC and the Mac writer.
TEST(Writers, AutoaddNULLGivesTheControlGlyphs) {
  LoadAll();
  SETTINGS_KEEP keep;
  oracle::TEMPDIR dir;
  // The first part of the script reads the Mac Roman table, platform 1, encoding 0. With "off" a
  // control code may be absent or lead to glyph 0, the missing glyph; anything else is listed as
  // stray.
  const char* check =
      "import sys\n"
      "from fontTools.ttLib import TTFont\n"
      "f = TTFont(sys.argv[1]); order = f.getGlyphOrder(); m = f['cmap'].getcmap(1, 0).cmap\n"
      "g = f['glyf']\n"
      "empty = [g[order[i]].numberOfContours == 0 for i in (1, 2, 3)]\n"
      "if sys.argv[2] == 'on':\n"
      "    print([m.get(k) == order[1] for k in (0, 8, 29)], [m.get(k) == order[2] for k in (9, 13)],\n"
      "          m.get(32) == order[3], f.getBestCmap().get(32) == order[3], empty)\n"
      "else: print('stray', [k for k in (0, 8, 9, 13, 29) if m.get(k) not in (None, order[0])])\n";
  const char* on = "[True, True, True] [True, True] True True [True, True, True]\n";
  const char* off = "stray []\n";
  struct Case { bool type1; bool mac; bool autoNull; };
  // The PC writer is tried with both sources and both settings. The Mac writer gets the two
  // remaining pairings that matter, TrueType with the setting on and Type 1 with it off.
  const Case cases[] = {{false, false, true}, {false, false, false}, {true, false, true},
                        {true, false, false}, {false, true, true},   {true, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type1 ? "Type 1" : "TrueType") + (c.mac ? " Mac" : " PC") +
                 (c.autoNull ? " AutoaddNULL" : ""));
    // The setting is made before the font is read, so it is in force for reading and writing
    // alike.
    g_converterSettings.AutoaddNULL = c.autoNull;
    std::unique_ptr<FONT> font =
        c.type1 ? ReadPCType1(sysfiles::Urw("NimbusSans-Regular", sysfiles::URW::kPfb))
                : ReadPCTrueType(sysfiles::kDejaVuSansMono, false);
    ASSERT_NE(font, nullptr);
    const std::string out = dir.File("out.ttf");
    // The resource's data goes to the same file name that the PC writer uses, so one script serves
    // both writers. Each pass replaces the file of the one before.
    if (c.mac) {
      RESOURCE_MAP map;
      FOND_RECORD family(300, nullptr, &map);
      int16 next = 128;
      ASSERT_TRUE(SaveMacTrueType(font.get(), &family, 0, !c.type1, true, &next));
      mactest::WriteAll(out, map.GetResource(MacType("sfnt"), 128)->data);
    } else {
      // This argument is true for a TrueType source and false for a Type 1 one, as in the other
      // calls of both TrueType writers.
      ASSERT_TRUE(SavePCTrueType(font.get(), out, !c.type1, true));
    }
    const auto r = oracle::Python(check, {out, c.autoNull ? "on" : "off"});
    EXPECT_EQ(r.out, c.autoNull ? on : off) << r.out;
  }
}

}  // namespace
