/*
 * Draws a scrolling grid of cells with drag selection, fills the cells with pictures of a font's
 * 256 codes, and shows a delayed text tip at the mouse. A cell number is row times kColumns plus
 * column, and topRow_ is the row drawn at the top. UpdateLayout sets rowHeight_, which painting,
 * hit testing and scrolling all divide or multiply by, so it has to run before they give useful
 * results. The grid passes each cell to its painter, which looks the code up in the table from
 * BuildCellTable and keeps rendered pictures by glyph. The tip runs from RelayMouse through a
 * timer to Show, and holds the mouse until Hide.
 */
#include "converterwindow/glyphtable.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <memory>

#include "converter/engine/codepagestep.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/screenmap.h"
#include "model/viewxform.h"
#include "render/monoraster.h"
#include "ui/paint/gdi.h"
#include "ui/paint/glyphpainter.h"

namespace cvt {

CSimpleTableListCtrl::CSimpleTableListCtrl(QWidget* parent) : QAbstractScrollArea(parent) {
  background_ = palette().color(QPalette::Inactive, QPalette::Window);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setMouseTracking(true);
  // Qt does not clear the viewport before painting, so paintEvent has to fill the area beside and
  // after the cells itself.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  timer_ = new QTimer(this);
  timer_->setInterval(100);
  connect(timer_, &QTimer::timeout, this, [this] { OnDragTimer(); });
}

// The pixels left over by the division go one each to the first columns. With 16 columns in 100
// pixels, columns 0 to 3 are 7 wide and the rest 6.
int CSimpleTableListCtrl::ColumnWidth(int c) const {
  const int w = viewport()->width();
  return w / kColumns + (c < w % kColumns ? 1 : 0);
}

// Has to agree with ColumnWidth: each column to the left adds the base width plus its share of the
// remainder. With 16 columns in 100 pixels, column 5 starts at 5 * 6 + 4 = 34.
int CSimpleTableListCtrl::ColumnLeft(int c) const {
  const int w = viewport()->width();
  return c * (w / kColumns) + std::min(c, w % kColumns);
}

void CSimpleTableListCtrl::UpdateLayout() {
  // Changing the scroll bar policy can resize the viewport and so call resizeEvent; the counter
  // stops that from starting a second layout inside this one.
  ++layingOut_;
  int height = viewport()->height();
  const bool bar = rowHeight_ > 0 && (height / rowHeight_) * kColumns < itemCount;
  setVerticalScrollBarPolicy(bar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  // Measured again after the policy change, because a visible bar takes width from the viewport.
  // The row height is one and a half cell widths: 40 gives 60.
  cellWidth_ = viewport()->width() / kColumns;
  rowHeight_ = cellWidth_ * 150 / 100;
  const bool needed = rowHeight_ > 0 && (viewport()->height() / rowHeight_) * kColumns < itemCount;
  if (needed) {
    const int lastTop = std::max(0, Rows() - VisibleRows());
    if (topRow_ > lastTop) ScrollRows(lastTop - topRow_);
  } else {
    ScrollRows(-topRow_);
  }
  SyncScrollBar();
  viewport()->update();
  --layingOut_;
}

void CSimpleTableListCtrl::SyncScrollBar() {
  // Setting the range or the value can call scrollContentsBy; the counter makes it return at once
  // instead of scrolling the rows again.
  ++syncing_;
  QScrollBar* bar = verticalScrollBar();
  // The range runs to the last row, not to the last full page, so the bar can ask for more than
  // ScrollRows allows.
  bar->setRange(0, std::max(0, Rows() - 1));
  bar->setPageStep(std::max(1, VisibleRows()));
  bar->setSingleStep(1);
  bar->setValue(topRow_);
  --syncing_;
}

// Moves by n rows, negative towards the top, and stops at the first row and the last page.
void CSimpleTableListCtrl::ScrollRows(int n) {
  const int lastTop = std::max(0, Rows() - VisibleRows());
  const int top = std::clamp(topRow_ + n, 0, lastTop);
  if (top != topRow_) {
    const int diff = top - topRow_;
    topRow_ = top;
    // Shifts the pixels already drawn, so that only the uncovered strip needs painting. The sign
    // is reversed because the contents move up when topRow_ grows.
    viewport()->scroll(0, -diff * rowHeight_);
  }
  // Runs even when no row moved, to pull the bar back from a position beyond the last page.
  SyncScrollBar();
}

void CSimpleTableListCtrl::scrollContentsBy(int, int) {
  if (syncing_) return;
  // The bar moved (a click, a drag, Top or Bottom): the rows follow, and
  // Bottom stops at the last page.
  ScrollRows(verticalScrollBar()->value() - topRow_);
}

// Returns the cell, or a code for where the point missed: -1 above, -2 below the last row, -3
// left, -4 right or after the last cell of a part-filled row. Vertical misses are tested first, so
// a point above and to the left gives -1.
int CSimpleTableListCtrl::HitTestCell(int x, int y) const {
  if (y < 0) return -1;
  const int row = topRow_ + (rowHeight_ > 0 ? y / rowHeight_ : 0);
  if (row >= Rows()) return -2;
  if (x < 0) return -3;
  if (x >= viewport()->width()) return -4;
  int c = 0;
  while (c < kColumns - 1 && x >= ColumnLeft(c + 1)) ++c;
  const int cell = row * kColumns + c;
  return cell < itemCount ? cell : -4;
}

// Turns each miss into a cell, so a drag outside the grid still selects: above gives the first
// cell, below the last, and a side gives that end of the row. Only an empty table gives -1.
int CSimpleTableListCtrl::NearestCell(int x, int y) const {
  if (itemCount <= 0) return -1;
  const int hit = HitTestCell(x, y);
  if (hit >= 0) return hit;
  if (hit == -1) return 0;
  if (hit == -2) return itemCount - 1;
  const int row = topRow_ + (rowHeight_ > 0 ? y / rowHeight_ : 0);
  if (hit == -3) return std::min(row * kColumns, itemCount - 1);
  return std::min(row * kColumns + kColumns - 1, itemCount - 1);
}

// Repaints whole rows from one cell to the other, in either order. A negative cell means none, and
// the other then stands for both. With 16 columns and topRow_ 1, cells 20 and 50 repaint view rows
// 0 to 2.
void CSimpleTableListCtrl::InvalidateRange(int a, int b) {
  if (a < 0 && b < 0) return;
  if (a < 0) a = b;
  if (b < 0) b = a;
  const int first = std::min(a, b) / kColumns - topRow_;
  const int last = std::max(a, b) / kColumns - topRow_;
  const int top = std::max(0, first) * rowHeight_;
  const int bottom = (std::max(0, last) + 1) * rowHeight_;
  viewport()->update(QRect(0, top, viewport()->width(), bottom - top));
}

// The anchor stays, so only cells between the old and the new position change state and need
// repainting.
void CSimpleTableListCtrl::SetCurrent(int cell) {
  if (cell < 0 || cell == current_) return;
  const int old = current_;
  current_ = cell;
  InvalidateRange(old, cell);
}

void CSimpleTableListCtrl::RunTimer(bool run) {
  // When this hook is set it takes both start and stop, and timer_ stays idle.
  if (dragTimer) {
    dragTimer(run);
    return;
  }
  if (run)
    timer_->start();
  else
    timer_->stop();
}

void CSimpleTableListCtrl::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(e);
  RunTimer(true);
  setFocus(Qt::MouseFocusReason);
  // The grab keeps moves and the release coming while the pointer is outside the viewport, where
  // coordinates may be negative or too large.
  viewport()->grabMouse();
  const QPoint p = e->position().toPoint();
  lastMouse_ = p;
  // The old range is kept so that its highlighted cells are repainted as well as the new one.
  const int oldA = anchor_, oldC = current_;
  anchor_ = current_ = NearestCell(p.x(), p.y());
  InvalidateRange(std::min(oldA, oldC), std::max(oldA, oldC));
  InvalidateRange(anchor_, current_);
  tracking_ = true;
}

void CSimpleTableListCtrl::mouseMoveEvent(QMouseEvent* e) {
  lastMouse_ = e->position().toPoint();
  if (tracking_) SetCurrent(NearestCell(lastMouse_.x(), lastMouse_.y()));
  QAbstractScrollArea::mouseMoveEvent(e);
}

void CSimpleTableListCtrl::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QAbstractScrollArea::mouseReleaseEvent(e);
  viewport()->releaseMouse();
  RunTimer(false);
  if (tracking_) {
    const QPoint p = e->position().toPoint();
    SetCurrent(NearestCell(p.x(), p.y()));
  }
  tracking_ = false;
}

