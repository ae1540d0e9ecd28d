// The Font Preview's cell table driven with the mouse, the wheel and the
// scroll bar: its column and row geometry, the cells a press selects
// outside the cells, scrolling while a drag is above the rows, Top and
// Bottom.
#include "converterwindow/glyphtable.h"

#include <QPainter>
#include <QScrollBar>
#include <QCursor>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include "converter/engine/readers.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/screenmap.h"
#include "render/grayraster.h"
#include "ui/paint/glyphpainter.h"
#include "tests/app/test_app.h"
#include "tests/support/system_files.h"

using namespace cvt;

namespace {

// Records the cells drawn with their sizes and states.
struct Recorder : TABLE_CELL_PAINTER {
  std::map<int, std::tuple<int, int, int>> drawn;
  void DrawCell(int index, int w, int h, int state, QPainter& p) override {
    drawn[index] = {w, h, state};
    p.fillRect(0, 0, w - 1, h - 1, state == 2 ? Qt::blue : state == 1 ? Qt::cyan : Qt::white);
  }
};

struct AppFirst {
  AppFirst() { EnsureTestApp(); }
};

struct Table : AppFirst {
  Recorder painter;
  CSimpleTableListCtrl table;
  int ticks = 0;
  bool running = false;
  // A table whose viewport is w by h pixels.
  Table(int w, int h) {
    table.setFrameShape(QFrame::NoFrame);
    table.itemCount = 256;
    table.painter = &painter;
    table.dragTimer = [this](bool run) { running = run; };
    table.resize(w, h);
    table.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&table));
    table.resize(w + (w - table.viewport()->width()), h);
    table.UpdateLayout();
  }
  QWidget* View() { return table.viewport(); }
};

}  // namespace

TEST(GlyphTable, ColumnsAndRowsOfTheWidth) {
  {
    Table t(320, 2000);  // no scroll bar: everything fits
    ASSERT_EQ(t.View()->width(), 320);
    EXPECT_FALSE(t.table.verticalScrollBar()->isVisible());
    EXPECT_EQ(t.table.CellWidth(), 20);
    EXPECT_EQ(t.table.RowHeight(), 30);
    for (int c = 0; c < 16; ++c) {
      EXPECT_EQ(t.table.ColumnWidth(c), 20) << c;
      EXPECT_EQ(t.table.ColumnLeft(c), 20 * c) << c;
    }
  }
  Table t(330, 2000);
  ASSERT_EQ(t.View()->width(), 330);
  EXPECT_EQ(t.table.RowHeight(), 30);
  for (int c = 0; c < 16; ++c) EXPECT_EQ(t.table.ColumnWidth(c), c < 10 ? 21 : 20) << c;
  EXPECT_EQ(t.table.ColumnLeft(10), 210);
  EXPECT_EQ(t.table.ColumnLeft(15), 310);
  t.table.repaint();
  EXPECT_EQ(t.painter.drawn.size(), 256u);
  EXPECT_EQ(std::get<0>(t.painter.drawn[0]), 21);
  EXPECT_EQ(std::get<0>(t.painter.drawn[15]), 20);
  EXPECT_EQ(std::get<1>(t.painter.drawn[15]), 30);
}

