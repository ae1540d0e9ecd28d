// Conversion of PC family groups from real fonts added as a user adds them:
// DejaVu Sans and Liberation Serif to TrueType on both roads (ots-sanitize,
// fontTools), URW Nimbus Sans with its AFM files to PFB with PFM, AFM and
// INF (t1lint, t1disasm, fontTools' afmLib, a PFM parser of the test's
// own), Mac sources from a suitcase, and the edge cases: style order, road
// choice, temporary files, multiple masters, Skip All, damaged sources,
// Cancel and names that would leave the output folder.
#include "converter/engine/convertpc.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "converter/engine/codepagestep.h"
#include "converter/engine/fonttrees.h"
#include "converter/formats/binhex.h"
#include "converter/formats/codepages.h"
#include "converter/formats/fondrecord.h"
#include "converter/formats/lwfn.h"
#include "converter/formats/macfontfile.h"
#include "converter/formats/stylemap.h"
#include "converter/formats/tempfiles.h"
#include "tests/converter/engine/convert_test_util.h"
#include "tests/converter/engine/engine_test_util.h"
#include "tests/converter/formats/mactest_util.h"
#include "tests/converter/formats/t1test_util.h"
#include "tests/formats/postscript/oracle_run.h"
#include "tests/support/system_files.h"

using namespace cvt;
using converttest::LOG_CAPTURE;
using converttest::RECORDING_PROGRESS;
using converttest::SCRIPTED_ASK;
using enginetest::SETTINGS_KEEP;

