// The fontio program over many installed fonts of every kind: each is
// opened through the by-type entry and generated as TrueType, which
// ots-sanitize, FreeType and fontTools must accept, and as Type 1, which
// FreeType must accept and where t1lint finds nothing the source does not
// already have; the native file it saves opens again and generates the same
// TrueType font.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fontfile_support.h"
#include "fontio_lint.h"
#include "tests/support/envvar.h"
#include "tests/support/system_files.h"

namespace {

using namespace fontfiletest;

const std::string kFontio = std::string(KORVANE_BUILD_DIR) + "/tests/fontio";

int Fontio(const std::string& in, const std::string& out, int member = -1) {
  std::vector<std::string> argv{kFontio, in, out};
  if (member >= 0) argv.push_back(std::to_string(member));
  return oracle::Run(argv).status;
}

// fontTools' glyph count and number of mapped characters.
std::pair<long, long> FontToolsCounts(const std::string& path) {
  oracle::RESULT r = oracle::Python(
      "import sys\nfrom fontTools.ttLib import TTFont\nf=TTFont(sys.argv[1])\n"
      "print(len(f.getGlyphOrder()), len(f.getBestCmap() or {}))\n",
      {path});
  std::istringstream in(r.out);
  long g = -1, m = -1;
  in >> g >> m;
  return {g, m};
}

// The source comparison: a fault the source has is not counted against the
// output, one the output adds is. The faulty font is a URW font with its
// BlueScale raised until t1lint finds the zones too large.
TEST(FontioFonts, LintComplaintsCountOnlyWhatTheSourceLacks) {
  oracle::TEMPDIR dir;
  ASSERT_TRUE(dir.ok());
  const std::string good = sysfiles::Urw("NimbusRoman-Regular", sysfiles::URW::kPfb);
  oracle::RESULT text = oracle::Run({sysfiles::kT1Disasm, good});
  ASSERT_EQ(text.status, 0);
  const size_t at = text.out.find("/BlueScale ");
  ASSERT_NE(at, std::string::npos);
  text.out.replace(at, text.out.find(" def", at) - at, "/BlueScale 0.5");
  const std::string txt = dir.File("bad.txt"), bad = dir.File("bad.pfb");
  std::ofstream(txt) << text.out;
  ASSERT_EQ(oracle::Run({sysfiles::kT1Asm, "-b", txt, bad}).status, 0);

  const std::vector<std::string> added = NewComplaints(good, bad);
  EXPECT_TRUE(
      std::find(added.begin(), added.end(),
                "BlueValues zone # too large in relation to BlueScale (size #, max # [#.#])") !=
      added.end())
      << testing::PrintToString(added);
  EXPECT_TRUE(NewComplaints(bad, bad).empty());
  EXPECT_TRUE(NewComplaints(good, good).empty());
  // Glyph complaints are keyed by the glyph, without the command number.
  const std::set<std::string> nimbus = LintComplaints(sysfiles::kNimbusSansPfb);
  EXPECT_EQ(nimbus.count("'omega': command #: has both 'vstem' and 'vstem#'"), 1u)
      << testing::PrintToString(nimbus);
  // An OpenType source's complaints come through tx's Type 1 conversion:
  // Biolinum Keyboard's zones overlap in the font itself.
  const std::string keyboard = sysfiles::Libertine().front();
  ASSERT_EQ(fs::path(keyboard).filename(), "LinBiolinum_K.otf");
  const std::set<std::string> biolinum = SourceComplaints(keyboard);
  EXPECT_EQ(biolinum.count("BlueValues zone # and BlueValues zone # overlap"), 1u)
      << testing::PrintToString(biolinum);
}

TEST(FontioFonts, GeneratesTrueTypeFromManyFonts) {
  ASSERT_TRUE(fs::exists(kFontio)) << kFontio;
  oracle::TEMPDIR dir;
  ASSERT_TRUE(dir.ok());
  // Named files of every kind: Type 1 and CFF OpenType of each URW family,
  // OpenType of Libertine, TrueType of Liberation, FreeFont, DejaVu, Noto.
  std::vector<std::string> inputs;
  for (const char* name : {"C059-BdIta", "C059-Roman", "NimbusMonoPS-Italic",
                           "NimbusRoman-BoldItalic", "NimbusSans-BoldItalic",
                           "NimbusSansNarrow-Bold", "P052-Bold", "P052-Roman", "URWBookman-Light",
                           "URWGothic-BookOblique"})
    inputs.push_back(sysfiles::Urw(name, sysfiles::URW::kPfb));
  for (const char* name : {"C059-BdIta", "NimbusMonoPS-Bold", "NimbusRoman-Italic",
                           "NimbusSansNarrow-Bold", "P052-Italic", "URWBookman-LightItalic"})
    inputs.push_back(sysfiles::Urw(name, sysfiles::URW::kOtf));
  for (const char* path : {"/usr/share/fonts/opentype/linux-libertine/LinBiolinum_K.otf",
                           "/usr/share/fonts/opentype/linux-libertine/LinLibertine_M.otf",
                           "/usr/share/fonts/truetype/liberation2/LiberationMono-Bold.ttf",
                           "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf",
                           "/usr/share/fonts/truetype/liberation2/LiberationSans-Italic.ttf",
                           "/usr/share/fonts/truetype/liberation2/LiberationSerif-BoldItalic.ttf",
                           "/usr/share/fonts/truetype/freefont/FreeMono.ttf",
                           "/usr/share/fonts/truetype/freefont/FreeSans.ttf",
                           "/usr/share/fonts/truetype/freefont/FreeSerif.ttf",
                           "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                           "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf",
                           "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"})
    inputs.push_back(path);
  inputs.push_back(sysfiles::kNotoMono);
  // A PFA made by t1ascii, and a PFB beside its AFM.
  const std::string pfa = dir.File("NimbusRoman-Italic.pfa");
  ASSERT_EQ(oracle::Run(
                {sysfiles::kT1Ascii, sysfiles::Urw("NimbusRoman-Italic", sysfiles::URW::kPfb), pfa})
                .status,
            0);
  inputs.push_back(pfa);
  ASSERT_GE(inputs.size(), 25u);

  // One clock for every conversion, so the dates the source's import and
  // the generation stamp are the same in the two TrueType files compared.
  ENVVAR clock("FONTIO_CLOCK", "1900000000");
  int n = 0;
  for (const std::string& in : inputs) {
    SCOPED_TRACE(in);
    ASSERT_TRUE(fs::exists(in));
    const std::string base = dir.File("f" + std::to_string(n++));
    const std::string ttf = base + ".ttf";
    const long inGlyphs = FreeTypeGlyphs(in);
    ASSERT_GT(inGlyphs, 0);
    if (inGlyphs >= 6400) {
      // More glyphs than the output takes: refused, nothing written.
      EXPECT_EQ(Fontio(in, ttf), 3);
      EXPECT_FALSE(fs::exists(ttf));
      continue;
    }
    ASSERT_EQ(Fontio(in, ttf), 0);
    EXPECT_EQ(OtsSanitize(ttf), 0);
    const long ft = FreeTypeGlyphs(ttf);
    const auto counts = FontToolsCounts(ttf);
    EXPECT_GT(ft, 0);
    EXPECT_EQ(counts.first, ft);
    EXPECT_GT(counts.second, 0) << "no character map";
    // Every glyph of the source is there (FreeType's count of the input;
    // the builder may add the glyphs TrueType wants first).
    EXPECT_GE(ft, inGlyphs);

    // Type 1: t1lint finds no fault the source does not have, and FreeType
    // loads every glyph.
    const std::string pfb = base + ".pfb";
    ASSERT_EQ(Fontio(in, pfb), 0);
    for (const std::string& c : NewComplaints(in, pfb)) ADD_FAILURE() << "t1lint: " << c;
    EXPECT_GE(FreeTypeGlyphs(pfb), inGlyphs - 1);  // a TrueType .null may go
    fs::remove(pfb);

    // Through the native file: the same TrueType font comes out.
    const std::string qgf = base + ".qgf";
    const std::string again = base + "-again.ttf";
    ASSERT_EQ(Fontio(in, qgf), 0);
    ASSERT_EQ(Fontio(qgf, again), 0);
    EXPECT_EQ(OtsSanitize(again), 0);
    EXPECT_EQ(FreeTypeGlyphs(again), ft);
    EXPECT_EQ(FontToolsCounts(again), counts);
    // Table by table through fontTools, as the round-trip tests compare,
    // apart from what the native file does not hold. A CFF font brings no
    // horizontal TrueType stems, which the native file completes from its
    // stem snaps when it is read: the hinting generated from the two
    // differs, the rest does not.
    const bool cff = fs::path(in).extension() == ".otf";
    std::vector<std::string> compare = {
        sysfiles::kPython, std::string(KORVANE_SOURCE_DIR) + "/tests/formats/truetype/ttx_compare.py",
        "--through-native"};
    if (cff) compare.push_back("--without-hinting");
    compare.push_back(ttf);
    compare.push_back(again);
    const oracle::RESULT same = oracle::Run(compare);
    EXPECT_EQ(same.status, 0) << same.out;
    fs::remove(qgf);
    fs::remove(again);
  }
}

// A CID-keyed CJK font (a part of Noto Sans CJK, which is too big to
// generate whole) keeps its own .notdef, its advance and its glyph order
// through generation; the TrueType file adds its .null and CR behind it.
TEST(FontioFonts, CidKeyedCjkKeepsNotdefAndTheSpace) {
  oracle::TEMPDIR dir;
  ASSERT_TRUE(dir.ok());
  const std::string part = dir.File("cjk.otf");
  oracle::RESULT made = oracle::Python(
      "import sys\nfrom fontTools.ttLib import TTFont\nfrom fontTools import subset\n"
      "f = TTFont(sys.argv[1], fontNumber=0)\n"
      "o = subset.Options(); o.notdef_outline = True; o.glyph_names = True; o.name_IDs = ['*']\n"
      "o.layout_features = []; o.desubroutinize = True\n"
      "s = subset.Subsetter(o); s.populate(glyphs=f.getGlyphOrder()[:400]); s.subset(f)\n"
      "assert hasattr(f['CFF '].cff.topDictIndex[0], 'ROS')\nf.save(sys.argv[2])\n",
      {sysfiles::kNotoSansCjk, part});
  ASSERT_EQ(made.status, 0) << made.out;
  const char* check =
      "import sys\nfrom fontTools.ttLib import TTFont\n"
      "a, b = TTFont(sys.argv[1]), TTFont(sys.argv[2])\n"
      "ga, gb = a.getGlyphOrder(), b.getGlyphOrder()\n"
      "sa, sb = a.getBestCmap()[32], b.getBestCmap()[32]\n"
      "print(gb[0], b['hmtx'][gb[0]][0] == a['hmtx']['.notdef'][0], len(gb) - len(ga), gb.index(sb),\n"
      "      b['hmtx'][sb][0] == a['hmtx'][sa][0])\n";
  struct Case {
    const char* file;
    const char* want;  // name of glyph 0, its advance kept, glyphs added, index of space, its advance kept
  } cases[] = {{"cjk_out.otf", ".notdef True 0 1 True"}, {"cjk_out.ttf", ".notdef True 2 3 True"}};
  for (const Case& c : cases) {
    const std::string out = dir.File(c.file);
    ASSERT_EQ(Fontio(part, out), 0) << c.file;
    oracle::RESULT r = oracle::Python(check, {part, out});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, std::string(c.want) + "\n") << c.file;
  }
}

