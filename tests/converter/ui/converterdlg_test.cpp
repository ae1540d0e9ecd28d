// The converter's main window driven as a user drives it: fonts from the
// command line, a drop and the Add dialog, the trees' menus and their
// commands, Convert with its folder question, progress, existing files and
// Cancel, and quitting. The written fonts are checked with ots-sanitize,
// fontTools and t1disasm.
#include "converterwindow/converterdlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "converter/app/settings.h"
#include "converter/formats/codepages.h"
#include "converterwindow/controls.h"
#include "converterwindow/propsdlg.h"
#include "converterwindow/resources.h"
#include "converterwindow/smalldlgs.h"
#include "converterwindow/treelistctrl.h"
#include "ui/desktop/commands.h"
#include "converter/formats/lwfn.h"
#include "tests/converter/engine/nimbus_family.h"
#include "tests/converter/formats/t1test_util.h"
#include "tests/converter/ui/cvtui_test_util.h"
#include "tests/support/process.h"

using namespace cvt;
using namespace cvtui;

namespace {

using Lines = std::vector<std::string>;

// The main window with its own settings and trees, and with menus that are recorded instead of
// shown. The trees point to the settings and the window to the trees, so the order of these
// members matters: destruction runs backwards and takes the window first, then the trees, then the
// settings.
struct Window {
  ScopedConverterHooks hooks;
  CONVERTER_SETTINGS settings;
  std::unique_ptr<CONVERTER_TREES> trees;
  std::unique_ptr<CConverterDlg> dlg;
  // The menus the window showed: their popup numbers and commands.
  std::vector<int> popups;
  // One list for each menu, at the same index as its number in popups. Submenus are flattened in
  // the order of their items.
  std::vector<std::vector<int>> commands;
  // Holds for one menu only: it returns to 0 after the next menu, whether the command was found
  // there or not. With 0 the menu is just recorded, as if the user had closed it.
  int trigger = 0;  // the command to choose from the next menu
  // Borrowed from the window, for looking into submenus after the menu was handled.
  QMenu* lastMenu = nullptr;

  // The tables are loaded before the code pages are looked up, and the caller's changes are made
  // before the trees and the window see the settings.
  explicit Window(std::function<void(CONVERTER_SETTINGS&)> set = nullptr) {
    EnsureTestApp();
    t1test::LoadTables();
    InstallConverterStrings();
    if (set) set(settings);
    // The indexes are derived after the caller's changes, so that a name set there, such as "-
    // Unspecified -", also decides the index.
    settings.MacCodepageIndex = FindCodepage(settings.MacCodepage);
    settings.PCCodepageIndex = FindCodepage(settings.PCCodepage);
    trees = std::make_unique<CONVERTER_TREES>(&settings);
    uint32 seed = 7;
    // A fixed generator in place of chance, so that each Window draws the same numbers from 0 to
    // 32767. From seed 7 the first step gives 3429651764; shifted right by 16 that is 52332, and
    // the mask leaves 19564.
    trees->SetRandom([seed]() mutable {
      seed = seed * 1103515245u + 12345u;
      return static_cast<int32>((seed >> 16) & 0x7FFF);
    });
    dlg = std::make_unique<CConverterDlg>(trees.get());
    // Takes the place of opening the menu, which would block the test until someone closed it. It
    // notes the popup number and the commands, and then triggers the wanted command if one is set.
    dlg->execMenu = [this](QMenu* m, QPoint) {
      popups.push_back(m->property("cvtPopup").toInt());
      std::vector<int> ids;
      std::function<void(QMenu*)> walk = [&](QMenu* menu) {
        for (QAction* a : menu->actions()) {
          if (a->menu()) walk(a->menu());
          else if (CommandOfAction(a)) ids.push_back(CommandOfAction(a));
        }
      };
      walk(m);
      // Both records are complete before a command is triggered, so popups and commands stay in
      // step even if that command leads to another menu.
      commands.push_back(ids);
      lastMenu = m;
      if (trigger) {
        // Searches depth first and returns the first action with the wanted command, also from
        // inside submenus. It gives null when this menu does not offer the command, and then
        // nothing is triggered.
        std::function<QAction*(QMenu*)> find = [&](QMenu* menu) -> QAction* {
          for (QAction* a : menu->actions()) {
            if (a->menu()) {
              if (QAction* f = find(a->menu())) return f;
            } else if (CommandOfAction(a) == trigger) {
              return a;
            }
          }
          return nullptr;
        };
        if (QAction* a = find(m)) a->trigger();
        trigger = 0;
      }
    };
    dlg->resize(900, 600);
    dlg->show();
    // Focus and key input depend on an exposed and active window, so the constructor waits for
    // both before a test sends anything.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    dlg->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
  }

  // The window active with the focus in a tree, as after a click.
  QWidget* Focus(int tree = 0) {
    dlg->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    // The focus goes to the view inside the control, not to the control itself. The widget that
    // really holds the focus is returned, because QTest::keyClick delivers its key to exactly the
    // widget it is given.
    dlg->Ctrl(tree)->View()->setFocus();
    return QApplication::focusWidget();
  }

  TREELIST_TREE& Src() { return trees->SourceTree(); }
  TREELIST_TREE& Dst() { return trees->DestTree(); }

  // Calls the window's loader directly instead of waiting for the event loop to do it. The groups
  // are opened at the end so that the fonts below them can be clicked as rows.
  void AddFromCommandLine(const QStringList& files) {
    dlg->commandLine = files;
    dlg->AddCommandLineFiles();
    QApplication::processEvents();
    ExpandAll();
  }

  // A user opens the groups to see their fonts.
  void ExpandAll() {
    for (TREELIST_TREE* t : {&Src(), &Dst()})
      for (HTREEITEM r = t->GetRootItem(); r; r = t->GetNextSiblingItem(r)) t->Expand(r, TVE_EXPAND);
    // The groups were expanded in the trees, not through the controls. The refresh brings the
    // controls up to date before rows are hit by their position.
    dlg->SourceCtrl()->Refresh();
    dlg->DestCtrl()->Refresh();
  }

  // Opens the menu of a row of a tree with a right click.
  int RightClick(int tree, HTREEITEM row, Qt::KeyboardModifiers m = {}) {
    // The number of menus before the click tells a new menu from an earlier one. The result is the
    // popup number of the new menu, or -1 when the click brought none; the menu must have been
    // handled by the time the release returns.
    const size_t before = popups.size();
    QTest::mousePress(dlg->Ctrl(tree)->Viewport(), Qt::RightButton, m, RowPoint(dlg->Ctrl(tree), row));
    QTest::mouseRelease(dlg->Ctrl(tree)->Viewport(), Qt::RightButton, m, RowPoint(dlg->Ctrl(tree), row));
    return popups.size() > before ? popups.back() : -1;
  }

