/*
 * Gives dialogs their shared parts: a check-box report list, dialogs for messages and settings
 * files, and a strip of glyphs that scrolls by dragging. AppendClassRow stores a class number and
 * the last known check state in column 0 of each row, and WatchClassRows compares against that
 * state to tell real check changes from other edits. The file helpers pass paths as local 8-bit
 * strings. In the strip, a left press starts the drag, moves go through DragTo, and the release
 * ends it; they share dragging, lastX and scrollOffset.
 */
#include "dialogs/assistkit.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstring>

#include "actions/classsettings.h"
#include "model/designspace.h"
#include "model/font.h"
#include "model/glyph.h"
#include "ui/desktop/dataexchange.h"
#include "ui/paint/canvas.h"
#include "dialogs/panelfiles.h"
#include "ui/desktop/ansitext.h"
#include "ui/paint/glyphpainter.h"
#include "ui/msgdlg.h"

void CGridLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
  // The cell goes first, since its background would otherwise cover the lines.
  QStyledItemDelegate::paint(painter, option, index);
  painter->save();
  painter->setPen(QColor(0xD0, 0xD0, 0xD0));
  const QRect r = option.rect;
  painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
  painter->drawLine(r.right(), r.top(), r.right(), r.bottom());
  painter->restore();
}

QSize CGridLineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // Room for the line under the text's descenders.
  return QStyledItemDelegate::sizeHint(option, index) + QSize(0, 2);
}

void SetupReportList(QTreeWidget* list) {
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  list->setItemsExpandable(false);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setAllColumnsShowFocus(true);
  list->setSortingEnabled(false);
  list->header()->setSectionsClickable(true);
  list->header()->setSectionsMovable(false);
  list->header()->setStretchLastSection(false);
  // The view does not take ownership of a delegate, so the list is made its parent and frees it.
  list->setItemDelegate(new CGridLineDelegate(list));
}

namespace {
// The last known state of a row's check box: only its changes count as the
// row's notification (the list reports every change of a row's data).
constexpr int kCheckRole = Qt::UserRole + 1;
}  // namespace

// The check state and its kCheckRole copy start out equal, so the first itemChanged that
// WatchClassRows passes on is a real toggle. The list owns the returned item.
QTreeWidgetItem* AppendClassRow(QTreeWidget* list, const QStringList& texts, int cls) {
  const QSignalBlocker quiet(list);
  auto* item = new QTreeWidgetItem(texts);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  item->setData(0, Qt::UserRole, cls);
  item->setCheckState(0, Qt::Unchecked);
  item->setData(0, kCheckRole, 0);
  list->addTopLevelItem(item);
  return item;
}

// The callback's flag is false for a check change and true for a selection change. The ignore test
// covers selection only; check changes are reported even while it returns true.
void WatchClassRows(QTreeWidget* list, QObject* context, std::function<bool()> ignore,
                    std::function<void(int row, bool selection)> changed) {
  QObject::connect(list, &QTreeWidget::itemChanged, context, [list, changed](QTreeWidgetItem* item, int) {
    const int checked = RowChecked(item) ? 1 : 0;
    if (item->data(0, kCheckRole).toInt() == checked) return;
    {
      // Storing the state is itself a data change and would raise itemChanged again. It is stored
      // before the callback runs, so whatever the callback changes is compared with the new state.
      const QSignalBlocker quiet(list);
      item->setData(0, kCheckRole, checked);
    }
    changed(list->indexOfTopLevelItem(item), false);
  });
  QObject::connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, context,
                   [ignore, changed](const QItemSelection& selected, const QItemSelection& deselected) {
                     if (ignore()) return;
                     // A selected row has one index per column, so the column 0 test reports it
                     // once. Moving the selection from row 2 to row 5 calls changed for 2, then
                     // for 5.
                     for (const QModelIndex& i : deselected.indexes())
                       if (i.column() == 0) changed(i.row(), true);
                     for (const QModelIndex& i : selected.indexes())
                       if (i.column() == 0) changed(i.row(), true);
                   });
}

int CheckedRows(const QTreeWidget* list) {
  int n = 0;
  for (int r = 0; r < list->topLevelItemCount(); ++r) n += RowChecked(list->topLevelItem(r)) ? 1 : 0;
  return n;
}

// A null item counts as unchecked, a partly checked one as checked.
bool RowChecked(const QTreeWidgetItem* item) {
  return item && item->checkState(0) != Qt::Unchecked;
}

bool CtrlHeld() { return (QApplication::keyboardModifiers() & Qt::ControlModifier) != 0; }

// Orders by unsigned byte value, so case matters and bytes from 0x80 up sort after ASCII. Names
// that agree in their first 63 bytes are equal. Neither pointer may be null.
int CompareClassNames(const char* a, const char* b) {
  const size_t n = 63;
  for (size_t i = 0; i < n; ++i) {
    const uint8 x = uint8(a[i]), y = uint8(b[i]);
    if (x != y) return x < y ? -1 : 1;
    if (!x) return 0;
  }
  return 0;
}

// The angle is in degrees and keeps its sign: -12 gives about -0.213. No font gives 0.
double FontSlant(const FONT* font) {
  return font && font->info.italic_angle != 0.0 ? std::tan(font->info.italic_angle * M_PI / 180.0)
                                                : 0.0;
}

std::string ClassRowText(const char* classText) {
  return ClassNameOf(classText) + ", " + ClassKeyNameOf(classText);
}

