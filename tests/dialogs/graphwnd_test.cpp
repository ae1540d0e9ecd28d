// The curve graph control, the Axis Graph and the X/Y Axis Interpolation
// dialogs driven with the mouse and keys: points and segments dragged,
// points inserted and deleted, the limits of axis curves, the maps written
// back into the font, and pictures of both dialogs.
#include "dialogs/graphwnd.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "dialogs/mmdialogs.h"
#include "app/test_app.h"
#include "tests/dialogs/mm_fixture.h"

namespace {

using mmtest::DialogTest;

// A parent that keeps the graph's notices.
class Owner : public QWidget, public MessageTarget {
 public:
  std::vector<std::pair<int, int>> notices;
  MsgResult OnMessage(uint32_t id, WParam w, LParam l) override {
    if (id == UM_COMMAND) notices.emplace_back(int(w), int(l));
    return 0;
  }
};

QPoint At(const CGraphWnd* g, double x, double y) {
  return QPoint(g->map.ToScreenX(RoundInt(x)), g->map.ToScreenY(RoundInt(y)));
}

// A point of segment (a, b) at t, on the screen.
QPoint OnSegment(const CGraphWnd* g, const GRAPHCURVE& c, int a, double t) {
  const IPOINT p = c.Point(a), q = c.Point(a + 1);
  const QPoint s = At(g, p.x, p.y), e = At(g, q.x, q.y);
  return QPoint(RoundInt(s.x() + (e.x() - s.x()) * t), RoundInt(s.y() + (e.y() - s.y()) * t));
}

void Drag(QWidget* w, QPoint from, QPoint to) {
  QTest::mousePress(w, Qt::LeftButton, {}, from);
  QTest::mouseMove(w, (from + to) / 2);
  QTest::mouseMove(w, to);
  QTest::mouseRelease(w, Qt::LeftButton, {}, to);
}

// A left click with the right button held down.
void RightHeldClick(QWidget* w, QPoint at) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton,
                    Qt::LeftButton | Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton,
                      Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

std::vector<std::pair<int, int>> Points(const GRAPHCURVE& c) {
  std::vector<std::pair<int, int>> out;
  for (int i = 0; i < c.Count(); ++i) out.emplace_back(c.Point(i).x, c.Point(i).y);
  return out;
}

class GraphControl : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    owner.resize(420, 320);
    graph = new CGraphWnd(&owner);
    graph->xMax = graph->yMax = 1000;
    graph->xUnit = graph->yUnit = 100;
    graph->flags = CGraphWnd::GF_GRID | CGraphWnd::GF_AXES | CGraphWnd::GF_LABELS | CGraphWnd::GF_MARKERS;
    graph->setGeometry(10, 10, 400, 300);
    curve = new GRAPHCURVE(GRAPHCURVE::CF_XMIN | GRAPHCURVE::CF_YMIN | GRAPHCURVE::CF_XMAX | GRAPHCURVE::CF_YMAX, 0,
                           0, 1000, 1000);
    curve->Add(100, 100);
    curve->Add(500, 500);
    curve->Add(900, 100);
    graph->AddCurve(curve);
    owner.show();
    graph->RecalcLayout();
    QApplication::processEvents();
  }
  Owner owner;
  CGraphWnd* graph = nullptr;
  GRAPHCURVE* curve = nullptr;
};

class AxisGraph : public DialogTest {
 protected:
  // A one-axis font whose map has these pairs.
  std::unique_ptr<FONT> FontWithMap(std::vector<std::pair<double, double>> pairs) {
    auto f = mmtest::MakeFont("Map", {{"Weight", 0, 1000}});
    f->axis->mapCount[0] = int32(pairs.size());
    for (size_t i = 0; i < pairs.size(); ++i) {
      f->axis->designMap[0][i][0] = pairs[i].first;
      f->axis->designMap[0][i][1] = pairs[i].second;
    }
    return f;
  }
  void Open(CAxisGraphDlg& dlg, FONT* f) {
    dlg.font = f;
    dlg.show();
    dlg.EnsureInitialised();
    QApplication::processEvents();
  }
  void Type(CAxisGraphDlg& dlg, int id, const QString& text) {
    auto* e = dlg.Item<QLineEdit>(id);
    ASSERT_TRUE(e);
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
    // The field loses the focus.
    dlg.Item<QComboBox>(CAxisGraphDlg::kAxisBox)->setFocus();
    QApplication::processEvents();
  }
  static void Click(CDialog& dlg, int id) {
    auto* b = dlg.Item<QAbstractButton>(id);
    ASSERT_TRUE(b) << id;
    QTest::mouseClick(b, Qt::LeftButton);
  }
};

}  // namespace

