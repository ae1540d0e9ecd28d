// Transforming and warping tried as a user would on Nimbus Sans (URW,
// Type 1): an angle typed into the real Transformation panel and Apply
// clicked for a font window selection (3, 64 and 65 glyphs) and for a glyph
// window, then the Transform Selection frame's corner and an envelope point
// dragged in the glyph window. Outlines and undo steps are checked; pictures
// go to the build folder (test-pictures/transform_user_*.png).
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

#include <cmath>

#include "app/fmaincmds.h"
#include "app/transformpanel.h"
#include "fontwindow/fontchart.h"
#include "glyphwindow/editframe.h"
#include "glyphwindow/editwnd.h"
#include "glyphwindow/tools/envelopetool.h"
#include "glyphwindow/tools/transformtool.h"
#include "model/screenmap.h"
#include "model/undostore.h"
#include "model/viewxform.h"
#include "platform/commandids.h"
#include "support/system_files.h"
#include "tests/glyphwindow/glyphwindow_fixture.h"
#include "ui/desktop/dialog_units.h"
#include "ui/miniframe.h"
#include "ui/progress.h"

namespace {

int Steps(FONT* f, int key) {
  int n = 0;
  for (int i = 0; f->undo && i < f->undo->count; ++i) n += f->undo->entries[i].key == key;
  return n;
}

SPOINT Node(const GLYPH* g, int i) { return g->GetNode(i)->Point(0, 0, g->masters); }

// Node 0 of the glyph turned clockwise by the angle around the centre of
// its full box, as the panel's "Center of selection" does.
SPOINT Rotated(GLYPH* g, double degrees) {
  VIEWXFORM v;
  SRECT b;
  g->GetFullViewBounds(&v, &b, nullptr, 0, 0);
  const double cx = std::ceil((b.xmin + b.xmax) / 2.0 - 0.5), cy = std::ceil((b.ymin + b.ymax) / 2.0 - 0.5);
  const double t = -degrees * M_PI / 180, s = std::sin(t), c = std::cos(t);
  const SPOINT p = Node(g, 0);
  const double dx = p.x - cx, dy = p.y - cy;
  return SPOINT(int16(std::ceil(cx + dx * c - dy * s - 0.5)), int16(std::ceil(cy + dx * s + dy * c - 0.5)));
}

}  // namespace

