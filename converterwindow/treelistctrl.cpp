/*
 * Draws a tree with columns and turns mouse and keyboard input into calls on a TREELIST_TREE,
 * which holds the rows, selection and expansion. CTreeListCtrl owns the header, the CTreeListView
 * that paints the rows, and a horizontal scroll bar that moves both together through offset_.
 * SubclassAndCreate must attach the tree first; it hooks the tree's callbacks so that changes
 * repaint the view before they reach the control's own callbacks. Row positions are computed from
 * VisibleRows and RowHeight. The counter internalChange_ tells the control's own column resizing
 * from the user's.
 */
#include "converterwindow/treelistctrl.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <algorithm>

#include "converterwindow/resources.h"
#include "ui/desktop/ansitext.h"

namespace cvt {

namespace {

constexpr int kIndent = 19;
constexpr int kIcon = 16;
constexpr int kBox = 9;

// The red byte is the lowest, as in a Windows COLORREF: 0x000000FF is pure red and 0x00FF0000 pure
// blue.
QColor FromColorRef(uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

int KeysOf(Qt::KeyboardModifiers m) {
  return ((m & Qt::ShiftModifier) ? TREELIST_SHIFT : 0) |
         ((m & Qt::ControlModifier) ? TREELIST_CONTROL : 0);
}

// Only exact pure green is cleared; a near green stays opaque. The mask leaves alpha out of the
// comparison, and the conversion to ARGB32 is what allows each scan line to be read as QRgb.
QImage GreenTransparent(const QImage& in) {
  QImage out = in.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if ((row[x] & 0x00FFFFFF) == 0x0000FF00) row[x] = 0;
  }
  return out;
}

QImage BlackTransparent(const QImage& in) {
  QImage out = in.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if ((row[x] & 0x00FFFFFF) == 0) row[x] = 0;
  }
  return out;
}

}  // namespace

// ---- the rows' view ----

