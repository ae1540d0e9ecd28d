/*
 * Edits a font's TrueType stem records and hinting limits on a working copy, work_, which Apply
 * and OK write back to the font. A list row holds only an encoded index, which StemOf turns into a
 * record of one of the two stem arrays. The edits and toolbar commands change work_, while map_
 * tracks where each stem present at the start has gone, so that Apply can renumber the glyph
 * programs after a removal. The updating_ flag keeps the dialog's own changes to its controls from
 * being taken for the user's. The caller sets font before the dialog opens.
 */
#include "dialogs/tthstemsdlg.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>

#include "dialogs/fontselectdlg.h"
#include "session/fontlist.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "model/tthcommand.h"
#include "platform/messages.h"
#include "ui/desktop/ansitext.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/messaging.h"
#include "ui/commandids.h"
#include "ui/controls.h"
#include "ui/msgdlg.h"

namespace {
using namespace win32;

constexpr uint32 kNumber = ES_AUTOHSCROLL | WS_TABSTOP;
// UDS_AUTOBUDDY ties a spin to the control created just before it, so in the template each spin
// must directly follow its edit. UDS_SETBUDDYINT makes the spin write its position into that edit.
constexpr uint32 kSpin = UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS;
// Spins of the six stem edits (no other window names them).
constexpr int kStemSpins[6] = {1581, 1582, 1583, 1584, 1585, 1586};

const DialogTemplate kStemsTemplate = {
    CTTHStemsNew::kTemplateId, "TrueType Stem Control", 330, 240, {
        {CTTHStemsNew::kList, "CStemListCtrl", 6, 22, 318, 96, "", WS_BORDER | WS_TABSTOP},
        {-1, "STATIC", 6, 122, 60, 8, "Name:", 0},
        {-1, "STATIC", 100, 122, 40, 8, "Width:", 0},
        {CTTHStemsNew::kName, "EDIT", 6, 132, 90, 12, "", kNumber},
        {CTTHStemsNew::kWidth, "EDIT", 100, 132, 40, 12, "", kNumber},
        {kStemSpins[0], "msctls_updown32", 0, 0, 10, 12, "", kSpin},
        {CTTHStemsNew::kPpm2, "EDIT", 144, 132, 34, 12, "", kNumber},
        {kStemSpins[1], "msctls_updown32", 0, 0, 10, 12, "", kSpin},
        {CTTHStemsNew::kPpm3, "EDIT", 180, 132, 34, 12, "", kNumber},
        {kStemSpins[2], "msctls_updown32", 0, 0, 10, 12, "", kSpin},
        {CTTHStemsNew::kPpm4, "EDIT", 216, 132, 34, 12, "", kNumber},
        {kStemSpins[3], "msctls_updown32", 0, 0, 10, 12, "", kSpin},
        {CTTHStemsNew::kPpm5, "EDIT", 252, 132, 34, 12, "", kNumber},
        {kStemSpins[4], "msctls_updown32", 0, 0, 10, 12, "", kSpin},
        {CTTHStemsNew::kPpm6, "EDIT", 288, 132, 34, 12, "", kNumber},
        {kStemSpins[5], "msctls_updown32", 0, 0, 10, 12, "", kSpin},
        {CTTHStemsNew::kGroup, "BUTTON", 6, 150, 318, 66, "General options", BS_GROUPBOX},
        {-1, "STATIC", 12, 164, 200, 8, "Stem snap precision:", 0},
        {CTTHStemsNew::kPrecision, "EDIT", 270, 162, 48, 12, "", kNumber},
        {CTTHStemsNew::kPrecisionSpin, "msctls_updown32", 0, 0, 10, 12, "", kSpin},
        {-1, "STATIC", 12, 178, 200, 8, "Stop zones alignment above this PPM:", 0},
        {CTTHStemsNew::kZoneLimit, "EDIT", 270, 176, 48, 12, "", kNumber},
        {CTTHStemsNew::kZoneLimitSpin, "msctls_updown32", 0, 0, 10, 12, "", kSpin},
        {-1, "STATIC", 12, 192, 200, 8, "Do not execute instructions above this PPM:", 0},
        {CTTHStemsNew::kCodeLimit, "EDIT", 270, 190, 48, 12, "", kNumber},
        {CTTHStemsNew::kCodeLimitSpin, "msctls_updown32", 0, 0, 10, 12, "", kSpin},
        {CTTHStemsNew::kReverseShift, "BUTTON", 12, 203, 250, 10,
         "Shift key constrains setting of the delta instruction's direction", BS_AUTOCHECKBOX | WS_TABSTOP},
        {IDOK, "BUTTON", 100, 220, 50, 14, "OK", BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
        {IDCANCEL, "BUTTON", 156, 220, 50, 14, "Cancel", WS_TABSTOP},
        {CTTHStemsNew::kApply, "BUTTON", 212, 220, 50, 14, "&Apply", WS_TABSTOP},
        {CTTHStemsNew::kAdvanced, "BUTTON", 274, 220, 50, 14, "Advanced >>", WS_TABSTOP},
    }};

// The order matters: name, width, then the five ppm edits, so that kEdits[2 + i] goes with ppms[i]
// in the code that fills and reads them.
constexpr int kEdits[7] = {CTTHStemsNew::kName, CTTHStemsNew::kWidth, CTTHStemsNew::kPpm2,
                           CTTHStemsNew::kPpm3, CTTHStemsNew::kPpm4,  CTTHStemsNew::kPpm5,
                           CTTHStemsNew::kPpm6};

// The toolbar's texts: the status text and the tool tip of each button.
struct ButtonText {
  int id;
  const char* status;
  const char* tip;
};
constexpr ButtonText kButtonTexts[] = {
    {CTTHStemsNew::ID_STEMS_SHOW_X, "Show X-stems", "Show X-stems"},
    {CTTHStemsNew::ID_STEMS_SHOW_Y, "Show Y-stems", "Show Y-stems"},
    {CTTHStemsNew::ID_STEMS_ADD_X, "Add new X-stem", "Add X-stem"},
    {CTTHStemsNew::ID_STEMS_ADD_Y, "Add new Y-stem", "Add Y-stem"},
    {CTTHStemsNew::ID_STEMS_REMOVE, "Remove current stem", "Remove Stem"},
    {CTTHStemsNew::ID_STEMS_OPTIMIZE, "Optimize PPM values", "Optimize PPM"},
    {CTTHStemsNew::ID_STEMS_RESET, "Reset PPM values", "Reset PPM"},
    {CTTHStemsNew::ID_STEMS_COPY_T1, "Copy Type 1 stems", "Copy from Type 1"},
    {CTTHStemsNew::ID_STEMS_IMPORT, "Import stems from another font", "Import Stems"},
};

// Runs during static initialisation, so the list class and the toolbar are known before a dialog
// is built from the template that names the class.
const bool kRegistered = [] {
  RegisterDialogClass("CStemListCtrl", [](const DialogItem&, QWidget* parent) -> QWidget* {
    return new CStemListCtrl(parent);
  });
  RegisterToolbarResource(CTTHStemsNew::kToolbarId,
                          {16,
                           15,
                           {CTTHStemsNew::ID_STEMS_SHOW_X, CTTHStemsNew::ID_STEMS_SHOW_Y, 0,
                            CTTHStemsNew::ID_STEMS_ADD_X, CTTHStemsNew::ID_STEMS_ADD_Y,
                            CTTHStemsNew::ID_STEMS_REMOVE, 0, CTTHStemsNew::ID_STEMS_OPTIMIZE,
                            CTTHStemsNew::ID_STEMS_RESET, 0, CTTHStemsNew::ID_STEMS_COPY_T1,
                            CTTHStemsNew::ID_STEMS_IMPORT}});
  return true;
}();

// A whole decimal number of at least 0; false for anything else.
bool ReadCount(const QString& text, int32* value) {
  // Parsed as 64 bits so that a number just above INT32_MAX can be seen and refused. On false
  // *value is not written, and the callers then keep the value they had: this happens for an empty
  // text, "-1" and "2147483648".
  const std::string s = text.trimmed().toStdString();
  int64 v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p == s.data() || v < 0 || v > INT32_MAX) return false;
  *value = int32(v);
  return true;
}

// A missing font or a upm of 0 or less counts as 1000, so the ppm calculation gets a positive
// size.
int Upm(const FONT* font) { return font && font->info.upm > 0 ? font->info.upm : 1000; }

void SetName(TTINFO_STEMRECORD* stem, const std::string& name) {
  // The whole field is cleared first, so a shorter name leaves no bytes of the old one behind. At
  // most size - 1 bytes are copied, which keeps the closing zero.
  std::memset(stem->name, 0, sizeof stem->name);
  std::memcpy(stem->name, name.data(), std::min(name.size(), sizeof stem->name - 1));
}

}  // namespace

