// The transformation dialogs driven through their widgets with a main
// window that records: the parameter pages (exchange, their rules, the
// refusal of a bad number, Enter and Escape), the one-action dialog, the
// Transformation program dialog (master row, range, program editing, file
// commands, registered programs), its preview, the Glyph List and Fonts
// List dialogs, and the runs' undo, notification, progress and cancel
// rules.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

#include <fstream>
#include <sstream>

#include "actions/actions.h"
#include "actions/program.h"
#include "dialogs/transform/actionpages.h"
#include "dialogs/transform/oneaction.h"
#include "dialogs/transform/transformdlg.h"
#include "dialogs/transform/transformlists.h"
#include "dialogs/transform/transformrun.h"
#include "model/designspace.h"
#include "model/strings.h"
#include "model/undostore.h"
#include "platform/folders.h"
#include "tests/dialogs/assist_support.h"
#include "tests/support/process.h"
#include "tests/support/scoped_hooks.h"
#include "tests/support/system_files.h"
#include "ui/previewctrl.h"
#include "ui/progress.h"

using namespace assisttest;
using win32::IDCANCEL;
using win32::IDOK;

namespace {

// mkpath makes the missing parent folders too and is content with an existing one, so callers can
// save at once.
QString TestPictureDir() {
  const QString dir = QStringLiteral(KORVANE_BUILD_DIR) + "/test-pictures";
  QDir().mkpath(dir);
  return dir;
}

// The recording main window that also answers for the current font and
// keeps the Output panel's lines.
class TransformMain : public RecordingMain {
 public:
  // Holds copies, because the message carries just a pointer to the characters.
  std::vector<std::string> output;
  MsgResult OnMessage(uint32_t id, WParam w, LParam l) override {
    // Recorded before it is answered, so the log also holds the questions replied to below.
    RecordingMain::OnMessage(id, w, l);
    if (id == UM_GETCURRENTFONT) return PtrParam(g_fontList.CurrentFont());
    if (id == UM_OUTPUTLINE && w == 0 && l) output.push_back(ParamPtr<const char>(l));
    return 0;
  }
  // Counts the messages with this id and this w; each comparison adds 0 or 1.
  int Count(uint32_t id, WParam w) const {
    int n = 0;
    for (const Message& m : log) n += m.id == id && m.w == w;
    return n;
  }
};

// The tests share global state: the action list, ProgramActions, the selected and the last applied
// action, and the main window. SetUp gives each test a fresh set and TearDown clears the program,
// the list and the window pointer before the base class finishes.
class Transform : public AssistEnv {
 protected:
  void SetUp() override {
    AssistEnv::SetUp();
    SetMainWindow(&hub);
    BuildActionList();
    ProgramActions.clear();
    // -1 means no action. Tests that expect nothing to be applied check that g_lastAppliedAction
    // is still -1.
    g_selectedAction = g_lastAppliedAction = -1;
  }
  void TearDown() override {
    ProgramActions.clear();
    FreeActionList();
    // Taken back while hub still exists, as the members of the fixture are destroyed after
    // TearDown.
    SetMainWindow(nullptr);
    AssistEnv::TearDown();
  }
  // A box font of n glyphs "g0".. whose cells are the glyph indices.
  FONT* Boxes(int n, int masters = 1) {
    // All the names are made before any pointer is taken: a growing vector moves its strings, and
    // a pointer from c_str() to a short one would then dangle.
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) names.push_back("g" + std::to_string(i));
    std::vector<const char*> p;
    for (const std::string& s : names) p.push_back(s.c_str());
    FONT* f = BoxFont(p, masters);
    // The cell map is rebuilt after the mode is set, so that cell i shows glyph i and the tests
    // can use the two numbers alike.
    f->chartMode = kChartGlyphOrder;
    f->UpdateCellMap();
    return f;
  }
  // Bounds of a glyph in one master. Tests take them before and after a run and compare xmin, so
  // they do not depend on where the box starts.
  static SRECT Box(FONT* f, int g, int master = 0) {
    SRECT r;
    f->GetGlyph(g)->GetBounds(master, &r, nullptr, 0);
    return r;
  }
  // Looks through the children of the categories for the first text that starts this way. A prefix
  // is enough because the line also shows parameters, as in "3D Rotate (30.00, 0.00)". Returns
  // null when nothing matches.
  static QTreeWidgetItem* TreeItem(QTreeWidget* tree, const QString& text) {
    for (int r = 0; r < tree->topLevelItemCount(); ++r)
      for (int c = 0; c < tree->topLevelItem(r)->childCount(); ++c)
        if (tree->topLevelItem(r)->child(c)->text(0).startsWith(text)) return tree->topLevelItem(r)->child(c);
    return nullptr;
  }
  // Clicks an item of the tree as a user does.
  static void ClickItem(QTreeWidget* tree, QTreeWidgetItem* item) {
    // A failed ASSERT leaves this helper, not the test that called it.
    ASSERT_TRUE(item);
    // An item scrolled out of sight has a rectangle outside the viewport, and the click would miss
    // it.
    tree->scrollToItem(item);
    const QRect r = tree->visualItemRect(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, r.center());
  }
  // Adds an action the way a user does: the item is selected first, as the Add button is disabled
  // without a selection.
  static void AddAction(CTransformDialog* dlg, const QString& name) {
    ClickItem(dlg->Tree(), TreeItem(dlg->Tree(), name));
    Click(dlg, CTransformDialog::kAdd);
  }
  static void ClickLine(QListWidget* list, int row) {
    QListWidgetItem* item = list->item(row);
    ASSERT_TRUE(item);
    // The viewport receives the mouse of an item view, and visualItemRect is given in its
    // coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
  }
  // Gives null for a null action, for one whose page is not open and for a page of another class,
  // so callers assert on the result before using it.
  static CPageWindow* PageOf(ACTION_BASE* a) {
    auto* p = a ? dynamic_cast<CParamPage*>(a->page.get()) : nullptr;
    return p ? p->Window() : nullptr;
  }
  // Replaces the text of a field by real key presses. It does not press Enter, so the caller
  // decides whether the value is stored or dropped.
  static void TypeInto(QWidget* page, int id, const QString& text) {
    QLineEdit* edit = LineEditOf(FindControl(page, id));
    ASSERT_TRUE(edit) << id;
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  std::unique_ptr<CTransformDialog> Shown() {
    auto dlg = std::make_unique<CTransformDialog>(nullptr);
    dlg->show();
    // EXPECT is used because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    return dlg;
  }
  TransformMain hub;
};

// ---- Pages ----

TEST_F(Transform, PageRules) {
  DejaVu();
  // Bearings: "Limit bounding box" enables Top and Bottom.
  auto* bearing = static_cast<ACTION_BEARING*>(g_actionList[kActionBearing].get());
  // Set before the dialog exists, so the page opens with the box checked and its dependent fields
  // enabled.
  bearing->limit = 1;
  // The dialog opens with the page of the action named by g_selectedAction, so no click in the
  // tree is needed.
  g_selectedAction = kActionBearing;
  {
    COneAction dlg(nullptr);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    CPageWindow* page = PageOf(bearing);
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->GetDlgItem(1446)->isEnabled());
    EXPECT_TRUE(page->GetDlgItem(1447)->isEnabled());
    // Unchecks the limit: 1446 and 1725 are disabled at once, and the action's limit goes from 1
    // to 0.
    Click(page, 1723);
    EXPECT_FALSE(page->GetDlgItem(1446)->isEnabled());
    EXPECT_FALSE(page->GetDlgItem(1725)->isEnabled());
    Click(&dlg, IDCANCEL);
  }
  EXPECT_EQ(bearing->limit, 0);  // the page's values stay in the action after Cancel
  // Rotate around "Exact position": the centre edits open enabled.
  auto* rotate = static_cast<ACTION_ROTATE*>(g_actionList[kActionRotate].get());
  rotate->centre = kCentreExact;
  g_selectedAction = kActionRotate;
  {
    COneAction dlg(nullptr);
    dlg.show();
    // The page is looked up after show(), since it belongs to the action and exists while a dialog
    // has it open.
    CPageWindow* page = PageOf(rotate);
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->GetDlgItem(1415)->isEnabled());
    EXPECT_TRUE(page->GetDlgItem(1416)->isEnabled());
    Click(&dlg, IDCANCEL);
  }
  // A radio variable of -1 checks no button.
  auto* bold = static_cast<ACTION_BOLD*>(g_actionList[kActionBold].get());
  bold->mode = -1;
  g_selectedAction = kActionBold;
  {
    COneAction dlg(nullptr);
    dlg.show();
    CPageWindow* page = PageOf(bold);
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->Item<QAbstractButton>(1446)->isChecked());
    EXPECT_FALSE(page->Item<QAbstractButton>(1447)->isChecked());
    // The variables go to the controls in the action's order: weights,
    // the two checks.
    EXPECT_EQ(page->GetDlgItemText(1448), "20");
    EXPECT_TRUE(page->Item<QAbstractButton>(1450)->isChecked());
    Click(&dlg, IDCANCEL);
  }
  // Mirror: the first parameter is the horizontal mirror (1466).
  g_selectedAction = kActionMirror;
  {
    COneAction dlg(nullptr);
    dlg.show();
    CPageWindow* page = PageOf(g_actionList[kActionMirror].get());
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->Item<QAbstractButton>(1466)->isChecked());
    EXPECT_FALSE(page->Item<QAbstractButton>(1465)->isChecked());
    Click(&dlg, IDCANCEL);
  }
  // The envelope page lists eight pictures.
  g_selectedAction = kActionEnvelope;
  {
    COneAction dlg(nullptr);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    CPageWindow* page = PageOf(g_actionList[kActionEnvelope].get());
    ASSERT_TRUE(page);
    auto* list = page->Item<QListWidget>(1518);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->count(), 8);
    EXPECT_TRUE(page->isVisible());
    // The page is a child inside the dialog and not a window of its own.
    EXPECT_FALSE(page->isWindow());
    list->setCurrentRow(2);
    QApplication::processEvents();
    dlg.grab().save(TestPictureDir() + "/transform_envelope_page.png");
    // A depth of 1 means one bit per pixel, so the pictures are plain two-colour bitmaps.
    EXPECT_EQ(CEffectList::Picture().size(), QSize(160, 120));
    EXPECT_EQ(CEffectList::Picture().depth(), 1);
    Click(&dlg, IDCANCEL);
  }
}

