/*
 * Runs drag and drop inside the program with private messages. BeginDrag opens a drag, DragMove
 * asks the window under the pointer whether it accepts and sends enter, over or leave accordingly,
 * and EndDrag closes with leave, end and, unless cancelled, drop. currentTarget and targetAccepts
 * carry the last answer from one move to the next, while g_dragPos gives targets the screen
 * position. The widgets further down feed their mouse events into these calls, and the rearranging
 * list puts its own tracking around them.
 */
#include "ui/dragwnd.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTextCursor>

#include <algorithm>
#include <cstdint>

#include "ui/cursorids.h"
#include "model/font.h"
#include "ui/desktop/messaging.h"

namespace {

// The arrow both drag cursors start from, hot spot at its tip.
void DrawArrow(QPainter& p) {
  QPainterPath arrow;
  arrow.moveTo(0, 0);
  arrow.lineTo(0, 16);
  arrow.lineTo(4, 12);
  arrow.lineTo(7, 18);
  arrow.lineTo(9, 17);
  arrow.lineTo(6, 11);
  arrow.lineTo(11, 11);
  arrow.closeSubpath();
  p.setPen(QPen(Qt::white, 1));
  p.setBrush(Qt::black);
  p.drawPath(arrow.translated(0.5, 0.5));
}

}  // namespace

// Ids other than accept and copy get the no-entry picture.
QCursor DragCursor(int id) {
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  {
    // The inner block ends the painter before the pixmap is made into a cursor.
    QPainter p(&pm);
    DrawArrow(p);
    if (id == kCursorDragAccept || id == kCursorDragCopy) {
      // A dragged item: a small sheet under the arrow; a copy adds a plus.
      p.setPen(Qt::black);
      p.setBrush(Qt::white);
      p.drawRect(12, 18, 10, 8);
      p.drawLine(14, 21, 20, 21);
      p.drawLine(14, 23, 20, 23);
      if (id == kCursorDragCopy) {
        p.drawRect(20, 24, 8, 8);
        p.drawLine(22, 28, 26, 28);
        p.drawLine(24, 26, 24, 30);
      }
    } else {
      // No entry: a circle with a bar.
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(QPen(Qt::black, 2));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QRectF(14, 17, 11, 11));
      p.drawLine(QPointF(16, 19), QPointF(23, 26));
    }
  }
  return QCursor(pm, 0, 0);
}

namespace {
// The drag's screen position, shared by all sources; it counts only while g_dragPosSet is true,
// from BeginDrag to the end of EndDrag.
bool g_dragPosSet = false;
QPoint g_dragPos;
void SetDragPos(QWidget* w, int x, int y) {
  g_dragPos = w->mapToGlobal(QPoint(x, y));
  g_dragPosSet = true;
}
}  // namespace

// During a drag this is the point of the last handled event, even if the pointer has moved on
// since; otherwise it is the real cursor.
QPoint DragCursorPos() { return g_dragPosSet ? g_dragPos : QCursor::pos(); }

// Climbs from the innermost widget to the nearest one that handles messages, as a child inside a
// target may handle none itself. The top-level window is the last one tried, so the search does
// not pass from a dialog or floating panel into its parent. If none handles messages the innermost
// widget is returned, and null where there is no widget at all.
QWidget* DragWindowAt(const QPoint& globalPos) {
  QWidget* w = QApplication::widgetAt(globalPos);
  QWidget* top = w ? w->window() : nullptr;
  for (QWidget* v = w; v; v = v->parentWidget()) {
    if (TargetOf(v)) return v;
    if (v == top) break;
  }
  return w;
}

// Goes through screen coordinates, so the two widgets need no common parent; with either one null
// the point comes back unconverted.
GPOINT DragPointIn(QWidget* to, QWidget* from, int x, int y) {
  if (!to || !from) return {x, y};
  const QPoint p = to->mapFromGlobal(from->mapToGlobal(QPoint(x, y)));
  return {p.x(), p.y()};
}

// ---- CDragSource ----

