/*
 * Runs a modal dialog in which check boxes in two lists say which classes kern on the left and
 * which on the right. Both lists hold the same classes, and a row carries its class index, so the
 * lists can be sorted apart while engine.items stays indexed by class. A change goes through
 * OnRowChanged into the engine item and the current row, and from there to the marks, the preview
 * and the kerning text. The guard flag mutes that path until OnInitDialog has built rows and
 * preview. Save, Expand and Apply call StoreClassSettings before their own work.
 */
#include "dialogs/kernassistdlg.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>

#include <algorithm>
#include <cstring>
#include <memory>

#include "actions/classsettings.h"
#include "model/font.h"
#include "model/glyph.h"
#include "platform/commandids.h"
#include "platform/panelstate.h"
#include "ui/batchundo.h"
#include "ui/controls.h"
#include "ui/desktop/ansitext.h"
#include "ui/desktop/messaging.h"
#include "ui/msgdlg.h"
#include "ui/paint/canvas.h"
#include "ui/toolbarids.h"

namespace {
using namespace win32;

const DialogTemplate kTemplate = {
    CKerningAssistance::kTemplateId,
    "OpenType Kerning Assistance",
    300,
    240,
    {
        {CKerningAssistance::kMasterLabelId, "STATIC", 7, 24, 55, 8, "Select &master:", 0},
        {CKerningAssistance::kMasterId, "COMBOBOX", 64, 22, 130, 80, "",
         CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
        {CKerningAssistance::kPreviewFrameId, "STATIC", 7, 158, 286, 44, "", SS_BLACKFRAME},
        {CKerningAssistance::kKerningTextId, "STATIC", 7, 206, 286, 9,
         "Kerning for the key glyphs is:", SS_NOPREFIX},
        {CKerningAssistance::kExpandId, "BUTTON", 7, 220, 68, 14, "E&xpand Kerning", WS_TABSTOP},
        {CKerningAssistance::kApplyId, "BUTTON", 79, 220, 68, 14, "&Apply and Save", WS_TABSTOP},
        {IDOK, "BUTTON", 181, 220, 54, 14, "&Save", BS_DEFPUSHBUTTON | WS_TABSTOP},
        {IDCANCEL, "BUTTON", 239, 220, 54, 14, "Cancel", WS_TABSTOP},
    }};

const char kOpenFilter[] =
    "Kerning Assistance (*.kvk)|*.kvk|Vessalindore (*.keq)|*.keq|Text Files (*.txt)|*.txt||";
const char kSaveFilter[] = "Kerning Assistance (*.kvk)|*.kvk|Text Files (*.txt)|*.txt||";
const char kFolderKey[] = "KerningAssistance";

void RegisterToolbar() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterToolbarResource(IDR_KERNASSIST_TOOLBAR,
                          {16, 15,
                           {ID_KERNASSIST_OPEN, ID_KERNASSIST_SAVE, 0, ID_ASSIST_SELECT_ALL,
                            ID_ASSIST_DESELECT}});
}

}  // namespace

// ---------------------------------------------------------------------------

CClassKerningListCtrl::CClassKerningListCtrl(CKerningAssistance* owner, bool right,
                                             QWidget* parent)
    : QTreeWidget(parent), owner_(owner), right_(right) {
  SetupReportList(this);
}

// The base class handles the event first, then the dialog records which list SelectAll acts on.
// After Detach owner_ is null and the event stops here.
void CClassKerningListCtrl::focusInEvent(QFocusEvent* event) {
  QTreeWidget::focusInEvent(event);
  if (owner_) owner_->OnListFocus(right_, true);
}

void CClassKerningListCtrl::focusOutEvent(QFocusEvent* event) {
  QTreeWidget::focusOutEvent(event);
  if (owner_) owner_->OnListFocus(right_, false);
}

// ---------------------------------------------------------------------------