// The returned function keeps the parent pointer, so it must not be called after that widget is
// gone. Any result other than 1 counts as a refusal.
KERNCONFIRM MessageConfirm(QWidget* parent) {
  return [parent](const std::string& first, const std::string& second, const std::string& ok,
                  const std::string& cancel) {
    CMsgDlg dlg(parent, CMsgDlg::kTemplate);
    dlg.m_strMessage = AnsiToQString(first.c_str());
    dlg.m_strQuestion = AnsiToQString(second.c_str());
    dlg.m_strOk = QString::fromLatin1(ok.c_str());
    dlg.m_strCancel = QString::fromLatin1(cancel.c_str());
    return dlg.DoModal() == 1;
  };
}

// Entry index equals master index, and a null font leaves the list empty. Signals are not blocked:
// adding the first entry makes it current and notifies listeners.
void FillMasterCombo(QComboBox* combo, const FONT* font) {
  combo->clear();
  if (!font) return;
  for (int m = 0; m < font->Masters(); ++m) {
    const char* name =
        font->axis && m < MM_DESIGN::kMaxMasters ? font->axis->masters[m].name : nullptr;
    // An unnamed master at index 2 is shown as "Master 3".
    combo->addItem(name && *name ? AnsiToQString(name) : QStringLiteral("Master %1").arg(m + 1));
  }
}

// An empty result means that no file was chosen.
std::string ChooseSettingsFile(QWidget* parent, bool open, const char* filter,
                               const char* extension, const char* folderKey) {
  const QString path = RunPanelFileDialog(parent, open, QString::fromLatin1(filter),
                                          QString::fromLatin1(extension), folderKey);
  return path.isEmpty() ? std::string() : std::string(path.toLocal8Bit().constData());
}

bool WriteSettingsOrTell(QWidget* parent, const char* what, const char* path,
                         const std::function<bool(int* error)>& write) {
  int error = 0;
  if (write(&error)) return true;
  // The settings stay in the dialog; the user learns that the file is not
  // there.
  CMsgDlg dlg(parent, CMsgDlg::kTemplate);
  // One arg call fills all three places in a single pass, so a "%1" inside the path stays as it
  // is. A writer that fails without setting an error is reported as EIO, since strerror(0) would
  // describe success.
  dlg.m_strMessage = QStringLiteral("The %1 file could not be written to %2:\n%3")
                         .arg(QString::fromLatin1(what), QString::fromLocal8Bit(path),
                              QString::fromLocal8Bit(std::strerror(error ? error : EIO)));
  dlg.m_strQuestion = QStringLiteral("The file was not saved.");
  dlg.m_bShowCancel = 0;
  dlg.DoModal();
  return false;
}

// The frame's geometry is relative to its parent, so the window needs the same parent to land on
// it. Without a frame the window is still shown, at its own geometry.
void PlaceOver(QWidget* window, QDialog* dialog, int placeholderId, int id) {
  SetControlId(window, id);
  if (QWidget* frame = FindControl(dialog, placeholderId)) {
    window->setGeometry(frame->geometry());
    frame->hide();
  }
  window->show();
}

CGlyphStripWnd::CGlyphStripWnd(QWidget* parent) : GdiWindow(parent), grab_(Qt::ClosedHandCursor) {
  setCursor(Qt::ArrowCursor);
}

// Paints one glyph with its origin at x; the font must not be null. The map's originX stays at x
// afterwards, even if the glyph was skipped as not visible.
void CGlyphStripWnd::FillAt(CANVAS* canvas, VIEWXFORM* view, SCREENMAP* map, GLYPH* glyph, int x,
                            uint32 colour, const FONT* font, double slant, int margin) {
  if (!glyph || !canvas->target) return;
  map->originX = x;
  const int m = view->master;
  const int advance = m >= 0 && m < glyph->masters && glyph->metrics ? glyph->metrics[m].x : 0;
  const int right = x + RoundInt(advance * map->scaleX);
  // Only the horizontal extent decides. With x 100, advance 500, scale 0.1 and margin 10 the band
  // runs from 90 to 160; min and max keep it valid for a negative advance.
  const GRECT band{std::min(x, right) - margin, -32767, std::max(x, right) + margin, 32767};
  if (!canvas->target->RectVisible(band)) return;
  GLYPH_PAINTER painter;
  painter.SetGlyph(glyph);
  painter.FillGlyphAA(view, canvas, colour, font->glyphs.get(), slant);
}

// Keeps scrollOffset between -scrollExtent and 0. With extent 200 and offset -190, a move of 30 to
// the left stops at -200 and scrolls by -10.
void CGlyphStripWnd::DragTo(int x) {
  if (x == lastX) return;
  const int next = std::min(0, std::max(scrollOffset + (x - lastX), -scrollExtent));
  if (next != scrollOffset) {
    const QSize size = ClientSize();
    // The one-pixel border stays out of the scrolled area.
    const GRECT inner{1, 1, size.width() - 1, size.height() - 1};
    ScrollWindow(next - scrollOffset, 0, &inner, &inner);
    scrollOffset = next;
  }
  // Updated even at a limit, so the strip follows at once when the mouse turns back.
  lastX = x;
}

void CGlyphStripWnd::mousePressEvent(QMouseEvent* event) {
  // draggable is tested only here; clearing it later does not end a drag under way.
  if (!draggable || event->button() != Qt::LeftButton || dragging) return;
  dragging = true;
  // The widget keeps the mouse while the button is down.
  lastX = BufferPos(event->position()).x();
  setCursor(grab_);
}

void CGlyphStripWnd::mouseMoveEvent(QMouseEvent* event) {
  if (dragging) DragTo(BufferPos(event->position()).x());
}

void CGlyphStripWnd::mouseReleaseEvent(QMouseEvent* event) {
  // Releasing another button leaves the drag running.
  if (!dragging || event->button() != Qt::LeftButton) return;
  setCursor(Qt::ArrowCursor);
  dragging = false;
}
