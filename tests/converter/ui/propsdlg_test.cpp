// The destination Properties and family record dialogs driven with mouse
// and keys on groups the font trees make: every kind change the three
// controls allow, the style bits of the fonts, Cancel putting everything
// back, and the family record's id, script, flags, metrics and style
// mapping.
#include "converterwindow/propsdlg.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <QWhatsThis>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "converter/app/converterlog.h"
#include "converterwindow/controls.h"
#include "converterwindow/resources.h"
#include "converterwindow/smalldlgs.h"
#include "formats/native/savestream.h"
#include "render/grayraster.h"
#include "ui/paint/paint_resources.h"
#include "tests/converter/engine/engine_test_util.h"
#include "tests/converter/formats/t1test_util.h"
#include "tests/dialogs/mm_fixture.h"
#include "tests/converter/ui/cvtui_test_util.h"

using namespace cvt;
using namespace cvtui;

namespace {

// The trees keep a pointer to the settings, so settings is declared first: it is then built before
// the trees and destroyed after them.
struct Group {
  CONVERTER_SETTINGS settings;
  CONVERTER_TREES trees{&settings};
  HTREEITEM group = nullptr;

  // count Type 1 sources of one family, multiple master or not, in a
  // group of the given destination kind.
  Group(int32 kind, bool mm, int count = 1) {
    EnsureTestApp();
    t1test::LoadTables();
    InstallConverterStrings();
    RegisterConverterControls();
    // A small generator with a fixed seed replaces chance, so each run draws the same ids. The
    // lambda owns its copy of the seed, and the mask keeps the result in 0 to 32767.
    uint32 seed = 11;
    trees.SetRandom([seed]() mutable {
      seed = seed * 1103515245u + 12345u;
      return int32((seed >> 16) & 0x7FFF);
    });
    // Members differ only by a letter: the first is "SampleA" with the full name "Sample SampleA"
    // and the file "SampleA.PFB". They share one familyKey, which is what lets the tests find them
    // under a single group.
    for (int i = 0; i < count; ++i) {
      auto s = std::make_unique<SOURCE_FONT_ITEM>();
      s->identifier = ++trees.identifierCounter;
      s->kind = kItemPCType1;
      s->multipleMaster = mm;
      if (mm) s->weights = std::make_unique<WEIGHTVECTOR>();
      const std::string n = "Sample" + std::string(1, char('A' + i));
      s->names[kNameDisplay] = "Sample";
      s->names[kNameFamily] = "Sample";
      s->names[kNameFull] = "Sample " + n;
      s->names[kNamePostScript] = n;
      s->names[kNameMenu] = "Sample";
      s->familyKey = "Sample";
      if (mm) {
        s->instanceName = "400_wt";
        s->instanceTitle = "400 wt";
      }
      s->treeLabel = n + ".PFB";
      s->path = "/fonts/" + n + ".PFB";
      // The path is copied out first because the call below moves s away. Arguments are evaluated
      // in no fixed order, so reading s->path inside that call could go through an emptied
      // pointer.
      const std::string path = s->path;
      EXPECT_NE(trees.AddSourceItem(path, std::move(s), nullptr), nullptr);
    }
    // The first root item is taken as the group, which holds as long as the sources made above all
    // land in one family.
    group = trees.DestTree().GetRootItem();
    trees.ChangeDestinationKind(group, kind, nullptr);
    EXPECT_EQ(trees.CommonKind(group), kind);
  }
  DEST_FONT_ITEM* G() { return trees.DestItem(group); }
  // Walks the group's children in tree order. The vector only borrows the items, so it is good for
  // as long as the trees keep them.
  std::vector<DEST_FONT_ITEM*> Fonts() {
    std::vector<DEST_FONT_ITEM*> out;
    for (HTREEITEM c = trees.DestTree().GetChildItem(group); c; c = trees.DestTree().GetNextSiblingItem(c))
      out.push_back(trees.DestItem(c));
    return out;
  }
};

// Reads in binary mode so line ends arrive unchanged. A file that cannot be opened gives an empty
// string, not an error.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Every field of an item, for comparing before and after.
std::string Dump(const DEST_FONT_ITEM& d) {
  // Text is used so that a failed comparison prints both states, with the changed value visible
  // between its separators. A field added to the item has to be added here too, or Cancel tests
  // will not notice it.
  std::string s;
  for (const std::string& n : d.names) s += n + "|";
  s += d.path + "|" + std::to_string(d.kind) + "|" + std::to_string(d.style) + "|" +
       std::to_string(d.multipleMaster) + std::to_string(d.sourceMultipleMaster) +
       std::to_string(d.customMetrics) + "|";
  for (int16 m : d.familyMetrics) s += std::to_string(m) + ",";
  s += std::to_string(d.familyFlags) + "|" + std::to_string(d.styleClass) + "|" +
       std::to_string(d.fondStyle) + "|" + std::to_string(d.fondId) + "|" +
       std::to_string(d.codepageChoice) + "|" + d.familyKey + "|" + d.instanceName + "|" +
       d.instanceTitle + "|" + d.treeLabel + "|";
  for (int16 c : d.codepages) s += std::to_string(c) + ",";
  for (const std::string& n : d.savedNames) s += n + "|";
  s += d.baseName + "|" + d.baseFamily + "|";
  // The weights are compared by content, not by address, so an item that gets back an equal copy
  // in another allocation still counts as restored.
  if (d.weights)
    for (int i = 0; i < d.weights->count; ++i) s += std::to_string(d.weights->x[i]) + ",";
  return s;
}

// The finished handler captures this, so a Props must stay where it was built. result is -1 until
// the dialog closes, which lets a test tell an open dialog from a cancelled one.
struct Props {
  std::unique_ptr<CDestPropertiesDlg> dlg;
  int result = -1;
  explicit Props(Group& g) : Props(g.trees, g.group) {}
  Props(CONVERTER_TREES& trees, HTREEITEM group) {
    dlg = std::make_unique<CDestPropertiesDlg>(&trees, group);
    QObject::connect(dlg.get(), &QDialog::finished, [this](int r) { result = r; });
    dlg->show();
    // Mouse positions below come from the laid-out widgets, so the window has to be on screen
    // before a test clicks in it.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
  }
  // Steps with the arrow keys, so the dialog reacts as it does to a user, and each row passed on
  // the way is selected too. The index must exist in the list, because the loops end only when it
  // is reached.
  void Choose(int id, int index) {
    auto* c = dlg->Item<QComboBox>(id);
    c->setFocus();
    while (c->currentIndex() < index) QTest::keyClick(c, Qt::Key_Down);
    while (c->currentIndex() > index) QTest::keyClick(c, Qt::Key_Up);
  }
  void Click(int id) {
    auto* b = dlg->Item<QAbstractButton>(id);
    // A check box reacts only over its mark and text, and the control may be much wider. A point 6
    // pixels from the left edge hits the mark where the centre could miss.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
  }
  // A click in a column of a list row.
  void ClickCell(int row, int column) {
    QTreeWidget* l = dlg->FontList();
    const QRect r = l->visualItemRect(l->topLevelItem(row));
    // The x comes from the header and the y from the row. A column starting at 120 and 30 wide
    // gives 120 + 15 = 135, and the viewport position already takes sideways scrolling into
    // account.
    const int x = l->header()->sectionViewportPosition(column) + l->header()->sectionSize(column) / 2;
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, QPoint(x, r.center().y()));
  }
  void Save(const char* name) {
    // The picture is for looking at; the result of save is not checked, so a failed write does not
    // fail the test.
    dlg->grab().save(QString::fromStdString(std::string(KORVANE_BUILD_DIR) + "/" + name));
  }
};

}  // namespace

