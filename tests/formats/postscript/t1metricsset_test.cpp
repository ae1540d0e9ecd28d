// The metrics file set: which files are written beside a generated Type 1
// font and which are read when one is opened (URW base35 fonts with their
// AFM, and with a PFM made from them), and how a metrics record is applied
// to a font and compared with it.
#include "formats/postscript/t1metricsset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "formats/postscript/afm.h"
#include "formats/postscript/t1reader.h"
#include "model/designspace.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/font_fixture.h"
#include "model/fontmetrics.h"
#include "model/glyph.h"
#include "model/strings.h"
#include "model/viewxform.h"
#include "oracle_run.h"
#include "tests/support/system_files.h"

using namespace fonttest;

namespace {

// Gives back the font only when ReadFont returns exactly 1; with other results the caller gets
// null, so the tests assert on the pointer before using it. The caller owns the font.
std::unique_ptr<FONT> OpenPfb(const std::string& path) {
  std::unique_ptr<FONT> read;
  T1ISTREAM r(path.c_str());
  if (r.ReadFont(read, nullptr, 0) != 1) return nullptr;
  return read;
}

using KERNING = std::map<std::pair<std::string, std::string>, int>;

// The model's pairs of master 0 by glyph names; zero values left out.
KERNING FontKerning(const FONT& f) {
  KERNING k;
  for (int32 i = 0; i < f.GlyphCount(); ++i) {
    const GLYPH* g = f.GetGlyph(i);
    if (!g || !g->kernValues) continue;
    // kernGlyphs and kernValues run in parallel: pair p has its right glyph at kernGlyphs.items[p]
    // and a row of kernValues->width values starting at p * width. With a width of 2, the master 0
    // value of pair 3 is item 6.
    for (int32 p = 0; p < g->kernGlyphs.count; ++p) {
      const int v = g->kernValues->items[size_t(p) * g->kernValues->width];
      if (v != 0) k[{g->GetName(), f.GetGlyph(g->kernGlyphs.items[p])->GetName()}] = v;
    }
  }
  return k;
}

// Reads the AFM's kerning through a separate Python reader, so the expected pairs don't come from
// the code under test. The script prints one "left right value" line per pair. Zero values are
// dropped here as in FontKerning, so the two maps can be compared directly.
KERNING AfmLibKerning(const std::string& path) {
  oracle::RESULT r = oracle::Python(
      "import sys\nfrom fontTools import afmLib\na = afmLib.AFM(sys.argv[1])\n"
      "for (l, r), v in a._kerning.items():\n    print(l, r, int(v))\n",
      {path});
  // Not fatal, since gtest's ASSERT macros need a function that returns void. After a failure the
  // map holds just what could be parsed from the output.
  EXPECT_EQ(r.status, 0) << "fontTools' afmLib is needed";
  KERNING k;
  std::istringstream in(r.out);
  std::string l, rr;
  int v;
  while (in >> l >> rr >> v)
    if (v != 0) k[{l, rr}] = v;
  return k;
}

// Advance widths of master 0 in glyph order, so comparing two results also compares the glyph
// counts.
std::vector<int> Widths(const FONT& f) {
  std::vector<int> w;
  for (int32 i = 0; i < f.GlyphCount(); ++i) w.push_back(f.GetGlyph(i)->metrics[0].x);
  return w;
}

// Creates the missing parent folders first, because copy_file doesn't make them, and replaces a
// file already at the target.
void Copy(const std::string& from, const std::string& to) {
  std::filesystem::create_directories(std::filesystem::path(to).parent_path());
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

// gtest constructs a new fixture object for each TEST_F, so tables and dir are set up anew for
// every test and destroyed after it.
class MetricsSet : public ::testing::Test {
 protected:
  Tables tables;
  oracle::TEMPDIR dir;
};

void Square(GLYPH* g, int x0, int y0, int size) {
  // Repeats one point for each master, so the outline is the same in all of them. The casts
  // require coordinates that fit in 16 bits.
  auto at = [&](int x, int y) {
    return std::vector<SPOINT>(size_t(g->masters), SPOINT(int16(x), int16(y)));
  };
  // Runs counter-clockwise from the lower left corner. Three lines follow the move, and no fourth
  // line is added back to the start.
  AddNode(g, nMOVE, at(x0, y0));
  AddNode(g, nLINE, at(x0 + size, y0));
  AddNode(g, nLINE, at(x0 + size, y0 + size));
  AddNode(g, nLINE, at(x0, y0 + size));
}

// The entry belongs to fm. Its index is the order of the Entry calls, and SetKernPair names the
// right glyph by that index. Tests keep using the returned pointer after adding further entries.
GLYPHMETRICS* Entry(FONTMETRICS& fm, const char* name, int width) {
  GLYPHMETRICS* g = fm.AddGlyph();
  SetString(&g->name, name);
  g->width = width;
  return g;
}

// Gives 0 for a missing pair as well as for a stored zero; a test that must tell them apart looks
// at kernGlyphs.count.
int Kern(const FONT& f, int32 left, int32 right, int master = 0) {
  const GLYPH* g = f.GetGlyph(left);
  const int p = g->FindKernPair(right);
  return p < 0 ? 0 : g->kernValues->items[size_t(p) * g->kernValues->width + master];
}

}  // namespace

TEST_F(MetricsSet, OpeningWithTheAfmBesideAndWithAPfmMadeFromIt) {
  for (const char* base : {"NimbusSans-Regular", "NimbusRoman-Italic", "URWBookman-Demi"}) {
    SCOPED_TRACE(base);
    const std::string afm = sysfiles::Urw(base, sysfiles::URW::kAfm);
    const std::string pfb = dir.File(std::string(base) + "/" + base + ".pfb");
    Copy(sysfiles::Urw(base, sysfiles::URW::kPfb), pfb);
    Copy(afm, dir.File(std::string(base) + "/" + base + ".afm"));

    std::unique_ptr<FONT> font = OpenPfb(pfb);
    ASSERT_NE(font, nullptr);
    ASSERT_STREQ(font->file_name.get(), pfb.c_str());
    // Taken before the metrics are loaded, so that a width changed by the load would show in the
    // later comparison.
    const std::vector<int> widths = Widths(*font);
    const bool italic = (font->info.font_style & 1) != 0;
    // With a null path the search starts from the font's own file_name, which is why that was
    // asserted above.
    ASSERT_EQ(LoadMetricsFiles(font.get(), nullptr, -1), 0);
    // Kerning and font information come from the AFM; widths stay.
    EXPECT_EQ(FontKerning(*font), AfmLibKerning(afm));
    EXPECT_EQ(Widths(*font), widths);
    // The same AFM read into a plain record gives the expected values for the font information.
    FONTMETRICS record;
    ASSERT_EQ(ReadAFM(&record, afm.c_str()), 0);
    EXPECT_STREQ(font->info.menu_name.get(), record.family_name.get());
    EXPECT_EQ(font->masterSet.masters[0].cap_height, record.master.cap_height);
    EXPECT_EQ(font->masterSet.masters[0].x_height, record.master.x_height);
    EXPECT_EQ(font->masterSet.masters[0].ascender, record.master.ascender);
    EXPECT_EQ(font->info.underline_position, record.underline_position);
    EXPECT_EQ((font->info.font_style & 1) != 0, italic);

    // A PFM made from it, alone in the pfm subfolder of another copy.
    const std::string other = dir.File(std::string(base) + "-pfm/" + base + ".pfb");
    // This copy gets its own folder with no AFM in it, so the PFM is the metrics file available to
    // the load.
    Copy(sysfiles::Urw(base, sysfiles::URW::kPfb), other);
    const std::string pfmFolder = dir.File(std::string(base) + "-pfm/pfm/");
    std::filesystem::create_directories(pfmFolder);
    // No font exists at this .pfb path; it supplies the folder and the base name, and the
    // extension is replaced by .pfm.
    ASSERT_EQ(
        SaveMetricsFiles(font.get(), (pfmFolder + base + ".pfb").c_str(), kSaveMetricsPFM, -1), 0);
    ASSERT_TRUE(std::filesystem::exists(pfmFolder + base + ".pfm"));
    EXPECT_FALSE(std::filesystem::exists(pfmFolder + base + ".afm"));
    std::unique_ptr<FONT> second = OpenPfb(other);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(LoadMetricsFiles(second.get(), nullptr, -1), 0);
    // The same kerning wherever both glyphs have a code.
    KERNING want;
    // A PFM names the glyphs of a pair by character code, so a pair with a glyph outside the
    // encoding can't come back from it and is left out of the expectation.
    for (const auto& [pair, value] : FontKerning(*font))
      if (second->encoding->HasName(pair.first.c_str()) &&
          second->encoding->HasName(pair.second.c_str()))
        want[pair] = value;
    // Without this check, two empty maps would pass the comparison below.
    EXPECT_GT(want.size(), 100u);
    EXPECT_EQ(FontKerning(*second), want);
    EXPECT_EQ(Widths(*second), widths);
    EXPECT_EQ((second->info.font_style & 1) != 0, italic);
  }
}

TEST_F(MetricsSet, NoMetricsFileAndTheSearchOrder) {
  FONT f;
  Put(f, MakeGlyph("A", {}, 1, 600));
  Put(f, MakeGlyph("V", {}, 1, 640));
  // The result -1 means there was nothing to load, as opposed to 1 further down, where a file was
  // found but could not be read.
  EXPECT_EQ(LoadMetricsFiles(&f, nullptr, -1), -1);                    // no path
  EXPECT_EQ(LoadMetricsFiles(&f, dir.File("x.pfb").c_str(), -1), -1);  // no file
  // An AFM beside the font wins over the PFM in the pfm subfolder.
  oracle::WriteFile(dir.File("x.afm"),
                    "StartFontMetrics 2.0\nFamilyName From Afm\nStartCharMetrics 2\n"
                    "C 65 ; WX 700 ; N A ; B 0 0 700 700 ;\nC 86 ; WX 700 ; N V ; B 0 0 700 700 ;\n"
                    "EndCharMetrics\nStartKernData\nStartKernPairs 1\nKPX A V -90\nEndKernPairs\n"
                    "EndKernData\nEndFontMetrics\n");
  // Both files name the menu: the AFM through FamilyName and the INF through MSMenuName. The INF's
  // name is the one expected, and its style B arrives as font_style 32.
  oracle::WriteFile(dir.File("x.inf"), "MSMenuName (Menu From Inf)\r\nVPStyle (B)\r\n");
  ASSERT_EQ(LoadMetricsFiles(&f, dir.File("x.pfb").c_str(), -1), 0);
  EXPECT_STREQ(f.info.menu_name.get(), "Menu From Inf");
  EXPECT_EQ(f.info.font_style, 32);
  EXPECT_EQ(Kern(f, 0, 1), -90);
  // The AFM says 700 for this glyph, but loading leaves the width alone.
  EXPECT_EQ(f.GetGlyph(0)->metrics[0].x, 600);
  // An INF that cannot be read fails the load and changes nothing.
  oracle::WriteFile(dir.File("y.inf"), std::string((1 << 20) + 1, 'x'));
  // This AFM is readable, so the failure comes from the INF, which is one byte over 1 MiB. The
  // menu name must not become "Other", so the INF has to be checked before the AFM is applied.
  oracle::WriteFile(dir.File("y.afm"), "StartFontMetrics 2.0\nFamilyName Other\nEndFontMetrics\n");
  EXPECT_EQ(LoadMetricsFiles(&f, dir.File("y.pfb").c_str(), -1), 1);
  EXPECT_STREQ(f.info.menu_name.get(), "Menu From Inf");
  // Files whose names differ from the font's only in letter case, the INF
  // beside the AFM found as well.
  oracle::WriteFile(dir.File("Z.AFM"),
                    "StartFontMetrics 2.0\nFamilyName Capitals\nStartCharMetrics 1\n"
                    "C 65 ; WX 650 ; N A ; B 0 0 650 700 ;\nEndCharMetrics\nEndFontMetrics\n");
  oracle::WriteFile(dir.File("Z.Inf"), "MSMenuName (Menu From Capitals)\r\n");
  FONT g;
  Put(g, MakeGlyph("A", {}, 1, 600));
  ASSERT_EQ(LoadMetricsFiles(&g, dir.File("z.pfb").c_str(), -1), 0);
  EXPECT_STREQ(g.info.menu_name.get(), "Menu From Capitals");
  // Without the INF, the family name of the AFM names the menu.
  std::filesystem::remove(dir.File("Z.Inf"));
  // A new font, so the menu name can't be left over from the load with the INF.
  FONT h;
  Put(h, MakeGlyph("A", {}, 1, 600));
  ASSERT_EQ(LoadMetricsFiles(&h, dir.File("z.pfb").c_str(), -1), 0);
  EXPECT_STREQ(h.info.menu_name.get(), "Capitals");
}

TEST_F(MetricsSet, SavingWritesTheFilesTheFlagsAskFor) {
  FONT f;
  SetString(&f.info.font_name, "Test-Bold");
  SetString(&f.info.family_name, "Test");
  f.info.weight_code = 700;
  f.info.font_style = 32;
  GLYPH* a = MakeGlyph("A", {}, 1, 600);
  Square(a, 20, 0, 560);
  Put(f, a);
  Put(f, MakeGlyph("V", {}, 1, 640));
  Put(f, MakeGlyph("space", {}, 1, 250));
  a->SetKerning(1, -70, 0, 0, 1);

  struct CASE {
    uint32 flags;
    bool afm, inf, pfm;
    int result;
  };
  // Flags 0 and 0xFFFF both return -1 and write nothing, and so does the single-master flag
  // without a file format. The AFM flag brings the INF along, while the PFM flag writes the PFM
  // alone. The extra 2 in the last row changes nothing.
  const CASE cases[] = {
      {0x0000, false, false, false, -1},
      {0xFFFF, false, false, false, -1},
      {kSaveMetricsSingleMaster, false, false, false, -1},
      {kSaveMetricsPFM, false, false, true, 0},
      {kSaveMetricsAFM, true, true, false, 0},
      {kSaveMetricsPFM | kSaveMetricsAFM | 2, true, true, true, 0},
  };
  // Each case gets a stem of its own (out0, out1 and so on), so files from an earlier case can't
  // satisfy the existence checks.
  int n = 0;
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.flags);
    const std::string stem = dir.File("out" + std::to_string(n++));
    EXPECT_EQ(SaveMetricsFiles(&f, (stem + ".pfb").c_str(), c.flags, -1), c.result);
    EXPECT_EQ(std::filesystem::exists(stem + ".afm"), c.afm);
    EXPECT_EQ(std::filesystem::exists(stem + ".inf"), c.inf);
    EXPECT_EQ(std::filesystem::exists(stem + ".pfm"), c.pfm);
    EXPECT_FALSE(std::filesystem::exists(stem + ".mmm"));
    if (c.afm) EXPECT_EQ(AfmLibKerning(stem + ".afm"), (KERNING{{{"A", "V"}, -70}}));
  }
  EXPECT_EQ(SaveMetricsFiles(&f, nullptr, kSaveMetricsPFM, -1), -1);  // no path
  // From here a null path is accepted, because the font now has a file name to derive own.pfm
  // from.
  SetString(&f.file_name, dir.File("own.pfb").c_str());
  EXPECT_EQ(SaveMetricsFiles(&f, nullptr, kSaveMetricsPFM, -1), 0);
  EXPECT_TRUE(std::filesystem::exists(dir.File("own.pfm")));

  // The files are one set: an AFM that cannot be written keeps the PFM
  // and INF out too.
  std::filesystem::create_directory(dir.File("blocked.afm"));
  // A directory already has the AFM's name, so that file can't be created although the folder
  // itself is writable.
  EXPECT_NE(
      SaveMetricsFiles(&f, dir.File("blocked.pfb").c_str(), kSaveMetricsPFM | kSaveMetricsAFM, -1),
      0);
  EXPECT_FALSE(std::filesystem::exists(dir.File("blocked.pfm")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("blocked.inf")));
  // A folder that does not exist.
  EXPECT_NE(SaveMetricsFiles(&f, dir.File("none/x.pfb").c_str(), kSaveMetricsPFM, -1), 0);
}

