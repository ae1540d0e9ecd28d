// The shape-primitive plug-in as the editor uses it: the built vorlatt.so
// loaded with dlopen, its exports, the grid's and the arc's outlines over a
// table of sizes, handles and drags, the two properties dialogs through
// QTest, and the drawing through the editor's PRIM_DC over a canvas.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "app/test_app.h"
#include "model/glyph.h"
#include "ui/desktop/dataexchange.h"
#include "ui/paint/canvas.h"
#include "support/mainwindow_fixture.h"
#include "tests/model/font_fixture.h"
#include "tests/plugins/primitives/primhost.h"

// Points compare and print by their coordinates.
inline bool operator==(const SPOINT& a, const SPOINT& b) { return a.x == b.x && a.y == b.y; }
inline bool operator==(const IPOINT& a, const IPOINT& b) { return a.x == b.x && a.y == b.y; }
// These stay outside the unnamed namespace below: EXPECT_EQ compares and prints from inside
// gtest's templates, which find the operators by argument-dependent lookup and would not see them
// there.
inline std::ostream& operator<<(std::ostream& os, const SPOINT& p) {
  return os << "(" << p.x << ", " << p.y << ")";
}
inline std::ostream& operator<<(std::ostream& os, const IPOINT& p) {
  return os << "(" << p.x << ", " << p.y << ")";
}

namespace {

using primhost::Library;

// A copy of one outline node holding the points of a single master. In a curve node the end point
// comes first, then the two control points, the order the arc tests rely on.
struct Node {
  uint16 header;
  std::vector<SPOINT> points;
};

// The nodes of master m of an outline.
std::vector<Node> Nodes(const CONTOUR& c, int m = 0) {
  // The points are copied out, so the result stays usable after the contour is gone. The master
  // count goes into each Point call because a node holds the points of all its masters.
  std::vector<Node> out;
  for (int i = 0; i < c.count; i++) {
    const NODE* n = c.GetNode(i);
    Node node{n->header, {}};
    for (int j = 0; j < n->PointCount(); j++) node.points.push_back(n->Point(j, m, c.masters));
    out.push_back(node);
  }
  return out;
}

// Besides fetching the outline, checks that the count GetContour answers is the number of nodes it
// put into the contour, so each test that calls this repeats that check.
std::vector<Node> Outline(PRIM_BASE* p) {
  CONTOUR c(1);
  const int n = p->GetContour(&c);
  EXPECT_EQ(n, c.count);
  return Nodes(c);
}

// The glyph view's mapping: a y axis pointing down, half a pixel a unit.
const SCREENMAP kMap{300, 300, 0.5, -0.5};

// With kMap, glyph point (-200, 200) falls on pixel (200, 200): 300 - 100 across and, as y is
// flipped, 300 - 100 down.
IPOINT Pixel(const SCREENMAP& map, IPOINT p) { return map.ToScreen(p.x, p.y); }

// Fills the grid dialog (or only some fields) and presses a button; the
// text of a refusal's message box, if one shows, goes to refusal, after
// which the dialog is cancelled.
struct GridFields {
  // A field left as {} is a null string and keeps what the dialog shows; only the others are typed
  // over.
  QString width, height, columns, rows, gapX, gapY;
};

// Selecting the old text first makes the typed keys replace it instead of adding to it. The ASSERT
// leaves only this function, so a missing control is reported and the caller goes on with the next
// field.
void SetField(QWidget* dialog, int id, const QString& text) {
  if (text.isNull()) return;
  auto* e = qobject_cast<QLineEdit*>(FindControl(dialog, id));
  ASSERT_TRUE(e) << id;
  e->selectAll();
  QTest::keyClicks(e, text);
}

// In both dialogs id 1 is the button that accepts and id 2 the one that cancels. The answer is
// null when the control is not a push button.
QPushButton* Button(QWidget* dialog, int id) {
  return qobject_cast<QPushButton*>(FindControl(dialog, id));
}

// EditProperties does not return until its dialog closes, so the typing and the click are queued
// with WhenModal before the call. The lambda may capture locals by reference because it runs while
// that call is still in progress. A caller whose values will be refused has to pass refusal, or
// nothing closes the message box.
int RunGridDialog(PRIM_BASE* grid, const GridFields& f, bool ok, QString* refusal = nullptr,
                  int* focusAfterRefusal = nullptr, QImage* picture = nullptr) {
  primhost::WhenModal([&](QWidget* d) {
    SetField(d, 1000, f.width);
    SetField(d, 1001, f.height);
    SetField(d, 1002, f.columns);
    SetField(d, 1003, f.rows);
    SetField(d, 1006, f.gapX);
    SetField(d, 1007, f.gapY);
    if (picture) *picture = d->grab().toImage();
    if (!ok) {
      QTest::mouseClick(Button(d, 2), Qt::LeftButton);
      return;
    }
    // Queued before OK is clicked, because the click does not return while the message box is up.
    // Passing d as the other window keeps the poll from taking the properties dialog, modal as
    // well, for the box.
    if (refusal)
      primhost::WhenModal(
          [&, d](QWidget* box) {
            // The refusal, over the dialog that stays open.
            auto* m = qobject_cast<QMessageBox*>(box);
            ASSERT_TRUE(m);
            *refusal = m->text();
            m->accept();
            // accept() only asks the box to close; the dialog's own code continues after this
            // action has returned. Waiting for a later turn of the event loop lets the focus move
            // back before it is read. The Cancel click then ends the dialog, so a refused run
            // answers 0.
            QTimer::singleShot(0, [&, d] {
              if (focusAfterRefusal) *focusAfterRefusal = ControlId(d->focusWidget());
              QTest::mouseClick(Button(d, 2), Qt::LeftButton);
            });
          },
          d);
    QTest::mouseClick(Button(d, 1), Qt::LeftButton);
  });
  return grid->EditProperties(nullptr);
}

// The closed argument has three states: 1 ticks the box, 0 clears it and a negative value leaves
// it alone. Null strings for the sizes leave those fields alone too, so a test can change the box
// and nothing else.
int RunArcDialog(PRIM_BASE* arc, const QString& width, const QString& height, int closed,
                 QImage* picture = nullptr) {
  primhost::WhenModal([&](QWidget* d) {
    SetField(d, 1000, width);
    SetField(d, 1001, height);
    auto* box = qobject_cast<QCheckBox*>(FindControl(d, 1002));
    ASSERT_TRUE(box);
    // On the box itself (the control is wider than its text).
    if (closed >= 0 && box->isChecked() != bool(closed))
      QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    EXPECT_EQ(box->isChecked(), closed >= 0 ? bool(closed) : box->isChecked());
    if (picture) *picture = d->grab().toImage();
    QTest::mouseClick(Button(d, 1), Qt::LeftButton);
  });
  return arc->EditProperties(nullptr);
}

// gtest makes a new fixture for each test, so each one starts from a freshly built table with
// default sizes and no points. The plug-in owns the primitives: grid and arc are borrowed, and go
// stale once a test calls Free or builds again.
class Vorlatt : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes first because the properties dialogs are widgets, and Qt needs its application object
    // before any widget exists.
    EnsureTestApp();
    ASSERT_TRUE(lib.Loaded()) << dlerror();
    // The table has to be built before Grid and Arc are asked for. It holds two primitives, the
    // grid at index 0 and the arc at index 1.
    ASSERT_EQ(lib.Build(), 2);
    grid = lib.Grid();
    arc = lib.Arc();
    ASSERT_TRUE(grid && arc);
  }
  Library lib;
  PRIM_BASE* grid = nullptr;
  PRIM_BASE* arc = nullptr;
};

}  // namespace

