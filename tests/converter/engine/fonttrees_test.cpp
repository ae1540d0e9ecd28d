// Adding real fonts to the converter's trees: the rows of both trees, their
// columns, icons, colours, buttons, groups and links; read errors through
// the ask interface; destination names and 'FOND' ids.
#include "converter/engine/fonttrees.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "converter/app/converterlog.h"
#include "converter/formats/binhex.h"
#include "converter/formats/codepages.h"
#include "converter/formats/fondrecord.h"
#include "converter/formats/lwfn.h"
#include "converter/formats/macfile.h"
#include "converter/formats/macfontfile.h"
#include "converter/formats/metricsfiles.h"
#include "converter/formats/metricstable.h"
#include "converter/formats/resourcefork.h"
#include "converter/formats/stylemap.h"
#include "converter/formats/t1program.h"
#include "converter/formats/tempfiles.h"
#include "formats/native/savestream.h"
#include "model/base.h"
#include "model/font.h"
#include "model/strings.h"
#include "tests/converter/engine/nimbus_family.h"
#include "tests/converter/formats/mactest_util.h"
#include "tests/converter/formats/t1test_util.h"
#include "tests/support/system_files.h"

using namespace cvt;

namespace {

const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/";

// A private folder removed at the end.
struct Folder {
  std::string path;
  // mkdtemp replaces the X characters in place, so the template has to be a writable array and not
  // a string literal. Each Folder gets a name of its own, which keeps tests that run side by side
  // apart.
  Folder() {
    char tmpl[] = "/tmp/fonttrees_XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~Folder() { mactest::RemoveTree(path); }
  // Returns the full path of the copy. Tests copy fonts here when metrics or INF files have to lie
  // beside them, or when the same font is needed under another file name.
  std::string Copy(const std::string& from, const std::string& name) const {
    mactest::WriteAll(path + "/" + name, mactest::ReadAll(from));
    return path + "/" + name;
  }
};

// Stands in for the user: it records each read error as "title|file|message" and returns at once,
// so a test can compare the whole sequence of reports.
struct Asker : CONVERTER_ASK {
  std::vector<std::string> shown;
  // The answer given to "Don't show this message" at each report. A test sets it before adding
  // files.
  bool dontShow = false;
  bool ReportReadError(const std::string& title, const std::string& path,
                       const std::string& message, bool* dont) override {
    // Keeps just the file name, since the folder's name is random and would spoil the comparison.
    // A path without a slash is kept whole, because npos + 1 wraps to 0.
    shown.push_back(title + "|" + path.substr(path.find_last_of('/') + 1) + "|" + message);
    *dont = dontShow;
    return true;
  }
  int32 FileAlreadyExists(const std::string&, std::string*) override { return 1; }
  void ShowMessage(const std::string&) override {}
  void ReportFailures(const std::vector<CONVERT_FAILURE>&) override {}
};

// Shortens the two check-box cell values to "x" and "-", so that the bold and italic columns read
// easily in the expected lines.
std::string Mark(const std::string& cell) {
  if (cell == TREELIST_SET_CHECK) return "x";
  if (cell == TREELIST_EMPTY_CHECK) return "-";
  return cell;
}

// One line per row: depth, column texts, icon, colour, button, kind; and
// the label of the linked row in the other tree.
std::vector<std::string> Dump(CONVERTER_TREES& t, bool source) {
  TREELIST_TREE& tree = source ? t.SourceTree() : t.DestTree();
  TREELIST_TREE& other = source ? t.DestTree() : t.SourceTree();
  std::vector<std::string> out;
  // Walks the rows in tree order, a parent before its children, so a line's place in the result
  // also tells which group a font row belongs to.
  for (HTREEITEM r = tree.GetRootItem(); r; r = tree.GetNextTreeItem(r)) {
    const FONT_ITEM* item = static_cast<const FONT_ITEM*>(tree.GetItemData(r));
    std::string line = tree.GetParentItem(r) ? "  " : "";
    const TREELIST_ITEM* rec = tree.GetItemRecord(r);
    for (size_t c = 0; c < rec->text.size(); ++c) line += (c ? "|" : "") + Mark(rec->text[c]);
    char more[128];
    // The colour is printed as six hex digits, so a grey reference shows as c808080 and normal
    // text as c000000. A row without an item would show kind -9, which no expected line contains.
    std::snprintf(more, sizeof more, " i%d c%06X b%d k%d", tree.GetItemImage(r),
                  tree.GetItemColor(r), tree.GetItemButton(r) ? 1 : 0, item ? item->kind : -9);
    line += more;
    HTREEITEM link = CONVERTER_TREES::LinkRow(item);
    line += " -> " + (link ? other.GetItemText(link, 0) : std::string("none"));
    // Links go both ways between font rows.
    if (link && tree.GetParentItem(r)) {
      // Top rows are left out, as a group may have no link. A loose source font is a top row too,
      // so its link is proved when the destination tree is dumped, where the font is a child.
      const FONT_ITEM* back = static_cast<const FONT_ITEM*>(other.GetItemData(link));
      EXPECT_EQ(CONVERTER_TREES::LinkRow(back), r) << line;
    }
    out.push_back(line);
  }
  return out;
}

struct Trees {
  CONVERTER_SETTINGS settings;
  CONVERTER_TREES trees{&settings};
  Asker asker;
  Trees() {
    t1test::LoadTables();
    trees.SetAsk(&asker);
    uint32 seed = 1;
    // A generator with a fixed seed makes the 'FOND' ids the same in each run. It yields 0 to
    // 32767, starting with 16838: 1103527590 shifted right by 16 bits. The lambda keeps its own
    // copy of the seed, so each Trees starts the sequence again.
    trees.SetRandom([seed]() mutable {
      seed = seed * 1103515245u + 12345u;
      return static_cast<int32>((seed >> 16) & 0x7FFF);
    });
  }
};

using Lines = std::vector<std::string>;

// A PFM file for the program at pfb, written beside it with the given style
// bits (bit 0 bold, bit 1 italic) and the program's own widths.
void WritePfmBeside(const std::string& pfb, int32 styleBits) {
  // The steps build on each other: the program is read, measured and given an encoding before the
  // table is filled from it. A failed ASSERT leaves this function but not the calling test, which
  // then goes on without the PFM file.
  T1_PROGRAM p;
  METRICS_TABLE m;
  ASSERT_EQ(p.Read(pfb, false), 0);
  ASSERT_EQ(p.Measure(), 0);
  // Success is 1 here but 0 for the calls around it.
  ASSERT_EQ(p.SetEncoding(nullptr, CodepageList()[0].get(), false, false), 1);
  m.FillFromType1(p);
  // The name is made by cutting four characters, so pfb has to end in an extension such as ".pfb":
  // "P052-Roman.pfb" gives "P052-Roman.pfm".
  ASSERT_EQ(
      WritePFM(m, pfb.substr(0, pfb.size() - 4) + ".pfm", p, p.codeTable.data(), styleBits, 0), 0);
  // This flag is global. It is cleared so that nothing this helper left in it reaches the fonts
  // the test adds next.
  g_t1StandardEncoding = false;
}

}  // namespace

TEST(FontTrees, DejaVuSansStylesGoIntoOneSuitcase) {
  Trees t;
  for (const char* f : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                        "DejaVuSans-BoldOblique.ttf"})
    EXPECT_TRUE(t.trees.AddFile(kDejaVu + f));
  // The same file again adds nothing.
  EXPECT_TRUE(t.trees.AddFile(kDejaVu + "DejaVuSans.ttf"));
  // TrueType sources of kind 4 turn into Mac TrueType fonts of kind 2 under the default settings.
  // They are resources of a suitcase without file names of their own, so each link shows "<sfnt>".
  EXPECT_EQ(Dump(t.trees, true),
            (Lines{"DejaVuSans.ttf|DejaVu Sans|-|- i4 c000000 b1 k4 -> <sfnt>",
                   "DejaVuSans-Bold.ttf|DejaVu Sans Bold|x|- i4 c000000 b1 k4 -> <sfnt>",
                   "DejaVuSans-Oblique.ttf|DejaVu Sans Oblique|-|x i4 c000000 b1 k4 -> <sfnt>",
                   "DejaVuSans-BoldOblique.ttf|DejaVu Sans Bold Oblique|x|x i4 c000000 b1 k4 "
                   "-> <sfnt>"}));
  // The four full names differ but the family name is one, so a single group row holds them, in
  // the order in which they were added.
  EXPECT_EQ(Dump(t.trees, false),
            (Lines{"DejaVu Sans|DejaVu Sans i0 c000000 b1 k0 -> none",
                   "  <sfnt>|DejaVu Sans i2 c000000 b0 k2 -> DejaVuSans.ttf",
                   "  <sfnt>|DejaVu Sans Bold i2 c000000 b0 k2 -> DejaVuSans-Bold.ttf",
                   "  <sfnt>|DejaVu Sans Oblique i2 c000000 b0 k2 -> DejaVuSans-Oblique.ttf",
                   "  <sfnt>|DejaVu Sans Bold Oblique i2 c000000 b0 k2 -> "
                   "DejaVuSans-BoldOblique.ttf"}));
  // Five files were offered. The repeated one counts neither as a font nor as an error, though
  // AddFile returned true for it.
  EXPECT_EQ(t.trees.fontsAdded, 4);
  EXPECT_EQ(t.trees.referenceCount, 0);
  EXPECT_TRUE(t.asker.shown.empty());

  HTREEITEM first = t.trees.SourceTree().GetRootItem();
  const SOURCE_FONT_ITEM* s = t.trees.SourceItem(first);
  EXPECT_EQ(s->PSName(), "DejaVuSans");
  EXPECT_EQ(s->mappingKind, kMappingUnicode);
  EXPECT_EQ(s->codepageChoice, kCodepageUnicode);
  EXPECT_EQ(s->identifier, 1);
  // DejaVu Sans covers Windows 1252 and Mac Roman at least.
  auto has = [&](const std::string& name) {
    // An item stores its code pages as indexes into the code page list, so the name is turned into
    // an index before the search.
    int32 i = FindCodepage(name);
    for (int16 c : s->codepages)
      if (c == i) return true;
    return false;
  };
  EXPECT_TRUE(has("MS Windows 1252 Latin 1"));
  EXPECT_TRUE(has("MacOS Roman"));
  // Family metrics in thousandths: hhea ascender 1901 of 2048.
  EXPECT_EQ(s->familyMetrics[1], 928);
  // The value below the base line is negative; -236 thousandths is about 483 units of 2048.
  EXPECT_EQ(s->familyMetrics[2], -236);
  EXPECT_EQ(t.trees.SourceItem(t.trees.SourceTree().GetNextSiblingItem(first))->PSName(),
            "DejaVuSans-Bold");
  const DEST_FONT_ITEM* g = t.trees.DestItem(t.trees.DestTree().GetRootItem());
  // The bounds for a group of script 0: the lowest id is 513, and the largest draw of 32767 gives
  // 513 + 15871 * 32767 / 65536 = 8448.
  EXPECT_GE(g->fondId, 513);
  EXPECT_LE(g->fondId, 8448);
  EXPECT_EQ(g->styleClass, 0x5F);
}

