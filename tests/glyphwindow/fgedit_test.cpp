// The glyph window as the main frame creates it: its children and their
// layout, the title, zoom, undo and redo, the model notices, the layer,
// lock and snap commands and the tools it starts.
#include <QScrollBar>

#include <cmath>

#include "app/test_app.h"
#include "glyphwindow/dialogbar.h"
#include "glyphwindow/rulers.h"
#include "glyphwindow/tools/handtool.h"
#include "glyphwindow/viewinput.h"
#include "model/options.h"
#include "model/undostore.h"
#include "platform/commandids.h"
#include "tests/glyphwindow/glyphwindow_fixture.h"
#include "ui/desktop/dialog_units.h"
#include "ui/desktop/messaging.h"

namespace {

class GlyphWindow : public GlyphWindowFixture {};

// A tool that writes down what reaches it.
class LogTool : public TOOL {
 public:
  LogTool(CEditWnd* v, TOOL* p, std::vector<std::string>* log, int k = 0) : TOOL(v, p), log_(log) { kind = k; }
  void OnToolCommand(int id, int arg) override { log_->push_back("tool " + std::to_string(id)); }
  void OnCommand(int id, int) override { log_->push_back("command " + std::to_string(id)); }
  void Cancel() override { log_->push_back("cancel"); }
  void Nudge(int dx, int dy, int flags) override {
    log_->push_back("nudge " + std::to_string(dx) + "," + std::to_string(dy));
  }
  void OnGlyphChanging(int) override { log_->push_back("changing"); }
  void OnGlyphChanged() override { log_->push_back("changed"); }
  void OnGlyphModified() override { log_->push_back("modified"); }
  void OnMasterChanged() override { log_->push_back("master"); }
  void Finish() override {
    log_->push_back("finish");
    TOOL::Finish();
  }

 private:
  std::vector<std::string>* log_;
};

TEST_F(GlyphWindow, CreatedByTheMainFrameWithItsChildrenTitleAndFirstSize) {
  const int font = AddFont();
  FGEDIT* w = OpenWindow(0, font);
  ASSERT_TRUE(w);
  EXPECT_EQ(win::SendMessage(w, UM_WINDOWKIND, 0, 0), WINDOWKIND_GLYPH);
  EXPECT_EQ(win::SendMessage(w, UM_GETFONT, 0, 0), font);
  EXPECT_EQ(win::SendMessage(w, UM_GETGLYPH, 0, 0), 0);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Glyph - [65] A from Sans"));
  EXPECT_EQ(SubOf(w)->windowTitle(), w->windowTitle());
  Grab(SubOf(w), "glyphwindow_opened");
  for (QWidget* child : {static_cast<QWidget*>(w->view), static_cast<QWidget*>(w->hRuler),
                         static_cast<QWidget*>(w->vRuler), static_cast<QWidget*>(w->corner),
                         static_cast<QWidget*>(w->hScroll), static_cast<QWidget*>(w->vScroll),
                         static_cast<QWidget*>(w->glyphsBarButton), static_cast<QWidget*>(w->typeAheadButton),
                         static_cast<QWidget*>(w->meterButton), static_cast<QWidget*>(w->localButton),
                         static_cast<QWidget*>(w->zoomButton)}) {
    ASSERT_TRUE(child);
    EXPECT_TRUE(child->isVisible()) << child->metaObject()->className();
    EXPECT_FALSE(child->geometry().isEmpty()) << child->metaObject()->className();
  }
  // The zoom bar holds the dialog bar; the master list is off for one master.
  ASSERT_TRUE(w->zoomBar && w->dialogBar);
  EXPECT_TRUE(w->zoomBar->isVisible());
  EXPECT_TRUE(w->dialogBar->isVisibleTo(w->zoomBar));
  EXPECT_FALSE(w->dialogBar->masterList->isVisibleTo(w->dialogBar));
  EXPECT_EQ(w->dialogBar->masterList->currentText(), QStringLiteral("Single master"));
  EXPECT_FALSE(w->dialogBar->masterList->isEnabled());
  // The first size: the client a wide and a - a/10 high, a the mean of the
  // sides it had.
  const QSize before = w->initialClientSize;
  const int a = (before.width() + before.height()) / 2;
  // A window that would reach past the document area ends at its edge.
  const QRect area = frame->MdiClient()->viewport()->rect();
  const QRect sub = SubOf(w)->geometry();
  if (w->sizedClientSize.height() < a - a / 10)
    EXPECT_EQ(sub.bottom(), area.bottom());
  else
    EXPECT_EQ(w->sizedClientSize.height(), a - a / 10);
  if (w->sizedClientSize.width() < a)
    EXPECT_EQ(sub.right(), area.right());
  else
    EXPECT_EQ(w->sizedClientSize.width(), a);
  EXPECT_LE(sub.bottom(), area.bottom());
  // The view sits right of the vertical ruler and below the horizontal one.
  EXPECT_EQ(w->view->geometry().topLeft(), QPoint(w->vRuler->width(), w->hRuler->height()));
  EXPECT_EQ(w->hRuler->geometry().left(), w->corner->width());
  // An empty cell shows the encoding's name; a glyph without a font none.
  win::SendMessage(w, UM_SETGLYPH, WParam(-1), 0);
  w->ShowCell(97);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Glyph - [97] a from Sans"));
  w->AttachFont(nullptr);
  w->UpdateTitle(-1);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Glyph"));
  Grab(SubOf(w), "glyphwindow_detached");
}

TEST_F(GlyphWindow, WithoutRulersTheViewStartsAtTheClientsTopLeft) {
  g_options->EditRulers = 0;
  const int font = AddFont();
  FGEDIT* w = OpenWindow(1, font);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->view->geometry().topLeft(), QPoint(0, 0));
  EXPECT_EQ(w->hRuler->geometry().height(), 0);
  EXPECT_EQ(w->vRuler->geometry().width(), 0);
  EXPECT_TRUE(w->corner->geometry().isEmpty());
  // View > Rulers brings them back and stores the switch.
  EXPECT_TRUE(CommandRegistry::Instance().Dispatch(ID_VIEW_RULERS, w->view));
  EXPECT_EQ(g_options->EditRulers, 1);
  EXPECT_GT(w->view->geometry().top(), 0);
  EXPECT_EQ(Checked(w, ID_VIEW_RULERS), 1);
}

