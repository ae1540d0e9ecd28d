/*
 * Turns mouse, wheel and key events into changes of the current cell and of firstCell, the cell
 * drawn at the left edge. The Qt event handlers translate positions and modifiers and pass them to
 * the On... methods, which invalidate just the columns that change; OnPaint then draws them
 * through the virtual cell hooks. A press grabs the mouse and sets tracking, which blocks keys and
 * further presses until OnLButtonUp clears it. Double clicks made by keys or the wheel are queued,
 * so they run after the current event.
 */
#include "glyphwindow/bytelist.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>

#include <algorithm>
#include <cstring>

#include "platform/commandids.h"
#include "ui/desktop/ansitext.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/messaging.h"
#include "ui/paint/canvas.h"

namespace {

// The clock is shared by all strips and starts at the first call. The 32-bit count wraps, which
// the unsigned subtraction in OnKeyDown tolerates.
uint32_t MonotonicTicks() {
  static QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return uint32_t(clock.elapsed());
}

uint32_t KeyFlags(Qt::KeyboardModifiers mods) {
  uint32_t f = 0;
  if (mods & Qt::ShiftModifier) f |= CByteList::kShift;
  if (mods & Qt::ControlModifier) f |= CByteList::kControl;
  return f;
}

// buttons() is the state after the event, so a release of the left button no longer carries
// kLButton.
uint32_t MouseFlags(const QMouseEvent* e) {
  uint32_t f = KeyFlags(e->modifiers());
  if (e->buttons() & Qt::LeftButton) f |= CByteList::kLButton;
  if (e->buttons() & Qt::RightButton) f |= CByteList::kRButton;
  return f;
}

}  // namespace

CByteList::CByteList(QWidget* parent) : GdiWindow(parent) {
  tickCount = MonotonicTicks;
  typeAheadTime = Now();
  setFocusPolicy(Qt::StrongFocus);
  // With input methods off, typed characters arrive as plain key events, which is where type-ahead
  // reads them.
  setAttribute(Qt::WA_InputMethodEnabled, false);
  timer_ = new QTimer(this);
  timer_->setInterval(100);
  QObject::connect(timer_, &QTimer::timeout, this, [this] { OnTrackTimer(); });
  setCursor(Qt::ArrowCursor);
}

CByteList::~CByteList() = default;

uint32_t CByteList::Now() const { return tickCount ? tickCount() : MonotonicTicks(); }

// ---- geometry ----

void CByteList::GetCellExtent(int cell, int* left, int* right) {
  *left = (cell - firstCell) * cellWidth;
  *right = *left + cellWidth;
}

GRECT CByteList::GetCellRect(int cell) {
  int l = 0, r = 0;
  GetCellExtent(cell, &l, &r);
  // GetCellExtent is virtual, so its two ends are put in order here rather than assumed to be.
  GRECT box{std::min(l, r), 0, std::max(l, r), cellHeight};
  return box;
}

void CByteList::InvalidateCell(int cell) {
  if (cell < firstCell || cell > firstCell + visibleCount) return;
  int l = 0, r = 0;
  GetCellExtent(cell, &l, &r);
  const GRECT column{std::min(l, r), 0, std::max(l, r), ClientSize().height()};
  InvalidateRect(&column);
}

int CByteList::SetCellCount(int count) {
  if (count == cellCount) return 0;
  cellCount = count;
  // An empty list leaves current at 0, not -1, so code that uses current must also check
  // cellCount.
  current = std::max(0, std::min(current, cellCount - 1));
  UpdateScrollBar();
  if (firstCell > cellCount - visibleCount - 1) firstCell = std::max(0, cellCount - visibleCount - 1);
  Invalidate();
  return 1;
}

int CByteList::CellFromX(int x, int) {
  // Positions outside the strip give cells that are off screen, which is what makes a drag scroll.
  // With firstCell 10 and cells 20 wide, x = -45 gives -2 + 10 = 8. The result is then clamped to
  // the existing cells.
  const int cell = (cellWidth > 0 ? x / cellWidth : 0) + firstCell;
  return std::max(0, std::min(cell, cellCount - 1));
}