TEST(GlyphTable, PressesOutsideTheCells) {
  Table t(320, 2000);
  EXPECT_EQ(t.table.HitTestCell(5, 16 * 30 + 5), -2);
  EXPECT_EQ(t.table.HitTestCell(-1, 5), -3);
  EXPECT_EQ(t.table.HitTestCell(320, 5), -4);
  EXPECT_EQ(t.table.HitTestCell(5, -1), -1);
  EXPECT_EQ(t.table.HitTestCell(45, 35), 18);
  // Below the last row: cell 255.
  QTest::mousePress(t.View(), Qt::LeftButton, {}, QPoint(5, 16 * 30 + 20));
  EXPECT_EQ(t.table.Current(), 255);
  EXPECT_TRUE(t.running);
  QTest::mouseRelease(t.View(), Qt::LeftButton, {}, QPoint(5, 16 * 30 + 20));
  EXPECT_FALSE(t.running);
  EXPECT_FALSE(t.table.Tracking());
  // A drag from cell 18 to 35 selects the range; the states follow.
  QTest::mousePress(t.View(), Qt::LeftButton, {}, QPoint(45, 35));
  QTest::mouseMove(t.View(), QPoint(65, 65));
  QTest::mouseRelease(t.View(), Qt::LeftButton, {}, QPoint(65, 65));
  EXPECT_EQ(t.table.Anchor(), 18);
  EXPECT_EQ(t.table.Current(), 35);
  t.table.repaint();
  EXPECT_EQ(std::get<2>(t.painter.drawn[35]), 2);
  EXPECT_EQ(std::get<2>(t.painter.drawn[18]), 1);
  EXPECT_EQ(std::get<2>(t.painter.drawn[17]), 0);
  EXPECT_EQ(std::get<2>(t.painter.drawn[36]), 0);
}

TEST(GlyphTable, RightOfARowSelectsItsLastCell) {
  Table t(320, 2000);
  t.table.resize(400, 2000);
  t.table.UpdateLayout();
  // The cells fill the width: a point past the last column of row 2.
  QTest::mousePress(t.View(), Qt::LeftButton, {}, QPoint(t.View()->width() - 1, 75));
  EXPECT_EQ(t.table.Current(), 47);
  QTest::mouseRelease(t.View(), Qt::LeftButton, {}, QPoint(t.View()->width() - 1, 75));
  EXPECT_EQ(t.table.HitTestCell(t.View()->width() + 3, 75), -4);
}

