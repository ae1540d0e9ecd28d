/*
 * Edits the kerning pairs of a font in a table, with fields for the left glyph, the right glyph
 * and the value. A table row is a glyph index and a position in that glyph's pair list, so the
 * model reads live data and an edit writes straight into the font. selectedRow, leftGlyph, pairPos
 * and value hold the state, and AfterSelection brings the preview, counts, fields, menus and
 * buttons level with it. loading_ mutes the handlers while code fills the controls, and ready_
 * does so until OnInitDialog is done. OnOK prunes pairs before it closes.
 */
#include "dialogs/kerningdlg.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <cstring>
#include <memory>

#include "actions/classsettings.h"
#include "model/font.h"
#include "model/glyph.h"
#include "platform/ddx.h"
#include "platform/panelstate.h"
#include "ui/desktop/ansitext.h"
#include "ui/desktop/dataexchange.h"
#include "ui/desktop/messaging.h"
#include "ui/msgdlg.h"
#include "ui/paint/bitmaps.h"
#include "ui/paint/canvas.h"
#include "ui/paint/paint_resources.h"

namespace {
using namespace win32;

// The read-only name field and the left combo share one place; UpdateControls shows one of them,
// depending on currentOnly. The table and the four tool buttons are made in the constructor.
const DialogTemplate kTemplate = {
    CKerningDialog::kTemplateId,
    "Kerning Information",
    262,
    250,
    {
        {CKerningDialog::kMasterLabelId, "STATIC", 7, 8, 52, 8, "Select &master:", 0},
        {CKerningDialog::kMasterId, "COMBOBOX", 62, 6, 104, 80, "",
         CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
        {-1, "STATIC", 175, 22, 80, 8, "Left glyph:", 0},
        {CKerningDialog::kNameId, "EDIT", 175, 32, 62, 12, "", ES_READONLY | ES_AUTOHSCROLL},
        {CKerningDialog::kLeftComboId, "COMBOBOX", 175, 32, 62, 120, "",
         CBS_DROPDOWN | CBS_SORT | WS_VSCROLL | WS_TABSTOP},
        {-1, "STATIC", 175, 50, 80, 8, "Right glyph:", 0},
        {CKerningDialog::kRightComboId, "COMBOBOX", 175, 60, 62, 120, "",
         CBS_DROPDOWN | CBS_SORT | WS_VSCROLL | WS_TABSTOP},
        {-1, "STATIC", 175, 78, 80, 8, "Kerning:", 0},
        {CKerningDialog::kValueId, "EDIT", 175, 88, 40, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {CKerningDialog::kSpinId, "msctls_updown32", 215, 88, 10, 12, "",
         UDS_AUTOBUDDY | UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_NOTHOUSANDS},
        {-1, "STATIC", 175, 112, 48, 8, "Left count:", 0},
        {CKerningDialog::kLeftCountId, "STATIC", 225, 112, 30, 8, "", SS_NOPREFIX},
        {-1, "STATIC", 175, 124, 48, 8, "Right count: ", 0},
        {CKerningDialog::kRightCountId, "STATIC", 225, 124, 30, 8, "", SS_NOPREFIX},
        {-1, "STATIC", 175, 136, 48, 8, "Total pairs:", 0},
        {CKerningDialog::kTotalId, "STATIC", 225, 136, 30, 8, "", SS_NOPREFIX},
        {CKerningDialog::kCurrentOnlyId, "BUTTON", 7, 176, 200, 10,
         "Show kerning only for the c&urrent glyph", BS_AUTOCHECKBOX | WS_TABSTOP},
        {CKerningDialog::kPreviewFrameId, "STATIC", 7, 190, 248, 34, "", SS_BLACKFRAME},
        {IDOK, "BUTTON", 145, 230, 52, 14, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP},
        {IDCANCEL, "BUTTON", 203, 230, 52, 14, "Cancel", WS_TABSTOP},
    }};

// Null stands for a missing glyph as well as for one without a name; CompareNames and
// LeftOutOfCombos both accept it.
const char* NameOf(const FONT* font, int32 g) {
  if (!GlyphExists(font, g)) return nullptr;
  const GLYPH* glyph = font->GetGlyph(g);
  return glyph->name ? glyph->GetName() : nullptr;
}

// Names compared byte by byte; a missing glyph sorts first.
int CompareNames(const char* a, const char* b) {
  if (!a || !b) return a ? 1 : b ? -1 : 0;
  return std::strcmp(a, b);
}

// A name the glyph combos do not offer.
bool LeftOutOfCombos(const char* name) {
  if (!name || !*name || name[0] == '_') return true;
  if (!std::strcmp(name, ".notdef") || !std::strcmp(name, ".null")) return true;
  if (!std::strncmp(name, "null", 4)) return true;
  // The test is length and prefix alone: uni0041 has 7 characters and is left out, uni00410042 has
  // 11 and stays. Such names are missing from the drop-down but can still be typed.
  return std::strlen(name) == 7 && !std::strncmp(name, "uni", 3);
}

}  // namespace

// ---------------------------------------------------------------------------

int CPairListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(rows.size());
}

int CPairListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

// The position is checked against the glyph's present pair list, so a row that has gone stale
// gives -1.
int32 CPairListModel::RightGlyph(const Row& row) const {
  const GLYPH* g = GlyphExists(font, row.glyph) ? font->GetGlyph(row.glyph) : nullptr;
  return g && row.pos >= 0 && row.pos < g->kernGlyphs.count ? g->kernGlyphs.items[row.pos] : -1;
}

int16 CPairListModel::Value(const Row& row) const {
  const GLYPH* g = GlyphExists(font, row.glyph) ? font->GetGlyph(row.glyph) : nullptr;
  return g && g->kernValues && row.pos >= 0 && row.pos < g->kernGlyphs.count ? PairValue(g, row.pos, master)
                                                                              : 0;
}

// Looks names and values up in the font on each call and keeps no copy, so after a change of value
// in the font a repaint is enough.
QVariant CPairListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || size_t(index.row()) >= rows.size()) return {};
  const Row& row = rows[size_t(index.row())];
  switch (index.column()) {
    case 0:
      return AnsiToQString(NameOf(font, row.glyph));
    case 1:
      return AnsiToQString(NameOf(font, RightGlyph(row)));
    default:
      return QString::number(Value(row));
  }
}