TEST(DestProperties, EveryKindChangeOfTheThreeControls) {
  // Platform row 0 is Windows and 1 is Mac; format row 0 is TrueType and 1 is Type 1. Kinds 3, 2
  // and 6 are the Mac ones (Type 1, TrueType, multiple master), and 5, 4 and 7 are their Windows
  // partners.
  enum Control { kPlatform = 1139, kFormat = 1140, kSingle = 1141 };
  const struct {
    int32 kind;
    bool mm;
    int control;
    int choice;  // list index, or the check state
    // Switching to TrueType drops the multiple master state: 6 with format 0 gives 2. Going back
    // does not return it: 4 with format 1 gives 5, not 7, even when the source is a multiple
    // master.
    int32 result;
  } cases[] = {
      {3, false, kPlatform, 0, 5}, {3, false, kFormat, 0, 2}, {5, false, kPlatform, 1, 3},
      {5, false, kFormat, 0, 4},   {2, false, kPlatform, 0, 4}, {2, false, kFormat, 1, 3},
      {4, false, kPlatform, 1, 2}, {4, false, kFormat, 1, 5},  {6, true, kSingle, 1, 3},
      {6, true, kPlatform, 0, 7},  {6, true, kFormat, 0, 2},   {7, true, kSingle, 1, 5},
      {7, true, kPlatform, 1, 6},  {7, true, kFormat, 0, 4},   {3, true, kSingle, 0, 6},
      {5, true, kSingle, 0, 7},    {5, true, kPlatform, 1, 3}, {4, true, kFormat, 1, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.control << " " << c.choice);
    // Each case gets its own group and dialog, so a kind changed by one row of the table cannot
    // leak into the next.
    Group g(c.kind, c.mm);
    Props p(g);
    EXPECT_EQ(p.dlg->kind, c.kind);
    auto* single = p.dlg->Item<QCheckBox>(kSingle);
    // The box can be used only when the source has several masters and the kind is not TrueType.
    // For kind 4 from such a source it is therefore disabled, yet still checked.
    EXPECT_EQ(single->isEnabled(), c.mm && c.kind != 2 && c.kind != 4);
    EXPECT_EQ(single->isChecked(), c.kind != 6 && c.kind != 7);
    EXPECT_EQ(p.dlg->Item<QComboBox>(kPlatform)->currentIndex(), KindRow(c.kind).mac);
    if (c.control == kSingle) {
      // A click only flips the box, so it must start in the opposite state. For {6, true, kSingle,
      // 1, 3} it starts unchecked and the click checks it.
      ASSERT_NE(single->isChecked(), bool(c.choice));
      p.Click(kSingle);
    } else {
      p.Choose(c.control, c.choice);
    }
    // The change reaches the trees at once, without waiting for OK, so the dialog's kind and the
    // group's kind have to agree here.
    EXPECT_EQ(p.dlg->kind, c.result);
    EXPECT_EQ(g.trees.CommonKind(g.group), c.result);
    // The controls show the new kind.
    EXPECT_EQ(p.dlg->Item<QComboBox>(kPlatform)->currentIndex(), KindRow(c.result).mac);
    EXPECT_EQ(p.dlg->Item<QComboBox>(kFormat)->currentIndex(), KindRow(c.result).trueType ? 0 : 1);
    // Button 1078 opens the family record, which is offered for the Mac kinds only.
    EXPECT_EQ(p.dlg->GetDlgItem(1078)->isEnabled(), KindRow(c.result).mac == 1);
  }
}

