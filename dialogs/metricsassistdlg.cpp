/*
 * Puts a modal dialog over an engine that holds one settings item per glyph class. Three copies of
 * the state are kept in step: the list rows (order and check boxes), the engine's items, and the
 * editor fields that UpdateData moves to and from the controls. A row event runs OnRowChanged,
 * which loads the editors from the item; an edit goes the other way, into the current row's item,
 * then to the row's columns and the preview. The guard flag stops changes made by code from being
 * taken for the user's. SyncRows has to run before the engine stores, writes or applies, since the
 * engine reads its own copy of order and checks.
 */
#include "dialogs/metricsassistdlg.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <algorithm>
#include <cstring>
#include <memory>

#include "actions/classsettings.h"
#include "formats/postscript/t1metricsset.h"
#include "model/font.h"
#include "model/glyph.h"
#include "outline/filters.h"
#include "platform/commandids.h"
#include "platform/panelstate.h"
#include "ui/batchundo.h"
#include "ui/controls.h"
#include "ui/desktop/ansitext.h"
#include "ui/desktop/messaging.h"
#include "ui/msgdlg.h"
#include "ui/paint/bitmaps.h"
#include "ui/paint/canvas.h"
#include "ui/toolbarids.h"

namespace {
using namespace win32;

// Positions are in dialog units. The spin button must stay directly after the value edit:
// UDS_AUTOBUDDY ties it to the control created before it. The order of the unit list matters too,
// as its index is stored as the item's mode: 0 is Units, 1 is Percent. The list, the toolbar and
// the two image buttons are not here; they are created in code.
const DialogTemplate kTemplate = {
    CMetricsAssistance::kTemplateId,
    "Metrics Assistance",
    290,
    295,
    {
        {CMetricsAssistance::kMasterLabelId, "STATIC", 7, 24, 55, 8, "Select &master:", 0},
        {CMetricsAssistance::kMasterId, "COMBOBOX", 64, 22, 130, 80, "",
         CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
        {CMetricsAssistance::kLabelId, "EDIT", 7, 146, 118, 12, "", ES_READONLY | ES_AUTOHSCROLL},
        {CMetricsAssistance::kLeftId, "BUTTON", 131, 147, 22, 10, "&L", BS_AUTOCHECKBOX | WS_TABSTOP},
        {CMetricsAssistance::kRightId, "BUTTON", 155, 147, 22, 10, "&R", BS_AUTOCHECKBOX | WS_TABSTOP},
        {CMetricsAssistance::kWidthId, "BUTTON", 179, 147, 24, 10, "&W", BS_AUTOCHECKBOX | WS_TABSTOP},
        {CMetricsAssistance::kValueId, "EDIT", 205, 146, 36, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {CMetricsAssistance::kSpinId, "msctls_updown32", 241, 146, 10, 12, "",
         UDS_AUTOBUDDY | UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_NOTHOUSANDS},
        {CMetricsAssistance::kUnitId, "COMBOBOX", 244, 146, 39, 40, "Units\nPercent",
         CBS_DROPDOWNLIST | WS_TABSTOP},
        {CMetricsAssistance::kMeasureId, "BUTTON", 7, 162, 150, 10, "Use the &measurement line",
         BS_AUTOCHECKBOX | WS_TABSTOP},
        {CMetricsAssistance::kPreviewFrameId, "STATIC", 7, 176, 276, 42, "", SS_BLACKFRAME},
        {CMetricsAssistance::kClassTextId, "EDIT", 7, 224, 244, 40, "",
         ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP},
        {CMetricsAssistance::kApplyId, "BUTTON", 7, 274, 70, 14, "&Apply and Save", WS_TABSTOP},
        {IDOK, "BUTTON", 169, 274, 54, 14, "&Save", BS_DEFPUSHBUTTON | WS_TABSTOP},
        {IDCANCEL, "BUTTON", 229, 274, 54, 14, "Cancel", WS_TABSTOP},
    }};

// Label and pattern alternate between bars, and a double bar ends the list. The .meq pattern
// appears for opening only, since that format is read and not written.
const char kOpenFilter[] =
    "Metrics Assistance (*.kvm)|*.kvm|Vessalindore (*.meq)|*.meq|Text Files (*.txt)|*.txt||";
const char kSaveFilter[] = "Metrics Assistance (*.kvm)|*.kvm|Text Files (*.txt)|*.txt||";
const char kFolderKey[] = "MetricsAssistance";

// The static flag makes registration happen once per process, however many times the dialog is
// constructed.
void RegisterToolbar() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterToolbarResource(IDR_METRICSASSIST_TOOLBAR,
                          {16, 15,
                           {ID_METRICSASSIST_OPEN, ID_METRICSASSIST_SAVE, 0, ID_ASSIST_SELECT_ALL,
                            ID_ASSIST_DESELECT}});
}

// The class name as the settings count it: at most 254 characters.
std::string ShortClassName(const char* text) {
  char name[255];
  GetClassName(name, sizeof name, text);
  return name;
}

}  // namespace

// Each set flag adds its word with a trailing ", ", and the last separator is cut off: left and
// width give "left, width, " and then "left, width". With no flag set the text is empty and
// nothing is cut.
QString MetricsCopyText(const METRICSCLASSITEM& it) {
  QString text;
  if (it.left) text += QStringLiteral("left, ");
  if (it.right) text += QStringLiteral("right, ");
  if (it.width) text += QStringLiteral("width, ");
  if (text.endsWith(QStringLiteral(", "))) text.chop(2);
  return text;
}

// Only %1 is replaced by arg; the second percent sign in "%1%" is printed as it stands, so value
// 10 reads "10%" in mode 1 and "10 units" in other modes.
QString MetricsAdjustText(const METRICSCLASSITEM& it) {
  return it.mode == 1 ? QStringLiteral("%1%").arg(it.value) : QStringLiteral("%1 units").arg(it.value);
}

// ---------------------------------------------------------------------------

CMetricsAssistance::CMetricsAssistance(QWidget* parent) : CPanelDlg(kTemplate, nullptr) {
  setParent(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                        Qt::WindowCloseButtonHint);
  setFixedSize(MapDialogRect(0, 0, kTemplate.cx, kTemplate.cy).size());
  RegisterToolbar();
  list_ = new CRearrangeListCtrl(this);
  SetControlId(list_, kListId);
  SetupReportList(list_);
  list_->setGeometry(MapDialogRect(7, 40, 276, 100));
  list_->setHeaderLabels({QStringLiteral("Class Name"), QStringLiteral("Copy Metrics"),
                          QStringLiteral("Adjust")});
  // The list is created after the template's controls and would come last in the tab order; this
  // puts it right behind the master combo.
  if (QWidget* combo = GetDlgItem(kMasterId)) setTabOrder(combo, list_);
  // The two image buttons beside the class text.
  struct ImageButton {
    int id;
    int bitmap;
    const char* tip;
    int y;
  };
  for (const ImageButton& b : {ImageButton{kReplaceId, 479, "Replace the class text", 224},
                               ImageButton{kNewClassId, 483, "Add a new class", 244}}) {
    auto* button = new QToolButton(this);
    SetControlId(button, b.id);
    button->setToolTip(QString::fromLatin1(b.tip));
    const QImage image = LoadBitmapImage(uint32_t(b.bitmap));
    // Without its bitmap the button still works and keeps its tool tip; it just has no icon.
    if (!image.isNull()) button->setIcon(QIcon(QPixmap::fromImage(image)));
    button->setGeometry(MapDialogRect(255, b.y, 28, 16));
  }
  // The guard is handed over as a function, so its value is read when a row notification arrives
  // and not once at this point.
  WatchClassRows(list_, this, [this] { return guard; },
                 [this](int row, bool selection) { OnRowChanged(row, selection); });
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    if (font && item)
      SendToMainWindow(UM_PANELSTATE, PANELSTATE_SHOW_CLASS, item->data(0, kItemDataRole).toInt());
  });
  // The column index doubles as the sort mode: 0 by check mark, 1 by number of copied metrics, 2
  // by adjustment.
  connect(list_->header(), &QHeaderView::sectionClicked, this, [this](int column) { SortList(column); });
  OnClicked(kLeftId, [this] { OnFlagClicked(kLeftId); });
  OnClicked(kRightId, [this] { OnFlagClicked(kRightId); });
  OnClicked(kWidthId, [this] { OnFlagClicked(kWidthId); });
  OnClicked(kMeasureId, [this] { OnMeasureClicked(); });
  OnClicked(kNewClassId, [this] { OnNewClass(); });
  OnClicked(kReplaceId, [this] { OnReplaceClassText(); });
  OnClicked(kApplyId, [this] { OnApplyAndSave(); });
  // textChanged also fires when code fills the edit, which is why OnValueChanged tests guard. The
  // combo boxes below use activated, which Qt emits for a choice by the user and not for
  // setCurrentIndex.
  if (auto* edit = Item<QLineEdit>(kValueId))
    connect(edit, &QLineEdit::textChanged, this, [this] { OnValueChanged(); });
  if (auto* units = Item<QComboBox>(kUnitId))
    connect(units, QOverload<int>::of(&QComboBox::activated), this, [this] { OnValueChanged(); });
  if (auto* masters = Item<QComboBox>(kMasterId))
    connect(masters, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) { SetMaster(index); });
}

