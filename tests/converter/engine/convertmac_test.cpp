// The Mac driver of a conversion and the Convert loop, on real fonts: the
// DejaVu Sans styles into one suitcase (read by the test's own resource and
// 'FOND' parsers, each 'sfnt' by fontTools), the URW Nimbus Sans PFB files
// into a suitcase and printer font files (t1unmac and t1disasm), BinHex
// output (macutils' hexbin), the bitmap sizes, fontClass and custom family
// metrics, and the mends: a cancel that keeps a complete family, strike
// associations that always name a stored resource, a damaged source that is
// reported. The loop: an empty tree, "Same as &original", the failure report.
#include "converter/engine/convertmac.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "converter/app/settings.h"
#include "converter/engine/convertloop.h"
#include "converter/engine/convertrun.h"
#include "converter/engine/fontitems.h"
#include "converter/engine/fonttrees.h"
#include "converter/formats/codepages.h"
#include "converter/formats/macfontfile.h"
#include "converter/formats/resourcefork.h"
#include "converter/formats/strike.h"
#include "converter/formats/tempfiles.h"
#include "tests/converter/engine/convert_test_util.h"
#include "tests/converter/engine/engine_test_util.h"
#include "tests/converter/formats/fond_oracle.h"
#include "tests/converter/formats/mactest_util.h"
#include "tests/converter/formats/t1test_util.h"
#include "tests/formats/postscript/oracle_run.h"
#include "tests/support/system_files.h"

using namespace cvt;
using converttest::LOG_CAPTURE;
using converttest::RECORDING_PROGRESS;
using converttest::SCRIPTED_ASK;

namespace {

const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/";
const char* const kDejaVuStyles[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf",
                                     "DejaVuSans-Oblique.ttf", "DejaVuSans-BoldOblique.ttf"};
const char* const kNimbus[] = {"NimbusSans-Regular", "NimbusSans-Bold", "NimbusSans-Italic",
                               "NimbusSans-BoldItalic"};

// A resource fork read by the published layout (the test's own reader).
struct RESOURCE {
  std::string name;
  std::vector<uint8_t> data;
};
using FORK_MAP = std::map<std::pair<std::string, int>, RESOURCE>;

FORK_MAP ParseFork(const std::vector<uint8_t>& f) {
  FORK_MAP out;
  if (f.size() < 16) return out;
  const uint32_t dataStart = fondtest::Be32(f, 0), mapStart = fondtest::Be32(f, 4);
  const size_t typeList = mapStart + fondtest::Be16(f, mapStart + 24);
  const size_t nameList = mapStart + fondtest::Be16(f, mapStart + 26);
  const int types = int16_t(fondtest::Be16(f, typeList)) + 1;
  for (int t = 0; t < types; ++t) {
    const size_t e = typeList + 2 + 8 * size_t(t);
    const std::string type(reinterpret_cast<const char*>(&f.at(e)), 4);
    const int count = fondtest::Be16(f, e + 4) + 1;
    const size_t refs = typeList + fondtest::Be16(f, e + 6);
    for (int r = 0; r < count; ++r) {
      const size_t ref = refs + 12 * size_t(r);
      const int id = int16_t(fondtest::Be16(f, ref));
      const uint16_t nameOffset = fondtest::Be16(f, ref + 2);
      const uint32_t dataOffset = fondtest::Be32(f, ref + 4) & 0xFFFFFF;
      RESOURCE res;
      if (nameOffset != 0xFFFF) {
        const size_t n = nameList + nameOffset;
        res.name.assign(reinterpret_cast<const char*>(&f.at(n + 1)), f.at(n));
      }
      const size_t d = dataStart + dataOffset;
      const uint32_t length = fondtest::Be32(f, d);
      res.data.assign(f.begin() + ptrdiff_t(d + 4), f.begin() + ptrdiff_t(d + 4 + length));
      out[{type, id}] = std::move(res);
    }
  }
  return out;
}

FORK_MAP ReadSuitcase(const std::string& path, mactest::MACBIN* header = nullptr) {
  const mactest::MACBIN m = mactest::ParseMacBinary(mactest::ReadAll(path));
  EXPECT_TRUE(m.ok) << path;
  if (header) *header = m;
  return ParseFork(m.rsrc);
}

std::vector<std::pair<int, RESOURCE>> OfType(const FORK_MAP& fork, const std::string& type) {
  std::vector<std::pair<int, RESOURCE>> out;
  for (const auto& [key, res] : fork)
    if (key.first == type) out.emplace_back(key.second, res);
  return out;
}

std::string Assocs(const fondtest::FOND& f) {
  std::string s;
  for (const fondtest::ASSOC& a : f.assoc)
    s += "(" + std::to_string(a.size) + "," + std::to_string(a.style) + "," +
         std::to_string(a.id) + ")";
  return s;
}

// The trees, the run and a scratch folder of one test.
struct CONVERSION {
  enginetest::SETTINGS_KEEP keep;
  oracle::TEMPDIR dir;
  CONVERTER_TREES trees{&g_converterSettings};
  SCRIPTED_ASK ask;
  RECORDING_PROGRESS progress;
  CONVERT_RUN run{&trees, &progress, &ask};
  std::string out;

