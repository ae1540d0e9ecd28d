// The sketch mode in a real glyph window, offscreen, driven with QTest:
// entering it imports the outline once, add-mode clicks draw strokes, a
// right click ends them, points drag and join, the knife cuts, the outline
// commands fit the sketch (and refuse on several masters), copy and paste
// carry a fragment between glyphs, and the window shows it all.
#include "glyphwindow/tools/sketchtool.h"

#include <gtest/gtest.h>

#include <QDockWidget>
#include <QMdiArea>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <cmath>
#include <set>

#include "glyphwindow/editwnd.h"
#include "glyphwindow/tools/toolundo.h"
#include "glyphwindow/viewinput.h"
#include "model/font.h"
#include "model/options.h"
#include "model/undostore.h"
#include "outline/curveconv.h"
#include "outline/sketch.h"
#include "platform/commandids.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "tests/glyphwindow/glyphwindow_fixture.h"
#include "tests/support/scoped_hooks.h"
#include "tests/support/system_files.h"
#include "ui/desktop/messaging.h"

namespace {

// Stands in for the main window: records, then passes every message on.
class MainSpy : public QWidget, public MessageTarget {
 public:
  explicit MainSpy(QWidget* real) : real_(real) {}
  MsgResult OnMessage(uint32_t id, WParam w, LParam l) override {
    if (id == UM_GLYPHCHANGED) changed.push_back(int(w));
    return win::SendMessage(real_, id, w, l);
  }
  std::vector<int> changed;  // the glyph of each UM_GLYPHCHANGED

 private:
  QWidget* real_;
};

class SketchMode : public GlyphWindowFixture {
 protected:
  void TearDown() override {
    hooks_->glyph.keyDown = nullptr;
    // The last input's modifiers stay the keyboard's state: a Ctrl left
    // held would greet the next start with the reset question.
    if (QWidget* v = QApplication::focusWidget()) QTest::keyRelease(v, Qt::Key_Control);
    GlyphWindowFixture::TearDown();
  }
  // Keys the tool reads from the keyboard state (Alt, Shift) held.
  void Hold(std::set<int> keys) {
    held = std::move(keys);
    hooks_->glyph.keyDown = [this](int vk) { return held.count(vk) != 0; };
  }
  std::set<int> held;
  ScopedHooks hooks_;
  // A sketch mode window on glyph D of a one-master font with an empty
  // sketch.
  ICTOOL* EmptySketch(FGEDIT** out) {
    ICTOOL* t = OpenSketch(3, 1, out);
    if (t) (*out)->OnCommand(ID_SKETCH_NEW);
    return t;
  }
  // Glyph `glyph` of a new font of `masters` masters in sketch mode; the
  // window goes to out, the font's index to fontIndex.
  ICTOOL* OpenSketch(int glyph, int masters, FGEDIT** out, int* fontIndex = nullptr) {
    const int fi = AddFont(masters);
    if (fontIndex) *fontIndex = fi;
    *out = Window(glyph, fi);
    return *out ? EnterSketch(*out) : nullptr;
  }
  static ICTOOL* EnterSketch(FGEDIT* w) {
    w->OnCommand(ID_TOOL_SKETCH);
    QApplication::processEvents();
    return Tool(w);
  }
  // An open stroke of corners through the glyph points, ended by a right
  // click.
  static void Stroke(FGEDIT* w, std::initializer_list<QPoint> units) {
    w->OnCommand(ID_SKETCH_ADD_CORNER);
    for (QPoint u : units) Click(w, At(w, u.x(), u.y()));
    Click(w, At(w, -400, -300), Qt::RightButton);
  }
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
    for (int k = 1; k <= 4; ++k) MoveHeld(w, from + (to - from) * k / 4, m);
    QTest::mouseRelease(w->view, Qt::LeftButton, m, to);
    QApplication::processEvents();
  }
  // A move with the left button held.
  static void MoveHeld(FGEDIT* w, QPoint p, Qt::KeyboardModifiers m = {}) {
    QMouseEvent move(QEvent::MouseMove, p, w->view->mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                     m);
    QApplication::sendEvent(w->view, &move);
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
  ASSERT_TRUE(Enabled(w, ID_TOOL_SKETCH));
  ICTOOL* t = EnterSketch(w);
  ASSERT_TRUE(t);
  EXPECT_EQ(w->view->mode, 8);
  // The square became a closed stroke of four corners, stored in the glyph
  // with one undo snapshot.
  EXPECT_EQ(Points(t->sketch), "800,0:6 8800,0:4 8800,11200:4 800,11200:4");
  EXPECT_FALSE(a->drawing.empty());
  EXPECT_TRUE(font->modified);
  EXPECT_EQ(toolundo::OpenSteps(w->view), steps + 1);
  EXPECT_FALSE(Enabled(w, ID_SKETCH_DRAWING));
  EXPECT_TRUE(Enabled(w, ID_SKETCH_REPLACE_OUTLINE));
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
  w->OnCommand(ID_TOOL_EDIT);  // the edit tool
  QApplication::processEvents();
  EXPECT_FALSE(w->findChild<QDockWidget*>(QStringLiteral("bar35032")));
  t = EnterSketch(w);
  ASSERT_TRUE(t);
  bar = w->findChild<QDockWidget*>(QStringLiteral("bar35032"));
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->frameGeometry().topLeft(), placed);
  EXPECT_EQ(t->sketch.Count(), 4);
  EXPECT_EQ(toolundo::OpenSteps(w->view), steps + 1);

