// The painting mode's tool in a glyph window on small fixture fonts: the
// automatic colour, the brush mode and the subtool switch, the layers and
// options kept across entries, a gesture dropped by a switch, the flat
// brush under injected tablet pressure, the masters a stroke reaches, and
// the Paint Options dialog's exchange.
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QTabletEvent>

#include "app/test_app.h"
#include "glyphwindow/tools/paintoptions.h"
#include "glyphwindow/tools/painttool.h"
#include "glyphwindow/tools/toolundo.h"
#include "model/options.h"
#include "platform/commandids.h"
#include "platform/tablet.h"
#include "tests/glyphwindow/glyphwindow_fixture.h"

namespace {

// Drives the painting tool with synthetic mouse, tablet and command input in a real glyph window,
// then checks the tool's state, the glyph and the count of open undo steps. Window gives a
// laid-out view, Enter switches it to the painting mode and returns the tool, and Stroke joins
// Press, Move and Release in glyph units. Settings travel between g_options and the tool as the
// mode is entered and left, so a test presets options before Enter. Options, stored layers and
// tablet state lie outside the fixture, so tests that depend on them set them first.
class PaintTool : public GlyphWindowFixture {
 protected:
  // Returns null when the window did not open, which callers assert. Events are processed after
  // the resize so that the layout has settled before At turns glyph units into pixels.
  FGEDIT* Window(int glyph = 0, int masters = 1) {
    const int font = AddFont(masters);
    FGEDIT* w = OpenWindow(glyph, font);
    if (w) {
      SubOf(w)->resize(700, 640);
      QApplication::processEvents();
    }
    return w;
  }
  // With subTool at -1 no kind is asked for, and the tool comes up with the one kept in the
  // options. The result is null when the view's current tool is not a PAINTTOOL.
  PAINTTOOL* Enter(FGEDIT* w, int subTool = -1) {
    w->StartPaintMode(subTool);
    QApplication::processEvents();
    return dynamic_cast<PAINTTOOL*>(w->view->currentTool);
  }
  static QPoint At(FGEDIT* w, int x, int y) {
    return QPoint(w->view->map->ToScreenX(x), w->view->map->ToScreenY(y));
  }
  static void Press(FGEDIT* w, int x, int y, Qt::KeyboardModifiers mods = {}) {
    QTest::mousePress(w->view, Qt::LeftButton, mods, At(w, x, y));
  }
  static void Move(FGEDIT* w, int x, int y, Qt::KeyboardModifiers mods = {}) {
    const QPoint p = At(w, x, y);
    // In a Qt move event no button is the cause, so the left button goes into the held set;
    // without it this would be a hover and not a drag.
    QMouseEvent move(QEvent::MouseMove, p, w->view->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, mods);
    QApplication::sendEvent(w->view, &move);
  }
  static void Release(FGEDIT* w, int x, int y, Qt::KeyboardModifiers mods = {}) {
    QTest::mouseRelease(w->view, Qt::LeftButton, mods, At(w, x, y));
    QApplication::processEvents();
  }
  static void Stroke(FGEDIT* w, int x0, int y0, int x1, int y1) {
    Press(w, x0, y0);
    // Twenty even steps in integer arithmetic: from 100 to 500 they land on 120, 140 and so on,
    // and k = 20 gives exactly the end point, where the release follows.
    for (int k = 1; k <= 20; ++k) Move(w, x0 + (x1 - x0) * k / 20, y0 + (y1 - y0) * k / 20);
    Release(w, x1, y1);
  }
  void Tablet(FGEDIT* w, QEvent::Type type, double pressure) {
    const QPointF p(10, 10);
    // Proximity events go out with pressure 0 whatever the caller passed; the argument counts for
    // the other types alone.
    if (type == QEvent::TabletEnterProximity || type == QEvent::TabletLeaveProximity) {
      QTabletEvent e(type, QPointingDevice::primaryPointingDevice(), p, w->view->mapToGlobal(p), 0, 0, 0,
                     0, 0, 0, {}, Qt::NoButton, Qt::NoButton);
      QApplication::sendEvent(w->view, &e);
      return;
    }
    QTabletEvent e(type, QPointingDevice::primaryPointingDevice(), p, w->view->mapToGlobal(p), pressure, 0,
                   0, 0, 0, 0, {}, Qt::NoButton, Qt::NoButton);
    QApplication::sendEvent(w->view, &e);
  }
};

}  // namespace

