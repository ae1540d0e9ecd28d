// A document window follows its own activation in the document area: once
// it shows, it finds its sub-window and the area, and hears of every change
// of the active sub-window that concerns it.
#pragma once

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

#include <functional>

// changed(activate, otherActivated) runs when the window's sub-window
// becomes active (while *active is false) or stops being so (while it is
// true); sub receives the sub-window. Does nothing once sub is set.
inline void FollowMdiActivation(QWidget* doc, QPointer<QMdiSubWindow>* sub, const bool* active,
                                std::function<void(bool activate, bool otherActivated)> changed) {
  if (*sub) return;
  for (QWidget* w = doc->parentWidget(); w; w = w->parentWidget()) {
    if (auto* s = qobject_cast<QMdiSubWindow*>(w)) *sub = s;
    if (auto* area = qobject_cast<QMdiArea*>(w)) {
      QObject::connect(area, &QMdiArea::subWindowActivated, doc, [sub, active, changed](QMdiSubWindow* now) {
        if (!*sub) return;
        if (now == *sub && !*active)
          changed(true, false);
        else if (now != *sub && *active)
          changed(false, now != nullptr);
      });
      if (area->activeSubWindow() == *sub && !*active) changed(true, false);
      break;
    }
  }
}

// What the user sees as the document window: its sub-window, or the window
// itself where it stands alone.
inline QWidget* DocumentWindowOf(QWidget* doc, QMdiSubWindow* sub) {
  return sub ? static_cast<QWidget*>(sub) : doc;
}

// The main frame's order to close a document window (it has asked its
// questions already): the window the user sees closes and goes.
inline void CloseDocumentWindow(QWidget* doc, QMdiSubWindow* sub) {
  QWidget* w = DocumentWindowOf(doc, sub);
  w->close();
  w->deleteLater();
}