QVariant CPairListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
  static const char* const titles[] = {"Left glyph", "Right glyph", "Kerning"};
  return section >= 0 && section < 3 ? QString::fromLatin1(titles[section]) : QVariant();
}

// A negative argument takes in the whole font. Positions are those in the glyph's own list, so a
// pair whose right glyph is missing leaves a gap: of pairs 0, 1 and 2 with 1 missing, rows for 0
// and 2 remain.
void CPairListModel::Fill(int32 only) {
  beginResetModel();
  rows.clear();
  if (font)
    for (int32 g = 0; g < font->GlyphCount(); ++g) {
      if (!GlyphExists(font, g) || (only >= 0 && g != only)) continue;
      const GLYPH* glyph = font->GetGlyph(g);
      if (!glyph->kernValues) continue;
      for (int32 p = 0; p < glyph->kernGlyphs.count; ++p)
        if (GlyphExists(font, glyph->kernGlyphs.items[p])) rows.push_back({g, p});
    }
  endResetModel();
}

void CPairListModel::Sort(int column) {
  // Each row's names and value looked up once: the compare then only
  // compares (a font may hold tens of thousands of pairs).
  struct Key {
    const char* left;
    const char* right;
    int value;
    bool leftExists, rightExists;
    Row row;
  };
  std::vector<Key> keys;
  keys.reserve(rows.size());
  for (const Row& r : rows) {
    const int32 right = RightGlyph(r);
    keys.push_back({NameOf(font, r.glyph), NameOf(font, right), Value(r), GlyphExists(font, r.glyph),
                    GlyphExists(font, right), r});
  }
  std::stable_sort(keys.begin(), keys.end(), [column](const Key& a, const Key& b) {
    // Rows of missing glyphs first.
    if (a.leftExists != b.leftExists) return !a.leftExists;
    if (a.rightExists != b.rightExists) return !a.rightExists;
    // The chosen column decides first and the names break ties. Under the value column, two pairs
    // of -40 with the left glyphs A and T list A first; full duplicates keep their former order
    // through the stable sort.
    int c = 0;
    switch (column) {
      case 0:
        c = CompareNames(a.left, b.left);
        if (!c) c = CompareNames(a.right, b.right);
        break;
      case 1:
        c = CompareNames(a.right, b.right);
        if (!c) c = CompareNames(a.left, b.left);
        break;
      default:
        c = a.value - b.value;
        if (!c) c = CompareNames(a.left, b.left);
        if (!c) c = CompareNames(a.right, b.right);
        break;
    }
    return c < 0;
  });
  // The reset makes the view drop its selection; SortPairList puts it back.
  beginResetModel();
  for (size_t i = 0; i < keys.size(); ++i) rows[i] = keys[i].row;
  endResetModel();
}

// An index out of range is moved to the nearest end. The begin and end calls let the view shift
// its selection with the rows.
void CPairListModel::InsertRow(int at, Row row) {
  at = std::clamp(at, 0, int(rows.size()));
  beginInsertRows(QModelIndex(), at, at);
  rows.insert(rows.begin() + at, row);
  endInsertRows();
}

void CPairListModel::RemoveRow(int at) {
  if (at < 0 || size_t(at) >= rows.size()) return;
  beginRemoveRows(QModelIndex(), at, at);
  rows.erase(rows.begin() + at);
  endRemoveRows();
}

void CPairListModel::Refresh() {
  if (!rows.empty()) Q_EMIT dataChanged(index(0, 0), index(int(rows.size()) - 1, 2));
}

// ---------------------------------------------------------------------------

int CKerningDialog::rememberedCurrentOnly = 1;

