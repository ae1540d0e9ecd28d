// Adding real fonts to the converter's trees: the rows of both trees, their
// columns, icons, colours, buttons, groups and links; read errors through
// the ask interface; destination names and 'FOND' ids.
#include "converter/engine/fonttrees.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "converter/formats/codepages.h"
#include "model/base.h"
#include "tests/converter/formats/mactest_util.h"
#include "tests/converter/formats/t1test_util.h"
#include "tests/support/system_files.h"

using namespace cvt;

namespace {

const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/";

// A private folder removed at the end.
struct Folder {
  std::string path;
  Folder() {
    char tmpl[] = "/tmp/fonttrees_XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~Folder() { mactest::RemoveTree(path); }
  std::string Copy(const std::string& from, const std::string& name) const {
    mactest::WriteAll(path + "/" + name, mactest::ReadAll(from));
    return path + "/" + name;
  }
};

struct Asker : CONVERTER_ASK {
  std::vector<std::string> shown;
  bool dontShow = false;
  bool ReportReadError(const std::string& title, const std::string& path,
                       const std::string& message, bool* dont) override {
    shown.push_back(title + "|" + path.substr(path.find_last_of('/') + 1) + "|" + message);
    *dont = dontShow;
    return true;
  }
};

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
  for (HTREEITEM r = tree.GetRootItem(); r; r = tree.GetNextTreeItem(r)) {
    const FONT_ITEM* item = static_cast<const FONT_ITEM*>(tree.GetItemData(r));
    std::string line = tree.GetParentItem(r) ? "  " : "";
    const TREELIST_ITEM* rec = tree.GetItemRecord(r);
    for (size_t c = 0; c < rec->text.size(); ++c) line += (c ? "|" : "") + Mark(rec->text[c]);
    char more[128];
    std::snprintf(more, sizeof more, " i%d c%06X b%d k%d", tree.GetItemImage(r),
                  tree.GetItemColor(r), tree.GetItemButton(r) ? 1 : 0, item ? item->kind : -9);
    line += more;
    HTREEITEM link = CONVERTER_TREES::LinkRow(item);
    line += " -> " + (link ? other.GetItemText(link, 0) : std::string("none"));
    // Links go both ways between font rows.
    if (link && tree.GetParentItem(r)) {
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
    trees.SetRandom([seed]() mutable {
      seed = seed * 1103515245u + 12345u;
      return static_cast<int32>((seed >> 16) & 0x7FFF);
    });
  }
};

using Lines = std::vector<std::string>;

}  // namespace

TEST(FontTrees, DejaVuSansStylesGoIntoOneSuitcase) {
  Trees t;
  for (const char* f : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                        "DejaVuSans-BoldOblique.ttf"})
    EXPECT_TRUE(t.trees.AddFile(kDejaVu + f));
  // The same file again adds nothing.
  EXPECT_TRUE(t.trees.AddFile(kDejaVu + "DejaVuSans.ttf"));
  EXPECT_EQ(Dump(t.trees, true),
            (Lines{"DejaVuSans.ttf|DejaVu Sans|-|- i4 c000000 b1 k4 -> <sfnt>",
                   "DejaVuSans-Bold.ttf|DejaVu Sans Bold|x|- i4 c000000 b1 k4 -> <sfnt>",
                   "DejaVuSans-Oblique.ttf|DejaVu Sans Oblique|-|x i4 c000000 b1 k4 -> <sfnt>",
                   "DejaVuSans-BoldOblique.ttf|DejaVu Sans Bold Oblique|x|x i4 c000000 b1 k4 "
                   "-> <sfnt>"}));
  EXPECT_EQ(Dump(t.trees, false),
            (Lines{"DejaVu Sans|DejaVu Sans i0 c000000 b1 k0 -> none",
                   "  <sfnt>|DejaVu Sans i2 c000000 b0 k2 -> DejaVuSans.ttf",
                   "  <sfnt>|DejaVu Sans Bold i2 c000000 b0 k2 -> DejaVuSans-Bold.ttf",
                   "  <sfnt>|DejaVu Sans Oblique i2 c000000 b0 k2 -> DejaVuSans-Oblique.ttf",
                   "  <sfnt>|DejaVu Sans Bold Oblique i2 c000000 b0 k2 -> "
                   "DejaVuSans-BoldOblique.ttf"}));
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
    int32 i = FindCodepage(name);
    for (int16 c : s->codepages)
      if (c == i) return true;
    return false;
  };
  EXPECT_TRUE(has("MS Windows 1252 Latin 1"));
  EXPECT_TRUE(has("MacOS Roman"));
  // Family metrics in thousandths: hhea ascender 1901 of 2048.
  EXPECT_EQ(s->familyMetrics[1], 928);
  EXPECT_EQ(s->familyMetrics[2], -236);
  EXPECT_EQ(t.trees.SourceItem(t.trees.SourceTree().GetNextSiblingItem(first))->PSName(),
            "DejaVuSans-Bold");
  const DEST_FONT_ITEM* g = t.trees.DestItem(t.trees.DestTree().GetRootItem());
  EXPECT_GE(g->fondId, 513);
  EXPECT_LE(g->fondId, 8448);
  EXPECT_EQ(g->styleClass, 0x5F);
}

