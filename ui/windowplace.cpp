/*
 * Converts a document window's place between its MDI parent's coordinates and the screen's. An
 * event filter keeps the last restored geometry in a dynamic property on the subwindow, and
 * reading falls back on that property while the window is minimised or maximised. Placing writes
 * the same property, so both directions share it.
 */
#include "ui/windowplace.h"

#include <QEvent>
#include <QMdiSubWindow>
#include <QObject>
#include <QRect>
#include <QVariant>

#include <algorithm>

namespace {

constexpr const char kNormalGeometry[] = "korvaneNormalGeometry";
constexpr const char kTracked[] = "korvaneTracked";

QMdiSubWindow* FrameOf(QWidget* window) {
  // The walk starts at the widget itself, so a frame or a widget inside it will do; null gives
  // null.
  for (QWidget* w = window; w; w = w->parentWidget())
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) return sub;
  return nullptr;
}

bool Restored(const QMdiSubWindow* sub) {
  return !(sub->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized));
}

// Remembers the frame's geometry whenever it moves or changes size while
// restored: the document area changes the state before the geometry when it
// minimises or maximises a window.
class NormalGeometryKeeper : public QObject {
 public:
  // The subwindow owns the filter as its QObject parent. Keeping at once covers a window that
  // never moves before it is minimised.
  explicit NormalGeometryKeeper(QMdiSubWindow* sub) : QObject(sub), sub_(sub) { Keep(); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == sub_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) Keep();
    return false;
  }
  void Keep() {
    if (Restored(sub_)) sub_->setProperty(kNormalGeometry, sub_->geometry());
  }

 private:
  QMdiSubWindow* sub_;
};

QRect NormalGeometry(QMdiSubWindow* sub) {
  if (Restored(sub)) return sub->geometry();
  const QVariant kept = sub->property(kNormalGeometry);
  return kept.isValid() ? kept.toRect() : sub->geometry();
}

}  // namespace

void TrackDocumentWindowPlace(QWidget* window) {
  QMdiSubWindow* sub = FrameOf(window);
  if (!sub || sub->property(kTracked).toBool()) return;
  // The mark stops a repeated call from installing a second filter.
  sub->setProperty(kTracked, true);
  sub->installEventFilter(new NormalGeometryKeeper(sub));
}

bool DocumentWindowPlace(QWidget* window, workspace::WINDOWPLACE* place) {
  QMdiSubWindow* sub = FrameOf(window);
  if (!sub || !sub->parentWidget()) return false;
  const QRect r = NormalGeometry(sub);
  const QPoint topLeft = sub->parentWidget()->mapToGlobal(r.topLeft());
  place->left = topLeft.x();
  place->top = topLeft.y();
  // QRect::right() would be one less: left 100 and width 300 give 400 here, not 399.
  place->right = topLeft.x() + r.width();
  place->bottom = topLeft.y() + r.height();
  place->state = sub->isMinimized()   ? workspace::WINDOWPLACE::kMinimised
                 : sub->isMaximized() ? workspace::WINDOWPLACE::kMaximised
                                      : workspace::WINDOWPLACE::kNormal;
  return true;
}

void PlaceDocumentWindow(QWidget* window, const workspace::WINDOWPLACE& place) {
  QMdiSubWindow* sub = FrameOf(window);
  if (!sub || !sub->parentWidget()) return;
  if (!Restored(sub)) sub->showNormal();
  const QPoint topLeft = sub->parentWidget()->mapFromGlobal(QPoint(place.left, place.top));
  // A reversed rectangle gets size zero: left 80 and right 50 give width 0, not -30.
  sub->setGeometry(
      QRect(topLeft, QSize(std::max(0, place.right - place.left), std::max(0, place.bottom - place.top))));
  // Stored before the state changes below, so even an untracked window can report this rectangle
  // while minimised or maximised.
  sub->setProperty(kNormalGeometry, sub->geometry());
  if (place.state == workspace::WINDOWPLACE::kMinimised)
    sub->showMinimized();
  else if (place.state == workspace::WINDOWPLACE::kMaximised)
    sub->showMaximized();
  else
    sub->showNormal();
  sub->update();
}
