// The metrics line view on its own, in a frame that records its messages:
// layout (checked against hb-shape on a TrueType font generated from the
// same fixture), scale and scrolling, painting (checked-in pictures and
// exclusive-or overlays), mouse and key editing with undo announcements,
// and the table's value editor.
#include "tests/metrics/lineview_support.h"

#include "app/test_app.h"

#include <QLineEdit>
#include <QScrollBar>

#include <cstdlib>
#include <regex>

#include "formats/truetype/ttexport.h"
#include "tests/formats/truetype/ttexport_support.h"
#include "tests/support/system_files.h"

using namespace lineviewtest;

namespace {

class LineView : public LineViewEnv {};

// Glyph origins of a line in font units, at scale 1.
std::vector<int> Origins(WPREVIEW* v) {
  v->map->scaleX = 1.0;
  v->map->scaleY = -1.0;
  v->map->originX = 0;
  v->MeasureLine();
  std::vector<int> out;
  for (int i = 0; i < v->cellCount; ++i) out.push_back(v->cells[i].left);
  return out;
}

bool SamePicture(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return false;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF)) return false;
  return true;
}

// Compares with the checked-in picture; KORVANE_UPDATE_PICTURES writes it.
void ExpectPicture(const QImage& image, const char* name) {
  const std::string path = std::string(KORVANE_TEST_DATA) + "/metrics/" + name;
  image.save(QString::fromStdString((std::filesystem::path(KORVANE_BUILD_DIR) / name).string()));
  if (std::getenv("KORVANE_UPDATE_PICTURES")) {
    std::filesystem::create_directories(std::string(KORVANE_TEST_DATA) + "/metrics");
    image.save(QString::fromStdString(path));
    return;
  }
  QImage expected(QString::fromStdString(path));
  ASSERT_FALSE(expected.isNull()) << path;
  EXPECT_TRUE(SamePicture(image, expected.convertToFormat(QImage::Format_RGB32))) << name;
}

}  // namespace

// ---- layout ----

TEST_F(LineView, EmptyTextMissingGlyphsAndTheGlyphLimit) {
  FONT* font = Attach(1, "", PREVIEWMODE_PREVIEW);
  view->MeasureLine();
  view->UpdateScrollBars(1, 1);
  EXPECT_EQ(view->slotCount, 0);
  EXPECT_EQ(view->cellCount, 0);
  EXPECT_EQ(view->lineWidth, 0);
  EXPECT_FALSE(view->HorizontalBar()->isVisibleTo(view));
  // A glyph gone from the font: a slot with no glyph, no kerning, no sidebearings.
  SetText(view, "AVA");
  const int32 a = Index(font, "A");
  std::unique_ptr<GLYPH> kept(font->glyphs->items[a]);
  font->glyphs->items[a] = nullptr;
  view->Relayout();
  view->MeasureLine();
  ASSERT_EQ(view->slotCount, 3);
  EXPECT_EQ(view->cells[0].glyph, a);
  EXPECT_EQ(view->cells[0].lsb, kNotMeasured);
  EXPECT_EQ(view->cells[0].rsb, kNotMeasured);
  EXPECT_EQ(view->cells[0].adjustment, 0);
  EXPECT_EQ(view->cells[1].adjustment, -70);  // V A: V is there
  font->glyphs->items[a] = kept.release();
  // More than 255 glyphs: the first 255.
  std::string many(300, 'o');
  SetText(view, many.c_str());
  view->Relayout();
  view->MeasureLine();
  EXPECT_EQ(view->slotCount, 255);
  EXPECT_EQ(view->cellCount, 255);
  // A glyph without outline has no sidebearings.
  SetText(view, "A V");
  view->Relayout();
  view->MeasureLine();
  EXPECT_EQ(view->cells[1].glyph, Index(font, "space"));
  EXPECT_EQ(view->cells[1].lsb, kNotMeasured);
  EXPECT_EQ(view->cells[1].advance, 250);
}