TEST(FontioFonts, CollectionMembersAndRefusals) {
  oracle::TEMPDIR dir;
  ASSERT_TRUE(dir.ok());
  // A collection of two members: each is reached by its number.
  const std::string ttc = dir.File("pair.ttc");
  ASSERT_EQ(oracle::Python("import sys\nfrom fontTools.ttLib import TTFont\n"
                           "from fontTools.ttLib.ttCollection import TTCollection\n"
                           "c=TTCollection(); c.fonts=[TTFont(sys.argv[1]), TTFont(sys.argv[2])]\n"
                           "c.save(sys.argv[3])\n",
                           {kTTF, kTTF2, ttc})
                .status,
            0);
  for (int member : {0, 1}) {
    const std::string out = dir.File("m" + std::to_string(member) + ".ttf");
    ASSERT_EQ(Fontio(ttc, out, member), 0);
    EXPECT_EQ(OtsSanitize(out), 0);
    std::string family;
    EXPECT_GT(FreeTypeGlyphs(out, &family), 0);
    EXPECT_EQ(family, member == 0 ? "Liberation Sans" : "Liberation Serif");
  }
  EXPECT_EQ(Fontio(ttc, dir.File("m2.ttf"), 2), 2);
  // A font of more glyphs than TrueType output takes is refused; nothing
  // is written.
  EXPECT_EQ(Fontio(sysfiles::kWqyZenHei, dir.File("big.ttf"), 0), 3);
  EXPECT_FALSE(fs::exists(dir.File("big.ttf")));
  // The older native form converts too.
  const std::string fromQga = dir.File("qga.ttf");
  ASSERT_EQ(Fontio(std::string(KORVANE_TEST_DATA) + "/qga/sample.qga", fromQga), 0);
  EXPECT_EQ(OtsSanitize(fromQga), 0);
  EXPECT_GE(FreeTypeGlyphs(fromQga), 7);
  // Bad command lines and unknown types.
  EXPECT_EQ(oracle::Run({kFontio, kTTF}).status, 1);
  EXPECT_EQ(Fontio(ttc, dir.File("x.ttf")), 0);  // member 0 when none is named
  EXPECT_EQ(oracle::Run({kFontio, ttc, dir.File("y.ttf"), "x"}).status, 1);
  EXPECT_EQ(Fontio(dir.File("none.xyz"), dir.File("z.ttf")), 2);
  EXPECT_EQ(Fontio(kTTF, dir.File("z.qga")), 3);
}

}  // namespace