CMetricsAssistance::~CMetricsAssistance() = default;

// Sorting and dragging move rows, so a row number is no lasting name for a class. The class index
// travels with the item in its data, and code that touches engine items or font classes must
// translate through here. A negative row, or one past the end, gives -1.
int CMetricsAssistance::ClassOfRow(int row) const {
  const QTreeWidgetItem* item = row >= 0 ? list_->topLevelItem(row) : nullptr;
  return item ? item->data(0, kItemDataRole).toInt() : -1;
}

// Linear search over the rows, the reverse of ClassOfRow; -1 when the class has no row.
int CMetricsAssistance::FindRow(int cls) const {
  for (int r = 0; r < list_->topLevelItemCount(); ++r)
    if (ClassOfRow(r) == cls) return r;
  return -1;
}

// One list of exchanges serves both directions: UpdateData(true) fills the fields from the
// controls, UpdateData(false) writes the fields out. A field changed in code must therefore be
// written out before the next read, or the control's old content overwrites it.
void CMetricsAssistance::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kLabelId, label);
  DDX_Check(dx, kLeftId, left);
  DDX_Check(dx, kRightId, right);
  DDX_Check(dx, kWidthId, width);
  // A number still being typed ("" or a lone "-") leaves the value alone.
  const QString typed = GetDlgItemText(kValueId).trimmed();
  if (!dx->saveAndValidate || (!typed.isEmpty() && typed != QLatin1String("-")))
    DDX_Text(dx, kValueId, value);
  DDX_CBIndex(dx, kUnitId, unit);
  DDX_Check(dx, kMeasureId, measure);
  DDX_Text(dx, kClassTextId, classText);
}