// Follows a percentage from the box to the action: the fields show percent while kx and ky are
// factors, so 150 is stored as 1.5. With the proportional box clicked, the second field is
// disabled and copies the first while it is typed.
TEST_F(Transform, ScalePageProportionalAndEnter) {
  DejaVu();
  auto* scale = static_cast<ACTION_SCALE*>(g_actionList[kActionScale].get());
  g_selectedAction = kActionScale;
  COneAction dlg(nullptr);
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  CPageWindow* page = PageOf(scale);
  ASSERT_TRUE(page);
  // The default factor 0.8 shown in percent.
  EXPECT_EQ(page->GetDlgItemText(1419), "80");
  EXPECT_TRUE(page->GetDlgItem(1420)->isEnabled());
  Click(page, 1421);
  EXPECT_FALSE(page->GetDlgItem(1420)->isEnabled());
  TypeInto(page, 1419, "150");
  EXPECT_EQ(page->GetDlgItemText(1420), "150");
  // Up to here the value stands in the two boxes; Enter moves it to the action and renews the line
  // in the tree.
  QTest::keyClick(LineEditOf(page->GetDlgItem(1419)), Qt::Key_Return);
  EXPECT_DOUBLE_EQ(scale->kx, 1.5);
  EXPECT_DOUBLE_EQ(scale->ky, 1.5);
  EXPECT_TRUE(dlg.TreeItemOf(kActionScale)->text(0).contains("150")) << dlg.TreeItemOf(kActionScale)->text(0).toStdString();
  EXPECT_TRUE(dlg.isVisible());  // Enter in the page stays in the dialog
  Click(&dlg, IDCANCEL);
}

TEST_F(Transform, RotationPageAndRefusedNumber) {
  DejaVu();
  auto* r3 = static_cast<ACTION_3DROTATE*>(g_actionList[kAction3DRotate].get());
  // Both angles start from zero, so the texts below do not depend on the defaults of the action.
  r3->yRotation = r3->zRotation = 0;
  g_selectedAction = kAction3DRotate;
  COneAction dlg(nullptr);
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  CPageWindow* page = PageOf(r3);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->GetDlgItemText(1462), "0");
  EXPECT_EQ(page->GetDlgItemText(1463), "0");
  TypeInto(page, 1462, "30");
  QTest::keyClick(LineEditOf(page->GetDlgItem(1462)), Qt::Key_Return);
  // The page speaks in degrees and the action keeps radians: 30 x 0.01745... is about 0.5236. The
  // tolerance covers rounding in the last digits of a double.
  EXPECT_NEAR(r3->yRotation, 30 * 0.017453292519943295, 1e-12);
  EXPECT_EQ(dlg.TreeItemOf(kAction3DRotate)->text(0), "3D Rotate (30.00, 0.00)");
  // Escape puts the stored values back.
  TypeInto(page, 1463, "12");
  // zRotation is still 0 because "12" was not stored, so Escape turns the box back to "0". The
  // page uses up the key, and the dialog stays open.
  QTest::keyClick(LineEditOf(page->GetDlgItem(1463)), Qt::Key_Escape);
  EXPECT_EQ(page->GetDlgItemText(1463), "0");
  EXPECT_TRUE(dlg.isVisible());
  Click(&dlg, IDCANCEL);

  // "abc" in an integer field is refused and keeps the focus there.
  g_selectedAction = kActionShift;
  COneAction shift(nullptr);
  shift.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&shift));
  // The first dialog still exists in this scope, so the new one is made active for the focus to go
  // to its fields.
  QApplication::setActiveWindow(&shift);
  CPageWindow* sp = PageOf(g_actionList[kActionShift].get());
  ASSERT_TRUE(sp);
  TypeInto(sp, 1434, "abc");
  // The answer is queued before the key is pressed: the prompt is modal, and keyClick does not
  // return until it has been closed.
  Modals modals;
  modals.Then([](QWidget* w) {
    if (auto* d = qobject_cast<QDialog*>(w)) d->accept();
  });
  QTest::keyClick(LineEditOf(sp->GetDlgItem(1434)), Qt::Key_Return);
  EXPECT_EQ(LastDataExchangePrompt(), "Please enter an integer.");
  QApplication::processEvents();
  // The refusal put the focus back into the box, its text selected.
  QLineEdit* field = LineEditOf(sp->GetDlgItem(1434));
  // Asks for the focus within the page, which does not depend on which window the desktop has made
  // active.
  EXPECT_EQ(sp->focusWidget(), field);
  EXPECT_EQ(field->selectedText(), "abc");
  // OK does not apply a refused page either.
  modals.Then([](QWidget* w) {
    if (auto* d = qobject_cast<QDialog*>(w)) d->accept();
  });
  // OK reads the page again and meets the same "abc", so a second prompt comes up and needs the
  // second answer. The dialog stays and no action counts as applied.
  Click(&shift, IDOK);
  EXPECT_TRUE(shift.isVisible());
  EXPECT_EQ(g_lastAppliedAction, -1);
  Click(&shift, IDCANCEL);
}

