// The Options sheet driven through its widgets: tabs, the refusals of its
// fields, the enabling rules and what OK, Apply and Cancel leave in the
// options record. Pictures of every tab and of the Colors dialog go to the
// build folder (test-pictures/options_*.png).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "dialogs/fontinfo/familylookup.h"
#include "dialogs/options/colorbutton.h"
#include "dialogs/options/optionsheet.h"
#include "dialogs/options/optpagewnds.h"
#include "model/codepage.h"
#include "model/options.h"
#include "platform/profile.h"
#include "ui/desktop/dataexchange.h"
#include "tests/app/test_app.h"
#include "tests/support/mainwindow_fixture.h"

namespace {

// Runs the Options sheet against a private options record: SetUp points the global g_options at
// the fixture's own options, and TearDown puts the old pointer back. A test sets fields of options
// first, then calls Open, acts through Click, Type, ChooseWithKeys or ClickTab, and reads options
// again after Ok. Controls are reached by page index and control id, and a page exists only once
// its tab has been shown. Modal windows block the call that opens them, so their handler is handed
// to WhenModal before that call.
class OptionsSheet : public ::testing::Test {
 protected:
  // The code page count is set to the loaded one because the TrueType page drops its stored list
  // choices when the two differ. lastPage is static and would otherwise carry the tab of one test
  // into the next.
  void SetUp() override {
    EnsureTestApp();
    saved_ = g_options;
    g_options = &options;
    ASSERT_TRUE(LoadCodepages(std::string(KORVANE_SOURCE_DIR) + "/data"));
    options.CodepagesCount = CodepageCount();
    COptionsSheet::lastPage = 0;
  }
  // The sheet goes first, while g_options still points at the record it was opened on. The pointer
  // must be restored before the fixture and its options member are destroyed.
  void TearDown() override {
    sheet.reset();
    g_options = saved_;
    COptionsSheet::lastPage = 0;
  }
  // The sheet shown on a tab, as the Options command opens it.
  void Open(int page = 0) {
    // On a second Open in one test the new sheet is built before the assignment destroys the old
    // one, so the two exist together for a moment. The new sheet reads options as they stand at
    // this call, so fields must be set before it.
    sheet = std::make_unique<COptionsSheet>(59511, nullptr, page);
    sheet->show();
    sheet->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
  }
  // A tab chosen with the mouse.
  COptionsPage* ClickTab(int index) {
    QTabBar* bar = sheet->Tabs()->tabBar();
    // A real mouse click lets the page being left refuse the change. The result is then null if
    // the wanted page was never created, as the Type 1 test checks with tab 5.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    QApplication::processEvents();
    return sheet->Page(index);
  }
  template <typename T>
  T* Control(int page, int id) {
    // A page whose tab has not been shown yet gives null here instead of a crash, and callers
    // assert on the result.
    COptionsPage* p = sheet->Page(page);
    return p ? p->Item<T>(id) : nullptr;
  }
  void Click(int page, int id) {
    auto* b = Control<QAbstractButton>(page, id);
    ASSERT_TRUE(b) << id;
    // A disabled button would swallow the click silently and the test would fail later at an
    // unrelated check.
    ASSERT_TRUE(b->isEnabled()) << id;
    // The click lands near the left edge, on the box of a check box or radio button. The middle of
    // a wide control with a short label can lie outside the part that reacts.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
  }
  // Replaces the whole text through key events, so the page sees the edits as typing. The page
  // must already exist, since its pointer is not checked here.
  void Type(int page, int id, const QString& text) {
    QLineEdit* edit = LineEditOf(sheet->Page(page)->GetDlgItem(id));
    ASSERT_TRUE(edit) << id;
    edit->setFocus();
    edit->selectAll();
    // Needed for an empty text: keyClicks then sends nothing, and the selected old text would
    // stay.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
  }
  QString Text(int page, int id) { return ControlText(sheet->Page(page)->GetDlgItem(id)); }
  // An accepted OK only hides the sheet. The object stays alive, so tests can still ask isVisible,
  // and a refused OK leaves it visible.
  void Ok() { QTest::mouseClick(sheet->OkButton(), Qt::LeftButton); }
  void Save(const char* name) {
    QApplication::processEvents();
    sheet->grab().save(TestPictureDir() + "/options_" + name + ".png");
  }
  // Picks a list entry with the keyboard, as a user does from the top.
  static void ChooseWithKeys(QComboBox* combo, int index) {
    combo->setFocus();
    // Home gives a known start whatever was selected before, so index counts the Down presses: 6
    // means Home and six times Down, 0 means Home alone.
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < index; i++) QTest::keyClick(combo, Qt::Key_Down);
  }

  // Declared before sheet, so it is destroyed after it.
  OPTIONS options;
  std::unique_ptr<COptionsSheet> sheet;