// A segment grabbed near its start moves its start point, near its end its
// end point; the grabbed spot follows the mouse.
TEST_F(GraphControl, DraggingASegmentMovesItsNearerEnd) {
  struct CASE {
    double t;
    int moved, kept;
  };
  for (const CASE& c : {CASE{0.25, 0, 1}, CASE{0.75, 1, 0}}) {
    curve->Point(0) = IPOINT(100, 100);
    curve->Point(1) = IPOINT(500, 500);
    owner.notices.clear();
    const QPoint from = OnSegment(graph, *curve, 0, c.t);
    const IPOINT kept = curve->Point(c.kept);
    const QPoint to = from + QPoint(0, -30);
    Drag(graph, from, to);
    EXPECT_EQ(curve->Point(c.kept).x, kept.x) << c.t;
    EXPECT_EQ(curve->Point(c.kept).y, kept.y) << c.t;
    // The grabbed spot lies under the mouse again (within a unit of the
    // screen rounding).
    const IPOINT a = curve->Point(0), b = curve->Point(1);
    const double mx = graph->map.ToGlyphX(to.x()), my = graph->map.ToGlyphY(to.y());
    EXPECT_NEAR(a.x + (b.x - a.x) * c.t, mx, 6) << c.t;
    EXPECT_NEAR(a.y + (b.y - a.y) * c.t, my, 6) << c.t;
    EXPECT_EQ(graph->selPoint, c.moved) << c.t;
    ASSERT_FALSE(owner.notices.empty());
    EXPECT_EQ(owner.notices.front(), std::make_pair(int(CGraphWnd::kNotifySelection), c.moved));
    EXPECT_EQ(owner.notices.back(), std::make_pair(int(CGraphWnd::kNotifyDragged), c.moved));
    EXPECT_EQ(graph->dragging, 0);
  }
}

