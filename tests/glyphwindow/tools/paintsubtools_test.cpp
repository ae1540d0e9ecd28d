// The painting mode's polygon, lasso and text subtools in glyph windows of
// the real main window, driven by mouse and keys on the fixture font (one
// and two masters), and tried as a user would on DejaVu Sans "H" from the
// Paint bar. The text is checked against fontTools' outline of the same
// character (tests/glyphwindow/tools/painttext_oracle.py). Pictures in the
// build folder, test-pictures/paintsub_*.png.
#include <QFileInfo>
#include <QFontDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

#include <cmath>
#include <sstream>

#include "glyphwindow/editframe.h"
#include "glyphwindow/tools/painttext.h"
#include "glyphwindow/tools/painttool.h"
#include "model/options.h"
#include "platform/commandids.h"
#include "render/sysoutline.h"
#include "support/process.h"
#include "support/system_files.h"
#include "tests/glyphwindow/glyphuser_fixture.h"
#include "tests/support/point_compare.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/dataexchange.h"

namespace {

double Area(const CONTOUR& c, int b, int e) {
  // Nodes b..e of master 0, curves and splines by their points (enough to
  // tell the direction and the size roughly).
  double a = 0;
  for (int i = b; i <= e; ++i) {
    const SPOINT p = c.GetNode(i)->Point(0, 0, c.masters);
    const SPOINT q = c.GetNode(i == e ? b : i + 1)->Point(0, 0, c.masters);
    a += double(p.x) * q.y - double(q.x) * p.y;
  }
  return a / 2;
}

class PaintSubtools : public GlyphUserFixture {
 protected:
  void Start(int masters, int glyph = 0) {
    const int f = AddFont(masters);
    FGEDIT* window = OpenWindow(glyph, f);
    ASSERT_TRUE(window);
    Attach(window, glyph, 0.5, 60, 120);
  }
  PAINTTOOL* Paint(int kind, int colour) {
    w->StartPaintMode(kind);
    QApplication::processEvents();
    auto* t = dynamic_cast<PAINTTOOL*>(view->currentTool);
    if (t) t->OnCommand(colour, 0);
    return t;
  }
  template <class T>
  T* Sub() {
    auto* t = dynamic_cast<PAINTTOOL*>(view->currentTool);
    return t ? dynamic_cast<T*>(t->subTool.get()) : nullptr;
  }
  void Hover(int x, int y) { Mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, At(x, y)); }
  void ClickAt(int x, int y) {
    Hover(x, y);
    Click(At(x, y));
  }
  void RightClick(int x, int y) {
    Mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, At(x, y));
    Mouse(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, At(x, y));
    QApplication::processEvents();
  }
  void Key(Qt::Key k) {
    view->setFocus();
    QTest::keyClick(view, k);
    QApplication::processEvents();
  }
  GLYPH* G() { return view->glyph; }
  SPOINT P(int node, int master = 0) { return G()->GetNode(node)->Point(0, master, G()->masters); }
};

}  // namespace

// ---------------------------------------------------------------------------
// Polygon