 private:
  OPTIONS* saved_ = nullptr;
};

TEST_F(OptionsSheet, SevenTabsWithoutTheTracerAndTheLastTabRemembered) {
  // tracerPresent is left unset, so there is no Trace page to own these two fields, and OK must
  // leave them at 9 and 4.
  options.TracerTolerance = 9;
  options.TracerPresetMode = 4;
  Open();
  ASSERT_EQ(sheet->Tabs()->count(), 7);
  const char* titles[] = {"General", "Glyph", "Font", "Vettoscan", "Type 1", "TrueType", "OpenType"};
  for (int i = 0; i < 7; i++) EXPECT_EQ(sheet->Tabs()->tabText(i).toStdString(), titles[i]);
  EXPECT_EQ(sheet->windowTitle().toStdString(), "Korvane Options");
  // Only the first tab has a window yet.
  EXPECT_TRUE(sheet->Page(0));
  EXPECT_FALSE(sheet->Page(1));
  ASSERT_TRUE(ClickTab(2));
  Ok();
  EXPECT_FALSE(sheet->isVisible());
  // OK stores the index of the tab that was showing, here 2.
  EXPECT_EQ(COptionsSheet::lastPage, 2);
  EXPECT_EQ(options.TracerTolerance, 9);
  EXPECT_EQ(options.TracerPresetMode, 4);

  // The Options command opens on it; Cancel elsewhere leaves it.
  int opened = -1;
  // RunOptionsSheet does not return until the sheet closes, so the handler has to be in place
  // first. It records the tab, moves to another one and cancels, which ends the call.
  WhenModal([&](QWidget* w) {
    auto* s = dynamic_cast<COptionsSheet*>(w);
    if (!s) return;
    opened = s->ActivePage();
    QTabBar* bar = s->Tabs()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(4).center());
    QTest::mouseClick(s->CancelButton(), Qt::LeftButton);
  });
  // Page -1 asks for the remembered tab, so the sheet opens on 2. The result is 0 for a cancelled
  // sheet.
  EXPECT_EQ(RunOptionsSheet(nullptr, -1, nullptr, nullptr), 0);
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(COptionsSheet::lastPage, 2);

  // With the tracer present the Trace tab is added at the end, as index 7, and the other indexes
  // stay as they were.
  options.tracerPresent = 1;
  Open(7);
  ASSERT_EQ(sheet->Tabs()->count(), 8);
  EXPECT_EQ(sheet->Tabs()->tabText(7).toStdString(), "Trace");
  EXPECT_EQ(sheet->ActivePage(), 7);
}

TEST_F(OptionsSheet, GeneralPage) {
  // The page shows 1 for a stored 0. The record keeps its 0 until Apply writes the page back,
  // which the checks before and after the Apply click pin down.
  options.AutoSaveTick = 0;
  options.QuilletUse = 1;
  options.BitmapSize = 200;
  Open();
  Save("general");
  EXPECT_EQ(Text(0, IDC_OPT_AUTOSAVE_TICK), "1");
  EXPECT_FALSE(sheet->ApplyButton()->isEnabled());
  Click(0, IDC_OPT_BACKUP);  // marks the page
  EXPECT_TRUE(sheet->ApplyButton()->isEnabled());
  EXPECT_EQ(options.AutoSaveTick, 0);
  QTest::mouseClick(sheet->ApplyButton(), Qt::LeftButton);
  EXPECT_EQ(options.AutoSaveTick, 1);
  EXPECT_FALSE(sheet->ApplyButton()->isEnabled());

  // The path is 8 + 292 = 300 characters long, more than the record keeps. After OK only the first
  // 254 are expected.
  const QString path = QStringLiteral("metrics/") + QString(292, QLatin1Char('q'));
  Type(0, IDC_OPT_QUORVEL_PATH, path);
  QWidget* edit = sheet->Page(0)->GetDlgItem(IDC_OPT_QUORVEL_PATH);
  QWidget* browse = sheet->Page(0)->GetDlgItem(IDC_OPT_BROWSE);
  ASSERT_TRUE(edit && browse);
  EXPECT_TRUE(edit->isEnabled());
  // QuilletUse starts at 1, so this click turns it off and disables the path and its browse
  // button. The text typed before is still stored by OK.
  Click(0, IDC_OPT_QUORVEL_USE);
  EXPECT_FALSE(edit->isEnabled());
  EXPECT_FALSE(browse->isEnabled());
  // Heights out of range are not refused but pulled to the nearest limit when stored: 5 becomes 10
  // and 5000 becomes 3000.
  for (auto [typed, stored] : {std::pair{"5", 10}, {"5000", 3000}}) {
    Type(0, IDC_OPT_BITMAP_SIZE, typed);
    // The height alone does not enable Apply.
    EXPECT_FALSE(sheet->ApplyButton()->isEnabled());
    // Clicked only to enable Apply. The loop runs twice, so the box ends in the state it started
    // in.
    Click(0, IDC_OPT_NORESCALE_EPS);
    QTest::mouseClick(sheet->ApplyButton(), Qt::LeftButton);
    EXPECT_EQ(options.BitmapSize, stored);
  }
  // No number: refused with its message, the page stays.
  Type(0, IDC_OPT_BITMAP_SIZE, "tall");
  QString refusal;
  // The message box blocks inside the OK click below, so the handler that reads and closes it is
  // registered beforehand.
  WhenModal([&](QWidget* w) {
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
      refusal = box->text();
      box->accept();
    }
  });
  Ok();
  EXPECT_EQ(refusal.toStdString(), "Please enter a positive integer.");
  EXPECT_TRUE(sheet->isVisible());
  Type(0, IDC_OPT_BITMAP_SIZE, "64");
  Ok();
  EXPECT_FALSE(sheet->isVisible());
  EXPECT_EQ(options.QuilletUse, 0);
  EXPECT_EQ(std::string(options.QuilletPath), path.left(254).toStdString());
  EXPECT_EQ(options.BitmapSize, 64);
}

