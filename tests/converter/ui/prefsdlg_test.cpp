// The converter's Preferences driven with mouse and keys: the page it
// opens on, what OK and Cancel store, the code-page lists and their
// filters, the destination folder, the vendor code, the log switch, the
// bitmap switch without ATM and the hinting word; with a picture of every
// page.
#include "converterwindow/prefsdlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QWhatsThis>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "converter/app/converterlog.h"
#include "converter/formats/codepages.h"
#include "converter/formats/strike.h"
#include "converterwindow/controls.h"
#include "converterwindow/resources.h"
#include "converterwindow/smalldlgs.h"
#include "model/options.h"
#include "tests/converter/formats/t1test_util.h"
#include "tests/converter/ui/cvtui_test_util.h"

using namespace cvt;
using namespace cvtui;

namespace {

// Ctrl held or not as the dialog opens: the state the application reads
// comes from the last key event.
void HoldCtrl(bool down) {
  // Qt tracks the modifier state from key events, and a key event needs a receiver, so this widget
  // exists only to be sent to. It is built on the first call rather than at program start because
  // a QWidget needs the QApplication; Prefs therefore calls EnsureTestApp before HoldCtrl.
  static QWidget target;
  if (down)
    QTest::keyPress(&target, Qt::Key_Control, Qt::ControlModifier);
  else
    QTest::keyRelease(&target, Qt::Key_Control, Qt::NoModifier);
}

// One open dialog over its own settings. The dialog is given the address of s, so s is declared
// before dlg and outlives it on destruction. The finished handler captures this, so a Prefs has to
// stay where it was built.
struct Prefs {
  ScopedConverterHooks hooks;
  CONVERTER_SETTINGS s;
  std::unique_ptr<CPreferencesDlg> dlg;
  // -1 stands for "not finished yet"; a closed dialog replaces it with its result code.
  int result = -1;

  explicit Prefs(std::function<void(CONVERTER_SETTINGS&)> set = nullptr, bool ctrl = false) {
    EnsureTestApp();
    t1test::LoadTables();
    InstallConverterStrings();
    RegisterConverterControls();
    // Runs before the dialog is built, so the dialog sees the changed settings as it opens.
    if (set) set(s);
    HoldCtrl(ctrl);
    dlg = std::make_unique<CPreferencesDlg>(nullptr, &s);
    QObject::connect(dlg.get(), &QDialog::finished, [this](int r) { result = r; });
    dlg->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    // Ctrl counts only while the dialog is built and shown. Releasing it here keeps the test's
    // later clicks and keys free of the modifier.
    HoldCtrl(false);
  }

