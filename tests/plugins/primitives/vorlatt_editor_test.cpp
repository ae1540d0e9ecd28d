// The plug-in in the editor: vorlatt.so added to the editor's registry, the
// Primitives panel listing its two primitives, and the default grid put
// into DejaVu Sans's "O" through the calls the primitive tool makes, with
// the glyph view's own mapping.
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include "app/fmaincmds.h"
#include "app/primitivesdlg.h"
#include "app/primregistry.h"
#include "glyphwindow/editwnd.h"
#include "glyphwindow/fgedit.h"
#include "platform/commandids.h"
#include "platform/messages.h"
#include "support/mainwindow_fixture.h"
#include "support/system_files.h"
#include "tests/plugins/primitives/primhost.h"
#include "ui/desktop/dataexchange.h"
#include "ui/desktop/messaging.h"

namespace {

class VorlattInTheEditor : public MainWindowFixture {};

// The darkest pixel of the 5 x 5 block round a view point (view pixels;
// the grab may hold more device pixels).
int Darkest(const QImage& image, IPOINT p) {
  const double r = image.devicePixelRatio();
  int darkest = 255;
  for (int dy = -2; dy <= 2; dy++)
    for (int dx = -2; dx <= 2; dx++) {
      const int x = int(p.x * r) + dx, y = int(p.y * r) + dy;
      if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) continue;
      darkest = std::min(darkest, qGray(image.pixel(x, y)));
    }
  return darkest;
}

}  // namespace

TEST_F(VorlattInTheEditor, PanelListsThePrimitivesAndTheGridGoesIntoO) {
  StopMainWindow();
  g_primRegistry.AddLibrary(KORVANE_VORLATT);
  ASSERT_EQ(g_primRegistry.Count(), 2);
  StartMainWindow();
  CPrimWindow* panel = frame->MainCommands()->PrimitivesPanel();
  ASSERT_TRUE(panel);
  ASSERT_EQ(panel->List()->count(), 2);
  EXPECT_EQ(panel->List()->item(0)->text(), QStringLiteral("Grid"));
  EXPECT_EQ(panel->List()->item(1)->text(), QStringLiteral("Arc"));

  ASSERT_TRUE(Open(sysfiles::kDejaVuSans));
  const int font = g_fontList.current;
  FONT* f = g_fontList.GetFont(font);
  int32 o = -1;
  ASSERT_TRUE(f->FindGlyph("O", &o, false));
  auto* w = dynamic_cast<FGEDIT*>(frame->OpenGlyphWindow(o, font));
  ASSERT_TRUE(w && w->view && w->view->map);
  // Large enough to see the cells.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->showMaximized();
  QApplication::processEvents();
  CommandRegistry::Instance().UpdateAll();
  ASSERT_TRUE(CommandRegistry::Instance().Dispatch(ID_WINDOW_PRIMITIVES, frame));
  QApplication::processEvents();
  ASSERT_TRUE(panel->isVisible());
  // Choosing "Grid" with the mouse; the glyph window's edit tool lets it
  // be placed.
  QListWidget* list = panel->List();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(0)).center());
  EXPECT_EQ(list->currentRow(), 0);
  EXPECT_TRUE(panel->PlaceButton()->isEnabled());
  Grab(panel->window(), "vorlatt_editor_panel");

  // The tool's calls with the view's mapping, the grid centred in the "O".
  GLYPH* g = f->GetGlyph(o);
  const int nodes = g->count, contours = g->GetContoursNumber();
  SRECT box;
  g->GetBoundingRect(&box, 0);
  const IPOINT at((box.xmin + box.xmax) / 2, (box.ymin + box.ymax) / 2);
  PRIM_BASE* grid = g_primRegistry.Get(0);
  const SCREENMAP map = *w->view->map;
  const IRECT bounds = primhost::Place(grid, map, at);
  EXPECT_EQ(bounds.xmin, map.ToScreenX(at.x - 200));
  EXPECT_EQ(bounds.ymin, map.ToScreenY(at.y + 200));
  // As the view's tool: the change announced from the view, which repaints.
  win::SendMessage(frame, UM_GLYPHCHANGING, 0, UNDOKIND_OUTLINE);
  EXPECT_EQ(primhost::Apply(grid, g), 36);
  win::SendMessage(frame, UM_GLYPHCHANGED, WParam(o), PtrParam(w->view));
  w->view->Invalidate();
  EXPECT_EQ(g->count, nodes + 36);
  EXPECT_EQ(g->GetContoursNumber(), contours + 9);
  grid->DeleteGdiObjects();

  const QImage window = Grab(w, "vorlatt_editor_O");
  const QImage view = Grab(w->view, "vorlatt_editor_O_view");
  // The nine cells' edges show in the view: the middle of each side.
  for (int c = 0; c < 9; c++) {
    const int edges[] = {-200, -73, -63, 63, 73, 200};
    const int x0 = at.x + edges[2 * (c / 3)], x1 = at.x + edges[2 * (c / 3) + 1];
    const int y0 = at.y + edges[2 * (c % 3)], y1 = at.y + edges[2 * (c % 3) + 1];
    SCOPED_TRACE(c);
    EXPECT_LT(Darkest(view, map.ToScreen((x0 + x1) / 2, y0)), 160);
    EXPECT_LT(Darkest(view, map.ToScreen((x0 + x1) / 2, y1)), 160);
    EXPECT_LT(Darkest(view, map.ToScreen(x0, (y0 + y1) / 2)), 160);
    EXPECT_LT(Darkest(view, map.ToScreen(x1, (y0 + y1) / 2)), 160);
  }
  EXPECT_FALSE(window.isNull());

  // Both properties dialogs over the glyph view, as they show.
  for (int i = 0; i < 2; i++) {
    PRIM_BASE* p = g_primRegistry.Get(i);
    QString width;
    primhost::WhenModal([&, i](QWidget* d) {
      width = ControlText(FindControl(d, 1000));
      Grab(d, i == 0 ? "vorlatt_editor_grid_dialog" : "vorlatt_editor_arc_dialog");
      QTest::mouseClick(FindControl(d, 2), Qt::LeftButton);
    });
    EXPECT_EQ(p->EditProperties(w->view), 0);
    EXPECT_EQ(width, QStringLiteral("400"));
  }
  StopMainWindow();
  EXPECT_EQ(g_primRegistry.Count(), 0);
  StartMainWindow();
}