// A font file named outside ASCII: the row shows its name in the trees'
// code page (the file system's UTF-8 decoded), not its bytes; the helper's
// table of cases includes bytes that are no UTF-8 and a character code page
// 1252 lacks.
TEST(FontTrees, FileNamesOutsideAsciiShowDecoded) {
  Folder dir;
  // The file name on disk is UTF-8: C3 A9 and C3 A0 are the two accented letters and E2 82 AC is
  // the euro sign.
  const std::string named = dir.Copy(kDejaVu + "DejaVuSans.ttf", "D\xC3\xA9j\xC3\xA0 Vu \xE2\x82\xAC.ttf");
  Trees t;
  ASSERT_TRUE(t.trees.AddFile(named));
  HTREEITEM row = t.trees.SourceTree().GetRootItem();
  ASSERT_TRUE(row);
  // Each sequence becomes one byte of code page 1252: E9, E0 and, for the euro sign, 80.
  EXPECT_EQ(t.trees.SourceTree().GetItemText(row, 0), "D\xE9j\xE0 Vu \x80.ttf");
  // The last case ends in the middle of a UTF-8 sequence, so its bytes are kept as they are. A
  // valid character that the code page lacks gives "?" instead, so the two failures stay distinct.
  const std::pair<std::string, std::string> cases[] = {
      {"/a/plain.pfb", "plain.pfb"},
      {"caf\xC3\xA9.ttf", "caf\xE9.ttf"},
      {"latin1 caf\xE9.ttf", "latin1 caf\xE9.ttf"},  // no UTF-8: the byte as it is
      {"\xE4\xB8\xAD.ttf", "?.ttf"},                 // not in code page 1252
      {"cut \xC3", "cut \xC3"},
  };
  for (const auto& [path, label] : cases) EXPECT_EQ(FileNameLabel(path), label) << path;
}

TEST(FontTrees, UrwType1WithMetricsFiles) {
  Trees t;
  Folder dir;
  std::vector<std::string> files;
  for (const char* n : {"NimbusSans-Regular", "NimbusSans-Bold", "NimbusSans-Italic",
                        "NimbusSans-BoldItalic", "C059-Roman"}) {
    // The metrics file is copied under the same base name into the same folder, which is where the
    // reader looks for it.
    files.push_back(dir.Copy(sysfiles::Urw(n, sysfiles::URW::kPfb), std::string(n) + ".pfb"));
    dir.Copy(sysfiles::Urw(n, sysfiles::URW::kAfm), std::string(n) + ".afm");
  }
  // An INF file beside one font whose style wins over the program's.
  {
    // The INF text says VPStyle B for a roman font, and the row expected below is bold and not
    // italic. The PFM file beside it, written with style bit 1, would have made it italic.
    FILE* f = std::fopen((dir.path + "/C059-Roman.inf").c_str(), "wb");
    std::fputs("FontName (C059-Roman)\r\nFullName (C059 Roman)\r\nFamilyName (C059)\r\n"
               "Version (1.0)\r\nPCFileName (C059.PFB)\r\nMenuName (C059)\r\n"
               "CharacterSet (StandardEncoding)\r\nVPStyle (B)\r\n", f);
    std::fclose(f);
  }
  // Beside the INF file a PFM file of another style, which the INF file
  // overrides; beside an AFM file alone a PFM file whose style wins; and a
  // PFM file without AFM file.
  WritePfmBeside(dir.path + "/C059-Roman.pfb", 2);
  files.push_back(dir.Copy(sysfiles::Urw("P052-Roman", sysfiles::URW::kPfb), "P052-Roman.pfb"));
  dir.Copy(sysfiles::Urw("P052-Roman", sysfiles::URW::kAfm), "P052-Roman.afm");
  WritePfmBeside(files.back(), 2);
  files.push_back(dir.Copy(sysfiles::Urw("NimbusMonoPS-Regular", sysfiles::URW::kPfb),
                           "NimbusMonoPS-Regular.pfb"));
  // Style bits 3 are bold and italic together, so this regular font is expected with both boxes
  // checked although its own program says neither.
  WritePfmBeside(files.back(), 3);
  for (const std::string& f : files) EXPECT_TRUE(t.trees.AddFile(f));
  // The links show the printer font names of the Mac Type 1 destinations: five letters of the
  // first part and three of each later one, a part starting at a capital. NimbusSans-BoldItalic
  // gives Nimbu + San + Bol + Ita, and in NimbusMonoPS-Regular the P and the S are parts of one
  // letter.
  EXPECT_EQ(Dump(t.trees, true),
            (Lines{"NimbusSans-Regular.pfb|NimbusSans-Regular|-|- i5 c000000 b1 k5 -> NimbuSanReg",
                   "NimbusSans-Bold.pfb|NimbusSans-Bold|x|- i5 c000000 b1 k5 -> NimbuSanBol",
                   "NimbusSans-Italic.pfb|NimbusSans-Italic|-|x i5 c000000 b1 k5 -> NimbuSanIta",
                   "NimbusSans-BoldItalic.pfb|NimbusSans-BoldItalic|x|x i5 c000000 b1 k5 -> "
                   "NimbuSanBolIta",
                   "C059-Roman.pfb|C059-Roman|x|- i5 c000000 b1 k5 -> C059Rom",
                   "P052-Roman.pfb|P052-Roman|-|x i5 c000000 b1 k5 -> P052Rom",
                   "NimbusMonoPS-Regular.pfb|NimbusMonoPS-Regular|x|x i5 c000000 b1 k5 -> "
                   "NimbuMonPSReg"}));
  EXPECT_EQ(Dump(t.trees, false),
            (Lines{"Nimbus Sans|Nimbus Sans i0 c000000 b1 k0 -> none",
                   "  NimbuSanReg|NimbusSans-Regular i3 c000000 b0 k3 -> NimbusSans-Regular.pfb",
                   "  NimbuSanBol|NimbusSans-Bold i3 c000000 b0 k3 -> NimbusSans-Bold.pfb",
                   "  NimbuSanIta|NimbusSans-Italic i3 c000000 b0 k3 -> NimbusSans-Italic.pfb",
                   "  NimbuSanBolIta|NimbusSans-BoldItalic i3 c000000 b0 k3 -> "
                   "NimbusSans-BoldItalic.pfb",
                   "C059|C059 i0 c000000 b1 k0 -> none",
                   "  C059Rom|C059-Roman i3 c000000 b0 k3 -> C059-Roman.pfb",
                   "P052|P052 i0 c000000 b1 k0 -> none",
                   "  P052Rom|P052-Roman i3 c000000 b0 k3 -> P052-Roman.pfb",
                   "Nimbus Mono PS|Nimbus Mono PS i0 c000000 b1 k0 -> none",
                   "  NimbuMonPSReg|NimbusMonoPS-Regular i3 c000000 b0 k3 -> "
                   "NimbusMonoPS-Regular.pfb"}));
  const SOURCE_FONT_ITEM* s = t.trees.SourceItem(t.trees.SourceTree().GetRootItem());
  EXPECT_EQ(s->PSName(), "NimbusSans-Regular");
  // A Type 1 font has no character map, so its encoding is found by glyph names, where the
  // TrueType fonts above use their Unicode map.
  EXPECT_EQ(s->codepageChoice, kCodepageByNames);
  EXPECT_EQ(s->mappingKind, kMappingUnicode);
  EXPECT_FALSE(s->codepages.empty());
  EXPECT_EQ(t.trees.fontsAdded, 7);
  // Four groups, four different ids.
  std::set<int32> ids;
  for (HTREEITEM g = t.trees.DestTree().GetRootItem(); g;
       g = t.trees.DestTree().GetNextSiblingItem(g))
    ids.insert(t.trees.DestItem(g)->fondId);
  // A set drops duplicates, so a size of four proves that no two groups share a 'FOND' id.
  EXPECT_EQ(ids.size(), 4u);
}

TEST(FontTrees, ReadErrorsAreReportedThroughTheAskInterface) {
  Trees t;
  Folder dir;
  // A table directory cut short.
  std::vector<uint8> ttf = mactest::ReadAll(kDejaVu + "DejaVuSans.ttf");
  // Forty bytes hold the 12-byte header, one table entry of 16 bytes and 12 bytes of the next, so
  // the file ends inside the directory.
  ttf.resize(40);
  mactest::WriteAll(dir.path + "/cut.ttf", ttf);
  // A Type 1 program that is no program.
  mactest::WriteAll(dir.path + "/bad.pfb", std::vector<uint8>{0x80, 1, 4, 0, 0, 0, 'x', 'y', 'z', 'w'});
  // A TrueType font whose only character map is of another platform.
  const std::string nocmap = dir.path + "/nocmap.ttf";
  // fontTools keeps at most one character map, of platform 0, and saves the font again. The file
  // is sound as TrueType, so the code page step is what has to refuse it.
  ASSERT_EQ(mactest::RunTool({"/usr/bin/python3", "-c",
                              "import sys\nfrom fontTools.ttLib import TTFont\n"
                              "f=TTFont(sys.argv[1])\n"
                              "f['cmap'].tables=[t for t in f['cmap'].tables "
                              "if t.platformID==0][:1]\n"
                              "f.save(sys.argv[2])\n",
                              kDejaVu + "DejaVuSans.ttf", nocmap}),
            0);
  // The path is never created, which gives the case of a file that cannot be opened.
  const std::string missing = dir.path + "/missing.ttf";
  // AddFile returns true for these files although no font goes in. The result thus does not tell
  // whether a font was added; the asker and the row count do.
  for (const std::string& f : {dir.path + "/cut.ttf", dir.path + "/bad.pfb", nocmap, missing})
    EXPECT_TRUE(t.trees.AddFile(f));
  const std::string title = "Error encountered during reading file:";
  EXPECT_EQ(t.asker.shown,
            (Lines{title + "|cut.ttf|TrueType format error", title + "|bad.pfb|Type1 format error",
                   title + "|nocmap.ttf|CodePage error", title + "|missing.ttf|Couldn't read file"}));
  // The error code is back at 0 after the errors were reported, so one bad file does not mark the
  // next one as failed.
  EXPECT_EQ(t.trees.addErrorCode, 0);
  EXPECT_EQ(t.trees.SourceTree().GetCount(), 0);

  // "Don't show this message" silences the rest; good files still go in.
  t.asker.shown.clear();
  t.asker.dontShow = true;
  EXPECT_TRUE(t.trees.AddFile(dir.path + "/cut.ttf"));
  EXPECT_TRUE(t.trees.AddFile(dir.path + "/bad.pfb"));
  EXPECT_TRUE(t.trees.AddFile(kDejaVu + "DejaVuSans.ttf"));
  // The first bad file is still reported, and that report brings back the request for silence. The
  // second one passes without a word.
  EXPECT_EQ(t.asker.shown.size(), 1u);
  // The answer is stored in the trees, so it holds for later AddFile calls too.
  EXPECT_FALSE(t.trees.showReadErrors);
  EXPECT_EQ(t.trees.SourceTree().GetCount(), 1);
}

