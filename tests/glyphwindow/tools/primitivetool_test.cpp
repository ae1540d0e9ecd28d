// The primitive placement tool in glyph windows of the real main window:
// a fake primitive that records the calls it gets and builds a known square
// (placing, snapping and Shift in a drag, the properties button, a double
// click's commit and the Enter after it, Cancel and Esc, four masters), then
// the real "Grid" of vorlatt.so placed into DejaVu Sans "H" from the
// Primitives panel as a user would. Pictures in the build folder,
// test-pictures/primitivetool_*.png.
#include "glyphwindow/tools/primitivetool.h"

#include <QFileInfo>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <algorithm>
#include <string>
#include <vector>

#include "app/fmaincmds.h"
#include "app/primitivesdlg.h"
#include "app/primregistry.h"
#include "glyphwindow/editframe.h"
#include "model/guides.h"
#include "outline/cleanup.h"
#include "platform/commandids.h"
#include "plugins/primitives/primbase.h"
#include "support/system_files.h"
#include "tests/glyphwindow/glyphuser_fixture.h"
#include "tests/support/point_compare.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/dataexchange.h"

namespace {

// Two control points: the centre and a corner; the shape is the square
// they span around the centre, counter-clockwise.
class FakePrimitive : public PRIM_BASE {
 public:
  FakePrimitive() : PRIM_BASE(nullptr) {}
  int GetName(char* buffer, int size) override {
    std::snprintf(buffer, size_t(size), "Fake");
    return 4;
  }
  void SetViewTransform(const SCREENMAP* map) override {
    calls.push_back("view");
    PRIM_BASE::SetViewTransform(map);
  }
  void Place(const IPOINT* at) override {
    calls.push_back("place " + std::to_string(at->x) + " " + std::to_string(at->y));
    points.Clear();
    points.Append(at, 1);
    const IPOINT corner(at->x + 100, at->y + 100);
    points.Append(&corner, 1);
  }
  int CreateGdiObjects() override {
    calls.push_back("create");
    return 1;
  }
  void DeleteGdiObjects() override { calls.push_back("delete"); }
  void DrawHandles(PRIM_DC* dc) override {
    dc->SelectPen(0x0000FF, 1);
    for (int i = 0; i < points.count; ++i) {
      const IPOINT p = view.ToScreen(points.items[i].x, points.items[i].y);
      dc->Rectangle(p.x - 3, p.y - 3, p.x + 4, p.y + 4);
    }
  }
  void Draw(PRIM_DC* dc) override {
    ++draws;
    dc->SelectPen(0x000000, 1);
    dc->SelectHollowBrush();
    const IPOINT a = view.ToScreen(Corner(-1).x, Corner(-1).y), b = view.ToScreen(Corner(1).x, Corner(1).y);
    dc->Rectangle(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1);
  }
  void BuildContour() override {
    outline.Clear();
    outline.Init(1);
    const IPOINT lo = Corner(-1), hi = Corner(1);
    const IPOINT pts[4] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
    alignas(4) uint8 buf[kMaxNodeBytes] = {};
    NODE* n = reinterpret_cast<NODE*>(buf);
    for (int i = 0; i < (empty ? 0 : 4); ++i) {
      n->header = i == 0 ? nMOVE : nLINE;
      n->Point(0, 0, 1) = SPOINT(int16(pts[i].x), int16(pts[i].y));
      outline.AppendNodeRecord(n);
    }
  }
  void MovePoint(int index, const IPOINT* p, int flags) override {
    calls.push_back("move " + std::to_string(index) + " " + std::to_string(p->x) + " " +
                    std::to_string(p->y) + " " + std::to_string(flags & 4));
    if (index >= 0 && index < points.count) points.items[index] = *p;
  }
  void GetBounds(IRECT* r) override {
    r->SetEmpty();
    if (points.count < 2) return;
    for (int sign : {-1, 1}) {
      const IPOINT c = Corner(sign);
      const IPOINT p = view.ToScreen(c.x, c.y);
      r->xmin = std::min(r->xmin, p.x), r->ymin = std::min(r->ymin, p.y);
      r->xmax = std::max(r->xmax, p.x), r->ymax = std::max(r->ymax, p.y);
    }
  }
  // The last call that was not a repaint's mapping.
  std::string Last() const {
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
      if (*it != "view") return *it;
    return {};
  }
  int HasProperties() override { return properties; }
  int EditProperties(QWidget*) override {
    calls.push_back("properties");
    if (points.count > 1) points.items[1].x += 50;
    return 1;
  }