namespace {

// Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole string comes
// back: "/tmp/a.ttf" and "a.ttf" both give "a.ttf".
std::string BaseOf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// The tests read this after a conversion and expect an empty list: a name in it is a decoded or
// intermediate file that the engine left behind.
std::vector<std::string> PrivateTempFiles() { return mactest::FilesIn(PrivateTempFolder()); }

// False for a path that does not exist as well as for a plain file. Checks of the form "not (a
// directory and not empty)" therefore pass both when the output folder was not made and when it
// was made but holds nothing.
bool IsDirectoryPath(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// ---------------------------------------------------------------------------
// Tables

TEST(ConvertPC, WindowsCharacterSets) {
  // The index is the position in the list of character sets, the value the Windows charset number
  // stored in a font. The loop bound 13 is the length of this table and has to grow with it.
  const int32 want[] = {0, 2, 200, 255, 178, 238, 204, 162, 161, 163, 222, 186, 177};
  for (int32 i = 0; i < 13; ++i) EXPECT_EQ(WindowsCharset(i), want[i]) << i;
  EXPECT_EQ(WindowsCharset(4), 178);  // "Arabic": the Windows Arabic set
  // One past the end and one below the start both give 0, the same number as index 0, so a caller
  // can't tell an index out of range from the first entry.
  EXPECT_EQ(WindowsCharset(13), 0);
  EXPECT_EQ(WindowsCharset(-1), 0);
}

TEST(ConvertPC, RoadChoice) {
  // The tables have to be loaded before FindCodepage is asked. The code pages are indexes into
  // them, and the two assertions below stop the test when a name isn't found.
  enginetest::LoadAll();
  SETTINGS_KEEP keep;
  const int32 cp1252 = FindCodepage("MS Windows 1252 Latin 1");
  const int32 mac = FindCodepage("MacOS Roman");
  ASSERT_GE(cp1252, 0);
  ASSERT_GE(mac, 0);
  // The five int fields are on/off settings copied into the global settings for each row. The last
  // field is the expected answer: true for the road through the font model, false for the direct
  // one.
  struct Case {
    int32 sourceKind, destKind;
    int preferTT, deleteExtraTT, preferT1, decompose, deleteExtra;
    bool composites;
    int32 groupChoice;
    bool model;
  };
  // Neighbouring rows mostly differ in one thing. PreferPlmforTT alone gives the direct road for
  // TrueType, and adding DeleteExtraTT turns it to the model. The third row shows that the Type 1
  // preference doesn't count for a TrueType destination, the sixth the reverse. The last row has
  // both preferences on and still needs the model, because of its native source.
  const Case cases[] = {
      {kItemPCTrueType, kItemPCTrueType, 1, 0, 0, 0, 0, false, kCodepageDefault, false},
      {kItemPCTrueType, kItemPCTrueType, 1, 1, 0, 0, 0, false, kCodepageDefault, true},
      {kItemPCTrueType, kItemPCTrueType, 0, 0, 1, 0, 0, false, kCodepageDefault, true},
      {kItemMacTrueType, kItemPCTrueType, 1, 0, 0, 0, 0, false, kCodepageDefault, false},
      {kItemPCType1, kItemPCType1, 0, 0, 1, 0, 0, false, kCodepageDefault, false},
      {kItemPCType1, kItemPCType1, 1, 0, 0, 0, 0, false, kCodepageDefault, true},
      {kItemPCType1, kItemPCType1, 0, 0, 1, 1, 0, false, kCodepageDefault, true},
      {kItemPCType1, kItemPCType1, 0, 0, 1, 0, 1, false, kCodepageDefault, true},
      // Composites go direct only when the code pages allow it.
      {kItemPCType1, kItemPCType1, 0, 0, 1, 0, 0, true, kCodepageDefault, false},
      {kItemPCType1, kItemPCType1, 0, 0, 1, 0, 0, true, mac, true},
      {kItemMacType1, kItemPCType1, 0, 0, 1, 0, 0, false, kCodepageDefault, false},
      {kItemNative, kItemPCType1, 1, 0, 1, 0, 0, false, kCodepageDefault, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.sourceKind << " " << c.preferTT << c.deleteExtraTT
                                      << c.preferT1 << c.decompose << c.deleteExtra
                                      << c.composites << " " << c.groupChoice);
    // All five settings are written for each row, so that no row depends on what the row before it
    // left in the global settings.
    g_converterSettings.PreferPlmforTT = c.preferTT;
    g_converterSettings.DeleteExtraTT = c.deleteExtraTT;
    g_converterSettings.PreferPlmforT1 = c.preferT1;
    g_converterSettings.DecomposeT1 = c.decompose;
    g_converterSettings.DeleteExtra = c.deleteExtra;
    SOURCE_FONT_ITEM source;
    source.kind = c.sourceKind;
    source.composites = c.composites;
    source.codepageChoice = kCodepageDefault;
    // With the default choice and a predefined encoding the source's side of the code-page
    // question is settled. The two composite rows then differ in the group's choice alone: the
    // default keeps the direct road, MacOS Roman forces the model.
    source.predefinedEncoding = true;
    DEST_FONT_ITEM dest, group;
    dest.kind = c.destKind;
    group.codepageChoice = c.groupChoice;
    EXPECT_EQ(NeedsFontModel(cp1252, cp1252, source, dest, group, g_converterSettings), c.model);
  }
}

TEST(ConvertPC, CodepagesThatAllowADirectType1Conversion) {
  enginetest::LoadAll();
  const int32 cp1252 = FindCodepage("MS Windows 1252 Latin 1");
  const int32 mac = FindCodepage("MacOS Roman");
  // The choices are what the user picked for the source or the group; the defaults are code-page
  // indexes that stand behind a default choice, with -1 for none. The two are passed to
  // CodepagesAllowDirect separately.
  struct Case {
    int32 sourceChoice;
    bool predefined;
    int32 sourceDefault;
    int32 groupChoice;
    int32 destDefault;
    int32 destKind;
    bool allow;
  };
  // Rows two and three differ only in the predefined encoding, which turns the answer from true to
  // false. Rows four and five keep the source at cp1252 and change the destination's default from
  // cp1252 to MacOS Roman, so equal pages pass and different ones don't. The first row passes
  // although it has no source default, so that case must be decided before the defaults are
  // compared. A TrueType destination, a missing default and the index 9999 are refused.
  const Case cases[] = {
      {kCodepageDefault, false, -1, kCodepageUnicode, cp1252, kItemPCType1, true},  // at once
      {kCodepageDefault, true, cp1252, kCodepageDefault, cp1252, kItemPCType1, true},
      {kCodepageDefault, false, cp1252, kCodepageDefault, cp1252, kItemPCType1, false},
      {kCodepageByNames, false, cp1252, kCodepageDefault, cp1252, kItemPCType1, true},
      {kCodepageByNames, false, cp1252, kCodepageDefault, mac, kItemPCType1, false},
      {kCodepageByNames, false, mac, kCodepageDefault, mac, kItemMacType1, true},
      {kCodepageByNames, false, cp1252, mac, cp1252, kItemMacType1, true},
      {kCodepageByNames, false, cp1252, cp1252, cp1252, kItemPCTrueType, false},
      {kCodepageByNames, false, cp1252, kCodepageUnicode, cp1252, kItemPCType1, false},
      {kCodepageByNames, false, cp1252, kCodepageDefault, -1, kItemPCType1, false},
      {kCodepageByNames, true, cp1252, kCodepageByNames, cp1252, kItemPCType1, true},
      {kCodepageByNames, false, cp1252, kCodepageByNames, cp1252, kItemPCType1, false},
      {kCodepageUnicode, true, cp1252, kCodepageDefault, cp1252, kItemPCType1, false},
      {kCodepageByNames, false, cp1252, 9999, cp1252, kItemPCType1, false},
  };
  for (const Case& c : cases) {
    SOURCE_FONT_ITEM source;
    source.codepageChoice = c.sourceChoice;
    source.predefinedEncoding = c.predefined;
    DEST_FONT_ITEM dest, group;
    dest.kind = c.destKind;
    group.codepageChoice = c.groupChoice;
    EXPECT_EQ(CodepagesAllowDirect(c.sourceDefault, c.destDefault, source, dest, group), c.allow)
        << c.sourceChoice << " " << c.groupChoice << " " << c.destKind;
  }
}

// ---------------------------------------------------------------------------
// Conversions of added fonts

class ConvertPCTest : public ::testing::Test {
 protected:
  // The trees and the run share one scripted ask_, so a question reaches the same record whichever
  // of them puts it.
  void SetUp() override {
    trees_.SetAsk(&ask_);
    uint32 seed = 7;
    // A fixed generator in place of real randomness keeps whatever the trees draw from it the same
    // in each run. The lambda holds its own copy of the seed, hence mutable. Starting from 7 the
    // first state is 3429651764, whose upper half 52332 masked to 15 bits gives 19564.
    trees_.SetRandom([seed]() mutable {
      seed = seed * 1103515245u + 12345u;
      return int32((seed >> 16) & 0x7FFF);
    });
    // The slash at the end is needed: the tests form the path of a written file as out_ + path
    // with nothing between.
    out_ = dir_.File("out") + "/";
    // Tests that convert more than once call Start again before each pass, so that the failures
    // and the converted count they check belong to that pass alone.
    run_.Start();
  }

  // A failed ASSERT in a helper leaves the helper, not the test. The test then goes on with the
  // files added so far, which is why callers go on to check the number of groups or fonts.
  void Add(const std::vector<std::string>& files) {
    for (const std::string& f : files) ASSERT_TRUE(trees_.AddFile(f)) << f;
  }
  // Fonts are copied into the test's own folder when a test has to damage them later, give them
  // another name, or decide which metrics files lie beside them.
  std::string Copy(const std::string& from, const std::string& name) {
    mactest::WriteAll(dir_.File(name), mactest::ReadAll(from));
    return dir_.File(name);
  }
  // The handles are collected before anything is done with them, so callers can change the kind of
  // a group without walking the tree at the same time.
  std::vector<HTREEITEM> Groups() {
    std::vector<HTREEITEM> out;
    for (HTREEITEM g = trees_.DestTree().GetRootItem(); g;
         g = trees_.DestTree().GetNextSiblingItem(g))
      out.push_back(g);
    return out;
  }
  // Every group made a PC family of the kind, then converted.
  void ConvertAs(int32 kind) {
    for (HTREEITEM g : Groups()) trees_.ChangeDestinationKind(g, kind, nullptr);
    ConvertAll();
  }
  // Used by itself when a test edits rows, settings or files between the change of kind and the
  // conversion. The loop doesn't look at run_.cancel: a cancelled run still reaches ConvertPCGroup
  // for the groups that follow.
  void ConvertAll() {
    for (HTREEITEM g : Groups()) ConvertPCGroup(run_, g, out_);
  }
  // One readable line for each failure, "a.ttf -> destination: reason", so that a failed
  // expectation shows what went wrong and not just a count.
  std::vector<std::string> Failures() const {
    std::vector<std::string> out;
    for (const CONVERT_FAILURE& f : run_.failures)
      out.push_back(BaseOf(f.source) + " -> " + f.destination + ": " + f.reason);
    return out;
  }

  // The tables first, so that the settings kept hold their code-page
  // indexes.
  struct LOADED {
    // Members are built in the order of their declaration, so this constructor runs before that of
    // keep_. Moving loaded_ below keep_ would break that order without any compile error.
    LOADED() { enginetest::LoadAll(); }
  } loaded_;
  SETTINGS_KEEP keep_;
  oracle::TEMPDIR dir_;
  std::string out_;
  // Takes the address of the global settings, the same object the tests write to. ask_ is declared
  // later and is therefore handed over in SetUp, once it exists.
  CONVERTER_TREES trees_{&g_converterSettings};
  SCRIPTED_ASK ask_;
  RECORDING_PROGRESS progress_;
  // Declared last because it takes the addresses of three members above, and so it is also the
  // first of them to be destroyed. Tests that want a clean recorder assign a new value to
  // progress_, which leaves its address, and this pointer, valid.
  CONVERT_RUN run_{&trees_, &progress_, &ask_};
};

// Compares each written TrueType file with its source by Unicode value:
// the Windows family, full and PostScript names, and for every character
// of the written font (which must hold every character of Windows 1252
// that the source has) its advance width, 'kern' pairs and outline:
// "direct" the same points, "model" within one unit of the source's scaled
// to the written font's em (two units for composite glyphs).
const char* kTrueTypeCheck = R"PY(
import sys, codecs
from fontTools.ttLib import TTFont
from fontTools.pens.boundsPen import BoundsPen
mode = sys.argv[1]
args = sys.argv[2:]
cp1252 = set()
for b in range(0x20, 256):
    try: cp1252.add(ord(bytes([b]).decode('cp1252')))
    except UnicodeDecodeError: pass
def names(f):
    return [f['name'].getName(i, 3, 1, 0x409).toUnicode() for i in (1, 4, 6)]
def kern(f, cmap):
    out = {}
    if 'kern' not in f: return out
    rev = {}
    for u, g in cmap.items(): rev.setdefault(g, u)
    for t in f['kern'].kernTables:
        for (l, r), v in t.kernTable.items():
            if l in rev and r in rev: out[(rev[l], rev[r])] = v
    return out
bad = []
for i in range(0, len(args), 2):
    src, out = TTFont(args[i]), TTFont(args[i + 1])
    tag = args[i + 1].split('/')[-1]
    if names(src) != names(out): bad.append((tag, 'names', names(src), names(out)))
    sc, oc = src.getBestCmap(), out.getBestCmap()
    missing = [u for u in cp1252 if u in sc and u not in oc]
    if missing: bad.append((tag, 'missing', missing[:5]))
    s = out['head'].unitsPerEm / src['head'].unitsPerEm
    sg, og = src.getGlyphSet(), out.getGlyphSet()
    n = 0
    for u in sorted(oc):
        if u not in sc: bad.append((tag, 'extra', u)); continue
        a, b = sc[u], oc[u]
        n += 1
        if abs(src['hmtx'][a][0] * s - out['hmtx'][b][0]) > (0 if mode == 'direct' else 1):
            bad.append((tag, 'width', hex(u), src['hmtx'][a][0], out['hmtx'][b][0]))
        if mode == 'direct':
            ga, gb = src['glyf'][a], out['glyf'][b]
            ca = list(ga.getCoordinates(src['glyf'])[0]) if ga.numberOfContours else []
            cb = list(gb.getCoordinates(out['glyf'])[0]) if gb.numberOfContours else []
            if [tuple(p) for p in ca] != [tuple(p) for p in cb]: bad.append((tag, 'points', hex(u)))
        else:
            pa, pb = BoundsPen(sg), BoundsPen(og)
            sg[a].draw(pa); og[b].draw(pb)
            if (pa.bounds is None) != (pb.bounds is None):
                bad.append((tag, 'outline', hex(u)))
            # The model road holds outlines at 1000 units per em: a
            # composite's offsets and its components' points each come back
            # within one unit, so its box within two.
            tol = 2 if src['glyf'][a].isComposite() else 1
            if (pa.bounds is None) != (pb.bounds is None): pass
            elif pa.bounds and any(abs(x * s - y) > tol for x, y in zip(pa.bounds, pb.bounds)):
                bad.append((tag, 'bounds', hex(u), pa.bounds, pb.bounds))
    ks, ko = kern(src, sc), kern(out, oc)
    for k, v in ks.items():
        if k[0] in oc and k[1] in oc:
            if k not in ko: bad.append((tag, 'kern missing', k)); continue
            if abs(v * s - ko[k]) > (0 if mode == 'direct' else 1): bad.append((tag, 'kern', k, v, ko[k]))
    print(tag, n, len(ks) > 0)
print('bad', len(bad), bad[:8])
)PY";

// Two families of four styles are converted twice, once on each road, and the Python script
// compares each written file with the source it came from.
TEST_F(ConvertPCTest, TrueTypeFamiliesOnBothRoads) {
  std::vector<std::string> sources = sysfiles::DejaVuSansStyles();
  // rfind with position 0 matches only at the start of the name, so this picks the Serif family
  // and leaves the other Liberation fonts out.
  for (const std::string& f : sysfiles::Liberation2())
    if (BaseOf(f).rfind("LiberationSerif", 0) == 0) sources.push_back(f);
  ASSERT_EQ(sources.size(), 8u);
  for (const char* road : {"direct", "model"}) {
    SCOPED_TRACE(road);
    g_converterSettings.PreferPlmforTT = std::string(road) == "direct";
    // The second road starts from nothing. Rows left from the first would double the fonts, and
    // files left in the folder would raise the question about existing files.
    trees_.ClearAllRows();
    mactest::RemoveTree(out_);
    run_.Start();
    Add(sources);
    ASSERT_EQ(Groups().size(), 2u);
    ConvertAs(kItemPCTrueType);
    EXPECT_TRUE(Failures().empty()) << ::testing::PrintToString(Failures());
    // The count runs over both groups, four fonts each.
    EXPECT_EQ(run_.convertedCount, 8);
    const std::vector<std::string> written = mactest::FilesIn(out_);
    ASSERT_EQ(written.size(), 8u) << ::testing::PrintToString(written);
    // Each source with the file of its destination row.
    std::vector<std::string> args = {road};
    for (HTREEITEM g : Groups())
      for (HTREEITEM c = trees_.DestTree().GetChildItem(g); c;
           c = trees_.DestTree().GetNextSiblingItem(c)) {
        // The order of the rows and the written names need not follow the list of sources, so the
        // row's identifier is what leads back to its source. The script reads the arguments after
        // the road in pairs, source first.
        const DEST_FONT_ITEM* d = trees_.DestItem(c);
        const SOURCE_FONT_ITEM* s = trees_.SourceItem(trees_.FindSourceRowById(d->identifier));
        args.push_back(s->path);
        args.push_back(out_ + d->path);
        // ots-sanitize writes its own copy of the font. It goes to dir_ and is overwritten each
        // time, so it doesn't mix with the files in out_. A non-zero status means that the font
        // was rejected.
        const auto ots = oracle::Run({sysfiles::kOtsSanitize, out_ + d->path, dir_.File("o.ttf")});
        EXPECT_EQ(ots.status, 0) << d->path << ots.out;
      }
    const auto r = oracle::Python(kTrueTypeCheck, args);
    EXPECT_EQ(r.status, 0) << r.out;
    // The script ends with status 0 even when it finds differences; the status catches only a
    // crash, such as a font that can't be read. The verdict is the last line it prints, "bad 0 []"
    // for no differences.
    EXPECT_NE(r.out.find("bad 0 []"), std::string::npos) << r.out;
    EXPECT_TRUE(PrivateTempFiles().empty());
  }
}



// The first two entries are also used by index as styles 0 (plain) and 1 (bold) when the suitcase
// is built below, so their order matters.
const char* const kNimbus[] = {"NimbusSans-Regular", "NimbusSans-Bold", "NimbusSans-Italic",
                               "NimbusSans-BoldItalic"};

// Each case writes a PFB, PFM, AFM and INF file for each of the four styles, with the metrics
// taken up from files that the user didn't add by hand.
TEST_F(ConvertPCTest, Type1FamilyWithMetricsFilesOnBothRoads) {
  // The four styles with their AFM files in one folder.
  std::vector<std::string> pfbs;
  for (const char* n : kNimbus) {
    // Only the PFB paths are kept for Add. The AFM is copied under the same base name into the
    // same folder, which is how it belongs to its font.
    pfbs.push_back(Copy(sysfiles::Urw(n, sysfiles::URW::kPfb), std::string(n) + ".pfb"));
    Copy(sysfiles::Urw(n, sysfiles::URW::kAfm), std::string(n) + ".afm");
  }
  // characterSet is the index put on the group's row, charset the number expected in the written
  // files. Index 4 must come out as 178, the pair checked in WindowsCharacterSets.
  struct Case { const char* road; int32 characterSet; int32 charset; };
  for (const Case& c : {Case{"direct", 0, 0}, Case{"model", 0, 0}, Case{"direct", 4, 178}}) {
    SCOPED_TRACE(c.road + std::to_string(c.characterSet));
    g_converterSettings.PreferPlmforT1 = std::string(c.road) == "direct";
    g_converterSettings.MakePFM = 1;
    g_converterSettings.MakeAFM = 1;
    trees_.ClearAllRows();
    mactest::RemoveTree(out_);
    run_.Start();
    Add(pfbs);
    ASSERT_EQ(Groups().size(), 1u);
    for (HTREEITEM g : Groups()) {
      trees_.ChangeDestinationKind(g, kItemPCType1, nullptr);
      // Set on the group's row, not on its fonts, and after the change of kind; ConvertAs would
      // leave no place for it between the two steps.
      trees_.DestItem(g)->characterSet = c.characterSet;
    }
    ConvertAll();
    EXPECT_TRUE(Failures().empty()) << ::testing::PrintToString(Failures());
    std::vector<std::string> args = {c.road, std::to_string(c.charset), "all"};
    for (HTREEITEM g : Groups())
      for (HTREEITEM f = trees_.DestTree().GetChildItem(g); f;
           f = trees_.DestTree().GetNextSiblingItem(f)) {
        const DEST_FONT_ITEM* d = trees_.DestItem(f);
        const SOURCE_FONT_ITEM* s = trees_.SourceItem(trees_.FindSourceRowById(d->identifier));
        // Cuts the four characters of ".pfb": "NimbusSans-Bold.pfb" gives "NimbusSans-Bold", the
        // name under which the installed AFM is found.
        const std::string name = BaseOf(s->path).substr(0, BaseOf(s->path).size() - 4);
        args.push_back(s->path);
        args.push_back(sysfiles::Urw(name, sysfiles::URW::kAfm));
        args.push_back(out_ + d->path);
        // t1lint accepts the written font; the direct road passes the
        // source's charstrings on, with the remarks t1lint has on them.
        auto lint = [](const std::string& path) {
          // t1lint puts the path of the font into its remarks. With the path erased, the remarks
          // on two files can be compared as text. Each turn shortens the text, so the loop ends.
          std::string text = oracle::Run({sysfiles::kT1Lint, path}).out;
          for (size_t at; (at = text.find(path)) != std::string::npos;) text.erase(at, path.size());
          return text;
        };
        const auto written = oracle::Run({sysfiles::kT1Lint, out_ + d->path});
        if (std::string(c.road) == "direct")
          EXPECT_EQ(lint(out_ + d->path), lint(s->path)) << d->path;
        else
          EXPECT_EQ(written.status, 0) << d->path << written.out;
      }
    // Three leading arguments, then source PFB, source AFM and written PFB for each of four fonts:
    // 3 + 4 * 3 = 15. A missing row would otherwise shift the groups of three unnoticed.
    ASSERT_EQ(args.size(), 15u);
    // Four files for each of four fonts. MakePFM and MakeAFM are both on; the INF comes with them.
    EXPECT_EQ(mactest::FilesIn(out_).size(), 16u) << ::testing::PrintToString(mactest::FilesIn(out_));
    const auto r = oracle::Python(converttest::kType1FamilyCheck, args);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("bad 0 []"), std::string::npos) << r.out;
    EXPECT_TRUE(PrivateTempFiles().empty());
  }
}