TEST_F(GlyphWindow, ZoomEntriesSetTheirFitFactorsAndTheZoomToolKeepsTheMapping) {
  const int font = AddFont();
  FGEDIT* w = OpenWindow(0, font);
  ASSERT_TRUE(w);
  const SCREENMAP* map = w->view->map.get();
  // 1:1 shows one font unit per pixel.
  w->OnCommand(ID_ZOOM_1_1);
  EXPECT_DOUBLE_EQ(map->scaleX, 1.0);
  EXPECT_DOUBLE_EQ(map->scaleY, -1.0);
  EXPECT_EQ(w->zoomIndex, 12);
  EXPECT_EQ(w->dialogBar->zoomList->currentIndex(), 12);
  EXPECT_EQ(w->zoomButton->text(), QStringLiteral("1:1"));
  EXPECT_EQ(Checked(w, ID_ZOOM_1_1), 1);
  w->OnCommand(ID_ZOOM_4_1);
  EXPECT_DOUBLE_EQ(map->scaleX, 4.0);
  // Entries 2..9 are percentages of the em fit: 200 % doubles 100 %.
  w->OnCommand(ID_ZOOM_100);
  const double hundred = map->scaleX;
  w->OnCommand(ID_ZOOM_200);
  EXPECT_NEAR(map->scaleX, 2 * hundred, 1e-9);
  // The dialog bar's list asks the window for the entry.
  w->dialogBar->OnZoomSelected(5);
  EXPECT_EQ(w->zoomIndex, 5);
  EXPECT_NEAR(map->scaleX, hundred / 2, 1e-9);
  // Fit puts the glyph's box inside the view.
  w->OnCommand(ID_ZOOM_FIT);
  const GRECT c = w->view->ClientRect();
  EXPECT_GE(map->ToScreenX(50), c.left);
  EXPECT_LE(map->ToScreenX(550), c.right);
  EXPECT_GE(map->ToScreenY(700), c.top);
  EXPECT_LE(map->ToScreenY(0), c.bottom);
  // Zoom In (32851) starts the zoom tool and is ticked while it runs.
  EXPECT_EQ(Checked(w, ID_TOOL_ZOOM_IN), 0);
  w->OnCommand(ID_TOOL_ZOOM_IN);
  EXPECT_EQ(w->GetToolKind(), 1);
  EXPECT_EQ(Checked(w, ID_TOOL_ZOOM_IN), 1);
  EXPECT_EQ(w->zoomButton->text(), QStringLiteral("Zoom"));
  EXPECT_EQ(w->customZoom, 1);
  const SCREENMAP kept = *map;
  // A glyph switch keeps the mapping now.
  win::SendMessage(w, UM_SETGLYPH, 1, 0);
  EXPECT_EQ(map->originX, kept.originX);
  EXPECT_DOUBLE_EQ(map->scaleX, kept.scaleX);
  // Entry 0 of the list starts it as well and leaves the index.
  w->SetEditMode(-1);
  w->FrameRequest(FRAMEREQUEST_ZOOMENTRY, 0);
  EXPECT_EQ(w->GetToolKind(), 1);
  EXPECT_EQ(w->zoomIndex, 1);
}