// ---- One-action dialog ----

TEST_F(Transform, OneActionDialog) {
  FONT* f = Boxes(6);
  COneAction dlg(nullptr);
  // Cells 1 to 3 are the target, so glyph 0 lies outside it and glyph 2 inside.
  dlg.target.firstCell = 1;
  dlg.target.lastCell = 3;
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  auto* ok = dlg.Item<QPushButton>(IDOK);
  // No action is selected when the dialog opens, so there is nothing OK could apply.
  EXPECT_FALSE(ok->isEnabled());
  ClickItem(dlg.Tree(), dlg.Tree()->topLevelItem(0)->child(0));  // Shift
  EXPECT_TRUE(ok->isEnabled());
  // A category carries no action: selecting it disables OK and empties the caption.
  ClickItem(dlg.Tree(), dlg.Tree()->topLevelItem(1));  // a category
  EXPECT_FALSE(ok->isEnabled());
  EXPECT_EQ(dlg.GetDlgItemText(COneAction::kCurrentAction), "");
  // A double click on Shift applies it to the cells at once.
  QTreeWidgetItem* shiftItem = dlg.TreeItemOf(kActionShift);
  // The click on the category dropped the selection, so Shift is selected again to open its page.
  ClickItem(dlg.Tree(), shiftItem);
  EXPECT_EQ(dlg.GetDlgItemText(COneAction::kCurrentAction), "Shift glyph");
  CPageWindow* page = PageOf(g_actionList[kActionShift].get());
  ASSERT_TRUE(page);
  TypeInto(page, 1434, "7");
  const SRECT before0 = Box(f, 0), before2 = Box(f, 2);
  const QRect r = dlg.Tree()->visualItemRect(shiftItem);
  // The 7 was typed without Enter, so the double click has to collect the page before it applies
  // the action.
  QTest::mouseDClick(dlg.Tree()->viewport(), Qt::LeftButton, {}, r.center());
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(dlg.result(), IDOK);
  EXPECT_EQ(Box(f, 0).xmin, before0.xmin);
  EXPECT_EQ(Box(f, 2).xmin, before2.xmin + 7);
  EXPECT_EQ(g_lastAppliedAction, kActionShift);
  // From a font window (master plus one 0) every master moves.
  EXPECT_EQ(hub.Count(UM_GLYPHCHANGING, 1) + hub.Count(UM_GLYPHCHANGING, 2) + hub.Count(UM_GLYPHCHANGING, 3), 3);
}

TEST_F(Transform, OneActionMastersAndCancelKeepsEdits) {
  FONT* f = Boxes(3, 2);
  auto* shift = static_cast<ACTION_SHIFT*>(g_actionList[kActionShift].get());
  // Shifts along x alone, so comparing xmin is enough to see which masters moved.
  shift->dx = 5;
  shift->dy = 0;
  // A glyph window on master 1: undo kind 3 first, then 0; only master 1.
  COneAction dlg(nullptr);
  dlg.target.currentGlyph = 1;
  // Master 1 is passed as 2, because 0 stands for all masters.
  dlg.target.masterPlusOne = 2;
  const SRECT m0 = Box(f, 1, 0), m1 = Box(f, 1, 1);
  // ApplyAction is called without showing the dialog; the target set above takes the place of a
  // window's selection.
  dlg.ApplyAction(nullptr, kActionShift);
  ASSERT_GE(hub.log.size(), 2u);
  // One glyph gives two notices, first for the outline and then for the chart, and the order is
  // part of the check.
  EXPECT_EQ(hub.Of(UM_GLYPHCHANGING).size(), 2u);
  EXPECT_EQ(hub.Of(UM_GLYPHCHANGING)[0].l, UNDOKIND_OUTLINE);
  EXPECT_EQ(hub.Of(UM_GLYPHCHANGING)[1].l, UNDOKIND_CHART);
  EXPECT_EQ(Box(f, 1, 0).xmin, m0.xmin);
  EXPECT_EQ(Box(f, 1, 1).xmin, m1.xmin + 5);
  // "Apply to whole font" goes over every glyph once, in index order.
  hub.log.clear();
  COneAction whole(nullptr);
  whole.target.firstCell = 0;
  whole.target.lastCell = 0;
  // The flag outranks the cell range: cells 0 to 0 name one glyph, yet all three are changed.
  whole.wholeFont = 1;
  whole.ApplyAction(nullptr, kActionShift);
  std::vector<WParam> order;
  for (const Message& m : hub.Of(UM_GLYPHCHANGING)) order.push_back(m.w);
  EXPECT_EQ(order, (std::vector<WParam>{0, 1, 2}));
  // Cancel after an edit: the edit stays for the next opening.
  g_selectedAction = kActionShift;
  {
    COneAction c(nullptr);
    c.show();
    CPageWindow* page = PageOf(shift);
    ASSERT_TRUE(page);
    // Typed without Enter, and still stored when the dialog is cancelled.
    TypeInto(page, 1434, "-9");
    Click(&c, IDCANCEL);
  }
  EXPECT_EQ(shift->dx, -9);
  // Neither the cancelled dialog nor the direct calls of ApplyAction above mark an action as
  // applied.
  EXPECT_EQ(g_lastAppliedAction, -1);
}

// ---- Runs ----