// The destination rows of every group in tree order.
std::vector<DEST_FONT_ITEM*> DestFonts(CONVERTER_TREES& trees) {
  // These are the trees' own items and not copies: the tests change style and path through them
  // and the next conversion uses the new values. After ClearAllRows the list has to be fetched
  // again.
  std::vector<DEST_FONT_ITEM*> out;
  TREELIST_TREE& t = trees.DestTree();
  for (HTREEITEM g = t.GetRootItem(); g; g = t.GetNextSiblingItem(g))
    for (HTREEITEM c = t.GetChildItem(g); c; c = t.GetNextSiblingItem(c))
      out.push_back(trees.DestItem(c));
  return out;
}

TEST_F(ConvertPCTest, StylesInOrderProgressAndCancel) {
  g_converterSettings.PreferPlmforTT = 1;
  Add(sysfiles::DejaVuSansStyles());
  // This first pass gives the group its PC kind and shows that the four fonts convert, so that the
  // later passes test only order and cancelling.
  ConvertAs(kItemPCTrueType);
  ASSERT_TRUE(Failures().empty());
  // Styles 2, 0, 1, 0 in tree order are converted as 0, 0, 1, 2, the two
  // plain fonts in tree order.
  mactest::RemoveTree(out_);
  std::vector<DEST_FONT_ITEM*> fonts = DestFonts(trees_);
  ASSERT_EQ(fonts.size(), 4u);
  const int16 styles[] = {2, 0, 1, 0};
  for (size_t i = 0; i < 4; ++i) fonts[i]->style = styles[i];
  // Checks only that no font is lost or doubled by the ordering; the order itself is read from the
  // progress lines below.
  EXPECT_EQ(OrderedGroupFonts(trees_, Groups()[0]).size(), 4u);
  run_.Start();
  // Drops the lines and counts recorded by the first pass. Without this the exact comparisons
  // below would see both passes.
  progress_ = RECORDING_PROGRESS();
  ConvertAll();
  std::vector<std::string> want;
  // Indexes into fonts in the expected order. fonts[1] and fonts[3] have style 0, fonts[2] has 1
  // and fonts[0] has 2; the two with equal styles must not change places.
  for (size_t i : {1, 3, 2, 0}) {
    const SOURCE_FONT_ITEM* s =
        trees_.SourceItem(trees_.FindSourceRowById(fonts[i]->identifier));
    want.push_back("PC TrueType: " + s->path + " | PC TrueType: " + fonts[i]->path);
  }
  EXPECT_EQ(progress_.lines, want);
  EXPECT_EQ(progress_.positions, (std::vector<int32>{1, 2, 3, 4}));
  EXPECT_EQ(progress_.pumps, 8);  // before and after each font
  EXPECT_EQ(mactest::FilesIn(out_).size(), 4u);
  // Cancel pressed while the first font is converted: the loop stops
  // before the next one; the count runs on over a second group.
  mactest::RemoveTree(out_);
  run_.Start();
  progress_ = RECORDING_PROGRESS();
  // The pumps of the first font are numbers 1 and 2, so Cancel arrives when that font is already
  // written. Its file stays and it is counted.
  progress_.cancelAtPump = 2;
  ConvertAll();
  EXPECT_TRUE(run_.cancel);
  // fonts[1] is the first plain font in tree order and so the first one converted.
  EXPECT_EQ(mactest::FilesIn(out_), std::vector<std::string>{fonts[1]->path});
  EXPECT_EQ(run_.convertedCount, 1);
  // A cancelled run doesn't report the fonts it didn't reach as failures.
  EXPECT_TRUE(Failures().empty());
}