// The address of the font catalogue the family-name lookup asks: shown
// from the profile, typed on the General page, kept by OK (blanks around
// it dropped), and what the lookup then uses.
TEST_F(OptionsSheet, GeneralPageHoldsTheCatalogueAddress) {
  // The address lives in the Profile singleton and not in the options record, so the fixture's
  // swap of g_options does not cover it. The test sets the backend itself at both ends.
  Profile::Instance().SetBackend(nullptr);
  Profile::Instance().WriteString("Options", "CatalogueAddress", "http://127.0.0.1:9/old");
  Open();
  ASSERT_TRUE(sheet->Page(0)->GetDlgItem(IDC_OPT_CATALOGUE));
  EXPECT_EQ(Text(0, IDC_OPT_CATALOGUE), QStringLiteral("http://127.0.0.1:9/old"));
  QWidget* field = sheet->Page(0)->GetDlgItem(IDC_OPT_CATALOGUE);
  EXPECT_TRUE(field->isVisible());
  // The field must lie within the height of the page, or it would be cut off at the bottom.
  EXPECT_LE(field->geometry().bottom(), sheet->Page(0)->height());
  Type(0, IDC_OPT_CATALOGUE, QStringLiteral("  http://127.0.0.1:8080/catalogue "));
  Save("general_catalogue");
  Ok();
  EXPECT_FALSE(sheet->isVisible());
  EXPECT_EQ(Profile::Instance().GetString("Options", "CatalogueAddress", ""), "http://127.0.0.1:8080/catalogue");
  EXPECT_EQ(familylookup::BaseAddress(), QStringLiteral("http://127.0.0.1:8080/catalogue"));
  // Emptied, the lookup is no longer offered.
  Open();
  Type(0, IDC_OPT_CATALOGUE, QString());
  Ok();
  EXPECT_TRUE(familylookup::BaseAddress().isEmpty());
  Profile::Instance().SetBackend(nullptr);
}