// Bit 1 shows the hstem list (Y rows), bit 2 the vstem list (X rows); 3 shows both. Being static,
// this and advanced carry over to the next dialog.
int CTTHStemsNew::shownLists = 3;
bool CTTHStemsNew::advanced = false;

CStemListCtrl::CStemListCtrl(QWidget* parent) : QTreeWidget(parent) {
  setRootIsDecorated(false);
  setAllColumnsShowFocus(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Grid lines between the cells; the selection keeps its colours.
  setStyleSheet(QStringLiteral("QTreeView::item { border-right: 1px solid #d0d0d0; "
                               "border-bottom: 1px solid #d0d0d0; }"
                               "QTreeView::item:selected { background: palette(highlight); "
                               "color: palette(highlighted-text); }"));
  // The delegate commits the text before it closes the editor, so text(0) is already the new name,
  // or the old one when the edit was abandoned.
  connect(itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] {
    QTreeWidgetItem* row = currentItem();
    if (row && onRenamed) onRenamed(row, row->text(0));
  });
}

void CStemListCtrl::keyPressEvent(QKeyEvent* event) {
  const bool editing = state() == QAbstractItemView::EditingState;
  if (!editing && event->key() == Qt::Key_F2 && currentItem()) {
    QTreeWidgetItem* row = currentItem();
    // Items are not editable by default and editItem needs the flag. It stays set afterwards, but
    // with NoEditTriggers no click or key opens the editor by itself.
    row->setFlags(row->flags() | Qt::ItemIsEditable);
    editItem(row, 0);
    return;
  }
  // Enter is used up here and so does not reach the dialog's default button, OK. While a name is
  // being edited it goes to the base class instead, which finishes the edit.
  if (!editing && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    if (onEnter) onEnter();
    return;
  }
  QTreeWidget::keyPressEvent(event);
}

