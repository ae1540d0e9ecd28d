// The Font Preview opened from the converter's window with a double click
// on a font row of real fonts (DejaVu Sans, a URW Type 1 font): the cells a
// code page gives, checked against Python's codecs and fontTools' glyph
// list; the code-page list of each side, the tabs, the tip over a cell, the
// choices stored back, sizing and the stored placement.
#include "converterwindow/previewdlg.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QHelpEvent>
#include <QWhatsThis>
#include <QTest>

#include <gtest/gtest.h>

#include <sstream>

#include "converter/app/settings.h"
#include "converter/formats/codepages.h"
#include "converterwindow/controls.h"
#include "converterwindow/converterdlg.h"
#include "converterwindow/glyphtable.h"
#include "converterwindow/resources.h"
#include "model/font.h"
#include "model/glyph.h"
#include "render/grayraster.h"
#include "tests/converter/engine/engine_test_util.h"
#include "tests/converter/formats/t1test_util.h"
#include "tests/converter/ui/cvtui_test_util.h"
#include "tests/formats/postscript/oracle_run.h"

using namespace cvt;
using namespace cvtui;

namespace {

// The converter's window with one font added, the preview enabled.
struct Window {
  CONVERTER_SETTINGS settings;
  std::unique_ptr<CONVERTER_TREES> trees;
  std::unique_ptr<CConverterDlg> dlg;
  ScopedConverterHooks hooks;

  explicit Window(const std::string& font, std::function<void(CONVERTER_SETTINGS&)> set = nullptr) {
    EnsureTestApp();
    InitGrayRaster();
    // The editor's name table and encodings, as the program's font
    // services load them.
    enginetest::LoadAll();
    InstallConverterStrings();
    if (set) set(settings);
    settings.MacCodepageIndex = FindCodepage(settings.MacCodepage);
    settings.PCCodepageIndex = FindCodepage(settings.PCCodepage);
    hooks->fontPreview = RunFontPreview;
    trees = std::make_unique<CONVERTER_TREES>(&settings);
    dlg = std::make_unique<CConverterDlg>(trees.get());
    dlg->resize(900, 600);
    dlg->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    EXPECT_TRUE(dlg->AddFile(QString::fromStdString(font)));
    for (TREELIST_TREE* t : {&trees->SourceTree(), &trees->DestTree()})
      for (HTREEITEM r = t->GetRootItem(); r; r = t->GetNextSiblingItem(r)) t->Expand(r, TVE_EXPAND);
    dlg->SourceCtrl()->Refresh();
    dlg->DestCtrl()->Refresh();
  }
  ~Window() {
    dlg.reset();
    DoneGrayRaster();
  }

  // The first row of a tree without children.
  HTREEITEM FontRow(int tree) {
    TREELIST_TREE& t = tree == 0 ? trees->SourceTree() : trees->DestTree();
    for (HTREEITEM r = t.GetRootItem(); r; r = t.GetNextTreeItem(r))
      if (!t.ItemHasChildren(r)) return r;
    return nullptr;
  }
  DEST_FONT_ITEM* Group() { return trees->DestItem(trees->DestTree().GetRootItem()); }
  SOURCE_FONT_ITEM* Source() { return trees->SourceItem(FontRow(0)); }