  // The pictures are for looking at; no test compares them.
  void Save(const char* name) {
    const std::string path = std::string(KORVANE_BUILD_DIR) + "/" + name;
    dlg->grab().save(QString::fromStdString(path));
  }
};

// The third font is prepared in the given folder, so that folder has to live as long as the paths
// are used.
QStringList ThreeFonts(const Folder& dir) {
  return {QString::fromStdString(kDejaVu + "DejaVuSans.ttf"),
          QString::fromStdString(kDejaVu + "DejaVuSans-Bold.ttf"),
          QString::fromStdString(UrwWithAfm(dir, "NimbusSans-Regular"))};
}

// One text for each row, its columns joined by a bar. The bold font is the one with an x in the
// third column.
const Lines kThreeSources = {"DejaVuSans.ttf|DejaVu Sans|-|-",
                             "DejaVuSans-Bold.ttf|DejaVu Sans Bold|x|-",
                             "NimbusSans-Regular.pfb|NimbusSans-Regular|-|-"};
// The tests below address rows by these positions: 0 is the first suitcase with its fonts at 1 and
// 2, and 3 is the second suitcase with its font at 4. A suitcase that cannot be converted yet
// would carry " (red)" at the end of its text.
const Lines kThreeDests = {"DejaVu Sans|DejaVu Sans", "  <sfnt>|DejaVu Sans",
                           "  <sfnt>|DejaVu Sans Bold", "Nimbus Sans|Nimbus Sans",
                           "  NimbuSanReg|NimbusSans-Regular"};

using nimbusfamily::kNimbus;
using nimbusfamily::MakeFamily;

}  // namespace

// Three ways in, one result. Each block builds its own Window, so no rows or settings carry over
// from one way to the next.
TEST(ConverterWindow, CommandLineDropAndAddGiveTheSameRows) {
  Folder dir;
  const QStringList files = ThreeFonts(dir);
  {
    Window w;
    w.AddFromCommandLine(files);
    EXPECT_EQ(Rows(w.Src()), kThreeSources);
    EXPECT_EQ(Rows(w.Dst()), kThreeDests);
    EXPECT_TRUE(w.dlg->Button(IDC_CVT_CONVERT)->isEnabled());
    // Connect depends on references without a printer font, and these three files bring none.
    EXPECT_FALSE(w.dlg->Button(IDC_CVT_CONNECT)->isEnabled());
    // The panes describe the selection after a click.
    ClickRow(w.dlg->SourceCtrl(), Nth(w.Src(), 0));
    // The click was on the source tree, yet the selection in the other tree follows: source row 0
    // belongs to destination row 1, because row 0 there is the suitcase.
    EXPECT_TRUE(w.Dst().IsSelected(Nth(w.Dst(), 1)));
    EXPECT_FALSE(w.dlg->SourcePane()->toPlainText().isEmpty());
    EXPECT_FALSE(w.dlg->DestPane()->toPlainText().isEmpty());
    w.Save("converter_main_window.png");
  }
  {
    Window w;
    // The drag events keep only a pointer to this data, so it has to outlive both of them.
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& f : files) urls << QUrl::fromLocalFile(f);
    data.setUrls(urls);
    const QPoint at = w.dlg->DestCtrl()->geometry().center();
    // The events are built by hand and sent to the window itself, with a point over the
    // destination tree. Entering has to be accepted first, since a real drag drops nothing on a
    // window that refused it.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.dlg.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.dlg.get(), &drop);
    w.ExpandAll();
    EXPECT_EQ(Rows(w.Src()), kThreeSources);
    EXPECT_EQ(Rows(w.Dst()), kThreeDests);
  }
  {
    // The filter number counts from 1, so 4 has to preselect filters[3], the TrueType entry. The
    // path is stored with a slash at its end, which the dialog's own absolutePath does not have;
    // both forms are checked below.
    Window w([&](CONVERTER_SETTINGS& s) {
      s.OpenPath = dir.path + "/";
      s.LastFilter = 4;
    });
    QStringList filters;
    QString directory, selectedFilter;
    // The hook gets the finished dialog in place of running it. What it returns counts as the
    // user's answer, and the dialog's state is copied out because it is gone afterwards.
    w.hooks->fileDialog = [&](QFileDialog& d) {
      filters = d.nameFilters();
      directory = d.directory().absolutePath();
      selectedFilter = d.selectedNameFilter();
      // The dialog is driven by its own widgets: the typed names.
      d.selectFile(QStringLiteral("\"%1\" \"%2\" \"%3\"").arg(files[0], files[1], files[2]));
      return int(QDialog::Accepted);
    };
    QTest::mouseClick(w.dlg->Button(IDC_CVT_ADD), Qt::LeftButton, {}, QPoint(30, 30));
    // The files are added through the event loop after the click, so the rows are waited for
    // rather than expected at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.Src().GetCount() == 3; }));
    w.ExpandAll();
    std::vector<std::string> names;
    for (const QString& f : filters) names.push_back(f.toStdString());
    EXPECT_EQ(names, (std::vector<std::string>{
                         "All files (*.*)", "All known formats (*.bin *.macbin *.hqx *.ttf *.pfb)",
                         "Mac Binary & BinHex files (*.bin *.macbin *.hqx)",
                         "TrueType fonts (*.ttf)", "Type1 fonts (*.pfb)"}));
    EXPECT_EQ(directory.toStdString(), dir.path);
    EXPECT_EQ(selectedFilter, filters[3]);
    EXPECT_EQ(Rows(w.Src()), kThreeSources);
    EXPECT_EQ(Rows(w.Dst()), kThreeDests);
    EXPECT_EQ(w.settings.OpenPath, dir.path + "/");
    EXPECT_EQ(w.settings.LastFilter, 4);
  }
}

// The same two damaged files are added with the troubleshooter off and on. In both rounds a single
// report is expected, because the first one is answered with the box ticked.
TEST(ConverterWindow, AddingNothingAndDamagedFiles) {
  Folder dir;
  // One byte value repeated throughout cannot be a valid TrueType header, so reading fails at the
  // format and not at a missing file.
  mactest::WriteAll(dir.path + "/broken.ttf", std::vector<uint8>(40, 7));
  mactest::WriteAll(dir.path + "/broken2.ttf", std::vector<uint8>(60, 9));
  std::vector<QUrl> opened;
  // This outer guard records the opened pages for both rounds. Each Window has a guard of its own,
  // on which the file dialog is set, and the recording stays in force beneath it.
  ScopedConverterHooks hooks;
  hooks->openUrl = [&](const QUrl& u) { opened.push_back(u); };
  for (int troubleshooter : {0, 1}) {
    opened.clear();
    Window w([&](CONVERTER_SETTINGS& s) { s.LaunchTroubleshooter = troubleshooter; });
    w.hooks->fileDialog = [&](QFileDialog& d) {
      d.selectFile(QStringLiteral("\"%1/broken.ttf\" \"%1/broken2.ttf\"")
                       .arg(QString::fromStdString(dir.path)));
      return int(QDialog::Accepted);
    };
    // The first report is answered with "Don't show this message": the
    // second file reports nothing.
    std::vector<QString> reports;
    auto answer = WhenModal([&](QWidget* m) {
      auto* e = dynamic_cast<CReadErrorDlg*>(m);
      if (!e) return false;
      // The texts are taken before OK, since the dialog closes with that click.
      reports.push_back(e->GetDlgItemText(1123) + "|" + e->GetDlgItemText(1124));
      e->Item<QCheckBox>(1125)->setChecked(true);
      e->Item<QPushButton>(1)->click();
      return true;
    });
    w.dlg->OnAdd();
    QApplication::processEvents();
    EXPECT_EQ(w.Src().GetCount(), 0);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].toStdString(),
              "Error encountered during reading file:|TrueType format error");
    // The setting is also the expected count: 0 opens no page, and 1 opens one page for the two
    // damaged files, since the second is not reported.
    ASSERT_EQ(opened.size(), size_t(troubleshooter));
    if (troubleshooter) EXPECT_TRUE(opened[0].toString().endsWith("help/troubl.html"));
  }
}

