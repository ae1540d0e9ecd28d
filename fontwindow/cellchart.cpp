/*
 * Shows a number of equally sized cells in rows across the window and handles scrolling,
 * selecting, dragging and dropping them. Layout derives columns, rows and visibleRows from the
 * window and cell sizes, and painting, hit testing and invalidation work from these and topRow.
 * The selection holds one bit per cell, with a cached first and last selected cell that changes
 * must keep right or reset. Mouse and key handlers move current and the selection and report with
 * UM_CELLSELECTION to the main window. Drops arrive through OnMessage, which marks the target
 * cells by inverting their pixels.
 */
#include "fontwindow/cellchart.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>

#include <algorithm>
#include <bit>

#include "ui/desktop/missedshortcut.h"
#include "ui/desktop/messaging.h"
#include "ui/paint/canvas.h"
#include "ui/paint/paint_resources.h"

namespace {

// Milliseconds since the first call, cut to 32 bits. They wrap after about 49 days, so times are
// compared by unsigned subtraction, which still works across the wrap.
uint32_t MonotonicTicks() {
  static QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return uint32_t(clock.elapsed());
}

uint32_t MouseFlags(const QMouseEvent* e) { return MouseKeyFlags(e->modifiers(), e->buttons()); }

// Bits set in each nibble.
constexpr int kNibbleBits[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};

// Integer division that rounds toward minus infinity (rows above the window).
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

CCellChart::CCellChart(QWidget* parent) : CDragWnd(parent) {
  tickCount = MonotonicTicks;
  typeAheadTime = Now();
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking, Qt sends moves only while a button is down.
  setMouseTracking(false);
  bar_ = new QScrollBar(Qt::Vertical, this);
  bar_->hide();
  // actionTriggered reports slider actions, not setValue, so the values this class sets on the bar
  // do not come back through OnVScroll.
  QObject::connect(bar_, &QScrollBar::actionTriggered, this, [this](int a) { OnVScroll(a); });
  trackTimer_ = new QTimer(this);
  trackTimer_->setInterval(150);
  QObject::connect(trackTimer_, &QTimer::timeout, this, [this] { OnTrackTimer(); });
}

CCellChart::~CCellChart() = default;

uint32_t CCellChart::Now() const { return tickCount ? tickCount() : MonotonicTicks(); }

int CCellChart::ClientWidth() const {
  // isVisibleTo also answers correctly before the chart itself is on screen, when isVisible would
  // be false for the bar.
  return width() - (bar_->isVisibleTo(this) ? bar_->sizeHint().width() : 0);
}

// ---- layout and scrolling ----

void CCellChart::resizeEvent(QResizeEvent* event) {
  CDragWnd::resizeEvent(event);
  Layout(true);
}

// fromSize marks a plain resize: the chart is then repainted in full only if topRow or columns
// changed. Other callers always get the full repaint.
void CCellChart::Layout(bool fromSize) {
  const int oldTop = topRow, oldColumns = columns;
  // Showing or hiding the scroll bar changes the width the cells get.
  for (int pass = 0; pass < 3; pass++) {
    // With width 100, cells 25 wide, a 16 pixel bar, 3 visible rows and 13 cells, the first pass
    // gets 4 columns and 4 rows and shows the bar. The second gets 84 / 25 = 3 columns and 5 rows,
    // the bar stays, and the loop ends.
    const bool barShown = bar_->isVisibleTo(this);
    columns = std::max(0, ClientWidth() / cellWidth);
    visibleRows = std::max(0, height() / cellHeight);
    UpdateScrollBar();
    if (bar_->isVisibleTo(this) == barShown) break;
  }
  const int bw = bar_->sizeHint().width();
  bar_->setGeometry(width() - bw, 0, bw, height());
  const int maxTop = std::max(0, rows - visibleRows);
  // A taller window or fewer rows can leave topRow past the last full page; it is pulled back so
  // that no needless blank rows show.
  if (topRow > maxTop) {
    topRow = maxTop;
    bar_->setValue(topRow);
  }
  if (!fromSize || topRow != oldTop || columns != oldColumns) Invalidate();
}

void CCellChart::OnAppearanceChanged() { Layout(false); }

void CCellChart::UpdateScrollBar() {
  if (columns <= 0) {
    rows = 0;
    bar_->hide();
    return;
  }
  // Rounds up so that a partly filled last row counts: 13 cells in 4 columns give (13 + 3) / 4 = 4
  // rows.
  rows = count > 0 ? (count + columns - 1) / columns : 0;
  const QSignalBlocker block(bar_);
  bar_->setRange(0, std::max(0, rows - visibleRows));
  bar_->setPageStep(std::max(1, visibleRows));
  bar_->setSingleStep(1);
  bar_->setValue(topRow);
  bar_->setVisible(visibleRows < rows);
}

bool CCellChart::SetCellCount(int n, bool clearSelection) {
  n = std::clamp(n, 0, kMaxCells);
  // An unchanged count returns early, so the selection then stays even when clearSelection is set.
  if (n == count) return false;
  count = n;
  if (clearSelection) ResetSelection();
  current = n > 0 ? std::clamp(current, 0, n - 1) : 0;
  // Bits past the end would count as selected cells that are not there.
  for (int i = n; i < kMaxCells && (i & 31); i++) selection[size_t(i) >> 5] &= ~(1u << (i & 31));
  // The loop above clears the rest of a partly used word, this line the whole words after it. For
  // n = 70 the loop clears bits 70 to 95 and the fill starts at word (70 + 31) / 32 = 3.
  std::fill(selection.begin() + (n + 31) / 32, selection.end(), 0u);
  firstSelectedCache = lastSelectedCache = -1;
  Layout(true);
  const int maxTop = std::max(0, rows - visibleRows);
  if (topRow > maxTop) topRow = maxTop;
  bar_->setValue(topRow);
  // Until the next paint sets the real range, all cells count as visible, so that
  // InvalidateSelected and ClearSelection miss none.
  visibleFirst = 0;
  visibleLast = n - 1;
  Invalidate();
  return true;
}

void CCellChart::OnVScroll(int action) {
  int pos = topRow;
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: pos -= 1; break;
    case QAbstractSlider::SliderSingleStepAdd: pos += 1; break;
    // A page action moves five rows, whatever page step the bar was given.
    case QAbstractSlider::SliderPageStepSub: pos -= 5; break;
    case QAbstractSlider::SliderPageStepAdd: pos += 5; break;
    case QAbstractSlider::SliderToMinimum: pos = bar_->minimum(); break;
    case QAbstractSlider::SliderToMaximum: pos = bar_->maximum(); break;
    case QAbstractSlider::SliderMove: pos = bar_->sliderPosition(); break;
    default: return;
  }
  pos = std::clamp(pos, bar_->minimum(), bar_->maximum());
  ScrollTo(pos);
  // Qt sets the bar's value from the slider position after this signal. Without putting topRow
  // there, the bar would move by its own page step and no longer agree with the chart.
  bar_->setSliderPosition(topRow);
}