CKerningAssistance::CKerningAssistance(QWidget* parent) : CPanelDlg(kTemplate, nullptr) {
  // A modal dialog, not a docked panel: a window of its own at the
  // template's size.
  setParent(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                        Qt::WindowCloseButtonHint);
  setFixedSize(MapDialogRect(0, 0, kTemplate.cx, kTemplate.cy).size());
  RegisterToolbar();
  left_ = new CClassKerningListCtrl(this, false, this);
  right_ = new CClassKerningListCtrl(this, true, this);
  SetControlId(left_, kLeftListId);
  SetControlId(right_, kRightListId);
  left_->setGeometry(MapDialogRect(7, 40, 140, 112));
  right_->setGeometry(MapDialogRect(153, 40, 140, 112));
  left_->setHeaderLabels({QStringLiteral("Left Classes")});
  right_->setHeaderLabels({QStringLiteral("Right Classes")});
  // The lists come after the master controls in the tab order.
  if (QWidget* combo = GetDlgItem(kMasterId)) {
    setTabOrder(combo, left_);
    setTabOrder(left_, right_);
  }
  for (CClassKerningListCtrl* list : {left_, right_}) {
    WatchClassRows(list, this, [this] { return guard; },
                   [this, list](int row, bool selection) { OnRowChanged(list, row, selection); });
    connect(list, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { ShowClass(item); });
    connect(list->header(), &QHeaderView::sectionClicked, this,
            [this, list] { SortList(list == right_); });
  }
  // activated fires for a choice made by the user and not for setCurrentIndex, so OnInitDialog can
  // preset the combo without calling SetMaster.
  if (auto* combo = Item<QComboBox>(kMasterId))
    connect(combo, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) { SetMaster(index); });
  OnClicked(kExpandId, [this] { OnExpandKerning(); });
  OnClicked(kApplyId, [this] { OnApplyAndSave(); });
}

CKerningAssistance::~CKerningAssistance() {
  // The lists are child widgets and are deleted by the QWidget base after this destructor has
  // finished. A focus event during that time would otherwise call OnListFocus on an object already
  // half gone.
  left_->Detach();
  right_->Detach();
}

// Goes through the class index stored in the item, since a row number says nothing about the class
// once a list has been sorted. A negative row or one past the end gives -1.
int CKerningAssistance::ClassOfRow(const QTreeWidget* list, int row) const {
  const QTreeWidgetItem* item = row >= 0 ? list->topLevelItem(row) : nullptr;
  return item ? item->data(0, kItemDataRole).toInt() : -1;
}

int CKerningAssistance::RowOfClass(const QTreeWidget* list, int cls) const {
  for (int r = 0; r < list->topLevelItemCount(); ++r)
    if (ClassOfRow(list, r) == cls) return r;
  return -1;
}

int CKerningAssistance::CurrentClass(bool right) const {
  return right ? ClassOfRow(right_, rightRow) : ClassOfRow(left_, leftRow);
}