TEST(FontTrees, DestinationNamesAndFondIds) {
  {  // Use83: eight upper-case characters, then numbered.
    Trees t;
    t.settings.PCTTDest = 0;  // PC TrueType
    t.settings.Use83 = 1;
    Folder dir;
    // The adding functions return 1 when the font got its rows and 0 when it did not.
    EXPECT_EQ(t.trees.AddPCTrueTypeFile(kDejaVu + "DejaVuSans-Bold.ttf", 0), 1);
    EXPECT_EQ(t.trees.AddPCTrueTypeFile(dir.Copy(kDejaVu + "DejaVuSans-Bold.ttf", "b.ttf"), 0), 0);
    // The copy has the same full name and destination kind: no destination.
    EXPECT_EQ(t.trees.SourceTree().GetCount(), 1);
    HTREEITEM g = t.trees.DestTree().GetRootItem();
    EXPECT_EQ(t.trees.DestTree().GetItemText(g, 0), "DejaVu Sans");
    // With a PC TrueType destination the group is a PC family, not a suitcase, and the font's path
    // becomes an upper-case file name of the 8.3 form.
    EXPECT_EQ(t.trees.DestItem(g)->kind, kItemPCFamilyGroup);
    HTREEITEM f = t.trees.DestTree().GetChildItem(g);
    EXPECT_EQ(t.trees.DestItem(f)->path, "DEJAVUSB.TTF");
    // DEJAVUSB.TTF is taken by the font above, so the last character gives way to a number and the
    // name stays at eight characters.
    EXPECT_EQ(t.trees.MakeUniqueDestName("DEJAVUSB", 4), "DEJAVUS1.TTF");
    // Kind 5 asks for a PFB name. The blankless name is cut to its first eight characters,
    // DEJAVUSA, which is still free.
    EXPECT_EQ(t.trees.MakeUniqueDestName("DejaVuSansBold", 5), "DEJAVUSA.PFB");
    t.settings.Use83 = 0;
    // Without Use83 the name keeps its length, case and blanks, and the extension is in lower
    // case.
    EXPECT_EQ(t.trees.MakeUniqueDestName("DejaVu Sans Bold", 4), "DejaVu Sans Bold.ttf");
    // Kind 7, the widened PC multiple-master Type 1, gets no destination file name at all.
    EXPECT_EQ(t.trees.MakeUniqueDestName("x", 7), "");
  }
  {  // SeparateSuitcases: a group per font, named after its full name;
     // ForcePlain clears the style word of Mac fonts.
    Trees t;
    t.settings.SeparateSuitcases = 1;
    t.settings.ForcePlain = 1;
    for (const char* f : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"})
      t.trees.AddPCTrueTypeFile(kDejaVu + f, 0);
    HTREEITEM g1 = t.trees.DestTree().GetRootItem();
    HTREEITEM g2 = t.trees.DestTree().GetNextSiblingItem(g1);
    ASSERT_NE(g2, nullptr);
    EXPECT_EQ(t.trees.DestItem(g2)->path, "DejaVu Sans Bold");
    const DEST_FONT_ITEM* bold = t.trees.DestItem(t.trees.DestTree().GetChildItem(g2));
    // The font still knows that it is bold. What is cleared is the style under which it goes into
    // the suitcase.
    EXPECT_EQ(bold->style, kStyleBold);
    EXPECT_EQ(bold->fondStyle, 0);
  }
  {  // 'FOND' ids per script, drawn again while a group holds one.
    Trees t;
    for (int32 script : {0, 1, 25}) {
      t.settings.MacScript = script;
      // Each script owns a block of ids. Script 1 gives 16400 to 16896 and script 25 gives 28688
      // to 29184, which still fits an int16. Script 0 has its own formula, with 8448 as the
      // highest id.
      int32 low = script ? 512 * script + 15888 : 513;
      int32 high = script ? 512 * script + 16384 : 513 + (16384 - 513) * 32767 / 65536;
      // Many draws are made for each script so that values near both ends of the block have a
      // chance to appear.
      for (int i = 0; i < 200; ++i) {
        int16 id = t.trees.NewFondId();
        EXPECT_GE(id, low);
        EXPECT_LE(id, high);
      }
    }
    t.settings.MacScript = 1;
    int calls = 0;
    // The first two draws give 0 and later ones 32767, so the second font first meets an id that
    // is in use. This replaces the seeded generator and has to be set before the fonts are added.
    t.trees.SetRandom([&calls]() { return ++calls < 3 ? 0 : 32767; });
    t.trees.AddPCTrueTypeFile(kDejaVu + "DejaVuSans.ttf", 0);  // id of 0
    Folder dir;
    std::vector<uint8> other = mactest::ReadAll(kDejaVu + "DejaVuSerif.ttf");
    ASSERT_FALSE(other.empty());
    t.trees.AddPCTrueTypeFile(kDejaVu + "DejaVuSerif.ttf", 0);  // 0 again, then 32767
    HTREEITEM g1 = t.trees.DestTree().GetRootItem();
    HTREEITEM g2 = t.trees.DestTree().GetNextSiblingItem(g1);
    EXPECT_EQ(t.trees.DestItem(g1)->fondId, 16400);
    // The second group drew 0, met 16400 again and drew once more: 496 * 32767 / 65536 is 247,
    // which makes the id 16647.
    EXPECT_EQ(t.trees.DestItem(g2)->fondId, 16400 + (496 * 32767) / 65536);
  }
}

TEST(FontTrees, NameHelpers) {
  // Sample, Bold and Oblique are cut to five, three and three letters, and the hyphen is dropped.
  EXPECT_EQ(ShortPSName("Sample-BoldOblique"), "SamplBolObl");
  // The comparison passes over the hyphen but needs the whole name: a name that is just the start
  // of the other does not match.
  EXPECT_TRUE(PSNamesMatch("Sample-BoldOblique", "SampleBoldOblique"));
  EXPECT_FALSE(PSNamesMatch("Sample-BoldOblique", "Sample-Bold"));
  EXPECT_EQ(TrimMMSuffix("MyriadMM  "), "Myriad");
  EXPECT_EQ(TrimMMSuffix("Sample MMMM "), "Sample");
  // A name that is nothing but the suffix is kept, so trimming never leaves this one empty. Above,
  // blanks and a repeated MM go together with the suffix.
  EXPECT_EQ(TrimMMSuffix("MM"), "MM");
  // Multiple-master Type 1 fonts have icons of their own, while the icon of a native font equals
  // its kind number.
  EXPECT_EQ(ItemIcon(kItemMacType1, true), kIconMacMMType1);
  EXPECT_EQ(ItemIcon(kItemPCType1, true), kIconPCMMType1);
  EXPECT_EQ(ItemIcon(kItemNative, false), kItemNative);
}

namespace {

// The four DejaVu Sans styles and two URW fonts, destinations by default.
void AddSample(Trees& t) {
  // The order fixes what the tests below rely on: source rows 0 to 3 and identifiers 1 to 4 are
  // the DejaVu styles, rows 4 and 5 are the Nimbus fonts, and the destination tree has the DejaVu
  // group first and the Nimbus group second.
  for (const char* f : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                        "DejaVuSans-BoldOblique.ttf"})
    ASSERT_EQ(t.trees.AddPCTrueTypeFile(kDejaVu + f, 0), 1);
  for (const char* n : {"NimbusSans-Regular", "NimbusSans-Bold"})
    ASSERT_EQ(t.trees.AddPCType1File(sysfiles::Urw(n, sysfiles::URW::kPfb), 0), 1);
}

// Returns child n of parent, counted from 0, or null when there are fewer. A null parent stands
// for the top level, so Child(src, nullptr, 4) is the fifth top row.
HTREEITEM Child(TREELIST_TREE& tree, HTREEITEM parent, int n) {
  HTREEITEM c = tree.GetChildItem(parent);
  while (c && n-- > 0) c = tree.GetNextSiblingItem(c);
  return c;
}

}  // namespace

TEST(FontTrees, DeletingKeepsBothTreesInStep) {
  Trees t;
  AddSample(t);
  TREELIST_TREE& src = t.trees.SourceTree();
  TREELIST_TREE& dst = t.trees.DestTree();
  EXPECT_EQ(src.GetCount(), 6);
  // Six font rows and two group rows.
  EXPECT_EQ(dst.GetCount(), 8);
  // A source font takes its destination with it.
  t.trees.converted = true;
  t.trees.DeleteSourceRow(src.GetRootItem());
  // A change to the rows makes an earlier conversion out of date, so deleting clears the flag.
  EXPECT_FALSE(t.trees.converted);
  EXPECT_EQ(src.GetCount(), 5);
  EXPECT_EQ(dst.GetCount(), 7);
  // A destination group takes its fonts and their sources.
  dst.OnLButtonDown(dst.GetRootItem(), 0);
  // The group row and its three remaining fonts go, 7 - 4 = 3, and with them their three sources,
  // 5 - 3 = 2.
  t.trees.DeleteSelectedDests();
  EXPECT_EQ(src.GetCount(), 2);
  EXPECT_EQ(dst.GetCount(), 3);
  EXPECT_EQ(t.trees.SourceItem(src.GetRootItem())->kind, kItemPCType1);
  // Deleting both fonts of the last group leaves nothing.
  src.OnLButtonDown(src.GetRootItem(), 0);
  // A click with the Control key adds to the selection, so both remaining fonts are deleted in one
  // call.
  src.OnLButtonDown(src.GetNextSiblingItem(src.GetRootItem()), TREELIST_CONTROL);
  t.trees.DeleteSelectedSources();
  EXPECT_EQ(src.GetCount(), 0);
  // The group row has to go with its last font; otherwise one row would be left here.
  EXPECT_EQ(dst.GetCount(), 0);
  // The nested operations must have undone each mark they set, so that the trees are idle again.
  EXPECT_EQ(t.trees.busy, 0);

  Trees u;
  AddSample(u);
  u.trees.ClearAllRows();
  EXPECT_EQ(u.trees.SourceTree().GetCount(), 0);
  EXPECT_EQ(u.trees.DestTree().GetCount(), 0);
}

TEST(FontTrees, SelectionIsMirrored) {
  Trees t;
  AddSample(t);
  TREELIST_TREE& src = t.trees.SourceTree();
  TREELIST_TREE& dst = t.trees.DestTree();
  HTREEITEM g = dst.GetRootItem();
  // Collapsed group: its row stands for the font.
  src.OnLButtonDown(Child(src, nullptr, 1), 0);
  // The clicks in this test do not carry the selection over by themselves, so the sync is called
  // after each one.
  t.trees.SyncDestSelection();
  EXPECT_EQ(dst.GetFirstSelectedItem(), g);
  EXPECT_EQ(dst.GetNextSelectedItem(g), nullptr);
  EXPECT_EQ(dst.GetFocusItem(), g);
  dst.Expand(g, TVE_EXPAND);
  // Expanding the group does not move the selection. Once the font's row is visible, a new sync
  // picks it in place of the group's row.
  t.trees.SyncDestSelection();
  EXPECT_EQ(dst.GetFirstSelectedItem(), Child(dst, g, 1));
  // A group row selects the source of its first child.
  dst.OnLButtonDown(dst.GetNextSiblingItem(g), 0);
  t.trees.SyncSourceSelection();
  // Row 4 is the first Nimbus font, the first child of the second group. The sync moves the focus
  // along with the selection.
  EXPECT_EQ(src.GetFirstSelectedItem(), Child(src, nullptr, 4));
  EXPECT_EQ(src.GetFocusItem(), Child(src, nullptr, 4));
}