TEST_F(PaintSubtools, PolygonTriangleClosesOnTheFirstNodeAndMergesByColour) {
  Start(1);
  Paint(PAINTTOOL::kPolygon, ID_PAINT_BRUSH_EMPTY);
  ASSERT_TRUE(Sub<POLYGONSUBTOOL>());
  EXPECT_TRUE(Enabled(w, ID_PAINT_POLYGON));
  EXPECT_EQ(Checked(w, ID_PAINT_POLYGON), 1);
  const size_t steps0 = Steps().size();
  ClickAt(700, 100);
  ClickAt(900, 100);
  ClickAt(800, 300);
  POLYGONSUBTOOL* poly = Sub<POLYGONSUBTOOL>();
  ASSERT_EQ(poly->polygon.size(), 3u);
  // Within 3 pixels of the first node the pending point snaps onto it.
  Hover(704, 103);
  EXPECT_EQ(poly->pending.p, IPOINT(700, 100));
  Hover(720, 100);
  EXPECT_EQ(poly->pending.p, IPOINT(720, 100));
  ExpectClean("the open polygon", "paintsub_polygon_open");
  RightClick(760, 400);
  EXPECT_EQ(poly->active, 0);
  // A closed triangle, appended and selected; one undo step.
  ASSERT_EQ(G()->GetContoursNumber(), 2);
  EXPECT_EQ(G()->count, 7);
  EXPECT_FALSE(G()->GetNode(4)->header & nOPEN);
  for (int i = 4; i < 7; ++i) EXPECT_TRUE(G()->GetNode(i)->IsSelected()) << i;
  EXPECT_FALSE(G()->GetNode(0)->IsSelected());
  EXPECT_EQ(P(6), SPOINT(800, 300));
  EXPECT_EQ(Steps().size(), steps0 + 1);
  EXPECT_EQ(Steps().back(), 9);
  ExpectClean("the triangle", "paintsub_polygon_triangle");
  // Black over the square's corner, drawn clockwise: one contour.
  w->Undo();
  Paint(PAINTTOOL::kPolygon, ID_PAINT_BRUSH_BLACK);
  ClickAt(500, 650);
  ClickAt(800, 800);
  ClickAt(800, 650);
  RightClick(800, 650);
  EXPECT_EQ(G()->GetContoursNumber(), 1);
  SRECT box;
  G()->GetBoundingRect(&box, 0);
  EXPECT_EQ(box.xmax, 800);
  EXPECT_EQ(box.ymax, 800);
}

TEST_F(PaintSubtools, PolygonHandlesKeysAndBackspace) {
  Start(1);
  Paint(PAINTTOOL::kPolygon, ID_PAINT_BRUSH_EMPTY);
  POLYGONSUBTOOL* poly = Sub<POLYGONSUBTOOL>();
  ASSERT_TRUE(poly);
  const size_t steps0 = Steps().size();
  ClickAt(700, 100);
  ClickAt(900, 100);
  // 9: the next segment a curve, on along the last line.
  Hover(1000, 300);
  Key(Qt::Key_9);
  EXPECT_TRUE(poly->pending.IsCurve());
  EXPECT_EQ(poly->pending.c1, IPOINT(1000, 100));
  // Press and drag: a smooth node, its handles mirrored.
  Press(At(1000, 300));
  MoveTo(At(1000, 300), At(1060, 300), 6);
  const POLYNODE node = poly->polygon.back();
  EXPECT_EQ(node.p, IPOINT(1000, 300));
  EXPECT_EQ(node.c2, IPOINT(940, 300));
  ExpectClean("a handle pulled out", "paintsub_polygon_handle");
  Release(At(1060, 300));
  EXPECT_TRUE(poly->pending.IsCurve());
  EXPECT_EQ(poly->pending.c1, IPOINT(1060, 300));
  // The curve leaves horizontally: it arrives vertically, 0.55197 of the
  // height before its end.
  Hover(1200, 100);
  EXPECT_EQ(poly->pending.c2, IPOINT(1200, 210));
  // A press that moves less than 4 pixels pulls no handle.
  Press(At(1200, 100));
  MoveTo(At(1200, 100), At(1204, 102), 2);
  Release(At(1204, 102));
  EXPECT_EQ(poly->polygon.back().p, IPOINT(1200, 100));
  EXPECT_EQ(poly->polygon.back().c2, IPOINT(1200, 210));
  // 8: back to a line; 0: a curve with both controls on its end.
  Hover(1300, 0);
  Key(Qt::Key_8);
  EXPECT_FALSE(poly->pending.IsCurve());
  Key(Qt::Key_0);
  EXPECT_TRUE(poly->pending.IsCurve());
  EXPECT_EQ(poly->pending.c1, IPOINT(1300, 0));
  Key(Qt::Key_Tab);
  EXPECT_FALSE(poly->pending.IsCurve());
  ExpectClean("the polygon with curves", "paintsub_polygon_curves");
  // Backspace takes the nodes back one by one; an empty polygon is dropped
  // without an undo step.
  const size_t n = poly->polygon.size();
  for (size_t i = 0; i < n; ++i) Key(Qt::Key_Backspace);
  EXPECT_EQ(poly->active, 0);
  EXPECT_EQ(G()->count, 4);
  EXPECT_EQ(Steps().size(), steps0);
  ExpectClean("nothing left");
}