// Moves the pixels already drawn instead of repainting everything. Going from row 2 to row 5 with
// cells 20 high gives dy = -60, so the picture moves up. The row is not checked here; callers
// clamp it.
void CCellChart::ScrollTo(int row) {
  if (row == topRow) return;
  const int dy = (topRow - row) * cellHeight;
  topRow = row;
  const GRECT area{0, 0, ClientWidth(), height()};
  ScrollWindow(0, dy, &area, &area);
  const QSignalBlocker block(bar_);
  bar_->setValue(topRow);
}

void CCellChart::EnsureVisible(int a, int b) {
  if (columns <= 0) return;
  // Rows relative to the window's top. With topRow 0 and 10 visible rows, a cell in row 12 gives
  // down = 3 and the new top 12 - 10 + 1 = 3, which makes it the last full row. If both ends stick
  // out, the larger distance decides.
  const int rowA = a / columns - topRow, rowB = b / columns - topRow;
  const int up = rowA < 0 ? -rowA : 0;
  const int down = rowB >= visibleRows ? rowB - visibleRows + 1 : 0;
  if (up == 0 && down == 0) return;
  if (up >= down)
    ScrollTo(std::max(0, topRow + rowA));
  else
    ScrollTo(std::max(0, std::min(rows - visibleRows, topRow + rowB - visibleRows + 1)));
}

// ---- geometry and invalidation ----

GRECT CCellChart::GetCellRect(int i) {
  if (columns <= 0) return {};
  // Cells above the window get negative coordinates. The rectangle is not clipped, and its right
  // and bottom edges belong to the next cell.
  const int c = i % columns, r = i / columns - topRow;
  return {c * cellWidth, r * cellHeight, (c + 1) * cellWidth, (r + 1) * cellHeight};
}

// Gives the nearest cell for points outside the cells too, which lets a drag beyond the window go
// on selecting. An empty chart gives 0, so callers must check count themselves.
int CCellChart::CellFromPoint(int x, int y) {
  if (columns <= 0 || count <= 0) return 0;
  const int column = std::clamp(x / cellWidth, 0, columns - 1);
  // Division truncates toward zero: y = -5 with cells 20 high would give the top row, so a
  // negative y takes one row off.
  const int row = y / cellHeight - (y < 0 ? 1 : 0) + topRow;
  return std::clamp(column + columns * row, 0, count - 1);
}

void CCellChart::InvalidateGRect(const GRECT& r) { InvalidateRect(&r); }

void CCellChart::InvalidateCell(int i) {
  // A negative index is ignored, so callers may pass a previous current of -1.
  if (columns <= 0 || i < 0) return;
  const GRECT r = GetCellRect(i);
  if (r.bottom < 0 || r.top >= height()) return;
  InvalidateGRect(r);
}

void CCellChart::InvalidateRange(int a, int b) {
  if (columns <= 0 || a > b) return;
  const int rowA = a / columns, rowB = b / columns;
  if (rowB - rowA <= 1) {
    // Only the cells that can be on screen: a range may span the whole chart.
    const int lo = std::max(a, topRow * columns);
    // The extra row covers one that is only partly visible at the bottom.
    const int hi = std::min(b, (topRow + visibleRows + 1) * columns - 1);
    for (int i = lo; i <= hi; i++) InvalidateCell(i);
    return;
  }
  const int w = columns * cellWidth, h = (visibleRows + 1) * cellHeight;
  auto clip = [w, h](GRECT r) {
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, w);
    r.bottom = std::min(r.bottom, h);
    return r;
  };
  // Three or more rows are covered by three rectangles instead of single cells. With 10 columns,
  // cells 7 to 34 become cells 7 to 9 of the first row, rows 1 and 2 in full, and the first five
  // cells of row 3.
  const GRECT A = GetCellRect(a), B = GetCellRect(b);
  for (const GRECT& r : {GRECT{A.left, A.top, w, A.bottom}, GRECT{0, A.bottom, w, B.top},
                         GRECT{0, B.top, B.right, B.bottom}}) {
    const GRECT c = clip(r);
    if (!c.IsEmpty()) InvalidateGRect(c);
  }
}

