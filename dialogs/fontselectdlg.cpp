/*
 * Lets the user pick one of the main window's fonts from a list and, with the copy template,
 * choose how much Font Info to take. OnInitDialog fills the list, DoDataExchange moves the
 * selection and radio choice between controls and members, and OnOK turns the selected row into a
 * font index in chosenFont. Set leaveOut before the dialog initialises, since the list is filled
 * just once, there.
 */
#include "dialogs/fontselectdlg.h"

#include <QListWidget>

#include "actions/blendfonts.h"
#include "model/font.h"
#include "platform/messages.h"
#include "ui/desktop/ansitext.h"
#include "ui/desktop/messaging.h"

using namespace win32;

namespace {

// The two templates differ in caption, prompt and whether the choice shows.
DialogTemplate PickerTemplate(int id) {
  const bool copy = id == CFontSelectDlg::kCopyInfoTemplate;
  const uint32 radio = copy ? 0 : WS_DISABLED;
  return {id,
          copy ? "Copy Font Info" : "Select the font",
          200,
          copy ? 160 : 136,
          {
              {-1, "STATIC", 7, 7, 186, 8,
               copy ? "Select the font to copy Font Info data from:"
                    : "Select the font in the list below:",
               0},
              {CFontSelectDlg::kListId, "LISTBOX", 7, 18, 186, 92, "", WS_VSCROLL | WS_TABSTOP},
              {CFontSelectDlg::kCurrentPageId, "BUTTON", 7, copy ? 116 : 112, 186, 10,
               "Copy only the current page", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP | radio},
              {CFontSelectDlg::kAllDataId, "BUTTON", 7, copy ? 128 : 124, 186, 10,
               "Copy all Font Info data", BS_AUTORADIOBUTTON | radio},
              {IDOK, "BUTTON", 89, copy ? 142 : 116, 50, 14, "OK",
               BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
              {IDCANCEL, "BUTTON", 143, copy ? 142 : 116, 50, 14, "Cancel", WS_TABSTOP},
          }};
}

}  // namespace

// Zero-based position in the radio group, 0 being the current page; static, so the last choice
// carries over to the next dialog.
int CFontSelectDlg::copyMode = 0;

CFontSelectDlg::CFontSelectDlg(int templateId, QWidget* parent)
    : CDialog(PickerTemplate(templateId), parent) {
  // In this layout the radio buttons (y 112 to 134) would overlap OK and Cancel (y 116 to 130).
  if (templateId != kCopyInfoTemplate) {
    // Present in the template, hidden in this one.
    for (int id : {kCurrentPageId, kAllDataId})
      if (QWidget* w = GetDlgItem(id)) w->hide();
  }
  if (QListWidget* list = List())
    connect(list, &QListWidget::itemDoubleClicked, this, [this] { OnOK(); });
}

bool CFontSelectDlg::OnInitDialog() {
  QListWidget* list = List();
  const int count = int(SendToMainWindow(UM_QUERY, QUERY_FONTCOUNT, 0));
  list->clear();
  for (int i = 0; i < count; i++) {
    auto* font = reinterpret_cast<const FONT*>(SendToMainWindow(UM_GETFONTBYINDEX, WParam(i), 0));
    if (!font || font == leaveOut) continue;
    auto* item = new QListWidgetItem(AnsiToQString(FontDisplayName(font).c_str()), list);
    // Skipped fonts get no row, so rows and indices can differ: with font 1 of 0 to 2 left out,
    // row 1 carries index 2.
    item->setData(Qt::UserRole, i);
  }
  // The first entry starts selected (the base loads the selection).
  chosenPosition = count > 0 && list->count() > 0 ? 0 : -1;
  return CDialog::OnInitDialog();
}

void CFontSelectDlg::DoDataExchange(CDataExchange* dx) {
  DDX_LBIndex(dx, kListId, chosenPosition);
  // Skipped for the plain picker, so its hidden buttons can't change the shared copyMode.
  if (TemplateId() == kCopyInfoTemplate) DDX_Radio(dx, kCurrentPageId, copyMode);
}

void CFontSelectDlg::OnOK() {
  if (!UpdateData(true)) return;
  // An empty list still closes with IDOK, but with chosenFont at -1.
  QListWidgetItem* item = chosenPosition >= 0 ? List()->item(chosenPosition) : nullptr;
  chosenFont = item ? item->data(Qt::UserRole).toInt() : -1;
  if (copyMode < 0) copyMode = 0;
  EndDialog(IDOK);
}
