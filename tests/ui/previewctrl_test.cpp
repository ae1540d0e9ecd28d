// The font preview and glyph sample controls driven with the mouse over
// DejaVu Sans and the URW Type 1 Nimbus Sans: layout of the text, sideways
// scrolling, double clicks that name a glyph to the main window, the drag
// target, and the sample's zoom rectangle; images of both are saved and
// looked at.
#include <gtest/gtest.h>

#include <QTest>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ui/previewctrl.h"
#include "app/test_app.h"
#include "ui/dragwnd.h"
#include "model/font.h"
#include "session/fontlist.h"
#include "model/glyph.h"
#include "model/guides.h"
#include "model/options.h"
#include "ui/desktop/messaging.h"
#include "render/grayraster.h"
#include "ui/paint/paint_resources.h"
#include "tests/model/font_fixture.h"
#include "tests/support/grab.h"
#include "tests/support/system_files.h"

namespace {

// The main window stand-in and the previews' parent: records what it is sent.
class Host : public QWidget, public MessageTarget {
 public:
  MsgResult OnMessage(uint32_t id, WParam wparam, LParam lparam) override {
    log.push_back({id, wparam, lparam});
    return 77;
  }
  struct Msg {
    uint32_t id;
    WParam w;
    LParam l;
  };
  std::vector<Msg> log;
};

int DarkPixels(const QImage& img, const QRect& area) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); y++)
    for (int x = area.left(); x <= area.right(); x++) n += qGray(img.pixel(x, y)) < 128;
  return n;
}

void Save(QWidget* w, const char* name) {
  GrabDevicePixels(w).save(QString(KORVANE_BUILD_DIR) + "/" + name);
}

class PreviewControls : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    EnsureTestApp();
    InitGrayRaster();
  }
  static void TearDownTestSuite() { DoneGrayRaster(); }
  void SetUp() override {
    tables_ = std::make_unique<fonttest::Tables>();
    std::strcpy(g_options->PreviewPointSize, "8-10, 12, 24");
    g_ownedPaintResources.reset(std::make_unique<PAINT_RESOURCES>());
    list_.interactive = 0;
    list_.OpenFont(sysfiles::kDejaVuSans, nullptr);
    list_.OpenFont(sysfiles::kNimbusSansPfb, nullptr);
    ASSERT_EQ(list_.Count(), 2);
    dejavu_ = list_.GetFont(0);
    nimbus_ = list_.GetFont(1);
    host_ = std::make_unique<Host>();
    host_->resize(700, 300);
    SetMainWindow(host_.get());
  }
  void TearDown() override {
    SetMainWindow(nullptr);
    host_.reset();
    g_ownedPaintResources.reset();
  }
  int32 Glyph(FONT* f, const char* name) {
    int32 g = -1;
    EXPECT_TRUE(f->FindGlyph(name, &g, false)) << name;
    return g;
  }
  CFontPreview* MakePreview(int w, int h) {
    auto* p = new CFontPreview(host_.get());
    p->setGeometry(10, 10, w, h);
    host_->show();
    p->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(host_.get()));
    return p;
  }
  std::unique_ptr<fonttest::Tables> tables_;
  FONTLIST list_;
  FONT* dejavu_ = nullptr;
  FONT* nimbus_ = nullptr;
  std::unique_ptr<Host> host_;
};

TEST_F(PreviewControls, FontPreviewLaysOutAndShowsText) {
  CFontPreview* p = MakePreview(400, 60);
  EXPECT_EQ(p->sizes, (std::vector<uint8>{8, 9, 10, 12, 24}));
  // Without a font: the frame and the caption only.
  p->caption = "Sample";
  p->SetText("Hamburgefonstiv");
  EXPECT_EQ(p->glyphCount, 0);
  p->UpdateWindow();
  QImage empty = GrabDevicePixels(p);
  Save(p, "fontpreview_empty.png");
  const int s = RequestedTestScale();
  EXPECT_EQ(DarkPixels(empty, QRect(4 * s, 30 * s, 390 * s, 25 * s)), 0);
  EXPECT_GT(DarkPixels(empty, QRect(300 * s, 3 * s, 97 * s, 15 * s)), 5);  // the caption text

  p->SetFont(dejavu_);
  EXPECT_EQ(p->glyphCount, 15);
  EXPECT_EQ(p->run[0].glyph, Glyph(dejavu_, "H"));
  EXPECT_EQ(p->run[14].glyph, Glyph(dejavu_, "v"));
  p->UpdateWindow();
  Save(p, "fontpreview_dejavu.png");
  EXPECT_GT(DarkPixels(GrabDevicePixels(p), QRect(4 * s, 22 * s, 390 * s, 34 * s)), 200);
  // The first glyph starts two pixels into the drawing area and the run
  // follows the advances.
  EXPECT_EQ(p->positions[0].left, 2 + 2 + 2);
  EXPECT_EQ(p->positions[1].left, p->positions[0].right);

  // At most 255 glyphs of a long text.
  std::string longText(300, 'A');
  p->SetText(longText.c_str());
  EXPECT_EQ(p->glyphCount, 255);
  // The at sign: its own glyph, or the glyph it stands for.
  p->SetText("a@b");
  EXPECT_EQ(p->run[1].glyph, Glyph(dejavu_, "at"));
  p->atGlyph = 5;
  p->SetText("a@b");
  EXPECT_EQ(p->run[1].glyph, 5);
  delete p;
}