  // Add Curve: a click on empty space starts an open stroke with a corner,
  // the next clicks add curve points, a right click ends the stroke.
  w->OnCommand(ID_SKETCH_ADD_CURVE);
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
  w->OnCommand(ID_SKETCH_EDIT);
  const SKETCHPOINT first = t->sketch.points[4];
  const QPoint from = Screen(t, 6), to = Screen(t, 4) + QPoint(2, -1);
  Drag(w, from, to);
  EXPECT_EQ(t->sketch.points[6].x, first.x);
  EXPECT_EQ(t->sketch.points[6].y, first.y);
  EXPECT_FALSE(t->sketch.points[4].Open());

  // Replace outline: one undo step and the fitted contours in the glyph.
  const int before = toolundo::OpenSteps(w->view);
  w->OnCommand(ID_SKETCH_REPLACE_OUTLINE);
  QApplication::processEvents();
  EXPECT_EQ(toolundo::OpenSteps(w->view), before + 1);
  EXPECT_EQ(a->GetContoursNumber(), 2);
  EXPECT_TRUE(HasCurveNodes(a));
  Grab(SubOf(w), "sketch_mode_3_fitted");

  // New sketch empties it, stored with an undo step; New, Replace and Add
  // are then disabled.
  int steps2 = toolundo::OpenSteps(w->view);
  w->OnCommand(ID_SKETCH_NEW);
  EXPECT_EQ(t->sketch.Count(), 0);
  EXPECT_TRUE(a->drawing.empty());
  EXPECT_EQ(toolundo::OpenSteps(w->view), steps2 + 1);
  EXPECT_FALSE(Enabled(w, ID_SKETCH_NEW));
  EXPECT_FALSE(Enabled(w, ID_SKETCH_REPLACE_OUTLINE));
  EXPECT_FALSE(Enabled(w, ID_SKETCH_ADD_TO_OUTLINE));
  EXPECT_TRUE(Enabled(w, ID_SKETCH_IMPORT));
  // Import Sketch takes the outline (now the fitted contours) back in,
  // stored with an undo step.
  steps2 = toolundo::OpenSteps(w->view);
  w->OnCommand(ID_SKETCH_IMPORT);
  EXPECT_GT(t->sketch.Count(), 4);
  SKETCH stored;
  stored.LoadFromGlyph(a);
  EXPECT_EQ(stored.Count(), t->sketch.Count());
  EXPECT_EQ(toolundo::OpenSteps(w->view), steps2 + 1);
}

TEST_F(SketchMode, SeveralMastersTakeTheSketchInTheViewsMaster) {
  const int fi = AddFont(2);
  FONT* font = g_fontList.GetFont(fi);
  FGEDIT* w = Window(0, fi);
  ASSERT_TRUE(w);
  ASSERT_EQ(w->view->view.master, 0);
  ICTOOL* t = EnterSketch(w);
  ASSERT_TRUE(t);
  GLYPH* a = font->GetGlyph(0);
  ASSERT_EQ(t->sketch.Count(), 4);  // master 0's square
  auto points = [&](int m) {
    std::string out;
    for (int n = 0; n < a->count; ++n) {
      const NODE* node = a->GetNode(n);
      out += (node->Type() == nMOVE ? "| " : "") + std::to_string(node->Point(0, m, 2).x) + "," +
             std::to_string(node->Point(0, m, 2).y) + " ";
    }
    return out;
  };
  int shown = 0;
  auto closeModal = [&] {
    WhenModal([&](QWidget* d) {
      ++shown;
      d->close();
    });
  };

  // Point 1 moved ten units right, then Replace outline: master 0 takes the
  // fitted sketch node by node, master 1 keeps its own square; one undo step.
  w->OnCommand(ID_SKETCH_EDIT);
  Drag(w, At(w, 500, -50), At(w, 600, 50));
  ASSERT_EQ(t->sketch.CountSelected(), 1);
  w->view->setFocus();
  QTest::keyClick(w->view, Qt::Key_Right, Qt::ShiftModifier);
  const std::string master1 = points(1);
  int steps = toolundo::OpenSteps(w->view);
  w->OnCommand(ID_SKETCH_REPLACE_OUTLINE);
  QApplication::processEvents();
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(points(0), "| 50,0 560,0 550,700 50,700 ");
  EXPECT_EQ(points(1), master1);
  EXPECT_EQ(toolundo::OpenSteps(w->view), steps + 1);
  Grab(SubOf(w), "sketch_mode_17_master_replaced");

  // Shown as a blend, the glyph has no one master to take the sketch: a
  // message, and nothing changes.
  CONTOUR before(2);
  before.Assign(*a);
  steps = toolundo::OpenSteps(w->view);
  w->view->view.master = -1;
  closeModal();
  w->OnCommand(ID_SKETCH_REPLACE_OUTLINE);
  closeModal();
  w->OnCommand(ID_SKETCH_ADD_TO_OUTLINE);
  QApplication::processEvents();
  EXPECT_EQ(shown, 2);
  EXPECT_TRUE(a->IsEqual(&before, 0, 0) && a->IsEqual(&before, 1, 1));
  EXPECT_EQ(toolundo::OpenSteps(w->view), steps);
  w->view->view.master = 1;

  // Add to outline in master 1: new contours have no partner in the other
  // master, so the drawing (master 1's square, then the whole fitted
  // sketch, its square and the triangle) goes to the mask with a message;
  // both masters keep their outlines; one undo step.
  Stroke(w, {{150, 100}, {450, 100}, {300, 500}});
  steps = toolundo::OpenSteps(w->view);
  const std::string master0 = points(0);
  closeModal();
  w->OnCommand(ID_SKETCH_ADD_TO_OUTLINE);
  QApplication::processEvents();
  EXPECT_EQ(shown, 3);
  EXPECT_EQ(points(0), master0);
  EXPECT_EQ(points(1), master1);
  ASSERT_TRUE(a->mask);
  EXPECT_EQ(a->mask->GetContoursNumber(), 3);
  EXPECT_EQ(toolundo::OpenSteps(w->view), steps + 1);
}