// The guard is still true from construction here, so filling the controls and rows does not write
// into the engine's items. It is released before the stored settings are loaded, because that step
// works through the row notifications.
bool CMetricsAssistance::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  CreateToolBar(IDR_METRICSASSIST_TOOLBAR);
  engine.font = font;
  engine.master = 0;
  auto* combo = Item<QComboBox>(kMasterId);
  QWidget* masterLabel = GetDlgItem(kMasterLabelId);
  if (font && font->Masters() > 1) {
    if (combo) {
      FillMasterCombo(combo, font);
      combo->setCurrentIndex(0);
    }
  } else {
    if (combo) combo->hide();
    if (masterLabel) masterLabel->hide();
    const int top = combo ? combo->y() : list_->y();
    // With a single master the list takes over the combo's place while its bottom edge stays put.
    // In the template's units the combo is at 22 and the list at 40 with height 100, so the list
    // moves to 22 and its height becomes 40 + 100 - 22 = 118.
    list_->setGeometry(list_->x(), top, list_->width(), list_->y() + list_->height() - top);
  }
  if (CMyToolBarCtrl* bar = ToolBar()) {
    SetControlId(bar, kToolbarId);
    bar->move(list_->x(), list_->x() / 2);
    bar->adjustSize();
  }
  // "Class Name" up to "&L", "Copy Metrics" up to the value, "Adjust" the rest.
  const int lx = GetDlgItem(kLeftId)->x(), vx = GetDlgItem(kValueId)->x();
  // In dialog units the list starts at 7, "&L" at 131 and the value at 205, which makes the first
  // two columns 124 and 74 wide. The third gets what is left up to the list's right edge, less
  // room for a scroll bar so that no horizontal one is needed, and at least 20 pixels.
  list_->header()->resizeSection(0, lx - list_->x());
  list_->header()->resizeSection(1, vx - lx);
  list_->header()->resizeSection(2, std::max(20, list_->x() + list_->width() - vx -
                                                    style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 4));
  if (auto* spin = Item<CSpinButtonCtrl>(kSpinId)) spin->SetRange(0, 1000);

  preview_ = new CMetricsPreview(this, this);
  PlaceOver(preview_, this, kPreviewFrameId, kPreviewId);

  // The engine has its font and master by now. Build yields the rows read by the loop below, each
  // a class index into font->classes.
  engine.Build();
  for (int32 cls : engine.rows)
    SetColumns(AppendRow(cls, AnsiToQString(ClassRowText(font->classes[size_t(cls)].get()).c_str())));
  if (list_->topLevelItemCount() > 0) {
    guard = true;
    list_->setCurrentItem(list_->topLevelItem(0));
    guard = false;
    currentRow = 0;
    ShowClassText(0);
    LoadEditors(0);
  } else {
    currentRow = -1;
  }
  // LoadEditors has already cleared the guard if there was a row; with an empty list this line
  // does it.
  guard = false;
  UpdateData(false);
  LoadClassSettings();
  preview_->Redraw();
  UpdateToolbar();
  list_->setFocus(Qt::OtherFocusReason);
  // False, by the MFC convention, because the focus has just been set by hand and the framework
  // should not move it to the first control.
  return false;
}

// Adds the row at the end, marks the item as listed and returns the row's index. The copy and
// adjust columns stay blank until SetColumns is called for the row.
int CMetricsAssistance::AppendRow(int cls, const QString& text) {
  AppendClassRow(list_, {text, QString(), QString()}, cls);
  engine.Item(cls).listed = 1;
  return list_->topLevelItemCount() - 1;
}