// The order matters: font and master go into the engine before Build, the preview exists before
// guard is cleared, and guard is cleared before LoadClassSettings, which relies on the row
// notifications. It returns false because the focus has been set by hand.
bool CKerningAssistance::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  CreateToolBar(IDR_KERNASSIST_TOOLBAR);
  if (CMyToolBarCtrl* bar = ToolBar()) {
    SetControlId(bar, kToolbarId);
    bar->move(left_->x(), left_->x() / 2);
    bar->adjustSize();
  }
  engine.font = font;
  engine.master = 0;
  // One column as wide as the list less a vertical scroll bar.
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  for (QTreeWidget* list : {static_cast<QTreeWidget*>(left_), static_cast<QTreeWidget*>(right_)})
    list->header()->resizeSection(0, std::max(20, list->width() - 2 * list->frameWidth() - bar));

  auto* combo = Item<QComboBox>(kMasterId);
  QWidget* label = GetDlgItem(kMasterLabelId);
  if (font && font->Masters() > 1) {
    if (combo) {
      FillMasterCombo(combo, font);
      combo->setCurrentIndex(engine.master);
      combo->show();
    }
    if (label) label->show();
  } else {
    if (combo) combo->hide();
    if (label) label->hide();
    // The lists move up to the combo's top; their bottoms stay.
    const int top = combo ? combo->y() : left_->y();
    // The new height is the old bottom less the new top. In template units a list at 40 with
    // height 112 ends at 152, so from the combo's 22 it becomes 130 high.
    for (QTreeWidget* list : {static_cast<QTreeWidget*>(left_), static_cast<QTreeWidget*>(right_)})
      list->setGeometry(list->x(), top, list->width(), list->y() + list->height() - top);
    engine.master = 0;
  }

  // OnRowChanged uses preview_ without a null check, so the strip has to exist before
  // notifications are let through.
  preview_ = new CKerningClassPreview(this, this);
  PlaceOver(preview_, this, kPreviewFrameId, kPreviewId);

  engine.Build();
  if (font)
    for (int32 i = 0; i < int32(font->classes.size()); ++i)
      if (engine.Item(i).listed) AppendRows(i);
  // guard is still set, so these selections do not reach OnRowChanged and the two row members are
  // set by hand.
  if (left_->topLevelItemCount() > 0) {
    left_->setCurrentItem(left_->topLevelItem(0));
    right_->setCurrentItem(right_->topLevelItem(0));
    leftRow = rightRow = 0;
  } else {
    leftRow = rightRow = -1;
  }
  guard = false;
  UpdateData(false);
  LoadClassSettings();
  preview_->Redraw();
  UpdateKerningText();
  MarkLeftClasses();
  MarkRightClasses();
  UpdateToolbar();
  left_->setFocus(Qt::OtherFocusReason);
  return false;
}

void CKerningAssistance::AppendRows(int cls) {
  // The old value is put back rather than cleared: OnInitDialog calls this with guard set and
  // ReadSettingsFile with it clear.
  const bool was = guard;
  guard = true;
  const QString text = AnsiToQString(ClassRowText(font->classes[size_t(cls)].get()).c_str());
  for (QTreeWidget* list : {static_cast<QTreeWidget*>(left_), static_cast<QTreeWidget*>(right_)})
    AppendClassRow(list, {text}, cls);
  guard = was;
}

// Unless guard is set, a changed check box comes back through OnRowChanged, which writes the
// engine flag and may move the current row.
void CKerningAssistance::SetRowCheck(QTreeWidget* list, int row, bool check) {
  if (QTreeWidgetItem* item = list->topLevelItem(row))
    item->setCheckState(0, check ? Qt::Checked : Qt::Unchecked);
}

// Moves the selection without a second pass through OnRowChanged. It leaves guard clear whatever
// it was before, so it is for callers that run with guard clear.
void CKerningAssistance::MakeCurrent(QTreeWidget* list, int row, int* current) {
  guard = true;
  list->setCurrentItem(list->topLevelItem(row));
  guard = false;
  *current = row;
}

// Takes both kinds of notification. The check box is copied to the engine flag in either case; a
// selection makes its row current, and so does checking a box, while clearing a box leaves the
// current row alone.
void CKerningAssistance::OnRowChanged(CClassKerningListCtrl* list, int row, bool selectionChanged) {
  if (guard || row < 0) return;
  QTreeWidgetItem* item = list->topLevelItem(row);
  const int cls = ClassOfRow(list, row);
  if (!item || cls < 0) return;
  const bool right = list->IsRight();
  KERNCLASSITEM& it = engine.Item(cls);
  (right ? it.right : it.left) = RowChecked(item) ? 1 : 0;
  int* current = right ? &rightRow : &leftRow;
  const int old = *current;
  if (selectionChanged)
    *current = row;
  else if (RowChecked(item) && row != *current)
    MakeCurrent(list, row, current);
  // A list's marks depend on the current class of the other list, so a new right class repaints
  // the left marks and the reverse. The scroll goes back because the strip now shows another pair
  // of classes.
  if (*current != old) {
    preview_->ResetScroll();
    if (right)
      MarkLeftClasses();
    else
      MarkRightClasses();
  }
  preview_->Redraw();
  UpdateKerningText();
  UpdateToolbar();
}

