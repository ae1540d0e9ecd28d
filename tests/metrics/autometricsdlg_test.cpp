// The two dialogs of automatic spacing and kerning, driven as a user does:
// their lists become the parameter records of the runs.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QApplication>
#include <QTest>

#include <filesystem>
#include <fstream>

#include "app/test_app.h"
#include "metrics/autogendlg.h"
#include "model/options.h"
#include "tests/support/scratch_dir.h"

namespace {

// Gives the texts in list order, so a comparison checks wording, order and count at once.
QStringList Entries(QComboBox* box) {
  QStringList out;
  for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
  return out;
}

void Pick(CDialog& dlg, int id, int index) {
  auto* box = dlg.Item<QComboBox>(id);
  ASSERT_TRUE(box) << id;
  // setCurrentIndex emits currentIndexChanged but not activated, which Qt keeps for a choice made
  // by the user.
  box->setCurrentIndex(index);
}

// Gives a control the keyboard focus as a click or Tab does.
void Focus(CDialog& dlg, QWidget* w) {
  // A widget gets its focus event only while its window is active, hence the wait. Events are then
  // processed so that whatever the dialog does on focus has happened before the caller goes on.
  dlg.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
  w->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
}

void Type(CDialog& dlg, int id, const char* text) {
  auto* edit = dlg.Item<QLineEdit>(id);
  ASSERT_TRUE(edit) << id;
  Focus(dlg, edit);
  // Selecting the old text makes the typed keys replace it instead of adding to it. The focus
  // comes first because it alone can already change a neighbouring list.
  edit->selectAll();
  QTest::keyClicks(edit, text);
}

// Leaves a picture to look at; nothing is compared with it.
void Save(QWidget* w, const char* name) {
  const auto dir = ScratchDir("korvane_autogen");
  std::filesystem::create_directories(dir);
  w->grab().save(QString::fromStdString((dir / name).string()));
}

}  // namespace

TEST(AutoMetricsDlg, SpaceKeepInflateAndTarget) {
  EnsureTestApp();
  OPTIONS options;
  OPTIONS* old = g_options;
  // The dialog runs on default options instead of those of the test program. The pointer is put
  // back at the end because the local object dies with the test.
  g_options = &options;
  const int divisors[] = {40, 25, 15, 8, 5};
  // Passes 0 to 4 take the fixed spacing entries, pass 5 the custom one.
  for (int space = 0; space < 6; ++space) {
    DAMG dlg;
    // An average of 0 counts as 500, so pass 1 expects 500 / 25 = 20.
    dlg.average = 0;
    dlg.target = 1;  // a glyph is active: all three targets
    // open returns at once, which lets the test work the controls; the outcome is read from
    // result() after Return.
    dlg.open();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Automatic Metrics Generation"));
    EXPECT_EQ(Entries(dlg.Item<QComboBox>(1242)),
              QStringList({"Current character only", "All characters in current string",
                           "Whole font"}));
    EXPECT_EQ(dlg.Item<QLineEdit>(1405)->text(), QStringLiteral("30"));
    EXPECT_EQ(dlg.Item<QComboBox>(1239)->currentIndex(), 2);
    if (space == 2) Save(&dlg, "damg.png");
    Pick(dlg, 1239, space);
    // The inflate list has five entries, so pass 5 wraps round to the first, 0.1.
    Pick(dlg, 1241, space % 5);
    Pick(dlg, 1242, 2);
    if (space == 5) {
      Type(dlg, 1405, "12");
      Type(dlg, 1406, "14");
      Type(dlg, 1409, "25");  // the focus chooses the second keep entry
      EXPECT_EQ(dlg.Item<QComboBox>(1240)->currentIndex(), 1);
    }
    QTest::keyClick(dlg.Item<QComboBox>(1241), Qt::Key_Return);
    ASSERT_EQ(dlg.result(), win32::IDOK);
    const double inflate[] = {0.1, 0.3, 0.55, 0.73, 1.0};
    EXPECT_DOUBLE_EQ(dlg.params.inflate, inflate[space % 5]);
    EXPECT_EQ(dlg.target, 3);
    if (space < 5) {
      EXPECT_EQ(dlg.params.left, 500 / divisors[space]);
      EXPECT_EQ(dlg.params.right, 500 / divisors[space]);
      // The keep list was left on its first entry, which means no limit.
      EXPECT_DOUBLE_EQ(dlg.params.keep, 0.0);
    } else {
      EXPECT_EQ(dlg.params.left, 12);
      EXPECT_EQ(dlg.params.right, 14);
      EXPECT_DOUBLE_EQ(dlg.params.keep, 0.25);
    }
  }
  // Without an active glyph the first target is gone: index 0 is the line.
  DAMG dlg;
  dlg.target = 0;
  dlg.average = 600;
  dlg.open();
  EXPECT_EQ(dlg.Item<QComboBox>(1242)->count(), 2);
  Focus(dlg, dlg.Item<QLineEdit>(1406));  // focus: "Custom"
  EXPECT_EQ(dlg.Item<QComboBox>(1239)->currentIndex(), 5);
  // A later choice in the list takes over again from the "Custom" that the focus had set.
  Pick(dlg, 1239, 2);
  QTest::keyClick(dlg.Item<QComboBox>(1239), Qt::Key_Return);
  // The target list wasn't touched. Its index 0 is the first entry of the shortened list, so the
  // target is 2, and the spacing is 600 / 15 = 40.
  EXPECT_EQ(dlg.target, 2);
  EXPECT_EQ(dlg.params.left, 40);
  g_options = old;
}

