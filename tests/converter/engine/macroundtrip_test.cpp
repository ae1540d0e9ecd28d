// Fonts converted from the PC to the Mac and back, on the direct road and
// on the font model: the DejaVu Sans and Liberation Serif styles through
// Mac suitcases back to ".ttf" files that keep their names, every
// character's advance width, 'kern' pairs and outline (fontTools), and
// that ots-sanitize accepts; the Nimbus Sans PFB files through a suitcase
// and printer font files back to PFB files that keep their names, widths
// (t1disasm, the AFM files), kerning between Mac Roman glyphs (fontTools'
// afmLib) and outlines, which t1lint accepts.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "converter/engine/convertloop.h"
#include "converter/engine/convertrun.h"
#include "converter/engine/fonttrees.h"
#include "converter/formats/codepages.h"
#include "converter/formats/strike.h"
#include "tests/converter/engine/convert_test_util.h"
#include "tests/converter/engine/engine_test_util.h"
#include "tests/converter/formats/fond_oracle.h"
#include "tests/converter/formats/mactest_util.h"
#include "tests/formats/postscript/oracle_run.h"
#include "tests/support/system_files.h"

using namespace cvt;

namespace {

// One Convert of the files into a folder of its own; the files written.
std::vector<std::string> ConvertAll(const std::vector<std::string>& files,
                                    const std::string& out) {
  CONVERTER_TREES trees(&g_converterSettings);
  converttest::SCRIPTED_ASK ask;
  trees.SetAsk(&ask);
  for (const std::string& f : files) EXPECT_TRUE(trees.AddFile(f)) << f;
  CONVERT_RUN run(&trees, nullptr, &ask);
  mkdir(out.c_str(), 0700);
  RunConvert(run, out);
  for (const CONVERT_FAILURE& f : run.failures) ADD_FAILURE() << f.source << ": " << f.reason;
  EXPECT_TRUE(trees.converted);
  std::vector<std::string> written;
  for (const std::string& f : mactest::FilesIn(out)) written.push_back(out + "/" + f);
  std::sort(written.begin(), written.end());
  return written;
}

struct SETUP {
  enginetest::SETTINGS_KEEP keep;
  oracle::TEMPDIR dir;
  SETUP() {
    enginetest::LoadAll();
    fondtest::LoadConverterData();
    g_converterSettings.PCCodepageIndex = FindCodepage(g_converterSettings.PCCodepage);
    g_converterSettings.MacCodepageIndex = FindCodepage(g_converterSettings.MacCodepage);
    g_atmPresent = false;
  }
};

// Arguments: tolerance, the last character compared, then pairs of
// returned and source font. One line per pair: "ok" or what differs.
const char* kTrueTypeCheck =
    "import sys\n"
    "from fontTools.ttLib import TTFont\n"
    "from fontTools.pens.recordingPen import DecomposingRecordingPen\n"
    "tol = int(sys.argv[1]); last = int(sys.argv[2]); a = sys.argv[3:]\n"
    "def kern(f):\n"
    "    out = {}\n"
    "    if 'kern' not in f: return out\n"
    "    rev = {}\n"
    "    for u, g in f.getBestCmap().items(): rev.setdefault(g, u)\n"
    "    for t in f['kern'].kernTables:\n"
    "        for (l, r), v in t.kernTable.items():\n"
    "            if l in rev and r in rev: out[(rev[l], rev[r])] = v\n"
    "    return out\n"
    "def outline(gs, g):\n"
    "    p = DecomposingRecordingPen(gs); gs[g].draw(p)\n"
    "    return [(op, [c for pt in args if pt is not None for c in pt]) for op, args in p.value]\n"
    "for got, src in zip(a[0::2], a[1::2]):\n"
    "    f = TTFont(got); s = TTFont(src); bad = []\n"
    "    for i in (1, 4, 6):\n"
    "        if f['name'].getName(i, 3, 1, 0x409) is None or str(f['name'].getName(i, 3, 1, 0x409)) != str(s['name'].getName(i, 3, 1, 0x409)): bad.append('name %d' % i)\n"
    "    fc = f.getBestCmap(); sc = s.getBestCmap(); fg = f.getGlyphSet(); sg = s.getGlyphSet()\n"
    "    for u, g in sc.items():\n"
    "        if u > last: continue\n"
    "        if u not in fc: bad.append('missing U+%04X' % u); continue\n"
    "        if f['hmtx'][fc[u]][0] != s['hmtx'][g][0]: bad.append('width U+%04X' % u)\n"
    "        o1 = outline(fg, fc[u]); o2 = outline(sg, g)\n"
    "        if len(o1) != len(o2) or any(x[0] != y[0] or len(x[1]) != len(y[1]) or any(abs(p - q) > tol for p, q in zip(x[1], y[1])) for x, y in zip(o1, o2)): bad.append('outline U+%04X' % u)\n"
    "    fk = kern(f); sk = kern(s)\n"
    "    for k, v in sk.items():\n"
    "        if fk.get(k) != v: bad.append('kern U+%04X U+%04X' % k)\n"
    "    print('ok' if not bad else '%d: %s' % (len(bad), ' '.join(bad[:8])))\n";

}  // namespace