TEST_F(MetricsSet, MultipleMasterFontsSaveAnMmmOrAnInstance) {
  FONT f;
  f.axis->AddAxis("Weight");
  // The weight axis runs from 200 at the first master to 800 at the second. With the weight vector
  // at 0.5 and 0.5 the instance lies at 200 x 0.5 + 800 x 0.5 = 500, the number expected in its
  // name below.
  f.axis->designMap[0][0][0] = 200;
  f.axis->designMap[0][1][0] = 800;
  f.info.weight_vector.Init(2);
  f.info.weight_vector.x[0] = f.info.weight_vector.y[0] = 0.5;
  f.info.weight_vector.x[1] = f.info.weight_vector.y[1] = 0.5;
  SetString(&f.info.font_name, "Multi");
  GLYPH* a = MakeGlyph("A", {}, 2, 600);
  a->metrics[1].x = 800;
  Put(f, a);
  Put(f, MakeGlyph("space", {}, 2, 250));

  // For a font with two masters these flags give a single MMM in place of the AFM and PFM.
  EXPECT_EQ(SaveMetricsFiles(&f, dir.File("mm.pfb").c_str(), kSaveMetricsPFM | kSaveMetricsAFM, -1),
            0);
  EXPECT_TRUE(std::filesystem::exists(dir.File("mm.mmm")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("mm.afm")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("mm.pfm")));

  // Opened again, the font reads the MMM (from the pfm subfolder here):
  // kerning and names, not the widths.
  a->SetKerning(1, -25, 0, 0, 1);
  // The masters get different values, -25 and -35, so that swapping them or reading master 0 twice
  // would be noticed.
  a->SetKerning(1, -35, 1, 0, 1);
  std::filesystem::create_directory(dir.File("pfm"));
  ASSERT_EQ(SaveMetricsFiles(&f, dir.File("pfm/mm2.pfb").c_str(), kSaveMetricsPFM, -1), 0);
  {
    FONT h;
    h.axis->AddAxis("Weight");
    h.info.weight_vector.Init(2);
    // The width 100 differs from the 600 and 800 stored in the file, so the check below shows that
    // the widths were not taken over.
    Put(h, MakeGlyph("A", {}, 2, 100));
    Put(h, MakeGlyph("space", {}, 2, 100));
    ASSERT_EQ(LoadMetricsFiles(&h, dir.File("mm2.pfb").c_str(), -1), 0);
    EXPECT_EQ(Kern(h, 0, 1, 0), -25);
    EXPECT_EQ(Kern(h, 0, 1, 1), -35);
    EXPECT_EQ(h.GetGlyph(0)->metrics[1].x, 100);
    EXPECT_STREQ(h.info.menu_name.get(), "Multi");
  }
  a->ClearKerning();

  // With master -1 and these flags the font is blended at its weight vector, and an AFM and INF
  // are written as for a font with one master.
  EXPECT_EQ(SaveMetricsFiles(&f, dir.File("inst.pfb").c_str(), 0x70000, -1), 0);
  EXPECT_FALSE(std::filesystem::exists(dir.File("inst.mmm")));
  FONTMETRICS afm;
  ASSERT_EQ(ReadAFM(&afm, dir.File("inst.afm").c_str()), 0);
  EXPECT_STREQ(afm.font_name.get(), "Multi_500_wt");
  int32 ia = -1;
  ASSERT_TRUE(FindGlyphMetrics(&afm, "A", &ia));
  // The instance's width is blended like its weight: 600 x 0.5 + 800 x 0.5 = 700.
  EXPECT_EQ(afm.glyphs[ia]->width, 700);
  const std::string inf = oracle::ReadFile(dir.File("inst.inf"));
  EXPECT_NE(inf.find("MSMenuName (Multi_500_wt)\r\n"), std::string::npos) << inf;

  // One master.
  EXPECT_EQ(SaveMetricsFiles(&f, dir.File("m1.pfb").c_str(), 0x60000, 1), 0);
  FONTMETRICS one;
  ASSERT_EQ(ReadAFM(&one, dir.File("m1.afm").c_str()), 0);
  ASSERT_TRUE(FindGlyphMetrics(&one, "A", &ia));
  // The width of master 1 unblended; master 0 would give 600 and the instance 700.
  EXPECT_EQ(one.glyphs[ia]->width, 800);
  EXPECT_EQ(SaveMetricsFiles(&f, dir.File("m2.pfb").c_str(), 0x60000, 2), -1);  // no such master

  // Loading without an MMM but with an AFM applies it to master 0.
  FONT g;
  g.axis->AddAxis("Weight");
  g.info.weight_vector.Init(2);
  GLYPH* ga = MakeGlyph("A", {}, 2, 600);
  Put(g, ga);
  Put(g, MakeGlyph("V", {}, 2, 600));
  oracle::WriteFile(
      dir.File("g.afm"),
      "StartFontMetrics 2.0\nXHeight 456\nStartCharMetrics 2\nC 65 ; WX 1 ; N A ;\n"
      "C 86 ; WX 1 ; N V ;\nEndCharMetrics\nStartKernPairs 1\nKPX A V -33\nEndKernPairs\n");
  ASSERT_EQ(LoadMetricsFiles(&g, dir.File("g.pfb").c_str(), -1), 0);
  // The pair is read although the file has no StartKernData line around its kerning section.
  EXPECT_EQ(Kern(g, 0, 1, 0), -33);
  // An AFM holds a single set of values, so master 1 gets no kerning from it.
  EXPECT_EQ(Kern(g, 0, 1, 1), 0);
  EXPECT_EQ(g.masterSet.masters[0].x_height, 456);
}