CTTHStemsNew::CTTHStemsNew(QWidget* parent)
    : CDialog(kStemsTemplate, parent), work_(std::make_unique<TTINFO>()) {
  (void)kRegistered;
  list_ = dynamic_cast<CStemListCtrl*>(GetDlgItem(kList));
}

CTTHStemsNew::~CTTHStemsNew() = default;

bool CTTHStemsNew::OnInitDialog() {
  CDialog::OnInitDialog();
  // All later changes go to this copy, so Cancel leaves the font as it was unless Apply was
  // pressed before.
  if (font) work_->Assign(font->ttinfo);

  toolbar_ = new CMyToolBarCtrl(this);
  toolbar_->LoadToolBar(kToolbarId);
  for (const CMyToolBarCtrl::Item& item : toolbar_->Items()) {
    if (!item.action) continue;
    for (const ButtonText& t : kButtonTexts)
      if (t.id == item.id) {
        item.action->setToolTip(QString::fromUtf8(t.tip));
        item.action->setStatusTip(QString::fromUtf8(t.status));
      }
    // Only these two are toggles; the command table gives their checked state from shownLists.
    if (item.id == ID_STEMS_SHOW_X || item.id == ID_STEMS_SHOW_Y) item.action->setCheckable(true);
  }
  toolbar_->move(6, 6);
  toolbar_->adjustSize();
  toolbar_->show();

  // Columns: Name up to the width edit, Width up to the first ppm edit,
  // each PPM column as wide as the ppm edits' spacing.
  const QStringList headers = {"Name", "Width", "PPM2", "PPM3", "PPM4", "PPM5", "PPM6"};
  list_->setColumnCount(7);
  list_->setHeaderLabels(headers);
  list_->header()->setSortIndicatorShown(false);
  list_->header()->setSectionsClickable(true);
  // The widths are measured from the placed controls, in pixels, so that the columns line up with
  // the edits below them at any dialog font size.
  const int nameWidth = GetDlgItem(kWidth)->x() - list_->x();
  const int widthWidth = GetDlgItem(kPpm2)->x() - GetDlgItem(kWidth)->x();
  const int ppmWidth = GetDlgItem(kPpm3)->x() - GetDlgItem(kPpm2)->x();
  list_->setColumnWidth(0, nameWidth);
  list_->setColumnWidth(1, widthWidth);
  // The last column stops inside the list's frame.
  for (int c = 2; c < 7; c++)
    list_->setColumnWidth(c, c == 6 ? ppmWidth - 2 - 2 * list_->frameWidth() : ppmWidth);

  for (int spin : kStemSpins)
    if (auto* s = Item<CSpinButtonCtrl>(spin)) s->SetRange(0, 1000);
  for (int spin : {kPrecisionSpin, kZoneLimitSpin, kCodeLimitSpin})
    if (auto* s = Item<CSpinButtonCtrl>(spin)) s->SetRange(0, 1000);

  // Must come after the copy and before any stem can be changed, because it records the starting
  // positions and widths. FillList also shows the first stem and sets the states of the edits and
  // the toolbar.
  ResetMaps();
  FillList();

  const QRect group = GetDlgItem(kGroup)->geometry();
  groupTop_ = group.top();
  // QRect::bottom() is top + height - 1, so 1 is added to get the first row below: a group at 300
  // that is 100 high ends at 400. Both values are taken once, before LayOutAdvanced first hides or
  // moves anything.
  groupBottom_ = group.bottom() + 1;
  // The stored number is four times the one shown: 68 appears as 17, and Apply multiplies it
  // again.
  SetDlgItemText(kPrecision, QString::number(work_->hintingSizeLimit / 4));
  SetDlgItemText(kZoneLimit, QString::number(work_->zoneppm));
  SetDlgItemText(kCodeLimit, QString::number(work_->codeppm));
  // The box means the opposite of the option: it is checked when TTToolReverseShift is 0, or when
  // there are no options. Apply turns it round again.
  if (auto* b = Item<QAbstractButton>(kReverseShift))
    b->setChecked(!g_options || g_options->TTToolReverseShift == 0);
  LayOutAdvanced();

  // The edits write into the selected stem as they change.
  for (int id : kEdits)
    if (QLineEdit* e = LineEditOf(GetDlgItem(id)))
      connect(e, &QLineEdit::textEdited, this, [this] { OnEdited(); });
  // textEdited reports only the user's typing, not text set by the program, so the spins need a
  // callback of their own.
  for (int spin : kStemSpins)
    if (auto* s = Item<CSpinButtonCtrl>(spin)) s->onPositionChanged = [this](int) { OnEdited(); };
  // FillList and RemoveStem change the current row while rows and indices do not yet agree. They
  // set updating_ for that time and call ShowSelected themselves at the end.
  connect(list_, &QTreeWidget::currentItemChanged, this, [this] {
    if (!updating_) ShowSelected();
  });
  list_->onEnter = [this] {
    if (QLineEdit* e = LineEditOf(GetDlgItem(kName))) {
      e->setFocus();
      e->selectAll();
    }
  };
  list_->onRenamed = [this](QTreeWidgetItem* row, const QString& text) {
    TTINFO_STEMRECORD* stem = StemOf(row);
    // An empty name is refused: WriteRow puts the stored one back into the cell.
    if (!stem || text.isEmpty()) {
      WriteRow(row);
      return;
    }
    SetName(stem, QStringToAnsi(text));
    // The row and the name edit are filled again from the record, so both show the name as it was
    // stored, cut to the field's size if it was too long.
    WriteRow(row);
    updating_ = true;
    SetDlgItemText(kName, AnsiToQString(stem->name));
    updating_ = false;
  };
  connect(list_->header(), &QHeaderView::sectionClicked, this, [this](int column) {
    // Ascending by the column; the stems' own order is not changed.
    std::vector<QTreeWidgetItem*> rows;
    // Taking the rows out changes the current item, so it is remembered here and set again once
    // the rows are back.
    QTreeWidgetItem* selected = list_->currentItem();
    while (list_->topLevelItemCount() > 0) rows.push_back(list_->takeTopLevelItem(0));
    auto key = [this, column](const QTreeWidgetItem* r) -> int64 {
      const TTINFO_STEMRECORD* s = StemOf(r);
      if (!s) return 0;
      switch (column) {
        // Widths are kept in 16 signed bits but read as unsigned throughout: 40000 is stored as
        // -25536 and compares as 40000 here.
        case 1: return uint16(s->width);
        case 2: return s->ppm2;
        case 3: return s->ppm3;
        case 4: return s->ppm4;
        case 5: return s->ppm5;
        default: return s->ppm6;
      }
    };
    // The sort is stable, so rows with equal keys keep their order: a click on Width and then on
    // Name sorts by name and, within one name, by width. Each row keeps its encoded index, so
    // StemOf still finds its record.
    std::stable_sort(rows.begin(), rows.end(), [&](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
      if (column == 0) return std::strcmp(StemOf(a)->name, StemOf(b)->name) < 0;
      return key(a) < key(b);
    });
    updating_ = true;
    for (QTreeWidgetItem* r : rows) list_->addTopLevelItem(r);
    if (selected) list_->setCurrentItem(selected);
    updating_ = false;
    if (selected) list_->scrollToItem(selected);
  });
  OnClicked(kApply, [this] {
    if (Apply()) {
      // The preview is refreshed only after a successful write, and only when there is an owner to
      // take the commands.
      if (owner) {
        CommandRegistry::Instance().DispatchSafely(ID_TTH_UPDATE_PREVIEW, owner);
        CommandRegistry::Instance().DispatchSafely(ID_TTH_SIZE_CHANGED, owner);
      }
      // Remains set when the dialog is later cancelled, because what Apply wrote stays in the
      // font.
      applied = true;
    }
  });
  OnClicked(kAdvanced, [this] {
    advanced = !advanced;
    LayOutAdvanced();
  });
  UpdateToolBar();
  return true;
}

