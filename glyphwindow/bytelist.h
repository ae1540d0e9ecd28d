// CByteList: a one-row strip of equal cells that scrolls sideways without a
// scroll bar. It keeps a current cell and follows the mouse (press, drag
// with auto-scroll past either end, Space to pan), the wheel, the movement
// keys and typed text. It knows nothing of glyphs: a derived class paints
// the cells and interprets typing and double clicks (the glyphs bar).
//
// Key-downs without Ctrl reach the strip before the window's shortcuts, so
// typed letters select cells rather than run commands.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <functional>

#include "platform/messages.h"
#include "ui/paint/gdiwindow.h"

class CANVAS;

class CByteList : public GdiWindow, public MessageTarget {
 public:
  // Key-state flags of the mouse operations.
  enum : uint32_t { kLButton = 0x1, kRButton = 0x2, kShift = 0x4, kControl = 0x8 };
  // The type-ahead buffer holds at most this many characters.
  static constexpr int kTypeAheadMax = 63;

  explicit CByteList(QWidget* parent = nullptr);
  ~CByteList() override;

  // ---- fields ----
  int cellCount = 0;
  int visibleCount = 0;
  int firstCell = 0;
  int cellWidth = 20, cellHeight = 20;
  int current = 0;
  int selectionValue = 0;
  bool tracking = false;
  bool spaceHeld = false;
  bool panning = false;
  uint32_t typeAheadTime = 0;
  char typeAhead[kTypeAheadMax + 1] = {};
  int panX = 0, panY = 0;
  // The window Tab and Shift + Tab post their commands to (the parent when
  // none).
  QPointer<QWidget> owner;
  // The millisecond clock of the type-ahead (tests set their own).
  std::function<uint32_t()> tickCount;

  // ---- virtual operations ----
  virtual void EndPaintCells(CANVAS& canvas, void* kit) {}
  virtual void* BeginPaintCells(CANVAS& canvas) { return nullptr; }
  virtual void PaintCell(CANVAS& canvas, const GRECT& box, int cell, bool isCurrent, void* kit);
  virtual GRECT GetCellRect(int cell);
  virtual void GetCellExtent(int cell, int* left, int* right);
  virtual void InvalidateCell(int cell);
  // 0 when the count is unchanged, else 1.
  virtual int SetCellCount(int count);
  virtual int CellFromX(int x, int y);
  virtual void UpdateScrollBar() {}
  virtual void SelectByChar(int code) {}
  virtual void SelectByString(const char* text) {}

  void ScrollTo(int first);
  void MakeVisible(int cell);
  void SetCurrent(int cell);

  // ---- input, with kShift / kControl / kLButton flags ----
  virtual void OnLButtonDown(uint32_t flags, int x, int y);
  virtual void OnMouseMove(uint32_t flags, int x, int y);
  virtual void OnLButtonUp(uint32_t flags, int x, int y);
  virtual void OnLButtonDblClk(uint32_t flags, int x, int y) {}
  virtual void OnRButtonDown(uint32_t flags, int x, int y) {}
  void OnMouseWheel(uint32_t flags, int delta);
  void OnKeyDown(int key, const QString& text, Qt::KeyboardModifiers mods);
  void OnKeyUp(int key);
  // The tracking timer's tick: the mouse moves to where it is.
  void OnTrackTimer();
  bool TrackTimerActive() const { return timer_->isActive(); }

  // Posts a double click to the strip (run from the event loop).
  void PostDoubleClick(uint32_t flags, int x, int y);

  MsgResult OnMessage(uint32_t id, WParam wparam, LParam lparam) override { return 0; }

 protected:
  void OnPaint(PAINTSTRUCT& ps) override;
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  // Tab and Shift + Tab are the strip's keys.
  bool focusNextPrevChild(bool) override { return false; }

 private:
  void SetStripCursor();
  uint32_t Now() const;
  QTimer* timer_ = nullptr;
  QPoint lastMouse_;
};