  CONVERSION() {
    enginetest::LoadAll();
    fondtest::LoadConverterData();
    // The tables load once; the settings kept by the last test lost their
    // indexes.
    g_converterSettings.PCCodepageIndex = FindCodepage(g_converterSettings.PCCodepage);
    g_converterSettings.MacCodepageIndex = FindCodepage(g_converterSettings.MacCodepage);
    trees.SetAsk(&ask);
    uint32 seed = 7;
    trees.SetRandom([seed]() mutable {
      seed = seed * 1103515245u + 12345u;
      return static_cast<int32>((seed >> 16) & 0x7FFF);
    });
    out = dir.File("out") + "/";
    mkdir(out.c_str(), 0700);
    g_atmPresent = false;
  }
  ~CONVERSION() { g_atmPresent = false; }
  std::string Copy(const std::string& from, const std::string& name) const {
    mactest::WriteAll(dir.File(name), mactest::ReadAll(from));
    return dir.File(name);
  }
  void AddDejaVu(int count = 4) {
    for (int i = 0; i < count; ++i) ASSERT_TRUE(trees.AddFile(kDejaVu + kDejaVuStyles[i]));
  }
  // The Nimbus Sans PFB files with their AFM files in the scratch folder.
  void AddNimbus(int count = 4) {
    for (int i = 0; i < count; ++i) {
      const std::string pfb = Copy(sysfiles::Urw(kNimbus[i], sysfiles::URW::kPfb),
                                   std::string(kNimbus[i]) + ".pfb");
      Copy(sysfiles::Urw(kNimbus[i], sysfiles::URW::kAfm), std::string(kNimbus[i]) + ".afm");
      ASSERT_TRUE(trees.AddFile(pfb));
    }
  }
  HTREEITEM Group(int n = 0) {
    HTREEITEM g = trees.DestTree().GetRootItem();
    while (g && n-- > 0) g = trees.DestTree().GetNextSiblingItem(g);
    return g;
  }
  void Convert() { RunConvert(run, out); }
  std::string SuitcasePath(int n = 0, const char* ext = ".bin") {
    return out + trees.DestItem(Group(n))->path + ext;
  }
};

std::vector<std::string> PrivateTemps() {
  std::vector<std::string> out;
  for (const std::string& f : mactest::FilesIn(PrivateTempFolder()))
    if (f.rfind("plm", 0) == 0) out.push_back(f);
  return out;
}

// fontTools reads each 'sfnt' as a font: its family, full and PostScript
// names, glyph count, and the advance width of every Mac Roman code.
// Arguments: pairs of the 'sfnt' file and its source font. The widths are
// the source's advances of the Mac OS Roman characters (0xDB the euro, as
// the converter's code page has it), in thousandths of the em.
const char* kSfntCheck =
    "import sys\n"
    "from fontTools.ttLib import TTFont\n"
    "a = sys.argv[1:]\n"
    "for p, q in zip(a[0::2], a[1::2]):\n"
    "    f = TTFont(p); src = TTFont(q)\n"
    "    n = f['name']\n"
    "    best = src.getBestCmap(); upm = src['head'].unitsPerEm\n"
    "    w = []\n"
    "    for c in range(256):\n"
    "        u = 0x20AC if c == 0xDB else ord(bytes([c]).decode('mac_roman'))\n"
    "        w.append(src['hmtx'][best[u]][0] * 1000.0 / upm if u in best else -1)\n"
    "    print(n.getDebugName(1), '|', n.getDebugName(6), '|', len(f.getGlyphOrder()), '|',\n"
    "          ' '.join('%.1f' % x for x in w))\n";

}  // namespace

// The DejaVu Sans styles become one suitcase on both roads: one 'FOND'
// associates the four styles with 'sfnt' 128 to 131, carries the widths
// and kerning in 4.12 for the Mac Roman codes, and fontTools reads each
// 'sfnt' resource as the style's font.
TEST(ConvertMac, DejaVuSansStylesIntoOneSuitcase) {
  for (const bool direct : {false, true}) {
    SCOPED_TRACE(direct ? "direct" : "model");
    CONVERSION c;
    g_converterSettings.PreferPlmforTT = direct ? 1 : 0;
    c.AddDejaVu();
    ASSERT_EQ(CountFontsToConvert(c.trees), 4);
    c.Convert();
    EXPECT_TRUE(c.ask.reports.empty());
    for (const auto& report : c.ask.reports)
      for (const CONVERT_FAILURE& failure : report)
        ADD_FAILURE() << failure.source << ": " << failure.reason;
    EXPECT_TRUE(c.trees.converted);
    const std::string path = c.SuitcasePath();
    EXPECT_EQ(mactest::FilesIn(c.out),
              std::vector<std::string>{c.trees.DestItem(c.Group())->path + ".bin"});
    mactest::MACBIN header;
    const FORK_MAP fork = ReadSuitcase(path, &header);
    EXPECT_EQ(header.type, MacType("FFIL"));
    const auto fonds = OfType(fork, "FOND");
    ASSERT_EQ(fonds.size(), 1u);
    EXPECT_EQ(fonds[0].first, c.trees.DestItem(c.Group())->fondId);
    EXPECT_EQ(fonds[0].second.name, "DejaVu Sans");
    const fondtest::FOND f = fondtest::ParseFOND(fonds[0].second.data);
    EXPECT_EQ(f.famID, fonds[0].first);
    EXPECT_EQ(Assocs(f), "(0,0,128)(0,1,129)(0,2,130)(0,3,131)");
    const auto sfnts = OfType(fork, "sfnt");
    ASSERT_EQ(sfnts.size(), 4u);
    std::vector<std::string> files;
    for (const auto& [id, res] : sfnts) {
      files.push_back(c.dir.File("sfnt" + std::to_string(id) + ".ttf"));
      mactest::WriteAll(files.back(), res.data);
      files.push_back(kDejaVu + kDejaVuStyles[id - 128]);
    }
    EXPECT_EQ(sfnts[0].second.name, "DejaVuSans");
    EXPECT_EQ(sfnts[3].second.name, "DejaVuSans-BoldOblique");
    const oracle::RESULT r = oracle::Python(kSfntCheck, files);
    ASSERT_EQ(r.status, 0) << r.out;
    std::vector<std::string> lines;
    for (size_t at = 0, nl; (nl = r.out.find('\n', at)) != std::string::npos; at = nl + 1)
      lines.push_back(r.out.substr(at, nl - at));
    ASSERT_EQ(lines.size(), 4u) << r.out;
    const char* ps[] = {"DejaVuSans", "DejaVuSans-Bold", "DejaVuSans-Oblique",
                        "DejaVuSans-BoldOblique"};
    for (int s = 0; s < 4; ++s) {
      SCOPED_TRACE(ps[s]);
      EXPECT_EQ(lines[size_t(s)].rfind("DejaVu Sans | " + std::string(ps[s]) + " | ", 0), 0u)
          << lines[size_t(s)];
      EXPECT_EQ(fondtest::StyleName(f, s), ps[s]);
      // Every Mac Roman code with a glyph has its width in the style's
      // width table, in 4.12.
      const fondtest::WIDTHS* table = nullptr;
      for (const fondtest::WIDTHS& w : f.widths)
        if (w.style == s) table = &w;
      ASSERT_NE(table, nullptr);
      std::vector<double> widths;
      const std::string& line = lines[size_t(s)];
      size_t at = line.rfind(" | ") + 3;
      for (int code = 0; code < 256; ++code) {
        const size_t sp = line.find(' ', at);
        widths.push_back(std::stod(line.substr(at, sp - at)));
        at = sp == std::string::npos ? line.size() : sp + 1;
      }
      int checked = 0;
      for (int code = 32; code < 256; ++code) {
        if (widths[size_t(code)] <= 0) continue;
        EXPECT_NEAR(table->widths[size_t(code)], widths[size_t(code)] * 4.096, 4.096 * 1.01)
            << "code " << code;
        ++checked;
      }
      EXPECT_GT(checked, 200);
    }
    // Kerning in 4.12 by Mac code: DejaVu Sans kerns A with V and T.
    ASSERT_FALSE(f.kerning.empty());
    bool av = false;
    for (const fondtest::KERN& k : f.kerning)
      if (k.style == 0)
        for (const auto& p : k.pairs) av = av || (p[0] == 'A' && p[1] == 'V' && p[2] < 0);
    EXPECT_TRUE(av);
    EXPECT_TRUE(PrivateTemps().empty());
  }
}