void CTTHStemsNew::OnOK() {
  // Apply returns false when its question about the glyph programs is not answered with Yes; the
  // dialog then stays open with the edits kept.
  if (!Apply()) return;
  EndDialog(IDOK);
}

// ---------------------------------------------------------------------------
// The list

TTINFO_STEMRECORD* CTTHStemsNew::StemOf(const QTreeWidgetItem* row) const {
  // A row's data is the index itself for an hstem and kXRow plus the index for a vstem, so kXRow +
  // 2 means vstem number 2. An index outside the array gives null. The pointer leads into the
  // array, so fetch it anew after stems are added or removed.
  if (!row) return nullptr;
  const int data = RowData(row);
  EXARRAY<TTINFO_STEMRECORD>& list = data >= kXRow ? work_->vstem_data : work_->hstem_data;
  const int index = data >= kXRow ? data - kXRow : data;
  return index >= 0 && index < list.count ? &list.items[index] : nullptr;
}

int CTTHStemsNew::RowData(const QTreeWidgetItem* row) const { return row->data(0, Qt::UserRole).toInt(); }

void CTTHStemsNew::WriteRow(QTreeWidgetItem* row) {
  const TTINFO_STEMRECORD* s = StemOf(row);
  if (!s) return;
  row->setText(0, AnsiToQString(s->name));
  row->setText(1, QString::number(uint16(s->width)));
  const int16 ppms[5] = {s->ppm2, s->ppm3, s->ppm4, s->ppm5, s->ppm6};
  for (int i = 0; i < 5; i++) row->setText(2 + i, QString::number(ppms[i]));
}