// The cases differ in two things: whether the source tree has rows, and whether the last
// conversion is still up to date.
TEST(ConverterWindow, QuitAsksUnlessEmptyOrConverted) {
  Folder dir;
  {  // an empty source tree closes at once
    Window w;
    QTest::mouseClick(w.dlg->Button(IDC_CVT_QUIT), Qt::LeftButton, {}, QPoint(30, 30));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.dlg->isVisible(); }));
  }
  Window w;
  w.AddFromCommandLine(ThreeFonts(dir));
  // Escape does nothing.
  QTest::keyClick(w.Focus(), Qt::Key_Escape);
  EXPECT_TRUE(w.dlg->isVisible());
  QString question;
  // The returned object watches for the message box and must stay alive until the box has come.
  // Dropping the variable as unused would leave the question unanswered.
  auto no = AnswerMessageBox(QMessageBox::No, &question);
  QTest::mouseClick(w.dlg->Button(IDC_CVT_QUIT), Qt::LeftButton, {}, QPoint(30, 30));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !question.isEmpty(); }));
  EXPECT_EQ(question.toStdString(), "Do you really want to exit Pelmarond?");
  EXPECT_TRUE(w.dlg->isVisible());
  // The window's close box asks too.
  question.clear();
  // Each box needs its own answer. The text was cleared first, so the wait below ends with the
  // second question and not with the text left by the first.
  auto no2 = AnswerMessageBox(QMessageBox::No, &question);
  w.dlg->close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !question.isEmpty(); }));
  EXPECT_TRUE(w.dlg->isVisible());
  // Right after a complete conversion nothing is asked; a change of a
  // destination setting asks again.
  w.trees->converted = true;
  // The converted flag is set by hand in place of a real run. Choosing a script for the suitcase
  // then has to clear it, since the output no longer matches the settings.
  w.trigger = ID_CVT_SCRIPT + 1;
  ClickRow(w.dlg->DestCtrl(), Nth(w.Dst(), 0));
  w.RightClick(1, Nth(w.Dst(), 0));
  EXPECT_FALSE(w.trees->converted);
  question.clear();
  auto yes = AnswerMessageBox(QMessageBox::Yes, &question);
  // Alt+Q is the keyboard way to the Quit button. The flag was cleared just before, so this time
  // the question must come and is answered with Yes.
  QTest::keyClick(w.Focus(), Qt::Key_Q, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w.dlg->isVisible(); }));
  EXPECT_FALSE(question.isEmpty());
}

// The popup number depends on the kinds of all selected rows, so each case builds a selection
// first: a plain click starts a new one, and a click with Ctrl adds to it. The numbers are those
// RightClick returns.
TEST(ConverterWindow, MenusByTheSelectedKinds) {
  Folder dir;
  Window w;
  w.AddFromCommandLine(ThreeFonts(dir));
  CTreeListCtrl* src = w.dlg->SourceCtrl();
  // Sources: TrueType only 5, Type 1 only 0, both 6.
  EXPECT_EQ(w.RightClick(0, Nth(w.Src(), 0)), 5);
  EXPECT_EQ(w.RightClick(0, Nth(w.Src(), 2)), 0);
  // The right click before this one had selected row 2 alone, so adding row 0 gives both kinds. A
  // right click on a row that is already selected keeps the whole selection, otherwise the next
  // line would see Type 1 only.
  ClickRow(src, Nth(w.Src(), 0), Qt::ControlModifier);
  EXPECT_EQ(w.RightClick(0, Nth(w.Src(), 2)), 6);
  // The PC list holds the Windows code pages, 0xA000 + index.
  const auto& list = CodepageList();
  std::set<int> listed;
  // Commands for code pages are a base plus an index into CodepageList. The range check keeps
  // other commands out, and the subtraction gives the index back.
  for (int id : w.commands.back())
    if (id >= ID_CVT_PC_CODEPAGE && id < ID_CVT_CHARSET) listed.insert(id - ID_CVT_PC_CODEPAGE);
  ASSERT_FALSE(listed.empty());
  for (int i : listed) EXPECT_EQ(list[i]->Kind(), CPG_KIND_WINDOWS) << list[i]->name;
  // Destinations: one suitcase 1, two 13, a font 7, two fonts 15.
  CTreeListCtrl* dst = w.dlg->DestCtrl();
  ClickRow(dst, Nth(w.Dst(), 0));
  EXPECT_EQ(w.RightClick(1, Nth(w.Dst(), 0)), 1);
  std::set<int> mac;
  for (int id : w.commands.back())
    if (id >= ID_CVT_MAC_CODEPAGE && id < ID_CVT_SCRIPT) mac.insert(id - ID_CVT_MAC_CODEPAGE);
  ASSERT_FALSE(mac.empty());
  for (int i : mac) EXPECT_EQ(list[i]->Kind(), CPG_KIND_MAC) << list[i]->name;
  // With Ctrl every code page is offered (up to "&More..." at the 90th item).
  ClickRow(dst, Nth(w.Dst(), 0));
  EXPECT_EQ(w.RightClick(1, Nth(w.Dst(), 0), Qt::ControlModifier), 1);
  std::set<int> all;
  bool more = false;
  for (int id : w.commands.back()) {
    if (id >= ID_CVT_MAC_CODEPAGE && id < ID_CVT_SCRIPT) all.insert(id - ID_CVT_MAC_CODEPAGE);
    more = more || id == ID_CVT_MAC_MORE;
  }
  // Entries without a name are not offered in the menu, so only the named ones count for the
  // comparison.
  size_t named = 0;
  for (const auto& cp : list) named += cp->name.empty() ? 0 : 1;
  QMenu* codepages = SubMenuByText(w.lastMenu, "Codepage");
  ASSERT_NE(codepages, nullptr);
  // The menu is cut at 90 items. With 86 named code pages the sum is 90, and a menu ending in
  // "&More..." is expected; with 85 it is 89, and all 85 must be there.
  if (named + 4 >= 90) {
    EXPECT_TRUE(more);
    EXPECT_EQ(codepages->actions().size(), 90);
    EXPECT_EQ(codepages->actions().back()->text(), "&More...");
  } else {
    EXPECT_FALSE(more);
    EXPECT_EQ(all.size(), named);
  }
  // Rows 0 and 3 are the two suitcases, so now two groups and no single font are selected.
  ClickRow(dst, Nth(w.Dst(), 3), Qt::ControlModifier);
  EXPECT_EQ(w.RightClick(1, Nth(w.Dst(), 0)), 13);
  ClickRow(dst, Nth(w.Dst(), 1));
  EXPECT_EQ(w.RightClick(1, Nth(w.Dst(), 1)), 7);
  ClickRow(dst, Nth(w.Dst(), 2), Qt::ControlModifier);
  EXPECT_EQ(w.RightClick(1, Nth(w.Dst(), 1)), 15);
  // A PC family: 3; a suitcase and a family: 8.
  ClickRow(dst, Nth(w.Dst(), 0));
  // The format is chosen on the suitcase but reaches its fonts as well: the group at row 0 becomes
  // a PC family and the font at row 1 a PC TrueType font. The rows keep their places.
  w.trigger = ID_CVT_FORMAT_PC_TT;
  w.RightClick(1, Nth(w.Dst(), 0));
  EXPECT_EQ(w.trees->DestItem(Nth(w.Dst(), 0))->kind, kItemPCFamilyGroup);
  EXPECT_EQ(w.trees->DestItem(Nth(w.Dst(), 1))->kind, kItemPCTrueType);
  EXPECT_EQ(w.RightClick(1, Nth(w.Dst(), 0)), 3);
  // Row 3 is still a Mac suitcase, which makes the selection mixed.
  ClickRow(dst, Nth(w.Dst(), 3), Qt::ControlModifier);
  EXPECT_EQ(w.RightClick(1, Nth(w.Dst(), 3)), 8);
  // Two PC families: 14.
  ClickRow(dst, Nth(w.Dst(), 3));
  // The command acts on the selection, so row 3 is selected alone here and row 0 is added only
  // after the change.
  w.trigger = ID_CVT_FORMAT_PC_T1;
  w.RightClick(1, Nth(w.Dst(), 3));
  ClickRow(dst, Nth(w.Dst(), 0), Qt::ControlModifier);
  EXPECT_EQ(w.RightClick(1, Nth(w.Dst(), 3)), 14);
  // Back to a Mac suitcase for the button below.
  ClickRow(dst, Nth(w.Dst(), 3));
  w.trigger = ID_CVT_FORMAT_MAC_T1;
  w.RightClick(1, Nth(w.Dst(), 3));
  // The row button shows the same menu as the right click.
  ClickRow(dst, Nth(w.Dst(), 3));
  const QRect b = dst->ButtonRect(Nth(w.Dst(), 3));
  const size_t before = w.popups.size();
  QTest::mouseClick(dst->Viewport(), Qt::LeftButton, {}, b.center());
  // Unlike the menu of a right click, this one comes through the event loop, so the test waits
  // until exactly one more menu has been recorded.
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.popups.size() == before + 1; }));
  EXPECT_EQ(w.popups.back(), 1);
}