namespace {

// The charstrings of a t1disasm listing by glyph name.
std::map<std::string, std::string> Charstrings(const std::string& listing) {
  std::map<std::string, std::string> out;
  const std::vector<std::string> lines = t1test::Lines(listing);
  bool inside = false;
  std::string name, body;
  for (const std::string& raw : lines) {
    std::string line = raw;
    while (!line.empty() && (line[0] == ' ' || line[0] == '\t')) line.erase(0, 1);
    if (line.find("/CharStrings") != std::string::npos) inside = true;
    if (!inside) continue;
    if (name.empty()) {
      if (line.size() > 1 && line[0] == '/' && line.back() == '{') {
        name = line.substr(1, line.find_first_of(" \t") - 1);
        body.clear();
      }
    } else if (line.rfind("}", 0) == 0) {
      out[name] = body;
      name.clear();
    } else {
      body += line + "\n";
    }
  }
  return out;
}

// The width of a charstring's hsbw.
int Hsbw(const std::string& body) {
  const size_t at = body.find(" hsbw");
  if (at == std::string::npos) return -99999;
  const size_t start = body.rfind('\n', at) == std::string::npos ? 0 : body.rfind('\n', at) + 1;
  const std::string line = body.substr(start, at - start);
  return std::stoi(line.substr(line.find(' ') + 1));
}

// The printer font file as PFB (t1unmac) and its listing.
std::string UnmacListing(const std::string& lwfn, const std::string& pfb) {
  const oracle::RESULT r = oracle::Run({sysfiles::kT1Unmac, "--pfb", lwfn, pfb});
  EXPECT_EQ(r.status, 0) << lwfn;
  return t1test::Disasm(pfb);
}

}  // namespace

