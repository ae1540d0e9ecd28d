#include "dialogs/fontinfo/gasppage.h"

#include <QAbstractButton>
#include <QFontDatabase>
#include <QLineEdit>
#include <QListWidget>
#include <cstdio>

#include "model/font.h"

using namespace win32;

namespace fontinfo {

std::vector<TTINFO_GASPRECORD> FONTGASP::Defaults() {
  return {{8, kSmoothing}, {16, kGridFit}, {kLast, uint16(kGridFit | kSmoothing)}};
}

void FONTGASP::Load(const FONT* font) {
  if (!font) return;
  records = font->ttinfo.gasp;
  if (records.size() > size_t(kMaxRecords)) records.resize(kMaxRecords);
  if (records.empty()) records = Defaults();
  selected = 0;
}

void FONTGASP::Store(FONT* font) const {
  if (font) font->ttinfo.gasp = records;
}

void FONTGASP::Reset() {
  records = Defaults();
  selected = 0;
}

int FONTGASP::FirstSize(int i) const {
  return Valid(i) && i > 0 ? int(records[size_t(i - 1)].ppem) + 1 : 0;
}

std::string FONTGASP::EntryText(int i) const {
  if (!Valid(i)) return {};
  const TTINFO_GASPRECORD& r = records[size_t(i)];
  char buffer[64];
  if (r.ppem == kLast)
    std::snprintf(buffer, sizeof buffer, "%d\t-\t... \t\t", FirstSize(i));
  else
    std::snprintf(buffer, sizeof buffer, "%d\t-\t%d \t\t", FirstSize(i), int(r.ppem));
  std::string s = buffer;
  if (r.behavior & kSmoothing) s += 'S';
  if (r.behavior & kGridFit) s += 'G';
  return s;
}

bool FONTGASP::CanSplit() const {
  if (!Valid(selected) || int(records.size()) >= kMaxRecords) return false;
  if (IsLast(selected)) return true;
  const int previous = selected > 0 ? records[size_t(selected - 1)].ppem : 0;
  return int(records[size_t(selected)].ppem) - previous > 1;
}

bool FONTGASP::CanMerge() const { return Valid(selected) && records.size() >= 2; }

void FONTGASP::Split() {
  if (!CanSplit()) return;
  const TTINFO_GASPRECORD s = records[size_t(selected)];
  const int a = FirstSize(selected);
  TTINFO_GASPRECORD added = s;
  added.ppem = uint16(IsLast(selected) ? a + 8 : (a + s.ppem) / 2);
  records.insert(records.begin() + selected, added);
}

void FONTGASP::Merge() {
  if (!CanMerge() || selected == 0) return;
  records.erase(records.begin() + (selected - 1));
  selected--;
}

void FONTGASP::SetMaximum(uint32 typed) {
  if (!Valid(selected) || IsLast(selected)) return;
  const uint32 low = uint32(FirstSize(selected));
  const uint32 high = uint32(records[size_t(selected + 1)].ppem) - 1;
  records[size_t(selected)].ppem = uint16(std::clamp(typed, low, std::max(low, high)));
}

void FONTGASP::SetFlag(uint16 flag, bool on) {
  if (!Valid(selected)) return;
  uint16& b = records[size_t(selected)].behavior;
  b = on ? uint16(b | flag) : uint16(b & ~flag);
}

}  // namespace fontinfo