void CTTHStemsNew::AddRow(bool x, int index, bool select) {
  EXARRAY<TTINFO_STEMRECORD>& list = x ? work_->vstem_data : work_->hstem_data;
  TTINFO_STEMRECORD& s = list.items[index];
  // A record without a name gets one made from its width, such as "X: 80". It is written into
  // work_ and not just shown, so the next Apply stores it in the font.
  if (!s.name[0]) std::snprintf(s.name, sizeof s.name, x ? "X: %d" : "Y: %d", int(uint16(s.width)));
  auto* row = new QTreeWidgetItem();
  row->setData(0, Qt::UserRole, index + (x ? kXRow : 0));
  list_->addTopLevelItem(row);
  WriteRow(row);
  if (select) {
    list_->setCurrentItem(row);
    list_->setFocus();
  }
}

void CTTHStemsNew::FillList() {
  // clear and setCurrentItem both report a new current row, which must be ignored until the list
  // is complete. Rebuilding also drops a column sort and selects the first row: Y rows come first,
  // then X rows, in the order of their arrays.
  updating_ = true;
  list_->clear();
  if (font) {
    if (shownLists & 1)
      for (int i = 0; i < work_->hstem_data.count; i++) AddRow(false, i, false);
    if (shownLists & 2)
      for (int i = 0; i < work_->vstem_data.count; i++) AddRow(true, i, false);
  }
  if (list_->topLevelItemCount() > 0) {
    list_->setCurrentItem(list_->topLevelItem(0));
    list_->setFocus();
  }
  updating_ = false;
  ShowSelected();
}

void CTTHStemsNew::EnableEdits() {
  const bool on = list_->currentItem() != nullptr;
  for (int id : kEdits)
    if (QWidget* w = GetDlgItem(id)) w->setEnabled(on);
  for (int id : kStemSpins)
    if (QWidget* w = GetDlgItem(id)) w->setEnabled(on);
  UpdateToolBar();
}

void CTTHStemsNew::ShowSelected() {
  // Filling the edits can call OnEdited through the spins, and that would write half-filled fields
  // back into the stem.
  updating_ = true;
  const TTINFO_STEMRECORD* s = StemOf(list_->currentItem());
  if (s) {
    SetDlgItemText(kName, AnsiToQString(s->name));
    SetDlgItemText(kWidth, QString::number(uint16(s->width)));
    const int16 ppms[5] = {s->ppm2, s->ppm3, s->ppm4, s->ppm5, s->ppm6};
    for (int i = 0; i < 5; i++) SetDlgItemText(kEdits[2 + i], QString::number(ppms[i]));
  } else {
    for (int id : kEdits) SetDlgItemText(id, QString());
  }
  updating_ = false;
  EnableEdits();
}

void CTTHStemsNew::OnEdited() {
  if (updating_) return;
  QTreeWidgetItem* row = list_->currentItem();
  TTINFO_STEMRECORD* s = StemOf(row);
  if (!s) return;
  // All fields are read again whichever one changed. A number that cannot be read leaves the
  // stem's value alone, while the text stays as typed.
  SetName(s, QStringToAnsi(GetDlgItemText(kName)).substr(0, 63));
  int32 value = 0;
  const int16 before = s->width;
  if (ReadCount(GetDlgItemText(kWidth), &value)) s->width = int16(value);
  // A new width makes the old ppm values meaningless, so all five are worked out again and shown,
  // and values set by hand are lost. This happens at each keystroke: typing 85 calculates for 8
  // and then for 85.
  if (s->width != before) {
    s->ppm2 = s->ppm3 = s->ppm4 = s->ppm5 = s->ppm6 = 0;
    s->FillPpms(uint16(s->width), Upm(font));
    updating_ = true;
    const int16 ppms[5] = {s->ppm2, s->ppm3, s->ppm4, s->ppm5, s->ppm6};
    for (int i = 0; i < 5; i++) SetDlgItemText(kEdits[2 + i], QString::number(ppms[i]));
    updating_ = false;
  } else {
    // With the width unchanged, the ppm edits are the source and their numbers go into the stem.
    int16* ppms[5] = {&s->ppm2, &s->ppm3, &s->ppm4, &s->ppm5, &s->ppm6};
    for (int i = 0; i < 5; i++)
      if (ReadCount(GetDlgItemText(kEdits[2 + i]), &value)) *ppms[i] = int16(value);
  }
  WriteRow(row);
}

// ---------------------------------------------------------------------------
// Commands

void CTTHStemsNew::AddStem(bool x) {
  // The stem is appended at the end, so the indices held by the rows and by map_ remain right. It
  // gets no entry in map_, which covers only the stems present at the start.
  EXARRAY<TTINFO_STEMRECORD>& list = x ? work_->vstem_data : work_->hstem_data;
  TTINFO_STEMRECORD stem(100, Upm(font));
  SetName(&stem, "<unnamed>");
  list.Append(&stem, 1);
  // The new stem shows even when its list is hidden.
  AddRow(x, list.count - 1, true);
  ShowSelected();
}

