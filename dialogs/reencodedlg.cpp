/*
 * Two dialogs of the same shape, one choosing a code page and the other an encoding. Each
 * constructor copies its class's static choices into members, OnInitDialog fills the list and
 * shows them, and OnOK writes them back to the statics, so Cancel changes nothing that is kept.
 * The chosen row is left in selectedRow, whose meaning differs between the two: code page rows go
 * through rowCodepage, while encoding rows are offset by one.
 */
#include "dialogs/reencodedlg.h"

#include <QFont>

#include "ui/strings.h"
#include "model/codepage.h"
#include "model/encoding.h"

int CReencodeDlg::copyGlyphs = 0;
int CReencodeDlg::regenerate = 1;
// This class has its own regenerate, separate from the one in CReencodeDlg, so the two dialogs
// remember their check boxes independently.
int CReencodeNames::exchangeNames = 0;
int CReencodeNames::regenerate = 1;

namespace {
using namespace win32;

const DialogTemplate kReencodeTemplate = {
    CReencodeDlg::kTemplateId,
    "Reencode Font",
    220,
    222,
    {
        {IDC_REENCODE_CURRENT_TITLE, "STATIC", 7, 7, 206, 10, "Current codepage:", 0},
        {IDC_REENCODE_CURRENT, "STATIC", 15, 19, 198, 10, "", 0},
        {IDC_REENCODE_NEW_TITLE, "STATIC", 7, 34, 206, 10, "New codepage:", 0},
        {IDC_REENCODE_LIST, "LISTBOX", 7, 46, 206, 86, "", WS_VSCROLL | WS_TABSTOP},
        {IDC_REENCODE_OPTIONS_TITLE, "STATIC", 7, 138, 206, 10, "Options:", 0},
        {IDC_REENCODE_MOVE, "BUTTON", 15, 150, 198, 10, "Move glyphs to the new codepage",
         BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
        {IDC_REENCODE_COPY, "BUTTON", 15, 162, 198, 10, "Copy glyphs", BS_AUTORADIOBUTTON},
        {IDC_REENCODE_REGENERATE, "BUTTON", 15, 176, 198, 10, "Re-generate all Unicode indexes",
         BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP},
        {-1, "STATIC", 7, 190, 206, 10, "Glyph names will be automatically recalculated during this operation.", 0},
        {IDOK, "BUTTON", 107, 203, 50, 14, "OK", BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
        {IDCANCEL, "BUTTON", 163, 203, 50, 14, "Cancel", WS_TABSTOP},
    }};

// Uses the same ids as the template above for the titles, the list and the check box, which lets
// BoldLabels serve both dialogs. WS_GROUP on the first radio button opens the pair and WS_GROUP on
// the check box ends it.
const DialogTemplate kReencodeNamesTemplate = {
    CReencodeNames::kTemplateId,
    "Reencode Font",
    220,
    222,
    {
        {IDC_REENCODE_CURRENT_TITLE, "STATIC", 7, 7, 206, 10, "Current encoding:", 0},
        {IDC_REENCODE_CURRENT, "STATIC", 15, 19, 198, 10, "", 0},
        {IDC_REENCODE_NEW_TITLE, "STATIC", 7, 34, 206, 10, "New encoding:", 0},
        {IDC_REENCODE_LIST, "LISTBOX", 7, 46, 206, 86, "", WS_VSCROLL | WS_TABSTOP},
        {IDC_REENCODE_OPTIONS_TITLE, "STATIC", 7, 138, 206, 10, "Options:", 0},
        {IDC_REENCODE_AUTO_NAMES, "BUTTON", 15, 150, 198, 10, "Automatically generate names for conflicting glyphs",
         BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
        {IDC_REENCODE_EXCHANGE_NAMES, "BUTTON", 15, 162, 198, 10, "Exchange names of the conflicting glyphs", BS_AUTORADIOBUTTON},
        {IDC_REENCODE_REGENERATE, "BUTTON", 15, 176, 198, 10, "Re-generate all glyph names", BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP},
        {-1, "STATIC", 7, 190, 206, 10, "Unicode indexes will be automatically recalculated during this operation.",
         0},
        {IDOK, "BUTTON", 107, 203, 50, 14, "OK", BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
        {IDCANCEL, "BUTTON", 163, 203, 50, 14, "Cancel", WS_TABSTOP},
    }};

void BoldLabels(CDialog* dlg) {
  QFont bold = dlg->font();
  bold.setBold(true);
  for (int id : {IDC_REENCODE_CURRENT_TITLE, IDC_REENCODE_NEW_TITLE, IDC_REENCODE_OPTIONS_TITLE})
    if (QWidget* label = dlg->GetDlgItem(id)) label->setFont(bold);
}

}  // namespace

// ---------------------------------------------------------------------------
// Code pages

CReencodeDlg::CReencodeDlg(QWidget* parent)
    : CDialog(kReencodeTemplate, parent), copy_(copyGlyphs), regenerate_(regenerate) {}

QListWidget* CReencodeDlg::List() const { return Item<QListWidget>(IDC_REENCODE_LIST); }

// Expands tabs to spaces, padding to a multiple of 6 counted from the tab's byte offset in name.
// In "abcd" followed by a tab, the offset is 4 and 2 spaces are added; at offset 6 a full 6 are
// added. A tab at the very start adds nothing, and a null name gives an empty text.
QString CReencodeDlg::RowText(const char* name) {
  QString out;
  if (!name) return out;
  for (const char* p = name; *p; ++p) {
    const int pos = int(p - name);
    if (*p == '\t') {
      if (pos > 0) out += QString(6 - pos % 6, QLatin1Char(' '));
    } else {
      // The cast to uint8_t keeps bytes from 0x80 up in U+0080..U+00FF. Where char is signed, byte
      // 0xE9 would otherwise become U+FFE9 instead of U+00E9.
      out += QChar(char16_t(uint8_t(*p)));
    }
  }
  return out;
}

bool CReencodeDlg::OnInitDialog() {
  BoldLabels(this);
  rowCodepage.clear();
  if (QListWidget* list = List()) {
    list->clear();
    for (int i = 0; i < CodepageCount() && int(rowCodepage.size()) < kMaxRows; ++i) {
      const char* name = CodepageName(i);
      // Skipped entries make row numbers and code page indexes drift apart: if index 1 has no
      // name, row 1 is code page 2. The push and the addItem must therefore stay paired, so that
      // rowCodepage[row] gives the index.
      if (!name) continue;
      rowCodepage.push_back(i);
      list->addItem(RowText(name));
    }
    // currentRow counts list rows, not code page indexes. For a row outside the list, item()
    // returns null and the label stays empty.
    if (QListWidgetItem* row = list->item(currentRow)) SetDlgItemText(IDC_REENCODE_CURRENT, row->text());
  }
  // The selection starts at the first row, whatever the current code page is. It is set before
  // UpdateData(false), which carries the members to the controls.
  selectedRow = 0;
  UpdateData(false);
  return true;
}

void CReencodeDlg::DoDataExchange(CDataExchange* dx) {
  DDX_LBIndex(dx, IDC_REENCODE_LIST, selectedRow);
  // The id is that of the first button in the group, so copy_ is 0 for moving and 1 for copying.
  DDX_Radio(dx, IDC_REENCODE_MOVE, copy_);
  DDX_Check(dx, IDC_REENCODE_REGENERATE, regenerate_);
}

void CReencodeDlg::OnOK() {
  // When the exchange fails, the dialog stays open and the kept choices are untouched.
  if (!UpdateData(true)) return;
  copyGlyphs = copy_ == 1 ? 1 : 0;
  regenerate = regenerate_ ? 1 : 0;
  EndDialog(IDOK);
}

// ---------------------------------------------------------------------------
// Encodings

CReencodeNames::CReencodeNames(QWidget* parent)
    : CDialog(kReencodeNamesTemplate, parent), exchange_(exchangeNames), regenerate_(regenerate) {}

QListWidget* CReencodeNames::List() const { return Item<QListWidget>(IDC_REENCODE_LIST); }

bool CReencodeNames::OnInitDialog() {
  BoldLabels(this);
  if (QListWidget* list = List()) {
    list->clear();
    // The imported encoding takes row 0, so ENCODINGLIST entry i sits at row i + 1, and a selected
    // row 3 means entry 2.
    list->addItem(QString::fromStdString(LoadResString(IDS_IMPORTED_ENCODING)));
    for (int32 i = 0; i < ENCODINGLIST::Count(); ++i) {
      const ENCODINGFILE* e = ENCODINGLIST::Entry(i);
      // A missing entry or name still gets a row, with empty text. Skipping it, as the code page
      // list does, would break the fixed offset, because no row table is kept here.
      list->addItem(QString::fromLatin1(e && e->name ? e->name.get() : ""));
    }
    if (QListWidgetItem* row = list->item(currentRow)) SetDlgItemText(IDC_REENCODE_CURRENT, row->text());
  }
  selectedRow = 0;
  UpdateData(false);
  return true;
}

void CReencodeNames::DoDataExchange(CDataExchange* dx) {
  DDX_LBIndex(dx, IDC_REENCODE_LIST, selectedRow);
  // Here exchange_ is 0 for generated names and 1 for exchanged ones.
  DDX_Radio(dx, IDC_REENCODE_AUTO_NAMES, exchange_);
  DDX_Check(dx, IDC_REENCODE_REGENERATE, regenerate_);
}

void CReencodeNames::OnOK() {
  if (!UpdateData(true)) return;
  exchangeNames = exchange_ == 1 ? 1 : 0;
  regenerate = regenerate_ ? 1 : 0;
  EndDialog(IDOK);
}