// A mouse held still outside the view sends no moves, so each tick scrolls one row towards it.
void CSimpleTableListCtrl::OnDragTimer() {
  if (!tracking_) return;
  const int row = current_ >= 0 ? current_ / kColumns : topRow_;
  if (lastMouse_.y() < 0 || row < topRow_)
    ScrollRows(-1);
  else if (lastMouse_.y() >= VisibleRows() * rowHeight_ || row >= topRow_ + VisibleRows())
    ScrollRows(1);
  // Comes after the scroll, since the same point now lies over another row.
  SetCurrent(NearestCell(lastMouse_.x(), lastMouse_.y()));
}

void CSimpleTableListCtrl::wheelEvent(QWheelEvent* e) {
  // A delta of 120 moves one row; a positive delta goes towards the top, hence the minus sign.
  ScrollRows(-(e->angleDelta().y() / 120));
  e->accept();
}

void CSimpleTableListCtrl::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_ScrollLock) {
    black_ = true;
    // Paints at once, and that paint clears black_ again.
    viewport()->repaint();
    return;
  }
  QAbstractScrollArea::keyPressEvent(e);
}

void CSimpleTableListCtrl::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  if (!layingOut_) UpdateLayout();
}

void CSimpleTableListCtrl::paintEvent(QPaintEvent* e) {
  QPainter p(viewport());
  const QRect box = e->rect() & viewport()->rect();
  if (black_) {
    // Scroll Lock's black until the next repaint.
    black_ = false;
    p.fillRect(viewport()->rect(), Qt::black);
    return;
  }
  QFont font(FontSubstitute(QStringLiteral("Arial")));
  font.setPointSize(10);
  p.setFont(font);
  const int lo = std::min(anchor_, current_), hi = std::max(anchor_, current_);
  // Starts at the top of the row holding the first dirty pixel: with rows of 60, a dirty top of
  // 130 starts at 120.
  for (int y = (box.top() / std::max(1, rowHeight_)) * rowHeight_; y <= box.bottom() && rowHeight_ > 0;
       y += rowHeight_) {
    const int row = topRow_ + y / rowHeight_;
    int drawnRight = 0;
    for (int c = 0; c < kColumns; ++c) {
      const int index = row * kColumns + c;
      const int left = ColumnLeft(c);
      if (index >= itemCount || (c > 0 && left >= viewport()->width())) break;
      const int right = left + ColumnWidth(c);
      drawnRight = right;
      if (right <= box.left()) continue;
      // 2 is the current cell, 1 another cell between anchor and current, 0 the rest. Testing lo
      // keeps a missing selection from marking cells.
      const int state = index == current_ ? 2 : (lo >= 0 && index >= lo && index <= hi ? 1 : 0);
      p.save();
      p.translate(left, y);
      p.setClipRect(0, 0, ColumnWidth(c), rowHeight_);
      if (painter)
        painter->DrawCell(index, ColumnWidth(c), rowHeight_, state, p);
      else
        p.fillRect(0, 0, ColumnWidth(c), rowHeight_, background_);
      p.restore();
    }
    // Covers the unused end of a row; after the last item drawnRight is still 0 and the whole row
    // is filled.
    if (drawnRight < viewport()->width())
      p.fillRect(drawnRight, y, viewport()->width() - drawnRight, rowHeight_, background_);
  }
}