// The caller clamps first; nothing is checked here. Going from cell 10 to 12 with cells 20 wide
// shifts the pixels by -40. firstCell is set before the shift so that the exposed columns are
// painted with the new cells.
void CByteList::ScrollTo(int first) {
  if (first == firstCell) return;
  const int old = firstCell;
  firstCell = first;
  const GRECT area{0, 0, visibleCount * cellWidth, ClientSize().height()};
  ScrollWindow((old - first) * cellWidth, 0, &area, &area);
}

void CByteList::MakeVisible(int cell) {
  // Without a whole cell on screen there is nothing to scroll into.
  if (visibleCount <= 0) return;
  // Reaching an edge cell scrolls one further, so that a neighbour stays in view. With 10 visible
  // cells from 5 to 14, cell 14 moves first to 6, cell 5 moves it to 4 and cell 20 moves it to 11;
  // cells 6 to 13 change nothing.
  int first = firstCell;
  const int last = firstCell + visibleCount - 1;
  const int maxFirst = std::max(0, cellCount - visibleCount);
  if (cell < firstCell)
    first = cell;
  else if (cell == firstCell)
    first = cell - 1;
  else if (cell > last)
    first = std::min(cell - visibleCount + 1, maxFirst);
  else if (cell == last)
    first = std::min(firstCell + 1, maxFirst);
  else
    return;
  ScrollTo(std::max(0, first));
}

void CByteList::SetCurrent(int cell) {
  if (cell == current) return;
  const int old = current;
  current = cell;
  // The old cell is invalidated before the scroll and the new one after it, because MakeVisible
  // may change the column a cell is in.
  InvalidateCell(old);
  MakeVisible(cell);
  InvalidateCell(cell);
  UpdateWindow();
}

// ---- painting ----

void CByteList::PaintCell(CANVAS& canvas, const GRECT& box, int, bool isCurrent, void*) {
  if (isCurrent)
    canvas.FillBlack(box);
  else
    canvas.FillWhite(box);
}

void CByteList::OnPaint(PAINTSTRUCT& ps) {
  CANVAS canvas;
  canvas.paint = ps;
  canvas.target = ps.hdc;
  const QSize client = ClientSize();
  const int ch = client.height();
  // Right of the last whole cell.
  canvas.FillButtonFace({visibleCount * cellWidth, 0, std::max(client.width(), visibleCount * cellWidth), ch});
  if (cellCount <= 0 || cellWidth <= 0) return;
  // The kit is whatever the derived class returns; it goes to each PaintCell and back to
  // EndPaintCells. The early return above comes before this call, so the two hooks stay paired.
  void* kit = BeginPaintCells(canvas);
  GRECT upd = ps.rcPaint;
  if (upd.left > upd.right) std::swap(upd.left, upd.right);
  // Only columns touched by the update rectangle are drawn. With cells 20 wide, an update from 45
  // to 85 gives columns 2 to 4, as end is 85 / 20 + 1 = 5.
  const int end = std::min(visibleCount, upd.right / cellWidth + 1);
  for (int i = std::max(0, upd.left / cellWidth); i < end; i++) {
    const GRECT box{std::max(0, i * cellWidth), 0, std::max(0, i * cellWidth) + cellWidth, ch};
    const int cell = firstCell + i;
    if (cell < cellCount)
      PaintCell(canvas, box, cell, cell == current, kit);
    else
      canvas.FillButtonFace(box);
  }
  EndPaintCells(canvas, kit);
}

void CByteList::resizeEvent(QResizeEvent* event) {
  GdiWindow::resizeEvent(event);
  // Only whole cells count: 205 pixels with cells 20 wide give 10.
  visibleCount = cellWidth > 0 ? ClientSize().width() / cellWidth : 0;
  UpdateScrollBar();
  Invalidate();
}

void CByteList::focusInEvent(QFocusEvent* event) {
  GdiWindow::focusInEvent(event);
  Invalidate();
}

void CByteList::focusOutEvent(QFocusEvent* event) {
  GdiWindow::focusOutEvent(event);
  Invalidate();
}

// ---- mouse ----

