// The two "Reencode Font" dialogs: their rows, the current entry's text,
// the first row selected whatever the current one, and choices kept while
// the program runs (Cancel keeps the ones before).
#include <gtest/gtest.h>

#include <QListWidget>
#include <QRadioButton>

#include "app/test_app.h"
#include "dialogs/reencodedlg.h"
#include "model/codepage.h"
#include "model/encoding.h"

namespace {

// Both tests fill a dialog from the data directory, check its rows and close it through accept or
// reject. The static choices carry over from one dialog object to the next, whereas the selected
// row is read from the object itself. Each test puts the statics it changes back to their
// defaults, since later dialogs in the same process would start from them.
const std::string kData = std::string(KORVANE_SOURCE_DIR) + "/data";

TEST(ReencodeDlg, RowsTextsAndKeptChoices) {
  EnsureTestApp();
  ASSERT_TRUE(LoadCodepages(kData));
  // Tabs widen to six-column stops: "Latin" needs one space and "Ab" four, while a leading tab
  // vanishes.
  EXPECT_EQ(CReencodeDlg::RowText("Latin\t1"), QStringLiteral("Latin 1"));
  EXPECT_EQ(CReencodeDlg::RowText("Ab\tc"), QStringLiteral("Ab    c"));
  EXPECT_EQ(CReencodeDlg::RowText("\tWest"), QStringLiteral("West"));

  CReencodeDlg::copyGlyphs = 0;
  CReencodeDlg::regenerate = 1;
  {
    CReencodeDlg dlg;
    // The current row is set before initialisation, which uses it for the text of the current
    // entry.
    dlg.currentRow = 2;
    dlg.EnsureInitialised();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Reencode Font"));
    int named = 0;
    // Code pages without a name get no row, so a row number is not a code page index. rowCodepage
    // translates between them, and the list stops at kMaxRows.
    for (int i = 0; i < CodepageCount(); ++i) named += CodepageName(i) ? 1 : 0;
    ASSERT_EQ(dlg.List()->count(), std::min(named, CReencodeDlg::kMaxRows));
    ASSERT_EQ(int(dlg.rowCodepage.size()), dlg.List()->count());
    EXPECT_EQ(dlg.List()->item(2)->text(), CReencodeDlg::RowText(CodepageName(dlg.rowCodepage[2])));
    EXPECT_EQ(dlg.GetDlgItemText(IDC_REENCODE_CURRENT), dlg.List()->item(2)->text());
    // Row 2 is only named as the current entry; the selection itself starts at row 0.
    EXPECT_EQ(dlg.List()->currentRow(), 0);
    EXPECT_TRUE(dlg.Item<QRadioButton>(IDC_REENCODE_MOVE)->isChecked());
    EXPECT_TRUE(dlg.Item<QAbstractButton>(IDC_REENCODE_REGENERATE)->isChecked());
    dlg.List()->setCurrentRow(3);
    dlg.Item<QRadioButton>(IDC_REENCODE_COPY)->setChecked(true);
    dlg.Item<QAbstractButton>(IDC_REENCODE_REGENERATE)->setChecked(false);
    // The call goes through the QDialog base, where accept is public and virtual, so an override
    // in the dialog still runs.
    static_cast<QDialog&>(dlg).accept();
    EXPECT_EQ(dlg.selectedRow, 3);
  }
  EXPECT_EQ(CReencodeDlg::copyGlyphs, 1);
  EXPECT_EQ(CReencodeDlg::regenerate, 0);
  {
    CReencodeDlg dlg;
    dlg.EnsureInitialised();
    // This is a new object, so the checked Copy button can only come from the static value that
    // accept wrote.
    EXPECT_TRUE(dlg.Item<QRadioButton>(IDC_REENCODE_COPY)->isChecked());
    dlg.Item<QRadioButton>(IDC_REENCODE_MOVE)->setChecked(true);
    static_cast<QDialog&>(dlg).reject();
  }
  // Move was checked before reject, yet the static still says copy.
  EXPECT_EQ(CReencodeDlg::copyGlyphs, 1);
  CReencodeDlg::copyGlyphs = 0;
  CReencodeDlg::regenerate = 1;
}

TEST(ReencodeNames, ImportedComesFirst) {
  EnsureTestApp();
  ASSERT_TRUE(ENCODINGLIST::Scan(kData));
  CReencodeNames dlg;
  dlg.currentRow = 3;
  dlg.EnsureInitialised();
  // The extra row is "Imported" at the top. It shifts the scanned encodings by one, so row 3 shows
  // entry 2.
  ASSERT_EQ(dlg.List()->count(), ENCODINGLIST::Count() + 1);
  EXPECT_EQ(dlg.List()->item(0)->text(), QStringLiteral("Imported"));
  EXPECT_EQ(dlg.List()->item(3)->text(), QString::fromLatin1(ENCODINGLIST::Entry(2)->name.get()));
  EXPECT_EQ(dlg.GetDlgItemText(IDC_REENCODE_CURRENT), dlg.List()->item(3)->text());
  EXPECT_EQ(dlg.List()->currentRow(), 0);
  EXPECT_EQ(dlg.Item<QAbstractButton>(IDC_REENCODE_AUTO_NAMES)->text(),
            QStringLiteral("Automatically generate names for conflicting glyphs"));
  dlg.Item<QRadioButton>(IDC_REENCODE_EXCHANGE_NAMES)->setChecked(true);
  static_cast<QDialog&>(dlg).accept();
  // No row was picked, so accept reports the one selected at opening, which is "Imported".
  EXPECT_EQ(dlg.selectedRow, 0);
  EXPECT_EQ(CReencodeNames::exchangeNames, 1);
  CReencodeNames::exchangeNames = 0;
}

}  // namespace