TEST_F(OptionsSheet, TypeOnePageRefusesRatiosOutOfRange) {
  // As the Options command runs it: modal, the refusal over it.
  COptionsSheet::lastPage = COptionsSheet::kType1;
  QString refusal;
  QWidget* focus = nullptr;
  QWidget* field = nullptr;
  bool stayed = false;
  // The handler only collects values, and the checks follow once RunOptionsSheet has returned. By
  // then focus and field serve for comparing addresses and are not dereferenced.
  WhenModal([&](QWidget* w) {
    auto* s = dynamic_cast<COptionsSheet*>(w);
    if (!s) return;
    COptionsPage* page = s->Page(COptionsSheet::kType1);
    field = LineEditOf(page->GetDlgItem(IDC_T1_HRATIO));
    QTest::keyClicks(field, "0");  // 1200
    field->setFocus();
    // A second handler inside the first, because the OK click below opens the refusal box over the
    // sheet and waits for it.
    WhenModal([&](QWidget* box) {
      if (auto* b = qobject_cast<QMessageBox*>(box)) {
        refusal = b->text();
        QTest::mouseClick(b->button(QMessageBox::Ok), Qt::LeftButton);
      }
    });
    QTest::mouseClick(s->OkButton(), Qt::LeftButton);
    // Lets pending focus changes happen before the focus is read: after a refusal it must be back
    // in the offending field.
    QApplication::processEvents();
    focus = s->focusWidget();
    stayed = s->isVisible();
    QTest::mouseClick(s->CancelButton(), Qt::LeftButton);
  });
  // Set after the handler is registered but before it runs, so the page shows 120 and the typed 0
  // makes it 1200.
  options.exportSettings.AutohintingHRatio = 120;
  EXPECT_EQ(RunOptionsSheet(nullptr, -1, nullptr, nullptr), 0);
  EXPECT_EQ(refusal.toStdString(), "Please enter a number between 0 and 1000.");
  EXPECT_TRUE(stayed);
  EXPECT_EQ(focus, field);
  EXPECT_EQ(options.exportSettings.AutohintingHRatio, 120.0);

  Open(COptionsSheet::kType1);
  Save("type1");
  Type(4, IDC_T1_HRATIO, "1200");
  // Another tab cannot be taken while it stays.
  WhenModal([](QWidget* w) {
    if (auto* box = qobject_cast<QMessageBox*>(w)) box->accept();
  });
  // Changing tabs checks the page being left just as OK does. With 1200 in the field the sheet
  // stays on page 4, and page 5 is not even created.
  ClickTab(5);
  EXPECT_EQ(sheet->ActivePage(), 4);
  EXPECT_FALSE(sheet->Page(5));

  // The hidden box is never stored.
  auto* hidden = Control<QCheckBox>(4, IDC_T1_ACTIVE_ONLY);
  ASSERT_TRUE(hidden);
  EXPECT_FALSE(hidden->isVisible());
  // Ticked by code, as no user can reach it. If OK stored it, the comparison of the whole key
  // table below would show the change.
  hidden->setChecked(true);
  // Both ends of the range are accepted: 1000 and 0 are stored as typed.
  Type(4, IDC_T1_HRATIO, "1000");
  Type(4, IDC_T1_VRATIO, "0");
  // Copied just before OK, so that the expected record differs from it in the two ratios only.
  const OPTIONS before = options;
  Ok();
  EXPECT_FALSE(sheet->isVisible());
  EXPECT_EQ(options.exportSettings.AutohintingHRatio, 1000.0);
  EXPECT_EQ(options.exportSettings.AutohintingVRatio, 0.0);
  OPTIONS expected = before;
  expected.exportSettings.AutohintingHRatio = 1000.0;
  expected.exportSettings.AutohintingVRatio = 0.0;
  int count = 0;
  const OPTIONS::Key* keys = OPTIONS::Keys(&count);
  // Walks the key table and compares raw bytes, so a field that OK changed by accident is reported
  // by its key name.
  for (int i = 0; i < count; i++) {
    const OPTIONS::Key& k = keys[i];
    // The number of bytes to compare depends on the kind: text takes one byte more than its size,
    // shorts and words 2, a byte 1, an int 4, and the remaining kinds 8.
    const size_t size = k.kind == OPTIONS::Kind::Text ? k.size + 1u
                        : k.kind == OPTIONS::Kind::Short || k.kind == OPTIONS::Kind::Word ? 2u
                        : k.kind == OPTIONS::Kind::Byte ? 1u
                        : k.kind == OPTIONS::Kind::Int  ? 4u
                                                        : 8u;
    EXPECT_EQ(std::memcmp(options.Field(k), expected.Field(k), size), 0) << k.name;
  }
}