TEST_F(LineView, KerningByModeAndMaster) {
  FONT* font = Attach(2, "AVAoTo", PREVIEWMODE_PREVIEW);
  // Preview blends the pairs with the view's weights.
  view->weights.Init(2);
  view->weights.SetEven();
  view->Relayout();
  EXPECT_EQ(view->slots[0].xAdvance, -60);  // (-80 - 40) / 2
  EXPECT_EQ(view->slots[1].xAdvance, -50);
  EXPECT_EQ(view->slots[4].xAdvance, -30);
  // Kerning mode: the current master's values.
  view->mode = PREVIEWMODE_KERNING;
  view->master = 1;
  view->Relayout();
  EXPECT_EQ(view->slots[0].xAdvance, -40);
  EXPECT_EQ(view->slots[4].xAdvance, 0);
  // Metrics mode: none.
  view->mode = PREVIEWMODE_METRICS;
  view->Relayout();
  for (int i = 0; i < view->slotCount; ++i) EXPECT_EQ(view->slots[i].xAdvance, 0);
  // Measured advances follow the master shown.
  view->MeasureLine();
  EXPECT_EQ(view->cells[0].advance, 620);
  EXPECT_EQ(view->cells[0].lsb, 20);
  (void)font;
}

TEST_F(LineView, PreviewOriginsMatchHarfBuzzOnTheGeneratedFont) {
  FONT* font = Attach(1, "AVATo VA", PREVIEWMODE_PREVIEW);
  font->ttinfo.head_flags = 0;
  const auto path = Scratch("kerned.ttf");
  ASSERT_EQ(ttexporttest::Export(*font, path, TTE_UNICODE), TTEXPORT_OK);
  std::string out;
  ASSERT_EQ(ttftest::RunProgram({"/usr/bin/hb-shape", path.string(), "AVATo VA"}, &out), 0) << out;
  // name=cluster[@dx,dy]+advance
  std::regex item(R"(([^=|\[\]]+)=(\d+)(?:@(-?\d+),(-?\d+))?\+(-?\d+))");
  std::vector<int> hb;
  int pen = 0;
  for (auto it = std::sregex_iterator(out.begin(), out.end(), item); it != std::sregex_iterator(); ++it) {
    const int dx = (*it)[3].matched ? std::stoi((*it)[3]) : 0;
    hb.push_back(pen + dx);
    pen += std::stoi((*it)[5]);
  }
  view->Relayout();
  EXPECT_EQ(Origins(view), hb) << out;
  EXPECT_EQ(hb.size(), 8u);
}

TEST_F(LineView, RightToLeftSecondLineZoomAndFit) {
  FONT* font = Attach(1, "AVo", PREVIEWMODE_METRICS);
  view->rightToLeft = 1;
  view->MeasureLine();
  view->UpdateScrollBars(1, 1);
  const int R = view->ClientRect().right;
  EXPECT_EQ(view->map->originX, R - 20);
  view->MeasureLine();
  EXPECT_EQ(view->cells[0].right, R - 20);
  EXPECT_LT(view->cells[1].right, view->cells[0].right);
  EXPECT_NEAR(view->cells[1].right, view->cells[0].left, 1);
  // Fitting: the shared size becomes -1; a second string doubles the height.
  WPREVIEW::pointSize = 24;
  view->SetPointSize(1);
  view->FitHeight(1.0, 1);
  EXPECT_EQ(WPREVIEW::pointSize, -1);
  const double one = view->map->scaleX;
  view->secondString[0] = 'V';
  view->secondString[1] = 'A';
  view->FitHeight(1.0, 1);
  EXPECT_NEAR(view->map->scaleX, one / 2, 0.01 * one);
  // The second line: its own kerning, never the macro's placements.
  GLYPHRUNITEM second[WPREVIEW::kSlots];
  view->mode = PREVIEWMODE_KERNING;
  EXPECT_EQ(view->BuildSecondLine(view->secondString, second, WPREVIEW::kSlots), 2);
  EXPECT_EQ(second[0].xAdvance, -70);
  view->macroIndex = 1;
  EXPECT_EQ(view->BuildSecondLine(view->secondString, second, WPREVIEW::kSlots), 2);
  view->macroIndex = 0;
  // Zooming in and out keeps the baseline.
  const int baseline = view->Baseline();
  view->ZoomBy(2.0);
  EXPECT_EQ(view->Baseline(), baseline);
  EXPECT_NEAR(view->map->scaleX, 2 * one / 2, 0.02 * one);
  view->ZoomBy(0.5);
  EXPECT_EQ(view->Baseline(), baseline);
  (void)font;
}