// The Nimbus Sans PFB files with their AFM files become one suitcase with
// four printer font files beside it on both roads; the 'POST' contents
// joined back into PFB hold the source's charstrings (the same ones on the
// direct road, the same widths on the model road), and the 'FOND' names the
// four PostScript fonts, sets the Mac Roman bit and points only at stored
// bitmap fonts.
TEST(ConvertMac, NimbusSansIntoASuitcaseAndPrinterFontFiles) {
  for (const bool direct : {true, false}) {
    SCOPED_TRACE(direct ? "direct" : "model");
    CONVERSION c;
    g_converterSettings.PreferPlmforT1 = direct ? 1 : 0;
    c.AddNimbus();
    std::vector<std::string> printerFonts;
    for (HTREEITEM r = c.trees.DestTree().GetChildItem(c.Group()); r;
         r = c.trees.DestTree().GetNextSiblingItem(r))
      printerFonts.push_back(c.trees.DestItem(r)->path + (direct ? "" : ".bin"));
    ASSERT_EQ(printerFonts.size(), 4u);
    c.Convert();
    for (const auto& report : c.ask.reports)
      for (const CONVERT_FAILURE& failure : report)
        ADD_FAILURE() << failure.source << ": " << failure.reason;
    EXPECT_TRUE(c.trees.converted);
    std::vector<std::string> want = printerFonts;
    want.push_back(c.trees.DestItem(c.Group())->path + ".bin");
    std::sort(want.begin(), want.end());
    std::vector<std::string> files = mactest::FilesIn(c.out);
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, want);

    const FORK_MAP fork = ReadSuitcase(c.SuitcasePath());
    const auto fonds = OfType(fork, "FOND");
    ASSERT_EQ(fonds.size(), 1u);
    const fondtest::FOND f = fondtest::ParseFOND(fonds[0].second.data);
    for (int s = 0; s < 4; ++s) EXPECT_EQ(fondtest::StyleName(f, s), kNimbus[s]);
    EXPECT_EQ(f.fontClass & 0x0002, 0x0002);
    EXPECT_EQ(f.fontClass & ~0x0002, 0x5D);
    // One bitmap font per style, each stored under its association's id.
    ASSERT_EQ(f.assoc.size(), 4u) << Assocs(f);
    for (const fondtest::ASSOC& a : f.assoc) {
      EXPECT_GT(a.size, 0);
      EXPECT_EQ(fork.count({"NFNT", a.id}), 1u) << Assocs(f);
    }
    for (int s = 0; s < 4; ++s) {
      SCOPED_TRACE(kNimbus[s]);
      const mactest::MACBIN lwfn = mactest::ParseMacBinary(mactest::ReadAll(c.out + printerFonts[size_t(s)]));
      EXPECT_EQ(lwfn.type, MacType("LWFN"));
      const std::map<std::string, std::string> got =
          Charstrings(UnmacListing(c.out + printerFonts[size_t(s)], c.dir.File("back.pfb")));
      const std::map<std::string, std::string> source =
          Charstrings(t1test::Disasm(sysfiles::Urw(kNimbus[s], sysfiles::URW::kPfb)));
      ASSERT_GT(source.size(), 200u);
      if (direct) {
        EXPECT_EQ(got, source);
      } else {
        int compared = 0;
        for (const char* name : {"A", "V", "a", "o", "period", "Aacute", "germandbls", "five"}) {
          ASSERT_TRUE(got.count(name)) << name;
          EXPECT_EQ(Hsbw(got.at(name)), Hsbw(source.at(name))) << name;
          ++compared;
        }
        EXPECT_EQ(compared, 8);
      }
      // The family's width of 'A' is the source's, in 4.12.
      const fondtest::WIDTHS* table = nullptr;
      for (const fondtest::WIDTHS& w : f.widths)
        if (w.style == s) table = &w;
      ASSERT_NE(table, nullptr);
      EXPECT_NEAR(table->widths['A'], Hsbw(source.at("A")) * 4.096, 1.0);
    }
    EXPECT_TRUE(PrivateTemps().empty());
  }
}

// BinHex output: the output folder holds only ".hqx" files (the suitcase
// and the model road's printer font file), which hexbin decodes to the
// forks of the MacBinary output; no "plm_bin_" file remains.
TEST(ConvertMac, BinHexOutputDecodesToTheMacBinaryForks) {
  std::map<std::string, std::vector<uint8_t>> macBinary;  // file -> resource fork of format 0
  for (const int format : {0, 1}) {
    SCOPED_TRACE(format);
    CONVERSION c;
    g_converterSettings.PreferPlmforTT = 1;
    g_converterSettings.MacOutputFormat = format;
    LOG_CAPTURE log(c.dir.File("log"));
    c.AddDejaVu(2);
    c.AddNimbus(1);
    c.Convert();
    EXPECT_TRUE(c.ask.reports.empty());
    EXPECT_TRUE(c.trees.converted);
    std::vector<std::string> files = mactest::FilesIn(c.out);
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{format ? "DejaVu Sans.hqx" : "DejaVu Sans.bin",
                                               format ? "NimbuSanReg.hqx" : "NimbuSanReg.bin",
                                               format ? "Nimbus Sans.hqx" : "Nimbus Sans.bin"}));
    EXPECT_TRUE(PrivateTemps().empty());
    for (const std::string& file : files) {
      const std::string base = file.substr(0, file.size() - 4);
      if (format == 0) {
        macBinary[base] = mactest::ParseMacBinary(mactest::ReadAll(c.out + file)).rsrc;
        continue;
      }
      EXPECT_TRUE(log.Has("hqx encoding..."));
      const std::string hx = c.dir.File("hexbin");
      mkdir(hx.c_str(), 0700);
      ASSERT_EQ(mactest::RunTool({sysfiles::kHexbin, "-3", c.out + file}, hx), 0) << file;
      // hexbin writes a blank of the name as '_'.
      std::string decoded = base;
      std::replace(decoded.begin(), decoded.end(), ' ', '_');
      const std::vector<uint8_t> rsrc = mactest::ReadAll(hx + "/" + decoded + ".rsrc");
      EXPECT_FALSE(rsrc.empty()) << file;
      // The same resources; the fonts' own time stamps differ between the
      // two runs, the family records not at all.
      const FORK_MAP got = ParseFork(rsrc), want = ParseFork(macBinary[base]);
      ASSERT_EQ(got.size(), want.size()) << file;
      for (auto g = got.begin(), w = want.begin(); g != got.end(); ++g, ++w) {
        EXPECT_EQ(g->first, w->first) << file;
        EXPECT_EQ(g->second.name, w->second.name) << file;
        EXPECT_EQ(g->second.data.size(), w->second.data.size()) << file;
        if (g->first.first == "FOND" || g->first.first == "NFNT")
          EXPECT_EQ(g->second.data, w->second.data) << file;
      }
      const std::vector<uint8_t> info = mactest::ReadAll(hx + "/" + decoded + ".info");
      ASSERT_GE(info.size(), 128u);
      EXPECT_EQ(mactest::Be32(&info[65]), MacType(base == "NimbuSanReg" ? "LWFN" : "FFIL"));
    }
  }
}

