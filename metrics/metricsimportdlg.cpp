/*
 * Asks what an imported metrics file may change and packs the answer into one flags word. Each
 * dialog is built from a template whose lists are read by entry index; DoDataExchange ties those
 * indexes to the choice members, and OnOK looks each one up in a flag table and combines the
 * results. The entry order in the templates and the order of the tables therefore have to change
 * together. The caller reads flags only after the dialog has ended with OK.
 */
#include "metrics/metricsimportdlg.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>

#include "formats/postscript/t1metricsset.h"
#include "metrics/dialogchoices.h"

namespace {

using namespace win32;

enum : int {
  kReport = 1228,
  kMetricsList = 1235,
  kKerningList = 1236,
  kOtherList = 1237,
  kPercent = 1301,
};

// Each line of a list's text is one entry, counted from 0, and that index selects the flag.
// Inserting a metrics entry near the top would also shift entry 2, which kAfmChoices names by
// number.
const DialogTemplate kAfmTemplate = {
    191, "Import Metrics File", 280, 196, {
        {-1, "STATIC", 7, 7, 200, 8, "Import results:", 0},
        {kReport, "EDIT", 7, 17, 266, 46, "", ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_TABSTOP},
        {-1, "STATIC", 7, 69, 266, 8, "What do you want to do with &metrics data?", 0},
        {kMetricsList, "COMBOBOX", 7, 79, 266, 80,
         "Do nothing\nReplace all metrics in current font\n"
         "Replace only metrics that are close to current\n"
         "Replace only metrics that are thicker than in current font\n"
         "Replace only metrics that are wider than in source font",
         CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
        {-1, "STATIC", 7, 97, 150, 8, "Allowed &difference between metrics:", 0},
        {kPercent, "EDIT", 160, 95, 30, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {-1, "STATIC", 193, 97, 10, 8, "%", 0},
        {-1, "STATIC", 7, 113, 266, 8, "What do you want to do with &kerning data?", 0},
        {kKerningList, "COMBOBOX", 7, 123, 266, 80,
         "Do nothing\nCompletely replace kerning data in current font\n"
         "Add imported kerning data to the current font\n"
         "Add new kerning pairs but autokern them",
         CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
        {-1, "STATIC", 7, 141, 266, 8, "What do you want to do with &other data?", 0},
        {kOtherList, "COMBOBOX", 7, 151, 266, 80, "Do nothing\nReplace this data in current font",
         CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
        {IDOK, "BUTTON", 165, 175, 50, 14, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP},
        {IDCANCEL, "BUTTON", 223, 175, 50, 14, "Cancel", WS_TABSTOP},
    }};

// The control ids are the same as in the AFM template, which works because each dialog looks up
// only its own controls. The metrics list offers just the first two AFM entries.
const DialogTemplate kMmmTemplate = {
    27353, "Import Multiple Master Metrics File", 280, 150, {
        {-1, "STATIC", 7, 7, 266, 26,
         "You are importing metrics from the Multiple Master Metrics (MMM) file.\nPlease, select "
         "the metrics infromation you want to replace in the current font.", 0},
        {-1, "STATIC", 7, 39, 266, 8, "What do you want to do with &metrics data?", 0},
        {kMetricsList, "COMBOBOX", 7, 49, 266, 60,
         "Do nothing\nReplace all metrics in current font", CBS_DROPDOWNLIST | WS_TABSTOP},
        {-1, "STATIC", 7, 67, 266, 8, "What do you want to do with &kerning data?", 0},
        // The third entry is empty and asks for nothing.
        {kKerningList, "COMBOBOX", 7, 77, 266, 60,
         "Do nothing\nCompletely replace kerning data in current font\n ",
         CBS_DROPDOWNLIST | WS_TABSTOP},
        {-1, "STATIC", 7, 95, 266, 8, "What do you want to do with &other data?", 0},
        {kOtherList, "COMBOBOX", 7, 105, 266, 60, "Do nothing\nReplace this data in current font",
         CBS_DROPDOWNLIST | WS_TABSTOP},
        {IDOK, "BUTTON", 165, 129, 50, 14, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP},
        {IDCANCEL, "BUTTON", 223, 129, 50, 14, "Cancel", WS_TABSTOP},
    }};

// Giving the allowed difference the focus chooses the metrics entry it
// belongs to.
constexpr metricsdlg::FocusChoice kAfmChoices[] = {{kPercent, kMetricsList, 2}};

template <size_t N>
uint16 FlagOf(const uint16 (&table)[N], int index) {
  // An index outside the table, such as -1 for a list without a selection, adds no flag. The
  // signed test comes first because -1 cast to size_t would be huge.
  return index >= 0 && size_t(index) < N ? table[index] : 0;
}

// The FONT::ApplyMetrics flag of each list entry.
constexpr uint16 kMetricsFlags[] = {0, kApplyWidthsAll, kApplyWidthsClose, kApplyWidthsSmaller,
                                    kApplyWidthsLarger};
constexpr uint16 kKerningFlags[] = {0, kApplyKerningReplace, kApplyKerningAdd, kApplyKerningPlaceholder};
constexpr uint16 kOtherFlags[] = {0, kApplyDimensions};
// The blank third entry needs its own table: in kKerningFlags index 2 would mean kApplyKerningAdd.
constexpr uint16 kMmmKerningFlags[] = {0, kApplyKerningReplace, 0};

}  // namespace

DAFM::DAFM(QWidget* parent) : CDialog(kAfmTemplate, parent) {}

uint16 DAFM::MetricsFlag(int index) { return FlagOf(kMetricsFlags, index); }
uint16 DAFM::KerningFlag(int index) { return FlagOf(kKerningFlags, index); }
uint16 DAFM::OtherFlag(int index) { return FlagOf(kOtherFlags, index); }

bool DAFM::OnInitDialog() {
  // The report is not part of DoDataExchange, so it is put into its control here, once; text set
  // after this point would not show.
  SetDlgItemText(kReport, report);
  metricsdlg::WatchFocusChoices(this, kAfmChoices);
  return CDialog::OnInitDialog();
}

bool DAFM::eventFilter(QObject* watched, QEvent* event) {
  // The focus event still goes on to the base class, so choosing the list entry does not keep the
  // field from getting the focus.
  metricsdlg::ApplyFocusChoice(this, kAfmChoices, watched, event);
  return CDialog::eventFilter(watched, event);
}

void DAFM::DoDataExchange(CDataExchange* dx) {
  DDX_CBIndex(dx, kMetricsList, metricsChoice);
  DDX_CBIndex(dx, kKerningList, kerningChoice);
  DDX_CBIndex(dx, kOtherList, otherChoice);
  // The percentage never enters the flags word; the caller reads it from this member as a separate
  // result.
  DDX_Text(dx, kPercent, percent);
}

void DAFM::OnOK() {
  // When the fields cannot be read the dialog stays open and flags keeps its old value.
  if (!UpdateData(true)) return;
  // With choices 2, 1 and 0 the result is kApplyWidthsClose | kApplyKerningReplace. Three zeros
  // give 0, so OK can also mean that nothing is to be applied.
  flags = uint16(MetricsFlag(metricsChoice) | KerningFlag(kerningChoice) | OtherFlag(otherChoice));
  EndDialog(IDOK);
}

DMMM::DMMM(QWidget* parent) : CDialog(kMmmTemplate, parent) {}

bool DMMM::OnInitDialog() {
  // The base class sets the dialog up first, so that the centring is the last word on its
  // position.
  const bool result = CDialog::OnInitDialog();
  // Centred on the desktop rather than over the frame.
  metricsdlg::CentreOnDesktop(this);
  return result;
}

void DMMM::DoDataExchange(CDataExchange* dx) {
  DDX_CBIndex(dx, kMetricsList, metricsChoice);
  DDX_CBIndex(dx, kKerningList, kerningChoice);
  DDX_CBIndex(dx, kOtherList, otherChoice);
}

void DMMM::OnOK() {
  if (!UpdateData(true)) return;
  // Only entry 1 of the metrics list counts, so the shared table can never yield one of the
  // selective AFM flags here. Choices 1, 2 and 1 give kApplyWidthsAll | kApplyDimensions.
  flags = uint16(FlagOf(kMetricsFlags, metricsChoice == 1 ? 1 : 0) |
                 FlagOf(kMmmKerningFlags, kerningChoice) | FlagOf(kOtherFlags, otherChoice));
  EndDialog(IDOK);
}