TEST(DestProperties, StyleBitsByClickAndMenu) {
  Group g(3, false, 3);
  std::vector<DEST_FONT_ITEM*> fonts = g.Fonts();
  ASSERT_EQ(fonts.size(), 3u);
  // The styles are set before the dialog is built, since its list shows them from the start. Bit 1
  // is the bold column and bit 2 the italic one.
  for (DEST_FONT_ITEM* f : fonts) f->fondStyle = 0;
  fonts[0]->fondStyle = 1;  // bold
  Props p(g);
  QTreeWidget* l = p.dlg->FontList();
  ASSERT_EQ(l->topLevelItemCount(), 3);
  EXPECT_EQ(l->headerItem()->text(0), "Fonts in suitcase");
  EXPECT_EQ(l->headerItem()->text(2), "I");
  EXPECT_EQ(l->topLevelItem(0)->text(1), "+");
  p.Save("converter_properties.png");
  // A click in column "I" of the second row.
  p.ClickCell(1, 2);
  // Column 0 of a row carries the tree handle as an integer in its user data. Going through it
  // finds the item the row really stands for, whatever the order of the list.
  const DEST_FONT_ITEM* second =
      g.trees.DestItem(HTREEITEM(l->topLevelItem(1)->data(0, Qt::UserRole).value<quintptr>()));
  // A click toggles the bit of its column: 0 becomes 2 here, and the second click takes it back to
  // 0.
  EXPECT_EQ(second->fondStyle, 2);
  EXPECT_EQ(l->topLevelItem(1)->text(2), "+");
  p.ClickCell(1, 2);
  EXPECT_EQ(second->fondStyle, 0);
  EXPECT_EQ(l->topLevelItem(1)->text(2), "");
  // A click in the name column changes nothing.
  p.ClickCell(1, 0);
  EXPECT_EQ(second->fondStyle, 0);
  // Three rows selected, the first bold: "Bold" clears it on all three.
  l->selectAll();
  // The selection is now mixed: bold, plain, bold. Toggling each row by itself would make the
  // second one bold; the first row decides for all, so the bit must end at 0 on the three of them.
  fonts[2]->fondStyle = 1;
  QString shown;
  // The hook takes the place of the popup, which would otherwise wait for a user. It notes each
  // text with its command number and then triggers the first action, Bold.
  p.dlg->execMenu = [&](QMenu* m, QPoint) {
    for (QAction* a : m->actions()) shown += a->text() + QString::number(CommandOfAction(a)) + ";";
    m->actions().at(0)->trigger();
  };
  const QPoint at = l->visualItemRect(l->topLevelItem(0)).center();
  QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, l->viewport()->mapToGlobal(at));
  QApplication::sendEvent(l->viewport(), &menuEvent);
  EXPECT_EQ(shown, "&Bold32796;&Italic32797;&Underlined32798;&Outlined32799;&Shadow32800;"
                   "&Condensed32801;&Emphasized32802;");
  for (DEST_FONT_ITEM* f : g.Fonts()) EXPECT_EQ(f->fondStyle & 1, 0) << f->FullName();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(l->topLevelItem(i)->text(1), "");
}