CKerningDialog::CKerningDialog(QWidget* parent) : CDialog(kTemplate, parent) {
  model_ = new CPairListModel(this);
  list_ = new QTableView(this);
  SetControlId(list_, kListId);
  // The model goes in before the selectionModel() connection below, because setModel gives the
  // view a new selection model.
  list_->setModel(model_);
  list_->setGeometry(MapDialogRect(7, 22, 162, 150));
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setShowGrid(true);
  list_->setWordWrap(false);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->verticalHeader()->hide();
  list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 4);
  list_->horizontalHeader()->setSectionsClickable(true);
  list_->horizontalHeader()->setHighlightSections(false);
  if (QWidget* combo = GetDlgItem(kMasterId)) setTabOrder(combo, list_);
  // The image buttons and the menu buttons.
  struct Button {
    int id;
    int bitmap;
    const char* tip;
    QRect at;
  };
  // A bitmap number of 0 marks the two menu buttons, which get a popup menu in place of an icon.
  for (const Button& b : {Button{kAddId, 480, "Add new pair", MapDialogRect(221, 86, 16, 16)},
                          Button{kDeleteId, 474, "Delete pair", MapDialogRect(239, 86, 16, 16)},
                          Button{kLeftClassesId, 0, "Kerning classes of the left glyph",
                                 MapDialogRect(239, 32, 16, 12)},
                          Button{kRightClassesId, 0, "Kerning classes of the right glyph",
                                 MapDialogRect(239, 60, 16, 12)}}) {
    auto* button = new QToolButton(this);
    SetControlId(button, b.id);
    button->setToolTip(QString::fromLatin1(b.tip));
    button->setGeometry(b.at);
    if (b.bitmap) {
      const QImage image = LoadBitmapImage(uint32_t(b.bitmap));
      if (!image.isNull()) button->setIcon(QIcon(QPixmap::fromImage(image)));
    } else {
      button->setText(QStringLiteral("@"));
      button->setPopupMode(QToolButton::InstantPopup);
      QMenu* menu = new QMenu(button);
      button->setMenu(menu);
      (b.id == kLeftClassesId ? leftMenu_ : rightMenu_) = menu;
      // UpdateClassMenus stores the class index plus one, so an action without data reads as 0 and
      // becomes -1, which ShowClass ignores.
      connect(menu, &QMenu::triggered, this, [this](QAction* a) { ShowClass(a->data().toInt() - 1); });
    }
  }
  for (QComboBox* combo : {LeftCombo(), RightCombo()}) {
    if (!combo) continue;
    // The text stays as typed: the system's combo completes nothing.
    combo->setCompleter(nullptr);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMaxVisibleItems(20);
  }
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { OnSelectionChanged(); });
  connect(list_->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int column) { SortPairList(column); });
  // Typing and picking both end in SelectLeftGlyph, which may then run twice for one pick; the
  // second run finds the glyph unchanged.
  if (QComboBox* left = LeftCombo()) {
    connect(left, &QComboBox::editTextChanged, this, [this](const QString& t) {
      if (!loading_ && ready_) SelectLeftGlyph(t);
    });
    connect(left, QOverload<int>::of(&QComboBox::activated), this, [this, left](int i) {
      if (!loading_ && ready_) SelectLeftGlyph(left->itemText(i));
    });
  }
  if (QComboBox* right = RightCombo()) {
    connect(right, &QComboBox::editTextChanged, this, [this](const QString& t) {
      if (!loading_ && ready_) SelectRightGlyph(t);
    });
    connect(right, QOverload<int>::of(&QComboBox::activated), this, [this, right](int i) {
      if (!loading_ && ready_) SelectRightGlyph(right->itemText(i));
    });
  }
  if (auto* masters = Item<QComboBox>(kMasterId))
    connect(masters, QOverload<int>::of(&QComboBox::activated), this, [this](int i) { SetMaster(i); });
  if (auto* edit = Item<QLineEdit>(kValueId))
    connect(edit, &QLineEdit::textChanged, this, [this] { OnValueChanged(); });
  OnClicked(kAddId, [this] { OnAddPair(); });
  OnClicked(kDeleteId, [this] { OnDeletePair(); });
  OnClicked(kCurrentOnlyId, [this] { OnCurrentOnly(); });
}

CKerningDialog::~CKerningDialog() = default;

QComboBox* CKerningDialog::LeftCombo() const { return Item<QComboBox>(kLeftComboId); }
QComboBox* CKerningDialog::RightCombo() const { return Item<QComboBox>(kRightComboId); }

// With no left glyph chosen, the current glyph stands in while the table is limited to it.
int32 CKerningDialog::ShownLeftGlyph() const {
  return leftGlyph < 0 && currentOnly ? currentGlyph : leftGlyph;
}

// A selected row decides over the right glyph typed last, so preview and counts follow the table.
int32 CKerningDialog::ShownRightGlyph() const {
  if (selectedRow >= 0 && size_t(selectedRow) < model_->rows.size())
    return model_->RightGlyph(model_->rows[size_t(selectedRow)]);
  return rightGlyph;
}

int CKerningDialog::SelectedValue() const {
  return selectedRow >= 0 && size_t(selectedRow) < model_->rows.size()
             ? model_->Value(model_->rows[size_t(selectedRow)])
             : 0;
}

// Loading sets just the box. Saving also updates the static rememberedCurrentOnly, so the next
// dialog opens with the same choice.
void CKerningDialog::DoDataExchange(CDataExchange* dx) {
  int only = currentOnly ? 1 : 0;
  DDX_Check(dx, kCurrentOnlyId, only);
  if (dx->saveAndValidate) {
    currentOnly = only != 0;
    rememberedCurrentOnly = only;
  }
}