namespace {

enum : uint32 { kBmpSplit = 477, kBmpMerge = 478, kBmpReset = 476 };

// A list entry as the list shows it: its tab stops as columns of blanks.
QString Shown(const std::string& entry) {
  QString out;
  for (char c : entry) {
    if (c != '\t') {
      out += QLatin1Char(c);
      continue;
    }
    const int next = (out.size() / 6 + 1) * 6;
    while (out.size() < next) out += QLatin1Char(' ');
  }
  return out;
}

DialogTemplate GaspTemplate() {
  using P = CTTO_Gasp;
  return PageTemplate(
      P::kTemplateId, "Font smoothing control [gasp] table",
      {
          {-1, "STATIC", 4, 4, 100, 8, "PPM Ranges:", 0},
          {P::kListId, "LISTBOX", 4, 14, 140, 150, "", WS_VSCROLL | WS_TABSTOP | WS_BORDER},
          {P::kSplitId, "BCGButton", 148, 14, 16, 14, "", WS_TABSTOP},
          {P::kMergeId, "BCGButton", 148, 30, 16, 14, "", WS_TABSTOP},
          {P::kResetId, "BCGButton", 148, 46, 16, 14, "", WS_TABSTOP},
          {-1, "STATIC", 172, 16, 30, 8, "From:", 0},
          {P::kFromId, "EDIT", 204, 14, 40, 12, "", ES_READONLY},
          {-1, "STATIC", 172, 32, 30, 8, "&To:", 0},
          {P::kToId, "EDIT", 204, 30, 40, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
          {P::kInstructionsId, "BUTTON", 4, 170, 200, 10, "Apply &instructions to the range",
           BS_AUTOCHECKBOX | WS_TABSTOP},
          {P::kSmoothingId, "BUTTON", 4, 184, 200, 10, "Apply smoothing to the range",
           BS_AUTOCHECKBOX | WS_TABSTOP},
      });
}

}  // namespace

CTTO_Gasp::CTTO_Gasp(QWidget* dialog) : CTTO_RecordPage(GaspTemplate(), dialog) {}

bool CTTO_Gasp::OnInitDialog() {
  SetImageButton(GetDlgItem(kSplitId), kBmpSplit, QStringLiteral("Split"));
  SetImageButton(GetDlgItem(kMergeId), kBmpMerge, QStringLiteral("Merge"));
  SetImageButton(GetDlgItem(kResetId), kBmpReset);
  auto* list = Item<QListWidget>(kListId);
  // The entries' tab stops line up in a font of one width.
  list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  connect(list, &QListWidget::currentRowChanged, this, [this](int row) {
    if (filling_) return;
    data.selected = row;
    ShowSelection();
  });
  connect(Item<QLineEdit>(kToId), &QLineEdit::textEdited, this, [this] { OnMaximumEdited(); });
  OnClicked(kSplitId, [this] { OnSplit(); });
  OnClicked(kMergeId, [this] { OnMerge(); });
  OnClicked(kResetId, [this] { OnReset(); });
  OnClicked(kInstructionsId, [this] { OnFlagClicked(kInstructionsId); });
  OnClicked(kSmoothingId, [this] { OnFlagClicked(kSmoothingId); });
  return CTTO_Core::OnInitDialog();
}

void CTTO_Gasp::LoadFromFont() {
  if (!font) return;
  data.Load(font);
  FillList();
}

void CTTO_Gasp::DoDataExchange(CDataExchange* dx) {
  // The records are edited in the page's copy; the fields show the
  // selected one.
  if (dx->saveAndValidate) return;
  ShowSelection();
}

void CTTO_Gasp::FillList() {
  auto* list = Item<QListWidget>(kListId);
  if (!list) return;
  filling_ = true;
  list->clear();
  for (int i = 0; i < int(data.records.size()); i++) list->addItem(Shown(data.EntryText(i)));
  list->setCurrentRow(data.selected);
  filling_ = false;
  ShowSelection();
}

void CTTO_Gasp::ShowSelection() {
  auto* list = Item<QListWidget>(kListId);
  if (!list) return;
  filling_ = true;
  for (int i = 0; i < list->count() && i < int(data.records.size()); i++)
    list->item(i)->setText(Shown(data.EntryText(i)));
  if (list->currentRow() != data.selected) list->setCurrentRow(data.selected);
  filling_ = false;
  const bool valid = data.Valid(data.selected);
  const bool last = valid && data.IsLast(data.selected);
  if (valid) {
    const TTINFO_GASPRECORD& r = data.records[size_t(data.selected)];
    SetDlgItemText(kFromId, QString::number(data.FirstSize(data.selected)));
    if (!Item<QLineEdit>(kToId)->hasFocus() || last)
      SetDlgItemText(kToId, QString::number(last ? 0 : r.ppem));
    Item<QAbstractButton>(kInstructionsId)->setChecked(r.behavior & fontinfo::FONTGASP::kGridFit);
    Item<QAbstractButton>(kSmoothingId)->setChecked(r.behavior & fontinfo::FONTGASP::kSmoothing);
  }
  GetDlgItem(kInstructionsId)->setEnabled(valid);
  GetDlgItem(kSmoothingId)->setEnabled(valid);
  GetDlgItem(kToId)->setEnabled(valid && !last);
  GetDlgItem(kSplitId)->setEnabled(data.CanSplit());
  GetDlgItem(kMergeId)->setEnabled(data.CanMerge());
}

void CTTO_Gasp::OnSplit() {
  data.Split();
  FillList();
}

void CTTO_Gasp::OnMerge() {
  data.Merge();
  FillList();
}

void CTTO_Gasp::OnReset() {
  data.Reset();
  FillList();
}

void CTTO_Gasp::OnMaximumEdited() {
  uint32 typed = 0;
  CDataExchange dx{this, true};
  try {
    DDX_Text(&dx, kToId, typed);
  } catch (const DataExchangeFailure&) {
    return;
  }
  data.SetMaximum(typed);
  ShowSelection();
}

void CTTO_Gasp::OnFlagClicked(int id) {
  const bool on = Item<QAbstractButton>(id)->isChecked();
  data.SetFlag(
      id == kInstructionsId ? fontinfo::FONTGASP::kGridFit : fontinfo::FONTGASP::kSmoothing, on);
  ShowSelection();
}