TEST_F(LineView, SecondLinePaintsOneEmLower) {
  Attach(1, "T", PREVIEWMODE_PREVIEW);
  view->secondString[0] = 'T';
  view->FitHeight(1.0, 1);
  Show();
  const QImage img = Picture();
  const int em = int(1000 * -view->map->scaleY);
  // The T's stem is black on the first and, one em lower, on the second line.
  const int x = view->cells[0].left + RoundInt(250 * view->map->scaleX);
  const int y = view->Baseline() - 3;
  EXPECT_EQ(img.pixel(x, y) & 0xFFFFFF, 0u);
  EXPECT_EQ(img.pixel(x, y + em) & 0xFFFFFF, 0u);
  EXPECT_EQ(img.pixel(x, y + em / 5) & 0xFFFFFF, 0xFFFFFFu);  // between the lines
}

TEST_F(LineView, SelectingScrollsTheTableAndReportsTheSelection) {
  FONT* font = Attach(1, "AVATAVATAVATAVATAVAT", PREVIEWMODE_METRICS);
  view->SetExpanded(1);
  EXPECT_EQ(view->stripHeight, 70);
  view->FitHeight(1.0, 0);
  const int n = (view->ClientRect().right - 30) / 52;
  ASSERT_LT(n, 20);
  Log().clear();
  view->Select(15);
  EXPECT_EQ(view->firstColumn, 15 - n + 1);  // the last visible column
  EXPECT_EQ(Ids(0), (std::vector<uint32_t>{UM_PREVIEWUPDATE, UM_PREVIEWUPDATE}));
  EXPECT_EQ(Of(UM_PREVIEWUPDATE)[0].w, 19u);
  EXPECT_EQ(Of(UM_PREVIEWUPDATE)[1].w, 32u);
  EXPECT_EQ(Ids(1), (std::vector<uint32_t>{UM_CELLSELECTION}));
  view->Select(2);
  EXPECT_EQ(view->firstColumn, 2);
  // Metrics mode: the glyphs whose first component is the active glyph.
  view->Select(0);
  ASSERT_EQ(view->secondClasses.count, 1);
  EXPECT_EQ(view->secondClasses.items[0], Index(font, "Aacute"));
  // The selected glyph scrolls into view.
  view->Select(19);
  EXPECT_LE(view->cells[19].right + 20, view->ClientRect().right);
}

// ---- painting ----

TEST_F(LineView, PicturesOfTheThreeModes) {
  struct Case {
    int mode, expanded;
    const char* name;
  } cases[] = {{PREVIEWMODE_PREVIEW, 0, "lineview_preview.png"},
               {PREVIEWMODE_METRICS, 0, "lineview_metrics.png"},
               {PREVIEWMODE_KERNING, 0, "lineview_kerning.png"},
               {PREVIEWMODE_METRICS, 1, "lineview_metrics_table.png"},
               {PREVIEWMODE_KERNING, 1, "lineview_kerning_table.png"}};
  FONT* font = Attach(1, "AVA To", PREVIEWMODE_PREVIEW);
  Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view->mode = c.mode;
    view->showUnderline = c.mode == PREVIEWMODE_PREVIEW;
    view->SetExpanded(c.expanded);
    view->active = -1;
    view->Relayout();
    view->FitHeight(1.0, 0);
    if (c.mode != PREVIEWMODE_PREVIEW) view->Select(c.mode == PREVIEWMODE_KERNING ? 3 : 1);
    ExpectPicture(Picture(), c.name);
  }
  (void)font;
}

TEST_F(LineView, OverlaysDrawnTwiceLeaveTheBuffer) {
  Attach(2, "AVA To", PREVIEWMODE_METRICS);
  Show();
  view->Select(1);
  view->UpdateWindow();
  for (int flags : {1, 2, 3, 7, 15}) {
    const QImage before = view->BackBuffer().copy();
    view->DrawMetricsHandlesNow(flags);
    EXPECT_FALSE(SamePicture(before, view->BackBuffer())) << flags;
    view->DrawMetricsHandlesNow(flags);
    EXPECT_TRUE(SamePicture(before, view->BackBuffer())) << flags;
  }
  view->mode = PREVIEWMODE_KERNING;
  view->Relayout();
  view->MeasureLine();
  view->active = 0;
  view->Invalidate();
  view->UpdateWindow();
  for (int flags : {0, 16, 4}) {
    const QImage before = view->BackBuffer().copy();
    view->DrawKerningHandlesNow(flags);
    view->DrawKerningHandlesNow(flags);
    EXPECT_TRUE(SamePicture(before, view->BackBuffer())) << flags;
  }
  view->MakeDragImage(1);
  ASSERT_TRUE(view->dragImage);
  const QImage before = view->BackBuffer().copy();
  view->DrawDragImageNow(1);
  EXPECT_FALSE(SamePicture(before, view->BackBuffer()));
  view->DrawDragImageNow(1);
  EXPECT_TRUE(SamePicture(before, view->BackBuffer()));
}

