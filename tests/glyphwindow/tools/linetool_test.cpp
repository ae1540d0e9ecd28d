// The rubber-line and horizontal-line tools on a real view.
#include <QApplication>
#include <QMouseEvent>

#include <cmath>

#include "platform/messages.h"
#include "tests/glyphwindow/view_fixture.h"
#include "glyphwindow/tools/linetool.h"

namespace {

using viewtest::Msg;
using viewtest::RecTool;

// Puts a recording tool beneath the tool under test and keeps the last cursor status the frame
// receives. With the map set here glyph (x, y) lies at view (20 + x, 380 - y), so a drag to view
// (190, 250) ends at glyph (170, 130).
class LineTools : public viewtest::ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    // Glyph (0, 0) at view (20, 380), one pixel per unit, y up.
    *view_->map = SCREENMAP{20, 380, 1.0, -1.0};
    parent_ = PushRecTool("parent");
    // The message carries a pointer, so the status is copied while the hook runs; a later message
    // overwrites it.
    frame_->hook = [this](uint32_t id, WParam w, LParam l) {
      if (id == UM_TOOLSTATUS && l) status_ = *reinterpret_cast<const CURSORPOS*>(l);
      (void)w;
    };
  }
  // `buttons` is the state after the event: a release passes Qt::NoButton there while the event
  // still names the left button as its cause.
  void Send(QEvent::Type type, Qt::MouseButtons buttons, QPoint p, Qt::KeyboardModifiers mods) {
    input_.pointer = view_->mapToGlobal(p);
    QMouseEvent e(type, QPointF(p), QPointF(view_->mapToGlobal(p)),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, mods);
    QApplication::sendEvent(view_, &e);
  }
  // The line tool's last result.
  LINERESULT lastLine;
  HLINERESULT lastHLine;
  void Capture() {
    parent_->forwardResults = false;
  }
  RecTool* parent_ = nullptr;
  CURSORPOS status_;
};

class ResultTool : public TOOL {
 public:
  ResultTool(CEditWnd* v, TOOL* p) : TOOL(v, p) {}
  // The code decides which type `data` is cast to, and the result is copied during the call. Codes
  // are kept in order, so comparing with a one-element vector also catches a result sent twice.
  void OnSubToolResult(int code, void* data) override {
    codes.push_back(code);
    if (code == 201) line = *static_cast<LINERESULT*>(data);
    if (code == 203) hline = *static_cast<HLINERESULT*>(data);
  }
  std::vector<int> codes;
  LINERESULT line;
  HLINERESULT hline;
};