TEST_F(Vorlatt, ExportsNamesAndTables) {
  char name[128];
  EXPECT_EQ(grid->GetName(name, sizeof name), 4);
  EXPECT_STREQ(name, "Grid");
  EXPECT_EQ(arc->GetName(name, sizeof name), 3);
  EXPECT_STREQ(name, "Arc");
  // The limit of size - 1 counts the terminating zero.
  char small[4] = {'?', '?', '?', '?'};
  // A size of 4 gives a limit of 3 bytes: two letters and the zero. The answer counts the letters
  // alone, and the fourth byte keeps its '?'.
  EXPECT_EQ(grid->GetName(small, 4), 2);
  EXPECT_STREQ(small, "Gr");
  EXPECT_EQ(small[3], '?');
  EXPECT_EQ(grid->HasProperties(), 1);
  EXPECT_EQ(arc->HasProperties(), 1);
  // Nothing has been placed yet; the points come into being with the first placement or on demand.
  EXPECT_EQ(grid->GetPointCount(), 0);
  // A second table replaces the first (the sanitizer's leak check at exit
  // sees whether the first primitives were freed).
  ASSERT_EQ(lib.Build(), 2);
  // Asked for again through lib, since grid and arc still point at primitives of the table just
  // replaced.
  ASSERT_TRUE(lib.Grid() && lib.Arc());
  EXPECT_EQ(lib.Arc()->GetName(name, sizeof name), 3);
  // Freeing and building again in one load has to work as well. It also leaves a table for the
  // fixture's destructor to free.
  lib.Free();
  ASSERT_EQ(lib.Build(), 2);

  // Nothing exported but the three functions.
  FILE* nm = popen("nm -D --defined-only " KORVANE_VORLATT, "r");
  ASSERT_TRUE(nm);
  std::set<std::string> symbols;
  char line[512];
  while (std::fgets(line, sizeof line, nm)) {
    char address[64], kind[8], symbol[400];
    // Each width is one less than its buffer, leaving room for the terminating zero. Lines without
    // all three columns are passed over.
    if (std::sscanf(line, "%63s %7s %399s", address, kind, symbol) == 3) symbols.insert(symbol);
  }
  // A non-zero status means nm could not run or failed, which tells that case apart from a wrong
  // symbol list.
  EXPECT_EQ(pclose(nm), 0);
  EXPECT_EQ(symbols, (std::set<std::string>{"PRIM_BuildTable", "PRIM_Free", "PRIM_GetPrimitive"}));
}