TEST(FontTrees, UrwType1WithMetricsFiles) {
  Trees t;
  Folder dir;
  std::vector<std::string> files;
  for (const char* n : {"NimbusSans-Regular", "NimbusSans-Bold", "NimbusSans-Italic",
                        "NimbusSans-BoldItalic", "C059-Roman"}) {
    files.push_back(dir.Copy(sysfiles::Urw(n, sysfiles::URW::kPfb), std::string(n) + ".pfb"));
    dir.Copy(sysfiles::Urw(n, sysfiles::URW::kAfm), std::string(n) + ".afm");
  }
  // An INF file beside one font whose style wins over the program's.
  {
    FILE* f = std::fopen((dir.path + "/C059-Roman.inf").c_str(), "wb");
    std::fputs("FontName (C059-Roman)\r\nFullName (C059 Roman)\r\nFamilyName (C059)\r\n"
               "Version (1.0)\r\nPCFileName (C059.PFB)\r\nMenuName (C059)\r\n"
               "CharacterSet (StandardEncoding)\r\nVPStyle (B)\r\n", f);
    std::fclose(f);
  }
  for (const std::string& f : files) EXPECT_TRUE(t.trees.AddFile(f));
  EXPECT_EQ(Dump(t.trees, true),
            (Lines{"NimbusSans-Regular.pfb|NimbusSans-Regular|-|- i5 c000000 b1 k5 -> NimbuSanReg",
                   "NimbusSans-Bold.pfb|NimbusSans-Bold|x|- i5 c000000 b1 k5 -> NimbuSanBol",
                   "NimbusSans-Italic.pfb|NimbusSans-Italic|-|x i5 c000000 b1 k5 -> NimbuSanIta",
                   "NimbusSans-BoldItalic.pfb|NimbusSans-BoldItalic|x|x i5 c000000 b1 k5 -> "
                   "NimbuSanBolIta",
                   "C059-Roman.pfb|C059-Roman|x|- i5 c000000 b1 k5 -> C059Rom"}));
  EXPECT_EQ(Dump(t.trees, false),
            (Lines{"Nimbus Sans|Nimbus Sans i0 c000000 b1 k0 -> none",
                   "  NimbuSanReg|NimbusSans-Regular i3 c000000 b0 k3 -> NimbusSans-Regular.pfb",
                   "  NimbuSanBol|NimbusSans-Bold i3 c000000 b0 k3 -> NimbusSans-Bold.pfb",
                   "  NimbuSanIta|NimbusSans-Italic i3 c000000 b0 k3 -> NimbusSans-Italic.pfb",
                   "  NimbuSanBolIta|NimbusSans-BoldItalic i3 c000000 b0 k3 -> "
                   "NimbusSans-BoldItalic.pfb",
                   "C059|C059 i0 c000000 b1 k0 -> none",
                   "  C059Rom|C059-Roman i3 c000000 b0 k3 -> C059-Roman.pfb"}));
  const SOURCE_FONT_ITEM* s = t.trees.SourceItem(t.trees.SourceTree().GetRootItem());
  EXPECT_EQ(s->PSName(), "NimbusSans-Regular");
  EXPECT_EQ(s->codepageChoice, kCodepageByNames);
  EXPECT_EQ(s->mappingKind, kMappingUnicode);
  EXPECT_FALSE(s->codepages.empty());
  EXPECT_EQ(t.trees.fontsAdded, 5);
  // Two groups, two different ids.
  HTREEITEM g1 = t.trees.DestTree().GetRootItem();
  HTREEITEM g2 = t.trees.DestTree().GetNextSiblingItem(g1);
  EXPECT_NE(t.trees.DestItem(g1)->fondId, t.trees.DestItem(g2)->fondId);
}

