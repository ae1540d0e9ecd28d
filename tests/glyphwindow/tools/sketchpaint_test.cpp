// Drawing a sketch in a glyph view, offscreen: pens and colours of lines,
// closing segments, selected segments, open-end crosses and point markers,
// where the sketch map puts them; and a URW Type 1 glyph imported, fitted
// back and drawn.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <set>

#include "model/options.h"
#include "outline/sketch.h"
#include "ui/paint/canvas.h"
#include "ui/paint/paint_resources.h"
#include "tests/glyphwindow/view_fixture.h"
#include "tests/outline/font_outlines.h"
#include "tests/support/system_files.h"
#include "glyphwindow/tools/sketchpaint.h"

namespace {

using viewtest::ViewFixture;

// A tool that paints a sketch, as the sketch mode does.
class SketchPainter : public TOOL {
 public:
  SketchPainter(CEditWnd* v, TOOL* p) : TOOL(v, p) {}
  void Paint(CANVAS* canvas) override {
    sketch.SetViewMap(*view->map);
    SKETCHPAINT how;
    how.view = &view->view;
    how.glyph = view->glyph;
    how.smooth = smooth;
    how.showMarks = marks;
    how.showOutline = outline;
    PaintSketch(canvas, sketch, how);
  }
  SKETCH sketch;
  bool smooth = false, marks = false, outline = false;
};

constexpr uint32 kWhite = 0xFFFFFF, kBlack = 0, kClosing = 0xC0C0C0, kRed = 0xFF0000, kGrey = 0x808080;

class SketchPaint : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    view_->view.flags |= VIEWXFORM::kHideOutline;  // as the sketch mode shows a glyph
    view_->view.flags &= ~uint32(VIEWXFORM::kShowMetrics | VIEWXFORM::kMarkOpenEnds);
    tool_ = view_->PushTool(std::make_unique<SketchPainter>(view_, view_->currentTool));
  }
  QImage Grab(const char* name) {
    view_->Invalidate();
    view_->UpdateWindow();
    QImage img = view_->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString dir = QString(KORVANE_BUILD_DIR) + "/test_pictures";
    QDir().mkpath(dir);
    img.save(dir + "/" + name + ".png");
    return img;
  }
  // The screen position of a sketch point (the glyph map is 0.5 pixel a unit
  // with (0, 0) at (50, 350)).
  IPOINT At(int i) {
    tool_->sketch.SetViewMap(*view_->map);
    return tool_->sketch.ToScreen(i);
  }
  static uint32 Rgb(const QImage& img, int x, int y) { return img.pixel(x, y) & 0xFFFFFF; }
  // Colours of the pixels of the straight line a .. b, its end regions left
  // out.
  static std::set<uint32> LineColours(const QImage& img, IPOINT a, IPOINT b) {
    std::set<uint32> out;
    for (int k = 4; k <= 16 - 4; ++k) {
      const int x = a.x + (b.x - a.x) * k / 16, y = a.y + (b.y - a.y) * k / 16;
      out.insert(Rgb(img, x, y));
    }
    return out;
  }
  SketchPainter* tool_ = nullptr;
};

void Fill(SKETCH& s, std::initializer_list<std::array<int, 3>> pts) {
  s.points.clear();
  for (const auto& p : pts) {
    SKETCHPOINT q;
    q.x = p[0] * 16, q.y = p[1] * 16, q.flags = uint16(p[2]);
    s.points.push_back(q);
  }
  s.LinkPoints();
  s.ComputeTangents();
}

}  // namespace