TEST_F(MetricsSet, ApplyingWidthsUnderTheFlags) {
  struct CASE {
    uint32 flags;
    double fraction;
    int fileWidth;
    int want;
  };
  // The font's width is 500, so a fraction of 0.1 allows a difference of 50. A file width of 540
  // is taken, 560 is not, and 450 is taken because the limit itself counts as close. With 5.0 cut
  // to 1 the limit is 500: 1000 is still taken and 1400 is not.
  const CASE cases[] = {
      {0, 0.1, 540, 500},  // nothing asked: nothing applied
      {kApplyWidthsAll, 0, 560, 560},
      {kApplyWidthsClose, 0.1, 540, 540},
      {kApplyWidthsClose, 0.1, 560, 500},
      {kApplyWidthsClose, 0.1, 450, 450},
      {kApplyWidthsClose, 5.0, 1400, 500},  // fractions above 1 count as 1
      {kApplyWidthsClose, 5.0, 1000, 1000},
      {kApplyWidthsSmaller, 0, 450, 450},
      {kApplyWidthsSmaller, 0, 550, 500},
      {kApplyWidthsLarger, 0, 550, 550},
      {kApplyWidthsLarger, 0, 450, 500},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(testing::Message() << c.flags << " " << c.fileWidth);
    FONT f;
    Put(f, MakeGlyph("A", {}, 1, 500));
    FONTMETRICS fm;
    Entry(fm, "A", c.fileWidth);
    // The result tells whether something was asked for, not whether a width changed: it is 1 even
    // where the width stays at 500.
    EXPECT_EQ(ApplyMetrics(&f, &fm, c.flags, c.fraction, 0), c.flags ? 1 : 0);
    EXPECT_EQ(f.GetGlyph(0)->metrics[0].x, c.want);
  }
  FONT f;
  EXPECT_EQ(ApplyMetrics(&f, nullptr, kApplyWidthsAll, 0, 0), 0);
}