void CTTHStemsNew::RemoveStem() {
  QTreeWidgetItem* row = list_->currentItem();
  if (!font || !row || !StemOf(row)) return;
  const int data = RowData(row);
  const bool x = data >= kXRow;
  const int index = x ? data - kXRow : data;
  EXARRAY<TTINFO_STEMRECORD>& list = x ? work_->vstem_data : work_->hstem_data;
  list.RemoveAt(index, 1, false);
  // Stems that existed at the start and came after it move down.
  std::vector<int32>& map = map_[x ? 1 : 0];
  // With four stems the map starts as 0, 1, 2, 3. Removing index 1 gives 0, -1, 1, 2; removing
  // index 1 again, which is now the third original stem, gives 0, -1, -1, 1. Entries already at -1
  // match neither test and stay.
  for (int32& m : map) {
    if (m == index)
      m = -1;
    else if (m > index)
      m--;
  }
  stemsRemoved_ = true;
  const int at = list_->indexOfTopLevelItem(row);
  // Until the loop below is done, some rows still carry indices from before the removal and would
  // lead to the wrong stem.
  updating_ = true;
  // takeTopLevelItem hands the row over to the caller, so it must be deleted here.
  delete list_->takeTopLevelItem(at);
  for (int i = 0; i < list_->topLevelItemCount(); i++) {
    QTreeWidgetItem* r = list_->topLevelItem(i);
    const int d = RowData(r);
    // Only rows of the same direction with a higher index move down by one. The index is compared,
    // not the row's place, because the list may be sorted by a column.
    if ((d >= kXRow) == x && (x ? d - kXRow : d) > index) r->setData(0, Qt::UserRole, d - 1);
  }
  const int n = list_->topLevelItemCount();
  // Selects the row that moved into the gap, or the last one when the end was removed; an empty
  // list has no current row.
  list_->setCurrentItem(n == 0 ? nullptr : list_->topLevelItem(std::min(at, n - 1)));
  updating_ = false;
  ShowSelected();
}

void CTTHStemsNew::ResetPpms(bool optimize) {
  const int upm = Upm(font);
  // Covers both arrays, including one that is hidden at the moment, and replaces ppm values that
  // were set by hand.
  for (EXARRAY<TTINFO_STEMRECORD>* list : {&work_->hstem_data, &work_->vstem_data})
    for (int i = 0; i < list->count; i++) {
      TTINFO_STEMRECORD& s = list->items[i];
      s.ppm2 = s.ppm3 = s.ppm4 = s.ppm5 = s.ppm6 = 0;
      s.FillPpms(uint16(s.width), upm);
    }
  // Optimizing starts from the values just calculated, so earlier edits of the ppm values do not
  // affect the result.
  if (optimize) work_->OptimizePpms();
  FillList();
}

void CTTHStemsNew::CopyType1Stems() {
  // The font is used without a check: the command table blocks this command when there is none.
  // The stems come from the first master only.
  const MASTER_INFO& m = font->masterSet.masters[0];
  const int upm = Upm(font);
  struct Source {
    const int32* values;
    int count;
    EXARRAY<TTINFO_STEMRECORD>* list;
    const char* format;
  };
  const Source sources[2] = {
      {m.stem_snap_v, std::clamp(font->info.stem_snap_v_num, 0, 12), &work_->vstem_data, "T1 V: %d"},
      {m.stem_snap_h, std::clamp(font->info.stem_snap_h_num, 0, 12), &work_->hstem_data, "T1 H: %d"},
  };
  for (const Source& src : sources)
    for (int i = 0; i < src.count; i++) {
      const int w = src.values[i];
      bool present = false;
      // Compares with the stems added in this loop as well, so repeats within the source are
      // skipped too: snaps 80, 80 and 95 with a stem of 95 already present add a single 80.
      for (int k = 0; k < src.list->count; k++) present = present || uint16(src.list->items[k].width) == w;
      if (present) continue;
      TTINFO_STEMRECORD stem(w, upm);
      std::snprintf(stem.name, sizeof stem.name, src.format, w);
      src.list->Append(&stem, 1);
    }
  FillList();
}

void CTTHStemsNew::ImportStems() {
  CFontSelectDlg picker(CFontSelectDlg::kSelectTemplate, this);
  picker.leaveOut = font;
  // Besides Cancel, an OK without a chosen font also ends here, before anything is changed.
  if (picker.DoModal() != IDOK || picker.chosenFont < 0) return;
  auto* other = reinterpret_cast<const FONT*>(
      SendToMainWindow(UM_GETFONTBYINDEX, WParam(picker.chosenFont), 0));
  if (!other || other == font) return;
  const MASTER_INFO& m = other->masterSet.masters[0];
  const int upm = Upm(font);
  struct Source {
    const EXARRAY<TTINFO_STEMRECORD>* from;
    const int32* snaps;
    int snapCount;
    EXARRAY<TTINFO_STEMRECORD>* to;
    const char* format;
  };
  // Read both lists first: the other font's stems stay as they are even if
  // they are this font's own.
  const Source sources[2] = {
      {&other->ttinfo.vstem_data, m.stem_snap_v, std::clamp(other->info.stem_snap_v_num, 0, 12),
       &work_->vstem_data, "X: %d"},
      {&other->ttinfo.hstem_data, m.stem_snap_h, std::clamp(other->info.stem_snap_h_num, 0, 12),
       &work_->hstem_data, "Y: %d"},
  };
  // Stems are appended without looking for equal widths, unlike in CopyType1Stems, so importing
  // the same font twice adds its stems twice.
  for (const Source& src : sources) {
    const int count = src.from->count;
    for (int i = 0; i < count; i++) {
      TTINFO_STEMRECORD stem;
      stem.Assign(src.from->items[i]);
      // A stem without a width takes the Type 1 stem snap value at its place.
      if (stem.width == 0 && i < src.snapCount) {
        stem.width = int16(src.snaps[i]);
        stem.FillPpms(uint16(stem.width), upm);
      }
      // Done after the width is settled, so that a name made here shows the width taken from the
      // snap value.
      if (stem.name[0] == 0) std::snprintf(stem.name, sizeof stem.name, src.format, uint16(stem.width));
      src.to->Append(&stem, 1);
    }
  }
  FillList();
}