TEST_F(ConvertPCTest, SkipAllSkipsEveryLaterExistingFile) {
  g_converterSettings.PreferPlmforTT = 1;
  Add(sysfiles::DejaVuSansStyles());
  // The kind is changed without converting, because the files that stand in the way have to be
  // there before the first conversion.
  for (HTREEITEM g : Groups()) trees_.ChangeDestinationKind(g, kItemPCTrueType, nullptr);
  mkdir(out_.c_str(), 0755);
  // The paths are read after the change of kind, so the placeholder files below get the very names
  // the conversion wants to write.
  std::vector<DEST_FONT_ITEM*> fonts = DestFonts(trees_);
  // Starts at 1: fonts[0] has no file and must still be written. A single byte is enough to show
  // later that the other three were left alone.
  for (size_t i = 1; i < 4; ++i) mactest::WriteAll(out_ + fonts[i]->path, {1});
  // One scripted answer for three existing files, so it has to cover the later two as well.
  ask_.answers = {kExistsSkipAll};
  ConvertAll();
  EXPECT_EQ(ask_.asked.size(), 1u);  // asked once, for the first existing file
  for (size_t i = 1; i < 4; ++i)
    EXPECT_EQ(mactest::ReadAll(out_ + fonts[i]->path), std::vector<uint8>{1});
  // The size tells a whole font from a stub: skipping files that exist must not also skip the one
  // that doesn't.
  EXPECT_GT(mactest::ReadAll(out_ + fonts[0]->path).size(), 100000u);  // the new file
  EXPECT_TRUE(Failures().empty());  // the user's skips are no failures
}