TEST(DestProperties, CancelPutsEveryFieldBack) {
  Group g(6, true, 2);
  // The group item gets weights as well, so that the dumps below also cover restoring them at
  // group level.
  g.G()->weights = std::make_unique<WEIGHTVECTOR>();
  // The state is taken before the dialog exists, so anything its constructor changes would show up
  // as a difference too.
  std::vector<std::string> before = {Dump(*g.G())};
  for (DEST_FONT_ITEM* f : g.Fonts()) before.push_back(Dump(*f));
  Props p(g);
  p.Choose(1139, 0);  // Windows: kind 7
  EXPECT_EQ(g.trees.CommonKind(g.group), 7);
  p.Choose(1139, 1);  // back to Mac
  // The family record is shown without a modal loop, filled in and closed with OK, and its result
  // goes back to the caller as if it had run modally.
  p.dlg->runFond = [](CFondPropertiesDlg& d) {
    d.show();
    d.SetDlgItemText(1086, "700");
    d.SetDlgItemText(1085, "1234");
    QTest::mouseClick(d.GetDlgItem(1), Qt::LeftButton);
    return d.result();
  };
  p.Click(1078);
  // OK in the family record writes to the group item at once, while the outer dialog is still
  // open. The outer Cancel therefore has to undo these values as well.
  EXPECT_TRUE(g.G()->customMetrics);
  EXPECT_EQ(g.G()->fondId, 1234);
  p.Choose(1140, 0);  // TrueType: kind 2
  p.ClickCell(0, 3);
  QTest::mouseClick(p.dlg->GetDlgItem(2), Qt::LeftButton);
  EXPECT_EQ(p.result, win32::IDCANCEL);
  // The items are fetched again in the same order, the group first and then its fonts, so the two
  // vectors line up.
  std::vector<std::string> after = {Dump(*g.G())};
  for (DEST_FONT_ITEM* f : g.Fonts()) after.push_back(Dump(*f));
  EXPECT_EQ(after, before);
}

TEST(DestProperties, OkStoresTheNameAndTheKind) {
  Group g(3, false);
  Props p(g);
  auto* name = p.dlg->Item<QLineEdit>(1061);
  EXPECT_EQ(name->text(), QString::fromStdString(g.G()->DisplayName()));
  EXPECT_TRUE(p.dlg->Item<QLineEdit>(1063)->isReadOnly());
  name->setFocus();
  name->selectAll();
  // 300 characters are typed but 255 are kept, the longest name the dialog takes.
  QTest::keyClicks(name, QString(300, 'N'));
  p.Choose(1140, 0);
  QTest::mouseClick(p.dlg->GetDlgItem(1), Qt::LeftButton);
  EXPECT_EQ(p.result, win32::IDOK);
  EXPECT_EQ(g.G()->DisplayName(), std::string(255, 'N'));
  // The menu font name typed is the one the output takes (the Mac family's
  // name, the PC metrics' menu name), and the tree's second column shows it.
  EXPECT_EQ(g.G()->MenuName(), std::string(255, 'N'));
  EXPECT_EQ(g.trees.DestTree().GetItemText(g.group, 1), std::string(255, 'N'));
  EXPECT_EQ(g.trees.CommonKind(g.group), 2);
  // Left as it was, the menu name stays the font's own.
  const std::string menu = g.G()->MenuName();
  // A second dialog on the same group is closed with OK and no typing, to show that an untouched
  // name field leaves the menu name alone.
  Props again(g);
  QTest::mouseClick(again.dlg->GetDlgItem(1), Qt::LeftButton);
  EXPECT_EQ(g.G()->MenuName(), menu);
}

TEST(DestProperties, GroupWithoutACommonKindOffersNoChange) {
  Group g(3, false, 2);
  std::vector<DEST_FONT_ITEM*> fonts = g.Fonts();
  // One font becomes kind 2 while the other stays 3, so the group has no shared kind and
  // CommonKind answers -1.
  g.trees.SetDestinationKind(2, fonts[1], g.G());
  ASSERT_EQ(g.trees.CommonKind(g.group), -1);
  Props p(g);
  EXPECT_EQ(p.dlg->kind, -1);
  EXPECT_FALSE(p.dlg->GetDlgItem(1139)->isEnabled());
  EXPECT_FALSE(p.dlg->GetDlgItem(1140)->isEnabled());
  EXPECT_EQ(p.dlg->Item<QComboBox>(1140)->currentIndex(), -1);
  EXPECT_FALSE(p.dlg->GetDlgItem(1141)->isEnabled());
  EXPECT_FALSE(p.dlg->GetDlgItem(1075)->isEnabled());
  EXPECT_TRUE(p.dlg->GetDlgItem(1078)->isEnabled());
}