class TransformUser : public GlyphWindowFixture {
 protected:
  void TypeAndApply(int operation, const char* amount) {
    QTest::mouseClick(panel->operations[operation], Qt::LeftButton);
    panel->amount1->clear();
    QTest::keyClicks(panel->amount1, amount);
    CommandRegistry::Instance().UpdateAll();
    QApplication::processEvents();
    ASSERT_TRUE(panel->apply->isEnabled());
    QTest::mouseClick(panel->apply, Qt::LeftButton);
    QApplication::processEvents();
  }
  void Mouse(CEditWnd* view, QEvent::Type type, Qt::MouseButtons buttons, QPoint at) {
    QMouseEvent e(type, QPointF(at), QPointF(view->mapToGlobal(at)),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(view, &e);
  }
  void Drag(CEditWnd* view, QPoint from, QPoint to) {
    Mouse(view, QEvent::MouseButtonPress, Qt::LeftButton, from);
    Mouse(view, QEvent::MouseMove, Qt::LeftButton, (from + to) / 2);
    Mouse(view, QEvent::MouseMove, Qt::LeftButton, to);
    Mouse(view, QEvent::MouseButtonRelease, Qt::NoButton, to);
    QApplication::processEvents();
  }
  Transformation* panel = nullptr;
};

TEST_F(TransformUser, PanelToolsAndEnvelopeOnNimbusSans) {
  ASSERT_TRUE(QFileInfo::exists(QString::fromLatin1(sysfiles::kNimbusSansPfb))) << "fonts-urw-base35";
  FCHART* chart = Open(sysfiles::kNimbusSansPfb);
  ASSERT_TRUE(chart && chart->chart);
  FONT* font = g_fontList.CurrentFont();
  CTTFrame* panelFrame = frame->MainCommands()->TransformationFrame();
  panel = TransformationPanel(panelFrame);
  ASSERT_TRUE(panel);
  panelFrame->show();
  QApplication::processEvents();

  // 1. Three glyphs selected in the font window: Rotate 30, each its own
  // undo step.
  const int A = font->GetCellGlyphIndex('A'), B = font->GetCellGlyphIndex('B');
  ASSERT_GE(A, 0);
  ASSERT_GE(B, 0);
  ASSERT_GT(font->GetGlyph(A)->count, 0) << font->GetGlyph(A)->swapped;
  ASSERT_GT(font->GetGlyph(B)->count, 0);
  const SPOINT wantA = Rotated(font->GetGlyph(A), 30), wantB = Rotated(font->GetGlyph(B), 30);
  chart->chart->ClearSelection();
  chart->chart->SelectCells('A', 'C');
  TypeAndApply(1, "30");
  EXPECT_EQ(Node(font->GetGlyph(A), 0).x, wantA.x);
  EXPECT_EQ(Node(font->GetGlyph(A), 0).y, wantA.y);
  EXPECT_EQ(Node(font->GetGlyph(B), 0).x, wantB.x);
  EXPECT_EQ(Steps(font, A), 1);
  EXPECT_EQ(Steps(font, B), 1);
  Grab(panelFrame, "transform_user_panel");
  Grab(chart, "transform_user_fontwindow");

  // 2. 64 glyphs: no question, one snapshot each.
  const std::vector<int32> cells = [&] {
    std::vector<int32> out;
    for (int c = 0; c < chart->chart->count && out.size() < 65; ++c)
      if (font->GetCellGlyph(c) && font->GetCellGlyph(c)->count > 0 && c != 'A' && c != 'B' && c != 'C') out.push_back(c);
    return out;
  }();
  ASSERT_EQ(cells.size(), 65u);
  chart->chart->ClearSelection();
  for (int i = 0; i < 64; ++i) chart->chart->SetSelected(cells[size_t(i)], true);
  bool asked = false;
  QTimer probe;
  QObject::connect(&probe, &QTimer::timeout, [&asked] {
    if (QWidget* m = QApplication::activeModalWidget()) {
      asked = true;
      m->close();
    }
  });
  probe.start(5);
  TypeAndApply(3, "10");
  probe.stop();
  EXPECT_FALSE(asked);
  const int g0 = font->GetCellGlyphIndex(cells[0]);
  EXPECT_EQ(Steps(font, g0), 1);

  // 3. 65 glyphs: the question comes first; No changes nothing, Yes
  // transforms and drops the glyphs' snapshots.
  chart->chart->SetSelected(cells[64], true);
  const SPOINT before = Node(font->GetGlyph(g0), 0);
  QString message;
  WhenModal([&message](QWidget* dlg) {
    for (QLabel* l : dlg->findChildren<QLabel*>())
      if (l->text().contains("glyphs")) message += l->text();
    static_cast<QDialog*>(dlg)->reject();
  });
  TypeAndApply(3, "10");
  EXPECT_TRUE(message.contains("65 glyphs")) << message.toStdString();
  EXPECT_EQ(Node(font->GetGlyph(g0), 0).x, before.x);
  WhenModal([](QWidget* dlg) { static_cast<QDialog*>(dlg)->accept(); });
  TypeAndApply(3, "10");
  EXPECT_NE(Node(font->GetGlyph(g0), 0).x, before.x);
  EXPECT_EQ(Steps(font, g0), 0);

  // 4. Above 500 glyphs (the glyph-order cells): a progress window runs
  // after the question, and Cancel stops the loop with the glyphs done so
  // far transformed and the rest untouched.
  chart->OnModeIndex();
  QApplication::processEvents();
  std::vector<int32> many;
  for (int c = 0; c < chart->chart->count && many.size() < 520; ++c)
    if (font->GetCellGlyph(c) && font->GetCellGlyph(c)->count > 0) many.push_back(c);
  ASSERT_EQ(many.size(), 520u);
  std::vector<SPOINT> first;
  for (int32 c : many) first.push_back(Node(font->GetCellGlyph(c), 0));
  chart->chart->ClearSelection();
  for (int32 c : many) chart->chart->SetSelected(c, true);
  WhenModal([](QWidget* dlg) { static_cast<QDialog*>(dlg)->accept(); });
  bool progressShown = false;
  QTimer cancel;
  QObject::connect(&cancel, &QTimer::timeout, [&progressShown] {
    CStatusDlg* p = ProgressObject();
    if (!p || !p->Window()) return;
    if (auto* b = FindControlAs<QPushButton>(p->Window(), CStatusDlg::kCancel)) {
      progressShown = true;
      b->click();
    }
  });
  cancel.start(1);
  TypeAndApply(3, "10");
  cancel.stop();
  EXPECT_TRUE(progressShown);
  size_t done = 0;
  while (done < many.size() && Node(font->GetCellGlyph(many[done]), 0).x != first[done].x) ++done;
  EXPECT_LT(done, many.size());
  for (size_t i = done; i < many.size(); ++i)
    EXPECT_EQ(Node(font->GetCellGlyph(many[i]), 0).x, first[i].x) << i;

  // 5. The glyph window of "O": Rotate 90 from the panel, one undo step.
  const int O = font->GetCellGlyphIndex('O');
  win::SendMessage(chart, UM_OPENGLYPH, WParam('O'), 0);
  QApplication::processEvents();
  auto* w = dynamic_cast<FGEDIT*>(frame->ActiveDocument());
  ASSERT_TRUE(w);
  SubOf(w)->resize(760, 700);
  QApplication::processEvents();
  CEditWnd* view = w->view;
  const GRECT client = view->ClientRect();
  *view->map = SCREENMAP{client.left + 150, client.bottom - 150, 0.5, -0.5};
  view->Invalidate();
  const SPOINT wantO = Rotated(view->glyph, 90);
  TypeAndApply(1, "90");
  EXPECT_EQ(Node(view->glyph, 0).x, wantO.x);
  EXPECT_EQ(Node(view->glyph, 0).y, wantO.y);
  EXPECT_EQ(Steps(font, O), 1);
  Grab(SubOf(w), "transform_user_rotated");

  // 6. Transform Selection: the top-right corner dragged outwards scales
  // the whole glyph from the bottom-left corner; one more undo step.
  w->OnCommand(ID_OPER_TRANSFORM);
  QApplication::processEvents();
  auto* t = dynamic_cast<TRANSFORMTOOL*>(view->currentTool);
  ASSERT_TRUE(t);
  const IPOINT c1 = t->viewHandles[1], c3 = t->handles[3];
  Drag(view, QPoint(c1.x, c1.y), QPoint(c1.x + 40, c1.y - 40));
  EXPECT_GT(t->sx, 1.0);
  EXPECT_GT(t->sy, 1.0);
  EXPECT_TRUE(panel->operations[2]->isChecked());
  EXPECT_EQ(panel->amount1->text(), QString::asprintf("%.1f", t->sx * 100));
  EXPECT_EQ(t->handles[3].x, c3.x);  // the anchor stays
  EXPECT_EQ(t->handles[3].y, c3.y);
  EXPECT_EQ(Steps(font, O), 2);
  Grab(SubOf(w), "transform_user_scaled");
  t->Apply();
  QApplication::processEvents();

  // 7. Envelope: the right side's middle point dragged outwards bends the
  // glyph; Esc brings it back as it was before the envelope.
  const std::vector<SPOINT> scaled = [&] {
    std::vector<SPOINT> out;
    for (int i = 0; i < view->glyph->count; ++i) out.push_back(Node(view->glyph, i));
    return out;
  }();
  w->OnCommand(ID_OPER_ENVELOPE);
  QApplication::processEvents();
  auto* e = dynamic_cast<ENVELOPETOOL*>(view->currentTool);
  ASSERT_TRUE(e);
  const IPOINT p9 = view->map->ToScreen(e->points[9].x, e->points[9].y);
  Drag(view, QPoint(p9.x, p9.y), QPoint(p9.x + 60, p9.y));
  EXPECT_EQ(e->refused, 0);
  SRECT box;
  VIEWXFORM v;
  view->glyph->GetFullViewBounds(&v, &box, nullptr, 0, 0);
  EXPECT_GT(box.xmax, e->rect.xmax - 20 + 60);
  EXPECT_EQ(Steps(font, O), 3);
  Grab(SubOf(w), "transform_user_envelope");
  QTest::keyClick(view, Qt::Key_Escape);
  QApplication::processEvents();
  ASSERT_EQ(view->glyph->count, int(scaled.size()));
  for (int i = 0; i < view->glyph->count; ++i) {
    EXPECT_EQ(Node(view->glyph, i).x, scaled[size_t(i)].x) << i;
    EXPECT_EQ(Node(view->glyph, i).y, scaled[size_t(i)].y) << i;
  }
}
