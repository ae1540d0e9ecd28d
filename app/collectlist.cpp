/*
 * Shows font glyphs as rows of one item model, through a list view (large icons or plain list) or
 * a tree view with columns, both sharing one selection. Rows hold only a glyph index plus flags;
 * texts, measures and pictures are worked out from the font passed in by the caller, so they go
 * stale until GlyphChanged runs. User actions are not carried out here: double clicks, header
 * clicks, label edits, drops and the remove key go to the owner as callbacks, messages or
 * commands. Mouse events caught on the viewports drive drags out of the list, and the message
 * handler answers the drop target's questions and takes in cells dropped from elsewhere.
 */
#include "app/collectlist.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cstring>

#include "model/font.h"
#include "model/glyph.h"
#include "model/guides.h"
#include "platform/commandids.h"
#include "ui/desktop/ansitext.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/messaging.h"
#include "ui/paint/glyphpainter.h"

namespace {

// These roles are stored on the column 0 item only; the other cells hold nothing but text, so
// every lookup by role goes through model_.item(row, 0).
constexpr int kGlyphRole = Qt::UserRole + 1;
constexpr int kHighlightRole = Qt::UserRole + 2;
constexpr int kPictureRole = Qt::UserRole + 3;  // bool: the row has its own pictures
// Rows whose pictures a new row of the same glyph may take.
constexpr int kReuseRows = 64;

// The constructor indexes this table and kWidths by column number up to kColumns, so a new column
// needs an entry in both, at the same position.
const char* const kTitles[] = {"Name", "Unicode", "Width", "<--", "-->", "Type"};
const int kWidths[] = {100, 50, 50, 40, 40, 50};

// Image 0: the plain light grey square of rows without a picture.
QIcon GreyIcon() {
  // Built on first use and then shared by the rows; a QPixmap needs a running QApplication, so
  // this must not become a namespace-level object.
  static QIcon icon = [] {
    QIcon i;
    for (int n : {16, 32}) {
      QPixmap pm(n, n);
      pm.fill(QColor(240, 240, 240));
      i.addPixmap(pm);
    }
    return i;
  }();
  return icon;
}

// Label editing hands the typed text to the owner instead of writing it:
// the owner asks the user first and renames the glyph itself.
class LabelDelegate : public QStyledItemDelegate {
 public:
  LabelDelegate(CCollectListCtrl* list, QObject* parent) : QStyledItemDelegate(parent), list_(list) {}
  // Does not write to the model, so the row keeps its old text until the owner changes it. An
  // empty or unchanged text is dropped without a call.
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit || !list_->onEndLabelEdit) return;
    const QString text = edit->text();
    if (text.isEmpty() || text == index.data(Qt::DisplayRole).toString()) return;
    // The edit closes before the question shows.
    QPointer<CCollectListCtrl> list(list_);
    const int row = index.row();
    // Queued, so the handler runs from the event loop after this function has returned. The text
    // is captured by value because the editor may be gone by then, and the handler is tested again
    // because it may have been cleared meanwhile.
    QMetaObject::invokeMethod(
        list_, [list, row, text] {
          if (list && list->onEndLabelEdit) list->onEndLabelEdit(row, text);
        },
        Qt::QueuedConnection);
  }

 private:
  CCollectListCtrl* list_;
};

}  // namespace

// ---- texts and measures ----

QString GlyphUnicodeText(const GLYPH* glyph) {
  // No glyph gives an empty text, while a glyph without a usable code gives "xxxx".
  if (!glyph) return QString();
  QStringList values;
  const int n = glyph->GetUnicodeCount();
  for (int i = 0; i < n; ++i) {
    const int u = glyph->GetUnicode(i);
    // 0xFFFF entries count as no code, so a glyph that has nothing else still ends up as "xxxx".
    if (u == 0xFFFF) continue;
    // At least four hex digits, more when needed: codes 0x41 and 0x391 give "0041 0391", and
    // 0x1F600 gives "1F600".
    values << QStringLiteral("%1").arg(u, 4, 16, QLatin1Char('0')).toUpper();
  }
  return values.isEmpty() ? QStringLiteral("xxxx") : values.join(QLatin1Char(' '));
}

QString GlyphTypeText(const GLYPH* glyph) {
  if (!glyph || !glyph->anchors) return QString();
  switch (glyph->anchors->type) {
    case ANCHORDATA::kClassSimple: return QStringLiteral("simple");
    case ANCHORDATA::kClassLigature: return QStringLiteral("ligature");
    case ANCHORDATA::kClassMark: return QStringLiteral("mark");
    case ANCHORDATA::kClassComponent: return QStringLiteral("component");
    default: return QString();
  }
}

