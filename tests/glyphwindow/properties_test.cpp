// The Properties panel in the real main window over a glyph window: the
// page table of the main frame's dispatch, the write-back protocol, and the
// node, hint, guide and link pages edited through their fields. Pictures of
// the panel go to the build folder (test-pictures/properties_*.png).
#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>

#include <functional>
#include <set>

#include "glyphwindow/propframe.h"
#include "glyphwindow/propids.h"
#include "glyphwindow/proppages.h"
#include "glyphwindow/viewinput.h"
#include "model/guides.h"
#include "model/options.h"
#include "model/undostore.h"
#include "tests/glyphwindow/properties_fixture.h"
#include "tests/support/scoped_hooks.h"

namespace {

using Properties = PropertiesFixture;
using G = GLYPH;

TEST_F(Properties, PageTableCaptionsKindsAndFocus) {
  struct Case {
    int code;
    int kind;
    const char* caption;
    bool focus;
  };
  const Case cases[] = {
      {G::kActiveNone, PAGE_GLYPH, "Glyph Properties", false},
      {G::kActiveNode, PAGE_NODE, "Node Properties", true},
      {G::kActiveGuideH, PAGE_GUIDE, "Guide Properties", true},
      {G::kActiveGuideV, PAGE_GUIDE, "Guide Properties", true},
      {G::kActiveHintH, PAGE_HINT, "Hint Properties", true},
      {G::kActiveHintV, PAGE_HINT, "Hint Properties", true},
      {G::kActiveMetricLine, PAGE_METRICS, "Metrics Properties", true},
      {G::kActiveMetricLine2, PAGE_METRICS, "Metrics Properties", true},
      {G::kActiveBaseline, PAGE_BASELINE, "Baseline Properties", true},
      {G::kActiveVerticalAdvance, PAGE_BASELINE, "Vertical Metrics", true},
      {G::kActiveVerticalBearing, PAGE_BASELINE, "Vertical Metrics", true},
      {G::kActiveComponent, PAGE_COMPONENT, "Component Properties", false},
      {G::kActiveSelection, PAGE_SELECTION, "Selection Properties", true},
      {G::kActiveLinkH, PAGE_LINK, "Link Properties", true},
      {G::kActiveLinkV, PAGE_LINK, "Link Properties", true},
      {G::kActiveGlyph, PAGE_GLYPH, "Glyph Properties", false},
      {G::kActiveFontGuideH, PAGE_FONTGUIDE, "Guide Properties", true},
      {G::kActiveFontGuideV, PAGE_FONTGUIDE, "Guide Properties", true},
      {G::kActiveAnchor, PAGE_ANCHORS, "Anchors Properties", true},
      {G::kActiveNoFont, PAGE_NOFONT, "Properties", true},
  };
  Props(PROPERTIES_SHOWPANEL, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    FocusView();
    Props(c.code, (c.code == G::kActiveNone || c.code == G::kActiveGlyph) ? ViewParam() : 0);
    ASSERT_TRUE(Panel());
    EXPECT_TRUE(Panel()->isVisible());
    EXPECT_EQ(Panel()->Panel()->currentKind, c.kind);
    EXPECT_EQ(Panel()->windowTitle(), QString::fromLatin1(c.caption));
    EXPECT_TRUE(Page(c.kind)->HasWindow());
    // Only the current page has a window.
    for (int k = 1; k <= 12; k++)
      if (k != c.kind) EXPECT_FALSE(Page(k)->HasWindow()) << k;
    EXPECT_EQ(FocusInPanel(), c.focus);
  }
  // A segment has no page: the panel hides.
  Props(G::kActiveSegment, 0);
  EXPECT_FALSE(Panel()->isVisible());
}

TEST_F(Properties, SwitchingKeepsThePageWindowAndCode17OnlyUpdates) {
  Props(G::kActiveGuideH, 0);
  CPropertyPageWnd* window = Page(PAGE_GUIDE)->Window();
  ASSERT_TRUE(window);
  EXPECT_EQ(Label(PAGE_GUIDE, IDC_GUIDE_TITLE), "Horizontal guideline");
  Props(G::kActiveGuideV, 0);
  EXPECT_EQ(Page(PAGE_GUIDE)->Window(), window);
  EXPECT_EQ(Label(PAGE_GUIDE, IDC_GUIDE_TITLE), "Vertical guideline");
  EXPECT_EQ(Edit(PAGE_GUIDE, IDC_GUIDE_POSITION)->text(), "300");

  // Code 17 never shows the panel.
  Panel()->hide();
  Props(G::kActiveKeyNode, 2);
  EXPECT_FALSE(Panel()->isVisible());
  EXPECT_EQ(Panel()->Panel()->currentKind, PAGE_GUIDE);
  // While it shows, 17 updates the node page without taking the focus.
  Props(G::kActiveNode, 0);
  EXPECT_EQ(Label(PAGE_NODE, IDC_NODE_TITLE), "Starting node #1/4 [1]");
  FocusView();
  if (QWidget* f = Panel()->focusWidget()) f->clearFocus();
  win_->view->SelectElement(GLYPH::kActiveKeyNode, 2, 0, false);
  QApplication::processEvents();
  EXPECT_EQ(Label(PAGE_NODE, IDC_NODE_TITLE), "Straight line  #3/4 [1]");
  EXPECT_FALSE(FocusInPanel());
}

TEST_F(Properties, FieldsWriteBackOnFocusLossAndEnterOnly) {
  GLYPH* g = Glyph();
  Props(G::kActiveNode, 1);  // node 1 at (550, 0)
  QLineEdit* x = Edit(PAGE_NODE, IDC_X);
  EXPECT_EQ(x->text(), "550");
  const int steps = UndoSteps();
  // Unchanged values write nothing.
  win::SendMessage(frame, UM_PROPERTIESFOCUS, 0, 0);
  EXPECT_EQ(UndoSteps(), steps);
  // Typing alone changes nothing; leaving the field by Tab writes it.
  Type(x, "600");
  EXPECT_EQ(NodeAt(g, 1).x, 550);
  QTest::keyClick(x, Qt::Key_Tab);
  QApplication::processEvents();
  EXPECT_EQ(NodeAt(g, 1).x, 600);
  EXPECT_EQ(UndoSteps(), steps + 1);
  EXPECT_EQ(LastUndoKind(), 1);
  // Enter writes back and gives the view the keyboard.
  QLineEdit* y = Edit(PAGE_NODE, IDC_Y);
  Type(y, "40");
  QTest::keyClick(y, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(NodeAt(g, 1).y, 40);
  EXPECT_EQ(QApplication::focusWidget(), win_->view);
  EXPECT_TRUE(Page(PAGE_NODE)->HasWindow());
  Grab(Panel(), "properties_node_typed");
  // Undo restores the node.
  win_->Undo();
  QApplication::processEvents();
  EXPECT_EQ(NodeAt(Glyph(), 1).y, 0);

  // While a page switch runs, a write-back request writes nothing.
  Props(G::kActiveNode, 1);
  SetText(PAGE_NODE, IDC_X, "333");
  frame->propertiesBusy = true;
  win::SendMessage(frame, UM_PROPERTIESFOCUS, 0, 0);
  frame->propertiesBusy = false;
  EXPECT_NE(NodeAt(Glyph(), 1).x, 333);
  // Showing another element's page writes the current one first...
  Props(G::kActiveHintH, 0);
  EXPECT_EQ(NodeAt(Glyph(), 1).x, 333);
  // ... except for kActiveKeyNode and kActiveGlyphNoApply.
  SetText(PAGE_HINT, IDC_HINT_POSITION, "123");
  Props(G::kActiveGlyphNoApply, ViewParam());
  EXPECT_EQ(Glyph()->hints->Hint(1, 0)[0].position, 100);
  Props(G::kActiveNode, 2);
  SetText(PAGE_NODE, IDC_X, "444");
  Props(G::kActiveKeyNode, 0);
  EXPECT_NE(NodeAt(Glyph(), 2).x, 444);

  // A text that is no integer, or no 16-bit one, is refused with the
  // standard prompt and nothing is written.
  const std::pair<const char*, const char*> refused[] = {
      {"abc", "Please enter an integer."},
      {"40000", "Please enter an integer between -32768 and 32767."},
  };
  for (auto [text, want] : refused) {
    Props(G::kActiveNode, 2);
    QString prompt;
    WhenModal([&prompt](QWidget* w) {
      if (auto* box = qobject_cast<QMessageBox*>(w)) prompt = box->text();
      w->close();
    });
    SetText(PAGE_NODE, IDC_X, text);
    const int before = UndoSteps();
    win::SendMessage(frame, UM_PROPERTIESFOCUS, 0, 0);
    EXPECT_EQ(prompt, want);
    EXPECT_EQ(UndoSteps(), before);
    EXPECT_EQ(NodeAt(Glyph(), 2).x, 550);
    // The refused text would be refused again by the next page switch.
    SetText(PAGE_NODE, IDC_X, "550");
  }
}

TEST_F(Properties, EnterAndEscNeverCloseThePage) {
  Props(G::kActiveHintH, 0);
  QLineEdit* pos = Edit(PAGE_HINT, IDC_HINT_POSITION);
  Type(pos, "110");
  QTest::keyClick(pos, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(Glyph()->hints->Hint(1, 0)[0].position, 110);
  EXPECT_TRUE(Page(PAGE_HINT)->Window()->isVisible());
  Props(G::kActiveHintH, 0);
  QTest::keyClick(Edit(PAGE_HINT, IDC_HINT_POSITION), Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_FALSE(Panel()->isVisible());
  EXPECT_TRUE(Page(PAGE_HINT)->HasWindow());
  // Closing the frame only hides it; the page keeps its window.
  Props(G::kActiveHintH, 0);
  EXPECT_TRUE(Panel()->isVisible());
  Panel()->close();
  QApplication::processEvents();
  EXPECT_FALSE(Panel()->isVisible());
  EXPECT_TRUE(Page(PAGE_HINT)->HasWindow());
}

TEST_F(Properties, APageWritesOnlyIntoTheGlyphItWasFilledFrom) {
  Props(G::kActiveNode, 1);
  SetText(PAGE_NODE, IDC_X, "999");
  // Stepping to glyph B shows the glyph page, which first writes the page
  // shown: it was filled from A, so nothing is written.
  // B was last left with node 1 current, so the node page is the one
  // written.
  GLYPH* b = Font()->GetGlyph(1);
  b->activeItemKind = GLYPH::kActiveNode;
  b->activeItem = 1;
  const int steps = UndoSteps();
  win_->SetGlyph(1, true);
  QApplication::processEvents();
  ASSERT_EQ(win_->GlyphIndex(), 1);
  EXPECT_EQ(NodeAt(Glyph(), 1).x, 540);
  EXPECT_EQ(NodeAt(Font()->GetGlyph(0), 1).x, 550);
  EXPECT_EQ(UndoSteps(), steps);
}

TEST_F(Properties, LockedLayersRefuseTheirPages) {
  GLYPH* g = Glyph();
  FONT* f = Font();
  struct Case {
    int code, index, field;
    const char* text;
    uint16 lock;
    std::function<int()> value;
    int before, after;
  };
  const Case cases[] = {
      {G::kActiveNode, 1, IDC_X, "555", kLockOutline, [g] { return NodeAt(g, 1).x; }, 550, 555},
      {G::kActiveHintH, 0, IDC_HINT_POSITION, "111", kLockHints, [g] { return g->hints->Hint(1, 0)[0].position; }, 100, 111},
      {G::kActiveLinkV, 0, IDC_LINK_NODE1, "0", kLockHints, [g] { return g->hints->Links(2)->items[0].node1; }, 1, 0},
      {G::kActiveGuideH, 0, IDC_GUIDE_POSITION, "260", kLockGuides, [g] { return g->guides->Guide(1, 0)[0].position; }, 250, 260},
      {G::kActiveFontGuideV, 0, IDC_GUIDE_POSITION, "45", kLockGuides, [f] { return f->guides->Guide(2, 0)[0].position; }, 40, 45},
      {G::kActiveMetricLine, 0, IDC_METRICS_WIDTH, "650", kLockMetrics, [g] { return g->Metrics(0).x; }, 600, 650},
      {G::kActiveBaseline, 0, IDC_BASE_POSITION, "10", kLockMetrics, [g] { return NodeAt(g, 0).y; }, 0, -10},
      {G::kActiveAnchor, 0, IDC_X, "305", kLockAnchors, [g] { return g->anchors->anchors[0].x.value; }, 300, 305},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    win_->view->lockFlags = c.lock;
    Props(c.code, c.index);
    const int page = Panel()->Panel()->currentKind;
    SetText(page, c.field, c.text);
    win::SendMessage(frame, UM_PROPERTIESFOCUS, 0, 0);
    EXPECT_EQ(c.value(), c.before);
    win_->view->lockFlags = 0;
    win::SendMessage(frame, UM_PROPERTIESFOCUS, 0, 0);
    EXPECT_EQ(c.value(), c.after);
  }
}

TEST_F(Properties, NodePageLabelsStepsOriginsHandlesAndRetraction) {
  Props(G::kActiveNode, 0);
  auto click = [this](int id) {
    auto* b = qobject_cast<QAbstractButton*>(Page(PAGE_NODE)->Item(id));
    ASSERT_TRUE(b);
    QTest::mouseClick(b, Qt::LeftButton);
    QApplication::processEvents();
  };
  // Previous on node 0 shows the last node; Next on the last shows node 0.
  click(IDC_NODE_PREV);
  EXPECT_EQ(Label(PAGE_NODE, IDC_NODE_TITLE), "Straight line  #4/4 [1]");
  click(IDC_NODE_NEXT);
  EXPECT_EQ(Label(PAGE_NODE, IDC_NODE_TITLE), "Starting node #1/4 [1]");

  // The origin: Prev shows the offset from the previous node; back to Abs
  // the node has not moved.
  Props(G::kActiveNode, 1);
  const int steps = UndoSteps();
  click(IDC_NODE_FROM_PREV);
  EXPECT_EQ(Edit(PAGE_NODE, IDC_X)->text(), "500");  // from (50, 0)
  EXPECT_EQ(Edit(PAGE_NODE, IDC_Y)->text(), "0");
  click(IDC_NODE_ABSOLUTE);
  EXPECT_EQ(Edit(PAGE_NODE, IDC_X)->text(), "550");
  win::SendMessage(frame, UM_PROPERTIESFOCUS, 0, 0);
  EXPECT_EQ(UndoSteps(), steps);
  EXPECT_EQ(NodeAt(Glyph(), 1).x, 550);
  // Relative to Next: a typed offset lands relative to that node.
  click(IDC_NODE_FROM_NEXT);  // next node (550, 700)
  EXPECT_EQ(Edit(PAGE_NODE, IDC_Y)->text(), "-700");
  SetText(PAGE_NODE, IDC_Y, "-650");
  win::SendMessage(frame, UM_PROPERTIESFOCUS, 0, 0);
  EXPECT_EQ(NodeAt(Glyph(), 1).y, 50);

  // The curve glyph: node 1 is a smooth curve between two curves.
  OpenCurveGlyph();
  GLYPH* g = Glyph();
  Props(G::kActiveNode, 1);
  EXPECT_EQ(Label(PAGE_NODE, IDC_NODE_TITLE), "Bezier curve #2/4 [1]");
  EXPECT_TRUE(Page(PAGE_NODE)->Item(IDC_NODE_RETRACT_IN)->isEnabled());
  EXPECT_TRUE(Page(PAGE_NODE)->Item(IDC_NODE_RETRACT_OUT)->isEnabled());
  // X through the drag engine: both handles follow the node.
  SetText(PAGE_NODE, IDC_X, "350");
  win::SendMessage(frame, UM_PROPERTIESFOCUS, 0, 0);
  EXPECT_EQ(Pt(g, 1, 0), SPOINT(350, 200));
  EXPECT_EQ(Pt(g, 1, 2), SPOINT(250, 200));
  EXPECT_EQ(Pt(g, 2, 1), SPOINT(450, 200));
  EXPECT_EQ(LastUndoKind(), 1);
  // Control-point mode: the outgoing handle as an offset from the node.
  click(IDC_NODE_BCPS);
  EXPECT_EQ(Edit(PAGE_NODE, IDC_X)->text(), "100");
  EXPECT_EQ(Edit(PAGE_NODE, IDC_Y)->text(), "0");
  EXPECT_FALSE(Page(PAGE_NODE)->Item(IDC_NODE_ABSOLUTE)->isVisible());
  SetText(PAGE_NODE, IDC_Y, "30");
  win::SendMessage(frame, UM_PROPERTIESFOCUS, 0, 0);
  EXPECT_EQ(Pt(g, 2, 1), SPOINT(450, 230));
  EXPECT_EQ(Pt(g, 1, 0), SPOINT(350, 200));
  // Prev shows the incoming handle (the smooth node turned it with the
  // outgoing one).
  click(IDC_NODE_FROM_PREV);
  EXPECT_EQ(Edit(PAGE_NODE, IDC_X)->text(), QString::number(Pt(g, 1, 2).x - 350));
  SetText(PAGE_NODE, IDC_X, "-80");
  win::SendMessage(frame, UM_PROPERTIESFOCUS, 0, 0);
  EXPECT_EQ(Pt(g, 1, 2).x, 270);
  Grab(Panel(), "properties_node_handles");
  click(IDC_NODE_BCPS);
  EXPECT_TRUE(Page(PAGE_NODE)->Item(IDC_NODE_ABSOLUTE)->isVisible());
  EXPECT_EQ(Edit(PAGE_NODE, IDC_X)->text(), "350");

  // Node 0 has no incoming handle: only its outgoing one retracts.
  Props(G::kActiveNode, 0);
  EXPECT_FALSE(Page(PAGE_NODE)->Item(IDC_NODE_RETRACT_IN)->isEnabled());
  EXPECT_TRUE(Page(PAGE_NODE)->Item(IDC_NODE_RETRACT_OUT)->isEnabled());
  click(IDC_NODE_RETRACT_OUT);
  EXPECT_EQ(Pt(g, 1, 1), Pt(g, 0, 0));
  EXPECT_FALSE(Page(PAGE_NODE)->Item(IDC_NODE_RETRACT_OUT)->isEnabled());
  // Smooth, fixed and selected are written at once.
  click(IDC_NODE_SHARP);
  click(IDC_NODE_SELECTED);
  EXPECT_EQ(g->GetNode(0)->header & 0x1000, 0);
  EXPECT_TRUE(g->GetNode(0)->IsSelected());
}

TEST_F(Properties, HintPageOtherEdgeAndTracking) {
  GLYPH* g = Glyph();
  Props(G::kActiveHintH, 0);  // horizontal hint (100, 50)
  EXPECT_EQ(Label(PAGE_HINT, IDC_HINT_TITLE), "Horizontal hint");
  const int steps = UndoSteps();
  // The same hint entered from its other edge is unchanged.
  SetText(PAGE_HINT, IDC_HINT_POSITION, "150");
  SetText(PAGE_HINT, IDC_HINT_WIDTH, "-50");
  win::SendMessage(frame, UM_PROPERTIESFOCUS, 0, 0);
  EXPECT_EQ(UndoSteps(), steps);
  EXPECT_EQ(g->hints->Hint(1, 0)[0].position, 100);

  // Tracking moves the nodes on the old edges: the square's bottom at 0
  // and top at 700 belong to the hint (0, 700).
  g_options->TrackingMode = OPTIONS::kTrackHints;
  g_options->TrackingDistance = 20;
  Props(G::kActiveHintH, 1);
  SetText(PAGE_HINT, IDC_HINT_POSITION, "10");
  SetText(PAGE_HINT, IDC_HINT_WIDTH, "680");
  win::SendMessage(frame, UM_PROPERTIESFOCUS, 0, 0);
  EXPECT_EQ(g->hints->Hint(1, 1)[0].position, 10);
  EXPECT_EQ(NodeAt(g, 0).y, 10);
  EXPECT_EQ(NodeAt(g, 2).y, 690);
  EXPECT_EQ(UndoSteps(), steps + 2);
  EXPECT_EQ(LastUndoKind(), 19);
  Grab(Panel(), "properties_hint");
  // With Ctrl held the nodes stay.
  ScopedHooks hooks;
  hooks->glyph.keyDown = [](int vk) { return vk == VK_CONTROL; };
  Props(G::kActiveHintH, 1);
  SetText(PAGE_HINT, IDC_HINT_POSITION, "0");
  SetText(PAGE_HINT, IDC_HINT_WIDTH, "700");
  win::SendMessage(frame, UM_PROPERTIESFOCUS, 0, 0);
  hooks->glyph.keyDown = nullptr;
  EXPECT_EQ(g->hints->Hint(1, 1)[0].position, 0);
  EXPECT_EQ(NodeAt(g, 0).y, 10);
  g_options->TrackingMode = 0;
  // A stale index shows an empty page and adds no hint.
  Props(G::kActiveHintH, 9);
  EXPECT_FALSE(Edit(PAGE_HINT, IDC_HINT_POSITION)->isEnabled());
  win::SendMessage(frame, UM_PROPERTIESFOCUS, 0, 0);
  EXPECT_EQ(g->hints->hHints->count, 2);
}

TEST_F(Properties, GuidePagesAnglesAndTheFontGuides) {
  GLYPH* g = Glyph();
  struct Case {
    const char* angle;
    int16 slope;
  };
  const Case cases[] = {{"60", 10000}, {"-90", -10000}, {"30", 5774}, {" 0", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    Props(G::kActiveGuideH, 0);
    SetText(PAGE_GUIDE, IDC_GUIDE_ANGLE, c.angle);
    win::SendMessage(frame, UM_PROPERTIESFOCUS, 0, 0);
    EXPECT_EQ(g->guides->Guide(1, 0)[0].width, c.slope);
  }
  Props(G::kActiveGuideH, 0);
  EXPECT_EQ(Edit(PAGE_GUIDE, IDC_GUIDE_ANGLE)->text(), "0.0");
  // Not a number: nothing changes.
  const int steps = UndoSteps();
  SetText(PAGE_GUIDE, IDC_GUIDE_ANGLE, "steep");
  SetText(PAGE_GUIDE, IDC_GUIDE_POSITION, "222");
  win::SendMessage(frame, UM_PROPERTIESFOCUS, 0, 0);
  EXPECT_EQ(g->guides->Guide(1, 0)[0].position, 250);
  EXPECT_EQ(UndoSteps(), steps);

  // The font's guides: the font is changed without a glyph snapshot.
  FONT* f = Font();
  f->modified = 0;
  Props(G::kActiveFontGuideV, 0);
  EXPECT_EQ(Label(PAGE_FONTGUIDE, IDC_GUIDE_TITLE), "Vertical guideline");
  SetText(PAGE_FONTGUIDE, IDC_GUIDE_POSITION, "80");
  win::SendMessage(frame, UM_PROPERTIESFOCUS, 0, 0);
  EXPECT_EQ(f->guides->Guide(2, 0)[0].position, 80);
  EXPECT_EQ(f->modified, 1);
  EXPECT_EQ(UndoSteps(), steps);
  // With tracking the view glyph's nodes on the old line follow, as an
  // undo step of that glyph.
  g_options->TrackingMode = OPTIONS::kTrackGuides;
  g_options->TrackingDistance = 20;
  Props(G::kActiveFontGuideV, 1);  // x = 550, the square's right side
  SetText(PAGE_FONTGUIDE, IDC_GUIDE_POSITION, "560");
  win::SendMessage(frame, UM_PROPERTIESFOCUS, 0, 0);
  g_options->TrackingMode = 0;
  EXPECT_EQ(f->guides->Guide(2, 1)[0].position, 560);
  EXPECT_EQ(NodeAt(g, 1).x, 560);
  EXPECT_EQ(UndoSteps(), steps + 1);
  EXPECT_EQ(LastUndoKind(), 19);
  win_->Undo();
  QApplication::processEvents();
  EXPECT_EQ(NodeAt(Glyph(), 1).x, 550);
  Grab(Panel(), "properties_fontguide");
}

TEST_F(Properties, LinkPageGhostsAndClamping) {
  GLYPH* g = Glyph();
  Props(G::kActiveLinkH, 0);  // horizontal link 0-3
  EXPECT_EQ(Label(PAGE_LINK, IDC_LINK_TITLE), "Horizontal link");
  auto* ghost = qobject_cast<QCheckBox*>(Page(PAGE_LINK)->Item(IDC_LINK_GHOST));
  ASSERT_TRUE(ghost);
  EXPECT_TRUE(ghost->isEnabled());
  QTest::mouseClick(ghost, Qt::LeftButton);
  EXPECT_FALSE(Edit(PAGE_LINK, IDC_LINK_NODE2)->isEnabled());
  // The link page writes back on Enter.
  QTest::keyClick(Edit(PAGE_LINK, IDC_LINK_NODE1), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(g->hints->Links(1)->items[0].node2, -1);
  // Node numbers past the glyph's nodes are clamped.
  Props(G::kActiveLinkV, 0);
  EXPECT_EQ(Label(PAGE_LINK, IDC_LINK_TITLE), "Vertical link");
  EXPECT_FALSE(Page(PAGE_LINK)->Item(IDC_LINK_GHOST)->isEnabled());
  SetText(PAGE_LINK, IDC_LINK_NODE1, "99");
  win::SendMessage(frame, UM_PROPERTIESFOCUS, 1, 0);
  EXPECT_EQ(g->hints->Links(2)->items[0].node1, 3);
  EXPECT_EQ(g->hints->Links(2)->items[0].node2, 2);
  Grab(Panel(), "properties_link");
  // A vertical link is never a ghost link, whatever the box held.
  ghost = qobject_cast<QCheckBox*>(Page(PAGE_LINK)->Item(IDC_LINK_GHOST));
  ghost->setChecked(true);
  SetText(PAGE_LINK, IDC_LINK_NODE2, "0");
  win::SendMessage(frame, UM_PROPERTIESFOCUS, 0, 0);
  EXPECT_EQ(g->hints->Links(2)->items[0].node2, 0);
  // A glyph without nodes stores no link (the nodes go with the link kept,
  // as the references are not renumbered while they go).
  {
    NUMBERING_HOLD hold(g);
    g->RemoveNodeRecords(0, g->count);
  }
  const HLINK before = g->hints->Links(2)->items[0];
  Props(G::kActiveLinkV, 0);
  SetText(PAGE_LINK, IDC_LINK_NODE1, "0");
  win::SendMessage(frame, UM_PROPERTIESFOCUS, 0, 0);
  EXPECT_EQ(g->hints->Links(2)->items[0].node1, before.node1);
  EXPECT_EQ(g->hints->Links(2)->items[0].node2, before.node2);
}

}  // namespace

namespace {

TEST_F(Properties, ABlendedViewMovesNoNodeAndEditsMasterZeroElsewhere) {
  const int two = AddFont(2, "Duo");
  FGEDIT* w = OpenWindow(0, two);
  ASSERT_TRUE(w);
  win_ = w;
  w->view->view.master = -1;
  GLYPH* g = Glyph();
  const SPOINT node0 = g->GetNode(1)->Point(0, 0, 2), node1 = g->GetNode(1)->Point(0, 1, 2);
  Props(G::kActiveNode, 1);
  SetText(PAGE_NODE, IDC_X, "500");
  win::SendMessage(frame, UM_PROPERTIESFOCUS, 0, 0);
  EXPECT_EQ(g->GetNode(1)->Point(0, 0, 2), node0);
  EXPECT_EQ(g->GetNode(1)->Point(0, 1, 2), node1);
  // The metrics page, as the metrics tool, edits master 0.
  Props(G::kActiveMetricLine, 0);
  SetText(PAGE_METRICS, IDC_METRICS_WIDTH, "640");
  win::SendMessage(frame, UM_PROPERTIESFOCUS, 0, 0);
  EXPECT_EQ(g->Metrics(0).x, 640);
  EXPECT_EQ(g->Metrics(1).x, 600);
}

}  // namespace
