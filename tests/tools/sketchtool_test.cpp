// The sketch mode in a real glyph window, offscreen, driven with QTest:
// entering it imports the outline once, add-mode clicks draw strokes, a
// right click ends them, points drag and join, the knife cuts, the outline
// commands fit the sketch (and refuse on several masters), copy and paste
// carry a fragment between glyphs, and the window shows it all.
#include <gtest/gtest.h>

#include <QDockWidget>
#include <QTest>

#include <cmath>

#include "glyphwindow/editwnd.h"
#include "model/font.h"
#include "model/options.h"
#include "model/undostore.h"
#include "outline/sketch.h"
#include "tests/glyphwindow/glyphwindow_fixture.h"
#include "tests/support/system_files.h"
#include "glyphwindow/viewinput.h"
#include "tools/sketchtool.h"
#include "tools/toolundo.h"

namespace {

class SketchMode : public GlyphWindowFixture {
 protected:
  FGEDIT* Window(int glyph, int fontIndex) {
    FGEDIT* w = OpenWindow(glyph, fontIndex);
    if (w) {
      SubOf(w)->resize(600, 560);
      QApplication::processEvents();
    }
    return w;
  }
  static ICTOOL* Tool(FGEDIT* w) { return dynamic_cast<ICTOOL*>(w->view->currentTool); }
  // The view point of a glyph point in units.
  static QPoint At(FGEDIT* w, int x, int y) {
    return QPoint(w->view->map->ToScreenX(x), w->view->map->ToScreenY(y));
  }
  static void Click(FGEDIT* w, QPoint p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {}) {
    QTest::mouseClick(w->view, b, m, p);
    QApplication::processEvents();
  }
  static void Drag(FGEDIT* w, QPoint from, QPoint to, Qt::KeyboardModifiers m = {}) {
    QTest::mousePress(w->view, Qt::LeftButton, m, from);
    for (int k = 1; k <= 4; ++k) {
      const QPoint p = from + (to - from) * k / 4;
      QMouseEvent move(QEvent::MouseMove, p, w->view->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, m);
      QApplication::sendEvent(w->view, &move);
    }
    QTest::mouseRelease(w->view, Qt::LeftButton, m, to);
    QApplication::processEvents();
  }
  static QPoint Screen(ICTOOL* t, int i) {
    const IPOINT p = t->sketch.ToScreen(i);
    return QPoint(p.x, p.y);
  }
  static std::string Points(const SKETCH& s) {
    std::string out;
    for (const SKETCHPOINT& p : s.points)
      out += (out.empty() ? "" : " ") + std::to_string(p.x) + "," + std::to_string(p.y) + ":" + std::to_string(p.flags);
    return out;
  }
};

}  // namespace