// ---- the glyph cells ----

GLYPH_CELL_PAINTER::GLYPH_CELL_PAINTER() : label_(FontSubstitute(QStringLiteral("Small Fonts"))) {
  label_.setPointSize(7);
}

// Replaces every entry with a null image, which means not rendered yet. DrawCell enlarges the
// cache when needed, so count is only a starting size.
void GLYPH_CELL_PAINTER::AllocateImageCache(int count) {
  cache_.assign(size_t(std::max(count, 0)), QImage());
}

// The pointer leads into cache_ and must not be kept across a call that resizes or reassigns it.
const QImage* GLYPH_CELL_PAINTER::Cached(int glyph) const {
  return glyph >= 0 && size_t(glyph) < cache_.size() && !cache_[size_t(glyph)].isNull()
             ? &cache_[size_t(glyph)]
             : nullptr;
}

// The table has 256 entries even without a font; codes that find no glyph keep the default CELL.
// The position is stored because DrawCell needs it to pick the Unicode value for the label.
void GLYPH_CELL_PAINTER::BuildCellTable() {
  cells.assign(256, CELL());
  if (!font) return;
  for (int code = 0; code < 256; ++code) {
    int position = 0;
    const int32 g = CODEPAGE_STEP::GlyphOfCode(font, code, &position);
    if (g >= 0) cells[size_t(code)] = CELL{int(g), position};
  }
}

