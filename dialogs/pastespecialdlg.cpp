/*
 * Offers glyph layers as a check list and turns the checked rows into a bit mask. The mask is
 * static, so an accepted choice is what the next dialog starts from. A list row and its kRows
 * entry share one index, which OnInitDialog, OnOK and RowBit all rely on.
 */
#include "dialogs/pastespecialdlg.h"

#include <QFont>
#include <QLabel>

#include <iterator>

uint32 CPasteSpecialDlg::layerMask = 0;

namespace {
using namespace win32;

struct Row {
  const char* text;
  uint32 bit;
};
// In the order the list shows them; the last row only for the same font.
const Row kRows[] = {
    {" Outline", 0x1},          {" Left sidebearing", 0x2}, {" Right sidebearing", 0x4},
    {" Adv. width", 0x8},       {" Left Kerning", 0x10},    {" Right Kerning", 0x20},
    {" Mask", 0x400},           {" Guidelines", 0x40},      {" Drawing", 0x80},
    {" Bitmap background", 0x200}, {" TrueType bitmaps", 0x100}, {" Reference to glyph", 0x800},
};
// Both the index of the reference row and the number of rows shown without it, so that row must
// stay last in kRows.
constexpr int kReferenceRow = 11;

const DialogTemplate kPasteSpecialTemplate = {
    CPasteSpecialDlg::kTemplateId,
    "Paste special",
    206,
    178,
    {
        {CPasteSpecialDlg::kTitleId, "STATIC", 7, 5, 192, 18, "Select one or more glyph layers you want to paste:", 0},
        {CPasteSpecialDlg::kListId, "LISTBOX", 7, 26, 192, 126, "", WS_VSCROLL | WS_TABSTOP},
        {IDOK, "BUTTON", 50, 158, 50, 14, "OK", BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
        {IDCANCEL, "BUTTON", 106, 158, 50, 14, "Cancel", WS_TABSTOP},
    }};
}  // namespace

CPasteSpecialDlg::CPasteSpecialDlg(QWidget* parent) : CDialog(kPasteSpecialTemplate, parent) {}

QListWidget* CPasteSpecialDlg::List() const { return Item<QListWidget>(kListId); }

// Ignores showReference: row 11 gives 0x800 even when the list leaves it out, and row 12 gives 0.
uint32 CPasteSpecialDlg::RowBit(int row) {
  return row >= 0 && row < int(std::size(kRows)) ? kRows[row].bit : 0;
}

bool CPasteSpecialDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (QWidget* label = GetDlgItem(kTitleId)) {
    QFont bold = font();
    bold.setBold(true);
    label->setFont(bold);
  }
  QListWidget* list = List();
  if (!list) return true;
  list->clear();
  const int rows = showReference ? kReferenceRow + 1 : kReferenceRow;
  for (int r = 0; r < rows; ++r) {
    auto* item = new QListWidgetItem(QString::fromLatin1(kRows[r].text), list);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState((layerMask & kRows[r].bit) ? Qt::Checked : Qt::Unchecked);
  }
  return true;
}

void CPasteSpecialDlg::OnOK() {
  QListWidget* list = List();
  // Without a list control the earlier mask is kept.
  uint32 mask = layerMask;
  if (list) {
    // Rows not shown lose their bit.
    mask = 0;
    // Checking " Outline" and " Mask" gives 0x1 | 0x400 = 0x401.
    for (int r = 0; r < list->count(); ++r)
      if (list->item(r)->checkState() == Qt::Checked) mask |= kRows[r].bit;
  }
  layerMask = mask;
  EndDialog(IDOK);
}