// Measures master 0. The right value is the width less the box's right edge: width 600 and xmax
// 550 give 50.
GlyphMeasures MeasureGlyph(GLYPH* glyph) {
  GlyphMeasures m;
  if (!glyph) return m;
  // A glyph whose mask is being edited holds the mask as its outline.
  const bool swapped = glyph->swapped != 0;
  // Brings the real outline back for measuring; the matching call at the end returns the mask, so
  // nothing in between may leave the function early.
  if (swapped) glyph->SwapMask(0);
  m.width = glyph->Masters() > 0 ? glyph->Metrics(0).x : 0;
  SRECT box;
  glyph->GetBoundingRect(&box, 0);
  if (glyph->count > 0 && box.xmin <= box.xmax) {
    m.empty = false;
    m.left = box.xmin;
    m.right = m.width - box.xmax;
  } else {
    // Sentinels that sort glyphs without an outline behind ordinary ones. With width 250 they are
    // 32767 and 33017; WriteMeasures checks the empty flag and shows 0 for both instead.
    m.left = 32767;
    m.right = m.width + 32767;
  }
  if (swapped) glyph->SwapMask(0);
  return m;
}

// Returns -1, 0 or 1 for SortItems. Glyphs missing from the font go last: with only a missing the
// result is 1 - 0 = 1, with only b missing it is -1, and with both missing 0.
int CompareGlyphsByColumn(FONT* font, int32 a, int32 b, int column) {
  GLYPH* ga = font ? font->GetGlyph(a) : nullptr;
  GLYPH* gb = font ? font->GetGlyph(b) : nullptr;
  if (!ga || !gb) return (ga ? 0 : 1) - (gb ? 0 : 1);
  auto cmp = [](long x, long y) { return x < y ? -1 : x > y ? 1 : 0; };
  switch (column) {
    case CCollectListCtrl::kName: {
      // strcmp must not get a null, so an unnamed glyph compares as "" and comes first. The order
      // is by byte value, which puts "Z" before "a".
      const char* na = ga->GetName() ? ga->GetName() : "";
      const char* nb = gb->GetName() ? gb->GetName() : "";
      const int r = std::strcmp(na, nb);
      return r < 0 ? -1 : r > 0 ? 1 : 0;
    }
    case CCollectListCtrl::kUnicode: {
      const bool ua = ga->GetUnicodeCount() > 0, ub = gb->GetUnicodeCount() > 0;
      // Encoded glyphs come before unencoded ones; among the encoded only the first code counts.
      if (ua != ub) return ua ? -1 : 1;
      return ua ? cmp(ga->GetUnicode(0), gb->GetUnicode(0)) : 0;
    }
    case CCollectListCtrl::kWidth:
      return cmp(ga->Metrics(0).x, gb->Metrics(0).x);
    case CCollectListCtrl::kLeft:
      return cmp(MeasureGlyph(ga).left, MeasureGlyph(gb).left);
    case CCollectListCtrl::kRight:
      return cmp(MeasureGlyph(ga).right, MeasureGlyph(gb).right);
    case CCollectListCtrl::kType: {
      const int ta = ga->anchors ? ga->anchors->type : 0;
      const int tb = gb->anchors ? gb->anchors->type : 0;
      // Glyphs without a type go last, although their 0 would otherwise sort lowest.
      if ((ta != 0) != (tb != 0)) return ta ? -1 : 1;
      return cmp(ta, tb);
    }
    default:
      return 0;
  }
}

// ---- the control ----