TEST_F(Transform, RunThresholds) {
  // The limit lies between the two sizes. With 64 glyphs the run starts without a question, sends
  // a notice for each glyph and keeps undo. With 65 it asks first, sends no such notices and
  // leaves nothing to undo.
  for (int n : {64, 65}) {
    SCOPED_TRACE(n);
    // Goes from the end, so a removal does not shift the indices still to be visited.
    for (int32 i = g_fontList.Count() - 1; i >= 0; --i) g_fontList.RemoveFont(i);
    FONT* f = Boxes(n);
    // Puts a step in the store before the run, so that its absence afterwards shows the run has
    // dropped it.
    f->undo->Remember(f->GetGlyph(0), 0, 0);
    ASSERT_TRUE(f->undo->CanUndo(0));
    ProgramActions.clear();
    ProgramActions.push_back(CreateAction(kActionShift, nullptr));
    static_cast<ACTION_SHIFT*>(ProgramActions[0].get())->dx = 3;
    const SRECT before = Box(f, 0);
    // The refusal comes first because it must leave the font as it was; the bounds in before then
    // also serve the accepted run.
    for (bool yes : {false, true}) {
      // With 64 glyphs no question is asked, so there is no refusal to try.
      if (n == 64 && !yes) continue;
      hub.log.clear();
      CTransformDialog dlg(nullptr);
      dlg.rangeMode = CTransformDialog::kAllGlyphs;
      Modals modals;
      if (n > 64) modals.Then(Answer(yes));
      dlg.show();
      Click(&dlg, IDOK);
      // The dialog closes with IDOK even when the question was answered with no.
      EXPECT_EQ(dlg.result(), IDOK);
      if (n > 64) {
        ASSERT_EQ(modals.seen.size(), 1u);
        EXPECT_NE(modals.seen[0].find("to the 65 glyphs"), std::string::npos);
      }
      if (!yes) {
        EXPECT_EQ(Box(f, 0).xmin, before.xmin);
        EXPECT_TRUE(hub.Of(UM_FONTCHANGED).empty());
        continue;
      }
      EXPECT_EQ(Box(f, 0).xmin, before.xmin + 3);
      EXPECT_EQ(int(hub.Of(UM_GLYPHCHANGING).size()), n == 64 ? 64 : 0);
      ASSERT_EQ(hub.Of(UM_FONTCHANGED).size(), 1u);
      // A single notice with -1 covers the whole font here, while the runs over ten glyphs in the
      // next test send one for each glyph.
      EXPECT_EQ(int(hub.Of(UM_FONTCHANGED)[0].w), -1);
      EXPECT_EQ(f->undo->CanUndo(0) != 0, n == 64);
    }
  }
}

TEST_F(Transform, RunRangesProgressAndCancel) {
  FONT* f = Boxes(10);
  ProgramActions.push_back(CreateAction(kActionShift, nullptr));
  static_cast<ACTION_SHIFT*>(ProgramActions[0].get())->dx = 1;
  // Runs the program from a new dialog and returns the glyphs announced, in order. The log is
  // cleared first, so the UM_MODAL checks after a call see the messages of that run alone.
  auto run = [&](int mode, int first, int last, const std::string& list = {}) {
    hub.log.clear();
    CTransformDialog dlg(nullptr);
    dlg.rangeMode = mode;
    dlg.firstCell = first;
    dlg.lastCell = last;
    dlg.glyphListText = list;
    dlg.show();
    Click(&dlg, IDOK);
    std::vector<int> changed;
    for (const Message& m : hub.Of(UM_FONTCHANGED)) changed.push_back(int(m.w));
    return changed;
  };
  // 2 glyphs without a progress window, 3 with one.
  EXPECT_EQ(run(CTransformDialog::kSelected, 0, 1), (std::vector<int>{0, 1}));
  // The progress window shows in the log as UM_MODAL: cells 0 to 1 are two glyphs and bring none,
  // cells 0 to 2 do.
  EXPECT_TRUE(hub.Of(UM_MODAL).empty());
  EXPECT_EQ(run(CTransformDialog::kSelected, 0, 2), (std::vector<int>{0, 1, 2}));
  EXPECT_FALSE(hub.Of(UM_MODAL).empty());
  // An empty list: mode 4 is every glyph, mode 3 none.
  EXPECT_EQ(run(CTransformDialog::kNotInList, -1, -1).size(), 10u);
  EXPECT_TRUE(run(CTransformDialog::kInList, -1, -1).empty());
  // Three names but two glyphs: the repeated g3 is changed once.
  EXPECT_EQ(run(CTransformDialog::kInList, -1, -1, "/g3 /g3 /g5"), (std::vector<int>{3, 5}));
  // Two cells showing one glyph: it changes once.
  f->cellMap->items[4] = 2;
  EXPECT_EQ(run(CTransformDialog::kSelected, 2, 4), (std::vector<int>{2, 3}));
  // Cancel during the run stops after the glyph in hand; what was done stays
  // and is announced.
  const SRECT b9 = Box(f, 9);
  ScopedHooks clockHooks;
  // Each reading of the clock moves it on by 1000, so the progress code sees time pass however
  // fast the run is.
  clockHooks->progress.clock = [] {
    static int64_t t = 0;
    return t += 1000;
  };
  QTimer press;
  // A timer of 0 fires whenever events are handled, so the button is pressed from inside the run.
  // It waits for three finished glyphs, and checks the progress object and its button first
  // because they may not exist yet.
  QObject::connect(&press, &QTimer::timeout, [&] {
    if (hub.Of(UM_FONTCHANGED).size() >= 3 && ProgressObject() && ProgressObject()->cancelButton)
      QTest::mouseClick(ProgressObject()->cancelButton.data(), Qt::LeftButton);
  });
  press.start(0);
  const std::vector<int> done = run(CTransformDialog::kAllGlyphs, -1, -1);
  // Stopped before the checks, so no further press can come from it.
  press.stop();
  clockHooks->progress.clock = nullptr;
  // The exact number depends on when the timer gets its turn: at least the three it waited for,
  // and fewer than all ten.
  EXPECT_GE(done.size(), 3u);
  EXPECT_LT(done.size(), 10u);
  // Glyph 9 is the last in order, so its unchanged box shows that the run ended early.
  EXPECT_EQ(Box(f, 9).xmin, b9.xmin);
  // A cancelled run has to close the progress it opened; a level left above 0 would carry over
  // into later runs.
  EXPECT_EQ(ProgressLevel(), 0);
}

TEST_F(Transform, GlyphNotWrittenLeavesOneOutputLine) {
  // Two boxes apart in master 0 and overlapping in master 1: Bold's results
  // differ in structure, so the glyph is left as it was, and the run says
  // so in one Output line naming it.
  FONT* f = Boxes(2, 2);
  GLYPH* g = f->GetGlyph(0);
  AddBox(g, 400, 0, 700, 200);
  // Moves two nodes of the added box to x 200 in master 1 alone; in master 0 they stay at 400,
  // clear of the first box.
  g->GetNode(4)->Point(0, 1, 2).x = 200;
  g->GetNode(5)->Point(0, 1, 2).x = 200;
  ProgramActions.push_back(CreateAction(kActionBold, nullptr));
  CTransformDialog dlg(nullptr);
  dlg.rangeMode = CTransformDialog::kAllGlyphs;
  dlg.show();
  Click(&dlg, IDOK);
  // One line for two glyphs: g1 is written without a complaint.
  ASSERT_EQ(hub.output.size(), 1u);
  // The quotes are part of the search, so a longer name that merely contains g0 would not pass.
  EXPECT_NE(hub.output[0].find("\"g0\""), std::string::npos) << hub.output[0];
}

// ---- The program dialog ----