TEST_F(PaintSubtools, PolygonSmoothingAndFreehandCurves) {
  Start(1);
  Paint(PAINTTOOL::kPolygon, ID_PAINT_BRUSH_EMPTY);
  POLYGONSUBTOOL* poly = Sub<POLYGONSUBTOOL>();
  ASSERT_TRUE(poly);
  ClickAt(700, 0);
  ClickAt(800, 100);
  Key(Qt::Key_6);
  EXPECT_EQ(poly->smoothMark, 1);
  ClickAt(900, 140);
  ClickAt(1000, 100);
  ClickAt(1100, 0);
  Hover(1150, -50);
  Key(Qt::Key_6);
  // The nodes after the mark became one curve to the last one.
  ASSERT_EQ(poly->polygon.size(), 3u);
  EXPECT_TRUE(poly->polygon[2].IsCurve());
  EXPECT_EQ(poly->polygon[2].p, IPOINT(1100, 0));
  EXPECT_EQ(poly->smoothMark, -1);
  EXPECT_FALSE(poly->pending.IsCurve());
  // 7: the next curve follows the pointer until a click.
  Key(Qt::Key_7);
  EXPECT_TRUE(poly->freehandCurve);
  auto wave = [](int k) { return 2 * int(50 * std::sin(k / 3.0)); };
  for (int k = 1; k <= 10; ++k) Hover(1100 + 20 * k, wave(k));
  EXPECT_TRUE(poly->pending.IsCurve());
  EXPECT_EQ(poly->pending.p, IPOINT(1300, wave(10)));
  ExpectClean("a freehand curve", "paintsub_polygon_freehand");
  ClickAt(1300, wave(10));
  ASSERT_EQ(poly->polygon.size(), 4u);
  EXPECT_TRUE(poly->polygon[3].IsCurve());
  RightClick(1300, 300);
  EXPECT_EQ(G()->GetContoursNumber(), 2);
  EXPECT_EQ(G()->count, 4 + 4);
}

TEST_F(PaintSubtools, PolygonBegunOnAContourRedrawsItInBothMasters) {
  Start(2);
  Paint(PAINTTOOL::kPolygon, ID_PAINT_BRUSH_BLACK);
  POLYGONSUBTOOL* poly = Sub<POLYGONSUBTOOL>();
  ASSERT_TRUE(poly);
  // From node 1 (550, 0) out to the right and back onto node 2 (550, 700).
  ClickAt(550, 0);
  EXPECT_EQ(poly->stroke.startNode, 1);
  ClickAt(800, 200);
  ClickAt(800, 500);
  ClickAt(550, 700);
  ExpectClean("the polygon on the contour", "paintsub_polygon_redraw_open");
  RightClick(900, 800);
  ASSERT_EQ(G()->count, 6);
  EXPECT_EQ(G()->GetContoursNumber(), 1);
  const SPOINT want0[] = {{50, 0}, {550, 0}, {800, 200}, {800, 500}, {550, 700}, {50, 700}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(P(i), want0[i]) << i;
    // Master 1 is master 0 moved by the start node's offset, and the path
    // meets its end node there.
    EXPECT_EQ(P(i, 1), SPOINT(int16(want0[i].x + 40), want0[i].y)) << i;
    EXPECT_EQ(G()->GetNode(i)->IsSelected(), i >= 1 && i <= 4) << i;
  }
  ExpectClean("the redrawn contour", "paintsub_polygon_redrawn");
}

