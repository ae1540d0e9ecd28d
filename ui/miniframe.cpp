#include "ui/miniframe.h"

#include <QCloseEvent>
#include <QMainWindow>
#include <QPainter>

#include <cstdlib>

#include "platform/messages.h"
#include "ui/desktop/messaging.h"

namespace {

void ShiftX(GRECT& r, int d) {
  r.left -= d;
  r.right -= d;
}
void ShiftY(GRECT& r, int d) {
  r.top -= d;
  r.bottom -= d;
}

GRECT ToGrect(const QRect& q) { return {q.left(), q.top(), q.left() + q.width(), q.top() + q.height()}; }

}  // namespace

GRECT SnapFloatingRect(GRECT r, const GRECT& inner, const GRECT& client,
                       const std::vector<GRECT>& others) {
  auto snap = [](int edge, int target) {
    int d = edge - target;
    return std::abs(d) < 4 ? d : 0;
  };
  // Right, top and bottom edges; the left edge does not snap.
  ShiftX(r, snap(r.right, inner.right));
  ShiftX(r, snap(r.right, client.right));
  ShiftY(r, snap(r.top, inner.top));
  ShiftY(r, snap(r.top, client.top));
  ShiftY(r, snap(r.bottom, inner.bottom));
  ShiftY(r, snap(r.bottom, client.bottom));
  // Stacking under another frame.
  int centre = (r.left + r.right) / 2;
  for (const GRECT& o : others) {
    if (std::abs(r.top - o.bottom) < 4 && o.left < centre && centre < o.right) {
      ShiftY(r, r.top - o.bottom);
      if (std::abs(r.left - o.left) < 4) r.left = o.left;
      if (std::abs(r.right - o.right) < 4) r.right = o.right;
    }
  }
  return r;
}

CMiniFrameBase::CMiniFrameBase(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {}

void CMiniFrameBase::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  auto* main = qobject_cast<QMainWindow*>(MainWindow());
  if (snapping_ || !main || !isVisible()) return;
  // Everything in the main window's client coordinates.
  QRect frame = frameGeometry();
  QPoint origin = main->mapToGlobal(QPoint(0, 0));
  GRECT r = ToGrect(frame.translated(-origin));
  GRECT client{0, 0, main->width(), main->height()};
  GRECT inner = client;
  if (QWidget* central = main->centralWidget())
    inner = ToGrect(QRect(central->mapTo(main, QPoint(0, 0)), central->size()));
  std::vector<GRECT> others;
  int count = int(win::SendMessage(main, UM_QUERY, QUERY_FLOATINGCOUNT, 0));
  for (int i = count - 1; i >= 0; i--) {
    auto* w = ParamPtr<QWidget>(win::SendMessage(main, UM_QUERY, QUERY_FLOATINGFRAME, i));
    if (!w || w == this || !w->isVisible()) continue;
    others.push_back(ToGrect(w->frameGeometry().translated(-origin)));
  }
  GRECT snapped = SnapFloatingRect(r, inner, client, others);
  if (snapped == r) return;
  snapping_ = true;
  move(QPoint(snapped.left, snapped.top) + origin);
  if (snapped.Width() != r.Width())
    resize(width() + snapped.Width() - r.Width(), height());
  snapping_ = false;
}

CTTFrame::CTTFrame(QWidget* parent) : CMiniFrameBase(parent) {}

CTTFrame::~CTTFrame() = default;

bool CTTFrame::Create(const QString& title, QPoint topLeft) {
  if (!dialog) return false;
  setWindowTitle(title);
  dialog->setParent(this);
  if (!dialog->testAttribute(Qt::WA_Resized)) dialog->adjustSize();
  // The window decorations belong to the window manager: the frame's own
  // size is its client size.
  MeasureFrame(dialog->size());
  dialog->move(margins.left(), margins.top());
  dialog->resize(frameWidth - margins.left() - margins.right(),
                 frameHeight - margins.top() - margins.bottom());
  resize(frameWidth, frameHeight);
  HoldFrameSize();
  move(topLeft);
  dialog->show();
  return true;
}

void CTTFrame::MeasureFrame(QSize dialogSize) {
  frameHeight = heightField ? heightField : margins.top() + margins.bottom() + dialogSize.height();
  frameWidth = widthField ? widthField : margins.left() + margins.right() + dialogSize.width();
}

void CTTFrame::HoldFrameSize() {
  if (!resizable) {
    setFixedSize(frameWidth, frameHeight);
    return;
  }
  if (fixedHeight) {
    setMinimumHeight(frameHeight);
    setMaximumHeight(frameHeight);
  }
  if (fixedWidth) {
    setMinimumWidth(frameWidth);
    setMaximumWidth(frameWidth);
  }
}

void CTTFrame::FitDialog() {
  if (!dialog) return;
  MeasureFrame(dialog->size());
  HoldFrameSize();
  if (resizable) resize(frameWidth, frameHeight);
}

void CTTFrame::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (resizable && dialog) {
    dialog->resize(QWidget::width() - margins.left() - margins.right(),
                   QWidget::height() - margins.top() - margins.bottom());
    update();
  }
}

void CTTFrame::closeEvent(QCloseEvent* event) {
  // The user's close only hides the panel; the main frame forgets that it
  // was shown.
  event->ignore();
  hide();
  if (closeNotice) SendToMainWindow(UM_PANELSTATE, WParam(closeNotice), 0);
}

void CTTFrame::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Button));
}