void CMetricsAssistance::SetColumns(int row) {
  QTreeWidgetItem* item = list_->topLevelItem(row);
  const int cls = ClassOfRow(row);
  if (!item || cls < 0) return;
  // Changing a column's text would raise the same item signal as a change of the check box;
  // blocked, it does not reach OnRowChanged.
  const QSignalBlocker quiet(list_);
  item->setText(1, MetricsCopyText(engine.Item(cls)));
  item->setText(2, MetricsAdjustText(engine.Item(cls)));
}

// Signals are deliberately left on: a changed check reaches the engine's item through
// OnRowChanged, which may also make the row current. Callers that need other values in the items
// must set them after this call.
void CMetricsAssistance::SetRowCheck(int row, bool check) {
  if (QTreeWidgetItem* item = list_->topLevelItem(row))
    item->setCheckState(0, check ? Qt::Checked : Qt::Unchecked);
}

// Fills the field and the control together, so that a later UpdateData(true) reads back the same
// text. A row without a valid class empties both.
void CMetricsAssistance::ShowClassText(int row) {
  const int cls = ClassOfRow(row);
  classText = font && cls >= 0 && size_t(cls) < font->classes.size()
                  ? AnsiToQString(font->classes[size_t(cls)].get())
                  : QString();
  SetDlgItemText(kClassTextId, classText);
}

// Rebuilds engine.rows in the list's present order and copies the check boxes into the items. Copy
// flags and adjustments are not touched, as the edit handlers write those at once.
void CMetricsAssistance::SyncRows() {
  engine.rows.clear();
  for (int r = 0; r < list_->topLevelItemCount(); ++r) {
    const int cls = ClassOfRow(r);
    if (cls < 0) continue;
    engine.rows.push_back(cls);
    engine.Item(cls).checked = RowChecked(list_->topLevelItem(r)) ? 1 : 0;
  }
}

// Shows a row's item in the editors. Setting the value edit fires textChanged, and without the
// guard a half-loaded set of fields would be written back into the item. The guard is false on
// return, whatever it was on entry, so a caller that still needs it must set it again.
void CMetricsAssistance::LoadEditors(int row) {
  if (row < 0 || !font) return;
  const int cls = ClassOfRow(row);
  if (cls < 0) return;
  guard = true;
  // Reads the controls first, because UpdateData(false) below writes all fields: the class text
  // being typed and the measurement box would otherwise fall back to old values.
  UpdateData(true);
  const METRICSCLASSITEM& it = engine.Item(cls);
  label = list_->topLevelItem(row)->text(0);
  left = it.left;
  right = it.right;
  width = it.width;
  value = it.value;
  unit = it.mode;
  UpdateData(false);
  guard = false;
}

// Handles both selecting a row and changing its check box. The check is copied to the item in
// either case. Selecting makes the row current, and so does checking it, but unchecking a row
// leaves the current one as it is. The class text and scroll position are renewed only if the
// current row really changed, so text being typed survives a click on the same row.
void CMetricsAssistance::OnRowChanged(int row, bool selectionChanged) {
  if (guard || row < 0) return;
  QTreeWidgetItem* item = list_->topLevelItem(row);
  const int cls = ClassOfRow(row);
  if (!item || cls < 0) return;
  METRICSCLASSITEM& it = engine.Item(cls);
  it.sortMark = RowChecked(item) ? 1 : 0;
  it.checked = it.sortMark;
  const int old = currentRow;
  if (selectionChanged) {
    currentRow = row;
  } else if (RowChecked(item) && row != currentRow) {
    // setCurrentItem would report a selection and enter this method again; the guard makes that
    // inner call return at once.
    guard = true;
    list_->setCurrentItem(item);
    guard = false;
    currentRow = row;
  }
  if (currentRow != old) {
    ShowClassText(currentRow);
    preview_->ResetScroll();
  }
  LoadEditors(currentRow);
  preview_->Redraw();
  UpdateToolbar();
}

void CMetricsAssistance::OnFlagClicked(int id) {
  if (!font || currentRow < 0) return;
  UpdateData(true);
  // Left sidebearing, right sidebearing and advance width cannot all be imposed on one outline, so
  // the third flag set pushes one out. With L and R on, clicking W clears R and leaves L and W;
  // with L and W on, clicking R clears W. The UpdateData(false) below shows the cleared box.
  if (left && right && width) (id == kWidthId ? right : width) = 0;
  METRICSCLASSITEM& it = engine.Item(CurrentClass());
  it.left = left;
  it.right = right;
  it.width = width;
  SetColumns(currentRow);
  UpdateData(false);
  preview_->Redraw();
}

// Runs on each keystroke, so typing 12 stores 1 and then 12. It does nothing while code fills the
// edit, before the dialog is initialised, or without a current row.
void CMetricsAssistance::OnValueChanged() {
  if (guard || !font || currentRow < 0 || !Initialised()) return;
  if (!UpdateData(true)) return;
  METRICSCLASSITEM& it = engine.Item(CurrentClass());
  it.mode = int16(unit);
  it.value = value;
  SetColumns(currentRow);
  preview_->Redraw();
}