TEST_F(ConvertPCTest, DirectType1WithoutMetricsFiles) {
  // A PFB alone: the metrics come from the program; with MakePFM off only
  // the AFM and INF files appear beside the PFB.
  g_converterSettings.PreferPlmforT1 = 1;
  g_converterSettings.MakePFM = 0;
  g_converterSettings.MakeAFM = 1;
  // The new name nb.pfb and the absence of an AFM beside it make sure that no metrics file is
  // picked up.
  const std::string pfb = Copy(sysfiles::Urw("NimbusSans-Bold", sysfiles::URW::kPfb), "nb.pfb");
  Add({pfb});
  ConvertAs(kItemPCType1);
  ASSERT_TRUE(Failures().empty()) << ::testing::PrintToString(Failures());
  const std::string name = DestFonts(trees_)[0]->path;
  // The part before the first dot is shared by the metrics files, so their names follow the
  // written PFB and not the source nb.pfb.
  const std::string base = name.substr(0, name.find('.'));
  std::vector<std::string> files = mactest::FilesIn(out_);
  // Sorted, so that the comparison doesn't depend on the order in which the folder is read.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{base + ".AFM", base + ".INF", name}));
  // Its widths are the program's own (t1disasm's hsbw), read by afmLib.
  const char* check = R"PY(
import sys, re, subprocess
from fontTools import afmLib
a = afmLib.AFM(sys.argv[1])
text = subprocess.run(['/usr/bin/t1disasm', sys.argv[2]], capture_output=True, text=True).stdout
w = dict((g, int(x)) for g, x in re.findall(r'^/(\S+) \{\n\t-?\d+ (-?\d+) hsbw', text, re.M))
print(a.FontName, len(w), sum(1 for g, c in a._chars.items() if w.get(g) != c[1]))
)PY";
  const auto r = oracle::Python(check, {out_ + base + ".AFM", out_ + name});
  // The font name, the number of glyphs t1disasm finds, and the number of AFM characters whose
  // width differs from the hsbw of their glyph. A character without a glyph in the program counts
  // as different too, so 0 covers both.
  EXPECT_EQ(r.out, "NimbusSans-Bold 855 0\n") << r.out;
}