TEST(GlyphTable, DragAboveScrollsOneRowPerTickAndTheBarsEnds) {
  Table t(320, 150);  // five rows of sixteen show
  ASSERT_TRUE(t.table.verticalScrollBar()->isVisible());
  ASSERT_EQ(t.View()->width(), 320);
  EXPECT_EQ(t.table.VisibleRows(), 5);
  QScrollBar* bar = t.table.verticalScrollBar();
  EXPECT_EQ(bar->maximum(), 15);
  EXPECT_EQ(bar->pageStep(), 5);
  bar->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(t.table.TopRow(), 11);
  EXPECT_EQ(bar->value(), 11);
  bar->triggerAction(QAbstractSlider::SliderToMinimum);
  EXPECT_EQ(t.table.TopRow(), 0);
  t.table.ScrollRows(6);
  EXPECT_EQ(t.table.TopRow(), 6);
  QTest::mousePress(t.View(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(t.table.Current(), 96);
  QTest::mouseMove(t.View(), QPoint(5, -10));
  for (int i = 1; i <= 3; ++i) {
    t.table.OnDragTimer();
    EXPECT_EQ(t.table.TopRow(), 6 - i);
  }
  QTest::mouseRelease(t.View(), Qt::LeftButton, {}, QPoint(5, -10));
  EXPECT_EQ(t.table.Anchor(), 96);
  EXPECT_EQ(t.table.Current(), 0);
  t.table.OnDragTimer();  // no longer tracking
  EXPECT_EQ(t.table.TopRow(), 3);
  // The wheel: one notch down is one row.
  QWheelEvent wheel(QPointF(5, 5), t.View()->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(t.View(), &wheel);
  EXPECT_EQ(t.table.TopRow(), 4);
}

// ---- the glyph pictures, against FreeType's own rendering ----

namespace {

// FreeType's anti-aliased picture of a glyph of the file, its font units
// taken to the model's (upm), then through the picture's map (26.6 pixels
// per unit and origin, y down): 255 - coverage, row 0 at the top.
QImage FreeTypePicture(const std::string& file, const char* name, int modelUpm, const SCREENMAP& map,
                       int w, int h) {
  QImage out(w, h, QImage::Format_RGB32);
  out.fill(Qt::white);
  FT_Library lib;
  EXPECT_EQ(FT_Init_FreeType(&lib), 0);
  FT_Face face;
  EXPECT_EQ(FT_New_Face(lib, file.c_str(), 0, &face), 0);
  const FT_UInt index = FT_Get_Name_Index(face, const_cast<char*>(name));
  EXPECT_NE(index, 0u) << name;
  EXPECT_EQ(FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0);
  FT_Outline* outline = &face->glyph->outline;
  const double units = double(modelUpm) / face->units_per_EM;
  // The map is in 26.6 with y down; FreeType's bitmap wants y up.
  FT_Matrix m = {FT_Fixed(map.scaleX * units * 65536), 0, 0, FT_Fixed(-map.scaleY * units * 65536)};
  FT_Outline_Transform(outline, &m);
  FT_Outline_Translate(outline, FT_Pos(map.originX), FT_Pos(h) * 64 - FT_Pos(map.originY));
  std::vector<unsigned char> buffer(size_t(w) * size_t(h), 0);
  FT_Bitmap bitmap{};
  bitmap.rows = unsigned(h);
  bitmap.width = unsigned(w);
  bitmap.pitch = w;
  bitmap.buffer = buffer.data();
  bitmap.num_grays = 256;
  bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
  EXPECT_EQ(FT_Outline_Get_Bitmap(lib, outline, &bitmap), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int g = 255 - buffer[size_t(y) * size_t(w) + size_t(x)];
      out.setPixel(x, y, qRgb(g, g, g));
    }
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  return out;
}

}  // namespace

TEST(GlyphCells, PicturesMatchFreeType) {
  EnsureTestApp();
  InitGrayRaster();
  const struct {
    std::string file;
    bool trueType;
    std::vector<const char*> names;
  } fonts[] = {
      {sysfiles::kDejaVuSans, true, {"A", "g", "ampersand", "Oslash", "at"}},
      {sysfiles::Urw("NimbusRoman-Regular", sysfiles::URW::kPfb), false, {"A", "g", "ampersand", "at", "S"}},
  };
  for (const auto& f : fonts) {
    std::unique_ptr<FONT> font = f.trueType ? ReadPCTrueType(f.file, true) : ReadPCType1(f.file);
    ASSERT_NE(font, nullptr) << f.file;
    GLYPH_CELL_PAINTER painter;
    painter.font = font.get();
    painter.AllocateImageCache(font->GlyphCount());
    const int w = 40, h = 44;
    for (const char* name : f.names) {
      SCOPED_TRACE(f.file + " " + name);
      int32 index = -1;
      ASSERT_TRUE(font->FindGlyph(name, &index, false));
      const QImage ours = painter.RenderGlyph(index, w, h);
      SCREENMAP map;
      GLYPH_PAINTER::PictureMap(font->GetGlyph(index), w, h, font->glyphs.get(), font->info.upm, &map);
      const QImage theirs = FreeTypePicture(f.file, name, font->info.upm, map, w, h);
      int worst = 0, dark = 0;
      double sum = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const int a = qGray(ours.pixel(x, y)), b = qGray(theirs.pixel(x, y));
          worst = std::max(worst, std::abs(a - b));
          sum += std::abs(a - b);
          if (a < 128) ++dark;
        }
      EXPECT_GT(dark, 20);
      // DejaVu's outlines are rounded to 1000 units on reading.
      EXPECT_LT(sum / (w * h), 1.5);
      EXPECT_LT(worst, 48);
    }
  }
}

TEST(GlyphCells, CellTableAndEmptyCells) {
  EnsureTestApp();
  InitGrayRaster();
  std::unique_ptr<FONT> font = ReadPCTrueType(sysfiles::kDejaVuSans, true);
  ASSERT_NE(font, nullptr);
  font->chartMode = kChartEncoding;
  font->MapEncoding();
  GLYPH_CELL_PAINTER painter;
  painter.font = font.get();
  painter.AllocateImageCache(font->GlyphCount());
  painter.BuildCellTable();
  ASSERT_EQ(painter.cells.size(), 256u);
  int32 a = -1;
  ASSERT_TRUE(font->FindGlyph("A", &a, false));
  EXPECT_EQ(painter.cells['A'].glyph, a);
  // Cells drawn into a table: a glyph's picture is cached once; an empty
  // cell is drawn in the button face.
  CSimpleTableListCtrl table;
  table.setFrameShape(QFrame::NoFrame);
  table.itemCount = 256;
  table.painter = &painter;
  table.resize(480, 900);
  table.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
  table.UpdateLayout();
  QImage shot = table.viewport()->grab().toImage();
  shot.save(QString::fromStdString(std::string(KORVANE_BUILD_DIR) + "/converter_glyphtable.png"));
  EXPECT_NE(painter.Cached(a), nullptr);
  int empty = -1;
  for (int c = 0; c < 256 && empty < 0; ++c)
    if (painter.cells[size_t(c)].glyph < 0) empty = c;
  ASSERT_GE(empty, 0);
  const int col = empty % 16, row = empty / 16;
  const QPoint inside(table.ColumnLeft(col) + 5, row * table.RowHeight() + table.RowHeight() - 4);
  if (inside.y() < shot.height())
    EXPECT_EQ(shot.pixelColor(inside * shot.devicePixelRatio()).rgb(),
              table.palette().color(QPalette::Button).rgb());
}

// ---- the tip ----

TEST(DataTip, ShownAtRestHiddenByAMoveOrAKey) {
  EnsureTestApp();
  QWidget target;
  target.resize(200, 200);
  target.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&target));
  CDataTip tip(&target);
  tip.offsetX = 0;
  tip.offsetY = 23;
  const QString text = "Index: 41\nUnicode: 0041\nName: \"A\"";
  // Not enabled, or outside the target: nothing waits.
  tip.RelayMouse(50, 50, text);
  EXPECT_FALSE(tip.DelayTimer()->isActive());
  tip.enabled = true;
  tip.RelayMouse(250, 50, text);
  EXPECT_FALSE(tip.DelayTimer()->isActive());
  // The mouse moved on before the delay ran out: no tip.
  QCursor::setPos(target.mapToGlobal(QPoint(50, 50)));
  tip.RelayMouse(50, 50, text);
  EXPECT_TRUE(tip.DelayTimer()->isActive());
  EXPECT_EQ(tip.DelayTimer()->interval(), 500);
  QCursor::setPos(target.mapToGlobal(QPoint(60, 50)));
  tip.OnDelayTimer();
  EXPECT_FALSE(tip.isVisible());
  // At rest: shown below the point.
  tip.RelayMouse(60, 50, text);
  tip.OnDelayTimer();
  ASSERT_TRUE(tip.isVisible());
  EXPECT_EQ(CDataTip::Shown(), &tip);
  EXPECT_EQ(tip.pos(), target.mapToGlobal(QPoint(60, 73)));
  EXPECT_GT(tip.height(), 3 * QFontMetrics(tip.font()).height());
  tip.grab().save(QString::fromStdString(std::string(KORVANE_BUILD_DIR) + "/converter_datatip.png"));
  // A move of one pixel stays in the box; three leave it.
  const QPoint at = target.mapToGlobal(QPoint(60, 50));
  QMouseEvent near(QEvent::MouseMove, QPointF(tip.mapFromGlobal(at + QPoint(1, 0))), QPointF(at + QPoint(1, 0)),
                   Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&tip, &near);
  EXPECT_TRUE(tip.isVisible());
  QMouseEvent away(QEvent::MouseMove, QPointF(tip.mapFromGlobal(at + QPoint(3, 0))), QPointF(at + QPoint(3, 0)),
                   Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&tip, &away);
  EXPECT_FALSE(tip.isVisible());
  EXPECT_EQ(CDataTip::Shown(), nullptr);
  // A key hides it.
  QCursor::setPos(target.mapToGlobal(QPoint(70, 50)));
  tip.RelayMouse(70, 50, text);
  tip.OnDelayTimer();
  ASSERT_TRUE(tip.isVisible());
  QTest::keyClick(&target, Qt::Key_A);
  EXPECT_FALSE(tip.isVisible());
}