void CKerningAssistance::OnListFocus(bool right, bool focused) {
  (right ? rightFocus : leftFocus) = focused;
  UpdateToolbar();
}

void CKerningAssistance::PaintMarks(QTreeWidget* list) {
  const bool right = list == right_;
  const QColor info = palette().color(QPalette::ToolTipBase);
  // Setting a background raises the list's item signals as a check box does; blocking them keeps
  // painting out of OnRowChanged. The view still repaints, as it listens to the model.
  const QSignalBlocker quiet(list);
  for (int r = 0; r < list->topLevelItemCount(); ++r) {
    QTreeWidgetItem* item = list->topLevelItem(r);
    const int cls = ClassOfRow(list, r);
    const KERNCLASSITEM& it = engine.Item(cls);
    if (right ? it.rightMark : it.leftMark)
      item->setBackground(0, info);
    else
      item->setData(0, Qt::BackgroundRole, QVariant());
  }
}

// Pairs are stored in their left glyph, so this looks for the current right key among the pairs of
// each item's key glyph. Without a current right class the marks are just cleared.
void CKerningAssistance::MarkLeftClasses() {
  for (KERNCLASSITEM& it : engine.items) it.leftMark = 0;
  const int rc = CurrentClass(true);
  if (font && rc >= 0) {
    const int32 d = engine.Item(rc).key;
    for (KERNCLASSITEM& it : engine.items)
      if (GlyphExists(font, it.key) && font->GetGlyph(it.key)->FindKernPair(d) >= 0) it.leftMark = 1;
  }
  PaintMarks(left_);
}

// The mirror case needs one glyph: the pairs of the current left key are walked and their right
// glyphs matched against the item keys.
void CKerningAssistance::MarkRightClasses() {
  for (KERNCLASSITEM& it : engine.items) it.rightMark = 0;
  const int lc = CurrentClass(false);
  if (font && lc >= 0 && GlyphExists(font, engine.Item(lc).key)) {
    const GLYPH* k = font->GetGlyph(engine.Item(lc).key);
    for (int32 p = 0; k->kernValues && p < k->kernGlyphs.count; ++p)
      for (KERNCLASSITEM& it : engine.items)
        if (it.key >= 0 && it.key == k->kernGlyphs.items[p]) it.rightMark = 1;
  }
  PaintMarks(right_);
}

// A pair with value 0 reads the same as a missing pair. For a pair of -40 the line is "Kerning:
// -40"; for 0 it says that no kerning is defined.
void CKerningAssistance::UpdateKerningText() {
  kerningText.clear();
  const int lc = CurrentClass(false), rc = CurrentClass(true);
  if (font && lc >= 0 && rc >= 0 && GlyphExists(font, engine.Item(lc).key)) {
    const GLYPH* g = font->GetGlyph(engine.Item(lc).key);
    const int p = g->FindKernPair(engine.Item(rc).key);
    const int v = p >= 0 ? PairValue(g, p, engine.master) : 0;
    kerningText = v != 0 ? QStringLiteral("Kerning: %1").arg(v)
                         : QStringLiteral("There is no kerning defined for this pair");
  }
  SetDlgItemText(kKerningTextId, kerningText);
}

void CKerningAssistance::SetMaster(int master) {
  // A master out of range, or no font, falls back to master 0.
  engine.master = font && master >= 0 && master < font->Masters() ? master : 0;
  preview_->Redraw();
}

