/*
 * Packs a precision number and six check boxes into one options word and unpacks it again.
 * DoModalOnOptions takes the word from the global export settings, runs the dialog and stores the
 * word back only on OK. In between, OnInitDialog splits the word into members, DoDataExchange
 * moves them to and from the controls, and Compose builds the new word when the values are saved.
 */
#include "dialogs/tthautohint.h"

#include <charconv>
#include <string>

#include "model/options.h"

namespace {
using namespace win32;
constexpr uint32 kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;

const DialogTemplate kAutohintTemplate = {
    CTTH_Autohint::kTemplateId, "TrueType Autohinting", 250, 148, {
        {-1, "BUTTON", 6, 4, 238, 116, "Autohinting options", BS_GROUPBOX},
        {-1, "STATIC", 14, 18, 180, 8, "Single link attachement precision (7 is default value):", 0},
        {CTTH_Autohint::kPrecision, "EDIT", 200, 16, 36, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {CTTH_Autohint::kTripleHints, "BUTTON", 14, 34, 222, 10, "Generate triple hints", kCheck},
        {CTTH_Autohint::kDeltas, "BUTTON", 14, 48, 222, 10, "Try to automatically generate delta instructions",
         kCheck},
        {CTTH_Autohint::kCenterLinks, "BUTTON", 14, 62, 222, 10,
         "Direct links to center of the glyph where possible", kCheck},
        {CTTH_Autohint::kCuspPoints, "BUTTON", 14, 76, 222, 10,
         "Automatically interpolate positions of the cusp points", kCheck},
        {CTTH_Autohint::kDoubleLinks, "BUTTON", 14, 90, 222, 10, "Interpolate positions of the double links",
         kCheck},
        {CTTH_Autohint::kSidebearing, "BUTTON", 14, 104, 222, 10, "Add link to the right sidebearing point",
         kCheck},
        {IDOK, "BUTTON", 134, 128, 50, 14, "OK", BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
        {IDCANCEL, "BUTTON", 192, 128, 50, 14, "Cancel", WS_TABSTOP},
    }};

// The check boxes in the order of their bits, from bit 8 on.
constexpr int kBoxes[6] = {CTTH_Autohint::kTripleHints, CTTH_Autohint::kDeltas,
                           CTTH_Autohint::kCenterLinks, CTTH_Autohint::kCuspPoints,
                           CTTH_Autohint::kDoubleLinks, CTTH_Autohint::kSidebearing};
}  // namespace

CTTH_Autohint::CTTH_Autohint(QWidget* parent) : CDialog(kAutohintTemplate, parent) {}

// Precision 300 with the first and last boxes checked gives 44 + 256 + 8192 = 8492. The remainder
// of a negative number is negative in C++, so 256 is added: -1 becomes 255.
int32 CTTH_Autohint::Compose(int64 precision, const int checks[6]) {
  int64 low = precision % 256;
  if (low < 0) low += 256;
  int32 word = int32(low);
  for (int i = 0; i < 6; i++)
    if (checks[i]) word |= 1 << (8 + i);
  return word;
}

bool CTTH_Autohint::OnInitDialog() {
  // The members are filled before the base call because DoDataExchange copies them to the
  // controls. The default 0xFF07 gives precision 7 and all six boxes checked.
  precision_ = QString::number(options & 0xFF);
  for (int i = 0; i < 6; i++) checks_[i] = (options >> (8 + i)) & 1;
  return CDialog::OnInitDialog();
}

void CTTH_Autohint::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kPrecision, precision_);
  for (int i = 0; i < 6; i++) DDX_Check(dx, kBoxes[i], checks_[i]);
  if (!dx->saveAndValidate) return;
  // A text that is no number keeps the precision shown at the start.
  const std::string text = precision_.trimmed().toStdString();
  int64 precision = options & 0xFF;
  int64 parsed = 0;
  const char* end = text.data() + text.size();
  // from_chars skips no leading spaces, hence the trimming above. An empty text or a number too
  // large for 64 bits leaves the old precision in place.
  if (auto [p, ec] = std::from_chars(text.data(), end, parsed); ec == std::errc() && p != text.data())
    precision = parsed;
  options = Compose(precision, checks_);
}

int CTTH_Autohint::DoModalOnOptions() {
  // Without global options the dialog still runs, on the word already in options, and nothing is
  // stored.
  if (g_options) options = g_options->exportSettings.TTHHintingOptions;
  const int answer = DoModal();
  if (answer == IDOK && g_options) g_options->exportSettings.TTHHintingOptions = options;
  return answer;
}