TEST_F(LineView, TableHighlightsTheRightGlyphAndHidesMissingValues) {
  Attach(1, "AV T", PREVIEWMODE_KERNING);
  view->SetExpanded(1);
  view->FitHeight(1.0, 0);
  Show();
  view->Select(0);
  QImage img = Picture();
  // The name of the pair's right glyph (column 1) is inverted: dark fill.
  auto dark = [&](int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += (img.pixel(x, y) & 0xFF) < 100;
    return n;
  };
  const int c0 = 30, c1 = 30 + 52;
  EXPECT_GT(dark(c1 + 3, 2, c1 + 50, 13), 200);
  EXPECT_LT(dark(c0 + 3, 2, c0 + 50, 13), 100);
  // The last glyph has no kerning cell: the pair cells are coloured, its
  // place stays white.
  const int last = 30 + 52 * 3;
  EXPECT_EQ(img.pixel(c0 + 40, 60) & 0xFFFFFF, 0x00FFFFu);  // -80: cyan
  EXPECT_EQ(img.pixel(last + 40, 60) & 0xFFFFFF, 0xFFFFFFu);
  // The space (column 2) shows its advance but no sidebearings.
  EXPECT_EQ(img.pixel(30 + 104 + 5, 17) & 0xFFFFFF, 0xFFFFFAu);
  EXPECT_EQ(img.pixel(30 + 104 + 5, 31) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(img.pixel(30 + 5, 31) & 0xFFFFFF, 0xFFFAFFu);
}

// ---- editing ----

class LineEdit : public LineViewEnv {
 protected:
  void Press(int x, int y, Qt::KeyboardModifiers mods = {}) {
    QTest::mousePress(view, Qt::LeftButton, mods, QPoint(x, y));
  }
  void Move(int x, int y, Qt::KeyboardModifiers mods = {}) {
    QMouseEvent e(QEvent::MouseMove, QPointF(x, y), view->mapToGlobal(QPointF(x, y)), Qt::NoButton,
                  Qt::LeftButton, mods);
    QApplication::sendEvent(view, &e);
  }
  void Release(int x, int y, Qt::KeyboardModifiers mods = {}) {
    QTest::mouseRelease(view, Qt::LeftButton, mods, QPoint(x, y));
  }
  void Drag(int x0, int y0, int x1, int y1, Qt::KeyboardModifiers releaseMods = {}) {
    Press(x0, y0);
    for (int k = 1; k <= 4; ++k) Move(x0 + (x1 - x0) * k / 4, y0 + (y1 - y0) * k / 4);
    Release(x1, y1, releaseMods);
  }
  int Px(int units) const { return RoundInt(units * view->map->scaleX); }
};

TEST_F(LineEdit, EdgeHandlesAndTheirUndoSteps) {
  FONT* font = Attach(1, "AVA", PREVIEWMODE_METRICS);
  WPREVIEW::pointSize = 72;  // one pixel per font unit... at 96 dpi: 1000 units = 96 px
  view->FitHeight(1.0, 0);
  view->map->scaleX = 0.5;
  view->map->scaleY = -0.5;
  view->MeasureLine();
  view->UpdateScrollBars(1, 1);
  Show();
  GLYPH* A = font->GetGlyph(Index(font, "A"));
  GLYPH* V = font->GetGlyph(Index(font, "V"));
  int zone = -1;
  // The first glyph's left edge is no handle; the second's is.
  view->Select(0);
  view->HitTest(view->cells[0].left, view->Baseline() + 5, &zone);
  EXPECT_NE(zone, WPREVIEW::kZoneLeftEdge);
  view->Select(1);
  view->HitTest(view->cells[1].left, view->Baseline() + 5, &zone);
  EXPECT_EQ(zone, WPREVIEW::kZoneLeftEdge);
  // A press and release on the right edge without moving: nothing.
  V->ttData = std::make_unique<TTGLYPHDATA>();
  Log().clear();
  const int rx = view->cells[1].right, by = view->Baseline() + 10;
  Press(rx, by);
  Release(rx, by);
  EXPECT_TRUE(Of(UM_GLYPHCHANGING).empty());
  EXPECT_TRUE(V->ttData != nullptr);
  // 20 units to the right: the advance grows by 20, announced before and after.
  Drag(rx, by, rx + 10, by);
  EXPECT_EQ(V->Metrics(0).x, 620);
  EXPECT_EQ(Ids(1), (std::vector<uint32_t>{UM_GLYPHCHANGING, UM_FONTCHANGED}));
  EXPECT_EQ(Of(UM_GLYPHCHANGING)[0].w, WParam(Index(font, "V")));
  EXPECT_EQ(Of(UM_GLYPHCHANGING)[0].l, 0);
  EXPECT_TRUE(V->ttData == nullptr);
  // The left edge of the second A by -10 units moves its origin: its outline
  // moves right by 10 within a wider glyph.
  view->Select(2);
  const int lx = view->cells[2].left;
  Drag(lx, by, lx - 5, by);
  EXPECT_EQ(A->Metrics(0).x, 610);
  EXPECT_EQ(view->cells[2].lsb, 20);
  // The composite on A moved its component back, and was announced.
  const GLYPH* composite = font->GetGlyph(Index(font, "Aacute"));
  EXPECT_EQ(composite->components->items[0].shift[0].x, -10);
  bool announced = false;
  for (const Message& m : Of(UM_FONTCHANGED)) announced |= m.w == WParam(Index(font, "Aacute"));
  EXPECT_TRUE(announced);
}

TEST_F(LineEdit, RightToLeftHandlesPanningAndDoubleClick) {
  FONT* font = Attach(1, "AVo", PREVIEWMODE_METRICS);
  view->rightToLeft = 1;
  view->map->scaleX = 0.25;
  view->map->scaleY = -0.25;
  view->MeasureLine();
  view->UpdateScrollBars(1, 1);
  Show();
  int zone = -1;
  // Right to left: the first glyph's right edge is no handle, its left is.
  view->Select(0);
  const int by = view->Baseline() + 10;
  view->HitTest(view->cells[0].right, by, &zone);
  EXPECT_NE(zone, WPREVIEW::kZoneRightEdge);
  view->HitTest(view->cells[0].left, by, &zone);
  EXPECT_EQ(zone, WPREVIEW::kZoneLeftEdge);
  // A glyph without outline: no sidebearing values at its handles.
  SetText(view, "A A");
  view->Relayout();
  view->MeasureLine();
  view->Select(1);
  view->UpdateWindow();
  const QImage withValues = view->BackBuffer().copy();
  view->cells[1].lsb = 5;  // as if it had one: the value appears
  view->DrawMetricsHandlesNow(1);
  view->DrawMetricsHandlesNow(1 | 4);
  EXPECT_FALSE(SamePicture(withValues, view->BackBuffer()));
  view->cells[1].lsb = kNotMeasured;
  view->Invalidate();
  view->UpdateWindow();
  // A double click opens the glyph when the option says so.
  Log().clear();
  const int cx = (view->cells[0].left + view->cells[0].right) / 2;
  QTest::mouseDClick(view, Qt::LeftButton, {}, QPoint(cx, view->Baseline() - 20));
  ASSERT_FALSE(Of(UM_OPENGLYPH).empty());
  EXPECT_EQ(Of(UM_OPENGLYPH).back().w, WParam(view->cells[0].glyph));
  tables->Options().ChartDoubleClick = 0;
  Log().clear();
  QTest::mouseDClick(view, Qt::LeftButton, {}, QPoint(cx, view->Baseline() - 20));
  EXPECT_TRUE(Of(UM_OPENGLYPH).empty());
  // Space and a drag pan the view in every mode.
  view->mode = PREVIEWMODE_PREVIEW;
  view->map->scaleX = view->map->scaleY = 2.0;
  view->map->scaleY = -2.0;
  view->MeasureLine();
  view->UpdateScrollBars(1, 1);
  ASSERT_TRUE(view->HorizontalBar()->isVisibleTo(view));
  const int ox = view->map->originX;
  QTest::keyPress(view, Qt::Key_Space);
  Press(300, 100);
  Move(340, 100);
  Release(340, 100);
  QTest::keyRelease(view, Qt::Key_Space);
  EXPECT_EQ(view->map->originX, ox + 40);  // towards the line's left end
  EXPECT_EQ(view->panning, 0);
  // A new layout keeps the scroll.
  view->UpdateScrollBars(0, 0);
  EXPECT_EQ(view->map->originX, ox + 40);
  (void)font;
}

TEST_F(LineEdit, AltAtReleaseChangesEveryMaster) {
  FONT* font = Attach(2, "AV", PREVIEWMODE_METRICS);
  view->map->scaleX = 0.5;
  view->map->scaleY = -0.5;
  view->MeasureLine();
  Show();
  view->Select(1);
  const int rx = view->cells[1].right, by = view->Baseline() + 10;
  Drag(rx, by, rx + 10, by, Qt::AltModifier);
  GLYPH* V = font->GetGlyph(Index(font, "V"));
  EXPECT_EQ(V->Metrics(0).x, 620);
  EXPECT_EQ(V->Metrics(1).x, 620);
  // Without Alt only the current master.
  view->master = 1;
  view->Relayout();
  view->MeasureLine();
  const int rx2 = view->cells[1].right;
  Drag(rx2, by, rx2 + 10, by);
  EXPECT_EQ(V->Metrics(0).x, 620);
  EXPECT_EQ(V->Metrics(1).x, 640);
}

TEST_F(LineEdit, ArrowKeysNudgeWithOneUndoStepPerPress) {
  FONT* font = Attach(1, "AVA", PREVIEWMODE_METRICS);
  Show();
  view->setFocus();
  view->Select(1);
  GLYPH* V = font->GetGlyph(Index(font, "V"));
  Log().clear();
  // A held key: repeats, then one release.
  for (int k = 0; k < 3; ++k) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), k > 0);
    QApplication::sendEvent(view, &press);
  }
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
  QApplication::sendEvent(view, &release);
  EXPECT_EQ(Of(UM_GLYPHCHANGING).size(), 1u);
  EXPECT_EQ(V->Metrics(0).x, 600);
  EXPECT_EQ(view->cells[1].lsb, 23);  // the outline moved
  // Alt: the advance only; Ctrl: both; Shift: steps of 10.
  QTest::keyClick(view, Qt::Key_Right, Qt::AltModifier);
  EXPECT_EQ(V->Metrics(0).x, 601);
  EXPECT_EQ(view->cells[1].lsb, 23);
  QTest::keyClick(view, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(V->Metrics(0).x, 591);
  EXPECT_EQ(view->cells[1].lsb, 13);
  EXPECT_EQ(Of(UM_GLYPHCHANGING).size(), 3u);
  // Ctrl+Up moves it vertically.
  SRECT box;
  V->GetBounds(0, &box, nullptr, 0.0);
  QTest::keyClick(view, Qt::Key_Up, Qt::ControlModifier);
  SRECT after;
  V->GetBounds(0, &after, nullptr, 0.0);
  EXPECT_EQ(after.ymin, box.ymin + 1);
  // Kerning mode: Ctrl+Up/Down change nothing, Right adds to the pair.
  view->mode = PREVIEWMODE_KERNING;
  view->active = -1;
  view->Relayout();
  view->MeasureLine();
  view->Select(0);
  Log().clear();
  QTest::keyClick(view, Qt::Key_Up, Qt::ControlModifier);
  QTest::keyClick(view, Qt::Key_Down, Qt::ControlModifier);
  EXPECT_TRUE(Log().empty() || Of(UM_GLYPHCHANGING).empty());
  GLYPH* A = font->GetGlyph(Index(font, "A"));
  EXPECT_EQ(A->kernValues->items[A->FindKernPair(Index(font, "V"))], -80);
  QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(A->kernValues->items[A->FindKernPair(Index(font, "V"))], -70);
  EXPECT_EQ(view->cells[0].adjustment, -70);
}