bool CKerningDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  model_->font = font;
  if (!font) {
    currentGlyph = -1;
    master = 0;
  }
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // 60 pixels go to the value column and the names share the rest: with 320 left after frame and
  // scroll bar, (320 - 60) / 2 gives 130 each.
  const int names = std::max(30, (list_->width() - 2 * list_->frameWidth() - bar - 60) / 2);
  list_->horizontalHeader()->resizeSection(0, names);
  list_->horizontalHeader()->resizeSection(1, names);
  list_->horizontalHeader()->resizeSection(2, 60);

  auto* masters = Item<QComboBox>(kMasterId);
  if (font && font->Masters() > 1) {
    if (masters) {
      FillMasterCombo(masters, font);
      master = std::clamp(master, 0, font->Masters() - 1);
      masters->setCurrentIndex(master);
    }
  } else {
    master = 0;
    // Everything moves up by the master row; the dialog shrinks as much.
    const int dy = list_->y() - (masters ? masters->y() : list_->y());
    if (masters) masters->hide();
    if (QWidget* label = GetDlgItem(kMasterLabelId)) label->hide();
    // isVisibleTo is used because the dialog is not on screen yet and isVisible would be false.
    // The loop has to run before UpdateControls hides the left combo or the name field, as a
    // hidden child is not moved. In template units the shift is 22 - 6 = 16.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (child->isVisibleTo(this) || child == list_) child->move(child->x(), child->y() - dy);
    setFixedSize(width(), height() - dy);
  }
  model_->master = master;

  // The glyph names of the two combos: at most 500, in glyph order, sorted
  // as the list sorts them.
  QStringList namesList;
  if (font)
    for (int32 g = 0; g < font->GlyphCount() && namesList.size() < kMaxComboNames; ++g) {
      const char* name = NameOf(font, g);
      if (!LeftOutOfCombos(name)) namesList << AnsiToQString(name);
    }
  namesList.sort(Qt::CaseInsensitive);
  for (QComboBox* combo : {LeftCombo(), RightCombo()}) {
    // addItems on an empty combo selects its first entry; the signals are blocked and the choice
    // is then cleared, so both fields start blank.
    const QSignalBlocker quiet(combo);
    combo->addItems(namesList);
    combo->setCurrentIndex(-1);
    combo->setEditText(QString());
  }
  // This range is for the spin control; OnValueChanged accepts typed numbers over the whole 16-bit
  // range.
  if (auto* spin = Item<CSpinButtonCtrl>(kSpinId)) spin->SetRange(-1000, 1000);
  preview_ = new CKerningPreview(this, this);
  preview_->draggable = false;
  PlaceOver(preview_, this, kPreviewFrameId, kPreviewId);

  // Without a valid current glyph the filter is switched off and its box disabled. The remembered
  // choice is not overwritten, so it still holds for the next dialog.
  currentOnly = rememberedCurrentOnly != 0;
  if (!GlyphExists(font, currentGlyph)) {
    currentGlyph = -1;
    currentOnly = false;
    if (QWidget* box = GetDlgItem(kCurrentOnlyId)) box->setEnabled(false);
  }
  loading_ = true;
  UpdateData(false);
  SetDlgItemText(kValueId, QStringLiteral("0"));
  loading_ = false;
  FillPairList();
  SortPairList(0);
  // loading_ is clear here, so the selection runs through OnSelectionChanged to SelectRow. The
  // call after it covers an empty table, and ready_ comes last so that the edit fields stay mute
  // until then.
  if (!model_->rows.empty()) SelectModelRow(0);
  AfterSelection();
  ready_ = true;
  return true;
}

// Rebuilding invalidates row numbers, so the selected row is forgotten and callers choose again.
void CKerningDialog::FillPairList() {
  model_->Fill(currentOnly ? currentGlyph : -1);
  selectedRow = -1;
}

// The selected pair is remembered by glyph and position, since its row number changes with the
// sort. The selection is restored under loading_, as the fields already show that pair.
void CKerningDialog::SortPairList(int column) {
  CPairListModel::Row chosen{-1, -1};
  if (selectedRow >= 0 && size_t(selectedRow) < model_->rows.size()) chosen = model_->rows[size_t(selectedRow)];
  loading_ = true;
  model_->Sort(column);
  loading_ = false;
  selectedRow = -1;
  if (chosen.glyph < 0) return;
  for (size_t r = 0; r < model_->rows.size(); ++r)
    if (model_->rows[r].glyph == chosen.glyph && model_->rows[r].pos == chosen.pos) {
      loading_ = true;
      list_->selectRow(int(r));
      loading_ = false;
      selectedRow = int(r);
      list_->scrollTo(model_->index(int(r), 0));
      break;
    }
}

// Moves the selection in the view and leaves the dialog's members alone. Callers that hold
// loading_ set selectedRow themselves or through SelectRow; otherwise OnSelectionChanged does it.
void CKerningDialog::SelectModelRow(int row) {
  if (row < 0 || size_t(row) >= model_->rows.size()) return;
  list_->selectRow(row);
  list_->setCurrentIndex(model_->index(row, 0));
  list_->scrollTo(model_->index(row, 0));
}

void CKerningDialog::ClearSelection() {
  loading_ = true;
  list_->clearSelection();
  loading_ = false;
  selectedRow = -1;
}

void CKerningDialog::OnSelectionChanged() {
  if (loading_) return;
  const QModelIndexList rows = list_->selectionModel()->selectedRows();
  // leftGlyph stays when the selection is emptied, so the preview and counts keep showing it.
  if (rows.isEmpty()) {
    selectedRow = -1;
    pairPos = -1;
    AfterSelection();
    return;
  }
  SelectRow(rows.first().row());
}