  // Double-clicks the font row of a tree and runs check on the preview;
  // check closes it.
  void Preview(int tree, std::function<void(CFontPreviewDlg&)> check) {
    bool ran = false;
    auto answer = WhenModal([&](QWidget* w) {
      auto* d = dynamic_cast<CFontPreviewDlg*>(w);
      if (!d) return false;
      ran = true;
      EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
      check(*d);
      if (d->isVisible()) d->EndDialog(win32::IDCANCEL);
      return true;
    });
    HTREEITEM row = FontRow(tree);
    ASSERT_NE(row, nullptr);
    QTest::mouseDClick(dlg->Ctrl(tree)->Viewport(), Qt::LeftButton, {}, RowPoint(dlg->Ctrl(tree), row));
    EXPECT_TRUE(ran);
  }
};

QComboBox* List(CFontPreviewDlg& d) { return d.Item<QComboBox>(1137); }
QCheckBox* OnlyBox(CFontPreviewDlg& d) { return d.Item<QCheckBox>(1136); }

QStringList Entries(QComboBox* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->itemText(i);
  return out;
}

// Picks an entry of a drop-down list as a user does: open it, click it.
void Choose(QComboBox* list, const QString& text) {
  const int i = list->findText(text, Qt::MatchExactly);
  ASSERT_GE(i, 0) << text.toStdString();
  list->showPopup();
  QAbstractItemView* view = list->view();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
  const QModelIndex index = view->model()->index(i, 0);
  view->scrollTo(index);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
  ASSERT_TRUE(QTest::qWaitFor([view] { return !view->isVisible(); }));
  EXPECT_EQ(list->currentText(), text);
}

void ClickTab(CFontPreviewDlg& d, QWidget* tab) {
  QTest::mouseClick(tab, Qt::LeftButton, {}, QPoint(tab->width() / 2, tab->height() / 2));
  QApplication::processEvents();  // the tab posts its change
}

// The centre of a cell in the table's viewport, scrolled into view.
QPoint CellCentre(CSimpleTableListCtrl* t, int cell) {
  const int row = cell / 16;
  if (row < t->TopRow() || row >= t->TopRow() + t->VisibleRows()) t->ScrollRows(row - t->TopRow());
  const int c = cell % 16;
  return QPoint(t->ColumnLeft(c) + t->ColumnWidth(c) / 2, (row - t->TopRow()) * t->RowHeight() + t->RowHeight() / 2);
}

// Every cell against Python's codec of the code page: a cell shows the
// glyph whose name fontTools' glyph list reads as the code's character,
// and is empty exactly when the font has no glyph of that name.
// The preview font's glyph names ("glyph NAME") and the cell table
// ("cell CODE INDEX NAME", "-" for none) written for an oracle; more than
// 150 cells show a glyph.
std::string WriteCells(CFontPreviewDlg& d, oracle::TEMPDIR& dir, const std::string& what) {
  std::ostringstream out;
  const FONT* font = d.PreviewFont();
  EXPECT_NE(font, nullptr) << what;
  if (!font) return {};
  for (int32 g = 0; g < font->GlyphCount(); ++g)
    if (const GLYPH* gl = font->GetGlyph(g); gl && gl->GetName()) out << "glyph " << gl->GetName() << '\n';
  int shown = 0;
  for (int c = 0; c < 256; ++c) {
    const int g = d.painter->cells[size_t(c)].glyph;
    const GLYPH* gl = g >= 0 ? font->GetGlyph(g) : nullptr;
    out << "cell " << c << ' ' << g << ' ' << (gl && gl->GetName() ? gl->GetName() : "-") << '\n';
    shown += gl ? 1 : 0;
  }
  EXPECT_GT(shown, 150) << what;
  const std::string list = dir.File("cells.txt");
  EXPECT_TRUE(oracle::WriteFile(list, out.str()));
  return list;
}

void ExpectCellsOfCodec(CFontPreviewDlg& d, const char* codec, const std::string& what) {
  oracle::TEMPDIR dir;
  const std::string list = WriteCells(d, dir, what);
  ASSERT_FALSE(list.empty());
  const char* check =
      "import sys\n"
      "from fontTools import agl\n"
      "codec = sys.argv[2]\n"
      "have = set()\n"
      "cells = []\n"
      "def chars(name):\n"
      "    # Every character the glyph list gives the name.\n"
      "    out = {chr(u) for u in agl.LEGACY_AGL2UV.get(name, [])}\n"
      "    out.add(agl.toUnicode(name))\n"
      "    if name == 'Omega': out.add('\\u03a9')  # AGLFN's; the legacy list has U+2126\n"
      "    return out\n"
      "for line in open(sys.argv[1]):\n"
      "    kind, *rest = line.split()\n"
      "    if kind == 'glyph': have |= chars(rest[0])\n"
      "    else: cells.append((int(rest[0]), rest[2]))\n"
      "bad = 0\n"
      "for c, got in cells:\n"
      "    try: ch = bytes([c]).decode(codec)\n"
      "    except UnicodeDecodeError: ch = None\n"
      "    if got == '-': ok = ch is None or ch not in have\n"
      "    else: ok = ch in chars(got)\n"
      "    if not ok: print(hex(c), got, repr(ch)); bad += 1\n"
      "print('bad', bad)\n";
  const auto r = oracle::Python(check, {list, codec});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("bad 0"), std::string::npos) << what << "\n" << r.out;
}