// The steps build on one another: each leaves the rows as the next one expects them, so taking one
// out changes the row numbers or styles further down.
TEST(ConverterWindow, CodePageScriptStyleAndMoveCommands) {
  Folder dir;
  Window w([](CONVERTER_SETTINGS& s) { s.MacCodepage = "- Unspecified -"; });
  w.AddFromCommandLine(ThreeFonts(dir));
  // The suitcases lack their code page: red, and no Convert.
  EXPECT_EQ(Rows(w.Dst())[0], "DejaVu Sans|DejaVu Sans (red)");
  EXPECT_FALSE(w.dlg->Button(IDC_CVT_CONVERT)->isEnabled());
  CTreeListCtrl* dst = w.dlg->DestCtrl();
  const int roman = FindCodepage("MacOS Roman");
  // FindCodepage gives a negative index for an unknown name. Added to the command base, that would
  // choose a different command.
  ASSERT_GE(roman, 0);
  // Both suitcases need the code page before Convert is enabled again; one that is still red would
  // keep it off.
  for (int row : {0, 3}) {
    ClickRow(dst, Nth(w.Dst(), row));
    w.trigger = ID_CVT_MAC_CODEPAGE + roman;
    w.RightClick(1, Nth(w.Dst(), row));
  }
  EXPECT_EQ(Rows(w.Dst()), kThreeDests);
  EXPECT_EQ(w.trees->DestItem(Nth(w.Dst(), 0))->codepageChoice, roman);
  EXPECT_TRUE(w.dlg->Button(IDC_CVT_CONVERT)->isEnabled());
  // A script gives the suitcase a 'FOND' id in its range.
  ClickRow(dst, Nth(w.Dst(), 0));
  for (int script : {0, 1, 25, 32}) {
    w.trigger = ID_CVT_SCRIPT + script;
    w.RightClick(1, Nth(w.Dst(), 0));
    const int32 id = w.trees->DestItem(Nth(w.Dst(), 0))->fondId;
    // Scripts above 0 own a block of 512 ids, of which the first 16 are left out: script 1 has
    // 16400 to 16895, and script 32 ends at 32767, the largest 16-bit signed value. Script 0 has
    // the wider range from 513 to 16383.
    const int32 low = script == 0 ? 513 : script * 512 + 15888, high = script * 512 + 16384;
    EXPECT_GE(id, low) << script;
    EXPECT_LT(id, high) << script;
  }
  // The second argument is spread over the script's range: 0 gives the lowest id, and 65535 the
  // highest one, still below the limit of 16896.
  EXPECT_EQ(CConverterDlg::FondIdOfScript(1, 0), 16400);
  EXPECT_EQ(CConverterDlg::FondIdOfScript(1, 65535), 16895);
  // A style toggles on the first selected font only.
  ClickRow(dst, Nth(w.Dst(), 1));
  ClickRow(dst, Nth(w.Dst(), 2), Qt::ControlModifier);
  // Noted before the command, to show afterwards that the second selected font was left alone.
  const int16 second = w.trees->DestItem(Nth(w.Dst(), 2))->fondStyle;
  // Several fonts get only the move items; the style command itself still
  // takes the first.
  EXPECT_EQ(w.RightClick(1, Nth(w.Dst(), 1)), 15);
  // The menu for several fonts has no style items, so the command is sent through the registry as
  // a shortcut would send it.
  EXPECT_TRUE(CommandRegistry::Instance().Dispatch(ID_CVT_STYLE_BOLD + 1, w.dlg.get()));  // Italic
  // The style is a set of bits. The font was plain, so toggling Italic gives 2; the same command
  // further down takes the bit out again and gives 0.
  EXPECT_EQ(w.trees->DestItem(Nth(w.Dst(), 1))->fondStyle, 2);
  EXPECT_EQ(w.trees->DestItem(Nth(w.Dst(), 2))->fondStyle, second);
  // Two fonts with one style make the suitcase red.
  ClickRow(dst, Nth(w.Dst(), 1));
  w.trigger = ID_CVT_STYLE_BOLD + 1;
  w.RightClick(1, Nth(w.Dst(), 1));
  EXPECT_EQ(w.trees->DestItem(Nth(w.Dst(), 1))->fondStyle, 0);
  ClickRow(dst, Nth(w.Dst(), 2));
  w.trigger = ID_CVT_STYLE_BOLD;  // Bold off: both plain
  w.RightClick(1, Nth(w.Dst(), 2));
  EXPECT_EQ(Rows(w.Dst())[0], "DejaVu Sans|DejaVu Sans (red)");
  // Switching Bold on again makes the two styles differ, which clears the red mark. The moves
  // below need the suitcase in this state.
  w.trigger = ID_CVT_STYLE_BOLD;
  w.RightClick(1, Nth(w.Dst(), 2));
  EXPECT_EQ(Rows(w.Dst())[0], "DejaVu Sans|DejaVu Sans");
  // The bold font into a new suitcase, then back into the first.
  ClickRow(dst, Nth(w.Dst(), 2));
  // The font leaves the first suitcase and the new suitcase is added at the end. The other rows
  // move up by one, so the new suitcase is row 4 and the bold font row 5.
  w.trigger = ID_CVT_MOVE_NEW;
  w.RightClick(1, Nth(w.Dst(), 2));
  EXPECT_EQ(Rows(w.Dst()), (Lines{"DejaVu Sans|DejaVu Sans", "  <sfnt>|DejaVu Sans",
                                  "Nimbus Sans|Nimbus Sans", "  NimbuSanReg|NimbusSans-Regular",
                                  "DejaVu Sans Bold|DejaVu Sans", "  <sfnt>|DejaVu Sans Bold"}));
  // The source row follows its font.
  HTREEITEM bold = Nth(w.Dst(), 5);
  // The source row holds a link to its destination row. A move must update it, otherwise later
  // commands on the source would reach a row that is no longer there.
  EXPECT_EQ(CONVERTER_TREES::LinkRow(w.trees->SourceItem(Nth(w.Src(), 1))), bold);
  ClickRow(dst, bold);
  std::vector<QString> offered;
  bool nameEnabled = true;
  auto answer = WhenModal([&](QWidget* m) {
    auto* d = dynamic_cast<CSelectDestinationDlg*>(m);
    if (!d) return false;
    auto* list = d->Item<QComboBox>(1104);
    for (int i = 0; i < list->count(); ++i) offered.push_back(list->itemText(i));
    // Entry 0 stands for a new suitcase, which needs a name; entry 1 is an existing one, so the
    // name field has to be disabled. Its state is read before OK closes the dialog.
    list->setCurrentIndex(1);
    nameEnabled = d->GetDlgItem(1061)->isEnabled();
    d->Item<QPushButton>(1)->click();
    return true;
  });
  w.trigger = ID_CVT_MOVE_TO;
  w.RightClick(1, bold);
  // Only the suitcase of the same family is offered.
  EXPECT_EQ(offered, (std::vector<QString>{"- New Suitcase -", "DejaVu Sans"}));
  EXPECT_FALSE(nameEnabled);
  // The suitcase emptied by the move is gone as well, otherwise there would be more rows than at
  // the start.
  EXPECT_EQ(Rows(w.Dst()), kThreeDests);
  // Ctrl+A, then Delete on the destination tree removes everything.
  ClickRow(dst, Nth(w.Dst(), 0));
  QTest::keyClick(w.Focus(1), Qt::Key_A, Qt::ControlModifier);
  // The active tree follows the focus. It decides which tree Ctrl+A and Delete work on.
  EXPECT_EQ(w.dlg->activeTree, 1);
  for (HTREEITEM r = w.Dst().GetRootItem(); r; r = w.Dst().GetNextTreeItem(r))
    EXPECT_TRUE(w.Dst().IsSelected(r));
  QTest::keyClick(w.dlg->DestCtrl()->View(), Qt::Key_Delete);
  // Removing the destinations takes the linked sources with them, so both trees end up empty and
  // Clear has nothing left to do.
  EXPECT_EQ(w.Src().GetCount(), 0);
  EXPECT_EQ(w.Dst().GetCount(), 0);
  EXPECT_FALSE(w.dlg->Button(IDC_CVT_CLEAR)->isEnabled());
}

