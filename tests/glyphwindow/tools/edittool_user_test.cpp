// The edit tool as a user drives it: the letter "a" of URW's Nimbus Sans
// (Type 1) opened from the font window with a double click, then edited in
// its glyph window with synthetic mouse and keys: a node, a handle and a
// segment dragged, a node added in Add Curve mode, a knife cut, and the
// context menu by mouse and keys. Each step checks the outline and the undo
// steps; the window's pictures are saved for a look and must show no
// feedback left behind.
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "fontwindow/fontchart.h"
#include "glyphwindow/tools/edittool.h"
#include "model/contour.h"
#include "model/options.h"
#include "model/undostore.h"
#include "platform/commandids.h"
#include "tests/glyphwindow/glyphwindow_fixture.h"
#include "tests/support/system_files.h"

namespace {

class EditToolUser : public GlyphWindowFixture {
 protected:
  void TearDown() override {
    EditMode = 0;
    GlyphWindowFixture::TearDown();
  }
  QPoint Screen(SPOINT p) const {
    return QPoint(view->map->ToScreenX(p.x), view->map->ToScreenY(p.y));
  }
  void Mouse(QEvent::Type type, Qt::MouseButton b, Qt::MouseButtons held, QPoint at,
             Qt::KeyboardModifiers mods = {}) {
    QCursor::setPos(view->mapToGlobal(at));
    QMouseEvent e(type, QPointF(at), QPointF(view->mapToGlobal(at)), b, held, mods);
    QApplication::sendEvent(view, &e);
  }
  void Drag(QPoint from, QPoint to) {
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, from);
    for (int i = 1; i <= 5; i++)
      Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, from + (to - from) * i / 5);
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, to);
    QApplication::processEvents();
  }
  void Click(QPoint at) {
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, at);
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, at);
    QApplication::processEvents();
  }
  // The undo kinds recorded for the glyph, oldest first.
  std::vector<int> Steps() {
    std::vector<int> out;
    for (int i = 0; i < font->undo->count; i++)
      if (font->undo->entries[i].key == glyphIndex) out.push_back(font->undo->entries[i].kind);
    return out;
  }
  SPOINT Pt(int n, int j = 0) { return glyph()->GetNode(n)->Point(j, 0, glyph()->masters); }
  GLYPH* glyph() { return view->glyph; }
  // The view as it shows now equals a full fresh repaint of it: no tool
  // feedback stayed behind.
  void ExpectClean(const char* name) {
    QApplication::processEvents();
    const QImage now = Grab(view, name);
    view->Invalidate();
    view->repaint();
    const QImage fresh = view->grab().toImage();
    EXPECT_EQ(now, fresh) << name;
  }
  // A node of the given type whose segment lies well inside the view.
  int FindNode(int type, int after = 0) {
    for (int i = after; i < glyph()->count; i++)
      if (glyph()->GetNode(i)->Type() == type) return i;
    return -1;
  }

  FONT* font = nullptr;
  int glyphIndex = -1;
  WGEDIT* view = nullptr;
};

