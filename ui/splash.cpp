/*
 * Shows a splash picture, one at a time, and keeps windows on the visible part of the screens.
 * ShowSplash creates the widget and g_splash tracks it until the timer or a key or mouse press
 * seen by SplashPreTranslate closes it, which also deletes it. The placement functions are a pair:
 * both use the profile keys X, Y, Width, Height and State behind an optional prefix, and the same
 * flags choose which of them take part.
 */
#include "ui/splash.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <string>

#include "ui/strings.h"
#include "platform/profile.h"
#include "ui/desktop/messaging.h"
#include "ui/paint/bitmaps.h"

namespace {
bool g_splashEnabled = false;
QPointer<CSplashWnd> g_splash;
}  // namespace

void SetSplashEnabled(bool on) { g_splashEnabled = on; }
bool SplashEnabled() { return g_splashEnabled; }
CSplashWnd* CurrentSplash() { return g_splash.data(); }

CSplashWnd::CSplashWnd() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint) {
  // The object frees itself when closed, so nobody may delete it after a successful Create.
  setAttribute(Qt::WA_DeleteOnClose);
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] { Hide(); });
}

CSplashWnd::~CSplashWnd() {
  if (g_splash == this) g_splash = nullptr;
}

bool CSplashWnd::Create(QWidget* parent, bool timedFlag, const SplashArt* art) {
  timed = timedFlag;
  picture_ = art ? art->picture : LoadBitmapImage(kBmpSplash);
  label_ = art ? art->label : LoadBitmapImage(kBmpSplashLabel);
  // Without a picture nothing is shown and the caller still owns the object; a missing label is
  // accepted and simply not drawn.
  if (picture_.isNull()) return false;
  setWindowTitle(art ? art->title : QString::fromStdString(LoadResString(IDS_APP_TITLE)));
  setCursor(Qt::ArrowCursor);
  if (parent) {
    // Owned by the parent's window, still a window of its own.
    setParent(parent->window(), windowFlags());
  }
  setFixedSize(picture_.size());
  QRect area;
  // Centred over a visible parent window, otherwise on the primary screen.
  if (parent && parent->window()->isVisible()) {
    area = parent->window()->frameGeometry();
  } else if (QScreen* s = QGuiApplication::primaryScreen()) {
    area = s->geometry();
  }
  if (area.isValid())
    move(area.center() - QPoint(picture_.width() / 2, picture_.height() / 2));
  show();
  if (timed) timer_.start(750);
  return true;
}

void CSplashWnd::Hide() {
  timer_.stop();
  close();
  if (QWidget* main = MainWindow()) main->repaint();
}

void CSplashWnd::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, picture_);
  // Keeps 16 pixels free at the right: a label 100 wide on a picture 500 wide starts at x = 384.
  if (!label_.isNull()) p.drawImage(picture_.width() - label_.width() - 16, 80, label_);
}

void ShowSplash(QWidget* parent, bool timed, const SplashArt* art) {
  if (!g_splashEnabled || g_splash) return;
  auto* w = new CSplashWnd();
  g_splash = w;
  if (w->Create(parent, timed, art)) {
    // Paints at once, because start-up code may not return to the event loop for a while.
    w->repaint();
  } else {
    g_splash = nullptr;
    delete w;
  }
}

bool SplashPreTranslate(QObject* watched, QEvent* event) {
  CSplashWnd* splash = g_splash.data();
  if (!splash) return false;
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress:
      break;
    default:
      return false;
  }
  // Worked out before Hide closes the splash. The press hides it wherever it lands, but is
  // swallowed only when aimed at the splash; otherwise it goes on to its own window.
  bool forSplash = watched == splash || watched == splash->windowHandle();
  if (auto* w = qobject_cast<QWidget*>(watched)) forSplash = forSplash || w->window() == splash;
  splash->Hide();
  return forSplash;
}

void KeepOnScreen(QWidget* window) {
  if (!window) return;
  QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect work = screen->availableGeometry();
  // Before it shows, the frame the window manager adds is not known yet.
  const QRect inner = window->geometry();
  QRect outer = window->frameGeometry();
  // Equal rectangles mean no frame is known, so one of 4 pixels, with 28 at the top, is assumed.
  if (outer == inner) outer = inner.adjusted(-4, -28, 4, 4);
  int dx = 0, dy = 0;
  if (outer.right() > work.right()) dx = work.right() - outer.right();
  // Tested after the right edge, so a window wider than the screen keeps its left edge visible.
  // With a work area of 0 to 1919 and a window from 0 to 2100, dx goes to -181 and back to 0.
  if (outer.left() + dx < work.left()) dx = work.left() - outer.left();
  if (outer.bottom() > work.bottom()) dy = work.bottom() - outer.bottom();
  if (outer.top() + dy < work.top()) dy = work.top() - outer.top();
  if (dx || dy) window->move(window->pos() + QPoint(dx, dy));
}