void CKerningDialog::SelectRow(int row) {
  if (row < 0 || size_t(row) >= model_->rows.size()) return;
  selectedRow = row;
  leftGlyph = model_->rows[size_t(row)].glyph;
  pairPos = model_->rows[size_t(row)].pos;
  const QString name = AnsiToQString(NameOf(font, leftGlyph));
  loading_ = true;
  SetDlgItemText(kNameId, name);
  if (!currentOnly)
    if (QComboBox* left = LeftCombo()) {
      // A glyph left out of the list gives index -1, and setEditText then shows its name all the
      // same.
      left->setCurrentIndex(FindComboEntry(left, name));
      left->setEditText(name);
    }
  loading_ = false;
  AfterSelection();
}

// The order counts: ShowPair sets value and UpdateClassMenus the class lists, and UpdateControls
// enables buttons from both.
void CKerningDialog::AfterSelection() {
  preview_->Redraw();
  UpdateCounts();
  ShowPair();
  UpdateClassMenus();
  UpdateControls();
}

int CKerningDialog::FindComboEntry(QComboBox* combo, const QString& text) {
  if (!combo) return -1;
  for (int i = 0; i < combo->count(); ++i)
    if (combo->itemText(i) == text) return i;
  return -1;
}

// Without a selected row the right name and the value stay as typed, so they can be used for a new
// pair.
void CKerningDialog::ShowPair() {
  loading_ = true;
  if (selectedRow >= 0 && size_t(selectedRow) < model_->rows.size()) {
    const CPairListModel::Row& row = model_->rows[size_t(selectedRow)];
    rightGlyph = model_->RightGlyph(row);
    const QString name = AnsiToQString(NameOf(font, rightGlyph));
    if (QComboBox* right = RightCombo()) {
      right->setCurrentIndex(FindComboEntry(right, name));
      right->setEditText(name);
    }
    value = model_->Value(row);
    SetDlgItemText(kValueId, QString::number(value));
  } else if (currentOnly) {
    SetDlgItemText(kNameId, AnsiToQString(NameOf(font, currentGlyph)));
  }
  loading_ = false;
}

// Left and right counts include pairs of value 0, while the total counts pairs that are nonzero in
// the shown master. Finding the right count means a pass over the whole font, as pairs are stored
// with their left glyph.
void CKerningDialog::UpdateCounts() {
  QString leftCount, rightCount, total;
  const int32 l = ShownLeftGlyph();
  if (font && GlyphExists(font, l)) {
    const GLYPH* g = font->GetGlyph(l);
    leftCount = QString::number(g->kernValues ? g->kernGlyphs.count : 0);
    const int32 r = ShownRightGlyph();
    int right = 0, nonzero = 0;
    for (int32 i = 0; i < font->GlyphCount(); ++i) {
      if (!GlyphExists(font, i)) continue;
      const GLYPH* h = font->GetGlyph(i);
      if (!h->kernValues) continue;
      for (int32 p = 0; p < h->kernGlyphs.count; ++p) {
        right += h->kernGlyphs.items[p] == r;
        nonzero += PairValue(h, p, master) != 0;
      }
    }
    rightCount = QString::number(right);
    total = QString::number(nonzero);
  }
  SetDlgItemText(kLeftCountId, leftCount);
  SetDlgItemText(kRightCountId, rightCount);
  SetDlgItemText(kTotalId, total);
}

void CKerningDialog::UpdateClassMenus() {
  if (font) {
    font->FindKeyClasses(&leftClasses_, ShownLeftGlyph());
    font->FindKeyClasses(&rightClasses_, ShownRightGlyph());
  } else {
    leftClasses_.Clear();
    rightClasses_.Clear();
  }
  for (auto [menu, classes] : {std::pair{leftMenu_, &leftClasses_}, std::pair{rightMenu_, &rightClasses_}}) {
    if (!menu) continue;
    menu->clear();
    for (int32 i = 0; i < classes->count; ++i) {
      const int32 cls = classes->items[i];
      QAction* a = menu->addAction(AnsiToQString(ClassNameOf(font->classes[size_t(cls)].get()).c_str()));
      a->setData(cls + 1);
    }
  }
}

void CKerningDialog::UpdateControls() {
  auto enable = [this](int id, bool on) {
    if (QWidget* w = GetDlgItem(id)) w->setEnabled(on);
  };
  // Delete needs a row and Add needs none, so the two are not enabled together. Add also wants a
  // nonzero value, in line with OnOK, which drops pairs that hold nothing but zeros.
  enable(kDeleteId, selectedRow >= 0);
  enable(kAddId, value != 0 && selectedRow < 0);
  if (QWidget* left = GetDlgItem(kLeftComboId)) left->setVisible(!currentOnly);
  if (QWidget* name = GetDlgItem(kNameId)) name->setVisible(currentOnly);
  enable(kLeftClassesId, leftClasses_.count > 0);
  enable(kRightClassesId, rightClasses_.count > 0);
}

void CKerningDialog::ShowClass(int cls) {
  if (cls >= 0) SendToMainWindow(UM_PANELSTATE, PANELSTATE_SHOW_CLASS, cls);
}