// With Ctrl the box acts on all groups, without it on its own group alone. The second click shows
// this: the first group closes and the other stays open.
TEST(ConverterWindow, CtrlClickOnAnExpandBoxExpandsEveryGroup) {
  Folder dir;
  Window w;
  w.AddFromCommandLine(ThreeFonts(dir));
  CTreeListCtrl* dst = w.dlg->DestCtrl();
  HTREEITEM first = w.Dst().GetRootItem();
  HTREEITEM second = w.Dst().GetNextSiblingItem(first);
  // Adding the files opened both groups, so they are closed first; otherwise the click would have
  // nothing to expand.
  w.Dst().Expand(first, TVE_COLLAPSE);
  w.Dst().Expand(second, TVE_COLLAPSE);
  dst->Refresh();
  QTest::mouseClick(dst->Viewport(), Qt::LeftButton, Qt::ControlModifier,
                    dst->ExpandBoxRect(first).center());
  EXPECT_TRUE(w.Dst().IsExpanded(first));
  EXPECT_TRUE(w.Dst().IsExpanded(second));
  QTest::mouseClick(dst->Viewport(), Qt::LeftButton, {}, dst->ExpandBoxRect(first).center());
  EXPECT_FALSE(w.Dst().IsExpanded(first));
  EXPECT_TRUE(w.Dst().IsExpanded(second));
}