TEST_F(ConvertPCTest, MultipleMasterSources) {
  using t1test::BasicGlyphs;
  using t1test::ClearText;
  using t1test::Pfb;
  using t1test::PrivateText;
  // 'A' reaches x 610 in the first master and 810 in the second.
  std::vector<t1test::GLYPH_SOURCE> glyphs = BasicGlyphs();
  // After hsbw x is 10 and the first line takes it to 310. OtherSubr 14 blends one value for two
  // masters, 300 plus 200 times the second weight, and pop brings it back as the next dx. With
  // weights 1, 0 the point lies at 310 + 300 = 610, with 0, 1 at 310 + 500 = 810, so the right
  // edge of the glyph tells which weights were used.
  glyphs[2].program =
      "10 600 hsbw 0 0 rmoveto 300 700 rlineto 300 200 2 14 callothersubr pop -700 rlineto "
      "closepath endchar";
  // Only the master positions change from call to call. The glyphs and the axis, which maps 200 to
  // 0 and 900 to 1, stay the same, so the later refusal can come only from the positions.
  auto program = [&](const std::string& positions) {
    return Pfb(ClearText("/BlendDesignPositions " + positions +
                             " def\n/BlendDesignMap [[[200 0] [900 1]]] def\n"
                             "/BlendAxisTypes [/Weight] def\n",
                         ""),
               PrivateText({}, glyphs));
  };
  const std::string mm = dir_.File("mm.pfb");
  // Two masters at the two ends of the axis, with none between.
  const std::string two = program("[[0] [1]]");
  mactest::WriteAll(mm, std::vector<uint8>(two.begin(), two.end()));
  Add({mm});
  ASSERT_EQ(Groups().size(), 1u);
  // A group without instance weights written as TrueType: the font at its
  // default weights.
  trees_.ChangeDestinationKind(Groups()[0], kItemPCTrueType, nullptr);
  trees_.DestItem(Groups()[0])->weights.reset();
  ConvertAll();
  ASSERT_TRUE(Failures().empty()) << ::testing::PrintToString(Failures());
  const std::string ttf = out_ + DestFonts(trees_)[0]->path;
  const auto ots = oracle::Run({sysfiles::kOtsSanitize, ttf, dir_.File("o.ttf")});
  EXPECT_EQ(ots.status, 0) << ots.out;
  // The bounds are worked out again from the glyph, so a wrong stored box can't hide a wrong
  // outline. xMax is scaled to 1000 units per em, which makes the expected 610 and 810 independent
  // of the em of the written font.
  const char* check =
      "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\n"
      "g = f['glyf']['A']; g.recalcBounds(f['glyf'])\n"
      "print(sorted(set(f.getBestCmap().values())), round(g.xMax * 1000 / f['head'].unitsPerEm))\n";
  auto r = oracle::Python(check, {ttf});
  EXPECT_EQ(r.out, "['A', 'B', 'space'] 610\n") << r.out;
  // With the group's instance weights: the instance of the second master.
  mactest::RemoveTree(out_);
  auto weights = std::make_unique<WEIGHTVECTOR>();
  weights->Init(2);
  // Masters count from 0, so this gives the second one the full weight.
  weights->SelectMaster(1);
  // The row takes over ownership; the local pointer is empty afterwards.
  trees_.DestItem(Groups()[0])->weights = std::move(weights);
  run_.Start();
  ConvertAll();
  ASSERT_TRUE(Failures().empty()) << ::testing::PrintToString(Failures());
  r = oracle::Python(check, {out_ + DestFonts(trees_)[0]->path});
  EXPECT_EQ(r.out, "['A', 'B', 'space'] 810\n") << r.out;
  // Two masters convert without a message on both passes, so the single message expected further
  // down belongs to the four-master file.
  EXPECT_TRUE(ask_.messages.empty());

  // The same file with an intermediate master by the time of the
  // conversion: the string 153 message once, no output, one failure.
  mactest::RemoveTree(out_);
  // The positions 0.25 and 0.5 lie inside the axis, which makes them intermediate masters; 0 and 1
  // are the ends as before.
  const std::string four = program("[[0] [0.25] [0.5] [1]]");
  // Written over the same path without adding it again. The row still describes the earlier file,
  // so the refusal has to come from reading the font at conversion time.
  mactest::WriteAll(mm, std::vector<uint8>(four.begin(), four.end()));
  run_.Start();
  ConvertAll();
  ASSERT_EQ(ask_.messages.size(), 1u) << ::testing::PrintToString(Failures());
  // Compared character for character, with the full path of the source inside it; a change to the
  // message has to be made here too.
  EXPECT_EQ(ask_.messages[0],
            "Font \\\"" + mm +
                "\\\" is a Multilpe Master font containing intermediate masters. \n"
                "Fonts of this kind cannot be converted by Pelmarond 2.0 (or any other font "
                "utility). Please, contact font vendor to get version of the font for your "
                "platform.");
  // Passes when the folder wasn't made and also when it is there but empty.
  EXPECT_FALSE(IsDirectoryPath(out_) && !mactest::FilesIn(out_).empty());
  ASSERT_EQ(run_.failures.size(), 1u);
  EXPECT_EQ(run_.failures[0].source, mm);
}

TEST_F(ConvertPCTest, FamilyNamesStayInsideTheOutputFolder) {
  g_converterSettings.PreferPlmforTT = 1;
  // The family name becomes the name of a subfolder, so both the folder and the file name have to
  // be kept inside out_.
  g_converterSettings.SeparateFolders = 1;
  Add({sysfiles::kDejaVuSans});
  ConvertAs(kItemPCTrueType);  // makes the group a PC family
  mactest::RemoveTree(dir_.File("out"));
  // Set after ConvertAs, on a group that is already a PC family, so the following ConvertAll uses
  // these names as they are.
  trees_.DestItem(Groups()[0])->names[kNameFamily] = "../x";
  DestFonts(trees_)[0]->path = "../../y.ttf";
  run_.Start();
  ConvertAll();
  EXPECT_TRUE(Failures().empty());
  // Used as they stand, "../x" would put a folder beside out. The slashes become underscores
  // instead, "../x" to ".._x" and "../../y.ttf" to ".._.._y.ttf", and out stays the only entry at
  // this level.
  EXPECT_EQ(mactest::FilesIn(dir_.File("")), std::vector<std::string>{"out"});
  EXPECT_EQ(mactest::FilesIn(out_), std::vector<std::string>{".._x"});
  EXPECT_EQ(mactest::FilesIn(out_ + ".._x"), std::vector<std::string>{".._.._y.ttf"});
}

