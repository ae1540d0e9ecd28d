// Merge Contours, Get Intersection, Delete Intersection and Subtract contour
// in a real glyph window: the outline of every master, one undo step each,
// and the refusal of a result that does not fit all masters.
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <functional>

#include "glyphwindow/editwnd.h"
#include "model/undostore.h"
#include "platform/commandids.h"
#include "tests/glyphwindow/glyphwindow_fixture.h"
#include "ui/desktop/commands.h"

namespace {

// Signed area of master m (lines only), counter-clockwise positive.
double Area(const GLYPH* g, int m) {
  double a = 0;
  for (int b = 0; b < g->count;) {
    const int e = g->GetContourEnd(b);
    for (int k = b; k <= e; ++k) {
      const SPOINT& p = g->GetNode(k)->Point(0, m, g->masters);
      const SPOINT& q = g->GetNode(k == e ? b : k + 1)->Point(0, m, g->masters);
      a += double(p.x) * q.y - double(q.x) * p.y;
    }
    b = e + 1;
  }
  return a / 2;
}

std::string Bytes(const CONTOUR& c) { return std::string(reinterpret_cast<const char*>(c.data), c.used); }

class GlyphBooleans : public GlyphWindowFixture {
 protected:
  // Glyph A of a two-master font: the fixture's square (50..550 x 0..700,
  // master 1 moved right by 40) and a second square over its right part.
  FGEDIT* OpenOverlapping(int* fontIndex, int secondDx = 40) {
    *fontIndex = AddFont(2);
    FONT* f = g_fontList.GetFont(*fontIndex);
    GLYPH* g = f->GetGlyph(0);
    gwtest::Square(g, 400, 200, 800, 500, secondDx);
    g->BuildNodeIndex();
    return OpenWindow(0, *fontIndex);
  }
  void AcceptNextBox(QString* text) {
    QTimer::singleShot(0, [text] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        *text = box->text();
        box->accept();
      }
    });
  }
};

TEST_F(GlyphBooleans, EachCommandChangesEveryMasterAndUndoesInOneStep) {
  int fi = -1;
  FGEDIT* w = OpenOverlapping(&fi);
  ASSERT_TRUE(w);
  FONT* f = g_fontList.GetFont(fi);
  GLYPH* g = w->Glyph();
  const std::string original = Bytes(*g);
  struct Case {
    int id;
    const char* picture;
    int contours;
    double area0, area1;  // absolute total of the signed areas
  } cases[] = {
      // Union: 500x700 + 400x300 - 150x300 (master 0); 500x700 + 400x300 - 150x300 (master 1).
      {ID_OUTLINE_MERGE_CONTOURS, "booleans_merge", 1, 350000 + 120000 - 45000,
       350000 + 120000 - 45000},
      {ID_OUTLINE_GET_INTERSECTION, "booleans_intersection", 1, 45000, 45000},
      // The merged outline with the overlap as a hole.
      {ID_OUTLINE_DELETE_INTERSECTION, "booleans_delete_intersection", 2, 425000 - 45000,
       425000 - 45000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ASSERT_TRUE(Enabled(w, c.id));
    w->OnCommand(c.id);
    EXPECT_EQ(g->GetContoursNumber(), c.contours);
    EXPECT_NEAR(std::abs(Area(g, 0)), c.area0, 0.5);
    EXPECT_NEAR(std::abs(Area(g, 1)), c.area1, 0.5);
    EXPECT_EQ(f->undo->entries[f->undo->FindLast(0)].kind, UNDOKIND_OUTLINECOMMAND);
    Grab(SubOf(w), c.picture);
    w->OnCommand(ID_EDIT_UNDO);  // Undo
    EXPECT_EQ(Bytes(*w->Glyph()), original);
    g = w->Glyph();
  }
}

// Ctrl+F10 in the glyph view is Merge Contours: one step, undone by Ctrl+Z.
TEST_F(GlyphBooleans, CtrlF10MergesContours) {
  int fi = -1;
  FGEDIT* w = OpenOverlapping(&fi);
  ASSERT_TRUE(w);
  FONT* f = g_fontList.GetFont(fi);
  GLYPH* g = w->Glyph();
  const std::string original = Bytes(*g);
  auto key = [this, w](Qt::Key k) {
    if (!frame->isActiveWindow()) {
      frame->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(frame));
    }
    w->view->setFocus();
    QTest::keyClick(w->view, k, Qt::ControlModifier);
    QApplication::processEvents();
  };
  CommandRegistry::Instance().UpdateAll();
  key(Qt::Key_F10);
  EXPECT_EQ(w->Glyph()->GetContoursNumber(), 1);
  EXPECT_NEAR(std::abs(Area(w->Glyph(), 0)), 350000 + 120000 - 45000, 0.5);
  ASSERT_GE(f->undo->FindLast(0), 0);
  EXPECT_EQ(f->undo->entries[f->undo->FindLast(0)].kind, UNDOKIND_OUTLINECOMMAND);
  key(Qt::Key_Z);
  EXPECT_EQ(Bytes(*w->Glyph()), original);
  // Ctrl let go, as a user's hand does (the next window's start reads it).
  QTest::keyRelease(w->view, Qt::Key_Control);
  (void)g;
}