// Runs on each change of the text, so half-typed names come here too. An unknown name clears the
// left glyph; a new glyph selects its first row or, if it has none, clears the selection; the same
// glyph just refreshes.
void CKerningDialog::SelectLeftGlyph(const QString& text) {
  if (!font) return;
  int32 g = -1;
  const std::string name = QStringToAnsi(text);
  if (!name.empty() && font->FindGlyph(name.c_str(), &g, true)) {
    if (g != leftGlyph) {
      int row = -1;
      for (size_t r = 0; r < model_->rows.size() && row < 0; ++r)
        if (model_->rows[r].glyph == g) row = int(r);
      leftGlyph = g;
      if (row >= 0) {
        // loading_ keeps SelectRow from writing into the combo in which the user is typing; the
        // members it would set are set here.
        loading_ = true;
        SelectModelRow(row);
        loading_ = false;
        selectedRow = row;
        pairPos = model_->rows[size_t(row)].pos;
        SetDlgItemText(kNameId, AnsiToQString(NameOf(font, g)));
      } else {
        ClearSelection();
        pairPos = -1;
      }
    }
  } else {
    ClearSelection();
    leftGlyph = pairPos = -1;
  }
  AfterSelection();
}

// Looks for the pair of leftGlyph and the typed name. If the table has it, its row is selected; if
// not, the selection is cleared and value stays, so the pair can be added with it. An unknown name
// leaves the selection as it was.
void CKerningDialog::SelectRightGlyph(const QString& text) {
  if (!font) return;
  int32 r = -1;
  const std::string name = QStringToAnsi(text);
  const int32 l = leftGlyph;
  if (GlyphExists(font, l) && !name.empty() && font->FindGlyph(name.c_str(), &r, true)) {
    rightGlyph = r;
    const GLYPH* g = font->GetGlyph(l);
    const int p = g->kernValues ? g->FindKernPair(r) : -1;
    const bool selected = selectedRow >= 0 && model_->rows[size_t(selectedRow)].glyph == l &&
                          model_->rows[size_t(selectedRow)].pos == p;
    if (!selected) {
      int row = -1;
      for (size_t i = 0; p >= 0 && i < model_->rows.size() && row < 0; ++i)
        if (model_->rows[i].glyph == l && model_->rows[i].pos == p) row = int(i);
      if (row >= 0) {
        loading_ = true;
        SelectModelRow(row);
        loading_ = false;
        selectedRow = row;
        pairPos = p;
      } else {
        ClearSelection();
      }
    }
  }
  // The typed name stays in the field; the others follow.
  preview_->Redraw();
  UpdateCounts();
  if (selectedRow >= 0) {
    loading_ = true;
    value = SelectedValue();
    SetDlgItemText(kValueId, QString::number(value));
    loading_ = false;
  }
  UpdateClassMenus();
  UpdateControls();
}

// The model gets the master before Refresh, because cells read their value through it. ShowPair
// then loads the value that UpdateControls uses.
void CKerningDialog::SetMaster(int m) {
  master = font && m >= 0 && m < font->Masters() ? m : 0;
  model_->master = master;
  model_->Refresh();
  UpdateCounts();
  ShowPair();
  preview_->Redraw();
  UpdateControls();
}

void CKerningDialog::ChangedGlyph(int32 glyph) {
  SendToMainWindow(UM_FONTCHANGED, WParam(glyph), PtrParam(font));
  // Cancel puts back the current glyph alone: once another glyph changed
  // it can no longer undo the dialog's work.
  if (glyph != currentGlyph)
    if (QWidget* cancel = GetDlgItem(IDCANCEL)) cancel->setEnabled(false);
}

// Edits the font as the user types, without waiting for OK. loading_ and ready_ filter out texts
// set by code.
void CKerningDialog::OnValueChanged() {
  if (loading_ || !ready_ || !font) return;
  const QString typed = GetDlgItemText(kValueId).trimmed();
  // A number still being typed.
  if (typed.isEmpty() || typed == QLatin1String("-")) return;
  int32 v = 0;
  const QByteArray bytes = typed.toLatin1();
  if (!ScanTextInt(std::string_view(bytes.constData(), size_t(bytes.size())), &v) || v < -32768 ||
      v > 32767) {
    // Kerning values are 16 bits: a number beyond them is refused as the
    // field refuses any text that is no number.
    ShowDataExchangePrompt(this, DataExchangePrompt(kPromptParseInt));
    if (auto* edit = Item<QLineEdit>(kValueId)) {
      edit->setFocus();
      edit->selectAll();
    }
    return;
  }
  // Kept even with no row selected, since OnAddPair takes the new pair's value from it.
  value = v;
  if (selectedRow >= 0 && size_t(selectedRow) < model_->rows.size()) {
    const CPairListModel::Row row = model_->rows[size_t(selectedRow)];
    GLYPH* g = GlyphExists(font, row.glyph) ? font->GetGlyph(row.glyph) : nullptr;
    if (g && g->kernValues && row.pos < g->kernGlyphs.count && master < g->kernValues->width) {
      // Values lie pair by pair with one number per master: with width 2, position 3 and master 1
      // are item 3 * 2 + 1 = 7.
      g->kernValues->items[size_t(row.pos) * size_t(g->kernValues->width) + size_t(master)] = int16(v);
      const QModelIndex cell = model_->index(selectedRow, 2);
      Q_EMIT model_->dataChanged(cell, cell);
      preview_->Redraw();
      ChangedGlyph(row.glyph);
    }
  }
  UpdateControls();
}

