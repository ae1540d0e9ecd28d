// The object tools as a user drives them in the real main window: a guide
// and a hint pulled out of the rulers of DejaVu Sans' "H", the hint's edge
// moved with Shift, a link added with Add New Horizontal Link, the advance
// line and an anchor dragged, a component of "Aacute" scaled by its corner;
// and, on a small font, what needs the window's undo store: Esc of the
// component tool, an anchor removed by the right button, a caret moved, the
// rulers of a glyph of four masters.
#include <QFileInfo>

#include "glyphwindow/editframe.h"
#include "glyphwindow/rulers.h"
#include "glyphwindow/tools/edittool.h"
#include "glyphwindow/tools/guidetool.h"
#include "glyphwindow/tools/linktool.h"
#include "glyphwindow/tools/seactool.h"
#include "model/glyphhints.h"
#include "model/guides.h"
#include "model/options.h"
#include "platform/commandids.h"
#include "tests/glyphwindow/glyphuser_fixture.h"
#include "tests/support/system_files.h"

namespace {

class ObjectToolsUser : public GlyphUserFixture {
 protected:
  void SetUp() override {
    GlyphUserFixture::SetUp();
    EditMode = 0;
    g_options->AutoRemoveHints = 0;
    g_options->TrackingMode = 0;
    g_options->ContourSnapAllPoints = 1;
  }
  void TearDown() override {
    g_options->toolWork[kNextHGuideSlopeSlot] = 0;
    GlyphUserFixture::TearDown();
  }
  // The glyph point under a widget point.
  SPOINT Glyph(QPoint p) const {
    const QPoint b = view->BufferPos(QPointF(p));
    return SPOINT(int16(view->map->ToGlyphX(b.x())), int16(view->map->ToGlyphY(b.y())));
  }
  bool EditToolCurrent() { return dynamic_cast<EDITTOOL*>(view->currentTool) != nullptr; }
  // Undo steps of the glyph.
  int Steps(FONT* f, int glyph) { return int(StepsOf(f, glyph).size()); }
  void Undo(FGEDIT* window) {
    window->OnCommand(ID_EDIT_UNDO);  // Edit > Undo
    QApplication::processEvents();
  }
};

TEST_F(ObjectToolsUser, GuidesHintsLinksMetricsAnchorsAndComponentsOfDejaVuSans) {
  ASSERT_TRUE(QFileInfo::exists(QString::fromLatin1(sysfiles::kDejaVuSans))) << "fonts-dejavu-core";
  FCHART* chart = Open(sysfiles::kDejaVuSans);
  ASSERT_TRUE(chart);
  FONT* font = g_fontList.CurrentFont();
  const int fontIndex = g_fontList.current;
  const int cell = 'H';
  const int glyphH = font->GetCellGlyphIndex(cell);
  ASSERT_GE(glyphH, 0);
  // The font window opens the cell's glyph as its double click does.
  win::SendMessage(chart, UM_OPENGLYPH, WParam(cell), 0);
  QApplication::processEvents();
  auto* w = dynamic_cast<FGEDIT*>(frame->ActiveDocument());
  ASSERT_TRUE(w);
  ASSERT_EQ(w->GlyphIndex(), glyphH);
  SubOf(w)->resize(760, 700);
  QApplication::processEvents();
  view = w->view;
  GLYPH* g = view->glyph;
  ASSERT_TRUE(g);
  // The whole letter in view: a fifth of a pixel a unit.
  const GRECT client = view->ClientRect();
  *view->map = SCREENMAP{client.left + 120, client.bottom - 120, 0.2, -0.2};
  view->view.flags |= VIEWXFORM::kShowNodes | VIEWXFORM::kShowMetrics | VIEWXFORM::kShowAnchors;
  view->Invalidate();
  QApplication::processEvents();
  Grab(SubOf(w), "objtools_user_0_opened");
  const int steps = Steps(font, glyphH);

  // 1. A guide out of the horizontal ruler, dropped at y 1700 left of the
  // letter: the ruler hands the moves to the view's tool.
  const QPoint guideDrop = At(-300, 1700);
  const QPoint rulerPress(guideDrop.x(), 4);
  Mouse(w->hRuler, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, rulerPress);
  ASSERT_TRUE(dynamic_cast<HGUIDELINETOOL*>(view->currentTool));
  for (int i = 1; i <= 4; ++i) {
    const QPoint inView = guideDrop * i / 4 + rulerPress * (4 - i) / 4;
    const QPoint inRuler = w->hRuler->mapFromGlobal(view->mapToGlobal(inView));
    Mouse(w->hRuler, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, inRuler);
  }
  Mouse(w->hRuler, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton,
        w->hRuler->mapFromGlobal(view->mapToGlobal(guideDrop)));
  QApplication::processEvents();
  EXPECT_TRUE(EditToolCurrent());
  ASSERT_TRUE(g->guides);
  ASSERT_EQ(g->guides->hGuides->count, 1);
  EXPECT_EQ(g->guides->hGuides->At(0)->position, Glyph(guideDrop).y);
  EXPECT_EQ(g->guides->hGuides->At(0)->width, 0);

  // 2. A hint out of the ruler with Ctrl, dropped with its upper edge at
  // 600; then its lower edge dragged down 100 units with Shift.
  held = {VK_CONTROL};
  Mouse(w->hRuler, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(At(-300, 0).x(), 4));
  held.clear();
  ASSERT_TRUE(dynamic_cast<HHINTTOOL*>(view->currentTool));
  const QPoint hintDrop = At(-300, 600);
  Mouse(view, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, hintDrop);
  Mouse(view, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, hintDrop);
  ASSERT_TRUE(g->hints);
  ASSERT_EQ(g->hints->hHints->count, 1);
  const int upper = Glyph(hintDrop).y;
  EXPECT_EQ(g->hints->hHints->At(0)->position + g->hints->hHints->At(0)->width, upper);
  EXPECT_EQ(g->hints->hHints->At(0)->width, 21);
  const QPoint lowerEdge = At(-300, upper - 21);
  held = {VK_SHIFT};
  Drag(lowerEdge, lowerEdge + QPoint(0, 20));
  held.clear();
  const SHINT hint = *g->hints->hHints->At(0);
  EXPECT_EQ(hint.position, Glyph(lowerEdge + QPoint(0, 20)).y);
  EXPECT_EQ(hint.position + hint.width, upper);

  // 3. Add New Horizontal Link with the hints hidden: they show again with
  // the nodes; the link joins the top and the bottom of the left stem.
  view->view.flags &= ~(VIEWXFORM::kShowHints | VIEWXFORM::kShowNodes);
  w->OnCommand(ID_HINTS_ADD_LINK_H);
  EXPECT_TRUE(view->view.flags & VIEWXFORM::kShowHints);
  EXPECT_TRUE(view->view.flags & VIEWXFORM::kShowNodes);
  ASSERT_TRUE(dynamic_cast<HLINKTOOL*>(view->currentTool));
  int bottom = -1, top = -1;
  for (int n = 0; n < g->count; ++n) {
    const SPOINT p = g->GetNode(n)->Point(0, 0, g->masters);
    if (p.y == 0 && (bottom < 0 || p.x < g->GetNode(bottom)->Point(0, 0, g->masters).x)) bottom = n;
    if (p.y > 1400 && (top < 0 || p.x < g->GetNode(top)->Point(0, 0, g->masters).x)) top = n;
  }
  ASSERT_GE(bottom, 0);
  ASSERT_GE(top, 0);
  const SPOINT pb = g->GetNode(bottom)->Point(0, 0, g->masters), pt = g->GetNode(top)->Point(0, 0, g->masters);
  Mouse(view, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, At(pb.x, pb.y));
  Drag(At(pb.x, pb.y), At(pt.x, pt.y));
  EXPECT_TRUE(EditToolCurrent());
  ASSERT_TRUE(g->hints->hLinks);
  ASSERT_EQ(g->hints->hLinks->count, 1);
  EXPECT_EQ(g->hints->hLinks->items[0].node1, bottom);
  EXPECT_EQ(g->hints->hLinks->items[0].node2, top);

  // 4. The advance line dragged 120 units right, on a column of no node.
  const int advance = g->metrics[0].x;
  QPoint from = At(advance, -200), to = At(advance + 120, -200);
  for (int n = 0; n < g->count; ++n)
    ASSERT_NE(view->view.MapX(g->GetNode(n)->Point(0, 0, g->masters).x), view->BufferPos(QPointF(to)).x());
  Drag(from, to);
  EXPECT_EQ(g->metrics[0].x, Glyph(to).x);
  EXPECT_NE(g->metrics[0].x, advance);

  // 5. An anchor above the letter dragged to the right.
  if (!g->anchors) g->anchors = std::make_unique<ANCHORDATA>();
  // The font's own anchors (read from its 'GPOS') come first.
  const int32 mine = g->anchors->AnchorCount();
  OTANCHOR a;
  ANCHORDATA::InitAnchor(&a);
  a.x.value = 700;
  a.y.value = 1600;
  std::snprintf(a.name, sizeof a.name, "top");
  g->anchors->anchors.push_back(a);
  view->Invalidate();
  Drag(At(700, 1600), At(800, 1650));
  EXPECT_EQ(g->anchors->anchors[mine].x.value, Glyph(At(800, 1650)).x);
  EXPECT_EQ(g->anchors->anchors[mine].y.value, Glyph(At(800, 1650)).y);
  EXPECT_GT(Steps(font, glyphH), steps);
  Grab(SubOf(w), "objtools_user_1_H_edited");
  // The window shows each object where it was dropped: nothing is left of
  // the tools' feedback.
  const QImage shown = view->grab().toImage();
  view->Invalidate();
  view->repaint();
  EXPECT_EQ(shown, view->grab().toImage());

  // 6. "Aacute": its accent scaled by the top-right corner of its frame.
  int aacute = -1;
  ASSERT_TRUE(font->FindGlyph("Aacute", &aacute, false));
  ASSERT_TRUE(font->GetGlyph(aacute)->components) << "a composite of the font";
  FGEDIT* cw = OpenWindow(aacute, fontIndex);
  ASSERT_TRUE(cw);
  SubOf(cw)->resize(760, 700);
  QApplication::processEvents();
  view = cw->view;
  GLYPH* c = view->glyph;
  *view->map = SCREENMAP{client.left + 120, client.bottom - 120, 0.2, -0.2};
  view->Invalidate();
  cw->OnCommand(ID_OPER_EDIT_COMPOSITE);
  auto* seac = dynamic_cast<SEACTOOL*>(view->currentTool);
  ASSERT_TRUE(seac);
  // The accent is the last component.
  const int last = c->components->count - 1;
  QTest::keyClick(view, Qt::Key_PageUp);
  ASSERT_EQ(seac->index, last);
  const SEACDATA before = c->components->items[last];
  const int x0 = seac->frame[0], y0 = seac->frame[1];
  const QPoint corner = At(seac->frame[2], seac->frame[3]);
  Drag(corner, corner + QPoint(30, -30));
  const SEACDATA after = c->components->items[last];
  EXPECT_GT(after.scale[0].x, 1.0);
  EXPECT_GT(after.scale[0].y, 1.0);
  EXPECT_EQ(after.glyph, before.glyph);
  // The opposite corner stayed.
  EXPECT_EQ(seac->frame[0], x0);
  EXPECT_EQ(seac->frame[1], y0);
  Grab(SubOf(cw), "objtools_user_2_Aacute_scaled");
  // Properties... with the tool current shows the component's page.
  frame->OnEditProperties();
  QApplication::processEvents();
  EXPECT_NE(win::SendMessage(frame, UM_QUERY, QUERY_PROPERTIESSHOWN, 0), 0);
  EXPECT_EQ(view->currentTool, seac);
  QTest::keyClick(view, Qt::Key_Return);
  EXPECT_TRUE(EditToolCurrent());
  EXPECT_EQ(c->components->items[last].scale[0].x, after.scale[0].x);
  Grab(SubOf(cw), "objtools_user_3_Aacute_done");
}

TEST_F(ObjectToolsUser, TheWindowsUndoRestoresWhatTheToolsChanged) {
  const int fi = AddFont();
  FONT* f = g_fontList.GetFont(fi);
  FGEDIT* w = OpenWindow(0, fi);
  ASSERT_TRUE(w);
  view = w->view;
  GLYPH* g = view->glyph;
  *view->map = SCREENMAP{60, 400, 0.5, -0.5};
  view->view.flags |= VIEWXFORM::kShowAnchors | VIEWXFORM::kShowMetrics;

  // An anchor removed by the right button during its drag comes back.
  g->anchors = std::make_unique<ANCHORDATA>();
  OTANCHOR a;
  ANCHORDATA::InitAnchor(&a);
  a.x.value = 300;
  a.y.value = 500;
  g->anchors->anchors.push_back(a);
  g->anchors->SetCaretCount(2, 600);
  Mouse(view, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, At(300, 500));
  Mouse(view, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, At(340, 500));
  Mouse(view, QEvent::MouseButtonPress, Qt::RightButton, Qt::LeftButton | Qt::RightButton, At(340, 500));
  Mouse(view, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::RightButton, At(340, 500));
  Mouse(view, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, At(340, 500));
  QApplication::processEvents();
  EXPECT_TRUE(EditToolCurrent());
  EXPECT_EQ(view->glyph->anchors->AnchorCount(), 0);
  Undo(w);
  g = view->glyph;
  ASSERT_TRUE(g->anchors);
  ASSERT_EQ(g->anchors->AnchorCount(), 1);
  EXPECT_EQ(g->anchors->anchors[0].x.value, 300);

  // A caret moved in the view is undone.
  const int caret = g->anchors->carets[0].value;
  f->modified = 0;
  Drag(At(caret, 300), At(caret + 60, 300));
  EXPECT_EQ(view->glyph->anchors->carets[0].value, caret + 60);
  EXPECT_EQ(f->modified, 1);
  Undo(w);
  EXPECT_EQ(view->glyph->anchors->carets[0].value, caret);

  // The component tool's Esc after a drag returns to the glyph before its
  // first change, in its own window, even past a step taken meanwhile.
  GLYPH* b = f->GetGlyph(1);
  b->Clear();
  b->Init(1);
  b->components = std::make_unique<EXARRAY<SEACDATA>>(1);
  SEACDATA comp;
  comp.glyph = 0;
  b->components->Append(&comp, 1);
  FGEDIT* cw = OpenWindow(1, fi);
  ASSERT_TRUE(cw);
  view = cw->view;
  *view->map = SCREENMAP{60, 400, 0.5, -0.5};
  const int stepsBefore = Steps(f, 1);
  // Page Down on a glyph of components only starts the tool on the first.
  view->setFocus();
  QTest::keyClick(view, Qt::Key_PageDown);
  auto* seac = dynamic_cast<SEACTOOL*>(view->currentTool);
  ASSERT_TRUE(seac);
  Drag(At(50, 400), At(90, 420));
  EXPECT_EQ(view->glyph->components->items[0].shift[0].x, 40);
  // A Properties edit's own step.
  win::SendMessage(frame, UM_GLYPHCHANGING, 1, 1);
  view->glyph->components->items[0].shift[0].y = 77;
  QTest::keyClick(view, Qt::Key_Right);
  EXPECT_EQ(view->glyph->components->items[0].shift[0].x, 41);
  QTest::keyClick(view, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_TRUE(EditToolCurrent());
  ASSERT_TRUE(view->glyph->components);
  EXPECT_EQ(view->glyph->components->items[0].shift[0].x, 0);
  EXPECT_EQ(view->glyph->components->items[0].shift[0].y, 0);
  EXPECT_GT(Steps(f, 1), stepsBefore);
  // The other window's glyph is untouched.
  EXPECT_EQ(f->GetGlyph(0)->anchors->carets[0].value, caret);

  // Esc without a change only ends the tool.
  cw->OnCommand(ID_OPER_EDIT_COMPOSITE);
  ASSERT_TRUE(dynamic_cast<SEACTOOL*>(view->currentTool));
  const int stepsNow = Steps(f, 1);
  QTest::keyClick(view, Qt::Key_Escape);
  EXPECT_TRUE(EditToolCurrent());
  EXPECT_EQ(Steps(f, 1), stepsNow);
}

TEST_F(ObjectToolsUser, RulersOfAFourMasterGlyphSetEveryMaster) {
  const int fi = AddFont(4);
  FGEDIT* w = OpenWindow(0, fi);
  ASSERT_TRUE(w);
  view = w->view;
  GLYPH* g = view->glyph;
  ASSERT_EQ(g->masters, 4);
  *view->map = SCREENMAP{60, 400, 0.5, -0.5};
  g->hints = std::make_unique<GLYPHHINTS>(4);
  std::vector<SHINT> other(4, SHINT{50, 30});
  g->hints->hHints->Append(other.data(), 1);
  // A hint with Ctrl: its four values follow the drag, the other hint's stay.
  held = {VK_CONTROL};
  Mouse(w->hRuler, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(20, 4));
  held.clear();
  ASSERT_TRUE(dynamic_cast<HHINTTOOL*>(view->currentTool));
  Mouse(view, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, At(-50, 480));
  Mouse(view, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, At(-50, 480));
  for (int m = 0; m < 4; ++m) {
    SCOPED_TRACE(m);
    EXPECT_EQ(g->hints->Hint(1, 1)[m].position + g->hints->Hint(1, 1)[m].width, 480);
    EXPECT_EQ(g->hints->Hint(1, 1)[m].width, 21);
    EXPECT_EQ(g->hints->Hint(1, 0)[m].position, 50);
    EXPECT_EQ(g->hints->Hint(1, 0)[m].width, 30);
  }
  // A guide with the remembered slope: the same in every master, crossing
  // the view's top at the cursor; with Shift a font guide.
  g_options->toolWork[kNextHGuideSlopeSlot] = 1000;
  for (bool shift : {false, true}) {
    SCOPED_TRACE(shift);
    held = shift ? std::set<int>{VK_SHIFT} : std::set<int>{};
    Mouse(w->hRuler, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(200, 4));
    held.clear();
    Mouse(view, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(200, 100));
    Mouse(view, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPoint(200, 100));
    GLYPHGUIDES* guides = shift ? view->font->guides.get() : g->guides.get();
    ASSERT_TRUE(guides);
    const SHINT* v = guides->Guide(1, guides->hGuides->count - 1);
    for (int m = 0; m < guides->masters; ++m) {
      EXPECT_EQ(v[m].position, v[0].position);
      EXPECT_EQ(v[m].width, 1000);
    }
  }
}

}  // namespace