void CKerningAssistance::LoadClassSettings() {
  if (!font || font->kerningData.empty()) return;
  engine.LoadClassSettings();
  // The rows take the flags the block gave; each newly checked row becomes
  // current in turn, as the user's clicks would make it.
  std::vector<std::pair<int32, int32>> flags;
  // The flags are copied first, because the SetRowCheck calls below write engine items through
  // OnRowChanged while the loop runs.
  for (const KERNCLASSITEM& it : engine.items) flags.emplace_back(it.left, it.right);
  for (CClassKerningListCtrl* list : {left_, right_})
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
      const int cls = ClassOfRow(list, r);
      if (cls >= 0 && size_t(cls) < flags.size())
        SetRowCheck(list, r, list->IsRight() ? flags[size_t(cls)].second : flags[size_t(cls)].first);
    }
  SortList(false);
}

void CKerningAssistance::SyncFlagsFromLists() {
  // Clearing first means a class with no row ends with both flags 0, whatever the engine held
  // before.
  for (KERNCLASSITEM& it : engine.items) it.left = it.right = 0;
  for (CClassKerningListCtrl* list : {left_, right_})
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
      const int cls = ClassOfRow(list, r);
      if (cls < 0) continue;
      (list->IsRight() ? engine.Item(cls).right : engine.Item(cls).left) =
          RowChecked(list->topLevelItem(r)) ? 1 : 0;
    }
}

void CKerningAssistance::StoreClassSettings() {
  if (!font) return;
  // The engine stores from its items, so they are brought level with the check boxes first.
  SyncFlagsFromLists();
  engine.StoreClassSettings();
}

// Checked rows come first, and with Ctrl held the rows are also ordered by name within the two
// groups. Rows A off, B on, C off, D on become B, D, A, C; without Ctrl the stable sort keeps the
// former order inside a group.
void CKerningAssistance::SortList(bool right) {
  QTreeWidget* list = right ? static_cast<QTreeWidget*>(right_) : left_;
  const bool byName = CtrlHeld();
  QTreeWidgetItem* selected =
      list->selectedItems().isEmpty() ? nullptr : list->selectedItems().first();
  guard = true;
  std::vector<QTreeWidgetItem*> rows;
  {
    // takeTopLevelItem hands the items over without deleting them, so check states, class indexes
    // and the selected pointer survive until the rows are added again.
    const QSignalBlocker quiet(list);
    while (list->topLevelItemCount() > 0) rows.push_back(list->takeTopLevelItem(0));
  }
  auto flagOf = [this, right](const QTreeWidgetItem* item) {
    const KERNCLASSITEM& it = engine.Item(item->data(0, kItemDataRole).toInt());
    return right ? it.right : it.left;
  };
  auto nameOf = [this](const QTreeWidgetItem* item) {
    const int cls = item->data(0, kItemDataRole).toInt();
    return font && cls >= 0 && size_t(cls) < font->classes.size()
               ? ClassNameOf(font->classes[size_t(cls)].get())
               : std::string();
  };
  std::stable_sort(rows.begin(), rows.end(), [&](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
    const int fa = flagOf(a), fb = flagOf(b);
    if ((fa != 0) != (fb != 0)) return fa != 0;
    return byName && CompareClassNames(nameOf(a).c_str(), nameOf(b).c_str()) < 0;
  });
  {
    const QSignalBlocker quiet(list);
    for (QTreeWidgetItem* item : rows) list->addTopLevelItem(item);
  }
  int* current = right ? &rightRow : &leftRow;
  // Taking the rows out lost the selection, so it is set again and the current row read from the
  // item's new place.
  if (selected) {
    list->setCurrentItem(selected);
    *current = list->indexOfTopLevelItem(selected);
    list->scrollToItem(selected);
  }
  guard = false;
}

QTreeWidget* CKerningAssistance::FocusedList() const {
  if (rightFocus) return right_;
  if (leftFocus) return left_;
  return nullptr;
}

void CKerningAssistance::SelectAll(bool check) {
  for (CClassKerningListCtrl* list : {left_, right_}) {
    // Acts on the list that has the keyboard focus; with the focus elsewhere nothing is changed.
    if (!(list->IsRight() ? rightFocus : leftFocus)) continue;
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
      const int cls = ClassOfRow(list, r);
      if (cls >= 0) (list->IsRight() ? engine.Item(cls).right : engine.Item(cls).left) = check;
      SetRowCheck(list, r, check);
    }
  }
  UpdateToolbar();
}