void CMetricsAssistance::OnMeasureClicked() {
  if (!font) return;
  UpdateData(true);
  engine.measureLine = measure != 0;
  preview_->Redraw();
}

// An index outside the font's masters, including -1 from an empty choice, falls back to master 0.
void CMetricsAssistance::SetMaster(int master) {
  engine.master = font && master >= 0 && master < font->Masters() ? master : 0;
  preview_->Redraw();
}

// Reorders the rows by the clicked column and passes the new order to the engine. The sort is
// stable, so rows that compare equal keep their order and an arrangement made by dragging survives
// within each group.
void CMetricsAssistance::SortList(int mode) {
  const bool byName = CtrlHeld();
  QTreeWidgetItem* selected = list_->selectedItems().isEmpty() ? nullptr : list_->selectedItems().first();
  guard = true;
  std::vector<QTreeWidgetItem*> rows;
  {
    const QSignalBlocker quiet(list_);
    while (list_->topLevelItemCount() > 0) rows.push_back(list_->takeTopLevelItem(0));
  }
  auto item = [this](const QTreeWidgetItem* row) -> const METRICSCLASSITEM& {
    return engine.Item(row->data(0, kItemDataRole).toInt());
  };
  auto name = [this](const QTreeWidgetItem* row) {
    const int cls = row->data(0, kItemDataRole).toInt();
    return font && cls >= 0 && size_t(cls) < font->classes.size()
               ? ClassNameOf(font->classes[size_t(cls)].get())
               : std::string();
  };
  std::stable_sort(rows.begin(), rows.end(), [&](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
    const METRICSCLASSITEM& x = item(a);
    const METRICSCLASSITEM& y = item(b);
    switch (mode) {
      case 0:
        // Marked rows come first; among equals the order stays unless Ctrl is held, which sorts
        // them by class name. Rows A, B, C, D with marks 0, 1, 0, 1 become B, D, A, C.
        if ((x.sortMark == 1) != (y.sortMark == 1)) return x.sortMark == 1;
        return byName && CompareClassNames(name(a).c_str(), name(b).c_str()) < 0;
      case 1:
        // More copied metrics come first: a class copying left and right (2) stands before one
        // copying width only (1).
        return x.left + x.right + x.width > y.left + y.right + y.width;
      default:
        // Units (0) come before percent (1), larger values first within each. The unsigned cast
        // places a negative mode last: -1 compares as 65535.
        if (uint16(x.mode) != uint16(y.mode)) return uint16(x.mode) < uint16(y.mode);
        return x.value > y.value;
    }
  });
  {
    const QSignalBlocker quiet(list_);
    for (QTreeWidgetItem* row : rows) list_->addTopLevelItem(row);
  }
  if (selected) {
    list_->setCurrentItem(selected);
    // The selected item now has another index; currentRow must follow it, or edits would go to a
    // different class.
    currentRow = list_->indexOfTopLevelItem(selected);
    list_->scrollToItem(selected);
  }
  guard = false;
  SyncRows();
}

void CMetricsAssistance::SelectAll(bool check) {
  for (int r = 0; r < list_->topLevelItemCount(); ++r) {
    const int cls = ClassOfRow(r);
    // The mark is set directly because a box that already has the wanted state sends no
    // notification, and OnRowChanged would not update it.
    if (cls >= 0) engine.Item(cls).sortMark = check ? 1 : 0;
    SetRowCheck(r, check);
  }
  UpdateToolbar();
}

// Appends a class with the text "_new: " and makes its row current. The class starts with left,
// right and value at zero, but takes the width flag and the unit as they stand in the editors. The
// guard keeps OnRowChanged out, so currentRow and the item are set by hand here.
void CMetricsAssistance::OnNewClass() {
  if (!font) return;
  UpdateData(true);
  classText = QStringLiteral("_new: ");
  const int32 n = AppendClass(font, "_new: ");
  engine.Item(n) = METRICSCLASSITEM{};
  left = right = 0;
  value = 0;
  guard = true;
  const int old = currentRow;
  const int row = AppendRow(n, QStringLiteral("_new"));
  currentRow = row;
  METRICSCLASSITEM& it = engine.Item(n);
  it.mode = int16(unit);
  it.value = value;
  it.left = left;
  it.right = right;
  it.width = width;
  SetColumns(row);
  list_->setCurrentItem(list_->topLevelItem(row));
  if (old >= 0 && old != row)
    if (QTreeWidgetItem* was = list_->topLevelItem(old)) was->setSelected(false);
  list_->scrollToItem(list_->topLevelItem(row));
  guard = false;
  UpdateData(false);
  SyncRows();
  preview_->ResetScroll();
  preview_->Redraw();
  UpdateToolbar();
}