TEST_F(OptionsSheet, TrueTypePagePacksTheEncoding) {
  options.exportSettings.TTEExportUnicode = 0;
  options.exportSettings.TTEHint = 1;
  Open(COptionsSheet::kTrueType);
  auto* first = Control<QComboBox>(5, IDC_TT_CODEPAGE);
  auto* cmap = Control<QComboBox>(5, IDC_TT_CMAP10);
  ASSERT_TRUE(first && cmap);
  EXPECT_EQ(first->itemText(0).toStdString(), "Do not reencode first 256 characters");
  EXPECT_EQ(cmap->itemText(1).toStdString(), "[Current codepage in the Font Window]");
  // The list has one entry ahead of the code pages, so a code page sits one row below its id: id 5
  // is row 6.
  ASSERT_EQ(first->count(), CodepageCount() + 1);
  EXPECT_FALSE(Control<QWidget>(5, IDC_TT_ONLY256)->isEnabled());
  // Hinting switches its three boxes.
  Click(5, IDC_TT_HINT);
  // TTEHint starts at 1, so the first click turns hinting off and the second turns it on again,
  // which also leaves the autohinting options button usable below.
  EXPECT_FALSE(Control<QWidget>(5, IDC_TT_KEEP)->isEnabled());
  EXPECT_FALSE(Control<QWidget>(5, IDC_TT_AUTOHINT)->isEnabled());
  Click(5, IDC_TT_HINT);
  EXPECT_TRUE(Control<QWidget>(5, IDC_TT_VISUAL)->isEnabled());
  // The autohinting options button opens their dialog, which stores the
  // word on OK: the precision modulo 256, the six switches.
  options.exportSettings.TTHHintingOptions = 0xFF07;
  ASSERT_TRUE(Control<QWidget>(5, IDC_TT_AUTOHINT_OPTIONS)->isEnabled());
  QString shownPrecision;
  // The dialog shows the low byte of 0xFF07, which is 7. Typing 300 stores 300 - 256 = 44. The
  // high byte 0xFF loses three bits and becomes 0x1F: one through the click on 1476, two because
  // there are only six switches.
  WhenModal([&](QWidget* w) {
    auto* d = dynamic_cast<CDialog*>(w);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle().toStdString(), "TrueType Autohinting");
    shownPrecision = ControlText(d->GetDlgItem(1730));
    QLineEdit* edit = LineEditOf(d->GetDlgItem(1730));
    edit->selectAll();
    QTest::keyClicks(edit, "300");
    QTest::mouseClick(qobject_cast<QAbstractButton*>(d->GetDlgItem(1476)), Qt::LeftButton, {}, QPoint(4, 4));
    QTest::mouseClick(qobject_cast<QAbstractButton*>(d->GetDlgItem(1)), Qt::LeftButton);
  });
  QTest::mouseClick(qobject_cast<QAbstractButton*>(Control<QWidget>(5, IDC_TT_AUTOHINT_OPTIONS)),
                    Qt::LeftButton);
  EXPECT_EQ(shownPrecision.toStdString(), "7");
  // Checked before the sheet's own OK: the dialog writes the word as soon as it is confirmed.
  EXPECT_EQ(options.exportSettings.TTHHintingOptions, 0x1F00 + 44);

  Click(5, IDC_TT_UNICODE);
  ChooseWithKeys(first, 6);  // code page id 5
  EXPECT_EQ(first->currentIndex(), 6);
  // The box was disabled when the page opened. It becomes available once Unicode is clicked and a
  // code page is chosen, so it can only be clicked after those steps.
  EXPECT_TRUE(Control<QWidget>(5, IDC_TT_ONLY256)->isEnabled());
  Click(5, IDC_TT_ONLY256);
  Click(5, IDC_TT_MS_CHARSET);
  Save("truetype");
  Ok();
  // 49175 is 0xC017, one word that holds the code page choice together with the boxes. Reopening
  // the page must find row 6 from it again.
  EXPECT_EQ(options.exportSettings.TTEExportUnicode, 49175);
  EXPECT_EQ(options.CodepagesCount, CodepageCount());

  Open(COptionsSheet::kTrueType);
  EXPECT_EQ(Control<QComboBox>(5, IDC_TT_CODEPAGE)->currentIndex(), 6);
  Click(5, IDC_TT_UNICODE);
  Ok();
  // With Unicode switched off the code page is dropped from the word, and only the bit 0x4000 is
  // left of 0xC017.
  EXPECT_EQ(options.exportSettings.TTEExportUnicode, 0x4000);

  // After a code page file came or went the lists start at their tops.
  options.exportSettings.TTEExportUnicode = 49175;
  options.exportSettings.TTECmap10 = 4;
  // A count that differs from the loaded one means the stored choices may point at other code
  // pages. Both lists then show their first entry, although 49175 would otherwise select row 6.
  options.CodepagesCount = CodepageCount() - 1;
  Open(COptionsSheet::kTrueType);
  EXPECT_EQ(Control<QComboBox>(5, IDC_TT_CODEPAGE)->currentText().toStdString(),
            "Do not reencode first 256 characters");
  EXPECT_EQ(Control<QComboBox>(5, IDC_TT_CMAP10)->currentText().toStdString(), "[Mac OS Roman (default)]");
}

TEST_F(OptionsSheet, OpenTypePageKeepsDisabledValues) {
  options.TTIReadOT = 1;
  options.TTIReadKernFeature = 1;
  options.OTReadMort = 0;
  options.OTWriteMort = 1;
  Open(COptionsSheet::kOpenType);
  Save("opentype");
  // This must come before the next click, which disables the box. Its new value is still stored by
  // OK, as OTReadMort 1 below shows.
  Click(6, IDC_OT_MORT);
  Click(6, IDC_OT_READ);
  EXPECT_FALSE(Control<QWidget>(6, IDC_OT_READ_KERN)->isEnabled());
  EXPECT_FALSE(Control<QWidget>(6, IDC_OT_MORT)->isEnabled());
  // Switching export off disables the boxes that depend on it but does not clear their fields:
  // OTWriteMort stays 1.
  Click(6, IDC_OT_EXPORT);
  EXPECT_FALSE(Control<QWidget>(6, IDC_OT_WRITE_KERN)->isEnabled());
  EXPECT_FALSE(Control<QWidget>(6, IDC_OT_EXPORT_VOLT)->isEnabled());
  EXPECT_TRUE(sheet->ApplyButton()->isEnabled());
  Ok();
  EXPECT_EQ(options.TTIReadOT, 0);
  EXPECT_EQ(options.TTIReadKernFeature, 1);
  EXPECT_EQ(options.OTReadMort, 1);
  EXPECT_EQ(options.OTWriteMort, 1);
}