TEST_F(SketchMode, EnteringImportsOnceAndTheOutlineCommandsFit) {
  const int fi = AddFont(1);
  FONT* font = g_fontList.GetFont(fi);
  FGEDIT* w = Window(0, fi);
  ASSERT_TRUE(w);
  GLYPH* a = font->GetGlyph(0);
  font->modified = 0;
  const int steps = toolundo::OpenSteps(w->view);
  ASSERT_TRUE(Enabled(w, 33291));
  w->OnCommand(33291);
  QApplication::processEvents();
  ICTOOL* t = Tool(w);
  ASSERT_TRUE(t);
  EXPECT_EQ(w->view->mode, 8);
  // The square became a closed stroke of four corners, stored in the glyph
  // with one undo snapshot.
  EXPECT_EQ(Points(t->sketch), "800,0:6 8800,0:4 8800,11200:4 800,11200:4");
  EXPECT_FALSE(a->drawing.empty());
  EXPECT_TRUE(font->modified);
  EXPECT_EQ(toolundo::OpenSteps(w->view), steps + 1);
  EXPECT_FALSE(Enabled(w, 40048));
  EXPECT_TRUE(Enabled(w, 40044));
  Grab(SubOf(w), "sketch_mode_1_entered");

  // The "Sketch" bar floats; moved, it comes back where it was left.
  auto* bar = w->findChild<QDockWidget*>(QStringLiteral("bar35032"));
  ASSERT_TRUE(bar);
  EXPECT_TRUE(bar->isFloating());
  bar->move(bar->pos() + QPoint(40, 30));
  QApplication::processEvents();
  const QPoint placed = bar->frameGeometry().topLeft();
  Grab(bar, "sketch_mode_bar");

  // Again later: the stored sketch, no snapshot, the bar in its place.
  w->OnCommand(32847);  // the edit tool
  QApplication::processEvents();
  EXPECT_FALSE(w->findChild<QDockWidget*>(QStringLiteral("bar35032")));
  w->OnCommand(33291);
  QApplication::processEvents();
  t = Tool(w);
  ASSERT_TRUE(t);
  bar = w->findChild<QDockWidget*>(QStringLiteral("bar35032"));
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->frameGeometry().topLeft(), placed);
  EXPECT_EQ(t->sketch.Count(), 4);
  EXPECT_EQ(toolundo::OpenSteps(w->view), steps + 1);

  // Add Curve: a click on empty space starts an open stroke with a corner,
  // the next clicks add curve points, a right click ends the stroke.
  w->OnCommand(40038);
  EXPECT_EQ(sketchMode, ICTOOL::kAddCurve);
  Click(w, At(w, 150, 300));
  Click(w, At(w, 300, 450));
  Click(w, At(w, 450, 300));
  ASSERT_EQ(t->sketch.Count(), 7);
  EXPECT_EQ(t->sketch.points[4].flags, SP_START | SP_OPEN | SP_CORNER);
  EXPECT_EQ(t->sketch.points[5].flags, SP_SMOOTH);
  EXPECT_TRUE(t->sketch.drawing);
  Click(w, At(w, 300, 150), Qt::RightButton);
  EXPECT_FALSE(t->sketch.drawing);
  EXPECT_EQ(t->sketch.Count(), 7);
  Grab(SubOf(w), "sketch_mode_2_stroke");

  // Edit: drag the open stroke's last point onto its first: it lands
  // exactly there and the drop closes the stroke.
  w->OnCommand(40035);
  const SKETCHPOINT first = t->sketch.points[4];
  const QPoint from = Screen(t, 6), to = Screen(t, 4) + QPoint(2, -1);
  Drag(w, from, to);
  EXPECT_EQ(t->sketch.points[6].x, first.x);
  EXPECT_EQ(t->sketch.points[6].y, first.y);
  EXPECT_FALSE(t->sketch.points[4].Open());

  // Replace outline: one undo step and the fitted contours in the glyph.
  const int before = toolundo::OpenSteps(w->view);
  w->OnCommand(40044);
  QApplication::processEvents();
  EXPECT_EQ(toolundo::OpenSteps(w->view), before + 1);
  EXPECT_EQ(a->GetContoursNumber(), 2);
  EXPECT_TRUE(a->HasCurveNodes());
  Grab(SubOf(w), "sketch_mode_3_fitted");

  // New sketch empties it; New, Replace and Add are then disabled.
  w->OnCommand(40040);
  EXPECT_EQ(t->sketch.Count(), 0);
  EXPECT_FALSE(Enabled(w, 40040));
  EXPECT_FALSE(Enabled(w, 40044));
  EXPECT_TRUE(Enabled(w, 40041));
  w->OnCommand(40041);
  EXPECT_GT(t->sketch.Count(), 4);
}

TEST_F(SketchMode, SeveralMastersRefuseTheFit) {
  const int fi = AddFont(2);
  FONT* font = g_fontList.GetFont(fi);
  FGEDIT* w = Window(0, fi);
  ASSERT_TRUE(w);
  w->OnCommand(33291);
  QApplication::processEvents();
  ICTOOL* t = Tool(w);
  ASSERT_TRUE(t);
  GLYPH* a = font->GetGlyph(0);
  CONTOUR before(2);
  before.Assign(*a);
  const int steps = toolundo::OpenSteps(w->view);
  int shown = 0;
  WhenModal([&](QWidget* d) {
    ++shown;
    d->close();
  });
  w->OnCommand(40044);
  QApplication::processEvents();
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(a->IsEqual(&before, 0, 0) && a->IsEqual(&before, 1, 1));
  EXPECT_EQ(toolundo::OpenSteps(w->view), steps);
}