CDragSource::CDragSource(QWidget* window) : self_(window) {
  acceptCursor = DragCursor(kCursorDragAccept);
  refuseCursor = DragCursor(kCursorDragRefuse);
  // The timer is a child of the window, so Qt deletes it together with the window.
  dragTimer = new QTimer(window);
  dragTimer->setInterval(kDragTimerMs);
  QObject::connect(dragTimer, &QTimer::timeout, window, [this] { OnDragTimer(); });
}

CDragSource::~CDragSource() = default;

// A non-zero answer makes DragMove renew the cursor and the feedback on every move, even where
// acceptance stays the same.
int CDragSource::RefreshFeedbackOnMove() { return 0; }

void CDragSource::SetDragCursor(int accepts) {
  ClientWidget()->setCursor(accepts ? acceptCursor : refuseCursor);
}

int CDragSource::DragFeedback(int) { return 0; }

GRECT CDragSource::GetDropRect() {
  const QSize s = self_->size();
  return {0, 0, s.width(), s.height()};
}

void CDragSource::OnDragStart(int x, int y) {
  startX = x;
  startY = y;
  auto* gdi = dynamic_cast<GdiWindow*>(self_);
  if (!gdi) return;
  // Pending painting comes first, since the frame is drawn straight into the window and a later
  // paint would cover it.
  gdi->UpdateWindow();
  GdiDC* dc = gdi->GetDC();
  if (!dc) return;
  HBRUSH green = CreateSolidBrush(win::RGB(0, 255, 0));
  GRECT r = GetDropRect();
  dc->FrameRect(r, green);
  // The second frame makes the band two pixels wide, the width that OnDragStop repaints.
  dc->FrameRect({r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, green);
  win::DeleteObject(green);
  gdi->ReleaseDC(dc);
}

void CDragSource::OnDragStop(int, int) {
  auto* gdi = dynamic_cast<GdiWindow*>(self_);
  if (!gdi) return;
  gdi->UpdateWindow();
  const GRECT r = GetDropRect();
  // Repaints just the band: of a 100 by 50 rectangle the inner 96 by 46 is cut out. GetDropRect
  // must answer as it did at the start, or parts of the frame stay visible.
  QRegion band(r.left, r.top, r.Width(), r.Height());
  band -= QRegion(r.left + 2, r.top + 2, r.Width() - 4, r.Height() - 4);
  gdi->InvalidateRgn(band);
}

// 0 means that nothing can be dragged from this point, and BeginDrag then does nothing.
int CDragSource::GetDragKind(int, int) { return 0; }

LParam CDragSource::GetDragData() { return 0; }

void CDragSource::BeginDrag(int x, int y) {
  if (dragging) return;
  const int kind = dragDisabled ? 0 : GetDragKind(x, y);
  if (kind == 0) return;
  // Kind, flag and position are set before the first message goes out, so a handler that looks at
  // the source finds the drag running.
  dragKind = kind;
  dragging = 1;
  SetDragPos(ClientWidget(), x, y);
  // The source is its own first target, which gives the first DragMove a window and an answer to
  // compare with.
  currentTarget = self_;
  targetAccepts =
      win::SendMessage(self_, UM_DRAGQUERY, WParam(kind), PtrParam(self_)) == DRAG_ACCEPT;
  if (targetAccepts) win::SendMessage(self_, UM_DRAGENTER, 0, PtrParam(self_));
  SetDragCursor(targetAccepts);
  DragFeedback(targetAccepts);
  // From here the client widget gets the mouse events even outside its area, which is how DragMove
  // learns of other windows.
  ClientWidget()->grabMouse();
  OnDragStart(x, y);
  dragTimer->start();
}

// Returns 0 when nothing changed, else what DragFeedback answers. Moving from accepting window A
// to accepting window B sends a query to B, a leave to A and an enter to B; the cursor stays, as
// both accept.
int CDragSource::DragMove(int x, int y) {
  if (!dragging) return 0;
  SetDragPos(ClientWidget(), x, y);
  QWidget* client = ClientWidget();
  QWidget* under = DragWindowAt(client->mapToGlobal(QPoint(x, y)));
  int accepts = 0;
  if (under)
    accepts = win::SendMessage(under, UM_DRAGQUERY, WParam(dragKind), PtrParam(self_)) ==
              DRAG_ACCEPT;
  // A window that refused got no enter, so it gets no leave either.
  if (targetAccepts && currentTarget && under != currentTarget.data()) {
    GPOINT p = DragPointIn(currentTarget, client, x, y);
    win::SendMessage(currentTarget, UM_DRAGLEAVE, 0, PtrParam(&p));
  }
  if (accepts) {
    // Over needs an earlier acceptance by the same window: one that refused at the last move and
    // accepts now gets an enter instead.
    if (under == currentTarget.data() && targetAccepts) {
      GPOINT p = DragPointIn(under, client, x, y);
      win::SendMessage(under, UM_DRAGOVER, 0, PtrParam(&p));
    } else {
      // The keyboard follows the accepting target; the source keeps the mouse.
      client->releaseMouse();
      under->setFocus(Qt::OtherFocusReason);
      client->grabMouse();
      win::SendMessage(under, UM_DRAGENTER, 0, PtrParam(self_));
    }
  }
  // Stored even when the window refuses or is null; targetAccepts tells whether it counts as a
  // target.
  currentTarget = under;
  // On this early return targetAccepts already equals accepts and needs no update.
  if (accepts == targetAccepts && !RefreshFeedbackOnMove()) return 0;
  SetDragCursor(accepts);
  targetAccepts = accepts;
  return DragFeedback(accepts);
}

void CDragSource::EndDrag(int x, int y, bool cancelled) {
  if (!dragging) return;
  dragTimer->stop();
  if (cancelled) {
    // A cancelled drag has no end point of its own: the arguments are ignored and the last
    // published position is used.
    const QPoint p = ClientWidget()->mapFromGlobal(DragCursorPos());
    x = p.x();
    y = p.y();
  }
  OnDragStop(x, y);
  // Cleared before the messages below, so a handler that tries to end or cancel the drag again
  // returns at once.
  dragging = 0;
  ClientWidget()->releaseMouse();
  ClientWidget()->unsetCursor();
  // The target reads the end point while it handles the drop (a glyph
  // dropped into a glyph window lands where the button went up).
  SetDragPos(ClientWidget(), x, y);
  if (targetAccepts && currentTarget) {
    // Each handler may destroy the target, so the guard is tested before each further message. The
    // order matters to receivers: UM_DRAGEND names the source, which UM_DROP does not carry, and
    // CDragRichEditCtrl ignores a drop without it.
    QPointer<QWidget> target = currentTarget;
    GPOINT p = DragPointIn(target, ClientWidget(), x, y);
    win::SendMessage(target, UM_DRAGLEAVE, 0, PtrParam(&p));
    if (target) win::SendMessage(target, UM_DRAGEND, 0, PtrParam(self_));
    if (!cancelled && target) win::SendMessage(target, UM_DROP, WParam(dragKind), GetDragData());
  }
  g_dragPosSet = false;
}

void CDragSource::CancelDrag() { EndDrag(0, 0, true); }

// Sent on every timer tick, so an accepting target hears of the drag even while the mouse rests.
void CDragSource::NotifyDragTarget() {
  if (targetAccepts && currentTarget) win::SendMessage(currentTarget, UM_DRAGTICK, 0, 0);
}

void CDragSource::OnDragTimer() { NotifyDragTarget(); }

// ---- CDragWnd ----

CDragWnd::CDragWnd(QWidget* parent) : GdiWindow(parent), CDragSource(this) {}

MsgResult CDragWnd::OnMessage(uint32_t, WParam, LParam) { return 0; }

// ---- CDragStatic ----

CDragStatic::CDragStatic(QWidget* parent) : QLabel(parent), CDragSource(this) {}

int CDragStatic::GetDragKind(int, int) { return DRAGKIND_STATIC; }

MsgResult CDragStatic::OnMessage(uint32_t id, WParam wparam, LParam) {
  // The offset is read through the pointer at the time of the question; -1 stands for no value.
  if (id == UM_DRAGSELECTION && wparam == DRAGSEL_GRABOFFSET) return value ? *value : -1;
  return 0;
}

void CDragStatic::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && !dragging) {
    const QPoint p = event->position().toPoint();
    BeginDrag(p.x(), p.y());
    // The press is kept from QLabel even when BeginDrag declines because dragging is disabled.
    return;
  }
  QLabel::mousePressEvent(event);
}