TEST_F(PaintTool, ContourIsEnabledAndTheAutomaticColourFollowsThePress) {
  FGEDIT* w = Window();
  ASSERT_TRUE(w);
  EXPECT_TRUE(Enabled(w, ID_TOOL_CONTOUR));
  PAINTTOOL* t = Enter(w, PAINTTOOL::kRectangle);
  ASSERT_TRUE(t);
  t->OnCommand(ID_PAINT_BRUSH_AUTO, 0);
  EXPECT_EQ(Checked(w, ID_PAINT_BRUSH_AUTO), 1);
  EXPECT_EQ(Checked(w, ID_PAINT_RECTANGLE), 1);
  // Inside the square: black; outside: white.
  Press(w, 300, 300);
  EXPECT_EQ(t->subTool->colourMode, kPaintBlack);
  Release(w, 300, 300);
  Press(w, 700, 300);
  EXPECT_EQ(t->subTool->colourMode, kPaintWhite);
  Release(w, 700, 300);
  // A glyph without contours: black.
  w->SetGlyph(4, true);  // "space"
  QApplication::processEvents();
  // The tool is fetched again after the glyph change, so the checks below do not lean on the
  // earlier pointer.
  t = dynamic_cast<PAINTTOOL*>(w->view->currentTool);
  ASSERT_TRUE(t);
  Press(w, 300, 300);
  EXPECT_EQ(t->subTool->colourMode, kPaintBlack);
  Release(w, 300, 300);
  // Clicks changed nothing: no undo step.
  EXPECT_EQ(toolundo::OpenSteps(w->view), 0);
}

TEST_F(PaintTool, BrushModeAndSubtoolSwitches) {
  FGEDIT* w = Window();
  ASSERT_TRUE(w);
  PAINTTOOL* t = Enter(w, PAINTTOOL::kPen);
  ASSERT_TRUE(t);
  t->OnCommand(ID_PAINT_BRUSH_ROUND, 0);
  // Kept for its address: the next check compares pointers, so a pen rebuilt with the same kind
  // would still fail.
  SUBTOOL* pen = t->subTool.get();
  t->OnCommand(ID_PAINT_BRUSH_FLAT, 0);
  // The pen stays; the next Brush and Line are flat.
  EXPECT_EQ(t->subTool.get(), pen);
  EXPECT_EQ(t->subToolKind, PAINTTOOL::kPen);
  EXPECT_EQ(t->brushMode, 1);
  w->OnCommand(ID_PAINT_BRUSH);
  EXPECT_EQ(t->subToolKind, PAINTTOOL::kFlatBrush);
  EXPECT_EQ(Checked(w, ID_PAINT_BRUSH), 1);
  // On a brush the mode switch swaps the brush.
  t->OnCommand(ID_PAINT_BRUSH_ROUND, 0);
  EXPECT_EQ(t->subToolKind, PAINTTOOL::kRoundBrush);
  w->OnCommand(ID_PAINT_LINE);
  EXPECT_EQ(t->subToolKind, PAINTTOOL::kRoundLine);
  // A stroke preset picks the round brush with its body and caps.
  t->OnCommand(ID_PAINT_STROKE_JAPANESE_LEFT, 0);
  EXPECT_EQ(t->subToolKind, PAINTTOOL::kRoundBrush);
  auto* brush = dynamic_cast<CONTOURCORESUBTOOL*>(t->subTool.get());
  ASSERT_TRUE(brush);
  EXPECT_EQ(brush->caps, 1);
  EXPECT_EQ(brush->profile, (std::vector<double>{1, 0.7, 0.5, 0.3, 0}));
  // A subtool chosen through the frame in the mode: -1 - kind.
  w->StartPaintMode(PAINTTOOL::kEllipse);
  EXPECT_EQ(t->subToolKind, PAINTTOOL::kEllipse);
  // Every subtool is there.
  EXPECT_TRUE(Enabled(w, ID_PAINT_POLYGON));
  EXPECT_TRUE(Enabled(w, ID_PAINT_SELECT));
  EXPECT_TRUE(Enabled(w, ID_PAINT_TEXT));
  EXPECT_TRUE(Enabled(w, ID_PAINT_PEN));
}