class CTreeListView : public QAbstractScrollArea {
 public:
  explicit CTreeListView(CTreeListCtrl* owner) : QAbstractScrollArea(owner), c_(owner) {
    // Sideways scrolling belongs to the owner's bar, because the header has to move with the rows.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    // Without tracking, move events come only while a button is held, which is all the row buttons
    // need.
    viewport()->setMouseTracking(false);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(),
            [this] { viewport()->update(); });
  }

  // At least 18 pixels, so that the 16-pixel icon fits with a small font.
  int RowHeight() const { return std::max(fontMetrics().height() + 2, 18); }
  int Scroll() const { return verticalScrollBar()->value(); }

  // The scroll bar counts pixels, not rows. With 20 rows of 18 in a viewport of 200 its range is 0
  // to 160, and the tree is told that 200 / 18 = 11 whole rows fit. Call it whenever the number of
  // visible rows or the height changes.
  void UpdateRange() {
    const int rows = int(c_->VisibleRows().size());
    const int h = RowHeight();
    const int page = std::max(1, viewport()->height());
    verticalScrollBar()->setRange(0, std::max(0, rows * h - page));
    verticalScrollBar()->setPageStep(page);
    verticalScrollBar()->setSingleStep(h);
    if (c_->tree_) c_->tree_->SetVisibleCount(std::max(1, page / h));
  }

  // The row under a viewport point and where on it: 0 none, 1 the row,
  // 2 its expand box, 3 its icon.
  HTREEITEM HitTest(QPoint pt, int* where) const {
    *where = 0;
    const int h = RowHeight();
    if (pt.y() < 0) return nullptr;
    const int index = (pt.y() + Scroll()) / h;
    const auto rows = c_->VisibleRows();
    if (index < 0 || index >= int(rows.size())) return nullptr;
    HTREEITEM item = rows[index];
    // offset_ is zero or negative, so subtracting it turns a viewport position into one in the
    // scrolled content.
    const int x = pt.x() - c_->offset_;
    const int d = c_->Depth(item);
    // At depth 0 the box begins at 5 and takes clicks from 3 to 15, while the icon takes 20 to 35;
    // each level adds 19. These offsets must agree with those in paintEvent. A row without
    // children has no box, so a click there counts as the row.
    const int boxLeft = d * kIndent + 5;
    const int iconLeft = (d + 1) * kIndent + 1;
    if (c_->tree_->ItemHasChildren(item) && x >= boxLeft - 2 && x < boxLeft + kBox + 2)
      *where = 2;
    else if (x >= iconLeft && x < iconLeft + kIcon)
      *where = 3;
    else
      *where = 1;
    return item;
  }

 protected:
  void paintEvent(QPaintEvent* event) override;

  void mousePressEvent(QMouseEvent* e) override {
    TREELIST_TREE* t = c_->tree_;
    if (!t) return;
    const QPoint pt = e->position().toPoint();
    const int keys = KeysOf(e->modifiers());
    int where = 0;
    HTREEITEM item = HitTest(pt, &where);
    if (e->button() == Qt::RightButton) {
      setFocus(Qt::MouseFocusReason);
      if (item && where != 2) {
        // The tree's onRClick callback carries only the row; the lambda set in SubclassAndCreate
        // adds these two values, so they are stored before the tree is told.
        c_->clickKeys_ = keys;
        c_->clickPos_ = pt;
        t->OnRButtonDown(item);
        viewport()->update();
      }
      return;
    }
    if (e->button() != Qt::LeftButton) return;
    // A press on a row's button starts tracking rather than selecting the row. The grab brings the
    // moves and the release here even when the pointer leaves the view.
    if (item && where != 2 && t->GetItemButton(item) && c_->ButtonRect(item).contains(pt)) {
      // A button still held from an earlier press is let up first, so that one button at most
      // looks pressed.
      if (c_->tracked_ && c_->tracked_ != item) t->SetItemButtonPressed(c_->tracked_, false);
      c_->tracked_ = item;
      t->SetItemButtonPressed(item, true);
      grabMouse();
      c_->notice = {c_, item, keys};
      c_->PostButton(false);
      viewport()->update();
    } else if (item && where != 2) {
      t->OnLButtonDown(item, keys);
      viewport()->update();
    }
    // The expand box and the icon open and close the row.
    const int x = pt.x() - c_->offset_;
    // The test against column 0 ignores parts of the box or icon that a narrow first column does
    // not reach. A click on the icon has already gone to the tree as a row click above; a click on
    // the box only opens or closes.
    if (item && (t->GetColumnCount() == 0 || x < c_->ColumnWidth(0)) && (where == 2 || where == 3) &&
        t->ItemHasChildren(item)) {
      t->OnExpandButton(item);
      c_->Refresh();
    }
    setFocus(Qt::MouseFocusReason);
    // Opening or closing rows may have shown or hidden the vertical bar, which changes the room
    // for the columns.
    c_->UpdateScrollBars();
  }

  void mouseMoveEvent(QMouseEvent* e) override {
    TREELIST_TREE* t = c_->tree_;
    if (!t || !c_->tracked_) return;
    // The left button is up although no release arrived, so tracking ends here without a click.
    if (!(e->buttons() & Qt::LeftButton)) {
      t->SetItemButtonPressed(c_->tracked_, false);
      c_->tracked_ = nullptr;
      releaseMouse();
      viewport()->update();
      return;
    }
    const bool inside = c_->ButtonRect(c_->tracked_).contains(e->position().toPoint());
    const TREELIST_ITEM* rec = t->GetItemRecord(c_->tracked_);
    // The button looks pressed only while the pointer is over it. Comparing first avoids a repaint
    // on every move.
    if (rec && rec->buttonPressed != inside) {
      t->SetItemButtonPressed(c_->tracked_, inside);
      viewport()->update();
    }
  }

  void mouseReleaseEvent(QMouseEvent* e) override {
    TREELIST_TREE* t = c_->tree_;
    if (QWidget::mouseGrabber() == this) releaseMouse();
    if (!t || !c_->tracked_ || e->button() != Qt::LeftButton) return;
    HTREEITEM item = c_->tracked_;
    const TREELIST_ITEM* rec = t->GetItemRecord(item);
    const bool inside = c_->ButtonRect(item).contains(e->position().toPoint());
    // Tracking is cleared before the notice is posted, so a later move or release cannot act on
    // this row again.
    c_->tracked_ = nullptr;
    // It is a click only if the button still looks pressed and the pointer is on it; letting go
    // elsewhere just restores the picture. A row without a record gets neither.
    if (rec && rec->buttonPressed && inside) {
      t->SetItemButtonPressed(item, false);
      c_->notice = {c_, item, KeysOf(e->modifiers())};
      c_->PostButton(true);
    } else if (rec) {
      t->SetItemButtonPressed(item, false);
    }
    viewport()->update();
  }

  void mouseDoubleClickEvent(QMouseEvent* e) override {
    TREELIST_TREE* t = c_->tree_;
    if (!t || e->button() != Qt::LeftButton) return;
    setFocus(Qt::MouseFocusReason);
    int where = 0;
    const QPoint pt = e->position().toPoint();
    HTREEITEM item = HitTest(pt, &where);
    // A double click on the expand box is not passed to the tree as one on the row.
    if (!item || where == 2) return;
    // Stored first, because the onDblClk lambda reads the keys while the tree handles the click.
    c_->clickKeys_ = KeysOf(e->modifiers());
    c_->clickPos_ = pt;
    t->OnLButtonDblClk(item);
    viewport()->update();
    c_->UpdateScrollBars();
  }

  void keyPressEvent(QKeyEvent* e) override {
    TREELIST_TREE* t = c_->tree_;
    if (!t) return;
    TREELIST_KEY key = TREELIST_KEY::Other;
    const bool keypad = e->modifiers() & Qt::KeypadModifier;
    switch (e->key()) {
      case Qt::Key_Space: key = TREELIST_KEY::Space; break;
      case Qt::Key_PageUp: key = TREELIST_KEY::PageUp; break;
      case Qt::Key_PageDown: key = TREELIST_KEY::PageDown; break;
      case Qt::Key_Home: key = TREELIST_KEY::Home; break;
      case Qt::Key_End: key = TREELIST_KEY::End; break;
      case Qt::Key_Up: key = TREELIST_KEY::Up; break;
      case Qt::Key_Down: key = TREELIST_KEY::Down; break;
      case Qt::Key_Left: key = TREELIST_KEY::Left; break;
      case Qt::Key_Right: key = TREELIST_KEY::Right; break;
      // Plus, minus and asterisk count only on the keypad; from the main keys they stay Other and
      // go to onKeyDown.
      case Qt::Key_Plus: key = keypad ? TREELIST_KEY::NumAdd : key; break;
      case Qt::Key_Asterisk: key = keypad ? TREELIST_KEY::NumMultiply : key; break;
      case Qt::Key_Minus: key = keypad ? TREELIST_KEY::NumSubtract : key; break;
      default: break;
    }
    if (key != TREELIST_KEY::Other && t->OnKeyDown(key, KeysOf(e->modifiers()))) {
      // The range is renewed before EnsureVisible, because the key may have opened rows and the
      // scroll bar would cut a target beyond its old maximum.
      c_->Refresh();
      c_->EnsureVisible(t->GetFocusItem());
      c_->UpdateScrollBars();
      return;
    }
    if (c_->onKeyDown) c_->onKeyDown(e->key(), e->modifiers());
    // Keys the tree did not use are left unaccepted, so Qt offers them to the parent widget.
    e->ignore();
  }

  void focusInEvent(QFocusEvent* e) override {
    QAbstractScrollArea::focusInEvent(e);
    if (c_->onSetFocus) c_->onSetFocus();
  }

  void resizeEvent(QResizeEvent* e) override {
    QAbstractScrollArea::resizeEvent(e);
    UpdateRange();
  }

 private:
  CTreeListCtrl* c_;
};