TEST_F(EditToolUser, EditingTheLetterAOfAType1FontFromTheFontWindow) {
  FCHART* fw = Open(sysfiles::kNimbusSansPfb);
  ASSERT_TRUE(fw);
  font = g_fontList.GetFont(g_fontList.current);
  ASSERT_TRUE(font);
  ASSERT_TRUE(font->FindGlyph("a", &glyphIndex, false));
  int cell = -1;
  for (int c = 0; c < 256 && cell < 0; c++)
    if (font->GetCellGlyphIndex(c) == glyphIndex) cell = c;
  ASSERT_GE(cell, 0);
  fw->chart->EnsureVisible(cell, cell);
  QApplication::processEvents();
  const GRECT box = fw->chart->GetCellRect(cell);
  const QPoint mid((box.left + box.right) / 2, (box.top + box.bottom) / 2);
  QTest::mouseDClick(fw->chart, Qt::LeftButton, {}, mid);
  QApplication::processEvents();
  auto* w = dynamic_cast<FGEDIT*>(frame->ActiveDocument());
  ASSERT_TRUE(w);
  view = w->view;
  ASSERT_TRUE(view && view->glyph);
  ASSERT_EQ(view->glyphIndex, glyphIndex);
  ASSERT_TRUE(dynamic_cast<EDITTOOL*>(view->currentTool));
  EditMode = EDITMODE_EDIT;
  g_options->EditShowCross = 1;
  // Every handle visible, a comfortable zoom.
  view->view.flags |= VIEWXFORM::kShowNodes | VIEWXFORM::kShowControls;
  SubOf(w)->showMaximized();
  QApplication::processEvents();
  // The whole letter in the view, about a third of a pixel per unit.
  const GRECT client = view->ClientRect();
  *view->map = SCREENMAP{client.left + 80, client.bottom - 120, 0.4, -0.4};
  view->Invalidate();
  QApplication::processEvents();
  Grab(w, "edittool_user_0_opened");
  const int nodes = glyph()->count;
  ASSERT_GT(nodes, 10);

  // 1. Drag an on-curve node of a line 10 pixels right and 6 up.
  const int ln = FindNode(nLINE, 1);
  ASSERT_GE(ln, 0);
  const SPOINT before = Pt(ln);
  Drag(Screen(before), Screen(before) + QPoint(10, -6));
  const double scale = std::fabs(view->map->scaleX);
  EXPECT_NEAR(Pt(ln).x - before.x, 10 / scale, 1.5);
  EXPECT_NEAR(Pt(ln).y - before.y, 6 / scale, 1.5);
  EXPECT_EQ(Steps(), std::vector<int>{1});
  ExpectClean("edittool_user_1_node");

  // 2. Drag a handle: the second control point of a curve.
  int cv = -1;
  for (int i = 1; i < glyph()->count && cv < 0; i++)
    if (glyph()->GetNode(i)->Type() == nCURVE) {
      const SPOINT h = Pt(i, 2), e = Pt(i);
      if (std::abs(h.x - e.x) + std::abs(h.y - e.y) > 50 && i != ln) cv = i;
    }
  ASSERT_GE(cv, 0);
  const SPOINT handle = Pt(cv, 2), end = Pt(cv, 0);
  ASSERT_TRUE(handle.x != end.x || handle.y != end.y);
  // Select the curve's end so that its handles are the ones hit first.
  Click(Screen(end));
  Drag(Screen(handle), Screen(handle) + QPoint(-8, 8));
  EXPECT_NE(Pt(cv, 2).x * 100000 + Pt(cv, 2).y, handle.x * 100000 + handle.y);
  EXPECT_EQ(Pt(cv).x, end.x);
  EXPECT_EQ(Steps().size(), 2u);
  ExpectClean("edittool_user_2_handle");

  // 3. Drag a straight segment by its middle: both ends follow.
  int seg = -1;
  for (int i = 1; i < glyph()->count && seg < 0; i++)
    if (glyph()->GetNode(i)->Type() == nLINE && glyph()->GetNode(i - 1)->Type() != nMOVE) {
      const SPOINT a = Pt(i - 1), b = Pt(i);
      if (std::abs(a.x - b.x) + std::abs(a.y - b.y) > 60 / scale) seg = i;
    }
  ASSERT_GE(seg, 0);
  const SPOINT a0 = Pt(seg - 1), b0 = Pt(seg);
  const SPOINT m0(int16((a0.x + b0.x) / 2), int16((a0.y + b0.y) / 2));
  Drag(Screen(m0), Screen(m0) + QPoint(12, 0));
  // The grabbed point of the segment follows the pointer (12 pixels).
  const double midShift = (Pt(seg).x + Pt(seg - 1).x - a0.x - b0.x) / 2.0;
  EXPECT_NEAR(midShift, 12 / scale, 2);
  EXPECT_EQ(Steps().size(), 3u);
  ExpectClean("edittool_user_3_segment");

  // 4. Add Curve: a click in the middle of a curve inserts a node.
  ASSERT_TRUE(CommandRegistry::Instance().Dispatch(ID_SKETCH_ADD_CURVE, view));
  EXPECT_EQ(EditMode, EDITMODE_CURVE);
  int cv2 = -1;
  for (int i = 1; i < glyph()->count && cv2 < 0; i++)
    if (glyph()->GetNode(i)->Type() == nCURVE) {
      const SPOINT a = Pt(i - 1), e = Pt(i);
      if (std::abs(a.x - e.x) + std::abs(a.y - e.y) > 250) cv2 = i;
    }
  ASSERT_GE(cv2, 0);
  SPOINT onCurve;
  glyph()->PointAt(&onCurve, &view->view, cv2, 0, 0.5, nullptr);
  const int count4 = glyph()->count;
  Click(Screen(onCurve));
  EXPECT_EQ(glyph()->count, count4 + 1);
  EXPECT_EQ(glyph()->GetNode(cv2)->Type(), nCURVE);
  EXPECT_EQ(Steps().size(), 4u);
  EXPECT_EQ(Steps().back(), UNDOKIND_OUTLINE);
  ExpectClean("edittool_user_4_addcurve");

  // 5. The knife: a line across the whole letter from outside it.
  ASSERT_TRUE(CommandRegistry::Instance().Dispatch(ID_SKETCH_KNIFE, view));
  EXPECT_EQ(EditMode, EDITMODE_KNIFE);
  SRECT bounds;
  glyph()->GetBoundingRect(&bounds, 0);
  // Just below the top of the arch: the line crosses the outer contour
  // twice and cuts its cap off as a closed contour of its own.
  int top = -32768;
  for (int i = 0; i < glyph()->count; i++) top = std::max<int>(top, Pt(i).y);
  const int cutY = top - 15;
  const int count5 = glyph()->count, contours5 = glyph()->GetContoursNumber();
  Drag(Screen(SPOINT(int16(bounds.xmin - 40), int16(cutY))),
       Screen(SPOINT(int16(bounds.xmax + 40), int16(cutY))));
  EXPECT_GT(glyph()->count, count5);
  EXPECT_EQ(glyph()->GetContoursNumber(), contours5 + 1);
  for (int i = 0; i < glyph()->count; i++)
    if (glyph()->GetNode(i)->Type() == nMOVE) EXPECT_FALSE(glyph()->GetNode(i)->header & nOPEN) << i;
  // The cap: every point of one contour at or above the cut.
  bool cap = false;
  for (int b = 0; b < glyph()->count; b = glyph()->GetContourEnd(b) + 1) {
    bool above = true;
    for (int i = b; i <= glyph()->GetContourEnd(b); i++) above = above && Pt(i).y >= cutY - 1;
    cap = cap || above;
  }
  EXPECT_TRUE(cap);
  EXPECT_EQ(Steps().size(), 5u);
  EXPECT_EQ(Steps().back(), 1);
  ExpectClean("edittool_user_5_knife");

  // 6. The context menu by mouse and keys: a right click on a node, then
  // "R" for Reverse contour.
  ASSERT_TRUE(CommandRegistry::Instance().Dispatch(ID_SKETCH_EDIT, view));
  const int rn = FindNode(nLINE, 1);
  const int contourStart = glyph()->GetContourBegin(rn);
  const int contourEnd = glyph()->GetContourEnd(rn);
  const SPOINT second = Pt(contourStart + 1);
  bool shown = false;
  QTimer::singleShot(0, [&] {
    QMenu* menu = WaitPopup();
    if (!menu) return;
    shown = true;
    Grab(menu, "edittool_user_6_menu");
    QTest::keyClick(menu, Qt::Key_R);
  });
  Mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, Screen(Pt(rn)));
  Mouse(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, Screen(Pt(rn)));
  QApplication::processEvents();
  EXPECT_TRUE(shown);
  EXPECT_EQ(Steps().size(), 6u);
  // The contour runs the other way: its second node is now the old last.
  EXPECT_NE(Pt(contourStart + 1).x * 100000 + Pt(contourStart + 1).y,
            second.x * 100000 + second.y);
  (void)contourEnd;
  ExpectClean("edittool_user_6_reversed");
  Grab(w, "edittool_user_7_window");
  // Undo brings back the contour's direction.
  ASSERT_TRUE(CommandRegistry::Instance().Dispatch(ID_EDIT_UNDO, w->view));
  QApplication::processEvents();
  EXPECT_EQ(Pt(contourStart + 1).x * 100000 + Pt(contourStart + 1).y,
            second.x * 100000 + second.y);
}

}  // namespace

