// FMAIN: the double click on the Tools toolbar's Contour button opens the
// painting options: the painting window's own dialog when the active glyph
// window paints, else the dialog over the options record.
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "app/commandids.h"
#include "app/fmain.h"
#include "app/toolbarids.h"
#include "glyphwindow/fgedit.h"
#include "glyphwindow/tools/paintoptions.h"
#include "platform/qt/commands.h"
#include "tools/tool.h"

namespace {

class ContourDoubleClick : public QObject {
 public:
  explicit ContourDoubleClick(FMAIN* frame) : QObject(frame), frame_(frame) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonDblClick) {
      auto* button = qobject_cast<QToolButton*>(watched);
      if (button && button->defaultAction() &&
          CommandIdOf(button->defaultAction()) == ID_TOOL_CONTOUR) {
        frame_->OnContourButtonDoubleClick();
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
  QAction* contour = CommandRegistry::Instance().Action(ID_TOOL_CONTOUR);
  if (!contour) return;
  auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(contour));
  if (!button) return;
  if (!contourWatcher_) contourWatcher_ = new ContourDoubleClick(this);
  button->installEventFilter(contourWatcher_);
}

void FMAIN::OnContourButtonDoubleClick() {
  auto* window = dynamic_cast<FGEDIT*>(ActiveDocument());
  if (!window) return;
  const TOOL* tool = window->CurrentTool();
  if (window->HasGlyph() && window->view->mode == CEditWnd::kModePaint && tool &&
      tool->kind == TOOL::kToolPlain) {
    // Posted: the dialog runs after the click has been handled.
    QPointer<FGEDIT> target(window);
    QTimer::singleShot(0, this, [target] {
      if (target) target->OnCommand(ID_PAINT_OPTIONS);
    });
    return;
  }
  CPaintOptions dlg(this);
  dlg.LoadOptions();
  if (dlg.DoModal() == win32::IDOK) dlg.StoreOptions();
}