TEST(FontTrees, ReadinessConflictsAndColours) {
  Trees t;
  AddSample(t);
  TREELIST_TREE& src = t.trees.SourceTree();
  TREELIST_TREE& dst = t.trees.DestTree();
  HTREEITEM dejavu = dst.GetRootItem();
  HTREEITEM nimbus = dst.GetNextSiblingItem(dejavu);
  EXPECT_TRUE(t.trees.AllItemsReady());

  // A source at the platform default with no default code page is red.
  t.settings.PCCodepage = "- Unspecified -";
  HTREEITEM first = src.GetRootItem();
  EXPECT_TRUE(t.trees.SourceReady(first));  // by its Unicode map
  // The default choice defers to the PCCodepage setting, which is unspecified now, so nothing says
  // how to read the font.
  t.trees.SourceItem(first)->codepageChoice = kCodepageDefault;
  EXPECT_FALSE(t.trees.SourceReady(first));
  // Readiness is worked out at each call, but the colour is stored in the row and changes when it
  // is updated. A caller that alters an item has to ask for the new colour.
  t.trees.UpdateSourceColour(first);
  EXPECT_EQ(src.GetItemColor(first), TREELIST_RED);
  EXPECT_FALSE(t.trees.AllItemsReady());
  // Choice 0 is not the default choice, so the unspecified setting no longer matters for this
  // font.
  t.trees.SourceItem(first)->codepageChoice = 0;
  t.trees.UpdateSourceColour(first);
  EXPECT_EQ(src.GetItemColor(first), TREELIST_WINDOW_TEXT);
  EXPECT_TRUE(t.trees.AllItemsReady());

  // Mac groups follow MacCodepage.
  t.settings.MacCodepage = "- Unspecified -";
  EXPECT_FALSE(t.trees.DestReady(dejavu));
  // The missing encoding is charged to the group. Its font rows stay ready.
  EXPECT_TRUE(t.trees.DestReady(Child(dst, dejavu, 0)));
  // Going by glyph names needs no default code page, so the group is ready while the setting is
  // still unspecified.
  t.trees.DestItem(dejavu)->codepageChoice = kCodepageByNames;
  EXPECT_TRUE(t.trees.DestReady(dejavu));
  t.settings.MacCodepage = "MacOS Roman";

  // A PC group at the default: ready with TrueType fonts and Unicode, not
  // with a Type 1 font.
  t.trees.ChangeDestinationKind(dejavu, 4, nullptr);
  // Asking for kind 4, a font kind, on a group row also turns the group itself from a suitcase
  // into a PC family.
  EXPECT_EQ(t.trees.DestItem(dejavu)->kind, kItemPCFamilyGroup);
  t.trees.DestItem(dejavu)->codepageChoice = kCodepageDefault;
  EXPECT_TRUE(t.trees.DestReady(dejavu));
  t.trees.DestItem(dejavu)->unicode = false;
  EXPECT_FALSE(t.trees.DestReady(dejavu));
  t.trees.DestItem(dejavu)->unicode = true;
  // One Type 1 child is enough to make the group unready. The kind is set directly on the item and
  // put back right after the check, so the later checks see a TrueType group again.
  t.trees.DestItem(Child(dst, dejavu, 0))->kind = kItemPCType1;
  EXPECT_FALSE(t.trees.DestReady(dejavu));
  t.trees.DestItem(Child(dst, dejavu, 0))->kind = kItemPCTrueType;
  t.settings.PCCodepage = "MS Windows 1252 Latin 1";

  // Two fonts of one style word in a suitcase; two Type 1 fonts with one
  // printer-font name.
  EXPECT_FALSE(t.trees.StyleConflict(nimbus));
  DEST_FONT_ITEM* bold = t.trees.DestItem(Child(dst, nimbus, 1));
  // Both fonts now claim the plain style of the suitcase, which has one place for each style word.
  bold->fondStyle = 0;
  EXPECT_TRUE(t.trees.StyleConflict(nimbus));
  t.trees.UpdateDestColour(nimbus);
  EXPECT_EQ(dst.GetItemColor(nimbus), TREELIST_RED);
  EXPECT_FALSE(t.trees.AllItemsReady());
  bold->fondStyle = kStyleBold;
  EXPECT_FALSE(t.trees.NameConflict(nimbus));
  // Different PostScript names can still clash once abbreviated: Nimbu + San + Reg is also what
  // NimbusSans-Regular gives, and two printer fonts cannot share a file name.
  bold->names[kNamePostScript] = "NimbusSans-Regul";  // abbreviates as the regular
  EXPECT_TRUE(t.trees.NameConflict(nimbus));
  // The overall check covers name conflicts too, although no row of this group has been recoloured
  // for it.
  EXPECT_FALSE(t.trees.AllItemsReady());
  bold->names[kNamePostScript] = "NimbusSans-Bold";
  t.trees.UpdateDestColour(nimbus);
  EXPECT_EQ(dst.GetItemColor(nimbus), TREELIST_WINDOW_TEXT);
  EXPECT_TRUE(t.trees.AllItemsReady());

  EXPECT_EQ(t.trees.CommonKind(nimbus), 3);
  EXPECT_FALSE(t.trees.AllSourcesMultipleMaster(nimbus));
  // Identifiers follow the order of adding, and a destination carries that of its source, so 2
  // finds DejaVu Sans Bold in both trees.
  EXPECT_EQ(t.trees.FindSourceRowById(2), Child(src, nullptr, 1));
  EXPECT_EQ(t.trees.FindDestRowById(2), Child(dst, dejavu, 1));
  // An identifier that no item has gives null, which callers have to expect.
  EXPECT_EQ(t.trees.FindDestRowById(-1), nullptr);
}

TEST(FontTrees, InformationTexts) {
  Trees t;
  AddSample(t);
  TREELIST_TREE& src = t.trees.SourceTree();
  TREELIST_TREE& dst = t.trees.DestTree();
  HTREEITEM regular = src.GetRootItem();
  // This is changed before the cases run so that the first text names the default code page; the
  // other sources keep the way of detection they were read with.
  t.trees.SourceItem(regular)->codepageChoice = kCodepageDefault;
  struct Case {
    // The cases run in order on the same trees, so each one starts from the selection, settings
    // and items the last one left. Moving or removing a case can change the texts of those after
    // it.
    const char* what;
    std::function<void()> set;
    std::string source, dest;
    uint32_t colour;
  };
  HTREEITEM dejavu = dst.GetRootItem();
  HTREEITEM nimbus = dst.GetNextSiblingItem(dejavu);
  // The texts are in code page 1252, where AE is the registered sign. The string literal is split
  // in the expected texts just for line length.
  const std::string tt = "PC TrueType\xAE font stored as \"TTF\" file: \"" + kDejaVu;
  const std::string urw = "/usr/share/fonts/X11/Type1/";
  const std::vector<Case> cases = {
      {"plain source at the default",
       [&] { src.OnLButtonDown(regular, 0); },
       tt + "DejaVuSans.ttf\"\r\nThe style is Plain.\r\nCurrent encoding is specified by default "
            "to MS Windows 1252 Latin 1\r\nFont's family is 'DejaVu Sans' and its full name is "
            "'DejaVu Sans'. ",
       "", 0},
      {"styled source by Unicode",
       [&] { src.OnLButtonDown(Child(src, nullptr, 3), 0); },
       tt + "DejaVuSans-BoldOblique.ttf\"\r\nThe style is Bold, Italic.\r\nPelmarond will use "
            "Unicode\xAE table to detect encoding\r\nFont's family is 'DejaVu Sans' and its full "
            "name is 'DejaVu Sans Bold Oblique'. ",
       "", 0},
      {"Type 1 source by names",
       [&] { src.OnLButtonDown(Child(src, nullptr, 5), 0); },
       "PC Type 1 font stored as a set of files with the \"PFB\" file: \"" + urw +
           "NimbusSans-Bold.pfb\"\r\nThe style is Bold.\r\nPelmarond will use character names "
           "to detect encoding\r\nFont's family is 'Nimbus Sans' and its full name is "
           "'NimbusSans-Bold'. ",
       "", 0},
      {"two sources", [&] { src.OnLButtonDown(regular, TREELIST_CONTROL); }, "Multiple selection",
       "", 0},
      {"Mac TrueType destination, styled",
       [&] {
         // Selects a source row and then clears it, so that no source is selected and its text is
         // empty. The click on a destination row after it gives the second text.
         src.OnLButtonDown(regular, 0);
         src.SetItemState(regular, 0, TVIS_SELECTED);
         dst.OnLButtonDown(Child(dst, dejavu, 3), 0);
       },
       "",
       "This Mac TrueType\xAE font will be saved as 'SFNT' resource of Suitcase: \"DejaVu Sans\""
       "\r\nThe style is bold, italic\r\nFont's family is 'DejaVu Sans' and its full name is "
       "'DejaVu Sans Bold Oblique'. ",
       TREELIST_WINDOW_TEXT},
      {"Mac Type 1 destination, plain",
       [&] { dst.OnLButtonDown(Child(dst, nimbus, 0), 0); },
       "",
       "This Mac Type 1 font will be saved as MacBinary file: \"NimbuSanReg\"\r\nThe style is "
       "normal\r\nFont's family is 'Nimbus Sans' and its full name is 'NimbusSans-Regular'. ",
       TREELIST_WINDOW_TEXT},
      {"multiple-master prefix, BinHex",
       [&] {
         // The output format changes the wording from MacBinary to BinHex, and the flag on the
         // item adds the "MM" before the kind. The next case puts the format back.
         t.settings.MacOutputFormat = 1;
         t.trees.DestItem(Child(dst, nimbus, 0))->multipleMaster = true;
       },
       "",
       "This Mac MM Type 1 font will be saved as BinHex file: \"NimbuSanReg\"\r\nThe style is "
       "normal\r\nFont's family is 'Nimbus Sans' and its full name is 'NimbusSans-Regular'. ",
       TREELIST_WINDOW_TEXT},
      {"Mac group of a Japanese id",
       [&] {
         t.settings.MacOutputFormat = 0;
         // The text takes the script from the group's id: 16400 is the first id of the block of
         // script 1, shown as Japanese.
         t.trees.DestItem(dejavu)->fondId = 16400;
         dst.OnLButtonDown(dejavu, 0);
       },
       "",
       "This Mac Suitcase will be saved as MacBinary file: \"DejaVu Sans\"\r\nThe font will be "
       "converted MacOS Roman encoding.\r\nThe font's script is Japanese\r\nFamily is 'DejaVu "
       "Sans'",
       TREELIST_WINDOW_TEXT},
      {"style conflict, Roman id, to Unicode",
       [&] {
         // An id below 16384 belongs to script 0, shown as Roman.
         t.trees.DestItem(dejavu)->fondId = 8000;
         t.trees.DestItem(dejavu)->codepageChoice = kCodepageUnicode;
         // The bold font now has the plain style of its neighbour. The conflict adds a line to the
         // text and makes it red.
         t.trees.DestItem(Child(dst, dejavu, 1))->fondStyle = 0;
       },
       "",
       "This Mac Suitcase will be saved as MacBinary file: \"DejaVu Sans\"\r\nThere is style "
       "conflict in suitcase.\r\nThe font will be converted to UnicodeThe font's script is "
       "Roman\r\nFamily is 'DejaVu Sans'",
       TREELIST_RED},
      {"not ready",
       [&] {
         t.trees.DestItem(dejavu)->codepageChoice = kCodepageDefault;
         // The conflict is taken back, so the red colour of this case comes from the missing
         // encoding alone.
         t.trees.DestItem(Child(dst, dejavu, 1))->fondStyle = kStyleBold;
         t.settings.MacCodepage = "- Unspecified -";
       },
       "",
       "This Mac Suitcase will be saved as MacBinary file: \"DejaVu Sans\"\r\nYou should point "
       "destination font's encoding.\r\nFamily is 'DejaVu Sans'",
       TREELIST_RED},
  };
  for (const Case& c : cases) {
    c.set();
    CONVERTER_TREES::ITEM_INFO info = t.trees.UpdateItemInfo();
    EXPECT_EQ(info.source, c.source) << c.what;
    EXPECT_EQ(info.dest, c.dest) << c.what;
    // The colour is compared just where a destination text is expected, so the 0 in the source
    // cases is a filler.
    if (!c.dest.empty()) {
      EXPECT_EQ(info.destColor, c.colour) << c.what;
    }
  }
}