TEST_F(MetricsSet, ApplyingScalesToTheFontAndPlacesTheSideBearing) {
  FONT f;
  f.info.upm = 2048;
  GLYPH* a = MakeGlyph("A", {}, 1, 1000);
  Square(a, 100, 0, 800);
  Put(f, a);
  Put(f, MakeGlyph("V", {}, 1, 1000));
  GLYPH* other = MakeGlyph("other", {}, 1, 300);
  Put(f, other);
  other->SetKerning(0, 44, 0, 0, 1);  // not in the file: goes with 0x10

  FONTMETRICS fm;
  // The font has 2048 units per em and the record 1000, so applied values are multiplied by 2.048
  // and rounded: 500 becomes 1024.
  GLYPHMETRICS* ea = Entry(fm, "A", 500);
  ea->bbox.Set(50, 0, 450, 400);
  Entry(fm, "V", 600);
  // An entry without a glyph in the font is skipped together with its pair. Its index is 2, which
  // the second pair of A refers to below.
  Entry(fm, "missing", 10)->SetKernPair(0, -5);
  ea->SetKernPair(1, -40);
  ea->SetKernPair(2, -7);  // right glyph not in the font
  fm.master.ascender = 700;
  fm.master.descender = -200;
  fm.master.x_height = 500;
  fm.master.cap_height = 650;
  fm.underline_position = -100;
  fm.ms_charset = 238;
  SetString(&fm.default_character, "V");
  ASSERT_EQ(
      ApplyMetrics(&f, &fm, kApplyWidthsAll | kApplyKerningReplace | kApplyDimensions, 0.1, 0), 1);
  EXPECT_EQ(a->metrics[0].x, 1024);
  EXPECT_EQ(f.GetGlyph(1)->metrics[0].x, 1229);  // 600 x 2.048 = 1228.8
  // The left side bearing is the file's, in font units: 50 x 2.048.
  VIEWXFORM view;
  // The square was drawn from x = 100, so the outline must have been shifted for its left edge to
  // be at 102 (50 x 2.048 = 102.4).
  SRECT box;
  a->GetMasterBounds(&view, &box, f.glyphs.get(), 0, 0);
  EXPECT_EQ(box.xmin, 102);
  EXPECT_EQ(Kern(f, 0, 1), -82);
  // A count, not just a value, shows that the pair with the missing right glyph was not stored:
  // only A V is there, at -40 x 2.048 = -81.92, rounded to -82.
  EXPECT_EQ(a->kernGlyphs.count, 1);
  EXPECT_EQ(other->kernGlyphs.count, 0);
  // Negative values round to the nearest too: -200 x 2.048 = -409.6 becomes -410, and the
  // underline position -100 becomes -205.
  EXPECT_EQ(f.masterSet.masters[0].ascender, 1434);
  EXPECT_EQ(f.masterSet.masters[0].descender, -410);
  EXPECT_EQ(f.masterSet.masters[0].x_height, 1024);
  EXPECT_EQ(f.masterSet.masters[0].cap_height, 1331);
  EXPECT_EQ(f.info.underline_position, -205);
  EXPECT_EQ(f.info.ms_charset, 238);
  EXPECT_STREQ(f.default_character.get(), "V");
  EXPECT_EQ(f.modified, 1);

  // Placeholders win over values.
  ASSERT_EQ(ApplyMetrics(&f, &fm, kApplyKerningAdd | kApplyKerningPlaceholder, 0, 0), 1);
  // The placeholder 32767 replaces the real value of -82 set by the call before.
  EXPECT_EQ(Kern(f, 0, 1), 32767);
  // Adding keeps pairs the file does not have.
  other->SetKerning(0, 44, 0, 0, 1);
  // The file's value overwrites the placeholder again, while the pair set just above on a glyph
  // absent from the file survives, since nothing is cleared without the replace flag.
  ASSERT_EQ(ApplyMetrics(&f, &fm, kApplyKerningAdd, 0, 0), 1);
  EXPECT_EQ(Kern(f, 0, 1), -82);
  EXPECT_EQ(Kern(f, 2, 0), 44);
}