TEST_F(SketchMode, CopyPasteKnifeAndKeys) {
  FGEDIT* w = nullptr;
  int fi = -1;
  ICTOOL* t = OpenSketch(0, 1, &w, &fi);
  ASSERT_TRUE(t);
  FONT* font = g_fontList.GetFont(fi);
  // Select all, copy, go to B, paste: the same points offset by the paste
  // option, selected.
  g_options->exportSettings.PasteX = 32;
  g_options->exportSettings.PasteY = -16;
  w->OnCommand(ID_EDIT_SELECT_ALL);
  w->OnCommand(ID_EDIT_COPY);
  const std::string copied = Points(t->sketch);
  w->OnCommand(ID_NEXTGLYPH);  // next glyph
  QApplication::processEvents();
  t = Tool(w);
  ASSERT_TRUE(t);
  EXPECT_EQ(w->GlyphIndex(), 1);
  EXPECT_EQ(t->sketch.Count(), 4);  // B's own square, imported
  w->OnCommand(ID_SKETCH_NEW);      // New sketch
  const int own = t->sketch.Count();
  EXPECT_EQ(own, 0);
  w->OnCommand(ID_EDIT_PASTE);
  ASSERT_EQ(t->sketch.Count(), own + 4);
  EXPECT_EQ(t->sketch.points[own].x, 800 + 32);
  EXPECT_EQ(t->sketch.points[own].y, -16);
  EXPECT_EQ(t->sketch.CountSelected(), 4);
  EXPECT_EQ(font->GetGlyph(0)->drawing.empty(), false);

  // Pasting while a stroke is drawn ends the stroke: the next point starts
  // a stroke of its own instead of continuing the pasted one.
  w->OnCommand(ID_SKETCH_ADD_CORNER);
  Click(w, At(w, 700, 100));
  ASSERT_TRUE(t->sketch.drawing);
  w->OnCommand(ID_EDIT_PASTE);
  EXPECT_FALSE(t->sketch.drawing);
  ASSERT_EQ(t->sketch.Count(), 9);
  Click(w, At(w, 800, 200));
  ASSERT_EQ(t->sketch.Count(), 10);
  EXPECT_EQ(t->sketch.points[9].flags, SP_START | SP_OPEN | SP_CORNER);
  w->OnCommand(ID_SKETCH_NEW);
  w->OnCommand(ID_EDIT_PASTE);
  ASSERT_EQ(t->sketch.Count(), own + 4);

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
  w->OnCommand(ID_EDIT_DESELECT);
  w->OnCommand(ID_SKETCH_KNIFE);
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
  FGEDIT* w = nullptr;
  ICTOOL* t = OpenSketch(3, 1, &w);
  ASSERT_TRUE(t);
  w->OnCommand(ID_SKETCH_NEW);  // an empty sketch
  ASSERT_EQ(t->sketch.Count(), 0);

  // Add Corner: three clicks make an open stroke; a right click during the
  // drag that follows a press removes the point just added.
  w->OnCommand(ID_SKETCH_ADD_CORNER);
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
  w->OnCommand(ID_SKETCH_EDIT);
  g_options->EditShowCross = 1;
  QTest::mousePress(w->view, Qt::LeftButton, {}, At(w, 400, 100));
  EXPECT_EQ(t->dragIndex, 1);
  MoveHeld(w, At(w, 420, 120));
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
  w->OnCommand(ID_EDIT_DESELECT);
  const DPOINT onCurve = t->sketch.BuildSegmentCurve(0, 1, &t->sketch.map).PointAt(0.5);
  const QPoint mid(int(std::lround(onCurve.x)), int(std::lround(onCurve.y)));
  QTest::mouseDClick(w->view, Qt::LeftButton, {}, mid);
  EXPECT_EQ(t->sketch.CountSelected(), t->sketch.Count());
  // Duplicate offsets the copy by the option values in sixteenths.
  g_options->exportSettings.DuplicateX = 160;
  g_options->exportSettings.DuplicateY = 0;
  const int n = t->sketch.Count();
  w->OnCommand(ID_EDIT_DUPLICATE);
  ASSERT_EQ(t->sketch.Count(), 2 * n);
  EXPECT_EQ(t->sketch.points[n].x, t->sketch.points[0].x + 160);
  EXPECT_EQ(t->sketch.CountSelected(), n);

  // Ctrl + press on a point reverses its stroke.
  w->OnCommand(ID_EDIT_DESELECT);
  const SKETCHPOINT last = t->sketch.points[n - 1];
  QTest::mouseClick(w->view, Qt::LeftButton, Qt::ControlModifier, Screen(t, 0));
  EXPECT_EQ(t->sketch.points[0].x, last.x);
  EXPECT_EQ(t->sketch.points[0].y, last.y);

  // Scale with Ctrl: steps of 250 units, 100 per cent.
  w->OnCommand(ID_SKETCH_SCALE);
  const SKETCHPOINT a = t->sketch.points[1];
  const QPoint o = At(w, 0, 0);
  QTest::mousePress(w->view, Qt::LeftButton, Qt::ControlModifier, o);
  MoveHeld(w, At(w, 240, 10), Qt::ControlModifier);
  QTest::mouseRelease(w->view, Qt::LeftButton, Qt::ControlModifier, At(w, 240, 10));
  EXPECT_EQ(t->sketch.points[1].x, 2 * a.x);
  EXPECT_EQ(t->sketch.points[1].y, a.y);
}