// A group whose only font cannot be read leaves no suitcase, no BinHex
// file and no temporary file; the font is reported and the converted flag
// stays clear. Beside a good font, the good one is written.
TEST(ConvertMac, DamagedSourcesAreReported) {
  for (const int format : {0, 1}) {
    for (const bool withGood : {false, true}) {
      SCOPED_TRACE(std::to_string(format) + (withGood ? " with a good font" : " alone"));
      CONVERSION c;
      g_converterSettings.MacOutputFormat = format;
      g_converterSettings.PreferPlmforTT = 1;
      LOG_CAPTURE log(c.dir.File("log"));
      if (withGood) c.AddDejaVu(1);
      const std::string damaged = c.Copy(kDejaVu + "DejaVuSans-Bold.ttf", "DejaVuSans-Bold.ttf");
      ASSERT_TRUE(c.trees.AddFile(damaged));
      ASSERT_EQ(c.trees.DestTree().GetRootItem(), c.Group());
      ASSERT_EQ(c.trees.DestTree().GetNextSiblingItem(c.Group()), nullptr);
      std::vector<uint8_t> bytes = mactest::ReadAll(damaged);
      bytes.resize(200);
      mactest::WriteAll(damaged, bytes);
      const std::string suitcase = c.SuitcasePath(0, format ? ".hqx" : ".bin");
      c.Convert();
      EXPECT_FALSE(c.trees.converted);
      ASSERT_EQ(c.ask.reports.size(), 1u);
      ASSERT_EQ(c.ask.reports[0].size(), 1u);
      EXPECT_EQ(c.ask.reports[0][0].source, damaged);
      EXPECT_TRUE(PrivateTemps().empty());
      if (!withGood) {
        EXPECT_TRUE(mactest::FilesIn(c.out).empty());
        bool removed = false;
        for (const std::string& line : log.Lines())
          removed = removed || line.rfind("+ Removing temp suitcase file: ", 0) == 0;
        EXPECT_TRUE(removed);
        continue;
      }
      EXPECT_EQ(mactest::FilesIn(c.out).size(), 1u);
      if (format == 1) continue;
      const FORK_MAP fork = ReadSuitcase(suitcase);
      const auto fonds = OfType(fork, "FOND");
      ASSERT_EQ(fonds.size(), 1u);
      EXPECT_EQ(Assocs(fondtest::ParseFOND(fonds[0].second.data)), "(0,0,128)");
      EXPECT_EQ(OfType(fork, "sfnt").size(), 1u);
    }
  }
}

// Cancel after two of four fonts: the suitcase is complete, its family
// record lists the two fonts written, and the converted flag stays clear.
TEST(ConvertMac, CancelKeepsTheFamilyOfTheFontsWritten) {
  CONVERSION c;
  g_converterSettings.PreferPlmforTT = 1;
  c.AddDejaVu();
  // Two pumps a font: the one before the third font presses Cancel.
  c.progress.cancelAtPump = 5;
  c.Convert();
  EXPECT_FALSE(c.trees.converted);
  EXPECT_TRUE(c.ask.reports.empty());
  EXPECT_EQ(c.run.convertedCount, 2);
  const FORK_MAP fork = ReadSuitcase(c.SuitcasePath());
  const auto fonds = OfType(fork, "FOND");
  ASSERT_EQ(fonds.size(), 1u);
  const fondtest::FOND f = fondtest::ParseFOND(fonds[0].second.data);
  EXPECT_EQ(Assocs(f), "(0,0,128)(0,1,129)");
  EXPECT_EQ(fondtest::StyleName(f, 1), "DejaVuSans-Bold");
  EXPECT_EQ(OfType(fork, "sfnt").size(), 2u);
  ASSERT_EQ(c.progress.lines.size(), 2u);
  EXPECT_EQ(c.progress.lines[0], "PC TrueType: " + kDejaVu + "DejaVuSans.ttf | Mac TrueType: <sfnt>");
  EXPECT_EQ(c.progress.positions, (std::vector<int32>{1, 2, 2}));
}

// The bitmaps of a PC Type 1 font on the direct road: the sizes of
// BitmapSizes as strikes drawn from the font, under the ids that follow;
// without a renderer, or with a list that cannot be read, one template
// strike of 13 pixels, stored under its association's id.
TEST(ConvertMac, BitmapSizesOfAType1Font) {
  struct CASE {
    const char* sizes;
    bool renderer;
    const char* assocs;
  };
  for (const CASE& k : {CASE{"12, 14-15", true, "(12,0,128)(14,0,129)(15,0,130)"},
                        CASE{"12, 14-15", false, "(13,0,128)"},
                        CASE{"12-", true, "(13,0,128)"},
                        CASE{"0, 3", true, "(13,0,128)"}}) {
    SCOPED_TRACE(std::string(k.sizes) + (k.renderer ? " drawn" : " no renderer"));
    CONVERSION c;
    g_converterSettings.PreferPlmforT1 = 1;
    g_converterSettings.UseScaler = 1;
    g_converterSettings.BitmapSizes = k.sizes;
    c.AddNimbus(1);
    g_atmPresent = k.renderer;
    c.Convert();
    EXPECT_TRUE(c.ask.reports.empty());
    const FORK_MAP fork = ReadSuitcase(c.SuitcasePath());
    const fondtest::FOND f = fondtest::ParseFOND(OfType(fork, "FOND").at(0).second.data);
    EXPECT_EQ(Assocs(f), k.assocs);
    for (const fondtest::ASSOC& a : f.assoc) {
      ASSERT_EQ(fork.count({"NFNT", a.id}), 1u);
      // 'NFNT' header: ascent (offset 18) and descent (20) make the size.
      const std::vector<uint8_t>& nfnt = fork.at({"NFNT", a.id}).data;
      ASSERT_GE(nfnt.size(), 26u);
      if (k.renderer && a.size != 13)
        EXPECT_NEAR(fondtest::Be16(nfnt, 18) + fondtest::Be16(nfnt, 20), a.size, 3) << a.size;
    }
    // Without BitmapSizes no bitmap is associated at all.
    if (k.renderer && std::string(k.sizes) == "12-") {
      CONVERSION d;
      g_converterSettings.PreferPlmforT1 = 1;
      g_converterSettings.BitmapSizes = "";
      d.AddNimbus(1);
      d.Convert();
      const FORK_MAP none = ReadSuitcase(d.SuitcasePath());
      EXPECT_TRUE(fondtest::ParseFOND(OfType(none, "FOND").at(0).second.data).assoc.empty());
      EXPECT_TRUE(OfType(none, "NFNT").empty());
    }
  }
}