// ---- the family record dialog ----

namespace {

// Members are destroyed in reverse order, so the dialog goes before the group whose item and trees
// it uses. set changes the item before the dialog reads it.
struct Fond {
  Group g{3, false};
  std::unique_ptr<CFondPropertiesDlg> dlg;
  int result = -1;
  explicit Fond(std::function<void(DEST_FONT_ITEM&)> set = nullptr) {
    if (set) set(*g.G());
    CONVERTER_TREES* t = &g.trees;
    dlg = std::make_unique<CFondPropertiesDlg>(g.G(), [t] { return t->Random(); }, nullptr);
    QObject::connect(dlg.get(), &QDialog::finished, [this](int r) { result = r; });
    dlg->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
  }
  void Type(int id, const QString& text) {
    auto* e = dlg->Item<QLineEdit>(id);
    e->setFocus();
    e->selectAll();
    // The old text is deleted with a key before the new one is typed, so the field is empty for a
    // moment and the dialog sees a real edit.
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
  }
  void Ok() { QTest::mouseClick(dlg->GetDlgItem(1), Qt::LeftButton); }
};

}  // namespace

TEST(FondProperties, ScriptOfTheIdAndANewIdDrawn) {
  // Ids below 16384 belong to script 0, and above that each script has a block of 512. So 16400 is
  // script 1, and 16896 = 16384 + 512 is the first id of script 2.
  const std::pair<int32, int> cases[] = {{16400, 1}, {16383, 0}, {-5, 0}, {1024, 0}, {16896, 2}};
  for (const auto& [id, script] : cases) {
    SCOPED_TRACE(id);
    // The capture is written id = id because a structured binding cannot be captured by its bare
    // name before C++20.
    Fond f([id = id](DEST_FONT_ITEM& d) { d.fondId = id; });
    EXPECT_EQ(f.dlg->Item<QComboBox>(1169)->currentIndex(), script);
  }
  Fond f;
  auto* list = f.dlg->Item<QComboBox>(1169);
  EXPECT_EQ(list->count(), 33);
  EXPECT_EQ(list->itemText(16), "Kannada/Kanarese");
  // The order makes the list move both ways: up from 6 to 0 and then down to 32. The id is checked
  // only at the final row of each move.
  for (int script : {6, 0, 32}) {
    list->setFocus();
    while (list->currentIndex() < script) QTest::keyClick(list, Qt::Key_Down);
    while (list->currentIndex() > script) QTest::keyClick(list, Qt::Key_Up);
    const int32 id = f.dlg->GetDlgItemText(1085).toInt();
    // Script 6 starts at 6 * 512 + 15888 = 18960. The random number stops at 32767, just under
    // half of 65536, so at most 215 of the 432 steps are added, and for script 0 at most 7903,
    // which gives 8416.
    const int32 base = script == 0 ? 513 : script * 512 + 15888;
    EXPECT_GE(id, base);
    EXPECT_LE(id, script == 0 ? 8416 : base + 215);
  }
  // The draw itself.
  EXPECT_EQ(FondIdForScript(0, 0), 513);
  EXPECT_EQ(FondIdForScript(0, 32767), 513 + (32767 * (16320 - 513)) / 65536);
  EXPECT_EQ(FondIdForScript(1, 32767), 16400 + (32767 * 432) / 65536);
}