TEST_F(SketchMode, CopyPasteKnifeAndKeys) {
  const int fi = AddFont(1);
  FONT* font = g_fontList.GetFont(fi);
  FGEDIT* w = Window(0, fi);
  ASSERT_TRUE(w);
  w->OnCommand(33291);
  QApplication::processEvents();
  ICTOOL* t = Tool(w);
  ASSERT_TRUE(t);
  // Select all, copy, go to B, paste: the same points offset by the paste
  // option, selected.
  g_options->PasteX = 32;
  g_options->PasteY = -16;
  w->OnCommand(32873);
  w->OnCommand(57634);
  const std::string copied = Points(t->sketch);
  w->OnCommand(32864);  // next glyph
  QApplication::processEvents();
  t = Tool(w);
  ASSERT_TRUE(t);
  EXPECT_EQ(w->GlyphIndex(), 1);
  EXPECT_EQ(t->sketch.Count(), 4);  // B's own square, imported
  w->OnCommand(40040);              // New sketch
  const int own = t->sketch.Count();
  EXPECT_EQ(own, 0);
  w->OnCommand(57637);
  ASSERT_EQ(t->sketch.Count(), own + 4);
  EXPECT_EQ(t->sketch.points[own].x, 800 + 32);
  EXPECT_EQ(t->sketch.points[own].y, -16);
  EXPECT_EQ(t->sketch.CountSelected(), 4);
  EXPECT_EQ(font->GetGlyph(0)->drawing.empty(), false);

  // Arrow keys move the selection by a unit, by ten with Shift, one undo
  // snapshot while the key is held.
  const int steps = toolundo::OpenSteps(w->view);
  w->view->setFocus();
  QTest::keyPress(w->view, Qt::Key_Right);
  QTest::keyPress(w->view, Qt::Key_Right);
  QTest::keyRelease(w->view, Qt::Key_Right);
  EXPECT_EQ(t->sketch.points[own].x, 800 + 32 + 32);
  EXPECT_EQ(toolundo::OpenSteps(w->view), steps + 1);
  QTest::keyClick(w->view, Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(t->sketch.points[own].y, -16 + 160);

  // The knife cuts the pasted stroke at its first point: open, and closed
  // again by a copy of it at the end.
  w->OnCommand(32895);
  w->OnCommand(40021);
  const int n = t->sketch.Count();
  Click(w, Screen(t, own));
  EXPECT_EQ(t->sketch.Count(), n + 1);
  EXPECT_TRUE(t->sketch.points[own].Open());
  Grab(SubOf(w), "sketch_mode_4_pasted_cut");

  // The wheel neither scrolls nor zooms.
  const SCREENMAP map = *w->view->map;
  QWheelEvent wheel(QPointF(100, 100), w->view->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, 120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(w->view, &wheel);
  EXPECT_EQ(w->view->map->originY, map.originY);
  EXPECT_EQ(w->view->map->scaleX, map.scaleX);
}

TEST_F(SketchMode, Gestures) {
  const int fi = AddFont(1);
  FGEDIT* w = Window(3, fi);
  ASSERT_TRUE(w);
  w->OnCommand(33291);
  QApplication::processEvents();
  ICTOOL* t = Tool(w);
  ASSERT_TRUE(t);
  w->OnCommand(40040);  // an empty sketch
  ASSERT_EQ(t->sketch.Count(), 0);

  // Add Corner: three clicks make an open stroke; a right click during the
  // drag that follows a press removes the point just added.
  w->OnCommand(40036);
  Click(w, At(w, 100, 100));
  Click(w, At(w, 400, 100));
  Click(w, At(w, 400, 400));
  ASSERT_EQ(t->sketch.Count(), 3);
  QTest::mousePress(w->view, Qt::LeftButton, {}, At(w, 100, 400));
  EXPECT_EQ(t->sketch.Count(), 4);
  EXPECT_EQ(t->dragIndex, 3);
  QTest::mousePress(w->view, Qt::RightButton, {}, At(w, 100, 400));
  QTest::mouseRelease(w->view, Qt::RightButton, {}, At(w, 100, 400));
  QTest::mouseRelease(w->view, Qt::LeftButton, {}, At(w, 100, 400));
  EXPECT_EQ(t->sketch.Count(), 3);
  EXPECT_TRUE(t->sketch.drawing);
  // Backspace removes the stroke's last point while drawing.
  w->view->setFocus();
  QTest::keyClick(w->view, Qt::Key_Backspace);
  EXPECT_EQ(t->sketch.Count(), 2);
  Click(w, At(w, 400, 400));
  Click(w, At(w, 100, 400), Qt::RightButton);  // ends the stroke
  EXPECT_FALSE(t->sketch.drawing);

  // Edit: dragging a corner shows the cross until the release; dragging a
  // curve point shows none.
  w->OnCommand(40035);
  g_options->EditShowCross = 1;
  QTest::mousePress(w->view, Qt::LeftButton, {}, At(w, 400, 100));
  EXPECT_EQ(t->dragIndex, 1);
  QMouseEvent move(QEvent::MouseMove, At(w, 420, 120), w->view->mapToGlobal(At(w, 420, 120)), Qt::NoButton,
                   Qt::LeftButton, {});
  QApplication::sendEvent(w->view, &move);
  const QImage dragging = Grab(SubOf(w), "sketch_mode_5_cross");
  QTest::mouseRelease(w->view, Qt::LeftButton, {}, At(w, 420, 120));
  const QImage released = Grab(SubOf(w), "sketch_mode_6_released");
  // The cross runs across the whole view through the dragged point.
  const QPoint p = w->view->mapTo(SubOf(w), At(w, 420, 120));
  auto column = [&](const QImage& img) {
    int dark = 0;
    for (int y = p.y() - 120; y < p.y() - 20; ++y) dark += qGray(img.pixel(p.x(), y)) < 128;
    return dark;
  };
  EXPECT_GT(column(dragging), 30);  // a dotted line
  EXPECT_LT(column(released), 10);

  // A double click on a point cycles its kind: corner -> curve.
  QTest::mouseDClick(w->view, Qt::LeftButton, {}, Screen(t, 1));
  EXPECT_EQ(t->sketch.points[1].flags & (SP_SMOOTH | SP_CORNER | SP_TANGENT), SP_SMOOTH);
  // The last point of an open stroke stays a corner.
  QTest::mouseDClick(w->view, Qt::LeftButton, {}, Screen(t, 2));
  EXPECT_EQ(t->sketch.points[2].flags & (SP_SMOOTH | SP_CORNER | SP_TANGENT), SP_CORNER);
  // On a segment it selects the whole stroke.
  w->OnCommand(32895);
  const DPOINT onCurve = t->sketch.BuildSegmentCurve(0, 1, &t->sketch.map).PointAt(0.5);
  const QPoint mid(int(std::lround(onCurve.x)), int(std::lround(onCurve.y)));
  QTest::mouseDClick(w->view, Qt::LeftButton, {}, mid);
  EXPECT_EQ(t->sketch.CountSelected(), t->sketch.Count());
  // Duplicate offsets the copy by the option values in sixteenths.
  g_options->DuplicateX = 160;
  g_options->DuplicateY = 0;
  const int n = t->sketch.Count();
  w->OnCommand(32872);
  ASSERT_EQ(t->sketch.Count(), 2 * n);
  EXPECT_EQ(t->sketch.points[n].x, t->sketch.points[0].x + 160);
  EXPECT_EQ(t->sketch.CountSelected(), n);

  // Ctrl + press on a point reverses its stroke.
  w->OnCommand(32895);
  const SKETCHPOINT last = t->sketch.points[n - 1];
  QTest::mouseClick(w->view, Qt::LeftButton, Qt::ControlModifier, Screen(t, 0));
  EXPECT_EQ(t->sketch.points[0].x, last.x);
  EXPECT_EQ(t->sketch.points[0].y, last.y);

  // Scale with Ctrl: steps of 250 units, 100 per cent.
  w->OnCommand(40046);
  const SKETCHPOINT a = t->sketch.points[1];
  const QPoint o = At(w, 0, 0);
  QTest::mousePress(w->view, Qt::LeftButton, Qt::ControlModifier, o);
  QMouseEvent grow(QEvent::MouseMove, At(w, 240, 10), w->view->mapToGlobal(At(w, 240, 10)), Qt::NoButton,
                   Qt::LeftButton, Qt::ControlModifier);
  QApplication::sendEvent(w->view, &grow);
  QTest::mouseRelease(w->view, Qt::LeftButton, Qt::ControlModifier, At(w, 240, 10));
  EXPECT_EQ(t->sketch.points[1].x, 2 * a.x);
  EXPECT_EQ(t->sketch.points[1].y, a.y);
}