TEST_F(PreviewControls, FontPreviewScrollsByDragging) {
  CFontPreview* p = MakePreview(300, 50);
  p->SetFont(nimbus_);
  p->SetText("Hi");
  p->UpdateWindow();
  EXPECT_LT(p->overflow, 0);
  // A text that fits does not move.
  QTest::mousePress(p, Qt::LeftButton, {}, QPoint(100, 25));
  QTest::mouseMove(p, QPoint(60, 25));
  QTest::mouseRelease(p, Qt::LeftButton, {}, QPoint(60, 25));
  EXPECT_EQ(p->scrollOffset, 0);

  p->SetText("Sphinx of black quartz, judge my vow; pack my box with five dozen liquor jugs");
  p->UpdateWindow();
  ASSERT_GT(p->overflow, 100);
  QTest::mousePress(p, Qt::LeftButton, {}, QPoint(200, 25));
  QTest::mouseMove(p, QPoint(198, 25));  // within the dead zone
  EXPECT_EQ(p->scrollOffset, 0);
  EXPECT_EQ(p->pressX, 200);
  QTest::mouseMove(p, QPoint(150, 25));
  EXPECT_EQ(p->pressX, -1);
  EXPECT_EQ(p->scrollOffset, -50);  // the dead zone kept the last point at 200
  QTest::mouseMove(p, QPoint(290, 25));  // to the right: never past the start
  EXPECT_EQ(p->scrollOffset, 0);
  QTest::mouseMove(p, QPoint(-2000, 25));
  EXPECT_EQ(p->scrollOffset, -p->overflow);
  QTest::mouseRelease(p, Qt::LeftButton, {}, QPoint(-2000, 25));
  EXPECT_EQ(p->tracking, 0);
  p->UpdateWindow();
  Save(p, "fontpreview_scrolled.png");
  // What the scroll showed equals a fresh paint at that offset.
  const QImage scrolled = GrabDevicePixels(p);
  p->Invalidate();
  p->UpdateWindow();
  Save(p, "fontpreview_scrolled_fresh.png");
  {
    const QImage fresh = GrabDevicePixels(p);
    QRect diff;
    for (int y = 0; y < fresh.height(); y++)
      for (int x = 0; x < fresh.width(); x++)
        if (fresh.pixel(x, y) != scrolled.pixel(x, y)) diff |= QRect(x, y, 1, 1);
    EXPECT_TRUE(diff.isNull()) << diff.x() << "," << diff.y() << " " << diff.width() << "x"
                               << diff.height();
  }
  // The right button goes back to the start.
  QTest::mousePress(p, Qt::RightButton, {}, QPoint(50, 25));
  EXPECT_EQ(p->scrollOffset, 0);

  // Right to left: anchored at the right edge, scrolled to the right only.
  p->flags = kLineRightToLeft;
  p->Invalidate();
  p->UpdateWindow();
  EXPECT_EQ(p->positions[0].right, 300 - 2 - 2 - 2);
  EXPECT_LT(p->positions[1].left, p->positions[0].left);
  QTest::mousePress(p, Qt::LeftButton, {}, QPoint(100, 25));
  QTest::mouseMove(p, QPoint(60, 25));
  EXPECT_EQ(p->scrollOffset, 0);
  QTest::mouseMove(p, QPoint(160, 25));
  EXPECT_EQ(p->scrollOffset, 100);
  QTest::mouseRelease(p, Qt::LeftButton, {}, QPoint(160, 25));
  p->UpdateWindow();
  Save(p, "fontpreview_rtl.png");
  delete p;
}