TEST_F(SketchMode, AddToOutlineUndoAndGlyphChanged) {
  FGEDIT* w = nullptr;
  int fi = -1;
  ICTOOL* t = OpenSketch(0, 1, &w, &fi);
  ASSERT_TRUE(t);
  FONT* font = g_fontList.GetFont(fi);
  GLYPH* a = font->GetGlyph(0);
  // A triangle beside the imported square, closed by dropping its end on
  // its start.
  Stroke(w, {{150, 100}, {450, 100}, {300, 500}, {200, 160}});
  ASSERT_EQ(t->sketch.Count(), 8);
  w->OnCommand(ID_SKETCH_EDIT);
  QTest::mousePress(w->view, Qt::LeftButton, {}, Screen(t, 7));
  MoveHeld(w, Screen(t, 4));
  QTest::mouseRelease(w->view, Qt::LeftButton, {}, Screen(t, 4));
  ASSERT_EQ(t->sketch.Count(), 8);
  ASSERT_FALSE(t->sketch.points[4].Open());
  std::string triangle;
  for (int i = 4; i < 8; ++i)
    triangle += std::to_string(int(std::ceil(t->sketch.points[i].x / 16.0 - 0.5))) + "," +
                std::to_string(int(std::ceil(t->sketch.points[i].y / 16.0 - 0.5))) + " ";

  // Add to outline: the whole sketch fitted and appended, one undo step,
  // one UM_GLYPHCHANGED for the glyph.
  auto spy = std::make_unique<MainSpy>(frame);
  const int steps = toolundo::OpenSteps(w->view);
  SetMainWindow(spy.get());
  w->OnCommand(ID_SKETCH_ADD_TO_OUTLINE);
  SetMainWindow(frame);
  QApplication::processEvents();
  EXPECT_EQ(spy->changed, std::vector<int>{0});
  EXPECT_EQ(toolundo::OpenSteps(w->view), steps + 1);
  ASSERT_EQ(a->GetContoursNumber(), 3);
  // The original square, its fitted copy and the triangle.
  std::string nodes;
  for (int n = 0; n < a->count; ++n) {
    const NODE* node = a->GetNode(n);
    nodes += (node->Type() == nMOVE ? "| " : "") + std::to_string(node->Point(0, 0, 1).x) + "," +
             std::to_string(node->Point(0, 0, 1).y) + " ";
  }
  EXPECT_EQ(nodes, "| 50,0 550,0 550,700 50,700 | 50,0 550,0 550,700 50,700 | " + triangle);
  Grab(SubOf(w), "sketch_mode_7_added");

  // Undo gives back the outline; the sketch mode stays and finds the
  // sketch as it was stored before the fit.
  w->OnCommand(ID_EDIT_UNDO);
  QApplication::processEvents();
  EXPECT_EQ(a->GetContoursNumber(), 1);
  t = Tool(w);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->sketch.Count(), 8);
  // A second Undo takes back the drop that closed the triangle: the sketch
  // follows, open again with its end where it was drawn; Redo closes it.
  w->OnCommand(ID_EDIT_UNDO);
  QApplication::processEvents();
  t = Tool(w);
  ASSERT_TRUE(t);
  ASSERT_EQ(t->sketch.Count(), 8);
  EXPECT_TRUE(t->sketch.points[4].Open());
  EXPECT_NE(t->sketch.points[7].x, t->sketch.points[4].x);
  w->OnCommand(ID_EDIT_REDO);
  QApplication::processEvents();
  t = Tool(w);
  ASSERT_TRUE(t);
  EXPECT_FALSE(t->sketch.points[4].Open());
  EXPECT_EQ(t->sketch.points[7].x, t->sketch.points[4].x);

  // Replace outline sends UM_GLYPHCHANGED too; the outline becomes the
  // fitted sketch alone.
  spy->changed.clear();
  SetMainWindow(spy.get());
  w->OnCommand(ID_SKETCH_REPLACE_OUTLINE);
  SetMainWindow(frame);
  EXPECT_EQ(spy->changed, std::vector<int>{0});
  EXPECT_EQ(a->GetContoursNumber(), 2);
}

