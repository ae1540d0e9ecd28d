// The scrollable grid of equally sized cells the font window is built on:
// cells 0..count-1 in reading order, any set of them selected, a current
// cell, mouse and keyboard navigation, type-ahead, drag selection with
// auto-scroll, and both ends of the cell drag (ui/dragwnd.h). It knows
// nothing of fonts: what a cell shows, what typed text finds and what a drop
// does are the virtual operations a subclass overrides.
//
// Painting goes straight into the window's back buffer through CANVAS; only
// the cells in the update area are drawn, so a chart of 131,072 cells costs
// no more to show than the rows on screen.
#pragma once

#include <QScrollBar>
#include <QTimer>

#include <array>
#include <cstdint>
#include <functional>

#include "ui/dragwnd.h"
#include "ui/mouseflags.h"

class CANVAS;


class CCellChart : public CDragWnd {
 public:
  static constexpr int kMaxCells = 131072;

  explicit CCellChart(QWidget* parent = nullptr);
  ~CCellChart() override;

  // ---- members, as the font window reads them ----
  enum : int {
    kDragSelected = 0x1,       // a press on a selected cell may drag
    kMultipleSelection = 0x2,  // shift and control presses select several cells
  };
  int options = kDragSelected | kMultipleSelection;  // k* bits above
  uint32_t typeAheadTime = 0;
  char typeAheadText[64] = {};
  int firstSelectedCache = -1;
  int lastSelectedCache = -1;
  std::array<uint32_t, kMaxCells / 32> selection{};
  int toggleState = 0;
  int columns = 0;
  int rows = 0;
  int visibleRows = 0;
  int topRow = 0;
  int count = 0;
  int current = 0;
  int anchor = 0;
  int tracking = 0;
  int visibleFirst = 0;
  int visibleLast = -1;
  int previousCurrent = 0;
  int dragPending = 0;
  int16_t pressX = 0, pressY = 0;
  int pressedCell = -1;
  int dropFirst = 0, dropLast = 0;
  int grabOffset = 0;
  int dropLength = -1;
  int spaceDown = 0;
  int handScrolling = 0;
  int spaceUsed = 0;
  int handStartX = 0, handStartY = 0;
  int cellWidth = 20, cellHeight = 20;

  // The millisecond tick clock of the type-ahead (tests set their own).
  std::function<uint32_t()> tickCount;

  // ---- virtual operations ----
  virtual void FindByCharacter(char16_t ch) {}
  virtual void FindByPrefix(const char* text) {}
  virtual void ShowContextMenuAtCurrent();
  virtual void DrawCell(CANVAS& canvas, const GRECT& rect, int index, bool isCurrent,
                        bool isSelected, void* context);
  virtual void* CreatePaintContext(CANVAS& canvas) { return nullptr; }
  virtual void ReleasePaintContext(CANVAS& canvas, void* context) {}
  virtual GRECT GetCellRect(int index);
  virtual void FrameSelectionRun(int first, int last);
  virtual void MoveDropRange(int a, int b, int a2, int b2);
  // Inverts the cells a..b with the checker brush (on the given context, or
  // a client context); drawing a range twice restores the cells.
  virtual void DrawDropRange(int first, int last, GdiDC* dc);
  virtual void SelectRange(int first, int last);
  virtual void InvalidateCell(int index);
  virtual void InvalidateRange(int first, int last);
  virtual void UpdateScrollBar();
  virtual bool SetCellCount(int n, bool clearSelection);
  virtual int CellFromPoint(int x, int y);
  // The mouse handlers the chart routes Qt's events to; flags are MK_*.
  virtual void OnLButtonDown(uint32_t flags, int x, int y);
  virtual void OnLButtonUp(uint32_t flags, int x, int y);
  virtual void OnMouseMove(uint32_t flags, int x, int y);
  virtual void OnLButtonDblClk(uint32_t flags, int x, int y) {}
  virtual void OnRButtonDown(uint32_t flags, int x, int y) {}
  virtual void OnKeyDown(int key, const QString& text, Qt::KeyboardModifiers mods);
  virtual void OnKeyUp(int key);

  // ---- drag source ----
  void OnDragStart(int x, int y) override;
  void OnDragStop(int x, int y) override;
  LParam GetDragData() override { return current; }
  MsgResult OnMessage(uint32_t id, WParam wparam, LParam lparam) override;

  // ---- selection and navigation ----
  int CountSelected() const;
  int FirstSelected();
  int LastSelected();
  bool IsSelected(int i) const {
    return i >= 0 && i < count && (selection[size_t(i) >> 5] >> (i & 31)) & 1u;
  }
  void SetSelected(int i, bool on);
  void ResetSelection();
  bool HasSelection() const;
  void ClearSelection();
  void SelectCells(int a, int b);
  void DeselectCells(int a, int b);
  void GoToCell(int i);
  void ScrollTo(int row);
  void EnsureVisible(int a, int b);
  void InvalidateSelected();
  // Posts a mouse message (WM_LBUTTONDBLCLK or WM_RBUTTONDOWN) at the current
  // cell with the Shift and Ctrl states of the moment.
  void PostMouseAtCurrent(uint32_t message);
  int GetCurrent() const { return current; }
  // After the owner changed the cell size.
  void OnAppearanceChanged();
  void FrameSelectionRuns();
  // The width of the cells' area: the client width without the scroll bar.
  int ClientWidth() const;

  static constexpr uint32_t WM_LBUTTONDBLCLK = 0x203;
  static constexpr uint32_t WM_RBUTTONDOWN = 0x204;

 protected:
  void OnPaint(PAINTSTRUCT& ps) override;
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool) override { return false; }

 private:
  void Layout(bool fromSize);
  void OnVScroll(int action);
  void OnTrackTimer();
  void MoveDropRangeTo(int cell);
  void AutoScrollDrop(int cell);
  void ApplyDropBrush(GdiDC* dc);
  void InvertDropCell(GdiDC* dc, int i);
  void InvalidateGRect(const GRECT& r);
  uint32_t Now() const;
  QPoint lastMouse_;
  QScrollBar* bar_ = nullptr;
  QTimer* trackTimer_ = nullptr;
  bool inBarUpdate_ = false;
};