TEST_F(ConvertPCTest, ADamagedSourceIsReportedAndTheGoodOneWritten) {
  for (int direct : {1, 0}) {
    SCOPED_TRACE(direct);
    g_converterSettings.PreferPlmforTT = direct;
    trees_.ClearAllRows();
    mactest::RemoveTree(out_);
    run_.Start();
    // Copied anew on both passes, because the pass before left bad.ttf cut short and Add requires
    // that both files can be read.
    const std::string good = Copy(sysfiles::DejaVuSansStyles()[0], "good.ttf");
    const std::string bad = Copy(sysfiles::DejaVuSansStyles()[1], "bad.ttf");
    Add({good, bad});
    std::vector<uint8> bytes = mactest::ReadAll(bad);
    bytes.resize(600);  // the tables are cut off after adding
    mactest::WriteAll(bad, bytes);
    ConvertAs(kItemPCTrueType);
    ASSERT_EQ(run_.failures.size(), 1u);
    EXPECT_EQ(run_.failures[0].source, bad);
    EXPECT_FALSE(run_.failures[0].reason.empty());
    // The failed font leaves no partial file in the output folder.
    EXPECT_EQ(mactest::FilesIn(out_).size(), 1u);
    // The count goes up for the damaged font as well: it counts the fonts worked through, not the
    // files written. The failure doesn't stop the group.
    EXPECT_EQ(run_.convertedCount, 2);
  }
}

// Charstrings, names and t1lint's remarks of written PFB files against
// their sources, given as pairs.
const char* kSameProgramCheck = R"PY(
import sys, re, subprocess
def dis(path):
    return subprocess.run(['/usr/bin/t1disasm', path], capture_output=True, text=True, errors='replace').stdout
def info(text):
    return [re.search(r'/%s \(?/?([^)\n]*?)\)? (readonly )?def' % k, text).group(1) for k in ('FontName', 'FullName', 'FamilyName')]
def charstrings(text):
    return dict(re.findall(r'^/(\S+) \{\n(.*?)\n\t\}', text[text.index('/CharStrings'):], re.M | re.S))
for i in range(1, len(sys.argv), 2):
    a, b = dis(sys.argv[i]), dis(sys.argv[i + 1])
    print(info(a) == info(b), len(charstrings(a)), charstrings(a) == charstrings(b))
)PY";

// The BinHex text of several MacBinary files, one section each.
void WriteArchive(const std::vector<std::string>& files, const std::string& path) {
  // The MacBinary files are deleted once their text is in the archive, so that later steps have to
  // decode them from it and can't find the originals beside it.
  std::string archive;
  for (const std::string& f : files) {
    // 1 means success here. A failure leaves the function before the archive is written, and the
    // Add that follows then reports the missing file.
    ASSERT_EQ(MakeBinHexFile(f, f + ".hqx"), 1);
    std::vector<uint8> h = mactest::ReadAll(f + ".hqx");
    // The line break goes between sections only: nothing stands before the first one.
    archive += (archive.empty() ? "" : "\r\n") + std::string(h.begin(), h.end());
    unlink((f + ".hqx").c_str());
    unlink(f.c_str());
  }
  mactest::WriteAll(path, std::vector<uint8>(archive.begin(), archive.end()));
}

// Removal lines of the log, without their paths.
std::vector<std::string> Removals(const LOG_CAPTURE& log) {
  std::vector<std::string> out;
  for (const std::string& l : log.Lines())
    if (l.rfind("+ Removing temp ", 0) == 0) out.push_back(l.substr(0, l.find(':')));
  return out;
}

TEST_F(ConvertPCTest, MacType1FontsOfASuitcaseInBinHex) {
  // A suitcase of Nimbus Sans Regular and Bold and their printer font
  // files, in one BinHex text: each font's file and its suitcase are
  // decoded into temporary files.
  {
    MAC_FONT_FILE file;
    file.Create(dir_.File("Family.bin"), "Family");
    FOND_RECORD r(1400, nullptr, file.Map());
    r.resourceName = "Nimbus Sans";
    r.styleMap = std::make_unique<FOND_STYLE_MAP>("Nimbus Sans");
    // The names go in before Build, and the file names are asked for after it: each printer font
    // file has to be called what the suitcase's style map says, since that is how the two are
    // matched.
    for (int s = 0; s < 2; ++s) r.styleMap->SetName(s, kNimbus[s], false);
    r.styleMap->Build();
    r.styleMap->ListNames();
    std::vector<std::string> files = {dir_.File("Family.bin")};
    for (int s = 0; s < 2; ++s) {
      const std::vector<uint8>& nfnt = MAC_FONT_FILE::TemplateNFNT();
      // A template bitmap of size 10 for each style gives the family a font entry for it; the
      // outlines themselves are in the printer font files. The resource numbers are 1400 and 1401.
      r.AddFontResourceCopy(nullptr, nfnt.data(), nfnt.size(), MacType("NFNT"), 10,
                            int16(1400 + s), int16(s), 0);
      r.AddOutlineRef(1, int16(s), kNimbus[s]);
      files.push_back(dir_.File(r.styleMap->GetFileName(s) + ".bin"));
      // 0 means success here, unlike MakeBinHexFile, which returns 1.
      ASSERT_EQ(MakeLWFNFromPFB(files.back(), BaseOf(files.back()),
                                sysfiles::Urw(kNimbus[s], sysfiles::URW::kPfb), nullptr),
                0);
    }
    file.AddRecord(r);
    file.Write(nullptr, false);
    // Closed and released before WriteArchive, which reads the suitcase from disk and then deletes
    // it.
    file.macFile->Close();
    file.macFile.reset();
    WriteArchive(files, dir_.File("All.hqx"));
  }
  for (const char* road : {"direct", "model"}) {
    SCOPED_TRACE(road);
    g_converterSettings.PreferPlmforT1 = std::string(road) == "direct";
    trees_.ClearAllRows();
    mactest::RemoveTree(out_);
    run_.Start();
    Add({dir_.File("All.hqx")});
    // One added archive has to give both fonts, each with its own row.
    ASSERT_EQ(DestFonts(trees_).size(), 2u);
    for (HTREEITEM g : Groups()) trees_.ChangeDestinationKind(g, kItemPCType1, nullptr);
    std::vector<std::string> removals;
    {
      // The log is read inside this block, while the capture is still alive; only the lines picked
      // out are carried outside.
      LOG_CAPTURE log(dir_.File("log"));
      ConvertAll();
      removals = Removals(log);
    }
    EXPECT_TRUE(Failures().empty()) << ::testing::PrintToString(Failures());
    // Both temporary files of each font go, with their two log lines, when
    // the next font starts and when the group ends.
    EXPECT_EQ(removals, (std::vector<std::string>{"+ Removing temp file", "+ Removing temp suitcase file",
                                                  "+ Removing temp file", "+ Removing temp suitcase file"}));
    EXPECT_TRUE(PrivateTempFiles().empty());
    std::vector<std::string> args;
    for (DEST_FONT_ITEM* d : DestFonts(trees_)) {
      // The PostScript name of the row leads to the installed PFB from which the printer font file
      // was made, since the decoded temporary file is gone by now.
      args.push_back(sysfiles::Urw(d->PSName(), sysfiles::URW::kPfb));
      args.push_back(out_ + d->path);
    }
    const auto r = oracle::Python(kSameProgramCheck, args);
    // The direct road passes the charstrings on as they are.
    const std::string same = std::string(road) == "direct" ? "True" : "False";
    EXPECT_EQ(r.out, "True 855 " + same + "\nTrue 855 " + same + "\n") << r.out;
    if (std::string(road) == "model")
      for (size_t i = 1; i < args.size(); i += 2)
        EXPECT_EQ(oracle::Run({sysfiles::kT1Lint, args[i]}).status, 0) << args[i];
  }
}