void CKerningAssistance::ShowClass(QTreeWidgetItem* item) {
  if (!font || !item) return;
  SendToMainWindow(UM_PANELSTATE, PANELSTATE_SHOW_CLASS, item->data(0, kItemDataRole).toInt());
}

// Two file kinds end here. A .keq file adds classes to the font, which are then appended and
// checked; other files set the flags of the classes. It returns false with the rows untouched if
// the font or path is missing or the read fails.
bool CKerningAssistance::ReadSettingsFile(const char* path) {
  if (!font || !path) return false;
  // New classes are taken to stand at the end of font->classes, so the old size is the index of
  // the first one.
  const size_t before = font->classes.size();
  bool classSection = false;
  const bool equivalence = HasExtension(path, "keq");
  const bool read = ReadSettingsFileBytes(
      path, "keq", [this](const std::vector<uint8>& b) { return engine.ImportEquivalence(b); },
      [this, &classSection](const std::vector<uint8>& b) {
        const std::vector<std::string> lines = SettingsLines(b);
        classSection = lines.size() > 1 && lines[1] == "%%CLASSES";
        return engine.ReadSettingsBytes(b);
      });
  if (!read) return false;
  if (equivalence) {
    for (size_t c = before; c < font->classes.size(); ++c) {
      AppendRows(int(c));
      const KERNCLASSITEM it = engine.Item(int32(c));
      // AppendRows has put the class last in both lists, so the left list's count gives its row in
      // either.
      SetRowCheck(it.left ? static_cast<QTreeWidget*>(left_) : right_,
                  left_->topLevelItemCount() - 1, true);
    }
    for (CClassKerningListCtrl* list : {left_, right_}) {
      if (list->topLevelItemCount() == 0) continue;
      MakeCurrent(list, 0, list->IsRight() ? &rightRow : &leftRow);
    }
    preview_->ResetScroll();
    MarkLeftClasses();
    MarkRightClasses();
    preview_->Redraw();
    UpdateKerningText();
    SendToMainWindow(UM_COMMAND, CMD_PANELFONT, -1);
  } else {
    // The engine read the flags; the rows follow them through their
    // notifications, every row unchecked first.
    const std::vector<KERNCLASSITEM> flags(engine.items);
    for (size_t c = before; c < font->classes.size(); ++c) AppendRows(int(c));
    if (classSection) SendToMainWindow(UM_COMMAND, CMD_PANELFONT, -1);
    // Unchecking the rows first turns a flagged row into a real change, so it sends its
    // notification and becomes current as a clicked row would.
    for (CClassKerningListCtrl* list : {left_, right_})
      for (int r = 0; r < list->topLevelItemCount(); ++r) SetRowCheck(list, r, false);
    for (CClassKerningListCtrl* list : {left_, right_})
      for (int r = 0; r < list->topLevelItemCount(); ++r) {
        const int cls = ClassOfRow(list, r);
        if (cls < 0 || size_t(cls) >= flags.size()) continue;
        if (list->IsRight() ? flags[size_t(cls)].right : flags[size_t(cls)].left)
          SetRowCheck(list, r, true);
      }
    // The unchecking above wrote zeros into the engine items, so the flags and values that were
    // read are put back.
    for (size_t c = 0; c < flags.size() && c < engine.items.size(); ++c) {
      engine.items[c].left = flags[c].left;
      engine.items[c].right = flags[c].right;
      engine.items[c].value = flags[c].value;
    }
  }
  UpdateToolbar();
  return true;
}

bool CKerningAssistance::WriteSettingsFile(const char* path) {
  if (!font || !path) return false;
  SyncFlagsFromLists();
  return WriteSettingsOrTell(this, "kerning assistance", path,
                             [this, path](int* error) { return engine.WriteSettingsFile(path, error); });
}

