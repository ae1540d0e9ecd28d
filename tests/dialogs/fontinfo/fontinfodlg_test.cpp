// The Font Info dialog in the real main window, driven through its widgets:
// File > Font Info on DejaVu Sans, the page tree, Apply, OK and Cancel, the
// refusal of a field, moving between fonts, copying from another font, the
// units-per-em rescale, and a generated font that carries what the pages
// set (read back with fontTools, checked with ots-sanitize). Pictures go to
// the build folder (test-pictures/fontinfo_*.png).
#include <QAbstractButton>
#include <QComboBox>
#include <QDesktopServices>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "dialogs/fontinfo/gasppage.h"
#include "dialogs/fontinfo/namerecords.h"
#include "dialogs/fontinfo/ttocredits.h"
#include "dialogs/fontinfo/ttodlg.h"
#include "dialogs/fontinfo/ttonamepages.h"
#include "dialogs/fontinfo/ttonamerecs.h"
#include "dialogs/fontinfo/ttoupm.h"
#include "dialogs/fontselectdlg.h"
#include "model/options.h"
#include "model/strings.h"
#include "platform/commandids.h"
#include "platform/messages.h"
#include "tests/dialogs/fontinfo/fontinfo_support.h"
#include "tests/model/font_fixture.h"
#include "tests/support/mainwindow_fixture.h"
#include "tests/support/process.h"
#include "tests/support/scoped_hooks.h"
#include "tests/support/system_files.h"
#include "ui/desktop/messaging.h"
#include "ui/msgdlg.h"

namespace {

namespace fs = std::filesystem;
using namespace win32;

using namespace fontinfotest;

// Opens the dialog as a user does, with Alt+Return in the main window, where most other tests go
// through RunInfo. Two sessions run on the same font: the first ends with OK and has to keep the
// new family, the second ends with Cancel and has to fall back to what the first one stored.
TEST_F(FontInfoDialog, FileFontInfoEditsTheFamilyOfDejaVuSans) {
  FCHART* window = Open(sysfiles::kDejaVuSans);
  ASSERT_TRUE(window);
  FONT* font = g_fontList.CurrentFont();
  ASSERT_TRUE(font);
  // Cleared so that the value 1 checked after the first session can come only from that session.
  font->modified = 0;
  const std::string styleBefore = Str(font->info.style_name);

  // The values seen in the dialog are copied into these locals while it is open and compared after
  // it has closed, when its widgets can no longer be asked.
  int items = 0;
  QString shownFamily, caption, title;
  bool fontButtonsHidden = false, copyHidden = false;
  bool appliedFamily = false;
  int importedRows = 0;
  // Armed before the key press, because the modal dialog runs its own event loop inside that key
  // press: code placed after it runs only once the dialog is closed.
  WhenModal([&](QWidget* w) {
    auto* d = dynamic_cast<CTrueTypeDlg*>(w);
    if (!d) {
      ADD_FAILURE() << "not the Font Info dialog";
      return;
    }
    QApplication::processEvents();
    items = CountItems(d->Tree());
    caption = d->windowTitle();
    title = d->Item<QLabel>(CTrueTypeDlg::kTitleId)->text();
    fontButtonsHidden = !d->GetDlgItem(CTrueTypeDlg::kNextFontId)->isVisible() &&
                        !d->GetDlgItem(CTrueTypeDlg::kPrevFontId)->isVisible() &&
                        !d->GetDlgItem(CTrueTypeDlg::kGoToFontId)->isVisible() &&
                        !d->GetDlgItem(CTrueTypeDlg::kFontLabelId)->isVisible();
    copyHidden = !d->GetDlgItem(CTrueTypeDlg::kCopyId)->isVisible();
    auto* names = PageAt<CTTO_KeyNames>(d, kKeyNames);
    ASSERT_TRUE(names && names->isVisible());
    shownFamily = names->Item<QLineEdit>(CTTO_KeyNames::kFamilyId)->text();
    Grab(d, "fontinfo_keynames");
    // Type selects the old text of a line edit first, so the typed name replaces "DejaVu Sans" and
    // is not added to it.
    Type(names->Item<QLineEdit>(CTTO_KeyNames::kFamilyId), "Korvane Sans");
    Click(d->Item<QPushButton>(CTrueTypeDlg::kApplyId));
    // Read from the font while the dialog is still open, which shows that Apply itself stores the
    // page and that OK is not needed for it.
    appliedFamily = Str(font->info.family_name) == "Korvane Sans";
    Choose(d, kNames);
    ASSERT_TRUE(d->Page(kNames)->isVisible());
    // The records from the names, with the page's toolbar.
    auto* records = PageAt<CTTO_Names>(d, kNames);
    // The import action is found by its command id and triggered directly. Its handler runs before
    // trigger() returns, so the row count can be read right after the loop.
    for (const auto& item : records->ToolBar()->Items())
      if (item.id == ID_TTNAMES_IMPORT) item.action->trigger();
    importedRows = records->List()->rowCount();
    Grab(d, "fontinfo_namerecords");
    Choose(d, kCopyright);
    Grab(d, "fontinfo_copyright");
    Click(d->Item<QPushButton>(IDOK));
  });
  window->setFocus();
  // The key is sent to the native window and not to a widget, so it takes the path of a real key
  // press, shortcuts included. The window needs the focus first.
  QTest::keyClick(frame->windowHandle(), Qt::Key_Return, Qt::AltModifier);
  QApplication::processEvents();

  // One tree item for each page index from 0 to kNote (30). CountItems also descends into closed
  // groups, so the count does not depend on what is expanded.
  EXPECT_EQ(items, 31);
  EXPECT_EQ(shownFamily, "DejaVu Sans");
  EXPECT_EQ(caption, "Font Info - DejaVu Sans");
  EXPECT_EQ(title, "Basic set of font names");
  EXPECT_TRUE(fontButtonsHidden);
  EXPECT_TRUE(copyHidden);
  EXPECT_TRUE(appliedFamily);
  EXPECT_GE(importedRows, 12);
  EXPECT_EQ(Str(font->info.family_name), "Korvane Sans");
  EXPECT_EQ(Str(font->info.style_name), styleBefore);
  EXPECT_EQ(font->modified, 1);
  // The last page shown is the first of the next opening.
  EXPECT_EQ(CTrueTypeDlg::lastPage, kCopyright);

  // Edited and cancelled: the font as it was, still marked as before.
  const int32 years = font->info.year;
  // The 2 expected below is the Win32 value of IDCANCEL. RunInfo hands back the runner's answer,
  // or -1 if the runner was never called.
  EXPECT_EQ(RunInfo([&](CTrueTypeDlg* d) {
              EXPECT_EQ(d->CurrentPage(), kCopyright);
              Choose(d, kKeyNames);
              Type(d->Page(kKeyNames)->GetDlgItem(CTTO_KeyNames::kFamilyId), "Other");
              Choose(d, kVersion);  // stores the family into the font
              EXPECT_EQ(Str(font->info.family_name), "Other");
              // Leaving the page has already written "Other" into the font, so Cancel has to undo
              // a stored change and not merely drop the text of a field.
              Click(d->Item<QPushButton>(IDCANCEL));
            }),
            2);
  // Cancel goes back to the state at the opening of this session, which is the family the first
  // session stored, not the name the font file came with.
  EXPECT_EQ(Str(font->info.family_name), "Korvane Sans");
  EXPECT_EQ(font->info.year, years);
  EXPECT_EQ(font->modified, 1);
}

// Apply is not a point of no return: the test changes names, name records and the note, applies
// them, sees them in the font, then cancels and compares the font with a copy made beforehand.
TEST_F(FontInfoDialog, ApplyThenCancelLeavesTheFontAsItWas) {
  ASSERT_TRUE(Open(sysfiles::kDejaVuSans));
  FONT* font = g_fontList.CurrentFont();
  font->modified = 0;
  FONT before(false);
  // The copy is taken before the dialog opens and serves as the reference for all the comparisons
  // below.
  before.Assign(font, true);
  before.modified = 0;
  EXPECT_EQ(RunInfo([&](CTrueTypeDlg* d) {
              auto* names = PageAt<CTTO_KeyNames>(d, kKeyNames);
              Type(names->GetDlgItem(CTTO_KeyNames::kFamilyId), "Changed");
              Type(names->GetDlgItem(CTTO_KeyNames::kFullNameId), "Changed Book");
              // Changing the page stores the two names typed above, so the font is already altered
              // before Apply is pressed.
              Choose(d, kNames);
              auto* records = PageAt<CTTO_Names>(d, kNames);
              ASSERT_TRUE(records);
              // This empties the record list of the font itself, so Cancel has to bring back whole
              // records, not just the texts of fields.
              records->OnResetNames();  // name records edited in place
              Choose(d, kNote);
              Type(d->Page(kNote)->GetDlgItem(CTTO_Note::kNoteId), "a note");
              Click(d->Item<QPushButton>(CTrueTypeDlg::kApplyId));
              EXPECT_EQ(Str(font->note), "a note");
              EXPECT_TRUE(font->ttinfo.names.empty());
              Click(d->Item<QPushButton>(IDCANCEL));
            }),
            2);
  // The mark has to be clear again as well: a session that ends in Cancel must not make an
  // untouched font look edited, even with an Apply in between.
  EXPECT_EQ(font->modified, 0);
  // The information, TrueType information, masters and glyphs compared.
  for (int i = 0; i < FONTINFO::kTextCount; i++) {
    // Adds the text's index to a failure message, as the two compared strings alone would not tell
    // which of the texts differs.
    SCOPED_TRACE(i);
    EXPECT_EQ(Str(*font->info.Text(i)), Str(*before.info.Text(i)));
  }
  EXPECT_EQ(Str(font->note), Str(before.note));
  EXPECT_EQ(font->info.upm, before.info.upm);
  EXPECT_EQ(font->info.font_style, before.info.font_style);
  // An assertion that stops the test, because the loop below uses one index for both lists.
  ASSERT_EQ(font->ttinfo.names.size(), before.ttinfo.names.size());
  for (size_t i = 0; i < font->ttinfo.names.size(); i++) {
    const FONTNAMERECORD& a = *font->ttinfo.names[i];
    const FONTNAMERECORD& b = *before.ttinfo.names[i];
    EXPECT_EQ(a.nameID, b.nameID);
    EXPECT_EQ(a.languageID, b.languageID);
    // The text is an array of 16-bit units with its own length, so strings are built from pointer
    // and length. This compares the contents, zero units included, and not the addresses.
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(a.text.get()), a.length),
              std::u16string(reinterpret_cast<const char16_t*>(b.text.get()), b.length));
  }
  EXPECT_EQ(font->ttinfo.os2_us_win_ascent, before.ttinfo.os2_us_win_ascent);
  EXPECT_EQ(font->Masters(), before.Masters());
  // A byte comparison of the first master only; the line above has checked that the number of
  // masters is the same.
  EXPECT_EQ(0, std::memcmp(&font->masterSet.masters[0], &before.masterSet.masters[0],
                           sizeof(MASTER_INFO)));
  ASSERT_EQ(font->GlyphCount(), before.GlyphCount());
  // Takes a sample of the glyphs, at the indexes 0, 97, 194 and so on.
  for (int32 i = 0; i < font->GlyphCount(); i += 97) {
    const GLYPH* a = font->GetGlyph(i);
    const GLYPH* b = before.GetGlyph(i);
    // Both slots have to be empty or both filled. After that, testing one of them is enough to
    // skip the pair.
    ASSERT_EQ(!a, !b);
    if (!a) continue;
    EXPECT_STREQ(a->GetName(), b->GetName());
    // Stops the test on a difference, since the node loop runs to the count of one glyph and reads
    // both.
    ASSERT_EQ(a->count, b->count);
    for (int n = 0; n < a->count; n++)
      EXPECT_EQ(a->GetNode(n)->Point(0, 0, 1).x, b->GetNode(n)->Point(0, 0, 1).x);
  }
}