namespace {

std::string FileNameOf(const std::string& p) { return p.substr(p.find_last_of('/') + 1); }

using nimbusfamily::kNimbus;

// A suitcase "Family.bin" of the four Nimbus Sans styles as PostScript
// entries (family id 1400), and, when asked, their printer font files.
std::vector<std::string> MakeFamily(const Folder& dir, bool printerFonts) {
  return nimbusfamily::MakeFamily(dir.path, printerFonts);
}

// The source rows once a suitcase has met its printer fonts: a suitcase row linked to the
// destination group, and four children with normal colour, a button and a PC Type 1 destination.
const Lines kSuitcaseSources = {
    "Family.bin|Nimbus Sans i0 c000000 b1 k0 -> Nimbus Sans",
    "  NimbusSans-Regular|NimbusSans-Regular|-|- i3 c000000 b1 k3 -> NIMBUSSR.PFB",
    "  NimbusSans-Bold|NimbusSans-Bold|x|- i3 c000000 b1 k3 -> NIMBUSSB.PFB",
    "  NimbusSans-Italic|NimbusSans-Italic|-|x i3 c000000 b1 k3 -> NIMBUSSI.PFB",
    "  NimbusSans-BoldItalic|NimbusSans-BoldItalic|x|x i3 c000000 b1 k3 -> NIMBUSBI.PFB"};

}  // namespace

TEST(FontTrees, SuitcasesAndPrinterFontFiles) {
  {  // suitcase first, printer font files beside it
    Trees t;
    Folder dir;
    MakeFamily(dir, true);
    EXPECT_TRUE(t.trees.AddFile(dir.path + "/Family.bin"));
    EXPECT_EQ(Dump(t.trees, true), kSuitcaseSources);
    EXPECT_EQ(Dump(t.trees, false).size(), 5u);
    // Mac Type 1 sources go to PC fonts by default, so the group is a PC family of kind 1. It
    // links back to the suitcase it came from.
    EXPECT_EQ(Dump(t.trees, false)[0], "Nimbus Sans|Nimbus Sans i1 c000000 b1 k1 -> Family.bin");
    EXPECT_EQ(t.trees.referenceCount, 0);
    EXPECT_EQ(t.trees.fontsAdded, 4);
    EXPECT_TRUE(t.asker.shown.empty());
  }
  {  // printer font files first: they move under the suitcase row
    Trees t;
    Folder dir;
    std::vector<std::string> lwfn = MakeFamily(dir, true);
    // Without their suitcase the printer fonts are ordinary fonts with top rows and destinations
    // of their own.
    for (const std::string& f : lwfn) EXPECT_TRUE(t.trees.AddFile(f));
    EXPECT_EQ(Dump(t.trees, true)[0],
              "NimbuSanReg.bin|NimbusSans-Regular|-|- i3 c000000 b1 k3 -> NIMBUSSR.PFB");
    EXPECT_TRUE(t.trees.AddFile(dir.path + "/Family.bin"));
    Lines moved = Dump(t.trees, true);
    ASSERT_EQ(moved.size(), 5u);
    EXPECT_EQ(moved[0], kSuitcaseSources[0]);
    // The row keeps the label of the file it was read from, where a font found through the
    // suitcase shows its PostScript name. Its destination stays the same, so the move does not add
    // the font a second time.
    EXPECT_EQ(moved[1],
              "  NimbuSanReg.bin|NimbusSans-Regular|-|- i3 c000000 b1 k3 -> NIMBUSSR.PFB");
    EXPECT_EQ(t.trees.SourceItem(t.trees.SourceTree().GetChildItem(
                                     t.trees.SourceTree().GetRootItem()))->inSuitcase,
              1);
  }
  {  // the suitcase alone: grey references, resolved one by one
    Trees t;
    Folder dir;
    std::vector<std::string> lwfn = MakeFamily(dir, false);
    EXPECT_TRUE(t.trees.AddFile(dir.path + "/Family.bin"));
    // A reference is known by name and style from the suitcase but has no outlines, so it is grey,
    // has no button and gets no destination. The family shows as "NimbusSans" here and not with
    // the blank that the printer fonts supply.
    EXPECT_EQ(Dump(t.trees, true),
              (Lines{"Family.bin|NimbusSans i0 c000000 b1 k0 -> none",
                     "  NimbusSans-Regular|NimbusSans-Regular|-|- i3 c808080 b0 k3 -> none",
                     "  NimbusSans-Bold|NimbusSans-Bold|x|- i3 c808080 b0 k3 -> none",
                     "  NimbusSans-Italic|NimbusSans-Italic|-|x i3 c808080 b0 k3 -> none",
                     "  NimbusSans-BoldItalic|NimbusSans-BoldItalic|x|x i3 c808080 b0 k3 -> "
                     "none"}));
    EXPECT_EQ(t.trees.DestTree().GetCount(), 0);
    // Counts the references that still wait for a printer font, one for each style here.
    EXPECT_EQ(t.trees.referenceCount, 4);
    // The printer font files arrive.
    {
      Folder later;
      // lwfn lists the paths in style order even when MakeFamily did not write the files; entry 1
      // is the bold font. The file is made in another folder, so it cannot have been found beside
      // the suitcase.
      std::string bold = later.path + "/" + FileNameOf(lwfn[1]);
      ASSERT_EQ(MakeLWFNFromPFB(bold, FileNameOf(bold),
                                sysfiles::Urw(kNimbus[1], sysfiles::URW::kPfb), nullptr),
                0);
      EXPECT_TRUE(t.trees.AddFile(bold));
      EXPECT_EQ(t.trees.referenceCount, 3);
      Lines now = Dump(t.trees, true);
      // The reference row is filled in where it stands, between the regular and the italic, and
      // turns into a normal font row.
      EXPECT_EQ(now[2], "  NimbusSans-Bold|NimbusSans-Bold|x|- i3 c000000 b1 k3 -> NIMBUSSB.PFB");
      // The first resolved font brings a group row and a font row.
      EXPECT_EQ(t.trees.DestTree().GetCount(), 2);
      // Added again: already in.
      EXPECT_TRUE(t.trees.AddFile(bold));
      EXPECT_EQ(t.trees.referenceCount, 3);
      EXPECT_EQ(t.trees.DestTree().GetCount(), 2);
      // Deleting a reference lowers the count; deleting the resolved font
      // does not.
      t.trees.DeleteSourceRow(Child(t.trees.SourceTree(), t.trees.SourceTree().GetRootItem(), 0));
      EXPECT_EQ(t.trees.referenceCount, 2);
      // With the regular reference gone the bold font is child 0. It was taken off the count when
      // it was resolved, so deleting it must not lower the count again.
      t.trees.DeleteSourceRow(Child(t.trees.SourceTree(), t.trees.SourceTree().GetRootItem(), 0));
      EXPECT_EQ(t.trees.referenceCount, 2);
      // The bold font was the last one with a destination, so the group row goes too while two
      // references remain in the source tree.
      EXPECT_EQ(t.trees.DestTree().GetCount(), 0);
    }
  }
}

TEST(FontTrees, BinHexArchiveOfASuitcaseAndItsPrinterFonts) {
  Trees t;
  Folder dir;
  std::vector<std::string> lwfn = MakeFamily(dir, true);
  std::string archive;
  // The archive holds the suitcase and the printer fonts of the first two styles, which leaves
  // both italics as references.
  for (const std::string& f : std::vector<std::string>{dir.path + "/Family.bin", lwfn[0], lwfn[1]}) {
    ASSERT_EQ(MakeBinHexFile(f, f + ".hqx"), 1);
    std::vector<uint8> h = mactest::ReadAll(f + ".hqx");
    // A line break between the parts makes each BinHex section start on a line of its own.
    archive += (archive.empty() ? "" : "\r\n") + std::string(h.begin(), h.end());
    unlink((f + ".hqx").c_str());
  }
  // The single files are removed, so whatever the trees find must have come out of the archive.
  for (const std::string& f : lwfn) unlink(f.c_str());
  unlink((dir.path + "/Family.bin").c_str());
  const std::string all = dir.path + "/All.hqx";
  mactest::WriteAll(all, std::vector<uint8>(archive.begin(), archive.end()));
  EXPECT_TRUE(t.trees.AddFile(all));
  Lines src = Dump(t.trees, true);
  ASSERT_EQ(src.size(), 5u);
  EXPECT_EQ(src[0], "All.hqx|Nimbus Sans i0 c000000 b1 k0 -> Nimbus Sans");
  EXPECT_EQ(src[1], "  NimbusSans-Regular|NimbusSans-Regular|-|- i3 c000000 b1 k3 -> NIMBUSSR.PFB");
  EXPECT_EQ(src[2], "  NimbusSans-Bold|NimbusSans-Bold|x|- i3 c000000 b1 k3 -> NIMBUSSB.PFB");
  EXPECT_EQ(src[3], "  NimbusSans-Italic|NimbusSans-Italic|-|x i3 c808080 b0 k3 -> none");
  const SOURCE_FONT_ITEM* bold =
      t.trees.SourceItem(Child(t.trees.SourceTree(), t.trees.SourceTree().GetRootItem(), 1));
  // The item names the archive and the section inside it, not a temporary file, as those are gone
  // after adding. Sections count from 0: suitcase 0, regular 1, bold 2.
  EXPECT_EQ(bold->path, all);
  EXPECT_EQ(bold->sectionIndex, 2);
  EXPECT_EQ(t.trees.referenceCount, 2);
  // References are counted as added fonts too: two resolved and two waiting.
  EXPECT_EQ(t.trees.fontsAdded, 4);
  EXPECT_TRUE(mactest::FilesIn(PrivateTempFolder()).empty()) << "temporary files left";
}