void CTreeListView::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  const QPalette& pal = palette();
  p.fillRect(viewport()->rect(), pal.color(QPalette::Base));
  TREELIST_TREE* t = c_->tree_;
  if (!t) return;
  const int h = RowHeight();
  const int scroll = Scroll();
  const int total = c_->TotalWidth();
  const int w0 = c_->ColumnWidth(0);
  const int columns = t->GetColumnCount();
  const auto rows = c_->VisibleRows();
  // Paints only the rows in sight; the extra 2 covers rows cut off at either edge. With a scroll
  // of 40, rows of 18 and a height of 100, first is 2 and last is 140 / 18 + 2 = 9, not included.
  const int first = std::max(0, scroll / h);
  const int last = std::min(int(rows.size()), (scroll + viewport()->height()) / h + 2);
  QFontMetrics fm(font());
  // From here on x is in content coordinates; top already has the vertical scroll taken off.
  p.translate(c_->offset_, 0);
  QPen dotted(QColor(128, 128, 128), 1, Qt::DotLine);
  for (int i = first; i < last; ++i) {
    HTREEITEM item = rows[i];
    const TREELIST_ITEM* rec = t->GetItemRecord(item);
    const int top = i * h - scroll;
    const int d = c_->Depth(item);
    const int mid = top + h / 2;
    // Lines and the expand box.
    p.setPen(dotted);
    const int lineX = d * kIndent + 9;
    p.drawLine(lineX, mid, lineX + 10, mid);
    // The line runs the full height when another sibling follows and otherwise ends at the row's
    // middle, closing the branch.
    p.drawLine(lineX, top, lineX, t->GetNextSiblingItem(item) ? top + h : mid);
    // An ancestor with a later sibling needs its line carried through this row, or the branch
    // would look broken between the two.
    for (HTREEITEM a = t->GetParentItem(item); a; a = t->GetParentItem(a))
      if (t->GetNextSiblingItem(a)) {
        const int ax = c_->Depth(a) * kIndent + 9;
        p.drawLine(ax, top, ax, top + h);
      }
    if (t->ItemHasChildren(item)) {
      // A one-pixel pen draws a rectangle one larger than its size, so 8 gives the box of kBox
      // pixels.
      const QRect box(d * kIndent + 5, mid - kBox / 2, kBox - 1, kBox - 1);
      p.setPen(QColor(128, 128, 128));
      p.setBrush(pal.color(QPalette::Base));
      p.drawRect(box);
      p.setPen(pal.color(QPalette::Text));
      p.drawLine(box.left() + 2, mid, box.right() - 2, mid);
      // The upright stroke turns the minus of an open row into the plus of a closed one.
      if (!t->IsExpanded(item)) p.drawLine(box.center().x(), box.top() + 2, box.center().x(), box.bottom() - 2);
    }
    const int icon = t->GetItemImage(item);
    const int iconLeft = (d + 1) * kIndent + 1;
    if (icon >= 0 && icon < int(c_->images_.size()))
      p.drawImage(iconLeft, top + (h - kIcon) / 2, c_->images_[icon]);
    int x0 = iconLeft + kIcon + 2;
    // With several columns, deep indentation must not push the start of the highlight past the
    // first column.
    if (columns >= 2) x0 = std::min(x0, w0);
    if (!rec) continue;
    const bool selected = t->GetItemState(item, TVIS_SELECTED | 0x0008) != 0;
    const QRect rowRect(x0, top, std::max(0, total - x0), h);
    QColor ink = FromColorRef(rec->textColor);
    if (selected) {
      p.fillRect(rowRect, pal.color(QPalette::Highlight));
      ink = pal.color(QPalette::HighlightedText);
    }
    // Columns after the first begin at 4 plus the widths before them: with widths of 240 and 360,
    // column 1 starts at 244 and column 2 at 604. Column 0 instead starts after the icon and loses
    // that space from its width.
    int left = 4;
    for (int c = 0; c < std::max(1, columns); ++c) {
      const int cw = c_->ColumnWidth(c);
      QRect cell;
      int available;
      if (c == 0) {
        cell = QRect(x0 + 2, top, std::max(0, cw - x0 - 2), h);
        available = cw - 2 - x0;
      } else {
        cell = QRect(left, top, cw, h);
        available = cw;
      }
      if (c > 0) left += cw;
      else left = 4 + cw;
      // A record may hold fewer texts than there are columns; the missing ones count as empty.
      const std::string& raw = c < int(rec->text.size()) ? rec->text[c] : std::string();
      // Two reserved cell texts stand for a check mark and are drawn as pictures, never as text.
      if (raw == TREELIST_EMPTY_CHECK || raw == TREELIST_SET_CHECK) {
        const QImage& img = raw == TREELIST_SET_CHECK ? c_->checkSet_ : c_->checkEmpty_;
        const int al = t->GetColumnAlignment(c);
        int ix = cell.left();
        // Centres the picture as 8 pixels wide, then moves it 2 to the left: in a column of 60 it
        // begins 24 from the cell's edge.
        if (al == 2) ix = cell.left() + (cw - 8) / 2 - 2;
        p.drawImage(ix, top + std::max(0, (h - 8) / 2), img);
        continue;
      }
      if (raw.empty()) continue;
      const QString text = CTreeListCtrl::FitCellText(AnsiToQString(raw.c_str()), fm, available);
      const QRect r(cell.left(), top, available - 4, h);
      if (text.isEmpty() || r.width() <= 0) continue;
      const int al = t->GetColumnAlignment(c);
      const Qt::Alignment a = Qt::AlignVCenter | (al == 2   ? Qt::AlignHCenter
                                                  : al == 1 ? Qt::AlignRight
                                                            : Qt::AlignLeft);
      p.setPen(ink);
      p.drawText(r, int(a) | Qt::TextSingleLine, text);
    }
    if (item == t->GetFocusItem() && hasFocus()) {
      QStyleOptionFocusRect o;
      o.initFrom(this);
      o.rect = rowRect;
      style()->drawPrimitive(QStyle::PE_FrameFocusRect, &o, &p, this);
    }
    if (rec->hasButton) {
      p.save();
      // ButtonRect is in viewport coordinates and keeps the button at the right edge however far
      // the columns are scrolled, so the painter's shift is undone for it.
      p.resetTransform();
      const QImage& b = rec->buttonPressed ? c_->buttonDown_ : c_->buttonUp_;
      const QRect br = c_->ButtonRect(item);
      // The source is cut to the rectangle's height, so a picture taller than the row is clipped
      // rather than squeezed.
      p.drawImage(br.topLeft(), b, QRect(0, 0, b.width(), br.height()));
      p.restore();
    }
  }
}