void CKerningDialog::OnAddPair() {
  if (!font) return;
  const int32 target = currentOnly ? currentGlyph : leftGlyph;
  int32 r = -1;
  const std::string name = RightCombo() ? QStringToAnsi(RightCombo()->currentText()) : std::string();
  if (!GlyphExists(font, target) || name.empty() || !font->FindGlyph(name.c_str(), &r, true)) return;
  list_->setFocus();
  GLYPH* g = font->GetGlyph(target);
  // Pairs without their values cannot be trusted; the new pair starts the
  // list anew, as setting a pair does.
  if (!g->kernValues) {
    g->kernGlyphs.Clear();
    g->kernValues = std::make_unique<EXARRAY<int16>>(g->masters);
  }
  // One value per master; the other masters start at 0. kernGlyphs and kernValues must grow
  // together, since a position indexes both.
  std::vector<int16> row(size_t(g->kernValues->width), 0);
  if (master < int(row.size())) row[size_t(master)] = int16(value);
  g->kernGlyphs.Append(&r, 1);
  g->kernValues->Append(row.data(), 1);
  ChangedGlyph(target);
  // Add is enabled with no row selected, so the new pair normally goes to the top of the table and
  // not to its sorted place. In the glyph it is last, hence count - 1.
  const int at = selectedRow >= 0 ? selectedRow : 0;
  model_->InsertRow(at, {target, g->kernGlyphs.count - 1});
  loading_ = true;
  SelectModelRow(at);
  loading_ = false;
  // SelectRow is called directly, with the view's signal muted, so the fields refresh once even if
  // the view reports no change.
  SelectRow(at);
}

void CKerningDialog::OnDeletePair() {
  if (!font || selectedRow < 0 || size_t(selectedRow) >= model_->rows.size()) return;
  const int at = selectedRow;
  // A copy, because RemoveRow erases the original. loading_ hides the selection change the view
  // makes when its row goes.
  const CPairListModel::Row row = model_->rows[size_t(at)];
  loading_ = true;
  model_->RemoveRow(at);
  loading_ = false;
  GLYPH* g = GlyphExists(font, row.glyph) ? font->GetGlyph(row.glyph) : nullptr;
  // A glyph's last pair goes through ClearKerning instead of being removed as one entry, and the
  // selection is cleared.
  if (g && g->kernGlyphs.count <= 1) {
    g->ClearKerning();
    ClearSelection();
    pairPos = -1;
  } else if (g) {
    // Later pairs of the same glyph move down one place, so their rows must too: after position 2
    // of 5 goes, 3 and 4 become 2 and 3. Without this the table would show neighbouring pairs.
    for (CPairListModel::Row& other : model_->rows)
      if (other.glyph == row.glyph && other.pos > row.pos) --other.pos;
    g->kernGlyphs.RemoveAt(row.pos, 1, false);
    if (g->kernValues) g->kernValues->RemoveAt(row.pos, 1, false);
    model_->Refresh();
    // The row that moved up is selected next, or the new last one: deleting row 7 of 0 to 7 gives
    // min(7, 6) = 6.
    const int next = std::min(at, int(model_->rows.size()) - 1);
    if (next >= 0) {
      loading_ = true;
      SelectModelRow(next);
      loading_ = false;
      selectedRow = next;
      leftGlyph = model_->rows[size_t(next)].glyph;
      pairPos = model_->rows[size_t(next)].pos;
    } else {
      ClearSelection();
    }
  }
  ChangedGlyph(row.glyph);
  AfterSelection();
}

void CKerningDialog::OnCurrentOnly() {
  UpdateData(true);
  FillPairList();
  SortPairList(0);
  ClearSelection();
  if (!model_->rows.empty()) {
    loading_ = true;
    SelectModelRow(0);
    loading_ = false;
    SelectRow(0);
    return;
  }
  AfterSelection();
}

// Works on the whole font, whatever the table shows. It changes positions without touching the
// model's rows, so it is for the moment of closing.
void CKerningDialog::RemoveZeroAndDuplicatePairs() {
  if (!font) return;
  bool yesForAll = false;
  for (int32 i = 0; i < font->GlyphCount(); ++i) {
    if (!GlyphExists(font, i)) continue;
    GLYPH* g = font->GetGlyph(i);
    if (!g->kernValues) continue;
    const int32 w = g->kernValues->width;
    int answer = yesForAll ? 1 : 0;  // 0: not asked yet for this glyph
    for (int32 p = 0; p < g->kernGlyphs.count;) {
      bool zero = true;
      // A pair goes when it is 0 in all masters; one that is 0 in the first and -20 in the second
      // stays.
      for (int32 m = 0; m < w; ++m) zero = zero && g->kernValues->items[size_t(p) * size_t(w) + size_t(m)] == 0;
      if (zero) {
        g->kernGlyphs.RemoveAt(p, 1, false);
        g->kernValues->RemoveAt(p, 1, false);
        // p is not advanced, because the next pair has moved into its place; the same holds for q
        // below.
        continue;
      }
      for (int32 q = p + 1; q < g->kernGlyphs.count;) {
        if (g->kernGlyphs.items[q] != g->kernGlyphs.items[p]) {
          ++q;
          continue;
        }
        // The question comes once per glyph: answer 1 removes, 2 keeps. Result 6 also carries over
        // to the glyphs that follow. Of removed duplicates the first one is kept.
        if (answer == 0) {
          CMsgDlg dlg(this, CMsgDlg::kTemplate);
          dlg.m_strMessage = QStringLiteral("You have two or more pairs with the same right glyph "
                                            "defined for the glyph %1.")
                                 .arg(AnsiToQString(g->GetName()));
          dlg.m_strQuestion = QStringLiteral("Remove duplicated pairs automatically?");
          dlg.m_strOk = QStringLiteral("&Yes");
          dlg.m_strCancel = QStringLiteral("&No");
          dlg.m_bShowYesAll = 1;
          const int r = dlg.DoModal();
          answer = r == 1 || r == 6 ? 1 : 2;
          if (r == 6) yesForAll = true;
        }
        if (answer == 1) {
          g->kernGlyphs.RemoveAt(q, 1, false);
          g->kernValues->RemoveAt(q, 1, false);
        } else {
          ++q;
        }
      }
      ++p;
    }
    // A glyph left without pairs also loses kernValues, which the rest of the dialog takes as the
    // sign that it has kerning.
    if (g->kernGlyphs.count == 0) {
      g->kernGlyphs.Clear();
      g->kernValues.reset();
    }
  }
}