TEST_F(PaintSubtools, PolygonTracedWithTheBrush) {
  Start(1);
  g_options->PaintTracePolygon = 1;
  PAINTTOOL* t = Paint(PAINTTOOL::kPolygon, ID_PAINT_BRUSH_EMPTY);
  ASSERT_TRUE(t);
  t->OnCommand(ID_PAINT_BRUSH_80, 0);
  POLYGONSUBTOOL* poly = Sub<POLYGONSUBTOOL>();
  ASSERT_TRUE(poly);
  EXPECT_EQ(poly->trace, 1);
  const IPOINT zig[] = {{700, 0}, {900, 150}, {1100, 0}, {1300, 150}};
  for (const IPOINT& p : zig) ClickAt(p.x, p.y);
  // No curves while tracing.
  Key(Qt::Key_9);
  EXPECT_FALSE(poly->pending.IsCurve());
  RightClick(1300, 400);
  ASSERT_EQ(G()->GetContoursNumber(), 2);
  const int b = G()->GetContourBegin(G()->count - 1);
  double length = 0;
  for (int i = 1; i < 4; ++i) length += std::hypot(zig[i].x - zig[i - 1].x, zig[i].y - zig[i - 1].y);
  EXPECT_NEAR(std::fabs(Area(*G(), b, G()->count - 1)), length * 80, length * 80 * 0.02);
  EXPECT_TRUE(G()->GetNode(b)->IsSelected());
  g_options->PaintTracePolygon = 0;
  ExpectClean("the traced band", "paintsub_polygon_trace");
}

// ---------------------------------------------------------------------------
// Lasso

TEST_F(PaintSubtools, LassoOfClicksAndDragsCutsTheSquare) {
  Start(1);
  g_options->EditNotFillOpen = 1;
  // An open stroke beside the square that the lasso crosses.
  fonttest::AddNode(G(), uint16(nMOVE | nOPEN), {SPOINT(600, 600)});
  fonttest::AddNode(G(), nLINE, {SPOINT(700, 800)});
  Paint(PAINTTOOL::kSelect, ID_PAINT_BRUSH_BLACK);
  ASSERT_TRUE(Sub<SELECTSUBTOOL>());
  const size_t steps0 = Steps().size();
  // Corners by clicks, one side drawn freehand with the button held.
  ClickAt(400, -100);
  Hover(1000, -100);
  ClickAt(1000, -100);
  Press(At(1000, 900));
  MoveTo(At(1000, 900), At(700, 900), 6);
  MoveTo(At(700, 900), At(400, 900), 6);
  Release(At(400, 900));
  SELECTSUBTOOL* lasso = Sub<SELECTSUBTOOL>();
  EXPECT_GE(lasso->lasso.size(), 10u);
  ExpectClean("the lasso", "paintsub_lasso_open");
  // The right button closes it from its last point back to the first.
  Mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, At(400, 900));
  Mouse(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, At(400, 900));
  QApplication::processEvents();
  EXPECT_EQ(lasso->active, 0);
  // Two closed pieces, the inside one selected after the outside one, and
  // the open stroke unchanged at the end.
  ASSERT_EQ(G()->GetContoursNumber(), 3);
  EXPECT_EQ(Steps().size(), steps0 + 1);
  SRECT outside, inside;
  CONTOUR a(1), b(1);
  a.AppendNodeRecords(G(), 0, 4);
  b.AppendNodeRecords(G(), 4, 4);
  a.GetBoundingRect(&outside, 0);
  b.GetBoundingRect(&inside, 0);
  EXPECT_EQ(outside.xmax, 400);
  EXPECT_EQ(inside.xmin, 400);
  EXPECT_EQ(inside.xmax, 550);
  EXPECT_FALSE(G()->GetNode(0)->IsSelected());
  EXPECT_TRUE(G()->GetNode(4)->IsSelected());
  EXPECT_EQ(G()->GetNode(8)->header & (0xFF | nOPEN), nMOVE | nOPEN);
  EXPECT_EQ(P(8), SPOINT(600, 600));
  EXPECT_EQ(P(9), SPOINT(700, 800));
  ExpectClean("the cut square", "paintsub_lasso_cut");
  // A lasso of one click encloses nothing: no undo step.
  ClickAt(100, 100);
  RightClick(100, 100);
  EXPECT_EQ(Steps().size(), steps0 + 1);
}