void CByteList::SetStripCursor() { setCursor(panning || spaceHeld ? Qt::OpenHandCursor : Qt::ArrowCursor); }

void CByteList::OnLButtonDown(uint32_t flags, int x, int y) {
  setFocus(Qt::MouseFocusReason);
  if (tracking || cellCount <= 0) return;
  if (spaceHeld && !(flags & (kShift | kControl))) {
    panning = tracking = true;
    grabMouse();
    panX = x;
    panY = y;
    SetStripCursor();
    return;
  }
  const int column = cellWidth > 0 ? x / cellWidth : -1;
  if (column < 0 || column >= visibleCount) return;
  const int cell = std::max(0, firstCell + column);
  if (cell >= cellCount) return;
  const int old = current;
  // SetCurrent is not used here because it would scroll at once. A press on an edge cell scrolls
  // only with the next mouse move or timer tick.
  current = cell;
  InvalidateCell(old);
  InvalidateCell(cell);
  tracking = true;
  grabMouse();
  timer_->start();
}

void CByteList::OnMouseMove(uint32_t, int x, int) {
  if (!tracking) return;
  if (panning) {
    // The division drops fractions, so the strip moves only after a drag of a full cell, and panX
    // stays put until then. Dragging 45 pixels to the right with cells 20 wide gives offset 2 and
    // takes firstCell from 10 to 8.
    const int offset = cellWidth > 0 ? (x - panX) / cellWidth : 0;
    const int first = std::max(0, std::min(firstCell - offset, cellCount - visibleCount));
    if (first != firstCell) {
      ScrollTo(first);
      panX = x;
    }
    return;
  }
  const int cell = CellFromX(x, 0);
  if (cell != current) {
    const int old = current;
    current = cell;
    InvalidateCell(old);
    InvalidateCell(cell);
  }
  // This runs even when the cell is unchanged, so repeated timer ticks over an edge cell keep
  // scrolling.
  MakeVisible(current);
}

void CByteList::OnTrackTimer() {
  if (!tracking) return;
  // The mouse "moves" where it is, so a held button past an end keeps
  // scrolling.
  OnMouseMove(kLButton, lastMouse_.x(), lastMouse_.y());
}

void CByteList::OnLButtonUp(uint32_t, int, int) {
  if (!tracking) return;
  tracking = false;
  releaseMouse();
  timer_->stop();
  // Panning does not change the current cell, so it is not reported. The flag must be read before
  // the next line clears it.
  if (!panning) SendToMainWindow(UM_CELLSELECTION, 11, LParam(selectionValue));
  panning = false;
  SetStripCursor();
}

void CByteList::OnMouseWheel(uint32_t flags, int delta) {
  if (delta == 0 || cellCount <= 0) return;
  const int step = (flags & kControl) ? 10 : 1;
  // Only the sign of delta counts, and wheel up moves towards cell 0.
  const int cell = std::max(0, std::min(current + (delta > 0 ? -step : step), cellCount - 1));
  if (cell == current) return;
  SetCurrent(cell);
  if (flags & kShift) PostDoubleClick(kControl, (current - firstCell) * cellWidth, 10);
}

void CByteList::PostDoubleClick(uint32_t flags, int x, int y) {
  // The call runs later from the event loop, so the strip is held weakly in case it is destroyed
  // first.
  QPointer<CByteList> self(this);
  QMetaObject::invokeMethod(this, [self, flags, x, y] {
    if (self) self->OnLButtonDblClk(flags, x, y);
  }, Qt::QueuedConnection);
}

void CByteList::mousePressEvent(QMouseEvent* event) {
  const QPoint p = BufferPos(event->position());
  lastMouse_ = p;
  if (event->button() == Qt::LeftButton)
    OnLButtonDown(MouseFlags(event), p.x(), p.y());
  else if (event->button() == Qt::RightButton && !tracking)
    OnRButtonDown(MouseFlags(event), p.x(), p.y());
}

void CByteList::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = BufferPos(event->position());
  lastMouse_ = p;
  OnMouseMove(MouseFlags(event), p.x(), p.y());
}