TEST(FontTrees, ReadErrorsAreReportedThroughTheAskInterface) {
  Trees t;
  Folder dir;
  // A table directory cut short.
  std::vector<uint8> ttf = mactest::ReadAll(kDejaVu + "DejaVuSans.ttf");
  ttf.resize(40);
  mactest::WriteAll(dir.path + "/cut.ttf", ttf);
  // A Type 1 program that is no program.
  mactest::WriteAll(dir.path + "/bad.pfb", std::vector<uint8>{0x80, 1, 4, 0, 0, 0, 'x', 'y', 'z', 'w'});
  // A TrueType font whose only character map is of another platform.
  const std::string nocmap = dir.path + "/nocmap.ttf";
  ASSERT_EQ(mactest::RunTool({"/usr/bin/python3", "-c",
                              "import sys\nfrom fontTools.ttLib import TTFont\n"
                              "f=TTFont(sys.argv[1])\n"
                              "f['cmap'].tables=[t for t in f['cmap'].tables "
                              "if t.platformID==0][:1]\n"
                              "f.save(sys.argv[2])\n",
                              kDejaVu + "DejaVuSans.ttf", nocmap}),
            0);
  const std::string missing = dir.path + "/missing.ttf";
  for (const std::string& f : {dir.path + "/cut.ttf", dir.path + "/bad.pfb", nocmap, missing})
    EXPECT_TRUE(t.trees.AddFile(f));
  const std::string title = "Error encountered during reading file:";
  EXPECT_EQ(t.asker.shown,
            (Lines{title + "|cut.ttf|TrueType format error", title + "|bad.pfb|Type1 format error",
                   title + "|nocmap.ttf|CodePage error", title + "|missing.ttf|Couldn't read file"}));
  EXPECT_EQ(t.trees.addErrorCode, 0);
  EXPECT_EQ(t.trees.SourceTree().GetCount(), 0);

  // "Don't show this message" silences the rest; good files still go in.
  t.asker.shown.clear();
  t.asker.dontShow = true;
  EXPECT_TRUE(t.trees.AddFile(dir.path + "/cut.ttf"));
  EXPECT_TRUE(t.trees.AddFile(dir.path + "/bad.pfb"));
  EXPECT_TRUE(t.trees.AddFile(kDejaVu + "DejaVuSans.ttf"));
  EXPECT_EQ(t.asker.shown.size(), 1u);
  EXPECT_FALSE(t.trees.showReadErrors);
  EXPECT_EQ(t.trees.SourceTree().GetCount(), 1);
}

