// The transformation dialogs as a user reaches them in the real main window
// on DejaVu Sans: Transform Range on a font window's selection with a
// Scale of 150 % added through the tree scales exactly the selected glyphs;
// Tools > Transform... in a glyph window opens the one-action dialog on its
// glyph and master; Transform Again repeats the last action and names it;
// Auto Space opens the dialog on its action.
#include <QComboBox>
#include <QMenu>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include <sstream>

#include "actions/action.h"
#include "actions/actions.h"
#include "actions/program.h"
#include "app/fmaincmds.h"
#include "app/transformpanel.h"
#include "dialogs/transform/oneaction.h"
#include "dialogs/transform/transformdlg.h"
#include "dialogs/transform/transformlists.h"
#include "fontwindow/fontchart.h"
#include "model/glyph.h"
#include "platform/commandids.h"
#include "support/mainwindow_fixture.h"
#include "support/process.h"
#include "support/scoped_hooks.h"
#include "support/system_files.h"
#include "ui/desktop/dataexchange.h"

namespace {

using win32::IDCANCEL;
using win32::IDOK;

// FindGlyph's verdict is dropped, so an unknown name shows only as the -1 set here, provided the
// lookup leaves it alone. Callers hand the result straight to GetGlyph, so pass names the font
// has.
int32 GlyphOf(const FONT* f, const char* name) {
  int32 g = -1;
  f->FindGlyph(name, &g, false);
  return g;
}

// The box is read from the model on each call and returned by value, so one taken before a command
// stays valid as the baseline after the outline changes.
SRECT Box(FONT* f, const char* name) {
  SRECT r;
  f->GetGlyph(GlyphOf(f, name))->GetBounds(0, &r, nullptr, 0);
  return r;
}

// The item is scrolled into view first, because visualItemRect is in viewport coordinates and a
// click on a row outside the viewport would miss it. The assertion leaves only this helper; the
// calling test carries on with the failure recorded.
void ClickItem(QTreeWidget* tree, QTreeWidgetItem* item) {
  ASSERT_TRUE(item);
  tree->scrollToItem(item);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

// Only the second level is searched, so a group heading that starts with the same text is never
// returned. The first match in tree order wins, and nullptr is left for ClickItem to report.
QTreeWidgetItem* Find(QTreeWidget* tree, const QString& start) {
  for (int r = 0; r < tree->topLevelItemCount(); ++r)
    for (int c = 0; c < tree->topLevelItem(r)->childCount(); ++c)
      if (tree->topLevelItem(r)->child(c)->text(0).startsWith(start)) return tree->topLevelItem(r)->child(c);
  return nullptr;
}

void Press(QWidget* dialog, int id) {
  auto* b = FindControlAs<QAbstractButton>(dialog, id);
  ASSERT_TRUE(b) << id;
  QTest::mouseClick(b, Qt::LeftButton);
}

// The glyph boxes fontTools reads from the font file: name -> xMin yMin
// xMax yMax.
std::map<std::string, std::vector<int>> FontToolsBoxes(const std::vector<std::string>& names) {
  // With -c, Python puts "-c" in sys.argv[0], so the font path is argv[1] and the glyph names
  // start at argv[2]. Each glyph prints one line of five fields, which the stream loop below reads
  // back.
  std::string script =
      "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\n"
      "for n in sys.argv[2:]:\n    g = f['glyf'][n]\n    print(n, g.xMin, g.yMin, g.xMax, g.yMax)\n";
  std::vector<std::string> args{"-c", script, sysfiles::kDejaVuSans};
  args.insert(args.end(), names.begin(), names.end());
  const testproc::RESULT r = testproc::Python(args);
  std::map<std::string, std::vector<int>> out;
  // Reading stops at the first record that is not a name and four integers. If Python or fontTools
  // fails, the map stays short, and the caller's at() throws instead of comparing against made-up
  // zeros.
  std::istringstream in(r.out);
  std::string n;
  int a, b, c, d;
  while (in >> n >> a >> b >> c >> d) out[n] = {a, b, c, d};
  return out;
}

class TransformMain : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    RegisterTransformDialog();
    // ProgramActions is a global list that the dialog's Add button fills, so it is emptied on both
    // sides of each test. Otherwise the size check of 1 after Add would depend on which tests ran
    // earlier.
    ProgramActions.clear();
  }
  void TearDown() override {
    ProgramActions.clear();
    MainWindowFixture::TearDown();
  }
  QString AgainText() {
    // The action's text and enabled state are brought up to date by UpdateAll, so both helpers
    // call it before reading; without it they could report the state from before the last command.
    CommandRegistry::Instance().UpdateAll();
    return CommandRegistry::Instance().Action(ID_TOOLS_TRANSFORM_AGAIN)->text();
  }
  bool AgainEnabled() {
    CommandRegistry::Instance().UpdateAll();
    return CommandRegistry::Instance().Action(ID_TOOLS_TRANSFORM_AGAIN)->isEnabled();
  }
  ScopedHooks hooks;
};