TEST(MacRoundTrip, TrueTypeToTheMacAndBack) {
  std::vector<std::string> sources = sysfiles::DejaVuSansStyles();
  for (const std::string& f : sysfiles::Liberation2())
    if (f.find("LiberationSerif") != std::string::npos) sources.push_back(f);
  for (const bool direct : {true, false}) {
    SCOPED_TRACE(direct ? "direct" : "model");
    SETUP s;
    g_converterSettings.PreferPlmforTT = direct ? 1 : 0;
    const std::vector<std::string> suitcases = ConvertAll(sources, s.dir.File("mac"));
    ASSERT_EQ(suitcases.size(), 2u);
    const std::vector<std::string> back = ConvertAll(suitcases, s.dir.File("pc"));
    ASSERT_EQ(back.size(), 8u);
    // Each returned file by its source's PostScript name (fontTools);
    // every character, the planes above the BMP included.
    std::vector<std::string> args = {direct ? "0" : "1", "1114111"};
    for (const std::string& src : sources) {
      const oracle::RESULT ps = oracle::Python(
          "import sys\nfrom fontTools.ttLib import TTFont\n"
          "w = str(TTFont(sys.argv[1])['name'].getName(6, 3, 1, 0x409))\n"
          "for p in sys.argv[2:]:\n"
          "    if str(TTFont(p)['name'].getName(6, 3, 1, 0x409)) == w: print(p)\n",
          [&] {
            std::vector<std::string> v = {src};
            v.insert(v.end(), back.begin(), back.end());
            return v;
          }());
      ASSERT_EQ(ps.status, 0);
      const std::string got = ps.out.substr(0, ps.out.find('\n'));
      ASSERT_FALSE(got.empty()) << src;
      args.push_back(got);
      args.push_back(src);
      const oracle::RESULT ots = oracle::Run({sysfiles::kOtsSanitize, got, s.dir.File("ots.ttf")});
      EXPECT_EQ(ots.status, 0) << got << ots.out;
    }
    const oracle::RESULT r = oracle::Python(kTrueTypeCheck, args);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "ok\nok\nok\nok\nok\nok\nok\nok\n");
  }
}

namespace {

const char* const kNimbus[] = {"NimbusSans-Regular", "NimbusSans-Bold", "NimbusSans-Italic",
                               "NimbusSans-BoldItalic"};

}  // namespace

TEST(MacRoundTrip, Type1ToTheMacAndBack) {
  for (const bool direct : {true, false}) {
    SCOPED_TRACE(direct ? "direct" : "model");
    SETUP s;
    g_converterSettings.PreferPlmforT1 = direct ? 1 : 0;
    const std::string in = s.dir.File("in");
    mkdir(in.c_str(), 0700);
    std::vector<std::string> pfbs;
    for (const char* n : kNimbus) {
      pfbs.push_back(in + "/" + n + ".pfb");
      mactest::WriteAll(pfbs.back(), mactest::ReadAll(sysfiles::Urw(n, sysfiles::URW::kPfb)));
      mactest::WriteAll(in + "/" + n + ".afm",
                        mactest::ReadAll(sysfiles::Urw(n, sysfiles::URW::kAfm)));
    }
    const std::vector<std::string> mac = ConvertAll(pfbs, s.dir.File("mac"));
    ASSERT_EQ(mac.size(), 5u);
    const std::vector<std::string> back = ConvertAll(mac, s.dir.File("pc"));
    std::vector<std::string> args = {direct ? "direct" : "model", "-", "macroman"};
    for (const std::string& n : kNimbus) {
      std::string found;
      for (const std::string& f : back) {
        if (f.size() < 4 || (f.substr(f.size() - 4) != ".pfb" && f.substr(f.size() - 4) != ".PFB"))
          continue;
        const oracle::RESULT d = oracle::Run({sysfiles::kT1Disasm, f});
        if (d.out.find("/FontName /" + n + " ") != std::string::npos) found = f;
      }
      ASSERT_FALSE(found.empty()) << n << " " << testing::PrintToString(back);
      args.insert(args.end(), {in + "/" + n + ".pfb", in + "/" + n + ".afm", found});
      // t1lint accepts the returned font; the direct road passes the
      // source's charstrings on, with the remarks t1lint has on them.
      auto lint = [](const std::string& path) {
        std::string text = oracle::Run({sysfiles::kT1Lint, path}).out;
        for (size_t at; (at = text.find(path)) != std::string::npos;) text.erase(at, path.size());
        return text;
      };
      if (direct) {
        EXPECT_EQ(lint(found), lint(in + "/" + n + ".pfb")) << found;
      } else {
        const oracle::RESULT written = oracle::Run({sysfiles::kT1Lint, found});
        EXPECT_EQ(written.status, 0) << found << written.out;
      }
    }
    const oracle::RESULT r = oracle::Python(converttest::kType1FamilyCheck, args);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("bad 0 []"), std::string::npos) << r.out;
  }
}