// ---- the header ----

CTreeListHeader::CTreeListHeader(CTreeListCtrl* owner)
    : QHeaderView(Qt::Horizontal, owner), owner_(owner) {
  setSectionsClickable(true);
  setSectionResizeMode(QHeaderView::Interactive);
  setStretchLastSection(false);
  setHighlightSections(false);
  setSortIndicatorShown(false);
  setMinimumSectionSize(8);
}

void CTreeListHeader::paintEvent(QPaintEvent* e) {
  // Filled before the sections are drawn, so the strip to the right of the last column gets the
  // colour too.
  if (backgroundSet) {
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), background);
  }
  QHeaderView::paintEvent(e);
}

void CTreeListHeader::paintSection(QPainter* p, const QRect& rect, int index) const {
  p->save();
  p->setClipRect(rect);
  QStyleOptionHeader opt;
  initStyleOption(&opt);
  opt.rect = rect;
  opt.section = index;
  // The style draws only the section's frame; the title is drawn below, where it can share the
  // space with the sort arrow.
  opt.text.clear();
  if (backgroundSet) {
    p->fillRect(rect, background);
    p->setPen(QColor(160, 160, 160));
    p->drawLine(rect.topRight(), rect.bottomRight());
    p->drawLine(rect.bottomLeft(), rect.bottomRight());
  } else {
    style()->drawControl(QStyle::CE_HeaderSection, &opt, p, this);
  }
  const QFontMetrics fm(font());
  // The margin is the width of two spaces and so grows with the font.
  const int m = 2 * fm.horizontalAdvance(QLatin1Char(' '));
  const QString title = model()->headerData(index, Qt::Horizontal).toString().left(255);
  TREELIST_TREE* t = owner_->Tree();
  const int align = t ? t->GetColumnAlignment(index) : 0;
  // Picks the 16-pixel triangle in the strip by number; -1 means the column shows none.
  const int sort = t ? t->GetSortImage(index) : -1;
  QRect r = rect;
  const QImage& sorts = owner_->sortImages_;
  const int imgW = 16;
  QRect textRect;
  if (align == 1) {
    if (sort >= 0)
      p->drawImage(QPoint(r.left() + m, m / 3), sorts, QRect(sort * 16, 0, 16, 15));
    // With right alignment the arrow stands at the left and the title keeps clear of it: for a
    // margin of 8 the text starts at 8 + 4 + 16 = 28 pixels instead of 8.
    textRect = QRect(QPoint(r.left() + m + (sort >= 0 ? m / 2 + imgW : 0), r.top()),
                     QPoint(r.right() - m, r.bottom()));
  } else {
    if (sort >= 0) {
      // Otherwise the arrow stands near the right edge, set in by the margin and twice the width
      // of the title's first letter.
      const int x = (r.right() - m) - 2 * fm.horizontalAdvance(title.isEmpty() ? QChar(' ') : title[0]);
      p->drawImage(QPoint(x, m / 3), sorts, QRect(sort * 16, 0, 16, 15));
    }
    textRect = QRect(QPoint(r.left() + m, r.top()), QPoint(r.right() - m, r.bottom()));
  }
  p->setPen(palette().color(QPalette::ButtonText));
  const Qt::Alignment a = Qt::AlignVCenter | (align == 2   ? Qt::AlignHCenter
                                              : align == 1 ? Qt::AlignRight
                                                           : Qt::AlignLeft);
  p->drawText(textRect, int(a) | Qt::TextSingleLine,
              fm.elidedText(title, Qt::ElideRight, std::max(0, textRect.width())));
  p->restore();
}