TEST_F(SketchMode, RectangleSelectionAndErasing) {
  FGEDIT* w = nullptr;
  int fi = -1;
  ICTOOL* t = OpenSketch(0, 1, &w, &fi);
  ASSERT_TRUE(t);
  FONT* font = g_fontList.GetFont(fi);
  ASSERT_EQ(t->sketch.Count(), 4);  // (50, 0) (550, 0) (550, 700) (50, 700)
  auto selected = [&] {
    std::string out;
    for (int i = 0; i < t->sketch.Count(); ++i) out += t->sketch.points[i].selected ? '1' : '0';
    return out;
  };
  // Edit: a rectangle from empty space selects the points inside it; with
  // Shift the points inside change their selection and the others keep it.
  w->OnCommand(ID_SKETCH_EDIT);
  Drag(w, At(w, -50, -100), At(w, 300, 800));
  EXPECT_EQ(selected(), "1001");
  Hold({VK_SHIFT});
  Drag(w, At(w, -50, -100), At(w, 700, 200), Qt::ShiftModifier);
  Hold({});
  EXPECT_EQ(selected(), "0101");
  Drag(w, At(w, 300, 600), At(w, 700, 800));
  EXPECT_EQ(selected(), "0010");
  Grab(SubOf(w), "sketch_mode_8_rect_selected");

  // Erase with Ctrl: a rectangle removes the points in it, one undo step,
  // stored in the glyph.
  w->OnCommand(ID_SKETCH_ERASE);
  int steps = toolundo::OpenSteps(w->view);
  Drag(w, At(w, 450, 600), At(w, 650, 800), Qt::ControlModifier);
  EXPECT_EQ(t->sketch.Count(), 3);
  EXPECT_EQ(toolundo::OpenSteps(w->view), steps + 1);
  SKETCH stored;
  stored.LoadFromGlyph(font->GetGlyph(0));
  EXPECT_EQ(stored.Count(), 3);

  // An erase drag over two points removes both under one undo snapshot;
  // removing the stroke's first point passes the start on.
  g_options->EraseSize = 4;
  steps = toolundo::OpenSteps(w->view);
  Drag(w, Screen(t, 0), Screen(t, 1));
  ASSERT_EQ(t->sketch.Count(), 1);
  EXPECT_TRUE(t->sketch.points[0].Starts());
  EXPECT_EQ(t->sketch.points[0].x, 800);
  EXPECT_EQ(t->sketch.points[0].y, 11200);
  EXPECT_EQ(toolundo::OpenSteps(w->view), steps + 1);
  // A right press during an erase drag does nothing.
  QTest::mousePress(w->view, Qt::LeftButton, {}, At(w, 300, 300));
  QTest::mousePress(w->view, Qt::RightButton, {}, At(w, 300, 300));
  QTest::mouseRelease(w->view, Qt::RightButton, {}, At(w, 300, 300));
  QTest::mouseRelease(w->view, Qt::LeftButton, {}, At(w, 300, 300));
  EXPECT_EQ(t->sketch.Count(), 1);
  EXPECT_FALSE(t->dragging);
}

TEST_F(SketchMode, MagicWandSelectsTheNearestStrokeOnly) {
  FGEDIT* w = nullptr;
  ICTOOL* t = EmptySketch(&w);
  ASSERT_TRUE(t);
  Stroke(w, {{100, 100}, {300, 100}, {300, 200}});
  Stroke(w, {{100, 500}, {300, 500}, {300, 600}});
  ASSERT_EQ(t->sketch.Count(), 6);
  auto selected = [&] {
    std::string out;
    for (int i = 0; i < t->sketch.Count(); ++i) out += t->sketch.points[i].selected ? '1' : '0';
    return out;
  };
  w->OnCommand(ID_SKETCH_MAGIC_WAND);
  Click(w, At(w, 200, 540));
  EXPECT_EQ(selected(), "000111");
  QTest::mouseClick(w->view, Qt::LeftButton, Qt::ShiftModifier, At(w, 200, 60));
  EXPECT_EQ(selected(), "111111");
  Click(w, At(w, 200, 60));
  EXPECT_EQ(selected(), "111000");
  // Ctrl + press on empty space in Edit does the same.
  w->OnCommand(ID_SKETCH_EDIT);
  QTest::mouseClick(w->view, Qt::LeftButton, Qt::ControlModifier, At(w, 200, 540));
  EXPECT_EQ(selected(), "000111");
  // Far from every stroke (zoomed in far from them) nothing is selected and
  // the selection stays.
  const QPoint far = At(w, 1000, -300);
  for (int k = 0; k < 3; ++k) w->view->ZoomIn(GPOINT{far.x(), far.y()});
  QApplication::processEvents();
  const QPoint p = At(w, 1000, -300);
  const IPOINT nearest = t->sketch.ToScreen(5);
  ASSERT_GT(std::hypot(nearest.x - p.x(), nearest.y - p.y()), 570.0);
  w->OnCommand(ID_SKETCH_MAGIC_WAND);
  Click(w, p);
  EXPECT_EQ(selected(), "000111");
  w->OnCommand(ID_SKETCH_EDIT);
  QTest::mouseClick(w->view, Qt::LeftButton, Qt::ControlModifier, p);
  EXPECT_EQ(selected(), "000111");
}