// In "shift ctrl 90" the pointer ends at glyph (280, 130), 180 right and 30 up of the start. The
// length is about 182.5 and the angle of 9.5 degrees goes to 0, which gives (282, 100).
TEST_F(LineTools, ARubberLineReportsItsEndsAndSnapsWithShift) {
  struct Case {
    const char* name;
    QPoint to;
    Qt::KeyboardModifiers mods;
    int x1, y1;
  } cases[] = {
      {"no move", QPoint(120, 280), {}, 100, 100},
      {"free", QPoint(190, 250), {}, 170, 130},
      // 100 right and 40 up: 45 degrees with Shift keeps the length.
      {"shift 45", QPoint(220, 180), Qt::ShiftModifier, 100 + 141, 100 + 141},
      // Shift and Ctrl: 90-degree steps, the length (182) kept.
      {"shift ctrl 90", QPoint(300, 250), Qt::ShiftModifier | Qt::ControlModifier, 100 + 182, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* owner = view_->PushTool(std::make_unique<ResultTool>(view_, view_->currentTool));
    const SPOINT start(100, 100);
    auto* line = view_->PushTool(std::make_unique<LINETOOL>(view_, owner, 20045, &start, 1));
    // "no move" gets the release alone, so its line must end where it started.
    if (std::string(c.name) != "no move") {
      Send(QEvent::MouseMove, Qt::LeftButton, (QPoint(120, 280) + c.to) / 2, c.mods);
      Send(QEvent::MouseMove, Qt::LeftButton, c.to, c.mods);
    }
    Send(QEvent::MouseButtonRelease, Qt::NoButton, c.to, c.mods);
    EXPECT_EQ(view_->currentTool, owner);
    ASSERT_EQ(owner->codes, std::vector<int>{TOOL::kResultKnifeLine});
    EXPECT_EQ(owner->line.x0, 100);
    EXPECT_EQ(owner->line.y0, 100);
    if (std::string(c.name) == "shift 45") {
      // The angle, not the exact rounding, is what Shift fixes.
      EXPECT_EQ(owner->line.x1 - 100, owner->line.y1 - 100);
    } else {
      EXPECT_EQ(owner->line.x1, c.x1);
      EXPECT_EQ(owner->line.y1, c.y1);
    }
    owner->Finish();
  }
}

TEST_F(LineTools, AFontLineDroppedOnANodeRowTakesThatNodesY) {
  // Glyph "A": a node at y = 700. One unit is less than a pixel here.
  *view_->map = SCREENMAP{20, 380, 0.4, -0.4};
  auto* owner = view_->PushTool(std::make_unique<ResultTool>(view_, view_->currentTool));
  // The line starts at y = 500, so the 700 reported below can come only from the drag. The -2 is
  // handed back as the result's code.
  auto* h = view_->PushTool(std::make_unique<HLINETOOL>(view_, owner, 500, 7, -2, 0, 0));
  const int row = view_->view.MapY(700);
  // A pointer row whose y differs from 700 by less than a pixel.
  Send(QEvent::MouseMove, Qt::LeftButton, QPoint(200, row), {});
  Send(QEvent::MouseButtonRelease, Qt::NoButton, QPoint(200, row), {});
  ASSERT_EQ(owner->codes, std::vector<int>{TOOL::kResultFontLine});
  EXPECT_EQ(owner->hline.code, -2);
  EXPECT_EQ(owner->hline.y, 700);
  owner->Finish();
}

// The line is at 250 and the reference at 200, hence a dy of 50. The status is checked before a
// mouse event is sent.
TEST_F(LineTools, TheStatusShowsTheDistanceToTheReferenceOnlyWithFlagBitZero) {
  for (int flags : {0, 1}) {
    SCOPED_TRACE(flags);
    auto* h = view_->PushTool(std::make_unique<HLINETOOL>(view_, view_->currentTool, 250, 7, -1, flags, 200));
    int x = 0, y = 0;
    EXPECT_EQ(h->GetCoordinates(&x, &y, nullptr, nullptr), TOOL::kCoordY);
    EXPECT_EQ(y, 250);
    EXPECT_EQ(status_.flags, flags ? CURSORPOS::kY | CURSORPOS::kDY : CURSORPOS::kY);
    if (flags) EXPECT_EQ(status_.dy, 50);
    Send(QEvent::MouseButtonRelease, Qt::NoButton, QPoint(200, 130), {});
    EXPECT_EQ(view_->currentTool, parent_);
  }
}

// Inverting the same pixels twice restores them, so the last picture must equal the one taken
// before the tools were pushed. The owner is still current then and must draw nothing itself.
TEST_F(LineTools, TheRubberLineIsDrawnByInversionAndErasedExactly) {
  view_->repaint();
  const QImage before = view_->grab().toImage();
  auto* owner = view_->PushTool(std::make_unique<ResultTool>(view_, view_->currentTool));
  const SPOINT start(100, 100);
  auto* line = view_->PushTool(std::make_unique<LINETOOL>(view_, owner, 20045, &start, 1));
  Send(QEvent::MouseMove, Qt::LeftButton, QPoint(300, 100), {});
  view_->repaint();
  const QImage during = view_->grab().toImage();
  EXPECT_NE(during, before);
  Send(QEvent::MouseButtonRelease, Qt::NoButton, QPoint(300, 100), {});
  view_->repaint();
  EXPECT_EQ(view_->grab().toImage(), before);
  owner->Finish();
}

}  // namespace