// A missing glyph, an empty outline or a failed rendering yields a white picture, at least 1 by 1
// pixel, rather than a null one.
QImage GLYPH_CELL_PAINTER::RenderGlyph(int index, int w, int h) const {
  QImage picture(std::max(w, 1), std::max(h, 1), QImage::Format_RGB32);
  picture.fill(Qt::white);
  const GLYPH* glyph = font ? font->GetGlyph(index) : nullptr;
  if (!glyph || w <= 0 || h <= 0) return picture;
  // The preparation works on a copy, not on the glyph held by the font.
  auto copy = std::make_unique<GLYPH>(glyph);
  PrepareGlyphForPicture(copy.get(), font->glyphs.get(), false);
  SCREENMAP map;
  WEIGHTVECTOR weights;
  VIEWXFORM view;
  SetUpPictureView(copy.get(), w, h, font->glyphs.get(), font->info.upm, &map, &weights, &view);
  GLYPH_PAINTER::GRAYOUTLINE outline;
  IRECT box;
  GLYPH_PAINTER::ToGrayOutline(&view, copy.get(), &outline, &box, nullptr, 0.0);
  if (outline.ends.empty()) return picture;
  // The rasteriser's y runs up; the picture's rows run down.
  const FT_Pos top = FT_Pos(h) * 64;
  for (FT_Vector& p : outline.points) p.y = top - p.y;
  std::vector<unsigned char> coverage;
  if (!GLYPH_PAINTER::RenderCoverage(&outline, w, h, &coverage)) return picture;
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < w; ++x) {
      // Full coverage, 255, becomes black and none becomes white.
      const int g = 255 - coverage[size_t(y) * size_t(w) + size_t(x)];
      row[x] = qRgb(g, g, g);
    }
  }
  return picture;
}

void GLYPH_CELL_PAINTER::DrawCell(int index, int w, int h, int state, QPainter& p) {
  // The top quarter is the label. A cell 60 high has band 15: label in rows 0 to 13, separator in
  // 14, picture in 15 to 58, grid line in 59.
  const int band = h / 4;
  const bool current = state & 2;
  const QPalette pal;
  const QColor labelBack = current ? pal.color(QPalette::Highlight) : QColor(0xFF, 0xFF, 0xE6);
  const QColor separator = current ? pal.color(QPalette::Highlight) : QColor(0xAA, 0xAA, 0xAA);
  const QColor labelText = current ? pal.color(QPalette::HighlightedText) : QColor(Qt::black);
  const QColor grey(0xAA, 0xAA, 0xAA);
  const bool has = index >= 0 && size_t(index) < cells.size() && cells[size_t(index)].glyph >= 0;
  if (has) {
    const CELL& cell = cells[size_t(index)];
    const QSize size(w - 1, h - band - 1);
    // The resize comes before the reference below is taken, because growing the vector would leave
    // that reference dangling.
    if (size_t(cell.glyph) >= cache_.size()) cache_.resize(size_t(cell.glyph) + 1);
    QImage& cached = cache_[size_t(cell.glyph)];
    // The cache holds one size per glyph, so a changed cell size renders the picture again.
    if (cached.isNull() || cached.size() != size) cached = RenderGlyph(cell.glyph, size.width(), size.height());
    QImage shown = cached;
    // Inverting detaches this shared copy, so the cached picture stays black on white.
    if (current) shown.invertPixels();
    p.drawImage(0, band, shown);
    p.fillRect(0, 0, w - 1, band - 1, labelBack);
    const GLYPH* glyph = font ? font->GetGlyph(cell.glyph) : nullptr;
    if (glyph) {
      p.setFont(label_);
      p.setPen(labelText);
      // Shows the low 16 bits as at least four hex digits: 65 becomes 0041.
      const QString text = QString::asprintf("%.4X", unsigned(glyph->GetUnicode(cell.unicodePosition)) & 0xFFFF);
      const QFontMetrics m(label_);
      const int y = (band - m.height() + 1) / 2;
      p.drawText(QRect(0, y, w - 1, m.height()), Qt::AlignHCenter | Qt::AlignTop, text);
    }
  } else {
    p.fillRect(0, 0, w - 1, band - 1, labelBack);
    p.fillRect(0, band, w - 1, h - band - 1, current ? pal.color(QPalette::Highlight) : pal.color(QPalette::Button));
  }
  p.setPen(separator);
  p.drawLine(0, band - 1, w - 2, band - 1);
  p.setPen(grey);
  p.drawLine(0, h - 1, w - 1, h - 1);
  p.drawLine(w - 1, 0, w - 1, h - 1);
}