// One window goes through a refused folder, a full run and a repeated run. The repeated run relies
// on the files left by the full one, and on the folder hook that is still set.
TEST(ConverterWindow, ConvertAsksTheFolderShowsProgressAndWritesFonts) {
  Folder dir, out;
  Window w;
  w.AddFromCommandLine({QString::fromStdString(kDejaVu + "DejaVuSans.ttf"),
                        QString::fromStdString(kDejaVu + "DejaVuSans-Bold.ttf"),
                        QString::fromStdString(kDejaVu + "DejaVuSans-Oblique.ttf"),
                        QString::fromStdString(UrwWithAfm(dir, "NimbusSans-Regular"))});
  // PC TrueType and PC Type 1 output.
  CTreeListCtrl* dst = w.dlg->DestCtrl();
  ClickRow(dst, Nth(w.Dst(), 0));
  w.trigger = ID_CVT_FORMAT_PC_TT;
  w.RightClick(1, Nth(w.Dst(), 0));
  // With three fonts in the first group, at rows 1 to 3, the second suitcase is at row 4 here and
  // not at 3 as in the other tests.
  ClickRow(dst, Nth(w.Dst(), 4));
  w.trigger = ID_CVT_FORMAT_PC_T1;
  w.RightClick(1, Nth(w.Dst(), 4));
  // Cancel in the folder dialog writes nothing and keeps CustomPath.
  w.settings.CustomPath = "/nowhere/";
  QString title;
  w.hooks->fileDialog = [&](QFileDialog& d) {
    title = d.windowTitle();
    return int(QDialog::Rejected);
  };
  QTest::mouseClick(w.dlg->Button(IDC_CVT_CONVERT), Qt::LeftButton, {}, QPoint(30, 30));
  ASSERT_TRUE(QTest::qWaitFor([&] { return title == QString("Select directory"); }));
  EXPECT_EQ(w.settings.CustomPath, "/nowhere/");
  EXPECT_TRUE(std::filesystem::is_empty(out.path));
  // Now a folder, and a look at the window while the run goes.
  w.hooks->fileDialog = [&](QFileDialog& d) {
    d.setDirectory(QString::fromStdString(out.path));
    d.selectFile(QString::fromStdString(out.path));
    return int(QDialog::Accepted);
  };
  bool childrenDisabled = false;
  int maximum = -1;
  QString sourceLine, destLine;
  QTimer watch;
  // The progress dialog exists only during the run, so a timer samples it while the conversion
  // lets events through. Empty lines are skipped and the last filled ones kept, because they are
  // compared after the dialog is gone.
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (CConversionProgressDlg* p = w.dlg->ProgressDialog()) {
      maximum = p->Maximum();
      if (!p->SourceLine().isEmpty()) sourceLine = p->SourceLine();
      if (!p->DestinationLine().isEmpty()) destLine = p->DestinationLine();
      childrenDisabled = !w.dlg->Button(IDC_CVT_ADD)->isEnabled() && !w.dlg->SourceCtrl()->isEnabled();
    }
  });
  watch.start(1);
  QTest::mouseClick(w.dlg->Button(IDC_CVT_CONVERT), Qt::LeftButton, {}, QPoint(30, 30));
  // The converted flag is set at the end of a complete run, so it serves as the signal to wait
  // for. The limit is a minute, as four whole fonts are converted.
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.trees->converted; }, 60000));
  watch.stop();
  EXPECT_EQ(w.settings.CustomPath, out.path);
  EXPECT_TRUE(childrenDisabled);
  // The bar counts fonts, not files or groups: three TrueType and one Type 1.
  EXPECT_EQ(maximum, 4);
  EXPECT_TRUE(sourceLine.contains("DejaVu") || sourceLine.contains("Nimbus")) << sourceLine.toStdString();
  EXPECT_FALSE(destLine.isEmpty());
  EXPECT_EQ(w.dlg->ProgressDialog(), nullptr);
  // The run says how it ended.
  EXPECT_TRUE(w.dlg->DestPane()->toPlainText().contains(
      QStringLiteral("Conversion finished: 4 fonts converted into ") + QString::fromStdString(out.path)))
      << w.dlg->DestPane()->toPlainText().toStdString();
  EXPECT_TRUE(w.dlg->Button(IDC_CVT_ADD)->isEnabled());
  EXPECT_TRUE(w.dlg->SourceCtrl()->isEnabled());
  // What other tools say of the files.
  std::vector<std::string> ttfs, pfbs;
  // The walk goes into subfolders, so the check does not depend on where below the chosen folder
  // the files lie. The extension may be written in either case.
  for (const auto& e : std::filesystem::recursive_directory_iterator(out.path)) {
    const std::string p = e.path().string();
    if (e.path().extension() == ".ttf" || e.path().extension() == ".TTF") ttfs.push_back(p);
    if (e.path().extension() == ".pfb" || e.path().extension() == ".PFB") pfbs.push_back(p);
  }
  // The counts are asserted, not just expected, because the first file of each list is used below
  // without another check.
  ASSERT_EQ(ttfs.size(), 3u);
  ASSERT_EQ(pfbs.size(), 1u);
  for (const std::string& f : ttfs) {
    EXPECT_EQ(testproc::Run({sysfiles::kOtsSanitize, f}, testproc::STDERR::kMerged).status, 0) << f;
    // fontTools opens the file and prints the family name, which is name record 1, and the number
    // of glyphs. A file it cannot parse ends with a status other than 0.
    testproc::RESULT r = testproc::Python(
        {"-c", "import sys; from fontTools.ttLib import TTFont; f = TTFont(sys.argv[1]); "
               "print(f['name'].getDebugName(1), len(f.getGlyphOrder()))",
         f});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("DejaVu Sans"), std::string::npos) << r.out;
  }
  testproc::RESULT t1 = testproc::Run({sysfiles::kT1Disasm, pfbs[0]});
  EXPECT_EQ(t1.status, 0);
  EXPECT_NE(t1.out.find("/FontName /NimbusSans-Regular"), std::string::npos);
  // A glyph procedure in the output shows that the outlines could be decrypted and disassembled,
  // and not just that the clear text header is there.
  EXPECT_NE(t1.out.find("/A {"), std::string::npos);
  w.Save("converter_after_convert.png");

  // Again into the same folder: the first existing file asks; Escape is
  // Skip All, and nothing is rewritten.
  const auto stamp = std::filesystem::last_write_time(ttfs[0]);
  int asked = 0;
  auto answer = WhenModal([&](QWidget* m) {
    auto* d = dynamic_cast<CFileExistsDlg*>(m);
    if (!d) return false;
    ++asked;
    QTest::keyClick(d, Qt::Key_Escape);
    return true;
  });
  // The flag is cleared and the run started directly. The folder hook still answers with the same
  // folder, so all four files meet an existing one, yet one question is expected because Skip All
  // covers the rest.
  w.trees->converted = false;
  w.dlg->OnConvert();
  QApplication::processEvents();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(std::filesystem::last_write_time(ttfs[0]), stamp);
}