TEST_F(PreviewControls, FontPreviewDoubleClickNamesTheGlyph) {
  CFontPreview* p = MakePreview(400, 60);
  p->SetFont(dejavu_);
  p->SetText("AB");
  p->doubleClick = 1;
  p->run[0].xAdvance = 600;  // the owner opens a gap after A
  p->UpdateWindow();
  const GLYPHPOSITION a = p->positions[0], b = p->positions[1];
  ASSERT_LT(a.right + 5, b.left);
  host_->log.clear();
  QTest::mouseDClick(p, Qt::LeftButton, {}, QPoint((a.right + b.left) / 2, 30));  // the gap
  QTest::mouseDClick(p, Qt::LeftButton, {}, QPoint(b.right + 20, 30));           // past the text
  EXPECT_TRUE(host_->log.empty());
  QTest::mouseDClick(p, Qt::LeftButton, {}, QPoint((b.left + b.right) / 2, 30));
  ASSERT_EQ(host_->log.size(), 1u);
  EXPECT_EQ(host_->log[0].id, UM_SETGLYPH);
  EXPECT_EQ(int32(host_->log[0].w), Glyph(dejavu_, "B"));
  // Without the switch nothing is sent.
  p->doubleClick = 0;
  QTest::mouseDClick(p, Qt::LeftButton, {}, QPoint((b.left + b.right) / 2, 30));
  EXPECT_EQ(host_->log.size(), 1u);
  delete p;
}

TEST_F(PreviewControls, FontPreviewTakesCellDropsForItsParent) {
  CFontPreview* p = MakePreview(300, 50);
  EXPECT_EQ(win::SendMessage(p, UM_DRAGQUERY, DRAGKIND_CELLS, 0), DRAG_ACCEPT);
  EXPECT_EQ(win::SendMessage(p, UM_DRAGQUERY, DRAGKIND_COLLECTION, 0), DRAG_ACCEPT);
  EXPECT_EQ(win::SendMessage(p, UM_DRAGQUERY, DRAGKIND_STATIC, 0), 0);
  QWidget source;
  win::SendMessage(p, UM_DRAGEND, 0, PtrParam(&source));
  EXPECT_EQ(p->dragSource.data(), &source);
  host_->log.clear();
  EXPECT_EQ(win::SendMessage(p, UM_DROP, DRAGKIND_CELLS, 42), 77);
  ASSERT_EQ(host_->log.size(), 1u);
  EXPECT_EQ(host_->log[0].id, UM_DROP);
  EXPECT_EQ(host_->log[0].w, WParam(DRAGKIND_CELLS));
  EXPECT_EQ(host_->log[0].l, 42);
  delete p;
}

TEST_F(PreviewControls, FontPreviewWaterfallAndMarks) {
  CFontPreview* p = MakePreview(500, 60);
  p->SetFont(dejavu_);
  p->waterfallMode = 1;
  p->atGlyph = Glyph(dejavu_, "g");
  p->UpdateWindow();
  Save(p, "fontpreview_waterfall.png");
  const int s = RequestedTestScale();
  EXPECT_GT(DarkPixels(GrabDevicePixels(p), QRect(3 * s, 3 * s, 490 * s, 54 * s)), 100);
  // Origin crosses and arcs paint in a second pass over the glyphs.
  p->waterfallMode = 0;
  p->SetText("fiAV");
  p->flags = kLineOrigins | kLineArcs;
  p->UpdateWindow();
  Save(p, "fontpreview_marks.png");
  const QImage img = GrabDevicePixels(p);
  int red = 0, green = 0;
  for (int y = 0; y < img.height(); y++)
    for (int x = 0; x < img.width(); x++) {
      const QRgb c = img.pixel(x, y);
      red += qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80;
      green += qGreen(c) > 100 && qRed(c) < 80 && qBlue(c) < 80;
    }
  EXPECT_GT(red, 8);
  EXPECT_GT(green, 8);
  delete p;
}

TEST_F(PreviewControls, FontPreviewColumnAndAnchorModes) {
  // A window narrower than a third of its height shows a column and does
  // not scroll.
  CFontPreview* p = MakePreview(40, 300);
  p->SetFont(dejavu_);
  p->SetText("HIH");
  p->flags = kLineVertical;
  p->UpdateWindow();
  Save(p, "fontpreview_column.png");
  QTest::mousePress(p, Qt::LeftButton, {}, QPoint(20, 100));
  EXPECT_EQ(p->tracking, 0);
  QTest::mouseRelease(p, Qt::LeftButton, {}, QPoint(20, 100));
  const QImage column = GrabDevicePixels(p);
  const int s = RequestedTestScale();
  std::vector<int> tops;
  bool inInk = false;
  for (int y = 0; y < column.height(); y++) {
    bool ink = false;
    for (int x = 4 * s; x < 36 * s; x++) ink |= qGray(column.pixel(x, y)) < 100;
    if (ink && !inInk) tops.push_back(y);
    inInk = ink;
  }
  EXPECT_EQ(tops.size(), 3u);
  delete p;

  // Anchor mode: a mark chosen with its "_top" sits on every base of the text.
  FONT& f = *dejavu_;
  int32 a = -1, acute = -1;
  ASSERT_TRUE(f.FindGlyph("a", &a, false));
  ASSERT_TRUE(f.FindGlyph("acute", &acute, false));
  auto anchor = [](GLYPH* g, const char* name, int x, int y, int type) {
    g->anchors.reset();
    g->anchors = std::make_unique<ANCHORDATA>();
    g->anchors->type = uint16(type);
    OTANCHOR an;
    ANCHORDATA::InitAnchor(&an);
    an.x.value = int16(x);
    an.y.value = int16(y);
    std::strncpy(an.name, name, 63);
    g->anchors->anchors.push_back(an);
  };
  anchor(f.GetGlyph(a), "top", 600, 1200, 1);
  anchor(f.GetGlyph(acute), "_top", 600, 1100, 3);
  p = MakePreview(300, 80);
  p->SetFont(dejavu_);
  p->SetText("aaa");
  p->anchorMode = 1;
  p->atGlyph = acute;
  p->anchorParam = 0;
  p->UpdateWindow();
  Save(p, "fontpreview_anchors.png");
  const QImage img = GrabDevicePixels(p);
  int blue = 0;
  for (int y = 0; y < img.height(); y++)
    for (int x = 0; x < img.width(); x++) {
      const QRgb c = img.pixel(x, y);
      blue += qBlue(c) > 100 && qRed(c) < 60 && qGreen(c) < 60;
    }
  EXPECT_GT(blue, 30);  // three accents in dark blue
  EXPECT_EQ(p->positions[1].left, p->positions[0].right);
  delete p;
}