// A field that cannot be read does not hold the user on the page: the prompt comes up, the page
// changes all the same, and the fields from the refused one on keep their old values in the font
// while those before it are stored.
TEST_F(FontInfoDialog, ARefusedFieldShowsItsPromptAndThePageStillChanges) {
  ASSERT_TRUE(Open(sysfiles::kDejaVuSans));
  FONT* font = g_fontList.CurrentFont();
  font->info.year = 2003;
  // An arbitrary mark. If the refused year were to reach the creation date, this number would
  // change.
  font->ttinfo.head_creation[0] = 777;
  QString prompt;
  bool otherShown = false;
  RunInfo([&](CTrueTypeDlg* d) {
    Choose(d, kCopyright);
    auto* page = PageAt<CTTO_Copyright>(d, kCopyright);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->GetDlgItemText(CTTO_Copyright::kYearId), "2003");
    Type(page->GetDlgItem(CTTO_Copyright::kYearId), "x");
    Type(page->GetDlgItem(CTTO_Copyright::kSourceId), "Somebody");
    // Armed before the page change, because the message box opens inside the mouse click of Choose
    // and blocks it until the box is answered. The modal dialog d is passed so that it is not
    // mistaken for the box.
    WhenModalOver(d, [&](QWidget* box) {
      if (auto* m = qobject_cast<QMessageBox*>(box)) {
        prompt = m->text();
        m->accept();
      }
    });
    Choose(d, kDesigner);
    // All three conditions count: the dialog's page number, the new page being visible and the old
    // one being hidden.
    otherShown =
        d->CurrentPage() == kDesigner && d->Page(kDesigner)->isVisible() && !page->isVisible();
    Click(d->Item<QPushButton>(IDOK));
  });
  EXPECT_EQ(prompt, "Please enter a positive integer.");
  EXPECT_TRUE(otherShown);
  EXPECT_EQ(font->info.year, 2003);
  EXPECT_EQ(font->ttinfo.head_creation[0], 777u);
  EXPECT_EQ(Str(font->info.source), "Somebody");  // exchanged before the year
}