// Replaces the current class's text by the edited one. All tests come before the first write, so
// an empty text, a missing name or a key glyph not found in the font leaves both class and row
// unchanged.
void CMetricsAssistance::OnReplaceClassText() {
  if (!font || currentRow < 0) return;
  UpdateData(true);
  if (classText.isEmpty()) return;
  std::string text = QStringToAnsi(classText.trimmed());
  if (text.empty()) return;
  // The dialog works with classes whose name starts with an underscore, so it is supplied if
  // absent: "abc: x" is stored as "_abc: x".
  if (text[0] != '_') text.insert(text.begin(), '_');
  const std::string name = ShortClassName(text.c_str());
  const std::string key = ClassKeyNameOf(text.c_str());
  int32 g;
  if (name.empty() || key.empty() || !font->FindGlyph(key.c_str(), &g, true)) return;
  const int cls = CurrentClass();
  if (cls < 0 || size_t(cls) >= font->classes.size()) return;
  {
    const QSignalBlocker quiet(list_);
    list_->topLevelItem(currentRow)->setText(0, AnsiToQString((name + ", " + key).c_str()));
  }
  // One byte more than the length, for the terminating zero: "_new:" has 5 characters and takes 6
  // bytes. The font's class entry then owns the array, and the old text is freed by the
  // assignment.
  auto copy = std::make_unique<char[]>(text.size() + 1);
  std::memcpy(copy.get(), text.c_str(), text.size() + 1);
  font->classes[size_t(cls)] = std::move(copy);
  font->modified = 1;
  classText = AnsiToQString(text.c_str());
  SetDlgItemText(kClassTextId, classText);
  preview_->Redraw();
}

// Brings stored settings into the rows; without a metrics block the rows stay as built. The guard
// must be false, as the checks set here reach sortMark through OnRowChanged, and the sort at the
// end reads sortMark to put checked rows on top.
void CMetricsAssistance::LoadClassSettings() {
  if (!font || font->metricsData.empty()) return;
  engine.LoadClassSettings();
  // The engine sorted its rows; the list follows through the same sort, and
  // each row takes its stored check, the checks passing through the rows'
  // notifications.
  for (int r = 0; r < list_->topLevelItemCount(); ++r) {
    const int cls = ClassOfRow(r);
    if (cls < 0) continue;
    SetColumns(r);
    SetRowCheck(r, engine.Item(cls).storedCheck != 0);
  }
  if (currentRow >= 0) LoadEditors(currentRow);
  SortList(0);
}

void CMetricsAssistance::StoreClassSettings() {
  if (!font) return;
  SyncRows();
  engine.StoreClassSettings();
}

// Reads a settings file or imports a .meq file, then brings the list up to date. The engine works
// on its items first; the rows follow, and their notifications write into the same items. That is
// why the result is copied aside and put back in steps. A failed read returns before any row is
// touched.
bool CMetricsAssistance::ReadSettingsFile(const char* path) {
  if (!font || !path) return false;
  SyncRows();
  // Classes from this index on were added by the reading and have no row yet.
  const size_t before = font->classes.size();
  const bool equivalence = HasExtension(path, "meq");
  bool classSection = false;
  // The engine's reading; the marks and checks it sets are taken over
  // through the rows afterwards.
  const bool read = ReadSettingsFileBytes(
      path, "meq", [this](const std::vector<uint8>& b) { return engine.ImportEquivalence(b); },
      [this, &classSection](const std::vector<uint8>& b) {
        const std::vector<std::string> lines = SettingsLines(b);
        classSection = lines.size() > 1 && lines[1] == "%%CLASSES";
        return engine.ReadSettingsBytes(b);
      });
  if (!read) return false;
  // A copy and not a reference: unchecking and checking rows below overwrites checked and sortMark
  // in the engine's items.
  const std::vector<METRICSCLASSITEM> items(engine.items);
  if (!equivalence) {
    // Deselect: every row unchecked, every mark 0.
    for (int r = 0; r < list_->topLevelItemCount(); ++r) SetRowCheck(r, false);
  }
  for (size_t c = before; c < font->classes.size(); ++c) {
    const int r = AppendRow(int(c), AnsiToQString(ClassRowText(font->classes[c].get()).c_str()));
    if (equivalence) SetColumns(r);
  }
  if (classSection) SendToMainWindow(UM_COMMAND, CMD_PANELFONT, -1);
  // The items as read; each row takes its check, newly checked rows
  // becoming current in turn.
  for (size_t c = 0; c < items.size() && c < engine.items.size(); ++c) engine.items[c] = items[c];
  for (int r = 0; r < list_->topLevelItemCount(); ++r) {
    const int cls = ClassOfRow(r);
    if (cls < 0 || size_t(cls) >= items.size()) continue;
    // A settings line marked its class; an imported class has its settings.
    if (equivalence ? size_t(cls) >= before : items[size_t(cls)].sortMark != 0) SetColumns(r);
    if (items[size_t(cls)].checked) SetRowCheck(r, true);
  }
  // The notifications have set sortMark from the check boxes; the marks and stored checks as read
  // are put back.
  for (size_t c = 0; c < items.size() && c < engine.items.size(); ++c) {
    engine.items[c].sortMark = items[c].sortMark;
    engine.items[c].storedCheck = items[c].storedCheck;
  }
  if (equivalence) {
    if (list_->topLevelItemCount() > 0) {
      guard = true;
      if (QTreeWidgetItem* was = list_->topLevelItem(currentRow)) was->setSelected(false);
      list_->setCurrentItem(list_->topLevelItem(0));
      // LoadEditors is called below with the guard down; row 0 has been made current by hand
      // because the guarded selection did not do so.
      guard = false;
      currentRow = 0;
      ShowClassText(0);
    }
    SendToMainWindow(UM_COMMAND, CMD_PANELFONT, -1);
    LoadEditors(0);
  } else if (currentRow >= 0) {
    LoadEditors(currentRow);
  }
  SyncRows();
  preview_->Redraw();
  UpdateToolbar();
  return true;
}