TEST_F(Vorlatt, DefaultGridGoesIntoEveryMaster) {
  // The centre falls on pixel (300, 300) and the half size of 200 units is 100 pixels, hence 200
  // to 400 on both axes.
  const IRECT box = primhost::Place(grid, kMap, IPOINT(0, 0));
  // The pixel box of the five control points.
  EXPECT_EQ(box.xmin, 200);
  EXPECT_EQ(box.xmax, 400);
  EXPECT_EQ(box.ymin, 200);
  EXPECT_EQ(box.ymax, 400);
  std::unique_ptr<GLYPH> g(fonttest::MakeGlyph("g", {}, 2));
  // Three columns by three rows of four nodes each make 36. Apply takes the outline once, from a
  // contour of one master, and writes the same points into both masters.
  EXPECT_EQ(primhost::Apply(grid, g.get()), 36);
  ASSERT_EQ(g->count, 36);
  EXPECT_EQ(g->GetContoursNumber(), 9);
  // Two gaps of 10 leave 380 of the 400 units, or 126.67 a cell. The first cell then ends at
  // -73.33 and the second starts at -63.33, which become -73 and -63 in whole units.
  const std::vector<std::pair<int, int>> edges = {{-200, -73}, {-63, 63}, {73, 200}};
  for (int m = 0; m < 2; m++) {
    const std::vector<Node> nodes = Nodes(*g, m);
    for (int c = 0; c < 9; c++) {
      SCOPED_TRACE(testing::Message() << "master " << m << " cell " << c);
      // Cells come column by column, the row changing fastest: cell 5 is column 1, row 2, so x
      // runs from -63 to 63 and y from 73 to 200.
      const auto [x0, x1] = edges[size_t(c / 3)];
      const auto [y0, y1] = edges[size_t(c % 3)];
      const Node* n = &nodes[size_t(4 * c)];
      EXPECT_EQ(n[0].header, nMOVE);
      EXPECT_EQ(n[1].header, nLINE);
      EXPECT_EQ(n[2].header, nLINE);
      EXPECT_EQ(n[3].header, nLINE);
      EXPECT_EQ(n[0].points[0], SPOINT(int16(x0), int16(y0)));
      EXPECT_EQ(n[1].points[0], SPOINT(int16(x1), int16(y0)));
      EXPECT_EQ(n[2].points[0], SPOINT(int16(x1), int16(y1)));
      EXPECT_EQ(n[3].points[0], SPOINT(int16(x0), int16(y1)));
    }
  }
}

TEST_F(Vorlatt, DefaultArcOpenAndClosed) {
  primhost::Place(arc, kMap, IPOINT(0, 0));
  std::vector<Node> nodes = Outline(arc);
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(nodes[0].header, nMOVE | nOPEN);
  EXPECT_EQ(nodes[0].points[0], SPOINT(0, 0));
  EXPECT_EQ(nodes[1].header, nCURVE);
  ASSERT_EQ(nodes[1].points.size(), 3u);
  EXPECT_EQ(nodes[1].points[0], SPOINT(400, 400));
  // The usual control point distance for a quarter circle is about 0.5523 of the radius: 400 x
  // 0.5523 = 220.9, rounded to 221 from the start, and 400 - 220.9 = 179.1, rounded to 179, before
  // the end.
  EXPECT_EQ(nodes[1].points[1], SPOINT(221, 0));
  EXPECT_EQ(nodes[1].points[2], SPOINT(400, 179));
  ASSERT_EQ(RunArcDialog(arc, {}, {}, 1), 1);
  nodes = Outline(arc);
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_EQ(nodes[0].header, nMOVE);
  EXPECT_EQ(nodes[2].header, nLINE);
  // The added line runs to the centre of the ellipse, (0, 400). Without the open flag the contour
  // then closes from there back to the start, giving a pie slice.
  EXPECT_EQ(nodes[2].points[0], SPOINT(0, 400));
  // The host's target of one master receives a copy made with its memory.
  CONTOUR target(1);
  EXPECT_EQ(arc->GetContour(&target), 3);
  EXPECT_EQ(target.count, 3);
  EXPECT_TRUE(target.owns());
}