TEST_F(PreviewControls, SampleZoomsIntoADraggedRectangle) {
  auto* w = new CSampleWnd(host_.get());
  w->setGeometry(10, 10, 200, 200);
  host_->show();
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(host_.get()));
  w->SetFont(nimbus_);
  EXPECT_EQ(w->FitGlyph(), 0);  // no glyph yet
  w->SetGlyph(nimbus_->GetGlyph(Glyph(nimbus_, "B")));
  ASSERT_EQ(w->FitGlyph(), 1);
  w->UpdateWindow();
  Save(w, "sample_whole.png");
  const SCREENMAP whole = w->map;
  const int s = RequestedTestScale();
  EXPECT_GT(DarkPixels(GrabDevicePixels(w), QRect(10 * s, 10 * s, 180 * s, 180 * s)), 2000 * s * s);

  // A rectangle 2 pixels wide changes nothing.
  QTest::mousePress(w, Qt::LeftButton, {}, QPoint(80, 50));
  QTest::mouseMove(w, QPoint(82, 100));
  QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(82, 100));
  EXPECT_EQ(w->zooming, 0);
  EXPECT_EQ(w->map.scaleX, whole.scaleX);
  EXPECT_EQ(w->map.originX, whole.originX);

  // A real one fills the window with what it framed.
  QTest::mousePress(w, Qt::LeftButton, {}, QPoint(50, 40));
  QTest::mouseMove(w, QPoint(70, 60));
  QTest::mouseMove(w, QPoint(100, 90));
  EXPECT_EQ(w->zoomRect, (GRECT{50, 40, 100, 90}));
  QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(100, 90));
  EXPECT_NEAR(w->map.scaleX / whole.scaleX, 200.0 / 50, 0.2);
  EXPECT_LT(w->map.scaleY, 0);
  // The framed centre is now the window's centre.
  const IPOINT centre = whole.ToGlyph(75, 65);
  EXPECT_NEAR(w->map.ToScreenX(centre.x), 100, 3);
  EXPECT_NEAR(w->map.ToScreenY(centre.y), 100, 3);
  w->UpdateWindow();
  Save(w, "sample_zoomed.png");
  // The right button shows the whole glyph again.
  QTest::mousePress(w, Qt::RightButton, {}, QPoint(20, 20));
  EXPECT_EQ(w->map.scaleX, whole.scaleX);
  EXPECT_EQ(w->map.originX, whole.originX);
  EXPECT_EQ(w->map.originY, whole.originY);

  // Outlines of the masters instead of the fill.
  w->filled = 0;
  w->Invalidate();
  w->UpdateWindow();
  Save(w, "sample_outline.png");

  // Another master count resets the weights to master 0.
  w->weights.Init(2);
  w->weights.SetEven();
  w->SetFont(dejavu_);
  EXPECT_EQ(w->Glyph(), nullptr);
  EXPECT_EQ(w->weights.count, 1);
  EXPECT_EQ(w->weights.x[0], 1.0);
  w->weights.Init(2);
  w->weights.SetEven();
  w->SetFont(nullptr);
  EXPECT_EQ(w->weights.count, 1);
  EXPECT_EQ(w->weights.x[0], 1.0);
  // Without a glyph the window is button face inside its frame.
  w->Invalidate();
  w->UpdateWindow();
  EXPECT_EQ(DarkPixels(GrabDevicePixels(w), QRect(5 * s, 5 * s, 190 * s, 190 * s)), 0);
  delete w;
}

}  // namespace
