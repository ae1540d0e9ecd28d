// The Envelope tool in a real glyph window: envelope points dragged with the
// mouse (Alt keeps a corner's control points), Esc, a master switch, and a
// two-master glyph warped in both masters or refused when the masters would
// no longer match. Pictures: build folder, test-pictures/envelopetool_*.png.
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

#include <set>

#include "actions/actions.h"
#include "dialogs/transform/actionpages.h"
#include "glyphwindow/dialogbar.h"
#include "glyphwindow/editframe.h"
#include "glyphwindow/editwnd.h"
#include "glyphwindow/tools/envelopetool.h"
#include "glyphwindow/viewinput.h"
#include "model/glyphhints.h"
#include "model/screenmap.h"
#include "model/undostore.h"
#include "platform/commandids.h"
#include "tests/glyphwindow/glyphwindow_fixture.h"
#include "tests/support/scoped_hooks.h"
#include "ui/desktop/dataexchange.h"
#include "ui/msgdlg.h"

class EnvelopeTool : public GlyphWindowFixture {
 protected:
  void SetUp() override {
    GlyphWindowFixture::SetUp();
    hooks_->glyph.keyDown = [this](int vk) { return held.count(vk) != 0; };
  }
  void TearDown() override {
    hooks_->glyph.keyDown = nullptr;
    GlyphWindowFixture::TearDown();
  }
  // Glyph A of a font of the masters given; master 1 has the square
  // (x0, y0)-(x1, y1) of its own when x1 > x0.
  void Open(int masters, int x1 = 0, int y1 = 0) {
    const int f = AddFont(masters);
    font = g_fontList.GetFont(f);
    w = OpenWindow(0, f);
    ASSERT_TRUE(w);
    GLYPH* g = w->view->glyph;
    g->CONTOUR::Clear();
    gwtest::Square(g, 0, 0, 100, 100, masters > 1 ? 40 : 0);
    if (x1 > 0)
      for (int i = 0; i < g->count; ++i) {
        SPOINT& p = g->GetNode(i)->Point(0, 1, g->masters);
        p = SPOINT(int16(p.x ? x1 : 0), int16(p.y ? y1 : 0));
      }
    view = w->view;
    if (QMdiSubWindow* s = SubOf(w)) s->resize(700, 640);
    QApplication::processEvents();
    view->map->scaleX = 1.0;
    view->map->scaleY = -1.0;
    view->map->originX = 250;
    view->map->originY = 320;
  }
  ENVELOPETOOL* Start() {
    w->OnCommand(ID_OPER_ENVELOPE);
    QApplication::processEvents();
    return dynamic_cast<ENVELOPETOOL*>(view->currentTool);
  }
  static QPoint At(IPOINT p) { return QPoint(250 + p.x, 320 - p.y); }
  void Mouse(QEvent::Type type, Qt::MouseButtons buttons, QPoint at) {
    QMouseEvent e(type, QPointF(at), QPointF(view->mapToGlobal(at)), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  buttons, Qt::NoModifier);
    QApplication::sendEvent(view, &e);
  }
  void Drag(IPOINT from, IPOINT to) {
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, At(from));
    Mouse(QEvent::MouseMove, Qt::LeftButton, At(IPOINT((from.x + to.x) / 2, (from.y + to.y) / 2)));
    Mouse(QEvent::MouseMove, Qt::LeftButton, At(to));
    Mouse(QEvent::MouseButtonRelease, Qt::NoButton, At(to));
    QApplication::processEvents();
  }
  std::vector<std::string> Points(int m = 0) {
    std::vector<std::string> out;
    GLYPH* g = view->glyph;
    for (int i = 0; i < g->count; ++i)
      for (int j = 0; j < g->GetNode(i)->PointCount(); ++j) {
        const SPOINT& p = g->GetNode(i)->Point(j, m, g->masters);
        out.push_back(std::to_string(p.x) + " " + std::to_string(p.y));
      }
    return out;
  }
  std::set<int> held;
  ScopedHooks hooks_;
  FONT* font = nullptr;
  FGEDIT* w = nullptr;
  CEditWnd* view = nullptr;
};

