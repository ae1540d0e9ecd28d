// FMAIN: double clicks on the Tools toolbar's buttons. The Contour button's
// opens the painting options: the painting window's own dialog when the
// active glyph window paints, else the dialog over the options record. The
// Edit button's shows the Transformation panel for the active glyph window.
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "app/fmain.h"
#include "app/fmaincmds.h"
#include "glyphwindow/fgedit.h"
#include "glyphwindow/tools/paintoptions.h"
#include "glyphwindow/tools/tool.h"
#include "platform/commandids.h"
#include "platform/panelstate.h"
#include "ui/desktop/commands.h"
#include "ui/miniframe.h"
#include "ui/toolbarids.h"

namespace {

void OnEditButtonDoubleClick(FMAIN* frame);

class ContourDoubleClick : public QObject {
 public:
  explicit ContourDoubleClick(FMAIN* frame) : QObject(frame), frame_(frame) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonDblClick) {
      auto* button = qobject_cast<QToolButton*>(watched);
      const int id = button && button->defaultAction() ? CommandIdOf(button->defaultAction()) : 0;
      if (id == ID_TOOL_CONTOUR) {
        frame_->OnContourButtonDoubleClick();
        return true;
      }
      if (id == ID_TOOL_EDIT) {
        OnEditButtonDoubleClick(frame_);
        return true;
      }
    }
    return false;
  }

 private:
  FMAIN* frame_;
};

}  // namespace

void FMAIN::WatchContourButton(QToolBar* bar) {
  if (!bar) return;
  for (int id : {ID_TOOL_CONTOUR, ID_TOOL_EDIT}) {
    QAction* action = CommandRegistry::Instance().Action(id);
    auto* button = action ? qobject_cast<QToolButton*>(bar->widgetForAction(action)) : nullptr;
    if (!button) continue;
    if (!contourWatcher_) contourWatcher_ = new ContourDoubleClick(this);
    button->installEventFilter(contourWatcher_);
  }
}

namespace {

// With a glyph window that edits a glyph, the Transformation panel shows
// when it is hidden.
void OnEditButtonDoubleClick(FMAIN* frame) {
  auto* window = dynamic_cast<FGEDIT*>(frame->ActiveDocument());
  if (!window || !window->HasGlyph() || !frame->MainCommands()) return;
  QWidget* panel = frame->MainCommands()->TransformationFrame();
  if (!panel || panel->isVisible()) return;
  panel->show();
  frame->OnMessage(UM_PANELSTATE, PANELSTATE_TRANSFORM_SHOWN, 1);
}

}  // namespace

void FMAIN::OnContourButtonDoubleClick() {
  auto* window = dynamic_cast<FGEDIT*>(ActiveDocument());
  if (!window) return;
  const TOOL* tool = window->CurrentTool();
  if (window->HasGlyph() && window->view->mode == CEditWnd::kModePaint && tool &&
      tool->kind == TOOL::kToolPlain) {
    // Posted: the dialog runs after the click has been handled.
    CommandRegistry::Instance().PostDispatch(ID_PAINT_OPTIONS, window);
    return;
  }
  CPaintOptions dlg(this);
  dlg.LoadOptions();
  if (dlg.DoModal() == win32::IDOK) dlg.StoreOptions();
}