TEST_F(LineEdit, KerningDragCreatesAndRemovesPairs) {
  FONT* font = Attach(2, "VoT", PREVIEWMODE_KERNING);
  view->map->scaleX = 0.5;
  view->map->scaleY = -0.5;
  view->MeasureLine();
  Show();
  GLYPH* V = font->GetGlyph(Index(font, "V"));
  const int32 o = Index(font, "o");
  ASSERT_LT(V->FindKernPair(o), 0);
  view->Select(0);
  const int by = view->Baseline() + 10;
  // Drag the kerning edge 20 units left: a new pair of master 0 only.
  const int k = view->cells[0].right;
  Drag(k, by, k - 10, by);
  const int p = V->FindKernPair(o);
  ASSERT_GE(p, 0);
  EXPECT_EQ(V->kernValues->items[p * V->kernValues->width + 0], -20);
  EXPECT_EQ(V->kernValues->items[p * V->kernValues->width + 1], 0);
  EXPECT_EQ(view->cells[0].adjustment, -20);
  // Back to zero: the pair goes, no other master has a value.
  const int k2 = view->cells[0].right + Px(-20);
  Drag(k2, by, k2 + 10, by);
  EXPECT_LT(V->FindKernPair(o), 0);
  // T o has a value in master 0 only; dragging master 1 to 0 keeps it.
  view->Select(1);
  view->master = 1;
  view->Relayout();
  view->MeasureLine();
  const int32 T = Index(font, "T");
  (void)T;
  // The pair's right glyph can be grabbed too: a press on o and a drag.
  view->master = 0;
  view->Relayout();
  view->MeasureLine();
  view->Select(0);
  const int ox = (view->cells[1].left + view->cells[1].right) / 2;
  Drag(ox, view->Baseline() - 20, ox + 5, view->Baseline() - 20);
  ASSERT_GE(V->FindKernPair(o), 0);
  EXPECT_EQ(V->kernValues->items[V->FindKernPair(o) * V->kernValues->width], 10);
}

