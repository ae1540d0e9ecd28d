// The Position Bitmap tool and the Erase mode, driven by synthetic mouse and
// key input on the glyphs of a small font: the picture box and the outline
// they leave, the undo kinds and change messages, and the view's picture.
#include <QTest>

#include "glyphwindow/tools/bitmaptool.h"
#include "glyphwindow/tools/erasetool.h"
#include "glyphwindow/tools/metertool.h"
#include "model/image.h"
#include "platform/commandids.h"
#include "platform/sysclipboard.h"
#include "tests/glyphwindow/tools/objtool_fixture.h"

namespace {

using objtest::ObjectToolFixture;

struct Box {
  int xmin, ymin, xmax, ymax;
  bool operator==(const Box&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Box& b) {
  return o << "(" << b.xmin << ", " << b.ymin << ")-(" << b.xmax << ", " << b.ymax << ")";
}
Box Of(const SRECT& r) { return {r.xmin, r.ymin, r.xmax, r.ymax}; }

// The on-curve points of the outline in order.
std::vector<std::pair<int, int>> Points(GLYPH* g) {
  std::vector<std::pair<int, int>> out;
  for (int i = 0; i < g->count; ++i) {
    const SPOINT& p = g->GetNode(i)->Point(0, 0, g->masters);
    out.emplace_back(p.x, p.y);
  }
  return out;
}

class BitmapFixture : public ObjectToolFixture {
 protected:
  void SetUp() override {
    ObjectToolFixture::SetUp();
    RegisterContourTools();
    view_->view.flags |= VIEWXFORM::kShowBackground;
  }
  // A 100 x 50 picture with a block of ink, in the box given.
  void Picture(Box box, bool ink = true) {
    GLYPH* g = G();
    g->image.Create(100, 50);
    if (ink)
      for (int y = 10; y < 40; ++y)
        for (int x = 20; x < 80; ++x) g->image.data[y * g->image.rowBytes + x / 8] &= uint8(~(0x80 >> (x % 8)));
    g->imageRect.xmin = int16(box.xmin);
    g->imageRect.ymin = int16(box.ymin);
    g->imageRect.xmax = int16(box.xmax);
    g->imageRect.ymax = int16(box.ymax);
  }
  BITMAPTOOL* StartBitmap() {
    auto* t = view_->PushTool(std::make_unique<BITMAPTOOL>(view_, view_->currentTool));
    Clear();
    return t;
  }
  Box Picture() { return Of(G()->imageRect); }
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = {}) {
    QTest::keyClick(view_, key, mods);
  }
};

TEST_F(BitmapFixture, CornersComeBeforeTheInsideAndTinyBoxesPreferCornerZero) {
  Picture({0, 0, 100, 50});
  auto* tool = StartBitmap();
  using B = BITMAPTOOL;
  struct Case {
    Box box;
    QPoint at;  // view point
    int handle;
  } cases[] = {
      {{200, 200, 201, 201}, S(200, 200), B::kHandleMinMin},  // all four corners under the pointer
      {{200, 200, 202, 400}, S(201, 400), B::kHandleMaxMax},  // the top two: (x max, y max) first
      {{200, 200, 202, 400}, S(201, 200), B::kHandleMinMin},  // the bottom two
      {{200, 200, 400, 400}, S(202, 398), B::kHandleMinMax},  // inside, but near (x min, y max)
      {{200, 200, 400, 400}, S(398, 202), B::kHandleMaxMin},
      {{200, 200, 400, 400}, S(300, 300), B::kHandleInside},
      {{200, 200, 400, 400}, S(500, 300), B::kHandleNone},
  };
  for (const Case& c : cases) {
    tool->workBox.xmin = int16(c.box.xmin);
    tool->workBox.ymin = int16(c.box.ymin);
    tool->workBox.xmax = int16(c.box.xmax);
    tool->workBox.ymax = int16(c.box.ymax);
    EXPECT_EQ(tool->HitTestHandles(c.at.x(), c.at.y()), c.handle) << c.box;
  }
}

TEST_F(BitmapFixture, CornerDragsKeepTheAspectWithShiftAndTheCentreWithCtrl) {
  Picture({0, 0, 100, 50});
  StartBitmap();
  // Shift: the larger scale wins, the box stays 2:1.
  Drag(S(100, 50), S(250, 40), Qt::ShiftModifier);
  EXPECT_EQ(Picture(), (Box{0, 0, 250, 125}));
  // Past the opposite corner in x: that axis counts 0, y decides.
  Drag(S(250, 125), S(-60, 100), Qt::ShiftModifier);
  EXPECT_EQ(Picture(), (Box{0, 0, -200, 100}));
  // Ctrl: the centre stays.
  G()->imageRect = SRECT();
  G()->imageRect.xmin = 0, G()->imageRect.ymin = 0, G()->imageRect.xmax = 100, G()->imageRect.ymax = 50;
  view_->currentTool->Apply();
  StartBitmap();
  Drag(S(100, 50), S(150, 80), Qt::ControlModifier);
  EXPECT_EQ(Picture(), (Box{-50, -30, 150, 80}));
  // Inside: the whole box moves with the pointer.
  Drag(S(50, 25), S(150, 125));
  EXPECT_EQ(Picture(), (Box{50, 70, 250, 180}));
  // One step for the tool's whole life, a change notice per gesture.
  EXPECT_EQ(Undo(), std::vector<int>{UNDOKIND_OBJECTTOOL});
  EXPECT_EQ(Changed(), 2);
  const QImage frame = Shot("bitmap_frame");
  view_->currentTool->Apply();
  EXPECT_TRUE(EditToolCurrent());
  EXPECT_NE(Shot("bitmap_after"), frame);
}

TEST_F(BitmapFixture, ArrowKeysNudgeAndCtrlArrowsResizeFromTheTopRight) {
  Picture({0, 0, 100, 50});
  StartBitmap();
  Key(Qt::Key_Right);
  EXPECT_EQ(Picture(), (Box{1, 0, 101, 50}));
  Hold(VK_SHIFT, true);
  Key(Qt::Key_Up, Qt::ShiftModifier);
  Key(Qt::Key_Up, Qt::ShiftModifier);
  Hold(VK_SHIFT, false);
  EXPECT_EQ(Picture(), (Box{1, 20, 101, 70}));
  Hold(VK_CONTROL, true);
  Key(Qt::Key_Left, Qt::ControlModifier);
  Key(Qt::Key_Down, Qt::ControlModifier);
  Hold(VK_CONTROL, false);
  EXPECT_EQ(Picture(), (Box{1, 20, 100, 69}));
  EXPECT_EQ(Undo(), std::vector<int>{UNDOKIND_OBJECTTOOL});
  // A drag in progress takes no key.
  Press(S(50, 45));
  Key(Qt::Key_Right);
  Release(S(50, 45));
  EXPECT_EQ(Picture(), (Box{1, 20, 100, 69}));
}

TEST_F(BitmapFixture, EscWithoutAChangeOnlyEndsTheTool) {
  Picture({0, 0, 100, 50});
  StartBitmap();
  Key(Qt::Key_Escape);
  EXPECT_TRUE(EditToolCurrent());
  EXPECT_TRUE(main_->Of(UM_UNDO).empty());
  EXPECT_TRUE(Undo().empty());
}

TEST_F(BitmapFixture, DeleteFitCopyAndPaste) {
  // Fit to glyph: nothing for a picture without ink.
  Picture({0, 0, 100, 50}, false);
  auto* tool = StartBitmap();
  tool->OnToolCommand(ID_BITMAP_FIT, 0);
  EXPECT_EQ(Picture(), (Box{0, 0, 100, 50}));
  EXPECT_TRUE(Undo().empty());
  // With ink the picture's ink covers the glyph's bounds (100..600, 100..700).
  Picture({0, 0, 100, 50});
  tool->OnToolCommand(ID_BITMAP_FIT, 0);
  EXPECT_EQ(Undo(), std::vector<int>{UNDOKIND_OBJECTTOOL});
  const Box fitted = Picture();
  EXPECT_NE(fitted, (Box{0, 0, 100, 50}));
  EXPECT_LE(fitted.xmin, 100);
  EXPECT_GE(fitted.xmax, 600);

  // Copy: the picture on the clipboard, ink and all.
  ASSERT_TRUE(tool->OnFrameCommand(ID_EDIT_COPY, 0, nullptr));
  ASSERT_TRUE(HasClipboardPicture());
  MONOPICTURE copied;
  ASSERT_TRUE(GetClipboardPicture(&copied));
  EXPECT_EQ(copied.width, 100);
  EXPECT_EQ(copied.height, 50);
  EXPECT_TRUE(copied.bits[size_t(20 * ((100 + 7) / 8) + 5)] & 0x80);  // (40, 20) is ink
  EXPECT_FALSE(copied.bits[0] & 0x80);

  // Paste: a bitmap from the clipboard replaces the picture, in the same step.
  MONOPICTURE other;
  other.width = 16;
  other.height = 8;
  other.bits.assign(16, 0xFF);
  ASSERT_TRUE(PutClipboardPicture(other));
  int enable = 0, check = 0;
  EXPECT_TRUE(tool->UpdateFrameCommand(ID_EDIT_PASTE, &enable, &check));
  EXPECT_EQ(enable, 1);
  ASSERT_TRUE(tool->OnFrameCommand(ID_EDIT_PASTE, 0, nullptr));
  EXPECT_EQ(G()->image.width, 16);
  EXPECT_EQ(G()->image.height, 8);
  EXPECT_EQ(Of(tool->storedBox), Picture());
  EXPECT_EQ(Undo(), std::vector<int>{UNDOKIND_OBJECTTOOL});
  for (int id :
       {ID_EDIT_DUPLICATE, ID_EDIT_SELECT_ALL, ID_EDIT_INVERT_SELECTION, ID_EDIT_DESELECT}) {
    EXPECT_TRUE(tool->UpdateFrameCommand(id, &enable, &check));
    EXPECT_EQ(enable, 0) << id;
  }

  // Delete: the picture goes and the tool ends.
  ASSERT_TRUE(tool->OnFrameCommand(ID_EDIT_DELETE, 0, nullptr));
  EXPECT_FALSE(G()->image.data);
  EXPECT_TRUE(EditToolCurrent());
  EXPECT_EQ(Undo(), std::vector<int>{UNDOKIND_OBJECTTOOL});
}

// ---------------------------------------------------------------------------
// Erase

class EraseFixture : public BitmapFixture {
 protected:
  void SetUp() override {
    BitmapFixture::SetUp();
    g_options->EraseSize = 4;
    view_->DeleteTools();
    edit_ = nullptr;
    erase_ = view_->PushTool(std::make_unique<ERASETOOL>(view_, nullptr));
    view_->mode = 2;
    Clear();
  }
  void Move2(QPoint p, Qt::KeyboardModifiers mods) {
    Hold(VK_CONTROL, (mods & Qt::ControlModifier) != 0);
    Move(p, mods);
  }
  ERASETOOL* erase_ = nullptr;
};

TEST_F(EraseFixture, OneStepPerGestureHoweverManyNodesGo) {
  // Square A: (100, 100) (600, 100) (600, 700) (100, 700).
  Press(S(100, 100));
  Move(S(350, 100));
  Move(S(600, 100));
  Move(S(600, 700));
  Release(S(600, 700));
  EXPECT_EQ(Points(G()), (std::vector<std::pair<int, int>>{{100, 700}}));
  EXPECT_EQ(Undo(), std::vector<int>{UNDOKIND_ERASE});
  EXPECT_EQ(Changed(), 1);
  EXPECT_GE(main_->Of(UM_NODESELECTED).size(), 3u);  // one per erase step
}

TEST_F(EraseFixture, CtrlDuringADragStartsARectangleThere) {
  Press(S(100, 400));
  Move2(S(100, 100), {});  // the brush takes (100, 100)
  Move2(S(300, 300), Qt::ControlModifier);
  Move2(S(700, 800), Qt::ControlModifier);
  const QImage rect = Shot("erase_rectangle");
  Release(S(700, 800), Qt::ControlModifier);
  Hold(VK_CONTROL, false);
  // (600, 700) lay in the rectangle; (600, 100) and (100, 700) did not.
  EXPECT_EQ(Points(G()), (std::vector<std::pair<int, int>>{{600, 100}, {100, 700}}));
  EXPECT_EQ(Undo(), std::vector<int>{UNDOKIND_ERASE});
  EXPECT_EQ(Changed(), 1);
  EXPECT_NE(Shot("erase_after"), rect);
}

TEST_F(EraseFixture, ReleasingCtrlFirstErasesAlongThePathAndNothingInTheRectangle) {
  Hold(VK_CONTROL, true);
  Press(S(50, 50), Qt::ControlModifier);
  Move2(S(650, 750), Qt::ControlModifier);  // the rectangle holds every node
  Move2(S(100, 700), {});                   // Ctrl up: the brush from here
  Release(S(100, 700));
  EXPECT_EQ(Points(G()), (std::vector<std::pair<int, int>>{{100, 100}, {600, 100}, {600, 700}}));
  EXPECT_EQ(Undo(), std::vector<int>{UNDOKIND_ERASE});
  EXPECT_EQ(Changed(), 1);
}

TEST_F(EraseFixture, RectangleTestsTheVisibleHandlesOfACurveFirst) {
  // "O": (100, 100) (600, 100), a curve to (600, 700) over (700, 300) and
  // (700, 500), (100, 700). A box over the second handle and the point.
  struct Case {
    bool controls;
    int nodes;
  } cases[] = {{true, 4}, {false, 3}};
  for (const Case& c : cases) {
    ShowGlyph(1);
    G()->Clear();
    G()->Init(1);
    fonttest::AddNode(G(), nMOVE, {SPOINT(100, 100)});
    fonttest::AddNode(G(), nLINE, {SPOINT(600, 100)});
    fonttest::AddNode(G(), nCURVE, {SPOINT(600, 700), SPOINT(700, 300), SPOINT(700, 500)});
    fonttest::AddNode(G(), nLINE, {SPOINT(100, 700)});
    if (c.controls)
      view_->view.flags |= VIEWXFORM::kShowControls;
    else
      view_->view.flags &= ~VIEWXFORM::kShowControls;
    Hold(VK_CONTROL, true);
    Press(S(560, 450), Qt::ControlModifier);
    Move2(S(720, 750), Qt::ControlModifier);
    Release(S(720, 750), Qt::ControlModifier);
    Hold(VK_CONTROL, false);
    EXPECT_EQ(G()->count, c.nodes) << c.controls;
    if (c.controls) EXPECT_EQ(Points(G())[2], std::make_pair(600, 700));
  }
}

TEST_F(EraseFixture, HoveringWithCtrlLeavesNoMarkOfTheRectangle) {
  // Ctrl over the view only sets the cursor; the gestures after it, with
  // and without Ctrl, leave the view as a fresh repaint shows it.
  for (bool ctrlPress : {true, false}) {
    Move2(S(40, 40), Qt::ControlModifier);
    Send(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, S(50, 50), Qt::ControlModifier);
    Hold(VK_CONTROL, ctrlPress);
    Press(S(50, 50), ctrlPress ? Qt::ControlModifier : Qt::NoModifier);
    Move2(S(200, 250), ctrlPress ? Qt::ControlModifier : Qt::NoModifier);
    Move2(S(300, 300), Qt::NoModifier);
    Release(S(300, 300));
    QApplication::processEvents();
    const QImage now = view_->grab().toImage();
    view_->Invalidate();
    view_->repaint();
    EXPECT_EQ(now, view_->grab().toImage()) << ctrlPress;
  }
}

TEST_F(EraseFixture, WithoutAGlyphAPressDoesNothing) {
  view_->SetFontAndGlyph(font_.get(), -1);
  Clear();
  erase_->LButtonDown(0, 100, 100);
  erase_->LButtonUp(0, 100, 100);
  EXPECT_TRUE(main_->log.empty());
  EXPECT_FALSE(erase_->Dragging());
}

}  // namespace