void CCellChart::InvalidateSelected() {
  for (int i = visibleFirst; i <= visibleLast && i < count; i++)
    if (IsSelected(i)) InvalidateCell(i);
}

// ---- painting ----

void CCellChart::OnPaint(PAINTSTRUCT& ps) {
  CANVAS canvas;
  canvas.paint = ps;
  canvas.target = ps.hdc;
  GRECT upd = ps.rcPaint;
  if (upd.left > upd.right) std::swap(upd.left, upd.right);
  if (upd.top > upd.bottom) std::swap(upd.top, upd.bottom);
  // One more pixel above and below brings in the neighbouring row when the update area ends
  // exactly on a cell border.
  upd.top -= 1;
  upd.bottom += 1;
  const int cw = ClientWidth(), ch = height();
  if (count <= 0 || columns <= 0) {
    canvas.FillButtonFace({0, 0, width(), ch});
    return;
  }
  canvas.FillButtonFace({columns * cellWidth, 0, width(), ch});
  const int below = (rows - topRow) * cellHeight;
  if (below < ch) canvas.FillButtonFace({0, below, columns * cellWidth, ch});

  void* context = CreatePaintContext(canvas);
  // The range of cells now on screen, including a cut-off last row. ClearSelection and
  // InvalidateSelected rely on it until the next paint.
  visibleFirst = columns * topRow;
  const int lastColumn = std::min(columns - 1, cw / cellWidth);
  const int lastRow = topRow + std::min(rows - topRow - 1, ch / cellHeight);
  visibleLast = std::min(count - 1, lastColumn + columns * lastRow);

  const int rowEnd = std::min(rows - topRow, FloorDiv(upd.bottom, cellHeight) + 1);
  const int colEnd = std::min(columns, FloorDiv(upd.right, cellWidth) + 1);
  // A paint from the window's top has upd.top = -1 by now; FloorDiv makes that row -1 and max
  // brings it back to 0.
  for (int r = std::max(0, FloorDiv(upd.top, cellHeight)); r < rowEnd; r++) {
    for (int c = std::max(0, upd.left / cellWidth); c < colEnd; c++) {
      const int index = c + columns * (r + topRow);
      const GRECT cell{c * cellWidth, r * cellHeight, (c + 1) * cellWidth, (r + 1) * cellHeight};
      // The first place past the last cell fills the rest of its row at once and ends the row.
      if (index >= count) {
        canvas.FillButtonFace({cell.left, cell.top + 1, columns * cellWidth, cell.bottom});
        break;
      }
      DrawCell(canvas, cell, index, index == current, IsSelected(index), context);
    }
  }
  // Drawing the cells wiped out their inverted drop marks, so the range is inverted again through
  // the paint's own dc. A dropLength of -1 means no drop is hovering; 0 is a range of one cell.
  if (dropLength >= 0) DrawDropRange(dropFirst, dropLast, ps.hdc);
  // The drag frames go on top of what was just painted.
  if (dragging) FrameSelectionRuns();
  ReleasePaintContext(canvas, context);
}

void CCellChart::DrawCell(CANVAS& canvas, const GRECT& rect, int, bool, bool isSelected,
                          void*) {
  if (isSelected)
    canvas.FillBlack(rect);
  else
    canvas.FillWhite(rect);
}

// ---- selection ----

int CCellChart::CountSelected() const {
  int n = 0;
  // One word more than count / 32 takes in the partly used last word: 70 cells need 3 words. The
  // limit keeps a full chart inside the array. Bits past count are kept zero by SetCellCount, so
  // they add nothing.
  const int words = std::min(count / 32 + 1, int(selection.size()));
  for (int w = 0; w < words; w++)
    for (uint32_t v = selection[size_t(w)]; v; v >>= 4) n += kNibbleBits[v & 15];
  return n;
}

// A cache of -1 stands both for unknown and for no selection, so an empty selection is searched
// again on each call.
int CCellChart::FirstSelected() {
  if (firstSelectedCache >= 0) return firstSelectedCache;
  const int words = std::min(count / 32 + 1, int(selection.size()));
  for (int w = 0; w < words; w++)
    if (uint32_t v = selection[size_t(w)]) {
      // The lowest set bit of the word: bit 5 of word 2 is cell 69.
      const int i = w * 32 + std::countr_zero(v);
      if (i >= count) break;
      return firstSelectedCache = i;
    }
  return -1;
}

int CCellChart::LastSelected() {
  if (lastSelectedCache >= 0) return lastSelectedCache;
  const int words = std::min(count / 32 + 1, int(selection.size()));
  for (int w = words - 1; w >= 0; w--)
    if (uint32_t v = selection[size_t(w)]) {
      // The highest set bit: for bit 5, countl_zero gives 26, and 31 - 26 = 5.
      const int i = w * 32 + 31 - std::countl_zero(v);
      if (i < count) return lastSelectedCache = i;
    }
  return -1;
}

// Changes the bit and the caches but repaints nothing; callers invalidate the cell. Indexes
// outside the chart are ignored.
void CCellChart::SetSelected(int i, bool on) {
  if (i < 0 || i >= count) return;
  uint32_t& word = selection[size_t(i) >> 5];
  const uint32_t bit = 1u << (i & 31);
  if (on) {
    word |= bit;
    // Only a known cache is widened. Writing i into an unknown one would hide cells selected
    // further out.
    if (firstSelectedCache >= 0) firstSelectedCache = std::min(firstSelectedCache, i);
    if (lastSelectedCache >= 0) lastSelectedCache = std::max(lastSelectedCache, i);
  } else {
    word &= ~bit;
    // Taking out the first or last selected cell leaves its successor unknown, so that cache is
    // dropped and the next query searches again.
    if (i <= firstSelectedCache) firstSelectedCache = -1;
    if (i >= lastSelectedCache) lastSelectedCache = -1;
  }
}