// ---- the tip ----

namespace {
// The tip on screen, or null. Show sets it; Hide and the destructor clear it, so it does not
// outlive its tip.
CDataTip* g_shownTip = nullptr;
int g_tips = 0;
}  // namespace

CDataTip::CDataTip(QWidget* t)
    : QWidget(t, Qt::ToolTip | Qt::FramelessWindowHint), target(t), timer_(new QTimer(this)) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setMouseTracking(true);
  setFont(QApplication::font("QTipLabel"));
  timer_->setSingleShot(true);
  timer_->setInterval(500);
  connect(timer_, &QTimer::timeout, this, [this] { OnDelayTimer(); });
  // Any key hides the tip shown (in place of a keyboard hook).
  ++g_tips;
  qApp->installEventFilter(this);
  resize(10, 10);
}

CDataTip::~CDataTip() {
  --g_tips;
  if (g_shownTip == this) g_shownTip = nullptr;
}

CDataTip* CDataTip::Shown() { return g_shownTip; }

// Takes x and y in the target's coordinates. Each new position restarts the delay, while a repeat
// of the last one is ignored, so a hidden tip does not return until the mouse has moved.
void CDataTip::RelayMouse(int x, int y, const QString& tipText) {
  if (!enabled || !target || !target->rect().contains(x, y)) return;
  const QPoint screen = target->mapToGlobal(QPoint(x, y));
  if (havePosition_ && screen == position_) return;
  text = tipText;
  position_ = screen;
  havePosition_ = true;
  timer_->start();
}

void CDataTip::OnDelayTimer() {
  timer_->stop();
  // Shows the tip only if the mouse still rests exactly where it was last relayed.
  if (QCursor::pos() == position_) Show();
}

void CDataTip::Show() {
  if (g_shownTip && g_shownTip != this) g_shownTip->Hide();
  const QFontMetrics m(font());
  const QStringList lines = text.split(QLatin1Char('\n'));
  int width = 0;
  for (const QString& l : lines) width = std::max(width, m.horizontalAdvance(l));
  // The line height must match the step in paintEvent, or the last lines would be cut off.
  const int height = int(lines.size()) * (m.height() + m.leading());
  setGeometry(position_.x() + offsetX, position_.y() + offsetY, width + 8, height + 4);
  show();
  raise();
  // With the grab, the tip sees moves outside its own window and can close itself.
  grabMouse();
  // A small allowance for jitter: around position 100, 98 to 101 count as still resting on both
  // axes.
  hover_ = QRect(position_ - QPoint(2, 2), QSize(4, 4));
  g_shownTip = this;
}

void CDataTip::Hide() {
  hide();
  timer_->stop();
  // Releases only the tip's own grab, leaving one held by another widget alone.
  if (QWidget::mouseGrabber() == this) releaseMouse();
  if (g_shownTip == this) g_shownTip = nullptr;
}

void CDataTip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPalette pal = QToolTip::palette();
  p.fillRect(rect(), pal.color(QPalette::ToolTipBase));
  p.setPen(pal.color(QPalette::ToolTipText));
  const QFontMetrics m(font());
  int y = 1 + 2;
  for (const QString& l : text.split(QLatin1Char('\n'))) {
    p.drawText(QRect(0, y, width(), m.height()), Qt::AlignHCenter | Qt::AlignTop, l);
    y += m.height() + m.leading();
  }
}

void CDataTip::mouseMoveEvent(QMouseEvent* e) {
  if (!hover_.contains(e->globalPosition().toPoint())) Hide();
}

void CDataTip::mousePressEvent(QMouseEvent*) { Hide(); }

// The grab brings the tip a release that belongs to the target, so it is passed on in the target's
// coordinates. Hiding first gives up the grab before the target handles it.
void CDataTip::mouseReleaseEvent(QMouseEvent* e) {
  const QPoint screen = e->globalPosition().toPoint();
  Hide();
  if (!target) return;
  const QPoint local = target->mapFromGlobal(screen);
  QMouseEvent copy(QEvent::MouseButtonRelease, QPointF(local), QPointF(screen), e->button(), e->buttons(),
                   e->modifiers());
  QApplication::sendEvent(target, &copy);
}

bool CDataTip::eventFilter(QObject*, QEvent* e) {
  if (e->type() == QEvent::KeyPress && g_shownTip == this) Hide();
  // Returning false lets the key go on to its receiver.
  return false;
}

}  // namespace cvt