// The cell table's glyph of every code against fontTools' reading of the
// file: for a TrueType font the glyph its Windows Unicode map gives the
// code, for a Type 1 font the glyph its encoding array names at the code
// (a font that names StandardEncoding is read with the program's standard
// encoding, data/encoding/standard.enc).
void ExpectCellsOfTheFile(CFontPreviewDlg& d, const std::string& file, const std::string& what) {
  oracle::TEMPDIR dir;
  const std::string list = WriteCells(d, dir, what);
  ASSERT_FALSE(list.empty());
  const char* check =
      "import sys\n"
      "path = sys.argv[1]\n"
      "cells = [line.split()[2:] for line in open(sys.argv[2]) if line.startswith('cell ')]\n"
      "bad = 0\n"
      "if path.endswith('.ttf'):\n"
      "    from fontTools.ttLib import TTFont\n"
      "    f = TTFont(path)\n"
      "    cmap = f['cmap'].getcmap(3, 1).cmap\n"
      "    for c, (g, name) in enumerate(cells):\n"
      "        want = f.getGlyphID(cmap[c]) if c in cmap else -1\n"
      "        if want == 0: want = -1\n"
      "        if int(g) != want: print(hex(c), g, name, want); bad += 1\n"
      "else:\n"
      "    from fontTools.t1Lib import T1Font\n"
      "    f = T1Font(path); f.parse()\n"
      "    from fontTools.encodings.StandardEncoding import StandardEncoding\n"
      "    enc = f.font['Encoding']\n"
      "    if enc == StandardEncoding:\n"
      "        enc = ['.notdef'] * 256\n"
      "        for line in open(sys.argv[3]):\n"
      "            if line.startswith('%'): continue\n"
      "            name, code = line.split()\n"
      "            if int(code) < 256: enc[int(code)] = name\n"
      "    glyphs = f.font['CharStrings']\n"
      "    for c, (g, name) in enumerate(cells):\n"
      "        want = enc[c] if enc[c] != '.notdef' and enc[c] in glyphs else '-'\n"
      "        if name != want: print(hex(c), g, name, want); bad += 1\n"
      "print('bad', bad)\n";
  const auto r = oracle::Python(check, {file, list, std::string(KORVANE_SOURCE_DIR) + "/data/encoding/standard.enc"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("bad 0"), std::string::npos) << what << "\n" << r.out;
}

}  // namespace

TEST(FontPreview, DestinationCellsAgainstTheCodecs) {
  Folder dir;
  const std::string urw = UrwWithAfm(dir, "NimbusRoman-Regular");
  for (const std::string& font : {kDejaVu + "DejaVuSans.ttf", urw}) {
    Window w(font);
    w.Preview(1, [&](CFontPreviewDlg& d) {
      EXPECT_EQ(d.sideShown, 1);
      EXPECT_TRUE(d.DestinationTab()->selected);
      EXPECT_FALSE(d.SourceTab()->selected);
      // A Mac destination: Mac code pages only, after "Specific", the
      // default one selected.
      EXPECT_EQ(OnlyBox(d)->text(), "Mac Codepages Only");
      EXPECT_TRUE(OnlyBox(d)->isChecked());
      const QStringList entries = Entries(List(d));
      ASSERT_GT(entries.size(), 2);
      EXPECT_EQ(entries[0], "Specific");
      for (int i = 1; i < entries.size(); ++i) EXPECT_TRUE(entries[i].startsWith("MacOS")) << i;
      EXPECT_EQ(List(d)->currentText(), "MacOS Roman");
      ExpectCellsOfCodec(d, "mac_roman", font + " MacOS Roman");
      if (font == kDejaVu + "DejaVuSans.ttf") {
        d.Table()->ScrollRows(4);
        QTest::qWait(1);
        const QImage shot = d.grab().toImage();
        shot.save(QString::fromStdString(std::string(KORVANE_BUILD_DIR) + "/converter_fontpreview.png"));
        d.Table()->ScrollRows(-4);
      }
      QTest::mouseClick(OnlyBox(d), Qt::LeftButton);
      Choose(List(d), "MS Windows 1252 Latin 1");
      ExpectCellsOfCodec(d, "cp1252", font + " 1252");
      QTest::mouseClick(d.GetDlgItem(1), Qt::LeftButton);
    });
    EXPECT_EQ(w.Group()->codepageChoice, FindCodepage("MS Windows 1252 Latin 1"));
  }
}