TEST_F(SketchMode, ShiftAndAltDrags) {
  FGEDIT* w = nullptr;
  ICTOOL* t = EmptySketch(&w);
  ASSERT_TRUE(t);
  Stroke(w, {{100, 100}, {400, 100}, {400, 300}});
  ASSERT_EQ(t->sketch.Count(), 3);
  w->OnCommand(ID_SKETCH_EDIT);

  // Shift keeps a point's move on its larger axis.
  std::vector<SKETCHPOINT> start = t->sketch.points;
  Drag(w, Screen(t, 1), At(w, 480, 130), Qt::ShiftModifier);
  EXPECT_EQ(t->sketch.points[1].y, start[1].y);
  EXPECT_GT(t->sketch.points[1].x, start[1].x + 16 * 60);

  // Alt softens the move of a selection by the distance from the dragged
  // point.
  w->OnCommand(ID_EDIT_SELECT_ALL);  // select all
  start = t->sketch.points;
  Hold({VK_MENU});
  Drag(w, Screen(t, 0), At(w, 0, 100));
  Hold({});
  const int vx = t->sketch.points[0].x - start[0].x, vy = t->sketch.points[0].y - start[0].y;
  EXPECT_LT(vx, -16 * 90);
  for (int i : {1, 2}) {
    const double D = std::hypot(double(start[i].x) - start[0].x, double(start[i].y) - start[0].y);
    EXPECT_EQ(t->sketch.points[i].x - start[i].x, RoundInt(vx / (0.01 * D + 1))) << i;
    EXPECT_EQ(t->sketch.points[i].y - start[i].y, RoundInt(vy / (0.01 * D + 1))) << i;
  }
  EXPECT_NE(t->sketch.points[1].x, start[1].x);

  // Alt on an unselected inner point cuts the stroke there and drags the
  // cut end away.
  w->OnCommand(ID_EDIT_DESELECT);
  start = t->sketch.points;
  Hold({VK_MENU});
  Drag(w, Screen(t, 1), Screen(t, 1) + QPoint(0, 40));
  Hold({});
  ASSERT_EQ(t->sketch.Count(), 4);
  EXPECT_TRUE(t->sketch.points[2].Starts() && t->sketch.points[2].Open());
  EXPECT_EQ(t->sketch.points[2].x, start[1].x);
  EXPECT_EQ(t->sketch.points[2].y, start[1].y);
  EXPECT_LT(t->sketch.points[1].y, start[1].y - 16 * 80);
  Grab(SubOf(w), "sketch_mode_9_alt_cut");

  // Edit with Alt on a segment inserts a point there.
  Hold({VK_MENU});
  const DPOINT mid = t->sketch.BuildSegmentCurve(0, 1, &t->sketch.map).PointAt(0.5);
  Click(w, QPoint(int(std::lround(mid.x)), int(std::lround(mid.y))));
  Hold({});
  EXPECT_EQ(t->sketch.Count(), 5);
  EXPECT_EQ(t->sketch.points[1].flags, SP_CORNER);
}

TEST_F(SketchMode, RotateAndSlantWithTheirFeedback) {
  FGEDIT* w = nullptr;
  ICTOOL* t = EmptySketch(&w);
  ASSERT_TRUE(t);
  // A stroke going up from the anchor.
  Stroke(w, {{200, 200}, {200, 500}});
  ASSERT_EQ(t->sketch.Count(), 2);
  w->view->snapFlags = 0;
  w->OnCommand(ID_SKETCH_ROTATE);  // Rotate
  const std::vector<SKETCHPOINT> start = t->sketch.points;
  const QPoint anchor = Screen(t, 0);
  QTest::mousePress(w->view, Qt::LeftButton, {}, anchor);
  const QPoint to = anchor + QPoint(100, 0);  // 0 degrees: the stroke stays
  MoveHeld(w, to);
  SKETCH before;
  before.points = start;
  EXPECT_EQ(Points(t->sketch), Points(before));
  // 90 degrees: the stroke turns to point left; the rotation line runs up
  // from the anchor, with the anchor's marker.
  const QPoint up = anchor - QPoint(0, 60);
  MoveHeld(w, up);
  const IPOINT a16(16 * t->anchor.x, 16 * t->anchor.y);
  EXPECT_EQ(t->sketch.points[1].x, a16.x - (start[1].y - a16.y));
  EXPECT_EQ(t->sketch.points[1].y, a16.y + (start[1].x - a16.x));
  const QImage turning = Grab(w->view, "sketch_mode_10_rotating");
  QTest::mouseRelease(w->view, Qt::LeftButton, {}, up);
  const QImage turned = Grab(w->view, "sketch_mode_11_rotated");
  const int s = turning.width() / w->view->width();  // device pixels a view pixel
  auto reddish = [s](const QImage& img, QPoint p) {
    const QRgb c = img.pixel(p * s);
    return qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80;
  };
  int onLine = 0, afterwards = 0;
  for (int dy = 20; dy < 120; ++dy) {
    onLine += reddish(turning, anchor - QPoint(0, dy));
    afterwards += reddish(turned, anchor - QPoint(0, dy));
  }
  EXPECT_GT(onLine, 95);
  EXPECT_EQ(afterwards, 0);
  // The marker inverts the picture round the anchor while turning only.
  int markerDiff = 0;
  for (int dy = -3; dy <= 3; ++dy)
    for (int dx = -3; dx <= 3; ++dx) {
      const QPoint q = (anchor + QPoint(dx, dy)) * s;
      markerDiff += turning.pixel(q) != turned.pixel(q);
    }
  EXPECT_GT(markerDiff, 6);
  // A second drag from a fresh picture draws the same: nothing of the first
  // is left over.
  EXPECT_EQ(turned.pixel((anchor + QPoint(0, -60)) * s), turned.pixel((anchor + QPoint(60, -60)) * s));

  // Slant by k = 1000 / 3 units of drag to the right: a slant of 1 (45
  // degrees).
  w->OnCommand(ID_SKETCH_NEW);
  Stroke(w, {{200, 200}, {200, 500}});
  w->OnCommand(ID_SKETCH_SLANT);
  const std::vector<SKETCHPOINT> upright = t->sketch.points;
  Drag(w, Screen(t, 0), Screen(t, 0) + QPoint(At(w, 333, 0).x() - At(w, 0, 0).x(), 0));
  const double mx = (t->current.x - t->anchor.x) / 333.0;
  EXPECT_NEAR(mx, 1.0, 0.02);
  EXPECT_EQ(t->current.y, t->anchor.y);
  for (int i : {0, 1}) {
    EXPECT_EQ(t->sketch.points[i].x, int(upright[i].x + mx * (upright[i].y - 16 * t->anchor.y))) << i;
    EXPECT_EQ(t->sketch.points[i].y, upright[i].y) << i;
  }

  // Scale with Shift: the drag keeps to a multiple of 45 degrees, here the
  // x axis, so the heights stay.
  w->OnCommand(ID_SKETCH_SCALE);
  const std::vector<SKETCHPOINT> slanted = t->sketch.points;
  const QPoint sFrom = Screen(t, 0);
  Drag(w, sFrom, sFrom + QPoint(At(w, 100, 0).x() - At(w, 0, 0).x(), -3), Qt::ShiftModifier);
  EXPECT_EQ(t->current.y, t->anchor.y);
  EXPECT_GT(t->current.x, t->anchor.x + 90);
  const double sx = 1 + (t->current.x - t->anchor.x) * 0.004;
  for (int i : {0, 1}) {
    EXPECT_EQ(t->sketch.points[i].y, slanted[i].y) << i;
    EXPECT_NEAR(t->sketch.points[i].x, 16 * t->anchor.x + sx * (slanted[i].x - 16 * t->anchor.x), 1) << i;
  }
  // No feedback is left after the release.
  EXPECT_FALSE(t->dragging);
}