TEST(AutoKerningDlg, ListsSharedValuesAndPairLists) {
  EnsureTestApp();
  const auto dir = ScratchDir("korvane_dakg_lists");
  // The dialog lists what it finds in the folder, so files left by an earlier run would show up as
  // extra entries.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "b.txt") << "Capitals\nAVAT\n";
  // File order and title order differ on purpose: a.txt holds "Lowercase" and b.txt "Capitals", so
  // the list checked below shows that the file names decide.
  std::ofstream(dir / "a.txt") << "Lowercase\nov\n";
  const int divisors[] = {25, 17, 10, 7, 5};
  for (int space = 0; space < 5; ++space) {
    DAKG dlg;
    dlg.average = 0;
    dlg.params.target = 1;
    dlg.folders = {dir.string()};
    dlg.open();
    Pick(dlg, 1240, space);
    QTest::keyClick(dlg.Item<QComboBox>(1240), Qt::Key_Return);
    // Integer division again: 500 / 17 gives 29.
    EXPECT_EQ(dlg.params.space, 500 / divisors[space]);
  }
  {
    DAKG dlg;
    dlg.average = 650;
    dlg.params.target = 1;
    dlg.folders = {dir.string()};
    dlg.open();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Automatic Kerning Generation"));
    EXPECT_EQ(Entries(dlg.Item<QComboBox>(1243)),
              QStringList({"Current pair only", "All pairs in the current string",
                           "All pairs in the following list"}));
    EXPECT_EQ(Entries(dlg.Item<QComboBox>(1708)), QStringList({"Lowercase", "Capitals"}));
    EXPECT_TRUE(dlg.Item<QComboBox>(1708)->isEnabled());
    // The four fields start from the shared values: 1706 from maxPairs, 1707 from minimum, 1609
    // from keepPercent and 1606 from customSpace.
    EXPECT_EQ(dlg.Item<QLineEdit>(1706)->text(), QStringLiteral("1024"));
    EXPECT_EQ(dlg.Item<QLineEdit>(1707)->text(), QStringLiteral("10"));
    EXPECT_EQ(dlg.Item<QLineEdit>(1609)->text(), QStringLiteral("10"));
    EXPECT_EQ(dlg.Item<QLineEdit>(1606)->text(), QStringLiteral("40"));
    Save(&dlg, "dakg.png");
    EXPECT_EQ(dlg.Item<QComboBox>(1240)->currentIndex(), 2);  // Medium
    Focus(dlg, dlg.Item<QComboBox>(1708));  // the list target follows
    {
      EXPECT_EQ(dlg.Item<QComboBox>(1243)->currentIndex(), 2);
      Pick(dlg, 1708, 1);
      Type(dlg, 1609, "20");
      Type(dlg, 1706, "300");
      Type(dlg, 1707, "4");
      Focus(dlg, dlg.Item<QCheckBox>(1703));
      // The space bar toggles the focused check box, which turns up as positive = 1 below.
      QTest::keyClick(dlg.Item<QCheckBox>(1703), Qt::Key_Space);
      Pick(dlg, 1240, 2);
      QTest::keyClick(dlg.Item<QLineEdit>(1707), Qt::Key_Return);
    }
    ASSERT_EQ(dlg.result(), win32::IDOK);
    // Medium divides by 10, so 650 gives 65; the 40 in the custom field plays no part.
    EXPECT_EQ(dlg.params.space, 65);
    EXPECT_DOUBLE_EQ(dlg.params.keep, 0.20);
    EXPECT_EQ(dlg.params.target, 3);
    EXPECT_EQ(dlg.params.listIndex, 1);
    // paths runs parallel to the list, so listIndex 1 is "Capitals" and leads to b.txt.
    EXPECT_EQ(dlg.paths[1], (dir / "b.txt").string());
    EXPECT_EQ(dlg.params.maxPairs, 300);
    EXPECT_EQ(dlg.params.minimum, 4);
    EXPECT_EQ(dlg.params.positive, 1);
  }
  {
    // The shared values survive; without an active pair and without lists
    // only the line is offered.
    DAKG dlg;
    dlg.params.target = 0;
    dlg.folders = {(dir / "none").string()};
    dlg.open();
    // This is a new dialog object, so 300 and 20 can only come from the static members that the
    // accepted dialog wrote.
    EXPECT_EQ(dlg.Item<QLineEdit>(1706)->text(), QStringLiteral("300"));
    EXPECT_EQ(dlg.Item<QLineEdit>(1609)->text(), QStringLiteral("20"));
    EXPECT_EQ(Entries(dlg.Item<QComboBox>(1243)), QStringList({"All pairs in the current string"}));
    EXPECT_FALSE(dlg.Item<QComboBox>(1708)->isEnabled());
    Type(dlg, 1606, "33");  // focus: "Custom"
    EXPECT_EQ(dlg.Item<QComboBox>(1240)->currentIndex(), 5);
    QTest::keyClick(dlg.Item<QLineEdit>(1606), Qt::Key_Return);
    // With a single entry left, index 0 stands for the line, which is still target 2.
    EXPECT_EQ(dlg.params.target, 2);
    EXPECT_EQ(dlg.params.space, 33);
    // -1 means that no list is chosen, so it must not be used as an index into paths.
    EXPECT_EQ(dlg.params.listIndex, -1);
  }
  // The static members outlive each dialog. Without this reset, later tests in the same process
  // would start from 300, 4, 20 and 33.
  DAKG::maxPairs = 1024;
  DAKG::minimum = 10;
  DAKG::keepPercent = 10;
  DAKG::customSpace = 40;
  std::filesystem::remove_all(dir);
}