CCollectListCtrl::CCollectListCtrl(QWidget* owner) : QWidget(owner), CDragSource(this), owner_(owner) {
  // The columns must exist before their titles are set, as the model refuses header data for a
  // column it does not have.
  model_.setColumnCount(kColumns);
  for (int c = 0; c < kColumns; ++c)
    model_.setHeaderData(c, Qt::Horizontal, QString::fromLatin1(kTitles[c]));
  stack_ = new QStackedLayout(this);
  stack_->setContentsMargins(0, 0, 0, 0);
  list_ = new QListView(this);
  list_->setObjectName(QStringLiteral("collectList"));
  list_->setModel(&model_);
  list_->setModelColumn(0);
  report_ = new QTreeView(this);
  report_->setObjectName(QStringLiteral("collectReport"));
  report_->setModel(&model_);
  // Has to follow setModel, which gives a view a fresh selection model of its own. Sharing one
  // keeps the selection and current row when the view style changes, and lets the other methods
  // ask list_ whichever view is shown.
  report_->setSelectionModel(list_->selectionModel());
  report_->setRootIsDecorated(false);
  report_->setUniformRowHeights(true);
  report_->setIconSize(QSize(16, 16));
  report_->header()->setSectionsClickable(true);
  report_->header()->setSortIndicatorShown(false);
  for (int c = 0; c < kColumns; ++c) report_->setColumnWidth(c, kWidths[c]);
  for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(list_), static_cast<QAbstractItemView*>(report_)}) {
    v->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Editing starts only through EditLabel, never from a click or key the view handles by itself.
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Qt's own item dragging stays off, because eventFilter starts drags through CDragSource.
    v->setDragEnabled(false);
    v->setItemDelegate(new LabelDelegate(this, v));
    // Both filters are needed: keys arrive at the view itself, mouse events at its viewport.
    v->installEventFilter(this);
    v->viewport()->installEventFilter(this);
    connect(v, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
      if (onDoubleClick && index.isValid()) onDoubleClick(index.row());
    });
    stack_->addWidget(v);
  }
  connect(report_->header(), &QHeaderView::sectionClicked, this, [this](int column) {
    if (onColumnClick) onColumnClick(column);
  });
  // Comes last because it picks a page of the stack, which must already hold both views.
  SetView(kIconView);
}

// The icon and list styles share list_ and differ only in its settings; the report style alone
// uses report_.
QAbstractItemView* CCollectListCtrl::CurrentView() const {
  return view_ == kReportView ? static_cast<QAbstractItemView*>(report_) : list_;
}

QWidget* CCollectListCtrl::ClientWidget() const { return CurrentView()->viewport(); }

void CCollectListCtrl::SetView(int view) {
  view_ = view;
  if (view == kReportView) {
    stack_->setCurrentWidget(report_);
    return;
  }
  if (view == kIconView) {
    list_->setViewMode(QListView::IconMode);
    list_->setIconSize(QSize(32, 32));
    list_->setGridSize(QSize(76, 60));
    list_->setWordWrap(true);
  } else {
    list_->setViewMode(QListView::ListMode);
    list_->setIconSize(QSize(16, 16));
    // An invalid size drops the 76 by 60 grid of the icon style, so items take their natural size.
    list_->setGridSize(QSize());
    list_->setFlow(QListView::TopToBottom);
    list_->setWrapping(true);
  }
  list_->setMovement(QListView::Static);
  list_->setResizeMode(QListView::Adjust);
  stack_->setCurrentWidget(list_);
}

// The glyph index of the row, or -1 when there is no such row.
int32 CCollectListCtrl::GlyphOf(int row) const {
  QStandardItem* item = model_.item(row, 0);
  return item ? item->data(kGlyphRole).toInt() : -1;
}

bool CCollectListCtrl::IsHighlighted(int row) const {
  QStandardItem* item = model_.item(row, 0);
  return item && item->data(kHighlightRole).toBool();
}

bool CCollectListCtrl::HasPicture(int row) const {
  QStandardItem* item = model_.item(row, 0);
  return item && item->data(kPictureRole).toBool();
}

// A row still showing the grey square gives a null image, so a caller can tell it from a real
// picture.
QImage CCollectListCtrl::Picture(int row, int size) const {
  QStandardItem* item = model_.item(row, 0);
  if (!item || !HasPicture(row)) return QImage();
  return item->icon().pixmap(QSize(size, size)).toImage();
}

QString CCollectListCtrl::ItemText(int row, int column) const {
  QStandardItem* item = model_.item(row, column);
  return item ? item->text() : QString();
}

void CCollectListCtrl::SetItemText(int row, int column, const QString& text) {
  if (QStandardItem* item = model_.item(row, column)) item->setText(text);
}

// The glyph is looked up again by its stored index; when the font no longer has it, the three
// cells are blanked instead of keeping old numbers.
void CCollectListCtrl::WriteMeasures(int row, FONT* font) {
  GLYPH* glyph = font ? font->GetGlyph(GlyphOf(row)) : nullptr;
  if (!glyph) {
    for (int c : {kWidth, kLeft, kRight}) SetItemText(row, c, QString());
    return;
  }
  const GlyphMeasures m = MeasureGlyph(glyph);
  SetItemText(row, kWidth, QString::number(m.width));
  SetItemText(row, kLeft, QString::number(m.empty ? 0 : m.left));
  SetItemText(row, kRight, QString::number(m.empty ? 0 : m.right));
}