const CommandTable<CTTHStemsNew>& CTTHStemsNew::Commands() {
  using D = CTTHStemsNew;
  // These decide whether a command is enabled; the further function on the two show commands gives
  // the checked state.
  static const auto hasFont = [](D& d, int) { return d.font != nullptr; };
  static const auto hasRow = [](D& d, int) { return d.font != nullptr && d.list_->currentItem() != nullptr; };
  // Each command leaves the toolbar's states up to date.
  static const CommandTable<D> table(
      {
          // X off while both show; shown alone, X brings Y back; else X on.
          {ID_STEMS_SHOW_X,
           [](D& d, int) {
             // Neither show command leaves shownLists at 0: from 3 it goes to the other list
             // alone, from 1 or 2 back to 3.
             d.shownLists = d.shownLists == 3 ? 1 : 3;
             d.FillList();
             d.UpdateToolBar();
           },
           hasFont, [](D& d, int) { return (d.shownLists & 2) ? 1 : 0; }},
          {ID_STEMS_SHOW_Y,
           [](D& d, int) {
             d.shownLists = d.shownLists == 3 ? 2 : 3;
             d.FillList();
             d.UpdateToolBar();
           },
           hasFont, [](D& d, int) { return (d.shownLists & 1) ? 1 : 0; }},
          {ID_STEMS_ADD_X,
           [](D& d, int) {
             d.AddStem(true);
             d.UpdateToolBar();
           },
           hasFont},
          {ID_STEMS_ADD_Y,
           [](D& d, int) {
             d.AddStem(false);
             d.UpdateToolBar();
           },
           hasFont},
          {ID_STEMS_REMOVE,
           [](D& d, int) {
             d.RemoveStem();
             d.UpdateToolBar();
           },
           hasRow},
          {ID_STEMS_OPTIMIZE,
           [](D& d, int) {
             d.ResetPpms(true);
             d.UpdateToolBar();
           },
           hasRow},
          {ID_STEMS_RESET,
           [](D& d, int) {
             d.ResetPpms(false);
             d.UpdateToolBar();
           },
           hasRow},
          {ID_STEMS_COPY_T1,
           [](D& d, int) {
             d.CopyType1Stems();
             d.UpdateToolBar();
           },
           [](D& d, int) {
             return d.font != nullptr && (d.font->info.stem_snap_h_num > 0 || d.font->info.stem_snap_v_num > 0);
           }},
          // Another open font to take stems from.
          {ID_STEMS_IMPORT,
           [](D& d, int) {
             d.ImportStems();
             d.UpdateToolBar();
           },
           [](D& d, int) { return d.font != nullptr && SendToMainWindow(UM_QUERY, QUERY_FONTCOUNT, 0) > 1; }},
      },
      // Without a font the buttons do nothing.
      [](D& d, int) { return d.font == nullptr; });
  return table;
}

bool CTTHStemsNew::HasCommandHandler(int id) const { return Commands().Has(id); }
bool CTTHStemsNew::OnUpdateCommand(CmdUI& ui) { return Commands().Update(*this, ui); }
bool CTTHStemsNew::OnCommand(int id) { return Commands().Run(*this, id); }

void CTTHStemsNew::UpdateToolBar() {
  // The toolbar is created in OnInitDialog, so there is none to update before that.
  if (toolbar_) toolbar_->UpdateCmdUI(this);
}

void CTTHStemsNew::LayOutAdvanced() {
  if (auto* b = Item<QAbstractButton>(kAdvanced))
    b->setText(advanced ? QStringLiteral("Advanced <<") : QStringLiteral("Advanced >>"));
  const QRect group(0, groupTop_, width(), groupBottom_ - groupTop_);
  // The controls to show or hide are found by their position inside the group's band, the frame
  // included, so a control placed there in the template follows along without being listed. The
  // four buttons are left out because, when collapsed, they sit in that same band and would be
  // hidden with the rest.
  for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    const int id = ControlId(w);
    if (id == IDOK || id == IDCANCEL || id == kApply || id == kAdvanced) continue;
    if (w->geometry().top() >= groupTop_ && w->geometry().bottom() < groupBottom_ + 2) w->setVisible(advanced);
  }
  // The bottom buttons sit below the group, or where its top edge is.
  const int buttonsTop = advanced ? groupBottom_ + MapDialogRect(0, 4, 0, 0).y() : groupTop_;
  for (int id : {int(IDOK), int(IDCANCEL), int(kApply), int(kAdvanced)})
    if (QWidget* w = GetDlgItem(id)) w->move(w->x(), buttonsTop);
  const QWidget* ok = GetDlgItem(IDOK);
  // The height follows from where the OK button now is, so the buttons must be moved first.
  // MapDialogRect turns dialog units into pixels.
  const int height = ok->y() + ok->height() + MapDialogRect(0, 6, 0, 0).y();
  setFixedHeight(height);
  (void)group;
}