// Inserting needs the right button held and more than 5 % of the segment;
// the right button while an inner point is dragged deletes it; a click on
// nothing clears the selection; a point stays between its neighbours.
TEST_F(GraphControl, InsertDeleteSelectAndLimits) {
  RightHeldClick(graph, OnSegment(graph, *curve, 0, 0.03));
  EXPECT_EQ(curve->Count(), 3);
  RightHeldClick(graph, OnSegment(graph, *curve, 0, 0.5));
  ASSERT_EQ(curve->Count(), 4);
  EXPECT_NEAR(curve->Point(1).x, 300, 4);
  EXPECT_NEAR(curve->Point(1).y, 300, 4);
  EXPECT_EQ(graph->selPoint, 1);
  EXPECT_EQ(owner.notices.back(), std::make_pair(int(CGraphWnd::kNotifySelection), 1));

  // Dragging point 1 far right stops left of point 2.
  Drag(graph, At(graph, curve->Point(1).x, curve->Point(1).y), At(graph, 800, 300));
  EXPECT_EQ(curve->Point(1).x, curve->Point(2).x - 1);
  // Dragging it below 0 stops at the curve's y limit.
  Drag(graph, At(graph, curve->Point(1).x, curve->Point(1).y), At(graph, 300, -200) + QPoint(0, 0));
  EXPECT_EQ(curve->Point(1).y, 0);

  // The right button during a drag of the inner point 1 deletes it.
  owner.notices.clear();
  const QPoint p1 = At(graph, curve->Point(1).x, curve->Point(1).y);
  QTest::mousePress(graph, Qt::LeftButton, {}, p1);
  QMouseEvent right(QEvent::MouseButtonPress, QPointF(p1), QPointF(graph->mapToGlobal(p1)), Qt::RightButton,
                    Qt::LeftButton | Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(graph, &right);
  QTest::mouseRelease(graph, Qt::LeftButton, {}, p1);
  EXPECT_EQ(Points(*curve), (std::vector<std::pair<int, int>>{{100, 100}, {500, 500}, {900, 100}}));
  EXPECT_EQ(owner.notices.back(), std::make_pair(int(CGraphWnd::kNotifyDeleted), 1));
  // An end point is not deleted.
  const QPoint end = At(graph, 100, 100);
  QTest::mousePress(graph, Qt::LeftButton, {}, end);
  QApplication::sendEvent(graph, &right);
  QTest::mouseRelease(graph, Qt::LeftButton, {}, end);
  EXPECT_EQ(curve->Count(), 3);

  QTest::mouseClick(graph, Qt::LeftButton, {}, At(graph, 100, 900));
  EXPECT_EQ(graph->selPoint, -1);
  EXPECT_EQ(owner.notices.back(), std::make_pair(int(CGraphWnd::kNotifySelection), -1));
}

// The axis map as a curve: the ticks and labels, the x unit by the range.
TEST_F(AxisGraph, ShowsTheMapWithTicksByTheRange) {
  struct CASE {
    double min, max;
    int xUnit;
  };
  for (const CASE& c : {CASE{0, 1000, 100}, CASE{200, 900, 100}, CASE{0, 150, 10}, CASE{300, 700, 50},
                        CASE{0, 3000, 200}}) {
    auto f = FontWithMap({{c.min, 0.0}, {c.max, 1.0}});
    CAxisGraphDlg dlg(&frame);
    Open(dlg, f.get());
    CGraphWnd* g = dlg.Graph();
    ASSERT_TRUE(g);
    ASSERT_EQ(g->curves.size(), 1u);
    EXPECT_EQ(Points(*g->curves[0]),
              (std::vector<std::pair<int, int>>{{int(c.min), 0}, {int(c.max), 1000}}))
        << c.max;
    EXPECT_EQ(g->xUnit, c.xUnit) << c.min << ".." << c.max;
    EXPECT_EQ(g->xStep % c.xUnit, 0);
    EXPECT_EQ(dlg.GetDlgItemText(CAxisGraphDlg::kMin), QString::number(int(c.min)));
    EXPECT_EQ(dlg.GetDlgItemText(CAxisGraphDlg::kMax), QString::number(int(c.max)));
    // The first point may go to the plot's left edge.
    EXPECT_EQ(g->curves[0]->xMin, g->firstXTick * g->xStep);
    EXPECT_LE(g->curves[0]->xMin, int(c.min));
    if (c.max == 1000) {
      // y labels 0..10 inside the plot: ticks 100 apart, divided by 100.
      EXPECT_EQ(g->yStep, 100);
      EXPECT_EQ(g->yLabelDivisor, 100);
      EXPECT_EQ(g->firstYTick, 0);
      for (int k = 0; k <= 10; ++k) EXPECT_GE(g->map.ToScreenY(k * g->yStep), 0) << k;
      EXPECT_LT(g->map.ToScreenY(11 * g->yStep), 0);
      EXPECT_EQ(g->xStep, 100);
      EXPECT_EQ(dlg.Item<QComboBox>(CAxisGraphDlg::kAxisBox)->currentText(), "Weight");
      mmtest::Grab(&dlg, "axis-graph");
    }
  }
}

// The ends of an axis curve move only sideways; the range widens to a
// typed maximum; typed positions move the selected point; Apply writes the
// truncated map, Cancel keeps it; an eleventh point is refused.
TEST_F(AxisGraph, EditsAndWritesTheMap) {
  auto f = FontWithMap({{0, 0.0}, {333.7, 0.4}, {1000, 1.0}});
  CAxisGraphDlg dlg(&frame);
  Open(dlg, f.get());
  CGraphWnd* g = dlg.Graph();
  GRAPHCURVE* c = g->curves[0].get();
  EXPECT_EQ(Points(*c), (std::vector<std::pair<int, int>>{{0, 0}, {333, 400}, {1000, 1000}}));

  // The first point dragged up and right: only x changes. The position
  // fields show while a point is selected.
  EXPECT_FALSE(dlg.GetDlgItem(CAxisGraphDlg::kPosX)->isVisibleTo(&dlg));
  Drag(g, At(g, 0, 0), At(g, 0, 0) + QPoint(20, -60));
  EXPECT_EQ(c->Point(0).y, 0);
  EXPECT_GT(c->Point(0).x, 0);
  EXPECT_TRUE(dlg.GetDlgItem(CAxisGraphDlg::kPosX)->isVisibleTo(&dlg));
  EXPECT_EQ(dlg.GetDlgItemText(CAxisGraphDlg::kPosX), QString::number(c->Point(0).x));
  EXPECT_EQ(dlg.GetDlgItemText(CAxisGraphDlg::kPosY), "0");
  // Typed: the point goes back to 0 (y stays, the ends move only sideways).
  Type(dlg, CAxisGraphDlg::kPosX, "0");
  Type(dlg, CAxisGraphDlg::kPosY, "300");
  EXPECT_EQ(c->Point(0).x, 0);
  EXPECT_EQ(c->Point(0).y, 0);

  // The last point cannot pass 1000 until the maximum says 1200.
  Drag(g, At(g, 1000, 1000), At(g, 1000, 1000) + QPoint(200, 0));
  EXPECT_EQ(c->Point(2).x, 1000);
  Type(dlg, CAxisGraphDlg::kMax, "1200");
  EXPECT_EQ(g->xMax, 1200);
  EXPECT_EQ(c->xMax, 1200);
  Drag(g, At(g, 1000, 1000), At(g, 1300, 1000));
  EXPECT_EQ(c->Point(2).x, 1200);
  // A narrower maximum or a bad one leaves the range.
  Type(dlg, CAxisGraphDlg::kMax, "900");
  EXPECT_EQ(g->xMax, 1200);

  Click(dlg, CAxisGraphDlg::kApply);
  EXPECT_EQ(f->axis->mapCount[0], 3);
  EXPECT_DOUBLE_EQ(f->axis->designMap[0][1][0], 333.0);
  EXPECT_DOUBLE_EQ(f->axis->designMap[0][1][1], 0.4);
  EXPECT_DOUBLE_EQ(f->axis->designMap[0][2][0], 1200.0);
  EXPECT_DOUBLE_EQ(f->axis->designMap[0][2][1], 1.0);

  // Unapplied edits go with Reset; Cancel keeps what Apply wrote.
  Drag(g, OnSegment(g, *c, 0, 0.75), OnSegment(g, *c, 0, 0.75) + QPoint(0, -20));
  Click(dlg, CAxisGraphDlg::kReset);
  EXPECT_EQ(Points(*g->curves[0]), (std::vector<std::pair<int, int>>{{0, 0}, {333, 400}, {1200, 1000}}));
  Drag(g, At(g, 333, 400), At(g, 333, 400) + QPoint(0, -20));
  Click(dlg, win32::IDCANCEL);
  EXPECT_EQ(dlg.result(), win32::IDCANCEL);
  EXPECT_DOUBLE_EQ(f->axis->designMap[0][1][1], 0.4);
  EXPECT_DOUBLE_EQ(f->axis->designMap[0][2][0], 1200.0);

  // Ten points: the eleventh is refused.
  std::vector<std::pair<double, double>> ten;
  for (int i = 0; i < 10; ++i) ten.emplace_back(i * 100.0 + (i == 9 ? 100 : 0), i / 9.0);
  auto full = FontWithMap(ten);
  CAxisGraphDlg dlg10(&frame);
  Open(dlg10, full.get());
  GRAPHCURVE* c10 = dlg10.Graph()->curves[0].get();
  ASSERT_EQ(c10->Count(), 10);
  RightHeldClick(dlg10.Graph(), OnSegment(dlg10.Graph(), *c10, 8, 0.5));
  EXPECT_EQ(c10->Count(), 10);
  // With nine a point goes in, and OK writes ten pairs.
  full->axis->mapCount[0] = 9;
  CAxisGraphDlg dlg9(&frame);
  Open(dlg9, full.get());
  RightHeldClick(dlg9.Graph(), OnSegment(dlg9.Graph(), *dlg9.Graph()->curves[0], 7, 0.5));
  EXPECT_EQ(dlg9.Graph()->curves[0]->Count(), 10);
  Click(dlg9, win32::IDOK);
  EXPECT_EQ(full->axis->mapCount[0], 10);
}

// No font: an empty axis box and no curve; Apply and OK write nothing.
TEST_F(AxisGraph, WithoutAFont) {
  CAxisGraphDlg dlg(&frame);
  Open(dlg, nullptr);
  EXPECT_EQ(dlg.Item<QComboBox>(CAxisGraphDlg::kAxisBox)->count(), 0);
  EXPECT_TRUE(dlg.Graph()->curves.empty());
  Click(dlg, CAxisGraphDlg::kApply);
  Click(dlg, win32::IDOK);
  EXPECT_EQ(dlg.result(), win32::IDOK);
}

// The y curves: the diagonal at first, the ends move only up and down,
// the axis box stores the curve it leaves, "Reset the line" with Cancel
// leaves the diagonal.
TEST_F(AxisGraph, InterpolationCurves) {
  auto f = mmtest::MakeFont("Curves", {{"Weight", 0, 1000}, {"Width", 100, 900}});
  MM_DESIGN design;
  design.Assign(*f->axis);
  CMMInterpolationDlg dlg(&frame);
  dlg.design = &design;
  dlg.show();
  dlg.EnsureInitialised();
  QApplication::processEvents();
  CGraphWnd* g = dlg.Graph();
  ASSERT_EQ(g->curves.size(), 1u);
  EXPECT_EQ(Points(*g->curves[0]), (std::vector<std::pair<int, int>>{{0, 0}, {1000, 1000}}));
  EXPECT_EQ(dlg.Item<QComboBox>(CMMInterpolationDlg::kAxisBox)->count(), 2);
  EXPECT_EQ(g->xLabelDivisor, 100);

  Drag(g, At(g, 0, 0), At(g, 0, 200) + QPoint(-15, 0));
  ASSERT_EQ(g->curves[0]->Count(), 2);
  EXPECT_EQ(g->curves[0]->Point(0).x, 0);
  // Within the screen's resolution of about three units.
  EXPECT_NEAR(g->curves[0]->Point(0).y, 200, 4);
  const int left = g->curves[0]->Point(0).y;
  RightHeldClick(g, OnSegment(g, *g->curves[0], 0, 0.5));
  Drag(g, At(g, g->curves[0]->Point(1).x, g->curves[0]->Point(1).y), At(g, 500, 300));
  mmtest::Grab(&dlg, "xy-interpolation");

  // To the second axis: the first one's curve is stored.
  auto* box = dlg.Item<QComboBox>(CMMInterpolationDlg::kAxisBox);
  box->setCurrentIndex(1);
  Q_EMIT box->activated(1);
  ASSERT_EQ(design.axes[0]->map.count, 3);
  EXPECT_EQ(design.axes[0]->map.items[0].y, left);
  EXPECT_NEAR(design.axes[0]->map.items[1].y, 300, 4);
  EXPECT_EQ(Points(*g->curves[0]), (std::vector<std::pair<int, int>>{{0, 0}, {1000, 1000}}));
  // Back, reset, cancel: the diagonal stays in the edited design.
  box->setCurrentIndex(0);
  Q_EMIT box->activated(0);
  EXPECT_EQ(g->curves[0]->Count(), 3);
  QTest::mouseClick(dlg.Item<QToolButton>(CMMInterpolationDlg::kReset), Qt::LeftButton);
  EXPECT_EQ(Points(*g->curves[0]), (std::vector<std::pair<int, int>>{{0, 0}, {1000, 1000}}));
  QTest::mouseClick(dlg.Item<QPushButton>(win32::IDCANCEL), Qt::LeftButton);
  ASSERT_EQ(design.axes[0]->map.count, 2);
  EXPECT_EQ(design.axes[0]->map.items[0].y, 0);
  EXPECT_EQ(design.axes[0]->map.items[1].y, 1000);
  // The font itself was never touched.
  EXPECT_EQ(f->axis->axes[0]->map.count, 2);
}