TEST_F(Vorlatt, GridCellsOverSizesCountsAndGaps) {
  struct Case {
    IPOINT at;
    int width, height;  // as the dialog takes them: twice the half sizes
    int columns, rows, gapX, gapY;
  };
  // Between them the cases cover odd and negative sizes, counts of 0, 1 and 50, and gaps that are
  // zero or negative, where neighbouring cells touch or overlap.
  const Case cases[] = {
      {{0, 0}, 400, 400, 3, 3, 10, 10},      {{120, -40}, 333, 251, 3, 1, 7, 0},
      {{0, 0}, -400, 300, 3, 3, 10, 10},     {{-500, 800}, 600, -600, 1, 3, 25, -5},
      {{10, 10}, -250, -90, 3, 3, 0, 0},     {{0, 0}, 1000, 700, 50, 50, 1, 2},
      {{0, 0}, 400, 400, 1, 1, 10, 10},      {{7, 9}, -301, 203, 1, 1, 0, 0},
      {{0, 0}, 400, 400, 0, 3, 10, 10},      {{0, 0}, 400, 400, 3, 0, 10, 10},
      {{0, 0}, 999, 999, 50, 1, -3, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "at (" << c.at.x << ", " << c.at.y << ") " << c.width
                                    << " x " << c.height << ", " << c.columns << " x " << c.rows
                                    << ", gaps " << c.gapX << ", " << c.gapY);
    primhost::Place(grid, kMap, c.at);
    ASSERT_EQ(RunGridDialog(grid,
                            {QString::number(c.width), QString::number(c.height),
                             QString::number(c.columns), QString::number(c.rows),
                             QString::number(c.gapX), QString::number(c.gapY)},
                            true),
              1);
    const IPOINT l = grid->GetPoint(2), r = grid->GetPoint(4);
    EXPECT_EQ(grid->GetPoint(0), c.at);
    // The grid stores half sizes, and integer division drops the fraction toward zero: 333 gives
    // 166 and a box 332 wide, -301 gives -150 and a box of -300. A negative size puts point 4 on
    // the low side of point 2.
    EXPECT_EQ(r.x - l.x, c.width / 2 * 2);
    EXPECT_EQ(r.y - l.y, c.height / 2 * 2);
    const std::vector<Node> nodes = Outline(grid);
    // A count of zero is accepted by the dialog and gives an empty outline, not an error.
    if (c.columns == 0 || c.rows == 0) {
      EXPECT_TRUE(nodes.empty());
      continue;
    }
    ASSERT_EQ(nodes.size(), size_t(4 * c.columns * c.rows));
    auto cell = [&](int i, int j) { return &nodes[size_t(4 * (i * c.rows + j))]; };
    // A single cell has no neighbour, so the gaps do not enter and its four corners are those of
    // the box itself, even with gaps of 10.
    if (c.columns == 1 && c.rows == 1) {
      EXPECT_EQ(nodes[0].points[0], SPOINT(int16(l.x), int16(l.y)));
      EXPECT_EQ(nodes[1].points[0], SPOINT(int16(r.x), int16(l.y)));
      EXPECT_EQ(nodes[2].points[0], SPOINT(int16(r.x), int16(r.y)));
      EXPECT_EQ(nodes[3].points[0], SPOINT(int16(l.x), int16(r.y)));
      continue;
    }
    EXPECT_EQ(cell(0, 0)[0].points[0], SPOINT(int16(l.x), int16(l.y)));
    // The last cell has to end exactly on the opposite corner, so rounding may not add up across
    // 50 cells.
    EXPECT_EQ(cell(c.columns - 1, c.rows - 1)[2].points[0], SPOINT(int16(r.x), int16(r.y)));
    for (int i = 0; i < c.columns; i++)
      for (int j = 0; j < c.rows; j++) {
        const Node* n = cell(i, j);
        // Four nodes round a box.
        EXPECT_EQ(n[0].header, nMOVE);
        EXPECT_EQ(n[1].points[0].y, n[0].points[0].y);
        EXPECT_EQ(n[2].points[0].x, n[1].points[0].x);
        EXPECT_EQ(n[3].points[0].x, n[0].points[0].x);
        EXPECT_EQ(n[3].points[0].y, n[2].points[0].y);
        if (i + 1 < c.columns) {
          // Cell edges are whole units while the ideal cell width often is not, so a gap may come
          // out one unit off. The difference is signed: a negative gap means the next cell starts
          // before this one ends.
          EXPECT_NEAR(cell(i + 1, j)[0].points[0].x - n[1].points[0].x, c.gapX, 1) << i << "," << j;
        }
        if (j + 1 < c.rows) {
          EXPECT_NEAR(cell(i, j + 1)[0].points[0].y - n[2].points[0].y, c.gapY, 1) << i << "," << j;
        }
      }
  }
}

TEST_F(Vorlatt, ArcOverSizesAndSigns) {
  const int sizes[][2] = {{400, 400}, {-400, 400}, {400, -400}, {-400, -400}, {1000, 450},
                          {-700, -1600}, {37, -5},  {0, 300},   {300, 0},     {-3, 2}};
  for (int closed = 0; closed < 2; closed++)
    for (const auto& s : sizes) {
      SCOPED_TRACE(testing::Message() << s[0] << " x " << s[1] << (closed ? " closed" : " open"));
      primhost::Place(arc, kMap, IPOINT(50, -20));
      ASSERT_EQ(RunArcDialog(arc, QString::number(s[0]), QString::number(s[1]), closed), 1);
      const IPOINT p0 = arc->GetPoint(0), p1 = arc->GetPoint(1);
      EXPECT_EQ(p0, IPOINT(50, -20));
      // The arc's sizes are used whole and with their sign, not halved as the grid's are, so -700
      // puts point 1 at x = -650.
      EXPECT_EQ(p1, IPOINT(50 + s[0], -20 + s[1]));
      const std::vector<Node> nodes = Outline(arc);
      ASSERT_EQ(nodes.size(), closed ? 3u : 2u);
      EXPECT_EQ(nodes[0].header, closed ? nMOVE : (nMOVE | nOPEN));
      EXPECT_EQ(nodes[0].points[0], SPOINT(int16(p0.x), int16(p0.y)));
      const Node& curve = nodes[1];
      EXPECT_EQ(curve.header, nCURVE);
      EXPECT_EQ(curve.points[0], SPOINT(int16(p1.x), int16(p1.y)));
      // Leaves point 0 along the x axis, reaches point 1 along the y axis.
      EXPECT_EQ(curve.points[1].y, p0.y);
      // This also holds for sizes of zero and for a few units, where the control points nearly
      // coincide with the ends.
      EXPECT_EQ(curve.points[2].x, p1.x);
      if (closed) {
        EXPECT_EQ(nodes[2].header, nLINE);
        EXPECT_EQ(nodes[2].points[0], SPOINT(int16(p0.x), int16(p1.y)));
      }
      const double rx = std::abs(s[0]), ry = std::abs(s[1]);
      // Rounding a control point moves it by up to half a unit. That is 0.00125 of a radius of
      // 400, within the tolerance below, but far too much for a radius of 5.
      if (rx < 400 || ry < 400) continue;
      // The curve against the quarter ellipse round (x0, y1).
      const double cx = p0.x, cy = p1.y;
      // Named in the order the curve runs: start, two controls, end. The end is the node's point
      // 0, so it comes last here.
      const SPOINT a = nodes[0].points[0], b = curve.points[1], e = curve.points[2],
                   d = curve.points[0];
      for (int k = 0; k <= 64; k++) {
        const double t = k / 64.0, u = 1 - t;
        const double x = u * u * u * a.x + 3 * u * u * t * b.x + 3 * u * t * t * e.x + t * t * t * d.x;
        const double y = u * u * u * a.y + 3 * u * u * t * b.y + 3 * u * t * t * e.y + t * t * t * d.y;
        // Dividing by the radii turns the ellipse into the unit circle, so r is 1 on it. The
        // standard cubic strays by less than 0.0003; the rest of the 0.002 is for rounded points.
        const double r = std::hypot((x - cx) / rx, (y - cy) / ry);
        EXPECT_NEAR(r, 1.0, 0.002) << "t " << t;
        // Inside the quarter of the two points.
        EXPECT_GE((x - cx) * (p1.x - cx), -1);
        // The product is negative when the curve lies across the centre line from the point. The y
        // test uses point 0 because the centre shares its y with point 1; the -1 allows for
        // floating point noise at the ends.
        EXPECT_GE((y - cy) * (p0.y - cy), -1);
      }
    }
}