// ---- the control ----

CTreeListCtrl::CTreeListCtrl(int idBase, QWidget* parent)
    : QWidget(parent), idBase_(idBase), header_(new CTreeListHeader(this)),
      view_(new CTreeListView(this)), hbar_(new QScrollBar(Qt::Horizontal, this)) {
  header_->setModel(&headerModel_);
  hbar_->hide();
  hbar_->setEnabled(false);
  hbar_->setSingleStep(6);
  buttonUp_ = ConverterBitmap(kCvtBmpRowButtonUp);
  buttonDown_ = ConverterBitmap(kCvtBmpRowButtonDown);
  checkEmpty_ = ConverterBitmap(kCvtIconEmptyCheck);
  checkSet_ = ConverterBitmap(kCvtIconSetCheck);
  sortImages_ = BlackTransparent(ConverterBitmap(kCvtBmpSort));
  setFocusProxy(view_);
  connect(header_, &QHeaderView::sectionResized, this, [this] { OnHeaderResized(); });
  // The tree handles the click first; then the header is redrawn for its arrow and the rows for
  // their order.
  connect(header_, &QHeaderView::sectionClicked, this, [this](int c) {
    if (!tree_) return;
    tree_->OnHeaderClick(c);
    header_->viewport()->update();
    Refresh();
  });
  connect(hbar_, &QScrollBar::valueChanged, this, [this](int v) { SetOffset(v); });
  // A thumb at 13 gives (13 / 6 + 1) * 6 = 18, while 0 stays 0 so that the left edge can be
  // reached; the result is capped at the maximum.
  connect(hbar_, &QScrollBar::sliderMoved, this, [this](int p) {
    // The thumb lands on steps of 6 pixels.
    int v = p == 0 ? 0 : (p / 6 + 1) * 6;
    hbar_->setValue(std::min(v, hbar_->maximum()));
  });
}