// The same run is cancelled twice, once with the question answered No and once with Yes. No must
// let the run finish completely, so the two rounds differ in the number of files and in the
// converted flag.
TEST(ConverterWindow, CancelDuringConversion) {
  for (bool yes : {false, true}) {
    Folder out;
    Window w([&](CONVERTER_SETTINGS& s) {
      // With this destination the run goes straight to the given path. No folder dialog is
      // expected, and none is hooked here.
      s.Destination = 2;
      s.DestinationPath = out.path;
    });
    w.AddFromCommandLine({QString::fromStdString(kDejaVu + "DejaVuSans.ttf"),
                          QString::fromStdString(kDejaVu + "DejaVuSans-Bold.ttf"),
                          QString::fromStdString(kDejaVu + "DejaVuSans-Oblique.ttf"),
                          QString::fromStdString(kDejaVu + "DejaVuSans-BoldOblique.ttf")});
    // The four styles form one family, so one command on its group row turns all four into PC
    // TrueType output.
    ClickRow(w.dlg->DestCtrl(), Nth(w.Dst(), 0));
    w.trigger = ID_CVT_FORMAT_PC_TT;
    w.RightClick(1, Nth(w.Dst(), 0));
    // At the first chance, press Cancel and answer the question.
    QString question;
    bool pressed = false;
    std::unique_ptr<QTimer> answer;
    QTimer press;
    QObject::connect(&press, &QTimer::timeout, [&] {
      CConversionProgressDlg* p = w.dlg->ProgressDialog();
      if (!p || pressed) return;
      // The flag is set before the click on purpose. The click opens a modal question with its own
      // event loop, in which this timer goes on firing; set later, the handler would press Cancel
      // again.
      pressed = true;
      // Armed before the click, for the same reason as with Quit: the box waits for its answer.
      // The variable lives outside the lambda so that it is still there when the box comes.
      answer = AnswerMessageBox(yes ? QMessageBox::Yes : QMessageBox::No, &question);
      QTest::mouseClick(p->Item<QPushButton>(2), Qt::LeftButton);
    });
    press.start(1);
    // The call returns when the run is over, complete or cancelled, so the results can be checked
    // without waiting.
    w.dlg->OnConvert();
    press.stop();
    EXPECT_TRUE(pressed);
    EXPECT_EQ(question.toStdString(), "Do you really want to cancel convertion?");
    size_t written = 0;
    // Each comparison adds 0 or 1, so the sum is the number of TrueType files below the folder.
    for (const auto& e : std::filesystem::recursive_directory_iterator(out.path))
      written += e.path().extension() == ".ttf" || e.path().extension() == ".TTF";
    if (yes) {
      // How many files are done by then depends on when the press got its turn. Fewer than four is
      // all that can be asked.
      EXPECT_LT(written, 4u);
      EXPECT_FALSE(w.trees->converted);
    } else {
      EXPECT_EQ(written, 4u);
      EXPECT_TRUE(w.trees->converted);
    }
  }
}

// The suitcase is added alone, without its printer fonts, and these are then attached in two
// steps: three files and then the last one. Connect has to stay enabled until no reference is
// left.
TEST(ConverterWindow, ConnectAttachesPrinterFontsWhileReferencesRemain) {
  Folder dir, other;
  MakeFamily(dir.path, false);
  Window w;
  w.AddFromCommandLine({QString::fromStdString(dir.path + "/Family.bin")});
  ASSERT_EQ(w.trees->referenceCount, 4);
  EXPECT_TRUE(w.dlg->Button(IDC_CVT_CONNECT)->isEnabled());
  // A reference has no menu of its own.
  EXPECT_EQ(w.RightClick(0, Nth(w.Src(), 1)), -1);
  // Printer font files under other names: three of the four styles.
  std::vector<std::string> files;
  for (int s = 0; s < 3; ++s) {
    files.push_back(other.path + "/style" + std::to_string(s) + ".bin");
    // The result 0 means the file was written. The names style0 to style2 do not tell which font
    // is inside, so a match has to come from the content.
    ASSERT_EQ(MakeLWFNFromPFB(files.back(), "style" + std::to_string(s),
                              sysfiles::Urw(kNimbus[s], sysfiles::URW::kPfb), nullptr),
              0);
  }
  QStringList filters;
  w.hooks->fileDialog = [&](QFileDialog& d) {
    filters = d.nameFilters();
    d.selectFile(QStringLiteral("\"%1\" \"%2\" \"%3\"")
                     .arg(QString::fromStdString(files[0]), QString::fromStdString(files[1]),
                          QString::fromStdString(files[2])));
    return int(QDialog::Accepted);
  };
  QTest::mouseClick(w.dlg->Button(IDC_CVT_CONNECT), Qt::LeftButton, {}, QPoint(30, 30));
  // Three of the four references are resolved by the three files, whatever their order in the
  // dialog, and one remains. The button must therefore still be enabled after this.
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.trees->referenceCount == 1; }));
  EXPECT_EQ(filters.size(), 2);
  EXPECT_TRUE(w.dlg->Button(IDC_CVT_CONNECT)->isEnabled());
  // A found Mac Type 1 font has the Mac menu with "Use &Names".
  EXPECT_EQ(w.RightClick(0, Nth(w.Src(), 1)), 10);
  // The fourth font is written when the dialog comes up and not before, so the first Connect could
  // not have found it. Its arrival takes the count to 0.
  w.hooks->fileDialog = [&](QFileDialog& d) {
    const std::string last = other.path + "/style3.bin";
    EXPECT_EQ(MakeLWFNFromPFB(last, "style3", sysfiles::Urw(kNimbus[3], sysfiles::URW::kPfb), nullptr), 0);
    d.selectFile(QString::fromStdString(last));
    return int(QDialog::Accepted);
  };
  QTest::mouseClick(w.dlg->Button(IDC_CVT_CONNECT), Qt::LeftButton, {}, QPoint(30, 30));
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.trees->referenceCount == 0; }));
  EXPECT_FALSE(w.dlg->Button(IDC_CVT_CONNECT)->isEnabled());
  EXPECT_EQ(w.settings.OpenPath, other.path + "/");
  // "Use &Unicode" does not reach Mac Type 1 fonts; a code page does.
  ClickRow(w.dlg->SourceCtrl(), Nth(w.Src(), 0));
  const int32 before = w.trees->SourceItem(Nth(w.Src(), 1))->codepageChoice;
  // The command is accepted and returns true although it changes nothing here, so the unchanged
  // choice has to be checked on the row itself.
  EXPECT_TRUE(CommandRegistry::Instance().Dispatch(ID_CVT_MAC_UNICODE, w.dlg.get()));
  EXPECT_EQ(w.trees->SourceItem(Nth(w.Src(), 1))->codepageChoice, before);
  const int roman = FindCodepage("MacOS Roman");
  w.trigger = ID_CVT_MAC_CODEPAGE + roman;
  EXPECT_EQ(w.RightClick(0, Nth(w.Src(), 0)), 10);
  // The command was given on the group at row 0 and has to reach all four fonts below it.
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(w.trees->SourceItem(Nth(w.Src(), i))->codepageChoice, roman);
  // Mac and PC fonts together: popup 9 with both parts.
  w.dlg->AddDroppedFiles({QString::fromStdString(kDejaVu + "DejaVuSans.ttf")});
  w.ExpandAll();
  // Found as the second top-level row, so the place does not depend on how many fonts the first
  // group holds.
  HTREEITEM dejavu = w.Src().GetNextSiblingItem(w.Src().GetRootItem());
  ASSERT_NE(dejavu, nullptr);
  ClickRow(w.dlg->SourceCtrl(), Nth(w.Src(), 0));
  ClickRow(w.dlg->SourceCtrl(), dejavu, Qt::ControlModifier);
  EXPECT_EQ(w.RightClick(0, dejavu), 9);
  QMenu* macPart = SubMenuByText(w.lastMenu, "Mac fonts");
  QMenu* pcPart = SubMenuByText(w.lastMenu, "PC Fonts");
  ASSERT_TRUE(macPart && pcPart);
  // The two submenus are told apart by their second item: names for the Mac fonts, Unicode for the
  // PC fonts. Both pointers were asserted above, since a missing submenu would be null.
  EXPECT_EQ(CommandOfAction(macPart->actions()[1]), ID_CVT_MAC_NAMES);
  EXPECT_EQ(CommandOfAction(pcPart->actions()[1]), ID_CVT_PC_UNICODE);
}