TEST_F(MetricsSet, ApplyingNamesAndComparing) {
  FONT f;
  Put(f, MakeGlyph("A", {}, 1, 500));
  Put(f, MakeGlyph("B", {}, 1, 600));
  Put(f, MakeGlyph("C", {}, 1, 700));
  f.GetGlyph(0)->SetKerning(1, -10, 0, 0, 1);
  SetString(&f.info.font_name, "Old");
  FONTMETRICS fm;
  SetString(&fm.font_name, "New-Name");
  SetString(&fm.family_name, "New");
  fm.italic_angle = -11;
  fm.unique_id = 4000123;
  Entry(fm, "A", 550)->SetKernPair(1, -20);
  Entry(fm, "B", 600)->SetKernPair(2, -30);
  Entry(fm, "C", 650);
  Entry(fm, "D", 1)->SetKernPair(0, 5);
  ASSERT_EQ(ApplyMetrics(&f, &fm, kApplyNames, 0, 0), 1);
  EXPECT_STREQ(f.info.font_name.get(), "New-Name");
  EXPECT_STREQ(f.info.family_name.get(), "New");
  EXPECT_EQ(f.info.italic_angle, -11);
  EXPECT_EQ(f.info.unique_id, 4000123);
  // The file has 550 here; applying names alone must not touch widths.
  EXPECT_EQ(f.GetGlyph(0)->metrics[0].x, 500);

  METRICSSTATS s;
  // A leftover value, to show that CompareWithFont starts its counts afresh instead of adding to
  // them.
  s.total = 99;
  // A, B and C match and D has no glyph in the font. A is wider in the file by 50, C narrower by
  // 50 and B equal, so the signed average is 0.
  CompareWithFont(&fm, &f, 0, &s);
  EXPECT_EQ(s.total, 4);
  EXPECT_EQ(s.matched, 3);
  EXPECT_EQ(s.wider, 1);
  EXPECT_EQ(s.narrower, 1);
  EXPECT_EQ(s.equal, 1);
  EXPECT_EQ(s.averageDifference, 0);
  // Compatibility uses absolute differences: 50 + 0 + 50 = 100, set against the matched widths,
  // 500 + 600 + 700 = 1800.
  EXPECT_NEAR(s.compatibility, 1.0 - 100.0 / 1800.0, 1e-9);
  // The pairs A B and B C have both glyphs in the font; D A does not count. Only B C is new,
  // because the font already kerns A with B, whatever the value.
  EXPECT_EQ(s.knownPairs, 2);
  EXPECT_EQ(s.newPairs, 1);
}

