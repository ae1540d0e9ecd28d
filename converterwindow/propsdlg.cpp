/*
 * Edits a destination font group in the converter's tree: its name, platform, format, per-font
 * style marks, Mac family record and multiple master instance. A change of kind is applied to the
 * live tree at once through ChangeKind and StoreState, and Refresh then reads the result back into
 * the controls. Cancel therefore restores copies that SaveItems took at the start. busy_ is raised
 * while code sets the controls, so that their change signals do not start another conversion. The
 * FOND and instance dialogs work on the same group item and write to it when OK is pressed.
 */
#include "converterwindow/propsdlg.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QTreeWidget>

#include "converter/app/converterlog.h"
#include "converter/engine/readers.h"
#include "converter/formats/prepare.h"
#include "converterwindow/controls.h"
#include "converterwindow/prefsdlg.h"
#include "converterwindow/resources.h"
#include "converterwindow/smalldlgs.h"
#include "model/designspace.h"
#include "model/font.h"
#include "ui/desktop/ansitext.h"
#include "ui/previewctrl.h"

#include <cstdio>

using namespace win32;

namespace cvt {

namespace {

// Indexed by item kind. The first three columns are 0 or 1 flags, the rest are kinds to switch to,
// with -1 for no such switch. Kinds 2 and 4 name each other in the fourth column, as do 3 and 5,
// and 6 and 7.
constexpr KIND_ROW kKinds[] = {
    {1, 0, 0, -1, -1, -1, -1}, {0, 0, 0, -1, -1, -1, -1}, {1, 1, 0, 4, 3, -1, -1},
    {1, 0, 0, 5, 2, 6, 6},     {0, 1, 0, 2, 5, -1, -1},   {0, 0, 0, 3, 4, 7, 7},
    {1, 0, 1, 7, 2, 3, 3},     {0, 0, 1, 6, 4, 5, 5},     {0, 0, 0, -1, -1, -1, -1},
};
constexpr KIND_ROW kNoKind = {0, 0, 0, -1, -1, -1, -1};

constexpr uint16 kStyleMasks[9] = {0x0001, 0x0004, 0x0008, 0x0010, 0x0020,
                                   0x0040, 0x0080, 0x0100, 0x0400};
// The complement of the nine masks above, which add up to 0x05FD. These bits have no check box and
// survive OnOK unchanged.
constexpr uint16 kStyleKeep = 0xFA02;
constexpr int kMaxName = 255;

// A script's position here is its number, 0 to 32, as ScriptOfFondId and FondIdForScript use it,
// so the entries cannot be reordered on their own.
const char* const kFondScripts =
    "Roman\nJapanese\nTraditional Chinese\nKorean\nArabic\nHebrew\nGreek\nCyrillic\n"
    "Right-to-left Symbols\nDevanagari\nGurmukhi\nGujarati\nOriya\nBengali\nTamil\nTelugu\n"
    "Kannada/Kanarese\nMalayalam\nSinhalese\nBurmese\nKhmer\nThai\nLaotian\nGeorgian\nArmenian\n"
    "Simplified Chinese\nTibetan\nMongolian\nGeez/Ethiopic\nCentral European Roman\nVietnamese\n"
    "Extended Arabic\nUninterpreted symbols";

// Button 1142 opens the radio group and 1212 is its second member, so metricsMode is 0 for
// calculated and 1 for custom values.
const DialogTemplate kFondTemplate = {
    407, "Properties", 300, 262, {
        {1154, "PLMLABEL", 7, 6, 120, 9, "FOND name", 0},
        {1168, "EDIT", 7, 17, 286, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {1029, "PLMLABEL", 7, 36, 160, 9, "Font Family Properties", 0},
        {-1, "STATIC", 7, 50, 40, 8, "Fond &ID:", 0},
        {1085, "EDIT", 50, 48, 50, 12, "", ES_AUTOHSCROLL | ES_NUMBER | WS_TABSTOP},
        {1169, "COMBOBOX", 108, 48, 185, 140, kFondScripts, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
        {1090, "BUTTON", 7, 64, 140, 10, "&Fixed width font", BS_AUTOCHECKBOX | WS_TABSTOP},
        {1091, "BUTTON", 7, 75, 140, 10, "Do not use family f&raction", BS_AUTOCHECKBOX | WS_TABSTOP},
        {1092, "BUTTON", 7, 86, 140, 10, "Use i&nteger extra widths", BS_AUTOCHECKBOX | WS_TABSTOP},
        {1093, "BUTTON", 150, 64, 143, 10, "Ignore Fract &Enable", BS_AUTOCHECKBOX | WS_TABSTOP},
        {1094, "BUTTON", 150, 75, 143, 10, "Do not adjust &characters spacing",
         BS_AUTOCHECKBOX | WS_TABSTOP},
        {1031, "PLMLABEL", 7, 102, 160, 9, "Font Family Metrics", 0},
        {1142, "BUTTON", 7, 114, 140, 10, "Calculate values auto&matically",
         BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
        {1212, "BUTTON", 150, 114, 143, 10, "Use c&ustom values", BS_AUTORADIOBUTTON},
        {-1, "STATIC", 7, 130, 40, 8, "&Ascent:", WS_GROUP},
        {1086, "EDIT", 50, 128, 50, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {-1, "STATIC", 150, 130, 40, 8, "&Descent:", 0},
        {1087, "EDIT", 198, 128, 50, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {-1, "STATIC", 7, 146, 40, 8, "&Leading:", 0},
        {1089, "EDIT", 50, 144, 50, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {-1, "STATIC", 150, 146, 44, 8, "Max &Width:", 0},
        {1088, "EDIT", 198, 144, 50, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {1033, "PLMLABEL", 7, 162, 160, 9, "Style Mapping Flags", 0},
        {1144, "LISTBOX", 7, 173, 286, 66, "", WS_VSCROLL | WS_HSCROLL | WS_TABSTOP},
        {IDOK, "BUTTON", 189, 244, 50, 14, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP},
        {IDCANCEL, "BUTTON", 243, 244, 50, 14, "Cancel", WS_TABSTOP},
    }};

// The order of the combo entries matters: platform 0 and 1 are compared with the mac flag, and the
// handlers take format 0 as TrueType and 1 as Type 1.
const DialogTemplate kPropsTemplate = {
    406, "Properties", 314, 214, {
        {-1, "STATIC", 7, 8, 70, 8, "Menu font &name:", 0},
        {1061, "EDIT", 80, 6, 227, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {-1, "STATIC", 7, 24, 70, 8, "Font family name:", 0},
        {1063, "EDIT", 80, 22, 227, 12, "", ES_AUTOHSCROLL | ES_READONLY},
        {-1, "STATIC", 7, 154, 100, 8, "Destination &Platform:", 0},
        {1139, "COMBOBOX", 110, 152, 90, 40, "Windows\nMac OS", CBS_DROPDOWNLIST | WS_TABSTOP},
        {1078, "BUTTON", 217, 151, 90, 14, "FOND &Info...", WS_TABSTOP},
        {-1, "STATIC", 7, 172, 100, 8, "Destination Font &Format:", 0},
        {1140, "COMBOBOX", 110, 170, 90, 40, "True Type\nType 1", CBS_DROPDOWNLIST | WS_TABSTOP},
        {1141, "BUTTON", 7, 194, 110, 10, "Create &Single Master", BS_AUTOCHECKBOX | WS_TABSTOP},
        {1075, "BUTTON", 120, 192, 60, 14, "&Create...", WS_TABSTOP},
        {IDOK, "BUTTON", 203, 192, 50, 14, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP},
        {IDCANCEL, "BUTTON", 257, 192, 50, 14, "Cancel", WS_TABSTOP},
    }};

const char* const kStyleColumns[7] = {"B", "I", "U", "O", "S", "C", "E"};

}  // namespace

// Takes any number: a kind outside 0 to 8 gets a row whose links are all -1, so no switch follows
// from it.
const KIND_ROW& KindRow(int32 kind) { return kind >= 0 && kind <= 8 ? kKinds[kind] : kNoKind; }

// Above 16383 each block of 512 ids is one script: 16384 gives 1, 16896 gives 2, 32767 gives 32.
// Lower ids give 0, and so do ids from 32768 to 65535, which turn negative as 16-bit values.
int ScriptOfFondId(int32 id) {
  const int16 v = int16(id);
  return v > 0x3FFF ? std::clamp(((v - 16384) >> 9) + 1, 0, 32) : 0;
}

// Scales r from 0 to 65535 onto base up to limit - 1. For script 1 that is 16400 to 16831, which
// ScriptOfFondId turns back into 1; for script 0 it is 513 to 16319.
int32 FondIdForScript(int script, int32 r) {
  const int32 base = script == 0 ? 513 : script * 512 + 15888;
  const int32 limit = script == 0 ? 16320 : script * 512 + 16320;
  return base + int32((int64(r) * (limit - base)) / 65536);
}

// ---- FOND properties ----

CFondPropertiesDlg::CFondPropertiesDlg(DEST_FONT_ITEM* g, std::function<int32()> random,
                                       QWidget* owner)
    : CDialog(kFondTemplate, owner), group(g), random_(std::move(random)) {
  fondName = AnsiToQString(g->DisplayName().c_str());
  // Flag 0 is bit 15 and flag 4 is bit 11, so 0x8800 sets the first and the last. OnOK packs them
  // the same way.
  for (int i = 0; i < 5; ++i) flags[i] = (uint16(g->familyFlags) >> (15 - i)) & 1;
  // The metrics array starts with the maximum width, then ascent, descent and leading; OnOK must
  // write the same order.
  maxWidth = g->familyMetrics[0];
  ascent = g->familyMetrics[1];
  descent = g->familyMetrics[2];
  leading = g->familyMetrics[3];
  fondId = g->fondId;
  metricsMode = g->customMetrics ? 1 : 0;
  for (int id : {1086, 1087, 1089, 1088})
    connect(Item<QLineEdit>(id), &QLineEdit::textChanged, this, [this](const QString&) { OnMetricsEdit(); });
  // activated fires for the user's picks only, so setting the index in OnInitDialog does not
  // replace the stored FOND id with a new one.
  connect(Item<QComboBox>(1169), qOverload<int>(&QComboBox::activated), this,
          [this](int) { OnScriptChange(); });
  setWindowFlag(Qt::WindowContextHelpButtonHint, true);
}

void CFondPropertiesDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Check(dx, 1094, flags[4]);
  DDX_Check(dx, 1091, flags[1]);
  DDX_Check(dx, 1090, flags[0]);
  DDX_Check(dx, 1093, flags[3]);
  DDX_Check(dx, 1092, flags[2]);
  // The family record holds 16-bit values: larger ones are refused.
  DDX_Text(dx, 1086, ascent);
  DDV_MinMaxInt(dx, ascent, -32768, 32767);
  DDX_Text(dx, 1087, descent);
  DDV_MinMaxInt(dx, descent, -32768, 32767);
  DDX_Text(dx, 1085, fondId);
  DDX_Text(dx, 1089, leading);
  DDV_MinMaxInt(dx, leading, -32768, 32767);
  DDX_Text(dx, 1088, maxWidth);
  DDV_MinMaxInt(dx, maxWidth, -32768, 32767);
  DDX_Text(dx, 1168, fondName);
  // Last: the edits above select "custom" as they fill.
  DDX_Radio(dx, 1142, metricsMode);
}

bool CFondPropertiesDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  for (int id : {1154, 1029, 1031, 1033})
    if (auto* l = dynamic_cast<CLabel*>(GetDlgItem(id))) l->SetBold(true);
  Item<QComboBox>(1169)->setCurrentIndex(ScriptOfFondId(group->fondId));
  auto* list = Item<QListWidget>(1144);
  list->clear();
  // Row i, mask i and text 161 + i belong together; OnOK reads the checks back by the same row
  // number, so the list must stay unsorted.
  for (int i = 0; i < 9; ++i) {
    auto* item = new QListWidgetItem(CvtText(161 + i), list);
    item->setToolTip(item->text());  // the whole text while the list is scrolled
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState((uint16(group->styleClass) & kStyleMasks[i]) ? Qt::Checked : Qt::Unchecked);
  }
  InstallControlHelp(this);
  return true;
}

void CFondPropertiesDlg::OnMetricsEdit() {
  Item<QAbstractButton>(1212)->setChecked(true);
  Item<QAbstractButton>(1142)->setChecked(false);
}

// Proposes a new id inside the picked script's range; Japanese, index 1, with a random value of 0
// gives 16400. The mask drops the sign, which would put the id below the range.
void CFondPropertiesDlg::OnScriptChange() {
  const int a = Item<QComboBox>(1169)->currentIndex();
  if (a < 0) return;
  SetDlgItemText(1085, QString::number(FondIdForScript(a, random_ ? random_() & 0x7FFF : 0)));
}

void CFondPropertiesDlg::OnOK() {
  // Nothing is written to the group unless the whole exchange succeeds.
  if (!UpdateData(true)) return;
  // Keeps the low eleven bits, which have no control here, and rebuilds bits 15 to 11 from the
  // check boxes.
  uint16 f = uint16(group->familyFlags) & 0x07FF;
  for (int i = 0; i < 5; ++i)
    if (flags[i]) f |= uint16(1u << (15 - i));
  group->familyFlags = int16(f);
  uint16 sc = uint16(group->styleClass) & kStyleKeep;
  auto* list = Item<QListWidget>(1144);
  for (int i = 0; i < 9 && i < list->count(); ++i)
    if (list->item(i)->checkState() == Qt::Checked) sc |= kStyleMasks[i];
  group->styleClass = int16(sc);
  group->familyMetrics[0] = int16(maxWidth);
  group->familyMetrics[1] = int16(ascent);
  group->familyMetrics[2] = int16(descent);
  group->familyMetrics[3] = int16(leading);
  group->fondId = fondId;
  group->customMetrics = metricsMode == 1;
  group->names[kNameDisplay] = QStringToAnsi(fondName.left(kMaxName));
  EndDialog(IDOK);
}

// ---- destination properties ----

CDestPropertiesDlg::CDestPropertiesDlg(CONVERTER_TREES* t, HTREEITEM row, QWidget* owner)
    : CDialog(kPropsTemplate, owner), trees(t), groupRow(row) {
  // The list is not in the template; it is placed here in dialog units, between the family name
  // and the platform rows.
  list_ = new QTreeWidget(this);
  SetControlId(list_, 1065);
  list_->setGeometry(MapDialogRect(7, 40, 300, 106));
  list_->setRootIsDecorated(false);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setColumnCount(8);
  QStringList titles = {CvtText(117)};
  for (const char* c : kStyleColumns) titles << QString::fromLatin1(c);
  list_->setHeaderLabels(titles);
  list_->header()->setStretchLastSection(false);
  list_->header()->setSectionsMovable(false);
  list_->header()->setMinimumSectionSize(20);
  list_->setColumnWidth(0, 288);
  for (int c = 1; c < 8; ++c) {
    list_->setColumnWidth(c, 20);
    list_->headerItem()->setTextAlignment(c, Qt::AlignCenter);
  }
  // Sorting can make the order of the list rows differ from the tree's, so each row carries its
  // tree handle as user data.
  list_->setSortingEnabled(true);
  list_->sortByColumn(0, Qt::AscendingOrder);
  list_->viewport()->installEventFilter(this);
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(list_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { OnListRightClick(list_->viewport()->mapToGlobal(p)); });
  connect(Item<QComboBox>(1139), qOverload<int>(&QComboBox::currentIndexChanged), this,
          [this](int) { OnPlatformChange(); });
  connect(Item<QComboBox>(1140), qOverload<int>(&QComboBox::currentIndexChanged), this,
          [this](int) { OnFormatChange(); });
  OnClicked(1141, [this] { OnSingleMasterClick(); });
  OnClicked(1078, [this] { OnFondInfo(); });
  OnClicked(1075, [this] { OnCreateInstance(); });
  setWindowFlag(Qt::WindowContextHelpButtonHint, true);
}

// The group's direct children in tree order, read afresh on each call. SaveItems and RestoreItems
// match them by position.
std::vector<HTREEITEM> CDestPropertiesDlg::FontRows() const {
  std::vector<HTREEITEM> rows;
  TREELIST_TREE& t = trees->DestTree();
  for (HTREEITEM c = t.GetChildItem(groupRow); c; c = t.GetNextSiblingItem(c)) rows.push_back(c);
  return rows;
}

bool CDestPropertiesDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (DEST_FONT_ITEM* g = Group(); g && g->weights) weights.Assign(g->weights.get());
  SaveItems();
  Refresh();
  InstallControlHelp(this);
  return true;
}

// A row without an item still adds a blank copy, which keeps copies and rows at the same index.
void CDestPropertiesDlg::SaveItems() {
  savedFonts_.clear();
  savedGroup_ = std::make_unique<DEST_FONT_ITEM>();
  if (DEST_FONT_ITEM* g = Group()) g->CopyAllTo(*savedGroup_);
  for (HTREEITEM r : FontRows()) {
    auto copy = std::make_unique<DEST_FONT_ITEM>();
    if (DEST_FONT_ITEM* f = trees->DestItem(r)) f->CopyAllTo(*copy);
    savedFonts_.push_back(std::move(copy));
  }
}

// Copies back into the existing items instead of replacing them, so pointers to them stay valid.
// The shorter of the two counts limits the loop.
void CDestPropertiesDlg::RestoreItems() {
  if (DEST_FONT_ITEM* g = Group(); g && savedGroup_) savedGroup_->CopyAllTo(*g);
  const std::vector<HTREEITEM> rows = FontRows();
  for (size_t i = 0; i < rows.size() && i < savedFonts_.size(); ++i)
    if (DEST_FONT_ITEM* f = trees->DestItem(rows[i])) savedFonts_[i]->CopyAllTo(*f);
}

// Reads everything from the tree again and drops what is typed but not stored, so callers run
// StoreState first.
void CDestPropertiesDlg::Refresh() {
  DEST_FONT_ITEM* g = Group();
  if (!g) return;
  ++busy_;
  SetDlgItemText(1061, AnsiToQString(g->DisplayName().c_str()));
  SetDlgItemText(1063, AnsiToQString(g->FamilyName().c_str()));
  Item<QComboBox>(1139)->setCurrentIndex(g->kind == kItemSuitcaseGroup ? 1 : 0);
  kind = trees->CommonKind(groupRow);
  sourceMultipleMaster = trees->AllSourcesMultipleMaster(groupRow);
  GetDlgItem(1078)->setEnabled(g->kind == kItemSuitcaseGroup);
  FillFontList();
  UpdateKindControls();
  --busy_;
}

// Clearing the list deletes its row objects, so the selection is remembered by tree handle and
// applied to the new rows.
void CDestPropertiesDlg::FillFontList() {
  std::vector<quintptr> selected;
  for (QTreeWidgetItem* i : list_->selectedItems()) selected.push_back(i->data(0, Qt::UserRole).value<quintptr>());
  list_->clear();
  for (HTREEITEM r : FontRows()) {
    const DEST_FONT_ITEM* f = trees->DestItem(r);
    if (!f) continue;
    auto* row = new QTreeWidgetItem(list_);
    row->setText(0, AnsiToQString(f->FullName().c_str()));
    for (int c = 1; c < 8; ++c) {
      // Column c shows bit c - 1: a style of 5 has bits 0 and 2, giving a plus under B and U.
      row->setText(c, (uint16(f->fondStyle) >> (c - 1)) & 1 ? QStringLiteral("+") : QString());
      row->setTextAlignment(c, Qt::AlignCenter);
    }
    row->setData(0, Qt::UserRole, QVariant::fromValue(quintptr(r)));
    if (std::find(selected.begin(), selected.end(), quintptr(r)) != selected.end()) row->setSelected(true);
  }
}

void CDestPropertiesDlg::UpdateKindControls() {
  ++busy_;
  auto* platform = Item<QComboBox>(1139);
  auto* format = Item<QComboBox>(1140);
  auto* single = Item<QCheckBox>(1141);
  if (kind < 0) {
    platform->setEnabled(false);
    format->setCurrentIndex(-1);
    format->setEnabled(false);
    single->setEnabled(false);
    GetDlgItem(1075)->setEnabled(false);
  } else {
    const KIND_ROW& k = KindRow(kind);
    platform->setEnabled(true);
    format->setEnabled(true);
    platform->setCurrentIndex(k.mac ? 1 : 0);
    format->setCurrentIndex(kind == kItemMacTrueType || kind == kItemPCTrueType ? 0 : 1);
    // Enabled only for multiple master sources and kinds that are not TrueType. The box shows
    // checked for any kind without the multiple master flag, even while disabled.
    single->setEnabled(sourceMultipleMaster && kind != kItemMacTrueType && kind != kItemPCTrueType);
    single->setChecked(k.multipleMaster == 0);
    GetDlgItem(1075)->setEnabled(sourceMultipleMaster);
    GetDlgItem(1078)->setEnabled(k.mac == 1);
  }
  --busy_;
}

// The table's -1 links end here, so an impossible switch does nothing. StoreState has to come
// before Refresh: it converts the tree and saves the typed name, and Refresh reads both back.
void CDestPropertiesDlg::ChangeKind(int32 newKind) {
  if (newKind < 0 || newKind == kind) return;
  kind = newKind;
  StoreState();
  Refresh();
}

void CDestPropertiesDlg::OnPlatformChange() {
  if (busy_ || kind < 0) return;
  ++busy_;
  const int s = Item<QComboBox>(1139)->currentIndex();
  // Entry 0 is Windows and 1 is Mac OS, like the mac flag. Kind 2 with Windows picked goes to kind
  // 4.
  if (s >= 0 && KindRow(kind).mac != s) ChangeKind(KindRow(kind).otherPlatform);
  --busy_;
}

void CDestPropertiesDlg::OnFormatChange() {
  if (busy_ || kind < 0) return;
  ++busy_;
  const int s = Item<QComboBox>(1140)->currentIndex();
  const int tt = KindRow(kind).trueType;
  // The entry numbers run against the flag: entry 0 is TrueType, where trueType is 1. Kind 3 with
  // entry 0 goes to kind 2; a blank selection matches neither test.
  if ((tt == 1 && s == 1) || (tt == 0 && s == 0)) ChangeKind(KindRow(kind).otherFormat);
  --busy_;
}

void CDestPropertiesDlg::OnSingleMasterClick() {
  if (busy_ || kind < 0) return;
  ++busy_;
  const int c = Item<QCheckBox>(1141)->isChecked() ? 1 : 0;
  // The flag and the box mean opposite things, so equal values show that they disagree. Checking
  // the box on kind 6 gives 1 and 1 and moves to kind 3.
  if (KindRow(kind).multipleMaster == c) ChangeKind(KindRow(kind).toggle);
  --busy_;
}

// Writes straight to the live tree; only OnCancel takes it back. Weights are copied only into a
// group that already has a vector.
void CDestPropertiesDlg::StoreState() {
  DEST_FONT_ITEM* g = Group();
  if (!g) return;
  if (g->weights) g->weights->Assign(&weights);
  if (kind >= 0) trees->ChangeDestinationKind(groupRow, kind, nullptr);
  TakeMenuName(g);
}

// An empty or unchanged name leaves the menu name and the tree caption as they were; the display
// name takes the text either way.
void CDestPropertiesDlg::TakeMenuName(DEST_FONT_ITEM* g) {
  const std::string typed = QStringToAnsi(GetDlgItemText(1061).left(kMaxName));
  // The name the user gave is the family's menu name in what is written
  // (the Mac family's name, the PC metrics' menu name), and the tree's.
  if (typed != g->names[kNameDisplay] && !typed.empty()) {
    g->names[kNameMenu] = typed;
    if (groupRow) trees->DestTree().SetItemText(groupRow, 1, typed);
  }
  g->names[kNameDisplay] = typed;
}

void CDestPropertiesDlg::OnFondInfo() {
  DEST_FONT_ITEM* g = Group();
  if (!g) return;
  // The FOND dialog reads the display name in its constructor, so the typed name is stored first.
  // Its OK can change that name, so the field is filled again afterwards.
  TakeMenuName(g);
  CONVERTER_TREES* t = trees;
  CFondPropertiesDlg dlg(g, [t] { return t->Random(); }, this);
  if (runFond)
    runFond(dlg);
  else
    dlg.DoModal();
  SetDlgItemText(1061, AnsiToQString(g->DisplayName().c_str()));
}

bool CDestPropertiesDlg::eventFilter(QObject* watched, QEvent* e) {
  if (watched == list_->viewport() && e->type() == QEvent::MouseButtonPress) {
    auto* m = static_cast<QMouseEvent*>(e);
    if (m->button() == Qt::LeftButton) OnListClick(m->position().toPoint());
  }
  return CDialog::eventFilter(watched, e);
}

void CDestPropertiesDlg::OnListClick(QPoint p) {
  QHeaderView* h = list_->header();
  if (h->count() <= 1) return;
  int column = -1;
  // Column 0 is left out, so a click on the name changes no style. The right edge counts as
  // inside, and the left column wins where two touch.
  for (int c = 1; c < h->count(); ++c) {
    const int left = h->sectionViewportPosition(c);
    if (p.x() >= left && p.x() <= left + h->sectionSize(c)) {
      column = c;
      break;
    }
  }
  if (column < 1) return;
  // Looks the row up at the x of the first column, so only the height of the click matters.
  QTreeWidgetItem* row = list_->itemAt(QPoint(h->sectionViewportPosition(0) + 1, p.y()));
  if (!row) return;
  DEST_FONT_ITEM* f = trees->DestItem(HTREEITEM(row->data(0, Qt::UserRole).value<quintptr>()));
  if (!f) return;
  f->fondStyle = int16(uint16(f->fondStyle) ^ (1u << (column - 1)));
  row->setText(column, (uint16(f->fondStyle) >> (column - 1)) & 1 ? QStringLiteral("+") : QString());
}

void CDestPropertiesDlg::OnListRightClick(QPoint globalPoint) {
  if (list_->selectedItems().isEmpty()) return;
  std::unique_ptr<QMenu> menu(LoadItemMenuPopup(2, this));
  for (QAction* a : menu->actions()) {
    // The menu's style commands are numbered from the bold one, so the difference is the style
    // bit, 0 to 6; other entries are not connected here.
    const int b = CommandOfAction(a) - ID_CVT_PROPS_BOLD;
    if (b >= 0 && b < 7) connect(a, &QAction::triggered, this, [this, b] { ToggleStyleOfSelection(b); });
  }
  if (execMenu)
    execMenu(menu.get(), globalPoint);
  else
    menu->exec(globalPoint);
}

void CDestPropertiesDlg::ToggleStyleOfSelection(int bit) {
  // Selected rows in list order.
  std::vector<QTreeWidgetItem*> rows;
  // Collected before any text changes, because a list sorted by a style column can move rows while
  // they are being set.
  for (int i = 0; i < list_->topLevelItemCount(); ++i)
    if (list_->topLevelItem(i)->isSelected()) rows.push_back(list_->topLevelItem(i));
  if (rows.empty()) return;
  auto itemOf = [this](QTreeWidgetItem* r) {
    return trees->DestItem(HTREEITEM(r->data(0, Qt::UserRole).value<quintptr>()));
  };
  const DEST_FONT_ITEM* first = itemOf(rows.front());
  if (!first) return;
  // The first selected row decides for the whole selection: if it is bold, the selected fonts lose
  // bold, otherwise they gain it.
  const bool set = !((uint16(first->fondStyle) >> bit) & 1);
  for (QTreeWidgetItem* r : rows) {
    DEST_FONT_ITEM* f = itemOf(r);
    if (!f) continue;
    uint16 s = uint16(f->fondStyle);
    s = set ? uint16(s | (1u << bit)) : uint16(s & ~(1u << bit));
    f->fondStyle = int16(s);
    r->setText(bit + 1, set ? QStringLiteral("+") : QString());
  }
}

void CDestPropertiesDlg::OnOK() {
  StoreState();
  EndDialog(IDOK);
}

void CDestPropertiesDlg::OnCancel() {
  RestoreItems();
  // The copies cover the items but not the row's caption, which TakeMenuName may have changed.
  if (DEST_FONT_ITEM* g = Group(); g && groupRow) trees->DestTree().SetItemText(groupRow, 1, g->MenuName());
  EndDialog(IDCANCEL);
}

namespace {

void Log(const std::string& line) {
  if (g_converterLog.IsEnabled()) g_converterLog.Write(line);
}

std::string Format(const char* format, const std::string& a, long b = 0) {
  char buffer[1200];
  std::snprintf(buffer, sizeof buffer, format, a.c_str(), b);
  return buffer;
}

DialogTemplate InstanceTemplate() {
  DialogTemplate t = CGenerateInstanceDlg::Template();
  constexpr int kAdded = 78;
  for (DialogItem& item : t.items)
    if (item.id == IDOK || item.id == IDCANCEL) item.y += kAdded;
  // Taken before cy grows, or the added block would land 78 units too low. With a height of 100
  // the fields start at 80 and the dialog becomes 178 high.
  const int y = t.cy - 20;
  t.cy += kAdded;
  t.items.insert(t.items.end(), {
      {1146, "STATIC", 7, y, 236, 8, "Instance names:", 0},
      {-1, "STATIC", 7, y + 14, 50, 8, "Family Name:", 0},
      {1147, "EDIT", 60, y + 12, 183, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
      {-1, "STATIC", 7, y + 30, 50, 8, "Font Name:", 0},
      {1148, "EDIT", 60, y + 28, 100, 12, "", ES_AUTOHSCROLL | ES_READONLY},
      {1151, "EDIT", 163, y + 28, 80, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
      {-1, "STATIC", 7, y + 46, 50, 8, "Full Name:", 0},
      {1149, "EDIT", 60, y + 44, 100, 12, "", ES_AUTOHSCROLL | ES_READONLY},
      {1152, "EDIT", 163, y + 44, 80, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
      {-1, "STATIC", 7, y + 62, 50, 8, "Menu Name:", 0},
      {1150, "EDIT", 60, y + 60, 183, 12, "", ES_AUTOHSCROLL | ES_READONLY},
  });
  return t;
}

}  // namespace

// ---- Generate Instance with names ----

CCvtGenerateInstanceDlg::CCvtGenerateInstanceDlg(DEST_FONT_ITEM* g, FONT* f, QWidget* parent)
    : CGenerateInstanceDlg(InstanceTemplate(), parent), group(g) {
  font = f;
  connect(Item<QLineEdit>(1147), &QLineEdit::textChanged, this, [this](const QString&) {
    if (!initializing) OnFamilyNameChange();
  });
  for (int id : {1151, 1152})
    connect(Item<QLineEdit>(id), &QLineEdit::textChanged, this, [this](const QString&) {
      if (!initializing) OnInstanceNameChange();
    });
  setWindowFlag(Qt::WindowContextHelpButtonHint, true);
}

bool CCvtGenerateInstanceDlg::OnInitDialog() {
  const bool result = CGenerateInstanceDlg::OnInitDialog();
  // initializing keeps these fills from counting as user edits, which would set namesEdited and
  // stop the generated names.
  ++initializing;
  const QString family = AnsiToQString(group->FamilyName().c_str());
  for (int id : {1147, 1148, 1149, 1150}) SetDlgItemText(id, family);
  --initializing;
  SetInstanceParts();
  InstallControlHelp(this);
  return result;
}

void CCvtGenerateInstanceDlg::SetInstanceParts() {
  // Once the user has typed a name, moving the design position no longer replaces it.
  if (namesEdited || !font || !font->axis || !Preview()) return;
  ++initializing;
  WEIGHTVECTOR wv;
  Preview()->GetWeightVector(&wv);
  char name[256];
  // Two forms of the same name: an underscore as separator for the font name, a space for the full
  // name.
  font->axis->MakeInstanceName(name, sizeof name, "", &wv, "_");
  SetDlgItemText(1151, AnsiToQString(name));
  font->axis->MakeInstanceName(name, sizeof name, "", &wv, " ");
  SetDlgItemText(1152, AnsiToQString(name));
  --initializing;
}

void CCvtGenerateInstanceDlg::OnDesignPositionChanged() { SetInstanceParts(); }

// Sets namesEdited as well, so typing a family name also freezes the generated instance parts.
void CCvtGenerateInstanceDlg::OnFamilyNameChange() {
  namesEdited = true;
  const QString family = GetDlgItemText(1147);
  ++initializing;
  for (int id : {1148, 1149, 1150}) SetDlgItemText(id, family);
  --initializing;
}

void CCvtGenerateInstanceDlg::OnInstanceNameChange() { namesEdited = true; }

void CCvtGenerateInstanceDlg::OnOK() {
  group->familyKey = QStringToAnsi(GetDlgItemText(1147).left(kMaxName));
  group->instanceName = QStringToAnsi(GetDlgItemText(1151).left(kMaxName));
  group->instanceTitle = QStringToAnsi(GetDlgItemText(1152).left(kMaxName));
  CGenerateInstanceDlg::OnOK();
}

// ---- instance creation ----

void CDestPropertiesDlg::OnCreateInstance() {
  // Raised once here and lowered on each of the three ways out, so the log's indentation stays
  // balanced.
  ++g_converterLog.indentation;
  Log("Creating instance");
  QTreeWidgetItem* first = nullptr;
  for (int i = 0; i < list_->topLevelItemCount() && !first; ++i)
    if (list_->topLevelItem(i)->isSelected()) first = list_->topLevelItem(i);
  if (!first && list_->topLevelItemCount() > 0) first = list_->topLevelItem(0);
  DEST_FONT_ITEM* s = first ? trees->DestItem(HTREEITEM(first->data(0, Qt::UserRole).value<quintptr>())) : nullptr;
  if (!s) {
    --g_converterLog.indentation;
    return;
  }
  // An instance is a single master, so kind 6 becomes 3 and kind 7 becomes 5 before the state is
  // stored. This stays even if the instance dialog is cancelled.
  if (KindRow(kind).multipleMaster == 1) {
    ++busy_;
    kind = KindRow(kind).singleForInstance;
    UpdateKindControls();
    --busy_;
  }
  Log(Format("Saving item state: %s", s->FullName()));
  StoreState();
  Log("State is saved");
  HTREEITEM r = trees->FindSourceRowById(s->identifier);
  SOURCE_FONT_ITEM* t = trees->SourceItem(r);
  std::unique_ptr<FONT> font;
  if (t) {
    Log(Format("Source font is: %s", t->FullName()));
    auto pointer = [](const FONT* f) { return (unsigned long)(reinterpret_cast<std::uintptr_t>(f)); };
    char line[64];
    switch (t->kind) {
      case kItemMacType1: {
        Log(Format("Reading Mac Type1 from file: \"%s\" index: %d", t->path, t->sectionIndex));
        std::string lwfn, suitcase;
        // A result of 1 means that lwfn names a temporary file, which is removed after reading;
        // with other results the file has to be left alone. The suitcase below follows the same
        // rule.
        const bool lwfnTemp = PrepareMacBinary(t->path, t->sectionIndex, &lwfn, nullptr) == 1;
        if (lwfnTemp) Log(Format("Temporary file created: \"%s\"", lwfn));
        bool suitcaseTemp = false;
        if (HTREEITEM parent = trees->SourceTree().GetParentItem(r)) {
          if (const SOURCE_FONT_ITEM* u = trees->SourceItem(parent)) {
            Log(Format("Reading Suitcase from file: \"%s\" index: %d", u->path, u->sectionIndex));
            suitcaseTemp = PrepareMacBinary(u->path, u->sectionIndex, &suitcase, nullptr) == 1;
            if (suitcaseTemp) Log(Format("Temporary file created: \"%s\"", suitcase));
          }
        }
        font = ReadMacType1(lwfn, suitcase, int16(t->fondId), t->style);
        std::snprintf(line, sizeof line, "Read ok. Pointer: %lx", pointer(font.get()));
        Log(line);
        if (lwfnTemp) {
          Log(Format("+ Removing temp file: %s", lwfn));
          std::remove(lwfn.c_str());
        }
        if (suitcaseTemp) {
          Log(Format("+ Removing temp suitcase file: %s", suitcase));
          std::remove(suitcase.c_str());
        }
        break;
      }
      case kItemPCType1:
        Log(Format("Reading PC Type1 from file: \"%s\"", t->path));
        font = ReadPCType1(t->path);
        std::snprintf(line, sizeof line, "Read ok. Pointer: %lx", pointer(font.get()));
        Log(line);
        break;
      case kItemNative:
        Log(Format("Reading Korvane QGF from file: \"%s\"", t->path));
        font = ReadNativeFont(t->path);
        std::snprintf(line, sizeof line, "Read ok. Pointer: %lx", pointer(font.get()));
        Log(line);
        break;
      // A missing source item or a kind without a case leaves font null and ends in the warning
      // below.
      default: break;
    }
  }
  if (!font) {
    // Nothing to show the dialog on; the state stored above stays.
    ConverterMessageBox(this, CvtText(150), windowTitle(), QMessageBox::Warning, QMessageBox::Ok);
    Refresh();
    --g_converterLog.indentation;
    return;
  }
  font->chartMode = kChartEncoding;
  font->MapEncoding();
  // The dialog opens at the current weights; on OK its preview's vector replaces them.
  font->viewWeights.Assign(&weights);
  Log("Running dialog");
  {
    // The dialog keeps a plain pointer to the font, so this block ends its life before font.reset
    // below.
    CCvtGenerateInstanceDlg dlg(Group(), font.get(), nullptr);
    const int answer = runInstance ? runInstance(dlg) : dlg.DoModal();
    if (answer == IDOK) {
      Log("Dialog ok");
      if (dlg.Preview()) dlg.Preview()->GetWeightVector(&weights);
      trees->ChangeDestinationKind(groupRow, kind, nullptr);
    }
  }
  Refresh();
  Log("Deleteing font");
  font.reset();
  Log("Creating instance complete");
  --g_converterLog.indentation;
}

// Accepts a font row or a group row: a row with a parent is taken as a font, and its group is
// opened.
int RunDestProperties(QWidget* owner, CONVERTER_TREES* trees, HTREEITEM row) {
  HTREEITEM group = trees->DestTree().GetParentItem(row);
  CDestPropertiesDlg dlg(trees, group ? group : row, owner);
  return dlg.DoModal();
}

}  // namespace cvt