TEST_F(GlyphBooleans, AMasterThatCannotBeFittedLeavesTheGlyph) {
  int fi = -1;
  // In master 1 the second square lies clear of the first.
  FGEDIT* w = OpenOverlapping(&fi, 600);
  ASSERT_TRUE(w);
  GLYPH* g = w->Glyph();
  const std::string original = Bytes(*g);
  QString text;
  AcceptNextBox(&text);
  w->OnCommand(ID_OUTLINE_MERGE_CONTOURS);
  EXPECT_EQ(text, QStringLiteral("The result cannot be made compatible in all masters; the glyph was not changed."));
  EXPECT_EQ(Bytes(*g), original);
}

TEST_F(GlyphBooleans, SubtractContourFromTheNodeMenu) {
  int fi = -1;
  FGEDIT* w = OpenOverlapping(&fi);
  ASSERT_TRUE(w);
  FONT* f = g_fontList.GetFont(fi);
  GLYPH* g = w->Glyph();
  const std::string original = Bytes(*g);
  // Right click on the second square's corner (800, 500) in master 0.
  const IPOINT s = w->view->map->ToScreen(800, 500);
  const QPoint at = w->view->WidgetRect(QRect(s.x, s.y, 1, 1)).topLeft();
  QTest::mouseClick(w->view, Qt::RightButton, {}, at);
  QApplication::processEvents();
  ASSERT_TRUE(w->lastPopup);
  QAction* subtract = nullptr;
  // It sits in the menu's Contour submenu.
  std::function<void(QMenu*)> find = [&](QMenu* menu) {
    for (QAction* a : menu->actions()) {
      if (CommandIdOf(a) == ID_NODE_SUBTRACT_CONTOUR) subtract = a;
      if (a->menu()) find(a->menu());
    }
  };
  find(w->lastPopup);
  ASSERT_TRUE(subtract);
  Grab(w->lastPopup, "booleans_node_menu");
  w->lastPopup->close();
  QApplication::processEvents();
  EXPECT_TRUE(subtract->isEnabled());
  const int undos = f->undo->count;
  subtract->trigger();
  QApplication::processEvents();
  // The square minus its upper right corner, in each master.
  EXPECT_EQ(g->GetContoursNumber(), 1);
  EXPECT_NEAR(std::abs(Area(g, 0)), 350000 - 45000, 0.5);
  EXPECT_NEAR(std::abs(Area(g, 1)), 350000 - 45000, 0.5);
  EXPECT_EQ(f->undo->count, undos + 1);
  EXPECT_EQ(f->undo->entries[f->undo->FindLast(0)].kind, UNDOKIND_OUTLINECOMMAND);
  Grab(SubOf(w), "booleans_subtract");
  w->OnCommand(ID_EDIT_UNDO);
  EXPECT_EQ(Bytes(*w->Glyph()), original);
}

}  // namespace
