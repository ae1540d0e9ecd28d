// "Kerning Information" (338): the kerning pairs of the current glyph, or
// of every glyph of the font, for one master. The user adds, deletes and
// edits pairs, jumps to the kerning classes of a pair's glyphs and sees the
// pair in a preview; OK also clears the whole font of pairs that are 0 in
// every master and, when asked, of repeated pairs. Edits go into the glyphs
// at once; the main frame keeps a copy of the current glyph and puts it back
// on Cancel, which is why Cancel goes once another glyph's pair changed.
//
// The list is a model over the glyphs' pair lists (a font may hold tens of
// thousands of pairs): a row is a glyph and a position in its pair list.
#pragma once

#include <QAbstractTableModel>
#include <QTableView>

#include <vector>

#include "dialogs/assistkit.h"
#include "model/exarray.h"
#include "ui/desktop/dialog.h"

class CKerningDialog;
class QComboBox;
class QMenu;
class QToolButton;

// The rows: left glyph, right glyph, value for the master ("%d").
class CPairListModel : public QAbstractTableModel {
 public:
  struct Row {
    int32 glyph;
    int32 pos;
  };
  explicit CPairListModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  FONT* font = nullptr;
  int master = 0;
  std::vector<Row> rows;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // Rows for every existing glyph in glyph order (only `only` when it is
  // not -1), one for each pair whose right glyph exists.
  void Fill(int32 only);
  // Sorts by a column: names byte by byte, values ascending, missing glyphs
  // first, the other names deciding ties.
  void Sort(int column);
  void InsertRow(int at, Row row);
  void RemoveRow(int at);
  // The values or names of every row changed.
  void Refresh();
  int32 RightGlyph(const Row& row) const;
  int16 Value(const Row& row) const;
};

// The pair as it stands: the left glyph in black, the right glyph after it,
// kerned by the selected pair; a right glyph without a pair shows in grey.
class CKerningPreview : public CGlyphStripWnd {
 public:
  CKerningPreview(CKerningDialog* owner, QWidget* parent);

 protected:
  void OnPaint(PAINTSTRUCT& ps) override;

 private:
  CKerningDialog* owner_;
};

class CKerningDialog : public CDialog {
 public:
  static constexpr int kTemplateId = 338;
  static constexpr int kMasterLabelId = 1610;
  static constexpr int kMasterId = 1609;
  static constexpr int kListId = 1607;
  static constexpr int kDeleteId = 1612;
  static constexpr int kNameId = 1655;
  static constexpr int kLeftComboId = 1617;
  static constexpr int kLeftClassesId = 1916;
  static constexpr int kRightComboId = 1614;
  static constexpr int kRightClassesId = 1917;
  static constexpr int kValueId = 1615;
  static constexpr int kSpinId = 1616;
  static constexpr int kAddId = 1613;
  static constexpr int kLeftCountId = 1222;
  static constexpr int kRightCountId = 1223;
  static constexpr int kTotalId = 1224;
  static constexpr int kCurrentOnlyId = 1656;
  static constexpr int kPreviewFrameId = 1611;
  static constexpr int kPreviewId = 2003;
  // The glyph combos hold this many names at most.
  static constexpr int kMaxComboNames = 500;

  explicit CKerningDialog(QWidget* parent = nullptr);
  ~CKerningDialog() override;

  // Set before the dialog runs.
  FONT* font = nullptr;
  int32 currentGlyph = -1;
  int master = 0;

  bool currentOnly = true;
  int selectedRow = -1;
  int32 leftGlyph = -1;
  int32 pairPos = -1;
  int32 rightGlyph = -1;
  int value = 0;
  // The check box's last state while the program runs.
  static int rememberedCurrentOnly;

  QTableView* List() const { return list_; }
  CPairListModel* Model() const { return model_; }
  CKerningPreview* Preview() const { return preview_; }
  QComboBox* LeftCombo() const;
  QComboBox* RightCombo() const;
  const EXARRAY<int32>& LeftClasses() const { return leftClasses_; }
  const EXARRAY<int32>& RightClasses() const { return rightClasses_; }
  // The left glyph the counts, menus and preview use: the chosen one, or
  // the current glyph when none is chosen and only it is shown.
  int32 ShownLeftGlyph() const;
  // The selected pair's right glyph, else the right glyph field's.
  int32 ShownRightGlyph() const;
  // The selected pair's value for the master (0 without one).
  int SelectedValue() const;

  void FillPairList();
  void SortPairList(int column);
  void UpdateCounts();
  void UpdateClassMenus();
  void UpdateControls();
  void ShowPair();
  void SelectRow(int row);
  void SelectLeftGlyph(const QString& text);
  void SelectRightGlyph(const QString& text);
  void SetMaster(int master);
  void OnValueChanged();
  void OnAddPair();
  void OnDeletePair();
  void OnCurrentOnly();
  // OK's clean-up of the whole font.
  void RemoveZeroAndDuplicatePairs();
  // The combo entry that is exactly the text (the combo's own search ignores
  // case); -1 for none.
  static int FindComboEntry(QComboBox* combo, const QString& text);

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

 private:
  void OnSelectionChanged();
  void AfterSelection();
  void SelectModelRow(int row);
  void ClearSelection();
  void ChangedGlyph(int32 glyph);
  void ShowClass(int cls);

  QTableView* list_ = nullptr;
  CPairListModel* model_ = nullptr;
  CKerningPreview* preview_ = nullptr;
  QMenu* leftMenu_ = nullptr;
  QMenu* rightMenu_ = nullptr;
  EXARRAY<int32> leftClasses_, rightClasses_;
  // Set while the dialog fills its own fields: their change signals then
  // are not the user's.
  bool loading_ = false;
  bool ready_ = false;
};

// Runs the dialog as the main frame does for UM_COMMAND 2010: the font, the
// current glyph (-1 none) and the master first shown; IDOK or IDCANCEL, the
// dialog's left glyph at the end in *leftGlyph.
int RunKerningDialog(QWidget* parent, FONT* font, int glyph, int master, int* leftGlyph);
