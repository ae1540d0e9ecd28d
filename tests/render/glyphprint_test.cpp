// The printed glyph page's technical layers, printed to PDF at 600 dpi and
// read back with pdftoppm at the same resolution, so that one image pixel is
// one printer pixel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <memory>

#include "app/test_app.h"
#include "model/contour.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/iterator.h"
#include "model/screenmap.h"
#include "ui/paint/canvas.h"
#include "ui/paint/glyphpainter.h"
#include "tests/support/process.h"

namespace {

constexpr char kPdfToPpm[] = "/usr/bin/pdftoppm";  // poppler-utils

TEST(PrintPens, FollowTheSizeUnit) {
  struct Case {
    int u, w1, w2, dotOn, dotOff, dashOn, dashOff;
  };
  for (const Case& c : {Case{60, 2, 2, 15, 10, 30, 15}, Case{12, 1, 1, 3, 2, 6, 3},
                        Case{150, 5, 6, 37, 25, 75, 37}, Case{0, 1, 1, 3, 2, 6, 3}}) {
    SCOPED_TRACE(c.u);
    const GLYPH_PAINTER::PRINTPENS p = GLYPH_PAINTER::PrintPenGeometry(c.u);
    EXPECT_EQ(p.w1, c.w1);
    EXPECT_EQ(p.w2, c.w2);
    EXPECT_EQ(p.dot[0], c.dotOn);
    EXPECT_EQ(p.dot[1], c.dotOff);
    EXPECT_EQ(p.dash[0], c.dashOn);
    EXPECT_EQ(p.dash[1], c.dashOff);
  }
}

// A glyph whose only contour is a quadratic ring: an on-curve start at
// (200, 100) and four control points around (100..300, 100..300).
GLYPH* RingGlyph(int advance, int vadvance) {
  auto* g = new GLYPH(1);
  SIMPLE_ITERATOR w(g);
  const IPOINT start(200, 100);
  w.MoveTo(&start, 0);
  for (IPOINT p : {IPOINT(300, 100), IPOINT(300, 300), IPOINT(100, 300), IPOINT(100, 100)})
    w.AddPoint(&p, 0);
  w.EndContour();
  w.End();
  g->metrics[0].x = int16(advance);
  g->metrics[0].y = int16(vadvance);
  return g;
}

bool Dark(const QImage& img, int x, int y) { return qGray(img.pixel(x, y)) < 128; }

// Runs of dark and light pixels along a row from x0 to x1.
std::vector<int> Runs(const QImage& img, int y, int x0, int x1) {
  std::vector<int> runs;
  bool dark = Dark(img, x0, y);
  int n = 0;
  for (int x = x0; x < x1; x++) {
    if (Dark(img, x, y) == dark) {
      n++;
    } else {
      runs.push_back(dark ? n : -n);
      dark = !dark;
      n = 1;
    }
  }
  return runs;
}

// Prints the glyph at 5 device pixels per unit with the baseline at
// y = 3000 and x = 0 at 1000, then renders the page.
QImage PrintPage(GLYPH* g, uint32 flags, int unit, const QString& dir, const QString& name) {
  const QString pdf = dir + "/" + name + ".pdf";
  {
    QPdfWriter writer(pdf);
    writer.setResolution(600);
    writer.setPageSize(QPageSize(QSizeF(200, 180), QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    auto dc = GdiDC::ForPainter(&painter);
    CANVAS canvas;
    canvas.target = dc.get();
    SCREENMAP map{1000, 3000, 5.0, -5.0};
    VIEWXFORM view;
    view.map = &map;
    view.flags = flags | VIEWXFORM::kPrinting;
    GLYPH_PAINTER p;
    p.SetGlyph(g);
    GLYPH_PAINTER::PRINTFRAME frame;
    frame.view = &view;
    frame.canvas = &canvas;
    frame.unit = unit;
    frame.rect = {200, 200, 4600, 4000};
    p.PrintMetricsAndHints(frame);
    p.PrintNodes(&view, &canvas, unit, nullptr);
  }
  const testproc::RESULT r = testproc::Run({kPdfToPpm, "-r", "600", "-aa", "no", "-aaVector", "no",
                                            "-gray", "-png", "-singlefile", pdf.toStdString(),
                                            (dir + "/" + name).toStdString()});
  EXPECT_EQ(r.status, 0);
  QImage img(dir + "/" + name + ".png");
  img.save(QStringLiteral(KORVANE_BUILD_DIR) + "/glyphprint-" + name + ".png");
  img.copy(1300, 1300, 1400, 1400).save(QStringLiteral(KORVANE_BUILD_DIR) + "/glyphprint-" + name +
                                        "-glyph.png");
  return img;
}

TEST(PrintPage, MetricLinesHintsNodesAndTheControlPolygon) {
  EnsureTestApp();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  std::unique_ptr<GLYPH> owned(RingGlyph(400, 0));
  GLYPH* g = owned.get();
  ASSERT_TRUE(g->metrics);
  g->hints = std::make_unique<GLYPHHINTS>(1);
  const SHINT h{500, 50};
  g->hints->hHints->Append(&h, 1);
  const uint32 all = VIEWXFORM::kShowMetrics | VIEWXFORM::kShowHints | VIEWXFORM::kShowNodes |
                     VIEWXFORM::kShowControls;
  QImage img = PrintPage(g, all, 60, dir.path(), "ring");
  ASSERT_FALSE(img.isNull());
  ASSERT_GE(img.width(), 4600);

  // The baseline pair (y 3000 and 3001), dashed 30 on and 15 off, right of
  // the glyph; each line 2 pixels wide.
  for (int y : {3000, 3001}) {
    const std::vector<int> runs = Runs(img, y, 3200, 4400);
    ASSERT_GT(runs.size(), 10u);
    for (size_t i = 1; i + 1 < runs.size(); i++)
      EXPECT_NEAR(std::abs(runs[i]), runs[i] > 0 ? 30 : 15, 1) << "run " << i << " y " << y;
  }
  EXPECT_FALSE(Dark(img, 3300, 3004));
  // The hint's edges at 500 and 550 units (y 500 and 250), dotted 15 and 10.
  for (int y : {500, 250}) {
    std::vector<int> runs = Runs(img, y, 3200, 4400);
    ASSERT_GT(runs.size(), 10u);
    for (size_t i = 1; i + 1 < runs.size(); i++)
      EXPECT_NEAR(std::abs(runs[i]), runs[i] > 0 ? 15 : 10, 1) << "run " << i << " y " << y;
  }
  // Vertical advance 0: no second horizontal pair; the advance at x 3000.
  for (int y = 220; y < 3990; y += 7)
    if (y < 240 || y > 3010 || (y > 260 && y < 490) || (y > 510 && y < 2990)) {
      bool lineHere = Dark(img, 3500, y) && Dark(img, 3600, y) && Dark(img, 3700, y);
      EXPECT_FALSE(lineHere) << y;
    }
  {
    std::vector<int> column;
    int dark = 0;
    for (int y = 3100; y < 3900; y++) dark += Dark(img, 3000, y);
    EXPECT_GT(dark, 400);  // two thirds of a dashed line
  }

  // The start node is a square (its corner is inked), the control points
  // circles (the corner of their box stays white): markers of a / 3 = 20.
  auto inked = [&](int x, int y) {
    for (int dy = -1; dy <= 1; dy++)
      for (int dx = -1; dx <= 1; dx++)
        if (Dark(img, x + dx, y + dy)) return true;
    return false;
  };
  EXPECT_TRUE(inked(2000 + 10, 2500 + 10));
  for (QPoint c : {QPoint(2500, 2500), QPoint(2500, 1500), QPoint(1500, 1500), QPoint(1500, 2500)}) {
    // The corner of the marker's box that no polygon side passes.
    const int sx = c.x() == 2500 ? 1 : -1, sy = c.y() == 2500 ? 1 : -1;
    EXPECT_FALSE(inked(c.x() + 10 * sx, c.y() + 10 * sy)) << c.x() << "," << c.y();
    // The ring of the circle: inked at its radius on some side.
    EXPECT_TRUE(Dark(img, c.x() + 10, c.y() - 3) || Dark(img, c.x() + 9, c.y() - 3) ||
                Dark(img, c.x() + 10, c.y() + 3))
        << c.x() << "," << c.y();
  }
  // The closed control polygon: every side, and the closing one back to the
  // start.
  for (QPoint p : {QPoint(2250, 2500), QPoint(2500, 2000), QPoint(2000, 1500), QPoint(1500, 2000),
                   QPoint(1750, 2500)})
    EXPECT_TRUE(Dark(img, p.x(), p.y()) || Dark(img, p.x() + 1, p.y() + 1)) << p.x() << "," << p.y();
  // Inside the ring nothing is drawn.
  EXPECT_FALSE(Dark(img, 2000, 2000));

  // A vertical advance prints the second pair there (400 units: y 1000).
  g->metrics[0].y = 400;
  QImage withV = PrintPage(g, VIEWXFORM::kShowMetrics, 60, dir.path(), "vadvance");
  int dark = 0;
  for (int x = 3200; x < 4400; x++) dark += Dark(withV, x, 1000);
  EXPECT_GT(dark, 600);
}

}  // namespace
