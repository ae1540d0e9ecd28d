// What the three document windows (glyph, metrics, font) have alike as
// windows of the document area: the sub-window that holds them, the window
// the user sees, following their sub-window's activation, and closing either
// at the main frame's order (no question) or at the user's, where each window
// asks its own question first.
#pragma once

#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

#include <functional>

#include "ui/mdifollow.h"

class DocumentFrame {
 public:
  explicit DocumentFrame(QWidget* self) : self_(self) {}
  virtual ~DocumentFrame() = default;

  // The sub-window that holds the window; null where it stands alone.
  QMdiSubWindow* SubWindow() const {
    if (sub_) return sub_;
    for (QWidget* w = self_->parentWidget(); w; w = w->parentWidget())
      if (auto* s = qobject_cast<QMdiSubWindow*>(w)) return s;
    return nullptr;
  }
  // The window the user sees: the sub-window, or the window itself.
  QWidget* Outer() const { return DocumentWindowOf(self_, SubWindow()); }

 protected:
  // The question a close by the user asks (the main frame's order asks
  // none); false keeps the window. A close that the question itself sets
  // off goes through unasked.
  virtual bool CloseAsked() { return true; }
  // Runs once the window closes, by order or by the user's consent.
  virtual void OnClosing() {}

  // For showEvent: a window shown again may be closed again; with changed
  // given, the window follows its sub-window's activation (see
  // FollowMdiActivation; *active is the window's active flag).
  void FrameShown(bool* active = nullptr, std::function<void(bool, bool)> changed = {}) {
    closing_ = false;
    if (active && changed) FollowMdiActivation(self_, &sub_, active, std::move(changed));
  }
  // For closeEvent: asks where the user closes, then accepts or ignores.
  void FrameClose(QCloseEvent* event) {
    if (!closing_) {
      closing_ = true;
      if (!CloseAsked()) {
        closing_ = false;
        event->ignore();
        return;
      }
    }
    OnClosing();
    event->accept();
  }
  // The main frame's order to close (its questions are asked already).
  void CloseByOrder() {
    closing_ = true;
    CloseDocumentWindow(self_, SubWindow());
  }
  // For focusInEvent: the focus goes on to the window's view.
  static void PassFocus(QWidget* view) {
    if (view) view->setFocus(Qt::OtherFocusReason);
  }

  QPointer<QMdiSubWindow> sub_;
  // Set from the start of a close until the window shows again.
  bool closing_ = false;

 private:
  QWidget* self_;
};
