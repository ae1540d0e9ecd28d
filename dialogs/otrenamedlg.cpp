/*
 * Takes a source string, a replacement and a check box's state, and hands them back in public
 * members. The caller fills source first, since OnInitDialog derives the starting replacement from
 * it. DoDataExchange then moves the three values between members and controls in either direction.
 */
#include "dialogs/otrenamedlg.h"

#include <QLineEdit>

#include "dialogs/fontprompts.h"

namespace {
using namespace win32;

const DialogTemplate kRenameTemplate = {
    COTRename::kTemplateId,
    "Replace Name",
    220,
    96,
    {
        {COTRename::kSourceTitle, "STATIC", 7, 6, 150, 8, "Source string:", 0},
        {COTRename::kSource, "EDIT", 7, 16, 150, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {COTRename::kReplacementTitle, "STATIC", 7, 34, 150, 8, "Replacement string:", 0},
        {COTRename::kReplacement, "EDIT", 7, 44, 150, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {COTRename::kInClasses, "BUTTON", 7, 64, 150, 10, "Replace name in Classes panel",
         BS_AUTOCHECKBOX | WS_TABSTOP},
        {IDOK, "BUTTON", 164, 7, 50, 14, "OK", BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
        {IDCANCEL, "BUTTON", 164, 24, 50, 14, "Cancel", WS_TABSTOP},
    }};

}  // namespace

COTRename::COTRename(QWidget* parent) : CDialog(kRenameTemplate, parent) {}

bool COTRename::OnInitDialog() {
  // A class reference is most often renamed to another one.
  const bool classReference = source.startsWith(QLatin1Char('@'));
  // Overwrites whatever replacement the caller set. It comes before the base call so that the edit
  // already holds "@" when the cursor is placed below.
  if (classReference) replacement = QStringLiteral("@");
  CDialog::OnInitDialog();
  for (int id : {int(kSourceTitle), int(kReplacementTitle)})
    if (QWidget* label = GetDlgItem(id)) label->setFont(BoldFont(label));
  if (auto* edit = Item<QLineEdit>(kReplacement)) {
    edit->setFocus();
    // Position 1 is just after the "@", so typing "caps" gives "@caps".
    edit->setCursorPosition(classReference ? 1 : 0);
  }
  // False because the focus has been set here.
  return false;
}

void COTRename::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kSource, source);
  DDX_Text(dx, kReplacement, replacement);
  DDX_Check(dx, kInClasses, alsoInClasses);
}