TEST(FondProperties, MetricsModeFlagsAndStyleMapping) {
  Fond f([](DEST_FONT_ITEM& d) {
    d.customMetrics = false;
    d.familyMetrics[1] = 800;
    // Of these bits, 0x8000 is the one box 1090 shows. 0x0123 is not touched by the clicks below
    // and has to come through OK unchanged.
    d.familyFlags = int16(0x8000 | 0x0123);
    // List item 0 stands for bit 0x0001 and item 3 for 0x0010. The others are set to show that
    // they survive: 0x0603 goes in and 0x0612 comes out.
    d.styleClass = int16(0x0200 | 0x0002 | 0x0001 | 0x0400);
  });
  EXPECT_TRUE(f.dlg->Item<QRadioButton>(1142)->isChecked());
  EXPECT_EQ(f.dlg->GetDlgItemText(1086), "800");
  EXPECT_TRUE(f.dlg->Item<QCheckBox>(1090)->isChecked());
  EXPECT_FALSE(f.dlg->Item<QCheckBox>(1091)->isChecked());
  auto* list = f.dlg->Item<QListWidget>(1144);
  ASSERT_EQ(list->count(), 9);
  EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
  EXPECT_EQ(list->item(8)->checkState(), Qt::Checked);
  EXPECT_EQ(list->item(3)->checkState(), Qt::Unchecked);
  f.dlg->grab().save(QString::fromStdString(std::string(KORVANE_BUILD_DIR) + "/converter_fond.png"));
  {
    // Every text can be read: the list scrolls sideways to the end of the
    // longest, each item's tip holds its whole text.
    QScrollBar* bar = list->horizontalScrollBar();
    EXPECT_EQ(list->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    const QFontMetrics m(list->font());
    int widest = 0, longest = 0;
    for (int i = 0; i < list->count(); ++i) {
      EXPECT_EQ(list->item(i)->toolTip(), list->item(i)->text());
      // The longest text is found by its width in pixels, as the number of characters does not
      // decide it in a proportional font.
      if (m.horizontalAdvance(list->item(i)->text()) > widest) {
        widest = m.horizontalAdvance(list->item(i)->text());
        longest = i;
      }
    }
    EXPECT_EQ(list->item(longest)->text(), "Font family does not allow automatic simulation of the condensed style");
    ASSERT_TRUE(bar->isVisible());
    list->scrollToItem(list->item(longest));
    EXPECT_GT(list->visualItemRect(list->item(longest)).right(), list->viewport()->width()) << "wider than the list";
    // A point 3 pixels from the right end of the bar is past its slider, so each click moves the
    // list forward. The clicks repeat until the bar is at its maximum.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 3, bar->height() / 2));
    while (bar->value() < bar->maximum()) QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 3, bar->height() / 2));
    QApplication::processEvents();
    EXPECT_LE(list->visualItemRect(list->item(longest)).right(), list->viewport()->width());
    f.dlg->grab().save(QString::fromStdString(std::string(KORVANE_BUILD_DIR) + "/converter_fond_scrolled.png"));
    bar->setValue(0);
  }
  f.Type(1086, "750");
  // Typing a metric switches from the calculated mode to the custom one by itself; no radio button
  // is clicked.
  EXPECT_TRUE(f.dlg->Item<QRadioButton>(1212)->isChecked());
  QTest::mouseClick(f.dlg->GetDlgItem(1090), Qt::LeftButton, {}, QPoint(6, 5));
  QTest::mouseClick(f.dlg->GetDlgItem(1094), Qt::LeftButton, {}, QPoint(6, 5));
  list->item(0)->setCheckState(Qt::Unchecked);
  list->item(3)->setCheckState(Qt::Checked);
  f.Ok();
  EXPECT_EQ(f.result, win32::IDOK);
  const DEST_FONT_ITEM& d = *f.g.G();
  EXPECT_TRUE(d.customMetrics);
  EXPECT_EQ(d.familyMetrics[1], 750);
  // The casts to uint16 matter: a set top bit makes the int16 negative, and it would widen to a
  // negative int that matches no positive constant.
  EXPECT_EQ(uint16(d.familyFlags), 0x0800 | 0x0123);
  EXPECT_EQ(uint16(d.styleClass), 0x0200 | 0x0002 | 0x0010 | 0x0400);
}

TEST(FondProperties, ValuesOutsideSixteenBitsAreRefused) {
  Fond f([](DEST_FONT_ITEM& d) { d.familyMetrics[1] = 10; });
  f.Type(1086, "70000");
  QString text;
  // The answer is set up before OK is clicked, because the message box blocks inside that click
  // until something closes it.
  auto answer = AnswerMessageBox(QMessageBox::Ok, &text);
  f.Ok();
  QTest::qWait(50);
  // Still -1, so the refusal kept the dialog open, and the old metric 10 is untouched. The lowest
  // 16-bit value, -32768, is then accepted.
  EXPECT_EQ(f.result, -1);
  EXPECT_FALSE(text.isEmpty());
  EXPECT_EQ(f.g.G()->familyMetrics[1], 10);
  f.Type(1086, "-32768");
  f.Ok();
  EXPECT_EQ(f.result, win32::IDOK);
  EXPECT_EQ(f.g.G()->familyMetrics[1], -32768);
}

TEST(DestProperties, EveryControlHasItsHelp) {
  Group g(3, false);
  Props p(g);
  EXPECT_EQ(ControlsWithoutHelp(p.dlg.get()), std::vector<int>{});
  Fond f;
  EXPECT_EQ(ControlsWithoutHelp(f.dlg.get()), std::vector<int>{});
  // The "?" request on the platform list shows its text.
  QWidget* list = p.dlg->GetDlgItem(1139);
  // The help event is sent straight to the control, without entering the "?" mode. Qt shows the
  // text in a private top-level widget, which can only be recognised by its class name.
  QHelpEvent help(QEvent::WhatsThis, QPoint(2, 2), list->mapToGlobal(QPoint(2, 2)));
  QApplication::sendEvent(list, &help);
  bool shown = false;
  for (QWidget* t : QApplication::topLevelWidgets())
    shown |= t->isVisible() && QString(t->metaObject()->className()) == "QWhatsThat";
  EXPECT_TRUE(shown);
  // The popup is global to the application, so it is hidden here and does not stay up for the next
  // test.
  QWhatsThis::hideText();
}

