// The meter, reverse-contour, start-point, erase and picture tools tried as
// a user would, in the real main window on Nimbus Sans (URW, Type 1): the
// glyph "O" opened from the font window, each tool picked from the window's
// Tool menu by keys, then dragged and clicked; Esc of the toggled tools
// undoes everything they did in one go. Each step checks the outline,
// guides or picture box and the undo steps, and that the window's picture
// equals a fresh repaint (no feedback left behind); the pictures are saved
// (build folder, test-pictures/contourtools_user_*.png).
#include <QFileInfo>
#include <QTimer>

#include "glyphwindow/editframe.h"
#include "glyphwindow/tools/bitmaptool.h"
#include "glyphwindow/tools/edittool.h"
#include "glyphwindow/tools/erasetool.h"
#include "glyphwindow/tools/metertool.h"
#include "glyphwindow/tools/oneclicktool.h"
#include "model/guides.h"
#include "model/image.h"
#include "model/options.h"
#include "outline/contourorder.h"
#include "platform/commandids.h"
#include "platform/sysclipboard.h"
#include "support/system_files.h"
#include "tests/glyphwindow/glyphuser_fixture.h"
#include "ui/desktop/commands.h"

namespace {

// Twice the signed area of the control polygon of the contour at node b.
double Area2(GLYPH* g, int b) {
  const int e = g->GetContourEnd(b);
  std::vector<SPOINT> pts;
  for (int i = b; i <= e; ++i) {
    const NODE* n = g->GetNode(i);
    for (int j = 1; j < int(n->header & 0xF); ++j) pts.push_back(n->Point(j, 0, g->masters));
    pts.push_back(n->Point(0, 0, g->masters));
  }
  double a = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    const SPOINT& p = pts[i];
    const SPOINT& q = pts[(i + 1) % pts.size()];
    a += double(p.x) * q.y - double(q.x) * p.y;
  }
  return a;
}

class ContourToolsUser : public GlyphUserFixture {
 protected:
  void SetUp() override {
    GlyphUserFixture::SetUp();
    g_options->ShowMeterPanel = 0;
  }
  // Edit > Undo (57643) or Redo (57644) of the window.
  void UndoRedo(int id) {
    w->OnCommand(id);
    QApplication::processEvents();
  }
  SPOINT Pt(int n) { return g()->GetNode(n)->Point(0, 0, g()->masters); }
  GLYPH* g() { return view->glyph; }
  std::vector<std::pair<int, int>> Points() {
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < g()->count; ++i) out.emplace_back(Pt(i).x, Pt(i).y);
    return out;
  }
};