TEST_F(FontInfoDialog, PageButtonsAndKeysGoRoundTheTree) {
  ASSERT_TRUE(Open(sysfiles::kDejaVuSans));
  RunInfo([&](CTrueTypeDlg* d) {
    const int last = d->PageCount() - 1;
    EXPECT_EQ(last, 30);
    // The dialog opens on page 0, since SetUp resets lastPage, so Previous has to wrap round to
    // the last page. Next then wraps back from 30 to 0.
    Click(d->GetDlgItem(CTrueTypeDlg::kPrevPageId));
    EXPECT_EQ(d->CurrentPage(), last);
    // The tree selection has to follow when the page is changed by a button and not by the tree
    // itself.
    EXPECT_EQ(d->Tree()->currentItem(), ItemOfPage(d->Tree(), last));
    Click(d->GetDlgItem(CTrueTypeDlg::kNextPageId));
    EXPECT_EQ(d->CurrentPage(), 0);
    // Ctrl+Tab in the tree and in a page; Ctrl+Shift+Tab back.
    QTest::keyClick(d->Tree(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(d->CurrentPage(), 1);
    // The same key has to work with the focus in a field of the page, where it would otherwise be
    // the field's own key.
    QWidget* field = d->Page(1)->GetDlgItem(CTTO_OTNames::kFamilyId);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Tab, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(d->CurrentPage(), 2);
    // Qt reports Shift+Tab as Key_Backtab and not as Key_Tab with Shift, so the test sends the key
    // in that form.
    QTest::keyClick(d->Tree(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(d->CurrentPage(), 1);
    // Tab in the tree goes into the page.
    d->Tree()->setFocus();
    QTest::keyClick(d->Tree(), Qt::Key_Tab);
    // Asks only that the focus is somewhere inside page 1; which of its fields receives it is left
    // open.
    EXPECT_TRUE(d->Page(1)->isAncestorOf(QApplication::focusWidget()));
    // A row without a page (while one is not built): an empty title and
    // no page.
    int empty = -1;
    for (int i = 0; i <= last && empty < 0; i++)
      if (!d->Page(i)) empty = i;
    // With a page object for every row, empty stays -1 and this part is skipped.
    if (empty >= 0) {
      Choose(d, empty);
      EXPECT_EQ(d->CurrentPage(), empty);
      EXPECT_EQ(d->Item<QLabel>(CTrueTypeDlg::kTitleId)->text(), "");
      EXPECT_FALSE(d->Page(1)->isVisible());
    }
    // Escape in a page is the dialog's Cancel.
    Choose(d, kDesigner);
    // The key goes to an edit field, so the page has to pass Escape on to the dialog. The check
    // after RunInfo also shows that the last page is remembered when the dialog is cancelled.
    QTest::keyClick(d->Page(kDesigner)->GetDlgItem(CTTO_Designer::kDesignerId), Qt::Key_Escape);
  });
  EXPECT_EQ(CTrueTypeDlg::lastPage, kDesigner);
}

TEST_F(FontInfoDialog, ASingleMasterFontAfterTheDesignVectorPage) {
  ASSERT_TRUE(Open(sysfiles::kDejaVuSans));
  // Simulates an earlier session that ended on a page this font does not have. The dialog must
  // then open with nothing selected, no page visible and an empty title, and still let the user
  // choose another page.
  CTrueTypeDlg::lastPage = CTrueTypeDlg::kDesignVectorPage;
  RunInfo([&](CTrueTypeDlg* d) {
    EXPECT_EQ(CountItems(d->Tree()), 31);
    EXPECT_TRUE(d->Tree()->selectedItems().isEmpty());
    // Rows without a page object are passed over, since Page may return null for them.
    for (int i = 0; i < d->PageCount(); i++)
      if (d->Page(i)) EXPECT_FALSE(d->Page(i)->isVisible()) << i;
    EXPECT_EQ(d->Item<QLabel>(CTrueTypeDlg::kTitleId)->text(), "");
    Choose(d, kVersion);
    EXPECT_TRUE(d->Page(kVersion)->isVisible());
    Click(d->Item<QPushButton>(IDOK));
  });
  // A font of two masters has the design-vector row too.
  auto mm = SmallFont("Twin");
  // Checked before the font is moved away, as mm is empty after the next line.
  ASSERT_EQ(mm->AddAxis("Weight"), 1);
  // The added font becomes the current one, so the next RunInfo opens on it and not on DejaVu
  // Sans.
  AddFont(std::move(mm));
  RunInfo([&](CTrueTypeDlg* d) {
    // The 31 rows of a single-master font plus the design-vector row.
    EXPECT_EQ(CountItems(d->Tree()), 32);
    Click(d->Item<QPushButton>(IDCANCEL));
  });
}

// Three sessions on one font, each starting from what the one before left: a refused rescale, an
// accepted one, and a new value without scaling. The static scaleGlyphsOnUpmChange carries the
// state of the box from one session to the next.
TEST_F(FontInfoDialog, RescalingTheUnitsPerEm) {
  FONT* font = AddFont(SmallFont("Scaled"));
  ASSERT_EQ(g_fontList.CurrentFont(), font);
  // Looks the node up again at each call, so it keeps giving the present coordinate even if a
  // rescale replaces glyph data. It starts at 500, the first point of SmallFont.
  auto point = [&] { return font->GetGlyph(0)->GetNode(0)->Point(0, 0, 1).x; };
  ASSERT_EQ(point(), 500);
  // Takes the dialog as a parameter because each RunInfo has its own dialog and field.
  auto field = [](CTrueTypeDlg* d) { return d->Page(kUpm)->GetDlgItem(CTTO_UPM::kUpmId); };
  // The box on, 2048 typed, "&No": the old units per em stay.
  QString question;
  RunInfo([&](CTrueTypeDlg* d) {
    Choose(d, kUpm);
    ASSERT_TRUE(PageAt<CTTO_UPM>(d, kUpm));
    EXPECT_EQ(d->Item<QLabel>(CTrueTypeDlg::kTitleId)->text(), "Font UPM value");
    EXPECT_EQ(d->Page(kUpm)->GetDlgItemText(CTTO_UPM::kUpmId), "1000");
    // SetUp has left the scaling flag off, so one click turns the box on.
    Click(d->Page(kUpm)->GetDlgItem(CTTO_UPM::kScaleId));
    Type(field(d), "2048");
    // Has to be armed before Apply is clicked, as the question opens inside that click and blocks
    // it until it is answered.
    WhenModalOver(d, [&](QWidget* w) {
      auto* ask = dynamic_cast<CMsgDlg*>(w);
      ASSERT_TRUE(ask);
      question = ask->questionText()->text();
      EXPECT_EQ(ask->buttonOk()->text(), "&Yes");
      QTest::mouseClick(ask->buttonCancel(), Qt::LeftButton);
    });
    Click(d->Item<QPushButton>(CTrueTypeDlg::kApplyId));
    EXPECT_EQ(font->info.upm, 1000);
    // The refused rescale has changed nothing, so the button still promises a real Cancel; compare
    // the "Close" in the next session.
    EXPECT_EQ(d->Item<QPushButton>(IDCANCEL)->text(), "Cancel");
    // Puts the field back to the font's value before OK, so there is no change left to ask about.
    // A question at this point would have nobody to answer it.
    Type(field(d), "1000");
    Click(d->Item<QPushButton>(IDOK));
  });
  EXPECT_EQ(question, "Do you really want to scale glyphs?");
  // The box keeps its state for the run although its rescale was refused.
  EXPECT_TRUE(CTrueTypeDlg::scaleGlyphsOnUpmChange);
  EXPECT_EQ(font->info.upm, 1000);
  EXPECT_EQ(point(), 500);
  // "&Yes": the glyphs follow, Cancel reads "Close" and keeps the rescale;
  // the box kept its state.
  EXPECT_EQ(RunInfo([&](CTrueTypeDlg* d) {
              EXPECT_EQ(d->CurrentPage(), kUpm);
              EXPECT_TRUE(d->Page(kUpm)->Item<QAbstractButton>(CTTO_UPM::kScaleId)->isChecked());
              Type(field(d), "2048");
              WhenModalOver(d, [&](QWidget* w) {
                if (auto* ask = dynamic_cast<CMsgDlg*>(w))
                  QTest::mouseClick(ask->buttonOk(), Qt::LeftButton);
              });
              Click(d->Item<QPushButton>(CTrueTypeDlg::kApplyId));
              EXPECT_EQ(font->info.upm, 2048);
              // 500 * 2048 / 1000 = 1024.
              EXPECT_EQ(point(), 1024);
              EXPECT_EQ(d->Item<QPushButton>(IDCANCEL)->text(), "Close");
              Click(d->Item<QPushButton>(IDCANCEL));
            }),
            2);
  // Cancel answered 2 as usual, but the rescale outlives it. This is the exception to the rule
  // that Cancel puts the font back.
  EXPECT_EQ(font->info.upm, 2048);
  EXPECT_EQ(point(), 1024);
  // With the box off the new value stays and the glyphs do not move; values
  // below 16 are stored as 16.
  RunInfo([&](CTrueTypeDlg* d) {
    // The box opens checked, from the session before, so this click turns it off. No question is
    // expected, and none is prepared for.
    Click(d->Page(kUpm)->GetDlgItem(CTTO_UPM::kScaleId));
    Type(field(d), "3");
    Click(d->Item<QPushButton>(IDOK));
  });
  EXPECT_FALSE(CTrueTypeDlg::scaleGlyphsOnUpmChange);
  // 3 is raised to the lower limit of 16, while the point stays at 1024 because scaling is off.
  EXPECT_EQ(font->info.upm, 16);
  EXPECT_EQ(point(), 1024);
}

TEST_F(FontInfoDialog, GaspPage) {
  FONT* font = AddFont(SmallFont("Smooth"));
  // With no ranges in the font the page offers its defaults, which the checks below rely on.
  font->ttinfo.gasp.clear();
  RunInfo([&](CTrueTypeDlg* d) {
    Choose(d, kGasp);
    auto* page = PageAt<CTTO_Gasp>(d, kGasp);
    ASSERT_TRUE(page);
    auto* list = page->Item<QListWidget>(CTTO_Gasp::kListId);
    ASSERT_EQ(list->count(), 3);  // the defaults
    EXPECT_EQ(list->currentRow(), 0);
    Grab(d, "fontinfo_gasp");
    // The last range: From 17, "To" disabled; Split gives 17-25 before it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(list->item(2)).center());
    // The lower end is not stored but follows from the range before: its maximum is 16, so this
    // one starts at 16 + 1 = 17.
    EXPECT_EQ(page->GetDlgItemText(CTTO_Gasp::kFromId), "17");
    // The last range always runs to the end, stored as 0xFFFF, so its maximum cannot be edited.
    EXPECT_FALSE(page->GetDlgItem(CTTO_Gasp::kToId)->isEnabled());
    Click(page->GetDlgItem(CTTO_Gasp::kSplitId));
    EXPECT_EQ(list->count(), 4);
    // The new range takes index 2 and covers 17 to 25. The open-ended one moves to index 3 and now
    // begins at 26.
    EXPECT_EQ(page->data.records[2].ppem, 25);
    // 30 typed as the first maximum (the next is 16): 15.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(list->item(0)).center());
    Type(page->GetDlgItem(CTTO_Gasp::kToId), "30");
    // The maxima have to stay in rising order, so a value that reaches the next one is cut to one
    // below it: 16 - 1 = 15.
    EXPECT_EQ(page->data.records[0].ppem, 15);
    EXPECT_EQ(page->GetDlgItemText(CTTO_Gasp::kFromId), "0");
    // The grid-fitting flag of the first range.
    Click(page->GetDlgItem(CTTO_Gasp::kInstructionsId));
    // In the gasp table grid-fitting is bit 0 (1) and grey smoothing is bit 1 (2). The click adds
    // 1 to the 2 that was set, which gives 3.
    EXPECT_EQ(page->data.records[0].behavior, 3);
    Click(d->Item<QPushButton>(IDOK));
  });
  // The page works on its own data.records; OK is what brings them into the font. The count is
  // asserted first because the lines below index up to 3.
  ASSERT_EQ(font->ttinfo.gasp.size(), 4u);
  EXPECT_EQ(font->ttinfo.gasp[0].ppem, 15);
  EXPECT_EQ(font->ttinfo.gasp[0].behavior, 3);
  EXPECT_EQ(font->ttinfo.gasp[2].ppem, 25);
  EXPECT_EQ(font->ttinfo.gasp[3].ppem, 0xFFFF);
}

TEST_F(FontInfoDialog, MovingToAnotherFontAndCopyingFromIt) {
  ASSERT_TRUE(Open(sysfiles::kDejaVuSans));
  FONT* dejavu = g_fontList.CurrentFont();
  const int dejavuIndex = g_fontList.current;
  FONT* other = AddFont(SmallFont("Small Family"));
  SetString(&other->info.full_name, "Small Family Regular");
  // A single German record (0x407). Its language and the count of one make it recognisable when it
  // turns up in the other font.
  other->ttinfo.SetName(3, 1, 0x407, 1, "Kleine Familie");
  ASSERT_EQ(g_fontList.CurrentFont(), other);
  const int otherIndex = g_fontList.current;

  RunInfo([&](CTrueTypeDlg* d) {
    EXPECT_EQ(d->fontIndex, otherIndex);
    // Two fonts: the font buttons and Copy show.
    EXPECT_TRUE(d->GetDlgItem(CTrueTypeDlg::kCopyId)->isVisible());
    EXPECT_TRUE(d->GetDlgItem(CTrueTypeDlg::kGoToFontId)->isVisible());
    auto* names = PageAt<CTTO_KeyNames>(d, kKeyNames);
    Type(names->GetDlgItem(CTTO_KeyNames::kStyleId), "Edited");
    // To DejaVu Sans through the font menu: the page is stored into the
    // small font and shows DejaVu's values.
    QWidget* goTo = d->GetDlgItem(CTrueTypeDlg::kGoToFontId);
    // Queued before the click on the button, because the popup menu holds that click until it
    // closes. The captured locals stay alive for the same reason.
    QTimer::singleShot(0, [&] {
      QMenu* menu = WaitPopup();
      ASSERT_TRUE(menu);
      // An action's data is the font index plus one, so index 0 is looked for as 1. An action
      // without data reads as 0 and never matches.
      for (QAction* a : menu->actions())
        if (a->data().toInt() == dejavuIndex + 1)
          QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(a).center());
    });
    Click(goTo);
    QApplication::processEvents();
    EXPECT_EQ(d->fontIndex, dejavuIndex);
    EXPECT_EQ(d->font, dejavu);
    // Moving to another font stores the page being left into the font being left, before the
    // fields are filled from the new one.
    EXPECT_EQ(Str(other->info.style_name), "Edited");
    EXPECT_EQ(names->GetDlgItemText(CTTO_KeyNames::kFamilyId), "DejaVu Sans");
    EXPECT_TRUE(d->windowTitle().endsWith("DejaVu Sans"));

    // Copy the current page (the name records) from the small font.
    Choose(d, kNames);
    WhenModalOver(d, [&](QWidget* w) {
      auto* picker = dynamic_cast<CFontSelectDlg*>(w);
      ASSERT_TRUE(picker);
      EXPECT_EQ(picker->List()->count(), 1);  // DejaVu itself is left out
      EXPECT_EQ(picker->List()->item(0)->text(), "Small Family Regular");
      Grab(picker, "fontinfo_copypicker");
      // Accepts the picker in mode 0, set by SetUp, which copies just the page on show.
      QTest::mouseClick(picker->Item<QPushButton>(IDOK), Qt::LeftButton);
    });
    Click(d->GetDlgItem(CTrueTypeDlg::kCopyId));
    // The copy replaces the list: just the small font's one record is left, without any of
    // DejaVu's own.
    ASSERT_EQ(dejavu->ttinfo.names.size(), 1u);
    EXPECT_EQ(dejavu->ttinfo.names[0]->languageID, 0x407);
    EXPECT_EQ(PageAt<CTTO_Names>(d, kNames)->List()->rowCount(), 1);

    // Copy all Font Info data: the names of the other font.
    WhenModalOver(d, [&](QWidget* w) {
      auto* picker = dynamic_cast<CFontSelectDlg*>(w);
      ASSERT_TRUE(picker);
      // The other mode copies the information of all pages, including those that are not on show.
      QTest::mouseClick(picker->Item<QRadioButton>(CFontSelectDlg::kAllDataId), Qt::LeftButton);
      QTest::mouseClick(picker->Item<QPushButton>(IDOK), Qt::LeftButton);
    });
    Click(d->GetDlgItem(CTrueTypeDlg::kCopyId));
    EXPECT_EQ(Str(dejavu->info.family_name), "Small Family");
    EXPECT_EQ(Str(dejavu->info.full_name), "Small Family Regular");
    // The key names page was hidden during the copy, so it has to read the font again when it is
    // shown.
    Choose(d, kKeyNames);
    EXPECT_EQ(names->GetDlgItemText(CTTO_KeyNames::kFamilyId), "Small Family");
    // Back with the previous-font button (DejaVu is the first font).
    EXPECT_FALSE(d->GetDlgItem(CTrueTypeDlg::kPrevFontId)->isEnabled());
    Click(d->GetDlgItem(CTrueTypeDlg::kNextFontId));
    EXPECT_EQ(d->font, other);
    Click(d->Item<QPushButton>(IDOK));
  });
  // The choice sits in a static and would reach the next test too, which is why SetUp sets it to
  // 0.
  EXPECT_EQ(CFontSelectDlg::copyMode, 1);  // kept for the run
}

TEST_F(FontInfoDialog, NameRecordsPage) {
  // A font without a family name, which makes the import below use "Untitled".
  FONT* font = AddFont(SmallFont(nullptr));
  ASSERT_TRUE(font->ttinfo.names.empty());
  g_options->UnicodeStrings = 1;
  RunInfo([&](CTrueTypeDlg* d) {
    Choose(d, kNames);
    auto* page = PageAt<CTTO_Names>(d, kNames);
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->UnicodeText());
    EXPECT_EQ(page->List()->rowCount(), 0);
    EXPECT_EQ(page->SelectedRow(), -1);
    CommandRegistry::Instance().UpdateAll();
    QApplication::processEvents();
    // Brings the enabled state of the buttons up to date by hand, so the checks do not depend on
    // when an idle update happens to run.
    page->ToolBar()->UpdateCmdUI(page);
    auto action = [&](int id) -> QAction* {
      for (const auto& item : page->ToolBar()->Items())
        if (item.id == id) return item.action;
      return nullptr;
    };
    EXPECT_FALSE(action(ID_TTNAMES_REMOVE)->isEnabled());
    EXPECT_FALSE(action(ID_TTNAMES_RESET)->isEnabled());
    EXPECT_TRUE(action(ID_TTNAMES_IMPORT)->isEnabled());

    // Import on a font without names.
    action(ID_TTNAMES_IMPORT)->trigger();
    EXPECT_EQ(page->List()->rowCount(), 10);
    // A second import must not double the records: the count stays at 10.
    action(ID_TTNAMES_IMPORT)->trigger();
    EXPECT_EQ(page->List()->rowCount(), 10);
    page->ToolBar()->UpdateCmdUI(page);
    EXPECT_TRUE(action(ID_TTNAMES_REMOVE)->isEnabled());
    EXPECT_EQ(page->List()->item(0, CTTO_Names::kColText)->text(), "Untitled");

    // Sorted by PID, then a record added: it comes last.
    page->List()->horizontalHeader()->sectionClicked(CTTO_Names::kColPlatform);
    EXPECT_EQ(page->List()->item(0, CTTO_Names::kColPlatform)->text(), "1");
    EXPECT_EQ(page->List()->item(9, CTTO_Names::kColPlatform)->text(), "3");
    action(ID_TTNAMES_ADD)->trigger();
    ASSERT_EQ(page->List()->rowCount(), 11);
    EXPECT_EQ(page->SelectedRow(), 10);
    // Rows and records have separate orders once the table is sorted, and RecordOfRow translates
    // between them. The new record is the last in both, so row 10 is record 10.
    EXPECT_EQ(page->RecordOfRow(10), 10);
    // 1033 is 0x409, US English, which a new record starts with.
    EXPECT_EQ(page->List()->item(10, CTTO_Names::kColLanguage)->text(), "1033");

    // Typed ids: "0x407" is a language, "010" a name id.
    auto* language = page->Item<QComboBox>(CTTO_Names::kLanguageId);
    Type(language, "0x407");
    EXPECT_EQ(font->ttinfo.names[10]->languageID, 0x407);
    // A leading zero is read as octal, so "010" is 8 and not 10.
    Type(page->Item<QComboBox>(CTTO_Names::kNameId), "010");
    EXPECT_EQ(font->ttinfo.names[10]->nameID, 8);
    EXPECT_EQ(page->List()->item(10, CTTO_Names::kColNameId)->text(), "8");

    // The text in UTF-16; its escapes are not read again when only the
    // language changes.
    auto* text = page->Item<QPlainTextEdit>(CTTO_Names::kTextId);
    text->setFocus();
    text->selectAll();
    text->insertPlainText(QString::fromUtf8("Caf\u00e9"));  // typed
    // The record holds the real character, while the list writes it as an escape. The text field
    // in this mode shows the plain text.
    EXPECT_EQ(page->List()->item(10, CTTO_Names::kColText)->text(), "Caf\\00E9");
    // Six literal units that merely look like the escape for "A" (0x0041). They are written
    // straight into the record, past the page, so the page has to be loaded again to show them.
    font->ttinfo.names[10]->SetUnits(std::vector<uint16>{'a', '\\', '0', '0', '4', '1'}.data(), 6);
    page->LoadFromFont();
    page->List()->selectRow(10);
    page->List()->setCurrentCell(10, 0);
    QApplication::processEvents();
    EXPECT_EQ(page->Item<QPlainTextEdit>(CTTO_Names::kTextId)->toPlainText(), "a\\0041");
    // 1031 is 0x407 in decimal; both notations are accepted.
    Type(language, "1031");
    EXPECT_EQ(font->ttinfo.names[10]->languageID, 1031);
    // Were the text field parsed again on each change, this edit would turn the text into "aA".
    EXPECT_EQ(fontinfo::RecordUnits(*font->ttinfo.names[10]), u"a\\0041");

    // A platform the list does not offer: nothing selected, empty lists,
    // and the platform kept through an edit.
    font->ttinfo.names[0]->platformID = 5;
    // After loading, the first record is the selected one, which is why the edits that follow land
    // in names[0].
    page->LoadFromFont();
    EXPECT_EQ(page->Item<QComboBox>(CTTO_Names::kPlatformId)->currentIndex(), -1);
    EXPECT_EQ(page->Item<QComboBox>(CTTO_Names::kEncodingId)->count(), 0);
    EXPECT_EQ(language->count(), 0);
    Type(language, "7");
    EXPECT_EQ(font->ttinfo.names[0]->platformID, 5);
    EXPECT_EQ(font->ttinfo.names[0]->languageID, 7);

    // Choosing a platform refills the lists for it.
    auto* platform = page->Item<QComboBox>(CTTO_Names::kPlatformId);
    // setCurrentIndex does not emit activated, which Qt sends for a choice made by the user, so
    // the signal is emitted by hand on the next line.
    platform->setCurrentIndex(1);
    platform->activated(1);
    EXPECT_EQ(font->ttinfo.names[0]->platformID, 1);
    EXPECT_EQ(page->Item<QComboBox>(CTTO_Names::kEncodingId)->itemText(0), "0 Roman");

    // Remove the selected record; Reset empties the list.
    const size_t count = font->ttinfo.names.size();
    action(ID_TTNAMES_REMOVE)->trigger();
    EXPECT_EQ(font->ttinfo.names.size(), count - 1);
    EXPECT_EQ(page->List()->rowCount(), int(count - 1));
    // After a removal the selection stays on a valid row, so further commands have a record to
    // work on.
    EXPECT_EQ(page->SelectedRow(), 0);
    action(ID_TTNAMES_RESET)->trigger();
    EXPECT_TRUE(font->ttinfo.names.empty());
    EXPECT_EQ(page->List()->rowCount(), 0);
    Click(d->Item<QPushButton>(IDOK));
  });
}

TEST_F(FontInfoDialog, NameRecordTextsInTheEscapedForm) {
  FONT* font = AddFont(SmallFont("Esc"));
  const int32 saved = g_options->UnicodeStrings;
  // Set before the dialog opens and put back before the first assertion that follows, so a failed
  // assertion cannot leave the option changed for later tests.
  g_options->UnicodeStrings = 0;
  RunInfo([&](CTrueTypeDlg* d) {
    Choose(d, kNames);
    auto* page = PageAt<CTTO_Names>(d, kNames);
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->UnicodeText());
    page->OnAddName();
    // With the option off the typed text is read for escapes: the eight typed characters become
    // the four units of "Caf" and 0x00E9.
    Type(page->Item<QPlainTextEdit>(CTTO_Names::kTextId), "Caf\\00E9");
    Click(d->Item<QPushButton>(IDOK));
  });
  g_options->UnicodeStrings = saved;
  ASSERT_EQ(font->ttinfo.names.size(), 1u);
  EXPECT_EQ(fontinfo::RecordUnits(*font->ttinfo.names[0]), u"Caf\u00e9");
}

TEST_F(FontInfoDialog, KeyNamesAndVersionButtons) {
  FONT* font = AddFont(SmallFont("Sample Sans"));
  // -1 stands for no weight code and is shown as an empty field, not as a number.
  font->info.weight_code = -1;
  font->info.year = 2003;
  RunInfo([&](CTrueTypeDlg* d) {
    auto* names = PageAt<CTTO_KeyNames>(d, kKeyNames);
    EXPECT_EQ(names->GetDlgItemText(CTTO_KeyNames::kWeightCodeId), "");
    // Choosing a weight sets its code.
    auto* weight = names->Item<QComboBox>(CTTO_KeyNames::kWeightId);
    weight->setCurrentIndex(0);
    weight->activated(0);
    EXPECT_EQ(names->GetDlgItemText(CTTO_KeyNames::kWeightCodeId), "0");
    // While the weight is one the list knows, its code is derived and the field is locked.
    EXPECT_FALSE(names->GetDlgItem(CTTO_KeyNames::kWeightCodeId)->isEnabled());
    Type(weight, "Bold");
    EXPECT_EQ(names->GetDlgItemText(CTTO_KeyNames::kWeightCodeId), "700");
    Click(names->GetDlgItem(CTTO_KeyNames::kItalicId));
    // Type with an empty text selects the content and presses Delete, so the names are built
    // without a style: weight and italic alone give "Bold Italic".
    Type(names->GetDlgItem(CTTO_KeyNames::kStyleId), "");
    Click(names->GetDlgItem(CTTO_KeyNames::kBuildNamesId));
    // The font name joins the family without its spaces to the style with a hyphen; the other two
    // names keep the spaces.
    EXPECT_EQ(names->GetDlgItemText(CTTO_KeyNames::kFontNameId), "SampleSans-BoldItalic");
    EXPECT_EQ(names->GetDlgItemText(CTTO_KeyNames::kFullNameId), "Sample Sans Bold Italic");
    EXPECT_EQ(names->GetDlgItemText(CTTO_KeyNames::kFondNameId), "Sample Sans Bold Italic");
    // More Styles toggles a flag and its check mark.
    QAction* under = nullptr;
    for (QAction* a : names->StylesMenu()->actions())
      if (a->data().toInt() == ID_STYLE_UNDERSCORED) under = a;
    ASSERT_TRUE(under);
    under->trigger();
    EXPECT_TRUE(under->isChecked());

    Choose(d, kVersion);
    auto* version = PageAt<CTTO_Version>(d, kVersion);
    Type(version->GetDlgItem(CTTO_Version::kMajorId), "2");
    Type(version->GetDlgItem(CTTO_Version::kMinorId), "5");
    // Major and minor are each padded to three digits: 2 and 5 give "002.005".
    EXPECT_EQ(version->GetDlgItemText(CTTO_Version::kCompleteId), "002.005");
    Click(version->GetDlgItem(CTTO_Version::kAutoId));
    // Here the minor is three digits after a plain major, followed by the font's year. A minor of
    // 0 adds "initial release", as the second build shows.
    EXPECT_EQ(version->GetDlgItemText(CTTO_Version::kTrueTypeId), "Version 2.005 2003");
    Type(version->GetDlgItem(CTTO_Version::kMinorId), "0");
    Click(version->GetDlgItem(CTTO_Version::kAutoId));
    EXPECT_EQ(version->GetDlgItemText(CTTO_Version::kTrueTypeId),
              "Version 2.000 2003 initial release");

    Choose(d, kCopyright);
    auto* copyright = PageAt<CTTO_Copyright>(d, kCopyright);
    Click(copyright->GetDlgItem(CTTO_Copyright::kBuildId));
    EXPECT_EQ(copyright->GetDlgItemText(CTTO_Copyright::kCopyrightId),
              "Copyright (c) , 2003. All rights reserved.");
    Click(d->Item<QPushButton>(IDOK));
  });
  EXPECT_EQ(font->info.weight_code, 700);
  EXPECT_EQ(font->info.font_style, 1 | 2);  // italic and underscored, not bold
  EXPECT_EQ(Str(font->info.font_name), "SampleSans-BoldItalic");
  EXPECT_EQ(font->info.version_major, 2);
  EXPECT_EQ(font->info.version_minor, 0);
  EXPECT_EQ(Str(font->info.version), "002.000");
  EXPECT_EQ(Str(font->info.tt_version), "Version 2.000 2003 initial release");
  EXPECT_EQ(Str(font->info.copyright), "Copyright (c) , 2003. All rights reserved.");
}

TEST_F(FontInfoDialog, NoteKeepsItsLineBreaks) {
  FONT* font = AddFont(SmallFont("Noted"));
  // The font stores line ends as CR LF while the text widget works with LF. Each is turned into
  // the other on loading and storing, and the line added in the widget comes back with CR LF like
  // the rest.
  SetString(&font->note, "first\r\nsecond");
  RunInfo([&](CTrueTypeDlg* d) {
    Choose(d, kNote);
    auto* edit = d->Page(kNote)->Item<QPlainTextEdit>(CTTO_Note::kNoteId);
    EXPECT_EQ(edit->toPlainText(), "first\nsecond");
    edit->moveCursor(QTextCursor::End);
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClicks(edit, "third");
    Click(d->Item<QPushButton>(IDOK));
  });
  EXPECT_EQ(Str(font->note), "first\r\nsecond\r\nthird");
}

// A URL button hands only web and mail addresses to the desktop.
class UrlCatcher : public QObject {
  Q_OBJECT

 public:
  QStringList opened;
 public Q_SLOTS:
  // Called by its name through setUrlHandler, so it has to stay a slot of a Q_OBJECT class, with
  // the moc output included at the end.
  void open(const QUrl& url) { opened << url.toString(); }
};

TEST_F(FontInfoDialog, UrlButtonsOpenOnlyWebAddresses) {
  AddFont(SmallFont("Linked"));
  UrlCatcher catcher;
  // "file" is caught too, so that a file address let through by mistake would show up in the list
  // and not open on the desktop.
  for (const char* scheme : {"https", "http", "file", "mailto"})
    QDesktopServices::setUrlHandler(scheme, &catcher, "open");
  RunInfo([&](CTrueTypeDlg* d) {
    Choose(d, kDesigner);
    auto* page = PageAt<CTTO_Designer>(d, kDesigner);
    // Four inputs for one button: a web address, a path without a scheme, a file address and an
    // empty field. Only the first may be passed on.
    for (const char* text : {"https://example.org", "/bin/sh", "file:///etc/passwd", ""}) {
      Type(page->GetDlgItem(CTTO_Designer::kDesignerUrlId), text);
      Click(page->GetDlgItem(CTTO_Designer::kGoDesignerId));
    }
    Choose(d, kLicense);
    auto* licence = PageAt<CTTO_License>(d, kLicense);
    Type(licence->GetDlgItem(CTTO_License::kLicenseUrlId), "mailto:legal@example.org");
    Click(licence->GetDlgItem(CTTO_License::kGoLicenseId));
    Click(d->Item<QPushButton>(IDCANCEL));
  });
  // The handlers point to a local object, so they have to be removed before it goes out of scope.
  for (const char* scheme : {"https", "http", "file", "mailto"})
    QDesktopServices::unsetUrlHandler(scheme);
  // Compares the order as well as the contents: the designer's address first, then the mail
  // address from the licence page.
  EXPECT_EQ(catcher.opened, QStringList({"https://example.org", "mailto:legal@example.org"}));
}

TEST_F(FontInfoDialog, ThePickerListsTheOtherFonts) {
  FONT* a = AddFont(SmallFont(nullptr));
  {
    CFontSelectDlg picker(CFontSelectDlg::kSelectTemplate, frame);
    // The only open font is left out, which makes the list empty.
    picker.leaveOut = a;
    WhenModal([&](QWidget* w) {
      auto* p = dynamic_cast<CFontSelectDlg*>(w);
      ASSERT_TRUE(p);
      EXPECT_EQ(p->List()->count(), 0);
      EXPECT_FALSE(p->GetDlgItem(CFontSelectDlg::kAllDataId)->isVisible());
      QTest::mouseClick(p->Item<QPushButton>(IDOK), Qt::LeftButton);
    });
    EXPECT_EQ(picker.DoModal(), IDOK);
    // OK on an empty list still answers IDOK, so a caller has to look at chosenFont, where -1
    // means none, and not just at the answer.
    EXPECT_EQ(picker.chosenFont, -1);
  }
  AddFont(SmallFont(nullptr));
  CFontSelectDlg picker(CFontSelectDlg::kSelectTemplate, frame);
  // Opened without a modal loop, so the test can drive this picker directly in the lines below.
  picker.Create();
  QApplication::processEvents();
  // No font is left out this time, so both appear, and a font without names gets a placeholder
  // text in place of an empty row.
  ASSERT_EQ(picker.List()->count(), 2);
  EXPECT_EQ(picker.List()->item(0)->text(), "<problem with this font>");
  EXPECT_EQ(picker.List()->item(1)->text(), "<problem with this font>");
  EXPECT_EQ(picker.windowTitle(), "Select the font");
  // A double click on an entry is OK.
  QListWidget* list = picker.List();
  int clicks = 0;
  QObject::connect(list, &QListWidget::itemDoubleClicked, [&] { clicks++; });
  const QPoint at = list->visualItemRect(list->item(1)).center();
  // The press of the double click's first half comes first.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QApplication::processEvents();
  // Shows that the list really saw a double click, so the closing checked next is not due to
  // something else.
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(picker.isVisible());
  EXPECT_EQ(picker.result(), IDOK);
  // Row 1 is the font added last, which is also the current one.
  EXPECT_EQ(picker.chosenFont, g_fontList.current);
}

// What the pages set reaches a generated TrueType font.
TEST_F(FontInfoDialog, AGeneratedFontCarriesTheNames) {
  ASSERT_TRUE(Open(sysfiles::kDejaVuSans));
  FONT* font = g_fontList.CurrentFont();
  // Each Choose stores the page being left, and OK stores the last one, so no Apply is needed
  // between the pages.
  RunInfo([&](CTrueTypeDlg* d) {
    auto* names = PageAt<CTTO_KeyNames>(d, kKeyNames);
    Type(names->GetDlgItem(CTTO_KeyNames::kFamilyId), "Korvane Test");
    Type(names->GetDlgItem(CTTO_KeyNames::kStyleId), "Book");
    Type(names->GetDlgItem(CTTO_KeyNames::kFullNameId), "Korvane Test Book");
    Type(names->GetDlgItem(CTTO_KeyNames::kFontNameId), "KorvaneTest-Book");
    Choose(d, kOTNames);
    auto* ot = PageAt<CTTO_OTNames>(d, kOTNames);
    Type(ot->GetDlgItem(CTTO_OTNames::kFamilyId), "Korvane Pref");
    Type(ot->GetDlgItem(CTTO_OTNames::kStyleId), "Pref Style");
    Type(ot->GetDlgItem(CTTO_OTNames::kMacNameId), "Korvane Mac");
    Choose(d, kCopyright);
    auto* c = PageAt<CTTO_Copyright>(d, kCopyright);
    Type(c->GetDlgItem(CTTO_Copyright::kCopyrightId), "Copyright (c) Someone, 2026.");
    Type(c->GetDlgItem(CTTO_Copyright::kTrademarkId), "Korvane is a mark.");
    Choose(d, kDesigner);
    auto* g = PageAt<CTTO_Designer>(d, kDesigner);
    Type(g->GetDlgItem(CTTO_Designer::kDesignerId), "A. Designer");
    Type(g->GetDlgItem(CTTO_Designer::kDesignerUrlId), "https://designer.example.org");
    Type(g->GetDlgItem(CTTO_Designer::kVendorUrlId), "https://vendor.example.org");
    Choose(d, kLicense);
    auto* l = PageAt<CTTO_License>(d, kLicense);
    Type(l->GetDlgItem(CTTO_License::kLicenseId), "Use it freely.");
    Type(l->GetDlgItem(CTTO_License::kLicenseUrlId), "https://license.example.org");
    Choose(d, kVersion);
    auto* v = PageAt<CTTO_Version>(d, kVersion);
    Type(v->GetDlgItem(CTTO_Version::kMajorId), "2");
    Type(v->GetDlgItem(CTTO_Version::kMinorId), "5");
    Choose(d, kNames);
    auto* r = PageAt<CTTO_Names>(d, kNames);
    // Adds a German family name next to the names typed on the other pages; both have to end up in
    // the file.
    r->OnAddName();
    Type(r->Item<QComboBox>(CTTO_Names::kNameId), "1");
    Type(r->Item<QComboBox>(CTTO_Names::kLanguageId), "0x407");
    Type(r->Item<QPlainTextEdit>(CTTO_Names::kTextId), "Korvane Deutsch");
    Click(d->Item<QPushButton>(IDOK));
  });
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string out = (dir.path() + "/named.ttf").toStdString();
  // 0 means the file was written; without it the checks by outside tools would have nothing to
  // read.
  ASSERT_EQ(g_fontList.WriteFontFile(font, out.c_str(), 0, 3, g_fontList.current), 0);

  const char* script = R"(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
n = f["name"]
for i in (0, 1, 2, 4, 6, 7, 9, 11, 12, 13, 14, 16, 17):
    r = n.getName(i, 3, 1, 0x409)
    print("%d=%s" % (i, r.toUnicode() if r else "<none>"))
r = n.getName(18, 1, 0, 0)
print("18=%s" % (r.toUnicode() if r else "<none>"))
r = n.getName(1, 3, 1, 0x407)
print("de=%s" % (r.toUnicode() if r else "<none>"))
print("rev=%.3f" % f["head"].fontRevision)
)";
  // With -c the script itself is not an argument, so the font path arrives as sys.argv[1].
  const testproc::RESULT r = testproc::Python({"-c", script, out});
  ASSERT_EQ(r.status, 0) << r.out;
  auto has = [&](const std::string& line) {
    // The line break is part of the search, so "1=Korvane Test" is not satisfied by a longer name
    // that starts the same way.
    EXPECT_NE(r.out.find(line + "\n"), std::string::npos) << line << "\n" << r.out;
  };
  has("0=Copyright (c) Someone, 2026.");
  has("1=Korvane Test");
  has("4=Korvane Test Book");
  has("6=KorvaneTest-Book");
  has("7=Korvane is a mark.");
  has("9=A. Designer");
  has("11=https://vendor.example.org");
  has("12=https://designer.example.org");
  has("13=Use it freely.");
  has("14=https://license.example.org");
  has("16=Korvane Pref");
  has("17=Pref Style");
  has("18=Korvane Mac");
  has("de=Korvane Deutsch");
  // Major 2 and minor 5 become 2.005: the minor counts thousandths. The table holds a fixed-point
  // number, so the script rounds it to three places.
  has("rev=2.005");
  // The sanitizer reads the font and writes its own copy beside it. Its error output is merged
  // into the result so that a failure shows the reason.
  const testproc::RESULT ots =
      testproc::Run({sysfiles::kOtsSanitize, out, out + ".ots"}, testproc::STDERR::kMerged);
  EXPECT_EQ(ots.status, 0) << ots.out;
}

}  // namespace

#include "fontinfodlg_test.moc"
