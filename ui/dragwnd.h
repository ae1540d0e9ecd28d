// Dragging between the editor's own windows. A drag source holds the mouse
// capture, finds the window under the cursor itself and talks to it with the
// drag messages of platform/messages.h; a window takes part as a target by
// answering UM_DRAGQUERY with DRAG_ACCEPT. System drag and drop (QDrag) is
// not used: targets ask the source about the dragged items while they handle
// the drop, which only a synchronous protocol allows.
//
// Message parameters: "source" is the source's QWidget* (PtrParam); the
// cursor point of UM_DRAGOVER and UM_DRAGLEAVE points to a GPOINT in the
// receiver's client coordinates.
#pragma once

#include <QCursor>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>

#include <memory>
#include <vector>

#include "platform/messages.h"
#include "ui/paint/gdi.h"
#include "ui/paint/gdiwindow.h"

class FONT;

// Drag kinds.
enum : int {
  DRAGKIND_CELLS = 2,
  DRAGKIND_COLLECTION = 3,
  DRAGKIND_STATIC = 4,
  DRAGKIND_CLASS = 5,
};

// The drag timer's id and period.
constexpr int kDragTimerId = 111;
constexpr int kDragTimerMs = 150;

// The cursors shown while a target accepts (20001) or refuses (20002), and
// the one of an accepted copy (20021).
QCursor DragCursor(int id);

// The source side of the protocol over one window.
class CDragSource {
 public:
  explicit CDragSource(QWidget* window);
  virtual ~CDragSource();
  CDragSource(const CDragSource&) = delete;
  CDragSource& operator=(const CDragSource&) = delete;

  // Answers 0: feedback is refreshed only when the acceptance changes.
  virtual int RefreshFeedbackOnMove();
  virtual void SetDragCursor(int accepts);
  // A hook for sources that show more; answers DragMove's result.
  virtual int DragFeedback(int accepts);
  virtual GRECT GetDropRect();
  // Frames the drop rectangle in green (two nested one-pixel frames).
  virtual void OnDragStart(int x, int y);
  // Repaints the two-pixel band the frame covered.
  virtual void OnDragStop(int x, int y);
  // What lies at the point: 0 when nothing can be dragged from there.
  virtual int GetDragKind(int x, int y);
  virtual LParam GetDragData();
  virtual void BeginDrag(int x, int y);
  virtual void EndDrag(int x, int y, bool cancelled);
  virtual int DragMove(int x, int y);
  virtual void CancelDrag();
  virtual void NotifyDragTarget();
  // The drag timer ticked (every kDragTimerMs while dragging).
  virtual void OnDragTimer();

  QWidget* DragWindow() const { return self_; }
  // The widget whose coordinates the drag points are in and that holds the
  // capture (a list's viewport).
  virtual QWidget* ClientWidget() const { return self_; }
  bool IsDragging() const { return dragging != 0; }

  int dragDisabled = 0;
  int dragging = 0;
  QPointer<QWidget> currentTarget;
  int targetAccepts = 0;
  int startX = 0, startY = 0;
  int dragKind = 0;
  QTimer* dragTimer = nullptr;
  QCursor acceptCursor;
  QCursor refuseCursor;

 private:
  QWidget* self_;
};

// Where the pointer of the drag in progress is (screen coordinates): the
// point of the source's last step (the end point while the drag's last
// messages and the drop are sent), else the cursor's position. Targets read
// it for the cell under the pointer on UM_DRAGENTER and UM_DRAGTICK, and for
// the drop point on UM_DROP.
QPoint DragCursorPos();

// The window under a screen point that takes part in the protocol: the
// widget there or, for the parts Qt adds inside a window (viewports, scroll
// bars), its nearest ancestor in the same window that handles messages.
QWidget* DragWindowAt(const QPoint& globalPos);
// The client point of a window for a point of another.
GPOINT DragPointIn(QWidget* to, QWidget* from, int x, int y);

// What a drag of glyphs carries, asked of its source while the drop is
// handled: the font (from the main frame by the source's font index) and
// the glyph indexes, for kind 2 the selected cells of a font window in
// cell order (empty cells left out), for kind 3 the items of a glyph list
// (indexes outside the font left out). No font when the source has none.
struct DRAGGED_GLYPHS {
  FONT* font = nullptr;
  std::vector<int32_t> glyphs;
};
DRAGGED_GLYPHS DraggedGlyphs(QWidget* source, int kind);