// Needs the row's glyph and highlight roles to be set already, since both decide what is drawn.
// Without a font or glyph the old icon stays.
void CCollectListCtrl::MakePictures(int row, FONT* font) {
  QStandardItem* item = model_.item(row, 0);
  GLYPH* glyph = font ? font->GetGlyph(GlyphOf(row)) : nullptr;
  if (!item || !glyph) return;
  GLYPH_PAINTER painter;
  painter.SetGlyph(glyph);
  const bool highlight = IsHighlighted(row);
  QIcon icon;
  for (int n : {16, 32}) {
    QImage image = painter.GlyphThumbnail(font->glyphs.get(), font->info.upm, highlight, n);
    // A failed thumbnail becomes a grey square, but the row still counts as having its own
    // picture, so the next GlyphChanged tries to draw it again.
    if (image.isNull()) {
      image = QImage(n, n, QImage::Format_RGB32);
      image.fill(QColor(240, 240, 240));
    }
    icon.addPixmap(QPixmap::fromImage(image));
  }
  item->setIcon(icon);
  item->setData(true, kPictureRole);
}

// Appends a row without looking for duplicates; a glyph missing from the font adds nothing. With
// noPicture the row keeps the grey square, and GlyphChanged will not draw one for it later either.
void CCollectListCtrl::AddItem(FONT* font, int32 glyph, bool highlight, bool noPicture) {
  GLYPH* g = font ? font->GetGlyph(glyph) : nullptr;
  if (!g) return;
  QList<QStandardItem*> row;
  auto* name = new QStandardItem(AnsiToQString(g->GetName() ? g->GetName() : ""));
  name->setData(glyph, kGlyphRole);
  name->setData(highlight, kHighlightRole);
  name->setData(false, kPictureRole);
  name->setIcon(GreyIcon());
  name->setEditable(true);
  row << name;
  for (int c = 1; c < kColumns; ++c) {
    auto* cell = new QStandardItem();
    cell->setEditable(false);
    row << cell;
  }
  if (highlight) {
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
  }
  // The row must be in the model before the texts are filled in, because SetItemText and
  // WriteMeasures find cells by row number.
  model_.appendRow(row);
  const int r = model_.rowCount() - 1;
  SetItemText(r, kUnicode, GlyphUnicodeText(g));
  SetItemText(r, kType, GlyphTypeText(g));
  WriteMeasures(r, font);
  ++itemsAdded;
  if (!noPicture) {
    int reuse = -1;
    // Stops before the new row itself and after at most 64 rows, so the search cost stays bounded:
    // row 10 looks at rows 0 to 9, row 500 only at rows 0 to 63. The highlight must match too, as
    // it is drawn into the picture.
    for (int i = 0; i < std::min(r, kReuseRows); ++i)
      if (GlyphOf(i) == glyph && HasPicture(i) && IsHighlighted(i) == highlight) {
        reuse = i;
        break;
      }
    if (reuse >= 0) {
      name->setIcon(model_.item(reuse, 0)->icon());
      name->setData(true, kPictureRole);
    } else {
      MakePictures(r, font);
    }
  }
}

// Refreshes the rows of one glyph, or every row for -1. While the list is hidden it does no work
// and only sets deferred, leaving the caller to refresh once the list shows again.
void CCollectListCtrl::GlyphChanged(FONT* font, int32 glyph, bool* deferred) {
  if (!isVisible()) {
    if (deferred) *deferred = true;
    return;
  }
  for (int r = 0; r < ItemCount(); ++r) {
    if (glyph != -1 && GlyphOf(r) != glyph) continue;
    WriteMeasures(r, font);
    if (GLYPH* g = font ? font->GetGlyph(GlyphOf(r)) : nullptr) {
      SetItemText(r, kUnicode, GlyphUnicodeText(g));
      SetItemText(r, kType, GlyphTypeText(g));
    }
    // Only rows that already had a picture are redrawn, so those added with noPicture stay cheap.
    if (HasPicture(r)) MakePictures(r, font);
  }
  CurrentView()->viewport()->update();
}

void CCollectListCtrl::DeleteAllItems() {
  model_.removeRows(0, model_.rowCount());
  // The counter restarts only here; DeleteItem leaves it alone.
  itemsAdded = 0;
}