TEST(FontPreview, SourceWithoutADefaultOpensImported) {
  // No Windows default code page: the source's default choice opens as -2.
  Window w(kDejaVu + "DejaVuSans.ttf", [](CONVERTER_SETTINGS& s) { s.PCCodepage = "No such code page"; });
  ASSERT_EQ(w.settings.PCCodepageIndex, -1);
  // The platform's default chosen while there was one.
  w.Source()->codepageChoice = kCodepageDefault;
  const int32 cp1250 = FindCodepage("MS Windows 1250 Central Europe");
  w.Preview(0, [&](CFontPreviewDlg& d) {
    EXPECT_EQ(d.sideShown, 0);
    EXPECT_TRUE(d.SourceTab()->selected);
    EXPECT_EQ(d.sourceChoice, kCodepageByNames);
    EXPECT_EQ(List(d)->currentIndex(), 0);
    EXPECT_EQ(List(d)->currentText(), "Imported");
    EXPECT_EQ(OnlyBox(d)->text(), "Win Codepages Only");
    Choose(List(d), "MS Windows 1250 Central Europe");
    EXPECT_EQ(d.sourceChoice, cp1250);
    ExpectCellsOfCodec(d, "cp1250", "source side 1250");
    QTest::mouseClick(d.GetDlgItem(2), Qt::LeftButton);
  });
  // Cancel keeps the choice too.
  EXPECT_EQ(w.Source()->codepageChoice, cp1250);
}

TEST(FontPreview, PlatformFilterAndTabsOfEachSide) {
  Window w(kDejaVu + "DejaVuSans.ttf");
  const int all = int(CodepageList().size());
  w.Preview(1, [&](CFontPreviewDlg& d) {
    EXPECT_FALSE(d.destinationPC);
    EXPECT_EQ(OnlyBox(d)->text(), "Mac Codepages Only");
    EXPECT_TRUE(OnlyBox(d)->isChecked());
    const QStringList macOnly = Entries(List(d));
    ASSERT_GT(macOnly.size(), 2);
    EXPECT_EQ(macOnly[0], "Specific");
    for (int i = 1; i < macOnly.size(); ++i) EXPECT_TRUE(macOnly[i].startsWith("MacOS")) << i;
    EXPECT_EQ(List(d)->currentText(), "MacOS Roman");
    const auto macCells = d.painter->cells;
    // Every code page, the selection kept.
    QTest::mouseClick(OnlyBox(d), Qt::LeftButton);
    EXPECT_EQ(d.destinationPlatformOnly, 0);
    EXPECT_EQ(List(d)->count(), all + 1);
    EXPECT_TRUE(Entries(List(d)).contains("MS Windows 1252 Latin 1"));
    EXPECT_EQ(List(d)->currentText(), "MacOS Roman");
    // The source side: its own list, flag and cells.
    ClickTab(d, d.SourceTab());
    EXPECT_EQ(d.sideShown, 0);
    EXPECT_TRUE(d.SourceTab()->selected);
    EXPECT_FALSE(d.DestinationTab()->selected);
    EXPECT_EQ(OnlyBox(d)->text(), "Win Codepages Only");
    EXPECT_TRUE(OnlyBox(d)->isChecked());
    const QStringList source = Entries(List(d));
    EXPECT_EQ(source[0], "Imported");
    for (int i = 1; i < source.size(); ++i) EXPECT_TRUE(source[i].startsWith("MS Windows")) << i;
    EXPECT_EQ(d.sourceChoice, kCodepageUnicode);
    EXPECT_EQ(List(d)->currentText(), "Imported");
    int differ = 0;
    for (int c = 0; c < 256; ++c) differ += d.painter->cells[size_t(c)].glyph != macCells[size_t(c)].glyph;
    EXPECT_GT(differ, 20) << "rebuilt for the source side";
    const QImage shot = d.grab().toImage();
    shot.save(QString::fromStdString(std::string(KORVANE_BUILD_DIR) + "/converter_fontpreview_source.png"));
    // Back: the destination's flag as it was left.
    ClickTab(d, d.DestinationTab());
    EXPECT_EQ(d.sideShown, 1);
    EXPECT_FALSE(OnlyBox(d)->isChecked());
    EXPECT_EQ(List(d)->count(), all + 1);
    EXPECT_EQ(List(d)->currentText(), "MacOS Roman");
    for (int c = 0; c < 256; ++c) EXPECT_EQ(d.painter->cells[size_t(c)].glyph, macCells[size_t(c)].glyph) << c;
    QTest::mouseClick(d.GetDlgItem(1), Qt::LeftButton);
  });
  EXPECT_EQ(w.Group()->codepageChoice, FindCodepage("MacOS Roman"));
}