// ---------------------------------------------------------------------------
// Text

namespace {

// The fontTools outline of a character: per contour its signed area and
// on-curve points.
struct ORACLE_CONTOUR {
  double area = 0;
  std::vector<SPOINT> points;
};
std::vector<ORACLE_CONTOUR> TextOracle(const std::string& font, char c, int cell) {
  const testproc::RESULT r = testproc::Python(
      {std::string(KORVANE_SOURCE_DIR) + "/tests/glyphwindow/tools/painttext_oracle.py", font, std::string(1, c),
       std::to_string(cell)});
  EXPECT_EQ(r.status, 0) << r.out;
  std::vector<ORACLE_CONTOUR> out;
  std::istringstream in(r.out);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream l(line);
    ORACLE_CONTOUR oc;
    l >> oc.area;
    std::string p;
    while (l >> p) {
      int x = 0, y = 0;
      std::sscanf(p.c_str(), "%d,%d", &x, &y);
      oc.points.push_back(SPOINT(int16(x), int16(y)));
    }
    out.push_back(oc);
  }
  return out;
}

}  // namespace

TEST_F(PaintSubtools, TextDialogDescribesTheFont) {
  Start(1);
  CPaintText dlg(w);
  dlg.EnsureInitialised();
  EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Enter Text"));
  dlg.size = 120;
  dlg.font = {QStringLiteral("DejaVu Sans"), 700, true};
  EXPECT_EQ(dlg.Description(), QStringLiteral("DejaVu Sans Bold Italic at 120 units"));
  dlg.font = {QStringLiteral("DejaVu Sans"), 300, false};
  EXPECT_EQ(dlg.Description(), QStringLiteral("DejaVu Sans Light at 120 units"));
  dlg.font = {QStringLiteral("Arial"), 0, false};
  EXPECT_EQ(dlg.Description(), QStringLiteral("Arial at 120 units"));
  EXPECT_EQ(FontDescription({QStringLiteral("DejaVu Sans"), 700, true}), "DejaVu Sans:bold:italic");
  EXPECT_EQ(FontDescription({QStringLiteral("A-B:C"), 400, false}), "A\\-B\\:C");
}

TEST_F(PaintSubtools, TextAIsDejaVuSansAtTheClickPoint) {
  Start(1, 4);  // the empty "space"
  g_options->PaintTextSize = 300;
  Paint(PAINTTOOL::kText, ID_PAINT_BRUSH_EMPTY);
  ASSERT_TRUE(Sub<TEXTSUBTOOL>());
  const size_t steps0 = Steps().size();
  // The Font button: DejaVu Sans at 12 points is 120 units.
  QString described;
  WhenModal([&](QWidget* d) {
    Grab(d, "paintsub_text_dialog");
    WhenModal([&](QWidget* fd) {
      auto* fontDialog = qobject_cast<QFontDialog*>(fd);
      ASSERT_TRUE(fontDialog);
      QFont f(QStringLiteral("DejaVu Sans"));
      f.setStyleName(QStringLiteral("Book"));
      f.setPointSize(12);
      fontDialog->setCurrentFont(f);
      fontDialog->accept();
    });
    QTest::mouseClick(FindControl(d, CPaintText::kFont), Qt::LeftButton);
    described = ControlText(FindControl(d, CPaintText::kDescription));
    QLineEdit* e = LineEditOf(FindControl(d, CPaintText::kText));
    e->setFocus();
    QTest::keyClicks(e, "A");
    Grab(d, "paintsub_text_dialog_filled");
    QTest::mouseClick(FindControl(d, win32::IDOK), Qt::LeftButton);
  });
  ClickAt(100, 50);
  EXPECT_EQ(described, QStringLiteral("DejaVu Sans at 120 units"));
  EXPECT_EQ(g_options->PaintTextSize, 120);
  EXPECT_EQ(Steps().size(), steps0 + 1);
  // The characters' contours: fontTools' outline of the same font, each
  // contour the other way round, the baseline at the click.
  SYSTEM_FONT probe;
  ASSERT_TRUE(probe.Select("DejaVu Sans", 120));
  const std::vector<ORACLE_CONTOUR> want = TextOracle(probe.Path(), 'A', 120);
  ASSERT_EQ(G()->GetContoursNumber(), int(want.size()));
  int b = 0;
  // The contours come last first.
  for (auto it = want.rbegin(); it != want.rend(); ++it) {
    const ORACLE_CONTOUR& oc = *it;
    SCOPED_TRACE(b);
    const int e = G()->GetContourEnd(b);
    std::vector<SPOINT> on;
    for (int i = b; i <= e; ++i)
      if (G()->GetNode(i)->Type() != nOFF) on.push_back(SPOINT(int16(P(i).x - 100), int16(P(i).y - 50)));
    ASSERT_EQ(on.size(), oc.points.size());
    auto key = [](const SPOINT& p) { return std::make_pair(p.x, p.y); };
    std::vector<SPOINT> a = on, o = oc.points;
    std::sort(a.begin(), a.end(), [&](auto l, auto r) { return key(l) < key(r); });
    std::sort(o.begin(), o.end(), [&](auto l, auto r) { return key(l) < key(r); });
    for (size_t i = 0; i < a.size(); ++i) {
      EXPECT_NEAR(a[i].x, o[i].x, 1) << i;
      EXPECT_NEAR(a[i].y, o[i].y, 1) << i;
    }
    // Reversed: the opposite turn.
    EXPECT_LT(Area(*G(), b, e) * oc.area, 0);
    for (int i = b; i <= e; ++i) EXPECT_TRUE(G()->GetNode(i)->IsSelected());
    b = e + 1;
  }
  ExpectClean("the painted A", "paintsub_text_a");
}