TEST(FontTrees, DamagedMacFiles) {
  Trees t;
  Folder dir;
  MakeFamily(dir, false);
  // A MacBinary file whose resource map is cut short.
  std::vector<uint8> bin = mactest::ReadAll(dir.path + "/Family.bin");
  // The resource map lies at the end of the resource data, so the last 40 bytes are dropped while
  // the header stays whole and still announces the full length.
  std::vector<uint8> cut(bin.begin(), bin.begin() + static_cast<long>(bin.size() - 40));
  mactest::WriteAll(dir.path + "/cut.bin", cut);
  // A suitcase without family.
  {
    MAC_FILE f;
    f.Create(dir.path + "/empty.bin", MacType("FFIL"), MacType("DMOV"));
    f.SetName("Empty");
    RESOURCE_MAP* map = static_cast<RESOURCE_MAP*>(f.NewFork(0));
    // The suitcase has a resource map with one 'sfnt' of eight zero bytes but no 'FOND', so the
    // fault is met in the suitcase step and not while opening the file.
    map->AddResource(MacType("sfnt"), 1, std::vector<uint8>(8, 0), "");
    f.Close();
  }
  // A path of a Mac file that the system cannot read: a folder.
  ASSERT_EQ(mkdir((dir.path + "/Folder.bin").c_str(), 0700), 0);
  // A Mac file that cannot be opened as one gives false. The suitcase without a family opens well,
  // so it gives true although an error is reported for it.
  EXPECT_FALSE(t.trees.AddFile(dir.path + "/cut.bin"));
  EXPECT_FALSE(t.trees.AddFile(dir.path + "/Folder.bin"));
  EXPECT_TRUE(t.trees.AddFile(dir.path + "/empty.bin"));
  EXPECT_TRUE(t.trees.AddFile(dir.path + "/Family.bin"));
  const std::string title = "Error encountered during reading file:";
  EXPECT_EQ(t.asker.shown,
            (Lines{title + "|cut.bin|You are trying to open a file that has unsupported format or "
                           "it's damaged.",
                   title + "|Folder.bin|Couldn't read file",
                   title + "|empty.bin|Suitcase format error"}));
  // The suitcase row and its four references. The three bad files have left no rows behind.
  EXPECT_EQ(t.trees.SourceTree().GetCount(), 5);
}

TEST(FontTrees, NativeFiles) {
  Trees t;
  Folder dir;
  const std::string path = dir.path + "/Sample.qgf";
  {
    // The font is written and the stream closed inside this block, so the file is complete before
    // AddFile reads it.
    FONT font(true);
    SetString(&font.info.family_name, "Sample");
    SetString(&font.info.full_name, "Sample Bold");
    SetString(&font.info.font_name, "Sample-Bold");
    // This style value reads back as bold, as the checked box in the expected row shows.
    font.info.font_style = 32;
    font.info.fond_id = 0;
    SAVESTREAM out(path.c_str());
    ASSERT_EQ(out.WriteFont(&font, nullptr), 1);
    ASSERT_EQ(out.Close(), 1);
  }
  EXPECT_TRUE(t.trees.AddFile(path));
  EXPECT_TRUE(t.trees.AddFile(path));  // once
  // A native font becomes a PC TrueType font in a PC family by default, with a file name made of
  // eight characters.
  EXPECT_EQ(Dump(t.trees, true),
            (Lines{"Sample.qgf|Sample Bold|x|- i8 c000000 b1 k8 -> SAMPLEBO.TTF"}));
  EXPECT_EQ(Dump(t.trees, false),
            (Lines{"Sample|Untitled i1 c000000 b1 k1 -> none",
                   "  SAMPLEBO.TTF|Sample Bold i4 c000000 b0 k4 -> Sample.qgf"}));
  const SOURCE_FONT_ITEM* s = t.trees.SourceItem(t.trees.SourceTree().GetRootItem());
  EXPECT_EQ(s->PSName(), "Sample-Bold");
  // The file says 0, and the item turns that into -1.
  EXPECT_EQ(s->fondId, -1);
  EXPECT_TRUE(s->predefinedEncoding);
  // Always ready, and no encoding line.
  t.settings.PCCodepage = "- Unspecified -";
  t.settings.MacCodepage = "- Unspecified -";
  // The font brings its own encoding, so unspecified code pages on both sides do not hold it back,
  // unlike the default choice of a TrueType source.
  EXPECT_TRUE(t.trees.SourceReady(t.trees.SourceTree().GetRootItem()));
  t.trees.SourceTree().OnLButtonDown(t.trees.SourceTree().GetRootItem(), 0);
  EXPECT_EQ(t.trees.UpdateItemInfo().source,
            "Korvane font stored as a set of files with the \"QGF\" file: \"" + path +
                "\"\r\nThe style is Bold.\r\nFont's family is 'Sample' and its full name is "
                "'Sample Bold'. ");
}

namespace {

// A suitcase of two PostScript entries (Regular, Bold) and one TrueType
// font (DejaVu Sans at style 2), family id 1500.
void MakeMixedSuitcase(const std::string& path) {
  // The order is needed: the names go into the style map before Build and ListNames, the resources
  // and references into the record before AddRecord, and Write comes last.
  MAC_FONT_FILE file;
  file.Create(path, "Mixed");
  FOND_RECORD r(1500, nullptr, file.Map());
  r.resourceName = "Nimbus Sans";
  r.styleMap = std::make_unique<FOND_STYLE_MAP>("Nimbus Sans");
  for (int s = 0; s < 2; ++s) r.styleMap->SetName(s, kNimbus[s], false);
  r.styleMap->Build();
  r.styleMap->ListNames();
  for (int s = 0; s < 2; ++s) {
    const std::vector<uint8>& nfnt = MAC_FONT_FILE::TemplateNFNT();
    // Each style gets the template bitmap font at size 10 with id 1500 + s, and the reference
    // below points to it for the same style. No printer font file is written, so both outlines are
    // missing.
    r.AddFontResourceCopy(nullptr, nfnt.data(), nfnt.size(), MacType("NFNT"), 10,
                          int16(1500 + s), int16(s), 0);
    r.AddOutlineRef(1, int16(s), kNimbus[s]);
  }
  std::vector<uint8> ttf = mactest::ReadAll(kDejaVu + "DejaVuSans.ttf");
  // Size 0 marks the outline font. It has an id of its own, 1510, and style 2 although the font
  // itself is plain.
  r.AddFontResourceCopy(nullptr, ttf.data(), ttf.size(), MacType("sfnt"), 0, 1510, 2, 0);
  file.AddRecord(r);
  file.Write(nullptr, false);
}

}  // namespace

TEST(FontTrees, SmartReferencesAndLaterPrinterFonts) {
  // Runs the same suitcase with the setting on and off. It has to be set before the file is added,
  // since it decides which rows are made.
  for (int smart : {1, 0}) {
    Trees t;
    t.settings.SmartReferences = smart;
    Folder dir;
    MakeMixedSuitcase(dir.path + "/Mixed.bin");
    EXPECT_TRUE(t.trees.AddFile(dir.path + "/Mixed.bin"));
    Lines src = Dump(t.trees, true);
    ASSERT_FALSE(src.empty());
    EXPECT_EQ(src[0].substr(0, 10), "Mixed.bin|");
    if (smart) {
      // Only the TrueType font; no references.
      ASSERT_EQ(src.size(), 2u) << src[0];
      // The italic box is checked because the suitcase places the font at style 2; the full name
      // still comes from the font.
      EXPECT_EQ(src[1], "  <sfnt>|DejaVu Sans|-|x i2 c000000 b1 k2 -> DEJAVUSA.TTF");
      EXPECT_EQ(t.trees.referenceCount, 0);
      // A printer font file of the suitcase arriving later goes under it.
      Folder later;
      const std::string bold = later.path + "/NimbuSanBol.bin";
      ASSERT_EQ(MakeLWFNFromPFB(bold, "NimbuSanBol", sysfiles::Urw(kNimbus[1], sysfiles::URW::kPfb),
                                nullptr),
                0);
      // No reference row waits for this font, so it has to be matched with the suitcase by name
      // and gets a new row after the TrueType font.
      EXPECT_TRUE(t.trees.AddFile(bold));
      src = Dump(t.trees, true);
      ASSERT_EQ(src.size(), 3u);
      EXPECT_EQ(src[2], "  NimbusSans-Bold|NimbusSans-Bold|x|- i3 c000000 b1 k3 -> NIMBUSSB.PFB");
    } else {
      // The suitcase row, two grey references and the TrueType font.
      ASSERT_EQ(src.size(), 4u);
      EXPECT_EQ(src[1], "  NimbusSans-Regular|NimbusSans-Regular|-|- i3 c808080 b0 k3 -> none");
      EXPECT_EQ(t.trees.referenceCount, 2);
    }
    // With just the kind given, the search finds the one Mac TrueType row. The checks below hold
    // for both settings.
    const SOURCE_FONT_ITEM* tt = t.trees.SourceItem(
        t.trees.FindSourceItem(nullptr, nullptr, nullptr, kItemMacTrueType, nullptr, 0));
    ASSERT_NE(tt, nullptr);
    EXPECT_EQ(tt->sfntId, 1510);
    EXPECT_EQ(tt->fondId, 1500);
    EXPECT_EQ(tt->style, 2);
  }
}