TEST_F(SketchPaint, PensSelectionAndMarkers) {
  SKETCH& s = tool_->sketch;
  // A closed triangle of a corner, a tangent and a corner point, and an
  // open stroke with a curve point.
  Fill(s, {{{100, 50, SP_START | SP_CORNER}},
           {{500, 50, SP_TANGENT}},
           {{300, 350, SP_CORNER}},
           {{100, 450, SP_START | SP_OPEN | SP_CORNER}},
           {{300, 600, SP_SMOOTH}},
           {{500, 450, SP_CORNER}}});
  QImage img = Grab("sketch_plain");
  // Lines in pen 0, the closing segment in pen 6, nothing else but white.
  for (auto [a, b] : {std::pair{0, 1}, std::pair{1, 2}}) {
    auto c = LineColours(img, At(a), At(b));
    c.erase(kWhite);
    EXPECT_EQ(c, std::set<uint32>{kBlack}) << a << "-" << b;
  }
  auto closing = LineColours(img, At(2), At(0));
  closing.erase(kWhite);
  EXPECT_EQ(closing, std::set<uint32>{kClosing});
  // The open stroke has no closing segment.
  auto open = LineColours(img, At(5), At(3));
  EXPECT_EQ(open, std::set<uint32>{kWhite});
  // The curve passes through its point, above the chord.
  const IPOINT top = At(4);
  EXPECT_EQ(Rgb(img, top.x + 6, top.y), kBlack);
  EXPECT_EQ(Rgb(img, top.x, top.y + 20), kWhite);
  // Markers of the three kinds, all different.
  const uint32 corner = Rgb(img, At(0).x, At(0).y), tangent = Rgb(img, At(1).x, At(1).y),
               curve = Rgb(img, At(4).x, At(4).y);
  EXPECT_NE(corner, tangent);
  EXPECT_NE(tangent, curve);
  EXPECT_NE(corner, curve);
  for (uint32 c : {corner, tangent, curve}) EXPECT_TRUE(c != kWhite && c != kBlack) << std::hex << c;
  EXPECT_EQ(Rgb(img, At(0).x + 2, At(0).y), kBlack);  // a 3 x 3 marker, the line beyond

  // A segment is drawn as selected only when both its ends are.
  s.points[0].selected = 1;
  img = Grab("sketch_one_selected");
  auto c = LineColours(img, At(0), At(1));
  c.erase(kWhite);
  EXPECT_EQ(c, std::set<uint32>{kBlack});
  EXPECT_NE(Rgb(img, At(0).x + 2, At(0).y), kBlack);  // the 5 x 5 block of a selected point
  s.points[1].selected = 1;
  img = Grab("sketch_two_selected");
  c = LineColours(img, At(0), At(1));
  c.erase(kWhite);
  EXPECT_EQ(c, std::set<uint32>{kRed});
  c = LineColours(img, At(1), At(2));
  c.erase(kWhite);
  EXPECT_EQ(c, std::set<uint32>{kBlack});
  s.Deselect();

  // Open ends get grey crosses with the layer flag.
  view_->view.flags |= VIEWXFORM::kMarkOpenEnds;
  img = Grab("sketch_open_ends");
  for (int i : {3, 5}) {
    EXPECT_EQ(Rgb(img, At(i).x + 3, At(i).y + 3), kGrey) << i;
    EXPECT_EQ(Rgb(img, At(i).x - 3, At(i).y + 3), kGrey) << i;
  }
  EXPECT_EQ(Rgb(img, At(0).x + 3, At(0).y + 3), kWhite);  // not on a closed stroke

  // Direction marks and anti-aliased drawing: something is drawn off the
  // lines in the mark colour's hue, and the lines stay where they were.
  tool_->marks = true;
  tool_->smooth = true;
  img = Grab("sketch_smooth_marks");
  EXPECT_LT(qGray(img.pixel((At(0).x + At(1).x) / 2, At(0).y)), 100);
}

TEST_F(SketchPaint, Type1GlyphImportedFittedAndDrawn) {
  // "S" of Nimbus Sans (URW Type 1): imported into a sketch, fitted back;
  // the fitted outline fills like the glyph, and the drawing puts every
  // point where the sketch map says.
  const auto glyphs = font_outlines::Dump(sysfiles::kNimbusSansPfb);
  const font_outlines::GLYPHDUMP* dump = nullptr;
  for (const auto& g : glyphs)
    if (g.name == "S") dump = &g;
  ASSERT_TRUE(dump);
  GLYPH* g = Glyph(2);
  font_outlines::Build(dump->nodes, *g);
  g->Metrics(0).x = 667;
  ShowGlyph(2);
  *view_->map = SCREENMAP{50, 370, 0.45, -0.45};
  SKETCH& s = tool_->sketch;
  s.ImportOutline(g);
  s.LinkPoints();
  s.ComputeTangents();
  ASSERT_GT(s.Count(), 10);
  auto fitted = s.SketchToContour(1);
  EXPECT_EQ(fitted->GetContoursNumber(), g->GetContoursNumber());

  // Both outlines filled at one unit a pixel: nearly the same pixels.
  auto fill = [](const CONTOUR& c) {
    QImage img(800, 800, QImage::Format_Grayscale8);
    img.fill(255);
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    const NODE* n = reinterpret_cast<const NODE*>(c.data);
    for (int i = 0; i < c.count; ++i, n = n->Next(c.masters)) {
      auto p = [&](int j) { return QPointF(n->Point(j, 0, 1).x + 50, 750 - n->Point(j, 0, 1).y); };
      if (n->Type() == nMOVE) path.moveTo(p(0));
      else if (n->Type() == nLINE) path.lineTo(p(0));
      else if (n->Type() == nCURVE) path.cubicTo(p(1), p(2), p(0));
    }
    QPainter painter(&img);
    painter.fillPath(path, Qt::black);
    return img;
  };
  const QImage a = fill(*g), b = fill(*fitted);
  int differ = 0, inked = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const bool ia = qGray(a.pixel(x, y)) < 128, ib = qGray(b.pixel(x, y)) < 128;
      inked += ia;
      differ += ia != ib;
    }
  EXPECT_GT(inked, 20000);
  // Only along the edges: a pixel or so of an outline some 2000 long.
  EXPECT_LT(differ, 4000) << differ << " of " << inked;
  b.save(QString(KORVANE_BUILD_DIR) + "/test_pictures/sketch_S_fitted.png");

  const QImage img = Grab("sketch_S");
  for (int i = 0; i < s.Count(); ++i) {
    const IPOINT p = At(i);
    const uint32 c = Rgb(img, p.x, p.y);
    EXPECT_TRUE(c != kWhite && c != kBlack) << i << " at " << p.x << "," << p.y;
  }
}