TEST_F(Transform, MasterRowAndStartingRange) {
  DejaVu();
  auto one = Shown();
  EXPECT_FALSE(one->GetDlgItem(CTransformDialog::kMaster)->isVisible());
  QLabel* affect = nullptr;
  // The label is found by its text, as the test has no control id for it.
  for (QLabel* l : one->findChildren<QLabel*>())
    if (l->text() == "Transformation program will affect") affect = l;
  ASSERT_TRUE(affect);
  // Measured with the master row hidden, to be compared with the dialog for four masters below.
  const int oneTop = affect->geometry().top(), oneHeight = one->height();
  one.reset();
  // Four masters: "All masters" and their names, the row in place.
  FONT* mm = Boxes(3, 4);
  mm->axis->AddAxis("Width");
  // Checked after the axis is added, because the five entries expected below are "All masters" and
  // one for each of four masters.
  ASSERT_EQ(mm->Masters(), 4);
  auto four = Shown();
  auto* masters = four->Item<QComboBox>(CTransformDialog::kMaster);
  EXPECT_TRUE(masters->isVisible());
  ASSERT_EQ(masters->count(), 5);
  EXPECT_EQ(masters->itemText(0), "All masters");
  QLabel* affect4 = nullptr;
  for (QLabel* l : four->findChildren<QLabel*>())
    if (l->text() == "Transformation program will affect") affect4 = l;
  // The height of one row, taken from the range box to the master box. A dialog without the row
  // closes the gap, so the label below it and the dialog's height both differ by this amount.
  const int rowStep = masters->geometry().top() - four->GetDlgItem(CTransformDialog::kRange)->geometry().top();
  EXPECT_EQ(affect4->geometry().top() - oneTop, rowStep);
  EXPECT_EQ(four->height() - oneHeight, rowStep);
  four.reset();
  // Cells 5 to 9 selected, mode 0: "Selected characters".
  CTransformDialog dlg(nullptr);
  dlg.firstCell = 5;
  dlg.lastCell = 9;
  dlg.currentCell = 5;
  dlg.show();
  // The entries of the range box stand in the order of the mode constants, so the index can be
  // compared with one.
  EXPECT_EQ(dlg.Item<QComboBox>(CTransformDialog::kRange)->currentIndex(), CTransformDialog::kSelected);
  // Both ends count: cells 5 to 9 are five glyphs.
  EXPECT_EQ(dlg.GetDlgItemText(CTransformDialog::kCount), "5 glyphs");
}

TEST_F(Transform, WithoutFontsTheRangeIsTheFontsList) {
  CTransformDialog dlg(nullptr);
  dlg.rangeMode = CTransformDialog::kOpenFonts;
  dlg.show();
  auto* range = dlg.Item<QComboBox>(CTransformDialog::kRange);
  range->setCurrentIndex(0);
  // Setting the index from code does not emit activated, which stands for a choice by the user, so
  // the test emits it. The dialog then moves the box back to the fonts list because no font is
  // open.
  Q_EMIT range->activated(0);
  EXPECT_EQ(range->currentIndex(), CTransformDialog::kFontFiles);
  EXPECT_EQ(dlg.GetDlgItemText(CTransformDialog::kCount), "Transformation will be applied to all fonts in the fonts list");
}

TEST_F(Transform, EditingTheProgram) {
  DejaVu();
  auto dlg = Shown();
  auto enabled = [&](int id) { return dlg->GetDlgItem(id)->isEnabled(); };
  // With nothing selected in the tree and an empty program there is nothing to add, reset or save.
  EXPECT_FALSE(enabled(CTransformDialog::kAdd));
  EXPECT_FALSE(enabled(CTransformDialog::kReset));
  EXPECT_FALSE(enabled(CTransformDialog::kSaveProgram));
  AddAction(dlg.get(), "Scale");
  ASSERT_EQ(ProgramActions.size(), 1u);
  // An added action becomes the current line.
  EXPECT_EQ(dlg->ProgramList()->currentRow(), 0);
  EXPECT_FALSE(ProgramActions[0]->page);  // added, its page not open
  // A click on the line opens its page; PageOf gives null before that.
  ClickLine(dlg->ProgramList(), 0);
  CPageWindow* page = PageOf(ProgramActions[0].get());
  ASSERT_TRUE(page);
  // Enter stores the page and refreshes the line; Escape puts the values
  // back.
  TypeInto(page, 1419, "120");
  QTest::keyClick(LineEditOf(page->GetDlgItem(1419)), Qt::Key_Return);
  EXPECT_DOUBLE_EQ(static_cast<ACTION_SCALE*>(ProgramActions[0].get())->kx, 1.2);
  EXPECT_TRUE(dlg->ProgramList()->item(0)->text().contains("120")) << dlg->ProgramList()->item(0)->text().toStdString();
  // Typed but not stored, so Escape returns to the 120 that Enter stored before.
  TypeInto(page, 1419, "333");
  QTest::keyClick(LineEditOf(page->GetDlgItem(1419)), Qt::Key_Escape);
  EXPECT_EQ(page->GetDlgItemText(1419), "120");
  EXPECT_TRUE(dlg->isVisible());
  // A second Scale comes with the defaults; Enter in the tree adds it
  // without running the program.
  ClickItem(dlg->Tree(), TreeItem(dlg->Tree(), "Scale"));
  // Enter must not reach the dialog's OK button, which would run the program and close the window.
  QTest::keyClick(dlg->Tree(), Qt::Key_Return);
  EXPECT_TRUE(dlg->isVisible());
  AddAction(dlg.get(), "Shift");
  ASSERT_EQ(ProgramActions.size(), 3u);
  // The new Scale has the factor 0.8, although the first was changed to 1.2: an added action does
  // not copy an earlier one.
  EXPECT_DOUBLE_EQ(static_cast<ACTION_SCALE*>(ProgramActions[1].get())->kx, 0.8);
  EXPECT_EQ(dlg->selectedLine, 2);
  EXPECT_TRUE(enabled(CTransformDialog::kMoveUp));
  EXPECT_FALSE(enabled(CTransformDialog::kMoveDown));
  Click(dlg.get(), CTransformDialog::kMoveUp);
  EXPECT_EQ(ProgramActions[1]->type, kActionShift);
  // The list is a second copy of the order, so its text is checked against the action now in that
  // place.
  EXPECT_EQ(dlg->ProgramList()->item(1)->text().toStdString(), ProgramActions[1]->Description());
  EXPECT_TRUE(enabled(CTransformDialog::kMoveDown));
  Click(dlg.get(), CTransformDialog::kMoveDown);
  EXPECT_EQ(ProgramActions[2]->type, kActionShift);
  // Deleting the last line selects the new last line; the only line, none.
  ClickLine(dlg->ProgramList(), 2);
  Click(dlg.get(), CTransformDialog::kDelete);
  EXPECT_EQ(dlg->selectedLine, 1);
  EXPECT_EQ(dlg->GetDlgItemText(CTransformDialog::kCurrentAction), "Scale glyph");
  Click(dlg.get(), CTransformDialog::kDelete);
  Click(dlg.get(), CTransformDialog::kDelete);
  EXPECT_TRUE(ProgramActions.empty());
  EXPECT_EQ(dlg->selectedLine, -1);
  EXPECT_EQ(dlg->GetDlgItemText(CTransformDialog::kCurrentAction), "");
  EXPECT_FALSE(enabled(CTransformDialog::kDelete));
  AddAction(dlg.get(), "Rotate");
  AddAction(dlg.get(), "Slant");
  Click(dlg.get(), CTransformDialog::kReset);
  EXPECT_TRUE(ProgramActions.empty());
  EXPECT_EQ(dlg->ProgramList()->count(), 0);
  // Reopening shows the program built before, untitled.
  AddAction(dlg.get(), "Mirror");
  // The program lives in the global ProgramActions, so cancelling the dialog does not lose it.
  Click(dlg.get(), IDCANCEL);
  dlg.reset();
  auto again = Shown();
  ASSERT_EQ(again->ProgramList()->count(), 1);
  EXPECT_EQ(again->programName, "Untitled Transformation");
  // The actions outlive the dialog, so a new one must make itself their owner; the old pointer
  // would name a destroyed window.
  EXPECT_EQ(ProgramActions[0]->owner, again.get());
}