TEST_F(ConvertPCTest, MacTrueTypeFontsOfASuitcase) {
  // DejaVu Sans and DejaVu Sans Bold as 'sfnt' 128 and 129 of a suitcase
  // in BinHex form.
  const std::vector<std::string> ttfs = {sysfiles::DejaVuSansStyles()[0],
                                         sysfiles::DejaVuSansStyles()[1]};
  {
    MAC_FONT_FILE file;
    file.Create(dir_.File("DejaVu.bin"), "DejaVu");
    FOND_RECORD r(1300, nullptr, file.Map());
    r.resourceName = "DejaVu Sans";
    for (int s = 0; s < 2; ++s) {
      std::vector<uint8> ttf = mactest::ReadAll(ttfs[size_t(s)]);
      // Size 0 marks a scalable font in the family's table. The outlines are in the 'sfnt' itself,
      // so no outline reference and no printer font file is needed.
      r.AddFontResourceCopy(nullptr, ttf.data(), ttf.size(), MacType("sfnt"), 0, int16(128 + s),
                            int16(s), 0);
    }
    file.AddRecord(r);
    file.Write(nullptr, false);
    file.macFile->Close();
    file.macFile.reset();
    WriteArchive({dir_.File("DejaVu.bin")}, dir_.File("DejaVu.hqx"));
  }
  for (const char* road : {"direct", "model"}) {
    SCOPED_TRACE(road);
    g_converterSettings.PreferPlmforTT = std::string(road) == "direct";
    trees_.ClearAllRows();
    mactest::RemoveTree(out_);
    run_.Start();
    Add({dir_.File("DejaVu.hqx")});
    ASSERT_EQ(DestFonts(trees_).size(), 2u);
    for (HTREEITEM g : Groups()) trees_.ChangeDestinationKind(g, kItemPCTrueType, nullptr);
    std::vector<std::string> removals;
    {
      LOG_CAPTURE log(dir_.File("log"));
      ConvertAll();
      removals = Removals(log);
    }
    EXPECT_TRUE(Failures().empty()) << ::testing::PrintToString(Failures());
    // One line for each font and none for a font file: a TrueType font is inside its suitcase, so
    // the suitcase is the only thing decoded.
    EXPECT_EQ(removals, (std::vector<std::string>{"+ Removing temp suitcase file",
                                                  "+ Removing temp suitcase file"}));
    EXPECT_TRUE(PrivateTempFiles().empty());
    std::vector<std::string> args = {road};
    for (DEST_FONT_ITEM* d : DestFonts(trees_)) {
      // The plain font has style 0 and the bold one style 1, the same order as in ttfs.
      args.push_back(ttfs[size_t(d->style)]);
      args.push_back(out_ + d->path);
      const auto ots = oracle::Run({sysfiles::kOtsSanitize, out_ + d->path, dir_.File("o.ttf")});
      EXPECT_EQ(ots.status, 0) << d->path << ots.out;
    }
    const auto r = oracle::Python(kTrueTypeCheck, args);
    EXPECT_NE(r.out.find("bad 0 []"), std::string::npos) << r.out;
  }
}

// The suitcase is added as a plain MacBinary file. A damaged Mac file stops the whole group,
// unlike a damaged PC font, after which the next font is still converted.
TEST_F(ConvertPCTest, AnErrorOfTheMacFileEndsTheGroup) {
  const std::string suitcase = dir_.File("DejaVu.bin");
  {
    MAC_FONT_FILE file;
    file.Create(suitcase, "DejaVu");
    FOND_RECORD r(1300, nullptr, file.Map());
    r.resourceName = "DejaVu Sans";
    for (int s = 0; s < 2; ++s) {
      std::vector<uint8> ttf = mactest::ReadAll(sysfiles::DejaVuSansStyles()[size_t(s)]);
      r.AddFontResourceCopy(nullptr, ttf.data(), ttf.size(), MacType("sfnt"), 0, int16(128 + s),
                            int16(s), 0);
    }
    file.AddRecord(r);
    file.Write(nullptr, false);
  }
  g_converterSettings.PreferPlmforTT = 1;
  // Added while whole, so that the rows exist; the damage must first be met by the conversion.
  Add({suitcase});
  for (HTREEITEM g : Groups()) trees_.ChangeDestinationKind(g, kItemPCTrueType, nullptr);
  // The suitcase is cut short after adding: its resource fork no longer
  // fits the file.
  std::vector<uint8> bytes = mactest::ReadAll(suitcase);
  bytes.resize(bytes.size() / 2);
  mactest::WriteAll(suitcase, bytes);
  ConvertAll();
  // One failure is the error of the Mac file itself, the other says that the rest was not
  // converted, so the second font is reported too.
  ASSERT_EQ(run_.failures.size(), 2u) << ::testing::PrintToString(Failures());
  EXPECT_NE(run_.failures[0].reason.find("Mac file"), std::string::npos);
  EXPECT_NE(run_.failures[1].reason.find("not converted"), std::string::npos);
  // Only the first font was started. In the test with the damaged PC font the count reaches 2,
  // because the loop goes on there.
  EXPECT_EQ(run_.convertedCount, 1);
  EXPECT_FALSE(IsDirectoryPath(out_) && !mactest::FilesIn(out_).empty());
  EXPECT_TRUE(PrivateTempFiles().empty());
}

}  // namespace