void CDragStatic::mouseMoveEvent(QMouseEvent* event) {
  if (dragging) {
    const QPoint p = event->position().toPoint();
    DragMove(p.x(), p.y());
    return;
  }
  QLabel::mouseMoveEvent(event);
}

void CDragStatic::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && dragging) {
    const QPoint p = event->position().toPoint();
    EndDrag(p.x(), p.y(), false);
    return;
  }
  QLabel::mouseReleaseEvent(event);
}

// Collects the glyph indices of the source's selection by asking it message by message. The result
// is empty when the source is null, has nothing selected or names a font that is not found; the
// font can be set while the list stays empty, if no index is within the font.
DRAGGED_GLYPHS DraggedGlyphs(QWidget* source, int kind) {
  DRAGGED_GLYPHS dragged;
  if (!source) return dragged;
  // Answering a message may destroy the source, so the guard is tested again in both loops.
  QPointer<QWidget> from(source);
  const int count = int(win::SendMessage(source, UM_DRAGSELECTION, DRAGSEL_COUNT, 0));
  if (count <= 0 || !from) return dragged;
  const MsgResult fontIndex = win::SendMessage(source, UM_GETFONT, 0, 0);
  FONT* font = ParamPtr<FONT>(SendToMainWindow(UM_GETFONTBYINDEX, WParam(fontIndex), 0));
  if (!font) return dragged;
  dragged.font = font;
  if (kind == DRAGKIND_CELLS) {
    const int first = int(win::SendMessage(source, UM_DRAGSELECTION, DRAGSEL_FIRST, 0));
    const int last = int(win::SendMessage(source, UM_DRAGSELECTION, DRAGSEL_LAST, 0));
    // The selection may have gaps: with first 3, last 6 and only those two selected, cells 3 to 6
    // are asked and the glyphs of 3 and 6 are taken.
    for (int cell = first; cell >= 0 && cell <= last && from; ++cell)
      if (win::SendMessage(source, UM_DRAGSELECTION, DRAGSEL_ISSELECTED, LParam(cell))) {
        const int32_t glyph = font->GetCellGlyphIndex(cell);
        if (glyph >= 0 && glyph < font->GlyphCount()) dragged.glyphs.push_back(glyph);
      }
  } else {
    // For other kinds the source numbers its selection itself: DRAGSEL_FIRST with k, from 0 to
    // count - 1, gives a glyph index directly.
    for (int k = 0; k < count && from; ++k) {
      const int32_t glyph = int32_t(win::SendMessage(source, UM_DRAGSELECTION, DRAGSEL_FIRST, LParam(k)));
      if (glyph >= 0 && glyph < font->GlyphCount()) dragged.glyphs.push_back(glyph);
    }
  }
  return dragged;
}