void ClampToWorkArea(int* x, int* y) {
  if (!x || !y) return;
  QScreen* primary = QGuiApplication::primaryScreen();
  if (!primary) return;
  QRect work = primary->availableGeometry();
  // The screen nearest to the point, when it is not the primary one.
  QPoint pt(*x, *y);
  QScreen* nearest = QGuiApplication::screenAt(pt);
  if (!nearest) {
    long best = -1;
    for (QScreen* s : QGuiApplication::screens()) {
      QRect g = s->geometry();
      // Distance to the screen's rectangle, 0 on an axis where the point lies within it. A point
      // 81 right of and 21 below a corner gives 6561 + 441 = 7002.
      long dx = std::max({g.left() - pt.x(), 0, pt.x() - g.right()});
      long dy = std::max({g.top() - pt.y(), 0, pt.y() - g.bottom()});
      long d = dx * dx + dy * dy;
      if (best < 0 || d < best) {
        best = d;
        nearest = s;
      }
    }
  }
  if (nearest && nearest != primary) work = nearest->availableGeometry();
  // Computed from the width because QRect::right() is one less. With a right edge of 1920, an x of
  // 2500 becomes 1904.
  int right = work.x() + work.width(), bottom = work.y() + work.height();
  *x = std::min(*x, right - 16);
  *y = std::min(*y, bottom - 16);
  *y = std::max(*y, work.y() - 10);
}

void LoadWindowPlacement(QWidget* window, const char* section, const char* prefix, int flags) {
  if (!window || flags == 0 || !section) return;
  std::string p = prefix ? prefix : "";
  Profile& profile = Profile::Instance();
  int left = 0, top = 0, right = 0, bottom = 0;
  if (flags & kPlacementPosition) {
    left = right = profile.GetInt(section, p + "X", -1);
    top = bottom = profile.GetInt(section, p + "Y", -1);
    // Both at -1 means that no position was saved, so the window stays where it is.
    if (left == -1 && top == -1) flags &= ~kPlacementPosition;
  }
  if (flags & kPlacementSize) {
    // Added to the left and top edges, so the difference is the saved size even when the position
    // was dropped.
    right += profile.GetInt(section, p + "Width", 0);
    bottom += profile.GetInt(section, p + "Height", 0);
  }
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  int state = (flags & kPlacementMaximized) ? profile.GetInt(section, p + "State", 0) : 0;
  bool empty = right <= left || bottom <= top;
  // If a size was asked for but none is stored, position and state are left alone too.
  if (!empty || !(flags & kPlacementSize)) {
    if (flags & kPlacementPosition) window->move(left, top);
    if (flags & kPlacementSize) window->resize(right - left, bottom - top);
    if ((flags & kPlacementMaximized) && state != 0)
      window->setWindowState(window->windowState() | Qt::WindowMaximized);
  }
}

void SaveWindowPlacement(QWidget* window, const char* section, const char* prefix, int flags) {
  if (!window || flags == 0 || !section) return;
  std::string p = prefix ? prefix : "";
  Profile& profile = Profile::Instance();
  // The restored placement, with the position of the frame's corner as the
  // loader moves it.
  QRect normal = window->isMaximized() || window->isMinimized() || window->isFullScreen()
                     ? window->normalGeometry()
                     : window->geometry();
  if (!normal.isValid()) normal = window->geometry();
  // move() places the frame's corner, while geometry() excludes the frame. With the client at
  // (104, 128) and the frame at (100, 100), the offset (4, 28) is taken off; otherwise the window
  // would creep at each save and load.
  QPoint frameOffset = window->geometry().topLeft() - window->frameGeometry().topLeft();
  QPoint corner = normal.topLeft() - frameOffset;
  if (flags & kPlacementPosition) {
    profile.WriteInt(section, p + "X", corner.x());
    profile.WriteInt(section, p + "Y", corner.y());
  }
  if (flags & kPlacementSize) {
    profile.WriteInt(section, p + "Width", normal.width());
    profile.WriteInt(section, p + "Height", normal.height());
  }
  if (flags & kPlacementMaximized)
    profile.WriteInt(section, p + "State", window->isMaximized() ? 1 : 0);
}