  // A missing page or control is recorded as a failure with its page and id, and null is returned;
  // the expectation itself doesn't end the test.
  template <typename T>
  T* On(int page, int id) {
    CPrefsPage* p = dlg->Page(page);
    EXPECT_TRUE(p) << page;
    T* w = p ? FindControlAs<T>(p, id) : nullptr;
    EXPECT_TRUE(w) << page << " " << id;
    return w;
  }
  void Tab(int index) {
    QTabBar* bar = dlg->Tabs()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
  }
  void Click(int page, int id) {
    auto* b = On<QAbstractButton>(page, id);
    // Aims near the left edge at half height, where a check box or radio button has its indicator.
    // The middle of a wide control can lie beyond its label, where Qt doesn't count a click.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
  }
  // Picks an entry of a drop-down list with the keys.
  void Choose(int page, int id, const QString& text) {
    auto* c = On<QComboBox>(page, id);
    // The match is exact and case-sensitive, so a renamed entry fails here. The keys then walk
    // from the current entry: from index 1 to 3 is two Downs, and an entry that is already current
    // gets no key at all.
    const int target = c->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    ASSERT_GE(target, 0) << text.toStdString();
    c->setFocus();
    while (c->currentIndex() < target) QTest::keyClick(c, Qt::Key_Down);
    while (c->currentIndex() > target) QTest::keyClick(c, Qt::Key_Up);
  }
  // The old text is deleted before the new is typed, so an empty text leaves an empty field.
  // Sending single keys makes the field react as it does to a user, including any check box or
  // radio button that follows typing.
  void Type(int page, int id, const QString& text) {
    auto* e = On<QLineEdit>(page, id);
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
  }
  void Ok() { QTest::mouseClick(dlg->GetDlgItem(1), Qt::LeftButton); }
  void Cancel() { QTest::mouseClick(dlg->GetDlgItem(2), Qt::LeftButton); }
  // The outcome of saving isn't checked: the pictures are for looking at and don't decide a test.
  void Save(const std::string& name) {
    dlg->grab().save(QString::fromStdString(std::string(KORVANE_BUILD_DIR) + "/" + name));
  }
};

// The member initializer reads the old flag before the constructor body overwrites it, and the
// destructor puts it back even when an assertion leaves the test early. Declare it before Prefs,
// so the flag holds for the dialog's whole life.
struct AtmAbsent {
  bool was = g_atmPresent;
  explicit AtmAbsent(bool absent) { g_atmPresent = !absent; }
  ~AtmAbsent() { g_atmPresent = was; }
};

// A file that can't be opened reads as an empty string.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

TEST(Preferences, OpensOnTheLastPageAndOkStoresEveryPage) {
  AtmAbsent atm(false);
  // Static, so the storage behind g_options stays valid even if the assertion below returns before
  // the old pointer is put back.
  static OPTIONS options{};
  OPTIONS* old = g_options;
  g_options = &options;
  Prefs p([](CONVERTER_SETTINGS& s) {
    s.LastPrefsPage = 2;
    s.ShowOnlyWinCpg = 1;
    s.ShowOnlyMacCpg = 0;
    s.SeparateSuitcases = 0;
  });
  ASSERT_EQ(p.dlg->Tabs()->count(), 4);
  EXPECT_FALSE(p.dlg->DebugPresent());
  EXPECT_EQ(p.dlg->Tabs()->currentIndex(), 2);
  EXPECT_TRUE(p.dlg->Page(2)->isVisible());
  EXPECT_FALSE(p.dlg->Page(0)->isVisible());
  const QStringList tabs = {"General", "Type 1", "TrueType", "Conversion"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(p.dlg->Tabs()->tabText(i), tabs[i]);

  // The lists as the settings fill them; the section titles bold.
  auto* win = p.On<QComboBox>(0, 1001);
  auto* mac = p.On<QComboBox>(0, 1003);
  EXPECT_EQ(win->itemText(0), "- Unspecified -");
  EXPECT_EQ(win->currentText(), "MS Windows 1252 Latin 1");
  EXPECT_EQ(mac->currentText(), "MacOS Roman");
  for (int i = 1; i < win->count(); ++i) EXPECT_TRUE(win->itemText(i).startsWith("MS Windows"));
  // The Mac filter is off, so the list holds each code page plus the "- Unspecified -" entry.
  EXPECT_EQ(mac->count(), int(CodepageList().size()) + 1);
  for (int page : {0, 1, 2})
    for (int id : {1066, 1068, 1069}) EXPECT_TRUE(dynamic_cast<CLabel*>(p.On<QLabel>(page, id))->IsBold()) << id;
  EXPECT_EQ(p.On<QComboBox>(0, 1011)->count(), 33);
  EXPECT_EQ(p.On<QComboBox>(0, 1011)->itemText(32), "Uninterpreted symbols");
  EXPECT_FALSE(p.On<QCheckBox>(0, 1019)->isEnabled());
  p.Save("converter_prefs_truetype.png");

  // TrueType page (shown).
  p.Click(2, 1058);  // Use83 1 -> 0
  p.Click(2, 1070);  // StripTTBmp 1: unchecked -> checked: 0
  p.Choose(2, 1164, "Advanced");
  p.Choose(2, 1056, "Always");
  p.Choose(2, 1167, "Editable embedding");
  p.Type(2, 1171, "ABCDEF");
  // General.
  p.Tab(0);
  EXPECT_TRUE(p.dlg->Page(0)->isVisible());
  EXPECT_FALSE(p.dlg->Page(2)->isVisible());
  p.Save("converter_prefs_general.png");
  p.Choose(0, 1003, "MacOS Cyrillic");
  p.Click(0, 1017);
  // 1019 was disabled until 1017 was clicked. The order matters, as a click on a disabled box
  // would change nothing.
  EXPECT_TRUE(p.On<QCheckBox>(0, 1019)->isEnabled());
  p.Click(0, 1019);
  p.Click(0, 1143);
  p.Click(0, 1021);
  p.Choose(0, 1011, "Greek");
  p.Click(0, 1213);
  // Type 1.
  p.Tab(1);
  p.Save("converter_prefs_type1.png");
  // isHidden reads the label's own flag, which doesn't depend on whether its page is showing. With
  // ATM present the label is hidden; BitmapsWithoutAtm checks the opposite.
  EXPECT_TRUE(p.On<QLabel>(1, 1173)->isHidden());
  p.Click(1, 1044);  // DontUseFullname 1 -> 0
  p.Click(1, 1036);  // ATR 0 -> 1
  p.Click(1, 1038);  // UseScaler 1 -> 0
  p.Type(1, 1040, "12, 14");  // checks 1038 again
  EXPECT_TRUE(p.On<QCheckBox>(1, 1038)->isChecked());
  p.Choose(1, 1042, "No hinting");
  // Conversion.
  p.Tab(3);
  p.Save("converter_prefs_conversion.png");
  p.Choose(3, 1157, "Mac Type 1");
  p.Choose(3, 1170, "MM PC Type 1");
  p.Ok();

  EXPECT_EQ(p.result, win32::IDOK);
  const CONVERTER_SETTINGS& s = p.s;
  EXPECT_EQ(s.LastPrefsPage, 3);
  EXPECT_EQ(s.Use83, 0);
  EXPECT_EQ(s.StripTTBmp, 0);
  EXPECT_EQ(s.TTQuality, 2);
  EXPECT_EQ(s.TTGray, 2);
  EXPECT_EQ(s.Embedding, 3);
  // Six characters were typed and four are kept.
  EXPECT_EQ(std::string(s.Vendor), "ABCD");
  // The hinting word goes to the global options, not to the dialog's settings. It started as 0
  // here, so 0x2F07 comes from choosing "Advanced".
  EXPECT_EQ(options.exportSettings.TTHHintingOptions, 0x2F07);
  EXPECT_EQ(s.PCCodepage, "MS Windows 1252 Latin 1");
  EXPECT_EQ(s.MacCodepage, "MacOS Cyrillic");
  EXPECT_EQ(s.MacCodepageIndex, FindCodepage("MacOS Cyrillic"));
  EXPECT_EQ(s.PCCodepageIndex, FindCodepage("MS Windows 1252 Latin 1"));
  EXPECT_EQ(s.SeparateSuitcases, 1);
  EXPECT_EQ(s.ForcePlain, 1);
  EXPECT_EQ(s.MacOutputFormat, 1);
  EXPECT_EQ(s.Destination, 1);
  EXPECT_EQ(s.MacScript, 6);
  EXPECT_EQ(s.LaunchTroubleshooter, 0);
  EXPECT_EQ(s.DontUseFullname, 0);
  EXPECT_EQ(s.ATR, 1);
  // The click cleared this and typing the sizes set it again, so the 1 depends on the typing.
  EXPECT_EQ(s.UseScaler, 1);
  EXPECT_EQ(s.BitmapSizes, "12, 14");
  EXPECT_EQ(s.T1Quality, 0);
  EXPECT_EQ(s.QGFDest, 3);
  EXPECT_EQ(s.MACMMT1Dest, 4);
  // Untouched controls store what they showed.
  const CONVERTER_SETTINGS d;
  EXPECT_EQ(s.MakePFM, d.MakePFM);
  EXPECT_EQ(s.PCTTDest, d.PCTTDest);
  EXPECT_EQ(s.ShowOnlyWinCpg, 1);
  EXPECT_EQ(s.ShowOnlyMacCpg, 0);
  EXPECT_EQ(s.DestinationPath, d.DestinationPath);
  g_options = old;
}

TEST(Preferences, HintingWordOfEachLevel) {
  static OPTIONS options{};
  OPTIONS* old = g_options;
  g_options = &options;
  // Only the first entry spells out std::pair; the element type is deduced from it, and the bare
  // braces of the others convert to that type.
  for (const auto& [level, word] : {std::pair{"No hinting", 0x0007}, {"Default", 0x0D07},
                                    {"Advanced", 0x2F07}}) {
    SCOPED_TRACE(level);
    Prefs p([](CONVERTER_SETTINGS& s) { s.LastPrefsPage = 2; });
    // A value that matches none of the three words, set after the dialog is built. It shows that
    // OK writes the word in each pass, even if the list already stood on the wanted level and
    // Choose sent no key.
    options.exportSettings.TTHHintingOptions = 0x1234;
    p.Choose(2, 1164, level);
    p.Ok();
    EXPECT_EQ(options.exportSettings.TTHHintingOptions, word);
  }
  g_options = old;
}

TEST(Preferences, DebugTabOnlyWithCtrlAndLastPageFour) {
  {
    // 4 is the index of the Debug tab. Without Ctrl the tabs end at 3, so the dialog falls back to
    // page 0.
    Prefs p([](CONVERTER_SETTINGS& s) { s.LastPrefsPage = 4; });
    EXPECT_EQ(p.dlg->Tabs()->count(), 4);
    EXPECT_EQ(p.dlg->Tabs()->currentIndex(), 0);
    EXPECT_TRUE(p.dlg->Page(0)->isVisible());
    p.Cancel();
    EXPECT_EQ(p.result, win32::IDCANCEL);
    // Cancel stores the page too: the 4 gives way to the 0 that was showing, although Cancel drops
    // the other edits.
    EXPECT_EQ(p.s.LastPrefsPage, 0);
  }
  {
    Prefs p([](CONVERTER_SETTINGS& s) { s.LastPrefsPage = 4; });
    p.Ok();
    EXPECT_EQ(p.s.LastPrefsPage, 0);
  }
  Prefs p([](CONVERTER_SETTINGS& s) { s.LastPrefsPage = 4; }, true);
  ASSERT_TRUE(p.dlg->DebugPresent());
  ASSERT_EQ(p.dlg->Tabs()->count(), 5);
  EXPECT_EQ(p.dlg->Tabs()->tabText(4), "Debug");
  EXPECT_EQ(p.dlg->Tabs()->currentIndex(), 4);
  EXPECT_TRUE(p.dlg->Page(4)->isVisible());
  p.Save("converter_prefs_debug.png");
  p.Cancel();
  EXPECT_EQ(p.s.LastPrefsPage, 4);
}

TEST(Preferences, CreateLogFileStartsTheLogOnlyOnOk) {
  Folder dir;
  g_converterLog.Stop();
  g_converterLog.SetFolder(dir.path + "/");
  g_converterLog.Start();
  const std::string path = g_converterLog.Path();
  // Leaves a known line in the file. The blocks below use it to tell an untouched log from one
  // begun anew.
  g_converterLog.Write("old line");
  g_converterLog.Stop();
  const std::string before = Slurp(path);
  ASSERT_NE(before.find("old line"), std::string::npos);
  {
    Prefs p([](CONVERTER_SETTINGS& s) { s.LastPrefsPage = 4; }, true);
    p.Click(4, 1165);
    p.Cancel();
    EXPECT_EQ(p.s.Logging, 0);
    EXPECT_FALSE(g_converterLog.IsEnabled());
    // Comparing the whole content shows that Cancel neither added to the file nor emptied it.
    EXPECT_EQ(Slurp(path), before);
  }
  {
    Prefs p([](CONVERTER_SETTINGS& s) { s.LastPrefsPage = 4; }, true);
    p.Click(4, 1165);
    p.Ok();
    EXPECT_EQ(p.s.Logging, 1);
    EXPECT_TRUE(g_converterLog.IsEnabled());
    // Starting the log through OK discards the earlier content.
    EXPECT_EQ(Slurp(path).find("old line"), std::string::npos);
  }
  {
    // Switched off, the log stops.
    Prefs p([](CONVERTER_SETTINGS& s) { s.LastPrefsPage = 4; s.Logging = 1; }, true);
    // The log started by the previous block is still running, so this block depends on that one.
    // With Logging at 1 the box opens checked, and the click clears it.
    p.Click(4, 1165);
    p.Ok();
    EXPECT_EQ(p.s.Logging, 0);
    EXPECT_FALSE(g_converterLog.IsEnabled());
  }
  // The log is global, so it must not keep pointing at this test's folder.
  g_converterLog.SetFolder({});
}

TEST(Preferences, CodepageFiltersAndUnspecified) {
  Prefs p([](CONVERTER_SETTINGS& s) {
    s.ShowOnlyWinCpg = 0;
    s.PCCodepage = "MacOS Roman";
  });
  // The pointer is used across the filter clicks below, which refill this same list rather than
  // replace it.
  auto* win = p.On<QComboBox>(0, 1001);
  EXPECT_EQ(win->count(), int(CodepageList().size()) + 1);
  EXPECT_EQ(win->currentText(), "MacOS Roman");
  p.Click(0, 1004);
  // "MacOS Roman" isn't among the filtered entries, so the selection drops to the first one.
  EXPECT_EQ(win->currentText(), "- Unspecified -");
  for (int i = 1; i < win->count(); ++i) EXPECT_TRUE(win->itemText(i).startsWith("MS Windows"));
  // Unfiltered again: the remembered text stays selected.
  p.Choose(0, 1001, "MS Windows 1251 Cyrillic");
  p.Click(0, 1004);
  EXPECT_EQ(win->currentText(), "MS Windows 1251 Cyrillic");
  EXPECT_EQ(win->count(), int(CodepageList().size()) + 1);
  p.Choose(0, 1001, "- Unspecified -");
  p.Ok();
  EXPECT_EQ(p.s.PCCodepage, "- Unspecified -");
  // -1 is the index stored when no code page is chosen.
  EXPECT_EQ(p.s.PCCodepageIndex, -1);
  EXPECT_EQ(p.s.ShowOnlyWinCpg, 0);
}

TEST(Preferences, DestinationFolderTypedAndChosen) {
  {
    Prefs p([](CONVERTER_SETTINGS& s) {
      s.Destination = 0;
      s.DestinationPath = "/old";
    });
    EXPECT_TRUE(p.On<QRadioButton>(0, 1020)->isChecked());
    p.Type(0, 1028, "/tmp/out");
    EXPECT_TRUE(p.On<QRadioButton>(0, 1024)->isChecked());
    p.Cancel();
    EXPECT_EQ(p.s.Destination, 0);
    EXPECT_EQ(p.s.DestinationPath, "/old");
  }
  Folder dir;
  Prefs p([&](CONVERTER_SETTINGS& s) { s.DestinationPath = dir.path; });
  QString title, label, start;
  // Stands in for the user at the folder dialog: it notes what the dialog shows, picks the folder
  // and returns the code for acceptance.
  p.hooks->fileDialog = [&](QFileDialog& d) {
    title = d.windowTitle();
    label = d.labelText(QFileDialog::LookIn);
    start = d.directory().absolutePath();
    d.setDirectory(QString::fromStdString(dir.path));
    d.selectFile(QString::fromStdString(dir.path));
    return int(QDialog::Accepted);
  };
  p.Click(0, 1026);
  EXPECT_EQ(title, "Select directory");
  EXPECT_EQ(label, "Please select conversion destination directory");
  const QString got = p.On<QLineEdit>(0, 1028)->text();
  EXPECT_FALSE(got.endsWith('/')) << got.toStdString();
  // The two paths may be spelled differently, for example through a symbolic link, so their
  // resolved forms are compared.
  EXPECT_EQ(std::filesystem::canonical(got.toStdString()), std::filesystem::canonical(dir.path));
  EXPECT_TRUE(p.On<QRadioButton>(0, 1024)->isChecked());
  p.Ok();
  EXPECT_EQ(p.s.Destination, 2);
  EXPECT_EQ(QString::fromStdString(p.s.DestinationPath), got);
}

TEST(Preferences, VendorCodeAndEmbeddedBitmaps) {
  const struct {
    const char* typed;
    const char bytes[5];
  } cases[] = {{"ABCDEF", {'A', 'B', 'C', 'D', 0}}, {"AB", {'A', 'B', 0, 0, 0}}, {"", {0, 0, 0, 0, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Prefs p([](CONVERTER_SETTINGS& s) { s.LastPrefsPage = 2; s.StripTTBmp = 0; });
    EXPECT_EQ(p.On<QLineEdit>(2, 1171)->text(), "omrk");
    EXPECT_TRUE(p.On<QCheckBox>(2, 1070)->isChecked());
    p.Type(2, 1171, c.typed);
    p.Click(2, 1070);
    p.Ok();
    // All five bytes count, not just the text up to the first zero. With "AB" typed over "omrk",
    // writing only the letters and one terminator would leave 'A', 'B', 0, 'k', 0 and fail here.
    EXPECT_EQ(std::memcmp(p.s.Vendor, c.bytes, 5), 0);
    // The box has the reverse sense of the setting: 0 opens it checked, and clearing it stores 1.
    EXPECT_EQ(p.s.StripTTBmp, 1);
  }
}

TEST(Preferences, BitmapsWithoutAtm) {
  AtmAbsent atm(true);
  Prefs p([](CONVERTER_SETTINGS& s) { s.LastPrefsPage = 1; s.UseScaler = 1; });
  auto* bitmaps = p.On<QCheckBox>(1, 1038);
  EXPECT_FALSE(bitmaps->isChecked());
  EXPECT_FALSE(bitmaps->isEnabled());
  EXPECT_FALSE(p.On<QLabel>(1, 1173)->isHidden());
  p.Type(1, 1040, "9, 10");
  // With ATM present, typing sizes checks this box; here it must stay clear.
  EXPECT_FALSE(bitmaps->isChecked());
  p.Save("converter_prefs_type1_noatm.png");
  p.Ok();
  // The disabled box shows unchecked, yet OK keeps the stored 1, so the user's choice survives a
  // session without ATM.
  EXPECT_EQ(p.s.UseScaler, 1);
  EXPECT_EQ(p.s.BitmapSizes, "9, 10");
}

TEST(Preferences, EnterAndEscapeInThePages) {
  {
    // Enter in the General page is the dialog's OK.
    Prefs p;
    p.Click(0, 1008);
    QTest::keyClick(p.On<QCheckBox>(0, 1008), Qt::Key_Return);
    EXPECT_EQ(p.result, win32::IDOK);
    EXPECT_EQ(p.s.LeaveAsIs, 1);
  }
  {
    Prefs p([](CONVERTER_SETTINGS& s) { s.LastPrefsPage = 1; });
    p.Click(1, 1032);
    QTest::keyClick(p.On<QCheckBox>(1, 1032), Qt::Key_Escape);
    EXPECT_EQ(p.result, win32::IDCANCEL);
    // The click had checked the box, but Escape acts as Cancel and the setting keeps its 0.
    EXPECT_EQ(p.s.DeleteExtra, 0);
    EXPECT_EQ(p.s.LastPrefsPage, 1);
  }
  // The Conversion page ignores both.
  Prefs p([](CONVERTER_SETTINGS& s) { s.LastPrefsPage = 3; });
  QWidget* list = p.On<QComboBox>(3, 1157);
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Escape);
  QTest::keyClick(list, Qt::Key_Return);
  // Still the initial value: neither key finished the dialog.
  EXPECT_EQ(p.result, -1);
  EXPECT_TRUE(p.dlg->isVisible());
}

TEST(Preferences, ControlHelpShowsTheControlsText) {
  Prefs p;
  QWidget* box = p.On<QCheckBox>(0, 1030);
  // The help popup's class is private to Qt, so it is found by class name among the visible
  // top-level windows.
  auto popup = [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && QString(w->metaObject()->className()) == "QWhatsThat") return w;
    return static_cast<QWidget*>(nullptr);
  };
  QHelpEvent f1(QEvent::WhatsThis, QPoint(2, 2), box->mapToGlobal(QPoint(2, 2)));
  // While F1 is held down, a help request must show nothing; the same request after the release
  // brings up the popup.
  QTest::keyPress(box, Qt::Key_F1);
  QApplication::sendEvent(box, &f1);
  EXPECT_EQ(popup(), nullptr);
  QTest::keyRelease(box, Qt::Key_F1);
  QHelpEvent help(QEvent::WhatsThis, QPoint(2, 2), box->mapToGlobal(QPoint(2, 2)));
  QApplication::sendEvent(box, &help);
  QWidget* shown = popup();
  ASSERT_NE(shown, nullptr);
  // Closes the popup so it doesn't stay on screen for later tests.
  QWhatsThis::hideText();
  EXPECT_EQ(CvtText(0x50000 + 1030), "Write every family into a folder of its own.");
}