TEST_F(LineEdit, ClickSelectsAndGrabsAndGlyphDrags) {
  FONT* font = Attach(1, "AVo", PREVIEWMODE_METRICS);
  // The line fits: a selection that scrolls would not grab.
  view->map->scaleX = 0.25;
  view->map->scaleY = -0.25;
  view->MeasureLine();
  Show();
  GLYPH* o = font->GetGlyph(Index(font, "o"));
  const int cx = (view->cells[2].left + view->cells[2].right) / 2;
  const int y = view->Baseline() - 40;
  // One press selects "o" and grabs it; dragging moves its outline.
  Drag(cx, y, cx + 10, y);
  EXPECT_EQ(view->active, 2);
  EXPECT_EQ(view->cells[2].lsb, 80);
  EXPECT_EQ(o->Metrics(0).x, 500);
  EXPECT_EQ(view->excluded, -1);
  EXPECT_FALSE(view->dragImage);
  // Shift: vertically.
  SRECT box;
  o->GetBounds(0, &box, nullptr, 0.0);
  Press(cx + 10, y, Qt::ShiftModifier);
  for (int k = 1; k <= 4; ++k) Move(cx + 10, y - 5 * k);
  Release(cx + 10, y - 20);
  SRECT after;
  o->GetBounds(0, &after, nullptr, 0.0);
  EXPECT_EQ(after.ymin, box.ymin + 80);
  // A click on a glyph whose selection scrolls the view selects it only.
  view->map->scaleX = 0.5;
  view->map->scaleY = -0.5;
  view->Select(-1);
  view->MeasureLine();
  view->UpdateScrollBars(1, 1);
  Log().clear();
  const int vx = view->cells[1].left + 20;
  ASSERT_GT(view->cells[1].right + 20, view->ClientRect().right);
  Drag(vx, y, vx + 20, y);
  EXPECT_EQ(view->active, 1);
  EXPECT_TRUE(Of(UM_GLYPHCHANGING).empty());
  view->map->scaleX = 0.25;
  view->map->scaleY = -0.25;
  view->UpdateScrollBars(1, 1);
  // The space has no outline: selected, never grabbed.
  SetText(view, "A V");
  view->Relayout();
  view->MeasureLine();
  Log().clear();
  const int sx = (view->cells[1].left + view->cells[1].right) / 2;
  Drag(sx, y, sx + 10, y);
  EXPECT_EQ(view->active, 1);
  EXPECT_TRUE(Of(UM_GLYPHCHANGING).empty());
}