void CCollectListCtrl::DeleteItem(int row) {
  if (row >= 0 && row < ItemCount()) model_.removeRow(row);
}

// Sorted because the selection model promises no order, while the drag code takes the front entry
// as first and picks glyphs by position.
std::vector<int> CCollectListCtrl::SelectedRows() const {
  std::vector<int> rows;
  for (const QModelIndex& index : list_->selectionModel()->selectedRows(0)) rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Without extend the row replaces the selection; a row out of range changes nothing.
void CCollectListCtrl::SelectRow(int row, bool extend) {
  QItemSelectionModel* sel = list_->selectionModel();
  const QModelIndex index = model_.index(row, 0);
  if (!index.isValid()) return;
  sel->setCurrentIndex(index, (extend ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect) |
                                  QItemSelectionModel::Rows);
}

void CCollectListCtrl::ClearSelection() { list_->selectionModel()->clearSelection(); }

// Reorders the rows once, by moving the items themselves, so icons, fonts and roles survive. Rows
// that compare equal keep their former order.
void CCollectListCtrl::SortItems(FONT* font, int column) {
  const int n = ItemCount();
  std::vector<QList<QStandardItem*>> rows;
  // Must be read before the rows are taken out, as removing them from the model also drops their
  // selection.
  std::vector<int> selected = SelectedRows();
  std::vector<bool> wasSelected(static_cast<size_t>(n), false);
  for (int r : selected) wasSelected[size_t(r)] = true;
  std::vector<int> order(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) order[size_t(i)] = i;
  std::vector<int32> glyphs(static_cast<size_t>(n));
  // Copied out once so that the comparisons need no model lookups.
  for (int i = 0; i < n; ++i) glyphs[size_t(i)] = GlyphOf(i);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return CompareGlyphsByColumn(font, glyphs[size_t(a)], glyphs[size_t(b)], column) < 0;
  });
  // Taking row 0 n times leaves rows[i] holding the row that was at i. With names C, A, B the
  // order is 1, 2, 0, so they return as A, B, C.
  for (int i = 0; i < n; ++i) rows.push_back(model_.takeRow(0));
  for (int i : order) model_.appendRow(rows[size_t(i)]);
  ClearSelection();
  // order[i] is the old position of the row now at i: in the same example a selected A moves from
  // row 1 to row 0 and is selected there.
  for (int i = 0; i < n; ++i)
    if (wasSelected[size_t(order[size_t(i)])]) SelectRow(i, true);
}

void CCollectListCtrl::EditLabel(int row) {
  const QModelIndex index = model_.index(row, 0);
  if (!index.isValid()) return;
  CurrentView()->setCurrentIndex(index);
  CurrentView()->edit(index);
}

// ---- drag and drop ----

int CCollectListCtrl::GetDragKind(int, int) { return DRAGKIND_COLLECTION; }

// Notes where the drag began and the topmost selected glyph, or -1 with no selection.
void CCollectListCtrl::OnDragStart(int x, int y) {
  startX = x;
  startY = y;
  const std::vector<int> rows = SelectedRows();
  firstDraggedGlyph = rows.empty() ? -1 : GlyphOf(rows.front());
}

