// The glyph note popup: placement on the screen, the size carried from one
// popup to the next, moving by the strip and sizing by one edge at a time,
// the OK and close squares, Ctrl+Enter, and the view-only popup that shows
// no squares and closes on the first release.
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "app/test_app.h"
#include "dialogs/notedlg.h"
#include "ui/paint/paint_resources.h"
#include "support/grab.h"

namespace {

class NoteDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureTestApp();
    if (!g_paintResources) {
      g_ownedPaintResources.reset(std::make_unique<PAINT_RESOURCES>());
      ownResources_ = true;
    }
    CNoteDlg::popupPosition = QPoint(100, 100);
    CNoteDlg::popupSize = QSize(200, 200);
  }
  void TearDown() override {
    if (ownResources_) {
      g_ownedPaintResources.reset();
    }
  }
  // Shows the popup without a nested loop; the test drives it.
  static void Open(CNoteDlg& dlg) {
    dlg.open();
    QCoreApplication::processEvents();
  }
  static QRect ScreenArea() { return QGuiApplication::primaryScreen()->geometry(); }
  bool ownResources_ = false;
};

TEST_F(NoteDlgTest, OpensAtThePointKeptOnTheScreenWithTheLastSize) {
  const QRect screen = ScreenArea();
  CNoteDlg::popupPosition = QPoint(screen.right() + 1 - 50, screen.bottom() + 1 - 60);
  CNoteDlg dlg;
  dlg.note = QStringLiteral("first line");
  Open(dlg);
  EXPECT_EQ(dlg.geometry(), QRect(screen.right() + 1 - 200, screen.bottom() + 1 - 200, 200, 200));
  EXPECT_EQ(dlg.Edit()->toPlainText(), QStringLiteral("first line"));
  // The edit fills the client area: 2 pixels in from the sides and the
  // bottom, below the caption strip.
  EXPECT_EQ(dlg.Edit()->geometry(), QRect(2, dlg.CaptionHeight() + 2, 196, 196 - dlg.CaptionHeight()));
  dlg.resize(300, 120);
  dlg.reject();
  EXPECT_EQ(CNoteDlg::popupSize, QSize(300, 120));

  CNoteDlg::popupPosition = QPoint(10, 20);
  CNoteDlg next;
  Open(next);
  EXPECT_EQ(next.geometry(), QRect(10, 20, 300, 120));
  next.reject();
}