TEST_F(EnvelopeTool, DragsAndEsc) {
  Open(1);
  const std::vector<std::string> square = Points();
  ENVELOPETOOL* t = Start();
  ASSERT_TRUE(t);
  // The rectangle is the bounds grown by 20.
  EXPECT_EQ(t->rect.xmin, -20);
  EXPECT_EQ(t->rect.ymax, 120);
  IPOINT before[kEnvelopePoints];
  std::copy(t->points, t->points + kEnvelopePoints, before);
  // The top-left corner takes its two control points along.
  Drag(IPOINT(-20, 120), IPOINT(-50, 150));
  for (int i = 0; i < kEnvelopePoints; ++i) {
    const bool moved = i == 23 || i == 0 || i == 1;
    EXPECT_EQ(t->points[i].x, before[i].x + (moved ? -30 : 0)) << i;
    EXPECT_EQ(t->points[i].y, before[i].y + (moved ? 30 : 0)) << i;
  }
  // The glyph's top-left corner followed the envelope outwards.
  EXPECT_NE(Points(), square);
  // The corner: the node farthest up and left (the refit may split the
  // bent sides into several curves).
  SPOINT topLeft = view->glyph->GetNode(0)->Point(0, 0, 1);
  for (int i = 1; i < view->glyph->count; ++i) {
    const SPOINT& p = view->glyph->GetNode(i)->Point(0, 0, 1);
    if (p.y - p.x > topLeft.y - topLeft.x) topLeft = p;
  }
  EXPECT_LT(topLeft.x, 0);
  EXPECT_GT(topLeft.y, 100);
  // With Alt only the corner moves.
  std::copy(t->points, t->points + kEnvelopePoints, before);
  held = {VK_MENU};
  Drag(IPOINT(120, -20), IPOINT(140, -40));
  held.clear();
  for (int i = 0; i < kEnvelopePoints; ++i) {
    EXPECT_EQ(t->points[i].x, before[i].x + (i == 12 ? 20 : 0)) << i;
    EXPECT_EQ(t->points[i].y, before[i].y + (i == 12 ? -20 : 0)) << i;
  }
  // A control point moves alone.
  std::copy(t->points, t->points + kEnvelopePoints, before);
  Drag(before[8], IPOINT(before[8].x + 60, before[8].y));
  for (int i = 0; i < kEnvelopePoints; ++i) EXPECT_EQ(t->points[i].x, before[i].x + (i == 8 ? 60 : 0)) << i;
  Grab(SubOf(w), "envelopetool_drags");
  // The right button opens the tool's menu with the predefined envelopes.
  QTimer::singleShot(0, [] {
    QMenu* menu = WaitPopup();
    ASSERT_TRUE(menu);
    QStringList texts;
    bool predefinedEnabled = true;
    for (QAction* a : menu->actions()) {
      if (a->isSeparator()) continue;
      texts << a->text();
      if (a->text() == "Select &predefined") predefinedEnabled = a->isEnabled();
    }
    EXPECT_EQ(texts, (QStringList{"Cancel", "Select &predefined"}));
    EXPECT_TRUE(predefinedEnabled);
    menu->close();
  });
  {
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(At(IPOINT(300, 300))), QPointF(view->mapToGlobal(At(IPOINT(300, 300)))),
                  Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(view, &e);
  }
  QApplication::processEvents();
  // Esc: back to the square in one step, and the tool ends.
  QTest::keyClick(view, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(Points(), square);
  EXPECT_FALSE(dynamic_cast<ENVELOPETOOL*>(view->currentTool));
}

TEST_F(EnvelopeTool, MastersWarpTogetherOrNotAtAll) {
  // Masters that differ by a shift are warped alike and stay compatible.
  Open(2);
  const std::vector<std::string> before1 = Points(1);
  ENVELOPETOOL* t = Start();
  ASSERT_TRUE(t);
  Drag(t->points[9], IPOINT(t->points[9].x + 80, t->points[9].y));
  EXPECT_EQ(t->refused, 0);
  const std::vector<std::string> m0 = Points(0), m1 = Points(1);
  ASSERT_EQ(m0.size(), m1.size());
  EXPECT_GT(m0.size(), 4u);
  EXPECT_NE(m1, before1);
  for (size_t i = 0; i < m0.size(); ++i) {
    int x0, y0, x1, y1;
    std::sscanf(m0[i].c_str(), "%d %d", &x0, &y0);
    std::sscanf(m1[i].c_str(), "%d %d", &x1, &y1);
    EXPECT_EQ(x1 - x0, 40) << i;
    EXPECT_EQ(y1, y0) << i;
  }
  // A master switch starts again from the untouched copy with the master's
  // own rectangle.
  view->view.master = 1;
  t->OnMasterChanged();
  EXPECT_EQ(t->rect.xmin, 20);
  EXPECT_EQ(t->rect.xmax, 160);
  EXPECT_EQ(Points(1)[0], "40 0");
}

TEST_F(EnvelopeTool, IncompatibleResultIsRefused) {
  // Master 1 is twenty times larger: the same bend refits into a different
  // number of segments, so the warp is refused with a message.
  Open(2, 2000, 2000);
  const std::vector<std::string> m0 = Points(0), m1 = Points(1);
  ENVELOPETOOL* t = Start();
  ASSERT_TRUE(t);
  bool asked = false;
  WhenModal([&asked](QWidget* dlg) {
    asked = true;
    if (auto* d = qobject_cast<QDialog*>(dlg)) d->reject();
  });
  Drag(t->points[9], IPOINT(t->points[9].x + 300, t->points[9].y + 200));
  EXPECT_EQ(t->refused, 1);
  EXPECT_TRUE(asked);
  EXPECT_EQ(Points(0), m0);
  EXPECT_EQ(Points(1), m1);
}

TEST_F(EnvelopeTool, AnotherMasterFromTheMasterList) {
  Open(2);
  ENVELOPETOOL* t = Start();
  ASSERT_TRUE(t);
  const std::vector<std::string> m0 = Points(0);
  Drag(t->points[9], IPOINT(t->points[9].x + 80, t->points[9].y));
  ASSERT_NE(Points(0), m0);
  // The master list: the envelope starts again on master 1's rectangle
  // (40, 0)-(140, 100) grown by 20, from the untouched copy.
  QComboBox* masters = w->dialogBar->masterList;
  masters->setFocus();
  QTest::keyClick(masters, Qt::Key_Down);
  QApplication::processEvents();
  ASSERT_EQ(view->view.master, 1);
  EXPECT_EQ(t->rect.xmin, 20);
  EXPECT_EQ(t->rect.xmax, 160);
  EXPECT_EQ(t->rect.ymin, -20);
  EXPECT_EQ(t->rect.ymax, 120);
  EXPECT_EQ(Points(0)[0], "0 0");
  EXPECT_EQ(Points(1)[0], "40 0");
  Grab(SubOf(w), "envelopetool_master1");
}

TEST_F(EnvelopeTool, LinksArePlainHintsDuringADrag) {
  Open(1);
  GLYPH* g = view->glyph;
  // A vertical link between the square's nodes 0 (0, 0) and 1 (100, 0).
  g->hints = std::make_unique<GLYPHHINTS>(g->masters);
  g->hints->vLinks = std::make_unique<EXARRAY<HLINK>>(1);
  HLINK link{0, 1};
  g->hints->vLinks->Append(&link, 1);
  ENVELOPETOOL* t = Start();
  ASSERT_TRUE(t);
  const IPOINT from = t->points[9];
  Mouse(QEvent::MouseButtonPress, Qt::LeftButton, At(from));
  Mouse(QEvent::MouseMove, Qt::LeftButton, At(IPOINT(from.x + 60, from.y)));
  EXPECT_EQ(g->hints->vLinks, nullptr);
  ASSERT_TRUE(g->hints->vHints);
  EXPECT_EQ(g->hints->vHints->count, 1);
  EXPECT_EQ(g->hints->editDepth, 1);
  // Back where it started: the nodes are where they were and the hint is a
  // link again.
  Mouse(QEvent::MouseMove, Qt::LeftButton, At(from));
  Mouse(QEvent::MouseButtonRelease, Qt::NoButton, At(from));
  QApplication::processEvents();
  EXPECT_EQ(g->hints->editDepth, 0);
  ASSERT_TRUE(g->hints->vLinks);
  EXPECT_EQ(g->hints->vLinks->count, 1);
  EXPECT_EQ(g->hints->vHints->count, 0);
}

// "Select predefined": the envelope page as a dialog with Force 100; OK
// bends the envelope by the chosen shape's factors, Cancel leaves it.
TEST_F(EnvelopeTool, PredefinedEnvelope) {
  Open(1);
  ENVELOPETOOL* t = Start();
  ASSERT_TRUE(t);
  IPOINT before[kEnvelopePoints];
  std::copy(t->points, t->points + kEnvelopePoints, before);
  const std::vector<std::string> square = Points();
  auto choose = [&](int shape, bool ok) {
    bool shown = false;
    WhenModal([&shown, shape, ok](QWidget* modal) {
      shown = true;
      EXPECT_EQ(modal->windowTitle(), "Select an Envelope");
      QLineEdit* force = LineEditOf(FindControl(modal, 1500));
      ASSERT_TRUE(force);
      EXPECT_EQ(force->text(), "100");
      auto* list = FindControlAs<QListWidget>(modal, 1518);
      ASSERT_TRUE(list);
      EXPECT_EQ(list->count(), 8);
      list->setCurrentRow(shape);
      auto* b = FindControlAs<QAbstractButton>(modal, ok ? 1 : 2);
      ASSERT_TRUE(b);
      QTest::mouseClick(b, Qt::LeftButton);
    });
    t->OnCommand(ID_ENVELOPE_PREDEFINED, 0);
    QApplication::processEvents();
    EXPECT_TRUE(shown);
  };
  choose(1, false);
  for (int i = 0; i < kEnvelopePoints; ++i) EXPECT_EQ(t->points[i].x, before[i].x) << i;
  EXPECT_EQ(Points(), square);
  choose(1, true);
  const int hx = int(std::ceil((t->rect.xmax - t->rect.xmin) * 0.5 - 0.5));
  const int hy = int(std::ceil((t->rect.ymax - t->rect.ymin) * 0.5 - 0.5));
  for (int i = 0; i < kEnvelopePoints; ++i) {
    EXPECT_EQ(t->points[i].x, before[i].x + int(std::ceil(hx * ACTION_ENVELOPE::kShapes[1][i] - 0.5))) << i;
    EXPECT_EQ(t->points[i].y, before[i].y + int(std::ceil(hy * ACTION_ENVELOPE::kShapes[1][24 + i] - 0.5))) << i;
  }
  EXPECT_NE(Points(), square);
  Grab(SubOf(w), "envelopetool_predefined");
}