CTreeListCtrl::~CTreeListCtrl() = default;

// Attaches a tree the control does not own and takes over four of its callbacks. The lambdas hold
// this, so the tree must not call them after the control is destroyed. Columns can be inserted
// only after this call.
int CTreeListCtrl::SubclassAndCreate(TREELIST_TREE* tree) {
  tree_ = tree;
  ++internalChange_;
  const int hh = fontMetrics().height() + 6;
  header_->setFixedHeight(hh);
  tree_->onSelChanged = [this](HTREEITEM o, HTREEITEM n, int a) {
    view_->viewport()->update();
    if (onSelChanged) onSelChanged(o, n, a);
  };
  tree_->onItemExpanded = [this](HTREEITEM i, int a) {
    Refresh();
    if (onItemExpanded) onItemExpanded(i, a);
  };
  tree_->onRClick = [this](HTREEITEM i) {
    if (onRClick) onRClick(i, clickPos_, clickKeys_);
  };
  tree_->onDblClk = [this](HTREEITEM i) {
    if (onDblClk) onDblClk(i, clickKeys_);
  };
  --internalChange_;
  Layout(true);
  return 1;
}

void CTreeListCtrl::SetImageList(const QImage& strip) {
  images_.clear();
  QImage img = GreenTransparent(strip);
  // Cuts the strip into 16-pixel squares, so a width of 144 gives nine pictures numbered from 0; a
  // narrower rest at the end is dropped.
  for (int x = 0; x + kIcon <= img.width(); x += kIcon) images_.push_back(img.copy(x, 0, kIcon, kIcon));
  view_->viewport()->update();
}

int CTreeListCtrl::InsertColumn(int index, const QString& title, int alignment, int width) {
  if (!tree_) return -1;
  // Inserting and sizing a section makes the header report a resize; the counter keeps
  // OnHeaderResized from taking it for a drag by the user.
  ++internalChange_;
  int r = tree_->InsertColumn(index, QStringToAnsi(title), alignment, width);
  headerModel_.insertColumn(r);
  headerModel_.setHeaderData(r, Qt::Horizontal, title);
  // A width of -1 leaves the section at the header's default size.
  if (width != -1) header_->resizeSection(r, width);
  --internalChange_;
  UpdateScrollBars();
  return r;
}

