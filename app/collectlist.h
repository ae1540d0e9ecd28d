// The glyph list of the Collection and Classes panels: one row per glyph
// with its thumbnail, name, Unicode values, advance, sidebearings and type,
// shown as large icons, a list or a report with columns. Rows are dragged
// out as collection items (kind 3) and glyph cells of a font window are
// dropped in (kind 2); the owning panel hears of a drop through UM_COMMAND
// 10004 (start), 10001 (one glyph) and 10003 (end), and of Backspace or
// Delete through UM_COMMAND 10002.
#pragma once

#include <QIcon>
#include <QListView>
#include <QPointer>
#include <QStackedLayout>
#include <QStandardItemModel>
#include <QTreeView>
#include <QWidget>

#include <functional>
#include <vector>

#include "ui/dragwnd.h"
#include "model/base.h"

class FONT;

// The owning panel's sub-codes of UM_COMMAND.
enum : int {
  CMD_LIST_ADDGLYPH = 10001,
  CMD_LIST_DROPEND = 10003,
  CMD_LIST_DROPSTART = 10004,
};

class CCollectListCtrl : public QWidget, public CDragSource, public MessageTarget {
 public:
  enum View : int { kIconView = 0, kListView = 1, kReportView = 2 };
  enum Column : int { kName, kUnicode, kWidth, kLeft, kRight, kType, kColumns };

  explicit CCollectListCtrl(QWidget* owner);

  // Appends a row for the glyph (nothing without a font or glyph). Its
  // pictures are made unless noPicture is set or a row among the first 64
  // already shows that glyph (its pictures are taken then); a row without
  // pictures shows the grey square.
  void AddItem(FONT* font, int32 glyph, bool highlight, bool noPicture);
  // Rewrites the measures and remakes the pictures of the glyph's rows (-1:
  // every row). While the list is hidden nothing is done and *deferred set.
  void GlyphChanged(FONT* font, int32 glyph, bool* deferred = nullptr);
  void DeleteAllItems();
  void DeleteItem(int row);
  int ItemCount() const { return model_.rowCount(); }
  int32 GlyphOf(int row) const;
  bool IsHighlighted(int row) const;
  bool HasPicture(int row) const;
  QString ItemText(int row, int column) const;
  void SetItemText(int row, int column, const QString& text);
  // Rows selected, in list order.
  std::vector<int> SelectedRows() const;
  void SelectRow(int row, bool extend = false);
  void ClearSelection();
  // Sorts the rows by a column, ascending, with the glyphs of the font.
  void SortItems(FONT* font, int column);
  // Starts label editing of the row (F2).
  void EditLabel(int row);

  void SetView(int view);
  int ViewStyle() const { return view_; }
  QAbstractItemView* CurrentView() const;
  QListView* ListView() const { return list_; }
  QTreeView* ReportView() const { return report_; }
  QStandardItemModel* Model() { return &model_; }
  // The glyph of a row's thumbnail (16 or 32 pixels), null without one.
  QImage Picture(int row, int size) const;

  // What the owner hears: a label edited to a new text, a column header
  // clicked, a row double-clicked, and a drag about to start from the list.
  std::function<void(int row, const QString& text)> onEndLabelEdit;
  std::function<void(int column)> onColumnClick;
  std::function<void(int row)> onDoubleClick;
  std::function<void()> onBeginDrag;

  // Drag state: the open-font index of the rows' font (set when a drag
  // starts), the first dragged glyph, and the source of the drop under way.
  int dragFontIndex = -1;
  int32 firstDraggedGlyph = -1;
  QPointer<QWidget> dropSource;
  // Rows added since the list was last emptied.
  int itemsAdded = 0;

  // The drag protocol.
  int GetDragKind(int x, int y) override;
  QWidget* ClientWidget() const override;
  void OnDragStart(int x, int y) override;
  void OnDragStop(int x, int y) override {}
  MsgResult OnMessage(uint32_t id, WParam wparam, LParam lparam) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void WriteMeasures(int row, FONT* font);
  void MakePictures(int row, FONT* font);
  QWidget* Owner() const { return owner_; }

  QWidget* owner_;
  QStandardItemModel model_;
  QStackedLayout* stack_;
  QListView* list_;
  QTreeView* report_;
  int view_ = kIconView;
  QPoint pressPos_;
  int pressRow_ = -1;
};

// The texts of a glyph's row: the Unicode values ("%.4X" joined by blanks,
// "xxxx" without any) and the type name ("simple", "ligature", "mark",
// "component", else empty).
QString GlyphUnicodeText(const class GLYPH* glyph);
QString GlyphTypeText(const class GLYPH* glyph);
// The measures of master 0 on the glyph's own outline (its mask swapped back
// first when it is being edited): advance, left edge, right sidebearing.
// An empty outline has the empty box (left 32767, right edge -32767).
struct GlyphMeasures {
  int width = 0;
  int left = 32767;
  int right = -32767;  // advance minus the right edge
  bool empty = true;
};
GlyphMeasures MeasureGlyph(class GLYPH* glyph);
// The list's sort order of two glyphs of a font by a column: negative when
// a goes first. A glyph that is missing sorts after one that exists.
int CompareGlyphsByColumn(FONT* font, int32 a, int32 b, int column);