void CCellChart::ResetSelection() {
  selection.fill(0);
  firstSelectedCache = lastSelectedCache = -1;
}

bool CCellChart::HasSelection() const {
  const int words = std::min(count / 32 + 1, int(selection.size()));
  for (int w = 0; w < words; w++)
    if (selection[size_t(w)]) return true;
  return false;
}

void CCellChart::ClearSelection() {
  if (!HasSelection()) return;
  // One repaint of the visible stretch that held selected cells, however
  // large the selection was.
  int lo = -1, hi = -1;
  const int last = std::min(visibleLast, count - 1);
  for (int i = std::max(0, visibleFirst); i <= last; i++)
    if (IsSelected(i)) {
      if (lo < 0) lo = i;
      hi = i;
    }
  ResetSelection();
  if (lo >= 0) InvalidateRange(lo, hi);
}

// Adds the range to the selection a word at a time and repaints only from the first to the last
// cell that really changed. The ends may come in either order and are cut to the chart.
void CCellChart::SelectCells(int a, int b) {
  if (a > b) std::swap(a, b);
  a = std::max(a, 0);
  b = std::min(b, count - 1);
  if (a > b) return;
  int lo = -1, hi = -1;
  for (int w = a >> 5; w <= b >> 5; w++) {
    uint32_t mask = ~0u;
    // The end words are masked to the range. For cells 5 to 40, word 0 keeps bits 5 to 31 and word
    // 1 keeps bits 0 to 8; words in between are taken whole.
    if (w == a >> 5) mask &= ~0u << (a & 31);
    if (w == b >> 5) mask &= ~0u >> (31 - (b & 31));
    const uint32_t changed = mask & ~selection[size_t(w)];
    if (changed) {
      if (lo < 0) lo = w * 32 + std::countr_zero(changed);
      hi = w * 32 + 31 - std::countl_zero(changed);
    }
    selection[size_t(w)] |= mask;
  }
  if (firstSelectedCache >= 0) firstSelectedCache = std::min(firstSelectedCache, a);
  if (lastSelectedCache >= 0) lastSelectedCache = std::max(lastSelectedCache, b);
  if (lo >= 0) InvalidateRange(lo, hi);
}

void CCellChart::DeselectCells(int a, int b) {
  if (a > b) std::swap(a, b);
  a = std::max(a, 0);
  b = std::min(b, count - 1);
  if (a > b) return;
  int lo = -1, hi = -1;
  for (int w = a >> 5; w <= b >> 5; w++) {
    uint32_t mask = ~0u;
    if (w == a >> 5) mask &= ~0u << (a & 31);
    if (w == b >> 5) mask &= ~0u >> (31 - (b & 31));
    // Only bits that are set now change, so a stretch with nothing selected causes no repaint.
    const uint32_t changed = mask & selection[size_t(w)];
    if (changed) {
      if (lo < 0) lo = w * 32 + std::countr_zero(changed);
      hi = w * 32 + 31 - std::countl_zero(changed);
    }
    selection[size_t(w)] &= ~mask;
  }
  if (a <= firstSelectedCache) firstSelectedCache = -1;
  if (b >= lastSelectedCache) lastSelectedCache = -1;
  if (lo >= 0) InvalidateRange(lo, hi);
}

// Makes the selection exactly a to b while touching only the difference, which avoids flicker
// during a drag. From 3 to 8 to the new range 5 to 10, cells 3 and 4 are cleared and only 9 and 10
// are newly set. It also pulls current into the range.
void CCellChart::SelectRange(int a, int b) {
  if (a > b) std::swap(a, b);
  current = std::clamp(current, a, b);
  const int F = FirstSelected(), L = LastSelected();
  if (F >= 0) {
    if (b < F || a > L) {
      DeselectCells(F, L);
    } else {
      if (F <= a - 1) DeselectCells(F, a - 1);
      if (b + 1 <= L) DeselectCells(b + 1, L);
    }
  }
  SelectCells(a, b);
}

void CCellChart::GoToCell(int i) {
  if (count <= 0) return;
  // Only a too large cell is lowered: -1 leaves no cell current or selected.
  i = std::min(i, count - 1);
  const int previous = current;
  current = i;
  if (i < 0) {
    ClearSelection();
    InvalidateCell(previous);
    SendToMainWindow(UM_CELLSELECTION, 1, 0);
    return;
  }
  // Going to a cell that is already selected keeps the whole selection and only moves current.
  if (IsSelected(i)) {
    InvalidateSelected();
  } else {
    ClearSelection();
    SetSelected(i, true);
    InvalidateCell(i);
  }
  InvalidateCell(previous);
  EnsureVisible(i, i);
  SendToMainWindow(UM_CELLSELECTION, 1, 0);
}

// ---- mouse ----

void CCellChart::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (event->button() == Qt::LeftButton)
  {
    lastMouse_ = p;
    OnLButtonDown(MouseFlags(event), p.x(), p.y());
  } else if (event->button() == Qt::RightButton)
    OnRButtonDown(MouseFlags(event), p.x(), p.y());
}

void CCellChart::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  lastMouse_ = p;
  OnMouseMove(MouseFlags(event), p.x(), p.y());
}