TEST_F(OptionsSheet, FontPage) {
  options.ChartStyle = 0x100 | 0x873;
  options.ChartDoubleClick = 1;
  // Neither value fits its list. The sample size falls to entry 4, "64 x 64", and the sorting to
  // entry 0, and OK writes these back in place of 99 and -5.
  options.ChartSampleSize = 99;
  options.ChartSorting = -5;
  options.ChartCaptionFontCharSet = 204;
  Open(COptionsSheet::kFont);
  Save("font");
  EXPECT_EQ(Control<QComboBox>(2, IDC_OPT_SAMPLE_SIZE)->currentText().toStdString(), "64 x 64");
  EXPECT_EQ(Control<QComboBox>(2, IDC_OPT_SORTING)->currentIndex(), 0);
  // The two choices exclude each other, so only the second click counts and ChartDoubleClick goes
  // from 1 to 2.
  Click(2, IDC_OPT_DBLCLICK_OPENS);
  Click(2, IDC_OPT_DBLCLICK_NEW);
  // The caption font: a bold italic face at 12 points keeps only the face
  // and the size.
  const QString family = QFontDatabase::families().contains(QStringLiteral("DejaVu Sans"))
                             ? QStringLiteral("DejaVu Sans")
                             : QFontDatabase::families().value(0);
  bool chosen = false;
  // Registered before the caption font button is clicked, since the font dialog blocks that click.
  // The flag proves that the dialog really came up.
  WhenModal([&](QWidget* w) {
    auto* dlg = qobject_cast<QFontDialog*>(w);
    if (!dlg) return;
    QFont f(family);
    f.setPointSize(12);
    f.setBold(true);
    f.setItalic(true);
    dlg->setCurrentFont(f);
    chosen = true;
    dlg->accept();
  });
  Click(2, IDC_OPT_CAPTION_FONT);
  EXPECT_TRUE(chosen);
  // Captions off: their font button waits.
  Click(2, IDC_OPT_CAPTIONS);
  EXPECT_FALSE(Control<QWidget>(2, IDC_OPT_CAPTION_FONT)->isEnabled());
  Click(2, IDC_OPT_PREVIEW_MARKS);
  EXPECT_FALSE(Control<QWidget>(2, IDC_OPT_HINT_MARKS)->isEnabled());
  Ok();
  EXPECT_EQ(options.ChartDoubleClick, 2);
  // Only bit 0x1, the captions, is cleared. The other bits, 0x100 among them, come through
  // unchanged.
  EXPECT_EQ(options.ChartStyle, 0x100 | (0x873 & ~0x1));
  EXPECT_EQ(std::string(options.ChartCaptionFontName), family.toStdString());
  // The size is kept in tenths of a point, so 12 points give 120.
  EXPECT_EQ(options.ChartCaptionFontSize, 120);
  EXPECT_EQ(options.ChartCaptionFontCharSet, 204);
  EXPECT_EQ(options.ChartSampleSize, 4);
  EXPECT_EQ(options.ChartSorting, 0);
  EXPECT_EQ(options.ChartPreviewMarks, 0);
}

TEST_F(OptionsSheet, VettoscanPage) {
  // Bits 0 to 10 are set. Row 9 stands for bit 14, not for bit 9, and therefore starts unticked.
  options.Vettoscan = 0x7FF;
  Open(COptionsSheet::kVettoscan);
  auto* list = Control<QListWidget>(3, IDC_OPT_CHECKLIST);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->count(), 11);
  EXPECT_EQ(list->item(9)->text().toStdString(), " Semi-horizontal and vertical vectors");
  EXPECT_EQ(list->item(9)->checkState(), Qt::Unchecked);  // bit 14
  Save("vettoscan");
  EXPECT_FALSE(sheet->ApplyButton()->isEnabled());
  list->setFocus();
  // Space toggles the current row, so the row has to be made current first.
  list->setCurrentRow(9);
  QTest::keyClick(list, Qt::Key_Space);
  EXPECT_EQ(list->item(9)->checkState(), Qt::Checked);
  EXPECT_TRUE(sheet->ApplyButton()->isEnabled());
  ChooseWithKeys(Control<QComboBox>(3, IDC_OPT_REDUCE), 4);
  Ok();
  // Adding bit 14 to 0x7FF would give 0x47FF, but the word is expected with all 32 bits set.
  EXPECT_EQ(uint32(options.Vettoscan), 0xFFFFFFFFu);
  EXPECT_EQ(options.exportSettings.OptimizeReduce, 4);
}