TEST_F(GlyphWindow, ZoomByTwoKeepsThePointAndShowsCustom) {
  const int font = AddFont();
  FGEDIT* w = OpenWindow(0, font);
  ASSERT_TRUE(w);
  w->OnCommand(ID_ZOOM_100);
  SCREENMAP* map = w->view->map.get();
  const GRECT c = w->view->ClientRect();
  const IPOINT centre = map->ToGlyph((c.left + c.right) / 2, (c.top + c.bottom) / 2);
  const double scale = map->scaleX;
  w->OnCommand(ID_ZOOM_IN);  // Zoom In: around the centre
  EXPECT_DOUBLE_EQ(map->scaleX, 2 * scale);
  const IPOINT after = map->ToGlyph((c.left + c.right) / 2, (c.top + c.bottom) / 2);
  EXPECT_NEAR(after.x, centre.x, 1);
  EXPECT_NEAR(after.y, centre.y, 1);
  EXPECT_EQ(w->customZoom, 1);
  EXPECT_EQ(w->dialogBar->zoomList->currentIndex(), 0);
  EXPECT_EQ(Checked(w, ID_ZOOM_CUSTOM), 1);
  // The mapping survives a glyph switch; Zoom Out (32852) fits again.
  const SCREENMAP kept = *map;
  win::SendMessage(w, UM_SETGLYPH, 2, 0);
  EXPECT_EQ(map->originX, kept.originX);
  w->OnCommand(ID_ZOOM_OUT);
  EXPECT_DOUBLE_EQ(map->scaleX, scale);
  w->OnCommand(ID_TOOL_ZOOM_FIT);
  EXPECT_EQ(w->customZoom, 0);
}

TEST_F(GlyphWindow, AResizeToTheSameClientSizeDoesNotRefit) {
  const int font = AddFont();
  FGEDIT* w = OpenWindow(0, font);
  ASSERT_TRUE(w);
  w->OnCommand(ID_ZOOM_100);
  // Moving the view by hand, then a layout of the same size: no refit.
  w->view->map->originX += 37;
  const int moved = w->view->map->originX;
  w->Layout(0, w->client->width(), w->client->height());
  EXPECT_EQ(w->view->map->originX, moved);
  // A new size refits.
  QMdiSubWindow* sub = SubOf(w);
  sub->resize(sub->width() + 40, sub->height() + 20);
  QApplication::processEvents();
  EXPECT_NE(w->view->map->originX, moved);
}

TEST_F(GlyphWindow, AMaximisedWindowKeepsItsRightEdgeForTheLine) {
  const int font = AddFont();
  FGEDIT* w = OpenWindow(0, font);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->vScroll->geometry().right(), w->client->width() - 1);
  SubOf(w)->showMaximized();
  QApplication::processEvents();
  ASSERT_TRUE(w->FrameMaximized());
  EXPECT_EQ(w->vScroll->geometry().right(), w->client->width() - 2);
  EXPECT_EQ(w->view->geometry().right(), w->vScroll->geometry().left() - 1);
  Grab(SubOf(w), "glyphwindow_maximised");
  SubOf(w)->showNormal();
  QApplication::processEvents();
  EXPECT_EQ(w->vScroll->geometry().right(), w->client->width() - 1);
}