// ---- CDragRichEditCtrl ----

CDragRichEditCtrl::CDragRichEditCtrl(QWidget* parent) : QPlainTextEdit(parent), CDragSource(this) {}

MsgResult CDragRichEditCtrl::OnMessage(uint32_t id, WParam wparam, LParam lparam) {
  switch (id) {
    case UM_DRAGQUERY:
      return AcceptsDrag(int(wparam)) ? DRAG_ACCEPT : 0;
    case UM_DRAGOVER:
      if (const GPOINT* p = ParamPtr<const GPOINT>(lparam)) MoveCaretTo(QPoint(p->x, p->y));
      return 0;
    case UM_DRAGEND:
      // Kept for the UM_DROP that follows.
      dragSource_ = ParamPtr<QWidget>(lparam);
      return 0;
    case UM_DROP:
      if (dragSource_ && AcceptsDrag(int(wparam))) OnDrop(int(wparam), lparam);
      dragSource_ = nullptr;
      return 0;
    default:
      return 0;
  }
}

void CDragRichEditCtrl::MoveCaretTo(const QPoint& editorPoint) {
  // The point is relative to the editor, but cursorForPosition expects viewport coordinates, which
  // differ by the frame and margins.
  QTextCursor c = cursorForPosition(viewport()->mapFrom(this, editorPoint));
  setTextCursor(c);
  ensureCursorVisible();
}