// The family record's fontClass and custom family metrics: the Mac Roman
// bit for a group of Type 1 fonts whose code pages allow Mac Roman, never
// for a group that mixes TrueType and Type 1; a custom ascent of 750
// thousandths written as 3072.
TEST(ConvertMac, FontClassAndCustomFamilyMetrics) {
  {
    CONVERSION c;
    c.AddNimbus(2);
    HTREEITEM bold = c.trees.DestTree().GetNextSiblingItem(c.trees.DestTree().GetChildItem(c.Group()));
    c.trees.ChangeDestinationKind(bold, kItemMacTrueType, c.trees.DestItem(c.Group()));
    ASSERT_EQ(c.trees.DestItem(bold)->kind, kItemMacTrueType);
    EXPECT_EQ(GroupKind(c.trees, c.Group()), 0);
    c.Convert();
    EXPECT_TRUE(c.ask.reports.empty());
    const FORK_MAP fork = ReadSuitcase(c.SuitcasePath());
    const fondtest::FOND f = fondtest::ParseFOND(OfType(fork, "FOND").at(0).second.data);
    EXPECT_EQ(f.fontClass, 0x5D);
    EXPECT_EQ(OfType(fork, "sfnt").size(), 1u);
    EXPECT_EQ(fondtest::StyleName(f, 1), "NimbusSans-Bold");
  }
  {
    CONVERSION c;
    g_converterSettings.PreferPlmforTT = 1;
    c.AddDejaVu(1);
    DEST_FONT_ITEM* group = c.trees.DestItem(c.Group());
    group->customMetrics = true;
    group->familyMetrics[0] = 1000;
    group->familyMetrics[1] = 750;
    group->familyMetrics[2] = -250;
    group->familyMetrics[3] = 100;
    group->familyFlags = 0x1100;
    c.Convert();
    const fondtest::FOND f =
        fondtest::ParseFOND(OfType(ReadSuitcase(c.SuitcasePath()), "FOND").at(0).second.data);
    EXPECT_EQ(f.ascent, 3072);
    EXPECT_EQ(f.descent, -1024);
    EXPECT_EQ(f.leading, 410);
    EXPECT_EQ(f.widMax, 4096);
    EXPECT_EQ(f.flags, 0x1100);
    EXPECT_EQ(f.fontClass, 0x5D);
  }
}

// The Convert loop: an empty tree converts (the flag set, nothing
// written); "Same as &original" writes each group beside its first font's
// source file.
TEST(ConvertLoop, EmptyTreeAndSameAsOriginal) {
  {
    CONVERSION c;
    c.trees.converted = false;
    c.Convert();
    EXPECT_TRUE(c.trees.converted);
    EXPECT_EQ(c.run.fontsToConvert, 0);
    EXPECT_TRUE(mactest::FilesIn(c.out).empty());
    EXPECT_TRUE(c.ask.reports.empty());
    EXPECT_TRUE(c.run.writeMacMM != nullptr);
  }
  CONVERSION c;
  g_converterSettings.PreferPlmforTT = 1;
  g_converterSettings.PreferPlmforT1 = 1;
  g_converterSettings.Destination = 1;
  const std::string sub = c.dir.File("fonts");
  mkdir(sub.c_str(), 0700);
  ASSERT_TRUE(c.trees.AddFile(c.Copy(kDejaVu + "DejaVuSans.ttf", "fonts/DejaVuSans.ttf")));
  c.AddNimbus(1);
  c.Convert();
  EXPECT_TRUE(c.trees.converted);
  EXPECT_TRUE(mactest::FilesIn(c.out).empty());
  EXPECT_TRUE(mactest::Exists(sub + "/DejaVu Sans.bin"));
  EXPECT_TRUE(mactest::Exists(c.dir.File("Nimbus Sans.bin")));
  EXPECT_TRUE(mactest::Exists(c.dir.File("NimbuSanReg")));
  EXPECT_EQ(OriginalFolder(c.trees, c.Group()), sub + "/");
}

// With ATR a suitcase of Type 1 fonts gains the merged style families: by
// PostScript names, or with UseINF by the fonts' Windows menu names.
TEST(ConvertMac, MergedStyleFamiliesOfAType1Suitcase) {
  for (const bool inf : {false, true}) {
    SCOPED_TRACE(inf ? "menu names" : "PostScript names");
    CONVERSION c;
    g_converterSettings.PreferPlmforT1 = 1;
    g_converterSettings.ATR = 1;
    g_converterSettings.UseINF = inf ? 1 : 0;
    c.AddNimbus();
    std::vector<std::string> menus;
    for (HTREEITEM r = c.trees.DestTree().GetChildItem(c.Group()); r;
         r = c.trees.DestTree().GetNextSiblingItem(r))
      menus.push_back(c.trees.DestItem(r)->MenuName());
    c.Convert();
    EXPECT_TRUE(c.ask.reports.empty());
    const auto fonds = OfType(ReadSuitcase(c.SuitcasePath()), "FOND");
    ASSERT_EQ(fonds.size(), 4u);
    std::set<std::string> names;
    for (const auto& [id, res] : fonds) names.insert(res.name);
    if (inf)
      EXPECT_EQ(names, std::set<std::string>(menus.begin(), menus.end()));
    else
      EXPECT_EQ(names, std::set<std::string>(std::begin(kNimbus), std::end(kNimbus)));
    for (const auto& [id, res] : fonds) {
      const fondtest::FOND f = fondtest::ParseFOND(res.data);
      if (res.name == "NimbusSans-Bold")
        EXPECT_EQ(fondtest::StyleName(f, 2), "NimbusSans-BoldItalic");
    }
  }
}