TEST_F(GlyphWindow, UndoAndRedoGoThroughTheFontsUndoStore) {
  const int font = AddFont();
  FGEDIT* w = OpenWindow(0, font);
  ASSERT_TRUE(w);
  FONT* f = g_fontList.GetFont(font);
  GLYPH* g = f->GetGlyph(0);
  // Without a snapshot: nothing changes.
  EXPECT_FALSE(Enabled(w, ID_EDIT_UNDO));
  const int nodes = g->count;
  w->Undo();
  EXPECT_EQ(g->count, nodes);
  // The main frame records the snapshot on the changing notice.
  g->activeNode = 2;
  g->activePart = 0;
  win::SendMessage(frame, UM_GLYPHCHANGING, 0, UNDOKIND_OUTLINE);
  g->DeleteContour(0);
  g->activeNode = -1;
  g->activeItem = -1;
  EXPECT_EQ(g->count, 0);
  EXPECT_TRUE(Enabled(w, ID_EDIT_UNDO));
  std::vector<std::string> log;
  w->view->PushTool(std::make_unique<LogTool>(w->view, w->view->currentTool, &log));
  EXPECT_TRUE(CommandRegistry::Instance().Dispatch(ID_EDIT_UNDO, w->view));
  EXPECT_EQ(g->count, nodes);
  EXPECT_EQ(g->activeNode, 2);
  // The window's own change notice comes back as a modification.
  EXPECT_EQ(log, (std::vector<std::string>{"changing", "changed", "modified"}));
  EXPECT_TRUE(Enabled(w, ID_EDIT_REDO));
  w->Redo();
  EXPECT_EQ(g->count, 0);
  w->Undo();
  EXPECT_EQ(g->count, nodes);
  // A snapshot of kind UNDOKIND_FINISHTOOL finishes the current tool.
  win::SendMessage(w, UM_SETGLYPH, 1, 0);
  GLYPH* b = f->GetGlyph(1);
  win::SendMessage(frame, UM_GLYPHCHANGING, 1, UNDOKIND_FINISHTOOL);
  b->DeleteContour(0);
  log.clear();
  w->Undo();
  EXPECT_EQ(b->count, nodes);
  EXPECT_EQ(log, (std::vector<std::string>{"changing", "finish"}));
  EXPECT_EQ(w->GetToolKind(), 0);
  EXPECT_TRUE(w->CurrentTool() && w->CurrentTool()->isEditTool);
}

// A change another window announces (the metrics window, a panel, a
// script) reaches the active glyph window before the snapshot is taken: its
// tool applies its pending work first. The window's own announcements do
// not come back to it; another glyph's change leaves it alone.
TEST_F(GlyphWindow, ChangesAnnouncedElsewhereReachTheActiveGlyphWindowsTool) {
  const int font = AddFont();
  FGEDIT* w = OpenWindow(0, font);
  ASSERT_TRUE(w);
  ASSERT_EQ(frame->ActiveDocument(), w);
  std::vector<std::string> log;
  w->view->PushTool(std::make_unique<LogTool>(w->view, w->view->currentTool, &log));
  FONT* f = g_fontList.GetFont(font);
  const bool undoBefore = f->undo->CanUndo(0);
  SendToMainWindow(UM_GLYPHCHANGING, 0, UNDOKIND_OUTLINE);
  EXPECT_EQ(log, (std::vector<std::string>{"changing"}));
  EXPECT_TRUE(f->undo->CanUndo(0));
  EXPECT_FALSE(undoBefore);
  log.clear();
  w->view->SendToMain(UM_GLYPHCHANGING, 0, UNDOKIND_OUTLINE);
  EXPECT_TRUE(log.empty());
  SendToMainWindow(UM_GLYPHCHANGING, 1, UNDOKIND_OUTLINE);
  EXPECT_TRUE(log.empty());
}

}  // namespace