TEST_F(TransformMain, TransformRangeScalesTheSelection) {
  FCHART* w = Open(sysfiles::kDejaVuSans);
  ASSERT_TRUE(w);
  FONT* font = g_fontList.CurrentFont();
  const std::vector<std::string> names = {"A", "B", "C", "D", "E"};
  // Our reading agrees with fontTools' before the run.
  const auto oracle = FontToolsBoxes(names);
  std::map<std::string, SRECT> before;
  std::map<std::string, int> widths;
  for (const std::string& n : names) {
    before[n] = Box(font, n.c_str());
    widths[n] = font->GetGlyph(GlyphOf(font, n.c_str()))->metrics[0].x;
    // Exact equality here matters for the later checks: once the starting boxes are confirmed, a
    // wrong box after the run can be put down to the scaling and not to the font reader.
    ASSERT_EQ(oracle.at(n), (std::vector<int>{before[n].xmin, before[n].ymin, before[n].xmax, before[n].ymax})) << n;
  }
  // B, C and D selected in the chart.
  w->chart->ClearSelection();
  // The chart selects by cell, not by glyph index, so each name goes through two lookups: name to
  // glyph, then glyph to cell.
  for (const char* n : {"B", "C", "D"}) w->SelectCell(font->FindCellOfGlyph(GlyphOf(font, n)), false);
  QApplication::processEvents();
  bool ran = false;
  // The handler has to be set before the Dispatch below, since a modal dialog keeps that call from
  // returning until something closes it. The ran flag proves that the dialog came up and was of
  // the expected class.
  WhenModal([&](QWidget* modal) {
    auto* dlg = dynamic_cast<CTransformDialog*>(modal);
    ASSERT_TRUE(dlg);
    ran = true;
    EXPECT_EQ(dlg->Item<QComboBox>(CTransformDialog::kRange)->currentIndex(), CTransformDialog::kSelected);
    EXPECT_EQ(dlg->GetDlgItemText(CTransformDialog::kCount), "3 glyphs");
    ClickItem(dlg->Tree(), Find(dlg->Tree(), "Scale"));
    Press(dlg, CTransformDialog::kAdd);
    ASSERT_EQ(ProgramActions.size(), 1u);
    QListWidget* list = dlg->ProgramList();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    auto* page = dynamic_cast<CParamPage*>(ProgramActions[0]->page.get());
    ASSERT_TRUE(page && page->Window());
    CPageWindow* p = page->Window();
    Press(p, 1421);  // Proportional scale
    // Only the horizontal field is typed. The heights are still expected to grow by half as well,
    // because the proportional button was pressed first.
    QLineEdit* h = LineEditOf(p->GetDlgItem(1419));
    h->setFocus();
    h->selectAll();
    QTest::keyClicks(h, "150");
    // Return commits the typed value, which the program list must show at once. The dialog has to
    // stay open here, as the preview and OK are still pressed after it.
    QTest::keyClick(h, Qt::Key_Return);
    EXPECT_TRUE(list->item(0)->text().contains("150")) << list->item(0)->text().toStdString();
    Press(dlg, CTransformDialog::kOpenPreview);
    QApplication::processEvents();
    Grab(dlg, "transform_main_dialog");
    Grab(dlg->Preview(), "transform_main_preview");
    Press(dlg, IDOK);
  });
  CommandRegistry::Instance().Dispatch(ID_TOOLS_TRANSFORM_RANGE);
  QApplication::processEvents();
  ASSERT_TRUE(ran);
  // Rounds to nearest with halves going down: 3 gives 4.5 and then ceil(4.0) = 4, while -3 gives
  // -4.5 and then ceil(-5.0) = -5. The checks allow one unit either way.
  auto scaled = [](int v) { return int(std::ceil(v * 1.5 - 0.5)); };
  for (const std::string& n : names) {
    SCOPED_TRACE(n);
    const SRECT now = Box(font, n.c_str());
    const bool selected = n == "B" || n == "C" || n == "D";
    const SRECT& b = before[n];
    if (selected) {
      EXPECT_NEAR(now.xmin, scaled(b.xmin), 1);
      EXPECT_NEAR(now.ymin, scaled(b.ymin), 1);
      EXPECT_NEAR(now.xmax, scaled(b.xmax), 1);
      EXPECT_NEAR(now.ymax, scaled(b.ymax), 1);
      EXPECT_NEAR(font->GetGlyph(GlyphOf(font, n.c_str()))->metrics[0].x, scaled(widths[n]), 1);
    } else {
      EXPECT_EQ(now.xmin, b.xmin);
      EXPECT_EQ(now.xmax, b.xmax);
      EXPECT_EQ(now.ymax, b.ymax);
    }
  }
  EXPECT_TRUE(font->modified);
}