void CKerningDialog::OnOK() {
  RemoveZeroAndDuplicatePairs();
  EndDialog(IDOK);
}

int RunKerningDialog(QWidget* parent, FONT* font, int glyph, int master, int* leftGlyph) {
  // The result is preset so that it is -1 if no dialog runs. After DoModal it takes the dialog's
  // left glyph whatever the answer was.
  if (leftGlyph) *leftGlyph = -1;
  if (!font) return IDCANCEL;
  CKerningDialog dlg(parent);
  dlg.font = font;
  dlg.currentGlyph = glyph;
  dlg.master = master;
  const int answer = dlg.DoModal();
  if (leftGlyph) *leftGlyph = dlg.leftGlyph;
  return answer;
}

// ---------------------------------------------------------------------------

CKerningPreview::CKerningPreview(CKerningDialog* owner, QWidget* parent)
    : CGlyphStripWnd(parent), owner_(owner) {}

// Draws the left glyph and, if there is one, the right glyph beside it. A selected pair is black
// and kerned; a right glyph typed without a row is grey and stands at the plain advance.
void CKerningPreview::OnPaint(PAINTSTRUCT& ps) {
  CANVAS canvas;
  canvas.paint = ps;
  canvas.BeginBuffer();
  const QSize size = ClientSize();
  const GRECT client{0, 0, size.width(), size.height()};
  const GRECT clip{1, 1, client.right - 1, client.bottom - 1};
  const GRECT draw{2, 2, client.right - 2, client.bottom - 2};
  canvas.Frame3DThinSunken(client);
  FONT* font = owner_->font;
  const int32 l = owner_->ShownLeftGlyph();
  if (!canvas.target || !font || !GlyphExists(font, l)) {
    canvas.FillButtonFace(clip);
    canvas.EndBuffer();
    return;
  }
  canvas.SaveDC();
  canvas.target->IntersectClipRect(clip.left, clip.top, clip.right, clip.bottom);
  canvas.FillWhite(clip);
  const int m = owner_->master;
  const bool selected = owner_->selectedRow >= 0;
  const int32 r = owner_->ShownRightGlyph();
  GLYPH* left = font->GetGlyph(l);
  SCREENMAP map{0, 0, 1.0, -1.0};
  VIEWXFORM view;
  view.master = m;
  view.map = &map;
  IRECT fit;
  fit.Set(draw.left, draw.top, draw.right, draw.bottom);
  // The fit is made for the left glyph, and the right one is drawn with the same map.
  left->FitToView(&view, 100.0, &fit, font->glyphs.get(), 0, font->info.upm ? font->info.upm : 1000);
  const double scale = map.scaleX;
  const double slant = FontSlant(font);
  int x = 6;
  FillAt(&canvas, &view, &map, left, x, 0, font, slant, 20);
  if (GlyphExists(font, r)) {
    GLYPH* right = font->GetGlyph(r);
    const int advance = left->metrics && m < left->masters ? left->metrics[m].x : 0;
    const int k = selected ? owner_->SelectedValue() : 0;
    // Advance and kerning are both in font units and scaled together: (600 - 50) * 0.04 gives 22
    // pixels.
    x += RoundInt((advance + k) * scale);
    if (right->HasData(GLYPH::kDataNodes | GLYPH::kDataComponents)) {
      FillAt(&canvas, &view, &map, right, x, selected ? 0 : win::RGB(192, 192, 192), font, slant, 20);
    } else {
      // A glyph without an outline: a bracket under the baseline over its
      // advance.
      canvas.FlushPixels();
      canvas.FreePixels();
      // Moving the map's origin to x makes MapX(0) the glyph's own origin and MapX(w) the end of
      // its advance.
      map.originX = x;
      const int w = right->metrics && m < right->masters ? right->metrics[m].x : 0;
      const int x0 = view.MapX(0), x1 = view.MapX(w), y = view.MapY(0);
      if (g_paintResources) canvas.SelectPen(g_paintResources->Pen(7));
      canvas.MoveTo(x0, y + 2);
      canvas.LineTo(x0, y + 6);
      canvas.LineTo(x1 + 1, y + 6);
      canvas.MoveTo(x0, y + 5);
      canvas.LineTo(x1, y + 5);
      canvas.LineTo(x1, y + 1);
    }
  }
  canvas.FlushPixels();
  canvas.FreePixels();
  canvas.RestoreDC();
  canvas.EndBuffer();
}