TEST(ConverterWindow, MoreListsTheCodePagesOfTheRow) {
  Folder dir;
  Window w;
  w.AddFromCommandLine(ThreeFonts(dir));
  ClickRow(w.dlg->SourceCtrl(), Nth(w.Src(), 0));
  // Normally the opened menu says which tree a command is meant for. Here the command is sent
  // without a menu, so the tree is set by hand; 0 is the source tree.
  w.dlg->menuTree = 0;
  std::vector<std::string> names;
  int chosen = -1;
  auto answer = WhenModal([&](QWidget* m) {
    auto* d = dynamic_cast<CSelectEncodingDlg*>(m);
    if (!d) return false;
    auto* list = d->Item<QListWidget>(1128);
    for (int i = 0; i < list->count(); ++i) names.push_back(list->item(i)->text().toStdString());
    QListWidgetItem* item = list->item(1);
    // The entry carries its index in the code page list as user data, since its place in this
    // shorter list is a different number. It is read first, because the list goes away with the
    // dialog.
    chosen = item->data(Qt::UserRole).toInt();
    const QPoint at = list->visualItemRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    // Should the double click not reach the list, OK does what it does.
    if (d->isVisible()) d->Item<QPushButton>(1)->click();
    return true;
  });
  EXPECT_TRUE(CommandRegistry::Instance().Dispatch(ID_CVT_PC_MORE, w.dlg.get()));
  ASSERT_GT(names.size(), 2u);
  // The row is a TrueType font, so each name offered must lead back to a Windows code page, as in
  // its menu.
  for (const std::string& n : names) EXPECT_EQ(CodepageList()[FindCodepage(n)]->Kind(), CPG_KIND_WINDOWS) << n;
  EXPECT_EQ(w.trees->SourceItem(Nth(w.Src(), 0))->codepageChoice, chosen);
}

TEST(ConverterWindow, AboutFromTheHeaderStrip) {
  Window w;
  std::vector<QString> opened;
  // Recording the addresses keeps the test from opening a browser.
  w.hooks->openUrl = [&](const QUrl& u) { opened.push_back(u.toString()); };
  std::vector<QString> entries;
  auto answer = WhenModal([&](QWidget* m) {
    auto* d = dynamic_cast<CAboutConverterDlg*>(m);
    if (!d) return false;
    auto* list = d->Item<QComboBox>(1013);
    for (int i = 0; i < list->count(); ++i) entries.push_back(list->itemText(i));
    // The entries are a combo box with one button that opens the chosen one, so each entry is
    // selected and then the button pressed. The last click, on item 1, ends the dialog and lets
    // the double click below return.
    for (int i = 0; i < 3; ++i) {
      list->setCurrentIndex(i);
      d->Item<QPushButton>(1016)->click();
    }
    d->Item<QPushButton>(1)->click();
    return true;
  });
  QWidget* header = w.dlg->GetDlgItem(IDC_CVT_HEADER);
  QTest::mouseDClick(header, Qt::LeftButton, {}, QPoint(400, 20));
  EXPECT_EQ(entries, (std::vector<QString>{"More about Korvane products", "Korvane website",
                                           "Pelmarond web page"}));
  // All three entries must open something, but the third address is only counted and not compared.
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_TRUE(opened[0].endsWith("help/more.html"));
  EXPECT_EQ(opened[1], "https://www.korvane.example/");
}

// The dialog changes the name and the output format in one go. After OK the tree row, the pane and
// the Convert button must all show the new state without another click.
TEST(ConverterWindow, PropertiesOkRefreshesTheRowThePanesAndConvert) {
  // The Mac suitcase lacks its code page: red, no Convert.
  Window w([](CONVERTER_SETTINGS& s) { s.MacCodepage = "- Unspecified -"; });
  w.AddFromCommandLine({QString::fromStdString(kDejaVu + "DejaVuSans.ttf")});
  // The hook is set to the function that runs the real dialog, so the whole way from the command
  // to the dialog and back is tested.
  w.hooks->properties = RunDestProperties;
  HTREEITEM group = Nth(w.Dst(), 0);
  EXPECT_EQ(Rows(w.Dst())[0], "DejaVu Sans|DejaVu Sans (red)");
  EXPECT_FALSE(w.dlg->Button(IDC_CVT_CONVERT)->isEnabled());
  ClickRow(w.dlg->DestCtrl(), group);
  const QString paneBefore = w.dlg->DestPane()->toPlainText();
  bool ran = false;
  auto answer = WhenModal([&](QWidget* widget) {
    auto* d = dynamic_cast<CDestPropertiesDlg*>(widget);
    if (!d) return false;
    ran = true;
    auto* name = d->Item<QLineEdit>(1061);
    name->setFocus();
    // Selecting the old text makes the typed name replace it instead of being added to it.
    name->selectAll();
    QTest::keyClicks(name, "Renamed Sans");
    // Windows TrueType: the Windows default code page applies.
    auto* platform = d->Item<QComboBox>(1139);
    platform->setFocus();
    // A key press makes the combo box report a choice by the user, with the activated signal;
    // setCurrentIndex would not send it. One step up has to give kind 4, which the next check
    // confirms before OK.
    QTest::keyClick(platform, Qt::Key_Up);
    EXPECT_EQ(d->kind, 4);
    QTest::mouseClick(d->GetDlgItem(1), Qt::LeftButton);
    return true;
  });
  // The dialog is modal, so the command returns after the handler above has pressed OK. The
  // results can be read at once.
  EXPECT_TRUE(CommandRegistry::Instance().Dispatch(ID_CVT_PROPERTIES, w.dlg.get()));
  EXPECT_TRUE(ran);
  EXPECT_EQ(w.trees->DestItem(group)->DisplayName(), "Renamed Sans");
  // The row refreshed: no longer red; its texts are the group's name and
  // the menu name typed, which the output takes.
  EXPECT_EQ(Rows(w.Dst())[0], "DejaVu Sans|Renamed Sans");
  EXPECT_EQ(w.trees->DestItem(group)->MenuName(), "Renamed Sans");
  EXPECT_NE(w.dlg->DestPane()->toPlainText(), paneBefore);
  // A Windows font does not use the missing Mac code page, so nothing holds the conversion back
  // any more.
  EXPECT_TRUE(w.dlg->Button(IDC_CVT_CONVERT)->isEnabled());
}