TEST(FontTrees, TrueTypeNamesAndSymbolMaps) {
  Trees t;
  Folder dir;
  // fontTools makes the variants: no name 6; symbol maps of the private
  // area only, and reaching past Latin.
  const char* script =
      "import sys\n"
      "from fontTools.ttLib import TTFont\n"
      "from fontTools.ttLib.tables._c_m_a_p import CmapSubtable\n"
      "src, out = sys.argv[1], sys.argv[2]\n"
      "f = TTFont(src)\n"
      "n = f['name']\n"
      "n.names = [r for r in n.names if r.nameID != 6]\n"
      "for r in n.names:\n"
      "    if r.nameID == 4: r.string = 'Sample Bold 2'\n"
      "    if r.nameID == 1: r.string = 'Sample'\n"
      "f.save(out + '/noname6.ttf')\n"
      "for name, codes in (('symbol11', range(0xF020, 0xF100)),\n"
      "                    ('symbol10', list(range(0xF020, 0xF100)) + [0x100])):\n"
      "    g = TTFont(src)\n"
      "    sub = CmapSubtable.newSubtable(4)\n"
      "    sub.platformID, sub.platEncID, sub.language = 3, 0, 0\n"
      "    sub.cmap = {c: 'A' for c in codes}\n"
      "    g['cmap'].tables = [sub]\n"
      "    for r in g['name'].names:\n"
      "        if r.nameID in (4, 6): r.string = name\n"
      "    g.save(out + '/' + name + '.ttf')\n";
  // The script takes the source font and the output folder as arguments and writes the three
  // variants there.
  ASSERT_EQ(mactest::RunTool({"/usr/bin/python3", "-c", script, kDejaVu + "DejaVuSans.ttf",
                              dir.path}),
            0);
  struct Case {
    const char* file;
    const char* ps;
    int32 mapping;
    int32 choice;
  };
  // Without name 6 the PostScript name is made from the full name: "Sample Bold 2" gives
  // "SampleBold". A symbol map with codes F020 to F0FF alone does not count as Unicode and leaves
  // the default choice, while one more code at 0100 makes it count.
  const Case cases[] = {
      {"noname6.ttf", "SampleBold", kMappingUnicode, kCodepageUnicode},
      {"symbol11.ttf", "symbol11", kMappingOther, kCodepageDefault},
      {"symbol10.ttf", "symbol10", kMappingUnicode, kCodepageUnicode},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(t.trees.AddPCTrueTypeFile(dir.path + "/" + c.file, 0), 1) << c.file;
    const SOURCE_FONT_ITEM* s = nullptr;
    // The rows pile up in the same tree from case to case, so the row is looked up by its label
    // and not by its position.
    for (HTREEITEM r = t.trees.SourceTree().GetRootItem(); r;
         r = t.trees.SourceTree().GetNextSiblingItem(r))
      if (t.trees.SourceItem(r)->treeLabel == c.file) s = t.trees.SourceItem(r);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->PSName(), c.ps) << c.file;
    EXPECT_EQ(s->mappingKind, c.mapping) << c.file;
    EXPECT_EQ(s->codepageChoice, c.choice) << c.file;
    // A list of covered code pages may be present just when the map counts as Unicode; a symbol
    // font has to leave it empty.
    EXPECT_TRUE(s->codepages.empty() || c.mapping == kMappingUnicode) << c.file;
  }
}

TEST(FontTrees, MultipleMasterGroupChangedToPlainType1) {
  Trees t;
  // The item is filled by hand in place of reading a font, so the names and the instance data that
  // the kind change works with are known exactly.
  auto s = std::make_unique<SOURCE_FONT_ITEM>();
  // Takes the next number from the trees' own counter, so the item cannot share an identifier with
  // fonts added later.
  s->identifier = ++t.trees.identifierCounter;
  s->kind = kItemPCType1;
  s->multipleMaster = true;
  s->weights = std::make_unique<WEIGHTVECTOR>();
  s->names[kNameDisplay] = "Sample MM";
  s->names[kNameFamily] = "Sample MM";
  s->names[kNameFull] = "Sample MM";
  s->names[kNamePostScript] = "SampleMM";
  s->names[kNameMenu] = "Sample MM";
  // These three are the parts from which the names of a plain instance are put together when the
  // destination stops being multiple master.
  s->familyKey = "Sample";
  s->instanceName = "400_wt";
  s->instanceTitle = "400 wt";
  s->treeLabel = "SAMPLEMM.PFB";
  s->path = "/fonts/SAMPLEMM.PFB";
  // Kept apart, because the item is moved into the tree by the call that also needs its path.
  const std::string path = s->path;
  ASSERT_NE(t.trees.AddSourceItem(path, std::move(s), nullptr), nullptr);
  TREELIST_TREE& dst = t.trees.DestTree();
  HTREEITEM g = dst.GetRootItem();
  HTREEITEM f = dst.GetChildItem(g);
  // By default "MM Mac Type 1".
  EXPECT_EQ(t.trees.DestItem(g)->kind, kItemSuitcaseGroup);
  EXPECT_TRUE(t.trees.DestItem(g)->multipleMaster);
  EXPECT_TRUE(t.trees.DestItem(f)->multipleMaster);
  EXPECT_EQ(dst.GetItemImage(f), 7);
  // The abbreviation of SampleMM: Sampl and then M and M as parts of one letter each.
  EXPECT_EQ(t.trees.DestItem(f)->path, "SamplMM");
  EXPECT_EQ(t.trees.DestItem(g)->path, "Sample MM");
  // The common kind is the widened one, so a group of multiple-master Mac Type 1 fonts gives 6 and
  // not 3.
  EXPECT_EQ(t.trees.CommonKind(g), 6);
  EXPECT_TRUE(t.trees.AllSourcesMultipleMaster(g));

  t.trees.ChangeDestinationKind(g, 3, nullptr);
  // The change alters the items; the refresh brings the rows' texts and icons in line, which the
  // checks of item text and image need.
  t.trees.RefreshDestGroup(g);
  const DEST_FONT_ITEM* font = t.trees.DestItem(f);
  EXPECT_FALSE(font->multipleMaster);
  EXPECT_EQ(font->FamilyName(), "Sample");
  // Built from the stored parts: "Sample" + "400 wt" for the full name and "Sample" + "-" +
  // "400_wt" for the PostScript name. The latter has a single capital, so its file name is just
  // "Sampl".
  EXPECT_EQ(font->FullName(), "Sample 400 wt");
  EXPECT_EQ(font->PSName(), "Sample-400_wt");
  EXPECT_EQ(font->path, "Sampl");
  EXPECT_EQ(t.trees.DestItem(g)->path, "Sample");
  EXPECT_EQ(t.trees.DestItem(g)->FamilyName(), "Sample");
  EXPECT_EQ(t.trees.DestItem(g)->FullName(), "400 wt");
  EXPECT_EQ(dst.GetItemText(g, 0), "Sample");
  EXPECT_EQ(dst.GetItemImage(f), 3);
  EXPECT_EQ(t.trees.CommonKind(g), 3);

  // And back: the saved names return.
  t.trees.ChangeDestinationKind(g, 6, nullptr);
  // The item was changed in place, so the pointer taken after the first change still shows it.
  EXPECT_EQ(font->PSName(), "SampleMM");
  EXPECT_EQ(font->FullName(), "Sample MM");
  EXPECT_EQ(t.trees.DestItem(g)->path, "Sample MM");
}

TEST(FontTrees, SuitcaseGroupRenamedAwayFromAPrinterFontName) {
  Trees t;
  t.settings.PCT1Dest = 3;  // Mac Type 1
  auto s = std::make_unique<SOURCE_FONT_ITEM>();
  s->identifier = ++t.trees.identifierCounter;
  s->kind = kItemPCType1;
  // One name for all five fields gives the group and its font the closest possible names.
  for (int i = 0; i < 5; ++i) s->names[i] = "Sample";
  s->names[kNamePostScript] = "Sample";
  s->familyKey = "Sample";
  s->treeLabel = "SAMPLE.PFB";
  ASSERT_NE(t.trees.AddSourceItem("/fonts/SAMPLE.PFB", std::move(s), nullptr), nullptr);
  HTREEITEM g = t.trees.DestTree().GetRootItem();
  EXPECT_EQ(t.trees.DestItem(t.trees.DestTree().GetChildItem(g))->path, "Sampl");
  // "Sample" is no printer font name here; "Sampl" would be.
  EXPECT_EQ(t.trees.DestItem(g)->path, "Sample");
  // Gives the group the very name that its font's printer file has, so the two would meet in the
  // output folder.
  t.trees.DestItem(g)->baseFamily = "Sampl";
  t.trees.MakeUniqueSuitcaseName(g);
  // The number is appended, as a Mac name is not bound to eight characters, unlike the 8.3 names,
  // where it replaces the last one.
  EXPECT_EQ(t.trees.DestItem(g)->path, "Sampl1");
}

TEST(FontTrees, MultipleMasterType1Programs) {
  Trees t;
  Folder dir;
  using t1test::BasicGlyphs;
  using t1test::ClearText;
  using t1test::Pfb;
  using t1test::PrivateText;
  // Builds a small Type 1 program with the given lines in its clear text and returns its path. The
  // two files thus differ in their blend entries and nothing else.
  auto write = [&](const std::string& name, const std::string& info) {
    std::string bytes = Pfb(ClearText(info, ""), PrivateText({}, BasicGlyphs()));
    mactest::WriteAll(dir.path + "/" + name, std::vector<uint8>(bytes.begin(), bytes.end()));
    return dir.path + "/" + name;
  };
  // Two masters lie at the ends of the one axis, and the design map takes weight 200 to 0 and 900
  // to 1.
  const std::string mm = write("mm.pfb",
                               "/BlendDesignPositions [[0] [1]] def\n"
                               "/BlendDesignMap [[[200 0] [900 1]]] def\n"
                               "/BlendAxisTypes [/Weight] def\n");
  // The third master at 0.5 lies inside the axis and not at an end; that is the form refused
  // below.
  const std::string between = write("between.pfb",
                                    "/BlendDesignPositions [[0] [0.5] [1]] def\n"
                                    "/BlendDesignMap [[[200 0] [900 1]]] def\n"
                                    "/BlendAxisTypes [/Weight] def\n");
  EXPECT_TRUE(t.trees.AddFile(mm));
  EXPECT_TRUE(t.trees.AddFile(between));
  EXPECT_EQ(t.asker.shown,
            (Lines{"Error encountered during reading file:|between.pfb|The font you are trying to "
                   "open is a Multiplie Master font. Pelmarond currently does not support "
                   "Multiplie Master fonts."}));
  ASSERT_EQ(t.trees.SourceTree().GetCount(), 1);
  const SOURCE_FONT_ITEM* s = t.trees.SourceItem(t.trees.SourceTree().GetRootItem());
  EXPECT_TRUE(s->multipleMaster);
  ASSERT_NE(s->weights, nullptr);
  // The first master's weight: 200 on the design map.
  EXPECT_EQ(s->instanceName, "200_wt");
  EXPECT_EQ(s->instanceTitle, "200 wt");
  EXPECT_EQ(s->familyKey, "Sample");
  // The icon of a PC multiple-master font is 6; the Mac one in the test of the changed group is 7.
  EXPECT_EQ(t.trees.SourceTree().GetItemImage(t.trees.SourceTree().GetRootItem()), 6);
  HTREEITEM g = t.trees.DestTree().GetRootItem();
  EXPECT_TRUE(t.trees.DestItem(g)->multipleMaster);
  EXPECT_EQ(t.trees.CommonKind(g), 6);  // "MM Mac Type 1" by default
}

