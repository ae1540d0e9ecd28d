/*
 * Asks which of two things to print. The constructor copies the kept choice into mode_, the
 * exchange works on that copy, and only OnOK writes it back.
 */
#include "dialogs/printmodedlg.h"

int CPrintModeDlg::printMode = 0;

namespace {
using namespace win32;
const DialogTemplate kPrintModeTemplate = {
    CPrintModeDlg::kTemplateId,
    "Attention!",
    206,
    92,
    {
        {CPrintModeDlg::kMessage, "STATIC", 8, 8, 190, 18,
         "You can print a font table or a list of glyph properties.", 0},
        {CPrintModeDlg::kGlyphTable, "BUTTON", 20, 35, 150, 10, "Print the glyph table",
         BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
        {CPrintModeDlg::kPropertiesList, "BUTTON", 20, 52, 150, 10, "Print the properties list", BS_AUTORADIOBUTTON},
        {IDOK, "BUTTON", 40, 72, 50, 14, "OK", BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
        {IDCANCEL, "BUTTON", 116, 72, 50, 14, "Cancel", WS_TABSTOP},
    }};
}  // namespace

CPrintModeDlg::CPrintModeDlg(QWidget* parent)
    : CDialog(kPrintModeTemplate, parent), mode_(printMode) {}

void CPrintModeDlg::DoDataExchange(CDataExchange* dx) { DDX_Radio(dx, kGlyphTable, mode_); }

void CPrintModeDlg::OnOK() {
  // A failed exchange leaves the dialog open and printMode unchanged.
  if (!UpdateData(true)) return;
  // Values other than 1, such as -1 for no button checked, are kept as 0.
  printMode = mode_ == 1 ? 1 : 0;
  EndDialog(win32::IDOK);
}