TEST_F(OptionsSheet, TracePage) {
  options.tracerPresent = 1;
  // A preset overrides the stored details: with preset 3 the page shows tolerance 2 and ticked
  // curves, not the 9 and 0 set here.
  options.TracerPresetMode = 3;
  options.TracerTolerance = 9;
  options.TracerCurves = 0;
  Open(COptionsSheet::kTrace);
  Save("trace");
  EXPECT_EQ(Text(7, IDC_TRACE_TOLERANCE_TEXT), "2");
  EXPECT_EQ(Text(7, IDC_TRACE_ANGLE_TEXT), "5");
  EXPECT_EQ(Text(7, IDC_TRACE_CURVE_TEXT), "2.0");
  EXPECT_TRUE(Control<QCheckBox>(7, IDC_TRACE_CURVES)->isChecked());
  auto* curve = Control<QScrollBar>(7, IDC_TRACE_CURVE);
  auto* tolerance = Control<QScrollBar>(7, IDC_TRACE_TOLERANCE);
  auto* preset = Control<QComboBox>(7, IDC_TRACE_PRESET);
  ASSERT_TRUE(curve && tolerance && preset);
  // Typing moves the sliders and keeps the preset.
  Type(7, IDC_TRACE_CURVE_TEXT, "0.04");
  // The slider counts tenths: 0.04 is less than one step and is raised to the least position 1,
  // while 12 would be 120 and stops at 100. The typed text stays until the field loses the focus.
  EXPECT_EQ(curve->value(), 1);
  Type(7, IDC_TRACE_CURVE_TEXT, "12");
  EXPECT_EQ(curve->value(), 100);
  EXPECT_EQ(Text(7, IDC_TRACE_CURVE_TEXT), "12");
  Type(7, IDC_TRACE_TOLERANCE_TEXT, "15");
  EXPECT_EQ(tolerance->value(), 10);
  EXPECT_EQ(preset->currentIndex(), 3);
  // Leaving the text shows the value as the slider holds it.
  Control<QWidget>(7, IDC_TRACE_CURVES)->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(Text(7, IDC_TRACE_CURVE_TEXT), "10.0");
  // "Very tight" shows 0.0, below the slider's least position.
  ChooseWithKeys(preset, 0);
  EXPECT_EQ(Text(7, IDC_TRACE_CURVE_TEXT), "0.0");
  EXPECT_EQ(Text(7, IDC_TRACE_TOLERANCE_TEXT), "1");
  // A slider moved by hand makes the settings custom.
  QTest::mouseClick(tolerance, Qt::LeftButton, {}, QPoint(tolerance->width() - 4, tolerance->height() / 2));
  EXPECT_EQ(preset->currentIndex(), -1);
  EXPECT_EQ(Text(7, IDC_TRACE_TOLERANCE_TEXT), "2");
  Ok();
  EXPECT_EQ(options.TracerPresetMode, -1);
  EXPECT_EQ(options.TracerTolerance, 2);
  // The custom settings start from the numbers of the preset chosen last, so the angle comes from
  // "Very tight".
  EXPECT_EQ(options.TracerStraightenAngle, 1);

  // Mode -1 is the case where the stored details count, so the angle 8 is shown as it is.
  options.TracerPresetMode = -1;
  options.TracerStraightenAngle = 8;
  Open(COptionsSheet::kTrace);
  EXPECT_EQ(Text(7, IDC_TRACE_ANGLE_TEXT), "8");
  EXPECT_EQ(Control<QComboBox>(7, IDC_TRACE_PRESET)->currentIndex(), -1);
  // A preset a script wrote that the list lacks.
  options.TracerPresetMode = 7;
  Open(COptionsSheet::kTrace);
  EXPECT_EQ(Control<QComboBox>(7, IDC_TRACE_PRESET)->currentText().toStdString(), "Normal");
}