TEST_F(Vorlatt, HandlesCatchWithinThreePixels) {
  // The maps differ in scale, in origin and in whether y is flipped, as the reach is counted in
  // pixels and not in glyph units. Even at 0.25 the handles are 50 pixels apart, so none can
  // answer for another.
  const SCREENMAP maps[] = {{300, 300, 0.5, -0.5}, {-40, 900, 1.0, -1.0}, {13, 17, 2.37, -2.37},
                            {0, 0, 0.25, 0.25}};
  for (const SCREENMAP& map : maps) {
    SCOPED_TRACE(testing::Message() << "map " << map.originX << ", " << map.originY << " x "
                                    << map.scaleX);
    primhost::Place(grid, map, IPOINT(100, 50));
    for (int i = 0; i < 5; i++) {
      const IPOINT p = Pixel(map, grid->GetPoint(i));
      // The reach is a square: (3, 3) is caught although it is more than 4 pixels away in a
      // straight line, while going beyond 3 on one axis alone is enough to miss.
      for (const auto& d : {IPOINT(3, 3), IPOINT(-3, 3), IPOINT(3, -3), IPOINT(-3, -3), IPOINT(0, 0)}) {
        const IPOINT at(p.x + d.x, p.y + d.y);
        EXPECT_EQ(grid->HitTest(&at), i);
      }
      for (const auto& d : {IPOINT(4, 0), IPOINT(0, -4), IPOINT(-4, 2), IPOINT(4, 4)}) {
        const IPOINT at(p.x + d.x, p.y + d.y);
        EXPECT_EQ(grid->HitTest(&at), -1) << i;
      }
    }
  }
  // Handles on one another: the lowest index wins.
  ASSERT_EQ(RunGridDialog(grid, {"0", "0", {}, {}, {}, {}}, true), 1);
  const IPOINT c = Pixel(kMap, grid->GetPoint(0));
  // The grid still holds the last map of the loop, and c was computed with kMap, so the mapping
  // has to be set before the hit test.
  grid->SetViewTransform(&kMap);
  EXPECT_EQ(grid->HitTest(&c), 0);
  primhost::Place(arc, kMap, IPOINT(0, 0));
  ASSERT_EQ(RunArcDialog(arc, "4", "-2", 0), 1);
  const IPOINT near = Pixel(kMap, arc->GetPoint(1));
  // At half a pixel a unit, 4 x -2 puts the two points 2 pixels and 1 pixel apart. A press right
  // on point 1 is therefore also within reach of point 0, which wins.
  EXPECT_EQ(arc->HitTest(&near), 0);
  // No points, no handle.
  lib.Free();
  ASSERT_EQ(lib.Build(), 2);
  EXPECT_EQ(lib.Grid()->HitTest(&c), -1);
}