TEST_F(NoteDlgTest, EnterBreaksTheLineAndCtrlEnterConfirms) {
  CNoteDlg dlg;
  dlg.note = QStringLiteral("ab");
  Open(dlg);
  ASSERT_TRUE(dlg.Edit()->hasFocus());
  QTest::keyClick(dlg.Edit(), Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(dlg.Edit(), Qt::Key_Return);
  QTest::keyClicks(dlg.Edit(), QStringLiteral("cd"));
  EXPECT_TRUE(dlg.isVisible());
  QTest::keyClick(dlg.Edit(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(dlg.note, QStringLiteral("ab\ncd"));
}

TEST_F(NoteDlgTest, EscapeCancelsAndKeepsTheNote) {
  CNoteDlg dlg;
  dlg.note = QStringLiteral("kept");
  Open(dlg);
  QTest::keyClicks(dlg.Edit(), QStringLiteral("xyz"));
  QTest::keyClick(dlg.Edit(), Qt::Key_Escape);
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
  EXPECT_EQ(dlg.note, QStringLiteral("kept"));
}

TEST_F(NoteDlgTest, TheSquaresOfTheStripConfirmAndClose) {
  struct Case {
    const char* name;
    bool ok;
  };
  for (const Case& c : {Case{"OK square", true}, Case{"close square", false}}) {
    SCOPED_TRACE(c.name);
    CNoteDlg dlg;
    dlg.note = QStringLiteral("n");
    Open(dlg);
    QTest::keyClick(dlg.Edit(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(dlg.Edit(), QStringLiteral("+"));
    const QRect sq = c.ok ? dlg.OkSquare() : dlg.CloseSquare();
    ASSERT_FALSE(sq.isEmpty());
    // The OK square ends two pixels left of the close square, both inside
    // the strip.
    EXPECT_EQ(dlg.OkSquare().right() + 3, dlg.CloseSquare().left());
    EXPECT_TRUE(dlg.CaptionStrip().contains(sq));
    QTest::mouseClick(&dlg, Qt::LeftButton, {}, sq.center());
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), c.ok ? QDialog::Accepted : QDialog::Rejected);
    EXPECT_EQ(dlg.note, c.ok ? QStringLiteral("n+") : QStringLiteral("n"));
  }
}

TEST_F(NoteDlgTest, HitTestSizesAlongOneEdgeAndMovesByTheStrip) {
  CNoteDlg dlg;
  Open(dlg);
  const int c = dlg.CaptionHeight();
  struct Case {
    QPoint p;
    CNoteDlg::Hit hit;
  };
  const Case cases[] = {
      {{100, 100}, CNoteDlg::kClient}, {{40, c}, CNoteDlg::kCaption},
      {{0, 100}, CNoteDlg::kLeft},     {{199, 100}, CNoteDlg::kRight},
      {{100, 0}, CNoteDlg::kTop},      {{100, 199}, CNoteDlg::kBottom},
      // Corners size along one edge only.
      {{0, 0}, CNoteDlg::kLeft},       {{199, 199}, CNoteDlg::kRight},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.p.x() << "," << k.p.y());
    EXPECT_EQ(dlg.HitTest(k.p), k.hit);
  }
  const QRect start = dlg.geometry();
  // Dragging the strip moves the popup.
  QTest::mousePress(&dlg, Qt::LeftButton, {}, QPoint(40, c / 2 + 2));
  QTest::mouseMove(&dlg, QPoint(70, c / 2 + 12));
  QTest::mouseRelease(&dlg, Qt::LeftButton, {}, QPoint(70, c / 2 + 12));
  EXPECT_EQ(dlg.geometry(), start.translated(30, 10));
  // Dragging the right edge widens it; the bottom-right corner widens only.
  const QRect moved = dlg.geometry();
  QTest::mousePress(&dlg, Qt::LeftButton, {}, QPoint(199, 199));
  QTest::mouseMove(&dlg, QPoint(239, 229));
  QTest::mouseRelease(&dlg, Qt::LeftButton, {}, QPoint(239, 229));
  EXPECT_EQ(dlg.geometry(), QRect(moved.topLeft(), QSize(240, 200)));
  EXPECT_TRUE(dlg.isVisible());
  dlg.reject();
  EXPECT_EQ(CNoteDlg::popupSize, QSize(240, 200));
}

TEST_F(NoteDlgTest, ViewOnlyShowsNoSquaresAndClosesOnTheFirstRelease) {
  QImage editable, viewOnly;
  {
    CNoteDlg dlg;
    dlg.note = QStringLiteral("A note to read");
    Open(dlg);
    editable = GrabDevicePixels(&dlg);
    editable.save(QDir::temp().filePath("korvane_note_edit.png"));
    dlg.reject();
  }
  CNoteDlg dlg;
  dlg.note = QStringLiteral("A note to read");
  dlg.viewOnly = true;
  Open(dlg);
  viewOnly = GrabDevicePixels(&dlg);
  viewOnly.save(QDir::temp().filePath("korvane_note_view.png"));
  const int s = RequestedTestScale();
  const QPoint inClose = dlg.CloseSquare().center() * s;
  const QPoint inStrip = QPoint(dlg.CaptionStrip().left() + 1, dlg.CaptionStrip().bottom() - 1) * s;
  const QRgb yellow = qRgb(255, 255, 128);
  EXPECT_EQ(viewOnly.pixel(inStrip) | 0xFF000000u, yellow);
  EXPECT_EQ(viewOnly.pixel(inClose) | 0xFF000000u, yellow);
  EXPECT_NE(editable.pixel(inClose) | 0xFF000000u, yellow);
  EXPECT_TRUE(dlg.Edit()->isReadOnly());
  // A click into the text closes it, with the note unchanged.
  QTest::mouseClick(dlg.Edit()->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
  EXPECT_EQ(dlg.note, QStringLiteral("A note to read"));
}

}  // namespace