TEST_F(Transform, ProgramFilesAndRegisteredPrograms) {
  DejaVu();
  namespace fs = std::filesystem;
  const fs::path programs = fs::path(UserDataFolder()) / "programs";
  fs::create_directories(programs);
  // Registered programs are read from this folder when a dialog opens, so the files have to be
  // written first. They are removed at the end so that later dialogs do not list them.
  const fs::path own = programs / "zz-test-widen.prg";
  {
    std::ofstream o(own, std::ios::binary);
    // The number before the colon selects the action: 18 is read back as kActionWidth below. The
    // file is opened as binary so that the line ends are written as they stand.
    o << "%%KORVANE TRANSFORMATION: Widen\r\n18 : 0 900 0\r\n%%END\r\n";
  }
  {
    std::ofstream o(programs / "zz-test-bad.prg", std::ios::binary);
    // The heading differs just in its small letters, and the program is not offered: the match
    // respects case.
    o << "%%korvane TRANSFORMATION: Bad\r\n%%END\r\n";
  }
  const fs::path saved = fs::path(home.path().toStdString()) / "mine.prg";
  {
    auto dlg = Shown();
    auto* registered = dlg->Item<QComboBox>(CTransformDialog::kRegistered);
    QStringList names;
    // Read in the order of the box, so the position of "Widen" in names is also its index there.
    for (int i = 0; i < registered->count(); ++i) names << registered->itemText(i);
    EXPECT_TRUE(names.contains("Widen"));
    EXPECT_FALSE(names.contains("Bad"));
    EXPECT_TRUE(dlg->GetDlgItem(CTransformDialog::kLoadRegistered)->isEnabled());
    registered->setCurrentIndex(int(names.indexOf("Widen")));
    Click(dlg.get(), CTransformDialog::kLoadRegistered);
    ASSERT_EQ(ProgramActions.size(), 1u);
    EXPECT_EQ(ProgramActions[0]->type, kActionWidth);
    EXPECT_EQ(dlg->programName, "Widen");
    // A second action, so that the saved file has to keep both the order and the parameters.
    AddAction(dlg.get(), "Slant");
    // Save: the file, then the name.
    Modals modals(dlg.get());
    FileDialogSeen seen;
    // Saving opens two windows in turn, and the answers are queued in that order. The name box
    // starts with the name of the loaded program.
    modals.Then(ChooseFile(QString::fromStdString(saved.string()), &seen)).Then([](QWidget* w) {
      auto* name = dynamic_cast<CTName*>(w);
      ASSERT_TRUE(name);
      EXPECT_EQ(name->GetDlgItemText(CTName::kName), "Widen");
      name->SetDlgItemText(CTName::kName, "Widen and slant");
      Click(name, IDOK);
    });
    Click(dlg.get(), CTransformDialog::kSaveProgram);
    EXPECT_EQ(seen.suffix, "prg");
    EXPECT_EQ(dlg->programName, "Widen and slant");
    EXPECT_TRUE(modals.unexpected.empty());
  }
  std::ifstream in(saved, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // The 46 characters are the heading of 41, the line end of 2 and "18 " of 3, so the new name and
  // the first action are checked together.
  EXPECT_EQ(text.str().substr(0, 46), "%%KORVANE TRANSFORMATION: Widen and slant\r\n18 ");
  // Open it again after a reset: the same actions with the same text.
  const std::string slant = ProgramActions[1]->FormatParameters();
  ProgramActions.clear();
  {
    auto dlg = Shown();
    Modals modals(dlg.get());
    modals.Then(ChooseFile(QString::fromStdString(saved.string()), nullptr));
    Click(dlg.get(), CTransformDialog::kOpenProgram);
    ASSERT_EQ(ProgramActions.size(), 2u);
    EXPECT_EQ(ProgramActions[1]->FormatParameters(), slant);
    EXPECT_EQ(dlg->ProgramList()->count(), 2);
    // Opening a file selects no line, unlike adding an action.
    EXPECT_EQ(dlg->selectedLine, -1);
    EXPECT_EQ(dlg->programName, "Widen and slant");
  }
  fs::remove(own);
  fs::remove(programs / "zz-test-bad.prg");
}

TEST_F(Transform, Preview) {
  FONT* f = Boxes(4, 2);
  auto dlg = Shown();
  AddAction(dlg.get(), "Shift");
  AddAction(dlg.get(), "Scale");
  Click(dlg.get(), CTransformDialog::kOpenPreview);
  CTransformPreview* p = dlg->Preview();
  ASSERT_TRUE(p && p->isVisible());
  // The button stays disabled while the preview is open and is enabled again when it closes.
  EXPECT_FALSE(dlg->GetDlgItem(CTransformDialog::kOpenPreview)->isEnabled());
  auto* glyphs = p->Item<QComboBox>(CTransformPreview::kGlyphs);
  glyphs->setCurrentIndex(1);
  // setCurrentIndex does not count as a choice by the user, so the signal the preview waits for is
  // emitted by hand.
  Q_EMIT glyphs->activated(1);
  EXPECT_EQ(p->previewGlyph, 1);
  auto captions = [&] {
    QStringList out;
    // The four captions have consecutive ids. The first stage is the untouched glyph and stage k
    // is the result of k actions, so two actions fill three views and leave the fourth empty.
    for (int k = 0; k < 4; ++k) out << p->GetDlgItemText(CTransformPreview::kFirstCaption + k);
    return out;
  };
  EXPECT_EQ(captions(), (QStringList{"Original", "Shift", "Scale", ""}));
  EXPECT_TRUE(p->View(2)->Glyph());
  EXPECT_FALSE(p->View(3)->Glyph());
  EXPECT_EQ(p->ScrollBar()->minimum(), 0);
  // Three stages fit into four views, so there is nothing to scroll.
  EXPECT_EQ(p->ScrollBar()->maximum(), 0);
  // The master box moves the preview to master 1.
  auto* masters = dlg->Item<QComboBox>(CTransformDialog::kMaster);
  // Entry 0 is "All masters", so entry 2 is master 1.
  masters->setCurrentIndex(2);
  Q_EMIT masters->activated(2);
  EXPECT_EQ(p->ActingMaster(), 1);
  masters->setCurrentIndex(0);
  Q_EMIT masters->activated(0);
  // The preview shows one master at a time, so "All masters" leaves it on the one chosen before.
  EXPECT_EQ(p->ActingMaster(), 1);
  // The shift of stage 1 is made on master 1 only.
  static_cast<ACTION_SHIFT*>(ProgramActions[0].get())->dx = 11;
  Click(p, CTransformPreview::kUpdate);
  SRECT moved0, moved1;
  p->stages[1]->GetBounds(0, &moved0, nullptr, 0);
  p->stages[1]->GetBounds(1, &moved1, nullptr, 0);
  // Stage 1 is the glyph after the first action: master 1 has moved by 11, and master 0 stands
  // where the font has it.
  EXPECT_EQ(moved1.xmin, Box(f, 1, 1).xmin + 11);
  EXPECT_EQ(moved0.xmin, Box(f, 1, 0).xmin);
  // Six actions: a page step from 0 shows 3-6; a second one stays.
  for (const char* a : {"Rotate", "Slant", "Mirror", "Shift"}) AddAction(dlg.get(), a);
  ASSERT_EQ(ProgramActions.size(), 6u);
  // Six actions and the original make seven stages; with four in view the last start is 7 - 4 = 3.
  EXPECT_EQ(p->ScrollBar()->maximum(), 3);
  p->ScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(p->firstStage, 3);
  EXPECT_EQ(captions(), (QStringList{"Rotate", "Slant", "Mirror", "Shift"}));
  p->ScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  // The bar is already at its end, so the second step changes nothing.
  EXPECT_EQ(p->firstStage, 3);
  QApplication::processEvents();
  dlg->grab().save(TestPictureDir() + "/transform_dialog.png");
  p->grab().save(TestPictureDir() + "/transform_preview.png");
  // Closes the preview alone; the program dialog stays and gets its button back.
  Click(p, IDCANCEL);
  EXPECT_FALSE(p->isVisible());
  EXPECT_TRUE(dlg->GetDlgItem(CTransformDialog::kOpenPreview)->isEnabled());
}

// ---- Glyph List and Fonts List ----

TEST_F(Transform, GlyphListFiles) {
  DejaVu();
  const QString file = home.path() + "/list.txt";
  {
    std::ofstream o(file.toStdString(), std::ios::binary);
    // The file has Windows line ends and the dialog keeps plain newlines, so "\r\n" has to come
    // out as "\n".
    o << "AB\r\nC";
  }
  CTransformList dlg(nullptr);
  // A text to start with, which shows that opening a file replaces the list and does not add to
  // it.
  dlg.text = "x";
  dlg.show();
  Modals modals(&dlg);
  modals.Then(ChooseFile(file, nullptr));
  Click(&dlg, CTransformList::kOpen);
  EXPECT_EQ(dlg.text, "AB\nC");
  EXPECT_EQ(dlg.Item<QPlainTextEdit>(CTransformList::kText)->toPlainText(), "AB\nC");
  // Written into the box and not into dlg.text, so saving has to take what the box shows.
  dlg.Item<QPlainTextEdit>(CTransformList::kText)->setPlainText("xyz");
  const QString out = home.path() + "/saved.txt";
  modals.Then(ChooseFile(out, nullptr));
  Click(&dlg, CTransformList::kSave);
  std::ifstream in(out.toStdString(), std::ios::binary);
  // Reads the file byte for byte, so an added line end would be noticed as well.
  std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(got, "xyz");
}

TEST_F(Transform, FontsListDestinations) {
  namespace fs = std::filesystem;
  const fs::path base = home.path().toStdString();
  // The folders "gone" and "missing" are left out on purpose: the first stands in the history
  // below, the second is typed as a destination.
  for (const char* d : {"one", "three", "new"}) fs::create_directories(base / d);
  Profile& prof = Profile::Instance();
  prof.WriteString("Directories", "TransformDestination1", (base / "one").string());
  prof.WriteString("Directories", "TransformDestination2", (base / "gone").string());
  prof.WriteString("Directories", "TransformDestination3", (base / "three").string());
  FontsToTransform() = {"/a/x.pfb", "/a/y.pfb", "/a/z.pfb"};
  CTransformFonts dlg(nullptr);
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  auto* history = dlg.Item<QComboBox>(CTransformFonts::kDestination);
  QStringList offered;
  for (int i = 0; i < history->count(); ++i) offered << history->itemText(i);
  // The second entry is not offered, because its folder does not exist.
  EXPECT_EQ(offered, (QStringList{QString::fromStdString((base / "one").string()),
                                  QString::fromStdString((base / "three").string())}));
  auto* ok = dlg.Item<QPushButton>(IDOK);
  history->setEditText(QString::fromStdString((base / "missing").string()));
  EXPECT_FALSE(ok->isEnabled());
  // A trailing slash is accepted, and it is kept when the name goes into the history.
  history->setEditText(QString::fromStdString((base / "new").string()) + "/");
  EXPECT_TRUE(ok->isEnabled());
  // Deleting the last line selects the new last line.
  auto* list = dlg.Item<QListWidget>(CTransformFonts::kFonts);
  ClickLine(list, 2);
  Click(&dlg, CTransformFonts::kDelete);
  EXPECT_EQ(dlg.selectedLine, 1);
  EXPECT_EQ(list->currentRow(), 1);
  Click(&dlg, CTransformFonts::kReset);
  // The folder still exists, so an empty list is enough to disable OK.
  EXPECT_FALSE(ok->isEnabled());  // an empty list
  // Back to two fonts and OK: the new folder first in the history.
  list->addItem("/a/x.pfb");
  // The line was added to the list directly, past the dialog's own commands, so the state of OK is
  // renewed by hand.
  dlg.CheckDestination();
  EXPECT_TRUE(ok->isEnabled());
  Click(&dlg, IDOK);
  EXPECT_EQ(dlg.result(), IDOK);
  // The entries are written anew from the front: the new folder, then those that were offered. The
  // one that no longer exists drops out, and "three" stays third.
  EXPECT_EQ(prof.GetString("Directories", "TransformDestination1"), (base / "new").string() + "/");
  EXPECT_EQ(prof.GetString("Directories", "TransformDestination2"), (base / "one").string());
  EXPECT_EQ(prof.GetString("Directories", "TransformDestination3"), (base / "three").string());
  // OK stores the lines of the list box, so the fonts removed by Reset are gone from the shared
  // list too.
  EXPECT_EQ(FontsToTransform(), (std::vector<std::string>{"/a/x.pfb"}));
}

TEST_F(Transform, FontsListHistoryKeepsTwenty) {
  namespace fs = std::filesystem;
  const fs::path base = home.path().toStdString();
  Profile& prof = Profile::Instance();
  // Fills places 1 to 19 with d101 to d119. The new folder pushes each down by one, so d119 ends
  // at 20 and nothing is written to 21.
  for (int i = 1; i <= 19; ++i) {
    const fs::path d = base / ("d" + std::to_string(100 + i));
    fs::create_directories(d);
    prof.WriteString("Directories", "TransformDestination" + std::to_string(i), d.string());
  }
  fs::create_directories(base / "a-new");
  FontsToTransform() = {"/a/x.pfb"};
  CTransformFonts dlg(nullptr);
  dlg.show();
  dlg.Item<QComboBox>(CTransformFonts::kDestination)->setEditText(QString::fromStdString((base / "a-new").string()));
  Click(&dlg, IDOK);
  EXPECT_EQ(prof.GetString("Directories", "TransformDestination1"), (base / "a-new").string());
  EXPECT_EQ(prof.GetString("Directories", "TransformDestination20"), (base / "d119").string());
  EXPECT_FALSE(prof.Contains("Directories", "TransformDestination21"));
}

}  // namespace