TEST(FontPreview, TipNamesTheGlyphUnderTheMouse) {
  Window w(kDejaVu + "DejaVuSans.ttf");
  w.Preview(1, [&](CFontPreviewDlg& d) {
    CSimpleTableListCtrl* t = d.Table();
    QWidget* view = t->viewport();
    const QPoint a = CellCentre(t, 0x41);
    const QString text = "Index: 41\nUnicode: 0041\nName: \"A\"";
    EXPECT_EQ(d.TipText(a), text);
    QCursor::setPos(view->mapToGlobal(a));
    QTest::mouseMove(view, a);
    EXPECT_TRUE(d.Tip()->DelayTimer()->isActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.Tip()->isVisible(); }, 5000)) << "no tip shows";
    EXPECT_EQ(d.Tip()->text, text);
    EXPECT_EQ(d.Tip()->pos(), view->mapToGlobal(a + QPoint(0, 23)));
    d.Tip()->grab().save(QString::fromStdString(std::string(KORVANE_BUILD_DIR) + "/converter_fontpreview_tip.png"));
    QTest::keyClick(t, Qt::Key_Shift);
    EXPECT_FALSE(d.Tip()->isVisible());
    // An empty cell: no tip waits.
    int empty = -1;
    for (int c = 0; c < 256 && empty < 0; ++c)
      if (d.painter->cells[size_t(c)].glyph < 0) empty = c;
    ASSERT_GE(empty, 0);
    const QPoint e = CellCentre(t, empty);
    EXPECT_TRUE(d.TipText(e).isEmpty());
    d.Tip()->DelayTimer()->stop();
    QCursor::setPos(view->mapToGlobal(e));
    QTest::mouseMove(view, e);
    EXPECT_FALSE(d.Tip()->DelayTimer()->isActive());
  });
}

TEST(FontPreview, WidthFixedBottomHeldPlacementKept) {
  Window w(kDejaVu + "DejaVuSans.ttf", [](CONVERTER_SETTINGS& s) { s.Preview = {40, 60, 700, 560}; });
  WINDOW_PLACEMENT shown;
  w.Preview(1, [&](CFontPreviewDlg& d) {
    // The stored place and height; the width is the dialog's own.
    EXPECT_EQ(d.x(), 40);
    EXPECT_EQ(d.y(), 60);
    EXPECT_EQ(d.height(), 500);
    EXPECT_EQ(d.width(), d.InitialWidth());
    QWidget* ok = d.GetDlgItem(1);
    QWidget* list = d.GetDlgItem(1137);
    const int okBelow = d.height() - ok->y(), listBelow = d.height() - list->y();
    const int tableBelow = d.height() - (d.Table()->y() + d.Table()->height());
    d.resize(d.width() + 120, 420);
    QApplication::processEvents();
    EXPECT_EQ(d.width(), d.InitialWidth());
    EXPECT_EQ(d.height(), 420);
    EXPECT_EQ(d.height() - ok->y(), okBelow);
    EXPECT_EQ(d.height() - list->y(), listBelow);
    EXPECT_EQ(d.height() - (d.Table()->y() + d.Table()->height()), tableBelow);
    // Sized up to row 200 of the screen: the bottom stays at 300.
    d.move(40, 0);
    d.resize(d.width(), 200);
    QApplication::processEvents();
    const QRect frame = d.frameGeometry();
    EXPECT_EQ(frame.y() + frame.height(), 300);
    EXPECT_EQ(d.height() - ok->y(), okBelow);
    d.resize(d.width(), 380);
    QApplication::processEvents();
    shown = PlacementOf(&d);
    QTest::mouseClick(ok, Qt::LeftButton);
  });
  EXPECT_EQ(w.settings.Preview.left, shown.left);
  EXPECT_EQ(w.settings.Preview.top, shown.top);
  EXPECT_EQ(w.settings.Preview.right, shown.right);
  EXPECT_EQ(w.settings.Preview.bottom, shown.bottom);
  // A placement off the screen is not used.
  w.settings.Preview = {-5, 10, 400, 300};
  w.Preview(1, [&](CFontPreviewDlg& d) { EXPECT_NE(d.x(), -5); });
}