TEST_F(PaintTool, SwitchingMidGestureCommitsNothing) {
  FGEDIT* w = Window();
  ASSERT_TRUE(w);
  PAINTTOOL* t = Enter(w, PAINTTOOL::kRoundBrush);
  ASSERT_TRUE(t);
  t->OnCommand(ID_PAINT_BRUSH_BLACK, 0);
  GLYPH* g = w->view->glyph;
  // A copy of the outline, because the comparison after the gesture needs the nodes as they were,
  // not another pointer to the live glyph.
  CONTOUR was(1);
  was.Assign(*g);
  const int modified = w->Font()->modified;
  Press(w, 100, 300);
  for (int k = 1; k <= 10; ++k) Move(w, 100 + 60 * k, 300);
  w->OnCommand(ID_PAINT_RECTANGLE);
  // The button comes up when the rectangle is already the subtool. That release has no press of
  // its own and must not commit a shape either.
  Release(w, 700, 300);
  EXPECT_TRUE(w->view->glyph->IsEqual(&was, 0, 0));
  EXPECT_EQ(toolundo::OpenSteps(w->view), 0);
  EXPECT_EQ(w->Font()->modified, modified);
}

TEST_F(PaintTool, LayersAndOptionsKeptAcrossEntries) {
  FGEDIT* w = Window();
  ASSERT_TRUE(w);
  g_options->PaintAutoView = 1;
  // The remembered layer set is a global that outlives a test, so it gets a known value before the
  // mode is entered.
  tintavaleLayers = PAINTTOOL::kHideAllLayers;
  const uint32 editLayers = w->view->view.flags;
  PAINTTOOL* t = Enter(w, PAINTTOOL::kPen);
  ASSERT_TRUE(t);
  t->OnCommand(ID_PAINT_BRUSH_80, 0);
  t->OnCommand(ID_PAINT_BRUSH_WHITE, 0);
  // A layer changed in the mode stays when leaving, and comes back next time.
  w->SetLayerFlag(!(editLayers & VIEWXFORM::kShowGrid), VIEWXFORM::kShowGrid);
  const uint32 changed = w->view->view.flags;
  w->SetEditMode(-1);
  EXPECT_EQ(w->view->view.flags, changed);
  EXPECT_EQ(g_options->PaintBrushWidth, 80);
  EXPECT_EQ(g_options->PaintColor, kPaintWhite);
  EXPECT_EQ(g_options->PaintTool, PAINTTOOL::kPen);
  // Flips the grid in edit mode so that the two layer sets differ. If the grid was off at first,
  // the mode turned it on and leaving kept it on; now it goes off, the next entry must bring it
  // back on, and leaving without a change must turn it off again. The XOR at the end expects just
  // that opposite bit.
  w->SetLayerFlag(!(changed & VIEWXFORM::kShowGrid), VIEWXFORM::kShowGrid);
  t = Enter(w);
  ASSERT_TRUE(t);
  EXPECT_EQ(w->view->view.flags, changed);
  EXPECT_EQ(t->brushWidth, 80);
  EXPECT_EQ(t->colour, kPaintWhite);
  EXPECT_EQ(t->subToolKind, PAINTTOOL::kPen);
  // Unchanged in the mode: leaving gives the edit layers back.
  w->SetEditMode(-1);
  EXPECT_EQ(w->view->view.flags & VIEWXFORM::kShowGrid, (changed & VIEWXFORM::kShowGrid) ^ VIEWXFORM::kShowGrid);
}