// ---- instance creation ----

namespace {

// A two-master QGF file (one axis "Weight", 200 to 900) as the source of a
// multiple-master destination group.
struct InstanceGroup {
  // The folder is declared first so that it is destroyed last, after the trees that refer to the
  // file in it.
  Folder dir;
  CONVERTER_SETTINGS settings;
  CONVERTER_TREES trees{&settings};
  HTREEITEM group = nullptr;
  explicit InstanceGroup(int32 kind) {
    EnsureTestApp();
    // What the converter's start-up makes for the preview of the instance.
    InitGrayRaster();
    if (!g_paintResources) g_ownedPaintResources.reset(std::make_unique<PAINT_RESOURCES>());
    enginetest::LoadAll();
    InstallConverterStrings();
    RegisterConverterControls();
    const std::string qgf = dir.path + "/two.qgf";
    {
      // The inner block ends the life of the stream before anything reads the file back.
      auto font = mmtest::MakeFont("Two", {{"Weight", 200, 900}});
      SAVESTREAM out(qgf.c_str());
      EXPECT_EQ(out.WriteFont(font.get(), nullptr), 1);
    }
    auto s = std::make_unique<SOURCE_FONT_ITEM>();
    s->identifier = ++trees.identifierCounter;
    s->kind = kItemNative;
    s->multipleMaster = true;
    s->weights = std::make_unique<WEIGHTVECTOR>();
    s->names[kNameDisplay] = "Two";
    s->names[kNameFamily] = "Two Sans";
    s->names[kNameFull] = "Two Sans MM";
    s->names[kNamePostScript] = "TwoSansMM";
    s->names[kNameMenu] = "Two Sans";
    s->familyKey = "Two Sans";
    s->treeLabel = "two.qgf";
    s->path = qgf;
    EXPECT_NE(trees.AddSourceItem(qgf, std::move(s), nullptr), nullptr);
    group = trees.DestTree().GetRootItem();
    trees.ChangeDestinationKind(group, kind, nullptr);
    EXPECT_EQ(trees.CommonKind(group), kind);
  }
  // This body runs before the members are destroyed and takes the drawing resources away. A dialog
  // that paints must be gone by then, so the tests declare their Props after the group.
  ~InstanceGroup() {
    g_ownedPaintResources.reset();
    DoneGrayRaster();
  }
  DEST_FONT_ITEM* G() { return trees.DestItem(group); }
};

}  // namespace