namespace {

// A two-master font of the record's glyphs in reverse order, with pairs of
// its own on both masters and on master 0 alone, so that applying to
// master 1 changes, keeps, removes and adds pairs.
std::unique_ptr<FONT> KernedFont(const FONTMETRICS& fm) {
  auto f = std::make_unique<FONT>();
  f->axis->AddAxis("Weight");
  f->info.upm = 100;  // values under 5 in the file become 0 and remove pairs
  // Adding from the last entry to the first makes glyph indexes differ from entry indexes, so code
  // that confuses the two gives wrong pairs. Entries without a name get no glyph.
  for (int32 i = fm.GlyphCount() - 1; i >= 0; --i)
    if (fm.glyphs[i]->name) Put(*f, MakeGlyph(fm.glyphs[i]->name.get(), {}, 2, 500));
  const int32 n = f->GlyphCount();
  for (int32 g = 0; g < n; ++g) {
    GLYPH* glyph = f->GetGlyph(g);
    // j takes the values 1, 4, 7 up to 40, so a glyph is given at most 14 pairs, and j % 2
    // alternates between 1 and 0. For n = 100, g = 2 and j = 4 the right glyph is (14 + 52) % 100
    // = 66.
    for (int32 j = 1; j <= 40 && j < n; j += 3) {
      const int32 right = (g * 7 + j * 13) % n;
      glyph->SetKerning(right, 10 + j, 0, j % 2, 0);
    }
  }
  return f;
}

// What applying the record's pairs to master 1 gives when each pair is set
// on its own, in the file's order.
void ApplyKerningOneByOne(FONT& f, const FONTMETRICS& fm, uint32 flags) {
  const double r = f.info.upm / 1000.0;
  std::map<std::string, int32> glyphByName;
  // Walking backwards lets the lowest index overwrite the others, so the first glyph wins where
  // names repeat.
  for (int32 g = f.GlyphCount() - 1; g >= 0; --g) glyphByName[f.GetGlyph(g)->GetName()] = g;
  std::vector<int32> glyphOfEntry(size_t(fm.GlyphCount()), -1);
  for (int32 e = 0; e < fm.GlyphCount(); ++e) {
    const char* name = fm.glyphs[e]->name.get();
    auto it = name ? glyphByName.find(name) : glyphByName.end();
    if (it != glyphByName.end()) glyphOfEntry[size_t(e)] = it->second;
  }
  std::vector<int32> entryOfGlyph(size_t(f.GlyphCount()), -1);
  // Backwards again: when several entries lead to the same glyph, the first one in the file
  // supplies its kerning.
  for (int32 e = fm.GlyphCount() - 1; e >= 0; --e)
    if (glyphOfEntry[size_t(e)] >= 0) entryOfGlyph[size_t(glyphOfEntry[size_t(e)])] = e;
  for (int32 g = 0; g < f.GlyphCount(); ++g) {
    GLYPH* glyph = f.GetGlyph(g);
    // Must come before the skip below, because replacing also clears master 1 on glyphs that the
    // file does not mention.
    if (flags & kApplyKerningReplace) glyph->ClearMasterKerning(1);
    if (entryOfGlyph[size_t(g)] < 0) continue;
    const GLYPHMETRICS* entry = fm.glyphs[entryOfGlyph[size_t(g)]].get();
    for (int32 p = 0; p < entry->kerning.count; ++p) {
      // A pair holds the index of an entry in the record, which has to be translated to a glyph
      // index of the font.
      const int32 right = glyphOfEntry[size_t(entry->kerning.items[p].glyph)];
      if (right < 0) continue;
      const int32 v = RoundInt(entry->kerning.items[p].value * r);
      // Kerning values are stored in 16 bits, so larger results are cut to that range. Where the
      // file repeats a pair, the later value stays.
      glyph->SetKerning(right, std::clamp(v, -32768, 32767), 1, 0, 1);
    }
  }
}

// Every glyph's pairs in their order with both masters' values.
std::vector<std::vector<std::array<int32, 3>>> PairLists(const FONT& f) {
  // Unlike FontKerning this keeps the order and zero values, so equal results mean that pairs were
  // also added and removed in equivalent positions. It reads two values per row and therefore
  // needs a font with two masters.
  std::vector<std::vector<std::array<int32, 3>>> all;
  for (int32 g = 0; g < f.GlyphCount(); ++g) {
    const GLYPH* glyph = f.GetGlyph(g);
    std::vector<std::array<int32, 3>> list;
    for (int32 p = 0; p < glyph->kernGlyphs.count; ++p) {
      const int16* row = glyph->kernValues->items + size_t(p) * glyph->kernValues->width;
      list.push_back({glyph->kernGlyphs.items[p], row[0], row[1]});
    }
    all.push_back(list);
  }
  return all;
}

}  // namespace

