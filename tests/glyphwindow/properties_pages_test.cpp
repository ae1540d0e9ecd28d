// The glyph, metrics, selection, baseline, anchors and component pages of
// the Properties panel over a glyph window, and the panel tried as a user
// would on a glyph of URW's Nimbus Sans (Type 1). Pictures go to the build
// folder (test-pictures/properties_*.png).
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTreeWidget>

#include "fontwindow/cellchart.h"
#include "fontwindow/fontchart.h"
#include "glyphwindow/propids.h"
#include "model/nametable.h"
#include "model/strings.h"
#include "platform/profile.h"
#include "tests/glyphwindow/properties_fixture.h"
#include "tests/support/scoped_hooks.h"
#include "tests/support/system_files.h"
#include "glyphwindow/tools/tool.h"

namespace {

using PropertyPages = PropertiesFixture;

void Click(CParentProperty* page, int id) {
  auto* b = qobject_cast<QAbstractButton*>(page ? page->Item(id) : nullptr);
  ASSERT_TRUE(b) << id;
  QTest::mouseClick(b, Qt::LeftButton);
  QApplication::processEvents();
}

TEST(UnicodeText, PiecesRepeatsAndRubbish) {
  struct Case {
    const char* text;
    std::vector<int32> values;
  };
  const Case cases[] = {
      {"41,41;0042", {0x41, 0x42}},
      {"  e000 zz 0x20AC", {0xE000, 0x20AC}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseUnicodeText(QString::fromLatin1(c.text)), c.values) << c.text;
  QString many;
  for (int i = 0; i < 70; i++) many += QString::asprintf("%X ", 0x100 + i);
  EXPECT_EQ(ParseUnicodeText(many).size(), 64u);
}

TEST_F(PropertyPages, GlyphPageStatisticsApplyRuleRenameNoteAndClass) {
  Props(14, 0);
  CParentProperty* page = Page(PAGE_GLYPH);
  ASSERT_TRUE(page && page->HasWindow());
  EXPECT_EQ(Label(PAGE_GLYPH, IDC_GLYPH_TITLE), "Sans");
  EXPECT_EQ(Edit(PAGE_GLYPH, IDC_GLYPH_NAME)->text(), "A");
  EXPECT_EQ(Edit(PAGE_GLYPH, IDC_GLYPH_UNICODE)->text(), "0041");
  // The statistics of the square with a component inside it, on the
  // measurement line at 300.
  const std::pair<int, const char*> stats[] = {
      {IDC_STAT_NODES, "4"},  {IDC_STAT_CONTOURS, "1"},  {IDC_STAT_COMPONENTS, "1"},          {IDC_STAT_LSB, "50"},          {IDC_STAT_RSB, "50"},
      {IDC_STAT_WIDTH, "600"}, {IDC_STAT_MIN, " (50, 0)"}, {IDC_STAT_MAX, " (550, 700)"}, {IDC_STAT_LINE_LEFT, "50"}, {IDC_STAT_LINE_RIGHT, "50"},
      {IDC_STAT_LINE_WIDTH, "500"},
  };
  for (auto [id, text] : stats) EXPECT_EQ(Label(PAGE_GLYPH, id), text) << id;
  Grab(Panel(), "properties_glyph");

  // "&Apply" only when neither the name nor a value is another glyph's.
  auto* apply = page->Item(IDC_APPLY);
  auto* replace = qobject_cast<QCheckBox*>(page->Item(IDC_GLYPH_REPLACE));
  Type(Edit(PAGE_GLYPH, IDC_GLYPH_NAME), "B");
  EXPECT_FALSE(apply->isEnabled());
  QTest::mouseClick(replace, Qt::LeftButton);
  EXPECT_TRUE(apply->isEnabled());
  QTest::mouseClick(replace, Qt::LeftButton);
  Type(Edit(PAGE_GLYPH, IDC_GLYPH_NAME), "Aa");
  EXPECT_TRUE(apply->isEnabled());
  Type(Edit(PAGE_GLYPH, IDC_GLYPH_UNICODE), "41 42");
  EXPECT_FALSE(apply->isEnabled());
  // Derived from the name table.
  Type(Edit(PAGE_GLYPH, IDC_GLYPH_NAME), "Euro");
  Click(page, IDC_GLYPH_DERIVE_UNICODE);
  EXPECT_EQ(Edit(PAGE_GLYPH, IDC_GLYPH_UNICODE)->text(), "20AC");
  Type(Edit(PAGE_GLYPH, IDC_GLYPH_NAME), "Aa");
  Type(Edit(PAGE_GLYPH, IDC_GLYPH_UNICODE), "41,41;E000");
  ASSERT_TRUE(apply->isEnabled());
  const int steps = UndoSteps();
  Click(page, IDC_APPLY);
  GLYPH* g = Font()->GetGlyph(0);
  EXPECT_STREQ(g->GetName(), "Aa");
  ASSERT_EQ(g->GetUnicodeCount(), 2);
  EXPECT_EQ(g->GetUnicode(0), 0x41);
  EXPECT_EQ(g->GetUnicode(1), 0xE000);
  EXPECT_EQ(UndoSteps(), steps + 1);

  // Note and class go in when the page is left, as an undo step.
  Props(0, ViewParam());
  auto* note = qobject_cast<QPlainTextEdit*>(page->Item(IDC_GLYPH_NOTE));
  ASSERT_TRUE(note);
  note->setPlainText("check the overshoot");
  auto* classes = qobject_cast<QComboBox*>(page->Item(IDC_GLYPH_CLASS));
  classes->setFocus();
  QTest::keyClick(classes, Qt::Key_Down);
  QTest::keyClick(classes, Qt::Key_Down);  // Ligature
  EXPECT_EQ(classes->currentIndex(), ANCHORDATA::kClassLigature);
  EXPECT_EQ(Edit(PAGE_GLYPH, IDC_GLYPH_COMPONENTS)->text(), "2");
  SetText(PAGE_GLYPH, IDC_GLYPH_COMPONENTS, "3");
  Grab(Panel(), "properties_glyph_note");
  Props(1, 0);
  EXPECT_STREQ(g->note.get(), "check the overshoot");
  ASSERT_TRUE(g->anchors);
  EXPECT_EQ(g->anchors->type, ANCHORDATA::kClassLigature);
  EXPECT_EQ(g->anchors->CaretCount(), 2);
  EXPECT_EQ(UndoSteps(), steps + 2);
  win_->Undo();
  QApplication::processEvents();
  EXPECT_EQ(Font()->GetGlyph(0)->note, nullptr);
}

TEST_F(PropertyPages, GlyphPageCollapsesAndRunsTheClassesDialog) {
  Props(14, 0);
  CParentProperty* page = Page(PAGE_GLYPH);
  const int height = page->Window()->height();
  const int applyY = page->Item(IDC_APPLY)->y();
  Click(page, IDC_GLYPH_EXPAND);
  EXPECT_EQ(CGlyphProp::expanded, 0);
  EXPECT_FALSE(page->Item(IDC_GLYPH_NOTE)->isVisible());
  EXPECT_FALSE(page->Item(IDC_GLYPH_CLASS)->isVisible());
  EXPECT_LT(page->Window()->height(), height);
  EXPECT_LT(page->Item(IDC_APPLY)->y(), applyY);
  EXPECT_EQ(Panel()->height(), page->Window()->height());
  // The statistics stay in view, right under the Unicode field.
  EXPECT_GT(page->Item(IDC_STAT_NODES)->y(), page->Item(IDC_GLYPH_UNICODE)->y());
  EXPECT_LT(page->Item(IDC_STAT_NODES)->y(), page->Item(IDC_GLYPH_REPLACE)->y() + page->Item(IDC_GLYPH_REPLACE)->height());
  Grab(Panel(), "properties_glyph_collapsed");
  // The state outlives the page's window.
  Props(4, 0);
  EXPECT_EQ(Profile::Instance().GetInt("Options", "GlyphPropExpanded", 1), 0);
  Props(14, 0);
  page = Page(PAGE_GLYPH);
  EXPECT_FALSE(page->Item(IDC_GLYPH_NOTE)->isVisible());
  Click(page, IDC_GLYPH_EXPAND);
  EXPECT_TRUE(page->Item(IDC_GLYPH_NOTE)->isVisible());
  EXPECT_EQ(page->Window()->height(), height);
  EXPECT_EQ(page->Item(IDC_APPLY)->y(), applyY);

  // "Classes..." needs the dialog and a font with classes.
  EXPECT_FALSE(page->Item(IDC_GLYPH_CLASSES)->isEnabled());
  FONT* ran = nullptr;
  int ranGlyph = -1;
  ScopedHooks hooks;
  hooks->glyph.classesDialog = [&](QWidget*, FONT* f, int g) {
    ran = f;
    ranGlyph = g;
    return 1;
  };
  Props(14, 0);
  EXPECT_FALSE(page->Item(IDC_GLYPH_CLASSES)->isEnabled());
  SetString(&Font()->classes.emplace_back(), "vowels: A");
  Props(14, 0);
  ASSERT_TRUE(page->Item(IDC_GLYPH_CLASSES)->isEnabled());
  Click(page, IDC_GLYPH_CLASSES);
  hooks->glyph.classesDialog = nullptr;
  EXPECT_EQ(ran, Font());
  EXPECT_EQ(ranGlyph, 0);
}

TEST_F(PropertyPages, NoFontPage) {
  Props(14, 0);
  for (int32 i = 0; i < g_fontList.Count(); i++)
    if (FONT* f = g_fontList.GetFont(i)) f->modified = 0;
  frame->CloseAll();
  QApplication::processEvents();
  ASSERT_EQ(g_fontList.Count(), 0);
  ASSERT_TRUE(Panel()->isVisible());
  EXPECT_EQ(Panel()->Panel()->currentKind, PAGE_NOFONT);
  EXPECT_EQ(Panel()->windowTitle(), "Properties");
  // The frame bound the interpreter when it could start it.
  EXPECT_EQ(Label(PAGE_NOFONT, IDC_NONE_TEXT),
            CPropNone::scriptingBound ? "Python is installed" : "Python is not installed");
  Grab(Panel(), "properties_nofont");
  // "Open font" runs File > Open after the click.
  QWidget* asked = nullptr;
  WhenModal([&asked](QWidget* w) {
    asked = w;
    w->close();
  });
  Click(Page(PAGE_NOFONT), IDC_NONE_OPEN_FONT);
  for (int i = 0; i < 200 && !asked; i++) QTest::qWait(10);
  EXPECT_TRUE(asked);
}

TEST_F(PropertyPages, GlyphPageOfSeveralGlyphsInTheFontWindow) {
  FONT* f = Font();
  f->GetGlyph(1)->anchors = std::make_unique<ANCHORDATA>();
  f->GetGlyph(1)->anchors->type = ANCHORDATA::kClassLigature;
  f->GetGlyph(2)->anchors = std::make_unique<ANCHORDATA>();
  f->GetGlyph(2)->anchors->type = ANCHORDATA::kClassMark;
  g_fontList.current = fontIndex_;
  auto* chart = dynamic_cast<FCHART*>(frame->NewFontWindow());
  ASSERT_TRUE(chart);
  QMdiSubWindow* sub = SubOf(chart);
  sub->mdiArea()->setActiveSubWindow(sub);
  QApplication::processEvents();
  chart->chart->ClearSelection();
  chart->chart->SelectCells(66, 67);  // B and C
  Props(14, 0);
  CParentProperty* page = Page(PAGE_GLYPH);
  EXPECT_EQ(static_cast<CGlyphProp*>(page)->selectedGlyphs, std::vector<int32>({1, 2}));
  auto* classes = qobject_cast<QComboBox*>(page->Item(IDC_GLYPH_CLASS));
  EXPECT_EQ(classes->currentIndex(), -1);
  EXPECT_FALSE(Edit(PAGE_GLYPH, IDC_GLYPH_NAME)->isEnabled());
  Click(page, IDC_APPLY);
  EXPECT_EQ(f->GetGlyph(1)->anchors->type, ANCHORDATA::kClassLigature);
  EXPECT_EQ(f->GetGlyph(2)->anchors->type, ANCHORDATA::kClassMark);
  // With one class shown, "&Apply" gives it to every selected glyph.
  f->GetGlyph(2)->anchors->type = ANCHORDATA::kClassLigature;
  Props(14, 0);
  EXPECT_EQ(classes->currentIndex(), ANCHORDATA::kClassLigature);
  classes->setCurrentIndex(ANCHORDATA::kClassMark);
  Click(page, IDC_APPLY);
  EXPECT_EQ(f->GetGlyph(1)->anchors->type, ANCHORDATA::kClassMark);
  EXPECT_EQ(f->GetGlyph(2)->anchors->type, ANCHORDATA::kClassMark);
}

TEST_F(PropertyPages, MetricsPage) {
  GLYPH* c = Font()->GetGlyph(2);
  fonttest::AddComponent(c, 0, 0);
  Props(6, 0);
  EXPECT_EQ(Edit(PAGE_METRICS, IDC_METRICS_LEFT)->text(), "50");
  EXPECT_EQ(Edit(PAGE_METRICS, IDC_METRICS_RIGHT)->text(), "50");
  EXPECT_EQ(Edit(PAGE_METRICS, IDC_METRICS_WIDTH)->text(), "600");
  // The same values record nothing.
  const int steps = UndoSteps();
  win::SendMessage(frame, UM_PROPERTIESFOCUS, 0, 0);
  EXPECT_EQ(UndoSteps(), steps);
  // A new left sidebearing: the width follows while typing, the glyph
  // moves, and the glyph using it keeps its picture.
  Type(Edit(PAGE_METRICS, IDC_METRICS_LEFT), "70");
  EXPECT_EQ(Edit(PAGE_METRICS, IDC_METRICS_WIDTH)->text(), "620");
  QTest::keyClick(Edit(PAGE_METRICS, IDC_METRICS_LEFT), Qt::Key_Return);
  QApplication::processEvents();
  GLYPH* g = Glyph();
  EXPECT_EQ(NodeAt(g, 0).x, 70);
  EXPECT_EQ(g->Metrics(0).x, 620);
  EXPECT_EQ(c->components->items[c->components->count - 1].shift[0].x, -20);
  EXPECT_EQ(UndoSteps(), steps + 1);
  Grab(Panel(), "properties_metrics");

  // Without nodes only the advance applies.
  win_->SetGlyph(4, true);  // space
  QApplication::processEvents();
  Props(6, 0);
  EXPECT_FALSE(Edit(PAGE_METRICS, IDC_METRICS_LEFT)->isEnabled());
  EXPECT_FALSE(Edit(PAGE_METRICS, IDC_METRICS_RIGHT)->isEnabled());
  SetText(PAGE_METRICS, IDC_METRICS_WIDTH, "250");
  win::SendMessage(frame, UM_PROPERTIESFOCUS, 0, 0);
  EXPECT_EQ(Glyph()->Metrics(0).x, 250);
}

TEST_F(PropertyPages, SelectionPageCountsBoundsAndDeselect) {
  GLYPH* g = Glyph();
  struct Case {
    std::vector<int> nodes;
    const char* count;
    const char* contours;
    const char* min;
    const char* max;
  };
  const Case cases[] = {
      {{}, "No nodes selected", "Contours selected: 0", "", ""},
      {{2}, "One node selected", "Contours selected: 1", " (550, 700)", " (550, 700)"},
      {{0, 1}, "2 nodes selected", "Contours selected: 1", " (50, 0)", " (550, 0)"},
  };
  for (const Case& c : cases) {
    g->UnselectAll();
    for (int n : c.nodes) g->GetNode(n)->header |= nSELECTED;
    Props(11, 0);
    EXPECT_EQ(Label(PAGE_SELECTION, IDC_SELECTION_TITLE), c.count);
    EXPECT_EQ(Label(PAGE_SELECTION, IDC_SELECTION_CONTOURS), c.contours);
    EXPECT_EQ(Label(PAGE_SELECTION, IDC_STAT_MIN), c.min);
    EXPECT_EQ(Label(PAGE_SELECTION, IDC_STAT_MAX), c.max);
  }
  Grab(Panel(), "properties_selection");
  Click(Page(PAGE_SELECTION), IDC_SELECTION_DESELECT);
  EXPECT_FALSE(g->IsAnySelected());
  EXPECT_EQ(Panel()->Panel()->currentKind, PAGE_GLYPH);
}

TEST_F(PropertyPages, BaselinePageMovesTheGlyphAndSetsTheLines) {
  GLYPH* g = Glyph();
  Props(8, 0);
  EXPECT_EQ(Panel()->windowTitle(), "Baseline Properties");
  EXPECT_EQ(Edit(PAGE_BASELINE, IDC_BASE_POSITION)->text(), "0");
  // From the top of the character: the baseline stays, the field shows the
  // distance from the top.
  auto* from = qobject_cast<QComboBox*>(Page(PAGE_BASELINE)->Item(IDC_BASE_FROM));
  const int steps = UndoSteps();
  from->setFocus();
  QTest::keyClick(from, Qt::Key_Down);
  QApplication::processEvents();
  EXPECT_EQ(from->currentIndex(), 1);
  EXPECT_EQ(Edit(PAGE_BASELINE, IDC_BASE_POSITION)->text(), "-700");
  EXPECT_EQ(UndoSteps(), steps);
  EXPECT_EQ(NodeAt(g, 0).y, 0);
  // 50 above the baseline, given from the top: the glyph goes down by 50.
  SetText(PAGE_BASELINE, IDC_BASE_POSITION, "-650");
  win::SendMessage(frame, UM_PROPERTIESFOCUS, 0, 0);
  EXPECT_EQ(NodeAt(g, 0).y, -50);
  EXPECT_EQ(NodeAt(g, 2).y, 650);
  EXPECT_EQ(UndoSteps(), steps + 1);
  Grab(Panel(), "properties_baseline");
  // The vertical metrics lines, still seen from the top of the character
  // (now at 650).
  g->Metrics(0).y = 900;
  Props(9, 0);
  EXPECT_EQ(Panel()->windowTitle(), "Vertical Metrics");
  EXPECT_EQ(Edit(PAGE_BASELINE, IDC_BASE_POSITION)->text(), "250");
  SetText(PAGE_BASELINE, IDC_BASE_POSITION, "230");
  win::SendMessage(frame, UM_PROPERTIESFOCUS, 0, 0);
  EXPECT_EQ(g->Metrics(0).y, 880);
  Props(20, 0);
  SetText(PAGE_BASELINE, IDC_BASE_POSITION, "-770");
  win::SendMessage(frame, UM_PROPERTIESFOCUS, 0, 0);
  EXPECT_EQ(g->vsb[0], -120);
}

TEST_F(PropertyPages, AnchorsPageRenamesInPlaceAndStoresOnTheAnchorThatWasCurrent) {
  GLYPH* g = Glyph();
  Props(19, 0);
  auto* list = qobject_cast<QTreeWidget*>(Page(PAGE_ANCHORS)->Item(IDC_ANCHORS_LIST));
  ASSERT_TRUE(list);
  ASSERT_EQ(list->topLevelItemCount(), 2);
  EXPECT_EQ(list->topLevelItem(0)->text(0), "top");
  EXPECT_EQ(list->topLevelItem(0)->text(1), "(300, 700)");
  EXPECT_TRUE(list->topLevelItem(0)->isSelected());
  EXPECT_EQ(Edit(PAGE_ANCHORS, IDC_X)->text(), "300");
  const int steps = UndoSteps();
  // F2 edits the name in place; the stored name is cut to 63 characters.
  QApplication::setActiveWindow(Panel());
  list->setFocus();
  list->setCurrentItem(list->topLevelItem(0));
  QTest::keyClick(list, Qt::Key_F2);
  QApplication::processEvents();
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_TRUE(editor);
  const QString longName(70, QChar('n'));
  editor->selectAll();
  QTest::keyClicks(editor, longName);
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(std::strlen(g->anchors->anchors[0].name), 63u);
  EXPECT_EQ(UndoSteps(), steps + 1);
  // X and Y typed, then another row: the values go to the anchor that was
  // current.
  SetText(PAGE_ANCHORS, IDC_X, "310");
  SetText(PAGE_ANCHORS, IDC_Y, "690");
  EXPECT_EQ(list->topLevelItem(0)->text(1), "(310, 690)");
  list->setCurrentItem(list->topLevelItem(1));
  QApplication::processEvents();
  EXPECT_EQ(g->anchors->anchors[0].x.value, 310);
  EXPECT_EQ(g->anchors->anchors[0].y.value, 690);
  EXPECT_EQ(g->anchors->anchors[1].x.value, 300);
  EXPECT_EQ(Edit(PAGE_ANCHORS, IDC_Y)->text(), "0");
  EXPECT_EQ(g->activeItem, 1);
  EXPECT_EQ(UndoSteps(), steps + 2);
  Grab(Panel(), "properties_anchors");
  win_->Undo();
  QApplication::processEvents();
  EXPECT_EQ(Font()->GetGlyph(0)->anchors->anchors[0].x.value, 300);
}

TEST(ComponentNames, OfferedAsComponent) {
  const std::pair<const char*, bool> cases[] = {
      {"uni0041", false}, {"_a", false},    {".notdef", false}, {".null", false}, {"null1", false},
      {"", false},        {"uni004", true}, {"uniform", true},  {"A", true},      {"uni00411", false},
  };
  for (auto [name, offered] : cases) EXPECT_EQ(OfferedAsComponent(name), offered) << name;
}

TEST_F(PropertyPages, ComponentPageListScaleOwnNameAndTheComponentTool) {
  FONT* f = Font();
  for (const char* n : {"uni0041", "uniform", "_a"}) fonttest::Put(*f, fonttest::MakeGlyph(n));
  f->UpdateCellMap();
  Props(10, 0);
  CParentProperty* page = Page(PAGE_COMPONENT);
  auto* box = qobject_cast<QComboBox*>(page->Item(IDC_COMPONENT_NAME));
  ASSERT_TRUE(box);
  QStringList offered;
  for (int i = 0; i < box->count(); i++) offered << box->itemText(i);
  // A is composite itself.
  EXPECT_EQ(offered, QStringList({"B", "C", "D", "space", "uniform"}));
  EXPECT_EQ(box->currentText(), "B");
  EXPECT_EQ(Edit(PAGE_COMPONENT, IDC_COMPONENT_SCALE_X)->text(), "100.00");
  GLYPH* g = Glyph();
  SEACDATA& s = g->components->items[0];
  const int steps = UndoSteps();
  // The glyph's own name changes nothing.
  box->setEditText("A");
  SetText(PAGE_COMPONENT, IDC_COMPONENT_X, "15");
  Click(page, IDC_APPLY);
  EXPECT_EQ(s.glyph, 1);
  EXPECT_EQ(s.shift[0].x, 0);
  // A scale that is no number is 100 percent.
  box->setCurrentIndex(box->findText("C"));
  SetText(PAGE_COMPONENT, IDC_COMPONENT_SCALE_X, "abc");
  SetText(PAGE_COMPONENT, IDC_COMPONENT_SCALE_Y, "50");
  Click(page, IDC_APPLY);
  EXPECT_EQ(s.glyph, 2);
  EXPECT_EQ(s.shift[0].x, 15);
  EXPECT_DOUBLE_EQ(s.scale[0].x, 1.0);
  EXPECT_DOUBLE_EQ(s.scale[0].y, 0.5);
  EXPECT_EQ(UndoSteps(), steps + 1);
  Grab(Panel(), "properties_component");
  // With the component tool current the tool keeps the undo step.
  TOOL* edit = win_->view->currentTool;
  auto* tool = win_->view->PushTool(std::make_unique<TOOL>(win_->view, edit));
  tool->kind = 4;
  SetText(PAGE_COMPONENT, IDC_COMPONENT_Y, "25");
  Click(page, IDC_APPLY);
  win_->view->ReleaseTool(tool);  // back to the edit tool; the component tool goes
  EXPECT_EQ(s.shift[0].y, 25);
  EXPECT_EQ(UndoSteps(), steps + 1);
  // The page only writes through "&Apply".
  SetText(PAGE_COMPONENT, IDC_COMPONENT_X, "99");
  win::SendMessage(frame, UM_PROPERTIESFOCUS, 0, 0);
  Props(0, ViewParam());
  EXPECT_EQ(s.shift[0].x, 15);
  // A component glyph the list leaves out shows by its name.
  int32 hidden = -1;
  ASSERT_TRUE(f->FindGlyph("_a", &hidden, false));
  Glyph()->components->items[0].glyph = hidden;
  Props(10, 0);
  EXPECT_EQ(qobject_cast<QComboBox*>(page->Item(IDC_COMPONENT_NAME))->currentText(), "_a");
  // A stale index shows an empty page and adds no component.
  Props(10, 5);
  EXPECT_FALSE(page->Item(IDC_COMPONENT_NAME)->isEnabled());
  EXPECT_FALSE(page->Item(IDC_APPLY)->isEnabled());
  EXPECT_EQ(g->components->count, 1);
}

// The panel as a user drives it: a URW Type 1 font opened from File, a
// glyph window opened from the font window, then Ctrl+clicks on a node, a
// hint and an anchor in the view, values typed into the panel with Tab and
// Enter, and the glyph renamed on the glyph page.
TEST_F(PropertyPages, TriedAsAUserOnAType1Font) {
  ASSERT_TRUE(QFileInfo::exists(QString::fromLatin1(sysfiles::kNimbusSansPfb))) << "fonts-urw-base35";
  FCHART* chart = Open(sysfiles::kNimbusSansPfb);
  ASSERT_TRUE(chart);
  FONT* font = g_fontList.CurrentFont();
  const int cell = 'H';
  const int gi = font->GetCellGlyphIndex(cell);
  ASSERT_GE(gi, 0);
  auto* w = dynamic_cast<FGEDIT*>(DoubleClickCell(chart, cell));
  ASSERT_TRUE(w);
  SubOf(w)->resize(700, 600);
  QApplication::processEvents();
  CEditWnd* view = w->view;
  GLYPH* g = w->Glyph();
  ASSERT_GT(g->count, 3);
  ASSERT_TRUE(g->hints && g->hints->hHints->count > 0);
  // An anchor to click on.
  if (!g->anchors) g->anchors = std::make_unique<ANCHORDATA>();
  OTANCHOR a;
  ANCHORDATA::InitAnchor(&a);
  std::strcpy(a.name, "top");
  a.x.value = 350;
  a.y.value = 300;
  g->anchors->anchors.push_back(a);
  view->view.flags |= VIEWXFORM::kShowNodes | VIEWXFORM::kShowHints | VIEWXFORM::kShowAnchors;
  view->Invalidate();
  QApplication::processEvents();
  auto screen = [view](int x, int y) { return QPoint(view->view.MapX(x), view->view.MapY(y)); };
  auto ctrlClick = [&](QPoint p) {
    QTest::mouseClick(view, Qt::LeftButton, Qt::ControlModifier, p);
    QApplication::processEvents();
  };

  // A node: its page shows; X typed and Tab moves it.
  const int n = 1;
  const SPOINT p0 = NodeAt(g, n);
  ctrlClick(screen(p0.x, p0.y));
  ASSERT_TRUE(Panel());
  ASSERT_EQ(Panel()->Panel()->currentKind, PAGE_NODE);
  EXPECT_EQ(Edit(PAGE_NODE, IDC_X)->text(), QString::number(p0.x));
  const int steps = [&] {
    int k = 0;
    for (int32 i = 0; i < font->undo->count; i++) k += font->undo->entries[i].key == gi;
    return k;
  }();
  Type(Edit(PAGE_NODE, IDC_X), QString::number(p0.x + 40));
  QTest::keyClick(Edit(PAGE_NODE, IDC_X), Qt::Key_Tab);
  QApplication::processEvents();
  EXPECT_EQ(NodeAt(g, n).x, p0.x + 40);
  EXPECT_EQ(NodeAt(g, n).y, p0.y);
  Grab(Panel(), "properties_user_node_panel");

  // A hint: its first edge at the middle of the view's width.
  const SHINT h = g->hints->hHints->items[0];
  ctrlClick(QPoint(view->width() / 2, view->view.MapY(h.position)));
  ASSERT_EQ(Panel()->Panel()->currentKind, PAGE_HINT);
  EXPECT_EQ(Edit(PAGE_HINT, IDC_HINT_POSITION)->text(), QString::number(h.position));
  Type(Edit(PAGE_HINT, IDC_HINT_WIDTH), QString::number(h.width + 10));
  QTest::keyClick(Edit(PAGE_HINT, IDC_HINT_WIDTH), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(g->hints->hHints->items[0].width, h.width + 10);
  EXPECT_TRUE(view->hasFocus());

  // The anchor.
  ctrlClick(screen(350, 300));
  ASSERT_EQ(Panel()->Panel()->currentKind, PAGE_ANCHORS);
  Type(Edit(PAGE_ANCHORS, IDC_Y), "320");
  QTest::keyClick(Edit(PAGE_ANCHORS, IDC_Y), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(g->anchors->anchors[g->anchors->AnchorCount() - 1].y.value, 320);
  Grab(Panel(), "properties_user_anchor_panel");
  Grab(SubOf(w), "properties_user_view");

  // The glyph page: rename by Enter.
  // A click on empty paper shows the glyph's page.
  QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(8, view->height() - 8));
  QApplication::processEvents();
  ASSERT_EQ(Panel()->Panel()->currentKind, PAGE_GLYPH);
  Type(Edit(PAGE_GLYPH, IDC_GLYPH_NAME), "H.alt");
  Type(Edit(PAGE_GLYPH, IDC_GLYPH_UNICODE), "E100");
  QTest::keyClick(Edit(PAGE_GLYPH, IDC_GLYPH_UNICODE), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_STREQ(font->GetGlyph(gi)->GetName(), "H.alt");
  EXPECT_EQ(font->GetGlyph(gi)->GetUnicode(0), 0xE100);
  Grab(Panel(), "properties_user_glyph_panel");
  int after = 0;
  for (int32 i = 0; i < font->undo->count; i++) after += font->undo->entries[i].key == gi;
  // The node, the hint, the anchor and the rename.
  EXPECT_EQ(after, steps + 4);
  // Undo takes back the rename first, then the anchor.
  w->Undo();
  QApplication::processEvents();
  EXPECT_STREQ(font->GetGlyph(gi)->GetName(), "H");
}

}  // namespace