void CCellChart::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (event->button() == Qt::LeftButton) OnLButtonUp(MouseFlags(event), p.x(), p.y());
}

// Qt sends a double click in place of the second press, so for other buttons it is handed on as an
// ordinary press.
void CCellChart::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (event->button() == Qt::LeftButton)
    OnLButtonDblClk(MouseFlags(event), p.x(), p.y());
  else
    mousePressEvent(event);
}

void CCellChart::OnLButtonDown(uint32_t flags, int x, int y) {
  if (!hasFocus()) setFocus(Qt::MouseFocusReason);
  UpdateWindow();
  if (tracking || count <= 0 || columns <= 0) return;
  // With Space held, the press starts hand scrolling: tracking begins, but the selection and
  // current stay as they are.
  if (spaceDown) {
    handStartX = x;
    handStartY = y;
    tracking = 1;
    grabMouse();
    return;
  }
  const int column = x / cellWidth;
  const int row = y / cellHeight - (y < 0 ? 1 : 0) + topRow;
  int cell = std::max(0, std::min(column, columns - 1) + columns * row);
  // A press beside or below the cells clears the selection and starts no tracking.
  if (x < 0 || column >= columns || cell >= count) {
    ClearSelection();
    return;
  }
  pressX = int16_t(x);
  pressY = int16_t(y);
  pressedCell = -1;
  dragPending = 0;
  const bool shift = flags & MK_SHIFT, ctrl = flags & MK_CONTROL;
  // A press on a selected cell may begin a drag or be a plain click. The choice waits: OnMouseMove
  // starts the drag after more than 2 pixels, and OnLButtonUp otherwise selects just this cell.
  if ((options & kDragSelected) && IsSelected(cell) && !shift && !ctrl) {
    pressedCell = cell;
    dragPending = 1;
    return;
  }
  tracking = 1;
  toggleState = 0;
  previousCurrent = current;
  current = cell;
  if (options & kMultipleSelection) {
    InvalidateCell(previousCurrent);
    // Shift adds the stretch between the old current cell and the pressed one and keeps what was
    // selected elsewhere.
    if (shift) {
      SelectCells(std::min(previousCurrent, cell), std::max(previousCurrent, cell));
    } else if (ctrl) {
      // The pressed cell's old state is kept for the whole Ctrl drag, so the cells passed later
      // are all set or all cleared instead of each being flipped.
      toggleState = IsSelected(cell);
      SetSelected(cell, !toggleState);
    } else {
      ClearSelection();
      SetSelected(cell, true);
    }
    InvalidateCell(cell);
  } else {
    // One selected cell at a time.
    if (previousCurrent != cell) {
      ClearSelection();
      SetSelected(cell, true);
      InvalidateCell(previousCurrent);
      InvalidateCell(cell);
    }
  }
  // The fixed end for range dragging is the first selected cell, which after a Shift press can lie
  // before the pressed one.
  anchor = FirstSelected();
  grabMouse();
  trackTimer_->start();
}

void CCellChart::OnMouseMove(uint32_t flags, int x, int y) {
  if (dragPending) {
    if (std::abs(x - pressX) > 2 || std::abs(y - pressY) > 2) {
      dragPending = 0;
      BeginDrag(x, y);
    }
    return;
  }
  if (dragging) {
    DragMove(x, y);
    return;
  }
  if (!tracking) return;
  if (spaceDown) {
    if (std::abs(x - handStartX) > 2 || std::abs(y - handStartY) > 2) {
      spaceDown = 0;
      // Tells OnKeyUp that Space served for scrolling, so that releasing it opens no context menu.
      spaceUsed = 1;
      handScrolling = 1;
      setCursor(Qt::ClosedHandCursor);
    }
  }
  if (handScrolling) {
    // Whole rows only: pulling down by 45 pixels with cells 20 high gives n = -2, two rows back
    // toward the top.
    const int n = -((y - handStartY) / cellHeight);
    if (n != 0) {
      const int row = std::min(std::max(0, topRow + n), std::max(0, rows - visibleRows));
      if (row != topRow) {
        ScrollTo(row);
        // Counting starts afresh from here, and only after a real scroll, so smaller moves add up
        // until they make a row.
        handStartY = y;
      }
    }
    return;
  }
  if (spaceDown) return;
  const int c = CellFromPoint(x, y);
  if (c == current) return;
  const int previous = current;
  current = c;
  if (options & kMultipleSelection) {
    InvalidateCell(previous);
    if (flags & MK_CONTROL)
      SetSelected(c, !toggleState);
    else
      SelectRange(std::min(anchor, c), std::max(anchor, c));
    current = c;
    InvalidateCell(c);
  } else {
    ClearSelection();
    SetSelected(c, true);
    InvalidateCell(previous);
    InvalidateCell(c);
  }
}

void CCellChart::OnLButtonUp(uint32_t, int x, int y) {
  // The press on a selected cell never became a drag, so it counts as a click and reduces the
  // selection to that cell.
  if (dragPending) {
    const int cell = pressedCell;
    dragPending = 0;
    current = cell;
    SelectRange(cell, cell);
    InvalidateCell(cell);
    SendToMainWindow(UM_CELLSELECTION, 1, 0);
    return;
  }
  if (dragging) EndDrag(x, y, false);
  if (!tracking) return;
  tracking = 0;
  releaseMouse();
  trackTimer_->stop();
  if (handScrolling) {
    handScrolling = 0;
    unsetCursor();
    return;
  }
  SendToMainWindow(UM_CELLSELECTION, 1, 0);
}

