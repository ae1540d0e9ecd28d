// "Parallel Contour" and "Expand Stroke": first opening, Uniform, offsets
// taken as typed, a refused width; the pen preset from and stored back to
// the painting brush options.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <cmath>

#include "app/test_app.h"
#include "dialogs/strokedlgs.h"
#include "model/options.h"

// Both tests drive a dialog through typed text, clicks and keys, then check where the accepted
// values end up. The parallel dialog keeps them in statics that the next opening reads back, and
// Escape leaves them alone. The stroke dialog works with the options record instead: LoadOptions
// before opening, StoreOptions after OK. Each test puts back the shared state it changed.
TEST(ParallelDlg, FirstOpeningUniformAndOffsetsAsTyped) {
  EnsureTestApp();
  {
    CParallelDlg dlg;
    dlg.open();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Parallel Contour"));
    EXPECT_TRUE(dlg.Item<QRadioButton>(CParallelDlg::kLeft)->isChecked());
    EXPECT_EQ(dlg.GetDlgItemText(CParallelDlg::kHorizontal), QStringLiteral("20"));
    EXPECT_EQ(dlg.GetDlgItemText(CParallelDlg::kVertical), QStringLiteral("20"));
    auto* uniform = dlg.Item<QCheckBox>(CParallelDlg::kUniform);
    EXPECT_TRUE(uniform->isChecked());
    // Uniform is on at first, so the vertical field is disabled; the two clicks below switch it on
    // and off again.
    EXPECT_FALSE(dlg.GetDlgItem(CParallelDlg::kVertical)->isEnabled());
    QTest::mouseClick(uniform, Qt::LeftButton);
    EXPECT_TRUE(dlg.GetDlgItem(CParallelDlg::kVertical)->isEnabled());
    QTest::mouseClick(uniform, Qt::LeftButton);
    EXPECT_FALSE(dlg.GetDlgItem(CParallelDlg::kVertical)->isEnabled());
    // Outside the spin range, taken as typed.
    dlg.SetDlgItemText(CParallelDlg::kHorizontal, QStringLiteral("5000"));
    QTest::mouseClick(dlg.Item<QRadioButton>(CParallelDlg::kBoth), Qt::LeftButton);
    QTest::mouseClick(dlg.Item<QCheckBox>(CParallelDlg::kRemoveOriginal), Qt::LeftButton);
    QTest::keyClick(&dlg, Qt::Key_Return);
    EXPECT_EQ(dlg.result(), win32::IDOK);
  }
  EXPECT_EQ(CParallelDlg::horizontal, 5000);
  // With Uniform checked the vertical offset follows the horizontal one, so it is 5000 too.
  EXPECT_EQ(CParallelDlg::VerticalOffset(), 5000);
  EXPECT_EQ(CParallelDlg::side, 2);
  EXPECT_EQ(CParallelDlg::removeOriginal, 1);
  {
    // Kept for the next opening; Cancel keeps them.
    CParallelDlg dlg;
    dlg.open();
    EXPECT_TRUE(dlg.Item<QRadioButton>(CParallelDlg::kBoth)->isChecked());
    EXPECT_EQ(dlg.GetDlgItemText(CParallelDlg::kHorizontal), QStringLiteral("5000"));
    // Typed only to be thrown away: after Escape the static must still be 5000.
    dlg.SetDlgItemText(CParallelDlg::kHorizontal, QStringLiteral("7"));
    QTest::keyClick(&dlg, Qt::Key_Escape);
  }
  EXPECT_EQ(CParallelDlg::horizontal, 5000);
  // The statics outlive the dialogs, so the first-opening values are restored for whatever runs
  // next.
  CParallelDlg::horizontal = CParallelDlg::vertical = 20;
  CParallelDlg::side = CParallelDlg::removeOriginal = 0;
}

TEST(StrokeOptions, PresetStoredBackAndNegativeWidthRefused) {
  EnsureTestApp();
  OPTIONS* saved = g_options;
  OPTIONS opts{};
  opts.PaintBrushWidth = 40;
  opts.PaintBrushRoundness = 500;
  opts.PaintBrushVectorX = 1.0;
  opts.PaintBrushVectorY = 0.0;
  opts.PaintBrushCap = 3;
  opts.PaintBrushJoin = 2;
  opts.PaintBrushBody = 4;
  // The global points at a local record until the last line. The checks in between are EXPECTs,
  // which do not leave the function on failure, so the saved pointer is put back.
  g_options = &opts;
  {
    CStrokeOptions dlg;
    dlg.LoadOptions();
    dlg.open();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Expand Stroke"));
    EXPECT_EQ(dlg.GetDlgItemText(CStrokeOptions::kWidth), QStringLiteral("40"));
    // Roundness is stored in tenths: 500 shows as 50.
    EXPECT_EQ(dlg.GetDlgItemText(CStrokeOptions::kRoundness), QStringLiteral("50"));
    // The angle is measured from the Y axis: the vector (1, 0) shows as 90, and an angle of 0 is
    // stored further down as (0, 1).
    EXPECT_EQ(dlg.GetDlgItemText(CStrokeOptions::kAngle), QStringLiteral("90"));
    // The stored cap counts from zero, so 3 checks the fourth button.
    EXPECT_TRUE(dlg.Item<QRadioButton>(CStrokeOptions::kCap4)->isChecked());
    EXPECT_TRUE(dlg.Item<QRadioButton>(CStrokeOptions::kJoin2)->isChecked());
    EXPECT_FALSE(dlg.GetDlgItem(CStrokeOptions::kJoin3)->isVisible());
    // A negative width is refused and the dialog stays open.
    dlg.SetDlgItemText(CStrokeOptions::kWidth, QStringLiteral("-5"));
    QString prompt;
    // The message box is modal and blocks inside the key click below. The timer is therefore
    // queued first; it fires in the box's own event loop, copies the text and closes it.
    QTimer::singleShot(0, [&prompt] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        prompt = box->text();
        box->accept();
      }
    });
    QTest::keyClick(&dlg, Qt::Key_Return);
    EXPECT_EQ(prompt, QStringLiteral("Please enter a positive integer."));
    EXPECT_TRUE(dlg.isVisible());
    dlg.SetDlgItemText(CStrokeOptions::kWidth, QStringLiteral("60"));
    dlg.SetDlgItemText(CStrokeOptions::kAngle, QStringLiteral("0"));
    QTest::keyClick(&dlg, Qt::Key_Return);
    EXPECT_EQ(dlg.result(), win32::IDOK);
    // Storing is a separate call after OK and reads what the accepted dialog holds.
    dlg.StoreOptions();
  }
  EXPECT_EQ(opts.PaintBrushWidth, 60);
  // The roundness makes the trip from 500 to 50 and back without loss.
  EXPECT_EQ(opts.PaintBrushRoundness, 500);
  // The vector is computed from the angle, so it is compared with a small tolerance.
  EXPECT_NEAR(opts.PaintBrushVectorX, 0.0, 1e-12);
  EXPECT_NEAR(opts.PaintBrushVectorY, 1.0, 1e-12);
  EXPECT_EQ(opts.PaintBrushJoin, 2);
  EXPECT_EQ(opts.PaintBrushBody, 4);
  g_options = saved;
}