TEST_F(Vorlatt, DragsMoveAndResize) {
  // One pixel a unit, so a cursor position turns into glyph units without rounding and the
  // expected points are exact. The flag 4 passed to the drags is Shift.
  const SCREENMAP map{500, 500, 1.0, -1.0};
  primhost::Place(grid, map, IPOINT(0, 0));
  // Shift keeps squares: both half sizes take the larger distance.
  primhost::Drag d =
      primhost::DragHandle(grid, map, Pixel(map, grid->GetPoint(4)), Pixel(map, IPOINT(300, 100)), 4);
  EXPECT_EQ(d.handle, 4);
  EXPECT_EQ(grid->GetPoint(4), IPOINT(300, 300));
  EXPECT_EQ(grid->GetPoint(2), IPOINT(-300, -300));
  EXPECT_EQ(grid->GetPoint(1), IPOINT(-300, 300));
  EXPECT_EQ(grid->GetPoint(0), IPOINT(0, 0));
  // The box went from 200 to 300 units on each side of the centre. The union is the larger one,
  // 200 to 800 in pixels, and 5 more on each side makes 195 to 805.
  EXPECT_EQ(d.repaint.xmin, 500 - 300 - 5);
  EXPECT_EQ(d.repaint.xmax, 500 + 300 + 5);
  // Without Shift, the corner follows the cursor on both axes.
  d = primhost::DragHandle(grid, map, Pixel(map, grid->GetPoint(2)), Pixel(map, IPOINT(-120, 40)), 0);
  EXPECT_EQ(d.handle, 2);
  // The half sizes are the cursor's distances from the centre without sign. The cursor at (-120,
  // 40) gives 120 and 40, so point 2 lands at (-120, -40) and the grid does not flip.
  EXPECT_EQ(grid->GetPoint(4), IPOINT(120, 40));
  EXPECT_EQ(grid->GetPoint(2), IPOINT(-120, -40));
  // The centre handle translates the grid.
  d = primhost::DragHandle(grid, map, Pixel(map, grid->GetPoint(0)), Pixel(map, IPOINT(50, -20)), 0);
  EXPECT_EQ(d.handle, 0);
  EXPECT_EQ(grid->GetPoint(0), IPOINT(50, -20));
  // All points move by the same (50, -20): (-120, -40) becomes (-70, -60) and (120, 40) becomes
  // (170, 20).
  EXPECT_EQ(grid->GetPoint(2), IPOINT(-70, -60));
  EXPECT_EQ(grid->GetPoint(4), IPOINT(170, 20));
  // A press away from every handle catches nothing.
  d = primhost::DragHandle(grid, map, IPOINT(0, 0), IPOINT(9, 9), 0);
  EXPECT_EQ(d.handle, -1);
  EXPECT_EQ(grid->GetPoint(0), IPOINT(50, -20));
  // The next placement keeps the size.
  primhost::Place(grid, map, IPOINT(1000, 0));
  EXPECT_EQ(grid->GetPoint(4), IPOINT(1120, 40));

  // The arc: Shift squares the box, keeping each side's sign.
  primhost::Place(arc, map, IPOINT(0, 0));
  d = primhost::DragHandle(arc, map, Pixel(map, arc->GetPoint(1)), Pixel(map, IPOINT(300, -100)), 4);
  EXPECT_EQ(d.handle, 1);
  // The larger distance, 300, is used on both axes, and y keeps the minus sign of the cursor's
  // -100.
  EXPECT_EQ(arc->GetPoint(1), IPOINT(300, -300));
  EXPECT_EQ(arc->GetPoint(0), IPOINT(0, 0));
  // Dragging the start with Shift places the start again.
  d = primhost::DragHandle(arc, map, Pixel(map, arc->GetPoint(0)), Pixel(map, IPOINT(-50, 0)), 4);
  EXPECT_EQ(d.handle, 0);
  // Here point 1 at (300, -300) stays fixed. The cursor is -350 and +300 away from it; with 350 on
  // both axes and the signs kept, the start becomes (300 - 350, -300 + 350) = (-50, 50).
  EXPECT_EQ(arc->GetPoint(0), IPOINT(-50, 50));
  // Without Shift the point goes where the cursor is.
  d = primhost::DragHandle(arc, map, Pixel(map, arc->GetPoint(1)), Pixel(map, IPOINT(10, 20)), 0);
  EXPECT_EQ(arc->GetPoint(1), IPOINT(10, 20));
  primhost::Place(arc, map, IPOINT(0, 0));
  // The arc ran from (-50, 50) to (10, 20), a size of 60 x -30, which the new placement repeats
  // from (0, 0).
  EXPECT_EQ(arc->GetPoint(1), IPOINT(60, -30));

  // A fresh primitive's points grow on demand.
  lib.Free();
  ASSERT_EQ(lib.Build(), 2);
  // Reading index 2 creates points 0 to 2, all at (0, 0). A negative index answers (0, 0) too but
  // adds nothing, so the count stays at 3.
  EXPECT_EQ(lib.Arc()->GetPoint(2), IPOINT(0, 0));
  EXPECT_EQ(lib.Arc()->GetPointCount(), 3);
  EXPECT_EQ(lib.Arc()->GetPoint(-1), IPOINT(0, 0));
  EXPECT_EQ(lib.Arc()->GetPointCount(), 3);
}

TEST_F(Vorlatt, GridPropertiesDialog) {
  primhost::Place(grid, kMap, IPOINT(30, 40));
  // Shows the current values, twice the half sizes.
  QImage picture;
  QString width;
  // The action has to end by closing the dialog, or EditProperties would not return. The values it
  // reads are checked after that.
  primhost::WhenModal([&](QWidget* d) {
    width = ControlText(FindControl(d, 1000));
    picture = d->grab().toImage();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Primitive Properties"));
    QTest::mouseClick(Button(d, 2), Qt::LeftButton);
  });
  EXPECT_EQ(grid->EditProperties(nullptr), 0);
  EXPECT_EQ(width, QStringLiteral("400"));
  picture.save(TestPictureDir() + "/vorlatt_grid_properties.png");
  const std::vector<Node> before = Outline(grid);
  // Cancel changes nothing.
  EXPECT_EQ(RunGridDialog(grid, {"100", "100", "2", "2", "0", "0"}, false), 0);
  EXPECT_EQ(Outline(grid).size(), before.size());
  // Still 30 + 200 and 40 + 200: the 100 typed before Cancel never reached the grid.
  EXPECT_EQ(grid->GetPoint(4), IPOINT(230, 240));
  // A negative count is refused; the focus goes back to the field.
  QString refusal;
  int focus = 0;
  // The 0 comes from the Cancel that the helper presses once the refusal is closed. The width and
  // height of 100 were valid, yet they are not applied either: one refused field holds back the
  // whole dialog.
  EXPECT_EQ(RunGridDialog(grid, {"100", "100", "-2", {}, {}, {}}, true, &refusal, &focus), 0);
  EXPECT_EQ(refusal, QStringLiteral("Please enter a positive integer."));
  EXPECT_EQ(focus, 1002);
  EXPECT_EQ(grid->GetPoint(4), IPOINT(230, 240));
  EXPECT_EQ(Outline(grid).size(), before.size());
  refusal.clear();
  EXPECT_EQ(RunGridDialog(grid, {"1x", {}, {}, {}, {}, {}}, true, &refusal, &focus), 0);
  EXPECT_EQ(refusal, QStringLiteral("Please enter an integer."));
  EXPECT_EQ(focus, 1000);
  // 80 cells are 50; OK places the grid again round point 0 (odd sizes
  // halved toward zero).
  EXPECT_EQ(RunGridDialog(grid, {"101", "-61", "80", "1", "2", "0"}, true), 1);
  EXPECT_EQ(grid->GetPoint(0), IPOINT(30, 40));
  // 101 halves to 50 and -61 to -30, so point 4 is (30 + 50, 40 - 30) and point 2 lies opposite
  // it. The negative height stays negative, unlike after a drag.
  EXPECT_EQ(grid->GetPoint(4), IPOINT(80, 10));
  EXPECT_EQ(grid->GetPoint(2), IPOINT(-20, 70));
  EXPECT_EQ(Outline(grid).size(), 50u * 4);
  primhost::WhenModal([&](QWidget* d) {
    // Opened again to see that the cut count of 50 was stored, not the 80 typed; width is only
    // reused here to hold the columns field.
    width = ControlText(FindControl(d, 1002));
    QTest::mouseClick(Button(d, 2), Qt::LeftButton);
  });
  grid->EditProperties(nullptr);
  EXPECT_EQ(width, QStringLiteral("50"));
  // A grid without points gets point 0 at (0, 0).
  lib.Free();
  ASSERT_EQ(lib.Build(), 2);
  // All fields are null, so OK is pressed on the defaults as shown. That alone creates the five
  // points, with half sizes of 200.
  EXPECT_EQ(RunGridDialog(lib.Grid(), {}, true), 1);
  EXPECT_EQ(lib.Grid()->GetPointCount(), 5);
  EXPECT_EQ(lib.Grid()->GetPoint(4), IPOINT(200, 200));
}