TEST(FontTrees, DestinationNamesAndFondIds) {
  {  // Use83: eight upper-case characters, then numbered.
    Trees t;
    t.settings.PCTTDest = 0;  // PC TrueType
    t.settings.Use83 = 1;
    Folder dir;
    EXPECT_EQ(t.trees.AddPCTrueTypeFile(kDejaVu + "DejaVuSans-Bold.ttf", 0), 1);
    EXPECT_EQ(t.trees.AddPCTrueTypeFile(dir.Copy(kDejaVu + "DejaVuSans-Bold.ttf", "b.ttf"), 0), 0);
    // The copy has the same full name and destination kind: no destination.
    EXPECT_EQ(t.trees.SourceTree().GetCount(), 1);
    HTREEITEM g = t.trees.DestTree().GetRootItem();
    EXPECT_EQ(t.trees.DestTree().GetItemText(g, 0), "DejaVu Sans");
    EXPECT_EQ(t.trees.DestItem(g)->kind, kItemPCFamilyGroup);
    HTREEITEM f = t.trees.DestTree().GetChildItem(g);
    EXPECT_EQ(t.trees.DestItem(f)->path, "DEJAVUSB.TTF");
    EXPECT_EQ(t.trees.MakeUniqueDestName("DEJAVUSB", 4), "DEJAVUS1.TTF");
    EXPECT_EQ(t.trees.MakeUniqueDestName("DejaVuSansBold", 5), "DEJAVUSA.PFB");
    t.settings.Use83 = 0;
    EXPECT_EQ(t.trees.MakeUniqueDestName("DejaVu Sans Bold", 4), "DejaVu Sans Bold.ttf");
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
    EXPECT_EQ(bold->style, kStyleBold);
    EXPECT_EQ(bold->fondStyle, 0);
  }
  {  // 'FOND' ids per script, drawn again while a group holds one.
    Trees t;
    for (int32 script : {0, 1, 25}) {
      t.settings.MacScript = script;
      int32 low = script ? 512 * script + 15888 : 513;
      int32 high = script ? 512 * script + 16384 : 513 + (16384 - 513) * 32767 / 65536;
      for (int i = 0; i < 200; ++i) {
        int16 id = t.trees.NewFondId();
        EXPECT_GE(id, low);
        EXPECT_LE(id, high);
      }
    }
    t.settings.MacScript = 1;
    int calls = 0;
    t.trees.SetRandom([&calls]() { return ++calls < 3 ? 0 : 32767; });
    t.trees.AddPCTrueTypeFile(kDejaVu + "DejaVuSans.ttf", 0);  // id of 0
    Folder dir;
    std::vector<uint8> other = mactest::ReadAll(kDejaVu + "DejaVuSerif.ttf");
    ASSERT_FALSE(other.empty());
    t.trees.AddPCTrueTypeFile(kDejaVu + "DejaVuSerif.ttf", 0);  // 0 again, then 32767
    HTREEITEM g1 = t.trees.DestTree().GetRootItem();
    HTREEITEM g2 = t.trees.DestTree().GetNextSiblingItem(g1);
    EXPECT_EQ(t.trees.DestItem(g1)->fondId, 16400);
    EXPECT_EQ(t.trees.DestItem(g2)->fondId, 16400 + (496 * 32767) / 65536);
  }
}

TEST(FontTrees, NameHelpers) {
  EXPECT_EQ(ShortPSName("Sample-BoldOblique"), "SamplBolObl");
  EXPECT_TRUE(PSNamesMatch("Sample-BoldOblique", "SampleBoldOblique"));
  EXPECT_FALSE(PSNamesMatch("Sample-BoldOblique", "Sample-Bold"));
  EXPECT_EQ(TrimMMSuffix("MyriadMM  "), "Myriad");
  EXPECT_EQ(TrimMMSuffix("Sample MMMM "), "Sample");
  EXPECT_EQ(TrimMMSuffix("MM"), "MM");
  EXPECT_EQ(ItemIcon(3, true), 7);
  EXPECT_EQ(ItemIcon(5, true), 6);
  EXPECT_EQ(ItemIcon(8, false), 8);
}