namespace {

// ---- Font files ----

// Read back with fontTools: the family name, the units per em and the
// bounds of "H"; the AFM box of "H" in the source's own metrics file.
struct READBACK {
  // A space in the name arrives here as an underscore, so the name can be read as one word.
  std::string family;
  // Stays 0 when the script printed nothing usable; the test asserts on it before it compares the
  // boxes.
  int upm = 0;
  // Left, bottom, right and top, in the same order as the box of the metrics file.
  int box[4] = {};
  int afm[4] = {};
};
// Has Python print one line with the family, the units per em, the four bounds and the four AFM
// values, and reads them in that order. For a Type 1 font the script takes 1000 units per em.
READBACK ReadBack(const std::string& font, const std::string& afm) {
  static const char* kScript = R"(
import sys
from fontTools.pens.boundsPen import BoundsPen
out, afm = sys.argv[1], sys.argv[2]
if out.endswith('.ttf'):
    from fontTools.ttLib import TTFont
    f = TTFont(out)
    gs = f.getGlyphSet()
    fam = f['name'].getDebugName(1)
    upm = f['head'].unitsPerEm
else:
    from fontTools.t1Lib import T1Font
    t = T1Font(out)
    t.parse()
    gs = t.getGlyphSet()
    fam = t.font['FontInfo']['FamilyName']
    upm = 1000
p = BoundsPen(gs)
gs['H'].draw(p)
a = None
for line in open(afm, encoding='latin-1'):
    if ' N H ;' in line:
        a = line.split(' B ')[1].split(';')[0].split()
print(fam.replace(' ', '_'), upm, *[round(x) for x in p.bounds], *a)
)";
  // After -c the first argument that follows is sys.argv[1], so the order here must match the one
  // the script unpacks.
  const testproc::RESULT r = testproc::Python({"-c", kScript, font, afm});
  READBACK b;
  std::istringstream in(r.out);
  in >> b.family >> b.upm >> b.box[0] >> b.box[1] >> b.box[2] >> b.box[3] >> b.afm[0] >> b.afm[1] >> b.afm[2] >>
      b.afm[3];
  return b;
}