// The checks and the row order are taken from the list first, so the file shows what the user
// sees, dragged rows included.
bool CMetricsAssistance::WriteSettingsFile(const char* path) {
  if (!font || !path) return false;
  SyncRows();
  return WriteSettingsOrTell(this, "metrics assistance", path,
                             [this, path](int* error) { return engine.WriteSettingsFile(path, error); });
}

const SettingsFiles& CMetricsAssistance::Files() {
  static const SettingsFiles files = {kOpenFilter, kSaveFilter, "kvm", kFolderKey};
  return files;
}

const CommandTable<CMetricsAssistance>& CMetricsAssistance::Commands() {
  return AssistantCommands<CMetricsAssistance, ID_METRICSASSIST_OPEN, ID_METRICSASSIST_SAVE>();
}
int CMetricsAssistance::SavedRows() const { return list_->topLevelItemCount(); }
const QTreeWidget* CMetricsAssistance::CheckedList() const { return list_; }

// Lookup, execution and the enabled state go through the same table, so a command added there is
// known to all three.
bool CMetricsAssistance::HasCommandHandler(int id) const { return Commands().Has(id); }
bool CMetricsAssistance::OnCommand(int id) { return Commands().Run(*this, id); }
bool CMetricsAssistance::OnUpdateCommand(CmdUI& ui) { return Commands().Update(*this, ui); }

void CMetricsAssistance::UpdateToolbar() {
  if (CMyToolBarCtrl* bar = ToolBar()) bar->UpdateCmdUI(this);
}

MsgResult CMetricsAssistance::OnMessage(uint32_t id, WParam wparam, LParam lparam) {
  if (id == UM_COMMAND && int(wparam) == CMD_LIST_REARRANGED) {
    // A row was dragged to a new place: it is the current row there.
    currentRow = int(lparam);
    SyncRows();
    return 0;
  }
  return 0;
}

void CMetricsAssistance::OnOK() {
  StoreClassSettings();
  EndDialog(IDOK);
}

void CMetricsAssistance::OnCancel() { EndDialog(IDCANCEL); }

// The list's checks go to the engine first, since ApplyMetrics works from the engine's copy. It
// fills the snapshot and returns the changed glyphs, which the main window is told of one by one.
// The snapshot is then handed to the undo list, which owns it from there on, so the whole run is
// undone as one step.
void CMetricsAssistance::OnApplyAndSave() {
  if (font) {
    SyncRows();
    auto undo = std::make_unique<GLYPHSET_SNAPSHOT>();
    const std::vector<int32> changed = engine.ApplyMetrics(undo.get());
    for (int32 g : changed) SendToMainWindow(UM_FONTCHANGED, WParam(g), PtrParam(font));
    BATCHUNDO::Instance().Push(font, std::move(undo));
  }
  StoreClassSettings();
  EndDialog(IDOK);
}

// Blocks until the dialog closes. Without a font no dialog is shown and the result is the same as
// for Cancel.
int RunMetricsAssistance(QWidget* parent, FONT* font) {
  if (!font) return IDCANCEL;
  CMetricsAssistance dlg(parent);
  dlg.font = font;
  return dlg.DoModal();
}

// ---------------------------------------------------------------------------

CMetricsPreview::CMetricsPreview(CMetricsAssistance* owner, QWidget* parent)
    : CGlyphStripWnd(parent), owner_(owner) {}