// Keeps the selection growing while the mouse is held still outside the window. Scrolling to
// current puts another cell under the same point, and replaying the last mouse position then moves
// current on to it.
void CCellChart::OnTrackTimer() {
  if (dragging || !tracking) return;
  EnsureVisible(current, current);
  OnMouseMove(0, lastMouse_.x(), lastMouse_.y());
}

void CCellChart::PostMouseAtCurrent(uint32_t message) {
  // No current cell: nothing to open or show a menu for.
  if (current < 0) return;
  const GRECT r = GetCellRect(current);
  // A point inside the cell near its lower right corner: 5 and 6 pixels in for a cell of 40 by 48.
  const int x = r.right - cellWidth / 8, y = r.bottom - cellHeight / 8;
  const uint32_t flags = MouseKeyFlags(QApplication::keyboardModifiers());
  QPointer<CCellChart> self(this);
  // Runs from the event loop, after the key handler has returned. The QPointer covers a chart
  // destroyed in the meantime, and the modifier keys are those held at the time of the call.
  QTimer::singleShot(0, this, [self, message, flags, x, y] {
    if (!self) return;
    if (message == WM_LBUTTONDBLCLK)
      self->OnLButtonDblClk(flags, x, y);
    else if (message == WM_RBUTTONDOWN)
      self->OnRButtonDown(flags | MK_RBUTTON, x, y);
  });
}

void CCellChart::ShowContextMenuAtCurrent() { PostMouseAtCurrent(WM_RBUTTONDOWN); }

// ---- keyboard ----

bool CCellChart::event(QEvent* e) {
  if (e->type() == QEvent::ShortcutOverride) {
    // Printable keys are type-ahead before they are shortcuts; with Alt
    // they stay the menus' mnemonics.
    auto* k = static_cast<QKeyEvent*>(e);
    const QString t = k->text();
    if (t.size() == 1 && t[0].unicode() > 32 &&
        !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      // Accepting a ShortcutOverride makes Qt deliver the key as a normal key press instead of
      // firing a shortcut.
      e->accept();
      return true;
    }
  }
  return CDragWnd::event(e);
}

void CCellChart::keyPressEvent(QKeyEvent* event) {
  // The program's keys before the type-ahead, also where no shortcut fired.
  if (RunMissedShortcut(this, *event)) return;
  if (dragging && event->key() == Qt::Key_Escape) {
    CancelDrag();
    return;
  }
  OnKeyDown(event->key(), event->text(), event->modifiers());
}

void CCellChart::keyReleaseEvent(QKeyEvent* event) {
  // A held key sends repeated releases; taking them would end the Space state early and open the
  // context menu.
  if (event->isAutoRepeat()) return;
  OnKeyUp(event->key());
}

void CCellChart::OnKeyDown(int key, const QString& text, Qt::KeyboardModifiers mods) {
  if (dragging || tracking) return;
  if (key == Qt::Key_Space && !(mods & Qt::ControlModifier)) {
    spaceDown = 1;
    return;
  }
  if (columns <= 0 || count <= 0) return;
  const bool ctrl = mods & Qt::ControlModifier, shift = mods & Qt::ShiftModifier;
  int a = current;
  switch (key) {
    case Qt::Key_Left: a -= ctrl ? 2 : 1; break;
    case Qt::Key_Right: a += ctrl ? 2 : 1; break;
    case Qt::Key_Up: a -= columns; break;
    case Qt::Key_Down: a += columns; break;
    // A page keeps two rows in common with the last one: 10 visible rows move 8.
    case Qt::Key_PageUp: a -= (visibleRows - 2) * columns; break;
    case Qt::Key_PageDown: a += (visibleRows - 2) * columns; break;
    // Home and End stay in the row unless Ctrl is held: with 10 columns and current 23 they give
    // 20 and 29.
    case Qt::Key_Home: a = ctrl ? 0 : current - current % columns; break;
    case Qt::Key_End: a = ctrl ? count - 1 : current - current % columns + columns - 1; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: PostMouseAtCurrent(WM_LBUTTONDBLCLK); return;
    default: {
      if (text.size() != 1 || text[0].unicode() > 0xFF) return;
      const uint32_t now = Now();
      size_t len = strlen(typeAheadText);
      // A pause of more than a second or a full buffer starts a new prefix. One byte is left for
      // the closing zero.
      if (now - typeAheadTime > 1000 || len >= sizeof(typeAheadText) - 1) len = 0;
      typeAheadText[len] = char(text[0].unicode());
      typeAheadText[len + 1] = 0;
      typeAheadTime = now;
      FindByPrefix(typeAheadText);
      return;
    }
  }
  a = std::clamp(a, 0, count - 1);
  if (a == current) return;
  const int d = current;
  InvalidateCell(d);
  const int F = FirstSelected(), L = LastSelected();
  current = a;
  // With Shift, the end of the selection where current stood moves and the other end holds. With 5
  // to 9 selected, Left from current 9 gives 5 to 8, and Left from current 5 gives 4 to 9. If
  // current is at neither end, the range starts from it.
  if (!shift) {
    SelectRange(a, a);
  } else if (F < 0 || (d != F && d != L)) {
    SelectRange(std::min(a, d), std::max(a, d));
  } else if (a > L) {
    // When current jumps from the first end past the last one, the last becomes the fixed end: 5
    // to 9 with current 5 moved to 15 gives 9 to 15. The next branch mirrors this.
    if (d == L)
      SelectRange(F, a);
    else
      SelectRange(L, a);
  } else if (a < F) {
    if (d == F)
      SelectRange(a, L);
    else
      SelectRange(a, F);
  } else {
    if (d == F)
      SelectRange(a, L);
    else
      SelectRange(F, a);
  }
  current = a;
  InvalidateCell(a);
  EnsureVisible(a, a);
  SendToMainWindow(UM_CELLSELECTION, 1, 0);
}