TEST_F(SketchMode, TheFloatingBarFollowsItsWindow) {
  const int fi = AddFont(1);
  FGEDIT* w = Window(0, fi);
  FGEDIT* other = Window(1, fi);
  ASSERT_TRUE(w && other);
  auto* area = SubOf(w)->mdiArea();
  area->setActiveSubWindow(SubOf(w));
  QApplication::processEvents();
  w->OnCommand(ID_TOOL_SKETCH);
  QApplication::processEvents();
  auto* bar = w->findChild<QDockWidget*>(QStringLiteral("bar35032"));
  ASSERT_TRUE(bar);
  ASSERT_TRUE(bar->isFloating());
  EXPECT_TRUE(bar->isVisible());
  // The buttons carry their pictures.
  auto* buttons = bar->findChild<QToolBar*>();
  ASSERT_TRUE(buttons);
  int pictures = 0;
  for (QAction* a : buttons->actions()) pictures += !a->isSeparator() && !a->icon().isNull();
  EXPECT_EQ(pictures, 6);

  area->setActiveSubWindow(SubOf(other));
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_FALSE(bar->isVisible());
  area->setActiveSubWindow(SubOf(w));
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(area->activeSubWindow(), SubOf(w));

  // Docked at the top, the bar stays with its window and comes back there.
  bar->setFloating(false);
  w->addDockWidget(Qt::TopDockWidgetArea, bar);
  QApplication::processEvents();
  area->setActiveSubWindow(SubOf(other));
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_FALSE(bar->isHidden());
  area->setActiveSubWindow(SubOf(w));
  QApplication::processEvents();
  w->OnCommand(ID_TOOL_EDIT);  // the edit tool
  QApplication::processEvents();
  EXPECT_EQ(Profile::Instance().GetInt("General", "Drawing_BarFloat", 1), 0);
  EXPECT_EQ(Profile::Instance().GetInt("General", "Drawing_BarDock", 0), DOCKBAR_TOP);
  EXPECT_EQ(sketchBarDock, DOCKBAR_TOP);
  w->OnCommand(ID_TOOL_SKETCH);
  QApplication::processEvents();
  bar = w->findChild<QDockWidget*>(QStringLiteral("bar35032"));
  ASSERT_TRUE(bar);
  EXPECT_FALSE(bar->isFloating());
  EXPECT_EQ(w->dockWidgetArea(bar), Qt::TopDockWidgetArea);
  Grab(SubOf(w), "sketch_mode_18_docked");
}