TEST_F(PaintSubtools, TextCutsInWhiteAndCancelLeavesAllAlone) {
  Start(1);
  g_options->PaintTextSize = 400;
  Paint(PAINTTOOL::kText, ID_PAINT_BRUSH_WHITE);
  auto enter = [&](const char* text, bool ok) {
    WhenModal([=](QWidget* d) {
      auto* dlg = dynamic_cast<CPaintText*>(d);
      ASSERT_TRUE(dlg);
      dlg->font = {QStringLiteral("DejaVu Sans"), 700, false};
      QLineEdit* e = LineEditOf(FindControl(d, CPaintText::kText));
      QTest::keyClicks(e, text);
      QTest::mouseClick(FindControl(d, ok ? win32::IDOK : win32::IDCANCEL), Qt::LeftButton);
    });
  };
  const int nodes = G()->count;
  const size_t steps0 = Steps().size();
  const bool redo = w->CanRedo();
  enter("O", false);
  ClickAt(100, 100);
  EXPECT_EQ(G()->count, nodes);
  EXPECT_EQ(Steps().size(), steps0);
  EXPECT_EQ(w->CanRedo(), redo);
  ExpectClean("after Cancel");
  // An empty text leaves the glyph as it is.
  enter("", true);
  ClickAt(100, 100);
  EXPECT_EQ(G()->count, nodes);
  EXPECT_EQ(Steps().size(), steps0);
  // "O" in white: its ring is cut out of the square, leaving the square
  // with the ring's shape as a hole and the inner island.
  enter("O", true);
  ClickAt(120, 150);
  EXPECT_EQ(Steps().size(), steps0 + 1);
  EXPECT_EQ(G()->GetContoursNumber(), 3);
  ExpectClean("the O cut out", "paintsub_text_white");
}

// ---------------------------------------------------------------------------
// As a user: DejaVu Sans "H" from the Paint bar