const SettingsFiles& CKerningAssistance::Files() {
  static const SettingsFiles files = {kOpenFilter, kSaveFilter, "kvk", kFolderKey};
  return files;
}

// HasCommandHandler, OnCommand and OnUpdateCommand share this one table, so a command's handler
// and its enabled state come from the same place.
const CommandTable<CKerningAssistance>& CKerningAssistance::Commands() {
  return AssistantCommands<CKerningAssistance, ID_KERNASSIST_OPEN, ID_KERNASSIST_SAVE>();
}
int CKerningAssistance::SavedRows() const { return left_->topLevelItemCount(); }
const QTreeWidget* CKerningAssistance::CheckedList() const { return FocusedList(); }

bool CKerningAssistance::HasCommandHandler(int id) const { return Commands().Has(id); }
bool CKerningAssistance::OnCommand(int id) { return Commands().Run(*this, id); }
bool CKerningAssistance::OnUpdateCommand(CmdUI& ui) { return Commands().Update(*this, ui); }

void CKerningAssistance::UpdateToolbar() {
  if (CMyToolBarCtrl* bar = ToolBar()) bar->UpdateCmdUI(this);
}

void CKerningAssistance::OnOK() {
  StoreClassSettings();
  EndDialog(IDOK);
}

// Ends without StoreClassSettings, so the check boxes are not written to the font's kerning block.
void CKerningAssistance::OnCancel() { EndDialog(IDCANCEL); }

// The settings are stored first, so the engine items match the check boxes when the expansion
// starts. The snapshot is handed to the undo list in one push, and the button's id becomes the
// dialog's result.
void CKerningAssistance::OnExpandKerning() {
  StoreClassSettings();
  if (font) {
    auto undo = std::make_unique<GLYPHSET_SNAPSHOT>();
    std::vector<int32> changed;
    engine.ExpandClassKerning(MessageConfirm(this), undo.get(), &changed);
    BATCHUNDO::Instance().Push(font, std::move(undo));
  }
  EndDialog(kExpandId);
}

void CKerningAssistance::OnApplyAndSave() {
  StoreClassSettings();
  engine.BuildKernFeature(MessageConfirm(this));
  EndDialog(kApplyId);
}

int RunKerningAssistance(QWidget* parent, FONT* font) {
  // A null font returns IDCANCEL without opening a dialog. Otherwise font is set before DoModal,
  // as OnInitDialog copies it into the engine.
  if (!font) return IDCANCEL;
  CKerningAssistance dlg(parent);
  dlg.font = font;
  return dlg.DoModal();
}

// ---------------------------------------------------------------------------

CKerningClassPreview::CKerningClassPreview(CKerningAssistance* owner, QWidget* parent)
    : CGlyphStripWnd(parent), owner_(owner) {}