TEST_F(Transform, FontFilesWrittenScaledAndRenamed) {
  namespace fs = std::filesystem;
  const std::vector<std::string> names = {"NimbusSans-Regular", "NimbusRoman-Bold"};
  std::vector<std::string> files;
  for (const std::string& n : names) files.push_back(sysfiles::Urw(n, sysfiles::URW::kPfb));
  ProgramActions.push_back(CreateAction(kActionScale, nullptr));
  auto* scale = static_cast<ACTION_SCALE*>(ProgramActions[0].get());
  scale->kx = scale->ky = 1.5;
  // Format 2 gives .ttf files and format 0 .pfb files, as the expected names below show.
  for (int format : {2, 0}) {
    SCOPED_TRACE(format);
    // Each format has its own folder, so the second pass does not meet the files of the first.
    const fs::path out = fs::path(home.path().toStdString()) / ("out" + std::to_string(format));
    fs::create_directories(out);
    FontsToTransform() = files;
    TRANSFORM_OPTIONS& o = TransformOptions();
    // The options are shared by reference, so they go back to their defaults before the test sets
    // its own.
    o = TRANSFORM_OPTIONS();
    o.destination = out.string() + "/";
    o.appendFileSuffix = o.appendFontSuffix = 1;
    o.fileSuffix = "-x";
    o.fontSuffix = "X";
    o.format = format;
    CTransformDialog dlg(nullptr);
    dlg.rangeMode = CTransformDialog::kFontFiles;
    dlg.show();
    Modals modals(&dlg);
    // Answers the question asked before two fonts are changed; without a yes the run would not
    // write them.
    modals.Then(Answer(true));
    Click(&dlg, IDOK);
    ASSERT_EQ(modals.seen.size(), 1u);
    EXPECT_NE(modals.seen[0].find("to the 2 fonts"), std::string::npos) << modals.seen[0];
    // An empty Output panel means that no font was refused. The text after << is evaluated on
    // failure, when there is a first line to read.
    EXPECT_TRUE(hub.output.empty()) << hub.output[0];
    for (const std::string& n : names) {
      // The file suffix stands between the name and the extension, as in NimbusSans-Regular-x.ttf.
      const fs::path written = out / (n + "-x" + (format == 2 ? ".ttf" : ".pfb"));
      ASSERT_TRUE(fs::exists(written)) << written;
      const READBACK b = ReadBack(written.string(), sysfiles::Urw(n, sysfiles::URW::kAfm));
      EXPECT_EQ(b.family.substr(b.family.size() - 1), "X") << b.family;
      ASSERT_GT(b.upm, 0);
      // AFM values are thousandths of the em, so they are scaled by 1.5 and then brought to the
      // units of the font. A value of 700 becomes 1050 at 1000 units per em and 2150.4 at 2048.
      // The tolerance of 3 leaves room for rounding.
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(b.box[k], b.afm[k] * 1.5 * b.upm / 1000.0, 3) << n << " " << k;
      if (format == 2) {
        // Error output is merged in, so a failure prints what the checker said about the font.
        const testproc::RESULT ots = testproc::Run({sysfiles::kOtsSanitize, written.string()}, testproc::STDERR::kMerged);
        EXPECT_EQ(ots.status, 0) << ots.out;
      }
    }
  }
}

TEST_F(Transform, FontFilesReportsAndCollisions) {
  namespace fs = std::filesystem;
  const fs::path base = home.path().toStdString();
  for (const char* d : {"a", "b", "out"}) fs::create_directories(base / d);
  const std::string src = sysfiles::Urw("NimbusSans-Regular", sysfiles::URW::kPfb);
  // The same file name in two folders gives the same output name in one destination, which makes
  // the collision.
  fs::copy_file(src, base / "a/NimbusSans-Regular.pfb");
  fs::copy_file(src, base / "b/NimbusSans-Regular.pfb");
  // The folder of the first file was not created, so reading it fails; the run reports it and goes
  // on with the rest.
  const std::vector<std::string> files = {(base / "none/missing.pfb").string(), (base / "a/NimbusSans-Regular.pfb").string(),
                                          (base / "b/NimbusSans-Regular.pfb").string()};
  TRANSFORM_OPTIONS o;
  o.destination = (base / "out").string();
  // The second output repeats the first: asked once, skipped by default.
  Modals modals;
  modals.Then(Answer(false));
  // The result counts the fonts written: of three, one cannot be read and one is refused at the
  // question. The program is empty here, as the test is about the files.
  EXPECT_EQ(RunProgramOnFiles(nullptr, files, o), 1);
  ASSERT_EQ(modals.seen.size(), 1u);
  ASSERT_EQ(hub.output.size(), 2u);
  // rfind with position 0 can match at the start alone, so this asks whether the line begins with
  // the text; the reason after it is left open.
  EXPECT_EQ(hub.output[0].rfind("Not read: " + files[0] + ": ", 0), 0u) << hub.output[0];
  EXPECT_EQ(hub.output[1].rfind("Not written: " + (base / "out/NimbusSans-Regular.pfb").string(), 0), 0u)
      << hub.output[1];
  EXPECT_TRUE(fs::exists(base / "out/NimbusSans-Regular.pfb"));
  // An output on its own source: skipped unless the user says so.
  const auto before = fs::last_write_time(base / "a/NimbusSans-Regular.pfb");
  o.destination = (base / "a").string();
  hub.output.clear();
  modals.Then(Answer(false));
  EXPECT_EQ(RunProgramOnFiles(nullptr, {files[1]}, o), 0);
  EXPECT_EQ(fs::last_write_time(base / "a/NimbusSans-Regular.pfb"), before);
  // The skipped font leaves one line in the Output panel, like the collision above.
  EXPECT_EQ(hub.output.size(), 1u);
  modals.Then(Answer(true));
  // With a yes the source itself is overwritten, and it counts as written.
  EXPECT_EQ(RunProgramOnFiles(nullptr, {files[1]}, o), 1);
  EXPECT_TRUE(modals.unexpected.empty());
}

}  // namespace