TEST_F(OptionsSheet, GlyphPageAndColors) {
  // The page shows these in tenths, cut toward zero: 755 appears as 75 and -125 as -12. An
  // untouched field must not be written back from its text, or OK would turn 755 into 750.
  options.exportSettings.FitAscender = 755;
  options.exportSettings.FitDescender = -125;
  options.TrackingMode = OPTIONS::kTrackGuides | OPTIONS::kTrackGlobalGuides;
  options.ColorMaskPen = 0x01808080;
  options.ColorClosepath = 0xC0C0C0;
  options.PaintStyleEx &= ~(1 << 6);
  // The list entry says the opposite of the field, so 1 leaves row 16 unticked and ticking it
  // stores 0.
  options.EditShowCross = 1;
  Open(COptionsSheet::kEdit);
  Save("glyph");
  EXPECT_EQ(Text(1, IDC_OPT_ASCENDER), "75");
  EXPECT_EQ(Text(1, IDC_OPT_DESCENDER), "-12");
  EXPECT_TRUE(Control<QWidget>(1, IDC_OPT_TRACK_GLOBAL)->isEnabled());
  // Turning guides off disables the global guides box but keeps its bit, so kTrackGlobalGuides
  // alone remains after OK.
  Click(1, IDC_OPT_TRACK_GUIDES);
  EXPECT_FALSE(Control<QWidget>(1, IDC_OPT_TRACK_GLOBAL)->isEnabled());
  auto* list = Control<QListWidget>(1, IDC_OPT_CHECKLIST);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->count(), 20);
  EXPECT_EQ(list->item(16)->text().toStdString(), " Do not show crosshair");
  list->setFocus();
  list->setCurrentRow(16);
  QTest::keyClick(list, Qt::Key_Space);

  // Colors: Cancel changes nothing and does not mark the page.
  QTest::mouseClick(sheet->ApplyButton(), Qt::LeftButton);
  ASSERT_FALSE(sheet->ApplyButton()->isEnabled());
  WhenModal([&](QWidget* w) {
    auto* dlg = dynamic_cast<CColorsDlg*>(w);
    if (!dlg) return;
    // A colour is changed before Cancel, so an unmarked page shows that the edit was dropped.
    dlg->Button(IDC_COLOR_COMPONENTS)->SetColor(0x0000FF);
    QTest::mouseClick(dlg->Item<QPushButton>(win32::IDCANCEL), Qt::LeftButton);
  });
  Click(1, IDC_OPT_COLORS);
  EXPECT_FALSE(sheet->ApplyButton()->isEnabled());
  // OK with the arrows on and a colour from the palette.
  bool pictured = false;
  WhenModal([&](QWidget* w) {
    auto* dlg = dynamic_cast<CColorsDlg*>(w);
    if (!dlg) return;
    EXPECT_TRUE(dlg->Item<QCheckBox>(IDC_COLOR_SHOW_NODES)->isChecked());
    EXPECT_FALSE(dlg->Item<QCheckBox>(IDC_COLOR_ARROWS)->isChecked());
    QTest::mouseClick(dlg->Item<QCheckBox>(IDC_COLOR_ARROWS), Qt::LeftButton, {}, QPoint(6, 6));
    CColorButton* button = dlg->Button(IDC_COLOR_CLOSEPATH);
    // Red is the low byte of a colour value. The trigger stands for a pick from the button's menu.
    button->Palette()->actions().at(2)->trigger();  // dark red, 0x000080
    dlg->grab().save(TestPictureDir() + "/options_colors.png");
    pictured = true;
    QTest::mouseClick(dlg->Item<QPushButton>(win32::IDOK), Qt::LeftButton);
  });
  Click(1, IDC_OPT_COLORS);
  EXPECT_TRUE(pictured);
  EXPECT_TRUE(sheet->ApplyButton()->isEnabled());
  // The hit distance is limited when stored: 0 becomes 1 here, and 120 becomes 50 in the second
  // round below.
  Type(1, IDC_OPT_HIT_DISTANCE, "0");
  Ok();
  EXPECT_EQ(options.exportSettings.FitAscender, 755);
  EXPECT_EQ(options.exportSettings.FitDescender, -125);
  EXPECT_EQ(options.EditShowCross, 0);
  EXPECT_EQ(options.EditHitDistance, 1);
  EXPECT_NE(options.PaintStyleEx & (1 << 6), 0);
  EXPECT_EQ(options.ColorClosepath, 0x000080);
  // The top byte 0x01 of this colour must survive the Colors dialog and OK, although another
  // colour was changed there.
  EXPECT_EQ(options.ColorMaskPen, 0x01808080);
  EXPECT_EQ(options.TrackingMode, OPTIONS::kTrackGlobalGuides);

  Open(COptionsSheet::kEdit);
  Type(1, IDC_OPT_ASCENDER, "80");
  Type(1, IDC_OPT_HIT_DISTANCE, "120");
  Ok();
  // An edited field is written back times ten: 80 gives 800.
  EXPECT_EQ(options.exportSettings.FitAscender, 800);
  EXPECT_EQ(options.EditHitDistance, 50);
}

TEST_F(OptionsSheet, CancelAfterApplyKeepsTheApplied) {
  options.Backup = 0;
  Open();
  Click(0, IDC_OPT_BACKUP);
  QTest::mouseClick(sheet->ApplyButton(), Qt::LeftButton);
  EXPECT_EQ(options.Backup, 1);
  // This second click unticks the box without Apply. Cancel drops that change only and does not
  // take back the 1 already applied.
  Click(0, IDC_OPT_BACKUP);
  QTest::mouseClick(sheet->CancelButton(), Qt::LeftButton);
  EXPECT_FALSE(sheet->isVisible());
  EXPECT_EQ(options.Backup, 1);
  EXPECT_EQ(COptionsSheet::lastPage, 0);
}

}  // namespace