int CTreeListCtrl::ColumnWidth(int index) const {
  return index >= 0 && index < header_->count() ? header_->sectionSize(index) : 0;
}

int CTreeListCtrl::TotalWidth() const {
  int total = 0;
  for (int i = 0; i < header_->count(); ++i) total += header_->sectionSize(i);
  return total;
}

void CTreeListCtrl::SetHeaderBackground(QColor colour) {
  header_->backgroundSet = true;
  header_->background = colour;
  header_->viewport()->update();
}

// Switch it off around many changes and on again afterwards. Calls do not nest: a single true
// brings drawing back, with the scroll bars laid out and the range renewed for the new rows.
void CTreeListCtrl::SetRedraw(bool on) {
  if (on) {
    setUpdatesEnabled(true);
    Layout(false);
    Refresh();
    update();
  } else {
    setUpdatesEnabled(false);
  }
}

void CTreeListCtrl::Refresh() {
  view_->UpdateRange();
  view_->viewport()->update();
}

int CTreeListCtrl::RowHeight() const { return view_->RowHeight(); }

int CTreeListCtrl::Depth(HTREEITEM item) const {
  int d = 0;
  for (HTREEITEM p = tree_ ? tree_->GetParentItem(item) : nullptr; p; p = tree_->GetParentItem(p)) ++d;
  return d;
}

// Lists the rows in the order shown, leaving out those under closed parents. Place in this list
// times RowHeight is a row's top in the content, on which hit testing, painting and scrolling all
// rely. The tree is walked anew at each call, so nothing needs resetting when it changes.
std::vector<HTREEITEM> CTreeListCtrl::VisibleRows() const {
  std::vector<HTREEITEM> rows;
  if (!tree_) return rows;
  for (HTREEITEM r = tree_->GetRootItem(); r; r = tree_->GetNextVisibleItem(r)) rows.push_back(r);
  return rows;
}

QRect CTreeListCtrl::ItemRect(HTREEITEM item) const {
  const auto rows = VisibleRows();
  auto it = std::find(rows.begin(), rows.end(), item);
  // A hidden or unknown row gives a null rectangle, so a contains() test on it, or on the
  // rectangles derived from it, fails.
  if (it == rows.end()) return {};
  const int h = RowHeight();
  return QRect(0, int(it - rows.begin()) * h - view_->Scroll(), view_->viewport()->width(), h);
}

QRect CTreeListCtrl::ButtonRect(HTREEITEM item) const {
  const QRect row = ItemRect(item);
  if (row.isNull()) return {};
  const int bw = buttonUp_.width(), bh = buttonUp_.height();
  const int y = std::max(0, row.top() + (row.height() - bh) / 2);
  // Leaves 3 pixels free at the right: in a row 300 wide, a picture 16 wide covers 281 to 296.
  return QRect(row.right() + 1 - bw - 3, y, bw, std::min(bh, row.height()));
}

QRect CTreeListCtrl::ExpandBoxRect(HTREEITEM item) const {
  const QRect row = ItemRect(item);
  if (row.isNull()) return {};
  const int d = Depth(item);
  return QRect(d * kIndent + 5 + offset_, row.center().y() - kBox / 2, kBox, kBox);
}

QWidget* CTreeListCtrl::Viewport() const { return view_->viewport(); }
QWidget* CTreeListCtrl::View() const { return view_; }

// Scrolls as little as possible: a row above the view is brought to its top edge, one below to its
// bottom edge, and a row in full view does not move. Hidden rows are ignored.
void CTreeListCtrl::EnsureVisible(HTREEITEM item) {
  const auto rows = VisibleRows();
  auto it = std::find(rows.begin(), rows.end(), item);
  if (it == rows.end()) return;
  const int h = RowHeight();
  const int top = int(it - rows.begin()) * h;
  QScrollBar* v = view_->verticalScrollBar();
  if (top < v->value()) v->setValue(top);
  else if (top + h > v->value() + view_->viewport()->height())
    v->setValue(top + h - view_->viewport()->height());
}

// Shortens the text until it leaves 8 pixels free, then gives up one more letter for the dots. If
// seven of ten letters fit, six remain and "..." follows. Where nothing fits the result is "..."
// alone, and an empty text stays empty; the shortened text is not measured again.
QString CTreeListCtrl::FitCellText(const QString& text, const QFontMetrics& fm, int available) {
  QString t = text;
  bool cut = false;
  while (!t.isEmpty() && fm.horizontalAdvance(t) > available - 8) {
    t.chop(1);
    cut = true;
  }
  if (cut) {
    if (!t.isEmpty()) t.chop(1);
    t += QStringLiteral("...");
  }
  return t;
}