TEST(FontPreview, ControlsHaveTheirHelp) {
  Window w(kDejaVu + "DejaVuSans.ttf");
  w.Preview(1, [&](CFontPreviewDlg& d) {
    EXPECT_EQ(ControlsWithoutHelp(&d), std::vector<int>{});
    QWidget* list = d.GetDlgItem(1137);
    QHelpEvent help(QEvent::WhatsThis, QPoint(2, 2), list->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(list, &help);
    bool shown = false;
    for (QWidget* t : QApplication::topLevelWidgets())
      shown |= t->isVisible() && QString(t->metaObject()->className()) == "QWhatsThat";
    EXPECT_TRUE(shown);
    QWhatsThis::hideText();
  });
}

TEST(FontPreview, SourceImportedShowsTheFontsOwnCodes) {
  Folder dir;
  const std::string urw = UrwWithAfm(dir, "NimbusSans-Regular");
  const std::string symbol = UrwWithAfm(dir, "StandardSymbolsPS");
  for (const std::string& font : {kDejaVu + "DejaVuSans.ttf", std::string(sysfiles::kFreeSans), urw, symbol}) {
    SCOPED_TRACE(font);
    const bool trueType = font != urw && font != symbol;
    Window w(font);
    w.Preview(0, [&](CFontPreviewDlg& d) {
      EXPECT_EQ(d.sideShown, 0);
      if (font == symbol) {
        // No code page covers it: it opens on the platform's default.
        EXPECT_EQ(d.sourceChoice, w.settings.PCCodepageIndex);
        Choose(List(d), "Imported");
      } else {
        EXPECT_EQ(d.sourceChoice, trueType ? kCodepageUnicode : kCodepageByNames);
      }
      EXPECT_EQ(List(d)->currentIndex(), 0);
      EXPECT_EQ(List(d)->currentText(), "Imported");
      ExpectCellsOfTheFile(d, font, font + " imported");
      const std::string name = trueType ? "converter_fontpreview_imported.png" : "converter_fontpreview_imported_t1.png";
      if (font == kDejaVu + "DejaVuSans.ttf" || font == urw) {
        d.Table()->ScrollRows(2);
        QTest::qWait(1);
        d.grab().save(QString::fromStdString(std::string(KORVANE_BUILD_DIR) + "/" + name));
        d.Table()->ScrollRows(-2);
      }
      // The tip over A names it under its own code.
      EXPECT_EQ(d.TipText(CellCentre(d.Table(), 0x41)),
                font == symbol ? "Index: 41\nUnicode: 0391\nName: \"Alpha\"" : "Index: 41\nUnicode: 0041\nName: \"A\"");
      // A code page picked and "Imported" again: the own codes come back.
      const auto own = d.painter->cells;
      if (font != symbol) {
        Choose(List(d), "MS Windows 1250 Central Europe");
        ExpectCellsOfCodec(d, "cp1250", font + " 1250");
      } else {
        Choose(List(d), "MS Windows 1252 Latin 1");
      }
      Choose(List(d), "Imported");
      for (int c = 0; c < 256; ++c) EXPECT_EQ(d.painter->cells[size_t(c)].glyph, own[size_t(c)].glyph) << c;
      // The destination by glyph names keeps the font's own codes too.
      ClickTab(d, d.DestinationTab());
      Choose(List(d), "Specific");
      EXPECT_EQ(d.destinationChoice, kCodepageByNames);
      for (int c = 0; c < 256; ++c) EXPECT_EQ(d.painter->cells[size_t(c)].glyph, own[size_t(c)].glyph) << c;
    });
  }
}