// Output paths: a family that names a folder above writes inside the
// output folder; a suitcase the user skips converts nothing of its group,
// counts none of its fonts and is no failure.
TEST(ConvertMac, OutputPathsOfTheSuitcase) {
  {
    CONVERSION c;
    g_converterSettings.PreferPlmforT1 = 1;
    g_converterSettings.SeparateFolders = 1;
    c.AddNimbus(1);
    DEST_FONT_ITEM* group = c.trees.DestItem(c.Group());
    group->names[kNameFamily] = "../x";
    group->path = "../y";
    c.Convert();
    EXPECT_TRUE(c.ask.reports.empty());
    EXPECT_TRUE(c.trees.converted);
    // Beside the output folder only the sources.
    std::vector<std::string> scratch = mactest::FilesIn(c.dir.File(""));
    std::sort(scratch.begin(), scratch.end());
    EXPECT_EQ(scratch, (std::vector<std::string>{"NimbusSans-Regular.afm", "NimbusSans-Regular.pfb",
                                                 "out"}));
    std::vector<std::string> inside = mactest::FilesIn(c.out);
    ASSERT_EQ(inside.size(), 1u);
    std::vector<std::string> files = mactest::FilesIn(c.out + inside[0]);
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{".._y.bin", "NimbuSanReg"}));
  }
  CONVERSION c;
  g_converterSettings.PreferPlmforT1 = 1;
  c.AddNimbus(2);
  c.Convert();
  const std::vector<uint8_t> before = mactest::ReadAll(c.SuitcasePath());
  ASSERT_FALSE(before.empty());
  c.ask.answers = {kExistsSkip};
  c.Convert();
  EXPECT_EQ(c.ask.asked, std::vector<std::string>{c.SuitcasePath()});
  EXPECT_EQ(c.run.convertedCount, 0);
  EXPECT_TRUE(c.trees.converted);
  EXPECT_TRUE(c.ask.reports.empty());
  EXPECT_EQ(mactest::ReadAll(c.SuitcasePath()), before);
}

// Mac sources into a Mac suitcase again: two Mac TrueType fonts of styles
// 0 and 1 on the direct road give 'sfnt' 128 and 129 with associations
// (0, 0, 128) and (0, 1, 129); Mac Type 1 fonts take the template strike,
// stored, once for each size of BitmapSizes.
TEST(ConvertMac, MacSourcesIntoASuitcase) {
  std::string suitcases[2];
  std::vector<std::string> printerFonts;
  oracle::TEMPDIR keep;
  {
    CONVERSION c;
    g_converterSettings.PreferPlmforTT = 1;
    g_converterSettings.PreferPlmforT1 = 1;
    c.AddDejaVu(2);
    c.AddNimbus(2);
    c.Convert();
    ASSERT_TRUE(c.ask.reports.empty());
    for (const std::string& f : mactest::FilesIn(c.out)) {
      mactest::WriteAll(keep.File(f), mactest::ReadAll(c.out + f));
      if (f == "DejaVu Sans.bin") suitcases[0] = keep.File(f);
      else if (f == "Nimbus Sans.bin") suitcases[1] = keep.File(f);
      else printerFonts.push_back(keep.File(f));
    }
  }
  CONVERSION c;
  g_converterSettings.PreferPlmforTT = 1;
  g_converterSettings.PreferPlmforT1 = 1;
  g_converterSettings.BitmapSizes = "12, 14-15";
  for (const std::string& f : suitcases) ASSERT_TRUE(c.trees.AddFile(f));
  for (const std::string& f : printerFonts) ASSERT_TRUE(c.trees.AddFile(f));
  for (HTREEITEM g = c.trees.DestTree().GetRootItem(); g; g = c.trees.DestTree().GetNextSiblingItem(g)) {
    const bool trueType = c.trees.DestItem(g)->FamilyName() == "DejaVu Sans";
    c.trees.ChangeDestinationKind(g, trueType ? kItemMacTrueType : kItemMacType1, nullptr);
    ASSERT_EQ(c.trees.DestItem(g)->kind, kItemSuitcaseGroup);
  }
  c.Convert();
  for (const auto& report : c.ask.reports)
    for (const CONVERT_FAILURE& failure : report) ADD_FAILURE() << failure.source << ": " << failure.reason;
  EXPECT_TRUE(c.trees.converted);
  EXPECT_TRUE(PrivateTemps().empty());
  std::map<std::string, fondtest::FOND> byFamily;
  for (HTREEITEM g = c.trees.DestTree().GetRootItem(); g; g = c.trees.DestTree().GetNextSiblingItem(g)) {
    const DEST_FONT_ITEM* group = c.trees.DestItem(g);
    const FORK_MAP fork = ReadSuitcase(c.out + group->path + ".bin");
    const auto fonds = OfType(fork, "FOND");
    ASSERT_EQ(fonds.size(), 1u) << group->path;
    byFamily[group->FamilyName()] = fondtest::ParseFOND(fonds[0].second.data);
    for (const fondtest::ASSOC& a : byFamily[group->FamilyName()].assoc)
      EXPECT_EQ(fork.count({a.size ? "NFNT" : "sfnt", a.id}), 1u) << group->path;
  }
  ASSERT_EQ(byFamily.size(), 2u);
  EXPECT_EQ(Assocs(byFamily["DejaVu Sans"]), "(0,0,128)(0,1,129)");
  EXPECT_EQ(fondtest::StyleName(byFamily["DejaVu Sans"], 1), "DejaVuSans-Bold");
  EXPECT_EQ(Assocs(byFamily["Nimbus Sans"]),
            "(12,0,128)(12,1,131)(14,0,129)(14,1,132)(15,0,130)(15,1,133)");
  EXPECT_EQ(fondtest::StyleName(byFamily["Nimbus Sans"], 1), "NimbusSans-Bold");
  // The widths come from the source suitcase's family record.
  const fondtest::WIDTHS& w = byFamily["Nimbus Sans"].widths.at(0);
  EXPECT_EQ(w.widths.at('A'), 2732);  // 667 thousandths
}