// Paints the key glyph and then lays the members out from left to right, computing their new
// metrics without changing the font. It reads the owner's current class and engine items afresh on
// each paint, so a handler only has to change the item and call Redraw.
void CMetricsPreview::OnPaint(PAINTSTRUCT& ps) {
  CANVAS canvas;
  canvas.paint = ps;
  canvas.BeginBuffer();
  const QSize size = ClientSize();
  const GRECT client{0, 0, size.width(), size.height()};
  GRECT inner{1, 1, client.right - 1, client.bottom - 1};
  // A window too small for its one-pixel border would give a reversed rectangle: width 1 makes
  // left 1 and right 0. It is replaced by an empty one.
  if (inner.right < inner.left || inner.bottom < inner.top) inner = GRECT{0, 0, 0, 0};
  canvas.Frame3DThinSunken(client);
  FONT* font = owner_->font;
  METRICSASSIST& engine = owner_->engine;
  const int cls = owner_->CurrentClass();
  EXARRAY<int32> members;
  int k = -1;
  if (font && cls >= 0 && size_t(cls) < font->classes.size())
    k = font->ParseClass(&members, font->classes[size_t(cls)].get());
  // With no class, no key among the members or a key glyph that does not exist, the strip is plain
  // button face. The buffer has to be ended on this path too.
  if (!canvas.target || k < 0 || k >= members.count || !GlyphExists(font, members.items[k])) {
    canvas.FillButtonFace(inner);
    canvas.EndBuffer();
    return;
  }
  canvas.SaveDC();
  canvas.target->IntersectClipRect(inner.left, inner.top, inner.right, inner.bottom);
  canvas.FillWhite(inner);
  const int m = engine.master;
  GLYPH* key = font->GetGlyph(members.items[k]);
  SCREENMAP map{0, 0, 1.0, -1.0};
  VIEWXFORM view;
  view.master = m;
  view.map = &map;
  IRECT fit;
  fit.Set(inner.left, inner.top + 10, inner.right, inner.bottom);
  // The scale is fitted to the key glyph and then used for the members as well, so their sizes can
  // be compared. A font with no units per em set is taken as 1000.
  key->FitToView(&view, 100.0, &fit, font->glyphs.get(), 0, font->info.upm ? font->info.upm : 1000);
  const double scale = map.scaleX;
  const double slant = FontSlant(font);
  auto advance = [m](const GLYPH* g) {
    return g->metrics && m >= 0 && m < g->masters ? int(g->metrics[m].x) : 0;
  };
  int x = scrollOffset + 6;
  const int start = x;
  // The colour has red in the low byte, as in a Windows COLORREF, so 0x0000FF is red.
  FillAt(&canvas, &view, &map, key, x, 0x0000FF, font, slant, 20);
  x += RoundInt(advance(key) * scale);
  int lt = 0, rt = 0, at = 0;
  // Yields the left bearing, right bearing and advance the members should get, in font units. If
  // it fails, only the key glyph is drawn.
  const bool target = engine.TargetMetrics(cls, &lt, &rt, &at);
  const METRICSCLASSITEM& it = engine.Item(cls);
  for (int32 j = 0; target && j < members.count; ++j) {
    if (j == k || !GlyphExists(font, members.items[j])) continue;
    GLYPH* h = font->GetGlyph(members.items[j]);
    if (m >= h->masters) continue;
    SRECT box;
    h->GetBounds(m, &box, font->glyphs.get(), 0.0);
    int l = box.xmin, r = box.xmax;
    int minX, maxX;
    // With the measurement line on, the sides are taken where the outline crosses that height. The
    // right crossing counts only beyond half the target advance: with at = 600 a maxX of 250 is
    // ignored and the box edge kept, while 400 is used.
    if (engine.measureLine && GetExtentAtY(h, m, font->measureDistance, &minX, &maxX)) {
      l = minX;
      if (maxX > at / 2) r = maxX;
    }
    // s is the shift that gives the outline its left bearing, n the resulting advance. Take l =
    // 50, r = 450, advance 520, lt = 70, rt = 40, at = 600. Left alone gives s = 20 and n = 540;
    // left and right give n = 450 + 20 + 40 = 510; right alone gives s = 0 and n = 490. Width
    // comes last and overrides the advance with 600, leaving the shift as it is.
    const int s = it.left ? lt - l : 0;
    int n = advance(h);
    if (it.left) n = advance(h) + s;
    if (it.right) n = r + s + rt;
    if (it.width) n = at;
    FillAt(&canvas, &view, &map, h, x + RoundInt(s * scale), 0, font, slant, 20);
    x += RoundInt(n * scale);
  }
  if (engine.measureLine) {
    canvas.FlushPixels();
    canvas.FreePixels();
    canvas.SetTextColors(win::RGB(0, 128, 128), 0);
    map.originX = 0;
    // PATINVERT combines the pattern with what is already there by exclusive or, so the line shows
    // on black glyphs as well as on white ground.
    canvas.PatternHLine(inner.left - 1, inner.right + 1, view.MapY(font->measureDistance), PATINVERT);
  }
  // The width that does not fit: 500 pixels of glyphs in a strip of 400 give 100, and a negative
  // result means all fits. Since start contains the scroll offset, the extent does not change
  // while scrolling.
  scrollExtent = (x - start) - (inner.right - inner.left);
  canvas.FlushPixels();
  canvas.FreePixels();
  canvas.RestoreDC();
  canvas.EndBuffer();
}