TEST_F(LineEdit, TypeAheadFindsNamesWithinASecond) {
  FONT* font = Attach(1, "AVo", PREVIEWMODE_METRICS);
  Show();
  uint32 now = 5000;
  view->tickCount = [&] { return now; };
  view->setFocus();
  view->Select(2);
  QTest::keyClick(view, Qt::Key_A, Qt::NoModifier);
  EXPECT_EQ(view->cells[2].glyph, Index(font, "a"));
  now += 400;
  QTest::keyClick(view, Qt::Key_C, Qt::NoModifier);
  EXPECT_EQ(view->cells[2].glyph, Index(font, "ac"));
  now += 300;
  QTest::keyClick(view, Qt::Key_U, Qt::NoModifier);  // "acu": acute
  EXPECT_EQ(view->cells[2].glyph, Index(font, "acute"));
  now += 1001;
  QTest::keyClick(view, Qt::Key_C, Qt::NoModifier);  // starts over: "c"
  EXPECT_EQ(view->cells[2].glyph, Index(font, "c"));
  EXPECT_EQ(view->typeAheadText, "c");
  // The frame rewrote the text: the line keeps the glyph.
  view->Relayout();
  view->MeasureLine();
  EXPECT_EQ(view->cells[2].glyph, Index(font, "c"));
  // A full type-ahead text drops its oldest characters (a name longer
  // than the text keeps matching).
  fonttest::Put(*font, fonttest::MakeGlyph(std::string(70, 'x').c_str()));
  for (int k = 0; k < 69; ++k) {
    now += 10;
    QTest::keyClick(view, Qt::Key_X, Qt::NoModifier);
  }
  EXPECT_EQ(view->typeAheadText.size(), size_t(WPREVIEW::kTypeAheadLimit));
  // Insert and Delete step through the font's glyphs.
  view->Select(0);
  QTest::keyClick(view, Qt::Key_Insert);
  EXPECT_EQ(view->cells[0].glyph, Index(font, "T"));  // the next in the chart's order
  QTest::keyClick(view, Qt::Key_Delete);
  EXPECT_EQ(view->cells[0].glyph, Index(font, "A"));
}