// A plain window as drag source (and target through OnMessage).
class CDragWnd : public GdiWindow, public CDragSource, public MessageTarget {
 public:
  explicit CDragWnd(QWidget* parent = nullptr);
  // Refuses every drag and answers nothing else.
  MsgResult OnMessage(uint32_t id, WParam wparam, LParam lparam) override;
};

// A static text as drag source of one 32-bit value (kind 4), drawn without
// a frame; it handles the mouse itself.
class CDragStatic : public QLabel, public CDragSource, public MessageTarget {
 public:
  explicit CDragStatic(QWidget* parent = nullptr);
  // The value dragged (owned by the owner); null when there is none.
  int32_t* value = nullptr;

  int GetDragKind(int x, int y) override;
  void OnDragStart(int x, int y) override {}
  void OnDragStop(int x, int y) override {}
  MsgResult OnMessage(uint32_t id, WParam wparam, LParam lparam) override;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};

// A plain-text editor that takes part in drags as a target only (its drag
// kind is 0): the base of the editors glyph names, classes and test texts
// are dropped into. It accepts the kinds AcceptsDrag answers for, moves
// the caret to the point under the cursor while a drag passes over it,
// keeps the source from UM_DRAGEND for the drop (the source is asked about
// the dragged items while OnDrop runs) and forgets it after the drop. The
// text is limited to a number of characters.
class CDragRichEditCtrl : public QPlainTextEdit, public CDragSource, public MessageTarget {
 public:
  explicit CDragRichEditCtrl(QWidget* parent = nullptr);

  QWidget* ClientWidget() const override { return viewport(); }
  MsgResult OnMessage(uint32_t id, WParam wparam, LParam lparam) override;

  // The largest number of characters the editor holds (0: no limit);
  // typing, pasting and InsertText stop there.
  void LimitText(int characters) { limit_ = characters; }
  int TextLimit() const { return limit_; }
  // Replaces the selection with the text, cut to what the limit leaves.
  void InsertText(const QString& text);
  // The caret moves to the character under a point of the editor.
  void MoveCaretTo(const QPoint& editorPoint);
  // The source of the drag in progress (from UM_DRAGEND), null outside one.
  QWidget* DragSourceWindow() const { return dragSource_.data(); }

 protected:
  virtual bool AcceptsDrag(int kind) const { return false; }
  // The drop of a kind AcceptsDrag took; the source is DragSourceWindow().
  virtual void OnDrop(int kind, LParam data) {}
  void keyPressEvent(QKeyEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;

 private:
  // How many more characters fit in place of the selection.
  int Room() const;
  int limit_ = 0;
  QPointer<QWidget> dragSource_;
};

// The UM_COMMAND sub-code a CRearrangeListCtrl sends its parent after a
// move, with the item's final index.
enum : int { CMD_LIST_REARRANGED = 2015 };

// A list in report form (columns, check boxes) whose items the user
// reorders by dragging. After a move its parent gets UM_COMMAND with
// CMD_LIST_REARRANGED and the item's final index.
// With a non-zero kind the drag goes through the protocol and only this
// list accepts it.
class CRearrangeListCtrl : public QTreeWidget, public CDragSource, public MessageTarget {
 public:
  explicit CRearrangeListCtrl(QWidget* parent = nullptr);
  int kind = 0;

  int GetDragKind(int x, int y) override { return kind; }
  QWidget* ClientWidget() const override { return viewport(); }
  LParam GetDragData() override;
  void OnDragStart(int x, int y) override {}
  void OnDragStop(int x, int y) override {}
  MsgResult OnMessage(uint32_t id, WParam wparam, LParam lparam) override;

  // The item data of a row (column 0, Qt::UserRole).
  static constexpr int kItemDataRole = Qt::UserRole;

  int draggedItem = -1;
  int dropItem = -1;
  bool tracking = false;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void BeginTrack(const QPoint& viewportPos);
  void EndTrack(const QPoint& viewportPos);
  void MoveItem(int from, int to);
  QPoint pressPos_;
  int pressItem_ = -1;
  std::unique_ptr<QLabel> dragImage_;
};
