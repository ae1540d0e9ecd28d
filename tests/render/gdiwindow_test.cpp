// Buffered windows on scaled screens: whole-number scales, buffers shown as
// sharp squares, and the device-pixel buffer of zoomable views with its
// coordinate conversions and text drawn at the device scale. The suite runs
// at scale 1 and again at scale 2.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>

#include <vector>

#include "app/test_app.h"
#include "ui/desktop/highdpi.h"
#include "ui/paint/gdiwindow.h"
#include "support/grab.h"

namespace {

// Paints a checker of one-pixel squares and a text line; records the paint
// rectangles and the mouse presses in buffer pixels.
class Checker : public GdiWindow {
 public:
  std::vector<GRECT> paints;
  std::vector<QPoint> presses;
  QString text = QStringLiteral("Hg");

 protected:
  void OnPaint(PAINTSTRUCT& ps) override {
    paints.push_back(ps.rcPaint);
    const GRECT& r = ps.rcPaint;
    for (int y = r.top; y < r.bottom; y++)
      for (int x = r.left; x < r.right; x++)
        ps.hdc->SetPixel(x, y, (x + y) % 2 ? win::RGB(0, 0, 0) : win::RGB(255, 255, 255));
  }
  void mousePressEvent(QMouseEvent* event) override { presses.push_back(BufferPos(event->position())); }
};

void ShowExposed(QWidget* w) {
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
}

class HighDpiTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureTestApp(); }
};

TEST_F(HighDpiTest, TheRunIsAtTheRequestedWholeScale) {
  Checker w;
  w.resize(50, 30);
  w.show();
  EXPECT_EQ(DeviceScale(&w), RequestedTestScale());
  EXPECT_EQ(QGuiApplication::highDpiScaleFactorRoundingPolicy(),
            Qt::HighDpiScaleFactorRoundingPolicy::Round);
}

TEST_F(HighDpiTest, BuffersShowAsSharpSquares) {
  Checker w;
  w.resize(50, 30);
  ShowExposed(&w);
  w.repaint();
  const int s = DeviceScale(&w);
  EXPECT_EQ(w.BufferScale(), 1);
  EXPECT_EQ(w.BackBuffer().size(), QSize(50, 30));
  // A one-pixel checker enlarged without smoothing: no grey anywhere.
  ASSERT_FALSE(w.paints.empty());
  const QImage shown = GrabDevicePixels(&w);
  ASSERT_EQ(shown.size(), QSize(50, 30) * s);
  EXPECT_EQ(shown, AtDeviceScale(w.BackBuffer(), s));
}

TEST_F(HighDpiTest, DevicePixelBuffersDrawAndConvertInDevicePixels) {
  Checker w;
  w.resize(50, 30);
  w.SetDevicePixelBuffer(true);
  ShowExposed(&w);
  w.repaint();
  const int s = DeviceScale(&w);
  EXPECT_EQ(w.BufferScale(), s);
  EXPECT_EQ(w.ClientSize(), QSize(50, 30) * s);
  ASSERT_EQ(w.BackBuffer().size(), QSize(50, 30) * s);
  ASSERT_FALSE(w.paints.empty());
  EXPECT_EQ(w.paints.back().right, 50 * s);
  EXPECT_EQ(w.paints.back().bottom, 30 * s);
  // The screen shows the buffer pixel for pixel.
  EXPECT_EQ(GrabDevicePixels(&w), w.BackBuffer());

  // The mouse arrives in buffer pixels.
  QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(10, 7));
  ASSERT_EQ(w.presses.size(), 1u);
  EXPECT_EQ(w.presses[0], QPoint(10, 7) * s);

  // An invalid rectangle in buffer pixels repaints just that, even an odd
  // one that covers half an interface pixel.
  w.paints.clear();
  GRECT r{3, 5, 9, 12};
  w.InvalidateRect(&r);
  w.repaint();
  ASSERT_EQ(w.paints.size(), 1u);
  EXPECT_EQ(w.paints[0].left, 3);
  EXPECT_EQ(w.paints[0].top, 5);
  EXPECT_EQ(w.paints[0].right, 9);
  EXPECT_EQ(w.paints[0].bottom, 12);
  if (s == 2) EXPECT_EQ(w.WidgetRect(QRect(3, 5, 6, 7)), QRect(1, 2, 4, 4));

  // Feedback drawn outside the paint lands on device pixels too.
  GdiDC* dc = w.GetDC();
  dc->SetPixel(1, 0, win::RGB(255, 0, 0));
  w.ReleaseDC(dc);
  QCoreApplication::processEvents();
  EXPECT_EQ(GrabDevicePixels(&w).pixel(1, 0) | 0xFF000000u, 0xFFFF0000u);
}

// The rows and columns of a picture that hold ink (black).
QRect InkBox(const QImage& image) {
  QRect box;
  for (int y = 0; y < image.height(); y++)
    for (int x = 0; x < image.width(); x++)
      if ((image.pixel(x, y) & 0xFFFFFF) == 0) box |= QRect(x, y, 1, 1);
  return box;
}

TEST_F(HighDpiTest, TextInADevicePixelBufferIsDrawnAtTheDeviceScale) {
  HFONT font = CreateFontA(-20, 400, false, "Arial");
  auto draw = [font](int scale) {
    QImage surface(QSize(120, 60) * scale, QImage::Format_RGB32);
    surface.fill(0xFFFFFFFFu);
    GdiDC dc(&surface);
    dc.SetTextScale(scale);
    dc.SelectObject(font);
    dc.SetBkMode(win::TRANSPARENT);
    GRECT r{0, 0, 120 * scale, 60 * scale};
    dc.DrawText(QStringLiteral("Hg"), &r, DT_SINGLELINE | DT_NOPREFIX);
    return surface;
  };
  const QImage plain = draw(1), doubled = draw(2);
  doubled.save(QStringLiteral(KORVANE_BUILD_DIR "/text_at_scale2.png"));
  const QRect a = InkBox(plain), b = InkBox(doubled);
  ASSERT_FALSE(a.isEmpty());
  // Twice as large, within the rounding of the font's outlines...
  EXPECT_NEAR(b.height(), 2 * a.height(), 2);
  EXPECT_NEAR(b.width(), 2 * a.width(), 3);
  // ...and drawn at that size, not enlarged: some pair of device columns
  // differs, which an enlarged picture never has.
  bool pairsDiffer = false;
  for (int y = 0; y < doubled.height() && !pairsDiffer; y++)
    for (int x = 0; x + 1 < doubled.width() && !pairsDiffer; x += 2)
      pairsDiffer = doubled.pixel(x, y) != doubled.pixel(x + 1, y);
  EXPECT_TRUE(pairsDiffer);
  // Memory contexts made for it draw their text the same way.
  GdiDC reference(nullptr);
  reference.SetTextScale(2);
  EXPECT_EQ(GdiDC::CreateCompatibleDC(&reference)->TextScale(), 2);
  win::DeleteObject(font);
}

}  // namespace