  IPOINT Corner(int sign) const {
    const IPOINT c = points.items[0], k = points.items[1];
    const int dx = std::abs(k.x - c.x), dy = std::abs(k.y - c.y);
    return IPOINT(c.x + sign * dx, c.y + sign * dy);
  }
  std::vector<std::string> calls;
  int properties = 0;
  int draws = 0;
  bool empty = false;
};

class PrimitiveTool : public GlyphUserFixture {
 protected:
  void Start(int masters) {
    const int f = AddFont(masters);
    FGEDIT* window = OpenWindow(2, f);  // "C": a square 70..530 x 0..700
    ASSERT_TRUE(window);
    Attach(window, 2, 0.5, 60, 100, QSize(700, 640));
  }
  PRIMITIVETOOL* Tool() { return dynamic_cast<PRIMITIVETOOL*>(view->currentTool); }
  // The primitive placed as the main frame passes the panel's Place on.
  void Place(PRIM_BASE* p) {
    win::SendMessage(w, UM_COMMAND, CMD_PLACEPRIMITIVE, PtrParam(p));
    QApplication::processEvents();
  }
  QPushButton* BarButton(int id) { return qobject_cast<QPushButton*>(FindControl(w, id)); }
  void Key(Qt::Key k) {
    view->setFocus();
    QTest::keyClick(view, k);
    QApplication::processEvents();
  }
  FakePrimitive fake;
};

}  // namespace

TEST_F(PrimitiveTool, PlacedInTheMiddleDraggedWithSnapAndShiftThenDoubleClicked) {
  Start(1);
  const GRECT c = view->ClientRect();
  const IPOINT centre(view->map->ToGlyphX((c.left + c.right) / 2), view->map->ToGlyphY((c.top + c.bottom) / 2));
  Place(&fake);
  ASSERT_TRUE(Tool());
  EXPECT_EQ(w->GetToolKind(), 18);
  ASSERT_GE(fake.calls.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(fake.calls.begin(), fake.calls.begin() + 3),
            (std::vector<std::string>{"view", "place " + std::to_string(centre.x) + " " + std::to_string(centre.y),
                                      "create"}));
  // The bar: "Primitive", its Properties off for a primitive without them.
  ASSERT_TRUE(w->optionBar);
  EXPECT_EQ(w->optionBar->windowTitle(), QStringLiteral("Primitive"));
  ASSERT_TRUE(BarButton(ID_TOOL_PRIMITIVE_PROPERTIES));
  EXPECT_FALSE(BarButton(ID_TOOL_PRIMITIVE_PROPERTIES)->isEnabled());
  EXPECT_FALSE(Enabled(w, ID_TOOL_PRIMITIVE_PROPERTIES));
  EXPECT_TRUE(Enabled(w, ID_TOOL_OK));
  QApplication::processEvents();
  view->repaint();
  EXPECT_GT(fake.draws, 0);
  Grab(SubOf(w), "primitivetool_placed");

  // The corner dragged to 2 units off a vertical guide at x 800 snaps onto
  // it; with Shift the primitive gets bit 4.
  GLYPH* g = view->glyph;
  g->guides = std::make_unique<GLYPHGUIDES>(1);
  const SHINT guide{800, 0};
  g->guides->vGuides->Append(&guide, 1);
  view->view.flags |= VIEWXFORM::kShowGuides;
  view->snapFlags = GLYPH::kSnapGuides;
  view->Invalidate();
  const IPOINT corner = fake.points.items[1];
  fake.calls.clear();
  Drag(At(corner.x, corner.y), At(802, corner.y + 40));
  ASSERT_FALSE(fake.calls.empty());
  EXPECT_EQ(fake.Last(), "move 1 800 " + std::to_string(corner.y + 40) + " 0");
  EXPECT_EQ(fake.points.items[1], IPOINT(800, corner.y + 40));
  held.insert(VK_SHIFT);
  Drag(At(800, corner.y + 40), At(820, corner.y + 60));
  held.clear();
  EXPECT_EQ(fake.Last(), "move 1 820 " + std::to_string(corner.y + 60) + " 4");
  // A press off the points drags nothing.
  fake.calls.clear();
  Drag(At(centre.x - 300, centre.y), At(centre.x - 250, centre.y));
  EXPECT_EQ(fake.Last(), "");
  ExpectClean("the dragged square", "primitivetool_dragged");

  // A double click anywhere: the square goes into the glyph, selected, as
  // one undo step; Enter afterwards adds nothing.
  const int nodes = g->count;
  const size_t steps0 = Steps().size();
  const QPoint anywhere = At(centre.x - 300, centre.y - 200);
  Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, anywhere);
  Release(anywhere);
  Mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, anywhere);
  Release(anywhere);
  EXPECT_FALSE(Tool());
  EXPECT_FALSE(w->optionBar);
  g = view->glyph;
  ASSERT_EQ(g->count, nodes + 4);
  EXPECT_EQ(g->SelectedCount(), 4);
  EXPECT_EQ(g->GetNode(nodes)->Point(0, 0, 1), SPOINT(int16(2 * centre.x - 820), int16(2 * centre.y - corner.y - 60)));
  EXPECT_EQ(g->GetNode(nodes + 2)->Point(0, 0, 1), SPOINT(820, int16(corner.y + 60)));
  EXPECT_EQ(Steps().size(), steps0 + 1);
  EXPECT_EQ(Steps().back(), PRIMITIVETOOL::kUndoKind);
  EXPECT_EQ(fake.Last(), "delete");
  Key(Qt::Key_Return);
  EXPECT_EQ(view->glyph->count, nodes + 4);
  EXPECT_EQ(Steps().size(), steps0 + 1);
  Grab(SubOf(w), "primitivetool_committed");
}