TEST_F(PaintTool, FlatBrushFollowsTabletPressure) {
  FGEDIT* w = Window();
  ASSERT_TRUE(w);
  g_options->PaintBrushVectorX = 0.0;  // a vertical nib
  g_options->PaintBrushVectorY = 1.0;
  g_options->PaintBrushWidth = 40;
  PAINTTOOL* t = Enter(w, PAINTTOOL::kFlatBrush);
  ASSERT_TRUE(t);
  t->OnCommand(ID_PAINT_BRUSH_EMPTY, 0);
  // Height of the glyph's last contour, taken from a copy of its nodes. It relies on a new stroke
  // being appended as a contour of its own, and the glyph must have at least one node. The strokes
  // below run 100 units apart and are at most 40 high, so they cannot touch.
  auto lastHeight = [w] {
    GLYPH* g = w->view->glyph;
    const int b = g->GetContourBegin(g->count - 1);
    CONTOUR c(1);
    c.AppendNodeRecords(g, b, g->count - b);
    SRECT box;
    c.GetBoundingRect(&box, 0);
    return box.ymax - box.ymin;
  };
  // The tablet state is shared by the whole process: it is cleared here against leftovers and
  // again at the end for the tests that follow.
  TabletState() = TABLETSTATE();
  Stroke(w, 100, 900, 500, 900);
  EXPECT_EQ(lastHeight(), 40);
  // Pressure 0 with the pen near: a quarter of the width.
  Tablet(w, QEvent::TabletEnterProximity, 0);
  Tablet(w, QEvent::TabletMove, 0.0);
  ASSERT_TRUE(TabletState().InUse());
  // The nib stands upright and the stroke runs level, so the height is the effective width: 40 *
  // 0.25 = 10.
  Stroke(w, 100, 1000, 500, 1000);
  EXPECT_EQ(lastHeight(), 10);
  // The pen gone: the pressure is not read.
  Tablet(w, QEvent::TabletLeaveProximity, 0);
  Stroke(w, 100, 1100, 500, 1100);
  EXPECT_EQ(lastHeight(), 40);
  TabletState() = TABLETSTATE();
  EXPECT_EQ(toolundo::OpenSteps(w->view), 3);
}

TEST_F(PaintTool, MastersReachedByTheStroke) {
  // Two masters: the round brush paints both, the rectangle the current one.
  FGEDIT* w = Window(0, 2);
  ASSERT_TRUE(w);
  PAINTTOOL* t = Enter(w, PAINTTOOL::kRoundBrush);
  ASSERT_TRUE(t);
  t->OnCommand(ID_PAINT_BRUSH_BLACK, 0);
  // The stroke ends at x 900, well past the square's own right edge, so an xmax above 850 in a
  // master proves that the stroke reached it.
  Stroke(w, 300, 350, 900, 350);
  GLYPH* g = w->view->glyph;
  SRECT b0, b1;
  g->GetBoundingRect(&b0, 0);
  g->GetBoundingRect(&b1, 1);
  EXPECT_GT(b0.xmax, 850);
  EXPECT_GT(b1.xmax, 850);
  w->OnCommand(ID_PAINT_RECTANGLE);
  Press(w, 400, -300);
  Move(w, 500, -100);
  Move(w, 700, 300);
  Release(w, 700, 300);
  g = w->view->glyph;
  g->GetBoundingRect(&b0, 0);
  g->GetBoundingRect(&b1, 1);
  // The boxes are chosen by the master in view, so the check holds whichever one the window opened
  // on. The square's bottom is at 0; -300 can come from the rectangle alone.
  const int m = w->view->view.master;
  EXPECT_EQ((m == 0 ? b0 : b1).ymin, -300);
  EXPECT_EQ((m == 0 ? b1 : b0).ymin, 0);
}

