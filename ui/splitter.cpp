#include "ui/splitter.h"

#include <QResizeEvent>

#include <algorithm>

#include "platform/messages.h"
#include "ui/desktop/messaging.h"

namespace {

// The handle shows the sizing cursor across the bar (north-south over a
// horizontal bar), not the splitter's own.
class CSplitterHandle : public QSplitterHandle {
 public:
  CSplitterHandle(Qt::Orientation o, QSplitter* parent) : QSplitterHandle(o, parent) {
    setCursor(o == Qt::Vertical ? Qt::SizeVerCursor : Qt::SizeHorCursor);
  }
};

}  // namespace

CSplitterBar::CSplitterBar(bool horizontal, QWidget* parent)
    : QSplitter(horizontal ? Qt::Vertical : Qt::Horizontal, parent) {
  setHandleWidth(kThickness);
  // The drag shows a band; the panes move once, on release.
  setOpaqueResize(false);
  setChildrenCollapsible(false);
  connect(this, &QSplitter::splitterMoved, this, [this] {
    OnPanesResized();
    if (QWidget* owner = parentWidget()) win::SendMessage(owner, UM_SPLITTERDONE, 0, 0);
  });
}

QSplitterHandle* CSplitterBar::createHandle() { return new CSplitterHandle(orientation(), this); }

void CSplitterBar::SetMinimums(int first, int second) {
  minimum_[0] = std::max(0, first);
  minimum_[1] = std::max(0, second);
  ApplyMinimums();
}

void CSplitterBar::Attach(QWidget* first, QWidget* second) {
  if (indexOf(first) != 0) insertWidget(0, first);
  if (indexOf(second) != 1) insertWidget(1, second);
  ApplyMinimums();
}

void CSplitterBar::ApplyMinimums() {
  for (int i = 0; i < 2 && i < count(); ++i) {
    QWidget* pane = widget(i);
    // A pane without a least size may vanish; one with a size never goes
    // below it, however far the bar is dragged.
    setCollapsible(i, minimum_[i] == 0);
    if (orientation() == Qt::Vertical)
      pane->setMinimumHeight(minimum_[i]);
    else
      pane->setMinimumWidth(minimum_[i]);
  }
}

void CSplitterBar::resizeEvent(QResizeEvent* event) {
  QSplitter::resizeEvent(event);
  OnPanesResized();
}
