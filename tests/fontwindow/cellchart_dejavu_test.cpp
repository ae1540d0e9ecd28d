// The cell chart as a user meets it: DejaVu Sans (the Debian package) in a
// window, one cell per glyph with its picture, driven with QTest by clicks,
// Shift and Ctrl clicks, arrow and Page keys, typed letters, and a drag of
// three cells onto a chart that records the drag messages and shows the
// drop range.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "app/test_app.h"
#include "fontwindow/fontchart.h"
#include "model/codepage.h"
#include "model/encoding.h"
#include "model/font.h"
#include "session/fontlist.h"
#include "model/glyph.h"
#include "model/nametable.h"
#include "model/options.h"
#include "ui/desktop/messaging.h"
#include "render/grayraster.h"
#include "ui/paint/canvas.h"
#include "ui/paint/paint_resources.h"
#include "tests/support/system_files.h"

namespace {

// The font chart, dragging its cells as the font window does.
class DejaVuChart : public CFontChart {
 public:
  using CFontChart::CFontChart;
  int GetDragKind(int x, int y) override {
    const int c = CellFromPoint(x, y);
    return c >= 0 && IsSelected(c) ? DRAGKIND_CELLS : 0;
  }
  std::vector<int> Selected() const {
    std::vector<int> v;
    for (int i = 0; i < count; i++)
      if (IsSelected(i)) v.push_back(i);
    return v;
  }
  QPoint Center(int i) {
    const GRECT r = GetCellRect(i);
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
};

// A chart that accepts cells and records the drag messages in order.
class Target : public CCellChart {
 public:
  using CCellChart::CCellChart;
  MsgResult OnMessage(uint32_t id, WParam wparam, LParam lparam) override {
    switch (id) {
      case UM_DRAGQUERY: return wparam == DRAGKIND_CELLS ? DRAG_ACCEPT : 0;
      case UM_DRAGENTER: log.push_back("enter"); break;
      case UM_DRAGLEAVE: log.push_back("leave"); break;
      case UM_DRAGEND:
        log.push_back("end");
        source = ParamPtr<QWidget>(lparam);
        break;
      case UM_DROP: {
        const int first = int(win::SendMessage(source, UM_DRAGSELECTION, DRAGSEL_FIRST, 0));
        const int last = int(win::SendMessage(source, UM_DRAGSELECTION, DRAGSEL_FIRSTPLUSCOUNT, 0));
        log.push_back("drop " + std::to_string(first) + ".." + std::to_string(last) + " at " +
                      std::to_string(dropFirst));
        return 0;
      }
      default: break;
    }
    return CCellChart::OnMessage(id, wparam, lparam);
  }
  std::vector<std::string> log;
  QWidget* source = nullptr;
};

// The main window records what the charts tell it.
class Main : public QWidget, public MessageTarget {
 public:
  MsgResult OnMessage(uint32_t id, WParam wparam, LParam) override {
    if (id == UM_CELLSELECTION) selectionNotices++;
    if (id == UM_SETGLYPH) glyphs.push_back(int(wparam));
    if (id == UM_DRAGEND) dragEnds++;
    return 0;
  }
  int selectionNotices = 0;
  int dragEnds = 0;
  std::vector<int> glyphs;
};

struct Tables {
  NAMETABLE names;
  Tables() {
    EnsureTestApp();
    const std::string data = std::string(KORVANE_SOURCE_DIR) + "/data";
    if (names.LoadFromPath(data + "/mapping/STANDARD.NAM")) g_nameTable = &names;
    ENCODINGLIST::Scan({data});
    LoadCodepages(data);
    if (!g_options) g_ownedOptions.reset(std::make_unique<OPTIONS>());
    if (!g_paintResources) g_ownedPaintResources.reset(std::make_unique<PAINT_RESOURCES>());
    InitGrayRaster();
  }
  ~Tables() { g_nameTable = nullptr; }
};

// A pixel of a window picture at a point in the window's own units (the
// picture has more pixels on a scaled screen).
uint32_t Rgb(const QImage& image, QPoint p) {
  const int k = int(image.devicePixelRatio());
  return image.pixel(p * k) & 0xFFFFFF;
}

TEST(CellChartOverDejaVu, AUserSelectsMovesTypesAndDragsCells) {
  Tables tables;
  *g_options = OPTIONS();
  FONTLIST list;
  list.interactive = 0;
  ASSERT_GE(list.OpenFont(sysfiles::kDejaVuSans, nullptr), 0);
  FONT* font = list.CurrentFont();
  ASSERT_NE(font, nullptr);
  font->chartMode = kChartGlyphOrder;
  font->UpdateCellMap();
  ASSERT_GT(font->GlyphCount(), 5000);

  Main main;
  SetMainWindow(&main);
  // Small enough for the screen also at twice the pixels per point.
  main.resize(400, 290);
  auto* chart = new DejaVuChart(&main);
  chart->setGeometry(0, 0, 290, 290);
  chart->ReadAppearance();
  chart->SetFont(font);
  auto* target = new Target(&main);
  target->setGeometry(300, 0, 100, 290);
  target->SetCellCount(200, true);
  main.show();
  QApplication::setActiveWindow(&main);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  QApplication::processEvents();
  ASSERT_EQ(chart->count, font->GlyphCount());
  const int columns = chart->columns;
  ASSERT_GT(columns, 4);
  ASSERT_GT(chart->visibleRows, 2);

  // Clicks: one cell, then Shift to extend, then Ctrl to add and take away.
  const int a = columns + 1;  // second row
  QTest::mouseClick(chart, Qt::LeftButton, Qt::NoModifier, chart->Center(a));
  EXPECT_EQ(chart->Selected(), std::vector<int>{a});
  EXPECT_EQ(chart->GetCurrent(), a);
  QTest::mouseClick(chart, Qt::LeftButton, Qt::ShiftModifier, chart->Center(a + 2));
  EXPECT_EQ(chart->Selected(), (std::vector<int>{a, a + 1, a + 2}));
  QTest::mouseClick(chart, Qt::LeftButton, Qt::ControlModifier, chart->Center(a + 4));
  EXPECT_EQ(chart->Selected(), (std::vector<int>{a, a + 1, a + 2, a + 4}));
  QTest::mouseClick(chart, Qt::LeftButton, Qt::ControlModifier, chart->Center(a + 4));
  EXPECT_EQ(chart->Selected(), (std::vector<int>{a, a + 1, a + 2}));
  EXPECT_GT(main.selectionNotices, 0);

  // The picture shows the glyphs: the cells' picture areas hold ink.
  QImage picture = chart->grab().toImage();
  const QString dir = QStringLiteral(KORVANE_BUILD_DIR) + "/test-pictures";
  QDir().mkpath(dir);
  picture.save(dir + "/cellchart_dejavu.png");
  int inkedCells = 0;
  for (int i = 0; i < 3 * columns; i++) {
    const GRECT r = chart->GetCellRect(i);
    int dark = 0;
    for (int y = r.top + 2; y < r.bottom - 2; y++)
      for (int x = r.left + 2; x < r.right - 2; x++)
        dark += qGray(Rgb(picture, {x, y})) < 100;
    inkedCells += dark > 5;
  }
  EXPECT_GE(inkedCells, 3 * columns / 2);

  // Keys: arrows from the last clicked cell, Page Down (the visible rows
  // less two), Ctrl+Home.
  chart->setFocus();
  EXPECT_EQ(chart->GetCurrent(), a + 4);
  QTest::keyClick(chart, Qt::Key_Right);
  EXPECT_EQ(chart->GetCurrent(), a + 5);
  EXPECT_EQ(chart->Selected(), std::vector<int>{a + 5});
  QTest::keyClick(chart, Qt::Key_Down);
  EXPECT_EQ(chart->GetCurrent(), a + 5 + columns);
  QTest::keyClick(chart, Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(chart->Selected(), (std::vector<int>{a + 4 + columns, a + 5 + columns}));
  const int before = chart->GetCurrent();
  QTest::keyClick(chart, Qt::Key_PageDown);
  EXPECT_EQ(chart->GetCurrent(), before + columns * (chart->visibleRows - 2));
  EXPECT_GT(chart->topRow, 0);
  QTest::keyClick(chart, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(chart->GetCurrent(), 0);
  EXPECT_EQ(chart->topRow, 0);

  // Typed letters find glyphs: one letter by its code, a name by its
  // beginning; the main window is asked to show the glyph.
  main.glyphs.clear();
  uint32_t clock = 100000;
  chart->tickCount = [&clock] { return clock; };
  QTest::keyClicks(chart, "R");
  ASSERT_EQ(main.glyphs.size(), 1u);
  EXPECT_STREQ(font->GetGlyph(main.glyphs[0])->GetName(), "R");
  clock += 1500;  // more than a second later: a new search
  QTest::keyClicks(chart, "Eur");
  ASSERT_GE(main.glyphs.size(), 2u);
  EXPECT_STREQ(font->GetGlyph(main.glyphs.back())->GetName(), "Euro");

  // A drag of three cells onto the recording chart.
  QTest::mouseClick(chart, Qt::LeftButton, Qt::NoModifier, chart->Center(a));
  QTest::mouseClick(chart, Qt::LeftButton, Qt::ShiftModifier, chart->Center(a + 2));
  ASSERT_EQ(chart->Selected(), (std::vector<int>{a, a + 1, a + 2}));
  const QPoint grab = chart->Center(a + 1);
  QTest::mousePress(chart, Qt::LeftButton, Qt::NoModifier, grab);
  QTest::mouseMove(chart, grab + QPoint(6, 0));
  ASSERT_TRUE(chart->IsDragging());
  const QImage untouched = target->grab().toImage();
  // Over the target's cell 21 with the grab on the second of the three
  // cells: the drop range is cells 20..22.
  const QPoint over = target->mapTo(&main, QPoint(0, 0)) - chart->mapTo(&main, QPoint(0, 0));
  const GRECT t21 = target->GetCellRect(21);
  const QPoint cell21((t21.left + t21.right) / 2, (t21.top + t21.bottom) / 2);
  QTest::mouseMove(chart, over + cell21);
  QTest::mouseMove(chart, over + cell21 + QPoint(1, 1));
  QApplication::processEvents();
  ASSERT_EQ(target->log.size(), 1u);
  EXPECT_EQ(target->log[0], "enter");
  EXPECT_EQ(target->dropFirst, 20);
  EXPECT_EQ(target->dropLast, 22);
  const QImage during = target->grab().toImage();
  during.save(dir + "/cellchart_dejavu_drop.png");
  for (int c : {19, 20, 21, 22, 23}) {
    const GRECT r = target->GetCellRect(c);
    int changed = 0, total = 0;
    for (int y = r.top + 1; y < r.bottom - 1; y++)
      for (int x = r.left + 1; x < r.right - 1; x++) {
        total++;
        changed += Rgb(during, {x, y}) != Rgb(untouched, {x, y});
      }
    if (c >= 20 && c <= 22)
      EXPECT_GT(changed, total / 3) << "cell " << c;
    else
      EXPECT_EQ(changed, 0) << "cell " << c;
  }
  QTest::mouseRelease(chart, Qt::LeftButton, Qt::NoModifier, over + cell21 + QPoint(1, 1));
  QApplication::processEvents();
  EXPECT_FALSE(chart->IsDragging());
  EXPECT_EQ(target->log, (std::vector<std::string>{
"enter", "leave", "end", "drop " + std::to_string(a) + ".." +
                                                   std::to_string(a + 2) + " at 20"}));
  // The drop range is gone again.
  const QImage after = target->grab().toImage();
  EXPECT_EQ(after, untouched);
  SetMainWindow(nullptr);
}

}  // namespace