// ---------------------------------------------------------------------------
// Writing back

void CTTHStemsNew::ResetMaps() {
  // Index 0 is the hstem list and 1 the vstem list, as in RemoveStem and in the order of the
  // RemapStem arguments. Each map starts with every stem at its own place; three stems give 0, 1,
  // 2.
  const EXARRAY<TTINFO_STEMRECORD>* lists[2] = {&work_->hstem_data, &work_->vstem_data};
  for (int d = 0; d < 2; d++) {
    map_[d].clear();
    oldWidths_[d].clear();
    for (int i = 0; i < lists[d]->count; i++) {
      map_[d].push_back(i);
      oldWidths_[d].push_back(uint16(lists[d]->items[i].width));
    }
  }
  stemsRemoved_ = false;
}

void CTTHStemsNew::Renumber() {
  const EXARRAY<TTINFO_STEMRECORD>* lists[2] = {&work_->hstem_data, &work_->vstem_data};
  // A removed stem goes to the first stem of the new list with its width.
  for (int d = 0; d < 2; d++)
    for (size_t i = 0; i < map_[d].size(); i++) {
      // Say widths 80 and 95 lose the first stem and a new 80 is added: the map is -1, 0 and the
      // list 95, 80, so the removed stem now leads to index 1. When no stem has the old width, -1
      // stays and is passed to RemapStem.
      if (map_[d][i] != -1) continue;
      for (int k = 0; k < lists[d]->count; k++)
        if (uint16(lists[d]->items[k].width) == oldWidths_[d][i]) {
          map_[d][i] = k;
          break;
        }
    }
  for (int32 gi = 0; gi < font->GlyphCount(); gi++) {
    GLYPH* g = font->GetGlyph(gi);
    // Glyphs without a program have nothing to renumber and are skipped.
    if (!g || !g->ttProgram || g->ttProgramLength <= 0) continue;
    TTH_BASIC_INTERPRETER program;
    program.LoadProgram(g->ttProgram.get(), g->ttProgramLength, 0);
    for (int i = 0; i < program.Count(); i++)
      static_cast<TTH_EMPTY_COMMAND*>(program.At(i))
          ->RemapStem(map_[0].data(), int32(map_[0].size()), map_[1].data(), int32(map_[1].size()));
    int32 length = 0;
    // The old program is replaced by the one saved from the remapped commands. The length is
    // stored with it, and is 0 when SaveProgram returns nothing, so pointer and length agree.
    g->ttProgram = program.SaveProgram(&length);
    g->ttProgramLength = g->ttProgram ? length : 0;
  }
}

bool CTTHStemsNew::Apply() {
  // Without a font there is nothing to write, and true lets OK close the dialog.
  if (!font) return true;
  int32 value = 0;
  if (ReadCount(GetDlgItemText(kPrecision), &value)) work_->hintingSizeLimit = uint16(std::min(value * 4, 65535));
  // A number that cannot be read keeps the old limit; one above the 16-bit field is held at its
  // maximum, so 70000 becomes 65535.
  if (ReadCount(GetDlgItemText(kZoneLimit), &value)) work_->zoneppm = uint16(std::min(value, 65535));
  if (ReadCount(GetDlgItemText(kCodeLimit), &value)) work_->codeppm = uint16(std::min(value, 65535));
  if (g_options)
    if (auto* b = Item<QAbstractButton>(kReverseShift)) g_options->TTToolReverseShift = b->isChecked() ? 0 : 1;

  bool programs = false;
  // The question is asked only if a stem was removed and at least one glyph has a program; the
  // search stops at the first such glyph.
  if (stemsRemoved_)
    for (int32 gi = 0; gi < font->GlyphCount() && !programs; gi++) {
      const GLYPH* g = font->GetGlyph(gi);
      programs = g && g->ttProgram && g->ttProgramLength > 0;
    }
  if (programs) {
    CMsgDlg ask(this);
    ask.setWindowTitle(QStringLiteral("Attention!"));
    ask.m_strMessage = QStringLiteral(
        "One or more standard stems were removed. Korvane can automatically correct hinting programs to "
        "match changes.");
    ask.m_strQuestion = QStringLiteral("Do you want to do that?");
    ask.m_strOk = QStringLiteral("&Yes");
    ask.m_strCancel = QStringLiteral("&No");
    // Returns before the font's stems are written. The edits stay in work_, so the user can go on
    // from there.
    if (ask.DoModal() != IDOK) return false;
  }
  font->ttinfo.Assign(*work_);
  // Has to run before the maps are reset below, because the reset wipes the record of which stems
  // were removed or moved.
  if (programs) Renumber();
  // The stems changed without a glyph's undo step: the font must be saved.
  font->modified = 1;
  // The maps start again from the lists as written, so that a later Apply
  // (or OK after Apply) does not renumber the programs a second time.
  ResetMaps();
  return true;
}