TEST_F(TransformMain, OneActionFromTheGlyphWindowAndTransformAgain) {
  ASSERT_TRUE(Open(sysfiles::kDejaVuSans));
  FONT* font = g_fontList.CurrentFont();
  EXPECT_FALSE(AgainEnabled());
  EXPECT_EQ(AgainText(), "Repeat Transformation");
  QWidget* glyphWindow = frame->OpenGlyphWindow(GlyphOf(font, "H"), g_fontList.current);
  ASSERT_TRUE(glyphWindow);
  QApplication::processEvents();
  ASSERT_EQ(frame->ActiveDocument(), glyphWindow);
  // This dialog works on the shared action objects in g_actionList, not on entries of
  // ProgramActions, so the parameter page is reached through this pointer once the tree item is
  // clicked.
  auto* scale = static_cast<ACTION_SCALE*>(g_actionList[kActionScale].get());
  const SRECT before = Box(font, "H");
  bool ran = false;
  WhenModal([&](QWidget* modal) {
    auto* dlg = dynamic_cast<COneAction*>(modal);
    ASSERT_TRUE(dlg);
    ran = true;
    EXPECT_EQ(dlg->target.currentGlyph, GlyphOf(font, "H"));
    EXPECT_EQ(dlg->target.masterPlusOne, 1);  // the window's master 0
    // No action is chosen yet, so OK must be disabled; clicking Scale in the tree is what makes
    // the later press of OK possible.
    EXPECT_FALSE(dlg->Item<QPushButton>(IDOK)->isEnabled());
    ClickItem(dlg->Tree(), dlg->TreeItemOf(kActionScale));
    auto* page = dynamic_cast<CParamPage*>(scale->page.get());
    ASSERT_TRUE(page && page->Window());
    QLineEdit* h = LineEditOf(page->Window()->GetDlgItem(1419));
    h->setFocus();
    h->selectAll();
    QTest::keyClicks(h, "200");
    QLineEdit* v = LineEditOf(page->Window()->GetDlgItem(1420));
    v->setFocus();
    v->selectAll();
    QTest::keyClicks(v, "100");
    Grab(dlg, "transform_main_oneaction");
    Press(dlg, IDOK);
  });
  CommandRegistry::Instance().Dispatch(ID_TOOLS_TRANSFORM);
  QApplication::processEvents();
  ASSERT_TRUE(ran);
  SRECT after = Box(font, "H");
  // Doubling xmax exactly holds only for a scale about x = 0. The repeat below doubles it again,
  // so an xmax of 700 would go to 1400 and then 2800, with ymax unchanged.
  EXPECT_EQ(after.xmax, 2 * before.xmax);
  EXPECT_EQ(after.ymax, before.ymax);
  EXPECT_EQ(g_lastAppliedAction, kActionScale);
  // Transform Again names the action and repeats it with its parameters.
  EXPECT_TRUE(AgainEnabled());
  EXPECT_EQ(AgainText(), "Repeat Scale");
  CommandRegistry::Instance().Dispatch(ID_TOOLS_TRANSFORM_AGAIN);
  EXPECT_EQ(Box(font, "H").xmax, 4 * before.xmax);
  // The Transformation panel's dialog and repeat buttons follow the tick.
  CMainCommands* cmds = frame->MainCommands();
  if (!cmds->TransformationFrame()->isVisible()) CommandRegistry::Instance().Dispatch(ID_WINDOW_TRANSFORMATION);
  Transformation* panel = TransformationPanel(cmds->TransformationFrame());
  ASSERT_TRUE(panel);
  // The tick handler is called directly, so the panel's buttons are refreshed without waiting for
  // the timer.
  cmds->OnTimer37();
  EXPECT_TRUE(panel->oneAction->isEnabled());
  EXPECT_TRUE(panel->again->isEnabled());
  // A Cancel: nothing to repeat.
  WhenModal([](QWidget* modal) { Press(modal, IDCANCEL); });
  QTest::mouseClick(panel->oneAction, Qt::LeftButton);
  QApplication::processEvents();
  // Cancelling clears the repeat even though Scale was applied earlier in this test. The command
  // shows it after UpdateAll, the panel's own button only after another tick.
  EXPECT_FALSE(AgainEnabled());
  EXPECT_EQ(AgainText(), "Repeat Transformation");
  cmds->OnTimer37();
  EXPECT_FALSE(panel->again->isEnabled());
  // Auto Space, Set Metrics and Set Width open the dialog on their actions.
  for (auto [id, action] : {std::pair{ID_METRICS_AUTOSPACE, 21}, {ID_METRICS_SET_METRICS, 19}, {ID_METRICS_SET_WIDTH, 18}}) {
    // -1 marks a dialog that never opened. The action is read inside the handler, while the dialog
    // is still up.
    int shown = -1;
    WhenModal([&shown](QWidget* modal) {
      shown = g_selectedAction;
      auto* dlg = dynamic_cast<COneAction*>(modal);
      if (dlg) EXPECT_EQ(dlg->Tree()->currentItem(), dlg->TreeItemOf(g_selectedAction));
      Press(modal, IDCANCEL);
    });
    CommandRegistry::Instance().Dispatch(id);
    QApplication::processEvents();
    EXPECT_EQ(shown, action) << id;
  }
}