TEST_F(ContourToolsUser, MeterReverseStartpointsEraseAndPictureOnNimbusSans) {
  ASSERT_TRUE(QFileInfo::exists(QString::fromLatin1(sysfiles::kNimbusSansPfb))) << "fonts-urw-base35";
  FCHART* chart = Open(sysfiles::kNimbusSansPfb);
  ASSERT_TRUE(chart);
  font = g_fontList.CurrentFont();
  glyphIndex = font->GetCellGlyphIndex('O');
  ASSERT_GE(glyphIndex, 0);
  win::SendMessage(chart, UM_OPENGLYPH, WParam('O'), 0);
  QApplication::processEvents();
  w = dynamic_cast<FGEDIT*>(frame->ActiveDocument());
  ASSERT_TRUE(w);
  SubOf(w)->resize(760, 700);
  QApplication::processEvents();
  view = w->view;
  ASSERT_TRUE(g());
  ASSERT_EQ(ContourOfNode(g(), g()->count - 1), 1);  // two contours
  const GRECT client = view->ClientRect();
  *view->map = SCREENMAP{client.left + 80, client.bottom - 90, 0.6, -0.6};
  view->view.flags |= VIEWXFORM::kShowNodes | VIEWXFORM::kShowGuides;
  view->Invalidate();
  QApplication::processEvents();

  // 1. Meter from the Tool menu; a right-button measurement from below the
  // letter to its right, then "Add two guidelines" at 100% from its menu.
  ToolMenu({"&Meter"});
  ASSERT_TRUE(dynamic_cast<METERTOOL*>(view->currentTool));
  EXPECT_EQ(view->mode, 4);
  const QPoint from = At(SPOINT(-40, -60)), to = At(SPOINT(820, 400));
  bool menuShown = false;
  QTimer::singleShot(0, [&] {
    QMenu* menu = WaitPopup();
    if (!menu) return;
    menuShown = true;
    Grab(menu, "contourtools_user_1_menu");
    Walk(menu, {"Add &two guidelines", "At &100% of the length"});
  });
  Drag(from, to, Qt::RightButton);
  QApplication::processEvents();
  EXPECT_TRUE(menuShown);
  ASSERT_TRUE(g()->guides);
  ASSERT_EQ(g()->guides->hGuides->count, 1);
  ASSERT_EQ(g()->guides->vGuides->count, 1);
  auto* meter = dynamic_cast<METERTOOL*>(view->currentTool);
  ASSERT_TRUE(meter);
  EXPECT_EQ(g()->guides->hGuides->At(0)->position, meter->end.y);
  EXPECT_EQ(g()->guides->vGuides->At(0)->position, meter->end.x);
  EXPECT_NEAR(meter->end.x, 820, 3);
  EXPECT_NEAR(meter->end.y, 400, 3);
  EXPECT_EQ(Steps(), std::vector<int>{UNDOKIND_OUTLINE});
  ExpectClean("contourtools_user_1_meter", "contourtools_user_1_meter");
  // A slanted guideline along a shallow measurement; the next guide out of
  // the horizontal ruler takes its slope.
  QTimer::singleShot(0, [&] {
    if (QMenu* menu = WaitPopup()) Walk(menu, {"Add slanted guideline"});
  });
  Drag(At(SPOINT(-40, 700)), At(SPOINT(760, 860)), Qt::RightButton);
  QApplication::processEvents();
  ASSERT_EQ(g()->guides->hGuides->count, 2);
  const int slope = g()->guides->hGuides->At(1)->width;
  const double rise = double(meter->end.y - meter->start.y) / (meter->end.x - meter->start.x);
  EXPECT_NEAR(slope, rise * 10000, 1);
  EXPECT_NEAR(rise, 0.2, 0.03);  // 160 up for 800 across, both ends snapped
  EXPECT_EQ(w->NewRulerGuide(true, 500).width, slope);
  g_options->toolWork[kNextHGuideSlopeSlot] = 0;
  EXPECT_EQ(Steps(), (std::vector<int>{UNDOKIND_OUTLINE, UNDOKIND_OUTLINE}));

  // 2. Back to Edit, then Reverse Contours: a click on the outer contour's
  // first node reverses it; Esc takes every reversal back at once.
  ToolMenu({"&Edit"});
  ToolMenu({"Reverse C&ontours"});
  ASSERT_TRUE(dynamic_cast<INVERTTOOL*>(view->currentTool));
  const int inner = g()->GetContourEnd(0) + 1;
  const double outerArea = Area2(g(), 0), innerArea = Area2(g(), inner);
  const auto original = Points();
  Grab(SubOf(w), "contourtools_user_2_arrows");
  Click(At(Pt(0)));
  Click(At(Pt(inner)));
  EXPECT_EQ(Area2(g(), 0), -outerArea);
  EXPECT_EQ(Area2(g(), inner), -innerArea);
  EXPECT_EQ(Steps(), (std::vector<int>{UNDOKIND_OUTLINE, UNDOKIND_OUTLINE, UNDOKIND_REVERSE}));
  QTest::keyClick(view, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_TRUE(dynamic_cast<EDITTOOL*>(view->currentTool));
  EXPECT_EQ(Points(), original);
  EXPECT_EQ(Area2(g(), 0), outerArea);
  // Only the mode's step went: the next Undo takes the slanted guide.
  UndoRedo(ID_EDIT_UNDO);
  EXPECT_EQ(g()->guides->hGuides->count, 1);
  UndoRedo(ID_EDIT_REDO);
  EXPECT_EQ(g()->guides->hGuides->count, 2);
  // Again, and kept with Enter.
  ToolMenu({"Reverse C&ontours"});
  Click(At(Pt(0)));
  QTest::keyClick(view, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_TRUE(dynamic_cast<EDITTOOL*>(view->currentTool));
  EXPECT_EQ(Area2(g(), 0), -outerArea);
  EXPECT_FALSE(w->CanRedo());  // a step of its own
  ExpectClean("contourtools_user_2_reversed", "contourtools_user_2_reversed");

  // 3. Set Startpoints: a click on the outline between nodes sets nothing
  // but takes the mode's snapshot, so Esc runs Undo.
  ToolMenu({"Set S&tartpoints"});
  ASSERT_TRUE(dynamic_cast<STARTPOINTTOOL*>(view->currentTool));
  const auto unstarted = Points();
  SPOINT between;
  g()->PointAt(&between, &view->view, 1, 0, 0.5, nullptr);
  Click(At(between));
  EXPECT_EQ(Points(), unstarted);
  EXPECT_FALSE(w->CanRedo());
  QTest::keyClick(view, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_TRUE(dynamic_cast<EDITTOOL*>(view->currentTool));
  EXPECT_TRUE(w->CanRedo());
  EXPECT_EQ(Points(), unstarted);
  // Then the inner contour's third node starts it.
  ToolMenu({"Set S&tartpoints"});
  const int innerStart = g()->GetContourEnd(0) + 1;
  const SPOINT third = Pt(innerStart + 2);
  Click(At(third));
  EXPECT_EQ(Pt(innerStart).x, third.x);
  EXPECT_EQ(Pt(innerStart).y, third.y);
  EXPECT_EQ(g()->GetNode(innerStart)->Type(), nMOVE);
  EXPECT_FALSE(w->CanRedo());
  Grab(SubOf(w), "contourtools_user_3_startpoints");
  QTest::keyClick(view, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_TRUE(view->view.flags & VIEWXFORM::kShowNodes);
  ExpectClean("contourtools_user_3_started", "contourtools_user_3_started");

  // 4. Erase from the Tool menu: a drag over two nodes of the inner
  // contour takes them in one step.
  ToolMenu({"E&rase"});
  ASSERT_TRUE(dynamic_cast<ERASETOOL*>(view->currentTool));
  EXPECT_EQ(view->mode, 2);
  const int nodes = g()->count;
  const SPOINT a = Pt(innerStart + 1), b = Pt(innerStart + 2);
  Drag(At(a), At(b), Qt::LeftButton, 8);
  EXPECT_EQ(g()->count, nodes - 2);
  ExpectClean("contourtools_user_4_erasing", "contourtools_user_4_erasing");
  // One Undo brings both nodes back.
  UndoRedo(ID_EDIT_UNDO);
  EXPECT_EQ(g()->count, nodes);
  UndoRedo(ID_EDIT_REDO);
  EXPECT_EQ(g()->count, nodes - 2);
  ExpectClean("contourtools_user_4_erased", "contourtools_user_4_erased");

  // 5. A background picture moved and scaled with Position Bitmap; Esc
  // first undoes the try, Enter then keeps the second one.
  ToolMenu({"&Edit"});
  // The picture arrives as a command brings it, with its own step.
  win::SendMessage(frame, UM_GLYPHCHANGING, WParam(glyphIndex), UNDOKIND_GLYPHDATA);
  g()->image.Create(100, 50);
  for (int y = 5; y < 45; ++y)
    for (int x = 10; x < 90; ++x) g()->image.data[y * g()->image.rowBytes + x / 8] &= uint8(~(0x80 >> (x % 8)));
  g()->imageRect.xmin = 0, g()->imageRect.ymin = 0, g()->imageRect.xmax = 400, g()->imageRect.ymax = 200;
  win::SendMessage(frame, UM_GLYPHCHANGED, WParam(glyphIndex), PtrParam(view));
  view->view.flags |= VIEWXFORM::kShowBackground;
  view->Invalidate();
  QApplication::processEvents();
  ToolMenu({"&Position Bitmap"});
  ASSERT_TRUE(dynamic_cast<BITMAPTOOL*>(view->currentTool));
  Drag(At(SPOINT(200, 100)), At(SPOINT(300, 150)));  // move
  held.insert(VK_SHIFT);
  Drag(At(SPOINT(500, 250)), At(SPOINT(700, 280)));  // the top right corner, 2:1 kept
  held.erase(VK_SHIFT);
  const SRECT moved = g()->imageRect;
  EXPECT_NEAR(moved.xmin, 100, 2);
  EXPECT_NEAR(moved.ymin, 50, 2);
  EXPECT_NEAR(moved.xmax, 700, 2);
  EXPECT_NEAR(moved.ymax, 350, 2);
  EXPECT_FALSE(w->CanRedo());
  Grab(SubOf(w), "contourtools_user_5_picture");
  QTest::keyClick(view, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_TRUE(dynamic_cast<EDITTOOL*>(view->currentTool));
  EXPECT_EQ(g()->imageRect.xmin, 0);
  EXPECT_EQ(g()->imageRect.xmax, 400);
  EXPECT_EQ(g()->imageRect.ymax, 200);
  // Only the tool's step went: the next Undo takes the picture away.
  UndoRedo(ID_EDIT_UNDO);
  EXPECT_FALSE(g()->image.data);
  UndoRedo(ID_EDIT_REDO);
  EXPECT_EQ(g()->imageRect.xmax, 400);
  ToolMenu({"&Position Bitmap"});
  Drag(At(SPOINT(200, 100)), At(SPOINT(250, 400)));
  QTest::keyClick(view, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_TRUE(dynamic_cast<EDITTOOL*>(view->currentTool));
  EXPECT_EQ(g()->imageRect.xmin, 50);
  EXPECT_EQ(g()->imageRect.ymin, 300);
  EXPECT_FALSE(w->CanRedo());
  ExpectClean("contourtools_user_5_placed", "contourtools_user_5_placed");

  // 6. A double click on the picture with the edit tool starts the picture
  // tool; Edit > Copy takes the picture, Edit > Delete drops it and ends the
  // tool, and one Undo brings it back.
  g_options->EditDoubleClickBitmap = 1;
  const QPoint inside = At(SPOINT(250, 400));
  Click(inside);
  Mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, inside);
  Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, inside);
  QApplication::processEvents();
  ASSERT_TRUE(dynamic_cast<BITMAPTOOL*>(view->currentTool));
  EXPECT_TRUE(Enabled(w, ID_EDIT_COPY));
  EXPECT_FALSE(Enabled(w, ID_EDIT_SELECT_ALL));  // Select All
  ASSERT_TRUE(CommandRegistry::Instance().Dispatch(ID_EDIT_COPY, view));
  MONOPICTURE copied;
  ASSERT_TRUE(GetClipboardPicture(&copied));
  EXPECT_EQ(copied.width, 100);
  EXPECT_EQ(copied.height, 50);
  ASSERT_TRUE(CommandRegistry::Instance().Dispatch(ID_EDIT_DELETE, view));
  QApplication::processEvents();
  EXPECT_FALSE(g()->image.data);
  EXPECT_TRUE(dynamic_cast<EDITTOOL*>(view->currentTool));
  ExpectClean("contourtools_user_6_deleted", "contourtools_user_6_deleted");
  UndoRedo(ID_EDIT_UNDO);
  EXPECT_TRUE(g()->image.data);
  EXPECT_EQ(g()->imageRect.xmin, 50);
  EXPECT_EQ(g()->imageRect.ymax, 500);
}

}  // namespace

namespace {

// The same tools on a TrueType glyph, whose curves are runs of off-curve
// points: DejaVu Sans' "O".
TEST_F(ContourToolsUser, QuadraticOutlineOfDejaVuSans) {
  ASSERT_TRUE(QFileInfo::exists(QString::fromLatin1(sysfiles::kDejaVuSans))) << "fonts-dejavu-core";
  FCHART* chart = Open(sysfiles::kDejaVuSans);
  ASSERT_TRUE(chart);
  font = g_fontList.CurrentFont();
  glyphIndex = font->GetCellGlyphIndex('O');
  ASSERT_GE(glyphIndex, 0);
  win::SendMessage(chart, UM_OPENGLYPH, WParam('O'), 0);
  QApplication::processEvents();
  w = dynamic_cast<FGEDIT*>(frame->ActiveDocument());
  ASSERT_TRUE(w);
  SubOf(w)->resize(760, 700);
  QApplication::processEvents();
  view = w->view;
  ASSERT_TRUE(g());
  const GRECT client = view->ClientRect();
  *view->map = SCREENMAP{client.left + 80, client.bottom - 90, 0.28, -0.28};
  view->view.flags |= VIEWXFORM::kShowNodes;
  view->Invalidate();
  QApplication::processEvents();
  auto offCurve = [this](int from) {
    for (int i = from; i < g()->count; ++i)
      if (g()->GetNode(i)->Type() == nOFF && g()->GetNode(i - 1)->Type() == nOFF) return i;
    return -1;
  };
  auto contoursStartWithMoves = [this] {
    for (int i = 0; i < g()->count; i = g()->GetContourEnd(i) + 1)
      if (g()->GetNode(i)->Type() != nMOVE) return false;
    return true;
  };

  // Reverse the outer contour by a click on one of its off-curve points.
  ToolMenu({"Reverse C&ontours"});
  const int off = offCurve(1);
  ASSERT_GT(off, 0);
  ASSERT_EQ(ContourOfNode(g(), off), 0);
  const double area = Area2(g(), 0);
  Click(At(Pt(off)));
  EXPECT_EQ(Area2(g(), 0), -area);
  QTest::keyClick(view, Qt::Key_Return);
  QApplication::processEvents();

  // A start point on an off-curve point between two others: the implied
  // on-curve point there starts the contour.
  ToolMenu({"Set S&tartpoints"});
  const int second = offCurve(1);
  const SPOINT a = Pt(second - 1), b = Pt(second);
  Click(At(b));
  EXPECT_EQ(g()->GetNode(0)->Type(), nMOVE);
  EXPECT_NEAR(Pt(0).x, (a.x + b.x) / 2, 1);
  EXPECT_NEAR(Pt(0).y, (a.y + b.y) / 2, 1);
  EXPECT_TRUE(contoursStartWithMoves());
  QTest::keyClick(view, Qt::Key_Return);
  QApplication::processEvents();

  // Erase the nodes of the letter's right half with the rectangle.
  ToolMenu({"E&rase"});
  const int nodes = g()->count;
  SRECT box;
  g()->GetBounds(0, &box, nullptr, 0.0);
  const int middle = (box.xmin + box.xmax) / 2;
  int right = 0;
  for (int i = 0; i < g()->count; ++i) right += Pt(i).x > middle + 20;
  held.insert(VK_CONTROL);
  Drag(At(SPOINT(int16(middle + 20), int16(box.ymin - 30))), At(SPOINT(int16(box.xmax + 30), int16(box.ymax + 30))));
  held.erase(VK_CONTROL);
  EXPECT_EQ(g()->count, nodes - right);
  EXPECT_TRUE(contoursStartWithMoves());
  ExpectClean("contourtools_user_dejavu", "contourtools_user_dejavu");
}

}  // namespace