TEST_F(PrimitiveTool, CancelAndEscLeaveTheGlyphAndItsHistoryAlone) {
  Start(1);
  const int nodes = view->glyph->count;
  const size_t steps0 = Steps().size();
  const bool redo = w->CanRedo();
  // The bar's Cancel.
  Place(&fake);
  ASSERT_TRUE(Tool());
  QTest::mouseClick(BarButton(ID_TOOL_CANCEL), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_FALSE(Tool());
  // Esc.
  Place(&fake);
  ASSERT_TRUE(Tool());
  Key(Qt::Key_Escape);
  EXPECT_FALSE(Tool());
  EXPECT_EQ(view->glyph->count, nodes);
  EXPECT_EQ(Steps().size(), steps0);
  EXPECT_EQ(w->CanRedo(), redo);
  EXPECT_FALSE(view->glyph->IsAnySelected());
  ExpectClean("nothing left of the shape", "primitivetool_cancelled");
  // A shape without nodes: OK finishes without an undo step.
  fake.empty = true;
  Place(&fake);
  QTest::mouseClick(BarButton(ID_TOOL_OK), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_FALSE(Tool());
  EXPECT_EQ(Steps().size(), steps0);
}

TEST_F(PrimitiveTool, PropertiesAndOkInAGlyphOfFourMasters) {
  Start(4);
  GLYPH* g = view->glyph;
  ASSERT_EQ(g->masters, 4);
  g->SelectAll();
  view->Invalidate();
  const int nodes = g->count;
  fake.properties = 1;
  Place(&fake);
  ASSERT_TRUE(Tool());
  ASSERT_TRUE(BarButton(ID_TOOL_PRIMITIVE_PROPERTIES));
  EXPECT_TRUE(BarButton(ID_TOOL_PRIMITIVE_PROPERTIES)->isEnabled());
  EXPECT_TRUE(Enabled(w, ID_TOOL_PRIMITIVE_PROPERTIES));
  QTest::mouseClick(BarButton(ID_TOOL_PRIMITIVE_PROPERTIES), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(fake.Last(), "properties");
  ExpectClean("the square after its properties");
  const IPOINT lo = fake.Corner(-1), hi = fake.Corner(1);
  QTest::mouseClick(BarButton(ID_TOOL_OK), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_FALSE(Tool());
  g = view->glyph;
  ASSERT_EQ(g->count, nodes + 4);
  // The same square in every master, and the only selection.
  for (int i = 0; i < g->count; ++i) EXPECT_EQ(g->GetNode(i)->IsSelected(), i >= nodes) << i;
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(g->GetNode(nodes)->Point(0, k, 4), SPOINT(int16(lo.x), int16(lo.y)));
    EXPECT_EQ(g->GetNode(nodes + 2)->Point(0, k, 4), SPOINT(int16(hi.x), int16(hi.y)));
  }
  EXPECT_EQ(g->GetNode(nodes)->Type(), nMOVE);
  EXPECT_EQ(hi.x - lo.x, 300);
}

TEST_F(PrimitiveTool, TheGridOfVorlattPlacedIntoDejaVuSansH) {
  ASSERT_TRUE(QFileInfo::exists(QString::fromLatin1(sysfiles::kDejaVuSans))) << "fonts-dejavu-core";
  StopMainWindow();
  g_primRegistry.AddLibrary(KORVANE_VORLATT);
  ASSERT_EQ(g_primRegistry.Count(), 2);
  StartMainWindow();
  ASSERT_TRUE(Open(sysfiles::kDejaVuSans));
  const int f = g_fontList.current;
  FONT* dv = g_fontList.GetFont(f);
  int32 h = -1;
  ASSERT_TRUE(dv->FindGlyph("H", &h, false));
  w = dynamic_cast<FGEDIT*>(frame->OpenGlyphWindow(h, f));
  ASSERT_TRUE(w);
  view = w->view;
  font = dv;
  glyphIndex = h;
  SubOf(w)->resize(760, 700);
  QApplication::processEvents();
  GLYPH* g = view->glyph;
  const int nodes = g->count, contours = g->GetContoursNumber();
  const size_t steps0 = Steps().size();

  // The panel: "Grid" chosen with the mouse, then Place.
  CommandRegistry::Instance().UpdateAll();
  ASSERT_TRUE(CommandRegistry::Instance().Dispatch(ID_WINDOW_PRIMITIVES, frame));
  QApplication::processEvents();
  CPrimWindow* panel = frame->MainCommands()->PrimitivesPanel();
  ASSERT_TRUE(panel && panel->isVisible());
  QListWidget* list = panel->List();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
  ASSERT_TRUE(panel->PlaceButton()->isEnabled());
  QTest::mouseClick(panel->PlaceButton(), Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_TRUE(Tool());
  EXPECT_EQ(Tool()->primitive, g_primRegistry.Get(0));
  // The panel's Place waits while the tool is on.
  CommandRegistry::Instance().UpdateAll();
  EXPECT_FALSE(panel->PlaceButton()->isEnabled());
  ASSERT_TRUE(BarButton(ID_TOOL_PRIMITIVE_PROPERTIES));
  EXPECT_TRUE(BarButton(ID_TOOL_PRIMITIVE_PROPERTIES)->isEnabled());
  view->repaint();
  Grab(SubOf(w), "primitivetool_user_placed");
  ExpectClean("the grid as the tool draws it");

  // Its corner point dragged out by 100 units, then a double click.
  PRIM_BASE* grid = Tool()->primitive;
  IPOINT p1;
  int moved = -1;
  for (int i = 0; i < grid->GetPointCount() && moved < 0; ++i) {
    const IPOINT p = grid->GetPoint(i);
    const IPOINT s = view->map->ToScreen(p.x, p.y);
    if (grid->HitTest(&s) == i && i > 0) moved = i, p1 = p;
  }
  ASSERT_GE(moved, 0);
  Drag(At(p1.x, p1.y), At(p1.x + 100, p1.y - 100), Qt::LeftButton, 8);
  // The mouse lands on a whole pixel: the point within one pixel's units.
  const IPOINT s0 = view->map->ToScreen(p1.x, p1.y);
  const IPOINT s1 = view->map->ToScreen(p1.x + 100, p1.y - 100);
  const double pixel = std::max(1.0, 100.0 / std::max(1, std::abs(s1.x - s0.x)));
  EXPECT_NEAR(grid->GetPoint(moved).x, p1.x + 100, pixel);
  EXPECT_NEAR(grid->GetPoint(moved).y, p1.y - 100, pixel);
  Grab(SubOf(w), "primitivetool_user_dragged");
  CONTOUR expected(1);
  grid->GetContour(&expected);
  ASSERT_GT(expected.count, 0);
  const QPoint at = At(p1.x - 600, p1.y);
  Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, at);
  Release(at);
  Mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, at);
  Release(at);
  EXPECT_FALSE(Tool());
  g = view->glyph;
  ASSERT_EQ(g->count, nodes + expected.count);
  EXPECT_EQ(g->GetContoursNumber(), contours + expected.GetContoursNumber());
  EXPECT_EQ(g->SelectedCount(), expected.count);
  // DejaVu's areas run clockwise: the grid's cells (counter-clockwise as
  // the plug-in writes them) join the glyph turned, so they add ink where
  // they cross H.
  EXPECT_EQ(IsContourClockwise(&expected, 0, 0), 0);
  for (int b = nodes, e = 0; b < g->count; b = g->GetContourEnd(b) + 1, e = expected.GetContourEnd(e) + 1) {
    ASSERT_LT(e, expected.count);
    EXPECT_EQ(IsContourClockwise(g, b, 0), 1) << b;
    // The cell's own corners, the other way round.
    std::vector<std::pair<int, int>> placed, cell;
    for (int i = b; i <= g->GetContourEnd(b); ++i)
      placed.emplace_back(g->GetNode(i)->Point(0, 0, 1).x, g->GetNode(i)->Point(0, 0, 1).y);
    for (int i = e; i <= expected.GetContourEnd(e); ++i)
      cell.emplace_back(expected.GetNode(i)->Point(0, 0, 1).x, expected.GetNode(i)->Point(0, 0, 1).y);
    std::sort(placed.begin(), placed.end());
    std::sort(cell.begin(), cell.end());
    EXPECT_EQ(placed, cell) << b;
  }
  EXPECT_EQ(Steps().size(), steps0 + 1);
  CommandRegistry::Instance().UpdateAll();
  EXPECT_TRUE(panel->PlaceButton()->isEnabled());
  ExpectClean("the placed grid", "primitivetool_user_committed");
  // One undo takes the whole grid back.
  w->Undo();
  EXPECT_EQ(view->glyph->count, nodes);
  StopMainWindow();
  StartMainWindow();
}