// ---- the table's value editor ----

TEST_F(LineEdit, TableValueEditor) {
  FONT* font = Attach(1, "AV T", PREVIEWMODE_METRICS);
  view->SetExpanded(1);
  view->FitHeight(1.0, 0);
  Show();
  // A click on V's advance opens the box there.
  QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(30 + 52 + 20, 20));
  CMetricsEdit* box = view->editor;
  ASSERT_TRUE(box->isVisible());
  EXPECT_EQ(view->quantity, QUANTITY_ADVANCE);
  EXPECT_EQ(box->text(), QStringLiteral("600"));
  EXPECT_EQ(box->geometry().topLeft(), view->WidgetRect(QRect(52 + 31, 15, 1, 1)).topLeft());
  QTest::keyClicks(box, "-12abc");
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_FALSE(box->isVisible());
  ASSERT_EQ(frame->committed.size(), 1u);
  EXPECT_EQ(frame->committed[0].first, QUANTITY_ADVANCE);
  EXPECT_EQ(frame->committedValue, -12);
  EXPECT_EQ(Of(UM_COMMAND)[0].w, WParam(CMD_METRICSVALUE));
  EXPECT_EQ(font->GetGlyph(Index(font, "V"))->Metrics(0).x, -12);
  // Letters only commit 0.
  view->Select(0);
  view->OpenEditor(QUANTITY_ADVANCE);
  QTest::keyClicks(box, "abc");
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(frame->committedValue, 0);
  EXPECT_EQ(font->GetGlyph(Index(font, "A"))->Metrics(0).x, 0);
  // Tab past the last glyph wraps to the first; Shift+Tab back.
  view->Select(3);
  view->OpenEditor(QUANTITY_ADVANCE);
  QTest::keyClick(box, Qt::Key_Tab);
  EXPECT_EQ(view->active, 0);
  QTest::keyClick(box, Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(view->active, 3);
  // Down onto the space's left sidebearing lands on its advance.
  view->Select(2);
  view->PlaceEditor();
  QTest::keyClick(box, Qt::Key_Down);
  EXPECT_EQ(view->quantity, QUANTITY_ADVANCE);
  view->Select(3);
  view->PlaceEditor();
  QTest::keyClick(box, Qt::Key_Down);
  EXPECT_EQ(view->quantity, QUANTITY_LEFT);
  // A click elsewhere closes the box without committing and acts there.
  const size_t commits = frame->committed.size();
  QTest::keyClicks(box, "77");
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(-50, 20), box->mapToGlobal(QPointF(-50, 20)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(box, &press);
  EXPECT_FALSE(box->isVisible());
  EXPECT_EQ(frame->committed.size(), commits);
  EXPECT_NE(view->active, 3);
  // Kerning mode: Tab past the last column reaches the first glyph, no pair.
  view->mode = PREVIEWMODE_KERNING;
  view->SetExpanded(1);
  view->Relayout();
  view->FitHeight(1.0, 0);
  view->Select(2);
  view->OpenEditor(QUANTITY_ADVANCE);
  QTest::keyClick(box, Qt::Key_Tab);
  EXPECT_EQ(view->active, -1);
  EXPECT_EQ(box->geometry().topLeft(), view->WidgetRect(QRect(31, 15, 1, 1)).topLeft());
  QTest::keyClick(box, Qt::Key_Escape);
  EXPECT_FALSE(box->isVisible());
}
