// The print-mode question: the choice is kept while the program runs, and
// Cancel keeps the one before.
#include <gtest/gtest.h>

#include <QRadioButton>
#include <QTest>

#include "app/test_app.h"
#include "dialogs/printmodedlg.h"

// Opens the dialog twice and drives it with mouse and key events, comparing the static printMode
// after each closing. Return accepts the clicked button and writes its index, while Escape leaves
// the static as it was. The second opening shows the choice made in the first, so the order of the
// two blocks matters.
TEST(PrintModeDlg, OkKeepsTheChoiceAndCancelKeepsTheOneBefore) {
  EnsureTestApp();
  // The value is static and outlives each dialog, so the test sets its own starting point.
  CPrintModeDlg::printMode = 0;
  {
    CPrintModeDlg dlg;
    dlg.open();
    auto* table = dlg.Item<QRadioButton>(CPrintModeDlg::kGlyphTable);
    auto* list = dlg.Item<QRadioButton>(CPrintModeDlg::kPropertiesList);
    ASSERT_TRUE(table && list);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Attention!"));
    EXPECT_TRUE(table->isChecked());
    EXPECT_EQ(table->text(), QStringLiteral("Print the glyph table"));
    EXPECT_EQ(list->text(), QStringLiteral("Print the properties list"));
    QTest::mouseClick(list, Qt::LeftButton);
    QTest::keyClick(&dlg, Qt::Key_Return);
    EXPECT_EQ(dlg.result(), win32::IDOK);
  }
  EXPECT_EQ(CPrintModeDlg::printMode, 1);
  {
    CPrintModeDlg dlg;
    dlg.open();
    auto* table = dlg.Item<QRadioButton>(CPrintModeDlg::kGlyphTable);
    EXPECT_TRUE(dlg.Item<QRadioButton>(CPrintModeDlg::kPropertiesList)->isChecked());
    // The other button really is clicked before Escape, so a 1 afterwards proves that Cancel
    // discards the click.
    QTest::mouseClick(table, Qt::LeftButton);
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_EQ(dlg.result(), win32::IDCANCEL);
  }
  EXPECT_EQ(CPrintModeDlg::printMode, 1);
}