TEST_F(Vorlatt, ArcPropertiesDialog) {
  primhost::Place(arc, kMap, IPOINT(10, 10));
  QImage picture;
  EXPECT_EQ(RunArcDialog(arc, "-250", "120", 1, &picture), 1);
  picture.save(TestPictureDir() + "/vorlatt_arc_properties.png");
  // 10 - 250 and 10 + 120: the signed sizes are added to point 0, which stays where it was placed.
  EXPECT_EQ(arc->GetPoint(1), IPOINT(-240, 130));
  std::vector<Node> nodes = Outline(arc);
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_EQ(nodes[0].header, nMOVE);
  // Unchecked again: open.
  EXPECT_EQ(RunArcDialog(arc, {}, {}, 0), 1);
  nodes = Outline(arc);
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(nodes[0].header, nMOVE | nOPEN);
  // Cancel leaves the arc.
  primhost::WhenModal([&](QWidget* d) {
    SetField(d, 1000, "5");
    QTest::mouseClick(Button(d, 2), Qt::LeftButton);
  });
  EXPECT_EQ(arc->EditProperties(nullptr), 0);
  EXPECT_EQ(arc->GetPoint(1), IPOINT(-240, 130));
}

namespace {

constexpr uint32 kWhitePixel = 0xFFFFFFFFu;
// The outline pen, red 0, green 0, blue 192, on the canvas's pixels.
constexpr uint32 kPenPixel = 0xFF0000C0u;

// At 600 x 600 the shapes drawn with kMap, centred or starting at pixel (300, 300), fit with room
// to spare, so stray pixels on any side can be seen.
QImage Blank() {
  QImage image(600, 600, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

// Reads the 32-bit pixel straight from the scan line, which fits Format_RGB32, where the top byte
// is FF. Nothing checks the range, so x and y must lie inside the image.
uint32 At(const QImage& image, int x, int y) {
  return reinterpret_cast<const uint32*>(image.constScanLine(y))[x];
}

// Draws only the shape (no handles), as the host would with Draw alone.
QImage DrawShape(PRIM_BASE* p, const SCREENMAP& map) {
  QImage image = Blank();
  GdiDC dc(&image);
  CANVAS canvas;
  canvas.target = &dc;
  PRIM_CANVAS_DC pdc(&canvas);
  p->SetViewTransform(&map);
  p->Draw(&pdc);
  return image;
}

QImage PaintAll(PRIM_BASE* p, const SCREENMAP& map) {
  QImage image = Blank();
  GdiDC dc(&image);
  CANVAS canvas;
  canvas.target = &dc;
  primhost::Paint(p, map, &canvas);
  return image;
}

}  // namespace

TEST_F(Vorlatt, PaintsCellsAndHandles) {
  primhost::Place(grid, kMap, IPOINT(0, 0));
  const QImage shape = DrawShape(grid, kMap);
  // Both pictures start from the same blank image and draw the same shape, so any pixel that
  // differs between them was changed by DrawHandles.
  const QImage all = PaintAll(grid, kMap);
  all.save(TestPictureDir() + "/vorlatt_grid_painted.png");
  // Every cell's outline on its mapped box (right and bottom exclusive).
  CONTOUR c(1);
  grid->GetContour(&c);
  std::vector<Node> nodes = Nodes(c);
  ASSERT_EQ(nodes.size(), 36u);
  int inside = 0;
  for (size_t k = 0; k < nodes.size(); k += 4) {
    const IPOINT a = kMap.ToScreen(nodes[k].points[0].x, nodes[k].points[0].y);
    const IPOINT b = kMap.ToScreen(nodes[k + 2].points[0].x, nodes[k + 2].points[0].y);
    IRECT box;
    box.Set(a.x, a.y, b.x, b.y);
    for (int x = box.xmin; x < box.xmax; x++) {
      EXPECT_EQ(At(shape, x, box.ymin), kPenPixel) << x;
      EXPECT_EQ(At(shape, x, box.ymax - 1), kPenPixel) << x;
    }
    for (int y = box.ymin; y < box.ymax; y++) {
      EXPECT_EQ(At(shape, box.xmin, y), kPenPixel) << y;
      EXPECT_EQ(At(shape, box.xmax - 1, y), kPenPixel) << y;
    }
    // Counts everything not white strictly inside the one-pixel outline, which shows that the
    // cells are not filled.
    for (int y = box.ymin + 1; y < box.ymax - 1; y++)
      for (int x = box.xmin + 1; x < box.xmax - 1; x++) inside += At(shape, x, y) != kWhitePixel;
  }
  EXPECT_EQ(inside, 0);
  // The handles change only their pictures' pixels: the cross at point 0,
  // dots elsewhere, on the shape as it was.
  std::vector<QRect> handleBoxes;
  for (int i = 0; i < 5; i++) {
    SCOPED_TRACE(i);
    const IPOINT p = Pixel(kMap, grid->GetPoint(i));
    // Seven pixels a side: the handle's own pixel and 3 on each side, the same reach as the hit
    // test.
    handleBoxes.push_back(QRect(p.x - 3, p.y - 3, 7, 7));
    EXPECT_EQ(At(all, p.x, p.y), kPenPixel);  // the picture's inside
    for (int dx : {-3, 3})
      for (int dy : {-3, 3}) EXPECT_EQ(At(all, p.x + dx, p.y + dy), At(shape, p.x + dx, p.y + dy));
    const bool cross = i == 0;
    // The cross reaches the cell's edges; the dot leaves them alone.
    EXPECT_EQ(At(all, p.x, p.y - 3) != At(shape, p.x, p.y - 3), cross);
    EXPECT_EQ(At(all, p.x - 3, p.y) != At(shape, p.x - 3, p.y), cross);
  }
  int changedOutside = 0;
  for (int y = 0; y < 600; y++)
    for (int x = 0; x < 600; x++) {
      bool inHandle = false;
      for (const QRect& r : handleBoxes) inHandle |= r.contains(x, y);
      if (!inHandle) changedOutside += At(all, x, y) != At(shape, x, y);
    }
  EXPECT_EQ(changedOutside, 0);
}

TEST_F(Vorlatt, PaintsTheQuarterBetweenTheArcsPoints) {
  const int signs[][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
  for (int closed = 0; closed < 2; closed++)
    for (const auto& s : signs) {
      SCOPED_TRACE(testing::Message() << s[0] << ", " << s[1] << (closed ? " closed" : ""));
      primhost::Place(arc, kMap, IPOINT(0, 0));
      ASSERT_EQ(RunArcDialog(arc, QString::number(400 * s[0]), QString::number(300 * s[1]), closed),
                1);
      const QImage image = DrawShape(arc, kMap);
      if (s[0] == 1 && s[1] == 1 && !closed) image.save(TestPictureDir() + "/vorlatt_arc_painted.png");
      const IPOINT s0 = Pixel(kMap, arc->GetPoint(0)), s1 = Pixel(kMap, arc->GetPoint(1));
      // A QRect made from two points includes both, so the pixels of the arc's end points count as
      // inside.
      const QRect quarter = QRect(QPoint(std::min(s0.x, s1.x), std::min(s0.y, s1.y)),
                                  QPoint(std::max(s0.x, s1.x), std::max(s0.y, s1.y)));
      int drawn = 0, outside = 0;
      bool nearStart = false, nearEnd = false;
      for (int y = 0; y < 600; y++)
        for (int x = 0; x < 600; x++) {
          if (At(image, x, y) == kWhitePixel) continue;
          drawn++;
          if (!quarter.contains(x, y)) outside++;
          // One pixel of slack at each end, since the drawn curve need not touch the exact pixel
          // the mapping gives.
          nearStart |= std::abs(x - s0.x) <= 1 && std::abs(y - s0.y) <= 1;
          nearEnd |= std::abs(x - s1.x) <= 1 && std::abs(y - s1.y) <= 1;
        }
      EXPECT_EQ(outside, 0);
      EXPECT_TRUE(nearStart);
      EXPECT_TRUE(nearEnd);
      // A quarter of an ellipse of radii 200 and 150 pixels (and the two
      // radii when closed).
      EXPECT_GT(drawn, 200 + (closed ? 340 : 0));
      // The quarter is about 276 pixels long, so a one-pixel line lands between 200 and 400.
      // Closing adds the two radii, 200 + 150 = 350, with 10 either way for shared pixels.
      EXPECT_LT(drawn, 400 + (closed ? 360 : 0));
      // The pixels halfway along the quarter.
      const double cx = s0.x, cy = s1.y, rx = std::abs(s1.x - s0.x), ry = std::abs(s1.y - s0.y);
      // The centre is (s0.x, s1.y), and the middle of the quarter lies 0.707 of each radius from
      // it toward the arc. For 400 x 300 the centre is (300, 150) and the middle about (441, 256).
      const double mx = cx + (s1.x > s0.x ? 1 : -1) * rx * std::sqrt(0.5);
      const double my = cy + (s0.y > s1.y ? 1 : -1) * ry * std::sqrt(0.5);
      bool middle = false;
      // The 5 x 5 block absorbs rounding but still tells which way the arc bends: one curving
      // round the opposite corner would pass near (359, 194) instead.
      for (int y = int(my) - 2; y <= int(my) + 2; y++)
        for (int x = int(mx) - 2; x <= int(mx) + 2; x++) middle |= At(image, x, y) == kPenPixel;
      EXPECT_TRUE(middle);
    }
}