TEST_F(PaintSubtools, PolygonLassoAndTextOnDejaVuSansH) {
  ASSERT_TRUE(QFileInfo::exists(QString::fromLatin1(sysfiles::kDejaVuSans))) << "fonts-dejavu-core";
  ASSERT_TRUE(Open(sysfiles::kDejaVuSans));
  const int f = g_fontList.current;
  FONT* dv = g_fontList.GetFont(f);
  int32 h = -1;
  ASSERT_TRUE(dv->FindGlyph("H", &h, false));
  FGEDIT* window = OpenWindow(h, f);
  ASSERT_TRUE(window);
  Attach(window, h, 0.25, 60, 120);
  const int contours0 = G()->GetContoursNumber();
  const size_t steps0 = Steps().size();
  // The painting mode from the Tools bar's Contour, then the Paint bar.
  w->OnCommand(ID_TOOL_CONTOUR);
  QApplication::processEvents();
  auto* t = dynamic_cast<PAINTTOOL*>(view->currentTool);
  ASSERT_TRUE(t);
  ASSERT_TRUE(w->paintBar && w->paintBar->isVisible());
  auto click = [&](int id) {
    QAction* a = CommandRegistry::Instance().Action(id);
    QToolButton* b = nullptr;
    for (QToolBar* bar : w->paintBar->findChildren<QToolBar*>())
      if (!b && a) b = qobject_cast<QToolButton*>(bar->widgetForAction(a));
    ASSERT_TRUE(b) << id;
    ASSERT_TRUE(b->isEnabled()) << id;
    QTest::mouseClick(b, Qt::LeftButton);
    QApplication::processEvents();
  };
  t->OnCommand(ID_PAINT_BRUSH_BLACK, 0);
  click(ID_PAINT_POLYGON);
  ASSERT_EQ(t->subToolKind, PAINTTOOL::kPolygon);
  Grab(w->paintBar, "paintsub_user_paintbar");
  // Three clicks and a right click: a triangle above the crossbar.
  ClickAt(1700, 1000);
  ClickAt(2100, 1000);
  ClickAt(1900, 1400);
  Grab(SubOf(w), "paintsub_user_polygon_open");
  RightClick(1900, 1400);
  EXPECT_EQ(G()->GetContoursNumber(), contours0 + 1);
  EXPECT_EQ(Steps().size(), steps0 + 1);
  Grab(SubOf(w), "paintsub_user_polygon");

  // A lasso across the left stem cuts it in two, the upper part selected.
  click(ID_PAINT_SELECT);
  ASSERT_EQ(t->subToolKind, PAINTTOOL::kSelect);
  SRECT box;
  G()->GetBoundingRect(&box, 0);
  ClickAt(box.xmin - 100, 1100);
  ClickAt(box.xmin + 400, 1100);
  ClickAt(box.xmin + 400, 1600);
  ClickAt(box.xmin - 100, 1600);
  Grab(SubOf(w), "paintsub_user_lasso_open");
  RightClick(box.xmin - 100, 1600);
  EXPECT_EQ(Steps().size(), steps0 + 2);
  EXPECT_EQ(G()->GetContoursNumber(), contours0 + 2);
  EXPECT_TRUE(G()->GetNode(G()->count - 1)->IsSelected());
  Grab(SubOf(w), "paintsub_user_lasso");

  // Text "A" beside the glyph, as new contours (black would join the
  // lasso's piece to its stem again).
  t->OnCommand(ID_PAINT_BRUSH_EMPTY, 0);
  click(ID_PAINT_TEXT);
  ASSERT_EQ(t->subToolKind, PAINTTOOL::kText);
  g_options->PaintTextSize = 1000;
  WhenModal([&](QWidget* d) {
    auto* dlg = dynamic_cast<CPaintText*>(d);
    ASSERT_TRUE(dlg);
    dlg->font = {QStringLiteral("DejaVu Sans"), 0, false};
    QTest::keyClicks(LineEditOf(FindControl(d, CPaintText::kText)), "A");
    QTest::mouseClick(FindControl(d, win32::IDOK), Qt::LeftButton);
  });
  ClickAt(1350, 0);
  EXPECT_EQ(Steps().size(), steps0 + 3);
  EXPECT_EQ(G()->GetContoursNumber(), contours0 + 4);
  Grab(SubOf(w), "paintsub_user_text");
  // Three undo steps take it all back.
  for (int i = 0; i < 3; ++i) w->Undo();
  EXPECT_EQ(G()->GetContoursNumber(), contours0);
}