TEST_F(SketchMode, DisplayTogglesKindsJoinsAndEmptyGlyphs) {
  FGEDIT* w = nullptr;
  int fi = -1;
  ICTOOL* t = OpenSketch(0, 1, &w, &fi);
  ASSERT_TRUE(t);
  ASSERT_EQ(t->sketch.Count(), 4);
  sketchShowOutline = 0;
  sketchShowMarks = 1;
  g_options->EditSmoothOutline = 0;

  // A double click on an inner point cycles curve, tangent, corner; on the
  // first stroke's closing segment it selects the whole stroke.
  w->OnCommand(ID_SKETCH_EDIT);
  const uint16 kinds = SP_SMOOTH | SP_CORNER | SP_TANGENT;
  std::string cycle;
  for (int k = 0; k < 3; ++k) {
    QTest::mouseDClick(w->view, Qt::LeftButton, {}, Screen(t, 1));
    const uint16 f = t->sketch.points[1].flags & kinds;
    cycle += f == SP_SMOOTH ? "curve " : f == SP_TANGENT ? "tangent " : f == SP_CORNER ? "corner " : "? ";
  }
  EXPECT_EQ(cycle, "curve tangent corner ");
  QTest::mouseDClick(w->view, Qt::LeftButton, {}, At(w, 50, 350));
  EXPECT_EQ(t->sketch.CountSelected(), 4);
  w->OnCommand(ID_EDIT_DESELECT);

  // The direction marks (0x404080, red 0x80) go and come with Show Marks.
  auto markPixels = [&](const char* name) {
    const QImage img = Grab(w->view, name);
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) n += (img.pixel(x, y) & 0xFFFFFF) == 0x804040;
    return n;
  };
  EXPECT_EQ(Checked(w, ID_SKETCH_SHOW_MARKS), 1);
  EXPECT_GT(markPixels("sketch_mode_12_marks"), 10);
  w->OnCommand(ID_SKETCH_SHOW_MARKS);
  EXPECT_EQ(sketchShowMarks, 0);
  EXPECT_EQ(Checked(w, ID_SKETCH_SHOW_MARKS), 0);
  EXPECT_EQ(markPixels("sketch_mode_13_no_marks"), 0);
  w->OnCommand(ID_SKETCH_SHOW_MARKS);

  // Show Outline draws the glyph's outline under an empty sketch.
  w->OnCommand(ID_SKETCH_NEW);
  const QPoint edge = w->view->mapTo(w->view, At(w, 550, 350));
  auto dark = [&](const QImage& img) {
    const int s = img.width() / w->view->width();
    int n = 0;
    for (int dx = -2; dx <= 2; ++dx) n += qGray(img.pixel((edge + QPoint(dx, 0)) * s)) < 200;
    return n;
  };
  EXPECT_EQ(dark(Grab(w->view, "sketch_mode_14_no_outline")), 0);
  EXPECT_EQ(Checked(w, ID_SKETCH_SHOW_OUTLINE), 0);
  w->OnCommand(ID_SKETCH_SHOW_OUTLINE);
  EXPECT_EQ(Checked(w, ID_SKETCH_SHOW_OUTLINE), 1);
  EXPECT_GT(dark(Grab(w->view, "sketch_mode_15_outline")), 0);
  w->OnCommand(ID_SKETCH_SHOW_OUTLINE);

  // Dropping a stroke's first point on another stroke's last point joins
  // them: the other stroke continues with this one.
  Stroke(w, {{100, 100}, {300, 100}});
  Stroke(w, {{100, 400}, {300, 400}});
  ASSERT_EQ(t->sketch.Count(), 4);
  w->OnCommand(ID_SKETCH_EDIT);
  const SKETCHPOINT target = t->sketch.points[1];
  Drag(w, Screen(t, 2), Screen(t, 1));
  ASSERT_EQ(t->sketch.Count(), 3);
  EXPECT_TRUE(t->sketch.points[0].Starts());
  EXPECT_FALSE(t->sketch.points[1].Starts() || t->sketch.points[2].Starts());
  EXPECT_EQ(t->sketch.points[1].x, target.x);
  EXPECT_EQ(t->sketch.points[1].y, target.y);

  // Dragging a curve point shows no cross.
  g_options->EditShowCross = 1;
  QTest::mouseDClick(w->view, Qt::LeftButton, {}, Screen(t, 1));
  ASSERT_TRUE(t->sketch.points[1].Smooth());
  const QPoint from = Screen(t, 1), to = from + QPoint(20, 20);
  QTest::mousePress(w->view, Qt::LeftButton, {}, from);
  MoveHeld(w, to);
  const QImage curveDrag = Grab(w->view, "sketch_mode_16_curve_drag");
  QTest::mouseRelease(w->view, Qt::LeftButton, {}, to);
  const int s = curveDrag.width() / w->view->width();
  int crossPixels = 0;
  for (int y = 5; y < to.y() - 60; ++y) crossPixels += qGray(curveDrag.pixel(to.x() * s, y * s)) < 128;
  EXPECT_LT(crossPixels, 5);

  // A glyph without nodes: nothing to import, Import disabled, no undo
  // snapshot.
  FGEDIT* empty = Window(4, fi);
  ASSERT_TRUE(empty);
  const int steps = toolundo::OpenSteps(empty->view);
  ICTOOL* e = EnterSketch(empty);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->sketch.Count(), 0);
  EXPECT_FALSE(Enabled(empty, ID_SKETCH_IMPORT));
  EXPECT_FALSE(Enabled(empty, ID_SKETCH_NEW));
  EXPECT_EQ(toolundo::OpenSteps(empty->view), steps);
}

TEST_F(SketchMode, TheDrawingToolMenu) {
  FGEDIT* w = nullptr;
  int fi = -1;
  ICTOOL* t = OpenSketch(0, 1, &w, &fi);
  ASSERT_TRUE(t);
  FONT* font = g_fontList.GetFont(fi);
  // A right click away from every point and segment, no stroke being
  // drawn: the "Drawing Tool" menu; "Add to outline" from it fits the sketch.
  w->OnCommand(ID_SKETCH_EDIT);
  QTest::mouseClick(w->view, Qt::RightButton, {}, At(w, -300, 800));
  QMenu* menu = WaitPopup();
  ASSERT_TRUE(menu);
  QStringList texts;
  for (QAction* a : menu->actions())
    if (!a->isSeparator()) texts << a->text();
  EXPECT_EQ(texts.join("|"), "New drawing|Import from outline|Copy to outline|Add to outline|Cancel");
  EXPECT_FALSE(menu->actions().last()->isEnabled());  // Cancel: the tool commands' base state
  for (int i = 0; i < 10 && (!menu->activeAction() || menu->activeAction()->text() != "Add to outline"); ++i)
    QTest::keyClick(menu, Qt::Key_Down);
  ASSERT_TRUE(menu->activeAction());
  QTest::keyClick(menu, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(font->GetGlyph(0)->GetContoursNumber(), 2);

  // A right press during a Rotate drag brings up the menu too.
  w->OnCommand(ID_SKETCH_ROTATE);
  const QPoint p = At(w, 300, 300);
  QTest::mousePress(w->view, Qt::LeftButton, {}, p);
  ASSERT_TRUE(t->dragging);
  QTest::mousePress(w->view, Qt::RightButton, {}, p);
  menu = WaitPopup();
  ASSERT_TRUE(menu);
  QTest::keyClick(menu, Qt::Key_Escape);
  QApplication::processEvents();
  QTest::mouseRelease(w->view, Qt::RightButton, {}, p);
  QTest::mouseRelease(w->view, Qt::LeftButton, {}, p);
  EXPECT_FALSE(t->dragging);
}