TEST(CreateInstance, NamesFollowTheSlidersUntilEdited) {
  InstanceGroup g(7);
  Folder logDir;
  // The log is started before the dialog is made, so that the steps of the instance creation land
  // in this test's own folder.
  g_converterLog.SetFolder(logDir.path + "/");
  g_converterLog.Start();
  Props p(g.trees, g.group);
  ASSERT_TRUE(p.dlg->GetDlgItem(1075)->isEnabled());
  QString parts1, parts2, familyShown, first1151;
  p.dlg->runInstance = [&](CCvtGenerateInstanceDlg& d) {
    d.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
    for (int id : {1147, 1148, 1149, 1150}) EXPECT_EQ(d.GetDlgItemText(id), "Two Sans") << id;
    first1151 = d.GetDlgItemText(1151);
    const QImage shot = mmtest::Grab(&d, "converter-generate-instance");
    // The preview draws the instance: dark pixels inside its frame.
    const QRect frame = d.GetDlgItem(CDesignPositionDlg::kPreviewFrame)->geometry();
    int dark = 0;
    // Four pixels are left out on each side so that the frame's own lines do not count as drawing.
    // Positions are scaled by the pixel ratio because the picture may be larger than the widget.
    for (int y = frame.top() + 4; y < frame.bottom() - 4; ++y)
      for (int x = frame.left() + 4; x < frame.right() - 4; ++x)
        dark += qGray(shot.pixel(QPoint(x, y) * shot.devicePixelRatio())) < 100;
    EXPECT_GT(dark, 50);
    EXPECT_EQ(ControlsWithoutHelp(&d), std::vector<int>{});
    // A slider moved: the parts follow.
    QScrollBar* bar = d.ScrollBar(0);
    for (int i = 0; i < 5; ++i) bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    parts1 = d.GetDlgItemText(1151);
    parts2 = d.GetDlgItemText(1152);
    EXPECT_NE(parts1, first1151);
    // Both fields describe the same weights: 1151 joins the parts with underscores and 1152 with
    // blanks, as in "400_wt" and "400 wt".
    EXPECT_EQ(QString(parts1).replace('_', ' '), parts2);
    // The family name edited: copied, and the parts freeze.
    auto* family = d.Item<QLineEdit>(1147);
    family->setFocus();
    family->selectAll();
    QTest::keyClicks(family, "Two Condensed");
    for (int id : {1148, 1149, 1150}) EXPECT_EQ(d.GetDlgItemText(id), "Two Condensed") << id;
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // Once a name has been typed, the sliders no longer rewrite the parts, so this further page
    // step must leave them as they were.
    EXPECT_EQ(d.GetDlgItemText(1151), parts1);
    QTest::mouseClick(d.GetDlgItem(1), Qt::LeftButton);
    return d.result();
  };
  p.Click(1075);
  EXPECT_EQ(g.G()->familyKey, "Two Condensed");
  EXPECT_EQ(g.G()->instanceName, parts1.toStdString());
  EXPECT_EQ(g.G()->instanceTitle, parts2.toStdString());
  // Single master now, with the weights the dialog showed.
  EXPECT_EQ(g.trees.CommonKind(g.group), 5);
  // The kind is now single master, but the dialog's weights still describe a blend of masters,
  // which is what the instance is made from.
  EXPECT_FALSE(p.dlg->weights.IsSingleMaster());
  EXPECT_TRUE(p.dlg->Item<QCheckBox>(1141)->isChecked());
  QTest::mouseClick(p.dlg->GetDlgItem(1), Qt::LeftButton);
  EXPECT_EQ(p.result, win32::IDOK);
  // The log: one space of indentation and the steps in order.
  const std::string log = Slurp(g_converterLog.Path());
  g_converterLog.Stop();
  g_converterLog.SetFolder({});
  // After the time stamp ("dd.mm.yy hh:mm:ss  ") one blank of indentation.
  std::vector<std::string> lines;
  std::istringstream in(log);
  for (std::string l; std::getline(in, l);)
    if (l.size() > 19) lines.push_back(l.substr(19));
  // The position never moves back, so each text has to come after the one before it, while other
  // lines may stand between them. Only the start of a line is compared, as some go on with a path
  // or a pointer.
  size_t at = 0;
  for (const char* line : {" Creating instance", " Saving item state: ", " State is saved",
                           " Source font is: Two Sans MM", " Reading Korvane QGF from file: \"",
                           " Read ok. Pointer: ", " Running dialog", " Dialog ok", " Deleteing font",
                           " Creating instance complete"}) {
    while (at < lines.size() && lines[at].rfind(line, 0) != 0) ++at;
    ASSERT_LT(at, lines.size()) << line;
    // The text matched begins with one blank, so a second character that is not a blank proves the
    // indentation is exactly one.
    EXPECT_NE(lines[at][1], ' ') << line;
  }
}

TEST(CreateInstance, CancelledInstanceLeavesSingleMasterUntilCancel) {
  InstanceGroup g(6);
  const std::string before = Dump(*g.G());
  Props p(g.trees, g.group);
  p.dlg->runInstance = [](CCvtGenerateInstanceDlg& d) {
    d.show();
    QTest::mouseClick(d.GetDlgItem(2), Qt::LeftButton);
    return d.result();
  };
  p.Click(1075);
  // Button 1075 turns the group into single master, 6 to 3, even when the instance dialog is
  // cancelled. Only the outer Cancel brings back 6 and the old fields.
  EXPECT_EQ(g.trees.CommonKind(g.group), 3);
  QTest::mouseClick(p.dlg->GetDlgItem(2), Qt::LeftButton);
  EXPECT_EQ(g.trees.CommonKind(g.group), 6);
  EXPECT_EQ(Dump(*g.G()), before);
}

TEST(CreateInstance, NoReadableSourceShowsTheReadError) {
  InstanceGroup g(7);
  // The file is removed after the group was built, so the item exists and only reading its font
  // can fail.
  std::filesystem::remove(g.trees.SourceItem(g.trees.SourceTree().GetRootItem())->path);
  Props p(g.trees, g.group);
  bool ran = false;
  p.dlg->runInstance = [&](CCvtGenerateInstanceDlg&) {
    ran = true;
    return int(win32::IDCANCEL);
  };
  QString text;
  auto answer = AnswerMessageBox(QMessageBox::Ok, &text);
  p.Click(1075);
  EXPECT_FALSE(ran);
  EXPECT_EQ(text, "Couldn't read file");
  // The read error stops the instance dialog from opening, but the group has already gone from 7
  // to 5 and stays there while the Properties dialog is open.
  EXPECT_EQ(g.trees.CommonKind(g.group), 5);
}