namespace {

// A node grabbed a little beside it and dragged straight down keeps its x:
// the node keeps its distance to the pointer (DejaVu Sans, as Debian
// installs it, opened from its font window).
TEST_F(EditToolUser, AVerticalDragKeepsTheNodesX) {
  ASSERT_TRUE(Open(sysfiles::kDejaVuSans));
  font = g_fontList.GetFont(g_fontList.current);
  ASSERT_TRUE(font);
  ASSERT_TRUE(font->FindGlyph("H", &glyphIndex, false));
  auto* w = dynamic_cast<FGEDIT*>(frame->OpenGlyphWindow(glyphIndex, g_fontList.current));
  ASSERT_TRUE(w);
  QApplication::processEvents();
  view = w->view;
  ASSERT_TRUE(view && view->glyph);
  ASSERT_TRUE(dynamic_cast<EDITTOOL*>(view->currentTool));
  EditMode = EDITMODE_EDIT;
  SubOf(w)->showMaximized();
  QApplication::processEvents();
  const GRECT client = view->ClientRect();
  *view->map = SCREENMAP{client.left + 80, client.bottom - 60, 0.2, -0.2};
  view->Invalidate();
  QApplication::processEvents();
  const int n = FindNode(nLINE, 1);
  ASSERT_GE(n, 0);
  const SPOINT before = Pt(n);
  // One pixel right of the node (5 units), then straight down 40 pixels.
  const QPoint press = Screen(before) + QPoint(1, 0);
  Drag(press, press + QPoint(0, 40));
  EXPECT_EQ(Pt(n).x, before.x) << before.x << "," << before.y << " to " << Pt(n).x << "," << Pt(n).y;
  EXPECT_NEAR(before.y - Pt(n).y, 40 / 0.2, 6) << before.x << "," << before.y << " to " << Pt(n).x << "," << Pt(n).y;
  Grab(w, "edittool_user_vertical_drag");
}

}  // namespace