TEST_F(MetricsSet, ApplyingKerningEndsAsSettingEachPairInTurn) {
  const std::string files[] = {
      sysfiles::kNimbusSansAfm,
      std::string(KORVANE_TEST_DATA) + "/postscript/hostile/kern_many.afm"};
  for (const std::string& path : files) {
    SCOPED_TRACE(path);
    FONTMETRICS fm;
    ASSERT_EQ(ReadAFM(&fm, path.c_str()), 0);
    // Makes sure the file really carries kerning, so that the comparison below has something to
    // test.
    int64 pairs = 0;
    for (int32 e = 0; e < fm.GlyphCount(); ++e) pairs += fm.glyphs[e]->kerning.count;
    ASSERT_GT(pairs, 1000);
    // The hostile file once: its pair-by-pair reference is the slow road.
    const bool hostile = fm.GlyphCount() > 10000;
    for (uint32 flags : {uint32(kApplyKerningAdd), uint32(kApplyKerningReplace)}) {
      if (hostile && flags == kApplyKerningReplace) continue;
      // Both fonts are built the same way from the record, so a difference afterwards comes from
      // how the pairs were applied.
      std::unique_ptr<FONT> batch = KernedFont(fm), single = KernedFont(fm);
      ASSERT_EQ(batch->Masters(), 2);
      ASSERT_EQ(ApplyMetrics(batch.get(), &fm, flags, 0, 1), 1);
      ApplyKerningOneByOne(*single, fm, flags);
      const auto expected = PairLists(*single);
      EXPECT_TRUE(PairLists(*batch) == expected) << "flags " << flags;
      // The file's pairs did reach the font.
      EXPECT_NE(PairLists(*KernedFont(fm)), expected);
    }
  }
}