void CKerningClassPreview::OnPaint(PAINTSTRUCT& ps) {
  CANVAS canvas;
  canvas.paint = ps;
  canvas.BeginBuffer();
  const QSize size = ClientSize();
  const GRECT client{0, 0, size.width(), size.height()};
  const GRECT inner{1, 1, client.right - 1, client.bottom - 1};
  canvas.Frame3DThinSunken(client);
  separators_.clear();
  FONT* font = owner_->font;
  const int lc = owner_->CurrentClass(false), rc = owner_->CurrentClass(true);
  const KERNCLASSITEM* li = lc >= 0 ? &owner_->engine.Item(lc) : nullptr;
  const KERNCLASSITEM* ri = rc >= 0 ? &owner_->engine.Item(rc) : nullptr;
  EXARRAY<int32> lm, rm;
  int lk = -1, rk = -1;
  if (font && li && ri && GlyphExists(font, li->key) && GlyphExists(font, ri->key)) {
    // ParseClass fills the member list and returns the place of the key glyph in it; the test
    // below rejects a place outside the list.
    lk = font->ParseClass(&lm, font->classes[size_t(lc)].get());
    rk = font->ParseClass(&rm, font->classes[size_t(rc)].get());
  }
  if (!canvas.target || lk < 0 || lk >= lm.count || rk < 0 || rk >= rm.count ||
      !GlyphExists(font, lm.items[lk]) || !GlyphExists(font, rm.items[rk])) {
    canvas.FillButtonFace(inner);
    canvas.EndBuffer();
    return;
  }
  canvas.SaveDC();
  canvas.target->IntersectClipRect(inner.left, inner.top, inner.right, inner.bottom);
  canvas.FillWhite(inner);
  const int m = owner_->Master();
  GLYPH* k1 = font->GetGlyph(lm.items[lk]);
  GLYPH* k2 = font->GetGlyph(rm.items[rk]);
  // The negative y scale turns the font's upward y axis into the screen's downward one. FitToView
  // then sets the scale in map, which is why scaleX is read after it.
  SCREENMAP map{0, 0, 1.0, -1.0};
  VIEWXFORM view;
  view.master = m;
  view.map = &map;
  IRECT fit;
  fit.Set(inner.left, inner.top + 10, inner.right, inner.bottom);
  k1->FitToView(&view, 100.0, &fit, font->glyphs.get(), 0, font->info.upm ? font->info.upm : 1000);
  const double scale = map.scaleX;
  const double slant = FontSlant(font);
  auto advance = [m](const GLYPH* g) {
    return g->metrics && m >= 0 && m < g->masters ? g->metrics[m].x : 0;
  };
  int x = scrollOffset + 6;
  const int start = x;
  // k is added unscaled below while the advance is multiplied by scale: it is in strip pixels
  // already.
  const int k = k1->GetKerning(&view, rm.items[rk]);
  FillAt(&canvas, &view, &map, k1, x, 0x0000FF, font, slant, 20);
  x += RoundInt(advance(k1) * scale + k);
  FillAt(&canvas, &view, &map, k2, x, 0x0000FF, font, slant, 20);
  x += RoundInt(advance(k2) * scale + 10);
  // The other members take the key pair's kerning when both classes are checked, and stand at
  // their plain advances otherwise.
  const int p = li->left && ri->right ? k : 0;
  const int M = lm.count, N = rm.count;
  int l = 0, r = 0;
  // Pairs members one with one, skipping the keys, and repeats the last member of the shorter
  // class. With 4 left members, 2 right ones and both keys at 0, the strip shows left 1, 2 and 3,
  // each beside right 1; then both indexes are past the end and the loop stops. A class whose one
  // member is the key repeats that key beside the other class's members.
  for (int step = 0; step < std::max(M, N); ++step) {
    if (r == rk) ++r;
    if (l == lk) ++l;
    if (l >= M) {
      if (r >= N) break;
      l = M - 1;
    }
    if (r >= N) r = N - 1;
    separators_.push_back(x);
    x += 10;
    if (GlyphExists(font, lm.items[l])) {
      GLYPH* g = font->GetGlyph(lm.items[l]);
      FillAt(&canvas, &view, &map, g, x, 0, font, slant, 20);
      x += RoundInt(advance(g) * scale + p);
    }
    if (GlyphExists(font, rm.items[r])) {
      GLYPH* g = font->GetGlyph(rm.items[r]);
      FillAt(&canvas, &view, &map, g, x, 0, font, slant, 20);
      x += RoundInt(advance(g) * scale);
    }
    x += 10;
    ++l;
    ++r;
  }
  // How far the content overruns the strip: 500 pixels of glyphs in a width of 300 give 200, and a
  // value of 0 or less means that it fits.
  scrollExtent = (x - start) - (inner.right - inner.left);
  canvas.FlushPixels();
  canvas.FreePixels();
  canvas.SetTextColors(win::RGB(80, 80, 80), 0);
  for (int sx : separators_) canvas.PatternVLine(fit.ymin + 3, inner.bottom - 3, sx, PATINVERT);
  canvas.RestoreDC();
  canvas.EndBuffer();
}