void CByteList::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = BufferPos(event->position());
  lastMouse_ = p;
  if (event->button() == Qt::LeftButton) OnLButtonUp(MouseFlags(event), p.x(), p.y());
}

void CByteList::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint p = BufferPos(event->position());
  // Qt delivers the second press of a double click as this event, so it starts no tracking and the
  // release after it finds nothing to end.
  if (event->button() == Qt::LeftButton) OnLButtonDblClk(MouseFlags(event), p.x(), p.y());
}

void CByteList::wheelEvent(QWheelEvent* event) {
  OnMouseWheel(KeyFlags(event->modifiers()), event->angleDelta().y());
  event->accept();
}

// ---- keys ----

bool CByteList::event(QEvent* e) {
  // Key-downs without Ctrl are the strip's before they are shortcuts.
  if (e->type() == QEvent::ShortcutOverride) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (!(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
      // Accepting the override makes Qt deliver the key as a normal key press instead of running a
      // shortcut.
      e->accept();
      return true;
    }
  }
  return GdiWindow::event(e);
}

void CByteList::keyPressEvent(QKeyEvent* event) {
  OnKeyDown(event->key(), event->text(), event->modifiers());
}

void CByteList::keyReleaseEvent(QKeyEvent* event) {
  // A held Space produces repeated releases; acting on them would end panning mode while the key
  // is still down.
  if (event->isAutoRepeat()) return;
  OnKeyUp(event->key());
}

void CByteList::OnKeyUp(int key) {
  if (key == Qt::Key_Space && spaceHeld) {
    spaceHeld = false;
    SetStripCursor();
  }
}

void CByteList::OnKeyDown(int key, const QString& text, Qt::KeyboardModifiers mods) {
  if (tracking) return;
  const bool ctrl = mods & Qt::ControlModifier, shift = mods & Qt::ShiftModifier;
  const int step = ctrl ? 2 : 1;
  int cell = current;
  switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      if (QWidget* p = owner ? owner.data() : parentWidget())
        CommandRegistry::Instance().PostDispatch(key == Qt::Key_Backtab || shift ? ID_PREV_CELL : ID_NEXT_CELL, p);
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      PostDoubleClick(KeyFlags(mods), (current - firstCell) * cellWidth, 10);
      return;
    case Qt::Key_Space:
      spaceHeld = true;
      SetStripCursor();
      return;
    // Paging moves by one less than the visible count: with 10 visible, current 30 goes to 21 or
    // 39.
    case Qt::Key_PageUp: cell = std::max(0, current - visibleCount + 1); break;
    case Qt::Key_PageDown: cell = std::min(cellCount - 1, current + visibleCount - 1); break;
    case Qt::Key_End: cell = cellCount - 1; break;
    case Qt::Key_Home: cell = 0; break;
    case Qt::Key_Left: cell = std::max(0, current - step); break;
    case Qt::Key_Right: cell = std::min(cellCount - 1, current + step); break;
    default: {
      // A key that gives one character: type-ahead. Characters come in the
      // model's code page; what it lacks is not typed.
      if (text.size() != 1 || text[0].unicode() <= 0x20 || text[0].unicode() == 0x7F) return;
      const std::string ansi = QStringToAnsi(text);
      // A '?' that was not typed as such marks a character the code page lacks.
      if (ansi.size() != 1 || (ansi[0] == '?' && text[0] != QLatin1Char('?'))) return;
      // Unsigned subtraction keeps the pause right across a wrap: 5 - 0xFFFFFFFB is 10.
      const uint32_t now = Now();
      size_t len = std::strlen(typeAhead);
      // A pause restarts the buffer, and so does a full one.
      if (now - typeAheadTime > 1000 || len >= size_t(kTypeAheadMax)) len = 0;
      typeAhead[len] = ansi[0];
      typeAhead[len + 1] = 0;
      typeAheadTime = now;
      SelectByString(typeAhead);
      return;
    }
  }
  // End gives -1 on an empty list, which is stopped here.
  if (cellCount <= 0 || cell < 0 || cell == current) return;
  SetCurrent(cell);
  if (shift) PostDoubleClick(kControl, (current - firstCell) * cellWidth, 10);
}