// A multiple-master Type 1 source that has intermediate masters by the
// time of the conversion: the string 153 message once, no output file,
// one failure and the converted flag clear.
TEST(ConvertMac, IntermediateMastersAreRefused) {
  std::vector<t1test::GLYPH_SOURCE> glyphs = t1test::BasicGlyphs();
  glyphs[2].program =
      "10 600 hsbw 0 0 rmoveto 300 700 rlineto 300 200 2 14 callothersubr pop -700 rlineto "
      "closepath endchar";
  auto program = [&](const std::string& positions) {
    return t1test::Pfb(t1test::ClearText("/BlendDesignPositions " + positions +
                                             " def\n/BlendDesignMap [[[200 0] [900 1]]] def\n"
                                             "/BlendAxisTypes [/Weight] def\n",
                                         ""),
                       t1test::PrivateText({}, glyphs));
  };
  CONVERSION c;
  const std::string mm = c.dir.File("mm.pfb");
  const std::string two = program("[[0] [1]]");
  mactest::WriteAll(mm, std::vector<uint8>(two.begin(), two.end()));
  ASSERT_TRUE(c.trees.AddFile(mm));
  ASSERT_NE(c.Group(), nullptr);
  ASSERT_EQ(c.trees.DestItem(c.Group())->kind, kItemSuitcaseGroup);
  const std::string four = program("[[0] [0.25] [0.5] [1]]");
  mactest::WriteAll(mm, std::vector<uint8>(four.begin(), four.end()));
  c.Convert();
  ASSERT_EQ(c.ask.messages.size(), 1u);
  EXPECT_EQ(c.ask.messages[0].rfind("Font \\\"" + mm + "\\\" is a Multilpe Master font", 0), 0u)
      << c.ask.messages[0];
  EXPECT_TRUE(mactest::FilesIn(c.out).empty());
  ASSERT_EQ(c.ask.reports.size(), 1u);
  ASSERT_EQ(c.ask.reports[0].size(), 1u);
  EXPECT_EQ(c.ask.reports[0][0].source, mm);
  EXPECT_FALSE(c.trees.converted);
}

// Kerning pairs of glyphs outside the Mac character set have no place in
// the family's table: the log says how many of the font's pairs stay out
// and how many are kept.
TEST(ConvertMac, LogCountsTheKerningPairsOutsideTheMacCharacterSet) {
  CONVERSION c;
  g_converterSettings.PreferPlmforT1 = 1;
  LOG_CAPTURE log(c.dir.File("log"));
  c.AddNimbus(1);
  c.Convert();
  EXPECT_TRUE(c.ask.reports.empty());
  const oracle::RESULT r = oracle::Python(
      "import sys\nfrom fontTools import afmLib\na = afmLib.AFM(sys.argv[1])\nprint(len(a._kerning))\n",
      {sysfiles::Urw(kNimbus[0], sysfiles::URW::kAfm)});
  ASSERT_FALSE(r.out.empty());
  const int total = std::stoi(r.out);
  std::string line;
  for (const std::string& l : log.Lines())
    if (l.find("kerning pairs of NimbusSans-Regular") != std::string::npos) line = l;
  ASSERT_FALSE(line.empty()) << "the log says nothing of the kerning left out";
  int outside = 0, all = 0, kept = 0;
  ASSERT_EQ(std::sscanf(line.c_str(),
                        "! %d of %d kerning pairs of NimbusSans-Regular fall outside the Mac character "
                        "set; %d are kept",
                        &outside, &all, &kept),
            3)
      << line;
  EXPECT_EQ(all, total);
  EXPECT_GT(outside, 0);
  EXPECT_GT(kept, 100);
  EXPECT_EQ(outside + kept, all);
}

// MakeMacAFM: the direct road writes an AFM file beside each printer font
// file, from the font's metrics (fontTools' afmLib reads it).
TEST(ConvertMac, AfmBesideThePrinterFontFile) {
  CONVERSION c;
  g_converterSettings.PreferPlmforT1 = 1;
  g_converterSettings.MakeMacAFM = 1;
  c.AddNimbus(1);
  c.Convert();
  EXPECT_TRUE(c.ask.reports.empty());
  std::vector<std::string> files = mactest::FilesIn(c.out);
  std::sort(files.begin(), files.end());
  // One case for the extensions: the AFM's as the suitcase's ".bin".
  EXPECT_EQ(files, (std::vector<std::string>{"NimbuSanReg", "NimbuSanReg.afm", "Nimbus Sans.bin"}));
  const oracle::RESULT r = oracle::Python(
      "import sys\nfrom fontTools import afmLib\na = afmLib.AFM(sys.argv[1])\n"
      "print(a.FontName, a._chars['A'][1], len(a._kerning) > 100)\n",
      {c.out + "NimbuSanReg.afm"});
  EXPECT_EQ(r.out, "NimbusSans-Regular 667 True\n") << r.out;
}