// Tools > Transform... from the main menu by keys over a glyph window, and
// Return typed in a field of the action's page: the value is taken and the
// dialog's OK runs.
TEST_F(TransformMain, ReturnInAFieldOfToolsTransformApplies) {
  ASSERT_TRUE(Open(sysfiles::kDejaVuSans));
  FONT* font = g_fontList.CurrentFont();
  QWidget* glyphWindow = frame->OpenGlyphWindow(GlyphOf(font, "H"), g_fontList.current);
  ASSERT_TRUE(glyphWindow);
  QApplication::processEvents();
  auto* scale = static_cast<ACTION_SCALE*>(g_actionList[kActionScale].get());
  const SRECT before = Box(font, "H");
  bool ran = false, closed = false;
  WhenModal([&](QWidget* modal) {
    auto* dlg = dynamic_cast<COneAction*>(modal);
    ASSERT_TRUE(dlg) << modal->metaObject()->className();
    ran = true;
    ClickItem(dlg->Tree(), dlg->TreeItemOf(kActionScale));
    auto* page = dynamic_cast<CParamPage*>(scale->page.get());
    ASSERT_TRUE(page && page->Window());
    QLineEdit* v = LineEditOf(page->Window()->GetDlgItem(1420));
    v->setFocus();
    v->selectAll();
    QTest::keyClicks(v, "100");
    // The horizontal field is filled last, so Return arrives while 300 is still being edited
    // there; the test then shows that the pending value is taken before OK runs.
    QLineEdit* h = LineEditOf(page->Window()->GetDlgItem(1419));
    h->setFocus();
    h->selectAll();
    QTest::keyClicks(h, "300");
    Grab(dlg, "transform_main_return");
    QTest::keyClick(h, Qt::Key_Return);
    // Gives the dialog up to about one second (100 waits of 10 ms) to close after Return.
    for (int i = 0; i < 100 && dlg->isVisible(); i++) QTest::qWait(10);
    closed = !dlg->isVisible();
    // If Return did not close the dialog, Cancel ends the modal loop, so the test fails on the
    // closed check instead of hanging.
    if (!closed) Press(dlg, IDCANCEL);
  });
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
  // The key goes to the native window, not to a widget, so that it takes the route of a real key
  // press. Alt+O matches the mnemonic in "T&ools", and the window must be active first.
  QTest::keyClick(frame->windowHandle(), Qt::Key_O, Qt::AltModifier);
  QMenu* tools = WaitPopup();
  ASSERT_TRUE(tools);
  ASSERT_EQ(tools->title(), QStringLiteral("T&ools"));
  QAction* item = nullptr;
  for (QAction* a : tools->actions())
    if (a->data().toInt() == ID_TOOLS_TRANSFORM) item = a;
  ASSERT_TRUE(item) << "no Transform... in the Tools menu";
  EXPECT_EQ(item->text(), QStringLiteral("&Transform..."));
  EXPECT_TRUE(item->isEnabled());
  // T is the mnemonic of "&Transform...". The handler set above drives the dialog this opens, so
  // ran and closed can be checked straight afterwards.
  QTest::keyClick(tools, Qt::Key_T);
  QApplication::processEvents();
  ASSERT_TRUE(ran);
  EXPECT_TRUE(closed) << "Return left the dialog open";
  EXPECT_EQ(Box(font, "H").xmax, 3 * before.xmax);
  EXPECT_EQ(Box(font, "H").ymax, before.ymax);
  EXPECT_EQ(g_lastAppliedAction, kActionScale);
}

}  // namespace
