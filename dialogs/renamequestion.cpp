/*
 * Shows the old name as plain text and the new one in an edit field, and hands the edited name
 * back through the member it came from.
 */
#include "dialogs/renamequestion.h"

namespace {
using namespace win32;
const DialogTemplate kRenameQuestionTemplate = {
    CRenameQuestion::kTemplateId,
    "",
    186,
    52,
    {
        {-1, "STATIC", 6, 6, 120, 8, "Do you really want to rename glyph:", 0},
        {CRenameQuestion::kOldNameId, "STATIC", 128, 6, 54, 8, "", SS_NOPREFIX},
        {-1, "STATIC", 6, 20, 14, 8, "to:", 0},
        {CRenameQuestion::kNewNameId, "EDIT", 22, 18, 148, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {-1, "STATIC", 174, 20, 8, 8, "?", 0},
        {IDOK, "BUTTON", 38, 34, 50, 14, "Yes", BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
        {IDCANCEL, "BUTTON", 98, 34, 50, 14, "No", WS_TABSTOP},
    }};
}  // namespace

// The template's empty title goes with these flags, which drop the default window decorations.
CRenameQuestion::CRenameQuestion(QWidget* parent) : CDialog(kRenameQuestionTemplate, parent) {
  // No caption: only the dialog frame.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint);
}

bool CRenameQuestion::OnInitDialog() {
  CDialog::OnInitDialog();
  // Moved after the base class has set up the dialog, so that the caller's position is the one
  // that stays.
  move(x, y);
  return true;
}

void CRenameQuestion::DoDataExchange(CDataExchange* dx) {
  // The old name is shown only; the new one comes back.
  if (!dx->saveAndValidate) SetDlgItemText(kOldNameId, oldName);
  DDX_Text(dx, kNewNameId, newName);
}