MsgResult CCollectListCtrl::OnMessage(uint32_t id, WParam wparam, LParam lparam) {
  switch (id) {
    case UM_GETFONT:
      return dragFontIndex;
    case UM_DRAGSELECTION: {
      const std::vector<int> rows = SelectedRows();
      // Both questions get the number of selected rows.
      if (wparam == DRAGSEL_GRABOFFSET || wparam == DRAGSEL_COUNT) return MsgResult(rows.size());
      // lparam picks the n-th selected row from the top: with rows 2, 5 and 9 selected, 1 gives
      // the glyph of row 5, and 3 gives -1.
      if (wparam == DRAGSEL_FIRST) {
        const size_t k = size_t(lparam);
        return lparam >= 0 && k < rows.size() ? GlyphOf(rows[k]) : -1;
      }
      return 0;
    }
    case UM_DRAGQUERY:
      return int(wparam) == DRAGKIND_CELLS ? DRAG_ACCEPT : 0;
    case UM_DRAGEND:
      // The drag's source window is kept for UM_DROP, which does nothing unless this message came
      // first.
      dropSource = ParamPtr<QWidget>(lparam);
      return 0;
    case UM_DROP: {
      if (int(wparam) != DRAGKIND_CELLS || !dropSource) return 0;
      QPointer<QWidget> source = dropSource;
      // Cleared at once so that one drag end serves one drop only; the local pointer carries on.
      dropSource = nullptr;
      const MsgResult fontIndex = win::SendMessage(source, UM_GETFONT, 0, 0);
      const int first = int(win::SendMessage(source, UM_DRAGSELECTION, DRAGSEL_FIRST, 0));
      const int last = int(win::SendMessage(source, UM_DRAGSELECTION, DRAGSEL_LAST, 0));
      // The source names its font by index, and the main window turns that into the font; an index
      // it cannot resolve ends the drop.
      FONT* font = ParamPtr<FONT>(SendToMainWindow(UM_GETFONTBYINDEX, WParam(fontIndex), 0));
      if (!font || first < 0 || last < first) return 0;
      QPointer<QWidget> owner(Owner());
      win::SendMessage(owner, UM_COMMAND, CMD_LIST_DROPSTART, 0);
      // Source and owner are tested on each round because the messages sent here run other code
      // that may destroy either window.
      for (int cell = first; cell <= last && source && owner; ++cell) {
        // The range may have gaps: with cells 10, 12 and 14 selected, first is 10 and last 14, and
        // 11 and 13 are skipped here.
        if (!win::SendMessage(source, UM_DRAGSELECTION, DRAGSEL_ISSELECTED, cell)) continue;
        // Cells are positions in the source, not glyph indices; a cell without a glyph is passed
        // over.
        const int32 glyph = font->GetCellGlyphIndex(cell);
        if (glyph >= 0 && font->GetGlyph(glyph))
          win::SendMessage(owner, UM_COMMAND, CMD_LIST_ADDGLYPH, LParam(glyph));
      }
      win::SendMessage(owner, UM_COMMAND, CMD_LIST_DROPEND, 0);
      return 0;
    }
    default:
      return 0;
  }
}

bool CCollectListCtrl::eventFilter(QObject* watched, QEvent* event) {
  const bool isViewport = watched == list_->viewport() || watched == report_->viewport();
  if (isViewport) {
    switch (event->type()) {
      case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(event);
        pressPos_ = me->position().toPoint();
        const QModelIndex index = CurrentView()->indexAt(pressPos_);
        // Only a left press on a row arms a drag; any other press disarms it. The press still goes
        // on to the view, which does its usual selecting.
        pressRow_ = me->button() == Qt::LeftButton && index.isValid() ? index.row() : -1;
        break;
      }
      case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(event);
        const QPoint p = me->position().toPoint();
        if (dragging) {
          // Once a drag runs, moves are kept from the view, which would otherwise change the
          // selection being dragged.
          DragMove(p.x(), p.y());
          return true;
        }
        if (pressRow_ >= 0 && (me->buttons() & Qt::LeftButton) &&
            (p - pressPos_).manhattanLength() >= QApplication::startDragDistance()) {
          // The pressed row joins the selection the drag carries.
          if (!list_->selectionModel()->isRowSelected(pressRow_, QModelIndex())) SelectRow(pressRow_);
          // Disarmed first, so one press starts at most one drag.
          pressRow_ = -1;
          // Runs before BeginDrag so that the owner can prepare the drag, such as the font index
          // UM_GETFONT answers with.
          if (onBeginDrag) onBeginDrag();
          BeginDrag(p.x(), p.y());
          // The move is swallowed only if the drag really began; otherwise the view gets it.
          if (dragging) return true;
        }
        break;
      }
      case QEvent::MouseButtonRelease: {
        pressRow_ = -1;
        if (dragging && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
          const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
          EndDrag(p.x(), p.y(), false);
          return true;
        }
        break;
      }
      default:
        break;
    }
    return QWidget::eventFilter(watched, event);
  }
  if (event->type() == QEvent::KeyPress && (watched == list_ || watched == report_)) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Escape is taken only during a drag; at other times the view handles it.
    if (dragging && key->key() == Qt::Key_Escape) {
      CancelDrag();
      return true;
    }
    // While a label is being edited the keys go to its line edit, so Backspace there edits the
    // text and does not remove the glyph.
    if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete) {
      // The owner panel's Remove Glyph.
      CommandRegistry::Instance().DispatchSafely(ID_COLLECT_REMOVEGLYPH, Owner());
      return true;
    }
    if (key->key() == Qt::Key_F2) {
      const QModelIndex index = CurrentView()->currentIndex();
      if (index.isValid()) EditLabel(index.row());
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}