// How many characters may still go in, counting the selection as free because new text replaces
// it. With a limit of 128, 126 characters and 5 of them selected, this gives 128 - (126 - 5) = 7.
// A limit of 0 or less means no limit.
int CDragRichEditCtrl::Room() const {
  if (limit_ <= 0) return INT32_MAX;
  const QTextCursor c = textCursor();
  // Qt counts the closing paragraph separator as a character, hence the 1 taken off.
  const int length = document()->characterCount() - 1;
  return std::max(0, limit_ - (length - (c.selectionEnd() - c.selectionStart())));
}

void CDragRichEditCtrl::InsertText(const QString& text) {
  const int room = Room();
  if (room < text.size()) QApplication::beep();
  // Keeps the start of a text that is too long: with room for 3, "abcde" goes in as "abc".
  insertPlainText(text.left(room));
}

void CDragRichEditCtrl::keyPressEvent(QKeyEvent* event) {
  const QString typed = event->text();
  // Only keys that add text are stopped in a full field; arrows, Backspace and Ctrl combinations
  // must still work.
  const bool inserts = !typed.isEmpty() && (typed.at(0).isPrint() || typed == QLatin1String("\r") ||
                                            typed == QLatin1String("\t"));
  if (inserts && !(event->modifiers() & Qt::ControlModifier) && Room() < 1) {
    QApplication::beep();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void CDragRichEditCtrl::insertFromMimeData(const QMimeData* source) {
  // Pasted text takes the same path, so the limit holds for it as well.
  if (source && source->hasText()) InsertText(source->text());
}

// ---- CRearrangeListCtrl ----

CRearrangeListCtrl::CRearrangeListCtrl(QWidget* parent) : QTreeWidget(parent), CDragSource(this) {
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // Qt's own item dragging would compete with the tracking done in the mouse handlers below.
  setDragEnabled(false);
}

LParam CRearrangeListCtrl::GetDragData() {
  QTreeWidgetItem* item = topLevelItem(draggedItem);
  return item ? LParam(item->data(0, kItemDataRole).toLongLong()) : 0;
}

MsgResult CRearrangeListCtrl::OnMessage(uint32_t id, WParam wparam, LParam lparam) {
  // Accepts only a drag of its own kind that it started itself; with kind 0 it accepts none.
  if (id == UM_DRAGQUERY)
    return kind != 0 && int(wparam) == kind && ParamPtr<QWidget>(lparam) == this ? DRAG_ACCEPT
                                                                                  : 0;
  return 0;
}

void CRearrangeListCtrl::mousePressEvent(QMouseEvent* event) {
  QTreeWidget::mousePressEvent(event);
  if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) return;
  pressPos_ = event->position().toPoint();
  QTreeWidgetItem* item = itemAt(pressPos_);
  // -1 marks a press beside the items, from which no tracking can start.
  pressItem_ = item ? indexOfTopLevelItem(item) : -1;
}

void CRearrangeListCtrl::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (!tracking) {
    // The list's own begin-drag: a press on an item moved past the threshold.
    if (pressItem_ >= 0 && (event->buttons() & (Qt::LeftButton | Qt::RightButton)) &&
        (pos - pressPos_).manhattanLength() >= QApplication::startDragDistance())
      BeginTrack(pressPos_);
    else {
      QTreeWidget::mouseMoveEvent(event);
      return;
    }
  }
  const QPoint vp = pos;
  // A list of kind 0 tracks without a message drag, so dragging stays 0 and only the picture
  // moves.
  if (dragging) DragMove(pos.x(), pos.y());
  if (dragImage_) dragImage_->move(viewport()->mapToGlobal(vp) - QPoint(8, 8));
  // Scroll at the edges so the whole list can be reached.
  QTreeWidgetItem* hit = itemAt(vp);
  if (hit) {
    const int i = indexOfTopLevelItem(hit);
    const QTreeWidgetItem* top = itemAt(QPoint(1, 1));
    if (top == hit && i > 0) scrollToItem(topLevelItem(i - 1));
    const QRect r = visualItemRect(hit);
    // With a viewport 200 pixels high and rows of 20, a row whose bottom is at 180 or more brings
    // the next one into view.
    if (r.bottom() >= viewport()->height() - r.height() && i + 1 < topLevelItemCount())
      scrollToItem(topLevelItem(i + 1));
  }
}