TEST(FontTrees, ConnectingPrinterFontFilesToReferences) {
  Trees t;
  Folder dir;
  std::vector<std::string> lwfn = MakeFamily(dir, false);
  EXPECT_TRUE(t.trees.AddFile(dir.path + "/Family.bin"));
  ASSERT_EQ(t.trees.referenceCount, 4);
  Folder other;
  // A printer font file under another name, and one that matches nothing.
  const std::string italic = other.path + "/italic.bin";
  ASSERT_EQ(MakeLWFNFromPFB(italic, "italic", sysfiles::Urw(kNimbus[2], sysfiles::URW::kPfb),
                            nullptr),
            0);
  const std::string stranger = other.path + "/stranger.bin";
  ASSERT_EQ(MakeLWFNFromPFB(stranger, "stranger",
                            sysfiles::Urw("C059-Roman", sysfiles::URW::kPfb), nullptr),
            0);
  // Returns 1 when the font filled a reference and 0 when none matched. The file is called
  // "italic" inside and out, so the match has to come from the font's PostScript name.
  EXPECT_EQ(t.trees.AttachLWFNFile(italic), 1);
  EXPECT_EQ(t.trees.AttachLWFNFile(stranger), 0);
  // The stranger neither lowers the count nor gets a row.
  EXPECT_EQ(t.trees.referenceCount, 3);
  Lines src = Dump(t.trees, true);
  ASSERT_EQ(src.size(), 5u);
  EXPECT_EQ(src[3], "  NimbusSans-Italic|NimbusSans-Italic|-|x i3 c000000 b1 k3 -> NIMBUSSI.PFB");
  const SOURCE_FONT_ITEM* s =
      t.trees.SourceItem(Child(t.trees.SourceTree(), t.trees.SourceTree().GetRootItem(), 2));
  // The item now points to the printer font file but keeps the family id 1400 that it had from the
  // suitcase.
  EXPECT_EQ(s->path, italic);
  EXPECT_EQ(s->lwfnFound, 1);
  EXPECT_EQ(s->fondId, 1400);
}

// One suitcase of the 35 URW fonts, a family record per family (the part of
// the name before "-") with each font at its style (a font alone in its
// family at the plain style), and the 35 printer font files beside it,
// named as the family records name them.
std::vector<std::string> MakeUrwSuitcase(const Folder& dir) {
  struct MEMBER {
    std::string font;
    int style;
  };
  std::vector<std::pair<std::string, std::vector<MEMBER>>> families;
  for (const std::string& font : sysfiles::Urw35Names()) {
    // A name without a hyphen is its own family, with an empty face and so the plain style.
    const std::string family = font.substr(0, font.find('-'));
    const std::string face = font.find('-') == std::string::npos ? "" : font.substr(font.find('-'));
    // The face is searched for the spellings that mean bold, and "BdIta" is in both lists because
    // it means bold and italic at once.
    const bool bold = face.find("Bold") != std::string::npos ||
                      face.find("Demi") != std::string::npos ||
                      face.find("BdIta") != std::string::npos;
    const bool italic = face.find("Italic") != std::string::npos ||
                        face.find("Oblique") != std::string::npos ||
                        face.find("BdIta") != std::string::npos;
    // A new family starts when the name differs from the last one, so the names have to come
    // grouped by family. A family split in the list would get two records.
    if (families.empty() || families.back().first != family) families.push_back({family, {}});
    // The style word adds 1 for bold and 2 for italic, so a bold italic is 3.
    families.back().second.push_back({font, (bold ? 1 : 0) | (italic ? 2 : 0)});
  }
  // A font alone in its family is the family's plain member.
  for (auto& family : families)
    if (family.second.size() == 1) family.second[0].style = 0;
  std::vector<std::string> lwfn;
  MAC_FONT_FILE file;
  file.Create(dir.path + "/URW.bin", "URW");
  int16 id = 1000;
  for (const auto& [family, members] : families) {
    FOND_RECORD r(id, nullptr, file.Map());
    // The record, its style map and the fonts carry the same names, since the printer files are
    // looked up by what the style map derives from them.
    r.resourceName = family;
    r.styleMap = std::make_unique<FOND_STYLE_MAP>(family);
    for (const MEMBER& m : members) r.styleMap->SetName(m.style, m.font, false);
    r.styleMap->Build();
    r.styleMap->ListNames();
    for (const MEMBER& m : members) {
      const std::vector<uint8>& nfnt = MAC_FONT_FILE::TemplateNFNT();
      r.AddFontResourceCopy(nullptr, nfnt.data(), nfnt.size(), MacType("NFNT"), 10,
                            int16(id + m.style), int16(m.style), 0);
      r.AddOutlineRef(1, int16(m.style), m.font);
      // This needs the map to be built and listed. Using its name for the file is what lets the
      // suitcase find the font beside it.
      const std::string name = r.styleMap->GetFileName(m.style);
      lwfn.push_back(dir.path + "/" + name + ".bin");
      EXPECT_EQ(
          MakeLWFNFromPFB(lwfn.back(), name, sysfiles::Urw(m.font, sysfiles::URW::kPfb), nullptr),
          0)
          << m.font;
    }
    file.AddRecord(r);
    // Steps by 4 because a family uses the ids from id to id + 3 for its bitmap fonts, one for
    // each style: 1000 to 1003, and the next family starts at 1004.
    id = int16(id + 4);
  }
  file.Write(nullptr, false);
  return lwfn;
}

// A suitcase and its printer font files in one BinHex text: each section is
// prepared once, the printer font files the suitcase found are not added
// again, and nothing is left in the temporary folder.
TEST(FontTrees, AnArchivePreparesEachSectionOnce) {
  // One round for each suitcase: how to make it, and how many fonts and family records it must
  // yield.
  struct CASE {
    const char* name;
    std::string suitcase;
    std::function<std::vector<std::string>(const Folder&)> make;
    size_t fonts;
    size_t families;
  };
  for (const CASE& c : {CASE{"Nimbus Sans", "/Family.bin",
                             [](const Folder& d) { return MakeFamily(d, true); }, 4, 1},
                        CASE{"URW base35", "/URW.bin", MakeUrwSuitcase, 35, 11}}) {
    SCOPED_TRACE(c.name);
    Trees t;
    Folder dir;
    std::vector<std::string> lwfn = c.make(dir);
    ASSERT_EQ(lwfn.size(), c.fonts);
    std::string archive;
    // The suitcase goes first, so its search for printer fonts has to look ahead to sections that
    // have not been reached yet.
    std::vector<std::string> parts = {dir.path + c.suitcase};
    parts.insert(parts.end(), lwfn.begin(), lwfn.end());
    for (const std::string& f : parts) {
      ASSERT_EQ(MakeBinHexFile(f, f + ".hqx"), 1);
      std::vector<uint8> h = mactest::ReadAll(f + ".hqx");
      archive += (archive.empty() ? "" : "\r\n") + std::string(h.begin(), h.end());
      unlink((f + ".hqx").c_str());
      // With the single files gone, the printer fonts can be found in the archive and nowhere
      // else.
      unlink(f.c_str());
    }
    const std::string all = dir.path + "/All.hqx";
    mactest::WriteAll(all, std::vector<uint8>(archive.begin(), archive.end()));
    // The log gets a folder of its own, so the counts below see just this round.
    Folder logs;
    g_converterLog.SetFolder(logs.path + "/");
    g_converterLog.Start();
    EXPECT_TRUE(t.trees.AddFile(all));
    // The path is taken while the log is running, and the log is stopped before its file is read.
    // Clearing the folder then leaves the global log without this round's path, which is removed
    // at the end.
    const std::string logPath = g_converterLog.Path();
    g_converterLog.Stop();
    g_converterLog.SetFolder("");
    std::vector<uint8> text = mactest::ReadAll(logPath);
    std::string log(text.begin(), text.end());
    size_t requests = 0, already = 0;
    for (size_t at = 0;
         (at = log.find("~ MacBinary is requested for file: ", at)) != std::string::npos; ++at)
      ++requests;
    for (size_t at = 0; (at = log.find("!  post is already in", at)) != std::string::npos; ++at)
      ++already;
    // One request for each section, the suitcase and its fonts: 5 for the first round and 36 for
    // the second. More would mean that a section was unpacked again.
    EXPECT_EQ(requests, c.fonts + 1) << log;
    // Each printer font was already taken in through the suitcase when its own section comes up,
    // so each one is passed over once.
    EXPECT_EQ(already, c.fonts);
    EXPECT_EQ(t.trees.fontsAdded, int32(c.fonts));
    // A row per family and per font, every font linked to its printer font.
    const Lines rows = Dump(t.trees, true);
    // With 4 fonts in 1 family this is 5 rows, and with 35 fonts in 11 families 46.
    EXPECT_EQ(rows.size(), c.fonts + c.families);
    // A grey row would be a reference whose printer font was not found.
    for (const std::string& row : rows) EXPECT_EQ(row.find(" c808080 "), std::string::npos) << row;
    EXPECT_EQ(t.trees.referenceCount, 0);
    EXPECT_TRUE(mactest::FilesIn(PrivateTempFolder()).empty()) << "temporary files left";
  }
}

TEST(FontTrees, BinHexTextOfThreePrinterFontFiles) {
  Trees t;
  Folder dir;
  std::string archive;
  // Each round makes a printer font file, wraps it as BinHex and deletes both, so the text in
  // memory is all that is left of them.
  for (int s = 0; s < 3; ++s) {
    const std::string bin = dir.path + "/p" + std::to_string(s) + ".bin";
    ASSERT_EQ(MakeLWFNFromPFB(bin, "p" + std::to_string(s),
                              sysfiles::Urw(kNimbus[s], sysfiles::URW::kPfb), nullptr),
              0);
    ASSERT_EQ(MakeBinHexFile(bin, bin + ".hqx"), 1);
    std::vector<uint8> h = mactest::ReadAll(bin + ".hqx");
    archive += (archive.empty() ? "" : "\r\n") + std::string(h.begin(), h.end());
    unlink((bin + ".hqx").c_str());
    unlink(bin.c_str());
  }
  const std::string three = dir.path + "/Three.hqx";
  mactest::WriteAll(three, std::vector<uint8>(archive.begin(), archive.end()));
  EXPECT_TRUE(t.trees.AddFile(three));
  // There is no suitcase, so the fonts become top rows. Their labels are all the archive's name,
  // and the PostScript names tell them apart.
  EXPECT_EQ(Dump(t.trees, true),
            (Lines{"Three.hqx|NimbusSans-Regular|-|- i3 c000000 b1 k3 -> NIMBUSSR.PFB",
                   "Three.hqx|NimbusSans-Bold|x|- i3 c000000 b1 k3 -> NIMBUSSB.PFB",
                   "Three.hqx|NimbusSans-Italic|-|x i3 c000000 b1 k3 -> NIMBUSSI.PFB"}));
  int section = 0;
  // The rows follow the order of the sections, so the index rises by one from row to row. It is
  // what tells the three items apart, as they come from the same file.
  for (HTREEITEM r = t.trees.SourceTree().GetRootItem(); r;
       r = t.trees.SourceTree().GetNextSiblingItem(r))
    EXPECT_EQ(t.trees.SourceItem(r)->sectionIndex, section++);
  EXPECT_EQ(t.trees.fontsAdded, 3);
  EXPECT_TRUE(mactest::FilesIn(PrivateTempFolder()).empty()) << "temporary files left";
}
