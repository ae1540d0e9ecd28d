// Floating panel frames: edge snapping and stacking while moved, the frame
// around its one panel, and the close notice to the main frame.
#include "ui/miniframe.h"

#include <gtest/gtest.h>

#include <QLabel>

#include "app/fmain.h"
#include "app/test_app.h"
#include "platform/panelstate.h"
#include "platform/profile.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/messaging.h"

namespace {

const GRECT kInner{0, 30, 800, 570};  // the free area below a toolbar
const GRECT kClient{0, 0, 800, 600};

GRECT At(int x, int y, int w = 100, int h = 60) { return {x, y, x + w, y + h}; }

TEST(Snapping, EdgesSnapWithinThreePixels) {
  struct Case {
    GRECT in, out;
  };
  const Case cases[] = {
      {At(697, 200), At(700, 200)},  // right edge 3 px from the free area
      {At(696, 200), At(696, 200)},  // 4 px: no snap
      {At(703, 200), At(700, 200)},  // from the other side
      {At(300, 32), At(300, 30)},    // top to the free area
      {At(300, 2), At(300, 0)},      // top to the client area
      {At(300, 507), At(300, 510)},  // bottom to the free area's bottom
      {At(3, 200), At(3, 200)},      // the left edge never snaps
  };
  for (const Case& c : cases) {
    GRECT r = SnapFloatingRect(c.in, kInner, kClient, {});
    EXPECT_EQ(r, c.out) << c.in.left << "," << c.in.top;
  }
}

TEST(Snapping, FramesStackUnderEachOther) {
  GRECT other = At(200, 100, 120, 80);  // bottom 180
  // Top 2 px below its bottom, centre over it: docks under it and takes its
  // edges (both within 3 px).
  GRECT r = SnapFloatingRect(At(202, 182, 117), kInner, kClient, {other});
  EXPECT_EQ(r, (GRECT{200, 180, 320, 240}));
  // Centre outside its span: stays.
  r = SnapFloatingRect(At(290, 182, 100), kInner, kClient, {other});
  EXPECT_EQ(r, At(290, 182, 100));
  // Too far below.
  r = SnapFloatingRect(At(205, 184), kInner, kClient, {other});
  EXPECT_EQ(r, At(205, 184));
  // Docks, but its edges are too far to take.
  r = SnapFloatingRect(At(210, 181, 100), kInner, kClient, {other});
  EXPECT_EQ(r, At(210, 180, 100));
}

class Panel : public QLabel {
 public:
  Panel() : QLabel(QStringLiteral("Primitives")) { resize(150, 90); }
};

TEST(PanelFrame, HostsItsPanelHidesOnCloseAndTellsTheFrame) {
  EnsureTestApp();
  Profile::Instance().SetBackend(nullptr);
  {
    FMAIN main;
    main.show();
    auto* frame = new CTTFrame(&main);
    frame->dialog = std::make_unique<Panel>();
    QWidget* panel = frame->dialog.get();
    frame->closeNotice = PANELSTATE_PRIMITIVES_SHOWN;
    frame->margins = QMargins(2, 3, 4, 5);
    ASSERT_TRUE(frame->Create(QStringLiteral("Primitives"), QPoint(40, 50)));
    main.AddFloatingFrame(frame);
    EXPECT_EQ(frame->frameWidth, 150 + 6);
    EXPECT_EQ(frame->frameHeight, 90 + 8);
    EXPECT_EQ(panel->pos(), QPoint(2, 3));
    EXPECT_EQ(panel->parentWidget(), frame);
    frame->show();
    win::SendMessage(&main, UM_PANELSTATE, PANELSTATE_PRIMITIVES_SHOWN, 1);
    EXPECT_EQ(main.PanelShown(PANELSTATE_PRIMITIVES_SHOWN), 1);
    frame->close();
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(main.PanelShown(PANELSTATE_PRIMITIVES_SHOWN), 0);
    EXPECT_EQ(frame->dialog.get(), panel);  // the panel stays

    // A resizable frame with the default flags changes its width only.
    auto* wide = new CTTFrame(&main);
    wide->dialog = std::make_unique<Panel>();
    wide->resizable = 1;
    ASSERT_TRUE(wide->Create(QStringLiteral("Font Map"), QPoint(0, 0)));
    EXPECT_EQ(wide->minimumHeight(), wide->maximumHeight());
    EXPECT_LT(wide->minimumWidth(), wide->maximumWidth());
    wide->show();
    wide->resize(300, 200);
    EXPECT_EQ(wide->height(), wide->frameHeight);
    EXPECT_EQ(wide->width(), 300);
    EXPECT_EQ(wide->dialog->width(), 300);

    // No panel: creation fails.
    CTTFrame empty;
    EXPECT_FALSE(empty.Create(QStringLiteral("None"), QPoint(0, 0)));
  }
  CommandRegistry::Instance().Reset();
}

}  // namespace