void CTreeListCtrl::resizeEvent(QResizeEvent*) { Layout(autoSize_); }

void CTreeListCtrl::focusInEvent(QFocusEvent*) { view_->setFocus(); }

// Shares out what the columns from the third on leave free. With a header of 618, no vertical bar
// and two columns, 618 - 18 = 600, so column 1 gets 360 and column 0 the other 240. The floor of
// 200 keeps both usable in a narrow window, at the price of sideways scrolling.
void CTreeListCtrl::AutoSizeColumns() {
  if (header_->count() == 0) return;
  ++internalChange_;
  int free = header_->width() - 18;
  if (view_->verticalScrollBar()->isVisible())
    free -= style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  for (int i = 2; i < header_->count(); ++i) free -= header_->sectionSize(i);
  free = std::max(free, 200);
  if (header_->count() >= 2) {
    const int c1 = free * 3 / 5;
    header_->resizeSection(1, c1);
    header_->resizeSection(0, free - c1);
  } else {
    header_->resizeSection(0, free);
  }
  --internalChange_;
}

// The order matters: columns are sized first, their total decides whether the horizontal bar is
// needed, the bar's height limits the view, and only then is the viewport's width known for the
// bar's range. Columns totalling 700 over a viewport of 480 give a range of 0 to 220.
void CTreeListCtrl::Layout(bool autoSize) {
  const int w = width(), h = height();
  const int hh = header_->height();
  header_->setGeometry(0, 0, w, hh);
  // Widths are shared out only if the caller asks and the user has not yet dragged a column.
  if (autoSize && autoSize_) AutoSizeColumns();
  const bool need = TotalWidth() > w;
  const int bar = need ? hbar_->sizeHint().height() : 0;
  view_->setGeometry(0, hh, w, std::max(0, h - hh - bar));
  view_->UpdateRange();
  lastVScroll_ = view_->verticalScrollBar()->isVisible();
  if (need) {
    const int clientW = view_->viewport()->width();
    hbar_->setGeometry(0, h - bar, clientW, bar);
    hbar_->setRange(0, std::max(0, TotalWidth() - clientW));
    hbar_->setPageStep(clientW);
    hbar_->setEnabled(true);
    hbar_->show();
  } else {
    hbar_->hide();
    hbar_->setEnabled(false);
    hbar_->setRange(0, 0);
    // Once everything fits, a leftover shift would hide the left part of the rows with no bar to
    // bring it back.
    SetOffset(0);
  }
}

void CTreeListCtrl::UpdateScrollBars() {
  const bool v = view_->verticalScrollBar()->isVisible();
  const bool changed = v != lastVScroll_;
  // Columns are shared out again only when the vertical bar has appeared or gone since the last
  // layout, as that changes the free width.
  Layout(changed && autoSize_);
}

void CTreeListCtrl::OnHeaderResized() {
  const int before = -offset_;
  // The first resize by the user ends automatic sizing, so the chosen widths survive later window
  // resizes.
  if (internalChange_ == 0) autoSize_ = false;
  if (internalChange_ == 0) {
    ++internalChange_;
    Layout(false);
    --internalChange_;
  }
  // Narrower columns shorten the range; a view that was scrolled to the end or beyond it is put at
  // the new end.
  if (hbar_->isVisible() && before >= hbar_->maximum()) hbar_->setValue(hbar_->maximum());
  view_->viewport()->update();
}

// The two offsets have opposite signs: rows are painted at offset_, zero or below, while
// QHeaderView expects the distance scrolled.
void CTreeListCtrl::SetOffset(int position) {
  offset_ = -position;
  header_->setOffset(position);
  view_->viewport()->update();
}

// Queued, so the owner's callback runs after the mouse handler has returned and may change the
// tree freely. The call reads notice when it runs, not when it is posted, and Qt drops it if the
// control is destroyed first.
void CTreeListCtrl::PostButton(bool clicked) {
  const TREELIST_BUTTON_NOTICE* n = &notice;
  QMetaObject::invokeMethod(
      this,
      [this, clicked, n] {
        auto& cb = clicked ? onButtonClicked : onButtonPressed;
        if (cb) cb(*n);
      },
      Qt::QueuedConnection);
}

}  // namespace cvt