void CRearrangeListCtrl::mouseReleaseEvent(QMouseEvent* event) {
  // Forgotten at every release, so a later move cannot start tracking from an old press.
  pressItem_ = -1;
  if (!tracking) {
    QTreeWidget::mouseReleaseEvent(event);
    return;
  }
  EndTrack(event->position().toPoint());
}

void CRearrangeListCtrl::BeginTrack(const QPoint& pos) {
  draggedItem = pressItem_;
  if (kind == 0) {
    // The drag image: a picture of the item's row that follows the cursor.
    QTreeWidgetItem* item = topLevelItem(draggedItem);
    QRect r = visualItemRect(item);
    r.setWidth(std::min(r.width(), viewport()->width()));
    dragImage_ = std::make_unique<QLabel>(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    dragImage_->setPixmap(viewport()->grab(r));
    dragImage_->setWindowOpacity(0.6);
    dragImage_->move(viewport()->mapToGlobal(pos) - QPoint(8, 8));
    dragImage_->show();
  }
  tracking = true;
  dropItem = -1;
  if (kind != 0) BeginDrag(pos.x(), pos.y());
  // Comes after BeginDrag, which grabs the mouse for ClientWidget(); the later grab replaces it.
  viewport()->grabMouse();
}

void CRearrangeListCtrl::EndTrack(const QPoint& pos) {
  if (dragging) EndDrag(pos.x(), pos.y(), false);
  viewport()->releaseMouse();
  tracking = false;
  // Must go before the lookup below: the picture lies under the pointer, and widgetAt could find
  // it instead of the list.
  dragImage_.reset();
  QWidget* under = QApplication::widgetAt(viewport()->mapToGlobal(pos));
  // A release outside the list leaves the order as it was.
  if (under != this && under != viewport()) return;
  // The shift makes the lower half of a row mean "after it". With rows of 20 pixels, y = 25
  // becomes 35 and drops before row 1, while y = 35 becomes 45 and drops before row 2. Below the
  // last row the item goes to the end.
  const QPoint vp = pos + QPoint(0, 10);
  QTreeWidgetItem* hit = itemAt(vp);
  dropItem = hit ? indexOfTopLevelItem(hit) : topLevelItemCount();
  MoveItem(draggedItem, dropItem);
}

// The target index counts the places before the move, from 0 to the item count. From 1 to 3, the
// copy goes in at 3, the original leaves 1 and the item ends at 2. From 3 to 1, the original is
// pushed to 4 and removed there, and the item ends at 1.
void CRearrangeListCtrl::MoveItem(int from, int to) {
  if (from < 0 || from >= topLevelItemCount()) return;
  // A copy goes in at the drop place, then the original leaves; the item
  // keeps its texts, data, check state and selection.
  QTreeWidgetItem* item = topLevelItem(from);
  const bool selected = item->isSelected();
  const bool current = currentItem() == item;
  QTreeWidgetItem* copy = item->clone();
  insertTopLevelItem(to, copy);
  // The original is deleted, so pointers to it held elsewhere become invalid.
  delete takeTopLevelItem(to <= from ? from + 1 : from);
  const int final = to > from ? to - 1 : to;
  // Making an item current can select it, so the selected state is restored afterwards.
  if (current) setCurrentItem(copy);
  copy->setSelected(selected);
  // Sent even when the item ends where it began; the parent gets the final index.
  win::SendMessage(parentWidget(), UM_COMMAND, WParam(CMD_LIST_REARRANGED), LParam(final));
}