void CCellChart::OnKeyUp(int key) {
  if (key != Qt::Key_Space) return;
  // A tap on Space opens the context menu, unless Space was used for hand scrolling.
  if (spaceDown && !spaceUsed) ShowContextMenuAtCurrent();
  spaceDown = 0;
  spaceUsed = 0;
}

// ---- drag source ----

void CCellChart::OnDragStart(int x, int y) {
  startX = x;
  startY = y;
  FrameSelectionRuns();
}

// Repainting the selected cells wipes off the green frames.
void CCellChart::OnDragStop(int, int) { InvalidateSelected(); }

void CCellChart::FrameSelectionRuns() {
  int runStart = -1;
  // Goes one step past the last cell so that a run reaching the chart's end is closed and framed
  // too.
  for (int i = std::max(0, FirstSelected()); i <= count; i++) {
    const bool on = i < count && IsSelected(i);
    if (on && runStart < 0) runStart = i;
    if (!on && runStart >= 0) {
      FrameSelectionRun(runStart, i - 1);
      runStart = -1;
      if (i > LastSelected()) break;
    }
    if (FirstSelected() < 0) break;
  }
}

void CCellChart::FrameSelectionRun(int a, int b) {
  if (columns <= 0) return;
  GdiDC* dc = GetDC();
  if (!dc) return;
  HBRUSH green = CreateSolidBrush(win::RGB(0, 255, 0));
  // Two nested frames of one pixel make a border two pixels wide.
  auto frame2 = [&](const GRECT& r) {
    dc->FrameRect(r, green);
    dc->FrameRect({r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, green);
  };
  const GRECT A = GetCellRect(a), B = GetCellRect(b);
  const int rowA = a / columns, rowB = b / columns;
  const int W = columns * cellWidth - 1;
  // One row needs one frame. Two rows whose parts do not touch get a frame each: with 10 columns,
  // cells 8 to 12 are 8 and 9 at the right and 10 to 12 at the left. Other runs get one outline
  // around their stepped shape.
  if (rowA == rowB) {
    frame2({A.left, A.top, B.right - 1, B.bottom - 1});
  } else if (rowB == rowA + 1 && b % columns < a % columns) {
    frame2({A.left, A.top, W, A.bottom - 1});
    frame2({0, B.top, B.right - 1, B.bottom - 1});
  } else {
    // The edges are held just outside the window, so a run of thousands of cells does not build a
    // huge region, and its far borders stay out of sight.
    const int t1 = std::max(A.top, -cellHeight), t2 = std::max(A.bottom, -cellHeight);
    const int t3 = std::min(B.top - 1, (visibleRows + 2) * cellHeight);
    const int t4 = std::min(B.bottom - 1, (visibleRows + 2) * cellHeight);
    // The polygon's region (right and bottom edges outside, as a polygon
    // region has them) and its inner band two pixels wide.
    QRegion region(A.left, t1, W - A.left, t2 - t1);
    region += QRegion(0, t2, W, t3 - t2);
    region += QRegion(0, t3, B.right - 1, t4 - t3);
    // What remains after intersecting with copies shifted by two pixels each way lies two pixels
    // inside the border; subtracting it leaves the band to fill.
    const QRegion inner = region.intersected(region.translated(2, 0))
                              .intersected(region.translated(-2, 0))
                              .intersected(region.translated(0, 2))
                              .intersected(region.translated(0, -2));
    for (const QRect& r : region.subtracted(inner))
      dc->FillRect({r.left(), r.top(), r.right() + 1, r.bottom() + 1}, green);
  }
  win::DeleteObject(green);
  ReleaseDC(dc);
}

// ---- drop target ----

MsgResult CCellChart::OnMessage(uint32_t id, WParam wparam, LParam lparam) {
  switch (id) {
    case UM_DRAGQUERY:
    case UM_DROP:
      return 0;
    case UM_DRAGENTER: {
      auto* source = ParamPtr<QWidget>(lparam);
      grabOffset = int(win::SendMessage(source, UM_DRAGSELECTION, DRAGSEL_GRABOFFSET, 0));
      const int first = int(win::SendMessage(source, UM_DRAGSELECTION, DRAGSEL_FIRST, 0));
      const int end = int(win::SendMessage(source, UM_DRAGSELECTION, DRAGSEL_FIRSTPLUSCOUNT, 0));
      // One less than the number of dragged cells, as the source answers with its first cell plus
      // count minus one. Three cells from 10 give 10 and 12, so 2 here, and the range below runs
      // from dropFirst to dropFirst + 2.
      dropLength = std::max(0, end - first);
      const QPoint p = mapFromGlobal(DragCursorPos());
      const int c = CellFromPoint(p.x(), p.y());
      // Keeps the grabbed cell under the mouse: with offset 1 over cell 40, three cells are marked
      // at 39 to 41.
      dropFirst = std::max(0, c - grabOffset);
      dropLast = std::min(count - 1, dropFirst + dropLength);
      DrawDropRange(dropFirst, dropLast, nullptr);
      return 0;
    }
    case UM_DRAGOVER: {
      if (dropLength < 0 || !lparam) return 0;
      const GPOINT* p = ParamPtr<GPOINT>(lparam);
      MoveDropRangeTo(CellFromPoint(p->x, p->y));
      return 0;
    }
    case UM_DRAGLEAVE:
      if (dropLength >= 0) {
        // Inverting the same cells a second time brings their pixels back, so drawing the range
        // again removes it.
        DrawDropRange(dropFirst, dropLast, nullptr);
        dropLength = -1;
      }
      return 0;
    case UM_DRAGTICK: {
      if (dropLength < 0) return 0;
      const QPoint p = mapFromGlobal(DragCursorPos());
      AutoScrollDrop(CellFromPoint(p.x(), p.y()));
      return 0;
    }
    case UM_DRAGSELECTION: {
      const int n = CountSelected();
      const int F = FirstSelected();
      switch (wparam) {
        // A selection with gaps is treated as if packed together: with cells 10 and 20 selected
        // and 20 pressed, the offset is min(10, 1) = 1.
        case DRAGSEL_GRABOFFSET: return std::min(pressedCell - F, n - 1);
        case DRAGSEL_FIRST: return F;
        case DRAGSEL_FIRSTPLUSCOUNT: return F + n - 1;
        case DRAGSEL_LAST: return LastSelected();
        case DRAGSEL_ISSELECTED: return IsSelected(int(lparam)) ? 1 : 0;
        case DRAGSEL_COUNT: return n;
        default: return 0;
      }
    }
    default:
      return 0;
  }
}

void CCellChart::MoveDropRangeTo(int c) {
  const int s = std::max(0, c - grabOffset);
  const int e = std::min(count - 1, s + dropLength);
  // The end follows from the start, so an equal start means the marks already stand right.
  if (s == dropFirst) return;
  MoveDropRange(dropFirst, dropLast, s, e);
  dropFirst = s;
  dropLast = e;
}

void CCellChart::AutoScrollDrop(int c) {
  if (columns <= 0) return;
  const int r = c / columns - topRow;
  int step = 0;
  // The last full row or anything below scrolls down, the top row or anything above scrolls up; in
  // between nothing happens.
  if (r >= visibleRows - 1)
    step = 1;
  else if (r <= 0)
    step = -1;
  else
    return;
  const int next = c + step * columns;
  // The marks move by one row before the scroll moves the pixels back by one, so the range stays
  // under a resting mouse.
  if (next >= 0 && next < count) MoveDropRangeTo(next);
  ScrollTo(std::max(0, std::min(topRow + step, rows - visibleRows)));
  UpdateWindow();
}

void CCellChart::ApplyDropBrush(GdiDC* dc) {
  HBRUSH checker =
      g_paintResources ? g_paintResources->Brush(PAINT_RESOURCES::kBrushChecker) : nullptr;
  if (checker) dc->SelectObject(checker);
  // The pattern is tied to the scrolled content, or inverting after a scroll would not cancel the
  // earlier marks. With topRow 3 and cells 21 high, 63 % 8 = 7 gives origin 1, the same phase as
  // -63.
  dc->SetBrushOrg(0, 8 - ((topRow * cellHeight) % 8));
  dc->SetTextColor(win::RGB(0, 0, 0));
  dc->SetBkColor(g_paintResources ? g_paintResources->darkGrey : win::RGB(128, 128, 128));
}

void CCellChart::InvertDropCell(GdiDC* dc, int i) {
  const GRECT r = GetCellRect(i);
  // PATINVERT combines pattern and pixels by exclusive or, so a second call with the same brush
  // and origin undoes the first.
  dc->PatBlt(r.left, r.top, r.Width() - 2, r.Height() - 2, PATINVERT);
}

void CCellChart::DrawDropRange(int a, int b, GdiDC* given) {
  if (columns <= 0) return;
  // A given dc comes from a paint and stays with its owner; one fetched here is released at the
  // end.
  GdiDC* dc = given ? given : GetDC();
  if (!dc) return;
  dc->SaveDC();
  ApplyDropBrush(dc);
  const int lo = std::max(a, topRow * columns);
  const int hi = std::min(b, topRow * columns + columns * (visibleRows + 1));
  const int limit = (visibleRows + 1) * cellHeight;
  for (int i = lo; i <= hi && i < count; i++) {
    const GRECT r = GetCellRect(i);
    if (r.bottom > 0 && r.top < limit) InvertDropCell(dc, i);
  }
  dc->RestoreDC(-1);
  if (!given) ReleaseDC(dc);
}

void CCellChart::MoveDropRange(int a, int b, int a2, int b2) {
  if (a == a2 && b == b2) return;
  if (columns <= 0) return;
  GdiDC* dc = GetDC();
  if (!dc) return;
  dc->SaveDC();
  ApplyDropBrush(dc);
  const int shownLo = topRow * columns;
  const int shownHi = topRow * columns + (visibleRows + 1) * columns;
  auto invert = [&](int from, int to) {
    for (int i = std::max(from, shownLo); i <= to && i < count && i < shownHi; i++)
      InvertDropCell(dc, i);
  };
  // Ranges that do not overlap are inverted in full, the old one to remove it and the new one to
  // show it.
  if (b < a2 || b2 < a) {
    invert(a, b);
    invert(a2, b2);
  } else {
    // Overlapping ranges change only at their ends, which avoids flicker: from 10 to 12 to the new
    // 11 to 13, only cells 10 and 13 are inverted.
    invert(std::min(a, a2), std::max(a, a2) - 1);
    invert(std::min(b, b2) + 1, std::max(b, b2));
  }
  dc->RestoreDC(-1);
  ReleaseDC(dc);
}