TEST_F(PaintTool, OptionsDialogExchange) {
  FGEDIT* w = Window();
  ASSERT_TRUE(w);
  PAINTTOOL* t = Enter(w, PAINTTOOL::kRoundBrush);
  ASSERT_TRUE(t);
  // The unit vector along (3, 2). The angle is counted from the y axis towards x, so it is atan(3
  // / 2) = 56.3 degrees, shown as 56; by the same rule 90 gives (1, 0).
  t->brushVector = DPOINT(0.8320502943378437, 0.5547001962252291);
  t->roundness = 1.0;
  // Shows the tool's settings; a negative width is refused and the dialog
  // stays; angle 90 and roundness 30 come back.
  QString prompt, angle, roundness;
  bool stayed = false;
  // Registered before the command, because OnCommand does not come back until the dialog closes.
  // The lambda writes to the locals above, which are checked afterwards.
  WhenModal([&](QWidget* m) {
    auto* dlg = dynamic_cast<CPaintOptions*>(m);
    ASSERT_TRUE(dlg);
    angle = dlg->GetDlgItemText(CPaintOptions::kAngle);
    roundness = dlg->GetDlgItemText(CPaintOptions::kRoundness);
    dlg->SetDlgItemText(CPaintOptions::kWidth, QStringLiteral("-5"));
    // Queued before the key press: the message box runs its own event loop inside keyClick, which
    // could not return until something accepts the box. If no box appears, prompt stays empty and
    // the check on its text fails.
    QTimer::singleShot(0, [&prompt] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        prompt = box->text();
        box->accept();
      }
    });
    QTest::keyClick(dlg, Qt::Key_Return);
    stayed = dlg->isVisible();
    dlg->SetDlgItemText(CPaintOptions::kWidth, QStringLiteral("60"));
    dlg->SetDlgItemText(CPaintOptions::kAngle, QStringLiteral("90"));
    dlg->SetDlgItemText(CPaintOptions::kRoundness, QStringLiteral("30"));
    QTest::keyClick(dlg, Qt::Key_Return);
  });
  t->OnCommand(ID_PAINT_OPTIONS, 0);
  EXPECT_EQ(angle, QStringLiteral("56"));
  EXPECT_EQ(roundness, QStringLiteral("100"));
  EXPECT_EQ(prompt, QStringLiteral("Please enter a positive integer."));
  EXPECT_TRUE(stayed);
  EXPECT_EQ(t->brushWidth, 60);
  EXPECT_NEAR(t->brushVector.x, 1.0, 1e-12);
  EXPECT_NEAR(t->brushVector.y, 0.0, 1e-12);
  EXPECT_NEAR(t->roundness, 0.3, 1e-12);
  // The subtool already in use must take the new values as well, not just the tool that will build
  // the next one.
  auto* brush = dynamic_cast<CONTOURCORESUBTOOL*>(t->subTool.get());
  ASSERT_TRUE(brush);
  EXPECT_NEAR(brush->roundness, 0.3, 1e-12);
  EXPECT_EQ(brush->width, 60);
  EXPECT_EQ(g_options->PaintBrushWidth, 60);
  // The option holds thousandths: 30 in the dialog is 0.3 in the tool and 300 here.
  EXPECT_EQ(g_options->PaintBrushRoundness, 300);
  // Angle 0 gives the vector (0, 1).
  WhenModal([&](QWidget* m) {
    auto* dlg = dynamic_cast<CPaintOptions*>(m);
    ASSERT_TRUE(dlg);
    dlg->SetDlgItemText(CPaintOptions::kAngle, QStringLiteral("0"));
    QTest::keyClick(dlg, Qt::Key_Return);
  });
  t->OnCommand(ID_PAINT_OPTIONS, 0);
  EXPECT_NEAR(t->brushVector.x, 0.0, 1e-12);
  EXPECT_NEAR(t->brushVector.y, 1.0, 1e-12);
}
